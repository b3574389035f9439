#include "CD/CDInputCommand.h"

#include "CM/CMMessage.h"

bool CDInputCommand::store(const CDCommandRow &, const CMString &value) {
  CDInputFile file;
  int open = value.find('(');
  if (open > 0 && value.getAt(value.length() - 1) == ')') {
    file.fileName = cdStripQuotes(value.left(open));
    file.kind = 2;
    auto details = std::make_shared<CDInputFile::Details>();
    for (const CMString &m : cdSplitList(value.mid(open + 1, value.length() - open - 2))) {
      if (m.isEmpty()) {
        CMMessage::putMessage(2011, getName(), value.c_str());
        return false;
      }
      details->members.push_back(m);
    }
    file.details = std::move(details);
  } else if (open >= 0 || value.find(')') >= 0) {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  } else {
    file.fileName = value;
  }
  in_files.push_back(std::move(file));
  // The list of files is the option's value: the words are not kept a second time.
  markSpecified();
  return true;
}

void CDInputCommand::initialize() {
  CDBuiltinCommand::initialize();
  in_files.clear();
}
