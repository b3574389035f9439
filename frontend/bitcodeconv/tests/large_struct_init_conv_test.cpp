// A struct of very many members initialized by designators in reverse order, as generated
// tables are: every member takes its value in member order, an unknown name is still
// reported, and the initializer is read in linear time.
#include <gtest/gtest.h>

#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

std::string reverseDesignatedStruct(int members, const std::string &extra) {
  std::string source = "struct s {";
  for (int i = 0; i < members; ++i)
    source += "int m" + std::to_string(i) + ";";
  source += "} v = {";
  for (int i = members - 1; i >= 0; --i)
    source += ".m" + std::to_string(i) + "=" + std::to_string(i) + ",";
  return source + extra + "};\n";
}

TEST(LargeStructInitializers, ReverseDesignatorsFillMembersInOrder) {
  const int members = 100000;
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, reverseDesignatedStruct(members, ""));
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  ASSERT_TRUE(conversion.written);
  size_t at = conversion.ir.find("@v = global %struct.s { i32 0, i32 1, i32 2, i32 3,");
  ASSERT_NE(at, std::string::npos);
  std::string last = ", i32 " + std::to_string(members - 2) + ", i32 " +
                     std::to_string(members - 1) + " }";
  EXPECT_NE(conversion.ir.find(last, at), std::string::npos);
}

TEST(LargeStructInitializers, UnknownMemberIsReported) {
  // The first members are searched in order, the rest through an index: both find and report.
  const struct {
    int members;
    const char *extra;
    const char *unknown;
  } cases[] = {{10, ".x=1", "x"}, {40, ".m1=7,.m30=7,.x=1", "x"}, {40, ".m39=7,.m3x=1", "m3x"}};
  for (const auto &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), reverseDesignatedStruct(c.members, c.extra));
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 --no_code_gen -m --c99 t.c");
    EXPECT_EQ(run.err, std::string("t.c(1):E0520136:Struct \"s\" has no field \"") + c.unknown +
                           "\"\n")
        << c.extra;
    EXPECT_EQ(run.exit_code, 2) << c.extra;
  }
}

} // namespace
