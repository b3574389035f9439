// The name tables of the usage record: size and a sample of rows of each.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "uploaddata/usage_names.h"
#include "uploaddata/usage_record.h"

namespace {

int table_size(const char *const *table) {
  int n = 0;
  while (*table[n] != '\0')
    ++n;
  return n;
}

struct a_table_case {
  const char *title;
  const char *const *table;
  int size;
  int index;
  const char *name;
};

TEST(UsageNameTables, SizesAndSampleRows) {
  const a_table_case cases[] = {
      {"C90", usage_names_c90_library, 215, 0, "assert"},
      {"C90", usage_names_c90_library, 215, 115, "memcpy"},
      {"C90", usage_names_c90_library, 215, 214, "wctrans"},
      {"C99", usage_names_c99_library, 288, 0, "isblank"},
      {"C99", usage_names_c99_library, 288, 287, "iswblank"},
      {"QK500 library", usage_names_qk500_library, 32, 2, "_INITSCT_QK"},
      {"QK500 intrinsics", usage_names_qk500_intrinsics, 41, 0, "__nop"},
      {"QK500 intrinsics", usage_names_qk500_intrinsics, 41, 40, "__stch"},
      {"ZM16 library", usage_names_zm16_library, 67, 66, "_COM_strstr_ff"},
      {"ZM16 intrinsics", usage_names_zm16_intrinsics, 26, 25, "__not1"},
      {"VT library", usage_names_vt_library, 68, 67, "wcstold"},
      {"VT intrinsics", usage_names_vt_intrinsics, 109, 63, "max"},
      {"VT intrinsics", usage_names_vt_intrinsics, 109, 108, "get_extb"},
  };
  for (const a_table_case &c : cases) {
    ASSERT_EQ(table_size(c.table), c.size) << c.title;
    EXPECT_STREQ(c.table[c.index], c.name) << c.title << " row " << c.index;
  }
}

TEST(UsageNameTables, LoadingStopsAtTheEmptyNameAndKeepsEachNameOnce) {
  a_usage_name_set set;
  load_usage_name_table(&set, usage_names_c90_library);
  load_usage_name_table(&set, usage_names_c99_library);
  // The C99 table repeats 21 of the C90 names.
  EXPECT_EQ(set.size(), 215u + 288u - 21u);
  EXPECT_EQ(set.count(""), 0u);
}

} // namespace
