// Declarations that C++ refuses where C accepts or warns: an enumeration initialized,
// assigned or passed an integer without a cast, and an object of a class without a
// constructor of its own left with an uninitialized const or reference member (369, after
// the class's warning 368).
// Qualified type names are type operands of sizeof and casts. Every row is checked
// against g++ -std=c++98 too.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Each row pairs a small source with the exact messages and exit code the front end must give for
// it. One test passes the rows to expect_cpp_snippet, and a second gives the same sources to g++
// and compares only whether they are accepted, so a new row has to satisfy both. The typeid test
// stands apart with its own source, because it needs the --rtti option, for which the rows have no
// field.
struct an_initialization_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  // In these rows 0 means no diagnostics, 1 warnings only and 2 at least one error. The g++
  // comparison depends on this split.
  int exit_code;
};

const an_initialization_case initialization_cases[] = {
    {"an enumeration initialized with an integer",
     "enum E { a, b };\nenum E e = 1;\n",
     "t.cpp(2):E0520144:A value of type \"int\" cannot be used to initialize an entity of "
     "type \"enum E\"\n", 2},
    {"an enumeration assigned an integer",
     "enum E { a, b };\nvoid f(E &e) { e = 1; }\n",
     "t.cpp(2):E0520513:A value of type \"int\" cannot be assigned to an entity of type "
     "\"enum E\"\n", 2},
    {"an integer passed for an enumeration parameter",
     "enum E { a, b };\nvoid h(E);\nvoid f() { h(1); }\n",
     "t.cpp(3):E0520167:Argument of type \"int\" is incompatible with parameter of type "
     "\"enum E\"\n", 2},
    {"an enumeration made from an integer by casts, an integer from an enumerator",
     "enum E { a, b };\nE e = E(1);\nE g = static_cast<E>(0);\nE k = (E)1;\nint i = b;\n",
     "", 0},
    {"an object whose class leaves a reference member uninitialized",
     "struct S { int &r; };\nvoid f() { S s; (void)s; }\n",
     "t.cpp(1):W0520368:Class \"S\" defines no constructor to initialize the following:\n"
     "            Reference member \"S::r\"\n"
     "t.cpp(2):E0520369:Variable \"s\" has an uninitialized const or reference member\n", 2},
    {"an object whose class leaves a const member uninitialized",
     "struct S { const int c; };\nvoid f() { S s; (void)s; }\n",
     "t.cpp(1):W0520368:Class \"S\" defines no constructor to initialize the following:\n"
     "            Const member \"S::c\"\n"
     "t.cpp(2):E0520369:Variable \"s\" has an uninitialized const or reference member\n", 2},
    {"an object whose base leaves a const member uninitialized",
     "struct B { const int c; };\nstruct D : B {};\nD d;\n",
     "t.cpp(1):W0520368:Class \"B\" defines no constructor to initialize the following:\n"
     "            Const member \"B::c\"\n"
     "t.cpp(3):E0520369:Variable \"d\" has an uninitialized const or reference member\n", 2},
    {"const and reference members given by an initializer list, an extern declaration",
     "struct S { const int c; int &r; };\nint i;\nS s = { 1, i };\nextern S t;\n",
     "t.cpp(1):W0520368:Class \"S\" defines no constructor to initialize the following:\n"
     "            Const member \"S::c\"\n            Reference member \"S::r\"\n", 1},
    {"a const member that the class's constructor initializes",
     "struct S { const int c; S() : c(1) {} };\nS s;\n",
     "", 0},
    {"qualified type names in sizeof and casts",
     "namespace n { struct B { int a, b; }; }\n"
     "int f(void *p) { n::B *b = (n::B *)p; return b->a + (int)sizeof(n::B *) + "
     "(int)sizeof(n::B); }\n",
     "", 0},
};

TEST(CppInitializationChecks, RowsGiveTheMessagesAndExitCodes) {
  for (const an_initialization_case &c : initialization_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(CppInitializationChecks, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // A warning still counts as acceptance, hence "<= 1": the initializer list row exits with 1 and
  // g++ must take it, while the rows that exit with 2 must be refused.
  for (const an_initialization_case &c : initialization_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

TEST(CppInitializationChecks, QualifiedTypeNamesAreTypeidOperands) {
  // The snippet declares its own std::type_info because it includes no header, and typeid needs
  // that class to be declared first. Comparing the two results also needs the const operator==.
  const char source[] =
      "namespace std { class type_info { public: const char *name() const;\n"
      "  bool operator==(const type_info &) const; }; }\n"
      "namespace n { struct B { int a; }; }\n"
      "int f() { return typeid(n::B) == typeid(n::B *); }\n";
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --rtti -n t.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  // The front end's result has been checked by now, so a missing g++ leaves out only this last
  // comparison and the test is not skipped.
  if (gpp_installed())
    EXPECT_TRUE(gpp_accepts(source));
}

} // namespace
