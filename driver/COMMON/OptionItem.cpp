/*
 * Finds the table row for a command-line item and breaks its argument into lists, name and value
 * pairs or a number. The parsers append to the item's own fields and return true for failure.
 */
#include "COMMON/OptionItem.h"

#include "COMMON/RangeList.h"

OptionItem::OptionItem(const CommandLineItem &commandItem, const OptionRow *table, size_t skip)
    : item(&commandItem), row(nullptr) {
  const std::wstring &name = commandItem.name;
  const OptionRow *r = table;
  if (name.size() > skip) {
    for (; r->name; ++r) {
      std::wstring rowName(r->name);
      // Only the text after the prefix is compared, so with skip 1 the leading character may
      // differ.
      if (rowName.size() >= skip && rowName.compare(skip, std::wstring::npos, name, skip) == 0)
        break;
    }
  } else {
    while (r->name)
      ++r;
  }
  row = r;
}

// L"a,b" gives two values; L",a", L"a,,b" and L"a," fail, and elements read before the fault
// remain in values.
bool OptionItem::splitValues() {
  const std::wstring &arg = argument();
  if (arg.empty())
    return true;
  size_t start = 0;
  while (true) {
    size_t comma = arg.find(L',', start);
    if (comma == std::wstring::npos) {
      values.push_back(arg.substr(start));
      return false;
    }
    if (comma == start)
      return true; // empty element
    values.push_back(arg.substr(start, comma - start));
    start = comma + 1;
    if (start == arg.size())
      return true; // comma at the end
  }
}

// L"A=1,B" gives A with value 1 and B without one. A value runs to the next comma, so it may
// contain an equals sign; L"A=" has an empty value but hasValue set.
bool OptionItem::readNameValues() {
  const std::wstring &arg = argument();
  if (arg.empty())
    return true;
  size_t pos = 0;
  while (pos < arg.size()) {
    size_t end = arg.find_first_of(L",=", pos);
    if (end == std::wstring::npos)
      end = arg.size();
    // Not a failure: L"A,,B" keeps A and drops the rest.
    if (end == pos)
      return false; // an empty name ends the list
    NameAndValuePlus entry;
    entry.name = arg.substr(pos, end - pos);
    if (end < arg.size() && arg[end] == L'=') {
      size_t valueEnd = arg.find(L',', end + 1);
      if (valueEnd == std::wstring::npos)
        valueEnd = arg.size();
      entry.value = arg.substr(end + 1, valueEnd - end - 1);
      entry.hasValue = true;
      end = valueEnd;
    }
    macros.push_back(entry);
    pos = end < arg.size() ? end + 1 : end;
  }
  return false;
}

// number changes only on success.
bool OptionItem::readItemNumber() {
  uint32_t value;
  if (argument().empty() || readNumber(argument(), value))
    return true;
  number = value;
  return false;
}

namespace {
bool isAsciiLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}
bool isDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}
} // namespace

bool OptionItem::isCIdentifier(const std::wstring &text) {
  if (text.empty() || !(isAsciiLetter(text[0]) || text[0] == L'_'))
    return false;
  for (wchar_t c : text)
    if (!(isAsciiLetter(c) || isDigit(c) || c == L'_'))
      return false;
  return true;
}

// Digits are allowed after the first character only.
bool OptionItem::isAssemblerSymbol(const std::wstring &text) {
  auto symbolChar = [](wchar_t c) {
    return c == L'.' || c == L'@' || isAsciiLetter(c) || c == L'_' || c == L'~';
  };
  if (text.empty() || !symbolChar(text[0]))
    return false;
  for (wchar_t c : text)
    if (!(symbolChar(c) || isDigit(c)))
      return false;
  return true;
}
