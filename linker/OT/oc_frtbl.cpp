/*
 * Ends the optimiser's tables. When records are kept, a walk over the full symbol records copies
 * the values later writers read into pooled objects handed to the symbols; for ZM16 the functions
 * named by call-table sections are gathered first, so that the copies can carry that mark. With or
 * without keeping, the tables are then replaced by empty ones, which ends the life of pointers
 * into them.
 */
#include "OT/oc_frtbl.h"

#include "CM/CMInterrupt.h"
#include "CM/CMRecordPool.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_tbl.h"

#include <set>

namespace {
constexpr uint8_t ZM16_CALLT0 = 1;

// The ZM16 functions whose addresses a call-table section holds.
std::set<const OBSymbol *> calltFunctions(OBModel &model) {
  std::set<const OBSymbol *> functions;
  for (CMPosition p = model.relocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *relocation = OBRelocationList::at(p);
    const OBSectionSub *piece = relocation ? OBSectionSubList::at(relocation->piece) : nullptr;
    const auto *section = piece ? dynamic_cast<const OBSectionZM16 *>(piece->getSection()) : nullptr;
    if (!section || section->sz_attributeKind != ZM16_CALLT0 || !relocation->items)
      continue;
    uint32_t n = relocation->chainLength();
    for (uint32_t i = 0; i < n; ++i) {
      const OBSymbol *s = OBSymbolList::at(relocation->items[i].symbol);
      // A bound undefined reference is replaced by its definition, as it is the definition's full
      // record that is looked up in this set.
      if (s && s->sy_shndx == SHN_UNDEF && s->sy_linkStatus && s->sy_chain)
        s = OBSymbolList::at(s->sy_chain);
      if (s && s->getType() == STT_FUNC)
        functions.insert(s);
    }
  }
  return functions;
}
} // namespace

void *OTSymbolKept::operator new(std::size_t size) {
  // The pool serves this exact size; an object of another size comes from the global heap. The
  // delete below makes the same test, and both must agree or a block returns to the wrong
  // allocator.
  return size == sizeof(OTSymbolKept) ? CMRecordPool::ofSize(size).allocate() : ::operator new(size);
}

void OTSymbolKept::operator delete(void *record, std::size_t size) {
  if (size == sizeof(OTSymbolKept))
    CMRecordPool::ofSize(size).release(record);
  else
    ::operator delete(record);
}

const OTSymbolKept *otSymbolKept(const OBSymbol &symbol) {
  return dynamic_cast<const OTSymbolKept *>(symbol.optInfo());
}

void oc_frtbl(OBModel &model, OTTables &tables, uint32_t family, bool keep) {
  if (keep) {
    std::set<const OBSymbol *> callt;
    if (family == OT_FAMILY_ZM16)
      callt = calltFunctions(model);
    auto keepRecord = [&](const OBSymbol *s, const OTSymOpt &o) {
      checkInterrupt();
      auto kept = std::make_unique<OTSymbolKept>();
      kept->refCount = o.refCount;
      kept->orgSize = o.orgSize;
      kept->attr = o.attr;
      kept->sizeinf = o.sizeinf;
      kept->showinf = o.showinf;
      kept->aligndata = o.aligndata;
      kept->callt = callt.count(s) != 0;
      // A unit of -1 leaves hasUnit false. The flags are copied because the units go with the
      // tables.
      if (o.unit >= 0 && size_t(o.unit) < tables.units.size()) {
        kept->hasUnit = true;
        kept->unitFlags = tables.units[o.unit].flags;
      }
      OBSymbol *symbol = const_cast<OBSymbol *>(s);
      // The deleted size lives in the information about to be replaced, so it is carried over
      // first.
      if (const OBSymbolOptInfo *old = symbol->optInfo())
        kept->deletedSize = old->deletedSize;
      symbol->setOptInfo(std::move(kept));
    };
    // A light record, a bound undefined reference's, holds only its count, and no writer
    // reads an undefined symbol's record: the listing lists none, the vfinfo file takes
    // only defined globals and symbols of a unit.
    for (auto &entry : tables.symbols)
      keepRecord(entry.first, entry.second);
  }
  tables = OTTables();
}
