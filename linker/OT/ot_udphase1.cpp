// The code phase of an update run: sizes and new starts of the symbol nodes, the new
// contents of every changed piece, piece offsets, section sizes and the addresses of the
// sections that follow one another in a start group.
#include "OT/ot_udtree.h"
#include "OT/ot_util.h"

#include "CM/CMInterrupt.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBObject.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"

#include <algorithm>

namespace {
// Works out where code and data lie after an update run and builds the new bytes of the changed
// pieces. Control goes from the sections down to their pieces and on to the changed symbol nodes;
// results come back up: node starts and sizes give the piece size, that gives the next piece's
// offset, and the last pieces give the section size and the next section's address. Each place
// builds on what lies in front of it, so sections, pieces and nodes have to be handled in
// ascending order. The deletion helpers at the end preset the starts and sizes of runs of removed
// symbols and flag those nodes as started.
constexpr uint32_t SHF_EXECINSTR_ = 0x4;

// Rounds up by division, so the alignment need not be a power of two, and 0 counts as 4. For 10
// and 8 the result is 17 / 8 * 8 = 16; for 10 and 0 it is 12.
uint64_t alignUp(uint64_t value, uint32_t alignment) {
  uint64_t a = alignment ? alignment : 4;
  return (value + a - 1) / a * a;
}
} // namespace

void OTUdPhase1::execute(OTUdTree &tree) {
  auto &sections = tree.sections;
  for (size_t i = 0; i < sections.size(); ++i) {
    OTUdSectNode &sect = *sections[i];
    // A ROM image may be done already, because the run-time copy that takes its layout came
    // earlier in the list.
    if (!sect.processed)
      layOutSection(tree, sect);
    // A section that follows another in its group starts at the other's new end.
    if (i + 1 >= sections.size())
      continue;
    OTUdSectNode &next = *sections[i + 1];
    // Needs the final newSize of this section, so it cannot move in front of the layout. A section
    // at 0x1000 with new size 0x36 puts a follower with alignment 16 at 0x1040, and that address
    // then feeds the section after it.
    if (next.section && !next.section->sb_absolute && next.followsInGroup)
      next.newAddress = alignUp(sect.newAddress + sect.newSize, next.section->sb_alignment);
  }
}

namespace {
// The ROM image whose layout a run-time copy takes, or null.
const OBSectionBase *romImageOf(const OBSectionBase *s) {
  return s && s->sb_romPartner && s->sb_romSection != OB_ROMRAM_NONE &&
                 s->sb_romSection != OB_ROMRAM_ROM
             ? s->sb_romPartner
             : nullptr;
}
} // namespace

void OTUdPhase1::layOutSection(OTUdTree &tree, OTUdSectNode &sect) {
  auto &pieces = sect.pieces;
  // The run-time copy of a ROM image is laid out as its image is, wherever that lies.
  if (const OBSectionBase *image = romImageOf(sect.section))
    if (OTUdSectNode *partner = tree.findSectNode(static_cast<const OBSection *>(image))) {
      // The image may come later in the list than its copy, so it is laid out on demand; its
      // processed flag keeps execute from doing it twice.
      if (!partner->processed)
        layOutSection(tree, *partner);
      for (auto &p : pieces)
        if (const OBSectionBase *piece = romImageOf(p->piece))
          if (OTUdSubNode *from = tree.findSubNode(static_cast<const OBSectionSub *>(piece))) {
            p->newOffset = from->newOffset;
            p->newSize = from->newSize;
          }
      // On this path the copy gets offsets and sizes only; layOutPiece, and with it writePiece,
      // does not run for its pieces.
      sect.newSize = partner->newSize;
      sect.processed = true;
      return;
    }
  bool changed = false;
  for (size_t k = 0; k < pieces.size(); ++k) {
    checkInterrupt();
    OTUdSubNode &sub = *pieces[k];
    layOutPiece(tree, sub, k + 1 < pieces.size() ? pieces[k + 1].get() : nullptr);
    changed = changed || sub.newSize != sub.oldSize || sub.newOffset != sub.oldOffset;
  }
  sect.processed = true;
  // When no piece was resized or moved, the section keeps the newSize it came with.
  if (!changed)
    return;
  size_t last = pieces.size();
  // Empty pieces at the end must not stretch the section by the alignment in front of them.
  while (last > 0 && pieces[last - 1]->newSize == 0)
    --last;
  if (last == 0) {
    sect.newSize = 0;
    for (auto &p : pieces)
      p->newOffset = 0;
    return;
  }
  // Big-endian VT code ends where an empty last piece starts, behind its alignment.
  if ((tree.context.family & OT_FAMILY_VT) && obElfHeader().header().dataEncoding() == 2 &&
      pieces.back()->newSize == 0) {
    // If the code ends at 0x16 and the empty last piece was aligned to 0x18, the section size is
    // 0x18 here and would be 0x16 by the rule below.
    sect.newSize = pieces.back()->newOffset;
    return;
  }
  sect.newSize = pieces[last - 1]->newOffset + pieces[last - 1]->newSize;
  for (size_t k = last; k < pieces.size(); ++k)
    pieces[k]->newOffset = sect.newSize;
}

// The two hooks and sizeNode decide the node sizes; starts, piece size and the next piece's offset
// follow from them. The contents come last because writePiece allocates newSize bytes.
void OTUdPhase1::layOutPiece(OTUdTree &tree, OTUdSubNode &sub, OTUdSubNode *next) {
  totalNewBytes = 0;
  totalOldBytes = 0;
  beforeSizing(tree, sub);
  auto &changes = sub.changes;
  for (size_t i = 0; i < changes.size(); ++i) {
    checkInterrupt();
    sizeNode(tree, *changes[i]);
  }
  afterSizing(tree, sub);
  if (!changes.empty()) {
    size_t first = changes.size() - 1;
    // Goes back to the node behind the last one whose predecessor is already started, so starts
    // preset by deleteRun stay. With the first two of four nodes started, the last two are
    // computed; the very last node is recomputed in any case.
    while (first > 0 && !(changes[first - 1]->flags & OT_NODE_STARTED))
      --first;
    for (size_t i = first; i < changes.size(); ++i)
      tree.setNewStart(*changes[i]);
    const OTUdSymNode &last = *changes.back();
    // The bytes behind the last node move as one block, so the piece changes by the shift of that
    // node's end. A piece of 100 whose last node went from 40, size 20, to 36, size 10, gets 100 +
    // 46 - 60 = 86.
    sub.newSize = static_cast<uint32_t>(int64_t(sub.oldSize) + int64_t(last.newStart) +
                                        last.newSize - int64_t(last.oldStart) - last.oldSize);
  }
  if (next && !next->piece->sb_absolute)
    next->newOffset =
        static_cast<uint32_t>(alignUp(uint64_t(sub.newOffset) + sub.newSize, next->piece->sb_alignment));
  writePiece(sub);
}

void OTUdPhase1::writePiece(OTUdSubNode &sub) {
  OBSectionSub *piece = sub.piece;
  if (sub.changes.empty()) {
    if (sub.newSize != sub.oldSize && !(piece->sb_flags & SHF_EXECINSTR_))
      sub.newSize = sub.oldSize;
    return;
  }
  if (!piece->ss_contents)
    return;
  const OBObject &old = *piece->ss_contents;
  uint32_t oldSize = old.getSize();
  // Filling the buffer first means that deleted and fill nodes need only advance the write
  // position.
  std::vector<uint8_t> bytes(sub.newSize, fillByte);
  auto copy = [&](uint32_t from, uint32_t to, uint32_t &w) {
    if (to > oldSize)
      to = oldSize;
    if (from >= to || w >= bytes.size())
      return;
    uint32_t n = std::min<uint32_t>(to - from, static_cast<uint32_t>(bytes.size()) - w);
    old.getAt(from, n, bytes.data() + w);
    w += n;
  };
  // From here on, end is the old offset up to which the old contents are used up, and w is the
  // write position in the new ones.
  uint32_t w = 0, end = sub.changes.front()->oldStart;
  copy(0, end, w);
  for (auto &n : sub.changes) {
    checkInterrupt();
    OTUdSymNode &node = *n;
    // An empty node inside a range already written, such as a second label within a function,
    // would add nothing.
    if (node.oldStart < end && node.oldSize == 0)
      continue;
    if (node.oldStart > end)
      copy(end, node.oldStart, w);
    if (node.flags & (OT_NODE_FILL | OT_NODE_DELETED))
      w += node.newSize; // fill bytes are already there
    else
      writeNodeCode(node, w, old, bytes);
    // Nodes may overlap, and a shorter inner one must not pull the position back and have bytes
    // copied twice.
    end = std::max(end, node.oldEnd());
  }
  if (w < bytes.size())
    copy(end, oldSize, w);
  uint8_t kind = old.getKind();
  // This destroys the object that old refers to, so whatever is needed from it has to be read
  // before.
  piece->ss_contents = std::make_unique<OBObject>(static_cast<uint32_t>(bytes.size()), bytes.data(), kind);
}

// Merges old code and edits: s reads the old piece, w writes the new one. Edits carry piece
// offsets and must be in ascending order. For a node 0x10 to 0x20 with an edit at 0x14 from 4 to 2
// bytes, 4 bytes are copied, 2 written and the 8 from 0x18 on copied, 14 in total.
void OTUdPhase1::writeNodeCode(OTUdSymNode &node, uint32_t &w, const OBObject &old,
                               std::vector<uint8_t> &bytes) {
  uint32_t s = node.oldStart;
  auto copy = [&](uint32_t to) {
    to = std::min(to, old.getSize());
    if (s >= to)
      return;
    uint32_t n = std::min<uint32_t>(to - s, static_cast<uint32_t>(bytes.size()) - std::min<uint32_t>(w, static_cast<uint32_t>(bytes.size())));
    if (n)
      old.getAt(s, n, bytes.data() + w);
    w += to - s;
    s = to;
  };
  for (const OTUdEditCode &e : node.edits) {
    if (e.offset > s)
      copy(e.offset);
    for (uint32_t i = 0; i < e.newSize && i < sizeof e.bytes && w + i < bytes.size(); ++i)
      bytes[w + i] = e.bytes[i];
    // Advances by the full size even when e.bytes holds fewer bytes; the rest keeps the fill
    // value.
    w += e.newSize;
    s += e.oldSize;
  }
  copy(node.oldEnd());
}

// Sets bit 1 in the item records of the node's old range. runAlignment then ignores their gaps and
// the section phase skips them. Records are taken as sorted by offset, and an empty node still
// claims a record exactly at its start.
void OTUdPhase1::deleteOffinf(OTUdTree &tree, OTUdSymNode &node) {
  OTSubOpt *portion = otPortionAt(tree.context.tables, node.piece->piece, node.oldStart);
  if (!portion)
    return;
  for (OTOffInf &record : portion->offinf()) {
    uint32_t at = portion->offset + record.offset;
    if (at < node.oldStart)
      continue;
    if (at >= node.oldEnd() && !(node.oldSize == 0 && at == node.oldStart))
      break;
    record.info |= 1;
  }
}

uint32_t OTUdPhase1::runAlignment(OTUdTree &tree, const OTUdSubNode &sub) {
  uint32_t a = sub.piece->sb_alignment ? sub.piece->sb_alignment : 4;
  // VT code keeps instructions off 8-byte boundaries by its own gaps.
  if ((tree.context.family & OT_FAMILY_VT) && (sub.piece->sb_flags & SHF_EXECINSTR_))
    a = std::max<uint32_t>(a, 8);
  // The alignment gaps of the code after the run are not recomputed: they keep their
  // phase when the run's length is a multiple of the largest.
  auto chain = tree.context.tables.portions.find(sub.piece);
  if (chain != tree.context.tables.portions.end())
    for (const OTSubOpt &portion : chain->second)
      for (const OTGapInf &gap : portion.gaps())
        if (gap.kind != OT_GAP_ORG && gap.value > a && (gap.value & (gap.value - 1)) == 0 &&
            gap.value <= 0x10000 && !(gap.item && (gap.item->info & 1)))
          a = gap.value;
  return a;
}

void OTUdPhase1::deleteRun(OTUdTree &tree, OTUdSymNode &first, OTUdSymNode &last) {
  OTUdSubNode &sub = *first.piece;
  // Taken before any node is dropped, so gaps inside the run itself still count.
  uint32_t a = runAlignment(tree, sub);
  auto drop = [&](OTUdSymNode &node) {
    deleteOffinf(tree, node);
    tree.setNewStartFromPrev(node);
    node.flags |= OT_NODE_STARTED;
  };
  size_t from = sub.indexOf(&first), to = sub.indexOf(&last);
  // A run from 0x10 to 0x36 is 38 bytes long; with alignment 16, r is 6, so 32 bytes can go
  // without shifting the phase of what follows.
  uint32_t r = (last.oldEnd() - first.oldStart) % a;
  for (size_t i = from; i < to; ++i)
    drop(*sub.changes[i]);
  if (r == 0) {
    drop(last);
    return;
  }
  // What follows keeps its alignment: the next symbol lies exactly at the boundary, or
  // the run's last r bytes stay as fill.
  OBSymbol *s = OBSymbolList::at(last.symbol);
  if (const OBSymbol *following = otNextSymbol(tree.context, s->sy_module, last.oldStart, sub.piece)) {
    uint32_t distance = following->sy_valueLow - last.oldEnd();
    if (uint64_t(distance) + r == a) {
      // In that example a next symbol at 0x40 is 10 bytes away and 10 + 6 = 16, so the gap is
      // removed with the run and no fill remains.
      last.oldSize += distance;
      drop(last);
      return;
    }
  }
  // Removed code stays deleted; its last r bytes remain as fill between the functions.
  if (sub.piece->sb_flags & SHF_EXECINSTR_) {
    last.newSize = r;
    drop(last);
    return;
  }
  // Data turns from deleted into fill, so the symbol phase does not mark this last symbol as
  // deleted.
  last.flags = (last.flags & ~OT_NODE_DELETED) | OT_NODE_FILL;
  last.newSize = r;
  tree.setNewStartFromPrev(last);
  last.flags |= OT_NODE_STARTED;
  if (sub.piece->sb_type == 8)
    return;
  for (CMPosition p : tree.context.relocationsOf(sub.piece)) {
    const OBRelocation *relocation = OBRelocationList::at(p);
    uint32_t offset = relocation->offset();
    if (offset < last.oldStart)
      continue;
    if (offset >= last.oldEnd())
      break;
    // The fill still has a translatable place, so this bit is what tells updateRelocation to treat
    // the relocation like one in removed code.
    tree.context.tables.vodOpts[relocation].accinf |= 0x20;
  }
}

// Joins deleted nodes that touch, so that the remainder is taken once for the whole run:
// neighbours of 6 and 10 bytes at alignment 8 would leave 6 and 2 bytes apart, but nothing
// together. A node already started belongs to an earlier run.
void OTUdPhase1::mergeDeletedRun(OTUdTree &tree, OTUdSymNode &node) {
  if (node.flags & OT_NODE_STARTED)
    return;
  OTUdSubNode &sub = *node.piece;
  size_t i = sub.indexOf(&node);
  OTUdSymNode *last = &node;
  while (i + 1 < sub.changes.size() && (sub.changes[i + 1]->flags & OT_NODE_DELETED) &&
         sub.changes[i + 1]->oldStart == last->oldEnd())
    last = sub.changes[++i].get();
  deleteRun(tree, node, *last);
}
