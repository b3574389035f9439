// The sections a ZM16 link makes at the device's fixed places: the option bytes, the
// on-chip debug monitor and the RRM/DMM vector, and the security identifiers, from the
// options and the device file; input sections of those names are checked and moved there.
#include "DeviceFileBuilder.h"
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"
#include "ReadobjSupport.h"

#include <string>
#include <vector>

namespace {

std::string deviceSectionBytes(const std::string &dir, const std::string &section) {
  shell("cd " + dir + " && rm -f out.bin && llvm-objcopy-14 -O binary --only-section=" +
        section + " p.abs out.bin");
  return readFile(dir + "/out.bin");
}

std::string deviceBytes(const std::vector<int> &values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

// Option bytes at 0xC0 defaulting to FF FF E8 85 (and 0x55 for the security byte, present
// when securityByte), a 10-byte security ID at 0xC4 and a 4-byte flash security ID at
// 0xE0; internal ROM 0-0x1FFFF, RAM 0xF800-0xFEFF.
DeviceFileBuilder deviceWithOptionBytes(bool securityByte) {
  DeviceFileBuilder d;
  d.commonMagic = 0x9A50;
  d.addMemory(0x0, 0x1FFFF, 0);
  d.addMemory(0xF800, 0xFEFF, 1);
  d.addVector("VN", "RST", 0x0, 0);
  d.addVector("VN", "OPTION_BYTES", 0xC0, 129);
  d.addVector("VN", "SECURITY_ID", 0xC4, 128);
  d.addRecord("CG", DeviceFileBuilder::record(80, {{4, 0xFF}, {5, 0xFF}, {6, 1}, {7, 1},
                                                   {8, 0xE8}, {9, 0x85}, {10, 1}, {11, 1},
                                                   {12, 0x55}, {14, securityByte ? 1 : 0}}));
  d.addRecord("SD", DeviceFileBuilder::record(16, {{1, 10}, {8, 0xE0}, {9, 4}}));
  return d;
}

// A ZM16 object with a ".text" and the extra sections {name, bytes, alignment}.
std::string deviceObject(const std::vector<std::tuple<std::string, std::string, uint32_t>> &extra) {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x300;
  b.text();
  for (const auto &e : extra)
    b.add(std::get<0>(e), 1, 2, std::get<1>(e), std::get<2>(e));
  b.addSectionSymbols();
  return b.bytes();
}

struct DeviceLink {
  LinkerRun run;
  Readobj elf;
};

DeviceLink deviceLink(const std::string &dir, const std::vector<std::string> &words,
                      const std::string &inputs = "a.o") {
  // The hand-made objects carry no optimisation information: no optimiser either.
  std::vector<std::string> args{"-nologo", "-nooptimize", "-input=" + inputs, "-output=p.abs",
                                "-start=.text/1000"};
  args.insert(args.end(), words.begin(), words.end());
  DeviceLink link{runLinker(args, dir), {}};
  if (link.run.rc == 0)
    link.elf = readobj(dir + "/p.abs");
  return link;
}

long long sectionAddress(const Readobj &elf, const char *name) {
  const ReadobjBlock *s = elf.named("Section", name);
  return s ? s->number("Address") : -1;
}

TEST(DeviceSectionsZM16, OptionBytesFromTheOptionsAndTheDeviceDefaults) {
  struct Case {
    const char *title;
    bool securityByte;
    std::vector<std::string> words;
    std::string bytes;
    std::string err;
  } cases[] = {
      {"user bytes given", false, {"-user_opt_byte=0x7FFFE8"},
       deviceBytes({0x7F, 0xFF, 0xE8, 0x85}),
       "W0561520:\"on chip debug\" in \".option_byte\" created by device file"},
      {"security byte given", true, {"-security_opt_byte=FE"},
       deviceBytes({0xFF, 0xFF, 0xE8, 0x85, 0xFE}),
       "W0561520:\"user option byte\" in \".option_byte\" created by device file\n"
       "W0561520:\"on chip debug\" in \".option_byte\" created by device file"},
      {"all defaults", true, {},
       deviceBytes({0xFF, 0xFF, 0xE8, 0x85, 0x55}),
       "W0561520:\"user option byte\" in \".option_byte\" created by device file\n"
       "W0561520:\"on chip debug\" in \".option_byte\" created by device file\n"
       "W0561520:\"security option byte\" in \".option_byte\" created by device file"},
      {"every byte given", false, {"-user_opt_byte=123456", "-ocdbg=4"},
       deviceBytes({0x12, 0x34, 0x56, 0x04}), ""},
  };
  for (const Case &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/dev.dvf", deviceWithOptionBytes(c.securityByte).bytes());
    writeFile(dir + "/a.o", deviceObject({}));
    std::vector<std::string> words{"-device=dev.dvf"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    DeviceLink link = deviceLink(dir, words);
    ASSERT_EQ(link.run.rc, 0) << c.title << link.run.err;
    EXPECT_EQ(link.run.err, c.err.empty() ? "" : "\n" + c.err + "\n") << c.title;
    EXPECT_EQ(sectionAddress(link.elf, ".option_byte"), 0xC0) << c.title;
    EXPECT_EQ(deviceSectionBytes(dir, ".option_byte"), c.bytes) << c.title;
  }
}

TEST(DeviceSectionsZM16, InputOptionByteSectionIsPlacedAndOnlyGivenBytesChange) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", deviceWithOptionBytes(true).bytes());
  writeFile(dir + "/a.o", deviceObject({{".option_byte", deviceBytes({0x11, 0x22}), 1}}));
  writeFile(dir + "/b.o", deviceObject({{".option_byte", deviceBytes({0x33, 0x44, 0x66}), 1}}));
  DeviceLink link = deviceLink(dir, {"-device=dev.dvf", "-ocdbg=04"}, "a.o,b.o");
  ASSERT_EQ(link.run.rc, 0) << link.run.err;
  EXPECT_EQ(link.run.err, "");
  EXPECT_EQ(sectionAddress(link.elf, ".option_byte"), 0xC0);
  // Area offset 3 is the second piece's byte 1; the device defaults are not used.
  EXPECT_EQ(deviceSectionBytes(dir, ".option_byte"), deviceBytes({0x11, 0x22, 0x33, 0x04, 0x66}));
}

TEST(DeviceSectionsZM16, InputSectionsOfFixedPlacesAreChecked) {
  struct Case {
    const char *title;
    std::string section, bytes;
    uint32_t alignment;
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {"option bytes too short", ".option_byte", deviceBytes({1, 2, 3}), 1, {},
       "F0563123:Gap is within the limits of the section : \".option_byte\""},
      {"option bytes aligned", ".option_byte", deviceBytes({1, 2, 3, 4}), 2, {},
       "F0563124:Illegal alignment of the section : \".option_byte\" in \"a.o\""},
      {"security ID too short", ".security_id", std::string(6, '\x01'), 1, {},
       "F0563123:Gap is within the limits of the section : \".security_id\""},
      {"monitor area taken", ".monitor1", std::string(2, '\0'), 1, {"-debug_monitor=1F000-1F1FF"},
       "F0563204:Reserved section name \".monitor1\""},
  };
  for (const Case &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/dev.dvf", deviceWithOptionBytes(false).bytes());
    writeFile(dir + "/a.o", deviceObject({{c.section, c.bytes, c.alignment}}));
    std::vector<std::string> words{"-device=dev.dvf"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    DeviceLink link = deviceLink(dir, words);
    EXPECT_EQ(link.run.rc, 1) << c.title;
    EXPECT_NE(link.run.err.find(c.message + "\n"), std::string::npos) << c.title << link.run.err;
    EXPECT_FALSE(exists(dir + "/p.abs")) << c.title;
  }
}

// The first section symbol named like the fixed section stands for a section the link
// drops (".comment"), not for a program piece: the input section is refused.
TEST(DeviceSectionsZM16, FixedSectionWhoseSectionSymbolIsNoProgramPieceIsRefused) {
  const std::pair<const char *, size_t> sections[] = {
      {".security_id", 10}, {".flash_security_id", 4}, {".option_byte", 4}};
  for (const auto &[name, size] : sections) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/dev.dvf", deviceWithOptionBytes(false).bytes());
    ElfBuilder b;
    b.machine = 197;
    b.flags = 0x300;
    b.text();
    b.add(name, 1, 2, std::string(size, '\x01'), 1);
    uint32_t comment = b.add(".comment", 1, 0, "x", 1);
    b.addSectionSymbols();
    ElfBuilder::Symbol misnamed;
    misnamed.name = name;
    misnamed.bind = 0;
    misnamed.type = 3;
    misnamed.shndx = static_cast<uint16_t>(comment);
    b.symbols.insert(b.symbols.begin(), misnamed);
    writeFile(dir + "/a.o", b.bytes());
    DeviceLink link = deviceLink(dir, {"-device=dev.dvf", "-security_id=00", "-flash_security_id=00"});
    EXPECT_EQ(link.run.rc, 1) << name;
    EXPECT_NE(link.run.err.find(std::string("F0563125:Illegal kind of the section : \"") + name +
                                "\" in \"a.o\"\n"),
              std::string::npos)
        << name << link.run.err;
    EXPECT_FALSE(exists(dir + "/p.abs")) << name;

    // The same section with its own section symbol only is taken.
    b.symbols.erase(b.symbols.begin());
    writeFile(dir + "/a.o", b.bytes());
    link = deviceLink(dir, {"-device=dev.dvf"});
    EXPECT_EQ(link.run.rc, 0) << name << link.run.err;
  }
}

TEST(DeviceSectionsZM16, SecurityIdentifiersAtTheDeviceAddresses) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", deviceWithOptionBytes(false).bytes());
  writeFile(dir + "/a.o", deviceObject({}));
  DeviceLink link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85",
                                     "-security_id=00112233445566778899",
                                     "-flash_security_id=0xA1B2C3D4"});
  ASSERT_EQ(link.run.rc, 0) << link.run.err;
  EXPECT_EQ(link.run.err, "");
  EXPECT_EQ(sectionAddress(link.elf, ".security_id"), 0xC4);
  EXPECT_EQ(deviceSectionBytes(dir, ".security_id"),
            deviceBytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99}));
  EXPECT_EQ(sectionAddress(link.elf, ".flash_security_id"), 0xE0);
  EXPECT_EQ(deviceSectionBytes(dir, ".flash_security_id"), deviceBytes({0xA1, 0xB2, 0xC3, 0xD4}));

  // Without the option nothing is made; an input section moves there, its bytes replaced
  // by the option's piece by piece.
  link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85"});
  ASSERT_EQ(link.run.rc, 0) << link.run.err;
  EXPECT_EQ(link.elf.named("Section", ".security_id"), nullptr);
  writeFile(dir + "/a.o", deviceObject({{".security_id", std::string(6, '\x01'), 1}}));
  writeFile(dir + "/b.o", deviceObject({{".security_id", std::string(4, '\x02'), 1}}));
  link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85"}, "a.o,b.o");
  ASSERT_EQ(link.run.rc, 0) << link.run.err;
  EXPECT_EQ(sectionAddress(link.elf, ".security_id"), 0xC4);
  EXPECT_EQ(deviceSectionBytes(dir, ".security_id"), std::string(6, '\x01') + std::string(4, '\x02'));
  link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85",
                          "-security_id=00112233445566778899"},
                    "a.o,b.o");
  ASSERT_EQ(link.run.rc, 0) << link.run.err;
  EXPECT_EQ(deviceSectionBytes(dir, ".security_id"),
            deviceBytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99}));
}

TEST(DeviceSectionsZM16, DebugMonitorAreasAndTheirVector) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", deviceWithOptionBytes(false).bytes());
  writeFile(dir + "/a.o", deviceObject({}));
  DeviceLink link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85",
                                     "-debug_monitor=1F000-1F1FF"});
  ASSERT_EQ(link.run.rc, 0) << link.run.err;
  EXPECT_EQ(sectionAddress(link.elf, ".monitor2"), 0x1F000);
  EXPECT_EQ(deviceSectionBytes(dir, ".monitor2"), std::string(0x200, '\xFF'));
  // The device file names no monitor area: the default one.
  EXPECT_EQ(sectionAddress(link.elf, ".monitor1"), 0xCE);
  EXPECT_EQ(deviceSectionBytes(dir, ".monitor1"), std::string(10, '\xFF'));
  std::string vect = deviceSectionBytes(dir, ".vect");
  ASSERT_EQ(vect.size(), 128u);
  EXPECT_EQ(vect.substr(2, 2), "\xFF\xFF");
  // A monitor past the device's ROM lies in none of the areas a DATA_AT section may use.
  link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85",
                          "-debug_monitor=2F000-2F1FF"});
  EXPECT_EQ(link.run.rc, 1);
  EXPECT_EQ(link.run.err, "\nE0562320:Section address overflowed out of range : \".monitor2\"\n");
  // With no_check_section_layout the areas are not checked.
  link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85",
                          "-debug_monitor=2F000-2F1FF", "-no_check_section_layout"});
  EXPECT_EQ(link.run.rc, 0) << link.run.err;
}

TEST(DeviceSectionsZM16, RrmAddressGoesToVectorTwoWhenInsideTheRam) {
  DeviceFileBuilder device = deviceWithOptionBytes(false);
  device.addRecord("EV", DeviceFileBuilder::record(8, {{2, 0x40}})); // RRM/DMM work area
  struct Case {
    const char *title;
    const char *address;
    std::string err;
    std::string vector;
  } cases[] = {
      {"three bytes below the RAM", "F7FD", "", "\xFD\xF7"},
      {"four bytes below the RAM", "F7FC",
       "E0562013:Invalid address value specified in option \"rrm\" : \"0000f7fc\"", ""},
      {"past the RAM", "FF00",
       "E0562013:Invalid address value specified in option \"rrm\" : \"0000ff00\"", ""},
  };
  for (const Case &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/dev.dvf", device.bytes());
    writeFile(dir + "/a.o", deviceObject({}));
    DeviceLink link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85",
                                       std::string("-rrm=") + c.address});
    EXPECT_EQ(link.run.err, c.err.empty() ? "" : "\n" + c.err + "\n") << c.title;
    if (c.vector.empty()) {
      EXPECT_EQ(link.run.rc, 1) << c.title;
      continue;
    }
    ASSERT_EQ(link.run.rc, 0) << c.title;
    EXPECT_EQ(deviceSectionBytes(dir, ".vect").substr(2, 2), c.vector) << c.title;
  }
  // A work area above 64 KB: the 16-bit vector keeps the address's low 16 bits.
  {
    DeviceFileBuilder high = deviceWithOptionBytes(false);
    high.addMemory(0xFE000, 0xFFEFF, 1);
    high.addRecord("EV", DeviceFileBuilder::record(8, {{2, 0x40}}));
    std::string dir = makeTempFolder();
    writeFile(dir + "/dev.dvf", high.bytes());
    writeFile(dir + "/a.o", deviceObject({}));
    DeviceLink link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85",
                                       "-rrm=FE000"});
    ASSERT_EQ(link.run.rc, 0) << link.run.err;
    EXPECT_EQ(link.run.err, "");
    EXPECT_EQ(deviceSectionBytes(dir, ".vect").substr(2, 2), deviceBytes({0x00, 0xE0}));
  }
  // A device without the work area drops the option.
  std::string dir = makeTempFolder();
  writeFile(dir + "/dev.dvf", deviceWithOptionBytes(false).bytes());
  writeFile(dir + "/a.o", deviceObject({}));
  DeviceLink link =
      deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=FFFFFF", "-ocdbg=85", "-rrm=F800"});
  EXPECT_EQ(link.run.rc, 0);
  EXPECT_EQ(link.run.err, "\nW0561001:Option \"rrm\" is ineffective without option \"device\"\n");
}

TEST(DeviceSectionsZM16, WithoutOptionByteInformationNothingIsGenerated) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", deviceObject({}));
  DeviceLink link = deviceLink(dir, {});
  ASSERT_EQ(link.run.rc, 0) << link.run.err;
  EXPECT_EQ(link.run.err, "\nW0561521:Cannot generate section \".option_byte\"\n");
  EXPECT_EQ(link.elf.named("Section", ".option_byte"), nullptr);
  // Bad option values are refused where they are checked.
  writeFile(dir + "/dev.dvf", deviceWithOptionBytes(false).bytes());
  link = deviceLink(dir, {"-device=dev.dvf", "-user_opt_byte=XYZ", "-security_id=0G"});
  EXPECT_EQ(link.run.rc, 1);
  EXPECT_NE(link.run.err.find("E0562011:Invalid parameter specified in option \"user_opt_byte\" : \"XYZ\"\n"),
            std::string::npos)
      << link.run.err;
  EXPECT_NE(link.run.err.find("E0562011:Invalid parameter specified in option \"security_id\" : \"0G\"\n"),
            std::string::npos)
      << link.run.err;
}

} // namespace
