// The binary map of a finished link (".bls", written by the linker with -map) as the front
// end holds it: sections, global symbols, and per source file its static symbols and its
// functions with theirs; loaded and checked once, looked up by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace llvm {

struct MapSymbol {
  std::string name;
  uint32_t address = 0;
  uint32_t sectionBlock = 0; // 0: in no section, else the 1-based section number
};

struct MapSection {
  uint32_t number = 0; // 1-based position in the list
  std::string name;
  uint32_t address = 0;
  uint32_t continuity = 0; // 0 continuous, 1 not continuous, 2 after code section
  uint32_t attributes = 0; // bit 0 writable, bit 1 placed in memory, bit 2 machine code
  uint32_t splitMove = 0;  // 0 not moved, 1 moved section, 2 created by splitting
  uint32_t romRam = 0;     // 0 not a ROM-to-RAM target, 1 ROM, 2 RAM
};

struct MapFunction {
  std::string name;
  std::vector<MapSymbol> symbols;
  const MapSymbol &symbolAt(size_t index) const;
};

struct FileInfo {
  std::string name;
  std::vector<MapSymbol> symbols;
  std::vector<MapFunction> functions;
  const MapSymbol &symbolAt(size_t index) const;
  const MapFunction &functionAt(size_t index) const;
};

class MapFile {
public:
  bool disabled = false;

  // Decodes and adds the file's bytes; false when they are not a well-formed map (the map
  // may then hold part of them).
  bool parse(const uint8_t *data, size_t size);

  const MapSymbol *findGlobalSymbol(const std::string &name) const;
  const FileInfo *findFile(const std::string &name) const;
  const MapSection *findSection(const std::string &name) const;
  const MapSymbol *findFileSymbol(const std::string &symbol, const std::string &file) const;
  const MapSymbol *findFunctionSymbol(const std::string &symbol, const std::string &file) const;
  const MapSymbol *findLocalSymbol(const std::string &symbol, const std::string &file) const;
  const MapSymbol *findSymbol(const std::string &symbol, const std::string &file, bool local) const;
  const MapFunction *findFunction(const std::string &function, const std::string &file) const;
  const MapSymbol &globalSymbolAt(size_t index) const;
  const FileInfo &fileAt(size_t index) const;
  const MapSection *sectionByNumber(uint32_t number) const;
  void dump(std::ostream &out) const;

  size_t globalSymbolCount() const { return globalSymbols.size(); }
  size_t fileCount() const { return files.size(); }
  size_t sectionCount() const { return sections.size(); }

private:
  using Inner = std::unordered_map<std::string, size_t>;
  // Outer name, then file name: which file entry of the inner map a lookup takes.
  template <typename Value>
  const std::pair<const std::string, Value> *entryFor(
      const std::unordered_map<std::string, std::unordered_map<std::string, Value>> &index, const std::string &name,
      const std::string &file) const;

  std::vector<MapSymbol> globalSymbols;
  std::vector<FileInfo> files;
  std::vector<MapSection> sections;
  std::unordered_map<std::string, size_t> globalSymbolIndex;
  std::unordered_map<std::string, size_t> fileIndex;
  std::unordered_map<std::string, uint32_t> sectionIndex;
  std::unordered_map<std::string, Inner> fileSymbolIndex;
  std::unordered_map<std::string, Inner> functionIndex;
  std::unordered_map<std::string, std::unordered_map<std::string, std::pair<size_t, size_t>>> functionSymbolIndex;
};

// The front end's one map.
MapFile &theMapFile();
// Reads the file and adds it to the map; a file that cannot be read is catalogue error
// 33330, a malformed one 33302 (both end the program).
bool loadMapFile(MapFile &map, const std::string &path, std::string &systemError);

} // namespace llvm
