// C++ copy-initialisation of a class object from an object of an unrelated class ("B b = a;"):
// B's converting constructors (explicit ones left out) and A's conversion functions to B
// compete in one overload resolution. The better binding of "a" wins, a tie is ambiguous
// (348 with both candidates), and no candidate at all is 312. g++ -std=c++98 accepts or
// rejects every row alike (the tie of "B(const A&)" and "operator B() const" only with
// -pedantic-errors: plain g++ takes the constructor as an extension), and a program shows
// which function each initialisation calls. A conversion function whose result derives from
// B gives B the result's base part (by B's copy constructor).
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// One row serves two tests: the front end check uses the first four fields, the g++ check uses the
// source, the exit code and the switches. Fields are filled by position, and the switches come
// last.
struct a_copy_init_case {
  const char *what;
  // Most sources declare B ahead of A, because A's conversion function names B before B is
  // defined. Both classes are complete by the line with `B b = a;`, where the conversion is chosen
  // and which the messages quote.
  const char *source;       // t.cpp
  // The source type is quoted with its const, so the same tie reads `from "A"` for an `A&`
  // parameter and `from "const A"` for a `const A&` one.
  const char *expected;     // standard error
  int exit_code;
  // Two rows need `-pedantic-errors`, both for a non-const A with `B(const A&)` against `operator
  // B() const`. Without it g++ would accept them while the row expects exit code 2, and the
  // agreement test would fail. Every row should give a string, since a field left out of the
  // braces becomes a null pointer.
  const char *gpp_switches; // for the agreement with g++
};

// The early rows vary const on both sides. For a non-const A, `operator B()` binds the object as
// it is while `B(const A&)` adds const, so the function wins; with const on both sides, or on
// neither, they tie. `B(int)` through `operator int()` is no rival, as it would take two
// user-defined conversions in a row. The later rows reach B through a derived result, where access
// and ambiguity of the base are reported only after the conversion has been chosen.
const a_copy_init_case copy_inits[] = {
    {"B(const A&) and operator B() const bind a non-const A alike",
     "struct B; struct A { operator B() const; };\nstruct B { B(); B(const A&); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "t.cpp(3):E0520348:More than one user-defined conversion from \"A\" to \"B\" applies:\n"
     "            Function \"B::B(const A &)\"\n"
     "            Function \"A::operator B() const\"\n",
     2, "-pedantic-errors"},
    {"a const A: B(const A&) and operator B() const tie",
     "struct B; struct A { operator B() const; };\nstruct B { B(); B(const A&); };\n"
     "B g(const A& a) { B b = a; return b; }\n",
     "t.cpp(3):E0520348:More than one user-defined conversion from \"const A\" to \"B\" applies:\n"
     "            Function \"B::B(const A &)\"\n"
     "            Function \"A::operator B() const\"\n",
     2, ""},
    {"B(A&) and operator B() bind a non-const A alike",
     "struct B; struct A { operator B(); };\nstruct B { B(); B(A&); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "t.cpp(3):E0520348:More than one user-defined conversion from \"A\" to \"B\" applies:\n"
     "            Function \"B::B(A &)\"\n"
     "            Function \"A::operator B()\"\n",
     2, ""},
    {"B(A) by value and operator B()",
     "struct B; struct A { operator B(); };\nstruct B { B(); B(A); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "t.cpp(3):E0520348:More than one user-defined conversion from \"A\" to \"B\" applies:\n"
     "            Function \"B::B(A)\"\n"
     "            Function \"A::operator B()\"\n",
     2, ""},
    {"operator B() binds a non-const A better than B(const A&)",
     "struct B; struct A { operator B(); };\nstruct B { B(); B(const A&); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "", 0, ""},
    {"B(A&) binds a non-const A better than operator B() const",
     "struct B; struct A { operator B() const; };\nstruct B { B(); B(A&); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "", 0, ""},
    {"a const A takes operator B() const where B(A&) cannot bind it",
     "struct B; struct A { operator B() const; };\nstruct B { B(); B(A&); };\n"
     "B g(const A& a) { B b = a; return b; }\n",
     "", 0, ""},
    {"an explicit constructor leaves the conversion function alone",
     "struct B; struct A { operator B() const; };\nstruct B { B(); explicit B(const A&); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "", 0, ""},
    {"only an explicit constructor: no conversion",
     "struct A {};\nstruct B { B(); explicit B(const A&); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "t.cpp(3):E0520312:No suitable user-defined conversion from \"A\" to \"B\" exists\n", 2, ""},
    {"no constructor from A and no conversion function",
     "struct A {};\nstruct B { B(); B(int); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "t.cpp(3):E0520312:No suitable user-defined conversion from \"A\" to \"B\" exists\n", 2, ""},
    {"operator B() beats B(int) reached through operator int()",
     "struct B; struct A { operator B(); operator int(); };\nstruct B { B(); B(int); };\n"
     "B g(A& a) { B b = a; return b; }\n",
     "", 0, ""},
    {"an argument passed by value is copy-initialised alike",
     "struct B; struct A { operator B() const; };\nstruct B { B(); B(const A&); };\n"
     "int take(B);\nint g(A& a) { return take(a); }\n",
     "t.cpp(4):E0520348:More than one user-defined conversion from \"A\" to \"B\" applies:\n"
     "            Function \"B::B(const A &)\"\n"
     "            Function \"A::operator B() const\"\n",
     2, "-pedantic-errors"},
    {"a conversion function to a class derived from B gives B its base part",
     "struct B {};\nstruct D : B {};\nstruct A { operator D(); };\nint take(B);\n"
     "B g(A& a) { B b = a; B c(a); take(a); return a; }\n",
     "", 0, ""},
    {"conversion functions to two classes derived from B tie",
     "struct B {};\nstruct D : B {};\nstruct E : B {};\nstruct A { operator D(); operator E(); };\n"
     "int take(B);\nint g(A& a) { return take(a); }\n",
     "t.cpp(6):E0520348:More than one user-defined conversion from \"A\" to \"B\" applies:\n"
     "            Function \"A::operator E()\"\n"
     "            Function \"A::operator D()\"\n",
     2, ""},
    {"the result's base B is private or ambiguous",
     "struct B {};\nstruct D : private B {};\nstruct C1 : B {};\nstruct C2 : B {};\n"
     "struct M : C1, C2 {};\nstruct A { operator D(); };\nstruct Z { operator M(); };\n"
     "int take(B);\nint g(A& a, Z& z) { return take(a) + take(z); }\n",
     "t.cpp(9):E0520269:Conversion to inaccessible base class \"B\" is not allowed\n"
     "t.cpp(9):E0520286:Base class \"B\" is ambiguous\n",
     2, ""},
    {"two converting constructors from int tie",
     "struct B { B(long); B(double); };\nB g() { B b = 1; return b; }\n",
     "t.cpp(2):E0520416:More than one constructor applies to convert from \"int\" to \"B\":\n"
     "            Function \"B::B(double)\"\n"
     "            Function \"B::B(long)\"\n",
     2, ""},
};

// An accepted row shows only that some conversion was found, not which one; the program further
// down covers that.
TEST(CppClassCopyInitConversions, ChooseOneConversionOrGiveTheirMessages) {
  for (const a_copy_init_case &c : copy_inits)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(CppClassCopyInitConversions, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // For a tie the row has exit code 2, so `2 <= 1` is false and g++ must reject the source too,
  // given that row's own switches.
  for (const a_copy_init_case &c : copy_inits)
    EXPECT_EQ(gpp_accepts(c.source, c.gpp_switches), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Each result encodes the function that made it: the tens name the function and the units carry
// `v`. `B b = a` gives 21 (`operator B()`), `C c = d` 32 (`C(D&)`), `C c2 = cd` 43 (`operator C()
// const`, as `D&` cannot bind a const object), `E e = f` 64, but `E e2(f)` 54, because direct
// initialisation may use the explicit constructor. In G each copy adds 100 to `v`, which separates
// `take_g` from `take_g_ref`. A, D, F and K must stay without constructors, or their brace
// initialisers no longer compile as C++98.
const char *const chosen_conversions_program = R"(extern "C" int printf(const char*, ...);
struct B;
struct A { int v; operator B(); };
struct B { int how; B() : how(0) {} B(const A& a) : how(10 + a.v) {} };
A::operator B() { B b; b.how = 20 + v; return b; }
struct C;
struct D { int v; operator C() const; };
struct C { int how; C() : how(0) {} C(D& d) : how(30 + d.v) {} };
D::operator C() const { C c; c.how = 40 + v; return c; }
struct E;
struct F { int v; operator E() const; };
struct E { int how; E() : how(0) {} explicit E(const F& f) : how(50 + f.v) {} };
F::operator E() const { E e; e.how = 60 + v; return e; }
int take(B b) { return b.how; }
struct G { int v; G() : v(1) {} G(const G& o) : v(o.v + 100) {} };
struct H : G { H() { v = 2; } };
struct K { int k; operator H() const { H h; h.v = k; return h; } };
int take_g(G g) { return g.v; }
int take_g_ref(const G& g) { return g.v; }
int main() {
  A a = { 1 };
  B b = a;
  D d = { 2 };
  C c = d;
  const D cd = { 3 };
  C c2 = cd;
  F f = { 4 };
  E e = f;
  E e2(f);
  printf("%d %d %d %d %d %d\n", b.how, c.how, c2.how, e.how, e2.how, take(a));
  K k = { 7 };
  G g = k;
  printf("%d %d %d\n", g.v, take_g(k), take_g_ref(k));
  return 0;
}
)";

// No output is written down here, as the g++ build supplies the reference. A new case in the
// program therefore needs a printed value that differs for each candidate function.
TEST(CppClassCopyInitConversions, TheChosenFunctionRunsAsInGppBuild) {
  // This guard asks for more than the g++ test above, because the program is not only compiled but
  // also run.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(chosen_conversions_program);
}

} // namespace
