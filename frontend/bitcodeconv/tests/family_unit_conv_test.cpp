// One unit per sibling family that uses what the family converts in a form of its own
// together: VT data of the other byte order (64-bit words exchanged, bit fields read from
// the unit's other end), single-bit stores and intrinsics; ZM16 bit fields, single-bit
// stores, far data and intrinsics; GKP constant sections (uniform loads), vectors with their
// elements and intrinsics. Each unit converts without a message and llvm-as-14 takes
// qkbcdump's text as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

void expectWholeUnit(const char *source, const char *options,
                     const std::vector<const char *> &present) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, source, options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  EXPECT_EQ(result.run.err, "");
  ASSERT_TRUE(result.written);
  expect_ir_patterns(result.ir, present, {});
  EXPECT_EQ(llvm_as_refusal(dir, result.ir), "");
}

TEST(FamilyUnits, VtOtherByteOrderBitFieldsSingleBitStoresAndIntrinsics) {
  expectWholeUnit(
      "void _builtin_nop(void); int _builtin_max(int, int); long long _builtin_emul(int, int);\n"
      "void __bset(unsigned char *, unsigned);\n"
      "#pragma endian big\n"
      "long long big = 0x0102030405060708LL;\n"
      "struct B { unsigned char lo : 1; unsigned char hi : 1; unsigned w : 9; } bits = {1, 0, 5};\n"
      "#pragma endian\n"
      "volatile struct B flags; unsigned char mask;\n"
      "long long f(int x, int y) {\n"
      "  flags.hi = 1; flags.lo = 0; bits.w = x;\n"
      "  big = _builtin_emul(x, y); __bset(&mask, 3); _builtin_nop();\n"
      "  return big + _builtin_max(bits.w, y);\n"
      "}\n",
      "--cpu=vt600",
      {R"(@big = global i64 72623859790382856, section "D,B,)",
       R"(call void @llvm\.vt\.bset\([^\n]*@flags, i32 0, i32 0\), i32 6\))",
       R"(call void @llvm\.vt\.bclr\([^\n]*@flags, i32 0, i32 0\), i32 7\))",
       R"(store i16 %tmp\d+, i16\* bitcast \(i8\* getelementptr \(i8, i8\* getelementptr inbounds \(%struct\.B, %struct\.B\* @bits, i32 0, i32 0\), i32 4\) to i16\*\), align 2 ; typechanged)",
       R"(call i64 @llvm\.vt\.emul\()",
       R"(store i32 %tmp\d+, i32\* getelementptr \(i32, i32\* bitcast \(i64\* @big to i32\*\), i32 1\), align 4 ; typechanged)",
       R"(call void @llvm\.vt\.bset\(i8\* @mask, i32 3\))", R"(call void @llvm\.vt\.nop\(\))",
       R"(call i32 @llvm\.vt\.max\()"});
}

TEST(FamilyUnits, Zm16BitFieldsSingleBitStoresFarDataAndIntrinsics) {
  expectWholeUnit(
      "void __nop(void); unsigned char __rolb(unsigned char, unsigned char);\n"
      "void __set1(unsigned char *, int);\n"
      "struct F { unsigned char a : 1, b : 1; unsigned w : 9; };\n"
      "volatile struct F nf; struct F init = {1, 0, 300}; unsigned char m; int __far fw;\n"
      "int f(unsigned char c) {\n"
      "  nf.b = 1; nf.a = 0; init.w = c; fw = init.a;\n"
      "  __set1(&m, 7); __nop();\n"
      "  return __rolb(c, 1) + init.w + fw;\n"
      "}\n",
      // The driver's bit order.
      "--cpu=zm16_s1 --bit_order_is_right",
      {R"(@init = global %struct\.F <\{ i8 -79, i8 4 \}>)",
       R"(call void @llvm\.zm16\.set1\([^\n]*@nf, i32 0, i32 0\), i8 zeroext 1\))",
       R"(call void @llvm\.zm16\.clr1\([^\n]*@nf, i32 0, i32 0\), i8 zeroext 0\))",
       R"(store i16 %tmp\d+, i16\* bitcast \(%struct\.F\* @init to i16\*\), align 2)",
       R"(call void @llvm\.zm16\.farptr\.store\.i16\([^\n]*@fw)",
       R"(call i16 @llvm\.zm16\.farptr\.load\.i16\()",
       R"(call void @llvm\.zm16\.set1\(i8\* @m, i8 7\))", R"(call void @llvm\.zm16\.nop\(\))",
       R"(call i8 @llvm\.zm16\.rolb\()"});
}

// GKP has no bit fields (the declaration is refused): its unit has the constant section,
// vectors and their elements instead.
TEST(FamilyUnits, GkpUniformLoadsVectorElementsAndIntrinsics) {
  expectWholeUnit(
      "int __adds(int, int); __int8x8 __addss8(__int8x8, __int8x8); void __syncp(int);\n"
      "const int table[4] = {1, 2, 3, 4}; const float scale = 1.5f; __int8x8 va, vb;\n"
      "int f(int i) {\n"
      "  va = __addss8(va, vb); va.s3 = (signed char)i; __syncp(2);\n"
      "  return __adds(table[i], (int)scale) + va.s7;\n"
      "}\n",
      "--cpu=gkp-y7f",
      {R"(call <8 x i8> @llvm\.gkp\.addss8\(<8 x i8> %tmp\d*, <8 x i8> %tmp\d*\))",
       R"(insertelement <8 x i8> %tmp\d+, i8 %tmp\d+, i32 3)",
       R"(call void @llvm\.gkp\.syncp\(i32 2\))",
       R"(call i32 @llvm\.gkp\.uniform_load_i32\(i8\* %tmp\d+, i32 4, i32 0\))",
       R"(call float @llvm\.gkp\.uniform_load_f32\(i8\* bitcast \(float\* @scale to i8\*\), i32 4, i32 0\))",
       R"(call i32 @llvm\.gkp\.adds\()", R"(extractelement <8 x i8> %tmp\d+, i32 7)"});
}

} // namespace
