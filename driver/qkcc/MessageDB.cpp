#include "qkcc/MessageDB.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <climits>
#include <cstdio>

MessageDB::MessageDB() {
  for (int i = 0; kBuiltinMessages[i].text; ++i) {
    numbers_.push_back(kBuiltinMessages[i].number);
    working_.push_back(kBuiltinMessages[i].text);
  }
}

MessageDB::~MessageDB() = default;

std::wstring MessageDB::lookup(unsigned number) const {
  auto it = std::lower_bound(numbers_.begin(), numbers_.end(), number);
  if (it == numbers_.end() || *it != number)
    return std::wstring();
  return working_[it - numbers_.begin()];
}

bool readWholeFile(const std::string &path, size_t extra, std::string &out) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size > 0 && static_cast<unsigned long>(size) <= INT_MAX - extra &&
        std::fseek(f, 0, SEEK_SET) == 0) {
      out.assign(static_cast<size_t>(size) + extra, '\0');
      ok = std::fread(&out[0], 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    }
  }
  std::fclose(f);
  if (!ok)
    out.clear();
  return ok;
}

namespace {

bool isDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}
bool isLineEnd(wchar_t c) {
  return c == L'\r' || c == L'\n';
}

} // namespace

void MessageDB::loadCatalog(const std::string &path) {
  std::string bytes;
  if (!readWholeFile(path, 14, bytes))
    return;
  std::wstring text = platform::utf16leToWide(bytes);
  size_t end = text.find(L'\0');
  if (end != std::wstring::npos)
    text.resize(end);

  size_t pos = 0;
  size_t entry = 0;
  unsigned previous = 0;
  auto skipLine = [&]() {
    while (pos < text.size() && !isLineEnd(text[pos]))
      ++pos;
    if (pos < text.size())
      ++pos;
  };
  while (pos < text.size()) {
    if (!isDigit(text[pos])) {
      skipLine();
      continue;
    }
    bool wellFormed = pos + 6 <= text.size() && text[pos + 5] == L' ';
    for (size_t k = 0; wellFormed && k < 5; ++k)
      wellFormed = isDigit(text[pos + k]);
    if (!wellFormed) {
      skipLine();
      continue;
    }
    unsigned number = static_cast<unsigned>(std::stoul(text.substr(pos, 5)));
    if (number < previous)
      return;
    previous = number;
    size_t start = pos + 6;
    size_t stop = start;
    while (stop < text.size() && !isLineEnd(text[stop]))
      ++stop;
    while (entry < numbers_.size() && numbers_[entry] < number)
      ++entry;
    if (entry >= numbers_.size())
      return;
    if (numbers_[entry] == number)
      working_[entry] = text.substr(start, stop - start);
    pos = stop < text.size() ? stop + 1 : stop;
  }
}

void MakeMessageBase::addArgument(const wchar_t *text) {
  if (count_ >= 9)
    return;
  arguments_[count_++] = text ? text : L"";
}

void MakeMessageBase::addArgument(unsigned number) {
  addArgument(std::to_wstring(number));
}

std::wstring MakeMessageBase::substitute(const std::wstring &text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 2 < text.size() && text[i + 1] >= L'1' && text[i + 1] <= L'9' &&
        text[i + 2] == L'%') {
      int n = text[i + 1] - L'0';
      if (n <= count_)
        out += arguments_[n - 1];
      i += 2;
      continue;
    }
    out += text[i];
  }
  count_ = 0;
  if (out.empty())
    return text;
  return out;
}

std::wstring MakeMessage::makeText(unsigned number) {
  std::wstring text = db_ ? db_->lookup(number) : std::wstring();
  return substitute(text);
}
