// Deeply nested blocks: what only the innermost blocks use is still needed (the needed walk
// enters each block once, however many ways lead to it), and what nothing uses still goes.
#include <gtest/gtest.h>

#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// `depth` blocks, each declaring a variable initialised from the one outside it; the
// innermost block calls one static routine and reads one static variable.
std::string nested_blocks_source(int depth) {
  std::string s = "static int deep_call(int v) { return v + 1; }\n"
                  "static int deep_data = 5;\n"
                  "static int unused_call(int v) { return v; }\n"
                  "int f(int x) {\n";
  for (int i = 0; i < depth; ++i)
    s += "{ int v" + std::to_string(i) + " = " + (i ? "v" + std::to_string(i - 1) : "x") + " + 1;\n";
  s += "x = deep_call(v" + std::to_string(depth - 1) + ") + deep_data;\n";
  s += std::string(static_cast<size_t>(depth), '}') + "\nreturn x; }\n";
  return s;
}

TEST(NestedBlocksNeeded, RoutinesAndDataUsedOnlyInTheInnermostBlockAreKept) {
  a_scratch_folder dir;
  for (int depth : {1, 3, 400}) {
    a_conversion c = convert_snippet(dir, nested_blocks_source(depth));
    ASSERT_TRUE(c.written) << "depth " << depth << ": " << c.run.err;
    EXPECT_NE(c.ir.find("define internal i32 @deep_call"), std::string::npos) << depth;
    EXPECT_NE(c.ir.find("call i32 @deep_call"), std::string::npos) << depth;
    EXPECT_NE(c.ir.find("internal global i32 5"), std::string::npos) << depth;
    EXPECT_EQ(c.ir.find("@unused_call"), std::string::npos) << depth;
  }
}

} // namespace
