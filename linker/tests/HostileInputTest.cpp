// Inputs a hostile or careless user can give: alignments that leave gigabytes of padding,
// layouts past the file's 32-bit offsets, links that name only libraries.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

LinkerRun link(const std::string &dir, std::vector<std::string> words) {
  words.insert(words.begin(), "-nologo");
  return runLinker(words, dir);
}

// A ".text" of 16 bytes with the alignment, and a ".data" with its own.
std::string alignedObject(uint32_t textAlignment, uint32_t dataAlignment = 4) {
  ElfBuilder b;
  uint32_t text = b.text(".text", 16);
  b.sections[text - 1].align = textAlignment;
  uint32_t data = b.add(".data", 1, 3, std::string(8, 'd'), dataAlignment);
  b.sym("", 0, 3, static_cast<uint16_t>(text));
  b.sym("_d", 1, 1, static_cast<uint16_t>(data), 0, 8);
  return b.bytes();
}

// The padding before a section aligned to 1 or 2 GB is a hole of the output: the file has
// its full length but takes (almost) no disk, and the link holds no such buffer.
TEST(HostileInput, HugeAlignmentsBecomeHolesOfTheOutput) {
  for (uint32_t alignment : {0x40000000u, 0x80000000u}) {
    SCOPED_TRACE(alignment);
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", alignedObject(alignment));
    LinkerRun r = link(dir, {"-input=a.o", "-output=a.abs", "-start=.data/1000"});
    EXPECT_EQ(r.rc, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat((dir + "/a.abs").c_str(), &st), 0);
    EXPECT_GT(uint64_t(st.st_size), uint64_t(alignment));
    EXPECT_LT(uint64_t(st.st_blocks) * 512, 1u << 20);
    std::string headers =
        shellWithErrors("llvm-readelf-14 -S '" + dir + "/a.abs' | grep ' .text '");
    char offset[16];
    std::snprintf(offset, sizeof offset, "%06x", alignment);
    EXPECT_NE(headers.find(offset), std::string::npos) << headers;
  }
}

// Offsets of the absolute file are 32 bits: a layout past them is refused by name.
TEST(HostileInput, LayoutPastTheFileOffsetsIsRefused) {
  struct {
    uint32_t text, data;
    const char *section;
  } cases[] = {
      {0xFFFFFFFFu, 4, ".text"},           // not a power of two: the offset rounds to 4 GB
      {0x80000000u, 0x80000000u, ".data"}, // the second section would start at 4 GB
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", alignedObject(c.text, c.data));
    LinkerRun r = link(dir, {"-input=a.o", "-output=a.abs"});
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("F0563103:Section size overflow : \"") + c.section + "\""),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir + "/a.abs"));
  }
}

// Libraries alone give no module when nothing refers to a member: "No input file" for
// every output form, never an internal error.
TEST(HostileInput, LinkOfLibrariesAloneHasNoInput) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", minimalObject());
  ASSERT_EQ(link(dir, {"-input=a.o", "-form=library", "-output=l.lib"}).rc, 0);
  for (const char *word : {"-output=x.abs", "-form=hex", "-form=stype", "-form=binary",
                           "-form=relocate", "-list=l.map"}) {
    LinkerRun r = link(dir, {"-library=l.lib", word});
    EXPECT_EQ(r.rc, 1) << word;
    EXPECT_NE(r.err.find("F0563000:No input file\n"), std::string::npos) << word << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << word << r.err;
    EXPECT_NE(r.out.find("Abort"), std::string::npos) << word;
  }
}

} // namespace
