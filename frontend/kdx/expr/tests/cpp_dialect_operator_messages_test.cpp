// C++ operators under the older and restricted dialects, through qkfront: Embedded C++ and
// the new-style casts (879), assignment to "this" (361), a member function constant cast to
// a function pointer (617 in the cfront modes, 171 elsewhere) and the microsoft_bugs
// conversion of a pointer branch of "?:" to bool (1384, 1385).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks operators whose treatment depends on the dialect options. Each table row becomes one
// parameterised test that gives a snippet and its options to the front end and expects certain
// messages and an exit code. The plain tests at the end build and run programs through run_ours
// and compare the output with literals, which show what the accepted forms do at run time.
struct a_dialect_case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char *name;
  const char *options;
  const char *source;
  const char *expected;
  int exit_code;
};

const char *const new_style_casts =
    "struct A { int x; };\n"
    "int f(const A *p, long l) {\n"
    "  A *q = const_cast<A *>(p);\n"
    "  int i = static_cast<int>(l);\n"
    "  char *c = reinterpret_cast<char *>(q);\n"
    "  return i + *c;\n"
    "}\n";

// All on one line, so every message says t.cpp(1), in source order: the constructor, then f, then
// g.
const char *const this_assignment =
    "struct A { int x; A() { this = 0; } void f(A *p) { this = p; } void g() { this += 1; } };\n";

const char *const member_function_cast =
    "struct A { int f(int); };\n"
    "typedef int (*fp)(int);\n"
    "fp t1() { return (fp)&A::f; }\n"
    "int (A::*pm)(int) = &A::f;\n"
    "fp t2() { return (fp)pm; }\n";

const char *const bool_branches =
    "struct A { int m; };\n"
    "bool f(bool b, int *p, int A::*pm) {\n"
    "  bool r = b ? b : p;\n"
    "  r = b ? p : b;\n"
    "  r = b ? pm : b;\n"
    "  return r;\n"
    "}\n";

// Rows share a snippet and differ in options, so each option is shown against the default: the
// bool branches give three errors and 2 without --microsoft_bugs, three warnings and 1 with it.
const a_dialect_case dialect_cases[] = {
    {"NewStyleCastsInEmbeddedCpp", "--embedded_c++", new_style_casts,
     "t.cpp(3):E0520879:Embedded C++ does not support the new cast syntax\n"
     "t.cpp(4):E0520879:Embedded C++ does not support the new cast syntax\n"
     "t.cpp(5):E0520879:Embedded C++ does not support the new cast syntax\n",
     2},
    {"NewStyleCastsInCpp", "", new_style_casts, "", 0},
    // Compound assignment to "this" is no anachronism: the operand is no lvalue.
    {"ThisAssignmentIsAnError", "", this_assignment,
     "t.cpp(1):E0520361:Assignment to \"this\" (anachronism)\n"
     "t.cpp(1):E0520361:Assignment to \"this\" (anachronism)\n"
     "t.cpp(1):E0520137:Expression must be a modifiable lvalue\n",
     2},
    {"ThisAssignmentWithAnachronisms", "--anachronisms", this_assignment,
     "t.cpp(1):W0520361:Assignment to \"this\" (anachronism)\n"
     "t.cpp(1):W0520361:Assignment to \"this\" (anachronism)\n"
     "t.cpp(1):E0520137:Expression must be a modifiable lvalue\n",
     2},
    {"MemberFunctionCastInCpp", "", member_function_cast,
     "t.cpp(3):E0520171:Invalid type conversion\n"
     "t.cpp(5):E0520171:Invalid type conversion\n",
     2},
    // Only a constant is taken as the function's address.
    {"MemberFunctionCastInCfront21", "--cfront_2.1", member_function_cast,
     "t.cpp(3):W0520617:Pointer-to-member-function cast to pointer to function\n"
     "t.cpp(5):E0520171:Invalid type conversion\n",
     2},
    {"MemberFunctionCastInCfront30", "--cfront_3.0", member_function_cast,
     "t.cpp(3):W0520617:Pointer-to-member-function cast to pointer to function\n"
     "t.cpp(5):E0520171:Invalid type conversion\n",
     2},
    {"BoolBranchesInCpp", "", bool_branches,
     "t.cpp(3):E0520042:Operand types are incompatible (\"bool\" and \"int *\")\n"
     "t.cpp(4):E0520042:Operand types are incompatible (\"int *\" and \"bool\")\n"
     "t.cpp(5):E0520042:Operand types are incompatible (\"int A::*\" and \"bool\")\n",
     2},
    {"BoolBranchesWithMicrosoftBugs", "--microsoft_bugs", bool_branches,
     "t.cpp(3):W0521384:Pointer converted to bool\n"
     "t.cpp(4):W0521384:Pointer converted to bool\n"
     "t.cpp(5):W0521385:Pointer-to-member converted to bool\n",
     1},
};

// Instantiated under the prefix "Cases/", so the plain tests below can use the same suite name
// without a clash of fixture classes.
class CppDialectOperators : public ::testing::TestWithParam<a_dialect_case> {};

TEST_P(CppDialectOperators, FrontEndGivesTheMessagesAndExitCode) {
  const a_dialect_case &c = GetParam();
  expect_cpp_snippet(c.name, c.source, c.expected, c.exit_code, c.options);
}

INSTANTIATE_TEST_SUITE_P(Cases, CppDialectOperators, ::testing::ValuesIn(dialect_cases),
                         [](const ::testing::TestParamInfo<a_dialect_case> &info) {
                           return std::string(info.param.name);
                         });

// Programs whose dialect g++ does not accept: their output is fixed here.
std::string run_ours(const char *source, const char *options, int *status) {
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"), source);
  // The options follow outside the quotes, so an empty string adds no argument.
  std::string out = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' " + options,
      status);
  // Appended to the output so that the caller's comparison fails with the reason in its message.
  // It is read while dir is still in scope.
  if (*status != 0)
    out += read_file_text(dir.file("run.err"));
  return out;
}

TEST(CppDialectOperators, CfrontMemberFunctionCastCallsTheFunction) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  int status = 0;
  std::string out = run_ours("extern \"C\" int printf(const char *, ...);\n"
                             "struct A { int v; int f(int x) { return v + x; } };\n"
                             "typedef int (*fp)(A *, int);\n"
                             "int main() { A a; a.v = 40; fp p = (fp)&A::f; printf(\"%d\\n\", p(&a, 2)); "
                             "return 0; }\n",
                             "--cfront_3.0", &status);
  EXPECT_EQ(status, 0);
  // fp spells out the object as its first parameter, so p(&a, 2) passes &a as "this" and 2 as x:
  // 40 + 2 is 42.
  EXPECT_EQ(out, "42\n");
}

// With anachronisms allowed, "this = p" changes the object the member function works on.
TEST(CppDialectOperators, AssignmentToThisMovesTheObjectTheMembersReach) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  int status = 0;
  std::string out = run_ours("extern \"C\" int printf(const char *, ...);\n"
                             "struct A { int v; void set(A *p) { this = p; v = 7; } };\n"
                             "int main() { A a, b; a.v = 1; b.v = 2; a.set(&b); "
                             "printf(\"%d %d\\n\", a.v, b.v); return 0; }\n",
                             "--anachronisms", &status);
  EXPECT_EQ(status, 0);
  // set is called on a, but after "this = p" the plain name v means b.v, so 7 lands in b and a
  // keeps its 1. Had v stayed with the original object, the output would be "7 2".
  EXPECT_EQ(out, "1 7\n");
}

TEST(CppDialectOperators, MicrosoftBugsBoolBranchesTestThePointer) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  int status = 0;
  // The member at offset 0 is a non-null pointer to member.
  std::string out = run_ours(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A { int m; int n; };\n"
      "int pick(bool b, int *p, int A::*pm) { bool r = b ? b : p; bool s = b ? pm : b; "
      "return r * 10 + s; }\n"
      "int main() { int x; printf(\"%d %d %d %d\\n\", pick(false, &x, &A::n), pick(false, 0, 0), "
      "pick(true, 0, 0), pick(true, 0, &A::m)); return 0; }\n",
      "--microsoft_bugs", &status);
  EXPECT_EQ(status, 0);
  // Each number is r * 10 + s. With b false, r tests p and s is b: &x gives 10, null gives 0. With
  // b true, r is b and s tests pm: a null pm gives 10 and &A::m gives 11, which would be 10 too if
  // offset 0 were taken for null.
  EXPECT_EQ(out, "10 0 10 11\n");
}

} // namespace
