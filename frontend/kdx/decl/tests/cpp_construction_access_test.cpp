// Access of the constructors and destructors that constructions and temporaries call, through
// qkfront in C++ mode (no "-m"): the constructor a declaration, a functional cast, new or a
// copy chooses (330), and the destructor of a temporary, even one an object takes over. In
// strict mode the copy constructor of an eliminated copy must be callable (691, 692). The rows
// without strict switches are checked against g++ -std=c++98 too, but for the eliminated copy
// outside strict mode, which g++ refuses and qkfront accepts.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Each row holds a small C++ source, the switches to run it with, and the exact messages and exit
// code that must come back. One test runs all rows through the front end. The other gives g++ the
// sources of the rows that a predicate picks, and checks only whether it accepts or rejects them.
// Both read the same table, so a new row is covered by both tests unless its switches or its
// description exclude it.
struct a_construction_access_case {
  // Shown when a row fails, and also read by construction_row_compared_with_gpp: a text that
  // contains "outside strict mode" keeps the row away from g++.
  const char *what;
  const char *source; // t.cpp
  // Pasted directly in front of "t.cpp", so a text that is not empty must end with a space, as
  // "--strict " does.
  const char *words;  // qkfront switches before the file name
  const char *expected; // standard error
  // 0 for no message, 1 when there are only warnings, 2 when there is an error.
  int exit_code;
};

const a_construction_access_case construction_access_cases[] = {
    {"a temporary whose destructor is private",
     "class T { ~T(); public: T(); int v; };\nint f() { return T().v; }\n", "",
     "t.cpp(2):E0520330:Function \"T::~T()\" (declared at line 1) is inaccessible\n", 2},
    {"a call result whose destructor is private",
     "class T { ~T(); public: T(); };\nT make();\nvoid f() { make(); }\n", "",
     "t.cpp(3):E0520330:Function \"T::~T()\" (declared at line 1) is inaccessible\n", 2},
    {"a temporary bound to a reference whose destructor is private",
     "class T { ~T(); public: T(); };\nint f() { const T &r = T(); return &r != 0; }\n", "",
     "t.cpp(2):E0520330:Function \"T::~T()\" (declared at line 1) is inaccessible\n", 2},
    {"a temporary made by a friend of the class",
     "class T { ~T(); friend void f(); public: T(); };\nvoid f() { T(); }\n", "", "", 0},
    {"an argument copied through a private copy constructor",
     "class T { T(const T &); public: T(); };\nvoid g(T);\nvoid f() { T t; g(t); }\n", "",
     "t.cpp(3):E0520330:Function \"T::T(const T &)\" (declared at line 1) is inaccessible\n", 2},
    {"a return value copied through a private copy constructor",
     "class T { T(const T &); public: T(); };\nT f() { T t; return t; }\n", "",
     "t.cpp(2):E0520330:Function \"T::T(const T &)\" (declared at line 1) is inaccessible\n", 2},
    {"an object direct-initialized through a private constructor",
     "class T { T(const T &); public: T(); };\nvoid f() { T t; T u(t); }\n", "",
     "t.cpp(2):E0520330:Function \"T::T(const T &)\" (declared at line 1) is inaccessible\n", 2},
    {"a private converting constructor called by new and a functional cast",
     "class T { T(int); public: T(); };\nvoid f() {\n  T *p = new T(3);\n  T(4);\n  delete p;\n}\n", "",
     "t.cpp(3):E0520330:Function \"T::T(int)\" (declared at line 1) is inaccessible\n"
     "t.cpp(4):E0520330:Function \"T::T(int)\" (declared at line 1) is inaccessible\n",
     2},
    {"a private constructor called by a friend",
     "class T { T(); friend T make(); };\nT make() { return T(); }\n", "", "", 0},
    {"a protected base constructor called by the derived class",
     "class T { protected: T(); public: T(int); };\nstruct D : T { D() : T() {} };\nD d;\n", "",
     "", 0},
    {"a protected constructor of a virtual base, named or not in the derived class's initializers",
     "class T { protected: T() {} T(int) {} };\nstruct D : virtual T { D() {} };\n"
     "struct E : virtual T { E() : T(1) {} };\nstruct F : D, E { F() {} };\nF f;\n", "", "", 0},
    {"a compiler-declared default constructor calling a private base constructor",
     "struct B { private: B(); };\nstruct D : B {};\nvoid f() { D d; (void)d; }\n", "",
     "t.cpp(3):E0520330:Function \"B::B()\" (declared at line 1) is inaccessible\n", 2},
    {"a compiler-declared default constructor calling a private member constructor",
     "struct M { private: M(); };\nstruct S { M m; };\nvoid f() { S s; (void)s; }\n", "",
     "t.cpp(3):E0520330:Function \"M::M()\" (declared at line 1) is inaccessible\n", 2},
    {"a compiler-declared default constructor of a base without a default constructor",
     "struct A { A(int); };\nstruct B : A {};\nB b;\n", "",
     "t.cpp(3):E0520291:No default constructor exists for class \"A\"\n", 2},
    {"a private copy assignment operator",
     "class A { A &operator=(const A &); public: A(); };\nvoid f() { A a, b; a = b; }\n", "",
     "t.cpp(2):E0520330:Function \"A::operator=(const A &)\" (declared at line 1) is "
     "inaccessible\n",
     2},
    {"a compiler-declared default constructor calling a protected base constructor",
     "struct B { protected: B(); };\nstruct D : B {};\nvoid f() { D d; (void)d; }\n", "", "", 0},
    {"an eliminated copy through a private copy constructor in strict mode",
     "class T { T(const T &); public: T(); };\nT make();\nvoid f() { T u = make(); (void)u; }\n",
     "--strict ",
     "t.cpp(3):E0520691:Function \"T::T(const T &)\" (declared at line 1), required for copy that "
     "was eliminated, is inaccessible\n",
     2},
    {"an eliminated copy through a private copy constructor with strict warnings",
     "class T { T(const T &); public: T(); };\nvoid f() { T u = T(); (void)u; }\n",
     "--strict_warnings ",
     "t.cpp(2):W0520691:Function \"T::T(const T &)\" (declared at line 1), required for copy that "
     "was eliminated, is inaccessible\n",
     1},
    {"an eliminated copy whose copy constructor takes a non-const reference",
     "struct T { T(T &); T(); };\nvoid f() { T u = T(); (void)u; }\n", "--strict ",
     "t.cpp(2):E0520692:Function \"T::T(T &)\", required for copy that was eliminated, is not "
     "callable because reference parameter cannot be bound to rvalue\n",
     2},
    {"an eliminated copy outside strict mode is not checked",
     "class T { T(const T &); public: T(); };\nT make();\nvoid f() { T u = make(); (void)u; }\n",
     "", "", 0},
};

TEST(CppConstructionAccess, ConstructorsAndDestructorsOfConstructionsAreChecked) {
  for (const a_construction_access_case &c : construction_access_cases) {
    // A new folder for each row keeps the t.cpp of one row from being seen by the next.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    // The std::string is needed for the first +, since two character pointers cannot be added.
    // With the strict row the result is "--cpu=qk500 -n --strict t.cpp".
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.words + "t.cpp");
    // The whole of standard error is compared, so an extra message fails the row just as a missing
    // one does. EXPECT rather than ASSERT lets the remaining rows run after a failure.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

// Rows without strict switches; the eliminated copy outside strict mode is ours alone.
bool construction_row_compared_with_gpp(const a_construction_access_case &c) {
  // Of the twenty rows, three have switches and one is the eliminated copy outside strict mode,
  // which leaves sixteen for g++.
  return c.words[0] == '\0' && std::string(c.what).find("outside strict mode") == std::string::npos;
}

TEST(CppConstructionAccess, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_construction_access_case &c : construction_access_cases)
    if (construction_row_compared_with_gpp(c))
      EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

} // namespace
