// A class template's definition is read once where it stands, with its own parameters as
// arguments, also without "--parse_templates": errors in the class head and the member
// declarations that no argument can mend are reported there, once, and instances replay
// the body quietly; the bodies of its members are read there only with the option, and
// otherwise for the instances that need them. Then which function a call in a template
// calls with "--dep_name" and "--no_dep_name": a function declared after the template is a
// candidate only without the option, or when the arguments' namespaces give it; with it, a
// call or an operator whose operands depend on nothing calls what the definition chose.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_definition_read_case {
  const char *what;
  const char *source; // t.cpp
  const char *options;
  const char *expected; // standard error
  int exit_code;
};

const a_definition_read_case definition_read_cases[] = {
    {"a member typed by a class declared after the template",
     "template <class T> struct A { Later x; T y; };\nstruct Later { int v; };\nA<int> a;\n", "",
     "t.cpp(1):E0520020:Identifier \"Later\" is undefined\n", 2},
    {"a negative array bound: once, not again for each instance",
     "template <class T> struct C { int a[-1]; T t; };\nC<int> c1;\nC<char> c2;\n", "",
     "t.cpp(1):E0520094:The size of an array must be greater than zero\n", 2},
    {"a template never instantiated: members, typedefs and enumerators declared twice",
     "template <class T> struct C { void f(); void f(); T t; };\n"
     "template <class T> struct D { int x; T x; typedef int t; typedef long t; enum E { a, a }; };\n",
     "",
     "t.cpp(1):E0520403:Invalid redeclaration of member function \"C<T>::f()\" (declared at line 1)\n"
     "t.cpp(2):E0520101:\"x\" has already been declared in the current scope\n"
     "t.cpp(2):E0520256:Invalid redeclaration of type name \"D<T>::t\" (declared at line 2)\n"
     "t.cpp(2):E0520101:\"a\" has already been declared in the current scope\n",
     2},
    {"a member class and a member partial specialization defined twice: once, at the template",
     "template <class T> struct A {\n  struct In { int x; };\n  struct In { int y; };\n"
     "  template <class U> struct M {};\n  template <class U> struct M<U *> {};\n"
     "  template <class U> struct M<U *> {};\n};\nA<int> a;\n",
     "",
     "t.cpp(3):E0520247:Class \"A<T>::In\" has already been defined\n"
     "t.cpp(6):E0520247:Class template \"A<T>::M<U *>\" has already been defined\n",
     2},
    {"member classes the template defines, defined again outside it",
     "template <class T> struct A {\n  struct In { int x; };\n  template <class U> struct M { U u; };\n"
     "  struct Later;\n};\ntemplate <class T> struct A<T>::In { int y; };\n"
     "template <class T> template <class U> struct A<T>::M { int z; };\n"
     "template <class T> struct A<T>::Later { int w; };\n",
     "",
     "t.cpp(6):E0520247:Class \"A<T>::In\" has already been defined\n"
     "t.cpp(7):E0520247:Class template \"A<T>::M\" has already been defined\n",
     2},
    {"member class templates of class templates and of plain classes",
     "template <class T> struct O { template <class U> struct M { U u; Undeclared v; }; };\n"
     "struct P { template <class U> struct M { U u; char k[-2]; }; };\n",
     "",
     "t.cpp(1):E0520020:Identifier \"Undeclared\" is undefined\n"
     "t.cpp(2):E0520094:The size of an array must be greater than zero\n",
     2},
    {"a partial specialization's body",
     "template <class T> struct A {};\ntemplate <class T> struct A<T *> { Nope n; T *p; };\n", "",
     "t.cpp(2):E0520020:Identifier \"Nope\" is undefined\n", 2},
    {"what only an argument decides is left to the instances",
     "template <class T> struct C { void f(T); void f(int); char a[sizeof(T) - 100]; };\n"
     "template <class T> struct E { typedef typename T::a x; typedef typename T::b y; void f(x); void f(y); };\n"
     "struct S { typedef int a; typedef long b; };\n"
     "template <class T, int N> struct D { int a[N]; };\n"
     "E<S> e;\nD<int, 2> d;\n",
     "", "", 0},
    {"an error in a member's body is reported where an instance needs it",
     "template <class T> struct C { int f() { return nope; } };\n"
     "int main() { C<int> c; return c.f(); }\n",
     "",
     "t.cpp(1):E0520020:Identifier \"nope\" is undefined\n"
     "          Instantiation of function \"C<int>::f()\" at line 2\n",
     2},
    {"and where the template stands with --parse_templates",
     "template <class T> struct C { int f() { return nope; } };\n"
     "int main() { C<int> c; return c.f(); }\n",
     "--parse_templates", "t.cpp(1):E0520020:Identifier \"nope\" is undefined\n", 2},
    {"a member's body of a template never instantiated is not read without the option",
     "template <class T> struct C { int f() { return nope; } };\nint main() { return 0; }\n", "", "",
     0},
};

TEST(ClassTemplateDefinitionRead, ErrorsNoArgumentCanMendAreReportedWhereTheTemplateStands) {
  for (const a_definition_read_case &c : definition_read_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run =
        run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// A member class deriving from its enclosing class template, which is incomplete there for
// every argument: named alone, with its own parameters or with arguments that name none of
// them ("A<int>", also "A<char>" used from "A<int>"); so is a member of such a type. One
// whose arguments name a parameter ("B<T *, N>") is left to the instances. g++ refuses
// these with -pedantic-errors, each row alone.
TEST(ClassTemplateDefinitionRead, MemberClassDerivingFromItsIncompleteTemplateIsReportedThere) {
  const char *source =
      "template <class T> struct A {\n  struct In : A {};\n};\n"
      "template <class T, int N> struct B {\n  struct In : B<T, N> {};\n  struct Ok : B<T *, N> {};\n};\n"
      "template <class T> struct C {\n  struct In : C<int> {};\n  struct Other : C<char> { int y; };\n"
      "  struct Field { C<long> m; };\n  C<B<T, 2> > *fine;\n  int x;\n};\n"
      "A<int> a;\nC<int> c;\n";
  expect_cpp_snippet("a member class deriving from its enclosing template", source,
                     "t.cpp(2):E0520070:Incomplete type is not allowed\n"
                     "t.cpp(5):E0520070:Incomplete type is not allowed\n"
                     "t.cpp(9):E0520070:Incomplete type is not allowed\n"
                     "t.cpp(10):E0520070:Incomplete type is not allowed\n"
                     "t.cpp(11):E0520070:Incomplete type is not allowed\n",
                     2);
  if (gpp_installed()) {
    EXPECT_FALSE(gpp_accepts(source, "-pedantic-errors"));
    EXPECT_FALSE(gpp_accepts("template <class T> struct C { struct In : C<int> {}; int x; };\n",
                             "-pedantic-errors"));
    EXPECT_FALSE(gpp_accepts("template <class T> struct C { struct Field { C<long> m; }; };\n",
                             "-pedantic-errors"));
  }
}

// Where the instance is complete by then, the member class may derive from it: an explicit
// specialization declared before, an instance named in a member defined outside the class or
// through the parameters, and instances used in member bodies and default arguments.
TEST(ClassTemplateDefinitionRead, MemberClassesDerivingFromCompleteInstancesRunAsGpp) {
  const std::string program =
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct A;\n"
      "template <> struct A<char> { int x; };\n"
      "template <class T> struct A {\n"
      "  struct In : A<char> { int y; };\n"
      "  struct Out;\n"
      "  struct Deeper : A<T *> { int z; };\n"
      "  struct Ptr { A<long> *p; };\n"
      "  int f() { A<short> s; s.x = 20; return s.x + g(); }\n"
      "  int g(int k = A<long>::n) { return k; }\n"
      "  static const int n = 5;\n"
      "  A<int> make();\n"
      "  int x;\n"
      "};\n"
      "template <class T> struct A<T>::Out : A<long> { int w; };\n"
      "int main() {\n"
      "  A<int>::In i; i.x = 1; i.y = 2;\n"
      "  A<int>::Out o; o.x = 3; o.w = 4;\n"
      "  A<int>::Deeper d; d.x = 5; d.z = 6;\n"
      "  A<long> l; l.x = 7;\n"
      "  A<int>::Ptr p; p.p = &l;\n"
      "  A<int> a;\n"
      "  printf(\"%d %d %d %d %d %d %d %d\\n\", i.x, i.y, o.x, o.w, d.x, d.z, p.p->x, a.f());\n"
      "  return (int)sizeof(A<int>::In) / 4 + (int)sizeof(A<int>::Out) / 4;\n"
      "}\n";
  expect_cpp_snippet("member classes deriving from complete instances", program.c_str(), "", 0);
  // Members defined outside the class are read with the class complete, in strict mode too.
  {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"),
                    program + "template <class T> A<int> A<T>::make() { A<int> a; a.x = 1; return a; }\n");
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --strict t.cpp");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
  }
  expect_cpp_program_runs_as_gpp(program, "", "member classes deriving from complete instances (bitcode)");
  expect_cpp_c_text_runs_as_gpp(program, "", "member classes deriving from complete instances (C text)");
}

// g++ reads member bodies where the template stands: the last row is the one it refuses.
TEST(ClassTemplateDefinitionRead, GppJudgesTheRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_definition_read_case &c : definition_read_cases) {
    bool refused_only_by_gpp = &c == &definition_read_cases[sizeof definition_read_cases /
                                                                     sizeof definition_read_cases[0] - 1];
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1 && !refused_only_by_gpp) << c.what;
  }
}

// Programs whose exit status tells which function a call in a template called.
struct a_dep_name_program {
  const char *what;
  const char *source;
  int with_dep_name;    // g++'s choice too
  int without_dep_name; // "--no_dep_name", the default
};

const a_dep_name_program dep_name_programs[] = {
    {"a better match declared after the function template",
     "int g(long) { return 1; }\n"
     "template <class T> int f(T t) { return g(t); }\n"
     "int g(int) { return 2; }\n"
     "int main() { return f(0); }\n",
     1, 2},
    {"a better match declared after the class template whose member calls it",
     "int k(double) { return 1; }\n"
     "template <class T> struct A { int get(T t) { return k(t); } };\n"
     "int k(int) { return 2; }\n"
     "int main() { A<int> a; return a.get(0); }\n",
     1, 2},
    {"the arguments' namespace gives the later function either way",
     "namespace N { struct S {}; int g(S, long) { return 1; } }\n"
     "template <class T> int f(T t) { return g(t, 0); }\n"
     "namespace N { int g(S, int) { return 2; } }\n"
     "int main() { return f(N::S()); }\n",
     2, 2},
    {"a qualified call sees only what its namespace held at the template",
     "namespace N { int h(long) { return 1; } }\n"
     "template <class T> int f(T t) { return N::h(t); }\n"
     "namespace N { int h(int) { return 2; } }\n"
     "int main() { return f(0); }\n",
     1, 2},
    {"a qualified call does not pass through a using-directive written after the template",
     "namespace A { int h(long) { return 1; } }\n"
     "namespace C { int h(int) { return 2; } }\n"
     "namespace B { using namespace A; }\n"
     "template <class T> int f(T t) { return B::h(t); }\n"
     "namespace B { using namespace C; }\n"
     "int main() { return f(0); }\n",
     1, 2},
    {"nor through a directive added later to a namespace the first one nominates",
     "namespace A { int h(long) { return 1; } }\n"
     "namespace C { int h(int) { return 2; } }\n"
     "namespace M { using namespace A; }\nnamespace B { using namespace M; }\n"
     "template <class T> struct S { int get(T t) { return B::h(t) + B::h(0) * 4; } };\n"
     "namespace M { using namespace C; }\n"
     "int main() { S<int> s; return s.get(0); }\n",
     5, 10},
    // Calls and operators that name nothing of the parameters keep the function chosen
    // where the template is defined, whatever its instances see.
    {"a call whose arguments depend on nothing keeps the definition's choice",
     "int g(double) { return 1; }\n"
     "template <class T> int f(T) { return g(1); }\n"
     "int g(int) { return 2; }\n"
     "int main() { return f(0); }\n",
     1, 2},
    {"a function template declared after the definition",
     "int g(double) { return 1; }\n"
     "template <class T> int f(T) { return g(1); }\n"
     "template <class T> int g(T) { return 2; }\n"
     "int main() { return f(0); }\n",
     1, 2},
    {"a later function of the namespace of an argument that depends on nothing",
     "namespace N { struct S {}; int h(S, double) { return 1; } }\n"
     "using N::S;\n"
     "template <class T> int f(T) { S s; return h(s, 1); }\n"
     "namespace N { int h(S, int) { return 2; } }\n"
     "int main() { return f(0); }\n",
     1, 2},
    {"operators of a member of a class template, bound or not by their operands",
     "struct S {};\n"
     "int operator+(S, double) { return 1; }\n"
     "template <class T> struct A { int m(T t) { S s; return (s + 1) * 10 + (s + t); } };\n"
     "int operator+(S, int) { return 2; }\n"
     "int main() { A<int> a; return a.m(0); }\n",
     12, 22},
    {"an operator whose operand depends on the parameter sees a later function",
     "namespace N { struct S {}; int operator-(S, double) { return 1; } }\n"
     "template <class T> int f(T t) { N::S s; return s - t; }\n"
     "namespace N { int operator-(S, int) { return 2; } }\n"
     "int main() { return f(0); }\n",
     2, 2},
};

TEST(ClassTemplateDefinitionRead, DepNameDecidesWhetherLaterFunctionsAreCandidates) {
  for (const a_dep_name_program &p : dep_name_programs) {
    EXPECT_EQ(cpp_program_status(p.source, "--dep_name"), p.with_dep_name) << p.what;
    EXPECT_EQ(cpp_program_status(p.source, "--no_dep_name"), p.without_dep_name) << p.what;
    EXPECT_EQ(cpp_program_status(p.source, ""), p.without_dep_name) << p.what;
  }
}

TEST(ClassTemplateDefinitionRead, GppCallsWhatDepNameCalls) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_dep_name_program &p : dep_name_programs) {
    a_scratch_folder dir(p.source);
    write_file_text(dir.file("p.cpp"), p.source);
    int status = -1;
    cpp_compile_and_run(dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
                        &status);
    EXPECT_EQ(status, p.with_dep_name) << p.what;
  }
}

} // namespace
