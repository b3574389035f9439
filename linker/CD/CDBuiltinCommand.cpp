/*
 * Keeps the values given for one option and splits raw option text into elements. Quotes are
 * stripped only after the split, so a comma inside them does not end an element.
 */
#include "CD/CDBuiltinCommand.h"

#include "CD/CDCommandTable.h"

bool CDBuiltinCommand::store(const CDCommandRow &row, const CMString &value) {
  // Unless the row is a list, earlier values are dropped first; an empty value then leaves none,
  // yet the option still counts as specified.
  if (!row.list)
    cmd_values.clear();
  if (!value.isEmpty())
    cmd_values.push_back(value);
  markSpecified();
  return true;
}

void CDBuiltinCommand::initialize() {
  cmd_specified = 0;
  cmd_values.clear();
}

CMString cdStripQuotes(const CMString &text) {
  int n = text.length();
  if (n >= 2 && text.getAt(0) == '"' && text.getAt(n - 1) == '"')
    return text.mid(1, n - 2);
  return text;
}

std::vector<CMString> cdSplitList(const CMString &value) {
  std::vector<CMString> items;
  CMString current;
  bool quoted = false;
  int depth = 0;
  for (int i = 0; i < value.length(); ++i) {
    char c = value.getAt(i);
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && c == '(')
      ++depth;
    else if (!quoted && c == ')' && depth > 0)
      --depth;
    if (c == ',' && !quoted && depth == 0) {
      items.push_back(cdStripQuotes(current));
      current.empty();
    } else {
      current.append(c);
    }
  }
  // The last element is pushed even when empty: "a," gives "a" and "".
  items.push_back(cdStripQuotes(current));
  return items;
}
