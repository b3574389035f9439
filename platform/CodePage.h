#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Code pages are named by their Windows numbers, as the programs' options and files do.
constexpr unsigned kCodePageUtf8 = 65001;
constexpr unsigned kCodePageShiftJis = 932; // CP932
constexpr unsigned kCodePageGbk = 936;      // CP936
constexpr unsigned kCodePageBig5 = 950;     // CP950
constexpr unsigned kCodePageLatin1 = 1252;  // CP1252
constexpr unsigned kCodePageEucJp = 20932;  // EUC-JP
constexpr unsigned kCodePageGb2312 = 20936; // GB2312

// The environment variable that overrides ansiCodePage() (a decimal code page number).
constexpr const char *kAnsiCodePageVariable = "QK_ANSI_CODEPAGE";

// The host's "ANSI" code page: QK_ANSI_CODEPAGE when it holds a number; otherwise 932, 936,
// 950 or 1252 when the environment's locale (LC_ALL, LC_CTYPE, LANG) uses Shift-JIS, GBK,
// Big5 or Latin-1, else 65001. The process locale is never changed.
unsigned ansiCodePage();

// The code page ansiCodePage() gives for a locale codeset name ("SHIFT_JIS", "GBK", ...).
unsigned codePageOfCodeset(std::string_view codeset);

// The iconv name of a supported code page, or nullptr.
const char *iconvName(unsigned codePage);

// The code page a C runtime locale name selects (".932", "japanese_jpn.20932", "...utf8"),
// or 0 when the name selects none of the supported ones.
unsigned codePageOfLocaleName(std::wstring_view localeName);

// True when the byte starts a two-byte character in the code page (the double-byte code pages
// 932, 936 and 950, and EUC-JP); always false for UTF-8 and 1252.
bool isLeadByte(unsigned codePage, unsigned char byte);

// How conversions treat characters the target cannot represent and bytes the source
// encoding does not allow: fail, or put '?' (to bytes) / U+FFFD (to wide) in their place.
enum class Unconvertible { Fail, Replace };

// Bytes in a code page to wide text. 65001 never fails: invalid bytes are kept as escapes
// (see utf8ToWide). nullopt for an unsupported code page or, with Fail, bad input.
std::optional<std::wstring> codePageToWide(unsigned codePage, std::string_view bytes,
                                           Unconvertible mode = Unconvertible::Fail);

// Wide text to bytes in a code page. 65001 never fails (see wideToUtf8).
std::optional<std::string> wideToCodePage(unsigned codePage, std::wstring_view text,
                                          Unconvertible mode = Unconvertible::Fail);

// Bytes from one code page to another (e.g. Shift-JIS file names to EUC-JP).
std::optional<std::string> convertCodePage(unsigned from, unsigned to, std::string_view bytes,
                                           Unconvertible mode = Unconvertible::Fail);

} // namespace platform
