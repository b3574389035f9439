#include "CD/CDShowCommand.h"

#include "CM/CMMessage.h"

#include <cstring>
#include <strings.h>

namespace {
struct ShowKeyword {
  const char *name;
  unsigned minLength;
  uint16_t bits;
};
const ShowKeyword showKeywords[] = {
    {"symbol", 2, CDShowCommand::SHOW_SYMBOL},
    {"reference", 1, CDShowCommand::SHOW_REFERENCE},
    {"section", 2, CDShowCommand::SHOW_SECTION},
    {"xreference", 1, CDShowCommand::SHOW_XREFERENCE},
    {"vector", 6, CDShowCommand::SHOW_VECTOR},
    {"total_size", 1, CDShowCommand::SHOW_TOTAL_SIZE},
    {"struct", 6, CDShowCommand::SHOW_STRUCT},
    {"relocation_attribute", 20, CDShowCommand::SHOW_RELOCATION_ATTRIBUTE},
    {"cfi", 3, CDShowCommand::SHOW_CFI},
    {"all", 3, CDShowCommand::SHOW_ALL},
};
} // namespace

bool CDShowCommand::store(const CDCommandRow &row, const CMString &value) {
  if (value.isEmpty())
    return CDBuiltinCommand::store(row, value);
  size_t n = static_cast<size_t>(value.length());
  for (const ShowKeyword &k : showKeywords) {
    if (n >= k.minLength && n <= std::strlen(k.name) &&
        strncasecmp(k.name, value.c_str(), n) == 0) {
      show_value |= k.bits;
      return CDBuiltinCommand::store(row, value);
    }
  }
  CMMessage::putMessage(2011, getName(), value.c_str());
  return false;
}

void CDShowCommand::initialize() {
  CDBuiltinCommand::initialize();
  show_value = 0;
}

void CDShowCommand::applyDefault(int form, bool strip) {
  if (!isSpecified() || show_value)
    return;
  if (form == 1 || strip)
    show_value = SHOW_SYMBOL;
  else if (form == 2 || form == 3)
    show_value = SHOW_SYMBOL | SHOW_SECTION;
  else
    show_value = SHOW_SYMBOL | SHOW_REFERENCE;
}
