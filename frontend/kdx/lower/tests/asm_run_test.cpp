// Assembler text as a user of qkfront sees it: the bodies of inline_asm functions in the
// inline-assembler side file, and assembler statements of the families that have them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "fe_run.h"

namespace {

std::string record(const std::string &text) {
  std::string r;
  std::uint32_t n = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i)
    r.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
  return r + text;
}

const char *const two_inline_asm_functions =
    "#pragma inline_asm f1\n#pragma inline_asm f2\n"
    "static void f1(void) { nop }\n"
    "static void f2(void) {\n  nop\n  mov r1, r2 ; comment\n}\n"
    "void g(void) { f1(); f2(); }\n";

const char *const conversion_words =
    "-m -n --cif --little_endian --cpu=qk500 --blk t.blk --filename t.fnm --init_data t.int "
    "--src_full_path t.c --obj_full_path t.obj -o t.bc ";

// Each body is one record of a little-endian length and the text between its braces.
TEST(InlineAsmSideFile, HoldsEachBodyAsOneRecord) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), two_inline_asm_functions);
  a_front_end_run run = run_front_end(dir, std::string(conversion_words) + "--inl_asm t.asl t.c");
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(read_file_text(dir.file("t.asl")),
            record("nop ") + record("\n  nop\n  mov r1, r2 ; comment\n"));
}

// With line information every line that contributes text starts with a .line record; the
// closing brace in column 1 adds nothing.
TEST(InlineAsmSideFile, CarriesLineRecordsOnRequest) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), two_inline_asm_functions);
  a_front_end_run run = run_front_end(
      dir, std::string(conversion_words) + "--insert_line_info --inl_asm t.asl t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("t.asl")),
            record("\t.line \"t.c\", 3\nnop ") +
                record("\n\t.line \"t.c\", 5\n  nop\n\t.line \"t.c\", 6\n  mov r1, r2 ; comment\n"));
}

TEST(InlineAsmSideFile, IsNotMadeWithoutInlineAsmFunctions) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "void g(void) { }\n");
  a_front_end_run run = run_front_end(dir, std::string(conversion_words) + "--inl_asm t.asl t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(file_exists(dir.file("t.asl")));
}

TEST(InlineAsmSideFile, ThatCannotBeOpenedEndsTheRun) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), two_inline_asm_functions);
  a_front_end_run run = run_front_end(
      dir, std::string(conversion_words) + "--inl_asm " + dir.file("no/such/dir/t.asl") + " t.c");
  EXPECT_NE(run.err.find("F0520163:"), std::string::npos) << run.err;
  EXPECT_EQ(run.exit_code, 3);
}

// Assembler statements parse where the family has them; a body that is assembler text is
// not read as C.
TEST(AsmStatements, ParseForTheFamiliesThatHaveThem) {
  struct a_case {
    const char *options;
    const char *source;
  } cases[] = {
      {"--cpu=j9sxa", "void f(void) {\n __asm { mov r1, r2\n  nop }\n __asm di\n}\n"},
      {"--cpu=n22d", "void f(void) { asm(\"nop\"); }\n"},
      {"--cpu=qk500", "#pragma inline_asm f\nvoid f(void) { mov r1, #3 ; isn't C\n}\n"},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    a_front_end_run run = run_front_end(dir, std::string("-m -n ") + c.options + " t.c");
    EXPECT_EQ(run.err, "") << c.source;
    EXPECT_EQ(run.exit_code, 0) << c.source;
  }
}

// Asm declarations at file scope and assembler statements: the message lines a user sees.
TEST(AsmDeclarations, AreAcceptedOrRefusedWithTheirMessages) {
  const a_message_case cases[] = {
      {"--cpu=n22d", "asm(\"  .section foo\");\nint x;\nasm(\"  nop\");\n", "", 0},
      {"--cpu=j9sxa", "__asm { nop }\nint x;\n__naked_asm { di }\n", "", 0},
      {"--cpu=n22d", "asm(1);\nint x;\n", "t.c(1):E0520194:Expected an asm string\n", 2},
      {"--cpu=n22d", "asm(\"x\";\nint y;\n", "t.c(1):E0520018:Expected a \")\"\n", 2},
      {"--cpu=n22d", "asm(\"x\")\nint y;\n", "t.c(2):E0520065:Expected a \";\"\n", 2},
      // "asm" before a string is an asm declaration without its "("; before a type or a
      // name it is the storage class of an assembler function.
      {"--cpu=n22d", "asm \"x\";\nint y;\n", "t.c(1):E0520125:Expected a \"(\"\n", 2},
      {"--cpu=n22d", "void f(void) { asm \"x\"; }\n", "t.c(1):E0520125:Expected a \"(\"\n", 2},
      {"--cpu=n22d", "asm;\n", "t.c(1):E0520125:Expected a \"(\"\n", 2},
      {"--cpu=n22d", "asm void f(void) { nop }\nasm g(void) { di }\n", "", 0},
      // Operands only where the family takes them; the rest of the statement is passed over.
      {"--cpu=n22d", "void f(int a) { asm(\"mov\", a); a++; }\n", "t.c(1):E0520018:Expected a \")\"\n", 2},
      // The VT family has no asm entries: at file scope as in a statement, the message of
      // the compatibility check.
      {"--cpu=vt600 --check=nz", "asm(\"x\");\nint y;\n",
       "t.c(1):E0523039:Using \"asm\" function at influence the code generation of \"NZ\" compiler\n", 2},
      {"--cpu=vt600 --check=j9cc", "__asm(\"x\");\n",
       "t.c(1):E0523040:Using \"__asm\" function at influence the code generation of \"J9\" compiler\n", 2},
      {"--cpu=vt600 --check=nz", "void f(int a) { asm(\"mov\", a, a + 1); }\n",
       "t.c(1):E0523039:Using \"asm\" function at influence the code generation of \"NZ\" compiler\n", 2},
      // Microsoft mode keeps __asm a name where the family has no such keyword: the block
      // is refused with the messages of a name, not dropped and not an internal error.
      {"--cpu=qk500 --microsoft", "void f(void) { __asm { nop } }\n",
       "t.c(1):E0520020:Identifier \"__asm\" is undefined\nt.c(1):E0520065:Expected a \";\"\n", 2},
      {"--cpu=vt200 --check=nz", "void f(int a) { asm(\"mov\", a, a + 1); }\n",
       "t.c(1):E0523039:Using \"asm\" function at influence the code generation of \"NZ\" compiler\n"
       "t.c(1):E0520018:Expected a \")\"\n", 2},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "-n --c ");
}

} // namespace
