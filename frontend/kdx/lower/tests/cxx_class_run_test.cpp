// Virtual functions of second and virtual bases, virtual base classes, pointers to members,
// dynamic_cast, the type information of classes and throw() lists proved by running them: each program must
// print and return what g++'s build of it prints and returns.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row of the table below: a complete C++ program, a sentence on what it proves, and the
// options it needs from the front end under test. A row holds no expected output, because the test
// gets that by building and running the same text with g++. A new case is therefore just a new
// row. Its program has to be deterministic and must not print addresses or anything else that two
// correct builds may do differently; the rows here print comparisons of pointers, not the pointers
// themselves.
struct a_class_run_program {
  // Streamed into the failure messages. All rows run inside one test, so this sentence is what
  // tells a maintainer which program went wrong; keep it specific enough to find the row.
  const char *what;
  // The whole translation unit, including main, built from adjacent string literals. Each piece
  // carries its own \n, so messages about p.cpp can name a useful line, and quotes and backslashes
  // meant for the program are escaped once more here: \\n in the table is \n inside the program's
  // printf format.
  const char *source;
  // Appended unquoted to the command that builds our version, so a row may give several options
  // separated by spaces: "--exceptions --rtti" arrives as two. The g++ build does not receive
  // them. Rows that throw, catch or use throw() lists ask for --exceptions, and rows with
  // dynamic_cast ask for --rtti; the row that throws class objects asks for both.
  const char *words; // qkfront options
};

// Declares printf directly, so a program needs no header to print. The extern "C" matters: without
// it the name would be mangled as a C++ function and would not link to the C library's printf. The
// closing \n keeps the next literal on a line of its own. As a macro it expands to a literal,
// which the compiler can join to the ones after it; a const char pointer could not be joined that
// way.
#define CXX_CLASS_RUN_PRINTF "extern \"C\" int printf(const char *, ...);\n"

// Each program makes a wrong address or a wrong table entry visible as a wrong number. In the
// first one, B is the second base of D, so pb points into the middle of x. The call pb->fb() has
// to move that pointer back to the start of D before D::fb reads d, which gives 100 + 3 = 103.
// callb(&x) adds gb's 20 and gives 123, while callb(&y) on a plain B gives 10 + 5 + 20 = 35.
// Without the adjustment, fb would read some other memory as d.
const a_class_run_program class_run_programs[] = {
    {"a second base's virtual functions: its table in the derived class adjusts the object's address for the overrider",
     CXX_CLASS_RUN_PRINTF
     "struct A { int a; virtual int fa() { return 1; } };\n"
     "struct B { int b; virtual int fb() { return 10 + b; } virtual int gb() { return 20; } };\n"
     "struct D : A, B { int d; int fb() { return 100 + d; } virtual int fd() { return 7; } };\n"
     "int callb(B *p) { return p->fb() + p->gb(); }\n"
     "int main() {\n"
     "  D x; x.a = 1; x.b = 2; x.d = 3;\n"
     "  B *pb = &x; A *pa = &x; B y; y.b = 5;\n"
     "  printf(\"%d %d %d %d %d\\n\", pb->fb(), pa->fa(), x.fb(), callb(&x), callb(&y));\n"
     "  printf(\"%d %d\\n\", x.fd(), x.gb());\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"virtual bases: one shared subobject reached through the bases' pointers, conversions (null stays null), calls through a virtual base's table",
     CXX_CLASS_RUN_PRINTF
     "struct V { int v; virtual int who() { return 1; } int getv() { return v; } };\n"
     "struct L : virtual V { int l; int who() { return 2; } };\n"
     "struct R : virtual V { int r; virtual int side() { return r; } };\n"
     "struct D : L, R { int d; };\n"
     "struct W { int w; };\n"
     "struct X : virtual W { int x; };\n"
     "struct Y : X { int y; };\n"
     "int readv(V *p) { return p->v + p->who() * 100; }\n"
     "int readw(W *p) { return p ? p->w : -1; }\n"
     "int main() {\n"
     "  D obj; obj.v = 5; obj.l = 6; obj.r = 7; obj.d = 8;\n"
     "  L *pl = &obj; R *pr = &obj; V *pv = &obj;\n"
     "  printf(\"%d %d %d %d\\n\", pl->v, pr->v, pv->v, obj.getv());\n"
     "  printf(\"%d %d %d %d\\n\", readv(&obj), readv(pr), pr->side(), pr->who());\n"
     "  Y y; y.w = 3; y.x = 4; y.y = 9; X *px = &y; X *none = 0;\n"
     "  printf(\"%d %d %d %d\\n\", readw(&y), readw(px), readw(none), y.w + px->w);\n"
     "  pr->v = 11;\n"
     "  printf(\"%d %d\\n\", pl->v, obj.v);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"virtual functions of a virtual base overridden along different paths; an object with a virtual base as a member",
     CXX_CLASS_RUN_PRINTF
     "struct V { int k; virtual int f() { return 1; } virtual int g() { return 10 + k; } };\n"
     "struct A : virtual V { int a; int f() { return 2 + a; } };\n"
     "struct B : virtual V { int b; int g() { return 20 + b; } };\n"
     "struct C : A, B { int c; };\n"
     "struct Holder { int tag; C inner; };\n"
     "int both(V *p) { return p->f() * 100 + p->g(); }\n"
     "int main() {\n"
     "  C c; c.k = 1; c.a = 3; c.b = 4; c.c = 5;\n"
     "  A *pa = &c; B *pb = &c; V *pv = pa;\n"
     "  printf(\"%d %d %d %d\\n\", both(&c), pa->g(), pb->f(), pv->k);\n"
     "  Holder h; h.tag = 7; h.inner.k = 2; h.inner.a = 0; h.inner.b = 1;\n"
     "  printf(\"%d %d\\n\", both(&h.inner), h.tag);\n"
     "  V plain; plain.k = 9;\n"
     "  printf(\"%d\\n\", both(&plain));\n"
     "  return pb->f();\n"
     "}\n",
     ""},
    {"pointers to data members and member functions: null, base members through derived pointers, virtual functions, conversions, comparisons and assignment",
     CXX_CLASS_RUN_PRINTF
     "struct A { int x; int y; int get() { return x; } int sum(int k) { return x + y + k; } virtual int v() { return 100 + y; } };\n"
     "struct B { int b; };\n"
     "struct C : B, A { int c; int get() { return c; } int v() { return 200 + c; } };\n"
     "int apply(A *p, int (A::*f)()) { return (p->*f)(); }\n"
     "int main() {\n"
     "  int A::*pd = &A::y;\n"
     "  int A::*none = 0;\n"
     "  A a; a.x = 1; a.y = 2;\n"
     "  C c; c.x = 3; c.y = 4; c.c = 5; c.b = 6;\n"
     "  int (A::*pf)() = &A::get;\n"
     "  int (A::*pv)() = &A::v;\n"
     "  int (A::*ps)(int) = &A::sum;\n"
     "  int C::*pcd = &C::c;\n"
     "  int C::*pcy = pd;\n"
     "  int (C::*pcf)() = pv;\n"
     "  printf(\"%d %d %d %d\\n\", a.*pd, c.*pd, none == 0, pd != 0);\n"
     "  printf(\"%d %d %d %d\\n\", (a.*pf)(), (c.*pf)(), apply(&a, pv), apply(&c, pv));\n"
     "  printf(\"%d %d %d %d\\n\", (a.*ps)(10), c.*pcd, c.*pcy, (c.*pcf)());\n"
     "  A *pa = &c;\n"
     "  printf(\"%d %d %d\\n\", pa->*pd, (pa->*pv)(), pf == &A::get);\n"
     "  pd = &A::x;\n"
     "  printf(\"%d %d\\n\", a.*pd, pf != pv);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"dynamic_cast of pointers: down, across, to void, through virtual bases, null and failed casts",
     CXX_CLASS_RUN_PRINTF
     "struct Base { int id; virtual int kind() const { return 0; } };\n"
     "struct Left : Base { int l; int kind() const { return 1; } };\n"
     "struct Other { int o; virtual int other() { return 5; } };\n"
     "struct Both : Left, Other { int b; };\n"
     "struct V { int v; virtual int f() { return 1; } };\n"
     "struct VL : virtual V { int x; };\n"
     "struct VR : virtual V { int y; };\n"
     "struct VD : VL, VR { int z; };\n"
     "int describe(Base *p) {\n"
     "  Left *l = dynamic_cast<Left *>(p);\n"
     "  Both *b = dynamic_cast<Both *>(p);\n"
     "  Other *o = dynamic_cast<Other *>(p);\n"
     "  return (l ? 1 : 0) + (b ? 10 : 0) + (o ? 100 + o->other() : 0);\n"
     "}\n"
     "int main() {\n"
     "  Base base; Left left; Both both; both.o = 3; both.b = 4;\n"
     "  Base *none = 0;\n"
     "  printf(\"%d %d %d %d\\n\", describe(&base), describe(&left), describe(&both), describe(none));\n"
     "  Other *po = &both;\n"
     "  Both *back = dynamic_cast<Both *>(po);\n"
     "  Left *cross = dynamic_cast<Left *>(po);\n"
     "  printf(\"%d %d %d\\n\", back == &both, cross == &both, (void *)dynamic_cast<void *>(po) == (void *)&both);\n"
     "  VD d; d.v = 7; d.x = 8; d.y = 9; V *pv = &d; VR *pr = &d;\n"
     "  VD *pd = dynamic_cast<VD *>(pv);\n"
     "  VL *pl = dynamic_cast<VL *>(pr);\n"
     "  printf(\"%d %d %d\\n\", pd == &d, pl->x, pd->y);\n"
     "  return 0;\n"
     "}\n",
     "--rtti"},
    {"class objects thrown by value and caught by base reference, by pointer, by value; reference handlers change the caught object",
     CXX_CLASS_RUN_PRINTF
     "struct E { int code; virtual int level() const { return 1; } };\n"
     "struct F : E { int more; int level() const { return 2; } };\n"
     "struct G { int g; };\n"
     "struct H : G, F { int h; };\n"
     "void thrower(int n, F *shared) {\n"
     "  if (n == 0) { F f; f.code = 1; f.more = 2; throw f; }\n"
     "  if (n == 1) { H h; h.code = 3; h.g = 4; throw h; }\n"
     "  if (n == 2) { shared->code = 5; throw shared; }\n"
     "  G g; g.g = 6; throw g;\n"
     "}\n"
     "int main() {\n"
     "  F mine;\n"
     "  for (int i = 0; i < 4; i++) {\n"
     "    try {\n"
     "      thrower(i, &mine);\n"
     "    } catch (E &e) {\n"
     "      printf(\"E& %d %d\\n\", e.code, e.level());\n"
     "    } catch (const E *p) {\n"
     "      printf(\"E* %d %d\\n\", p->code, p->level());\n"
     "    } catch (G g) {\n"
     "      printf(\"G %d\\n\", g.g);\n"
     "    }\n"
     "  }\n"
     "  try { thrower(1, &mine); } catch (G &g) { printf(\"G& %d\\n\", g.g); }\n"
     "  try { thrower(0, &mine); } catch (H &) { printf(\"wrong\\n\"); } catch (...) { printf(\"any\\n\"); }\n"
     "  try { throw 7; } catch (int &r) { r++; printf(\"int& %d\\n\", r); }\n"
     "  return 0;\n"
     "}\n",
     "--exceptions --rtti"},
    {"throw() lists: allowed exceptions pass, returns leave the stack as it was, an empty list",
     CXX_CLASS_RUN_PRINTF
     "struct Err { int code; };\n"
     "int checked(int n) throw(int, Err) {\n"
     "  if (n == 1) throw 10;\n"
     "  if (n == 2) { Err e; e.code = 20; throw e; }\n"
     "  if (n == 3) return 30;\n"
     "  return n * 2;\n"
     "}\n"
     "int quiet(int n) throw() { return n + 1; }\n"
     "int relay(int n) throw(int) {\n"
     "  try { return checked(n); } catch (Err &e) { return e.code + 1; }\n"
     "}\n"
     "int main() {\n"
     "  for (int i = 0; i < 5; i++) {\n"
     "    try {\n"
     "      printf(\"%d: %d %d\\n\", i, relay(i), quiet(i));\n"
     "    } catch (int v) {\n"
     "      printf(\"%d: caught %d\\n\", i, v);\n"
     "    }\n"
     "  }\n"
     "  try { throw 5; } catch (int v) { printf(\"after %d\\n\", v); }\n"
     "  return 0;\n"
     "}\n",
     "--exceptions"},
    {"an exception that a throw() list does not allow ends the program",
     CXX_CLASS_RUN_PRINTF
     "void strict(int n) throw(int) { if (n) throw 2.5; }\n"
     "int main() {\n"
     "  try { strict(0); strict(1); } catch (...) { printf(\"caught\\n\"); }\n"
     "  return 0;\n"
     "}\n",
     "--exceptions"},
    {"a pure virtual function of a second base called from its own member and through a reference; an overrider's covariant result",
     CXX_CLASS_RUN_PRINTF
     "struct Named { virtual const char *name() const { return \"named\"; } };\n"
     "struct Shape { int sides; virtual int area() const = 0; int twice() const { return 2 * area(); } };\n"
     "struct Square : Named, Shape { int w; const char *name() const { return \"square\"; } int area() const { return w * w; } };\n"
     "struct Cube : Square { int area() const { return 6 * w * w; } };\n"
     "int show(const Shape &s) { return s.area() + s.twice(); }\n"
     "struct Node { int v; virtual Node *self() { return this; } };\n"
     "struct Leaf : Node { Leaf *self() { return this; } };\n"
     "int main() {\n"
     "  Square sq; sq.w = 3; Cube cu; cu.w = 2;\n"
     "  Shape *ps = &cu; Named *pn = &cu;\n"
     "  printf(\"%d %d %d %s %s\\n\", show(sq), show(cu), ps->twice(), pn->name(), sq.name());\n"
     "  Leaf leaf; leaf.v = 9; Node *n = &leaf;\n"
     "  printf(\"%d %d\\n\", n->self()->v, leaf.self()->v);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"dynamic_cast of references: down, across and up, also followed by a member access",
     CXX_CLASS_RUN_PRINTF
     "struct Base { int id; virtual int kind() const { return 0; } };\n"
     "struct Left : Base { int l; int kind() const { return 1; } };\n"
     "struct Other { int o; virtual int other() { return 5; } };\n"
     "struct Both : Left, Other { int b; };\n"
     "int main() {\n"
     "  Both both; both.id = 1; both.l = 2; both.o = 3; both.b = 4;\n"
     "  Base &base = both;\n"
     "  Other &other = dynamic_cast<Other &>(base);\n"
     "  Both &whole = dynamic_cast<Both &>(other);\n"
     "  Base &up = dynamic_cast<Base &>(whole);\n"
     "  printf(\"%d %d %d %d\\n\", other.o, whole.b, up.kind(), &whole == &both);\n"
     "  Left left; left.l = 9;\n"
     "  Base &plain = left;\n"
     "  printf(\"%d\\n\", dynamic_cast<Left &>(plain).l);\n"
     "  return 0;\n"
     "}\n",
     "--rtti"},
    {"a dynamic_cast to a reference that finds no such object ends the program",
     CXX_CLASS_RUN_PRINTF
     "struct Base { int id; virtual int kind() const { return 0; } };\n"
     "struct Left : Base { int l; int kind() const { return 1; } };\n"
     "struct Both : Left { int b; };\n"
     "int main() {\n"
     "  Left left; left.l = 9;\n"
     "  Base &plain = left;\n"
     "  int r = dynamic_cast<Both &>(plain).b;\n"
     "  return r;\n"
     "}\n",
     "--rtti"},
    {"dynamic_cast with a base class twice in the object: a down-cast or cross-cast takes the subobject "
     "holding the source, and a cast to a base that is ambiguous in the complete object gives null",
     CXX_CLASS_RUN_PRINTF
     "struct A { int a; virtual ~A() {} };\n"
     "struct B : A { int b; };\n"
     "struct C : A { int c; };\n"
     "struct BB : B { };\n"
     "struct G : BB, C { };\n"
     "struct X { virtual ~X() {} };\n"
     "struct F : X, B, C { };\n"
     "int main() {\n"
     "  G g;\n"
     "  A *viaB = static_cast<B *>(&g);\n"
     "  A *viaC = static_cast<C *>(&g);\n"
     "  printf(\"%d %d\\n\", dynamic_cast<G *>(viaB) == &g, dynamic_cast<G *>(viaC) == &g);\n"
     "  printf(\"%d %d\\n\", dynamic_cast<B *>(viaC) == static_cast<B *>(&g), dynamic_cast<C *>(viaB) == static_cast<C *>(&g));\n"
     "  printf(\"%d\\n\", dynamic_cast<BB *>(viaB) == static_cast<BB *>(&g));\n"
     "  F f;\n"
     "  X *px = &f;\n"
     "  A *fromB = static_cast<B *>(&f);\n"
     "  printf(\"%d %d %d\\n\", dynamic_cast<A *>(px) == 0, dynamic_cast<B *>(px) == static_cast<B *>(&f),\n"
     "         dynamic_cast<X *>(fromB) == px);\n"
     "  return 0;\n"
     "}\n",
     "--rtti"},
    {"classes in namespaces: their tables hold the overriders, nested classes too",
     CXX_CLASS_RUN_PRINTF
     "namespace sh {\n"
     "  struct Shape { virtual int area() const { return 1; } virtual ~Shape() {} };\n"
     "  struct Rect : Shape { int area() const { return 12; } };\n"
     "  namespace in { struct Sq : Rect { int area() const { return 16; } struct N { virtual int k() { return 5; } }; }; }\n"
     "}\n"
     "int main() {\n"
     "  sh::Shape b; sh::Rect r; sh::in::Sq q; sh::in::Sq::N n;\n"
     "  sh::Shape *all[] = { &b, &r, &q };\n"
     "  for (int i = 0; i < 3; ++i) printf(\"%d\\n\", all[i]->area());\n"
     "  return n.k();\n"
     "}\n",
     ""},
    {"a reference-counting pointer template: operator->, operator*, copies, and a function returning an instance "
     "defined before any use of the instance",
     CXX_CLASS_RUN_PRINTF
     "template <class T> class Ptr {\n"
     "  T *p; int *rc;\n"
     "  void release() { if (--*rc == 0) { delete p; delete rc; } }\n"
     "public:\n"
     "  explicit Ptr(T *q = 0) : p(q), rc(new int(1)) {}\n"
     "  Ptr(const Ptr &o) : p(o.p), rc(o.rc) { ++*rc; }\n"
     "  Ptr &operator=(const Ptr &o) { if (rc != o.rc) { release(); p = o.p; rc = o.rc; ++*rc; } return *this; }\n"
     "  ~Ptr() { release(); }\n"
     "  T *operator->() const { return p; }\n"
     "  T &operator*() const { return *p; }\n"
     "  int count() const { return *rc; }\n"
     "};\n"
     "struct Obj { int v; Obj(int x) : v(x) { printf(\"Obj %d\\n\", v); } ~Obj() { printf(\"~Obj %d\\n\", v); } };\n"
     "Ptr<Obj> make(int v) { return Ptr<Obj>(new Obj(v)); }\n"
     "int main() {\n"
     "  Ptr<Obj> a = make(1);\n"
     "  {\n"
     "    Ptr<Obj> b = a;\n"
     "    printf(\"%d %d\\n\", a.count(), b->v);\n"
     "    Ptr<Obj> c(new Obj(2));\n"
     "    c = a;\n"
     "    printf(\"%d %d\\n\", a.count(), (*c).v);\n"
     "  }\n"
     "  return a.count();\n"
     "}\n",
     ""},
    {"member calls on class values that calls return",
     CXX_CLASS_RUN_PRINTF
     "struct V { int v; V(int a) : v(a) {} int get() const { return v; } V twice() const { return V(v * 2); } };\n"
     "V make(int a) { return V(a); }\n"
     "int main() {\n"
     "  printf(\"%d %d %d\\n\", make(4).get(), make(3).twice().get(), V(5).twice().twice().get());\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"pointers to members as class members: set by a constructor's initializer list, left unused, "
     "and called through; tables of function pointers and member templates of defaults",
     CXX_CLASS_RUN_PRINTF
     "typedef int (*BinOp)(int, int);\n"
     "int add(int a, int b) { return a + b; }\n"
     "int mul(int a, int b) { return a * b; }\n"
     "struct Op { const char *name; BinOp f; };\n"
     "static const Op ops[] = { { \"add\", add }, { \"mul\", mul }, { \"sub\", 0 } };\n"
     "struct Calc {\n"
     "  typedef int value_type;\n"
     "  static int calls;\n"
     "  int (Calc::*mode)(int) const;\n"
     "  int base;\n"
     "  Calc(int b) : mode(&Calc::twice), base(b) {}\n"
     "  int twice(int x) const { ++calls; return base + 2 * x; }\n"
     "  int thrice(int x) const { ++calls; return base + 3 * x; }\n"
     "  int run(int x) const { return (this->*mode)(x); }\n"
     "};\n"
     "int Calc::calls = 0;\n"
     "template <class T, int N = 3> struct Arr { T v[N]; int size() const { return N; } };\n"
     "template <class C> typename C::value_type apply(const C &c, int x) { return c.run(x); }\n"
     "int main() {\n"
     "  for (int i = 0; i < 3; ++i) if (ops[i].f) printf(\"%s %d\\n\", ops[i].name, ops[i].f(6, 7)); else printf(\"%s none\\n\", ops[i].name);\n"
     "  Calc c(10);\n"
     "  printf(\"%d \", c.run(1)); c.mode = &Calc::thrice; printf(\"%d %d\\n\", c.run(1), apply(c, 2));\n"
     "  printf(\"calls %d\\n\", Calc::calls);\n"
     "  Arr<double> a; Arr<char, 5> b;\n"
     "  printf(\"%d %d %d\\n\", a.size(), b.size(), (int)sizeof(b));\n"
     "  BinOp p = &add; p = mul; printf(\"%d\\n\", (*p)(3, 4));\n"
     "  bool t = 3 > 2; int bi = t + true; printf(\"%d %d\\n\", bi, !t);\n"
     "  char ch = 'a'; ch += 2; printf(\"%c %d\\n\", ch, ch - 'a');\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"a class without constructors builds its bases' constructors (local, static, global, arrays, new, "
     "a template base counting its objects); members of an anonymous union read and written inside "
     "member functions",
     CXX_CLASS_RUN_PRINTF
     "int made = 0, gone = 0;\n"
     "struct C { int tag; C() : tag(7) { ++made; } ~C() { ++gone; } };\n"
     "struct A : C {};\n"
     "struct B : A { int extra; };\n"
     "template <class T> struct Counter { static int count; Counter() { ++count; } };\n"
     "template <class T> int Counter<T>::count = 0;\n"
     "struct Widget : Counter<Widget> {};\n"
     "struct Packet {\n"
     "  int kind;\n"
     "  union { int i; float f; char c[4]; };\n"
     "  Packet(int k, int v) : kind(k) { i = v; }\n"
     "  int low() const { return c[0]; }\n"
     "};\n"
     "A global_a;\n"
     "int main() {\n"
     "  {\n"
     "    A a; B b; A arr[3];\n"
     "    A *p = new A; B *q = new B[2];\n"
     "    static A s;\n"
     "    printf(\"%d %d %d %d\\n\", made, a.tag, b.tag, p->tag);\n"
     "    delete p; delete[] q;\n"
     "  }\n"
     "  printf(\"%d %d\\n\", made, gone);\n"
     "  Widget w1, w2, w3;\n"
     "  printf(\"%d\\n\", Counter<Widget>::count);\n"
     "  Packet pk(3, 0x41424344);\n"
     "  printf(\"%d %d %c\\n\", pk.kind, pk.low(), pk.c[1]);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"delete through a base whose subobject does not start the object: the virtual destructor "
     "runs and the memory goes back from the complete object",
     CXX_CLASS_RUN_PRINTF
     "struct A { int a; A() : a(1) {} virtual ~A() { printf(\"~A\\n\"); } };\n"
     "struct B { int b; B() : b(2) {} virtual ~B() { printf(\"~B %d\\n\", b); } };\n"
     "struct C : A, B { int c; C() : c(3) {} ~C() { printf(\"~C\\n\"); } };\n"
     "struct E : A, B { int e[4]; };\n"
     "struct F : C { int f; F() : f(9) {} };\n"
     "static int live = 0;\n"
     "struct P { int p; P() : p(0) { ++live; } virtual ~P() { --live; } };\n"
     "struct Q : A, P { Q() {} };\n"
     "int main() {\n"
     "  B *b = new C; delete b;\n"
     "  B *e = new E; delete e;\n"
     "  B *f = new F; delete f;\n"
     "  A *g = new F; delete g;\n"
     "  for (int i = 0; i < 1000; ++i) { P *q = new Q; delete q; }\n"
     "  printf(\"live %d\\n\", live);\n"
     "  B *n = 0; delete n;\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"pure virtual functions of class templates, overridden by templates and by classes, called through "
     "references to the abstract instances",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class T> class Source {\n"
     "public:\n"
     "  virtual ~Source() {}\n"
     "  virtual bool next(T &out) = 0;\n"
     "  virtual const char *name() const { return \"source\"; }\n"
     "};\n"
     "template <class T> class Range : public Source<T> {\n"
     "  T cur, end, step;\n"
     "public:\n"
     "  Range(T b, T e, T s) : cur(b), end(e), step(s) {}\n"
     "  bool next(T &out) { if (cur >= end) return false; out = cur; cur += step; return true; }\n"
     "  const char *name() const { return \"range\"; }\n"
     "};\n"
     "struct Ones : Source<int> { int n; Ones() : n(3) {} bool next(int &o) { o = 1; return n-- > 0; } };\n"
     "template <class T> T drain(Source<T> &s) { T v, sum = T(); while (s.next(v)) sum += v; return sum; }\n"
     "int main() {\n"
     "  Range<int> r(0, 10, 3); Range<double> d(0.5, 2.0, 0.5); Ones o;\n"
     "  Source<int> &s = r;\n"
     "  printf(\"%s %d %.2f %d\\n\", s.name(), drain(s), drain(d), drain<int>(o));\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"pointers to members of class template instances declared with the instance as their class: "
     "typedefs, namespace-scope and local variables, a function template's parameter",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class T> struct Box {\n"
     "    T v;\n"
     "    T get() const { return v; }\n"
     "    T twice() const { return v + v; }\n"
     "};\n"
     "template <class A, class B> struct Pair { A a; B b; int sum() const { return a + b; } };\n"
     "typedef int (Box<int>::*Getter)() const;\n"
     "int (Box<int>::*chosen)() const = &Box<int>::get;\n"
     "int Pair<int, char>::*first = &Pair<int, char>::a;\n"
     "template <class T> T call(const Box<T> &b, T (Box<T>::*f)() const) { return (b.*f)(); }\n"
     "int main() {\n"
     "    Box<int> b;\n"
     "    b.v = 21;\n"
     "    Getter gs[2] = { &Box<int>::get, &Box<int>::twice };\n"
     "    printf(\"%d %d %d\\n\", (b.*chosen)(), (b.*gs[1])(), call(b, &Box<int>::twice));\n"
     "    int (Pair<int, char>::*s)() const = &Pair<int, char>::sum;\n"
     "    Pair<int, char> p;\n"
     "    p.*first = 5; p.b = 2;\n"
     "    printf(\"%d %d\\n\", (p.*s)(), p.a);\n"
     "    return 0;\n"
     "}\n",
     ""},
    {"a second base's overriders in classes of a named and an unnamed namespace: the second base's "
     "table holds them (pure in the base), also a destructor called through it",
     CXX_CLASS_RUN_PRINTF
     "namespace N {\n"
     "struct IFoo { virtual int foo() = 0; virtual ~IFoo() {} };\n"
     "struct IBar { virtual int bar() = 0; virtual ~IBar() {} };\n"
     "struct FooBar : IBar, IFoo {\n"
     "  int v; FooBar() : v(5) {}\n"
     "  int foo() { return v * 2; }\n"
     "  int bar() { return v; }\n"
     "  ~FooBar() { printf(\"~FooBar %d\\n\", v); }\n"
     "};\n"
     "namespace {\n"
     "struct Deep : FooBar { Deep() { v = 6; } int foo() { return 100 + v; } };\n"
     "}\n"
     "}\n"
     "int main() {\n"
     "  N::FooBar f; N::IFoo *p = &f; N::Deep d; N::IFoo *q = &d;\n"
     "  printf(\"%d %d %d\\n\", p->foo(), q->foo(), static_cast<N::IBar *>(&d)->bar());\n"
     "  N::IFoo *h = new N::Deep; delete h;\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"virtual conversion functions called by conversions: the overrider runs, also one named through a "
     "typedef, one of a class whose base with the function is not its first, and one in a condition",
     CXX_CLASS_RUN_PRINTF
     "typedef int whole;\n"
     "struct Base { virtual operator int() { return 0; } };\n"
     "struct Own : Base { operator whole() { return 1; } };\n"
     "struct Other { int o; virtual void f() {} };\n"
     "struct Three : Other, Own { operator int() { return 3; } };\n"
     "int main() {\n"
     "  Own o; Three h; Base *b = &o; Base *c = &h;\n"
     "  int i = *b;\n"
     "  printf(\"%d %d %d %d\\n\", i, int(*c), *c + 1, (int)h);\n"
     "  if (*b) printf(\"true\\n\");\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"a member of a base of a class rvalue (a temporary, a call's result, a base after another "
     "base): its value, an array of it decaying to its first element, a member function of the "
     "base called on it; the temporary is destroyed at the end of the full expression, unless a "
     "reference is bound to such a member of class type: then it lives as long as the reference",
     CXX_CLASS_RUN_PRINTF
     "struct T { int x; int e[2]; T() : x(1) { e[0] = 5; e[1] = 6; } int get() const { return x; } };\n"
     "struct V : T {};\n"
     "struct H : T { int h; H() : h(4) { x = 2; } ~H() { printf(\"~H\\n\"); } };\n"
     "struct O { int o; O() : o(8) {} };\n"
     "struct M : O, H {};\n"
     "struct X { int v; X() : v(7) {} ~X() { v = -1; printf(\"~X\\n\"); } };\n"
     "struct Z { X x; };\n"
     "struct Y : Z { ~Y() { printf(\"~Y\\n\"); } };\n"
     "V make() { V v; v.x = 9; return v; }\n"
     "int sum(const int *p) { return p[0] + p[1]; }\n"
     "int main() {\n"
     "  int a = V().x, b = make().x, c = H().x, d = M().x + M().o + M().h;\n"
     "  printf(\"%d %d %d %d %d %d\\n\", a, b, c, d, sum(V().e), sum(make().e));\n"
     "  printf(\"%d %d\\n\", H().get(), make().e[1]);\n"
     "  const X &r = Y().x;\n"
     "  printf(\"bound %d\\n\", r.v);\n"
     "  return 0;\n"
     "}\n",
     ""},
    {"a const reference bound to a scalar member of a base of a class temporary (a base first or after "
     "another, a call's result, at file scope) keeps the whole temporary as long as the reference; one "
     "bound to a converted copy of such a member, or a plain read of it, does not",
     CXX_CLASS_RUN_PRINTF
     "struct Base { int n; Base() : n(7) {} };\n"
     "struct O { int o; O() : o(4) {} };\n"
     "struct D : O, Base {\n"
     "  D() { printf(\"D\\n\"); }\n"
     "  ~D() { printf(\"~D %d %d\\n\", o, n); n = -1; o = -1; }\n"
     "};\n"
     "D make() { return D(); }\n"
     "const int &global = D().n;\n"
     "int main() {\n"
     "  printf(\"global %d\\n\", global);\n"
     "  {\n"
     "    const int &n = D().n;\n"
     "    const int &o = make().o;\n"
     "    printf(\"bound %d %d\\n\", n, o);\n"
     "    const long &converted = D().n;\n"
     "    int plain = D().n;\n"
     "    printf(\"copies %ld %d\\n\", converted, plain);\n"
     "  }\n"
     "  printf(\"end\\n\");\n"
     "  return 0;\n"
     "}\n",
     ""},
};

// A base's member of a class rvalue is no lvalue: it is not assigned.
TEST(CxxClassLayoutRuns, BaseMemberOfAClassRvalueIsNotAssignable) {
  // This test calls the front end alone and builds no program, so unlike the tests that run
  // programs it has no check for installed tools and is not skipped without them.
  a_scratch_folder dir;
  // The assignment stands on the third line of this text, and the expected message names that
  // line, so the line breaks are part of the test. x is declared in T but reached through a
  // temporary of the derived class V. The access therefore goes through a conversion to the base,
  // and the result must still be an rvalue after it.
  write_file_text(dir.file("t.cpp"), "struct T { int x; };\nstruct V : T {};\nvoid f() { V().x = 3; }\n");
  // The file is named relative to the folder, which keeps the folder's own path out of the
  // message: it starts with plain "t.cpp(3)" whatever the folder is called.
  a_front_end_run run = run_front_end(dir, "-n --cpu=qk500 t.cpp");
  // The exact code is compared, not merely a nonzero one, so a run that fails in some other way,
  // with another exit code, does not count as the expected rejection.
  EXPECT_EQ(run.exit_code, 2);
  // The whole error text is compared, including the final line break. A second message, an added
  // warning or a changed wording fails the test, which also proves that the one mistake is
  // reported once and causes no follow-up errors.
  EXPECT_EQ(run.err, "t.cpp(3):E0520137:Expression must be a modifiable lvalue\n");
}

// Builds each row twice from one source file, first with the reference compiler and then with
// ours, and compares printed text and exit status. Results may come back through either. In the
// row with overriders along different paths, main returns pb->f(): B does not override f, so the
// call must reach A::f in the shared V and yields 2 + 3 = 5 as the status. In the same row
// both(&c) is 5 * 100 + 24 = 524, with f coming from A and g from B.
TEST(CxxClassLayoutRuns, ProgramsPrintAndReturnWhatGppBuildsDo) {
  // Checked before any work, because each row needs both builds and a way to run them. GTEST_SKIP
  // leaves the test function at once, and the test is reported as skipped, not as passed, so a
  // machine without the tools does not appear to have proved anything.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // A failed EXPECT lets the loop go on to the next row, so one run can show several broken
  // programs. The ASSERT on the reference build is different: it returns from the whole test, and
  // the rows after it are not tried.
  for (const a_class_run_program &p : class_run_programs) {
    // Made anew for each row, so that p.cpp, ref, ours and run.err belong to one program at a
    // time. The object has to live to the end of the iteration, since run.err is still read from
    // it when the last comparisons fail.
    a_scratch_folder dir(p.source);
    // Written once and used by both builds. Any difference in the results then comes from the
    // compilers and not from the text they were given.
    write_file_text(dir.file("p.cpp"), p.source);
    // Two separate variables, because the second run must not overwrite the status of the first:
    // both are compared at the end of the iteration.
    int expected_status = 0, status = 0;
    // The reference goes first, as its result defines what is right and there is nothing to
    // compare without it. The single quotes keep each path one argument even when it contains
    // spaces. run.err is searched before our own build is started, so what is found there belongs
    // to the reference. Text in it is normal for some rows: the program that throws 2.5 through
    // throw(int) is ended by the C++ runtime, which may write its own message. That is why the
    // check looks for the build tool's prefix and does not demand an empty file.
    std::string expected = cpp_compile_and_run(
        dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
        &expected_status);
    // The reference's own messages (an uncaught exception's) may stand there; a failed build's not.
    ASSERT_EQ(read_file_text(dir.file("run.err")).find("compile_and_run:"), std::string::npos)
        << p.what << ": the reference build failed";
    // The same tool and source as before, without --reference, with a different output name and
    // with the row's options at the end. Those options stand outside the quotes so that they are
    // split into separate arguments.
    std::string ours = cpp_compile_and_run(
        dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' " + p.words, &status);
    // Output is compared as one string, so order counts as well as values. In the row about
    // classes without constructors, the first printf must show made = 10: the global, a and b,
    // three in arr, one from new, two from new[] and the static. The line after the block must
    // show 10 and 8, since the global and the static are still alive. One skipped base constructor
    // or destructor changes these numbers. The error text is read and added to the message when
    // the comparison fails.
    EXPECT_EQ(ours, expected) << p.what << "\n" << read_file_text(dir.file("run.err"));
    // Needed beside the output because some rows print nothing at all. In the program with the
    // forbidden throw the handler's printf is not reached, and the one with the failed
    // dynamic_cast to a reference has no printf. Two empty outputs agree there whatever happened,
    // so the status is what shows that our program was ended by the runtime as the reference was,
    // and did not simply return.
    EXPECT_EQ(status, expected_status) << p.what;
  }
}

// Two objects of one empty class never share an address: an empty base is moved off a
// first member (or its array's first element, or a base) that begins with the same class.
const char empty_bases_off_same_class_members[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct E { int id() const { return 7; } };\n"
    "struct H : E { E e2; char c; };\n"
    "struct W { E e; };\n"
    "struct H2 : E { W w; char c; };\n"
    "struct H3 : E { E arr[2]; char c; };\n"
    "struct X { E e; int i; };\n"
    "struct H4 : X, E { E m; short s; };\n"
    "struct Init : E { E e; char c; int n; };\n"
    "Init global;\n"
    "int main() {\n"
    "  H h; H2 h2; H3 h3; H4 h4;\n"
    "  h.c = 'h'; h2.c = 'i'; h3.c = 'j'; h4.i = 40; h4.s = 41;\n"
    "  Init local = Init(); local.c = 'k'; local.n = 42;\n"
    "  printf(\"%d %d %d %d\\n\", (E *)&h == &h.e2, (E *)&h2 == &h2.w.e, (E *)&h3 == &h3.arr[0], (E *)&h3 == &h3.arr[1]);\n"
    "  printf(\"%d %d %d\\n\", static_cast<E *>(&h4) == &h4.m, static_cast<E *>(&h4) == &h4.e, &h4.e == &h4.m);\n"
    "  printf(\"%c %c %c %d %d %d\\n\", h.c, h2.c, h3.c, h4.i, h4.s, h.e2.id() + h4.m.id());\n"
    "  printf(\"%d %d %c %d\\n\", (E *)&global == &global.e, global.n, local.c, local.n);\n"
    "  return (int)sizeof(H) + (int)sizeof(H3);\n"
    "}\n";

// The seven pointer comparisons in the first two printf calls must all give 0, because each
// compares two different objects of type E. H2 hides the member's E inside W, H3 puts it in an
// array, and H4 has a third E inside its base X, so looking at the type of the first member alone
// is not enough. The sizes come back as the exit status: sizeof(H) is 3 (base, e2, c) and
// sizeof(H3) is 4 (base, two elements, c), so main returns 7. The remaining values show that the
// moved subobjects do not overlap the data next to them.
TEST(CxxClassLayoutRuns, EmptyBasesKeepApartFromMembersOfTheirOwnClass) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The same program is checked twice, once for each form of output named in the last argument.
  // Class layout has to come out the same in both, and a mistake in one form does not have to show
  // in the other.
  expect_cpp_program_runs_as_gpp(empty_bases_off_same_class_members, "", "bitcode");
  // The global Init is of interest here as well as the locals: its initial data must leave room
  // for both the base and the member e, or global.n would not be read back as 0 from its proper
  // place.
  expect_cpp_c_text_runs_as_gpp(empty_bases_off_same_class_members, "", "C text");
}

// An empty base shares its byte with the first member: copying, assigning or value-
// initializing the base ("E1(E1())" in a constructor's list, "(E1 &)a = b") leaves that
// member as it was.
const char empty_base_copies_keep_the_member[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct E0 {};\n"
    "struct E1 : E0 {};\n"
    "struct Base { unsigned t; Base(unsigned v) : t(v) {} };\n"
    "struct P : Base, E1 { P(unsigned v) : Base(v), E1(E1()) {} P(const P &o) : Base(o), E1(o) {} };\n"
    "struct Q : E1 { unsigned m; };\n"
    "int main() {\n"
    "  P p(0xff); P c(p);\n"
    "  Q a, b; a.m = 0x11111111; b.m = 0x22222222;\n"
    "  (E1 &)a = (E1 &)b;\n"
    "  printf(\"%x %x %x\\n\", p.t, c.t, a.m);\n"
    "  *(E1 *)&a = E1();\n"
    "  E1 &r = a; r = E1(b);\n"
    "  printf(\"%x %d\\n\", a.m, (int)sizeof(Q));\n"
    "  return 0;\n"
    "}\n";

TEST(CxxClassLayoutRuns, CopiesOfAnEmptyBaseLeaveTheMemberThatSharesItsByte) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Both output forms are run because each has to leave out the byte copy on its own evidence: the
  // program covers construction, copy construction and assignment through a reference and through
  // a pointer.
  expect_cpp_program_runs_as_gpp(empty_base_copies_keep_the_member, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(empty_base_copies_keep_the_member, "", "C text");
}

// Arrays of classes built from empty bases and members (a lattice of empty bases, a class
// derived from one, an empty member after an empty base of its type, virtual empty bases)
// step by the class's own size: pointer arithmetic, arrays, new[] and copies of elements
// agree with sizeof and leave the neighbouring elements as they were.
const char arrays_of_empty_base_layouts[] =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct E {};\n"
    "struct F : E {};\n"
    "struct G : E {};\n"
    "struct H : F, G {};\n"
    "struct L1 : F, G { char c; };\n"
    "struct L2 : E { E e; };\n"
    "struct L4 : H {};\n"
    "struct L5 : L4 {};\n"
    "struct L6 { L4 a; char c; };\n"
    "struct L7 : E { L4 l; };\n"
    "struct L8 : L4 { L4 l; char c; };\n"
    "struct L9 : H { char c; };\n"
    "struct V1 : virtual E {};\n"
    "struct V2 : virtual H {};\n"
    "struct V3 : F, virtual G { char c; };\n"
    "template <class T> void check(const char *name, bool fill) {\n"
    "  T b[4];\n"
    "  unsigned char *bytes = (unsigned char *)b;\n"
    "  if (fill) for (unsigned i = 0; i < sizeof b; ++i) bytes[i] = (unsigned char)(i + 1);\n"
    "  T *a = new T[3];\n"
    "  T one = b[2];\n"
    "  b[1] = one;\n"
    "  T *p = &b[0]; ++p; p += 2;\n"
    "  bool kept = true;\n"
    "  if (fill) for (unsigned i = 0; i < sizeof b; ++i)\n"
    "    if (i < sizeof(T) || i >= 3 * sizeof(T)) kept = kept && bytes[i] == (unsigned char)(i + 1);\n"
    "  printf(\"%s %d %d %d %d\\n\", name, (char *)p - (char *)b == 3 * (int)sizeof(T),\n"
    "         sizeof b == 4 * sizeof(T), (char *)&a[2] - (char *)a == 2 * (int)sizeof(T), kept);\n"
    "  delete[] a;\n"
    "}\n"
    "int main() {\n"
    "  check<H>(\"H\", true); check<L1>(\"L1\", true); check<L2>(\"L2\", true); check<L4>(\"L4\", true);\n"
    "  check<L5>(\"L5\", true); check<L6>(\"L6\", true); check<L7>(\"L7\", true); check<L8>(\"L8\", true);\n"
    "  check<L9>(\"L9\", true);\n"
    "  check<V1>(\"V1\", false); check<V2>(\"V2\", false); check<V3>(\"V3\", false);\n"
    "  return 0;\n"
    "}\n";

// check<T> numbers the bytes of b from 1, copies b[2] over b[1] and then tests the bytes of
// elements 0 and 3, which nobody wrote to. For H, whose two E subobjects force a size of 2, bytes
// 0, 1, 6 and 7 must still hold 1, 2, 7 and 8. A copy or step of the wrong length would disturb
// them or miss 3 * sizeof(T). The V classes pass false because their objects hold a hidden pointer
// used to find the virtual base; filling the bytes would destroy it before the copy, so kept just
// stays true for them.
TEST(CxxClassLayoutRuns, ArraysOfClassesWithEmptyBasesStepByTheirSize) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Each class prints its name and four results that should be 1: pointer steps, array size, the
  // spacing of new[] elements, and untouched neighbours. A failure thus names both the layout and
  // the operation that disagrees with sizeof.
  expect_cpp_program_runs_as_gpp(arrays_of_empty_base_layouts, "", "bitcode");
  // Repeated for the C text, where an array element's size follows from the type that is written
  // out. Such a type must be exactly as large as the C++ class, including classes like L5 that
  // have no data at all.
  expect_cpp_c_text_runs_as_gpp(arrays_of_empty_base_layouts, "", "C text");
}

} // namespace
