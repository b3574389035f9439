// A VT big-endian output of listed sections must hold whole code words: a code section whose
// boundary word reaches bytes that no other listed section holds is refused (E0562017), in
// the absolute file and in the images alike.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Code ".t1" of 6 bytes, code ".t2" of 2 bytes, data ".d" of 2 bytes and code ".t4" of 4
// bytes, all aligned 2; NOBITS ".b" of 8 bytes.
std::string vtObject(bool big) {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 0;
  b.bigEndian = big;
  b.add(".t1", 1, 6, std::string(6, '\x11'), 2);
  b.add(".t2", 1, 6, std::string(2, '\x22'), 2);
  b.add(".d", 1, 3, std::string(2, '\x33'), 2);
  b.add(".t4", 1, 6, std::string(4, '\x44'), 2);
  uint32_t bss = b.add(".b", 8, 3, "", 4);
  b.sections[bss - 1].nobitsSize = 8;
  b.addSectionSymbols();
  return b.bytes();
}

struct Case {
  const char *title;
  bool big;
  std::vector<std::string> args;
  const char *refused; // the section named by E0562017, or null when the output is written
};

TEST(VtOutputWords, SplitCodeWordsOfListedSections) {
  const std::vector<Case> cases = {
      {"end of .t1 outside the list", true, {"-output=o.abs=.t1"}, ".t1"},
      {".t2 completes the word", true, {"-output=o.abs=.t1:.t2"}, nullptr},
      {"code before data is completed to a whole word", true,
       {"-output=o.abs=.t1:.d", "-start=.t1,.d,.t2/1000"}, nullptr},
      {"a word-aligned code section", true, {"-output=o.abs=.t4", "-start=.t4,.t1,.t2,.d/1000"},
       nullptr},
      {"little-endian data", false, {"-output=o.abs=.t1"}, nullptr},
      {"binary image", true, {"-form=binary", "-output=o.abs=.t1"}, ".t1"},
      {"HEX image, complete", true, {"-form=hexadecimal", "-output=o.abs=.t1:.t2"}, nullptr},
      // Images check their lists before the code words are turned.
      {"S-record image, end of .t1 outside the list", true, {"-form=stype", "-output=o.abs=.t1"},
       ".t1"},
      {"HEX image, start of .t2 outside the list", true,
       {"-form=hexadecimal", "-output=o.abs=.t2"}, ".t2"},
      {"binary image, code before data completed", true,
       {"-form=binary", "-output=o.abs=.t1:.d", "-start=.t1,.d,.t2,.t4,.b/1000"}, nullptr},
  };
  for (const Case &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", vtObject(c.big));
    std::vector<std::string> args{"-nologo", "-input=a.o"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (args.back().rfind("-start=", 0) != 0)
      args.push_back("-start=.t1,.t2,.d,.t4,.b/1000");
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << c.title << "\n" << r.err;
    EXPECT_EQ(r.err.find("W0561100"), std::string::npos) << c.title << "\n" << r.err;
    if (c.refused) {
      std::string message =
          std::string("E0562017:Cannot output \"") + c.refused + "\" specified in option \"output\"";
      EXPECT_EQ(r.rc, 1) << c.title << "\n" << r.err;
      EXPECT_NE(r.err.find(message), std::string::npos) << c.title << "\n" << r.err;
      EXPECT_FALSE(exists(dir + "/o.abs")) << c.title;
    } else {
      EXPECT_EQ(r.rc, 0) << c.title << "\n" << r.err;
      EXPECT_EQ(r.err.find("E0562017"), std::string::npos) << c.title << "\n" << r.err;
      EXPECT_TRUE(exists(dir + "/o.abs")) << c.title;
    }
  }
}

// A list of NOBITS sections only is a whole image (one W1104 per section); the whole image
// of that layout turns its code words without a message.
TEST(VtOutputWords, NobitsListBecomesWholeImage) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", vtObject(true));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-form=binary", "-output=o.bin=.b",
                           "-start=.t1,.t2,.d,.t4,.b/1000"},
                          dir);
  EXPECT_EQ(r.rc, 0) << r.err;
  std::string warning = "W0561104:";
  size_t first = r.err.find(warning);
  EXPECT_NE(first, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(warning, first + 1), std::string::npos) << r.err;
  struct stat st;
  ASSERT_EQ(stat((dir + "/o.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 16); // .t1 and .t2 from 0x1000, .d at 0x1008, .t4 at 0x100C
}

} // namespace

namespace {

std::string fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string vtCode(const std::string &name, const std::string &bytes, uint32_t align) {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 0;
  b.bigEndian = true;
  b.add(name, 1, 6, bytes, align);
  b.add(".d", 1, 3, "DATA", 4);
  b.addSectionSymbols();
  return b.bytes();
}

// After optimisation the code of a big-endian image is completed to whole words with zero
// bytes: at the end of a run (the section grows) and in a gap between two pieces (it does
// not), so that every word can be turned.
TEST(VtOutputWords, CodeIsCompletedToWholeWords) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  struct {
    const char *title;
    std::vector<std::pair<std::string, std::string>> objects; // name, contents
    long long size;                                          // of ".t" in the output
    std::string bytes;                                        // ".t" in the output
  } cases[] = {
      {"a lone section of 6 bytes",
       {{"a.o", vtCode(".t", "\x01\x02\x03\x04\x05\x06", 2)}},
       8,
       std::string("\x04\x03\x02\x01\x00\x00\x06\x05", 8)},
      {"a gap before a word-aligned piece",
       {{"a.o", vtCode(".t", "\x01\x02\x03\x04\x05\x06", 2)},
        {"b.o", vtCode(".t", "\x11\x12\x13\x14", 4)}},
       12,
       std::string("\x04\x03\x02\x01\x00\x00\x06\x05\x14\x13\x12\x11", 12)},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    std::string inputs = "-input=";
    for (auto &o : c.objects) {
      writeFile(dir + "/" + o.first, o.second);
      inputs += (inputs.back() == '=' ? "" : ",") + o.first;
    }
    LinkerRun r = runLinker({"-nologo", inputs, "-output=o.abs", "-start=.t/1000,.d/2000"}, dir);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    Readobj elf = readobj(dir + "/o.abs");
    EXPECT_EQ(elf.warnings, "") << c.title;
    const ReadobjBlock *t = elf.named("Section", ".t");
    ASSERT_NE(t, nullptr) << c.title;
    EXPECT_EQ(t->number("Address"), 0x1000) << c.title;
    EXPECT_EQ(t->number("Size"), c.size) << c.title;
    std::string bytes = fileBytes(dir + "/o.abs");
    EXPECT_EQ(bytes.substr(static_cast<size_t>(t->number("Offset")), c.bytes.size()), c.bytes)
        << c.title;
  }
}

// Where code meets data, starts a run or follows code in a chain, a big-endian VT section
// starts on a word; sections no run places follow a run that ends in code on a word.
TEST(VtOutputWords, CodeStartsOnWholeWords) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  struct {
    const char *title;
    std::vector<std::string> start;
    std::map<std::string, long long> address;
  } cases[] = {
      {"one run", {"-start=.t1,.d,.t2,.t4,.b/1001"},
       {{".t1", 0x1004}, {".d", 0x100C}, {".t2", 0x1010}, {".t4", 0x1012}, {".b", 0x1018}}},
      {"a chain carries code to the next element", {"-start=.t1/1000,.d/1000"},
       {{".t1", 0x1000}, {".d", 0x1008}}},
      {"the rest after a run that ends in code", {"-start=.d,.t2/1000"},
       {{".d", 0x1000}, {".t2", 0x1004}, {".t1", 0x1008}, {".t4", 0x100E}}},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", vtObject(true));
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=o.abs"};
    args.insert(args.end(), c.start.begin(), c.start.end());
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    Readobj elf = readobj(dir + "/o.abs");
    EXPECT_EQ(elf.warnings, "") << c.title;
    for (const auto &a : c.address) {
      const ReadobjBlock *sec = elf.named("Section", a.first);
      ASSERT_NE(sec, nullptr) << c.title << ": " << a.first;
      EXPECT_EQ(sec->number("Address"), a.second) << c.title << ": " << a.first;
    }
  }
}

// Code copied to RAM: the RAM side follows its ROM side's completed size.
TEST(VtOutputWords, RamSideFollowsCompletedCode) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", vtCode(".t", "\x01\x02\x03\x04\x05\x06", 2));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-output=o.abs", "-rom=.t=R",
                           "-start=.t/1000,.d/2000,R/3000"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/o.abs");
  EXPECT_EQ(elf.warnings, "");
  const ReadobjBlock *t = elf.named("Section", ".t");
  const ReadobjBlock *ram = elf.named("Section", "R");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(t->number("Size"), 8);
  EXPECT_EQ(ram->number("Address"), 0x3000);
  EXPECT_EQ(ram->number("Size"), 8);
}

// With -padding the completed code word is then padded to the section's alignment; the
// padded bytes are whole zero words.
TEST(VtOutputWords, PaddingFollowsTheCompletedWord) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", vtCode(".t", "\x01\x02\x03\x04\x05\x06", 16));
  LinkerRun r =
      runLinker({"-nologo", "-input=a.o", "-output=o.abs", "-padding", "-start=.t,.d/1000"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  Readobj elf = readobj(dir + "/o.abs");
  const ReadobjBlock *t = elf.named("Section", ".t");
  const ReadobjBlock *d = elf.named("Section", ".d");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(t->number("Size"), 16);
  EXPECT_EQ(t->number("AddressAlignment"), 16);
  EXPECT_EQ(d->number("Address"), 0x1010);
  std::string bytes = fileBytes(dir + "/o.abs");
  EXPECT_EQ(bytes.substr(static_cast<size_t>(t->number("Offset")), 16),
            std::string("\x04\x03\x02\x01\x00\x00\x06\x05", 8) + std::string(8, '\0'));
}

} // namespace
