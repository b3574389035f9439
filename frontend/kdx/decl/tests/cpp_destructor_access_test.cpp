// Destructors that the place of a destruction may not call: an object, a deleted object or
// an object of a class whose compiler-declared destructor destroys such a base or member
// gives 330; g++ -std=c++98 rejects and accepts the same rows.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One row serves both tests, so its source has to be a complete snippet that means the same to
// this front end and to g++ in C++98 mode.
struct a_destructor_access_case {
  const char *what;
  const char *source;
  const char *expected;
  // The rows use 0 for accepted and 2 for rejected; the comparison with g++ looks just at whether
  // this is zero.
  int exit_code;
};

// The three rows where D derives from B differ in access alone: private gives the message,
// protected or a friend declaration gives none. Keep them parallel, so that a change in the result
// can come from the access check and nothing else.
const a_destructor_access_case destructor_access_cases[] = {
    {"an automatic object whose destructor is private",
     "class B { ~B() {} public: B() {} };\nvoid f() { B b; }\n",
     "t.cpp(2):E0520330:Function \"B::~B()\" (declared at line 1) is inaccessible\n", 2},
    {"an object whose compiler-declared destructor destroys a base with a private destructor",
     "class B { ~B() {} public: B() {} };\nstruct D : B { };\nvoid f() { D d; }\n",
     "t.cpp(3):E0520330:Function \"B::~B()\" (declared at line 1) is inaccessible\n", 2},
    {"a deleted object whose compiler-declared destructor destroys a member with a private "
     "destructor",
     "class B { ~B() {} public: B() {} };\nstruct D { B m; };\nvoid f() { D *p = new D; delete p; }\n",
     "t.cpp(3):E0520330:Function \"B::~B()\" (declared at line 1) is inaccessible\n", 2},
    {"a protected destructor of a base, called by the derived class's destructor",
     "class B { protected: ~B() {} public: B() {} };\nstruct D : B { };\nvoid f() { D d; }\n", "", 0},
    {"a private destructor of a base that befriends the derived class",
     "class B { friend struct D; ~B() {} public: B() {} };\nstruct D : B { };\nvoid f() { D d; }\n", "",
     0},
    {"a private destructor called by a member of its own class",
     "class B { ~B() {} public: B() {} static void make() { B b; } };\n", "", 0},
};

TEST(CppDestructorAccess, InaccessibleDestructorsGive330) {
  for (const a_destructor_access_case &c : destructor_access_cases) {
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
  }
}

// This guards the table itself: an expectation that g++ does not share fails here, even if the
// front end agrees with the row.
TEST(CppDestructorAccess, GppAcceptsAndRejectsTheSameRows) {
  // The skip ends this test alone; the table is still checked against the front end on a machine
  // without g++.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, and c.what tells which row
  // failed. A row with exit code 2 requires gpp_accepts to give false.
  for (const a_destructor_access_case &c : destructor_access_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code == 0) << c.what;
}

} // namespace
