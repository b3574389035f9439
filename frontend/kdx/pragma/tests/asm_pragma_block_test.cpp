// "#pragma asm" ... "#pragma endasm" blocks of the J9 and N22D families: the lines between
// the two pragmas reach the C text unchanged, before the declaration or statement that follows
// them (or at the end of the file), and misplaced pragmas draw 609.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_asm_block_case {
  const char *name;
  const char *cpu;
  const char *source;
  const char *c_text; // a fragment of the C text; empty: not checked
  const char *err;
  int exit_code;
};

class AsmPragmaBlock : public ::testing::TestWithParam<an_asm_block_case> {};

TEST_P(AsmPragmaBlock, TextMessagesAndExitCode) {
  const an_asm_block_case &c = GetParam();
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

const an_asm_block_case asm_block_cases[] = {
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
INSTANTIATE_TEST_SUITE_P(Families, AsmPragmaBlock, ::testing::ValuesIn(asm_block_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
