// A VT big-endian output of listed sections must hold whole code words: a code section whose
// boundary word reaches bytes that no other listed section holds is refused (E0562017), in
// the absolute file and in the images alike.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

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
      {"data does not complete a code word", true,
       {"-output=o.abs=.t1:.d", "-start=.t1,.d,.t2/1000"}, ".t1"},
      {"a word-aligned code section", true, {"-output=o.abs=.t4", "-start=.t4,.t1,.t2,.d/1000"},
       nullptr},
      {"little-endian data", false, {"-output=o.abs=.t1"}, nullptr},
      {"binary image", true, {"-form=binary", "-output=o.abs=.t1"}, ".t1"},
      {"HEX image, complete", true, {"-form=hexadecimal", "-output=o.abs=.t1:.t2"}, nullptr},
      // Data completing a code word: refused before the code words are turned.
      {"HEX image, data completes the word", true,
       {"-form=hexadecimal", "-output=o.abs=.t1:.d", "-start=.t1,.d,.t2,.t4,.b/1000"}, ".t1"},
      {"binary image, data completes the word", true,
       {"-form=binary", "-output=o.abs=.t1:.d", "-start=.t1,.d,.t2,.t4,.b/1000"}, ".t1"},
      {"S-record image, data completes the word", true,
       {"-form=stype", "-output=o.abs=.t1:.d", "-start=.t1,.d,.t2,.t4,.b/1000"}, ".t1"},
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
  EXPECT_EQ(st.st_size, 14); // 0x1000-0x100D: .t1, .t2, .d and .t4
}

} // namespace
