/*
 * Holds a whole device file in memory and, for each record kind, a list of offsets into it;
 * records are decoded only when asked for. parse checks the header and chooses by version between
 * two directory formats, whose parsers check that each table they note lies inside the file. The
 * query methods rely on that and do no bounds checks of their own on record contents. Pointers
 * they hand out lead into the reader's buffer and end with the next parse or with the reader.
 */
#include "DF/DFDeviceFileReader.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A flag and not a counter: the destructor of any reader clears it, even if another reader were
// still alive.
bool s_readerExists = false;

// The tag is what the directory search compares, and the size is the step from one record of a
// kind to the next. The array is indexed by enumerator, so a new kind needs its row at the same
// position.
struct KindInfo {
  const char *tag;
  uint32_t size;
};

// Tags and record sizes in the order of the Kind enumeration.
const KindInfo kindInfo[DFDeviceFileReader::KindCount] = {
    {"SN", 40}, {"VN", 24}, {"VI", 24}, {"MI", 16}, {"S6", 20}, {"S3", 60},
    {"E3", 60}, {"ES", 40}, {"V2", 40}, {"V3", 40}, {"CG", 80}, {"SD", 16},
    {"DM", 16}, {"GD", 60}, {"EV", 8},  {"OD", 8},  {"HTI", 12}, {"SNI", 48},
    {"SNIHT", 8}, {"IRN", 44}, {"IRNHT", 12}, {"MAP", 16}, {"OBI", 36}, {"CORE", 16},
    {"FPU", 4},
};

// The directory follows the header directly, so each size is also the offset of the first
// directory entry.
const uint32_t headerSize = 80;
const uint32_t oldHeaderSize = 96;

} // namespace

DFDeviceFileReader::DFDeviceFileReader(Build build) : df_build(build) { s_readerExists = true; }

DFDeviceFileReader::~DFDeviceFileReader() { s_readerExists = false; }

bool DFDeviceFileReader::exists() { return s_readerExists; }

bool DFDeviceFileReader::readFile(const char *name) {
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(name, "rb"), std::fclose);
  if (!file)
    return fail(CannotOpen);
  struct stat st;
  // Opening a directory for reading can succeed on POSIX systems, so the file type is tested too.
  // The size is meaningful only for a regular file.
  if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
    return fail(CannotOpen);
  // Offsets in the file are 32 bits: a larger file cannot be read whole.
  if (static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFu)
    return fail(Truncated);
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  // An empty file skips the read and goes on to parse, which reports it as Truncated.
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    return fail(Truncated);
  return parse(bytes.data(), bytes.size());
}

bool DFDeviceFileReader::parse(const uint8_t *data, size_t size) {
  // The old offsets belong to the previous buffer and must go before the bytes are replaced. A
  // failure further down can leave some kinds loaded and others empty.
  for (auto &list : df_records)
    list.clear();
  df_bytes.assign(data, data + size);
  df_oldLayout = false;
  if (size == 0)
    return fail(Truncated);
  // Tested before the header length, so a single byte 0x1B is NotDeviceFile while a single byte
  // 0x1A is Truncated. The empty case has to come first, since this reads data[0].
  if (data[0] != 0x1A)
    return fail(NotDeviceFile);
  if (size < headerSize)
    return fail(Truncated);
  df_series = data[36];
  df_version = dfGet2(data + 38);
  df_commonMagic = dfGet2(data + 48);
  df_instructionSet = data[50];
  if (df_version == 531)
    return fail(BadVersion);
  // Version 529 goes to the old parser, 530 and 532 to the new one. Either parser fails only for
  // tables that do not fit or are refused, and both cases become Truncated.
  if (!(df_version < 530 ? parseOld() : parseNew()))
    return fail(Truncated);
  df_status = Loaded;
  return true;
}

bool DFDeviceFileReader::loadRecords(Kind kind, uint32_t offset, uint32_t number) {
  // The sum is taken in 64 bits. Offset 0xFFFFFFF0 with two 40-byte records would wrap to 0x40 in
  // 32 bits and pass the test. With no records, the offset itself must still not exceed the file
  // size.
  uint64_t end = uint64_t(offset) + uint64_t(number) * kindInfo[kind].size;
  if (end > df_bytes.size())
    return false;
  for (uint32_t n = 0; n < number; ++n)
    df_records[kind].push_back(offset + n * kindInfo[kind].size);
  return true;
}

bool DFDeviceFileReader::parseNew() {
  const uint8_t *data = df_bytes.data();
  uint32_t entries = dfGet2(data + 76);
  if (headerSize + uint64_t(entries) * 12 > df_bytes.size())
    return false;
  // The assembler's build stops at "CG", which works only while the linker's own kinds stand
  // behind it in the enumeration.
  int last = df_build == Build::Linker ? OD : CG;
  for (int kind = SN; kind <= last; ++kind) {
    // "E3" and "ES" may have several directory entries, whose records are joined in directory
    // order. For the other kinds only the first entry counts.
    bool every = kind == E3 || kind == ES;
    for (uint32_t e = 0; e < entries; ++e) {
      // An entry is 12 bytes: tag at 0, record count at 2, offset of the records at 4.
      const uint8_t *entry = data + headerSize + e * 12;
      if (std::memcmp(entry, kindInfo[kind].tag, 2) != 0)
        continue;
      if (!loadRecords(static_cast<Kind>(kind), dfGet4(entry + 4), dfGet2(entry + 2)))
        return false;
      if (!every)
        break;
    }
  }
  // The bit entries of each short SFR record follow at their own offset.
  for (uint32_t at : df_records[SN]) {
    const uint8_t *r = data + at;
    // Ten bit entries at offset 1000 need a file of at least 1040 bytes. A record with no bit
    // entries still needs an offset within the file.
    if (dfGet4(r + 36) + uint64_t(dfGet2(r + 24)) * 4 > df_bytes.size())
      return false;
  }
  return true;
}

bool DFDeviceFileReader::parseOld() {
  // Set before the checks, so oldLayout tells the format even of a file that is then refused. The
  // build plays no part in this layout: both read all its kinds.
  df_oldLayout = true;
  const uint8_t *data = df_bytes.data();
  if (df_bytes.size() < oldHeaderSize)
    return false;
  uint32_t entries = dfGet2(data + 84);
  if (oldHeaderSize + uint64_t(entries) * 16 > df_bytes.size())
    return false;
  for (int kind = HTI; kind <= FPU; ++kind) {
    for (uint32_t e = 0; e < entries; ++e) {
      const uint8_t *entry = data + oldHeaderSize + e * 16;
      // The whole name is compared, because "SNI" is also the beginning of "SNIHT".
      if (nameAt(entry, 7) != kindInfo[kind].tag)
        continue;
      uint32_t number = dfGet4(entry + 8);
      // More than one "OBI" record refuses the file, whatever its offset.
      if (kind == OBI && number > 1)
        return false;
      if (!loadRecords(static_cast<Kind>(kind), dfGet4(entry + 12), number))
        return false;
      break;
    }
  }
  return true;
}

// A name that fills its field has no terminator, so maxLength ends it. The caller must have that
// many bytes at p.
std::string DFDeviceFileReader::nameAt(const uint8_t *p, size_t maxLength) const {
  size_t n = 0;
  while (n < maxLength && p[n])
    ++n;
  return std::string(reinterpret_cast<const char *>(p), n);
}

// The index must be below vectorCount. With three "VN" and two "V2" records, index 4 is the second
// "V2" and index 5 the first "V3". "VN" keeps a 16-bit value with the kind at byte 18; the other
// two keep 32 bits with the kind at byte 20.
DFDeviceFileReader::Vector DFDeviceFileReader::vector(size_t index) const {
  Vector v;
  if (index < count(VN)) {
    const uint8_t *r = record(VN, index);
    v.name = nameAt(r, 15);
    v.value = dfGet2(r + 16);
    v.kind = r[18];
    return v;
  }
  index -= count(VN);
  Kind kind = index < count(V2) ? V2 : V3;
  const uint8_t *r = record(kind, kind == V2 ? index : index - count(V2));
  v.name = nameAt(r, 15);
  v.value = dfGet4(r + 16);
  v.kind = r[20];
  return v;
}

// On failure value is left as it was, so callers may read it only after true.
bool DFDeviceFileReader::findVector(const char *name, uint32_t &value) const {
  for (size_t i = 0, n = vectorCount(); i < n; ++i) {
    Vector v = vector(i);
    if (v.name == name) {
      value = v.value;
      return true;
    }
  }
  return false;
}

// The index runs on across the kinds: after two "SN" and two "S3" records, the first "E3" is 4.
// Unlike findSymbol, this compares the name as given and finds hidden registers too. The old
// layout has none of these kinds and gives -1.
long DFDeviceFileReader::findSfr(const char *name) const {
  long index = 0;
  for (Kind kind : {SN, S3, E3, ES})
    for (size_t n = 0; n < count(kind); ++n, ++index)
      if (nameAt(record(kind, n), 16) == name)
        return index;
  return -1;
}

uint16_t DFDeviceFileReader::headerWord(size_t at) const {
  return df_bytes.size() >= at + 2 ? dfGet2(df_bytes.data() + at) : 0;
}

std::string DFDeviceFileReader::deviceName() const {
  // The name field runs to the directory count (76) or, in the old layout, to 84.
  size_t end = df_oldLayout ? 84 : 76;
  if (df_bytes.size() < end)
    return std::string();
  return nameAt(df_bytes.data() + 68, end - 68);
}

size_t DFDeviceFileReader::registerSymbolCount() const {
  if (df_oldLayout)
    return count(SNI);
  return count(SN) + count(S3) + count(E3) + count(ES);
}

DFDeviceFileReader::RegisterSymbol DFDeviceFileReader::registerSymbol(size_t number) const {
  RegisterSymbol s{};
  if (df_oldLayout) {
    const uint8_t *r = record(SNI, number);
    return RegisterSymbol{r, r[32], r[33], dfGet2(r + 34), 3, dfGet4(r + 36)};
  }
  static const Kind kinds[] = {SN, S3, E3, ES};
  static const uint8_t addressKinds[] = {0, 1, 2, 4};
  for (int k = 0; k < 4; ++k) {
    // Skipping a kind takes its count off the number, so what remains indexes the next kind. With
    // two "SN" records, number 3 becomes record 1 of "S3". A number past the end leaves s zeroed,
    // with a null record.
    if (number >= count(kinds[k])) {
      number -= count(kinds[k]);
      continue;
    }
    const uint8_t *r = record(kinds[k], number);
    s.record = r;
    s.attribute = r[16];
    s.flags = r[17];
    s.type = dfGet2(r + 20);
    s.addressKind = addressKinds[k];
    switch (kinds[k]) {
    case SN:
      s.rawAddress = dfGet2(r + 22) & 0xFFFu;
      break;
    case ES:
      s.rawAddress = dfGet2(r + 22);
      break;
    default:
      s.rawAddress = dfGet4(r + 24);
      break;
    }
    break;
  }
  return s;
}

long DFDeviceFileReader::findSymbol(const char *name) const {
  if (!name || !*name)
    return -1;
  std::string wanted(name);
  for (char &c : wanted)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t nameLength = df_oldLayout ? 32 : 16;
  for (size_t n = 0, total = registerSymbolCount(); n < total; ++n) {
    RegisterSymbol s = registerSymbol(n);
    // The first match ends the search even when it is hidden; a later visible register of the same
    // name is not found. Only the wanted name is raised to upper case, the names in the file are
    // compared as stored.
    if (nameAt(s.record, nameLength) == wanted)
      return (s.flags & 0x10) ? -1 : static_cast<long>(n);
  }
  return -1;
}

DFMemoryInfo DFDeviceFileReader::area(size_t n) const {
  const uint8_t *r = record(df_oldLayout ? MAP : MI, n);
  return DFMemoryInfo{dfGet4(r), dfGet4(r + 4), dfGet2(r + 8), dfGet2(r + 10)};
}

// The kind is compared with all 16 bits, so 0x21 does not find an area of 0x8021. A result of 0
// can also be a real start address.
uint32_t DFDeviceFileReader::areaStartOfKind(uint16_t kind) const {
  for (size_t n = 0, total = areaCount(); n < total; ++n)
    if (area(n).area == kind)
      return area(n).start;
  return 0;
}

uint32_t DFDeviceFileReader::areaEndOfKind(uint16_t kind) const {
  for (size_t n = 0, total = areaCount(); n < total; ++n)
    if (area(n).area == kind)
      return area(n).end;
  return 0;
}

uint32_t DFDeviceFileReader::registerBase() const {
  return df_oldLayout ? 0 : areaStartOfKind(16);
}

uint32_t DFDeviceFileReader::mirrorBase() const {
  if (df_oldLayout || count(S6) == 0)
    return 0;
  const uint8_t *r = record(S6, 0);
  // With value 0x0A, mask 0x06 and shift 12, the masked 0x02 becomes 0x2000. A shift count of 32
  // or more is held at 32, which is defined for 64 bits and leaves 0 after the cast.
  uint64_t shifted = uint64_t(dfGet4(r) & dfGet4(r + 4)) << (r[8] < 32 ? r[8] : 32);
  return static_cast<uint32_t>(shifted);
}

uint32_t DFDeviceFileReader::mirrorMask() const {
  if (df_oldLayout || count(S6) == 0)
    return 0;
  uint8_t shift = record(S6, 0)[8];
  // Shifting a 32-bit 1 by 32 or more is undefined in C++, so such counts give the full mask
  // directly. A shift of 12 gives 0xFFF, a shift of 0 gives 0.
  return shift >= 32 ? 0xFFFFFFFFu : (1u << shift) - 1;
}

uint32_t DFDeviceFileReader::mirrorRangeStart() const {
  return df_oldLayout ? 0 : areaStartOfKind(0x8021);
}

uint32_t DFDeviceFileReader::mirrorRangeEnd() const {
  return df_oldLayout ? 0 : areaEndOfKind(0x8021);
}
