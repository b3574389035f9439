// The GKP target pragmas reach the code generator as the records of section "halcy.pragma":
// entry with its master/slave mode, gwm_write_only without data, num_uniform from either
// pragma slot, the clobber and uniform fields of inline_asm and the module's stacksize. A
// write-only routine that calls anything but a target intrinsic ends with catastrophe 3132.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

struct aGkpPragmaCase {
  const char *name;
  const char *options;
  const char *source;
  std::vector<const char *> present; // regexes over qkbcdump's text
  std::vector<const char *> absent;
};

// The keyword text of a record and the record of function `f` pointing at a data global of
// the given layout (or at none).
#define KEYWORD(n, text) R"(@halcy\.pragma\.keyword\d* = internal constant \[)" #n R"( x i8\] c")" text R"(", section "halcy\.pragma")"
#define F_RECORD_WITH(layout)                                                                                        \
  R"(@halcy\.pragma\.function\d* = internal constant %halcy\.pragma\.function\.type \{ i1 true, i8\* getelementptr inbounds \(\[\d+ x i8\], \[\d+ x i8\]\* @halcy\.pragma\.keyword\d*, i32 0, i32 0\), \{\}\* bitcast \(void \(\)\* @f to \{\}\*\), \{\}\* bitcast \()" layout R"(\* @gkp\.pragma\.option\d* to \{\}\*\) \}, section "halcy\.pragma")"

const aGkpPragmaCase gkpPragmaCases[] = {
    {"EntryMasterIsModeOne", "", "#pragma entry f(master)\nvoid f(void) {}\n",
     {KEYWORD(5, "entry"), R"(@gkp\.pragma\.option\d* = internal constant \{ i8 \} \{ i8 1 \}, section "halcy\.pragma")",
      F_RECORD_WITH(R"(\{ i8 \})")},
     {}},
    {"EntrySlaveIsModeTwo", "", "#pragma entry f(slave)\nvoid f(void) {}\n",
     {KEYWORD(5, "entry"), R"(@gkp\.pragma\.option\d* = internal constant \{ i8 \} \{ i8 2 \})"}, {}},
    {"WriteOnlyRecordHasNoData", "", "#pragma gwm_write_only f\nint v;\nvoid f(void) { v = 1; }\n",
     {KEYWORD(14, "gwm_write_only"), R"(\{\}\* bitcast \(void \(\)\* @f to \{\}\*\), \{\}\* null \})"},
     {"gkp.pragma.option"}},
    {"WriteOnlyRoutineMayCallTargetIntrinsics", "",
     "void __syncp(int);\n#pragma gwm_write_only f\nvoid f(void) { __syncp(2); }\n",
     {KEYWORD(14, "gwm_write_only"), R"(call void @llvm\.gkp\.syncp\(i32 2\))"}, {}},
    {"NumUniformOfTheFirstSlot", "", "#pragma num_uniform f(5)\nvoid f(void) {}\n",
     {KEYWORD(11, "num_uniform"), R"(@gkp\.pragma\.option\d* = internal constant \{ i8 \} \{ i8 5 \})",
      F_RECORD_WITH(R"(\{ i8 \})")},
     {}},
    // num_uniform moves to the second slot when entry follows it; its record comes first.
    {"NumUniformOfTheSecondSlotPrecedesTheEntryRecord", "",
     "#pragma num_uniform f(7)\n#pragma entry f(master)\nvoid f(void) {}\n",
     {R"(\{ i8 \} \{ i8 7 \}[\s\S]*c"num_uniform"[\s\S]*\{ i8 \} \{ i8 1 \}[\s\S]*c"entry")"}, {}},
    {"NumUniformBesideInline", "", "#pragma num_uniform f(3)\n#pragma inline f\nvoid f(void) {}\n",
     {KEYWORD(11, "num_uniform"), R"(\{ i8 \} \{ i8 3 \})"}, {R"(c"inline")"}},
    {"InlineAsmCarriesClobbersAndUniformValues", "--inl_asm=bodies.asl",
     "#pragma inline_asm f(clobbers=R4-R6, uniform_num=3, uniform_val=(1,2))\nstatic void f(void) {\n nop\n}\n"
     "void g(void) { f(); }\n",
     {KEYWORD(10, "inline_asm"),
      R"(@gkp\.pragma\.option\d* = internal constant \{ i8\*, i32, i1, i64, i32, i1, i8, i1, \[2 x i32\] \} \{ i8\* getelementptr inbounds \(\[\d+ x i8\], \[\d+ x i8\]\* @halcy\.pragma\.asmfile\d*, i32 0, i32 0\), i32 0, i1 true, i64 112, i32 0, i1 true, i8 3, i1 true, \[2 x i32\] \[i32 1, i32 2\] \}, section "halcy\.pragma")"},
     {}},
    {"InlineAsmWithoutOptionsHasZeroFields", "--inl_asm=bodies.asl",
     "#pragma inline_asm f\nstatic void f(void) {\n nop\n}\nvoid g(void) { f(); }\n",
     {R"(\{ i8\*, i32, i1, i64, i32, i1, i8, i1, \[1 x i32\] \} \{ i8\* getelementptr inbounds \([^)]*\), i32 0, i1 false, i64 0, i32 0, i1 false, i8 0, i1 false, \[1 x i32\] zeroinitializer \})"},
     {}},
    {"InlineAsmLinkCounterAndHighRegisters", "--cpu=gkp-y7f --inl_asm=bodies.asl",
     "#pragma inline_asm f(clobbers=R33-R34, LPC)\nstatic void f(void) {\n nop\n}\nvoid g(void) { f(); }\n",
     {R"(i32 0, i1 true, i64 25769803776, i32 1, i1 false, i8 0, i1 false, \[1 x i32\] zeroinitializer \})"}, {}},
    {"StackSizeNumberIsAModuleRecord", "", "#pragma stacksize 0x80000\nint v;\n",
     {KEYWORD(9, "stacksize"), R"(@gkp\.pragma\.option\d* = internal constant \{ i8, i32 \} \{ i8 1, i32 524288 \})",
      R"(@halcy\.pragma\.module\d* = internal constant %halcy\.pragma\.module\.type \{ i1 true, i8\* getelementptr inbounds \(\[9 x i8\], \[9 x i8\]\* @halcy\.pragma\.keyword\d*, i32 0, i32 0\), \{\}\* bitcast \(\{ i8, i32 \}\* @gkp\.pragma\.option\d* to \{\}\*\) \})"},
     {}},
    {"StackSizeUndetermined", "", "#pragma stacksize undetermined\nint v;\n",
     {R"(internal constant \{ i8, i32 \} \{ i8 2, i32 0 \})"}, {}},
    {"NoPragmasNoRecords", "", "int v;\nvoid f(void) { v = 2; }\n", {}, {"halcy.pragma"}},
};

class GkpPragmaRecords : public ::testing::TestWithParam<aGkpPragmaCase> {};

TEST_P(GkpPragmaRecords, ReachTheBitcode) {
  const aGkpPragmaCase &c = GetParam();
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, c.source, std::string("--cpu=gkp-y7b ") + c.options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  ASSERT_TRUE(result.written);
  expect_ir_patterns(result.ir, c.present, c.absent);
  // The text is valid IR for LLVM 14's assembler.
  EXPECT_EQ(llvm_as_refusal(dir, result.ir), "");
}

INSTANTIATE_TEST_SUITE_P(Gkp, GkpPragmaRecords, ::testing::ValuesIn(gkpPragmaCases),
                         [](const ::testing::TestParamInfo<aGkpPragmaCase> &info) { return std::string(info.param.name); });

// A call of an ordinary function in a write-only routine is refused at the call's line; no
// bitcode is left behind.
TEST(GkpWriteOnlyRoutine, CallOfAFunctionIsCatastrophe3132) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(
      dir, "void g(void);\n#pragma gwm_write_only f\nvoid f(void) {\n  g();\n}\n", "--cpu=gkp-y7b");
  EXPECT_EQ(result.run.exit_code, 3);
  EXPECT_NE(result.run.err.find("t.c(4):F0523132:Function call is invalid in #pragma gwm_write_only function"),
            std::string::npos)
      << result.run.err;
  EXPECT_EQ(result.run.err.find("Internal Error"), std::string::npos) << result.run.err;
  EXPECT_FALSE(result.written);
}

// The same call in a routine without the pragma is an ordinary call.
TEST(GkpWriteOnlyRoutine, OtherRoutinesCallFreely) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, "void g(void);\nvoid f(void) {\n  g();\n}\n", "--cpu=gkp-y7b");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  EXPECT_NE(result.ir.find("call void @g()"), std::string::npos) << result.ir;
}

} // namespace
