// The lists of sections and of pieces. The piece list owns the pieces, the section list the
// sections; a section's own list only refers to its pieces.
#pragma once

#include "OB/OBSection.h"

#include <string>
#include <unordered_map>
#include <vector>

class OBString;
class CDCpuCommand;
class OBStartList;
class OBSectionList;

class OBSectionSubList : public CMPtrList {
public:
  OBSectionSubList(OBString &names, bool debug)
      : CMPtrList(10), ssl_names(names), ssl_debug(debug) {}
  ~OBSectionSubList() override { removeAll(); }

  static OBSectionSub *at(CMPosition pos) {
    return pos ? static_cast<OBSectionSub *>(pos->data) : nullptr;
  }

  CMPosition create(const OBLoaderSectionParam *record);
  CMPosition create(const char *name, OBSectionParam *param);
  CMPosition createDefault();
  CMPosition findList(const char *name, CMPosition start = nullptr) const;
  OBSectionSub *findNext(const char *name, CMPosition *pos) const;
  OBSectionSub *findInModule(const char *name, CMPosition module) const;
  int compareObject(CMPosition a, uint32_t offsetA, CMPosition b, uint32_t offsetB,
                    uint32_t count) const;
  void removeRange(CMPosition start, uint32_t n, OBSectionList *sections);
  void removeAll();
  void dump() const;
  // "SECTION SUB LIST : count = %d, size = %d, object size = %d".
  void dumpCount() const;

  bool isDebug() const { return ssl_debug; }
  OBString &names() { return ssl_names; }

private:
  // A debug piece for the debug list, else the family piece of the link's machine.
  OBSectionSub *makePiece(const OBSectionParam *param) const;

  OBString &ssl_names;
  bool ssl_debug;
};

class OBSectionList : public CMPtrList {
public:
  OBSectionList(OBString &names, OBSectionSubList &pieces)
      : CMPtrList(10), sl_names(names), sl_pieces(pieces) {}
  ~OBSectionList() override { removeAll(); }

  static OBSection *at(CMPosition pos) {
    return pos ? static_cast<OBSection *>(pos->data) : nullptr;
  }

  CMPosition create(OBSectionParam *param, OBSectionSub *first);
  CMPosition create(const char *name, OBSectionParam *param, OBSectionSub *first);
  CMPosition createCopy(CMPosition source, const char *name, bool pair);
  CMPosition createBss();
  bool copySectionSub(CMPosition destination, CMPosition source, bool pair);
  CMPosition findList(const char *pattern) const;
  // The first section of that name, through an index of the names.
  CMPosition findListNoAster(const char *name) const;
  // A section's name changed in place: the index of the names starts anew.
  void forgetNameIndex() {
    sl_byNameLast = nullptr;
    sl_byNameReshapes = ~uint64_t(0);
    sl_byName.clear();
  }
  OBSection *findNext(const char *name, CMPosition *pos) const;
  void detachSectionSub(OBSectionSub *piece);
  void removeAll();
  void dump() const;
  // "SECTION LIST : count = %d, size = %d".
  void dumpCount() const;

  OBSectionSubList &pieces() { return sl_pieces; }

  // Placement of the sections no start group places: the absolute ones at their own
  // addresses, the relocatable ones one after another from start (from 0 each in the
  // relocate and library forms).
  bool solveAbsSection(bool *wrapped);
  bool solveVodSection(uint64_t start, bool *wrapped, int form);
  // The sections of a list one after another from start, in list order (automatic layout).
  bool solveVodSectionForList(uint64_t start, bool *wrapped, const std::vector<OBSection *> &list);
  bool layoutFromZero();
  // The list ordered by section address; among equal addresses the earlier stays first.
  void addrSort();

  // W0561331 when a piece alignment does not divide the section's, else W0561322 when
  // the pieces' alignments differ from it.
  void checkAlignment();
  // E0562221 for a PROGBITS section holding a NOBITS piece with a size.
  void checkSectionType();
  // Data kinds: 1 read-only data, 2 writable data (a ROM side of -rom whose RAM side is
  // still empty counts as writable without a kind); each out flag (may be null) tells
  // that such a section exists.
  void classifyDataSections(bool *readOnly, bool *writable, bool *readOnly2);
  // E0562320 for a section outside the output's addresses.
  int checkCpu(const CDCpuCommand *cpu, const OBStartList *start);
  // The family checks of every section: 64 KB borders, one relocation attribute, the
  // device's memory areas, one border code.
  void runCheckBorder();
  void runCheckRelocationAttribute();
  void runCheckAddressRange();
  void runCheckPieceBorders();
  // The program, ROM data and RAM data totals (saturating), when wanted; with the
  // total_size option also the message object's total-size text.
  void calcTotalSize(bool wanted, bool totalSizeOption);
  // The three totals alone, the messages untouched.
  void recountTotals();
  // Sections matching the aligned_section names get alignment 16 (1100 for a name that
  // matches nothing, 1012 for a section two names match, 2111 for an absolute one, 1327
  // for one aligned to more already).
  void applyAlignedSection(const std::vector<CMString> &names);
  // VT with big-endian data: E0562017 for a section of a section-list output whose first
  // or last code word reaches bytes no other listed section holds.
  void checkVtOutputWords(const std::vector<CMString> &listed) const;

  // -padding: every section's alignment is kept before placement and given back after
  // optimisation (placement may raise it).
  void savePaddingAlignment();
  void restorePaddingAlignment();

  // Empty pieces get their section's flags and alignment 1 (address forms, before the
  // symbols are resolved).
  void mergeEmptyPieceAttributes();
  // The next free part name "$<base>_partNN" of a section to divide; reuse when an empty
  // section of that name without a parent takes the pieces. False when none is free.
  bool createDivideSctName(const OBSection *section, CMString *name, bool *reuse);
  // A new part after the section takes the pieces from firstPiece on; null after 3320.
  OBSection *divideSection(const char *name, OBSection *section, OBSectionSub *firstPiece);
  // The pieces from firstPiece on move to the end of another section, with their section
  // symbols; false when the size would pass 32 bits.
  bool movePiecesInto(OBSection *from, OBSectionSub *firstPiece, OBSection *to);
  // Absolute update: the sections of the original file's module named `from`, their
  // pieces and section symbols take the name `to`; false after message 3320.
  bool renameOriginalSections(const char *from, const char *to, CMPosition module);
  // The rename option: every section named `from`, its pieces and their section symbols
  // take the name `to`; a section that already had that name stays apart. False after
  // message 2132 (no such section), 2134 (a reserved name) or 3320.
  bool renameSectionAll(const char *from, const char *to, uint16_t machine);
  bool renameSectionFile(const char *from, const char *to, const char *file, uint16_t machine);
  // The lib_rename option: the module's pieces of the sections named `from` join the section
  // `to` (made like the old one when there is none), with the module's section symbols.
  // False after message 2132, 2134 or 3320.
  bool renameSectionModule(const char *from, const char *to, CMPosition module, uint16_t machine);

  // The VT BSS initialisation table after -cpu=STRIDE divisions: the sections C$BSEC's
  // relocations refer to before the division, then a table entry for every part of them
  // that C$BSEC does not cover (W1192 where the table cannot grow). offsetForm: piece
  // addresses are relative to their sections. False when an entry is missing.
  void collectInitialBss();
  bool followDivideBssInitial_Phase2(bool offsetForm);
  void putL1192Message(const CMPtrList *list);

  uint32_t sl_totalRomData = 0;
  uint32_t sl_totalRamData = 0;
  uint32_t sl_totalProgram = 0;
  // The sections the VT BSS initialisation table "C$BSEC" clears.
  CMPtrList sl_initialBss;

private:
  OBSection *makeSection(OBSectionParam *param, OBSectionSub *first) const;
  bool renameOneSection(OBSection *s, const char *to, int64_t &index);

  OBString &sl_names;
  OBSectionSubList &sl_pieces;
  // The first section of each name. Brought up to date at each look-up: from the last
  // indexed section on while the list has only grown at its tail, else from the head.
  mutable std::unordered_map<std::string, CMPosition> sl_byName;
  mutable CMPosition sl_byNameLast = nullptr;
  mutable uint64_t sl_byNameReshapes = ~uint64_t(0);
};

// The ELF machine of the link (0 until known), which picks the family records.
uint16_t obLinkMachine();
// Whether the link's padding option is given.
bool obPaddingGiven();

// False for the names of the sections the linker keeps to itself (string and symbol
// tables, debug sections, notes, option bytes ...), which generated tables may not use.
bool isNormalSectionName(const char *name);
