/*
 * Reads the debug information of a 32-bit ELF file into a tree of entries and answers lookups by
 * symbol id, file index and section name. Reading goes in a fixed order, as each step uses the one
 * before: section headers, abbreviations, the entry tree, then the references between entries. Two
 * text files follow: a list of file names beside the object and, if the options name one, a list
 * of block records. The class owns entries, values and names through unique pointers, while its
 * maps and child lists hold plain pointers to them. Malformed input in the object file ends the
 * run.
 */
#include "lib/CodeGen/DB1File.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "bitcodeconv/ConverterOptions.h"
#include "lib/Support/ErrorHandling.h"

namespace llvm {

namespace {

// Does not return, so callers need no code after it. Each call passes its own line number, which
// becomes part of the report.
[[noreturn]] void fail(const char *message, unsigned line) { reportInternalError(message, "DB1File.cpp", line); }

const char *const kOutOfRange = "範囲外の読み込み";
const char *const kNoSuchSection = "存在しないセクション名";

// False means that the file could not be opened or that reading broke off. An empty file is a
// success with empty contents.
bool readWholeFile(const std::string &path, std::string &contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Used for an unreadable side file and for one whose contents are refused. The exit also keeps the
// promise of noreturn should the report come back.
[[noreturn]] void cannotReadIntermediateFile() {
  ErrorRecord record;
  record.number = 40302;
  reportErrorRecord(record);
  std::exit(3); // reportErrorRecord ends the run for this severity
}

// The side files are text: CR, LF, CR LF and LF CR each end one line, read as a line feed.
class TextReader {
public:
  explicit TextReader(const std::string &text) : text_(text) {}
  // Reading past the end ends the run instead of returning a value, so a caller that expects the
  // end has to ask atEnd first.
  char get() {
    if (at_ >= text_.size())
      fail(kOutOfRange, __LINE__);
    char c = text_[at_++];
    if (c != '\r' && c != '\n')
      return c;
    // The second character is swallowed only if it differs from the first: CR LF is one line end,
    // while LF LF is two and keeps its empty line.
    if (at_ < text_.size() && (text_[at_] == '\r' || text_[at_] == '\n') && text_[at_] != c)
      ++at_;
    return '\n';
  }
  bool atEnd() const { return at_ >= text_.size(); }

  // Decimal digits ended by `terminator`: not empty, within 32 bits.
  bool number(char terminator, uint32_t &value) {
    // The sum is 64 bits wide and checked after each digit, so it cannot wrap: 4294967295 is
    // accepted and 4294967296 is refused at its last digit. The terminator is consumed, and on
    // overflow the caller's value is left alone.
    uint64_t result = 0;
    bool any = false;
    char c = get();
    for (; c >= '0' && c <= '9'; c = get()) {
      result = result * 10 + static_cast<unsigned>(c - '0');
      if (result > 0xFFFFFFFFu)
        return false;
      any = true;
    }
    value = static_cast<uint32_t>(result);
    return any && c == terminator;
  }

private:
  const std::string &text_;
  size_t at_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// A read position over the file's bytes. It keeps a reference to the data, which must outlive it,
// and checks bounds when a byte is read.
class DB1File::Cursor {
public:
  Cursor(const std::string &data, bool littleEndian) : data_(data), littleEndian_(littleEndian) {}
  uint8_t byte() {
    if (at_ >= data_.size())
      fail(kOutOfRange, __LINE__);
    return static_cast<uint8_t>(data_[at_++]);
  }
  uint64_t value(unsigned bytes) {
    uint64_t result = 0;
    for (unsigned i = 0; i < bytes; ++i) {
      uint64_t b = byte();
      // The bytes 12 34 (hex) give 0x3412 in little-endian order, where byte i moves up by 8 * i,
      // and 0x1234 in big-endian order, where the earlier bytes move up.
      result = littleEndian_ ? result | b << (8 * i) : result << 8 | b;
    }
    return result;
  }
  uint16_t u16() { return static_cast<uint16_t>(value(2)); }
  uint32_t u32() { return static_cast<uint32_t>(value(4)); }
  // The bits of a LEB128 number; shift ends past its last group, last is its last byte.
  uint64_t leb(unsigned *shift, uint8_t *last) {
    uint64_t result = 0;
    *shift = 0;
    do {
      *last = byte();
      // Shifting a 64-bit value by 64 or more is undefined, so later groups are read but not
      // added. The bytes 80 01 (hex) give 0 + (1 << 7) = 128 and leave shift at 14.
      if (*shift < 64)
        result |= static_cast<uint64_t>(*last & 0x7F) << *shift;
      *shift += 7;
    } while (*last & 0x80);
    return result;
  }
  uint64_t uleb() {
    unsigned shift;
    uint8_t last;
    return leb(&shift, &last);
  }
  uint64_t sleb() {
    unsigned shift;
    uint8_t b;
    uint64_t result = leb(&shift, &b);
    // Bit 0x40 of the last byte is the sign. The single byte 7F gives 127 with shift 7, and
    // setting all bits from 7 upwards makes it -1. A number that already fills 64 bits has nothing
    // left to extend.
    if (shift < 64 && (b & 0x40))
      result |= ~uint64_t(0) << shift;
    return result;
  }
  // The closing zero byte is consumed but not returned; text that runs to the end of the data
  // without one ends the run.
  std::string text() {
    std::string result;
    for (char c = static_cast<char>(byte()); c != '\0'; c = static_cast<char>(byte()))
      result += c;
    return result;
  }
  uint64_t position() const { return at_; }
  // Any position is accepted; one outside the data is noticed at the next read.
  void seek(uint64_t to) { at_ = to; }

private:
  const std::string &data_;
  bool littleEndian_;
  uint64_t at_ = 0;
};

// Returns false only if the object file itself cannot be read; every later failure ends the run.
// The byte order has to be set before the call, since the cursor takes it from the member.
bool DB1File::read(const std::string &path) {
  std::string contents;
  if (!readWholeFile(path, contents))
    return false;
  Cursor in(contents, littleEndian);
  readElf(in);
  readAbbreviations(in);

  const DB1SectionHeader &info = sectionHeader(".debug_info");
  // Entry offsets count from here, header included. The header fields read below take 4 + 2 + 4 +
  // 1 = 11 bytes, so the first entry has offset 11.
  debugInfoOffset = info.offset;
  in.seek(info.offset);
  in.u32(); // unit length
  dwarfVersion = in.u16();
  if (dwarfVersion != 2 && dwarfVersion != 3)
    fail("未対応のDwarfバージョン", __LINE__);
  in.u32(); // abbreviation offset
  in.byte(); // address size
  unitEntry = readEntryTree(in);
  // Runs after the whole tree has been read, because a reference may point to an entry further on.
  resolveReferences();

  size_t dot = path.rfind('.');
  // Replaces everything from the last dot: "dir/a.o" becomes "dir/a.fnm". A path without a dot
  // gets the ending appended.
  std::string fnm = (dot == std::string::npos ? path : path.substr(0, dot)) + ".fnm";
  if (!readFileNameList(fnm))
    cannotReadIntermediateFile();
  const std::string &blk = converterOptions().blk;
  if (!blk.empty() && !readBlockFile(blk))
    cannotReadIntermediateFile();
  return true;
}

void DB1File::readElf(Cursor &in) {
  for (uint8_t &b : identification)
    b = in.byte();
  if (identification[0] != 0x7F || identification[1] != 'E' || identification[2] != 'L' || identification[3] != 'F')
    fail("Not ELF format file.", __LINE__);
  // Byte 5 states the order of the file's data: 1 is little-endian, 2 is big-endian. The check
  // comes before the first number of more than one byte, which would be read wrongly under the
  // other order.
  if (identification[5] != (littleEndian ? 1 : 2))
    fail("Endian unmatch.", __LINE__);
  type = in.u16();
  machine = in.u16();
  elfVersion = in.u32();
  entry = in.u32();
  programHeaderOffset = in.u32();
  sectionHeaderOffset = in.u32();
  flags = in.u32();
  headerSize = in.u16();
  programHeaderEntrySize = in.u16();
  programHeaderCount = in.u16();
  sectionHeaderEntrySize = in.u16();
  sectionHeaderCount = in.u16();
  sectionNameSection = in.u16();

  in.seek(sectionHeaderOffset);
  for (unsigned i = 0; i < sectionHeaderCount; ++i) {
    DB1SectionHeader h;
    // The fields are listed in file order, since each takes the next four bytes.
    for (uint32_t *field : {&h.name, &h.type, &h.flags, &h.address, &h.offset, &h.size, &h.link, &h.info,
                            &h.alignment, &h.entrySize})
      *field = in.u32();
    sectionHeaders.push_back(h);
  }
  // The loop below indexes the headers with this number. A file without sections passes, because
  // that loop then does not run.
  if (sectionHeaderCount != 0 && sectionNameSection >= sectionHeaderCount)
    fail(kNoSuchSection, __LINE__);
  for (unsigned i = 0; i < sectionHeaders.size(); ++i) {
    // The sum is made in 64 bits so that large values cannot wrap round to a valid position. If
    // two sections share a name, the first one keeps it.
    in.seek(uint64_t(sectionHeaders[sectionNameSection].offset) + sectionHeaders[i].name);
    sectionNameIndex.try_emplace(in.text(), i);
  }
}

void DB1File::readAbbreviations(Cursor &in) {
  const DB1SectionHeader &section = sectionHeader(".debug_abbrev");
  uint64_t end = uint64_t(section.offset) + section.size;
  in.seek(section.offset);
  // Reads one table, which ends at code 0 or at the end of the section. Within an abbreviation,
  // the attribute list ends at a pair of zeros.
  while (in.position() < end) {
    auto abbreviation = std::make_unique<DB1Abbreviation>();
    abbreviation->code = static_cast<uint32_t>(in.uleb());
    if (abbreviation->code == 0)
      break;
    abbreviation->tag = static_cast<uint32_t>(in.uleb());
    abbreviation->hasChildren = in.byte();
    for (;;) {
      uint32_t attribute = static_cast<uint32_t>(in.uleb());
      uint32_t form = static_cast<uint32_t>(in.uleb());
      if (attribute == 0 && form == 0)
        break;
      abbreviation->attributeForms.emplace_back(attribute, form);
    }
    // The key refers into the object that the move hands over; the object itself stays in place,
    // so the key remains readable. For a repeated code the first abbreviation is kept.
    abbreviations.try_emplace(abbreviation->code, std::move(abbreviation));
  }
}

DB1Die *DB1File::readEntry(Cursor &in) {
  // Taken before the code is read, so it is the offset of the entry's first byte, the place
  // references point to.
  uint32_t offset = static_cast<uint32_t>(in.position() - debugInfoOffset);
  uint32_t code = static_cast<uint32_t>(in.uleb());
  // Code 0 is no entry but the mark that ends a list of children; the null tells readEntryTree to
  // close the innermost parent.
  if (code == 0)
    return nullptr;
  auto found = abbreviations.find(code);
  if (found == abbreviations.end())
    fail("存在しない略語コード", __LINE__);
  auto owned = std::make_unique<DB1Die>();
  DB1Die *die = owned.get();
  entries.push_back(std::move(owned));
  die->code = code;
  die->abbreviation = found->second.get();
  die->offset = offset;
  for (const auto &[attribute, form] : die->abbreviation->attributeForms) {
    die->values.push_back(readValue(in, form));
    DB1DebugInfoData *value = die->values.back().get();
    // All values are kept in order in the list, while the map leads to the first value of each
    // attribute.
    die->attributes.try_emplace(attribute, value);
    if (attribute != 0x7f) // DW_AT_symbol_ID
      continue;
    if (value->kind != DB1DebugInfoData::Integer)
      fail("DW_AT_symbol_IDの属性値が整数型でない", __LINE__);
    uint32_t id = static_cast<uint32_t>(static_cast<DebugInfoInteger *>(value)->value);
    // These two ids are not entered in the map, so a lookup for either ends the run. An id that
    // occurs twice stays with the first entry.
    if (id != 0xFFFFFFFFu && id != 0xFFFFFFFEu)
      entriesBySymbolId.try_emplace(id, die);
  }
  entriesByOffset[offset] = die;
  return die;
}

// Depth-first with an explicit stack of open parents, so that deep nesting cannot
// exhaust the call stack.
DB1Die *DB1File::readEntryTree(Cursor &in) {
  DB1Die *root = readEntry(in);
  std::vector<DB1Die *> open;
  if (root != nullptr && root->abbreviation->hasChildren == 1)
    open.push_back(root);
  // Each entry goes under the innermost open parent. For root, A with children, B without, then
  // two end marks, B goes under A, the first mark closes A, and the second closes the root and
  // ends the loop.
  while (!open.empty()) {
    DB1Die *child = readEntry(in);
    if (child == nullptr) {
      open.pop_back();
      continue;
    }
    open.back()->children.push_back(child);
    if (child->abbreviation->hasChildren == 1)
      open.push_back(child);
  }
  return root;
}

// Reads the value for a DWARF form code. The size has to be right for each form, since the next
// value starts where this one ends.
std::unique_ptr<DB1DebugInfoData> DB1File::readValue(Cursor &in, uint32_t form) {
  auto integer = [](uint64_t v) { return std::make_unique<DebugInfoInteger>(v); };
  auto reference = [](uint64_t v) { return std::make_unique<DebugInfoEntry>(static_cast<uint32_t>(v)); };
  auto block = [&in](uint64_t length) {
    auto result = std::make_unique<DebugInfoBlock>();
    result->length = static_cast<uint32_t>(length);
    for (uint64_t i = 0; i < length; ++i)
      result->bytes.push_back(in.byte());
    return result;
  };
  switch (form) {
  case 0x05: return integer(in.value(2));
  // Form 0x0e is an offset into a string table and is kept as that number. Only form 0x08, with
  // its text in place, gives a String value, the kind that unitText asks for.
  case 0x06: case 0x0e: return integer(in.value(4));
  case 0x07: return integer(in.value(8));
  case 0x0b: case 0x0c: return integer(in.byte());
  case 0x0d: return integer(in.sleb());
  case 0x0f: case 0x16: return integer(in.uleb());
  case 0x08: return std::make_unique<DebugInfoString>(in.text());
  case 0x03: return block(in.value(2));
  case 0x04: return block(in.value(4));
  case 0x09: return block(in.uleb());
  case 0x0a: return block(in.byte());
  case 0x10: case 0x13: return reference(in.value(4));
  case 0x11: return reference(in.byte());
  case 0x12: return reference(in.value(2));
  case 0x15: return reference(in.uleb());
  default: fail("不正な属性情報型", __LINE__);
  }
}

void DB1File::resolveReferences() {
  for (const auto &die : entries)
    for (const auto &value : die->values) {
      if (value->kind != DB1DebugInfoData::Entry)
        continue;
      auto *ref = static_cast<DebugInfoEntry *>(value.get());
      // The offset has to match the first byte of an entry exactly; one that points inside an
      // entry or to an end mark is not found.
      auto found = entriesByOffset.find(ref->offset);
      if (found == entriesByOffset.end())
        fail("参照先オフセットが不正", __LINE__);
      ref->entry = found->second;
    }
}

// Reads lines of the form "12=path". The list ends at a line that does not start with a digit, and
// such a character must be there, since get ends the run at the end of the text.
bool DB1File::readFileNameList(const std::string &path) {
  std::string text;
  if (!readWholeFile(path, text))
    return false;
  TextReader in(text);
  char c = in.get();
  while (isDigit(c)) {
    std::string digits(1, c);
    for (c = in.get(); isDigit(c); c = in.get())
      digits += c;
    if (c != '=')
      return false;
    auto name = std::make_unique<DB1FileName>();
    name->index = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 10));
    for (c = in.get(); c != '\n'; c = in.get())
      name->path += c;
    if (name->path.empty())
      return false;
    // A repeated index leads to the later name. The earlier one stays owned by the list but can no
    // longer be found by index.
    fileNamesByIndex[name->index] = name.get();
    fileNames.push_back(std::move(name));
    c = in.get();
  }
  return true;
}

// Expects "total=N", then exactly N lines of kind, file number and line, then the end of the text.
// The smallest group is "0,0,0" followed by "1,0,1". With N = 0 there are no groups and the file
// is accepted.
bool DB1File::readBlockFile(const std::string &path) {
  std::string text;
  if (!readWholeFile(path, text))
    return false;
  TextReader in(text);
  for (char expected : std::string("total="))
    if (in.get() != expected)
      return false;
  uint32_t count;
  if (!in.number('\n', count))
    return false;
  int depth = 0;
  for (uint32_t i = 0; i < count; ++i) {
    DB1BlockRecord record;
    char kind = in.get();
    if (kind == '0') {
      // A start record at depth 0 opens a new group; nested ones stay in the group already open.
      if (depth == 0)
        blockGroups.emplace_back();
      ++depth;
    } else if (kind == '1') {
      // Refusing an end without a start also guarantees that a group exists when the record is
      // appended below.
      if (--depth < 0)
        return false;
    } else {
      return false;
    }
    record.kind = static_cast<uint32_t>(kind - '0');
    if (in.get() != ',' || !in.number(',', record.fileNumber) || !in.number('\n', record.line))
      return false;
    blockGroups.back().push_back(record);
  }
  if (depth != 0 || !in.atEnd())
    return false;
  for (const auto &group : blockGroups) {
    if (group.empty())
      return false;
    const DB1BlockRecord &first = group.front(), &last = group.back();
    if (first.kind != 0 || first.fileNumber != 0 || first.line != 0 || last.kind != 1 || last.fileNumber != 0 ||
        last.line != 1)
      return false;
  }
  return true;
}

// Looks up a text attribute of the unit's top entry. No top entry and no such attribute give the
// first message, a value of another kind the second; each ends the run.
const std::string &DB1File::unitText(uint32_t attribute, const char *missing, const char *notText) const {
  if (unitEntry == nullptr)
    fail(missing, __LINE__);
  auto found = unitEntry->attributes.find(attribute);
  if (found == unitEntry->attributes.end())
    fail(missing, __LINE__);
  if (found->second->kind != DB1DebugInfoData::String)
    fail(notText, __LINE__);
  return static_cast<const DebugInfoString *>(found->second)->text;
}

const std::string &DB1File::compilationDirectory() const {
  return unitText(0x1b, "コンパイルユニットにDW_AT_comp_dirが存在しない", "コンパイルユニットのDW_AT_comp_dirが文字列でない");
}

const std::string &DB1File::unitName() const {
  return unitText(0x03, "コンパイルユニットにDW_AT_nameが存在しない", "コンパイルユニットのDW_AT_nameが文字列でない");
}

DB1Die *DB1File::entryForSymbolId(uint32_t symbolId) const {
  auto found = entriesBySymbolId.find(symbolId);
  if (found == entriesBySymbolId.end())
    fail("シンボルIDに該当するデバッグ情報が存在しない", __LINE__);
  return found->second;
}

// Const, yet it returns a name that can be changed, because the map holds pointers; setFileNumber
// relies on this.
DB1FileName &DB1File::fileName(uint32_t index) const {
  auto found = fileNamesByIndex.find(index);
  if (found == fileNamesByIndex.end())
    fail(".fnmファイル内に存在しない", __LINE__);
  return *found->second;
}

uint32_t DB1File::fileNumber(uint32_t index) const { return fileName(index).number; }

void DB1File::setFileNumber(uint32_t index, uint32_t number) { fileName(index).number = number; }

const DB1SectionHeader &DB1File::sectionHeader(const std::string &name) const {
  auto found = sectionNameIndex.find(name);
  if (found == sectionNameIndex.end())
    fail(kNoSuchSection, __LINE__);
  return sectionHeaders[found->second];
}

void DB1File::dumpBlockRecord(const DB1BlockRecord &record) const {
  std::fprintf(stderr, "%sFileNo(%u), Line(%u)\n", record.kind == 0 ? "BlockStart : " : "BlockEnd   : ",
               record.fileNumber, record.line);
}

} // namespace llvm
