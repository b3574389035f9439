// In C++ a character literal of one character has type char: overloads, template deduction
// and sizeof see char, while a multicharacter literal stays int.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const char_literal_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "void f(char) { printf(\"char\\n\"); }\n"
    "void f(int) { printf(\"int\\n\"); }\n"
    "template <class T> int size(T) { return sizeof(T); }\n"
    "int main() {\n"
    "  f('a'); f('\\n'); f(65);\n"
    "  printf(\"%d %d %d\\n\", (int)sizeof('a'), size('x'), (int)sizeof('ab'));\n"
    "  char c = '\\xff';\n"
    "  printf(\"%d %d %d\\n\", c, '\\xff' < 0, 'a' + 1);\n"
    "  return 0;\n"
    "}\n";

TEST(CppCharLiterals, OneCharacterLiteralsAreCharAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(char_literal_program);
}

} // namespace
