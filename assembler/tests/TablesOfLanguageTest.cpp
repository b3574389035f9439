// The constant tables of the assembler language: keyword rows, character classes, section
// kinds and predefined sections, address prefixes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "CharTable.h"
#include "KeywordTable.h"
#include "PrefixTable.h"
#include "SectionTables.h"

using namespace LibAsm;

namespace {

int row_count(const KeywordRow *table) {
  int n = 0;
  while (table[n].name[0])
    ++n;
  return n;
}

const KeywordRow *find_row(const char *name) {
  for (int number : keywordTableOrder)
    for (const KeywordRow *row = keyword_table(number); row->name[0]; ++row)
      if (std::strcmp(row->name, name) == 0)
        return row;
  return nullptr;
}

TEST(KeywordTables, RowCountsPerTableAndTotal) {
  const struct {
    int table, rows;
  } expected[] = {{0, 257}, {1, 119}, {2, 140}, {3, 61},  {4, 138},
                  {5, 10},  {6, 3},   {7, 4},   {10, 104}};
  int total = 0;
  for (const auto &e : expected) {
    ASSERT_NE(keyword_table(e.table), nullptr) << e.table;
    EXPECT_EQ(row_count(keyword_table(e.table)), e.rows) << "table " << e.table;
    total += row_count(keyword_table(e.table));
  }
  EXPECT_EQ(total, 836);
  EXPECT_EQ(keyword_table(8), nullptr);
  EXPECT_EQ(keyword_table(9), nullptr);
}

TEST(KeywordTables, SampleRows) {
  const struct {
    const char *name;
    int token;
    int32_t value;
  } rows[] = {
      {"r0", 46, 0},
      {"zero", 46, 0},
      {"r20", 49, 20},
      {"lp", 50, 31},
      {"ep", 48, 30},
      {"mov", 69, 0},
      {".offset", 823, 0},
      {"$endif", 899, 0},
      {"sizeof", 924, 0},
      {"bz9", 523, 0},
      {"jz17", 503, 0},
      {"cmovz", 147, 2},
      {"cmove", 132, 2},
      {"sasfgt", 228, 15},
      {"hsw", 204, 63},
      {"synci", 492, 12},
      {"vshr.h", 633, 0x0A05103F},
      {"vshr.w", 636, 0x0705003F},
      {"ld23.dw", 287, 0},
      {"ld.dw", 287, 0},
      {"vr31", 55, 31},
      {"wr31", 56, 31},
      {"ldm.mp", 371, 0},
      {"stvc.sr", 672, 0},
      {"sttc.sr", 665, 0},
      {"cll", 668, 0},
      {".dshw", 850, 0},
  };
  for (const auto &r : rows) {
    const KeywordRow *row = find_row(r.name);
    ASSERT_NE(row, nullptr) << r.name;
    EXPECT_EQ(row->token, r.token) << r.name;
    EXPECT_EQ(row->value, r.value) << r.name;
  }
  EXPECT_EQ(find_row("br17"), nullptr);
  EXPECT_EQ(find_row("jbr17"), nullptr);
}

TEST(KeywordTables, NamesAreLowerCaseAndShort) {
  for (int number : keywordTableOrder)
    for (const KeywordRow *row = keyword_table(number); row->name[0]; ++row) {
      EXPECT_LT(std::strlen(row->name), 16u);
      for (const char *p = row->name; *p; ++p)
        EXPECT_FALSE(*p >= 'A' && *p <= 'Z') << row->name;
    }
}

TEST(CharacterTable, ClassesTokensAndDigits) {
  const struct {
    int code;
    int cls;
    int token;
    int digit;
  } rows[] = {
      {0, 4, 0xFFFE, 0}, {1, 0, 0, 0},         {9, 4, 0xFFFE, 0},  {10, 4, 956, 0},
      {13, 4, 960, 0},   {26, 0, 0xFFFF, 0},   {27, 4, 0xFFFE, 0}, {' ', 4, 0xFFFE, 0},
      {'!', 3, 927, 0},  {'"', 4, 929, 0},     {'$', 4, 931, 0},   {'%', 3, 932, 0},
      {'.', 1, 945, 0},  {'0', 2, 0, 0},       {'9', 2, 0, 9},     {':', 4, 944, 0},
      {'?', 4, 946, 0},  {'@', 1, 951, 0},     {'A', 1, 0, 10},    {'F', 1, 0, 15},
      {'G', 1, 0, 0},    {'\\', 4, 0xFFFE, 0}, {'_', 1, 0, 0},     {'`', 4, 0xFFFE, 0},
      {'f', 1, 0, 15},   {'|', 3, 955, 0},     {'~', 3, 967, 0},   {127, 0, 0, 0},
      {128, 0, 0, 0},
  };
  for (const auto &r : rows) {
    const CharClassRow &row = charTable[r.code];
    EXPECT_EQ(row.charClass, r.cls) << r.code;
    EXPECT_EQ(row.token, r.token) << r.code;
    EXPECT_EQ(row.digit, r.digit) << r.code;
  }
  EXPECT_EQ(&char_row(200), &charTable[128]);
  int identifiers = 0;
  for (const CharClassRow &row : charTable)
    identifiers += row.charClass == CharIdent;
  EXPECT_EQ(identifiers, 55); // A-Z a-z _ . @
}

TEST(SectionTables, KindsAndPredefinedSections) {
  EXPECT_EQ(sizeof sectionKindTable / sizeof sectionKindTable[0], 38u);
  std::set<int> kinds;
  for (const SectionKindRow &row : sectionKindTable)
    kinds.insert(row.kind);
  EXPECT_EQ(kinds.size(), 38u);
  EXPECT_EQ(*kinds.begin(), 759);
  EXPECT_EQ(*kinds.rbegin(), 796);

  const SectionKindRow *sdata = section_kind_row("sdata");
  ASSERT_NE(sdata, nullptr);
  EXPECT_EQ(sdata->kind, 766);
  EXPECT_EQ(sdata->flags, 0x10000003u);
  EXPECT_EQ(section_kind_row(791)->refusal, PicRefusal::WithoutPic);
  EXPECT_EQ(section_kind_row(790)->type, 8u);
  EXPECT_STREQ(section_kind_row(794)->defaultSection, ".pcconst16");
  EXPECT_EQ(section_kind_row("bogus"), nullptr);

  EXPECT_STREQ(predefinedSections[0].name, "$iop");
  EXPECT_EQ(predefinedSections[0].type, 0x80000000u);
  EXPECT_STREQ(predefinedSections[predefinedSectionsBeforeDebug].name, ".const");
  EXPECT_STREQ(predefinedSections[33].name, ".pctext");
  EXPECT_STREQ(predefinedSections[39].name, ".note.corvane");
  EXPECT_EQ(predefinedSections[39].type, 7u);
  EXPECT_STREQ(versionSection.name, ".version");
  EXPECT_EQ(versionSection.kind, 820);
  EXPECT_STREQ(debugSections[3].name, ".debug_line");
  EXPECT_EQ(debugSections[3].kind, 797);
  EXPECT_STREQ(debugSections[8].name, ".debug_aranges");
}

TEST(PrefixTable, NamesAndPrefixRows) {
  EXPECT_STREQ(prefixOperatorNames[0], "None");
  EXPECT_STREQ(prefixOperatorNames[13], "$(Symbol).n");
  EXPECT_STREQ(prefixOperatorNames[27], "STARTOF");
  EXPECT_STREQ(prefixOperatorNames[28], "SIZEOF");
  EXPECT_EQ(addressPrefixTable[1].operandKind, 19);
  EXPECT_EQ(addressPrefixTable[1].prefixFlag, 0x200000u);
  EXPECT_EQ(addressPrefixTable[5].prefixFlag, 0x20000u);
  EXPECT_EQ(addressPrefixTable[7].operandKind, 0);
  EXPECT_EQ(addressPrefixTable[7].prefixFlag, 0x40000u);
  EXPECT_EQ(addressPrefixTable[11].operandKind, 21);
}

} // namespace
