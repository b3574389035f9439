// Templates whose names are bound where they are defined ("--parse_templates", also turned
// on by "--dep_name" and "--strict"): a name that a template uses unqualified, and not as
// the callee of a call with arguments, must be declared before the template, also when
// the template is never instantiated; a function instance's body sees only the names
// declared up to its template's definition; what the template declares itself (locals,
// members, labels, enumerators, parameters of member templates) and what the arguments'
// namespaces give at the instantiation stay found. g++ -std=c++98 accepts or rejects every
// row given the option alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_definition_point_case {
  const char *what;
  const char *source;   // t.cpp
  const char *options;  // qkfront options
  const char *expected; // standard error
  int exit_code;
};

const a_definition_point_case definition_point_cases[] = {
    {"a function declared after the template, called without arguments",
     "template <class T> int f(T t) { return g() + t; }\n"
     "int g() { return 1; }\n"
     "int h() { return f(2); }\n",
     "--parse_templates", "t.cpp(1):E0520020:Identifier \"g\" is undefined\n", 2},
    {"a member body of a class template naming a function declared after it: one message",
     "template <class T> struct A { int get() { return helper(); } };\n"
     "int helper() { return 1; }\n"
     "int h() { A<int> a; return a.get(); }\n",
     "--parse_templates", "t.cpp(1):E0520020:Identifier \"helper\" is undefined\n", 2},
    {"a member declared with a type declared after the template: one message",
     "template <class T> struct A { Later x; T y; };\n"
     "struct Later { int v; };\n"
     "A<int> a;\n",
     "--parse_templates", "t.cpp(1):E0520020:Identifier \"Later\" is undefined\n", 2},
    {"undeclared names in templates that are never instantiated",
     "template <class T> int f(T t) { return undeclared_name + t; }\n"
     "template <class T> struct B { int m() { return nope; } };\n"
     "int x;\n",
     "--parse_templates",
     "t.cpp(1):E0520020:Identifier \"undeclared_name\" is undefined\n"
     "t.cpp(2):E0520020:Identifier \"nope\" is undefined\n",
     2},
    {"the same through --dep_name and --strict",
     "template <class T> int f(T t) { return g() + t; }\n", "--dep_name",
     "t.cpp(1):E0520020:Identifier \"g\" is undefined\n", 2},
    {"strict mode", "template <class T> int f(T t) { return g() + t; }\n", "--strict",
     "t.cpp(1):E0520020:Identifier \"g\" is undefined\n", 2},
    {"a member of a dependent base named unqualified",
     "template <class T> struct B { int x; };\n"
     "template <class T> struct D : B<T> { int f() { return x; } int g() { return this->x; } };\n",
     "--parse_templates", "t.cpp(2):E0520020:Identifier \"x\" is undefined\n", 2},
    {"a function instance does not see an ordinary function declared after its template",
     "template <class T> int f(T t) { return g(t); }\n"
     "int g(int v) { return v; }\n"
     "int h() { return f(1); }\n",
     "--parse_templates",
     "t.cpp(1):E0520020:Identifier \"g\" is undefined\n"
     "          Instantiation of function \"f<int>(int)\" at line 3\n"
     "t.cpp(1):W0520550:Parameter \"t\" was set but never used\n"
     "          Instantiation of function \"f<int>(int)\" at line 3\n",
     2},
    {"functions of the arguments' namespaces declared after the templates are found",
     "template <class T> struct A { int get(T t) { return helper(t); } };\n"
     "namespace N { struct S {}; int helper(S) { return 1; } }\n"
     "int h() { A<N::S> a; return a.get(N::S()); }\n"
     "template <class T> int f(T t) { return helper2(t); }\n"
     "namespace N { int helper2(S) { return 2; } }\n"
     "int k() { return f(N::S()); }\n",
     "--parse_templates", "", 0},
    {"names the templates declare themselves, and names declared before them",
     "namespace N { int base() { return 1; } }\n"
     "using namespace N;\n"
     "enum Color { red, green };\n"
     "struct Pt { int x, y; };\n"
     "template <class T, int K> class Box {\n"
     "public:\n"
     "  enum Mode { off, on };\n"
     "  typedef T value_type;\n"
     "  Box() : v(), mode(off) {}\n"
     "  explicit Box(const T &x) : v(x), mode(on) {}\n"
     "  T get() const { return v + base() + K + helper(); }\n"
     "  int helper() const { return count; }\n"
     "  template <class U> U as() const { U u = U(v); return u; }\n"
     "  static int count;\n"
     "  struct Node { Node *next; T val; };\n"
     "  int loop() const { int s = 0; for (int i = 0; i < K; ++i) { if (i == 2) goto done; s += i; } done: return s; }\n"
     "  Color c() const { return green; }\n"
     "  int paren() const { int (x); x = K; return x; }\n"
     "  int area(const Pt &p) const { return p.x * p.y; }\n"
     "private:\n"
     "  T v;\n"
     "  Mode mode;\n"
     "  int (*cb)(int);\n"
     "};\n"
     "template <class T, int K> int Box<T, K>::count = 0;\n"
     "template <class T> T twice(T t) { T r = t + t; Pt p = {1, 2}; return r + p.x + base(); }\n"
     "template <class T> struct D : Box<T, 1> { int f() { return this->helper(); } };\n"
     "template <class It> int dist(It a, It b) { int n = 0; while (a != b) { ++a; ++n; } return n; }\n"
     "template <class T> T pair_sum(T t) { T a(t), b(t); using N::base; return a + b + base(); }\n"
     "int main() {\n"
     "  Box<int, 3> b(4);\n"
     "  D<int> d;\n"
     "  int arr[4];\n"
     "  return b.get() + twice(2) + b.loop() + d.f() + dist(arr, arr + 4) + b.as<int>() + pair_sum(1) + b.paren();\n"
     "}\n",
     "--parse_templates", "", 0},
    {"explicit specializations declared after the template serve its instances",
     "template <int N> int fib() { return fib<N - 1>() + fib<N - 2>(); }\n"
     "template <> int fib<1>() { return 1; }\n"
     "template <> int fib<0>() { return 0; }\n"
     "template <class T> int one(T) { return 0; }\n"
     "template <class T> int two(T t) { return one(t); }\n"
     "template <> int one<int>(int) { return 1; }\n"
     "int main() { return fib<5>() + two(5); }\n",
     "--parse_templates", "", 0},
};

void expect_definition_point_case(const a_definition_point_case &c) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  // Mode "used": the instances' bodies are read here (no prelinker assigns them).
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n --instantiate=used ") + c.options + " t.cpp");
  EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
}

TEST(TemplateDefinitionPoint, NamesUndeclaredWhereTheTemplateStandsGiveTheirMessages) {
  for (const a_definition_point_case &c : definition_point_cases)
    expect_definition_point_case(c);
}

TEST(TemplateDefinitionPoint, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_definition_point_case &c : definition_point_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Without the option, templates are read only when instantiated, with the names visible
// there: a never-instantiated template's names are not looked up, and a function instance
// finds a function declared after its template.
TEST(TemplateDefinitionPoint, WithoutTheOptionNamesAreReadAtTheInstantiation) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "template <class T> int f(T t) { return g() + t; }\n"
                                     "template <class T> int u(T t) { return nope + t; }\n"
                                     "int g() { return 1; }\n"
                                     "int h() { return f(2); }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

} // namespace
