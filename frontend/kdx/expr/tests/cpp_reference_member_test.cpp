// Reference members of classes, and references to functions chosen by overload resolution:
// programs built through qkfront run as g++ -m32 -std=c++98 builds them.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// A reference member designates the object it refers to: read, written, its address taken,
// through ".", "->", a const object, a returned object and inside members (no "this->").
TEST(CppReferenceMembers, DesignateTheObjectTheyReferTo) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(extern "C" int printf(const char*, ...);
struct Counter { int n; Counter() : n(0) {} void bump() { ++n; } int get() const { return n; } };
struct Ref {
  int &r;
  const int &cr;
  Counter &c;
  int (&arr)[3];
  int (&fn)(int);
  Ref(int &x, Counter &k, int (&a)[3], int (&f)(int)) : r(x), cr(x), c(k), arr(a), fn(f) {}
  void set(int v) { r = v; this->c.bump(); c.bump(); }
  int sum() const { r += 1; return r + cr + c.get() + arr[1]; }
};
struct Holder { Ref ref; Holder(Ref &x) : ref(x) {} };
int dbl(int v) { return 2 * v; }
int z = 10;
Counter cnt;
int a3[3] = {1, 2, 3};
Ref make() { return Ref(z, cnt, a3, dbl); }
int main() {
  Ref rf(z, cnt, a3, dbl);
  rf.set(5);
  const Ref &k = rf;
  k.r = 6;
  k.c.bump();
  Ref *p = &rf;
  p->r += 3;
  p->arr[2] = 30;
  int *q = &p->r;
  *q *= 2;
  int s = rf.sum();
  printf("%d %d %d %d %d\n", z, s, cnt.get(), a3[2], (int)sizeof(rf.arr));
  make().r = 40;
  make().c.bump();
  printf("%d %d %d %d\n", z, cnt.get(), make().arr[0], rf.fn(21));
  int &w = rf.r;
  w = 7;
  Holder h(rf);
  h.ref.r++;
  printf("%d %d %d\n", z, p->fn(p->cr), h.ref.c.get());
  return 0;
}
)");
}

// A function designator binds directly to a reference to its type when overload
// resolution weighs it (a constructor, an overloaded function).
TEST(CppReferenceMembers, FunctionsBindToReferencesInOverloadResolution) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(extern "C" int printf(const char*, ...);
int dbl(int v) { return 2 * v; }
int call(int (&f)(int)) { return f(4); }
int call(double) { return -1; }
int call(int (*f)(int), int k) { return f(k); }
struct Task { int (&f)(int); Task(int (&g)(int)) : f(g) {} Task(long) : f(dbl) {} };
int main() {
  Task t(dbl);
  printf("%d %d %d\n", call(dbl), call(dbl, 5), t.f(6));
  return 0;
}
)");
}

} // namespace
