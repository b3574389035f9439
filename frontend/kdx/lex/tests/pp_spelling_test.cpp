// Spellings that the preprocessor keeps or ends: identifiers with universal character names
// keep the spelling they are written with when they are stringized, pasted or written out,
// while every spelling of the same characters names one identifier; and where a
// preprocessing number ends after "p" and a sign, in C and in C++.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

struct a_spelling_case {
  const char *name;
  const char *options; // the language: "-m", "-m --c99", or "" for C++
  const char *source;
  const char *expected; // the -P output without its empty lines
};

const char *const stringize_macros = "#define h(s) #s\n#define str(s) h(s)\n#define cat(a, b) a ## b\n";

const a_spelling_case spelling_cases[] = {
    // Universal character names in identifiers, C and C++.
    {"a stringized identifier keeps its lower-case digits", "-m --c99", "str(str(\\u00c1))\n",
     "\"\\\"\\\\u00c1\\\"\"\n"},
    {"a stringized identifier keeps its upper-case digits", "-m --c99", "str(str(\\u00C1))\n",
     "\"\\\"\\\\u00C1\\\"\"\n"},
    {"a stringized identifier keeps its long form", "-m --c99", "str(str(x\\U000000c1y))\n",
     "\"\\\"x\\\\U000000c1y\\\"\"\n"},
    {"C++: a stringized identifier keeps its spelling", "", "str(str(\\u00c1)) str(str(\\u00C1))\n",
     "\"\\\"\\\\u00c1\\\"\" \"\\\"\\\\u00C1\\\"\"\n"},
    {"a pasted identifier keeps both spellings", "-m --c99", "str(str(cat(\\u00c1, \\u00C1)))\n",
     "\"\\\"\\\\u00c1\\\\u00C1\\\"\"\n"},
    {"C++: a pasted identifier keeps both spellings", "", "str(str(cat(\\u00c1, \\u00C1)))\n",
     "\"\\\"\\\\u00c1\\\\u00C1\\\"\"\n"},
    {"an identifier is written out as it is spelt", "-m --c99", "int \\u00C1, \\U000000c1;\n",
     "int \\u00C1, \\U000000c1;\n"},
    {"C++: an identifier is written out as it is spelt", "", "int \\u00C1, \\U000000c1;\n",
     "int \\u00C1, \\U000000c1;\n"},
    {"a macro is found by every spelling of its name", "-m --c99",
     "#define \\u00c1 one\n\\u00C1 \\U000000c1 \\u00c1\n", "one one one\n"},
    {"C++: a macro is found by every spelling of its name", "",
     "#define \\u00c1 one\n\\u00C1 \\U000000C1\n", "one one\n"},
    {"a parameter is found by every spelling of its name", "-m --c99",
     "#define f(\\u00e9) [\\u00E9|\\U000000e9]\nf(2)\n", "[2|2]\n"},
    {"a pasted name with other digits is the macro", "-m --c99",
     "#define \\u00c1\\u00e9 pasted\ncat(\\u00C1, \\U000000E9)\n", "pasted\n"},
    {"C++: a pasted name with other digits is the macro", "",
     "#define \\u00c1\\u00e9 pasted\ncat(\\u00C1, \\U000000E9)\n", "pasted\n"},
    {"#ifdef and #undef find every spelling", "-m --c99",
     "#define \\u00c1 1\n#ifdef \\u00C1\nyes\n#endif\n#undef \\U000000C1\n#ifndef \\u00c1\ngone\n#endif\n",
     "yes\ngone\n"},
    // The sign after "p": part of the number where hexadecimal floating constants exist (C99,
    // C++0x) or fixed-point constants are on; not in C90 or C++ before C++0x.
    {"C99: a sign after p stays in the number", "-m --c99",
     "#define f (\nstr(0x1p+f 0x1P-f 1e+f 0x1e+f)\n", "\"0x1p+f 0x1P-f 1e+f 0x1e+f\"\n"},
    {"C90: the number ends before a sign after p", "-m",
     "#define f (\n#define l )\nstr(0x1p+f 0x1p+l 0x1P-f 0x1P-l 1e+f)\n", "\"0x1p+( 0x1p+) 0x1P-( 0x1P-) 1e+f\"\n"},
    {"C90 with fixed-point constants: a sign after p stays in the number", "-m --fixed_point",
     "#define f (\nstr(0x1p+f 0x1P-f 1e+f)\n", "\"0x1p+f 0x1P-f 1e+f\"\n"},
    {"C++: the number ends before a sign after p", "",
     "#define f (\n#define l )\nstr(0x1p+f 0x1p+l 0x1P-f 1p+l)\n", "\"0x1p+( 0x1p+) 0x1P-( 1p+)\"\n"},
    {"C++: a sign after e stays in the number", "",
     "#define f (\nstr(1e+f 1E-f 0x1e+f 1.5e-f)\n", "\"1e+f 1E-f 0x1e+f 1.5e-f\"\n"},
    {"C++0x: a sign after p stays in the number", "--c++0x",
     "#define f (\nstr(0x1p+f 0x1P-f)\n", "\"0x1p+f 0x1P-f\"\n"},
};

class PreprocessorSpellings : public ::testing::TestWithParam<a_spelling_case> {};

TEST_P(PreprocessorSpellings, OutputShowsTheSpelling) {
  const a_spelling_case &c = GetParam();
  a_scratch_folder dir;
  bool cplusplus = std::string(c.options).find("-m") == std::string::npos;
  std::string file = cplusplus ? "t.cpp" : "t.c";
  write_file_text(dir.file(file), std::string(stringize_macros) + c.source);
  a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -P ") + c.options + " " + file);
  std::string lines;
  for (size_t at = 0, end; at < run.out.size(); at = end + 1) {
    end = run.out.find('\n', at);
    if (end == std::string::npos)
      end = run.out.size();
    if (end > at)
      lines += run.out.substr(at, end - at) + "\n";
  }
  EXPECT_EQ(lines, c.expected) << c.name << "\n" << run.out << run.err;
  EXPECT_EQ(run.exit_code, 0) << c.name << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, PreprocessorSpellings, ::testing::ValuesIn(spelling_cases));

// Stringized and pasted identifiers, and one object named by three spellings, in a program
// run on both routes against g++'s build.
const char *const ucn_spelling_program = R"(extern "C" int printf(const char *, ...);
#define h(s) #s
#define str(s) h(s)
#define cat(a, b) a ## b
#define \u00c1\u00e9 7
int \u00C1 = 5;
struct \u00DF { int \u03A9; };
int main() {
  printf("%s %s\n", str(str(\u00c1)), str(str(\u00C1)));
  printf("%s\n", str(str(\U000000c1)));
  printf("%s\n", str(str(cat(\u00c1, \u00C1))));
  printf("%d\n", cat(\u00C1, \U000000E9));
  \u00df s; s.\U000003a9 = 30;
  printf("%d %d\n", \u00c1 + \U000000C1, s.\u03a9);
  return 0;
}
)";

TEST(CppUcnIdentifiers, StringizingAndPastingKeepTheSpellingAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(ucn_spelling_program, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(ucn_spelling_program, "", "C text");
}

} // namespace
