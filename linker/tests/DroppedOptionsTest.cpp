// Options that need another option or family are dropped with a warning: the ZM16 options
// that need a device file without one (and a ZM16 link without option-byte information says
// that it made no option bytes), the options of other families as theirs.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

TEST(DroppedOptions, DroppedOptionsLeaveTheLinkGoing) {
  struct {
    const char *title;
    uint16_t machine;
    std::vector<std::string> words;
    int rc;
    std::string message;
  } cases[] = {
      {"check_device without a device", 36, {"-check_device"}, 0,
       "W0561001:Option \"check_device\" is ineffective without option \"device\""},
      {"cfi", 173, {"-cfi", "-start=C/2000"}, 0, ""},
      {"cfi_add_func without cfi", 36, {"-cfi_add_func=_f"}, 0,
       "W0561001:Option \"cfi_add_func\" is ineffective without option \"cfi\""},
      {"cfi in a relocatable link", 36, {"-cfi", "-cfi_ignore_module=m", "-form=relocate"}, 0,
       "W0561000:Option \"cfi\" ignored\nW0561000:Option \"cfi_ignore_module\" ignored"},
      {"compress", 36, {"-compress"}, 0, ""},
      {"compress without debug information", 36, {"-compress", "-nodebug"}, 0, ""},
      {"nocompress", 36, {"-nocompress"}, 0, ""},
      {"struct lines", 36, {"-list", "-show=symbol,STRUCT"}, 0, ""},
      {"struct without a list", 36, {"-show=struct"}, 0, ""},
      // Without a device file no area is known: the layout places nothing.
      {"automatic layout on ZM16", 197, {"-auto_section_layout"}, 0,
       "W0561521:Cannot generate section \".option_byte\""},
      {"automatic layout on VT", 173, {"-auto_section_layout"}, 0,
       "W0561000:Option \"auto_section_layout\" ignored"},
      {"option bytes without a device", 197, {"-user_opt_byte=FFFFFF", "-ocdbg=85"}, 0,
       "W0561531:Option \"user_opt_byte\" ignored : no option byte information in device file\n"
       "W0561531:Option \"ocdbg\" ignored : no option byte information in device file\n"
       "W0561521:Cannot generate section \".option_byte\""},
      {"security option byte without a device", 197, {"-security_opt_byte=FE"}, 0,
       "W0561531:Option \"security_opt_byte\" ignored : no option byte information in device file\n"
       "W0561521:Cannot generate section \".option_byte\""},
      {"security IDs without a device", 197,
       {"-security_id=00112233445566778899", "-flash_security_id=0011"}, 0,
       "W0561001:Option \"security_id\" is ineffective without option \"device\"\n"
       "W0561001:Option \"flash_security_id\" is ineffective without option \"device\"\n"
       "W0561521:Cannot generate section \".option_byte\""},
      {"monitor and RRM without a device", 197, {"-debug_monitor", "-rrm=FE00"}, 0,
       "W0561521:Cannot generate section \".option_byte\"\n"
       "W0561001:Option \"debug_monitor\" is ineffective without option \"device\"\n"
       "W0561001:Option \"rrm\" is ineffective without option \"device\""},
      {"ZM16 options in a QK500 link", 36, {"-security_id=00", "-rrm=FE00"}, 0,
       "W0561000:Option \"rrm\" ignored\nW0561000:Option \"security_id\" ignored"},
      // A relocatable output gets none of the generated sections.
      {"option bytes in a relocatable link", 197, {"-user_opt_byte=FF", "-form=relocate"}, 0, ""},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", minimalObject(c.machine, c.machine == 36 ? 0xF0100000 : c.machine == 197 ? 0x100 : 0));
    writeFile(dir + "/dev.dvf", "");
    // The hand-made object carries no optimisation information: no optimiser either.
    std::vector<std::string> args{"-nologo", "-nooptimize", "-input=a.o", "-output=a.abs",
                                  "-start=.text/1000"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    EXPECT_EQ(r.err, c.message.empty() ? "" : "\n" + c.message + "\n") << c.title;
    EXPECT_TRUE(exists(dir + "/a.abs") || exists(dir + "/a.vod")) << c.title;
  }
}

} // namespace
