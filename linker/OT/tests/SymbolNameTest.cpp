// Names of the symbols the passes make: the next free number after the counter; once the
// counter has no number left, internal error 8899 for the same-code and short-format
// passes, and no name (no message) for the deletion pass's jump-table symbols.
#include "OB/OBSymbolList.h"
#include "OT/ot_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SymbolNames, NextFreeNumberPassesOverTakenNames) {
  OBSymbolList symbols;
  symbols.addSymbol(OB_HASH_GLOBAL, "_com_opt1");
  symbols.addSymbol(OB_HASH_GLOBAL, "_com_opt2");
  symbols.addSymbol(OB_HASH_STATIC, "_sf_opt1"); // a static name does not take the number
  uint32_t counter = 0;
  EXPECT_EQ(oc_mk_symname(symbols, "_com_opt", counter), "_com_opt3");
  EXPECT_EQ(counter, 3u);
  counter = 0;
  EXPECT_EQ(oc_mk_symname(symbols, "_sf_opt", counter), "_sf_opt1");
  counter = 0xFFFFFFFEu;
  EXPECT_EQ(oc_mk_symname(symbols, "_sf_opt", counter), "_sf_opt4294967295");
}

TEST(SymbolNamesDeathTest, CounterAtTheLastNumberIsInternalError8899) {
  OBSymbolList symbols;
  uint32_t counter = 0xFFFFFFFFu;
  EXPECT_EXIT(oc_mk_symname(symbols, "_com_opt", counter), testing::ExitedWithCode(1),
              "C0564000:Internal error : \\(8899\\) \"File:ot_util.* / oc_mk_symname\" / "
              "\"\\*unique_no is 0xFFFFFFFF\"");
  // A taken last name runs into the limit too, instead of starting again from 0.
  symbols.addSymbol(OB_HASH_GLOBAL, "_sf_opt4294967295");
  counter = 0xFFFFFFFEu;
  EXPECT_EXIT(oc_mk_symname(symbols, "_sf_opt", counter), testing::ExitedWithCode(1),
              "\\(8899\\).*unique_no is 0xFFFFFFFF");
}

TEST(SymbolNames, DeletionPassNamesStopSilentlyAtTheLastNumber) {
  OBSymbolList symbols;
  symbols.addSymbol(OB_HASH_GLOBAL, "___$$_UROpt_$$___1");
  std::string name;
  uint32_t counter = 0;
  ASSERT_TRUE(otNextTemporaryName(symbols, "___$$_UROpt_$$___", counter, name));
  EXPECT_EQ(name, "___$$_UROpt_$$___2");
  EXPECT_EQ(counter, 2u);
  counter = 0xFFFFFFFEu;
  ASSERT_TRUE(otNextTemporaryName(symbols, "___$$_UROpt_$$___", counter, name));
  EXPECT_EQ(name, "___$$_UROpt_$$___4294967295");
  // The counter at the last number: no name, and the counter does not wrap to 0.
  EXPECT_FALSE(otNextTemporaryName(symbols, "___$$_UROpt_$$___", counter, name));
  EXPECT_EQ(counter, 0xFFFFFFFFu);
  // Taken names up to the last number end the same way.
  symbols.addSymbol(OB_HASH_GLOBAL, "___$$_UROpt_$$___4294967295");
  counter = 0xFFFFFFFEu;
  EXPECT_FALSE(otNextTemporaryName(symbols, "___$$_UROpt_$$___", counter, name));
  EXPECT_EQ(counter, 0xFFFFFFFFu);
}

} // namespace
