// Unreferenced-symbol deletion: a function or data object of compiled code whose
// reference count is 0 and that no rule keeps is deleted; the references its own code and
// data make are released, which may free further symbols at once. The update run then
// removes the bytes, moves what follows and revises symbols and relocations.
#include "OT/in_delete.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OB/ob_b_map.h"
#include "OT/ex_dump.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"
#include "OT/ot_uddbgphase.h"
#include "OT/ot_udcodeedit.h"
#include "OT/ot_udtree.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <memory>

namespace {
constexpr uint32_t SHF_EXECINSTR_ = 0x4;
enum : uint8_t { OT_SYM_STATUP = 0x20 };
enum : uint16_t { OT_SYM_DEL_FORBID = 0x0001 };

bool isExecutable(const OTUdSubNode &sub) { return (sub.piece->sb_flags & SHF_EXECINSTR_) != 0; }

bool hasRomRamPartner(const OBSectionSub *piece) {
  const OBSection *section = piece ? piece->getSection() : nullptr;
  return !section || section->sb_romPartner || section->sb_ramPartner ||
         piece->sb_romPartner || piece->sb_ramPartner;
}

// The relocation lies in one of the function's jump tables (which go with it).
bool inJumpTable(const OTSymOpt &o, const OBRelocation &r) {
  const OBSectionSub *piece = OBSectionSubList::at(r.piece);
  for (const OTFuncOpt::JumpTable &table : o.functionView().jumpTables) {
    if (!table.portion || table.portion->piece != piece)
      continue;
    uint64_t start = uint64_t(table.portion->offset) + table.offset;
    if (r.offset() >= start && r.offset() < start + table.value)
      return true;
  }
  return false;
}

// The pass: the tree records the deleted symbols as nodes of new size 0.
class OTUROpt : public OTOptBase {
public:
  explicit OTUROpt(OTOptContext &context) : temporary(context, "___$$_UROpt_$$___") {}
  void optimize(OTUdTree &tree) override {
    OBSymbolList &symbols = tree.context.model.symbols;
    for (CMPosition p = symbols.list().getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      checkRemovable(tree, p);
    }
  }

private:
  bool kept(OTUdTree &tree, CMPosition position) const;
  void checkRemovable(OTUdTree &tree, CMPosition position);
  void releaseReferences(OTUdTree &tree, const OBSymbol &s);
  void releaseReference(OTUdTree &tree, CMPosition term);
  void addJumpTableInDelFunc(OTUdTree &tree, const OTFuncOpt &function);

  // The jump tables of deleted functions, deleted when the run ends.
  OTCreatedSymbols temporary;
  bool temporariesLeft = true;
};

bool OTUROpt::kept(OTUdTree &tree, CMPosition position) const {
  OTTables &tables = tree.context.tables;
  const OBSymbol *s = OBSymbolList::at(position);
  if (!s || (s->sy_status & (OB_SYM_DELETE | OB_SYM_RENAME | OB_SYM_DEFINE | OB_SYM_OPT_DELETE)))
    return true;
  uint8_t type = s->getType();
  if (s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_COMMON || s->sy_shndx == SHN_ABS ||
      !(type <= STT_FUNC || type == STT_ENTRY_POINT || type == 15) || s->sy_sectionKind != 0 ||
      !s->sy_piece)
    return true;
  const OTSymOpt *o = tables.findSymOpt(s);
  if (!o || (o->inf & OT_SYM_STATUP) || o->refCount != 0 || !(o->inf & OT_OBJ_C) ||
      (o->forbid & OT_SYM_DEL_FORBID) || (o->attr & (OT_SYM_INTRUPT | OT_SYM_NOREF)) ||
      !(o->attr & (OT_SYM_FUNCTION | OT_SYM_VARIABLE)))
    return true;
  // The unit is the one whose portion of the piece holds the symbol.
  const OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
  const OTSubOpt *portion = otPortionAt(tables, piece, s->sy_valueLow);
  if (!portion || portion->unit < 0 || (portion->inf & (OT_SUB_FORBID | 0x04 | 0x01)))
    return true;
  const OTUnitOpt &unit = tables.units[portion->unit];
  if (unit.optimizeKind == IOP_NO_GOPTIMIZE || !(unit.flags & 0x08) || (unit.forbid & 1))
    return true;
  // Code after an ORG gap must stay at its fixed offset: the gap is not recomputed.
  if (auto chain = tables.portions.find(piece); chain != tables.portions.end())
    for (const OTSubOpt &r : chain->second)
      for (const OTGapInf &gap : r.gaps)
        if (gap.kind == OT_GAP_ORG)
          return true;
  auto section = tables.sections.find(piece->getSection());
  if (section != tables.sections.end() && (section->second.inf & 0x04))
    return true;
  // A global object that the previous link's map did not list as deleted: the units
  // compiled with that map rely on its address.
  if (!obMayRemoveSymbol(s->sy_info, s->getName()))
    return true;
  // A ROM image and its RAM copy would have to shrink together. A section-symbol term
  // that points into the symbol references it; one the section phase cannot revise fixes
  // the whole piece.
  return hasRomRamPartner(piece) || !tree.findSubNode(piece) ||
         tree.context.sectionReferenced.count(piece) ||
         tree.context.sectionTargetIn(piece, s->sy_valueLow, s->sy_size,
                                      [o](const OBRelocation &r) { return inJumpTable(*o, r); });
}

void OTUROpt::checkRemovable(OTUdTree &tree, CMPosition position) {
  if (kept(tree, position))
    return;
  OBSymbol &s = *OBSymbolList::at(position);
  OTSymOpt &o = *tree.context.tables.findSymOpt(&s);
  OTUdSymNode *node = tree.addSymNode(position);
  if (!node)
    return;
  node->flags |= OT_NODE_DELETED;
  node->newSize = 0;
  o.attr |= OT_SYM_NOREF;
  obAddDeleteSymbolInfo(&s);
  if ((o.attr & OT_SYM_FUNCTION) && o.functionView().callDelete) {
    // The call the compiler would drop with its caller.
    const OBSymbol *callee = o.functionView().callDelete;
    if (OTSymOpt *c = tree.context.tables.findSymOpt(callee)) {
      if (c->refCount)
        --c->refCount;
      if (c->refCount == 0)
        checkRemovable(tree, tree.context.model.symbols.list().findData(callee));
    }
  }
  if (o.attr & OT_SYM_FUNCTION)
    addJumpTableInDelFunc(tree, o.functionView());
  releaseReferences(tree, s);
}

// A jump table of a deleted function goes with it: a temporary symbol covers the table (its
// offset is one in the unit's contribution) and takes a deleted node.
void OTUROpt::addJumpTableInDelFunc(OTUdTree &tree, const OTFuncOpt &function) {
  for (const OTFuncOpt::JumpTable &table : function.jumpTables) {
    checkInterrupt();
    if (!temporariesLeft)
      return;
    if (!table.portion) {
      CM_INTERNAL_ERROR(8761, "JUMP_TABLE is not correct", "addJumpTableInDelFunc");
      return;
    }
    if (table.value == 0 || (table.portion->inf & OT_SUB_FORBID))
      continue;
    // A table that a node already covers (another deleted function's, or a deleted
    // symbol's) needs no second one: nodes may not overlap.
    uint32_t start = table.portion->offset + table.offset;
    const OTUdSubNode *sub = tree.findSubNode(table.portion->piece);
    if (!sub || std::any_of(sub->changes.begin(), sub->changes.end(), [&](const auto &node) {
          return node->oldStart < start + table.value && start < node->oldEnd();
        }))
      continue;
    CMPosition symbol = temporary.make(table.portion->piecePosition, start, table.value,
                                       table.portion->unit);
    if (!symbol) {
      CM_INTERNAL_ERROR(8761, "Cannot create symbol ", "makeSymbolForEdit");
      temporariesLeft = false;
      return;
    }
    OBSymbol *s = OBSymbolList::at(symbol);
    s->sy_info = 0x10;
    tree.context.tables.findSymOpt(s)->attr &= static_cast<uint16_t>(~OT_SYM_FUNCTION);
    if (OTUdSymNode *node = tree.addSymNode(symbol)) {
      node->flags |= OT_NODE_DELETED;
      node->newSize = 0;
    }
  }
}

void OTUROpt::releaseReferences(OTUdTree &tree, const OBSymbol &s) {
  const OBSectionSub *piece = OBSectionSubList::at(s.sy_piece);
  uint64_t start = s.sy_valueLow, end = start + s.sy_size;
  // A copy: a release may add nodes but never changes the relocations.
  std::vector<CMPosition> relocations = tree.context.relocationsOf(piece);
  for (CMPosition p : relocations) {
    const OBRelocation *r = OBRelocationList::at(p);
    if (r->offset() < start)
      continue;
    if (r->offset() >= end)
      break;
    uint32_t n = r->chainLength();
    for (uint32_t i = 0; i < n; ++i)
      if (r->items[i].symbol)
        releaseReference(tree, r->items[i].symbol);
  }
}

void OTUROpt::releaseReference(OTUdTree &tree, CMPosition term) {
  OTTables &tables = tree.context.tables;
  OBSymbol *t = OBSymbolList::at(term);
  if (!t)
    return;
  OBSymbol *reference = nullptr;
  uint8_t type = t->getType();
  if (t->sy_shndx == SHN_UNDEF && (type < 3 || type > 14) && t->sy_chain) {
    reference = t;
    term = t->sy_chain;
    t = OBSymbolList::at(term);
    if (!t)
      return;
  }
  type = t->getType();
  if (type != STT_OBJECT && type != STT_FUNC && type != STT_ENTRY_POINT)
    return;
  if (OTSymOpt *o = tables.findSymOpt(t))
    if (o->refCount)
      --o->refCount;
  if (reference)
    if (OTSymOpt *r = tables.findSymOpt(reference)) {
      if (r->refCount)
        --r->refCount;
      if (r->refCount == 0)
        r->attr |= OT_SYM_NOREF;
    }
  checkRemovable(tree, term);
}

// The code phase of the pass: deleted code leaves its piece; a run of deleted data keeps
// the alignment of what follows it.
class OTURUdPhase1 : public OTUdPhase1 {
public:
  OTURUdPhase1(uint8_t fill, bool sizesAfterwards) : OTUdPhase1(fill), sizesAfterwards(sizesAfterwards) {}
  void sizeNode(OTUdTree &tree, OTUdSymNode &node) override {
    // A run of deleted code or data keeps the alignment of what follows it.
    if (!isExecutable(*node.piece) || (node.flags & OT_NODE_DELETED))
      mergeDeletedRun(tree, node);
    freeSymOpt(tree, node);
  }
  void afterSizing(OTUdTree &tree, OTUdSubNode &sub) override {
    if (!sizesAfterwards || !isExecutable(sub))
      return;
    for (auto &node : sub.changes) {
      checkInterrupt();
      if (!(node->flags & OT_NODE_DELETED))
        continue;
      totalOldBytes += node->oldSize;
      tree.setNewStart(*node);
    }
  }

private:
  // A deleted symbol's records of its code and calls are of no further use.
  static void freeSymOpt(OTUdTree &tree, OTUdSymNode &node) {
    if (!(node.flags & OT_NODE_DELETED))
      return;
    OTSymOpt *o = tree.context.tables.findSymOpt(OBSymbolList::at(node.symbol));
    if (!o)
      return;
    o->lconsts.clear();
    if (OTFuncOpt *f = o->functionRecord.get()) {
      f->stackAccesses.clear();
      f->forbidRanges.clear();
      f->jumpTables.clear();
    }
  }
  bool sizesAfterwards;
};

class OTURUdSecPhase : public OTUdSecPhase {};
} // namespace

void ur_main(OTOptContext &context) {
  bool qk500 = context.family == OT_FAMILY_QK500;
  if (!(context.family & OT_FAMILY_VT) && !qk500 && context.family != OT_FAMILY_ZM16) {
    CM_INTERNAL_ERROR(8103, "Illegal Cpu Type", "ur_main");
    return;
  }
  bool dump = qk500 && ex_investigate("OPT_SYMBOL_DELETE", 100);
  if (dump)
    ex_OFFINF_QK_Dump(context.model, context.tables);
  context.indexRelocations();
  OTUdTreeUtility utility;
  utility.reset();
  OTUdControl control;
  control.tree = std::make_unique<OTURUdTree>(context, utility);
  control.tree->prepare();
  control.passes.push_back(std::make_unique<OTUROpt>(context));
  bool vt = (context.family & OT_FAMILY_VT) != 0;
  control.phases.push_back(std::make_unique<OTURUdPhase1>(vt ? 0x03 : 0x00, qk500 || vt));
  auto debug = std::make_unique<OTUdDbgPhase>();
  debug->stopAtUntranslatableRow = true;
  control.phases.push_back(std::move(debug));
  control.phases.push_back(std::make_unique<OTUdSymPhase>());
  control.phases.push_back(std::make_unique<OTURUdSecPhase>());
  control.run();
  if (dump)
    ex_OFFINF_QK_Dump(context.model, context.tables);
}

void in_Check_Entry_Point(OBModel &model, OTTables &tables, uint64_t entry) {
  for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *section = OBSectionList::at(p);
    if (!section || section->sb_size == 0 || entry < section->sb_address ||
        entry - section->sb_address >= section->sb_size)
      continue;
    uint64_t o = entry - section->sb_address;
    const OBSectionSub *piece = nullptr;
    for (CMPosition q = section->getHeadPosition(); q && !piece; q = q->next) {
      const OBSectionSub *candidate = static_cast<const OBSectionSub *>(q->data);
      if (o >= candidate->sb_address && o - candidate->sb_address < candidate->sb_size)
        piece = candidate;
    }
    if (!piece)
      continue;
    uint64_t c = o - piece->sb_address;
    for (CMPosition q = model.symbols.list().getHeadPosition(); q; q = q->next) {
      const OBSymbol *s = OBSymbolList::at(q);
      if (!s || s->sy_sectionKind != 0 || OBSectionSubList::at(s->sy_piece) != piece ||
          s->sy_shndx == SHN_UNDEF || s->getType() == STT_SECTION)
        continue;
      OTSymOpt *opt = tables.findSymOpt(s);
      if (!opt)
        continue;
      const OTSubOpt *portion = otPortionAt(tables, piece, s->sy_valueLow);
      bool full = portion && portion->unit >= 0 &&
                  tables.units[portion->unit].optimizeKind == IOP_GOPTIMIZE;
      if (s->value64() == c) {
        opt->inf |= OT_SYM_STATUP;
        opt->attr &= static_cast<uint16_t>(~0x0040);
        if (full)
          opt->forbid |= OT_SYM_DEL_FORBID;
      } else if (s->value64() < c && full) {
        opt->forbid |= OT_FORBID_ALL;
      }
    }
  }
  // Code placed before the entry in its start group stays where it is.
  for (const auto &group : model.startList.groups()) {
    if (entry < group->start || entry - group->start >= group->size)
      continue;
    for (const auto &e : group->entries) {
      if (!e->section)
        continue;
      uint64_t sectionStart = e->section->sb_address;
      for (CMPosition q = e->section->getHeadPosition(); q; q = q->next) {
        auto chain = tables.portions.find(static_cast<const OBSectionSub *>(q->data));
        if (chain == tables.portions.end())
          continue;
        for (OTSubOpt &r : chain->second) {
          uint64_t s = sectionStart + r.piece->sb_address + r.offset, end = s + r.size;
          bool full = r.unit >= 0 && tables.units[r.unit].optimizeKind == IOP_GOPTIMIZE;
          if (full && end <= entry)
            r.inf |= OT_SUB_FORBID;
          if (s < entry && entry < end)
            r.inf |= OT_SUB_ENTRY;
        }
      }
    }
  }
}
