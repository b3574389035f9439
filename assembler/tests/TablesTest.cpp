// Constant tables: options, operand-kind and register names, debug sections; value syntax.
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceInfo.h"
#include "OptionManager.h"
#include "StartupTables.h"

namespace {

using namespace LibAsm;

TEST(OptionTable, SizeAndSampleRows) {
  ASSERT_EQ(option_table_size(), 33u);
  const OptionTableRow &o = optionTable[4];
  EXPECT_EQ(o.letter, 'o');
  EXPECT_EQ(o.afterLetterKind, 0);
  EXPECT_EQ(o.valueKind, 0);
  const OptionTableRow &plusH = optionTable[3];
  EXPECT_EQ(plusH.letter, 'h');
  EXPECT_EQ(plusH.plus, 1);
  EXPECT_STREQ(optionTable[15].name, "Xreg_mode");
  EXPECT_EQ(optionTable[15].afterLetterKind, 1);
  EXPECT_EQ(optionTable[15].valueKind, 1);
  EXPECT_STREQ(optionTable[32].name, "PARTICULAR");
  EXPECT_EQ(optionTable[33].handler, nullptr);
}

TEST(StartupTables, NamesAndSizes) {
  EXPECT_STREQ(QK500OperandKindNames[0], " ");
  EXPECT_STREQ(QK500OperandKindNames[2], "");
  EXPECT_STREQ(QK500OperandKindNames[67], "");
  EXPECT_STREQ(QK500OperandKindNames[71], "reg");
  EXPECT_STREQ(QK500OperandKindNames[114], "disp23[reg]");
  EXPECT_STREQ(QK500OperandKindNames[129], "-");
  EXPECT_STREQ(ZM16OperandKindNames[43], "A");
  EXPECT_STREQ(ZM16OperandKindNames[45], "C or B");
  EXPECT_STREQ(ZM16OperandKindNames[100], "");
  EXPECT_STREQ(ZM16OperandKindNames[113], "-");
  EXPECT_STREQ(ZM16RegisterNames[0], "X(R0)");
  EXPECT_STREQ(ZM16RegisterNames[17], "???");
  EXPECT_STREQ(ZM16RegisterNames[47], "RB3");
  int unnamed = 0;
  for (const char *name : ZM16RegisterNames)
    unnamed += std::strcmp(name, "???") == 0;
  EXPECT_EQ(unnamed, 24);
  EXPECT_EQ(debug_section_number(".debug_info"), 1);
  EXPECT_EQ(debug_section_number(".rela.debug_pubnames"), 12);
  EXPECT_EQ(debug_section_number(".debug_line"), 0);
  EXPECT_EQ(debug_section_number(".debug_frame"), 0);
  EXPECT_EQ(debug_section_number(".DEBUG_INFO"), 0);
  EXPECT_TRUE(is_debug_relocation_section(6));
  EXPECT_FALSE(is_debug_relocation_section(7));
  EXPECT_STREQ(SettingSourceNames[3], "Device File");
}

TEST(DeviceInfo, NothingIsLoadedWithoutAPath) {
  DeviceInfo info;
  EXPECT_EQ(info.load(""), 2);
  EXPECT_FALSE(info.loaded());
  EXPECT_EQ(info.deviceName(), "NONE");
}

TEST(ValueSyntax, SplitPairs) {
  struct Case {
    const char *text;
    bool fails;
    std::vector<std::string> names;
    std::vector<std::string> values;
  } cases[] = {
      {"a=1,b", false, {"a", "b"}, {"1", ""}},
      {"a=", false, {"a"}, {""}},
      {"-V,-db2=a,b.db2", false, {"-V", "-db2"}, {"", "a,b.db2"}},
      {"-DB2=x=y", false, {"-DB2"}, {"x=y"}},
      {",x", true, {}, {}},
      {"a,", true, {"a"}, {""}},
      {"a=1=2", true, {}, {}},
      {"=1", true, {}, {}},
  };
  for (const Case &c : cases) {
    std::vector<OptionItem> items;
    EXPECT_EQ(split_pairs(c.text, items), c.fails) << c.text;
    ASSERT_EQ(items.size(), c.names.size()) << c.text;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].name, c.names[i]) << c.text;
      EXPECT_EQ(items[i].value, c.values[i]) << c.text;
    }
  }
}

TEST(ValueSyntax, NumbersListsAndSymbols) {
  uint32_t v = 0;
  EXPECT_TRUE(parse_decimal("4294967295", v));
  EXPECT_EQ(v, 4294967295u);
  EXPECT_FALSE(parse_decimal("4294967296", v));
  EXPECT_TRUE(parse_hex("00000000C3A1", v));
  EXPECT_EQ(v, 0xC3A1u);
  EXPECT_FALSE(parse_hex("123456789", v));
  EXPECT_FALSE(parse_hex("", v));
  std::vector<std::string> items;
  EXPECT_FALSE(split_list("a,b", items));
  EXPECT_TRUE(split_list("a,,b", items));
  EXPECT_TRUE(split_list("", items));
  EXPECT_TRUE(is_symbol_name("_a$1"));
  EXPECT_TRUE(is_symbol_name(".L~@"));
  EXPECT_FALSE(is_symbol_name("1x"));
  EXPECT_FALSE(is_symbol_name("a-b"));
  EXPECT_FALSE(is_symbol_name(""));
}

} // namespace
