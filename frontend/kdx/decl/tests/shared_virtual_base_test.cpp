// A non-virtual base that lies within a virtual base is one subobject however many paths reach
// that virtual base: converting to it is no ambiguity (286). It is two when it is also reached
// outside that virtual base, or within two different virtual bases.
#include <gtest/gtest.h>

#include "cpp_snippet_cases.h"

namespace {

// V is a virtual base of D along two paths; A lies within V (line 5 declares D).
#define SHARED_V                                                                                   \
  "struct A { int a; int fa() { return a; } };\nstruct V : A {};\n"                                \
  "struct B1 : virtual V {};\nstruct B2 : virtual V {};\n"

const char ambiguous_a[] = "t.cpp(6):E0520286:Base class \"A\" is ambiguous\n";

// Rows that expect no diagnostics end in 0, 1, and rows that expect error 286 end in 2, 0. With D
// : B1, B2 over SHARED_V, the paths D-B1-V-A and D-B2-V-A meet in one V and so in one A. Sharing V
// is not enough if A occurs twice inside it: with V : X, Y, the single V still holds one A through
// X and another through Y. Where B1 derives from P as well as from virtual V, the A in P is
// separate from the A in V, which also makes two.
const a_cpp_snippet_case shared_virtual_base_cases[] = {
    {"a pointer returned as a pointer to the base within the virtual base", "--cpu=qk500",
     SHARED_V "struct D : B1, B2 {};\nA *f(D *p) { return p; }\n", "", 0, 1},
    {"the virtual base named directly after a path to it", "--cpu=qk500",
     SHARED_V "struct D : B1, virtual V {};\nA *f(D *p) { return p; }\n", "", 0, 1},
    {"the virtual base named directly before a path to it", "--cpu=qk500",
     SHARED_V "struct D : virtual V, B1 {};\nA *f(D *p) { return p; }\n", "", 0, 1},
    {"a reference returned as a reference to the base", "--cpu=qk500",
     SHARED_V "struct D : B1, B2 {};\nA &f(D &d) { return d; }\n", "", 0, 1},
    {"static_cast and a C cast of a pointer, static_cast of a reference", "--cpu=qk500",
     SHARED_V "struct D : B1, B2 {};\nA *f(D *p) { return static_cast<A *>(p); }\n"
              "A *g(D *p) { return (A *)p; }\n"
              "const A &h(D &d) { return static_cast<const A &>(d); }\n",
     "", 0, 1},
    {"pointer and reference arguments, an initialized pointer and a copy", "--cpu=qk500",
     SHARED_V "struct D : B1, B2 {};\nint h(A *);\nint k(A &);\n"
              "int f(D *p, D &d) { A *q = p; A c = d; return h(p) + k(d) + q->a + c.a; }\n",
     "", 0, 1},
    {"members of the base, a comparison and a conditional", "--cpu=qk500",
     SHARED_V "struct D : B1, B2 {};\n"
              "int f(D &d, A *q) { return d.a + d.fa() + d.A::a + (&d == q) + (true ? &d : q)->a; }\n",
     "", 0, 1},
    {"an address constant", "--cpu=qk500",
     SHARED_V "struct D : B1, B2 {};\nD d;\nA *p = &d;\n", "", 0, 1},
    {"a base deeper inside the virtual base", "--cpu=qk500",
     "struct A { int a; };\nstruct M : A {};\nstruct V : M {};\nstruct B1 : virtual V {};\n"
     "struct B2 : virtual V {};\nstruct D : B1, B2 {};\nA *f(D *p) { return p; }\n"
     "M *g(D *p) { return p; }\n",
     "", 0, 1},
    {"a class holding the virtual base along two paths, below one more class", "--cpu=qk500",
     "struct A { int a; };\nstruct V : A {};\nstruct X : virtual V {};\nstruct Y : virtual V {};\n"
     "struct B1 : X, Y {};\nstruct D : B1, virtual V {};\nA *f(D *p) { return p; }\n"
     "A *g(B1 *p) { return p; }\n",
     "", 0, 1},
    {"a virtual base within a virtual base", "--cpu=qk500",
     "struct A { int a; };\nstruct W : A {};\nstruct V : virtual W {};\nstruct B1 : virtual V {};\n"
     "struct B2 : virtual W {};\nstruct D : B1, B2 {};\nA *f(D *p) { return p; }\n",
     "", 0, 1},
    {"instances of class templates", "--cpu=qk500",
     "struct A { int a; };\ntemplate <class T> struct V : T {};\n"
     "template <class T> struct B1 : virtual V<T> {};\ntemplate <class T> struct B2 : virtual V<T> {};\n"
     "template <class T> struct D : B1<T>, B2<T> {};\nA *f(D<A> *p) { return p; }\n",
     "", 0, 1},
    {"the base also a direct non-virtual base", "--cpu=qk500",
     SHARED_V "struct D : B1, B2, A {};\nA *f(D *p) { return p; }\n",
     ambiguous_a, 2, 0},
    {"the base within two different virtual bases", "--cpu=qk500",
     "struct A { int a; };\nstruct V1 : A {};\nstruct V2 : A {};\nstruct B1 : virtual V1 {};\n"
     "struct B2 : virtual V2 {};\nstruct D : B1, B2 {};\nA *f(D *p) { return p; }\n",
     "t.cpp(7):E0520286:Base class \"A\" is ambiguous\n", 2, 0},
    {"the base twice within the virtual base", "--cpu=qk500",
     "struct A { int a; };\nstruct X : A {};\nstruct Y : A {};\nstruct V : X, Y {};\n"
     "struct B1 : virtual V {};\nstruct B2 : virtual V {};\nstruct D : B1, B2 {};\n"
     "A *f(D *p) { return p; }\n",
     "t.cpp(8):E0520286:Base class \"A\" is ambiguous\n", 2, 0},
    {"the base within the virtual base and outside it", "--cpu=qk500",
     "struct A { int a; };\nstruct P : A {};\nstruct V : A {};\nstruct B1 : P, virtual V {};\n"
     "struct B2 : virtual V {};\nstruct D : B1, B2 {};\nA *f(D *p) { return p; }\n",
     "t.cpp(7):E0520286:Base class \"A\" is ambiguous\n", 2, 0},
};

// Accepted and refused rows are both needed here. A front end that dropped error 286 altogether
// would satisfy every accepted row and be caught only by the refused ones.
TEST(SharedVirtualBase, ABaseWithinAVirtualBaseIsOneSubobject) {
  // The row count is computed from the array itself, so a row added to the table runs without any
  // change here.
  run_cpp_snippet_cases(shared_virtual_base_cases,
                        sizeof shared_virtual_base_cases / sizeof shared_virtual_base_cases[0]);
}

// The virtual base lies away from offset 0 in D, so each conversion must find it.
TEST(SharedVirtualBase, ConvertedPointersReadTheMembersAsGppBuildDoes) {
  // GTEST_SKIP returns from the test body, so a machine without these tools reports a skip, not a
  // failure, and the program below is never built.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The members hold different values so that a conversion landing at a wrong offset shows up as a
  // wrong number. The first line printed is 3 4 5 7 30 3, where 30 is fa() on a = 3. The second is
  // 1 1 1 1, as each way of reaching A must give the same address. The path through pb matters
  // because the distance from B2 to V depends on the complete object, so it has to be looked up at
  // run time. main returns 30 + 3 = 33, which fits in an exit status.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A { int a; int fa() const { return a * 10; } };\n"
      "struct M : A { int m; };\n"
      "struct V : M { int v; };\n"
      "struct B1 : virtual V { int b1; };\n"
      "struct B2 : virtual V { int b2; };\n"
      "struct D : B1, B2 { int d; };\n"
      "int read(const A &r) { return r.a; }\n"
      "A *as_a(D *p) { return p; }\n"
      "int main() {\n"
      "  D d; d.a = 3; d.m = 4; d.v = 5; d.b1 = 6; d.b2 = 7; d.d = 8;\n"
      "  A *pa = &d; M *pm = &d; V *pv = &d; B2 *pb = &d;\n"
      "  A &ra = d; A *ca = static_cast<A *>(&d); A *oa = (A *)&d;\n"
      "  A *via_b2 = pb;\n"
      "  printf(\"%d %d %d %d %d %d\\n\", pa->a, pm->m, pv->v, pb->b2, ra.fa(), read(d));\n"
      "  printf(\"%d %d %d %d\\n\", ca == pa, oa == pa, via_b2 == pa, as_a(&d) == pa);\n"
      "  return d.fa() + as_a(&d)->a;\n"
      "}\n");
}

} // namespace
