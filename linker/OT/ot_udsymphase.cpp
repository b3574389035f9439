// The symbol phase of an update run: every symbol gets its value after the code changes;
// a deleted symbol gets the optimiser-delete mark and message 4.
#include "OT/ot_udtree.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_devtb.h"
#include "OT/in_tbl.h"

#include <cstdio>
#include <string>

// Walks the symbol list once and gives each symbol that lies in a piece its new value, or marks it
// deleted. Undefined references follow their definition, section symbols take the new address of
// their piece, and the rest go through updateSymbol. There the constants and function tables that
// count from a symbol are rebased before its value is overwritten, because they need the old one.
// The jump table code also reads old portion offsets, so this phase has to run before the section
// phase replaces them.
void OTUdSymPhase::execute(OTUdTree &tree) {
  OTTables &tables = tree.context.tables;
  sniOwners.clear();
  // The index holds the addresses of the stack entries, so that list must not be rebuilt while the
  // phase runs.
  if (tree.context.stack)
    for (OTSniOwn &own : tree.context.stack->functions)
      sniOwners.emplace(own.symbol, &own);
  for (CMPosition p = tree.context.model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSymbol *s = OBSymbolList::at(p);
    if (!s || (s->sy_status & (OB_SYM_DELETE | OB_SYM_DEFINE | OB_SYM_OPT_DELETE)) ||
        s->sy_sectionKind == 1 || s->getType() == 15)
      continue;
    uint8_t type = s->getType();
    if (s->sy_shndx == SHN_UNDEF) {
      // A reference to a deleted definition goes with it.
      const OBSymbol *definition = s->sy_chain ? OBSymbolList::at(s->sy_chain) : nullptr;
      const OTSymOpt *o = definition ? tables.findSymOpt(definition) : nullptr;
      // Looks at the definition's attribute and not at its delete status, so it does not matter
      // which of the two symbols comes first in the list. Types above STT_FUNC are left alone.
      if (type <= STT_FUNC && o && (o->attr & OT_SYM_NOREF))
        s->sy_status |= OB_SYM_OPT_DELETE;
      continue;
    }
    if (s->sy_shndx == SHN_ABS || s->sy_shndx == SHN_COMMON || s->sy_sectionKind != 0 ||
        !s->sy_piece)
      continue;
    if (type == STT_SECTION) {
      if (OTUdSubNode *sub = tree.findSubNode(OBSectionSubList::at(s->sy_piece))) {
        // A section symbol holds a full 64-bit address, unlike the other symbols, whose value is
        // an offset in the piece with a high half of 0.
        uint64_t value = sub->section->newAddress + sub->newOffset;
        s->sy_valueLow = static_cast<uint32_t>(value);
        s->setValueHigh(static_cast<uint32_t>(value >> 32));
      }
      continue;
    }
    updateSymbol(tree, *s, p);
  }
}

// sy_valueLow holds the old value until the end of this method; the two table updates read it, so
// they have to come before the assignments. A symbol on a deleted node leaves early, and its
// constants and tables are not updated.
void OTUdSymPhase::updateSymbol(OTUdTree &tree, OBSymbol &symbol, CMPosition position) {
  OTUdSubNode *sub = tree.findSubNode(OBSectionSubList::at(symbol.sy_piece));
  if (!sub)
    return;
  OTUdSymNode *node = tree.findSymNode(*sub, position);
  OTSymOpt *o = tree.context.tables.findSymOpt(&symbol);
  if (o && node && onDeletedNode(tree, *node, symbol, o))
    return;
  if (o)
    updateLCONST(tree, *sub, symbol, *o);
  if (o && (o->attr & OT_SYM_FUNCTION) && o->hasPersonal && !sub->changes.empty())
    updateFunctionTables(tree, *sub, symbol, *o);
  // A node knows both new start and new size. A symbol without one is only shifted with the code
  // around it and keeps its size.
  if (node) {
    symbol.sy_valueLow = node->newStart;
    symbol.setValueHigh(0);
    symbol.sy_size = node->newSize;
    return;
  }
  int sign;
  uint32_t delta;
  OTUdSubNode *pos = sub;
  tree.translate(pos, sign, delta, symbol.sy_valueLow);
  symbol.sy_valueLow = OTUdTree::applyDelta(symbol.sy_valueLow, sign, delta);
  symbol.setValueHigh(0);
}

// True tells updateSymbol that the symbol is finished.
bool OTUdSymPhase::onDeletedNode(OTUdTree &, OTUdSymNode &node, OBSymbol &symbol,
                                 OTSymOpt *symOpt) {
  if (!(node.flags & OT_NODE_DELETED))
    return false;
  symbol.sy_status |= OB_SYM_OPT_DELETE;
  // Symbols a pass made for its own edits are not reported.
  if (!symOpt || !(symOpt->showinf & OT_SHOW_CREATED)) {
    OBModule *module = OBModuleList::at(symbol.sy_module);
    const char *moduleName = module && module->getName() ? module->getName() : "";
    const char *name = symbol.getName() ? symbol.getName() : "";
    CMMessage::putMessage(4, moduleName,
                          decodeSymbolName(name, module ? module->md_manglingKind : 0).c_str());
  }
  if (!symbol.optInfo())
    symbol.setOptInfo(std::make_unique<OBSymbolOptInfo>());
  // The old size is kept apart because sy_size becomes what is left: for a single function of 38
  // bytes of which deleteRun leaves 6 as fill, deletedSize is 38 and sy_size 6. If the node was
  // extended over the gap behind it, that gap counts too.
  symbol.optInfo()->deletedSize = node.oldSize;
  symbol.sy_valueLow = node.newStart;
  symbol.setValueHigh(0);
  symbol.sy_size = node.newSize;
  return true;
}

namespace {
// Message 5 for an address constant whose offset from its symbol changed, once per
// relocation.
void oc_Put_LCONST_Message(OTTables &tables, const OTConst &c, const OBSymbol &symbol) {
  OTVodOpt &vod = tables.vodOpts[c.relocation];
  if ((c.flags & 0x18) || vod.reported)
    return;
  const OBModule *symbolModule = OBModuleList::at(symbol.sy_module);
  std::string text = decodeSymbolName(symbol.getName() ? symbol.getName() : "",
                                      symbolModule ? symbolModule->md_manglingKind : 0)
                         .c_str();
  char change[32];
  // An addend of -16 is printed as -0x000010. Widening to 64 bits before the negation keeps the
  // smallest 32-bit value from overflowing.
  std::snprintf(change, sizeof change, "%c%#08lx", c.addend < 0 ? '-' : '+',
                static_cast<unsigned long>(c.addend < 0 ? -int64_t(c.addend) : int64_t(c.addend)));
  text += change;
  const OBModule *module = OBModuleList::at(c.relocation->module);
  const OBSectionSub *piece = OBSectionSubList::at(c.relocation->piece);
  if (!piece)
    CM_INTERNAL_ERROR(8874, "Position is NULL", "SUB_AT");
  CMMessage::putMessage(5, module && module->getName() ? module->getName() : "",
                        piece->getName() ? piece->getName() : "", text.c_str());
  vod.reported = true;
}
// A relocation in code that the run deletes goes with it.
bool inDeletedCode(OTUdTree &tree, const OBRelocation &relocation) {
  OTUdSubNode *pos = tree.findSubNode(OBSectionSubList::at(relocation.piece));
  if (!pos)
    return false;
  int sign;
  uint32_t delta;
  return tree.translate(pos, sign, delta, relocation.offset()) == -1;
}
} // namespace

namespace {
// The symbol's start after the run: its node's, or its old place translated (a function
// whose first instruction a pass removed has a node, and its old start no longer
// translates).
bool newStartOf(OTUdTree &tree, OTUdSubNode &sub, const OBSymbol &symbol, uint32_t &start) {
  for (const auto &node : sub.changes)
    if (OBSymbolList::at(node->symbol) == &symbol && !(node->flags & OT_NODE_DELETED)) {
      start = node->newStart;
      return true;
    }
  OTUdSubNode *pos = &sub;
  int sign;
  uint32_t delta;
  if (tree.translate(pos, sign, delta, symbol.sy_valueLow) != 1)
    return false;
  start = OTUdTree::applyDelta(symbol.sy_valueLow, sign, delta);
  return true;
}
} // namespace

// An address constant is a symbol plus an addend. When symbol and target move by different
// amounts, the addend has to absorb the difference, both in the record and in the relocation item.
void OTUdSymPhase::updateLCONST(OTUdTree &tree, OTUdSubNode &sub, OBSymbol &symbol, OTSymOpt &o) {
  if (o.lconstsView().empty())
    return;
  // A ROM image's constants count from its run-time copy.
  OTUdSubNode *base = &sub;
  const OBSectionSub *piece = sub.piece;
  if (piece && piece->sb_romSection == OB_ROMRAM_ROM && piece->sb_ramPartner)
    if (OTUdSubNode *partner =
            tree.findSubNode(static_cast<const OBSectionSub *>(piece->sb_ramPartner)))
      base = partner;
  uint32_t value = symbol.sy_valueLow, newStart = 0;
  if (!newStartOf(tree, sub, symbol, newStart))
    CM_INTERNAL_ERROR(8152, "OBSymbol Information is not Coreect", "updateLCONST-1");
  uint64_t oldSymbol = base->section->oldAddress + base->oldOffset + value;
  uint64_t newSymbol = base->section->newAddress + base->newOffset + newStart;
  // Compared as full addresses, so a move of the section or the piece counts as well as one inside
  // the piece.
  int64_t symbolMoved = int64_t(newSymbol - oldSymbol);
  for (OTConst &c : o.lconsts()) {
    checkInterrupt();
    if ((c.flags & 0x1D) || !c.relocation || c.term >= c.relocation->chainLength() ||
        inDeletedCode(tree, *c.relocation))
      continue;
    OTUdSubNode *targetPos = base;
    int s2;
    uint32_t d2;
    int code = tree.translateAcross(targetPos, s2, d2, value, c.addend);
    tree.resetContext();
    // A target in no section, or in another overlay, stays where it is.
    if (code == 0 || code == -2) {
      c.flags |= 0x04;
      continue;
    }
    int64_t targetMoved = s2 < 0 ? -int64_t(d2) : int64_t(d2);
    // Both ends moved alike, so their distance and with it the addend still hold.
    if (code == 1 && targetMoved == symbolMoved)
      continue;
    // A target in deleted code goes to where that code was.
    uint64_t newTarget = oldSymbol + uint64_t(int64_t(c.addend)) + uint64_t(targetMoved);
    // With the symbol moved from 0x1000 to 0xFF0 and addend 0x40, the target was 0x1040; if it
    // moves down by 0x30 to 0x1010, the new addend is 0x1010 - 0xFF0 = 0x20.
    int32_t addend = static_cast<int32_t>(uint32_t(newTarget - newSymbol));
    oc_Put_LCONST_Message(tree.context.tables, c, symbol);
    if (addend != c.addend) {
      c.relocation->items[c.term].addend = addend;
      c.addend = addend;
    }
  }
}

void OTUdSymPhase::updateFunctionTables(OTUdTree &tree, OTUdSubNode &sub, OBSymbol &symbol,
                                        OTSymOpt &o) {
  uint32_t start = symbol.sy_valueLow, newStart = 0;
  if (!newStartOf(tree, sub, symbol, newStart))
    return;
  // An offset from the function's start, moved; kept when its place does not translate.
  auto rebase = [&](uint32_t offset) {
    OTUdSubNode *at = &sub;
    int s;
    uint32_t d;
    if (tree.translate(at, s, d, start + offset) != 1)
      return offset;
    return OTUdTree::applyDelta(start + offset, s, d) - newStart;
  };
  OTFuncOpt &f = o.function();
  for (OTFuncOpt::ForbidRange &range : f.forbidRanges)
    range.start = rebase(range.start);
  for (OTFuncOpt::StackAccess &access : f.stackAccesses) {
    checkInterrupt();
    access.offset = rebase(access.offset);
  }
  if (tree.context.family & OT_FAMILY_VT)
    updateJump_Table(tree, &f, &symbol);
  auto own = sniOwners.find(&symbol);
  if (own != sniOwners.end())
    for (OTSniChild &call : own->second->calls) {
      checkInterrupt();
      // Call addresses are offsets from the calling function's start, like the ranges and accesses
      // above, so the same helper fits.
      call.callAddress = rebase(call.callAddress);
    }
}

void OTUdSymPhase::updateJump_Table(OTUdTree &tree, OTFuncOpt *function, const OBSymbol *symbol) {
  if (!function || !symbol)
    CM_INTERNAL_ERROR(8170, "Parameter is null", "updateJump_Table");
  const OBSectionSub *last = nullptr;
  OTUdSubNode *sub = nullptr;
  for (OTFuncOpt::JumpTable &table : function->jumpTables) {
    checkInterrupt();
    if (!table.portion || !table.portion->piece)
      CM_INTERNAL_ERROR(8874, "Position is NULL", "SUB_AT");
    // The piece is looked up again only when it differs from that of the table before.
    if (table.portion->piece != last) {
      last = table.portion->piece;
      sub = tree.findSubNode(last);
    }
    // The table's place in its portion, which the section phase moves afterwards.
    uint32_t at = table.portion->offset + table.offset;
    OTUdSubNode *pos = sub;
    int sign;
    uint32_t delta;
    // Unlike the offsets in updateFunctionTables, a table place that does not translate is not
    // tolerated but ends in an internal error.
    if (!sub || tree.translate(pos, sign, delta, at) != 1)
      CM_INTERNAL_ERROR(8171, "JumpTable offset is wrong", "updateJump_Table");
    tree.resetContext();
    // Old place and old portion start are moved separately. With the portion going from 0x400 to
    // 0x3F8 and a table at offset 0x24 from 0x424 to 0x414, the new offset is 0x1C.
    table.offset = OTUdTree::applyDelta(at, sign, delta) - tree.getNewAddress(*sub, table.portion->offset);
  }
}
