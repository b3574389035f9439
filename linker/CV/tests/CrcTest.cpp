// CRCs of the crc option: the eight kinds against published check values, and end to end
// the byte stream over ranges with gaps and fill, the result's byte order and placement.
// Reference values come from Python's zlib and binascii.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "CD/CDCrcCommand.h"
#include "OB/OBCrc.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string hexOf(const std::string &bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// Python expressions over d (the bytes), each printed as an unsigned number; one run of
// the interpreter for all of them.
std::vector<uint32_t> references(const std::vector<std::pair<std::string, std::string>> &items) {
  std::string program = "import zlib, binascii, functools\n";
  for (const auto &[expression, bytes] : items)
    program += "d = bytes.fromhex('" + hexOf(bytes) + "'); print(" + expression + ")\n";
  std::string path = makeTempFolder() + "/ref.py";
  writeFile(path, program);
  std::istringstream out(shell("python3 " + path));
  std::vector<uint32_t> values;
  std::string line;
  while (std::getline(out, line))
    values.push_back(static_cast<uint32_t>(std::stoul(line)));
  return values;
}

// CRC-16/ARC in Python, for the kind that binascii does not have.
const char *const arcExpression =
    "functools.reduce(lambda c, b: functools.reduce(lambda r, _: (r >> 1) ^ (0xA001 if r & 1 "
    "else 0), range(8), c ^ b), d, 0)";

using CrcKinds = LinkerUnitTest;

TEST_F(CrcKinds, CheckValuesOverTheDigits) {
  const std::string digits = "123456789";
  auto crc = [](int kind, const std::string &d) {
    return OBCrc::compute(kind, reinterpret_cast<const uint8_t *>(d.data()),
                          static_cast<uint32_t>(d.size()));
  };
  const struct {
    int kind;
    std::string data;
    uint32_t value;
  } cases[] = {
      {0, digits, 0xD64E},     // CRC-16/GENIBUS
      {1, digits, 0x31C3},     // CRC-16/XMODEM
      {4, digits, 0x2189},     // CRC-16/KERMIT
      {5, digits, 0xBB3D},     // CRC-16/ARC
      {7, digits, 0xCBF43926}, // CRC-32
      // Little-endian words taken as big-endian: XMODEM of the swapped bytes; the ninth
      // byte of an incomplete word is left out.
      {2, digits, 0x0C2A},  // crc_hqx(b"21436587", 0)
      {3, digits, 0xEA17},  // crc_hqx(b"43218765", 0)
      {2, "1234", 0xFC75},  // crc_hqx(b"2143", 0)
      {3, "1234", 0x3F68},  // crc_hqx(b"4321", 0)
      {3, "12345", 0x3F68}, // the fifth byte is left out
      // SENT: the low nibble of each byte, T[register] ^ nibble from 5.
      {6, "\x07", 4},
      {6, "\x17", 4},
      {6, std::string("\x01\x02\x03", 3), 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(crc(c.kind, c.data), c.value) << "kind " << c.kind << " over " << c.data;
}

TEST_F(CrcKinds, OptionWordsParseOrAreRefused) {
  auto ok = CDCrcCommand::parse("2000=1000-10FF,.text/16-CCITT-LSB(1234):BIG-2-0");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->resultAddress, 0x2000u);
  EXPECT_EQ(ok->kind, 4);
  ASSERT_EQ(ok->givenRanges.size(), 1u);
  EXPECT_EQ(ok->givenRanges[0], std::make_pair(0x1000u, 0x10FFu));
  ASSERT_EQ(ok->sectionNames.size(), 1u);
  EXPECT_EQ(ok->sectionNames[0].str(), ".text");
  EXPECT_TRUE(ok->initGiven);
  EXPECT_EQ(ok->initValue, 0x1234u);
  EXPECT_EQ(ok->byteOrder, 2);
  EXPECT_EQ(CDCrcCommand::getCrcSize(*ok), 2u);
  auto plain = CDCrcCommand::parse("10=0-F");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->kind, -1); // the family's kind, chosen at generation
  for (const char *bad :
       {"2000", "=0-F", "2000=", "2000=10-0", "2000=0-F/CRC64", "2000=0-F:MIDDLE", "2000=0-F(xyz)",
        "2000=0-F/CCITT:BIG-4-0", "2000=0-F:LITTLE-3-0", "2000=0-F,,.a"})
    EXPECT_FALSE(CDCrcCommand::parse(bad)) << bad;
}

class Crc : public ::testing::Test {
protected:
  std::string dir = makeTempFolder();
  std::string text = [] {
    std::string s;
    for (int i = 0; i < 0x80; ++i)
      s += char(i * 13 + 5);
    return s;
  }();

  void object(const std::vector<std::pair<std::string, uint32_t>> &pieces) {
    ElfBuilder b;
    for (const auto &[bytes, align] : pieces)
      b.add(".text", 1, 6, bytes, align);
    b.addSectionSymbols();
    writeFile(dir + "/a.o", b.bytes());
  }
  LinkerRun link(std::vector<std::string> args) {
    args.insert(args.begin(), {"-nologo", "-input=a.o", "-start=.text/1000"});
    return runLinker(args, dir);
  }
  std::string bytesAt(const std::string &file, uint32_t from, uint32_t to) {
    char cmd[512];
    std::snprintf(cmd, sizeof cmd,
                  "srec_cat %s/%s -intel -crop 0x%x 0x%x -offset -0x%x -o - -binary", dir.c_str(),
                  file.c_str(), from, to, from);
    return shell(cmd);
  }
  static uint32_t little(const std::string &b) {
    uint32_t v = 0;
    for (size_t i = b.size(); i-- > 0;)
      v = (v << 8) | static_cast<uint8_t>(b[i]);
    return v;
  }
  static uint32_t big(const std::string &b) {
    uint32_t v = 0;
    for (unsigned char c : b)
      v = (v << 8) | c;
    return v;
  }
};

TEST_F(Crc, ResultOverARangeWithFillInItsOwnSection) {
  object({{text, 4}});
  LinkerRun r = link({"-form=hex", "-output=o.hex", "-message", "-crc=2000=1000-10FF/32-ETHERNET"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("M0560500:Generated CRC code at \"0x2000\""), std::string::npos) << r.err;
  uint32_t own = little(bytesAt("o.hex", 0x2000, 0x2004));
  // BIG order, and the low byte of the space value as fill (a range output needs one).
  r = link({"-form=hex", "-output=b.hex=1000-2003", "-space=A5", "-crc=2000=1000-10FF:BIG"});
  ASSERT_EQ(r.rc, 0) << r.err;
  uint32_t bigOrder = big(bytesAt("b.hex", 0x2000, 0x2004));
  std::vector<uint32_t> want = references({{"zlib.crc32(d)", text + std::string(0x80, '\xFF')},
                                           {"zlib.crc32(d)", text + std::string(0x80, '\xA5')}});
  ASSERT_EQ(want.size(), 2u);
  EXPECT_EQ(own, want[0]);
  EXPECT_EQ(bigOrder, want[1]);
  // Section-list outputs: a result inside a listed section is written; a result outside
  // every output's sections is not (W1181).
  r = link({"-form=hex", "-output=s.hex=.text:.nosuch2", "-output=t.hex=.text",
            "-crc=1070=1000-106F/16", "-crc=3000=1072-107F/16"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(bytesAt("s.hex", 0x1070, 0x1072).size(), 2u);
  EXPECT_NE(bytesAt("t.hex", 0x1070, 0x1072), text.substr(0x70, 2));
  EXPECT_EQ(bytesAt("s.hex", 0x3000, 0x3002), "");
  EXPECT_NE(r.err.find("W0561181:Fail to write \"CRC Code\""), std::string::npos) << r.err;
}

TEST_F(Crc, KindsOverSectionsAndPieceGaps) {
  // Two pieces of ".text": 4 bytes, then (aligned to 16) 0x10 bytes at 0x1010.
  std::string p1 = text.substr(0, 4), p2 = text.substr(4, 0x10);
  object({{p1, 4}, {p2, 16}});
  std::string section = p1 + std::string(12, '\0') + p2;
  const struct {
    const char *word;
    std::string stream;
    std::string expression;
    bool bigOrder;
    uint32_t size;
  } cases[] = {
      {"-crc=2000=.text/CCITT", section, "binascii.crc_hqx(d, 0xFFFF) ^ 0xFFFF", false, 2},
      {"-crc=2000=.text/16-CCITT-MSB:BIG", section, "binascii.crc_hqx(d, 0)", true, 2},
      {"-crc=2000=.text/16", section, arcExpression, false, 2},
      {"-crc=2000=FF8-101F/32-ETHERNET", std::string(8, '\xFF') + section, "zlib.crc32(d)", false,
       4},
      // Result inside the section it covers no part of: the result replaces its bytes.
      {"-crc=101E=1000-100F/16-CCITT-MSB(FFFF)", p1 + std::string(12, '\0'),
       "binascii.crc_hqx(d, 0xFFFF)", false, 2},
  };
  std::vector<std::pair<std::string, std::string>> items;
  std::vector<uint32_t> got;
  for (const auto &c : cases) {
    LinkerRun r = link({"-form=hex", "-output=o.hex", c.word});
    ASSERT_EQ(r.rc, 0) << c.word << r.err;
    uint32_t at = std::string(c.word).find("101E") != std::string::npos ? 0x101E : 0x2000;
    std::string bytes = bytesAt("o.hex", at, at + c.size);
    got.push_back(c.bigOrder ? big(bytes) : little(bytes));
    items.emplace_back(c.expression, c.stream);
  }
  // The placed result is part of the section's bytes in the image.
  LinkerRun r = link({"-form=binary", "-output=o.bin", "-crc=101E=1000-100F/16-CCITT-MSB"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::ifstream in(dir + "/o.bin", std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(image.size(), 0x20u);
  got.push_back(little(image.substr(0x1E, 2)));
  items.emplace_back("binascii.crc_hqx(d, 0)", p1 + std::string(12, '\0'));
  std::vector<uint32_t> want = references(items);
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], want[i]) << (i < std::size(cases) ? cases[i].word : "binary image");
}

// A result between two listed sections: its section joins the lists that span it.
TEST_F(Crc, NewResultSectionJoinsTheSectionLists) {
  ElfBuilder b;
  b.add(".a", 1, 6, text.substr(0, 0x10), 1);
  b.add(".b", 1, 6, text.substr(0x10, 0x10), 1);
  b.addSectionSymbols();
  writeFile(dir + "/ab.o", b.bytes());
  LinkerRun r =
      runLinker({"-nologo", "-input=ab.o", "-start=.a/1000,.b/1100", "-form=hex",
                 "-output=s.hex=.a:.b", "-output=a.hex=.a", "-crc=1080=1000-100F/32-ETHERNET"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string in = bytesAt("s.hex", 0x1080, 0x1084);
  EXPECT_EQ(in.size(), 4u);
  EXPECT_EQ(bytesAt("a.hex", 0x1080, 0x1084), "");
  std::vector<uint32_t> want = references({{"zlib.crc32(d)", text.substr(0, 0x10)}});
  ASSERT_EQ(want.size(), 1u);
  EXPECT_EQ(little(in), want[0]);
}

TEST_F(Crc, RefusedRecordsAndUnplacedResults) {
  object({{text, 4}});
  struct Case {
    std::vector<std::string> words;
    int rc;
    std::string message;
  } cases[] = {
      // No output entry holds the result area: W1181 and no section for it.
      {{"-form=hex", "-output=o.hex=1000-10FF", "-crc=2000=1000-107F"},
       0,
       "W0561181:Fail to write \"CRC Code\""},
      // The result area passes the top of the addresses.
      {{"-form=hex", "-output=o.hex", "-crc=FFFFFFFE=1000-107F"},
       1,
       "E0562013:Invalid address value specified in option \"crc\" : \"fffffffe\""},
      // A range that covers the result area of an earlier record.
      {{"-form=hex", "-output=o.hex", "-crc=2000=1000-107F", "-crc=2100=1000-2003"},
       1,
       "E0562022:Address ranges overlap in option \"crc\""},
      // A result area half inside a section.
      {{"-form=hex", "-output=o.hex", "-crc=107E=1000-100F/32-ETHERNET"},
       0,
       "W0561181:Fail to write \"CRC Code\""},
      {{"-form=hex", "-output=o.hex", "-crc=2000=.nosuch"},
       0,
       "W0561100:Cannot find \".nosuch\" specified in option \"crc\""},
      {{"-form=hex", "-crc=2000=0-F/CRC64"},
       1,
       "E0562011:Invalid parameter specified in option \"crc\" : \"2000=0-F/CRC64\""},
  };
  for (const Case &c : cases) {
    LinkerRun r = link(c.words);
    EXPECT_EQ(r.rc, c.rc) << c.words.back() << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.words.back() << r.err;
    if (c.rc == 0 && c.message.find("W0561181") == 0)
      EXPECT_EQ(bytesAt("o.hex", 0x2000, 0x2004), "") << c.words.back();
  }
}

// A section that -cpu=STRIDE cut into parts is refused by name (E2366): the CRC would cover
// its first part only. The link stops and leaves no image; a part named itself is taken.
TEST_F(Crc, SectionDividedByStrideIsRefused) {
  for (int i = 0; i < 3; ++i) {
    ElfBuilder b;
    b.add(".text", 1, 6, (text + text).substr(0x20 * i, 0x60), 2);
    b.addSectionSymbols();
    writeFile(dir + "/t" + std::to_string(i) + ".o", b.bytes());
  }
  struct {
    const char *crc;
    std::vector<std::string> placement;
    int rc;
    std::string message;
  } cases[] = {
      // The third piece reaches the gap at 0x1100 and goes on at 0x2000.
      {"-crc=3000=.text",
       {"-cpu=ROM=1000-10FF,ROM=2000-2FFF", "-cpu=STRIDE"},
       1,
       "\nE0562366:\".text\" specified in option \"crc\" was moved other area.\n"},
      {"-crc=3000=2F00-2F0F,.text",
       {"-cpu=ROM=1000-10FF,ROM=2000-2FFF", "-cpu=STRIDE"},
       1,
       "\nE0562366:\".text\" specified in option \"crc\" was moved other area.\n"},
      {"-crc=3000=$.text_part01", {"-cpu=ROM=1000-10FF,ROM=2000-2FFF", "-cpu=STRIDE"}, 0, ""},
      // Not divided: one range holds the whole section.
      {"-crc=3000=.text", {"-cpu=ROM=1000-1FFF", "-cpu=STRIDE"}, 0, ""},
  };
  for (const auto &c : cases) {
    std::remove((dir + "/o.hex").c_str());
    std::vector<std::string> args{"-nologo",   "-input=t0.o,t1.o,t2.o", "-start=.text/1000",
                                  "-form=hex", "-output=o.hex",         c.crc};
    args.insert(args.end(), c.placement.begin(), c.placement.end());
    LinkerRun r = runLinker(args, dir);
    std::string title = std::string(c.crc) + " " + c.placement.front();
    EXPECT_EQ(r.rc, c.rc) << title << "\n" << r.err;
    EXPECT_EQ(exists(dir + "/o.hex"), c.rc == 0) << title;
    if (c.message.empty())
      EXPECT_EQ(r.err.find("E056"), std::string::npos) << title << "\n" << r.err;
    else
      EXPECT_NE(r.err.find(c.message), std::string::npos) << title << "\n" << r.err;
  }
}

} // namespace

// The list file of an image link shows every CRC with its value and address, after the
// section totals; the values are those written into the image.
TEST_F(Crc, ListFileShowsTheCodes) {
  object({{text, 4}});
  LinkerRun r = link({"-form=hex", "-output=o.hex", "-list=o.map", "-show=total_size",
                      "-crc=2000=1000-107F/32-ETHERNET", "-crc=3000=1080-10FF/CCITT"});
  ASSERT_EQ(r.rc, 0) << r.err;
  uint32_t wide = little(bytesAt("o.hex", 0x2000, 0x2004));
  uint32_t narrow = little(bytesAt("o.hex", 0x3000, 0x3002));
  std::string list = shell("cat " + dir + "/o.map");
  char block[200];
  std::snprintf(block, sizeof block,
                "\n*** CRC Code ***\n\nCODE    : %08x\nADDRESS : 00002000\n"
                "CODE    : %04x\nADDRESS : 00003000\n",
                wide, narrow);
  size_t at = list.find(block);
  EXPECT_NE(at, std::string::npos) << list;
  EXPECT_LT(list.find("*** Total Section Size ***"), at) << list;
  // Without the crc option there is no block.
  r = link({"-form=hex", "-output=o.hex", "-list=o.map"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(shell("cat " + dir + "/o.map").find("CRC Code"), std::string::npos);
}

// A CRC made while an absolute file is converted gives the image of the direct link, also
// for objects whose e_flags name no core (as the assembler writes them without options).
TEST_F(Crc, ConversionOfAnAbsoluteFileEqualsTheDirectLink) {
  for (uint32_t flags : {0xF0100000u, 0xF0100040u}) {
    ElfBuilder b;
    b.flags = flags;
    b.add(".text", 1, 6, text, 4);
    b.addSectionSymbols();
    writeFile(dir + "/a.o", b.bytes());
    for (const char *form : {"hex", "stype", "binary"}) {
      for (const char *crc : {"-crc=2000=1000-100f", "-crc=1078=1000-1077/16:BIG",
                              "-crc=2000=1000-107F/32-ETHERNET"}) {
        std::string title = std::to_string(flags) + " " + form + " " + crc;
        LinkerRun r = link({"-output=s.abs"});
        ASSERT_EQ(r.rc, 0) << r.err;
        r = link({std::string("-form=") + form, "-output=o.img", crc});
        ASSERT_EQ(r.rc, 0) << title << "\n" << r.err;
        std::string direct = readFile(dir + "/o.img");
        r = runLinker({"-nologo", "-input=s.abs", std::string("-form=") + form, "-output=o.img",
                       crc},
                      dir);
        ASSERT_EQ(r.rc, 0) << title << "\n" << r.err;
        EXPECT_EQ(readFile(dir + "/o.img"), direct) << title;
      }
    }
  }
}
