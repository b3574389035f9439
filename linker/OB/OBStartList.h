// The start list: the groups of sections that the start option places, the continue
// chains and overlays built from them, and after address assignment every placed section
// of the link. Later phases and the writers read the final layout from it.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDCommandTree;
class CDCpuCommand;
class OBSectionCpuManageBase;
class CMString;
class OBSection;
class OBSectionSub;
struct OBStartDividePoint;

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
  void dumpContinueList() const;

  // With -cpu=STRIDE: a run that reaches a gap between the ranges of its memory kind is cut
  // before its first piece in the gap, and the rest goes on after the gap. 1 on success.
  int avoidReservedArea(const CDCpuCommand &cpu);
  // The memory kind of the range that holds each continue head's start, else -1.
  int setCpuTypeWithStartAddr(const CDCpuCommand &cpu);
  // VT big-endian images: instruction words in big-endian order after relocation; 0, or
  // an internal error for code that is not whole words.
  int changeCodeEndian(int form);
  // After optimisation, VT big-endian images and -padding: every group's sections completed
  // (code to whole words, paddable sections to their padding alignment), from the last to
  // the first; 0, or -1 after a fatal message.
  int fillGapsAfterOptimize(int form);
  // The VT top symbols and the binary map (kind 1 "__ROM_TOP", 2 "__RAM_TOP", 3
  // "__PID_TOP"; status: a section's continuation code in this link's map).
  // 1 when data of the kind lies where the next build may move it apart from the top
  // section: the map must then be disabled.
  int checkMapDisableWithBase(int kind, const OBSection *section,
                              const std::function<uint8_t(const OBSection *)> &status) const;
  // The top symbol moves down by the alignment the data of its kind may need beyond the
  // top section's own.
  void adjustBaseMergine(int kind, const OBSection *top,
                         const std::function<uint8_t(const OBSection *)> &status) const;
  // 1 when the continue head of the section can grow by `growth` bytes inside the -cpu range
  // that holds its start (with room for its largest alignment, and for the RAM copy of a
  // ROM side), else 0; 1 without -cpu.
  int addSizeCheckWithCpuAttr(uint32_t growth, const OBSection *section) const;
  uint32_t getGroupMaxAlign(const OBStartContinue *head) const;
  // The optimiser's offset form around placing a head again: the pieces of absolute
  // sections raised to absolute addresses, then every piece lowered to its section.
  int chgSubOffsetSectToAbs(OBStartContinue *head);
  int chgSubOffsetAbsToSect(OBStartContinue *head);
  // The head placed again from its start (a section of it grew). offsetForm: piece
  // addresses are relative to their sections; otherwise the symbols of every piece that
  // moved move with it. 1 on success.
  int placeHeadAgain(OBStartContinue *head, bool offsetForm);
  // Continue heads and groups ordered by their starts.
  void sortContinueList();
  // The fetch areas behind code (-overrun_fetch) or the prefetch areas
  // (-reserve_prefetch_area); 0, or -1 after a fatal message.
  int createFetchSections(OBSectionCpuManageBase &manager, const CDCommandTree &commands,
                          bool prefetch);

  // The pieces of the start groups placed above 0xFFFF before the remaining sections,
  // recorded for -vfinfo's far_forbid.
  const std::vector<const OBSectionSub *> &farPieces() const { return st_farPieces; }
  // The sections of the list (placed already) as one new group, in list order; 1 on success.
  int setVodSectionForList(const std::vector<OBSection *> &list);

  // ZM16 links with optimisation: each lone head whose run crosses a 64 KB boundary is cut
  // before its first section at or beyond the boundary that has a border code (W1329).
  int divide64KGroups(uint16_t machine, bool optimizing);
  bool straddles64KBorder(const OBStartContinue *head) const;
  // The record of the group split off, or null when no entry qualifies.
  OBStartContinue *divideAt64KBorder(OBStartContinue *head);
  // The optimiser's queries: a section with a border code reaches the next 64 KB boundary
  // after the start (or, without check_64k_only, the last byte of its page).
  bool crosses64KBorder(const OBStartContinue *head) const;
  bool crosses64KBorder(const OBStartManage &group, uint64_t start) const;

private:
  int solveAbsAddr(int form);
  int expandAstriskSection();
  int checkExistSection();
  int checkAbsSection();
  void clearSingleOverlay();
  int makeContinueList();
  int solveStartGrpAddr(OBStartContinue *head, bool checkAlign, bool *wrapped);
  // codeCarry: VT code was placed before in the chain; padCarry: the padding alignment
  // the element before hands on (-padding).
  int solveStartMngAddr(OBStartManage *group, bool *wrapped, bool checkAlign,
                        bool codeCarry = false, uint32_t padCarry = 0);
  int setAbsSection();
  uint64_t getVodSectionStart(bool *wrapped) const;
  int setVodSection();
  int setVodSectionForOTA();
  bool enterInUnplacedGroup(OBSection *s, OBStartManage *&group);
  void addrSort();
  void setOverLaySection();
  void adjustContGrpNo();
  void removeEmptyGroups();
  // mapFlag: the previous link's binary map can be read and holds division points.
  int divideStartGroup(const CDCpuCommand &cpu, OBStartContinue *head, bool recursion,
                       uint64_t limit, bool hasLimit, bool mapFlag);
  int decideDividePoint(OBStartDividePoint &d, bool mapFlag);
  int divideAdjust(OBStartContinue *head, const std::pair<uint32_t, uint32_t> &gap);
  int divideContinueGroup(OBStartDividePoint &d, const std::pair<uint32_t, uint32_t> &gap);
  int divideManage(OBStartDividePoint &d, const std::pair<uint32_t, uint32_t> &gap);
  int divideStart(OBStartDividePoint &d, const std::pair<uint32_t, uint32_t> &gap);
  void removeGroupRecord(OBStartManage *group);
  int insertFetchSections(OBSectionCpuManageBase &manager, OBStartManage *group, size_t target,
                          uint64_t limit, uint64_t last, const std::string &base, bool prefetch);
  int insertFetchAfterGroup(OBSectionCpuManageBase &manager, OBStartContinue *head, size_t target,
                            uint64_t limit, uint64_t last, const std::string &base,
                            bool prefetch);
  int fillGaps(OBStartManage &group);
  OBStartContinue *newRecord(OBStartManage *group);
  void fileHead(OBStartContinue *head);

  std::vector<std::unique_ptr<OBStartManage>> st_groups;
  std::vector<const OBSectionSub *> st_farPieces;
  std::vector<std::unique_ptr<OBStartContinue>> st_records;
  std::vector<OBStartContinue *> st_heads;
  uint32_t st_maxOverlayGroup = 0;
  uint32_t st_maxOverlay = 0;
  int32_t st_continueCounter = 0;
};


