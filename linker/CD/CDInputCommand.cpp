#include "CD/CDInputCommand.h"

#include "CM/CMMessage.h"

bool CDInputCommand::store(const CDCommandRow &row, const CMString &value) {
  CDInputFile file;
  int open = value.find('(');
  if (open > 0 && value.getAt(value.length() - 1) == ')') {
    file.fileName = cdStripQuotes(value.left(open));
    file.kind = 2;
    for (const CMString &m : cdSplitList(value.mid(open + 1, value.length() - open - 2))) {
      if (m.isEmpty()) {
        CMMessage::putMessage(2011, getName(), value.c_str());
        return false;
      }
      file.members.push_back(m);
    }
  } else if (open >= 0 || value.find(')') >= 0) {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  } else {
    file.fileName = value;
  }
  in_files.push_back(file);
  return CDBuiltinCommand::store(row, value);
}

void CDInputCommand::initialize() {
  CDBuiltinCommand::initialize();
  in_files.clear();
}
