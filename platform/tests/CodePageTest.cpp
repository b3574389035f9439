/*
 * Checks conversions between wide text and the supported code pages against fixed byte strings,
 * along with the helpers that choose a code page from a locale name, a codeset name or the
 * environment. Conversions return an optional that is empty on failure, so results are tested
 * before use or read through value_or. The Japanese constants hold one text in several forms,
 * which lets a conversion be checked in either direction. Only the ANSI code page case changes
 * process-wide state, and it restores the environment at the end.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {
// "日本語テキスト" and its encodings.
const std::wstring kJapanese = L"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8";
const std::string kJapaneseCp932 = "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67";
const std::string kJapaneseEucJp = "\xC6\xFC\xCB\xDC\xB8\xEC\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8";
} // namespace

TEST(CodePage, JapaneseTextRoundTripsThroughCp932) {
  auto bytes = wideToCodePage(kCodePageShiftJis, kJapanese);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, kJapaneseCp932);
  auto back = codePageToWide(kCodePageShiftJis, *bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, kJapanese);
}

TEST(CodePage, ConvertsBetweenByteEncodings) {
  auto euc = convertCodePage(kCodePageShiftJis, kCodePageEucJp, kJapaneseCp932);
  ASSERT_TRUE(euc);
  EXPECT_EQ(*euc, kJapaneseEucJp);
  auto utf8 = convertCodePage(kCodePageEucJp, kCodePageUtf8, kJapaneseEucJp);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(*utf8, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9"
                   "\xE3\x83\x88");
}

TEST(CodePage, EverySupportedCodePageConvertsItsOwnText) {
  struct Case {
    unsigned codePage;
    std::wstring text;
    std::string bytes;
  };
  // The kCodePageLatin1 row expects the euro sign at 0x80, which is its place in Windows-1252;
  // ISO-8859-1 has no euro sign.
  const Case cases[] = {
      {kCodePageGbk, L"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
      {kCodePageGb2312, L"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
      {kCodePageBig5, L"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},
      {kCodePageLatin1, L"caf\u00E9 \u20AC", "caf\xE9 \x80"},
      {kCodePageEucJp, L"\u65E5", "\xC6\xFC"},
      {kCodePageUtf8, L"\u65E5", "\xE6\x97\xA5"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.codePage);
    // With value_or, a failed conversion shows up as a readable mismatch and the remaining cases
    // still run.
    EXPECT_EQ(wideToCodePage(c.codePage, c.text).value_or("<failed>"), c.bytes);
    EXPECT_EQ(codePageToWide(c.codePage, c.bytes).value_or(L"<failed>"), c.text);
  }
}

TEST(CodePage, UnconvertibleInputFailsOrIsReplaced) {
  // U+00E9 has no CP932 form; 0x81 alone is a truncated CP932 character.
  EXPECT_FALSE(wideToCodePage(kCodePageShiftJis, L"a\u00E9b"));
  EXPECT_EQ(wideToCodePage(kCodePageShiftJis, L"a\u00E9b", Unconvertible::Replace).value(), "a?b");
  EXPECT_FALSE(codePageToWide(kCodePageShiftJis, "a\x81"));
  EXPECT_EQ(codePageToWide(kCodePageShiftJis, "a\x81", Unconvertible::Replace).value(), L"a\uFFFD");
  EXPECT_FALSE(codePageToWide(437, "x")); // not a supported code page
}

TEST(CodePage, LocaleNamesSelectCodePages) {
  struct Case {
    const wchar_t *name;
    unsigned codePage;
  };
  // A result of 0 means that the name selects no code page: "C" names none, and 437 is a number
  // but not a supported page.
  const Case cases[] = {
      {L".932", 932},
      {L"japanese_jpn.932", 932},
      {L"japanese_jpn.20932", 20932},
      {L".936", 936},
      {L"chinese-simplified_china.20936", 20936},
      {L".950", 950},
      {L"chinese-traditional_china.950", 950},
      {L".1252", 1252},
      {L".65001", 65001},
      {L"en_US.UTF8", 65001},
      {L"C", 0},
      {L".437", 0},
      {L"", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    EXPECT_EQ(codePageOfLocaleName(c.name), c.codePage);
  }
}

TEST(CodePage, AnsiCodePageFollowsOverrideThenLocale) {
  // Each case sets the environment, so restore it afterwards.
  struct Saved {
    std::string name;
    // Tells an unset variable from one set to an empty string, so that each is restored as it was.
    bool had;
    std::string value;
  };
  std::vector<Saved> saved;
  for (const char *name : {kAnsiCodePageVariable, "LC_ALL", "LC_CTYPE", "LANG"}) {
    const char *v = std::getenv(name);
    saved.push_back({name, v != nullptr, v ? v : ""});
  }

  // Both of these take precedence over LANG, so they must go for LANG=C to decide the locale.
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  setenv("LANG", "C", 1);
  setenv(kAnsiCodePageVariable, "932", 1);
  EXPECT_EQ(ansiCodePage(), 932u);
  setenv(kAnsiCodePageVariable, "junk", 1);
  EXPECT_EQ(ansiCodePage(), 65001u); // ignored override, plain C locale
  unsetenv(kAnsiCodePageVariable);
  EXPECT_EQ(ansiCodePage(), 65001u);

  // The checks above are EXPECTs, which do not leave the function, so the environment is restored
  // even when one fails.
  for (const auto &s : saved) {
    if (s.had)
      setenv(s.name.c_str(), s.value.c_str(), 1);
    else
      unsetenv(s.name.c_str());
  }
}

TEST(CodePage, CodesetsMapToAnsiCodePages) {
  struct Case {
    const char *codeset;
    unsigned codePage;
  };
  // EUC-JP gives 65001 although the conversions support that encoding: here it falls back to
  // UTF-8, as the empty name does.
  const Case cases[] = {
      {"SHIFT_JIS", 932}, {"SJIS", 932},
      {"CP932", 932},     {"GBK", 936},
      {"CP936", 936},     {"BIG5", 950},
      {"CP950", 950},     {"ISO-8859-1", 1252},
      {"UTF-8", 65001},   {"ANSI_X3.4-1968", 65001},
      {"EUC-JP", 65001},  {"", 65001},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(codePageOfCodeset(c.codeset), c.codePage);
  }
}

TEST(CodePage, LeadBytesOfDoubleByteCodePages) {
  // Lead bytes of 932 lie in separate ranges: 0x93 and 0xFC qualify, 0xA1 between them does not.
  // UTF-8 is not a double-byte page, so 0xE6 is refused although it starts a multi-byte sequence.
  EXPECT_TRUE(isLeadByte(932, 0x93));
  EXPECT_FALSE(isLeadByte(932, 0xA1)); // half-width katakana is one byte
  EXPECT_TRUE(isLeadByte(932, 0xFC));
  EXPECT_TRUE(isLeadByte(936, 0x81));
  EXPECT_TRUE(isLeadByte(950, 0xFE));
  EXPECT_TRUE(isLeadByte(20932, 0x8E));
  EXPECT_FALSE(isLeadByte(65001, 0xE6));
  EXPECT_FALSE(isLeadByte(1252, 0x93));
  EXPECT_FALSE(isLeadByte(932, 'A'));
}
