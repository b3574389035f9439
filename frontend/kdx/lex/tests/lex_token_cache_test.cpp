// Token caches, lookahead and error recovery through get_token over small sources, and
// the constants that literal tokens carry.
#include <gtest/gtest.h>

#include <vector>

#include "lex_fixture.h"
#include "const_ints.h"
#include "constants.h"
#include "lexical.h"
#include "macro.h"
#include "preproc.h"
#include "token_cache.h"
#include "sym_env.h"

namespace {

// Drives the lexer over short sources through a_lexer_fixture and watches its global state: the
// current token, its sequence number, position and constant. Building the fixture already makes
// the first token current, so the tests look at it before they call get_token. Caches are filled
// from the current token, and a rescan puts their tokens back in front of the stream. Sequence
// numbers step by two between scanned tokens and show which token came back. The recovery tests
// steer skipping with stop sets or with counters on the stop token stack, and a counter that is
// raised must be lowered again.
std::vector<a_token_kind> codes_of(const a_token_cache &cache) {
  std::vector<a_token_kind> codes;
  // The walk includes the end-of-source entry if the cache has one, so sizes taken from this list
  // count it too.
  for (a_cached_token *t = cache.first; t != nullptr; t = t->next)
    codes.push_back(t->code);
  return codes;
}

// Reads the integer part of the type's variant, so it is valid only while the current token is an
// integer or character constant; the callers check the token first.
an_integer_kind int_kind_of_token() {
  return curr_token_constant.type->variant.integer.int_kind;
}

} // namespace

// The choice depends on base and mode. 32768 is one above the largest 16-bit int: as a decimal it
// moves on to long, but 0x8000 may stop at unsigned int. 2147483648 is 2^31 and misses a 32-bit
// long by one, so C99 goes on to long long while C90 tries unsigned long first. 0x123456789 needs
// 33 bits and therefore long long.
TEST(LexLiteralConstants, IntegerLiteralsTakeTheFirstKindThatHoldsThem) {
  // The target's int has 16 bits, long 32 and long long 64.
  struct {
    const char *text;
    int c99_mode;
    an_integer_kind kind;
    unsigned long long value;
  } cases[] = {
      {"7", 1, ik_int, 7},
      {"32767", 1, ik_int, 32767},
      {"32768", 1, ik_long, 32768},          // decimal stays signed
      {"0x8000", 1, ik_unsigned_int, 0x8000}, // hexadecimal may become unsigned
      {"2147483648", 1, ik_long_long, 2147483648ull},
      {"2147483648", 0, ik_unsigned_long, 2147483648ull}, // C90: unsigned long after long
      {"0x80000000", 1, ik_unsigned_long, 0x80000000ull},
      {"017", 1, ik_int, 15},
      {"1u", 1, ik_unsigned_int, 1},
      {"1l", 1, ik_long, 1},
      {"1ul", 1, ik_unsigned_long, 1},
      {"5ll", 1, ik_long_long, 5},
      {"5ULL", 1, ik_unsigned_long_long, 5},
      {"0xffffffffffffffff", 1, ik_unsigned_long_long, ~0ull},
      // Without C99 (C90, C++98) long long is still there outside strict mode.
      {"5ll", 0, ik_long_long, 5},
      {"9223372036854775807LL", 0, ik_long_long, 0x7fffffffffffffffull},
      {"18446744073709551615ULL", 0, ik_unsigned_long_long, ~0ull},
      {"0x123456789", 0, ik_long_long, 0x123456789ull},
      {"9223372036854775808", 0, ik_unsigned_long_long, 0x8000000000000000ull},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // The constructor scans the literal, so no get_token call is needed before the checks.
    a_lexer_fixture f(std::string(c.text) + "\n", c.c99_mode);
    ASSERT_EQ(curr_token, tok_int_constant);
    EXPECT_EQ(int_kind_of_token(), c.kind);
    EXPECT_EQ(integer_constant_bits(&curr_token_constant), c.value);
    // Taking a wider type must be silent in these rows; the ones that draw a message are in the
    // next test.
    EXPECT_EQ(f.env.output(), "");
  }
}

TEST(LexLiteralConstants, LongLongOutOfReachOnlyUnderStrictWithoutLongLong) {
  struct {
    const char *text;
    int c99_mode;
    bool strict_mode;
    const char *output;
    an_integer_kind kind;
  } cases[] = {
      {"0x123456789", 0, true, "t.c(1):E0520023:Integer constant is too large\n", ik_unsigned_long},
      // "ll" in a literal is nonstandard in C90 as the type is (450).
      {"5ll", 0, true, "t.c(1):W0520450:The type \"long long\" is nonstandard\n", ik_long_long},
      // C99: a decimal literal beyond long long takes unsigned long long with a warning.
      {"18446744073709551615", 1, false,
       "t.c(1):W0521297:Constant is too large for long long; given unsigned long long type "
       "(nonstandard)\n",
       ik_unsigned_long_long},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // A lambda without captures can still use a static local. The assignment stands apart from the
    // declaration because a static's initializer would run only for the first case.
    static bool strict_wanted;
    strict_wanted = c.strict_mode;
    // strict has to be set inside the setup function: the literal is already scanned when the
    // constructor returns, and a later change would come too late for it.
    a_lexer_fixture f(std::string(c.text) + "\n", c.c99_mode, [] { strict = strict_wanted; });
    ASSERT_EQ(curr_token, tok_int_constant);
    // Comparing the whole output also proves that no second message was given.
    EXPECT_EQ(f.env.output(), c.output);
    if (c.kind != ik_unsigned_long) // the too-large constant's kind is not checked
      EXPECT_EQ(int_kind_of_token(), c.kind);
  }
}

// One source line supplies all the constants, so each get_token moves to the next and the order of
// the checks must follow the text.
TEST(LexLiteralConstants, CharacterFloatAndTooLargeConstants) {
  a_lexer_fixture f("'A' L'B' 1.5f 2.0 0x1p4 18446744073709551616\n", 1);
  ASSERT_EQ(curr_token, tok_char_constant);
  EXPECT_EQ(integer_constant_bits(&curr_token_constant), 65u);
  EXPECT_EQ(int_kind_of_token(), ik_int);
  EXPECT_TRUE(curr_token_constant.is_char_constant);
  get_token();
  ASSERT_EQ(curr_token, tok_char_constant);
  EXPECT_EQ(integer_constant_bits(&curr_token_constant), 66u);
  // A wide character takes the target's wchar_t kind, unlike 'A' above, which is an int.
  EXPECT_EQ(int_kind_of_token(), targ_wchar_t_int_kind);
  get_token();
  ASSERT_EQ(curr_token, tok_float_constant);
  EXPECT_EQ(curr_token_constant.kind, ck_float);
  get_token();
  ASSERT_EQ(curr_token, tok_float_constant);
  get_token();
  ASSERT_EQ(curr_token, tok_float_constant);
  get_token();
  // 2^64 fits no type, yet the token still arrives as an integer constant, so a parser can go on
  // after error 23.
  ASSERT_EQ(curr_token, tok_int_constant);
  EXPECT_NE(f.env.output().find("E0520023"), std::string::npos) << f.env.output();
}

TEST(LexStringConcatenation, AdjacentLiteralsAcrossLinesAndCommentsBecomeOne) {
  a_lexer_fixture f("x = \"ab\" /* c */\n  \"c\\n\" \"\" ;\n\"lone\"\n");
  // The fixture stands on "x"; these two calls pass it and the "=" to reach the first string.
  get_token();
  get_token();
  ASSERT_EQ(curr_token, tok_string_literal);
  EXPECT_EQ(curr_token_constant.kind, ck_string);
  // The five are a, b, c, the newline and a single terminating zero. The pieces do not keep
  // terminators of their own, and the empty literal adds nothing.
  ASSERT_EQ(curr_token_constant.variant.string.length, 5u);
  // Both sides are built with an explicit length so that the final zero is compared as well.
  EXPECT_EQ(std::string(curr_token_constant.variant.string.value, 5), std::string("abc\n\0", 5));
  EXPECT_EQ(curr_token_pos.seq, 1u);
  get_token();
  EXPECT_EQ(curr_token, tok_semicolon);
  get_token();
  ASSERT_EQ(curr_token, tok_string_literal);
  // Four letters and the terminator; the semicolon kept this literal from joining the earlier
  // ones.
  EXPECT_EQ(curr_token_constant.variant.string.length, 5u);
  EXPECT_EQ(get_token(), tok_end_of_source);
}

TEST(LexStringConcatenation, WideAndNarrowJoinIntoAWideLiteral) {
  a_lexer_fixture f("L\"a\\x123\" \"b\"\n");
  ASSERT_EQ(curr_token, tok_string_literal);
  // One wide piece makes the whole literal wide, although "b" was written narrow.
  EXPECT_EQ(curr_token_constant.string_char_kind, 1u);
  size_t w = char_kind_size[1];
  ASSERT_GE(w, 2u);
  // The length counts bytes, not characters: a, 0x123, b and the terminator take w bytes each.
  ASSERT_EQ(curr_token_constant.variant.string.length, 4 * w);
  const unsigned char *v =
      reinterpret_cast<const unsigned char *>(curr_token_constant.variant.string.value);
  // Rebuilds element n from w bytes in the target's byte order, lowest byte first. With w = 2,
  // 0x123 is stored as 23 01 on a little-endian target and 01 23 on a big-endian one; for k = 0
  // both cases pick the 23.
  auto element = [&](size_t n) {
    unsigned value = 0;
    for (size_t k = 0; k < w; ++k)
      value |= unsigned(v[n * w + (targ_little_endian ? k : w - 1 - k)]) << (8 * k);
    return value;
  };
  EXPECT_EQ(element(0), unsigned('a'));
  EXPECT_EQ(element(1), 0x123u); // a wide escape keeps its high bits
  EXPECT_EQ(element(2), unsigned('b'));
  EXPECT_EQ(element(3), 0u);
}

TEST(LexTokenCache, RescanTokenCacheConsumesAndReplaysTheCurrentTokenAfter) {
  a_lexer_fixture f("a b c d\n");
  a_token_cache cache;
  init_token_cache(&cache, 0);
  unsigned long first_tsn = curr_tsn;
  // Rescanning an empty cache must leave the current token alone, which the unchanged sequence
  // number shows.
  rescan_token_cache(&cache); // empty: nothing happens, no token read
  EXPECT_EQ(curr_tsn, first_tsn);
  // cache_curr_token copies the current token but does not advance, so each call is paired with a
  // get_token.
  cache_curr_token(&cache); // a
  get_token();
  cache_curr_token(&cache); // b
  get_token();              // c current
  rescan_token_cache(&cache);
  // A cache that is not reusable gives its tokens away when it is rescanned and is empty
  // afterwards.
  EXPECT_EQ(cache.first, nullptr);
  EXPECT_EQ(curr_tsn, first_tsn);
  std::vector<unsigned long> tsns;
  for (; curr_token != tok_end_of_source; get_token())
    tsns.push_back(curr_tsn);
  // The replayed a and b keep their old numbers. Then c, which was current at the rescan, comes
  // back, and d is read from the source.
  EXPECT_EQ(tsns, (std::vector<unsigned long>{first_tsn, first_tsn + 2, first_tsn + 4,
                                              first_tsn + 6}));
  EXPECT_EQ(f.env.output(), "");
}

TEST(LexTokenCache, ReusableCacheReplaysTwiceAndRestoresTheCurrentToken) {
  a_lexer_fixture f("x + 42 ; y\n");
  a_token_cache cache;
  init_token_cache(&cache, 1);
  a_stop_set stop = {};
  // A stop set is indexed by token kind. The semicolon ends the caching, stays current and is not
  // put into the cache.
  stop[tok_semicolon] = 1;
  cache_token_stream(&cache, stop);
  // The marker gives the replay an end that the loops below can see; without it they would run on
  // into the semicolon and y.
  add_end_of_source_token_to_cache(&cache);
  ASSERT_EQ(curr_token, tok_semicolon);
  unsigned long semicolon_tsn = curr_tsn;
  std::vector<a_token_kind> expected = {tok_identifier, tok_plus, tok_int_constant};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    rescan_reusable_token_cache(&cache);
    std::vector<a_token_kind> seen;
    unsigned long long value = 0;
    // This stops at the marker that closes the cache, not at the end of the real source.
    for (; curr_token != tok_end_of_source; get_token()) {
      seen.push_back(curr_token);
      // The constant has to travel with its token, since the global one was overwritten by
      // whatever was read later.
      if (curr_token == tok_int_constant)
        value = integer_constant_bits(&curr_token_constant);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(value, 42u);
    get_token(); // past the cache's end: the token that was current comes back
    EXPECT_EQ(curr_token, tok_semicolon);
    EXPECT_EQ(curr_tsn, semicolon_tsn);
  }
  // Two replays have removed nothing, the end marker included.
  EXPECT_EQ(codes_of(cache), (std::vector<a_token_kind>{tok_identifier, tok_plus,
                                                         tok_int_constant, tok_end_of_source}));
  get_token();
  EXPECT_EQ(curr_token, tok_identifier);
  EXPECT_EQ(get_token(), tok_end_of_source);
}

TEST(LexTokenCache, RescanCopyLeavesTheReusableCacheIntact) {
  a_lexer_fixture f("a ( b ; c ) ; d\n");
  a_token_cache cache;
  init_token_cache(&cache, 1);
  // Caches up to the outer semicolon, closes the cache with an end marker and then replays a copy
  // in front of that semicolon.
  cache_tokens_and_rescan_copy(&cache, 0, 0);
  // The parenthesised ";" does not stop the caching.
  EXPECT_EQ(codes_of(cache),
            (std::vector<a_token_kind>{tok_identifier, tok_lparen, tok_identifier, tok_semicolon,
                                       tok_identifier, tok_rparen, tok_end_of_source}));
  // No end-of-source token shows up between the copied tokens and the semicolon, so the reader
  // sees one unbroken stream.
  EXPECT_EQ(rest_of_stream(),
            (std::vector<a_token_kind>{tok_identifier, tok_lparen, tok_identifier, tok_semicolon,
                                       tok_identifier, tok_rparen, tok_semicolon,
                                       tok_identifier}));
  EXPECT_EQ(codes_of(cache).size(), 7u);
}

TEST(LexTokenCache, UntilMatchingTokenStopsAtTheCloserWithAllDepthsZero) {
  a_lexer_fixture f("( [ ) ] ( ) ) x\n");
  a_token_cache cache;
  init_token_cache(&cache, 0);
  EXPECT_EQ(cache_token_stream_until_matching_token(&cache, 0, 0), 0);
  // "[" is open at the first ")", so only the third ")" closes; it is not cached.
  EXPECT_EQ(curr_token, tok_rparen);
  // The opening parenthesis is cached with the group, but the closer stays current for the caller
  // to consume.
  EXPECT_EQ(codes_of(cache), (std::vector<a_token_kind>{tok_lparen, tok_lbracket, tok_rparen,
                                                         tok_rbracket, tok_lparen, tok_rparen}));
  get_token();
  EXPECT_EQ(curr_token, tok_identifier);
}

TEST(LexTokenCache, UntilMatchingTokenEndsAtEndOfSource) {
  a_lexer_fixture f("{ a ( b\n");
  a_token_cache cache;
  init_token_cache(&cache, 0);
  // Running out of source also returns 0, just like finding the closer, so a caller must look at
  // curr_token to tell the two apart.
  EXPECT_EQ(cache_token_stream_until_matching_token(&cache, 0, 0), 0);
  EXPECT_EQ(curr_token, tok_end_of_source);
  // The four are the tokens as written; no end marker is added here.
  EXPECT_EQ(codes_of(cache).size(), 4u);
}

TEST(LexTokenCache, UnmatchedClosingBraceEndsTheGroup) {
  a_lexer_fixture f("( a } b )\n");
  a_token_cache cache;
  init_token_cache(&cache, 0);
  // The result 1 reports a closing brace that has no opener inside the group. The brace stays
  // current, so the enclosing block can still use it.
  EXPECT_EQ(cache_token_stream_until_matching_token(&cache, 0, 0), 1);
  EXPECT_EQ(curr_token, tok_rbrace);
}

TEST(LexTokenCache, SplitShiftTokenAndCopyTurnTheCopiedShiftIntoAGreater) {
  a_lexer_fixture f("a >> b\n");
  a_token_cache source;
  init_token_cache(&source, 1);
  cache_curr_token(&source); // a
  get_token();
  ASSERT_EQ(curr_token, tok_shift_right);
  unsigned long shift_tsn = curr_tsn;
  // The shift is cached before it is split, so the cache holds it as one token while the live
  // stream sees two.
  cache_curr_token(&source); // >>
  split_shift_token();
  EXPECT_EQ(curr_token, tok_gt);
  EXPECT_EQ(curr_tsn, shift_tsn);
  get_token();
  EXPECT_EQ(curr_token, tok_gt);
  // The second ">" takes the number right after the shift's. It is free because scanned tokens are
  // numbered in steps of two.
  EXPECT_EQ(curr_tsn, shift_tsn + 1);
  get_token();
  cache_curr_token(&source); // b
  add_end_of_source_token_to_cache(&source);

  a_token_cache copy;
  init_token_cache(&copy, 1);
  // The end of the range is exclusive. With the shift numbered t, a is t-2 and the halves of the
  // shift are t and t+1. Ending at t+1 takes just the first half, so the copy gets a ">".
  copy_tokens_from_cache(source.first, shift_tsn - 2, shift_tsn + 1, &copy);
  EXPECT_EQ(codes_of(copy), (std::vector<a_token_kind>{tok_identifier, tok_gt}));
  a_token_cache whole;
  init_token_cache(&whole, 1);
  // From t up to t+2 covers both halves, so the shift stays whole, and b at t+2 is left out.
  copy_tokens_from_cache(source.first, shift_tsn, shift_tsn + 2, &whole);
  EXPECT_EQ(codes_of(whole), (std::vector<a_token_kind>{tok_shift_right}));
}

TEST(LexTokenCache, SplitAndMoveBetweenReusableCaches) {
  a_lexer_fixture f("a b c d\n");
  a_token_cache cache, other;
  init_token_cache(&cache, 1);
  init_token_cache(&other, 1);
  std::vector<unsigned long> tsns;
  for (; curr_token != tok_end_of_source; get_token()) {
    tsns.push_back(curr_tsn);
    cache_curr_token(&cache);
  }
  // No cached token has the number 999: the call returns 0 and leaves the cache whole for the next
  // split.
  EXPECT_EQ(split_token_cache(&cache, &other, 999, 0, 1), 0);
  // Splitting at c leaves a and b behind and closes them with a new end entry; c and d go to the
  // other cache, which gets none.
  ASSERT_EQ(split_token_cache(&cache, &other, tsns[2], 0, 0), 1);
  EXPECT_EQ(codes_of(cache).size(), 3u); // a b end
  EXPECT_EQ(cache.last->code, tok_end_of_source);
  EXPECT_EQ(other.first->tsn, tsns[2]);
  EXPECT_EQ(codes_of(other).size(), 2u);

  a_token_cache moved;
  init_token_cache(&moved, 1);
  // Everything from b onwards leaves the cache, so a alone remains there without an end entry. The
  // receiving cache ends up with three entries, one more than the two handed over.
  move_cached_tokens(cache.first->next, &cache, &moved); // b end
  EXPECT_EQ(codes_of(cache).size(), 1u);
  EXPECT_EQ(codes_of(moved).size(), 3u);
  EXPECT_EQ(moved.first->tsn, tsns[1]);
}

TEST(LexLookahead, PeekingConsumesNothing) {
  a_lexer_fixture f("f ( 1 ) ;\n");
  unsigned long tsn = 0, f_tsn = curr_tsn;
  EXPECT_EQ(peek_next_token(&tsn), tok_lparen);
  // The peeked token already has its final number, while the current token and its number stay as
  // they were.
  EXPECT_EQ(tsn, f_tsn + 2);
  EXPECT_EQ(curr_token, tok_identifier);
  EXPECT_EQ(curr_tsn, f_tsn);
  a_token_kind second = 0;
  // The second token is looked at only if the next one is of the kind asked for; otherwise it
  // comes back as tok_error, as in the call for a semicolon below.
  EXPECT_EQ(peek_next_two_tokens(tok_lparen, &second), tok_lparen);
  EXPECT_EQ(second, tok_int_constant);
  EXPECT_EQ(peek_next_two_tokens(tok_semicolon, &second), tok_lparen);
  EXPECT_EQ(second, tok_error);
  // Each token still arrives exactly once and in order after three peeks.
  EXPECT_EQ(rest_of_stream(), (std::vector<a_token_kind>{tok_identifier, tok_lparen,
                                                          tok_int_constant, tok_rparen,
                                                          tok_semicolon}));
}

TEST(LexLookahead, AcceptAndExpect) {
  a_lexer_fixture f("a ; }\n");
  // A mismatch returns 0 without a message and does not advance, so the next call can still accept
  // the same token.
  EXPECT_EQ(accept_token(tok_semicolon), 0);
  EXPECT_EQ(accept_token(tok_identifier), 1);
  // The second argument is the number of the error to report on a mismatch; here the semicolon
  // matches and is consumed.
  EXPECT_EQ(expect_token(tok_semicolon, 65), 1);
  // "}" is a counted stop: the error is reported, nothing is skipped.
  ++stop_token_stack->stop_token_array[tok_rbrace];
  EXPECT_EQ(expect_token(tok_semicolon, 65), 0);
  EXPECT_EQ(curr_token, tok_rbrace);
  --stop_token_stack->stop_token_array[tok_rbrace];
  EXPECT_NE(f.env.output().find("E0520065"), std::string::npos) << f.env.output();
  // Message 12 speaks of skipped text, and none was skipped because the brace was already a stop.
  EXPECT_EQ(f.env.output().find("0520012"), std::string::npos);
  // The raised counter has to be lowered before this check, which wants all of them back at zero.
  check_all_stop_token_entries_are_reset();
}

TEST(LexRecovery, SkippingStopsAtTheExpectedTokenAndWarnsWhenFarAway) {
  struct {
    const char *name;
    const char *source;
    bool warning;
  } cases[] = {
      {"same line", "f ( a b ; x\n", false},
      {"three lines on", "f ( a\nb\nc\nd ; x\n", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    a_lexer_fixture f(c.source);
    // The test gets a stack entry of its own, so its semicolon counter does not touch the entry
    // below.
    push_stop_token_stack();
    ++stop_token_stack->stop_token_array[tok_semicolon];
    get_token(); // "("
    get_token(); // "a"
    // The current token is "a", not the ")" asked for: error 18 is reported, then tokens are
    // skipped up to the counted semicolon.
    EXPECT_EQ(expect_token(tok_rparen, 18), 0);
    EXPECT_EQ(curr_token, tok_semicolon);
    std::string out = f.env.output();
    EXPECT_NE(out.find("E0520018"), std::string::npos) << out;
    EXPECT_EQ(out.find("0520012") != std::string::npos, c.warning) << out;
    --stop_token_stack->stop_token_array[tok_semicolon];
    pop_stop_token_stack();
  }
}

TEST(LexRecovery, SkippingPassesOverNestedGroups) {
  a_lexer_fixture f("a ( ; ) [ ; ] ; b\n");
  a_stop_set stop = {};
  stop[tok_semicolon] = 1;
  // The semicolons inside ( ) and [ ] are passed over, and the third one stops the skip. Reading b
  // next proves that it was the outer one.
  EXPECT_EQ(skip_to_stop_token(stop, 0), tok_semicolon);
  get_token();
  EXPECT_EQ(curr_token, tok_identifier);
}

TEST(LexRecovery, FlushGivesUpTwoLinesAfterTheOpener) {
  a_lexer_fixture f("( a\nb\nc\nd )\n");
  EXPECT_EQ(flush_until_matching_token(), tok_identifier);
  EXPECT_EQ(curr_token_pos.seq, 4u);
  a_lexer_fixture g("( ( x ) y\n)\n");
  EXPECT_EQ(flush_until_matching_token(), tok_rparen);
  EXPECT_EQ(curr_token_pos.seq, 2u);
}

TEST(LexRecovery, FunctionBodiesAreCachedWithTheirClosingBrace) {
  struct {
    const char *name;
    const char *source;
    int ctor;
    bool result;
    size_t cached; // tokens, the end-of-source entry included
  } cases[] = {
      {"plain body", "{ f ( ) ; { } } next\n", 0, true, 9},
      {"not a body", "x { }\n", 0, false, 0},
      {"initializer refused", ": a ( 1 ) { }\n", 0, false, 0},
      {"initializer allowed", ": a ( 1 ) { }\n", 1, true, 8},
      {"unbalanced", "{ a ; \n", 0, false, 4},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    a_lexer_fixture f(c.source);
    a_token_cache cache;
    init_token_cache(&cache, 1);
    // The outputs start with values that a successful call must replace, so a result that was
    // never written shows up.
    int unbalanced = -1;
    unsigned long first = 1, last = 1;
    a_source_position body{9, 9}, end{9, 9};
    unsigned long start_tsn = curr_tsn;
    EXPECT_EQ(cache_function_body_tokens(&cache, c.ctor, &unbalanced, &first, &last, &body, &end),
              c.result);
    EXPECT_EQ(codes_of(cache).size(), c.cached);
    EXPECT_EQ(end.seq, 0u);
    if (c.cached == 0) {
      // A refusal must consume nothing, so that the caller can parse the same tokens in another
      // way.
      EXPECT_EQ(curr_tsn, start_tsn);
      continue;
    }
    // The unbalanced source returns false too, but its tokens are cached: "{", "a", ";" and the
    // end entry. The flag separates it from a plain refusal.
    EXPECT_EQ(unbalanced, c.result ? 0 : 1);
    EXPECT_EQ(first, start_tsn);
    EXPECT_EQ(cache.last->code, tok_end_of_source);
    if (c.result) {
      EXPECT_EQ(cache.last->code, tok_end_of_source);
      // The end entry has no part in this, and the first token is at distance 0, hence the minus
      // 2. The plain body has 8 tokens and 9 entries, so its closing brace is numbered start +
      // 2*7.
      EXPECT_EQ(last, start_tsn + 2 * (c.cached - 2));
      EXPECT_EQ(body.seq, 1u);
    }
  }
}

TEST(LexTokenStream, ContextKeywordsAndNonstandardCharacters) {
  a_lexer_fixture f("abstract other\n");
  EXPECT_FALSE(identifier_as_token(116, "abstrac"));
  // Both the spelling and the full length must match; "abstrac" was refused above. A match changes
  // the kind of the current token in place and reads nothing.
  EXPECT_TRUE(identifier_as_token(116, "abstract"));
  EXPECT_EQ(curr_token, 116);
  get_token();
  EXPECT_FALSE(identifier_as_token(116, "abstract"));
  EXPECT_EQ(curr_token, tok_identifier);
  for (int c : {0, 8, 13, 31, int('$'), int('@'), int('`'), 127, 128, 255})
    EXPECT_TRUE(is_nonstandard_char(c)) << int(c);
  // Among the control characters tried, tab, newline and form feed count as standard, but carriage
  // return (13) does not.
  for (int c : {9, 10, 12, int(' '), int('a'), int('_'), int('#'), int('~')})
    EXPECT_FALSE(is_nonstandard_char(c)) << int(c);
}

TEST(LexTokenCache, PreprocessingTokensKeepTheirTextAndLeftoversAreDropped) {
  a_lexer_fixture f("alpha + beta ;\n");
  a_token_cache cache;
  init_token_cache(&cache, 0);
  // The mode in force while a token is cached decides its form: alpha and "+" are stored as text,
  // while beta is cached after the mode is switched off and stays an ordinary token.
  pp_token_mode = 1;
  cache_curr_token(&cache); // alpha
  get_token();
  cache_curr_token(&cache); // +
  get_token();
  pp_token_mode = 0;
  cache_curr_token(&cache); // beta
  get_token();              // ";"
  ASSERT_EQ(cache.first->extra_kind, ctk_pp_text);
  EXPECT_STREQ(cache.first->extra.text.start, "alpha");

  // Replayed in preprocessing-token mode, the text comes back.
  a_token_cache copy;
  init_token_cache(&copy, 0);
  // The end is exclusive, so the number of the last token leaves beta out and the copy holds alpha
  // and "+".
  copy_tokens_from_cache(cache.first, cache.first->tsn, cache.last->tsn, &copy);
  pp_token_mode = 1;
  rescan_token_cache(&copy);
  ASSERT_NE(curr_token_start, nullptr);
  // The text is taken by start and length; nothing here relies on a terminator after it.
  EXPECT_EQ(std::string(curr_token_start, curr_token_len), "alpha");
  get_token();
  EXPECT_EQ(std::string(curr_token_start, curr_token_len), "+");
  get_token(); // ";" again
  pp_token_mode = 0;
  EXPECT_EQ(curr_token, tok_semicolon);

  // Outside that mode, leftover preprocessing tokens are dropped with message 12.
  rescan_token_cache(&cache);
  EXPECT_EQ(curr_token, tok_identifier);
  // beta starts at column 9 of "alpha + beta", which shows that both text tokens before it were
  // dropped.
  EXPECT_EQ(curr_token_pos.column, 9); // "beta"
  std::string out = f.env.output();
  EXPECT_NE(out.find("0520012"), std::string::npos) << out;
  get_token();
  EXPECT_EQ(curr_token, tok_semicolon);
}

TEST(LexLookahead, PragmaTokenScanReportsLeftoversAndRestoresTheStream) {
  struct {
    const char *name;
    int consumed; // tokens the pragma parser reads
    // Nonzero suppresses the message about leftover tokens, which are dropped all the same.
    int quiet;
    bool error;
  } cases[] = {
      {"all consumed", 2, 0, false},
      {"extra text", 1, 0, true},
      {"extra text, quiet", 0, 1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    a_lexer_fixture f("pack ( 2 ) x\n");
    a_token_cache pragma;
    init_token_cache(&pragma, 1);
    pp_token_mode = 1; // pragma tokens are collected as preprocessing tokens
    cache_curr_token(&pragma); // pack
    get_token();
    cache_curr_token(&pragma); // (
    get_token();
    pp_token_mode = 0;
    add_end_of_source_token_to_cache(&pragma);
    unsigned long resume_tsn = curr_tsn;
    a_stop_token_stack_entry *bottom = stop_token_stack;
    begin_pragma_token_scan(&pragma, 1);
    EXPECT_NE(stop_token_stack, bottom);
    EXPECT_EQ(std::string(curr_token_start, curr_token_len), "pack");
    // Two reads pass "pack" and "(" and reach the end marker. One read leaves "(" over, which is
    // error 14 unless the quiet flag is set.
    for (int i = 0; i < c.consumed; ++i)
      get_token();
    end_pragma_token_scan(c.quiet);
    // Whatever was left over, the end of the scan must restore the stop stack, the token mode and
    // the current token together.
    EXPECT_EQ(stop_token_stack, bottom);
    EXPECT_EQ(pp_token_mode, 0);
    EXPECT_EQ(curr_tsn, resume_tsn);
    EXPECT_EQ(curr_token, tok_int_constant);
    EXPECT_EQ(f.env.output().find("E0520014") != std::string::npos, c.error) << f.env.output();
  }
}
