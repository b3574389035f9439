// The family hooks on sections and pieces, and the fetch sections: filler code sections
// behind code, so that an instruction fetch past the end of code reads defined bytes.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <memory>

class OBSection;

class OBSectionCpuManageBase {
public:
  virtual ~OBSectionCpuManageBase() = default;
  // Checks of the section list after symbol resolution (none in the base).
  virtual void checkLayout() {}
  virtual void reset();

  // A fetch section over [start, min(endA, endB)] in whole fill units: 0 done (*section
  // null when the range holds no unit), -1 after a fatal message.
  int createFetchSection(uint64_t start, uint64_t endA, uint64_t endB, const char *base,
                         OBSection **section, CMString *name, uint32_t *size);
  // The same, with information 512 naming the option; the made flags follow.
  int createOverrunFetchSection(uint64_t start, uint64_t endA, uint64_t endB, const char *base,
                                OBSection **section, CMString *name, uint32_t *size);
  int createPrefetchAreaSection(uint64_t start, uint64_t endA, uint64_t endB, const char *base,
                                OBSection **section, CMString *name, uint32_t *size);
  // "$<base>_fetchNN" with the next number no section symbol has; false after 99.
  bool nextFetchName(const char *base, CMString *name);

  uint32_t fetchAlignment() const { return cm_fetchAlignment; }
  uint32_t fillUnit() const { return cm_fillUnit; }
  bool overrunMade() const { return cm_overrunMade != 0; }
  bool prefetchMade() const { return cm_prefetchMade != 0; }

protected:
  CMPosition cm_generatedModule = nullptr;
  uint8_t cm_fillPattern[8] = {};
  uint32_t cm_fillUnit = 0;
  uint32_t cm_fetchAlignment = 0;
  uint16_t cm_overrunMade = 0;
  uint16_t cm_prefetchMade = 0;
  uint8_t cm_fetchCounter = 0;
};

class OBSectionCpuManageQK500 : public OBSectionCpuManageBase {
public:
  OBSectionCpuManageQK500() { reset(); }
  // E2224 for a section whose pieces differ in their base-symbol arrangement.
  void checkLayout() override;
  void reset() override;
};

// The ZM16 manager also keeps the mirror range and the register range that the compiler
// reports for every input file; the relocation solver reads the mirror range.
class OBSectionCpuManageZM16 : public OBSectionCpuManageBase {
public:
  struct Range {
    uint32_t start = 0;
    uint32_t end = 0;
    uint16_t set = 0;
  };
  // The first call stores the range; another range later is F0563130 naming the file.
  void setMirrorRangeAddress(uint32_t start, uint32_t end, const char *file);
  void setRegisterRangeAddress(uint32_t start, uint32_t end, const char *file);
  void reset() override;

  Range mirror;
  Range registers;
};

// The ranges the inputs of the running link declared, kept until the next link.
OBSectionCpuManageZM16 &obSectionCpuManageZM16();

// The family's manager (QK500 fills in units of 2 bytes; the others make no fetch sections).
std::unique_ptr<OBSectionCpuManageBase> obCreateSectionCpuManage(uint16_t machine);

// The family hooks on pieces (none in the base).
class OBSectionSubCpuManageBase {
public:
  virtual ~OBSectionSubCpuManageBase() = default;
  virtual void countPiece() {}
  virtual void checkPieces() {}
  virtual void reset() {}
};

// The QK500 manager counts the pieces that the compiler's base-symbol arrangement marks
// exclusive; two or more of them in one link conflict.
class OBSectionSubCpuManageQK500 : public OBSectionSubCpuManageBase {
public:
  void countPiece() override { ++cm_pieceCount; }
  // E2324 for each exclusive piece holding a base symbol, once two or more were counted.
  void checkPieces() override;
  void reset() override { cm_pieceCount = 0; }

private:
  uint32_t cm_pieceCount = 0;
};

// The exclusive pieces the inputs of the running link brought, counted until the next link.
OBSectionSubCpuManageQK500 &obSectionSubCpuManageQK500();
