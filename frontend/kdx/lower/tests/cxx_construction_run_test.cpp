// C++ construction and destruction proved by running them: each program must print and
// exit as g++'s build does. Constructors and destructors run in order, automatic objects
// die at every exit of their blocks (end, return, break, continue, goto), temporaries at
// the end of their full expressions unless a reference keeps them, static objects at the
// end of the program, and new and delete build and free objects and arrays of them.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row of the table below: a complete C++ program with the sentence that says which rule of
// construction or destruction it exercises. Both members point at string literals, so a row owns
// nothing and needs no cleanup. The test walks the whole table, so a new case is just a new row,
// provided its program ends by itself, behaves the same on each run and shows its result through
// printed text or its exit status.
struct a_construction_program {
  // Streamed into the message of each check on the row. One test function runs all the rows, so
  // this sentence is the only thing in a failure report that tells which program went wrong; it
  // should name the rule being exercised.
  const char *what;
  // A whole translation unit, written out unchanged as p.cpp. The programs declare printf, malloc
  // and the like themselves instead of including headers, so the result does not depend on either
  // compiler's header search.
  const char *source;
};

// Expands to string literals only, so a row can put it straight in front of its own literals and
// the compiler joins them into one source; a pointer variable could not be joined that way. T
// prints when it is built and when it dies, and the destructor prints the current v, not the one
// it was built with: a static T built with 50 and incremented by two calls ends as ~T(52). T has
// no copy constructor that prints, so an extra copy would show as a destructor line without a
// matching constructor line.
#define CONSTRUCTION_TRACE                                                                          \
  "extern \"C\" int printf(const char *, ...);\n"                                                 \
  "struct T {\n  int v;\n  T() { v = 0; printf(\"T()\\n\"); }\n"                                   \
  "  T(int x) { v = x; printf(\"T(%d)\\n\", v); }\n"                                                \
  "  ~T() { printf(\"~T(%d)\\n\", v); }\n  int get() const { return v; }\n};\n"

// Each program is written so that a wrong order or a missed destruction changes its output. In the
// first row pick(0) builds T(1) and T(10), computes 10 + 1 before leaving, prints ~T(10) and
// ~T(1), and main then prints 11. pick(9) leaves its passes by the end of the block, by continue
// and by break: T(20) and T(10) die, then T(11), then T(12), and only then is T(2) built. The goto
// out of the while loop leaves two blocks at once, destroying T(42) and then T(30) before "k 3" is
// printed.
const a_construction_program construction_programs[] = {
    {"objects die in reverse order at the end of their blocks; returns, breaks, continues and "
     "gotos destroy what the blocks they leave have built so far, and a return's value is taken "
     "before the destructions",
     CONSTRUCTION_TRACE
     "int pick(int n) {\n  T a(1);\n  for (int i = 0; i < 4; i++) {\n    T b(10 + i);\n"
     "    if (i == n) return b.v + a.v;\n    if (i == 1) continue;\n    if (i == 2) break;\n"
     "    T c(20 + i);\n  }\n  T d(2);\n  return d.v;\n}\n"
     "int main() {\n  printf(\"%d\\n\", pick(0));\n  printf(\"%d\\n\", pick(9));\n  int k = 0;\n"
     "  {\n    T outer(30);\n    while (k < 5) {\n      T w(40 + k);\n      k++;\n"
     "      if (k == 3) goto done;\n    }\n  }\ndone:\n  printf(\"k %d\\n\", k);\n"
     "  T last(3);\n  return last.v;\n}\n"},
    {"temporaries die at the end of their full expression; a reference bound to one keeps it "
     "until its block ends; a temporary built on one branch of a conditional only is destroyed "
     "only when it was built",
     CONSTRUCTION_TRACE
     "int twice(int v) { return v * 2; }\n"
     "int main() {\n  printf(\"sum %d\\n\", T(4).get() + T(5).get());\n"
     "  {\n    const T &kept = T(6);\n    printf(\"kept %d\\n\", kept.get());\n  }\n"
     "  for (int i = 0; i < 2; i++)\n    printf(\"branch %d\\n\", i ? T(7).get() : twice(i));\n"
     "  T(8);\n  printf(\"end\\n\");\n  return 0;\n}\n"},
    {"new builds an object and delete destroys and frees it, also through a base pointer with a "
     "virtual destructor; arrays of objects are built and destroyed element by element; delete of "
     "a null pointer does nothing",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct B {\n  int v;\n  B() { v = 5; printf(\"B()\\n\"); }\n"
     "  B(int x) { v = x; printf(\"B(%d)\\n\", v); }\n"
     "  virtual ~B() { printf(\"~B(%d)\\n\", v); }\n  virtual int get() { return v; }\n};\n"
     "struct D : B {\n  D(int x) { v = x * 10; printf(\"D(%d)\\n\", v); }\n"
     "  ~D() { printf(\"~D(%d)\\n\", v); }\n  int get() { return v + 1; }\n};\n"
     "struct Plain { int a, b; };\n"
     "int main() {\n  B *p = new B(3);\n  printf(\"%d\\n\", p->get());\n  delete p;\n"
     "  B *q = new D(4);\n  printf(\"%d\\n\", q->get());\n  delete q;\n"
     "  B *row = new B[3];\n  row[1].v = 9;\n  printf(\"row %d %d\\n\", row[0].v, row[1].get());\n"
     "  delete[] row;\n  Plain *s = new Plain;\n  s->a = 2;\n  int r = s->a;\n  delete s;\n"
     "  int *n = new int(11);\n  r += *n;\n  delete n;\n  B *none = 0;\n  delete none;\n"
     "  return r;\n}\n"},
    {"globals are built before main in declaration order and destroyed after it in reverse; a local "
     "static is built at its first pass only and destroyed at the end too",
     CONSTRUCTION_TRACE
     "T first(1);\nT second(2);\n"
     "int next() { static T counter(50); return ++counter.v; }\n"
     "int main() {\n  printf(\"main %d %d\\n\", first.v, second.v);\n  int a = next();\n"
     "  int b = next();\n  printf(\"%d %d\\n\", a, b);\n  return 0;\n}\n"},
    {"constructors and destructors set their class's table pointer, so virtual calls in them reach "
     "their own class; an object whose class has virtual functions only through a member gets its "
     "tables in a routine's outermost block",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct Base {\n  int v;\n  Base() { v = 1; printf(\"Base sees %d\\n\", name()); }\n"
     "  virtual ~Base() { printf(\"~Base sees %d\\n\", name()); }\n  virtual int name() { return 1; }\n};\n"
     "struct Derived : Base {\n  Derived() { printf(\"Derived sees %d\\n\", name()); }\n"
     "  ~Derived() { printf(\"~Derived sees %d\\n\", name()); }\n  int name() { return 2; }\n};\n"
     "struct Part { int k; virtual int get() { return k; } };\n"
     "struct Holder { int n; Part part; };\n"
     "int through_member() {\n  Holder h;\n  h.n = 3;\n  h.part.k = 4;\n  return h.part.get() + h.n;\n}\n"
     "int main() {\n  {\n    Derived d;\n    Base *b = &d;\n    printf(\"call %d\\n\", b->name());\n  }\n"
     "  return through_member();\n}\n"},
    {"a copy assignment the compiler declares copies the members and keeps the target's table "
     "pointer; a user-written one is called",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct P { int x, y; };\n"
     "struct Q { P p; int z; virtual int sum() { return p.x + p.y + z; } };\n"
     "struct R : Q { int sum() { return 100 + z; } };\n"
     "struct U {\n  int v;\n  U &operator=(const U &o) { v = o.v + 1000; printf(\"assign\\n\"); return *this; }\n};\n"
     "int main() {\n  Q a;\n  a.p.x = 1;\n  a.p.y = 2;\n  a.z = 3;\n  Q b;\n  b = a;\n"
     "  R r;\n  Q &base = r;\n  base = a;\n  U u, w;\n  u.v = 1;\n  w = u;\n"
     "  printf(\"%d %d %d\\n\", b.sum(), r.sum(), w.v);\n  return 0;\n}\n"},
    {"bases, then members in declaration order whatever the order of the initializer list, with "
     "their arguments; destruction in reverse: the body, then members, then bases; a member without "
     "an initializer is default-constructed",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct M {\n  int v;\n  M() : v(0) { printf(\"M()\\n\"); }\n"
     "  M(int x) : v(x) { printf(\"M(%d)\\n\", v); }\n  ~M() { printf(\"~M(%d)\\n\", v); }\n};\n"
     "struct Base {\n  int b;\n  Base(int x) : b(x) { printf(\"Base(%d)\\n\", b); }\n"
     "  virtual ~Base() { printf(\"~Base(%d)\\n\", b); }\n  virtual int id() { return 1; }\n};\n"
     "struct Two : Base {\n  M first;\n  int plain;\n  M second;\n  M third;\n"
     "  Two(int a) : third(a + 3), Base(a), plain(7), first(a + 1) { printf(\"Two %d\\n\", id()); }\n"
     "  ~Two() { printf(\"~Two %d\\n\", id()); }\n  int id() { return 2; }\n};\n"
     "int main() {\n  {\n    Two t(10);\n    printf(\"%d %d %d %d\\n\", t.plain, t.first.v, t.second.v, t.third.v);\n"
     "  }\n  Base *p = new Two(20);\n  int id = p->id();\n  delete p;\n  return id;\n}\n"},
    {"arrays of objects, automatic and as members, are built element by element in order and "
     "destroyed in reverse",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct E {\n  int v;\n  E() { static int n; v = ++n; printf(\"E(%d)\\n\", v); }\n"
     "  ~E() { printf(\"~E(%d)\\n\", v); }\n};\n"
     "struct Row {\n  E cells[2];\n  Row() { printf(\"Row\\n\"); }\n  ~Row() { printf(\"~Row\\n\"); }\n};\n"
     "int main() {\n  {\n    E three[3];\n    printf(\"%d\\n\", three[2].v);\n  }\n"
     "  {\n    Row r;\n    printf(\"%d\\n\", r.cells[1].v);\n  }\n  return 0;\n}\n"},
    {"a return inside a destructor still destroys the members and the destructor's own objects; "
     "temporaries of an initializer die right after it; new of a copy of a temporary builds the "
     "object in place; a declaration in a condition is initialized at each test",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct M {\n  int v;\n  M(int x) : v(x) { printf(\"M(%d)\\n\", v); }\n"
     "  M(const M &o) : v(o.v + 100) { printf(\"copy M(%d)\\n\", v); }\n"
     "  ~M() { printf(\"~M(%d)\\n\", v); }\n  int get() const { return v; }\n};\n"
     "struct D {\n  M m;\n  int k;\n  D() : m(1), k(0) {}\n"
     "  ~D() {\n    M local(5);\n    if (k) {\n      printf(\"early\\n\");\n      return;\n    }\n"
     "    printf(\"late\\n\");\n  }\n};\n"
     "int down(int i) { return i - 1; }\n"
     "int main() {\n  {\n    D a;\n  }\n  {\n    D b;\n    b.k = 1;\n  }\n"
     "  int x = M(7).get() + 1;\n  printf(\"%d\\n\", x);\n  M *p = new M(M(3));\n"
     "  printf(\"%d\\n\", p->get());\n  delete p;\n  int n = 0;\n  if (int y = down(3))\n    n += y;\n"
     "  while (int z = down(n)) {\n    n = z - 1;\n    if (n < 0)\n      break;\n  }\n  return n + 5;\n}\n"},
    {"a class without its own constructor or destructor still builds and destroys its bases and "
     "members, and sets its table pointer",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct M {\n  int v;\n  M() : v(0) { printf(\"M()\\n\"); }\n  ~M() { printf(\"~M(%d)\\n\", v); }\n};\n"
     "struct B {\n  int b;\n  B() : b(2) { printf(\"B()\\n\"); }\n  ~B() { printf(\"~B(%d)\\n\", b); }\n};\n"
     "struct H : B {\n  M first;\n  int k;\n  M second;\n"
     "  H() : k(1) { first.v = 1; second.v = 2; printf(\"H()\\n\"); }\n};\n"
     "struct V {\n  int q;\n  virtual ~V() { printf(\"~V\\n\"); }\n};\n"
     "struct W : V {\n  M m;\n};\n"
     "int main() {\n  {\n    H h;\n  }\n  V *p = new W;\n  delete p;\n  {\n    W w;\n  }\n  return 0;\n}\n"},
    {"a parenthesised expression that starts with a functional-notation temporary is an expression, "
     "not a cast: its temporary dies at the end of the full expression",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct T {\n  int v;\n  T(int x) { v = x; printf(\"T(%d)\\n\", x); }\n  ~T() { printf(\"~T\\n\"); }\n"
     "  int get() const { return v; }\n};\n"
     "int f(int a) { return a * 2; }\n"
     "int main() {\n  int x = 4;\n  int s = (T(2).get(), x);\n  int t = (T(3).get() + x);\n"
     "  int u = (T(x)).get();\n  int w = (T(5).get(), f(x));\n  int y = (f(1), T(6).get());\n"
     "  printf(\"%d %d %d %d %d\\n\", s, t, u, w, y);\n  return s;\n}\n"},
    {"a local static object whose class has only inline members is built on first use and "
     "destroyed at exit, its inline destructor kept for the registration",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct Lazy {\n  int v;\n  Lazy() { v = 7; printf(\"built\\n\"); }\n  ~Lazy() { printf(\"gone %d\\n\", v); }\n};\n"
     "Lazy &lazy() { static Lazy l; return l; }\n"
     "int sum() { static Lazy pair[2]; return pair[0].v + pair[1].v; }\n"
     "int main() {\n  printf(\"start\\n\");\n  printf(\"%d\\n\", lazy().v);\n  lazy().v = 9;\n"
     "  printf(\"%d %d\\n\", lazy().v, sum());\n  return 0;\n}\n"},
    {"a user constructor builds a member or base whose class has no constructor of its own but "
     "members that need construction, also in arrays and when the list value-initialises it",
    "extern \"C\" int printf(const char*, ...);\n"
    "int made = 0, gone = 0;\n"
    "struct D { int a; D(int x = 4) : a(x) { ++made; } ~D() { ++gone; } };\n"
    "struct X2 { D d; int k; };\n"
    "struct B { D bd; };\n"
    "struct Z : B { X2 arr[3]; X2 one; Z() {} Z(int) : B(), one() {} };\n"
    "struct V { virtual int f() { return 1; } D d; };\n"
    "struct W { V v; W() {} };\n"
    "int main() {\n"
    "  {\n"
    "    Z z; Z z2(1);\n"
    "    W w;\n"
    "    printf(\"%d %d %d %d %d %d\\n\", z.bd.a, z.arr[2].d.a, z.one.d.a, z2.one.d.a, z2.bd.a, w.v.f());\n"
    "    printf(\"%d\\n\", made);\n"
    "  }\n"
    "  printf(\"%d %d\\n\", made, gone);\n"
    "  return 0;\n"
    "}\n"},
    {"static data members defined with a parenthesized initializer, with none (default "
     "construction) and with \"=\", in a class and a namespace's class, destroyed at exit",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct C { int v; C(int a = 5) : v(a) { printf(\"C(%d)\\n\", v); } ~C() { printf(\"~C(%d)\\n\", v); } static const C X; static C Y; static C Z; static C W; static int n; static int m; };\n"
     "const C C::X(1);\n"
     "C C::Y;\n"
     "C C::Z = C(3);\n"
     "C C::W = 4;\n"
     "int C::n(7);\n"
     "int C::m;\n"
     "namespace ns { struct D { static C c; static int k; }; C D::c(8); int D::k(C::n + 1); }\n"
     "int main() { printf(\"%d %d %d %d %d %d %d %d\\n\", C::X.v, C::Y.v, C::Z.v, C::W.v, C::n, C::m, ns::D::c.v, ns::D::k); return 0; }\n"},
    {"const objects built by constructors (file scope, arrays, a local static) are written at "
     "run time, so they are not put in read-only storage",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct C { int v; C(int a = 5) : v(a) { printf(\"C(%d)\\n\", v); } };\n"
     "const C arr[2] = { C(1), C(2) };\n"
     "const C arr2[2];\n"
     "int f() { static const C lc(9); return lc.v; }\n"
     "int main() { printf(\"%d %d %d %d\\n\", arr[1].v, arr2[0].v, f(), f()); return 0; }\n"},
    {"a class's own operator new and delete (a pool) and its own operator new[] and delete[], "
     "which delete[] calls after the destructors; \"::new\" and \"::delete\" take the global ones",
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" void *malloc(unsigned); extern \"C\" void free(void *);\n"
     "static int global_news = 0;\n"
     "template <unsigned SIZE, unsigned COUNT> class Pool {\n"
     "    union Slot { Slot *next; char data[SIZE]; };\n"
     "    Slot slots_[COUNT]; Slot *free_; int used_;\n"
     "public:\n"
     "    Pool() : free_(0), used_(0) { for (unsigned i = 0; i < COUNT; ++i) { slots_[i].next = free_; free_ = &slots_[i]; } }\n"
     "    void *take() { if (!free_) return 0; Slot *s = free_; free_ = s->next; ++used_; return s; }\n"
     "    void give(void *p) { Slot *s = static_cast<Slot *>(p); s->next = free_; free_ = s; --used_; }\n"
     "    int used() const { return used_; }\n"
     "};\n"
     "struct Packet {\n"
     "    int id; char payload[12];\n"
     "    Packet(int i = 7) : id(i) { printf(\"Packet %d\\n\", id); }\n"
     "    ~Packet() { printf(\"~Packet %d\\n\", id); }\n"
     "    static Pool<sizeof(int) + 12, 3> pool;\n"
     "    static void *operator new(unsigned n) { void *p = pool.take(); printf(\"pool new %u -> %s\\n\", n, p ? \"ok\" : \"none\"); return p; }\n"
     "    static void operator delete(void *p) { printf(\"pool delete\\n\"); pool.give(p); }\n"
     "    static void *operator new[](unsigned n) { printf(\"array new\\n\"); return ::operator new(n); }\n"
     "    static void operator delete[](void *p) { printf(\"array delete\\n\"); ::operator delete(p); }\n"
     "};\n"
     "Pool<sizeof(int) + 12, 3> Packet::pool;\n"
     "struct Plain { int x; };\n"
     "int main() {\n"
     "    Packet *a = new Packet(1), *b = new Packet(2);\n"
     "    printf(\"used %d\\n\", Packet::pool.used());\n"
     "    delete a;\n"
     "    Packet *c = new Packet(3), *d = new Packet(4);\n"
     "    printf(\"used %d\\n\", Packet::pool.used());\n"
     "    delete b; delete c; delete d;\n"
     "    int before = global_news;\n"
     "    Plain *p = new Plain; delete p;\n"
     "    Packet *arr = new Packet[2]; delete[] arr;\n"
     "    Packet *g = ::new Packet(9); ::delete g;\n"
     "    printf(\"global news %d\\n\", global_news - before);\n"
     "    return 0;\n"
     "}\n"},
    {"a static const member given its value in the class and defined outside it without one "
     "keeps the class's value (0 before); static const members as array bounds and case labels",
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" int strcmp(const char *, const char *);\n"
     "struct Proto {\n"
     "    static const int HDR = 4;\n"
     "    static const int MAX = 16;\n"
     "    static const unsigned char SYNC = 0xA5;\n"
     "    enum Cmd { PING = 1, READ = 2, WRITE = 3 };\n"
     "    unsigned char buf[MAX + HDR];\n"
     "    int len;\n"
     "    Proto() : len(0) {}\n"
     "    bool put(unsigned char b) { if (len >= MAX + HDR) return false; buf[len++] = b; return true; }\n"
     "    int handle() {\n"
     "        if (len < HDR || buf[0] != SYNC) return -1;\n"
     "        switch (buf[1]) {\n"
     "        case PING: return 0;\n"
     "        case READ: return buf[2] + buf[3];\n"
     "        case WRITE: { int s = 0; for (int i = HDR; i < len; ++i) s += buf[i]; return s; }\n"
     "        }\n"
     "        return -2;\n"
     "    }\n"
     "    static unsigned char checksum(const unsigned char *p, int n) { unsigned char c = 0; while (n--) c ^= *p++; return c; }\n"
     "};\n"
     "const int Proto::HDR;\n"
     "struct Entry { const char *name; int (*fn)(int); };\n"
     "static int dbl(int x) { return 2 * x; }\n"
     "static int sq(int x) { return x * x; }\n"
     "static const Entry table[] = { { \"double\", dbl }, { \"square\", sq }, { 0, 0 } };\n"
     "int dispatch(const char *cmd, int v) { for (const Entry *e = table; e->name; ++e) if (!strcmp(e->name, cmd)) return e->fn(v); return -1; }\n"
     "int main() {\n"
     "    Proto p; unsigned char frame[] = { Proto::SYNC, Proto::WRITE, 0, 0, 1, 2, 3 };\n"
     "    for (unsigned i = 0; i < sizeof frame; ++i) p.put(frame[i]);\n"
     "    const int *ph = &Proto::HDR;\n"
     "    printf(\"%d %d %d %d\\n\", p.handle(), Proto::checksum(frame, sizeof frame), *ph, (int)sizeof(p.buf));\n"
     "    printf(\"%d %d %d\\n\", dispatch(\"double\", 21), dispatch(\"square\", 9), dispatch(\"cube\", 2));\n"
     "    return 0;\n"
     "}\n"},
    {"an object initialized or returned from a conditional of two temporaries is the temporary its branch "
     "built: destroyed once, as the object",
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" void *malloc(unsigned);\nextern \"C\" void free(void *);\n"
     "struct Buf {\n  int n; int *p;\n"
     "  explicit Buf(int k = 0) : n(k), p((int *)malloc(4)) { printf(\"Buf(%d)\\n\", n); }\n"
     "  Buf(const Buf &o) : n(o.n), p((int *)malloc(4)) { printf(\"copy(%d)\\n\", n); }\n"
     "  ~Buf() { free(p); printf(\"~Buf(%d)\\n\", n); }\n"
     "  Buf &operator=(Buf o) { int t = n; n = o.n; o.n = t; int *q = p; p = o.p; o.p = q; return *this; }\n"
     "};\n"
     "Buf pick(bool big) { return big ? Buf(5) : Buf(2); }\n"
     "Buf nested(int k) { return k > 1 ? Buf(k) : k == 1 ? Buf(10) : Buf(20); }\n"
     "int main(int argc, char **) {\n"
     "  Buf a = argc > 1 ? Buf(7) : Buf(3);\n"
     "  Buf b;\n  b = pick(false);\n"
     "  Buf c = pick(true);\n  Buf d = nested(0);\n"
     "  printf(\"%d %d %d %d\\n\", a.n, b.n, c.n, d.n);\n"
     "  return 0;\n"
     "}\n"},
    {"a constructor's initializer list names a member of an anonymous union member: the union is "
     "initialized through it (a value, a structure's and an array's value initialization)",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct Reg {\n"
     "  union { unsigned int all; struct { unsigned short lo, hi; } half; unsigned char b[4]; };\n"
     "  const char *name;\n"
     "  Reg(const char *n, unsigned v) : all(v), name(n) {}\n"
     "  Reg(const char *n) : b(), name(n) {}\n"
     "  Reg() : half(), name(\"none\") { half.hi = 7; }\n"
     "};\n"
     "int main() {\n"
     "  Reg a(\"a\", 0x11223344), z(\"z\"), d;\n"
     "  printf(\"%s %x %x %x %d\\n\", a.name, a.all, a.half.lo, a.half.hi, a.b[0]);\n"
     "  printf(\"%s %x %s %x\\n\", z.name, z.all, d.name, d.all);\n"
     "  return 0;\n"
     "}\n"},
    {"\"m()\" of an array member whose elements' class has a default constructor the compiler "
     "declared (it sets a table pointer) zeroes the elements before building them, one- and "
     "two-dimensional; a user's constructor still builds each element",
     "extern \"C\" int printf(const char *, ...);\n"
     "extern \"C\" void *memset(void *, int, unsigned int);\n"
     "inline void *operator new(unsigned int, void *p) { return p; }\n"
     "struct E { virtual int f() const { return c + n; } char c; int n; };\n"
     "struct U { int v; U() : v(5) {} };\n"
     "struct One { E b[3]; One() : b() {} };\n"
     "struct Two { int k; E g[2][2]; U u[2]; Two() : k(1), g(), u() {} };\n"
     "union Space { char bytes[128]; double align; } heap;\n"
     "int main() {\n"
     "  memset(heap.bytes, 7, sizeof heap.bytes);\n"
     "  One *o = new (heap.bytes) One();\n"
     "  printf(\"%d %d %d\\n\", o->b[0].f(), o->b[1].f(), o->b[2].f());\n"
     "  memset(heap.bytes, 7, sizeof heap.bytes);\n"
     "  Two *t = new (heap.bytes) Two;\n"
     "  printf(\"%d %d %d %d %d\\n\", t->k, t->g[0][0].f(), t->g[1][1].f(), t->u[0].v, t->u[1].v);\n"
     "  return 0;\n"
     "}\n"},
    {"a placement argument that is a temporary of class type (\"new (Tag()) B(3, 4)\"), also "
     "in a template and with a temporary that has a destructor, allocates through the matching "
     "operator new and builds the object",
     "extern \"C\" int printf(const char *, ...);\n"
     "union Pool { double align; char bytes[128]; } pool;\n"
     "struct Tag { int k; Tag() : k(7) {} };\n"
     "struct Arena { char *at; Arena(char *p) : at(p) {} ~Arena() { printf(\"~Arena\\n\"); } };\n"
     "void *operator new(unsigned n, Tag t) { printf(\"new %u tag %d\\n\", n, t.k); return pool.bytes; }\n"
     "void *operator new(unsigned n, Arena a) { printf(\"arena %u\\n\", n); return a.at; }\n"
     "struct B { int a, b; B(int x, int y) : a(x), b(y) { printf(\"B(%d, %d)\\n\", a, b); } };\n"
     "template <class T> T *make(int v) { return new (Tag()) T(v, v + 1); }\n"
     "int main() {\n"
     "  B *p = new (Tag()) B(3, 4);\n"
     "  printf(\"%d %d %d\\n\", p->a, p->b, (char *)p == pool.bytes);\n"
     "  B *q = make<B>(5);\n"
     "  printf(\"%d\\n\", q->b);\n"
     "  B *r = new (Arena(pool.bytes + 64)) B(1, 2);\n"
     "  printf(\"at %d\\n\", (int)((char *)r - pool.bytes));\n"
     "  int *i = new (Tag()) int(9);\n"
     "  printf(\"%d\\n\", *i);\n"
     "  return 0;\n"
     "}\n"},
    {"a class template's constructor whose every parameter has a default argument builds the member, base and "
     "array elements of classes without a default constructor of their own, and the default argument's own "
     "template instances are built with the program",
     "extern \"C\" int printf(const char *, ...);\n"
     "template <class T> struct A { int n; A() : n(sizeof(T)) { printf(\"A %d\\n\", n); } };\n"
     "template <class T, class U = A<T> > struct V {\n"
     "  int seen;\n"
     "  explicit V(const U &a = U(), int k = 1) : seen(a.n * k) {}\n"
     "};\n"
     "struct S { V<int> v; };\n"
     "struct M { V<char> v; M() {} };\n"
     "struct B : V<short> {};\n"
     "struct R { V<double> arr[2]; };\n"
     "S s;\n"
     "int main() {\n"
     "  M m;\n"
     "  B b;\n"
     "  R r;\n"
     "  V<long> *p = new V<long>[2];\n"
     "  printf(\"%d %d %d %d %d\\n\", s.v.seen, m.v.seen, b.seen, r.arr[1].seen, p[1].seen);\n"
     "  delete[] p;\n"
     "  return 0;\n"
     "}\n"},
    {"an object of a class without a constructor of its own whose member or member array has one is built "
     "where it is declared, each time its block runs, and a local static one when first reached",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct V { int n; V() : n(4) { printf(\"V\\n\"); } };\n"
     "struct D { V v[2]; };\n"
     "struct R { V one; };\n"
     "int f() { printf(\"in f\\n\"); static R r; return r.one.n; }\n"
     "int main() {\n"
     "  printf(\"start\\n\");\n"
     "  R r;\n"
     "  printf(\"mid\\n\");\n"
     "  D d;\n"
     "  printf(\"%d %d\\n\", f(), f());\n"
     "  for (int i = 0; i < 2; ++i) { printf(\"loop\\n\"); R x; if (i) continue; printf(\"%d\\n\", x.one.n); }\n"
     "  return r.one.n + d.v[1].n - 8;\n"
     "}\n"},
};

// Builds and runs each row twice from one source file, first as the reference and then with the
// front end, and compares the printed text and the exit status. No expected output is stored, so a
// row can be changed without updating anything else. A mismatch in one row lets the later rows
// run, but a failed reference build ends the whole test at that row.
TEST(CxxConstructionRuns, ProgramsRunAsGppBuilds) {
  // GTEST_SKIP leaves the test function at once, so this has to come before the first build.
  // Without it a machine lacking the tools would report failures that say nothing about the front
  // end.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The rows share no state: the folder, the statuses and both outputs are declared inside the
  // loop body, so one row's result cannot leak into the next, and the rows can be reordered or
  // extended freely.
  for (const a_construction_program &c : construction_programs) {
    // The paths used in this pass all come from dir.file: the source p.cpp, the two outputs ref
    // and ours, and the messages in run.err. The object has to outlive both runs and the checks
    // after them, because the last comparison still reads run.err through it.
    a_scratch_folder dir(c.source);
    // Has to happen before the first run. Both builds read this one file, so a difference between
    // their results comes from how they were built and not from the text they were given.
    write_file_text(dir.file("p.cpp"), c.source);
    // Filled in through the pointers handed to the two runs. They are separate variables because
    // the reference's status must still be there after the second run, and they start again at 0
    // in each pass, so no value is left over from the previous row.
    int expected_status = 0, status = 0;
    // The --reference word in front selects the comparison build; the remaining words are the
    // tools' folder, the source and the output path, in the same order as for the second run. Each
    // path stands in single quotes so that a space in it does not split it into two arguments. The
    // returned text is what the second build is measured against.
    std::string expected = cpp_compile_and_run(
        dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
        &expected_status);
    // Read between the two runs, so what run.err holds here concerns the reference alone. Any text
    // in it counts as a failure. ASSERT_EQ is used because there is nothing to compare with once
    // the reference is broken: if both builds failed and gave empty output, the comparison below
    // would find them equal and the row would pass without having run anything.
    ASSERT_EQ(read_file_text(dir.file("run.err")), "") << c.what << ": the reference build failed";
    // The same source without --reference. The output is named ours rather than ref, so this run
    // does not write over the reference's result, and its exit status goes into its own variable.
    std::string ours = cpp_compile_and_run(
        dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
    // Compares the whole text, so the order of the lines counts as much as their content. In the
    // row with the shuffled initializer list, Two(10) must print Base(10), M(11), M(), M(13) and
    // then "Two 2"; following the list's own order would put M(13) first. The content of run.err
    // is added to the failure message because a build that stopped with an error shows up here
    // merely as missing output. EXPECT_EQ lets the status check and the later rows go on.
    EXPECT_EQ(ours, expected) << c.what << "\n" << read_file_text(dir.file("run.err"));
    // Some programs report a result only here. The row with new and delete returns 2 + 11 = 13
    // without printing it, and the row with tables set through a member returns 4 + 3 = 7. The row
    // that declares variables in conditions ends with 3: n becomes 2, then 0, then the condition
    // is initialized again to -1, n becomes -2, the loop breaks and main returns -2 + 5.
    EXPECT_EQ(status, expected_status) << c.what;
  }
}

// A class whose usual operator delete[] takes the size gets, from delete[], the size its
// operator new[] was asked for: the element count is kept in front of the array, also for
// elements without constructor or destructor, a derived class, a class template's instance,
// a placement form and new T[n](); the non-allocating form keeps none. The size_t of the
// QK500 is unsigned long, gcc -m32's unsigned int. Both routes.
TEST(CxxConstructionRuns, ArrayDeleteOfAClassWhoseOperatorDeleteTakesTheSizePassesTheWholeAllocation) {
  // One check covers both routes below, since the calls for bitcode and for C text each compare
  // against a g++ build that also has to run.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Each operator new[] stores the requested bytes in asked, and the sized operator delete[]
  // prints "whole" only when it receives that same number. With a 4-byte int and a 4-byte count,
  // new Sized[5] asks for 5 * 4 + 4 = 24 bytes, Derived[2] for 2 * 8 + 4 = 20, and Sized[0] still
  // for the 4 of the count. Printing a word instead of the number keeps the output independent of
  // the count's width. The "zeroed" line reads memory from malloc, which promises no zeroes, so
  // they have to come from the "()". The last array must start at offset 0 of its buffer.
  const char *program =
      "extern \"C\" int printf(const char *, ...);\n"
      "extern \"C\" void *malloc(__SIZE_TYPE__);\n"
      "extern \"C\" void free(void *);\n"
      "typedef __SIZE_TYPE__ size_t;\n"
      "inline void *operator new[](size_t, void *p) { return p; }\n"
      "static size_t asked;\n"
      "struct Sized {\n"
      "  int v;\n"
      "  void *operator new[](size_t n) { asked = n; return malloc(n); }\n"
      "  void *operator new[](size_t n, int) { asked = n; return malloc(n); }\n"
      "  void operator delete[](void *p, size_t n) { printf(\"delete[] %s\\n\", n == asked ? \"whole\" : \"wrong\"); free(p); }\n"
      "};\n"
      "struct Derived : Sized { int w; };\n"
      "template <class T> struct Box {\n"
      "  T t;\n"
      "  void *operator new[](size_t n) { asked = n; return malloc(n); }\n"
      "  void operator delete[](void *p, size_t n) { printf(\"Box delete[] %s\\n\", n == asked ? \"whole\" : \"wrong\"); free(p); }\n"
      "};\n"
      "int main() {\n"
      "  Sized *a = new Sized[5];\n"
      "  a[4].v = 4;\n"
      "  delete[] a;\n"
      "  Sized *z = new Sized[0];\n"
      "  delete[] z;\n"
      "  Sized *c = new (3) Sized[2];\n"
      "  delete[] c;\n"
      "  Sized *i = new Sized[3]();\n"
      "  printf(\"zeroed %d %d %d\\n\", i[0].v, i[1].v, i[2].v);\n"
      "  delete[] i;\n"
      "  Derived *d = new Derived[2];\n"
      "  delete[] d;\n"
      "  Box<int> *b = new Box<int>[4];\n"
      "  delete[] b;\n"
      "  union { double align; char bytes[64]; } buf;\n"
      "  Sized *in_place = ::new (buf.bytes) Sized[2];\n"
      "  printf(\"in place at the start %d\\n\", (int)((char *)in_place - buf.bytes));\n"
      "  return 0;\n"
      "}\n";
  // The first parameter of an operator new must have exactly the type size_t, and the two
  // compilers disagree on that type, so the program spells it __SIZE_TYPE__. g++ predefines that
  // macro; the front end is given it here. The leading blank separates the option from the words
  // before it, and the inner quotes keep "unsigned long" inside one argument.
  const std::string words = " '-D__SIZE_TYPE__=unsigned long'";
  // The last argument is a label for the messages. It names the route, because both calls take the
  // same program and the same options and their failures would otherwise look alike.
  expect_cpp_program_runs_as_gpp(program, words, "sized operator delete[] (bitcode)");
  // Runs even when the bitcode comparison has recorded a failure, since a failed check inside a
  // called function does not by itself end the caller. A report with one failing route therefore
  // points at that route, and one with both points at what they share.
  expect_cpp_c_text_runs_as_gpp(program, words, "sized operator delete[] (C text)");
}

// The same through the bases: a chain of classes below the class with the sized operator
// delete[], classes below one without any, both under one class, a class that declares its
// own unsized one (and those below it), a virtual base and instances of a class template
// deriving from its parameter.
TEST(CxxConstructionRuns, ArrayDeleteThroughChainsOfBasesFindsTheOperatorDeleteTheBasesGive) {
  // Placed before the program text is put together, so that a skipped run does no work at all.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // A std::string rather than one literal, because the classes of the two chains are generated and
  // appended below. The order of the three parts is fixed: this part ends with the roots S0 and
  // N0, the loop derives from them, and the last part derives from the ends of the chains. S0
  // carries the operators that record and check the size; N0 declares none, so arrays of classes
  // below it alone use the global ones.
  std::string program =
      "extern \"C\" int printf(const char *, ...);\n"
      "extern \"C\" void *malloc(__SIZE_TYPE__);\n"
      "extern \"C\" void free(void *);\n"
      "typedef __SIZE_TYPE__ size_t;\n"
      "static size_t asked;\n"
      "struct S0 {\n"
      "  int v;\n"
      "  void *operator new[](size_t n) { asked = n; return malloc(n); }\n"
      "  void operator delete[](void *p, size_t n) { printf(\"sized %s\\n\", n == asked ? \"whole\" : \"wrong\"); free(p); }\n"
      "};\n"
      "struct N0 { int n; };\n";
  // Counts the classes in each chain including its root, so 12 gives S0 to S11 and N0 to N11. The
  // text appended after the loop names S11, N11 and S5 literally: with a smaller depth the program
  // would no longer compile, and with a larger one the added classes would go unused unless those
  // names were changed too.
  const int depth = 12;
  // Starts at 1 because the roots are already written, and goes upwards because a base must be
  // complete before a class derives from it. The first pass appends "struct S1 : S0 { int m1; };"
  // and the same for N1. The expression begins with a std::string so that + joins text instead of
  // working on pointers. Each level adds one int, so S11 holds 12 of them, 48 bytes, and new
  // S11[3] asks for 3 * 48 + 4 = 148.
  for (int i = 1; i < depth; ++i)
    for (const char *c : {"S", "N"})
      program += std::string("struct ") + c + std::to_string(i) + " : " + c + std::to_string(i - 1) +
                 " { int m" + std::to_string(i) + "; };\n";
  // Each class reaches its operator delete[] by another way. Both finds S0's through its second
  // base, as the N chain offers none; BelowV finds it through the virtual base; W<S11> through the
  // template's parameter. Own's unsized operator hides the sized one, also for BelowOwn, so these
  // two print "own" and the rest of the run calls print "sized whole". N11 and BelowW end up with
  // the global operators, which print nothing; they are deleted outside run, whose "name: " has no
  // line end of its own and relies on the class's operator to supply it.
  program +=
      "struct Both : N11, S11 { int b; };\n"
      "struct Own : S11 {\n"
      "  void *operator new[](size_t n) { asked = n; return malloc(n); }\n"
      "  void operator delete[](void *p) { printf(\"own\\n\"); free(p); }\n"
      "};\n"
      "struct BelowOwn : Own { int o; };\n"
      "struct V : virtual S5 { int x; };\n"
      "struct BelowV : V { int y; };\n"
      "template <class B> struct W : B { int w; };\n"
      "struct BelowW : W<N11> { int z; };\n"
      "template <class T> void run(const char *what) {\n"
      "  printf(\"%s: \", what);\n"
      "  T *a = new T[3];\n"
      "  delete[] a;\n"
      "}\n"
      "int main() {\n"
      "  run<S11>(\"S11\");\n"
      "  printf(\"N11\\n\");\n"
      "  delete[] new N11[3];\n"
      "  run<Both>(\"Both\");\n"
      "  run<Own>(\"Own\");\n"
      "  run<BelowOwn>(\"BelowOwn\");\n"
      "  run<BelowV>(\"BelowV\");\n"
      "  run<W<S11> >(\"W<S11>\");\n"
      "  printf(\"BelowW\\n\");\n"
      "  delete[] new BelowW[2];\n"
      "  return 0;\n"
      "}\n";
  // The operators of S0 and Own and the variable asked all take their type from the program's one
  // typedef, so this single definition settles it for the classes of both chains.
  const std::string words = " '-D__SIZE_TYPE__=unsigned long'";
  // The generated text is passed on as one program, exactly as a literal would be. The count g++
  // keeps must be found again for classes up to eleven levels below the operator that needs it.
  expect_cpp_program_runs_as_gpp(program, words, "operator delete[] of the bases (bitcode)");
  // The C-text route gets the same string and options, so the two routes differ only in how the
  // program is built. A lookup through the bases that went wrong in both would show as the same
  // differing line under both labels.
  expect_cpp_c_text_runs_as_gpp(program, words, "operator delete[] of the bases (C text)");
}

} // namespace
