// Pragmas of the J9, XQ and N22D families as the C text gives them back: "#pragma asm" blocks
// (the lines up to "#pragma endasm" unchanged, before the construct that follows them or at the
// end of the file), the J9 option state written before each definition whose options differ,
// and routine entries with their options; misplaced and malformed pragmas draw their messages.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_c_text_case {
  const char *name;
  const char *cpu;
  const char *source;
  const char *c_text; // a fragment of the C text; empty: not checked
  const char *err;
  int exit_code;
};

class FamilyPragmaCText : public ::testing::TestWithParam<a_c_text_case> {};

TEST_P(FamilyPragmaCText, TextMessagesAndExitCode) {
  const a_c_text_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), c.source);
  a_front_end_run run = run_front_end(dir, std::string("-m ") + c.cpu + " t.c");
  EXPECT_EQ(run.err, c.err) << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
  if (c.c_text[0] != '\0') {
    std::string text = read_file_text(dir.file("t.int.c"));
    EXPECT_NE(text.find(c.c_text), std::string::npos) << text;
  }
}

const a_c_text_case asm_block_cases[] = {
    // The block keeps its lines, comments after ";" and the "#" of an immediate operand.
    {"j9_block_before_a_declaration", "--cpu=j9sxn",
     "#pragma asm\n  mov.l #1, r0 ; load\n  nop\n#pragma endasm\nint x;\n",
     "#pragma asm\n  mov.l #1, r0 ; load\n  nop\n#pragma endasm\nint x;", "", 0},
    {"j9_block_between_statements", "--cpu=j9sxn",
     "int x;\nvoid f(void) {\n  x = 1;\n#pragma asm\n  rts\n#pragma endasm\n  x = 2;\n}\n",
     "x = 1;\n#pragma asm\n  rts\n#pragma endasm\nx = 2;", "", 0},
    // Directives inside the block run and leave no text; a macro is expanded.
    {"j9_directives_inside_the_block", "--cpu=j9sxn",
     "#define REG r5\n#pragma asm\n#if 0\n  never\n#endif\n  push REG\n#pragma endasm\nint x;\n",
     "#pragma asm\n  push r5\n#pragma endasm\n", "", 0},
    // A block after the last declaration goes to the end of the file; so does an unclosed one.
    {"j9_block_at_the_end_of_the_file", "--cpu=j9sxn",
     "int x;\n#pragma asm\n  .end\n#pragma endasm\n", "int x;\n#pragma asm\n  .end\n#pragma endasm",
     "", 0},
    {"j9_unclosed_block", "--cpu=j9sxn", "int x;\n#pragma asm\n  nop\n",
     "#pragma asm\n  nop\n#pragma endasm", "", 0},
    // Only a directive opens a block: after the operator form the next line is C again.
    {"j9_pragma_operator_opens_no_block", "--cpu=j9sxn --c99",
     "_Pragma(\"asm\")\nint y;\n#pragma endasm\n", "",
     "t.c(3):W0520609:This kind of pragma may not be used here\n", 1},
    {"j9_endasm_without_asm", "--cpu=j9sxn", "int x;\n#pragma endasm\n", "",
     "t.c(2):W0520609:This kind of pragma may not be used here\n", 1},
    // N22D takes blocks only inside routine bodies, and the upper-case spellings.
    {"n22d_block_inside_a_routine", "--cpu=n22d",
     "int x;\nvoid f(void) {\n#pragma ASM\n  nop\n#pragma ENDASM\n  x = 2;\n}\n",
     "void f(void){\n#pragma asm\n  nop\n#pragma endasm\nx = 2;", "", 0},
    {"n22d_block_at_file_scope", "--cpu=n22d", "#pragma asm\n  nop\n#pragma endasm\nint x;\n", "",
     "t.c(1):E0520609:This kind of pragma may not be used here\n", 2},
    // Other families do not read blocks.
    {"qk500_does_not_know_asm", "--cpu=qk500", "#pragma asm\n#pragma endasm\nint x;\n", "",
     "t.c(1):W0520161:Unrecognized #pragma\nt.c(2):W0520161:Unrecognized #pragma\n", 1},
};
INSTANTIATE_TEST_SUITE_P(AsmBlocks, FamilyPragmaCText, ::testing::ValuesIn(asm_block_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_c_text_case j9_option_cases[] = {
    // Each definition whose options differ from those in force gets the items that differ; a
    // bare "#pragma option" returns to the option= values, a bare "speed" to its defaults.
    {"changes_before_each_definition", "--cpu=j9sxn",
     "void f(void) {}\n#pragma option speed\nvoid g(void) {}\n"
     "#pragma option (case=table, cmncode, speed=(loop=1,inline=30,noshift))\nvoid h(void) {}\n"
     "#pragma option\nvoid k(void) {}\n",
     "void f(void){   }\n#pragma option (speed)\nvoid g(void){   }\n"
     "#pragma option (case=table,cmncode,speed=(loop=1,inline=30,noshift))\nvoid h(void){   }\n"
     "#pragma option\nvoid k(void){   }",
     "", 0},
    // The option= numbers are the defaults: "speed" then changes nothing, "nomacsave" does.
    {"option_values_are_the_defaults", "--cpu=j9sxn --option=0x10,0x27f,105",
     "#pragma option speed\nvoid f(void) {}\n#pragma option nomacsave\nvoid g(void) {}\n",
     "void f(void){   }\n#pragma option (nomacsave)\nvoid g(void){   }", "", 0},
    {"unknown_word", "--cpu=j9sxn", "#pragma option fast\nint x;\n", "",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"unknown_case_kind", "--cpu=j9sxn", "#pragma option case=never\nint x;\n", "",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"loop_kind_three", "--cpu=j9sxn", "#pragma option speed=(loop=3)\nint x;\n", "",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"inline_above_65535", "--cpu=j9sxn", "#pragma option speed=inline=65536\nint x;\n", "",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    // VT takes the pragma and ignores it.
    {"vt_option_has_no_effect", "--cpu=vt600", "#pragma option speed\nvoid f(void) {}\n",
     "", "t.c(1):W0523063:\"#pragma option\" has no effect in this version\n", 1},
};
INSTANTIATE_TEST_SUITE_P(J9Options, FamilyPragmaCText, ::testing::ValuesIn(j9_option_cases),
                         [](const auto &info) { return std::string(info.param.name); });

const a_c_text_case entry_cases[] = {
    {"interrupt_and_secret_func", "--cpu=j9sxn",
     "#pragma interrupt f(tn=4, sp=0x100, vect=9)\n#pragma SECRET_FUNC f(double_branch, branch_in_else)\n"
     "void f(void) {}\n",
     "#pragma interrupt f(sp=0x100,tn=4,vect=9)\n#pragma SECRET_FUNC f(branch_in_else,double_branch)\n"
     "void f(void){   }",
     "", 0},
    {"secret_func_option_twice", "--cpu=j9sxn",
     "#pragma SECRET_FUNC g(double_branch, double_branch)\nvoid g(void) {}\n", "",
     "t.c(1):E0523005:Invalid pragma declaration\n", 2},
    {"secret_func_unknown_with_old_j9c", "--cpu=j9sxn --old_j9c",
     "#pragma SECRET_FUNC g\nvoid g(void) {}\n", "", "t.c(1):W0520161:Unrecognized #pragma\n", 1},
    // Pairs that combine keep both entries in order; others are refused.
    {"regsave_then_interrupt", "--cpu=j9sxn",
     "#pragma regsave k\n#pragma interrupt k\nvoid k(void) {}\n",
     "#pragma regsave k\n#pragma interrupt k\nvoid k(void){   }", "", 0},
    {"inline_then_regsave", "--cpu=j9sxn", "#pragma inline h\n#pragma regsave h\nvoid h(void) {}\n",
     "", "t.c(2):E0523006:\"h\" has already been specified by other pragma\n", 2},
    // A later declaration may repeat a pair in the other order, but not add a kind.
    {"redeclaration_repeats_the_pair_in_either_order", "--cpu=j9sxn",
     "#pragma interrupt f\n#pragma regsave f\nvoid f(void);\n#pragma regsave f\n#pragma interrupt f\n"
     "void f(void) {}\n#pragma regsave g\n#pragma interrupt g\nvoid g(void);\n#pragma inline g\n"
     "void g(void) {}\n",
     "", "t.c(11):E0523006:\"g\" has already been specified by other pragma\n", 2},
    {"xq_rts_and_bank", "--cpu=xq1", "#pragma interrupt f(rts, resbank)\nvoid f(void) {}\n",
     "#pragma interrupt f(resbank,rts)\nvoid f(void){   }", "", 0},
};
INSTANTIATE_TEST_SUITE_P(Entries, FamilyPragmaCText, ::testing::ValuesIn(entry_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A J9 option pragma inside a template would change the state for every instance: refused.
TEST(FamilyPragmaCTextTemplates, J9OptionPragmaInsideATemplateIsRefused) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "template <class T> struct S {\n#pragma option speed\n  T x;\n};\nS<int> s;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=j9sxn t.cpp");
  EXPECT_EQ(run.err, "t.cpp(2):W0520609:This kind of pragma may not be used here\n"
                     "          Instantiation of class \"S<int>\" at line 5\n");
  EXPECT_EQ(run.exit_code, 1);
}

} // namespace
