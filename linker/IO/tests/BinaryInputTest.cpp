// Files of the binary option: each becomes one section of the link, placed, listed in the
// output and named by its start symbol, as an independent reader (llvm-readobj-14) sees it.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ".text" with a function "_main" and a reference to the symbol given.
std::string program(const std::string &referenced, uint16_t machine = 36,
                    uint32_t flags = 0xF0100000) {
  ElfBuilder b;
  b.machine = machine;
  b.flags = flags;
  b.text();
  b.addSectionSymbols();
  b.sym("_main", 1, 2, 1, 0, 4);
  if (!referenced.empty())
    b.sym(referenced, 1, 0, 0);
  return b.bytes();
}

class BinaryInput : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveReadobj())
      GTEST_SKIP() << "llvm-readobj-14 not installed";
    dir = makeTempFolder();
    writeFile(dir + "/a.o", program("_blob"));
    writeFile(dir + "/font.bin", "ABCDE");
  }
  LinkerRun link(std::vector<std::string> args) {
    args.insert(args.begin(), "-nologo");
    return runLinker(args, dir);
  }
  std::string dir;
};

// The bytes land at the section's place, the symbol names their start and size, and the
// object's reference to it is resolved.
TEST_F(BinaryInput, BecomesAPlacedSectionWithItsSymbol) {
  LinkerRun r = link({"-input=a.o", "-binary=font.bin(.font:16/const,_blob)", "-output=o.abs",
                      "-start=.text/1000,.font/2000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("E0562310"), std::string::npos) << r.err;
  EXPECT_EQ(readelfWarnings(dir + "/o.abs"), "");
  Readobj elf = readobj(dir + "/o.abs");
  const ReadobjBlock *font = elf.named("Section", ".font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->word("Type"), "SHT_PROGBITS");
  EXPECT_EQ(font->number("Flags"), 0x2);
  EXPECT_EQ(font->number("Address"), 0x2000);
  EXPECT_EQ(font->number("Size"), 5);
  EXPECT_EQ(font->number("AddressAlignment"), 16);
  EXPECT_EQ(readFile(dir + "/o.abs").substr(font->number("Offset"), 5), "ABCDE");
  const ReadobjBlock *blob = elf.named("Symbol", "_blob");
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->number("Value"), 0x2000);
  EXPECT_EQ(blob->number("Size"), 5);
  EXPECT_EQ(blob->word("Binding"), "Global");
  EXPECT_EQ(blob->word("Type"), "Object");
}

// The attribute decides the section flags: code kinds ALLOC+EXECINSTR, data kinds ALLOC,
// none all three. A binary file named before the first object waits for the link's family.
TEST_F(BinaryInput, AttributeGivesTheFlags) {
  struct Case {
    const char *attribute;
    long long flags;
  } cases[] = {{"", 0x7},      {"/code", 0x6},     {"/TEXTF", 0x6}, {"/textf_unit64kp", 0x6},
               {"/data", 0x2}, {"/opt_byte", 0x2}, {"/sdata", 0x2}};
  for (const Case &c : cases) {
    std::string option = std::string("-binary=font.bin(.font") + c.attribute + ",_blob)";
    LinkerRun r = link({option, "-input=a.o", "-output=o.abs", "-start=.text,.font/1000"});
    ASSERT_EQ(r.rc, 0) << c.attribute << r.err;
    Readobj elf = readobj(dir + "/o.abs");
    const ReadobjBlock *font = elf.named("Section", ".font");
    ASSERT_NE(font, nullptr) << c.attribute;
    EXPECT_EQ(font->number("Flags"), c.flags) << c.attribute;
    EXPECT_EQ(font->number("AddressAlignment"), 1) << c.attribute;
  }
}

// Two binary files for one section name share it, in input order; the images carry them.
TEST_F(BinaryInput, FilesShareASectionAndReachTheImages) {
  writeFile(dir + "/b.bin", "xyz");
  LinkerRun r = link({"-input=a.o", "-binary=font.bin(.font,_blob),b.bin(.font)", "-form=binary",
                      "-output=o.bin=.font", "-start=.text/1000,.font/2000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readFile(dir + "/o.bin"), "ABCDExyz");
}

// Bad words and files: the numbered message, exit 1, no output.
TEST_F(BinaryInput, Errors) {
  writeFile(dir + "/empty.bin", "");
  writeFile(dir + "/z.o", program("", 197, 0x300));
  ASSERT_EQ(link({"-input=a.o", "-form=library", "-output=a.lib"}).rc, 0);
  struct Case {
    std::vector<std::string> args;
    const char *message;
  } cases[] = {
      {{"-input=a.o", "-binary=font.bin"},
       "E0562011:Invalid parameter specified in option \"binary\" : \"font.bin\""},
      {{"-input=a.o", "-binary=font.bin()"}, "E0562011"},
      {{"-input=a.o", "-binary=font.bin(.font:3)"},
       "E0562011:Invalid parameter specified in option \"binary\" : \"font.bin(.font:3)\""},
      {{"-input=a.o", "-binary=font.bin(.font:x10)"}, "E0562011"},
      {{"-input=a.o", "-binary=font.bin(.font/rodata)"}, "E0562011"},
      {{"-input=a.o", "-binary=font.bin(.font,)"}, "E0562011"},
      {{"-input=a.o", "-binary=(.font)"}, "E0562011"},
      {{"-input=a.o", "-binary=nosuch.bin(.font)"}, "F0563300:Cannot open file : \"nosuch.bin\""},
      {{"-input=a.o", "-binary=empty.bin(.font)"}, "F0563303:Cannot read file : \"empty.bin\""},
      {{"-binary=font.bin(.font)"}, "F0563000:No input file"},
      {{"-binary=font.bin(.font)", "-library=a.lib"}, "F0563000:No input file"},
      {{"-input=z.o", "-binary=font.bin(.option_byte/data)"},
       "E0562134:Reserved section name \".option_byte\""},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-output=o.abs");
    LinkerRun r = link(args);
    EXPECT_EQ(r.rc, 1) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(dir + "/o.abs")) << c.message;
  }
}

// The same file twice is read once, with the duplicate reported under the binary option.
TEST_F(BinaryInput, DuplicateFileIsReadOnce) {
  LinkerRun r = link({"-input=a.o", "-binary=font.bin(.font,_blob),font.bin(.font)", "-output=o.abs",
                      "-start=.text/1000,.font/2000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("W0561010:Duplicate file specified in option \"binary\" : \"font.bin\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(readobj(dir + "/o.abs").named("Section", ".font")->number("Size"), 5);
}

} // namespace
