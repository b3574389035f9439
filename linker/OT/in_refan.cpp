/*
 * Scans the link's relocations and symbols before the optimisation passes and records in OTTables
 * what those passes may change. Each relocation is led back to the portion that holds its offset,
 * and the portion's unit decides whether its terms count. Code that cannot be followed gets
 * OT_SUB_FORBID, which the basic-block step at the end reads to leave such portions out. Reference
 * counts build up in order: first per symbol, then added from references to their definitions,
 * then shared between label pairs, so these three steps depend on their sequence. The last part
 * cuts the stretches between the compiler's recorded places into blocks for same-code unification.
 */
#include "OT/in_refan.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"
#include "OT/ot_util.h"

#include <algorithm>
#include <set>

namespace {
// VT is tested as a bit mask, the two other families by equality. A family that matches none of
// them understands no type, so both relocation scans pass over all its terms.
bool understoodType(uint8_t type, uint32_t family) {
  auto in = [type](int low, int high) { return type >= low && type <= high; };
  if (family & OT_FAMILY_VT)
    return in(1, 18) || type == 128 || type == 136 || type == 141;
  if (family == OT_FAMILY_ZM16)
    return in(1, 2) || type == 4 || in(6, 12) || in(14, 20) || type == 112 || in(128, 129) ||
           in(132, 140);
  if (family == OT_FAMILY_QK500)
    return in(49, 119) || in(134, 148) || type == 224 || type == 227 || type == 228;
  return false;
}

// The definition a symbol term reaches, or null when the term is not a resolved symbol.
const OBSymbol *resolvedTarget(const OBSymbol *s) {
  // A symbol with a real section index is its own definition. An undefined one is followed through
  // sy_chain for one step only, and not when it is an entry point. Common symbols give null, so
  // callers treat them like unresolved ones.
  if (!s)
    return nullptr;
  uint8_t type = s->getType();
  if (type > 2 && type != STT_ENTRY_POINT && type != STT_BIT_SYMBOL)
    return nullptr;
  if (s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON)
    return s;
  if (s->sy_shndx == SHN_UNDEF && type != STT_ENTRY_POINT && s->sy_linkStatus && s->sy_chain)
    return OBSymbolList::at(s->sy_chain);
  return nullptr;
}

// A missing module or name becomes an empty string, so the message call gets a valid text pointer.
const char *moduleName(CMPosition module) {
  OBModule *m = OBModuleList::at(module);
  const char *name = m ? m->getName() : nullptr;
  return name ? name : "";
}

const char *pieceName(const OBSectionSub *piece) {
  const char *name = piece ? piece->getName() : nullptr;
  return name ? name : "";
}

// Withdraws every portion of the piece, with one message for each portion not yet marked. Both
// bits are set together, so a second call for the same piece is silent. A null piece is ignored,
// which callers rely on for targets that have none.
void forbidTargetPiece(OTTables &tables, const OBSectionSub *piece) {
  auto chain = tables.portions.find(piece);
  if (!piece || chain == tables.portions.end())
    return;
  for (OTSubOpt &r : chain->second) {
    if (!(r.inf & OT_SUB_FORBID) && !(r.inf2 & 0x40))
      CMMessage::putMessage(1410, moduleName(piece->ss_module), pieceName(piece));
    r.inf2 |= 0x40;
    r.inf |= OT_SUB_FORBID;
  }
}

// Withdraws the portions behind all section symbols of the chain, wherever they stand in it.
// Unlike forbidTargetPiece it gives no message and leaves the 0x40 mark alone.
void forbidSectionTerms(OTTables &tables, const OBRelocation &relocation) {
  uint32_t n = relocation.chainLength();
  for (uint32_t i = 0; i < n; ++i) {
    const OBSymbol *s = OBSymbolList::at(relocation.items[i].symbol);
    if (!s || s->getType() != STT_SECTION || s->sy_sectionKind != 0)
      continue;
    auto chain = tables.portions.find(OBSectionSubList::at(s->sy_piece));
    if (chain != tables.portions.end())
      for (OTSubOpt &r : chain->second)
        r.inf |= OT_SUB_FORBID;
  }
}

// The symbols at the very start of a section that a section-top term names keep their
// place: a compiled unit's symbol there is never deleted. Each section is visited once.
void protectSectionStartSymbols(OBModel &model, OTTables &tables, const OBSymbol *term,
                                std::set<const OBSection *> &done) {
  // The section enters the set before anything else is done, so a section without a usable first
  // piece is not tried again either. This matters for the cost, because each visit walks the whole
  // symbol list.
  const OBSection *section = term->getSection();
  if (!section || !done.insert(section).second)
    return;
  // Empty pieces can share address 0 with the first one that has contents, so they are passed
  // over.
  const OBSectionSub *start = nullptr;
  for (CMPosition p = section->getHeadPosition(); p && !start; p = p->next) {
    const auto *piece = static_cast<const OBSectionSub *>(p->data);
    if (piece && piece->sb_address == 0 && piece->sb_size != 0)
      start = piece;
  }
  if (!start)
    return;
  // The start piece may have a ROM or RAM partner; symbols at offset 0 of either piece are
  // protected.
  const OBSectionBase *partner = start->sb_romPartner ? start->sb_romPartner : start->sb_ramPartner;
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    int hash = s ? s->getHashKind() : OB_HASH_ALL;
    if (!s || (hash != OB_HASH_GLOBAL && hash != OB_HASH_STATIC) || s->sy_sectionKind != 0 ||
        s->sy_shndx == SHN_UNDEF || s->sy_shndx == SHN_COMMON || s->sy_shndx == SHN_ABS ||
        (s->getType() >= STT_SECTION && s->getType() <= STT_SECTION_SIZE) || !s->sy_piece ||
        s->sy_valueLow != 0 || s->valueHigh() != 0)
      continue;
    const OBSectionSub *piece = OBSectionSubList::at(s->sy_piece);
    if (piece != start && (!partner || piece != partner))
      continue;
    OTSymOpt *o = tables.findSymOpt(s);
    // The portion is looked up only when the symbol has a record, so a non-null portion also
    // proves that o can be written.
    const OTSubOpt *portion = o ? otPortionAt(tables, piece, 0) : nullptr;
    if (portion && portion->unit >= 0 && (tables.units[portion->unit].flags & 0x08))
      o->forbid |= 0x0001; // SYM_DEL_FORBID
  }
}

// The position is used as the record's memory address. First and last byte are both asked for
// because a record can span cache lines. This is a hint to the processor and changes no result.
void prefetchRecord(CMPosition symbolPosition) {
  const char *record = reinterpret_cast<const char *>(symbolPosition);
  __builtin_prefetch(record);
  __builtin_prefetch(record + sizeof(OBSymbol) - 1);
}

// A walk over the relocations. Their first items' symbols, and the definitions these are
// bound to, lie anywhere in memory: the symbol of the relocation 32 ahead is asked for,
// then its definition 16 ahead.
class PrefetchingRelocationWalk {
public:
  // near must stay below far: the nearer step reads sy_chain from the symbol that the farther step
  // asked for 16 relocations earlier.
  static constexpr int near = 16, far = 32;
  explicit PrefetchingRelocationWalk(const OBRelocationList &list)
      : wk_at(list), wk_near(list), wk_far(list) {
    // Each walk stops at the list's end. With 5 relocations both are exhausted at once and nothing
    // is prefetched, while wk_at still delivers all 5.
    for (int i = 0; i < near && wk_near.get(); ++i)
      wk_near.advance();
    // The far walk continues from the near one's place, so it has only the remaining 16 steps to
    // go.
    wk_far = wk_near;
    for (int i = near; i < far && wk_far.get(); ++i)
      wk_far.advance();
  }
  const OBRelocation *next() {
    const OBRelocation *current = wk_at.next();
    if (!current)
      return nullptr;
    // Only the symbol's position is passed on here; the symbol itself is not read, since it is
    // probably not in the cache yet.
    if (const OBRelocation *relocation = wk_far.next())
      if (relocation->items && relocation->items[0].symbol)
        prefetchRecord(relocation->items[0].symbol);
    if (const OBRelocation *relocation = wk_near.next())
      if (relocation->items)
        if (const OBSymbol *s = OBSymbolList::at(relocation->items[0].symbol))
          if (s->sy_chain)
            prefetchRecord(s->sy_chain);
    return current;
  }

private:
  OBRelocationList::Walk wk_at, wk_near, wk_far;
};
} // namespace

void in_Relocation_L_S(OBModel &model, OTTables &tables, uint32_t family) {
  std::set<const OBSection *> sectionTops;
  PrefetchingRelocationWalk walk(model.relocations);
  while (const OBRelocation *relocation = walk.next()) {
    checkInterrupt();
    if (!relocation || !relocation->items)
      continue;
    const OBSectionSub *piece = OBSectionSubList::at(relocation->piece);
    OTSubOpt *r = piece ? otPortionAt(tables, piece, relocation->offset()) : nullptr;
    // A portion already withdrawn is skipped, so its remaining relocations give no second message.
    if (!r || r->unit < 0 || !(tables.units[r->unit].flags & 0x08) || (r->inf & OT_SUB_FORBID))
      continue;
    bool untraceable = false;
    const OBSectionSub *target = nullptr;
    uint32_t n = relocation->chainLength();
    for (uint32_t i = 0; i < n; ++i) {
      const OBRelocationItem &item = relocation->items[i];
      const OBSymbol *s = OBSymbolList::at(item.symbol);
      bool resolved = false;
      if (understoodType(item.type, family)) {
        // Section terms never make a relocation untraceable, whatever their constant; the types
        // tested here only protect symbols at the section's start.
        if (s && s->getType() == STT_SECTION) {
          if (((family & OT_FAMILY_VT) && item.type == 141) ||
              (family == OT_FAMILY_ZM16 && item.type == 133))
            protectSectionStartSymbols(model, tables, s, sectionTops);
        } else if (const OBSymbol *definition = resolvedTarget(s)) {
          resolved = true;
          // A definition of another section kind has no piece to withdraw; the null target is
          // ignored later.
          target = definition->sy_sectionKind == 0 ? OBSectionSubList::at(definition->sy_piece)
                                                   : nullptr;
        } else if (item.addend > 0 && !(r->inf & OT_SUB_FORBID)) {
          if (!(r->inf2 & 0x40)) {
            CMMessage::putMessage(1410, moduleName(relocation->module), pieceName(piece));
            r->inf2 |= 0x40;
            untraceable = true;
          }
          r->inf |= OT_SUB_FORBID;
        }
      }
      // The flag stays set for the rest of the chain. The term that set it is not resolved, so it
      // withdraws the chain's section terms; a resolved term after it withdraws its own target
      // piece.
      if (!untraceable)
        continue;
      if (resolved)
        forbidTargetPiece(tables, target);
      else
        forbidSectionTerms(tables, *relocation);
    }
  }
}

void in_Setup_Sym_Reference_Counts(OBModel &model, OTTables &tables) {
  PrefetchingRelocationWalk walk(model.relocations);
  while (const OBRelocation *relocation = walk.next()) {
    checkInterrupt();
    if (!relocation || !relocation->items)
      continue;
    const OBSectionSub *piece = OBSectionSubList::at(relocation->piece);
    const OTSubOpt *r = piece ? otPortionAt(tables, piece, relocation->offset()) : nullptr;
    const OTUnitOpt *unit = r && r->unit >= 0 ? &tables.units[r->unit] : nullptr;
    // A place outside any unit's portion counts as code without information, just like the
    // languages and the optimisation kind listed here.
    bool withoutInformation = !unit || unit->language == 3 || unit->language == 6 ||
                              unit->optimizeKind == IOP_NO_GOPTIMIZE;
    uint32_t n = relocation->chainLength();
    for (uint32_t i = 0; i < n; ++i) {
      const OBSymbol *s = OBSymbolList::at(relocation->items[i].symbol);
      if (!s)
        continue;
      if (uint32_t *count = tables.symbols.lightCount(s)) {
        ++*count; // a bound reference: no function information of its own
      } else if (OTSymOpt *o = tables.findSymOpt(s)) {
        // A call of a function to itself that its recursion information lists.
        const auto &recursion = o->functionView().recursion;
        // Recursion offsets count from the function's start. With the function at 0x100 and a
        // reference at 0x124, a listed 0x24 identifies the call and the count stays as it was. The
        // value 0xFFFFFFFF is ruled out before the subtraction.
        bool recursive = (o->attr & OT_SYM_FUNCTION) && o->hasPersonal &&
                         relocation->optimiserReference != 0xFFFFFFFF &&
                         std::find(recursion.begin(), recursion.end(),
                                   relocation->optimiserReference - s->sy_valueLow) !=
                             recursion.end();
        if (!recursive)
          ++o->refCount;
      }
      if (!withoutInformation)
        continue;
      // The mark goes straight to the definition, or to the symbol itself when it has no chain, so
      // in_RefInfo_to_DefInfo need not carry it over.
      const OBSymbol *definition = s->sy_chain ? OBSymbolList::at(s->sy_chain) : s;
      if (OTSymOpt *d = tables.findSymOpt(definition))
        d->attr |= OT_SYM_FATH_ASM;
    }
  }
}

void in_RefInfo_to_DefInfo(OBModel &model, OTTables &tables) {
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *reference = OBSymbolList::at(p);
    if (!reference || reference->getHashKind() != OB_HASH_GLOBAL || reference->sy_shndx != SHN_UNDEF)
      continue;
    uint8_t type = reference->getType();
    if ((type > 2 && type != STT_BIT_SYMBOL) || !reference->sy_linkStatus)
      continue;
    // A symbol marked as linked must have a definition to point to; going on without one would
    // lose its count, so the run ends in an internal error.
    if (!reference->sy_chain)
      CM_INTERNAL_ERROR(8001, "Illgal Symbol(Ref)->ED POSITION NULL ?", "in_RefInfo_to_DefInfo_Sub");
    // A light record holds only the count.
    uint32_t refCount = 0;
    uint16_t attr = 0, attr2 = 0;
    if (const uint32_t *count = tables.symbols.lightCount(reference)) {
      refCount = *count;
    } else if (const OTSymOpt *r = tables.findSymOpt(reference)) {
      refCount = r->refCount;
      attr = r->attr;
      attr2 = r->attr2;
    } else {
      continue;
    }
    const OBSymbol *definition = OBSymbolList::at(reference->sy_chain);
    OTSymOpt &d = tables.symOpt(definition);
    // State bit 0x2 blocks only the address marks; the count below is added in either case.
    if (!(d.state & 0x2)) {
      if (attr & OT_SYM_ADR_REF)
        d.attr |= OT_SYM_ADR_REF;
      if (attr2 & 0x4000)
        d.attr2 |= 0x4000;
    }
    // Adds to what the definition already has: its own 2 and references with 3 and 1 give 6. The
    // references keep their counts, so a second run would add them again.
    d.refCount += refCount;
  }
}

void in_Merge_Label_Pair_Counts(OTTables &tables) {
  // Two loops are needed when pairs share their second label. With (A,X) and (B,X) counted 1, 2
  // and X 4, the first loop brings X to 7 and the second gives 7 to A and B; one joint loop would
  // leave A at 5. Counts added to one member afterwards are not shared.
  for (const auto &pair : tables.asmLabels)
    tables.symOpt(pair.second).refCount += tables.symOpt(pair.first).refCount;
  for (const auto &pair : tables.asmLabels)
    tables.symOpt(pair.first).refCount = tables.symOpt(pair.second).refCount;
}

void in_Relocation_L_S_Constants(OBModel &model, OTTables &tables, uint32_t family) {
  OBRelocationList::Walk walk(model.relocations);
  while (OBRelocation *relocation = walk.next()) {
    checkInterrupt();
    if (!relocation || !relocation->items)
      continue;
    const OBSectionSub *piece = OBSectionSubList::at(relocation->piece);
    OTSubOpt *r = piece ? otPortionAt(tables, piece, relocation->offset()) : nullptr;
    // Portions already withdrawn are not skipped here, unlike in in_Relocation_L_S, so their
    // references are recorded as well.
    if (!r || r->unit < 0 || !(tables.units[r->unit].flags & 0x08))
      continue;
    const OTUnitOpt &unit = tables.units[r->unit];
    OTVodOpt &vod = tables.vodOpts[relocation];
    int resolvedTerms = 0;
    uint32_t n = relocation->chainLength();
    for (uint32_t i = 0; i < n; ++i) {
      const OBRelocationItem &item = relocation->items[i];
      if (!understoodType(item.type, family))
        continue;
      const OBSymbol *s = OBSymbolList::at(item.symbol);
      bool section = s && s->getType() == STT_SECTION;
      const OBSymbol *definition = section ? nullptr : resolvedTarget(s);
      // Counted before the test of the constant, so a resolved term with constant 0 still counts
      // towards the two that mark the relocation.
      if (definition)
        ++resolvedTerms;
      else if (!section && item.addend > 0)
        r->inf |= OT_SUB_FORBID;
      if (item.addend <= 0)
        continue;
      if (definition && s->getType() != STT_BIT_SYMBOL) {
        uint8_t type = definition->getType();
        bool compilerOutput = !unit.made || (unit.flags & 0x02);
        // The constant may equal the size: for a function of 0x20 bytes, 0x20 is recorded and 0x21
        // is not. The cast keeps its value because constants of 0 and below have already been left
        // out.
        if (definition->sy_size >= uint32_t(item.addend) &&
            (type == STT_FUNC || type == STT_ENTRY_POINT) && compilerOutput)
          tables.symOpt(definition).lconsts().push_back({relocation, i, item.addend, piece, r->link});
      } else if (section) {
        const OBSectionSub *targetPiece = s->sy_piece ? OBSectionSubList::at(s->sy_piece) : nullptr;
        const OBSection *targetSection = targetPiece ? targetPiece->getSection() : nullptr;
        bool executable = targetSection && (targetSection->sb_flags & 4);
        // For ZM16, a constant into a section that is not executable is recorded only when the
        // unit's zm16Mark is set.
        if (family == OT_FAMILY_ZM16 && unit.zm16Mark == 0 && targetPiece && !executable)
          continue;
        // The unit's own portion of the section the symbol names.
        auto chain = targetPiece ? tables.portions.find(targetPiece) : tables.portions.end();
        if (chain == tables.portions.end())
          continue;
        for (OTSubOpt &target : chain->second)
          if (target.unit == r->unit) {
            target.sconsts().push_back({relocation, i, item.addend, targetPiece, target.link});
            // Holds an index into the target portion's list, which stays right while the list
            // grows. If a chain has several such section terms, the last one recorded remains.
            vod.sconst = static_cast<int>(target.sconsts().size() - 1);
            break;
          }
      }
    }
    // A difference of two labels has two resolved terms and is marked; a label minus a section
    // symbol has one and is not.
    if (resolvedTerms >= 2)
      vod.accinf |= 0x80;
  }
}

namespace {
// The function of the portion's piece whose range holds the offset c (in the portion), with
// the mark that same-code unification must leave it alone; null when none has forbidden
// ranges to cut.
struct BlockFunction {
  const OBSymbol *symbol = nullptr;
  const OTSymOpt *record = nullptr;
  bool excluded = false;
};

BlockFunction in_Find_Block_Function(OTTables &tables, const OTSubOpt &r, uint32_t c,
                                     const std::vector<const OBSymbol *> &functions) {
  // Added in 64 bits so that the sum cannot wrap round.
  uint64_t at = uint64_t(r.offset) + c; // offset in the piece
  for (const OBSymbol *s : functions) {
    // Leaving out size 0 also keeps the size - 1 in the range test below from wrapping.
    if (!s->sy_size || s->sy_piece != r.piecePosition)
      continue;
    const OTSymOpt *o = tables.findSymOpt(s);
    if (!o || !(o->attr & OT_SYM_FUNCTION))
      continue;
    // Both ends are inclusive: a function at 0x40 with size 0x10 holds 0x40 to 0x4F.
    if (at < s->sy_valueLow || at > uint64_t(s->sy_valueLow) + s->sy_size - 1)
      continue;
    if ((o->cmplOption & 0x14) || (o->forbid & OT_SAM_FORBID))
      return {s, o, true};
    if (!o->functionView().forbidRanges.empty())
      return {s, o, false};
    // The first function that holds the offset decides, even when it has nothing to cut; later
    // symbols in the list are not asked.
    return {};
  }
  return {};
}

// Cuts the function's same-code forbidden ranges out of the blocks from `first` on.
void in_Split_Basic_Blocks(const BlockFunction &f, const OTSubOpt &r,
                           std::vector<OTBasicBlock> &blocks, size_t first) {
  for (const OTFuncOpt::ForbidRange &range : f.record->functionView().forbidRanges) {
    if (range.size == 0 || !(range.forbid & OT_SAM_FORBID))
      continue;
    // The range counts from the function's start; the blocks from the portion's.
    int64_t s = int64_t(f.symbol->sy_valueLow) - r.offset + range.start;
    int64_t e = s + range.size - 1;
    // Compares with the outer limits of the blocks from `first` on, which works because cutting
    // keeps them in ascending order.
    if (blocks.empty() || e < blocks[first].start || s > int64_t(blocks.back().end) - 1)
      continue;
    for (size_t k = first; k < blocks.size(); ++k) {
      OTBasicBlock &b = blocks[k];
      if (b.excluded || e < b.start || s > int64_t(b.end) - 1)
        continue;
      if (s <= b.start && e >= int64_t(b.end) - 1) {
        // A block covered completely stays in the list and is only marked, so the indexes of the
        // others do not shift.
        b.excluded = 1;
      } else if (s <= b.start) {
        b.start = static_cast<uint32_t>(e + 1);
      } else if (e >= int64_t(b.end) - 1) {
        b.end = static_cast<uint32_t>(s);
      } else {
        // The range lies inside the block. A block 0x10 to 0x40 with s 0x18 and e 0x1F becomes
        // 0x10 to 0x18 and 0x20 to 0x40. The copy is taken before the end is shortened, since the
        // second half needs the old end.
        OTBasicBlock second = b;
        second.start = static_cast<uint32_t>(e + 1);
        b.end = static_cast<uint32_t>(s);
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(k) + 1, second);
        // Steps over the new second half, which starts behind the range. The insertion may have
        // moved the blocks, so b must not be used after it.
        ++k;
      }
    }
  }
}
} // namespace

void in_Make_Basictbl(OTTables &tables, uint32_t family, uint32_t sameSize,
                      const std::vector<const OBSymbol *> &functions) {
  if (!(family & OT_FAMILY_VT))
    return;
  for (auto &chain : tables.portions)
    for (OTSubOpt &r : chain.second) {
      checkInterrupt();
      if (!(r.sctinf & 0x8000) || (r.sctinf & 0x0F) == 15 || (r.inf & (OT_SUB_FORBID | OT_SUB_FSYMBOL)))
        continue;
      if (r.unit < 0)
        continue;
      const OTUnitOpt &unit = tables.units[r.unit];
      if (unit.optimizeKind == IOP_NO_GOPTIMIZE || !unit.made || !(unit.flags & 0x02) ||
          (unit.forbid & 0x02) || (unit.attribute2 & 0x01))
        continue;
      // c is the end of the last item, and a stretch runs from there to the next item. Bytes after
      // the last item form no block, so a portion without items gets none.
      uint32_t c = 0;
      for (const OTOffInf &item : r.offinf()) {
        uint32_t o = item.offset, z = item.skip;
        // The first test keeps empty blocks out when sameSize is 0. The signed difference makes an
        // item that starts before c count as too short. With c 0x10, o 0x18 and sameSize 16, the 8
        // bytes are passed over.
        if (c == o || int64_t(o) - int64_t(c) < int64_t(sameSize)) {
          c = o + z;
          continue;
        }
        // The function is looked up at the start of the stretch only, and its ranges alone are cut
        // out.
        BlockFunction f = in_Find_Block_Function(tables, r, c, functions);
        if (!f.excluded) {
          // Remembers where this stretch's block goes, so that the cutting leaves the portion's
          // earlier blocks untouched.
          size_t first = r.blocks().size();
          r.blocks().push_back({chain.first, c, o, 0});
          if (f.symbol)
            in_Split_Basic_Blocks(f, r, r.blocks(), first);
        }
        c = o + z;
      }
    }
}

void in_Make_Basictbl_Control(OBModel &model, OTTables &tables, uint32_t family, uint32_t sameSize) {
  if (!(family & OT_FAMILY_VT))
    return;
  // Collected once for all portions. Sized symbols of other types get in too, since
  // in_Find_Block_Function checks for functions itself. List order must be kept, because the first
  // match decides there.
  std::vector<const OBSymbol *> functions;
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    const OBSymbol *s = OBSymbolList::at(p);
    uint8_t type = s ? s->getType() : 0;
    if (s && s->sy_size && s->sy_sectionKind == 0 &&
        ((s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON) || (type >= 3 && type <= 14)))
      functions.push_back(s);
  }
  in_Make_Basictbl(tables, family, sameSize, functions);
}
