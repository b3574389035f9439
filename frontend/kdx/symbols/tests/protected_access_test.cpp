// A protected non-static member named through an object from a derived class or its
// friends: the object must be of that derived class or of a class derived from it (error
// 410 otherwise). Every row is checked against g++ -std=c++98 too.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Checks access to protected members by running a table of small C++ programs through the front
// end and through g++. Each source is the same class B followed by the row's own text, so both
// compilers judge identical programs. The first test compares the front end's messages and exit
// code with the row, and the second only compares acceptance, which it works out from that same
// exit code.
struct a_protected_case {
  const char *what;
  const char *source; // t.cpp
  const char *expected; // standard error
  int exit_code;
};

const char base_class[] =
    "struct B { protected: int m; int f(); int f(char); static int s; static int sf();\n"
    "  public: B(); };\n";

std::string with_base(const char *rest) { return std::string(base_class) + rest; }

// Exit code 2 goes with an expected error and 0 with empty output. The row about a friend of the
// base declares its own class C, because B names no friends.
const a_protected_case protected_cases[] = {
    {"a data member through a pointer to the base",
     "struct D : B { int g(B *b) { return b->m; } };\n",
     "t.cpp(3):E0520410:Protected member \"B::m\" (declared at line 1) is not accessible through "
     "a \"B\" pointer or object\n",
     2},
    {"a member function through a reference to the base",
     "struct D : B { int g(B &b) { return b.f(); } };\n",
     "t.cpp(3):E0520410:Protected function \"B::f\" (declared at line 1) is not accessible through "
     "a \"B\" pointer or object\n",
     2},
    {"a function of an overload set through a pointer to the base",
     "struct D : B { int g(B *b) { return b->f('c'); } };\n",
     "t.cpp(3):E0520410:Protected function \"B::f\" (declared at line 1) is not accessible through "
     "a \"B\" pointer or object\n",
     2},
    {"a member through a sibling class",
     "struct D : B {};\nstruct E : B { int g(D *d) { return d->m; } };\n",
     "t.cpp(4):E0520410:Protected member \"B::m\" (declared at line 1) is not accessible through "
     "a \"D\" pointer or object\n",
     2},
    {"a member through the base of the class that names it",
     "struct D : B {};\nstruct E : D { int g(D *d) { return d->m; } };\n",
     "t.cpp(4):E0520410:Protected member \"B::m\" (declared at line 1) is not accessible through "
     "a \"D\" pointer or object\n",
     2},
    {"a friend of the derived class through a pointer to the base",
     "struct D : B { friend int g(B *b) { return b->m; } };\n",
     "t.cpp(3):E0520410:Protected member \"B::m\" (declared at line 1) is not accessible through "
     "a \"B\" pointer or object\n",
     2},
    {"members through the class's own objects, this and classes derived from it",
     "struct D : B { int g(D *d, D &r); };\nstruct E : D {};\n"
     "int D::g(D *d, D &r) { E e; return d->m + r.f() + r.f('c') + this->m + m + e.m + e.f(); }\n",
     "", 0},
    {"static members through a pointer to the base",
     "struct D : B { int g(B *b) { return b->s + b->sf(); } };\n", "", 0},
    {"a friend of the derived class through the derived class",
     "struct D : B { friend int g(D *d) { return d->m + d->f(); } };\n", "", 0},
    {"a friend of the base class through the base",
     "struct F;\nstruct C { protected: int m; friend struct F; };\n"
     "struct F { int g(C *c) { return c->m; } };\n",
     "", 0},
    {"the base's own members through another object of the base",
     "int B::sf() { B b; return b.m + b.f(); }\n", "", 0},
};

TEST(ProtectedAccess, MembersOfTheBaseNeedAnObjectOfTheDerivedClass) {
  // The string made by with_base is a temporary that lives until the end of the full expression,
  // so its c_str() stays valid for the whole call.
  for (const a_protected_case &c : protected_cases)
    expect_cpp_snippet(c.what, with_base(c.source).c_str(), c.expected, c.exit_code);
}

TEST(ProtectedAccess, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // An exit code of 0 or 1 counts as accepted, so a row that only drew warnings would still have
  // to pass g++. The present rows give 0, which expects acceptance, or 2, which expects rejection.
  for (const a_protected_case &c : protected_cases)
    EXPECT_EQ(gpp_accepts(with_base(c.source)), c.exit_code <= 1) << c.what << "\n" << c.source;
}

} // namespace
