// Common services: tables, messages, byte order, containers, helpers.
#include "../../tests/LinkerTestSupport.h"

#include "CD/CDCommandTable.h"
#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMLongLong.h"
#include "CM/CMPtrList.h"
#include "CM/CMUtility.h"

#include <cstring>
#include <vector>

namespace {

using Common = LinkerUnitTest;

TEST_F(Common, MessageTableSizeSortedAndSampleRows) {
  EXPECT_EQ(cmMessageTableSize, 200u);
  for (unsigned i = 1; i < cmMessageTableSize; ++i)
    EXPECT_LT(cmMessageTable[i - 1].id, cmMessageTable[i].id);
  EXPECT_STREQ(CMMessage::findText(3320), "Memory overflow");
  EXPECT_STREQ(CMMessage::findText(4000), "Internal error : (%s) \"%s\" / \"%s\"");
  EXPECT_STREQ(CMMessage::findText(2300), "Duplicate symbol \"%s\" in \"%s\"");
  EXPECT_STREQ(CMMessage::findText(3310), "Cannot open temporary file "); // trailing blank kept
  EXPECT_EQ(CMMessage::findText(9999), nullptr);
}

TEST_F(Common, MessageLinesCarryLevelComponentAndId) {
  struct {
    int id;
    const char *expected;
  } cases[] = {
      {400, "M0560400:Unused symbol \"a\"-\"b\""},
      {1000, "W0561000:Option \"a\" ignored"},
      {2300, "E0562300:Duplicate symbol \"a\" in \"b\""},
      {3320, "F0563320:Memory overflow"},
      {4000, "C0564000:Internal error : (a) \"b\" / \"c\""},
  };
  for (auto &c : cases)
    EXPECT_STREQ(CMMessage::format(c.id, "a", "b", "c").c_str(), c.expected);
}

TEST_F(Common, ErrorsQueueWhileStopIsOffAndStopWhenSwitchedOn) {
  CMMessage &m = CMMessage::instance();
  m.setStopOnError(false);
  CMMessage::putMessage(1000, "w");
  CMMessage::putMessage(2004, "-x");
  EXPECT_EQ(m.queued().size(), 2u);
  EXPECT_FATAL(m.setStopOnError(true), "E0562004:Invalid option : \"-x\"");
}

TEST_F(Common, DisabledMessageIsDroppedAndUnknownIdIsInternalError) {
  CMMessage::instance().disable(1000);
  CMMessage::putMessage(1000, "x");
  EXPECT_TRUE(CMMessage::instance().queued().empty());
  EXPECT_INTERNAL_ERROR(CMMessage::putMessage(1234), "1020");
}

TEST_F(Common, LocationTextDropsTheFolder) {
  EXPECT_STREQ(CMMessage::makeLocationText("/a/b/OBString.cpp", 12, "idx").c_str(),
               "File:OBString.cpp Line:12 / idx");
}

TEST_F(Common, OptionTableSizeAndSampleRows) {
  EXPECT_EQ(cdCommandTableSize, 102u);
  bool seen[CD_MAX_COMMAND_ID + 1] = {};
  for (unsigned i = 0; i < cdCommandTableSize; ++i) {
    const CDCommandRow &r = cdCommandTable[i];
    EXPECT_LE(r.minAbbrev, std::strlen(r.name)) << r.name;
    if (r.id >= 0)
      seen[r.id] = true;
  }
  for (int id : {0, 1, 2, 10, 12, 16, 20, 21, 24, 32, 33, 40, 42, 43, 49, 56, 83, 92, 100, 102})
    EXPECT_TRUE(seen[id]) << id;
  auto row = [](const char *n) {
    for (unsigned i = 0; i < cdCommandTableSize; ++i)
      if (std::strcmp(cdCommandTable[i].name, n) == 0)
        return &cdCommandTable[i];
    return static_cast<const CDCommandRow *>(nullptr);
  };
  EXPECT_EQ(row("list")->id, 32);
  EXPECT_EQ(row("list")->minAbbrev, 3);
  EXPECT_EQ(row("show")->minAbbrev, 2);
  EXPECT_EQ(row("start")->minAbbrev, 4);
  EXPECT_EQ(row("nodebug")->id, 16);
  EXPECT_STREQ(row("nodebug")->preset, "0");
  EXPECT_TRUE(row("input")->list);
}

TEST_F(Common, RegistryLooksUpByIdAndRefusesOthers) {
  CDCommandTree &tree = frame.commands();
  EXPECT_STREQ(tree[21].getName(), "form");
  EXPECT_STREQ(tree.getCommand(42).getName(), "map");
  EXPECT_INTERNAL_ERROR(tree[103], "0001");
  EXPECT_INTERNAL_ERROR(tree[35], "0002"); // an id no option uses
}

TEST_F(Common, ByteOrderAccess) {
  uint8_t b[4] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(cm_get2(b, CM_LITTLE_ENDIAN), 0x3412u);
  EXPECT_EQ(cm_get2(b, CM_BIG_ENDIAN), 0x1234u);
  EXPECT_EQ(cm_get3(b, CM_LITTLE_ENDIAN), 0x563412u);
  EXPECT_EQ(cm_get4(b, CM_BIG_ENDIAN), 0x12345678u);
  cm_set4(b, 0xA1B2C3D4, CM_LITTLE_ENDIAN);
  EXPECT_EQ(b[0], 0xD4);
  cm_set3(b, 0x010203, CM_BIG_ENDIAN);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[2], 0x03);
  EXPECT_EQ(b[3], 0xA1); // untouched
  targetByteOrder = CM_BIG_ENDIAN;
  EXPECT_EQ(cm_get2(b), 0x0102u);
  targetByteOrder = CM_LITTLE_ENDIAN;
  EXPECT_INTERNAL_ERROR(cm_get4(b, 3), "1014");
  EXPECT_INTERNAL_ERROR(cm_set2(nullptr, 1, 1), "1015");
}

TEST_F(Common, LongLongSignMagnitude) {
  CMLongLong a(0, 5), b(1, 0);
  CMLongLong d = a - b; // 5 - 2^32
  EXPECT_TRUE(d.isNegative());
  EXPECT_EQ(d.toInt64(), 5 - (int64_t(1) << 32));
  EXPECT_LT(d, a);
  EXPECT_GT(b, a);
  EXPECT_EQ((d + b).toInt64(), 5);
  EXPECT_EQ(CMLongLong::fromSigned(-7).toLong32(), -7);
  EXPECT_EQ(CMLongLong::fromSigned(0), CMLongLong(0));
}

TEST_F(Common, StringWildcardAndPieces) {
  struct {
    const char *text, *pattern;
    int expected;
  } cases[] = {{"DATA", "D*", 0},   {"D", "D*", 0},        {"xD", "D*", -1},    {"main", "m*n", 0},
               {"main", "*x*", -1}, {"a.b.c", "*.c", 0},   {"", "*", 0},        {"abc", "abc", 0},
               {"abc", "ab", -1},   {"aXbXc", "a*b*c", 0}, {"acb", "a*b*c", -1}};
  for (auto &c : cases)
    EXPECT_EQ(CMString::compareAsterisk(c.text, c.pattern), c.expected)
        << c.text << " " << c.pattern;
  CMString s("lib.lib(m.obj)");
  EXPECT_EQ(s.find('('), 7);
  EXPECT_EQ(s.reverseFind('.'), 9);
  EXPECT_STREQ(s.mid(8, 5).c_str(), "m.obj");
  EXPECT_STREQ(s.mid(3, 0).c_str(), "");
  EXPECT_EQ(CMString("abc").compareNoCase("ABC"), 0);
  EXPECT_EQ(CMString("abd").compare("abc"), 1);
}

TEST_F(Common, ListsKeepPositionsAcrossBlocks) {
  CMList<int> list(2); // several node blocks
  int v[7] = {0, 1, 2, 3, 4, 5, 6};
  CMPosition pos[7];
  for (int i = 0; i < 7; ++i)
    pos[i] = list.addTail(&v[i]);
  list.removeAt(pos[3]);
  CMPosition n = list.insertBefore(pos[4], &v[3]);
  EXPECT_EQ(*CMList<int>::getAt(n), 3);
  EXPECT_EQ(list.getCount(), 7u);
  int expect = 0;
  for (CMPosition p = list.getHeadPosition(); p;)
    EXPECT_EQ(*CMList<int>::getNext(p), expect++);
  EXPECT_EQ(*CMList<int>::getAt(pos[6]), 6); // positions survive other removals
  EXPECT_EQ(list.findIndex(5), pos[5]);

  CMPtrList ptrs(3);
  for (int i = 6; i >= 0; --i)
    ptrs.addTail(&v[i]);
  ptrs.sort([](const void *a, const void *b) { return *(const int *)a - *(const int *)b; });
  int i = 0;
  for (CMPosition p = ptrs.getHeadPosition(); p;)
    EXPECT_EQ(*static_cast<int *>(ptrs.getNext(p)), i++);
  EXPECT_EQ(ptrs.getAt(nullptr), nullptr);
  EXPECT_EQ(ptrs.findIndex(&v[4]), 4);
}

TEST_F(Common, OverlapRangeCodes) {
  uint64_t s, e;
  uint32_t n;
  EXPECT_EQ(getOverlapRange(10, 5, 0, 1), 3);
  EXPECT_EQ(getOverlapRange(0x200, 0x2FF, 0x100, 0x1FF), 1);
  EXPECT_EQ(getOverlapRange(0x100, 0x1FF, 0x200, 0x2FF), 2);
  EXPECT_EQ(getOverlapRange(0x100, 0x1FF, 0x180, 0x2FF, &s, &e, &n), 0);
  EXPECT_EQ(s, 0x180u);
  EXPECT_EQ(e, 0x1FFu);
  EXPECT_EQ(n, 0x80u);
}

TEST_F(Common, GeneratedAndReservedNames) {
  EXPECT_TRUE(isDivideSctName("$text_part01"));
  EXPECT_FALSE(isDivideSctName("$_part01")); // not longer than 8
  EXPECT_FALSE(isDivideSctName("text_part01"));
  EXPECT_TRUE(isFetchSctName("$text_fetch02"));
  EXPECT_FALSE(isFetchSctName("$text_fetchX2"));
  EXPECT_TRUE(isOtherToolReservedName(36, "_GHS_x"));
  EXPECT_FALSE(isOtherToolReservedName(197, "_GHS_x"));
  EXPECT_TRUE(isOtherToolReservedName(197, ".rela.iar.x"));
  EXPECT_TRUE(isRequiredReservedName(197, ".monitor2"));
  EXPECT_FALSE(isRequiredReservedName(36, ".monitor2"));
}

TEST_F(Common, NumberConversions) {
  uint32_t v;
  int64_t ll;
  EXPECT_EQ(convertHexToULong("ffFF0000", &v), 0);
  EXPECT_EQ(v, 0xFFFF0000u);
  EXPECT_EQ(convertHexToULong("", &v), 1);
  EXPECT_EQ(convertHexToULong("100000000", &v), 2);
  EXPECT_EQ(convertHexToULong("12g", &v), 3);
  EXPECT_EQ(convertHexToULong("-1", &v), 4);
  EXPECT_EQ(convertHexToLongLong("-10", &ll), 0);
  EXPECT_EQ(ll, -16);
  EXPECT_EQ(convertHexToLongLong("11112222333344445", &ll), -2);
  EXPECT_EQ(convertDecimalToULong("4294967295", &v), 0);
  EXPECT_EQ(convertDecimalToULong("4294967296", &v), -2);
  EXPECT_EQ(convertDecimalToULong("12a", &v), -1);
}

TEST_F(Common, TemporaryDirectoryUnderTlnkTmp) {
  std::string base = makeTempFolder();
  setenv("TLNK_TMP", base.c_str(), 1);
  CMString path;
  ASSERT_TRUE(createTemporaryDirectory("VERTMP_", path));
  unsetenv("TLNK_TMP");
  EXPECT_EQ(path.str().rfind(base + "/VERTMP_", 0), 0u) << path.c_str();
  EXPECT_EQ(path.getAt(path.length() - 1), '/');
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

} // namespace

namespace {

TEST_F(Common, InterruptFlagEndsTheRunOnce) {
  checkInterrupt(); // flag 0: nothing
  interruptFlag = 1;
  EXPECT_FATAL(checkInterrupt(), "F0563410:Interrupt by user");
  EXPECT_EQ(interruptFlag, 2);
  checkInterrupt(); // already handled
}

TEST_F(Common, TotalSizeTextAndBitRanges) {
  CMString text;
  CMMessage::makeTotalSizeText(text, 0x10, 0x200, 0x3000);
  EXPECT_STREQ(text.c_str(), "\nRAMDATA SECTION:  00000010 Byte(s)\nROMDATA SECTION:  00000200 "
                             "Byte(s)\nPROGRAM SECTION:  00003000 Byte(s)\n");
  EXPECT_EQ(checkAddressFromStartAddressToUnsignedBitNum(0x10FF, 0x1000, 8), 1);
  EXPECT_EQ(checkAddressFromStartAddressToUnsignedBitNum(0x1100, 0x1000, 8), 0);
  EXPECT_EQ(checkAddressFromStartAddressToUnsignedBitNum(0xFFFFFFFF, 0, 32), 1);
  EXPECT_EQ(checkAddressFromStartAddressToUnsignedBitNum(0x0FFF, 0x1000, 8), 0);
  EXPECT_INTERNAL_ERROR(checkAddressFromStartAddressToUnsignedBitNum(0, 0, 33), "0303");
}

TEST_F(Common, LanguageIsSetOnce) {
  frame.setLanguage(7);
  EXPECT_EQ(frame.mf_language, 0);
  frame.setLanguage(2);
  frame.setLanguage(3);
  EXPECT_EQ(frame.mf_language, 2);
}

} // namespace
