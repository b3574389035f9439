// The linker-wide debug tables: abbreviation declarations, debug_info entries and their
// units, and the public names and types. Records point back into the input bytes of
// their pieces; positions are indexes into the lists.
#pragma once

#include "DW/DWDefs.h"
#include "DW/DWManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct OBRelocation;

// One declaration of a ".debug_abbrev" piece, or the 0 that ends a table.
struct DWAbbreviation {
  uint32_t code = 0;
  uint32_t newCode = 0;
  uint32_t size = 0;
  uint32_t start = 0;
  int32_t tagOffset = -1;
  DWManager *manager = nullptr;
  int32_t mergePos = -1;
  bool deleted = false;
  bool continues = true;
  uint32_t tag = 0;
  bool isEntry = false;
  bool children = false;
  // (attribute, form) specifications in order.
  std::vector<std::pair<uint32_t, uint32_t>> specs;
};

class DWAbbreviationList {
public:
  // Reads every table of a ".debug_abbrev" piece; 0 after a message.
  int createAbbreviation(DWManager *piece);
  // The first declaration with the code at or after start (not bounded by the table's end).
  int32_t findAbbreviation(int32_t start, uint32_t code) const;
  // Every declaration that equals one of an earlier table (from the tag to its end) is
  // merged into the first such; every terminator but the first table's goes.
  void mergeTables(const std::vector<int32_t> &tables);
  // New codes 1, 2 ... for the live declarations; the last live terminator gets 0.
  void renumber();
  // The one merged table: every live declaration with its new code, one terminating 0.
  void rebuildMergedTable(std::vector<uint8_t> &out) const;
  bool isSameAbbreviation(int32_t a, int32_t b) const;
  // The declaration an entry is written with (its merge target when merged).
  int32_t resolved(int32_t a) const;
  void removeAll() { al_records.clear(); }
  void dump() const;

  std::vector<DWAbbreviation> al_records;
};

struct DWUnit {
  DWManager *manager = nullptr;
  uint16_t version = 0;
  uint8_t addressSize = 0;
  uint32_t inputStart = 0; // offset of the unit header in the piece
  uint32_t inputLength = 0;
  uint32_t newStart = 0;
  uint32_t newLength = 0;
  uint32_t lineOffset = 0;
  int32_t firstEntry = -1;
  int32_t lastEntry = -1;
  // The unit refers to its own entries by offset (no relocation).
  bool unitReferences = false;
};

// A relocation that belongs to one attribute value of an entry.
struct DWAttributeRelocation {
  OBRelocation *relocation = nullptr;
  uint32_t attribute = 0;
  uint16_t revised = 0;
  // As read: the place in the piece, and the debug piece and offset it refers to (null
  // for another symbol); the revision and the writers change the relocation itself.
  uint32_t inputOffset = 0;
  DWManager *target = nullptr;
  int64_t targetOffset = 0;
};

enum : uint8_t {
  DW_STATUS_DELETED = 0x01,
  DW_STATUS_NOT_ASSEMBLER = 0x02,
  DW_STATUS_DECLARATION = 0x04,
  DW_STATUS_LOCATION_DROPPED = 0x08,
  DW_STATUS_CHILDREN = 0x10,
  DW_STATUS_EXTERNAL = 0x20,
  DW_STATUS_KNOWN = 0x40,
  DW_CONTINUE_PIECE = 0x01,
  DW_CONTINUE_UNIT = 0x02,
};

// One attribute value of an entry as the declaration gives it.
struct DWAttributeValue {
  uint32_t attribute;
  uint32_t form;
  uint32_t offset; // of the value in the piece
  uint32_t size;
};

struct DWInformation {
  uint32_t tag = 0;
  uint32_t depth = 0;
  uint32_t code = 0;
  uint32_t size = 0;
  uint32_t newOffset = 0;
  uint32_t inputOffset = 0;
  uint32_t attributeOffset = 0;
  int32_t abbrev = -1;
  int32_t unit = -1;
  DWManager *manager = nullptr;
  std::vector<DWAttributeRelocation> relocations;
  int32_t locationOffset = -1;
  int32_t mergeEntry = -1;
  uint8_t status = 0;
  uint8_t continues = 0;

  bool isDeleted() const { return status & DW_STATUS_DELETED; }
  bool hasChildren() const { return status & DW_STATUS_CHILDREN; }
};

class DWInformationList {
public:
  // Reads every unit of a ".debug_info" piece with the abbreviation tables of its module's
  // ".debug_abbrev" piece; 0 after a message.
  int createInfo(DWManager *info, DWManager *abbrev, DWAbbreviationList &abbrevs);
  // The values of an entry's attributes; empty after a damaged entry was reported.
  std::vector<DWAttributeValue> attributes(int32_t entry) const;
  const DWAttributeValue *findAttribute(const std::vector<DWAttributeValue> &values,
                                        uint32_t attribute) const;
  // The inline or string-table name of an entry ("" without one).
  std::string getName(int32_t entry) const;
  // A constant attribute of any constant form; def when absent.
  uint32_t getConstant(int32_t entry, uint32_t attribute, uint32_t def) const;
  // The entry another entry's reference attribute names (through its relocation, or inside
  // the unit for the unit-relative forms); -1 none.
  int32_t followAttribute(int32_t entry, uint32_t attribute) const;
  // The entry the first relocation of an entry refers to; -1 none.
  int32_t getReferencedEntry(int32_t entry) const;
  int32_t getUnitTopEntry(int32_t entry) const;
  int32_t searchEntryByOffset(const DWManager *piece, uint32_t offset) const;
  uint32_t countMembers(int32_t entry) const;
  // 0 when the two entries are equal attribute by attribute, else 1.
  int compareEntry(int32_t a, int32_t b) const;
  // 0 when file number fileA of entry a's unit names the same file as fileB of b's.
  int compareFileAttribute(int32_t a, uint32_t fileA, int32_t b, uint32_t fileB) const;
  // The subtree of the entry is deleted (mode 1: a variable keeps its entry, loses its location).
  int editDeleteInfo(int32_t entry, int mode);
  void deleteEntry(int32_t entry, int mode);
  // Entries of the name (subprograms, labels, variables) are deleted; 1.
  int deleteSymbol(int32_t entry, int mode, const char *name);
  void markExternal(int32_t entry, int depth = 0);
  void chainMergeEntry(const std::vector<int32_t> &kept, const std::vector<int32_t> &merged);
  void deleteEntries(const std::vector<int32_t> &entries);
  // The type merge of -compress.
  void mergeTypes(const DWAbbreviationList &abbrevs);
  // New offsets and sizes of every surviving entry and unit; merged: with the new codes.
  void calculateOffsets(const DWAbbreviationList &abbrevs, bool merged);
  // The revise list of every piece from the new offsets.
  void createReviseLists(const std::vector<DWManager *> &pieces);
  // The new bytes of one piece and the new offset of every relocation in it (-1 dropped).
  int writeTable(DWManager *piece, const DWAbbreviationList &abbrevs, bool merged,
                 std::vector<uint8_t> &out);
  // The new offset of an old offset of the piece; -1 when it lay in a dropped part.
  int64_t mapOffset(const DWManager *piece, uint32_t offset) const;
  bool checkDwarfVersion(int version) const;
  void dump(const DWAbbreviationList &abbrevs) const;
  void removeAll();

  std::vector<DWInformation> il_entries;
  std::vector<DWUnit> il_units;
  // Type entries at depth 1 per unit (children managers), in input order.
  struct ChildrenManager {
    int32_t infoPosition;
    std::vector<int32_t> children;
  };
  std::vector<ChildrenManager> il_children;
  bool il_version2 = false;
  bool il_version3 = false;
  // The ".debug_str" bytes of the modules, by their ".debug_info" piece.
  std::map<const DWManager *, std::vector<uint8_t>> il_strings;
};

// One set of a ".debug_pubnames" or ".debug_pubtypes" piece and its names.
struct DWPubname {
  DWManager *manager = nullptr;
  uint32_t inputOffset = 0;
  uint32_t length = 0;
  uint16_t version = 0;
  uint32_t infoOffset = 0;
  uint32_t infoSize = 0;
  OBRelocation *relocation = nullptr;
  DWManager *infoPiece = nullptr;
  int32_t unit = -1;
  struct Name {
    uint32_t dieOffset;
    std::string name;
    bool deleted;
  };
  std::vector<Name> names;
  uint32_t newOffset = 0;
};

class DWPubnameList {
public:
  // Reads the sets of a piece; 0 after a message.
  int createPubname(DWManager *piece, const DWInformationList &info);
  // The names of the unit of the entry (or every unit with unit -1) that equal the name
  // are removed; 1.
  int deletePubnames1(int32_t unit, const char *name);
  int deletePubnames2(const char *name, const OBSectionSub *module);
  // Names whose entry the merge deleted are removed.
  void removeDeclarations(const DWInformationList &info);
  // The new bytes of a piece and the new offsets of its relocations.
  int writePiece(DWManager *piece, const DWInformationList &info, std::vector<uint8_t> &out,
                 std::vector<std::pair<OBRelocation *, int64_t>> &moves);
  void removeAll() { pl_sets.clear(); }
  void dump() const;

  std::vector<DWPubname> pl_sets;
};

// The relocation's target piece and offset when its first item names a debug section
// symbol; false otherwise.
bool dwRelocationTarget(const OBRelocation *relocation, DWManager **piece, int64_t *offset);
// The name of the symbol of the relocation's first item that has one ("" none).
const char *dwRelocationSymbolName(const OBRelocation *relocation);
// The piece's contents become the bytes (written again: the tables leave it alone).
void dwReplaceContents(DWManager *piece, const std::vector<uint8_t> &bytes);
// Reports damaged debug data of a piece (message 2200); 0.
int dwDamaged(const DWManager *piece);
// A unit or line program of a DWARF version the tables do not read (only 2 and 3): fatal
// 3027 naming the version and the module; does not return.
[[noreturn]] void dwUnsupportedVersion(const DWManager *piece, unsigned version);

// The link's tables (the driver owns them).
DWAbbreviationList &dwAbbreviations();
DWInformationList &dwInformation();
// True once -compress merged the abbreviation tables of several pieces.
bool dwAbbreviationsMerged();
