// C++ const objects at namespace scope have internal linkage unless declared extern: each
// unit has its own, so units that define one of the same name link and run as g++ builds
// them; an unused one is reported in the source file, not in the headers that define it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fe_run.h"

namespace {

// Two tests work on the texts below. One builds a header and two units together and compares the
// run with g++; the other puts one small unit at a time through the front end and compares
// standard error and exit code. Both units include the header, so its consts are defined twice in
// the linked program, while shared is defined once, in main.cpp.
const char *const limits_header =
    "const int limit = 5;\n"
    "namespace hw { const unsigned base = 0x40; const int table[3] = {1, 2, 3}; }\n"
    "extern const int shared;\n"
    "struct Point { int x, y; Point(int a, int b) : x(a), y(b) {} };\n"
    "int other();\n";

const char *const main_unit =
    "extern \"C\" int printf(const char *, ...);\n"
    "#include \"limits.h\"\n"
    "const int local_limit = 11;\n"
    "const Point origin(1, 2);\n"
    "extern const int shared = 9;\n"
    "int main() {\n"
    "  const int *p = &limit, *q = &local_limit;\n"
    "  printf(\"%d %d %u %d %d %d %d\\n\", *p, *q, hw::base, hw::table[2], origin.x, shared, other());\n"
    "  return 0;\n"
    "}\n";

// local_limit and origin have other values than in main.cpp, so merging the two objects would
// change the output. other() returns 22 + 4 + 9 + 1 + 5 = 41, and the whole line printed is "5 11
// 64 3 1 9 41".
const char *const other_unit =
    "#include \"limits.h\"\n"
    "const int local_limit = 22;\n"
    "const Point origin(3, 4);\n"
    "int other() { const int *p = &local_limit; return *p + origin.y + shared + hw::table[0] + limit; }\n";

TEST(CppConstLinkage, UnitsDefiningConstsOfOneNameLinkAndRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_units_run_as_gpp({{"main.cpp", main_unit}, {"limits.h", limits_header}, {"other.cpp", other_unit}},
                              "", "two units");
}

struct a_const_case {
  const char *what;
  const char *header;
  const char *source;
  const char *expected;
  int exit_code;
};

// Exit code 1 goes with a warning and 0 with no message. The two rows with external linkage stay
// silent because another unit could refer to the object.
const a_const_case const_cases[] = {
    {"UnusedConstOfTheSourceIsReported", "", "const int unused = 3;\n",
     "t.cpp(1):W0520177:Variable \"unused\" was declared but never referenced\n", 1},
    {"UnusedConstsOfAHeaderAreNot", "const int limit = 5;\nconst char name[] = \"x\";\n",
     "#include \"h.h\"\nint f() { return 1; }\n", "", 0},
    {"ExternConstIsADefinitionWithExternalLinkage", "", "extern const int shared = 3;\n", "", 0},
    {"ConstInExternCBlockKeepsExternalLinkage", "", "extern \"C\" { const int exported = 4; }\n", "", 0},
};

class CppConstUnreferenced : public ::testing::TestWithParam<a_const_case> {};

TEST_P(CppConstUnreferenced, GivesTheMessagesOfAnInternalObject) {
  const a_const_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("h.h"), c.header);
  write_file_text(dir.file("t.cpp"), c.source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, c.expected) << c.what;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, CppConstUnreferenced, ::testing::ValuesIn(const_cases),
                         [](const ::testing::TestParamInfo<a_const_case> &info) {
                           // gtest takes only letters, digits and underscores in these names and
                           // needs them unique, so each what in the table is a single word.
                           return std::string(info.param.what);
                         });

} // namespace
