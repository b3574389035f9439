// The symbol table: hash, case rules of keywords and symbols, and the redefinition check.
#include "SourceFixture.h"

#include <string>
#include <vector>

using namespace LibAsm;
using qkasm_test::SourceFixture;

namespace {

class Symbols : public SourceFixture {};

TEST(SymbolHash, SumOfCharacterTermsModuloThePrime) {
  EXPECT_EQ(symbol_hash(""), 0u);
  EXPECT_EQ(symbol_hash("a"), (97u * 113u) % 21187u);
  // 16-bit wrap before the modulo.
  std::string longName(100, 'z'); // 100 * 122 * 138 = 1683600
  EXPECT_EQ(symbol_hash(longName.c_str()), (1683600u & 0xFFFF) % 21187u);
  // Characters are signed bytes.
  EXPECT_EQ(symbol_hash("\xff"), static_cast<uint32_t>((-1 * 15) & 0xFFFF) % 21187u);
}

TEST_F(Symbols, KeywordsInAnyCaseSymbolsCaseSensitive) {
  for (const char *spelling : {"mov", "MOV", "Mov"}) {
    SymbolLink link = lookup(spelling, 3);
    ASSERT_EQ(link.tag, 1) << spelling;
    EXPECT_EQ(link.row()->token, 69);
  }
  SymbolEntry *upper = lookup("Label", 5).symbol();
  SymbolEntry *lower = lookup("label", 5).symbol();
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(lookup("Label", 5).symbol(), upper); // found again, not made twice
  EXPECT_EQ(lookup("neverseen", 0).tag, 0);      // find only: nothing made
  EXPECT_EQ(lookup("neverseen", 0).tag, 0);
  EXPECT_EQ(lookup(".MACRO", 6).tag, 1);
  EXPECT_EQ(lookup("Sp", 2).row()->value, 3);
}

// The table of the next input file, made over the storage of the last, knows only the
// keywords: symbols of the last file (in the same bucket as a keyword or not) are gone.
TEST_F(Symbols, NextFileStartsWithOnlyTheKeywords) {
  ASSERT_NE(lookup("carried", 7).symbol(), nullptr);
  ASSERT_NE(lookup("MOV_", 4).symbol(), nullptr); // "mov" case-folded: the keyword's bucket
  release_symbol_table();
  EXPECT_EQ(lookup("carried", 0).tag, 0);
  create_symbol_table();
  reset_symbol_table();
  EXPECT_EQ(lookup("carried", 0).tag, 0);
  EXPECT_EQ(lookup("Mov", 0).tag, 1);
  EXPECT_EQ(lookup("Mov", 0).row()->token, 69);
  SymbolEntry *again = lookup("carried", 7).symbol();
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again->name, "carried");
  EXPECT_EQ(again->attributes, 0u);
}

// Symbols by the thousand, made among constant records and across many blocks of entries,
// are each found again as the entry first made; a name stored shorter than it was looked up
// is found by its stored text; the next file makes them again from the first block.
TEST_F(Symbols, ManySymbolsAreFoundAgainAsTheEntriesMadeForThem) {
  std::vector<SymbolEntry *> made;
  for (int i = 0; i < 5000; ++i) {
    std::string name = "sym" + std::to_string(i);
    made.push_back(lookup(name.c_str(), static_cast<uint32_t>(name.size())).symbol());
    ASSERT_NE(made.back(), nullptr) << name;
    made.back()->value = static_cast<uint64_t>(i);
    constant_record(0, 0x10000u + static_cast<uint32_t>(i)); // an entry outside the index
  }
  for (int i = 0; i < 5000; ++i) {
    std::string name = "sym" + std::to_string(i);
    SymbolLink link = lookup(name.c_str(), 0);
    ASSERT_EQ(link.tag, 2) << name;
    EXPECT_EQ(link.symbol(), made[i]) << name;
    EXPECT_EQ(link.symbol()->value, static_cast<uint64_t>(i));
  }
  SymbolEntry *shortened = lookup("truncated_name", 5).symbol();
  ASSERT_NE(shortened, nullptr);
  EXPECT_STREQ(shortened->name, "trunc");
  EXPECT_EQ(lookup("trunc", 0).symbol(), shortened);
  EXPECT_EQ(lookup("truncated_name", 0).tag, 0);
  release_symbol_table();
  create_symbol_table();
  reset_symbol_table();
  EXPECT_EQ(lookup("sym4999", 0).tag, 0);
  SymbolEntry *again = lookup("sym4999", 7).symbol();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->value, 0u);
  EXPECT_EQ(lookup("sym4999", 0).symbol(), again);
}

// A constant's record is one per attribute word and small value, whichever values came between
// (some of them sharing the bits that find the recent ones); the next file makes new ones.
TEST_F(Symbols, ConstantRecordsAreOnePerAttributesAndValue) {
  std::vector<std::pair<uint32_t, uint64_t>> keys;
  for (uint64_t value : {0ull, 1ull, 63ull, 64ull, 65ull, 127ull, 0xFFFFull})
    for (uint32_t attributes : {0u, 1u, 64u, 0x10000u | 7u})
      keys.push_back({attributes, value});
  std::vector<SymbolEntry *> first;
  for (const auto &key : keys) {
    SymbolEntry *record = constant_record(key.first, key.second);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->attributes, key.first);
    EXPECT_EQ(record->value, key.second);
    first.push_back(record);
  }
  for (int round = 0; round < 2; ++round)
    for (size_t i = keys.size(); i-- > 0;)
      EXPECT_EQ(constant_record(keys[i].first, keys[i].second), first[i]) << i;
  for (size_t i = 0; i < first.size(); ++i)
    for (size_t j = i + 1; j < first.size(); ++j)
      EXPECT_NE(first[i], first[j]) << i << " " << j;
  release_symbol_table();
  create_symbol_table();
  reset_symbol_table();
  for (int i = 0; i < 2000; ++i) // the entries of the last file are made again
    lookup(("s" + std::to_string(i)).c_str(), 4);
  SymbolEntry *fresh = constant_record(keys[3].first, keys[3].second);
  EXPECT_EQ(fresh->attributes, keys[3].first);
  EXPECT_EQ(fresh->value, keys[3].second);
  EXPECT_EQ(constant_record(keys[3].first, keys[3].second), fresh);
}

TEST_F(Symbols, AttributeTests) {
  SymbolEntry *s = lookup("x", 1).symbol();
  s->attributes = 0x400000 | 11; // .equ
  EXPECT_TRUE(is_equ_symbol(s));
  EXPECT_TRUE(is_assigned_symbol(s));
  EXPECT_FALSE(is_global_binding(s));
  s->attributes = 0x500000 | 11; // .equ and .public
  EXPECT_TRUE(is_global_binding(s));
  EXPECT_TRUE(is_equ_symbol(s));
  s->attributes = 0x200000; // .weak
  EXPECT_TRUE(is_weak_binding(s));
  s->attributes = 0xB0000B; // .set
  EXPECT_TRUE(is_assigned_symbol(s));
  EXPECT_FALSE(is_equ_symbol(s));
  s->attributes = 3;
  EXPECT_TRUE(is_local_binding(s));
  SymbolEntry *dot = lookup(".L", 2).symbol();
  EXPECT_TRUE(is_undefined_dot_name(dot));
}

TEST_F(Symbols, RedefinitionCheck) {
  load("x");
  const struct {
    uint32_t attributes;
    uint32_t allow;
    int result;
    const char *text;
  } cases[] = {
      {0, 0, 1, ""},
      {3, 0, 2, "label name"},
      {3, AllowLabel, 1, ""},
      {0x31000 | 789, 0, 2, "section name"},
      {0x31000 | 789, AllowSectionKind, 1, ""},
      {843, AllowSectionKind, 2, "section name"},
      {843, AllowSectionName, 1, ""},
      {0xB0000B, 0, 2, ".set symbol"},
      {0xB0000B, AllowSet, 1, ""},
      {0x40000B, 0, 2, ".equ symbol"},
      {0x40000B, AllowEqu, 1, ""},
  };
  SymbolEntry *s = lookup("target", 6).symbol();
  for (const auto &c : cases) {
    s->attributes = c.attributes;
    messages.clear();
    EXPECT_EQ(check_redefinition(s, c.allow), c.result) << std::hex << c.attributes;
    if (*c.text)
      EXPECT_NE(messages.find(std::string("E0550212:Symbol already defined as ") + c.text),
                std::string::npos)
          << messages;
    else
      EXPECT_EQ(messages, "");
  }
  messages.clear();
  EXPECT_EQ(check_redefinition(nullptr, 0), 2);
  EXPECT_NE(messages.find("E0551200:Syntax error."), std::string::npos);
}

TEST_F(Symbols, InlineAssemblyFilter) {
  load("x");
  EXPECT_EQ(check_inline_asm_statement(842), 2); // .section
  EXPECT_EQ(check_inline_asm_statement(847), 1); // .db
  EXPECT_EQ(check_inline_asm_statement(69), 1);  // mov
  EXPECT_EQ(check_inline_asm_statement(889), 2); // $include
  EXPECT_EQ(check_inline_asm_statement(887), 1); // ._line_end
  EXPECT_NE(messages.find("E0550250:Illegal syntax inline_asm."), std::string::npos);
}

} // namespace
