// Small C++ programs, each reduced from a larger one that once ran differently from its
// g++-12 -m32 -std=c++98 build: on the bitcode route and on the C-text route they must
// print what g++'s build prints and exit alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_reduced_program {
  const char *name;   // what the program checks
  const char *words;  // qkfront options
  const char *source;
};

// Temporaries with destructors in the initializers of static objects (at file scope and
// local), and in the default arguments of the constructors that build array elements and
// the members and bases of implicit constructors: each dies at the end of its
// initialization or its element's construction, inside the routine that builds it.
const char *const initializer_temporaries_program = R"(extern "C" int printf(const char *, ...);
static int live;
struct T { int i; T() : i(1) { ++live; } T(const T &o) : i(o.i) { ++live; } ~T() { --live; }
  T operator+(const T &o) const { T r; r.i = i + o.i; return r; } operator int() const { return i; } };
T s, b;
int sum = int(s + b);
int member = (s + b + b).i;
int after = live;
int counted() { static int j = s + b; return j + live; }
struct P { int v; P(const T &t = T()) : v(t.i + live) {} };
struct R { P p; P q[2]; int x; };
struct S : P { P m; };
R global;
int main() {
  printf("%d %d %d %d %d\n", sum, member, after, global.q[1].v, live);
  printf("%d %d\n", counted(), counted());
  P bar[3];
  R r; S d;
  printf("%d %d %d %d %d\n", bar[2].v, r.p.v, r.q[1].v, d.m.v, live);
  R *heap = new R[2];
  printf("%d %d\n", heap[1].q[0].v, live);
  delete[] heap;
  return live;
}
)";

const a_reduced_program reduced_programs[] = {
    // A member template's parameter type names a member class instance over a template
    // parameter ("Wrap<Quan<V2> >"): that type gets no external name of its own.
    {"MemberClassInstanceOverATemplateParameter", "", R"(extern "C" int printf(const char *, ...);
template <int T> struct Quan {};
template <class T> struct Eval {
  template <typename U> struct Wrap {};
  template <int V, int V2> int value(Wrap<Quan<V2> >) { return V * 10 + V2; }
  template <int V> int eval() { return value<V, 1>(Wrap<Quan<1> >()); }
};
int main() {
  Eval<int> h;
  printf("%d %d\n", h.eval<2>(), h.eval<5>());
  return 0;
}
)"},
    // A switch on a class object whose conversion function returns a reference to int (and
    // one that returns an int): the value referred to is switched on.
    {"SwitchOnAConversionToAReference", "", R"(extern "C" int printf(const char *, ...);
struct Counter {
  int v;
  Counter(int x) : v(x) {}
  operator int &() { return v; }
};
struct Level { int l; operator int() const { return l * 2; } };
static int classify(Counter c) {
  switch (c) {
  case 1: return 10;
  case 2: return 20;
  default: return -1;
  }
}
int main() {
  Counter a(2), b(7);
  Level lv = { 1 };
  int r = 0;
  switch (lv) { case 2: r = 5; break; default: r = 6; }
  printf("%d %d %d %d\n", classify(a), classify(b), classify(Counter(1)), r);
  int *vp = new int[a];
  vp[1] = 3;
  printf("%d\n", vp[1]);
  delete[] vp;
  return 0;
}
)"},
    // Pseudo-destructor calls on scalars, of a constant ("T().~T()") among them: only the
    // object expression is evaluated, for nothing.
    {"PseudoDestructorCallsOnScalarValues", "", R"(extern "C" int printf(const char *, ...);
typedef double T;
typedef int I;
template <typename U> struct S { typedef U V; int k; S() : k(4) { V().~V(); U(2).~U(); } };
int main() {
  T().~T();
  I i = 5;
  i.~I();
  I *p = &i;
  p->~I();
  S<double> s;
  S<int> t;
  printf("%d %d %d\n", i, s.k, t.k);
  return 0;
}
)"},
    // Brace lists of structures with a member built by its constructor and character array
    // members given strings: each array takes the string's characters, zeros after them.
    {"StringsForCharacterArraysBesideConstructedMembers", "", R"(extern "C" int printf(const char *, ...);
struct S { int v; S(int x) : v(x * 3) {} };
struct T { char n[6]; S s; char m[4]; };
T t[2] = { { "foo", 1, "ab" }, { "hello", 2 } };
int main() {
  T local = { "xy", 5, "q" };
  printf("%s %d %s|%s %d %d %d|%s %d %s\n", t[0].n, t[0].s.v, t[0].m, t[1].n, t[1].s.v, t[1].m[0], t[1].n[5],
         local.n, local.s.v, local.m);
  printf("%d %d\n", local.n[2], local.n[5]);
  return 0;
}
)"},
    // Arrays of a class whose default constructor's default argument makes a temporary (on
    // one branch of a condition too): each element's temporaries belong to the routine that
    // builds the elements and die after each element.
    {"DefaultArgumentTemporariesOfArrayElements", "", R"(extern "C" int printf(const char *, ...);
static int alive, made;
struct H { int v; H(int x = 1) : v(x) { ++alive; ++made; } H(const H &o) : v(o.v) { ++alive; ++made; } ~H() { --alive; } };
static int pick = 1;
struct C { int k; C(const H &h = pick ? H(5) : H(6)) : k(h.v + alive) { } };
struct D { int k; D(const H &h = H()) : k(h.v * 10 + alive) {} ~D() { printf("~D %d\n", k); } };
int main() {
  {
    C bar[3];
    printf("%d %d %d | %d %d\n", bar[0].k, bar[1].k, bar[2].k, alive, made);
    pick = 0;
    C *heap = new C[2];
    printf("%d %d | %d %d\n", heap[0].k, heap[1].k, alive, made);
    delete[] heap;
    D d[2];
    printf("%d %d | %d\n", d[0].k, d[1].k, alive);
  }
  printf("%d %d\n", alive, made);
  return 0;
}
)"},
    // Pointers to member functions cast between a class and its second base, then called:
    // the cast's result is still a pointer to member function, and the call goes through it.
    {"CallThroughAPointerToMemberCastToAnotherClass", "", R"(extern "C" int printf(const char *, ...);
struct C { int c; C() : c(3) {} virtual int f() { return c; } int g() { return c * 10; } };
struct B { int b; B() : b(1) {} virtual ~B() {} };
class D : public B, public C {
public:
  int d;
  D() : d(7) {}
  virtual int f() { return d + c; }
  int h() { return d * 100 + c; }
};
typedef int (C::*FP)();
typedef int (D::*D_f)();
int main() {
  D *d = new D();
  const FP fptr = (FP) &D::f;
  const FP gptr = &C::g;
  const FP hptr = (FP) &D::h;
  printf("%d %d %d\n", (d->*(D_f)fptr)(), (d->*(D_f)gptr)(), (d->*(D_f)hptr)());
  C *c = d;
  printf("%d %d\n", (c->*fptr)(), (c->*gptr)());
  delete d;
  return 0;
}
)"},
    // A scalar array's brace list whose elements make class temporaries (one of them only
    // on one branch of a condition): they die right after the initializer.
    {"TemporariesInAScalarArraysBraceList", "", R"(extern "C" int printf(const char *, ...);
static int alive;
struct A { int v; A(int x) : v(x) { ++alive; } ~A() { --alive; printf("~A %d\n", v); } };
static int bar(const A &a) { return a.v * 2 + alive; }
static int f(int i, int c) {
  int format[3] = { bar(A(i)), c ? bar(A(i + 1)) : 7, i };
  printf("%d %d %d %d\n", format[0], format[1], format[2], alive);
  return format[0];
}
int main() {
  f(3, 1);
  f(5, 0);
  printf("%d\n", alive);
  return 0;
}
)"},
    // Initializers of globals and local statics that make class temporaries with
    // destructors: each temporary dies at the end of its initializer.
    {"TemporariesInStaticInitializersDieAfterThem", "", R"(extern "C" int printf(const char *, ...);
static int count;
struct T {
  int i;
  T(int v = 1) : i(v) { ++count; }
  T(const T &o) : i(o.i) { ++count; }
  T operator+(const T &o) const { return T(i + o.i); }
  operator int() const { return i; }
  ~T() { --count; }
};
T s(2), b(5);
int g = int(s + b);
int h = (s + b + b).i;
const int &r = T(9).i;
int bar() { static int j = int(s + b) * 10; return j; }
int main() {
  printf("%d %d %d %d\n", g, h, r, count);
  printf("%d %d %d\n", bar(), bar(), count);
  return 0;
}
)"},
    // "return A();" of a class with a destructor but no constructor: the value-initialized
    // temporary is the result itself, destroyed once by the caller.
    {"ValueInitializedTemporaryReturned", "", R"(extern "C" int printf(const char *, ...);
static int alive;
struct A { int v[3]; ~A() { --alive; printf("~A %d\n", v[1]); } };
struct B { A a; int k; };
A make() { return A(); }
B makeB() { return B(); }
A twice(A x) { x.v[1] += 2; return x; }
int main() {
  alive = 10;
  {
    A a = make();
    printf("%d %d %d\n", a.v[0], a.v[1], a.v[2]);
    a.v[1] = 4;
    A b = twice(a);
    B c = makeB();
    printf("%d %d %d\n", b.v[1], c.a.v[2], c.k);
    make();
    printf("%d\n", alive);
  }
  printf("%d\n", alive);
  return 0;
}
)"},
    // A class with a constructor template beside its default constructor, held by a class
    // without constructors: the default constructor is the one that builds the member.
    {"ConstructorTemplateBesideTheDefaultConstructor", "", R"(extern "C" int printf(const char *, ...);
struct A { int v; template <typename T> A(T t) : v(int(t) * 2) {} A() : v(5) {} };
struct D { A a; int k; };
int main() {
  D d;
  A b(3.5);
  printf("%d %d\n", d.a.v, b.v);
  return 0;
}
)"},
    // Members of a class with virtual bases defined with unnamed parameters or with names
    // other than the declaration's: the virtual-base pointers come after the object, then
    // each declared parameter in its place.
    {"UnnamedParametersBesideVirtualBasePointers", "", R"(extern "C" int printf(const char *, ...);
struct S { int s; S() : s(1) {} };
struct T { int t; T() : t(2) {} };
struct U : virtual S, virtual T {
  int k;
  U(int, int);
  U(const U &);
  int sum(int, int) const;
  ~U();
};
U::U(int first, int) : k(first) {}
U::U(const U &) : S(), k(40) {}
int U::sum(int, int b) const { return s + t + k + b; }
U::~U() { printf("~U %d\n", k); }
struct V : U { V() : U(7, 8) {} };
int main() {
  U u(3, 4);
  U c(u);
  V v;
  printf("%d %d %d\n", u.sum(0, 5), c.sum(1, 6), v.sum(2, 7));
  return 0;
}
)"},
    // A chain of 32 classes, each derived from the one before: whether an object's
    // construction is implicit looks at each class once, not once per path down the chain.
    {"LongChainOfDerivedClasses", "", R"(extern "C" int printf(const char *, ...);
struct A0 { virtual ~A0() {} virtual int depth() const { return 0; } };
struct A1 : A0 {};
struct A2 : A1 {};
struct A3 : A2 {};
struct A4 : A3 {};
struct A5 : A4 {};
struct A6 : A5 {};
struct A7 : A6 {};
struct A8 : A7 { int depth() const { return 8; } };
struct A9 : A8 {};
struct A10 : A9 {};
struct A11 : A10 {};
struct A12 : A11 {};
struct A13 : A12 {};
struct A14 : A13 {};
struct A15 : A14 {};
struct A16 : A15 { int depth() const { return 16; } };
struct A17 : A16 {};
struct A18 : A17 {};
struct A19 : A18 {};
struct A20 : A19 {};
struct A21 : A20 {};
struct A22 : A21 {};
struct A23 : A22 {};
struct A24 : A23 { int depth() const { return 24; } };
struct A25 : A24 {};
struct A26 : A25 {};
struct A27 : A26 {};
struct A28 : A27 {};
struct A29 : A28 {};
struct A30 : A29 {};
struct A31 : A30 {};
int main() {
  A31 z;
  const A0 &a = z;
  printf("%d\n", a.depth());
  return 0;
}
)"},
    // The unit's first external definition takes a type of an unnamed namespace: its name
    // needs the unit identifier and so cannot key it, the next one does. An enumerator
    // named through a static object (volatile or not) is its value, after a call's effects.
    {"UnnamedNamespaceParameterAndEnumeratorsThroughStaticObjects", "", R"(extern "C" int printf(const char *, ...);
namespace { enum E { E1, E2 }; struct P { int v; }; }
int first(E e) { return e + 1; }
int second(P p) { return p.v; }
struct S { enum K { A = 3 }; int m; } s;
volatile S t;
static S &get() { printf("get "); return s; }
int main() {
  P p; p.v = 4;
  printf("%d %d %d %d %d\n", first(E2), second(p), s.A, t.A, get().A);
  return 0;
}
)"},
    // A definition that leaves parameters unnamed (or names them otherwise than the
    // declaration, or adds a default argument) passes each argument to its own parameter.
    {"UnnamedParametersOfDefinitionsKeepTheirPlaces", "", R"(extern "C" int printf(const char *, ...);
struct A { int v; A(int, int); int get(int, int) const; };
A::A(int d, int = 5) : v(d) {}
int A::get(int, int k) const { return v * 10 + k; }
static int pick(int first, int second);
static int pick(int, int later) { return later; }
static int middle(int, int m, int) { return m; }
int main() {
  A a(3);
  A b(4, 1);
  printf("%d %d %d %d %d\n", a.v, b.v, a.get(1, 7), pick(4, 9), middle(1, 2, 3));
  return 0;
}
)"},
    // A virtual function returning a pointer to a less qualified derived class than the
    // base function's (B * for const A *): the call through the base adjusts the pointer
    // to the base subobject.
    {"CovariantReturnLessQualifiedThanTheBase", "", R"(extern "C" int printf(const char *, ...);
struct X { int x; X() : x(1) {} };
struct A { virtual ~A() {} virtual const A *self() const { return this; } virtual const X &get() const { static X s; return s; } virtual int id() const { return 1; } };
struct Y { int pad[3]; virtual ~Y() {} };
struct B : Y, A { X mine; B *self() const { return const_cast<B *>(this); } const X &get() const { return mine; } int id() const { return 2; } };
int main() {
  B b; b.mine.x = 5;
  const A &a = b;
  const A *p = a.self();
  printf("%d %d %d\n", p->id(), p == static_cast<const A *>(&b), a.get().x);
  B *q = b.self();
  printf("%d\n", q == &b);
  return 0;
}
)"},
    // A covariant overrider whose result moves to reach the result type of the function it
    // overrides through the primary base has a table entry of its own: a call through the
    // primary base goes through a conversion (null stays null), a call through the class
    // takes the result as it is, and a class below overrides both entries.
    {"CovariantOverriderThroughThePrimaryBaseWhoseResultMoves", "", R"(extern "C" int printf(const char *, ...);
struct B1; struct B2; struct D;
struct B1 { int b1; virtual B1 *self1() { return this; } virtual B2 *other(D *); };
struct B2 { int b2; virtual B2 *self2() { return this; } virtual B1 *back(D *); };
struct D : B1, B2 { D *self1() { return this; } D *other(D *d) { return d; } D *self2() { return this; } D *back(D *d) { return d; } };
struct E : D { E *other(D *d) { return static_cast<E *>(d); } };
B2 *B1::other(D *d) { return d; }
B1 *B2::back(D *d) { return d; }
int main() {
  D d; E e;
  B1 *p1 = &d; B2 *p2 = &d;
  printf("%d %d %d %d\n", p1->self1() == p1, p2->self2() == p2, p1->other(&d) == p2, p2->back(&d) == p1);
  printf("%d %d %d %d\n", d.other(&d) == &d, d.back(&d) == &d, d.self1() == &d, d.self2() == &d);
  B1 *q1 = &e; D *qd = &e;
  printf("%d %d %d\n", q1->other(&e) == static_cast<B2 *>(&e), qd->other(&e) == &e, e.other(&e) == &e);
  printf("%d\n", p1->other(0) == 0);
  return 0;
}
)"},
    // Covariant results through a lattice of virtual bases: each table that holds the
    // overrider converts its result to the type the call through that base expects.
    {"CovariantResultsThroughALatticeOfVirtualBases", "", R"(extern "C" int printf(const char *, ...);
struct R0 { int r0; };
struct R1 : virtual R0 { int r1; virtual R0 *get(); };
struct Pad { int pad; virtual void other(); };
struct R2 : virtual R1 { int r2; virtual void other(); };
struct R1a : R1 { int r1a; };
struct R3 : virtual R2, R1a { int r3; virtual R1 *get() = 0; };
struct Res : Pad, virtual R1 { int res; };
struct Top : virtual R0, virtual R3 { Res *get(); };
R0 *R1::get() { return 0; }
void Pad::other() {}
void R2::other() {}
Res result;
Res *Top::get() { return &result; }
int main() {
  Top t;
  R1 *via_r1a = static_cast<R1a *>(&t);
  R1 *via_r2 = static_cast<R2 *>(&t);
  R2 *r2 = &t;
  R3 *r3 = &t;
  R0 *want0 = &result;
  R1 *want1 = &result;
  printf("%d %d %d\n", via_r1a->get() == want0, via_r2->get() == want0, r2->get() == want0);
  printf("%d %d\n", r3->get() == want1, t.get() == &result);
  printf("%d\n", r3->get()->r1 == result.r1);
  return 0;
}
)"},
    // A covariant reference result moves to the base without a null test; a pointer result
    // keeps null.
    {"CovariantReferenceResultMovesWithoutANullTest", "", R"(extern "C" int printf(const char *, ...);
struct A { int a; virtual void one() {} };
struct B { int b; virtual B *two() { return this; } virtual B &three() { return *this; } };
struct C : A, B { C *two(); C &three(); };
static C *given;
C *C::two() { return given; }
C &C::three() { return *given; }
int main() {
  C c;
  B *b = &c;
  given = &c;
  printf("%d %d\n", b->two() == static_cast<B *>(&c), &b->three() == static_cast<B *>(&c));
  given = 0;
  printf("%d %d\n", b->two() == 0, &b->three() != 0);
  return 0;
}
)"},
    // Empty bases and an empty virtual base that the layout puts past the start of a class
    // take their byte in its structure, so objects, arrays and members of the classes keep
    // their size.
    {"EmptyBasesPlacedPastTheStartKeepTheirByte", "", R"(extern "C" int printf(const char *, ...);
struct E0 {};
struct E1 : virtual E0 {};
struct E2 : E0, E1 {};
struct E3 : E1, E2 {};
struct Top : E2, E3 { int top; };
struct Holder { int first; E2 e2; E1 e1[2]; int last; };
int main() {
  int before = 11;
  Top t[2];
  int after = 22;
  t[0].top = 1; t[1].top = 2;
  printf("%d %d %d %d\n", before, after, t[0].top, t[1].top);
  Top *p = new Top[3];
  p[2].top = 7;
  printf("%d\n", p[2].top);
  delete[] p;
  Holder h;
  h.first = 3; h.last = 4;
  printf("%d %d\n", h.first, h.last);
  return 0;
}
)"},
    // A compiler-declared copy assignment that overrides a base's virtual assignment is
    // defined for the table that calls it.
    {"CompilerDeclaredAssignmentThatOverridesAVirtualOne", "", R"(extern "C" int printf(const char *, ...);
struct B;
struct A { int a; A() : a(5) {} virtual B &operator=(const B &); };
struct M { int m; M() : m(0) {} M &operator=(const M &o) { m = o.m + 100; return *this; } };
struct B : A { int i; M mem; B(int v) : i(v) {} };
B &A::operator=(const B &b) { a = -1; return static_cast<B &>(*this); }
int main() {
  B b1(123), b2(7);
  b2.a = 9;
  A &ar = b1;
  ar = b2;
  printf("%d %d %d\n", b1.i, b1.a, b1.mem.m);
  return 0;
}
)"},
    // A void function returns a void expression: a call, or a cast to void, evaluated for
    // its effects.
    {"VoidFunctionsReturnVoidExpressions", "", R"(extern "C" int printf(const char *, ...);
static int calls;
void counted() { ++calls; }
void forward() { return counted(); }
void discard(int v) { calls += v; return (void)v; }
void cast_call() { return (void)forward(); }
int main() { forward(); discard(2); cast_call(); printf("%d\n", calls); return 0; }
)"},
    // The address of a function template instance deduces from the target's whole function
    // type, its return type too ("int (*p)() = make;"); an instance whose result is void
    // returns "U()".
    {"FunctionTemplateAddressesDeduceFromTheTargetsReturnType", "", R"(extern "C" int printf(const char *, ...);
template <typename U> U make() { return U(7); }
template <typename U> U twice(U u) { return u + u; }
template <typename U> U nothing() { return U(); }
struct S { template <typename U> static U conv(S *s) { return U(s->v); } int v; };
int (*pick())() { return make; }
int main() {
  double (*pd)() = make;
  int (*pi)() = &make;
  long (*pt)(long) = twice;
  void (*pv)() = nothing;
  pv();
  S s; s.v = 5;
  double (*pc)(S *) = S::conv;
  printf("%d %d %d %ld %d\n", (int)pd(), pi(), pick()(), pt(21), (int)pc(&s));
  return 0;
}
)"},
    // Inside the members of a class template without constructors its name alone stands
    // for the instance: in a functional cast ("Box()") and in the parameter types of its
    // member templates.
    {"ClassTemplateNameStandsForItsInstanceInItsMembers", "", R"(extern "C" int printf(const char *, ...);
template <class T> struct Box {
  T v;
  static T fresh() { return Box().v + 1; }
  template <class U> static U read(Box *b) { return U(b->v); }
  template <class U> U sum(const Box &o) const { return U(v + o.v); }
};
int main() {
  Box<int> a, b; a.v = 2; b.v = 3;
  printf("%d %d %d\n", Box<int>::fresh(), Box<int>::read<int>(&a), (int)a.sum<long>(b));
  return 0;
}
)"},
    // A reference cast of a class object whose conversion function yields a reference binds
    // what the function returns (static_cast and the C cast alike); a const reference binds
    // a temporary of the converted value; without a conversion function a C cast or
    // reinterpret_cast designates the object itself, and a downcast the derived object.
    {"ReferenceCastsThroughConversionFunctions", "", R"(extern "C" int printf(const char *, ...);
struct A { int v; int w; operator int &() { return w; } };
struct C { int v; operator int() const { return v + 40; } };
struct B { int x; };
struct D : B { int y; };
int main() {
  A a; a.v = 1; a.w = 2;
  int &r = static_cast<int &>(a);
  r = 7;
  int &q = (int &)a;
  q += 1;
  printf("%d %d %d %d\n", a.v, a.w, r, q);
  C c; c.v = 2;
  const int &t = static_cast<const int &>(c);
  printf("%d\n", t);
  B b; b.x = 3;
  int &s = reinterpret_cast<int &>(b);
  int &u = (int &)b;
  s = 5;
  printf("%d %d\n", b.x, u);
  D d; d.x = 8; d.y = 9;
  B &rb = d;
  D &rd = static_cast<D &>(rb);
  const D &cd = (const D &)rb;
  printf("%d %d %d\n", rd.y, cd.x, &rd == &d);
  return 0;
}
)"},
    // A conversion function returning a reference to a derived class binds a reference to
    // a base class (plain and const) to the base part of its result, at its offset.
    {"ConversionToADerivedReferenceBindsABaseReference", "", R"(extern "C" int printf(const char *, ...);
struct X { int pad[3]; };
struct A { int a; };
struct C : X, A { int c; };
static C global;
struct B { operator C &() { return global; } };
int h(A &r) { r.a += 1; return r.a; }
int k(const A &r) { return r.a * 2; }
int main() {
  global.a = 40; global.c = 7; global.pad[0] = 1;
  B b;
  int first = h(b);
  int second = k(b);
  A &direct = b;
  direct.a = 5;
  printf("%d %d %d %d %d\n", first, second, global.a, global.c, global.pad[0]);
  return 0;
}
)"},
    // A pointer to a member of an anonymous union or struct member (nested ones too) points
    // into the class that holds it: the anonymous member's offset is added, after other
    // members and bases; reads and writes through it, conversions to a derived class.
    {"PointersToAnonymousUnionMembersAddTheUnionsOffset", "", R"(extern "C" int printf(const char *, ...);
struct A { char a; double d; union { int i; float f; char s[3]; }; short t; struct { short u; long v; }; };
struct B { int pad[5]; };
struct D : B, A { int w; };
struct U { union { char c; union { int deep; short sh; }; }; };
int A::*pi = &A::i;
float A::*pf = &A::f;
long A::*pv = &A::v;
short A::*pu = &A::u;
short A::*pt = &A::t;
int main() {
  A x; x.a = 1; x.d = 2; x.i = 0; x.t = 7; x.u = 8; x.v = 9;
  x.*pi = 42;
  printf("%d %d\n", x.i, x.*pi);
  x.*pf = 1.5f;
  printf("%g %d\n", x.f, (int)(x.*pf * 2));
  printf("%d %ld %d\n", x.*pu, x.*pv, x.*pt);
  x.*pv = 123; x.*pu = 5;
  printf("%ld %d\n", x.v, x.u);
  D d; d.i = 3; d.v = 4;
  int D::*dp = &A::i; long D::*dv = &D::v;
  d.*dp += 10; d.*dv += 20;
  printf("%d %ld %d\n", d.i, d.v, d.*dp);
  A *p = &x; p->*pi = 77; printf("%d\n", p->i);
  U u; int U::*q = &U::deep; u.*q = 99; printf("%d %d\n", u.deep, u.*q);
  char (A::*ps)[3] = &A::s; (x.*ps)[1] = 'z'; printf("%c\n", x.s[1]);
  printf("%d\n", pi == &A::i);
  return 0;
}
)"},
    // The temporaries that a call's arguments construct are destroyed in the reverse order
    // of their construction, whatever order the arguments are evaluated in: references and
    // values, call results, nested calls, operator functions, members and constructors.
    {"ArgumentTemporariesDieInReverseOfConstruction", "", R"(extern "C" int printf(const char *, ...);
static int stack[32], depth, faults, made;
struct T {
  int v;
  T(int x) : v(x) { stack[depth++] = v; ++made; }
  T(const T &o) : v(o.v + 100) { stack[depth++] = v; ++made; }
  ~T() {
    if (depth == 0 || stack[depth - 1] != v) ++faults;
    else --depth;
  }
  T operator+(const T &o) const { return T(v + o.v); }
  int get(const T &a, T b) const { return v * 100 + a.v + b.v; }
};
struct P { int s; P(const T &a, const T &b) : s(a.v * 10 + b.v) {} };
int f(const T &a, const T &b, const T &c) { return a.v * 100 + b.v * 10 + c.v; }
int g(T a, T b) { return a.v * 1000 + b.v; }
int h(int k, const T &a, int m, const T &b) { return k + a.v + m + b.v; }
T mk(int i) { return T(i); }
static int x = 5;
void report(const char *what, int r) {
  printf("%s %d alive %d made %d faults %d\n", what, r, depth, made, faults);
  made = 0;
}
int main() {
  report("refs", f(T(1), T(2), T(3)));
  report("values", g(T(4), T(5)));
  report("returned", f(mk(6), 7, mk(8)));
  report("sum", f(T(1), T(2), T(3)) + g(T(4), T(5)));
  report("nested", f(T(1), f(T(2), T(3), T(4)), g(T(5), mk(6))));
  report("mixed", h(x, T(1), x + 1, T(2)));
  report("operator", f(T(1) + T(2), T(3) + T(4), mk(5) + T(6)));
  report("member", T(7).get(T(8), T(9)));
  P p(T(1), mk(2));
  report("constructor", p.s);
  return faults != 0;
}
)"},
    // A conditional whose value is a class rvalue copies the branch that designates an
    // object (a reference parameter, a member, an element, "*p") by the copy constructor,
    // and only when that branch is taken: returned, passed by value, initializing, assigned.
    {"ConditionalCopiesItsObjectBranch", " --exceptions", R"(extern "C" int printf(const char *, ...);
static int live, copies;
struct S {
  int *p;
  S(int v) : p(new int(v)) { ++live; }
  S(const S &o) : p(new int(*o.p)) { ++live; ++copies; }
  ~S() { --live; delete p; }
  S &operator=(const S &o) { *p = *o.p; return *this; }
};
struct H { S m; H(int v) : m(v) {} };
int val(S s) { *s.p += 100; return *s.p; }
S r1(bool c, const S &a, const S &b) { return c ? a : b; }
S r2(bool c, H &h, S *q) { return c ? h.m : *q; }
S r3(bool c, S *arr) { return c ? arr[1] : S(9); }
S r4(bool c, const S &a) { return c ? S(8) : a; }
S r5(int c, const S &a, const S &b) { return c == 0 ? a : c == 1 ? b : S(7); }
int main() {
  S a(1), b(2);
  H h(3);
  S arr[2] = {S(4), S(5)};
  bool t = true, f = false;
  S *pa = &a;
  {
    S x = t ? *pa : S(2);
    S y = f ? h.m : S(3);
    S z = t ? arr[0] : b;
    printf("%d %d %d %d %d\n", *x.p, *y.p, *z.p, live, copies);
  }
  int v1 = val(t ? *pa : S(4));
  int v2 = val(f ? h.m : S(5));
  printf("%d %d %d %d %d\n", v1, v2, *a.p, live, copies);
  {
    S v1 = r1(t, a, b), v2 = r1(f, a, b), v3 = r2(t, h, pa), v4 = r2(f, h, pa);
    S v5 = r3(t, arr), v6 = r3(f, arr), v7 = r4(t, a), v8 = r4(f, a);
    S v9 = r5(0, a, b), v10 = r5(1, a, b), v11 = r5(2, a, b);
    *v1.p += 50;
    printf("%d %d %d %d %d %d %d %d %d %d %d %d\n", *v1.p, *v2.p, *v3.p, *v4.p, *v5.p, *v6.p, *v7.p,
           *v8.p, *v9.p, *v10.p, *v11.p, *a.p);
    printf("live %d copies %d\n", live, copies);
  }
  S z(0);
  z = t ? a : S(6);
  printf("%d live %d copies %d\n", *z.p, live, copies);
  return 0;
}
)"},
    // A member function called on a conditional's class value: the object the chosen branch
    // builds is destroyed at the end of the full expression (also when the call throws), and
    // only when that conditional was evaluated.
    {"MemberCallOnConditionalTemporary", " --exceptions", R"(extern "C" int printf(const char *, ...);
struct T {
  int n;
  T(int v) : n(v) { printf("+%d ", n); }
  T(const T &o) : n(o.n + 10) { printf("c%d ", n); }
  ~T() { printf("-%d ", n); }
  int v() const { if (n == 7) throw n; return n; }
};
T make(int v) { return T(v); }
int main() {
  int r = 3;
  T a(5);
  int x = (r > 2 ? T(1) : T(2)).v();
  printf("| %d\n", x);
  printf("| %d\n", (r > 2 ? T(1) : a).v());
  printf("| %d\n", (r < 2 ? T(1) : a).v());
  printf("| %d\n", (r > 2 ? (r > 5 ? T(1) : make(2)) : T(3)).v());
  printf("| %d\n", r > 4 ? (r > 2 ? T(1) : T(2)).v() : 0);
  printf("| %d\n", r < 4 ? (r > 2 ? make(6) : T(2)).v() + 1 : 0);
  try {
    printf("| %d\n", (r > 2 ? T(7) : a).v());
  } catch (int e) {
    printf("caught %d\n", e);
  }
  return 0;
}
)"},
    // A handler whose exception is rethrown and caught again inside it (directly or from a
    // routine it calls) still handles that exception: it may rethrow it once more, and the
    // exception is destroyed once, when its last handler ends.
    {"RethrowCaughtInsideItsHandler", " --exceptions", R"(extern "C" int printf(const char *, ...);
struct E {
  int n;
  E(int v) : n(v) { printf("E+%d ", n); }
  E(const E &o) : n(o.n) { printf("Ec%d ", n); }
  ~E() { printf("E-%d ", n); }
};
struct G { int n; G(int v) : n(v) {} ~G() { printf("G-%d ", n); } };
static void again() { G g(9); throw; }
static int handled(int k) {
  try {
    throw E(k);
  } catch (E &e) {
    G g(k);
    try {
      again();
    } catch (E &inner) {
      printf("inner %d same %d ", inner.n, &inner == &e);
    }
    if (k == 2) throw;
    if (k == 3) {
      try { throw; } catch (...) { printf("any "); }
    }
    printf("done %d ", e.n);
  }
  return k;
}
int main() {
  for (int k = 1; k <= 3; ++k) {
    try {
      printf("r%d ", handled(k));
    } catch (E &e) {
      printf("outer %d ", e.n);
    }
    printf("\n");
  }
  return 0;
}
)"},
    // A conditional between a class object and a throw expression is a class rvalue (the
    // object copied, built in place of the initialized one); lvalues of one class that
    // differ in qualifiers give an lvalue, which a reference binds to without a copy.
    {"ConditionalWithThrowOrQualifiedLvalues", " --exceptions", R"(extern "C" int printf(const char *, ...);
static int live, copies;
struct S {
  int v;
  S(int x) : v(x) { ++live; }
  S(const S &o) : v(o.v) { ++live; ++copies; }
  ~S() { --live; }
};
struct P { int a, b; };
int main() {
  S a(1);
  const S b(2);
  bool t = true;
  {
    S x = t ? a : b;
    const S &y = !t ? a : b;
    S z = (t ? a : b);
    printf("%d %d %d live %d copies %d\n", x.v, y.v, z.v, live, copies);
  }
  try {
    S w = t ? a : throw 5;
    printf("%d live %d copies %d\n", w.v, live, copies);
    S u = !t ? a : throw 6;
    printf("unreached %d\n", u.v);
  } catch (int e) {
    printf("caught %d live %d\n", e, live);
  }
  P p1 = {1, 2}, p2 = {3, 4};
  P p3 = t ? p1 : P(p2);
  (t ? p1 : p2).a = 9;
  printf("%d %d %d\n", p3.a, p3.b, p1.a);
  return 0;
}
)"},
    // Local classes of one name are distinct types, in two routines, in two instances of a
    // function template and beside a file-scope class of that name: typeid, dynamic_cast and
    // handlers tell them apart; the local class of one instance is one type.
    {"LocalClassesOfOneNameAreDistinctTypes", " --exceptions --rtti", R"(#include <typeinfo>
extern "C" int printf(const char *, ...);
struct B { virtual ~B() {} };
struct L : B {};
template <class T> B *make() { struct L : B { T t; }; return new L; }
B *one() { struct L : B {}; return new L; }
void thrower(int k) {
  struct L : B {};
  if (k) throw L();
}
int main() {
  B *a = make<int>(), *b = make<char>(), *c = make<int>(), *d = one(), *e = new L;
  printf("%d %d %d %d %d\n", typeid(*a) == typeid(*b), typeid(*a) == typeid(*c), typeid(*d) == typeid(*e),
         typeid(*d) == typeid(L), typeid(*e) == typeid(L));
  printf("%d %d\n", dynamic_cast<L *>(d) != 0, dynamic_cast<L *>(e) != 0);
  try {
    thrower(1);
  } catch (L &) {
    printf("wrong L\n");
  } catch (B &x) {
    printf("B %d\n", typeid(x) == typeid(*d));
  }
  delete a; delete b; delete c; delete d; delete e;
  return 0;
}
)"},
    // A thrown class object without a constructor of its own is copied from its value: a
    // value-initialized temporary ("throw L()") or an object reached through a reference.
    // (g++ builds the thrown object in place of the temporary; that temporary, zero here,
    // prints nothing when it is destroyed.)
    {"ThrownObjectCopiedFromTemporaryOrReference", " --exceptions", R"(extern "C" int printf(const char *, ...);
struct L { int v; ~L() { if (v) printf("~L%d ", v); } };
struct D : L { int w; };
void by_ref(const L &r) { throw r; }
int main() {
  try { throw L(); } catch (L &e) { printf("caught %d\n", e.v); }
  try { throw D(); } catch (L &e) { printf("caught %d\n", e.v); }
  L x; x.v = 4;
  try { by_ref(x); } catch (const L &e) { printf("caught %d\n", e.v); }
  D y; y.v = 6; y.w = 7;
  const D &ry = y;
  try { throw ry; } catch (D e) { printf("caught %d %d\n", e.v, e.w); }
  return 0;
}
)"},
    // A class whose compiler-made copy constructor and assignment have work to do (a base
    // with its own copy, a polymorphic base) copies its pointers to member functions, single
    // and in arrays, as bytes: copying them once stopped the run (internal error).
    {"PointersToMemberFunctionsCopiedWithTheirClass", "", R"(extern "C" int printf(const char *, ...);
inline void *operator new(unsigned, void *p) { return p; }
struct L {
  int v;
  void inc(int k) { v += k; }
  virtual void dec(int k) { v -= k; }
};
struct D { int d; D() : d(1) {} D(const D &o) : d(o.d + 10) {} D &operator=(const D &o) { d = o.d + 100; return *this; } };
struct N : D { void (L::*fn)(int); int L::*pm; void (L::*arr[2])(int); };
struct Call { virtual ~Call() {} virtual Call *clone(void *at) const = 0; virtual void run(int) = 0; };
template <class C> struct Bound : Call {
  C *obj;
  void (C::*fn)(int);
  Bound(C *o, void (C::*f)(int)) : obj(o), fn(f) {}
  Call *clone(void *at) const { return new (at) Bound(*this); }
  void run(int k) { (obj->*fn)(k); }
};
int main() {
  N a;
  a.fn = &L::inc; a.pm = &L::v; a.arr[0] = &L::dec; a.arr[1] = &L::inc;
  N b(a);
  N c;
  c = b;
  L l; l.v = 5;
  (l.*b.fn)(3); (l.*c.fn)(4); (l.*c.arr[0])(2); (l.*b.arr[1])(10);
  printf("%d %d %d %d\n", l.*c.pm, b.d, c.d, a.d);
  union { char bytes[64]; void *align; } store;
  Bound<L> first(&l, &L::dec);
  Call *copy = first.clone(store.bytes);
  copy->run(7);
  Bound<L> assigned(&l, &L::inc);
  assigned = first;
  assigned.run(1);
  printf("%d\n", l.v);
  copy->~Call();
  return 0;
}
)"},
    // "x.B::m" and "p->B::m" with B a base that the enclosing scopes do not see (a class in
    // another namespace, a class template's name with or without its arguments): B is looked
    // up in the object's class too; once such calls were rejected (error 276).
    {"QualifiedMemberNamesLookedUpInTheObjectsClass", "", R"(extern "C" int printf(const char *, ...);
namespace dev {
struct Port { int read() const { return 1; } };
struct Uart : Port { int read() const { return 2; } };
template <class T> struct Buffered { T v; Buffered() : v(3) {} T read() const { return v; } };
struct Spi : Buffered<int> { Spi() {} int read() const { return 4; } };
}
struct Port { int read() const { return -1; } };
struct Local : Port { int read() const { return 5; } };
int main() {
  dev::Uart u;
  dev::Uart *pu = &u;
  const dev::Spi s;
  const dev::Spi &rs = s;
  Local l;
  printf("%d %d %d %d\n", u.read(), u.Port::read(), pu->Port::read(), pu->Uart::read());
  printf("%d %d %d\n", s.read(), s.Buffered::read(), rs.Buffered<int>::read());
  printf("%d %d\n", l.Port::read(), l.::Port::read());
  return 0;
}
)"},
    // In a class derived from an instance of a class template (directly or through another
    // class), the template's name without arguments names that base ("Base::get()",
    // "this->Base::get()"); once it was rejected (error 276).
    {"TemplateNameWithoutArgumentsNamesTheBaseInstanceInADerivedClass", "", R"(extern "C" int printf(const char *, ...);
template <class T> struct Base { T v; Base() : v(T(3)) {} T get() const { return v; } };
template <class T> struct Derived : Base<T> { T d() const { return Base<T>::get() + this->Base<T>::get(); } };
template <class T> struct Outer { struct In : Base<T> { T e() const { return Base<T>::get() * 2; } }; };
struct Plain : Base<int> { int d() const { return Base::get() + this->Base::get() + Base<int>::get(); } };
struct Deeper : Plain { int f() const { return Base::get() * 100 + Plain::d(); } };
int main() {
  Derived<int> x;
  Plain p;
  Deeper q;
  Outer<long>::In i;
  printf("%d %d %d %ld\n", x.d(), p.d(), q.f(), i.e());
  return 0;
}
)"},
    // An enumeration converted to bool (initialization, return, braced list, direct
    // initialization) is compared with zero as its underlying integer type.
    {"EnumerationConvertedToBool", "", R"(extern "C" int printf(const char *, ...);
enum Day { MON, TUE };
enum Neg { N_NEG = -1, N_ZERO };
enum Tiny { T0, T1 };
Day g = TUE;
bool by_return(Day d) { return d; }
int main() {
  Neg n = N_NEG;
  Tiny t = T1;
  bool y = n, z = g, v = t;
  bool w(MON);
  bool arr[] = {N_ZERO, N_NEG, TUE};
  printf("%d %d %d %d %d %d %d %d %d\n", y, z, v, w, by_return(MON), by_return(g), arr[0], arr[1], arr[2]);
  return by_return(g);
}
)"},
    {"TemporariesOfStaticInitializersAndMadeConstructorsDieInTime", "", initializer_temporaries_program},
    {"TemporariesOfStaticInitializersAndMadeConstructorsDieInTimeWithExceptions", " --exceptions",
     initializer_temporaries_program},
    // A destructor run while a second exception unwinds rethrows and catches the first one
    // (the one its handler holds); the handler that then catches the second exception
    // rethrows the second, and each exception is destroyed once.
    {"RethrowInAHandlerAfterADestructorCaughtTheOuterException", " --exceptions", R"(extern "C" int printf(const char *, ...);
int made, gone;
struct A { int i; A() : i(made++) {} A(const A &) : i(made++) {} ~A() { ++gone; printf("~A %d\n", i); } };
struct B { ~B() { try { throw; } catch (A &a) { printf("inner %d\n", a.i); } } };
int main() {
  {
    A a;
    try {
      try { throw a; }
      catch (A &first) {
        try { B b; throw first; }
        catch (A &second) { printf("second %d\n", second.i); throw; }
      }
    } catch (A &last) { printf("last %d\n", last.i); }
  }
  printf("%d %d\n", made, gone);
  return made != gone;
}
)"},
    // A function template parameter declared as an array, named or not, is a pointer: an
    // array argument deduces its element type, and partial ordering prefers "T[]" to "T &".
    {"TemplateParameterDeclaredAsAnArrayIsAPointer", "", R"(extern "C" int printf(const char *, ...);
template <class T> int f(T &) { return 1; }
template <class T> int f(T[]) { return 0; }
template <class T> int size(T[]) { return sizeof(T); }
template <class T> int named(T a[2]) { return sizeof(T) + (int)sizeof(a); }
template <class T> int by_reference(T (&a)[2]) { return sizeof(a); }
int main() {
  int d[] = {2};
  double e[4];
  int *p = d;
  short a[2] = {0, 0};
  printf("%d %d %d %d %d %d\n", f(d), f(p), size(d), size(e), named(a), by_reference(a));
  return f(d);
}
)"},
    // Copy-initialization from an object whose conversion function returns a reference to
    // the class: the new object is a copy made by the copy constructor (as in direct
    // initialization), not the referred object's bytes.
    {"CopyInitializationThroughAConversionToAReferenceCopies", "", R"(extern "C" int printf(const char *, ...);
struct R { int *p; R(int *a) : p(a) { ++*p; } R(const R &o) : p(o.p) { ++*p; printf("copy\n"); } ~R() { --*p; } };
struct H { R a; H(int *x) : a(x) {} operator R &() { return a; } };
R pass(R r) { return r; }
int main() {
  int n = 0;
  {
    R a1(&n);
    H h(&n);
    R a3 = h;
    printf("%d\n", n);
    R a4(h);
    printf("%d\n", n);
    pass(h);
    printf("%d\n", n);
  }
  return n;
}
)"},
    // A main that defines a local class with member functions and ends without a return
    // statement returns 0.
    {"MainWithALocalClassReturnsZeroAtItsEnd", "", R"(struct A { virtual int f() = 0; };
int main() {
  struct B : A { int f() { return 7; } };
  B b;
  A &a = b;
  if (a.f() != 7) return 3;
}
)"},
    // An overloaded function named as an explicit template argument for a pointer-to-function
    // parameter ("g<&F>", "g<F>") is the overload of the parameter's type.
    {"OverloadedFunctionAsAnExplicitTemplateArgument", "", R"(extern "C" int printf(const char *, ...);
int F(int x) { return x + 1; }
int F(double) { return -1; }
template <int (*P)(int)> int g(int v) { return (*P)(v); }
template <int (*P)(double)> int h() { return P(0.5); }
int main() {
  printf("%d %d %d\n", g<&F>(3), g<F>(4), h<F>());
  return 0;
}
)"},
    // Pointers to pointers thrown and caught: the same levels to the same type, qualifiers
    // added only below const levels (also in an exception specification); a void * handler
    // takes an object pointer but not a function pointer.
    {"PointersToPointersCaughtByQualificationConversions", " --exceptions", R"(extern "C" int printf(const char *, ...);
struct B {};
struct C : B {};
void fn() {}
template <class T, class H> int caught(T thrown) {
  try { throw thrown; } catch (H) { return 1; } catch (...) { return 0; }
  return -1;
}
void specified() throw(const int *const *) { throw (int **)0; }
int main() {
  printf("%d %d %d\n", caught<void (*)(), void *>(&fn), caught<int *, void *>(0), caught<int **, void *>(0));
  printf("%d %d %d\n", caught<void ***, void ***>(0), caught<void ***, const void ***>(0),
         caught<void ***, const void *const *const *>(0));
  printf("%d %d %d\n", caught<const void *const *const *, void ***>(0),
         caught<void ***, void *const **>(0), caught<void ***, void **const *>(0));
  printf("%d %d %d\n", caught<C **, B **>(0), caught<B **, const B *const *>(0), caught<B **, B *const *>(0));
  try { specified(); } catch (const int *const *) { printf("specified\n"); }
  return 0;
}
)"},
    // A function template that a class template befriends reaches the private members of
    // instances made while its own instance's body is read.
    {"FriendFunctionTemplateOfAClassTemplateInstanceMadeLater", "", R"(template <class T> int f(T);
template <class U> class C {
  template <class T> friend int f(T);
  int i;
public:
  C() : i(0) {}
};
template <class T> int f(T v) { C<T> c; c.i = 3; return c.i + (int)v; }
int main() { return f(7) + f(1.0) - 14; }
)"},
    // A template parameter list may declare a non-type parameter whose type a qualified
    // name after "typename" gives, beside type parameters.
    {"NonTypeTemplateParameterOfATypenameQualifiedType", "", R"(struct S { enum en { s0, s1, s2 }; typedef int I; };
template <typename S::en e, typename S::I n, typename T> int val() { return e + n + (int)sizeof(T); }
int main() { return val<S::s2, 3, char>() - 6; }
)"},
    // A reference to an array of T takes an array of const elements (T is then const), and
    // of two such templates the one for const elements is the more specialized: the array
    // bounds of both are deduced from each other's.
    {"TemplatesOnReferencesToArraysOfConstElementsAreOrdered", "", R"(extern "C" int printf(const char *, ...);
template <class T, unsigned N> unsigned size(T (&)[N]) { return N; }
template <class T, unsigned N> unsigned size(T const (&)[N]) { return N + 100; }
template <class T, unsigned N> int element_size(T (&)[N]) { return sizeof(T); }
int main() {
  short iarray[] = {1, 2, 3, 4, 5};
  const short carray[] = {1, 2, 3};
  printf("%u %u %d\n", size(iarray), size(carray), element_size(carray));
  return 0;
}
)"},
    // A pseudo-destructor call of a scalar named through its typedef as a qualifier
    // ("p->I::~I()") ends the object; the object expression is still evaluated.
    {"QualifiedPseudoDestructorOfAScalar", "", R"(extern "C" int printf(const char *, ...);
typedef int I;
typedef double D;
int calls;
int *next(int *p) { ++calls; return p; }
int main() {
  int x = 1;
  D d = 2;
  printf("%d %g\n", x, d);
  next(&x)->I::~I();
  x.I::~I();
  d.D::~D();
  printf("%d\n", calls);
  return 0;
}
)"},
    // An explicit destructor call names an instance of a class template by the template's
    // name ("a.~A()", "p->~A()").
    {"ExplicitDestructorCallNamesTheTemplate", "", R"(extern "C" int printf(const char *, ...);
template <class T> struct A { T v; A() : v(0) {} ~A() { printf("~A %d\n", (int)v); } };
struct E {};
template <class T> struct B { ~B() {} };
int main() {
  A<int> *a = new A<int>;
  a->v = 3;
  (*a).~A();
  ::operator delete(a);
  A<char> *p = new A<char>;
  p->v = 4;
  p->~A();
  ::operator delete(p);
  B<E> *b = new B<E>;
  b->~B();
  ::operator delete(b);
  return 0;
}
)"},
    // An explicit specialization of an operator function of a class template instance, also
    // of one of several overloads ("template <> void *S<int>::operator new(unsigned, int)").
    {"ExplicitSpecializationOfAMemberOperatorOfAnInstance", "", R"(extern "C" int printf(const char *, ...);
extern "C" void *malloc(unsigned);
template <class T> struct S {
  int v;
  void *operator new(unsigned);
  void *operator new(unsigned, int);
  void operator delete(void *);
  int operator()(int) const;
  int operator()(int, int) const;
};
template <> void *S<int>::operator new(unsigned n) { printf("new\n"); return malloc(n); }
template <> void *S<int>::operator new(unsigned n, int k) { printf("new %d\n", k); return malloc(n); }
template <> void S<int>::operator delete(void *) { printf("delete\n"); }
template <> int S<int>::operator()(int a) const { return a + v; }
template <> int S<int>::operator()(int a, int b) const { return a * b + v; }
int main() {
  S<int> *p = new S<int>;
  S<int> *q = new (7) S<int>;
  p->v = 1; q->v = 2;
  printf("%d %d %d\n", p->v, (*p)(4), (*q)(3, 5));
  delete p;
  delete q;
  return 0;
}
)"},
    // A definition that leaves a parameter unnamed and names the others otherwise than an
    // earlier declaration: each named parameter takes its own argument.
    {"DefinitionLeavingAParameterUnnamedNamesTheOthersAnew", "", R"(extern "C" int printf(const char *, ...);
int f(int a, int b);
int f(int b, int) { return b; }
int g(int, int, int c);
int g(int, int c, int) { return c; }
struct C { int v; int h(int a, int b); };
int C::h(int b, int) { return b + v; }
template <class T> struct D { T m(T a, T b); };
template <class T> T D<T>::m(T, T a) { return a; }
int main() {
  C c; c.v = 10; D<int> d;
  printf("%d %d %d %d\n", f(1, 2), g(1, 2, 3), c.h(3, 4), d.m(5, 6));
  return 0;
}
)"},
    // new and delete[] of an array of arrays of a class call the class's operator new[] and
    // operator delete[].
    {"ArrayOfArraysOfAClassHasTheClassesArrayAllocation", "", R"(extern "C" int printf(const char *, ...);
extern "C" void *malloc(unsigned);
extern "C" void free(void *);
struct A {
  int v;
  A() : v(0) { printf("A\n"); }
  ~A() { printf("~A\n"); }
  void *operator new[](unsigned n) { printf("A::new[]\n"); return malloc(n); }
  void operator delete[](void *p) { printf("A::delete[]\n"); free(p); }
};
struct P {
  int v;
  void *operator new[](unsigned n) { printf("P::new[]\n"); return malloc(n); }
  void operator delete[](void *p) { printf("P::delete[]\n"); free(p); }
};
int main() {
  A (*p)[2] = new A[2][2];
  delete[] p;
  P (*q)[3][2] = new P[2][3][2];
  q[1][2][1].v = 5;
  printf("%d\n", q[1][2][1].v);
  delete[] q;
  return 0;
}
)"},
    // An explicit destructor call may name the class by a member typedef, which the lookup
    // finds in the object's class ("p->~self()").
    {"ExplicitDestructorCallNamesAMemberTypedef", "", R"(extern "C" int printf(const char *, ...);
struct X { int v; typedef X self; ~X() { printf("~X %d\n", v); } };
template <class T> struct H { T t; typedef H kind; ~H() { printf("~H\n"); } };
struct D : X { typedef D own; ~D() { printf("~D\n"); } };
int main() {
  X *p = new X; p->v = 1;
  p->~self();
  ::operator delete(p);
  H<int> *h = new H<int>;
  h->~kind();
  ::operator delete(h);
  D *d = new D; d->v = 4;
  (*d).~own();
  ::operator delete(d);
  return 0;
}
)"},
    // An explicit destructor call for a const or volatile object, through a pointer, a
    // reference and with the class's name written before it.
    {"ExplicitDestructorCallForAConstOrVolatileObject", "", R"(extern "C" int printf(const char *, ...);
struct A { int v; ~A() { printf("~A %d\n", v); } };
struct B : A { ~B() { printf("~B\n"); } };
int main() {
  const A *a = new A; const_cast<A *>(a)->v = 1;
  a->~A();
  ::operator delete(const_cast<A *>(a));
  volatile A *b = new A; const_cast<A *>(b)->v = 2;
  b->A::~A();
  ::operator delete(const_cast<A *>(b));
  const B *c = new B; const_cast<B *>(c)->v = 3;
  const B &r = *c;
  r.~B();
  ::operator delete(const_cast<B *>(c));
  return 0;
}
)"},
    // A handler for a pointer to a base class takes a thrown pointer only when that base is
    // unambiguous and accessible: two subobjects of it (one below a private base too) do not
    // match, a virtual base reached on two paths is one; a null pointer alike.
    {"CatchOfAPointerToAnAmbiguousOrPrivateBaseDoesNotMatch", " --exceptions", R"(extern "C" int printf(const char *, ...);
struct A { int a; };
struct B : A { int b; };
struct C : A { int c; };
struct P : private A { int p; };
struct D : B, C { int d; };
struct E : B, P { int e; };
struct V { int v; };
struct VB : virtual V { int x; };
struct VC : virtual V { int y; };
struct F : VB, VC { int f; };
template <class T, class S> int caught(T *thrown) {
  try { throw thrown; } catch (S *p) { return 1; } catch (T *p) { return 3; } catch (...) { return 4; }
  return 0;
}
int at_base(D *thrown) {
  try { throw thrown; } catch (C *p) { return p == thrown && (void *)p != (void *)thrown; }
  return 0;
}
int main() {
  D d; E e; F f;
  printf("%d %d %d\n", caught<D, A>(&d), caught<D, B>(&d), caught<D, C>(&d));
  printf("%d %d\n", caught<E, A>(&e), caught<E, B>(&e));
  printf("%d %d\n", caught<F, V>(&f), caught<F, VC>(&f));
  printf("%d %d %d\n", caught<D, A>((D *)0), caught<E, A>((E *)0), caught<F, V>((F *)0));
  printf("%d %d\n", caught<C, A>(&d), at_base(&d));
  return 0;
}
)"},
    // Without exceptions too, a new whose allocation gives null leaves its initializer's
    // temporaries unbuilt, and none of them is destroyed at the end of the full expression.
    // The value stored in a bit field narrower than int by an assignment, a compound
    // assignment, an increment or a decrement promotes to int, as the bit field itself does;
    // one as wide as int stays unsigned.
    {"ValueStoredInANarrowBitFieldPromotesToInt", "", R"(extern "C" int printf(const char *, ...);
struct S { unsigned a : 20; unsigned b : 20; unsigned w : 32; signed s : 6; };
S g = {1, 38, 7, -3};
int main() {
  S *p = &g;
  long long v[8] = {~(g.b = 5), ~(p->b += 1), ~(g.b++), ~(--p->b), ~(g.b <<= 1), -(g.a = 3),
                    ~(g.w = 5), ~(g.s = 2)};
  for (int i = 0; i < 8; ++i)
    printf("%lld ", v[i]);
  printf("%d %d\n", (g.b = 1) - 2 < 0, (0, g.a = 1) - 2 < 0);
  return 0;
}
)"},
    {"NewGivingNullDestroysNoTemporaryOfItsInitializer", "", R"(extern "C" int printf(const char *, ...);
extern "C" void *malloc(unsigned);
extern "C" void free(void *);
int live;
struct A { int v; A(int x) : v(x) { ++live; } A(const A &o) : v(o.v) { ++live; } ~A() { --live; printf("~A%d ", v); } };
struct B {
  int w;
  B(const A &a) : w(a.v) {}
  static int room;
  static void *operator new(unsigned n) throw() { return room-- > 0 ? malloc(n) : 0; }
  static void operator delete(void *p) { free(p); }
};
int B::room = 1;
int main() {
  for (int i = 0; i < 3; ++i) {
    B *p = new B(i == 1 ? A(i) : A(i + 10));
    printf("%d live %d\n", p != 0, live);
    delete p;
  }
  B *q = new B(A(5)), *r = new B(A(6));
  printf("%d %d live %d\n", q != 0, r != 0, live);
  return live;
}
)"},
};

class CxxReducedPrograms : public ::testing::TestWithParam<a_reduced_program> {};

TEST_P(CxxReducedPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_reduced_program &p = GetParam();
  expect_cpp_program_runs_as_gpp(p.source, p.words, std::string(p.name) + " (bitcode)");
  expect_cpp_c_text_runs_as_gpp(p.source, p.words, std::string(p.name) + " (C text)");
}

INSTANTIATE_TEST_SUITE_P(Cases, CxxReducedPrograms, ::testing::ValuesIn(reduced_programs),
                         [](const ::testing::TestParamInfo<a_reduced_program> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
