// Binding of references to definitions, commons, duplicate and undefined symbols, and the
// weak-to-global change.
#include "CM/CMInterrupt.h"
#include "DW/DWMain.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <vector>

namespace {
using Entry = OBSymbolHash::Entry;

// Commons are neither definitions nor references here, so callers test SHN_COMMON on its own.
// SHN_ABS passes the test, which makes an absolute symbol a full definition.
bool isDefinition(const OBSymbol *s) {
  return s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON;
}
// Entry points count as functions. This matters beside commons: a common may merge with a data
// definition, but checkDuplicateSymbol reports it as an error next to a function.
bool isFunctionType(const OBSymbol *s) {
  return s->getType() == STT_FUNC || s->getType() == STT_ENTRY_POINT;
}
CMString moduleName(const OBSymbol *s) {
  CMString name;
  if (OBModule *m = OBModuleList::at(s->sy_module))
    m->getFullName(name);
  else
    CM_INTERNAL_ERROR(7591, "Illegal position", "OBSymbolList::outputDuplicateMessage()");
  return name;
}
CMString shownName(const OBSymbol *s) {
  return decodeSymbolName(s->getName(), s->getManglingKind());
}
// The two fields form a pair: getEDSymbol tests the status before it follows the chain, while
// getOther tests the chain alone. Change both together.
void link(OBSymbol *s, CMPosition target) {
  s->sy_chain = target;
  s->sy_linkStatus = 1;
}
} // namespace

// True when a reference is already bound to a symbol whose module has the same non-null
// md_container. solveEDERSymbol leaves such references out of firstER, so they do not by
// themselves put a name on the undefined list or promote a weak definition.
bool OBSymbolList::isResolvedInOwnVodFile(const OBSymbol *s) {
  if (!s->sy_linkStatus || !s->sy_chain)
    return false;
  OBModule *mine = OBModuleList::at(s->sy_module);
  OBModule *theirs = OBModuleList::at(at(s->sy_chain)->sy_module);
  return mine && theirs && mine->md_container && mine->md_container == theirs->md_container;
}

// Maps a symbol to its definition in a single hop. A symbol with a section index, or of type 3 to
// 14 even if undefined, is its own answer. Null means the reference is not bound, so callers have
// to test for it.
OBSymbol *OBSymbolList::getEDSymbol(OBSymbol *s) const {
  if (!s)
    return nullptr;
  if ((s->getType() >= 3 && s->getType() <= 14) || s->sy_shndx != SHN_UNDEF)
    return s;
  if (!s->sy_linkStatus)
    return nullptr;
  OBSymbol *ed = at(s->sy_chain);
  if (!ed)
    CM_INTERNAL_ERROR(7098, "Illegal pointer", "OBSymbolList::getEDSymbol()");
  return ed;
}

// Only the table entry moves. The position stays the same, so links that hold it in sy_chain still
// work. Both callers collect positions first and call this after their walk, because it changes
// the groups being walked.
void OBSymbolList::moveHash(CMPosition pos, int from, int to) {
  OBSymbol *s = at(pos);
  if (OBSymbolHash *h = hash(from))
    h->deleteSymbol(s->sy_name, pos);
  if (OBSymbolHash *h = hash(to))
    h->setSymbol(s->sy_name, pos);
}

int OBSymbolList::createUndefList() {
  syl_undefined.removeAll();
  return 1;
}

CMPosition OBSymbolList::findBssPieceOfModule(CMPosition module) const {
  OBModel &m = obModel();
  CMPosition sp = m.sections.findListNoAster(".bss");
  if (!sp)
    return nullptr;
  OBSection *bss = OBSectionList::at(sp);
  // The section keeps its own list of pieces, but sy_piece holds positions of m.pieces. The match
  // is therefore looked up again there instead of returning p.
  for (CMPosition p = bss->getHeadPosition(); p; p = p->next) {
    auto *piece = static_cast<OBSectionSub *>(p->data);
    if (piece->ss_module == module)
      return m.pieces.find(piece);
  }
  return nullptr;
}

// Every module with commons gets a ".bss" piece of its own, with its section symbol.
static void prepareCommonBss(OBSymbolList &symbols) {
  OBModel &m = obModel();
  for (CMPosition mp = m.modules.getHeadPosition(); mp; mp = mp->next) {
    checkInterrupt();
    OBModule *mod = OBModuleList::at(mp);
    bool commons = false;
    CMPosition sp = mod->md_firstSymbol;
    // A module's symbols are a run of md_symbolCount list entries from md_firstSymbol on. The scan
    // ends at the first common that is not deleted.
    for (uint32_t i = 0; sp && i < mod->md_symbolCount && !commons; ++i, sp = sp->next)
      commons = OBSymbolList::at(sp)->sy_shndx == SHN_COMMON && !OBSymbolList::at(sp)->isDeleted();
    // A piece made by an earlier call is found again here, so a repeated run does not add a second
    // one for the same module.
    if (!commons || symbols.findBssPieceOfModule(mp))
      continue;
    OBSectionParam param;
    param.type = 8;
    param.flags = 3;
    param.alignment = 1;
    CMPosition pp = m.pieces.create(".bss", &param);
    if (!pp) {
      CMMessage::putMessage(3320);
      return;
    }
    OBSectionSub *piece = OBSectionSubList::at(pp);
    // findBssPieceOfModule matches on ss_module. Without it, neither the test above nor
    // allocateCommonSymbol would find this piece.
    piece->ss_module = mp;
    CMPosition secPos = m.sections.findListNoAster(".bss");
    if (!secPos)
      secPos = m.sections.createBss();
    OBSection *bss = OBSectionList::at(secPos);
    bss->appendSectionSub(piece);
    CMPosition symbol = symbols.addSymbolInModule(STT_SECTION, ".bss", mp, pp, nullptr);
    if (OBSymbol *s = OBSymbolList::at(symbol)) {
      s->sy_shndx = 1;
      s->sy_sectionKind = 0;
    }
  }
}

// Turns a common into a ".bss" definition at the end of its module's piece. The piece has to exist
// by now, which is why prepareCommonBss runs first; without one, the symbol's own piece is tried.
// Returns 0 when the piece or its section cannot grow.
int OBSymbolList::allocateCommonSymbol(CMPosition pos) {
  OBSymbol *s = at(pos);
  CMPosition pp = findBssPieceOfModule(s->sy_module);
  if (!pp)
    pp = s->sy_piece;
  OBSectionSub *piece = OBSectionSubList::at(pp);
  if (!piece)
    CM_INTERNAL_ERROR(7581, "Illegal position", "OBSymbolList::allocateCommonSymbol()");
  s->sy_piece = pp;
  s->sy_shndx = 1;
  s->sy_sectionKind = 0;
  // The size also serves as the alignment, and 1 replaces a size of 0 to avoid dividing by zero.
  // With a piece of 10 bytes and a common of 4, the value is (10 + 3) / 4 * 4 = 12, the end is 16
  // and the piece grows by 6.
  uint32_t a = s->sy_size ? s->sy_size : 1;
  uint64_t value = (uint64_t(piece->sb_size) + a - 1) / a * a;
  uint64_t end = value + s->sy_size;
  // The sums are made in 64 bits so that an end beyond the 32-bit range is noticed before the
  // values are narrowed.
  if (end > 0xFFFFFFFFu) {
    CMMessage::putMessage(3103, ".bss");
    return 0;
  }
  uint32_t grown = static_cast<uint32_t>(end) - piece->sb_size;
  s->sy_valueLow = static_cast<uint32_t>(value);
  s->setValueHigh(0);
  piece->sb_size = static_cast<uint32_t>(end);
  // The section keeps a size of its own, so it has to grow by the same amount as the piece,
  // alignment padding included.
  if (piece->ss_section && !piece->ss_section->addSize(grown)) {
    CMMessage::putMessage(3103, ".bss");
    return 0;
  }
  return 1;
}

// Handles each name group of the global table in two passes: the first picks the definition, the
// second links the other symbols to it. Form 1 leaves commons as commons; the other forms place
// one in ".bss" when no data definition exists. Returns 0 only when that placement fails.
int OBSymbolList::solveEDERSymbol(int form, int weakSolver) {
  if (form != 1)
    prepareCommonBss(*this);
  OBSymbolHash *h = syl_hash[OB_HASH_GLOBAL].get();
  if (!h)
    return 1;
  std::vector<OBSymbol *> mismatches;
  for (OBSymbolHash::GroupWalk walk(*h); Entry *g = walk.next();) {
    checkInterrupt();
    Entry *firstCommon = nullptr, *dataDef = nullptr, *firstER = nullptr;
    CMPosition ed = nullptr;
    bool functionDef = false;
    for (Entry *e = g; e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->isDeleted())
        continue;
      if (s->sy_shndx == SHN_COMMON) {
        if (!firstCommon)
          firstCommon = e;
      } else if (isDefinition(s)) {
        // Each function definition overwrites ed, but only the first data definition does. A
        // definition at the head of the group overrides both further down.
        if (isFunctionType(s)) {
          ed = e->position;
          functionDef = true;
        } else if (!dataDef) {
          dataDef = e;
          ed = e->position;
        }
      } else if (!firstER && !isResolvedInOwnVodFile(s) &&
                 !(weakSolver == 2 && s->getBinding() == STB_WEAK)) {
        // A set firstER has two effects later: the name goes to the undefined list if nothing
        // defines it, and a weak data definition becomes global. With weakSolver 2, weak
        // references do not count here; changeWeakToGlobal settles them for its forms.
        firstER = e;
      }
    }
    if (!dataDef && firstCommon) {
      if (form != 1 && !allocateCommonSymbol(firstCommon->position))
        return 0;
      dataDef = firstCommon;
      // A function found in the group stays the target of the references, even though the common
      // now counts as the data definition.
      if (!functionDef)
        ed = firstCommon->position;
    }
    OBSymbol *head = at(g->position);
    if (!head->isDeleted() && isDefinition(head)) {
      ed = g->position;
      if (!isFunctionType(head))
        dataDef = g;
    }
    // Only the first open reference is recorded, so a walk adds one symbol per name.
    // checkUndefSymbol finds the others again through the name's hash group.
    if (!dataDef && !functionDef && !firstCommon) {
      if (firstER)
        syl_undefined.addTail(at(firstER->position));
      continue;
    }
    uint32_t dataSize = dataDef ? at(dataDef->position)->sy_size : 0;
    uint32_t commonSize = firstCommon ? at(firstCommon->position)->sy_size : 0;
    for (Entry *e = g; e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->isDeleted())
        continue;
      // In form 1 the later commons keep SHN_COMMON and point to the first common, not to ed. They
      // take its size too.
      if (s->sy_shndx == SHN_COMMON && form == 1 && e != firstCommon) {
        if (s->sy_size != commonSize)
          mismatches.push_back(s);
        s->sy_size = commonSize;
        link(s, firstCommon->position);
      } else if (s->sy_shndx == SHN_COMMON && form != 1 && e != dataDef) {
        // The size of the chosen definition wins, not the largest. With commons of 4 and then 8
        // bytes and no data definition, the first is placed with 4 bytes; the second is noted as a
        // mismatch, cut to 4 and linked to the first.
        if (s->sy_size != dataSize)
          mismatches.push_back(s);
        s->sy_size = dataSize;
        link(s, dataDef->position);
        // The merged common is now a plain reference, which checkDuplicateSymbol skips when it
        // counts.
        s->sy_shndx = SHN_UNDEF;
      } else if (s->sy_shndx == SHN_UNDEF && !s->sy_linkStatus && ed) {
        // References that already have a link keep it, so an earlier binding is not replaced.
        link(s, ed);
      }
      // A weak data definition (or weak common) that others refer to becomes global.
      if (e == dataDef && firstER && s->getBinding() == STB_WEAK)
        s->sy_info = static_cast<uint8_t>((STB_GLOBAL << 4) | s->getType());
    }
  }
  for (OBSymbol *s : mismatches)
    CMMessage::putMessage(1324, shownName(s).c_str(), moduleName(s).c_str());
  return 1;
}

// Library members that define undefined names are loaded by solveLibrarySymbol
// (OBSymbolLibrary.cpp); the names that stay undefined are reported by checkUndefSymbol.

int OBSymbolList::checkDuplicateSymbol() {
  OBSymbolHash *h = syl_hash[OB_HASH_GLOBAL].get();
  if (!h)
    return 1;
  std::vector<CMPosition> localized;
  for (OBSymbolHash::GroupWalk walk(*h); Entry *g = walk.next();) {
    checkInterrupt();
    // C counts commons. Among the definitions that are not local, W counts the weak ones, S the
    // others and F the functions, weak or not. The verdict on one symbol depends on the totals of
    // its whole group, hence the separate loop below.
    unsigned C = 0, W = 0, S = 0, F = 0;
    for (Entry *e = g; e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->isDeleted() || s->sy_shndx == SHN_UNDEF)
        continue;
      if (s->sy_shndx == SHN_COMMON) {
        ++C;
        continue;
      }
      if (s->getBinding() == STB_LOCAL)
        continue;
      if (s->getBinding() == STB_WEAK)
        ++W;
      else
        ++S;
      if (isFunctionType(s))
        ++F;
    }
    bool firstStrong = true;
    for (Entry *e = g; e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->isDeleted() || s->sy_shndx == SHN_UNDEF || s->getBinding() == STB_LOCAL)
        continue;
      bool error = false, warning = false;
      if (s->sy_shndx == SHN_COMMON) {
        // A common beside one strong data definition passes without a message, since the two can
        // merge. Beside a function, or beside two strong definitions, it is an error.
        error = F > 0 || S > 1;
      } else if (s->getBinding() != STB_WEAK) {
        // With S = 2 both strong symbols get message 2300, but only the second is queued to become
        // local, so one global definition remains for the name.
        if (S > 1) {
          error = true;
          if (!firstStrong)
            localized.push_back(e->position);
          firstStrong = false;
        } else if (C > 0 && F > 0) {
          error = true;
        } else {
          warning = W > 0;
        }
      } else {
        // A weak definition gives way without an error. It is only warned about, when a strong
        // one, a common or a second weak one shares the name.
        warning = S > 0 || C > 0 || W > 1;
      }
      if (error)
        CMMessage::putMessage(2300, shownName(s).c_str(), moduleName(s).c_str());
      else if (warning && s->getManglingKind() <= 3)
        CMMessage::putMessage(1320, shownName(s).c_str(), moduleName(s).c_str());
    }
  }
  // Done after the walk because moveHash changes the global table. Keeping just the type bits
  // leaves a binding of 0, which is STB_LOCAL; the symbol is not deleted, and DWMain is told about
  // the change.
  for (CMPosition p : localized) {
    OBSymbol *s = at(p);
    s->sy_info = static_cast<uint8_t>(s->getType());
    moveHash(p, OB_HASH_GLOBAL, OB_HASH_STATIC);
    DWMain::instance().duplicateDelete(s);
  }
  return 1;
}

// Only reports: the result is 1 even when names are undefined, so a caller cannot tell from it
// whether any were found.
int OBSymbolList::checkUndefSymbol(int form) {
  if (syl_undefined.isEmpty())
    return 1;
  CMMessage &messages = CMMessage::instance();
  // Off while the loop runs. It is turned on again after the loop and also just before the
  // internal error inside it, so keep this in step when adding another exit.
  messages.setStopOnErrorWithList(false);
  OBSymbolHash *h = syl_hash[OB_HASH_GLOBAL].get();
  for (CMPosition u = syl_undefined.getHeadPosition(); u; u = u->next) {
    checkInterrupt();
    OBSymbol *record = CMList<OBSymbol>::getAt(u);
    CMString name = shownName(record);
    if (form == 1) {
      CMMessage::putMessage(1160, name.c_str());
      continue;
    }
    // Modules that share a container are reported once per name; a module without a container is
    // reported for each of its entries. Three referring modules, two of them in one container,
    // give two messages.
    std::vector<const void *> containers;
    for (Entry *e = h ? h->findSymbol(record->getName()) : nullptr; e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->isDeleted())
        continue;
      OBModule *m = OBModuleList::at(s->sy_module);
      if (!m) {
        messages.setStopOnErrorWithList(true);
        CM_INTERNAL_ERROR(7591, "Illegal position", "OBSymbolList::checkUndefSymbol()");
      }
      if (m->md_container) {
        bool seen = false;
        for (const void *c : containers)
          seen |= c == m->md_container;
        if (seen)
          continue;
        containers.push_back(m->md_container);
      }
      CMString module;
      m->getFullName(module);
      CMMessage::putMessage(2310, name.c_str(), module.c_str());
    }
  }
  messages.setStopOnErrorWithList(true);
  return 1;
}

// Marks group signature symbols that have neither a link nor a piece. Only the delete flag is set
// and the entries stay in the table, so later walks still meet them and must test isDeleted.
void OBSymbolList::deleteUnplacedGroupSignatures(int hashKind, int form) {
  if ((form != 0 && form != 7 && form != 5 && form != 6) || !syl_hasGroupSignatures)
    return;
  OBSymbolHash *h = hash(hashKind);
  if (!h)
    return;
  for (OBSymbolHash::GroupWalk walk(*h); Entry *g = walk.next();)
    for (Entry *e = g; e; e = e->nextSame) {
      checkInterrupt();
      OBSymbol *s = at(e->position);
      if (!s->isDeleted() && !s->sy_linkStatus && s->sy_groupSignature && !s->sy_piece)
        s->sy_status |= OB_SYM_DELETE;
    }
}

void OBSymbolList::changeWeakToGlobal(int form, int weakSolver) {
  // Without a weak symbol no group changes.
  if ((form != 0 && form != 4 && form != 5 && form != 6 && form != 7) || !syl_hasWeakSymbols)
    return;
  OBSymbolHash *h = syl_hash[OB_HASH_GLOBAL].get();
  if (!h)
    return;
  // Symbols to be made local are collected here and moved after the walk, since moveHash would
  // alter the groups under it.
  std::vector<CMPosition> toLocal;
  auto setBinding = [](OBSymbol *s, uint8_t b) {
    s->sy_info = static_cast<uint8_t>((b << 4) | s->getType());
  };
  for (OBSymbolHash::GroupWalk walk(*h); Entry *g = walk.next();) {
    checkInterrupt();
    if (weakSolver == 2) {
      CMPosition G = nullptr, W = nullptr, firstWeak = nullptr;
      bool anyWeak = false;
      for (Entry *e = g; e; e = e->nextSame) {
        OBSymbol *s = at(e->position);
        if (s->isDeleted())
          continue;
        // Commons count in this branch. The branch for other weakSolver values uses isDefinition,
        // which leaves them out.
        bool defOrCommon = s->sy_shndx != SHN_UNDEF;
        if (s->getBinding() == STB_GLOBAL && defOrCommon && !G)
          G = e->position;
        if (s->getBinding() == STB_WEAK) {
          anyWeak = true;
          if (!firstWeak)
            firstWeak = e->position;
          if (defOrCommon && !W)
            W = e->position;
        }
      }
      if (!anyWeak)
        continue;
      // The order of preference is a global definition, the first weak definition, then the first
      // weak reference. With a weak definition A and a weak reference B, A becomes global and B is
      // linked to A.
      CMPosition target = G ? G : W ? W : firstWeak;
      if (!G && W)
        setBinding(at(W), STB_GLOBAL);
      // Nothing defines the name, so its first weak reference becomes an absolute global of value
      // 0. Its old link and piece are cleared because it is now a definition itself.
      if (!G && !W) {
        OBSymbol *f = at(firstWeak);
        setBinding(f, STB_GLOBAL);
        f->sy_shndx = SHN_ABS;
        f->sy_valueLow = 0;
        f->setValueHigh(0);
        f->sy_chain = nullptr;
        f->sy_linkStatus = 0;
        f->sy_piece = nullptr;
      }
      // Only symbols that are still weak are linked, weak definitions included. A strong reference
      // keeps the link it has.
      for (Entry *e = g; e; e = e->nextSame) {
        OBSymbol *s = at(e->position);
        if (s->getBinding() == STB_WEAK && e->position != target)
          link(s, target);
      }
      continue;
    }
    bool global = false, anyWeak = false;
    for (Entry *e = g; e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->isDeleted() || !isDefinition(s))
        continue;
      global |= s->getBinding() == STB_GLOBAL;
      anyWeak |= s->getBinding() == STB_WEAK;
    }
    if (!anyWeak)
      continue;
    // Starts as true when a global definition exists, and then all weak definitions become local.
    // Otherwise the first one that is not deleted turns global: with weak A and B, A is promoted
    // and B goes to the static table.
    bool promoted = global;
    for (Entry *e = g; e; e = e->nextSame) {
      OBSymbol *s = at(e->position);
      if (s->getBinding() != STB_WEAK || !isDefinition(s))
        continue;
      if (!promoted && !s->isDeleted()) {
        setBinding(s, STB_GLOBAL);
        promoted = true;
      } else {
        toLocal.push_back(e->position);
      }
    }
  }
  for (CMPosition p : toLocal) {
    setBinding(at(p), STB_LOCAL);
    moveHash(p, OB_HASH_GLOBAL, OB_HASH_STATIC);
  }
}
