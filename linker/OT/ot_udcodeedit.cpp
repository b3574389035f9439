#include "OT/ot_udcodeedit.h"

#include "CM/CMInterrupt.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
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
    if (offset < e.offset + e.oldSize) {
      if (offset >= e.offset && e.kind == 1)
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

void OTCodeEditUdPhase1::sizeNode(OTUdTree &, OTUdSymNode &node) {
  int64_t size = node.oldSize;
  for (const OTUdEditCode &e : node.edits)
    size += int64_t(e.newSize) - e.oldSize;
  node.newSize = static_cast<uint32_t>(size);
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
  for (auto &sect : tree.sections)
    for (auto &sub : sect->pieces) {
      auto chain = tree.context.tables.portions.find(sub->piece);
      if (sub->changes.empty() || chain == tree.context.tables.portions.end())
        continue;
      for (OTSubOpt &portion : chain->second) {
        if (portion.inf & OT_SUB_FORBID)
          continue;
        uint32_t start = tree.getNewAddress(*sub, portion.offset);
        for (OTOffInf &entry : portion.offinf) {
          checkInterrupt();
          if (entry.info & 1)
            continue;
          int sign;
          uint32_t delta;
          OTUdSubNode *pos = sub.get();
          uint32_t at = portion.offset + entry.offset;
          int code = tree.translate(pos, sign, delta, at);
          tree.resetContext();
          if (code != 1) {
            entry.info |= 1;
            continue;
          }
          entry.offset = OTUdTree::applyDelta(at, sign, delta) - start;
        }
      }
    }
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
  s->sy_valueHigh = 0;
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
  else
    do {
      checkInterrupt();
      name = prefix + std::to_string(++counter);
    } while (context.model.symbols.findSymbol(OB_HASH_GLOBAL, name.c_str()));
  CMPosition p = otMakeCreatedSymbol(context, piecePosition, name.c_str(), value, size, unit);
  if (p)
    made.push_back(p);
  return p;
}
