/*
 * Carries the symbol layout of one link over to the next through a binary map. Free functions
 * gather what the map needs while the link runs: the units' map names, symbol records, deleted
 * names and division points, held in function-local statics that must be filled before the tables
 * are built or written. readMapfile picks and parses the former map once into bm_old, and the
 * questions about continuity, divisions and removable symbols are answered from it.
 * compareWithMapfile builds the present tables and walks them against bm_old; the first difference
 * is kept for reportMapMismatch. handleMap then reuses those tables, or builds them, and writes
 * the new map.
 */
#include "OB/ob_b_map.h"

#include "CD/CDCommandTable.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSection.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBSymbolList.h"
#include "IO/IOOutputStage.h"
#include "OT/in_tbl.h"
#include "platform/AtomicOutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

using OBBMDivide = OBMapManageBinary::Divide;

// Division points in order of registration, which is also their order in the written map.
std::vector<OBBMDivide> &divideNodes() {
  static std::vector<OBBMDivide> nodes;
  return nodes;
}

// The kept records in the order of their symbols' addresses, one per symbol: an array,
// since a link keeps one for each of hundreds of thousands of symbols.
using KeptRecord = std::pair<const OBSymbol *, OBMapSymbolRecord>;
std::vector<KeptRecord> &symbolRecords() {
  static std::vector<KeptRecord> records;
  return records;
}

// The search must use the same std::less order as the sort in obKeepMapRecords; plain < on
// unrelated pointers has no guaranteed order. The result points into the array, so it holds only
// until records are kept again or cleared. Null means the symbol has no record.
const OBMapSymbolRecord *keptRecord(const OBSymbol *s) {
  const std::vector<KeptRecord> &records = symbolRecords();
  auto found = std::lower_bound(records.begin(), records.end(), s,
                                [](const KeptRecord &r, const OBSymbol *key) {
                                  return std::less<const OBSymbol *>()(r.first, key);
                                });
  return found != records.end() && found->first == s ? &found->second : nullptr;
}

// The second name of each module's first unit that has one.
std::map<CMPosition, const char *> &moduleSecondNames() {
  static std::map<CMPosition, const char *> names;
  return names;
}

// Names are appended by obAddDeleteSymbolInfo and written by serialize in that order, duplicates
// included.
std::vector<std::string> &deletedNames() {
  static std::vector<std::string> names;
  return names;
}

// After the last entry of a smaller section number, or of the same number and no greater
// value: equal keys keep their order of arrival.
template <class T, class Key>
void insertSorted(std::vector<T> &list, const T &item, Key key) {
  // The search runs from the back, so items arriving nearly in order cost little. With keys (1,10)
  // and (2,5) in the list, a new (1,10) passes (2,5) and stops behind the first (1,10), at index
  // 1.
  auto at = list.end();
  while (at != list.begin()) {
    std::pair<uint32_t, uint32_t> k = key(*(at - 1)), mine = key(item);
    if (k.first < mine.first || (k.first == mine.first && k.second <= mine.second))
      break;
    --at;
  }
  list.insert(at, item);
}

// Section number 0, used for symbols without a section, sorts ahead of the numbered sections.
std::pair<uint32_t, uint32_t> symbolKey(const OBMapManageBinary::Symbol &s) {
  return {s.section, s.value};
}

// The names of function-local statics pair by their part before the last "$".
bool sameDollarName(const std::string &a, const std::string &b) {
  // "cnt$12" and "cnt$40" pair because both have "cnt" before the last "$". A name without "$"
  // pairs with nothing, not even with itself.
  size_t x = a.rfind('$'), y = b.rfind('$');
  return x != std::string::npos && y != std::string::npos && a.compare(0, x, b, 0, y) == 0;
}

// The three names of a division key, as the hash of the map's division table takes them.
std::string divideKey(const std::string &section, const std::string &module, const std::string &library) {
  // The zero bytes keep the parts apart: without them "ab" with "c" and "a" with "bc" would give
  // the same key.
  return section + '\0' + module + '\0' + library;
}

// Section name, module name and library name of a piece, as a division record holds them.
OBBMDivide pieceDivide(const OBSectionSub *piece) {
  // Missing names become empty strings. The library is filled only for a module from a library
  // file, and the index only for a module with a container, so the index is 0 elsewhere. The value
  // is left to the caller.
  OBBMDivide node;
  const OBSection *section = piece->getSection();
  node.section = section && section->getName() ? section->getName() : "";
  if (const OBModule *m = OBModuleList::at(piece->ss_module)) {
    node.module = m->getName() ? m->getName() : "";
    if (m->md_fileType == FT_LIB)
      node.library = m->libraryName().str();
    node.multiModule = m->md_container != nullptr;
    node.index = node.multiModule ? m->md_containerIndex : 0;
  }
  return node;
}

// Numbers in the map file are big-endian whatever the target's byte order. The cast to uint8_t
// stops a char above 0x7F from spreading its sign. The caller must have checked that at + 3 lies
// inside the string.
uint32_t be32(const std::string &b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

uint32_t be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Order 2 reads big-endian, others little-endian. The bytes 12 34 give 0x1234 with order 2, since
// the last byte is taken first as the low one, and 0x3412 otherwise.
uint32_t get(const uint8_t *p, int bytes, uint8_t order) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= uint32_t(p[order == 2 ? bytes - 1 - i : i]) << (8 * i);
  return v;
}

void put32(std::string &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>(v >> shift));
}

// Overwrites four bytes that are already there; serialize uses it to fill in an offset it could
// not know earlier.
void set32(std::string &out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A file that cannot be opened gives an empty string, the same as an empty file, and readMapfile
// reports both with one message.
std::string readWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// False also for a file that cannot be opened or is shorter than four bytes, so this doubles as
// the existence test when map paths are tried.
bool isMapFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  return in.read(head, 4) && std::memcmp(head, "\x7F" "MAP", 4) == 0;
}

std::string fileBase(const std::string &name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The separator stays at the end, so a file name can be appended directly: "obj/a.o" gives "obj/".
// A name without a folder gives an empty string, which leaves the appended name relative to the
// current folder.
std::string folderOf(const std::string &name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// These values are stored in the map and returned by checkSectionContinuous, so changing one
// changes the meaning of maps already written. ENDS marks a fixed section with no non-executable
// section right behind it, FOLLOWS one that has such a neighbour, and FREE a section from the
// first executable one of its group onward.
constexpr uint8_t CODE_ENDS = 0, CODE_FOLLOWS = 1, CODE_FREE = 2;

} // namespace

std::vector<OBMapUnit> &obMapUnits() {
  static std::vector<OBMapUnit> units;
  return units;
}

// Each unit is a 12-byte header, n records of 12 bytes and then its information block. The header
// and the record count use the object's byte order, while the information block is big-endian. A
// unit of 60 bytes with n = 2 has its information at offset 36, 24 bytes long.
void obCollectMapUnits(const uint8_t *section, uint32_t size, uint8_t order, const char *objectName) {
  uint64_t at = 0;
  // at never passes size, because the length check below comes before it is advanced, so the
  // unsigned subtraction cannot wrap.
  while (size - at >= 12) {
    const uint8_t *unit = section + at;
    uint32_t entry = get(unit, 4, order);
    uint32_t n = get(unit + 10, 2, order);
    // A bad length ends the walk, since the next unit's start is unknown. The test also forces
    // entry to be at least 12, so the loop moves on with every unit it accepts.
    if (entry < 12 + 12ull * n || at + entry > size)
      return;
    const uint8_t *info = unit + 12 + 12ull * n;
    uint64_t infoSize = entry - 12 - 12ull * n;
    // Advancing before the content checks lets each continue below drop just this unit and go on
    // with the next.
    at += entry;
    if (infoSize < 16 || std::memcmp(info, "\x7F" "OPT", 4) != 0)
      continue;
    uint32_t entrySize = uint32_t(info[6]) << 8 | info[7];
    uint64_t directory = be32(info + 8), count = be32(info + 12);
    // An entry is read up to its byte 9: the kind at byte 1, the offset at 2 and the size at 6.
    // Shorter entries would make those reads run into the next one. Longer entries are accepted
    // and their extra bytes ignored.
    if (entrySize < 10 || directory + entrySize * count > infoSize)
      continue;
    uint64_t strings = 0, stringSize = 0, map = 0, mapSize = 0;
    for (uint64_t i = 0; i < count; ++i) {
      const uint8_t *e = info + directory + entrySize * i;
      uint64_t offset = be32(e + 2), blockSize = be32(e + 6);
      // A block reaching outside the information stops the scan, but blocks found before it stay
      // usable. If one kind occurs twice, the later entry counts.
      if (offset + blockSize > infoSize)
        break;
      if (e[1] == 0x01) {
        strings = offset;
        stringSize = blockSize;
      } else if (e[1] == 0xD0) {
        map = offset;
        mapSize = blockSize;
      }
    }
    // The map block needs 18 bytes: a 4-byte offset of the map's name in the string block and a
    // 14-character stamp.
    if (!stringSize || mapSize < 18)
      continue;
    uint32_t name = be32(info + map);
    // The terminator must lie inside the string block, because the name is then read as a C string
    // and would otherwise run past it.
    if (name >= stringSize || !std::memchr(info + strings + name, 0, stringSize - name))
      continue;
    obMapUnits().push_back({objectName ? objectName : "",
                            reinterpret_cast<const char *>(info + strings + name),
                            std::string(reinterpret_cast<const char *>(info + map + 4), 14)});
  }
}

OBMapManageBinary::OBMapManageBinary(CMMainFrame &frame) : bm_frame(frame) {}

// Fills out as it goes and may leave it half filled when it returns false; readMapfile still looks
// at the mode then. Sums and products use 64-bit values so that large counts in a damaged file
// cannot wrap past the size checks.
bool OBMapManageBinary::parse(const std::string &b, Loaded &out) {
  out = Loaded();
  size_t size = b.size();
  if (size < 36 || b.compare(0, 4, "\x7F" "MAP") != 0)
    return false;
  out.version = uint8_t(b[5]);
  out.mode = uint8_t(b[6]);
  out.creation = b.substr(8, 14);
  out.base = b.substr(22, 14);
  // A map of another mode may be just the 36-byte header, so the 48 bytes needed for the block
  // offsets and the global count are demanded only after the mode is known.
  if (out.mode != 0 || size < 48)
    return false;
  uint64_t stringBlock = be32(b, 36), sectionBlock = be32(b, 40), n1 = be32(b, 44);
  if (48 + 12 * n1 + 4 > size)
    return false;
  out.fileCount = be32(b, 48 + 12 * n1);
  if (52 + 12 * n1 + 8ull * out.fileCount > size || stringBlock + 4 > size)
    return false;
  uint64_t stringSize = be32(b, stringBlock);
  if (stringBlock + 4 + stringSize > size)
    return false;
  bool ok = true;
  // A bad name offset clears ok instead of returning, so loops that read names test ok and the
  // final result carries the failure. The terminator must lie inside the string block too, not
  // merely somewhere later in the file.
  auto name = [&](uint32_t offset) {
    if (offset >= stringSize || b.find('\0', stringBlock + 4 + offset) >= stringBlock + 4 + stringSize) {
      ok = false;
      return std::string();
    }
    return std::string(b.c_str() + stringBlock + 4 + offset);
  };
  for (uint64_t i = 0; i < n1 && ok; ++i) {
    size_t at = 48 + 12 * i;
    out.globals.push_back({name(be32(b, at)), be32(b, at + 4), be32(b, at + 8)});
  }
  if (sectionBlock + 4 > size)
    return false;
  uint64_t ns = be32(b, sectionBlock);
  if (sectionBlock + 4 + 12 * ns > size)
    return false;
  for (uint64_t i = 0; i < ns && ok; ++i) {
    size_t at = sectionBlock + 4 + 12 * i;
    Section s;
    s.name = name(be32(b, at));
    s.address = be32(b, at + 4);
    s.code = uint8_t(b[at + 8]);
    s.attributes = uint8_t(b[at + 9]);
    s.overlay = uint8_t(b[at + 10]);
    s.base = uint8_t(b[at + 11]);
    out.sections.push_back(s);
  }
  // The directory at the end must lie inside the file too.
  uint64_t entries = be32(b, size - 4);
  if (8 * entries + 4 > size)
    return false;
  // Reads a count and its 12-byte entries, and moves at past them, so the caller can go on with
  // whatever follows the table.
  auto symbols = [&](uint64_t &at, std::vector<Symbol> &list) {
    if (at + 4 > size)
      return false;
    uint64_t n = be32(b, at);
    at += 4;
    if (at + 12 * n > size)
      return false;
    for (uint64_t i = 0; i < n && ok; ++i, at += 12)
      list.push_back({name(be32(b, at)), be32(b, at + 4), be32(b, at + 8)});
    return ok;
  };
  // The file records in directory order, then the function block after them.
  uint64_t functionBlock = sectionBlock + 4 + 12 * ns;
  // Each directory entry holds a name offset and the record's offset; the size check on fileCount
  // above already covers these reads.
  for (uint32_t i = 0; i < out.fileCount; ++i) {
    File f;
    f.name = name(be32(b, 52 + 12 * n1 + 8 * i));
    uint64_t at = be32(b, 52 + 12 * n1 + 8 * i + 4);
    if (!symbols(at, f.statics) || at + 4 > size)
      return false;
    uint64_t na = be32(b, at);
    at += 4;
    if (at + 8 * na > size)
      return false;
    for (uint64_t k = 0; k < na; ++k, at += 8) {
      uint32_t text = be32(b, at);
      // 0xFFFFFFFF stands for a function without a name and is kept as an empty string, so
      // positions in the list still match. The function offset in the second word is not used, as
      // the function tables are read in sequence below.
      f.functionNames.push_back(text == 0xFFFFFFFFu ? std::string() : name(text));
    }
    // The function tables start behind the file record that ends last, or right behind the section
    // block when there are no files.
    functionBlock = std::max(functionBlock, at);
    out.files.push_back(f);
  }
  size_t totalFunctions = 0;
  for (const File &f : out.files)
    totalFunctions += f.functionNames.size();
  // The map has no function count of its own, so it is taken from the file records. Reaching the
  // string block ends the loop, since that block follows the functions.
  for (size_t i = 0; i < totalFunctions && functionBlock < stringBlock; ++i) {
    Function f;
    if (!symbols(functionBlock, f.locals))
      return false;
    out.functions.push_back(f);
  }
  for (uint64_t i = 0; i < entries && ok; ++i) {
    // The directory is addressed from the end of the file. With size 1000 and 4 entries, the first
    // is at 1000 - 4 - 32 = 964 and the last at 988.
    uint64_t at = size - 4 - 8 * (entries - i);
    uint32_t kind = be32(b, at);
    uint64_t offset = be32(b, at + 4);
    // Kinds other than 3 and 5 are passed over, because their blocks were reached through the
    // header. The flags make the first entry of a kind count and tell an empty list from an absent
    // one.
    if (kind == 3 && !out.hasDeleted) {
      if (offset + 4 > size)
        return false;
      uint64_t n = be32(b, offset);
      if (offset + 4 + 4 * n > size)
        return false;
      out.hasDeleted = true;
      for (uint64_t k = 0; k < n && ok; ++k)
        out.deleted.push_back(name(be32(b, offset + 4 + 4 * k)));
    } else if (kind == 5 && !out.hasDivisions) {
      if (offset + 4 > size)
        return false;
      uint64_t n = be32(b, offset);
      if (offset + 4 + 24 * n > size)
        return false;
      out.hasDivisions = true;
      for (uint64_t k = 0; k < n && ok; ++k) {
        size_t at = offset + 4 + 24 * k;
        Divide d;
        d.section = name(be32(b, at));
        d.module = name(be32(b, at + 4));
        // 0xFFFFFFFF means the module came from no library. It must not reach name(), which would
        // take it as a bad offset and reject the map.
        if (be32(b, at + 8) != 0xFFFFFFFFu)
          d.library = name(be32(b, at + 8));
        d.multiModule = b[at + 12] == 1;
        d.index = be32(b, at + 16);
        d.value = be32(b, at + 20);
        out.divisions.push_back(d);
      }
    }
  }
  return ok;
}

// The units' map names come from their raw optimisation information, which the loader
// reads: the same at layout time and after it.
int OBMapManageBinary::readMapfile(bool) {
  // bm_readState is 0 before the first call, 1 with a map loaded and 2 without one. The answer is
  // kept, so the units must have been collected before anything asks for the map.
  if (bm_readState)
    return bm_readState == 1;
  // Failure is noted in advance, so every early return below is remembered and its messages are
  // not repeated by later calls.
  bm_readState = 2;
  if (bm_frame.mf_machine != 36 && bm_frame.mf_machine != 173)
    return 0;
  const std::vector<OBMapUnit> &units = obMapUnits();
  if (units.empty())
    return 0;
  // Units naming different maps: the newer map is taken.
  std::string candidate = units.front().mapName;
  for (const OBMapUnit &u : units) {
    if (u.mapName == candidate)
      continue;
    CMMessage::putMessage(2411, candidate.c_str());
    // A name that leads to a real map beats one that does not. When neither does, the first unit's
    // name stays and the folder search below gets its chance.
    bool candidateIsMap = isMapFile(candidate), otherIsMap = isMapFile(u.mapName);
    if (!candidateIsMap && otherIsMap)
      candidate = u.mapName;
    else if (candidateIsMap && otherIsMap) {
      // The first 36 bytes are the header, and the first differing byte decides. The version byte
      // comes before the stamps, so version 4 wins over version 3 whatever the stamps say.
      std::string a = readWhole(candidate).substr(0, 36), b = readWhole(u.mapName).substr(0, 36);
      for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
          if (static_cast<signed char>(b[i]) > static_cast<signed char>(a[i]))
            candidate = u.mapName;
          break;
        }
    }
  }
  // As named, then its file name here, then beside each input object.
  std::vector<std::string> tries{candidate, fileBase(candidate)};
  for (const OBMapUnit &u : units)
    tries.push_back(folderOf(u.objectName) + fileBase(candidate));
  std::string found;
  for (const std::string &path : tries)
    if (isMapFile(path)) {
      found = path;
      break;
    }
  if (found.empty()) {
    // Only the last path tried is named; the list has at least two entries, so back() is valid.
    CMMessage::putMessage(2412, tries.back().c_str());
    return 0;
  }
  std::string bytes = readWhole(found);
  if (bytes.empty()) {
    CMMessage::putMessage(2414, found.c_str());
    return 0;
  }
  // After a failure bm_old may hold part of a map, so its contents count only while bm_readState
  // is 1.
  if (!parse(bytes, bm_old)) {
    // A disabled map holds no tables: the link goes on without map checks.
    if (bm_old.mode == 0)
      CMMessage::putMessage(2415, found.c_str());
    return 0;
  }
  // The name as the units give it is kept, not the path where the map was found, because
  // outputRecompileFile compares it with the units' names.
  bm_mapName = candidate;
  // Another version only draws a message. Loading goes on, and the questions that depend on a
  // newer block test the version themselves.
  if (bm_old.version != 4)
    CMMessage::putMessage(2417, found.c_str());
  bm_readState = 1;
  return 1;
}

// Runs once, so the records keep the addresses of the first call. Base kinds are copied into the
// records, which is why checkBaseAreas fills bm_baseAreas first. A record's position here plus one
// is the section number used throughout the map.
void OBMapManageBinary::registerSection() {
  if (bm_registered)
    return;
  bm_registered = true;
  bm_sections.clear();
  std::vector<const OBStartManage *> groups;
  for (const auto &g : bm_frame.model().startList.groups())
    groups.push_back(g.get());
  // Groups starting at the same address keep the model's order, so section numbers do not depend
  // on how the sort treats ties. The pointers are copied, which leaves the model's list untouched.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const OBStartManage *a, const OBStartManage *b) { return a->start < b->start; });
  auto executable = [](const OBSectionBase *s) {
    return s && s->sb_type == 1 && (s->sb_flags & 4);
  };
  for (const OBStartManage *g : groups) {
    // The code starts anew with each group. For data1, data2, text, data3 the codes are FOLLOWS,
    // ENDS, FREE, FREE. Only text gets ownAttribute; data3 is free merely because it comes after
    // text, and checkKind reports that case as 3.
    uint8_t code = CODE_ENDS;
    for (size_t i = 0; i < g->entries.size(); ++i) {
      checkInterrupt();
      OBSection *s = g->entries[i]->section;
      if (!s)
        continue;
      Section record;
      if (executable(s) || executable(s->sb_ramPartner) || executable(s->sb_romPartner)) {
        code = CODE_FREE;
        record.ownAttribute = true;
      } else if (code != CODE_FREE) {
        // Only the entry directly behind counts, judged by its ROM partner when it has one. An
        // entry without a section counts as no neighbour.
        const OBSection *next = i + 1 < g->entries.size() ? g->entries[i + 1]->section : nullptr;
        const OBSectionBase *nextSide = next && next->sb_romPartner ? next->sb_romPartner : next;
        code = next && !executable(nextSide) ? CODE_FOLLOWS : CODE_ENDS;
      }
      uint64_t address = s->sb_address;
      bool fits = address <= 0xFFFFFFFFu;
      // The size test comes first because address + 0 - 1 would wrap for an empty section at
      // address 0. A section that merely ends beyond 32 bits is reported and still recorded; one
      // that starts there gets no record, as the field cannot hold its address.
      if (code != CODE_FREE && (!fits || (s->sb_size && address + s->sb_size - 1 > 0xFFFFFFFFu)))
        CMMessage::putMessage(3100, s->getName());
      if (!fits)
        continue;
      record.name = s->getName() ? s->getName() : "";
      record.address = static_cast<uint32_t>(address);
      record.size = s->sb_size;
      record.code = code;
      record.attributes = static_cast<uint8_t>(s->sb_flags & 7);
      record.overlay = g->overlayGroup ? 1 : 0;
      auto base = bm_baseAreas.find(s);
      record.base = base == bm_baseAreas.end() || bm_frame.mf_machine != 173 ? 0 : base->second;
      bm_sections.push_back(record);
    }
  }
}

// Looks the section up by name, so with equal names the first record answers. A section without a
// record is an internal error, hence registerSection must have run.
const OBMapManageBinary::Section &OBMapManageBinary::findBMSectionNode(const OBSection *section) {
  if (!section)
    CM_INTERNAL_ERROR(7819, "Parameter is null", "findBMSectionNode");
  const char *name = section->getName() ? section->getName() : "";
  for (const Section &s : bm_sections)
    if (s.name == name)
      return s;
  CM_INTERNAL_ERROR(7820, "OBBMSection Hash is not correct", "findBMSectionNode");
}

// tops holds the sections for base kinds 1 to 3 at index kind - 1, with null for none. The areas
// are entered before registerSection copies them into the records, and the status callback needs
// those records. emplace keeps the lower kind when one section serves two.
void OBMapManageBinary::checkBaseAreas(OBSection *const tops[3]) {
  if (bm_frame.mf_machine != 173 || !bm_frame.commands()[CD_MAP].isSpecified())
    return;
  OBModel &model = bm_frame.model();
  if (!model.symbols.topSymbol(1) && !model.symbols.topSymbol(2) && !model.symbols.topSymbol(3))
    return;
  for (int kind = 1; kind <= 3; ++kind)
    if (tops[kind - 1])
      bm_baseAreas.emplace(tops[kind - 1], static_cast<uint8_t>(kind));
  registerSection();
  auto status = [this](const OBSection *s) { return findBMSectionNode(s).code; };
  // All three kinds are checked before any is adjusted, so a disabled map leaves the start list
  // without adjustment. handleMap later writes only a header in that case.
  for (int kind = 1; kind <= 3; ++kind)
    if (tops[kind - 1] && model.startList.checkMapDisableWithBase(kind, tops[kind - 1], status))
      bm_disabled = true;
  if (bm_disabled)
    return;
  for (int kind = 1; kind <= 3; ++kind)
    if (tops[kind - 1])
      model.startList.adjustBaseMergine(kind, tops[kind - 1], status);
}

// Takes a copy of the piece's names at the time of the call, together with the value that
// checkDivideAddressOneBefore looks up in the next link.
void obRegisterDivideNode(const OBSectionSub *piece, uint32_t value) {
  if (!piece)
    CM_INTERNAL_ERROR(7814, "Parameter is Null ", "OBBMDivide::registerDivideNode()");
  OBBMDivide node = pieceDivide(piece);
  node.value = value;
  divideNodes().push_back(node);
}

void obKeepMapRecords(const OTTables &tables, const std::vector<CMPosition> &unitModules) {
  // One record per symbol in the tables; a symbol kept again (a second optimise run of the
  // link) takes the later record.
  std::vector<KeptRecord> batch;
  batch.reserve(tables.symbols.size());
  auto keep = [&batch](const OBSymbol *s, const OTSymOpt &o) {
    OBMapSymbolRecord r;
    r.typeName = o.typeName();
    r.baseName = o.baseName();
    r.access = o.access;
    r.attr = o.attr;
    batch.emplace_back(s, r);
  };
  for (const auto &entry : tables.symbols)
    keep(entry.first, entry.second);
  tables.symbols.forEachLight(keep);
  // Must stay the order keptRecord searches by. The key is the symbol object's address, so the
  // symbols have to stay in place until buildTables has run.
  auto byAddress = [](const KeptRecord &a, const KeptRecord &b) {
    return std::less<const OBSymbol *>()(a.first, b.first);
  };
  std::sort(batch.begin(), batch.end(), byAddress);
  std::vector<KeptRecord> &records = symbolRecords();
  if (records.empty()) {
    records.swap(batch);
  } else {
    // Both lists are sorted, so one pass merges them. Older keys 10, 20, 30 and batch keys 20, 25
    // give 10, the batch's 20, 25 and 30: an older record with an equal key is stepped over in
    // favour of the new one.
    std::vector<KeptRecord> merged;
    merged.reserve(records.size() + batch.size());
    auto older = records.begin();
    for (const KeptRecord &r : batch) {
      for (; older != records.end() && byAddress(*older, r); ++older)
        merged.push_back(*older);
      if (older != records.end() && older->first == r.first)
        ++older;
      merged.push_back(r);
    }
    merged.insert(merged.end(), older, records.end());
    records.swap(merged);
  }
  // units and unitModules run in parallel, and the shorter one sets the limit. The first name
  // found for a module stays, also over repeated calls.
  for (size_t i = 0; i < unitModules.size() && i < tables.units.size(); ++i)
    if (tables.units[i].secondName && !moduleSecondNames().count(unitModules[i]))
      moduleSecondNames()[unitModules[i]] = tables.units[i].secondName;
}

void obAddDeleteSymbolInfo(const OBSymbol *symbol) {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(7816, "Illegal pointer", "addDeleteSymbolInfo()");
  // The two bits select global data objects by the ELF info byte: 0x11, a global object, passes,
  // while 0x12, a global function, does not. mayRemoveSymbol tests the same bits, so what is
  // recorded here is what the next link asks about.
  if (symbol && (symbol->sy_info & 0x10) && (symbol->sy_info & 0x01) &&
      frame->commands()[CD_MAP].isSpecified())
    deletedNames().push_back(symbol->getName() ? symbol->getName() : "");
}

int obMayRemoveSymbol(uint8_t info, const char *name) {
  CMMainFrame *frame = CMMainFrame::current();
  // Without a running frame there is no map to consult, and the removal is allowed.
  return frame ? frame->binaryMap().mayRemoveSymbol(info, name) : 1;
}

void obClearMapRecords() {
  // Swapping with an empty vector gives the memory back, which clear() would not do for this large
  // array.
  std::vector<KeptRecord>().swap(symbolRecords());
  moduleSecondNames().clear();
  deletedNames().clear();
  divideNodes().clear();
}

void obClearDivideNodes() {
  divideNodes().clear();
}

// Numbers start at 1, and 0 means no section. They are positions in bm_sections and are written
// into the map, so the order of the records must not change once symbols have been numbered.
uint32_t OBMapManageBinary::sectionNumber(const char *name) const {
  if (!name)
    return 0;
  for (size_t i = 0; i < bm_sections.size(); ++i)
    if (bm_sections[i].name == name)
      return static_cast<uint32_t>(i + 1);
  return 0;
}

// 2 for no section, the section's code (3 for a free one that is free only by the run it
// is in), 0 for a section that is not registered.
uint8_t OBMapManageBinary::checkKind(uint32_t number) const {
  if (number == 0)
    return 2;
  if (number > bm_sections.size())
    return 0;
  const Section &s = bm_sections[number - 1];
  // 2 tells compareSymbols to leave the value alone, and 3 to compare offsets within the section.
  // CODE_FREE is also 2, so symbols in executable sections are treated like those without a
  // section.
  return s.code == CODE_FREE && !s.ownAttribute ? 3 : s.code;
}

// A new name goes to the end, and that order matters because compareFileStatics pairs files of two
// links by position. Use the returned reference before asking for another file, as an addition may
// move the records.
OBMapManageBinary::File &OBMapManageBinary::fileRecord(const char *name) {
  for (File &f : bm_files)
    if (f.name == name)
      return f;
  bm_files.push_back(File());
  bm_files.back().name = name;
  return bm_files.back();
}

// The file's function record of that name, made (and entered in its sorted places) when
// the file lists none yet.
uint32_t OBMapManageBinary::functionRecord(File &file, const std::string &name, uint32_t value,
                                           uint32_t section) {
  // A name already listed in the file keeps the value and section of its first call; later
  // arguments are ignored.
  for (uint32_t index : file.functions)
    if (bm_functions[index].name == name)
      return index;
  uint32_t index = static_cast<uint32_t>(bm_functions.size());
  // The record must exist before the two insertions, because their key reads bm_functions at this
  // index. The ordered lists hold indexes, so sorting them never moves the records themselves.
  bm_functions.push_back(Function{name, value, section, {}});
  auto key = [this](uint32_t i) { return std::make_pair(bm_functions[i].section, bm_functions[i].value); };
  insertSorted(bm_functionOrder, index, key);
  insertSorted(file.functions, index, key);
  return index;
}

// Walks the model's symbol list rather than the kept records, which are ordered by pointer: file
// order would otherwise vary with memory layout and upset the pairing by position in the next
// link.
void OBMapManageBinary::buildFileRecords() {
  bm_files.clear();
  OBModel &model = bm_frame.model();
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBMapSymbolRecord *r = keptRecord(OBSymbolList::at(p));
    if (r && r->typeName)
      fileRecord(r->typeName);
  }
}

// The sections, the functions, then the data symbols.
void OBMapManageBinary::buildTables() {
  // Files come first to fix their order, and sections before any symbol, because numberOf needs
  // the section numbers. Functions go before data so that a function already has its address when
  // its local variables are attached.
  buildFileRecords();
  registerSection();
  bm_globals.clear();
  bm_functions.clear();
  bm_functionOrder.clear();
  OBModel &model = bm_frame.model();
  // Gives 0 for absolute symbols, for those with a nonzero section kind, for those without a
  // piece, and for a section without a record.
  auto numberOf = [&](const OBSymbol *s) {
    const OBSectionSub *piece =
        s->sy_shndx == SHN_ABS || s->sy_sectionKind != 0 ? nullptr : OBSectionSubList::at(s->sy_piece);
    const OBSection *section = piece ? piece->getSection() : nullptr;
    return sectionNumber(section ? section->getName() : nullptr);
  };
  auto defined = [](const OBSymbol *s) { return s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON; };
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    // Deleted symbols and those whose value does not fit in the map's 32-bit field are left out,
    // and this pass takes functions only.
    if (!s || s->isDeleted() || s->sy_sectionKind == 1 || s->value64() >> 32 ||
        (s->getType() != STT_FUNC && s->getType() != STT_ENTRY_POINT))
      continue;
    const OBMapSymbolRecord *r = keptRecord(s);
    auto unit = moduleSecondNames().find(s->sy_module);
    // Functions are filed under their module's second name, so one in a module without such a name
    // is left out, as is one the optimiser made.
    if (!r || r->madeByOptimiser || unit == moduleSecondNames().end())
      continue;
    Symbol entry{s->getName(), static_cast<uint32_t>(s->value64()), numberOf(s)};
    File &file = fileRecord(unit->second);
    if (s->getBinding() == STB_GLOBAL && defined(s)) {
      functionRecord(file, entry.name, entry.value, entry.section);
      insertSorted(bm_globals, entry, symbolKey);
    } else if (s->sy_piece) {
      functionRecord(file, entry.name, entry.value, entry.section);
      insertSorted(file.statics, entry, symbolKey);
    }
  }
  for (CMPosition p = model.symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    if (!s || s->isDeleted() || (s->sy_status & OB_SYM_LOCALIZED) || s->sy_sectionKind == 1 ||
        s->value64() >> 32)
      continue;
    Symbol entry{s->getName(), static_cast<uint32_t>(s->value64()), 0};
    if (s->getBinding() == STB_LOCAL && s->getType() == STT_OBJECT) {
      const OBMapSymbolRecord *r = keptRecord(s);
      if (!r || !r->typeName)
        continue;
      entry.section = numberOf(s);
      File &file = fileRecord(r->typeName);
      // A variable with these access and attribute bits belongs to the function its base name
      // gives; other local objects become statics of the file. Without a base name, an unnamed
      // function with section 0 and value 0 collects them, and it is stored as 0xFFFFFFFF in the
      // map.
      if ((r->access & 2) && (r->attr & OT_SYM_VARIABLE)) {
        uint32_t f = functionRecord(file, r->baseName ? r->baseName : "", 0, 0);
        insertSorted(bm_functions[f].locals, entry, symbolKey);
      } else {
        insertSorted(file.statics, entry, symbolKey);
      }
    } else if (s->getBinding() == STB_GLOBAL && defined(s) && s->getType() != STT_FUNC &&
               s->getType() != STT_ENTRY_POINT) {
      entry.section = numberOf(s);
      insertSorted(bm_globals, entry, symbolKey);
    }
  }
  // Lets handleMap reuse the tables that compareWithMapfile has already built.
  bm_built = true;
}

// Writes header, globals, file directory, sections, file records, function tables, strings,
// deleted names, divisions and last the block directory. Blocks refer to each other by file
// offset, so the sizes of the early ones are worked out before any is joined. parse relies on this
// order.
std::string OBMapManageBinary::serialize(const std::string &creation, const std::string &base) const {
  std::string strings;
  std::string lastName;
  uint32_t lastOffset = 0;
  bool any = false;
  // Only a name equal to the one just written is shared; an equal name further back is stored
  // again. The order of calls therefore decides the contents of the string table.
  auto name = [&](const std::string &text) {
    if (any && text == lastName)
      return lastOffset;
    lastOffset = static_cast<uint32_t>(strings.size());
    lastName = text;
    any = true;
    strings.append(text).push_back('\0');
    return lastOffset;
  };
  auto putSymbols = [&](std::string &out, const std::vector<Symbol> &symbols) {
    put32(out, static_cast<uint32_t>(symbols.size()));
    for (const Symbol &s : symbols) {
      put32(out, name(s.name));
      put32(out, s.value);
      put32(out, s.section);
    }
  };
  uint32_t n1 = static_cast<uint32_t>(bm_globals.size());
  uint32_t nf = static_cast<uint32_t>(bm_files.size());
  // 36 header bytes, two block offsets and the two counts make 52. With 2 globals and 1 file the
  // section block starts at 52 + 24 + 8 = 84.
  uint32_t headerSize = 52 + 12 * n1 + 8 * nf;
  uint32_t sectionSize = 4 + 12 * static_cast<uint32_t>(bm_sections.size());
  uint32_t fileSize = 0;
  // Per file, two counts take 8 bytes, each static 12 and each function 8. This must match what is
  // written below, or the function offsets point to the wrong places.
  for (const File &f : bm_files)
    fileSize += 8 + 12 * static_cast<uint32_t>(f.statics.size()) + 8 * static_cast<uint32_t>(f.functions.size());
  std::string sections;
  put32(sections, static_cast<uint32_t>(bm_sections.size()));
  for (const Section &s : bm_sections) {
    put32(sections, name(s.name));
    put32(sections, s.address);
    sections.push_back(static_cast<char>(s.code));
    sections.push_back(static_cast<char>(s.attributes));
    sections.push_back(static_cast<char>(s.overlay));
    sections.push_back(static_cast<char>(s.base));
  }
  // Each function record learns its offset from its place in the function block.
  std::vector<uint32_t> functionOffset(bm_functions.size());
  std::string functions;
  // Function tables are made before the file records, which store these offsets. Their order is by
  // section and value, not by index.
  for (uint32_t index : bm_functionOrder) {
    functionOffset[index] = headerSize + sectionSize + fileSize + static_cast<uint32_t>(functions.size());
    putSymbols(functions, bm_functions[index].locals);
  }
  std::vector<uint32_t> fileOffset;
  std::string files;
  for (const File &f : bm_files) {
    fileOffset.push_back(headerSize + sectionSize + static_cast<uint32_t>(files.size()));
    putSymbols(files, f.statics);
    put32(files, static_cast<uint32_t>(f.functions.size()));
    for (uint32_t index : f.functions) {
      const std::string &text = bm_functions[index].name;
      put32(files, text.empty() ? 0xFFFFFFFFu : name(text));
      put32(files, functionOffset[index]);
    }
  }
  std::string out("\x7F" "MAP\x01\x04\x00\x00", 8);
  out.append(creation).append(base);
  put32(out, 0); // string table block, set below
  put32(out, headerSize);
  putSymbols(out, bm_globals);
  put32(out, nf);
  for (size_t i = 0; i < bm_files.size(); ++i) {
    put32(out, name(bm_files[i].name));
    put32(out, fileOffset[i]);
  }
  out.append(sections).append(files).append(functions);
  // Division records reuse any equal name of the whole table.
  auto anyName = [&](const std::string &text) {
    // Steps from string to string and compares whole ones, so the tail of a longer name is not
    // taken for a match. Each string ends in a zero byte, so the find succeeds.
    for (size_t at = 0; at < strings.size();) {
      size_t end = strings.find('\0', at);
      if (strings.compare(at, end - at, text) == 0)
        return static_cast<uint32_t>(at);
      at = end + 1;
    }
    uint32_t offset = static_cast<uint32_t>(strings.size());
    strings.append(text).push_back('\0');
    return offset;
  };
  // Deleted names and divisions still add strings, so both are built in buffers of their own
  // before the string table is appended.
  std::string deleted;
  put32(deleted, static_cast<uint32_t>(deletedNames().size()));
  for (const std::string &d : deletedNames())
    put32(deleted, name(d));
  std::string divisions;
  put32(divisions, static_cast<uint32_t>(divideNodes().size()));
  for (const OBBMDivide &d : divideNodes()) {
    put32(divisions, anyName(d.section));
    put32(divisions, anyName(d.module));
    put32(divisions, d.library.empty() ? 0xFFFFFFFFu : anyName(d.library));
    // The flag byte and three zero bytes fill one word, which makes the record 24 bytes: three
    // names, this word, the index and the value.
    divisions.push_back(static_cast<char>(d.multiModule ? 1 : 0));
    divisions.append(3, '\0');
    put32(divisions, d.index);
    put32(divisions, d.value);
  }
  // out now ends where the string block begins, so its size is the offset that the placeholder at
  // byte 36 was waiting for.
  set32(out, 36, static_cast<uint32_t>(out.size()));
  put32(out, static_cast<uint32_t>(strings.size()));
  out.append(strings);
  uint32_t deletedAt = static_cast<uint32_t>(out.size());
  out.append(deleted);
  uint32_t divisionAt = static_cast<uint32_t>(out.size());
  out.append(divisions);
  // Pairs of block kind and offset. The globals are at 44 and the file count at 48 + 12 * n1,
  // which is 72 for 2 globals.
  const uint32_t directory[4][2] = {{1, 44}, {2, 48 + 12 * n1}, {3, deletedAt}, {5, divisionAt}};
  for (const auto &e : directory) {
    put32(out, e[0]);
    put32(out, e[1]);
  }
  // The entry count is the last word because parse starts from the end of the file. It must agree
  // with the number of rows above.
  put32(out, 4);
  return out;
}

// The first output file names the result, or else the first input file, with the extension
// exchanged.
std::string OBMapManageBinary::outputName(const char *extension) const {
  const CDCommandTree &c = bm_frame.commands();
  CMString name(c.output().firstFileName());
  if (name.isEmpty() && c.input().getCount())
    name = c.input().files().front().fileName;
  changeExtension(name, extension);
  return name.str();
}

// Returns 1 also when there is nothing to do, and 0 only when the map could not be written.
int OBMapManageBinary::handleMap() {
  if (bm_frame.mf_machine != 36 && bm_frame.mf_machine != 173)
    return 1;
  const CDBuiltinCommand &option = bm_frame.commands()[CD_MAP];
  if (!option.isSpecified())
    return 1;
  if (!bm_built && !bm_disabled)
    buildTables();
  char creation[15] = {};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // The stamp is exactly 14 digits with the year first, so comparing two stamps as text compares
  // their times.
  if (!localtime_r(&now, &local) || std::strftime(creation, sizeof creation, "%Y%m%d%H%M%S", &local) != 14)
    CM_INTERNAL_ERROR(7821, "function strftime() failed", "createHeader");
  // The base stamp of a map that still holds; a fresh one after a mismatch.
  std::string base = bm_readState == 1 && !bm_mismatch ? bm_old.base : std::string(creation, 14);
  std::string name = option.lastValue() && *option.lastValue() ? option.lastValue() : outputName("bls");
  if (bm_disabled) {
    // The header alone, mode 1: the compiler must not rely on this layout.
    std::string header("\x7F" "MAP\x01\x04\x01\x00", 8);
    header.append(creation, 14).append(base);
    if (!ioStageOutputFile(name, header))
      return 0;
    CMMessage::putMessage(1430);
    return 1;
  }
  std::string bytes = serialize(std::string(creation, 14), base);
  // After a difference the new map is the link's result even though the link fails.
  if (!bm_mismatch)
    return ioStageOutputFile(name, bytes);
  if (!platform::writeFileAtomically(name, bytes)) {
    // errno is read straight after the failed write, before another call can change it. A full
    // disk or an I/O error gets its own message.
    CMMessage::putMessage(errno == ENOSPC || errno == EIO ? 3302 : 3300, name.c_str());
    return 0;
  }
  return 1;
}

// The pairing walk of two tables; test(i, j) gives 0 match, 1 mismatch, 2 skip.
template <class Test>
static bool pairingWalk(size_t newCount, size_t oldCount,
                        const std::function<bool(size_t, size_t)> &sameName, Test test) {
  // nN and nO are running counts: passing over an extra entry on the longer side raises the other
  // count until both agree. New A, X, B against old A, B: A matches, X is passed over and both
  // counts become 3, then B meets B.
  size_t nN = newCount, nO = oldCount, i = 0, j = 0;
  size_t bound = std::min(nN, nO);
  for (size_t step = 0; step < bound; ++step) {
    if (i >= newCount || j >= oldCount)
      break;
    // While the counts differ, unequal names mean an extra entry. Once they agree, every pair goes
    // to the test, which judges the names itself. Entries beyond the bound are not tested.
    if (nN == nO || sameName(i, j)) {
      int r = test(i, j);
      if (r == 1)
        return false;
      if (r == 0) {
        ++i;
        ++j;
        continue;
      }
    }
    if (bound < nN) {
      ++i;
      ++bound;
      ++nO;
    } else if (bound < nO) {
      ++j;
      ++bound;
      ++nN;
    } else {
      ++i;
      ++j;
    }
  }
  return true;
}

// The pairing walk of a symbol table of the new map against the old one (section numbers
// of the old entries refer to the old section block).
bool OBMapManageBinary::compareSymbols(const std::vector<Symbol> &n, const std::vector<Symbol> &o,
                                       bool dollarNames) {
  auto oldSection = [&](uint32_t number) -> const Section * {
    return number && number <= bm_old.sections.size() ? &bm_old.sections[number - 1] : nullptr;
  };
  // A section with overlay value 2 on either side excuses a different value, though not a
  // different name.
  auto excused = [&](const Symbol &a, const Symbol &b) {
    const Section *os = oldSection(b.section);
    const Section *ns = a.section && a.section <= bm_sections.size() ? &bm_sections[a.section - 1] : nullptr;
    return (os && os->overlay == 2) || (ns && ns->overlay == 2);
  };
  auto same = [dollarNames](const std::string &a, const std::string &b) {
    return dollarNames ? sameDollarName(a, b) : a == b;
  };
  return pairingWalk(n.size(), o.size(), [&](size_t i, size_t j) { return same(n[i].name, o[j].name); },
                     [&](size_t i, size_t j) {
                       const Symbol &a = n[i], &b = o[j];
                       uint8_t k = checkKind(a.section);
                       bool sameName = same(a.name, b.name);
                       // The value does not matter here, and an unequal name asks the walk to pass
                       // over the pair instead of failing.
                       if (k == 2)
                         return sameName ? 0 : 2;
                       bool differs;
                       if (k == 3) {
                         // The section as a whole may have moved, so offsets are compared: new
                         // 0x1208 in a section at 0x1200 and old 0x1108 in one at 0x1100 both give
                         // 8 and match.
                         uint32_t newBase = a.section ? bm_sections[a.section - 1].address : 0;
                         const Section *os = oldSection(b.section);
                         differs = a.value - newBase != b.value - (os ? os->address : 0);
                       } else {
                         differs = a.value != b.value;
                       }
                       if ((differs && !excused(a, b)) || !sameName) {
                         bm_mismatchName = a.name;
                         return 1;
                       }
                       return 0;
                     });
}

bool OBMapManageBinary::compareGlobals() {
  return compareSymbols(bm_globals, bm_old.globals, false);
}

// File records pair by position; the extra statics of new files count when their section
// is checked. The function totals of both maps are counted on the way.
bool OBMapManageBinary::compareFileStatics() {
  size_t pairs = std::min(bm_files.size(), bm_old.files.size());
  // compareFunctionStatics works with these totals, so this comparison has to finish before that
  // one starts.
  bm_newFunctionTotal = bm_oldFunctionTotal = 0;
  for (size_t i = 0; i < pairs; ++i) {
    if (!compareSymbols(bm_files[i].statics, bm_old.files[i].statics, false))
      return false;
    bm_newFunctionTotal += static_cast<uint32_t>(bm_files[i].functions.size());
    bm_oldFunctionTotal += static_cast<uint32_t>(bm_old.files[i].functionNames.size());
  }
  for (size_t i = pairs; i < bm_files.size(); ++i) {
    for (const Symbol &s : bm_files[i].statics)
      if (s.section != 0 && checkKind(s.section) != 2) {
        bm_mismatchName = s.name;
        return false;
      }
    bm_newFunctionTotal += static_cast<uint32_t>(bm_files[i].functions.size());
  }
  for (size_t i = pairs; i < bm_old.files.size(); ++i)
    bm_oldFunctionTotal += static_cast<uint32_t>(bm_old.files[i].functionNames.size());
  return true;
}

// Pairs the new functions in address order with the old records in file order, which is the same
// order because serialize wrote them that way. Only the variables are compared; the function names
// serve to choose the message.
bool OBMapManageBinary::compareFunctionStatics() {
  std::vector<std::string> oldNames;
  for (const File &f : bm_old.files)
    oldNames.insert(oldNames.end(), f.functionNames.begin(), f.functionNames.end());
  uint32_t newTotal = bm_newFunctionTotal, oldTotal = bm_oldFunctionTotal;
  size_t pairs = std::min(newTotal, oldTotal);
  size_t newRecord = 0, oldRecord = 0, newIndex = 0, oldIndex = 0;
  for (size_t p = 0; p < pairs; ++p) {
    checkInterrupt();
    if (newRecord >= bm_functionOrder.size() || oldRecord >= bm_old.functions.size())
      break;
    const std::vector<Symbol> &nv = bm_functions[bm_functionOrder[newRecord]].locals;
    const std::vector<Symbol> &ov = bm_old.functions[oldRecord].locals;
    size_t nN = nv.size(), nO = ov.size();
    // An old function without variables is passed over when the old map has more functions.
    // Raising newTotal and pairs makes up for the step used: totals of 2 and 3 with 2 pairs become
    // 3 and 3 with 3 pairs.
    if (newTotal < oldTotal && nN != nO && nO == 0) {
      ++oldRecord;
      ++newTotal;
      ++pairs;
      continue;
    }
    if (!compareSymbols(nv, ov, true))
      return false;
    // The walk ignores surplus entries, so the extra new variables are examined here. One in a
    // section whose layout is checked is a difference, even though the old map has no counterpart.
    if (nO < nN) {
      for (size_t v = nO; v < nN; ++v)
        if (nv[v].section != 0 && checkKind(nv[v].section) != 2) {
          const std::string *newName = newIndex < bm_functionOrder.size()
                                           ? &bm_functions[bm_functionOrder[newIndex]].name
                                           : nullptr;
          if (newName && oldIndex < oldNames.size() && oldNames[oldIndex] != *newName) {
            bm_mismatchMessage = 2416;
            bm_mismatchName = *newName;
          } else {
            bm_mismatchName = nv[v].name;
          }
          return false;
        }
      ++newIndex;
    } else {
      ++oldIndex;
      if (nN >= nO)
        ++newIndex;
    }
    ++newRecord;
    ++oldRecord;
  }
  return true;
}

bool OBMapManageBinary::compareSections() {
  const std::vector<Section> &n = bm_sections, &o = bm_old.sections;
  return pairingWalk(n.size(), o.size(), [&](size_t i, size_t j) { return n[i].name == o[j].name; },
                     [&](size_t i, size_t j) {
                       const Section &a = n[i], &b = o[j];
                       // Only fixed sections with contents must keep their address. Free or empty
                       // ones are matched by name, or passed over. The size comes from the new
                       // record, since the map file stores none.
                       if (a.code != CODE_FREE && a.size != 0) {
                         if (a.address != b.address || a.name != b.name) {
                           bm_mismatchName = a.name;
                           return 1;
                         }
                         return 0;
                       }
                       return a.name == b.name ? 0 : 2;
                     });
}

int OBMapManageBinary::compareWithMapfile() {
  int form = bm_frame.commands().form().getValue();
  if (form != 0 && form != 4 && form != 5 && form != 6)
    return 1;
  if (!readMapfile())
    return 1;
  buildTables();
  // The comparisons stop at the first difference, whose name is the one reported. Their order
  // matters as well, because the file comparison supplies the totals for the functions.
  if (compareGlobals() && compareFileStatics() && compareFunctionStatics() && compareSections())
    return 1;
  // From here on handleMap gives the new map a fresh base stamp and writes it directly instead of
  // staging it.
  bm_mismatch = true;
  outputRecompileFile();
  return 0;
}

// Prints nothing without a mismatch. The name is decoded for the user only at this point; the
// comparisons work on the names as stored.
void OBMapManageBinary::reportMapMismatch() {
  if (bm_mismatch)
    CMMessage::putMessage(bm_mismatchMessage,
                          decodeSymbolName(bm_mismatchName.c_str(), bm_frame.mf_language).c_str());
}

// The objects compiled with another map, or with this map at its base stamp or before
// (those assumed the layout that no longer holds).
int OBMapManageBinary::outputRecompileFile() {
  std::string text;
  for (const OBMapUnit &u : obMapUnits())
    if (!u.objectName.empty() && (u.mapName != bm_mapName || u.stamp <= bm_old.base))
      text.append(u.objectName).append("\n");
  std::string name = outputName("bld");
  if (!platform::writeFileAtomically(name, text)) {
    CMMessage::putMessage(3300, name.c_str());
    return 0;
  }
  return 1;
}

// Gives the code the section had in the former map, or 255 when there is no usable map, the map
// has no sections or the name is not among them.
uint8_t OBMapManageBinary::checkSectionContinuous(const char *section) {
  if (!section)
    CM_INTERNAL_ERROR(7814, "Parameter is NULL", "OBMapManageBinary::checkSectionContinuous");
  if (bm_codeState == 0)
    bm_codeState = !readMapfile(true) ? 3 : bm_old.sections.empty() ? 2 : 1;
  if (bm_codeState != 1)
    return 255;
  for (const Section &s : bm_old.sections)
    if (s.name == section)
      return s.code;
  return 255;
}

// The map's division records: state 1 loaded, 2 none in the map, 3 no usable map (or one
// older than the division block).
bool OBMapManageBinary::dividesLoaded() {
  if (bm_divideState == 0) {
    if (!readMapfile(true) || bm_old.version <= 3)
      bm_divideState = 3;
    else
      bm_divideState = bm_old.divisions.empty() ? 2 : 1;
  }
  return bm_divideState == 1;
}

int OBMapManageBinary::checkDividePointOneBefore(const OBSectionSub *piece) {
  if (!piece)
    CM_INTERNAL_ERROR(7814, "parameter is null", "checkDividePointOneBefore");
  // Without a usable map every point is accepted; a map that has no divisions accepts none.
  if (!dividesLoaded())
    return bm_divideState == 3 ? 1 : 0;
  OBBMDivide mine = pieceDivide(piece);
  std::string key = divideKey(mine.section, mine.module, mine.library);
  // The index counts only for modules with a container. The recorded value plays no part here.
  for (const OBBMDivide &d : bm_old.divisions)
    if (divideKey(d.section, d.module, d.library) == key && d.multiModule == mine.multiModule &&
        (!d.multiModule || d.index == mine.index))
      return 1;
  return 0;
}

int OBMapManageBinary::checkDivideAddressOneBefore(const OBSectionSub *piece, uint32_t value) {
  if (!piece)
    CM_INTERNAL_ERROR(7814, "Parameter is Null ", "checkDivideAddressOneBefore()");
  if (bm_frame.model().sections.pieces().getCount() == 0)
    CM_INTERNAL_ERROR(7818, "OBSectionSub table is not correct ", "checkDivideAddressOneBefore()");
  // The answers are the reverse of those in checkDividePointOneBefore: 0 without a usable map, 1
  // when the map has no divisions.
  if (!dividesLoaded())
    return bm_divideState == 3 ? 0 : 1;
  const OBBMDivide *record = nullptr;
  for (const OBBMDivide &d : bm_old.divisions)
    if (d.value == value) {
      record = &d;
      break;
    }
  if (!record)
    return 1;
  // The piece of this link that the record names.
  for (CMPosition p = bm_frame.model().sections.pieces().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    auto *current = static_cast<const OBSectionSub *>(p->data);
    if (!current)
      continue;
    OBBMDivide c = pieceDivide(current);
    // The record is matched to a piece of this link by its names, and the result is 1 when the
    // given piece lies below that piece. If no piece matches, the function ends with 0.
    if (c.section == record->section && c.module == record->module && c.library == record->library &&
        c.multiModule == record->multiModule && (!c.multiModule || c.index == record->index))
      return piece->sb_address < current->sb_address ? 1 : 0;
  }
  return 0;
}

int OBMapManageBinary::isDeletedInMap(const char *name) {
  if (bm_deletedState == 0) {
    // A map of version 1 or older counts as no usable map (state 3), which is kept apart from a
    // map that lists no deleted names (state 2) because mayRemoveSymbol treats the two
    // differently.
    if (!readMapfile(false) || bm_old.version <= 1)
      bm_deletedState = 3;
    else
      bm_deletedState = !bm_old.hasDeleted || bm_old.deleted.empty() ? 2 : 1;
  }
  return bm_deletedState == 1 && name &&
         std::find(bm_old.deleted.begin(), bm_old.deleted.end(), name) != bm_old.deleted.end();
}

int OBMapManageBinary::mayRemoveSymbol(uint8_t info, const char *name) {
  bool globalObject = (info & 0x10) && (info & 0x01);
  // isDeletedInMap must be called before bm_deletedState is tested, since the first call sets it.
  // A global object (0x11) may go only if the former link removed it too or there is no usable
  // map; a global function (0x12) may go regardless.
  if (globalObject && !isDeletedInMap(name) && bm_deletedState != 3)
    return 0;
  return 1;
}
