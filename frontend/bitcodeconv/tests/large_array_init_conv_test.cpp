// Static arrays with a few values and long zero runs: each run is one zero array in the
// constant, so the bitcode stays small; short arrays keep one constant per element.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

TEST(LargeArrayInitializers, ZeroRunsBecomeOneZeroArray) {
  struct {
    const char *source;
    const char *global;
  } cases[] = {
      {"char big[10000000] = {1};",
       "@big = global { i8, [9999999 x i8] } { i8 1, [9999999 x i8] zeroinitializer }"},
      {"char zeros[10000000] = {0};", "@zeros = global [10000000 x i8] zeroinitializer"},
      {"int a[1000] = {[500] = 3, 4};",
       "@a = global { [500 x i32], i32, i32, [498 x i32] } { [500 x i32] zeroinitializer, i32 3, i32 4, "
       "[498 x i32] zeroinitializer }"},
      {"int a[4] = {1, 2};", "@a = global [4 x i32] [i32 1, i32 2, i32 0, i32 0]"},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    a_conversion conversion = convert_snippet(dir, c.source);
    EXPECT_EQ(conversion.run.exit_code, 0) << c.source << ": " << conversion.run.err;
    ASSERT_TRUE(conversion.written) << c.source;
    EXPECT_NE(conversion.ir.find(c.global), std::string::npos) << c.source << "\n" << conversion.ir;
    struct stat st;
    ASSERT_EQ(stat(dir.file("t.bc").c_str(), &st), 0);
    EXPECT_LT(st.st_size, 20000) << c.source;
  }
}

} // namespace
