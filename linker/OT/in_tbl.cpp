/*
 * Builds and maintains the tables that describe a link by piece, symbol, section and unit. Portion
 * records tie each unit's sections to the pieces that hold them, and symbol records keep original
 * values before the symbols are turned into offsets within their pieces. The address functions
 * work in pairs, mode 0 making values relative and mode 1 absolute again, so a symbol comes out
 * absolute only if its piece's address is absolute at that time. Look-ups rest on sorted arrays
 * and on numbers stored in the symbols, which is why erased symbol records leave their slots in
 * place. The last functions add up the size of the tables and drop deleted items from the chains.
 */
#include "OT/in_tbl.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"
#include "OT/in_cainf.h"
#include "OT/in_devtb.h"
#include "OT/in_refan.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <set>
#include <type_traits>
#include <variant>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
// Adds across the two 32-bit halves with carry. A negative delta comes as its two's complement:
// 0x1010 plus (0 - 0x1000) gives 0x10.
void add64(OBSymbol *s, uint64_t delta) {
  uint64_t v = s->value64() + delta;
  s->sy_valueLow = static_cast<uint32_t>(v);
  s->setValueHigh(static_cast<uint32_t>(v >> 32));
}

// Mode 0: the value becomes an offset in the symbol's placed piece; mode 1: absolute again.
void changeOffsetAddress(OBSymbol *s, int mode) {
  // These tests must give the same answer in both modes. A symbol that passes in one and not in
  // the other would be shifted once and never shifted back.
  if (s->isDeleted() || s->sy_shndx == SHN_UNDEF || s->sy_linkStatus || s->sy_chain ||
      in_isTreatedAsAbsolute(s) || s->sy_sectionKind > 1 || !s->sy_piece)
    return;
  OBSectionSub *piece = s->getPlacedPiece();
  if (!piece)
    return;
  // The piece's present address is used, so a piece moved between mode 0 and mode 1 takes its
  // symbols along.
  add64(s, mode == 0 ? uint64_t(0) - piece->sb_address : piece->sb_address);
}

// The global symbols, then the static ones.
template <typename F> void forSymbols(OBModel &model, F f) {
  otGlobalsThenStatics(model.symbols.list(), f);
}

// Pairs sorted by their first member, pairs of one key in the order added: a look-up
// reads one array, not a node per key (a link has a piece and a section symbol per module).
using OTPositionPairs = std::vector<std::pair<CMPosition, CMPosition>>;
void sortByKey(OTPositionPairs &pairs) {
  // The stable sort keeps pairs of one key in the order added, which callers rely on when they
  // take the first match. std::less gives an order even for pointers into unrelated objects.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
    return std::less<CMPosition>()(a.first, b.first);
  });
}
std::pair<OTPositionPairs::const_iterator, OTPositionPairs::const_iterator>
pairsOf(const OTPositionPairs &pairs, CMPosition key) {
  // Only the keys are compared; the null second member is a filler. An unknown key gives an empty
  // range.
  return std::equal_range(pairs.begin(), pairs.end(), std::make_pair(key, CMPosition(nullptr)),
                          [](const auto &a, const auto &b) {
                            return std::less<CMPosition>()(a.first, b.first);
                          });
}

// The section symbols of the pieces: each name's chain is walked once (every module has
// its ".text"), the first symbol of a piece counting.
class OTSectionSymbols {
public:
  explicit OTSectionSymbols(OBModel &model) : model(model) {}
  CMPosition of(CMPosition piecePosition) {
    OBSectionSub *piece = OBSectionSubList::at(piecePosition);
    const char *name = piece ? piece->getName() : nullptr;
    if (!name)
      return nullptr;
    auto chain = byName.find(name);
    if (chain == byName.end()) {
      // The name is stored before the search, so a name without section symbols is remembered with
      // an empty list and not searched for again.
      chain = byName.emplace(name, OTPositionPairs()).first;
      for (OBSymbolHash::Entry *e = model.symbols.findSymbol(OB_HASH_SECTION, name); e;
           e = e->nextSame) {
        const OBSymbol *s = OBSymbolList::at(e->position);
        if (s && s->sy_sectionKind == 0)
          chain->second.emplace_back(s->sy_piece, e->position);
      }
      sortByKey(chain->second);
    }
    auto found = pairsOf(chain->second, piecePosition);
    return found.first == found.second ? nullptr : found.first->second;
  }

private:
  OBModel &model;
  std::unordered_map<std::string, OTPositionPairs> byName;
};
} // namespace

// Each record owns its code data, so the copy gets a Code of its own instead of sharing it. The
// fields are copied by hand: a new field needs a line here or copies will lose it.
OTSubOpt &OTSubOpt::operator=(const OTSubOpt &other) {
  if (this == &other)
    return *this;
  unit = other.unit;
  link = other.link;
  piece = other.piece;
  piecePosition = other.piecePosition;
  sectionSymbol = other.sectionSymbol;
  offset = other.offset;
  size = other.size;
  sctinf = other.sctinf;
  inf = other.inf;
  inf2 = other.inf2;
  instructionAlignment = other.instructionAlignment;
  so_code.reset(other.so_code ? new Code(*other.so_code) : nullptr);
  return *this;
}

OTPortionMap::iterator &OTPortionMap::iterator::operator++() {
  // The walk goes by rank in pm_order. A sort in the middle would move the ranks, so that pieces
  // could be skipped or met twice; the sort count reveals it.
  if (it_map->pm_sorts != it_sorts)
    CM_INTERNAL_ERROR(7052, "portion table sorted during its walk",
                      "OTPortionMap::iterator::operator++()");
  it_entry = ++it_rank < it_end ? &it_map->pm_entries[it_map->pm_order[it_rank]] : nullptr;
  return *this;
}

OTPortionMap::iterator OTPortionMap::begin() const {
  // Sorts first if needed, so a walk meets the pieces in address order.
  const std::vector<uint32_t> &order = walkOrder();
  return order.empty() ? end() : iterator(this, &pm_entries[order[0]], 0, order.size());
}

size_t OTPortionMap::firstSlotOf(const OBSectionSub *piece) const {
  // The multiplication spreads the address bits and the upper half picks the slot. The mask works
  // only for a power of two, which growSlots keeps; with no slots yet this must not be called.
  uint64_t bits = reinterpret_cast<uintptr_t>(piece) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(bits >> 32) & (pm_slots.size() - 1);
}

OTPortionMap::value_type *OTPortionMap::entryOf(const OBSectionSub *piece) const {
  if (pm_slots.empty())
    return nullptr;
  size_t mask = pm_slots.size() - 1;
  // Linear probing: a slot holds the entry number plus one, and 0 ends the search. It does end,
  // because at least half of the slots are kept empty.
  for (size_t i = firstSlotOf(piece);; i = (i + 1) & mask) {
    uint32_t number = pm_slots[i];
    if (!number)
      return nullptr;
    if (pm_entries[number - 1].first == piece)
      return &pm_entries[number - 1];
  }
}

void OTPortionMap::growSlots() {
  // Starts with 64 slots and then doubles. All entries are placed anew, since the mask is part of
  // the slot choice; the pieces are distinct, so no comparison is needed.
  pm_slots.assign(pm_slots.empty() ? 64 : pm_slots.size() * 2, 0);
  size_t mask = pm_slots.size() - 1;
  for (uint32_t n = 1; n <= pm_entries.size(); ++n) {
    size_t i = firstSlotOf(pm_entries[n - 1].first);
    while (pm_slots[i])
      i = (i + 1) & mask;
    pm_slots[i] = n;
  }
}

std::vector<OTSubOpt> &OTPortionMap::operator[](const OBSectionSub *piece) {
  if (value_type *e = entryOf(piece))
    return e->second;
  std::less<const OBSectionSub *> before;
  // The order stays valid as long as each new piece lies above the last one. The first that does
  // not only clears the flag, and the sort waits for the next walk.
  if (!pm_entries.empty() && !before(pm_entries[pm_order.back()].first, piece))
    pm_ordered = false;
  pm_entries.emplace_back(piece, std::vector<OTSubOpt>());
  pm_order.push_back(static_cast<uint32_t>(pm_entries.size() - 1));
  // Tested with the new entry already counted: the 33rd entry in 64 slots gives 66 > 64 and a
  // growth to 128. growSlots then places the new entry too, so only the other branch has to.
  if (pm_entries.size() * 2 > pm_slots.size()) {
    growSlots();
  } else {
    size_t i = firstSlotOf(piece), mask = pm_slots.size() - 1;
    while (pm_slots[i])
      i = (i + 1) & mask;
    pm_slots[i] = static_cast<uint32_t>(pm_entries.size());
  }
  return pm_entries.back().second;
}

const std::vector<uint32_t> &OTPortionMap::walkOrder() const {
  // Sorts on demand and raises the count that running iterators compare.
  if (!pm_ordered) {
    std::sort(pm_order.begin(), pm_order.end(), [this](uint32_t a, uint32_t b) {
      return std::less<const OBSectionSub *>()(pm_entries[a].first, pm_entries[b].first);
    });
    pm_ordered = true;
    ++pm_sorts;
  }
  return pm_order;
}

// Finds the record by unit and by the section's index in that unit, or gives null. The pointer
// goes into the piece's vector, so adding a record to the same piece can make it invalid.
OTSubOpt *OTTables::portion(const OBSectionSub *piece, int unit, size_t link) {
  auto found = portions.find(piece);
  if (found == portions.end())
    return nullptr;
  for (OTSubOpt &r : found->second)
    if (r.unit == unit && r.link == link)
      return &r;
  return nullptr;
}

void OTTables::forbidUnit(int unit) {
  for (auto &chain : portions)
    for (OTSubOpt &r : chain.second)
      if (r.unit == unit)
        r.inf |= OT_SUB_FORBID;
}

bool in_isTreatedAsAbsolute(const OBSymbol *s) {
  // The second case is a symbol of a group that is not undefined but has no piece: there is no
  // piece address its value could be relative to.
  return s->sy_shndx == SHN_ABS || (s->sy_groupSignature && !s->sy_piece && s->sy_shndx != 0);
}

void in_OBJFile_OBSec_OBSecSub_Process(OBModel &model, const std::vector<OTUnitPlace> &units,
                                       OTTables &tables,
                                       std::vector<std::vector<OBSectionSub *>> &pieces) {
  pieces.assign(units.size(), {});
  tables.units.assign(units.size(), OTUnitOpt());
  // The pieces of each module in list order, so a unit's pieces are found without a walk
  // of every piece of the link.
  OTPositionPairs byModule;
  for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next)
    if (OBSectionSub *piece = OBSectionSubList::at(p))
      byModule.emplace_back(piece->ss_module, p);
  sortByKey(byModule);
  OTSectionSymbols sectionSymbols(model);
  for (size_t u = 0; u < units.size(); ++u) {
    const OTUnit &unit = *units[u].unit;
    tables.units[u].optimizeKind = unit.optimizeKind;
    auto own = pairsOf(byModule, units[u].module);
    for (size_t k = 0; k < unit.sections.size(); ++k) {
      checkInterrupt();
      CMPosition position = nullptr;
      // Takes the first piece of the module whose name matches, in list order, which the stable
      // sort has kept.
      for (auto p = own.first; p != own.second; ++p)
        if (OBSectionSubList::at(p->second)->compareNoAster(unit.sections[k].section.c_str()) ==
            0) {
          position = p->second;
          break;
        }
      OBSectionSub *piece = OBSectionSubList::at(position);
      // Null is stored as well, so pieces[u][k] always belongs to unit.sections[k].
      pieces[u].push_back(piece);
      // Good links name sections the module has no piece of, such as a group it dropped:
      // such a section gets no record.
      if (!piece)
        continue;
      OTSubOpt r;
      r.unit = static_cast<int>(u);
      r.link = k;
      r.piece = piece;
      r.piecePosition = position;
      r.sectionSymbol = sectionSymbols.of(position);
      r.offset = unit.sections[k].offset;
      r.size = unit.sections[k].size;
      // A piece collects one record for each unit section that maps to it, so its vector can hold
      // several.
      tables.portions[piece].push_back(std::move(r));
    }
  }
}

OTSymOpt &OTSymbolRecords::add(const OBSymbol *s) {
  Entry &e = sr_entries.add();
  e.first = s;
  // Stores the entry's number counted from 1, which leaves 0 in the symbol to mean that it has no
  // record.
  s->sy_optRecord = static_cast<uint32_t>(sr_entries.size());
  ++sr_live;
  return e.second;
}

void OTSymbolRecords::include(const OBSymbol *s) {
  // A symbol that already has a record of either kind is left as it is, so repeated calls do no
  // harm to its counts.
  if (!s || lightIndexOf(s) != noLight || entryOf(s))
    return;
  // Only an undefined symbol linked to another one gets the small record. The limit keeps the
  // index clear of lightBit, the flag that tells the two kinds apart.
  if (s->sy_shndx != SHN_UNDEF || !s->sy_linkStatus || !s->sy_chain ||
      sr_lights.size() >= lightBit) {
    add(s);
    return;
  }
  s->sy_optRecord = lightBit | static_cast<uint32_t>(sr_lights.size());
  sr_lights.emplace_back();
  sr_lights.back().symbolNumber = s->position();
  ++sr_lightLive;
  ++sr_live;
}

// Turns a light record into a full one and carries the reference count over. The symbol must have
// a light record. Its old slot is emptied but not removed, as the other symbols hold indexes into
// that list.
OTSymbolRecords::Entry *OTSymbolRecords::makeFull(const OBSymbol *s) {
  size_t i = lightIndexOf(s);
  uint32_t count = sr_lights[i].count;
  sr_lights[i].symbolNumber = nullptr;
  --sr_lightLive;
  --sr_live; // add counts it again
  add(s).refCount = count;
  return &sr_entries[sr_entries.size() - 1];
}

void OTSymbolRecords::erase(const OBSymbol *s) {
  size_t light = lightIndexOf(s);
  if (light != noLight) {
    sr_lights[light].symbolNumber = nullptr;
    s->sy_optRecord = 0;
    --sr_lightLive;
    --sr_live;
    return;
  }
  Entry *e = entryOf(s);
  if (!e)
    return;
  // The entry is cleared in place. Removing it would shift the numbers kept in the symbols that
  // follow.
  e->first = nullptr;
  e->second = OTSymOpt();
  s->sy_optRecord = 0;
  --sr_live;
}

std::vector<OTSymbolRecords::Entry *> OTSymbolRecords::inAddressOrder() {
  // Light records are made full first, because the result can point only to full entries; pointers
  // are collected once no more are added.
  for (size_t i = 0; i < sr_lights.size(); ++i)
    if (const OBSymbol *s = sr_lights[i].symbol())
      makeFull(s);
  std::vector<Entry *> order;
  order.reserve(sr_live);
  for (Entry &e : *this)
    order.push_back(&e);
  std::sort(order.begin(), order.end(), [](const Entry *a, const Entry *b) {
    return std::less<const OBSymbol *>()(a->first, b->first);
  });
  return order;
}

void OTFirstUnits::assign(const std::vector<CMPosition> &unitModules) {
  fu_units.clear();
  fu_units.reserve(unitModules.size());
  for (size_t i = 0; i < unitModules.size(); ++i)
    if (i == 0 || unitModules[i] != unitModules[i - 1])
      fu_units.emplace_back(unitModules[i], static_cast<int>(i));
  // A module's units lie together, so the first entry of a module is its first unit.
  std::stable_sort(fu_units.begin(), fu_units.end(), [](const auto &a, const auto &b) {
    return std::less<CMPosition>()(a.first, b.first);
  });
}

// Binary search in the sorted list; a module without units gives -1.
int OTFirstUnits::of(CMPosition module) const {
  auto found = std::lower_bound(fu_units.begin(), fu_units.end(), module,
                                [](const std::pair<CMPosition, int> &a, CMPosition b) {
                                  return std::less<CMPosition>()(a.first, b);
                                });
  return found != fu_units.end() && found->first == module ? found->second : -1;
}

// Gives each symbol a record and then turns its value into an offset. Defined symbols get a full
// record with original address, size and unit; the others go through include, which may choose a
// light one.
void in_Setup_Symbol_Records(OBModel &model, OTTables &tables, const OTFirstUnits &firstUnit,
                             bool forbidFixed) {
  // The symbols come module by module: one look-up per module.
  CMPosition module = nullptr;
  int found = -1;
  forSymbols(model, [&](OBSymbol *s) {
    uint8_t type = s->getType();
    bool defined = !(type >= 3 && type <= 13) && s->sy_shndx != SHN_UNDEF &&
                   s->sy_shndx != SHN_COMMON;
    if (defined) {
      OTSymOpt &r = tables.symOpt(s);
      // Must be read before changeOffsetAddress at the end of this step, which subtracts the
      // piece's address from the value.
      r.orgAddress = s->sy_valueLow;
      r.orgSize = s->sy_size;
      if (!in_isTreatedAsAbsolute(s)) {
        // The start value -1 forces a look-up for the first symbol. A module that has no unit is
        // looked up again for each of its symbols.
        if (s->sy_module != module || found < 0) {
          module = s->sy_module;
          found = firstUnit.of(module);
        }
        if (found >= 0)
          r.unit = found;
      }
    } else {
      tables.symbols.include(s);
    }
    if (forbidFixed && in_isFixedSymbol(s))
      tables.symOpt(s).forbid |= OT_FORBID_ALL;
    changeOffsetAddress(s, 0);
  });
}

void in_Copy_Sec_Original_Address(OBModel &model, OTTables &tables) {
  for (CMPosition p = model.sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *section = OBSectionList::at(p);
    if (!section)
      continue;
    OTSectOpt &r = tables.sections[section];
    // Copies the address and size as they are at the time of the call, so it has to run before
    // sections are moved or resized.
    r.orgAddress = section->sb_address;
    r.orgSize = section->sb_size;
    tables.largestAlignment = std::max(tables.largestAlignment, section->sb_alignment);
  }
}

void in_Change_Sym_Offset_Address(OBModel &model, int mode, OTStackInfo *stack) {
  forSymbols(model, [mode](OBSymbol *s) { changeOffsetAddress(s, mode); });
  if (mode != 1 || !stack)
    return;
  // Call addresses are offsets in their function until here. The symbols have just become
  // absolute, so a call at 0x14 in a function at 0x2000 becomes 0x2014. The order matters, and a
  // second run with mode 1 would add the address again.
  for (OTSniOwn &own : stack->functions)
    for (OTSniChild &call : own.calls)
      call.callAddress += own.symbol->sy_valueLow;
}

void in_Change_Sub_Offset_Address(OBModel &model, int mode) {
  for (CMPosition p = model.pieces.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSectionSub *piece = OBSectionSubList::at(p);
    OBSection *section = piece ? piece->getSection() : nullptr;
    if (!section)
      continue;
    // A piece at 0x8040 in a section at 0x8000 becomes 0x40. If the section is moved before mode
    // 1, the piece moves with it.
    if (mode == 0)
      piece->sb_address -= section->sb_address;
    else
      piece->sb_address += section->sb_address;
  }
}

namespace {
template <class List> uint64_t itemBytes(const List &list) {
  // Counts by walking, so it also suits lists that have no size(). The operand of sizeof is not
  // evaluated, so an empty list is fine and gives 0.
  return uint64_t(std::distance(list.begin(), list.end())) * sizeof(*list.begin());
}
} // namespace

uint64_t in_Table_Bytes(const OTTables &tables) {
  // Adds up the records themselves; what the containers use for nodes and spare capacity is not
  // counted.
  uint64_t bytes = tables.sections.size() * sizeof(OTSectOpt) +
                   tables.units.size() * sizeof(OTUnitOpt) +
                   tables.vodOpts.size() * sizeof(OTVodOpt) + itemBytes(tables.asmLabels);
  for (const auto &piece : tables.portions)
    for (const OTSubOpt &portion : piece.second) {
      checkInterrupt();
      bytes += sizeof(OTSubOpt) + (portion.hasCode() ? sizeof(OTSubOpt::Code) : 0) +
               itemBytes(portion.offinf()) + itemBytes(portion.labels()) +
               itemBytes(portion.gaps()) + itemBytes(portion.moves()) + itemBytes(portion.jsrVT()) +
               itemBytes(portion.jsrZM()) + itemBytes(portion.commonCode()) +
               itemBytes(portion.sconsts()) + itemBytes(portion.blocks());
    }
  bytes += tables.symbols.lightRecords() * sizeof(OTSymOpt); // counted as the full records
  for (const auto &symbol : tables.symbols) {
    checkInterrupt();
    const OTSymOpt &o = symbol.second;
    const OTFuncOpt &f = o.functionView();
    bytes += sizeof(OTSymOpt) + (o.functionRecord() ? sizeof(OTFuncOpt) : 0) +
             (o.extra ? sizeof(OTSymOpt::Extra) : 0) +
             itemBytes(o.lconstsView()) + itemBytes(f.recursion) +
             itemBytes(f.stackAccesses) + itemBytes(f.registerPairs) +
             itemBytes(f.fixedRegisters) + itemBytes(f.forbidRanges) + itemBytes(f.jumpTables);
  }
  return bytes;
}

namespace {
const void *kindRecordOf(const OTOffInf &item) {
  // Gives the address of the record an item refers to, whatever its kind, and null if the variant
  // holds no pointer. The address serves only as a key for comparison.
  return std::visit(
      [](auto record) -> const void * {
        if constexpr (std::is_pointer_v<decltype(record)>)
          return record;
        else
          return nullptr;
      },
      item.record);
}

// The deleted kind records of one list that no remaining item names.
template <typename Record>
void compactKindRecords(std::list<Record> &records, const std::set<const void *> &named) {
  for (auto it = records.begin(); it != records.end();) {
    checkInterrupt();
    // Bit 0 of info marks a deleted record. It goes only if no remaining item names it, since the
    // item's pointer would otherwise lead nowhere.
    if ((it->info & 1) && !named.count(&*it))
      it = records.erase(it);
    else
      ++it;
  }
}
} // namespace

void in_Compact_Chains(OTTables &tables, uint32_t family) {
  if (!(family & (OT_FAMILY_VT | OT_FAMILY_QK500 | OT_FAMILY_ZM16)))
    return;
  // Addresses of erased items from all portions. They are compared but never followed, as the
  // items no longer exist.
  std::set<const OTOffInf *> erased;
  for (auto &chain : tables.portions)
    for (OTSubOpt &portion : chain.second) {
      if (!portion.hasCode())
        continue;
      // Items that a live gap or branch still points at stay.
      std::set<const OTOffInf *> named;
      for (const OTGapInf &gap : portion.gaps())
        if (!(gap.info & 1) && gap.item)
          named.insert(gap.item);
      for (const OTJsrInfVT &jsr : portion.jsrVT())
        if (!(jsr.info & 1) && jsr.move)
          named.insert(jsr.move);
      std::set<const void *> records;
      for (auto it = portion.offinf().begin(); it != portion.offinf().end();) {
        checkInterrupt();
        // A deleted item stays if something live points at it. Items that stay, deleted or not,
        // have their kind record noted below, so the record outlives them.
        if ((it->info & 1) && !named.count(&*it)) {
          erased.insert(&*it);
          it = portion.offinf().erase(it);
          continue;
        }
        if (const void *record = kindRecordOf(*it))
          records.insert(record);
        ++it;
      }
      // Only deleted gaps and branches can still hold an erased item here, as the live ones
      // protected theirs above. Their pointers are cleared because these records may themselves
      // stay in the list.
      for (OTGapInf &gap : portion.gaps())
        if (erased.count(gap.item))
          gap.item = nullptr;
      for (OTJsrInfVT &jsr : portion.jsrVT())
        if (erased.count(jsr.move))
          jsr.move = nullptr;
      // Has to follow the pass over the items, which decides what is still named.
      compactKindRecords(portion.labels(), records);
      compactKindRecords(portion.gaps(), records);
      if (family & OT_FAMILY_VT) {
        compactKindRecords(portion.moves(), records);
        compactKindRecords(portion.jsrVT(), records);
      }
      if (family & OT_FAMILY_ZM16)
        compactKindRecords(portion.jsrZM(), records);
    }
  if (erased.empty())
    return;
  // A symbol's first item may have been erased from any portion, so this waits until all portions
  // are done.
  for (auto &symbol : tables.symbols)
    if (symbol.second.extra && erased.count(symbol.second.extra->firstOffinf))
      symbol.second.extra->firstOffinf = nullptr;
}

