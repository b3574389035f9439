// Declaration and reference recording end to end: the set and used marks behind messages
// 177, 549 and 550, and the cross-reference file of option "xref".
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fe_run.h"

namespace {

const char *const qk500_c = "--cpu=qk500 --no_code_gen -m ";

class RecordingMessages : public ::testing::TestWithParam<a_message_case> {};

TEST_P(RecordingMessages, GiveTheirLinesAndExitCode) {
  expect_messages(GetParam(), qk500_c);
}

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
    // sizeof references its operand's variables without reading them.
    {"", "int f(void) { int x; return sizeof x; }\n", "", 0},
    {"", "int f(void) { int x = 1; return sizeof x; }\n",
     "t.c(1):W0520550:Variable \"x\" was set but never used\n", 1},
    // A parameter named only in sizeof is not "set but never used".
    {"", "int f(int p) { return sizeof p; }\n", "", 0},
    // A use through a block-scope extern declaration is a use of the file-scope variable.
    {"", "static int s;\nint f(void) { extern int s; return s; }\n", "", 0},
    {"", "int f(void) { extern int h; return h; }\nstatic int h;\n", "", 0},
    // Members: a store through `.` sets the object, a read through `.` uses it.
    {"--remarks", "struct S { int m; struct { int k; } in; };\n"
                  "int f(void) { struct S s; s.m = 1; return 0; }\n"
                  "int g(void) { struct S s; return s.in.k; }\n"
                  "int h(void) { struct S s; s.in.k = 1; return s.m; }\n",
     "t.c(2):W0520550:Variable \"s\" was set but never used\n"
     "t.c(3):M0520549:Variable \"s\" is used before its value is set\n",
     1},
    // Through a pointer only the pointer is read.
    {"--remarks", "struct S { int m; };\nint f(struct S *p) { p->m = 1; return 0; }\n", "", 0},
    // Every store into a parameter modifies it: its declaration already set it.
    {"--misra2012_apply=17.8", "int f(int p, int q) {\n  p = 1;\n  q += p;\n  return q; }\n",
     "t.c(2):M0523086:Rule 17.8: a function parameter should not be modified\n"
     "t.c(3):M0523086:Rule 17.8: a function parameter should not be modified\n",
     1},
    {"--misra2012_apply=17.8", "int f(int p) { int v = p; v = 2; return v; }\n", "", 0},
    // For loops: a counter set in the init clause, read in the condition and changed by
    // the increment alone; a Boolean flag of the condition may be set in the body.
    {"--c99 --misra2012_apply=14.2",
     "void g(int);\n"
     "void f(int n) {\n"
     "  int i, j; _Bool done = 0;\n"
     "  for (i = 0; i < n; i++) { g(i); }\n"
     "  for (int k = 0; k < n; k++) { g(k); }\n"
     "  for (; i < n; i++) { }\n"
     "  for (i = 0; i < n && !done; i++) { done = 1; }\n"
     "  for (;;) { break; }\n"
     "  for (i = 0; i < n; i++) { for (j = 0; j < n; j++) { g(j); } }\n"
     "}\n",
     "", 0},
    {"--c99 --misra2012_apply=14.2",
     "void f(int n) {\n"
     "  int i, j;\n"
     "  for (i = 0; i < n; i++) { i = 2; }\n"
     "  for (i = 0; i < n; i++) { n = 2; }\n"
     "  for (i = 0; i < n; j++) { }\n"
     "  for (i = 0; i++ < n; i++) { }\n"
     "  for (j = 0; i < n; i++) { }\n"
     "  for (i = 0; i < n; ) { i++; }\n"
     "  for (i = 0; i < n; i++) { for (j = 0; j < n; j++) { i++; } }\n"
     "}\n",
     "t.c(3):M0523086:Rule 14.2: a for loop must be well-formed\n"
     "t.c(4):M0523086:Rule 14.2: a for loop must be well-formed\n"
     "t.c(5):M0523086:Rule 14.2: a for loop must be well-formed\n"
     "t.c(6):M0523086:Rule 14.2: a for loop must be well-formed\n"
     "t.c(7):M0523086:Rule 14.2: a for loop must be well-formed\n"
     "t.c(8):M0523086:Rule 14.2: a for loop must be well-formed\n"
     "t.c(9):M0523086:Rule 14.2: a for loop must be well-formed\n",
     1},
    // A volatile variable read before this unit stores into it: rule 9.1 once per variable;
    // an initialized or assigned one, and a read through a pointer, give nothing.
    {"--c99 --misra2012_apply=9.1",
     "extern volatile int reg;\n"
     "volatile int ready = 0;\n"
     "volatile int late;\n"
     "int f(volatile int *p) {\n"
     "  int a = reg;\n"
     "  int b = reg;\n"
     "  late = 1;\n"
     "  return a + b + ready + late + *p;\n"
     "}\n",
     "t.c(5):M0523086:Rule 9.1: an automatic object must not be read before it has been set\n",
     1},
    {"--c99 --misra2012_apply=9.1",
     "extern int reg;\nint f(void) { return reg; }\n", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, RecordingMessages, ::testing::ValuesIn(recording_cases));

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
  EXPECT_EQ(lines[0][1] + lines[0][2] + lines[0][3] + lines[0][4] + lines[0][5], "aDt.c15");
  EXPECT_EQ(lines[1][1] + lines[1][2] + lines[1][4], "mainD2");
  EXPECT_EQ(lines[2][1] + lines[2][2] + lines[2][4] + lines[2][5], "aU224");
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
  EXPECT_EQ(summary, "T:D S:D m:D T:R v:D S:R s:D f:D p:d x:D x:M p:U v:C x:U v:U e:d ");
}

// Every record kind of one small unit, each line without the identity number: tag
// definitions, declarations and references, members, enumerators, labels, and the uses of
// a struct object through its members (a store through `.` modifies the object, through
// `->` it reads the pointer).
TEST(CrossReference, GoldenLinesOfEachRecordKind) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "struct S { int m; } s, *p;\n"
                                   "enum E { e1, e2 = 3 } ev;\n"
                                   "int a[4];\n"
                                   "int f(int x) {\n"
                                   "  s.m = 1;\n"
                                   "  x = s.m + a[1];\n"
                                   "  p->m = 2;\n"
                                   "  ev = e2;\n"
                                   "lab:\n"
                                   "  if (x) goto lab;\n"
                                   "  return undeclared;\n"
                                   "}\n"
                                   "struct S;\n"
                                   "struct T *q;\n"
                                   "struct T { int n; };\n"
                                   "union U { int u; };\n"
                                   "enum E;\n");
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + "--xref=t.xref t.c");
  ASSERT_EQ(run.exit_code, 2) << run.err;
  std::string text;
  std::map<std::string, std::string> identity;
  for (const auto &fields : xref_lines(read_file_text(dir.file("t.xref")))) {
    ASSERT_EQ(fields.size(), 6u);
    text += fields[1] + " " + fields[2] + " " + fields[3] + ":" + fields[4] + ":" + fields[5] + "\n";
    auto known = identity.emplace(fields[1], fields[0]);
    EXPECT_EQ(known.first->second, fields[0]) << fields[1];
  }
  EXPECT_EQ(text, "S D t.c:1:8\n"
                  "m D t.c:1:16\n"
                  "s D t.c:1:21\n"
                  "p D t.c:1:25\n"
                  "E d t.c:2:6\n"
                  "e1 d t.c:2:10\n"
                  "e2 d t.c:2:14\n"
                  "ev D t.c:2:23\n"
                  "a D t.c:3:5\n"
                  "f D t.c:4:5\n"
                  "x d t.c:4:11\n"
                  "s M t.c:5:3\n"
                  "x M t.c:6:3\n"
                  "s U t.c:6:7\n"
                  "a A t.c:6:13\n"
                  "p U t.c:7:3\n"
                  "ev M t.c:8:3\n"
                  "e2 R t.c:8:8\n"
                  "lab D t.c:9:1\n"
                  "x U t.c:10:7\n"
                  "lab R t.c:10:15\n"
                  "undeclared E t.c:11:10\n"
                  "S d t.c:13:8\n"
                  "T R t.c:14:8\n"
                  "q D t.c:14:11\n"
                  "T D t.c:15:8\n"
                  "n D t.c:15:16\n"
                  "U D t.c:16:7\n"
                  "u D t.c:16:15\n"
                  "E d t.c:17:6\n");
}

// The parameters of a declaration that is no definition are declared where they stand;
// those of a definition are declared when its body begins.
TEST(CrossReference, ParametersOfRoutineDeclarations) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int f(int a, int b);\nint g(int);\nint h(int c) { return c; }\n");
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + "--xref=t.xref t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text;
  for (const auto &fields : xref_lines(read_file_text(dir.file("t.xref"))))
    text += fields[1] + " " + fields[2] + " " + fields[4] + ":" + fields[5] + "\n";
  EXPECT_EQ(text, "f d 1:5\na d 1:11\nb d 1:18\ng d 2:5\nh D 3:5\nc d 3:11\nc U 3:23\n");
}

TEST(CrossReference, AFileNameWithATabKeepsSixFields) {
  a_scratch_folder dir;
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
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + "--xref=no/such/dir/t.xref t.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "F0520582:Cannot open cross-reference output file no/such/dir/t.xref\n");
}

// A name that an output may not have (a C source) is refused before anything is opened.
TEST(CrossReference, ARefusedFileNameEndsTheRunWithoutWritingIt) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int a;\n");
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + "--xref=out.c t.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "F0520581:Invalid cross-reference output file out.c\n");
  EXPECT_NE(access(dir.file("out.c").c_str(), F_OK), 0);
}

} // namespace

namespace {

const char *const browse_source = "#define N 3\n"
                                  "#define M(a, b) ((a)+(b))\n"
                                  "#define Q \"q\"\n"
                                  "struct S { int m; };\n"
                                  "int v;\n"
                                  "static int w = 1;\n"
                                  "int f(char *, ...);\n"
                                  "int f(char *p, ...) { static int loc; int au = 0; "
                                  "return *p + loc + au + w; }\n";

std::string browse_file_of(const std::string &options) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), browse_source);
  a_front_end_run run = run_front_end(dir, std::string(qk500_c) + options + " t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.nav"));
  // The source is named by its absolute path.
  char real[4096];
  std::string path = realpath(dir.file("t.c").c_str(), real) != nullptr ? real : "?";
  size_t at = text.find(path);
  if (at != std::string::npos)
    text.replace(at, path.size(), "T");
  return text;
}

} // namespace

// The browse file: declarations between the file lines, filtered by the kinds asked for;
// automatic variables and parameters are not listed, a struct body always ends with
// "endclass".
TEST(BrowseFile, KindsAskedForGiveTheirLines) {
  EXPECT_EQ(browse_file_of("--navigation=t.nav --navigation_kind=var,c_func"),
            "version=1.0\n"
            "file=0,\"T\"\n"
            "var=4,\"m\"\n"
            "endclass\n"
            "var=5,\"v\"\n"
            "var=6,\"w\"\n"
            "c_func=8,\"int f(char *, ...)\"\n"
            "var=8,\"loc\"\n"
            "endfile\n");
  EXPECT_EQ(browse_file_of("--navigation=t.nav --navigation_kind=macro,class,var_public"),
            "version=1.0\n"
            "file=0,\"T\"\n"
            "macro=1,obj,\"N\",\"3\"\n"
            "macro=2,func,\"M(a,b)\",\"((a)+(b))\"\n"
            "macro=3,obj,\"Q\",\"\"\"q\"\"\"\n"
            "class=4,\"S\"\n"
            "var_public=4,\"m\"\n"
            "endclass\n"
            "endfile\n");
}

// Without "navigation_kind" every kind is listed; the macro debug file gets the macro
// lines alone.
TEST(BrowseFile, AllKindsByDefaultAndTheMacroDebugFile) {
  EXPECT_EQ(browse_file_of("--navigation=t.nav"),
            "version=1.0\n"
            "file=0,\"T\"\n"
            "macro=1,obj,\"N\",\"3\"\n"
            "macro=2,func,\"M(a,b)\",\"((a)+(b))\"\n"
            "macro=3,obj,\"Q\",\"\"\"q\"\"\"\n"
            "class=4,\"S\"\n"
            "var=4,\"m\"\n"
            "endclass\n"
            "var=5,\"v\"\n"
            "var=6,\"w\"\n"
            "cpp_func_decl=7,\"int f(char *, ...)\"\n"
            "c_func=8,\"int f(char *, ...)\"\n"
            "cpp_func_def=8,\"int f(char *, ...)\"\n"
            "var=8,\"loc\"\n"
            "endfile\n");
  EXPECT_EQ(browse_file_of("--navigation_kind=var --macrodebug=t.nav"),
            "version=1.0\n"
            "file=0,\"T\"\n"
            "macro=1,obj,\"N\",\"3\"\n"
            "macro=2,func,\"M(a,b)\",\"((a)+(b))\"\n"
            "macro=3,obj,\"Q\",\"\"\"q\"\"\"\n"
            "endfile\n");
}
