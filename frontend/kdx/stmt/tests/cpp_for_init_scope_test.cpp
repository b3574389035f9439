// C++ for-init declarations: the declared names belong to the loop and end with it, unless
// the old for-init scoping is asked for.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const a_message_case for_init_scope_cases[] = {
    {"", "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n"
         "  for (unsigned i = 0; i < 3; ++i) s += i;\n  return s;\n}\n",
     "", 0},
    {"", "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n  return s + i;\n}\n",
     "t.c(4):E0520020:Identifier \"i\" is undefined\n", 2},
    {"", "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) { int i = 2; s += i; }\n  return s;\n}\n",
     "t.c(3):E0520779:\"i\", declared in for-loop initialization, may not be redeclared in this "
     "scope\n",
     2},
    {"--old_for_init ",
     "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n  return s + i;\n}\n", "", 0},
    {"--old_for_init ",
     "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n"
     "  for (unsigned i = 0; i < 3; ++i) s += i;\n  return s;\n}\n",
     "t.c(4):E0520101:\"i\" has already been declared in the current scope\n", 2},
};

TEST(CppForInitScope, ForInitNamesEndWithTheLoopUnlessOldScopingIsAsked) {
  for (const a_message_case &c : for_init_scope_cases)
    expect_messages(c, "--cpu=qk500 -n ");
}

// Loops that reuse a name of an outer scope and of an earlier loop, with break and continue.
const char *const for_init_scope_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "int main() {\n"
    "  int i = 100, s = 0;\n"
    "  for (int i = 0; i < 4; ++i) { if (i == 1) continue; s += i; }\n"
    "  for (unsigned char i = 250; i != 2; ++i) s += i;\n"
    "  for (int i = 0; i < 3; ++i)\n"
    "    for (int j = i; j < 3; ++j) { if (j == 2) break; s = s * 3 + j; }\n"
    "  for (int i = 0, k = 10; i < k; i += 4) s -= k;\n"
    "  printf(\"s=%d i=%d\\n\", s, i);\n"
    "  return i - 100;\n"
    "}\n";

TEST(CppForInitScope, LoopsWithOwnNamesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"), for_init_scope_program);
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

} // namespace
