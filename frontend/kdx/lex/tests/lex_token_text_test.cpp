// Token lists written back as text: blanks where the tokens were separated, constants by
// their values, keywords by their spellings, pragmas in the form they were written in.
#include <gtest/gtest.h>

#include <string>

#include "lex_fixture.h"
#include "token_text.h"

namespace {

// Caches the whole source and writes it back as text.
std::string token_text_of_source(const std::string &source, int c99_mode = 1,
                                 void (*prepare)() = nullptr) {
  a_lexer_fixture f(source, c99_mode, prepare);
  a_token_cache cache;
  init_token_cache(&cache, 1);
  a_source_position start = curr_token_pos;
  // The fixture leaves the first token current, so the loop caches before it advances.
  for (; curr_token != tok_end_of_source; get_token())
    cache_curr_token(&cache);
  // The loop stops on the end token without caching it, so it is added separately.
  add_end_of_source_token_to_cache(&cache);
  start_token_text(&start);
  add_token_list_to_text(cache.first, 0, 0);
  // The text is copied into a std::string, so the result does not depend on the cache or the
  // fixture, both gone after the return.
  std::string text = finish_token_text();
  clear_token_cache(&cache);
  return text;
}

} // namespace

TEST(TokenText, BlanksSeparateTokensExceptBeforeCommaAndSemicolon) {
  struct {
    const char *source;
    const char *text;
  } cases[] = {
      {"f ( a , b ) ;\n", "f ( a, b );"},
      {"f(a,b);\n", "f ( a, b );"},
      {"x+=y->z[2];\n", "x += y -> z [ 2 ];"},
      // A token on a later line gets one blank, a comma or semicolon too.
      {"a\nb\n", "a b"},
      {"a\n,\nb\n;\n", "a , b ;"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(token_text_of_source(c.source), c.text);
  }
}

TEST(TokenText, ConstantsAreWrittenByTheirValues) {
  // 0x10 is 16 and 017 is 1 * 8 + 7 = 15; the string keeps its quotes.
  EXPECT_EQ(token_text_of_source("0x10 017 \"ab\";\n"), "16 15 \"ab\";");
}

TEST(TokenText, RestrictSpellingsAreWrittenAsRestrict) {
  EXPECT_EQ(token_text_of_source("int *restrict p;\n"), "int * restrict p;");
  a_lexer_fixture f("x\n", 1);
  // Kind 105 is built directly instead of being lexed, and must give the same text as the keyword
  // read above.
  a_cached_token *ms_restrict = make_cached_token(105, curr_tsn, &curr_token_pos);
  start_token_text(&curr_token_pos);
  add_token_to_string(ms_restrict);
  EXPECT_STREQ(finish_token_text(), "restrict");
  free_cached_token_list(ms_restrict);
}

TEST(TokenText, TheLimitTsnEndsTheListAndTheFirstTsnStartsIt) {
  a_lexer_fixture f("a b c d\n", 1);
  a_token_cache cache;
  init_token_cache(&cache, 1);
  a_source_position start = curr_token_pos;
  unsigned long tsn_of_c = 0;
  for (; curr_token != tok_end_of_source; get_token()) {
    // The kind is tested first, so the locator's header is read for identifiers only.
    if (curr_token == tok_identifier && std::string(curr_token_locator.header->name) == "c")
      tsn_of_c = curr_tsn;
    cache_curr_token(&cache);
  }
  // Zero as a limit means no limit, so a "c" that was never found would make the calls below write
  // the whole list.
  ASSERT_NE(tsn_of_c, 0u);
  start_token_text(&start);
  // The limit is exclusive: writing stops before "c" itself.
  add_token_list_to_text(cache.first, 0, tsn_of_c);
  EXPECT_STREQ(finish_token_text(), "a b");
  start_token_text(&start);
  // The first tsn is inclusive: "c" opens the text.
  add_token_list_to_text(cache.first, tsn_of_c, 0);
  EXPECT_STREQ(finish_token_text(), "c d");
  clear_token_cache(&cache);
}

TEST(TokenText, PragmasAreWrittenInTheFormTheyWereWrittenIn) {
  EXPECT_EQ(token_text_of_source("a\n#pragma foo bar(1)\nint x;\n"),
            "a #pragma foo bar ( 1 ) int x;");
  EXPECT_EQ(token_text_of_source("a /*ARGSUSED*/ int x;\n"), "a /*ARGSUSED*/ int x;");

  // The operator form, and a kind that keeps its arguments as text.
  a_lexer_fixture f("a\n#pragma foo bar(1)\nint x;\n", 1);
  a_token_cache cache;
  init_token_cache(&cache, 1);
  a_source_position start = curr_token_pos;
  for (; curr_token != tok_end_of_source; get_token())
    cache_curr_token(&cache);
  a_cached_token *entry = cache.first->next;
  ASSERT_EQ(entry->extra_kind, ctk_pragmas);
  a_pending_pragma *pragma = entry->extra.pragmas;
  pragma->flags |= ppf_from_pragma_operator;
  start_token_text(&start);
  add_token_list_to_text(cache.first, 0, 0);
  EXPECT_STREQ(finish_token_text(), "a __pragma(foo bar ( 1 )) int x;");

  // With this flag the text comes from argument_text, so "bar(1)" keeps its own spacing instead of
  // becoming "bar ( 1 )".
  a_pragma_kind_description as_text{};
  as_text.flags = pkf_make_argument_text;
  pragma->description = &as_text;
  pragma->argument_text = "foo bar(1)";
  start_token_text(&start);
  add_token_list_to_text(cache.first, 0, 0);
  EXPECT_STREQ(finish_token_text(), "a __pragma(foo bar(1)) int x;");
  pragma->description = nullptr;
  clear_token_cache(&cache);
}

TEST(TokenText, AnIdentifierWrittenThroughTheOperatorKeepsIt) {
  a_lexer_fixture f("int x;\n", 1);
  a_token_cache cache;
  init_token_cache(&cache, 1);
  a_source_position start = curr_token_pos;
  for (; curr_token != tok_end_of_source; get_token())
    cache_curr_token(&cache);
  // The entry after "int" is the identifier x.
  a_symbol_header *header = cache.first->next->extra.locator.header;
  header->name_flags |= NF_IDENTIFIER_KEYWORD;
  start_token_text(&start);
  add_token_list_to_text(cache.first, 0, 0);
  // The flag sits on the symbol header, not on the cached token, so it is taken back once the text
  // has been built.
  header->name_flags &= ~NF_IDENTIFIER_KEYWORD;
  EXPECT_STREQ(finish_token_text(), "int __identifier(x);");
  clear_token_cache(&cache);
}
