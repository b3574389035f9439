// check_output_rom_area: records of HEX and S-record images outside the device's ROM
// areas (types 0 and 10) give W0561143 once per range; the image is still written.
#include "../../tests/DeviceFileBuilder.h"
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

std::string romAreaDevice() {
  DeviceFileBuilder d;
  d.addMemory(0x0, 0xFFFF, 0);
  d.addMemory(0xF1000, 0xF1FFF, 10);
  d.addMemory(0xFE000, 0xFFEFF, 1);
  return d.bytes();
}

std::string romAreaObject() {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x300;
  for (const char *name : {".text", ".const", ".d1", ".d2"}) {
    uint32_t s = b.text(name, 8);
    b.sym("", 0, 3, static_cast<uint16_t>(s));
  }
  return b.bytes();
}

TEST(RomAreaCheck, ReportsImageRangesOutsideTheDeviceRom) {
  const std::string outside = "W0561143:Address ";
  struct {
    const char *title;
    std::vector<std::string> words;
    int rc;
    std::vector<std::string> messages; // every W0561143 line, in order
  } cases[] = {
      {"all inside, HEX", {"-form=hex", "-start=.text/100", "-start=.const/F1000",
                           "-start=.d1,.d2/FF00"}, 0, {}},
      {"a record past the ROM end and two neighbouring sections, HEX",
       {"-form=hex", "-start=.text/FFFC", "-start=.const/F1000", "-start=.d1,.d2/20000"}, 0,
       {"W0561143:Address 0x10000-0x10003 cannot be placed on flash memory area.",
        "W0561143:Address 0x20000-0x2000f cannot be placed on flash memory area."}},
      {"S-records into the RAM", {"-form=stype", "-start=.text/100", "-start=.const/FE000",
                                  "-start=.d1,.d2/F1000"}, 0,
       {"W0561143:Address 0xfe000-0xfe007 cannot be placed on flash memory area."}},
      // The binary writer has no records to check.
      {"binary", {"-form=binary", "-start=.text/100", "-start=.const/FE000",
                  "-start=.d1,.d2/F1000"}, 0, {}},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", romAreaObject());
    writeFile(dir + "/dev.dvf", romAreaDevice());
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=a.img", "-device=dev.dvf",
                                  "-check_output_rom_area"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    std::vector<std::string> lines;
    for (size_t at = r.err.find(outside); at != std::string::npos; at = r.err.find(outside, at + 1))
      lines.push_back(r.err.substr(at, r.err.find('\n', at) - at));
    EXPECT_EQ(lines, c.messages) << c.title << "\n" << r.err;
    EXPECT_TRUE(exists(dir + "/a.img")) << c.title;
  }
}

TEST(RomAreaCheck, WithoutADeviceTheOptionIsDropped) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", romAreaObject());
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.hex", "-form=hex",
                           "-start=.text,.const,.d1,.d2/20000", "-check_output_rom_area"},
                          dir);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561001:Option \"check_output_rom_area\" is ineffective without option "
                       "\"device\"\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("W0561143"), std::string::npos) << r.err;
}

} // namespace
