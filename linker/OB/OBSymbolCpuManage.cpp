/*
 * Gives linker-made names their symbols and later their addresses, in two phases. The create
 * methods run first: they look a name up in the global hash, note a definition from the inputs or
 * make an absolute symbol of value 0, and keep its position in the manager's records. The solve
 * methods run once sections have addresses and write values through those positions. References
 * are tied to a made symbol at creation, so solving changes only the value. The made symbols share
 * one generated module, and outside the address forms the overrides do nothing and answer 0.
 */
#include "OB/OBSymbolCpuManage.h"

#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CD/CDRomCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"
#include "OB/OBMemoryAreaMng.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"

#include <algorithm>
#include <unordered_map>

namespace {
using Entry = OBSymbolHash::Entry;

OBSymbolList &symbols() {
  return obModel().symbols;
}

// The RAM copy of a section under the rom option: its RAM partner.
const OBSection *ramCopyOf(const OBSection *section) {
  // Callers take null as "no RAM copy", so the flag and the partner must both be present.
  if (section->checkRomRam(0) && section->sb_ramPartner)
    return static_cast<const OBSection *>(section->sb_ramPartner);
  return nullptr;
}

void setValue(CMPosition symbol, uint32_t value) {
  // Callers pass positions that may still be null, for instance when the inputs define the name,
  // and those are passed over here.
  if (OBSymbol *s = OBSymbolList::at(symbol)) {
    s->sy_valueLow = value;
    s->setValueHigh(0);
  }
}

CMString displayName(CMPosition symbol) {
  CMString name;
  const OBSymbol *s = OBSymbolList::at(symbol);
  if (const OBModule *m = s ? OBModuleList::at(s->sy_module) : nullptr)
    m->getFullName(name);
  return name;
}

// Halving the distance rather than the sum keeps start + end from overflowing 32 bits. An odd
// result goes up to the next even address: 0x1000 and 0x1006 give 0x1003, then 0x1004.
uint32_t roundedMidpoint(uint32_t start, uint32_t end) {
  uint32_t v = start + (end - start) / 2;
  return (v & 1) ? v + 1 : v;
}
} // namespace

// Success has three outcomes: symbol was already set, definition was found, or symbol is newly
// made. Callers tell them apart by which of the two positions is non-null.
int OBSymbolCpuManageBase::defineReservedSymbol(const char *name, CMPosition *symbol,
                                                CMPosition *definition) {
  // A repeated call for a symbol already made ends here and leaves definition as it was, so the
  // create methods can run again over old records.
  if (*symbol)
    return 0;
  OBSymbolList &list = symbols();
  *definition = nullptr;
  OBSymbolHash *global = list.hash(OB_HASH_GLOBAL);
  for (Entry *e = global ? global->findSymbol(name) : nullptr; e; e = e->nextSame) {
    OBSymbol *s = OBSymbolList::at(e->position);
    if (s->isDeleted())
      continue;
    // The first live entry with a section index ends the search; later entries of the same name
    // are not looked at.
    if (s->sy_shndx != SHN_UNDEF) {
      *definition = e->position;
      return 0;
    }
    // An undefined entry can already be linked to a definition elsewhere, and that definition then
    // counts as the inputs' own.
    if (s->sy_linkStatus && s->sy_chain) {
      OBSymbol *d = OBSymbolList::at(s->sy_chain);
      uint8_t t = d->getType();
      // A local target counts only with a type from 3 to 14. A local one of type 2 is passed over
      // and the search goes on, while a non-local one counts whatever its type.
      if (!(d->getBinding() == STB_LOCAL && !(t >= 3 && t <= 14))) {
        *definition = s->sy_chain;
        return 0;
      }
    }
  }
  // The module is made on first need, so a link that needs no reserved symbol gets none.
  if (!sm_generatedModule && !(sm_generatedModule = obModel().modules.createGeneratedModule(list))) {
    CMMessage::putMessage(3203);
    return -1;
  }
  // Starting from the last symbol made keeps many reserved symbols linear.
  CMPosition made =
      list.addSymbolInModule(0x10, name, sm_generatedModule, nullptr, sm_lastGenerated);
  sm_lastGenerated = made;
  OBSymbol *s = OBSymbolList::at(made);
  s->sy_shndx = SHN_ABS;
  s->sy_valueLow = 0;
  s->setValueHigh(0);
  s->sy_sectionKind = 0;
  s->sy_other = 0;
  *symbol = made;
  // Must follow the creation, since the references are pointed at the new symbol's position.
  list.linkReferencesTo(name, made);
  return 0;
}

// Works on top of what an earlier call left: sections with a record keep it, and only new sections
// add one. Records are held by pointer, so the maps' raw pointers stay valid while the vector
// grows.
int OBSymbolCpuManageBase::createTopTail(
    std::vector<std::unique_ptr<SectionTopTailSymbolInfo>> &records, bool clang) {
  CMMainFrame *frame = CMMainFrame::current();
  OBSectionList &sections = obModel().sections;
  // For a section ".data@1" the plain form gives "__s.data@1" and the other form "__S_data_1".
  // Only the section name is converted, not the prefix.
  auto convention = [clang](const char *prefix, const char *name) {
    CMString out(prefix);
    for (const char *p = name; *p; ++p)
      out.append(clang && (*p == '.' || *p == '@') ? '_' : *p);
    return out;
  };
  // The last record of each section, and of each section with a RAM part.
  std::unordered_map<const OBSectionBase *, SectionTopTailSymbolInfo *> bySection, byRamSection;
  for (auto &r : records) {
    bySection[r->section] = r.get();
    if (r->ramPart)
      byRamSection[r->section] = r.get();
  }
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSection *s = OBSectionList::at(p);
    SectionTopTailSymbolInfo *record = nullptr;
    auto found = bySection.find(s);
    if (found != bySection.end())
      record = found->second;
    // A RAM copy shares the record of its ROM partner, which already carries the RAM names.
    // Without this the copy would get a second record with the same names.
    if (!record && s->checkRomRam(1) && s->sb_romPartner) {
      found = byRamSection.find(s->sb_romPartner);
      if (found != byRamSection.end())
        record = found->second;
    }
    if (!record) {
      records.emplace_back(new SectionTopTailSymbolInfo);
      record = records.back().get();
      record->section = s;
      record->topName = convention(clang ? "__S" : "__s", s->getName());
      record->tailName = convention(clang ? "__E" : "__e", s->getName());
      CMString ram = frame ? cdRomRamName(frame->commands(), s->getName()) : CMString();
      // RAM names are made only while no section of that name exists in the list; an existing one
      // gets its names from its own record. Absolute sections get no RAM part.
      if (!ram.isEmpty() && !sections.findListNoAster(ram.c_str()) && s->sb_absolute == 0) {
        record->ramPart = 1;
        record->ramTopName = convention(clang ? "__S" : "__s", ram.c_str());
        record->ramTailName = convention(clang ? "__E" : "__e", ram.c_str());
        byRamSection[s] = record;
      }
      bySection[s] = record;
    }
    if (defineReservedSymbol(record->topName.c_str(), &record->topSymbol,
                             &record->topDefinition) < 0 ||
        defineReservedSymbol(record->tailName.c_str(), &record->tailSymbol,
                             &record->tailDefinition) < 0)
      return -1;
    // The RAM names are empty without a RAM part, so they must not be looked up or defined.
    if (record->ramPart &&
        (defineReservedSymbol(record->ramTopName.c_str(), &record->ramTopSymbol,
                              &record->ramTopDefinition) < 0 ||
         defineReservedSymbol(record->ramTailName.c_str(), &record->ramTailSymbol,
                              &record->ramTailDefinition) < 0))
      return -1;
  }
  return 0;
}

int OBSymbolCpuManageBase::solveTopTail(
    std::vector<std::unique_ptr<SectionTopTailSymbolInfo>> &records, bool checkLimit) {
  uint32_t limit = 0xFFFFFFFF;
  // A failed query may not leave a usable limit, so the full 32-bit range is put back.
  if (checkLimit && !obElfHeader().getFieldSize(&limit))
    limit = 0xFFFFFFFF;
  CMMainFrame *frame = CMMainFrame::current();
  // Silences only the message; a section beyond the limit still ends the method with -1.
  bool quiet = frame && frame->commands().has(73) && frame->commands()[73].isSpecified();
  for (auto &r : records) {
    checkInterrupt();
    const struct {
      const CMString &name;
      CMPosition definition;
    } names[4] = {{r->topName, r->topDefinition},
                  {r->tailName, r->tailDefinition},
                  {r->ramTopName, r->ramTopDefinition},
                  {r->ramTailName, r->ramTailDefinition}};
    for (const auto &n : names)
      if (n.definition)
        CMMessage::putMessage(1326, n.name.c_str(), displayName(n.definition).c_str());
    const OBSection *s = r->section;
    if (checkLimit) {
      uint64_t a = s->sb_address;
      // The last byte is compared, not the end after it: address 0xFF00 with size 0x100 ends at
      // 0xFFFF and fits a limit of 0xFFFF. An empty section is judged by its address alone.
      uint64_t last = s->sb_size ? a + s->sb_size - 1 : a;
      if (a > limit || last > limit) {
        if (!quiet)
          CMMessage::putMessage(3100, s->getName());
        return -1;
      }
    }
    // The tail is the address after the last byte. A section that ends exactly at the top of the
    // 32-bit space, such as 0xFFFFFF00 with size 0x100, gets 0.
    auto tailOf = [](const OBSection *sec) {
      uint64_t end = sec->sb_address + sec->sb_size;
      return end > 0xFFFFFFFFull ? 0u : static_cast<uint32_t>(end);
    };
    setValue(r->topSymbol, static_cast<uint32_t>(s->sb_address));
    setValue(r->tailSymbol, tailOf(s));
    if (r->ramPart) {
      // The RAM partner is looked up only now, because it need not have existed when the names
      // were made. Without one both RAM symbols are 0.
      const OBSection *ram = ramCopyOf(s);
      setValue(r->ramTopSymbol, ram ? static_cast<uint32_t>(ram->sb_address) : 0);
      setValue(r->ramTailSymbol, ram ? tailOf(ram) : 0);
    }
  }
  return 0;
}

// Unlike the section names, a base symbol is made only when an input refers to it and no live
// global entry defines it.
int OBSymbolCpuManageQK500::createBaseSymbol(int form) {
  if (!isAddressForm(form))
    return 0;
  OBSymbolHash *global = symbols().hash(OB_HASH_GLOBAL);
  struct {
    const char *name;
    CMPosition *field;
  } bases[3] = {{"__gp_data", &sq_gp}, {"__ep_data", &sq_ep}, {"__pc_data", &sq_pc}};
  for (auto &b : bases) {
    bool referenced = false;
    for (Entry *e = global ? global->findSymbol(b.name) : nullptr; e; e = e->nextSame) {
      const OBSymbol *s = OBSymbolList::at(e->position);
      // A definition cancels references seen earlier in the chain, hence the reset before leaving
      // the loop.
      if (s->sy_shndx != SHN_UNDEF && !s->isDeleted()) {
        referenced = false;
        break;
      }
      referenced = referenced || (!s->isDeleted() && !s->sy_linkStatus);
    }
    if (!referenced)
      continue;
    CMPosition definition = nullptr;
    if (defineReservedSymbol(b.name, b.field, &definition) < 0)
      return -1;
    // Success with a null field means defineReservedSymbol found a definition instead of making a
    // symbol, which the loop above is expected to have ruled out.
    if (!*b.field)
      CM_INTERNAL_ERROR(7160, "base symbol not created", "createBaseSymbol()");
  }
  return 0;
}

int OBSymbolCpuManageQK500::solveBaseSymbol(int form) {
  if (!isAddressForm(form) || (!sq_gp && !sq_ep && !sq_pc))
    return 0;
  // Indexed directly by sq_baseKind: 1 feeds sq_gp, 2 sq_ep and 3 sq_pc. Element 0 stays unused.
  struct Range {
    bool any = false;
    uint8_t subKind = 0;
    uint32_t start = 0, end = 0;
  } ranges[4];
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *s = dynamic_cast<OBSectionQK500 *>(OBSectionList::at(p));
    if (!s || s->sq_baseKind < 1 || s->sq_baseKind > 3)
      continue;
    // Base-relative data is measured where it lies at run time, so the RAM copy's address takes
    // precedence over the ROM one.
    const OBSection *placed = ramCopyOf(s) ? ramCopyOf(s) : s;
    uint32_t start = static_cast<uint32_t>(placed->sb_address);
    uint32_t end = start + placed->sb_size;
    Range &r = ranges[s->sq_baseKind];
    // The lowest sub kind wins. With sub kinds 4, 2, 2 in list order, the first range is dropped
    // at the second section and the last two merge into one span; a higher sub kind coming later
    // is ignored.
    if (!r.any || s->sq_baseSubKind < r.subKind) {
      r = Range{true, s->sq_baseSubKind, start, end};
    } else if (s->sq_baseSubKind == r.subKind) {
      r.start = std::min(r.start, start);
      r.end = std::max(r.end, end);
    }
  }
  if (sq_gp)
    setValue(sq_gp, ranges[1].any ? roundedMidpoint(ranges[1].start, ranges[1].end) : 0);
  // Sub kinds below 6 put the base at the start of the span, the others at its middle, as for the
  // two other bases.
  if (sq_ep)
    setValue(sq_ep, !ranges[2].any              ? 0
                    : ranges[2].subKind < 6      ? ranges[2].start
                                                 : roundedMidpoint(ranges[2].start, ranges[2].end));
  if (sq_pc)
    setValue(sq_pc, ranges[3].any ? roundedMidpoint(ranges[3].start, ranges[3].end) : 0);
  return 0;
}

// Both naming conventions are made for each section; a failure in the first skips the second.
int OBSymbolCpuManageQK500::createSectionTopTailSymbol(int form) {
  if (!isAddressForm(form))
    return 0;
  return createTopTail(sm_topTail, false) < 0 ? -1 : createTopTail(sq_clangTopTail, true);
}

int OBSymbolCpuManageQK500::solveSectionTopTailSymbol(int form) {
  if (!isAddressForm(form))
    return 0;
  return solveTopTail(sm_topTail, false) < 0 ? -1 : solveTopTail(sq_clangTopTail, false);
}

int OBSymbolCpuManageZM16::createSectionTopTailSymbol(int form) {
  return isAddressForm(form) ? createTopTail(sm_topTail, false) : 0;
}

// Only this family checks sections against the address limit, so solving can fail here for a
// section placed too high.
int OBSymbolCpuManageZM16::solveSectionTopTailSymbol(int form) {
  return isAddressForm(form) ? solveTopTail(sm_topTail, true) : 0;
}

namespace {

// The order is tied to the values array in solveAreaSymbol and to the slots of sz_areaSymbols.
const char *const areaSymbolNames[4] = {"__RAM_ADDR_START", "__RAM_ADDR_END",
                                        "__STACK_ADDR_START", "__STACK_ADDR_END"};

uint32_t roundUpEven(uint64_t x) {
  return static_cast<uint32_t>((x + 1) & ~uint64_t(1));
}

bool anyOption(std::initializer_list<int> ids) {
  CMMainFrame *frame = CMMainFrame::current();
  for (int id : ids)
    if (frame && frame->commands()[id].isSpecified())
      return true;
  return false;
}

// Null without a device or without an area of that type. The pointer refers to the info itself,
// not to the local vector, so it outlives the list.
const DFMemoryInfo *firstAreaOf(uint16_t type) {
  std::vector<const DFMemoryInfo *> list;
  DFAccessorZM16 *device = dfDeviceZM16();
  return device && device->collectInfosOfType(type, list) ? list.front() : nullptr;
}

// The cpu option's ranges of memory kinds, in the option's order; empty without it.
std::vector<CDCpuRange> cpuMemoryRanges() {
  std::vector<CDCpuRange> out;
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame || !frame->commands()[12].isSpecified())
    return out;
  // Ranges of other types are dropped. If none remain the result is empty, which callers treat
  // like a missing option: no restriction.
  for (const CDCpuRange &r : static_cast<const CDCpuCommand &>(frame->commands()[12]).ranges())
    if (r.type < 9 || r.type == 11)
      out.push_back(r);
  return out;
}

} // namespace

int OBSymbolCpuManageZM16::createAreaSymbol(int form) {
  if (!isAddressForm(form) || !dfDeviceZM16())
    return 0;
  for (int i = 0; i < 4; ++i) {
    CMPosition definition = nullptr;
    if (defineReservedSymbol(areaSymbolNames[i], &sz_areaSymbols[i], &definition) < 0)
      return -1;
    if (definition) {
      CMMessage::putMessage(1326, areaSymbolNames[i], displayName(definition).c_str());
      // Here the inputs' own symbol takes the slot, so solveAreaSymbol writes the computed address
      // into it. Section names differ: their input definitions keep their values.
      sz_areaSymbols[i] = definition;
    }
  }
  return 0;
}

// An area that cannot be found is no failure; its two symbols become 0.
int OBSymbolCpuManageZM16::solveAreaSymbol(int form) {
  if (!isAddressForm(form) || !dfDeviceZM16())
    return 0;
  uint32_t low = 0, high = 0, lower = 0, upper = 0;
  if (!getRamAddress(low, high))
    low = high = 0;
  if (!getStackAddress(lower, upper))
    lower = upper = 0;
  // The stack's upper end comes before its lower one, because the start name stands for the upper
  // end.
  const uint32_t values[4] = {low, high, upper, lower};
  for (int i = 0; i < 4; ++i)
    setValue(sz_areaSymbols[i], values[i]);
  return 0;
}

bool OBSymbolCpuManageZM16::getRamAddress(uint32_t &low, uint32_t &high) {
  const DFMemoryInfo *ram = firstAreaOf(1);
  if (!ram)
    return false;
  uint64_t end = ram->end;
  // An area of type 15 that begins before the RAM's end cuts the RAM off at its start.
  if (const DFMemoryInfo *reserved = firstAreaOf(15))
    if (reserved->start < end)
      end = reserved->start;
  uint64_t h = roundUpEven(end), l = roundUpEven(ram->start);
  if (h < l)
    return false;
  std::vector<CDCpuRange> ranges = cpuMemoryRanges();
  if (!ranges.empty()) {
    size_t i = 0;
    // Finds the first range that touches the RAM; if none does, there is no usable RAM.
    while (i < ranges.size() && !(ranges[i].first <= h && ranges[i].last >= l))
      ++i;
    if (i == ranges.size())
      return false;
    l = std::max<uint64_t>(l, ranges[i].first);
    // Follows the ranges upward until one reaches the RAM's last byte, relying on ascending order.
    // With h at 0x2000 and ranges 0x1000-0x17FF and 0x1900-0x1BFF, h becomes 0x1C00 and the hole
    // between them stays inside. Were the second range to begin at 0x3000, h would be 0x1800.
    for (; ranges[i].last < h - 1; ++i) {
      checkInterrupt();
      if (i + 1 == ranges.size()) {
        h = uint64_t(ranges[i].last) + 1;
        break;
      }
      if (ranges[i + 1].first > h - 1)
        h = uint64_t(ranges[i].last) + 1;
    }
    l = roundUpEven(l);
    h = roundUpEven(h);
  }
  low = static_cast<uint32_t>(l);
  high = static_cast<uint32_t>(h);
  return true;
}

// The largest free gap of the RAM below the trace RAM (with the on-chip debug options);
// the higher of two equal ones.
bool OBSymbolCpuManageZM16::getStackAddress(uint32_t &lower, uint32_t &upper) {
  const DFMemoryInfo *ram = firstAreaOf(1);
  OBMemoryAreaMngZM16 *areas = obMemoryAreaMngZM16();
  if (!ram)
    return false;
  if (!areas)
    CM_INTERNAL_ERROR(7281, "Null Pointer", "OBSymbolCpuManageZM16::getStackAddress()");
  uint64_t limit = ram->end;
  const DFMemoryInfo *trace = firstAreaOf(22);
  if (trace && anyOption({64, 65, 66, 67, 68, 69}))
    limit = trace->start;
  // Has to come before the search below, which reads the manager's impossible ranges.
  areas->createDomains();
  bool found = false;
  uint64_t bestLower = 0, bestUpper = 0;
  uint64_t from = ram->start, cs, ce, size;
  while (from <= limit && areas->impossibleRanges().getCrevice(from, limit, cs, ce, size)) {
    checkInterrupt();
    // The gap's last address rounds up to an even end: 0xFE20 to 0xFE7F gives 0xFE20 and 0xFE80. A
    // gap of one odd address shrinks to size 0.
    uint64_t u = roundUpEven(ce), l = roundUpEven(cs);
    if (u >= l && (!found || u - l >= bestUpper - bestLower)) {
      found = true;
      bestLower = l;
      bestUpper = u;
    }
    // Continuing after the gap's last address guarantees progress, and 64 bits keep the sum from
    // wrapping.
    from = ce + 1;
  }
  if (!found)
    return false;
  std::vector<CDCpuRange> ranges = cpuMemoryRanges();
  if (!ranges.empty() &&
      std::none_of(ranges.begin(), ranges.end(), [&](const CDCpuRange &r) {
        // One range touching the gap is enough, and the gap is not trimmed to it, unlike the RAM
        // bounds in getRamAddress.
        return r.first <= bestUpper && r.last >= bestLower;
      }))
    return false;
  lower = static_cast<uint32_t>(bestLower);
  upper = static_cast<uint32_t>(bestUpper);
  return true;
}

// An unlisted machine gets the base manager, whose methods answer 0, so callers need no null
// check. The caller owns the result.
std::unique_ptr<OBSymbolCpuManageBase> obCreateSymbolCpuManage(uint16_t machine) {
  if (machine == 36)
    return std::unique_ptr<OBSymbolCpuManageBase>(new OBSymbolCpuManageQK500);
  if (machine == 197)
    return std::unique_ptr<OBSymbolCpuManageBase>(new OBSymbolCpuManageZM16);
  return std::unique_ptr<OBSymbolCpuManageBase>(new OBSymbolCpuManageBase);
}
