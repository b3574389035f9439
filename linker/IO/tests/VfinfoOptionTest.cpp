// The vfinfo option: ZM16's information file needs the device option, other families drop
// the option; the file itself is not built and a link that would write it stops.
#include "../../tests/DeviceFileBuilder.h"
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

TEST(VfinfoOption, DroppedOutsideZm16AndNotWrittenYet) {
  struct {
    const char *title;
    uint16_t machine;
    uint32_t flags;
    std::vector<std::string> words;
    int rc;
    std::string message;
  } cases[] = {
      {"QK500", 36, 0xF0100000, {"-vfinfo"}, 0, "W0561000:Option \"vfinfo\" ignored"},
      {"VT", 173, 0, {"-vfinfo=advice"}, 0, "W0561000:Option \"vfinfo\" ignored"},
      // Dropped, the option no longer lowers the overflow to information 700.
      {"QK500 past the last address", 36, 0xF0100000, {"-vfinfo", "-start=.text/FFFFFFFC"}, 1,
       "F0563100:Section address overflow out of range : \".text\""},
      {"ZM16 without a device", 197, 0x100, {"-vfinfo"}, 0,
       "W0561001:Option \"vfinfo\" is ineffective without option \"device\""},
      // The file itself is not built yet.
      {"ZM16 with a device", 197, 0x100, {"-vfinfo", "-device=dev.dvf"}, 1,
       "F0563008:Option \"vfinfo\" is not available in this version"},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", minimalObject(c.machine, c.flags));
    writeFile(dir + "/dev.dvf", DeviceFileBuilder().bytes());
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=a.abs"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << c.title << "\n" << r.err;
    EXPECT_EQ(exists(dir + "/a.abs"), c.rc == 0) << c.title;
    EXPECT_FALSE(exists(dir + "/vfinfo.h")) << c.title;
  }
}

} // namespace
