// Printing of the driver's messages: plain, and through the message-changing filter.
#include "COMMON/OutputStream.h"
#include "COMMON/RangeList.h"
#include "qkcc/MessageDB.h"

#include <cwchar>

void OutputMessage::print(unsigned number) {
  std::wstring text = db_ ? db_->lookup(number) : std::wstring();
  stream_->putText(substitute(text) + L"\n");
}

namespace {

bool hasPlaceholder(const std::wstring &text) {
  for (size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9' && text[i + 2] == L'%')
      return true;
  return false;
}

// The five characters behind the letter and "05", in decimal or after "0x".
bool messageNumber(const std::wstring &text, unsigned &number) {
  if (text.size() < 8)
    return false;
  std::wstring digits = text.substr(3, 5);
  int base = 10;
  size_t start = 0;
  if (digits.size() > 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) {
    base = 16;
    start = 2;
  }
  unsigned value = 0;
  for (size_t i = start; i < digits.size(); ++i) {
    wchar_t c = digits[i];
    unsigned d;
    if (c >= L'0' && c <= L'9')
      d = static_cast<unsigned>(c - L'0');
    else if (base == 16 && c >= L'a' && c <= L'f')
      d = static_cast<unsigned>(c - L'a' + 10);
    else if (base == 16 && c >= L'A' && c <= L'F')
      d = static_cast<unsigned>(c - L'A' + 10);
    else
      return false;
    value = value * static_cast<unsigned>(base) + d;
  }
  number = value;
  return true;
}

} // namespace

int ShowMessage::classify(std::wstring &text) const {
  unsigned number = 0;
  if (!messageNumber(text, number))
    return 1;
  if (text[0] == L'E')
    return 2;
  if (!info_)
    return text[0] == L'W' ? 1 : 0;
  int cls = -1;
  if (info_->errorGiven && info_->errors.contains(number)) {
    text[0] = L'E';
    cls = 2;
  } else if (info_->warningGiven && info_->warnings.contains(number)) {
    text[0] = L'W';
  } else if (info_->remarkGiven && info_->remarks.contains(number)) {
    text[0] = L'M';
  }
  if (!info_->suppressed.empty() && info_->suppressed.contains(number))
    return 0;
  if (cls == 2)
    return 2;
  if (text[0] != L'M')
    return 1;
  return info_->otherGiven ? 1 : 0;
}

bool ShowMessage::show(const MessageRecord &record) {
  std::wstring text = db_ ? db_->lookup(record.number) : std::wstring();
  if (text.empty())
    return false;
  if (hasPlaceholder(text))
    for (const std::wstring &argument : record.arguments)
      addArgument(argument);
  text = substitute(text) + L"\n";
  int cls = classify(text);
  if (cls != 0)
    stream_->putText(text);
  return cls == 2;
}
