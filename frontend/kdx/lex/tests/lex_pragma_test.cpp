// Pending pragmas: lint comments and #pragma lines become pending pragmas attached to the
// token that follows; token caches carry them and hand them back when replayed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lex_fixture.h"
#include "lexical.h"
#include "macro.h"
#include "pragma.h"
#include "preproc.h"
#include "token_cache.h"
#include "sym_env.h"

namespace {

struct a_kept_pragma {
  int kind; // -1: a #pragma line not recognised yet
  unsigned long count;
  unsigned long line_seq;
  std::string name;
};

std::vector<a_kept_pragma> describe(const a_pending_pragma *list) {
  std::vector<a_kept_pragma> out;
  for (const a_pending_pragma *p = list; p != nullptr; p = p->next)
    out.push_back({p->description != nullptr ? p->description->kind : -1, p->kind_word,
                   p->directive_position.seq, p->name != nullptr ? p->name : ""});
  return out;
}

size_t length(const a_pending_pragma *list) {
  size_t n = 0;
  for (; list != nullptr; list = list->next)
    ++n;
  return n;
}

TEST(LexLintComments, BecomePragmasForTheNextConstruct) {
  struct {
    const char *comment;
    int kind; // -1: none
    unsigned long count;
  } cases[] = {
      {"/* ARGSUSED */", pk_argsused, 0},
      {"/*\tNOTREACHED*/", pk_notreached, 0},
      {"/*VARARGS2*/", pk_varargs, 2},
      {"/* VARARGS  12 more */", pk_varargs, 12},
      {"/* VARARGS */", pk_varargs, 0},
      {"/* VARARGS 99999 */", pk_varargs, 0}, // too large: no count
      {"/* VARARGS 32767 */", pk_varargs, 32767},
      {"/* ARGSUSEDX */", -1, 0}, // a letter follows the word
      {"/* ARGSUSED1 */", pk_argsused, 0},
      {"/* note: ARGSUSED */", -1, 0},
  };
  for (const auto &c : cases) {
    a_lexer_fixture lexer(std::string("int a;\n") + c.comment + "\nint f();\n");
    // The comment is read while the token after "a" is scanned ... ";" then "int".
    while (curr_token != tok_end_of_source && pending_pragma_list == nullptr &&
           curr_construct_pragmas == nullptr)
      get_token();
    std::vector<a_kept_pragma> seen = describe(pending_pragma_list);
    if (c.kind < 0) {
      EXPECT_TRUE(seen.empty()) << c.comment;
      continue;
    }
    ASSERT_EQ(seen.size(), 1u) << c.comment;
    EXPECT_EQ(seen[0].kind, c.kind) << c.comment;
    EXPECT_EQ(seen[0].count, c.count) << c.comment;
    EXPECT_EQ(seen[0].line_seq, 2u) << c.comment;
    EXPECT_EQ(curr_token, tok_identifier) << c.comment; // "int" is not a keyword here
    // A construct that starts at this token takes the pragma.
    EXPECT_TRUE(select_curr_construct_pragmas(false)) << c.comment;
    EXPECT_EQ(pending_pragma_list, nullptr) << c.comment;
    a_pending_pragma *taken = take_curr_construct_pragmas();
    EXPECT_EQ(length(taken), 1u) << c.comment;
    free_pragma_list(taken);
  }
}

TEST(LexLintComments, NotInDirectivesOrSkippedGroups) {
  a_lexer_fixture lexer("#define M /* ARGSUSED */ 1\n#if 0\n/* NOTREACHED */\n#endif\nM\n");
  while (curr_token != tok_end_of_source)
    get_token();
  EXPECT_EQ(pending_pragma_list, nullptr);
  EXPECT_EQ(curr_construct_pragmas, nullptr);
}

TEST(LexPragmaDirective, HandsItsPragmaToThePendingList) {
  a_lexer_fixture lexer("#pragma section text \"abc\"\nint x;\n");
  // The first token "int" came after the directive.
  std::vector<a_kept_pragma> seen = describe(pending_pragma_list);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, -1);
  EXPECT_EQ(seen[0].name, "section");
  EXPECT_STREQ(pending_pragma_list->argument_text, "text \"abc\"");
  // Its tokens follow the name and end with an end-of-source token.
  std::vector<std::string> texts;
  for (a_cached_token *t = pending_pragma_list->tokens.first; t != nullptr; t = t->next)
    texts.push_back(t->code == tok_end_of_source ? "<end>"
                                                 : std::string(t->extra.text.start,
                                                               t->extra.text.last + 1));
  EXPECT_EQ(texts, (std::vector<std::string>{"text", "\"abc\"", "<end>"}));
  EXPECT_TRUE(pending_pragma_list->tokens.reusable);
  get_token();
  EXPECT_EQ(length(curr_construct_pragmas), 1u);
}

// The pragma operators and #ident reach the same list as #pragma lines.
TEST(LexPragmaDirective, OperatorsAndIdentBecomePendingPragmas) {
  struct {
    const char *source, *name, *arguments;
    std::vector<std::string> tokens;
    bool from_operator;
    int c99_mode; // "_Pragma" is an operator in C99 mode
  } cases[] = {
      {"_Pragma(\"section text \\\"abc\\\"\") int x;\n", "section", "text \"abc\"",
       {"text", "\"abc\"", "<end>"}, false, 1},
      {"#ident \"v1.0\"\nint x;\n", "ident", "\"v1.0\"", {"\"v1.0\"", "<end>"}, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    a_lexer_fixture lexer(c.source, c.c99_mode, [] {
      // The fixture's unit has no predefined macros; the operators are among them.
      macro_init();
      define_predefined_macros("Sun Dec 13 12:00:00 2026");
    });
    // An operator inside a line is read while the token after it is scanned: its pragma
    // may already be handed to the construct that follows.
    const a_pending_pragma *pragma =
        pending_pragma_list != nullptr ? pending_pragma_list : curr_construct_pragmas;
    std::vector<a_kept_pragma> seen = describe(pragma);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, c.name);
    EXPECT_STREQ(pragma->argument_text, c.arguments);
    std::vector<std::string> texts;
    for (a_cached_token *t = pragma->tokens.first; t != nullptr; t = t->next)
      texts.push_back(t->code == tok_end_of_source ? "<end>"
                                                   : std::string(t->extra.text.start,
                                                                 t->extra.text.last + 1));
    EXPECT_EQ(texts, c.tokens);
    EXPECT_EQ((pragma->flags & ppf_from_pragma_operator) != 0, c.from_operator);
  }
}

TEST(LexPragmaCache, CachedTokenCarriesItsPragmasAndReplaysThem) {
  a_lexer_fixture lexer("/* NOTREACHED */ a b\n");
  ASSERT_EQ(length(pending_pragma_list), 1u);
  a_token_cache cache;
  init_token_cache(&cache, 0);
  cache_curr_token(&cache); // "a" with its pragma in front
  EXPECT_EQ(pending_pragma_list, nullptr);
  ASSERT_NE(cache.first, nullptr);
  EXPECT_EQ(cache.first->extra_kind, ctk_pragmas);
  EXPECT_EQ(cache.first->code, tok_error);
  EXPECT_EQ(cache.first->tsn, 0u);
  get_token(); // "b"
  rescan_token_cache(&cache);
  // Replaying "a" puts its pragma back in front of it.
  EXPECT_EQ(curr_token, tok_identifier);
  EXPECT_EQ(length(pending_pragma_list), 1u);
  EXPECT_NE(cached_tokens_pending, 0);
  // A construct starting at "a" takes the pragma.
  EXPECT_TRUE(select_curr_construct_pragmas(false));
  EXPECT_EQ(pending_pragma_list, nullptr);
  a_pending_pragma *taken = take_curr_construct_pragmas();
  EXPECT_EQ(length(taken), 1u);
  free_pragma_list(taken);
}

TEST(LexPragmaCache, ReusableCacheGivesIndependentCopiesEachTime) {
  a_lexer_fixture lexer("/* ARGSUSED */ a b\n");
  a_token_cache cache;
  init_token_cache(&cache, 1);
  cache_curr_token(&cache);
  add_end_of_source_token_to_cache(&cache);
  get_token();
  for (int round = 0; round < 2; ++round) {
    rescan_reusable_token_cache(&cache);
    ASSERT_EQ(length(pending_pragma_list), 1u);
    EXPECT_EQ(pending_pragma_list->flags & ppf_owns_tokens, 0);
    EXPECT_NE(pending_pragma_list, cache.first->extra.pragmas);
    get_token(); // end of source of the cache
    get_token(); // "b" again
    free_pragma_list(take_curr_construct_pragmas());
  }
  EXPECT_EQ(length(cache.first->extra.pragmas), 1u); // the cache's own list is intact
  clear_token_cache(&cache);
}

TEST(LexPragmaRecords, CopiesDoNotOwnTokensAndUpperCaseKindsShareDescriptions) {
  a_pending_pragma *p = add_pending_pragma(pk_varargs, &null_source_position);
  p->kind_word = 3;
  a_pending_pragma *copy = copy_pragma_list(take_pending_pragma_list());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kind_word, 3u);
  EXPECT_EQ(copy->flags & ppf_owns_tokens, 0);
  EXPECT_EQ(p->flags & ppf_owns_tokens, ppf_owns_tokens);
  free_pragma_list(copy);
  free_pragma(p);

  a_pragma_kind_description lower{};
  lower.kind = 32; // interrupt
  lower.binding = pbk_next_construct;
  pragma_kind_table[32] = &lower;
  for (int upper : {71, 182, 183}) {
    a_pending_pragma *q = alloc_pending_pragma(pragma_kind_description(upper));
    EXPECT_EQ(q->description, &lower) << upper;
    free_pragma(q);
  }
  pragma_kind_table[32] = nullptr;
  a_pending_pragma *r = alloc_pending_pragma(pragma_kind_description(71));
  EXPECT_EQ(r->description->kind, 71); // nothing to share while "interrupt" is unknown
  free_pragma(r);
}

TEST(LexPragmaRecords, ImmediateKindsRunWhenTheNextTokenIsRead) {
  static int runs;
  runs = 0;
  a_pragma_kind_description immediate{};
  immediate.kind = 10;
  immediate.binding = pbk_immediate;
  immediate.handler = [](a_pending_pragma *, a_symbol_ptr, a_statement_ptr) { ++runs; };
  a_pending_pragma *p = alloc_pending_pragma(&immediate);
  append_curr_token_pragma(p);
  add_pending_pragma(pk_notreached, &null_source_position);
  process_curr_token_pragmas();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(pending_pragma_list, nullptr);
  // No construct claimed the lint pragma: it is dropped without a message (severity 2).
  EXPECT_EQ(take_curr_construct_pragmas(), nullptr);
  pragma_unit_init();
}

} // namespace
