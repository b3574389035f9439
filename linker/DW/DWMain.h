// The one object through which the linker reaches the DWARF information of its inputs:
// it reads the debug pieces into tables when an option needs them, edits them when
// symbols are deleted or renamed, merges type entries (-compress), and writes the new
// tables into the pieces before the debug relocations are solved.
#pragma once

#include "DW/DWArange.h"
#include "DW/DWFrame.h"
#include "DW/DWLine.h"
#include "DW/DWLocation.h"
#include "DW/DWRanges.h"
#include "DW/DWTables.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class OBSymbol;
class OBSectionSub;

// A register that inserted code saves.
struct DWStackRegister {
  uint32_t regNo = 0;
  uint32_t regSiz = 0;
};

// Code inserted into a function, with what it does to the stack.
struct DWStackInsertion {
  OBSectionSub *piece = nullptr;
  OBSymbol *symbol = nullptr;
  uint32_t subOffset = 0; // the symbol's start in its piece
  uint32_t offset = 0;    // the insertion point in the piece
  uint32_t objectSize = 0;
  std::vector<DWStackRegister> registers;
  uint32_t stackOffset = 0;
  uint32_t stackSize = 0;
  uint32_t rtsOffset = 0; // of the return instruction, behind the symbol's value
  uint16_t stackMode = 2;
};

// The new piece offset of a debug address at `target` after `size` bytes were inserted or
// removed at `offset` of a function that starts at `subOffset`: an address at the insertion
// point moves unless it is the function's start; one inside removed code ends at `offset`.
int64_t dwMovedOffset(bool insert, uint32_t subOffset, uint32_t offset, uint32_t size,
                      int64_t target);

class DWMain {
public:
  static DWMain &instance();

  // Empties every table (a new link).
  void reset();
  // Reads the pieces that the options need and that were not read yet; 1, or 0 after a
  // message.
  int expandDwarfTable();
  // Reads the info, abbreviation and public-name pieces of one module.
  int expandSpecifiedSection(const void *module);

  // Edits for symbols.
  int duplicateDelete(OBSymbol *symbol);
  int editDelete(OBSymbol *symbol, const char *name);
  int editRename(OBSymbol *symbol);
  // A library member's symbol renamed by lib_rename (oldName: its name before): its entry
  // and public name go, the member's tables read first when the options need them.
  int editLibRename(OBSymbol *symbol, const char *oldName);
  // The debug_info entry of the symbol (first ".debug_info" relocation that refers to it);
  // with unitTop the first entry of its unit; -1 none.
  int32_t findInfoForSymbol(const OBSymbol *symbol, bool unitTop) const;

  // Code edits inside a function (offsets of its piece; subOffset: the function's start):
  // its line rows, frame entry and address range and the debug addresses behind the edit
  // follow. optChangeForVod: the function's size changed from before to after at its end.
  int optChangeForVod(OBSectionSub *piece, OBSymbol *symbol, uint32_t subOffset,
                      uint32_t offset, uint32_t beforeSize, uint32_t afterSize);
  int optInsert(OBSectionSub *piece, OBSymbol *symbol, uint32_t subOffset, uint32_t offset,
                uint32_t size);
  int optInsertStack(const DWStackInsertion &record);
  // mode 0: part of the code goes; 1: the whole symbol.
  int optDelete(OBSectionSub *piece, OBSymbol *symbol, uint32_t subOffset, uint32_t offset,
                uint32_t size, int mode);
  // The optimiser changed the symbol's value.
  int optUpdateEquVod(OBSymbol *symbol, uint32_t beforeValue, uint32_t afterValue);

  // The debug phases of the link.
  void mergeDwarfTable();
  void reviseDwarfTable();
  void calculateDebugSectionSize();
  int reviseDwarfTable2();
  // After the debug sections were laid out: every ".debug_frame" piece followed by a gap
  // of more than one byte gets the gap as padding of its last FDE. 1, or 0 after a message.
  int adjustFrameAlignment();

  // The structure lines of the Symbol List for a data symbol at the address; 1 when
  // something was listed.
  int listStructMembers(const OBSymbol *symbol, const std::string &name, uint64_t address,
                        std::string &out) const;

  // The tables the investigate keys choose (DW_RL, DW_IF, DW_LC, DW_LI, DW_FR, DW_PB, DW_AR
  // or DW_ALL); dumpPhase: with DW=value.
  void dumpDebugTables() const;
  void dumpPhase(int value) const;
  // Every table read (DWF_DMP=1).
  void dumpExpandedTables() const;

  // The debug relocations of every piece, in offset order.
  void indexRelocations();
  // Reads a ".debug_line" or ".debug_frame" piece into its table once; 1, or 0 after a
  // message.
  int expandCodePiece(DWManager *piece);

  DWAbbreviationList dm_abbrevs;
  DWInformationList dm_info;
  DWPubnameList dm_pubnames;
  DWPubnameList dm_pubtypes;
  DWLineList dm_lines;
  DWFrameCieList dm_frames;
  DWArangeList dm_aranges;
  DWRangesList dm_ranges;
  DWLocationList dm_locations;
  bool dm_merged = false;
  // The optimiser moved code that line rows or frame entries describe.
  bool dm_codeMoved = false;

private:
  DWMain() = default;
  struct Switches {
    bool edits = false, merge = false, optimise = false, structs = false;
    bool any() const { return edits || merge || optimise || structs; }
  };
  Switches switches() const;
  // Something deleted, merged or marked: the tables are written again.
  bool tablesChanged() const;
  int expandModuleTables(std::vector<DWManager *> &pieces, const Switches &s);
  std::string publicName(const OBSymbol *symbol, int32_t entry) const;
  std::string publicName(const char *symbolName, int32_t entry) const;
  // The line rows (and, for functions, the call-frame range) of a removed symbol.
  void updateLineAndFrame(int mode, int32_t entry, const OBSymbol *symbol);
  void deleteFrame(int mode, const OBSymbol *symbol);
  // The address-range tuple and the range-list entries of a removed function.
  void deleteArange(const OBSymbol *symbol);
  int extendLastFde(DWManager *piece, uint32_t padding, bool big);
  CMPosition pieceSectionSymbol(const OBSectionSub *piece) const;
  std::string positionText(size_t index) const;
  void dumpDebugRelocations() const;
  void dumpLocations() const;
  void dumpChildren() const;
  void traceCodeEdit(const char *title, const OBSectionSub *piece, const OBSymbol *symbol,
                     uint32_t subOffset, uint32_t offset) const;
  void editCode(bool insert, OBSectionSub *piece, OBSymbol *symbol, uint32_t subOffset,
                uint32_t offset, uint32_t size);
  void editArange(DWManager *d, bool insert, const OBSymbol *symbol, CMPosition section,
                  uint32_t subOffset, uint32_t offset, uint32_t size);
  bool refersTo(const OBRelocation *relocation, const OBSymbol *symbol) const;
  int form() const;
  bool investigate(const char *key, int value) const;
  void listVariable(int32_t entry, const std::string &name, uint64_t address,
                    std::string &out) const;
  void printType(bool size, uint32_t multiplier, int32_t type, const std::string &name,
                 uint64_t address, std::string &out, int depth) const;
  void printStructure(bool size, int32_t entry, uint32_t multiplier, const std::string &name,
                      uint64_t address, std::string &out, int depth) const;
  void printArray(bool size, int32_t entry, const std::string &name, uint64_t address,
                  std::string &out, int depth) const;

  // Pieces handled by the expansion so far (the cursor).
  size_t dm_cursor = 0;
  bool dm_editing = false;
  bool dm_infoExpanded = false;
  // The entries and their relocations by symbol, for the entry count it was made for.
  mutable std::unordered_map<const OBSymbol *,
                             std::vector<std::pair<int32_t, const OBRelocation *>>>
      dm_symbolIndex;
  mutable size_t dm_indexedEntries = SIZE_MAX;
};
