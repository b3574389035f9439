// A conversion function that a class inherits from a base other than its first (or from a
// virtual base) converts the base class subobject: its "this" is the base's address, for
// lvalues, const objects and class rvalues, for pointer and reference results. Inherited
// conversion functions compete with the class's own as members of the object's class: the
// object matches them alike, and their results and templates decide.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const base_conversion_program = R"(
extern "C" int printf(const char *, ...);
struct State {
  int fail_;
  State() : fail_(0) {}
  operator const void *() const { return fail_ ? 0 : this; }
  operator const int &() const { return fail_; }
};
struct Tag { int a; Tag() : a(9) {} };
struct Second : Tag, State { int b; Second() : b(3) {} };
struct Shared : virtual State { int c; Shared() : c(4) {} };
struct Both : Tag, Shared, virtual State { int d; Both() : d(5) {} };
Second make_second(int f) { Second s; s.fail_ = f; return s; }
Both make_both(int f) { Both b; b.fail_ = f; return b; }
template <class T> int check(const T &t) { const void *p = t; return (p == static_cast<const State *>(&t)) * 10 + (p != 0); }
int main() {
  Second s; Shared v; Both b;
  const Both cb;
  v.fail_ = 2;
  printf("lvalues %d %d %d %d\n", check(s), check(v), check(b), check(cb));
  const void *p1 = make_second(0), *p2 = make_second(1), *p3 = make_both(0), *p4 = make_both(7);
  printf("rvalues %d %d %d %d\n", p1 != 0, p2 != 0, p3 != 0, p4 != 0);
  const int &r1 = v, &r2 = b;
  int i1 = make_both(6);
  printf("references %d %d %d %d\n", r1, r2, &r1 == &v.fail_, i1);
  return 0;
}
)";

TEST(CppBaseClassConversionFunctions, ConvertTheBaseClassSubobject) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(base_conversion_program, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(base_conversion_program, "", "C text");
}

// Each conversion prints the function chosen; B's template is declared only, so choosing it
// where A's more specialized one should win leaves the program unlinked.
const char *const inherited_conversion_choice_program = R"(
extern "C" int printf(const char *, ...);
int gi = 5;
struct A {
  template <class T> operator T *() { printf("A ptr\n"); return (T *)&gi; }
  operator long() { printf("A long\n"); return 1; }
};
struct B : A {
  template <class T> operator T();
};
struct C : B {
  operator char() { printf("C char\n"); return 'c'; }
};
struct D { operator int() const { printf("D const int\n"); return 4; } };
struct E : D { operator short() { printf("E short\n"); return 3; } };
int main() {
  B b;
  void *p = b;
  int *q = b;
  long l = b;
  double d = 2.5;
  (void *)b;
  C c;
  char ch = c;
  void *pc = c;
  E e;
  short i = e;
  const E ce = E();
  int j = ce;
  printf("%d %d %ld %g %d %d %d %d\n", p == &gi, *q, l, d, ch, pc == &gi, i, j);
  return 0;
}
)";

TEST(CppBaseClassConversionFunctions, CompeteWithTheClassesOwnAsMembersOfTheObjectsClass) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(inherited_conversion_choice_program, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(inherited_conversion_choice_program, "", "C text");
}

// A class's conversion function to a type hides its bases' ones to that type: a const
// object then has no conversion, though the base's is const.
TEST(CppBaseClassConversionFunctions, OneToTheSameTypeInTheDerivedClassHidesTheBasesOne) {
  expect_cpp_snippet("the derived class's non-const operator int hides the base's const one",
                     "struct D { operator int() const { return 4; } };\n"
                     "struct E : D { operator int() { return 3; } };\n"
                     "struct F : D { operator short() { return 3; } };\n"
                     "const E ce = E();\nconst F cf = F();\n"
                     "int j = ce;\nint k = cf;\n",
                     "t.cpp(6):E0520413:No suitable conversion function from \"const E\" to \"int\" exists\n",
                     2);
}

} // namespace
