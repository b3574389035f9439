// Friend declarations with several declarators that name function template instances: each
// declarator befriends what it names, whatever the others are (instances, ordinary
// functions, instances through a typedef of the function type).
#include <gtest/gtest.h>

#include <string>

#include "cpp_snippet_cases.h"

namespace {

// Each row's class befriends through one declaration; the functions it names (f, k, r, h)
// are defined after it and read the class's private member.
TEST(FriendInstanceDeclarators, EveryDeclaratorBefriendsWhatItNames) {
  // The functions are declared ahead of the class because its friend declarators name them, while
  // the bodies must come after it: each one creates an A, which needs the complete class.
  const char *const head = "template <class T> int f(T);\ntemplate <class T> int k(T);\n"
                           "template <class T> int *r(T *);\nint h(int);\n";
  auto body = [](char function) -> std::string {
    switch (function) {
    case 'f':
      return "template <class T> int f(T) { A a; return a.p; }\n";
    case 'k':
      return "template <class T> int k(T) { A a; return a.p; }\n";
    // The parameter is never dereferenced, so a row may pass a null pointer. The value read goes
    // into a static, so the returned pointer is still valid when g dereferences it.
    case 'r':
      return "template <class T> int *r(T *) { static int s; A a; s = a.p; return &s; }\n";
    default:
      return "int h(int) { A a; return a.p; }\n";
    }
  };
  // Columns are the case name, the friend declaration, the letters of the bodies to define and the
  // expression g returns. The instances called must be the ones befriended: f(1) uses f<int>,
  // f('c') uses f<char> and f(1L) uses f<long>. The letter h may stand only where h is befriended,
  // since an ordinary function's body is checked even if nothing calls it. In the pointer row the
  // star belongs to r's declarator alone, so f<>(long) still returns int.
  const std::string rows[][4] = {
      {"two deduced instances", "friend int f<>(int), f<>(char);", "f", "f(1) + f('c')"},
      {"three instances, written and deduced", "friend int f<int>(int), f<>(char), f<long>(long);", "f",
       "f(1) + f('c') + f(1L)"},
      {"instances of two templates", "friend int f<>(int), k<>(char);", "fk", "f(1) + k('c')"},
      {"an ordinary function before an instance", "friend int h(int), f<>(char);", "fh", "h(1) + f('c')"},
      {"an ordinary function after an instance", "friend int f<>(char), h(int);", "fh", "h(1) + f('c')"},
      {"an instance after a pointer declarator", "friend int *r<>(int *), f<>(long);", "fr",
       "*r((int *)0) + f(1L)"},
      {"instances through a typedef that name the same one", "friend F f<>, f<int>;", "f", "f(1)"},
      {"an instance through a typedef and an ordinary function", "friend F f<>, h;", "fh", "f(1) + h(1)"},
  };
  for (const auto &row : rows) {
    std::string source = std::string(head) + "typedef int F(int);\nclass A { int p;\n" + row[1] + "\n};\n";
    for (char function : row[2])
      source += body(function);
    // The calls in g make the template bodies be instantiated, and only then is their read of p
    // checked against the friends of A.
    source += "int g() { return " + row[3] + "; }\n";
    // Empty expected text goes with 0 and 1 here; the rows below that expect a message carry 2 and
    // 0. The c_str() pointers borrow from row and source, which both outlive the call in this
    // iteration.
    const a_cpp_snippet_case c = {row[0].c_str(), "--cpu=qk500 --instantiate=used", source.c_str(),
                                  "", 0, 1};
    run_cpp_snippet_cases(&c, 1);
  }
}

TEST(FriendInstanceDeclarators, NeighboursOfTheDeclarationsAreAccepted) {
  // The names here are qualified, an operator, dependent or members. In the class template, C<int>
  // befriends f<int>(int) and f<int *>(int *), the two instances g calls with 1 and &i. In the
  // last case m and n are ordinary members of B<int>, so no argument list follows their names.
  const a_cpp_snippet_case cases[] = {
      {"instances of a namespace's template", "--cpu=qk500 --instantiate=used",
       "namespace N { template <class T> int f(T); }\n"
       "class A { int p; friend int N::f<>(int), N::f<char>(char); };\n"
       "namespace N { template <class T> int f(T) { A a; return a.p; } }\n"
       "int g() { return N::f(1) + N::f('a'); }\n",
       "", 0, 1},
      {"an operator's instance beside a function's", "--cpu=qk500 --instantiate=used",
       "struct E {};\ntemplate <class T> int f(T);\ntemplate <class T> int operator-(T, E);\n"
       "class A { int p; friend int f<>(int), operator-<>(char, E); };\n"
       "template <class T> int f(T) { A a; return a.p; }\n"
       "template <class T> int operator-(T, E) { A a; return a.p; }\n"
       "int g() { return f(1) + ('a' - E()); }\n",
       "", 0, 1},
      {"instances with dependent parameter types in a class template", "--cpu=qk500 --instantiate=used",
       "template <class T> int f(T);\n"
       "template <class T> class C { int p; friend int f<>(T), f<>(T *); };\n"
       "template <class T> int f(T) { C<int> c; return c.p; }\n"
       "int g() { int i = 0; return f(1) + f(&i); }\n",
       "", 0, 1},
      {"member functions of a class instance", "--cpu=qk500 --instantiate=used",
       "template <class T> struct B { int m(T); int n(T); };\n"
       "class A { int p; friend int B<int>::m(int), B<int>::n(int); };\n"
       "template <class T> int B<T>::m(T) { A a; return a.p; }\n"
       "template <class T> int B<T>::n(T) { A a; return a.p; }\n"
       "int g() { B<int> b; return b.m(1) + b.n(1); }\n",
       "", 0, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

TEST(FriendInstanceDeclarators, AnInstanceNoDeclaratorNamesStaysInaccessible) {
  const std::string one_use =
      "t.cpp(3):E0520265:Member \"A::p\" (declared at line 2) is inaccessible\n"
      "          Instantiation of function \"f<int>(int)\" at line 4\n";
  // In the first case f<char> and f<long> are friends but g uses f<int>. In the second, f<>(char,
  // int) fits no one-parameter template, and the lack of an access error for f(1) shows that
  // f<>(int) after it still counts.
  const a_cpp_snippet_case cases[] = {
      {"two instances, neither the one used", "--cpu=qk500 --instantiate=used",
       "template <class T> int f(T);\nclass A { int p; friend int f<>(char), f<>(long); };\n"
       "template <class T> int f(T) { A a; return a.p; }\nint g() { return f(1); }\n",
       one_use.c_str(), 2, 0},
      // The declarators after one that names no instance are still friends.
      {"a declarator between that names no instance", "--cpu=qk500 --instantiate=used",
       "template <class T> int f(T);\nclass A { int p; friend int f<>(char), f<>(char, int), f<>(int); };\n"
       "template <class T> int f(T) { A a; return a.p; }\nint g() { return f(1); }\n",
       "t.cpp(2):E0520493:No instance of function template \"f\" matches the specified type\n", 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// The class and the declarations after it are read as before the error.
TEST(FriendInstanceDeclarators, MalformedDeclaratorsAreReportedWhereTheyAre) {
  const a_cpp_snippet_case cases[] = {
      {"a missing \";\" after the last declarator", "--cpu=qk500",
       "template <class T> int f(T);\nclass A { int p; friend int f<>(int), f<>(char) };\nint z;\n",
       "t.cpp(2):E0520065:Expected a \";\"\n", 2, 0},
      {"an unclosed parameter list", "--cpu=qk500",
       "template <class T> int f(T);\nclass A { int p; friend int f<>(int), f<>(; };\nint z;\n",
       "t.cpp(2):E0520079:Expected a type specifier\n", 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

TEST(FriendInstanceDeclarators, ProgramRunsAsGpp) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // With secret at 42 the calls give 42 + 1, 42 + 2, 42 + 3 and 42 - 4, so the program prints "43
  // 44 45 38". The friendship of peek<int> comes only from the declaration through F, which names
  // it twice.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "typedef int F(int);\n"
      "template <class T> int peek(T);\n"
      "int look(int);\n"
      "class Box { friend int peek<>(char), peek<long>(long), look(int);\n"
      "  friend F peek<>, peek<int>;\n"
      "  int secret; public: Box() : secret(42) {} };\n"
      "template <class T> int peek(T v) { Box b; return b.secret + (int)v; }\n"
      "int look(int v) { Box b; return b.secret - v; }\n"
      "int main() { printf(\"%d %d %d %d\\n\", peek('\\1'), peek(2L), peek(3), look(4)); return 0; }\n");
}

} // namespace
