// The IR library's message catalogue: the table, the number mapping, the list matching of
// the message-control words, the printed lines and the exit statuses; and the pass-option
// checker.
#include <gtest/gtest.h>

#include "bitcodeconv/ConverterOptions.h"
#include "lib/Support/CheckPassOptions.h"
#include "lib/Support/ErrorHandling.h"

namespace {

using namespace llvm;

// For the rows that end the program, the type is also the exit status: 33306 has type 4 and 30001
// type 6, as the report tests below show. Type 1 is a warning, after which the run goes on.
TEST(IRCatalogue, TableSizeAndSampleRows) {
  EXPECT_EQ(catalogueSize(), 40u);
  ASSERT_NE(catalogueEntry(44001), nullptr);
  EXPECT_EQ(catalogueEntry(44001)->type, 1);
  EXPECT_EQ(catalogueEntry(33306)->type, 4);
  EXPECT_EQ(catalogueEntry(30001)->type, 6);
  EXPECT_STREQ(catalogueEntry(40302)->english, "Cannot read an intermediate file.");
  EXPECT_EQ(catalogueEntry(12345), nullptr);
}

TEST(IRCatalogue, NumberMapping) {
  // Each test that needs the mapping switches it on itself, so none depends on another having run
  // before.
  enableMessageNumberMapping();
  const std::pair<int32_t, int32_t> rows[] = {{30001, 29000}, {30006, 29005}, {33306, 29018}, {40027, 29200},
                                              {41004, 29402}, {44854, 29506}, {45004, 29803}};
  for (auto [from, to] : rows)
    EXPECT_EQ(mapMessageNumber(from), to) << from;
  // A number without a mapping is not passed through unchanged: it ends the run as an internal
  // error.
  EXPECT_EXIT(mapMessageNumber(36001), ::testing::ExitedWithCode(6), "C0529000:Internal Error.");
}

struct a_list_case {
  const char *list;
  int32_t number;
  bool matches;
};

class IRCatalogueList : public ::testing::TestWithParam<a_list_case> {};

TEST_P(IRCatalogueList, Matches) {
  EXPECT_EQ(messageNumberInList(GetParam().list, GetParam().number), GetParam().matches);
}

// Items are compared as whole numbers, so "123456" does not match its tail 23456. An unreadable or
// empty item does not spoil its neighbours. A range without an upper end matches nothing here,
// while "-29500" does match 29500, and the empty list matches 0.
const a_list_case list_cases[] = {
    {"all", 1, true},           {"none", 29500, false},       {"29500", 29500, true},
    {"1,29500", 29500, true},   {"29499-29501", 29500, true}, {"29501-29600", 29500, false},
    {"123456", 23456, false},   {"29500-", 29500, false},     {"x,29500", 29500, true},
    {"29500,,", 29500, true},   {"", 0, true},                {"-29500", 29500, true},
};

INSTANTIATE_TEST_SUITE_P(Table, IRCatalogueList, ::testing::ValuesIn(list_cases));

TEST(IRCatalogueReport, LinesAndStatuses) {
  enableMessageNumberMapping();
  ErrorRecord warning;
  warning.number = 44001;
  warning.firstArgument = ".data";
  warning.secondArgument = "4";
  ::testing::internal::CaptureStderr();
  reportErrorRecord(warning);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "W0529500:Alignment of \".data\" sections is inconsistent. \"4\" is assumed.\n");
  // Information messages are suppressed by default.
  std::string message;
  // The control words take the mapped number, 29500, not the catalogue's 44001. The warning
  // becomes an information message and therefore disappears.
  ASSERT_EQ(parseConverterOptions({"-diag-information=29500-29501"}, message), 0);
  ::testing::internal::CaptureStderr();
  reportErrorRecord(warning);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The change of type from the previous call is still in force, so the line is now printed, with
  // the letter M in place of W.
  ASSERT_EQ(parseConverterOptions({"-suppress-information=none"}, message), 0);
  ::testing::internal::CaptureStderr();
  reportErrorRecord(warning);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "M0529500:Alignment of \".data\" sections is inconsistent. \"4\" is assumed.\n");
  // The options last beyond this test, so both words are set back for the tests that follow.
  ASSERT_EQ(parseConverterOptions({"-diag-information=none", "-suppress-information=all"}, message), 0);
}

TEST(IRCatalogueReport, ErrorsEndTheProgram) {
  enableMessageNumberMapping();
  ErrorRecord record;
  record.number = 40302;
  record.location = "a.bls";
  // A location is printed in front of the message, followed by a colon.
  EXPECT_EXIT(reportErrorRecord(record), ::testing::ExitedWithCode(3), "a.bls:F0529204:Cannot read an intermediate file.");
  record.number = 33306;
  EXPECT_EXIT(reportErrorRecord(record), ::testing::ExitedWithCode(4), "F0529018:");
  record.number = 44003;
  record.firstArgument = ".text";
  EXPECT_EXIT(reportErrorRecord(record), ::testing::ExitedWithCode(2), "E0529502:The size of \".text\" section");
  // The message needs its first argument; with an empty one the report ends as an internal error
  // instead of printing a gap.
  record.firstArgument.clear();
  EXPECT_EXIT(reportErrorRecord(record), ::testing::ExitedWithCode(6), "C0529000:Internal Error.");
  // The option is parsed inside the child process, so turning 29500 into an error does not reach
  // the other tests.
  EXPECT_EXIT(
      {
        std::string message;
        parseConverterOptions({"-diag-error=29500"}, message);
        ErrorRecord raised;
        raised.number = 44001;
        raised.firstArgument = "a";
        raised.secondArgument = "b";
        reportErrorRecord(raised);
      },
      ::testing::ExitedWithCode(2), "E0529500:");
}

TEST(PassOptionChecker, ArmedOnlyWhenAsked) {
  enableMessageNumberMapping();
  EXPECT_FALSE(rejectPassOptions({"-livevars"}, "qkfront"));
  // The same process goes through two settings: after 2 the options are let through, after 1 they
  // are rejected. The checker prints its message and returns true, so the child packs both results
  // into its exit status. The message names '-livevars', although '-module-address' comes first in
  // the list.
  EXPECT_EXIT(
      {
        checkPassOptions(2);
        bool module_address = rejectPassOptions({"-module-address", "-livevars=1"}, "qkback");
        checkPassOptions(1);
        bool both = rejectPassOptions({"-module-address", "-livevars"}, "qkback");
        std::exit(!module_address && both ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "qkback: Unknown command line argument '-livevars'.  Try: 'qkback --help'");
  EXPECT_EXIT(checkPassOptions(6), ::testing::ExitedWithCode(6), "C0529000:Internal Error.");
}

} // namespace
