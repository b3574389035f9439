// Microsoft mode: a routine or variable declared "__declspec(deprecated)" is warning 1215 where
// it is used, 1444 with the text of "deprecated("text")" (version 1400 on); a use inside a
// deprecated routine is not reported.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char deprecated_source[] =
    "__declspec(deprecated) void f(void);\n__declspec(deprecated(\"use g2\")) void g(void);\n"
    "__declspec(deprecated) int v;\n__declspec(deprecated(\"use w2\")) int w;\n"
    "void h(void) {\n  f();\n  g();\n  v = 1;\n  w = 2;\n}\n"
    "__declspec(deprecated) void k(void) { f(); v = 3; }\n";

std::string deprecated_messages(const std::string &file) {
  return file + "(6):W0521215:Function \"f\" (declared at line 1) was declared \"deprecated\"\n" + file +
         "(7):W0521444:Function \"g\" (declared at line 2) was declared \"deprecated (\"use g2\")\"\n" + file +
         "(8):W0521215:Variable \"v\" (declared at line 3) was declared \"deprecated\"\n" + file +
         "(9):W0521444:Variable \"w\" (declared at line 4) was declared \"deprecated (\"use w2\")\"\n";
}

TEST(DeprecatedUse, RoutinesAndVariablesAre1215Or1444WithTheirText) {
  // The source is valid in both languages, and the same messages are expected from each.
  for (const char *file : {"t.c", "t.cpp"}) {
    a_scratch_folder dir;
    write_file_text(dir.file(file), deprecated_source);
    a_front_end_run run =
        run_front_end(dir, std::string("--cpu=qk500 -n --microsoft --microsoft_version=1400 ") + file);
    EXPECT_EQ(run.err, deprecated_messages(file)) << file;
    // Warnings alone give exit code 1; a run with an error, as in the last test below, gives 2.
    EXPECT_EQ(run.exit_code, 1);
  }
}

TEST(DeprecatedUse, QualifiedMembersAreReported) {
  // Forming the address &S::m counts as a use although nothing is called, and (void)p adds no
  // message.
  expect_cpp_snippet("member function and static data member",
                     "struct S { __declspec(deprecated(\"old\")) void m(); __declspec(deprecated) static int n; };\n"
                     "void h() { void (S::*p)() = &S::m; (void)p; S::n = 1; }\n",
                     "t.cpp(2):W0521444:Function \"S::m\" (declared at line 1) was declared \"deprecated (\"old\")\"\n"
                     "t.cpp(2):W0521215:Member \"S::n\" (declared at line 1) was declared \"deprecated\"\n",
                     1, "--microsoft --microsoft_version=1400");
}

TEST(DeprecatedUse, TextFormBeforeVersion1400IsRefused) {
  expect_cpp_snippet("text before 1400", "__declspec(deprecated(\"x\")) int w;\n",
                     "t.cpp(1):E0520018:Expected a \")\"\n"
                     "t.cpp(1):W0521567:__declspec ignored (no variable or function declared)\n",
                     2, "--microsoft --microsoft_version=1300");
}

} // namespace
