// Calls of the intrinsic functions and builtins of the sibling families (VT, ZM16, GKP):
// each table row is a C snippet under one CPU and what the conversion makes of it: the
// intrinsic calls and declarations in the bitcode, or the message that ends or warns.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// One row of the VT, GKP and ZM16 tables, filled by position. familyIntrinsicCheck puts the
// family's prototypes before the snippet, converts the whole and holds the outcome against the
// three lists. The lists default to empty, so a row stops at the last one it needs and writes {}
// for a list it skips on the way, as the rows with messages but no bitcode do. Rows that expect
// exit code 3 leave ir empty, because no bitcode is written for them.
struct aFamilyIntrinsicCase {
  // Becomes the tail of the gtest name, so within one table it must be unique and made of letters,
  // digits and underscores.
  const char *name;
  const char *options; // the CPU and further options
  // Compiled after the prelude in the same translation unit, so it cannot declare a prelude
  // function again with other types. Rows that need an unusual signature take a function the
  // prelude leaves out: __bnot for VT, __subs for GKP, __not1 for ZM16.
  const char *source;
  int exit_code;                       // 0 clean, 1 warnings, 3 catastrophic error
  // Searched anywhere in the dump with the default ECMAScript grammar, so the dots, brackets and
  // stars of the IR are escaped. %tmp\d* leaves the number of a temporary open and also takes a
  // bare %tmp. A dot does not cross a line end, but [^)]* does.
  std::vector<const char *> ir = {};        // regexes the dumped bitcode must match
  std::vector<const char *> messages = {};  // texts standard error must hold
  // [^\n]* holds the word call and the C name to one line; without that limit a call on one line
  // could pair with a name far below it.
  std::vector<const char *> absent_ir = {}; // regexes the bitcode must not match
};

// Runs one row from text to verdict: prelude and snippet are joined, converted under the row's
// options, then checked for exit code, output and diagnostics. It must return void because
// ASSERT_EQ leaves by a plain return. That return ends this helper and not its caller, so the
// TEST_P bodies do nothing after calling it.
void familyIntrinsicCheck(const aFamilyIntrinsicCase &c, const std::string &prelude) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, prelude + c.source + "\n", c.options);
  // The exit code comes first and stops the row: when a snippet was refused or accepted against
  // expectation, the pattern checks below would just add failures with the same cause. Standard
  // error is printed to show the reason.
  ASSERT_EQ(result.run.exit_code, c.exit_code) << result.run.err;
  // A row that expects exit code 3 is meant to end with its listed message, so an internal error
  // is a failure even where the exit code agrees.
  EXPECT_EQ(result.run.err.find("Internal Error"), std::string::npos) << result.run.err;
  // Warnings still leave an output file and a catastrophic error does not: codes 0 and 1 demand
  // written, 3 demands its absence.
  EXPECT_EQ(result.written, c.exit_code < 3);
  for (const char *pattern : c.ir)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  for (const char *pattern : c.absent_ir)
    EXPECT_FALSE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  // Messages are plain substrings, not regexes, so quotes and dots stand as they are. A short
  // entry such as W0523061: pins the severity letter and the number and leaves the wording open.
  for (const char *message : c.messages)
    EXPECT_NE(result.run.err.find(message), std::string::npos) << message << "\n" << result.run.err;
  // A clean row must be silent, so an unexpected diagnostic fails it without being listed. Rows
  // with exit code 1 have no such check: further warnings beside the listed ones pass, and a
  // repeated message counts as found once.
  if (c.exit_code == 0) {
    EXPECT_EQ(result.run.err, "");
  }
}

// Gives gtest the row's name in place of a running index, so a failure names its row and a filter
// keeps selecting the same row after others are inserted.
std::string familyIntrinsicCaseName(const ::testing::TestParamInfo<aFamilyIntrinsicCase> &info) {
  return info.param.name;
}

// ---- VT ----

const char *const kVtPrototypes =
    "void _builtin_nop(void); int _builtin_max(int, int); long long _builtin_emul(int, int);\n"
    "unsigned long long _builtin_emulu(unsigned, unsigned); unsigned _builtin_revl(unsigned);\n"
    "void _builtin_set_acc(long long); long long _builtin_get_acc(void);\n"
    "void *_builtin_get_usp(void); void _builtin_set_usp(void *); void _builtin_xchg(int *, int *);\n"
    "long long _builtin_rmpab(long long, unsigned, signed char *, signed char *);\n"
    "void *_builtin_get_extb(void); void _builtin_set_extb(void *);\n"
    "void __bset(unsigned char *, unsigned); void __bclr(unsigned char *, unsigned);\n"
    "unsigned __get_dpsw(void); void __set_dpsw(unsigned); void *__get_depc(void);\n"
    "void __init_tfu(void); float __tfu_sinf(float, float *); void __tfu_sincosf(float, float *, float *, float *);\n"
    "int __tfu_cosfx(int, int *);\n"
    "void *_builtin_memcpy(void *, const void *, unsigned); void *_builtin_memset(void *, int, unsigned);\n"
    "void *_builtin_memchr(const void *, int, unsigned); char *_builtin_strcpy(char *, const char *);\n"
    "unsigned _builtin_strlen(const char *); int _builtin_strncmp(const char *, const char *, unsigned);\n"
    "long double _builtin_fabsl(long double); float _builtin_fabsf(float); double _builtin_sqrt(double);\n"
    "int _builtin_abs(int);\n"
    "unsigned char flags; int word; long long acc; char buf[8]; float fs; double d; long double ld; int iv;\n"
    "void *p; struct S { int a; } s;\n";

// Options decide as much as the call does: __get_dpsw converts with --dpfpu and stops without it,
// and the extb pair converts on vt_v2 and vt_v3 but stops on vt600. Mismatches come in two grades:
// an int pointer given to __bnot warns and is cast to i8*, while a structure ends the compilation.
// In the memchr pattern 97 is the character 'a' and 8 the count; the closing i32 1 there and in
// the string patterns is an operand the C call does not have. A long double is a double in the
// bitcode, hence fabs.f64 for _builtin_fabsl.
const aFamilyIntrinsicCase vtCases[] = {
    {"TargetNamesLoseTheirPrefix", "--cpu=vt200",
     "void f(int x) { _builtin_nop(); acc = _builtin_emul(x, 3); _builtin_set_acc(acc); acc = _builtin_get_acc();"
     " word = _builtin_max(x, 2) + _builtin_revl(x); }",
     0,
     {R"(call void @llvm\.vt\.nop\(\))", R"(call i64 @llvm\.vt\.emul\(i32 %tmp\d*, i32 3\))",
      R"(call void @llvm\.vt\.set_acc\(i64 %tmp\d*\))", R"(call i64 @llvm\.vt\.get_acc\(\))",
      R"(call i32 @llvm\.vt\.max\(i32 %tmp\d*, i32 2\))", R"(call i32 @llvm\.vt\.revl\()",
      R"(declare i64 @llvm\.vt\.emul\(i32, i32\))"},
     {},
     {R"(call [^\n]*@_builtin_nop)", R"(call [^\n]*@_builtin_emul)"}},
    {"PointerRegistersAreBytePointers", "--cpu=vt200",
     "void f(void) { _builtin_set_usp(_builtin_get_usp()); _builtin_xchg(&word, &iv);"
     " acc = _builtin_rmpab(acc, 4, (signed char *)buf, (signed char *)buf); }",
     0,
     {R"(%tmp\d* = call i8\* @llvm\.vt\.get_usp\(\))", R"(call void @llvm\.vt\.set_usp\(i8\* %tmp\d*\))",
      R"(call void @llvm\.vt\.xchg\(i8\* bitcast \(i32\* @word to i8\*\), i8\* bitcast \(i32\* @iv to i8\*\)\))",
      R"(call i64 @llvm\.vt\.rmpab\(i64 %tmp\d*, i32 4, i8\* )"}},
    {"BitIntrinsicsTakeTheByteAddress", "--cpu=vt200", "void f(void) { __bset(&flags, 3); __bclr(&flags, 7); }", 0,
     {R"(call void @llvm\.vt\.bset\(i8\* @flags, i32 3\))", R"(call void @llvm\.vt\.bclr\(i8\* @flags, i32 7\))"}},
    {"TrigonometricUnitNamesTakeTheTfuGroup", "--cpu=vt200 --tfu --tfu_version=v1",
     "void f(void) { __init_tfu(); fs = __tfu_sinf(fs, &fs); __tfu_sincosf(fs, &fs, &fs, &fs); iv = __tfu_cosfx(iv, &iv); }",
     0,
     {R"(call void @llvm\.vt\.tfu\.init\(\))", R"(call float @llvm\.vt\.tfu\.sinf\(float %tmp\d*, float\* @fs\))",
      R"(call void @llvm\.vt\.tfu\.sincosf\(float %tmp\d*, float\* @fs, float\* @fs, float\* @fs\))",
      R"(call i32 @llvm\.vt\.tfu\.cosfx\(i32 %tmp\d*, i32\* @iv\))"}},
    {"DoublePrecisionUnitWithItsOption", "--cpu=vt200 --dpfpu",
     "void f(void) { __set_dpsw(__get_dpsw()); p = __get_depc(); }", 0,
     {R"(%tmp\d* = call i32 @llvm\.vt\.get_dpsw\(\))", R"(call void @llvm\.vt\.set_dpsw\(i32 %tmp\d*\))",
      R"(call i8\* @llvm\.vt\.get_depc\(\))"}},
    {"ExtendedBaseOnLevel3", "--cpu=vt_v3", "void f(void) { _builtin_set_extb(_builtin_get_extb()); }", 0,
     {R"(call void @llvm\.vt\.set_extb\(i8\* %tmp\d*\))"}},
    {"MemoryBuiltinsAlwaysBecomeIntrinsics", "--cpu=vt200",
     "void f(void) { _builtin_memcpy(buf, \"abc\", 4); _builtin_memset(buf, 0, 8); p = _builtin_memchr(buf, 'a', 8); }",
     0,
     {R"(call void @llvm\.memcpy\.p0i8\.p0i8\.i32\(i8\* align 1 getelementptr .*@buf.*, i32 4, i1 false\))",
      R"(call void @llvm\.memset\.p0i8\.i32\(i8\* align 1 .*, i8 0, i32 8, i1 false\))",
      R"(call i8\* @llvm\.memchr\.i32\(i8\* .*, i32 97, i32 8, i32 1\))"},
     {},
     {R"(call [^\n]*@_builtin_mem)"}},
    {"StringBuiltinsPassTheAlignment", "--cpu=vt200",
     "void f(void) { _builtin_strcpy(buf, \"x\"); word = _builtin_strlen(buf) + _builtin_strncmp(buf, \"ab\", 2); }", 0,
     {R"(call void @llvm\.strcpy\(i8\* getelementptr [^)]*\), i8\* getelementptr [^)]*\), i32 1\))",
      R"(call i32 @llvm\.strlen\(i8\* getelementptr [^)]*\), i32 1\))",
      R"(call i32 @llvm\.strncmp\.i32\(i8\* .*@buf.*, i32 2, i32 1\))"}},
    {"FloatingBuiltinsTakeTheirOverloadFromTheName", "--cpu=vt200",
     "void f(void) { ld = _builtin_fabsl(ld); fs = _builtin_fabsf(fs); d = _builtin_sqrt(d); word = _builtin_abs(word); }",
     0,
     {R"(call double @llvm\.fabs\.f64\()", R"(call float @llvm\.fabs\.f32\()", R"(call double @llvm\.sqrt\.f64\()",
      R"(call i32 @llvm\.abs\.i32\(i32 %tmp\d*, i1 false\))"}},
    {"DoublePrecisionUnitWithoutItsOption", "--cpu=vt200", "void f(void) { word = __get_dpsw(); }", 3, {},
     {"F0523129:\"-dpfpu\" option is necessary for use of \"__get_dpsw\""}},
    {"ExtendedBaseOnLevel1", "--cpu=vt600", "void f(void) { p = _builtin_get_extb(); }", 3, {},
     {"F0523073:VTv1 does not support this intrinsic function"}},
    {"ExtendedBaseOnLevel2", "--cpu=vt_v2", "void f(void) { _builtin_set_extb(p); }", 0,
     {R"(call void @llvm\.vt\.set_extb\()"}},
    {"BitIntrinsicOnAnIntPointerWarns", "--cpu=vt200", "void __bnot(int *, unsigned); void f(void) { __bnot(&iv, 3); }",
     1, {R"(call void @llvm\.vt\.bnot\(i8\* bitcast \(i32\* @iv to i8\*\), i32 3\))"}, {"W0523061:"}},
    {"BitIntrinsicWithAnIntWarns", "--cpu=vt200", "void __bnot(int, unsigned); void f(void) { __bnot(iv, 3); }", 1,
     {R"(call void @llvm\.vt\.bnot\(i8\* inttoptr \(i32 %tmp\d* to i8\*\)|call void @llvm\.vt\.bnot\(i8\* %tmp)"},
     {"W0523061:"}},
    {"BitIntrinsicWithAStructure", "--cpu=vt200", "void __bnot(struct S, unsigned); void f(void) { __bnot(s, 3); }", 3,
     {},
     {"F0523061:"}},
    {"TrigonometricUnitWithADoublePointer", "--cpu=vt200",
     "float __tfu_cosf(float, double *); void f(void) { fs = __tfu_cosf(fs, &d); }", 3, {}, {"F0523061:"}},
    {"BuiltinWithTheWrongArgumentCount", "--cpu=vt200",
     "void *_builtin_memmove(); void f(void) { _builtin_memmove(buf, buf); }", 3, {}, {"F0523061:"}},
    {"BuiltinWithAStructureArgument", "--cpu=vt200", "unsigned _builtin_strcat(); void f(void) { _builtin_strcat(buf, s); }",
     3, {}, {"F0523061:"}},
    {"VoidIntrinsicUsedForAValue", "--cpu=vt200", "int _builtin_wait(void); void f(void) { word = _builtin_wait(); }", 3,
     {},
     {"F0520118:"}},
    {"OrdinaryFunctionsStayCalls", "--cpu=vt200", "int nop(void); void f(void) { word = nop(); }", 0,
     {R"(call i32 @nop\(\))"}},
};

// An empty fixture of its own for the family, since the suite decides which prelude goes before
// the snippets; a row placed in another family's table would meet the wrong declarations.
class VtIntrinsicCalls : public ::testing::TestWithParam<aFamilyIntrinsicCase> {};

// The rows for _builtin_memmove and _builtin_strcat declare the function with empty parentheses.
// In C that gives no parameter list to check a call against, so the wrong count and the structure
// argument get as far as the intrinsic check and its F0523061.
TEST_P(VtIntrinsicCalls, BecomeTheTablesIntrinsicOrEndWithTheMessage) { familyIntrinsicCheck(GetParam(), kVtPrototypes); }

// The full test names read
// Vt/VtIntrinsicCalls.BecomeTheTablesIntrinsicOrEndWithTheMessage/TargetNamesLoseTheirPrefix, with
// the row name last.
INSTANTIATE_TEST_SUITE_P(Vt, VtIntrinsicCalls, ::testing::ValuesIn(vtCases), familyIntrinsicCaseName);

// ---- GKP ----

const char *const kGkpPrototypes =
    "int __adds(int, int); int __abs(int); void __syncp(int); int __btst(unsigned, unsigned);\n"
    "int __macss(int, int, int); __uint8x8 __shli8(__uint8x8, int); __int8x8 __addss8(__int8x8, __int8x8);\n"
    "__int16x2 __builtin_itos16x2(int); __int16x2 __builtin_s8x4tos16x2(__uint8x4);\n"
    "unsigned __reinterpret_float_to_uint32(float); float __reinterpret_uint32_to_float(unsigned);\n"
    "float __fabsf(float); void __trap(void); long long __mulls(int, int); void __setRoundMode(int);\n"
    "int __no_uniform(int); float __no_uniformf(float); int __sethi(unsigned, unsigned);\n"
    "void __builtin_va_start(char *);\n"
    "__int8x8 va, vb; __uint8x8 ua; __int16x2 h; __uint8x4 q; int r; unsigned u; float fl; long long ll; int *ip;\n";

// Constant operands have two separate refusals: a variable where a constant is needed gives
// F0520028, a constant out of range F0523105. The rows sit near the limits: __shli8 takes -7 and
// refuses 8, __sethi refuses 65536, the first value beyond 16 bits. __syncp(0) and
// __setRoundMode(2) just warn, and their calls are still made. The reinterpret of 1.0f is folded
// to its bit pattern: exponent field 127 shifted by 23 bits is 1065353216. A short vector
// initializer is filled with zeros, so {1, 2, 3} becomes eight elements.
const aFamilyIntrinsicCase gkpCases[] = {
    {"ScalarIntrinsicsOnY7F", "--cpu=gkp-y7f",
     "void f(int x) { r = __adds(x, 2) + __abs(x); __syncp(2); fl = __fabsf(fl); __trap(); ll = __mulls(x, x); }", 0,
     {R"(call i32 @llvm\.gkp\.adds\(i32 %tmp\d*, i32 2\))", R"(call i32 @llvm\.gkp\.abs\()",
      R"(call void @llvm\.gkp\.syncp\(i32 2\))", R"(call float @llvm\.gkp\.fabsf\()", R"(call void @llvm\.trap\(\))",
      R"(call i64 @llvm\.gkp\.mulls\()", R"(declare i32 @llvm\.gkp\.adds\(i32, i32\))"}},
    {"VectorIntrinsicsTakeVectorValues", "--cpu=gkp-y7f", "void f(void) { va = __addss8(va, vb); ua = __shli8(ua, -7); }",
     0,
     {R"(%tmp\d* = load <8 x i8>, <8 x i8>\* @va)",
      R"(call <8 x i8> @llvm\.gkp\.addss8\(<8 x i8> %tmp\d*, <8 x i8> %tmp\d*\))",
      R"(store <8 x i8> %tmp\d*, <8 x i8>\* @va)", R"(call <8 x i8> @llvm\.gkp\.shli8\(<8 x i8> %tmp\d*, i32 -7\))"}},
    {"VectorCastsBecomeConversionIntrinsics", "--cpu=gkp-y7b",
     "void f(int x) { h = (__int16x2)x; r = (int)q; va = (__int8x8)ll; h = (__int16x2)q; }", 0,
     {R"(call <2 x i16> @llvm\.gkp\.i32tov2i16\(i32 %tmp\d*\))", R"(call i32 @llvm\.gkp\.v4i8toi32\(<4 x i8> %tmp\d*\))",
      R"(call <8 x i8> @llvm\.gkp\.i64tov8i8\(i64 %tmp\d*\))", R"(call <2 x i16> @llvm\.gkp\.v4i8tov2i16\()"}},
    {"ConversionTakesEitherSignedness", "--cpu=gkp-y7b", "void f(void) { h = __builtin_s8x4tos16x2(q); }", 0,
     {R"(call <2 x i16> @llvm\.gkp\.v4i8tov2i16\(<4 x i8> %tmp\d*\))"}},
    {"ReinterpretIsABitCast", "--cpu=gkp-y7b",
     "void f(void) { u = __reinterpret_float_to_uint32(fl); fl = __reinterpret_uint32_to_float(u);"
     " u = __reinterpret_float_to_uint32(1.0f); }",
     0,
     {R"(bitcast float %tmp\d* to i32)", R"(bitcast i32 %tmp\d* to float)", R"(store i32 1065353216, i32\* @u)"},
     {},
     {R"(call [^\n]*reinterpret)"}},
    {"VectorValuesAsParametersAndResults", "--cpu=gkp-y7f",
     "const __int8x8 vi = {1, 2, 3}; __int8x8 g(__int8x8 a) { return a; } void f(void) { __int8x8 l = {4, 5}; va = g(l); }",
     0,
     {R"(@vi = constant <8 x i8> <i8 1, i8 2, i8 3, i8 0, i8 0, i8 0, i8 0, i8 0>, section "C,X,uniform,X,X")",
      R"(define <8 x i8> @g\(<8 x i8> %a\))", R"(ret <8 x i8> %\d+)",
      R"(store <8 x i8> <i8 4, i8 5, i8 0, i8 0, i8 0, i8 0, i8 0, i8 0>, <8 x i8>\* %l)",
      R"(%tmp\d* = call <8 x i8> @g\(<8 x i8> %tmp\d*\))", R"(@va = global <8 x i8> zeroinitializer, section "B,X,lwm_comm,X,X")"}},
    {"VaStartStaysACall", "--cpu=gkp-y7f", "void f(void) { __builtin_va_start((char *)0); }", 0,
     {R"(call void @__builtin_va_start\()"}},
    {"ThreeOperandSaturationOnY8B", "--cpu=gkp-y8b", "void f(int x) { r = __macss(x, x, x); }", 0,
     {R"(call i32 @llvm\.gkp\.macss\()"}},
    {"BitTestOfAVariableIsNotChecked", "--cpu=gkp-y7f", "void f(unsigned x) { r = __btst(u, x); }", 0,
     {R"(call i32 @llvm\.gkp\.btst\()"}},
    {"SaturatingAddOnY7B", "--cpu=gkp-y7b", "void f(int x) { r = __adds(x, x); }", 3, {},
     {"F0523073:Y7C2 or Y7B does not support this intrinsic function"}},
    {"ThreeOperandSaturationOnY7F", "--cpu=gkp-y7f", "void f(int x) { r = __macss(x, x, x); }", 3, {},
     {"F0523073:Y7F does not support this intrinsic function"}},
    {"ShiftBeyondSeven", "--cpu=gkp-y7f", "void f(void) { ua = __shli8(ua, 8); }", 3, {},
     {"F0523105:Illegal intrinsic argument."}},
    {"ShiftByAVariable", "--cpu=gkp-y7f", "void f(int x) { ua = __shli8(ua, x); }", 3, {}, {"F0520028:"}},
    {"SyncOutOfRangeWarns", "--cpu=gkp-y7f", "void f(void) { __syncp(0); __setRoundMode(2); }", 1,
     {R"(call void @llvm\.gkp\.syncp\(i32 0\))", R"(call void @llvm\.gkp\.setRoundMode\(i32 2\))"},
     {"W0523105:"}},
    {"BitTestOfAConstantAbove31", "--cpu=gkp-y7f", "void f(void) { r = __btst(u, 40); }", 3, {}, {"F0523105:"}},
    {"HighHalfAbove65535", "--cpu=gkp-y7f", "void f(void) { r = __sethi(u, 65536); }", 3, {}, {"F0523105:"}},
    {"NoUniformNeedsAConstant", "--cpu=gkp-y7f", "void f(int x) { r = __no_uniform(x); }", 3, {}, {"F0520028:"}},
    {"NoUniformFloatNeedsAFloatConstant", "--cpu=gkp-y7f", "void f(void) { fl = __no_uniformf(1.5f); fl = __no_uniformf(fl); }",
     3, {}, {"F0520028:"}},
    {"PointerArgumentsWarnEach", "--cpu=gkp-y7f",
     "int __subs(int *, int *); void f(void) { r = __abs((int)ip); r = __subs(ip, ip); }", 1,
     {R"(call i32 @llvm\.gkp\.subs\()"}, {"W0523061:"}},
    {"StructureArgument", "--cpu=gkp-y7f", "struct S { int a; } s; int __count0(struct S); void f(void) { r = __count0(s); }",
     3, {}, {"F0523061:"}},
    {"VoidIntrinsicUsedForAValueIs3062", "--cpu=gkp-y7f", "int __nop(void); void f(void) { r = __nop(); }", 3, {},
     {"F0523062:"}},
};

// The CPU rows work in pairs on one function: __adds converts on gkp-y7f and stops on gkp-y7b,
// __macss converts on gkp-y8b and stops on gkp-y7f. A change to the CPU of one row can therefore
// remove half of such a pair.
class GkpIntrinsicCalls : public ::testing::TestWithParam<aFamilyIntrinsicCase> {};

// A value taken from a void intrinsic ends with F0523062 here, where the VT and ZM16 tables expect
// F0520118, so the expected number cannot be copied from one family to another.
TEST_P(GkpIntrinsicCalls, BecomeTheTablesIntrinsicOrEndWithTheMessage) {
  familyIntrinsicCheck(GetParam(), kGkpPrototypes);
}

INSTANTIATE_TEST_SUITE_P(Gkp, GkpIntrinsicCalls, ::testing::ValuesIn(gkpCases), familyIntrinsicCaseName);

// Needs its own test because familyIntrinsicCheck just looks for a message and would be content
// with a single warning. Here both arguments of one call are pointers where integers are expected,
// and the number of warnings is the point.
TEST(GkpIntrinsicWarnings, EverySoftArgumentMismatchOfACallWarns) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(
      dir, std::string(kGkpPrototypes) + "int __subs(int *, int *); void f(void) { r = __subs(ip, ip); }\n",
      "--cpu=gkp-y7f");
  // Exit code 1 shows that both mismatches stayed warnings and the conversion ran to its end.
  EXPECT_EQ(result.run.exit_code, 1) << result.run.err;
  // __subs(ip, ip) has two mismatched arguments and must give two warnings; a check that stopped
  // at the first would give 1.
  EXPECT_EQ(count_occurrences(result.run.err, "W0523061:"), 2u) << result.run.err;
}

// ---- ZM16 ----

const char *const kZm16Prototypes =
    "void __nop(void); void __DI(void); void __halt(void); void __set1(unsigned char *, int);\n"
    "void __clr1(unsigned char *, int); unsigned char __rolb(unsigned char, unsigned char);\n"
    "unsigned __rolw(unsigned, unsigned char); unsigned __mulu(unsigned char, unsigned char);\n"
    "unsigned long __mului(unsigned, unsigned); long __mulsi(int, int);\n"
    "unsigned char __get_psw(void); void __set_psw(unsigned char);\n"
    "void __builtin_va_start(char *);\n";

// The snippets use only parameters and locals: the far and near areas of file-scope data are
// the front end's to give.
const aFamilyIntrinsicCase zm16Cases[] = {
    {"NoOperandIntrinsics", "--cpu=zm16_s1", "void f(void) { __nop(); __DI(); __halt(); }", 0,
     {R"(call void @llvm\.zm16\.nop\(\))", R"(call void @llvm\.zm16\.DI\(\))", R"(call void @llvm\.zm16\.halt\(\))",
      R"(declare void @llvm\.zm16\.nop\(\))"}},
    {"OperandWidthsComeFromTheTable", "--cpu=zm16_s1",
     "void f(unsigned char c, unsigned u, int i) { unsigned long l; long s; c = __rolb(c, 1); u = __rolw(u, 3);"
     " u = __mulu(c, c); l = __mului(u, u); s = __mulsi(i, i); __set_psw(__get_psw()); u = (unsigned)(l + s); }",
     0,
     {R"(call i8 @llvm\.zm16\.rolb\(i8 %tmp\d*, i8 1\))", R"(call i16 @llvm\.zm16\.rolw\(i16 %tmp\d*, i8 3\))",
      R"(call i16 @llvm\.zm16\.mulu\(i8 %tmp\d*, i8 %tmp\d*\))", R"(call i32 @llvm\.zm16\.mulhu\(i16 %tmp\d*, i16 %tmp\d*\))",
      R"(call i32 @llvm\.zm16\.mulh\(i16 %tmp\d*, i16 %tmp\d*\))", R"(call void @llvm\.zm16\.set_psw\(i8 %tmp\d*\))"}},
    {"BitIntrinsicsAtTheLastBit", "--cpu=zm16_s1", "void f(unsigned char *p) { __set1(p, 7); __clr1(p, 0); }", 0,
     {R"(call void @llvm\.zm16\.set1\(i8\* %tmp\d*, i8 7\))", R"(call void @llvm\.zm16\.clr1\(i8\* %tmp\d*, i8 0\))"}},
    {"BitNumberEight", "--cpu=zm16_s1", "void f(unsigned char *p) { __set1(p, 8); }", 3, {},
     {"F0523088:Bit position is out of range"}},
    {"BitNumberInAVariable", "--cpu=zm16_s1", "void f(unsigned char *p, int b) { __set1(p, b); }", 3, {},
     {"F0520028:"}},
    {"BitIntrinsicOnAnIntPointerWarns", "--cpu=zm16_s1",
     "void __not1(int *, int); void f(int *p) { __not1(p, 0); }", 1, {R"(call void @llvm\.zm16\.not1\()"},
     {"W0523061:"}},
    {"RotateOfAPointerWarns", "--cpu=zm16_s1",
     "unsigned char __rorb(char *, unsigned char); void f(char *p) { unsigned char c = __rorb(p, 1); }", 1,
     {R"(call i8 @llvm\.zm16\.rorb\()"}, {"W0523061:"}},
    {"RotateOfAStructure", "--cpu=zm16_s1",
     "struct S { char a; }; unsigned char __rorb(struct S, unsigned char); void f(struct S s) { unsigned char c = __rorb(s, 1); }",
     3, {}, {"F0523061:"}},
    {"VaStartOfANearCharPointer", "--cpu=zm16_s1", "void f(char *p) { __builtin_va_start(p); }", 0,
     {R"(call void @llvm\.va_start\()"}},
    {"VoidIntrinsicUsedForAValue", "--cpu=zm16_s1", "int __stop(void); void f(void) { int i = __stop(); }", 3, {},
     {"F0520118:"}},
    {"OrdinaryCallsPassTheNearPage", "--cpu=zm16_s1", "int g(int); void f(int i) { i = g(i); }", 0,
     {R"(call i16 @g\(i8 0, i16 %tmp\d*\))"}},
};

// The int of this family is 16 bits wide, which the patterns show: __rolw works on i16, and
// __mului takes two i16 and returns i32. The bit number of __set1 is an int in C but an i8 operand
// in the IR, so 7 appears as i8 7.
class Zm16IntrinsicCalls : public ::testing::TestWithParam<aFamilyIntrinsicCase> {};

// Bit positions run from 0 to 7 within the addressed byte: __clr1(p, 0) and __set1(p, 7) convert
// and 8 is refused with F0523088. A position held in a variable cannot be checked against that
// range and ends with F0520028. An ordinary call differs from an intrinsic one by an extra leading
// i8 0, as in g(i8 0, i16 ...).
TEST_P(Zm16IntrinsicCalls, BecomeTheTablesIntrinsicOrEndWithTheMessage) {
  familyIntrinsicCheck(GetParam(), kZm16Prototypes);
}

// The prefix and the row names keep apart rows that share a name across families, such as
// VoidIntrinsicUsedForAValue, which stands in the VT table as well.
INSTANTIATE_TEST_SUITE_P(Zm16, Zm16IntrinsicCalls, ::testing::ValuesIn(zm16Cases), familyIntrinsicCaseName);

} // namespace
