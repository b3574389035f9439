#include "CD/CDEnumCommand.h"

#include "CD/CDCommandTable.h"
#include "CM/CMMessage.h"

#include <strings.h>

CDEnumCommand::CDEnumCommand(int id, const char *name, std::initializer_list<const char *> choices,
                             int defaultValue)
    : CDBuiltinCommand(id, name), enum_choices(choices), enum_default(defaultValue),
      enum_value(defaultValue) {}

int CDEnumCommand::match(const CMString &word) const {
  if (word.isEmpty())
    return -1;
  int found = -1;
  for (size_t i = 0; i < enum_choices.size(); ++i) {
    if (strcasecmp(enum_choices[i], word.c_str()) == 0)
      return static_cast<int>(i);
    if (strncasecmp(enum_choices[i], word.c_str(), word.length()) == 0) {
      if (found >= 0)
        return -1;
      found = static_cast<int>(i);
    }
  }
  return found;
}

bool CDEnumCommand::store(const CDCommandRow &row, const CMString &value) {
  int v = match(value);
  if (v < 0) {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  }
  enum_value = v;
  return CDBuiltinCommand::store(row, value);
}

void CDEnumCommand::initialize() {
  CDBuiltinCommand::initialize();
  enum_value = enum_default;
}

CDFormCommand::CDFormCommand()
    : CDEnumCommand(CD_FORM, "form",
                    {"absolute", "relocate", "object", "library", "hexadecimal", "stype", "binary",
                     "abs_update"},
                    0) {}

bool CDFormCommand::store(const CDCommandRow &row, const CMString &value) {
  CMString word = value;
  int libraryKind = 0;
  int eq = value.find('=');
  if (eq >= 0) {
    word = value.left(eq);
    CMString sub = value.mid(eq + 1);
    if (match(word) != 3 || (sub.compareNoCase("S") != 0 && sub.compareNoCase("U") != 0)) {
      CMMessage::putMessage(2011, getName(), value.c_str());
      return false;
    }
    libraryKind = sub.compareNoCase("S") == 0 ? 1 : 0;
  }
  if (!CDEnumCommand::store(row, word))
    return false;
  form_libraryKind = libraryKind;
  return true;
}

void CDFormCommand::initialize() {
  CDEnumCommand::initialize();
  form_libraryKind = 0;
}
