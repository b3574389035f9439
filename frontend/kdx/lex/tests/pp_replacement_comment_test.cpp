// Old-style preprocessing glues the tokens of an expansion: a "/" and a "*" that meet start
// a comment, which runs on past the invocation to the next "*/" (error 6 at the "/*" when
// the source ends first). Standard preprocessing keeps them two tokens.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "fe_run.h"

namespace {

const char open_macro[] = "#define OPEN(s) s*\n";

struct a_replacement_comment_case {
  const char *what;
  const char *options;
  const char *source; // after open_macro
  const char *expected_output;
  const char *expected_err;
  int exit_code;
};

const a_replacement_comment_case replacement_comment_cases[] = {
    {"comment runs past the invocation to the next closer", "--old_c",
     "int a; OPEN(/) hidden words */ int b;\n", "int a;  int b;\n", "", 0},
    {"comment runs over line ends", "--old_c",
     "int c = 1 OPEN(/) x\ny */ + 1;\n", "int c = 1  + 1;\n", "", 0},
    {"comment closed inside the expansion", "--old_c",
     "#define WHOLE(s) s* inside *s\nint d WHOLE(/);\n", "int d ;\n", "", 0},
    {"rest of the closing token stays", "--old_c", "int e = 2 OPEN(/) z */-1;\n",
     "int e = 2 -1;\n", "", 0},
    {"comment unclosed at the end of the source", "--old_c", "int f; OPEN(/) never closed\n",
     "int f;", "t.c(2):E0520006:Comment unclosed at end of file\n", 2},
    {"standard preprocessing keeps two tokens", "", "int g = 4 OPEN(/) 2;\n",
     "int g = 4 / * 2;\n", "", 0},
};

class ReplacementComments : public ::testing::TestWithParam<a_replacement_comment_case> {};

// The preprocessed text holds the expected line, and the messages are the expected ones.
TEST_P(ReplacementComments, PreprocessedTextDropsTheComment) {
  const a_replacement_comment_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), std::string(open_macro) + c.source);
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -E ") + c.options + " t.c");
  EXPECT_NE(run.out.find(c.expected_output), std::string::npos) << c.what << "\n" << run.out;
  EXPECT_EQ(run.err, c.expected_err) << c.what;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Preprocessor, ReplacementComments, ::testing::ValuesIn(replacement_comment_cases),
                         [](const ::testing::TestParamInfo<a_replacement_comment_case> &info) {
                           std::string name;
                           for (const char *p = info.param.what; *p != '\0'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// Compiled, the commented-out words are no tokens of the program.
TEST(ReplacementCommentsCompiled, CommentedWordsReachNoDeclaration) {
  expect_messages({"--old_c",
                   "#define OPEN(s) s*\nint a; OPEN(/) these words */ int b;\n"
                   "int k[sizeof(int) ? 1 : -1];\n",
                   "", 0},
                  "--cpu=qk500 -n ");
  expect_messages({"", "#define OPEN(s) s*\nint a; OPEN(/) these words */ int b;\n",
                   "t.c(2):E0520169:Expected a declaration\n", 2},
                  "--cpu=qk500 -n ");
}

} // namespace
