// Classes with virtual bases proved by running them: each program must print and exit as
// g++'s build does. The most derived class builds the virtual bases once, with its own
// arguments, before the other bases, and its destructor destroys them after the others;
// conversions and virtual calls reach them through the objects' pointers; the compiler-
// declared constructors, destructors and copy operations do the same.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row of the two tables below. A row holds a complete program and no expected output, because
// its result is compared with that of g++'s build of the same text. A new case therefore needs
// only a new row, in the table whose options suit it.
struct a_virtual_base_program {
  // States the rule the program proves and goes to the helper as the case's label. The tests loop
  // over their rows, so this text is what tells one program from another inside a single test.
  const char *what;
  // The whole translation unit as one string literal. Each program declares printf itself and
  // includes no header, so it stands without any other file. What it does not print goes
  // unchecked, which is why constructors, destructors and final values all print.
  const char *source;
};

// A diamond whose most derived class gives the virtual base's arguments, run with and
// without exceptions.
const char *const diamond_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct A { int a; A(int x) : a(x) { printf(\"A(%d)\\n\", x); } A() : a(1) { printf(\"A()\\n\"); } virtual ~A() { printf(\"~A %d\\n\", a); } virtual int who() { return 1; } };\n"
    "struct B : virtual A { int b; B() : A(2), b(20) { printf(\"B %d\\n\", a); } ~B() { printf(\"~B\\n\"); } int who() { return 2; } };\n"
    "struct C : virtual A { int c; C() : A(3), c(30) { printf(\"C %d\\n\", a); } ~C() { printf(\"~C\\n\"); } virtual int cc() { return c; } };\n"
    "struct D : B, C { int d; D() : A(7), B(), C(), d(40) { printf(\"D %d %d %d %d\\n\", a, b, c, d); } ~D() { printf(\"~D\\n\"); } };\n"
    "struct E : D { E() : A(9) { printf(\"E %d\\n\", a); } };\n"
    "D gd;\n"
    "int main() {\n"
    "  { D d; A *pa = &d; printf(\"who %d a %d\\n\", pa->who(), pa->a); C *pc = &d; printf(\"cc %d a %d\\n\", pc->cc(), pc->a); B *pb = &d; printf(\"b.a %d\\n\", pb->a); }\n"
    "  { B b; printf(\"B alone a %d who %d\\n\", b.a, b.who()); }\n"
    "  { A *p = new D; printf(\"new who %d\\n\", p->who()); delete p; }\n"
    "  { E e; printf(\"E a %d who %d\\n\", e.a, e.who()); }\n"
    "  { D arr[2]; printf(\"arr %d %d\\n\", arr[0].a, arr[1].c); }\n"
    "  { D *v = new D[2]; delete[] v; }\n"
    "  static D sd;\n"
    "  printf(\"gd %d sd %d\\n\", gd.a, sd.a);\n"
    "  return 0;\n"
    "}\n";

// Programs that neither throw nor catch. In the diamond, D prints A(7), B 7, C 7, D 7 20 30 40:
// the 2 and 3 that B and C name for A are ignored, while B alone does use its 2. Calling who()
// through A * gives 2, since B's override is the only one. In the second program X builds W(8), V,
// N, X although N is written first, because virtual bases precede the others. In the copy
// constructor case A adds 100 per copy, so y.a is 107; a second copy made from y's own base would
// show as 207.
const a_virtual_base_program virtual_base_programs[] = {
    {"a diamond whose most derived class gives the virtual base's arguments: the virtual base is built once, before the bases, with those arguments (the intermediate classes' are ignored), and destroyed once after them; conversions to the virtual base and virtual calls through it; alone, an intermediate class builds it itself; new and delete through the virtual base, arrays, new[] and static objects",
     diamond_program},
    {"a virtual base that has a virtual base of its own, beside a non-virtual base: the virtual bases are built depth first and destroyed in reverse; a class with virtual bases as a member of another; virtual calls through references to the innermost virtual base",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct W { int w; W(int x = 1) : w(x) { printf(\"W(%d)\\n\", x); } virtual ~W() { printf(\"~W %d\\n\", w); } virtual int f() { return w; } };\n"
     "struct V : virtual W { int v; V() : W(2), v(5) { printf(\"V %d\\n\", w); } ~V() { printf(\"~V\\n\"); } int f() { return 100 + v; } };\n"
     "struct N { int n; N() : n(3) { printf(\"N\\n\"); } ~N() { printf(\"~N\\n\"); } };\n"
     "struct X : N, virtual V { int x; X() : W(8), x(9) { printf(\"X %d %d %d\\n\", w, v, x); } ~X() { printf(\"~X\\n\"); } };\n"
     "struct Y : virtual V, X { Y() : W(11) { printf(\"Y %d\\n\", f()); } };\n"
     "struct M { X member; int k; M() : k(4) { printf(\"M %d\\n\", member.w); } };\n"
     "int use(W &w) { return w.f(); }\n"
     "int main() {\n"
     "  { X x; printf(\"f %d %d\\n\", use(x), x.f()); }\n"
     "  { Y y; W *pw = &y; printf(\"y %d %d\\n\", pw->f(), pw->w); V *pv = &y; printf(\"pv %d\\n\", pv->v); }\n"
     "  { M m; printf(\"m %d\\n\", use(m.member)); }\n"
     "  { W *p = new Y; printf(\"%d\\n\", p->f()); delete p; }\n"
     "  { V vs[3]; printf(\"vs %d\\n\", vs[2].f()); }\n"
     "  return 0;\n"
     "}\n"},
    {"classes with virtual bases and no constructors of their own: the compiler-declared default and copy constructors and destructor build, copy and destroy the virtual base once",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int a; A() : a(5) { printf(\"A()\\n\"); } ~A() { printf(\"~A\\n\"); } };\n"
     "struct B : virtual A { int b; };\n"
     "struct C : virtual A { int c; virtual int f() { return 3; } };\n"
     "struct D : B, C { int f() { return 4; } };\n"
     "int main() {\n"
     "  D d; C *c = &d; printf(\"%d %d\\n\", c->f(), c->a);\n"
     "  B b; printf(\"%d\\n\", b.a);\n"
     "  D e(d); printf(\"%d\\n\", e.a);\n"
     "  D *p = new D; delete p;\n"
     "  return 0;\n"
     "}\n"},
    {"the compiler-declared copy constructor copies the virtual base once, by its own copy constructor, for the complete object only",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int a; A(int x) : a(x) {} A(const A &o) : a(o.a + 100) { printf(\"A copy %d\\n\", o.a); } virtual ~A() { printf(\"~A %d\\n\", a); } };\n"
     "struct B : virtual A { int b; B() : A(2), b(20) {} };\n"
     "struct C : virtual A { int c; C() : A(3), c(30) {} };\n"
     "struct D : B, C { int d; D() : A(7), d(40) {} };\n"
     "int main() {\n"
     "  D x; x.b = 21; x.c = 31; x.d = 41;\n"
     "  D y(x);\n"
     "  printf(\"y %d %d %d %d\\n\", y.a, y.b, y.c, y.d);\n"
     "  A *p = &y; printf(\"p %d\\n\", p->a);\n"
     "  B bb; B bc(bb); printf(\"bc %d %d\\n\", bc.a, bc.b);\n"
     "  return 0;\n"
     "}\n"},
    {"the compiler-declared copy assignment assigns a virtual base along each path, as g++'s build does",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int a; A(int x = 0) : a(x) {} A &operator=(const A &o) { printf(\"A= %d\\n\", o.a); a = o.a; return *this; } };\n"
     "struct B : virtual A { int b; B() : b(1) {} };\n"
     "struct C : virtual A { int c; C() : c(2) {} };\n"
     "struct D : B, C { int d; D() : A(5), d(3) {} };\n"
     "int main() {\n"
     "  D x, y; x.a = 9; x.b = 10; x.c = 11; x.d = 12;\n"
     "  y = x;\n"
     "  printf(\"%d %d %d %d\\n\", y.a, y.b, y.c, y.d);\n"
     "  B b1, b2; b1.a = 4; b2 = b1; printf(\"%d\\n\", b2.a);\n"
     "  return 0;\n"
     "}\n"},
    {"bases with virtual bases and compiler-declared constructors value-initialized in a constructor's list (\"B(), C()\"), one of them also a virtual base: each base's own part is zeroed, not the size of its complete class, and the part of the virtual-base table handed to it is kept",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int x; A() : x(10) { printf(\"A\\n\"); } virtual ~A() { printf(\"~A %d\\n\", x); } };\n"
     "struct B : virtual A { int b; };\n"
     "struct C : virtual A { int c; };\n"
     "struct D : B, virtual C { int d; D() : B(), C(), d(4) {} };\n"
     "struct E : B, virtual C { E() : C() {} };\n"
     "struct F : B, virtual C { F() : B() {} };\n"
     "int main() {\n"
     "  D *p = new D(); printf(\"%d %d %d %d\\n\", p->x, p->b, p->c, p->d); delete p;\n"
     "  { D d; printf(\"%d %d %d\\n\", d.x, d.b, d.c); }\n"
     "  { E e; printf(\"%d %d\\n\", e.x, e.c); }\n"
     "  { F f; printf(\"%d %d\\n\", f.x, f.b); }\n"
     "  return 0;\n"
     "}\n"},
};

// Programs run with exceptions on. In the first, the global when selects the one constructor that
// throws, and 0 selects none. With 3, E prints A(9), B, C, then ~B, ~A and caught 3: C has no ~C
// because its own constructor did not finish. With 1 nothing is destroyed, as A itself failed.
// With 6 only E throws, so the new D beside it is built and deleted normally. A's destructor is
// not virtual here, so the object must be deleted through D *, not A *. The diamond row throws
// nothing and checks that enabling exceptions leaves ordinary construction and destruction
// unchanged.
const a_virtual_base_program virtual_base_exception_programs[] = {
    {"an exception thrown by the virtual base, a base, a member or a body of a class with virtual bases destroys what was built, the virtual base once",
     "extern \"C\" int printf(const char*, ...);\n"
     "static int when;\n"
     "struct A { int a; A(int x) : a(x) { printf(\"A(%d)\\n\", x); if (when == 1) throw 1; } ~A() { printf(\"~A\\n\"); } };\n"
     "struct B : virtual A { B() : A(2) { printf(\"B\\n\"); if (when == 2) throw 2; } ~B() { printf(\"~B\\n\"); } };\n"
     "struct C : virtual A { C() : A(3) { printf(\"C\\n\"); if (when == 3) throw 3; } ~C() { printf(\"~C\\n\"); } };\n"
     "struct S { S() { printf(\"S\\n\"); if (when == 4) throw 4; } ~S() { printf(\"~S\\n\"); } };\n"
     "struct D : B, C { S s; D() : A(7) { printf(\"D\\n\"); if (when == 5) throw 5; } ~D() { printf(\"~D\\n\"); } };\n"
     "struct E : D { E() : A(9) { printf(\"E\\n\"); if (when == 6) throw 6; } };\n"
     "int main() {\n"
     "  for (when = 0; when <= 6; ++when) {\n"
     "    try { E e; printf(\"built\\n\"); } catch (int x) { printf(\"caught %d\\n\", x); }\n"
     "    try { D *d = new D; delete d; } catch (int x) { printf(\"caught new %d\\n\", x); }\n"
     "  }\n"
     "  return 0;\n"
     "}\n"},
    {"the diamond with exceptions enabled",
     diamond_program},
    {"a throw in a later base destroys the built base and the virtual base once",
     "extern \"C\" int printf(const char*, ...);\n"
     "struct A { int a; A(int x) : a(x) { printf(\"A(%d)\\n\", x); } ~A() { printf(\"~A\\n\"); } };\n"
     "struct B : virtual A { B() : A(2) { printf(\"B\\n\"); } ~B() { printf(\"~B\\n\"); } };\n"
     "struct C : virtual A { C(int t) : A(3) { printf(\"C\\n\"); if (t) throw 5; } ~C() { printf(\"~C\\n\"); } };\n"
     "struct D : B, C { D(int t) : A(7), B(), C(t) { printf(\"D\\n\"); } ~D() { printf(\"~D\\n\"); } };\n"
     "int main() {\n"
     "  try { D d(0); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
     "  try { D d(1); } catch (int e) { printf(\"caught %d\\n\", e); }\n"
     "  return 0;\n"
     "}\n"},
};

// Runs the first table with no extra options. Rows must print only values that are set: in the
// value-initialization program D lists B() and C(), so b and c are 0 beside x 10 and d 4, but E
// lists only C() and F only B(). E therefore prints c and not b, and F prints b and not c, since
// the other member is indeterminate and the two builds could differ over it.
TEST(CxxVirtualBaseRuns, ProgramsRunAsGppBuilds) {
  // The check has to come before the loop and in the test body itself: GTEST_SKIP returns from the
  // function it stands in, so in a helper it would not leave the test. A machine without the tools
  // then reports a skip, not a failure.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // All rows share one test, so a filter can't select a single program. A fatal assertion inside
  // the helper would return from the helper only, and the loop would still go on to the next row.
  for (const a_virtual_base_program &c : virtual_base_programs)
    expect_cpp_program_runs_as_gpp(c.source, "", c.what);
}

// Kept apart from the test above because its rows contain throw and try and need the option that
// enables them. Each trace must show ~A once for each finished A, whether the object was completed
// or abandoned halfway.
TEST(CxxVirtualBaseRuns, ExceptionsDestroyTheVirtualBaseOnce) {
  // The same guard is repeated because a skip ends only the test that issues it; the other test's
  // skip does not carry over.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The options string starts with a space, as the other option strings of these tests do; keep
  // that form when adding an option. It applies to every row of the table, so a program that must
  // run without exceptions belongs in the first table, and one wanted both ways, like the diamond,
  // goes in both.
  for (const a_virtual_base_program &c : virtual_base_exception_programs)
    expect_cpp_program_runs_as_gpp(c.source, " --exceptions", c.what);
}

} // namespace
