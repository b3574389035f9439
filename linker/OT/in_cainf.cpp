/*
 * Cuts a "$iop" section into units, reads each unit's block directory and applies the load-time
 * blocks to pieces, sections and the CPU managers. in_splitUnits comes first and yields the units;
 * in_setIopAtLoadObject then fills an OTBlockTable from the directory and passes it to one handler
 * after another. The handlers take block positions from that table without checking them against
 * the information again, so the table must have gone through the bounds checks first.
 * in_readHeaderAndDirectory builds the same table with a full header check, while
 * in_readDirectoryQuietly reports trouble by returning nothing instead of stopping the link.
 */
#include "OT/in_cainf.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBObject.h"
#include "OB/OBSection.h"
#include "OB/OBSectionCpuManage.h"
#include "OT/ex_dump.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t headerSize = 16;
// An entry uses ten bytes: a marker, the id, a four-byte offset and a four-byte size. Longer
// entries are accepted, because the directory is stepped through by its own entrySize.
constexpr uint32_t entryMinimum = 10;

// The terminating NUL must lie between index and the end of the table, so that callers can use the
// result as a C string. In the eight bytes "ab\0cdefg", index 0 gives "ab", while index 3 gives
// null because no NUL follows it.
const char *nameIn(const uint8_t *table, uint32_t size, uint32_t index) {
  if (!table || index >= size || !std::memchr(table + index, 0, size - index))
    return nullptr;
  return reinterpret_cast<const char *>(table + index);
}

[[noreturn]] void formatError(const char *text, const OTUnit &unit) {
  CM_INTERNAL_ERROR(8008, text, unit.name.c_str());
  // Tells the compiler that the macro does not come back, as noreturn promises; callers go on to
  // read data that is valid only if the failed check ended the run.
  __builtin_unreachable();
}

[[noreturn]] void directoryError(const char *text, const OTUnit &unit) {
  CM_INTERNAL_ERROR(8009, text, unit.name.c_str());
  __builtin_unreachable();
}

const char *const endContradiction =
    "IOP information block head position and the termination position contradict.";

// One directory entry: its id must be known (3004 names the module), its block must end
// above its start and inside the information.
void decodeEntry(const OTUnit &unit, const uint8_t *entry, const char *display, uint8_t &id,
                 uint32_t &offset, uint32_t &size) {
  // The marker in byte 0 is not looked at here; in_readHeaderAndDirectory tests it before calling.
  id = entry[1];
  offset = in_be4(entry + 2);
  size = in_be4(entry + 6);
  if (!in_isKnownBlock(id))
    CMMessage::putMessage(3004, display);
  // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits
  // and pass. Size 0 has to be refused as well, since OTBlockTable::has takes it to mean that the
  // block is absent.
  if (size == 0 || uint64_t(offset) + size > unit.info.size())
    directoryError(endContradiction, unit);
}

// The directory must lie inside the information, with entries of at least 10 bytes.
void checkDirectoryPlace(const OTUnit &unit, const OTBlockTable &t) {
  // Both the product and the sum are formed in 64 bits, so a huge directoryCount cannot wrap round
  // to a small end position.
  if (t.entrySize < entryMinimum ||
      uint64_t(t.directoryOffset) + uint64_t(t.directoryCount) * t.entrySize > unit.info.size())
    directoryError("Illegal: termination position of the IOP information.", unit);
}

void readHeader(const OTUnit &unit, OTBlockTable &t, uint8_t &version, uint8_t &language) {
  const OTUnitInfo &info = unit.info;
  // This test must come first, because the reads below reach up to byte 15.
  if (info.size() < headerSize)
    formatError("Illegal: minimum size of addition information header", unit);
  const uint8_t *p = info.data();
  t.entrySize = in_be2(p + 6);
  t.directoryOffset = in_be4(p + 8);
  t.directoryCount = in_be4(p + 12);
  if (std::memcmp(p, "\x7FOPT", 4) != 0)
    formatError("Illegal IOP Format(Bad Magic Number)", unit);
  // Versions 0 to 2 are refused; 3 and above are accepted.
  if (p[4] <= 2)
    formatError("version number in the IOP header part is unjust.", unit);
  version = p[4];
  if (p[5] < 1 || p[5] > 6)
    formatError("Illegal Language of IOP information header part.", unit);
  language = p[5];
}
} // namespace

bool in_isKnownBlock(uint8_t id) {
  static const uint8_t ids[] = {0x00, 0x01, 0x03, 0x11, 0x13, 0x30, 0x31, 0x32, 0x33, 0x36,
                                0x37, 0x40, 0x43, 0x44, 0x45, 0x48, 0x49, 0x4A, 0x4E, 0x4F,
                                0x51, 0x52, 0x53, 0x54, 0x55, 0x61, 0x74, 0x75, 0x76, 0x78,
                                0x79, 0xC3, 0xC5, 0xC6, 0xD0, 0xD1, 0xE2};
  // The search goes by length, not by a terminator, because 0x00 is itself a known id.
  return std::memchr(ids, id, sizeof ids) != nullptr;
}

// Units are appended to the vector as they are read, so after a false return it still holds the
// entries that came before the bad one.
bool in_splitUnits(const uint8_t *section, uint32_t size, int byteOrder,
                   const OTNameTables &names, std::vector<OTUnit> &units) {
  uint32_t at = 0;
  // Each accepted entry ends within the section, so at never passes size and the subtraction
  // cannot wrap. A tail of fewer than 12 bytes ends the loop and still counts as success.
  while (size - at >= 12) {
    checkInterrupt();
    const uint8_t *p = section + at;
    uint32_t entrySize = cm_get4(p, byteOrder);
    uint32_t count = cm_get2(p + 10, byteOrder);
    // An entry has a 12-byte head, then count records of 12 bytes, then the information. With
    // count 2 the first 36 bytes are taken, so an entry of 100 bytes leaves 64 for the
    // information; an entry of 36 leaves it empty.
    if (entrySize == 0 || uint64_t(at) + entrySize > size || 12 + 12ull * count > entrySize)
      return false;
    OTUnit unit;
    const char *name = nameIn(names.strtab, names.strtabSize, cm_get4(p + 4, byteOrder));
    unit.name = name ? name : "";
    unit.optimizeKind = static_cast<uint16_t>(cm_get2(p + 8, byteOrder));
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t *r = p + 12 + 12 * i;
      // Section names are looked up in shstrtab, whereas the unit's own name comes from strtab. An
      // index that does not resolve becomes an empty name and the record is kept.
      const char *sect = nameIn(names.shstrtab, names.shstrtabSize, cm_get4(r, byteOrder));
      unit.sections.push_back({sect ? sect : "", cm_get4(r + 4, byteOrder), cm_get4(r + 8, byteOrder)});
    }
    unit.info.view(p + 12 + 12 * count, entrySize - 12 - 12 * count);
    units.push_back(std::move(unit));
    at += entrySize;
  }
  return true;
}

namespace {
// The trace of a load-time reader ("OPT_SETUP" 2141, 2143, 2149): its name, where its block
// lies in the information, and the block's bytes. True when the trace is on.
bool traceLoadBlock(const OTUnit &unit, const OTBlockTable &t, uint8_t id) {
  int number = id == IOP_BASE_SYMBOL ? 2141 : id == IOP_RELOCATION_ATTRIBUTE ? 2143 : 2149;
  // The callers trace before they check the block's form, so a block that is then refused has
  // already been dumped.
  if (!ex_investigate("OPT_SETUP", number))
    return false;
  const char *reader = id == IOP_BASE_SYMBOL ? "in_setBaseSymbolArrangeSectionInfo_0x36"
                       : id == IOP_RELOCATION_ATTRIBUTE
                           ? "in_setRelocationAttributeInformation_0x37"
                           : "in_setCfiFunctionListInformation_0x4F";
  std::printf("%s():IOP Dump\n", reader);
  std::printf("IOP:Information_Offset = %#x Information_Size = %#x\n", t.offset[id], t.size[id]);
  ex_Hex_Dump(unit.info.data() + t.offset[id], t.size[id]);
  return true;
}

// The section line of a traced reader: the piece the unit's section links to, or 0.
void traceSection(const char *name, const OTUnit &unit, const OBSectionSub *piece) {
  std::printf("section %s obj file %s POSITION %#x\n", name ? name : "", unit.name.c_str(),
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(piece)));
}

// Byte-order regions of the unit's pieces; a section declared little- and big-endian as a
// whole, or in ranges, stops the link (F3111).
void in_setEndianInformation(const OTUnit &unit, const OTBlockTable &t, const char *display,
                             const OTLoadContext &context) {
  const uint8_t *p = unit.info.data() + t.offset[IOP_ENDIAN];
  uint32_t size = t.size[IOP_ENDIAN];
  // A record is 13 bytes: name index, offset and range size of four bytes each, then one byte for
  // the order.
  if (size % 13)
    directoryError("IOP: Illegal Endian Addition Information :Format!", unit);
  for (uint32_t at = 0; at < size; at += 13) {
    checkInterrupt();
    const char *name = in_stringAt(unit, t, in_be4(p + at));
    // pieceOf is tested because calling an empty std::function throws. Records whose section has
    // no piece here are passed over without a message.
    OBSectionSub *piece = name && context.pieceOf ? context.pieceOf(name) : nullptr;
    if (!piece || !piece->getSection())
      continue;
    uint32_t rangeSize = in_be4(p + at + 8);
    // Only 1 means little-endian; any other byte is taken as big.
    uint8_t order = p[at + 12] == 1 ? 1 : 2;
    if (OBObject *code = piece->ss_contents.get()) {
      uint32_t offset = in_be4(p + at + 4);
      // The record's offset counts from the unit's own contribution to the section, so the start
      // of that contribution is added: 0x10 in a contribution at 0x40 becomes 0x50. The first
      // contribution of that name is used.
      for (const OTUnit::Contribution &c : unit.sections)
        if (c.section == name) {
          offset += c.offset;
          break;
        }
      uint8_t kind = code->getKind();
      // Once the code is mixed its kind is left alone, and further records only add ranges to it.
      if (kind != OB_ENDIAN_MIX) {
        // Big-endian data inside VT code of a big-endian output keeps its order in ranges.
        bool vtBigCode = OBObject::outputMachine == 173 && OBObject::outputEncoding == 2 &&
                         piece->isInstructions();
        uint8_t k = vtBigCode && kind == OB_ENDIAN_LITTLE && order == 2 ? OB_ENDIAN_MIX : order;
        code->setKind(k);
        // The whole code is first laid out as one little-endian range, so bytes that no big-endian
        // record covers stay little-endian.
        if (k == OB_ENDIAN_MIX)
          code->setEndianList(0, code->getSize(), OB_ENDIAN_LITTLE);
      }
      // Ranges exist only where the whole code has one already (not for code read later).
      if (code->endianRanges())
        code->setEndianList(offset, rangeSize, order);
    }
    OBSection *section = piece->getSection();
    // Whole-section records (range size 0) and ranged records each have their own slot, where 0
    // means not yet set. A conflict is found only within one slot: a little-endian section with a
    // big-endian range passes, two whole-section records that differ do not.
    uint8_t &sort = rangeSize == 0 ? section->sc_vtOrderEmpty : section->sc_vtOrderFirst;
    if (sort == 0) {
      sort = order;
    } else if (sort != order) {
      CMMessage::putMessage(3111, order == 1 ? "Little" : "Big", display);
      continue;
    }
    // A ranged record overrides the section's order, while a whole-section record only fills an
    // empty one. Little for the whole section followed by a big-endian range leaves 2.
    if (section->sc_vtOrder == 0 || rangeSize != 0)
      section->sc_vtOrder = order;
  }
}

// Relocation attributes of the unit's ZM16 pieces.
void in_setRelocationAttributeInformation(const OTUnit &unit, const OTBlockTable &t,
                                          const OTLoadContext &context) {
  const uint8_t *p = unit.info.data() + t.offset[IOP_RELOCATION_ATTRIBUTE];
  uint32_t size = t.size[IOP_RELOCATION_ATTRIBUTE];
  bool trace = traceLoadBlock(unit, t, IOP_RELOCATION_ATTRIBUTE);
  if (size % 12)
    directoryError("IOP: Illegal Relocation Attribute Information : Format!", unit);
  for (uint32_t at = 0; at < size; at += 12) {
    checkInterrupt();
    const uint8_t *e = p + at;
    uint8_t a = e[4];
    // Kinds 18 and 19 are kept only when the output has dspMemoryArea set; otherwise both are
    // stored as 6.
    if (!context.dspMemoryArea && (a == 18 || a == 19))
      a = 6;
    const char *name = in_stringAt(unit, t, in_be4(e));
    OBSectionSub *found = name && context.pieceOf ? context.pieceOf(name) : nullptr;
    if (trace)
      traceSection(name, unit, found);
    // The cast gives null both for a missing piece and for one of another family, so a single test
    // covers the two cases. The trace above still lists such records.
    auto *piece = dynamic_cast<OBSectionSubZM16 *>(found);
    if (!piece)
      continue;
    piece->sz_attributeKind = a;
    piece->sz_related1 = e[5];
    piece->sz_related2 = e[6];
    piece->sz_related3 = e[7];
    piece->sz_borderCode = e[8];
  }
}

// The arrangement of the unit's QK500 pieces around the base symbols.
void in_setBaseSymbolArrangeSectionInfo(const OTUnit &unit, const OTBlockTable &t,
                                        const OTLoadContext &context) {
  const uint8_t *p = unit.info.data() + t.offset[IOP_BASE_SYMBOL];
  bool trace = traceLoadBlock(unit, t, IOP_BASE_SYMBOL);
  if (t.size[IOP_BASE_SYMBOL] % 16)
    directoryError("IOP: Illegal Base Symbol Information : Format!", unit);
  for (uint32_t at = 0; at + 16 <= t.size[IOP_BASE_SYMBOL]; at += 16) {
    checkInterrupt();
    const uint8_t *e = p + at;
    uint8_t c = e[5];
    // Codes 0 to 5 are kept, 0xFE becomes 6, 0xFF becomes 7 and 0xFD becomes 8; anything else,
    // such as 0x09, falls back to 0.
    uint8_t d = c <= 5 ? c : c == 0xFD ? 8 : c == 0xFE ? 6 : c == 0xFF ? 7 : 0;
    const char *name = in_stringAt(unit, t, in_be4(e));
    OBSectionSub *found = name && context.pieceOf ? context.pieceOf(name) : nullptr;
    if (trace)
      traceSection(name, unit, found);
    auto *piece = dynamic_cast<OBSectionSubQK500 *>(found);
    if (!piece)
      continue;
    piece->sq_arrangementKind = e[4];
    piece->sq_subKind = d;
    if (e[4] == 2 && d == 1) {
      piece->sq_baseSymbol = 1;
      // sq_exclusive also acts as a latch: a piece that several records name is counted once in
      // the manager.
      if (e[6] == 0 && !piece->sq_exclusive) {
        piece->sq_exclusive = 1;
        obSectionSubCpuManageQK500().countPiece();
      }
    }
  }
}

// The ZM16 mirror and register ranges; another range in a later unit is F3130.
void in_setRangeInformation(const OTUnit &unit, const OTBlockTable &t, uint8_t id) {
  bool mirror = id == IOP_MIRROR_RANGE;
  // The block must be exactly 12 bytes, although only the two addresses in its first eight are
  // read.
  if (t.size[id] != 12)
    directoryError(mirror ? "IOP: Illegal Mirror Range Information : Format!"
                          : "IOP: Illegal Register Range Information : Format!",
                   unit);
  const uint8_t *p = unit.info.data() + t.offset[id];
  OBSectionCpuManageZM16 &manager = obSectionCpuManageZM16();
  if (mirror)
    manager.setMirrorRangeAddress(in_be4(p), in_be4(p + 4), unit.name.c_str());
  else
    manager.setRegisterRangeAddress(in_be4(p), in_be4(p + 4), unit.name.c_str());
}

// The formats of the load-time blocks whose effects belong to other families' code.
void checkLoadTimeFormats(const OTUnit &unit, const OTBlockTable &t) {
  if (t.has(IOP_JUMP_TABLE)) {
    const uint8_t *p = unit.info.data() + t.offset[IOP_JUMP_TABLE];
    uint32_t size = t.size[IOP_JUMP_TABLE];
    for (uint32_t at = 0; at < size;) {
      checkInterrupt();
      // Each table has an 8-byte head, with its row count in bytes 4 to 7, followed by 12-byte
      // rows. The remaining length is tested before the count is read, and the product is taken in
      // 64 bits; after that the 32-bit step below is exact, for example 44 bytes for 3 rows.
      if (size - at < 8 || uint64_t(in_be4(p + at + 4)) * 12 > size - at - 8)
        directoryError("IOP: Illegal Jump table Information : Format!", unit);
      at += 8 + in_be4(p + at + 4) * 12;
    }
  }
  if (t.has(IOP_DEVICE_FILE) && t.size[IOP_DEVICE_FILE] != 8)
    directoryError("IOP: Illegal Device File Information : Format!", unit);
}

// The CFI list's form; the manager reads its items when the link asks for the table.
void checkCfiFunctionList(const OTUnit &unit, const OTBlockTable &t) {
  traceLoadBlock(unit, t, IOP_CFI_FUNCTIONS);
  uint32_t size = t.size[IOP_CFI_FUNCTIONS];
  const uint8_t *p = unit.info.data() + t.offset[IOP_CFI_FUNCTIONS];
  // The first word is the number of items, and the block must be exactly that long: 2 items need 4
  // + 2 * 12 = 28 bytes. The test for 4 bytes comes first so that the count itself can be read.
  if (size < 4 || uint64_t(in_be4(p)) * 12 + 4 != size)
    directoryError("IOP: Illegal CFI Function List Information : Format!", unit);
}
} // namespace

int in_setIopAtLoadObject(const OTUnit &unit, const char *display, int libraryOutput,
                          const OTLoadContext &context) {
  // The result 0 means that there was nothing to do; a unit that was read returns its language, 1
  // to 6.
  if (libraryOutput || unit.info.empty())
    return 0;
  const OTUnitInfo &info = unit.info;
  // The language is the only header field this pass reads.
  if (info.size() < 6 || info[5] < 1 || info[5] > 6)
    formatError("Illegal Language of IOP information header part.", unit);
  uint8_t language = info[5];
  OTBlockTable t;
  // Information of 6 to 15 bytes passes the language test but leaves the directory count at 0, so
  // it ends in the error for the missing String block below.
  if (info.size() >= headerSize) {
    t.entrySize = in_be2(info.data() + 6);
    t.directoryOffset = in_be4(info.data() + 8);
    t.directoryCount = in_be4(info.data() + 12);
  }
  bool stringSeen = false;
  if (t.directoryCount) {
    checkDirectoryPlace(unit, t);
    for (uint32_t k = 0; k < t.directoryCount; ++k) {
      checkInterrupt();
      uint8_t id;
      uint32_t offset, size;
      decodeEntry(unit, info.data() + t.directoryOffset + uint64_t(k) * t.entrySize, display,
                  id, offset, size);
      stringSeen |= id == IOP_STRING;
      t.offset[id] = offset;
      t.size[id] = size;
    }
  }
  // The handlers resolve section names through the String block, and the directory may list it
  // last, so they run only after the whole directory has been read.
  if (!stringSeen)
    directoryError("Can not found IOP information block(string)", unit);
  if (t.has(IOP_ENDIAN))
    in_setEndianInformation(unit, t, display, context);
  checkLoadTimeFormats(unit, t);
  if (t.has(IOP_BASE_SYMBOL))
    in_setBaseSymbolArrangeSectionInfo(unit, t, context);
  if (t.has(IOP_MIRROR_RANGE))
    in_setRangeInformation(unit, t, IOP_MIRROR_RANGE);
  if (t.has(IOP_RELOCATION_ATTRIBUTE))
    in_setRelocationAttributeInformation(unit, t, context);
  if (t.has(IOP_REGISTER_RANGE))
    in_setRangeInformation(unit, t, IOP_REGISTER_RANGE);
  if (t.has(IOP_CFI_FUNCTIONS))
    checkCfiFunctionList(unit, t);
  return language;
}

OTBlockTable in_readHeaderAndDirectory(const OTUnit &unit, const char *display, uint8_t &version,
                                       uint8_t &language) {
  OTBlockTable t;
  readHeader(unit, t, version, language);
  // An empty directory is no error here, unlike in the load-time pass; has() is then false for
  // every id, and version and language are already set.
  if (t.directoryCount == 0)
    return t;
  checkDirectoryPlace(unit, t);
  for (uint32_t k = 0; k < t.directoryCount; ++k) {
    checkInterrupt();
    const uint8_t *entry = unit.info.data() + t.directoryOffset + uint64_t(k) * t.entrySize;
    if (entry[0] != 0xFF)
      formatError("IOP information block header value (0xFF) is unjust.", unit);
    uint8_t id;
    uint32_t offset, size;
    decodeEntry(unit, entry, display, id, offset, size);
    t.offset[id] = offset;
    t.size[id] = size;
  }
  return t;
}

const char *in_stringAt(const OTUnit &unit, const OTBlockTable &t, uint32_t index) {
  if (!t.has(IOP_STRING))
    return nullptr;
  return nameIn(unit.info.data() + t.offset[IOP_STRING], t.size[IOP_STRING], index);
}

// Besides the size and the magic number only the bounds are checked: version, language, markers
// and unknown ids pass without complaint.
std::optional<OTBlockTable> in_readDirectoryQuietly(const OTUnit &unit) {
  const OTUnitInfo &info = unit.info;
  std::optional<OTBlockTable> table;
  if (info.size() < headerSize || std::memcmp(info.data(), "\x7FOPT", 4) != 0)
    return table;
  OTBlockTable &t = table.emplace();
  t.entrySize = in_be2(info.data() + 6);
  t.directoryOffset = in_be4(info.data() + 8);
  t.directoryCount = in_be4(info.data() + 12);
  if (t.entrySize < entryMinimum ||
      uint64_t(t.directoryOffset) + uint64_t(t.directoryCount) * t.entrySize > info.size()) {
    table.reset();
    return table;
  }
  for (uint32_t k = 0; k < t.directoryCount; ++k) {
    const uint8_t *entry = info.data() + t.directoryOffset + uint64_t(k) * t.entrySize;
    uint32_t offset = in_be4(entry + 2), size = in_be4(entry + 6);
    if (size == 0 || uint64_t(offset) + size > info.size()) {
      // One bad entry discards the whole table, so the caller never gets one that is partly
      // filled.
      table.reset();
      return table;
    }
    // The id is a single byte and the arrays have 256 places, so even an unknown id stays inside
    // them.
    t.offset[entry[1]] = offset;
    t.size[entry[1]] = size;
  }
  return table;
}

// The block holds eight bytes, of which the first four are the index of the name. An unreadable
// directory, a missing block, one of another size and a name that does not resolve all give the
// same empty string.
std::string in_getDeviceFileName(const OTUnit &unit) {
  std::optional<OTBlockTable> t = in_readDirectoryQuietly(unit);
  if (!t || !t->has(IOP_DEVICE_FILE) || t->size[IOP_DEVICE_FILE] != 8)
    return "";
  const char *name = in_stringAt(unit, *t, in_be4(unit.info.data() + t->offset[IOP_DEVICE_FILE]));
  return name ? name : "";
}
