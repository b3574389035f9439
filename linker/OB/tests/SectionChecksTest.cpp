// Checks over the sections of a link, end to end: piece alignments, piece types and
// addresses the output can hold.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

std::string withSection(const std::string &name, uint32_t type, uint32_t align,
                        uint16_t machine = 36, uint32_t flags = 0xF0100000) {
  ElfBuilder b;
  b.machine = machine;
  b.flags = flags;
  b.text();
  uint32_t s = b.add(name, type, 3, type == 8 ? "" : "abcd", align);
  if (type == 8)
    b.sections[s - 1].nobitsSize = 4;
  b.addSectionSymbols();
  return b.bytes();
}

TEST(SectionChecks, MessagesOfTheChecks) {
  struct {
    const char *title;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> args;
    std::string message;
    int rc;
  } cases[] = {
      {"piece alignments that divide the section's",
       {{"a.o", withSection(".d", 1, 4)}, {"b.o", withSection(".d", 1, 2)}},
       {"-start=.text,.d/100"},
       "W0561322:Section alignment mismatch : \".d\"",
       0},
      {"a piece alignment that does not",
       {{"a.o", withSection(".d", 1, 8)}, {"b.o", withSection(".d", 1, 12)}},
       {"-start=.text,.d/100"},
       "W0561331:Section alignment is not adjusted : \".d\"",
       0},
      {"a NOBITS piece with a size in a PROGBITS section",
       {{"a.o", withSection(".d", 1, 4)}, {"b.o", withSection(".d", 8, 4)}},
       {"-start=.text,.d/100"},
       "E0562221:Section type mismatch : \".d\"",
       1},
      {"aligned_section names nothing",
       {{"a.o", withSection(".d", 1, 4)}},
       {"-start=.text,.d/100", "-aligned_section=.nosuch"},
       "W0561100:Cannot find \".nosuch\" specified in option \"aligned_section\"",
       0},
      {"aligned_section on a section aligned to more",
       {{"a.o", withSection(".d", 1, 32)}},
       {"-start=.text,.d/100", "-aligned_section=.d"},
       "W0561327:Section alignment in option \"aligned_section\" is small : \".d\"",
       0},
      {"aligned_section: the section starts at 16 (.text ends at 0x108)",
       {{"a.o", withSection(".d", 1, 4)}},
       {"-start=.text,.d/100", "-aligned_section=.d", "-investigate=START=1"},
       "",
       0},
      {"a ZM16 section past 0xFFFFF, the highest address of its output",
       {{"a.o", withSection(".d", 1, 4, 197, 0x300)}},
       {"-start=.text,.d/FFFF8"},
       "F0563100:Section address overflow out of range : \".d\"",
       1},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    std::string inputs = "-input=";
    for (auto &f : c.files) {
      writeFile(dir + "/" + f.first, f.second);
      inputs += (inputs.size() > 7 ? "," : "") + f.first;
    }
    std::vector<std::string> args{"-nologo", inputs, "-output=o.abs"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    if (c.message.empty())
      EXPECT_NE(r.out.find("              .d            0x110        0x4"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("C0564000"), std::string::npos) << c.title << "\n" << r.err;
  }
}

} // namespace
