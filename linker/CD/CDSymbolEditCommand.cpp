#include "CD/CDSymbolEditCommand.h"

#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSymbolList.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {
enum { renameId = 3, deleteId = 4, defineId = 5, hideId = 8 };

// The comma-separated items of every value of the option.
std::vector<std::string> items(const CDCommandTree &commands, int id) {
  std::vector<std::string> out;
  if (!commands[id].isSpecified())
    return out;
  for (const CMString &value : commands[id].values()) {
    const std::string &text = value.str();
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find(',', at);
      if (end == std::string::npos)
        end = text.size();
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
  }
  return out;
}

bool parseHex(const std::string &text, uint32_t &value) {
  if (text.empty() || text.size() > 8)
    return false;
  value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return false;
    int d = std::tolower(static_cast<unsigned char>(c));
    value = value * 16 + static_cast<uint32_t>(std::isdigit(d) ? d - '0' : d - 'a' + 10);
  }
  return true;
}

int applyDefine(const std::string &item, OBSymbolList &symbols) {
  std::string name, value;
  if (!cdSplitPair(item, name, value)) {
    CMMessage::putMessage(2011, "define", item.c_str());
    return 0;
  }
  OBSymbolHash::Entry *group = symbols.findDecodeSymbol(name.c_str());
  if (!group) {
    CMMessage::putMessage(2132, name.c_str(), "define");
    return 0;
  }
  for (OBSymbolHash::Entry *e = group; e; e = e->nextSame) {
    const OBSymbol *s = OBSymbolList::at(e->position);
    if (!s->isDeleted() && s->sy_shndx != SHN_UNDEF) {
      CMMessage::putMessage(2140, name.c_str(), "define");
      return 0;
    }
  }
  // Hexadecimal digits are an address, a value beginning with a digit must be one, and
  // anything else names a symbol.
  uint32_t address;
  if (parseHex(value, address))
    return symbols.defineSymbolValue(group, name.c_str(), address);
  if (std::isdigit(static_cast<unsigned char>(value[0]))) {
    CMMessage::putMessage(2013, "define", value.c_str());
    return 0;
  }
  return symbols.defineSymbol(group, name.c_str(), value.c_str());
}
// A pair whose old name is a section's renames that section; a new name that a section
// symbol already has is refused.
// With a file, only the pieces of that file's modules move.
bool renameSection(const std::string &from, const std::string &to, const char *file,
                   OBSymbolList &symbols) {
  if (from == to)
    return true;
  OBSymbolHash *sectionSymbols = symbols.hash(OB_HASH_SECTION);
  if (sectionSymbols && sectionSymbols->findSymbol(to.c_str())) {
    CMMessage::putMessage(2140, to.c_str(), "rename");
    return false;
  }
  CMMainFrame *frame = CMMainFrame::current();
  uint16_t machine = frame ? frame->mf_machine : 0;
  if (file)
    return obModel().sections.renameSectionFile(from.c_str(), to.c_str(), file, machine);
  return obModel().sections.renameSectionAll(from.c_str(), to.c_str(), machine);
}
} // namespace

bool cdSplitPair(const std::string &item, std::string &left, std::string &right) {
  size_t eq = item.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == item.size())
    return false;
  left = item.substr(0, eq);
  right = item.substr(eq + 1);
  return right.find('=') == std::string::npos;
}

bool cdParseRenameEntries(const std::vector<CMString> &values, std::vector<CDRenameEntry> &out) {
  bool ok = true;
  auto addPair = [&](CDRenameEntry &entry, const std::string &item) {
    CDRenameEntry::Pair pair;
    if (!cdSplitPair(item, pair.from, pair.to)) {
      CMMessage::putMessage(2011, "rename", item.c_str());
      ok = false;
      return;
    }
    entry.pairs.push_back(pair);
  };
  for (const CMString &value : values) {
    const std::string &text = value.str();
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = text.find_first_of(",(", at);
      if (end == std::string::npos || text[end] == ',') {
        if (end == std::string::npos)
          end = text.size();
        CDRenameEntry entry;
        addPair(entry, text.substr(at, end - at));
        if (!entry.pairs.empty())
          out.push_back(entry);
        at = end + 1;
        continue;
      }
      // <file>(<pair>,...)
      size_t close = text.find(')', end);
      if (end == at || close == std::string::npos ||
          (close + 1 < text.size() && text[close + 1] != ',')) {
        CMMessage::putMessage(2011, "rename", text.substr(at).c_str());
        return false;
      }
      CDRenameEntry entry;
      entry.qualifier = text.substr(at, end - at);
      std::string inner = text.substr(end + 1, close - end - 1);
      for (size_t i = 0; i <= inner.size();) {
        size_t comma = inner.find(',', i);
        if (comma == std::string::npos)
          comma = inner.size();
        addPair(entry, inner.substr(i, comma - i));
        i = comma + 1;
      }
      if (!entry.pairs.empty())
        out.push_back(entry);
      at = close + 2;
    }
  }
  return ok;
}

namespace {
// The local symbols get cancel names. A relocatable or library output keeps the modules'
// optimisation information, so there hide refuses each module that carries it (a unit of
// an optimise kind other than 0) and hides nothing. Elsewhere the units' information is
// rewritten with the new names (the image forms for the optimiser that reads it; the
// assembler's units of kind 0 for the output that keeps them).
bool hideLocalSymbols(int form, OBSymbolList &symbols) {
  if (form == 1 || form == 3) {
    bool refused = false;
    for (CMPosition p = obModel().modules.getHeadPosition(); p; p = p->next) {
      const OBModule *module = OBModuleList::at(p);
      if (!module || std::none_of(module->md_iopUnits.begin(), module->md_iopUnits.end(),
                                  [](const OTUnit &unit) {
                                    return unit.optimizeKind != IOP_NO_GOPTIMIZE;
                                  }))
        continue;
      CMString name;
      module->getFullName(name);
      CMMessage::putMessage(2212, "hide", name.c_str());
      refused = true;
    }
    if (refused)
      return false;
  }
  return symbols.renameLocalsToCancelNames(form != 0 && form != 7) >= 0;
}
} // namespace

int cdApplySymbolEdits(const CDCommandTree &commands, OBSymbolList &symbols) {
  int result = 1;
  for (const std::string &item : items(commands, defineId)) {
    checkInterrupt();
    if (!applyDefine(item, symbols))
      result = 0;
  }
  std::vector<CDRenameEntry> renames;
  if (commands[renameId].isSpecified() && !cdParseRenameEntries(commands[renameId].values(), renames))
    result = 0;
  for (const CDRenameEntry &entry : renames)
    for (const CDRenameEntry::Pair &pair : entry.pairs) {
      checkInterrupt();
      const char *module = entry.qualifier.empty() ? nullptr : entry.qualifier.c_str();
      if (obModel().sections.findListNoAster(pair.from.c_str())) {
        if (!renameSection(pair.from, pair.to, module, symbols))
          result = 0;
      } else if (!symbols.renameSymbol(OB_HASH_GLOBAL, pair.from.c_str(), pair.to.c_str(),
                                       module)) {
        result = 0;
      }
    }
  for (const std::string &item : items(commands, deleteId)) {
    checkInterrupt();
    if (item.empty()) {
      CMMessage::putMessage(2011, "delete", item.c_str());
      result = 0;
    } else if (!symbols.deleteSymbol(OB_HASH_GLOBAL, item.c_str(), nullptr)) {
      result = 0;
    }
  }
  if (commands[hideId].isSpecified() && !hideLocalSymbols(commands.form().getValue(), symbols))
    result = 0;
  return result;
}
