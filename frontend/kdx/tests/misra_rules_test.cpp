// MISRA rule sets: the rule tables, the enabling operations and what the reports print
// (through qkfront with the lexer's own checks: trigraphs and comments).
#include <gtest/gtest.h>

#include <cstring>

#include "fe_options.h"
#include "fe_run.h"
#include "misra.h"

namespace {

// Covers the MISRA support at three levels: the rule tables are scanned directly, the enabling
// calls are judged by the switches they leave set, and whole front-end runs are judged by their
// standard error and exit code. The rule switches are global, so the enabling tests share a
// fixture that resets them around each test. The end-to-end cases are table rows, each run in a
// scratch folder of its own. The last test calls the report routines in process and therefore sets
// up the checking flag, the rules and an excluded header itself.
int count_class(const a_misra_rule_entry *table, int size, int rule_class) {
  int n = 0;
  for (int i = 0; i < size; ++i)
    n += table[i].rule_class == rule_class;
  return n;
}

// Scans from the front and so does not rely on the table being sorted, which a later test checks.
// A null result means that no row exists, and the tests read that as "cannot be checked".
const a_misra_rule_entry *find_rule(const a_misra_rule_entry *table, int size, int section,
                                    int rule) {
  for (int i = 0; i < size; ++i)
    if (table[i].section == section && table[i].rule == rule)
      return &table[i];
  return nullptr;
}

TEST(MisraRuleTables, SizesClassesAndSampleRows) {
  // The counts are exact, so adding a row or changing its class needs an edit here. For 2004, 93
  // rows less 13 advisory and 0 mandatory leave 80 of neither class; for 2012, 124 less 27 and 7
  // leave 90.
  EXPECT_EQ(misra2004_rule_table_size, 93);
  EXPECT_EQ(misra2012_rule_table_size, 124);
  EXPECT_EQ(count_class(misra2004_rule_table, misra2004_rule_table_size, mrc_advisory), 13);
  EXPECT_EQ(count_class(misra2004_rule_table, misra2004_rule_table_size, mrc_mandatory), 0);
  EXPECT_EQ(count_class(misra2012_rule_table, misra2012_rule_table_size, mrc_mandatory), 7);
  EXPECT_EQ(count_class(misra2012_rule_table, misra2012_rule_table_size, mrc_advisory), 27);

  struct a_sample {
    bool is2012;
    int section, rule, rule_class;
  } samples[] = {{false, 2, 2, mrc_required},  {false, 5, 5, mrc_advisory},
                 {false, 12, 11, mrc_advisory}, {false, 20, 12, mrc_required},
                 {true, 2, 7, mrc_advisory},    {true, 9, 1, mrc_mandatory},
                 {true, 21, 13, mrc_mandatory}, {true, 21, 16, mrc_required}};
  for (const a_sample &s : samples) {
    const a_misra_rule_entry *e =
        s.is2012 ? find_rule(misra2012_rule_table, misra2012_rule_table_size, s.section, s.rule)
                 : find_rule(misra2004_rule_table, misra2004_rule_table_size, s.section, s.rule);
    // Has to be an ASSERT: the next check reads through e, which is null when the row is missing.
    ASSERT_NE(e, nullptr) << s.section << "." << s.rule;
    EXPECT_EQ(e->rule_class, s.rule_class) << s.section << "." << s.rule;
  }
  // Not checkable, although valid numbers.
  EXPECT_EQ(find_rule(misra2004_rule_table, misra2004_rule_table_size, 1, 1), nullptr);
  EXPECT_EQ(find_rule(misra2012_rule_table, misra2012_rule_table_size, 21, 14), nullptr);
}

TEST(MisraRuleTables, EveryRowFitsTheMasksAndHasNoFillIn) {
  // The last two numbers are the highest section and the highest rule number allowed in a row. The
  // rule limit is one value for the whole set, not one for each section.
  struct {
    const a_misra_rule_entry *table;
    int size, sections, rules;
  } sets[] = {{misra2004_rule_table, misra2004_rule_table_size, 20, 17},
              {misra2012_rule_table, misra2012_rule_table_size, 22, 20}};
  for (const auto &set : sets) {
    for (int i = 0; i < set.size; ++i) {
      const a_misra_rule_entry &e = set.table[i];
      EXPECT_TRUE(e.section >= 1 && e.section <= set.sections && e.rule >= 1 &&
                  e.rule <= set.rules)
          << e.section << "." << e.rule;
      // Rule texts must be complete as they stand. A string that goes with a report is added after
      // the text, as ("NAME") is in the last test of the rule 19.6 message.
      EXPECT_EQ(std::strchr(e.text, '%'), nullptr) << e.text;
      if (i > 0) { // sorted, hence no duplicates
        // Section decides first and rule only within one section: 5.5 followed by 6.1 passes,
        // while 5.5 followed by 5.5 or 5.4 fails.
        EXPECT_TRUE(e.section > set.table[i - 1].section ||
                    (e.section == set.table[i - 1].section && e.rule > set.table[i - 1].rule))
            << e.section << "." << e.rule;
      }
    }
  }
}

class MisraEnabling : public ::testing::Test {
protected:
  // Each test starts from the reset state, so an expected "not enabled" cannot be upset by rules
  // an earlier test switched on.
  void SetUp() override { reset_misra_rules(); }
  void TearDown() override {
    // The 2012 flag is cleared as well, because the rule number test ends with it set to 1.
    reset_misra_rules();
    misra2012_checking = 0;
  }
};

TEST_F(MisraEnabling, AllAndRequiredSets2004) {
  enable_required_misra2004_rules();
  EXPECT_TRUE(misra2004_rule_enabled(2, 2));
  EXPECT_FALSE(misra2004_rule_enabled(5, 5)); // advisory
  enable_all_misra2004_rules();
  EXPECT_TRUE(misra2004_rule_enabled(5, 5));
  EXPECT_FALSE(misra2004_rule_enabled(1, 1)); // not checkable
  EXPECT_FALSE(misra2012_rule_enabled(2, 2)); // the other standard is untouched
}

TEST_F(MisraEnabling, SetRuleRefusesWhatCannotBeChecked) {
  // A result of 1 means the rule was accepted, 0 that it was refused. Sections 0 and 21 lie
  // outside 1 to 20, and 20.18 is above the highest rule number 17, while 1.1 is a valid number
  // without a table row.
  struct {
    int section, rule, result;
  } cases[] = {{4, 2, 1}, {1, 1, 0}, {21, 1, 0}, {2, 1, 0}, {0, 1, 0}, {20, 18, 0}, {19, 15, 1}};
  for (const auto &c : cases)
    EXPECT_EQ(set_misra2004_rule_enabled(c.section, c.rule, 1), c.result)
        << c.section << "." << c.rule;
  EXPECT_TRUE(misra2004_rule_enabled(4, 2));
  // Switching a rule off also returns 1: the result tells whether the rule can be set, not which
  // state it now has.
  EXPECT_EQ(set_misra2004_rule_enabled(4, 2, 0), 1);
  EXPECT_FALSE(misra2004_rule_enabled(4, 2));
}

TEST_F(MisraEnabling, MandatoryRulesStayEnabled2012) {
  enable_mandatory_misra2012_rules();
  EXPECT_TRUE(misra2012_rule_enabled(9, 1));
  EXPECT_FALSE(misra2012_rule_enabled(2, 2)); // required only
  // The request is accepted with 1 yet changes nothing, so a caller cannot conclude from the
  // result that a mandatory rule is off.
  EXPECT_EQ(set_misra2012_rule_enabled(9, 1, 0), 1);
  EXPECT_TRUE(misra2012_rule_enabled(9, 1));
  enable_required_misra2012_rules();
  EXPECT_TRUE(misra2012_rule_enabled(2, 2));
  EXPECT_TRUE(misra2012_rule_enabled(9, 1)); // mandatory rules are required too
  EXPECT_FALSE(misra2012_rule_enabled(2, 7));
  // A rule that is only required can be switched off, in contrast to 9.1 above.
  EXPECT_EQ(set_misra2012_rule_enabled(2, 2, 0), 1);
  EXPECT_FALSE(misra2012_rule_enabled(2, 2));
  EXPECT_EQ(set_misra2012_rule_enabled(21, 14, 1), 0);
}

TEST_F(MisraEnabling, RuleNumbersFollowTheStandardInForce) {
  // The flag selects the numbering that is consulted. Existing is wider than checkable: 21.1
  // exists for 2004, although the setter refuses it.
  misra2012_checking = 0;
  EXPECT_TRUE(misra_rule_number_exists(21, 1));
  EXPECT_TRUE(misra_rule_number_exists(19, 17));
  EXPECT_FALSE(misra_rule_number_exists(22, 1));
  EXPECT_FALSE(misra_rule_number_exists(1, 6));
  misra2012_checking = 1;
  EXPECT_TRUE(misra_rule_number_exists(22, 10));
  EXPECT_TRUE(misra_rule_number_exists(21, 20));
  EXPECT_FALSE(misra_rule_number_exists(22, 11));
  EXPECT_FALSE(misra_rule_number_exists(19, 3));
}

// End to end: the reports of the lexer's checks through the options.
struct a_report_case {
  const char *name;
  // Pasted into the command line as it is, so one string may hold several options separated by
  // spaces.
  const char *options;
  const char *source;
  const char *expected; // a line of standard error, or "" for no report
  int exit_code;
};

const a_report_case report_cases[] = {
    {"trigraph under 2004", "--misra2004_all", "int a ?\?( 2 ?\?);\n",
     "t.c(1):M0523028:Rule 4.2: trigraphs must not be used\n", 1},
    {"trigraph under 2012 rule list", "--misra2012_apply=4.2", "x\n ?\?=\n",
     "t.c(2):M0523086:Rule 4.2: trigraphs should not be used\n", 1},
    {"a rule not enabled gives nothing", "--misra2004_apply=2.2", "int a ?\?( 2 ?\?);\n", "", 0},
    {"no report below the warning threshold", "--misra2004_all --no_warnings",
     "int a ?\?( 2 ?\?);\n", "", 0},
    {"line comment under 2004", "--misra2004_all", "int a; // note\n",
     "t.c(1):M0523028:Rule 2.2: only /* ... */ comments may be used\n", 1},
    {"nested comment opener under 2004", "--misra2004_apply=2.3", "/* a /* b */\n",
     "t.c(1):M0523028:Rule 2.3: the sequence /* must not appear inside a comment\n", 1},
    {"line comment inside a block comment under 2012", "--misra2012_all", "/* see // here */\n",
     "t.c(1):M0523086:Rule 3.1: the sequences /* and // must not appear inside a comment\n", 1},
    {"block opener inside a line comment under 2012", "--misra2012_all", "x // a /* b\n",
     "t.c(1):M0523086:Rule 3.1: the sequences /* and // must not appear inside a comment\n", 1},
    {"line comment continued by a splice under 2012", "--misra2012_all", "x // a \\\ny\n",
     "t.c(1):M0523086:Rule 3.2: a // comment must not end with a line splice\n", 1},
    {"splice before the comment is fine under 2012", "--misra2012_all", "x \\\ny // a\n", "", 0},
    {"ignore leaves a mandatory rule on", "--misra2012_ignore=9.1,4.2", "x ?\?=\n", "", 0},
};

class MisraReports : public ::testing::TestWithParam<a_report_case> {};

TEST_P(MisraReports, PrintTheRuleText) {
  const a_report_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), c.source);
  a_front_end_run run =
      run_front_end(dir, std::string("-m --cpu=qk500 -E --trigraphs ") + c.options + " t.c");
  // The empty case needs its own branch, since a search for an empty string succeeds on whatever
  // text was printed. It looks for the common start of the message numbers, so a report of either
  // standard fails it.
  if (*c.expected == '\0')
    EXPECT_EQ(run.err.find("M052"), std::string::npos) << c.name << "\n" << run.err;
  else
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.name << "\n" << run.err;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, MisraReports, ::testing::ValuesIn(report_cases));

TEST(MisraReportsInHeaders, ExcludedFilesGiveNoReport) {
  a_scratch_folder dir;
  // The folder must exist before s.h can be written into it.
  std::system(("mkdir -p '" + dir.file("sys") + "'").c_str());
  write_file_text(dir.file("sys/s.h"), "int s ?\?( 1 ?\?);\n");
  write_file_text(dir.file("q.h"), "int q ?\?( 1 ?\?);\n");
  write_file_text(dir.file("ign.h"), "int i ?\?( 1 ?\?);\n");
  write_file_text(dir.file("t.c"),
                  "#include <s.h>\n#include \"q.h\"\n#include \"ign.h\"\nint t;\n");
  // All three headers hold the same trigraph and differ only in how they are treated: s.h comes
  // from a system include folder, ign.h is on the ignore list and q.h is neither.
  a_front_end_run run =
      run_front_end(dir, "-m --cpu=qk500 -E --misra2004_all --sys_include=sys "
                         "--misra2004_ignore_files=" + dir.file("ign.h") + " t.c");
  EXPECT_EQ(run.err.find("s.h("), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("ign.h("), std::string::npos) << run.err;
  // The counterpart of the two checks above, which a run without reports would also pass.
  EXPECT_NE(run.err.find("q.h(1):M0523028:Rule 4.2"), std::string::npos) << run.err;
}

TEST(MisraRuleLists, UncheckableRulesEndTheRun) {
  // One option for each way of naming rules, each with a number that has no checkable rule.
  for (const char *option : {"--misra2004_apply=1.1", "--misra2004_ignore=21.1",
                             "--misra2012_required_add=21.14"}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), "int a;\n");
    a_front_end_run run = run_front_end(dir, std::string("-m --cpu=qk500 -E ") + option + " t.c");
    EXPECT_EQ(run.exit_code, 3) << option << "\n" << run.err;
    EXPECT_NE(run.err.find("F0523031"), std::string::npos) << option << "\n" << run.err;
  }
}

} // namespace

#include "sym_env.h"

namespace {

TEST(MisraReportRoutines, StringFillInPositionsAndExcludedFiles) {
  a_symbol_test_env env;
  env.start();
  // Set after env.start(), which applies the option defaults.
  misra2004_checking = 1;
  reset_misra_rules();
  enable_all_misra2004_rules();
  a_source_position in_source = line_pos(3), in_header = line_pos(1002);
  unsigned long line = 0;
  a_source_file_ptr header = seq_to_source_file_and_line(1002, &line, nullptr, 1);
  ASSERT_NE(header, nullptr);
  header->flags2 |= SFF2_MISRA_IGNORED;

  report_misra2004_rule_at_pos_with_str(19, 6, &in_source, "NAME");
  report_misra2004_rule_at_pos(19, 6, &in_header);  // excluded file
  report_misra2004_rule_at_pos(1, 1, &in_source);   // not a checkable rule
  report_misra2012_rule_at_pos(3, 1, &in_source);   // 2012 checking is off
  current_diag_position = line_pos(5);
  report_misra2004_rule(20, 5);
  EXPECT_EQ(env.output(), "t.c(3):M0523028:Rule 19.6: #undef must not be used (\"NAME\")\n"
                          "t.c(5):M0523028:Rule 20.5: errno must not be used\n");
  // Of the five calls only two print, and the three dropped ones must not count as warnings
  // either.
  EXPECT_EQ(warning_count, 2u);
  // The mark, the flag and the rules are global state and are put back for the tests that follow.
  header->flags2 &= ~SFF2_MISRA_IGNORED;
  misra2004_checking = 0;
  reset_misra_rules();
}

} // namespace
