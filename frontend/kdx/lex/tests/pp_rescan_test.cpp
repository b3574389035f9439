// Rescanning through qkfront -E -P: a macro produced by an expansion and called with
// arguments read past the end of that expansion nests in the expansions still open at its
// ")", so a macro whose expansion ended may expand again, in its rescan and in the
// arguments' expansion (as gcc -E gives each case).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

struct a_rescan_case {
  const char *name;
  const char *source;
  const char *expected;
};

const a_rescan_case rescan_cases[] = {
    {"MacroFormedByPastingCalledWithArgumentsAfterTheExpansion",
     "#define CAT2(a,b) a##b\n#define CAT(a,b) CAT2(a,b)\n#define AB(x) CAT(x,y)\nCAT(A,B)(x)\n",
     "xy\n"},
    // The standard's example of 6.10.3.4: 2*9*g, as gcc and clang give it.
    {"NameAtTheEndOfAnExpansionCalledWithTheNextArguments",
     "#define f(a) a*g\n#define g(a) f(a)\nf(2)(9)\n", "2*9*g\n"},
    {"ArgumentsFromBeyondTwoEndedExpansions",
     "#define NIL(x) x\n#define G_0(arg) NIL(G_1)(arg)\n#define G_1(arg) NIL(arg)\nG_0(42)\n",
     "42\n"},
    {"ObjectLikeNameEndingItsExpansionBeforeTheArguments",
     "#define obj fn\n#define fn(x) obj x\nobj(1)\n", "fn 1\n"},
    // The ")" still inside an expansion: that expansion stays open around the new one.
    {"ClosingParenthesisInsideTheExpansionKeepsItBlocked",
     "#define h(x) x k\n#define k h(1)\nk\n", "1 k\n"},
    {"ExpansionsThatEndOneAfterTheOther",
     "#define LEFT RIGHT(\n#define RIGHT(x) [x] LEFT\nLEFT a) b) c\n", "[a] RIGHT( b) c\n"},
    {"ParenthesisFromAnExpansionIsNoInvocation",
     "#define lparen (\n#define ff(x) x\nff lparen 1)\n", "ff ( 1)\n"},
    {"MacroPassedToItselfIsNotExpandedAgain", "#define f(x) x\nf(f)(2)\n", "f(2)\n"},
    {"MacroAppliedThroughAnotherStaysBlocked",
     "#define ID(x) x\n#define APPLY(m, a) m(a)\nAPPLY(ID, APPLY)(ID, 3)\n", "APPLY(ID, 3)\n"},
    // A name blocked where it was read stays blocked: g inside g's own expansion stays g.
    {"ArgumentReadInsideItsOwnMacrosExpansion", "#define f(x) x\n#define g f(g\ng)\n", "g\n"},
    // An argument read from expansions that ended before the ")" is expanded where the ")"
    // was: M gives D, which those expansions no longer block, and D takes (2).
    {"ArgumentExpandsTheMacrosOfExpansionsEndedBeforeTheParenthesis",
     "#define D(a) a E\n#define E F(M\n#define M D\n#define F(x) x\nD(1))(2))\n", "1 2 D\n"},
};

class RescanCases : public ::testing::TestWithParam<a_rescan_case> {};

TEST_P(RescanCases, ExpandAsGccDoes) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), GetParam().source);
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E -P t.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, GetParam().expected) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Macros, RescanCases, ::testing::ValuesIn(rescan_cases),
                         [](const ::testing::TestParamInfo<a_rescan_case> &info) {
                           return std::string(info.param.name);
                         });

// P, expanded again in the argument of Q, opens an invocation the argument does not close.
TEST(Rescanning, MacroOfAnEndedExpansionExpandsAgainInAnArgument) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "#define P Q(M\n#define M P\n#define Q(x) x\nP)\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E -P t.c");
  EXPECT_EQ(run.err, "t.c(4):E0520018:Expected a \")\"\n"
                     "t.c(4):E0520274:Improperly terminated macro invocation\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "Q\n");
}

// The program of the first cases compiled and run, against gcc's build of it.
TEST(Rescanning, ProgramRunsAsGccBuildsIt) {
  if (std::system("command -v llc-14 >/dev/null 2>&1 && command -v qemu-i386 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llc-14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_file_text(dir.file("main.c"),
                  "int printf(const char *, ...);\n"
                  "#define CAT2(a,b) a##b\n#define CAT(a,b) CAT2(a,b)\n#define AB(x) CAT(x,y)\n"
                  "#define f(a) a*g\n#define g(a) f(a)\n"
                  "#define NIL(x) x\n#define G_0(arg) NIL(G_1)(arg)\n#define G_1(arg) NIL(arg)\n"
                  "int main(void) {\n"
                  "  int xy = 42, g = 5;\n"
                  "  printf(\"%d %d %d\\n\", CAT(A,B)(x), f(2)(9), G_0(7));\n"
                  "  return 0;\n"
                  "}\n");
  for (const char *reference : {"--reference ", ""}) {
    int status = -1;
    std::string output = compile_and_run(dir, reference + ("'" + qk_bin_dir() + "' '") +
                                                  dir.file("main.c") + "' '" +
                                                  dir.file(*reference ? "ref" : "ours") + "'",
                                         &status);
    EXPECT_EQ(status, 0) << reference << read_file_text(dir.file("run.err"));
    EXPECT_EQ(output, "42 90 7\n") << reference;
  }
}

} // namespace
