// Protections of the optimiser's set-up: what the link fixes and what a pass could break.
#include "CM/CMInterrupt.h"
#include "OB/OBModel.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_refan.h"
#include "OT/in_tbl.h"

namespace {
// Sections kinds of the constructor and destructor tables (C$DSEC, C$BSEC, C$INIT, C$END).
bool isCtorDtorKind(uint16_t sctinf) {
  uint16_t kind = sctinf & 0x0F;
  return kind >= 8 && kind <= 11;
}

bool keepsOptimisation(const OTTables &tables, const OTSubOpt &r) {
  return r.unit >= 0 && tables.units[r.unit].optimizeKind == IOP_GOPTIMIZE;
}
} // namespace

void in_Check_Forbid_Symbol(OBModel &model, OTTables &tables) {
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    if (!s || (s->sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE)))
      continue;
    bool fixed;
    if (s->getHashKind() == OB_HASH_GLOBAL) {
      uint8_t type = s->getType();
      bool unresolved = (type < 3 || type > 14) && s->sy_shndx == SHN_UNDEF && !s->sy_linkStatus;
      fixed = (s->sy_status & (OB_SYM_RENAME | OB_SYM_DEFINE)) || unresolved;
    } else if (s->getHashKind() == OB_HASH_STATIC) {
      fixed = (s->sy_status & 0x16) != 0;
    } else {
      continue;
    }
    if (fixed)
      tables.symOpt(s).forbid |= OT_FORBID_ALL;
  }
}

void in_Ctor_Dtor_Forbid(OTTables &tables) {
  for (auto &chain : tables.portions)
    for (OTSubOpt &r : chain.second) {
      checkInterrupt();
      if (!isCtorDtorKind(r.sctinf))
        continue;
      r.inf |= OT_SUB_FORBID;
      if (OBSection *section = r.piece ? r.piece->getSection() : nullptr)
        tables.sections[section].inf |= 0x04;
      for (auto &symbol : tables.symbols) {
        const OBSymbol *s = symbol.first;
        bool unresolved = s->sy_shndx == SHN_UNDEF && !s->sy_linkStatus;
        if (!unresolved && s->sy_piece == r.piecePosition)
          symbol.second.forbid |= OT_FORBID_ALL;
      }
    }
}

void in_Check_Portion_Contiguity(OTTables &tables) {
  for (auto &chain : tables.portions) {
    checkInterrupt();
    const OBSectionSub *piece = chain.first;
    std::vector<OTSubOpt> &records = chain.second;
    if (records.empty() || !piece)
      continue;
    uint32_t q = piece->sb_alignment, pieceSize = piece->sb_size;
    auto forbid = [](OTSubOpt &r) { r.inf |= OT_SUB_FORBID; };
    auto absolute = [](const OTSubOpt &r) { return (r.sctinf & 0x0F) == 15; };
    OTSubOpt &first = records.front();
    if (records.size() == 1) {
      if (first.offset != 0 || !keepsOptimisation(tables, first) || first.size != pieceSize ||
          absolute(first))
        forbid(first);
      continue;
    }
    if (absolute(first))
      forbid(first);
    size_t k = 0;
    uint64_t p = first.offset;
    if (first.offset == 0) {
      if (!keepsOptimisation(tables, first))
        forbid(first);
      k = 1;
      p = first.size;
    }
    for (; k < records.size(); ++k) {
      OTSubOpt &r = records[k];
      if (q > 1)
        p = (p + q - 1) / q * q;
      if (!keepsOptimisation(tables, r) || absolute(r))
        forbid(r);
      if ((r.inf & OT_SUB_FORBID) || r.offset != p)
        for (size_t before = 0; before < k; ++before)
          forbid(records[before]);
      p = uint64_t(r.offset) + r.size;
    }
    if (p != pieceSize)
      for (OTSubOpt &r : records)
        forbid(r);
  }
}
