// A section divided into parts: the pieces from a division point on move into a part
// section "$<name>_partNN" that keeps its parent's name; the attributes of both follow
// their pieces again.
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

// Rebuilds size, type, flags and alignment from the pieces alone, so earlier values of those
// fields are lost. divideSection() relies on this, because taking pieces out does not lower the
// old section's size. The section must hold at least one piece, and each piece must be PROGBITS
// (1) or NOBITS (8); otherwise an internal error is raised.
void OBSection::adjustAttribute() {
  if (isEmpty())
    CM_INTERNAL_ERROR(7532, "section without pieces", "OBSection::adjustAttribute()");
  sb_optimiserMark = 0;
  uint32_t sum = 0, total = 0, flags = 0, alignment = 0;
  bool binaryOnly = true;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *piece = static_cast<OBSectionSub *>(p->data);
    // Only type 1 pieces count towards sum, while total takes both types: a type 1 piece of 0x10
    // bytes and a type 8 piece of 0x20 give object size 0x10, size 0x30 and section type 1.
    if (piece->sb_type == 1)
      sum += piece->sb_size;
    else if (piece->sb_type != 8)
      CM_INTERNAL_ERROR(7532, "Illegal section type", "OBSection::adjustAttribute()");
    total += piece->sb_size;
    const OBModule *module = piece->ss_module ? OBModuleList::at(piece->ss_module) : nullptr;
    bool binary = module && module->md_fileType == FT_BIN;
    binaryOnly = binaryOnly && binary;
    if (piece->sb_optimiserMark)
      sb_optimiserMark = 1;
    // Next to other pieces, a binary file's piece adds none of the write, alloc and execute bits
    // (1, 2, 4): its flags 7 beside an object piece's 2 leave 2. When all pieces are binary, the
    // three bits are set together below.
    flags |= binary ? piece->sb_flags & ~7u : piece->sb_flags;
    if (piece->sb_alignment > alignment)
      alignment = piece->sb_alignment;
  }
  sc_objectSize = sum;
  sb_size = total;
  // Type 1 pieces that are all of size 0 also leave the section as type 8.
  sb_type = sum ? 1 : 8;
  sc_binaryInput = binaryOnly ? 1 : 0;
  sb_flags = binaryOnly ? flags | 7u : flags;
  sb_alignment = alignment;
}

// Empty pieces take no room of their own: they get the flags of their section's pieces
// with bytes (without bit 31) and alignment 1.
void OBSectionList::mergeEmptyPieceAttributes() {
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = at(p);
    if (s->sc_emptyState == 1)
      continue;
    uint32_t flags = 0, alignment = 0, emptyFlags = 0, emptyAlignment = 0;
    bool anyFull = false;
    for (CMPosition q = s->getHeadPosition(); q; q = q->next) {
      const auto *piece = static_cast<const OBSectionSub *>(q->data);
      // Empty pieces are gathered apart, so they cannot raise the alignment of a section with
      // bytes: a full piece aligned to 4 and an empty one aligned to 16 give 4.
      uint32_t &f = piece->ss_empty ? emptyFlags : flags;
      uint32_t &a = piece->ss_empty ? emptyAlignment : alignment;
      f |= piece->sb_flags;
      a = std::max(a, piece->sb_alignment);
      anyFull = anyFull || !piece->ss_empty;
    }
    // When all pieces are empty, their own flags and largest alignment stand for the section. This
    // has to be stored before the second loop, which overwrites the pieces from it.
    s->sb_flags = anyFull ? flags : emptyFlags;
    s->sb_alignment = anyFull ? alignment : emptyAlignment;
    for (CMPosition q = s->getHeadPosition(); q; q = q->next) {
      auto *piece = static_cast<OBSectionSub *>(q->data);
      if (piece->ss_empty) {
        piece->sb_flags = s->sb_flags & 0x7FFFFFFFu;
        piece->sb_alignment = 1;
      }
    }
  }
}

// Part names stay flat: dividing ".text" gives "$.text_part01", and dividing that part gives
// "$.text_part02", because the base is the parent's name and not the part's own.
bool OBSectionList::createDivideSctName(const OBSection *section, CMString *name, bool *reuse) {
  if (!section)
    CM_INTERNAL_ERROR(7540, "section is null", "OBSectionList::createDivideSctName()");
  *name = CMString();
  *reuse = false;
  std::string base;
  unsigned first = 1;
  if (section->sc_parentName) {
    const char *own = section->getName();
    if (!isDivideSctName(own))
      CM_INTERNAL_ERROR(7544, "Illegal section name", "OBSectionList::createDivideSctName()");
    base = sl_names.getStringPtr(section->sc_parentName);
    size_t n = std::strlen(own);
    // A part numbered 07 starts the search at 08, and 99 has no successor. Nine characters is the
    // shortest such name, as in "$x_part01".
    if (n >= 9 && own[n - 2] >= '0' && own[n - 2] <= '9' && own[n - 1] >= '1' &&
        own[n - 1] <= '9') {
      unsigned current = static_cast<unsigned>((own[n - 2] - '0') * 10 + (own[n - 1] - '0'));
      if (current >= 99)
        return false;
      first = current + 1;
    }
  } else {
    base = section->getName();
    // "$" and "_partNN" add 8 characters, so the longest base of 8184 makes a name of 8192.
    if (base.size() > 8184)
      return false;
  }
  for (unsigned number = first; number <= 99; ++number) {
    checkInterrupt();
    CMString candidate = formatString("$%s_part%02u", base.c_str(), number);
    const OBSection *existing = at(findListNoAster(candidate.c_str()));
    if (!existing) {
      *name = candidate;
      return true;
    }
    // reuse says that the name belongs to an existing section, to be filled through
    // movePiecesInto(); divideSection() would make a second section of that name.
    if (existing->sb_size == 0 && !existing->sc_parentName) {
      *name = candidate;
      *reuse = true;
      return true;
    }
  }
  return false;
}

// The section symbol of the piece's module follows the piece into its new section.
static void renamePieceSymbol(OBSymbolList &symbols, const char *oldName, const char *newName,
                              CMPosition piece) {
  for (OBSymbolHash::Entry *e = symbols.findSymbol(OB_HASH_SECTION, oldName); e;
       e = e->nextSame) {
    // Several section symbols can share one name, so the right one is known by sy_piece. That is a
    // position in the piece list, which does not change when the piece moves to another section.
    if (!e->position || OBSymbolList::at(e->position)->sy_piece != piece)
      continue;
    int64_t index = symbols.addName(newName);
    if (index < 0) {
      CMMessage::putMessage(3320);
      return;
    }
    OBSymbol *s = OBSymbolList::at(e->position);
    // The old name index is saved because both rehash calls need it next to the new one. The
    // function returns after this symbol, so the loop never follows an entry that has been
    // rehashed.
    uint32_t old = s->sy_name;
    CMPosition position = e->position;
    symbols.rehash(old, static_cast<uint32_t>(index), position, OB_HASH_ALL);
    symbols.rehash(old, static_cast<uint32_t>(index), position, s->getHashKind());
    symbols.rename(static_cast<uint32_t>(index), position);
    return;
  }
}

// Moves firstPiece and the pieces behind it, in order, to the tail of the other section. The size
// of the section they leave is not lowered here; the caller has to do that, as divideSection()
// does with adjustAttribute().
bool OBSectionList::movePiecesInto(OBSection *from, OBSectionSub *firstPiece, OBSection *to) {
  OBSymbolList &symbols = obModel().symbols;
  std::string oldName = from->getName();
  CMPosition node = from->find(firstPiece);
  if (!node)
    CM_INTERNAL_ERROR(7530, "piece is not in the section", "OBSectionList::movePiecesInto()");
  while (node) {
    checkInterrupt();
    // The successor is read before removeAt() takes the node out of the list.
    CMPosition next = node->next;
    auto *piece = static_cast<OBSectionSub *>(node->data);
    from->removeAt(node);
    if (!to->appendSectionSub(piece))
      return false;
    renamePieceSymbol(symbols, oldName.c_str(), to->getName(), sl_pieces.find(piece));
    node = next;
  }
  return true;
}

// firstPiece must not be the section's first piece: nothing would stay behind, and
// adjustAttribute() raises an internal error for an empty section.
OBSection *OBSectionList::divideSection(const char *name, OBSection *section,
                                        OBSectionSub *firstPiece) {
  if (!name || !section || !firstPiece)
    CM_INTERNAL_ERROR(7543, "Parameter is null", "OBSectionList::divideSection()");
  CMPosition source = find(section);
  if (!source)
    CM_INTERNAL_ERROR(7530, "section is not in the list", "OBSectionList::divideSection()");
  CMPosition made = createCopy(source, name, false);
  if (!made) {
    CMMessage::putMessage(3320);
    return nullptr;
  }
  OBSection *part = at(made);
  // The copy starts with the whole section's values. The size has to be 0 before pieces are
  // appended, since appending fails when the size would pass 32 bits.
  part->CMPtrList::removeAll();
  part->sb_size = 0;
  part->sc_objectSize = 0;
  part->sb_alignment = 0;
  part->sb_flags = 0;
  part->sc_emptyState = 255;
  // A part of a part records the undivided section's name, which createDivideSctName() takes as
  // its base.
  part->sc_parentName = section->sc_parentName ? section->sc_parentName : section->sb_name;
  part->sc_dataKind = section->sc_dataKind;
  if (!movePiecesInto(section, firstPiece, part))
    return nullptr;
  part->sc_startGroup = 0;
  part->adjustAttribute();
  section->adjustAttribute();
  // adjustAttribute() has just derived both alignments from the pieces, so a forced one is put
  // back afterwards: pieces aligned to 4 under a forced 16 give 4, then 16. The padding alignment
  // is taken last so that it includes this.
  if (section->sc_forcedAlignment) {
    part->sc_forcedAlignment = section->sc_forcedAlignment;
    part->sb_alignment = section->sc_forcedAlignment;
    section->sb_alignment = section->sc_forcedAlignment;
  }
  if (obPaddingGiven())
    part->sc_paddingAlignment = part->sb_alignment;
  return part;
}

bool isNormalSectionName(const char *name) {
  if (!name)
    return false;
  static const char *const reserved[] = {".shstrtab", ".strtab", ".symtab", "$IOP",
                                         ".note.corvane", ".comment", ".version",
                                         ".option_byte", ".security_id", ".monitor1",
                                         ".monitor2"};
  // These match the start of a name, the reserved ones the whole of it: ".debug_info" and
  // ".rela.text" are refused, while ".symtab2" counts as normal.
  static const char *const prefixes[] = {".rela", ".debug", "_GHS", ".ghs", ".__ghs", ".iar."};
  for (const char *r : reserved)
    if (std::strcmp(name, r) == 0)
      return false;
  for (const char *p : prefixes)
    if (std::strncmp(name, p, std::strlen(p)) == 0)
      return false;
  return true;
}
