// Renames restricted to one module, for the renaming of library members' symbols and
// sections (lib_rename).
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OT/in_iopedit.h"

#include <cstring>
#include <string>
#include <vector>

int OBSymbolList::renameSymbolInModule(int hashKind, const char *name, const char *newName,
                                       CMPosition module, std::vector<CMPosition> *renamed) {
  if (!name || !newName)
    CM_INTERNAL_ERROR(7595, "Illegal parameter", "OBSymbolList::renameSymbolInModule()");
  OBModule *m = OBModuleList::at(module);
  if (!m)
    CM_INTERNAL_ERROR(7590, "Illegal pointer", "renameCheck()");
  if (std::strcmp(name, newName) == 0)
    return 0;
  // The module's symbols lie together in the list.
  std::vector<CMPosition> targets;
  CMPosition p = m->md_firstSymbol;
  for (uint32_t i = 0; p && i < m->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    const OBSymbol *s = at(p);
    if (!s->isDeleted() && s->getHashKind() == hashKind && s->getName() &&
        std::strcmp(s->getName(), name) == 0)
      targets.push_back(p);
  }
  if (targets.empty())
    return 0;
  int64_t index = addName(newName);
  if (index < 0) {
    CMMessage::putMessage(3320);
    return -1;
  }
  for (CMPosition t : targets) {
    OBSymbol *s = at(t);
    uint32_t old = s->sy_name;
    if (!rehash(old, static_cast<uint32_t>(index), t, OB_HASH_ALL) ||
        !rehash(old, static_cast<uint32_t>(index), t, hashKind) ||
        !rename(static_cast<uint32_t>(index), t))
      return -1;
    if (renamed)
      renamed->push_back(t);
  }
  std::string from(name), to(newName);
  in_IOP_REN_Control(m, from.c_str(), to.c_str(), hashKind == OB_HASH_GLOBAL ? 1 : 2);
  return static_cast<int>(targets.size());
}

bool OBSectionList::renameSectionModule(const char *from, const char *to, CMPosition module,
                                        uint16_t machine) {
  if (!from || !to || !module)
    CM_INTERNAL_ERROR(7543, "Illegal parameter", "OBSectionList::renameSectionModule()");
  CMPosition oldPos = findListNoAster(from);
  if (!oldPos) {
    CMMessage::putMessage(2132, from, "lib_rename");
    return false;
  }
  for (const char *name : {from, to})
    if (isRequiredReservedName(machine, name)) {
      CMMessage::putMessage(2134, name);
      return false;
    }
  // The module's pieces may lie in any section of the old name.
  std::vector<std::pair<OBSection *, OBSectionSub *>> moved;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    OBSection *s = at(p);
    if (s->compareNoAster(from) != 0)
      continue;
    for (CMPosition q = s->getHeadPosition(); q; q = q->next) {
      checkInterrupt();
      auto *piece = static_cast<OBSectionSub *>(q->data);
      if (piece->ss_module == module)
        moved.emplace_back(s, piece);
    }
  }
  if (moved.empty()) {
    CMMessage::putMessage(2132, from, "lib_rename");
    return false;
  }
  // The pieces join the section of the new name, or a new one made like the old.
  CMPosition newPos = findListNoAster(to);
  if (!newPos) {
    newPos = createCopy(oldPos, to, false);
    if (!newPos) {
      CMMessage::putMessage(3320);
      return false;
    }
    OBSection *created = at(newPos);
    created->sb_size = 0;
    created->sc_objectSize = 0;
    created->sc_emptyState = 255;
  }
  OBSection *target = at(newPos);
  target->sb_status |= 1u << 2; // renamed
  std::vector<OBSection *> sources;
  for (auto &m : moved) {
    checkInterrupt();
    OBSection *old = m.first;
    old->removeAt(old->find(m.second));
    if (!target->appendSectionSub(m.second)) {
      CMMessage::putMessage(3320);
      return false;
    }
    if (sources.empty() || sources.back() != old)
      sources.push_back(old);
  }
  for (CMPosition q = target->getHeadPosition(); q; q = q->next) {
    auto *piece = static_cast<OBSectionSub *>(q->data);
    piece->sb_name = target->sb_name;
    piece->sb_status |= 1u << 2;
  }
  forgetNameIndex();
  if (!obModel().symbols.renameSectionSymbolsInModule(from, to, module))
    return false;
  target->adjustAttribute();
  for (OBSection *old : sources) {
    if (old->isEmpty()) {
      removeAt(findData(old));
      delete old;
    } else {
      old->adjustAttribute();
    }
  }
  return true;
}
