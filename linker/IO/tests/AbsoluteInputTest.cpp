// Absolute ELF files as inputs: a link refuses them naming the process, a conversion reads
// them by sections or, without section headers, by loadable segments ("P<n>" with file
// bytes, "B<n>" without, numbered apart), and damaged ones are refused with a message and
// no output.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes the low n bytes of v in little-endian order over bytes that already exist; the string is
// not extended. put(b, 18, 36, 2) stores 24 00 in hex.
void put(std::string &b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i)
    b[at + i] = char(v >> (8 * i));
}

// An executable of program headers only: segments {offset, vaddr, filesz, memsz}.
std::string segmentsOnly(const std::vector<std::vector<uint32_t>> &segments,
                         const std::string &data) {
  // An ELF32 header takes 52 bytes and each program header 32, so the data begins at 52 + 32 x
  // count: 84 for one segment, 148 for three. The offsets passed by the tests rely on this. Fields
  // not set below stay zero, among them the offset and count of section headers.
  std::string b(52 + 32 * segments.size(), '\0');
  // The literal is split after \x7F because the E that follows would be read as another hex digit.
  b.replace(0, 7, "\x7F" "ELF\x01\x01\x01");
  put(b, 16, 2, 2);  // e_type EXEC
  put(b, 18, 36, 2); // QK500
  put(b, 20, 1, 4);
  put(b, 28, 52, 4); // e_phoff
  put(b, 40, 52, 2);
  put(b, 42, 32, 2);
  put(b, 44, static_cast<uint32_t>(segments.size()), 2);
  for (size_t i = 0; i < segments.size(); ++i) {
    size_t at = 52 + 32 * i;
    put(b, at, 1, 4); // PT_LOAD
    put(b, at + 4, segments[i][0], 4);
    // The same address serves as virtual and as physical address.
    put(b, at + 8, segments[i][1], 4);
    put(b, at + 12, segments[i][1], 4);
    put(b, at + 16, segments[i][2], 4);
    put(b, at + 20, segments[i][3], 4);
    put(b, at + 24, 6, 4);
    put(b, at + 28, 1, 4);
  }
  return b + data;
}

// Each test gets a fresh folder with prog.abs, an executable that has section headers, and obj.o,
// a minimal object.
class AbsoluteInput : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    ElfBuilder b;
    b.type = 2;
    b.text();
    b.sections.back().addr = 0x1000;
    program = b.bytes();
    writeFile(dir + "/prog.abs", program);
    writeFile(dir + "/obj.o", minimalObject());
  }
  // Time zone and locale are fixed so that the output does not depend on the machine.
  LinkerRun run(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  std::string dir, program;
};

TEST_F(AbsoluteInput, LinksRefuseThem) {
  // The second case asks for o.abs, but the name checked for a relocate link is o.vod.
  struct {
    std::vector<std::string> words;
    const char *output;
  } cases[] = {
      {{"-input=obj.o,prog.abs", "-output=o.abs"}, "o.abs"},
      {{"-input=obj.o,prog.abs", "-form=relocate", "-output=o.abs"}, "o.vod"},
  };
  for (auto &c : cases) {
    LinkerRun r = run(c.words);
    EXPECT_EQ(r.rc, 1) << c.words.back();
    EXPECT_NE(r.err.find("E0562211:Invalid input file type specified while processing "
                         "\"linker\" : \"prog.abs(Absolute)\""),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(dir + "/" + c.output)) << c.output;
  }
}

TEST_F(AbsoluteInput, SegmentsWithoutSectionHeaders) {
  // Two segments with bytes and one without, numbered apart.
  std::string image = segmentsOnly(
      {{148, 0x100, 2, 2}, {0, 0x200, 0, 0x10}, {150, 0x300, 2, 4}}, std::string("\x11\x22\x33\x44"));
  // The bytes 11 22 lie at offset 148 and 33 44 at 150, right behind the three program headers.
  // The third segment has 2 bytes in the file and 4 in memory.
  writeFile(dir + "/seg.abs", image);
  LinkerRun r = run({"-input=seg.abs", "-form=binary", "-output=seg.bin", "-list=seg.map"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string list = readFile(dir + "/seg.map");
  EXPECT_NE(list.find("\nP1\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\nB1\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\nP2\n"), std::string::npos) << list;
  std::string bin = readFile(dir + "/seg.bin");
  // The image runs from 0x100 to 0x304, which is 0x204 bytes, so address 0x300 is found at 0x200.
  // The last two zeros are the part of the third segment that has no file bytes.
  ASSERT_EQ(bin.size(), 0x204u);
  EXPECT_EQ(bin.substr(0, 2), "\x11\x22");
  EXPECT_EQ(bin.substr(0x200, 4), std::string("\x33\x44\0\0", 4));
}

TEST_F(AbsoluteInput, DamagedFilesAreRefused) {
  std::string segments = segmentsOnly({{84, 0x100, 2, 2}}, "\x11\x22");
  // Each cut removes a different part. The one-segment file is 84 + 2 = 86 bytes long: losing one
  // byte cuts the segment, and keeping 70 cuts its program header.
  struct Case {
    const char *what;
    std::string bytes;
  } cases[] = {
      {"cut inside the header", program.substr(0, 40)},
      {"section headers past the end", program.substr(0, program.size() - 20)},
      {"segment past the end", segments.substr(0, segments.size() - 1)},
      {"program headers past the end", segments.substr(0, 70)},
  };
  Case shentsize{"section header size", program};
  // Offset 46 is e_shentsize, which is 40 in an ELF32 file.
  put(shentsize.bytes, 46, 32, 2);
  Case names{"name table past the end", program};
  // Reads e_shoff from its three low bytes, enough for a file below 16 MiB. The casts keep bytes
  // of 0x80 and above from being sign-extended.
  uint32_t shoff = uint8_t(program[32]) | uint8_t(program[33]) << 8 | uint8_t(program[34]) << 16;
  uint32_t shstrndx = uint8_t(program[50]);
  // Offset 16 in a section header is sh_offset, so the name table now claims to start far behind
  // the end of the file.
  put(names.bytes, shoff + 40 * shstrndx + 16, 0x7FFFFFF0, 4);
  for (const Case &c : {cases[0], cases[1], cases[2], cases[3], shentsize, names}) {
    writeFile(dir + "/bad.abs", c.bytes);
    LinkerRun r = run({"-input=bad.abs", "-form=stype", "-output=bad.mot"});
    EXPECT_EQ(r.rc, 1) << c.what;
    EXPECT_NE(r.err.find("E0562200:Illegal object file : \"bad.abs\""), std::string::npos)
        << c.what << "\n" << r.err;
    // Damage has to be reported as a bad input file, not through this other message.
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << c.what;
    EXPECT_FALSE(exists(dir + "/bad.mot")) << c.what;
  }
}

} // namespace
