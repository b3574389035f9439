// The merge of Intel HEX and S-record files end to end: images written by qklink itself and
// by srec_cat are merged by qklink, the merged files are compared line by line and with
// srec_cmp and srec_info; bad records, overlaps and entry conflicts give their messages.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

class ImageMerge : public ::testing::Test {
protected:
  std::string dir = makeTempFolder();

  LinkerRun merge(std::vector<std::string> args) {
    args.insert(args.begin(), "-nologo");
    return runLinker(args, dir);
  }
  std::string file(const std::string &name) { return readFile(dir + "/" + name); }
  void put(const std::string &name, const std::string &text) { writeFile(dir + "/" + name, text); }
  static std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      out.push_back(line);
    return out;
  }
  static std::string joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &l : lines)
      out += l + "\n";
    return out;
  }
  // A record with its checksum: HEX after ':', S-records after "Sn".
  static std::string hexRecord(const std::string &body) {
    unsigned sum = 0;
    for (size_t i = 1; i + 1 < body.size(); i += 2)
      sum += std::stoul(body.substr(i, 2), nullptr, 16);
    char cs[3];
    std::snprintf(cs, sizeof cs, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return body + cs;
  }
  static std::string sRecord(const std::string &body) {
    unsigned sum = 0;
    for (size_t i = 2; i + 1 < body.size(); i += 2)
      sum += std::stoul(body.substr(i, 2), nullptr, 16);
    char cs[3];
    std::snprintf(cs, sizeof cs, "%02X", ~sum & 0xFF);
    return body + cs;
  }
  // An absolute file of one section at the address, converted by qklink to the form.
  void image(const std::string &name, const char *form, uint32_t address, size_t size,
             uint32_t entry = 0, int seed = 1) {
    ElfBuilder b;
    b.type = 2;
    b.entry = entry;
    std::string bytes;
    for (size_t i = 0; i < size; ++i)
      bytes += char((i * 5 + seed) & 0xFF);
    b.add(".text", 1, 6, bytes, 1);
    b.sections.back().addr = address;
    std::string abs = name + ".abs";
    writeFile(dir + "/" + abs, b.bytes());
    LinkerRun r = merge({"-input=" + abs, std::string("-form=") + form, "-output=" + name});
    ASSERT_EQ(r.rc, 0) << r.err;
  }
  // A tool run in the test folder.
  std::string tool(const std::string &command, int *status = nullptr) {
    return shell("cd " + dir + " && " + command, status);
  }
  // The names in the folder (no temporary file may stay behind).
  std::vector<std::string> folderNames() {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
      while (dirent *e = readdir(d))
        if (e->d_name[0] != '.')
          names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string maskedList(const std::string &text) {
    return std::regex_replace(text, std::regex("\\d\\d-\\w\\w\\w-\\d{4} \\d\\d:\\d\\d:\\d\\d"),
                              "DATE");
  }
};

TEST_F(ImageMerge, HexImagesOfQklinkMergeIntoOneFileAndList) {
  image("a.hex", "hex", 0x1000, 0x30);
  image("b.hex", "hex", 0x12000, 0x20, 0, 7);
  LinkerRun r = merge({"-form=hex", "-input=a.hex,b.hex", "-list"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::string> a = linesOf(file("a.hex")), b = linesOf(file("b.hex"));
  // b starts with its own segment record ":020000021000EC", which the merge makes anew.
  ASSERT_EQ(b.front(), ":020000021000EC");
  std::vector<std::string> expected(a.begin(), a.end() - 1);
  expected.insert(expected.end(), b.begin(), b.end() - 1);
  expected.push_back(":00000001FF");
  EXPECT_EQ(linesOf(file("a_combine.hex")), expected);
  int status = -1;
  tool("srec_cmp a_combine.hex -intel '(' a.hex -intel b.hex -intel ')'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tool("srec_info a_combine.hex -intel | grep -- ' - '"),
            "Data:   001000 - 00102F\n        012000 - 01201F\n");
  EXPECT_EQ(maskedList(file("a_combine.map")),
            "Corvane Optimizing Linker (V3.05.00 )             DATE\n"
            "\n*** Options ***\n\n-form=hex\n-input=a.hex,b.hex\n-list\n"
            "\n*** Error information ***\n\n"
            "\n*** Entry address ***\n"
            "\n*** Combine information ***\n"
            "FILE               START            END              SIZE\n"
            "a.hex\n                   00001000         0000102f         30\n"
            "b.hex\n                   00012000         0001201f         20\n"
            "\n*** Conflict information ***\n"
            "\n");
}

TEST_F(ImageMerge, SrecordsOfQklinkAndSrecCatWithTheirEntryAddress) {
  image("a.mot", "stype", 0x1000, 0x18);
  // srec_cat writes S2 records and an S8 termination record; no S5 count record.
  put("seed.bin", std::string("\x11\x22\x33\x44\x55\x66\x77\x88\x99", 9));
  int status = -1;
  tool("srec_cat seed.bin -binary -offset 0x23450 -o b.mot -motorola -address-length=3 "
       "-execution-start-address 0x23450 -disable=data-count",
       &status);
  ASSERT_EQ(status, 0);
  LinkerRun r = merge({"-form=stype", "-input=a.mot,b.mot", "-output=merged.mot", "-s9"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::vector<std::string> a = linesOf(file("a.mot")), b = linesOf(file("b.mot"));
  // The header names the output: "merged  " and "mot".
  std::string header = "S00E0000";
  for (char c : std::string("merged  mot")) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", c);
    header += two;
  }
  std::vector<std::string> expected{sRecord(header)};
  expected.insert(expected.end(), a.begin() + 1, a.end() - 1);
  expected.insert(expected.end(), b.begin() + 1, b.end() - 1);
  expected.push_back(sRecord("S804023450"));
  expected.push_back("S9030000FC");
  EXPECT_EQ(linesOf(file("merged.mot")), expected);
  std::string bytes = tool("srec_cat merged.mot -o - -binary 2>/dev/null");
  EXPECT_EQ(bytes.size(), 0x23459u);
  EXPECT_EQ(bytes, tool("srec_cat a.mot b.mot -o - -binary 2>/dev/null"));
  tool("srec_info merged.mot >/dev/null 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(tool("srec_info merged.mot").find("Execution Start Address: 00023450"),
            std::string::npos);
}

TEST_F(ImageMerge, OverlapStopsTheMergeOrKeepsBothVersionsWhenLowered) {
  std::string line1 = hexRecord(":10008000" + std::string(32, '1'));
  std::string line2 = hexRecord(":10008000" + std::string(32, '2'));
  put("a.hex", line1 + "\n:00000001FF\n");
  put("b.hex", line2 + "\n:00000001FF\n");
  LinkerRun r = merge({"-form=hex", "-input=a.hex,b.hex", "-list=m.lst"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562420:\"a.hex\" overlap address \"b.hex\" : \"00000080\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(exists(dir + "/a_combine.hex"));
  // The list of the stopped merge shows the blocks and the conflict.
  std::string list = file("m.lst");
  EXPECT_NE(list.find("E0562420"), std::string::npos);
  EXPECT_NE(list.find("*** Conflict information ***\n"
                      "FILE               START            END              SIZE\n"
                      "Conflict 1\n"
                      "                   00000080         0000008f         10\n"
                      "a.hex\nb.hex\n\n\n"),
            std::string::npos)
      << list;
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"a.hex", "b.hex", "m.lst"}));

  r = merge({"-form=hex", "-input=a.hex,b.hex", "-change_message=warning=2420"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0562420:"), std::string::npos);
  // Both versions, the later-entered block first.
  EXPECT_EQ(file("a_combine.hex"), line2 + "\n" + line1 + "\n:00000001FF\n");
}

TEST_F(ImageMerge, ConflictingEntryAddressesKeepTheFirst) {
  put("a.hex",
      hexRecord(":0100000000") + "\n" + hexRecord(":0400000300001000") + "\n" + ":00000001FF\n");
  // A start segment address 0x0123:0x0020 is 0x1250.
  put("b.hex",
      hexRecord(":0100100000") + "\n" + hexRecord(":0400000301230020") + "\n" + ":00000001FF\n");
  LinkerRun r = merge({"-form=hex", "-input=a.hex,b.hex", "-output=m.hex"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561305:Entry address in \"a.hex\" conflicts : \"00001000\"\n"
                       "W0561305:Entry address in \"b.hex\" conflicts : \"00001250\""),
            std::string::npos)
      << r.err;
  std::vector<std::string> got = linesOf(file("m.hex"));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2], hexRecord(":0400000300001000"));
  // The same address again changes nothing; S-records keep theirs in S9.
  put("c.mot", sRecord("S1040100AA") + "\n" + sRecord("S9030100") + "\n");
  put("d.mot", sRecord("S1040200BB") + "\n" + sRecord("S9030100") + "\n");
  r = merge({"-form=stype", "-input=c.mot,d.mot"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("W0561305"), std::string::npos) << r.err;
  EXPECT_EQ(linesOf(file("c_combine.mot")).back(), sRecord("S9030100"));
}

TEST_F(ImageMerge, MalformedRecordsEndTheMergeWithIllegalFileFormat) {
  const std::string good = hexRecord(":020000000102") + "\n:00000001FF\n";
  struct Case {
    const char *what;
    std::string second;
    const char *message;
  } cases[] = {
      {"type 6", ":00000006FA\n", "F0563003:Illegal file format \"b.hex\""},
      {"wrong checksum", ":0100000000FE\n:00000001FF\n", "F0563003:Illegal file format \"b.hex\""},
      {"no digit in the data", hexRecord(":0100000000").replace(9, 2, "G0") + "\n",
       "F0563003:Illegal file format \"b.hex\""},
      {"count and length differ", ":0200000000FE\n", "F0563003:Illegal file format \"b.hex\""},
      {"no colon", "0100000000FF\n", "F0563003:Illegal file format \"b.hex\""},
      {"empty line", "\n", "F0563003:Illegal file format \"b.hex\""},
      {"line of 600 characters", ":" + std::string(599, '0') + "\n",
       "F0563003:Illegal file format \"b.hex\""},
      {"NUL inside", std::string(":0100000000\0FF\n", 15),
       "F0563003:Illegal file format \"b.hex\""},
      {"address record of one byte", hexRecord(":0100000210") + "\n",
       "F0563003:Illegal file format \"b.hex\""},
      {"data past 32-bit addresses",
       hexRecord(":02000004FFFF") + "\n" + hexRecord(":10FFF800" + std::string(32, '0')) + "\n",
       "F0563003:Illegal file format \"b.hex\""},
      {"ELF file",
       std::string("\x7f"
                   "ELF\1\1\1",
                   7),
       "F0563003:Illegal file format \"b.hex\""},
  };
  put("a.hex", good);
  for (const Case &c : cases) {
    put("b.hex", c.second);
    LinkerRun r = merge({"-form=hex", "-input=a.hex,b.hex"});
    EXPECT_EQ(r.rc, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"a.hex", "b.hex"})) << c.what;
  }
  struct SCase {
    const char *what;
    std::string second;
    const char *message;
  } scases[] = {
      {"S5 count record", sRecord("S5030001") + "\n", "F0563003:Illegal file format \"b.mot[S5]\""},
      {"S4", "S4\n", "F0563003:Illegal file format \"b.mot[S4]\""},
      {"count without checksum room", "S1020000\n", "F0563003:Illegal file format \"b.mot\""},
      {"wrong checksum", "S1040000AA00\n", "F0563003:Illegal file format \"b.mot\""},
      {"lower-case S", sRecord("S1040000AA").replace(0, 1, "s") + "\n",
       "F0563003:Illegal file format \"b.mot\""},
      {"data past 32-bit addresses", sRecord("S307FFFFFFFF0102") + "\n",
       "F0563003:Illegal file format \"b.mot\""},
  };
  put("a.mot", sRecord("S1040000AA") + "\nS9030000FC\n");
  for (const SCase &c : scases) {
    put("b.mot", c.second);
    LinkerRun r = merge({"-form=stype", "-input=a.mot,b.mot"});
    EXPECT_EQ(r.rc, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_FALSE(exists(dir + "/a_combine.mot")) << c.what;
  }
}

TEST_F(ImageMerge, UnfinishedBlocksEmptyRecordsAndLowerCaseDigits) {
  // Without an end record the last block of a file is not written; a record without data
  // bytes opens no block; lower-case digits are records too and are copied as they are.
  std::string kept = hexRecord(":020000000102");
  std::string lower = hexRecord(":020010000A0B");
  for (char &ch : lower)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  put("a.hex", kept + "\n" + hexRecord(":00050000") + "\n" + lower + "\n:00000001FF\n");
  put("b.hex", hexRecord(":0100200033") + "\n");
  LinkerRun r = merge({"-form=hex", "-input=a.hex,b.hex", "-output=m.hex", "-list"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("m.hex"), kept + "\n" + lower + "\n:00000001FF\n");
  EXPECT_NE(file("m.map").find("a.hex\n                   00000000         00000001         2\n"
                               "a.hex\n                   00000010         00000011         2\n"
                               "\n*** Conflict"),
            std::string::npos)
      << file("m.map");
}

TEST_F(ImageMerge, SegmentAddressesOffABankAreMovedIntoTheirBank) {
  // Upper address 0x12340 (segment 0x1234) and offset 8: the bytes lie at 0x12348, as in
  // srec_cat's segmented file of the same bytes.
  put("seg.hex", hexRecord(":020000021234") + "\n" +
                     hexRecord(":10000800000102030405060708090A0B0C0D0E0F") + "\n:00000001FF\n");
  put("seed.bin",
      std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16));
  int status = -1;
  tool("srec_cat seed.bin -binary -offset 0x12348 -o ref.hex -intel -address-length=3", &status);
  ASSERT_EQ(status, 0);
  LinkerRun r = merge({"-form=hex", "-input=seg.hex", "-output=m.hex"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("m.hex"), file("ref.hex"));
  tool("srec_cmp m.hex -intel seg.hex -intel", &status);
  EXPECT_EQ(status, 0);
}

TEST_F(ImageMerge, OutputThatIsAnInputOrUnwritableLeavesTheFilesAlone) {
  std::string a = hexRecord(":0100000011") + "\n:00000001FF\n";
  put("a.hex", a);
  put("b.hex", hexRecord(":0100100022") + "\n:00000001FF\n");
  LinkerRun r = merge({"-form=hex", "-input=a.hex,b.hex", "-output=b.hex"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563300:Cannot open file : \"b.hex\""), std::string::npos) << r.err;
  EXPECT_EQ(file("a.hex"), a);
  r = merge({"-form=hex", "-input=a.hex,b.hex", "-output=nofolder/m.hex"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563300:Cannot open file : \"nofolder/m.hex\""), std::string::npos)
      << r.err;
  EXPECT_EQ(folderNames(), (std::vector<std::string>{"a.hex", "b.hex"}));
  // A merge takes no record length.
  r = merge({"-form=hex", "-input=a.hex,b.hex", "-byte_count=10"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562005:Option \"byte_count\" cannot be specified while processing "
                       "\"merger\""),
            std::string::npos)
      << r.err;
}

TEST_F(ImageMerge, InputsOfTheSearchFoldersWithCrLfLinesAndUnreadableOnes) {
  ASSERT_EQ(::mkdir((dir + "/lib").c_str(), 0755), 0);
  std::string a = hexRecord(":0100000011");
  writeFile(dir + "/lib/a.hex", a + "\r\n:00000001FF\r\n");
  std::string b = hexRecord(":0100100022");
  put("b.hex", b + "\r\n:00000001FF\r\n");
  LinkerRun r =
      runLinker({"-nologo", "-form=hex", "-input=a.hex,b.hex"}, dir, {"TLNK_DIR=" + dir + "/lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(file("a_combine.hex"), a + "\n" + b + "\n:00000001FF\n");
  // A folder opens but cannot be read.
  ASSERT_EQ(::mkdir((dir + "/d.hex").c_str(), 0755), 0);
  r = merge({"-form=hex", "-input=b.hex,d.hex", "-output=m.hex"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("F0563303:Cannot read file : \"d.hex\""), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir + "/m.hex"));
}
