// "&&" and "||" with a class operand: an operator function the class declares is called with
// both operands; without one the operand converts to bool and the right operand (and its
// temporaries) is evaluated only when needed (error 711 before). Run against g++ -m32
// -std=c++98.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

TEST(CppLogicalOperators, ClassOperandsCallOperatorFunctionsOrConvertToBool) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(
extern "C" int printf(const char*, ...);
struct B { int v; B(int x) : v(x) { printf("+%d ", v); } B(const B &o) : v(o.v) { printf("c%d ", v); } ~B() { printf("-%d ", v); } operator bool() const { return v != 0; } int ok() const { return v > 1; } };
struct L { int v; L(int x) : v(x) {} bool operator&&(const L &o) const { return v && o.v; } bool operator||(int k) const { return v || k; } };
int calls;
B make(int x) { ++calls; return B(x); }
int main() {
  B zero(0), two(2);
  if (zero && make(3).ok()) printf("no ");
  if (two && make(4).ok()) printf("yes ");
  if (zero || make(5)) printf("yes2 ");
  printf("\n%d %d %d %d %d\n", calls, (int)(L(1) && L(2)), (int)(L(1) && L(0)), (int)(L(0) || 0), (int)(L(0) || 3));
  return 0;
}
)");
}

// The comma operator of a class (member or not) is called for each comma, left to right;
// operands of other types keep the built-in comma.
TEST(CppCommaOperator, ClassOperandsCallTheOperatorFunction) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(
extern "C" int printf(const char*, ...);
struct Counter { int n; Counter() : n(0) {} Counter &operator,(int k) { n = n * 10 + k; return *this; } };
struct V { int s; };
V &operator,(V &v, int k) { v.s += k; return v; }
enum E { A = 1, B = 2 };
int main() {
  Counter c; c, 1, 2, 3; (c, 7);
  V v = {0}; v, 4, 5;
  int i, j;
  for (i = 0, j = 10; i < j; ++i, --j) {}
  E e = (i, B);
  int k = (e, 7);
  printf("%d %d %d %d %d %d\n", c.n, v.s, i, j, e, k);
  return 0;
}
)");
}

} // namespace
