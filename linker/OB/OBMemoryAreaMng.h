// Where ZM16 sections may lie: 68 numbered domains cut from the device's memory areas (and
// from the cpu option's ranges), the candidate domains of each section attribute, and the
// impossible ranges (reserved by the device, taken by fixed sections, or outside the cpu
// ranges) whose free gaps the automatic layout and the stack symbols search. With the self,
// trace and hot-plug options every section and CRC result is checked against those RAMs.
// The other families get the base manager, which does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDCommandTree;
class OBSection;
struct DFMemoryInfo;

struct OBRangeRecord {
  uint64_t start = 0;
  uint32_t size = 0; // 0: empty
  uint64_t last() const { return start + size - 1; }
};

// Ranges kept sorted by start address.
class ImpossibleRangeInfo {
public:
  void setDomain(uint64_t start, uint32_t size);
  void unifyOverlapInImpossibleList();
  // The next free gap of [start, end]: false when there is none.
  bool getCrevice(uint64_t start, uint64_t end, uint64_t &creviceStart, uint64_t &creviceEnd,
                  uint64_t &creviceSize) const;
  void dump() const;
  const std::vector<OBRangeRecord> &ranges() const { return ir_ranges; }

private:
  std::vector<OBRangeRecord> ir_ranges;
};

class OBMemoryAreaMng {
public:
  virtual ~OBMemoryAreaMng() = default;
  virtual void createDomains() {}
  virtual void checkRanges() {}

  // The ZM16 manager for machine 197, else the base.
  static std::unique_ptr<OBMemoryAreaMng> create(uint16_t machine, const CDCommandTree &commands);
};

class OBMemoryAreaMngZM16 : public OBMemoryAreaMng {
public:
  static const unsigned domainCount = 68;
  static const uint8_t none = 255;

  explicit OBMemoryAreaMngZM16(const CDCommandTree &commands);
  void createDomains() override;
  void checkRanges() override;

  // The n-th candidate domain of the section (n 0 to 8), 255 when none.
  uint8_t getAttrRangeIndex(const OBSection &section, unsigned n) const;
  const OBRangeRecord &getRangeInfo(unsigned index) const;
  // The start group that holds the section becomes impossible.
  void setImpossibleRangeFromStartManage(const OBSection &section);
  ImpossibleRangeInfo &impossibleRanges() { return am_impossible; }
  ImpossibleRangeInfo &absoluteRanges() { return am_absolute; }

private:
  void fillDomains();
  void mergeDomainInfoAndCpu();
  void setImpossibleRangeFromDF();
  void setImpossibleRangeFromSection();
  void unify(ImpossibleRangeInfo &list);

  const CDCommandTree &am_commands;
  OBRangeRecord am_domains[domainCount];
  ImpossibleRangeInfo am_impossible, am_absolute;
  ImpossibleRangeInfo am_areaLists[3];
  int am_placementLevel = 3, am_straddleLevel = 3;
};

// The memory-area manager of the current link, null before it is made.
OBMemoryAreaMng *obMemoryAreaMng();
// The ZM16 one, null in other links.
OBMemoryAreaMngZM16 *obMemoryAreaMngZM16();
