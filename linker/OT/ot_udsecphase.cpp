// The section phase of an update run: portions and relocations follow the code, and the
// new piece offsets and sizes, section addresses and sizes go into the model.
#include "OT/ot_udtree.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBObject.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <variant>

// Carries the finished layout into the model and moves the optimiser's records and the relocations
// along with the code. For each piece the item records, section constants, portions and
// relocations are updated in that order, because the item records are located through the old
// portion offsets, which updatePortion overwrites. Places are found by translating old offsets
// through the tree, and an item whose place no longer translates is marked or dropped. Start group
// sizes come last, since they need the new section addresses.
void OTUdSecPhase::execute(OTUdTree &tree) {
  for (auto &s : tree.sections) {
    checkInterrupt();
    OTUdSectNode &sect = *s;
    if (!sect.section)
      continue;
    OBSection &section = *sect.section;
    int64_t contents = 0;
    for (auto &p : sect.pieces) {
      OTUdSubNode &sub = *p;
      OBSectionSub &piece = *sub.piece;
      piece.sb_address = sub.newOffset;
      // Must run before sb_size is overwritten, as it takes the difference to the old size. A
      // piece shrinking from 100 to 86 adds -14; a piece without contents does not count towards
      // the object size.
      if (piece.ss_contents)
        contents += int64_t(sub.newSize) - piece.sb_size;
      piece.sb_size = sub.newSize;
      updateOffinf(tree, sub);
      updateSconst(tree, sub);
      updatePortion(tree, sub);
      updateRelocations(tree, sub);
    }
    section.sc_objectSize = static_cast<uint32_t>(section.sc_objectSize + contents);
    section.sb_address = sect.newAddress;
    // Only a section emptied by this run changes its type; one that was empty before keeps it.
    if (sect.newSize == 0 && sect.oldSize != 0)
      section.sb_type = 8;
    section.sb_size = sect.newSize;
    if (sect.entry) {
      sect.entry->address = sect.newAddress;
      sect.entry->size = sect.newSize;
    }
  }
  // Each group ends where its last section now ends.
  for (const auto &group : tree.context.model.startList.groups()) {
    // An empty group, or one whose last section lies below the group's start, keeps its size. With
    // start 0x1000 and a last section at 0x1040 of size 0x20, the size becomes 0x60.
    const OBSection *tail = group->entries.empty() ? nullptr : group->entries.back()->section;
    if (tail && tail->sb_address >= group->start)
      group->size = static_cast<uint32_t>(tail->sb_address + tail->sb_size - group->start);
  }
}

namespace {
// The block's new place in its portion (which now starts at `newPortion`); false when a
// change of the run lies inside it or it cannot be followed.
bool moveBasicBlock(OTUdTree &tree, OTUdSubNode &sub, uint32_t oldPortion, uint32_t newPortion,
                    OTBasicBlock &b) {
  // Block bounds count from the portion's old start, while nodes and edits use piece offsets.
  uint32_t s = oldPortion + b.start, e = oldPortion + b.end;
  for (const auto &n : sub.changes) {
    bool overlaps = n->oldStart < e && n->oldEnd() > s;
    if (overlaps && (n->flags & (OT_NODE_DELETED | OT_NODE_FILL)))
      return false;
    for (const OTUdEditCode &edit : n->edits)
      if (edit.offset < e && edit.offset + std::max<uint32_t>(edit.oldSize, 1) > s)
        return false;
  }
  OTUdSubNode *pos = &sub;
  int sign;
  uint32_t delta;
  int code = tree.translate(pos, sign, delta, s);
  tree.resetContext();
  uint32_t moved = OTUdTree::applyDelta(s, sign, delta);
  // A start in front of the portion would wrap around in the unsigned subtraction below.
  if (code != 1 || moved < newPortion)
    return false;
  // Nothing inside changed, so the length stays and only the start is translated. The end goes
  // first because it needs the old start. With the portion moved from 0x100 to 0xF0 and the code
  // at 0x120 to 0x108, a block 0x20 to 0x30 becomes 0x18 to 0x28.
  b.end = moved - newPortion + (b.end - b.start);
  b.start = moved - newPortion;
  return true;
}
} // namespace

void OTUdSecPhase::updateOffinf(OTUdTree &tree, OTUdSubNode &sub) {
  auto chain = tree.context.tables.portions.find(sub.piece);
  if (sub.changes.empty() || chain == tree.context.tables.portions.end())
    return;
  uint32_t family = tree.context.family;
  uint8_t alignmentGap = (family & OT_FAMILY_VT)        ? OT_GAP_INSTALIGN
                         : family == OT_FAMILY_QK500 ? OT_GAP_FUNCTIONALIGN
                                                     : 0;
  for (OTSubOpt &portion : chain->second) {
    // Forbidden, absolute-access and emptied portions keep their items as they are, and so do
    // units without full optimisation information.
    if (portion.inf & (OT_SUB_FORBID | 0x04 | 0x01))
      continue;
    if (portion.unit < 0)
      CM_INTERNAL_ERROR(8870, "Position is NULL", "OBF_AT");
    const OTUnitOpt &unit = tree.context.tables.units[size_t(portion.unit)];
    if (!(unit.flags & 0x08))
      continue;
    // The portion still holds its old offset here; updatePortion stores the new one later.
    uint32_t start = tree.getNewAddress(sub, portion.offset);
    for (OTOffInf &entry : portion.offinf()) {
      checkInterrupt();
      // The mark is read and cleared in one go, before the skip below, so it does not outlive this
      // run even on a deleted item.
      bool endsNode = hasGapEndMark(&entry);
      clearGapEndMark(&entry);
      if (entry.info & 1)
        continue;
      int sign;
      uint32_t delta;
      OTUdSubNode *pos = &sub;
      uint32_t at = portion.offset + entry.offset;
      // These fields hand the item to the translation as context. They are reset right after the
      // call, or the next translation would take them for its own.
      tree.utility.currentOffinf = &entry;
      tree.utility.currentPortion = &portion;
      tree.utility.endAddress = endsNode;
      // A gap in front of a function moves with the code of the function before it.
      auto *const *gap = std::get_if<OTGapInf *>(&entry.record);
      int code = gap && *gap && (*gap)->target && (*gap)->kind == alignmentGap
                     ? tree.translateByPrecedingFunc(pos, sign, delta, at, (*gap)->target)
                     : tree.translate(pos, sign, delta, at);
      tree.utility.currentOffinf = nullptr;
      tree.utility.currentPortion = nullptr;
      tree.utility.endAddress = false;
      tree.resetContext();
      if (code != 1) {
        // An item whose place is gone is marked the same way as by deleteOffinf, so later passes
        // over the table skip it.
        entry.info |= 1;
        continue;
      }
      entry.offset = OTUdTree::applyDelta(at, sign, delta) - start;
    }
  }
}

void OTUdSecPhase::updatePortion(OTUdTree &tree, OTUdSubNode &sub) {
  auto chain = tree.context.tables.portions.find(sub.piece);
  if (chain == tree.context.tables.portions.end())
    return;
  // Portions whose items updateOffinf leaves alone for their 0x01 or 0x04 bit still move here;
  // only forbidden ones stay.
  for (OTSubOpt &r : chain->second) {
    if (r.inf & OT_SUB_FORBID)
      continue;
    uint32_t start = tree.getNewAddress(sub, r.offset);
    // A basic block moves with the code; one whose code changed is compared no more.
    for (OTBasicBlock &b : r.blocks())
      if (!b.excluded && !moveBasicBlock(tree, sub, r.offset, start, b))
        b.excluded = 1;
    if (r.size)
      r.size = tree.getNewLength(sub, r.offset, r.size, start);
    // Stored last, because the blocks and the new length are both worked out from the old offset.
    r.offset = start;
  }
}

void OTUdSecPhase::updateSconst(OTUdTree &tree, OTUdSubNode &sub) {
  auto chain = tree.context.tables.portions.find(sub.piece);
  if (chain == tree.context.tables.portions.end())
    return;
  // The addends count from the piece's run-time place when the piece is a ROM image.
  OTUdSubNode *base = &sub;
  const OBSectionSub *piece = sub.piece;
  if (piece && piece->sb_romSection == OB_ROMRAM_ROM && piece->sb_ramPartner)
    if (OTUdSubNode *partner =
            tree.findSubNode(static_cast<const OBSectionSub *>(piece->sb_ramPartner)))
      base = partner;
  for (OTSubOpt &r : chain->second) {
    if (r.inf & 0x01)
      continue;
    for (OTConst &c : r.sconsts()) {
      checkInterrupt();
      // Bit 0x04 is also what a failed translation sets below, so such a constant is not followed
      // again. The term check keeps the index inside the relocation's chain.
      if ((c.flags & 0x05) || !c.relocation || c.term >= c.relocation->chainLength())
        continue;
      int sign;
      uint32_t delta;
      OTUdSubNode *pos = base;
      int code = tree.translateAcross(pos, sign, delta, 0, c.addend);
      tree.resetContext();
      if (code != 1) {
        c.flags |= 0x04;
        continue;
      }
      // The target may lie in a later piece or section: the addend spans the distance.
      uint64_t oldBase = base->section->oldAddress + base->oldOffset;
      uint64_t target = oldBase + uint64_t(int64_t(c.addend));
      uint64_t moved = sign < 0 ? target - delta : target + delta;
      // With the base moved from 0x1000 to 0xF00 and addend 0x250, the old target is 0x1250; if
      // that moves down by 0x120 to 0x1130, the new addend is 0x230. The unsigned arithmetic
      // wraps, so negative addends come out right as well.
      c.addend = int32_t(uint32_t(moved - (base->section->newAddress + base->newOffset)));
      // The record and the relocation item hold the same addend and must be changed together.
      c.relocation->items[c.term].addend = c.addend;
    }
  }
}

void OTUdSecPhase::updateRelocations(OTUdTree &tree, OTUdSubNode &sub) {
  // Relocation offsets count from the piece, so moving a piece as a whole leaves them valid.
  if (!sub.changes.empty())
    updateRelocation(tree, sub);
}

void OTUdSecPhase::updateRelocation(OTUdTree &tree, OTUdSubNode &sub) {
  OBRelocationList &list = tree.context.model.relocations;
  for (CMPosition p : tree.context.relocationsOf(sub.piece)) {
    checkInterrupt();
    OBRelocation &relocation = *OBRelocationList::at(p);
    if (relocation.status & 1)
      continue;
    int sign;
    uint32_t delta;
    OTUdSubNode *pos = &sub;
    int code = tree.translate(pos, sign, delta, relocation.offset());
    auto vod = tree.context.tables.vodOpts.find(&relocation);
    bool inFill = vod != tree.context.tables.vodOpts.end() && (vod->second.accinf & 0x20);
    // Reached for removed code and for data that deleteRun kept as fill. Only the result -1 takes
    // the relocation out of the list; otherwise it stays with its offsets untouched.
    if (code != 1 || inFill) {
      if (resolveRelocation(tree, pos, relocation) == -1) {
        relocation.status |= 1;
        list.removeAt(p);
      }
      tree.resetContext();
      // The mark holds for this run only; left set, it would make the next run treat a live
      // relocation as fill.
      if (inFill)
        vod->second.accinf &= ~0x20;
      continue;
    }
    uint32_t n = relocation.chainLength();
    // One shift, found for the relocation's own offset, is applied to the whole chain, so its
    // items keep their distances.
    for (uint32_t i = 0; i < n; ++i)
      relocation.items[i].offset = OTUdTree::applyDelta(relocation.items[i].offset, sign, delta);
    tree.resetContext();
  }
}
