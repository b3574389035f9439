// Preprocessed output of qkfront -E / -P on small sources: token text and spacing,
// comments, splices, trigraphs, carriage returns and the line commands.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_output_case {
  const char *name;
  const char *options;
  const char *source;
  const char *expected;
};

const an_output_case output_cases[] = {
    {"plain lines are copied as written", "-E", "int  a ;\n\tb;\n",
     "#line 1 \"t.c\"\nint  a ;\n\tb;\n"},
    {"a comment becomes one blank", "-E", "a/* x */b /* y */ c\n", "#line 1 \"t.c\"\na b   c\n"},
    {"a line comment is dropped with its text", "-E", "a // note\nb\n", "#line 1 \"t.c\"\na \nb\n"},
    {"a comment over two lines leaves both parts empty", "-E", "a /* one\ntwo */ b\nc\n",
     "#line 1 \"t.c\"\na \n b\nc\n"},
    {"a splice joins lines and a blank line keeps the count", "-E", "a \\\nb\nc\n",
     "#line 1 \"t.c\"\na b\n\nc\n"},
    {"carriage returns before line ends vanish", "-E", "a\r\nb \\\r\nc\r\n",
     "#line 1 \"t.c\"\na\nb c\n"},
    {"trigraphs are replaced", "-E", "??=define X ??( ??)\nX\n", "#line 1 \"t.c\"\n\n[ ]\n"},
    {"a trigraph backslash splices", "-E", "a ??/\nb\nc\n", "#line 1 \"t.c\"\na b\n\nc\n"},
    {"directive lines leave empty lines", "-E", "#define A 1\nA\n", "#line 1 \"t.c\"\n\n1\n"},
    {"-P writes no line commands and no filler lines", "-P",
     "#define A 1\n\nA\n#if 0\nx\n#endif\nB\n", "\n1\nB\n"},
    {"a long skipped group is filled with empty lines", "-E", "#if 0\na\nb\n#endif\nc\n",
     "#line 1 \"t.c\"\n\n\n\n\nc\n"},
    {"an expanded minus never glues to a minus", "-E", "#define m -\n-m\nm-\n",
     "#line 1 \"t.c\"\n\n- -\n- -\n"},
    {"an expansion next to an identifier gets a blank", "-E", "#define f(x) x\nf(a)b\n",
     "#line 1 \"t.c\"\n\na b\n"},
    {"punctuation next to an expansion needs no blank", "-E", "#define X 1\n(X)\n",
     "#line 1 \"t.c\"\n\n(1)\n"},
    {"e before a sign from an expansion", "-E", "#define P +1\n1e P 1eP\n",
     "#line 1 \"t.c\"\n\n1e +1 1eP\n"},
    {"L before a quote from an expansion", "-E", "#define S \"s\"\nL S LS\n",
     "#line 1 \"t.c\"\n\nL \"s\" LS\n"},
    {"a file without a final line end", "-E", "a\nb", "#line 1 \"t.c\"\na\nb\n"},
    {"multibyte text is copied", "-E", "char *s = \"\xE6\x97\xA5\";\n",
     "#line 1 \"t.c\"\nchar *s = \"\xE6\x97\xA5\";\n"},
    {"comments are kept with --comments", "-E --comments", "a /* c */ b\n",
     "#line 1 \"t.c\"\na /* c */ b\n"},
};

class PreprocessedOutput : public ::testing::TestWithParam<an_output_case> {};

TEST_P(PreprocessedOutput, MatchesGolden) {
  const an_output_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), c.source);
  a_front_end_run run = run_front_end(dir, std::string("-m --cpu=qk500 ") + c.options + " t.c");
  EXPECT_EQ(run.out, c.expected) << c.name << "\n" << run.err;
  EXPECT_LE(run.exit_code, 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, PreprocessedOutput, ::testing::ValuesIn(output_cases));

TEST(PreprocessedOutputMessages, DisabledTrigraphWarnsOnceAndStaysInTheText) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "a ??= b\nc ??( d\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --no_trigraphs t.c");
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\na ??= b\nc ??( d\n");
  EXPECT_EQ(run.exit_code, 1);
  size_t first = run.err.find("W0521406");
  ASSERT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("W0521406", first + 1), std::string::npos) << run.err;
}

// The echo of a diagnostic's line shows it as the file spells it: trigraphs as their three
// characters and a spliced line as its own physical line.
TEST(PreprocessedOutputMessages, EchoShowsTheLineAsWritten) {
  struct {
    const char *source, *echo;
  } cases[] = {
      {"int a;\n  ?\?=error boom\n", "    ?\?=error boom\n       ^\n"},
      {"#error one \\\ntwo ?\?( x\n", "  #error one \\\n   ^\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    a_front_end_run run =
        run_front_end(dir, "-m --cpu=qk500 -E --trigraphs --no_brief_diagnostics t.c");
    EXPECT_NE(run.err.find(c.echo), std::string::npos) << run.err;
  }
}

TEST(PreprocessedOutputMessages, UnclosedCommentIsErrorSixAtItsStart) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "a\nb /* open\nc\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("t.c(2):E0520006"), std::string::npos) << run.err;
}

TEST(PreprocessedOutputMessages, NulCharacterIsReportedAndBlanked) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), std::string("a\0b\n", 4));
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_EQ(run.out, "#line 1 \"t.c\"\na b\n");
  EXPECT_NE(run.err.find("E0520861"), std::string::npos) << run.err;
}

TEST(PreprocessedOutputFile, OutputOptionWritesTheFile) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "x\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E -o t.i t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("t.i")), "#line 1 \"t.c\"\nx\n");
}

// Far more text than the stream's buffer holds, in tokens short and long (over 16 bytes),
// reaches the file and standard output byte for byte.
TEST(PreprocessedOutputFile, TextLongerThanTheStreamBufferArrivesWhole) {
  a_scratch_folder dir;
  std::string source;
  for (int i = 0; i < 3000; ++i)
    source += "int v" + std::to_string(i) + " = a_rather_long_identifier_" + std::to_string(i) +
              " + (b);\n";
  write_file_text(dir.file("t.c"), source);
  const std::string expected = "#line 1 \"t.c\"\n" + source;
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E -o t.i t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(read_file_text(dir.file("t.i")) == expected);
  run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out == expected);
}

// An output that cannot be written is the fatal error 189, exit code 3.
TEST(PreprocessedOutputFile, WriteFailureIsFatal) {
  a_scratch_folder dir;
  std::string source;
  for (int i = 0; i < 2000; ++i)
    source += "int v" + std::to_string(i) + ";\n";
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E -o /dev/full t.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "F0520189:Error while writing preprocessing output file\n");
}

TEST(RawListing, SourceSpellingLettersAndFileLines) {
  a_scratch_folder dir;
  write_file_text(dir.file("l.h"), "int x;\n");
  write_file_text(dir.file("t.c"),
                  "a ??= b\n#if 0\nskip\n#endif\nlong \\\nline\n#include \"l.h\"\n#define M 1\nM  x\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --list=t.lst t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("t.lst")),
            "L 1 \"t.c\"\nNa ??= b\nN#if 0\nSskip\nN#endif\nNlong \\\nNline\n"
            "N#include \"l.h\"\nL 1 \"l.h\" 1\nNint x;\nL 8 \"t.c\" 2\nN#define M 1\nNM  x\nX1  x\n");
}

} // namespace
