// Source encodings: the handlers' lengths, values and conversions on their own, and source
// bytes through qkfront into the bytes of the literals in the bitcode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "code_pages.h"
#include "fe_options.h"
#include "fe_run.h"

namespace {

struct a_code_page_scope {
  a_target_family saved_family = target_family;
  a_code_page_scope(a_target_family family, int source, int output) {
    target_family = family;
    select_character_handlers(source, output);
  }
  ~a_code_page_scope() {
    select_character_handlers(ce_none, ce_none);
    target_family = saved_family;
  }
};

std::string translate_all(const std::string &text, bool *any_error) {
  std::string out;
  *any_error = false;
  for (size_t i = 0; i < text.size();) {
    bool error = false;
    i += translate_multibyte_char(text.data() + i, text.size() - i, &out, &error);
    *any_error = *any_error || error;
  }
  return out;
}

TEST(CodePages, LengthsAndInvalidSequences) {
  {
    a_code_page_scope scope(tf_qk500, ce_utf8, ce_utf8);
    const char four_byte[] = "\xF0\x9F\x98\x80";
    for (int i = 0; i < 4; ++i) {
      bool error = false;
      EXPECT_EQ(multibyte_char_length(four_byte + i, 4 - i, &error), 1u) << i;
      EXPECT_TRUE(error) << i;
    }
    bool error = true;
    EXPECT_EQ(multibyte_char_length("\xE3\x81\x82", 3, &error), 3u);
    EXPECT_FALSE(error);
  }
  {
    a_code_page_scope scope(tf_qk500, ce_sjis, ce_sjis);
    bool error = false;
    EXPECT_EQ(multibyte_char_length("\x82\x7F", 2, &error), 1u);
    EXPECT_TRUE(error);
    EXPECT_EQ(multibyte_char_length("\x95\x5C", 2, &error), 2u);
    EXPECT_FALSE(error);
    EXPECT_EQ(multibyte_char_length("\xB1", 1, &error), 1u); // half-width katakana
    EXPECT_FALSE(error);
  }
  {
    a_code_page_scope scope(tf_qk500, ce_euc, ce_euc);
    bool error = false;
    EXPECT_EQ(multibyte_char_length("\x8F\xA1\xA1", 3, &error), 3u);
    EXPECT_EQ(multibyte_char_length("\xA4", 1, &error), 1u); // cut short
    EXPECT_TRUE(error);
  }
}

TEST(CodePages, ShiftJisAndEucArithmeticAndTable) {
  EXPECT_EQ(euc_to_sjis_code(0xA4A2), 0x82A0u);
  EXPECT_EQ(sjis_to_euc_code(0x82A0), 0xA4A2u);
  for (unsigned euc : {0xA1A1u, 0xB0A1u, 0xC9BDu, 0xF4A6u, 0xA5F6u})
    EXPECT_EQ(sjis_to_euc_code(euc_to_sjis_code(euc)), euc) << std::hex << euc;
  EXPECT_EQ(euc_to_unicode(0xA4A2), 0x3042u);
  EXPECT_EQ(unicode_to_euc(0x3042), 0xA4A2u);
  EXPECT_EQ(euc_to_unicode(0x41), 0x41u);
  EXPECT_EQ(euc_to_unicode(0xA9A1), 0xFFFFu); // an empty row of JIS X 0208
}

TEST(CodePages, ConversionsBetweenEncodings) {
  bool error = false;
  {
    a_code_page_scope scope(tf_qk500, ce_sjis, ce_euc);
    EXPECT_EQ(translate_all("\xB1", &error), "\x8E\xB1");
    EXPECT_EQ(translate_all("a\x82\xA0", &error), "a\xA4\xA2");
    EXPECT_FALSE(error);
    EXPECT_EQ(translate_all("\x82\x7F", &error), std::string(" \x7F"));
    EXPECT_TRUE(error);
  }
  {
    a_code_page_scope scope(tf_qk500, ce_euc, ce_sjis);
    EXPECT_EQ(translate_all("\xA4\xA2\x8E\xB1", &error), "\x82\xA0\xB1");
    EXPECT_FALSE(error);
    EXPECT_EQ(translate_all("\x8F\xA1\xA1", &error), "\x81\x40");
    EXPECT_TRUE(error);
  }
  {
    a_code_page_scope scope(tf_qk500, ce_euc, ce_utf8);
    EXPECT_EQ(translate_all("\xA4\xA2", &error), "\xE3\x81\x82");
    EXPECT_FALSE(error);
  }
  {
    a_code_page_scope scope(tf_qk500, ce_utf8, ce_sjis);
    EXPECT_EQ(translate_all("\xE3\x81\x82x", &error), "\x82\xA0x");
    EXPECT_FALSE(error);
  }
}

TEST(CodePages, WideValuesAreRawOnQk500AndUnicodeElsewhere) {
  unsigned long value = 0;
  bool error = false;
  {
    a_code_page_scope scope(tf_qk500, ce_sjis, ce_sjis);
    EXPECT_EQ(multibyte_char_value("\x82\xA0", 2, &value, &error), 2u);
    EXPECT_EQ(value, 0x82A0u);
  }
  {
    a_code_page_scope scope(tf_vt, ce_sjis, ce_sjis);
    EXPECT_EQ(multibyte_char_value("\x82\xA0", 2, &value, &error), 2u);
    EXPECT_EQ(value, 0x3042u);
    EXPECT_FALSE(error);
    multibyte_char_value("\xB1", 1, &value, &error);
    EXPECT_EQ(value, 0xFF71u);
  }
}

// The bitcode initialiser of the snippet's variables, as qkbcdump prints them.
std::string code_page_globals(const std::string &source, const std::string &options,
                              std::string *err) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(
      dir, "-n --cif --little_endian --signed_chars -m --cpu=qk500 --init_data t.int --blk t.blk "
           "--src_full_path t.c --obj_full_path t.obj -o t.bc " + options + " t.c");
  *err = run.err;
  if (run.exit_code > 1)
    return "exit " + std::to_string(run.exit_code);
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' | grep '^@[a-z] ' >'" +
                    dir.file("t.ll") + "'";
  if (std::system(cmd.c_str()) != 0)
    return "qkbcdump failed";
  return read_file_text(dir.file("t.ll"));
}

struct an_encoding_case {
  const char *options;
  const char *source;
  const char *initialiser; // a fragment of the printed global
};

class SourceEncodings : public ::testing::TestWithParam<an_encoding_case> {};

TEST_P(SourceEncodings, LiteralBytesInTheBitcode) {
  std::string err;
  std::string globals = code_page_globals(GetParam().source, GetParam().options, &err);
  EXPECT_NE(globals.find(GetParam().initialiser), std::string::npos) << globals << err;
  EXPECT_EQ(err, "");
}

const an_encoding_case encoding_cases[] = {
    // A Shift-JIS second byte 0x5C is no escape.
    {"--kin=sjis", "char s[] = \"\x95\x5C\";\n", R"(c"\95\\\00")"},
    {"--kin=sjis --kout=euc", "char s[] = \"\x95\x5C\";\n", R"(c"\C9\BD\00")"},
    {"--sjis_to_euc", "char s[] = \"\x82\xA0\xB1\";\n", R"(c"\A4\A2\8E\B1\00")"},
    {"--kin=euc --kout=sjis", "char s[] = \"\xA4\xA2\";\n", R"(c"\82\A0\00")"},
    {"--kin=utf8 --kout=sjis", "char s[] = \"\xE3\x81\x82\";\n", R"(c"\82\A0\00")"},
    {"--kin=utf8", "char s[] = \"\xE3\x81\x82\";\n", R"(c"\E3\81\82\00")"},
    // Wide constants take the raw value on QK500.
    {"--kin=sjis", "int c = L'\x82\xA0';\n", "i32 33440"},
    {"--kin=big5", "char s[] = \"\xA4\x5C\";\n", R"(c"\A4\\\00")"},
    // Without an encoding every byte is a character: the backslash escapes the quote's
    // neighbour as written.
    {"", "char s[] = \"\x95\x5C\x5C\";\n", R"(c"\95\\\00")"},
};
INSTANTIATE_TEST_SUITE_P(CodePages, SourceEncodings, ::testing::ValuesIn(encoding_cases));

TEST(SourceEncodings, InvalidSequenceIsWarning870) {
  std::string err;
  std::string globals = code_page_globals("char s[] = \"\xF0\x9F\x98\x80\";\n", "--kin=utf8", &err);
  EXPECT_EQ(err, "t.c(1):W0520870:Invalid multibyte character sequence\n");
  EXPECT_NE(globals.find(R"(c"\F0\9F\98\80\00")"), std::string::npos) << globals;
}

} // namespace
