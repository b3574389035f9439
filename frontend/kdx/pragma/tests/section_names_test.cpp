// Section names and their ids: a name entered again gets its first id back, an id gives its
// name back, and a unit with very many sections is entered in linear time.
#include <gtest/gtest.h>

#include <string>

#include "il_test_support.h"
#include "section_table.h"

namespace {

const int many_sections = 200000;

TEST(SectionNames, QkIdsAreGivenInOrderOfFirstUse) {
  start_primary_unit(tf_qk500);
  init_section_table();
  EXPECT_EQ(qk500_section_id_for_name(""), 0);
  for (int i = 0; i < many_sections; ++i)
    ASSERT_EQ(enter_qk_section_name(("s" + std::to_string(i)).c_str()), 101 + i) << i;
  EXPECT_EQ(enter_qk_section_name("s0"), 101);
  EXPECT_EQ(qk500_section_id_for_name("s199999"), 101 + 199999);
  EXPECT_EQ(qk500_section_id_for_name("new"), 101 + many_sections);
  EXPECT_STREQ(section_name_for_id(101, nullptr), "s0");
  EXPECT_STREQ(section_name_for_id(100 + many_sections, nullptr), "s199999");
  for (int unknown : {0, 99, 100, 102 + many_sections, -1})
    EXPECT_STREQ(section_name_for_id(unknown, nullptr), "") << unknown;
  // A new unit starts the list again.
  init_section_table();
  EXPECT_EQ(enter_qk_section_name("s5"), 101);
  EXPECT_STREQ(section_name_for_id(102, nullptr), "");
}

TEST(SectionNames, GeneralTableKeysOnNameAndByteOrder) {
  start_primary_unit(tf_vt);
  init_section_table();
  int conflict = -1;
  int first = enter_section_name(sek_data, "D", "x", 1, &conflict);
  EXPECT_EQ(conflict, 0);
  EXPECT_EQ(enter_section_name(sek_data, "", "Dx", 1, &conflict), first);
  EXPECT_EQ(conflict, 0);
  EXPECT_EQ(enter_section_name(sek_bss, "D", "x", 1, &conflict), first);
  EXPECT_EQ(conflict, 1);
  int big_endian = enter_section_name(sek_data, "D", "x", 0, &conflict);
  EXPECT_NE(big_endian, first);
  EXPECT_EQ(conflict, 0);
  int byte_order = -1;
  EXPECT_STREQ(section_name_for_id(big_endian, &byte_order), "Dx");
  EXPECT_EQ(byte_order, 0);
  for (int i = 0; i < many_sections; ++i)
    ASSERT_EQ(enter_section_name(sek_program, "P", std::to_string(i).c_str(), 1, nullptr),
              big_endian + 1 + i)
        << i;
  EXPECT_EQ(enter_section_name(sek_program, "P", "0", 1, nullptr), big_endian + 1);
  EXPECT_STREQ(section_name_for_id(big_endian + many_sections, nullptr), "P199999");
  // Kinds outside 0-3 always get an entry of their own.
  int si = enter_section_name(sek_si, "", "", 1, nullptr);
  EXPECT_EQ(si, section_table_count() - 1);
  EXPECT_EQ(enter_section_name(sek_si, "", "", 1, nullptr), si + 1);
  init_section_table();
  EXPECT_NE(enter_section_name(sek_program, "P", "0", 1, nullptr), big_endian + 1);
}

} // namespace
