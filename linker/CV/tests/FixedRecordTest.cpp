// Records of one fixed length in aligned windows (fix_record_length_and_align) end to end:
// absolute files converted by qklink to HEX and S-records, the records' addresses and
// lengths read from the files, the bytes checked with srec_cat.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class FixedRecords : public ::testing::Test {
protected:
  std::string dir = makeTempFolder();

  // An absolute file of code sections {address, size}, bytes 0x11, 0x12, ...
  void absolute(const std::vector<std::pair<uint32_t, uint32_t>> &sections) {
    ElfBuilder b;
    b.type = 2;
    int n = 0;
    for (const auto &[address, size] : sections) {
      std::string bytes;
      for (uint32_t i = 0; i < size; ++i)
        bytes += char(0x11 + i);
      b.add(".s" + std::to_string(n++), 1, 6, bytes, 1);
      b.sections.back().addr = address;
    }
    writeFile(dir + "/p.abs", b.bytes());
  }
  LinkerRun convert(std::vector<std::string> args) {
    args.insert(args.begin(), {"-nologo", "-input=p.abs"});
    return runLinker(args, dir);
  }
  // The data records of a HEX or S-record file: {address, length}.
  std::vector<std::pair<uint32_t, uint32_t>> records(const std::string &name) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    std::istringstream in(readFile(dir + "/" + name));
    uint32_t upper = 0;
    for (std::string l; std::getline(in, l);) {
      if (l.size() > 9 && l[0] == ':') {
        uint32_t count = std::stoul(l.substr(1, 2), nullptr, 16);
        uint32_t offset = std::stoul(l.substr(3, 4), nullptr, 16);
        int type = std::stoi(l.substr(7, 2));
        if (type == 0)
          out.push_back({upper + offset, count});
        else if (type == 2)
          upper = std::stoul(l.substr(9, 4), nullptr, 16) << 4;
        else if (type == 4)
          upper = std::stoul(l.substr(9, 4), nullptr, 16) << 16;
      } else if (l.size() > 4 && l[0] == 'S' && l[1] >= '1' && l[1] <= '3') {
        int digits = 2 * (l[1] - '0') + 2;
        uint32_t count = std::stoul(l.substr(2, 2), nullptr, 16);
        out.push_back({static_cast<uint32_t>(std::stoul(l.substr(4, digits), nullptr, 16)),
                       count - digits / 2 - 1});
      }
    }
    return out;
  }
  // The bytes of an image file in a window, read by srec_cat.
  std::string window(const std::string &name, uint32_t from, uint32_t to) {
    char cmd[512];
    std::snprintf(cmd, sizeof cmd,
                  "srec_cat %s/%s %s -crop 0x%x 0x%x -offset -0x%x -o - -binary 2>/dev/null",
                  dir.c_str(), name.c_str(), name.find(".hex") != std::string::npos ? "-intel" : "",
                  from, to + 1, from);
    return shell(cmd);
  }
};

TEST_F(FixedRecords, WindowsOfOneRunOfDataAreCompletedWithFill) {
  absolute({{0x1004, 0x20}});
  using Records = std::vector<std::pair<uint32_t, uint32_t>>;
  const Records three{{0x1000, 0x10}, {0x1010, 0x10}, {0x1020, 0x10}};
  for (const char *form : {"hex", "stype"}) {
    std::string name = form[0] == 'h' ? "o.hex" : "o.mot";
    LinkerRun r = convert({std::string("-form=") + form, "-output=" + name, "-byte_count=10",
                           "-fix_record_length_and_align=10"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(records(name), three) << form;
    std::string data;
    for (int i = 0; i < 0x20; ++i)
      data += char(0x11 + i);
    EXPECT_EQ(window(name, 0x1000, 0x102F), std::string(4, '\0') + data + std::string(12, '\0'))
        << form;
  }
  // A coarser alignment: the first window starts at 0x1000 still, records of 0x18 bytes.
  LinkerRun r =
      convert({"-form=hex", "-output=w.hex", "-byte_count=18", "-fix_record_length_and_align=100"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(records("w.hex"), (Records{{0x1000, 0x18}, {0x1018, 0x18}}));
}

TEST_F(FixedRecords, RunsApartStayApartUnlessASpaceValueFillsTheGap) {
  absolute({{0x1004, 8}, {0x3000, 8}});
  LinkerRun r =
      convert({"-form=hex", "-output=o.hex", "-byte_count=10", "-fix_record_length_and_align=10"});
  ASSERT_EQ(r.rc, 0) << r.err;
  using Records = std::vector<std::pair<uint32_t, uint32_t>>;
  EXPECT_EQ(records("o.hex"), (Records{{0x1000, 0x10}, {0x3000, 0x10}}));
  r = convert({"-form=hex", "-output=f.hex", "-byte_count=10", "-fix_record_length_and_align=10",
               "-space=FF"});
  ASSERT_EQ(r.rc, 0) << r.err;
  Records got = records("f.hex");
  ASSERT_EQ(got.size(), 0x201u);
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(got[i], std::make_pair(uint32_t(0x1000 + 0x10 * i), 0x10u)) << i;
  EXPECT_EQ(window("f.hex", 0x100C, 0x1013), std::string(8, '\xFF'));
  EXPECT_EQ(window("f.hex", 0x3008, 0x300F), std::string(8, '\xFF'));
  EXPECT_EQ(shell("srec_info " + dir + "/f.hex -intel | grep -- ' - '"), "Data:   1000 - 300F\n");
}

TEST_F(FixedRecords, RefusedAlignmentValues) {
  absolute({{0x1000, 8}});
  for (const char *value : {"0", "xyz", "100000000"}) {
    LinkerRun r = convert({"-form=hex", std::string("-fix_record_length_and_align=") + value});
    EXPECT_EQ(r.rc, 1) << value;
    EXPECT_NE(r.err.find(std::string("E0562011:Invalid parameter specified in option "
                                     "\"fix_record_length_and_align\" : \"") +
                         value + "\""),
              std::string::npos)
        << r.err;
  }
}

TEST_F(FixedRecords, RangesAndSectionListsWithTheirCrcWarning) {
  absolute({{0x1000, 0x30}, {0x2000, 0x10}});
  using Records = std::vector<std::pair<uint32_t, uint32_t>>;
  // The last window of a range is completed with fill, also beyond the range's end.
  LinkerRun r = convert({"-form=hex", "-output=r.hex=1000-1017", "-byte_count=10",
                         "-fix_record_length_and_align=10"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(records("r.hex"), (Records{{0x1000, 0x10}, {0x1010, 0x10}}));
  std::string data;
  for (int i = 0; i < 0x18; ++i)
    data += char(0x11 + i);
  EXPECT_EQ(window("r.hex", 0x1000, 0x101F), data + std::string(8, '\0'));
  // Without CRCs a range or section output warns that no CRC was written.
  EXPECT_NE(r.err.find("W0561181:Fail to write \"CRC Code\""), std::string::npos) << r.err;
  // A range starting inside a window: the first window starts at the range start rounded
  // down and is filled up to the range.
  r = convert({"-form=stype", "-output=m.mot=1014-1023", "-byte_count=10",
               "-fix_record_length_and_align=10", "-space=EE"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(records("m.mot"), (Records{{0x1010, 0x10}, {0x1020, 0x10}}));
  EXPECT_EQ(window("m.mot", 0x1010, 0x1013), std::string(4, '\xEE'));
  // A section list: the windows of each section; the listed second section only.
  r = convert(
      {"-form=hex", "-output=s.hex=.s1", "-byte_count=10", "-fix_record_length_and_align=10"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(records("s.hex"), (Records{{0x2000, 0x10}}));
  EXPECT_NE(r.err.find("W0561181"), std::string::npos) << r.err;
  // A CRC placed at 0x2000 in a written record: no warning; a range below it: warning.
  for (const char *range : {"1000-201F", "1000-102F"}) {
    r = convert({"-form=hex", std::string("-output=c.hex=") + range, "-byte_count=10",
                 "-fix_record_length_and_align=10", "-crc=2000=1000-102F"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err.find("W0561181") != std::string::npos, std::string(range) == "1000-102F")
        << range << r.err;
  }
}

TEST_F(FixedRecords, WholeWindowsOfAnUnfilledAreaAreSkipped) {
  ElfBuilder b;
  b.add(".text", 1, 6, std::string(0x40, '\x5A'), 1);
  b.addSectionSymbols();
  b.sym("___$_buf_1s__unfilled_area", 0, 0, 1, 0x10);
  b.sym("___$_buf_1e__unfilled_area", 0, 0, 1, 0x38);
  writeFile(dir + "/a.o", b.bytes());
  using Records = std::vector<std::pair<uint32_t, uint32_t>>;
  for (bool option : {true, false}) {
    std::vector<std::string> args{"-nologo",
                                  "-input=a.o",
                                  "-start=.text/1000",
                                  "-form=hex",
                                  "-output=o.hex",
                                  "-byte_count=10",
                                  "-fix_record_length_and_align=10"};
    if (option)
      args.push_back("-create_unfilled_area");
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    // The windows 0x1010 and 0x1020 lie inside the area; 0x1030 holds its last bytes.
    EXPECT_EQ(records("o.hex"),
              option ? (Records{{0x1000, 0x10}, {0x1030, 0x10}})
                     : (Records{{0x1000, 0x10}, {0x1010, 0x10}, {0x1020, 0x10}, {0x1030, 0x10}}));
  }
}
