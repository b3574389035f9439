// Calls of the QK500 intrinsic functions and builtins: each becomes its intrinsic with the
// table's name and operands, or ends the compilation with the message of its misuse.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// Runs C calls of intrinsic and library functions through the converter and checks what becomes of
// them. Three tables drive parameterized tests for good calls, misuses and library functions; each
// puts shared prototypes before the case's code, converts it with the case's options, then
// compares the exit code with the dump or the message text. Separate tests cover calls that only
// warn, where the exit code is 1 and the call is still emitted, and stores to one-bit fields. Each
// test makes its own scratch folder, so the cases do not depend on each other.
const char *const kIntrinsicPrototypes =
    "void __nop(void); void __halt(void); void __DI(void); void __EI(void); void __synce(void);\n"
    "int __satadd(int, int); int __satsub(int, int); int __mul32(int, int);\n"
    "unsigned __mul32u(unsigned, unsigned); int __bsw(int); int __hsw(int); int __sch1l(int);\n"
    "int __clipb(int); unsigned __clipbu(unsigned);\n"
    "void __ldsr(int, unsigned); void __ldsr_qk(int, int, unsigned);\n"
    "unsigned __stsr(int); unsigned __stsr_qk(int, int); void __set_il_qk(int, int);\n"
    "long __caxi(long *, long, long); void __set1(unsigned char *, int); void __clr1(unsigned char *, int);\n"
    "void __not1(unsigned char *, int); int __ldlw(int *); int __stcw(int *, int);\n"
    "void __dbpush(int, int); void __dbtag(int); void __traceivalue(int); void __tracefvalue(float);\n"
    "void __tracestring(const char *);\n"
    "unsigned char flags; long lock; int word; int level;\n";

struct anIntrinsicCase {
  const char *name;
  // x is the operand whose value is not known at compile time; literals in the body are the
  // constant operands.
  const char *body; // statements of void f(unsigned x)
  const char *options;
  // Each regex is searched for on its own in the whole dump, declarations included, so the order
  // of the entries says nothing about the order of the calls.
  std::vector<const char *> patterns;
};

// Several entries pin operands the C call does not show. __ldsr(5, x) gains a 0 between its two
// arguments, and __tracestring("abc") passes 4, three characters and the closing zero. The longest
// string has 35 characters and so passes 36. Numeric limits here have their counterpart one step
// further in the misuse table, such as 1023 here and 1024 there for __dbtag.
const anIntrinsicCase goodCalls[] = {
    {"NoOperandIntrinsics", "__nop(); __halt(); __DI(); __EI(); __synce();", "",
     {R"(call void @llvm\.tq40\.nop\(\))", R"(call void @llvm\.tq40\.halt\(\))", R"(call void @llvm\.tq40\.DI\(\))",
      R"(call void @llvm\.tq40\.EI\(\))", R"(call void @llvm\.tq40\.synce\(\))", R"(declare void @llvm\.tq40\.nop\(\))"}},
    {"LdsrGetsTheZeroSelection", "__ldsr(5, x);", "", {R"(call void @llvm\.tq40\.ldsr_qk\(i32 5, i32 0, i32 %tmp\))"}},
    {"LdsrQkKeepsItsSelection", "__ldsr_qk(5, 31, x);", "", {R"(call void @llvm\.tq40\.ldsr_qk\(i32 5, i32 31, i32 %tmp\))"}},
    {"StsrGetsTheZeroSelection", "word = __stsr(6) + __stsr_qk(3, 1);", "",
     {R"(call i32 @llvm\.tq40\.stsr_qk\(i32 6, i32 0\))", R"(call i32 @llvm\.tq40\.stsr_qk\(i32 3, i32 1\))"}},
    {"ArithmeticIntrinsics", "word = __satadd(1, 2) + __satsub(3, 4) + __mul32(5, 6) + __mul32u(x, x);", "",
     {R"(call i32 @llvm\.tq40\.satadd\(i32 1, i32 2\))", R"(call i32 @llvm\.tq40\.satsub\(i32 3, i32 4\))",
      R"(call i32 @llvm\.tq40\.mul32\(i32 5, i32 6\))", R"(call i32 @llvm\.tq40\.mul32u\()"}},
    {"ByteSwapAndExchangeCarryTheirOverloadType", "word = __bsw(x) + __hsw(x); lock = __caxi(&lock, 1, 2);", "",
     {R"(call i32 @llvm\.bswap\.i32\()", R"(declare i32 @llvm\.bswap\.i32\(i32\))", R"(call i32 @llvm\.tq40\.hsw\()",
      R"(call i32 @llvm\.atomic\.lcs\.i32\(i32\* @lock, i32 1, i32 2\))"}},
    {"BitIntrinsicsTakeTheByteAddress", "__set1(&flags, 3); __clr1(&flags, 0); __not1(&flags, 7);", "",
     {R"(call void @llvm\.tq40\.set1\(i8\* @flags, i32 3\))", R"(call void @llvm\.tq40\.clr1\(i8\* @flags, i32 0\))",
      R"(call void @llvm\.tq40\.not1\(i8\* @flags, i32 7\))"}},
    {"ClipOnTheC2AHCore", "word = __clipb(x) + __clipbu(x);", "--cpu=qk500_c2ah",
     {R"(call i32 @llvm\.tq40\.clipb\()", R"(call i32 @llvm\.tq40\.clipbu\()"}},
    {"DebugIntrinsicsAtTheirLimits", "__dbpush(0, 31); __dbtag(1023);", "",
     {R"(call void @llvm\.tq40\.dbpush\(i32 0, i32 31\))", R"(call void @llvm\.tq40\.dbtag\(i32 1023\))"}},
    {"InterruptLevelOnC2AH", "__set_il_qk(9, 2);", "--cpu=qk500_c2ah",
     {R"(call void @llvm\.tq40\.set_il_qk\(i32 9, i8\* inttoptr \(i32 2 to i8\*\)\))"}},
    {"TraceValuesTravelAsInt", "__traceivalue(3); __tracefvalue(1.5f);", "",
     {R"(call void @llvm\.tq40\.traceivalue\(i32 3\))", R"(%tmp\d* = bitcast float 1\.500000e\+00 to i32)"}},
    {"TraceStringPassesTheLengthWithItsZero", "__tracestring(\"abc\");", "",
     {R"(call void @_KWT_tracestring\(i8\* getelementptr [^)]*\), i32 4\))", R"(declare void @_KWT_tracestring\(i8\*, i32\) #0)"}},
    {"LongestTraceString", "__tracestring(\"12345678901234567890123456789012345\");", "",
     {R"(@_KWT_tracestring\(i8\* getelementptr [^)]*\), i32 36\))"}},
};

class IntrinsicCalls : public ::testing::TestWithParam<anIntrinsicCase> {};

TEST_P(IntrinsicCalls, BecomeTheTablesIntrinsic) {
  a_scratch_folder dir;
  std::string source = std::string(kIntrinsicPrototypes) + "void f(unsigned x) { " + GetParam().body + " }\n";
  a_conversion result = convert_snippet(dir, source, GetParam().options);
  // Zero also rules out warnings, which end a run with 1, so a good call has to convert silently.
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  ASSERT_TRUE(result.written);
  for (const char *pattern : GetParam().patterns)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
}

// The case name becomes part of the test name, so it must be unique within the table and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Qk500, IntrinsicCalls, ::testing::ValuesIn(goodCalls),
                         [](const ::testing::TestParamInfo<anIntrinsicCase> &info) { return std::string(info.param.name); });

struct aMisuseCase {
  const char *name;
  const char *body;
  const char *options;
  // Searched for as a substring of the error output. Many cases give only the severity and number,
  // such as "F0520028:", and so leave the wording open.
  const char *message; // the line's message part
};

// Many cases sit one step past a limit: register 32, tag 1024, level -4. The level limit depends
// on the core: level 9 is refused here for qk500_c1a, while the table of good calls accepts it for
// qk500_c2ah. The __sch0l case declares its function with empty parentheses, which in C leaves the
// parameters open, so the prototype itself does not forbid two arguments. The last case casts
// __nop to a function returning int, which lets a void intrinsic stand where a value is wanted.
const aMisuseCase misuses[] = {
    {"LdsrRegisterAbove31", "__ldsr(32, x);", "", "F0523054:RegID is out of range"},
    {"LdsrRegisterNotConstant", "__ldsr(x, x);", "", "F0520028:"},
    {"LdsrQkSelectionAbove31", "__ldsr_qk(5, 32, x);", "", "F0523055:"},
    {"WrongArgumentCount", "int __sch0l(); word = __sch0l(1, 2);", "", "F0523061:"},
    {"SecondSetIlArgumentNotConstant", "__set_il_qk(1, word);", "", "F0520028:"},
    {"DbpushFirstAboveSecond", "__dbpush(3, 2);", "", "F0523054:"},
    {"DbpushSecondAbove31", "__dbpush(0, 32);", "", "F0523054:"},
    {"DbtagAbove1023", "__dbtag(1024);", "", "F0523056:"},
    {"InterruptLevelAbove8OnC1A", "__set_il_qk(9, 0);", "--cpu=qk500_c1a", "F0523056:"},
    {"InterruptLevelBelowMinus3", "__set_il_qk(-4, 0);", "--cpu=qk500_c2ah", "F0523056:"},
    {"SetInterruptLevelOnC2BH", "__set_il_qk(1, 0);", "--cpu=qk500_c2bh",
     "F0523073:C2BH does not support this intrinsic function"},
    {"ClipOnC1AH", "word = __clipb(x);", "--cpu=qk500_c1ah", "F0523073:C1AH does not support this intrinsic function"},
    {"TraceStringOf36Characters", "__tracestring(\"123456789012345678901234567890123456\");", "", "F0523056:"},
    {"TraceStringOfAPointer", "const char *p = \"a\"; __tracestring(p);", "", "F0523061:"},
    {"VoidIntrinsicUsedForAValue", "word = ((int (*)(void))__nop)();", "", "F0520118:"},
};

class IntrinsicMisuse : public ::testing::TestWithParam<aMisuseCase> {};

TEST_P(IntrinsicMisuse, EndsWithTheMessageAndNoBitcode) {
  a_scratch_folder dir;
  std::string source = std::string(kIntrinsicPrototypes) + "void f(unsigned x) { " + GetParam().body + " }\n";
  a_conversion result = convert_snippet(dir, source, GetParam().options);
  // Misuse ends with 3, apart from the 1 that the warning tests below expect, so a misuse that
  // merely warned would fail here.
  EXPECT_EQ(result.run.exit_code, 3) << result.run.err;
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.run.err.find(GetParam().message), std::string::npos) << result.run.err;
  // A failed run could also come from the converter breaking down; this makes sure the misuse was
  // recognized and reported as such.
  EXPECT_EQ(result.run.err.find("Internal Error"), std::string::npos) << result.run.err;
}

INSTANTIATE_TEST_SUITE_P(Qk500, IntrinsicMisuse, ::testing::ValuesIn(misuses),
                         [](const ::testing::TestParamInfo<aMisuseCase> &info) { return std::string(info.param.name); });

TEST(IntrinsicWarnings, SoftMismatchesWarnOncePerCallAndTheCallIsMade) {
  a_scratch_folder dir;
  // Both arguments of __satadd are pointers where int is wanted: one warning 3061.
  a_conversion result = convert_snippet(
      dir, std::string(kIntrinsicPrototypes) + "int q; void f(unsigned x) { word = ((int (*)(unsigned, unsigned))0, 0); "
                                               "word = __satadd((int)x, (int)x); __set1((unsigned char *)&word, 1); "
                                               "word = __stcw(&word, 1); }\n",
      "--cpu=qk500_c1a");
  EXPECT_EQ(result.run.exit_code, 1) << result.run.err;
  // The count ties the warning to the single __stcw call; the __satadd and __set1 calls before it
  // must not add another of this number.
  EXPECT_EQ(count_occurrences(result.run.err, "W0523068:Atomic transfer function is used in C1A"), 1u) << result.run.err;
  // A warning does not drop the call: the intrinsic still has to be in the dump.
  EXPECT_TRUE(std::regex_search(result.ir, std::regex(R"(call i32 @llvm\.tq40\.stcw\()"))) << result.ir;
}

TEST(IntrinsicWarnings, UnsignedArgumentsForSignedParametersWarnOnce) {
  a_scratch_folder dir;
  // The shared prototypes are left out because they declare __satadd with int parameters, which
  // would conflict with the unsigned ones declared here.
  a_conversion result = convert_snippet(
      dir, "int __satadd(unsigned, unsigned); unsigned u; int r;\nvoid f(void) { r = __satadd(u, u); }\n");
  EXPECT_EQ(result.run.exit_code, 1) << result.run.err;
  // Both arguments are unsigned, yet one message is expected: the warning counts calls, not
  // arguments.
  EXPECT_EQ(count_occurrences(result.run.err, "W0523061:"), 1u) << result.run.err;
  EXPECT_TRUE(std::regex_search(result.ir, std::regex(R"(call i32 @llvm\.tq40\.satadd\()"))) << result.ir;
}

// Shows which bit-field stores turn into single-bit intrinsics: a constant stored into a one-bit
// field of a volatile struct does, while a wider field, a variable value or a plain struct gives a
// store. The counts at the end make sure that no assignment is handled both ways.
TEST(SingleBitStores, ConstantsIntoVolatileOneBitFieldsSetOrClearTheBit) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(
      dir, "struct F { unsigned char a : 1, b : 1, c : 6; };\nvolatile struct F v; struct F p;\n"
           "void f(int x) { v.b = 1; v.a = 2; v.b = 3; v.c = 1; v.a = x; p.b = 1; }\n");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  std::smatch body;
  // The non-greedy match stops at the first closing brace at the start of a line, which leaves
  // only f. Without it the declarations of the intrinsics would add to the counts below. body
  // refers into result.ir, so that string must stay unchanged until the text is copied.
  ASSERT_TRUE(std::regex_search(result.ir, body, std::regex(R"(define void @f[\s\S]*?\n\})"))) << result.ir;
  std::string text = body.str();
  // Under the default bit order (left) a is bit 7 and b bit 6 of the byte; an odd constant
  // sets, an even one clears.
  const char *calls[] = {R"(call void @llvm\.tq40\.set1\(i8\* align 4 getelementptr [^)]*@v[^)]*\), i32 6\)[^\n]*attribute words 1:0x04000000 2:0x04000000)",
                         R"(call void @llvm\.tq40\.clr1\(i8\* align 4 getelementptr [^)]*@v[^)]*\), i32 7\))"};
  for (const char *call : calls)
    EXPECT_TRUE(std::regex_search(text, std::regex(call))) << call << "\n" << text;
  // Two sets come from v.b = 1 and v.b = 3, since 3 has its lowest bit set; the one clear comes
  // from v.a = 2, whose lowest bit is 0.
  EXPECT_EQ(count_occurrences(text, "@llvm.tq40.set1("), 2u) << text;
  EXPECT_EQ(count_occurrences(text, "@llvm.tq40.clr1("), 1u) << text;
  // The wider field, the variable value and the non-volatile struct are ordinary stores.
  EXPECT_EQ(count_occurrences(text, "store volatile i8"), 2u) << text;
  // "store i8" does not match inside "store volatile i8", so the two counts do not overlap: v.c =
  // 1 and v.a = x are the volatile stores, p.b = 1 the plain one.
  EXPECT_EQ(count_occurrences(text, "store i8"), 1u) << text;
}

struct aBuiltinCase {
  const char *name;
  const char *source;
  const char *options;
  // Both regexes are searched for in the whole dump, so a pattern should include "call" or the
  // intrinsic's full name to avoid matching something else.
  const char *present; // regex that must match ("" none)
  const char *absent;  // regex that must not match ("" none)
};

// These declarations matter to the result: the last test shows that strcpy without a prototype
// stays a call even under --inlining_library.
const char *const kLibraryPrototypes =
    "char *strcpy(char *, const char *); int strcmp(const char *, const char *);\n"
    "void *memcpy(void *, const void *, unsigned); void *memset(void *, int, unsigned);\n"
    "double sqrt(double); float sqrtf(float); float fabsf(float); int abs(int);\n";

// Many cases come in pairs that differ in one condition: the option, the core, or an array against
// a pointer as destination. strcpy of "abc" into an array carries length 4, the three characters
// and the zero. memcpy is used for its value, although the intrinsic it becomes returns void. The
// abs case expects a compare with 0, a subtraction from 0 and a select in that order, which the
// [\s\S]* parts allow to lie lines apart.
const aBuiltinCase builtins[] = {
    {"StrcpyOfALiteralIntoAnArray", "char a[8]; void f(void) { strcpy(a, \"abc\"); }", "--inlining_library",
     R"(call void @llvm\.strcpy\(i8\* getelementptr [^)]*\), i8\* getelementptr [^)]*\), i32 4\))", ""},
    {"StrcpyIntoAPointerStaysACall", "char *p; void f(void) { strcpy(p, \"abc\"); }", "--inlining_library",
     R"(call i8\* @strcpy\()", "llvm\\.strcpy"},
    {"StrcpyWithoutTheOptionStaysACall", "char a[8]; void f(void) { strcpy(a, \"abc\"); }", "",
     R"(call i8\* @strcpy\()", "llvm\\.strcpy"},
    {"MemcpyGetsAlignmentAndVolatileFlag", "int a[4], b[4]; void *r; void f(void) { r = memcpy(a, b, 16); }",
     "--inlining_library", R"(call void @llvm\.memcpy\.p0i8\.p0i8\.i32\(i8\* align 4 [^,]*, i8\* align 4 [^,]*, i32 16, i1 false\))",
     ""},
    {"MemsetBecomesTheIntrinsic", "char a[4]; void f(void) { memset(a, 0, 4); }", "--inlining_library",
     R"(call void @llvm\.memset\.p0i8\.i32\()", "call i8\\* @memset"},
    {"SqrtOnDoubleOnC2BH", "double d; void f(void) { d = sqrt(d); }", "--intrinsic_library --cpu=qk500_c2bh",
     R"(call double @llvm\.sqrt\.f64\()", ""},
    {"SqrtOnDoubleOnC1AHStaysACall", "double d; void f(void) { d = sqrt(d); }", "--intrinsic_library --cpu=qk500_c1ah",
     R"(call double @sqrt\()", "llvm\\.sqrt"},
    {"SqrtfOnC1AH", "float d; void f(void) { d = sqrtf(d) + fabsf(d); }", "--intrinsic_library --cpu=qk500_c1ah",
     R"(call float @llvm\.fabs\.f32\()", ""},
    {"SoftFloatKeepsTheCall", "float d; void f(void) { d = sqrtf(d); }", "--intrinsic_library --soft_float",
     R"(call float @sqrtf\()", "llvm\\.sqrt"},
    {"AbsExpandsToCompareAndSelect", "int r; void f(int x) { r = abs(x); }", "--intrinsic_library",
     R"(icmp slt i32 %tmp\d*, 0[\s\S]*sub i32 0, %tmp[\s\S]*select i1)", "call i32 @abs"},
    {"AbsWithoutTheOptionStaysACall", "int r; void f(int x) { r = abs(x); }", "", R"(call i32 @abs\()", "select"},
};

class BuiltinCalls : public ::testing::TestWithParam<aBuiltinCase> {};

TEST_P(BuiltinCalls, BecomeIntrinsicsOnlyUnderTheirConditions) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, std::string(kLibraryPrototypes) + GetParam().source + "\n", GetParam().options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  // An empty regex matches any text, so without these two guards the absent check would fail for
  // each case that leaves its pattern out.
  if (*GetParam().present != '\0') {
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(GetParam().present))) << result.ir;
  }
  if (*GetParam().absent != '\0') {
    EXPECT_FALSE(std::regex_search(result.ir, std::regex(GetParam().absent))) << result.ir;
  }
}

INSTANTIATE_TEST_SUITE_P(Qk500, BuiltinCalls, ::testing::ValuesIn(builtins),
                         [](const ::testing::TestParamInfo<aBuiltinCase> &info) { return std::string(info.param.name); });

// Repeats the array case of the table, option included, but without the prototype, so the missing
// declaration alone accounts for the different result.
TEST(BuiltinCalls, StrcpyWithoutAPrototypeStaysACall) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, "char a[8]; void f(void) { strcpy(a, \"abc\"); }\n",
                                        "--inlining_library");
  // A warning is allowed here, an error is not. The check is needed because a failed run with an
  // empty dump would also satisfy the search below.
  EXPECT_LE(result.run.exit_code, 1) << result.run.err;
  EXPECT_EQ(result.ir.find("llvm.strcpy"), std::string::npos) << result.ir;
}

} // namespace
