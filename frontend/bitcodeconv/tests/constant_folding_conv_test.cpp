// The option words that steer the folding of constants in the conversion: calls of library
// routines with constant arguments ("enable-constfold-for-call"), the rounding of folded
// floating values ("rounding-mode"), denormal results ("process-denormal-as-nonzero") and
// floating-to-integer conversions out of range ("convert-fptoint-by-original").
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

struct aFoldingCase {
  const char *name;
  const char *words;
  const char *body; // after the prototypes of sqrt and pow
  int exit_code;
  std::vector<const char *> ir = {};
  std::vector<const char *> absent_ir = {};
  const char *message = nullptr;
};

class ConstantFolding : public ::testing::TestWithParam<aFoldingCase> {};

TEST_P(ConstantFolding, OptionWordsDecideTheFoldedValue) {
  const aFoldingCase &c = GetParam();
  a_scratch_folder dir;
  a_conversion result =
      convert_snippet(dir, std::string("double sqrt(double); double pow(double, double);\n") + c.body + "\n", c.words);
  ASSERT_EQ(result.run.exit_code, c.exit_code) << result.run.err;
  EXPECT_EQ(result.written, c.exit_code == 0);
  expect_ir_patterns(result.ir, c.ir, c.absent_ir);
  if (result.written) {
    EXPECT_EQ(llvm_as_refusal(dir, result.ir), "") << result.ir;
  }
  if (c.message != nullptr)
    EXPECT_NE(result.run.err.find(c.message), std::string::npos) << result.run.err;
  else
    EXPECT_EQ(result.run.err, "");
}

const char *const kFold = "--backend_option=-enable-constfold-for-call ";

const aFoldingCase folding_cases[] = {
    {"LibraryCallsStayCallsWithoutTheWord", "", "float f(void) { return (float)sqrt(5.0); }", 0,
     {R"(call double @sqrt\(double 5\.000000e\+00\))"}},
    {"LibraryCallOfConstantsFoldsAndNarrowsToNearest", kFold, "float f(void) { return (float)sqrt(5.0); }", 0,
     {R"(store float 0x4001E377A0000000, float\* %retval)"},
     {R"(call double @sqrt)"}},
    {"TowardZeroRoundsTheFoldedNarrowing", "--backend_option=-enable-constfold-for-call --backend_option=-rounding-mode=toward-zero",
     "float f(void) { return (float)sqrt(5.0); }", 0,
     {R"(store float 0x4001E37780000000, float\* %retval)"}},
    {"CallThatUnderflowsIsNotFolded", kFold, "double f(void) { return pow(1e-160, 2.0); }", 0,
     {R"(call double @pow\()"}},
    {"DenormalFoldedResultCountsAsZero", kFold, "float f(void) { return (float)sqrt(1e-80); }", 0,
     {R"(store float 0\.000000e\+00, float\* %retval)"}},
    {"DenormalFoldedResultKeptAsNonzero",
     "--backend_option=-enable-constfold-for-call --backend_option=-process-denormal-as-nonzero",
     "float f(void) { return (float)sqrt(1e-80); }", 0,
     {R"(store float 0x37A16C2[0-9A-F]+, float\* %retval)"}},
    {"OutOfRangeConversionSaturates", kFold,
     "int f(void) { return (int)sqrt(1e40); }\nunsigned g(void) { return (unsigned)sqrt(1e40); }", 0,
     {R"(store i32 2147483647, i32\* %retval)", R"(store i32 -1, i32\* %retval)"}},
    {"InRangeConversionTruncates", kFold, "int f(void) { return (int)sqrt(10.0); }", 0,
     {R"(store i32 3, i32\* %retval)"}},
    {"OutOfRangeConversionByOriginalMethodIsUndefined",
     "--backend_option=-enable-constfold-for-call --backend_option=-convert-fptoint-by-original",
     "int f(void) { return (int)sqrt(1e40); }\nint g(void) { return (int)sqrt(10.0); }", 0,
     {R"(store i32 undef, i32\* %retval)", R"(store i32 3, i32\* %retval)"}},
    {"UnknownRoundingModeEndsWithoutBitcode", "--backend_option=-rounding-mode=upward",
     "int f(void) { return 0; }", 2, {}, {},
     "qkfront: for the -rounding-mode option: Cannot find option named 'upward'!"},
};

INSTANTIATE_TEST_SUITE_P(Words, ConstantFolding, ::testing::ValuesIn(folding_cases),
                         [](const ::testing::TestParamInfo<aFoldingCase> &info) { return info.param.name; });

} // namespace
