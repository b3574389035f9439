// Copies of class objects that no copy constructor can make, and assignments that the
// compiler's copy assignment cannot make: the messages and exit codes of the front end, with
// g++ -std=c++98 rejecting and accepting the same rows.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Rows of source, messages and exit code are run first through the front end, which must give
// exactly these messages, and then through g++, which must only agree on whether the source is
// valid. Both tests walk the same table, so a row added here has to be one on which the two
// compilers agree.
struct a_copy_message_case {
  const char *what;
  const char *source;
  const char *expected;
  int exit_code;
};

const a_copy_message_case copy_message_cases[] = {
    {"a const object copied by a constructor that takes a non-const reference",
     "struct A { int v; A() : v(0) {} A(A &o) : v(o.v) {} };\n"
     "int f(const A &a) { A b = a; return b.v; }\n",
     "t.cpp(2):E0520332:Class \"A\" has no copy constructor to copy a const object\n", 2},
    {"two copy constructors that fit equally well",
     "struct A { int v; A() : v(0) {} A(A &o, int = 0) : v(o.v) {} A(A &o, char = 0) : v(o.v) {} };\n"
     "int f(A &a) { A b = a; return b.v; }\n",
     "t.cpp(2):E0520290:Copy constructor for class \"A\" is ambiguous\n", 2},
    {"an argument passed by value when the copy constructor is explicit",
     "struct A { int v; A() : v(0) {} explicit A(const A &o) : v(o.v) {} };\n"
     "int take(A a) { return a.v; }\nint f(A &a) { return take(a); }\n",
     "t.cpp(3):E0520334:Class \"A\" has no suitable copy constructor\n", 2},
    {"a value returned when the only copy constructor takes a non-const reference and the "
     "source is const",
     "struct A { int v; A() : v(0) {} A(A &o) : v(o.v) {} };\n"
     "A give(const A &a) { return a; }\n",
     "t.cpp(2):E0520332:Class \"A\" has no copy constructor to copy a const object\n", 2},
    {"an assignment of a class with a const and a reference member, used twice: one error with "
     "a note per member",
     "struct A { const int c; int &r; int k; A(int &x) : c(1), r(x), k(0) {} };\n"
     "void f(int &x) { A a(x), b(x); a = b; a = b; }\n",
     "t.cpp(1):E0520397:Implicitly generated assignment operator cannot copy:\n"
     "            Const member \"A::c\"\n"
     "            Reference member \"A::r\"\n",
     2},
    {"an assignment of a class whose member's class has a const member",
     "struct A { const int c; A() : c(1) {} };\nstruct B { A a; int k; };\nvoid f(B &x, B &y) { x = y; }\n",
     "t.cpp(1):E0520397:Implicitly generated assignment operator cannot copy:\n"
     "            Const member \"A::c\"\n",
     2},
    {"copies through a user-written and a compiler-declared copy constructor",
     "struct A { int v; A() : v(0) {} A(const A &o) : v(o.v) {} };\n"
     "struct B : A { A m; };\n"
     "int take(B b) { return b.m.v; }\nint f(B &b) { B c = b; return take(c) + take(b); }\n",
     "", 0},
};

TEST(CppCopyMessages, CopiesWithoutUsableCopyConstructorGiveTheirMessages) {
  for (const a_copy_message_case &c : copy_message_cases) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

TEST(CppCopyMessages, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Exit codes in this table are 0 or 2, so comparing with 0 is enough to tell acceptance from
  // rejection.
  for (const a_copy_message_case &c : copy_message_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code == 0) << c.what;
}

} // namespace
