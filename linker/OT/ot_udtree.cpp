/*
 * Maps old places in placed code to new ones while an optimiser run changes it. OTUdControl::run
 * builds a tree of sections, pieces and changed symbol ranges, lets the passes add ranges to it,
 * then has the phases apply them. An offset is translated by finding the last range that starts at
 * or below it, taking how far that range's start moved and merging in the effect of its deletion,
 * fill or edits. Displacements travel as a sign and an unsigned amount, which mergeDelta keeps
 * normalised. The relocation tables in OTOptContext are separate from the tree and stay empty
 * until indexRelocations has run.
 */
#include "OT/ot_udtree.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <map>
#include <set>

// The search finds the first node starting past the offset and steps back one, so the last of
// several equal starts wins. With starts 0, 16, 16 and 32, offset 20 gives the second node at 16.
// The offset may lie beyond the end of the node returned; callers must allow for that.
OTUdSymNode *OTUdSubNode::findFloor(uint32_t offset) const {
  auto after = std::upper_bound(changes.begin(), changes.end(), offset,
                                [](uint32_t o, const std::unique_ptr<OTUdSymNode> &n) {
                                  return o < n->oldStart;
                                });
  return after == changes.begin() ? nullptr : std::prev(after)->get();
}

size_t OTUdSubNode::indexOf(const OTUdSymNode *node) const {
  for (size_t i = 0; i < changes.size(); ++i)
    if (changes[i].get() == node)
      return i;
  // The size of the list means "not in this piece"; previous() depends on it to answer null for a
  // foreign node.
  return changes.size();
}

OTUdSymNode *OTUdSubNode::previous(const OTUdSymNode *node) const {
  size_t i = indexOf(node);
  return i == 0 || i >= changes.size() ? nullptr : changes[i - 1].get();
}

// Rebuilds the three relocation tables from scratch. Offsets and addends are captured as they
// stand now, so a change to the relocations makes the tables stale until the next call.
void OTOptContext::indexRelocations() {
  relocationIndex.clear();
  sectionReferenced.clear();
  sectionTargets.clear();
  // The terms that the section phase revises: those its section-relative constants record.
  std::set<std::pair<const OBRelocation *, uint32_t>> revisable;
  for (const auto &chain : tables.portions)
    for (const OTSubOpt &portion : chain.second)
      for (const OTConst &c : portion.sconsts())
        if (c.piece == chain.first)
          revisable.emplace(c.relocation, c.term);
  for (CMPosition p = model.relocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *r = OBRelocationList::at(p);
    // Relocations without terms, or with status bit 0 set, stay out of every table, so
    // relocationsOf and sectionTargetIn do not see them.
    if (!r || !r->items || (r->status & 1))
      continue;
    relocationIndex[OBSectionSubList::at(r->piece)].push_back(p);
    uint32_t n = r->chainLength();
    for (uint32_t i = 0; i < n; ++i) {
      const OBSymbol *s = OBSymbolList::at(r->items[i].symbol);
      if (!s || s->getType() != STT_SECTION || s->sy_sectionKind != 0 || !s->sy_piece)
        continue;
      const OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
      // Signed on purpose: a negative addend fails both tests below and marks the piece as
      // referenced in a fixed way, even if a constant records the term.
      int32_t addend = r->items[i].addend;
      // The start of a piece stays its start; other offsets move only through a constant.
      if (addend == 0 || (addend > 0 && revisable.count({r, i})))
        sectionTargets[piece].emplace_back(uint32_t(addend), r);
      else
        sectionReferenced[piece] = true;
    }
  }
  // sectionTargetIn does a binary search on these lists, so they must be sorted by target offset.
  for (auto &entry : sectionTargets)
    std::stable_sort(entry.second.begin(), entry.second.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
  // Each piece's relocations in offset order (the list keeps equal offsets in order).
  for (auto &entry : relocationIndex)
    std::stable_sort(entry.second.begin(), entry.second.end(), [](CMPosition a, CMPosition b) {
      return OBRelocationList::at(a)->offset() < OBRelocationList::at(b)->offset();
    });
}

bool OTOptContext::sectionTargetIn(const OBSectionSub *piece, uint32_t start, uint32_t size,
                                   const std::function<bool(const OBRelocation &)> &ignore) const {
  auto found = sectionTargets.find(piece);
  if (found == sectionTargets.end())
    return false;
  const auto &targets = found->second;
  auto at = std::lower_bound(targets.begin(), targets.end(), start,
                             [](const auto &t, uint32_t offset) { return t.first < offset; });
  // The search left at->first at or above start, so the subtraction cannot wrap, and start + size,
  // which could overflow, is never formed. The second test lets an empty range match a target
  // exactly at its start: with start 16 and size 0, target 16 counts and 17 does not.
  for (; at != targets.end() && (at->first - start < size || at->first == start); ++at)
    if (!ignore || !ignore(*at->second))
      return true;
  return false;
}

const std::vector<CMPosition> &OTOptContext::relocationsOf(const OBSectionSub *piece) {
  // A shared empty list lets the method return a reference for a piece without relocations and add
  // no entry to the index.
  static const std::vector<CMPosition> none;
  auto found = relocationIndex.find(piece);
  return found == relocationIndex.end() ? none : found->second;
}

// Expects the displacement of the node's start in (sign, delta) and adds the effect of the edits
// before the offset. Without the gap-edit flag it returns 0 and leaves the pair as it came.
int OTUdTreeUtility::adjustByEditCode(OTUdSymNode &node, int &sign, uint32_t &delta,
                                      uint32_t offset) {
  if (!(node.flags & OT_NODE_GAP_EDITS))
    return 0;
  // The QK500 walk: edits wholly before the offset move it; no inside check.
  if (node.edits.empty() || offset < node.edits.front().offset)
    return 1;
  // Growth and shrinkage are summed apart because the amounts are unsigned. For offset 40, edits
  // of 4 to 6 bytes at 8 and 8 to 4 bytes at 20 give grow 2 and shrink 4; with a start
  // displacement of +10, mergeDelta makes that 12 against 4, so +8.
  uint32_t grow = 0, shrink = 0;
  for (const OTUdEditCode &e : node.edits) {
    // The walk ends at the first edit that does not move the offset, so the edits must be in
    // offset order.
    if (!movesOffset(e, offset))
      break;
    if (e.oldSize < e.newSize)
      grow += e.newSize - e.oldSize;
    else
      shrink += e.oldSize - e.newSize;
  }
  return OTUdTree::mergeDelta(sign, delta, grow, shrink);
}

bool OTUdTreeUtility::movesOffset(const OTUdEditCode &edit, uint32_t offset) const {
  // An offset inside the replaced bytes stays put: for 4 old bytes at 8, offset 11 is not moved
  // and 12 is.
  if (offset < edit.offset + edit.oldSize)
    return false;
  // Past the test above, an offset equal to the edit's own means that the edit replaces no old
  // bytes, so this exception concerns pure insertions.
  if (offset == edit.offset && edit.newSize != 0 && (edit.flags & 1) && edit.item &&
      currentOffinf)
    return currentPortion ? compareOffinfWithChain(currentPortion, currentOffinf, edit.item) == 1
                          : edit.item != currentOffinf;
  return true;
}

// Folds the displacement already in (sign, delta) into the two sums and writes back the net value,
// with sign 0 exactly when delta is 0. For example -6 with grow 10 and shrink 0 becomes +4. The
// constant result 1 is the "translated" code, which callers return directly.
int OTUdTree::mergeDelta(int &sign, uint32_t &delta, uint32_t grow, uint32_t shrink) {
  if (sign < 0)
    shrink += delta;
  else
    grow += delta;
  if (grow > shrink) {
    sign = 1;
    delta = grow - shrink;
  } else if (shrink > grow) {
    sign = -1;
    delta = shrink - grow;
  } else {
    sign = 0;
    delta = 0;
  }
  return 1;
}

// Overwrites the pair instead of adding to it, so it has to come before any mergeDelta call for
// the same offset.
void OTUdTree::startDisplacement(const OTUdSymNode &node, int &sign, uint32_t &delta) {
  if (node.newStart == node.oldStart) {
    sign = 0;
    delta = 0;
  } else if (node.newStart > node.oldStart) {
    sign = 1;
    delta = node.newStart - node.oldStart;
  } else {
    sign = -1;
    delta = node.oldStart - node.newStart;
  }
}

// Uses the new start and new size of the node before, so the nodes of a piece must be placed in
// key order, after their predecessor is sized. The first node keeps the new start it has.
void OTUdTree::setNewStartFromPrev(OTUdSymNode &node) const {
  const OTUdSymNode *pred = node.piece->previous(&node);
  if (!pred)
    return;
  // The gap is computed in 64 bits because it is negative when the old ranges overlap. Example: a
  // predecessor at 16 with size 8, now at 12 with size 4, and this node at 32: the gap is 8, so
  // the new start is 12 + 4 + 8 = 24.
  int64_t start = int64_t(pred->newStart) + pred->newSize +
                  (int64_t(node.oldStart) - (int64_t(pred->oldStart) + pred->oldSize));
  node.newStart = static_cast<uint32_t>(start);
}

// The result is the value of the OT_NODE_STARTED flag, not the new start; read that from the node.
uint32_t OTUdTree::setNewStart(OTUdSymNode &node) {
  setNewStartFromPrev(node);
  node.flags |= OT_NODE_STARTED;
  return 32;
}

int OTUdTree::translate(OTUdSubNode *&pos, int &sign, uint32_t &delta, uint32_t offset) {
  sign = 0;
  delta = 0;
  // An offset equal to the old size is accepted, since it is the end of the piece.
  if (!pos || offset > pos->oldSize) {
    pos = nullptr;
    return 0;
  }
  // An end address belongs to the node that holds the byte before it.
  uint32_t looked = utility.endAddress && offset != 0 ? offset - 1 : offset;
  OTUdSymNode *node = pos->findFloor(looked);
  // Nothing before the first changed range moves within the piece, so this is a success with
  // displacement zero.
  if (!node)
    return 1;
  startDisplacement(*node, sign, delta);
  // The real offset is passed on, not the one looked up. With nodes at 0..16 and from 16 on, end
  // address 16 is looked up as 15, finds the first node and is then adjusted as an offset just
  // past it.
  return adjustInNode(pos, sign, delta, offset, *node);
}

const std::vector<OTUdSectNode *> &OTUdTree::sectionsByAddress() {
  // The cached order is rebuilt when the counts differ, and build() empties it. A changed old
  // address alone is not noticed, so old addresses must stay fixed after build().
  if (byAddress.size() != sections.size()) {
    byAddress.clear();
    for (const auto &s : sections)
      byAddress.push_back(s.get());
    std::stable_sort(byAddress.begin(), byAddress.end(),
                     [](const OTUdSectNode *a, const OTUdSectNode *b) {
                       return a->oldAddress < b->oldAddress;
                     });
    addressRank.clear();
    for (size_t i = 0; i < byAddress.size(); ++i)
      addressRank[byAddress[i]] = i;
  }
  return byAddress;
}

int OTUdTree::translateAcross(OTUdSubNode *&pos, int &sign, uint32_t &delta, uint32_t offset,
                              int32_t distance) {
  sign = 0;
  delta = 0;
  if (!pos || !pos->section)
    return 0;
  const OTUdSectNode *source = pos->section;
  uint64_t from = source->oldAddress + pos->oldOffset;
  if (from < source->oldAddress || from + offset < from)
    return 0;
  from += offset;
  uint64_t target;
  if (distance < 0) {
    // Widening before the negation keeps the most negative 32-bit distance from overflowing.
    uint64_t back = uint64_t(-int64_t(distance));
    if (back > from)
      return 0;
    target = from - back;
  } else {
    target = from + uint64_t(distance);
    if (target < from)
      return 0;
  }
  // The section whose old range holds the target, stepping from the source in address order.
  const auto &order = sectionsByAddress();
  auto rank = addressRank.find(source);
  if (rank == addressRank.end())
    return 0;
  size_t i = rank->second;
  auto endOf = [](const OTUdSectNode *s) { return s->oldAddress + s->oldSize; };
  if (target < order[i]->oldAddress) {
    do {
      // A target at or past the end of the section below lies in a hole between sections and has
      // no place.
      if (i == 0 || endOf(order[i - 1]) <= target)
        return 0;
      --i;
    } while (target < order[i]->oldAddress);
  } else {
    while (target >= endOf(order[i])) {
      checkInterrupt();
      // Example: for a section at 0x100..0x140 with the next at 0x200, target 0x140 is accepted as
      // its end and 0x141 fails. If the next section starts at 0x140, the loop moves on and the
      // target belongs to that one.
      if (i + 1 == order.size() || order[i + 1]->oldAddress > target) {
        // One past the last byte still belongs to the section.
        if (target != endOf(order[i]))
          return 0;
        break;
      }
      ++i;
    }
  }
  OTUdSectNode &sect = *order[i];
  // Sections with overlay group 0 can be reached from any group; another nonzero group cannot.
  if (&sect != source && sect.overlayGroup != 0 && sect.overlayGroup != source->overlayGroup) {
    pos = nullptr;
    return -2;
  }
  uint64_t inSection = target - sect.oldAddress;
  auto piece = std::upper_bound(sect.pieces.begin(), sect.pieces.end(), inSection,
                                [](uint64_t o, const std::unique_ptr<OTUdSubNode> &n) {
                                  return o < n->oldOffset;
                                });
  if (piece == sect.pieces.begin())
    return 0;
  OTUdSubNode *sub = std::prev(piece)->get();
  // The base and the offset in the piece are taken before pos may switch to the partner. A
  // run-time copy thus keeps its own address while the changes inside it are read from the
  // partner's nodes.
  uint64_t newBase = sect.newAddress + sub->newOffset;
  uint32_t r = static_cast<uint32_t>(inSection - sub->oldOffset);
  pos = sub;
  // A run-time copy moves with the code of its image.
  const OBSectionSub *p = sub->piece;
  if (p && p->sb_romPartner && p->sb_romSection != OB_ROMRAM_NONE &&
      p->sb_romSection != OB_ROMRAM_ROM)
    if (OTUdSubNode *partner = findSubNode(static_cast<const OBSectionSub *>(p->sb_romPartner)))
      pos = partner;
  int code = translate(pos, sign, delta, r);
  if (code != 1 && code != -1)
    return code;
  // The displacement of the target itself; code in deleted code goes to where it was.
  uint64_t moved = newBase + applyDelta(r, sign, delta);
  // Turns the displacement inside the piece into one of the absolute address. Example: target
  // 0x1050 at offset 0x50, new base 0xFF0 and -8 inside the piece give 0xFF0 + 0x48 = 0x1038, so
  // the result is -0x18.
  if (moved > target) {
    sign = 1;
    delta = static_cast<uint32_t>(moved - target);
  } else if (moved < target) {
    sign = -1;
    delta = static_cast<uint32_t>(target - moved);
  } else {
    sign = 0;
    delta = 0;
  }
  return code;
}

int OTUdTree::translateByPrecedingFunc(OTUdSubNode *&pos, int &sign, uint32_t &delta,
                                       uint32_t offset, const OBSymbol *function) {
  sign = 0;
  delta = 0;
  bool vt = (context.family & OT_FAMILY_VT) != 0;
  if ((!vt && context.family != OT_FAMILY_QK500) || !function || !pos || !pos->piece ||
      !context.tables.portions.count(pos->piece))
    return translate(pos, sign, delta, offset);
  // The function lists are made once for the life of the tree, and build() does not renew them.
  if (!functionsListed) {
    functionsListed = true;
    for (CMPosition p = context.model.symbols.list().getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      const OBSymbol *s = OBSymbolList::at(p);
      if (!s || s->sy_sectionKind != 0 || !s->sy_piece || s->sy_shndx == SHN_UNDEF ||
          s->getType() != STT_FUNC)
        continue;
      const OTSymOpt *o = context.tables.findSymOpt(s);
      if (o && (o->attr & OT_SYM_FUNCTION))
        pieceFunctions[OBSectionSubList::at(s->sy_piece)].push_back(p);
    }
    for (auto &entry : pieceFunctions)
      std::stable_sort(entry.second.begin(), entry.second.end(), [](CMPosition a, CMPosition b) {
        return OBSymbolList::at(a)->sy_valueLow < OBSymbolList::at(b)->sy_valueLow;
      });
  }
  auto listed = pieceFunctions.find(pos->piece);
  if (listed == pieceFunctions.end())
    return translate(pos, sign, delta, offset);
  // The last function of the target's unit before it that this run keeps.
  OTUdSymNode *preceding = nullptr;
  bool found = false;
  for (CMPosition p : listed->second) {
    const OBSymbol *s = OBSymbolList::at(p);
    if (s == function) {
      found = true;
      break;
    }
    // Deletion marks are tested on each walk and not when the list is made, so marks set later
    // still count.
    if (s->sy_module != function->sy_module ||
        (s->sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE)))
      continue;
    OTUdSymNode *node = findSymNode(*pos, p);
    if (node && (node->flags & OT_NODE_DELETED))
      continue;
    // The node may be null here, and that is deliberate to keep: a live function without a node
    // replaces an earlier one that has a node, and the offset then translates the ordinary way.
    // Functions whose node is deleted were skipped above, so the one before them remains.
    preceding = node;
  }
  if (!found || !preceding)
    return translate(pos, sign, delta, offset);
  // The floor search is bypassed, because it could pick a deleted node lying between the preceding
  // function and the gap.
  startDisplacement(*preceding, sign, delta);
  return adjustInNode(pos, sign, delta, offset, *preceding);
}

int OTURUdTree::adjustInNode(OTUdSubNode *&, int &sign, uint32_t &delta, uint32_t offset,
                             OTUdSymNode &node) {
  if (node.flags & OT_NODE_DELETED) {
    // Inside a deleted range the start displacement is left in place for the caller. Past its end
    // the lost size is merged in: for a node at 32 of size 16, shrunk to 0 and moved by -8, offset
    // 52 gets -24 and lands at 28.
    if (offset < node.oldEnd())
      return adjustInDeleted(node, sign, delta, offset);
    return mergeDelta(sign, delta, node.newSize, node.oldSize);
  }
  // Offsets inside a filled range move with its start; those past it also take the change of size.
  if (node.flags & OT_NODE_FILL) {
    if (offset < node.oldEnd())
      return 1;
    return mergeDelta(sign, delta, node.newSize, node.oldSize);
  }
  return utility.adjustByEditCode(node, sign, delta, offset);
}

void OTUdTree::build() {
  // Destroys the old nodes, so pointers into an earlier tree are invalid from here on; the three
  // lookup tables hold such pointers and are emptied too.
  sections.clear();
  pieceNodes.clear();
  byAddress.clear();
  addressRank.clear();
  std::map<const void *, CMPosition> positions;
  for (CMPosition p = context.model.pieces.getHeadPosition(); p; p = p->next)
    positions.emplace(p->data, p);
  OBStartList &start = context.model.startList;
  for (const auto &group : start.groups()) {
    bool first = true;
    for (const auto &entry : group->entries) {
      checkInterrupt();
      auto sect = std::make_unique<OTUdSectNode>();
      // Old and new values start out equal, so a fresh tree translates every offset it covers to
      // itself.
      sect->newAddress = sect->oldAddress = entry->address;
      sect->section = entry->section;
      sect->newSize = sect->oldSize = entry->section ? entry->section->sb_size : entry->size;
      sect->entry = entry.get();
      sect->overlayGroup = group->overlayGroup;
      sect->overlayNumber = group->overlayNumber;
      sect->followsInGroup = !first;
      first = false;
      if (OBSection *section = entry->section)
        for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
          auto sub = std::make_unique<OTUdSubNode>();
          sub->piece = static_cast<OBSectionSub *>(p->data);
          // A piece that is not in the model's list gets a null position.
          sub->piecePosition = positions[sub->piece];
          pieceNodes.emplace(sub->piece, sub.get());
          sub->newOffset = sub->oldOffset = static_cast<uint32_t>(sub->piece->sb_address);
          sub->newSize = sub->oldSize = sub->piece->sb_size;
          sub->section = sect.get();
          // Keeps the pieces sorted by old offset, as the search in translateAcross requires;
          // pieces at one offset stay in section order.
          auto at = std::upper_bound(sect->pieces.begin(), sect->pieces.end(), sub->oldOffset,
                                     [](uint32_t o, const std::unique_ptr<OTUdSubNode> &n) {
                                       return o < n->oldOffset;
                                     });
          sect->pieces.insert(at, std::move(sub));
        }
      sections.push_back(std::move(sect));
    }
  }
}

// A null argument matches the first start entry that has no section.
OTUdSectNode *OTUdTree::findSectNode(const OBSection *section) const {
  for (const auto &s : sections)
    if (s->section == section)
      return s.get();
  return nullptr;
}

OTUdSubNode *OTUdTree::findSubNode(const OTUdSectNode &sect, const OBSectionSub *piece) const {
  for (const auto &p : sect.pieces)
    if (p->piece == piece)
      return p.get();
  return nullptr;
}

OTUdSubNode *OTUdTree::findSubNode(const OBSectionSub *piece) const {
  auto found = pieceNodes.find(piece);
  return found == pieceNodes.end() ? nullptr : found->second;
}

OTUdSymNode *OTUdTree::findSymNode(const OTUdSubNode &sub, CMPosition symbol) const {
  for (const auto &n : sub.changes)
    if (n->symbol == symbol)
      return n.get();
  return nullptr;
}

// The new node describes an unchanged range; the pass sets flags, sizes or edits afterwards. A
// symbol whose piece is not in the tree raises the internal error and yields null.
OTUdSymNode *OTUdTree::addSymNode(CMPosition symbol) {
  OBSymbol *s = OBSymbolList::at(symbol);
  OTUdSubNode *sub = s && s->sy_sectionKind == 0 ? findSubNode(OBSectionSubList::at(s->sy_piece))
                                                 : nullptr;
  if (!sub) {
    CM_INTERNAL_ERROR(8874, "Position is NULL", "SUB_AT");
    return nullptr;
  }
  auto node = std::make_unique<OTUdSymNode>();
  node->flags = OT_NODE_ADDED;
  node->piece = sub;
  node->oldStart = node->newStart = s->sy_valueLow;
  node->oldSize = node->newSize = s->sy_size;
  node->symbol = symbol;
  // findFloor returns the last of equal starts, so the order below decides who owns the offset.
  // With an empty symbol at 16 and a function at 16..48, offset 20 must find the function.
  uint32_t key = node->oldStart;
  auto &changes = sub->changes;
  // At one start a node of size 0 goes before the others, a sized node after them.
  auto at = node->oldSize == 0
                ? std::lower_bound(changes.begin(), changes.end(), key,
                                   [](const std::unique_ptr<OTUdSymNode> &n, uint32_t k) {
                                     return n->oldStart < k;
                                   })
                : std::upper_bound(changes.begin(), changes.end(), key,
                                   [](uint32_t k, const std::unique_ptr<OTUdSymNode> &n) {
                                     return k < n->oldStart;
                                   });
  // The list holds owning pointers, so the returned node keeps its address when later insertions
  // shift the list.
  return changes.insert(at, std::move(node))->get();
}

// A node counts even if its range ends up unchanged.
bool OTUdTree::hasChanges() const {
  for (const auto &s : sections)
    for (const auto &p : s->pieces)
      if (!p->changes.empty())
        return true;
  return false;
}

// Adds the node's whole size change to any offset but its start, without looking at the edits. For
// a node at 16 of size 8, now at 12 with size 4, offset 16 gives 12 and offset 30 gives 22.
// Unsigned wrap in between cancels out.
uint32_t OTUdTree::getNewAddress(const OTUdSubNode &sub, uint32_t offset) const {
  const OTUdSymNode *node = sub.findFloor(offset);
  if (!node)
    return offset;
  if (offset == node->oldStart)
    return node->newStart;
  return offset + node->newSize - node->oldSize + node->newStart - node->oldStart;
}

uint32_t OTUdTree::getNewLength(const OTUdSubNode &sub, uint32_t oldStart, uint32_t oldLength,
                                uint32_t newStart) const {
  uint32_t end = oldStart + oldLength;
  // A range that reaches the end of the piece takes its length from the piece's new size, which
  // must therefore be set already.
  if (end == sub.oldSize)
    return sub.newSize - newStart;
  // Looking up the last byte keeps a node that starts right at the end of the range from affecting
  // its length.
  const OTUdSymNode *node = oldLength ? sub.findFloor(end - 1) : nullptr;
  if (!node)
    return oldLength;
  // Example: range 8..24 still starting at 8, with a node at 16 shrunk from 8 to 4 bytes: 24 + 4 -
  // 8 + 0 - 8 = 12.
  return end + node->newSize - node->oldSize + node->newStart - node->oldStart - newStart;
}

void OTUdControl::run() {
  if (!tree)
    return;
  // Has to come first, because build() discards any nodes recorded earlier. The passes then share
  // one tree, so a later pass sees the nodes of those before it.
  tree->build();
  for (auto &pass : passes)
    pass->optimize(*tree);
  if (!tree->hasChanges())
    return;
  for (auto &phase : phases)
    phase->execute(*tree);
}
