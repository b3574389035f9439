// Nested classes, enumerations and typedefs of classes, classes of namespaces, local classes
// and local statics that share their names: each is defined in the C text under a name of its
// own (a local static's guard too), and the programs run as g++ builds them through the
// bitcode route, the C-text route and, split into units, through several objects.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>

#include "fe_run.h"

namespace {

// Two classes with a nested class and a nested enumeration of one name, two namespaces with
// a class of that name, and two routines with a local class of one name.
const char *const same_names_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Outer {\n"
    "  struct Inner { int v; Inner(int x) : v(x) {} int get() const { return v * 2; } };\n"
    "  enum Mode { Off, On = 5 };\n"
    "  Inner in;\n"
    "  Mode m;\n"
    "  Outer() : in(3), m(On) {}\n"
    "};\n"
    "struct Other {\n"
    "  struct Inner { double d; Inner() : d(1.5) {} double get() const { return d + 1; } };\n"
    "  enum Mode { A = 7, B };\n"
    "  Inner in;\n"
    "};\n"
    "namespace N { struct Inner { int q; Inner() : q(11) {} }; }\n"
    "namespace M { struct Inner { int q; Inner() : q(22) {} }; }\n"
    "int f() { struct L { int a; L() : a(4) {} int g() { return a + 1; } }; L l; return l.g(); }\n"
    "int g() { struct L { int b, c; L() : b(6), c(7) {} int g() { return b * c; } }; L l; return l.g(); }\n"
    "int main() {\n"
    "  Outer o; Other p; Outer::Inner x(9); Other::Inner y;\n"
    "  N::Inner n; M::Inner m;\n"
    "  printf(\"%d %d %f %d %d %d %d %d %d\\n\", o.in.get(), (int)o.m, p.in.get(), x.get(), (int)Other::B, n.q, m.q, f(), g());\n"
    "  printf(\"%f\\n\", y.get());\n"
    "  return 0;\n"
    "}\n";

// Classes nested two deep, a static member of a nested class, nested typedefs of one name and
// different types, enumerators of one name in two classes and two namespaces, a nested class
// reached only by its name, the nested class of a class template's two instances, local
// classes of one name in two blocks of a routine and a class nested in a local class.
const char *const deeper_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct A {\n"
    "  enum Color { Red, Green = 4, Blue };\n"
    "  typedef int Count;\n"
    "  struct B {\n"
    "    struct C { int z; C() : z(3) {} int get() const { return z; } };\n"
    "    C c; Count n;\n"
    "    B() : n(2) {}\n"
    "    static int made;\n"
    "  };\n"
    "  static Color pick(int k) { return k ? Blue : Red; }\n"
    "};\n"
    "int A::B::made = 17;\n"
    "struct D {\n"
    "  enum Color { Red = 10, Green, Blue };\n"
    "  typedef double Count;\n"
    "  struct B { Count q; B() : q(0.25) {} };\n"
    "};\n"
    "namespace P { enum Color { Red = 100, Green }; struct Node { int v; Node *next; }; }\n"
    "namespace Q { enum Color { Red = 200, Green }; struct Node { double w; Node *next; }; }\n"
    "struct Holder { struct Only { int x; }; };   // reached only by name\n"
    "template <class T> struct List {\n"
    "  struct Node { T v; Node *next; Node(T x, Node *n) : v(x), next(n) {} };\n"
    "  Node *head;\n"
    "  List() : head(0) {}\n"
    "  void push(T x) { head = new Node(x, head); }\n"
    "  T sum() const { T s = 0; for (Node *p = head; p; p = p->next) s += p->v; return s; }\n"
    "};\n"
    "int twice(int k) {\n"
    "  if (k > 0) { struct L { int a; L(int x) : a(x * 2) {} }; L l(k); return l.a; }\n"
    "  else { struct L { int a, b; L(int x) : a(x), b(-x * 2) {} }; L l(k); return l.b; }\n"
    "}\n"
    "int three(int k) {\n"
    "  struct L { struct In { int m; In() : m(3) {} }; In in; int get(int x) { return x * in.m; } };\n"
    "  L l; return l.get(k);\n"
    "}\n"
    "int main() {\n"
    "  A::B b; D::B d; A::Color c = A::pick(1); D::Color e = D::Green;\n"
    "  Holder::Only o; o.x = 9;\n"
    "  P::Node pn = { 1, 0 }; Q::Node qn = { 2.5, 0 };\n"
    "  List<int> li; li.push(3); li.push(4);\n"
    "  List<double> ld; ld.push(0.5); ld.push(1.25);\n"
    "  printf(\"%d %d %d %d %f %d %d\\n\", b.c.get(), b.n, A::B::made, (int)c, d.q, (int)e, o.x);\n"
    "  printf(\"%d %d %d %f\\n\", (int)P::Green, (int)Q::Red, pn.v, qn.w);\n"
    "  printf(\"%d %f %d %d %d\\n\", li.sum(), ld.sum(), twice(5), twice(-4), three(7));\n"
    "  A::Count n = 5; D::Count m = 1.5;\n"
    "  printf(\"%d %f %d\\n\", n, m, (int)A::Green + (int)D::Red);\n"
    "  return 0;\n"
    "}\n";

TEST(CxxNestedClassRuns, ClassesOfOneNameInClassesNamespacesAndRoutinesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(same_names_program, "", "same names");
  expect_cpp_program_runs_as_gpp(deeper_program, "", "deeper nesting");
}

TEST(CxxCText, ClassesOfOneNameInClassesNamespacesAndRoutinesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_c_text_runs_as_gpp(same_names_program, "", "same names");
  expect_cpp_c_text_runs_as_gpp(deeper_program, "", "deeper nesting");
  expect_cpp_c_text_runs_as_gpp(deeper_program, " --rtti --exceptions", "deeper nesting, --rtti --exceptions");
}

// The C text names a nested type by its class or namespace, a class template instance by its
// arguments, the enumerators of a nested enumeration by their class, and a class local to a
// routine by its scope and routine.
TEST(CxxCText, NestedTypesAreWrittenUnderTheirQualifiedNames) {
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"), same_names_program);
  write_file_text(dir.file("t.cpp"),
                  "template <class T> struct Box { struct Cell { T v; }; Cell c; };\n"
                  "Box<int> b;\n"
                  "int main() { return b.c.v; }\n");
  for (const char *source : {"p", "t"}) {
    std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() + "/qkfront' --little_endian --cpu=qk500 --gen_c_file_name '" +
                      dir.file(std::string(source) + ".int.c") + "' '" + dir.file(std::string(source) + ".cpp") +
                      "' >'" + dir.file("fe.log") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("fe.log"));
  }
  std::string text = read_file_text(dir.file("p.int.c"));
  for (const char *expected : {"struct __Q2_5Outer5Inner {", "struct __Q2_5Other5Inner {", "struct __Q2_1N5Inner {",
                                "struct __Q2_1M5Inner {", "enum __Q2_5Outer4Mode { Off__5Outer, On__5Outer = 5}",
                                "struct L__L1__f__Fv {", "struct L__L1__g__Fv {"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  std::string instance = read_file_text(dir.file("t.int.c"));
  for (const char *expected : {"struct Box__tm__2_i {", "struct __Q2_12Box__tm__2_i4Cell {"})
    EXPECT_NE(instance.find(expected), std::string::npos) << expected << "\n" << instance;
}

// A header with a class holding a nested class and enumeration, a class template with a
// nested class, an inline function template and a namespace class; the units share them and
// each has a local class of one name.
const char *const units_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Shape {\n"
    "  struct Box { int w, h; Box(int a, int b) : w(a), h(b) {} int area() const { return w * h; } };\n"
    "  enum Kind { Round, Square };\n"
    "  Shape(Kind k) : kind(k) { ++count; }\n"
    "  virtual ~Shape() { --count; }\n"
    "  virtual int area() const = 0;\n"
    "  virtual const char *name() const { return \"shape\"; }\n"
    "  Box bounds() const { return Box(side(), side()); }\n"
    "  virtual int side() const = 0;\n"
    "  Kind kind;\n"
    "  static int count;\n"
    "};\n"
    "struct Sq : Shape {\n"
    "  int s;\n"
    "  Sq(int k) : Shape(Square), s(k) {}\n"
    "  int area() const { return s * s; }\n"
    "  int side() const { return s; }\n"
    "  const char *name() const { return \"sq\"; }\n"
    "};\n"
    "template <class T> struct Stack {\n"
    "  struct Cell { T v; Cell *next; };\n"
    "  Cell *top; int n;\n"
    "  Stack() : top(0), n(0) {}\n"
    "  void push(T v) { Cell *c = new Cell; c->v = v; c->next = top; top = c; ++n; }\n"
    "  T pop() { Cell *c = top; T v = c->v; top = c->next; delete c; --n; return v; }\n"
    "};\n"
    "template <class T> inline T biggest(T a, T b) { return a < b ? b : a; }\n"
    "namespace geo { struct Box { double x; Box() : x(0.5) {} }; int made(); }\n"
    "Shape *make_round(int r);\n"
    "int sum_areas(Shape **s, int n);\n"
    "int local_tally(int k);\n";

const char *const units_main =
    "#include \"shapes.h\"\n"
    "int local_tally_main(int k) { struct T { int v; T(int x) : v(x + 100) {} }; T t(k); return t.v; }\n"
    "int main() {\n"
    "  Shape *s[3] = { new Sq(2), make_round(3), new Sq(4) };\n"
    "  printf(\"count %d\\n\", Shape::count);\n"
    "  printf(\"areas %d\\n\", sum_areas(s, 3));\n"
    "  for (int i = 0; i < 3; ++i) printf(\"%s %d %d\\n\", s[i]->name(), s[i]->bounds().area(), (int)s[i]->kind);\n"
    "  Stack<int> st; st.push(4); st.push(9);\n"
    "  int top = st.pop(); printf(\"pop %d %d big %d\\n\", top, st.n, biggest(3, 8));\n"
    "  Shape::Box b(2, 5); geo::Box g;\n"
    "  printf(\"box %d %f %d\\n\", b.area(), g.x, geo::made());\n"
    "  printf(\"tally %d %d\\n\", local_tally(5), local_tally_main(5));\n"
    "  for (int i = 0; i < 3; ++i) delete s[i];\n"
    "  printf(\"count %d\\n\", Shape::count);\n"
    "  return 0;\n"
    "}\n";

const char *const units_other =
    "#include \"shapes.h\"\n"
    "int Shape::count = 0;\n"
    "struct Round : Shape {\n"
    "  int r;\n"
    "  Round(int k) : Shape(Shape::Round), r(k) {}\n"
    "  int area() const { return 3 * r * r; }\n"
    "  int side() const { return 2 * r; }\n"
    "  const char *name() const { return \"round\"; }\n"
    "};\n"
    "Shape *make_round(int r) { return new Round(r); }\n"
    "int sum_areas(Shape **s, int n) {\n"
    "  Stack<Shape *> st; int total = 0;\n"
    "  for (int i = 0; i < n; ++i) st.push(s[i]);\n"
    "  while (st.n) total += st.pop()->area();\n"
    "  return biggest(total, 0);\n"
    "}\n"
    "int local_tally(int k) { struct T { int v; T(int x) : v(x * 3) {} }; T t(k); return t.v; }\n"
    "int geo::made() { Box b; return (int)(b.x * 10); }\n";

TEST(CxxMultiUnitRuns, NestedAndLocalClassesSharedByUnitsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::vector<std::pair<std::string, std::string>> files = {
      {"main.cpp", units_main}, {"shapes.h", units_header}, {"other.cpp", units_other}};
  expect_cpp_units_run_as_gpp(files, "", "nested and local classes");
  expect_cpp_units_run_as_gpp(files, " --rtti --exceptions", "nested and local classes, --rtti --exceptions");
}

// Local statics of one name in two routines, two blocks of one routine, two instances of a
// function template, a local class's member and a member function: each is initialized once,
// on its first pass, by the guard of its own.
const char *const local_statics_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Noisy {\n"
    "  int v;\n"
    "  Noisy(int x) : v(x) { printf(\"Noisy(%d)\\n\", x); }\n"
    "  ~Noisy() { printf(\"~Noisy(%d)\\n\", v); }\n"
    "};\n"
    "int twice(int x) { return x * 2; }\n"
    "int f() { static int n = twice(3); static Noisy k(1); return ++n + k.v++; }\n"
    "int g() { static int n = twice(10); { static Noisy k(2); return ++n + k.v++; } }\n"
    "int blocks(int which) {\n"
    "  if (which) { static int n = twice(50); return ++n; }\n"
    "  else { static int n = twice(70); return ++n; }\n"
    "}\n"
    "template <class T> T tick(T step) { static T total = T(twice(1)); total += step; return total; }\n"
    "int local_class(int x) {\n"
    "  struct Acc { static int add(int v) { static int sum = twice(1); sum += v; return sum; } };\n"
    "  return Acc::add(x);\n"
    "}\n"
    "struct Meter { int read() { static int n = twice(4); return ++n; } };\n"
    "int main() {\n"
    "  int a = f(); int b = f(); int c = g(); int d = g();\n"
    "  printf(\"%d %d %d %d\\n\", a, b, c, d);\n"
    "  int e = blocks(1); int e2 = blocks(0); int e3 = blocks(1);\n"
    "  printf(\"%d %d %d\\n\", e, e2, e3);\n"
    "  int t1 = tick(3); long t2 = tick(4L); int t3 = tick(5);\n"
    "  printf(\"%d %ld %d\\n\", t1, t2, t3);\n"
    "  int l1 = local_class(2); int l2 = local_class(7);\n"
    "  Meter m; int m1 = m.read(); int m2 = m.read();\n"
    "  printf(\"%d %d %d %d\\n\", l1, l2, m1, m2);\n"
    "  return 0;\n"
    "}\n";

TEST(CxxLocalStaticRuns, StaticsOfOneNameInRoutinesBlocksAndInstancesKeepTheirOwnGuards) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(local_statics_program, "", "local statics");
}

TEST(CxxCText, StaticsOfOneNameInRoutinesBlocksAndInstancesKeepTheirOwnGuards) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_c_text_runs_as_gpp(local_statics_program, "", "local statics");
  expect_cpp_c_text_runs_as_gpp(local_statics_program, " --exceptions", "local statics, --exceptions");
}

// A local static whose initialization throws is not initialized: the next call tries again.
const char *const throwing_local_static_program = R"(extern "C" int printf(const char*, ...);
int attempts = 0;
struct Fragile { int v; Fragile() : v(0) { if (++attempts < 3) throw attempts; v = attempts * 10; } ~Fragile() { printf("~Fragile %d\n", v); } };
int get() { static Fragile f; return f.v; }
int twice() { static int n = attempts == 5 ? 7 : throw 1.5; return 2 * n; }
int main() {
  for (int i = 0; i < 4; i++) {
    try { printf("got %d\n", get()); } catch (int e) { printf("failed %d\n", e); }
  }
  for (int i = 0; i < 3; i++) {
    try { printf("twice %d\n", twice()); } catch (double) { printf("again\n"); attempts++; }
  }
  return 0;
}
)";

TEST(CxxLocalStaticRuns, AStaticWhoseInitializationThrowsIsInitializedByTheNextCall) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(throwing_local_static_program, " --exceptions", "throwing local static");
  expect_cpp_c_text_runs_as_gpp(throwing_local_static_program, " --exceptions", "throwing local static, C text");
}

// The guards of local statics are unnamed (each its own variable), except those of the
// statics of inline routines that the units share, named after the promoted static (its
// scope and routine in the name).
TEST(CxxCText, GuardsOfLocalStaticsAreUnnamedOrNamedAfterTheirPromotedStatic) {
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"), local_statics_program);
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() + "/qkfront' --little_endian --cpu=qk500 --gen_c_file_name '" +
                    dir.file("p.int.c") + "' '" + dir.file("p.cpp") + "' >'" + dir.file("fe.log") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("fe.log"));
  std::string text = read_file_text(dir.file("p.int.c"));
  for (size_t at = text.find("__LSG__"); at != std::string::npos; at = text.find("__LSG__", at + 1)) {
    size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", at);
    std::string name = text.substr(at, end - at);
    EXPECT_NE(name.find("__L", 7), std::string::npos) << name;
  }
}

// Local classes of inline functions and function templates that both units use, and local
// statics of one name in a routine of each unit.
const char *const locals_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "int twice(int x);\n"
    "inline int scaled(int x) {\n"
    "  struct Scale { int k; Scale(int v) : k(v * 3) {} int apply(int y) const { return y * k; } };\n"
    "  Scale s(2);\n"
    "  return s.apply(x);\n"
    "}\n"
    "template <class T> T summed(T a, T b) {\n"
    "  struct Pair { T x, y; T sum() const { return x + y; } };\n"
    "  Pair p = { a, b };\n"
    "  return p.sum();\n"
    "}\n"
    "template <class T> T first_seen(T v) { static T seen = v; return seen; }\n"
    "int in_other(int k);\n";

const char *const locals_main =
    "#include \"locals.h\"\n"
    "int twice(int x) { return x * 2; }\n"
    "int count() { static int n = twice(5); return ++n; }\n"
    "int main() {\n"
    "  int a = scaled(2); int b = summed(3, 4); double c = summed(1.5, 2.0);\n"
    "  printf(\"%d %d %.1f\\n\", a, b, c);\n"
    "  int d = count(); int e = in_other(1); int f = count(); int g = in_other(2);\n"
    "  printf(\"%d %d %d %d\\n\", d, e, f, g);\n"
    "  int h = first_seen(7); int i = first_seen(9);\n"
    "  printf(\"%d %d\\n\", h, i);\n"
    "  return 0;\n"
    "}\n";

const char *const locals_other =
    "#include \"locals.h\"\n"
    "static int count() { static int n = twice(50); return ++n; }\n"
    "int in_other(int k) { return count() * 10 + scaled(k) + summed(k, 1) + (int)summed(0.5, 0.5); }\n";

TEST(CxxMultiUnitRuns, LocalClassesOfInlineRoutinesAndTemplatesAndLocalStaticsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_units_run_as_gpp({{"main.cpp", locals_main}, {"locals.h", locals_header}, {"other.cpp", locals_other}},
                              " --instantiate local", "local entities over two units");
}

} // namespace
