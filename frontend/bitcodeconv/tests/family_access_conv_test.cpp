// The loads and stores that the sibling families take in a form of their own: VT 64-bit
// objects of the other byte order (word by word, exchanged, through a temporary), the
// single-bit set and clear of VT and ZM16, ZM16 accesses through pointers under the
// unaligned-pointer option and GKP loads from constant sections (the uniform load). Each
// unit is dumped by qkbcdump and taken by llvm-as-14 as it is.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// Each row is one compile: the test builds a C unit from the source, converts it with the options
// and searches the dumped text for both lists of patterns. Rows work by contrast. The same kind of
// object is loaded in exchanged words when its section has the other byte order and whole when it
// has the unit's own, so a change that exchanges too much fails just as one that exchanges too
// little.
struct aFamilyAccessCase {
  // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char *name;
  // Also decides what is compiled: the test looks for the text vt600 in here to put the shared VT
  // objects in front of the source.
  const char *options;
  // VT rows can use big, dbig, bits, same, flags and plain without declaring them; ZM16 and GKP
  // rows must declare all they use.
  const char *source;
  // A group such as (\d*) with a later \1 ties a use to the temporary that was loaded, whatever
  // its number; the star is needed because the first temporary is plain %tmp. Groups do not carry
  // over from one regex to the next, so lines whose order or operands depend on each other stand
  // in one regex.
  std::vector<const char *> present; // regexes over qkbcdump's text
  // Names the ordinary form that must not remain beside the special one, such as a whole i64 load
  // from @big next to the two word loads.
  std::vector<const char *> absent;
};

// VT: `big` lies in a big-endian section of a little-endian unit, `same` in the unit's own.
const char *const kVtUnit =
    "#pragma endian big\n"
    "long long big = 0x0102030405060708LL; double dbig = 1.5;\n"
    "struct B { unsigned char lo : 1; unsigned char hi : 1; unsigned w : 9; } bits = {1, 0, 5};\n"
    "#pragma endian\n"
    "long long same;\nvolatile struct B flags; struct B plain;\n";

// With big = 0x0102030405060708, the big-endian object has 0x01020304 as its word 0, while a
// little-endian i64 wants 0x05060708 there; hence word 0 goes to index 1 of the temporary and word
// 1 to index 0. In bits, w = 5 sits in the top 9 bits of its unit: 5 << 23 is 0x02800000, the
// bytes 2, -128, 0, 0. Storing 2 in the one-bit lo keeps only bit 0, which is 0, so a bclr is
// expected; storing the unknown x stays an ordinary volatile store.
const aFamilyAccessCase familyAccessCases[] = {
    {"VtOtherOrderLoadExchangesTheWordsThroughATemporary", "--cpu=vt600",
     "long long get(void) { return big; }",
     {R"(%tmp(\d*) = load i32, i32\* bitcast \(i64\* @big to i32\*\), align 4 ; typechanged\n)"
      R"(  %tmp(\d*) = getelementptr i32, i32\* %tmp, i32 1\n)"
      R"(  store i32 %tmp\1, i32\* %tmp\2, align 4 ; typechanged\n)"
      R"(  %tmp(\d*) = load i32, i32\* getelementptr \(i32, i32\* bitcast \(i64\* @big to i32\*\), i32 1\), align 4 ; typechanged\n)"
      R"(  %tmp(\d*) = getelementptr i32, i32\* %tmp, i32 0\n)"
      R"(  store i32 %tmp\3, i32\* %tmp\4, align 4 ; typechanged\n)"
      R"(  %tmp\d* = load i64, i64\* %reusabletmp, align 4\n)"},
     {R"(load i64, i64\* @big)"}},
    {"VtOtherOrderStoreWritesTheWholeValueThenTheWordsExchanged", "--cpu=vt600",
     "void put(long long v) { big = v; }",
     {R"(store i64 %tmp, i64\* %reusabletmp, align 4\n)"
      R"(  %tmp(\d+) = bitcast i64\* %reusabletmp to i32\*\n)"
      R"(  %tmp(\d+) = getelementptr i32, i32\* %tmp\1, i32 0\n)"
      R"(  %tmp(\d+) = load i32, i32\* %tmp\2, align 4 ; typechanged\n)"
      R"(  store i32 %tmp\3, i32\* getelementptr \(i32, i32\* bitcast \(i64\* @big to i32\*\), i32 1\), align 4 ; typechanged\n)"
      R"([\s\S]*store i32 %tmp\d+, i32\* bitcast \(i64\* @big to i32\*\), align 4 ; typechanged\n)"},
     {R"(store i64 [^\n]*@big)"}},
    {"VtOtherOrderDoubleAndVolatile", "--cpu=vt600",
     "volatile long long *vp; double getd(void) { return dbig; }\n"
     "#pragma endian big\nvolatile long long vbig;\n#pragma endian\nlong long getv(void) { return vbig; }",
     {R"(load i32, i32\* bitcast \(double\* @dbig to i32\*\), align 4 ; typechanged\n)",
      R"(load double, double\* %reusabletmp, align 4\n)",
      R"(load volatile i32, i32\* bitcast \(i64\* @vbig to i32\*\), align 4 ; typechanged\n)",
      R"(load volatile i64, i64\* %reusabletmp\d*, align 4\n)"},
     {}},
    {"VtOwnOrderIsAccessedWhole", "--cpu=vt600", "long long get(void) { return same; }",
     {R"(load i64, i64\* @same, align 4\n)"}, {R"(typechanged)"}},
    // A big-endian unit swaps the little-endian section's words alike.
    {"VtLittleSectionOfABigEndianUnit", "--cpu=vt600 --big_endian",
     "#pragma endian little\nlong long lit = 3;\n#pragma endian\nlong long get(void) { return lit; }",
     {R"(@lit = global i64 3, section "D,L,)", R"(load i32, i32\* bitcast \(i64\* @lit to i32\*\), align 4 ; typechanged\n)"},
     {R"(load i64, i64\* @lit)"}},
    {"VtBitFieldsOfTheOtherOrderReadTheUnitFromItsOtherEnd", "--cpu=vt600",
     "int get(void) { return bits.w + bits.hi; }",
     // w holds the top 9 bits of the unit at byte 4: its bytes 6 and 7 in a little-endian
     // object, 4 and 5 in this one.
     {R"(@bits = global %struct\.B <\{ i8 -128, [^\n]*i8 2, i8 -128, i8 0, i8 0 \}>, section "D,B,)",
      R"(load i16, i16\* bitcast \(i8\* getelementptr \(i8, i8\* getelementptr inbounds \(%struct\.B, %struct\.B\* @bits, i32 0, i32 0\), i32 4\) to i16\*\), align 2 ; typechanged\n)"},
     {}},
    // Bit order left (VT's default): lo is the byte's bit 7, hi its bit 6; ZM16's default is
// right: a is bit 0, b bit 1.
    {"VtSingleBitStoresSetAndClear", "--cpu=vt600",
     "void f(int x) { flags.hi = 1; flags.lo = 2; flags.lo = x; plain.hi = 1; }",
     {R"(call void @llvm\.vt\.bset\(i8\* align 4 getelementptr inbounds \(%struct\.B, %struct\.B\* @flags, i32 0, i32 0\), i32 6\) ; attribute words 1:0x04000000 2:0x04000000\n)",
      R"(call void @llvm\.vt\.bclr\(i8\* align 4 getelementptr inbounds \(%struct\.B, %struct\.B\* @flags, i32 0, i32 0\), i32 7\))",
      R"(declare void @llvm\.vt\.bset\(i8\*, i32\))", R"(store volatile i8 [^\n]*@flags)", R"(store i8 [^\n]*@plain)"},
     {R"(llvm\.tq40)", R"(bset[^\n]*@plain)"}},
    {"VtSingleBitStoreUnderRightBitOrder", "--cpu=vt600 --bit_order_is_right", "void f(void) { flags.hi = 1; }",
     {R"(call void @llvm\.vt\.bset\([^\n]*@flags, i32 0, i32 0\), i32 1\))"}, {}},
    {"Zm16SingleBitStoresTakeTheNearByte", "--cpu=zm16_s1",
     "struct F { unsigned char a : 1, b : 1; };\nvolatile struct F nf; volatile __far struct F ff;\n"
     "void f(void) { nf.b = 1; nf.a = 0; ff.b = 1; }",
     {R"(call void @llvm\.zm16\.set1\(i8\* align 2 getelementptr inbounds \(%struct\.F, %struct\.F\* @nf, i32 0, i32 0\), i8 zeroext 1\)[^\n]* ; attribute words 1:0x02000000 2:0x01000001\n)",
      R"(call void @llvm\.zm16\.clr1\([^\n]*@nf[^\n]*, i8 zeroext 0\))", R"(llvm\.zm16\.farptr\.volatile\.store)"},
     {R"(set1[^\n]*@ff)"}},
    {"Zm16UnalignedPointerOptionAlignsPointerAccessesByOne", "--cpu=zm16_s1 --unaligned_pointer_for_ca55q0r",
     "struct S { int a; long b; };\nint n;\n"
     "int f(int __near *p, struct S __near *s, struct S __near *t, volatile int __near *v) {"
     " s->b = 3; *s = *t; *v = 1; n = 2; return *p + s->a; }",
     {R"(store i32 3, i32\* %tmp\d*, align 1[,\n])", R"(call void @llvm\.memcpy\.p0i8\.p0i8\.i16\(i8\* align 1 %tmp\d*, i8\* align 1 %tmp\d*, i16 6, i1 false\))",
      R"(store volatile i16 1, i16\* %tmp\d*, align 2[^\n]* ; evenaccess\n)", R"(store i16 2, i16\* @n, align 2[,\n])",
      R"(load i16, i16\* %tmp\d*, align 1[,\n])"},
     {}},
    {"Zm16PointerAccessesKeepTheirAlignmentWithoutTheOption", "--cpu=zm16_s1",
     "struct S { int a; long b; };\nvoid f(struct S __near *s, struct S __near *t) { s->b = 3; *s = *t; }",
     {R"(store i32 3, i32\* %tmp\d*, align 2[,\n])", R"(i16 6, i1 false\))"}, {R"(align 1 )"}},
    {"GkpConstantSectionsAreReadByTheUniformLoad", "--cpu=gkp-y7b",
     "const int k[4] = {1, 2, 3, 4}; const float kf = 2.5f; const char kc[3] = \"ab\"; const int *const kp = &k[1];\n"
     "const volatile int kv = 7; int u;\n"
     "int f(int i) { return k[i] + (int)kf + kc[i] + *kp + kv + u; }",
     {R"(%tmp(\d+) = bitcast i32\* %tmp\d+ to i8\*[^\n]*\n  %tmp\d+ = call i32 @llvm\.gkp\.uniform_load_i32\(i8\* %tmp\1, i32 4, i32 0\))",
      R"(call float @llvm\.gkp\.uniform_load_f32\(i8\* bitcast \(float\* @kf to i8\*\), i32 4, i32 0\))",
      R"(%tmp(\d+) = call i32 @llvm\.gkp\.uniform_load_i32\(i8\* %tmp\d+, i32 4, i32 0\)[^\n]*\n  %tmp\d+ = trunc i32 %tmp\1 to i8)",
      R"(%tmp(\d+) = call i32 @llvm\.gkp\.uniform_load_i32\(i8\* bitcast \(i32\*\* @kp to i8\*\), i32 4, i32 0\)[^\n]*\n  %tmp\d+ = inttoptr i32 %tmp\1 to i32\*)",
      R"(call i32 @llvm\.gkp\.uniform_load_i32\(i8\* bitcast \(i32\* @kv to i8\*\), i32 4, i32 1\))",
      R"(load i32, i32\* @u, align 4)"},
     {R"(load [^\n]*@k[fcpv]?[,)])"}},
};

// Empty on purpose of holding no state: it only gives the test GetParam, and each row runs on a
// fresh fixture object.
class FamilyAccesses : public ::testing::TestWithParam<aFamilyAccessCase> {};

TEST_P(FamilyAccesses, TakeTheFamilysForm) {
  const aFamilyAccessCase &c = GetParam();
  // Must outlive the whole body, since the llvm-as check at the end still takes this folder.
  a_scratch_folder dir;
  std::string source = std::string(std::string(c.options).find("vt600") != std::string::npos ? kVtUnit : "") + c.source + "\n";
  a_conversion result = convert_snippet(dir, source, c.options);
  // Fatal, because without a finished conversion there is no text worth matching; the error output
  // is printed to show why.
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  ASSERT_TRUE(result.written);
  // Nothing ties the order of separate patterns to each other here; an order that matters is
  // written inside one regex.
  expect_ir_patterns(result.ir, c.present, c.absent);
  // Patterns see only fragments, so a wrong type or an undefined temporary elsewhere in the module
  // could pass them; the assembler reads the whole text. It runs even when a pattern has failed,
  // so both results are reported.
  EXPECT_EQ(llvm_as_refusal(dir, result.ir), "");
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyAccesses, ::testing::ValuesIn(familyAccessCases),
                         [](const ::testing::TestParamInfo<aFamilyAccessCase> &info) { return std::string(info.param.name); });

} // namespace
