// Device description files: what the accessor takes from a good file, the files it
// refuses (3300) or does not support (2204), and the device option in a link.
#include "../../tests/DeviceFileBuilder.h"
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include "DF/DFAccessor.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using DeviceFileAccessor = LinkerUnitTest;

// The cast from the base pointer is unchecked, so it relies on prepareFromBytes handing back a
// DFAccessorZM16 or nothing. release() passes ownership on without a second owner, and a null
// result stays null, which is what the tests for unsupported files look for. The path given here
// is the one their expected messages quote.
std::unique_ptr<DFAccessorZM16> deviceFileAccessorOf(const std::string &bytes) {
  std::unique_ptr<DFAccessor> a = DFAccessor::prepareFromBytes(
      reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "dir/dev.dvf");
  return std::unique_ptr<DFAccessorZM16>(static_cast<DFAccessorZM16 *>(a.release()));
}

// A device with every record kind the linker reads.
DeviceFileBuilder deviceFileFull() {
  DeviceFileBuilder d;
  d.commonMagic = 0x996F;
  d.instructionSet = 3;
  d.addMemory(0x0, 0xFFFF, 0);
  d.addMemory(0xFE000, 0xFFEFF, 0x8001, 2);
  d.addMemory(0xF1000, 0xF1FFF, 10);
  // The order of the vectors matters, because the test reads vectors[3] and expects INTP0. "RST"
  // is entered twice on purpose, with kind 0 here and kind 2 below, so that a lookup by name alone
  // would find two.
  d.addVector("VN", "RST", 0x0, 0);
  // This address is the base of the option bytes: five of them starting at 0xC0 give the expected
  // addresses 0xC0 to 0xC4.
  d.addVector("VN", "OPTION_BYTES", 0xC0, 129);
  d.addVector("VN", "SECURITY_ID", 0xC4, 128);
  d.addVector("V2", "INTP0", 0x12345, 1);
  d.addVector("V2", "RST", 0x99, 2);
  d.addSfr("SN", "P0", 0xFF00);
  d.addSfr("S3", "ADM", 0xFFF30);
  d.addSfr("E3", "E1", 1);
  d.addSfr("E3", "E2", 2);
  d.addSfr("E3", "E3", 3);
  d.addSfr("E3", "E4", 4, true);
  d.addSfr("E3", "MDUC", 5);
  // Start values and access attributes come in groups: bytes 4 and 5 are the values of option
  // bytes 0 and 1, with their attributes in 6 and 7. Bytes 8 to 11 repeat this for option bytes 2
  // and 3, and bytes 12 and 14 serve the last one.
  d.addRecord("CG", DeviceFileBuilder::record(80, {{4, 0x11}, {5, 0x22}, {6, 1}, {7, 2},
                                                   {8, 0x33}, {9, 0x44}, {10, 3}, {11, 4},
                                                   {12, 0x55}, {14, 5}}));
  // A second record raises optionByteRecords to 2, but its 0xEE must not replace the 0x11 of the
  // first.
  d.addRecord("CG", DeviceFileBuilder::record(80, {{4, 0xEE}}));
  d.addRecord("SD", DeviceFileBuilder::record(16, {{1, 0}, {8, 0x80}, {9, 4}}));
  // Byte 0 is the monitor's start and byte 1 its length. Bytes 2 and 3 form a word with the low
  // byte first, so 0x34, 0x12 is read as 0x1234.
  d.addRecord("DM", DeviceFileBuilder::record(16, {{0, 0xCE}, {1, 10}, {2, 0x34}, {3, 0x12}, {4, 7}}));
  // Bytes 20 to 22 hold the start, low byte first: 00 30 0F is 0xF3000. Bytes 24 and 25 give the
  // size 0x200, and 26 and 27 the second size 0x100. The second area begins where the first ends,
  // at 0xF3000 + 0x200 = 0xF3200.
  d.addRecord("GD", DeviceFileBuilder::record(60, {{20, 0x00}, {21, 0x30}, {22, 0x0F}, {24, 0x00},
                                                   {25, 0x02}, {26, 0x00}, {27, 0x01}}));
  d.addRecord("EV", DeviceFileBuilder::record(8, {{2, 0x40}}));
  // The record with 6 in byte 0 supplies the monitor value, 0x78 and 0x56 making 0x5678. The next
  // one has 5 there, and its 0x11 must leave that value alone.
  d.addRecord("OD", DeviceFileBuilder::record(8, {{0, 6}, {4, 0x78}, {5, 0x56}}));
  d.addRecord("OD", DeviceFileBuilder::record(8, {{0, 5}, {4, 0x11}}));
  return d;
}

// Compares each part of the accessor with the records of deviceFileFull, so a change there needs
// the matching change here. Sizes are checked with ASSERT before an element is indexed, which ends
// the test instead of reading past a short vector.
TEST_F(DeviceFileAccessor, TakesEveryRecordKindOfAGoodFile) {
  auto a = deviceFileAccessorOf(deviceFileFull().bytes());
  ASSERT_TRUE(a);
  EXPECT_STREQ(a->name.c_str(), "DEV.DVF");
  EXPECT_EQ(a->series, 12);
  EXPECT_EQ(a->version, 768);
  EXPECT_EQ(a->commonMagic, 0x996F);
  EXPECT_EQ(a->instructionSet, 3);
  ASSERT_EQ(a->vectors.size(), 5u);
  EXPECT_EQ(a->vectors[3].name, "INTP0");
  EXPECT_EQ(a->vectors[3].value, 0x12345u);
  EXPECT_EQ(a->vectors[3].kind, 1);
  ASSERT_EQ(a->memoryAreas.size(), 3u);
  EXPECT_EQ(a->memoryAreas[1].end, 0xFFEFFu);
  EXPECT_EQ(a->memoryAreas[1].access, 2);
  // Bit 15 of the area type is ignored when areas are selected.
  std::vector<const DFMemoryInfo *> ram;
  EXPECT_TRUE(a->collectInfosOfType(1, ram));
  ASSERT_EQ(ram.size(), 1u);
  EXPECT_EQ(ram[0]->start, 0xFE000u);
  std::vector<const DFMemoryInfo *> none;
  // No area has type 41, so the call reports false.
  EXPECT_FALSE(a->collectInfosOfType(41, none));
  // Option bytes from the first "CG" record at the vector's address.
  ASSERT_EQ(a->optionBytes.size(), 5u);
  EXPECT_EQ(a->optionByteRecords, 2u);
  const uint32_t addr[5] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4};
  const uint8_t init[5] = {0x11, 0x22, 0x33, 0x44, 0x55}, access[5] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(a->optionBytes[i].addr, addr[i]);
    EXPECT_EQ(a->optionBytes[i].initVal, init[i]);
    EXPECT_EQ(a->optionBytes[i].accessAttr, access[i]);
  }
  // SD byte 1 of 0 is a security ID of 10 bytes.
  EXPECT_EQ(a->securityIdSize, 10u);
  EXPECT_EQ(a->securityIdAddress, 0xC4u);
  EXPECT_EQ(a->flashSecurityIdStart, 0x80u);
  EXPECT_EQ(a->flashSecurityIdSize, 4u);
  // MDUC is in the second "E3" entry, after 3 + 1 extended registers.
  EXPECT_EQ(a->hasMDUC, 1);
  EXPECT_EQ(a->hasMULOL, 0);
  EXPECT_EQ(a->debugMonitorStart, 0xCEu);
  EXPECT_EQ(a->debugMonitorLength, 10u);
  EXPECT_EQ(a->debugMonitorWord, 0x1234u);
  EXPECT_EQ(a->debugMonitorByte4, 7u);
  ASSERT_TRUE(a->dspArea);
  EXPECT_EQ(a->dspArea->start, 0xF3000u);
  EXPECT_EQ(a->dspArea->size, 0x200u);
  EXPECT_EQ(a->dspArea->secondStart, 0xF3200u);
  EXPECT_EQ(a->dspArea->secondSize, 0x100u);
  EXPECT_EQ(a->needsDebugMonitor, 1);
  EXPECT_EQ(a->hasMonitorValue, 1);
  EXPECT_EQ(a->monitorValue, 0x5678u);
  // The lookup by kind and name finds the "VN" record before the "V2" one.
  std::vector<const DFVectorInfo *> reset;
  // Kind 0 leaves out the "RST" of kind 2 at 0x99, hence one result with value 0.
  EXPECT_TRUE(a->extractVectInfsOnlySpecifiedType(0, reset, "RST"));
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ(reset[0]->value, 0u);
}

// Records that depend on a vector are ignored without it, while independent fields are still
// taken. The second half adds the vector and shows the same security ID byte taking effect.
TEST_F(DeviceFileAccessor, OptionBytesAndSecurityIdNeedTheirVectors) {
  DeviceFileBuilder noVectors;
  noVectors.addRecord("CG", DeviceFileBuilder::record(80, {{4, 1}}));
  // Byte 1 asks for an ID of 6 bytes, yet the size stays 0 because no SECURITY_ID vector exists.
  // Byte 9, the flash ID size, needs no vector and is read as 2.
  noVectors.addRecord("SD", DeviceFileBuilder::record(16, {{1, 6}, {9, 2}}));
  noVectors.addSfr("SN", "MULOL", 0xFFF0);
  auto a = deviceFileAccessorOf(noVectors.bytes());
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->vectors.empty());
  EXPECT_TRUE(a->optionBytes.empty());
  EXPECT_EQ(a->optionByteRecords, 0u);
  EXPECT_EQ(a->securityIdSize, 0u);
  EXPECT_EQ(a->flashSecurityIdSize, 2u);
  EXPECT_EQ(a->hasMULOL, 1);
  EXPECT_FALSE(a->dspArea);

  DeviceFileBuilder sized;
  sized.addVector("V3", "SECURITY_ID", 0x85, 128);
  // A byte 1 other than 0 is the size itself, here 6.
  sized.addRecord("SD", DeviceFileBuilder::record(16, {{1, 6}}));
  auto b = deviceFileAccessorOf(sized.bytes());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->securityIdSize, 6u);
  EXPECT_EQ(b->securityIdAddress, 0x85u);
}

// Each case damages one thing, and each must end the run with code 1 and message 3300 naming the
// path, rather than return an accessor.
TEST_F(DeviceFileAccessor, RefusesDamagedFilesWithCannotOpen) {
  std::string good = deviceFileFull().bytes();
  struct {
    const char *title;
    std::string bytes;
  } cases[] = {
      {"short header", good.substr(0, 79)},
      {"first byte", "\x1B" + good.substr(1)},
      {"records past the end", good.substr(0, good.size() - 1)},
      {"directory past the end", good.substr(0, 90)},
      {"version 531", [&] { std::string b = good; b[38] = 531 & 0xFF; b[39] = 531 >> 8; return b; }()},
      {"SFR bit entries past the end", [&] {
         DeviceFileBuilder d;
         // The damage lies in the fields inside the record, so this case gets past a check of the
         // outer sizes alone.
         d.addRecord("SN", DeviceFileBuilder::record(40, {{24, 2}, {36, 0xF0}}));
         return d.bytes();
       }()},
      {"old layout, truncated", [&] {
         // The old layout loses its last 4 bytes. Complete, the same file counts as unsupported
         // instead, as the next test shows, so damage is told apart from mere age.
         DeviceFileBuilder d;
         d.version = 529;
         d.addMemory(0, 0xFFFF, 0);
         std::string b = d.oldLayoutBytes();
         return b.substr(0, b.size() - 4);
       }()},
  };
  for (auto &c : cases) {
    ::testing::internal::CaptureStderr();
    // Stays false when nothing is thrown or the exit code is not 1, so both failures show up under
    // the case's title.
    bool stopped = false;
    try {
      deviceFileAccessorOf(c.bytes);
    } catch (const LinkerExit &e) {
      stopped = e.code == 1;
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stopped) << c.title;
    EXPECT_NE(err.find("F0563300:Cannot open file : \"dir/dev.dvf\""), std::string::npos)
        << c.title << "\n" << err;
    // The message object is shared, so it is reset before the next case runs.
    CMMessage::instance().reset();
  }
}

// An intact file of the wrong kind gives a null accessor and exactly one queued message. Series 13
// and version 767 are direct neighbours of the accepted 12 and 768.
TEST_F(DeviceFileAccessor, OtherSeriesAndVersionsAreUnsupported) {
  struct {
    const char *title;
    std::string bytes;
  } cases[] = {
      {"series 13", [] { DeviceFileBuilder d; d.series = 13; return d.bytes(); }()},
      {"version 767", [] { DeviceFileBuilder d; d.version = 767; return d.bytes(); }()},
      {"version 529, old layout", [] {
         DeviceFileBuilder d;
         d.version = 529;
         d.addMemory(0, 0xFFFF, 0);
         return d.oldLayoutBytes();
       }()},
  };
  for (auto &c : cases) {
    CMMessage::instance().reset();
    // With stopping switched off, the error stays in the queue, where the checks below can read
    // it, and the call returns.
    CMMessage::instance().setStopOnError(false);
    EXPECT_FALSE(deviceFileAccessorOf(c.bytes)) << c.title;
    ASSERT_EQ(CMMessage::instance().queued().size(), 1u) << c.title;
    EXPECT_STREQ(CMMessage::instance().queued()[0].c_str(),
                 "E0562204:Unsupported device file : \"dir/dev.dvf\"")
        << c.title;
  }
  CMMessage::instance().reset();
}

// Runs whole links, so the device file is also checked against the family of the input object: the
// same good file passes with machine 197 and is refused with 36.
TEST(DeviceFileLink, DeviceOptionInLinksOfEachFamily) {
  struct {
    const char *title;
    uint16_t machine;
    std::string device;
    int rc;
    std::string message;
  } cases[] = {
      {"ZM16 link", 197, deviceFileFull().bytes(), 0, ""},
      {"QK500 link", 36, deviceFileFull().bytes(), 1,
       "F0563114:Illegal cpu type \"ZM16\" in device file \"dev.dvf\""},
      {"damaged file", 197, deviceFileFull().bytes().substr(0, 100), 1,
       "F0563300:Cannot open file : \"dev.dvf\""},
      {"other series", 197, [] { DeviceFileBuilder d; d.series = 3; return d.bytes(); }(), 1,
       "E0562204:Unsupported device file : \"dev.dvf\""},
  };
  for (auto &c : cases) {
    // A fresh folder per case keeps the a.abs of an earlier link from satisfying the check for the
    // output file.
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", minimalObject(c.machine, c.machine == 36 ? 0xF0100000 : 0x100));
    writeFile(dir + "/dev.dvf", c.device);
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-start=.text/1000",
                             "-device=dev.dvf"},
                            dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    // The added newline makes the message end where the expected text ends. The successful case
    // has no text to look for.
    if (!c.message.empty())
      EXPECT_NE(r.err.find(c.message + "\n"), std::string::npos) << c.title << "\n" << r.err;
    // The output must exist exactly when the link succeeds, so a refused device file may not leave
    // one behind.
    EXPECT_EQ(exists(dir + "/a.abs"), c.rc == 0) << c.title;
  }
  // A missing file.
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject(197, 0x100));
  // none.dvf is never written, and the message must quote the name as the option gave it.
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=a.abs", "-device=none.dvf"}, dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563300:Cannot open file : \"none.dvf\""), std::string::npos) << r.err;
}

} // namespace
