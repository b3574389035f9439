// A function declared beside many overloads of its name at namespace scope: it meets only
// those whose parameter types may be its own, with the messages and choices a set of three
// gives.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "fe_run.h"

namespace {

// count functions f(S<i>) with bodies, three more of arithmetic and enumeration parameters,
// a typedef of S1, then the declaration `last`.
std::string overloads_then(int count, const std::string &last) {
  std::string source = "enum E { e0 };\n";
  for (int i = 0; i < count; ++i)
    source += "struct S" + std::to_string(i) + " { int v; };\nint f(S" + std::to_string(i) +
              " s) { return s.v + " + std::to_string(i) + "; }\n";
  return source + "int f(int);\nint f(double);\nint f(E);\ntypedef S1 T1;\n" + last + "\n";
}

std::string messages_of(const std::string &source) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
  return run.err + "exit " + std::to_string(run.exit_code) + "\n";
}

// The line numbers of a message, which the longer source moves.
std::string without_lines(const std::string &messages) {
  return std::regex_replace(messages, std::regex("\\(([0-9]+)\\)|line [0-9]+"), "#");
}

TEST(NamespaceOverloadSet, RedeclarationsAndConflictsAsInASmallSet) {
  struct a_case {
    const char *last;
    const char *large; // with 40 structs: the declaration on line 86
  } cases[] = {
      {"int f(const S1);", ""},
      {"long f(S1);", "t.cpp(86):E0520147:Declaration is incompatible with function \"f(S1)\" "
                      "(declared at line 5)\n"},
      {"int f(T1 s) { return 0; }", "t.cpp(86):E0520247:Function \"f\" has already been defined\n"},
      {"long f(E);", "t.cpp(86):E0520147:Declaration is incompatible with function \"f(enum E)\" "
                     "(declared at line 84)\n"},
      {"long f(const int);", "t.cpp(86):E0520147:Declaration is incompatible with function "
                             "\"f(int)\" (declared at line 82)\n"},
      {"long f(signed int);", "t.cpp(86):E0520147:Declaration is incompatible with function "
                              "\"f(int)\" (declared at line 82)\n"},
      {"int f(char);", ""},
      {"long f(float);", ""},
      {"long f(S1, ...);", ""},
      {"int f(S1 *);", ""},
      {"int f(S2, S1);", ""},
  };
  for (const a_case &c : cases) {
    std::string large = messages_of(overloads_then(40, c.last));
    EXPECT_EQ(large, std::string(c.large) + (c.large[0] != '\0' ? "exit 2\n" : "exit 0\n"))
        << c.last;
    EXPECT_EQ(without_lines(large), without_lines(messages_of(overloads_then(3, c.last))))
        << c.last;
  }
}

TEST(NamespaceOverloadSet, CallsChooseTheOverloadOfTheirArgumentsAsGpp) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::string source = "extern \"C\" int printf(const char *, ...);\nenum E { e0, e1 };\n";
  for (int i = 0; i < 30; ++i)
    source += "struct S" + std::to_string(i) + " { int v; };\nint f(S" + std::to_string(i) +
              " s) { return s.v + " + std::to_string(i) + "; }\n";
  source += "int f(int) { return 1000; }\nint f(char) { return 2000; }\n"
            "int f(double) { return 3000; }\nint f(E) { return 4000; }\n"
            "typedef const S7 C7;\nint f(C7);\nint f(S29, S3) { return 5000; }\n"
            "int main() {\n  S7 a = {1}; S29 b = {2}; S3 c = {3};\n"
            "  printf(\"%d %d %d %d %d %d %d %d\\n\", f(a), f(b), f(c), f(7), f('x'), f(2.5), "
            "f(e1), f(b, c));\n  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(source.c_str());
}

} // namespace
