#include "OB/OBMemoryAreaMng.h"

#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CD/CDCrcCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

enum {
  cpuId = 12,
  crcId = 49,
  deviceId = 56,
  securityIdId = 59,
  selfId = 64,
  selfwId = 65,
  ocdtrId = 66,
  ocdtrwId = 67,
  ocdhpiId = 68,
  ocdhpiwId = 69,
  dspMemoryAreaId = 94,
  flashSecurityIdId = 98,
};

// The domains cut from a memory area of the device: {first, last domain, area type, window}.
struct DomainRow {
  uint8_t first, last;
  uint16_t type;
  uint32_t lo, hi;
};

const uint32_t all = 0xFFFFFFFF;

const DomainRow domainRows[] = {
    {2, 2, 0, 0x80, 0xBF},         {3, 4, 22, 0, all},            {5, 6, 1, 0xF0000, 0xFFFFF},
    {7, 8, 1, 0, all},             {10, 11, 0, 0, all},           {12, 12, 0, 0xC0, 0xFFFF},
    {13, 14, 0, 0xC0, 0xEFFFF},    {15, 15, 0, 0xF0000, 0xFFFFF}, {16, 16, 0, 0xC0, 0xFFFFF},
    {17, 17, 1, 0x80, 0xBF},       {18, 18, 1, 0xF0000, 0xFFFFF}, {19, 19, 1, 0, all},
    {20, 20, 1, 0xC0, 0xFFFF},     {21, 21, 1, 0xC0, 0xFFFFF},    {22, 22, 13, 0x80, 0xBF},
    {23, 25, 13, 0xF0000, 0xFFFFF}, {26, 28, 13, 0, all},         {29, 29, 13, 0xC0, 0xFFFF},
    {30, 30, 13, 0xC0, 0xFFFFF},   {31, 31, 10, 0x80, 0xBF},      {32, 34, 10, 0xF0000, 0xFFFFF},
    {35, 37, 10, 0, all},          {38, 38, 10, 0xC0, 0xFFFF},    {39, 39, 10, 0xC0, 0xFFFFF},
    {40, 40, 39, 0x80, 0xBF},      {41, 43, 39, 0xF0000, 0xFFFFF}, {44, 46, 39, 0, all},
    {47, 47, 39, 0xC0, 0xFFFF},    {48, 48, 39, 0xC0, 0xFFFFF},   {49, 49, 40, 0x80, 0xBF},
    {50, 52, 40, 0xF0000, 0xFFFFF}, {53, 55, 40, 0, all},         {56, 56, 40, 0xC0, 0xFFFF},
    {57, 57, 40, 0xC0, 0xFFFFF},   {58, 58, 22, 0x80, 0xBF},      {59, 61, 22, 0xF0000, 0xFFFFF},
    {62, 62, 22, 0, all},          {63, 63, 22, 0xC0, 0xFFFF},    {64, 64, 22, 0xC0, 0xFFFFF},
};

// The candidate domains of the attribute kinds 1 to 20, in order of preference.
const std::vector<uint8_t> candidateRows[21] = {
    {},
    {2, 17, 58, 31, 40, 49, 22},
    {12, 20, 63, 38, 47, 56, 29},
    {16, 21, 64, 39, 48, 57, 30},
    {16, 21, 64, 39, 48, 57, 30},
    {9, 15, 18, 59, 32, 41, 50, 23},
    {10, 19, 62, 37, 46, 55, 26},
    {4},
    {3},
    {6, 61, 34, 43, 52, 25},
    {5, 60, 33, 42, 51, 24},
    {8, 4, 36, 45, 54, 28},
    {7, 3, 35, 44, 53, 27},
    {11, 19, 62, 37, 46, 55, 26},
    {8, 11, 4, 36, 45, 54, 28},
    {7, 3, 35, 44, 53, 27},
    {0},
    {1},
    {65},
    {66},
    {67},
};
const std::vector<uint8_t> romSideRow = {10, 19, 4, 37, 46, 55, 26};
const std::vector<uint8_t> ramSideRows[4] = {
    {}, {5, 60, 33, 42, 51, 24}, {7, 3, 35, 44, 53, 27}, {3}};

const char *const areaLabels[3] = {"SELFRAM area", "TRACERAM area", "HPIRAM area"};
const uint16_t areaTypes[3] = {41, 43, 44};

// The cpu option's ranges of memory kinds (types below 9, and 11), in the option's order.
std::vector<CDCpuRange> memoryRanges(const CDCommandTree &commands) {
  std::vector<CDCpuRange> out;
  if (!commands[cpuId].isSpecified())
    return out;
  for (const CDCpuRange &r : static_cast<const CDCpuCommand &>(commands[cpuId]).ranges())
    if (r.type < 9 || r.type == 11)
      out.push_back(r);
  return out;
}

const DFMemoryInfo *firstArea(const DFAccessorZM16 &device, uint16_t type) {
  std::vector<const DFMemoryInfo *> list;
  return device.collectInfosOfType(type, list) ? list.front() : nullptr;
}

OBRangeRecord rangeOf(uint64_t first, uint64_t last) {
  OBRangeRecord r;
  r.start = first;
  r.size = static_cast<uint32_t>(last - first + 1);
  return r;
}

} // namespace

void ImpossibleRangeInfo::setDomain(uint64_t start, uint32_t size) {
  OBRangeRecord record{start, size};
  auto at = std::upper_bound(ir_ranges.begin(), ir_ranges.end(), start,
                             [](uint64_t s, const OBRangeRecord &r) { return s < r.start; });
  ir_ranges.insert(at, record);
}

// Touching ranges stay apart; an empty range is passed over.
void ImpossibleRangeInfo::unifyOverlapInImpossibleList() {
  CMMainFrame *frame = CMMainFrame::current();
  bool before = frame && frame->checkRegistrationItem("AUTO_LAYOUT", 1);
  bool after = frame && frame->checkRegistrationItem("AUTO_LAYOUT", 2);
  if (before)
    dump();
  for (size_t i = 0; i < ir_ranges.size();) {
    checkInterrupt();
    OBRangeRecord &r = ir_ranges[i];
    if (r.size == 0 || i + 1 >= ir_ranges.size()) {
      ++i;
      continue;
    }
    const OBRangeRecord &n = ir_ranges[i + 1];
    if (n.start >= r.start + r.size) {
      ++i;
      continue;
    }
    if (n.size && n.last() > r.last())
      r.size = static_cast<uint32_t>(n.last() - r.start + 1);
    ir_ranges.erase(ir_ranges.begin() + static_cast<long>(i) + 1);
  }
  if (after)
    dump();
}

bool ImpossibleRangeInfo::getCrevice(uint64_t start, uint64_t end, uint64_t &creviceStart,
                                     uint64_t &creviceEnd, uint64_t &creviceSize) const {
  if (start > end)
    return false;
  if (ir_ranges.empty()) {
    creviceStart = start;
    creviceEnd = end;
    creviceSize = end - start + 1;
    return true;
  }
  // The gaps: before the first range, between neighbours, after the last up to 32 bits.
  for (size_t i = 0; i <= ir_ranges.size(); ++i) {
    checkInterrupt();
    bool touching = false;
    uint64_t gapStart, gapEnd;
    if (i == 0) {
      if (ir_ranges[0].start == 0)
        continue;
      gapStart = 0;
      gapEnd = ir_ranges[0].start - 1;
    } else {
      const OBRangeRecord &previous = ir_ranges[i - 1];
      gapStart = previous.start + previous.size;
      if (i == ir_ranges.size()) {
        gapEnd = 0xFFFFFFFF;
      } else {
        touching = ir_ranges[i].start == gapStart;
        gapEnd = ir_ranges[i].start - 1;
      }
    }
    if (touching) {
      if (gapStart >= start) {
        creviceStart = creviceEnd = ir_ranges[i].start;
        creviceSize = 0;
        return true;
      }
      continue;
    }
    if (gapStart > gapEnd)
      continue; // reversed by overlapping ranges
    if (gapStart > end)
      return false;
    if (gapEnd < start)
      continue;
    creviceStart = std::max(gapStart, start);
    creviceEnd = std::min(gapEnd, end);
    creviceSize = creviceEnd - creviceStart + 1;
    return true;
  }
  return false;
}

void ImpossibleRangeInfo::dump() const {
  std::printf("***** ImpossibleRangeInfo Dump Start *****\n");
  std::printf("ListOfDomains : %lx\n", static_cast<unsigned long>(ir_ranges.size()));
  for (size_t i = 0; i < ir_ranges.size(); ++i) {
    checkInterrupt();
    const OBRangeRecord &r = ir_ranges[i];
    std::printf("[%lx]\n  Start - End (Size) :", static_cast<unsigned long>(i));
    if (r.size)
      std::printf(" %llx - %llx (%lx)\n", static_cast<unsigned long long>(r.start),
                  static_cast<unsigned long long>(r.last()), static_cast<unsigned long>(r.size));
    else
      std::printf(" %llx - *** (0)\n", static_cast<unsigned long long>(r.start));
  }
  std::printf("***** ImpossibleRangeInfo Dump End   *****\n");
}

std::unique_ptr<OBMemoryAreaMng> OBMemoryAreaMng::create(uint16_t machine,
                                                         const CDCommandTree &commands) {
  if (machine == 197)
    return std::unique_ptr<OBMemoryAreaMng>(new OBMemoryAreaMngZM16(commands));
  return std::unique_ptr<OBMemoryAreaMng>(new OBMemoryAreaMng);
}

OBMemoryAreaMngZM16::OBMemoryAreaMngZM16(const CDCommandTree &commands) : am_commands(commands) {
  if (dfDeviceZM16())
    fillDomains();
  if (commands[cpuId].isSpecified())
    mergeDomainInfoAndCpu();
}

void OBMemoryAreaMngZM16::fillDomains() {
  const DFAccessorZM16 &device = *dfDeviceZM16();
  std::vector<const DFVectorInfo *> vectors;
  if (device.extractVectInfsOnlySpecifiedType(129, vectors)) {
    bool securityByte = device.optionBytes.size() >= 5 && device.optionBytes[4].accessAttr;
    am_domains[0] = {vectors.front()->value, securityByte ? 5u : 4u};
  }
  vectors.clear();
  if (device.extractVectInfsOnlySpecifiedType(128, vectors))
    am_domains[1] = {vectors.front()->value, device.securityIdSize};
  if (device.flashSecurityIdSize)
    am_domains[67] = {device.flashSecurityIdStart, device.flashSecurityIdSize};
  for (const DomainRow &row : domainRows) {
    const DFMemoryInfo *area = firstArea(device, row.type);
    if (!area || area->end < row.lo || area->start > row.hi)
      continue;
    OBRangeRecord cut =
        rangeOf(std::max<uint64_t>(area->start, row.lo), std::min<uint64_t>(area->end, row.hi));
    for (unsigned d = row.first; d <= row.last; ++d)
      am_domains[d] = cut;
  }
  if (const DFMemoryInfo *mirror = firstArea(device, 38)) {
    uint32_t flags = obElfHeader().getEFlags();
    uint32_t base = ((flags >> 8) & 3) == 1 ? 0xF8000 : ((flags >> 6) & 3) == 3 ? 0xE0000 : 0xF0000;
    if (mirror->start < base)
      CM_INTERNAL_ERROR(7271, "Illegal mirror area", "OBMemoryAreaMngZM16::OBMemoryAreaMngZM16()");
    am_domains[9] = rangeOf(mirror->start - base, mirror->end - base);
  }
  if (device.dspArea) {
    am_domains[65] = {device.dspArea->start, device.dspArea->size};
    am_domains[66] = {device.dspArea->secondStart, device.dspArea->secondSize};
  }
}

void OBMemoryAreaMngZM16::mergeDomainInfoAndCpu() {
  std::vector<CDCpuRange> ranges = memoryRanges(am_commands);
  for (OBRangeRecord &domain : am_domains) {
    checkInterrupt();
    size_t first = ranges.size();
    if (domain.size)
      for (size_t i = 0; i < ranges.size() && first == ranges.size(); ++i)
        if (ranges[i].first <= domain.last() && ranges[i].last >= domain.start)
          first = i;
    if (first == ranges.size()) {
      am_impossible.setDomain(domain.start, 0);
      domain.size = 0;
      continue;
    }
    uint64_t start = domain.start, end = domain.last();
    uint64_t newStart = start, newEnd = end;
    if (ranges[first].first > start) {
      am_impossible.setDomain(start, static_cast<uint32_t>(ranges[first].first - start));
      newStart = ranges[first].first;
    }
    for (size_t i = first; ranges[i].last < end; ++i) {
      checkInterrupt();
      const CDCpuRange *next = i + 1 < ranges.size() ? &ranges[i + 1] : nullptr;
      if (!next || next->first > end) {
        am_impossible.setDomain(uint64_t(ranges[i].last) + 1,
                                static_cast<uint32_t>(end - ranges[i].last));
        newEnd = ranges[i].last;
        break;
      }
      if (next->first > uint64_t(ranges[i].last) + 1)
        am_impossible.setDomain(uint64_t(ranges[i].last) + 1, next->first - ranges[i].last - 1);
    }
    domain = rangeOf(newStart, newEnd);
  }
}

void OBMemoryAreaMngZM16::unify(ImpossibleRangeInfo &list) { list.unifyOverlapInImpossibleList(); }

void OBMemoryAreaMngZM16::createDomains() {
  if (dfDeviceZM16())
    setImpossibleRangeFromDF();
  setImpossibleRangeFromSection();
  unify(am_impossible);
  unify(am_absolute);
}

void OBMemoryAreaMngZM16::setImpossibleRangeFromDF() {
  const DFAccessorZM16 &device = *dfDeviceZM16();
  for (const DFVectorInfo &v : device.vectors) {
    checkInterrupt();
    if ((v.kind == 0 && (v.name == "RST" || v.name == "INTDBG")) || v.kind == 1 || v.kind == 2)
      am_impossible.setDomain(v.value, 2);
    else if (v.kind == 129)
      am_impossible.setDomain(v.value, am_domains[0].size);
    else if (v.kind == 128 && am_commands[securityIdId].isSpecified())
      am_impossible.setDomain(v.value, device.securityIdSize);
  }
  if (am_commands[flashSecurityIdId].isSpecified() && device.flashSecurityIdSize)
    am_impossible.setDomain(device.flashSecurityIdStart, device.flashSecurityIdSize);
  auto addAreas = [&](uint16_t type) {
    std::vector<const DFMemoryInfo *> areas;
    device.collectInfosOfType(type, areas);
    for (const DFMemoryInfo *a : areas)
      am_impossible.setDomain(a->start, a->end - a->start + 1);
  };
  for (uint16_t type : {14, 40, 36, 39, 10, 38})
    addAreas(type);
  bool self = am_commands[selfId].isSpecified(), trace = am_commands[ocdtrId].isSpecified(),
       hotPlug = am_commands[ocdhpiId].isSpecified();
  if (self || trace || hotPlug)
    addAreas(41);
  if (trace || hotPlug)
    addAreas(43);
  if (hotPlug)
    addAreas(44);
  addAreas(15);
  addAreas(16);
  if (am_commands[dspMemoryAreaId].isSpecified() && device.dspArea) {
    am_impossible.setDomain(device.dspArea->start, device.dspArea->size);
    am_impossible.setDomain(device.dspArea->secondStart, device.dspArea->secondSize);
  }
}

// Every placed run: from its start to the end of the last group that continues it.
void OBMemoryAreaMngZM16::setImpossibleRangeFromSection() {
  const OBStartList &start = obModel().startList;
  for (const OBStartContinue *head : start.continueHeads()) {
    checkInterrupt();
    uint64_t first = start.getGroupStart(head), last = start.getGroupEnd(head);
    uint32_t size = last >= first ? static_cast<uint32_t>(last - first + 1) : 0;
    am_impossible.setDomain(first, size);
    am_absolute.setDomain(first, size);
  }
}

uint8_t OBMemoryAreaMngZM16::getAttrRangeIndex(const OBSection &section, unsigned n) const {
  if (n > 8)
    CM_INTERNAL_ERROR(7273, "Illegal Parameter", "OBMemoryAreaMngZM16::getAttrRangeIndex()");
  const OBSection *source = &section;
  bool ramSide = section.checkRomRam(1), romSide = section.checkRomRam(0);
  if (ramSide && section.sb_romPartner)
    source = static_cast<const OBSection *>(section.sb_romPartner);
  const auto *zm16 = dynamic_cast<const OBSectionZM16 *>(source);
  if (!zm16 || zm16->sz_attributeKind == 255)
    return none;
  if (zm16->sz_attributeKind > 20)
    CM_INTERNAL_ERROR(7272, "Illegal Parameter", "OBMemoryAreaMngZM16::getAttrRangeIndex()");
  const std::vector<uint8_t> *row = &candidateRows[zm16->sz_attributeKind];
  if (romSide) {
    row = &romSideRow;
  } else if (ramSide) {
    // A partner without the compiler's attributes names no RAM kind: no candidate.
    if (zm16->sz_related2 == 0)
      return none;
    if (zm16->sz_related2 > 3)
      CM_INTERNAL_ERROR(7272, "Illegal Parameter", "OBMemoryAreaMngZM16::getAttrRangeIndex()");
    row = &ramSideRows[zm16->sz_related2];
  }
  return n < row->size() ? (*row)[n] : none;
}

const OBRangeRecord &OBMemoryAreaMngZM16::getRangeInfo(unsigned index) const {
  if (index >= domainCount)
    CM_INTERNAL_ERROR(7360, "Illigal Parameter", "OBMemoryAreaMngZM16::getRangeInfo()");
  return am_domains[index];
}

void OBMemoryAreaMngZM16::setImpossibleRangeFromStartManage(const OBSection &section) {
  const OBStartList &start = obModel().startList;
  OBStartManage *group = nullptr;
  size_t entry = 0;
  if (!start.findSection(&section, &group, &entry))
    return;
  am_impossible.setDomain(group->start, group->size);
  unify(am_impossible);
}

void OBMemoryAreaMngZM16::checkRanges() {
  if (!dfDeviceZM16())
    return;
  auto level = [&](int self, int trace, int hotPlug) {
    return am_commands[hotPlug].isSpecified() ? 2
           : am_commands[trace].isSpecified() ? 1
           : am_commands[self].isSpecified()  ? 0
                                              : 3;
  };
  am_placementLevel = level(selfId, ocdtrId, ocdhpiId);
  am_straddleLevel = level(selfwId, ocdtrwId, ocdhpiwId);
  if (am_placementLevel == 3 && am_straddleLevel == 3)
    return;
  int highest = std::max(am_placementLevel == 3 ? -1 : am_placementLevel,
                         am_straddleLevel == 3 ? -1 : am_straddleLevel);
  bool any = false;
  for (int i = 0; i <= highest; ++i) {
    std::vector<const DFMemoryInfo *> areas;
    dfDeviceZM16()->collectInfosOfType(areaTypes[i], areas);
    for (const DFMemoryInfo *a : areas) {
      am_areaLists[i].setDomain(a->start, a->end - a->start + 1);
      any = true;
    }
  }
  if (!any)
    return;
  // One item (a section with its name, a CRC result without) against every area.
  auto check = [&](const char *name, uint64_t address, uint32_t size) {
    for (int i = 0; i < 3; ++i)
      for (const OBRangeRecord &area : am_areaLists[i].ranges()) {
        checkInterrupt();
        if (area.size == 0)
          CM_INTERNAL_ERROR(7271, "Illegal area", "OBMemoryAreaMngZM16::checkRanges()");
        bool meets = size ? address <= area.last() && address + size - 1 >= area.start
                          : area.start < address && area.last() >= address;
        if (!meets)
          continue;
        if (am_placementLevel != 3 && am_placementLevel >= i) {
          if (name)
            CMMessage::putMessage(2350 + am_placementLevel, name, areaLabels[i]);
          else
            CMMessage::putMessage(2360 + am_placementLevel, areaLabels[i]);
        }
        if (am_straddleLevel != 3 && am_straddleLevel >= i) {
          bool partly = size && (address < area.start || address + size - 1 > area.last());
          int id = partly ? (name ? 2353 : 2363) : (name ? 1123 : 1126);
          if (name)
            CMMessage::putMessage(id + am_straddleLevel, name, areaLabels[i]);
          else
            CMMessage::putMessage(id + am_straddleLevel, areaLabels[i]);
        }
      }
  };
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    const OBSection *s = OBSectionList::at(p);
    check(s->getName(), s->sb_address, s->sb_size);
  }
  if (am_commands[crcId].isSpecified())
    for (const auto &record :
         const_cast<CDCrcCommand &>(static_cast<const CDCrcCommand &>(am_commands[crcId])).records())
      check(nullptr, record->resultAddress, CDCrcCommand::getCrcSize(*record));
}

OBMemoryAreaMng *obMemoryAreaMng() {
  CMMainFrame *frame = CMMainFrame::current();
  return frame ? frame->memoryAreas() : nullptr;
}

OBMemoryAreaMngZM16 *obMemoryAreaMngZM16() {
  return dynamic_cast<OBMemoryAreaMngZM16 *>(obMemoryAreaMng());
}
