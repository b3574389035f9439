// The acceptance checks of the declaration subsystem: small units run through qkfront with
// the exact lines and exit code, and through the driver (qkcc -Xquit=fe), which shows the
// same lines and succeeds where only warnings and remarks remain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "fe_run.h"

namespace {

// Each row drives two tests: one runs the front end and compares its messages and exit code, the
// other runs the driver on the same source and looks for the same lines in its output. The rows
// are independent of one another, so a new check is one new row.
struct an_acceptance_case {
  const char *name;
  // The front-end test hands this string over whole, while the driver test splits it at white
  // space and wraps each word, so one option must not contain a space. An empty string means the
  // fixed options alone.
  const char *options; // front-end options beside the fixed ones
  const char *source;
  // Whole lines, each with its newline, in the order of the front end's output. An empty string
  // stands for a silent run.
  const char *expected;
  // In this table 0 goes with silence or plain remarks, 1 with warnings and 2 with errors. The
  // MISRA rows show that the letter does not decide it: they print "M" lines and still expect 1.
  int exit_code;
  // Replaces the whole of expected in the driver test, so a row that sets it must repeat the lines
  // that do not change. Rows that leave it out get nullptr and share one text between both tests.
  const char *driver_expected = nullptr; // when the driver's own options change a line
};

// Some rows check a size through an array bound: "char n[sizeof a == 3]" has the bound 1 when the
// sizes agree and 0 when they do not. The two MISRA names of the SignificantCharacters rows share
// 31 characters (26 letters and "01234") and differ only in the 32nd. Without --c99 they count as
// the same identifier and rule 5.2 is reported; with --c99 they are distinct. For strings, "abc"
// is a char [4] with its null: it fits s1[3], where only the null is dropped, but not s2[2].
const an_acceptance_case acceptance_cases[] = {
    {"LocalRedeclaredInSameScope", "", "void f(void) { int x; int x; x = 0; }\n",
     "t.c(1):E0520101:\"x\" has already been declared in the current scope\n"
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n"
     "t.c(1):W0520550:Variable \"x\" was set but never used\n",
     2},
    {"TypedefRepeatedWithSameType", "", "typedef int T;\ntypedef int T;\n",
     "t.c(2):W0520301:Typedef name has already been declared (with same type)\n", 1},
    {"TypedefRedeclaredWithOtherType", "", "typedef int T;\ntypedef long T;\n",
     "t.c(2):E0520256:Invalid redeclaration of type name \"T\" (declared at line 1)\n", 2},
    {"UnreferencedLocal", "", "void f(void) { int x; }\n",
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n", 1},
    // The driver raises 549 to a warning ("--diag_warning ...,549").
    {"LocalUsedBeforeSet", "--remarks", "int f(void) { int x; return x; }\n",
     "t.c(1):M0520549:Variable \"x\" is used before its value is set\n", 0,
     "t.c(1):W0520549:Variable \"x\" is used before its value is set\n"},
    {"UsedBeforeSetWarningSwitchedOff", "--remarks --no_use_before_set_warnings",
     "int f(void) { int x; return x; }\n", "", 0},
    {"StaticFunctionReferencedButNotDefined", "",
     "static int h(void); int f(void) { return h(); }\n",
     "t.c(1):E0520114:Function \"h\" was referenced but not defined\n", 2},
    {"LabelReferencedButNotDefined", "", "void f(void){ goto L; }\n",
     "t.c(1):E0520114:Label \"L\" was referenced but not defined\n", 2},
    {"FunctionDefinedTwice", "", "int f(void){return 0;}\nint f(void){return 1;}\n",
     "t.c(2):E0520247:Function \"f\" has already been defined\n", 2},
    {"IncompatibleRedeclaration", "", "int v;\nlong v;\n",
     "t.c(2):E0520147:Declaration is incompatible with variable \"v\" (declared at line 1)\n", 2},
    {"UnnamedParameterInDefinition", "", "int f(int) { return 0; }\n",
     "t.c(1):E0520141:Unnamed prototyped parameters not allowed when body is present\n", 2},
    {"StackCheckRoutineWithParameter", "", "void __stack_chk_fail(int);\n",
     "t.c(1):E0520411:A parameter is not allowed\n", 2},
    {"ControlFlowRoutineDeclared", "", "void __control_flow_integrity(int);\n",
     "t.c(1):E0523087:Illegal reference to \"__control_flow_integrity\"\n", 2},
    {"ControlFlowNameAsVariable", "", "int __control_flow_integrity;\n",
     "t.c(1):E0523087:Illegal reference to \"__control_flow_integrity\"\n", 2},
    {"Fp16IntrinsicsAndReturns", "--fp16",
     "float __builtin_float2half(float);\n__fp16 h(void);\nvoid p(__fp16 v);\n",
     "t.c(1):E0523073:CC-QK does not support this intrinsic function\n"
     "t.c(2):E0523091:Function returning __fp16 is not allowed\n"
     "t.c(3):E0523090:A parameter may not have __fp16 type\n",
     2},
    {"TooManyInitializerValues", "", "int a[2] = {1,2,3};\n",
     "t.c(1):E0520146:Too many initializer values\n",
     2},
    {"StringFillsArrayWithoutNull", "", "char s1[3] = \"abc\";\n", "", 0},
    {"StringLongerThanArray", "", "char s2[2] = \"abc\";\n",
     "t.c(1):E0520144:A value of type \"char [4]\" cannot be used to initialize an entity of "
     "type \"char [2]\"\n",
     2},
    {"EmptyInitializerForUnknownBound", "", "int x[] = {};\n",
     "t.c(1):E0520029:Expected an expression\n"
     "t.c(1):E0521345:An empty initializer is invalid for an array with unspecified bound\n",
     2},
    {"BitFieldChecks", "",
     "struct S { int a:0; int b:33; float f:3; int s:1; };\nstruct U { int :0; int n; };\n",
     "t.c(1):E0520107:Zero-length bit field must be unnamed\n"
     "t.c(1):E0520105:Invalid size for bit field\n"
     "t.c(1):E0520106:Invalid type for a bit field\n"
     "t.c(1):W0520108:Signed bit field of length 1\n",
     2},
    {"EmptyStruct", "", "struct S { };\n", "t.c(1):E0520169:Expected a declaration\n", 2},
    // A struct whose members take no room has size 1, or its alignment when that is larger
    // (a zero-width int bit field): arrays of it and sizeof work (an internal error before).
    {"ArrayOfEmptyStruct", "", "struct S { };\nstruct S a[3];\nchar n[sizeof a == 3];\n",
     "t.c(1):E0520169:Expected a declaration\n", 2},
    {"ArrayOfEmptyStructAfterSyntaxErrors", "", "struct{}[3\n",
     "t.c(1):E0520169:Expected a declaration\n"
     "t.c(1):E0520040:Expected an identifier\n"
     "t.c(1):E0520017:Expected a \"]\"\n"
     "t.c(1):E0520065:Expected a \";\"\n",
     2},
    {"StructOfAZeroWidthBitFieldHasTheSizeOfItsAlignment", "",
     "struct S { int : 0; };\nstruct S a[2];\nchar n[sizeof a == 2 * sizeof(int)];\n"
     "union U { int : 0; } u[4];\nchar m[sizeof u == 4 * sizeof(int)];\n",
     "t.c(1):W0520618:Struct or union declares no named members\n"
     "t.c(4):W0520618:Struct or union declares no named members\n",
     1},
    {"MissingSemicolonAfterLastMember", "", "struct S { int a };\n",
     "t.c(1):W0520065:Expected a \";\"\n", 1},
    {"MissingSemicolonAcceptedInOldC", "--old_c", "struct S { int a };\n", "", 0},
    {"StructWithoutNamedMembers", "", "struct S { int : 3; };\n",
     "t.c(1):W0520618:Struct or union declares no named members\n", 1},
    {"MemberWithOtherPacking", "",
     "struct B { int x; };\n#pragma pack(1)\nstruct A { char c; struct B b; };\n",
     "t.c(3):W0523038:A struct/union/class has different pack specifications\n", 1},
    {"FlexibleArrayMemberInC99", "--c99", "struct S { int n; int a[]; };\n", "", 0},
    {"FlexibleArrayMemberInC89", "", "struct S { int n; int a[]; };\n",
     "t.c(1):E0520070:Incomplete type is not allowed\n", 2},
    {"StructEndingInFlexibleArrayAsLastMember", "--c99",
     "struct S { int n; int a[]; };\nstruct T { int m; struct S s; };\n"
     "union U { struct S s; int k; };\n",
     "", 0},
    {"MemberAfterStructEndingInFlexibleArray", "--c99",
     "struct S { int n; int a[]; };\nunion U { struct S s; int k; };\n"
     "struct T { struct S s;\n int m; };\nstruct V { union U u;\n int z : 3; };\n",
     "t.c(3):E0521029:Type containing an unknown-size array is not allowed\n"
     "t.c(5):E0521029:Type containing an unknown-size array is not allowed\n",
     2},
    {"StructEndingInFlexibleArrayAsMemberInStrictC99", "--c99 --strict",
     "struct S { int n; int a[]; };\nstruct T { int m; struct S s; };\n",
     "t.c(2):E0521029:Type containing an unknown-size array is not allowed\n", 2},
    {"ArrayOfStructEndingInFlexibleArray", "--c99",
     "struct S { int n; int a[]; };\ntypedef struct S ST;\nST x[2];\nstruct S (*p)[3];\n",
     "t.c(3):E0521029:Type containing an unknown-size array is not allowed\n"
     "t.c(4):E0521029:Type containing an unknown-size array is not allowed\n",
     2},
    {"FlexibleArrayMemberTakesNoInitializer", "--c99",
     "struct S { int n; int a[]; };\nstruct S s1 = { 1 };\nstruct S s2 = { 1, { 2 } };\n"
     "struct S s3 = { 1, 2 };\nstruct S s4 = { .a = { 1 } };\n",
     "t.c(3):E0521049:An initializer cannot be specified for a flexible array member\n"
     "t.c(4):E0521049:An initializer cannot be specified for a flexible array member\n"
     "t.c(5):E0521049:An initializer cannot be specified for a flexible array member\n",
     2},
    {"MisraInnerNameHidesOuter", "--misra2012_all",
     "void f(void){ int count = 0; { int count = 1; (void)count; } (void)count; }\n",
     "t.c(1):M0523086:Rule 8.4: a compatible declaration must be visible where an external object "
     "or function is defined\n"
     "t.c(1):M0523086:Rule 5.3: an identifier in an inner scope must not hide one of an outer "
     "scope\n",
     1},
    {"MisraFunctionTypeNotPrototype", "--misra2012_all", "int f();\n",
     "t.c(1):M0523086:Rule 8.2: function types must be in prototype form with named "
     "parameters\n",
     1},
    {"MisraSignificantCharactersC90", "--misra2012_all",
     "static int abcdefghijklmnopqrstuvwxyz01234X;\nstatic int abcdefghijklmnopqrstuvwxyz01234Y;\n",
     "t.c(2):M0523086:Rule 5.2: identifiers declared in one scope and name space must be "
     "distinct\n"
     "t.c(1):W0520177:Variable \"abcdefghijklmnopqrstuvwxyz01234X\" was declared but never "
     "referenced\n"
     "t.c(2):W0520177:Variable \"abcdefghijklmnopqrstuvwxyz01234Y\" was declared but never "
     "referenced\n",
     1},
    {"MisraSignificantCharactersC99", "--misra2012_all --c99",
     "static int abcdefghijklmnopqrstuvwxyz01234X;\nstatic int abcdefghijklmnopqrstuvwxyz01234Y;\n",
     "t.c(1):W0520177:Variable \"abcdefghijklmnopqrstuvwxyz01234X\" was declared but never "
     "referenced\n"
     "t.c(2):W0520177:Variable \"abcdefghijklmnopqrstuvwxyz01234Y\" was declared but never "
     "referenced\n",
     1},
    {"MisraLongExternalNamesAccepted", "--misra2012_all",
     "int abcdefghijklmnopqrstuvwxyz01234X;\nint abcdefghijklmnopqrstuvwxyz01234Y;\n", "", 0},
};

// Holds no state. Both TEST_P bodies below run for each row, so a row counts as two tests that can
// fail separately.
class Acceptance : public ::testing::TestWithParam<an_acceptance_case> {};

TEST_P(Acceptance, FrontEndGivesTheLinesAndExitCode) {
  const an_acceptance_case &c = GetParam();
  // Filled by position, so the order must follow the members of a_message_case. driver_expected is
  // left out on purpose: it holds only for the driver.
  a_message_case m{c.options, c.source, c.expected, c.exit_code};
  // These fixed words belong to this test alone; the driver test passes only the row's own options
  // and leaves the rest to the driver's defaults.
  expect_messages(m, "--cpu=qk500 --no_code_gen -m ");
}

// Writes the source to a scratch folder, runs qkcc there through the shell and searches the
// captured output. It is looser than the front-end test, because the driver may add text of its
// own and maps the exit code.
TEST_P(Acceptance, DriverShowsTheSameLines) {
  const an_acceptance_case &c = GetParam();
  a_scratch_folder dir;
  // The name has to be t.c, since the expected lines begin with it.
  write_file_text(dir.file("t.c"), c.source);
  std::string extra;
  // Extraction with ">>" skips runs of blanks and yields nothing for an empty string. "--c99
  // --strict" becomes " -Xfe_option=--c99 -Xfe_option=--strict"; the leading blank of each piece
  // separates it from the text it is appended to.
  std::istringstream words(c.options);
  std::string word;
  while (words >> word)
    extra += " -Xfe_option=" + word;
  // Changing into the folder first lets the source be named plain "t.c", so the messages carry no
  // path. The quotes keep paths with blanks in one piece. Standard output is redirected before
  // "2>&1", which sends both streams to .out; in the other order the error stream would miss the
  // file.
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() + "/qkcc' -Xquit=fe" + extra +
                    " t.c >'" + dir.file(".out") + "' 2>&1";
  // std::system waits for the command, so .out is complete when it is read below.
  int status = std::system(cmd.c_str());
  // The result is a wait status, not an exit code, and has to be unpacked. The value -1 marks a
  // shell that did not exit normally and cannot be taken for success.
  int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string out = read_file_text(dir.file(".out"));
  std::istringstream lines(c.driver_expected != nullptr ? c.driver_expected : c.expected);
  std::string line;
  // Each expected line is looked up on its own as a substring, so order and additional output do
  // not matter here. A row with an empty text makes no pass through the loop, and only the exit
  // code below is checked.
  while (std::getline(lines, line))
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // The driver succeeds where the front end ends with 0 or 1: "UnreferencedLocal" expects 1 from
  // the front end and 0 here. A row with 2 needs any nonzero code.
  if (c.exit_code <= 1)
    EXPECT_EQ(exit_code, 0) << out;
  else
    EXPECT_NE(exit_code, 0) << out;
}

// The row's name becomes the last part of the test name, as in
// "Checks/Acceptance.DriverShowsTheSameLines/EmptyStruct". googletest therefore needs the names to
// be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Checks, Acceptance, ::testing::ValuesIn(acceptance_cases),
                         [](const ::testing::TestParamInfo<an_acceptance_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
