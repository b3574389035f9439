// Copies of class objects proved by running them: each program must print and exit as
// g++'s build does. Copy-initialization, arguments passed by value and values returned
// call the class's copy constructor; temporaries are taken over, not copied; copy
// constructors and copy assignments the compiler declares copy bases and members in order
// through their own copy operations and keep the target's table pointers.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Both fields point at string literals, so a row owns no memory. The table relies on the order of
// the fields: they have the same type, so a row with the two exchanged would still compile and
// hand the description over as the program.
struct a_copy_program {
  // Tells which row a result belongs to, since the rows share one test; it reaches the run helper
  // as the last argument.
  const char *what;
  // A whole program in one literal. It includes no header, so it has to declare printf itself,
  // through COPY_TRACE or in its own first line.
  const char *source;
};

// A macro and not a constant, because only literals that stand side by side in the source are
// joined. Each operation leaves its mark in v: a copy adds 1 and an assignment adds 100, so a copy
// too many or too few changes the printed numbers as well as the trace. After A a(1), A b = a
// gives 2, A c(b) gives 3 and the parameter of take(c) gives 4; pass(e) copies 20 into its
// parameter as 21 and returns 22.
#define COPY_TRACE                                                                                  \
  "extern \"C\" int printf(const char *, ...);\n"                                                 \
  "struct A {\n  int v;\n  A() : v(0) { printf(\"A()\\n\"); }\n"                                   \
  "  A(int x) : v(x) { printf(\"A(%d)\\n\", v); }\n"                                                \
  "  A(const A &o) : v(o.v + 1) { printf(\"copy A(%d)\\n\", v); }\n"                                \
  "  A &operator=(const A &o) { v = o.v + 100; printf(\"assign A(%d)\\n\", v); return *this; }\n"  \
  "  ~A() { printf(\"~A(%d)\\n\", v); }\n};\n"

const a_copy_program copy_programs[] = {
    {"copy-initialization, direct initialization from an object, by-value arguments and a "
     "returned parameter call the copy constructor; a temporary or a call result initializes the "
     "object without a copy; a by-value argument dies after the call",
     COPY_TRACE
     "void take(A a) { printf(\"take %d\\n\", a.v); }\n"
     "A pass(A a) { return a; }\n"
     "A fresh(int x) { return A(x); }\n"
     "int main() {\n  A a(1);\n  A b = a;\n  A c(b);\n  take(c);\n  A d = A(10);\n"
     "  A e = fresh(20);\n  A f = pass(e);\n  take(fresh(30));\n"
     "  printf(\"%d %d %d %d %d %d\\n\", a.v, b.v, c.v, d.v, e.v, f.v);\n  return 0;\n}\n"},
    {"a copy constructor the compiler declares builds the bases, then the members in order, each "
     "by its own copy constructor (arrays element by element); other members are copied as they "
     "are; the copy gets its own class's table pointer, also when a derived object is copied into "
     "its base",
     COPY_TRACE
     "struct Base {\n  int b;\n  Base(int x) : b(x) {}\n"
     "  Base(const Base &o) : b(o.b + 1) { printf(\"copy Base(%d)\\n\", b); }\n"
     "  virtual int id() const { return 1; }\n  virtual ~Base() {}\n};\n"
     "struct Derived : Base {\n  int plain;\n  A first;\n  A pair[2];\n  char tag[3];\n"
     "  Derived(int x) : Base(x), plain(x * 2), first(x + 1) { tag[0] = 'a'; tag[1] = 'b'; tag[2] = 0; }\n"
     "  int id() const { return 2; }\n};\n"
     "struct Holder { Derived d; int k; Holder() : d(5), k(9) {} };\n"
     "int show(Base b) { return b.id() * 100 + b.b; }\n"
     "int main() {\n  Derived d(1);\n  Derived e = d;\n"
     "  printf(\"%d %d %d %d %d %s\\n\", e.b, e.plain, e.first.v, e.pair[0].v, e.pair[1].v, e.tag);\n"
     "  Base &r = e;\n  printf(\"virtual %d\\n\", r.id());\n  printf(\"show %d\\n\", show(d));\n"
     "  Holder h;\n  Holder h2 = h;\n  printf(\"%d %d %d\\n\", h2.d.first.v, h2.d.id(), h2.k);\n  return 0;\n}\n"},
    {"a copy assignment the compiler declares assigns the bases, then the members in order, "
     "through their own assignments where they have one (arrays element by element) and bytewise "
     "otherwise; the target keeps its table pointer",
     COPY_TRACE
     "struct Base {\n  int b;\n  Base() : b(0) {}\n"
     "  Base &operator=(const Base &o) { b = o.b + 1; printf(\"assign Base(%d)\\n\", b); return *this; }\n"
     "  virtual int id() const { return 1; }\n};\n"
     "struct Derived : Base {\n  int plain;\n  A first;\n  A pair[2];\n  char tag[3];\n"
     "  Derived(int x) : plain(x) { tag[0] = 'a' + x; tag[1] = 0; }\n  int id() const { return 2; }\n};\n"
     "struct More : Derived {\n  More() : Derived(9) {}\n  int id() const { return 3; }\n};\n"
     "int main() {\n  Derived d(1);\n  d.first.v = 7;\n  Derived f(2);\n  f = d;\n"
     "  printf(\"%d %d %d %d %s %d\\n\", f.b, f.plain, f.first.v, f.pair[1].v, f.tag, f.id());\n"
     "  More m;\n  Derived &part = m;\n  part = d;\n  printf(\"%d %d\\n\", m.plain, part.id());\n  return 0;\n}\n"},
    {"a class without constructors of its own whose member copies through routines gets a copy "
     "constructor and a copy assignment that call them; a class of plain members is still copied "
     "as it is",
     COPY_TRACE
     "struct P { A a; int k; };\nstruct Q { int x, y; };\n"
     "P give(P p) { return p; }\n"
     "int main() {\n  P p;\n  p.k = 4;\n  P r = give(p);\n  P t;\n  t = r;\n  Q q = {1, 2};\n  Q s = q;\n"
     "  printf(\"%d %d %d %d\\n\", r.a.v, r.k, t.a.v, s.y);\n  return 0;\n}\n"},
    {"a class copied bitwise has a copy assignment operator all the same: its address is taken "
     "and it is called through the pointer, in a class template instance too; assignments of "
     "such classes copy the object, from a derived object, through a converting constructor or "
     "a conversion function, beside an assignment operator of another form; an empty base "
     "assigned leaves the member that shares its byte",
     "extern \"C\" int printf(const char *, ...);\n"
     "struct P { int x, y; };\nstruct Q : P { int z; };\n"
     "struct A { int v; A() : v(0) {} A(int x) : v(x) {} };\n"
     "struct B { int w; operator P() const { P p = {w, w + 1}; return p; } };\n"
     "struct C { int c; C &operator=(int x) { c = x * 2; return *this; } };\n"
     "template <class T> struct W { T t; };\n"
     "struct E {};\nstruct R : E { unsigned m; };\n"
     "typedef P &(P::*p_assign)(const P &);\n"
     "void apply(p_assign f, P &to, const P &from) { (to.*f)(from); }\n"
     "int main() {\n  P a = {1, 2}, b = {3, 4};\n  p_assign f = &P::operator=;\n  apply(f, a, b);\n"
     "  printf(\"%d %d\\n\", a.x, a.y);\n"
     "  W<int> w1, w2;\n  w1.t = 6;\n  W<int> &(W<int>::*g)(const W<int> &) = &W<int>::operator=;\n"
     "  printf(\"%d\\n\", (w2.*g)(w1).t);\n"
     "  Q q;\n  q.x = 7;\n  q.y = 8;\n  q.z = 9;\n  a = q;\n  printf(\"%d %d\\n\", a.x, a.y);\n"
     "  A m;\n  m = 5;\n  B n = {20};\n  b = n;\n  C c1, c2;\n  c1 = 4;\n  c2 = c1;\n"
     "  P r = (a = b);\n"
     "  printf(\"%d %d %d %d %d %d\\n\", m.v, b.x, b.y, c1.c, c2.c, r.y);\n"
     "  R r1, r2;\n  r1.m = 0x11111111;\n  r2.m = 0x22222222;\n  (E &)r1 = (E &)r2;\n"
     "  printf(\"%x\\n\", r1.m);\n  return 0;\n}\n"},
    {"a static object initialized from another static is copied at start-up by the copy "
     "constructor, and each copy is destroyed at the end",
     COPY_TRACE
     "A first(3);\nA second = first;\n"
     "int main() {\n  printf(\"%d %d\\n\", first.v, second.v);\n  return 0;\n}\n"},
    {"a member of a class temporary or of a call's result is an object of its own: an object, a "
     "by-value argument or a returned value initialized from it copies it by the copy constructor, "
     "and the temporary destroys its own member",
     COPY_TRACE
     "struct B { A a; B() : a(5) {} };\n"
     "struct C { B b; };\n"
     "B make() { return B(); }\n"
     "void take(A a) { printf(\"take %d\\n\", a.v); }\n"
     "A out() { return make().a; }\n"
     "int main() {\n  A x = B().a;\n  take(make().a);\n  A y = C().b.a;\n  A z = out();\n"
     "  printf(\"%d %d %d\\n\", x.v, y.v, z.v);\n  return 0;\n}\n"},
};

// The rows are compared one after the other inside a single test, so a test filter selects all of
// them or none.
TEST(CxxCopyRuns, ProgramsRunAsGppBuilds) {
  // GTEST_SKIP returns from the test body, so this has to stand before the first run; a machine
  // without the tools then reports a skip and not a failure.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The empty second argument adds no option words; the member array test below passes
  // --exceptions in that place.
  for (const a_copy_program &c : copy_programs)
    expect_cpp_program_runs_as_gpp(c.source, "", c.what);
}

// A member array whose elements have an inline copy constructor of their own and a
// destructor or copy assignment is copied through the array runtime, which is handed the
// copy constructor: its body must be there though nothing else calls it.
const char *const member_array_copy_program = R"(extern "C" int printf(const char *, ...);
struct E {
  static int next; int id;
  E() : id(next++) { printf("E%d ", id); }
  E(const E &o) : id(o.id + 100) { printf("C%d ", id); }
  ~E() { printf("~%d ", id); }
  E &operator=(const E &o) { printf("A%d<-%d ", id, o.id); return *this; }
};
int E::next = 0;
struct Holder { E items[3]; int n; Holder() : n(3) {} };
struct Grid { E cells[2][2]; };
int main() {
  { Holder h; printf("\n"); Holder copy(h); printf("\n"); copy = h; printf("\n"); }
  printf("\n");
  { Grid g; printf("\n"); Grid g2 = g; printf("\n"); }
  printf("\n");
  return 0;
}
)";

// The ids tell the operations apart. Holder h prints E0 E1 E2 and its copy C100 C101 C102. The
// assignment prints A100<-0 A101<-1 A102<-2 and leaves the ids alone, so the destructors then run
// from ~102 down to ~100 and from ~2 down to ~0. Copies do not advance next, so Grid starts at E3,
// and its four cells are copied as C103 to C106, row by row.
TEST(CxxCopyRuns, MemberArraysOfClassesWithInlineCopyConstructorsCopyAsGppBuilds) {
  // A skip ends only the test that asks for it, so each test here needs its own guard.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Options and label are left to the helper's default arguments.
  expect_cpp_program_runs_as_gpp(member_array_copy_program);
  // The program throws nothing, so its trace must be the same with this option as without it.
  expect_cpp_program_runs_as_gpp(member_array_copy_program, " --exceptions", "with exceptions");
  // The same source goes through the C-text route as well. The empty options are written out
  // because the label comes after them.
  expect_cpp_c_text_runs_as_gpp(member_array_copy_program, "", "C text");
}

} // namespace
