// Exceptions and the lifetimes of objects, proved by running the programs on both routes as
// g++'s build does: the copy of a caught object into a handler's parameter (an exception
// leaving it ends the program through terminate; one caught inside the copy does not); the
// temporaries of a new-initializer, which live to the end of the full expression: a throw
// after the object is built destroys them and leaves the memory to the object, one while it
// is built destroys them and frees the memory, and an allocation that gives null builds and
// destroys none of them; a return whose locals or temporaries throw
// while destroyed has its result, built already, destroyed too; an array built from a brace
// list whose temporary throws at the end of the initializer has all its elements destroyed.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// An aggregate with no constructor, so each row of the table is a plain brace list filled in
// member order. Both members are const char *, which means a row with the two swapped would still
// compile: the description goes first and the program second. The pointers refer to string
// literals, which last for the whole run, so nothing here owns or frees memory.
struct an_exception_lifetime_program {
  // Passed along with the program to both checks. All the rows run inside one test, so this text
  // is what tells one row from another.
  const char *what;
  // A whole C++ program with its own main, held in a raw string. Its text must not contain a
  // closing parenthesis directly followed by a double quote, since that would end the literal
  // early. The programs declare malloc and operator new with an unsigned size, which fits a 32-bit
  // target where size_t is unsigned int. Several have destructors that throw without
  // noexcept(false), so they depend on the rules before C++11; later rules make such destructors
  // noexcept, and the throw would call terminate instead of reaching a handler.
  const char *source;
};

// Most rows keep counters of live objects or blocks and return them from main, so a balanced run
// ends with 0. The first row differs: its main ends in return 1, and the 0 comes from exit in the
// terminate handler. There E(10) is copied as 11 and E(1) as 2, and both handlers run. E(20) is
// then rethrown with fault_now set, so the third copy raises Fault while the parameter is being
// built. That calls terminate, which prints "terminate copies 3", and neither remaining handler is
// entered.
const an_exception_lifetime_program exception_lifetime_programs[] = {
    {"a handler's parameter copied by a copy constructor: one that catches an exception of its own copies "
     "the object and the handler runs; one whose exception leaves it calls terminate (a rethrow in flight)",
     R"(#include <exception>
extern "C" int printf(const char *, ...);
extern "C" void exit(int);
struct Fault { };
int fault_now, copies;
struct E {
  int v;
  E(int x) : v(x) { }
  E(const E &o) : v(o.v + 1) {
    ++copies;
    try { if (o.v == 10) throw 3; } catch (int) { printf("copy caught its own\n"); }
    if (fault_now) throw Fault();
  }
  ~E() { printf("~E %d\n", v); }
};
void ends() { printf("terminate copies %d\n", copies); exit(0); }
void rethrows() {
  try { throw E(20); } catch (...) { fault_now = 1; throw; }
}
int main() {
  std::set_terminate(ends);
  try { throw E(10); } catch (E e) { printf("handler %d\n", e.v); }
  try { throw E(1); } catch (E e) { printf("handler %d\n", e.v); }
  try {
    try { rethrows(); } catch (E e) { printf("unreached %d\n", e.v); }
  } catch (...) { printf("unreached outer\n"); }
  return 1;
}
)"},
    {"temporaries of new-initializers destroyed by a throw later in the full expression (one, two, one built on "
     "one branch, in a nested new, through a placement form) and the memory kept; a constructor that throws "
     "has the temporaries destroyed and the memory freed",
     R"(extern "C" int printf(const char *, ...);
extern "C" void *malloc(unsigned);
extern "C" void free(void *);
int blocks, live;
struct A {
  int v;
  A(int x) : v(x) { ++live; printf("A%d\n", v); }
  A(const A &o) : v(o.v + 100) { ++live; printf("A copy %d\n", v); }
  ~A() { --live; printf("~A%d\n", v); }
};
struct B {
  int w;
  B(const A &a) : w(a.v) { printf("B%d\n", w); if (w == 7) throw 7; }
  B(A a, int) : w(a.v) { printf("B by value %d\n", w); }
  ~B() { printf("~B%d\n", w); }
  static void *operator new(unsigned n) { ++blocks; return malloc(n); }
  static void *operator new(unsigned n, int tag) { ++blocks; printf("new tag %d\n", tag); return malloc(n); }
  static void operator delete(void *p) { --blocks; printf("delete\n"); free(p); }
  static void operator delete(void *p, int tag) { --blocks; printf("delete tag %d\n", tag); free(p); }
};
struct H { B *b; H(B *p) : b(p) { printf("H\n"); } ~H() { delete b; } };
int fails(int k) { if (k) throw k; return 0; }
int take(B *b, int) { delete b; return 0; }
int main() {
  B *kept = 0;
  try { take(new B(A(1)), fails(0)), fails(1); } catch (int e) { printf("caught %d blocks %d live %d\n", e, blocks, live); }
  try { kept = new B((A(2), A(3))), fails(2); } catch (int e) { printf("caught %d blocks %d live %d\n", e, blocks, live); }
  delete kept;
  for (int c = 0; c < 2; ++c)
    try { kept = new B(c ? A(4) : A(5)), fails(3); } catch (int e) { printf("caught %d blocks %d live %d\n", e, blocks, live); delete kept; }
  try { H *h = new H(new B(A(6), 0)); delete h, fails(4); } catch (int e) { printf("caught %d blocks %d live %d\n", e, blocks, live); }
  try { kept = new (9) B(A(8)), fails(5); } catch (int e) { printf("caught %d blocks %d live %d\n", e, blocks, live); }
  delete kept;
  try { kept = new B(A(7)); } catch (int e) { printf("caught %d blocks %d live %d\n", e, blocks, live); }
  try { kept = new (9) B(A(7)); } catch (int e) { printf("caught %d blocks %d live %d\n", e, blocks, live); }
  return blocks + live;
}
)"},
    {"a new whose allocation function gives null (a class's operator new declared not to throw, a placement "
     "form of it) builds none of its initializer's temporaries and destroys none: alone, with two, with one "
     "on a branch, when a throw leaves the full expression, beside a new that builds them",
     R"(extern "C" int printf(const char *, ...);
extern "C" void *malloc(unsigned);
extern "C" void free(void *);
int live;
struct Quiet {};
const Quiet quiet = Quiet();
struct A {
  int v;
  A(int x) : v(x) { ++live; printf("A%d\n", v); }
  ~A() { --live; printf("~A%d\n", v); }
};
struct B {
  int w;
  B(const A &a) : w(a.v) { printf("B%d\n", w); if (w == 7) throw 7; }
  B(const A &a, const A &b) : w(a.v + b.v) { printf("B%d\n", w); }
  ~B() { printf("~B%d\n", w); }
  static bool full;
  static void *operator new(unsigned n) throw() { return full ? 0 : malloc(n); }
  static void *operator new(unsigned, const Quiet &) throw() { return 0; }
  static void operator delete(void *p) { printf("delete\n"); free(p); }
};
bool B::full = true;
int fails(int k) { if (k) throw k; return 0; }
int main() {
  B *p = new B(A(1));
  printf("null %d live %d\n", p == 0, live);
  p = new (quiet) B(A(2), A(3));
  printf("null %d live %d\n", p == 0, live);
  for (int c = 0; c < 2; ++c) {
    p = new B(c ? A(4) : A(5));
    printf("null %d live %d\n", p == 0, live);
  }
  try { p = new B(A(6)), fails(1); } catch (int e) { printf("caught %d live %d\n", e, live); }
  B::full = false;
  try { p = new B(A(6)), fails(1); } catch (int e) { printf("caught %d live %d\n", e, live); delete p; }
  try { p = new B(A(7)); } catch (int e) { printf("caught %d live %d\n", e, live); }
  for (int i = 0; i < 2; ++i) {
    B::full = i == 0;
    B *one = new B(A(8)), *two = (B::full = !B::full, new B(A(9), A(9)));
    printf("%d %d live %d\n", one != 0, two != 0, live);
    delete one; delete two;
  }
  return live;
}
)"},
    {"a return's result, built already, is destroyed when a local destroyed after it throws (a local before "
     "it, the named return object, one in an inner block, in a try block that catches it); the right operand "
     "of a comma is built as the result itself, also in a declaration",
     R"(extern "C" int printf(const char *, ...);
int live, destroyed;
struct X {
  int v;
  X(int x) : v(x) { ++live; }
  X(const X &o) : v(o.v + 10) { ++live; printf("copy X%d\n", v); }
  ~X() { --live; destroyed += v; if (v < 0) throw v; }
};
X local_after(int k) { X r(k); X x(-1); return X(2); }
X named_before_thrower(int k) { X r(k); X x(-3); r.v += 100; return r; }
X comma(int k) { return X(-4), X(k); }
X in_try(int k) { try { X x(-5); return X(k); } catch (int e) { printf("inner %d live %d\n", e, live); } return X(k + 1); }
X nested(int k) { X a(k); { X b(-6); if (k) return X(k + 1); } return X(0); }
template <class T> T comma_in_try(int k) { try { return T(-7), T(k); } catch (int) { } return T(k), T(k + 1); }
void report(int e) { printf("caught %d live %d destroyed %d\n", e, live, destroyed); destroyed = 0; }
int main() {
  try { X r = local_after(1); printf("unreached\n"); } catch (int e) { report(e); }
  try { X r = named_before_thrower(4); printf("unreached\n"); } catch (int e) { report(e); }
  try { X r = comma(5); printf("unreached\n"); } catch (int e) { report(e); }
  try { X r = in_try(6); printf("got %d live %d\n", r.v, live); } catch (int e) { printf("unreached %d\n", e); }
  try { X r = nested(7); printf("unreached\n"); } catch (int e) { report(e); }
  try { X r = comma_in_try<X>(8); printf("got %d live %d\n", r.v, live); } catch (int e) { printf("unreached %d\n", e); }
  { X r = (X(10), X(11)); printf("built %d live %d\n", r.v, live); }
  return live;
}
)"},
    {"a temporary of an array's brace list that throws while destroyed at the end of the initializer has every "
     "element destroyed (those the list leaves out too, built with a default argument or a default constructor; "
     "an array member of a structure)",
     R"(extern "C" int printf(const char *, ...);
int live, thrower;
struct T {
  int id;
  T(int i) : id(i) { }
  ~T() { if (id == thrower) throw id; }
};
struct E {
  int n;
  E(const T &t = T(0)) : n(t.id) { ++live; }
  E(int k) : n(k) { ++live; }
  ~E() { --live; printf("~E%d\n", n); }
};
struct F { int n; F() : n(9) { ++live; } ~F() { --live; printf("~F\n"); } };
struct W { E es[2]; F f; };
void report(int e) { printf("caught %d live %d\n", e, live); }
int main() {
  thrower = 5;
  try { E es[3] = { T(5) }; printf("unreached\n"); } catch (int e) { report(e); }
  thrower = 7;
  try { E es[3] = { 2, T(7) }; printf("unreached\n"); } catch (int e) { report(e); }
  thrower = 8;
  try { W w = { { T(8) } }; printf("unreached\n"); } catch (int e) { report(e); }
  thrower = -1;
  { E es[3] = { T(3) }; printf("built live %d\n", live); }
  return live;
}
)"},
};

// The two rows about new show why the position of the throw matters. In new B((A(2), A(3))),
// fails(2) the comma has already stored the pointer, so both temporaries are destroyed, the
// handler prints blocks 1 live 0, and a later delete frees the object. With new B(A(7)) the
// constructor itself throws 7: the block is released by the matching operator delete, and kept is
// not assigned, so it must not be deleted there. When operator new is declared throw() and returns
// null, the constructor's arguments are skipped too, so no line for A is printed.
TEST(CxxExceptionLifetimeRuns, ProgramsRunAsGppBuildsOnBothRoutes) {
  // Without the tools the test is reported as skipped, not failed. GTEST_SKIP returns from the
  // function it stands in, so it has to be in the test body itself, ahead of any helper that needs
  // the tools.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Two more rows, worked through. local_after(1) holds r = 1, x = -1 and the result 2; destroying
  // x throws -1, then the result and r are destroyed, which gives live 0 and destroyed -1 + 2 + 1
  // = 2. For E es[3] = { T(5) } the elements hold 5, 0 and 0, the last two from the default
  // argument; T(5) throws only once all three exist, so three destructors run before the handler
  // reports live 0.
  for (const an_exception_lifetime_program &p : exception_lifetime_programs) {
    // The programs print values that do not change from run to run, for example p == 0 rather than
    // the pointer itself, so what they write can be compared with another build's.
    expect_cpp_program_runs_as_gpp(p.source, " --exceptions", p.what);
    // The same source and option go through the second route, so a row added to the table has to
    // hold on both.
    expect_cpp_c_text_runs_as_gpp(p.source, " --exceptions", p.what);
  }
}

// The named return object is the result: a local built before it whose destructor throws at
// the return has it destroyed too, so nothing is left alive (g++ 12's build leaves it).
TEST(CxxExceptionLifetimeRuns, ANamedResultIsDestroyedWhenAnOlderLocalThrowsAtTheReturn) {
  // Each test repeats this check because a skip in one test does not carry over to the others.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // In named(2) the local x is built first and r second, and r.v becomes 3. At the return x is
  // destroyed and throws -1, taking live from 2 to 1. Destroying r brings it to 0, and main
  // returns that after the handler. An r left alive would give 1, and 10 would mean that no
  // exception reached main.
  const char *source = "int live;\n"
                       "struct X {\n"
                       "  int v;\n"
                       "  X(int x) : v(x) { ++live; }\n"
                       "  X(const X &o) : v(o.v) { ++live; }\n"
                       "  ~X() { --live; if (v < 0) throw v; }\n"
                       "};\n"
                       "X named(int k) { X x(-1); X r(k); r.v += 1; return r; }\n"
                       "int main() {\n"
                       "  try { X r = named(2); return 10; } catch (int) { }\n"
                       "  return live;\n"
                       "}\n";
  // This expects a fixed status instead of comparing with g++, because g++ 12's build leaves the
  // object alive and a comparison would demand that result.
  EXPECT_EQ(cpp_program_status(source, " --exceptions"), 0);
}

// A two-dimensional array whose brace list's temporary throws at the end: each element is
// destroyed once (g++ 12's build destroys the first row twice).
TEST(CxxExceptionLifetimeRuns, ATwoDimensionalArrayIsDestroyedOnceWhenATemporaryOfItsListThrows) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The list gives m[0][0] = 6 and m[0][1] = 1, and the second row is filled from the default
  // argument with 0 and 0. T(6) is the only temporary whose destructor throws, since those made
  // for the default argument have id 0. Four elements built and each destroyed once leave live 0
  // and destroyed 4, so main returns 0; the return 10 is reached only if nothing was thrown.
  const char *source = "int live, destroyed;\n"
                       "struct T { int id; T(int i) : id(i) { } ~T() { if (id == 6) throw id; } };\n"
                       "struct E {\n"
                       "  int n;\n"
                       "  E(const T &t = T(0)) : n(t.id) { ++live; }\n"
                       "  E(int k) : n(k) { ++live; }\n"
                       "  ~E() { --live; ++destroyed; }\n"
                       "};\n"
                       "int main() {\n"
                       "  try { E m[2][2] = { { T(6), 1 } }; return 10; } catch (int) { }\n"
                       "  return live + 2 * (destroyed != 4);\n"
                       "}\n";
  // Again a fixed status, as g++ 12 behaves differently for this program and cannot serve as the
  // reference.
  EXPECT_EQ(cpp_program_status(source, " --exceptions"), 0);
}

} // namespace
