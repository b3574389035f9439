// The converter's option table and its parser: the table's size and a sample of rows, and
// the word rules (values, shared storage, refusals).
#include <gtest/gtest.h>

#include <cstring>

#include "bitcodeconv/ConverterOptions.h"

namespace {

using llvm::converterOptionTable;
using llvm::OptionValueKind;

const llvm::ConverterOptionRow *row(const char *name) {
  for (const auto &r : converterOptionTable())
    if (std::strcmp(r.name, name) == 0)
      return &r;
  return nullptr;
}

TEST(ConverterOptionTable, SizeAndSampleRows) {
  ASSERT_EQ(converterOptionTable().size(), 72u);
  EXPECT_STREQ(converterOptionTable().front().name, "qkmerge-insert-separator-at-renaming");
  EXPECT_STREQ(converterOptionTable().back().name, "enable-tbaa");
  const llvm::ConverterOptionRow *rounding = row("rounding-mode");
  ASSERT_NE(rounding, nullptr);
  EXPECT_EQ(rounding->kind, OptionValueKind::Enum);
  EXPECT_STREQ(rounding->defaultValue, "nearest-ties-to-even");
  ASSERT_EQ(rounding->valueCount, 2u);
  EXPECT_EQ(rounding->values[1].number, 3);
  const llvm::ConverterOptionRow *branch = row("branch");
  ASSERT_NE(branch, nullptr);
  ASSERT_EQ(branch->valueCount, 4u);
  EXPECT_STREQ(branch->values[1].name, "22");
  EXPECT_STREQ(branch->values[1].help, "  The size is within 16 bits");
  const llvm::ConverterOptionRow *stores = row("max-stores-per-memcpy");
  ASSERT_NE(stores, nullptr);
  EXPECT_EQ(stores->kind, OptionValueKind::Signed);
  EXPECT_EQ(stores->help, nullptr);
  const llvm::ConverterOptionRow *realign = row("realign-stack");
  ASSERT_NE(realign, nullptr);
  EXPECT_STREQ(realign->defaultValue, "true");
  EXPECT_FALSE(realign->hidden);
  EXPECT_STREQ(row("diag-error")->valueName, "a1,a2-a3,...");
}

struct a_word_case {
  std::vector<std::string> words;
  int result;
  const char *message; // part of the message, or "" for none
};

class ConverterOptionWords : public ::testing::TestWithParam<a_word_case> {};

TEST_P(ConverterOptionWords, Parse) {
  std::string message;
  EXPECT_EQ(llvm::parseConverterOptions(GetParam().words, message), GetParam().result);
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

const a_word_case word_cases[] = {
    {{"-use-llvm-gcc", "-use-llvm-gcc=false", "--time-passes=1"}, 0, ""},
    {{"-max-stores-per-memcpy=-3", "-stack-alignment=0x10", "-code-model=kernel"}, 0, ""},
    {{"-max-stores-per-memcpy"}, 2, "for the -max-stores-per-memcpy option: requires a value!"},
    {{"-stack-alignment=-1"}, 2, "'-1' value invalid for uint argument!"},
    {{"-int-size=4294967296"}, 2, "value invalid for uint argument"},
    {{"-case=switch"}, 2, "Cannot find option named 'switch'!"},
    {{"-help=1"}, 2, "may not have a value!"},
    {{"nodash"}, 2, "Unknown command line argument 'nodash'"},
    {{"-branch=22", "-nosuch"}, 2, "Unknown command line argument '-nosuch'"},
    {{"-help-hidden"}, 1, "-qkmerge-insert-separator-at-renaming"},
};

INSTANTIATE_TEST_SUITE_P(Table, ConverterOptionWords, ::testing::ValuesIn(word_cases));

TEST(ConverterOptionWordsMore, HelpListsOnlyVisibleOptions) {
  std::string message;
  ASSERT_EQ(llvm::parseConverterOptions({"-help"}, message), 1);
  EXPECT_EQ(message.rfind("OVERVIEW: compiler frontend\n", 0), 0u);
  EXPECT_NE(message.find("-use-llvm-gcc"), std::string::npos);
  EXPECT_EQ(message.find("-qkmerge-insert-separator-at-renaming"), std::string::npos);
}

TEST(ConverterOptionWordsMore, InlineSizeOptionsShareOneValue) {
  std::string message;
  ASSERT_EQ(llvm::parseConverterOptions({"-value-of-inline-size-for-vt=5", "-value-of-inline-size-for-qk=7"}, message), 0);
  EXPECT_EQ(llvm::converterOptions().inlineSize, 7u);
  ASSERT_EQ(llvm::parseConverterOptions({"-value-of-inline-size-for-qk=7", "-value-of-inline-size-for-vt=5"}, message), 0);
  EXPECT_EQ(llvm::converterOptions().inlineSize, 5u);
}

} // namespace
