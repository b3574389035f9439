// Loading and querying the binary map.
#include "lib/Support/MapFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "lib/Support/ErrorHandling.h"

namespace llvm {

namespace {

// Reads big-endian words and names from the file's bytes; never past the end.
class Cursor {
public:
  Cursor(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  size_t position() const { return pos_; }
  // A target equal to the size is accepted and leaves nothing to read; a refused seek keeps the
  // old position.
  bool seek(size_t to) {
    if (to > size_)
      return false;
    pos_ = to;
    return true;
  }
  bool word(uint32_t &value) {
    // The subtraction cannot wrap, since seek and the reads keep pos_ at or below size_. A short
    // read changes neither the position nor the value.
    if (size_ - pos_ < 4)
      return false;
    // Each byte is widened before its shift so that a high first byte does not run into the sign
    // bit of an int. Bytes 00 00 01 2C give 300.
    value = (static_cast<uint32_t>(data_[pos_]) << 24) | (static_cast<uint32_t>(data_[pos_ + 1]) << 16) |
            (static_cast<uint32_t>(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
    pos_ += 4;
    return true;
  }
  bool byte(uint32_t &value) {
    if (pos_ >= size_)
      return false;
    value = data_[pos_++];
    return true;
  }
  // A name at the string offset: strict names must lie in the file and end with a NUL;
  // lenient ones are empty past the end and keep what they have at the end.
  bool name(uint32_t offset, size_t stringBase, bool strict, std::string &text) const {
    text.clear();
    // Where size_t has 32 bits the sum can wrap; the result is then below stringBase and is
    // treated like an offset past the end.
    size_t at = stringBase + offset;
    if (at < stringBase || at >= size_)
      return !strict;
    // The search is bounded by the bytes left, so a missing NUL shows up as null here and decides
    // between refusing the name and taking the rest of the file.
    const uint8_t *end = static_cast<const uint8_t *>(std::memchr(data_ + at, 0, size_ - at));
    if (end == nullptr && strict)
      return false;
    text.assign(reinterpret_cast<const char *>(data_ + at),
                end != nullptr ? static_cast<size_t>(end - (data_ + at)) : size_ - at);
    return true;
  }

private:
  // Borrowed, not owned: the bytes must outlive the cursor.
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

// One row of a file or function table. The block is the byte position in the map where the entry's
// own data starts, which parse matches against the positions it reads from.
struct TableEntry {
  std::string name;
  uint32_t block;
};

// Takes a count and then 12 bytes per symbol: name offset, address, section number. The section
// number is not checked here, because the number of sections may not be known yet; parse does that
// later. On failure the symbols read so far stay in the vector.
bool readSymbols(Cursor &in, size_t stringBase, std::vector<MapSymbol> &symbols) {
  uint32_t count;
  if (!in.word(count))
    return false;
  // The count is not used to reserve memory: an oversized one simply runs out of bytes and fails.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameOffset;
    MapSymbol symbol;
    if (!in.word(nameOffset) || !in.word(symbol.address) || !in.word(symbol.sectionBlock) ||
        !in.name(nameOffset, stringBase, true, symbol.name))
      return false;
    symbols.push_back(std::move(symbol));
  }
  return true;
}

// Takes a count and then 8 bytes per entry, name offset and block position. Names are read
// leniently, unlike those of symbols, but two entries of one table may not point to the same
// block.
bool readTable(Cursor &in, size_t stringBase, std::vector<TableEntry> &entries) {
  uint32_t count;
  if (!in.word(count))
    return false;
  std::set<uint32_t> blocks;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameOffset;
    TableEntry entry;
    if (!in.word(nameOffset) || !in.word(entry.block) || !in.name(nameOffset, stringBase, false, entry.name) ||
        !blocks.insert(entry.block).second)
      return false;
    entries.push_back(std::move(entry));
  }
  return true;
}

// Contents of one source file's block, held until the file table entry that points to it is
// resolved.
struct FileBlock {
  std::vector<MapSymbol> symbols;
  std::vector<TableEntry> functions;
};

// The accessors rely on this not returning, as the indexing after their range checks has no other
// guard.
[[noreturn]] void invalidIndex(const char *text) { reportInternalError(text, __FILE__, __LINE__); }

} // namespace

const MapSymbol &MapFunction::symbolAt(size_t index) const {
  if (index >= symbols.size())
    invalidIndex("Invalid index");
  return symbols[index];
}

const MapSymbol &FileInfo::symbolAt(size_t index) const {
  if (index >= symbols.size())
    invalidIndex("Invalid index");
  return symbols[index];
}

const MapFunction &FileInfo::functionAt(size_t index) const {
  if (index >= functions.size())
    invalidIndex("Invalid index");
  return functions[index];
}

// Works in file order: header, global symbols, file table, sections, one block per source file,
// then one symbol list per function. Tables refer to blocks by byte position, so the blocks are
// first read in sequence and keyed by where they start, and then joined to their names. The
// indexes store positions in the vectors instead of pointers, which keeps them valid while the
// vectors grow. Bytes after the last function list are not looked at.
bool MapFile::parse(const uint8_t *data, size_t size) {
  Cursor in(data, size);
  uint32_t magic, ignored, mode;
  // The size test comes first: it keeps the memcmp within the data and lets an empty buffer with a
  // null pointer fail cleanly. It also means the seeks and byte reads in the header cannot run out
  // of data.
  if (size < 36 || !in.byte(magic) || magic != 0x7F || std::memcmp(data + 1, "MAP", 3) != 0)
    return false;
  in.seek(4);
  if (!in.byte(ignored) || !in.seek(6) || !in.byte(mode) || mode > 1)
    return false;
  if (mode == 1)
    disabled = true;
  // A disabled map is accepted on its header alone and nothing is added. The flag is not cleared
  // here, so once it is set, later calls on the same object also stop at this point.
  if (disabled)
    return true;
  uint32_t stringPosition, sectionListPosition;
  if (!in.seek(36) || !in.word(stringPosition) || !in.word(sectionListPosition))
    return false;
  // Name offsets count from four bytes after the stored position. The addition is done in size_t,
  // as are the later range checks on names.
  size_t stringBase = static_cast<size_t>(stringPosition) + 4;
  std::vector<MapSymbol> globals;
  std::vector<TableEntry> fileTable;
  // The section list must begin exactly where the file table ends. Two globals and one file give
  // 44 + (4 + 24) + (4 + 8) = 84, so any other stored position is refused.
  if (!readSymbols(in, stringBase, globals) || !readTable(in, stringBase, fileTable) ||
      in.position() != sectionListPosition)
    return false;
  uint32_t sectionCount;
  if (!in.word(sectionCount))
    return false;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    uint32_t nameOffset;
    MapSection section;
    if (!in.word(nameOffset) || !in.word(section.address) || !in.byte(section.continuity) ||
        !in.byte(section.attributes) || !in.byte(section.splitMove) || !in.byte(section.romRam) ||
        !in.name(nameOffset, stringBase, false, section.name))
      return false;
    // dump uses these three values as indexes into tables of three texts, so anything above 2 has
    // to be stopped here.
    if (section.continuity > 2 || section.splitMove > 2 || section.romRam > 2)
      return false;
    // Numbers start at 1 because 0 in a symbol means no section; sectionByNumber subtracts the 1
    // again.
    section.number = static_cast<uint32_t>(sections.size() + 1);
    if (!sectionIndex.emplace(section.name, section.number).second)
      return false;
    sections.push_back(std::move(section));
  }
  // Globals are checked only now that the section count is known. With three sections the values 0
  // to 3 pass and 4 is refused.
  for (MapSymbol &symbol : globals) {
    if (symbol.sectionBlock > sections.size())
      return false;
    auto known = globalSymbolIndex.find(symbol.name);
    if (known != globalSymbolIndex.end()) {
      // A repeated global name is tolerated when neither symbol lies in a section, and the first
      // one is kept. If either has a section, the map is refused.
      if (globalSymbols[known->second].sectionBlock == 0 && symbol.sectionBlock == 0)
        continue;
      return false;
    }
    // The index entry has to come before the push, while size() is still the position the symbol
    // will get, and before the move empties its name.
    globalSymbolIndex.emplace(symbol.name, globalSymbols.size());
    globalSymbols.push_back(std::move(symbol));
  }
  // Keyed by start position, so the file table may list its entries in a different order from the
  // blocks.
  std::map<size_t, FileBlock> fileBlocks;
  size_t functionCount = 0;
  for (size_t i = 0; i < fileTable.size(); ++i) {
    size_t start = in.position();
    FileBlock block;
    if (!readSymbols(in, stringBase, block.symbols) || !readTable(in, stringBase, block.functions))
      return false;
    // The function lists follow all the file blocks, so their number is known only after the last
    // file block has been read.
    functionCount += block.functions.size();
    fileBlocks[start] = std::move(block);
  }
  std::map<size_t, std::vector<MapSymbol>> functionBlocks;
  for (size_t i = 0; i < functionCount; ++i) {
    size_t start = in.position();
    std::vector<MapSymbol> symbols;
    if (!readSymbols(in, stringBase, symbols))
      return false;
    functionBlocks[start] = std::move(symbols);
  }
  for (const TableEntry &entry : fileTable) {
    auto block = fileBlocks.find(entry.block);
    // The entry points somewhere no block began, for example into the middle of one.
    if (block == fileBlocks.end())
      return false;
    FileInfo file;
    file.name = entry.name;
    file.symbols = block->second.symbols;
    for (const TableEntry &function : block->second.functions) {
      auto symbols = functionBlocks.find(function.block);
      if (symbols == functionBlocks.end())
        return false;
      // The symbols are copied, not moved, because block positions are unique only within one
      // table and another file's function may name the same list.
      file.functions.push_back(MapFunction{function.name, symbols->second});
    }
    if (!fileIndex.emplace(file.name, files.size()).second)
      return false;
    files.push_back(std::move(file));
    // The reference holds for the rest of this round, since files does not grow again until the
    // next one.
    const FileInfo &added = files.back();
    for (size_t s = 0; s < added.symbols.size(); ++s) {
      // Static names may repeat across files but not within one: the outer key is the symbol and
      // the inner key the file, so a second entry for the same pair fails.
      if (added.symbols[s].sectionBlock > sections.size() ||
          !fileSymbolIndex[added.symbols[s].name].emplace(added.name, s).second)
        return false;
    }
    for (size_t f = 0; f < added.functions.size(); ++f) {
      const MapFunction &function = added.functions[f];
      if (!functionIndex[function.name].emplace(added.name, f).second)
        return false;
      // The inner key is again just the file, so two functions of one file cannot both hold a
      // symbol of the same name. The stored pair is the function's position, then the symbol's
      // position within it.
      for (size_t s = 0; s < function.symbols.size(); ++s)
        if (function.symbols[s].sectionBlock > sections.size() ||
            !functionSymbolIndex[function.symbols[s].name].emplace(added.name, std::make_pair(f, s)).second)
          return false;
    }
  }
  return true;
}

// Shared by the lookups of names that can occur in several files. The result pairs the file name
// with the stored position, or is null.
template <typename Value>
const std::pair<const std::string, Value> *MapFile::entryFor(
    const std::unordered_map<std::string, std::unordered_map<std::string, Value>> &index, const std::string &name,
    const std::string &file) const {
  auto outer = index.find(name);
  if (outer == index.end())
    return nullptr;
  // Without a file name, a name found in a single file is unambiguous and is returned. With two or
  // more files the search goes on for a file whose own name is empty, which normally yields null.
  if (file.empty() && outer->second.size() == 1)
    return &*outer->second.begin();
  auto inner = outer->second.find(file);
  return inner == outer->second.end() ? nullptr : &*inner;
}

// The pointer leads into the vector, so a later parse that adds globals can invalidate it.
const MapSymbol *MapFile::findGlobalSymbol(const std::string &name) const {
  auto it = globalSymbolIndex.find(name);
  return it == globalSymbolIndex.end() ? nullptr : &globalSymbols[it->second];
}

const FileInfo *MapFile::findFile(const std::string &name) const {
  auto it = fileIndex.find(name);
  return it == fileIndex.end() ? nullptr : &files[it->second];
}

const MapSection *MapFile::findSection(const std::string &name) const {
  auto it = sectionIndex.find(name);
  return it == sectionIndex.end() ? nullptr : sectionByNumber(it->second);
}

const MapSymbol *MapFile::findFileSymbol(const std::string &symbol, const std::string &file) const {
  auto *entry = entryFor(fileSymbolIndex, symbol, file);
  // at() finds the file because parse enters each file in fileIndex before indexing its symbols.
  return entry == nullptr ? nullptr : &files[fileIndex.at(entry->first)].symbols[entry->second];
}

const MapSymbol *MapFile::findFunctionSymbol(const std::string &symbol, const std::string &file) const {
  auto *entry = entryFor(functionSymbolIndex, symbol, file);
  if (entry == nullptr)
    return nullptr;
  const FileInfo &info = files[fileIndex.at(entry->first)];
  return &info.functions[entry->second.first].symbols[entry->second.second];
}

// File scope wins over function scope. A name that is missing or ambiguous at file scope is still
// tried among the function symbols.
const MapSymbol *MapFile::findLocalSymbol(const std::string &symbol, const std::string &file) const {
  const MapSymbol *found = findFileSymbol(symbol, file);
  return found != nullptr ? found : findFunctionSymbol(symbol, file);
}

// The file name plays no part when a global is asked for.
const MapSymbol *MapFile::findSymbol(const std::string &symbol, const std::string &file, bool local) const {
  return local ? findLocalSymbol(symbol, file) : findGlobalSymbol(symbol);
}

const MapFunction *MapFile::findFunction(const std::string &function, const std::string &file) const {
  auto *entry = entryFor(functionIndex, function, file);
  return entry == nullptr ? nullptr : &files[fileIndex.at(entry->first)].functions[entry->second];
}

const MapSymbol &MapFile::globalSymbolAt(size_t index) const {
  if (index >= globalSymbols.size())
    invalidIndex("Invalid index");
  return globalSymbols[index];
}

const FileInfo &MapFile::fileAt(size_t index) const {
  if (index >= files.size())
    invalidIndex("Invalid index.");
  return files[index];
}

// Number 0 is a valid question with a null answer, while a number above the section count is an
// internal error. With three sections, 3 gives the last one.
const MapSection *MapFile::sectionByNumber(uint32_t number) const {
  if (number > sections.size())
    invalidIndex("Invalid index.");
  return number == 0 ? nullptr : &sections[number - 1];
}

namespace {
void dumpSymbol(std::ostream &out, const MapSymbol &symbol, unsigned level) {
  std::string indent(level, ' ');
  out << indent << "SYMBOL NAME    : " << symbol.name << "\n"
      << indent << "SYMBOL ADDRESS : " << symbol.address << "\n"
      << indent << "SECTION BLOCK  : " << symbol.sectionBlock << "\n";
}
// For attributes of 5, bits 0 and 2 read ON and bit 1 reads OFF.
const char *onOff(uint32_t bits, unsigned bit) { return (bits >> bit) & 1 ? "ON" : "OFF"; }
} // namespace

void MapFile::dump(std::ostream &out) const {
  out << "**** MAP FILE ****\n";
  out << "DISABLE MAP OPT : " << (disabled ? "DISABLE" : "ENABLE") << "\n";
  out << "**** GLB Symbol infomations ****\n";
  for (const MapSymbol &symbol : globalSymbols)
    dumpSymbol(out, symbol, 1);
  out << "**** File infomations ****\n";
  for (const FileInfo &file : files) {
    out << " FILE NAME : " << file.name << "\n";
    for (const MapSymbol &symbol : file.symbols)
      dumpSymbol(out, symbol, 2);
    for (const MapFunction &function : file.functions) {
      out << "  FUNCTION : " << function.name << "\n";
      for (const MapSymbol &symbol : function.symbols)
        dumpSymbol(out, symbol, 3);
    }
  }
  out << "**** Section infomations ****\n";
  // The order of the texts in these tables must follow the values described in MapSection.
  static const char *const continuity[] = {"CONTINUOUS", "NOT CONTINUOUS", "AFTER CODE SECTION"};
  static const char *const splitMove[] = {"NOT MOVE", "MOVED SECTION", "CREATED BY SPLITING"};
  static const char *const romRam[] = {"NOT TARGET", "ROM", "RAM"};
  for (const MapSection &section : sections) {
    out << " SECTION NUMBER    : " << section.number << "\n"
        << " SECTION NAME      : " << section.name << "\n"
        << " SECTION ADDRESS   : " << section.address << "\n"
        << " CONTINUOUS        : " << continuity[section.continuity] << "\n"
        << " SECTION ATTRIBUTE : REWRITABLE = " << onOff(section.attributes, 0)
        << ", ON MEMORY = " << onOff(section.attributes, 1) << ", MACHINE CODE = " << onOff(section.attributes, 2)
        << "\n"
        << " SPLIT/MOVE        : " << splitMove[section.splitMove] << "\n"
        << " ROM/RAM           : " << romRam[section.romRam] << "\n";
  }
}

// Built on the first call and shared by all later ones.
MapFile &theMapFile() {
  static MapFile map;
  return map;
}

// Fills systemError for a read failure but not for a malformed map. An empty file is read without
// error and then refused by parse, so it counts as malformed.
bool loadMapFile(MapFile &map, const std::string &path, std::string &systemError) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes;
  if (in)
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    // Taken before reporting, since later calls may change errno.
    systemError = std::strerror(errno);
    ErrorRecord record;
    record.number = 33330;
    reportErrorRecord(record);
    return false;
  }
  if (!map.parse(bytes.data(), bytes.size())) {
    ErrorRecord record;
    record.number = 33302;
    reportErrorRecord(record);
    return false;
  }
  return true;
}

} // namespace llvm
