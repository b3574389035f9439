// qklink's image files end to end: objects and absolute files are linked or converted to
// Intel HEX, S-records and binary images, and the files are checked byte for byte and with
// the srecord tools (srec_info, srec_cat) against the bytes of the same link in absolute
// form (llvm-objcopy-14 -O binary).
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    out.push_back(line);
  return out;
}

std::string pattern(size_t n, int seed) {
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s += char((i * 7 + seed) & 0xFF);
  return s;
}

std::string hexBytes(const std::string &bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

struct Sec {
  std::string name;
  std::string bytes;
  uint32_t type = 1, flags = 6, nobits = 0, align = 1;
};

class Images : public ::testing::Test {
protected:
  std::string dir = makeTempFolder();

  // An object of the sections; with symbols (name, section index, value) when given.
  void object(const std::string &file, const std::vector<Sec> &sections,
              const std::vector<std::tuple<std::string, uint16_t, uint32_t>> &symbols = {},
              uint16_t machine = 36, uint32_t flags = 0xF0100000, bool big = false,
              uint32_t entry = 0) {
    ElfBuilder b;
    b.machine = machine;
    b.flags = flags;
    b.bigEndian = big;
    b.entry = entry;
    for (const Sec &s : sections) {
      b.add(s.name, s.type, s.flags, s.bytes, s.align);
      b.sections.back().nobitsSize = s.nobits;
    }
    b.addSectionSymbols();
    for (const auto &[name, index, value] : symbols)
      b.sym(name, 0, 0, index, value);
    writeFile(dir + "/" + file, b.bytes());
  }
  LinkerRun link(std::vector<std::string> args) {
    args.insert(args.begin(), "-nologo");
    return runLinker(args, dir);
  }
  std::string file(const std::string &name) { return readFile(dir + "/" + name); }
  // The bytes of an image file in an address window, read by srec_cat.
  std::string window(const std::string &name, const char *format, uint32_t from, uint32_t to) {
    char cmd[512];
    std::snprintf(cmd, sizeof cmd,
                  "srec_cat %s/%s %s -crop 0x%x 0x%x -offset -0x%x -o - -binary 2>&1", dir.c_str(),
                  name.c_str(), format, from, to, from);
    return shell(cmd);
  }
  bool srecInfoAccepts(const std::string &name, const char *format) {
    int status = -1;
    shell("srec_info " + dir + "/" + name + " " + format + " >/dev/null 2>&1", &status);
    return status == 0;
  }
};

TEST_F(Images, HexOfALinkEqualsTheAbsoluteImage) {
  object("a.o", {{".text", pattern(0x25, 1)}, {".data", pattern(0x30, 9), 1, 3}});
  std::vector<std::string> start{"-input=a.o", "-start=.text/1000,.data/1100"};
  auto args = start;
  args.insert(args.end(), {"-form=hex", "-output=o.hex", "-byte_count=10"});
  LinkerRun r = link(args);
  ASSERT_EQ(r.rc, 0) << r.err;
  args = start;
  args.push_back("-output=o.abs");
  r = link(args);
  ASSERT_EQ(r.rc, 0) << r.err << r.out << dir;
  std::vector<std::string> hex = lines(file("o.hex"));
  // Records of 0x10, 0x10 and 0x05 bytes at 0x1000, 0x1010, 0x1020, no address record.
  ASSERT_GE(hex.size(), 4u);
  EXPECT_EQ(hex[0].substr(0, 9), ":10100000");
  EXPECT_EQ(hex[1].substr(0, 9), ":10101000");
  EXPECT_EQ(hex[2].substr(0, 9), ":05102000");
  EXPECT_EQ(hex.back(), ":00000001FF");
  EXPECT_TRUE(srecInfoAccepts("o.hex", "-intel"));
  shell("llvm-objcopy-14 -O binary " + dir + "/o.abs " + dir + "/ref.bin");
  std::string ref = file("ref.bin");
  ASSERT_EQ(ref.size(), 0x130u);
  EXPECT_EQ(window("o.hex", "-intel", 0x1000, 0x1025), ref.substr(0, 0x25));
  EXPECT_EQ(window("o.hex", "-intel", 0x1100, 0x1130), ref.substr(0x100, 0x30));
  // The whole-image HEX leaves the gap between the sections out.
  EXPECT_EQ(shell("srec_info " + dir + "/o.hex -intel | grep -c -- ' - '"), "2\n");
}

TEST_F(Images, AssembledSourceToHexSrecordsAndBinary) {
  writeFile(dir + "/a.s",
            "\t.section .text, text\n\t.db 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n"
            "\t.section .data, data\n\t.db 0xAA,0xBB,0xCC\n");
  int status = -1;
  shell("cd " + dir + " && " + QK_BIN_DIR + "/qkasm a.s -oa.o 2>&1", &status);
  ASSERT_EQ(status, 0);
  std::vector<std::string> start{"-input=a.o", "-start=.text/1000,.data/1020"};
  for (const char *form : {"hex", "stype", "binary"}) {
    auto args = start;
    args.push_back(std::string("-form=") + form);
    args.push_back(std::string("-output=o.") + form);
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << form << r.err;
  }
  std::string expected = pattern(0, 0);
  for (int i = 1; i <= 17; ++i)
    expected += char(i);
  expected += std::string(0x20 - 17, '\0') + "\xAA\xBB\xCC";
  EXPECT_EQ(file("o.binary"), expected);
  EXPECT_EQ(window("o.hex", "-intel", 0x1000, 0x1011), expected.substr(0, 17));
  EXPECT_EQ(window("o.stype", "-motorola", 0x1020, 0x1023), "\xAA\xBB\xCC");
  EXPECT_TRUE(srecInfoAccepts("o.stype", "-motorola"));
}

// Address records of the HEX writer: the record option, widening and 64 KB segments.
TEST_F(Images, HexAddressRecords) {
  struct Case {
    std::vector<std::pair<uint32_t, uint32_t>> pieces; // address, size
    const char *record;
    std::vector<std::string> expectLines; // in order, anywhere in the file
    bool warning;
  } cases[] = {
      {{{0x100, 4}}, "H32", {":020000040000FA"}, false},
      {{{0x8000, 4}, {0x12000, 4}}, nullptr, {":04800000", ":020000021000EC", ":04200000"}, false},
      {{{0x8000, 4}, {0x12000, 4}}, "H16", {":04800000", ":020000021000EC", ":04200000"}, true},
      {{{0x200000, 4}}, nullptr, {":020000040020DA", ":04000000"}, false},
      {{{0x100, 4}}, "H20", {":020000020000FC", ":04010000"}, false},
      // No record runs across 0x10000, nor across any other 64 KB segment end.
      {{{0xFFF0, 0x40}},
       nullptr,
       {":10FFF000", ":020000021000EC", ":10000000", ":10002000"},
       false},
      {{{0x1FFF0, 0x40}},
       nullptr,
       {":020000021000EC", ":10FFF000", ":020000022000DC", ":10000000"},
       false},
  };
  for (const Case &c : cases) {
    std::vector<Sec> sections;
    std::string start;
    std::string all;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      std::string name = ".s" + std::to_string(i);
      sections.push_back({name, pattern(c.pieces[i].second, int(i))});
      char addr[16];
      std::snprintf(addr, sizeof addr, "%x", c.pieces[i].first);
      start += (start.empty() ? "" : ",") + name + "/" + addr;
    }
    object("a.o", sections);
    std::vector<std::string> args{"-input=a.o", "-start=" + start, "-form=hex", "-output=o.hex",
                                  "-byte_count=10"};
    if (c.record)
      args.push_back(std::string("-record=") + c.record);
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << start << r.err;
    std::vector<std::string> hex = lines(file("o.hex"));
    size_t at = 0;
    for (const std::string &want : c.expectLines) {
      while (at < hex.size() && hex[at].compare(0, want.size(), want) != 0)
        ++at;
      EXPECT_LT(at, hex.size()) << start << ": no " << want << " in order\n" << file("o.hex");
    }
    const std::string warning =
        "W0561140:Load address overflowed out of record-type in option \"record\"";
    size_t first = r.err.find(warning);
    EXPECT_EQ(first != std::string::npos, c.warning) << r.err;
    if (first != std::string::npos)
      EXPECT_EQ(r.err.find(warning, first + 1), std::string::npos) << "warned twice";
    EXPECT_TRUE(srecInfoAccepts("o.hex", "-intel")) << start;
    for (size_t i = 0; i < c.pieces.size(); ++i)
      EXPECT_EQ(
          window("o.hex", "-intel", c.pieces[i].first, c.pieces[i].first + c.pieces[i].second),
          pattern(c.pieces[i].second, int(i)))
          << start;
  }
}

// Start and termination records follow the entry address of an absolute input.
TEST_F(Images, StartAndTerminationRecordsOfTheEntryAddress) {
  struct Case {
    uint32_t entry;
    std::vector<std::string> words;
    const char *form;
    std::vector<std::string> tail; // last lines of the file
  } cases[] = {
      {0, {}, "stype", {"S9030000FC"}},
      {0x8000, {}, "stype", {"S90380007C"}},
      {0x12345, {}, "stype", {"S80401234592"}},
      {0x1234567, {}, "stype", {"S705012345672A"}},
      {0x100, {"-end_record=S7"}, "stype", {"S70500000100F9"}},
      {0x12345, {"-end_record=S9"}, "stype", {"S80401234592"}},
      {0x12345, {"-s9"}, "stype", {"S80401234592", "S9030000FC"}},
      {0x100, {"-s9"}, "stype", {"S107000001020304EE", "S9030100FB"}},
      {0, {}, "hex", {":0400000001020304F2", ":00000001FF"}},
      {0x12345, {}, "hex", {":040000031000234581", ":00000001FF"}},
      {0x123456, {}, "hex", {":04000005001234565B", ":00000001FF"}},
      {0x12345, {"-record=H32"}, "hex", {":04000005000123458E", ":00000001FF"}},
  };
  for (const Case &c : cases) {
    ElfBuilder b;
    b.type = 2;
    b.entry = c.entry;
    b.add(".text", 1, 6, std::string("\x01\x02\x03\x04", 4), 1);
    writeFile(dir + "/prog.abs", b.bytes());
    std::vector<std::string> args{"-input=prog.abs", std::string("-form=") + c.form};
    args.insert(args.end(), c.words.begin(), c.words.end());
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << r.err;
    std::string name = std::string("prog.") + (std::string(c.form) == "hex" ? "hex" : "mot");
    std::vector<std::string> got = lines(file(name));
    ASSERT_GE(got.size(), c.tail.size());
    std::vector<std::string> last(got.end() - c.tail.size(), got.end());
    EXPECT_EQ(last, c.tail) << std::hex << c.entry << " " << c.form;
    EXPECT_TRUE(srecInfoAccepts(name, c.form == std::string("hex") ? "-intel" : "-motorola"));
  }
}

TEST_F(Images, SrecordHeaderLengthsAndWidening) {
  object("a.o", {{".text", pattern(0x25, 3)}, {".far", pattern(0x8, 5)}});
  LinkerRun r =
      link({"-input=a.o", "-start=.text/100,.far/12000", "-form=stype", "-output=prog.mot"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::string> got = lines(file("prog.mot"));
  ASSERT_EQ(got.size(), 6u) << file("prog.mot");
  EXPECT_EQ(got[0], "S00E000070726F67202020206D6F7469");
  EXPECT_EQ(got[1].substr(0, 8), "S1130100");
  EXPECT_EQ(got[3].substr(0, 8), "S1080120");
  EXPECT_EQ(got[4].substr(0, 10), "S20C012000"); // S2 without a warning
  EXPECT_EQ(got[5], "S9030000FC");
  EXPECT_EQ(r.err.find("W0561140"), std::string::npos) << r.err;
  EXPECT_EQ(window("prog.mot", "-motorola", 0x12000, 0x12008), pattern(8, 5));
  // With S1 asked for, one warning; byte_count FC above 0xFFFF drops to 251 for the run.
  r = link({"-input=a.o", "-start=.text/100,.far/12000", "-form=stype", "-output=p.mot",
            "-record=S1", "-byte_count=FC"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561140:Load address overflowed out of record-type in option \"record\""),
            std::string::npos);
  EXPECT_NE(r.err.find("W0561140:Load address overflowed out of record-type in option "
                       "\"byte_count\""),
            std::string::npos);
  EXPECT_TRUE(srecInfoAccepts("p.mot", "-motorola"));
}

TEST_F(Images, BinaryWholeImageAndRangeWithFill) {
  object("a.o", {{".a", pattern(0x10, 1)}, {".b", pattern(0x10, 2)}});
  std::vector<std::string> base{"-input=a.o", "-start=.a/1000,.b/1020", "-form=binary"};
  auto args = base;
  args.push_back("-output=w.bin");
  ASSERT_EQ(link(args).rc, 0);
  EXPECT_EQ(file("w.bin"), pattern(0x10, 1) + std::string(0x10, '\0') + pattern(0x10, 2));
  args = base;
  args.push_back("-output=r.bin=0FF0-103F");
  ASSERT_EQ(link(args).rc, 0);
  EXPECT_EQ(file("r.bin"), pattern(0x10, 1) + std::string(0x10, '\0') + pattern(0x10, 2));
  args.push_back("-space=FF");
  ASSERT_EQ(link(args).rc, 0);
  // The gap between the two sections takes the space value too.
  std::string ff(0x10, '\xFF');
  EXPECT_EQ(file("r.bin"), ff + pattern(0x10, 1) + ff + pattern(0x10, 2) + ff);
}

// The space value is laid out in the output's byte order and runs on over a whole gap.
TEST_F(Images, GapFillPatternFollowsTheByteOrder) {
  struct Case {
    uint16_t machine;
    uint32_t flags;
    bool big;
    const char *value;
    uint32_t gap;
    std::string fill;
    bool warning;
  } cases[] = {
      {36, 0xF0100000, false, "1234", 8, std::string("\x34\x12\x34\x12\x34\x12\x34\x12", 8), false},
      {173, 0x1, true, "1234", 8, std::string("\x12\x34\x12\x34\x12\x34\x12\x34", 8), false},
      {36, 0xF0100000, false, "1234", 5, std::string("\x34\x12\x34\x12\x34", 5), true},
      {36, 0xF0100000, false, "A", 3, std::string("\x0A\x0A\x0A", 3), false},
      {36, 0xF0100000, false, "11223344", 6, std::string("\x44\x33\x22\x11\x44\x33", 6), true},
  };
  for (const Case &c : cases) {
    object("a.o", {{".a", pattern(4, 1)}, {".b", pattern(4, 2)}}, {}, c.machine, c.flags, c.big);
    char start[64];
    std::snprintf(start, sizeof start, "-start=.a/1000,.b/%x", 0x1004 + c.gap);
    char range[64];
    std::snprintf(range, sizeof range, "-output=o.hex=1000-%x", 0x1007 + c.gap);
    LinkerRun r = link({"-input=a.o", start, "-form=hex", range, std::string("-space=") + c.value});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(window("o.hex", "-intel", 0x1004, 0x1004 + c.gap), c.fill) << c.value;
    char warning[96];
    std::snprintf(warning, sizeof warning,
                  "W0561141:Cannot fill unused area from \"%#x\" with the specified value",
                  0x1003 + c.gap);
    EXPECT_EQ(r.err.find(warning) != std::string::npos, c.warning) << r.err;
  }
}

// The random fill cannot be compared byte for byte: the records are well formed, cover the
// gap and do not repeat one value.
TEST_F(Images, RandomFillAndFullLengthRecords) {
  object("a.o", {{".a", pattern(0x100, 1)}, {".b", pattern(0x10, 2)}});
  LinkerRun r = link({"-input=a.o", "-start=.a/1000,.b/1400", "-form=hex",
                      "-output=o.hex=1000-140F", "-space=random"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::string> hex = lines(file("o.hex"));
  ASSERT_FALSE(hex.empty());
  EXPECT_EQ(hex[0].size(), 521u) << "a record of 255 bytes";
  EXPECT_TRUE(srecInfoAccepts("o.hex", "-intel"));
  EXPECT_EQ(shell("srec_info " + dir + "/o.hex -intel | grep -- ' - '"), "Data:   1000 - 140F\n");
  std::string gap = window("o.hex", "-intel", 0x1100, 0x1400);
  ASSERT_EQ(gap.size(), 0x300u);
  EXPECT_NE(gap.find_first_not_of(gap[0]), std::string::npos);
  EXPECT_EQ(r.err.find("W0561141"), std::string::npos) << r.err;
  r = link({"-input=a.o", "-start=.a/1000,.b/1400", "-form=binary", "-output=o.bin=F00-140F",
            "-space=random"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string image = file("o.bin");
  ASSERT_EQ(image.size(), 0x510u);
  EXPECT_EQ(image.substr(0x100, 0x100), pattern(0x100, 1));
  EXPECT_NE(image.substr(0, 0x100).find_first_not_of(image[0]), std::string::npos);
}

TEST_F(Images, RangeAndSectionListOutputs) {
  object("a.o", {{".a", pattern(0x100, 1)}, {".b", pattern(0x100, 2)}, {".bss", "", 8, 3, 0x20}});
  std::vector<std::string> base{"-input=a.o", "-start=.a/0,.b/2000,.bss/3000", "-form=hex"};
  // Without a space value nothing lies between the sections; with FF the gaps are filled.
  auto args = base;
  args.push_back("-output=r.hex=0-2FFF");
  ASSERT_EQ(link(args).rc, 0);
  EXPECT_EQ(shell("srec_info " + dir + "/r.hex -intel | grep -c -- ' - '"), "2\n");
  args.push_back("-space=FF");
  ASSERT_EQ(link(args).rc, 0);
  EXPECT_EQ(window("r.hex", "-intel", 0x100, 0x2000), std::string(0x1F00, '\xFF'));
  EXPECT_EQ(window("r.hex", "-intel", 0x2100, 0x3000), std::string(0xF00, '\xFF'));
  // A range without section bytes: W1103 and only the end record.
  args = base;
  args.push_back("-output=e.hex=5000-50FF");
  LinkerRun r = link(args);
  EXPECT_EQ(r.rc, 0);
  EXPECT_NE(r.err.find("W0561103:Invalid address value specified in option \"output\" : "
                       "\"0x5000-0x50ff\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(file("e.hex"), ":00000001FF\n");
  // A section list: the listed sections only; a name without a section is W1100 once.
  args = base;
  args.push_back("-output=s.hex=.b:.nosuch");
  r = link(args);
  EXPECT_EQ(r.rc, 0);
  EXPECT_NE(r.err.find("W0561100:Cannot find \".nosuch\" specified in option \"output\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(shell("srec_info " + dir + "/s.hex -intel | grep -- ' - '"), "Data:   2000 - 20FF\n");
  // Only a NOBITS section listed: W1104 and the whole image.
  args = base;
  args.push_back("-output=n.hex=.bss");
  r = link(args);
  EXPECT_EQ(r.rc, 0);
  EXPECT_NE(r.err.find("W0561104:Invalid section specified in option \"output\" : \".bss\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(window("n.hex", "-intel", 0x2000, 0x2100), pattern(0x100, 2));
  // Three entries give three files.
  args = base;
  args.insert(args.end(), {"-output=x.hex=.a", "-output=y.hex=.b", "-output=z.hex"});
  ASSERT_EQ(link(args).rc, 0);
  EXPECT_EQ(window("x.hex", "-intel", 0, 0x100), pattern(0x100, 1));
  EXPECT_EQ(window("y.hex", "-intel", 0x2000, 0x2100), pattern(0x100, 2));
  EXPECT_EQ(window("z.hex", "-intel", 0x2000, 0x2100), pattern(0x100, 2));
}

TEST_F(Images, LoadAddressMovesTheRecords) {
  object("a.o", {{".a", pattern(0x10, 1)}, {".b", pattern(0x10, 2)}});
  std::vector<std::string> base{"-input=a.o", "-start=.a/1000,.b/1800"};
  auto args = base;
  args.insert(args.end(), {"-form=hex", "-output=o.hex/2000"});
  LinkerRun r = link(args);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(window("o.hex", "-intel", 0x2000, 0x2010), pattern(0x10, 1));
  EXPECT_EQ(window("o.hex", "-intel", 0x2800, 0x2810), pattern(0x10, 2));
  // A range with a load address; a folder in the name is no load address.
  ::mkdir((dir + "/out").c_str(), 0700);
  args = base;
  args.insert(args.end(), {"-form=stype", "-output=out/r.mot=1800-180F/F0000", "-output=out/a"});
  r = link(args);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(window("out/r.mot", "-motorola", 0xF0000, 0xF0010), pattern(0x10, 2));
  EXPECT_TRUE(exists(dir + "/out/a"));
  // A binary image has no addresses: the load address is dropped with a warning.
  args = base;
  args.insert(args.end(), {"-form=binary", "-output=o.bin/2000"});
  r = link(args);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561000:Option \"output=o.bin/2000 (load address)\" ignored"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(file("o.bin").size(), 0x810u);
  // A load address that pushes the records past the top: E2101 and no file.
  args = base;
  args.insert(args.end(), {"-form=hex", "-output=t.hex/FFFFFFF8"});
  r = link(args);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562101:Invalid address specified in option \"output\" : \"fffffff8\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/t.hex"));
}

TEST_F(Images, OverlappingSectionsAndFailedOutputsLeaveNoFile) {
  ElfBuilder b;
  b.type = 2;
  b.add(".a", 1, 6, pattern(0x100, 1), 1);
  b.sections.back().addr = 0x1000;
  b.add(".b", 1, 6, pattern(0x20, 2), 1);
  b.sections.back().addr = 0x10F0;
  writeFile(dir + "/prog.abs", b.bytes());
  LinkerRun r = link({"-input=prog.abs", "-form=hex", "-output=o.hex"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562022:Address ranges overlap in option \"output\" : \"0x10f0-0x10ff\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/o.hex"));
  // Lowered to a warning, both sections are written.
  r = link({"-input=prog.abs", "-form=binary", "-output=o.bin", "-change_message=w=2022"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("o.bin"), pattern(0x100, 1) + pattern(0x20, 2));
  // A folder that does not exist: F3300 and nothing written.
  r = link({"-input=prog.abs", "-form=stype", "-output=nosuch/o.mot", "-change_message=w=2022"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563300:Cannot open file"), std::string::npos) << r.err;
  // A damaged absolute file is refused.
  std::string bytes = b.bytes();
  writeFile(dir + "/bad.abs", bytes.substr(0, 60));
  r = link({"-input=bad.abs", "-form=hex"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562200:Illegal object file : \"bad.abs\""), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir + "/bad.hex"));
}

TEST_F(Images, LargeImageThroughATemporaryFile) {
  object("a.o", {{".a", pattern(0x10, 1)}, {".b", pattern(0x10, 2)}});
  LinkerRun r = link({"-input=a.o", "-start=.a/0,.b/1000000", "-form=binary", "-output=o.bin"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string image = file("o.bin");
  ASSERT_EQ(image.size(), 0x1000010u);
  EXPECT_EQ(image.substr(0, 0x10), pattern(0x10, 1));
  EXPECT_EQ(image.find_first_not_of('\0', 0x10), 0x1000000u);
  EXPECT_EQ(image.substr(0x1000000), pattern(0x10, 2));
  // The same permissions as a small image written in one piece.
  ASSERT_EQ(link({"-input=a.o", "-start=.a/0,.b/100", "-form=binary", "-output=s.bin"}).rc, 0);
  struct stat large, small;
  ASSERT_EQ(::stat((dir + "/o.bin").c_str(), &large), 0);
  ASSERT_EQ(::stat((dir + "/s.bin").c_str(), &small), 0);
  EXPECT_EQ(large.st_mode, small.st_mode);
  // Only the image is left in the folder.
  EXPECT_EQ(shell("ls -A " + dir + " | grep -c tmp"), "0\n");
  // An error after the first part went out: neither the image nor the temporary file stays.
  ElfBuilder b;
  b.type = 2;
  for (uint32_t address : {0u, 0x1000000u, 0x1000010u}) {
    b.add(".s" + std::to_string(address), 1, 6, pattern(0x20, 3), 1);
    b.sections.back().addr = address;
  }
  writeFile(dir + "/ov.abs", b.bytes());
  r = link({"-input=ov.abs", "-form=binary", "-output=ov.bin"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562022:"), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir + "/ov.bin"));
  EXPECT_EQ(shell("ls -A " + dir + " | grep -c tmp"), "0\n");
}

TEST_F(Images, ConversionOfSeveralAbsoluteFiles) {
  for (int i = 0; i < 2; ++i) {
    ElfBuilder b;
    b.type = 2;
    b.add(".text", 1, 6, pattern(0x10, i), 1);
    b.sections.back().addr = 0x400 * (i + 1);
    b.add(".bss", 8, 3, "", 1);
    b.sections.back().nobitsSize = 0x100;
    b.sections.back().addr = 0x8000;
    ::mkdir((dir + "/in").c_str(), 0700);
    writeFile(dir + "/in/p" + std::to_string(i) + ".abs", b.bytes());
  }
  LinkerRun r = link({"-input=in/p0.abs,in/p1.abs", "-form=stype"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // Each image is named after its input, in the current folder; NOBITS sections are left out.
  EXPECT_EQ(window("p0.mot", "-motorola", 0x400, 0x410), pattern(0x10, 0));
  EXPECT_EQ(window("p1.mot", "-motorola", 0x800, 0x810), pattern(0x10, 1));
  EXPECT_EQ(shell("srec_info " + dir + "/p1.mot | grep -c -- ' - '"), "1\n");
  // The absolute file qklink wrote converts to the same bytes as the link's own image.
  object("a.o", {{".text", pattern(0x40, 4)}, {".data", pattern(0x20, 5), 1, 3}});
  ASSERT_EQ(link({"-input=a.o", "-start=.text/1000,.data/2000", "-output=l.abs"}).rc, 0);
  ASSERT_EQ(link({"-input=a.o", "-start=.text/1000,.data/2000", "-form=hex", "-output=l.hex"}).rc,
            0);
  ASSERT_EQ(link({"-input=l.abs", "-form=hex", "-output=c.hex"}).rc, 0);
  EXPECT_EQ(file("c.hex"), file("l.hex"));
}

TEST_F(Images, UnfilledAreasAreLeftOut) {
  struct Case {
    std::vector<std::tuple<std::string, uint16_t, uint32_t>> symbols;
    bool option;
    std::vector<std::string> ranges;
    const char *warning;
  } cases[] = {
      {{{"___$_buf_12s__unfilled_area", 1, 0x10}, {"___$_buf_12e__unfilled_area", 1, 0x20}},
       true,
       {"1000 - 100F", "1020 - 103F"},
       nullptr},
      {{{"___$_buf_12s__unfilled_area", 1, 0x20}, {"___$_buf_12e__unfilled_area", 1, 0x10}},
       true,
       {"1000 - 100F", "1020 - 103F"},
       nullptr},
      {{{"___$_x_1s__unfilled_area", 1, 0x10}},
       true,
       {"1000 - 103F"},
       "W0561142:Cannot find symbol which is a pair of \"___$_x_1s__unfilled_area\""},
      {{{"___$_x_1q__unfilled_area", 1, 0x10},
        {"___$_x_ys__unfilled_area", 1, 0x10},
        {"___$_x_ye__unfilled_area", 1, 0x20}},
       true,
       {"1000 - 103F"},
       nullptr},
      {{{"___$_7s__unfilled_area", 1, 0x10}, {"___$_7e__unfilled_area", 1, 0x20}},
       false,
       {"1000 - 103F"},
       nullptr},
      {{{"___$_7s__unfilled_area", 1, 0x0}, {"___$_7e__unfilled_area", 1, 0x40}},
       true,
       {},
       nullptr},
  };
  for (const Case &c : cases) {
    object("a.o", {{".text", pattern(0x40, 1)}}, c.symbols);
    std::vector<std::string> args{"-input=a.o", "-start=.text/1000", "-form=stype",
                                  "-output=o.mot"};
    if (c.option)
      args.push_back("-create_unfilled_area");
    LinkerRun r = link(args);
    ASSERT_EQ(r.rc, 0) << r.err;
    std::string info = shell("srec_info " + dir + "/o.mot | grep -- ' - '");
    std::string want;
    for (const std::string &range : c.ranges)
      want += (want.empty() ? "Data:   " : "        ") + range + "\n";
    EXPECT_EQ(info, want) << std::get<0>(c.symbols[0]);
    if (c.warning)
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err.find("W0561142"), std::string::npos) << r.err;
  }
  // The list names each area left out, with the first address after it.
  object("a.o", {{".text", pattern(0x40, 1)}}, cases[0].symbols);
  LinkerRun listed = link({"-input=a.o", "-start=.text/1000", "-form=stype", "-output=o.mot",
                           "-create_unfilled_area", "-list=o.map", "-show=symbol"});
  ASSERT_EQ(listed.rc, 0) << listed.err;
  std::string list = file("o.map");
  EXPECT_NE(list.find("\n*** Unfilled Areas ***\n\nAREA                                START    END\n"
                      "  buf_12\n                                  00001010  00001020\n"
                      "\n*** Delete Symbols ***"),
            std::string::npos)
      << list;
  // The absolute file keeps the symbols: its conversion leaves the same area out.
  object("a.o", {{".text", pattern(0x40, 1)}}, cases[0].symbols);
  ASSERT_EQ(link({"-input=a.o", "-start=.text/1000", "-output=a.abs"}).rc, 0);
  LinkerRun r = link({"-input=a.abs", "-form=stype", "-create_unfilled_area"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(shell("srec_info " + dir + "/a.mot | grep -- ' - '"),
            "Data:   1000 - 100F\n        1020 - 103F\n");
  r = link({"-input=a.abs", "-form=stype", "-create_unfilled_area", "-list=c.map", "-show"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(file("c.map").find("  buf_12\n                                  00001010  00001020\n"),
            std::string::npos)
      << file("c.map");
}

} // namespace
