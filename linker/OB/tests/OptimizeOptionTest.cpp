// The optimize option in QK500 and VT links: inputs that carry optimisation information are
// read and the link goes on; without such inputs there is nothing to optimise (W1301, or
// W1302 with -stack). Without the option, links to an address form optimise.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <string>
#include <vector>

namespace {

// One unit's "$iop" holding an empty String block.
std::string optIopUnit() {
  auto be = [](std::string &s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
      s.push_back(static_cast<char>(v >> (8 * i)));
  };
  std::string info("\x7F" "OPT\x04\x01", 6);
  be(info, 10, 2);
  be(info, 16, 4); // directory right after the header
  be(info, 1, 4);
  info.append("\xFF\x01", 2);
  be(info, 16 + 10, 4);
  be(info, 1, 4);
  info.push_back('\0');
  std::string unit;
  for (uint32_t v : {12u + static_cast<uint32_t>(info.size()), 0u})
    for (int i = 0; i < 4; ++i)
      unit.push_back(static_cast<char>(v >> (8 * i)));
  unit.append("\x01\x00\x00\x00", 4);
  return unit + info;
}

std::string optObject(uint16_t machine, bool withIop) {
  ElfBuilder b;
  b.machine = machine;
  b.flags = machine == 36 ? 0xF0100000 : 0;
  b.text();
  b.addSectionSymbols();
  if (withIop)
    b.add("$iop", 0x80000000u, 0, optIopUnit(), 1);
  return b.bytes();
}

TEST(OptimizeOption, LinksWithAndWithoutInformation) {
  const char *nothing = "W0561301:No inter-module optimization information in input files";
  struct {
    const char *title;
    uint16_t machine;
    bool iop;
    std::vector<std::string> words;
    int rc;
    const char *message; // null: no message of the optimiser
  } cases[] = {
      {"QK500, information, -optimize", 36, true, {"-optimize"}, 0, nullptr},
      {"QK500, information, a selection", 36, true, {"-optimize=symbol_delete"}, 0, nullptr},
      {"VT, information, -optimize", 173, true, {"-optimize=branch"}, 0, nullptr},
      {"QK500, information, no option", 36, true, {}, 0, nullptr},
      {"QK500, information, -nooptimize last", 36, true, {"-optimize", "-nooptimize"}, 0, nullptr},
      {"QK500, no information", 36, false, {"-optimize"}, 0, nothing},
      {"VT, no information, -stack", 173, false, {"-optimize", "-stack"}, 0,
       "W0561302:No stack information in input files"},
      {"QK500, relocatable form", 36, true, {"-optimize", "-form=relocate"}, 0, nullptr},
      {"overlays drop the option", 36, true, {"-optimize", "-start=(.text:.data)/1000"}, 0,
       "W0561402:Parentheses specified in option \"start\" with optimization "},
      // Without the option the address forms optimise, the others do not.
      {"QK500, no information, no option", 36, false, {}, 0, nothing},
      {"VT, no information, S-records", 173, false, {"-form=stype"}, 0, nothing},
      {"QK500, no information, -nooptimize", 36, false, {"-nooptimize"}, 0, nullptr},
      {"QK500, no information, relocatable form", 36, false, {"", "-form=relocate"}, 0, nullptr},
      {"overlays quietly drop the default", 36, false, {"", "-start=(.text:.data)/1000"}, 0,
       nullptr},
  };
  for (auto &c : cases) {
    std::string dir = makeTempFolder();
    writeFile(dir + "/a.o", optObject(c.machine, c.iop));
    std::vector<std::string> args{"-nologo", "-input=a.o", "-output=a.abs"};
    for (const std::string &w : c.words)
      if (!w.empty())
        args.push_back(w);
    LinkerRun r = runLinker(args, dir);
    EXPECT_EQ(r.rc, c.rc) << c.title << "\n" << r.err;
    std::string output = dir + (c.words.size() > 1 && c.words[1] == "-form=relocate" ? "/a.vod"
                                                                                      : "/a.abs");
    EXPECT_EQ(exists(output), c.rc == 0) << c.title;
    if (c.message) {
      EXPECT_NE(r.err.find(std::string(c.message) + "\n"), std::string::npos)
          << c.title << "\n" << r.err;
    } else {
      EXPECT_EQ(r.err.find("3008"), std::string::npos) << c.title << "\n" << r.err;
      EXPECT_EQ(r.err.find("130"), std::string::npos) << c.title << "\n" << r.err;
      EXPECT_EQ(r.err.find("1402"), std::string::npos) << c.title << "\n" << r.err;
    }
  }
}

} // namespace
