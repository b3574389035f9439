// Diagnostics: line format, fill-ins, capitalisation, wrapping, overrides, limits, groups,
// the raw listing, internal errors and the catalogue tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "diag_text.h"
#include "il_test_support.h"
#include "error.h"
#include "error_msgs.h"
#include "fe_options.h"
#include "host.h"
#include "trans_unit.h"

namespace {

// The fixture resets the error module and sends diagnostics to a temporary stream, which a test
// reads back whole and compares. The text passes through three steps that some tests drive
// directly: fill-ins are set, segments are built from a template, and the message is written with
// wrapping. Cases that end the process run in a child through EXPECT_EXIT, which reads stderr, so
// they must direct the output there first. Much of the state is global, such as severities,
// counters and hooks, so tests that install hooks take them out again. The last tests check the
// catalogue, the tags and the exit codes without the fixture.
class Diagnostics : public ::testing::Test {
protected:
  void SetUp() override {
    // Comes before the stream is set, because the exit tests rely on this call to point the output
    // back at stderr.
    init_error_module();
    // Set for each test, since overrides work differently for tf_gkp and one test switches to it.
    target_family = tf_qk500;
    out_ = std::tmpfile();
    error_output = out_;
  }
  void TearDown() override {
    // Later diagnostics must not reach the stream that is closed below.
    error_output = stderr;
    if (raw_listing != nullptr)
      std::fclose(raw_listing);
    raw_listing = nullptr;
    std::fclose(out_);
  }
  // Returns everything written since SetUp, so a later call in the same test includes the earlier
  // messages.
  std::string output() { return read_all(out_); }
  // Formats a template with string fill-ins as the diagnostics would.
  std::string format(const char *templ, const char *s1 = nullptr, const char *s2 = nullptr) {
    // A fill-in left over from an earlier call would be an internal error if the new template did
    // not use it.
    clear_diag_fill_ins();
    if (s1 != nullptr)
      set_diag_str_fill_in(1, s1);
    if (s2 != nullptr)
      set_diag_str_fill_in(2, s2);
    build_message_segments(templ, nullptr);
    FILE *f = std::tmpfile();
    int column = 0;
    write_message(f, &column, 0);
    std::string text = read_all(f);
    std::fclose(f);
    return text;
  }
  FILE *out_ = nullptr;
  a_source_position no_pos_ = {0, 1};
};

TEST_F(Diagnostics, WarningWithoutPositionIsOneLineWithoutPrefix) {
  warning_at_pos(1222, &no_pos_);
  EXPECT_EQ(output(), "W0521222:Invalid error number\n");
  EXPECT_EQ(warning_count, 1u);
  EXPECT_EQ(error_count, 0u);
}

// The printed number is the catalogue number plus 520000: 20 gives 0520020 and 3002 gives 0523002.
TEST_F(Diagnostics, NumbersPrintSevenDigitsAfterTheLetter) {
  error_at_pos_with_str(20, &no_pos_, "foo");
  error_at_pos(3002, &no_pos_);
  remark_at_pos(0, &no_pos_); // below the minimum severity: dropped, not counted
  EXPECT_EQ(output(), "E0520020:Identifier \"foo\" is undefined\n"
                      "E0523002:__evenaccess qualifier is applied to only integer type\n");
  EXPECT_EQ(error_count, 2u);
  EXPECT_EQ(remark_count, 0u);
}

// A null string means that the fill-in is not set at all, which differs from setting an empty one.
struct a_format_case {
  const char *templ;
  const char *s1;
  const char *s2;
  const char *expected;
};

// The digit selects the fill-in, so "%s2 and %s1" prints the second string first. The capital is
// applied to the finished text, which is why "second" becomes "Second", while a text that opens
// with a quoted fill-in keeps it as given.
TEST_F(Diagnostics, FillInsAndPercentSigns) {
  const a_format_case cases[] = {
      {"100%% sure", nullptr, nullptr, "100% sure\n"},
      {"%s2 and %s1", "first", "second", "Second and first\n"},
      {"name %sq here", "abc", nullptr, "Name \"abc\" here\n"},
      {"%sq1 and %sq2 cannot be specified at the same time", "-a", "-b",
       "\"-a\" and \"-b\" cannot be specified at the same time\n"},
      {"plain text", nullptr, nullptr, "Plain text\n"},
  };
  for (const a_format_case &c : cases)
    EXPECT_EQ(format(c.templ, c.s1, c.s2), c.expected) << c.templ;
}

// The same template gives "abc x" in Japanese and "Abc x" in English, so the capital depends on
// the language in force and not on the letters.
TEST_F(Diagnostics, JapaneseTextsAreNotCapitalised) {
  use_japanese_messages();
  EXPECT_EQ(format("abc %s", "x"), "abc x\n");
  EXPECT_STREQ(error_text(3000), "無効な CPU 名: "); // LANG of the test is not SJIS
  use_english_messages();
  EXPECT_EQ(format("abc %s", "x"), "Abc x\n");
}

// Template and fill-ins must match in both directions: a fill-in that is set but not used and a
// "%s" without a string each end the run with status 3.
TEST_F(Diagnostics, UnusedAndMissingFillInsAreInternalErrors) {
  EXPECT_EXIT(
      {
        error_output = stderr;
        clear_diag_fill_ins();
        set_diag_str_fill_in(2, "unused");
        build_message_segments("no fill-ins", nullptr);
      },
      ::testing::ExitedWithCode(3),
      "C0520000:Check_if_fill_in_used: provided diagnostic fill-in was not used");
  EXPECT_EXIT(
      {
        error_output = stderr;
        clear_diag_fill_ins();
        build_message_segments("needs %s", nullptr);
      },
      ::testing::ExitedWithCode(3), "C0520000:Diag_message: missing string substitution");
}

// The text of 1222 has no fill-ins, so setting the types regardless would trip the check for
// unused ones.
TEST_F(Diagnostics, TypesIfUsedSkipsFillInsForTextsWithoutThem) {
  warning_at_pos_with_types_if_used(1222, &no_pos_, nullptr, nullptr);
  EXPECT_EQ(output(), "W0521222:Invalid error number\n");
}

TEST_F(Diagnostics, WrappingKeepsLinesWithin79ColumnsAndQuotesWhole) {
  brief_diagnostics = 0;
  std::string name(30, 'n');
  // The words make 200 characters and appear twice in the message, enough for several lines.
  std::string words;
  for (int i = 0; i < 30; ++i)
    words += "word" + std::to_string(i) + " ";
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, words.c_str());
  set_diag_str_fill_in(2, name.c_str());
  build_message_segments("%s1 then %sq2 and %s1", nullptr);
  // Stands for a prefix of 9 characters already on the line, which leaves 70 of the 79 columns for
  // the first line of text.
  int column = 9;
  set_wrap_indentation(0);
  write_message(out_, &column, 1);
  std::string text = output();
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // The 9 columns are added back for the first line, because the prefix itself is not in the
    // stream.
    EXPECT_LE(line.size() + (count == 0 ? 9 : 0), 79u) << line;
    // Continuation lines are indented by 10 columns.
    if (count > 0) {
      EXPECT_EQ(line.substr(0, 10), std::string(10, ' ')) << line;
    }
    ++count;
  }
  EXPECT_GT(count, 2);
  // The quoted name takes 32 columns and holds no space; finding it whole shows that no line break
  // fell inside it.
  EXPECT_NE(text.find("\"" + name + "\""), std::string::npos) << "quoted name split:\n" << text;
}

// A warning can be raised to an error (1222) or silenced (1224), but an error stays one even if it
// is set to a warning (1223). The counters follow the resulting severity, hence two errors and no
// warnings.
TEST_F(Diagnostics, OverridesChangeWarningsButNotErrors) {
  set_message_severity(1222, es_discretionary_error, 1);
  warning_at_pos(1222, &no_pos_);
  set_message_severity(1223, es_warning, 1);
  error_at_pos(1223, &no_pos_);
  set_message_severity(1224, es_suppressed, 1);
  warning_at_pos(1224, &no_pos_);
  EXPECT_EQ(output(), "E0521222:Invalid error number\nE0521223:Invalid error tag\n");
  EXPECT_EQ(error_count, 2u);
  EXPECT_EQ(warning_count, 0u);
}

TEST_F(Diagnostics, DefaultRestoresTheCommandLineSetting) {
  set_message_severity(1222, es_suppressed, 1); // command line
  set_message_severity(1222, es_warning, 0);    // pragma
  set_message_severity(1222, 0, 0);             // back to default: suppressed
  warning_at_pos(1222, &no_pos_);
  EXPECT_EQ(output(), "");
}

TEST_F(Diagnostics, OnceReportsOnlyTheFirstTimeInTheUnit) {
  // Code 1 means once. The setting survives the reset for a new unit, but the note that the
  // message was already shown does not, so the third call prints and the second does not.
  set_message_severity(1222, 1, 1);
  warning_at_pos(1222, &no_pos_);
  warning_at_pos(1222, &no_pos_);
  EXPECT_EQ(output(), "W0521222:Invalid error number\n");
  reset_error_module_for_unit();
  warning_at_pos(1222, &no_pos_);
  EXPECT_EQ(output(), "W0521222:Invalid error number\nW0521222:Invalid error number\n");
}

// For this family the remark override has no effect on 1222, which stays a warning, but it does
// lower 9. Suppression still works for 1223.
TEST_F(Diagnostics, GkpRemarkOverridesApplyToListedMessagesOnly) {
  target_family = tf_gkp;
  // Without this the lowered message 9 would fall below the threshold and not be seen.
  min_severity = es_remark;
  set_message_severity(1222, es_remark, 1);
  set_message_severity(9, es_remark, 1);
  set_message_severity(1223, es_suppressed, 1);
  warning_at_pos(1222, &no_pos_);
  warning_at_pos(9, &no_pos_);
  warning_at_pos(1223, &no_pos_);
  EXPECT_EQ(output(), "W0521222:Invalid error number\nM0520009:Nested comment is not allowed\n");
}

// A message is compared with the threshold in force when it is reported, and a filtered one is not
// counted: of the two remarks just the second adds to remark_count.
TEST_F(Diagnostics, MinimumSeverityFiltersRemarksAndWarnings) {
  remark_at_pos(1222, &no_pos_);
  min_severity = es_remark;
  remark_at_pos(1222, &no_pos_);
  min_severity = es_discretionary_error;
  warning_at_pos(1223, &no_pos_);
  EXPECT_EQ(output(), "M0521222:Invalid error number\n");
  EXPECT_EQ(remark_count, 1u);
}

// A note shares the fate of the message that opened its group, so "second" vanishes with the
// remark although nothing filters the note itself.
TEST_F(Diagnostics, GroupNotesAreIndentedAndDroppedWithTheirGroup) {
  start_error_at_pos_with_str(20, &no_pos_, "x");
  add_diag_note_with_str(924, "first");
  end_grouped_diag();
  start_diag_at_pos(es_remark, 1222, &no_pos_); // dropped: below the minimum severity
  add_diag_note_with_str(924, "second");
  end_grouped_diag();
  EXPECT_EQ(output(), "E0520020:Identifier \"x\" is undefined\n            --first\n");
}

// A listing line holds the severity letter, the quoted file name, two position numbers, the
// catalogue number without the 520000, and the text. Without a position the name is empty and the
// numbers are 0. A note takes the letter of its group in lower case.
TEST_F(Diagnostics, RawListingLines) {
  raw_listing = std::tmpfile();
  warning_at_pos(1222, &no_pos_);
  start_error_at_pos_with_str(20, &no_pos_, "x");
  add_diag_note_with_str(924, "n");
  end_grouped_diag();
  EXPECT_EQ(read_all(raw_listing), "W \"\" 0 0 1222 Invalid error number\n"
                                   "E \"\" 0 0 20 Identifier \"x\" is undefined\n"
                                   "e \"\" 0 0 924 --n\n");
}

TEST_F(Diagnostics, BriefOffAddsAnEmptyLine) {
  brief_diagnostics = 0;
  warning_at_pos(1222, &no_pos_);
  EXPECT_EQ(output(), "W0521222:Invalid error number\n\n");
}

// The error that reaches the limit is still printed before the closing message, and the run then
// ends with status 3.
TEST_F(Diagnostics, ErrorLimitEndsTheRunAfterThePrintedError) {
  EXPECT_EXIT(
      {
        init_error_module();
        error_limit = 2;
        error_at_pos(1222, &no_pos_);
        error_at_pos(1223, &no_pos_);
      },
      ::testing::ExitedWithCode(3),
      "E0521222:Invalid error number\nE0521223:Invalid error tag\nError limit reached.\n");
}

// While this text is set, an error is replaced by the fatal message 992, which quotes the
// definition in place of the original error. The definition is global, so it is cleared at the
// end; the child's exit does not touch this process.
TEST_F(Diagnostics, ErrorsInCommandLineMacroDefinitionsBecomeMessage992) {
  command_line_macro_text = "X=(";
  warning_at_pos(1222, &no_pos_); // below the raised threshold: dropped
  EXPECT_EQ(output(), "");
  EXPECT_EXIT(
      {
        error_output = stderr;
        error_at_pos(1223, &no_pos_);
      },
      ::testing::ExitedWithCode(3), "^F0520992:Invalid macro definition: X=\\(\n$");
  command_line_macro_text = nullptr;
}

an_instantiation_context_line context_lines[4];
int context_count;
// Hands out the shared array with the count the test has chosen, which may be less than its four
// entries.
int fake_context(const an_instantiation_context_line **lines) {
  *lines = context_lines;
  return context_count;
}
// Ignores the symbol, so the tests can pass the address of a plain int as one.
void fake_symbol_text(a_symbol *, const char *, const a_source_position *, a_diag_text *out) {
  append_diag_text(out, "\"f\"");
}

TEST_F(Diagnostics, InstantiationContextLinesFollowTheDiagnostic) {
  int dummy = 0;
  for (auto &line : context_lines)
    line = {454, reinterpret_cast<a_symbol *>(&dummy), {0, 0}};
  instantiation_context_lines = fake_context;
  diag_symbol_printer = fake_symbol_text;
  // With 4 contexts and a limit of 2, the first and the last are shown and a line between them
  // counts the 4 - 2 = 2 left out.
  context_limit = 2;
  context_count = 4;
  warning_at_pos(1222, &no_pos_);
  // A single context is joined to its heading on one line, without "Detected during:".
  context_count = 1;
  warning_at_pos(1223, &no_pos_);
  instantiation_context_lines = nullptr;
  diag_symbol_printer = nullptr;
  EXPECT_EQ(output(), "W0521222:Invalid error number\n"
                      "          Detected during:\n"
                      "            Instantiation of \"f\" \n"
                      "            [ 2 instantiation contexts not shown ]\n"
                      "            Instantiation of \"f\" \n"
                      "W0521223:Invalid error tag\n"
                      "          Instantiation of \"f\" \n");
}

TEST_F(Diagnostics, SecondaryUnitClosesTheContext) {
  a_trans_unit primary{}, secondary{};
  // The units are locals of this test, so the global pointers must be put back before they go out
  // of scope.
  a_trans_unit *saved_primary = primary_trans_unit, *saved_curr = curr_trans_unit;
  const char *saved_name = curr_unit_file_name;
  primary_trans_unit = &primary;
  curr_trans_unit = &secondary;
  curr_unit_file_name = "exported.c";
  int dummy = 0;
  for (auto &line : context_lines)
    line = {454, reinterpret_cast<a_symbol *>(&dummy), {0, 0}};
  diag_symbol_printer = fake_symbol_text;
  // With no instantiation contexts the unit alone is named, on one line; with one context, as in
  // the next warning, it becomes the last entry of the list.
  warning_at_pos(1222, &no_pos_);
  instantiation_context_lines = fake_context;
  context_limit = 10;
  context_count = 1;
  warning_at_pos(1223, &no_pos_);
  instantiation_context_lines = nullptr;
  diag_symbol_printer = nullptr;
  // When the current unit is the primary one, no context is added.
  curr_trans_unit = &primary;
  warning_at_pos(1224, &no_pos_);
  primary_trans_unit = saved_primary;
  curr_trans_unit = saved_curr;
  curr_unit_file_name = saved_name;
  EXPECT_EQ(output(),
            "W0521222:Invalid error number\n"
            "          Detected during compilation of secondary translation unit \"exported.c\"\n"
            "W0521223:Invalid error tag\n"
            "          Detected during:\n"
            "            Instantiation of \"f\" \n"
            "            Compilation of secondary translation unit \"exported.c\"\n"
            "W0521224:Expected an error number or error tag\n");
}

// The logical line of three physical lines "a ?\?= b\\", "c ?\?/" and "d" as the lexer reads it.
const char spliced_text[] = "a # bc d";
const a_source_line_modif spliced_modifs[] = {{2, slm_trigraph, '='},
                                              {5, slm_line_splice, 2},
                                              {7, slm_trigraph, '/'},
                                              {7, slm_line_splice, 3}};
// The text has 8 characters, its first physical line has sequence number 1, and 4 modifications
// apply.
const a_logical_source_line spliced_line = {spliced_text, 8, 1, spliced_modifs, 4};

bool fake_logical_line(const a_source_position *, a_logical_source_line *line) {
  *line = spliced_line;
  return true;
}

// Number 4 lies past the last physical line: the call returns false, but the string still receives
// the last line, "d".
TEST(SourceLineEcho, PhysicalLinesAreRebuiltAsWritten) {
  struct {
    a_seq_number seq;
    bool found;
    const char *text;
  } cases[] = {{1, true, "a ?\?= b\\"}, {2, true, "c ?\?/"}, {3, true, "d"}, {4, false, "d"}};
  for (const auto &c : cases) {
    std::string out;
    EXPECT_EQ(write_orig_source_line(spliced_line, c.seq, &out), c.found) << c.seq;
    EXPECT_EQ(out, c.text) << c.seq;
  }
  // A NUL modification at offset 1 leaves the rebuilt text as it is.
  const a_source_line_modif nul_modif[] = {{1, slm_nul, 0}};
  a_logical_source_line plain = {"x y\tz", 5, 7, nul_modif, 1};
  std::string out;
  EXPECT_TRUE(write_orig_source_line(plain, 7, &out));
  EXPECT_EQ(out, "x y\tz");
}

// Columns count the characters as written: the "b" is the fifth character of the joined text but
// stands in column 7, because the trigraph takes three. The second argument adds to the basic
// indentation of two, so the second echo starts after four spaces.
TEST_F(Diagnostics, EchoShowsTrigraphsAndPutsTheCaretUnderTheWrittenColumn) {
  logical_line_for_diag = fake_logical_line;
  a_source_position pos = {1, 7}; // the "b" after the trigraph
  write_current_source_line(&pos, 0);
  pos = {2, 3}; // the trigraph
  write_current_source_line(&pos, 2);
  logical_line_for_diag = nullptr;
  EXPECT_EQ(output(), "  a ?\?= b\\\n"
                      "        ^\n"
                      "    c ?\?/\n"
                      "      ^\n");
}

// The text of 3000 has no fill-in and ends in ": ", so the string is put behind it.
TEST_F(Diagnostics, CatastrophicErrorWithoutPositionAppendsTheString) {
  EXPECT_EXIT(
      {
        init_error_module();
        catastrophic_error_no_pos_with_str(3000, "xyz");
      },
      ::testing::ExitedWithCode(3), "^F0523000:Invalid cpu name: xyz\n$");
}

// Message 3016 needs its type printed, so this hook raises a second catastrophe in the middle of
// the first.
void catastrophe_while_printing(a_type *, a_diag_text *) {
  catastrophic_error_at_curr_pos(4);
}

// The expected output is the loop message alone, so the text of the first catastrophe does not
// appear before it.
TEST_F(Diagnostics, SecondCatastropheWhileReportingIsALoop) {
  EXPECT_EXIT(
      {
        init_error_module();
        diag_type_printer = catastrophe_while_printing;
        int dummy = 0;
        diag_at_pos_with_type(es_catastrophe, 3016, &no_pos_, reinterpret_cast<a_type *>(&dummy));
      },
      ::testing::ExitedWithCode(3), "^Loop in catastrophic error processing.\n$");
}

TEST_F(Diagnostics, AssertionTexts) {
  EXPECT_EXIT(
      {
        init_error_module();
        assertion_failed("src/x.c", 7, "f:", "");
      },
      ::testing::ExitedWithCode(3), "^C0520000:Assertion failed: f: \\(src/x.c, line 7\\)\n\n$");
  EXPECT_EXIT(
      {
        init_error_module();
        assertion_failed("src/x.c", 9, nullptr, nullptr);
      },
      ::testing::ExitedWithCode(3), "^C0520000:Assertion failed at: \"src/x.c\", line 9\n\n$");
  // The path has 500 characters, 88 of "a" and 412 of "b". The pattern wants the "b" run right
  // after the parenthesis, so a long path keeps its last 412 characters.
  std::string long_path = std::string(88, 'a') + std::string(412, 'b');
  EXPECT_EXIT(
      {
        init_error_module();
        assertion_failed(long_path.c_str(), 1, "g:", "m");
      },
      ::testing::ExitedWithCode(3), "Assertion failed: g: m \\(b{412}, line 1\\)");
}

TEST_F(Diagnostics, PendingAssertionFiresOnlyWithoutErrors) {
  record_pending_assertion("p.c", 3, "h:", "late");
  // A counted error keeps the recorded assertion from firing.
  error_count = 1;
  check_pending_assertion(); // an error was counted: nothing happens
  EXPECT_EQ(output(), "");
  EXPECT_EXIT(
      {
        init_error_module();
        record_pending_assertion("p.c", 3, "h:", "late");
        record_pending_assertion("q.c", 4, "i:", "second");
        check_pending_assertion();
      },
      ::testing::ExitedWithCode(3), "C0520000:Assertion failed: h: late \\(p.c, line 3\\)");
}

TEST(DiagnosticCatalogue, TablesHaveTheirSizeAndSampleRows) {
  EXPECT_EQ(message_catalogue_size, 3134);
  const struct {
    int number;
    const char *text;
  } samples[] = {{0, "unknown error"},
                 {5, "could not open source file %sq"},
                 {453, "detected during:"},
                 {923, "more than one command line option matches the abbreviation \"--%s\":"},
                 {1150, "[ %s instantiation contexts not shown ]"},
                 {1458, "at line "},
                 {1508, "Error limit reached."},
                 {1509, "Internal error loop"},
                 {3000, "invalid cpu name: "},
                 {3016, "\"this\" pointer of %t is cast implicitly to near pointer"},
                 {3036, "Section name \"SI\" or \"SU\" specified"},
                 {3133, "%sq1 and %sq2 cannot be specified at the same time"}};
  for (const auto &s : samples)
    EXPECT_STREQ(english_message_texts[s.number], s.text) << s.number;
  // An empty text is a row that exists, unlike the null pointer of the unused number 2000.
  EXPECT_STREQ(english_message_texts[3028], "");
  EXPECT_STREQ(english_message_texts[3086], "");
  EXPECT_EQ(english_message_texts[2000], nullptr);
  int texts = 0;
  for (int i = 0; i < message_catalogue_size; ++i)
    texts += english_message_texts[i] != nullptr;
  EXPECT_GE(texts, 1300);
}

// The strict comparison also rules out duplicate tags.
TEST(DiagnosticCatalogue, TagsAreSortedAndFound) {
  for (int i = 1; i < diag_tag_count; ++i)
    EXPECT_LT(std::strcmp(diag_tags[i - 1].tag, diag_tags[i].tag), 0);
  EXPECT_EQ(error_code_for_tag("cl_invalid_cpu_name"), 3000);
  EXPECT_EQ(error_code_for_tag("C0005"), 3033);
  EXPECT_EQ(error_code_for_tag("C3009"), 3053);
  EXPECT_EQ(error_code_for_tag("nosuch"), -1);
  EXPECT_EQ(set_message_severity_by_tag("no_error", es_suppressed, 1), 1); // number 0
}

// Several statuses share an exit code: 2 and 3 give 0, and 8, 9 and 12 give 3, so the status
// cannot be told from the exit code.
TEST(ExitStatus, InternalStatusesMapToExitCodes) {
  const int expected[][2] = {{2, 0}, {3, 0},  {4, 1},  {7, 2}, {8, 3},
                             {9, 3}, {10, 4}, {11, 5}, {12, 3}};
  for (const auto &e : expected)
    EXPECT_EQ(exit_code_for_status(e[0]), e[1]) << e[0];
}

} // namespace
