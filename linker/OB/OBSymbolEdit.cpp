// Symbols changed by options: define gives a name an address or makes it an alias, delete
// hides definitions and drops references, rename gives new names, hide replaces local
// names by neutral ones.
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "DW/DWMain.h"
#include "OB/OBModel.h"
#include "OB/OBString.h"
#include "OB/OBSymbolList.h"
#include "OT/in_iopedit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <cstring>
#include <vector>

namespace {
using Entry = OBSymbolHash::Entry;

std::vector<CMPosition> positionsOf(Entry *group) {
  std::vector<CMPosition> out;
  for (Entry *e = group; e; e = e->nextSame) {
    checkInterrupt();
    if (!e->position)
      CM_INTERNAL_ERROR(7591, "Illegal position", "OBSymbolList::editSymbol()");
    out.push_back(e->position);
  }
  return out;
}

void markModule(const OBSymbol *s, uint8_t bit) {
  OBModule *m = OBModuleList::at(s->sy_module);
  if (!m)
    CM_INTERNAL_ERROR(7590, "Illegal pointer", "OBSymbolList::editSymbol()");
  m->md_editStatus |= bit;
}

void leaveUndefinedList(OBSymbolList &list, OBSymbol *s) {
  if (list.syl_undefined.findData(s))
    list.removeUndefSym(s);
}

bool isCancelName(const char *name) {
  if (std::strncmp(name, "$CNCL_", 6) != 0 || !name[6])
    return false;
  for (const char *p = name + 6; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p)))
      return false;
  return true;
}
} // namespace

int OBSymbolList::defineSymbolValue(Entry *group, const char *name, uint32_t value) {
  if (!group)
    CM_INTERNAL_ERROR(7595, "Illegal parameter", "OBSymbolList::defineSymbolValue()");
  CMPosition first = nullptr;
  for (CMPosition p : positionsOf(group)) {
    OBSymbol *s = at(p);
    if (s->isDeleted())
      continue;
    s->sy_status |= OB_SYM_DEFINE;
    markModule(s, OB_EDIT_DEFINE);
    if (!first) {
      first = p;
      s->sy_shndx = SHN_ABS;
      s->sy_valueLow = value;
      s->setValueHigh(0);
      s->sy_chain = nullptr;
      s->sy_linkStatus = 0;
    } else {
      s->sy_chain = first;
      s->sy_linkStatus = 1;
    }
    leaveUndefinedList(*this, s);
  }
  if (!first) {
    CMMessage::putMessage(2132, name, "define");
    return 0;
  }
  return 1;
}

int OBSymbolList::defineSymbol(Entry *group, const char *name, const char *other) {
  if (!group || !other)
    CM_INTERNAL_ERROR(7595, "Illegal parameter", "OBSymbolList::defineSymbol()");
  CMPosition target = nullptr;
  for (Entry *e = findDecodeSymbol(other); e && !target; e = e->nextSame) {
    const OBSymbol *s = at(e->position);
    if (!s->isDeleted() && s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON)
      target = e->position;
  }
  if (!target) {
    CMMessage::putMessage(2132, other, "define");
    return 0;
  }
  bool any = false;
  for (CMPosition p : positionsOf(group)) {
    OBSymbol *s = at(p);
    if (s->isDeleted())
      continue;
    s->sy_status |= OB_SYM_DEFINE;
    markModule(s, OB_EDIT_DEFINE);
    s->sy_chain = target;
    s->sy_linkStatus = 1;
    if (!any)
      syl_erDefinitions.addTail(group);
    any = true;
    leaveUndefinedList(*this, s);
  }
  if (!any) {
    CMMessage::putMessage(2132, name, "define");
    return 0;
  }
  return 1;
}

int OBSymbolList::deleteSymbolAt(CMPosition position) {
  OBSymbol *s = at(position);
  if (!s)
    CM_INTERNAL_ERROR(7595, "Illegal parameter", "OBSymbolList::deleteSymbolAt()");
  if (s->isDeleted() || (s->sy_status & OB_SYM_LOCALIZED) || s->sy_shndx == SHN_COMMON)
    return 0;
  if (s->sy_shndx != SHN_UNDEF) {
    // A definition is hidden: it becomes local and moves to the static hash.
    int from = s->getHashKind();
    s->sy_info = static_cast<uint8_t>(s->sy_info & 0x0F);
    s->sy_status |= OB_SYM_LOCALIZED;
    moveHash(position, from, s->getHashKind());
  } else {
    s->sy_status |= OB_SYM_DELETE;
    leaveUndefinedList(*this, s);
  }
  // Its debug information goes with it.
  return DWMain::instance().editDelete(s, nullptr) ? 1 : -1;
}

int OBSymbolList::deleteSymbol(int hashKind, const char *name, const char *moduleName) {
  if (!name || hashKind < 0 || hashKind > 3)
    CM_INTERNAL_ERROR(7595, "Illegal parameter", "OBSymbolList::deleteSymbol()");
  bool withModule = moduleName && *moduleName;
  if (withModule && !obModel().modules.findName(moduleName)) {
    CMMessage::putMessage(2130, "delete", moduleName);
    return 0;
  }
  Entry *group = findSymbolForOption(hashKind, name);
  bool changed = false;
  for (CMPosition p : positionsOf(group)) {
    OBSymbol *s = at(p);
    const OBModule *m = OBModuleList::at(s->sy_module);
    if (!m)
      CM_INTERNAL_ERROR(7590, "Illegal pointer", "OBSymbolList::deleteSymbol()");
    if (withModule && (!m->getName() || !*m->getName()))
      CM_INTERNAL_ERROR(7594, "Illegal name", "OBSymbolList::deleteSymbol()");
    if (withModule && m->compare(moduleName) != 0)
      continue;
    // A reference already bound to a definition keeps reaching it: the definition is
    // hidden, not removed (as for a reference bound inside its relocatable container).
    if (s->sy_shndx == SHN_UNDEF && s->sy_linkStatus && s->sy_chain)
      continue;
    int r = deleteSymbolAt(p);
    if (r < 0)
      return 0;
    if (r) {
      changed = true;
      markModule(s, OB_EDIT_DELETE);
    }
  }
  if (!changed) {
    CMMessage::putMessage(2132, name, "delete");
    return 0;
  }
  return 1;
}

int OBSymbolList::rename(uint32_t newNameIndex, CMPosition position) {
  OBSymbol *s = at(position);
  s->sy_status |= OB_SYM_RENAME;
  s->sy_name = newNameIndex;
  markModule(s, OB_EDIT_RENAME);
  return 1;
}

int OBSymbolList::rehash(uint32_t oldNameIndex, uint32_t newNameIndex, CMPosition position,
                         int hashKind) {
  OBSymbolHash *h = hash(hashKind);
  if (!h)
    CM_INTERNAL_ERROR(7590, "Hash List is not correct ", "OBSymbolList::rehash()");
  h->deleteSymbol(oldNameIndex, position);
  return h->setSymbol(newNameIndex, position) != nullptr;
}

int OBSymbolList::renameSymbol(int hashKind, const char *name, const char *newName,
                               const char *moduleName) {
  if (!name || !newName)
    CM_INTERNAL_ERROR(7595, "Illegal parameter", "OBSymbolList::renameSymbol()");
  if (std::strcmp(name, newName) == 0)
    return 1;
  Entry *group = findSymbolForOption(hashKind, name);
  std::vector<CMPosition> targets;
  for (CMPosition p : positionsOf(group)) {
    OBSymbol *s = at(p);
    const OBModule *m = OBModuleList::at(s->sy_module);
    if (!m)
      CM_INTERNAL_ERROR(7590, "Illegal pointer", "renameCheck()");
    if (s->isDeleted() || (moduleName && m->compare(moduleName) != 0))
      continue;
    targets.push_back(p);
  }
  if (targets.empty()) {
    CMMessage::putMessage(2132, name, "rename");
    return 0;
  }
  int64_t index = addName(newName);
  if (index < 0) {
    CMMessage::putMessage(3320);
    return 0;
  }
  for (CMPosition p : targets) {
    OBSymbol *s = at(p);
    uint32_t old = s->sy_name;
    int kind = s->getHashKind();
    // The debug information under the old name goes.
    if (hashKind == OB_HASH_GLOBAL && !DWMain::instance().editRename(s))
      return 0;
    if (!rehash(old, static_cast<uint32_t>(index), p, OB_HASH_ALL) ||
        !rehash(old, static_cast<uint32_t>(index), p, kind) ||
        !rename(static_cast<uint32_t>(index), p))
      return 0;
  }
  // The optimisation information of each module names the symbol or section anew.
  int mode = hashKind == OB_HASH_GLOBAL ? 1 : hashKind == OB_HASH_SECTION ? 0 : 2;
  std::vector<CMPosition> modules;
  for (CMPosition p : targets) {
    CMPosition module = at(p)->sy_module;
    if (std::find(modules.begin(), modules.end(), module) == modules.end())
      modules.push_back(module);
  }
  std::string from(name), to(newName);
  for (CMPosition module : modules)
    in_IOP_REN_Control(OBModuleList::at(module), from.c_str(), to.c_str(), mode);
  return 1;
}

int OBSymbolList::makeCancelSymbolName(CMString &name, uint32_t &counter) const {
  for (;;) {
    if (counter == 0xFFFFFFFFu) {
      name.empty();
      return 0;
    }
    ++counter;
    char text[32];
    std::snprintf(text, sizeof text, "$CNCL_%lu", static_cast<unsigned long>(counter));
    if (!findSymbol(OB_HASH_ALL, text)) {
      name = text;
      return 1;
    }
  }
}

int OBSymbolList::renameLocalsToCancelNames(bool rewriteInformation) {
  uint32_t counter = 0;
  for (CMPosition p = syl_symbols.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSymbol *s = at(p);
    const char *name = s->getName();
    uint8_t t = s->getType();
    if (s->getBinding() != STB_LOCAL || !name || !*name || s->isDeleted() ||
        !(t == STT_NOTYPE || t == STT_OBJECT || t == STT_FUNC || t == STT_BIT_SYMBOL) ||
        isCancelName(name))
      continue;
    CMString fresh;
    if (!makeCancelSymbolName(fresh, counter))
      return -1;
    int64_t index = addName(fresh.c_str());
    if (index < 0) {
      CMMessage::putMessage(3320);
      return -1;
    }
    uint32_t old = s->sy_name;
    std::string oldName(name);
    if (s->getHashKind() == OB_HASH_STATIC &&
        !rehash(old, static_cast<uint32_t>(index), p, OB_HASH_STATIC))
      return -1;
    if (!rehash(old, static_cast<uint32_t>(index), p, OB_HASH_ALL) ||
        !rename(static_cast<uint32_t>(index), p))
      return -1;
    if (rewriteInformation)
      in_IOP_REN_Control(OBModuleList::at(s->sy_module), oldName.c_str(), fresh.c_str(), 1);
    if (renameReferencesInVodFile(oldName.c_str(), p, rewriteInformation) < 0)
      return -1;
  }
  return 0;
}

int OBSymbolList::renameReferencesInVodFile(const char *oldName, CMPosition position,
                                            bool rewriteInformation) {
  OBSymbol *s = at(position);
  if (!oldName || !s)
    CM_INTERNAL_ERROR(7595, "Illegal parameter", "OBSymbolList::renameReferencesInVodFile()");
  const OBModule *module = OBModuleList::at(s->sy_module);
  if (!module || !module->md_container)
    return 0;
  std::vector<CMPosition> references;
  for (Entry *e = findSymbol(OB_HASH_GLOBAL, oldName); e; e = e->nextSame) {
    checkInterrupt();
    if (!e->position)
      CM_INTERNAL_ERROR(7591, "Illegal position", "OBSymbolList::renameReferencesInVodFile()");
    const OBSymbol *r = at(e->position);
    uint8_t type = r->getType();
    if (r->sy_shndx == SHN_UNDEF && !r->isDeleted() && !(type >= 3 && type <= 14) &&
        r->sy_chain == position)
      references.push_back(e->position);
  }
  for (CMPosition q : references) {
    OBSymbol *r = at(q);
    uint32_t old = r->sy_name;
    if (!rehash(old, s->sy_name, q, OB_HASH_ALL) || !rehash(old, s->sy_name, q, OB_HASH_GLOBAL) ||
        !rename(s->sy_name, q))
      return -1;
    if (rewriteInformation)
      in_IOP_REN_Control(OBModuleList::at(r->sy_module), oldName, s->getName(), 1);
  }
  return 0;
}
