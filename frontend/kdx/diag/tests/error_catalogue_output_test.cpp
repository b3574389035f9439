// Messages whose texts come from the catalogue's tables print whole: the end-of-scope checks
// report through the real scope stack and diagnostics, in English and in Japanese.
#include <gtest/gtest.h>

#include "sym_env.h"

namespace {

// Each case declares one variable in a fresh routine scope, lets a callback put it into a state of
// use, and closes the scope so that the end-of-scope check reports it. The whole printed line is
// compared, with its code and position, once in English and once in Japanese. The label test takes
// the same path of push, mark and pop with a label symbol.
struct a_wrapup_case {
  const char *name;
  void (*use)(a_symbol *);
  const char *english;
  const char *japanese;
};

std::string run_block_wrapup(const a_wrapup_case &c, bool japanese) {
  a_symbol_test_env env;
  env.start();
  // The parameter case prints as a remark (M0520826), which the default threshold would drop.
  min_severity = es_remark;
  if (japanese)
    use_japanese_messages();
  push_scope(ssk_routine, -1, nullptr, alloc_routine());
  c.use(declare_variable(c.name, 5));
  pop_scope();
  std::string out = env.output();
  // The language is switched back here so that it does not carry over into the next run.
  use_english_messages();
  return out;
}

TEST(MessageCatalogueOutput, UnreferencedEntitiesPrintTheirWholeText) {
  const a_wrapup_case cases[] = {
      {"unused", [](a_symbol *) {},
       "t.c(5):W0520177:Variable \"unused\" was declared but never referenced\n",
       "t.c(5):W0520177:変数 \"unused\" は宣言されましたが一度も参照されていません\n"},
      {"set_only",
       [](a_symbol *s) {
         // Both marks together give 550; a variable with neither gives 177.
         mark_symbol_referenced(s);
         s->supplement.flag_byte |= VSF_SET;
       },
       "t.c(5):W0520550:Variable \"set_only\" was set but never used\n",
       "t.c(5):W0520550:変数 \"set_only\" は設定されましたが一度も使用されていません\n"},
      {"arg", [](a_symbol *s) { s->kind_data.variable->is_parameter = 1; },
       "t.c(5):M0520826:Parameter \"arg\" was never referenced\n",
       "t.c(5):M0520826:パラメータ \"arg\" は一度も参照されていません\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run_block_wrapup(c, false), c.english) << c.name;
    EXPECT_EQ(run_block_wrapup(c, true), c.japanese) << c.name;
  }
}

TEST(MessageCatalogueOutput, LabelUsedButNotDefinedPrintsItsText) {
  a_symbol_test_env env;
  env.start();
  push_scope(ssk_routine, -1, nullptr, alloc_routine());
  // The 3 comes back as the line in the expected message.
  a_locator target = locator_for("L", 3);
  a_boolean quiet = false;
  a_symbol *l = enter_symbol_for_locator(sk_label, &target, routine_scope_index, &quiet);
  link_symbol_and_il_entry(l, alloc_label());
  mark_symbol_referenced(l);
  pop_scope();
  EXPECT_EQ(env.output(), "t.c(3):E0520114:Label \"L\" was referenced but not defined\n");
}

} // namespace
