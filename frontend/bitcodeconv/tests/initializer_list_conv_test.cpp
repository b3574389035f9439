// Initializer lists with trailing commas and brace elision: the values each element takes,
// and the message for one value too many.
#include <gtest/gtest.h>

#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// Converts global definitions with incomplete or partly braced initializers and looks for the
// exact constant in the dump, then checks that a surplus value stops the conversion with an error.
// Both tests loop over short sources and give each one a fresh scratch folder, so no output is
// left over from the case before.
TEST(InitializerLists, TrailingCommasAndElidedBracesGiveEachElementItsValue) {
  // In the q case the inner {1} fills x[0] and leaves x[1] zero, 2 goes to y, and the unbraced 3,
  // 4, 5 then fill x[0], x[1] and y of q[1].
  struct {
    const char *source;
    const char *global;
  } cases[] = {
      {"int a[4] = {1, 2, };", "@a = global [4 x i32] [i32 1, i32 2, i32 0, i32 0]"},
      {"int u[] = {7, 8, 9, };", "@u = global [3 x i32] [i32 7, i32 8, i32 9]"},
      {"int m[2][2] = {1, 2, 3, };",
       "@m = global [2 x [2 x i32]] [[2 x i32] [i32 1, i32 2], [2 x i32] [i32 3, i32 0]]"},
      {"struct P { int x[2]; int y; } p = {1, 2, 3, };",
       "@p = global %struct.P { [2 x i32] [i32 1, i32 2], i32 3 }"},
      {"struct P { int x[2]; int y; } q[2] = {{{1}, 2}, 3, 4, 5, };",
       "@q = global [2 x %struct.P] [%struct.P { [2 x i32] [i32 1, i32 0], i32 2 }, "
       "%struct.P { [2 x i32] [i32 3, i32 4], i32 5 }]"},
      {"struct P { int x[2]; int y; };\nstruct Q { struct P p; int z; } r = {{1, 2}, 4, };",
       "@r = global %struct.Q { %struct.P { [2 x i32] [i32 1, i32 2], i32 0 }, i32 4 }"},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    a_conversion conversion = convert_snippet(dir, c.source);
    EXPECT_EQ(conversion.run.exit_code, 0) << c.source << ": " << conversion.run.err;
    ASSERT_TRUE(conversion.written) << c.source;
    EXPECT_NE(conversion.ir.find(c.global), std::string::npos) << c.source << "\n" << conversion.ir;
  }
}

TEST(InitializerLists, OneValueTooManyIsMessage146) {
  for (const char *source : {"int t[2] = {1, 2, 3, };", "struct S { int a; } s = {1, 2};",
                             "int w[2][1] = {{1}, 2, 3};"}) {
    a_scratch_folder dir;
    a_conversion conversion = convert_snippet(dir, source);
    // Equality, not a search: a second message would fail the case. In w, {1} takes row 0, 2 takes
    // row 1, and 3 has no place.
    EXPECT_EQ(conversion.run.err, "t.c(1):E0520146:Too many initializer values\n") << source;
    EXPECT_EQ(conversion.run.exit_code, 2) << source;
  }
}

} // namespace
