// The message table and how lines are composed, counted and routed.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "CodePage.h"
#include "Messages.h"
#include "PassControl.h"

namespace {

using namespace LibAsm;

// Captures printed lines and restores the table's language and enabled flags afterwards.
class Reporting : public ::testing::Test {
protected:
  // setCopyBuffer() returns the buffer used before, which is kept for TearDown(). Clearing the
  // file name makes lines start with the message number unless a test sets a name.
  void SetUp() override {
    previous = error_stream().setCopyBuffer(&printed);
    output_message().setFileName(nullptr);
  }
  // The stream, the message object and the table outlive the fixture. Without giving the old
  // buffer back, the stream would keep a pointer to a destroyed string.
  void TearDown() override {
    error_stream().setCopyBuffer(previous);
    output_message().setFileName(nullptr);
    // The output code page is not reset here, so a test that changes it has to set it back itself.
    message_db().setLanguage(1232);
    message_db().setWarningRangeEnabled(0, 0xFFFFFFFFu, true);
  }
  std::string printed;
  std::string *previous = nullptr;
};

TEST(MessageTable, SizeOrderAndSampleRows) {
  MessageDB &db = message_db();
  // The row count is pinned, so adding or removing a message means changing this number as well.
  ASSERT_EQ(db.rowCount(), 292u);
  // Strictly rising numbers also rule out duplicates.
  for (size_t i = 1; i < db.rowCount(); ++i)
    EXPECT_LT(db.row(i - 1).number, db.row(i).number) << i;
  struct Sample {
    uint32_t number;
    int32_t kind;
    const char *english;
  } samples[] = {
      {1, 20, "error test '%1%', '%2%', '%3%', '%4%'"},
      {50002, 18, "Cannot use %1% with %2%, %3% ignored."},
      {50266, 20, "Illegal vector register number  (vr16-vr31)."},
      {50536, 30, "\"%1\" option is not supported for this device."},
      {50605, 11, "\"%2%\" specified by the \"%1%\" option is a file. Specify a folder."},
      {50808, 40, "Internal error(%1%)."},
      {51501, 20,
       "Multiple source files are not allowed when the \"-output\" option is specified."},
      {51800, 40, "Internal error."},
  };
  for (const Sample &s : samples) {
    int index = db.find(s.number);
    // find() gives -1 for an absent number, so the index is checked before it is used to fetch a
    // row.
    ASSERT_GE(index, 0) << s.number;
    EXPECT_EQ(db.row(index).kind, s.kind) << s.number;
    EXPECT_STREQ(db.row(index).english, s.english);
  }
  // This number has no row, although it is reported when a text is missing, as the test of missing
  // texts shows.
  EXPECT_EQ(db.find(50705), -1);
  EXPECT_STREQ(db.row(db.find(50505)).japanese, "メモリが足りません。");
}

TEST(MessageTable, JapaneseTextsKeepThePlaceholdersAndConvertToShiftJis) {
  MessageDB &db = message_db();
  // Only placeholders closed by a second percent sign count; the lone "%1" of message 50536 does
  // not match.
  std::regex placeholder("%[1-9]%");
  for (size_t i = 0; i < db.rowCount(); ++i) {
    const MessageRow &row = db.row(i);
    // Word order differs between the languages, so the placeholders are compared without their
    // order but with their number of uses.
    std::multiset<std::string> en, ja;
    // The texts are copied into named strings because the regex iterators point into them and
    // would dangle on temporaries.
    std::string e = row.english, j = row.japanese;
    for (std::sregex_iterator it(e.begin(), e.end(), placeholder), end; it != end; ++it)
      en.insert(it->str());
    for (std::sregex_iterator it(j.begin(), j.end(), placeholder), end; it != end; ++it)
      ja.insert(it->str());
    EXPECT_EQ(en, ja) << row.number;
    std::string sjis;
    EXPECT_TRUE(convert_code_page(j, 65001, 932, sjis)) << row.number;
  }
  // These rows hold the same text in both columns, so they print alike in either language.
  for (uint32_t same : {50808u, 51000u, 51600u, 51800u})
    EXPECT_STREQ(db.row(db.find(same)).english, db.row(db.find(same)).japanese);
}

// A line number shows only together with a file name: -1 leaves out the parentheses, and without a
// name even 12 is dropped. Placeholders without an argument become empty.
TEST_F(Reporting, LineLayoutAndPlaceholders) {
  OutputMessage &out = output_message();
  out.setFileName("src/a.s");
  out.error(50202, 12);
  out.error(50202, -1);
  out.setFileName(nullptr);
  out.error(50202, 12);
  out.error(1, 0);
  out.addArgument("A");
  out.addArgument("B");
  out.warning(50002, 0);
  // The arguments A and B were used up by the message before, so this text starts with an empty
  // placeholder.
  out.warning(50031, 0);
  out.fatal(50536, 0);
  // The width counts digits only, not the sign or prefix: -255 in 4 digits becomes -0x00ff, and -7
  // in 3 digits becomes -007.
  out.addHexArgument(-255, 4);
  out.addDecimalArgument(-7, 3);
  out.error(50271, 0);
  EXPECT_EQ(printed, "src/a.s(12):E0550202:Illegal expression.\n"
                     "src/a.s:E0550202:Illegal expression.\n"
                     "E0550202:Illegal expression.\n"
                     "E0500001:error test '', '', '', ''\n"
                     "W0550002:Cannot use A with B,  ignored.\n"
                     "W0550031: undefined.\n"
                     "F0550536:\"%1\" option is not supported for this device.\n"
                     "E0550271:\"-0x00ff\" conflicts with previously specified \"-007\".\n");
}

// Lines are built in one buffer kept between messages: nothing of a longer line before may
// show in a shorter one, and every file name, line number and argument is its own.
TEST_F(Reporting, LinesInARowCarryOnlyTheirOwnParts) {
  OutputMessage &out = output_message();
  const std::string longName(300, 'd');
  out.setFileName((longName + "/long.s").c_str());
  out.addArgument(std::string(200, 'x'));
  // This is the largest 32-bit signed line number, ten digits long, and the next lines use one and
  // two digits, so leftover digits would show.
  out.warning(50013, 2147483647);
  out.setFileName("b.s");
  out.addArgument("r1");
  out.warning(50013, 9);
  out.addArgument("r1");
  out.warning(50013, 10);
  // No argument is added here, so an r1 kept from the line before would appear in the output.
  out.warning(50013, 0);
  out.setFileName(nullptr);
  out.error(1, 5);
  EXPECT_EQ(printed, longName + "/long.s(2147483647):W0550013:" + std::string(200, 'x') +
                         " used as register.\n"
                         "b.s(9):W0550013:r1 used as register.\n"
                         "b.s(10):W0550013:r1 used as register.\n"
                         "b.s:W0550013: used as register.\n"
                         "E0500001:error test '', '', '', ''\n");
}

TEST_F(Reporting, ShiftJisOutputConvertsEachJapaneseLine) {
  // The language picks the Japanese column, while the output code page decides the bytes printed;
  // the table itself stays UTF-8.
  message_db().setLanguage(932);
  message_db().setOutputCodePage(932);
  std::string first, second;
  ASSERT_TRUE(convert_code_page("\"-Q\"オプションは認識できません。", 65001, 932, first));
  ASSERT_TRUE(convert_code_page("r1がレジスタとして使用されています。", 65001, 932, second));
  output_message().addArgument("-Q");
  output_message().error(50608, 0);
  output_message().addArgument("r1");
  output_message().warning(50013, 0);
  // TearDown() leaves the output code page alone, so it is set back before the check.
  message_db().setOutputCodePage(65001);
  EXPECT_EQ(printed, "E0550608:" + first + "\nW0550013:" + second + "\n");
}

TEST_F(Reporting, DisabledWarningsPrintNothingAndDropTheirArguments) {
  OutputMessage &out = output_message();
  // The counter belongs to the shared object and may already be above zero, so the test compares
  // with its value at the start.
  uint32_t warnings = out.warningCount;
  message_db().setWarningEnabled(50031, false);
  // The disabled warning must take this argument with it, or the X would land between the
  // parentheses of the error that follows.
  out.addArgument("X");
  EXPECT_FALSE(out.warning(50031, 0));
  out.error(50203, 0);
  EXPECT_EQ(printed, "E0550203:Illegal expression ().\n");
  EXPECT_EQ(out.warningCount, warnings);
  EXPECT_FALSE(message_db().setWarningEnabled(50202, false)); // errors stay on
  EXPECT_TRUE(message_db().setWarningRangeEnabled(50000, 50010, false));
  // A range whose first number is above its last is refused with false.
  EXPECT_FALSE(message_db().setWarningRangeEnabled(50010, 50000, false));
}

TEST_F(Reporting, JapaneseLinesKeepTheAsciiPrefix) {
  // Only the language changes here, so the Japanese text is expected in UTF-8, unlike in the
  // Shift-JIS test.
  message_db().setLanguage(932);
  output_message().addArgument("-Q");
  output_message().error(50608, 0);
  output_message().addArgument("x");
  output_message().internalError(50808, 0);
  EXPECT_EQ(printed, "E0550608:\"-Q\"オプションは認識できません。\n"
                     "C0550808:Internal error(x).\n");
}

// putMessage() picks the severity from the number. The 50503 call prints a fatal line and the
// 508xx calls internal errors, and both end by throwing AssemblyStop with status 1, so reaching
// FAIL() means the call returned.
TEST_F(Reporting, ErrorObjectRoutesByNumberRange) {
  AsError &error = as_error();
  uint16_t errors = error.errorCount;
  error.putMessage(50013, 0, "r1");
  error.putMessage(50202, 0);
  // The warning before it is not counted, so the two messages raise the counter by one.
  EXPECT_EQ(error.errorCount, errors + 1);
  try {
    error.putMessage(50503, 0, "a.inc");
    FAIL() << "a fatal message ends the assembly";
  } catch (const AssemblyStop &stop) {
    EXPECT_EQ(stop.status, 1);
  }
  try {
    // 50803 is reported under the number 50808, and its argument is dropped, leaving the
    // parentheses empty.
    error.putMessage(50803, 0, "ignored");
    FAIL();
  } catch (const AssemblyStop &stop) {
    EXPECT_EQ(stop.status, 1);
  }
  try {
    error.putMessage(50808, 0, "pass3 mk_section()");
    FAIL();
  } catch (const AssemblyStop &stop) {
    EXPECT_EQ(stop.status, 1);
  }
  try {
    // This number keeps its own digits in the output but gets only the bare internal error text.
    error.putMessage(49999, 0);
    FAIL();
  } catch (const AssemblyStop &stop) {
    EXPECT_EQ(stop.status, 1);
  }
  EXPECT_EQ(printed, "W0550013:r1 used as register.\n"
                     "E0550202:Illegal expression.\n"
                     "F0550503:Cannot open file a.inc.\n"
                     "C0550808:Internal error().\n"
                     "C0550808:Internal error().\n"
                     "C0549999:Internal error\n");
}

TEST_F(Reporting, SuppressionAndPendingMessages) {
  AsError &error = as_error();
  // A message put while quiet is set is lost, not delayed: it does not appear after quiet is
  // cleared or at the flush.
  error.quiet = true;
  error.putMessage(50202, 0);
  error.quiet = false;
  error.addPendingMessage(50202, 0);
  error.addPendingMessageText(50220, "r0", 0);
  EXPECT_EQ(printed, "");
  // Pending messages come out in the order they were added, and the flush empties the list, so the
  // second flush below prints nothing.
  error.flushPendingMessages();
  EXPECT_EQ(printed, "E0550202:Illegal expression.\n"
                     "E0550220:Illegal operand (r0 is reserved word).\n");
  printed.clear();
  error.flushPendingMessages();
  EXPECT_EQ(printed, "");
}

TEST_F(Reporting, MissingTextsReportTheInternalError50705) {
  OutputMessage &out = output_message();
  // The line keeps the requested number and the warning letter but gets a substitute text, and the
  // internal error follows as a second line.
  out.warning(50202, 0); // an error number asked as a warning
  EXPECT_EQ(printed, "W0550202:Internal error\nC0550705:Internal error\n");
}

TEST(StatusThrowers, AbortKeepsTheFirstStatus) {
  // The status is kept outside the test, and an earlier test may have left one, so it is reset
  // before the first abort.
  reset_abort_status();
  try {
    abort_assembly(3);
  } catch (const AssemblyStop &stop) {
    EXPECT_EQ(stop.status, 3);
  }
  try {
    // The first status wins: asking for 1 after 3 still throws 3.
    abort_assembly(1);
  } catch (const AssemblyStop &stop) {
    EXPECT_EQ(stop.status, 3);
  }
  // Without this reset the 3 would stay recorded for whatever runs afterwards.
  reset_abort_status();
  try {
    throw_status(1);
  } catch (const AssemblyStop &stop) {
    EXPECT_EQ(stop.status, 1);
  }
}

} // namespace
