// The linkage list file: phase 1 ("output map list 1") builds the model of the laid-out
// program (sections, pieces, symbols, modules, references) while every symbol and
// relocation still exists; phase 2 writes the file after the output: banner, options,
// messages, the Mapping List and, as the show option selects, the totals, the Symbol List,
// the Unfilled Areas, the Delete Symbols, the CFI Table List and the Cross Reference List.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CMMainFrame;
class OBModule;

// The head of every listing: banner, "*** Options ***" with the link's option texts,
// "*** Error information ***" with the messages shown so far.
std::string obListHead(const CMMainFrame &frame);
// Writes a listing among the link's outputs (IOOutputStage), or with `now` at once (the
// list of a run that failed); 0 after message 3300 or 3302.
int obWriteListFile(const char *name, const std::string &text, bool now = false);
class OBSection;
class OBSectionSub;
class OBSymbol;

class OBMapManage {
public:
  explicit OBMapManage(CMMainFrame &frame);
  ~OBMapManage();
  // 1 on success; nothing happens without the list option.
  int handleListPhase1();
  int handleListPhase2();
  // The text of the file after the banner line (tests).
  std::string listText() const;
  // That text's parts in order, each handed to `put` as it is made: a large link's list
  // is written without holding it whole.
  void listParts(const std::function<void(const std::string &)> &put) const;
  // The size a part of the Symbol List or the Cross Reference List grows to before it is
  // handed on.
  static constexpr size_t partSize = 1 << 16;
  // The CRCs of a link with an image output, for the CRC Code block: whether they were
  // computed, and per CRC its value, size in bytes and address.
  struct CrcCode {
    uint32_t code, size, address;
  };
  void setCrcCodes(bool generated, std::vector<CrcCode> codes);
  // The file of one converted input among several (else the list option's name).
  void setFileName(const CMString &name) { mm_fileName = name; }
  // msg_unused: information 400 for every global symbol nothing refers to; 1.
  int reportUnusedSymbols();
  // The sections of the error list after a layout error: the Mapping List (with "--------"
  // for the addresses of a link stopped before they were resolved, its pieces then laid
  // out from offset 0 in their records) and, with show total_size, the totals.
  std::string errorListSections();
  // The model on standard output (investigate MAP 1 after a link's list, MAP 2 after that of
  // a converted file).
  void dump() const;

private:
  struct Reference {
    uint32_t moduleNumber;
    uint32_t offset; // in the referencing piece
    uint64_t location;
    const OBSectionSub *piece;
  };
  struct Symbol {
    std::string name;
    uint64_t value = 0;
    uint32_t size = 0;
    uint8_t type = 0, binding = 0;
    uint32_t count = 0; // references the optimiser counted
    const OBSymbol *symbol = nullptr;
    const OBSection *section = nullptr; // null for an absolute symbol
    const OBSectionSub *piece = nullptr;
    const OBModule *module = nullptr;
    size_t arrival = 0;
    std::vector<Reference> references;
  };
  struct Piece {
    const OBSectionSub *piece;
    std::string module;
    uint64_t start, end;
    uint32_t size;
    std::vector<Symbol *> symbols;
    // A piece of a module of a relocatable container: the container, and the piece's start
    // minus the start of the container's first piece in the section.
    const void *file = nullptr;
    uint32_t groupOffset = 0;
  };
  struct Section {
    const OBSection *section;
    std::string name;
    uint64_t start, end;
    uint32_t size, alignment;
    std::string attribute;
    std::vector<Piece> pieces;
  };
  struct Module {
    const OBModule *module;
    std::string name;
    uint32_t number;
    const void *file; // the relocatable container it came from, else null
    std::vector<Symbol *> absolutes;                 // absolute symbols, in arrival order
    std::vector<std::vector<Symbol *>> runs;         // cross reference: runs per section
    std::vector<const Symbol *> sectionSymbols;
  };

  void checkCommand();
  void createSectionList();
  void createSectionListBeforeSolveAddress();
  void createSymbolList();
  void createModuleList();
  void relateSectionSymbol();
  void relateModuleSymbol();
  void createRelocationList();

  std::string banner() const;
  std::string mappingList() const;
  std::string totalSize() const;
  std::string crcCodes() const;
  // The two longest blocks go to `put` in parts of about partSize bytes.
  void symbolList(const std::function<void(const std::string &)> &put) const;
  std::string unfilledAreas() const;
  std::string deleteSymbols() const;
  std::string vectorTable() const;
  std::string cfiTable() const;
  void crossReference(const std::function<void(const std::string &)> &put) const;
  std::string symbolLines(const Symbol &s, bool over) const;
  void dumpSymbol(const Symbol &s) const;
  // The cross-reference lines of one symbol with its references.
  std::string xrefSymbol(const Symbol &s,
                         const std::unordered_map<const OBSectionSub *, const Piece *> &pieces) const;

  CMMainFrame &mm_frame;
  bool mm_modulesRelated = false;
  bool mm_built = false, mm_strip = false, mm_optimize = false, mm_relocatable = false;
  bool mm_crcGiven = false, mm_crcGenerated = false, mm_referencesBuilt = false;
  bool mm_beforeAddresses = false;
  std::vector<CrcCode> mm_crcCodes;
  CMString mm_fileName;
  uint16_t mm_show = 0;
  std::vector<Section> mm_sections;
  std::vector<std::unique_ptr<Symbol>> mm_symbols;
  std::vector<std::unique_ptr<Symbol>> mm_sectionSymbols;
  std::vector<std::unique_ptr<Symbol>> mm_deletedSymbols; // deleted by the optimiser
  std::vector<Module> mm_modules;
  std::unordered_map<const OBSymbol *, Symbol *> mm_bySymbol;
  std::unordered_map<const OBModule *, size_t> mm_moduleIndex;
};
