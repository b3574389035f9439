// Microsoft-mode preprocessing (on by default outside the embedded families) and the two
// pragma operators: __COUNTER__, __TIMESTAMP__, "__pragma", "_Pragma" and #import.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fe_run.h"

namespace {

// The caller owns the folder and can put further files into it before the run. No CPU family is
// set here, which leaves Microsoft mode on unless the options contain --cpu=qk500.
a_front_end_run preprocess_in(const a_scratch_folder &dir, const std::string &source,
                              const std::string &options) {
  write_file_text(dir.file("t.c"), source);
  return run_front_end(dir, "-m " + options + " -P t.c");
}

// For sources that need no other file; the folder lives only for this one call.
a_front_end_run preprocess_ms(const std::string &source, const std::string &options = "") {
  a_scratch_folder dir;
  return preprocess_in(dir, source, options);
}

TEST(MicrosoftMacros, CounterCountsPerUnitAndOnlyInMicrosoftMode) {
  // The counter advances when __COUNTER__ is expanded, not when a macro naming it is defined, so
  // defining C uses up no number and its first use gives 2.
  a_front_end_run run = preprocess_ms("__COUNTER__ __COUNTER__\n#define C __COUNTER__\nC\n");
  EXPECT_EQ(run.out, "0 1\n2\n") << run.err;
  // With an embedded family both names are ordinary identifiers and come through unchanged.
  run = preprocess_ms("__COUNTER__ __TIMESTAMP__\n", "--cpu=qk500");
  EXPECT_EQ(run.out, "__COUNTER__ __TIMESTAMP__\n") << run.err;
}

TEST(MicrosoftMacros, VariadicCommaGoesAwayFromVersion1400AndCharizing) {
  // F(1) has no variadic argument, while F(1,E) has one that is empty only after E is expanded.
  // From version 1400 the comma goes in both cases, giving "f(1)" twice. "#@x" makes a character
  // constant of its argument, here 'a'.
  const char *source = "#define F(a, ...) f(a, __VA_ARGS__)\n#define E\nF(1) F(1,2) F(1,E)\n"
                       "#define ch(x) #@x\nch(a)\n";
  a_front_end_run run = preprocess_ms(source, "--microsoft_version=1400");
  EXPECT_EQ(run.out, "f(1) f(1, 2) f(1)\n'a'\n") << run.err;
  // Outside Microsoft mode the comma stays and "#@" is no operator.
  run = preprocess_ms(source, "--cpu=qk500");
  // Only the first output line is compared, because the definition of ch is an error in this mode
  // and what follows depends on it.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "f(1,) f(1, 2) f(1,)") << run.err;
  EXPECT_NE(run.err.find("E0520052"), std::string::npos) << run.err;
}

TEST(MicrosoftMacros, TimestampIsTheSourceFileTime) {
  a_scratch_folder dir;
  a_front_end_run run = preprocess_in(dir, "__TIMESTAMP__\n", "");
  // "Www Mmm dd hh:mm:ss yyyy" in double quotes.
  ASSERT_EQ(run.out.size(), 27u) << run.out << run.err;
  // The 27 characters are two quotes, 24 for the time and the line end. The quotes are thus at 0
  // and 25, and "Www Mmm dd hh" fills 1 to 13, which puts the first colon at 14.
  EXPECT_EQ(run.out[0], '"');
  EXPECT_EQ(run.out[25], '"');
  EXPECT_EQ(run.out[14], ':');
}

// The message also decides the exit code: with "" the run must be silent and end with 0, otherwise
// it must end with 2. The output is checked in both cases, so the error rows also fix how much
// text is dropped.
struct a_pragma_case {
  const char *name;
  const char *options;
  const char *source;
  const char *out;     // -P output
  const char *message; // "" when none
};

const a_pragma_case pragma_cases[] = {
    {"__pragma becomes a pragma line", "", "__pragma(pack(1)) int x;\n",
     "#pragma pack(1)\n int x;\n", ""},
    {"__pragma from a macro", "", "#define PK(n) __pragma(pack(n))\nPK(4) y\n",
     "#pragma pack(4)\n y\n", ""},
    {"_Pragma from a stringized argument", "--c99", "#define P(x) _Pragma(#x)\nP(pack(2)) y\n",
     "#pragma pack(2)\n y\n", ""},
    {"_Pragma drops the escapes of its literal", "--c99", "_Pragma(\"message(\\\"hi\\\")\")\n",
     "#pragma message(\"hi\")\n\n", ""},
    {"immediate pragma refused by __pragma", "", "__pragma(once) x\n", " x\n", "E0521251"},
    {"immediate pragma refused by _Pragma", "--c99", "_Pragma(\"once\") x\n", " x\n",
     "E0521212"},
    {"__pragma without a parenthesis", "", "__pragma x\n", " x\n", "E0520125"},
    {"__pragma without its closing parenthesis", "", "__pragma(pack(1)\nx\n", "\nx\n",
     "E0520018"},
    {"_Pragma without a string literal", "--c99", "_Pragma(3) x\n", "3) x\n", "E0521038"},
    {"_Pragma is an identifier before C99", "--cpu=qk500", "_Pragma(\"x\")\n", "_Pragma(\"x\")\n",
     ""},
    {"__pragma is an identifier outside Microsoft mode", "--cpu=qk500", "__pragma(x)\n",
     "__pragma(x)\n", ""},
};

TEST(PragmaOperators, OutputAndMessages) {
  for (const a_pragma_case &c : pragma_cases) {
    // Rows without options run in Microsoft mode, where __pragma is an operator; the _Pragma rows
    // that expect an operator ask for C99.
    a_front_end_run run = preprocess_ms(c.source, c.options);
    EXPECT_EQ(run.out, c.out) << c.name << "\n" << run.err;
    if (*c.message == '\0') {
      EXPECT_EQ(run.err, "") << c.name;
      EXPECT_EQ(run.exit_code, 0) << c.name;
    } else {
      EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
      EXPECT_EQ(run.exit_code, 2) << c.name;
    }
  }
}

TEST(ImportDirective, IncludesTheTypeLibraryHeaderFromTheImportFolder) {
  a_scratch_folder dir;
  // Two headers of the same name with different contents show which folder was searched.
  write_file_text(dir.file("lib.tlh"), "in_default_folder\n");
  mkdir(dir.file("gen").c_str(), 0700);
  write_file_text(dir.file("gen/lib.tlh"), "in_import_folder\n");
  // Only the base name counts: "../elsewhere/lib.dll" is reduced to "lib" and read as lib.tlh from
  // the current folder, although no folder "elsewhere" exists. The word after the file name is
  // ignored without a message.
  a_front_end_run run = preprocess_in(dir, "#import \"../elsewhere/lib.dll\" extra\nafter\n", "");
  EXPECT_EQ(run.out, "in_default_folder\nafter\n") << run.err;
  EXPECT_EQ(run.err, "");
  // lib.tlh still exists in the current folder, so this also shows that the folder given by the
  // option is preferred. The angle brackets and the other extension make no difference to the
  // header name.
  run = preprocess_in(dir, "#import <lib.tlb>\n", "--import_dir=gen");
  EXPECT_EQ(run.out, "in_import_folder\n") << run.err;
}

TEST(ImportDirective, UnknownOutsideMicrosoftModeAndMissingHeaderIsReported) {
  // Outside Microsoft mode #import is not a directive at all, so the error is about the directive
  // and not about the file.
  a_front_end_run run = preprocess_ms("#import <x.tlb>\n", "--cpu=qk500");
  EXPECT_NE(run.err.find("E0520011"), std::string::npos) << run.err;
  // The message names the derived header "./none.tlh" and not the library written in the source.
  run = preprocess_ms("#import \"none.dll\"\n");
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_NE(run.err.find("E0520005:Could not open source file \"./none.tlh\""), std::string::npos)
      << run.err;
}

} // namespace

// Argument quirks of Microsoft mode: commas out of an expanded argument stay inside one
// argument (not while the CPU-family macros are predefined), "L" pasted with a function
// name becomes __LPREFIX from version 1300, a variadic parameter after "##" is expanded
// from 1400, and microsoft_bugs forgives stray commas.
TEST(MicrosoftMacros, ArgumentQuirks) {
  // In the first two rows H(A) passes on "a,b" from an expanded argument. With Microsoft mode it
  // stays one argument and y is empty, giving "[a,b|]"; without it the comma separates and gives
  // "[a|b]". With microsoft_bugs alone G(1,,2) skips the stray comma and gives "[1|2]", whereas
  // with version 1310 the empty argument counts, giving "[1|]" and a warning for the third. The
  // other warning in that row comes from F(1,2).
  struct {
    const char *options;
    const char *source;
    const char *expected;
    size_t too_many; // warnings 55
  } cases[] = {
      {"--cpu=qk500 --microsoft",
       "#define G(x, y) [x|y]\n#define F(...) G(__VA_ARGS__)\n#define A a,b\n#define H(x) G(x)\n"
       "F(1,2) H(A) G(A,c)\n",
       "[1,2|] [a,b|] [a,b|c]\n", 0},
      {"--cpu=qk500",
       "#define G(x, y) [x|y]\n#define F(...) G(__VA_ARGS__)\n#define A a,b\n#define H(x) G(x)\n"
       "F(1,2) H(A)\n",
       "[1|2] [a|b]\n", 0},
      {"--microsoft_version=1300", "#define W(s) L##s\nW(__FUNCTION__) W(__FUNCDNAME__) W(x)\n",
       "__LPREFIX(__FUNCTION__) __LPREFIX(__FUNCDNAME__) Lx\n", 0},
      {"--microsoft_version=1200", "#define W(s) L##s\nW(__FUNCTION__)\n", "L__FUNCTION__\n", 0},
      {"--microsoft_version=1400",
       "#define F(a, ...) f(a, ## __VA_ARGS__)\n#define E\nF(1) F(1,E) F(1,2)\n",
       "f(1) f(1) f(1,2)\n", 0},
      {"--microsoft_bugs", "#define F(a) [a]\n#define G(a,b) [a|b]\nF(1,) F(1,,) G(,1,2) G(1,,2)\n",
       "[1] [1] [1|2] [1|2]\n", 0},
      {"--microsoft_bugs --microsoft_version=1310",
       "#define F(a) [a]\n#define G(a,b) [a|b]\nF(1,) G(1,,2) F(1,2)\n", "[1] [1|] [1]\n", 2},
      {"", "#define F(a) [a]\nF(1,)\n", "[1]\n", 1},
  };
  for (const auto &c : cases) {
    a_front_end_run run = preprocess_ms(c.source, c.options);
    // Compares the last output line only. The search starts at size - 2 to step over the final
    // line end: for "x\n[1]\n" it finds the one at index 1 and the text from 2 on is "[1]\n". If
    // there is no earlier line end, npos + 1 wraps to 0 and the whole output is taken.
    EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1), c.expected)
        << c.options << "\n" << run.err;
    // The warnings are counted and not just looked for, since a row may expect two of them or
    // none.
    size_t n = 0;
    for (size_t p = run.err.find("0520055"); p != std::string::npos;
         p = run.err.find("0520055", p + 1))
      ++n;
    EXPECT_EQ(n, c.too_many) << c.options << " " << c.source << "\n" << run.err;
  }
}
