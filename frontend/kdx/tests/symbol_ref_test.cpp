// Declaration and reference recording end to end: the set and used marks behind messages
// 177, 549 and 550, and the cross-reference file of option "xref".
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fe_run.h"

namespace {

// Runs the front end on small C programs and checks what it records about names, first through its
// messages and then through the cross-reference file. The message cases are rows of a table fed to
// one parameterised test. The cross-reference tests write a source into a scratch folder, run with
// the xref option, read the file back and split its lines at the tabs. Both groups put the options
// below in front of their own.
const char *const qk500_c = "--cpu=qk500 --no_code_gen -m ";

class RecordingMessages : public ::testing::TestWithParam<a_message_case> {};

TEST_P(RecordingMessages, GiveTheirLinesAndExitCode) {
  expect_messages(GetParam(), qk500_c);
}

// Each row holds options, source, expected messages and exit code. The code follows the gravest
// message: 0 for none or a remark, 1 for a warning, 2 for an error, even when warnings come with
// it. A plain store such as x = 2 is no use, but x++ also reads x and so gives no message.
const a_message_case recording_cases[] = {
    // Two declarations of one name: the first is never referenced, the second only set.
    {"", "void f(void) { int x; int x; x = 0; }\n",
     "t.c(1):E0520101:\"x\" has already been declared in the current scope\n"
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n"
     "t.c(1):W0520550:Variable \"x\" was set but never used\n",
     2},
    {"", "void f(void) { int x; }\n",
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n", 1},
    {"", "int f(void) { int x; x = 1; return 0; }\n",
     "t.c(1):W0520550:Variable \"x\" was set but never used\n", 1},
    {"", "int f(void) { int x = 1; x = 2; return 0; }\n",
     "t.c(1):W0520550:Variable \"x\" was set but never used\n", 1},
    {"", "int f(int p) { p = 1; return 0; }\n",
     "t.c(1):W0520550:Parameter \"p\" was set but never used\n", 1},
    // Read before any store: a remark, unless switched off.
    {"--remarks", "int f(void) { int x; return x; }\n",
     "t.c(1):M0520549:Variable \"x\" is used before its value is set\n", 0},
    {"--remarks --no_use_before_set_warnings", "int f(void) { int x; return x; }\n", "", 0},
    {"--remarks", "int f(void) { int x; if (x) return 1; x = 2; return x; }\n",
     "t.c(1):M0520549:Variable \"x\" is used before its value is set\n", 0},
    // A loop body or a label may be reached again after the store further down.
    {"--remarks", "int f(int c) { int x, y = 0; while (c--) { y += x; x = 1; } return y; }\n", "",
     0},
    {"--remarks", "int f(int c) { int x, y = 0; L: y += x; x = 1; if (c--) goto L; return y; }\n",
     "", 0},
    // Stores and reads in one expression count in source order.
    {"--remarks", "int f(void) { int x, y; x = 1, y = x; return y; }\n", "", 0},
    // Address taken: set and used through the pointer.
    {"--remarks", "int f(void) { int x; int *p = &x; *p = 1; return x; }\n", "", 0},
    {"--remarks", "int f(void) { int x = 0; x++; return 0; }\n", "", 0},
    // sizeof does not use its operand.
    {"", "int f(void) { int x; return sizeof x; }\n",
     "t.c(1):W0520177:Variable \"x\" was declared but never referenced\n", 1},
    // A use through a block-scope extern declaration is a use of the file-scope variable.
    {"", "static int s;\nint f(void) { extern int s; return s; }\n", "", 0},
    {"", "int f(void) { extern int h; return h; }\nstatic int h;\n",
     "t.c(2):E0520172:External/internal linkage conflict with previous declaration\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Table, RecordingMessages, ::testing::ValuesIn(recording_cases));

// Turns each line into its tab-separated fields. An empty field between two tabs is kept, but a
// tab at the very end adds none: "a", tab, tab, "b" gives three fields and "a", tab gives one.
// That is why the callers check the count before they index.
std::vector<std::vector<std::string>> xref_lines(const std::string &text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream parts(line);
    while (std::getline(parts, field, '\t'))
      fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

TEST(CrossReference, DeclarationsAndUsesOfOneSymbolShareItsNumber) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int a;\nint main(void){ return a; }\n");
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + "--xref=t.xref t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto lines = xref_lines(read_file_text(dir.file("t.xref")));
  ASSERT_EQ(lines.size(), 3u);
  for (const auto &fields : lines)
    ASSERT_EQ(fields.size(), 6u);
  // The joined fields are name, letter, file, line and column: a, D, t.c, 1 and 5, since the name
  // in "int a;" starts at column 5.
  EXPECT_EQ(lines[0][1] + lines[0][2] + lines[0][3] + lines[0][4] + lines[0][5], "aDt.c15");
  EXPECT_EQ(lines[1][1] + lines[1][2] + lines[1][4], "mainD2");
  EXPECT_EQ(lines[2][1] + lines[2][2] + lines[2][4] + lines[2][5], "aU224");
  // The first field is the symbol's number: equal for the declaration and the use of a, different
  // for main.
  EXPECT_EQ(lines[0][0], lines[2][0]);
  EXPECT_NE(lines[0][0], lines[1][0]);
}

TEST(CrossReference, LettersTellHowEachUseTreatsTheName) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "typedef int T;\n"
                                   "struct S { int m; };\n"
                                   "static T v;\n"
                                   "struct S s;\n"
                                   "int f(int p) { int x; x = p; v += x; return *&v; }\n"
                                   "extern int e;\n");
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + "--xref=t.xref t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string summary;
  for (const auto &fields : xref_lines(read_file_text(dir.file("t.xref")))) {
    ASSERT_EQ(fields.size(), 6u);
    summary += fields[1] + ":" + fields[2] + " ";
  }
  // Lines follow source order. In f, "x = p" gives x:M and then p:U, "v += x" gives v:C because v
  // is both read and stored, and "*&v" counts as a plain use. Naming a type gives R, as for T and
  // S, and the member m gets no line at all.
  EXPECT_EQ(summary, "T:D S:d T:R v:D S:R s:D f:D p:d x:D x:M p:U v:C x:U v:U e:d ");
}

TEST(CrossReference, AFileNameWithATabKeepsSixFields) {
  a_scratch_folder dir;
  // A tab copied unchanged into the file field would split it and make seven fields; the expected
  // name has a space in its place.
  write_file_text(dir.file("a\tb.c"), "int a;\n");
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + "--xref=t.xref 'a\tb.c'");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  auto lines = xref_lines(read_file_text(dir.file("t.xref")));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 6u);
  EXPECT_EQ(lines[0][3], "a b.c");
}

TEST(CrossReference, AnUnwritableFileEndsTheRun) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int a;\n");
  // Nothing creates this folder in the fresh scratch folder, so the file cannot be opened.
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + "--xref=no/such/dir/t.xref t.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("F0520582"), std::string::npos) << run.err;
}

} // namespace
