// The message catalogue tables: their size, rows against the documented texts, the fill-ins
// of every row, and the Japanese rows against their English rows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "error_msgs.h"
#include "platform/CodePage.h"

namespace {

// The fill-ins of a text as the diagnostic formatter reads them ("%sq1", "%nfd", "%t2", ...);
// "%%" is a plain percent sign. An unknown letter after "%" gives "?" so tests can see it.
std::vector<std::string> fill_ins(const char *text) {
  std::vector<std::string> out;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p != '%')
      continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    std::string f(1, p[1]);
    const char *q = p + 2;
    if (p[1] == 's') {
      if (*q == 'q')
        f += *q++;
    } else if (p[1] == 'n') {
      if (*q != '\0' && std::strchr("oaptf", *q) != nullptr)
        f += *q++;
      if (*q == 'd')
        f += *q++;
      if (*q == 'T')
        f += *q++;
    } else if (p[1] != 't' && p[1] != 'p') {
      out.push_back("?");
      if (p[1] == '\0')
        break;
      continue;
    }
    if (*q == '1' || *q == '2')
      f += *q++;
    out.push_back(f);
    p = q - 1;
  }
  return out;
}

bool valid_utf8(const char *text) {
  const auto *p = reinterpret_cast<const unsigned char *>(text);
  while (*p != 0) {
    int more = *p < 0x80 ? 0 : (*p >> 5) == 6 ? 1 : (*p >> 4) == 14 ? 2 : (*p >> 3) == 30 ? 3 : -1;
    if (more < 0)
      return false;
    ++p;
    for (int i = 0; i < more; ++i, ++p)
      if ((*p & 0xC0) != 0x80)
        return false;
  }
  return true;
}

TEST(MessageCatalogueTable, SizeAndWhereTextsLie) {
  ASSERT_EQ(message_catalogue_size, 3134);
  int core = 0;
  for (int n = 0; n <= 1671; ++n)
    core += english_message_texts[n] != nullptr;
  EXPECT_EQ(core, 1237);
  // 1672 and 1673 are the project's own: the nesting limits of expressions and of macro
  // invocations inside arguments.
  EXPECT_NE(english_message_texts[1672], nullptr);
  EXPECT_NE(english_message_texts[1673], nullptr);
  for (int n = 1674; n <= 2999; ++n)
    EXPECT_EQ(english_message_texts[n], nullptr) << n;
  for (int n = 3000; n <= 3133; ++n)
    EXPECT_NE(english_message_texts[n], nullptr) << n; // the target's rows are complete
  std::set<int> empty;
  for (int n = 0; n < message_catalogue_size; ++n)
    if (english_message_texts[n] != nullptr && *english_message_texts[n] == '\0')
      empty.insert(n);
  EXPECT_EQ(empty, (std::set<int>{1507, 3028, 3032, 3086}));
}

TEST(MessageCatalogueTable, RowsCarryTheDocumentedTexts) {
  const struct {
    int number;
    const char *text;
  } rows[] = {
      // From tables of number and quoted text.
      {114, "%n was referenced but not defined"},
      {177, "%n was declared but never referenced"},
      {235, "variable %sq was declared with a never-completed type"},
      {550, "%n was set but never used"},
      {821, "extern inline %n was referenced but not defined"},
      {825, "virtual inline %n was never defined"},
      {826, "%n was never referenced"},
      {1030, "a variable with static storage duration cannot be defined within an inline function"},
      {1031, "an entity with internal linkage cannot be referenced within an inline function with "
             "external linkage"},
      {1052, "a definition is required for inline %n"},
      {1380, "virtual %n was not defined (and cannot be defined elsewhere because it is a member "
             "of an unnamed namespace)"},
      {1062, "the other declaration is %p"},
      {1642, "the declaration of the copy constructor for %t1 has been suppressed because that "
             "of %t2 is inaccessible"},
      // From tables whose texts are not quoted; inner quotes stay.
      {381, "extra \";\" ignored"},
      {959, "declared size for bit field is larger than the size of the bit field type; "
            "truncated to %s bits"},
      // Texts that open with a quoted phrase or hold quoted tokens.
      {1601, "\"extern template\" cannot follow explicit instantiation of %n"},
      {341, "\"operator%s\" must be a member function"},
      {253, "expected a \",\""},
      {1444, "%nd was declared \"deprecated (%sq)\""},
      {777, "this declaration cannot have multiple \"template <...>\" clauses"},
      // From prose.
      {5, "could not open source file %sq"},
      {928, "incorrect use of va_start"},
      {1508, "Error limit reached."},
      {1461, "keyword"},
      {3000, "invalid cpu name: "},
      {3133, "%sq1 and %sq2 cannot be specified at the same time"},
      // Texts of our own, for numbers that had none.
      {49, "duplicate macro parameter name"},
      {1649, "white space is required after the macro name"},
      {908, "no \"get\" function is specified in the __declspec(property)"},
      {910, "no \"put\" function is specified in the __declspec(property)"},
  };
  for (const auto &r : rows) {
    ASSERT_NE(english_message_texts[r.number], nullptr) << r.number;
    EXPECT_STREQ(english_message_texts[r.number], r.text) << r.number;
  }
  // Option values that stand beside numbers ("-Xcommon": 1004 "tq40e3v5") are no messages.
  EXPECT_EQ(english_message_texts[1004], nullptr);
  EXPECT_EQ(english_message_texts[1005], nullptr);
}

TEST(MessageCatalogueTable, EveryFillInIsOneTheFormatterKnows) {
  for (int n = 0; n < message_catalogue_size; ++n) {
    for (const char *text : {english_message_texts[n], japanese_message_texts[n]}) {
      if (text == nullptr)
        continue;
      for (const std::string &f : fill_ins(text))
        EXPECT_NE(f, "?") << n << ": " << text;
    }
  }
  EXPECT_EQ(fill_ins("%nfd1 vs %sq2, %t and 100%% of %npT"),
            (std::vector<std::string>{"nfd1", "sq2", "t", "npT"}));
}

TEST(MessageCatalogueTable, JapaneseRowsKeepTheEnglishFillInsInOrder) {
  int rows = 0;
  for (int n = 0; n < message_catalogue_size; ++n) {
    const char *en = english_message_texts[n];
    const char *ja = japanese_message_texts[n];
    if (en == nullptr || *en == '\0') {
      EXPECT_EQ(ja, nullptr) << n; // nothing to translate
      continue;
    }
    ASSERT_NE(ja, nullptr) << n << ": no Japanese text for \"" << en << "\"";
    ++rows;
    EXPECT_TRUE(valid_utf8(ja)) << n;
    EXPECT_EQ(fill_ins(ja), fill_ins(en)) << n << ": " << en << " / " << ja;
  }
  EXPECT_GE(rows, 1300);
  const struct {
    int number;
    const char *text;
  } samples[] = {{177, "%n は宣言されましたが一度も参照されていません"},
                 {1508, "エラーの上限に達しました。"},
                 {3129, "%sq1 オプションは %sq2 の使用に必要です"}};
  for (const auto &s : samples)
    EXPECT_STREQ(japanese_message_texts[s.number], s.text) << s.number;
}

// Japanese output goes out in Shift-JIS where the locale asks for it: every row must convert
// without a replaced character and come back unchanged.
TEST(MessageCatalogueTable, JapaneseRowsConvertToShiftJisAndBack) {
  for (int n = 0; n < message_catalogue_size; ++n) {
    const char *ja = japanese_message_texts[n];
    if (ja == nullptr)
      continue;
    auto sjis = platform::convertCodePage(platform::kCodePageUtf8, platform::kCodePageShiftJis, ja);
    ASSERT_TRUE(sjis.has_value()) << n << ": " << ja;
    auto back =
        platform::convertCodePage(platform::kCodePageShiftJis, platform::kCodePageUtf8, *sjis);
    ASSERT_TRUE(back.has_value()) << n;
    EXPECT_EQ(*back, ja) << n;
  }
}

} // namespace
