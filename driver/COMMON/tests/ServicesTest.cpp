// Number text, range lists, code-page conversion, quoting and the output stream.
#include <gtest/gtest.h>

#include "COMMON/MacroDB.h"
#include "COMMON/OptionItem.h"
#include "COMMON/OutputStream.h"
#include "COMMON/RangeList.h"
#include "COMMON/TextConversion.h"
#include "FakeServices.h"

using namespace testing_support;

namespace {
// readNumber returns true on failure. The rows pin the edge of 32 bits: 429496730 is accepted, but
// with one more digit 0 it becomes 4294967300, which would wrap to 4 if the overflow went
// unnoticed. A bare 0x and the empty string are failures, not zero.
TEST(NumberText, Limits) {
  struct Case {
    const wchar_t *text;
    bool fails;
    uint32_t value;
  } cases[] = {{L"4294967295", false, 4294967295u},
               {L"4294967296", true, 0},
               {L"0xFFFFFFFF", false, 0xFFFFFFFFu},
               {L"0x100000000", true, 0},
               {L"0x", true, 0},
               {L"", true, 0},
               {L"0X1f", false, 31},
               {L"12a", true, 0},
               {L"-1", true, 0},
               {L"429496730", false, 429496730},
               {L"4294967300", true, 0}};
  for (const Case &c : cases) {
    // 99 is no row's expected value, so the failing rows show that the output is set to 0 and not
    // left as it was.
    uint32_t v = 99;
    EXPECT_EQ(readNumber(c.text, v), c.fails) << narrow(c.text);
    EXPECT_EQ(v, c.value) << narrow(c.text);
  }
}

std::wstring rangesOf(const RangeList &list) {
  return list.text(0, 99999, 0);
}

// parse also returns true on failure and keeps what it added before the fault: 1,,2 fails but
// leaves 1. Reversed ends are swapped, and ranges that touch are joined, so 1-5,6-9 becomes 1-9. A
// comma within quotes does not separate, which makes "1,2" one bad element, while text after a
// closing quote is dropped, so "7"x counts as 7.
TEST(RangeListParse, Cases) {
  struct Case {
    const wchar_t *text;
    bool fails;
    const wchar_t *ranges;
  } cases[] = {{L"5-1", false, L"1-5"},
               {L"0x10-0x14", false, L"16-20"},
               {L"100000", true, L""},
               {L"1-2-3", true, L""},
               {L",7", true, L""},
               {L"7,", true, L"7"},
               {L"1,,2", true, L"1"},
               {L"-5", true, L""},
               {L"\"1,2\",3", true, L""},
               {L"\"7\"x,9", false, L"7,9"},
               {L"", true, L""},
               {L"1-5,6-9", false, L"1-9"},
               {L"1-5,5-9", false, L"1-9"},
               {L"10-20,1-9", false, L"1-20"},
               {L"3,1,2", false, L"1-3"}};
  for (const Case &c : cases) {
    RangeList list;
    EXPECT_EQ(list.parse(c.text), c.fails) << narrow(c.text);
    EXPECT_EQ(rangesOf(list), c.ranges) << narrow(c.text);
  }
}

TEST(RangeListText, WindowsAndShift) {
  RangeList list;
  list.add(20001, 20005);
  list.add(20007, 20007);
  list.add(30000, 30000);
  // Only ranges inside the window are printed, each moved by the third argument: 20001-20005 with
  // -20000 gives 1-5 and 20007 gives 7, while 30000 is left out. A window whose first number is
  // above its last yields empty text.
  EXPECT_EQ(list.text(20000, 29999, -20000), L"1-5,7");
  EXPECT_EQ(list.text(30000, 49999, 0), L"30000");
  EXPECT_EQ(list.text(50000, 59999, 0), L"");
  EXPECT_EQ(list.text(10, 5, 0), L"");
  EXPECT_TRUE(list.contains(20003));
  EXPECT_FALSE(list.contains(20006));
}

TEST(RangeListAdd, AnotherKindTakesTheOverlap) {
  RangeList list;
  list.add(1, 10, 1);
  // The later range wins where two kinds meet. 4-6 of kind 2 cuts the older 1-10 into 1-3 and
  // 7-10, so a single add can raise the number of ranges by two.
  list.add(4, 6, 2);
  ASSERT_EQ(list.ranges().size(), 3u);
  EXPECT_EQ(list.ranges()[0].last, 3u);
  EXPECT_EQ(list.ranges()[1].kind, 2);
  EXPECT_EQ(list.ranges()[2].first, 7u);
}

TEST(MessageOptionInfo, KindTextAndLevels) {
  MessageOptionInfo info;
  // Without ranges, kindText answers all, whereas suppressedText answers an empty string. A caller
  // has to know that a kind was really given before it uses this text.
  EXPECT_EQ(info.kindText(MessageOptionInfo::ERROR, 0, 9, 0), L"all");
  info.errorGiven = true;
  info.errors.add(11108, 11110);
  int kind = -1;
  EXPECT_TRUE(info.levelOf(11109, kind));
  EXPECT_EQ(kind, MessageOptionInfo::ERROR);
  EXPECT_FALSE(info.levelOf(11111, kind));
  EXPECT_EQ(info.suppressedText(0, 99999, 0), L"");
  // FAIL leaves the test at once, so reaching the catch is the only way to pass. The kind 3 is
  // answered with an exception that carries a code, not with empty text.
  try {
    info.kindText(3, 0, 9, 0);
    FAIL();
  } catch (const RangeListException &e) {
    EXPECT_EQ(e.code, 222u);
  }
}

// The place of the opening quote depends on the first space. When an equals sign comes before it,
// only the part after the sign is quoted; in x y=z the space comes first, so the whole word is.
// Text that already holds quotes is left alone.
TEST(QuoteArgument, Cases) {
  struct Case {
    const wchar_t *in;
    const wchar_t *out;
  } cases[] = {{L"-o=/a b/c.obj", L"-o=\"/a b/c.obj\""},
               {L"a b", L"\"a b\""},
               {L"ab", L"ab"},
               {L"a \"b\"", L"a \"b\""},
               {L"x y=z", L"\"x y=z\""}};
  for (const Case &c : cases) {
    std::wstring out;
    quoteArgument(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

TEST(TextConversion, EncodingsAndRoundTrips) {
  const std::wstring nihon = L"\u65E5\u672C";
  EXPECT_EQ(toMultiByte(nihon, L"japanese_jpn.65001"), "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(toMultiByte(nihon, L"japanese_jpn.utf8"), "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(toMultiByte(nihon, L".932"), "\x93\xFA\x96\x7B");
  EXPECT_EQ(toMultiByte(nihon, L"japanese_jpn.20932"), "\xC6\xFC\xCB\xDC");
  EXPECT_EQ(*toWide("\x93\xFA\x96\x7B", L".932"), nihon);
  // Bytes that are not UTF-8 survive the way through wide text.
  std::string raw = "a\xFF\xFE"
                    "b";
  // The literal is written in two pieces because b is a hexadecimal digit and would otherwise be
  // read as part of the escape before it.
  EXPECT_EQ(toMultiByte(*toWide(raw, L".65001"), L".65001"), raw);
  // A byte-order mark selects UTF-8 whatever the code page; broken UTF-8 after it is no text.
  EXPECT_EQ(*toWide("\xEF\xBB\xBF\xE6\x97\xA5", L".932"), L"\u65E5");
  EXPECT_FALSE(toWide("\xEF\xBB\xBF\xFF", L".932").has_value());
}

TEST(OutputStreamLines, WholeLinesLeaveInOnePiece) {
  CapturedFile target;
  {
    OutputStream out(target.file());
    out.putText(L"abc");
    EXPECT_EQ(target.text(), "");
    out.putText(L"def\nxy");
    EXPECT_EQ(target.text(), "abcdef\n");
    out.putBytes("raw");
    EXPECT_EQ(target.text(), "abcdef\n");
    // Bytes and text wait separately, and the bytes are written first: raw comes out before xy
    // although xy was put earlier.
    out.flushPending(); // a child's output fully drained
    EXPECT_EQ(target.text(), "abcdef\nrawxy");
    out.putBytes("tail without line feed");
  }
  // Destruction writes what is still pending.
  EXPECT_EQ(target.text(), "abcdef\nrawxytail without line feed");
}

TEST(OutputStreamLines, CopyFileReceivesEveryByte) {
  Sandbox box;
  CapturedFile target;
  const std::string copy = box.root + "/copy.txt";
  {
    OutputStream out(target.file());
    out.openCopy(copy);
    out.putText(L"one\ntwo");
  }
  std::string bytes;
  FakeServices fs;
  ASSERT_TRUE(fs.readWholeFile(widen(copy), bytes));
  EXPECT_EQ(bytes, "one\ntwo");
  EXPECT_THROW(OutputStream(nullptr), unsigned);
}

TEST(MacroList, StatesAndPlaces) {
  MacroDB db;
  EXPECT_EQ(db.define(L"A", L"1", true, false), MacroDB::CREATED);
  EXPECT_EQ(db.define(L"B", L"", false, false), MacroDB::CREATED);
  EXPECT_EQ(db.define(L"A", L"2", true, false), MacroDB::DEFINED);
  // The calls return the state held before them, or CREATED for a new name, so undefining A
  // returns DEFINED. The entry stays at index 0 with its new state and without its value, which
  // keeps the order of first mention.
  EXPECT_EQ(db.undefine(L"A", false), MacroDB::DEFINED);
  EXPECT_EQ(db.entries()[0].name, L"A");
  EXPECT_EQ(db.entries()[0].state, MacroDB::UNDEFINED);
  EXPECT_FALSE(db.entries()[0].hasValue);
  EXPECT_EQ(db.addDefault(L"B"), MacroDB::DEFINED); // never overrides the user
  EXPECT_EQ(db.entries()[1].state, MacroDB::DEFINED);
  EXPECT_EQ(db.addDefaultUndefine(L"B"), MacroDB::DEFINED);
  EXPECT_EQ(db.entries()[1].state, MacroDB::PREDEF_USER_VALUE);
  EXPECT_EQ(db.addDefaultUndefine(L"A"), MacroDB::UNDEFINED);
  EXPECT_EQ(db.entries()[0].state, MacroDB::PREDEF_USER_UNDEF);
  std::wstring v = L"0";
  EXPECT_EQ(db.addDefault(L"C", &v), MacroDB::CREATED);
  EXPECT_EQ(db.entries()[2].state, MacroDB::PREDEFINED);
  EXPECT_TRUE(db.entries()[2].hasValue);
}

TEST(OptionItemLists, SplitNameValuesAndNames) {
  auto item = [](const wchar_t *value) {
    // OptionItem is given a reference, so the static list keeps each CommandLineItem alive after
    // the lambda returns. The unique_ptr keeps its address fixed when the vector grows.
    static std::vector<std::unique_ptr<CommandLineItem>> keep;
    keep.push_back(std::make_unique<CommandLineItem>());
    keep.back()->name = L"-D";
    keep.back()->value = value;
    return OptionItem(*keep.back(), SHORT_OPTION_TABLE, 1);
  };
  OptionItem ab = item(L"a,b");
  EXPECT_FALSE(ab.splitValues());
  EXPECT_EQ(ab.values, (std::vector<std::wstring>{L"a", L"b"}));
  // True means failure here too: an empty element ends the split and the values before it stay.
  OptionItem gap = item(L"a,,b");
  EXPECT_TRUE(gap.splitValues());
  EXPECT_EQ(gap.values, (std::vector<std::wstring>{L"a"}));
  OptionItem tail = item(L"a,");
  EXPECT_TRUE(tail.splitValues());
  EXPECT_EQ(tail.values.size(), 1u);

  // B and C= must stay distinct: the first has no value, the second an empty one. Unlike
  // splitValues, readNameValues reports no error for an empty name; it stops there and keeps the
  // macros read so far.
  OptionItem m = item(L"A=1,B,C=");
  EXPECT_FALSE(m.readNameValues());
  ASSERT_EQ(m.macros.size(), 3u);
  EXPECT_TRUE(m.macros[0].hasValue && m.macros[0].value == L"1");
  EXPECT_FALSE(m.macros[1].hasValue);
  EXPECT_TRUE(m.macros[2].hasValue && m.macros[2].value.empty());
  OptionItem stop = item(L"A,,B");
  EXPECT_FALSE(stop.readNameValues());
  EXPECT_EQ(stop.macros.size(), 1u);
  OptionItem none = item(L"=1");
  EXPECT_FALSE(none.readNameValues());
  EXPECT_TRUE(none.macros.empty());

  OptionItem hex = item(L"0x1F");
  EXPECT_FALSE(hex.readItemNumber());
  EXPECT_EQ(hex.number, 31u);
  EXPECT_TRUE(item(L"12a").readItemNumber());

  EXPECT_TRUE(OptionItem::isCIdentifier(L"_x1"));
  EXPECT_FALSE(OptionItem::isCIdentifier(L"1x"));
  EXPECT_TRUE(OptionItem::isAssemblerSymbol(L".L1"));
  EXPECT_TRUE(OptionItem::isAssemblerSymbol(L"@x"));
  EXPECT_FALSE(OptionItem::isAssemblerSymbol(L"x-y"));
}

TEST(OptionTables, SizesAndBinding) {
  EXPECT_EQ(SHORT_OPTION_ROWS, 13u);
  EXPECT_EQ(LONG_OPTION_ROWS, 87u);
  EXPECT_EQ(DEBUG_KEYWORD_ROWS, 14u);
  EXPECT_STREQ(LONG_OPTION_TABLE[0].name, L"-Xobj_path");
  EXPECT_STREQ(LONG_OPTION_TABLE[86].name, L"-PARTICULAR");
  // A closing row with a null name follows the 87 real ones. An item that matches nothing still
  // has a row to dereference, so the test is on row->name, not on row.
  EXPECT_EQ(LONG_OPTION_TABLE[87].name, nullptr);
  EXPECT_EQ(LONG_OPTION_TABLE[87].group, GROUP_UNKNOWN);
  EXPECT_STREQ(DEBUG_KEYWORD_TABLE[13].name, L"quit_fe");
  EXPECT_EQ(DEBUG_KEYWORD_TABLE[13].group, GROUP_EXIT_PHASE);
  // skip is the number of leading characters left out of the comparison. With 2, -Xic matches -pic
  // on ic and -Yquit matches -Xquit, so two rows equal from the third character on could not be
  // told apart.
  struct Case {
    const wchar_t *name;
    const OptionRow *table;
    size_t skip;
    const wchar_t *row;
  } cases[] = {{L"-Xcpu", LONG_OPTION_TABLE, 2, L"-Xcpu"},
               {L"-Xic", LONG_OPTION_TABLE, 2, L"-pic"},
               {L"-Yquit", LONG_OPTION_TABLE, 2, L"-Xquit"},
               {L"-beopt", LONG_OPTION_TABLE, 2, L"-feopt"},
               {L"--", LONG_OPTION_TABLE, 2, nullptr},
               {L"-x", SHORT_OPTION_TABLE, 1, nullptr},
               {L"-", SHORT_OPTION_TABLE, 1, nullptr},
               {L"zz", DEBUG_KEYWORD_TABLE, 0, nullptr},
               {L"fake_execute", DEBUG_KEYWORD_TABLE, 0, L"fake_execute"}};
  for (const Case &c : cases) {
    CommandLineItem ci;
    ci.name = c.name;
    OptionItem item(ci, c.table, c.skip);
    if (c.row)
      EXPECT_STREQ(item.row->name, c.row) << narrow(c.name);
    else
      EXPECT_EQ(item.row->name, nullptr) << narrow(c.name);
  }
}

TEST(BugCheckRecord, TextForm) {
  BugCheckOptionInfo info;
  info.first = L"f";
  info.second = L"s";
  info.numbers = {7, 3};
  info.values[7] = 9;
  // Numbers come out in ascending order whatever order they were given in, and 3, which has no
  // entry in values, prints as 0. An empty line closes the record.
  EXPECT_EQ(info.text(L"head"), L"head\r\nf\r\ns\r\n3=0\r\n7=9\r\n\r\n");
}

TEST(Registry, OrderAndSize) {
  ExecuteParameter execute;
  // The registry mixes pointers to members of p with pointers into execute, so execute is declared
  // first and outlives p. Positions are checked as well as the size, so a parameter inserted in
  // the middle shifts the later ones and fails here.
  ParameterList p(&execute);
  ASSERT_EQ(p.registry().size(), 86u);
  EXPECT_EQ(p.registry().front(), &p.PRM_QK_msg_lang);
  EXPECT_EQ(p.registry()[1], &execute.PRM_code_page);
  EXPECT_EQ(p.registry()[44], &p.PRM_Olevel);
  EXPECT_EQ(p.registry().back(), &p.PRM_misalign);
  for (const ParameterImpl *r : p.registry())
    EXPECT_NE(std::string(r->name()), "");
  EXPECT_EQ(p.exitPhase.value, Param::EXIT_LINK);
  EXPECT_EQ(p.exitPhase.source, Source::DEFAULT);
  EXPECT_EQ(p.outputFile.source, Source::NOT_SET);
  EXPECT_THROW(ParameterList(nullptr), unsigned);
}
} // namespace
