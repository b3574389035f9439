// From the symbol list to the output symbol table: which symbols are written and in which
// order, which symbol stands for left-out duplicates, the names of a relocatable output
// and the section indexes once the section headers are known.
#include "CD/CDCommandTree.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOSymbolManager.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBModel.h"
#include "OB/OBSymbolList.h"

#include <unordered_map>

using Entry = OBSymbolHash::Entry;

namespace {

bool isDefined(const OBSymbol *s) {
  return s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON;
}

bool isRelocatableForm(int form) {
  return form == 1 || form == 3;
}

// Calls visit(group head) for each name group of the hash, bucket by bucket.
template <class F> void forEachGroup(OBSymbolHash *h, F visit) {
  if (!h)
    return;
  for (OBSymbolHash::GroupWalk walk(*h); Entry *g = walk.next();) {
    checkInterrupt();
    visit(g);
  }
}

// The section a section symbol's piece lies in, null when none.
const OBSection *sectionOfSymbol(const OBSymbol *s) {
  const OBSectionSub *piece = s->sy_piece ? static_cast<const OBSectionSub *>(s->sy_piece->data)
                                          : nullptr;
  return piece ? piece->getSection() : nullptr;
}

// The first section symbol named like the section whose piece lies in it (sections may
// share a name), else the first of the name; internal error 5560 when none.
OBSymbol *sectionSymbolOf(const OBSymbolList &symbols, const OBSection *section,
                          const char *label) {
  Entry *e = symbols.findSymbol(OB_HASH_SECTION, section->getName());
  if (!e)
    CM_INTERNAL_ERROR(5560, "cannot find section", label);
  for (Entry *x = e; x; x = x->nextSame)
    if (sectionOfSymbol(OBSymbolList::at(x->position)) == section)
      return OBSymbolList::at(x->position);
  return OBSymbolList::at(e->position);
}

} // namespace

void OBSymbolList::createMissingSectionSymbols() {
  OBModel &m = obModel();
  // Each module's symbol added last ends that module's run of symbols, so the next one for
  // the module goes after it without walking the run again.
  std::unordered_map<CMPosition, CMPosition> lastAdded;
  auto fill = [&](OBSectionList &sections, OBSectionSubList &pieces, bool debug) {
    std::unordered_map<const OBSectionSub *, CMPosition> pieceAt;
    for (CMPosition piece = pieces.getHeadPosition(); piece; piece = piece->next)
      pieceAt.emplace(OBSectionSubList::at(piece), piece);
    for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      const OBSection *section = OBSectionList::at(p);
      const OBSectionSub *first = section->firstPiece();
      if (!first || (debug && !section->sb_size) || findSymbol(OB_HASH_SECTION, section->getName()))
        continue;
      auto found = pieceAt.find(first);
      CMPosition piece = found == pieceAt.end() ? nullptr : found->second;
      if (!piece || !first->ss_module)
        continue;
      auto last = lastAdded.find(first->ss_module);
      CMPosition pos = addSymbolInModule(STT_SECTION, section->getName(), first->ss_module, piece,
                                         last == lastAdded.end() ? nullptr : last->second);
      lastAdded[first->ss_module] = pos;
      OBSymbol *symbol = at(pos);
      symbol->sy_shndx = 1;
      symbol->sy_sectionKind = debug ? 1 : 0;
    }
  };
  fill(m.sections, m.pieces, false);
  fill(m.debugSections, m.debugPieces, true);
}

// A local symbol of the output table (section symbols are made apart).
static bool isOutputLocal(const OBSymbol *s) {
  return s->getBinding() == STB_LOCAL && s->getType() != STT_SECTION && !s->isDeleted();
}

uint32_t OBSymbolList::countLocalSymbols() const {
  uint32_t n = 0;
  for (CMPosition p = syl_symbols.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    n += isOutputLocal(at(p));
  }
  return n;
}

std::vector<OBSymbolLink> OBSymbolList::outputLocalSymbols() const {
  std::vector<OBSymbolLink> out;
  for (CMPosition p = syl_symbols.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    if (isOutputLocal(at(p)))
      out.push_back(p);
  }
  return out;
}

uint32_t OBSymbolList::countSectionSymbol() const {
  uint32_t n = 0;
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    n += !sectionSymbolOf(*this, OBSectionList::at(p), "countSectionSymbol()")->isDeleted();
  }
  return n;
}

uint32_t OBSymbolList::countDebugSectionSymbol() const {
  uint32_t n = 0;
  OBSectionList &sections = obModel().debugSections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *sec = OBSectionList::at(p);
    if (sec->sb_size)
      n += !sectionSymbolOf(*this, sec, "countDebugSectionSymbol()")->isDeleted();
  }
  return n;
}

// Name groups of the global hash with a symbol that passes the test.
template <class F> static uint32_t countGroups(OBSymbolHash *h, F test) {
  uint32_t n = 0;
  forEachGroup(h, [&](Entry *g) {
    for (Entry *e = g; e; e = e->nextSame)
      if (test(OBSymbolList::at(e->position))) {
        ++n;
        return;
      }
  });
  return n;
}

// The global definition the output table gives a name group: its first one.
static bool isOutputGlobal(const OBSymbol *s) {
  return s->getBinding() == STB_GLOBAL && isDefined(s) && !s->isDeleted();
}

uint32_t OBSymbolList::countGlobalSymbols() const {
  return countGroups(hash(OB_HASH_GLOBAL), isOutputGlobal);
}

uint32_t OBSymbolList::countWeakSymbols() const {
  uint32_t n = 0;
  forEachGroup(hash(OB_HASH_GLOBAL), [&](Entry *g) {
    for (Entry *e = g; e; e = e->nextSame) {
      const OBSymbol *s = at(e->position);
      n += s->getBinding() == STB_WEAK && isDefined(s) && !s->isDeleted();
    }
  });
  return n;
}

uint32_t OBSymbolList::countUndefinedSymbols() const {
  return countGroups(hash(OB_HASH_GLOBAL), [](const OBSymbol *s) {
    return s->getBinding() == STB_GLOBAL && s->sy_shndx == SHN_UNDEF && !s->isDeleted() &&
           !s->sy_chain;
  });
}

uint32_t OBSymbolList::countCommonSymbols() const {
  return countGroups(hash(OB_HASH_GLOBAL), [](const OBSymbol *s) {
    return s->getBinding() == STB_GLOBAL && s->sy_shndx == SHN_COMMON && !s->isDeleted() &&
           !s->sy_chain;
  });
}

uint32_t OBSymbolList::countOutputSymbols(int form) const {
  return countOutputSymbols(form, countLocalSymbols(), countGlobalSymbols());
}

uint32_t OBSymbolList::countOutputSymbols(int form, uint32_t locals, uint32_t globals) const {
  uint32_t n = locals + countSectionSymbol() + countDebugSectionSymbol() + globals;
  if (isRelocatableForm(form))
    n += countWeakSymbols() + countUndefinedSymbols() + countCommonSymbols();
  return n;
}

int OBSymbolList::addLocalSymbols(IOSymbolManager &manager,
                                  const std::vector<OBSymbolLink> &locals) {
  for (OBSymbolLink s : locals) {
    checkInterrupt();
    if (!manager.addSymbol(at(s)))
      return 0;
  }
  return 1;
}

int OBSymbolList::createSectionSymbol(IOSymbolManager &manager) {
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSymbol *s = sectionSymbolOf(*this, OBSectionList::at(p), "createSectionSymbol()");
    if (!s->isDeleted() && !manager.addSymbol(s))
      return 0;
  }
  return 1;
}

int OBSymbolList::createDebugSectionSymbol(IOSymbolManager &manager) {
  OBSectionList &sections = obModel().debugSections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *sec = OBSectionList::at(p);
    if (!sec->sb_size)
      continue;
    OBSymbol *s = sectionSymbolOf(*this, sec, "createDebugSectionSymbol()");
    if (!s->isDeleted() && !manager.addSymbol(s))
      return 0;
  }
  return 1;
}

int OBSymbolList::addGlobalSymbols(IOSymbolManager &manager) {
  // Their records, scattered over the blocks, need not be read again: they are global.
  int ok = 1;
  forEachGroup(hash(OB_HASH_GLOBAL), [&](Entry *g) {
    for (Entry *e = g; ok && e; e = e->nextSame) {
      if (isOutputGlobal(at(e->position))) {
        ok = manager.addGlobalSymbol(e->position);
        return;
      }
    }
  });
  return ok;
}

int OBSymbolList::addWeakSymbols(IOSymbolManager &manager) {
  int ok = 1;
  forEachGroup(hash(OB_HASH_GLOBAL), [&](Entry *g) {
    for (Entry *e = g; ok && e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->getBinding() == STB_WEAK && isDefined(s) && !s->isDeleted())
        ok = manager.addSymbol(s);
    }
  });
  return ok;
}

int OBSymbolList::addUndefinedSymbols(IOSymbolManager &manager) {
  int ok = 1;
  forEachGroup(hash(OB_HASH_GLOBAL), [&](Entry *g) {
    CMPosition representative = nullptr;
    for (Entry *e = g; ok && e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->getBinding() != STB_GLOBAL || s->sy_shndx != SHN_UNDEF || s->isDeleted())
        continue;
      if (representative)
        continue; // written as the group's first
      if (s->sy_chain) {
        // Bound to a definition: it and the rest are written as that definition.
        representative = s->sy_chain;
      } else {
        ok = manager.addSymbol(s);
        representative = e->position;
      }
    }
  });
  return ok;
}

int OBSymbolList::addCommonSymbols(IOSymbolManager &manager) {
  int ok = 1;
  forEachGroup(hash(OB_HASH_GLOBAL), [&](Entry *g) {
    CMPosition first = nullptr;
    for (Entry *e = g; ok && e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->getBinding() != STB_GLOBAL || s->sy_shndx != SHN_COMMON || s->isDeleted())
        continue;
      if (first)
        continue; // written as the first
      ok = manager.addSymbol(s);
      first = e->position;
    }
  });
  return ok;
}

int OBSymbolList::createOutputSymbolTable(IOSymbolManager &manager, int form, bool hasVersionData) {
  bool notes = obAttributeList().getNoteCount() != 0;
  // One walk over the symbols gives both the count and the locals; a global name has at
  // most one entry, so the room for the globals is taken by the count of names and they
  // enter the table as the walk over the names finds them.
  std::vector<OBSymbolLink> locals = outputLocalSymbols();
  OBSymbolHash *globalNames = hash(OB_HASH_GLOBAL);
  uint32_t capacity = countOutputSymbols(form, static_cast<uint32_t>(locals.size()),
                                         globalNames ? globalNames->groupCount() : 0) +
                      (hasVersionData ? 1 : 0) + (notes ? 1 : 0);
  if (!manager.allocateTable(capacity))
    return 0;
  if (!addLocalSymbols(manager, locals))
    return 0;
  if (!createSectionSymbol(manager) || !createDebugSectionSymbol(manager) ||
      !addGlobalSymbols(manager))
    return 0;
  if (isRelocatableForm(form) &&
      (!addWeakSymbols(manager) || !addUndefinedSymbols(manager) || !addCommonSymbols(manager)))
    return 0;
  if (hasVersionData)
    manager.createSymbolTableForSpecialSection(0, 0);
  if (notes)
    manager.createSymbolTableForSpecialSection(0, 1);
  CMMainFrame *frame = CMMainFrame::current();
  if (frame && frame->commands().investigate().checkRegistrationLevel("OUT", 1))
    manager.dump();
  return 1;
}

int OBSymbolList::setSymbolNamesForVod(OBString &strtab,
                                       const std::function<bool(const char *)> &isGroupName) {
  if (strtab.addString("") < 0)
    return 0;
  int ok = 1;
  forEachGroup(hash(OB_HASH_ALL), [&](Entry *g) {
    int64_t offset = -1;
    for (Entry *e = g; ok && e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      const char *name = s->getName();
      if (!name)
        name = "";
      if (s->isDeleted() && !isGroupName(name))
        continue;
      if (!*name) {
        s->sy_outputName = 0;
        continue;
      }
      if (offset < 0 && (offset = strtab.addString(name)) < 0) {
        ok = 0;
        return;
      }
      s->sy_outputName = static_cast<uint32_t>(offset);
    }
  });
  if (!ok)
    return 0;
  OBModel &m = obModel();
  return m.objectFiles.moveFileNames(names(), strtab);
}

int OBSymbolList::renewSectionID(const std::function<int(const char *)> &findSectionIndex) {
  return renewSectionIDBySection(
      [&](const OBSection *section) { return findSectionIndex(section->getName()); });
}

int OBSymbolList::renewSectionIDBySection(
    const std::function<int(const OBSection *)> &findSectionIndex) {
  // A module's symbols come together and mostly lie in one section: the last section's
  // index serves again.
  const OBSection *lastSection = nullptr;
  int lastIndex = -1;
  for (CMPosition p = syl_symbols.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSymbol *s = at(p);
    if (s->isDeleted() || s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_ABS ||
        s->sy_shndx == SHN_COMMON)
      continue;
    const OBSection *section = nullptr;
    if (s->sy_sectionKind == 0) {
      const OBSectionSub *piece = s->sy_piece ? OBSectionSubList::at(s->sy_piece) : nullptr;
      if (!piece)
        CM_INTERNAL_ERROR(5560, "cannot find section", "OBSymbolList::renewSectionID()");
      // A piece moved into RAM is found at its RAM partner, except by its section symbol.
      if (s->getType() != STT_SECTION && piece->sb_romSection == OB_ROMRAM_ROM &&
          piece->sb_ramPartner)
        piece = static_cast<const OBSectionSub *>(piece->sb_ramPartner);
      section = piece->getSection();
    } else if (s->sy_sectionKind == 1) {
      if (!s->sy_piece)
        continue;
      const OBSection *debug = OBSectionSubList::at(s->sy_piece)->getSection();
      if (!debug || !debug->sb_size)
        continue;
      section = debug;
    } else {
      continue;
    }
    if (section && section != lastSection) {
      lastSection = section;
      lastIndex = findSectionIndex(section);
    }
    int index = section ? lastIndex : -1;
    if (index < 0)
      CM_INTERNAL_ERROR(5560, "cannot find section", "OBSymbolList::renewSectionID()");
    s->sy_shndx = static_cast<uint16_t>(index);
  }
  return 1;
}
