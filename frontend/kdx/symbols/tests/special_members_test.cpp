// The special member functions that construction, copying and destruction need: a class
// with two default constructors (339), a const object without a copy constructor taking a
// const reference (332, else 334), and the Microsoft mode's suppressed destructors (1624
// from version 1400, 1643 before).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Feeds small class definitions to the front end and checks the exact messages and exit code that
// come out when an object is constructed, copied or destroyed. Each table row becomes one
// parameterized test: the source is written to a scratch folder, compiled with the row's options,
// and compared with the expected text. Rows that also have a g++ verdict are then tried with g++,
// which sees the source but not the options.
struct a_special_member_case {
  const char *name;
  a_message_case run;
  // Whether g++-12 -std=c++98 -fsyntax-only rejects the source (empty for Microsoft rows).
  int gpp_rejects; // 1 rejects, 0 accepts, -1 not asked
};

const a_special_member_case special_member_cases[] = {
    {"TwoDefaultConstructorsAre339WhereADefaultConstructionIsNeeded",
     {"",
      "struct A { A(); A(int = 0); };\nA a;\nstruct B { A a; };\nB b;\nA arr[2];\n"
      "A *p = new A;\nA *q = new A[2];\nstruct C { A x; C() {} };\n",
      "t.cpp(2):E0520339:Class \"A\" has more than one default constructor\n"
      "t.cpp(4):E0520339:Class \"A\" has more than one default constructor\n"
      "t.cpp(5):E0520339:Class \"A\" has more than one default constructor\n"
      "t.cpp(6):E0520339:Class \"A\" has more than one default constructor\n"
      "t.cpp(7):E0520339:Class \"A\" has more than one default constructor\n"
      "t.cpp(8):E0520339:Class \"A\" has more than one default constructor\n",
      2},
     1},
    {"OneDefaultConstructorBesideAConstructorTemplateIsChosen",
     {"", "struct A { A(); A(int); template <class T> A(T *) {} };\nA a;\nA *p = new A[2];\n"
          "struct B { A a; };\nB b;\nint main() { return 0; }\n",
      "", 0},
     0},
    {"ClassWithoutADefaultConstructorIs291",
     {"", "struct A { A(int); };\nstruct B { A a; };\nB b;\n",
      "t.cpp(3):E0520291:No default constructor exists for class \"A\"\n", 2},
     1},
    {"ConstSourceWithoutAConstCopyConstructorIs332",
     {"", "struct A { A(); A(A &); };\nvoid f(A);\nconst A ca;\nA a;\n"
          "void g() { f(ca); }\nA h() { return ca; }\nvoid k() { f(a); }\n",
      "t.cpp(5):E0520332:Class \"A\" has no copy constructor to copy a const object\n"
      "t.cpp(6):E0520332:Class \"A\" has no copy constructor to copy a const object\n",
      2},
     1},
    {"VolatileSourceWithoutAVolatileCopyConstructorIs334",
     {"", "struct A { A(); A(A &); };\nvoid f(A);\nvolatile A va;\nvoid g() { f(va); }\n",
      "t.cpp(4):E0520334:Class \"A\" has no suitable copy constructor\n", 2},
     1},
    {"NonConstSourceBindsToANonConstCopyConstructor",
     {"", "struct A { A(); A(A &); };\nvoid f(A);\nA a;\nvoid g() { f(a); }\n", "", 0},
     0},
    {"SuppressedDestructorNeededFromVersion1400Is1624",
     {"--microsoft --microsoft_version=1400",
      "class B { ~B(); public: B(); };\nstruct C { B b; };\nvoid f() { C c; (void)c; }\n",
      "t.cpp(2):W0521623:The destructor for \"C\" has been suppressed because the destructor for \"B\" is inaccessible\n"
      "t.cpp(3):E0521624:The suppressed destructor for \"C\" is needed\n",
      2},
     -1},
    {"InaccessibleDestructorOfASuppressedClassBefore1400Is1643",
     {"--microsoft --microsoft_version=1300",
      "class B { ~B(); public: B(); };\nstruct C { B b; };\nvoid f() { C c; (void)c; }\n",
      "t.cpp(2):W0521623:The destructor for \"C\" has been suppressed because the destructor for \"B\" is inaccessible\n"
      "t.cpp(3):W0521643:The destructor for \"B\" will not be called because it is inaccessible and the destructor for \"C\" was suppressed\n",
      1},
     -1},
    {"AccessibleDestructorsAreNotSuppressed",
     {"--microsoft --microsoft_version=1400",
      "class B { public: ~B(); B(); };\nstruct C { B b; };\nvoid f() { C c; (void)c; }\n", "", 0},
     -1},
};

class SpecialMembers : public ::testing::TestWithParam<a_special_member_case> {};

TEST_P(SpecialMembers, GiveTheirMessages) {
  const a_special_member_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.run.source);
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.run.options + " t.cpp");
  // These are EXPECT checks, so a wrong message still lets the exit code and the g++ verdict be
  // compared in the same run.
  EXPECT_EQ(run.err, c.run.expected);
  EXPECT_EQ(run.exit_code, c.run.exit_code);
  // A missing g++ ends the test here without marking it skipped, because the front end's part has
  // already been checked.
  if (c.gpp_rejects < 0 || !gpp_installed())
    return;
  // Works in both directions: 1 demands that g++ rejects the source, and 0 demands that it accepts
  // it.
  EXPECT_EQ(!gpp_accepts(c.run.source), c.gpp_rejects == 1);
}

INSTANTIATE_TEST_SUITE_P(Cplusplus, SpecialMembers, ::testing::ValuesIn(special_member_cases),
                         [](const ::testing::TestParamInfo<a_special_member_case> &info) {
                           // Shows the row's name in the test's full name in place of its index,
                           // so a single row can be picked with a filter.
                           return std::string(info.param.name);
                         });

} // namespace
