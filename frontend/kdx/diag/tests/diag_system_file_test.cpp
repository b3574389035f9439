// A system file is one found through a "--sys_include" folder or included from one, however
// it was named: its warnings are not shown, its errors are. Angle brackets alone make no
// system file.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

TEST(SystemFile, IsFoundThroughASysIncludeFolderNotNamedInAngleBrackets) {
  struct {
    const char *include_line;
    const char *expected;
    int exit_code;
  } cases[] = {
      {"#include <u.h>\n", "user/u.h(1):W0520069:Integer conversion resulted in truncation\n", 1},
      {"#include \"u.h\"\n", "user/u.h(1):W0520069:Integer conversion resulted in truncation\n", 1},
      {"#include \"s.h\"\n", "", 0},
      {"#include <s.h>\n", "", 0},
      // A user header included from a system file is a system file too.
      {"#include <n.h>\n", "", 0},
      {"#include \"e.h\"\n", "sys/e.h(2):E0520020:Identifier \"undeclared\" is undefined\n", 2},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    std::system(("mkdir '" + dir.file("user") + "' '" + dir.file("sys") + "'").c_str());
    write_file_text(dir.file("user/u.h"), "unsigned char c1 = 300;\n");
    write_file_text(dir.file("sys/s.h"), "unsigned char c2 = 300;\n");
    write_file_text(dir.file("sys/n.h"), "#include <u.h>\n");
    write_file_text(dir.file("sys/e.h"), "unsigned char c3 = 300;\nint e = undeclared;\n");
    write_file_text(dir.file("t.c"), std::string(c.include_line) + "int f(void) { return 1; }\n");
    a_front_end_run run =
        run_front_end(dir, "-m --cpu=qk500 -Iuser --sys_include=sys t.c");
    EXPECT_EQ(run.err, c.expected) << c.include_line;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.include_line;
  }
}

} // namespace
