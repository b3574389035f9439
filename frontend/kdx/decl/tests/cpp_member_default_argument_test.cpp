// Default arguments of member functions and constructors: their values are read once the
// class is complete and must reach every call that leaves them out.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// One program is built and run twice, first as the reference and then through the front end, and
// both its output and its exit status must match. With "later" equal to 9, "Vec a" is (1, 9) and
// b(4) is (4, 9), so the first line is "1 9 4 9 5 6". The second is "20 33 7 10 20": a.sum() is (1
// + 9) * 2 and b.scaled(2) is 4 * 2 - 1.
const char *const member_default_argument_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Vec {\n"
    "  int x, y;\n"
    "  Vec(int a = 1, int b = later) : x(a), y(b) {}\n"
    "  int sum(int k = 2) const { return (x + y) * k; }\n"
    "  int scaled(int k, int d = -1);\n"
    "  static int twice(int v = later + 1) { return 2 * v; }\n"
    "  static const int later = 9;\n"
    "};\n"
    "int Vec::scaled(int k, int d) { return x * k + d; }\n"
    "int main() {\n"
    "  Vec a, b(4), c(5, 6);\n"
    "  printf(\"%d %d %d %d %d %d\\n\", a.x, a.y, b.x, b.y, c.x, c.y);\n"
    "  printf(\"%d %d %d %d %d\\n\", a.sum(), c.sum(3), b.scaled(2), c.scaled(2, 0), Vec::twice());\n"
    "  return 0;\n"
    "}\n";

TEST(CppMemberDefaultArguments, CallsThatLeaveArgumentsOutRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"), member_default_argument_program);
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  // Stops here if the reference build fails, since there would be nothing valid to compare with.
  // The check comes before the second run because run.err is read again for that one.
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
}

} // namespace
