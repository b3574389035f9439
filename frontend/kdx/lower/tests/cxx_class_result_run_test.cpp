// Class results whose copy is not bytewise or that have a destructor, returned through the
// hidden pointer: the object a routine builds is the caller's object (a variable, a member, a
// static, a temporary, the caller's own result), never a copy of its bytes. Objects that
// record their own address find themselves where g++'s build finds them; traces of
// constructions, copies and destructions are g++'s.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// A registry of live objects: each constructor enters "this", the destructor removes it
// (an unknown object is reported), check() finds the object it is handed. Results of
// plain, member, virtual, template and operator functions, through pointers to functions
// and to members, chosen by conditionals, passed on by value, in constructor initializers
// and a static initializer.
const char *const registry_program = R"(extern "C" int printf(const char*, ...);
struct T; static T* live[32]; static int nlive, copies;
static void add(T *p) { live[nlive++] = p; }
struct T { int v;
  T(int x) : v(x) { add(this); }
  T(const T& o) : v(o.v) { add(this); ++copies; }
  ~T() { for (int i = 0; i < nlive; i++) if (live[i] == this) { live[i] = live[--nlive]; return; } printf("unknown %d\n", v); }
  T &operator=(const T &o) { v = o.v; return *this; }
  T plus(int d) const { return T(v + d); }
  T operator+(const T &o) const { T r(v + o.v); return r; }
};
static int check(const T& t) { for (int i = 0; i < nlive; i++) if (live[i] == &t) return t.v; return -1; }
struct Shape { virtual T area(int k) const { return T(k); } virtual ~Shape() {} };
struct Square : Shape { int s; Square(int x) : s(x) {} T area(int k) const { T a(s * s * k); return a; } };
template <class X> T wrap(X x) { return T(int(x) + 100); }
T make(int x) { T t(x); return t; }
T make2(int x) { return T(x); }
T make3(int x) { return make(x + 1); }
T pick(int x) { T a(x); T b(-x); if (x > 0) return a; return b; }
T loop(int n) { T t(0); for (int i = 0; i < n; ++i) { T step(i); t.v += step.v; if (t.v > 50) return t; } return t; }
T viaParam(T t) { t.v += 1; return t; }
T (*fp)(int) = make2;
struct Holder { T a, b; Holder(int x) : a(make(x)), b(make2(x + 1)) {} };
T global = make(42);
int by_value(T t) { return check(t); }
int main() {
  printf("%d\n", check(make(4)));
  printf("%d\n", check(make2(5)));
  printf("%d\n", check(make3(6)));
  { T b = make(7); printf("b %d %d\n", check(b), nlive); }
  { T c(0); c = make(8); printf("c %d %d\n", check(c), nlive); }
  printf("pick %d %d\n", check(pick(3)), check(pick(-3)));
  printf("loop %d %d\n", check(loop(4)), check(loop(20)));
  printf("member %d op %d\n", check(T(1).plus(2)), check(T(3) + T(4)));
  Square sq(3); const Shape &sh = sq; Shape base;
  printf("virtual %d %d\n", check(sh.area(2)), check(base.area(9)));
  printf("template %d %d\n", check(wrap(1)), check(wrap('a')));
  printf("pointer %d\n", check(fp(11)));
  T (Shape::*pm)(int) const = &Shape::area;
  printf("member pointer %d %d\n", check((sq.*pm)(1)), check((base.*pm)(5)));
  int flag = 1;
  printf("conditional %d %d\n", check(flag ? make(12) : make2(13)), check(!flag ? make(12) : make2(13)));
  { T d = flag ? make(14) : make2(15); printf("d %d\n", check(d)); }
  printf("param %d by value %d\n", check(viaParam(make(16))), by_value(make(17)));
  { Holder h(20); printf("holder %d %d\n", check(h.a), check(h.b)); }
  printf("global %d chained %d\n", check(global), check(make(1).plus(1).plus(1)));
  printf("live %d copies %d\n", nlive, copies);
  return 0;
}
)";

// Results that initialize a thrown object, a local static, a new object, array elements, a
// member of a brace list, a conversion function's result; a result discarded or converted.
const char *const initialized_objects_program = R"(extern "C" int printf(const char*, ...);
struct T; static T* live[32]; static int nlive, copies;
struct T { int v;
  T(int x) : v(x) { live[nlive++] = this; }
  T(const T& o) : v(o.v) { live[nlive++] = this; ++copies; }
  ~T() { for (int i = 0; i < nlive; i++) if (live[i] == this) { live[i] = live[--nlive]; return; } printf("unknown %d\n", v); }
  operator int() const { return v; }
};
static int check(const T& t) { for (int i = 0; i < nlive; i++) if (live[i] == &t) return t.v; return -1; }
T make(int x) { T t(x); return t; }
struct Agg { T a; int n; };
struct Conv { int k; operator T() const { return T(k); } };
int use_static(int x) { static T s = make(x); return check(s); }
int main() {
  try { throw make(3); } catch (const T &e) { printf("caught %d\n", check(e)); }
  int s1 = use_static(4); printf("static %d %d\n", s1, use_static(5));
  T *p = new T(make(6)); printf("new %d\n", check(*p)); delete p;
  { T arr[2] = { make(7), make(8) }; printf("arr %d %d\n", check(arr[0]), check(arr[1])); }
  { Agg g = { make(9), 1 }; printf("agg %d\n", check(g.a)); }
  { Conv c = { 10 }; T t = c; printf("conv %d %d\n", check(t), check(T(c))); }
  make(11);
  int i = make(12); printf("int %d\n", i);
  printf("live %d copies %d\n", nlive, copies);
  return 0;
}
)";

// Results built by a routine that throws or returns inside a try block: the unwinding
// destroys the locals, never the caller's result; a result built whole is destroyed once.
const char *const exception_program = R"(extern "C" int printf(const char*, ...);
struct T; static T* live[32]; static int nlive;
struct T { int v;
  T(int x) : v(x) { if (x == 99) throw x; live[nlive++] = this; }
  T(const T& o) : v(o.v) { live[nlive++] = this; }
  ~T() { for (int i = 0; i < nlive; i++) if (live[i] == this) { live[i] = live[--nlive]; return; } printf("unknown %d\n", v); }
};
static int check(const T& t) { for (int i = 0; i < nlive; i++) if (live[i] == &t) return t.v; return -1; }
struct Guard { int g; Guard(int x) : g(x) {} ~Guard() { printf("~Guard %d\n", g); } };
T inTry(int x) { try { Guard g(x); T t(x); if (x > 5) throw x; return t; } catch (int e) { printf("caught inside %d\n", e); } return T(-x); }
T thrower(int x) { Guard g(x); T t(x); if (x == 3) throw 3; return T(x + 1); }
T named(int x) { T t(x); Guard g(x); if (x == 4) throw 4; t.v += 1; return t; }
T fromCall(int x) { Guard g(x); return thrower(x); }
int main() {
  printf("%d\n", check(inTry(2)));
  printf("%d\n", check(inTry(7)));
  try { printf("%d\n", check(thrower(2))); printf("%d\n", check(thrower(3))); } catch (int e) { printf("caught %d live %d\n", e, nlive); }
  try { T a = named(1); printf("a %d\n", check(a)); T b = named(4); } catch (int e) { printf("caught %d live %d\n", e, nlive); }
  try { T c = fromCall(5); printf("c %d\n", check(c)); T d = fromCall(3); } catch (int e) { printf("caught %d live %d\n", e, nlive); }
  try { T e = T(99); } catch (int e) { printf("caught %d live %d\n", e, nlive); }
  printf("live %d\n", nlive);
  return 0;
}
)";

// What is constructed, copied and destroyed, in order: a named local returned (built in the
// result), a temporary returned, a result returned on from another call, an assignment from a
// call, a conditional between calls, calls on the result, a result copied from a parameter; a
// plain C structure is still returned by value.
const char *const trace_program = R"(extern "C" int printf(const char*, ...);
static int ids;
struct T {
  int id, v;
  T(int x) : id(++ids), v(x) { printf("T%d(%d)\n", id, v); }
  T(const T &o) : id(++ids), v(o.v) { printf("T%d copies T%d\n", id, o.id); }
  ~T() { printf("~T%d\n", id); }
  T &operator=(const T &o) { v = o.v; printf("T%d = T%d\n", id, o.id); return *this; }
  T next() const { return T(v + 1); }
};
struct Plain { int a, b; };
T make(int x) { T t(x); t.v += 1; return t; }
T direct(int x) { return T(x); }
T forward(int x) { return make(x * 10); }
T choose(int x) { return x ? make(x) : direct(-x); }
Plain plain(int a) { Plain p = { a, a + 1 }; return p; }
T give(T t) { return t; }
int main() {
  printf("-- init\n"); { T a = make(1); printf("a %d\n", a.v); }
  printf("-- temporary\n"); printf("%d\n", make(2).v);
  printf("-- direct\n"); { T b = direct(3); }
  printf("-- forward\n"); { T c = forward(4); printf("c %d\n", c.v); }
  printf("-- assign\n"); { T d(0); d = make(5); }
  printf("-- choose\n"); { T e = choose(6); T f = choose(0); printf("%d %d\n", e.v, f.v); }
  printf("-- member\n"); printf("%d\n", make(7).next().next().v);
  printf("-- by value\n"); { T g = give(make(8)); printf("g %d\n", g.v); }
  Plain p = plain(9); printf("plain %d %d\n", p.a, p.b);
  return 0;
}
)";

TEST(CxxClassResults, ObjectsThatRecordTheirAddressFindTheResultWhereGppBuildsIt) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(registry_program, "", "registry");
  expect_cpp_program_runs_as_gpp(registry_program, " --exceptions", "registry with exceptions");
  expect_cpp_c_text_runs_as_gpp(registry_program, "", "registry, C text");
  expect_cpp_c_text_runs_as_gpp(registry_program, " --exceptions", "registry, C text with exceptions");
  expect_cpp_program_runs_as_gpp(initialized_objects_program, " --exceptions", "initialized objects");
  expect_cpp_c_text_runs_as_gpp(initialized_objects_program, " --exceptions", "initialized objects, C text");
}

TEST(CxxClassResults, UnwindingDestroysLocalsButNotTheCallersResult) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(exception_program, " --exceptions", "exceptions");
  expect_cpp_c_text_runs_as_gpp(exception_program, " --exceptions", "exceptions, C text");
}

TEST(CxxClassResults, ConstructionsCopiesAndDestructionsAreThoseOfGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(trace_program, "", "trace");
  expect_cpp_program_runs_as_gpp(trace_program, " --exceptions", "trace with exceptions");
  expect_cpp_c_text_runs_as_gpp(trace_program, "", "trace, C text");
}

} // namespace
