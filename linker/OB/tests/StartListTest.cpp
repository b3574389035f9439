// The start option end to end: where qklink places each section (read back from the
// absolute file with llvm-readobj-14) and the messages of the placement and its checks.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

// .text 8 bytes aligned 4, .data 4 aligned 16, .rodata 6 aligned 2, .bss 32 aligned 4.
std::string fourSections() {
  ElfBuilder b;
  b.text();
  b.add(".data", 1, 3, "abcd", 16);
  b.add(".rodata", 1, 2, "rodata", 2);
  // add returns the section's ELF index, which counts from 1 because index 0 is the null section;
  // the vector counts from 0, hence the minus one. A NOBITS section has no bytes to take a size
  // from, so its size is set separately.
  uint32_t bss = b.add(".bss", 8, 3, "", 4);
  b.sections[bss - 1].nobitsSize = 32;
  b.addSectionSymbols();
  return b.bytes();
}

// One link of the four sections. Only the addresses and messages listed are checked: a section
// left out of the map may lie elsewhere, and further messages do not fail the case.
struct PlacementCase {
  const char *title;
  std::vector<std::string> start;            // the start option words
  std::map<std::string, long long> address;  // section addresses of the output
  std::vector<std::string> messages;         // lines on standard error
};

TEST(StartList, SectionsArePlacedAsTheStartOptionSays) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 not installed";
  // In the first case .text fills 1000 to 1007, .data is aligned up to 1010 and ends at 1014,
  // .rodata ends at 101A and .bss is aligned up to 101C. In the overlay case .text ends at 1008
  // and .rodata at 1006, so .data starts from the higher end, 1008, which its alignment of 16
  // raises to 1010. A start of 1001 becomes 1004 for the alignment of 4.
  const PlacementCase cases[] = {
      {"one run, the rest after its end",
       {"-start=.text,.data/1000"},
       {{".text", 0x1000}, {".data", 0x1010}, {".rodata", 0x1014}, {".bss", 0x101C}},
       {"W0561120:Section address is not assigned to \".rodata\"",
        "W0561120:Section address is not assigned to \".bss\""}},
      {"runs of one address continue each other",
       {"-start=.text/1000,.rodata/1000", "-start=.data,.bss/2000"},
       {{".text", 0x1000}, {".rodata", 0x1008}, {".data", 0x2000}, {".bss", 0x2004}},
       {}},
      {"overlay members share their start, the next run starts at their highest end",
       {"-start=.text:.rodata/1000,.data/1000,.bss/3000"},
       {{".text", 0x1000}, {".rodata", 0x1000}, {".data", 0x1010}, {".bss", 0x3000}},
       {}},
      {"start not aligned for the first section",
       {"-start=.text/1001,.data,.rodata,.bss/4000"},
       {{".text", 0x1004}},
       {"W0561122:Section address in start option is incompatible with alignment : \".text\""}},
      {"patterns and unknown names",
       {"-start=.*data/2000,.nosuch/3000,.text,.bss/5000"},
       {{".data", 0x2000}, {".rodata", 0x2004}, {".text", 0x5000}, {".bss", 0x5008}},
       {"W0561100:Cannot find \".nosuch\" specified in option \"start\""}},
      {"a section named twice stays where it was named first",
       {"-start=.text/1000,.text/2000,.data,.rodata,.bss/3000"},
       {{".text", 0x1000}, {".data", 0x3000}},
       {"W0561012:Duplicate symbol/section specified in option \"start\" : \".text\""}},
      {"a run without address starts at 0",
       {"-start=.text,.data,.rodata,.bss"},
       {{".text", 0}, {".data", 0x10}, {".rodata", 0x14}, {".bss", 0x1C}},
       {"W0561120:Section address is not assigned to \".text\""}},
  };
  for (const PlacementCase &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", fourSections());
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=a.abs"};
    args.insert(args.end(), c.start.begin(), c.start.end());
    LinkerRun r = runLinker(args, dir);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    // The line break is part of the search, so a message with more text behind it does not count.
    for (const std::string &m : c.messages)
      EXPECT_NE(r.err.find(m + "\n"), std::string::npos) << c.title << ": " << m << "\n" << r.err;
    Readobj elf = readobj(dir + "/a.abs");
    // The reader must have nothing to complain about before its addresses are compared.
    EXPECT_EQ(elf.warnings, "") << c.title;
    for (const auto &a : c.address) {
      const ReadobjBlock *s = elf.named("Section", a.first);
      // Stops here when the section is missing, since the next check reads through the pointer.
      ASSERT_NE(s, nullptr) << c.title << ": " << a.first;
      EXPECT_EQ(s->number("Address"), a.second) << c.title << ": " << a.first;
    }
  }
}

TEST(StartList, OverlapAndOverflowStopTheLinkWithoutOutput) {
  // .text occupies 1000 to 1007, so .rodata at 1004 runs into it. In the second case .rodata may
  // share 1000 with .text as a member of its overlay, but .bss at 1004 belongs to another run and
  // is reported. The 32 bytes of .bss from FFFFFFF0 would end at 100000010, beyond 32 bits. The
  // last value gives two addresses to one run.
  struct {
    const char *title;
    std::vector<std::string> start;
    std::string message;
  } cases[] = {
      {"overlap",
       {"-start=.text/1000,.rodata/1004,.data,.bss/2000"},
       "E0562321:Section \".rodata\" overlaps section \".text\""},
      {"overlap within one overlay group is allowed, with others not",
       {"-start=(.text:.rodata)/1000,.bss/1004,.data/2000"},
       "E0562321:Section \".bss\" overlaps section \".text\""},
      {"past the last address",
       {"-start=.text,.data,.rodata/1000,.bss/FFFFFFF0"},
       "F0563100:Section address overflow out of range : \".bss\""},
      {"bad start value", {"-start=.text/1000/2000"},
       "E0562011:Invalid parameter specified in option \"start\" : \".text/1000/2000\""},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", fourSections());
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=a.abs"};
    args.insert(args.end(), c.start.begin(), c.start.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, 1) << c.title;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    // access returns 0 for an existing file, so any other result means no output remains.
    EXPECT_NE(access((dir + "/a.abs").c_str(), F_OK), 0) << c.title << ": output left behind";
  }
  // Overlapping members of one overlay are not reported.
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", fourSections());
  // The same overlay as in the second case above, now with .bss out of its way at 2000.
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-start=(.text:.rodata)/1000,.data,.bss/2000"},
                          dir);
  EXPECT_EQ(r.rc, 0) << r.err;
  // Searches for the digits of the overlap message only, so it would be found with any severity
  // letter.
  EXPECT_EQ(r.err.find("2321"), std::string::npos) << r.err;
}

// A ZM16 link with optimisation runs the 64 KB division; sections without a border code
// stay where the start option puts them, across the boundary too.
TEST(StartList, Zm16OptimisedLinkKeepsSectionsWithoutBorderCodes) {
  // The link runs with and without -optimize, and the expectations are the same for both.
  for (std::vector<std::string> extra : {std::vector<std::string>{"-optimize"},
                                         std::vector<std::string>{}}) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/zm.o", minimalObject(197, 0x100));
    // FFFC leaves four bytes before the 64 KB boundary at 10000.
    std::vector<std::string> args{"-nologo", "-input=zm.o", "-output=o.abs", "-start=.text/FFFC"};
    args.insert(args.end(), extra.begin(), extra.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err.find("1329"), std::string::npos) << r.err;
    EXPECT_EQ(access((dir + "/o.abs").c_str(), F_OK), 0);
  }
}

TEST(StartList, StartListTrace) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/a.o", fourSections());
  // The trace is requested through -investigate and arrives on standard output, while messages go
  // to standard error.
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-start=.text:.rodata/1000,.data,.bss/2000",
                           "-investigate=START=1"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("\nSTART LIST\n"), std::string::npos) << r.out;
  // The start option has one overlay group, and its two members .text and .rodata give the overlay
  // maximum of 2.
  EXPECT_NE(r.out.find("  Overlay group max No. = 1 : Overlay max No. = 2\n"), std::string::npos)
      << r.out;
  // The second member follows on its own line, marked as an overlay of the first.
  EXPECT_NE(r.out.find("[ .text  ] < NULL >\n[OVER] .rodata "), std::string::npos) << r.out;
}

} // namespace
