// Pointers to members proved by running them: those of a base that is not at offset 0,
// converted to pointers to members of the derived class and back (the this-adjustment of
// a pointer to member function points from the derived object to the base subobject), and
// function templates that deduce a class from a pointer to member function, and overloads
// chosen by converting a pointer to a member of a base into one to a member of a derived
// class (the nearest derived class wins), and pointers to members as truth values: in
// conditions, converted to bool, and reached through a class's conversion function (the
// "safe bool" of a class without virtual functions, also in the C text), and pointers to
// members of a base held twice, cast through one of the classes between.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const second_base_member_pointers =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct A { int a; A() : a(1) {} virtual int fa() { return a; } };\n"
    "struct B { int b; B() : b(2) {} virtual int fb() { return b * 10; } int nb() { return b + 5; } };\n"
    "struct C : A, B { int c; C() : c(3) {} int fb() { return 200 + c; } };\n"
    "struct D : C { int d; D() : d(4) {} int fb() { return 400 + d; } };\n"
    "int main() {\n"
    "  C obj; C *pc = &obj; D dd;\n"
    "  int C::*pd = &B::b; printf(\"%d\\n\", pc->*pd);\n"
    "  int (C::*pn)() = &B::nb; printf(\"%d\\n\", (pc->*pn)());\n"
    "  int (C::*pv)() = &B::fb; printf(\"%d\\n\", (pc->*pv)());\n"
    "  int (D::*pdv)() = pv; int (D::*pdn)() = &B::nb; printf(\"%d %d\\n\", (dd.*pdv)(), (dd.*pdn)());\n"
    "  int (B::*back)() = static_cast<int (B::*)()>(pv); B *pb = pc; printf(\"%d\\n\", (pb->*back)());\n"
    "  int (B::*bn)() = static_cast<int (B::*)()>(pn); printf(\"%d\\n\", (pb->*bn)());\n"
    "  int (C::*table[3])() = { &B::nb, &B::fb, &C::fb };\n"
    "  for (int i = 0; i < 3; ++i) printf(\"%d \", (obj.*table[i])());\n"
    "  printf(\"%d %d\\n\", table[1] == pv, table[0] == pv);\n"
    "  return 0;\n"
    "}\n";

TEST(CxxMemberPointerRuns, PointersToMembersOfASecondBaseCallThroughTheDerivedClass) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(second_base_member_pointers);
  expect_cpp_c_text_runs_as_gpp(second_base_member_pointers);
}

// A pointer to a member of a base that the derived class holds twice, cast to a pointer to
// a member of one of the classes between and then converted to the derived class: the
// member is that class's copy (constant casts, static_cast, a static initializer, and a
// pointer to member function alike).
const char *const member_pointers_through_a_repeated_base =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct A { int comm; A(int i) : comm(i) {} int get() { return comm; } };\n"
    "struct S1 { char c1; };\n"
    "struct B : S1, A { B(int i) : A(i) {} };\n"
    "struct C : A { C(int i) : A(i) {} };\n"
    "struct D : B, C { D() : B(41), C(42) {} };\n"
    "int D::*global = (int C::*)&C::comm;\n"
    "int main() {\n"
    "  D d;\n"
    "  int D::*p1 = (int C::*)&C::comm;\n"
    "  int D::*p2 = static_cast<int B::*>(&B::comm);\n"
    "  int (D::*f1)() = (int (C::*)())&C::get;\n"
    "  int (D::*f2)() = static_cast<int (B::*)()>(&A::get);\n"
    "  printf(\"%d %d %d %d %d\\n\", d.*p1, d.*p2, d.*global, (d.*f1)(), (d.*f2)());\n"
    "  return 0;\n"
    "}\n";

TEST(CxxMemberPointerRuns, PointersToMembersOfARepeatedBaseFollowTheClassesTheyWereCastTo) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(member_pointers_through_a_repeated_base, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(member_pointers_through_a_repeated_base, "", "C text");
}

const char *const member_function_pointer_deduction =
    "extern \"C\" int printf(const char*, ...);\n"
    "template <class T> struct Delegate {\n"
    "  T *obj; void (T::*fn)(int);\n"
    "  Delegate(T *o, void (T::*f)(int)) : obj(o), fn(f) {}\n"
    "  void operator()(int v) const { (obj->*fn)(v); }\n"
    "};\n"
    "struct Base0 { int pad[3]; virtual ~Base0() {} };\n"
    "struct Led { int state; Led() : state(0) {} void on(int v) { state += v; } void off(int v) { state -= v; }\n"
    "  virtual void blink(int v) { state *= v; } int get() const { return state; } };\n"
    "struct Rgb : Base0, Led { void blink(int v) { state = state * 100 + v; } };\n"
    "template <class T> Delegate<T> bind(T *o, void (T::*f)(int)) { return Delegate<T>(o, f); }\n"
    "template <class T> int ask(const T *o, int (T::*f)() const) { return (o->*f)(); }\n"
    "template <class T, class R> R call0(T &o, R (T::*f)() const) { return (o.*f)(); }\n"
    "int main() {\n"
    "  Rgb r;\n"
    "  Delegate<Rgb> ds[3] = { bind(&r, (void (Rgb::*)(int))&Led::on), bind<Rgb>(&r, &Rgb::off), bind<Rgb>(&r, &Led::blink) };\n"
    "  for (int i = 0; i < 3; ++i) { ds[i](i + 2); printf(\"%d \", r.state); }\n"
    "  Led *l = &r; Delegate<Led> dl = bind(l, &Led::blink); dl(7);\n"
    "  printf(\"%d %d %d\\n\", r.state, ask(l, &Led::get), call0(*l, &Led::get));\n"
    "  return 0;\n"
    "}\n";

TEST(CxxMemberPointerRuns, FunctionTemplatesDeduceTheClassOfAPointerToMemberFunction) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(member_function_pointer_deduction);
}

const char *const member_pointer_overloads =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct A { int x; int f() { return 1; } };\n"
    "struct B : A { int y; };\n"
    "struct C : B { };\n"
    "int pick(int A::*) { return 1; }\n"
    "int pick(int B::*) { return 2; }\n"
    "int q(const int C::*) { return 3; }\n"
    "int q(double) { return 4; }\n"
    "int r(int (C::*)()) { return 5; }\n"
    "int r(long) { return 6; }\n"
    "int s(int B::*) { return 7; }\n"
    "int s(int C::*) { return 8; }\n"
    "int main() {\n"
    "  printf(\"%d\\n\", s(&A::x));\n"
    "  printf(\"%d %d %d %d %d\\n\", pick(&A::x), pick(&B::y), q(&A::x), q(&C::y), r(&A::f));\n"
    "  return 0;\n"
    "}\n"
    ;

TEST(CxxMemberPointerRuns, OverloadsConvertPointersToMembersOfABaseToTheDerivedClass) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(member_pointer_overloads);
}

const char *const member_pointer_truth_values =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct M {\n"
    "  typedef void (M::*bool_type)() const;\n"
    "  void yes() const {}\n"
    "  int z;\n"
    "  operator bool_type() const { return z ? &M::yes : 0; }\n"
    "};\n"
    "int count(void (M::*p)() const, int M::*d) {\n"
    "  int n = 0;\n"
    "  if (p) ++n;\n"
    "  if (!p) n += 10;\n"
    "  if (d) n += 100;\n"
    "  while (d) { n += 1000; d = 0; }\n"
    "  return p && d ? -n : n;\n"
    "}\n"
    "int main() {\n"
    "  void (M::*p)() const = &M::yes;\n"
    "  void (M::*n)() const = 0;\n"
    "  int M::*d = &M::z; int M::*dn = 0;\n"
    "  bool b1 = p, b2 = n, b3 = d, b4 = dn;\n"
    "  M a; a.z = 1; M e; e.z = 0;\n"
    "  bool b5 = a, b6 = e;\n"
    "  printf(\"%d %d %d %d %d %d\\n\", b1, b2, b3, b4, b5, b6);\n"
    "  printf(\"%d %d %d\\n\", count(p, d), count(n, d), count(n, dn));\n"
    "  if (a) printf(\"a set\\n\");\n"
    "  if (!e) printf(\"e clear\\n\");\n"
    "  for (int i = 0; e || i < 2; ++i) { printf(\"loop %d\\n\", i); if (i == 1) e.z = 0; }\n"
    "  printf(\"%s\\n\", a && !e ? \"both\" : \"neither\");\n"
    "  return 0;\n"
    "}\n"
    ;

TEST(CxxMemberPointerRuns, PointersToMembersTestAsTruthValuesAndConvertToBool) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(member_pointer_truth_values);
  expect_cpp_c_text_runs_as_gpp(member_pointer_truth_values);
}

} // namespace
