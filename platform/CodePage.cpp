/*
 * Converts text between numbered code pages through iconv, with wide text as the pivot: a
 * page-to-page conversion decodes to wide and then encodes to the target. UTF-8 branches off early
 * to the converters of Utf8.h, so the Unconvertible mode has no effect on it. The other pages are
 * looked up in one table, and a number missing from it makes a conversion return nullopt. The
 * remaining functions derive a page number from the environment, a codeset name or a locale name.
 * No state is kept between calls, and each iconv run opens and closes its own descriptor.
 */
#include "platform/CodePage.h"

#include "platform/Utf8.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace platform {

namespace {

struct CodePageName {
  unsigned codePage;
  const char *iconv;
};

// Doubles as the list of supported numbers: codePageOfLocaleName accepts a parsed number only when
// it has an entry here.
constexpr CodePageName kIconvNames[] = {
    {kCodePageUtf8, "UTF-8"},    {kCodePageShiftJis, "CP932"}, {kCodePageGbk, "CP936"},
    {kCodePageBig5, "CP950"},    {kCodePageLatin1, "CP1252"},  {kCodePageEucJp, "EUC-JP"},
    {kCodePageGb2312, "GB2312"},
};

// Upper case without "-" and "_", so "Shift_JIS", "SHIFT-JIS" and "shiftjis" compare equal.
std::string squeeze(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '-' && c != '_')
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The codeset of the locale the environment selects, read without touching the process locale.
std::string environmentCodeset() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0))
    return "";
  // Copied into a string before freelocale, because the returned pointer may not outlive the
  // locale object.
  std::string codeset = nl_langinfo_l(CODESET, loc);
  freelocale(loc);
  return codeset;
}

// One iconv run over the whole input; unitSize is the size of one input character, which
// Replace mode skips when the input holds an invalid or unrepresentable character.
std::optional<std::string> runIconv(const char *to, const char *from, std::string_view input,
                                    size_t unitSize, std::string_view replacement,
                                    Unconvertible mode) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    return std::nullopt;
  std::string out;
  char buffer[1024];
  char *in = const_cast<char *>(input.data());
  size_t inLeft = input.size();
  bool ok = true;
  while (inLeft > 0) {
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // iconv moves in and inLeft past what it converted even when it stops at an error, so the
    // output made so far is kept and the loop resumes exactly at the bad character.
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    // E2BIG only means the buffer is full; the next round goes on with an emptied one.
    if (rc != static_cast<size_t>(-1) || errno == E2BIG)
      continue;
    if (mode == Unconvertible::Fail) {
      ok = false;
      break;
    }
    // EILSEQ, or EINVAL for a truncated last character: replace one unit and go on.
    out.append(replacement);
    // Clamped because a truncated last unit can be shorter than unitSize. With one-byte units,
    // CP932 input 0x81 0x20 gives one replacement for 0x81, and 0x20 is then decoded by itself as
    // a space.
    size_t skip = unitSize < inLeft ? unitSize : inLeft;
    in += skip;
    inLeft -= skip;
  }
  // Return to the initial shift state (matters for stateful encodings only).
  for (bool more = ok; more;) {
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // A null input asks iconv for the closing shift sequence alone; E2BIG repeats the call with an
    // emptied buffer.
    size_t rc = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    more = rc == static_cast<size_t>(-1) && errno == E2BIG;
  }
  iconv_close(cd);
  if (!ok)
    return std::nullopt;
  return out;
}

// The view borrows the storage of text and must not outlive it.
std::string_view wideBytes(std::wstring_view text) {
  return {reinterpret_cast<const char *>(text.data()), text.size() * sizeof(wchar_t)};
}

// Copies unit by unit with memcpy, so the byte string needs no wchar_t alignment. Bytes left over
// after the last whole unit are dropped.
std::wstring bytesToWideUnits(const std::string &bytes) {
  std::wstring out(bytes.size() / sizeof(wchar_t), L'\0');
  for (size_t i = 0; i < out.size(); ++i)
    std::memcpy(&out[i], bytes.data() + i * sizeof(wchar_t), sizeof(wchar_t));
  return out;
}

} // namespace

// The names are compared in squeezed form: "ISO-8859-1" arrives here as "ISO88591". A name not
// listed below selects UTF-8.
unsigned codePageOfCodeset(std::string_view codeset) {
  std::string name = squeeze(codeset);
  if (name == "SJIS" || name == "SHIFTJIS" || name == "CP932" || name == "WINDOWS31J")
    return kCodePageShiftJis;
  if (name == "GBK" || name == "CP936")
    return kCodePageGbk;
  if (name == "BIG5" || name == "CP950")
    return kCodePageBig5;
  if (name == "ISO88591" || name == "LATIN1" || name == "CP1252")
    return kCodePageLatin1;
  return kCodePageUtf8;
}

unsigned ansiCodePage() {
  if (const char *forced = std::getenv(kAnsiCodePageVariable)) {
    char *end = nullptr;
    unsigned long value = std::strtoul(forced, &end, 10);
    // The whole value must be a number: "932x" stops at the "x" and falls back to the locale. The
    // upper limit also rejects "-1", which strtoul wraps to a huge value. The number is not looked
    // up in the table, so callers can get a page for which iconvName returns nullptr.
    if (end != forced && *end == '\0' && value > 0 && value < 100000)
      return static_cast<unsigned>(value);
  }
  return codePageOfCodeset(environmentCodeset());
}

const char *iconvName(unsigned codePage) {
  for (const auto &entry : kIconvNames)
    if (entry.codePage == codePage)
      return entry.iconv;
  return nullptr;
}

bool isLeadByte(unsigned codePage, unsigned char byte) {
  switch (codePage) {
  case kCodePageShiftJis:
    // The gap 0xA0 to 0xDF is left out because CP932 uses 0xA1 to 0xDF for single-byte katakana.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  case kCodePageGbk:
  case kCodePageBig5:
    return byte >= 0x81 && byte <= 0xFE;
  case kCodePageEucJp:
    return byte == 0x8E || byte == 0x8F || (byte >= 0xA1 && byte <= 0xFE);
  default:
    return false;
  }
}

unsigned codePageOfLocaleName(std::wstring_view localeName) {
  std::wstring lower;
  for (wchar_t c : localeName)
    lower += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  // Tested before the number is parsed, since a suffix such as ".utf8" would be rejected there as
  // non-numeric.
  if (lower.find(L"65001") != std::wstring::npos || lower.find(L"utf8") != std::wstring::npos)
    return kCodePageUtf8;
  // The number after the last "." names the code page (".932", "japanese_jpn.20932").
  auto dot = lower.rfind(L'.');
  if (dot == std::wstring::npos)
    return 0;
  std::wstring number = lower.substr(dot + 1);
  // Five digits at most keep the sum below far from overflow. ".932" builds up as 9, 93, 932.
  if (number.empty() || number.size() > 5)
    return 0;
  unsigned value = 0;
  for (wchar_t c : number) {
    if (c < L'0' || c > L'9')
      return 0;
    value = value * 10 + static_cast<unsigned>(c - L'0');
  }
  return iconvName(value) ? value : 0;
}

std::optional<std::wstring> codePageToWide(unsigned codePage, std::string_view bytes,
                                           Unconvertible mode) {
  if (codePage == kCodePageUtf8)
    return utf8ToWide(bytes);
  const char *name = iconvName(codePage);
  if (!name)
    return std::nullopt;
  const wchar_t replacement = 0xFFFD;
  // The output is raw wchar_t bytes, so the replacement is passed as the bytes of one whole
  // wchar_t; a shorter one would shift every unit after it. The input is skipped one byte at a
  // time.
  auto wide = runIconv("WCHAR_T", name, bytes, 1,
                       {reinterpret_cast<const char *>(&replacement), sizeof replacement}, mode);
  if (!wide)
    return std::nullopt;
  return bytesToWideUnits(*wide);
}

std::optional<std::string> wideToCodePage(unsigned codePage, std::wstring_view text,
                                          Unconvertible mode) {
  if (codePage == kCodePageUtf8)
    return wideToUtf8(text);
  const char *name = iconvName(codePage);
  if (!name)
    return std::nullopt;
  // Here the unit is a whole wchar_t, so a skipped character leaves the input on a unit boundary
  // and costs one "?".
  return runIconv(name, "WCHAR_T", wideBytes(text), sizeof(wchar_t), "?", mode);
}

std::optional<std::string> convertCodePage(unsigned from, unsigned to, std::string_view bytes,
                                           Unconvertible mode) {
  // With Replace, a bad source byte first becomes U+FFFD, and the second step turns that into "?"
  // when the target page lacks it.
  auto wide = codePageToWide(from, bytes, mode);
  if (!wide)
    return std::nullopt;
  return wideToCodePage(to, *wide, mode);
}

} // namespace platform
