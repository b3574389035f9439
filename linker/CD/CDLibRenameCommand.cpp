#include "CD/CDLibRenameCommand.h"

#include "CD/CDCommandTable.h"
#include "CD/CDCommandTree.h"
#include "CD/CDInputCommand.h"
#include "CD/CDSymbolEditCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DW/DWMain.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"

#include <cstdlib>
#include <cstring>

namespace {
enum { libRenameId = 83 };

std::string realPath(const char *path) {
  char *real = realpath(path, nullptr);
  std::string out = real ? real : "";
  std::free(real);
  return out;
}

const char *baseName(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Whether the module defines the name (not a common, not deleted).
bool definesInModule(const char *name, CMPosition module) {
  const OBModule *m = OBModuleList::at(module);
  CMPosition p = m ? m->md_firstSymbol : nullptr;
  for (uint32_t i = 0; p && i < m->md_symbolCount; ++i, p = p->next) {
    const OBSymbol *s = OBSymbolList::at(p);
    if (!s->isDeleted() && s->getHashKind() == OB_HASH_GLOBAL && s->sy_shndx != SHN_UNDEF &&
        s->sy_shndx != SHN_COMMON && s->getName() && std::strcmp(s->getName(), name) == 0)
      return true;
  }
  return false;
}

// Whether a section of the name holds a piece of the module.
bool moduleHasSection(const char *name, CMPosition module) {
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    OBSection *s = OBSectionList::at(p);
    if (s->compareNoAster(name) != 0)
      continue;
    for (CMPosition q = s->getHeadPosition(); q; q = q->next)
      if (static_cast<OBSectionSub *>(q->data)->ss_module == module)
        return true;
  }
  return false;
}
} // namespace

bool cdSameLibrary(const std::string &given, const char *path) {
  if (!path || given.empty())
    return false;
  if (given == path)
    return true;
  if (given.find('/') == std::string::npos && given == baseName(path))
    return true;
  std::string a = realPath(given.c_str()), b = realPath(path);
  return !a.empty() && a == b;
}

bool cdParseLibRenameEntries(const std::vector<CMString> &values,
                             std::vector<CDLibRenameEntry> &out) {
  bool ok = true;
  for (const CMString &value : values) {
    const std::string &text = value.str();
    size_t at = 0;
    while (at < text.size() || at == 0) {
      // <library>(<member>)(<pair>,...)
      size_t open = text.find('(', at);
      size_t close = open == std::string::npos ? open : text.find(')', open);
      size_t pairsOpen = close == std::string::npos ? close : close + 1;
      size_t pairsClose = pairsOpen < text.size() && text[pairsOpen] == '('
                              ? text.find(')', pairsOpen)
                              : std::string::npos;
      if (open == std::string::npos || open == at || close == open + 1 ||
          pairsClose == std::string::npos || pairsClose == pairsOpen + 1 ||
          (pairsClose + 1 < text.size() && text[pairsClose + 1] != ',') ||
          text.find('(', open + 1) < close) {
        CMMessage::putMessage(2011, "lib_rename", text.substr(at).c_str());
        ok = false;
        break;
      }
      CDLibRenameEntry entry;
      entry.library = text.substr(at, open - at);
      entry.member = text.substr(open + 1, close - open - 1);
      std::string inner = text.substr(pairsOpen + 1, pairsClose - pairsOpen - 1);
      for (size_t i = 0; i <= inner.size();) {
        size_t comma = inner.find(',', i);
        if (comma == std::string::npos)
          comma = inner.size();
        CDLibRenameEntry::Pair pair;
        std::string item = inner.substr(i, comma - i);
        if (cdSplitPair(item, pair.from, pair.to)) {
          entry.pairs.push_back(pair);
        } else {
          CMMessage::putMessage(2011, "lib_rename", item.c_str());
          ok = false;
        }
        i = comma + 1;
      }
      if (!entry.pairs.empty())
        out.push_back(entry);
      at = pairsClose + 2;
      if (pairsClose + 1 >= text.size())
        break;
    }
  }
  return ok;
}

CDLibRenameCommand &cdLibRename() {
  static CDLibRenameCommand command;
  return command;
}

bool CDLibRenameCommand::prepare(const CDCommandTree &commands, bool link) {
  lr_entries.clear();
  lr_renamed.clear();
  if (!link || !commands[libRenameId].isSpecified())
    return true;
  return cdParseLibRenameEntries(commands[libRenameId].values(), lr_entries);
}

const char *CDLibRenameCommand::findRename(const char *library, const char *member,
                                           const char *symbol) const {
  for (const CDLibRenameEntry &e : lr_entries) {
    if (e.member != member || !cdSameLibrary(e.library, library))
      continue;
    for (const CDLibRenameEntry::Pair &pair : e.pairs)
      if (pair.from == symbol)
        return pair.to.c_str();
  }
  return nullptr;
}

void CDLibRenameCommand::noteLibrary(const char *library, const std::vector<std::string> &members) {
  for (CDLibRenameEntry &e : lr_entries) {
    if (!cdSameLibrary(e.library, library))
      continue;
    e.libraryRead = true;
    for (const std::string &m : members)
      if (m == e.member)
        e.memberFound = true;
  }
}

int CDLibRenameCommand::renameInModule(CDLibRenameEntry::Pair &pair, CMPosition module,
                                       uint16_t machine) {
  OBModel &model = obModel();
  const char *from = pair.from.c_str(), *to = pair.to.c_str();
  if (pair.from == pair.to) {
    pair.done = true;
    return 1;
  }
  if (moduleHasSection(from, module)) {
    // A new name that a section of the member already has would merge two sections.
    if (model.symbols.findSymbolInModule(OB_HASH_SECTION, to, module)) {
      CMMessage::putMessage(2140, to, "lib_rename");
      return 0;
    }
    if (!model.sections.renameSectionModule(from, to, module, machine))
      return 0;
    pair.done = true;
    return 1;
  }
  if (definesInModule(from, module) && definesInModule(to, module)) {
    CMMessage::putMessage(2140, to, "lib_rename");
    return 0;
  }
  std::vector<CMPosition> positions;
  int count = model.symbols.renameSymbolInModule(OB_HASH_GLOBAL, from, to, module, &positions);
  if (count < 0)
    return 0;
  if (count > 0)
    pair.done = true;
  for (CMPosition p : positions)
    lr_renamed.push_back({p, pair.from});
  return 1;
}

int CDLibRenameCommand::applyToModules(const char *library, const char *member, CMPosition before) {
  if (lr_entries.empty())
    return 1;
  CMMainFrame *frame = CMMainFrame::current();
  uint16_t machine = frame ? frame->mf_machine : 0;
  int result = 1;
  for (CDLibRenameEntry &e : lr_entries) {
    if (e.member != member || !cdSameLibrary(e.library, library))
      continue;
    e.libraryRead = e.memberFound = e.memberLoaded = true;
    OBModuleList &modules = obModel().modules;
    for (CDLibRenameEntry::Pair &pair : e.pairs)
      for (CMPosition m = before ? before->next : modules.getHeadPosition(); m; m = m->next) {
        checkInterrupt();
        if (!renameInModule(pair, m, machine))
          result = 0;
      }
  }
  return result;
}

int CDLibRenameCommand::finish(const CDCommandTree &commands) {
  if (lr_entries.empty())
    return 1;
  // The libraries the link may read: the library option's, the environment's and those
  // an input names members of.
  std::vector<std::string> known;
  for (const CMString &name : commands[CD_LIBRARY].values())
    known.push_back(name.str());
  for (const char *variable : {"TLNK_LIBRARY1", "TLNK_LIBRARY2", "TLNK_LIBRARY3"})
    if (const char *value = std::getenv(variable))
      if (*value)
        known.push_back(value);
  for (const CDInputFile &in : commands.input().files())
    if (in.kind == 2)
      known.push_back(in.fileName.str());
  CMMessage::instance().setStopOnError(false);
  for (CDLibRenameEntry &e : lr_entries) {
    checkInterrupt();
    if (!e.libraryRead) {
      bool found = false;
      for (const std::string &k : known)
        found = found || cdSameLibrary(e.library, k.c_str()) || cdSameLibrary(k, e.library.c_str());
      if (!found)
        CMMessage::putMessage(2130, "lib_rename", e.library.c_str());
      continue;
    }
    if (!e.memberFound) {
      std::string item = e.library + "(" + e.member + ")";
      CMMessage::putMessage(2131, "lib_rename", item.c_str());
      continue;
    }
    if (!e.memberLoaded)
      continue;
    for (const CDLibRenameEntry::Pair &pair : e.pairs)
      if (!pair.done)
        CMMessage::putMessage(2132, pair.from.c_str(), "lib_rename");
  }
  int result = 1;
  for (const Renamed &r : lr_renamed)
    if (!DWMain::instance().editLibRename(OBSymbolList::at(r.symbol), r.oldName.c_str()))
      result = 0;
  // Errors queued above stop the link here.
  CMMessage::instance().setStopOnErrorWithList(true);
  return result;
}
