#include "COMMON/TextConversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace {

// Bytes that are not valid UTF-8 become U+DC80..U+DCFF and go back unchanged.
std::wstring decodeUtf8(const std::string& in, bool strict, bool& failed) {
  std::wstring out;
  failed = false;
  size_t i = 0;
  while (i < in.size()) {
    unsigned char c = in[i];
    uint32_t cp = 0;
    size_t len = 0;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    bool ok = len > 0 && i + len <= in.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cc = in[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok) {
      static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
      if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
    }
    if (!ok) {
      if (strict) { failed = true; return L""; }
      out += static_cast<wchar_t>(0xDC00 + c);
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(cp);
    i += len;
  }
  return out;
}

std::string encodeUtf8(const std::wstring& in) {
  std::string out;
  for (wchar_t wc : in) {
    uint32_t cp = static_cast<uint32_t>(wc);
    if (cp >= 0xDC80 && cp <= 0xDCFF) {
      out += static_cast<char>(cp - 0xDC00);
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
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
  return out;
}

// Runs iconv over the whole input; an unconvertible unit is replaced and skipped.
std::string runIconv(const char* to, const char* from, const char* data, size_t size,
                     size_t unit, const std::string& replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(data, size);
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(data);
  size_t left = size;
  while (left > 0) {
    char* o = buffer;
    size_t room = sizeof buffer;
    size_t r = iconv(cd, &in, &left, &o, &room);
    out.append(buffer, o - buffer);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: replace one unit and go on.
      out += replacement;
      size_t skip = std::min(unit, left);
      in += skip;
      left -= skip;
    }
  }
  char* o = buffer;
  size_t room = sizeof buffer;
  iconv(cd, nullptr, nullptr, &o, &room);
  out.append(buffer, o - buffer);
  iconv_close(cd);
  return out;
}

}  // namespace

std::string encodingOfLocale(const std::wstring& localeName) {
  if (localeName.empty() || localeName.find(L"65001") != std::wstring::npos ||
      localeName.find(L"utf8") != std::wstring::npos)
    return "UTF-8";
  size_t dot = localeName.rfind(L'.');
  std::wstring number = dot == std::wstring::npos ? localeName : localeName.substr(dot + 1);
  if (number == L"932") return "CP932";
  if (number == L"20932") return "EUC-JP";
  if (number == L"936") return "CP936";
  if (number == L"20936") return "GB2312";
  if (number == L"950") return "CP950";
  if (number == L"1252") return "CP1252";
  return "UTF-8";
}

std::optional<std::wstring> toWide(const std::string& bytes, const std::wstring& localeName) {
  bool failed = false;
  if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
    std::wstring text = decodeUtf8(bytes.substr(3), true, failed);
    if (failed) return std::nullopt;
    return text;
  }
  std::string encoding = encodingOfLocale(localeName);
  if (encoding == "UTF-8") return decodeUtf8(bytes, false, failed);
  std::string utf8 = runIconv("UTF-8", encoding.c_str(), bytes.data(), bytes.size(), 1, "\xEF\xBF\xBD");
  return decodeUtf8(utf8, false, failed);
}

std::string toMultiByte(const std::wstring& text, const std::wstring& localeName) {
  std::string utf8 = encodeUtf8(text);
  std::string encoding = encodingOfLocale(localeName);
  if (encoding == "UTF-8") return utf8;
  // Step through UTF-8 so escaped raw bytes become replacements rather than garbage.
  return runIconv(encoding.c_str(), "UTF-8", utf8.data(), utf8.size(), 1, "?");
}

void quoteArgument(std::wstring& out, const std::wstring& text) {
  out = text;
  size_t blank = text.find(L' ');
  if (text.find(L'"') != std::wstring::npos || blank == std::wstring::npos) return;
  size_t equals = text.find(L'=');
  if (equals != std::wstring::npos && equals < blank)
    out.insert(equals + 1, 1, L'"');
  else
    out.insert(0, 1, L'"');
  out += L'"';
}
