// VT and ZM16 links of hand-made objects whose ".data" holds relocated fields of several
// types: the bytes of the linked section, read back with llvm-objcopy-14, are the fields
// computed here from each type's formula.
#include "DeviceFileBuilder.h"
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

std::string familySectionBytes(const std::string &dir, const std::string &file,
                               const std::string &section) {
  shell("cd " + dir + " && llvm-objcopy-14 -O binary --only-section=" + section + " " + file +
        " out.bin");
  return readFile(dir + "/out.bin");
}

std::string familyBytes(const std::vector<int> &values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

} // namespace

TEST(FamilyRelocationLink, VTFieldsInBothByteOrders) {
  for (bool big : {false, true}) {
    std::string dir = makeTempFolder();
    ElfBuilder b;
    b.machine = 173;
    b.flags = 16;
    b.bigEndian = big;
    b.text();
    std::string data(32, '\0');
    data[14] = '\xF8'; // bits 3-7 of the 3-bit field stay
    uint32_t d = b.add(".data", 1, 3, data);
    uint32_t target = b.sym("target", 1, 1, static_cast<uint16_t>(d), 0x10);
    uint32_t far = b.sym("far", 1, 0, 0xFFF1, 0x12345678);
    uint32_t small = b.sym("small", 1, 0, 0xFFF1, 0x7F);
    b.rela(d, {{0, 1, far, 0},      // R_VT_DIR32
               {4, 16, far, 0},     // R_VT_DIR32_REV
               {8, 4, target, 0},   // R_VT_DIR16U: 0x2010
               {10, 10, target, 0}, // R_VT_DIR16S_PCREL: 0x2010 - (0x200A - 1) = 7
               {12, 12, target, 4}, // R_VT_DIR16UL: 0x2014 / 4 = 0x805
               {14, 18, target, 3}, // R_VT_DIR3U_PCREL: 0x2013 - 0x200E = 5
               {15, 7, small, 0},   // R_VT_DIR8U
               {16, 128, target, 0}, {16, 128, far, 0}, {16, 131, 0, 0}, {16, 65, 0, 0},
               {20, 17, small, 0x1200}, // R_VT_DIR16_REV: 0x127F the other way round
               {22, 2, target, -0x3010}}); // R_VT_DIR24S: -0x1000
    writeFile(dir + "/a.o", b.bytes());
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=p.abs", "-start=.text/1000",
                             "-start=.data/2000"},
                            dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    auto order = [big](uint32_t v, int size, bool reversed = false) {
      std::string s;
      for (int i = 0; i < size; ++i)
        s.push_back(static_cast<char>(v >> (8 * ((big != reversed) ? size - 1 - i : i))));
      return s;
    };
    std::string expected = order(0x12345678, 4) + order(0x12345678, 4, true) + order(0x2010, 2) +
                           order(7, 2) + order(0x805, 2) + familyBytes({0xFD, 0x7F}) +
                           order(0x2010 - 0x12345678, 4) + order(0x127F, 2, true) +
                           order(static_cast<uint32_t>(-0x1000), 3) + std::string(7, '\0');
    EXPECT_EQ(familySectionBytes(dir, "p.abs", ".data"), expected) << (big ? "big" : "little");
  }
}

TEST(FamilyRelocationLink, ZM16LittleEndianFields) {
  std::string dir = makeTempFolder();
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x100;
  b.text();
  std::string data(24, '\0');
  data[13] = '\x0F'; // the 3-bit field is OR-ed in at bits 4-6
  uint32_t d = b.add(".data", 1, 3, data);
  uint32_t target = b.sym("target", 1, 1, static_cast<uint16_t>(d), 0x10);
  uint32_t far = b.sym("far", 1, 0, 0xFFF1, 0x12345678);
  uint32_t small = b.sym("small", 1, 0, 0xFFF1, 0x1234);
  uint32_t callt = b.sym("callt", 1, 0, 0xFFF1, 0x82);
  b.rela(d, {{0, 4, small, 0},      // R_ZM16_DIR16U
             {2, 6, target, 0},     // R_ZM16_DIR20U: 0xF1010
             {5, 2, small, -0x11B5}, // R_ZM16_DIR8U: 0x7F
             {6, 9, far, 0},        // R_ZM16_DIR32U
             {10, 16, target, 0},   // R_ZM16_DIR16U_RAM
             {12, 20, callt, 0},    // R_ZM16_DIR_CALLT: 0x94
             {13, 1, small, -0x122F}, // R_ZM16_DIR3U: 5 at bits 4-6
             {14, 19, target, 0x20}, // R_ZM16_DIR16S_PCREL: 0xF1030 - (0xF100E + 2)
             {16, 137, target, 0}, {16, 52, 0, 0}, // R_ZM16_OPlowW, R_ZM16_ABS16U
             {18, 18, target, -0x14}}); // R_ZM16_DIR8S_PCREL: 0xF0FFC - (0xF1012 + 1)
  writeFile(dir + "/a.o", b.bytes());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=p.abs", "-start=.text/1000",
                           "-start=.data/F1000"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string expected =
      familyBytes({0x34, 0x12, 0x10, 0x10, 0x0F, 0x7F, 0x78, 0x56, 0x34, 0x12, 0x10, 0x10, 0x94,
                   0x5F, 0x20, 0x00, 0x10, 0x10, 0xE9, 0, 0, 0, 0, 0});
  EXPECT_EQ(familySectionBytes(dir, "p.abs", ".data"), expected);
}

TEST(FamilyRelocationLink, ZM16MirrorWithoutRangeOrRangeCheckFailure) {
  std::string dir = makeTempFolder();
  auto object = [](uint32_t flags, uint32_t type, uint32_t value) {
    ElfBuilder b;
    b.machine = 197;
    b.flags = flags;
    b.text();
    uint32_t d = b.add(".data", 1, 3, std::string(8, '\0'));
    uint32_t s = b.sym("s", 1, 0, 0xFFF1, value);
    b.rela(d, {{0, type, s, 0}});
    (void)d;
    return b.bytes();
  };
  struct Case {
    const char *title;
    uint32_t flags, type, value;
    const char *message;
    int rc;
  } cases[] = {
      {"mirror without a range", 0x3C0, 11, 0x3010, "F0563010:No mirror region information", 1},
      {"value too large", 0x100, 4, 0x10000,
       "E0562330:Relocation size overflow : \"a.o\"-\".data\"-\"00000000\"", 1},
      {"odd callt entry", 0x100, 20, 0x81,
       "E0562332:Relocation value is odd number : \"a.o\"-\".data\"-\"00000000\"", 1},
      {"unknown type", 0x100, 3, 0, "F0563112:Invalid relocation type in \"a.o\"", 1},
  };
  for (const Case &c : cases) {
    writeFile(dir + "/a.o", object(c.flags, c.type, c.value));
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=p.abs", "-start=.data/F1000"}, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << r.err;
    EXPECT_FALSE(exists(dir + "/p.abs")) << c.title;
  }
}

// With a device file the mirror, saddr, RAM and CALLT areas come from it.
TEST(FamilyRelocationLink, ZM16AreasOfTheDeviceFile) {
  std::string dir = makeTempFolder();
  DeviceFileBuilder device;
  device.commonMagic = 0x9A50;             // a 16-bit core, as the objects say
  device.addMemory(0xF2000, 0xFFFFF, 38);  // mirror area
  device.addMemory(0xFFE20, 0xFFF1F, 22);  // saddr
  device.addMemory(0xFE900, 0xFEEFF, 36);  // internal RAM, low part
  device.addMemory(0xFEF10, 0xFEF1F, 1);   // end of the gap
  device.addMemory(0xFEF00, 0xFFEFF, 16);  // internal RAM, high part
  device.addMemory(0x80, 0xBF, 19);        // CALLT table
  writeFile(dir + "/dev.dvf", device.bytes());
  auto object = [](const std::vector<std::pair<uint32_t, uint32_t>> &relocs) {
    ElfBuilder b;
    b.machine = 197;
    b.flags = 0x3C0; // 16-bit core, MAA 1: 0xF2000-0xFFFFF mirrors 0x12000-0x1FFFF
    b.text();
    uint32_t d = b.add(".data", 1, 3, std::string(8, '\0'));
    std::vector<ElfBuilder::Reloc> r;
    uint32_t offset = 0;
    for (auto &t : relocs) {
      uint32_t s = b.sym("s" + std::to_string(offset), 1, 0, 0xFFF1, t.second);
      r.push_back({offset, t.first, s, 0});
      offset += t.first == 11 || t.first == 16 ? 2 : 1;
    }
    b.rela(d, r);
    return b.bytes();
  };
  struct Case {
    const char *title;
    std::vector<std::pair<uint32_t, uint32_t>> relocs;
    std::string bytes;
    const char *message;
  } cases[] = {
      {"inside every area", {{11, 0x12345}, {14, 0xFFE30}, {16, 0xFE910}, {20, 0x82}},
       familyBytes({0x45, 0x23, 0x30, 0x10, 0xE9, 0x94, 0, 0}), nullptr},
      {"outside the mirrored range", {{11, 0x02345}}, "",
       "E0562330:Relocation size overflow : \"a.o\"-\".data\"-\"00000000\""},
      {"in the RAM gap", {{16, 0xFEF00}}, "",
       "E0562330:Relocation size overflow : \"a.o\"-\".data\"-\"00000000\""},
  };
  for (const Case &c : cases) {
    writeFile(dir + "/a.o", object(c.relocs));
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=p.abs", "-start=.data/F1000",
                             "-device=dev.dvf"},
                            dir);
    if (!c.message) {
      ASSERT_EQ(r.rc, 0) << c.title << r.err;
      EXPECT_EQ(familySectionBytes(dir, "p.abs", ".data"), c.bytes) << c.title;
    } else {
      EXPECT_EQ(r.rc, 1) << c.title;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << r.err;
    }
  }
  // A device file without the mirror area.
  DeviceFileBuilder bare;
  bare.commonMagic = 0x9A50;
  bare.addMemory(0x0, 0xFFFF, 0);
  writeFile(dir + "/dev.dvf", bare.bytes());
  writeFile(dir + "/a.o", object({{11, 0x12345}}));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=p.abs", "-start=.data/F1000",
                           "-device=dev.dvf"},
                          dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563140:No \"mirror\" area information in input device file"),
            std::string::npos)
      << r.err;
}
