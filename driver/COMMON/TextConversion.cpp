#include "COMMON/TextConversion.h"

#include "platform/CodePage.h"
#include "platform/Utf8.h"

namespace {
// The code page a locale name selects; an empty or unknown name gives UTF-8.
unsigned codePageOf(const std::wstring &localeName) {
  unsigned codePage = platform::codePageOfLocaleName(localeName);
  return codePage == 0 ? platform::kCodePageUtf8 : codePage;
}
} // namespace

std::optional<std::wstring> toWide(const std::string &bytes, const std::wstring &localeName) {
  if (bytes.size() > 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    std::string_view text(bytes.data() + 3, bytes.size() - 3);
    if (!platform::isValidUtf8(text))
      return std::nullopt;
    return platform::utf8ToWide(text);
  }
  return platform::codePageToWide(codePageOf(localeName), bytes, platform::Unconvertible::Replace);
}

std::string toMultiByte(const std::wstring &text, const std::wstring &localeName) {
  return platform::wideToCodePage(codePageOf(localeName), text, platform::Unconvertible::Replace)
      .value_or(std::string());
}

void quoteArgument(std::wstring &out, const std::wstring &text) {
  out = text;
  size_t blank = text.find(L' ');
  if (text.find(L'"') != std::wstring::npos || blank == std::wstring::npos)
    return;
  size_t equals = text.find(L'=');
  if (equals != std::wstring::npos && equals < blank)
    out.insert(equals + 1, 1, L'"');
  else
    out.insert(0, 1, L'"');
  out += L'"';
}
