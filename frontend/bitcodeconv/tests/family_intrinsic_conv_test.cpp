// Calls of the intrinsic functions and builtins of the sibling families (VT, ZM16, GKP):
// each table row is a C snippet under one CPU and what the conversion makes of it: the
// intrinsic calls and declarations in the bitcode, or the message that ends or warns.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

struct aFamilyIntrinsicCase {
  const char *name;
  const char *options; // the CPU and further options
  const char *source;
  int exit_code;                       // 0 clean, 1 warnings, 3 catastrophic error
  std::vector<const char *> ir;        // regexes the dumped bitcode must match
  std::vector<const char *> messages;  // texts standard error must hold
  std::vector<const char *> absent_ir; // regexes the bitcode must not match
};

void familyIntrinsicCheck(const aFamilyIntrinsicCase &c, const std::string &prelude) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, prelude + c.source + "\n", c.options);
  ASSERT_EQ(result.run.exit_code, c.exit_code) << result.run.err;
  EXPECT_EQ(result.run.err.find("Internal Error"), std::string::npos) << result.run.err;
  EXPECT_EQ(result.written, c.exit_code < 3);
  for (const char *pattern : c.ir)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  for (const char *pattern : c.absent_ir)
    EXPECT_FALSE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  for (const char *message : c.messages)
    EXPECT_NE(result.run.err.find(message), std::string::npos) << message << "\n" << result.run.err;
  if (c.exit_code == 0)
    EXPECT_EQ(result.run.err, "");
}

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
    {"TrigonometricUnitNamesTakeTheTfuGroup", "--cpu=vt200",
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
      R"(call i32 @llvm\.abs\(i32 %tmp\d*\))"}},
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

class VtIntrinsicCalls : public ::testing::TestWithParam<aFamilyIntrinsicCase> {};

TEST_P(VtIntrinsicCalls, BecomeTheTablesIntrinsicOrEndWithTheMessage) { familyIntrinsicCheck(GetParam(), kVtPrototypes); }

INSTANTIATE_TEST_SUITE_P(Vt, VtIntrinsicCalls, ::testing::ValuesIn(vtCases), familyIntrinsicCaseName);

} // namespace
