// String literals as data arrays: each literal's elements, cut to its array or filled with
// zeros, in the target's element size and byte order.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// Each row converts one declaration and looks for the array constant it must become, including the
// element count, the terminator or zero fill and the escapes. A second test repeats this with a
// very long literal and also limits the size of the bitcode file.
TEST(StringLiteralConstants, HoldTheirElementsFittedToTheArray) {
  struct {
    const char *options;
    const char *source;
    // The wide rows omit the global's name, since there the literal itself becomes an internal
    // array. 0x1234 prints as 4660 for both byte orders because IR integers carry none.
    const char *global;
  } cases[] = {
      {"", "char a[] = \"abc\\xff\";", "@a = global [5 x i8] c\"abc\\FF\\00\""},
      {"", "char b[3] = \"abc\";", "@b = global [3 x i8] c\"abc\""},
      {"", "char c[6] = \"ab\";", "@c = global [6 x i8] c\"ab\\00\\00\\00\\00\""},
      {"", "char s[4] = \"\";", "@s = global [4 x i8] zeroinitializer"},
      {"", "const void *q = L\"wi\\x1234\";",
       "internal constant [4 x i16] [i16 119, i16 105, i16 4660, i16 0]"},
      {"", "const void *r = L\"\";", "internal constant [1 x i16] zeroinitializer"},
      {"--cpu=vt200 --big_endian", "const void *q = L\"wi\\x1234\";",
       "internal constant [4 x i16] [i16 119, i16 105, i16 4660, i16 0]"},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    a_conversion conversion = convert_snippet(dir, c.source, c.options);
    EXPECT_EQ(conversion.run.exit_code, 0) << c.source << ": " << conversion.run.err;
    ASSERT_TRUE(conversion.written) << c.source;
    EXPECT_NE(conversion.ir.find(c.global), std::string::npos) << c.source << "\n" << conversion.ir;
  }
}

TEST(StringLiteralConstants, AMegabyteLiteralStaysOneDataArray) {
  a_scratch_folder dir;
  // One million characters plus the terminator give the 1000001 elements expected below.
  std::string text(1000000, 'q');
  a_conversion conversion = convert_snippet(dir, "char big[] = \"" + text + "\";");
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  ASSERT_TRUE(conversion.written);
  EXPECT_NE(conversion.ir.find("@big = global [1000001 x i8] c\"qqqq"), std::string::npos);
  struct stat st;
  ASSERT_EQ(stat(dir.file("t.bc").c_str(), &st), 0);
  // This allows about 1.1 bytes for each element, which a separate constant per character would
  // exceed.
  EXPECT_LT(st.st_size, 1100000);
}

} // namespace
