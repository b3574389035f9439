#include "CD/CDInvestigateCommand.h"

#include "CM/CMMessage.h"
#include "CM/CMUtility.h"

bool CDInvestigateCommand::store(const CDCommandRow &row, const CMString &value) {
  int eq = value.find('=');
  Item item{eq < 0 ? value : value.left(eq), 1};
  if (eq >= 0) {
    uint32_t n = 0;
    if (convertDecimalToULong(value.mid(eq + 1).c_str(), &n) != 0 || n > 0x7FFFFFFF) {
      CMMessage::putMessage(2011, getName(), value.c_str());
      return false;
    }
    item.number = static_cast<int>(n);
  }
  if (item.key.isEmpty()) {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  }
  inv_items.push_back(item);
  return CDBuiltinCommand::store(row, value);
}

void CDInvestigateCommand::initialize() {
  CDBuiltinCommand::initialize();
  inv_items.clear();
}

bool CDInvestigateCommand::checkRegistrationItem(const char *key, int number) const {
  for (const Item &i : inv_items)
    if (i.number == number && i.key.compareNoCase(key) == 0)
      return true;
  return false;
}

bool CDInvestigateCommand::checkRegistrationLevel(const char *key, int level) const {
  for (const Item &i : inv_items)
    if (i.number >= level && i.key.compareNoCase(key) == 0)
      return true;
  return false;
}
