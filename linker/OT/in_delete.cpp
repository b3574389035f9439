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
#include "OT/in_devtb.h"
#include "OT/in_tbl.h"
#include "OT/ot_uddbgphase.h"
#include "OT/ot_udcodeedit.h"
#include "OT/ot_udtree.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <variant>
#include <vector>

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
  explicit OTUROpt(OTOptContext &context) : temporary(context, "___$$_UROpt_$$___") {
    for (const auto &pair : context.tables.asmLabels) {
      firstOfPair.insert(pair.first);
      partners[pair.first].push_back(pair.second);
      partners[pair.second].push_back(pair.first);
    }
  }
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
  // Label pairs: an inline-assembler label and the function whose code defines it share
  // one count.
  bool isFirstOfPair(const OBSymbol *s) const { return firstOfPair.count(s) != 0; }
  bool isPartnerKept(OTTables &tables, const OBSymbol *s) const;
  void releasePairPartner(OTUdTree &tree, const OBSymbol *s);

  std::set<const OBSymbol *> firstOfPair;
  // The other members of the pairs that hold a symbol, a member once per pair.
  std::map<const OBSymbol *, std::vector<OBSymbol *>> partners;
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
      (!isFirstOfPair(s) && !(o->attr & (OT_SYM_FUNCTION | OT_SYM_VARIABLE))) ||
      isPartnerKept(tables, s))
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
      for (const OTGapInf &gap : r.gaps())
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

bool OTUROpt::isPartnerKept(OTTables &tables, const OBSymbol *s) const {
  auto found = partners.find(s);
  if (found == partners.end())
    return false;
  for (const OBSymbol *partner : found->second) {
    const OTSymOpt *o = tables.findSymOpt(partner);
    if (o && (o->forbid & OT_SYM_DEL_FORBID))
      return true;
  }
  return false;
}

// A released member takes one count from each partner; a partner left without any is
// examined at once.
void OTUROpt::releasePairPartner(OTUdTree &tree, const OBSymbol *s) {
  auto found = partners.find(s);
  if (found == partners.end())
    return;
  const std::vector<OBSymbol *> others = found->second;
  for (OBSymbol *partner : others) {
    OTSymOpt *o = tree.context.tables.findSymOpt(partner);
    if (!o)
      continue;
    if (o->refCount)
      --o->refCount;
    if (o->refCount == 0)
      checkRemovable(tree, partner->position());
  }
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
      releasePairPartner(tree, callee);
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
      // With the numbers used up, this table and those of later functions stay in place.
      if (!temporary.exhausted())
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
  releasePairPartner(tree, t);
  if (reference)
    if (OTSymOpt *r = tables.findSymOpt(reference)) {
      if (r->refCount)
        --r->refCount;
      if (r->refCount == 0)
        r->attr |= OT_SYM_NOREF;
    }
  checkRemovable(tree, term);
}

// A function of a portion: its symbol and its place in the symbol list.
struct OTPortionFunction {
  CMPosition position;
  OBSymbol *symbol;
};

// The code phase of the pass: deleted code leaves its piece; a run of deleted data keeps
// the alignment of what follows it. Code whose functions the compiler aligns by gaps in
// front of them (QK500 function-alignment gaps, VT instruction-alignment gaps naming the
// function) loses deleted functions whole, and the gaps in front of the functions that
// follow are recomputed for their new places.
class OTURUdPhase1 : public OTUdPhase1 {
public:
  OTURUdPhase1(uint8_t fill, bool sizesAfterwards, bool qk500, bool vt)
      : OTUdPhase1(fill), sizesAfterwards(sizesAfterwards), qk500(qk500), vt(vt),
        gapKind(qk500 ? OT_GAP_FUNCTIONALIGN : OT_GAP_INSTALIGN), fill(fill) {}
  void beforeSizing(OTUdTree &tree, OTUdSubNode &sub) override {
    gapRulesHere = usesGapRules(tree, sub);
    if (!gapRulesHere)
      return;
    upNodeOfNextFuncHeadGapSizeChg(tree, sub);
    addGapFunctionNodes(tree, sub);
  }
  void sizeNode(OTUdTree &tree, OTUdSymNode &node) override {
    if (gapRulesHere && isExecutable(*node.piece)) {
      if (node.flags & OT_NODE_DELETED) {
        if (qk500)
          deleteOffinfQK(tree, node);
        else
          deleteOffinfVT(tree, node);
      }
    } else if (!isExecutable(*node.piece) || (node.flags & OT_NODE_DELETED)) {
      // A run of deleted code or data keeps the alignment of what follows it.
      mergeDeletedRun(tree, node);
    }
    freeSymOpt(tree, node);
  }
  void afterSizing(OTUdTree &tree, OTUdSubNode &sub) override {
    if (!sizesAfterwards || !isExecutable(sub))
      return;
    for (auto &node : sub.changes) {
      checkInterrupt();
      if (node->flags & OT_NODE_DELETED) {
        totalOldBytes += node->oldSize;
        tree.setNewStart(*node);
      } else if (node->flags & OT_NODE_GAP_EDITS) {
        node->newSize = qk500 ? calcNewSizeQK(tree, *node) : calcNewSizeVT(tree, *node);
        tree.setNewStart(*node);
      }
    }
  }

  // A function whose head gap was recomputed is written edit by edit; the edits must
  // follow each other.
  void writeNodeCode(OTUdSymNode &node, uint32_t &w, const OBObject &old,
                     std::vector<uint8_t> &bytes) override {
    if ((qk500 || vt) && (node.flags & OT_NODE_GAP_EDITS)) {
      uint32_t s = node.oldStart;
      for (const OTUdEditCode &e : node.edits) {
        if (e.offset < s) {
          CM_INTERNAL_ERROR(8210, "CODCH Address is already object writed",
                            qk500 ? "OTURUdPhase1QK::updateObjDepOnOpt"
                                  : "OTURUdPhase1VT::updateObjDepOnOpt");
          return;
        }
        s = e.offset + e.oldSize;
      }
    }
    OTUdPhase1::writeNodeCode(node, w, old, bytes);
  }

private:
  // A deleted symbol's records of its code and calls are of no further use. Its calls no
  // longer reach the OSCALL functions they named.
  void freeSymOpt(OTUdTree &tree, OTUdSymNode &node) {
    if (!(node.flags & OT_NODE_DELETED))
      return;
    const OBSymbol *symbol = OBSymbolList::at(node.symbol);
    if (!symbol) {
      CM_INTERNAL_ERROR(8878, "Position is NULL", "SYM_AT");
      return;
    }
    OTTables &tables = tree.context.tables;
    OTSymOpt *o = tables.findSymOpt(symbol);
    if (!o)
      return;
    if (o->extra)
      o->extra->lconsts.clear();
    if (!(o->attr & OT_SYM_FUNCTION))
      return;
    if (OTSniOwn *own = stackRecordOf(tree, symbol)) {
      for (const OTSniChild &call : own->calls) {
        if (!isOsCallee(tables, owners, call.callee))
          continue;
        OTSymOpt &callee = *tables.findSymOpt(call.callee);
        if (callee.refCount == 0)
          CM_INTERNAL_ERROR(8161, "Reference count of OSCALL symbol is not correct ",
                            "freeSymOpt");
        else
          --callee.refCount;
      }
      own->calls.clear();
    }
    if (OTFuncOpt *f = o->functionRecord()) {
      f->stackAccesses.clear();
      f->forbidRanges.clear();
      f->jumpTables.clear();
    }
  }
  // The stack-information record of a function, null without one.
  OTSniOwn *stackRecordOf(OTUdTree &tree, const OBSymbol *symbol) {
    if (!tree.context.stack)
      return nullptr;
    if (owners.empty())
      for (OTSniOwn &own : tree.context.stack->functions)
        owners.emplace(own.symbol, &own);
    auto found = owners.find(symbol);
    return found == owners.end() ? nullptr : found->second;
  }
  std::map<const OBSymbol *, OTSniOwn *> owners;

  bool usesGapRules(OTUdTree &tree, OTUdSubNode &sub);
  const std::vector<OTPortionFunction> &functionsOf(OTUdTree &tree, const OTSubOpt &portion);
  void upNodeOfNextFuncHeadGapSizeChg(OTUdTree &tree, OTUdSubNode &sub);
  void addGapFunctionNodes(OTUdTree &tree, OTUdSubNode &sub);
  void deleteOffinfQK(OTUdTree &tree, OTUdSymNode &node);
  void deleteOffinfVT(OTUdTree &tree, OTUdSymNode &node);
  // The family gaps a node recomputes, in chain order.
  std::vector<OTOffInf *> gapsOfNode(OTUdTree &tree, OTSubOpt &portion, const OTUdSymNode &node);
  uint32_t calcNewSizeQK(OTUdTree &tree, OTUdSymNode &node);
  uint32_t calcNewSizeVT(OTUdTree &tree, OTUdSymNode &node);
  OTGapInf *familyGap(OTOffInf &item) const;
  uint32_t calcInstAlignGapSizeQK(OTUdTree &tree, const OTUdSubNode &sub, const OTGapInf &gap,
                                  uint32_t at, int64_t d);
  static void dropTargetGap(OTUdTree &tree, OTOffInf &item, OTGapInf &gap);

  bool sizesAfterwards, qk500, vt;
  uint8_t gapKind; // the gaps in front of functions: FUNCTIONALIGN (QK500), INSTALIGN (VT)
  uint8_t fill;
  bool gapRulesHere = false;
  std::map<const OTSubOpt *, std::vector<OTPortionFunction>> functions;
  std::map<const OBSectionSub *, std::vector<OTPortionFunction>> functionsByPiece;
  bool piecesSorted = false;
};

bool gapIsLive(const OTOffInf &item) {
  auto *const *gap = std::get_if<OTGapInf *>(&item.record);
  return (item.kind & OT_OFF_GAP) && !(item.info & 1) && gap && *gap && !((*gap)->info & 1);
}

OTGapInf *OTURUdPhase1::familyGap(OTOffInf &item) const {
  if (!gapIsLive(item))
    return nullptr;
  OTGapInf *gap = std::get<OTGapInf *>(item.record);
  return gap->kind == gapKind ? gap : nullptr;
}

// QK500 or VT code the compiler wrote, whose functions it aligns by gaps in front of them.
// Other gaps are not recomputed: with one of them a deleted run keeps the alignment instead.
bool OTURUdPhase1::usesGapRules(OTUdTree &tree, OTUdSubNode &sub) {
  if ((!qk500 && !vt) || !isExecutable(sub) || sub.changes.empty())
    return false;
  auto chain = tree.context.tables.portions.find(sub.piece);
  if (chain == tree.context.tables.portions.end())
    return false;
  bool functionAligned = false;
  for (OTSubOpt &portion : chain->second) {
    if (!(portion.inf & OT_SUB_OBJECT_COMPILER))
      return false;
    for (OTOffInf &item : portion.offinf()) {
      if (!gapIsLive(item))
        continue;
      if (!familyGap(item))
        return false;
      functionAligned = true;
    }
  }
  return functionAligned;
}

// The portion's live functions (QK500: of non-zero size), by value. One walk of the symbol list
// sorts the functions by piece for the whole run.
const std::vector<OTPortionFunction> &OTURUdPhase1::functionsOf(OTUdTree &tree,
                                                                const OTSubOpt &portion) {
  auto known = functions.find(&portion);
  if (known != functions.end())
    return known->second;
  if (!piecesSorted) {
    piecesSorted = true;
    for (CMPosition p = tree.context.model.symbols.list().getHeadPosition(); p; p = p->next) {
      checkInterrupt();
      OBSymbol *s = OBSymbolList::at(p);
      if (!s || s->sy_sectionKind != 0 || !s->sy_piece || s->sy_shndx == SHN_UNDEF ||
          s->getType() != STT_FUNC || (qk500 && s->sy_size == 0) ||
          (s->sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE)))
        continue;
      const OTSymOpt *o = tree.context.tables.findSymOpt(s);
      if (o && (o->attr & OT_SYM_FUNCTION))
        functionsByPiece[OBSectionSubList::at(s->sy_piece)].push_back({p, s});
    }
  }
  std::vector<OTPortionFunction> &list = functions[&portion];
  for (const OTPortionFunction &f : functionsByPiece[portion.piece])
    if (f.symbol->sy_valueLow >= portion.offset &&
        f.symbol->sy_valueLow < uint64_t(portion.offset) + portion.size)
      list.push_back(f);
  std::stable_sort(list.begin(), list.end(), [](const OTPortionFunction &a, const OTPortionFunction &b) {
    return a.symbol->sy_valueLow < b.symbol->sy_valueLow;
  });
  return list;
}

// The head gap of each function becomes the tail of the function before it (VT: whose
// size holds it already); when that one is deleted and the target stays, the gap moves to
// the end of the last function kept before the target; when the target is deleted, the
// function before it recomputes (and drops) the gap.
void OTURUdPhase1::upNodeOfNextFuncHeadGapSizeChg(OTUdTree &tree, OTUdSubNode &sub) {
  OTSubOpt *portion = otPortionAt(tree.context.tables, sub.piece, sub.changes.front()->oldStart);
  if (!portion)
    return;
  const std::vector<OTPortionFunction> &list = functionsOf(tree, *portion);
  auto nodeOf = [&](const OTPortionFunction &f) { return tree.findSymNode(sub, f.position); };
  for (auto item = portion->offinf().begin(); item != portion->offinf().end();) {
    checkInterrupt();
    auto next = std::next(item);
    OTGapInf *gap = familyGap(*item);
    auto target = gap && gap->target
                      ? std::find_if(list.begin(), list.end(),
                                     [&](const OTPortionFunction &f) { return f.symbol == gap->target; })
                      : list.end();
    if (target == list.end() || target == list.begin()) {
      item = next;
      continue;
    }
    const OTPortionFunction &before = *std::prev(target);
    // The gap follows the function before (which takes it), or that function's size holds
    // it already; a gap elsewhere is no head gap of the target.
    uint32_t at = portion->offset + item->offset;
    uint64_t beforeEnd = uint64_t(before.symbol->sy_valueLow) + before.symbol->sy_size;
    uint32_t grows = qk500 && beforeEnd == at ? item->skip : 0;
    if (beforeEnd + grows != uint64_t(at) + item->skip) {
      item = next;
      continue;
    }
    before.symbol->sy_size += grows;
    OTUdSymNode *beforeNode = nodeOf(before), *targetNode = nodeOf(*target);
    if (beforeNode) {
      beforeNode->oldSize += grows;
      if (!(beforeNode->flags & OT_NODE_DELETED))
        beforeNode->newSize += grows;
    }
    if (beforeNode && !targetNode) {
      // The last function before the target that stays takes the gap at its end.
      auto kept = std::make_reverse_iterator(target);
      while (kept != list.rend() && nodeOf(*kept) && (nodeOf(*kept)->flags & OT_NODE_DELETED))
        ++kept;
      if (kept != list.rend()) {
        if (!nodeOf(*kept))
          if (OTUdSymNode *added = tree.addSymNode(kept->position))
            added->flags |= OT_NODE_GAP_EDITS;
        uint32_t end = kept->symbol->sy_valueLow + kept->symbol->sy_size - portion->offset;
        item->offset = end;
        item->skip = 0;
        // The items stay in offset order: the gap goes behind the last item at or before it.
        auto place = std::find_if(portion->offinf().begin(), portion->offinf().end(),
                                  [&](const OTOffInf &i) { return i.offset > end; });
        if (place != item && place != next)
          portion->offinf().splice(place, portion->offinf(), item);
      }
    } else if (!beforeNode && targetNode) {
      if (OTUdSymNode *added = tree.addSymNode(before.position))
        added->flags |= OT_NODE_GAP_EDITS;
      gap->nextSize = 0;
    }
    item = next;
  }
}

// Functions after the first changed one whose code holds a function-alignment gap get a
// node, so that the gap is recomputed for the function's new place.
void OTURUdPhase1::addGapFunctionNodes(OTUdTree &tree, OTUdSubNode &sub) {
  const OBSectionSub *piece = sub.piece;
  if (piece->sb_type != 1 || (piece->sb_flags & 6) != 6 || piece->sb_alignment == (qk500 ? 2u : 1u))
    return;
  OTSubOpt *portion = otPortionAt(tree.context.tables, piece, sub.changes.front()->oldStart);
  if (!portion || !(portion->inf & OT_SUB_OBJECT_COMPILER))
    return;
  const std::vector<OTPortionFunction> &list = functionsOf(tree, *portion);
  const OBSymbol *first = OBSymbolList::at(sub.changes.front()->symbol);
  auto f = std::find_if(list.begin(), list.end(), [&](const OTPortionFunction &g) {
    return g.symbol->sy_valueLow > first->sy_valueLow;
  });
  for (; f != list.end(); ++f) {
    checkInterrupt();
    if (tree.findSymNode(sub, f->position))
      continue;
    // From the function's label to the next label.
    const OTSymOpt *o = tree.context.tables.findSymOpt(f->symbol);
    const OTOffInf *first = o ? o->firstOffinf() : nullptr;
    auto head = first ? std::find_if(portion->offinf().begin(), portion->offinf().end(),
                                     [&](const OTOffInf &i) { return &i == first; })
                      : portion->offinf().end();
    if (head != portion->offinf().end()) {
      for (auto item = std::next(head); item != portion->offinf().end(); ++item) {
        if (item->info & 1)
          continue;
        auto *const *label = std::get_if<OTLabInf *>(&item->record);
        if ((item->kind & OT_OFF_LABEL) && label && *label && (*label)->label)
          break;
        if (familyGap(*item)) {
          if (OTUdSymNode *added = tree.addSymNode(f->position))
            added->flags |= OT_NODE_GAP_EDITS;
          break;
        }
      }
      continue;
    }
    uint32_t start = f->symbol->sy_valueLow, end = start + f->symbol->sy_size;
    for (OTOffInf &item : portion->offinf()) {
      uint32_t at = portion->offset + item.offset;
      if (item.info & 1)
        continue;
      if (at > end)
        break;
      // The next function's label ends the scan; a gap of no length may share its place.
      auto *const *label = std::get_if<OTLabInf *>(&item.record);
      if (at > start && at < end && (item.kind & OT_OFF_LABEL) && label && *label && (*label)->label)
        break;
      // A gap of no length at the start belongs to the function before.
      if (at < start || (item.skip == 0 && at == start) || (item.skip != 0 && at == end))
        continue;
      if (familyGap(item)) {
        if (OTUdSymNode *added = tree.addSymNode(f->position))
          added->flags |= OT_NODE_GAP_EDITS;
        break;
      }
    }
  }
}

// The records of deleted code are deleted, except a function-alignment gap in front of a
// function that stays and a gap of no length at the start.
void OTURUdPhase1::deleteOffinfQK(OTUdTree &tree, OTUdSymNode &node) {
  OTSubOpt *portion = otPortionAt(tree.context.tables, node.piece->piece, node.oldStart);
  if (!portion)
    return;
  const OBSymbol *own = OBSymbolList::at(node.symbol);
  for (OTOffInf &item : portion->offinf()) {
    uint32_t at = portion->offset + item.offset;
    if (at < node.oldStart || (item.info & 1))
      continue;
    if (at >= node.oldEnd() && !(node.oldSize == 0 && at == node.oldStart))
      break;
    if (auto *const *label = std::get_if<OTLabInf *>(&item.record)) {
      if (*label && (*label)->label && (*label)->label != own)
        break;
      item.info |= 1;
      continue;
    }
    if (auto *const *gap = std::get_if<OTGapInf *>(&item.record)) {
      if (*gap && (*gap)->kind == OT_GAP_FUNCTIONALIGN && (*gap)->target) {
        const OTSymOpt *target = tree.context.tables.findSymOpt((*gap)->target);
        if (target && !(target->attr & OT_SYM_NOREF))
          continue;
      }
      // A gap of no length at the start stays with the code before it (a head gap through
      // the function it follows, any other as an end address).
      if (item.skip == 0 && at == node.oldStart) {
        if (!(*gap && (*gap)->kind == OT_GAP_FUNCTIONALIGN && (*gap)->target))
          setGapEndMark(&item);
        continue;
      }
      item.info |= 1;
      if (*gap)
        (*gap)->info |= 1;
      continue;
    }
    item.info |= 1;
  }
}

// Code the compiler wrote names each function's head by a label item: the node's gaps are
// those from its label on up to the label of the next function. Without a label, the
// gaps whose place lies in the node (a gap of no length at its start is the head gap of
// the node, which the function before owns).
std::vector<OTOffInf *> OTURUdPhase1::gapsOfNode(OTUdTree &tree, OTSubOpt &portion,
                                                 const OTUdSymNode &node) {
  std::vector<OTOffInf *> found;
  const OBSymbol *symbol = OBSymbolList::at(node.symbol);
  const OTSymOpt *o = symbol ? tree.context.tables.findSymOpt(symbol) : nullptr;
  const OTOffInf *first = o ? o->firstOffinf() : nullptr;
  OTOffInfIt end = portion.offinf().end(), head = end;
  if (first && (portion.inf & OT_SUB_OBJECT_COMPILER))
    head = std::find_if(portion.offinf().begin(), end, [&](const OTOffInf &i) { return &i == first; });
  if (head != end) {
    for (OTOffInfIt g = getNextGapInFunc(portion, head, node.oldEnd()); g != end;
         g = getNextGapInFunc(portion, g, node.oldEnd()))
      if (familyGap(*g))
        found.push_back(&*g);
    return found;
  }
  for (OTOffInf &item : portion.offinf()) {
    checkInterrupt();
    uint32_t at = portion.offset + item.offset;
    if (familyGap(item) && at >= node.oldStart && at + item.skip <= node.oldEnd() &&
        !(item.skip == 0 && at == node.oldStart && node.oldSize != 0))
      found.push_back(&item);
  }
  return found;
}

// A node whose function-alignment gaps are recomputed: each gap gets the length that puts
// its target function on 4 bytes at its new place (none for a deleted target); the edits
// replace the gaps' bytes.
uint32_t OTURUdPhase1::calcNewSizeQK(OTUdTree &tree, OTUdSymNode &node) {
  OTSubOpt *portion = otPortionAt(tree.context.tables, node.piece->piece, node.oldStart);
  int64_t grow = 0, shrink = 0;
  size_t insertAt = 0;
  if (portion)
    for (OTOffInf *g : gapsOfNode(tree, *portion, node)) {
      checkInterrupt();
      OTOffInf &item = *g;
      uint32_t at = portion->offset + item.offset;
      OTGapInf *gap = familyGap(item);
      uint32_t old = item.skip;
      uint32_t n = calcInstAlignGapSizeQK(tree, *node.piece, *gap, at, grow - shrink);
      if (n != old) {
        node.edits.insert(node.edits.begin() + static_cast<std::ptrdiff_t>(insertAt++),
                          otGapEdit(item, at, old, n, nullptr, fill));
        grow += n;
        shrink += old;
        item.skip = n;
      }
      if (gap->target)
        dropTargetGap(tree, item, *gap);
    }
  totalNewBytes += uint32_t(grow);
  totalOldBytes += uint32_t(shrink);
  return static_cast<uint32_t>(int64_t(node.oldSize) + grow - shrink);
}

// VT: every record of the deleted code is deleted (again, when it already is), except an
// instruction-alignment gap in front of a function that stays; a label of another symbol
// ends the code.
void OTURUdPhase1::deleteOffinfVT(OTUdTree &tree, OTUdSymNode &node) {
  OTSubOpt *portion = otPortionAt(tree.context.tables, node.piece->piece, node.oldStart);
  if (!portion)
    return;
  const OBSymbol *own = OBSymbolList::at(node.symbol);
  for (OTOffInf &item : portion->offinf()) {
    uint32_t at = portion->offset + item.offset;
    if (at < node.oldStart)
      continue;
    if (at >= node.oldEnd() && !(node.oldSize == 0 && at == node.oldStart))
      break;
    if (auto *const *label = std::get_if<OTLabInf *>(&item.record))
      if (*label && (*label)->label && (*label)->label != own)
        break;
    if (auto *const *gap = std::get_if<OTGapInf *>(&item.record)) {
      if (*gap && (*gap)->kind == OT_GAP_INSTALIGN && (*gap)->target) {
        const OTSymOpt *target = tree.context.tables.findSymOpt((*gap)->target);
        if (target && !(target->attr & OT_SYM_NOREF))
          continue;
      }
      if (*gap)
        (*gap)->info |= 1;
    }
    item.info |= 1;
  }
}

// VT: each instruction-alignment gap of the node gets the length its rule gives at its new
// place (the next instruction kept from straddling the boundary, or the old phase kept);
// the edits replace the gaps' bytes with NOPs of that length.
uint32_t OTURUdPhase1::calcNewSizeVT(OTUdTree &tree, OTUdSymNode &node) {
  OTSubOpt *portion = otPortionAt(tree.context.tables, node.piece->piece, node.oldStart);
  int64_t grow = 0, shrink = 0;
  size_t insertAt = 0;
  const OBSection *section = node.piece->piece->getSection();
  uint64_t pieceAddress = (section ? section->sb_address : 0) + node.piece->piece->sb_address;
  if (portion)
    for (OTOffInf *g : gapsOfNode(tree, *portion, node)) {
      checkInterrupt();
      OTOffInf &item = *g;
      uint32_t at = portion->offset + item.offset;
      OTGapInf *gap = familyGap(item);
      uint32_t old = item.skip, n = 0;
      // A head gap moves with the function it follows.
      if (!gap->target)
        otMarkGapEndingNode(item, at, old, node);
      if (gap->value != 4 && gap->value != 8) {
        CM_INTERNAL_ERROR(8161, "Illegal Align value", "OTUdPhase1Utility::calcGapSize");
        return node.oldSize;
      }
      uint64_t p = pieceAddress + at +
                   uint64_t(int64_t(totalNewBytes) - int64_t(totalOldBytes) + grow - shrink);
      int64_t phaseEnd = portion->instructionAlignment
                             ? int64_t(pieceAddress + portion->offset + gap->endOffset)
                             : -1;
      n = otVTInstAlignGapSize(*gap, p, phaseEnd);
      if (n != old) {
        node.edits.insert(node.edits.begin() + static_cast<std::ptrdiff_t>(insertAt++),
                          otGapEdit(item, at, old, n, otVTFillPattern(n), fill));
        grow += n;
        shrink += old;
        item.skip = n;
      }
      if (gap->target)
        dropTargetGap(tree, item, *gap);
    }
  totalNewBytes += uint32_t(grow);
  totalOldBytes += uint32_t(shrink);
  return static_cast<uint32_t>(int64_t(node.oldSize) + grow - shrink);
}

uint32_t OTURUdPhase1::calcInstAlignGapSizeQK(OTUdTree &tree, const OTUdSubNode &sub,
                                              const OTGapInf &gap, uint32_t at, int64_t d) {
  if (!gap.target) {
    CM_INTERNAL_ERROR(8878, "Position is NULL", "SYM_AT");
    return 0;
  }
  const OTSymOpt *target = tree.context.tables.findSymOpt(gap.target);
  if (!target || (target->attr & OT_SYM_NOREF) || gap.value != 4)
    return 0;
  const OBSection *section = sub.piece->getSection();
  uint64_t p = (section ? section->sb_address : 0) + sub.piece->sb_address + at +
               uint64_t(int64_t(totalNewBytes) - int64_t(totalOldBytes) + d);
  return uint32_t((4 - p % 4) % 4);
}

// The gap in front of a deleted function goes with it.
void OTURUdPhase1::dropTargetGap(OTUdTree &tree, OTOffInf &item, OTGapInf &gap) {
  const OTSymOpt *target = tree.context.tables.findSymOpt(gap.target);
  if (target && (target->attr & OT_SYM_NOREF)) {
    item.info |= 1;
    gap.info |= 1;
  }
}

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
  control.phases.push_back(
      std::make_unique<OTURUdPhase1>(vt ? 0x03 : 0x00, qk500 || vt, qk500, vt));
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
