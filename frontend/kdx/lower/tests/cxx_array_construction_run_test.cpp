// Arrays of objects whose elements need building without a constructor call of their own
// (table pointers only, members with constructors, default arguments), and new of classes
// whose base or member needs construction, proved by running them as g++'s build does.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "fe_run.h"

namespace {

// Programs that build arrays of objects, or single objects with parts that need construction, are
// run against g++ builds of the same source. Most constructors and destructors in them print, so a
// missing, repeated or misordered call changes the output that is compared. The first test hands
// every row of the table to the helper for the ordinary route, and the second hands only the last
// row to the helper for the C text route. That choice goes by position, so the order of the rows
// matters.
struct an_array_construction_program {
  // Passed to the helpers along with the program, to tell the rows apart.
  const char *what;
  // Extra options for the build, empty where none are needed. The rows whose programs throw pass
  // --exceptions, and a new row that throws needs it too.
  const char *words;
  // A complete program without headers: it declares printf and other library routines itself. Some
  // declarations take or return unsigned where the library has size_t, as in operator
  // new[](unsigned, void *), which holds only on a target where size_t is unsigned int, such as
  // 32-bit x86. The text is a raw string, so \n reaches the compiled program as an escape, and a
  // ")" directly followed by a double quote would end the literal early.
  const char *source;
};

// The throwing rows count constructions to pick the element that fails. In the second row, H a[3]
// uses up counts 1 to 3, so new HV[3] builds M 4, throws at 5 and must print "~M 4" before "caught
// 5". In the row with K, the third member throws after B, M 1 and M 2, so the output goes on with
// ~M 2, ~M 1 and ~B. Where D inherits from B, the table pointer of D must be set after B's
// constructor has run, or f() would give 1 instead of 11.
const an_array_construction_program array_construction_programs[] = {
    {"local, static and member arrays, nested arrays and new[] of classes with table pointers only, "
     "with members that have constructors, and with constructors whose arguments all have defaults",
     "", R"(extern "C" int printf(const char *, ...);
struct V { int k; virtual int get() { return k + 1; } };
struct W : V { int get() { return k * 10; } };
struct M { int v; M() { v = 4; printf("M()\n"); } ~M() { printf("~M %d\n", v); } };
struct H { int n; M m; };
struct HV { int n; M m; virtual int get() { return m.v + n; } };
struct T { int v; T(int x = 5, int y = 2) { v = x * y; printf("T %d\n", v); } ~T() { printf("~T %d\n", v); } };
struct Box { V parts[2]; T ts[2]; int z; };
V gv[2];
H gh[2][2];
static T gt[2];
int use() {
  static W sw[2];
  sw[1].k = 3;
  return sw[1].get();
}
int main() {
  W w[2][3];
  w[1][2].k = 4;
  V *pv = &w[1][2];
  printf("%d %d %d\n", pv->get(), gv[1].get(), use());
  HV hv[2];
  hv[1].n = 1;
  printf("%d\n", hv[1].get());
  printf("gh %d gt %d\n", gh[1][1].m.v, gt[1].v);
  Box b;
  b.parts[1].k = 8;
  printf("box %d %d\n", b.parts[1].get(), b.ts[1].v);
  T *pt = new T[2];
  printf("pt %d\n", pt[1].v);
  delete[] pt;
  V *pn = new W[3];
  pn[2].k = 6;
  printf("pn %d\n", pn[2].get());
  delete[] pn;
  HV *ph = new HV[2];
  ph[0].n = 2;
  printf("ph %d\n", ph[0].get());
  delete[] ph;
  return 0;
}
)"},
    {"a constructor that throws while an array is built destroys the elements built before it, also "
     "in new[] and in arrays of classes without constructors of their own",
     "--exceptions", R"(extern "C" int printf(const char *, ...);
int count = 0;
struct M { int v; M() { v = ++count; if (v == 5) throw v; printf("M %d\n", v); } ~M() { printf("~M %d\n", v); } };
struct H { int n; M m; };
struct HV { M m; virtual int get() { return m.v; } };
struct T { int v; T(int x = 5) { v = x + count++; if (v == 9) throw 1; printf("T %d\n", v); } ~T() { printf("~T %d\n", v); } };
int main() {
  try { H a[3]; printf("unreached\n"); } catch (int e) { printf("caught %d\n", e); }
  try { HV *p = new HV[3]; printf("got %d\n", p[2].get()); delete[] p; } catch (int e) { printf("caught %d\n", e); }
  try { T t[4]; printf("unreached\n"); } catch (int e) { printf("caught %d\n", e); }
  return 0;
}
)"},
    {"new of a class without constructors derived from a class with a virtual destructor or virtual "
     "functions builds its table pointers; delete through the base destroys it",
     "", R"(extern "C" int printf(const char *, ...);
struct B { virtual ~B() { printf("~B\n"); } };
struct Q : B { };
struct R : B { int r; };
struct S { virtual ~S() {} int s; };
struct U : S { };
int main() { Q *p = new Q; delete p; B *b = new Q(); delete b; R *r = new R; r->r = 2; int k = r->r; delete r; U *u = new U; u->s = 1; k += u->s; delete u; U uu; Q q; return k; }
)"},
    {"new and declarations of classes whose member or base has only a compiler-declared constructor "
     "that builds a member, and of classes holding arrays of objects with table pointers",
     "", R"(extern "C" int printf(const char *, ...);
struct M { int v; M() { v = 4; printf("M()\n"); } ~M() { printf("~M %d\n", v); } };
struct H { int n; M m; };
struct O { H h; int k; };
struct P : H { int p; };
struct B { virtual int f() { return 1; } };
struct Q : B { int f() { return 2; } };
struct QQ { Q q[2]; };
int main() { O *o = new O; P *p = new P; QQ *qq = new QQ; B *b = &qq->q[1]; printf("%d %d %d\n", o->h.m.v, p->m.v, b->f()); delete o; delete p; delete qq; O oo; P pp; QQ q2; return q2.q[0].f(); }
)"},
    {"a member whose constructor throws inside a compiler-declared default constructor destroys the "
     "members and bases built before it, for declared objects and for new",
     "--exceptions", R"(extern "C" int printf(const char *, ...);
int n = 0;
struct M { int v; M() { v = ++n; if (v == 3) throw v; printf("M %d\n", v); } ~M() { printf("~M %d\n", v); } };
struct B { B() { printf("B\n"); } ~B() { printf("~B\n"); } };
struct H : B { M a; M b; virtual ~H() {} };
struct K : B { M a; M b; M c; };
int main() {
  try { H h; printf("h\n"); } catch (int e) { printf("caught %d\n", e); }
  n = 0;
  try { K k; printf("k\n"); } catch (int e) { printf("caught %d\n", e); }
  n = 1;
  try { K *k = new K; printf("k\n"); delete k; } catch (int e) { printf("caught %d\n", e); }
  return 0;
}
)"},
    {"member arrays built by a user constructor, two-dimensional arrays whose elements take default "
     "arguments (local, member and global), and new[] of classes holding such arrays",
     "", R"(extern "C" int printf(const char *, ...);
struct V { int k; virtual int get() { return k + 1; } };
struct T { int v; T(int x = 3) { v = x; printf("T %d\n", v); } ~T() { printf("~T %d\n", v); } };
struct U { int u; U(int a = 1, int b = 2) : u(a + b) {} };
struct Holder { V vs[3]; T ts[2][2]; U us[2]; int n; Holder() : n(7) { vs[2].k = n; } };
T globals[2][3];
struct Empty { Empty() {} };
int main() {
  Holder h;
  printf("%d %d %d\n", h.vs[2].get(), h.ts[1][1].v, h.us[1].u);
  Holder *hp = new Holder[2];
  printf("%d\n", hp[1].vs[0].get());
  delete[] hp;
  U *up = new U[3];
  printf("%d\n", up[2].u);
  delete[] up;
  V *vp = new V[1];
  vp[0].k = 41;
  printf("%d %d\n", vp[0].get(), globals[1][2].v);
  delete[] vp;
  Empty e[4];
  (void)e;
  return 0;
}
)"},
    {"arrays of classes that inherit their table pointers from a base with a constructor: local, "
     "static, member and new[] arrays reach the most derived overriders",
     "", R"(extern "C" int printf(const char *, ...);
struct B { int b; B() : b(1) {} virtual ~B() { printf("~B %d\n", b); } virtual int f() { return b; } };
struct D : B { int d; int f() { return b + 10; } };
struct DD : D { int f() { return 100; } };
struct WithArr { D ds[2]; };
int main() {
  D *p = new D[2];
  delete[] p;
  D ds[2];
  printf("%d %d\n", ds[0].f(), ds[1].b);
  DD *q = new DD;
  B *bq = q;
  printf("%d\n", bq->f());
  delete bq;
  WithArr w;
  B *wb = &w.ds[1];
  printf("%d\n", wb->f());
  static D sd[3];
  B *sb = &sd[2];
  return sb->f();
}
)"},
    {"arrays of objects built from brace lists: converting constructors, explicit temporaries, "
     "elements the list leaves to the default constructor, local and static",
     "", R"(extern "C" int printf(const char *, ...);
extern "C" unsigned strlen(const char *);
extern "C" char *strcpy(char *, const char *);
class Str {
  char *p;
public:
  Str(const char *s = "-") { p = new char[strlen(s) + 1]; strcpy(p, s); printf("Str %s\n", p); }
  Str(const Str &o) { p = new char[strlen(o.p) + 1]; strcpy(p, o.p); printf("copy %s\n", p); }
  ~Str() { printf("~Str %s\n", p); delete[] p; }
  const char *c_str() const { return p; }
};
struct P { int a, b; P(int x, int y = 7) : a(x), b(y) {} };
int main() {
  Str parts[4] = { "x", "yy", Str("zzz") };
  for (int i = 0; i < 4; ++i) printf("%s\n", parts[i].c_str());
  static P ps[3] = { P(1, 2), 3, P(4) };
  printf("%d %d %d %d %d %d\n", ps[0].a, ps[0].b, ps[1].a, ps[1].b, ps[2].a, ps[2].b);
  return 0;
}
)"},
    {"static arrays of objects built from brace lists, at file scope and in a routine",
     "", R"(extern "C" int printf(const char *, ...);
struct P { int a, b; P(int x, int y = 7) : a(x), b(y) { printf("P %d\n", x); } ~P() { printf("~P %d\n", a); } };
P g[3] = { P(1, 2), 3, P(4) };
int f(int k) { static P s[2] = { k, P(k + 1) }; return s[0].a + s[1].b; }
int main() {
  P q = 3;
  printf("%d %d\n", q.a, q.b);
  printf("%d %d %d\n", g[0].b, g[1].a, g[2].b);
  int first = f(5);
  printf("%d %d\n", first, f(9));
  return 0;
}
)"},
    {"brace lists of arrays whose third element's constructor throws: the first two are destroyed, in a "
     "local, a member's list and a run of one construction",
     "--exceptions", R"(extern "C" int printf(const char*, ...);
struct Fault {};
struct P { int v; P(int x) : v(x) { printf("P %d\n", v); if (x == 99) throw Fault(); } P(const P &o) : v(o.v) { printf("copy %d\n", v); } ~P() { printf("~P %d\n", v); } };
struct Q { int v; Q(int x = 5) : v(x) { printf("Q %d\n", v); if (x == 99) throw Fault(); } ~Q() { printf("~Q %d\n", v); } };
struct Pins { Q q[2]; P p; };
int main() {
  try { P arr[3] = { P(1), P(2), P(99) }; } catch (Fault &) { printf("fault\n"); }
  try { Q arr[4] = { 1, 2, 99 }; } catch (Fault &) { printf("fault\n"); }
  try { Pins pins = { { Q(3), Q(4) }, P(99) }; } catch (Fault &) { printf("fault\n"); }
  try { Q arr[5] = { Q(7), Q(8) }; printf("%d\n", arr[4].v); } catch (Fault &) { printf("fault\n"); }
  return 0;
}
)"},
    {"new of arrays of arrays builds and destroys every element of the inner arrays, plain and placement, "
     "and frees what was built when one throws",
     "--exceptions", R"(extern "C" int printf(const char*, ...);
inline void *operator new[](unsigned, void *p) throw() { return p; }
struct C { static int n; int id; C() : id(++n) { if (id == 7) throw id; } ~C() { printf("~%d ", id); } };
int C::n = 0;
struct V { virtual int f() const { return 5; } };
int main() {
  try { C (*q)[3] = new C[3][3]; printf("no %d\n", q[0][0].id); } catch (int e) { printf("caught %d\n", e); }
  C::n = 10;
  C (*m)[2] = new C[2][2]; printf("%d %d\n", m[0][1].id, m[1][1].id); delete[] m; printf("\n");
  int k = 3;
  C (*r)[2] = new C[k][2]; printf("%d\n", r[2][1].id); delete[] r; printf("\n");
  V (*v)[2] = new V[3][2]; printf("%d\n", v[2][1].f()); delete[] v;
  double buf[16];
  C (*pc)[2] = new (buf) C[2][2]; printf("%d\n", pc[1][1].id);
  return 0;
}
)"},
};

TEST(CxxArrayConstructionRuns, ProgramsRunAsGppBuilds) {
  // Missing tools skip the test instead of failing it, so a skipped run says nothing about the
  // lowering.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The space keeps the option separate from text it may be joined to; a row without options
  // passes just the space.
  for (const an_array_construction_program &p : array_construction_programs)
    expect_cpp_program_runs_as_gpp(p.source, std::string(" ") + p.words, p.what);
}

TEST(CxxArrayConstructionRuns, NewOfArraysOfArraysRunsAsGppBuildsOnTheCTextRoute) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Takes the last row by position, so a row appended to the table would replace the program this
  // test runs; add new rows before it. In that program the seventh C throws, which is q[2][0] of
  // new C[3][3]. The six built before it, in two complete inner arrays, must be destroyed from 6
  // down to 1 before "caught 7" appears. With the counter then set to 10, new C[2][2] numbers its
  // objects 11 to 14 and prints "12 14".
  const an_array_construction_program &p = array_construction_programs[std::size(array_construction_programs) - 1];
  // Uses the same source and options as the first test, so a failure here alone points to the C
  // text route and not to the program.
  expect_cpp_c_text_runs_as_gpp(p.source, std::string(" ") + p.words, p.what);
}

} // namespace
