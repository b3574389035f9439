// Section descriptors of the sibling families: the globals and functions of a C snippet
// under one CPU and the "kind,endian,name,alignment,target kind" text each one carries.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// Converts each row's snippet with the row's options and searches the dumped IR for the row's
// regexes. The rows drive one parameterized test body, so a new case needs a new row and no new
// code. Every run creates its own scratch folder and conversion, so rows do not depend on each
// other or on their order.
struct aFamilySectionCase {
  const char *name;
  const char *options;
  const char *source;
  // Each regex is searched separately over the whole text, so the order of the list carries no
  // meaning and a pattern may cover just part of a line.
  std::vector<const char *> ir; // regexes the dumped bitcode must match
};

// The name and alignment fields move together: in the first row the char c gives D_1 with 1 and
// the short s gives B_2 with 2, while the four-byte i keeps the plain D with 4. Under --no_stuff=B
// the same s becomes plain B with 4, yet c stays in D_1. Array lengths in the zm16 records count
// the text without a terminator: C,X,.constf,2,CONSTF is 20 characters, so editing the text means
// editing the length too.
const aFamilySectionCase familySectionCases[] = {
    {"VtDefaultsNameTheKindAndTheAlignment", "--cpu=vt200",
     "char c = 1; short s; const int k = 4; int i = 5; char *p = \"ab\"; void f(void) { }",
     {R"(@c = global i8 1, section "D,L,D_1,1,X")", R"(@s = global i16 0, section "B,L,B_2,2,X")",
      R"(@k = constant i32 4, section "C,L,C,4,X")", R"(@i = global i32 5, section "D,L,D,4,X")",
      R"(@\.str = internal constant \[3 x i8\] c"ab\\00", section "C,X,L,4,L")",
      R"(define void @f\(\) #0 section "P,X,P,1,X")"}},
    {"VtWithoutAlignmentSortingOfBss", "--cpu=vt200 --no_stuff=B", "short s; char c = 1;",
     {R"(@s = global i16 0, section "B,L,B,4,X")", R"(@c = global i8 1, section "D,L,D_1,1,X")"}},
    {"VtDoubleUnderDpfpu", "--cpu=vt200 --dpfpu", "double d; double e[2];",
     {R"(@d = global double 0\.000000e\+00, section "B,L,B_8,8,X")", R"(@e = global \[2 x double\] zeroinitializer, section "B,L,B_8,8,X")"}},
    {"VtBigEndianDefault", "--cpu=vt200 --big_endian", "char c = 1;",
     {R"(datalayout = "E-)", R"(@c = global i8 1, section "D,B,D_1,1,X")"}},
    {"Zm16NearFarByQualifier", "--cpu=zm16_s1",
     "__near int g = 1; __far int fg = 2; __near char c; __far const int k = 3; void f(void) { }",
     {R"(@g = global i16 1, section "D,L,\.data,2,DATA")", R"(@fg = addrspace\(1\) global i16 2, section "D,L,\.dataf,2,DATAF")",
      R"(@c = global i8 0, section "B,L,\.bss_1,1,BSS")", R"(@k = addrspace\(1\) constant i16 3, section "C,L,\.constf,2,CONSTF")",
      R"(define void @f\(i8 %pageNo\) #0 section "P,X,\.text,1,TEXT")",
      R"(@zm16\.pragma\.option = internal constant \{ \[20 x i8\] \} \{ \[20 x i8\] c"C,X,\.constf,2,CONSTF" \})",
      R"(@halcy\.pragma\.keyword = internal constant \[7 x i8\] c"section")"}},
    {"Zm16NearConstantsInTheRoutineRecord", "--cpu=zm16_s1 --near_const_data", "void f(void) { }",
     {R"(@zm16\.pragma\.option = internal constant \{ \[18 x i8\] \} \{ \[18 x i8\] c"C,X,\.const,2,CONST" \})"}},
    {"Zm16WithoutAlignmentSortingOfBss", "--cpu=zm16_s1 --no_stuff=B", "__near char c;",
     {R"(@c = global i8 0, section "B,L,\.bss,2,BSS")"}},
    {"GkpDefaults", "--cpu=gkp-y7b", "int u; const int k = 4; void f(void) { }",
     {R"(@u = global i32 0, section "B,X,lwm_comm,X,X")", R"(@k = constant i32 4, section "C,X,uniform,X,X")",
      R"(define void @f\(\) #0 section "P,X,\.text,X,X")"}},
};

class FamilySections : public ::testing::TestWithParam<aFamilySectionCase> {};

TEST_P(FamilySections, CarryTheFamilysDescriptor) {
  a_scratch_folder dir;
  // The table's snippets end without a newline, so one is added to close the last source line.
  a_conversion result = convert_snippet(dir, std::string(GetParam().source) + "\n", GetParam().options);
  // A failed conversion ends the row here and shows the converter's error text instead of a run of
  // pattern mismatches.
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  for (const char *pattern : GetParam().ir)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
}

INSTANTIATE_TEST_SUITE_P(Siblings, FamilySections, ::testing::ValuesIn(familySectionCases),
                         [](const ::testing::TestParamInfo<aFamilySectionCase> &info) {
                           // GoogleTest builds the test name from this string, so row names must
                           // be unique and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

} // namespace
