// MISRA C:2012 rules 8.5 and 8.6 where a unit is a source and its headers: an external object
// or function is declared in one file only (its first declaration's file, across units the
// file the information file names), and an external definition is not made in a header.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const std::string rule_8_5 =
    ":M0523086:Rule 8.5: an external object or function must be declared once in one file\n";
const std::string rule_8_6 =
    ":M0523086:Rule 8.6: an identifier of external linkage must have exactly one definition\n";

struct a_two_file_case {
  const char *what;
  const char *header; // h.h
  const char *source; // t.c, which includes h.h first
  std::string expected;
};

TEST(MisraDeclarationFiles, HeaderAndSourceOfOneUnit) {
  const a_two_file_case cases[] = {
      {"declared in the header, defined in the source", "extern int x;\nint f(void);\n",
       "int x = 1;\nint f(void) { return x; }\n", ""},
      {"an object declared again in the source", "extern int x;\n",
       "extern int x;\nint x = 1;\n", "t.c(2)" + rule_8_5},
      {"a function declared again in the source, after its definition", "int f(void);\n",
       "int f(void) { return 0; }\nint f(void);\n", "t.c(3)" + rule_8_5},
      {"declared twice in the same file", "extern int x;\nextern int x;\n", "int x = 1;\n", ""},
      {"external definitions in the header", "int hv;\nint hi = 1;\nint hf(void) { return 0; }\n",
       "int g(void) { return hv + hi + hf(); }\n", "h.h(1)" + rule_8_6 + "h.h(2)" + rule_8_6 + "h.h(3)" + rule_8_6},
      {"internal definitions and declarations in the header",
       "static int hs;\nstatic inline int hi(void) { return hs; }\nextern int he;\nint hp(void);\n",
       "int he;\nint hp(void) { return hi(); }\n", ""},
  };
  for (const a_two_file_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("h.h"), c.header);
    write_file_text(dir.file("t.c"), std::string("#include \"h.h\"\n") + c.source);
    a_front_end_run run = run_front_end(
        dir, "--cpu=qk500 -m -n --c99 --misra2012_apply=8.5,8.6 t.c");
    EXPECT_EQ(run.err, c.expected) << c.what;
    EXPECT_EQ(run.exit_code, c.expected.empty() ? 0 : 1) << c.what;
  }
}

TEST(MisraDeclarationFiles, SecondHeaderOfOneUnit) {
  a_scratch_folder dir;
  write_file_text(dir.file("h.h"), "extern int x;\nint f(void);\n");
  write_file_text(dir.file("h2.h"), "int f(void);\n");
  write_file_text(dir.file("t.c"), "#include \"h.h\"\n#include \"h2.h\"\nint x;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m -n --misra2012_apply=8.5,8.6 t.c");
  EXPECT_EQ(run.err, "h2.h(1)" + rule_8_5);
  EXPECT_EQ(run.exit_code, 1);
}

// Across units the information file names the header of each external identifier's first
// declaration, or "*" when that was no header (or there were two): a unit that declares it in
// another file breaks the rule, one that declares it in the same header keeps it, and "*"
// accepts any file.
TEST(MisraDeclarationFiles, UnitsSharingTheInformationFile) {
  a_scratch_folder dir;
  write_file_text(dir.file("h.h"), "extern int shared;\n");
  write_file_text(dir.file("a.c"), "#include \"h.h\"\nint shared;\nextern int own;\n");
  write_file_text(dir.file("b.c"), "#include \"h.h\"\nint b(void) { return shared; }\n");
  write_file_text(dir.file("c.c"), "extern int shared;\nextern int own;\n"
                                   "int c(void) { return shared + own; }\n");
  const std::string words =
      "--cpu=qk500 -m -n --misra2012_apply=8.5,8.6 --misra2012_info=info.h ";
  a_front_end_run run = run_front_end(dir, words + "a.c");
  EXPECT_EQ(run.err, "");
  run = run_front_end(dir, words + "b.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  run = run_front_end(dir, words + "c.c");
  EXPECT_EQ(run.err, "c.c(1)" + rule_8_5);
  EXPECT_EQ(run.exit_code, 1);
}

} // namespace
