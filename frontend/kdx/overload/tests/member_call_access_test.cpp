// Access of the member function a call names, through qkfront in C++ mode (no "-m"): a
// function called through an object ("o.f()", "p->f()") is checked in the object's class, and
// a function chosen from an overload set once the call has chosen it. Every row is checked
// against g++ -std=c++98 too.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Feeds a table of short C++ snippets to the front end and to g++, to pin down when calling a
// member function is an access error. One test compares the front end's standard error and exit
// code with the row, the other asks g++ only whether it accepts the source. Both loop over the
// same constant table, so a new row is checked twice and needs a verdict that g++ shares. They
// have no other state in common and can run in either order.
struct a_call_access_case {
  const char *what;
  const char *source; // t.cpp
  const char *expected; // standard error
  int exit_code;
};

// Access must not influence which function is chosen. For a->f(1) with a public f(char) and a
// private f(int), the exact match f(int) wins and is then refused; dropping private candidates
// first would quietly call f(char) and fail the row. The same set called with 'c' picks f(char)
// and passes.
const a_call_access_case call_access_cases[] = {
    {"a private function called through an object",
     "struct A { private: int f(); };\nint t(A &a) { return a.f(); }\n",
     "t.cpp(2):E0520265:Function \"A::f\" (declared at line 1) is inaccessible\n", 2},
    {"a private function chosen from an overload set through a pointer",
     "struct A { int f(char); private: int f(int); };\nint t(A *a) { return a->f(1); }\n",
     "t.cpp(2):E0520265:Function \"A::f\" (declared at line 1) is inaccessible\n", 2},
    {"the public function of an overload set that also holds a private one",
     "struct A { int f(char); private: int f(int); };\nint t(A *a) { return a->f('c'); }\n",
     "", 0},
    {"a public function of a private base called through the derived class",
     "struct A { int f(); };\nstruct D : private A {};\nint t(D &d) { return d.f(); }\n",
     "t.cpp(3):E0520265:Function \"A::f\" (declared at line 1) is inaccessible\n", 2},
    {"a private overloaded function named in a member of a derived class",
     "struct A { private: int f(int); int f(char); };\n"
     "struct B : A { int g() { return f(1); } };\n",
     "t.cpp(2):E0520265:Function \"A::f\" (declared at line 1) is inaccessible\n", 2},
    {"private overloaded functions called in the class's own members",
     "struct A { private: int f(int); int f(char);\n"
     "public: int g() { return f(1) + this->f('c'); } };\n",
     "", 0},
    {"private overloaded functions called by a friend",
     "struct A { private: int f(int); int f(char); friend int t(A &); };\n"
     "int t(A &a) { return a.f(1); }\n",
     "", 0},
    {"protected overloaded functions called in a derived class through its own objects",
     "struct A { protected: int f(int); int f(char); };\n"
     "struct B : A { int g(B *p) { return f(1) + p->f('c'); } };\n",
     "", 0},
    {"operator functions of a private base made public by using-declarations",
     "struct V { int v[2]; int &operator[](int i) { return v[i]; } V &operator=(int) { return *this; }\n"
     "  int operator~() const { return 1; } int operator[](char) const { return 2; } };\n"
     "struct S : private V { using V::operator[]; using V::operator=; using V::operator~; };\n"
     "int t(S &s, const S &c) { s = 3; return s[1] + c['a'] + ~s; }\n",
     "", 0},
    {"operator functions of a private base without a using-declaration, and one made private",
     "struct V { int v[2]; int &operator[](int i) { return v[i]; } int operator~() { return 1; } };\n"
     "struct S : private V {};\nstruct T : V { private: using V::operator~; };\n"
     "int t(S &s, T &u) { return s[1] + ~u; }\n",
     "t.cpp(4):E0520265:Function \"V::operator[]\" (declared at line 1) is inaccessible\n"
     "t.cpp(4):E0520265:Function \"V::operator~\" (declared at line 1) is inaccessible\n", 2},
};

TEST(MemberCallAccess, ChosenFunctionsAreCheckedInTheObjectsClass) {
  for (const a_call_access_case &c : call_access_cases) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

TEST(MemberCallAccess, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // An expected exit code of 2 makes the right side false, so g++ must reject that source; the
  // wording of its messages is not compared.
  for (const a_call_access_case &c : call_access_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

} // namespace
