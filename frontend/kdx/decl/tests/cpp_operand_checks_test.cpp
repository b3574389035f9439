// Operands a C++ user gets wrong or right: enumerations and bools changed in place, copy
// assignments that const arrays forbid, conversions that more than one user-defined
// conversion fits (with a note per candidate), switches on class objects, a qualified class
// named through a template's deduced parameter. Each row's whole standard error and exit
// code, and g++ -std=c++98 accepting or refusing it alike; programs that use the accepted
// forms run as g++ builds them.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// Checks the front end's verdict on operands in two ways. One table of snippets serves two tests:
// the first compares messages and exit codes, the second asks g++ whether it accepts the same
// source, so a new row must satisfy both. The remaining tests stand apart from the table: one
// repeats enumeration changes under switches that soften the error, and two run whole programs
// against g++ to check the behaviour of accepted forms. Exit codes grade the outcome: 0 for no
// message, 1 for warnings alone, 2 once there is an error.
struct an_operand_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  int exit_code;
};

const an_operand_case operand_cases[] = {
    {"++, -- and += on an enumeration",
     "enum C { R, G };\nvoid f() { C c = R; c++;\n  ++c;\n  c--;\n  c += 1; }\n",
     "t.cpp(2):E0520511:Enumerated type is not allowed\n"
     "t.cpp(3):E0520511:Enumerated type is not allowed\n"
     "t.cpp(4):E0520511:Enumerated type is not allowed\n"
     "t.cpp(5):E0520511:Enumerated type is not allowed\n",
     2},
    {"++ on a bool warns, -- is refused",
     "void f() { bool b = false; b++;\n  ++b;\n  b--; }\n",
     "t.cpp(1):W0520708:Incrementing a bool value is deprecated\n"
     "t.cpp(2):W0520708:Incrementing a bool value is deprecated\n"
     "t.cpp(3):E0520709:Bool type is not allowed\n",
     2},
    {"an enumeration's own operator functions for ++ in both forms",
     "enum D { Mon, Tue };\nD &operator++(D &d) { d = D(d + 1); return d; }\n"
     "D operator++(D &d, int) { D o = d; ++d; return o; }\n"
     "D f(D d) { ++d; return d++; }\n",
     "", 0},
    {"a const array member forbids the implicit copy assignment",
     "struct S { const int a[2]; S(); };\nvoid f(S &x, S &y) { x = y; }\n",
     "t.cpp(1):E0520397:Implicitly generated assignment operator cannot copy:\n"
     "            Const member \"S::a\"\n",
     2},
    {"a const array of a class with its own assignment",
     "struct E { int v; E &operator=(const E &); };\nstruct M { const E e[2]; M(); };\n"
     "void g(M &x, M &y) { x = y; }\n",
     "t.cpp(2):E0520397:Implicitly generated assignment operator cannot copy:\n"
     "            Const member \"M::e\"\n",
     2},
    {"a non-const array member keeps the implicit copy assignment",
     "struct S { int a[2]; const int *p; };\nvoid f(S &x, S &y) { x = y; }\n", "", 0},
    {"two constructors fit a value of another type",
     "struct T { T(int); T(double); };\nvoid h(long v) { T t = v; (void)t; }\n",
     "t.cpp(2):E0520416:More than one constructor applies to convert from \"long\" to \"T\":\n"
     "            Function \"T::T(double)\"\n"
     "            Function \"T::T(int)\"\n"
     "t.cpp(2):W0520550:Parameter \"v\" was set but never used\n",
     2},
    {"two conversion functions fit a condition",
     "struct S { operator int(); operator double(); };\nint g(S s) { if (s) return 1; return 0; }\n",
     "t.cpp(2):E0520418:More than one conversion function from \"S\" to a built-in type applies:\n"
     "            Function \"S::operator double()\"\n"
     "            Function \"S::operator int()\"\n",
     2},
    {"a switch on a class with conversion functions to int and to long",
     "struct C { operator int() const; operator long() const; };\n"
     "void g(C c) { switch (c) { default: break; } }\n",
     "t.cpp(2):E0520418:More than one conversion function from \"C\" to a built-in type applies:\n"
     "            Function \"C::operator int() const\"\n"
     "            Function \"C::operator long() const\"\n",
     2},
    {"a switch on a class with one integral and one floating conversion, or through a base",
     "enum Mode { Off, On };\nstruct B { operator Mode() const; };\nstruct Sel : B { };\n"
     "struct Num { operator int() const; operator double() const; };\n"
     "int g(Sel s, Num n) { switch (s) { case On: return 1; default: break; }\n"
     "  switch (n) { case 2: return 2; default: return 0; } }\n",
     "", 0},
    {"a template parameter deduced as a const class qualifies names",
     "struct H { typedef int value_type; };\n"
     "template <class T> typename T::value_type first(T *t) { return 1; }\n"
     "template <class T> int second(const T &) { typename T::value_type v = 2; return v; }\n"
     "int g() { const H h = H(); return first(&h) + second(h); }\n",
     "", 0},
    {"a typedef of a const class as a qualifier",
     "struct H { typedef int value_type; static int n; };\ntypedef const H CH;\n"
     "CH::value_type v = 1;\nint *p = &CH::n;\n",
     "", 0},
    {"\"operator\" without an operator or a type",
     "struct A { int operator foo() const; };\n",
     "t.cpp(1):E0520297:Expected an operator\n", 2},
};

// Needs no g++, so the messages are checked even where the comparison in the next test is skipped.
TEST(CppOperandChecks, RowsGiveTheirMessagesAndExitCodes) {
  for (const an_operand_case &c : operand_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(CppOperandChecks, GppJudgesTheRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // An exit code of 1 means warnings, which still count as accepted; a row that mixes warnings
  // with an error, such as the one on bool, ends with 2 and must be refused by g++.
  for (const an_operand_case &c : operand_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// With anachronisms (the cfront modes turn them on) an enumeration changed in place is the
// anachronism 428, a warning.
TEST(CppOperandChecks, AnachronismsMakeAnEnumerationChangedInPlaceAWarning) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "enum C { R, G };\nvoid f() { C c = R; c++;\n  c -= 1; }\n");
  // The first switch asks for anachronisms directly, the second gets them through a dialect mode;
  // both must give identical text. The source file is written once and serves both runs.
  for (const char *mode : {"--anachronisms", "--cfront_3.0"}) {
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + mode + " t.cpp");
    EXPECT_EQ(run.err, "t.cpp(2):W0520428:Enumerated type mixed with another type (anachronism)\n"
                       "t.cpp(3):W0520428:Enumerated type mixed with another type (anachronism)\n")
        << mode;
    // Warnings alone end with 1, whereas the table above expects 2 for the same kind of change
    // without these switches.
    EXPECT_EQ(run.exit_code, 1) << mode;
  }
}

TEST(CppOperandChecks, EnumerationOperatorsAndClassSwitchesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // The values are chosen so that a wrong choice changes the output. Day d starts at 0; "d++"
  // leaves 0 in e and 1 in d, and "++d" makes it 2, so the first line is "2 0 9", the 9 read
  // through a pointer to a const H. The conversion of Num to double returns 0.5, so a switch that
  // used it could not reach "case 2" and would print "?" instead of "two".
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "enum Day { Mon, Tue, Wed };\n"
      "Day &operator++(Day &d) { d = Day(d + 1); return d; }\n"
      "Day operator++(Day &d, int) { Day o = d; d = Day(d + 1); return o; }\n"
      "enum Mode { Off, On, Auto };\n"
      "struct Sel { Mode m; operator Mode() const { return m; } };\n"
      "struct Num { int v; operator int() const { return v; } operator double() const { return 0.5; } };\n"
      "struct H { typedef int value_type; int k; };\n"
      "template <class T> typename T::value_type key(T *t) { return t->k; }\n"
      "int main() {\n"
      "  Day d = Mon; Day e = d++; ++d;\n"
      "  Sel s; s.m = Auto; Num n; n.v = 2; const H h = { 9 };\n"
      "  printf(\"%d %d %d\\n\", (int)d, (int)e, key(&h));\n"
      "  switch (s) { case Off: printf(\"off\\n\"); break; case Auto: printf(\"auto\\n\"); break;\n"
      "    default: printf(\"?\\n\"); }\n"
      "  switch (n) { case 2: printf(\"two\\n\"); break; default: printf(\"?\\n\"); }\n"
      "  return 0;\n}\n");
}

// Long-lived temporaries (the cfront modes' default) of a local static's initializer end
// with that initializer, as every temporary of a static initialization does.
TEST(CppOperandChecks, LongLivedTemporariesOfALocalStaticRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // The constructors and the destructor print, so the output shows when each object begins and
  // ends. A copy adds 10 to the value, which tells a copied object from the temporary it came
  // from: 1 becomes 11. The static is initialized on the first call alone, so f(2) must return the
  // same value as f(1) and construct nothing.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A { int v; A(int x) : v(x) { printf(\"A(%d)\\n\", v); }\n"
      "  A(const A &o) : v(o.v + 10) { printf(\"copy %d\\n\", v); }\n"
      "  ~A() { printf(\"~A(%d)\\n\", v); } };\n"
      "int f(int k) { static A s = A(k); return s.v; }\n"
      "int main() { printf(\"%d\\n\", f(1)); printf(\"%d\\n\", f(2)); return 0; }\n",
      " --long_lifetime_temps");
}

} // namespace
