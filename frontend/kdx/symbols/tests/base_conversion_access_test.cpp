// The implicit conversion of a derived class to its base class (pointers, references,
// copies, address constants) is allowed only where each step of the derivation is
// accessible: public, or made by a class whose members and friends the context belongs to
// (a protected step also by classes derived from it). Error 269 otherwise. An explicit
// C-style cast is not checked. Every row is checked against g++ -std=c++98 too.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// One row of the table that the first two tests share: the first takes the diagnostics and exit
// code from it, the second only whether the source is accepted.
struct a_base_conversion_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  // The g++ comparison reads any value up to 1 as accepted, so a row that must be rejected needs
  // at least 2.
  int exit_code;
};

// Must stay exactly two lines long, since a line more or less shifts every line number in the
// expected texts. The private keyword matters, as a struct derives publicly by default.
const char private_base[] = "struct B { int m; };\nstruct D : private B {};\n";

std::string with_private_base(const char *rest) { return std::string(private_base) + rest; }

const a_base_conversion_case base_conversion_cases[] = {
    {"a pointer converted through a private base",
     "void h(D *d) { B *b = d; (void)b; }\n",
     "t.cpp(3):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n", 2},
    {"a reference argument bound through a private base",
     "void take(B &);\nvoid h(D &d) { take(d); }\n",
     "t.cpp(4):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n", 2},
    {"a copy made through a private base",
     "struct C { C(); C(const C &); };\nstruct K : private C {};\n"
     "void h(K &k) { C c = k; (void)c; }\n",
     "t.cpp(5):E0520269:Conversion to inaccessible base class \"C\" is not allowed\n", 2},
    {"an address constant through a private base",
     "D d;\nB *const p = &d;\n",
     "t.cpp(4):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n"
     "t.cpp(4):W0520177:Variable \"p\" was declared but never referenced\n", 2},
    {"an aggregate base copied from an object of a public derived class",
     "struct P : B { int n; };\nint h(P &p) { B b = p; return b.m; }\n", "", 0},
    {"an aggregate base copied through a private base",
     "int h(D &d) { B b = d; return b.m; }\n",
     "t.cpp(3):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n", 2},
    {"a class derived from the derived class through its private base (the class named from "
     "the global scope: its injected name is private there)",
     "struct E : D { ::B *f() { return this; } };\n",
     "t.cpp(3):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n", 2},
    {"members and friends of the derived class",
     "struct K : private B { B *f() { return this; } friend B *g(K *k) { return k; } };\n",
     "", 0},
    {"a friend class of the derived class",
     "struct K : private B { friend struct F; };\nstruct F { B *g(K *k) { return k; } };\n",
     "", 0},
    {"an explicit C-style cast",
     "B *h(D *d) { return (B *)d; }\n", "", 0},
    {"a protected base: allowed in a class derived from it, not outside",
     "struct P : protected B {};\nstruct E : P { B *f() { return this; } };\n"
     "void h(E *e) { B *b = e; (void)b; }\n",
     "t.cpp(5):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n", 2},
    {"a public base of a private base, converted in a class derived further",
     "struct P : B {};\nstruct E : private P {};\nstruct F : E { void f(); };\n"
     "void take(B *);\nvoid F::f() { take(this); }\n",
     "t.cpp(7):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n", 2},
    {"a virtual base reached privately and publicly",
     "struct V { int m; };\nstruct A : private virtual V {};\nstruct C : public virtual V {};\n"
     "struct K : A, C {};\nV *h(K *k) { return k; }\n",
     "", 0},
};

TEST(BaseConversionAccess, EveryStepOfTheDerivationMustBeAccessible) {
  // The temporary string lives until the end of the full expression, so the pointer from c_str()
  // stays valid for the whole call.
  for (const a_base_conversion_case &c : base_conversion_cases)
    expect_cpp_snippet(c.what, with_private_base(c.source).c_str(), c.expected, c.exit_code);
}

TEST(BaseConversionAccess, GppAcceptsAndRejectsTheSameRows) {
  // GTEST_SKIP returns from the test body, so this check has to come before the loop.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Compares acceptance only, not message texts; a mismatch prints the row's description and
  // source, and the loop goes on.
  for (const a_base_conversion_case &c : base_conversion_cases)
    EXPECT_EQ(gpp_accepts(with_private_base(c.source)), c.exit_code <= 1) << c.what << "\n"
                                                                           << c.source;
}

// A base subobject copied out of a derived object holds the base's members.
TEST(BaseConversionAccess, SlicedCopiesRunAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // In { d, 7 } the D object converts to B and so initializes the whole of w.b, leaving 7 for w.k.
  // The program prints "4 4 7"; the 5 in d.n is sliced away.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct B { int m; };\n"
      "struct D : B { int n; };\n"
      "struct W { B b; int k; };\n"
      "int main() {\n"
      "  D d; d.m = 4; d.n = 5;\n"
      "  B b = d;\n"
      "  W w = { d, 7 };\n"
      "  printf(\"%d %d %d\\n\", b.m, w.b.m, w.k);\n"
      "  return 0;\n"
      "}\n");
}

} // namespace
