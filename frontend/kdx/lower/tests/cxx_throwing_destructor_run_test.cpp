// Destructors that throw, proved by running the programs on both routes as g++'s build does:
// a delete whose destructor throws still frees the memory, through the operator delete the
// delete would have called (the global one, the class's own, a deleting destructor's);
// a delete[] whose element throws still destroys the elements before it and frees the array;
// a temporary of an initializer whose destructor throws has the object built destroyed
// first, then the temporaries left (an object declared, built by a constructor or a brace
// list, an array element built with a default argument), and each once.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_throwing_destructor_program {
  const char *what;
  const char *source;
};

const a_throwing_destructor_program throwing_destructor_programs[] = {
    {"delete of objects whose destructor throws: a class without virtual destructor, one with "
     "a virtual destructor and its own operator delete (through the class and through a base), "
     "\"::delete\" of it, and a destructor that throws only after its members are destroyed",
     R"(extern "C" int printf(const char *, ...);
extern "C" void *malloc(unsigned);
extern "C" void free(void *);
static int frees;
void operator delete(void *p) throw() { if (p) { ++frees; free(p); } }
struct Plain { int v; ~Plain() { printf("~Plain %d\n", v); throw v; } };
struct M { ~M() { printf("~M\n"); } };
struct Base { virtual ~Base() { printf("~Base\n"); } };
struct Own : Base {
  M m;
  void operator delete(void *p) { printf("Own::delete\n"); free(p); }
  ~Own() { printf("~Own\n"); throw 2; }
};
int main() {
  Plain *p = new Plain; p->v = 1;
  try { delete p; } catch (int e) { printf("caught %d frees %d\n", e, frees); }
  Own *o = new Own;
  try { delete o; } catch (int e) { printf("caught %d frees %d\n", e, frees); }
  Base *b = new Own;
  try { delete b; } catch (int e) { printf("caught %d frees %d\n", e, frees); }
  Own *g = ::new Own;
  try { ::delete g; } catch (int e) { printf("caught %d frees %d\n", e, frees); }
  return 0;
}
)"},
    {"delete[] of an array whose third element's destructor throws: the ones before it are "
     "destroyed in reverse order and the memory goes back, through the global operator "
     "delete[] and through the class's own",
     R"(extern "C" int printf(const char *, ...);
extern "C" void *malloc(unsigned);
extern "C" void free(void *);
static int frees;
void operator delete[](void *p) throw() { if (p) { ++frees; free(p); } }
struct E { int v; E() { static int n; v = ++n; } ~E() { printf("~E %d\n", v); if (v == 3) throw v; } };
struct F {
  int v; F() { static int n; v = ++n; }
  ~F() { printf("~F %d\n", v); if (v == 2) throw v; }
  void operator delete[](void *p) { printf("F::delete[]\n"); free(p); }
};
int main() {
  E *e = new E[5];
  try { delete[] e; } catch (int x) { printf("caught %d frees %d\n", x, frees); }
  F *f = new F[3];
  try { delete[] f; } catch (int x) { printf("caught %d frees %d\n", x, frees); }
  return 0;
}
)"},
    {"temporaries whose destructor throws at the end of an initializer: the object declared (by a "
     "constructor, by a conversion, by a brace list of members) and each array element built with a "
     "default argument is destroyed once, before the temporaries left",
     R"(extern "C" int printf(const char *, ...);
int live, thrower = -1;
struct T {
  int id;
  T(int i) : id(i) { ++live; }
  T(const T &o) : id(o.id) { ++live; }
  ~T() { --live; printf("~T%d\n", id); if (id == thrower) { thrower = -1; throw id; } }
};
struct O { int v; O(int x) : v(x) { printf("O\n"); } ~O() { printf("~O\n"); } };
struct P { int v; P(const T &t) : v(t.id) { printf("P%d\n", v); } ~P() { printf("~P%d\n", v); } };
struct E { E(const T & = T(9)) { printf("E\n"); } ~E() { printf("~E\n"); } };
struct L { P p1, p2; };
int main() {
  thrower = 2;
  try { O o((T(1), T(2), 7)); printf("unreached\n"); } catch (int e) { printf("caught %d live %d\n", e, live); }
  thrower = 1;
  try { O o((T(1), T(2), 7)); printf("unreached\n"); } catch (int e) { printf("caught %d live %d\n", e, live); }
  thrower = 3;
  try { P p = T(3); printf("unreached\n"); } catch (int e) { printf("caught %d live %d\n", e, live); }
  thrower = 5;
  try { L l = { T(4), T(5) }; printf("unreached\n"); } catch (int e) { printf("caught %d live %d\n", e, live); }
  thrower = 9;
  try { E e[3]; printf("unreached\n"); } catch (int e) { printf("caught %d live %d\n", e, live); }
  thrower = -1;
  { L l = { T(6), T(7) }; E e[2]; printf("built live %d\n", live); }
  return 0;
}
)"},
};

TEST(CxxThrowingDestructorRuns, ProgramsRunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const a_throwing_destructor_program &p : throwing_destructor_programs) {
    expect_cpp_program_runs_as_gpp(p.source, " --exceptions", p.what);
    expect_cpp_c_text_runs_as_gpp(p.source, " --exceptions", p.what);
  }
}

} // namespace
