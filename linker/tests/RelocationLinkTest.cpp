// qklink on objects with relocations: the messages a user sees when a relocation cannot be
// solved or does not fit its field.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

enum Ext { NO_EXT, USES_EXT, DEFINES_EXT };

// One module: a ".text" of 16 bytes with a local function "here" at 0, a ".data" of 16
// bytes, maybe a global "ext" (undefined, or at 8 in ".data"), and the relocations of
// ".text" and ".data".
std::string object(const std::vector<ElfBuilder::Reloc> &text,
                   const std::vector<ElfBuilder::Reloc> &data = {}, Ext ext = NO_EXT) {
  ElfBuilder b;
  uint32_t t = b.text(".text", 16);
  uint32_t d = b.add(".data", 1, 3, std::string(16, '\0'));
  b.sym("here", 0, 2, static_cast<uint16_t>(t)); // symbol 1
  b.sym("", 0, 3, static_cast<uint16_t>(t));     // 2, 3: the section symbols
  b.sym("", 0, 3, static_cast<uint16_t>(d));
  if (ext != NO_EXT) // symbol 4
    b.sym("ext", 1, 1, ext == DEFINES_EXT ? static_cast<uint16_t>(d) : 0, ext == DEFINES_EXT ? 8 : 0);
  if (!text.empty())
    b.rela(t, text);
  if (!data.empty())
    b.rela(d, data);
  return b.bytes();
}

size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

struct Case {
  const char *title;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> args;
  std::vector<std::string> expected;
  std::vector<std::string> absent;
};

} // namespace

TEST(RelocationLink, MessagesOfUnsolvableRelocations) {
  const Case cases[] = {
      {"branch out of reach",
       {{"a.o", object({{0, 100, 1, 0x100}})}},
       {},
       {"E0562330:Relocation size overflow : \"a.o\"-\".text\"-\"00000000\""},
       {"F0563005"}},
      {"odd branch target",
       {{"a.o", object({{4, 100, 1, 0x11}})}},
       {},
       {"E0562332:Relocation value is odd number : \"a.o\"-\".text\"-\"00000004\""},
       {}},
      {"unknown type",
       {{"a.o", object({{0, 120, 1, 0}})}},
       {},
       {"F0563112:Invalid relocation type in \"a.o\""},
       {}},
      {"expression without a store",
       {{"a.o", object({}, {{0, 224, 1, 4}})}},
       {},
       {"C0564000:Internal error : (7517)", "Type of continue is not closed"},
       {}},
      {"place outside the section",
       {{"a.o", object({}, {{14, 51, 1, 0}})}},
       {},
       {"E0562200:Illegal object file : \"a.o\""},
       {"C0564000"}},
      {"instruction field below the section",
       {{"a.o", object({{0, 70, 1, 0}})}},
       {},
       {"E0562200:Illegal object file : \"a.o\""},
       {"C0564000"}},
      // A chain sym1 + 4 - sym2 into a data word, across two modules: solved without a
      // message (RelocationImage checks the bytes).
      {"difference of two modules' symbols",
       {{"a.o", object({}, {{0, 224, 4, 4}, {0, 224, 1, 0}, {0, 226, 0, 0}, {0, 160, 0, 0}},
                        USES_EXT)},
        {"b.o", object({}, {}, DEFINES_EXT)}},
       {},
       {},
       {"E056", "C056"}},
  };
  for (const Case &c : cases) {
    std::string dir = makeTempFolder();
    std::string inputs;
    for (auto &f : c.files) {
      writeFile(dir + "/" + f.first, f.second);
      inputs += (inputs.empty() ? "" : ",") + f.first;
    }
    std::vector<std::string> args{"-nologo", "-input=" + inputs};
    args.insert(args.end(), c.args.begin(), c.args.end());
    LinkerRun r = runLinker(args, dir);
    // A link that gets past relocation succeeds, or stops where the output is not built.
    if (c.expected.empty())
      EXPECT_TRUE(r.rc == 0 || r.err.find("F0563005") != std::string::npos) << c.title << r.err;
    else
      EXPECT_EQ(r.rc, 1) << c.title;
    for (const std::string &m : c.expected)
      EXPECT_NE(r.err.find(m), std::string::npos) << c.title << ": " << m << "\n" << r.err;
    for (const std::string &m : c.absent)
      EXPECT_EQ(r.err.find(m), std::string::npos) << c.title << ": " << m << "\n" << r.err;
  }
}

// Without __gp_data every GP-relative relocation is computed with 0; the missing base is
// reported once (here lowered to a warning so that the link goes on past the first).
TEST(RelocationLink, MissingGpBaseReportedOnce) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", object({}, {{0, 57, 1, 0}, {4, 57, 1, 4}, {8, 56, 1, 0}}));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-change_message=warning=2310"}, dir);
  EXPECT_EQ(count(r.err, "2310"), 1u) << r.err;
  EXPECT_NE(r.err.find("W0562310:Undefined external symbol \"GP-symbol(__gp_data)\" referenced "
                       "in \"a.o\""),
            std::string::npos)
      << r.err;
  r = runLinker({"-nologo", "-input=a.o"}, dir);
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(count(r.err, "E0562310"), 1u) << r.err;
}

// Relocations of the debug sections are solved in their own pass, against program and
// debug symbols alike.
TEST(RelocationLink, DebugSectionRelocationsAreSolved) {
  ElfBuilder b;
  uint32_t t = b.text(".text", 16);
  uint32_t abbrev = b.add(".debug_abbrev", 1, 0, std::string(4, '\0'), 1);
  uint32_t info = b.add(".debug_info", 1, 0, std::string(16, '\0'), 1);
  uint32_t here = b.sym("here", 0, 2, static_cast<uint16_t>(t), 4);
  b.sym("", 0, 3, static_cast<uint16_t>(t));
  b.sym("", 0, 3, static_cast<uint16_t>(abbrev));
  b.sym("", 0, 3, static_cast<uint16_t>(info));
  b.rela(info, {{4, 51, here, 0}, {8, 103, here, 2}});
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", b.bytes());
  LinkerRun r = runLinker({"-nologo", "-input=a.o"}, dir);
  EXPECT_TRUE(r.rc == 0 || r.err.find("F0563005") != std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("C056"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("E056"), std::string::npos) << r.err;
  // A place outside the debug section is refused like one in a program section.
  b.sections[b.sections.size() - 1].data.replace(0, 4, std::string("\x0e\x00\x00\x00", 4));
  writeFile(dir + "/a.o", b.bytes());
  r = runLinker({"-nologo", "-input=a.o"}, dir);
  EXPECT_NE(r.err.find("E0562200:Illegal object file : \"a.o\""), std::string::npos) << r.err;
}

TEST(RelocationLink, InvestigateDumpsTheRelocationList) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", object({{4, 52, 1, 8}}));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-investigate=OB_RL=1"}, dir);
  EXPECT_NE(r.out.find("  Offset=0x4,   SectionSub=.text:a.o,  Module=a.o:"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("/a.o\n    Type  Addend  Symbol\n    R_TQ30_WLO  0x8  here\n    ---\n"),
            std::string::npos)
      << r.out;
}
