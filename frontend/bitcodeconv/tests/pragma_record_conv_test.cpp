// The target pragmas of a QK500 translation unit reach the code generator as constant
// globals of section "halcy.pragma": a record per pragma (module, function or variable),
// its keyword text and, for kinds with values, a data global of the kind's layout.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

struct aPragmaCase {
  const char *name;
  const char *source;
  const char *options;
  std::vector<const char *> present; // regexes over qkbcdump's text
  std::vector<const char *> absent;
};

// A function record of the keyword for the function, with the data pattern.
const char *const kRecordType = R"(%halcy\.pragma\.function\.type = type \{ i1, i8\*, \{\}\*, \{\}\* \})";

// Keyword arrays have the length of the word with no terminator: "interrupt" is [9 x i8]. Where
// two records are expected, [\s\S]* bridges the lines between them, which a dot would not do. In
// the inline assembly row the second body starts at 18: a 4-byte length plus the 14 characters
// between the braces of a1, line breaks included. In the control flow row a is listed once
// although its address is taken twice, and c, whose address is not taken, is left out.
const aPragmaCase pragmaCases[] = {
    {"InterruptWithoutOptionsHasTheDefaults", "#pragma interrupt h\nvoid h(void) {}\n", "",
     {kRecordType, R"(@halcy\.pragma\.keyword\d* = internal constant \[9 x i8\] c"interrupt", section "halcy\.pragma")",
      R"(@vt\.pragma\.option\d* = internal constant \{ i8, i8, i16, i8, i1, i8, i8, \[4 x i8\] \} \{ i8 0, i8 0, i16 -1, i8 1, i1 false, i8 2, i8 2, \[4 x i8\] zeroinitializer \}, section "halcy\.pragma")",
      R"(@halcy\.pragma\.function\d* = internal constant %halcy\.pragma\.function\.type \{ i1 true, i8\* getelementptr inbounds \(\[9 x i8\], \[9 x i8\]\* @halcy\.pragma\.keyword\d*, i32 0, i32 0\), \{\}\* bitcast \(void \(\)\* @h to \{\}\*\), \{\}\* bitcast \(\{ i8, i8, i16, i8, i1, i8, i8, \[4 x i8\] \}\* @vt\.pragma\.option\d* to \{\}\*\) \}, section "halcy\.pragma")"},
     {}},
    {"InterruptPriorityAndManualEnable", "#pragma interrupt h(priority=EIINT_PRIORITY3, enable=manual)\nvoid h(void) {}\n",
     "", {R"(\{ i8 2, i8 22, i16 -1, i8 1, i1 false, i8 2, i8 2, \[4 x i8\] zeroinitializer \})"}, {}},
    {"InterruptChannelFpuAndCallt",
     "#pragma interrupt h(channel=5, fpu=false, callt=false, enable=true)\nvoid h(void) {}\n", "",
     {R"(\{ i8 1, i8 0, i16 5, i8 0, i1 false, i8 0, i8 2, \[4 x i8\] zeroinitializer \})"}, {}},
    {"BlockInterruptHasNoData", "#pragma block_interrupt b\nvoid b(void) {}\n", "",
     {R"(c"block_interrupt")", R"(\{\}\* bitcast \(void \(\)\* @b to \{\}\*\), \{\}\* null \})"}, {}},
    {"EveryFunctionHasAnAlignRecord", "void f(void) {}\nvoid g(void) {}\n", "",
     {R"(c"align"[\s\S]*c"align")", R"(internal constant \{ i8 \} zeroinitializer, section "halcy\.pragma")"},
     {R"(c"interrupt")", "halcy.pragma.module"}},
    {"Align4GivesModeOne", "#pragma align4 f\nvoid f(void) {}\n", "", {R"(internal constant \{ i8 \} \{ i8 1 \})"}, {}},
    {"StackProtectorPragmaWithTheDefaultGuard", "#pragma stack_protector f\nvoid f(void) { char b[16]; b[0] = 0; }\n", "",
     {R"(c"stack_protector")",
      R"(internal constant \{ i32, i1, i1, \{\}\* \} \{ i32 720653, i1 false, i1 false, \{\}\* bitcast \(void \(\)\* @__stack_chk_fail to \{\}\*\) \})",
      R"(; attribute words 0:0x00000004\n; Function Attrs: noreturn\ndeclare void @__stack_chk_fail\(\))"},
     {}},
    {"StackProtectorPragmaWithItsGuard", "#pragma stack_protector f(num=1234)\nvoid f(void) {}\n", "",
     {R"(\{ i32 1234, i1 false, i1 false, \{\}\* bitcast)"}, {}},
    {"CommandLineStackProtectorIsSelective", "void f(void) {}\n", "--stack_protector=77",
     {R"(\{ i32 77, i1 true, i1 false, \{\}\* bitcast \(void \(\)\* @__stack_chk_fail)"}, {}},
    {"StackProtectorAllIsNotSelective", "void f(void) {}\n", "--stack_protector_all=77",
     {R"(\{ i32 77, i1 false, i1 false, \{\}\* bitcast \(void \(\)\* @__stack_chk_fail)"}, {}},
    {"NoStackProtectorPragmaWinsOverTheCommandLine", "#pragma no_stack_protector f\nvoid f(void) {}\n",
     "--stack_protector=77", {R"(c"align")"}, {"stack_protector", "__stack_chk_fail"}},
    {"OwnStackCheckFailureIsKept", "void __stack_chk_fail(void) {}\n#pragma stack_protector f\nvoid f(void) {}\n", "",
     {R"(define void @__stack_chk_fail\(\))"}, {R"(declare void @__stack_chk_fail)"}},
    {"InlineAsmRecordNamesTheBodyFile",
     "#pragma inline_asm a1\nint a1(int x) {\n mov r6, r10\n}\n#pragma inline_asm a2\nvoid a2(void) {\n nop\n}\n",
     "--inl_asm=bodies.asl",
     {R"(c"bodies\.asl", section "halcy\.pragma")",
      R"(internal constant \{ i8\*, i32 \} \{ i8\* getelementptr inbounds \(\[\d+ x i8\], \[\d+ x i8\]\* @halcy\.pragma\.asmfile\d*, i32 0, i32 0\), i32 0 \})",
      R"(internal constant \{ i8\*, i32 \} \{ i8\* getelementptr inbounds \(\[\d+ x i8\], \[\d+ x i8\]\* @halcy\.pragma\.asmfile\d*, i32 0, i32 0\), i32 18 \})",
      R"(c"inline_asm")"},
     {}},
    {"RegisterGroupIsAModuleRecord", "#pragma register_group 5, 9, id=\"grp\"\n#pragma register_group 12, 12\nint v;\n",
     "--store_reg=list",
     {R"(%halcy\.pragma\.module\.type = type \{ i1, i8\*, \{\}\* \})", R"(c"grp", section "halcy\.pragma")",
      R"(\{ i32 5, i32 9, i8\* getelementptr inbounds \(\[3 x i8\], \[3 x i8\]\* @halcy\.pragma\.register_group_id)",
      R"(\{ i32 12, i32 12, i8\* null \})", R"(c"register_group"[\s\S]*c"register_group")"},
     {}},
    {"UnitWithoutFunctionsHasNoPragmaGlobals", "int v;\n", "", {}, {"halcy.pragma"}},
    {"ControlFlowIntegrityListsAddressTakenFunctions",
     "void a(void) {}\nvoid b(void) {}\nvoid (*p)(void) = a;\nvoid c(void) { p = b; p = a; b(); }\n",
     "--control_flow_integrity",
     {R"(c"CFI_function_list")",
      R"(\{ \[2 x \{\}\*\] \} \{ \[2 x \{\}\*\] \[\{\}\* bitcast \(void \(\)\* @a to \{\}\*\), \{\}\* bitcast \(void \(\)\* @b to \{\}\*\)\] \})"},
     {}},
    {"ControlFlowIntegrityWithoutAddressesHoldsOneNull", "void a(void) { a(); }\n", "--control_flow_integrity",
     {R"(c"CFI_function_list")", R"(internal constant \{ \[1 x \{\}\*\] \} zeroinitializer)"}, {}},
    {"NoControlFlowIntegrityListWithoutTheOption", "void a(void) {}\nvoid (*p)(void) = a;\n", "", {},
     {"CFI_function_list"}},
};

class PragmaRecords : public ::testing::TestWithParam<aPragmaCase> {};

TEST_P(PragmaRecords, CarryThePragmaToTheCodeGenerator) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, GetParam().source, GetParam().options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  // An empty text would satisfy every `absent` entry, so a row such as
  // UnitWithoutFunctionsHasNoPragmaGlobals could pass without any IR to look at.
  ASSERT_FALSE(result.ir.empty());
  for (const char *pattern : GetParam().present)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  // find, not regex_search: the entries of this list are literal text.
  for (const char *pattern : GetParam().absent)
    EXPECT_EQ(result.ir.find(pattern), std::string::npos) << pattern << "\n" << result.ir;
}

INSTANTIATE_TEST_SUITE_P(Qk500, PragmaRecords, ::testing::ValuesIn(pragmaCases),
                         [](const ::testing::TestParamInfo<aPragmaCase> &info) { return std::string(info.param.name); });

// Looks at both places an inline assembly routine ends up in: the IR keeps a shell of the
// function, and the instructions go to the file named by --inl_asm.
TEST(PragmaRecords, InlineAsmFunctionHasNoBodyCode) {
  a_scratch_folder dir;
  a_conversion result =
      convert_snippet(dir, "#pragma inline_asm a1\nint a1(int x) {\n mov r6, r10\n}\n", "--inl_asm=bodies.asl");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  std::smatch body;
  // Group 1 is the text from the opening brace of a1 to the next closing one, so a brace inside
  // the body would cut it short. The match keeps iterators into result.ir, which must stay
  // unchanged while `body` is in use.
  ASSERT_TRUE(std::regex_search(result.ir, body, std::regex(R"(define i32 @a1\(i32 %0\)[^{]*\{([^}]*)\})"))) << result.ir;
  EXPECT_EQ(body[1].str().find("_builtin_asm"), std::string::npos) << body[1];
  // a1 returns int but has no C statement that yields a value, so the shell ends by returning
  // undef.
  EXPECT_NE(body[1].str().find("ret i32 undef"), std::string::npos) << body[1];
  // The body file holds the text after its 4-byte length.
  std::string file = read_file_text(dir.file("bodies.asl"));
  // Makes sure that the length field is there at all; its value is not compared, nor is the
  // position of the text after it.
  ASSERT_GE(file.size(), 4u);
  EXPECT_NE(file.find("mov r6, r10"), std::string::npos);
}

// Without the body file's name the routine cannot be converted: 3129 at the routine, and no
// bitcode.
TEST(PragmaRecords, InlineAsmFunctionWithoutBodyFileIs3129) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir, "int x;\n#pragma inline_asm a1\nint a1(int x) {\n mov r6, r10\n}\n");
  EXPECT_EQ(result.run.err,
            "t.c(3):F0523129:\"--inl_asm\" option is necessary for use of \"#pragma inline_asm\"\n");
  EXPECT_EQ(result.run.exit_code, 3);
  EXPECT_FALSE(result.written);
}

} // namespace
