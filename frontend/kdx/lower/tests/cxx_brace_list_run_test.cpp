// Brace lists whose elements are computed (new, calls) or build objects: structures with
// members that have constructors, arrays of such structures, local, static and global,
// proved by running them as g++'s build does.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_brace_list_program {
  const char *what;
  const char *source;
};

const a_brace_list_program brace_list_programs[] = {
    {"new and calls in the brace lists of pointer arrays and structures", R"(extern "C" int printf(const char *, ...);
struct S { int v; S(int x) : v(x) {} };
static int *gp[2] = { new int(5), 0 };
S *gs[2] = { new S(6), new S(7) };
struct H { int *p; S *s; };
H gh = { new int(8), new S(9) };
int main() {
  static int *sp[2] = { new int(10), new int(11) };
  printf("%d %d %d %d %d %d %d\n", *gp[0], gs[0]->v, gs[1]->v, *gh.p, gh.s->v, *sp[0], *sp[1]);
  H h = { new int(12), new S(13) };
  H arr[2] = { { new int(14), 0 }, h };
  printf("%d %d %d %d\n", *h.p, h.s->v, *arr[0].p, arr[1].s->v);
  return 0;
}
)"},
    {"structures whose members have constructors, left-out members default-built or zero", R"(extern "C" int printf(const char *, ...);
struct S { int v; S() : v(-1) { printf("S()\n"); } S(int x) : v(x) { printf("S%d\n", x); } ~S() { printf("~S%d\n", v); } };
struct Str { const char *p; Str(const char *s) : p(s) {} };
struct H { int a[2]; S s; int k; S t; };
struct U { Str name; int id; };
H h = { {1, 2}, 3 };
U table[] = { { "one", 1 }, { "two", 2 }, { "three" } };
int f() { return 42; }
struct G { int x; int y; S s; };
G g = { f(), f() + 1 };
int main() {
  H l = { {5}, 6, 7 };
  printf("%d %d %d %d %d %d\n", h.a[1], h.s.v, h.k, h.t.v, l.a[1], l.t.v);
  for (int i = 0; i < 3; ++i) printf("%s %d\n", table[i].name.p, table[i].id);
  printf("%d %d %d\n", g.x, g.y, g.s.v);
  static G sg = { 1, 2, 3 };
  printf("%d\n", sg.s.v);
  return 0;
}
)"},
    {"structures built from lists are destroyed in reverse", R"(extern "C" int printf(const char *, ...);
struct S { int v; S(int x) : v(x) { printf("S%d\n", x); } ~S() { printf("~S%d\n", v); } };
struct H { S s; int k; };
H h = { 3, 4 };
int main() {
  H l = { 5, 6 };
  H arr[2] = { { 7, 8 }, { 9, 10 } };
  printf("%d %d %d %d\n", h.s.v, h.k, l.s.v, arr[1].k);
  return 0;
}
)"},
    {"temporaries made by the elements of a list live to the end of the whole initializer, in arrays and "
     "structures, local, static and global", R"(extern "C" int printf(const char *, ...);
struct S {
  int v;
  S(int x) : v(x) { printf("S(%d)\n", v); }
  S(const S &o) : v(o.v + 100) { printf("copy %d\n", v); }
  ~S() { printf("~S %d\n", v); }
};
S make(const S &a) { printf("make from %d\n", a.v); return S(a.v * 2); }
struct P { S a; S b; };
S g[2] = { make(1), make(S(2)) };
P gp = { make(3), 4 };
int main() {
  printf("main\n");
  S l[3] = { make(5), 6, make(make(7)) };
  P lp = { make(8), make(9) };
  static S st[1] = { make(10) };
  printf("end %d %d %d %d\n", l[2].v, lp.b.v, st[0].v, g[1].v + gp.a.v);
  return 0;
}
)"},
};

TEST(CxxBraceListRuns, ProgramsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const a_brace_list_program &p : brace_list_programs)
    expect_cpp_program_runs_as_gpp(p.source, "", p.what);
}

} // namespace
