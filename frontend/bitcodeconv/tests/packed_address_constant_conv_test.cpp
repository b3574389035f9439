// An address the front end folds to a variable plus a byte offset ("(long)&s + 1" cast back
// to a pointer): an access through it inside a packed struct or union takes the packing of
// the tightest packed aggregate holding that byte, elsewhere the accessed type's alignment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// The offsets in the cases follow from these layouts. P, packed by 1: c at 0, i at 1, a at 5, size
// 11. H, packed by 2: c at 0, i at 2, size 6. In Q, p takes bytes 1 to 11 and tail starts at 12.
// In H2 the elements of `in` start at 2 and 8. Changing a member here shifts the numbers in the
// table.
const char *const kPackedObjects =
    "#pragma pack(1)\nstruct P { char c; int i; short a[3]; } s;\n#pragma pack(2)\n"
    "struct H { char c; int i; } h;\n#pragma pack()\n"
    "struct Q { char c; struct P p; int tail; } q;\nstruct H2 { char c; struct H in[2]; } hs;\nint "
    "plain[4];\n";

struct aPackedAddressCase {
  const char *name;
  const char *source;
  // Regular expressions; [^\n]* keeps a match within one instruction, so the address and the
  // alignment belong to the same access.
  std::vector<const char *> ir;
};

// q shows both sides of the boundary: byte 8 lies in p (8 - 1 = 7, its a[1]) and gets align 1,
// byte 12 is tail and keeps the int's 4. hs + 8 is the start of in[1], whose packing of 2 applies
// although H2 itself is not packed.
const aPackedAddressCase packedAddressCases[] = {
    {"ByteOfAPackedStructTakesItsPacking",
     "int f(void) { return *(int *)((long)&s + 1); }",
     {R"(load i32, i32\* [^\n]*@s[^\n]*i32 1\) to i32\*\), align 1)"}},
    {"PackedMemberOfAnUnpackedStructGovernsItsBytes",
     "void f(void) { *(short *)((unsigned long)&q + 8) = 3; }",
     {R"(store i16 3, i16\* [^\n]*@q[^\n]*i32 8\) to i16\*\), align 1)"}},
    {"BytesOutsideThePackedMemberKeepTheTypesAlignment",
     "int f(void) { return *(int *)((long)&q + 12); }",
     {R"(load i32, i32\* [^\n]*@q[^\n]*i32 12\) to i32\*\), align 4)"}},
    {"PackingByTwoCapsTheAlignmentAtTwo",
     "int f(void) { return *(int *)((long)&h + 2); }",
     {R"(load i32, i32\* [^\n]*@h[^\n]*i32 2\) to i32\*\), align 2)"}},
    {"ElementOfAnArrayOfPackedStructsTakesTheirPacking",
     "int f(void) { return *(int *)((long)&hs + 8); }",
     {R"(load i32, i32\* [^\n]*@hs[^\n]*i32 8\) to i32\*\), align 2)"}},
    {"UnpackedObjectKeepsTheTypesAlignment",
     "int f(void) { return *(int *)((long)&plain + 4); }",
     {R"(load i32, i32\* [^\n]*@plain[^\n]*to i32\*\), align 4)"}},
};

class PackedAddressConstants : public ::testing::TestWithParam<aPackedAddressCase> {};

TEST_P(PackedAddressConstants, AccessWithThePackingOfTheirByte) {
  const aPackedAddressCase &c = GetParam();
  a_scratch_folder dir;
  a_conversion result =
      convert_snippet(dir, std::string(kPackedObjects) + c.source + "\n", "--cpu=qk500");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  ASSERT_TRUE(result.written);
  expect_ir_patterns(result.ir, c.ir, {});
  // An empty text is the expected answer here; anything else is shown by the failed comparison.
  EXPECT_EQ(llvm_as_refusal(dir, result.ir), "");
}

INSTANTIATE_TEST_SUITE_P(Qk500, PackedAddressConstants, ::testing::ValuesIn(packedAddressCases),
                         [](const ::testing::TestParamInfo<aPackedAddressCase> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
