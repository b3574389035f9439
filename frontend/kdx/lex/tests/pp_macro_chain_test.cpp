// Long chains of object-like macros through qkfront -E -P: each link expands inside the one
// before it, so the expansions nest as deep as the chain is long, and recursion must still
// be blocked by exactly the expansions that enclose a name.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

a_front_end_run chain_preprocess(const std::string &source, const std::string &mode) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  return run_front_end(dir, "-m " + mode + " --cpu=qk500 -E -P t.c");
}

// "#define M0 <first>", then "#define M<i> M<i-1><rest>" up to M<links-1>, then use.
std::string chain_source(int links, const std::string &first, const std::string &rest,
                         const std::string &use) {
  std::string text = "#define M0 " + first + "\n";
  for (int i = 1; i < links; ++i)
    text += "#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + rest + "\n";
  return text + use + "\n";
}

const int chain_links = 20000;

TEST(MacroChains, EveryLinkExpandsToTheEnd) {
  std::string source =
      chain_source(chain_links, "1", "", "int x = M" + std::to_string(chain_links - 1) + ";");
  a_front_end_run run = chain_preprocess(source, "--c99");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "int x = 1;\n");
  // Old-style preprocessing counts the enclosing expansions instead of blocking them.
  run = chain_preprocess(source, "--old_c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "int x = 1;\n");
}

// The last link names one halfway up the chain: from the top that one encloses it and stays
// a name; from M9999 it does not, so it expands once and M9999 inside it stays.
TEST(MacroChains, ALinkNamedFromDeepInsideItsOwnExpansionIsNotExpanded) {
  std::string source = chain_source(chain_links, "M10000 end", "",
                                    "M" + std::to_string(chain_links - 1) + " M9999");
  a_front_end_run run = chain_preprocess(source, "--c99");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "M10000 end M9999 end\n");
}

// Each link leaves an S after its successor; S names M5. The S left by M1 to M5 lie inside
// the expansion of M5 and stay M5. Each later S expands M5 anew, at a depth where M5 was
// expanded before by an expansion that does not enclose it; that expansion leaves the five
// S of M1 to M5, each inside it and so left as S.
TEST(MacroChains, AMacroExpandedAtManyDepthsIsBlockedOnlyWhereItEncloses) {
  const int links = 3000;
  std::string source =
      "#define S M5\n" + chain_source(links, "0", " S", "M" + std::to_string(links - 1));
  std::string expected = "0 M5 M5 M5 M5 M5";
  for (int i = 6; i < links; ++i)
    expected += " 0 S S S S S";
  a_front_end_run run = chain_preprocess(source, "--c99");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out == expected + "\n") << run.out.substr(0, 200);
}

// Old-style preprocessing lets the cycle at the chain's end run 300 times, then reports
// recursion.
TEST(MacroChains, OldStyleCycleAtTheEndOfALongChainStopsAfter300Rounds) {
  std::string source = chain_source(3000, "M5 end", "", "M2999");
  a_front_end_run run = chain_preprocess(source, "--old_c");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "t.c(3001):E0520227:Macro recursion\n");
  std::string expected;
  for (int i = 0; i < 300; ++i)
    expected += " end";
  EXPECT_EQ(run.out, expected + "\n");
}

} // namespace
