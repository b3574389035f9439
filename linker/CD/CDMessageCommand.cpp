#include "CD/CDMessageCommand.h"

#include "CD/CDCommandTable.h"

#include <cctype>
#include <cstring>
#include <strings.h>

// Ids are at most four digits; anything longer is no message number.
static bool readNumber(const CMString &text, int &value) {
  int n = text.length();
  if (n == 0 || n > 4)
    return false;
  value = 0;
  for (int i = 0; i < n; ++i) {
    char c = text.getAt(i);
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool cdParseMessageRange(const CMString &item, CMMessageRange &range) {
  int dash = item.find('-');
  if (dash < 0) {
    if (!readNumber(item, range.first) || !CMMessage::findText(range.first))
      return false;
    range.last = range.first;
    return true;
  }
  return readNumber(item.left(dash), range.first) && readNumber(item.mid(dash + 1), range.last) &&
         range.first <= range.last;
}

bool CDMessageCommand::store(const CDCommandRow &row, const CMString &value) {
  bool no = std::strcmp(row.name, "nomessage") == 0;
  if (value.isEmpty()) {
    msg_showAll = !no;
    msg_kind = no ? KIND_NONE : KIND_ALL;
    return CDBuiltinCommand::store(row, value);
  }
  CMMessageRange range;
  // Fatal and internal messages are always shown.
  if (!cdParseMessageRange(value, range) || (range.first == range.last && range.first >= 3000)) {
    CMMessage::putMessage(2011, row.name, value.c_str());
    return false;
  }
  (no ? msg_suppressed : msg_shown).push_back(range);
  msg_kind = no ? KIND_NONE : KIND_NUMBERS;
  msg_numbers.push_back(value);
  return CDBuiltinCommand::store(row, value);
}

void CDMessageCommand::initialize() {
  CDBuiltinCommand::initialize();
  msg_showAll = false;
  msg_kind = KIND_NONE;
  msg_shown.clear();
  msg_suppressed.clear();
  msg_numbers.clear();
}

void CDMessageCommand::applyTo(CMMessageControl &control) const {
  control.showInformation = msg_showAll;
  control.shown = msg_shown;
  control.suppressed = msg_suppressed;
}

// The level word matches "information", "warning" or "error" exactly or as a prefix,
// ignoring case.
static int matchLevel(const CMString &word) {
  static const char *const names[] = {"information", "warning", "error"};
  if (word.isEmpty())
    return -1;
  for (int i = 0; i < 3; ++i)
    if (strncasecmp(names[i], word.c_str(), word.length()) == 0 &&
        static_cast<size_t>(word.length()) <= std::strlen(names[i]))
      return i;
  return -1;
}

bool CDChangeMessageCommand::store(const CDCommandRow &row, const CMString &value) {
  int eq = value.find('=');
  int level = matchLevel(eq < 0 ? value : value.left(eq));
  std::vector<CMMessageControl::Change> changes;
  std::vector<CMString> items;
  bool ok = level >= 0;
  if (ok && eq < 0) {
    // Every message that may change: information, warnings and errors.
    changes.push_back({{0, 2999}, static_cast<CMMessageLevel>(level)});
    items.push_back(CMString("all"));
  } else if (ok) {
    for (const CMString &item : cdSplitList(value.mid(eq + 1))) {
      CMMessageRange range;
      // A fatal or internal message keeps its level.
      if (!cdParseMessageRange(item, range) || range.last >= 3000) {
        ok = false;
        break;
      }
      changes.push_back({range, static_cast<CMMessageLevel>(level)});
      items.push_back(item);
    }
  }
  if (!ok) {
    CMMessage::putMessage(2011, row.name, value.c_str());
    return false;
  }
  chg_changes.insert(chg_changes.end(), changes.begin(), changes.end());
  chg_items[level].insert(chg_items[level].end(), items.begin(), items.end());
  return CDBuiltinCommand::store(row, value);
}

void CDChangeMessageCommand::initialize() {
  CDBuiltinCommand::initialize();
  chg_changes.clear();
  for (auto &list : chg_items)
    list.clear();
}

void CDChangeMessageCommand::applyTo(CMMessageControl &control) const {
  control.changes = chg_changes;
}

const std::vector<CMString> &CDChangeMessageCommand::items(CMMessageLevel level) const {
  static const std::vector<CMString> none;
  return level <= CM_LEVEL_ERROR ? chg_items[level] : none;
}
