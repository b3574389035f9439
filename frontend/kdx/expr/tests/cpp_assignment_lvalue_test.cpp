// C++: assignments, compound assignments, ++x and --x designate their left object, and the
// comma of an lvalue its right object: references bind to them, their address is taken, they
// are assigned again; their value is unchanged.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const assignment_lvalue_program = R"(extern "C" int printf(const char*, ...);
int x = 1, y = 2;
int arr[4] = { 0, 0, 0, 0 };
struct P { int a; double d; int& seta(int v) { return a = v; } };
enum Flag { F0 = 0, F1 = 1, F2 = 2 };
inline Flag operator|(Flag a, Flag b) { return Flag((int)a | (int)b); }
inline Flag& operator|=(Flag& a, Flag b) { return a = a | b; }
int& bump(int& r) { return ++r; }
int& twice(int& r) { return r *= 2; }
int main() {
  int& r1 = (x = 5); r1++; printf("%d\n", x);
  int* p = &++x; *p += 10; printf("%d\n", x);
  (x = 3) = 4; printf("%d\n", x);
  ++(++x); printf("%d\n", x);
  (x += 2) *= 3; printf("%d\n", x);
  int i = 2; (arr[i] = 7)++; int& r2 = (arr[i + 1] = 9); r2 = 11; printf("%d %d %d\n", arr[2], arr[3], i);
  P s = { 0, 1.5 }; s.seta(4)++; (s.d = 2.5) += 1.0; printf("%d %.1f\n", s.a, s.d);
  int* q = &(s.a = 8); *q = 20; printf("%d\n", s.a);
  Flag f = F1; f |= F2; printf("%d\n", (int)f);
  int k = 1; bump(bump(k)); twice(k) += 1; printf("%d\n", k);
  int c = 0; int& r3 = c ? (x = 1) : (y = 3); r3 = 30; printf("%d %d\n", x, y);
  volatile int v = 0; int w = (v = 6); printf("%d %d\n", w, (int)v);
  int z = (x = y = 12); printf("%d %d %d\n", x, y, z);
  unsigned u = 0; int cnt = 0; while ((u += 3) < 10) cnt++; printf("%d %u\n", cnt, u);
  int* pp = arr; *pp++ = 5; printf("%d %d\n", arr[0], (int)(pp - arr));
  return 0;
}
)";

// Assignments in references returned and chained, and the comma of an lvalue: an lvalue too.
const char *const comma_lvalue_program = R"(extern "C" int printf(const char*, ...);
template <class T> T& clamp_in_place(T& v, T lo, T hi) { return v < lo ? v = lo : v > hi ? v = hi : v; }
struct Acc { int total; Acc() : total(0) {} Acc& add(int v) { (total += v) %= 1000; return *this; } };
int& pick(int* a, int i) { return a[i]; }
int comma_forms();
int main() {
  int x = 150, y = -3, z = 42;
  clamp_in_place(x, 0, 100) += 1; clamp_in_place(y, 0, 100); clamp_in_place(z, 0, 100) *= 2;
  printf("%d %d %d\n", x, y, z);
  Acc a; a.add(600).add(700).add(5); printf("%d\n", a.total);
  int arr[5] = { 1, 2, 3, 4, 5 };
  int* p = arr; int& second = *++p; second = 20; ++(*++p) ; printf("%d %d %d\n", arr[1], arr[2], (int)(p - arr));
  pick(arr, 4) = 9; pick(arr, 4) += 1; printf("%d\n", arr[4]);
  int m = 0; int& mm = (m = 3, m); mm++; printf("%d\n", m);
  unsigned char c = 250; (c += 10) /= 2; printf("%d\n", c);
  double d = 1.5; (d *= 2) -= 0.5; printf("%.2f\n", d);
  printf("%d\n", comma_forms());
  return 0;
}
struct S { int a; int b; };
int comma_forms() {
  S s = { 1, 2 }; int i = 0;
  int* pa = &(i++, s.a); *pa = 7;
  (i, s.b) = 8;
  int& r = (s.a, s.b); r += 1;
  int v = (i = 5, s.a) + (s.b, 1);
  static int g; int& gr = (v, g); gr = 3;
  return s.a * 1000 + s.b * 100 + i * 10 + v + g;
}
)";

// The third operand of "?:" is an assignment expression in C++; an assignment designates its
// object with its qualifiers, so two such branches make an lvalue.
const char *const conditional_assignment_program = R"(extern "C" int printf(const char*, ...);
int x = 0, y = 0;
volatile unsigned ctrl = 0;
void irq(bool on) { on ? ctrl |= 8u : ctrl &= ~8u; }
int main() {
  int c = 1;
  c ? x = 1 : y = 2; printf("%d %d\n", x, y);
  c = 0; c ? x = 3 : y = 4; printf("%d %d\n", x, y);
  irq(true); printf("%u\n", ctrl); irq(false); printf("%u\n", ctrl);
  (c ? x : y) = 9; printf("%d %d\n", x, y);
  (c ? x = 5 : y = 6) += 10; printf("%d %d\n", x, y);
  return 0;
}
)";

TEST(CppAssignmentLvalues, AssignmentsAndPrefixIncrementsDesignateTheirObjectAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(assignment_lvalue_program);
  expect_cpp_program_runs_as_gpp(comma_lvalue_program, "", "references to assignments and commas");
  expect_cpp_program_runs_as_gpp(conditional_assignment_program, "", "assignments as branches of ?:");
}

TEST(CppAssignmentLvalues, AssignmentsDesignateTheirObjectOnTheCTextRoute) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_c_text_runs_as_gpp(assignment_lvalue_program);
  expect_cpp_c_text_runs_as_gpp(comma_lvalue_program, "", "references to assignments and commas");
  expect_cpp_c_text_runs_as_gpp(conditional_assignment_program, "", "assignments as branches of ?:");
}

// A postfix increment is a value; in C an assignment is a value too.
TEST(CppAssignmentLvalues, PostfixIncrementsStayValues) {
  expect_cpp_snippet("postfix increment", "int x;\nint *p = &x++;\n",
                     "t.cpp(2):E0520158:Expression must be an lvalue or a function designator\n", 2);
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int x;\nint *f(void) { return &(x = 1); }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m -n t.c");
  EXPECT_EQ(run.err, "t.c(2):E0520158:Expression must be an lvalue or a function designator\n");
  EXPECT_EQ(run.exit_code, 2);
}

} // namespace
