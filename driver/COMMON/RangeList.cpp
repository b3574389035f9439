#include "COMMON/RangeList.h"

#include <algorithm>

bool readNumber(const std::wstring &text, uint32_t &value) {
  value = 0;
  if (text.empty())
    return true;
  uint32_t v = 0;
  if (text.size() >= 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    if (text.size() == 2)
      return true;
    for (size_t i = 2; i < text.size(); ++i) {
      wchar_t c = text[i];
      uint32_t digit;
      if (c >= L'0' && c <= L'9')
        digit = c - L'0';
      else if (c >= L'a' && c <= L'f')
        digit = c - L'a' + 10;
      else if (c >= L'A' && c <= L'F')
        digit = c - L'A' + 10;
      else
        return true;
      if (v > 0x0FFFFFFFu)
        return true;
      v = v * 16 + digit;
    }
  } else {
    for (wchar_t c : text) {
      if (c < L'0' || c > L'9')
        return true;
      if (v > 429496729u)
        return true;
      uint32_t next = v * 10 + static_cast<uint32_t>(c - L'0');
      if (next < v * 10)
        return true; // wrapped past 4294967295
      v = next;
    }
  }
  value = v;
  return false;
}

namespace {
constexpr uint32_t MAX_MESSAGE_NUMBER = 99999;

bool readRangeElement(const std::wstring &element, uint32_t &first, uint32_t &last) {
  size_t dash = element.find(L'-');
  if (!element.empty() && element[0] != L'-' && dash != std::wstring::npos) {
    uint32_t a, b;
    if (readNumber(element.substr(0, dash), a) || readNumber(element.substr(dash + 1), b))
      return true;
    first = std::min(a, b);
    last = std::max(a, b);
    return false;
  }
  if (readNumber(element, first))
    return true;
  last = first;
  return false;
}
} // namespace

bool RangeList::parse(const std::wstring &text, int kind) {
  if (text.empty())
    return true;
  size_t pos = 0;
  while (true) {
    std::wstring element;
    if (pos < text.size() && text[pos] == L'"') {
      size_t close = text.find(L'"', pos + 1);
      if (close == std::wstring::npos) {
        element = text.substr(pos + 1);
        pos = text.size();
      } else {
        element = text.substr(pos + 1, close - pos - 1);
        size_t comma = text.find(L',', close);
        pos = comma == std::wstring::npos ? text.size() : comma;
      }
    } else {
      size_t comma = text.find(L',', pos);
      size_t end = comma == std::wstring::npos ? text.size() : comma;
      element = text.substr(pos, end - pos);
      pos = end;
    }
    if (element.empty())
      return true;
    uint32_t first, last;
    if (readRangeElement(element, first, last))
      return true;
    if (first > MAX_MESSAGE_NUMBER || last > MAX_MESSAGE_NUMBER)
      return true;
    add(first, last, kind);
    if (pos >= text.size())
      return false;
    ++pos; // the comma
    if (pos >= text.size())
      return true; // a comma at the end
  }
}

void RangeList::add(uint32_t first, uint32_t last, int kind) {
  if (last < first)
    std::swap(first, last);
  std::vector<Range> result;
  for (const Range &r : ranges_) {
    if (r.kind == kind) {
      // Same kind: overlapping or touching ranges merge.
      if (uint64_t(r.first) <= uint64_t(last) + 1 && uint64_t(first) <= uint64_t(r.last) + 1) {
        first = std::min(first, r.first);
        last = std::max(last, r.last);
      } else {
        result.push_back(r);
      }
      continue;
    }
    if (r.last < first || r.first > last) {
      result.push_back(r);
      continue;
    }
    // Overlap with another kind: the new kind takes the overlapping numbers.
    if (r.first < first)
      result.push_back({r.first, first - 1, r.kind});
    if (r.last > last)
      result.push_back({last + 1, r.last, r.kind});
  }
  result.push_back({first, last, kind});
  std::sort(result.begin(), result.end(),
            [](const Range &a, const Range &b) { return a.first < b.first; });
  ranges_ = std::move(result);
}

bool RangeList::contains(uint32_t number) const {
  for (const Range &r : ranges_)
    if (number >= r.first && number <= r.last)
      return true;
  return false;
}

std::wstring RangeList::text(uint32_t low, uint32_t high, int32_t shift) const {
  if (high < low)
    return L"";
  RangeList clipped;
  for (const Range &r : ranges_) {
    if (r.last < low || r.first > high)
      continue;
    int64_t a = static_cast<int64_t>(std::max(r.first, low)) + shift;
    int64_t b = static_cast<int64_t>(std::min(r.last, high)) + shift;
    if (b < 0)
      continue;
    clipped.add(static_cast<uint32_t>(std::max<int64_t>(a, 0)), static_cast<uint32_t>(b), 1);
  }
  std::wstring out;
  for (const Range &r : clipped.ranges_) {
    if (!out.empty())
      out += L',';
    out += std::to_wstring(r.first);
    if (r.last != r.first)
      out += L'-' + std::to_wstring(r.last);
  }
  return out;
}

void RangeList::append(const RangeList &other) {
  for (const Range &r : other.ranges_)
    add(r.first, r.last, r.kind);
}

std::wstring MessageOptionInfo::kindText(int kind, uint32_t low, uint32_t high,
                                         int32_t shift) const {
  const RangeList *list;
  switch (kind) {
  case REMARK:
    list = &remarks;
    break;
  case WARNING:
    list = &warnings;
    break;
  case ERROR:
    list = &errors;
    break;
  default:
    throw RangeListException{222, static_cast<uint32_t>(kind)};
  }
  if (list->empty())
    return L"all";
  return list->text(low, high, shift);
}

std::wstring MessageOptionInfo::suppressedText(uint32_t low, uint32_t high, int32_t shift) const {
  if (suppressed.empty())
    return L"";
  return suppressed.text(low, high, shift);
}

bool MessageOptionInfo::levelOf(uint32_t number, int &kind) const {
  if (errorGiven && errors.contains(number)) {
    kind = ERROR;
    return true;
  }
  if (warningGiven && warnings.contains(number)) {
    kind = WARNING;
    return true;
  }
  if (remarkGiven && remarks.contains(number)) {
    kind = REMARK;
    return true;
  }
  return false;
}

void MessageOptionInfo::copyFrom(const MessageOptionInfo &o) {
  remarkGiven = o.remarkGiven;
  warningGiven = o.warningGiven;
  errorGiven = o.errorGiven;
  otherGiven = o.otherGiven;
  remarks.append(o.remarks);
  warnings.append(o.warnings);
  errors.append(o.errors);
  suppressed.append(o.suppressed);
  other.append(o.other);
}
