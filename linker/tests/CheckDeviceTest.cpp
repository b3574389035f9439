// -check_device: each object's optimisation information may name the device file it was
// compiled for; the link refuses objects made for another file than its -device option's
// (E0562205 for each, then the link stops without output), and drops the check without
// -device (W0561001).
#include "../OT/tests/IopFixture.h"
#include "DeviceFileBuilder.h"
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

// A ZM16 object with one ".text" function; `device` (when not empty) is the device file its
// unit records.
std::string checkDeviceObject(const std::string &function, const std::string &device) {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x300;
  b.add(".text", 1, 6, std::string(4, '\x00'), 1);
  b.addSectionSymbols();
  b.sym(function + ".c", 0, 4, 0xFFF1);
  b.sym(function, 1, 2, 1, 0, 4);
  IopInfo info;
  info.module(0x28);
  if (!device.empty()) {
    std::string record;
    iopBe(record, info.name(device), 4);
    record.append(4, '\0');
    info.block(0xD1, record);
  }
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, function + ".c");
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

struct CheckDeviceRun {
  LinkerRun run;
  bool output;
};

CheckDeviceRun checkDeviceLink(const std::vector<std::pair<std::string, std::string>> &objects,
                               const std::vector<std::string> &words,
                               const std::string &form = "relocate") {
  std::string dir = makeTempFolder();
  DeviceFileBuilder device;
  device.commonMagic = 0x9A50; // the objects' 16-bit core
  device.addMemory(0x0, 0x1FFFF, 0);
  writeFile(dir + "/df1234.dvf", device.bytes());
  std::string inputs;
  for (const auto &o : objects) {
    writeFile(dir + "/" + o.first + ".o", checkDeviceObject("_" + o.first, o.second));
    inputs += (inputs.empty() ? "" : ",") + o.first + ".o";
  }
  std::string out = form == "relocate" ? "p.vod" : "p.abs";
  std::vector<std::string> args{"-nologo",        "-nooptimize",   "-input=" + inputs,
                                "-output=" + out, "-form=" + form, "-start=.text/1000"};
  args.insert(args.end(), words.begin(), words.end());
  CheckDeviceRun r{runLinker(args, dir), false};
  r.output = exists(dir + "/" + out);
  return r;
}

TEST(CheckDevice, ObjectsOfTheLinksDeviceFilePass) {
  // The name is compared without folders and case; objects without a record pass.
  CheckDeviceRun r = checkDeviceLink({{"a", "DF1234.DVF"}, {"b", "/devices/df1234.dvf"}, {"c", ""}},
                                     {"-device=df1234.dvf", "-check_device"});
  EXPECT_EQ(r.run.rc, 0) << r.run.err;
  EXPECT_EQ(r.run.err.find("2205"), std::string::npos) << r.run.err;
  EXPECT_TRUE(r.output);
}

TEST(CheckDevice, EveryObjectOfAnotherDeviceFileIsReportedAndNothingIsWritten) {
  for (const char *form : {"relocate", "absolute"}) {
    CheckDeviceRun r =
        checkDeviceLink({{"a", "df9999.dvf"}, {"b", "DF1234.DVF"}, {"c", "other/DF0001.DVF"}},
                        {"-device=df1234.dvf", "-check_device"}, form);
    EXPECT_EQ(r.run.rc, 1) << form << r.run.err;
    EXPECT_NE(r.run.err.find("E0562205:Device file \"df9999.dvf\" of \"a.o\" differs from "
                             "\"DF1234.DVF\" of option \"device\"\n"
                             "E0562205:Device file \"other/DF0001.DVF\" of \"c.o\" differs from "
                             "\"DF1234.DVF\" of option \"device\"\n"),
              std::string::npos)
        << form << r.run.err;
    EXPECT_EQ(r.run.err.find("\"b.o\""), std::string::npos) << r.run.err;
    EXPECT_NE(r.run.out.find("Abort"), std::string::npos) << r.run.out;
    EXPECT_FALSE(r.output) << form;
  }
}

TEST(CheckDevice, WithoutTheCheckOrWithoutADeviceNothingIsCompared) {
  CheckDeviceRun unchecked = checkDeviceLink({{"a", "df9999.dvf"}}, {"-device=df1234.dvf"});
  EXPECT_EQ(unchecked.run.rc, 0) << unchecked.run.err;
  EXPECT_TRUE(unchecked.output);
  CheckDeviceRun noDevice = checkDeviceLink({{"a", "df9999.dvf"}}, {"-check_device"});
  EXPECT_EQ(noDevice.run.rc, 0) << noDevice.run.err;
  EXPECT_EQ(noDevice.run.err,
            "\nW0561001:Option \"check_device\" is ineffective without option \"device\"\n");
  EXPECT_TRUE(noDevice.output);
}

} // namespace
