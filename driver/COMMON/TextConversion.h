#pragma once
// Conversion between wide text and the byte encodings named by a locale name
// (".932", "japanese_jpn.20932", names holding "65001" or "utf8" select UTF-8),
// and the quoting of one response-file argument.
#include <optional>
#include <string>

// Bytes to wide text. A text of more than three bytes that starts with the UTF-8
// byte-order mark is read as UTF-8 without the mark. No text when that fails.
std::optional<std::wstring> toWide(const std::string &bytes, const std::wstring &localeName);

// Wide text to bytes in the encoding of the locale name.
std::string toMultiByte(const std::wstring &text, const std::wstring &localeName);

// Makes one argument safe for a response file: a text with a blank and no double
// quote is quoted, after the first "=" when that comes before the blank.
void quoteArgument(std::wstring &out, const std::wstring &text);
