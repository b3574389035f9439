// VT bit fields in both byte orders: the storage unit's initial bytes and the container each
// access reads must agree. Worked by hand for struct { unsigned a : 3, b : 10, c : 19; } =
// {5, 6, 7}: the unit is (5 << 29) | (6 << 19) | 7 = 0xA0300007, so a lies in the unit's top
// byte and b in its top half-word; a big-endian object holds that byte at offset 0, a
// little-endian one at offset 3. That is bit order left, the default; under bit order right
// the unit is 7 << 13 | 6 << 3 | 5 = 0xE035, so a lies in the lowest byte. A unit narrower
// than the fields' unsigned int is aligned by its own width and marked typechanged.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

struct aBitFieldOrderCase {
  const char *name;
  const char *options;
  std::vector<const char *> ir;
};

const char *const kBitFieldOrderSource =
    "struct B { unsigned a : 3; unsigned b : 10; unsigned c : 19; } x = {5, 6, 7};\n"
    "unsigned fa(void) { return x.a; }\nunsigned fb(void) { return x.b; }\nvoid sb(unsigned v) { x.b = v; }\n";

const aBitFieldOrderCase bitFieldOrderCases[] = {
    {"LittleEndianReadsTheHighBytes", "--cpu=vt200 --little_endian",
     {R"(@x = global %struct\.B <\{ i8 7, i8 0, i8 48, i8 -96 \}>, section "D,L,D,4,X")",
      R"(load i8, i8\* getelementptr \(i8, i8\* getelementptr inbounds \(%struct\.B, %struct\.B\* @x, i32 0, i32 0\), i32 3\))",
      R"(load i16, i16\* bitcast \(i8\* getelementptr \(i8, i8\* getelementptr inbounds \(%struct\.B, %struct\.B\* @x, i32 0, i32 0\), i32 2\) to i16\*\))",
      R"(store i16 %tmp\d*, i16\* bitcast \(i8\* getelementptr \(i8, [^\n]*@x, i32 0, i32 0\), i32 2\) to i16\*\))"}},
    {"BigEndianReadsTheUnitFromItsOtherEnd", "--cpu=vt200 --big_endian",
     {R"(@x = global %struct\.B <\{ i8 -96, i8 48, i8 0, i8 7 \}>, section "D,B,D,4,X")",
      R"(load i8, i8\* getelementptr inbounds \(%struct\.B, %struct\.B\* @x, i32 0, i32 0\), align 1 ; typechanged)",
      R"(%tmp\d* = load i16, i16\* bitcast \(%struct\.B\* @x to i16\*\))", R"(store i16 %tmp\d*, i16\* bitcast \(%struct\.B\* @x to i16\*\))"}},
    {"RightOrderReadsTheLowBytes", "--cpu=vt200 --little_endian --bit_order_is_right",
     {R"(@x = global %struct\.B <\{ i8 53, i8 -32, i8 0, i8 0 \}>, section "D,L,D,4,X")",
      R"(load i8, i8\* getelementptr inbounds \(%struct\.B, %struct\.B\* @x, i32 0, i32 0\), align 1 ; typechanged)",
      R"(%tmp\d* = load i16, i16\* bitcast \(%struct\.B\* @x to i16\*\))"}},
};

class VtBitFieldByteOrder : public ::testing::TestWithParam<aBitFieldOrderCase> {};

TEST_P(VtBitFieldByteOrder, AccessesMeetTheInitialBytes) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, kBitFieldOrderSource, GetParam().options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  for (const char *pattern : GetParam().ir)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
}

INSTANTIATE_TEST_SUITE_P(Vt, VtBitFieldByteOrder, ::testing::ValuesIn(bitFieldOrderCases),
                         [](const ::testing::TestParamInfo<aBitFieldOrderCase> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
