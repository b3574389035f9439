// -hide on modules that carry the compiler's optimisation information, for the linker's
// relocatable and library outputs and for the librarian: a module with a unit of an
// optimise kind other than 0 is refused (E0562212) and keeps its names; units of kind 0
// (the assembler's, or compiled without optimisation) are hidden and their information
// names the new names, so a later link still reads it.
#include "IopFixture.h"

#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

uint32_t hideLe4(const std::string &s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

// A QK500 object of unit "k.c" compiled without optimisation (optimise kind 0): main
// (0x00-0x1F) calls the static lstat (0x20-0x2F) at 0x10, as its Function-Call 2 entries
// say.
std::string kindZeroObject() {
  ElfBuilder b;
  uint32_t text = b.add(".text", 1, 6, std::string(0x30, '\0'), 2);
  b.sym("k.c", 0, 4, 0xFFF1);
  uint32_t lstat = b.sym("_lstat", 0, 2, static_cast<uint16_t>(text), 0x20, 0x10);
  b.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x20);
  b.rela(text, {{0x10, 51, lstat}});
  IopInfo info;
  info.module();
  info.functionCalls("_main", 8, {{"_lstat", 0x10, 4, 0x1000}});
  info.functionCalls("_lstat", 4, {}, 0x10);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "k.c");
  unit.optimizeKind = 0;
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x30}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

struct HideInformation : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun run(std::vector<std::string> words) {
    words.insert(words.begin(), "-nologo");
    return runLinker(words, dir);
  }
  void assemble(const std::string &name, const std::string &options) {
    writeFile(dir + "/" + name + ".s", "\t.section .text, text\n\t.public _f" + name + "\n_l" + name +
                                           ":\n\tjmp [lp]\n_f" + name + ":\n\tjmp [lp]\n"
                                           "\t.section .data, data\n\t.dw _l" + name + "\n");
    std::string out = shellWithErrors("cd '" + dir + "' && '" + binFolder() + "/qkasm' " + options +
                                      " " + name + ".s; echo rc=$?");
    ASSERT_NE(out.find("rc=0"), std::string::npos) << out;
  }
  // The functions of the stack information of a link of the object, with their calls.
  std::map<std::string, std::vector<std::string>> stackFunctions(const std::string &object) {
    LinkerRun r = run({"-input=" + object, "-start=.text/1000", "-stack", "-output=s.abs"});
    EXPECT_EQ(r.rc, 0) << r.err;
    std::string sni = readFile(dir + "/s.sni");
    std::map<std::string, std::vector<std::string>> functions;
    if (sni.size() < 36u + 6 * 12)
      return functions;
    uint32_t directory = hideLe4(sni, 8);
    uint32_t start = hideLe4(sni, directory + 24 + 4), size = hideLe4(sni, directory + 24 + 8);
    uint32_t strings = hideLe4(sni, directory + 60 + 4);
    auto name = [&](uint32_t index) { return std::string(sni.c_str() + strings + index); };
    for (size_t f = start; f + 32 <= start + size; f += 32 + 28 * hideLe4(sni, f + 28)) {
      std::vector<std::string> &calls = functions[name(hideLe4(sni, f))];
      for (uint32_t k = 0; k < hideLe4(sni, f + 28); ++k)
        calls.push_back(name(hideLe4(sni, f + 32 + 28 * k + 16)));
    }
    return functions;
  }
};

// The assembler writes information of kind 0 without -goptimize and of kind 1 with it:
// only the second is refused, in both output forms, and a refusal hides nothing.
TEST_F(HideInformation, LinkerRefusesOnlyModulesWithUnitsOfOptimiseKindOtherThanZero) {
  assemble("p", "");
  assemble("g", "-goptimize");
  const std::string refusal =
      "E0562212:\"hide\" cannot be specified for inter-module optimization information in \"";
  for (const char *form : {"relocate", "library"}) {
    std::string out = std::string(form) == "relocate" ? "h.vod" : "h.lib";
    LinkerRun r = run({"-input=p.obj", std::string("-form=") + form, "-hide", "-output=" + out});
    ASSERT_EQ(r.rc, 0) << form << "\n" << r.err;
    EXPECT_EQ(r.err.find("056"), std::string::npos) << form << "\n" << r.err;
    std::string bytes = readFile(dir + "/" + out);
    EXPECT_EQ(bytes.find("_lp"), std::string::npos) << form;
    EXPECT_NE(bytes.find("$CNCL_1"), std::string::npos) << form;
    EXPECT_NE(bytes.find("_fp"), std::string::npos) << form << ": globals keep their names";

    std::remove((dir + "/" + out).c_str());
    r = run({"-input=p.obj", "-input=g.obj", std::string("-form=") + form, "-hide", "-output=" + out});
    EXPECT_EQ(r.rc, 1) << form;
    EXPECT_NE(r.err.find("\n" + refusal + "g.obj\"\n"), std::string::npos) << form << "\n" << r.err;
    EXPECT_EQ(r.err.find(refusal + "p.obj\""), std::string::npos) << form << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/" + out)) << form;
  }
}

// A unit of kind 0 that names a hidden static function: the relocatable output and the
// library member both carry information that names the new name, so a link of either
// still lists the function with its call in the stack information.
TEST_F(HideInformation, KindZeroInformationNamesTheHiddenSymbols) {
  writeFile(dir + "/k.o", kindZeroObject());
  const std::map<std::string, std::vector<std::string>> hidden{{"$CNCL_1", {}}, {"_main", {"$CNCL_1"}}};
  ASSERT_EQ(stackFunctions("k.o"),
            (std::map<std::string, std::vector<std::string>>{{"_lstat", {}}, {"_main", {"_lstat"}}}));

  LinkerRun r = run({"-input=k.o", "-form=relocate", "-hide", "-output=k.vod"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readFile(dir + "/k.vod").find("_lstat"), std::string::npos);
  EXPECT_EQ(stackFunctions("k.vod"), hidden);

  ASSERT_EQ(run({"-input=k.o", "-form=library", "-output=k.lib"}).rc, 0);
  r = run({"-library=k.lib", "-form=library", "-hide", "-output=h.lib"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readFile(dir + "/h.lib").find("_lstat"), std::string::npos);
  r = run({"-library=h.lib", "-form=object", "-extract=k", "-output=m.obj"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(stackFunctions("m.obj"), hidden);
}

} // namespace
