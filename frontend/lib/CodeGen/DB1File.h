// Reads back the front end's debug-information file (a small ELF file holding
// ".debug_abbrev" and ".debug_info"), its file-name list and, with the option "blk", its
// block information file, and indexes the entries by offset and by symbol id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "llvm/ADT/StringMap.h"

namespace llvm {

// An attribute value; converted to its class only after a test of `kind`.
struct DB1DebugInfoData {
  enum Kind : uint8_t { Integer = 0, String = 1, Block = 2, Entry = 3 };
  explicit DB1DebugInfoData(Kind k) : kind(k) {}
  virtual ~DB1DebugInfoData() = default;
  Kind kind;
};

struct DebugInfoInteger : DB1DebugInfoData {
  explicit DebugInfoInteger(uint64_t v) : DB1DebugInfoData(Integer), value(v) {}
  uint64_t value;
};

struct DebugInfoString : DB1DebugInfoData {
  explicit DebugInfoString(std::string t) : DB1DebugInfoData(String), text(std::move(t)) {}
  std::string text;
};

struct DebugInfoBlock : DB1DebugInfoData {
  DebugInfoBlock() : DB1DebugInfoData(Block) {}
  uint32_t length = 0;
  std::vector<uint8_t> bytes;
};

struct DB1Die;

struct DebugInfoEntry : DB1DebugInfoData {
  explicit DebugInfoEntry(uint32_t o) : DB1DebugInfoData(Entry), offset(o) {}
  uint32_t offset;
  DB1Die *entry = nullptr; // set when the references are resolved
};

struct DB1Abbreviation {
  uint32_t code = 0;
  uint32_t tag = 0;
  uint8_t hasChildren = 0;
  std::vector<std::pair<uint32_t, uint32_t>> attributeForms; // (attribute, form)
};

struct DB1Die {
  uint32_t code = 0;
  const DB1Abbreviation *abbreviation = nullptr;
  uint32_t offset = 0; // from the start of ".debug_info"
  std::vector<std::unique_ptr<DB1DebugInfoData>> values;
  std::map<uint32_t, DB1DebugInfoData *> attributes;
  std::vector<DB1Die *> children;
};

struct DB1FileName {
  std::string path;
  uint32_t index = 0;
  uint32_t number = 0;
};

struct DB1BlockRecord {
  uint32_t kind = 0; // 0 opens a block, 1 closes one
  uint32_t fileNumber = 0;
  uint32_t line = 0;
};

struct DB1SectionHeader {
  uint32_t name, type, flags, address, offset, size, link, info, alignment, entrySize;
};

class DB1File {
public:
  explicit DB1File(bool littleEndian) : littleEndian(littleEndian) {}
  DB1File(const DB1File &) = delete;
  DB1File &operator=(const DB1File &) = delete;

  // False when the file cannot be opened. Structural faults are internal errors; a bad
  // file-name list or block information file is message 40302. Both end the program.
  bool read(const std::string &path);

  const std::string &compilationDirectory() const;
  const std::string &unitName() const;
  DB1Die *entryForSymbolId(uint32_t symbolId) const;
  DB1FileName &fileName(uint32_t index) const;
  uint32_t fileNumber(uint32_t index) const;
  void setFileNumber(uint32_t index, uint32_t number);
  const DB1SectionHeader &sectionHeader(const std::string &name) const;
  void dumpBlockRecord(const DB1BlockRecord &record) const;

  unsigned version() const { return dwarfVersion; }
  DB1Die *unit() const { return unitEntry; }
  const std::vector<std::unique_ptr<DB1FileName>> &fileNameList() const { return fileNames; }
  const std::vector<std::vector<DB1BlockRecord>> &blocks() const { return blockGroups; }

private:
  class Cursor;
  void readElf(Cursor &in);
  void readAbbreviations(Cursor &in);
  DB1Die *readEntry(Cursor &in);
  DB1Die *readEntryTree(Cursor &in);
  std::unique_ptr<DB1DebugInfoData> readValue(Cursor &in, uint32_t form);
  void resolveReferences();
  bool readFileNameList(const std::string &path);
  bool readBlockFile(const std::string &path);
  const std::string &unitText(uint32_t attribute, const char *missing, const char *notText) const;

  bool littleEndian;
  unsigned dwarfVersion = 0;
  uint8_t identification[16] = {};
  uint16_t type = 0, machine = 0;
  uint32_t elfVersion = 0, entry = 0, programHeaderOffset = 0, sectionHeaderOffset = 0, flags = 0;
  uint16_t headerSize = 0, programHeaderEntrySize = 0, programHeaderCount = 0, sectionHeaderEntrySize = 0,
           sectionHeaderCount = 0, sectionNameSection = 0;
  std::vector<DB1SectionHeader> sectionHeaders;
  StringMap<unsigned> sectionNameIndex;
  uint32_t debugInfoOffset = 0;
  DB1Die *unitEntry = nullptr;
  std::vector<std::unique_ptr<DB1Die>> entries; // owns every entry
  std::map<uint32_t, DB1Die *> entriesByOffset;
  std::map<uint32_t, DB1Die *> entriesBySymbolId;
  std::map<uint32_t, std::unique_ptr<DB1Abbreviation>> abbreviations;
  std::vector<std::unique_ptr<DB1FileName>> fileNames;
  std::map<uint32_t, DB1FileName *> fileNamesByIndex;
  std::vector<std::vector<DB1BlockRecord>> blockGroups;
};

} // namespace llvm
