// Protections of the optimiser's set-up: what the link fixes and what a pass could break.
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBRelocationList.h"
#include "OB/OBVectorTable.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"
#include "OT/ex_dump.h"
#include "OT/in_cainf.h"
#include "OT/in_refan.h"
#include "OT/in_tbl.h"

#include <algorithm>
#include <unordered_set>
#include <variant>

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

bool in_isFixedSymbol(const OBSymbol *s) {
  if (s->sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE))
    return false;
  if (s->getHashKind() == OB_HASH_GLOBAL) {
    uint8_t type = s->getType();
    bool unresolved = (type < 3 || type > 14) && s->sy_shndx == SHN_UNDEF && !s->sy_linkStatus;
    return (s->sy_status & (OB_SYM_RENAME | OB_SYM_DEFINE)) || unresolved;
  }
  return s->getHashKind() == OB_HASH_STATIC && (s->sy_status & 0x16) != 0;
}

void in_Ctor_Dtor_Forbid(OTTables &tables) {
  // The table portions' pieces, then one walk over the symbols for all of them.
  std::unordered_set<CMPosition> tablePieces;
  for (auto &chain : tables.portions)
    for (OTSubOpt &r : chain.second) {
      checkInterrupt();
      if (!isCtorDtorKind(r.sctinf))
        continue;
      r.inf |= OT_SUB_FORBID;
      if (OBSection *section = r.piece ? r.piece->getSection() : nullptr)
        tables.sections[section].inf |= 0x04;
      tablePieces.insert(r.piecePosition);
    }
  if (tablePieces.empty())
    return;
  auto forbidden = [&tablePieces](const OBSymbol *s) {
    bool unresolved = s->sy_shndx == SHN_UNDEF && !s->sy_linkStatus;
    return !unresolved && tablePieces.count(s->sy_piece) != 0;
  };
  for (auto &symbol : tables.symbols)
    if (forbidden(symbol.first))
      symbol.second.forbid |= OT_FORBID_ALL;
  std::vector<const OBSymbol *> light;
  tables.symbols.forEachLight([&](const OBSymbol *s, const OTSymOpt &) {
    if (forbidden(s))
      light.push_back(s);
  });
  for (const OBSymbol *s : light)
    tables.symOpt(s).forbid |= OT_FORBID_ALL;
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

namespace {
// Defined, not common, of a type other than 3 to 13 and not treated as absolute.
bool isHandledSymbol(const OBSymbol *s) {
  uint8_t type = s->getType();
  return s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON && !(type >= 3 && type <= 13) &&
         !in_isTreatedAsAbsolute(s);
}

// The handled global (and with `statics` static) symbols of the section that have records.
template <typename F>
void forSectionSymbols(OBModel &model, OTTables &tables, const OBSection *section, bool statics,
                       F f) {
  otGlobalsThenStatics(model.symbols.list(), [&](const OBSymbol *s) {
    if ((!statics && s->getHashKind() == OB_HASH_STATIC) || !isHandledSymbol(s) ||
        s->getSection() != section)
      return;
    if (OTSymOpt *o = tables.findSymOpt(s))
      f(*o);
  });
}

// The first portion record of every piece of the section.
void forbidFirstPortions(OTTables &tables, const OBSection *section) {
  for (auto &chain : tables.portions)
    if (chain.first && chain.first->getSection() == section && !chain.second.empty())
      chain.second.front().inf |= OT_SUB_FORBID;
}
} // namespace

void in_Fsymbol_Sec_Check(OBModel &model, OTTables &tables, const std::vector<std::string> &names) {
  for (const std::string &name : names) {
    checkInterrupt();
    OBSection *section = nullptr;
    for (CMPosition p = model.sections.getHeadPosition(); p && !section; p = p->next) {
      OBSection *candidate = OBSectionList::at(p);
      if (candidate && candidate->compareNoAster(name.c_str()) == 0)
        section = candidate;
    }
    if (!section)
      continue;
    auto found = tables.sections.find(section);
    if (found != tables.sections.end())
      found->second.inf |= 0x80;
    for (auto &chain : tables.portions)
      if (chain.first && chain.first->getSection() == section)
        for (OTSubOpt &r : chain.second)
          r.inf |= OT_SUB_FSYMBOL;
    forSectionSymbols(model, tables, section, true, [](OTSymOpt &o) {
      o.fsymbol = 1;
      o.forbid |= 0x0001;
    });
  }
}

void in_Jump_Entries_For_Pic_Sec_Check(OBModel &model, OTTables &tables,
                                       const std::vector<std::string> &patterns) {
  for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *section = OBSectionList::at(p);
    if (!section)
      continue;
    for (const std::string &pattern : patterns)
      if (section->compare(pattern.c_str()) == 0) {
        forSectionSymbols(model, tables, section, false, [](OTSymOpt &o) { o.forbid |= 0x0001; });
        break;
      }
  }
}

void in_Symopt_Overlay(OBModel &model, OTTables &tables) {
  std::vector<std::pair<const OBSection *, uint32_t>> overlays;
  for (const auto &group : model.startList.groups())
    if (group->overlayGroup)
      for (const auto &entry : group->entries)
        overlays.emplace_back(entry->section, group->overlayGroup);
  for (auto &symbol : tables.symbols) {
    checkInterrupt();
    if (!isHandledSymbol(symbol.first))
      continue;
    const OBSection *section = symbol.first->getSection();
    symbol.second.overlayno = 0;
    for (const auto &overlay : overlays)
      if (overlay.first == section) {
        symbol.second.overlayno = overlay.second;
        break;
      }
  }
}

void in_Entry_Reference_Forbid(OBModel &model, OTTables &tables, bool entryMarked) {
  // Without an entry-point symbol or a marked one no relocation names one.
  if (!entryMarked && !model.symbols.syl_hasEntryPoints)
    return;
  for (CMPosition p = model.relocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *relocation = OBRelocationList::at(p);
    if (!relocation || !relocation->items)
      continue;
    uint32_t n = relocation->chainLength();
    for (uint32_t i = 0; i < n; ++i) {
      const OBSymbol *s = OBSymbolList::at(relocation->items[i].symbol);
      if (s && s->sy_chain)
        s = OBSymbolList::at(s->sy_chain);
      if (!s)
        continue;
      const OTSymOpt *o = tables.findSymOpt(s);
      if (s->getType() != STT_ENTRY_POINT && !(o && (o->inf & 0x20)))
        continue;
      const OBSectionSub *piece = OBSectionSubList::at(relocation->piece);
      if (const OBSection *section = piece ? piece->getSection() : nullptr)
        forbidFirstPortions(tables, section);
      return;
    }
  }
}

void in_Vector_Section_Forbid(OBModel &model, OTTables &tables, uint16_t machine, bool split) {
  if (machine != 173 && machine != 197)
    return;
  for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *section = OBSectionList::at(p);
    if (section && section->getName() &&
        OBVectorMng::isVectorSection(section->getName(), machine, split))
      forbidFirstPortions(tables, section);
  }
}

void in_Define_Forbid(OBModel &model, OTTables &tables, const std::vector<uint64_t> &addresses) {
  for (uint64_t a : addresses) {
    checkInterrupt();
    for (const auto &group : model.startList.groups()) {
      uint64_t end = group->start + group->size;
      if ((group->start >> 32) || a < group->start || a >= end)
        continue;
      for (const auto &entry : group->entries) {
        const OBSection *section = entry->section;
        if (!section)
          continue;
        uint64_t sectionEnd = entry->address + entry->size;
        bool fits = !(entry->address >> 32) && sectionEnd <= 0xFFFFFFFFull;
        bool before = fits && a >= sectionEnd;
        bool holds = !(entry->address >> 32) && entry->address <= a;
        if (!before && !holds)
          continue;
        for (auto &chain : tables.portions) {
          if (!chain.first || chain.first->getSection() != section)
            continue;
          for (OTSubOpt &r : chain.second) {
            if (before) {
              r.inf |= OT_SUB_FORBID;
              continue;
            }
            if (!keepsOptimisation(tables, r))
              continue;
            uint64_t s = section->sb_address + chain.first->sb_address + r.offset;
            uint64_t e = s + r.size;
            if ((e <= 0xFFFFFFFFull && a >= e) || (!(s >> 32) && a >= s && a < e))
              r.inf |= OT_SUB_FORBID;
          }
        }
      }
    }
  }
}

namespace {
// A section that starts at or before the range's end h: it and every portion that starts at
// or before h are frozen (absolute access).
void in_Absolute_Forbid_Section(OTTables &tables, const OBSection *section, uint64_t h,
                                bool dumpSection, bool dumpPieces) {
  if ((section->sb_address >> 32) || h < section->sb_address)
    return;
  tables.sections[section].inf |= 0x02;
  if (dumpSection)
    ex_OBSection_1_Dump(section, tables);
  for (auto &chain : tables.portions) {
    const OBSectionSub *piece = chain.first;
    if (!piece || piece->getSection() != section)
      continue;
    uint64_t start = section->sb_address + piece->sb_address;
    if (start > h)
      continue;
    for (OTSubOpt &r : chain.second)
      if (start + r.offset <= h)
        r.inf |= 0x24;
    if (dumpPieces)
      ex_OBSectionSub_1_Dump(piece, tables);
  }
}
} // namespace

void in_Absolute_Forbid(OBModel &model, OTTables &tables,
                        const std::vector<std::pair<uint64_t, uint64_t>> &ranges, bool dumpSections,
                        bool dumpPieces) {
  for (const auto &range : ranges) {
    uint64_t a = range.first, h = range.first + range.second;
    for (const auto &group : model.startList.groups()) {
      checkInterrupt();
      uint64_t end = group->start + group->size;
      if ((group->start >> 32) || a >= end || h < group->start)
        continue;
      for (const auto &entry : group->entries)
        if (entry->section && !(entry->address >> 32) && entry->address <= h)
          in_Absolute_Forbid_Section(tables, entry->section, h, dumpSections, dumpPieces);
    }
  }
}

void in_Continue_Group_Forbid(OBModel &model, OTTables &tables, uint16_t machine) {
  if (machine != 197)
    return;
  const OBStartList &starts = model.startList;
  for (const OBStartContinue *chain : starts.continueHeads()) {
    checkInterrupt();
    if (!chain)
      CM_INTERNAL_ERROR(8003, "Target OBStartContinue is NULL!", "in_setOptimizeForbidToStart");
    if (!chain->nextContinue || !starts.straddles64KBorder(chain) || !starts.crosses64KBorder(chain))
      continue;
    for (const OBStartContinue *level = chain; level; level = level->nextContinue)
      for (const OBStartContinue *member = level; member; member = member->nextOverlay) {
        if (!member->group)
          CM_INTERNAL_ERROR(8003, "Target OBStartManage is NULL!", "in_setOptimizeForbidToManage");
        for (const auto &entry : member->group->entries) {
          const OBSectionBase *section = entry->section;
          if (entry->section && entry->section->sb_romSection == OB_ROMRAM_ROM &&
              entry->section->sb_ramPartner)
            section = entry->section->sb_ramPartner;
          if (!section)
            continue;
          for (auto &portions : tables.portions)
            if (portions.first &&
                static_cast<const OBSectionBase *>(portions.first->getSection()) == section)
              for (OTSubOpt &r : portions.second)
                r.inf |= OT_SUB_FORBID;
        }
      }
  }
}

namespace {
// The continue element (level) that holds the group, or null.
const OBStartContinue *levelOf(const OBStartList &starts, const OBStartManage *group) {
  for (const OBStartContinue *head : starts.continueHeads())
    for (const OBStartContinue *level = head; level; level = level->nextContinue)
      for (const OBStartContinue *m = level; m; m = m->nextOverlay)
        if (m->group == group)
          return level;
  return nullptr;
}

// The groups from G's level on, level by level, that `qualifies` accepts; the walk ends at a
// level where none does.
template <typename F>
void forContinuingGroups(const OBStartList &starts, const OBStartManage *g, uint64_t limit, F f) {
  for (const OBStartContinue *level = levelOf(starts, g); level; level = level->nextContinue) {
    bool any = false;
    for (const OBStartContinue *m = level; m; m = m->nextOverlay)
      if (m->group && m->group->start <= limit) {
        any = true;
        f(*m->group);
      }
    if (!any)
      return;
  }
}

// The largest growth one gap or piece alignment between L and H can cause.
struct GapScan {
  OTTables &tables;
  uint64_t low, high;
  bool first = true;
  uint32_t piece(const OBSection *section, const OBSectionSub *p) {
    uint64_t start = section->sb_address + p->sb_address;
    uint32_t result = first || p->sb_alignment == 0 ? 0 : p->sb_alignment - 1;
    first = false;
    auto chain = tables.portions.find(p);
    if (chain == tables.portions.end())
      return result;
    for (const OTSubOpt &r : chain->second)
      for (const OTOffInf &item : r.offinf()) {
        const auto *gap = std::get_if<OTGapInf *>(&item.record);
        if (!(item.kind & OT_OFF_GAP) || !gap || !*gap)
          continue;
        uint64_t end = start + r.offset + item.offset + item.skip;
        if (end > high)
          return result;
        if (end >= low) {
          uint32_t value = (*gap)->value;
          if ((*gap)->kind == OT_GAP_ALIGN && value)
            --value;
          result = std::max(result, value);
        }
      }
    return result;
  }
  uint32_t section(const OBSection *s) {
    uint32_t result = 0;
    for (CMPosition p = s->getHeadPosition(); p; p = p->next) {
      const auto *pc = static_cast<const OBSectionSub *>(p->data);
      uint64_t start = s->sb_address + pc->sb_address;
      if (start > high)
        break;
      if (start + pc->sb_size >= low)
        result = std::max(result, piece(s, pc));
    }
    return result;
  }
  uint32_t group(const OBStartManage &g) {
    uint32_t result = 0;
    for (const auto &entry : g.entries) {
      if (!entry->section)
        continue;
      if (entry->address > high)
        break;
      if (entry->address + entry->size >= low)
        result = std::max(result, section(entry->section));
    }
    return result;
  }
};

// The first portion of each piece at or before L of G's groups and those continuing them.
void in_Forbid_Range_Groups(const OBStartList &starts, OTTables &tables, const OBStartManage *g,
                            uint64_t low) {
  forContinuingGroups(starts, g, low, [&](const OBStartManage &group) {
    for (const auto &entry : group.entries) {
      const OBSection *section = entry->section;
      if (!section || entry->address > low)
        continue;
      for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
        const auto *piece = static_cast<const OBSectionSub *>(p->data);
        if (section->sb_address + piece->sb_address > low)
          continue;
        auto chain = tables.portions.find(piece);
        if (chain != tables.portions.end() && !chain->second.empty())
          chain->second.front().inf |= OT_SUB_FORBID;
      }
    }
  });
}

// The absolute address a relocation's first symbol term reaches; false without one.
bool in_Get_Relocation_Target_Address(const OBRelocation &relocation, uint64_t &address) {
  uint32_t n = relocation.chainLength();
  for (uint32_t i = 0; i < n; ++i) {
    const OBSymbol *s = OBSymbolList::at(relocation.items[i].symbol);
    if (!s)
      continue;
    if (s->sy_shndx == SHN_UNDEF && !s->sy_linkStatus)
      return false;
    if (s->sy_shndx == SHN_UNDEF && s->sy_chain)
      s = OBSymbolList::at(s->sy_chain);
    const OBSectionSub *piece =
        s->sy_piece && s->sy_sectionKind == 0 ? OBSectionSubList::at(s->sy_piece) : nullptr;
    const OBSection *section = piece ? piece->getSection() : nullptr;
    if (!section)
      return false;
    uint64_t offset = s->getType() == STT_SECTION ? 0 : s->sy_valueLow;
    address = section->sb_address + piece->sb_address + offset +
              int64_t(relocation.items[0].addend);
    return true;
  }
  return false;
}
} // namespace

void in_Branch_Range_Forbid_ZM(OBModel &model, OTTables &tables) {
  const OBStartList &starts = model.startList;
  for (CMPosition p = model.relocations.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBRelocation *relocation = OBRelocationList::at(p);
    if (!relocation || !relocation->items)
      continue;
    uint8_t type = relocation->items[0].type;
    if (type != 18 && type != 19)
      continue;
    const OBSectionSub *piece = OBSectionSubList::at(relocation->piece);
    const OBSection *section = piece ? piece->getSection() : nullptr;
    uint64_t t = 0;
    if (!section || !in_Get_Relocation_Target_Address(*relocation, t))
      continue;
    uint64_t place = section->sb_address + piece->sb_address + relocation->items[0].offset;
    uint64_t y = place + (type == 18 ? 1 : 2);
    bool backward = t <= y;
    uint64_t distance = backward ? y - t : t - y;
    uint64_t low = std::min(t, y), high = std::max(t, y);
    OBStartManage *g = nullptr, *other = nullptr;
    size_t entry = 0;
    const OBSection *lowSection = nullptr;
    for (CMPosition q = model.sections.getHeadPosition(); q && !lowSection; q = q->next) {
      const OBSection *candidate = OBSectionList::at(q);
      if (candidate && candidate->sb_size && candidate->sb_address <= low &&
          low < candidate->sb_address + candidate->sb_size)
        lowSection = candidate;
    }
    const OBSection *highSection = nullptr;
    for (CMPosition q = model.sections.getHeadPosition(); q && !highSection; q = q->next) {
      const OBSection *candidate = OBSectionList::at(q);
      if (candidate && candidate->sb_size && candidate->sb_address <= high &&
          high < candidate->sb_address + candidate->sb_size)
        highSection = candidate;
    }
    if (!lowSection || !starts.findSection(lowSection, &g, &entry))
      continue;
    if (!highSection || !starts.findSection(highSection, &other, &entry))
      other = nullptr;
    uint64_t value;
    if (other == g) {
      GapScan scan{tables, low, high};
      uint32_t growth = 0;
      forContinuingGroups(starts, g, high,
                          [&](const OBStartManage &group) { growth = std::max(growth, scan.group(group)); });
      value = distance + growth;
    } else {
      value = high - g->start;
    }
    uint64_t limit = type == 18 ? (backward ? 128 : 127) : (backward ? 32768 : 32767);
    if (value > limit)
      in_Forbid_Range_Groups(starts, tables, g, low);
  }
}

namespace {
// 1 when a VT branch of that size could leave its range once an alignment of a grows the
// distance between (a <= 1 and sizes outside .S to .A never do).
int in_Is_Out_Of_Branch_Range(bool backward, uint64_t distance, const OTJsrInfVT &branch,
                              uint32_t a) {
  static const uint64_t forward[] = {0, 10, 127, 32767, 8388607};
  static const uint64_t back[] = {0, 0, 128, 32768, 8388608};
  if (a <= 1 || branch.sizeCode < 1 || branch.sizeCode > 4)
    return 0;
  return distance + a - 1 > (backward ? back : forward)[branch.sizeCode];
}

// The target of a branch record inside the portion's own piece; false otherwise.
bool branchTarget(const OTSubOpt &r, const OTJsrInfVT &branch, uint64_t &target) {
  if (!branch.relocation || !in_Get_Relocation_Target_Address(*branch.relocation, target))
    return false;
  const OBSectionSub *piece = r.piece;
  const OBSection *section = piece ? piece->getSection() : nullptr;
  if (!section)
    return false;
  uint64_t start = section->sb_address + piece->sb_address;
  return target >= start && target < start + piece->sb_size;
}

uint64_t placeAddress(const OTSubOpt &r, const OTOffInf &item) {
  return r.piece->getSection()->sb_address + r.piece->sb_address + r.offset + item.offset;
}

bool compiledUnit(const OTTables &tables, const OTSubOpt &r) {
  return r.unit >= 0 && tables.units[r.unit].optimizeKind != IOP_NO_GOPTIMIZE &&
         (tables.units[r.unit].flags & 0x02);
}

void in_Align_Branch_Forbid_VT(OTSubOpt &r) {
  const OBSectionSub *piece = r.piece;
  if (!piece || !piece->getSection() || piece->sb_type != 1 || piece->sb_flags != 6 ||
      piece->sb_alignment <= 1 || r.gaps().empty())
    return;
  for (const OTOffInf &item : r.offinf()) {
    const auto *jsr = std::get_if<OTJsrInfVT *>(&item.record);
    if (!(item.kind & OT_OFF_JSR) || !jsr || !*jsr)
      continue;
    const OTJsrInfVT &branch = **jsr;
    if ((branch.kind >= 17 && branch.kind <= 20) ||
        ((branch.kind == 15 || branch.kind == 16) && branch.sizeCode == 5))
      continue;
    uint64_t target = 0;
    if (!branchTarget(r, branch, target))
      continue;
    uint64_t source = placeAddress(r, item);
    bool backward = target <= source;
    if (in_Is_Out_Of_Branch_Range(backward, backward ? source - target : target - source, branch,
                                  piece->sb_alignment)) {
      r.inf |= OT_SUB_FORBID;
      return;
    }
  }
}

// A label between a short branch and its target keeps its place.
void in_Instalign_Branch_Forbid_VT(OTTables &tables, OTSubOpt &r) {
  if (!compiledUnit(tables, r) || !r.piece || !r.piece->getSection())
    return;
  uint64_t pieceStart = r.piece->getSection()->sb_address + r.piece->sb_address;
  for (const OTOffInf &item : r.offinf()) {
    const auto *jsr = std::get_if<OTJsrInfVT *>(&item.record);
    uint64_t target = 0;
    if (!(item.kind & OT_OFF_JSR) || !jsr || !*jsr || (*jsr)->sizeCode != 1 ||
        !branchTarget(r, **jsr, target))
      continue;
    uint64_t source = placeAddress(r, item);
    for (const OTLabInf &label : r.labels()) {
      if (!label.label)
        continue;
      uint64_t start = pieceStart + label.label->sy_valueLow;
      if (start > source && start + label.label->sy_size <= target)
        if (OTSymOpt *o = tables.findSymOpt(label.label))
          o->forbid |= 0x0001;
    }
  }
}

// The first label at the piece's start keeps its place.
void in_Instalign_Label_Forbid_VT(OTTables &tables, OTSubOpt &r) {
  if (!compiledUnit(tables, r) || !r.piece || !(r.piece->sb_flags & 4))
    return;
  for (const OTLabInf &label : r.labels()) {
    if (!label.label || label.label->sy_valueLow != 0)
      return;
    if (OTSymOpt *o = tables.findSymOpt(label.label)) {
      o->forbid |= 0x0001;
      return;
    }
  }
}
} // namespace

void in_Branch_Range_Forbid(OBModel &model, OTTables &tables, uint16_t machine) {
  if (machine == 197) {
    in_Branch_Range_Forbid_ZM(model, tables);
    return;
  }
  if (machine != 173)
    return;
  for (auto &chain : tables.portions)
    for (OTSubOpt &r : chain.second) {
      checkInterrupt();
      if (r.inf & OT_SUB_FORBID)
        continue;
      if (r.instructionAlignment) {
        in_Instalign_Branch_Forbid_VT(tables, r);
        in_Instalign_Label_Forbid_VT(tables, r);
      } else {
        in_Align_Branch_Forbid_VT(r);
      }
    }
}
