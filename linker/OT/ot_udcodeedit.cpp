#include "OT/ot_udcodeedit.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

int OTCodeEditUdTree::adjustInNode(OTUdSubNode *&, int &sign, uint32_t &delta, uint32_t offset,
                                   OTUdSymNode &node) {
  if (!(node.flags & OT_NODE_CODE_EDITED))
    return 1;
  uint32_t grow = 0, shrink = 0;
  for (const OTUdEditCode &e : node.edits) {
    if (!utility.movesOffset(e, offset)) {
      // Removed code is deleted; a place in a shrunken alignment gap stays where it was.
      if (offset >= e.offset && offset < e.offset + e.oldSize && e.kind == 1 && !(e.flags & 1))
        return -1;
      break;
    }
    if (e.oldSize < e.newSize)
      grow += e.newSize - e.oldSize;
    else
      shrink += e.oldSize - e.newSize;
  }
  return mergeDelta(sign, delta, grow, shrink);
}

OTUdEditCode otGapEdit(const OTOffInf &item, uint32_t offset, uint32_t oldSize, uint32_t newSize,
                       const uint8_t *pattern, uint8_t fill) {
  OTUdEditCode e;
  e.flags = 1;
  e.item = &item;
  e.offset = offset;
  e.oldSize = oldSize;
  e.newSize = newSize;
  e.kind = oldSize == 0 ? 4 : newSize == 0 ? 1 : 2;
  for (uint32_t i = 0; i < newSize && i < sizeof e.bytes; ++i)
    e.bytes[i] = pattern ? pattern[i] : fill;
  return e;
}

void otMarkGapEndingNode(OTOffInf &item, uint32_t at, uint32_t size, const OTUdSymNode &node) {
  if (at > node.oldStart && at + size == node.oldEnd())
    setGapEndMark(&item);
}

const uint8_t *otVTFillPattern(uint32_t length) {
  static const uint8_t patterns[8][7] = {{},
                                         {0x03},
                                         {0xEF, 0x00},
                                         {0x0B, 0x03, 0x03},
                                         {0x0C, 0x03, 0x03, 0x03},
                                         {0x0D, 0x03, 0x03, 0x03, 0x03},
                                         {0x0E, 0x03, 0x03, 0x03, 0x03, 0x03},
                                         {0x0F, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03}};
  return length >= 1 && length <= 7 ? patterns[length] : nullptr;
}

uint32_t otVTInstAlignGapSize(const OTGapInf &gap, uint64_t p, int64_t phaseEnd) {
  if (gap.nextSize < 1 || gap.nextSize > 8 || (gap.value != 4 && gap.value != 8))
    return 0;
  uint32_t v = gap.value, r = uint32_t(p % v);
  // Code with instruction alignment keeps the phase the gap's end had.
  if (phaseEnd >= 0)
    return uint32_t(((phaseEnd - int64_t(p)) % int64_t(v) + v) % v);
  uint32_t b = v == 4 && gap.nextSize > 4 ? gap.nextSize - 4u : gap.nextSize;
  return r + b > v ? v - r : 0;
}

uint32_t OTCodeEditUdPhase1::gapSize(const OTGapInf &gap, uint32_t at, uint32_t size,
                                     int64_t moved, uint64_t address, int64_t phaseEnd) const {
  int64_t place = int64_t(at) + moved;
  switch (gap.kind) {
  case OT_GAP_ALIGN: {
    if (gap.value == 0) {
      CM_INTERNAL_ERROR(8161, "Align value is 0 ", "calcGapSize");
      return size;
    }
    int64_t r = place % int64_t(gap.value);
    if (r < 0)
      r += gap.value;
    return r == 0 ? 0 : uint32_t(gap.value - r);
  }
  case OT_GAP_ORG: {
    int64_t n = int64_t(gap.value) - place;
    return n < 0 ? size : uint32_t(n);
  }
  case OT_GAP_INSTALIGN: {
    if (gap.value != 4 && gap.value != 8) {
      CM_INTERNAL_ERROR(8161, "Illegal Align value", "OTUdPhase1Utility::calcGapSize");
      return size;
    }
    uint64_t p = address + uint64_t(int64_t(totalNewBytes) - int64_t(totalOldBytes) + moved);
    return otVTInstAlignGapSize(gap, p, phaseEnd);
  }
  default:
    return size;
  }
}

void OTCodeEditUdPhase1::sizeNode(OTUdTree &tree, OTUdSymNode &node) {
  int64_t grow = 0, shrink = 0;
  OTSubOpt *portion =
      node.oldSize ? otPortionAt(tree.context.tables, node.piece->piece, node.oldStart) : nullptr;
  // Gaps of code the compiler described that lie wholly inside the node, in offset order.
  std::vector<std::pair<OTOffInf *, OTGapInf *>> gaps;
  if (portion && !portion->gaps().empty())
    for (OTOffInf &item : portion->offinf()) {
      auto *const *gap = std::get_if<OTGapInf *>(&item.record);
      uint32_t at = portion->offset + item.offset;
      if (!(item.kind & OT_OFF_GAP) || (item.info & 1) || !gap || !*gap || ((*gap)->info & 1) ||
          at < node.oldStart || at + item.skip > node.oldEnd())
        continue;
      if ((*gap)->kind == OT_GAP_INSTALIGN && !(tree.context.family & OT_FAMILY_VT))
        continue;
      if ((*gap)->kind != OT_GAP_FUNCTIONALIGN)
        gaps.emplace_back(&item, *gap);
    }
  auto edit = node.edits.begin();
  for (auto &g : gaps) {
    OTOffInf &item = *g.first;
    OTGapInf &gap = *g.second;
    uint32_t at = portion->offset + item.offset;
    otMarkGapEndingNode(item, at, item.skip, node);
    // The edits in front of the gap.
    while (edit != node.edits.end() && edit->offset < at) {
      grow += edit->newSize;
      shrink += edit->oldSize;
      ++edit;
    }
    int64_t moved = grow - shrink;
    if (gap.kind != OT_GAP_INSTALIGN && moved == 0)
      continue;
    const OBSection *section = node.piece->piece->getSection();
    uint64_t address = (section ? section->sb_address : 0) + node.piece->piece->sb_address + at;
    int64_t phaseEnd = portion->instructionAlignment
                           ? int64_t(address - at + portion->offset + gap.endOffset)
                           : -1;
    uint32_t old = item.skip, n = gapSize(gap, item.offset, old, moved, address, phaseEnd);
    if (n == old)
      continue;
    OTUdEditCode e = otGapEdit(item, at, old, n,
                               gap.kind == OT_GAP_INSTALIGN ? otVTFillPattern(n) : nullptr, fill);
    if (gap.kind != OT_GAP_INSTALIGN) {
      // Only the difference changes: the gap's first bytes stay where they are.
      e.kind = n < old ? 1 : 4;
      e.oldSize = n < old ? old - n : 0;
      e.newSize = n < old ? 0 : n - old;
      e.offset = n < old ? at + n : at;
    }
    grow += e.newSize;
    shrink += e.oldSize;
    edit = std::next(node.edits.insert(edit, e));
    item.skip = n;
  }
  for (; edit != node.edits.end(); ++edit) {
    grow += edit->newSize;
    shrink += edit->oldSize;
  }
  totalNewBytes += uint32_t(grow);
  totalOldBytes += uint32_t(shrink);
  node.newSize = static_cast<uint32_t>(int64_t(node.oldSize) + grow - shrink);
}

void OTCodeEditUdSymPhase::execute(OTUdTree &tree) {
  std::vector<std::pair<OBSymbol *, uint32_t>> ends;
  for (CMPosition p = tree.context.model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSymbol *s = OBSymbolList::at(p);
    if (!s || !s->sy_size || s->isDeleted() || s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_ABS ||
        s->sy_shndx == SHN_COMMON || s->sy_sectionKind != 0 || !s->sy_piece || s->getType() == STT_SECTION)
      continue;
    OTUdSubNode *sub = tree.findSubNode(OBSectionSubList::at(s->sy_piece));
    if (!sub || sub->changes.empty() || tree.findSymNode(*sub, p))
      continue;
    int sign;
    uint32_t delta;
    OTUdSubNode *pos = sub;
    uint32_t end = s->sy_valueLow + s->sy_size;
    int code = tree.translate(pos, sign, delta, end);
    tree.resetContext();
    if (code == 1)
      ends.emplace_back(s, OTUdTree::applyDelta(end, sign, delta));
  }
  OTUdSymPhase::execute(tree);
  for (const auto &e : ends)
    if (e.second >= e.first->sy_valueLow)
      e.first->sy_size = e.second - e.first->sy_valueLow;
}

void OTCodeEditUdSecPhase::execute(OTUdTree &tree) {
  OTUdSecPhase::execute(tree);
  if (auto *edited = dynamic_cast<OTCodeEditUdTree *>(&tree))
    for (const auto &field : edited->fieldPlaces)
      if (!(field.first->status & 1))
        for (uint32_t i = 0, n = field.first->chainLength(); i < n; ++i)
          field.first->items[i].offset += field.second;
}

void otPlaceRelocationField(OTUdTree &tree, OBRelocation &relocation, uint32_t offset,
                            uint32_t place) {
  for (uint32_t i = 0, n = relocation.chainLength(); i < n; ++i)
    relocation.items[i].offset = offset;
  if (auto *edited = dynamic_cast<OTCodeEditUdTree *>(&tree))
    edited->fieldPlaces[&relocation] = place;
  else
    for (uint32_t i = 0, n = relocation.chainLength(); i < n; ++i)
      relocation.items[i].offset = offset + place;
}

void otCopyConstRecords(OTTables &tables, const OBRelocation &from, OBRelocation &copy) {
  auto vod = tables.vodOpts.find(&copy);
  int sconst = vod != tables.vodOpts.end() ? vod->second.sconst : -1;
  if (vod != tables.vodOpts.end())
    vod->second.sconst = -1;
  const OBSectionSub *copyPiece = OBSectionSubList::at(copy.piece);
  for (uint32_t i = 0, n = from.chainLength(); i < n; ++i) {
    const OBSymbol *s = from.items[i].symbol ? OBSymbolList::at(from.items[i].symbol) : nullptr;
    if (!s)
      continue;
    if (s->getType() == STT_SECTION) {
      auto chain = s->sy_piece ? tables.portions.find(OBSectionSubList::at(s->sy_piece))
                               : tables.portions.end();
      if (sconst < 0 || chain == tables.portions.end())
        continue;
      for (OTSubOpt &portion : chain->second) {
        if (size_t(sconst) >= portion.sconsts().size() ||
            portion.sconsts()[size_t(sconst)].relocation != &from)
          continue;
        OTConst c = portion.sconsts()[size_t(sconst)];
        c.relocation = &copy;
        portion.sconsts().push_back(c);
        vod->second.sconst = static_cast<int>(portion.sconsts().size() - 1);
        break;
      }
      continue;
    }
    if (s->sy_shndx == SHN_UNDEF && s->sy_chain)
      s = OBSymbolList::at(s->sy_chain);
    OTSymOpt *o = s ? tables.findSymOpt(s) : nullptr;
    if (!o || o->lconstsView().empty())
      continue;
    OTSparseVector<OTConst> &lconsts = o->lconsts();
    for (size_t k = 0, count = lconsts.size(); k < count; ++k)
      if (lconsts[k].relocation == &from && lconsts[k].term == i) {
        OTConst c = lconsts[k];
        c.relocation = &copy;
        c.piece = copyPiece;
        lconsts.push_back(c);
      }
  }
}

void otAddCodeEdit(OTUdTree &tree, CMPosition symbol, const OTUdEditCode &edit) {
  OTUdSubNode *sub = tree.findSubNode(OBSectionSubList::at(OBSymbolList::at(symbol)->sy_piece));
  OTUdSymNode *node = sub ? tree.findSymNode(*sub, symbol) : nullptr;
  if (!node)
    node = tree.addSymNode(symbol);
  if (!node)
    return;
  node->flags |= OT_NODE_CODE_EDITED;
  auto at = std::upper_bound(node->edits.begin(), node->edits.end(), edit.offset,
                             [](uint32_t o, const OTUdEditCode &e) { return o < e.offset; });
  node->edits.insert(at, edit);
}

CMPosition otMakeCreatedSymbol(OTOptContext &context, CMPosition piecePosition, const char *name,
                               uint32_t value, uint32_t size, int unit) {
  OBSectionSub *piece = OBSectionSubList::at(piecePosition);
  if (!piece || !piece->ss_module)
    return nullptr;
  CMPosition p =
      context.model.symbols.addSymbolInModule(0x12, name, piece->ss_module, piecePosition, nullptr);
  if (!p)
    return nullptr;
  OBSymbol *s = OBSymbolList::at(p);
  s->sy_shndx = 1;
  s->sy_sectionKind = 0;
  s->sy_piece = piecePosition;
  s->sy_valueLow = value;
  s->setValueHigh(0);
  s->sy_size = size;
  OTSymOpt &o = context.tables.symOpt(s);
  o.attr |= OT_SYM_FUNCTION;
  o.showinf = OT_SHOW_CREATED;
  o.unit = unit;
  return p;
}

OTCreatedSymbols::~OTCreatedSymbols() {
  for (CMPosition p : made)
    OBSymbolList::at(p)->sy_status |= OB_SYM_DELETE;
}

CMPosition OTCreatedSymbols::make(CMPosition piecePosition, uint32_t value, uint32_t size,
                                  int unit) {
  std::string name;
  if (checked)
    name = oc_mk_symname(context.model.symbols, prefix, counter);
  else if (!otNextTemporaryName(context.model.symbols, prefix, counter, name)) {
    numbersUsedUp = true;
    return nullptr;
  }
  CMPosition p = otMakeCreatedSymbol(context, piecePosition, name.c_str(), value, size, unit);
  if (p)
    made.push_back(p);
  return p;
}
