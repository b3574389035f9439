// The ZM16 legacy pragma forms reach the bitcode as the current forms do: the 55Q0R
// interrupt lines and the IAR vector, bank and inline pragmas give the same interrupt
// records and inline attributes as "#pragma interrupt f(vect=..., bank=...)".
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

struct aLegacyPragmaCase {
  const char *name;
  const char *options;
  const char *source;
  std::vector<const char *> ir; // regexes over qkbcdump's text
};

// The interrupt record of `function` whose data global holds `data`.
std::string legacyInterruptRecord(const char *keyword, const char *function, const char *data) {
  // An interrupt record is spread over three globals, and the back references tie them together:
  // \1 is the number of the option global and \2 that of the keyword global, both named again by
  // the function's entry. The data argument is itself a regular expression placed between the two
  // groups, so its braces need escapes and it must not add a capture group.
  return std::string(R"(@zm16\.pragma\.option(\d+) = internal constant \{ i1, \[1 x i16\], i8, i1 \} )") + data +
         R"(, section "halcy\.pragma"\n@halcy\.pragma\.keyword(\d+) = internal constant \[\d+ x i8\] c")" + keyword +
         R"(", section "halcy\.pragma"\n@halcy\.pragma\.function\d+ = [^\n]*@halcy\.pragma\.keyword\2,[^\n]*@)" +
         function + R"( to [^\n]*@zm16\.pragma\.option\1 to)";
}

const char *const k55q0r = "--cpu=zm16_s1 --no_c99 --legacy_corvane_syntax=ca55q0r";
const char *const kIar = "--cpu=zm16_s1 --no_c99 --legacy_corvane_syntax=iar";

class Zm16LegacyPragmas : public ::testing::TestWithParam<aLegacyPragmaCase> {};

TEST_P(Zm16LegacyPragmas, GiveTheCurrentFormsRecords) {
  const aLegacyPragmaCase &c = GetParam();
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, c.source, c.options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  ASSERT_TRUE(result.written);
  for (const char *pattern : c.ir)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
}

// These strings must be defined before the table, which keeps pointers into them; within one
// source file such objects are initialised in order. Vector 4 appears as i16 4 and bank RB1 as i8
// 2.
const std::string kVectorFourBankOne = legacyInterruptRecord("interrupt", "h", R"(\{ i1 true, \[1 x i16\] \[i16 4\], i8 2, i1 false \})");
// The break entry is told apart by its keyword, and its data is all zero: no vector and no bank.
const std::string kBreak = legacyInterruptRecord("interrupt_brk", "h", "zeroinitializer");

// The first row sets the standard with the current syntax. IAR's vector 126 must give the break
// record and not a vector number. In the inline row \1 links each function to its own attribute
// group, so another function's alwaysinline or noinline cannot satisfy the pattern.
const aLegacyPragmaCase legacyPragmaCases[] = {
    {"CurrentFormForComparison", "--cpu=zm16_s1", "#pragma interrupt h(vect=4, bank=RB1)\nvoid h(void) {}\n",
     {kVectorFourBankOne.c_str()}},
    {"Form55q0rVectorNameAndBank", k55q0r, "#pragma interrupt 4 h RB1\nvoid h(void) {}\n", {kVectorFourBankOne.c_str()}},
    {"Form55q0rVectSpelling", k55q0r, "#pragma VECT 4 h rb1\nvoid h(void) {}\n", {kVectorFourBankOne.c_str()}},
    {"Form55q0rBreakEntry", k55q0r, "#pragma interrupt BRK_I h\nvoid h(void) {}\n", {kBreak.c_str()}},
    {"IarVectorAndBank", kIar, "#pragma vector = 4\n#pragma bank = 1\nvoid h(void) {}\n", {kVectorFourBankOne.c_str()}},
    {"IarVector126IsTheBreakEntry", kIar, "#pragma vector = 126\nvoid h(void) {}\n", {kBreak.c_str()}},
    {"IarInlineForcedAndNever", kIar,
     "#pragma inline = forced\nint f(int x) { return x; }\n#pragma inline = never\nint g(int x) { return x; }\n",
     {R"(define i16 @f\([^\n]*\) #(\d+) [\s\S]*attributes #\1 = \{ alwaysinline nounwind \})",
      R"(define i16 @g\([^\n]*\) #(\d+) [\s\S]*attributes #\1 = \{ noinline nounwind \})"}},
};

INSTANTIATE_TEST_SUITE_P(Zm16, Zm16LegacyPragmas, ::testing::ValuesIn(legacyPragmaCases),
                         [](const ::testing::TestParamInfo<aLegacyPragmaCase> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
