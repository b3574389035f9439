#include "platform/Utf8.h"

#include <gtest/gtest.h>

using platform::utf8ToWide;
using platform::wideToUtf8;

TEST(Utf8, DecodesWellFormedText) {
  // "a", U+00E9, U+65E5, U+1F600
  EXPECT_EQ(utf8ToWide("a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"),
            std::wstring(L"a\u00E9\u65E5") + static_cast<wchar_t>(0x1F600));
  EXPECT_EQ(wideToUtf8(std::wstring(L"a\u00E9\u65E5") + static_cast<wchar_t>(0x1F600)),
            "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
}

TEST(Utf8, InvalidBytesBecomeEscapesAndSurviveTheRoundTrip) {
  struct Case {
    const char *what;
    std::string bytes;
    std::wstring wide;
  };
  const Case cases[] = {
      {"Latin-1 byte", "caf\xE9", L"caf\xDCE9"},
      {"lone continuation", "\x80x", L"\xDC80x"},
      {"overlong slash", "\xC0\xAF", L"\xDCC0\xDCAF"},
      {"encoded surrogate", "\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},
      {"truncated at end", "a\xE6\x97", L"a\xDCE6\xDC97"},
      {"Shift-JIS name", "\x93\xFA\x96\x7B.c", L"\xDC93\xDCFA\xDC96\x7B.c"},
      {"NUL kept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8ToWide(c.bytes), c.wide);
    EXPECT_EQ(wideToUtf8(utf8ToWide(c.bytes)), c.bytes);
  }
  EXPECT_FALSE(platform::isValidUtf8("caf\xE9"));
  EXPECT_TRUE(platform::isValidUtf8("caf\xC3\xA9"));
}

TEST(Utf8, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  EXPECT_EQ(wideToUtf8(utf8ToWide(all)), all);
}

TEST(Utf8, UnencodableWideCharactersBecomeReplacementCharacter) {
  EXPECT_EQ(wideToUtf8(L"\xD800x"), "\xEF\xBF\xBDx"); // lone high surrogate
  EXPECT_EQ(wideToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
}

TEST(Utf16, DecodesLittleEndianWithPairs) {
  // "A", U+65E5, U+1F600 as a pair, a lone low surrogate, then an odd byte
  std::string bytes("A\0\xE5\x65\x3D\xD8\x00\xDE\x00\xDCZ", 11);
  EXPECT_EQ(platform::utf16leToWide(bytes),
            std::wstring(L"A\u65E5") + static_cast<wchar_t>(0x1F600) + L"\uFFFD");
}
