// __assume, __LPREFIX and __builtin_offsetof: the programs they build run, and their
// operands' faults are reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// The shell's exit status gives the answer: "command -v" fails for a name it cannot find, and "&&"
// makes the whole line fail if either tool is absent. The redirections keep the paths it prints
// out of the test's own output.
bool c_run_tools_installed() {
  return std::system("command -v llc-14 >/dev/null 2>&1 && command -v qemu-i386 >/dev/null 2>&1") == 0;
}

// An assumption is never evaluated: the one with a side effect is dropped with 1671.
const char *const assume_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "int count;\n"
    "int f(int x) {\n"
    "  __assume(x > 0 && x < 100);\n"
    "  __assume(count++ == 0);\n"
    "  switch (x) { case 1: return 10; case 2: return 20; default: __assume(0); }\n"
    "  return x;\n"
    "}\n"
    "int main() {\n"
    "  printf(\"%d %d %d\\n\", f(1), f(2), count);\n"
    "  return 3;\n"
    "}\n";

// Runs one source as C and as C++. f(1) and f(2) leave through their case labels, so __assume(0)
// is not reached, and count is still 0 after both calls because count++ was dropped.
TEST(AssumeRun, AssumptionsAreNotEvaluatedInCAndCpp) {
  // Both checks are needed up front because the loop below runs a C pass and a C++ pass.
  if (!c_run_tools_installed() || !cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (bool cplusplus : {false, true}) {
    // Declared inside the loop because both passes write ours/p.fe.log; sharing a folder would let
    // one pass read the other's log.
    a_scratch_folder dir;
    std::string source = assume_program;
    if (!cplusplus)
      source.replace(source.find("extern \"C\" "), 11, "extern ");
    const char *name = cplusplus ? "p.cpp" : "p.c";
    write_file_text(dir.file(name), source);
    int status = 0;
    // The first argument is present just for C++; the rest are the tool folder, the source, the
    // output folder and the option that turns the Microsoft forms on. The paths are quoted so that
    // a space in one does not split it.
    std::string out = compile_and_run(dir, std::string(cplusplus ? "--cplusplus " : "") + "'" +
                                               qk_bin_dir() + "' '" + dir.file(name) + "' '" +
                                               dir.file("ours") + "' --microsoft",
                                      &status);
    EXPECT_EQ(out, "10 20 0\n") << read_file_text(dir.file("run.err"));
    EXPECT_EQ(status, 3) << cplusplus;
    std::string log = read_file_text(dir.file("ours/p.fe.log"));
    std::string warning = std::string(name) + "(5):W0521671:__assume expression with side effects discarded\n";
    // Requires a log of exactly one line that ends with the warning: the first newline found must
    // be the last character. Matching the end leaves room for a folder in front of the file name.
    // The size test comes first because the unsigned subtraction would wrap on a shorter log.
    EXPECT_TRUE(log.size() >= warning.size() && log.compare(log.size() - warning.size(), warning.size(), warning) == 0 &&
                log.find('\n') == log.size() - 1)
        << log;
  }
}

TEST(AssumeMessages, TheOperandIsAConditionInParentheses) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "struct S { int a; } s;\n"
                                   "void f(void) { __assume(s); __assume 1; }\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 --microsoft -n t.c");
  EXPECT_EQ(run.err, "t.c(2):E0520041:Expression must have arithmetic or pointer type\n"
                     "t.c(2):E0520125:Expected a \"(\"\n");
  EXPECT_EQ(run.exit_code, 2);
}

// With wchar_t as unsigned short, show() prints an element size of 2 after each string, which a
// narrow string could not give. main returns the element count of the widened "xyz": 8 bytes / 2 =
// 4, the terminator included.
const char *const lprefix_program =
    "typedef unsigned short wchar_t;\n"
    "extern int printf(const char *, ...);\n"
    "static void show(const wchar_t *w) {\n"
    "  while (*w) printf(\"%c\", (int)*w++);\n"
    "  printf(\" %d\\n\", (int)sizeof(w[0]));\n"
    "}\n"
    "void here(void) {\n"
    "  show(__LPREFIX(__func__));\n"
    "  show(__LPREFIX(__func__) L\"-\" \"tail\");\n"
    "  show(__LPREFIX(\"ab\"));\n"
    "  show(__LPREFIX(L\"cd\") \"e\");\n"
    "}\n"
    "int main(void) {\n"
    "  here();\n"
    "  return (int)(sizeof(__LPREFIX(\"xyz\")) / sizeof(wchar_t));\n"
    "}\n";

// Covers __func__ alone, __func__ joined with a wide and a narrow neighbour, a narrow literal, and
// a literal that is wide already and passes through unchanged.
TEST(LprefixRun, NarrowLiteralsAndFunctionNamesBecomeWide) {
  if (!c_run_tools_installed())
    GTEST_SKIP() << "llc-14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_file_text(dir.file("p.c"), lprefix_program);
  int status = 0;
  std::string out = compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.c") + "' '" + dir.file("ours") + "' --microsoft",
      &status);
  // "here-tail" and "cde" show that a narrow literal next to the converted one is widened too;
  // left narrow, its bytes would be read in pairs as wide characters.
  EXPECT_EQ(out, "here 2\nhere-tail 2\nab 2\ncde 2\n") << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, 4);
}

TEST(LprefixMessages, OnlyPlainAndWideLiteralsAreTaken) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int a = sizeof(__LPREFIX(12));\n"
                                   "const void *u = __LPREFIX(u\"x\");\n"
                                   "const void *v = __LPREFIX(\"x\") U\"y\";\n"
                                   "char c[__LPREFIX(\"x\")[0]];\n"
                                   "int b = sizeof(__LPREFIX(\"x\"));\n");
  a_front_end_run run = run_front_end(dir, "-m --c99 --uliterals --cpu=qk500 --microsoft -n t.c");
  EXPECT_EQ(run.err, "t.c(1):E0521038:Expected a string literal\n"
                     "t.c(2):E0521536:__LPREFIX cannot be applied to char16_t or char32_t literals\n"
                     "t.c(3):E0521536:__LPREFIX cannot be applied to char16_t or char32_t literals\n"
                     "t.c(4):E0520028:Expression must have a constant value\n");
  EXPECT_EQ(run.exit_code, 2);
}

// Designators with indexes, a member of an anonymous union and a static table are covered. With a
// 2-byte short, In takes 8 bytes, so in[1].s[2] lies at 4 + 8 + 2 + 2 * 2 = 18, and the exit
// status is 4 + 12 = 16.
const char *const offsetof_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct In { char c; short s[3]; };\n"
    "struct P { int a; In in[2]; double d; union { char u; long v; }; };\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d\\n\", (int)__builtin_offsetof(P, in[1].s[2]),\n"
    "         (int)__builtin_offsetof(P, d), (int)__builtin_offsetof(P, v),\n"
    "         (int)__builtin_offsetof(In, s));\n"
    "  static const unsigned long table[] = {__builtin_offsetof(P, in), __builtin_offsetof(P, in[1].c)};\n"
    "  return (int)(table[0] + table[1]);\n"
    "}\n";

// The expected text is not written down here because the place of d, and of v after it, depends on
// how the target aligns a double; g++ supplies the answer for the same source.
TEST(OffsetofRun, OffsetsAgreeWithGpp) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"), offsetof_program);
  const a_gpp_reference &reference = gpp_reference_run(offsetof_program);
  // Stops the test when the reference itself could not be built or run, since comparing with its
  // output would then mean nothing.
  ASSERT_EQ(reference.error, "");
  int status = 0;
  std::string out = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(out, reference.output) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, reference.status);
}

// Separates three kinds of fault: a name that P does declare but that is a static member,
// function, enumerator or typedef; a name it does not declare at all; and a first operand that is
// no class.
TEST(OffsetofMessages, MembersThatAreNoFieldsAndNonPodClasses) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "struct P { int a; static int s; int f(); enum { e }; typedef int t; };\n"
                  "struct N { N(); int x; virtual ~N(); };\n"
                  "unsigned long b = __builtin_offsetof(P, s);\n"
                  "unsigned long c = __builtin_offsetof(P, f);\n"
                  "unsigned long d = __builtin_offsetof(P, e);\n"
                  "unsigned long g = __builtin_offsetof(P, t);\n"
                  "unsigned long e = __builtin_offsetof(N, x);\n"
                  "unsigned long f = __builtin_offsetof(P, zz);\n"
                  "unsigned long h = __builtin_offsetof(int, a);\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(3):E0521424:Second operand of offsetof must be a field\n"
                     "t.cpp(4):E0521424:Second operand of offsetof must be a field\n"
                     "t.cpp(5):E0521424:Second operand of offsetof must be a field\n"
                     "t.cpp(6):E0521424:Second operand of offsetof must be a field\n"
                     "t.cpp(7):W0521427:Offsetof applied to non-POD types is nonstandard\n"
                     "t.cpp(8):E0521577:\"zz\" is not a field name\n"
                     "t.cpp(9):E0521423:Expected a class, struct, or union type\n");
  EXPECT_EQ(run.exit_code, 2);
}

} // namespace
