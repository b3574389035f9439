// Exception specifications compared between the declarations of a routine, and between an
// overrider and the virtual function it overrides; the result and parameters of operator new
// and delete, postfix increment and decrement, and conversion functions. Each row's whole
// standard error and exit code, and g++ -std=c++98 accepting or refusing it alike.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

// One row for expect_exception_check_row. The table tests also give the source to g++, but never
// the options, so a row whose result hangs on a front end option belongs in a test of its own.
struct an_exception_check_case {
  const char *what;
  const char *source;   // t.cpp
  // May be empty. With "--exceptions" the command line becomes "--cpu=qk500 -n --exceptions
  // t.cpp".
  const char *options;  // besides --cpu=qk500 -n
  // Compared as a whole, so the order of the messages, their continuation lines and the final
  // newline all count. An empty string means that the front end must print nothing.
  const char *expected; // standard error
  // In these rows 0 goes with no messages, 1 with warnings alone and 2 with at least one error,
  // even when warnings stand beside it.
  int exit_code;
};

// size_t as g++ -m32 and this compiler have it.
std::string with_size_type(const char *source) {
  // The first parameter of operator new must be exactly size_t, and the two compilers define that
  // as different types, so one fixed typedef would make one of them refuse valid rows. The text
  // ahead of the source must stay five lines long: one line more or less would shift the line
  // number in every expected message.
  return std::string("#ifdef __GNUC__\ntypedef __SIZE_TYPE__ size_t;\n#else\n"
                     "typedef unsigned long size_t;\n#endif\n") +
         source;
}

// Runs one row through the front end and checks both results. The checks are EXPECT, not ASSERT,
// so a row that fails on its messages still reports its exit code, and the loops in the callers go
// on to the next row.
void expect_exception_check_row(const an_exception_check_case &c) {
  // Local to the call, so each row writes its t.cpp through a folder object of its own.
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), with_size_type(c.source));
  // The source is named without its folder, and the expected messages likewise begin with a bare
  // "t.cpp(".
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
  // On failure this prints the row's source without the typedef lines, so line n of the printed
  // text is line n + 5 in the messages: "t.cpp(7)" points at its second line.
  EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
}

// Line numbers count the five lines of the size_t typedef.
const an_exception_check_case redeclaration_cases[] = {
    {"a throw() list of \"...\", alone or after a type, is no list of types outside the newer Microsoft modes",
     "struct B { virtual void f() throw(...); };\nvoid g() throw(int, ...);\n", "--exceptions",
     "t.cpp(6):E0520079:Expected a type specifier\nt.cpp(7):E0520079:Expected a type specifier\n", 2},
    {"function templates declared again with another throw() list, or without one",
     "template <class T> void f(T) throw(int);\ntemplate <class T> void f(T) throw(char);\n"
     "template <class T> void g(T) throw(int);\ntemplate <class T> void g(T);\n"
     "template <class T> void h(T);\ntemplate <class T> void h(T) throw(int);\n"
     "template <class T> void k(T) throw(int);\ntemplate <class T> void k(T) throw(int);\n",
     "--exceptions",
     "t.cpp(7):E0520536:Exception specification is incompatible with that of previous function "
     "template \"f\" (declared at line 6):\n"
     "            Types only this declaration allows: \"char\"\n"
     "            Types only the previous declaration allows: \"int\"\n"
     "t.cpp(9):E0520539:Omission of exception specification is incompatible with previous "
     "function template \"g\" (declared at line 8)\n"
     "t.cpp(11):E0520541:Exception specification is incompatible with previous function "
     "template \"h\" (declared at line 10), which has none\n",
     2},
    {"members of a class template defined outside it with another throw() list, no instance",
     "template <class T> struct A { void f() throw(int); void g() throw(int); void h(); "
     "void k() throw(T); };\n"
     "template <class T> void A<T>::f() throw(char) {}\ntemplate <class T> void A<T>::g() {}\n"
     "template <class T> void A<T>::h() throw(int) {}\ntemplate <class T> void A<T>::k() throw(T) {}\n",
     "--exceptions",
     "t.cpp(7):E0520536:Exception specification is incompatible with that of previous function "
     "\"A<T>::f\" (declared at line 6):\n"
     "            Types only this declaration allows: \"char\"\n"
     "            Types only the previous declaration allows: \"int\"\n"
     "t.cpp(8):E0520539:Omission of exception specification is incompatible with previous "
     "function \"A<T>::g\" (declared at line 6)\n"
     "t.cpp(9):E0520541:Exception specification is incompatible with previous function "
     "\"A<T>::h\" (declared at line 6), which has none\n",
     2},
    {"a function template declared and then defined with another throw() list",
     "template <class T> void f() throw(int);\ntemplate <class T> void f() throw(char) {}\n"
     "template <class T> void g(T) throw(T);\ntemplate <class U> void g(U) throw(U *) {}\n"
     "template <class T> void h() throw(int);\ntemplate <class T> void h() {}\n"
     "template <class T> void k();\ntemplate <class T> void k() throw() {}\n"
     "template <class T, class U> void m(T, U) throw(T, int);\n"
     "template <class U, class T> void m(U, T) throw(int, U) {}\n"
     "template <class T> void n(T) throw(unsigned);\n"
     "template <class T> void n(T) throw(unsigned int) {}\n",
     "--exceptions",
     "t.cpp(7):E0520536:Exception specification is incompatible with that of previous function "
     "template \"f\" (declared at line 6):\n"
     "            Types only this declaration allows: \"char\"\n"
     "            Types only the previous declaration allows: \"int\"\n"
     "t.cpp(9):E0520536:Exception specification is incompatible with that of previous function "
     "template \"g\" (declared at line 8):\n"
     "            Types only this declaration allows: \"U *\"\n"
     "            Types only the previous declaration allows: \"T\"\n"
     "t.cpp(11):E0520539:Omission of exception specification is incompatible with previous "
     "function template \"h\" (declared at line 10)\n"
     "t.cpp(13):E0520541:Exception specification is incompatible with previous function "
     "template \"k\" (declared at line 12), which has none\n",
     2},
    {"redeclarations with another set of types",
     "void f() throw(int);\nvoid f() throw(char);\nvoid g() throw(int);\nvoid g() throw(int, char);\n"
     "struct A { void h() throw(int, long); };\nvoid A::h() throw(long) {}\n",
     "--exceptions",
     "t.cpp(7):E0520536:Exception specification is incompatible with that of previous function "
     "\"f\" (declared at line 6):\n"
     "            Types only this declaration allows: \"char\"\n"
     "            Types only the previous declaration allows: \"int\"\n"
     "t.cpp(9):E0520536:Exception specification is incompatible with that of previous function "
     "\"g\" (declared at line 8):\n"
     "            Types only this declaration allows: \"char\"\n"
     "t.cpp(11):E0520536:Exception specification is incompatible with that of previous function "
     "\"A::h\" (declared at line 10):\n"
     "            Types only the previous declaration allows: \"int\"\n",
     2},
    {"an exception specification left out on one side",
     "void f() throw(int);\nvoid f();\nvoid g();\nvoid g() throw();\nvoid k() throw();\nvoid k() {}\n"
     "struct A { void h() throw(); };\nvoid A::h() {}\nnamespace N { void n(); }\n"
     "void N::n() throw(int) {}\n",
     "--exceptions",
     "t.cpp(7):E0520539:Omission of exception specification is incompatible with previous "
     "function \"f\" (declared at line 6)\n"
     "t.cpp(9):E0520541:Exception specification is incompatible with previous function \"g\" "
     "(declared at line 8), which has none\n"
     "t.cpp(11):E0520539:Omission of exception specification is incompatible with previous "
     "function \"k\" (declared at line 10)\n"
     "t.cpp(13):E0520539:Omission of exception specification is incompatible with previous "
     "function \"A::h\" (declared at line 12)\n"
     "t.cpp(15):E0520541:Exception specification is incompatible with previous function \"N::n\" "
     "(declared at line 14), which has none\n",
     2},
    {"redeclarations with the same set of types, in any order and repeated",
     "struct E {};\nvoid f() throw(int, E);\nvoid f() throw(E, int);\nvoid f() throw(int, E, int) {}\n"
     "void g() throw();\nvoid g() throw() {}\nvoid h();\nvoid h() {}\n"
     "struct A { void m() throw(E); static int s() throw(); };\nvoid A::m() throw(E) {}\n"
     "int A::s() throw() { return 0; }\n",
     "--exceptions", "", 0},
    {"the compiler's own allocation functions take the exception specification the program gives",
     "void g(int *p) { delete p; }\nvoid operator delete(void *);\n"
     "void *operator new(size_t) throw(int);\n",
     "--exceptions", "", 0},
    {"an overrider that allows more than the function it overrides, or anything",
     "struct B { virtual void f() throw(int); virtual void g() throw(); virtual ~B() throw(); };\n"
     "struct D : B { void f() throw(char); void g(); ~D(); };\n",
     "--exceptions",
     "t.cpp(7):E0520766:Exception specification is incompatible with that of the overridden "
     "virtual function\n"
     "t.cpp(7):E0520766:Exception specification is incompatible with that of the overridden "
     "virtual function\n"
     "t.cpp(7):E0520766:Exception specification is incompatible with that of the overridden "
     "virtual function\n",
     2},
    {"an overrider of a class template instance's virtual function",
     "template <class T> struct B { virtual void g() throw(T); };\n"
     "struct D : B<int> { void g() throw(char); };\n"
     "struct C : B<long> { void g() throw(long); };\n",
     "--exceptions",
     "t.cpp(7):E0520766:Exception specification is incompatible with that of the overridden "
     "virtual function\n",
     2},
    {"overriders that allow as much or less, derived classes, and compiler-declared destructors",
     "struct E {}; struct F : E {};\n"
     "struct B { virtual void f() throw(int, char); virtual void g() throw(E, E *);\n"
     "  virtual void h(); virtual ~B() throw(); };\n"
     "struct D : B { void f() throw(int); void g() throw(F, F *); void h() throw(long); };\n"
     "struct M { ~M() throw() {} };\nstruct C : B { M m; void f() throw(); };\n",
     "--exceptions", "", 0},
};

// The specifications are compared as sets: throw(int, E, int) equals throw(E, int). E0520536 lists
// just the side that has extra types, so going from throw(int) to throw(int, char) names "char"
// and prints no list for the previous declaration. Template parameters match by position, which is
// why m may rename <T, U> to <U, T> and still agree. An overrider need only allow no more than the
// overridden function: throw(F) fits under throw(E) because F derives from E.
TEST(CppUserErrorChecks, ExceptionSpecificationsOfRedeclarationsAndOverridersAgree) {
  // E0520766 names no function, so the row with three overriders on one line expects the same
  // message three times, for f, g and the destructor. In the last row the destructors that the
  // compiler declares for C and D must not be reported: C's takes its throw() from those of B and
  // M.
  for (const an_exception_check_case &c : redeclaration_cases)
    expect_exception_check_row(c);
}

// Keeps the expected verdicts of the table honest against a second compiler. A row that g++ judges
// differently cannot stay in redeclaration_cases, because this loop covers the whole table.
TEST(CppUserErrorChecks, GppJudgesTheExceptionSpecificationRowsAlike) {
  // Marks the test as skipped instead of passed. The front end's own results for these rows are
  // checked in the test before this one, which does not need g++.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // The source gets the same typedef lines as in the front end run, and g++ takes their __GNUC__
  // branch. The row's "--exceptions" is not passed on; g++ has exceptions enabled by default for
  // C++.
  for (const an_exception_check_case &c : redeclaration_cases)
    EXPECT_EQ(gpp_accepts(with_size_type(c.source)), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Without exceptions nothing is compared; in Microsoft mode from version 1300 the messages of
// redeclarations are warnings, an overrider's in every version; a type already in error is not
// compared again.
// A function declared in a block is the namespace's function of its parameter types: its
// exception specification is compared with that one's (g++ leaves block-scope declarations
// unchecked).
TEST(CppUserErrorChecks, FunctionsDeclaredInBlocksCompareTheirSpecifications) {
  expect_exception_check_row(
      {"block-scope declarations of the namespace's functions",
       "void f() throw(int);\nvoid f(int) throw();\nvoid g() {\n  extern void f() throw(char);\n"
       "  extern void f(int);\n}\nvoid h() { extern void f() throw(int); void f(int) throw(); }\n",
       "--exceptions",
       "t.cpp(9):E0520536:Exception specification is incompatible with that of previous function "
       "\"f\" (declared at line 6):\n"
       "            Types only this declaration allows: \"char\"\n"
       "            Types only the previous declaration allows: \"int\"\n"
       "t.cpp(10):E0520539:Omission of exception specification is incompatible with previous "
       "function \"f\" (declared at line 7)\n"
       "t.cpp(9):W0520177:Function \"f\" was declared but never referenced\n"
       "t.cpp(10):W0520177:Function \"f\" was declared but never referenced\n"
       "t.cpp(12):W0520177:Function \"f\" was declared but never referenced\n",
       2});
}

// Shows that the mode changes the severity and not the finding: from version 1200 to 1300 E0520536
// becomes W0520536 with the same text, while the overrider's message is a warning in both. With no
// error left, the exit code drops from 2 to 1.
TEST(CppUserErrorChecks, ExceptionSpecificationChecksFollowTheModes) {
  const char source[] = "void f() throw(int);\nvoid f() throw(char);\n"
                        "struct B { virtual void g() throw(); };\nstruct D : B { void g(); };\n";
  const an_exception_check_case cases[] = {
      {"without exceptions", source, "", "", 0},
      {"Microsoft mode 1300", source, "--exceptions --microsoft --microsoft_version=1300",
       "t.cpp(7):W0520536:Exception specification is incompatible with that of previous function "
       "\"f\" (declared at line 6):\n"
       "            Types only this declaration allows: \"char\"\n"
       "            Types only the previous declaration allows: \"int\"\n"
       "t.cpp(9):W0520766:Exception specification is incompatible with that of the overridden "
       "virtual function\n",
       1},
      {"Microsoft mode 1200", source, "--exceptions --microsoft --microsoft_version=1200",
       "t.cpp(7):E0520536:Exception specification is incompatible with that of previous function "
       "\"f\" (declared at line 6):\n"
       "            Types only this declaration allows: \"char\"\n"
       "            Types only the previous declaration allows: \"int\"\n"
       "t.cpp(9):W0520766:Exception specification is incompatible with that of the overridden "
       "virtual function\n",
       2},
      {"a type in error",
       "void f() throw(int);\nvoid f() throw(Undeclared);\n"
       "struct B { virtual void g() throw(int); };\nstruct D : B { void g() throw(Nope); };\n",
       "--exceptions",
       "t.cpp(7):E0520020:Identifier \"Undeclared\" is undefined\n"
       "t.cpp(9):E0520020:Identifier \"Nope\" is undefined\n",
       2},
  };
  for (const an_exception_check_case &c : cases)
    expect_exception_check_row(c);
}

// Pointers to functions and to member functions declared again compare their exception specifications
// too (g++ takes them).
TEST(CppUserErrorChecks, PointersToFunctionsDeclaredAgainCompareTheirSpecifications) {
  // The message says "previous variable" here, since p and pm are objects whose type carries the
  // specification. For pm the new list only adds to the old one, {int} against {int, char}, so one
  // list is printed. The pair q agrees on throw() and must stay silent.
  expect_exception_check_row(
      {"pointers declared again",
       "struct A { void m(); };\nvoid (*p)() throw(int);\nextern void (*p)() throw(char);\n"
       "void (A::*pm)() throw(int);\nextern void (A::*pm)() throw(int, char);\n"
       "void (*q)() throw();\nextern void (*q)() throw();\n",
       "--exceptions",
       "t.cpp(8):E0520536:Exception specification is incompatible with that of previous variable "
       "\"p\" (declared at line 7):\n"
       "            Types only this declaration allows: \"char\"\n"
       "            Types only the previous declaration allows: \"int\"\n"
       "t.cpp(10):E0520536:Exception specification is incompatible with that of previous variable "
       "\"pm\" (declared at line 9):\n"
       "            Types only this declaration allows: \"char\"\n",
       2});
}

// The array forms are reported under the plain names: the wrong "operator new[]" gives a second
// "operator new" message on the same line, and "operator delete[]()" is reported as "operator
// delete" for having no first parameter at all. A member postfix operator has the extra int as its
// sole parameter, a nonmember one as its second.
const an_exception_check_case operator_cases[] = {
    {"allocation functions with the wrong result or first parameter",
     "struct A { int operator new(size_t); int *operator new[](size_t); int operator delete(void *); };\n"
     "void operator delete(int *);\nvoid operator delete[]();\n",
     "",
     "t.cpp(6):E0520352:The return type of \"operator new\" must be \"void *\"\n"
     "t.cpp(6):E0520352:The return type of \"operator new\" must be \"void *\"\n"
     "t.cpp(6):E0520353:The return type of \"operator delete\" must be \"void\"\n"
     "t.cpp(7):E0520354:The first parameter of \"operator delete\" must be of type \"void *\"\n"
     "t.cpp(8):E0520354:The first parameter of \"operator delete\" must be of type \"void *\"\n",
     2},
    {"postfix increment and decrement whose extra parameter is not int",
     "struct A { A operator++(char); A operator--(long); };\nstruct B {};\n"
     "B operator++(B &, unsigned);\nB operator--(B &, double);\n",
     "",
     "t.cpp(6):E0520500:The extra parameter of a postfix \"operator++\" must be of type \"int\"\n"
     "t.cpp(6):E0520500:The extra parameter of a postfix \"operator--\" must be of type \"int\"\n"
     "t.cpp(8):E0520500:The extra parameter of a postfix \"operator++\" must be of type \"int\"\n"
     "t.cpp(9):E0520500:The extra parameter of a postfix \"operator--\" must be of type \"int\"\n",
     2},
    {"conversion functions with parameters",
     "struct A { operator int(int); operator char(...); };\n",
     "",
     "t.cpp(6):E0520343:A conversion function may not have parameters\n"
     "t.cpp(6):E0520343:A conversion function may not have parameters\n",
     2},
    {"a class template instance's operator checked with its arguments",
     "template <class T> struct W { W operator++(T); operator T(); };\nW<int> wi;\nW<char> wc;\n",
     "",
     "t.cpp(6):E0520500:The extra parameter of a postfix \"operator++\" must be of type \"int\"\n"
     "          Instantiation of class \"W<char>\" at line 8\n",
     2},
    {"operator functions in the forms they may have",
     "struct A {\n  typedef int I;\n  A operator++(int);\n  A operator--(const I);\n  A &operator++();\n"
     "  operator int();\n  operator char(void);\n  void *operator new(size_t);\n"
     "  void *operator new(size_t, void *);\n  void operator delete(void *, size_t);\n"
     "  void *operator new[](size_t);\n  void operator delete[](void *);\n};\n"
     "struct B {};\nB operator++(B &, int);\nB &operator--(B &);\nvoid *operator new(size_t, void *);\n",
     "", "", 0},
    {"placement operator delete with exceptions",
     "void *operator new(size_t, void *);\nvoid operator delete(void *, void *) throw();\n"
     "struct A { void *operator new(size_t, int); void operator delete(void *, int); };\n",
     "--exceptions", "", 0},
};

TEST(CppUserErrorChecks, OperatorFunctionsHaveTheirResultsAndParameters) {
  // The row with placement operator delete needs its "--exceptions": without that option those
  // declarations draw W0520831 and the exit code would be 1 instead of 0. The member form taking
  // (void *, size_t) is not a placement form, and it passes with exceptions off.
  for (const an_exception_check_case &c : operator_cases)
    expect_exception_check_row(c);
}

TEST(CppUserErrorChecks, GppJudgesTheOperatorFunctionRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Here with_size_type decides the outcome: with "unsigned long" as size_t, g++ for 32 bits would
  // refuse even the valid operator new declarations.
  for (const an_exception_check_case &c : operator_cases)
    EXPECT_EQ(gpp_accepts(with_size_type(c.source)), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Placement delete is only called when a constructor that new runs throws: without
// exceptions its declaration is warned about, and the program still compiles (as with g++).
TEST(CppUserErrorChecks, PlacementDeleteWithoutExceptionsIsWarnedAbout) {
  const an_exception_check_case c = {
      "placement delete without exceptions",
      "void *operator new(size_t, void *);\nvoid operator delete(void *, void *);\n"
      "struct A { void operator delete(void *, int); static void operator delete[](void *, void *); };\n",
      "",
      "t.cpp(7):W0520831:Support for placement delete is disabled\n"
      "t.cpp(8):W0520831:Support for placement delete is disabled\n"
      "t.cpp(8):W0520831:Support for placement delete is disabled\n",
      1};
  // Comes before the check for g++, so the messages are tested on machines without it as well.
  expect_exception_check_row(c);
  // A condition and not GTEST_SKIP, which would report the whole test as skipped although the
  // front end half has already run.
  if (gpp_installed()) {
    // The same demand as in the table tests, where an exit code of 1 counts as accepted.
    EXPECT_TRUE(gpp_accepts(with_size_type(c.source)));
  }
}

} // namespace
