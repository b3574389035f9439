// Symbol values after address assignment, names defined by option, and what references
// see through their ED/ER link.
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBString.h"
#include "OB/OBSymbolList.h"

#include <cstring>

namespace {
// The piece of a symbol of section kind 0 or 1; null for other kinds.
OBSectionSub *pieceOf(const OBSymbol *s) {
  if (s->sy_sectionKind > 1)
    return nullptr;
  return OBSectionSubList::at(s->sy_piece);
}
// A piece moved into its RAM partner stands for that partner, except for section symbols.
OBSectionSub *placedPiece(const OBSymbol *s, OBSectionSub *piece) {
  if (piece && piece->sb_romSection == OB_ROMRAM_ROM && s->getType() != STT_SECTION &&
      piece->sb_ramPartner)
    return static_cast<OBSectionSub *>(piece->sb_ramPartner);
  return piece;
}
// The delta may be negative: unsigned addition wraps, and the borrow reaches the high word. A
// value of 0x100000000 with a delta of -4 gives a low word of 0xFFFFFFFC and a high word of 0.
void add64(OBSymbol *s, int64_t delta) {
  uint64_t v = s->value64() + static_cast<uint64_t>(delta);
  s->sy_valueLow = static_cast<uint32_t>(v);
  s->setValueHigh(static_cast<uint32_t>(v >> 32));
}
} // namespace

// A linked reference answers with the section of the symbol it is bound to. A missing piece or
// section is an internal error and not a null result, so ask only for symbols that have a place.
OBSection *OBSymbol::getSection() const {
  const OBSymbol *s = this;
  if (sy_linkStatus) {
    s = OBSymbolList::at(sy_chain);
    if (!s) {
      CMMessage::internalError(7580, __FILE__, __LINE__, "Illegal pointer",
                               "OBSymbol::getSection()");
    }
  }
  if (sy_sectionKind > 1)
    CM_INTERNAL_ERROR(7580, "Illegal pointer", "OBSymbol::getSection()");
  OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
  if (!piece || !piece->getSection())
    CM_INTERNAL_ERROR(7580, "Illegal pointer", "OBSymbol::getSection()");
  return piece->getSection();
}

// An undefined symbol counts as function-like whatever its type, because the test comes before the
// type is read. A common does not, even with a function type.
bool OBSymbol::isFunctionLike() const {
  return sy_shndx == SHN_UNDEF ||
         (sy_shndx != SHN_COMMON && (getType() == STT_FUNC || getType() == STT_ENTRY_POINT));
}

bool OBSymbol::isLocalData() const {
  uint8_t t = getType();
  return getBinding() == STB_LOCAL && (t == 0 || t == 1 || t == 2 || t == STT_BIT_SYMBOL);
}

OBSectionSub *OBSymbol::getPlacedPiece() const {
  return placedPiece(this, pieceOf(this));
}

// Adds the address of the placed piece to the offset held in the value: 0x10 in a piece at 0x8000
// becomes 0x8010. The sum replaces the offset, so a second call would add the address again.
int OBSymbol::solveAbsFormSymValue() {
  if (sy_sectionKind > 1) {
    // A symbol dropped with its comdat group has no piece to take an address from, so its value
    // stays as it is.
    if (sy_comdatDropped)
      return 1;
    CM_INTERNAL_ERROR(7581, "Illegal position", "OBSymbol::solveAbsFormSymValue()");
  }
  OBSectionSub *piece = placedPiece(this, pieceOf(this));
  if (!piece)
    CM_INTERNAL_ERROR(7581, "Illegal position", "OBSymbol::solveAbsFormSymValue()");
  OBModule *m = OBModuleList::at(sy_module);
  // Symbols in an absolute piece of an FT_ABS module keep the value they came with; no address is
  // added.
  if (piece->sb_absolute && m && m->md_fileType == FT_ABS)
    return 1;
  add64(this, static_cast<int64_t>(piece->sb_address));
  return 1;
}

// Makes the value relative to the section, not to address 0. Offset 4 in a piece at 0x8100 of a
// section at 0x8000 becomes 0x104.
int OBSymbol::solveVodFormSymValue() {
  if (!sy_piece && sy_comdatDropped)
    return 1;
  if (sy_sectionKind > 1) {
    if (sy_comdatDropped)
      return 1;
    CM_INTERNAL_ERROR(7581, "Illegal position", "OBSymbol::solveVodFormSymValue()");
  }
  OBSectionSub *piece = placedPiece(this, pieceOf(this));
  if (!piece || !piece->getSection())
    CM_INTERNAL_ERROR(7581, "Illegal position", "OBSymbol::solveVodFormSymValue()");
  add64(this, static_cast<int64_t>(piece->sb_address - piece->getSection()->sb_address));
  return 1;
}

// Undoes solveVodFormSymValue: 0x104 + (0x8000 - 0x8100) is 4 again. This holds only while the
// piece and section addresses are the ones used for the first step.
int OBSymbol::restoreValueForVod() {
  if (!sy_piece && sy_comdatDropped)
    return 1;
  OBSectionSub *piece = placedPiece(this, pieceOf(this));
  if (!piece || !piece->getSection())
    CM_INTERNAL_ERROR(7581, "Illegal position", "OBSymbol::restoreValueForVod()");
  add64(this, static_cast<int64_t>(piece->getSection()->sb_address - piece->sb_address));
  return 1;
}

int OBSymbolList::solveSymbolValue(int hashKind, int form) {
  OBSymbolHash *h = hash(hashKind);
  if (!h)
    return 1;
  for (OBSymbolHash::EntryScan scan(*h); OBSymbolHash::Entry *e = scan.next();) {
    checkInterrupt();
    OBSymbol *s = at(e->position);
    // Undefined symbols are normal in the global table, where references get their value through
    // the link. In another table, one that is not deleted is an internal error.
    if (s->sy_shndx == SHN_UNDEF) {
      if (hashKind == OB_HASH_GLOBAL || s->isDeleted())
        continue;
      CM_INTERNAL_ERROR(7592, "Illegal symbol index", "OBSymbolList::solveSymbolValue()");
    }
    if (s->sy_shndx == SHN_ABS || s->sy_shndx == SHN_COMMON || s->isDeleted())
      continue;
    // Forms outside 0, 1 and 4 to 7 leave the values untouched.
    if (form == 0 || (form >= 4 && form <= 7))
      s->solveAbsFormSymValue();
    else if (form == 1)
      s->solveVodFormSymValue();
  }
  return 1;
}

void OBSymbolList::moveSymbolsWithPieces(
    const std::unordered_map<const OBSectionSub *, int64_t> &moved) {
  for (int k = OB_HASH_GLOBAL; k <= OB_HASH_SECTION; ++k) {
    OBSymbolHash *h = hash(k);
    if (!h)
      continue;
    for (OBSymbolHash::EntryScan scan(*h); OBSymbolHash::Entry *e = scan.next();) {
      checkInterrupt();
      OBSymbol *s = at(e->position);
      if (s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_ABS || s->sy_shndx == SHN_COMMON ||
          s->isDeleted() || s->sy_sectionKind > 1)
        continue;
      // The map gives the address change of each moved piece. The lookup uses the placed piece, as
      // the address step did, so a symbol whose piece went to RAM follows the RAM partner.
      auto found = moved.find(placedPiece(s, pieceOf(s)));
      if (found != moved.end())
        add64(s, found->second);
    }
  }
}

int OBSymbolList::restoreValuesForVod() {
  // The flag guards against a second run, which would subtract the piece offsets twice. It is
  // cleared once all tables are done.
  if (!syl_relocatableValues)
    return 1;
  for (int k = OB_HASH_GLOBAL; k <= OB_HASH_SECTION; ++k) {
    OBSymbolHash *h = hash(k);
    if (!h)
      continue;
    for (OBSymbolHash::EntryScan scan(*h); OBSymbolHash::Entry *e = scan.next();) {
      checkInterrupt();
      OBSymbol *s = at(e->position);
      // OB_SYM_DELETE alone leaves a symbol out. With OB_SYM_OPT_DELETE set as well, its value is
      // still restored.
      bool deletedByOption =
          (s->sy_status & OB_SYM_DELETE) && !(s->sy_status & OB_SYM_OPT_DELETE);
      if (s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_ABS || s->sy_shndx == SHN_COMMON ||
          deletedByOption)
        continue;
      s->restoreValueForVod();
    }
  }
  syl_relocatableValues = 0;
  return 1;
}

int OBSymbolList::createErdefList() {
  syl_erDefinitions.removeAll();
  return 1;
}

// Each list item is a hash group whose first symbol must be live and linked. That symbol copies
// the value of its target and becomes an absolute definition, and the rest of the group is linked
// to it. The value is copied once, so the target needs its final value before this runs.
int OBSymbolList::solveERdefSymbol() {
  for (CMPosition p = syl_erDefinitions.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSymbolHash::Entry *g = CMList<OBSymbolHash::Entry>::getAt(p);
    if (!g || !g->position)
      CM_INTERNAL_ERROR(7591, "Illegal position", "OBSymbolList::solveERdefSymbol()");
    OBSymbol *first = at(g->position);
    if (first->isDeleted())
      CM_INTERNAL_ERROR(7597, "Illegal delete flag", "OBSymbolList::solveERdefSymbol()");
    if (!first->sy_linkStatus || !at(first->sy_chain))
      CM_INTERNAL_ERROR(7591, "Illegal pointer", "OBSymbolList::solveERdefSymbol()");
    OBSymbol *ed = at(first->sy_chain);
    first->sy_valueLow = ed->sy_valueLow;
    first->setValueHigh(ed->valueHigh());
    first->sy_shndx = SHN_ABS;
    // The chain has to go as well as the status, because getOther follows any chain it finds.
    first->sy_chain = nullptr;
    first->sy_linkStatus = 0;
    for (OBSymbolHash::Entry *e = g->nextSame; e; e = e->nextSame) {
      if (!e->position)
        CM_INTERNAL_ERROR(7591, "Illegal position", "OBSymbolList::solveERdefSymbol()");
      OBSymbol *s = at(e->position);
      if (!s->isDeleted()) {
        // Links go to the head of the group and not to the old target, so a single hop reaches the
        // copied absolute value.
        s->sy_chain = g->position;
        s->sy_linkStatus = 1;
      }
    }
  }
  return 1;
}

// In forms 0 and 7, names that are still undefined become absolute 0. The whole hash group is
// changed, not just the recorded symbol, and the undefined list keeps its entries.
int OBSymbolList::solveUndefSymbol(int form) {
  if (form != 0 && form != 7)
    return 1;
  OBSymbolHash *h = hash(OB_HASH_GLOBAL);
  for (CMPosition u = syl_undefined.getHeadPosition(); u && h; u = u->next) {
    checkInterrupt();
    for (OBSymbolHash::Entry *e = h->findSymbol(CMList<OBSymbol>::getAt(u)->getName()); e;
         e = e->nextSame) {
      if (!e->position)
        CM_INTERNAL_ERROR(7591, "Illegal position", "OBSymbolList::solveUndefSymbol()");
      OBSymbol *s = at(e->position);
      if (s->isDeleted())
        continue;
      s->sy_shndx = SHN_ABS;
      s->sy_valueLow = 0;
      s->setValueHigh(0);
    }
  }
  return 1;
}

// A symbol that is not on the list is an internal error, so test with findData first where that
// can happen.
int OBSymbolList::removeUndefSym(OBSymbol *symbol) {
  CMPosition p = syl_undefined.findData(symbol);
  if (!p) {
    CMMessage::internalError(7591, __FILE__, __LINE__, "Illegal position",
                             "OBSymbolList::removeUndefSym()");
  }
  syl_undefined.removeAt(p);
  return 1;
}

// Reads the field of the linked symbol, one hop away. The test looks at sy_chain and not at
// sy_linkStatus, so a chain left behind would still be followed.
uint8_t OBSymbolList::getOther(const OBSymbol *s) const {
  if (s->sy_chain) {
    OBSymbol *target = at(s->sy_chain);
    if (!target)
      CM_INTERNAL_ERROR(7142, "Illegal position", "OBSymbolList::getOther()");
    return target->sy_other;
  }
  return s->sy_other;
}

void OBSymbolList::resolveDebugSectionSymbolAddress(int hashKind) {
  OBSymbolHash *h = hash(hashKind);
  if (!h)
    return;
  for (OBSymbolHash::EntryScan scan(*h); OBSymbolHash::Entry *e = scan.next();) {
    checkInterrupt();
    OBSymbol *s = at(e->position);
    OBSectionSub *piece = s->sy_sectionKind == 1 ? OBSectionSubList::at(s->sy_piece) : nullptr;
    if (!s->isDeleted() && piece) {
      // The piece address replaces the value instead of being added to it, so a repeated call
      // gives the same result.
      s->sy_valueLow = static_cast<uint32_t>(piece->sb_address);
      s->setValueHigh(0);
    }
  }
}

OBSymbol *OBSymbolList::findDebugInfoSymbol(CMPosition debugPiece) const {
  OBSymbolHash *h = hash(OB_HASH_SECTION);
  // Several pieces can share this section name, so the name finds only the group. The piece
  // position then picks the symbol that belongs to the given piece.
  for (OBSymbolHash::Entry *e = h ? h->findSymbol(".debug_info") : nullptr; e; e = e->nextSame) {
    OBSymbol *s = at(e->position);
    if (s->sy_sectionKind == 1 && s->sy_piece == debugPiece)
      return s;
  }
  return nullptr;
}

uint32_t OBSymbolList::getStringTableSize() const {
  return syl_names ? syl_names->getSize() : 0;
}
