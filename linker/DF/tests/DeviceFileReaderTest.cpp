// The device-file reader itself, in the builds of both programs: the load status of damaged
// files, the register symbols and their lookup, the memory areas and the derived values.
#include "../../tests/DeviceFileBuilder.h"

#include "DF/DFDeviceFileReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Build = DFDeviceFileReader::Build;

// The result of parse is dropped on purpose, since the status says more. Each call makes a fresh
// reader, so no earlier outcome can show through.
DFDeviceFileReader::LoadStatus statusOf(const std::string &bytes, Build build) {
  DFDeviceFileReader reader(build);
  reader.parse(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  return reader.loadStatus();
}

// Lays out one register record as the reader decodes it: name at 0, attribute at 16, flags at 17,
// type at 20. The address goes in little-endian at addressAt, with width bytes. The name must stay
// within 16 bytes, or the attribute would overwrite it.
std::vector<uint8_t> sfr(size_t size, const char *name, uint8_t attribute, uint8_t flags,
                         uint16_t type, size_t addressAt, uint32_t address, size_t width) {
  std::vector<uint8_t> r(size, 0);
  for (size_t i = 0; name[i]; ++i)
    r[i] = static_cast<uint8_t>(name[i]);
  r[16] = attribute;
  r[17] = flags;
  r[20] = static_cast<uint8_t>(type);
  r[21] = static_cast<uint8_t>(type >> 8);
  for (size_t i = 0; i < width; ++i)
    r[addressAt + i] = static_cast<uint8_t>(address >> (8 * i));
  return r;
}

// The common device of these tests. Its registers are numbered 0 and 1 for "SN", 2 and 3 for "S3",
// 4 for "E3" and 5 for "ES". "P0" appears in two sections and kind 16 in two areas, so that the
// tests can tell which one a search returns.
DeviceFileBuilder registersAndAreas() {
  DeviceFileBuilder d;
  d.addRecord("SN", sfr(40, "P0", 1, 0, 4, 22, 0xF123, 2));
  d.addRecord("SN", sfr(40, "HID", 0, 0x10, 4, 22, 0x10, 2));
  d.addRecord("S3", sfr(60, "ADM", 2, 0, 4, 24, 0x12345678, 4));
  d.addRecord("S3", sfr(60, "P0", 3, 0, 0, 24, 0x99, 4));
  d.addRecord("E3", sfr(60, "EX1", 0, 0, 0, 24, 0xABCDEF, 4));
  d.addRecord("ES", sfr(40, "ES1", 0, 0, 0, 22, 0x0F0F, 2));
  d.addMemory(0x100, 0x1FF, 16, 7);
  d.addMemory(0x200, 0x2FF, 16);
  d.addMemory(0xF0000, 0xFFFFF, 0x8021);
  // S6: value 0x0F, mask 0x0C, shift 16.
  d.addRecord("S6", DeviceFileBuilder::record(20, {{0, 0x0F}, {4, 0x0C}, {8, 16}}));
  return d;
}

} // namespace

// Takes one good file of each layout and damages it in one way per case, so the status can be
// traced to that damage.
TEST(DeviceFileReader, LoadStatusNamesWhatIsWrongWithAFile) {
  std::string good = registersAndAreas().bytes();
  std::string v531 = good;
  // 531 is 0x213, so the little-endian version field gets 0x13 and then 0x02.
  v531[38] = 531 & 0xFF;
  v531[39] = 531 >> 8;
  DeviceFileBuilder twoObi;
  twoObi.version = 529;
  std::string old = twoObi.oldLayoutBytes();
  std::string obi = old;
  // In the old layout the directory starts at byte 96: the section name comes first, and the
  // record count begins 8 bytes further on, at 104. The parser refuses the count before it looks
  // at the offset.
  std::memcpy(&obi[96], "OBI\0", 4);
  obi[104] = 2; // two "OBI" records
  // The cuts sit just past the limits: 79 bytes is one short of the header, 85 holds the header
  // but not the first 12-byte directory entry, and one byte off the end leaves a table incomplete.
  struct {
    const char *title;
    std::string bytes;
    DFDeviceFileReader::LoadStatus status;
  } cases[] = {
      {"good", good, DFDeviceFileReader::Loaded},
      {"old layout", old, DFDeviceFileReader::Loaded},
      {"empty", "", DFDeviceFileReader::Truncated},
      {"first byte", "\x1B" + good.substr(1), DFDeviceFileReader::NotDeviceFile},
      {"short header", good.substr(0, 79), DFDeviceFileReader::Truncated},
      {"directory cut", good.substr(0, 85), DFDeviceFileReader::Truncated},
      {"records cut", good.substr(0, good.size() - 1), DFDeviceFileReader::Truncated},
      {"version 531", v531, DFDeviceFileReader::BadVersion},
      {"two OBI records", obi, DFDeviceFileReader::Truncated},
  };
  // Both builds must agree here, since none of the damage lies in a section that only the linker
  // reads.
  for (auto &c : cases) {
    EXPECT_EQ(statusOf(c.bytes, Build::Assembler), c.status) << c.title;
    EXPECT_EQ(statusOf(c.bytes, Build::Linker), c.status) << c.title;
  }
  DFDeviceFileReader reader(Build::Assembler);
  EXPECT_FALSE(reader.readFile("/nonexistent/dev.dvf"));
  EXPECT_EQ(reader.loadStatus(), DFDeviceFileReader::CannotOpen);
  // The root directory exists but is not a regular file, so it must be reported like a file that
  // cannot be opened.
  EXPECT_FALSE(reader.readFile("/"));
  EXPECT_EQ(reader.loadStatus(), DFDeviceFileReader::CannotOpen);
}

TEST(DeviceFileReader, TheAssemblersBuildDoesNotReadTheLinkersSections) {
  // A security record whose entry points past the end refuses the file only where the
  // section is known.
  DeviceFileBuilder d = registersAndAreas();
  d.addRecord("SD", DeviceFileBuilder::record(16, {}));
  std::string bytes = d.bytes();
  // One byte is enough, provided it belongs to the "SD" record added last. If it were part of a
  // section both builds read, the assembler's build would refuse the file too.
  bytes.resize(bytes.size() - 1);
  EXPECT_EQ(statusOf(bytes, Build::Linker), DFDeviceFileReader::Truncated);
  EXPECT_EQ(statusOf(bytes, Build::Assembler), DFDeviceFileReader::Loaded);
}

TEST(DeviceFileReader, RegisterSymbolsAreNumberedOverTheirSectionsAndFoundInUpperCase) {
  std::string bytes = registersAndAreas().bytes();
  // The assembler's build is enough here, because the register kinds come before "CG", where that
  // build stops loading.
  DFDeviceFileReader r(Build::Assembler);
  ASSERT_TRUE(r.parse(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()));
  ASSERT_EQ(r.registerSymbolCount(), 6u);
  // The expected rows repeat the values of registersAndAreas in number order, so a change there
  // has to be made here as well.
  struct {
    size_t number;
    uint8_t attribute, flags;
    uint16_t type;
    uint8_t addressKind;
    uint32_t rawAddress;
  } rows[] = {
      {0, 1, 0, 4, 0, 0x123}, // "SN": the low 12 bits of the offset
      {1, 0, 0x10, 4, 0, 0x10},
      {2, 2, 0, 4, 1, 0x12345678},
      {3, 3, 0, 0, 1, 0x99},
      {4, 0, 0, 0, 2, 0xABCDEF},
      {5, 0, 0, 0, 4, 0x0F0F},
  };
  // Number 1 is the hidden register: it can still be fetched by number, although the lookup by
  // name below refuses it.
  for (auto &row : rows) {
    DFDeviceFileReader::RegisterSymbol s = r.registerSymbol(row.number);
    EXPECT_EQ(s.attribute, row.attribute) << row.number;
    EXPECT_EQ(s.flags, row.flags) << row.number;
    EXPECT_EQ(s.type, row.type) << row.number;
    EXPECT_EQ(s.addressKind, row.addressKind) << row.number;
    EXPECT_EQ(s.rawAddress, row.rawAddress) << row.number;
  }
  EXPECT_EQ(r.findSymbol("p0"), 0);  // "SN" is searched before "S3"
  EXPECT_EQ(r.findSymbol("Adm"), 2);
  EXPECT_EQ(r.findSymbol("ES1"), 5);
  EXPECT_EQ(r.findSymbol("HID"), -1); // hidden
  EXPECT_EQ(r.findSymbol("NONE"), -1);
  EXPECT_EQ(r.findSymbol(""), -1);
  EXPECT_EQ(r.findSymbol(nullptr), -1);
}

// Checks the area searches and then the values computed from them and from the "S6" record, first
// in the new layout and then in the old one.
TEST(DeviceFileReader, AreasOfAKindAndTheDerivedValues) {
  std::string bytes = registersAndAreas().bytes();
  DFDeviceFileReader r(Build::Assembler);
  ASSERT_TRUE(r.parse(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()));
  ASSERT_EQ(r.areaCount(), 3u);
  EXPECT_EQ(r.area(0).access, 7);
  EXPECT_EQ(r.areaStartOfKind(16), 0x100u); // the first area of the kind
  EXPECT_EQ(r.areaEndOfKind(16), 0x1FFu);
  // An area of kind 0x8021 is present, yet 0x21 must not find it. The accessor's
  // collectInfosOfType differs, as it clears bit 15 first.
  EXPECT_EQ(r.areaStartOfKind(0x21), 0u);   // kinds compare whole
  EXPECT_EQ(r.registerBase(), 0x100u);
  // 0x0F and 0x0C share the bits 0x0C, which shifted left by 16 give 0xC0000. The same shift gives
  // the mask, 0x10000 - 1 = 0xFFFF.
  EXPECT_EQ(r.mirrorBase(), 0xC0000u);
  EXPECT_EQ(r.mirrorMask(), 0xFFFFu);
  EXPECT_EQ(r.mirrorRangeStart(), 0xF0000u);
  EXPECT_EQ(r.mirrorRangeEnd(), 0xFFFFFu);

  // The old layout derives nothing; its areas come from "MAP".
  DeviceFileBuilder old;
  // 529 is the highest version that takes the old layout.
  old.version = 529;
  old.addMemory(0x100, 0x1FF, 16);
  std::string oldBytes = old.oldLayoutBytes();
  DFDeviceFileReader o(Build::Assembler);
  ASSERT_TRUE(o.parse(reinterpret_cast<const uint8_t *>(oldBytes.data()), oldBytes.size()));
  EXPECT_EQ(o.areaCount(), 1u);
  EXPECT_EQ(o.areaStartOfKind(16), 0x100u);
  // The area of kind 16 was found at 0x100 just above, so the 0 here comes from the layout test
  // and not from an unsuccessful search.
  EXPECT_EQ(o.registerBase(), 0u);
  EXPECT_EQ(o.mirrorMask(), 0u);
}
