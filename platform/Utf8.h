#pragma once
#include <string>
#include <string_view>

namespace platform {

// UTF-8 <-> wide text (32-bit wchar_t) for arguments and file names.
// Bytes that are not valid UTF-8 decode one by one to U+DC80..U+DCFF and encode back to the
// same byte, so any byte string survives utf8ToWide followed by wideToUtf8 unchanged.
std::wstring utf8ToWide(std::string_view bytes);

// Lone surrogates outside U+DC80..U+DCFF and values above U+10FFFF become U+FFFD.
std::string wideToUtf8(std::wstring_view text);

// UTF-16 little-endian bytes (catalog files) to wide text; surrogate pairs are joined, an
// unpaired surrogate becomes U+FFFD, and an odd last byte is dropped.
std::wstring utf16leToWide(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no escapes needed).
bool isValidUtf8(std::string_view bytes);

} // namespace platform
