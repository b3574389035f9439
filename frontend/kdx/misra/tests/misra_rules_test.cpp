// MISRA rule sets: the rule tables, the enabling operations and what the reports print
// (through qkfront with the lexer's own checks: trigraphs and comments).
#include <gtest/gtest.h>

#include <cstring>

#include "fe_options.h"
#include "fe_run.h"
#include "misra.h"

namespace {

// Checks the MISRA support at three levels: the rule tables and enabling functions called
// directly, the report routines called inside a symbol test environment, and whole qkfront runs on
// snippets in scratch folders. The direct tests work on global state, namely the enabled rules and
// the two checking switches, so they reset it before and after use. The qkfront tests pass
// everything through options and read back standard error and the exit code. The last part drives
// the section 10 rules from a table of snippets.
int count_class(const a_misra_rule_entry *table, int size, int rule_class) {
  int n = 0;
  // The comparison adds 0 or 1 per row, so an empty table gives 0.
  for (int i = 0; i < size; ++i)
    n += table[i].rule_class == rule_class;
  return n;
}

// Scans from the start and does not rely on the table being sorted. The result points into the
// table itself, and nullptr means that the rule has no row, which is how the tests recognize a
// rule that cannot be checked.
const a_misra_rule_entry *find_rule(const a_misra_rule_entry *table, int size, int section,
                                    int rule) {
  for (int i = 0; i < size; ++i)
    if (table[i].section == section && table[i].rule == rule)
      return &table[i];
  return nullptr;
}

TEST(MisraRuleTables, SizesClassesAndSampleRows) {
  // The totals are exact, so a change that adds, drops or reclassifies a row has to update them
  // here. With 13 advisory and 0 mandatory rows, 80 of the 93 rows for 2004 are left; for 2012,
  // 124 less 7 and 27 leaves 90.
  EXPECT_EQ(misra2004_rule_table_size, 93);
  EXPECT_EQ(misra2012_rule_table_size, 124);
  EXPECT_EQ(count_class(misra2004_rule_table, misra2004_rule_table_size, mrc_advisory), 13);
  // MISRA C:2004 knows required and advisory rules but no mandatory class.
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
    // An ASSERT, because e is dereferenced next; a missing row ends the test here instead of
    // crashing it.
    ASSERT_NE(e, nullptr) << s.section << "." << s.rule;
    EXPECT_EQ(e->rule_class, s.rule_class) << s.section << "." << s.rule;
  }
  // Not checkable, although valid numbers.
  EXPECT_EQ(find_rule(misra2004_rule_table, misra2004_rule_table_size, 1, 1), nullptr);
  EXPECT_EQ(find_rule(misra2012_rule_table, misra2012_rule_table_size, 21, 14), nullptr);
}

// The limits are the highest section and rule numbers a row may have: 20 and 17 for 2004, 22 and
// 20 for 2012.
TEST(MisraRuleTables, EveryRowFitsTheMasksAndHasNoFillIn) {
  struct {
    const a_misra_rule_entry *table;
    int size, sections, rules;
  } sets[] = {{misra2004_rule_table, misra2004_rule_table_size, 20, 17},
              {misra2012_rule_table, misra2012_rule_table_size, 22, 20}};
  for (const auto &set : sets) {
    for (int i = 0; i < set.size; ++i) {
      const a_misra_rule_entry &e = set.table[i];
      // Section and rule are bounded separately and both count from 1, so this proves that a row
      // is in range, not that the standard has a rule of that number.
      EXPECT_TRUE(e.section >= 1 && e.section <= set.sections && e.rule >= 1 &&
                  e.rule <= set.rules)
          << e.section << "." << e.rule;
      // The text is printed as it stands. A string given with a report is added after it in
      // parentheses, as the rule 19.6 report further down shows.
      EXPECT_EQ(std::strchr(e.text, '%'), nullptr) << e.text;
      if (i > 0) { // sorted, hence no duplicates
        // Sections and rules compare as numbers, so 21.9 comes before 21.10, unlike in text order.
        EXPECT_TRUE(e.section > set.table[i - 1].section ||
                    (e.section == set.table[i - 1].section && e.rule > set.table[i - 1].rule))
            << e.section << "." << e.rule;
      }
    }
  }
}

// The enabling functions change global state that outlives a test, so the fixture clears it on
// both sides: before, against what earlier tests left, and after, for the tests that follow.
class MisraEnabling : public ::testing::Test {
protected:
  void SetUp() override { reset_misra_rules(); }
  void TearDown() override {
    reset_misra_rules();
    // RuleNumbersFollowTheStandardInForce leaves this at 1, and the report routine test later
    // relies on 2012 checking being off.
    misra2012_checking = 0;
  }
};

TEST_F(MisraEnabling, AllAndRequiredSets2004) {
  // The smaller set goes first: 5.5 is advisory and must still be off here, so that finding it on
  // after the second call shows what that call added.
  enable_required_misra2004_rules();
  EXPECT_TRUE(misra2004_rule_enabled(2, 2));
  EXPECT_FALSE(misra2004_rule_enabled(5, 5)); // advisory
  enable_all_misra2004_rules();
  EXPECT_TRUE(misra2004_rule_enabled(5, 5));
  EXPECT_FALSE(misra2004_rule_enabled(1, 1)); // not checkable
  EXPECT_FALSE(misra2012_rule_enabled(2, 2)); // the other standard is untouched
}

// The numbers probe the edges. 0.1 and 21.1 lie just outside sections 1 to 20 and 20.18 is just
// above rule 17, while 1.1 is in range but has no table row.
TEST_F(MisraEnabling, SetRuleRefusesWhatCannotBeChecked) {
  struct {
    int section, rule, result;
  } cases[] = {{4, 2, 1}, {1, 1, 0}, {21, 1, 0}, {2, 1, 0}, {0, 1, 0}, {20, 18, 0}, {19, 15, 1}};
  for (const auto &c : cases)
    EXPECT_EQ(set_misra2004_rule_enabled(c.section, c.rule, 1), c.result)
        << c.section << "." << c.rule;
  EXPECT_TRUE(misra2004_rule_enabled(4, 2));
  // Switching off returns 1 as well: the result says that the rule can be checked, not whether it
  // is now enabled.
  EXPECT_EQ(set_misra2004_rule_enabled(4, 2, 0), 1);
  EXPECT_FALSE(misra2004_rule_enabled(4, 2));
}

TEST_F(MisraEnabling, MandatoryRulesStayEnabled2012) {
  enable_mandatory_misra2012_rules();
  EXPECT_TRUE(misra2012_rule_enabled(9, 1));
  EXPECT_FALSE(misra2012_rule_enabled(2, 2)); // required only
  // The request is accepted with 1, yet the rule stays on. A caller cannot tell from the result
  // that a mandatory rule was kept.
  EXPECT_EQ(set_misra2012_rule_enabled(9, 1, 0), 1);
  EXPECT_TRUE(misra2012_rule_enabled(9, 1));
  enable_required_misra2012_rules();
  EXPECT_TRUE(misra2012_rule_enabled(2, 2));
  EXPECT_TRUE(misra2012_rule_enabled(9, 1)); // mandatory rules are required too
  EXPECT_FALSE(misra2012_rule_enabled(2, 7));
  // A required rule, unlike a mandatory one, can be switched off again.
  EXPECT_EQ(set_misra2012_rule_enabled(2, 2, 0), 1);
  EXPECT_FALSE(misra2012_rule_enabled(2, 2));
  // 21.14 has no row in the 2012 table, so enabling it is refused.
  EXPECT_EQ(set_misra2012_rule_enabled(21, 14, 1), 0);
}

// The function reads misra2012_checking to choose the numbering, so the switch must be set before
// the calls. 19.17 exists under 2004, while under 2012 section 19 has no rule 3.
TEST_F(MisraEnabling, RuleNumbersFollowTheStandardInForce) {
  misra2012_checking = 0;
  // A number can exist without being checkable: 21.1 passes here, but set_misra2004_rule_enabled
  // refuses it.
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
  // "M052" is the common start of both message numbers, M0523028 and M0523086, so an empty
  // expectation rules out reports of either standard. Otherwise the line just has to occur
  // somewhere, since the options that enable whole sets may bring further reports.
  if (*c.expected == '\0')
    EXPECT_EQ(run.err.find("M052"), std::string::npos) << c.name << "\n" << run.err;
  else
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.name << "\n" << run.err;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, MisraReports, ::testing::ValuesIn(report_cases));

TEST(MisraReportsInHeaders, ExcludedFilesGiveNoReport) {
  a_scratch_folder dir;
  // The folder has to exist before sys/s.h is written into it.
  std::system(("mkdir -p '" + dir.file("sys") + "'").c_str());
  // The three headers hold the same kind of violation, so what differs is how they are reached:
  // through the system include folder, as a plain user header, and as a file named in the ignore
  // option.
  write_file_text(dir.file("sys/s.h"), "int s ?\?( 1 ?\?);\n");
  write_file_text(dir.file("q.h"), "int q ?\?( 1 ?\?);\n");
  write_file_text(dir.file("ign.h"), "int i ?\?( 1 ?\?);\n");
  write_file_text(dir.file("t.c"),
                  "#include <s.h>\n#include \"q.h\"\n#include \"ign.h\"\nint t;\n");
  a_front_end_run run =
      run_front_end(dir, "-m --cpu=qk500 -E --misra2004_all --sys_include=sys "
                         "--misra2004_ignore_files=" + dir.file("ign.h") + " t.c");
  // The parenthesis limits the match to a report position, so another mention of the file name
  // does not count.
  EXPECT_EQ(run.err.find("s.h("), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("ign.h("), std::string::npos) << run.err;
  // This report also proves that checking was on; without it the two searches above would succeed
  // on a run that reports nothing.
  EXPECT_NE(run.err.find("q.h(1):M0523028:Rule 4.2"), std::string::npos) << run.err;
}

TEST(MisraRuleLists, UncheckableRulesEndTheRun) {
  // The three options take different routes to the same refusal: applying, ignoring, and adding to
  // the required set. Ignoring a rule that cannot be checked is an error too.
  for (const char *option : {"--misra2004_apply=1.1", "--misra2004_ignore=21.1",
                             "--misra2012_required_add=21.14"}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), "int a;\n");
    a_front_end_run run = run_front_end(dir, std::string("-m --cpu=qk500 -E ") + option + " t.c");
    // Exit code 3 sets this apart from a run that ends with 1 because of rule reports.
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
  misra2004_checking = 1;
  // Clearing first makes the enabled set the same whatever ran before.
  reset_misra_rules();
  enable_all_misra2004_rules();
  // Sequence number 3 lies in t.c, and 1002 falls in a header of the test environment, whose file
  // entry is looked up next.
  a_source_position in_source = line_pos(3), in_header = line_pos(1002);
  unsigned long line = 0;
  a_source_file_ptr header = seq_to_source_file_and_line(1002, &line, nullptr, 1);
  ASSERT_NE(header, nullptr);
  // Set directly on the file entry, this has the effect that the ignore option has in a full run.
  header->flags2 |= SFF2_MISRA_IGNORED;

  report_misra2004_rule_at_pos_with_str(19, 6, &in_source, "NAME");
  report_misra2004_rule_at_pos(19, 6, &in_header);  // excluded file
  report_misra2004_rule_at_pos(1, 1, &in_source);   // not a checkable rule
  report_misra2012_rule_at_pos(3, 1, &in_source);   // 2012 checking is off
  current_diag_position = line_pos(5);
  report_misra2004_rule(20, 5);
  EXPECT_EQ(env.output(), "t.c(3):M0523028:Rule 19.6: #undef must not be used (\"NAME\")\n"
                          "t.c(5):M0523028:Rule 20.5: errno must not be used\n");
  // Reports count as warnings. Of the five calls two print, and the three held back must not be
  // counted.
  EXPECT_EQ(warning_count, 2u);
  // This test has no fixture, so it undoes its changes to the global state itself.
  header->flags2 &= ~SFF2_MISRA_IGNORED;
  misra2004_checking = 0;
  reset_misra_rules();
}

} // namespace

// MISRA C:2012 essential types through qkfront: each snippet with one rule of section 10
// enabled gives its report lines, and its compliant twin gives none.
namespace {

const char *const essential_type_options = "--cpu=qk500 --no_code_gen -m --c99 ";

#define ESSENTIAL_RULE(n, text) "M0523086:Rule " n ": " text "\n"
// Operands are judged one by one, so a && b on two ints gives two reports. A signed constant is
// accepted as a shift count, as in u << 2, but a signed variable is not.
#define R10_1 ESSENTIAL_RULE("10.1", "an operand must not have an inappropriate essential type")
// Subtracting two characters and adding an integer to one are allowed; adding two characters, or a
// character and a double, is not.
#define R10_2 ESSENTIAL_RULE("10.2", "expressions of essentially character type must not be used in arithmetic")
// A constant is judged by its value: 5 fits unsigned char and passes, while 300 is reported and
// also draws the ordinary truncation warning. 1 == 1 is essentially Boolean and may initialize a
// _Bool; the literal 1 may not.
#define R10_3 ESSENTIAL_RULE("10.3", "a value must not be assigned to a narrower essential type or another category")
// Two different enum types count as different categories, so e == g is reported, while an enum
// compared with its own constant is not.
#define R10_4 ESSENTIAL_RULE("10.4", "both operands of the usual arithmetic conversions must have the same category")
// The direction matters: int to enum is reported and enum to int is not. The constant 1 may be
// cast to _Bool.
#define R10_5 ESSENTIAL_RULE("10.5", "a value should not be cast to an inappropriate essential type")
// a + b is computed in int and widened to long afterwards, which is reported. A plain a is not
// composite and may be widened.
#define R10_6 ESSENTIAL_RULE("10.6", "a composite expression must not be assigned to a wider essential type")
// In c + a * b the product is formed in int and then converted to long for the addition; a single
// operand a in its place gives nothing.
#define R10_7 ESSENTIAL_RULE("10.7", "a composite operand must not be converted to a wider essential type")
// The sum of two shorts counts as short here, so casting it to long is reported and casting it to
// short is not. Casting an int quotient to double changes the category.
#define R10_8 ESSENTIAL_RULE("10.8", "a composite expression must not be cast to another category or a wider type")

class EssentialTypeRules : public ::testing::TestWithParam<a_message_case> {};

TEST_P(EssentialTypeRules, ReportTheViolationAndNotItsTwin) {
  expect_messages(GetParam(), essential_type_options);
}

// Rows go in groups by rule, with compliant twins beside the violations. The last row would break
// 10.1 with -u and 10.4 by adding a signed operand to an unsigned one, and must stay silent when
// no rule is enabled.
const a_message_case essential_type_cases[] = {
    // 10.1: operands of an inappropriate category.
    {"--misra2012_apply=10.1", "int f(unsigned u) { return -u; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(int i) { return -i; }\n", "", 0},
    {"--misra2012_apply=10.1", "unsigned f(int i) { return i << 2; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "unsigned f(unsigned u) { return u << 2; }\n", "", 0},
    {"--misra2012_apply=10.1", "unsigned f(unsigned u, int n) { return u << n; }\n",
     "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(int a, int b) { return a && b; }\n",
     "t.c(1):" R10_1 "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(int a, int b) { return a != 0 && b != 0; }\n", "", 0},
    {"--misra2012_apply=10.1", "unsigned f(unsigned u) { return u & 1; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "unsigned f(unsigned u) { return u & 1u; }\n", "", 0},
    {"--misra2012_apply=10.1", "int f(char c) { return c * 2; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(_Bool b) { return !b; }\n", "", 0},
    {"--misra2012_apply=10.1", "int f(int i) { return !i; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "int f(_Bool b, int x) { return b ? x : 0; }\n", "", 0},
    {"--misra2012_apply=10.1", "int f(int c, int x) { return c ? x : 0; }\n", "t.c(1):" R10_1, 1},
    {"--misra2012_apply=10.1", "enum E { A, B };\nint f(enum E e) { return e + 1; }\n",
     "t.c(2):" R10_1, 1},
    // 10.2: characters in arithmetic.
    {"--misra2012_apply=10.2", "int f(char a, char b) { return a + b; }\n", "t.c(1):" R10_2, 1},
    {"--misra2012_apply=10.2", "int f(char a, char b) { return a - b; }\n", "", 0},
    {"--misra2012_apply=10.2", "char f(char c) { return c + 1; }\n", "", 0},
    {"--misra2012_apply=10.2", "double f(char c, double d) { return c + d; }\n", "t.c(1):" R10_2, 1},
    // 10.3: assignment to a narrower type or another category.
    {"--misra2012_apply=10.3", "void f(int i) { unsigned char c; c = i; (void)c; }\n",
     "t.c(1):" R10_3, 1},
    {"--misra2012_apply=10.3", "void f(void) { unsigned char c; c = 5; (void)c; }\n", "", 0},
    {"--misra2012_apply=10.3", "unsigned char c = 300;\n",
     "t.c(1):" R10_3 "t.c(1):W0520069:Integer conversion resulted in truncation\n", 1},
    {"--misra2012_apply=10.3", "int f(long l) { return l; }\n", "t.c(1):" R10_3, 1},
    {"--misra2012_apply=10.3", "long f(int i) { return i; }\n", "", 0},
    {"--misra2012_apply=10.3", "void g(float x);\nvoid f(double d) { g(d); }\n", "t.c(2):" R10_3, 1},
    {"--misra2012_apply=10.3", "_Bool b = 1;\n", "t.c(1):" R10_3, 1},
    {"--misra2012_apply=10.3", "_Bool b = 1 == 1;\n", "", 0},
    // 10.4: operands of different categories.
    {"--misra2012_apply=10.4", "unsigned f(int i, unsigned u) { return i + u; }\n",
     "t.c(1):" R10_4, 1},
    {"--misra2012_apply=10.4", "int f(int i) { return i + 1; }\n", "", 0},
    {"--misra2012_apply=10.4", "int f(double d, int i) { return d < i; }\n", "t.c(1):" R10_4, 1},
    {"--misra2012_apply=10.4",
     "enum E { A }; enum F { B };\nint f(enum E e, enum F g) { return e == g; }\n",
     "t.c(2):" R10_4, 1},
    {"--misra2012_apply=10.4", "enum E { A };\nint f(enum E e) { return e == A; }\n", "", 0},
    // 10.5: casts to an inappropriate type.
    {"--misra2012_apply=10.5", "enum E { A, B };\nenum E f(int i) { return (enum E)i; }\n",
     "t.c(2):" R10_5, 1},
    {"--misra2012_apply=10.5", "enum E { A, B };\nint f(enum E e) { return (int)e; }\n", "", 0},
    {"--misra2012_apply=10.5", "char f(_Bool b) { return (char)b; }\n", "t.c(1):" R10_5, 1},
    {"--misra2012_apply=10.5", "_Bool f(void) { return (_Bool)1; }\n", "", 0},
    // 10.6: a composite expression assigned to a wider type.
    {"--misra2012_apply=10.6", "long f(int a, int b) { long l = a + b; return l; }\n",
     "t.c(1):" R10_6, 1},
    {"--misra2012_apply=10.6", "long f(int a) { long l = a; return l; }\n", "", 0},
    // 10.7: a composite operand widened by the usual conversions.
    {"--misra2012_apply=10.7", "long f(int a, int b, long c) { return c + a * b; }\n",
     "t.c(1):" R10_7, 1},
    {"--misra2012_apply=10.7", "long f(int a, long c) { return c + a; }\n", "", 0},
    // 10.8: a composite expression cast to a wider type or another category.
    {"--misra2012_apply=10.8", "long f(short a, short b) { return (long)(a + b); }\n",
     "t.c(1):" R10_8, 1},
    {"--misra2012_apply=10.8", "short f(short a, short b) { return (short)(a + b); }\n", "", 0},
    {"--misra2012_apply=10.8", "double f(int a, int b) { return (double)(a / b); }\n",
     "t.c(1):" R10_8, 1},
    // Without the option, nothing.
    {"", "int f(unsigned u, int i) { return -u + i; }\n", "", 0},
};
INSTANTIATE_TEST_SUITE_P(Section10, EssentialTypeRules, ::testing::ValuesIn(essential_type_cases));

#undef ESSENTIAL_RULE
#undef R10_1
#undef R10_2
#undef R10_3
#undef R10_4
#undef R10_5
#undef R10_6
#undef R10_7
#undef R10_8

} // namespace
