// Links with "-memory=low", whose relocation tables stay in the input files until they are
// solved, write the same files, messages and exit codes as the ordinary links.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char *const lowMemoryCaller =
    "\t.public _start\n\t.extern _tick\n\t.extern _counter\n\t.text\n_start:\n\tmov 5, r6\n"
    "\tjarl _tick, lp\n\tbr _start\n\t.data\na_ptr:\n\t.dw #_counter\n\t.dw #_start\n";
const char *const lowMemoryCallee =
    "\t.public _tick\n\t.public _counter\n\t.text\n_tick:\n\tadd 1, r6\n\tjmp [lp]\n\t.data\n"
    "_counter:\n\t.dw 5\nb_ptr:\n\t.dw #_tick\n";

// A VT object whose ".data" is relocated by a table without addends (the addends are in
// the fields) and one with them; type sets a bad type in the first table.
std::string lowMemoryVtObject(uint32_t badType = 0) {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  b.text();
  std::string data(16, '\0');
  data[0] = 0x10; // addend 0x10 of the first DIR32
  data[4] = 0x02;
  uint32_t d = b.add(".data", 1, 3, data);
  uint32_t target = b.sym("target", 1, 1, static_cast<uint16_t>(d), 8);
  std::string rel;
  for (auto e : std::vector<std::pair<uint32_t, uint32_t>>{{0, badType ? badType : 1}, {4, 1}}) {
    b.put4(rel, e.first);
    b.put4(rel, (target << 8) | e.second);
  }
  uint32_t r = b.add(".rel.data", 9, 0x40, rel);
  b.sections[r - 1].info = d;
  b.sections[r - 1].entsize = 8;
  b.sections[r - 1].link = 0xFFFFFFFF;
  b.rela(d, {{8, 1, target, 0x100}});
  return b.bytes();
}

struct LowMemoryCase {
  const char *title;
  std::vector<std::string> args;
  std::vector<std::string> outputs;
};

// The files of a folder's outputs; the map's banner (it holds the time of the link) and its
// echo of the memory option are left out.
std::string lowMemoryOutput(const std::string &path) {
  std::string bytes = readFile(path);
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".map") != 0)
    return bytes;
  std::istringstream in(bytes);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("-memory=") == std::string::npos &&
        line.rfind("Corvane Optimizing Linker (", 0) != 0)
      kept += line + "\n";
  return kept;
}

class LowMemoryRelocationLink : public ::testing::Test {
protected:
  void SetUp() override {
    dir = makeTempFolder();
    writeFile(dir + "/a.s", lowMemoryCaller);
    writeFile(dir + "/b.s", lowMemoryCallee);
    std::string out = shellWithErrors("cd " + dir + " && " + binFolder() +
                                      "/qkasm a.s -oa.obj && " + binFolder() +
                                      "/qkasm -g b.s -ob.obj; echo rc=$?");
    ASSERT_NE(out.find("rc=0"), std::string::npos) << out;
    writeFile(dir + "/vt.o", lowMemoryVtObject());
    writeFile(dir + "/vtbad.o", lowMemoryVtObject(0x7E));
    LinkerRun lib = runLinker({"-nologo", "-form=library", "-input=b.obj", "-output=b.lib"}, dir);
    ASSERT_EQ(lib.rc, 0) << lib.err;
  }
  // Runs the link with "-memory=high", then with "-memory=low" in the same folder.
  void compare(const LowMemoryCase &c) {
    LinkerRun runs[2];
    std::vector<std::string> outputs[2];
    const char *modes[2] = {"high", "low"};
    for (int i = 0; i < 2; ++i) {
      std::vector<std::string> args = c.args;
      args.push_back(std::string("-memory=") + modes[i]);
      runs[i] = runLinker(args, dir);
      for (const std::string &name : c.outputs) {
        outputs[i].push_back(lowMemoryOutput(dir + "/" + name));
        std::remove((dir + "/" + name).c_str());
      }
    }
    EXPECT_EQ(runs[0].rc, runs[1].rc) << c.title << "\n" << runs[1].err;
    EXPECT_EQ(runs[0].err, runs[1].err) << c.title;
    for (size_t k = 0; k < c.outputs.size(); ++k) {
      EXPECT_FALSE(outputs[0][k].empty()) << c.title << ": " << c.outputs[k];
      EXPECT_TRUE(outputs[0][k] == outputs[1][k]) << c.title << ": " << c.outputs[k];
    }
  }
  std::string dir;
};

TEST_F(LowMemoryRelocationLink, OutputsEqualTheOrdinaryLinks) {
  const std::string start = "-start=.text/1000,.data/100000";
  const LowMemoryCase cases[] = {
      {"optimised absolute file with debug information and a map",
       {"-nologo", "-input=a.obj,b.obj", "-output=p.abs", start, "-list=p.map", "-show=all"},
       {"p.abs", "p.map"}},
      {"HEX image without optimisation",
       {"-nologo", "-input=a.obj,b.obj", "-output=p.hex", "-form=hex", start, "-nooptimize"},
       {"p.hex"}},
      {"library member",
       {"-nologo", "-input=a.obj", "-library=b.lib", "-output=l.abs", start, "-nooptimize"},
       {"l.abs"}},
      {"relocatable output",
       {"-nologo", "-input=a.obj,b.obj", "-form=relocate", "-output=r.abs"},
       {"r.vod"}},
      {"VT tables with and without addends",
       {"-nologo", "-input=vt.o", "-output=v.abs", "-start=.text/1000,.data/2000",
        "-nooptimize"},
       {"v.abs"}},
  };
  for (const LowMemoryCase &c : cases)
    compare(c);
  // The fields of the VT table without addends keep the addends they held.
  ASSERT_EQ(runLinker({"-nologo", "-input=vt.o", "-output=v.abs", "-start=.text/1000,.data/2000",
                       "-nooptimize", "-memory=low"},
                      dir)
                .rc,
            0);
  shell("cd " + dir + " && llvm-objcopy-14 -O binary --only-section=.data v.abs v.bin");
  std::string data = readFile(dir + "/v.bin");
  ASSERT_EQ(data.size(), 16u);
  EXPECT_EQ(word(data, 0), 0x2018u);
  EXPECT_EQ(word(data, 4), 0x200Au);
  EXPECT_EQ(word(data, 8), 0x2108u);
}

// A table whose type has no meaning without an addend is refused at load time in both.
TEST_F(LowMemoryRelocationLink, BadTypeIsReportedAsInTheOrdinaryLink) {
  compare({"bad VT type", {"-nologo", "-input=vtbad.o", "-output=v.abs", "-nooptimize"}, {}});
  LinkerRun r = runLinker({"-nologo", "-input=vtbad.o", "-output=v.abs", "-memory=low"},
                          dir);
  EXPECT_NE(r.rc, 0);
  EXPECT_NE((r.out + r.err).find("F0563112"), std::string::npos) << r.out << r.err;
}

} // namespace
