// get_token over small sources: alternative tokens, the end-of-source position, comment
// counts, names that get_token itself reports, and the MISRA-2012 marks on constants.
#include <gtest/gtest.h>

#include "const_ints.h"
#include "literals.h"
#include "misra.h"
#include "lex_fixture.h"
#include "numbers.h"

namespace {

TEST(LexGetToken, AlternativeTokens) {
  struct {
    const char *text;
    int alternative;
    std::vector<a_token_kind> codes;
  } cases[] = {
      {"<% %> <: :>", 1, {tok_lbrace, tok_rbrace, tok_lbracket, tok_rbracket}},
      {"a<:1:>", 1, {tok_identifier, tok_lbracket, tok_int_constant, tok_rbracket}},
      {"<%>", 1, {tok_lbrace, tok_gt}},
      {"%:%: %:", 1, {tok_error, tok_error}}, // no directive here
      {"<% %>", 0, {tok_lt, tok_percent, tok_percent, tok_gt}},
      {"<:", 0, {tok_lt, tok_colon}},
  };
  static int alternative;
  for (const auto &c : cases) {
    alternative = c.alternative;
    a_lexer_fixture lexer(std::string(c.text) + "\n", 0,
                          [] { alternative_tokens = alternative; });
    EXPECT_EQ(rest_of_stream(), c.codes) << c.text;
  }
}

TEST(LexGetToken, AlternativeDirectiveIntroducer) {
  a_lexer_fixture lexer("%:define X 7\n%:define CAT(a, b) a %:%: b\nX CAT(1, 2)\n");
  a_boolean error = false;
  for (int expected : {7, 12}) {
    EXPECT_EQ(curr_token, tok_int_constant);
    EXPECT_EQ(large_int_to_int(&curr_token_constant.variant.integer_value, true, &error),
              expected);
    get_token();
  }
}

TEST(LexGetToken, CppColonAfterAlternativeBracketWarns) {
  a_lexer_fixture lexer("a<::b;\nc<:::d;\ne<::>;\n", 0, [] { language_mode = lm_cplusplus; });
  rest_of_stream();
  std::string out = lexer.env.output();
  EXPECT_NE(out.find("(1):W0520722"), std::string::npos) << out;
  EXPECT_EQ(out.find("(2):W0520722"), std::string::npos) << out; // ":" follows
  EXPECT_EQ(out.find("(3):W0520722"), std::string::npos) << out; // ">" follows
}

TEST(LexGetToken, EndOfSourceSitsOnTheLastCharacter) {
  struct {
    const char *text;
    a_seq_number seq;
    unsigned short column;
  } cases[] = {{"ab\ncde\n", 2, 3}, {"ab\ncde", 2, 3}, {"ab\n\n", 2, 0}, {"x \\\nyz\n", 2, 2}};
  for (const auto &c : cases) {
    a_lexer_fixture lexer(c.text);
    rest_of_stream();
    EXPECT_EQ(curr_token_pos.seq, c.seq) << c.text;
    EXPECT_EQ(curr_token_pos.column, c.column) << c.text;
  }
}

// The count is taken when get_token starts: comments up to the previous token.
TEST(LexGetToken, CommentsBeforeEachTokenAreCounted) {
  a_lexer_fixture lexer("/* a */ x /* b */ // c\n y z\n");
  EXPECT_EQ(comments_before_token, 0);
  get_token(); // y
  EXPECT_EQ(comments_before_token, 1);
  get_token(); // z
  EXPECT_EQ(comments_before_token, 3);
}

TEST(LexGetToken, VaArgsOutsideAMacroIsAnErrorWhenVariadicMacrosAreOn) {
  for (int variadic : {0, 1}) {
    static int on;
    on = variadic;
    a_lexer_fixture lexer("int __VA_ARGS__;\n", 0, [] { variadic_macros = on; });
    rest_of_stream();
    std::string out = lexer.env.output();
    EXPECT_EQ(out.find("(1):E0520969") != std::string::npos, variadic == 1) << out;
  }
}

TEST(LexGetToken, UnimplementedKeywordIsReportedOnceAndStaysAnIdentifier) {
  a_lexer_fixture lexer("__later __later\n", 0, [] {
    strict = 1;
    enter_keyword(259, "__later");
    find_symbol_header("__later", 7, nullptr)->symbols->supplement.message_number = 560;
  });
  EXPECT_EQ(rest_of_stream(), (std::vector<a_token_kind>{tok_identifier, tok_identifier}));
  std::string out = lexer.env.output();
  size_t first = out.find("0560");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("0560", first + 1), std::string::npos) << out;
}

TEST(LexGetToken, HashOutsideADirectiveIsAnErrorToken) {
  a_lexer_fixture lexer("#define S(x) x\na # b\nS(#) c\n");
  EXPECT_EQ(rest_of_stream(), (std::vector<a_token_kind>{tok_identifier, tok_error,
                                                         tok_identifier, tok_error,
                                                         tok_identifier}));
  EXPECT_EQ(error_token_message, 10);
  std::string out = lexer.env.output();
  EXPECT_NE(out.find("(2):E0520010"), std::string::npos) << out;
  EXPECT_NE(out.find("(3):E0520010"), std::string::npos) << out;
}

TEST(LexGetToken, WideCharacterConstantIsRefusedForOneFamily) {
  for (int gkp : {0, 1}) {
    static int family;
    family = gkp ? tf_gkp : tf_qk500;
    a_lexer_fixture lexer("L'x' 'y'\n", 0, [] { target_family = a_target_family(family); });
    rest_of_stream();
    std::string out = lexer.env.output();
    EXPECT_EQ(out.find("E0523128") != std::string::npos, gkp == 1) << out;
  }
}

// MISRA-2012: 0 and 1 that come first from "false", "true" or "NULL" are marked.
TEST(LexGetToken, ConstantsFromFalseTrueAndNullAreMarked) {
  static const char *source = "#define NULL 0\n#define false 0\n#define true 1\n"
                              "#define ONE 1\n#define PAIR 0 0\n#define Z NULL\n"
                              "NULL false true ONE 0 PAIR Z\n";
  const int none = 0, boolean = ccf3_misra_bool_from_macro, null = ccf3_misra_null_from_macro;
  const int expected_2012[] = {null, boolean, boolean, none, none, none, none, none};
  for (int misra : {0, 1}) {
    static int on;
    on = misra;
    a_lexer_fixture lexer(source, 0, [] { misra2012_checking = on; });
    for (int expected : expected_2012) {
      ASSERT_EQ(curr_token, tok_int_constant);
      EXPECT_EQ(curr_token_constant.flags3 & (boolean | null), misra ? expected : 0);
      get_token();
    }
    EXPECT_EQ(curr_token, tok_end_of_source);
  }
  misra2012_checking = 0;
}

TEST(LexGetToken, TrueWithAnotherValueIsNotMarked) {
  a_lexer_fixture lexer("#define true 2\n#define NULL 1\ntrue NULL\n", 0,
                        [] { misra2012_checking = 1; });
  EXPECT_EQ(curr_token_constant.flags3, 0);
  get_token();
  EXPECT_EQ(curr_token_constant.flags3, 0);
  misra2012_checking = 0;
}

} // namespace

// MISRA-2012: the comment-seen flag is set by comments outside skipped lines (directive lines
// included) and by a comment on an #else or #elif line of a skipped group, nothing else.
TEST(LexGetToken, MisraCommentSeenFlag) {
  struct {
    const char *source;
    int seen;
  } cases[] = {
      {"a /* c */ b\nlast\n", 1},
      {"a // c\nlast\n", 1},
      {"#define X 1 /* c */\nlast\n", 1},
      {"#if 0\n#else /* c */\n#endif\nlast\n", 1},
      {"#if 0\n#elif 1 // c\n#endif\nlast\n", 1},
      {"#if 0\n/* c */ x\n#endif\nlast\n", 0},
      {"#if 0\n#if 1\n#else /* c */\n#endif\n#endif\nlast\n", 0},
      {"a b\nlast\n", 0},
  };
  for (const auto &c : cases) {
    for (int misra : {0, 1}) {
      static int on;
      on = misra;
      a_lexer_fixture lexer(c.source, 0, [] { misra2012_checking = on; });
      while (curr_token != tok_end_of_source)
        get_token();
      EXPECT_EQ(misra_comment_seen, misra ? c.seen : 0) << c.source;
      misra2012_checking = 0;
    }
  }
}

// End to end: a carriage return outside literals is a remark, or the strict severity.
TEST(LexCarriageReturn, RemarkOrStrictSeverity) {
  struct {
    const char *options;
    const char *expected;
  } cases[] = {{"--remarks", "t.c(1):M0521381"}, {"--strict", "t.c(1):E0521381"}};
  for (const auto &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), "a \r b\n");
    a_front_end_run run =
        run_front_end(dir, std::string("-m --cpu=qk500 -E ") + c.options + " t.c");
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.options << "\n" << run.err;
  }
}

// End to end: a "/*" inside a comment is remark 9 in active and skipped groups alike;
// with nesting on it opens an inner comment instead.
TEST(LexNestedComment, RemarkAlsoInSkippedGroups) {
  struct {
    const char *options;
    const char *source;
    const char *expected; // "" for no remark
  } cases[] = {
      {"--remarks", "a /* x /* y */ b\n", "t.c(1):M0520009"},
      {"--remarks", "#if 0\n/* x /* y */\n#endif\nb\n", "t.c(2):M0520009"},
      {"--remarks --comment_nest", "a /* x /* y */ */ b\n", ""},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    a_front_end_run run =
        run_front_end(dir, std::string("-m --cpu=qk500 -E ") + c.options + " t.c");
    if (*c.expected == '\0') {
      EXPECT_EQ(run.err.find("0520009"), std::string::npos) << c.source << run.err;
    } else {
      EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.source << run.err;
    }
    EXPECT_NE(run.out.find("b"), std::string::npos) << c.source << run.out;
  }
}

namespace {

void with_unicode_literals() {
  uliterals = 1;
}

TEST(LexUnicodeLiterals, CharacterConstantsTakeTheirKindAndCheckTheirSize) {
  struct {
    const char *text;
    an_integer_kind *kind;
    unsigned long value;
    const char *message; // "" for none
  } cases[] = {
      {"u'a'", &targ_char16_t_int_kind, 'a', ""},
      {"U'\\x1F600'", &targ_char32_t_int_kind, 0x1F600, ""},
      // Errors leave the error constant.
      {"u'\\x1F600'", nullptr, 0, "E0520026"}, // two UTF-16 units
      {"u'\\x110000'", nullptr, 0, "E0521535"},
      {"U'ab'", nullptr, 0, "E0520026"},
      // A wide constant of several characters takes the first, with a warning.
      {"L'ab'", &targ_wchar_t_int_kind, 'a', "W0520026"},
  };
  for (const auto &c : cases) {
    a_lexer_fixture lexer(std::string(c.text) + "\n", 1, with_unicode_literals);
    ASSERT_EQ(curr_token, tok_char_constant) << c.text;
    std::string out = lexer.env.output();
    if (*c.message == '\0')
      EXPECT_EQ(out, "") << c.text;
    else
      EXPECT_NE(out.find(c.message), std::string::npos) << c.text << "\n" << out;
    if (c.kind == nullptr) {
      EXPECT_EQ(curr_token_constant.kind, ck_error) << c.text;
      continue;
    }
    EXPECT_EQ(curr_token_constant.type->variant.integer.int_kind, *c.kind) << c.text;
    a_boolean error = false;
    EXPECT_EQ(large_int_to_unsigned(&curr_token_constant.variant.integer_value, false, &error),
              c.value)
        << c.text;
  }
}

TEST(LexUnicodeLiterals, PrefixesAreIdentifiersWhenTheOptionIsOff) {
  a_lexer_fixture lexer("u'a' U\"b\"\n");
  EXPECT_EQ(rest_of_stream(), (std::vector<a_token_kind>{tok_identifier, tok_char_constant,
                                                         tok_identifier, tok_string_literal}));
}

TEST(LexUnicodeLiterals, Char16StringsAreUtf16) {
  a_lexer_fixture lexer("u\"a\\U0001F600\"\n", 1, with_unicode_literals);
  ASSERT_EQ(curr_token, tok_string_literal);
  EXPECT_EQ(curr_token_constant.string_char_kind, static_cast<unsigned>(lpk_char16));
  ASSERT_EQ(curr_token_constant.variant.string.length, 4 * char_kind_size[2]);
  const unsigned char *bytes =
      reinterpret_cast<const unsigned char *>(curr_token_constant.variant.string.value);
  std::vector<unsigned> units;
  for (int i = 0; i < 4; ++i)
    units.push_back(targ_little_endian ? bytes[2 * i] | (bytes[2 * i + 1] << 8)
                                       : (bytes[2 * i] << 8) | bytes[2 * i + 1]);
  EXPECT_EQ(units, (std::vector<unsigned>{'a', 0xD83D, 0xDE00, 0}));
}

// The elements of the current string constant, each of size bytes in the target's order.
std::vector<unsigned> string_constant_units(size_t size) {
  const unsigned char *bytes =
      reinterpret_cast<const unsigned char *>(curr_token_constant.variant.string.value);
  std::vector<unsigned> units;
  for (size_t at = 0; at + size <= curr_token_constant.variant.string.length; at += size) {
    unsigned unit = 0;
    for (size_t k = 0; k < size; ++k)
      unit |= unsigned(bytes[at + k]) << (8 * (targ_little_endian ? k : size - 1 - k));
    units.push_back(unit);
  }
  return units;
}

TEST(LexUnicodeLiterals, ConcatenatedPiecesKeepEveryElementInTheResultsKind) {
  // Plain pieces before and after a wide one take the wide size.
  a_lexer_fixture lexer("\"a\\xff\" U\"\\U0001F600\" \"bc\"\n", 1, with_unicode_literals);
  ASSERT_EQ(curr_token, tok_string_literal);
  ASSERT_EQ(curr_token_constant.string_char_kind, static_cast<unsigned>(lpk_char32));
  EXPECT_EQ(string_constant_units(char_kind_size[lpk_char32]),
            (std::vector<unsigned>{'a', 0xff, 0x1F600, 'b', 'c', 0}));
}

TEST(LexGetToken, PlainPiecesWithAndWithoutEscapesJoinInOrder) {
  a_lexer_fixture lexer("\"ab\" \"c\\n\" \"\" \"de\" \"\\101\" \"f\"\n");
  ASSERT_EQ(curr_token, tok_string_literal);
  const std::string expected("abc\nde" "Af", 8);
  ASSERT_EQ(curr_token_constant.variant.string.length, expected.size() + 1);
  EXPECT_EQ(std::string(curr_token_constant.variant.string.value, expected.size() + 1),
            expected + '\0');
  EXPECT_EQ(lexer.env.output(), "");
}

TEST(LexGetToken, ThousandsOfAdjacentLiteralsMakeOneString) {
  std::string text, expected;
  for (int i = 0; i < 5000; ++i) {
    std::string piece = "p" + std::to_string(i) + "\\n";
    text += "\"" + piece + "\"" + (i % 7 == 0 ? "\n" : " ");
    expected += "p" + std::to_string(i) + "\n";
  }
  a_lexer_fixture lexer(text + "\n");
  ASSERT_EQ(curr_token, tok_string_literal);
  ASSERT_EQ(curr_token_constant.variant.string.length, expected.size() + 1);
  EXPECT_EQ(std::string(curr_token_constant.variant.string.value, expected.size() + 1),
            expected + '\0');
  get_token();
  EXPECT_EQ(curr_token, tok_end_of_source);
}

TEST(LexUnicodeLiterals, ConcatenationOfCharacterKinds) {
  struct {
    const char *text;
    int c99_mode;
    int kind; // -1: the error constant
    const char *message;
  } cases[] = {
      {"\"a\" U\"b\"", 1, lpk_char32, ""},
      {"\"a\" U\"b\"", 0, lpk_char32, "E0521282"}, // discretionary before C99
      {"L\"a\" \"b\"", 1, lpk_wide, ""},
      {"L\"a\" U\"b\"", 1, -1, "E0521282"},
      {"u\"a\" u\"b\"", 0, lpk_char16, ""},
  };
  for (const auto &c : cases) {
    a_lexer_fixture lexer(std::string(c.text) + "\n", c.c99_mode, with_unicode_literals);
    ASSERT_EQ(curr_token, tok_string_literal) << c.text;
    if (c.kind < 0) {
      EXPECT_EQ(curr_token_constant.kind, ck_error) << c.text;
    } else {
      EXPECT_EQ(curr_token_constant.kind, ck_string) << c.text;
      EXPECT_EQ(curr_token_constant.string_char_kind, static_cast<unsigned>(c.kind)) << c.text;
      EXPECT_EQ(curr_token_constant.variant.string.length, 3 * char_kind_size[c.kind])
          << c.text;
    }
    std::string out = lexer.env.output();
    if (*c.message == '\0')
      EXPECT_EQ(out, "") << c.text;
    else
      EXPECT_NE(out.find(c.message), std::string::npos) << c.text << "\n" << out;
    get_token();
    EXPECT_EQ(curr_token, tok_end_of_source) << c.text;
  }
}

} // namespace

// Assembler-text pragmas: digits start names, and the family decides whether "@" and "."
// or "$" belong to them. Outside that mode the same text scans as C tokens.
TEST(LexGetToken, AssemblerTextNamesFollowTheFamily) {
  struct a_case {
    a_target_family family;
    int asm_mode;
    const char *text;
    std::vector<std::string> tokens;
  };
  const a_case cases[] = {
      {tf_qk500, 1, "1f .text r@h $x", {"1f", ".text", "r@h", "$", "x"}},
      {tf_zm16, 1, "@lo(sym.2) 0x10", {"@lo", "(", "sym.2", ")", "0x10"}},
      {tf_j9, 1, "$1 a$b .L1 @x", {"$1", "a$b", ".", "L1", "@", "x"}},
      // Outside assembler text a number ends at its digits; the "f" is the next token.
      {tf_qk500, 0, "1f .5 a.b", {"1", "f", ".5", "a", ".", "b"}},
  };
  for (const a_case &c : cases) {
    static a_target_family family;
    family = c.family;
    // The first line is read before the mode is set, as a pragma reader would.
    a_lexer_fixture lexer(std::string("first\n") + c.text + "\n", 0,
                          [] { target_family = family; });
    asm_text_mode = c.asm_mode;
    get_token();
    std::vector<std::string> texts;
    for (; curr_token != tok_end_of_source; get_token()) {
      if (c.asm_mode) {
        EXPECT_TRUE(curr_token != tok_int_constant && curr_token != tok_float_constant)
            << c.text;
      }
      texts.push_back(std::string(curr_token_start, size_t(curr_token_len)));
    }
    asm_text_mode = 0;
    EXPECT_EQ(texts, c.tokens) << c.text;
  }
}

// Old-style preprocessing treats an expansion as text: tokens written together in it (a
// comment between them counts as nothing) reach the parsers as one token. Standard
// preprocessing keeps them apart, and a comment in the source itself separates in both.
TEST(LexGetToken, OldStyleExpansionsAreRescannedAsText) {
  static const char *source = "#define cat(a,b) a/**/b\n#define m(a) a-\n"
                              "cat(x,y) p/**/q cat(1,2) m(-)\n";
  struct {
    int old_style;
    std::vector<std::string> tokens;
  } cases[] = {
      {1, {"xy", "p", "q", "12", "--"}},
      {0, {"x", "y", "p", "q", "1", "2", "-", "-"}},
  };
  for (const auto &c : cases) {
    static int old_style;
    old_style = c.old_style;
    a_lexer_fixture lexer(source, 0, [] { old_style_preprocessing = old_style; });
    std::vector<std::string> texts;
    for (; curr_token != tok_end_of_source; get_token())
      texts.push_back(std::string(curr_token_start, size_t(curr_token_len)));
    old_style_preprocessing = 0;
    EXPECT_EQ(texts, c.tokens) << c.old_style;
  }
}

// Binary literals, where the family set-up switches them on: "_" between binary digits is
// skipped; another digit, an "_" at the end or after another "_", and "0b" alone are 3014 at
// the character, and the constant is the error constant.
TEST(LexBinaryLiterals, ConvertOrGive3014AtTheCharacter) {
  struct {
    const char *text;
    unsigned long long value; // when the message is empty
    const char *message;
  } cases[] = {
      {"0b101", 5, ""},
      {"0B1_0", 2, ""},
      {"0b1_0_1u", 5, ""},
      {"0b10_", 0, "t.c(1):E0523014:Invalid binary digit\n"},
      {"0b_1", 0, "t.c(1):E0523014:Invalid binary digit\n"},
      {"0b1__0", 0, "t.c(1):E0523014:Invalid binary digit\n"},
      {"0b102", 0, "t.c(1):E0523014:Invalid binary digit\n"},
      {"0b", 0, "t.c(1):E0523014:Invalid binary digit\n"},
  };
  for (const auto &c : cases) {
    a_lexer_fixture lexer(std::string(c.text) + "\n", 0, [] { binary_literals = true; });
    ASSERT_EQ(curr_token, tok_int_constant) << c.text;
    EXPECT_EQ(lexer.env.output(), c.message) << c.text;
    if (*c.message != '\0') {
      EXPECT_EQ(curr_token_constant.kind, ck_error) << c.text;
    } else {
      a_boolean error = false;
      EXPECT_EQ(large_int_to_unsigned(&curr_token_constant.variant.integer_value, false, &error), c.value)
          << c.text;
    }
    get_token();
    EXPECT_EQ(curr_token, tok_end_of_source) << c.text;
    binary_literals = false;
  }
  // Without the switch "0b1" is no number: 0 followed by the identifier b1.
  a_lexer_fixture lexer("0b1\n");
  EXPECT_EQ(rest_of_stream(), (std::vector<a_token_kind>{tok_int_constant, tok_identifier}));
}
