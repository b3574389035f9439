#include "qkcc/ResponseQuoting.h"

namespace {

// The characters a reader takes as word separators outside quotes.
bool separates(ResponseSyntax syntax, wchar_t c) {
  switch (syntax) {
  case ResponseSyntax::Blanks:
    return c == L' ' || (c >= L'\t' && c <= L'\r');
  case ResponseSyntax::Caret:
    return c == L' '; // other control characters are escaped
  case ResponseSyntax::Lines:
    return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f' || c == L',';
  }
  return false;
}

bool holdsSeparator(ResponseSyntax syntax, const std::wstring &text) {
  for (wchar_t c : text)
    if (separates(syntax, c))
      return true;
  return false;
}

bool holdsAny(const std::wstring &text, const wchar_t *characters) {
  return text.find_first_of(characters) != std::wstring::npos;
}

// "^" before every character the caret reader would not copy as it is.
std::wstring escapeCaret(const std::wstring &text, bool quotes) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'^' || (quotes && c == L'"') || c < 0x20)
      out += L'^';
    out += c;
  }
  return out;
}

// A quote after the first "=" that comes before the first separator, else at the front,
// and one at the end: an option keeps its name outside the quotes.
std::wstring enclose(ResponseSyntax syntax, const std::wstring &text) {
  size_t blank = 0;
  while (blank < text.size() && !separates(syntax, text[blank]))
    ++blank;
  size_t equals = text.find(L'=');
  std::wstring out = text;
  if (equals != std::wstring::npos && equals < blank)
    out.insert(equals + 1, 1, L'"');
  else
    out.insert(0, 1, L'"');
  return out + L'"';
}

// A "#" that starts the caret reader's line is a comment.
std::wstring guardComment(std::wstring text) {
  if (!text.empty() && text[0] == L'#')
    text.insert(0, 1, L'^');
  return text;
}

} // namespace

std::optional<std::wstring> quoteOptionWord(ResponseSyntax syntax, const std::wstring &word) {
  if (syntax == ResponseSyntax::Caret) {
    std::wstring escaped = escapeCaret(word, false);
    if (word.find(L'"') == std::wstring::npos && holdsSeparator(syntax, escaped))
      escaped = enclose(syntax, escaped);
    return guardComment(escaped);
  }
  if (holdsAny(word, syntax == ResponseSyntax::Lines ? L"\r\n" : L"\n"))
    return std::nullopt;
  // The linker takes a comma inside an option's value as its own syntax.
  ResponseSyntax blanks = syntax == ResponseSyntax::Lines ? ResponseSyntax::Blanks : syntax;
  if (word.find(L'"') != std::wstring::npos || !holdsSeparator(blanks, word))
    return word;
  return enclose(blanks, word);
}

std::optional<std::wstring> quoteFileNameWord(ResponseSyntax syntax, const std::wstring &word,
                                              size_t prefix) {
  if (prefix > word.size())
    prefix = word.size();
  std::wstring head = word.substr(0, prefix);
  std::wstring name = word.substr(prefix);
  switch (syntax) {
  case ResponseSyntax::Caret: {
    std::wstring escaped = escapeCaret(name, true);
    if (holdsSeparator(syntax, name))
      escaped = L"\"" + escaped + L"\"";
    return guardComment(escapeCaret(head, false) + escaped);
  }
  case ResponseSyntax::Blanks:
    if (holdsAny(word, L"\"\n"))
      return std::nullopt;
    break;
  case ResponseSyntax::Lines:
    if (holdsAny(word, L"\"\r\n"))
      return std::nullopt;
    if ((head == L"input=" || head == L"library=") && holdsAny(name, L"()"))
      return std::nullopt;
    break;
  }
  if (name.empty() || holdsSeparator(syntax, name))
    return head + L"\"" + name + L"\"";
  return word;
}
