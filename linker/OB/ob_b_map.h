// The binary map (".bls"): where the program's sections and global data ended up, written
// with the map option for the compiler's next build, read again by the next link to check
// that the layout kept what the compiler assumed (a recompile list ".bld" names the
// objects to compile again when not). All numbers are big-endian.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMMainFrame;
class OBSection;

// What a unit's optimisation information says of the map it was compiled with.
struct OBMapUnit {
  std::string objectName; // the object file as given on input
  std::string mapName;
  std::string stamp; // 14 bytes
};

// Units that name a map, as the loader meets them; emptied for every link.
std::vector<OBMapUnit> &obMapUnits();
// Reads the Map-File block of every unit of a "$iop" section (layer-1 numbers in the
// object's byte order); units without one, or information that does not hold together,
// are passed over.
void obCollectMapUnits(const uint8_t *section, uint32_t size, uint8_t byteOrder,
                       const char *objectName);

// Division points: where the start manager divided a section at a gap of the memory map,
// written into the next binary map; emptied when a link's division pass starts.
class OBSectionSub;
void obRegisterDivideNode(const OBSectionSub *piece, uint32_t value);
void obClearDivideNodes();

// What the optimiser's records say of the symbols and units, kept for the binary map once
// its reading run is over: the unit (file record) and function names of the statics.
struct OBMapSymbolRecord {
  const char *typeName = nullptr, *baseName = nullptr;
  uint8_t access = 0;
  uint16_t attr = 0;
  bool madeByOptimiser = false;
};
struct OTTables;
class OBSymbol;
// unitModules: the module of each unit, in unit order.
void obKeepMapRecords(const OTTables &tables, const std::vector<CMPosition> &unitModules);
// The unreferenced-symbol pass reports each symbol it deletes (addDeleteSymbolInfo): a
// global object goes to the deleted-symbol block when the map option is given.
void obAddDeleteSymbolInfo(const OBSymbol *symbol);
// Whether the pass may delete a symbol of that ELF info byte (the link's binary map decides
// for global objects).
int obMayRemoveSymbol(uint8_t info, const char *name);
// Empties the records, deleted names and division points (a new link).
void obClearMapRecords();

class OBMapManageBinary {
public:
  explicit OBMapManageBinary(CMMainFrame &frame);
  // The check against the map the units name: 1 when there is nothing to report.
  int compareWithMapfile();
  // Writes the ".bls" (map option, QK500 and VT); 1 on success.
  int handleMap();
  // The mismatch message of a failed check (after the new map was written).
  void reportMapMismatch();
  bool mismatch() const { return bm_mismatch; }

  // VT: the sections that gave the three top symbols (kind 1 ROM, 2 RAM, 3 PID; null:
  // none). With the map option, data that the next build may move apart from its top
  // section disables the map; otherwise the top symbols make room for the alignments.
  void checkBaseAreas(OBSection *const tops[3]);
  bool disabled() const { return bm_disabled; }

  // Queries on the map of the previous link (layout: read at layout time).
  int readMapfile(bool layout = false);
  uint8_t mapVersion() const { return bm_old.version; }
  // The map's continuation code of a section, 255 when the map does not tell.
  uint8_t checkSectionContinuous(const char *section);
  // 1 when the piece was a division point of the previous link.
  int checkDividePointOneBefore(const OBSectionSub *piece);
  // 1 when the piece lies before the one the previous link divided at that value.
  int checkDivideAddressOneBefore(const OBSectionSub *piece, uint32_t value);
  // 1 when the map's deleted-symbol block holds the name.
  int isDeletedInMap(const char *name);
  // 1 when the unreferenced-symbol pass may delete a symbol of that ELF info byte.
  int mayRemoveSymbol(uint8_t info, const char *name);

  // Section records of a map: name, address, continuation code, attributes, overlay
  // class, base area.
  struct Section {
    std::string name;
    uint32_t address = 0, size = 0;
    uint8_t code = 0, attributes = 0, overlay = 0, base = 0;
    bool ownAttribute = false;
  };
  struct Symbol {
    std::string name;
    uint32_t value = 0, section = 0;
  };
  struct Function {
    std::string name;
    uint32_t value = 0, section = 0;
    std::vector<Symbol> locals;
  };
  struct File {
    std::string name;
    std::vector<Symbol> statics;
    std::vector<uint32_t> functions; // new tables: indices into the function records
    std::vector<std::string> functionNames; // a loaded map: the names of its function list
  };
  struct Divide {
    std::string section, module, library; // library empty: not a library member
    bool multiModule = false;
    uint32_t index = 0, value = 0;
  };
  // A loaded map, every offset checked against the file.
  struct Loaded {
    uint8_t version = 0, mode = 0;
    std::string creation, base;
    std::vector<Section> sections;
    std::vector<Symbol> globals;
    uint32_t fileCount = 0;
    std::vector<File> files;
    std::vector<Function> functions; // in block order
    bool hasDeleted = false, hasDivisions = false;
    std::vector<std::string> deleted;
    std::vector<Divide> divisions;
  };
  // false when the bytes are no usable map.
  static bool parse(const std::string &bytes, Loaded &out);

private:
  void buildTables();
  void buildFileRecords();
  File &fileRecord(const char *name);
  uint32_t functionRecord(File &file, const std::string &name, uint32_t value, uint32_t section);
  void registerSection();
  // This link's section-table entry of the section's name (the base-area checks).
  const Section &findBMSectionNode(const OBSection *section);
  uint32_t sectionNumber(const char *pieceSection) const;
  uint8_t checkKind(uint32_t number) const;
  std::string serialize(const std::string &creation, const std::string &base) const;
  int outputRecompileFile();
  bool compareSymbols(const std::vector<Symbol> &n, const std::vector<Symbol> &o, bool dollarNames);
  bool compareGlobals();
  bool compareFileStatics();
  bool compareFunctionStatics();
  bool compareSections();
  bool dividesLoaded();
  std::string outputName(const char *extension) const;

  CMMainFrame &bm_frame;
  int bm_readState = 0; // 0 not tried, 1 loaded, 2 failed
  std::string bm_mapName;
  Loaded bm_old;
  bool bm_built = false, bm_mismatch = false;
  std::string bm_mismatchName;
  int bm_mismatchMessage = 2410;
  std::vector<Section> bm_sections;
  std::vector<Symbol> bm_globals;
  std::vector<File> bm_files;
  std::vector<Function> bm_functions; // in creation order
  std::vector<uint32_t> bm_functionOrder; // sorted by section number, then value
  uint32_t bm_newFunctionTotal = 0, bm_oldFunctionTotal = 0;
  int bm_deletedState = 0, bm_codeState = 0, bm_divideState = 0;
  bool bm_registered = false, bm_disabled = false;
  std::map<const OBSection *, uint8_t> bm_baseAreas;
};
