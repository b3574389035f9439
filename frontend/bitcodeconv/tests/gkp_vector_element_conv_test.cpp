// GKP vector elements in the bitcode: an element is read by loading its vector and taking
// the element out, written by loading the vector, putting the element in and storing the
// vector; its address is the vector's address with the element's index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// Compiles small C functions for the gkp-y7b CPU and checks, in the text of the resulting IR, how
// single vector elements are read, written and stepped. Each table entry becomes one parameterized
// test. The test puts the shared globals in front of the entry's source, converts it, cuts the
// dump down to start at the first function definition, matches that against the entry's two regex
// lists, and finally offers the whole dump to llvm_as_refusal.
struct aVectorElementCase {
  const char *name;
  const char *source;
  // A back reference such as \1 works only inside its own regex, so a value that must flow from
  // one instruction to the next has to be matched in a single entry.
  std::vector<const char *> ir;        // regexes the dumped bitcode must match
  std::vector<const char *> absent_ir; // regexes it must not match
};

// make is declared without a body on purpose: a definition here could become the first "define "
// in the dump, and the test would then cut at the wrong function.
const char *const kVectorGlobals =
    "__int16x4 v; volatile __int32x2 vv; __uint8x8 rows[3]; __int16x4 make(void);\n";

// In the store case \1 is the truncated x, \2 the loaded vector and \3 the vector with the element
// put in, so the regex fixes both the order and the operands. The absent "load i16" does not hit
// "load <4 x i16>", because a "<" follows "load " there; it catches a direct access to the
// element.
const aVectorElementCase vectorElementCases[] = {
    {"ReadLoadsTheVectorAndExtractsTheElement",
     "int f(void) { return v.s1; }",
     {R"(%(tmp\d*) = load <4 x i16>, <4 x i16>\* @v, align 8[^\n]*\n\s*%tmp\d* = extractelement <4 x i16> %\1, i32 1)"},
     {R"(load i16)", R"(getelementptr)"}},
    {"StoreInsertsTheElementIntoTheLoadedVector",
     "void f(int x) { v.s2 = x; }",
     {R"(%(tmp\d*) = trunc i32 %tmp\d* to i16[^\n]*\n\s*%(tmp\d*) = load <4 x i16>, <4 x i16>\* @v, align 8[^\n]*\n)"
      R"(\s*%(tmp\d*) = insertelement <4 x i16> %\2, i16 %\1, i32 2[^\n]*\n\s*store <4 x i16> %\3, <4 x i16>\* @v, align 8)"},
     {R"(store i16)"}},
    {"CompoundAssignmentExtractsComputesAndInserts",
     "void f(int x) { v.s3 *= x; }",
     {R"(extractelement <4 x i16> %tmp\d*, i32 3)", R"(mul i32)",
      R"(insertelement <4 x i16> %tmp\d*, i16 %tmp\d*, i32 3)",
      R"(store <4 x i16> %tmp\d*, <4 x i16>\* @v)"},
     {R"(load i16)", R"(store i16)"}},
    {"IncrementsStepTheElementInsideItsVector",
     "int f(void) { ++v.s0; return v.s1--; }",
     {R"(insertelement <4 x i16> %tmp\d*, i16 %tmp\d*, i32 0)",
      R"(insertelement <4 x i16> %tmp\d*, i16 %tmp\d*, i32 1)", R"(sub i16 %tmp\d*, 1)"},
     {R"(load i16)", R"(store i16)"}},
    {"VolatileVectorIsLoadedAndStoredAsVolatile",
     "int f(void) { vv.s1 = 4; return vv.s0; }",
     {R"(load volatile <2 x i32>, <2 x i32>\* @vv)",
      R"(store volatile <2 x i32> %tmp\d*, <2 x i32>\* @vv)",
      R"(extractelement <2 x i32> %tmp\d*, i32 0)"},
     {}},
    {"ElementOfAnArrayMemberIsReachedThroughItsVectorsAddress",
     "void f(int i) { rows[i].s5 = 9; }",
     {R"(%(tmp\d*) = getelementptr <8 x i8>, <8 x i8>\* [^\n]*@rows[^\n]*, i32 %tmp\d*[^\n]*\n[\s\S]*)"
      R"(load <8 x i8>, <8 x i8>\* %\1, align 8[^\n]*\n\s*%(tmp\d*) = insertelement <8 x i8> %tmp\d*, i8 9, i32 5[^\n]*\n)"
      R"(\s*store <8 x i8> %\2, <8 x i8>\* %\1)"},
     {}},
    {"CallResultIsHeldInATemporaryVector",
     "int f(void) { return make().s3; }",
     {R"(%(tmp\d*) = call <4 x i16> @make\(\)[^\n]*\n\s*store <4 x i16> %\1, <4 x i16>\* %(__T\d+), align 8)",
      R"(load <4 x i16>, <4 x i16>\* %__T\d+, align 8[^\n]*\n\s*%tmp\d* = extractelement <4 x i16> %tmp\d*, i32 3)"},
     {}},
    {"ParameterElementIsTakenFromItsSlot",
     "int f(__int16x4 p) { return p.s0 + p.S3; }",
     {R"(load <4 x i16>, <4 x i16>\* %p_addr, align 8[^\n]*\n\s*%tmp\d* = extractelement <4 x i16> %tmp\d*, i32 0)",
      R"(extractelement <4 x i16> %tmp\d*, i32 3)"},
     {}},
};

class GkpVectorElements : public ::testing::TestWithParam<aVectorElementCase> {};

TEST_P(GkpVectorElements, GoThroughTheirVector) {
  const aVectorElementCase &c = GetParam();
  a_scratch_folder dir;
  a_conversion result =
      convert_snippet(dir, std::string(kVectorGlobals) + c.source + "\n", "--cpu=gkp-y7b");
  // These must be ASSERTs: with no "define " in the dump, find gives npos and substr throws
  // std::out_of_range.
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  ASSERT_TRUE(result.written);
  // Only the function's body: the declarations above hold no accesses.
  std::string body = result.ir.substr(result.ir.find("define "));
  expect_ir_patterns(body, c.ir, c.absent_ir);
  // Takes the whole dump, since the body alone refers to globals it does not declare.
  EXPECT_EQ(llvm_as_refusal(dir, result.ir), "");
}

INSTANTIATE_TEST_SUITE_P(Gkp, GkpVectorElements, ::testing::ValuesIn(vectorElementCases),
                         [](const ::testing::TestParamInfo<aVectorElementCase> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
