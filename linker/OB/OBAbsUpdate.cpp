// The model operations of the absolute update: the original file's sections under their
// "_$OTA_" names and back, and the symbols of the update functions.
#include "CD/CDOriginalAbsCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSymbolCpuManage.h"
#include "OT/in_iopedit.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Every section of the module named `from` (with its pieces and its section symbols in
// that module) takes the name `to`; the sections of other modules keep theirs. False
// after message 3320.
bool OBSectionList::renameOriginalSections(const char *from, const char *to, CMPosition module) {
  if (!from || !to)
    CM_INTERNAL_ERROR(7543, "Illegal parameter", "OBSectionList::renameOriginalSections()");
  // Equal names count as success, and the sections do not get the renamed status.
  if (std::strcmp(from, to) == 0)
    return true;
  // Shared by all matching sections, so the new name enters the name table once, and not at all if
  // nothing matches.
  int64_t index = -1;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = at(p);
    OBSectionSub *first = s->firstPiece();
    // The module of the first piece decides for the whole section; a section without pieces is
    // passed over.
    if (s->compareNoAster(from) != 0 || !first || first->ss_module != module)
      continue;
    if (!renameOneSection(s, to, index))
      return false;
  }
  // Runs even when no section matched, since the module's section symbols are matched by their own
  // names. Its 0 or 1 becomes the result.
  return obModel().symbols.renameSectionSymbolsInModule(from, to, module);
}

// The section, and each of its pieces, takes the name (added to the names once, index -1
// until then) and the renamed status. False after message 3320.
bool OBSectionList::renameOneSection(OBSection *s, const char *to, int64_t &index) {
  // The assignment inside the condition adds the name on the first call only. A failure returns
  // before this section or its pieces have changed.
  if (index < 0 && (index = sl_names.addString(to)) < 0) {
    CMMessage::putMessage(3320);
    return false;
  }
  s->sb_name = static_cast<uint32_t>(index);
  // The name was changed in place, so an index built on the old names would no longer agree with
  // the list.
  forgetNameIndex();
  s->sb_status |= 1u << 2; // renamed
  for (CMPosition q = s->getHeadPosition(); q; q = q->next) {
    auto *piece = static_cast<OBSectionSub *>(q->data);
    piece->sb_name = static_cast<uint32_t>(index);
    piece->sb_status |= 1u << 2;
  }
  return true;
}

// Checks first, then collects, then renames, so a refusal with 2132 or 2134 leaves the model
// unchanged. Message 3320 can come midway, after some sections already have the new name.
bool OBSectionList::renameSectionAll(const char *from, const char *to, uint16_t machine) {
  if (!from || !to)
    CM_INTERNAL_ERROR(7543, "Illegal parameter", "OBSectionList::renameSectionAll()");
  if (!findListNoAster(from)) {
    CMMessage::putMessage(2132, from, "rename");
    return false;
  }
  for (const char *name : {from, to})
    if (isRequiredReservedName(machine, name)) {
      CMMessage::putMessage(2134, name);
      return false;
    }
  // The sections named `from` now; a section already named `to` is not among them.
  std::vector<OBSection *> renamed;
  // Each module is kept once, because the symbol pass walks all symbols of a module: pieces from
  // modules A, B, A give the list A, B. Pieces without a module are left out, as that pass stops
  // with an internal error when it finds no module.
  std::vector<CMPosition> modules;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = at(p);
    if (s->compareNoAster(from) != 0)
      continue;
    renamed.push_back(s);
    for (CMPosition q = s->getHeadPosition(); q; q = q->next) {
      CMPosition module = static_cast<OBSectionSub *>(q->data)->ss_module;
      if (module && std::find(modules.begin(), modules.end(), module) == modules.end())
        modules.push_back(module);
    }
  }
  int64_t index = -1;
  for (OBSection *s : renamed)
    if (!renameOneSection(s, to, index))
      return false;
  for (CMPosition module : modules)
    if (!obModel().symbols.renameSectionSymbolsInModule(from, to, module))
      return false;
  return true;
}

// The pieces of the modules named `file` leave the section `from` for a new section `to`;
// the rest stay. False after 2132 (no such section, or no piece of the file in it), 2134
// or 3320.
bool OBSectionList::renameSectionFile(const char *from, const char *to, const char *file,
                                      uint16_t machine) {
  if (!from || !to || !file)
    CM_INTERNAL_ERROR(7543, "Illegal parameter", "OBSectionList::renameSectionFile()");
  // Works on the single section this lookup returns, whereas renameSectionAll goes through every
  // section of the name.
  CMPosition oldPos = findListNoAster(from);
  if (!oldPos) {
    CMMessage::putMessage(2132, from, "rename");
    return false;
  }
  for (const char *name : {from, to})
    if (isRequiredReservedName(machine, name)) {
      CMMessage::putMessage(2134, name);
      return false;
    }
  OBSection *old = at(oldPos);
  // Matching pieces are gathered before any is moved, since unlinking them during the walk would
  // pull the list node from under the loop.
  std::vector<OBSectionSub *> moved;
  std::vector<CMPosition> modules;
  for (CMPosition q = old->getHeadPosition(); q; q = q->next) {
    checkInterrupt();
    auto *piece = static_cast<OBSectionSub *>(q->data);
    const OBModule *m = OBModuleList::at(piece->ss_module);
    if (!m || !m->getName() || std::strcmp(m->getName(), file) != 0)
      continue;
    moved.push_back(piece);
    if (std::find(modules.begin(), modules.end(), piece->ss_module) == modules.end())
      modules.push_back(piece->ss_module);
  }
  // A rename that matches no piece leaves the sections as they are.
  if (moved.empty()) {
    CMMessage::putMessage(2132, from, "rename");
    return false;
  }
  CMPosition newPos = createCopy(oldPos, to, false);
  if (!newPos) {
    CMMessage::putMessage(3320);
    return false;
  }
  OBSection *target = at(newPos);
  // Cleared before pieces arrive: sizes taken over from the old section would also count the
  // pieces that stay there.
  target->sb_size = 0;
  target->sc_objectSize = 0;
  target->sc_emptyState = 255;
  target->sb_status |= 1u << 2; // renamed
  for (OBSectionSub *piece : moved) {
    checkInterrupt();
    // Unlinked before the new section takes it, so a piece is never in two sections at once.
    old->removeAt(old->find(piece));
    if (!target->appendSectionSub(piece)) {
      CMMessage::putMessage(3320);
      return false;
    }
    piece->sb_status |= 1u << 2;
  }
  forgetNameIndex();
  for (CMPosition module : modules)
    if (!obModel().symbols.renameSectionSymbolsInModule(from, to, module))
      return false;
  target->adjustAttribute();
  // With three pieces of which two moved, the old section stays and its attributes are worked out
  // again from the one left. If all three moved, its node leaves the list first and then the
  // object is freed.
  if (old->isEmpty()) {
    removeAt(oldPos);
    delete old;
  } else {
    old->adjustAttribute();
  }
  return true;
}

// Returns 1 on success, also when no symbol matches, and 0 on failure. A module's symbols form one
// run in the list, starting at md_firstSymbol and md_symbolCount long, so the walk needs the count
// to avoid entering the next module's symbols.
int OBSymbolList::renameSectionSymbolsInModule(const char *from, const char *to, CMPosition module) {
  const OBModule *m = OBModuleList::at(module);
  if (!m)
    CM_INTERNAL_ERROR(7590, "Illegal pointer", "OBSymbolList::renameSectionSymbolsInModule()");
  int64_t index = -1;
  CMPosition p = m->md_firstSymbol;
  for (uint32_t i = 0; p && i < m->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    OBSymbol *s = at(p);
    if (s->getType() != STT_SECTION || std::strcmp(s->getName(), from) != 0)
      continue;
    if (index < 0 && (index = addName(to)) < 0) {
      CMMessage::putMessage(3320);
      return 0;
    }
    uint32_t old = s->sy_name;
    // Both hash tables are moved from the old name to the new one while the symbol still carries
    // the old; sy_name follows only when both have succeeded.
    if (!rehash(old, static_cast<uint32_t>(index), p, OB_HASH_ALL) ||
        !rehash(old, static_cast<uint32_t>(index), p, OB_HASH_SECTION))
      return 0;
    s->sy_name = static_cast<uint32_t>(index);
  }
  // A non-negative index means at least one symbol was renamed; otherwise this step is skipped.
  if (index >= 0) {
    std::string oldName(from), newName(to);
    in_IOP_REN_Control(const_cast<OBModule *>(m), oldName.c_str(), newName.c_str(), 0);
  }
  return 1;
}

// Looks through the symbols sharing a name in one of two ways. With otherModule set, the first one
// outside the original module is returned, whatever its binding or section, so an undefined
// reference counts too. Otherwise it must be a live global definition in the original module,
// commons excluded. Null means no match, no name or no hash table.
CMPosition OBSymbolList::getUpdateSymolPos(bool otherModule, const char *name,
                                          CMPosition originalModule) const {
  OBSymbolHash *all = hash(OB_HASH_ALL);
  if (!name || !all)
    return nullptr;
  for (OBSymbolHash::Entry *e = all->findSymbol(name); e; e = e->nextSame) {
    checkInterrupt();
    if (!e->position)
      CM_INTERNAL_ERROR(7146, "getSymbolPos==NULL", "OBSymbolList::getUpdateSymolPos()");
    const OBSymbol *s = at(e->position);
    if (otherModule) {
      if (s->sy_module != originalModule)
        return e->position;
      continue;
    }
    if (s->sy_module == originalModule && s->getBinding() == STB_GLOBAL &&
        s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON && !s->isDeleted())
      return e->position;
  }
  return nullptr;
}

// Goes from the given position to the end of the whole list, not of one module, so the starting
// point decides which symbols can be reached. Undefined references and commons keep their global
// binding.
void OBSymbolList::localizeUpdateFunctionSymbols(CMPosition position,
                                                 const CDUpdateFunctionCommand &functions) {
  for (CMPosition p = position; p; p = p->next) {
    checkInterrupt();
    OBSymbol *s = at(p);
    if (s->getBinding() == STB_GLOBAL && s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON &&
        functions.lists(s->getName()))
      s->sy_info = static_cast<uint8_t>(s->sy_info & 0x0F); // binding 0, local
  }
}

// Only sets a status bit on the symbols; none is removed here. A position without a module is
// ignored, unlike in renameSectionSymbolsInModule, where it is an internal error.
void obMarkFixedNameSymbolsQK500(CMPosition module) {
  static const char *const prefixes[] = {"__s", "__e", "__S", "__E"};
  static const char *const bases[] = {"__gp_data", "__ep_data", "__pc_data"};
  const OBModule *m = OBModuleList::at(module);
  if (!m)
    return;
  CMPosition p = m->md_firstSymbol;
  for (uint32_t i = 0; p && i < m->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    OBSymbol *s = OBSymbolList::at(p);
    // In the original file they hold the addresses they were given, not 0.
    if (s->getBinding() != STB_GLOBAL || s->getType() != STT_NOTYPE || s->sy_shndx != SHN_ABS)
      continue;
    const char *name = s->getName();
    bool base = false;
    for (const char *b : bases)
      base = base || std::strcmp(name, b) == 0;
    bool prefixed = false;
    for (const char *x : prefixes)
      prefixed = prefixed || std::strncmp(name, x, 3) == 0;
    // Three characters decide the prefix, so "__sdata" is marked. Of the bases, only "__ep_data"
    // begins with a listed prefix ("__e") and needs the exception; the other two would not match
    // anyway.
    if (prefixed && !base)
      s->sy_status |= OB_SYM_OPT_DELETE;
  }
}
