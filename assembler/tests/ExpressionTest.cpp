// Expression evaluation: priorities, operators, overflow of the item list, relocatable and
// absolute operands, address prefixes and named operators.
#include "SourceFixture.h"

#include "OperandAccess.h"
#include "Tokens.h"

using namespace LibAsm;
using qkasm_test::SourceFixture;

namespace {

const int kDw = Tok::Db4;
const int kDb8 = Tok::Db8;
const int kSet = Tok::Set;
const int kMovea = 84; // low half sign-extended by LOWW
const int kMov = 69;

class Expressions : public SourceFixture {
protected:
  // The constant value of `text`, or a failure with the printed messages.
  ::testing::AssertionResult constant(const std::string &text, int token, uint64_t expected) {
    messages.clear();
    OperandTerm t = evaluate(text, token);
    if (t.kind != 2)
      return ::testing::AssertionFailure() << text << ": kind " << int(t.kind) << " " << messages;
    if (t.record()->value != expected)
      return ::testing::AssertionFailure()
             << text << ": 0x" << std::hex << t.record()->value << " expected 0x" << expected;
    if (!messages.empty())
      return ::testing::AssertionFailure() << text << ": " << messages;
    return ::testing::AssertionSuccess();
  }
};

TEST_F(Expressions, PrioritiesAndOperatorsOnIntegers) {
  const struct {
    const char *text;
    int token;
    uint64_t value;
  } cases[] = {
      {"1 + 2 * 3", kDw, 7},
      {"(1 + 2) * 3", kDw, 9},
      {"10 - 4 - 3", kDw, 3},
      {"- - 5", kDw, 5},
      {"1 + 1 & 1", kDw, 2},                    // & binds tighter than +
      {"2 + 3 * 4 % 3", kDw, 5},                // % binds tighter than *
      {"-1 > 0", kDw, 1},                       // unsigned comparison
      {"-1 >> 1", kDw, 0xFFFFFFFF},             // arithmetic shift in 32 bits
      {"-1 >> 1", kDb8, 0x7FFFFFFFFFFFFFFFull}, // logical shift in 64 bits
      {"1 << 32", kDw, 0},
      {"-8 >> 40", kDw, 0xFFFFFFFF},
      {"8 >> 40", kDw, 0},
      {"1 << -1", kDw, 0},
      {"-4 << -1", kDw, 0xFFFFFFFE},
      {"-7 / 2", kDw, 0xFFFFFFFD}, // truncated toward zero
      {"-7 % 2", kDw, 0xFFFFFFFF}, // sign of the dividend
      {"0x80000000 / -1", kDw, 0x80000000},
      {"!0", kDw, 0xFFFFFFFF},
      {"!5", kSet, 0xFFFFFFFA},
      {"3 == 3 && 2 != 2 || 1", kDw, 1},
      {"6 ^ 3 | 8", kDw, 13},
      {"5 <= 5", kDw, 1},
      {"0xFFFFFFFF + 1", kDw, 0}, // wraps in 32 bits
      {"0xFFFFFFFF + 1", kDb8, 0x100000000ull},
      {"'A'", kDw, 0x41},
      {"highw1(0x12348000)", kDw, 0x1235},
      {"high 0x1234", kDw, 0x12},
      {"low(0x1234)", kDw, 0x34},
      {"highw 0x12345678 + 1", kDw, 0x1235}, // HIGHW binds its operand before +
      {"loww 0x8000", kMov, 0x8000},
      {"loww 0x8000", kMovea, 0xFFFF8000},
  };
  for (const auto &c : cases)
    EXPECT_TRUE(constant(c.text, c.token, c.value));
}

TEST_F(Expressions, ErrorsReportTheirNumbers) {
  const struct {
    const char *text;
    int token;
    const char *message;
  } cases[] = {
      {"5 / 0", kDw, "E0551208:Illegal operation(\"/\")."},
      {"5 % 0", kDw, "E0551208:Illegal operation(\"%\")."},
      {"(1 + 2", kDw, "E0551213:Operand or right parenthesis is missing."},
      {"high", kDw, "E0551200:Syntax error."},
      {"sym1 + sym2", kDw, "E0551219:Illegal label reference."},
      {"sym * 2", kDw, "E0551215:Illegal label reference."},
      {"low(high(x))", kDw, "E0550203:Illegal expression (HIGH)."},
      {"startof(sizeof(x))", kDw, "E0551214:Illegal operation(\"STARTOF\")."},
      {"#5", kMov, "E0550248:Illegal symbol reference (Absolute Value)."},
      {"5 #lab", kMov, "E0551207:\"#\" is not allowed."},
      {"$lab1 - lab2", kMov,
       "E0550207:Illegal expression (labels have different reference types)."},
      {"#lab", kSet, "E0551207:\"#\" is not allowed."},
      {"mov", kDw, "E0550245:mov is reserved word."},
      {".text", kDw, "E0551221:Section name is not allowed."},
      {"undefined1", kSet, "E0551220:Undefined symbol is not allowed."},
      {"1 2", kDw, "E0551204:Illegal operands."},
      {"high 5", kDb8, "E0551403:Illegal operand of .DB8 directive."},
  };
  for (const auto &c : cases) {
    messages.clear();
    OperandTerm t = evaluate(c.text, c.token);
    EXPECT_EQ(t.kind, 0) << c.text;
    EXPECT_NE(messages.find(c.message), std::string::npos) << c.text << " printed: " << messages;
  }
  // A bad digit is counted; the number keeps the value read so far.
  messages.clear();
  EXPECT_EQ(evaluate("1.5", kDw).kind, 2);
  EXPECT_NE(messages.find("E0551231:Invalid decimal number."), std::string::npos) << messages;
}

TEST_F(Expressions, RelocatableOperandsGiveExpressionEntries) {
  OperandTerm t = evaluate("sym + 4 - 2", kDw);
  ASSERT_EQ(t.kind, 3) << messages;
  EXPECT_EQ(t.entry()->first, symbol("sym"));
  EXPECT_EQ(t.entry()->firstConstant, 2);
  EXPECT_EQ(t.entry()->value, 0);
  EXPECT_EQ(t.entry()->second, nullptr);

  t = evaluate("sym1 - sym2 + 8", kDw);
  ASSERT_EQ(t.kind, 3) << messages;
  EXPECT_EQ(t.entry()->first, symbol("sym1"));
  EXPECT_EQ(t.entry()->second, symbol("sym2"));
  EXPECT_EQ(t.entry()->firstConstant, 8);

  // $ before both labels confirms the prefix; the entry carries both.
  t = evaluate("$lab1 - $lab2", kMov);
  ASSERT_EQ(t.kind, 3) << messages;
  EXPECT_EQ(parser().prefixKind(), 5);

  // .db4_resolve folds the constants into the value word.
  t = evaluate("L2 - L1 + 3", Tok::Db4Resolve);
  ASSERT_EQ(t.kind, 3) << messages;
  EXPECT_EQ(t.entry()->value, 3);
  EXPECT_EQ(t.entry()->firstConstant, 0);

  // An undefined symbol used in an operand is marked as referenced (type 1).
  EXPECT_EQ(symbol("sym")->type(), 1u);
}

TEST_F(Expressions, NamedOperatorsOnSymbolsAreDeferred) {
  OperandTerm t = evaluate("high sym + 1", kDw);
  ASSERT_EQ(t.kind, 3) << messages;
  EXPECT_EQ(t.entry()->firstConstant, 1);
  DeferredList deferred = parser().takeDeferredList();
  ASSERT_EQ(deferred.size(), 2u);
  EXPECT_EQ(deferred[0].kind & 0xFFFF, Tok::High);
  EXPECT_TRUE(deferred[0].deferred);

  // Re-evaluated once the value is known.
  ExpressionEntry resolved;
  resolved.value = 0x1234;
  OperandTerm again = parser().reevaluate({3, &resolved}, kDw, &deferred);
  ASSERT_EQ(again.kind, 2) << messages;
  EXPECT_EQ(again.record()->value, 0x12u);

  // SIZEOF(s) + STARTOF(s) merges into one deferred operator.
  t = evaluate("sizeof(.text) + startof(.text)", kDw);
  ASSERT_EQ(t.kind, 3) << messages;
  deferred = parser().takeDeferredList();
  ASSERT_EQ(deferred.size(), 2u);
  EXPECT_EQ(deferred[0].kind & 0xFFFF, Tok::SizeStart);
  EXPECT_EQ(t.entry()->first, symbol(".text"));
  EXPECT_EQ(t.entry()->second, symbol(".text"));
  // The object writes a section named there even when it stays empty.
  EXPECT_EQ(section_names().referenced.count(".text"), 1u);

  // Deferred operators are refused outside the statements that keep them.
  messages.clear();
  evaluate("lab", kDw);
  symbol("lab")->setKind(3);
  EXPECT_EQ(evaluate("high lab", kSet).kind, 0);
  EXPECT_NE(messages.find("E0551200"), std::string::npos);
}

TEST_F(Expressions, ItemListHoldsAtMost512Items) {
  std::string text = "1";
  for (int i = 0; i < 255; ++i)
    text += "+1"; // 511 items
  EXPECT_TRUE(constant(text, kDw, 256));
  text += "+1"; // 513 items
  messages.clear();
  EXPECT_EQ(evaluate(text, kDw).kind, 0);
  EXPECT_TRUE(stopped);
  EXPECT_NE(messages.find("F0550507:Overflow error (too many expression items)."),
            std::string::npos)
      << messages;
}

TEST_F(Expressions, FloatOperands) {
  OperandTerm t = evaluate("1.5 + 0.25", Tok::DoubleDir);
  ASSERT_EQ(t.kind, 2) << messages;
  double d;
  std::memcpy(&d, &t.record()->value, sizeof d);
  EXPECT_EQ(d, 1.75);
  EXPECT_EQ(t.record()->kind(), Tok::Double);

  t = evaluate("1.0 % 2.0", Tok::FloatDir);
  EXPECT_EQ(t.kind, 0);
  EXPECT_NE(messages.find("E0551208:Illegal operation(\"%\")."), std::string::npos) << messages;

  t = evaluate("1.0 / 3.0", Tok::FloatDir);
  ASSERT_EQ(t.kind, 2) << messages;
  std::memcpy(&d, &t.record()->value, sizeof d);
  EXPECT_EQ(static_cast<float>(d), 1.0f / 3.0f);
}

TEST_F(Expressions, DbStringsAreTheirOwnResult) {
  OperandTerm t = evaluate("\"a\\x41\\101\\n\"", Tok::Db);
  ASSERT_EQ(t.kind, 4) << messages;
  EXPECT_EQ(std::string(t.record()->name, t.record()->length), "aAA\n");
  messages.clear();
  EXPECT_EQ(evaluate("1 + \"a\"", Tok::Db).kind, 0);
  EXPECT_NE(messages.find("E0551226"), std::string::npos) << messages;
  messages.clear();
  EXPECT_EQ(evaluate("\"a\"", kDw).kind, 0);
  EXPECT_NE(messages.find("E0551205"), std::string::npos) << messages;
}

TEST_F(Expressions, LocalLabelNamesCountUp) {
  reset_local_label_names();
  EXPECT_EQ(next_local_label_name(), ".LL00000000");
  EXPECT_EQ(next_local_label_name(), ".LL00000001");
}

} // namespace

namespace {

TEST_F(Expressions, OperandAccessors) {
  OperandTerm diff = evaluate("a1 - b1 + 2", kDw);
  ASSERT_EQ(diff.kind, 3) << messages;
  EXPECT_TRUE(is_symbol_difference(diff));
  EXPECT_EQ(term_text(diff), "a1 - b1");
  EXPECT_STREQ(term_name(diff), "a1");
  EXPECT_EQ(term_first_symbol(diff), symbol("a1"));
  EXPECT_EQ(term_second_symbol(diff), symbol("b1"));
  EXPECT_TRUE(term_has_kind(diff, 0));

  OperandTerm number = evaluate("0x12345678", kDw);
  ASSERT_EQ(number.kind, 2);
  EXPECT_EQ(term_name(number), nullptr);
  EXPECT_EQ(term_symbol_value_part(number, 1), 0x345678u);
  EXPECT_EQ(term_symbol_value_part(number, 2), 0x12u);
  EXPECT_EQ(term_symbol_value_part(number, 3), 0x45678u);
  EXPECT_EQ(term_symbol_value_part(number, 0), 0x12345678u);

  load("sp");
  OperandTerm reg = token_container().next(0);
  EXPECT_TRUE(term_is_keyword(reg, 48));
  EXPECT_EQ(term_keyword_value_byte(reg, 0), 3u);
  EXPECT_EQ(term_keyword_token(reg), 48);
}

} // namespace
