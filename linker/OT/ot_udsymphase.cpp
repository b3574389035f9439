// The symbol phase of an update run: every symbol gets its value after the code changes;
// a deleted symbol gets the optimiser-delete mark and message 4.
#include "OT/ot_udtree.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_tbl.h"

void OTUdSymPhase::execute(OTUdTree &tree) {
  OTTables &tables = tree.context.tables;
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
      if (type <= STT_FUNC && o && (o->attr & OT_SYM_NOREF))
        s->sy_status |= OB_SYM_OPT_DELETE;
      continue;
    }
    if (s->sy_shndx == SHN_ABS || s->sy_shndx == SHN_COMMON || s->sy_sectionKind != 0 ||
        !s->sy_piece)
      continue;
    if (type == STT_SECTION) {
      if (OTUdSubNode *sub = tree.findSubNode(OBSectionSubList::at(s->sy_piece))) {
        uint64_t value = sub->section->newAddress + sub->newOffset;
        s->sy_valueLow = static_cast<uint32_t>(value);
        s->sy_valueHigh = static_cast<uint32_t>(value >> 32);
      }
      continue;
    }
    updateSymbol(tree, *s, p);
  }
}

void OTUdSymPhase::updateSymbol(OTUdTree &tree, OBSymbol &symbol, CMPosition position) {
  OTUdSubNode *sub = tree.findSubNode(OBSectionSubList::at(symbol.sy_piece));
  if (!sub)
    return;
  OTUdSymNode *node = tree.findSymNode(*sub, position);
  OTSymOpt *o = tree.context.tables.findSymOpt(&symbol);
  if (o && node && onDeletedNode(tree, *node, symbol, o))
    return;
  if (node) {
    symbol.sy_valueLow = node->newStart;
    symbol.sy_valueHigh = 0;
    symbol.sy_size = node->newSize;
    return;
  }
  int sign;
  uint32_t delta;
  OTUdSubNode *pos = sub;
  tree.translate(pos, sign, delta, symbol.sy_valueLow);
  symbol.sy_valueLow = OTUdTree::applyDelta(symbol.sy_valueLow, sign, delta);
  symbol.sy_valueHigh = 0;
}

bool OTUdSymPhase::onDeletedNode(OTUdTree &, OTUdSymNode &node, OBSymbol &symbol,
                                 OTSymOpt *symOpt) {
  if (!(node.flags & OT_NODE_DELETED))
    return false;
  symbol.sy_status |= OB_SYM_OPT_DELETE;
  (void)symOpt;
  {
    OBModule *module = OBModuleList::at(symbol.sy_module);
    const char *moduleName = module && module->getName() ? module->getName() : "";
    const char *name = symbol.getName() ? symbol.getName() : "";
    CMMessage::putMessage(4, moduleName,
                          decodeSymbolName(name, module ? module->md_manglingKind : 0).c_str());
  }
  if (!symbol.sy_optInfo)
    symbol.sy_optInfo = std::make_unique<OBSymbolOptInfo>();
  symbol.sy_optInfo->deletedSize = node.oldSize;
  symbol.sy_valueLow = node.newStart;
  symbol.sy_valueHigh = 0;
  symbol.sy_size = node.newSize;
  return true;
}
