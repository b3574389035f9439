// Initialisation: the keywords each language mode and family enters, reserved keywords of
// other modes, keyword variants, and the language description kept with the IL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fe_init.h"
#include "sym_env.h"

namespace {

// Token of the keyword symbol of a name; -1 when the name is no keyword.
int keyword_token(const char *name) {
  a_symbol_header *header = find_symbol_header(name, std::strlen(name), nullptr);
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if (s->kind == sk_keyword)
      return s->kind_data.keyword.token;
  return -1;
}

struct a_keyword_case {
  const char *name;
  int mode; // language_mode
  a_target_family family;
  int c99_mode;
  int strict_mode;
  int fp16_on;
  int rtti_on;
  const char *word;
  int token; // -1: not a keyword; 259: reserved
};

const a_keyword_case keyword_cases[] = {
    {"qk500 C90: _Bool", lm_ansi_c, tf_qk500, 0, 0, 0, 0, "_Bool", 106},
    {"qk500 C90: inline", lm_ansi_c, tf_qk500, 0, 0, 0, 0, "inline", 206},
    {"qk500 C90 strict: no _Bool", lm_ansi_c, tf_qk500, 0, 1, 0, 0, "_Bool", -1},
    {"qk500 C90 strict: inline", lm_ansi_c, tf_qk500, 0, 1, 0, 0, "inline", 206},
    {"qk500 fp16", lm_ansi_c, tf_qk500, 0, 0, 1, 0, "__fp16", 187},
    {"qk500 without fp16", lm_ansi_c, tf_qk500, 0, 0, 0, 0, "__fp16", -1},
    {"qk500 C99: no _Complex", lm_ansi_c, tf_qk500, 1, 0, 0, 0, "_Complex", -1},
    {"j9 C99: _Complex", lm_ansi_c, tf_j9, 1, 0, 0, 0, "_Complex", 107},
    {"K&R: no const", lm_kr_c, tf_qk500, 0, 0, 0, 0, "const", -1},
    {"C: no class", lm_ansi_c, tf_qk500, 0, 0, 0, 0, "class", -1},
    {"C++ without rtti: typeid reserved", lm_cplusplus, tf_qk500, 0, 0, 0, 0, "typeid", 259},
    {"C++ with rtti: typeid", lm_cplusplus, tf_qk500, 0, 0, 0, 1, "typeid", 226},
    {"C++: class", lm_cplusplus, tf_qk500, 0, 0, 0, 0, "class", 203},
    {"vt: far", lm_ansi_c, tf_vt, 0, 0, 0, 0, "far", 157},
    {"n22d cpu 1: _far takes the near code", lm_ansi_c, tf_n22d, 0, 0, 0, 0, "_far", 156},
};

class KeywordEntry : public ::testing::TestWithParam<a_keyword_case> {};

TEST_P(KeywordEntry, EntersTheKeywordsOfTheModeAndFamily) {
  const a_keyword_case &c = GetParam();
  a_symbol_test_env env;
  env.start(c.mode);
  target_family = c.family;
  target_cpu_value = 1;
  c99 = c.c99_mode;
  strict = c.strict_mode;
  fp16 = c.fp16_on;
  rtti = c.rtti_on;
  enter_keywords();
  EXPECT_EQ(keyword_token(c.word), c.token) << c.name;
  EXPECT_EQ(env.output(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, KeywordEntry, ::testing::ValuesIn(keyword_cases));

TEST(KeywordEntryMore, ReservedKeywordsCarryMessage560) {
  a_symbol_test_env env;
  env.start(lm_cplusplus);
  namespaces = 0;
  enter_keywords();
  a_symbol_header *header = find_symbol_header("using", 5, nullptr);
  a_symbol *s = header->symbols;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, sk_keyword);
  EXPECT_EQ(s->kind_data.keyword.token, reserved_identifier_token);
  EXPECT_EQ(s->supplement.message_number, 560u);
}

TEST(KeywordEntryMore, N22dSpellsTheInlineKeywordWithAnUnderscore) {
  for (a_target_family family : {tf_n22d, tf_qk500}) {
    a_symbol_test_env env;
    env.start(lm_ansi_c);
    target_family = family;
    enter_keywords();
    EXPECT_STREQ(inline_keyword_spelling, family == tf_n22d ? "_inline" : "inline");
  }
}

TEST(KeywordEntryMore, VariantsAddUnderscores) {
  a_symbol_test_env env;
  env.start(lm_ansi_c);
  enter_keyword_variants(105, "restrict");
  enter_keyword_variants(106, "_Flag");
  EXPECT_EQ(keyword_token("restrict"), 105);
  EXPECT_EQ(keyword_token("__restrict"), 105);
  EXPECT_EQ(keyword_token("__restrict__"), 105);
  EXPECT_EQ(keyword_token("_Flag"), 106);
  EXPECT_EQ(keyword_token("_Flag__"), 106);
  EXPECT_EQ(keyword_token("___Flag"), -1);
}

TEST(KeywordEntryMore, RestrictVariantsOnlyAloneInMicrosoftMode) {
  for (int ms : {0, 1}) {
    a_symbol_test_env env;
    env.start(lm_ansi_c);
    microsoft = ms;
    restrict_keyword_variants = 1;
    enter_keywords();
    EXPECT_EQ(keyword_token("__restrict"), 105);
    EXPECT_EQ(keyword_token("__restrict__"), ms ? -1 : 105);
  }
}

TEST(LanguageDescription, FollowsTheSettings) {
  set_option_defaults();
  language_mode = lm_cplusplus;
  cfront_3_0 = 1;
  signed_chars = 0;
  c99 = 0;
  pack_alignment = 4;
  microsoft = 1;
  microsoft_version = 1400;
  pch_mode = 1;
  parse_templates = 1;
  fill_il_language_description();
  const an_il_language_description &d = il_language_description;
  EXPECT_EQ(d.plain_char_signed, 0);
  EXPECT_EQ(d.cplusplus, 1);
  EXPECT_EQ(d.cfront_independent_cpp, 0);
  EXPECT_EQ(d.kr_c, 0);
  EXPECT_EQ(d.pack_alignment, 4);
  EXPECT_EQ(d.microsoft, 1);
  EXPECT_EQ(d.microsoft_version, 1400);
  EXPECT_EQ(d.templates_parsed, 1);

  language_mode = lm_kr_c;
  pch_mode = 0;
  fill_il_language_description();
  EXPECT_EQ(d.cplusplus, 0);
  EXPECT_EQ(d.kr_c, 1);
  EXPECT_EQ(d.templates_parsed, 0);
  set_option_defaults();
}

} // namespace
