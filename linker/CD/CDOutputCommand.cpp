#include "CD/CDOutputCommand.h"

#include "CM/CMMessage.h"
#include "CM/CMUtility.h"

#include <algorithm>

namespace {
bool isHexText(const CMString &text) {
  uint32_t v = 0;
  return !text.isEmpty() && text.length() <= 8 && convertHexToULong(text.c_str(), &v) == 0;
}

// Splits "<text>/<hex>" into the text and the load address; a name without a load address
// is left as it is.
bool splitLoadAddress(CMString &text, bool fileName, uint32_t *load) {
  int slash = text.reverseFind('/');
  if (slash < 0)
    return false;
  CMString tail = text.mid(slash + 1);
  CMString head = text.left(slash);
  if (!isHexText(tail))
    return false;
  if (fileName) {
    // A folder separator, not a load address, unless the name before it has an extension.
    int sep = std::max(head.reverseFind('/'), head.reverseFind('\\'));
    int dot = head.reverseFind('.');
    if (dot <= sep + 1 || dot == head.length() - 1)
      return false;
  }
  convertHexToULong(tail.c_str(), load);
  text = head;
  return true;
}
} // namespace

bool CDOutputCommand::store(const CDCommandRow &row, const CMString &value) {
  int eq = value.find('=');
  CMString file = cdStripQuotes(eq < 0 ? value : value.left(eq));
  uint32_t load = 0;
  bool loadGiven = eq < 0 && splitLoadAddress(file, true, &load);
  if (file.isEmpty()) {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  }
  if (eq < 0) {
    out_entries.emplace_back(file.c_str(), 1);
    out_entries.back().loadFlag = loadGiven;
    out_entries.back().loadAddress = load;
    return CDBuiltinCommand::store(row, value);
  }
  CMString rest = value.mid(eq + 1);
  if (rest.find('/') >= 0) {
    if (!splitLoadAddress(rest, false, &load)) {
      CMMessage::putMessage(2011, getName(), value.c_str());
      return false;
    }
    loadGiven = true;
  }
  int dash = rest.find('-');
  if (dash > 0) {
    int64_t start = 0, end = 0;
    if (convertHexToLongLong(rest.left(dash).c_str(), &start) != 0 ||
        convertHexToLongLong(rest.mid(dash + 1).c_str(), &end) != 0 || start < 0 || end < start) {
      CMMessage::putMessage(2011, getName(), value.c_str());
      return false;
    }
    out_entries.emplace_back(file.c_str(), 3, start, end);
    out_entries.back().loadFlag = loadGiven;
    out_entries.back().loadAddress = load;
    return CDBuiltinCommand::store(row, value);
  }
  CDOutput entry(file.c_str(), 2);
  CMString section;
  for (int i = 0; i <= rest.length(); ++i) {
    char c = rest.getAt(i);
    if (i == rest.length() || c == ':') {
      if (section.isEmpty()) {
        CMMessage::putMessage(2011, getName(), value.c_str());
        return false;
      }
      entry.sections.push_back(section);
      section.empty();
    } else {
      section.append(c);
    }
  }
  entry.loadFlag = loadGiven;
  entry.loadAddress = load;
  out_entries.push_back(entry);
  return CDBuiltinCommand::store(row, value);
}

void CDOutputCommand::initialize() {
  CDBuiltinCommand::initialize();
  out_entries.clear();
}

const char *CDOutputCommand::firstFileName() const {
  return out_entries.empty() ? "" : out_entries.front().fileName.c_str();
}

void CDOutputCommand::addDefaultEntry(const char *firstInput, bool merge) {
  if (!out_entries.empty())
    return;
  CMString name;
  if (merge && firstInput && *firstInput) {
    // "dir/a.mot" gives "dir/a_combine.mot".
    CMString input(firstInput);
    int sep = -1;
    for (int i = 0; i < input.length(); ++i)
      if (input.getAt(i) == '/' || input.getAt(i) == '\\')
        sep = i;
    int dot = input.reverseFind('.');
    if (dot <= sep + 1)
      dot = input.length();
    name = input.left(dot).concat("_combine").concat(input.mid(dot).c_str());
  }
  out_entries.emplace_back(name.c_str(), 0);
}
