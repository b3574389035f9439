// VT pragmas end to end: interrupt routines that ask for the entry and exit hooks call the
// declared hook routines (which the unit itself need not call); oscall and osparameter
// reach the pragma records with their numbers and registers.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

TEST(VtInterruptHooks, DeclaredHooksAreCalledAtEntryAndReturnEvenWhenNothingElseCallsThem) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir,
                                        "void _ENTER_ISR(unsigned long);\nvoid _LEAVE_ISR(void);\n"
                                        "#pragma interrupt hooked(vect=5, hook)\nvoid hooked(void) { }\n"
                                        "#pragma interrupt plain(vect=6)\nvoid plain(void) { }\n",
                                        "--cpu=vt600");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  // The entry call must directly follow the entry label and carry the vector number, so vect=5
  // becomes i32 5. The exit call must stand directly before ret void. The class [\s\S] is used in
  // between because a dot does not match a newline.
  std::regex hooked(R"(define void @hooked\(\)[^\n]*\{\nentry:\n  call void @_ENTER_ISR\(i32 5\)[\s\S]*)"
                    R"(return:[^\n]*\n  call void @_LEAVE_ISR\(\)\n  ret void\n\})");
  EXPECT_TRUE(std::regex_search(result.ir, hooked)) << result.ir;
  // With no hook requested, the first instruction after the entry label is already the branch.
  std::regex plain(R"(define void @plain\(\)[^\n]*\{\nentry:\n  br label)");
  EXPECT_TRUE(std::regex_search(result.ir, plain)) << result.ir;
  EXPECT_TRUE(std::regex_search(result.ir, std::regex(R"(declare void @_ENTER_ISR\(i32\))"))) << result.ir;
  // Only the assembler's exit status counts, so its output is discarded; the quotes keep the path
  // a single shell argument.
  std::string cmd = "llvm-as-14 -o /dev/null '" + dir.file("t.ll") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(VtInterruptHooks, UnusedHookDeclarationsAreDroppedWithoutAHookedRoutine) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir,
                                        "void _ENTER_ISR(unsigned long);\nvoid _LEAVE_ISR(void);\n"
                                        "#pragma interrupt plain(vect=6)\nvoid plain(void) { }\n",
                                        "--cpu=vt600");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  // Searching for the bare name rules out a declaration as well as a call.
  EXPECT_EQ(result.ir.find("_ENTER_ISR"), std::string::npos) << result.ir;
}

TEST(VtOscallPragmas, RecordsCarryTheNumbersAndRegisters) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir,
                                        "#pragma oscall 5 /f=300 sys_call(r2, r3)\nint sys_call(int, int);\n"
                                        "#pragma osparameter /s=8 param_fn(r15)\nint param_fn(int);\n"
                                        "int f(void) { return sys_call(1, 2) + param_fn(3); }\n",
                                        "--cpu=vt600");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  // /s, the number, /f, then the five register codes.
  EXPECT_TRUE(std::regex_search(
      result.ir, std::regex(R"(\{ i32 0, i32 5, i32 300, i8 2, i8 3, i8 0, i8 0, i8 0 \}, section "halcy\.pragma")")))
      << result.ir;
  // This checks just that the function's name appears somewhere after the keyword text, possibly
  // on a later line.
  EXPECT_TRUE(std::regex_search(result.ir, std::regex(R"(c"oscall"[\s\S]*@sys_call)"))) << result.ir;
  // Here /s=8 comes first and r15 takes the first of the five register places.
  EXPECT_TRUE(std::regex_search(result.ir, std::regex(R"(\{ i32 8, i8 15, i8 0, i8 0, i8 0, i8 0 \})"))) << result.ir;
  EXPECT_TRUE(std::regex_search(result.ir, std::regex(R"(c"osparameter"[\s\S]*@param_fn)"))) << result.ir;
}

} // namespace
