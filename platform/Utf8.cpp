/*
 * Converts between UTF-8, UTF-16LE bytes and wide text that holds one code point per wchar_t. One
 * decoder decides what is well formed, for both the conversion and the validity check. Bytes it
 * rejects become U+DC80 to U+DCFF and are turned back into the same bytes on the way out, so any
 * byte string survives the round trip through wide text.
 */
#include "platform/Utf8.h"

namespace platform {

namespace {

constexpr wchar_t kEscapeBase = 0xDC00; // byte b (0x80..0xFF) <-> U+DC00 + b

// Length of the well-formed sequence starting at p, with its code point, or 0.
size_t decodeOne(const unsigned char *p, size_t avail, char32_t &cp) {
  // Reads p[0] unchecked, so avail must be at least 1; both callers loop only while bytes remain.
  unsigned char b0 = p[0];
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    // A continuation byte (0x80 to 0xBF) or one from 0xF8 up cannot start a sequence.
    return 0;
  }
  if (avail < len)
    return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80)
      return 0;
    // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, below 0x80. Encoded surrogates are refused
  // too, which keeps the escape range unambiguous.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

void appendUtf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC takes this branch and gives E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

} // namespace

std::wstring utf8ToWide(std::string_view bytes) {
  std::wstring out;
  // A byte yields at most one wide character, so the string does not grow again.
  out.reserve(bytes.size());
  auto p = reinterpret_cast<const unsigned char *>(bytes.data());
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp;
    size_t len = decodeOne(p + i, bytes.size() - i, cp);
    if (len == 0) {
      // Byte 0xFF becomes U+DCFF. Only this one byte is consumed, so a valid sequence right behind
      // it is still found.
      out += static_cast<wchar_t>(kEscapeBase + p[i]);
      ++i;
    } else {
      out += static_cast<wchar_t>(cp);
      i += len;
    }
  }
  return out;
}

std::string wideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto cp = static_cast<char32_t>(wc);
    // Must precede the surrogate test, whose range contains the escapes; the other surrogates
    // become U+FFFD.
    if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF)
      out += static_cast<char>(cp - kEscapeBase);
    else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      appendUtf8(out, 0xFFFD);
    else
      appendUtf8(out, cp);
  }
  return out;
}

std::wstring utf16leToWide(std::string_view bytes) {
  std::wstring out;
  // An odd last byte is dropped.
  size_t units = bytes.size() / 2;
  auto unit = [&](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  };
  for (size_t i = 0; i < units; ++i) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = U+1F600.
      out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // An unpaired surrogate is replaced, since a kept U+DC80 to U+DCFF would later be written as
      // a raw byte by wideToUtf8.
      out += static_cast<wchar_t>(0xFFFD);
    } else {
      out += static_cast<wchar_t>(u);
    }
  }
  return out;
}

bool isValidUtf8(std::string_view bytes) {
  auto p = reinterpret_cast<const unsigned char *>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    char32_t cp;
    size_t len = decodeOne(p + i, bytes.size() - i, cp);
    if (len == 0)
      return false;
    i += len;
  }
  return true;
}

} // namespace platform
