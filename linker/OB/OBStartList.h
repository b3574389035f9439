// The start list: the groups of sections that the start option places, the continue
// chains and overlays built from them, and after address assignment every placed section
// of the link. Later phases and the writers read the final layout from it.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <memory>
#include <vector>

class OBSection;

// One section entry of a group; the name may hold '*' until patterns are expanded.
struct OBStartSection {
  CMString name;
  uint64_t address = 0;
  uint32_t size = 0;
  OBSection *section = nullptr;
};

// One start group: sections placed one after another from its start.
class OBStartManage {
public:
  OBStartSection *addTailData(const char *name, uint64_t address, uint32_t size);
  OBStartSection *insertNextData(size_t after, const char *name, uint64_t address,
                                 uint32_t size);
  OBSection *getLastSection() const;

  std::vector<std::unique_ptr<OBStartSection>> entries;
  uint64_t start = 0;
  uint32_t size = 0;
  uint32_t overlayGroup = 0;
  uint32_t overlayNumber = 0;
  int32_t continueGroup = 0;
};

// A placement record: the group placed after this one (continue) and the groups placed
// at this one's start (overlay).
struct OBStartContinue {
  OBStartManage *group = nullptr;
  OBStartContinue *nextContinue = nullptr;
  OBStartContinue *nextOverlay = nullptr;
  int16_t memoryType = -1;
  OBStartContinue *dividedFrom = nullptr;
};

class OBStartList {
public:
  // Appends a group of one entry; null after message 3320.
  OBStartManage *addTailData(const char *name, uint64_t address, uint32_t overlayGroup,
                             bool sameAddress);
  // addTailData and a continue head of its own, filed by start.
  OBStartManage *addGroup(const char *name, uint64_t address, uint32_t overlayGroup,
                          bool sameAddress);
  void deleteAt(OBStartManage *group);
  void removeAll();

  // Address assignment by the output form; 1 on success.
  int solveAddress(int form);
  int checkAddressOverflow(int form);
  int checkOverlap(int form);

  // The group and entry that stand for the section; false when none does.
  bool findSection(const OBSection *section, OBStartManage **group, size_t *entry) const;
  OBStartContinue *getGrpupPos(const OBStartManage *group) const;
  uint64_t getGroupStart(const OBStartContinue *head) const;
  uint64_t getGroupEnd(const OBStartContinue *head) const;

  // Every placed section in placement order (groups in order, entries in order).
  std::vector<OBSection *> placedSections() const;
  const std::vector<std::unique_ptr<OBStartManage>> &groups() const { return st_groups; }
  const std::vector<OBStartContinue *> &continueHeads() const { return st_heads; }
  uint32_t maxOverlayGroup() const { return st_maxOverlayGroup; }

  // Trace of the start list and the continue list (investigate key START).
  void dump() const;

private:
  int solveAbsAddr(int form);
  int expandAstriskSection();
  int checkExistSection();
  int checkAbsSection();
  void clearSingleOverlay();
  int makeContinueList();
  int solveStartGrpAddr(OBStartContinue *head, bool checkAlign, bool *wrapped);
  int solveStartMngAddr(OBStartManage *group, bool *wrapped, bool checkAlign);
  int setAbsSection();
  uint64_t getVodSectionStart(bool *wrapped) const;
  int setVodSection();
  void addrSort();
  void setOverLaySection();
  void adjustContGrpNo();
  void removeEmptyGroups();
  OBStartContinue *newRecord(OBStartManage *group);
  void fileHead(OBStartContinue *head);

  std::vector<std::unique_ptr<OBStartManage>> st_groups;
  std::vector<std::unique_ptr<OBStartContinue>> st_records;
  std::vector<OBStartContinue *> st_heads;
  uint32_t st_maxOverlayGroup = 0;
  uint32_t st_maxOverlay = 0;
  int32_t st_continueCounter = 0;
};
