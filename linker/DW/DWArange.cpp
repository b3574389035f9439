/*
 * Turns the address-range pieces into sets and tuples, follows code edits in the tuple sizes and
 * writes the pieces again. createArange reads a piece once and ties each tuple to the relocation
 * of its address field. That relocation, not the address as read, later tells which code piece a
 * tuple covers. Edits and deletions change only size and status, so positions in al_sets and
 * al_tuples stay valid. writeArange then leaves out deleted tuples and reports where each
 * remaining relocation has moved.
 */
#include "DW/DWArange.h"

#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DW/DWDefs.h"
#include "DW/DWTables.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSymbolList.h"

#include <cstdio>
#include <map>

using namespace dw;

namespace {
const OBSymbol *firstSymbol(const OBRelocation *r) {
  for (uint32_t i = 0, n = r->chainLength(); i < n; ++i)
    if (const OBSymbol *s = OBSymbolList::at(r->items[i].symbol))
      return s;
  return nullptr;
}

// The piece the relocation's symbol lies in (the definition a reference is bound to).
const OBSectionSub *symbolPiece(const OBRelocation *r) {
  const OBSymbol *s = firstSymbol(r);
  // An undefined symbol has no piece of its own, so its chain is followed one step to the
  // definition.
  if (s && s->sy_shndx == SHN_UNDEF && s->sy_chain)
    s = OBSymbolList::at(s->sy_chain);
  // Symbols with another section kind have no piece here, and the null result matches no piece a
  // caller searches for.
  return s && s->sy_sectionKind == 0 ? OBSectionSubList::at(s->sy_piece) : nullptr;
}

bool absoluteForm() {
  CMMainFrame *frame = CMMainFrame::current();
  return !frame || frame->commands().form().getValue() == 0;
}
} // namespace

// The sum is formed in 64 bits so that it can't wrap: 0xFFFFFFF0 + 0x10 is reported and leaves
// size unchanged, while a total of 0xFFFFFFFF still fits.
int DWArangeSub::addSize(uint32_t amount) {
  if (uint64_t(size) + amount > 0xFFFFFFFFu) {
    CMMessage::putMessage(3320);
    return 0;
  }
  size += amount;
  return 1;
}

// Compares the edit with the tuple's range, which runs from the relocation's addend over size
// bytes. The relocation must not be null, which updateObjectSize3 checks before the call.
int DWArangeSub::updateSize(int mode, const OBSectionSub *piece, uint32_t offset, uint32_t n,
                            uint32_t functionOffset) {
  uint64_t start = uint32_t(relocation->items[0].addend);
  // Outside the absolute form, the distance of the piece from the start of its section is added to
  // the addend before the comparison.
  if (!absoluteForm() && piece->getSection())
    start += piece->sb_address - piece->getSection()->sb_address;
  uint64_t end = start + size;
  uint64_t editStart = offset, editEnd = uint64_t(offset) + n;
  // An insertion counts only for the tuple that starts at the edited function, and its end is
  // included. With start 0x10 and size 0x20, 4 bytes inserted at 0x30 make the size 0x24.
  if (mode == 1) {
    if (start != functionOffset || editStart < start || editStart > end)
      return 0;
    addSize(n);
    return 1;
  }
  uint64_t removed = 0;
  // Each case counts only the bytes the deletion shares with the tuple. For a tuple from 0x100 to
  // 0x140 and a deletion from 0x130 to 0x150, case 4 removes 0x140 - 0x130 = 0x10 bytes.
  switch (classifyOverlap(uint32_t(start), uint32_t(end), uint32_t(editStart), uint32_t(editEnd))) {
  case 0:
    removed = editEnd - start;
    break;
  case 1:
    removed = size;
    break;
  case 3:
    removed = n;
    break;
  case 4:
    removed = end - editStart;
    break;
  default:
    break;
  }
  if (removed == 0)
    return 0;
  // A tuple that loses all its bytes is marked deleted, so writeArange drops it along with its
  // relocation.
  if (removed >= size) {
    status |= 1;
    size = 0;
  } else {
    subSize(uint32_t(removed));
  }
  return 1;
}

// Moves through the relocations with a cursor shared by the whole piece, so fields must be asked
// for in the order of the list. Relocations already dropped are skipped. On a mismatch the cursor
// stays on the relocation, which a later field may take.
OBRelocation *DWArangeSubList::takeRelocationAt(const DWManager *piece, uint32_t field,
                                                size_t *relocation) {
  const std::vector<OBRelocation *> &all = piece->dm_relocations;
  while (*relocation < all.size() && (all[*relocation]->status & 1))
    ++*relocation;
  if (*relocation < all.size() && all[*relocation]->offset() == field)
    return all[(*relocation)++];
  return nullptr;
}

int32_t DWArangeSubList::createArange(uint32_t *offset, uint32_t end, DWManager *piece,
                                      int32_t set, uint32_t width, size_t *relocation) {
  Bytes b(piece->dm_bytes, DWManager::bigEndian());
  int32_t first = -1;
  while (*offset < end) {
    checkInterrupt();
    DWArangeSub t;
    t.contents = *offset;
    t.address = width == 4 ? b.u32(*offset) : b.u16(*offset);
    t.size = width == 4 ? b.u32(*offset + width) : b.u16(*offset + width);
    t.relocation = takeRelocationAt(piece, *offset, relocation);
    *offset += 2 * width;
    // A pair of zeros ends the set only without a relocation. With one, it is a real tuple whose
    // address is still to be filled in.
    if (t.address == 0 && t.size == 0 && !t.relocation)
      break;
    t.arange = set;
    al_tuples.push_back(t);
    if (first < 0)
      first = int32_t(al_tuples.size() - 1);
  }
  if (first >= 0)
    al_tuples.back().continues = false;
  return first;
}

int32_t DWArangeSubList::updateObjectSize3(int mode, const OBSectionSub *piece,
                                           uint32_t functionOffset, uint32_t offset,
                                           uint32_t size) {
  if (!piece)
    CM_INTERNAL_ERROR(3607, "parameter error.", "(DWArangeSubList::updateObjectSize3)");
  // Stops at the first tuple that changed, so one edit is never counted in two tuples.
  for (DWArangeSub &t : al_tuples) {
    checkInterrupt();
    if (t.isDeleted() || !t.relocation || symbolPiece(t.relocation) != piece)
      continue;
    if (t.updateSize(mode, piece, offset, size, functionOffset))
      return sl_sets && t.arange >= 0 ? (*sl_sets)[size_t(t.arange)].infoPos : -1;
  }
  return -1;
}

// Reads the piece from the relocation's symbol, so a tuple without a relocation is never found.
int32_t DWArangeSubList::searchSection(const OBSectionSub *piece) const {
  if (!piece)
    CM_INTERNAL_ERROR(3603, "parameter error.", "(DWArangeSubList::searchSection)");
  for (size_t i = 0; i < al_tuples.size(); ++i) {
    checkInterrupt();
    const DWArangeSub &t = al_tuples[i];
    if (!t.isDeleted() && t.relocation && symbolPiece(t.relocation) == piece)
      return int32_t(i);
  }
  return -1;
}

int32_t DWArangeSubList::findTuple(const OBRelocation *relocation) const {
  for (size_t i = 0; i < al_tuples.size(); ++i)
    if (!al_tuples[i].isDeleted() && al_tuples[i].relocation == relocation)
      return int32_t(i);
  return -1;
}

// A piece already expanded is left alone, since a second pass would add its sets again. The units
// of the related dm_info piece must have been read before, because each set is matched to one of
// them.
int DWArangeList::createArange(DWManager *piece) {
  if (piece->isExpanded())
    return 1;
  Bytes b(piece->dm_bytes, DWManager::bigEndian());
  piece->dm_unitStarts.clear();
  piece->dm_firstEntry = -1;
  size_t relocation = 0;
  uint32_t o = 0;
  while (o < b.size) {
    checkInterrupt();
    uint32_t setStart = o;
    uint32_t length = b.u32(o);
    uint32_t version = b.u16(o + 4);
    uint32_t width = b.u8(o + 10);
    uint32_t segment = b.u8(o + 11);
    // The 8 bytes are the rest of the header after the length: version 2, offset 4 and two size
    // bytes. The end is computed in 64 bits so that a huge length can't wrap past the check.
    if (!b.ok || length < 8 || uint64_t(o) + 4 + length > b.size || (width != 2 && width != 4))
      return dwDamaged(piece);
    // The offset of the unit lies 6 bytes into the set, after the length and the version, and its
    // value is taken from the relocation's addend.
    OBRelocation *header = tuples.takeRelocationAt(piece, o + 6, &relocation);
    if (!header)
      CM_INTERNAL_ERROR(3061, "Cannot find relocation table", "DWArangeList::createArange()");
    o += 12;
    DWArange set;
    set.length = length;
    set.infoOffset = uint32_t(header->items[0].addend);
    set.version = uint16_t(version);
    set.addressSize = uint8_t(width);
    set.segmentSize = uint8_t(segment);
    set.manager = piece;
    set.contents = setStart;
    set.relocation = header;
    const DWInformationList &info = dwInformation();
    if (piece->dm_info)
      for (int32_t u : piece->dm_info->dm_units)
        if (info.il_units[size_t(u)].inputStart == set.infoOffset)
          set.infoPos = info.il_units[size_t(u)].firstEntry;
    if (set.infoPos < 0)
      CM_INTERNAL_ERROR(3060, "Cannot find .debug_info entry", "createArange()");
    // The set goes into the list before its tuples are read, because they store its index.
    al_sets.push_back(set);
    int32_t index = int32_t(al_sets.size() - 1);
    uint32_t end = setStart + 4 + length;
    // The tuples start at a multiple of their size from the set, or right after the header:
    // the set's length tells which.
    al_sets.back().padding = uint8_t((length + 4 - 12) % (2 * width));
    // With 4-byte addresses and a length of 28, 32 - 12 = 20 bytes follow the header, and 20 % 8
    // leaves 4 bytes of padding. A length of 24 leaves 16 bytes and no padding.
    o += al_sets.back().padding;
    if (o < end)
      al_sets.back().firstTuple = tuples.createArange(&o, end, piece, index, width, &relocation);
    // A relocation inside the set that neither the header nor a tuple took.
    const std::vector<OBRelocation *> &all = piece->dm_relocations;
    // A leftover relocation would hold up the shared cursor, and no later set could find its own.
    while (relocation < all.size() && (all[relocation]->status & 1))
      ++relocation;
    if (relocation < all.size() && all[relocation]->offset() < end)
      CM_INTERNAL_ERROR(3061, "Cannot find relocation table", "DWArangeList::createArange()");
    piece->dm_unitStarts.push_back(index);
    // Continues at the end the length gives, even if the terminating pair came earlier.
    o = end;
  }
  // The sets of a piece lie next to each other in al_sets, so the first and last index are enough
  // for writeArange to visit them all.
  if (!piece->dm_unitStarts.empty()) {
    al_sets.back().continues = false;
    piece->dm_firstEntry = piece->dm_unitStarts.front();
    piece->dm_lastEntry = piece->dm_unitStarts.back();
  }
  piece->dm_expanded = true;
  return 1;
}

// Only marks the tuple. Its relocation is reported as dropped when writeArange finds no new place
// for it.
void DWArangeList::deleteTuple(int32_t tuple) {
  DWArangeSub &t = tuples.al_tuples[size_t(tuple)];
  t.status |= 1;
  t.size = 0;
}

// Rebuilds the piece set by set and notes in placed where each relocated field lands. A set whose
// tuples are all deleted keeps its header, padding and terminating pair.
int DWArangeList::writeArange(DWManager *piece, std::vector<uint8_t> &out,
                              std::vector<std::pair<OBRelocation *, int64_t>> &moves) {
  bool big = DWManager::bigEndian();
  out.clear();
  std::map<const OBRelocation *, int64_t> placed;
  for (int32_t i = piece->dm_firstEntry; i >= 0 && i <= piece->dm_lastEntry; ++i) {
    checkInterrupt();
    DWArange &set = al_sets[size_t(i)];
    uint32_t width = set.addressSize;
    set.newOffset = uint32_t(out.size());
    // The header is copied with its old length, which is overwritten once the new size of the set
    // is known.
    out.insert(out.end(), piece->dm_bytes.begin() + set.contents,
               piece->dm_bytes.begin() + set.contents + 12);
    placed[set.relocation] = set.newOffset + 6;
    bool any = set.firstTuple >= 0;
    if (any)
      out.resize(out.size() + set.padding, 0);
    for (int32_t k = set.firstTuple; k >= 0 && size_t(k) < tuples.al_tuples.size(); ++k) {
      const DWArangeSub &t = tuples.al_tuples[size_t(k)];
      if (!t.isDeleted()) {
        if (t.relocation)
          placed[t.relocation] = int64_t(out.size());
        // The address bytes are copied as read, while the size comes from the tuple and so
        // includes the edits.
        out.insert(out.end(), piece->dm_bytes.begin() + t.contents,
                   piece->dm_bytes.begin() + t.contents + width);
        size_t at = out.size();
        out.resize(at + width);
        if (width == 4)
          put32(out, uint32_t(at), t.size, big);
        else
          put16(out, uint32_t(at), t.size, big);
      }
      if (!t.continues)
        break;
    }
    // The terminating pair; a set without tuples is its header alone.
    if (any)
      out.resize(out.size() + 2 * width, 0);
    // The length leaves out its own 4 bytes. One live tuple with 4-byte fields and 4 bytes of
    // padding takes 12 + 4 + 8 + 8 = 32 bytes, so the length is 28.
    set.length = uint32_t(out.size()) - set.newOffset - 4;
    put32(out, set.newOffset, set.length, big);
  }
  // Relocations dropped earlier are not reported again. One that is live but was not placed
  // belonged to a deleted tuple and gets -1.
  for (OBRelocation *x : piece->dm_relocations) {
    if (x->status & 1)
      continue;
    auto found = placed.find(x);
    moves.emplace_back(x, found == placed.end() ? -1 : found->second);
  }
  return 1;
}

bool DWArangeList::anyDeleted() const {
  for (const DWArangeSub &t : tuples.al_tuples)
    if (t.isDeleted())
      return true;
  return false;
}

void DWArangeList::dump() const {
  std::printf("\n//////// .debug_aranges Table\n\n");
  for (size_t i = 0; i < al_sets.size(); ++i) {
    const DWArange &s = al_sets[i];
    std::printf("debug_aranges(%d) : POSITION=%zu\n", int(i), i);
    std::printf("  Length   Version Offset   AddrSize SegSize Manager_p Info_pos Contents\n");
    std::printf("  %08x %04x    %08x %02x       %02x      %-9s %-8d %08x\n", s.length, s.version,
                s.infoOffset, s.addressSize, s.segmentSize, s.manager ? s.manager->getName() : "",
                s.infoPos, s.contents);
    std::printf("  Address  Size     Arange_pos Status Continue Relo_pos Contents\n");
    // Starting from firstTuple, the walk ends at the tuple whose continues is false, and an empty
    // set prints only the column titles.
    for (int32_t k = s.firstTuple; k >= 0 && size_t(k) < tuples.al_tuples.size(); ++k) {
      const DWArangeSub &t = tuples.al_tuples[size_t(k)];
      const OBSectionSub *piece = t.relocation ? symbolPiece(t.relocation) : nullptr;
      std::printf("  %08x %08x %-10d %02x     %d        %-8s %08x\n", t.address, t.size, t.arange,
                  t.status, t.continues ? 1 : 0, piece ? piece->getName() : "*NULL*",
                  t.contents);
      if (!t.continues)
        break;
    }
  }
}
