// C++ programs of several units sharing a header, proved by running them against g++'s
// builds, and where each unit puts the virtual tables of a class.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Classes with and without a key function, inline members, static members, templates used in
// both units (local instances) and objects made in one unit and used in the other.
const char *const shapes_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Shape {\n"
    "  Shape() { ++count; }\n"
    "  virtual ~Shape() { --count; }\n"
    "  virtual int area() const = 0;\n"
    "  virtual const char *name() const { return \"shape\"; }\n"
    "  static int count;\n"
    "};\n"
    "struct Square : Shape {\n"
    "  int s;\n"
    "  Square(int v) : s(v) {}\n"
    "  int area() const;\n"
    "  const char *name() const { return \"square\"; }\n"
    "};\n"
    "struct Rect : Shape {\n"
    "  int w, h;\n"
    "  Rect(int a, int b) : w(a), h(b) {}\n"
    "  int area() const { return w * h; }\n"
    "};\n"
    "template <class T> struct Box {\n"
    "  T v;\n"
    "  Box(T x) : v(x) {}\n"
    "  T get() const { return v; }\n"
    "  virtual T twice() const { return v + v; }\n"
    "};\n"
    "template <class T> T biggest(T a, T b) { return a < b ? b : a; }\n"
    "inline int helper(int x) { return x * 3; }\n"
    "int use_b(Shape &s);\n"
    "Shape *make_in_b(int k);\n"
    "int box_in_b();\n";

// Square's key function, area, is defined here, so this unit owns its table. The traced output
// starts with 9, 10, square, shape, because Rect keeps the base's name. use_b then gives 9 + 3 + 2
// = 14 and 10 + 3 + 2 = 15. The even argument 4 yields a Square of area 16 and the odd 7 a Rect of
// area 14. Both print count=3, which needs the constructors run in the other unit to update the
// one Shape::count defined here. After both deletes the last line is count=2, for q and r.
const char *const shapes_main =
    "#include \"shape.h\"\n"
    "int Shape::count = 0;\n"
    "int Square::area() const { return s * s; }\n"
    "int main() {\n"
    "  Square q(3);\n"
    "  Rect r(2, 5);\n"
    "  printf(\"%d %d %s %s\\n\", q.area(), r.area(), q.name(), r.name());\n"
    "  printf(\"%d %d\\n\", use_b(q), use_b(r));\n"
    "  Shape *p = make_in_b(4);\n"
    "  printf(\"%s %d count=%d\\n\", p->name(), p->area(), Shape::count);\n"
    "  delete p;\n"
    "  p = make_in_b(7);\n"
    "  printf(\"%s %d count=%d\\n\", p->name(), p->area(), Shape::count);\n"
    "  delete p;\n"
    "  Box<int> b(21);\n"
    "  printf(\"%d %d\\n\", b.twice(), box_in_b());\n"
    "  printf(\"%d %d %d\\n\", biggest(3, 9), biggest<long>(5, 2), helper(4));\n"
    "  printf(\"count=%d\\n\", Shape::count);\n"
    "  return 0;\n"
    "}\n";

// This unit creates Squares without defining Square::area, so it has to refer to the table of the
// other unit, while Rect and Box have no key function and are needed in both. box_in_b adds 8 from
// the virtual twice, 4 from get and 3 from the double instance, which makes 15.
const char *const shapes_other =
    "#include \"shape.h\"\n"
    "int use_b(Shape &s) { return s.area() + helper(1) + biggest(1, 2); }\n"
    "Shape *make_in_b(int k) { if (k & 1) return new Rect(k, 2); return new Square(k); }\n"
    "int box_in_b() {\n"
    "  Box<int> b(4);\n"
    "  Box<double> d(1.5);\n"
    "  Box<int> *p = &b;\n"
    "  return p->twice() + b.get() + (int)d.twice();\n"
    "}\n";

TEST(CxxMultiUnitRuns, VirtualTablesInlineMembersAndTemplatesOfASharedHeaderLinkOnce) {
  // GTEST_SKIP returns from the function it stands in, so the check is written in the test body
  // itself; inside a helper it would leave only the helper and the test would go on.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // The name in the header's pair has to be the one the units write in their #include lines. The
  // option string starts with a space, as in the other calls that pass options.
  expect_cpp_units_run_as_gpp({{"a.cpp", shapes_main}, {"shape.h", shapes_header}, {"b.cpp", shapes_other}},
                              " --instantiate local", "shapes over two units");
}

// typeid and dynamic_cast of objects whose class has its table in another unit (or one in
// each), and an exception thrown two units away from its handler with destructors run on
// the way.
const char *const kinds_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "#include <typeinfo>\n"
    "struct Base {\n"
    "  virtual ~Base() {}\n"
    "  virtual int id() const { return 1; }\n"
    "};\n"
    "struct Left : Base {\n"
    "  int id() const;\n"
    "};\n"
    "struct Right : Base {\n"
    "  int id() const { return 3; }\n"
    "};\n"
    "struct Error {\n"
    "  int code;\n"
    "  Error(int c) : code(c) { printf(\"Error(%d)\\n\", c); }\n"
    "  Error(const Error &e) : code(e.code) {}\n"
    "  ~Error() { printf(\"~Error(%d)\\n\", code); }\n"
    "};\n"
    "struct Guard {\n"
    "  const char *n;\n"
    "  Guard(const char *s) : n(s) { printf(\"enter %s\\n\", n); }\n"
    "  ~Guard() { printf(\"leave %s\\n\", n); }\n"
    "};\n"
    "Base *make(int k);\n"
    "const std::type_info &kind_of(Base *b);\n"
    "void fail_in_c(int depth);\n";

// make(1), make(2) and make(0) give a Left, a Right and a plain Base, so the first line is 2 3 1.
// The type tests give 1 1 1, then 1 0, then right and none. The failing cast is applied to a
// pointer, so it yields null; a cast to a reference would throw instead. The handler takes Error
// by reference, so it makes no further copy whose destructor would print.
const char *const kinds_main =
    "#include \"kinds.h\"\n"
    "int main() {\n"
    "  Base *l = make(1), *r = make(2), *b = make(0);\n"
    "  printf(\"%d %d %d\\n\", l->id(), r->id(), b->id());\n"
    "  printf(\"%d %d %d\\n\", typeid(*l) == typeid(Left), typeid(*r) == typeid(Right), typeid(*b) == typeid(Base));\n"
    "  printf(\"%d %d\\n\", kind_of(l) == typeid(Left), kind_of(r) == typeid(Left));\n"
    "  printf(\"%s\\n\", dynamic_cast<Right *>(r) ? \"right\" : \"none\");\n"
    "  printf(\"%s\\n\", dynamic_cast<Left *>(r) ? \"left\" : \"none\");\n"
    "  try {\n"
    "    Guard g(\"main\");\n"
    "    fail_in_c(2);\n"
    "  } catch (Error &e) {\n"
    "    printf(\"caught %d\\n\", e.code);\n"
    "  }\n"
    "  delete l;\n"
    "  delete r;\n"
    "  delete b;\n"
    "  return 0;\n"
    "}\n";

// Left::id is the key function of Left, so the table of Left belongs to this unit and main
// compares against type information that it does not own. kind_of dereferences a polymorphic
// pointer, so typeid reports the dynamic type: Left for l, even though the parameter is a Base
// pointer.
const char *const kinds_made =
    "#include \"kinds.h\"\n"
    "int Left::id() const { return 2; }\n"
    "Base *make(int k) { if (k == 1) return new Left; if (k == 2) return new Right; return new Base; }\n"
    "const std::type_info &kind_of(Base *b) { return typeid(*b); }\n";

// fail_in_c(2) enters deeper, deeper and bottom before it throws 7. Unwinding must then print
// leave bottom, leave deeper twice and leave main before the handler prints caught 7, and
// ~Error(7) comes last. Error's copy constructor prints nothing but its destructor does, so an
// extra copy of the thrown object would show up as a second ~Error line.
const char *const kinds_thrown =
    "#include \"kinds.h\"\n"
    "void fail_in_c(int depth) {\n"
    "  Guard g(depth ? \"deeper\" : \"bottom\");\n"
    "  if (depth == 0) throw Error(7);\n"
    "  fail_in_c(depth - 1);\n"
    "}\n";

TEST(CxxMultiUnitRuns, TypeIdentitiesAndExceptionsCrossUnits) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // The program uses typeid and dynamic_cast as well as throw, so both options are passed.
  expect_cpp_units_run_as_gpp(
      {{"a.cpp", kinds_main}, {"kinds.h", kinds_header}, {"b.cpp", kinds_made}, {"c.cpp", kinds_thrown}},
      " --rtti --exceptions", "typeid, dynamic_cast and exceptions over three units");
}

// Each unit has helpers of the same names in an unnamed namespace, defined before anything
// with external linkage (the second unit has no external routine at all): they stay apart.
TEST(CxxMultiUnitRuns, UnnamedNamespaceHelpersOfTheSameNameStayInTheirUnits) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // Table's two members are only declared here; the second unit defines them and the first one
  // prints them, which makes the second unit's private results visible to main.
  const char *header =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct Table { static int base; static int scaled; };\n"
      "int first();\n";
  // first() must use this unit's own helper and Local::n, giving 10 + 1 = 11. The whole line is 11
  // 21 42, and a mix-up of either name between the units changes at least one of the numbers.
  const char *main_unit =
      "#include \"table.h\"\n"
      "namespace { int helper() { return 10; } struct Local { static int n; }; }\n"
      "int Local::n = 1;\n"
      "int first() { return helper() + Local::n; }\n"
      "int main() { printf(\"%d %d %d\\n\", first(), Table::base, Table::scaled); return 0; }\n";
  // Both values come from initializers that depend on a call, and they have to be in place when
  // main in the other unit reads them. base is 7 * 3 = 21 and scaled is 42. Within one unit,
  // initialization follows the order of definition, so base has to stay above scaled.
  const char *other_unit =
      "#include \"table.h\"\n"
      "namespace { int helper() { return 7; } struct Local { static int n; }; }\n"
      "int Local::n = 3;\n"
      "int Table::base = helper() * Local::n;\n"
      "int Table::scaled = Table::base * 2;\n";
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"table.h", header}, {"b.cpp", other_unit}}, "",
                              "unnamed namespaces in two units");
}
// Each unit has a static routine of the same name with a local class of the same name
// derived from a shared base: two types, told apart by typeid and by a handler in either
// unit, also a class nested in the local one.
TEST(CxxMultiUnitRuns, LocalClassesOfStaticRoutinesOfTheSameNameAreTypesOfTheirUnits) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // B has a virtual destructor, which makes it polymorphic; without that, typeid(*a) and typeid(e)
  // would give the static type B and the comparisons would say nothing about the local classes.
  const char *header =
      "#include <typeinfo>\n"
      "extern \"C\" int printf(const char *, ...);\n"
      "struct B { virtual ~B() {} };\n"
      "B *other(); void throw_other(); const std::type_info &other_inner();\n";
  // The expected lines are 0 1, then 0, 0 and 1: objects made here share one type, while those of
  // the other unit have another. typeid(*make(0)) really calls make, since the operand of typeid
  // is evaluated when it is a polymorphic lvalue. Both handlers catch by B & so that they accept
  // either D and leave the comparison to tell them apart.
  const char *main_unit =
      "#include \"shared.h\"\n"
      "static B *make(int n) { struct D : B { struct In {}; }; if (n) throw D(); return new D; }\n"
      "static const std::type_info &inner() { struct D { struct In {}; }; return typeid(D::In); }\n"
      "int main() {\n"
      "  B *a = make(0), *b = other();\n"
      "  printf(\"%d %d\\n\", typeid(*a) == typeid(*b), typeid(*a) == typeid(*make(0)));\n"
      "  printf(\"%d\\n\", inner() == other_inner());\n"
      "  try { throw_other(); } catch (B &e) { printf(\"%d\\n\", typeid(e) == typeid(*a)); }\n"
      "  try { make(1); } catch (B &e) { printf(\"%d\\n\", typeid(e) == typeid(*a)); }\n"
      "  return 0;\n"
      "}\n";
  // make and inner are word for word those of the main unit, so the types have equal names, equal
  // enclosing routines and equal signatures, and nothing but the unit separates them. Keep the two
  // texts the same when changing either. other, throw_other and other_inner are the external ways
  // in to these static routines.
  const char *other_unit =
      "#include \"shared.h\"\n"
      "static B *make(int n) { struct D : B { struct In {}; }; if (n) throw D(); return new D; }\n"
      "static const std::type_info &inner() { struct D { struct In {}; }; return typeid(D::In); }\n"
      "B *other() { return make(0); }\n"
      "void throw_other() { make(1); }\n"
      "const std::type_info &other_inner() { return inner(); }\n";
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"shared.h", header}, {"b.cpp", other_unit}}, " --rtti --exceptions",
                              "local classes of static routines in two units");
}
// A tree of classes whose key functions and destructors are defined in another unit than
// their users, built by a parser whose helpers are statics of that unit; objects made in one
// unit are deleted through a base pointer in the other.
TEST(CxxMultiUnitRuns, ClassesWhoseVirtualFunctionsAreDefinedInAnotherUnitRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // Node's key function is its destructor, since eval is pure and does not count, and Bin's is
  // also its destructor. Their definitions lie in different units, so each unit owns one of the
  // two tables. Num has all its members inline and therefore no key function.
  const char *header =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Node { virtual ~Node(); virtual int eval() const = 0; virtual void print() const; };\n"
    "struct Num : Node { int v; Num(int x) : v(x) {} int eval() const { return v; } void print() const { printf(\"%d\", v); } };\n"
    "struct Bin : Node { char op; Node *l, *r; Bin(char o, Node *a, Node *b) : op(o), l(a), r(b) {} ~Bin(); int eval() const; void print() const; };\n"
    "Node *parse(const char *&s);\n"
    "extern int nodes_alive;\n";
  // The trees print as (1+(2*3)) = 7, ((1+2)*3) = 9, ((8-3)-2) = 3 and ((2*(3+4))*5) = 70, with 5,
  // 5, 5 and 7 nodes alive. ~Node runs once for each node as the base part of its destruction, so
  // the count returns to 0 after each delete only if ~Bin in the other unit is reached through the
  // Node pointer and deletes both children.
  const char *main_unit =
    "#include \"h.h\"\n"
    "int nodes_alive = 0;\n"
    "Node::~Node() { --nodes_alive; }\n"
    "void Node::print() const { printf(\"?\"); }\n"
    "int main() {\n"
    "  const char *texts[] = { \"1+2*3\", \"(1+2)*3\", \"8-3-2\", \"2*(3+4)*5\" };\n"
    "  for (int i = 0; i < 4; ++i) {\n"
    "    const char *s = texts[i];\n"
    "    Node *n = parse(s);\n"
    "    n->print();\n"
    "    printf(\" = %d (alive %d)\\n\", n->eval(), nodes_alive);\n"
    "    delete n;\n"
    "    printf(\"alive %d\\n\", nodes_alive);\n"
    "  }\n"
    "  return 0;\n"
    "}\n";
  // parse handles + and -, term handles * and primary handles numbers and parentheses; each loop
  // makes the tree so far the left operand, which gives 8-3-2 = 3 and not 7. s is a reference to
  // the caller's pointer, so every routine goes on where the last one stopped. The ++nodes_alive
  // after each new pairs with the decrement in ~Node, so any new place that creates a node needs
  // one too. The texts have to be well formed and without spaces.
  const char *parser =
    "#include \"h.h\"\n"
    "Bin::~Bin() { delete l; delete r; }\n"
    "int Bin::eval() const { int a = l->eval(), b = r->eval(); return op == '+' ? a + b : op == '-' ? a - b : a * b; }\n"
    "void Bin::print() const { printf(\"(\"); l->print(); printf(\"%c\", op); r->print(); printf(\")\"); }\n"
    "static Node *primary(const char *&s);\n"
    "static Node *term(const char *&s) { Node *n = primary(s); while (*s == '*') { ++s; n = new Bin('*', n, primary(s)); ++nodes_alive; } return n; }\n"
    "Node *parse(const char *&s) { Node *n = term(s); while (*s == '+' || *s == '-') { char o = *s++; n = new Bin(o, n, term(s)); ++nodes_alive; } return n; }\n"
    "static Node *primary(const char *&s) {\n"
    "  if (*s == '(') { ++s; Node *n = parse(s); ++s; return n; }\n"
    "  int v = 0; while (*s >= '0' && *s <= '9') v = v * 10 + (*s++ - '0');\n"
    "  ++nodes_alive; return new Num(v);\n"
    "}\n";
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"h.h", header}, {"b.cpp", parser}}, "",
                              "expression trees over two units");
}

// A namespace's classes, operators and a class template with a non-type argument used in
// both units (an instance returned by value from the other unit), a namespace's static
// data member and classes of each unit derived from the namespace's protected base.
TEST(CxxMultiUnitRuns, NamespaceClassesOperatorsAndTemplateInstancesPassedBetweenUnitsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // T() gives 0 for int and Vec(0, 0) through the default arguments, so one sum serves both
  // instances. Shape's constructor is protected, so only derived classes can create objects, and
  // each creation counts in made, which is never lowered.
  const char *header =
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace geo {\n"
    "  struct Vec { int x, y; Vec(int a = 0, int b = 0) : x(a), y(b) {} Vec operator+(const Vec &o) const { return Vec(x + o.x, y + o.y); } };\n"
    "  inline Vec operator*(int k, const Vec &v) { return Vec(k * v.x, k * v.y); }\n"
    "  template <class T, int N> struct Poly { T pts[N]; int size() const { return N; } T sum() const { T s = T(); for (int i = 0; i < N; ++i) s = s + pts[i]; return s; } };\n"
    "  Poly<Vec, 3> triangle(int);\n"
    "  int area2(const Poly<Vec, 3> &);\n"
    "  class Shape { public: virtual ~Shape() {} virtual int kind() const { return 0; } static int made; protected: Shape() { ++made; } };\n"
    "  Shape *make(int);\n"
    "}\n";
  // triangle(2) holds (0,0), (4,0) and (0,6), so the first line is 4 6 12 18 27. Then come 7 1 4
  // made 3, counting l here and the two objects made in the other unit, and finally 9 2 for the
  // int instance. Poly has no constructor, which is what allows the brace initializer of pi.
  const char *main_unit =
    "#include \"h.h\"\n"
    "int geo::Shape::made = 0;\n"
    "using namespace geo;\n"
    "struct Local : Shape { int kind() const { return 7; } };\n"
    "int main() {\n"
    "  Poly<Vec, 3> t = triangle(2);\n"
    "  Vec s = t.sum();\n"
    "  Vec d = 3 * s;\n"
    "  printf(\"%d %d %d %d %d\\n\", s.x, s.y, d.x, d.y, area2(t));\n"
    "  Local l;\n"
    "  Shape *p = make(1), *q = make(2);\n"
    "  printf(\"%d %d %d made %d\\n\", l.kind(), p->kind(), q->kind(), Shape::made);\n"
    "  delete p; delete q;\n"
    "  Poly<int, 2> pi = {{4, 5}};\n"
    "  printf(\"%d %d\\n\", pi.sum(), pi.size());\n"
    "  return 0;\n"
    "}\n";
  // area2 subtracts by adding -1 times a point, as Vec has no minus operator. For triangle(2) the
  // product is 4 * 6 - 0 * 0 = 24; the sum term adds 0 but still makes this unit call Poly::sum,
  // and size adds 3, giving 27.
  const char *shapes =
    "#include \"h.h\"\n"
    "namespace geo {\n"
    "  Poly<Vec, 3> triangle(int k) { Poly<Vec, 3> p; p.pts[0] = Vec(0, 0); p.pts[1] = k * Vec(2, 0); p.pts[2] = Vec(0, 3 * k); return p; }\n"
    "  int area2(const Poly<Vec, 3> &p) { Vec a = p.pts[1] + (-1) * p.pts[0], b = p.pts[2] + (-1) * p.pts[0]; return a.x * b.y - a.y * b.x + p.sum().x * 0 + p.size(); }\n"
    "  struct Square : Shape { int kind() const { return 4; } };\n"
    "  struct Circle : Shape { int kind() const { return 1; } };\n"
    "  Shape *make(int k) { if (k == 1) return new Circle; return new Square; }\n"
    "}\n";
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"h.h", header}, {"b.cpp", shapes}}, "",
                              "namespace classes and instances over two units");
}

// Static member functions defined in a unit that never calls them (a class's, a nested
// class's, a namespace class's, and a class's own operator new and delete, static without
// the word) are defined there for the unit that calls them.
TEST(CxxMultiUnitRuns, StaticMemberFunctionsDefinedInAUnitThatDoesNotCallThemAreDefinedThere) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // operator new must take the target's size_t, which is unsigned int on the 32-bit target these
  // programs run on; malloc is declared to match. The two operators of P carry no static in their
  // declaration, yet they have no this pointer when called.
  const char *header =
    "extern \"C\" int printf(const char *, ...);\n"
    "extern \"C\" void *malloc(unsigned int);\n"
    "extern \"C\" void free(void *);\n"
    "struct R { long long a, b; R(int x, int y) : a(x), b(y) {} static int compare(const R &, const R &);\n"
    "  struct In { static int twice(int); }; };\n"
    "namespace ns { struct C { static const char *name(); }; }\n"
    "struct P { int v; static int made; void *operator new(unsigned int); void operator delete(void *); };\n";
  // The first line is -1 42 C 5 1. new P and delete p go through the class's own operators, so
  // made is 1 while the object lives, and the second line prints 0.
  const char *main_unit =
    "#include \"h.h\"\n"
    "int main() {\n"
    "  R x(1, 2), y(1, 1);\n"
    "  P *p = new P; p->v = 5;\n"
    "  printf(\"%d %d %s %d %d\\n\", R::compare(x, y), R::In::twice(21), ns::C::name(), p->v, P::made);\n"
    "  delete p;\n"
    "  printf(\"%d\\n\", P::made);\n"
    "  return 0;\n"
    "}\n";
  // compare cross-multiplies two fractions: for 1/2 and 1/1 it is 1 * 1 - 1 * 2 = -1, so a
  // negative result means the first is smaller. The products are formed in long long and narrowed
  // to int at the end, which fits the small values used here.
  const char *members =
    "#include \"h.h\"\n"
    "int R::compare(const R &r, const R &s) { return (int)(r.a * s.b - s.a * r.b); }\n"
    "int R::In::twice(int v) { return 2 * v; }\n"
    "const char *ns::C::name() { return \"C\"; }\n"
    "int P::made = 0;\n"
    "void *P::operator new(unsigned int n) { ++made; return malloc(n); }\n"
    "void P::operator delete(void *q) { --made; free(q); }\n";
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"h.h", header}, {"b.cpp", members}}, "",
                              "static members defined in the unit that does not call them");
}

// Exceptions of a class hierarchy thrown in one unit pass through a second and are caught
// in a third and in the main unit, destroying the class template instances each frame holds.
TEST(CxxMultiUnitRuns, ExceptionsThrownInOneUnitUnwindFramesOfTheOthers) {
  // Each Holder prints when it is made and when it is destroyed, so the output records the order
  // of unwinding as well as which handler was chosen.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // Holder is used with int, long and char, one instance for each unit, and casts its value to int
  // so that one printf format serves them all.
  const char *header =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Error { int code; Error(int c) : code(c) {} virtual ~Error() {} virtual const char *what() const { return \"error\"; } };\n"
    "struct IoError : Error { IoError(int c) : Error(c) {} const char *what() const { return \"io\"; } };\n"
    "template <class T> struct Holder { T v; Holder(T x) : v(x) { printf(\"hold %d\\n\", (int)v); } ~Holder() { printf(\"drop %d\\n\", (int)v); } };\n"
    "void fail_in_b(int);\n"
    "int guarded_in_c(int);\n";
  // The IoError handler has to stand before the Error one, because the first handler that matches
  // is taken and Error & also matches an IoError. Round 0 prints no throw 0, round 1 io caught 11
  // io and round 2 error caught 22 error. c1 and c2 are computed in separate statements because
  // the order in which call arguments are evaluated is not fixed, and both calls print.
  const char *main_unit =
    "#include \"h.h\"\n"
    "int main() {\n"
    "  for (int i = 0; i < 3; ++i) {\n"
    "    try { Holder<int> h(i); fail_in_b(i); printf(\"no throw %d\\n\", i); }\n"
    "    catch (IoError &e) { printf(\"io caught %d %s\\n\", e.code, e.what()); }\n"
    "    catch (Error &e) { printf(\"error caught %d %s\\n\", e.code, e.what()); }\n"
    "  }\n"
    "  int c1 = guarded_in_c(1); int c2 = guarded_in_c(2);\n"
    "  printf(\"c %d %d\\n\", c1, c2);\n"
    "  return 0;\n"
    "}\n";
  // The throw leaves while h is alive, so for k = 1 the lines are hold 10, then drop 10 from this
  // frame, then drop 1 from the caller's frame, all before the handler runs.
  const char *thrower =
    "#include \"h.h\"\n"
    "void fail_in_b(int k) {\n"
    "  Holder<long> h(k * 10);\n"
    "  if (k == 1) throw IoError(11);\n"
    "  if (k == 2) throw Error(22);\n"
    "}\n";
  // A handler for the base class by const reference takes both types, so the results are 11 + 100
  // = 111 and 22 + 100 = 122. h is destroyed on the way to the handler, and on the normal return
  // as well.
  const char *catcher =
    "#include \"h.h\"\n"
    "int guarded_in_c(int k) {\n"
    "  try { Holder<char> h((char)k); fail_in_b(k); return 0; }\n"
    "  catch (const Error &e) { return e.code + 100; }\n"
    "}\n";
  expect_cpp_units_run_as_gpp({{"a.cpp", main_unit}, {"h.h", header}, {"b.cpp", thrower}, {"c.cpp", catcher}},
                              " --exceptions", "exceptions over three units");
}


// Classes nested in a class, and classes local to two routines under one name, each with
// virtual functions, constructors and static data: their members' names never meet.
TEST(CxxLocalClassRuns, ClassesOfTheSameNameInTwoRoutinesKeepTheirOwnMembers) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // The first line is 0 31 2 1: Deeper(3) stores 30 and its get adds 1. counter gives 10 + 15 + 6
  // + 6 = 37 and then 10 + 15 + 7 + 7 = 39, because calls and kept persist between calls while l
  // and m are built anew. other gives 107, which fails if its Local shared a constructor or a
  // table with the Local of counter.
  expect_cpp_program_runs_as_gpp(
       "extern \"C\" int printf(const char *, ...);\n"
       "struct Outer {\n"
       "  struct Inner {\n"
       "    int v;\n"
       "    static int made;\n"
       "    Inner(int x) : v(x) { ++made; }\n"
       "    virtual int get() const { return v; }\n"
       "    virtual ~Inner() {}\n"
       "  };\n"
       "  struct Deeper : Inner {\n"
       "    Deeper(int x) : Inner(x * 10) {}\n"
       "    int get() const { return v + 1; }\n"
       "  };\n"
       "  Inner *make(int k) const;\n"
       "  enum Mode { A, B };\n"
       "};\n"
       "int Outer::Inner::made = 0;\n"
       "Outer::Inner *Outer::make(int k) const { if (k) return new Deeper(k); return new Inner(k); }\n"
       "int use(const Outer::Inner &i) { return i.get(); }\n"
       "int counter() {\n"
       "  struct Local {\n"
       "    int n;\n"
       "    Local() : n(5) {}\n"
       "    virtual int twice() { return n * 2; }\n"
       "    int add(int k) { return n + k; }\n"
       "  };\n"
       "  struct More : Local { int twice() { return n * 3; } };\n"
       "  static int calls = 0;\n"
       "  static Local kept;\n"
       "  Local l;\n"
       "  More m;\n"
       "  Local *p = &m;\n"
       "  ++calls;\n"
       "  kept.n += 1;\n"
       "  return l.twice() + p->twice() + l.add(calls) + kept.n;\n"
       "}\n"
       "int other() {\n"
       "  struct Local { int n; Local() : n(7) {} virtual int twice() { return n + 100; } };\n"
       "  Local l; Local *p = &l;\n"
       "  return p->twice();\n"
       "}\n"
       "int main() {\n"
       "  Outer o;\n"
       "  Outer::Inner *a = o.make(0), *b = o.make(3);\n"
       "  printf(\"%d %d %d %d\\n\", use(*a), use(*b), Outer::Inner::made, (int)Outer::B);\n"
       "  printf(\"%d \", counter());\n"
       "  printf(\"%d \", counter());\n"
       "  printf(\"%d\\n\", other());\n"
       "  delete a; delete b;\n"
       "  return 0;\n"
       "}\n",
      "", "local and nested classes");
}

// The linkage line qkbcdump writes for the virtual table `name` of a unit compiled with
// `words`: "internal constant", "constant" (an external definition) or "external constant"
// (defined in another unit).
std::string virtual_table_linkage(const std::string &source, const std::string &words, const std::string &name) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  // The paths in the options are relative names, while the source is written and the dump read
  // through dir, so the front end is expected to work inside that folder. The spaces around words
  // are supplied here, so it may be empty and needs no leading space.
  a_front_end_run run = run_front_end(dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk "
                                           "--filename t.fnm --src_full_path t.cpp --obj_full_path t.obj -o t.bc " +
                                               words + " t.cpp");
  // Exit codes 0 and 1 both go on to the dump. A higher one returns the diagnostics in place of a
  // linkage, so the caller's comparison fails and prints them.
  if (run.exit_code > 1)
    return "qkfront failed: " + run.err;
  // sed prints only the linkage words of the line that defines the table, allowing a dot and
  // digits after the name: "@__vtbl__1N = internal constant ..." gives "internal constant". If no
  // line matches, the result is empty, which equals none of the expected values. name goes into
  // the pattern as it is, so it should hold no characters special to sed or the shell.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' | sed -n 's/^@" + name +
                    "\\(\\.[0-9]*\\)\\? = \\([a-z ]*constant\\) .*/\\2/p' >'" + dir.file("linkage") + "'";
  if (std::system(cmd.c_str()) != 0)
    return "qkbcdump failed";
  // The text keeps the line feed that sed writes, and the expected values end in one for that
  // reason.
  return read_file_text(dir.file("linkage"));
}

struct a_table_placement_case {
  // Shown when the case fails, so it states the rule being tested.
  const char *what;
  const char *source;
  // Extra front-end options, written without the leading space that the run helpers' option
  // strings have.
  const char *words;
  const char *linkage; // as virtual_table_linkage gives it, with its line feed
};

// f is the key function, being the first virtual function that is neither pure nor inline; g has
// its body in the class and cannot take that role.
const char *const keyed_class = "struct K { virtual int f() const; virtual int g() const { return 1; } };\n";
// The only virtual function is inline, so no unit is singled out to define the table.
const char *const unkeyed_class = "struct N { virtual int f() const { return 2; } };\n";

// Sources follow the two class definitions, so they can name K and N directly. The uses only call
// through a reference and never construct an object, yet the table is still expected in the dump.
// In the last case f turns inline outside its class and g already is, so K has no key function
// left and is treated like N.
const a_table_placement_case table_placement_cases[] = {
    {"the unit that defines the key function defines the table", "int K::f() const { return 0; }\n", "",
     "constant\n"},
    {"a unit without the key function refers to the table", "int use(K &k) { return k.f(); }\n", "",
     "external constant\n"},
    {"without a key function each unit has its own table", "int use(N &n) { return n.f(); }\n", "",
     "internal constant\n"},
    {"--force_vtbl defines the table of a class without a key function", "int use(N &n) { return n.f(); }\n",
     "--force_vtbl", "constant\n"},
    {"--suppress_vtbl leaves the table of a class without a key function to another unit",
     "int use(N &n) { return n.f(); }\n", "--suppress_vtbl", "external constant\n"},
    {"a key function declared inline in its definition is no key function",
     "inline int K::f() const { return 0; }\nint use(K &k) { return k.f(); }\n", "", "internal constant\n"},
};

// There is no check for installed run tools here, since the cases only compile and dump and
// nothing is executed.
TEST(CxxVirtualTablePlacement, TheKeyFunctionOrTheOptionsChooseTheUnitThatDefinesATable) {
  for (const a_table_placement_case &c : table_placement_cases) {
    std::string source = std::string(keyed_class) + unkeyed_class + c.source;
    // A case is about N when its source contains the text "N &", otherwise about K; the first
    // case, which has no reference parameter at all, relies on that default. A new case for N has
    // to spell its parameter this way. name points at a string literal, so it outlives the
    // temporary string searched here.
    const char *name = std::string(c.source).find("N &") != std::string::npos ? "__vtbl__1N" : "__vtbl__1K";
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing case.
    EXPECT_EQ(virtual_table_linkage(source, c.words, name), c.linkage) << c.what;
  }
}

} // namespace
