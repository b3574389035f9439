// The MISRA rules of declarations, each with a snippet that breaks it and a twin that keeps
// it: where routines and objects are declared and defined, how their declarations agree,
// and how deep pointers nest.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Holds one row of a table-driven test: a name, and an a_message_case with the option that applies
// a rule, the snippet, the expected messages and the exit code. The parameterized test passes the
// row to expect_messages together with options shared by the table. A twin stands in the same
// snippet as the line that breaks the rule, and the expected text has no line for it. Rule 8.5 of
// 2004 needs a header beside the source, so it has a test of its own that writes two files and
// calls run_front_end directly.
struct a_misra_case {
  // Becomes part of the test's name, where googletest takes letters, digits and underscores and
  // refuses a duplicate. The year at the end keeps rows such as ThreeLevelsOfPointers2004 and
  // ThreeLevelsOfPointers2012 apart.
  const char *name;
  a_message_case c;
};

class DeclarationMisraRules : public ::testing::TestWithParam<a_misra_case> {};

TEST_P(DeclarationMisraRules, ReportTheRuleAndNotItsTwin) {
  // A row's own options name just the rule under test; the CPU and the switches common to the
  // table are given here.
  expect_messages(GetParam().c, "--cpu=qk500 -m -n ");
}

// #line turns the number into text and the compiler joins neighbouring literals, so text has to be
// a string literal and not a pointer. R04(4, "17.5: x") becomes t.c(4):M0523028:Rule 17.5: x and a
// newline. Two uses in a row make two expected lines.
#define R04(line, text) "t.c(" #line "):M0523028:Rule " text "\n"
#define R12(line, text) "t.c(" #line "):M0523086:Rule " text "\n"

const char *const r04_8_3 = "8.3: parameter and return types must agree between declaration and definition";
const char *const r04_8_6 = "8.6: functions must be declared at file scope";

// Rule messages alone give exit code 1; IncompatibleRedeclaration2004 expects 2 because an error
// comes first. In the 17.5 row, int *(*r)[2] passes since the array separates the pointers, while
// the parameter int **a[] is adjusted to int ***a and is reported. In the 8.4 row, int w; without
// an initializer draws no message, but int v = 1; does.
const a_misra_case misra_cases[] = {
    // MISRA-C:2004
    {"EmptyParameterList2004",
     {"--misra2004_apply=16.5", "int f();\nint g(void);\n",
      R04(1, "16.5: a function without parameters must be declared with void"), 1}},
    {"BlockScopeFunctionDeclaration2004",
     {"--misra2004_apply=8.6", "void f(void) { int g(void); }\nint h(void);\n",
      R04(1, "8.6: functions must be declared at file scope"), 1}},
    {"UnnamedParameter2004",
     {"--misra2004_apply=16.3", "int f(int);\nint g(int a);\nint h(int a) { return a; }\n",
      R04(1, "16.3: every parameter of a prototype must be named"), 1}},
    {"TypedefNameDisagrees2004",
     {"--misra2004_apply=8.3", "typedef int I;\nI f(void);\nint f(void) { return 0; }\n"
                               "I g(void);\nI g(void) { return 0; }\n",
      R04(3, "8.3: parameter and return types must agree between declaration and definition"), 1}},
    {"IncompatibleRedeclaration2004",
     {"--misra2004_apply=8.3", "int f(int a);\nint f(long a) { return 0; }\n",
      "t.c(2):E0520147:Declaration is incompatible with function \"f\" (declared at line 1)\n"
      R04(2, "8.3: parameter and return types must agree between declaration and definition"),
      2}},
    {"StaticOnSomeDeclarations2004",
     {"--misra2004_apply=8.11",
      "static int f(void);\nint f(void) { return 0; }\nstatic int g(void);\n"
      "static int g(void) { return f(); }\nint h(void) { return g(); }\n",
      R04(2, "8.11: the static specifier must be used for objects and functions of internal "
             "linkage"),
      1}},
    {"EllipsisDefinition2004",
     {"--misra2004_apply=16.1", "int f(int a, ...) { return a; }\nint g(int a, ...);\n",
      R04(1, "16.1: a function must not take a variable number of arguments"), 1}},
    {"ArrayWithoutSize2004",
     {"--misra2004_apply=8.12", "extern int a[];\nextern int b[3];\nint c[] = {1, 2};\n",
      R04(1, "8.12: an external array must have its size given explicitly or by initialisation"),
      1}},
    {"ThreeLevelsOfPointers2004",
     {"--misra2004_apply=17.5", "int ***p;\nint **q;\nint *(*r)[2];\nvoid f(int **a[]);\n",
      R04(1, "17.5: at most two levels of pointer indirection should be used")
      R04(4, "17.5: at most two levels of pointer indirection should be used"), 1}},
    // MISRA C:2012
    {"ExternalDefinitionWithoutDeclaration2012",
     {"--misra2012_apply=8.4",
      "int f(void) { return 0; }\nint g(void);\nint g(void) { return 1; }\n"
      "static int h(void) { return 2; }\nint v = 1;\nint w;\nextern int x;\nint x = 2;\n"
      "int k(void) { return h(); }\n",
      R12(1, "8.4: a compatible declaration must be visible where an external object or function "
             "is defined")
      R12(5, "8.4: a compatible declaration must be visible where an external object or function "
             "is defined")
      R12(9, "8.4: a compatible declaration must be visible where an external object or function "
             "is defined"),
      1}},
    {"StaticOnSomeDeclarations2012",
     {"--misra2012_apply=8.8", "static int v;\nint v;\nstatic int w;\nstatic int w;\n"
                               "int f(void) { return v + w; }\n",
      R12(2, "8.8: the static specifier must be used on every declaration of internal linkage"),
      1}},
    {"ExternArrayWithoutSize2012",
     {"--misra2012_apply=8.11", "extern int a[];\nint b[];\nextern int c[3];\n",
      R12(1, "8.11: an external array should have its size given explicitly"), 1}},
    {"ThreeLevelsOfPointers2012",
     {"--misra2012_apply=18.5", "int ***p;\nint **q;\n",
      R12(1, "18.5: at most two levels of pointer nesting should be used"), 1}},
};

INSTANTIATE_TEST_SUITE_P(Table, DeclarationMisraRules, ::testing::ValuesIn(misra_cases),
                         [](const ::testing::TestParamInfo<a_misra_case> &info) {
                           return std::string(info.param.name);
                         });

// Rules 8.5 (2004): objects and functions defined in a header file.
TEST(DeclarationMisraRulesInHeaders, DefinitionInHeaderReportsTheRule) {
  a_scratch_folder dir;
  write_file_text(dir.file("h.h"), "int hv;\nextern int he;\nint hf(void) { return 0; }\n"
                                   "int hp(void);\n");
  // The same kinds of definition in the main source file must stay unreported: the rule depends on
  // the file, not on the form of the definition.
  write_file_text(dir.file("t.c"), "#include \"h.h\"\nint tv;\nint tf(void) { return 1; }\n");
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 -m -n --misra2004_apply=8.5 t.c");
  EXPECT_EQ(run.err,
            "h.h(1):M0523028:Rule 8.5: objects and functions must not be defined in a header file\n"
            "h.h(3):M0523028:Rule 8.5: objects and functions must not be defined in a header file\n");
  EXPECT_EQ(run.exit_code, 1);
}

} // namespace
