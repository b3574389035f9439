// Function templates whose parameter lists write "typename A<T>::value" before other
// parameters (a template-id, a reference to one, another typename, a pointer): the instance's
// declaration reads each as it is written, in namespace function templates, members and
// constructors of class templates, member templates and friend declarations; such a
// parameter deduces nothing, so an explicit specialization, an explicit instantiation or an
// address must still name the instance's own type. Rows that g++ -std=c++98 judges alike are
// checked against it too; the program runs against g++'s build.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// A row has no options and no g++ switches of its own: every row is run with the same ones in both
// tests below. A source that g++ judges differently therefore cannot simply be added here.
struct a_typename_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  // Either 0 or 2 in this table; no row expects a warning.
  int exit_code;
};

// A macro rather than a constant, because neighbouring string literals are joined only when both
// are literals. The closing newline is needed to keep the line numbers in the expected messages
// right. A<T>::value is T itself, so the type a typename parameter must have is easy to tell: int
// for A<int>, char for A<char>.
#define VALUE_TRAIT "template <class T> struct A { typedef T value; T x; };\n"

// In the refused rows T comes from the other parameter and the typename one is then held against
// it. For f(char v, A<int> *p) the pointer gives T as int, the instance's type is int(int, A<int>
// *), and char does not match: 493. Taking an address with long in that place gives 386 in the
// same way. In a call the argument needs only to convert, so 3 or 1 will do for a short or long
// value, but an A<int> object does not become an int, and 304 follows.
const a_typename_case typename_cases[] = {
    {"a typename parameter followed by a pointer to a template-id",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value v, A<T> *p) { return v + p->x; }\n"
                 "A<int> a;\nint r = f(3, &a) + f<int>(4, &a);\n",
     "", 0},
    {"followed by a reference to a const template-id",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value v, const A<T> &r) { return v * r.x; }\n"
                 "A<int> a;\nint r = f(3, a);\n",
     "", 0},
    {"a pointer to a typename followed by another typename and a template-id",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value *v, typename A<T>::value w, A<T> *p) {\n"
                 "  return *v + w + p->x;\n}\n"
                 "A<short> a;\nshort s;\nint r = f(&s, 1, &a);\n",
     "", 0},
    {"a typename through a nested typedef, then a plain parameter and template-ids",
     VALUE_TRAIT "template <class T> struct B { typedef A<T> outer; };\n"
                 "template <class T> int f(typename B<T>::outer::value v, int n, A<T> *p, const A<T> &r) {\n"
                 "  return v - n + p->x + r.x;\n}\n"
                 "A<long> a;\nint r = f<long>(9, 2, &a, a);\n",
     "", 0},
    {"in a constructor, a member function and a member template of a class template",
     VALUE_TRAIT "template <class T> struct C {\n"
                 "  T base;\n"
                 "  C(typename A<T>::value v, A<T> *p) : base(v + p->x) {}\n"
                 "  int m(typename A<T>::value v, A<T> *p) const { return base + v + p->x; }\n"
                 "  template <class U> int mt(typename A<U>::value v, const A<U> &r, A<T> *p) const {\n"
                 "    return base + v + r.x + p->x;\n  }\n"
                 "};\n"
                 "A<int> a;\nA<char> c;\nC<int> o(1, &a);\nint r = o.m(2, &a) + o.mt(3, c, &a);\n",
     "", 0},
    {"in a friend instance of a function template, which then sees the private members",
     VALUE_TRAIT "template <class T> struct D;\n"
                 "template <class T> int peek(typename A<T>::value v, const D<T> &d);\n"
                 "template <class T> struct D {\n"
                 "  friend int peek<>(typename A<T>::value v, const D<T> &d);\n"
                 "private:\n"
                 "  T secret;\n"
                 "};\n"
                 "template <class T> int peek(typename A<T>::value v, const D<T> &d) { return v + d.secret; }\n"
                 "D<int> d;\nint r = peek(2, d);\n",
     "", 0},
    {"a friend naming another type where the typename stands names no instance (493) and "
     "befriends none",
     VALUE_TRAIT "template <class T> struct D;\n"
                 "template <class T> int peek(typename A<T>::value v, const D<T> &d);\n"
                 "template <class T> struct D {\n"
                 "  friend int peek<>(char v, const D<T> &d);\n"
                 "private:\n"
                 "  T secret;\n"
                 "};\n"
                 "template <class T> int peek(typename A<T>::value v, const D<T> &d) { return v + d.secret; }\n"
                 "D<int> d;\nint r = peek(2, d);\n",
     "t.cpp(5):E0520493:No instance of function template \"peek\" matches the specified type\n"
     "          Instantiation of class \"D<int>\" at line 10\n"
     "t.cpp(9):E0520265:Member \"D<int>::secret\" (declared at line 7) is inaccessible\n"
     "          Instantiation of function \"peek<int>(A<int>::value, const D<int> &)\" at line 5\n",
     2},
    {"explicit specialization and instantiation with the instance's types",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value v, A<T> *p) { return v + p->x; }\n"
                 "template <> int f(int v, A<int> *p) { return v; }\n"
                 "template int f(char v, A<char> *p);\n"
                 "int (*pf)(long, A<long> *) = &f;\n",
     "", 0},
    {"an explicit specialization whose typename parameter has another type",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value v, A<T> *p) { return v + p->x; }\n"
                 "template <> int f(char v, A<int> *p) { return 1; }\n",
     "t.cpp(3):E0520493:No instance of function template \"f\" matches the specified type\n", 2},
    {"the same for an explicit instantiation",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value v, A<T> *p) { return v + p->x; }\n"
                 "template int f(long v, A<int> *p);\n",
     "t.cpp(3):E0520493:No instance of function template \"f\" matches the specified type\n", 2},
    {"and for the address of the template",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value v, A<T> *p) { return v + p->x; }\n"
                 "int (*pf)(int, A<int> *) = &f;\n"
                 "int (*pg)(long, A<int> *) = &f;\n",
     "t.cpp(4):E0520386:No instance of function template \"f\" matches the required type\n", 2},
    {"a call whose argument cannot convert to the typename parameter",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value v, A<T> *p) { return v + p->x; }\n"
                 "A<int> a;\nint r = f(a, &a);\n",
     "t.cpp(4):E0520304:No instance of function template \"f\" matches the argument list\n"
     "            Argument types are: (A<int>, A<int> *)\n",
     2},
    {"pointers to members beside pointers to template-ids",
     VALUE_TRAIT "template <class T> int f(typename A<T>::value v, A<T> *p, T A<T>::*m) { return v + p->*m; }\n"
                 "A<int> a;\nint A<int>::*pm = &A<int>::x;\nint r = f(1, &a, pm) + f<int>(2, &a, &A<int>::x);\n",
     "", 0},
};

#undef VALUE_TRAIT

// Reading the bodies matters to the results: in the row whose friend names char, the second
// message, 265, comes from d.secret in the body of peek, and would not appear if just the
// declaration were read. The accepted friend row uses the same body and must stay silent, which
// shows that the friend was matched to the instance.
TEST(TypenameParameterLists, InstancesReadEveryParameterAfterATypenameOne) {
  // Mode "used": the instances' bodies are read here (no prelinker assigns them).
  for (const a_typename_case &c : typename_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code, "--instantiate=used");
}

// Only acceptance is compared, so the message numbers and texts are checked by the test above
// alone. For each row with exit code 2 g++ must refuse the source, for each with 0 accept it.
TEST(TypenameParameterLists, GppJudgesTheRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // With -pedantic-errors g++ refuses what it would otherwise let pass with a pedantic warning, so
  // an extension of g++ is less likely to hide a difference.
  for (const a_typename_case &c : typename_cases)
    EXPECT_EQ(gpp_accepts(c.source, "-pedantic-errors"), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Runs the parameter forms of the table in one program, since a parameter read with the wrong type
// or in the wrong place may compile quietly and show up only in the values.
TEST(TypenameParameterLists, ProgramRunsAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // Each A holds x = 5. The first line is "108 20 13 17 7": f(3, &a) takes the int specialization,
  // 100 + 3 + 5, while pf reaches the primary template for short, 2 + 5. In the second, "15 21 27
  // 18", the constructor sets base to 10 + 5 and the other three add to it. The third is "42 41",
  // from the private 40 in D. The exit status is 3 + 5 - 8 = 0, so a change to x or to f must keep
  // that sum in step.
  const std::string program =
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> struct A { typedef T value; T x; A() : x(5) {} };\n"
      "template <class T> struct B { typedef A<T> outer; };\n"
      "template <class T> int f(typename A<T>::value v, A<T> *p) { return v + p->x; }\n"
      "template <class T> int g(typename A<T>::value v, const A<T> &r) { return v * r.x; }\n"
      "template <class T> int h(typename A<T>::value v, typename A<T>::value *w, A<T> *p) { return v + *w + p->x; }\n"
      "template <class T> int k(typename B<T>::outer::value v, int n, A<T> *p, const A<T> &r) { return v - n + p->x + r.x; }\n"
      "template <> int f(int v, A<int> *p) { return 100 + v + p->x; }\n"
      "template int g(char, const A<char> &);\n"
      "template <class T> struct C {\n"
      "  T base;\n"
      "  C(typename A<T>::value v, A<T> *p) : base(v + p->x) {}\n"
      "  int m(typename A<T>::value v, A<T> *p) const { return base + v + p->x; }\n"
      "  template <class U> int mt(typename A<U>::value v, const A<U> &r, A<T> *p) const { return base + v + r.x + p->x; }\n"
      "  friend int fr(typename A<T>::value v, C<T> *c) { return v + c->base; }\n"
      "};\n"
      "template <class T> struct D;\n"
      "template <class T> int peek(typename A<T>::value v, const D<T> &d);\n"
      "template <class T> struct D {\n"
      "  friend int peek<>(typename A<T>::value v, const D<T> &d);\n"
      "private:\n"
      "  T secret;\n"
      "public:\n"
      "  D() : secret(40) {}\n"
      "};\n"
      "template <class T> int peek(typename A<T>::value v, const D<T> &d) { return v + d.secret; }\n"
      "int main() {\n"
      "  A<int> a;\n"
      "  A<short> s;\n"
      "  int w = 7;\n"
      "  int (*pf)(short, A<short> *) = &f;\n"
      "  printf(\"%d %d %d %d %d\\n\", f(3, &a), g(4, a), h(1, &w, &a), k<int>(9, 2, &a, a), pf(2, &s));\n"
      "  C<int> c(10, &a);\n"
      "  printf(\"%d %d %d %d\\n\", c.base, c.m(1, &a), c.mt(2, s, &a), fr(3, &c));\n"
      "  D<int> d;\n"
      "  D<short> ds;\n"
      "  printf(\"%d %d\\n\", peek(2, d), peek<short>(1, ds));\n"
      "  return f<short>(3, &s) - 8;\n"
      "}\n";
  // The program is run twice from the same text, here without further options.
  expect_cpp_program_runs_as_gpp(program, "", "typename parameters");
  // Both runs are held against g++, so the option must leave the program's behaviour as it was.
  // The label differs from the one above so that a failure tells which of the two runs went wrong.
  expect_cpp_program_runs_as_gpp(program, " --parse_templates", "typename parameters (--parse_templates)");
}

} // namespace
