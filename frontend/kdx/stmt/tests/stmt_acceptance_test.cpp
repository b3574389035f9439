// The statement checks as a user meets them: each small unit through qkfront (C mode, check
// only) with the exact lines and exit code, and through the driver (qkcc -Xquit=fe), which
// raises the unreachable-code, no-effect and use-before-set remarks to warnings and counts
// warnings as success.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fe_run.h"

namespace {

// Writes each row's unit to t.c in a scratch folder, runs it through qkfront and then through
// qkcc, and compares both outputs line by line with the row. Expected lines may hold "*" where the
// wording of a type is left open. A row describes the driver's lines separately only where they
// differ from those of qkfront.
struct a_stmt_acceptance_case {
  const char *name;
  const char *fe_options;     // beside --cpu=qk500 -m -n
  const char *driver_options; // beside -Xquit=fe
  const char *source;
  const char *fe_expected;     // "*" stands for any text within a line (type fill-ins)
  // 0 for no messages or remarks only, 1 for warnings, 2 for errors.
  int fe_exit_code;
  // Needed where a remark becomes a warning, as in unreachable_code: M0520111 from qkfront,
  // W0520111 from the driver.
  const char *driver_expected; // null: the same lines as qkfront
  // Warnings alone give 0 here: missing_return has 1 for qkfront and 0 for the driver.
  int driver_exit_code;
};

// "*" in the pattern matches any run of characters on the same line.
bool stmt_line_matches(const std::string &pattern, const std::string &text) {
  // star is the place of the last "*" seen and mark the text position where its run currently
  // ends; npos means no "*" yet.
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    // Tested before the plain comparison, so a "*" in the pattern is a wildcard even where the
    // text has a "*" too. The run starts out empty.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      // On a mismatch the last "*" takes one more character and matching resumes behind it. With
      // "a*c" and "abcc" the run grows from "" to "b" and then to "bc", which lets the final "c"
      // match.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  // Stars left at the end match nothing; any other rest of the pattern means the text was too
  // short.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

std::vector<std::string> stmt_split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  // The line end is dropped and a final one adds no empty line, so an empty text gives no lines at
  // all.
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

void expect_stmt_lines(const std::string &expected, const std::string &actual,
                       const std::string &what) {
  std::vector<std::string> want = stmt_split_lines(expected), got = stmt_split_lines(actual);
  // The counts must agree before got[i] is read. A failure here leaves only this function; the
  // calling test goes on to its exit code check.
  ASSERT_EQ(want.size(), got.size()) << what << "\n" << actual;
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(stmt_line_matches(want[i], got[i])) << what << "\n" << want[i] << "\n" << got[i];
}

const a_stmt_acceptance_case stmt_acceptance_cases[] = {
    {"unreachable_code", "--remarks", "", "int f(void) {\nreturn 1;\nf();\nf();\n}\n",
     "t.c(3):M0520111:Statement is unreachable\n", 0,
     "t.c(3):W0520111:Statement is unreachable\n", 0},
    {"unreachable_loop", "--remarks", "", "void f(int a) {\nreturn;\nwhile (a) a--;\n}\n",
     "t.c(3):M0520128:Loop is not reachable from preceding code\n", 0,
     "t.c(3):W0520128:Loop is not reachable from preceding code\n", 0},
    {"missing_return", "", "", "int f(int x) {\nif (x) return 1;\n}\n",
     "t.c(3):W0520940:Missing return statement at end of non-void function \"f\"\n", 1, nullptr,
     0},
    {"endless_loop_needs_no_return", "", "", "int g(void) { for (;;) { } }\n", "", 0, nullptr, 0},
    {"return_without_value_c90", "", "", "int k(void) { return; }\n",
     "t.c(1):W0520117:Non-void function \"k\" should return a value\n", 1, nullptr, 0},
    {"return_without_value_c99", "--c99", "-lang=c99", "int k(void) { return; }\n",
     "t.c(1):E0520117:Non-void function \"k\" should return a value\n", 2, nullptr, 2},
    {"break_outside_loop", "", "", "void f(void){ break; }\n",
     "t.c(1):E0520116:A break statement may only be used within a loop or switch\n", 2, nullptr,
     2},
    {"continue_outside_loop", "", "", "void f(void){ continue; }\n",
     "t.c(1):E0520115:A continue statement may only be used within a loop\n", 2, nullptr, 2},
    {"case_outside_switch", "", "", "void f(void){ case 1: ; }\n",
     "t.c(1):E0520121:A case label may only be used within a switch\n", 2, nullptr, 2},
    {"default_outside_switch", "", "", "void f(void){ default: ; }\n",
     "t.c(1):E0520122:A default label may only be used within a switch\n", 2, nullptr, 2},
    {"duplicate_switch_labels", "", "",
     "void f(int x) {\n  switch (x) {\n  case 1: break;\n  case 1: break;\n"
     "  default: break;\n  default: break;\n  }\n}\n",
     "t.c(4):E0521578:Case label value has already appeared in this switch at line 3\n"
     "t.c(6):E0520124:Default label has already appeared in this switch\n",
     2, nullptr, 2},
    {"goto_bypasses_initialization", "", "",
     "int g(void);\nvoid f(void) {\n  goto L;\n  {\n    int v = g();\n  L: v++;\n  }\n}\n",
     "t.c(3):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"v\" (declared at line 5)\n",
     1, nullptr, 0},
    {"declaration_after_statement_c90", "", "", "void f(void) { int a; a = 1; int b; b = a; }\n",
     "t.c(1):E0520268:Declaration may not appear after executable statement in block\n"
     "t.c(1):W0520550:Variable \"b\" was set but never used\n",
     2, nullptr, 2},
    {"declaration_after_statement_c99", "--c99", "-lang=c99",
     "int f(void) { int a; a = 1; int b; b = a; return b; }\n", "", 0, nullptr, 0},
    {"no_effect", "--remarks", "", "void f(int a, int b) { a == b; (void)a; }\n",
     "t.c(1):M0520174:Expression has no effect\n", 0,
     "t.c(1):W0520174:Expression has no effect\n", 0},
    // Conversions of arguments, initializers and returned values.
    {"argument_incompatible", "", "", "void g(int *);\nvoid f(double d) { g(d); }\n",
     "t.c(2):E0520167:Argument of type \"*\" is incompatible with parameter of type \"*\"\n", 2,
     nullptr, 2},
    {"initializer_incompatible", "", "",
     "struct S { int a; };\nint f(struct S s) { int i = s; return i; }\n",
     "t.c(2):E0520144:A value of type \"*\" cannot be used to initialize an entity of type \"*\"\n",
     2, nullptr, 2},
    {"return_value_incompatible", "", "", "struct S { int a; };\nint f(struct S s) { return s; }\n",
     "t.c(2):E0520120:Return value type does not match the function type\n", 2, nullptr, 2},
    {"return_pointer_mismatch", "", "", "int *g(unsigned *p) { return p; }\n",
     "t.c(1):W0520120:Return value type does not match the function type\n", 1, nullptr, 0},
};

class StatementAcceptance : public ::testing::TestWithParam<a_stmt_acceptance_case> {};

TEST_P(StatementAcceptance, FrontEndAndDriverShowTheLines) {
  const a_stmt_acceptance_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), c.source);
  a_front_end_run fe =
      run_front_end(dir, std::string("--cpu=qk500 -m -n ") + c.fe_options + " t.c");
  expect_stmt_lines(c.fe_expected, fe.err, std::string("qkfront: ") + c.source);
  EXPECT_EQ(fe.exit_code, c.fe_exit_code) << c.source << fe.err;

  std::string extra;
  std::istringstream words(c.fe_options);
  std::string word;
  // Options of qkfront reach it through the driver as -Xfe_option=, so --remarks becomes
  // -Xfe_option=--remarks. --c99 is left out, because rows that use it give the driver -lang=c99
  // instead.
  while (words >> word)
    if (word != "--c99")
      extra += " -Xfe_option=" + word;
  // Running inside the folder keeps the name in the messages at plain "t.c". Both output streams
  // go to one file, so anything the driver prints to standard output is compared as well.
  std::string cmd = "cd '" + dir.path() + "' && '" + qk_bin_dir() + "/qkcc' -Xquit=fe " +
                    c.driver_options + extra + " t.c >'" + dir.file(".drv") + "' 2>&1";
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code. An abnormal end becomes -1, which no row
  // expects.
  int exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string out = read_file_text(dir.file(".drv"));
  expect_stmt_lines(c.driver_expected != nullptr ? c.driver_expected : c.fe_expected, out,
                    std::string("qkcc: ") + c.source);
  EXPECT_EQ(exit_code, c.driver_exit_code) << c.source << out;
}

INSTANTIATE_TEST_SUITE_P(Checks, StatementAcceptance, ::testing::ValuesIn(stmt_acceptance_cases),
                         [](const ::testing::TestParamInfo<a_stmt_acceptance_case> &info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // and made of letters, digits and underscores.
                           return std::string(info.param.name);
                         });

} // namespace
