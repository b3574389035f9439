// The lexer and the statement term list: numbers, names, punctuation, strings and
// character constants.
#include "SourceFixture.h"

#include <string>
#include <vector>

#include "Tokens.h"

using namespace LibAsm;
using qkasm_test::SourceFixture;

namespace {

// The fixture reads short texts through the assembler's own lexer and compares the terms, the
// messages and the reader's position. Everything it works on is reached through shared accessors
// such as data_kind_mask(), source_reader() and token_container(), so a mask or replay mode set by
// one step stays set for the next until something changes it.
class Lexer : public SourceFixture {
protected:
  // The messages are cleared only after loading, so what a test finds in them came from reading
  // the token. The mask is set on each call, which keeps an earlier row's mask from leaking into
  // the next. The rest of the text stays unread, and a following get_token(0) continues right
  // behind the first token.
  OperandTerm first(const std::string &text, uint32_t mask = 0) {
    load(text);
    data_kind_mask() = mask;
    messages.clear();
    return get_token(0);
  }
};

// A malformed number still gives a number term besides its message: "12a" keeps the digits read so
// far and yields 12, while "09" and "0x" yield zero.
TEST_F(Lexer, Numbers) {
  const struct {
    const char *text;
    // The mask decides how wide a literal may be: 0x100000000 keeps only its low 32 bits, which
    // are 0, under mask 0, but its full value under mask 8.
    uint32_t mask;
    // The code does not simply follow the stored value: "0" is IntZero, yet 0x100000000 cut down
    // to 0 is still Int32.
    uint32_t code;
    uint64_t value;
    const char *message; // empty when none
  } cases[] = {
      {"0x1F", 0, Tok::Int32, 31, ""},
      {"017", 0, Tok::Int32, 15, ""},
      {"0b101", 0, Tok::Int32, 5, ""},
      {"0", 0, Tok::IntZero, 0, ""},
      {"7", 0, Tok::Int32, 7, ""},
      {"09", 0, Tok::IntZero, 0, "E0551230:Invalid octal number."},
      {"1Fh", 0, Tok::IntZero, 0,
       "E0551228:Numeric description does not match -base_number option."},
      {"17o", 0, Tok::IntZero, 0, "E0551228"},
      {"101b", 0, Tok::IntZero, 0, "E0551228"},
      {"0x", 0, Tok::IntZero, 0, "E0551232:Invalid hexadecimal number."},
      {"0b", 0, Tok::IntZero, 0, "E0551228"}, // the last letter b is read first
      {"12a", 0, Tok::Int32, 12, "E0551231:Invalid decimal number."},
      {"0x100000000", 0, Tok::Int32, 0, ""},
      {"0x100000000", 8, Tok::Int64, 0x100000000ull, ""},
      {"1e", 0, Tok::Int32, 1, "E0551231"},
  };
  for (const auto &c : cases) {
    OperandTerm t = first(c.text, c.mask);
    ASSERT_EQ(t.kind, 2) << c.text;
    EXPECT_EQ(t.code(), c.code) << c.text;
    EXPECT_EQ(t.record()->value, c.value) << c.text;
    // A row with a message is matched by substring, so the bare number is enough; a row without
    // one demands that nothing at all was reported.
    if (*c.message)
      EXPECT_NE(messages.find(c.message), std::string::npos) << c.text << ": " << messages;
    else
      EXPECT_EQ(messages, "") << c.text;
  }
}

// The value field of a floating literal holds the bit pattern of a double, so the tests copy the
// bytes out instead of converting the integer.
TEST_F(Lexer, FloatLiteralsInFloatStatements) {
  OperandTerm t = first("1.5e-3", 16);
  ASSERT_EQ(t.kind, 2);
  EXPECT_EQ(t.code(), Tok::Float);
  double d;
  std::memcpy(&d, &t.record()->value, sizeof d);
  // Under mask 16 the literal is rounded to float and then widened. 1.5e-3 has no exact binary
  // form, so comparing with the plain double would fail.
  EXPECT_EQ(d, static_cast<double>(static_cast<float>(1.5e-3)));

  // Under mask 32 the literal keeps double precision, so 0.1 compares equal without a detour
  // through float.
  t = first("0f0.1", 32);
  EXPECT_EQ(t.code(), Tok::Double);
  std::memcpy(&d, &t.record()->value, sizeof d);
  EXPECT_EQ(d, 0.1);

  t = first("1.5x", 32);
  EXPECT_NE(messages.find("E0550202:Illegal expression."), std::string::npos) << messages;
}

// A reserved word comes back as kind 1 with its token number, here even in capitals, while any
// other name is kind 2 with its text in the record.
TEST_F(Lexer, NamesKeywordsAndPunctuation) {
  OperandTerm t = first("MOV");
  ASSERT_EQ(t.kind, 1);
  EXPECT_EQ(t.token(), 69);
  t = first("a$b");
  ASSERT_EQ(t.kind, 2);
  EXPECT_STREQ(t.record()->name, "a$b");
  t = first("@x");
  EXPECT_STREQ(t.record()->name, "@x");
  t = first(".L1");
  EXPECT_STREQ(t.record()->name, ".L1");

  // Two-character operators need adjacent characters: "<=" is LessEq, but "< =" stops at Less. The
  // '?' inside the comment row causes no message, although a bare '?' is refused below.
  const struct {
    const char *text;
    uint32_t code;
  } punctuation[] = {
      {"<<", Tok::Shl},   {"<=", Tok::LessEq},          {"< =", Tok::Less},   {"! x", Tok::Not},
      {"!=", Tok::NotEq}, {"&&", Tok::AndAnd},          {"||", Tok::OrOr},    {"==", Tok::Eq},
      {">>", Tok::Shr},   {"; x ? y", Tok::CommentEnd}, {"\\", Tok::NoToken},
  };
  for (const auto &p : punctuation) {
    t = first(p.text);
    ASSERT_EQ(t.kind, 2) << p.text;
    EXPECT_EQ(t.code(), p.code) << p.text;
    EXPECT_EQ(messages, "") << p.text;
  }
  // A refused character gives a term of kind 0, and each of these three has its own message
  // number.
  t = first("?");
  EXPECT_EQ(t.kind, 0);
  EXPECT_NE(messages.find("E0551227:'?' is not allowed."), std::string::npos);
  t = first("~");
  EXPECT_EQ(t.kind, 0);
  EXPECT_NE(messages.find("E0551207:\"~\" is not allowed."), std::string::npos);
  t = first("\x01");
  EXPECT_EQ(t.kind, 0);
  EXPECT_NE(messages.find("E0550201:Illegal character."), std::string::npos);
}

// A word of any length is read whole and leaves the reader just behind it; a punctuation
// token's record carries its own text.
TEST_F(Lexer, LongWordsAndPunctuationTextsAreKeptWhole) {
  // The lengths step across 64 one by one and then go far past it, so both a cut at that size and
  // a slip at its edge would show.
  for (size_t length : {62, 63, 64, 65, 300, 5000}) {
    std::string name(length, 'q');
    // The ends differ from the filling, so a name that lost its first or last character cannot
    // pass as a shorter run of the same letter.
    name[0] = '_';
    name[length - 1] = '9';
    OperandTerm t = first(name + ",x");
    ASSERT_EQ(t.kind, 2) << length;
    EXPECT_EQ(std::string(t.record()->name), name) << length;
    EXPECT_EQ(get_token(0).code(), Tok::Comma) << length;
  }
  for (const char *text : {"<<", "<=", ">>", ">=", "!=", "&&", "||", "==", "(", ")", ",", "+", "-",
                           "[", "]", "#", "%"}) {
    OperandTerm t = first(std::string(text) + "\n");
    ASSERT_EQ(t.kind, 2) << text;
    EXPECT_STREQ(t.record()->name, text);
  }
}

TEST_F(Lexer, ALineWithoutLineFeedEndsAtEndOfInput) {
  // The text is loaded without a line feed, so the name is followed by EndOfInput rather than by
  // the Eol that ends a statement.
  source_reader().loadText("x");
  source_line_number() = 1;
  EXPECT_EQ(get_token(0).kind, 2);
  OperandTerm t = get_token(0);
  EXPECT_EQ(t.code(), Tok::EndOfInput);
}

TEST_F(Lexer, AScanPositionReportsOnce) {
  source_reader().loadText("\x02\n");
  // The position is a pointer into the loaded text, so it can be set again only while that text
  // stays loaded.
  const char *start = source_reader().position();
  messages.clear();
  get_token(0);
  source_reader().setPosition(start);
  get_token(0);
  // Comparing the whole text, not searching in it, proves that the second reading of the same
  // place stayed silent.
  EXPECT_EQ(messages, "E0550201:Illegal character.\n") << messages;
  // A new text (the next source file) starts without remembered positions.
  lexer()->clearScanPositions();
  source_reader().setPosition(start);
  get_token(0);
  EXPECT_NE(messages.find("E0550201:Illegal character.\nE0550201"), std::string::npos);
}

// What a token leaves behind: the term (a name's text for an unentered one, the value
// record's fields for a number or punctuation) and where the reader stands.
std::string token_trace(int mode) {
  OperandTerm t = get_token(mode);
  std::string out = std::to_string(t.kind) + ":";
  if (t.kind == 1)
    out += t.row()->name;
  // A term of kind 2 points either at the shared value record or at a symbol. Only the symbol is
  // named here, since the value record's fields follow for every token.
  if (t.kind == 2 && t.pointer != &value_record())
    out += std::string("symbol ") + t.record()->name;
  if (t.kind == 4)
    out += std::string("text ") + t.record()->name;
  // The record is read after get_token() and for names and keywords too, so a reading that leaves
  // different remains behind is caught even when the term itself agrees.
  const SymbolEntry &v = value_record();
  out += " value " + std::to_string(v.attributes) + "," + std::to_string(v.value) + "," +
         std::to_string(v.length) + "," + (v.name ? v.name : "(none)");
  out += " at " + std::to_string(source_reader().position() - source_reader().start());
  return out;
}

// Names, plain decimal numbers and single punctuation are read in place; a place read a
// second time takes the general reading (quietly). Both must leave the same things behind,
// in every reading mode and for the words the short way leaves to the general one.
TEST_F(Lexer, PlainTokensLeaveWhatTheGeneralReadingLeaves) {
  const char *lines[] = {
      "\tmov r1, r2",
      "\tadd 5, r31",
      "\tmovea 29999, r3, r4",
      "L12:\tbr L12",
      "\tjarl _f$1, lp",
      "\tld.w 4[r6], r7",
      "\tMOV R1, Sp",
      "\t.dw 0, 7, 123456789, 1234567890, 012, 0x1F, 12a, 1e5",
      "a+b-c*(d)/e%f^g&h|i",
      "x==y != z <= << >> >= && || ! =",
      "\"s\" 'c' #x $reg_mode @x .L1 ?",
      "\t.db 1 ; comment",
      "name\r",
      "\t.text",
      "aVeryLongNameOfMoreThanSixtyFourCharactersWrittenInMixedCaseToo_123456789",
      "\x01 x",
  };
  for (const char *line : lines) {
    for (int mode : {0, 1, 3, 4}) {
      for (uint32_t mask : {0u, 8u}) {
        // Remembered places must go before each combination; otherwise the first reading could
        // already take the general way, and that way would be compared with itself.
        lexer()->clearScanPositions();
        load(line);
        data_kind_mask() = mask;
        const char *start = source_reader().position();
        std::vector<std::string> first;
        // Tokens are collected until the text is used up or a term of kind 0 appears, which the
        // trace shows as the prefix "0:". At least one token is read in any case.
        do
          first.push_back(token_trace(mode));
        while (source_reader().position() < source_reader().end() &&
               first.back().rfind("0:", 0) != 0);
        // Going back without clearing the remembered places is what sends the second round through
        // the general reading.
        source_reader().setPosition(start);
        for (size_t i = 0; i < first.size(); ++i)
          EXPECT_EQ(token_trace(mode), first[i])
              << line << " (mode " << mode << ", mask " << mask << ", token " << i << ")";
        // The checks above do not leave the loop on failure, so the mask is put back each time and
        // does not reach a later test.
        data_kind_mask() = 0;
      }
    }
  }
}

TEST_F(Lexer, TermListHandsOutKeptTermsOfItsStatementOnly) {
  TokenContainer &terms = token_container();
  source_reader().loadText("nop 5, r1\nnop 6, r2\n");
  terms.clear();
  source_line_number() = 1;
  EXPECT_EQ(terms.next(0).token(), 189); // nop
  EXPECT_EQ(terms.next(0).record()->value, 5u);
  // pushBack() hands the last term out once more: 5 comes twice, and only then the comma.
  terms.pushBack();
  EXPECT_EQ(terms.next(0).record()->value, 5u);
  EXPECT_EQ(terms.next(0).code(), Tok::Comma);
  // A new line number is a new statement: its terms are read, not the kept ones.
  source_line_number() = 2;
  // The first statement's r1 was never asked for, yet it does not turn up here: the change of line
  // number drops what was left of it.
  EXPECT_EQ(terms.next(0).token(), 189);
  EXPECT_EQ(terms.next(0).record()->value, 6u);
  // In a replay the counter names the statement instead.
  source_reader().loadText("nop 7, r3\n");
  // The second argument is the counter that identifies the replayed statement.
  terms.setReplay(true, 9);
  EXPECT_EQ(terms.next(0).token(), 189); // nop
  EXPECT_EQ(terms.next(0).record()->value, 7u);
  source_line_number() = 3; // no new statement while the counter stays
  EXPECT_EQ(terms.next(0).code(), Tok::Comma);
  // The container is shared, so replay is switched off again to let line numbers identify
  // statements for later users.
  terms.setReplay(false, 0);
}

TEST_F(Lexer, TermListStringsAndCharacterConstants) {
  TokenContainer &terms = token_container();
  load("nop 'A', '', \"text\", '\\n'");
  EXPECT_EQ(terms.next(0).token(), 189); // nop
  OperandTerm t = terms.next(0);
  // A character constant carries its character code as a value, 'A' being 65 and '' being 0, while
  // a double-quoted string is kind 4 with text and length. The calls whose results are dropped
  // step over the commas.
  EXPECT_EQ(t.record()->value, 65u);
  EXPECT_EQ(t.code(), Tok::String);
  terms.next(0);
  EXPECT_EQ(terms.next(0).record()->value, 0u);
  terms.next(0);
  t = terms.next(0);
  ASSERT_EQ(t.kind, 4);
  EXPECT_EQ(std::string(t.record()->name, t.record()->length), "text");
  terms.next(0);
  EXPECT_EQ(terms.next(0).record()->value, 10u);
  // Past the end the end of the statement comes back.
  EXPECT_EQ(terms.next(0).code(), Tok::Eol);
  EXPECT_EQ(terms.next(0).code(), Tok::Eol);

  messages.clear();
  load("nop 'AB'");
  terms.next(0);
  EXPECT_EQ(terms.next(0).kind, 0);
  EXPECT_NE(messages.find("E0551223:Closing single quotation mark is missing."), std::string::npos);

  messages.clear();
  load("nop \"open");
  terms.next(0);
  EXPECT_EQ(terms.next(0).kind, 0);
  EXPECT_NE(messages.find("E0550249:Illegal syntax."), std::string::npos) << messages;

  messages.clear();
  // In mode 4 an unknown word after '$' fails with a message that quotes it, whereas a known one
  // is found in capitals too.
  load("$nokeyword");
  EXPECT_EQ(terms.next(4).kind, 0);
  EXPECT_NE(messages.find("E0550250:Illegal syntax $nokeyword."), std::string::npos) << messages;

  load("$INCLUDE");
  EXPECT_EQ(terms.next(4).token(), Tok::Include);
}

// The argument is a code page number with a leading dot, and the result is the small id that the
// lead and trail byte tests take.
TEST_F(Lexer, CodePageTests) {
  EXPECT_EQ(code_page_id(".932"), 2);
  EXPECT_EQ(code_page_id(".20932"), 3);
  EXPECT_EQ(code_page_id(".65001"), 4);
  EXPECT_EQ(code_page_id(".950"), 5);
  EXPECT_EQ(code_page_id(".936"), 6);
  EXPECT_EQ(code_page_id(".1252"), 1);
  EXPECT_TRUE(is_lead_byte_of(0x81, 2));
  // In Shift-JIS 0xA1 is a single-byte katakana sign, so it must not swallow the byte after it.
  EXPECT_FALSE(is_lead_byte_of(0xA1, 2));
  EXPECT_TRUE(is_lead_byte_of(0x8E, 3));
  // 0x40 is also the ASCII '@', so a trail byte can be told only from the lead byte before it.
  EXPECT_TRUE(is_trail_byte_of(0x40, 2));
  EXPECT_FALSE(is_trail_byte_of(0x7F, 2));
  EXPECT_TRUE(is_trail_byte_of(0x20, 5));
  EXPECT_FALSE(is_lead_byte_of(0x80, 1));
}

} // namespace
