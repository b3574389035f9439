#include "CD/CDOriginalAbsCommand.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"

#include <cstring>

void CDOriginalAbsCommand::initialize() {
  CDBuiltinCommand::initialize();
  oa_module = nullptr;
  oa_pairs.clear();
}

const char *CDOriginalAbsCommand::getPairedSectionName(const char *name) const {
  if (!name)
    return nullptr;
  for (const auto &pair : oa_pairs)
    if (std::strcmp(pair.first.c_str(), name) == 0)
      return pair.second.c_str();
  return nullptr;
}

void CDOriginalAbsCommand::addPair(const char *name, const char *partner) {
  oa_pairs.emplace_back(CMString(name), CMString(partner));
}

int CDOriginalAbsCommand::renameSectionPairs(int direction) {
  OBSectionList &sections = obModel().sections;
  for (const auto &pair : oa_pairs) {
    checkInterrupt();
    const CMString &from = direction == 0 ? pair.first : pair.second;
    const CMString &to = direction == 0 ? pair.second : pair.first;
    if (!sections.renameOriginalSections(from.c_str(), to.c_str(), oa_module))
      return 1;
  }
  return 0;
}

bool CDUpdateFunctionCommand::store(const CDCommandRow &row, const CMString &value) {
  bool good = true;
  for (const CMString &item : cdSplitList(value)) {
    std::string text = item.str();
    CDUpdateFunction f;
    size_t open = text.find('(');
    if (open == std::string::npos) {
      f.name = CMString(text.c_str());
    } else {
      f.name = CMString(text.substr(0, open).c_str());
      if (text.back() != ')' || text.size() < open + 3 ||
          text.find_first_of("()", open + 1) != text.size() - 1) {
        CMMessage::putMessage(2011, getName(), item.c_str());
        good = false;
        continue;
      }
      f.base = CMString(text.substr(open + 1, text.size() - open - 2).c_str());
    }
    if (f.name.isEmpty() || text.find(')') < open) {
      CMMessage::putMessage(2011, getName(), item.c_str());
      good = false;
      continue;
    }
    uf_functions.push_back(f);
  }
  CDBuiltinCommand::store(row, value);
  return good;
}

void CDUpdateFunctionCommand::initialize() {
  CDBuiltinCommand::initialize();
  uf_functions.clear();
}

bool CDUpdateFunctionCommand::lists(const char *name) const {
  if (!name)
    return false;
  for (const CDUpdateFunction &f : uf_functions)
    if (std::strcmp(f.name.c_str(), name) == 0)
      return true;
  return false;
}
