// C99 inline definitions: a function whose every declaration says "inline" without a storage
// class gives its unit no external definition, defines no modifiable static object and refers
// to nothing of internal linkage; its calls name the routine another unit defines.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

const char *const c99 = "-m --c99 --cpu=qk500 -n ";

const a_message_case inline_definition_cases[] = {
    {"", // a static object defined and entities of internal linkage named
     "static int helper(void) { return 1; }\nstatic int counter;\n"
     "static const int limit = 2;\nint shared;\n"
     "inline int f(void) {\n static int n;\n static const int k = 3;\n"
     " return n + k + helper() + counter + limit + shared;\n}\n",
     "t.c(6):E0521030:A variable with static storage duration cannot be defined within an "
     "inline function\n"
     "t.c(8):E0521031:An entity with internal linkage cannot be referenced within an inline "
     "function with external linkage\n"
     "t.c(8):E0521031:An entity with internal linkage cannot be referenced within an inline "
     "function with external linkage\n"
     "t.c(8):E0521031:An entity with internal linkage cannot be referenced within an inline "
     "function with external linkage\n",
     2},
    {"", // a later declaration without "inline" makes the definition external
     "static int counter;\ninline int f(void) { static int n; return ++n + counter; }\n"
     "int f(void);\n",
     "", 0},
    {"", // extern written on the definition
     "static int counter;\nextern inline int f(void) { return counter; }\n"
     "int g(void) { return f(); }\n",
     "", 0},
    {"", // static inline functions have internal linkage themselves
     "static int counter;\nstatic inline int f(void) { static int n; return ++n + counter; }\n"
     "int g(void) { return f(); }\n",
     "", 0},
    {"", // local statics are no entities of internal linkage
     "inline int f(void) { static const int k = 3; return k; }\n", "", 0},
};

TEST(C99InlineDefinition, StaticObjectsAndInternalNamesAreReportedUnlessTheDefinitionIsExternal) {
  for (const a_message_case &c : inline_definition_cases)
    expect_messages(c, c99);
}

TEST(C99InlineDefinition, C90AndCppHaveNoInlineDefinitionRule) {
  expect_messages({"", "static int counter;\ninline int f(void) { static int n; return n + counter; }\n",
                   "", 0},
                  "-m --cpu=qk500 -n ");
  expect_cpp_snippet("C++ inline function", "static int counter;\n"
                     "inline int f() { static int n; return n + counter; }\nint g() { return f(); }\n",
                     "", 0);
}

// The bitcode of t.c as LLVM text.
std::string bitcode_text(const a_scratch_folder &dir, const char *source) {
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(dir, std::string(c99) +
                                              "--cif --init_data t.int --blk t.blk --src_full_path t.c "
                                              "--obj_full_path t.obj -o t.bc t.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" + dir.file("t.ll") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return read_file_text(dir.file("t.ll"));
}

TEST(C99InlineDefinition, OnlyExternalDefinitionsAreWrittenOut) {
  a_scratch_folder dir;
  std::string ir = bitcode_text(dir,
                                "inline int only(int x) { return x + 1; }\n"
                                "inline int made_external(int x) { return x + 2; }\n"
                                "extern int made_external(int);\n"
                                "int declared_first(int);\n"
                                "inline int declared_first(int x) { return x + 3; }\n"
                                "extern inline int written_extern(int x) { return x + 4; }\n"
                                "inline int unused(int x) { return x + 5; }\n"
                                "int use(int x) {\n"
                                "  return only(x) + made_external(x) + declared_first(x) + "
                                "written_extern(x);\n}\n");
  EXPECT_NE(ir.find("declare i32 @only("), std::string::npos) << ir;
  EXPECT_EQ(ir.find("define i32 @only("), std::string::npos) << ir;
  EXPECT_EQ(ir.find("@unused("), std::string::npos) << ir;
  for (const char *name : {"made_external", "declared_first", "written_extern", "use"})
    EXPECT_NE(ir.find(std::string("define i32 @") + name + "("), std::string::npos) << name << "\n" << ir;
}

// A header's inline definition in two units, one of which declares it extern: one external
// definition in the program, as gcc -std=c99 builds it.
TEST(C99InlineDefinition, HeaderInlineDefinitionLinksOnceAcrossUnits) {
  if (std::system("command -v llc-14 >/dev/null 2>&1 && command -v qemu-i386 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llc-14 or qemu-i386 missing";
  a_scratch_folder dir;
  const char *header = "inline int square(int x) { return x * x; }\n";
  write_file_text(dir.file("square.h"), header);
  write_file_text(dir.file("main.c"), "#include \"square.h\"\nint printf(const char *, ...);\n"
                                      "int other(void);\n"
                                      "int main(void) { printf(\"%d %d\\n\", square(3), other()); return 0; }\n");
  write_file_text(dir.file("other.c"), "#include \"square.h\"\nextern int square(int);\n"
                                       "int other(void) { return square(4); }\n");
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/compile_and_run.sh";
  for (const char *reference : {"--reference ", ""}) {
    std::string cmd = "'" + runner + "' " + reference + "--unit '" + dir.file("other.c") + "' '" +
                      qk_bin_dir() + "' '" + dir.file("main.c") + "' '" + dir.file(*reference ? "ref" : "ours") +
                      "' >'" + dir.file("run.out") + "' 2>'" + dir.file("run.err") + "'";
    int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << reference << read_file_text(dir.file("run.err"));
    EXPECT_EQ(read_file_text(dir.file("run.out")), "9 16\n") << reference;
  }
}

} // namespace
