// Size and sample rows of the front end's constant tables (keywords, Japanese texts).
#include <gtest/gtest.h>

#include <cstring>

#include "error_msgs.h"
#include "keyword_table.h"

namespace {

const a_keyword_row *find_keyword(const char *text, a_keyword_condition condition) {
  for (int i = 0; i < keyword_row_count; ++i)
    if (std::strcmp(keyword_rows[i].text, text) == 0 && keyword_rows[i].condition == condition)
      return &keyword_rows[i];
  return nullptr;
}

TEST(KeywordTable, SizeAndSampleRows) {
  EXPECT_EQ(keyword_row_count, 223);
  const struct {
    const char *text;
    a_keyword_condition condition;
    int token;
  } samples[] = {{"auto", kc_always, 63},
                 {"while", kc_always, 94},
                 {"const", kc_not_kr, 67},
                 {"_Bool", kc_qk500_c_not_c99_not_strict, 106},
                 {"inline", kc_qk500_c_not_c99, 206},
                 {"__fp16", kc_qk500_fp16, 187},
                 {"__unaligned", kc_microsoft, 126},
                 {"__indirect_ex", kc_j9_cpu_above_9, 175},
                 {"__callt", kc_zm16, 178},
                 {"__uint16x2", kc_gkp, 197},
                 {"typeid", kc_cpp_rtti_or_reserved, 226},
                 {"xor_eq", kc_cpp_alternative_tokens, 52},
                 {"decltype", kc_cpp0x, 233},
                 {"__identifier", kc_microsoft, 150},
                 {"__based", kc_microsoft, 135},
                 {"__uptr", kc_microsoft, 147},
                 {"__uuidof", kc_microsoft_cpp, 136},
                 {"__super", kc_microsoft_cpp, 141}};
  for (const auto &s : samples) {
    const a_keyword_row *row = find_keyword(s.text, s.condition);
    ASSERT_NE(row, nullptr) << s.text;
    EXPECT_EQ(row->token, s.token) << s.text;
  }
  EXPECT_EQ(keyword_rows[0].token, 63); // entered first
}

TEST(JapaneseTexts, RowsMatchTheirEnglishRows) {
  int rows = 0;
  for (int i = 0; i < message_catalogue_size; ++i) {
    if (japanese_message_texts[i] == nullptr)
      continue;
    ++rows;
    // A Japanese row exists only where an English row does, with the same fill-ins.
    ASSERT_NE(english_message_texts[i], nullptr) << i;
    int en = 0, ja = 0;
    for (const char *p = english_message_texts[i]; *p; ++p)
      en += *p == '%';
    for (const char *p = japanese_message_texts[i]; *p; ++p)
      ja += *p == '%';
    EXPECT_EQ(en, ja) << i;
  }
  EXPECT_GE(rows, 500);
  EXPECT_STREQ(japanese_message_texts[1508], "エラーの上限に達しました。");
}

} // namespace
