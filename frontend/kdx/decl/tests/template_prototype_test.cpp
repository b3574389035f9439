// Function templates read where they are defined ("--parse_templates"): the definition is
// read once with its parameters bound to stand-ins, so that a syntax error in a template
// that is never instantiated is reported, once, and what depends on the parameters is left
// for the instances. With "--dep_name" an instance's calls see the functions declared up to
// its template's definition, and the arguments' namespaces add those declared later. Each
// row is checked against g++ -std=c++98.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_prototype_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error under --parse_templates
  int exit_code;
};

const a_prototype_case prototype_cases[] = {
    {"an operand missing after an operator",
     "template <class T> int f(T t) { return t + ; }\nint x;\n",
     "t.cpp(1):E0520029:Expected an expression\n", 2},
    {"a semicolon missing between two statements",
     "template <class T> int f(T t) { int a = 1 return a + t; }\nint x;\n",
     "t.cpp(1):E0520065:Expected a \";\"\n", 2},
    {"a parenthesis left open",
     "template <class T> int f(T t) { return (t + 1; }\nint x;\n",
     "t.cpp(1):E0520018:Expected a \")\"\n", 2},
    {"an if without parentheses",
     "template <class T> void f(T t) { if t { } }\nint x;\n",
     "t.cpp(1):E0520125:Expected a \"(\"\n"
     "t.cpp(1):E0520029:Expected an expression\n"
     "t.cpp(1):E0520018:Expected a \")\"\n"
     "t.cpp(1):E0520127:Expected a statement\n",
     2},
    {"a do statement without while",
     "template <class T> void f(T t) { do { t++; } (t); }\nint x;\n",
     "t.cpp(1):E0520112:Expected \"while\"\n"
     "t.cpp(1):E0520125:Expected a \"(\"\n"
     "t.cpp(1):E0520029:Expected an expression\n"
     "t.cpp(1):E0520018:Expected a \")\"\n",
     2},
    {"a subscript left open",
     "template <class T> int f(T *p) { return p[0; }\nint x;\n",
     "t.cpp(1):E0520017:Expected a \"]\"\n", 2},
    {"a conditional without its colon",
     "template <class T> int f(T t) { return t ? 1 2; }\nint x;\n",
     "t.cpp(1):E0520053:Expected a \":\"\n"
     "t.cpp(1):E0520029:Expected an expression\n",
     2},
    {"two templates in a namespace, each reported once",
     "namespace N {\n"
     "template <class T, int K> T f(T t) { return t * K +; }\n"
     "template <class T> T g(T t) { T r = t r = r + t; return r; }\n"
     "}\nint x;\n",
     "t.cpp(2):E0520029:Expected an expression\n"
     "t.cpp(3):E0520065:Expected a \";\"\n", 2},
    {"a template also instantiated: its error is given once, where it is defined",
     "template <class T> int f(T t) { return t + ; }\n"
     "int main() { return f(1); }\n",
     "t.cpp(1):E0520029:Expected an expression\n", 2},
    {"a template declared first and defined later",
     "template <class T> int f(T t);\n"
     "template <class T> int f(T t) { return t + ; }\n"
     "int x;\n",
     "t.cpp(2):E0520029:Expected an expression\n", 2},
    {"dependent members, casts, sizes and operators of a template never instantiated",
     "template <class T> int f(T t) { T a; a.x = t; return a.go() + t->n + (*t)[2]; }\n"
     "template <class T, int N> int g(T (&a)[N]) {\n"
     "  int s = 0;\n"
     "  for (int i = 0; i < N; ++i) s += a[i] * T(2) + (T)i + static_cast<int>(a[i]);\n"
     "  return s + sizeof(T) + N;\n"
     "}\n"
     "template <class T> T *make(T v) { T *p = new T(v); *p = v < v ? v : -v; return p; }\n"
     "template <class T> void drop(T *p) { delete p; }\n"
     "int x;\n",
     "", 0},
    {"calls that depend on the parameters, found only at the instance",
     "template <class T> int f(T t) { return helper(t) + t.member(1, 2); }\n"
     "template <class T> int g(T t) { return f(t) + g(t.next); }\n"
     "int x;\n",
     "", 0},
    {"names qualified by a parameter, typename and template in the body are left alone",
     "template <class T> int f(T t) { typename T::type v = T::value; return t.template get<1>() + v; }\n"
     "int x;\n",
     "", 0},
    {"templates without errors still run",
     "template <class T> T twice(T t) { T r = t; r += t; return r; }\n"
     "template <class T, int N> int count(T (&)[N]) { return N; }\n"
     "int main() { int a[3]; return twice(2) + count(a) - 7; }\n",
     "", 0},
};

TEST(TemplatePrototype, SyntaxErrorsOfTemplatesNeverInstantiatedAreReportedOnce) {
  for (const a_prototype_case &c : prototype_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --parse_templates t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

TEST(TemplatePrototype, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_prototype_case &c : prototype_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Without the option a template's body is read only for its instances.
TEST(TemplatePrototype, WithoutTheOptionTemplatesNeverInstantiatedAreNotRead) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), prototype_cases[0].source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// Calls of an instance: a call whose arguments do not depend on the parameters is bound to
// the functions declared before the template; one that does depend on them adds the
// functions of the arguments' namespaces, declared before or after.
const char *const two_phase_programs[] = {
    // A call without dependent arguments: f(double), not the later f(int).
    "extern \"C\" int printf(const char *, ...);\n"
    "int f(double) { return 1; }\n"
    "template <class T> int g(T) { return f(1); }\n"
    "int f(int) { return 2; }\n"
    "int main() { printf(\"%d %d\\n\", g(0), f(0)); return 0; }\n",
    // A dependent call with a fundamental argument: no namespace adds the later f(int).
    "extern \"C\" int printf(const char *, ...);\n"
    "int f(double) { return 1; }\n"
    "template <class T> int g(T t) { return f(t); }\n"
    "int f(int) { return 2; }\n"
    "int main() { printf(\"%d\\n\", g(0)); return 0; }\n",
    // A member of a class template: the same for its body.
    "extern \"C\" int printf(const char *, ...);\n"
    "int f(long) { return 1; }\n"
    "template <class T> struct A { int get() { return f(7); } T t; };\n"
    "int f(int) { return 2; }\n"
    "int main() { A<int> a; printf(\"%d\\n\", a.get()); return 0; }\n",
    // A dependent call with a class argument: its namespace gives the later, better h.
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace N { struct S { int v; }; }\n"
    "int h(...) { return 1; }\n"
    "template <class T> int g(T t) { return h(t); }\n"
    "namespace N { int h(S s) { return 10 + s.v; } }\n"
    "int main() { N::S s = {5}; printf(\"%d\\n\", g(s)); return 0; }\n",
    // The global namespace is a class's namespace too: pick(W) declared before, the later
    // pick(int) is not viable for W anyway; outside the template pick(int) is found.
    "extern \"C\" int printf(const char *, ...);\n"
    "struct W { int v; };\n"
    "int pick(W) { return 1; }\n"
    "template <class T> int g(T t) { return pick(t); }\n"
    "int pick(int) { return 2; }\n"
    "struct V { int v; };\n"
    "int pick(V) { return 3; }\n"
    "int main() { W w = {0}; V v = {0}; printf(\"%d %d %d\\n\", g(w), g(v), pick(0)); return 0; }\n",
    // An operator of the arguments' namespace declared after the template.
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace N { struct S { int v; }; }\n"
    "template <class T> int g(T a, T b) { return a + b; }\n"
    "namespace N { int operator+(S x, S y) { return x.v * 100 + y.v; } }\n"
    "int main() { N::S a = {3}, b = {4}; printf(\"%d\\n\", g(a, b)); return 0; }\n",
    // A class template's member calling a function of its argument's namespace.
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace N { struct S { int v; }; }\n"
    "template <class T> struct Holder { T t; int show() { return describe(t); } };\n"
    "namespace N { int describe(const S &s) { return 40 + s.v; } }\n"
    "int main() { Holder<N::S> h; h.t.v = 2; printf(\"%d\\n\", h.show()); return 0; }\n",
};

TEST(TemplatePrototype, InstancesCallWhatTheDefinitionAndTheArgumentsNamespacesSeeAsGppDoes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  for (const char *program : two_phase_programs)
    expect_cpp_program_runs_as_gpp(program, " --dep_name", program);
}

TEST(TemplatePrototype, InstancesCallTheSameFunctionsThroughTheCText) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  for (const char *program : two_phase_programs)
    expect_cpp_c_text_runs_as_gpp(program, " --dep_name", program);
}

} // namespace
