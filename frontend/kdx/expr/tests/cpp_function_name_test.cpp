// __func__ in C++ (a keyword with --c++0x): the routine's name as a static string, its
// errors outside a routine and in an integral constant, and a program built with it.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks __func__ both where it is refused and where it yields a name. Outside a function it gives
// 1036; as a dimension it gives 847, because reading an element of the array is no integral
// constant. The second test builds a program that prints the names and compares it with g++'s
// build.
TEST(CppFunctionName, MisplacedUsesGiveTheirErrors) {
  expect_cpp_snippet("function-name token outside a routine and as a dimension",
                     "const char *p = __func__;\n"
                     "int f() { enum { e = sizeof(int[__func__[0]]) }; return e; }\n",
                     "t.cpp(1):E0521036:The reserved identifier \"__func__\" may only be used inside a "
                     "function\n"
                     "t.cpp(2):E0520847:Expression must have integral or enum type\n",
                     2, "--c++0x");
}

TEST(CppFunctionName, ProgramPrintsWhatGppBuildPrints) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "struct A { const char *m() { return __func__; } };\n"
                  "const char *g() { return __func__; }\n"
                  "int main() {\n  A a; const char *p = __func__;\n"
                  "  printf(\"%s %s %s %d %d\\n\", g(), a.m(), p, (int)sizeof(__func__), g() == g());\n"
                  "  return 0;\n}\n");
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(expected_status, 0) << read_file_text(dir.file("run.err"));
  // Only this command needs --c++0x; the reference command is given no dialect option.
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' --c++0x",
      &status);
  EXPECT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, expected);
  // The member function gives "m" without its class. sizeof is 5, the four letters of "main" and
  // the terminating null, and g() == g() is 1 because each call returns the same static array.
  EXPECT_EQ(ours, "g m main 5 1\n");
}

} // namespace
