// Initializers as a user sees them: the messages and exit code of qkfront on small units.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks what qkfront prints and returns for small C units built around initializers. Each row of
// the table pairs a test name with a source, extra options, the exact standard error and the exit
// code. The parameterized test hands the row to expect_messages, which writes the source to t.c in
// a fresh scratch folder, runs qkfront there and compares both results. Rows share no state, so
// their order is free.
struct an_initializer_case {
  const char *name;
  // Filled by the inner braces in the order options, source, expected text, exit code. An empty
  // expected text is itself a check: standard error must then be empty.
  a_message_case run;
};

// Line numbers in the expected text count the \n inside the source, not the rows of literals here.
// Some sources check a value at compile time: in RangeDesignator, [0 ... 3] must give b four
// elements, or the size of c becomes -1 and an error breaks the empty expectation. String lengths
// include the terminator, so L"abc" is reported as [4]; it may fill t[3] without its terminator
// but not c[2].
const an_initializer_case initializer_cases[] = {
    // A struct value initializes a struct element inside braces (C99); a value of another
    // type goes to the element's first scalar by brace elision.
    {"StructValueInBraces",
     {"--c99",
      "struct S { int a; char b; };\nstruct U { char c; struct S s; int d; };\n"
      "int f(void) { struct S ls = {1, 2}; struct U u = {3, ls, 4}; struct U v = {3, 1, 2, 4};\n"
      "  return u.s.a + v.s.b; }\n",
      "", 0}},
    {"StructValueOfOtherType",
     {"--c99",
      "struct S { int a; };\nstruct T { int b; };\nstruct U { struct S s; };\n"
      "int f(void) { struct T t = {1}; struct U u = {t}; return u.s.a; }\n",
      "t.c(4):E0520144:A value of type \"struct T\" cannot be used to initialize an entity of type "
      "\"int\"\n",
      2}},
    {"StaticStructValueIsNotConstant",
     {"--c99", "struct S { int a; };\nstruct U { struct S s; };\nstruct S g;\nstruct U u = {g};\n",
      "t.c(4):E0520028:Expression must have a constant value\n", 2}},
    // Wide strings initialize arrays of the wide character's integer type only.
    {"WideStringIntoWcharArray",
     {"",
      "typedef unsigned short wchar_t;\nwchar_t s[] = L\"ab\";\nunsigned short t[3] = L\"abc\";\n"
      "int n = sizeof s;\n",
      "", 0}},
    {"StringKindMismatch",
     {"",
      "typedef unsigned short wchar_t;\nchar a[] = L\"ab\";\nwchar_t b[] = \"ab\";\n"
      "wchar_t c[2] = L\"abc\";\n",
      "t.c(2):E0520144:A value of type \"unsigned short [3]\" cannot be used to initialize an entity "
      "of type \"char []\"\n"
      "t.c(3):E0520144:A value of type \"char [3]\" cannot be used to initialize an entity of type "
      "\"wchar_t []\"\n"
      "t.c(4):E0520144:A value of type \"unsigned short [4]\" cannot be used to initialize an "
      "entity of type \"wchar_t [2]\"\n",
      2}},
    // Extended designators: index ranges and "name:".
    {"RangeDesignator",
     {"--extended_designators",
      "int a[8] = { [2 ... 5] = 1 };\nint b[] = { [0 ... 3] = 1 };\n"
      "int c[sizeof b / sizeof b[0] == 4 ? 1 : -1];\n"
      "struct P { int x, y; } p = { y: 2 };\nint d[4] = { [2] 5 };\n",
      "", 0}},
    {"RangeDesignatorErrors",
     {"--c99 --extended_designators",
      "int a[10] = { [5 ... 2] = 7 };\nint c[4] = { [1]: 3 };\n"
      "void f(int v) { int g[4] = { [0 ... 2] = v }; (void)g; }\nint h[4] = { [2 ... 4] = 1 };\n",
      "t.c(1):E0520956:The second subscript must not be smaller than the first\n"
      "t.c(2):E0520955:Ordinary and extended designators cannot be combined in an initializer "
      "designation\n"
      "t.c(3):E0520971:Array range designators cannot be applied to dynamic initializers\n"
      "t.c(4):E0520175:Subscript out of range\n",
      2}},
    {"RangeNeedsExtendedDesignators",
     {"--c99", "int a[8] = { [2 ... 5] = 1 };\n", "t.c(1):E0520017:Expected a \"]\"\n", 2}},
    // A designator names a member of an anonymous struct or union member.
    {"DesignatorIntoAnonymousMember",
     {"--c99",
      "struct S { int a; union { int b; float f; }; struct { int c; }; };\n"
      "struct S s = { .b = 1, .c = 2, .a = 3 };\nstruct S t = { .q = 1 };\n",
      "t.c(3):E0520136:Struct \"S\" has no field \"q\"\n", 2}},
};

class InitializerMessages : public ::testing::TestWithParam<an_initializer_case> {};

TEST_P(InitializerMessages, FrontEndGivesTheLinesAndExitCode) {
  // The trailing space matters, because expect_messages appends the row's options directly. The
  // shell then splits them, so "--c99 --extended_designators" arrives as two words.
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m ");
}

INSTANTIATE_TEST_SUITE_P(Cases, InitializerMessages, ::testing::ValuesIn(initializer_cases),
                         [](const ::testing::TestParamInfo<an_initializer_case> &info) {
                           // The row's name replaces the running index in the test's name.
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique within the suite.
                           return std::string(info.param.name);
                         });

} // namespace
