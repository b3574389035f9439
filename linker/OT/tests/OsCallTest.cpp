// Calls of operating-system functions (Function-Call 2 items of kind 1): such a function is
// not part of the link. The optimiser gives it an absolute symbol in a generated module of
// its own, so the unit that calls it stays optimised and the stack information lists it;
// the module leaves the link with its symbols when the optimiser ends.
#include "IopFixture.h"

#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "OB/OBModel.h"
#include "OB/OBSymbolList.h"
#include "OT/in_devtb.h"
#include "OT/in_tbl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr uint32_t osWord = 51; // R_TQ30_WORD: the 32-bit address of the symbol

uint32_t osLe4(const std::string &s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}
uint32_t osLe2(const std::string &s, size_t at) { return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8; }

// A QK500 object of unit "a.c" (optimise kind 1): main (0x00-0x1F) reaches sub at 0x10
// and the assembler's helper at 0x14 through word relocations; the static unused
// (0x20-0x2F) is reached by nothing; sub (0x30-0x3F). With `osCalls` main calls the
// operating-system function os_wait at 0x08 and 0x0C, and sub calls os_wait at 0x34 and
// os_post at 0x38 (call attribute 0x0005). With `unusedCalls` the unreached unused calls
// os_post at 0x24 and os_stop, which nothing else calls, at 0x28.
std::string osObject(bool osCalls, bool unusedCalls = false) {
  ElfBuilder b;
  std::string code;
  for (uint32_t i = 0; i < 0x40; ++i)
    code.push_back(static_cast<char>(i));
  uint32_t text = b.add(".text", 1, 6, code, 2);
  uint32_t data = b.add(".data", 1, 3, std::string(4, '\0'), 4);
  b.sym("a.c", 0, 4, 0xFFF1);
  b.sym("_unused", 0, 2, static_cast<uint16_t>(text), 0x20, 0x10);
  b.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x20);
  uint32_t sub = b.sym("_sub", 1, 2, static_cast<uint16_t>(text), 0x30, 0x10);
  b.sym("_var", 1, 1, static_cast<uint16_t>(data), 0, 4);
  uint32_t helper = b.sym("_helper", 1, 0, 0);
  b.rela(text, {{0x10, osWord, sub}, {0x14, osWord, helper}});
  IopInfo info;
  info.module();
  std::vector<IopInfo::Call> mainCalls{{"_sub", 0x10, 8}, {"_helper", 0x14, 8}};
  std::vector<IopInfo::Call> subCalls;
  if (osCalls) {
    mainCalls.push_back({"_os_wait", 0x08, 4, 0, 1});
    mainCalls.push_back({"_os_wait", 0x0C, 4, 0, 1});
    subCalls.push_back({"_os_wait", 0x34, 4, 0x0005, 1});
    subCalls.push_back({"_os_post", 0x38, 4, 0, 1});
  }
  info.functionCalls("_main", 0x20, mainCalls);
  std::vector<IopInfo::Call> unusedCallList;
  if (unusedCalls) {
    unusedCallList.push_back({"_os_post", 0x24, 4, 0, 1});
    unusedCallList.push_back({"_os_stop", 0x28, 4, 0, 1});
  }
  info.functionCalls("_unused", 8, unusedCallList);
  info.functionCalls("_sub", 8, subCalls);
  info.variable("_var");
  info.symbolFunction("_main", 0);
  info.symbolFunction("_unused", 1);
  info.symbolFunction("_sub", 0);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "a.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x40}, {iopShstrtabOffset(b, ".data"), 0, 4}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

struct OsCalls : ::testing::Test {
  std::string dir = makeTempFolder();
  void SetUp() override {
    // The assembler's module: helper and a data word of its own.
    writeFile(dir + "/h.s", "\t.public _helper\n\t.text\n_helper:\n\tjmp [lp]\n\t.data\n_hdata:\n\t.dw 7\n");
    std::string assembled =
        shellWithErrors("cd '" + dir + "' && '" + binFolder() + "/qkasm' h.s -oh.obj; echo rc=$?");
    ASSERT_NE(assembled.find("rc=0"), std::string::npos) << assembled;
  }
  LinkerRun link(const std::string &out, std::vector<std::string> words) {
    std::vector<std::string> args{"-nologo", "-input=a.o", "-input=h.obj",
                                  "-start=.text,.data/1000", "-entry=_main", "-output=" + out};
    args.insert(args.end(), words.begin(), words.end());
    return runLinker(args, dir);
  }
};

// The calling unit stays optimised: the static function nobody reaches is deleted, just as
// without the calls, and the image is byte for byte the one without them. Nothing of the
// generated module reaches the output, the list file or the messages.
TEST_F(OsCalls, CallingUnitStaysOptimisedAndTheGeneratedModuleLeavesNoTrace) {
  writeFile(dir + "/a.o", osObject(false));
  std::vector<std::string> words{"-optimize", "-message", "-list", "-show=symbol,reference"};
  LinkerRun plain = link("plain.abs", words);
  ASSERT_EQ(plain.rc, 0) << plain.err;
  writeFile(dir + "/a.o", osObject(true));
  LinkerRun on = link("on.abs", words);
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err, plain.err);
  EXPECT_NE(on.err.find("\nM0560004:\"a.o\"-\"_unused\" deleted by optimization\n"), std::string::npos)
      << on.err;
  EXPECT_EQ(readFile(dir + "/on.abs"), readFile(dir + "/plain.abs"));
  // The list files agree from the mapping list on (the lines before name the output).
  auto body = [](const std::string &map) { return map.substr(std::min(map.find("*** Mapping List ***"), map.size())); };
  std::string map = readFile(dir + "/on.map");
  ASSERT_NE(map.find("*** Symbol List ***"), std::string::npos) << map;
  EXPECT_EQ(map.find("_os_"), std::string::npos) << map;
  EXPECT_EQ(body(map), body(readFile(dir + "/plain.map")));

  // Without optimisation nothing is deleted, and the calls change nothing either.
  LinkerRun off = link("off.abs", {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  writeFile(dir + "/a.o", osObject(false));
  LinkerRun offPlain = link("offplain.abs", {"-nooptimize"});
  ASSERT_EQ(offPlain.rc, 0) << offPlain.err;
  EXPECT_EQ(readFile(dir + "/off.abs"), readFile(dir + "/offplain.abs"));
  EXPECT_NE(readFile(dir + "/off.abs"), readFile(dir + "/on.abs"));
}

// The stack information lists each operating-system function once, however many calls
// name it: no unit, address 0, own stack 0, attribute 0x80, RTOS information 1 (0x1000),
// no calls of its own. Each call of it has attribute 0x8000 with the call's low ten bits.
TEST_F(OsCalls, StackInformationListsEachOperatingSystemFunctionOnce) {
  writeFile(dir + "/a.o", osObject(true));
  LinkerRun r = link("t.abs", {"-stack", "-investigate=OPT_SETUP=837"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("056"), std::string::npos) << r.err;
  std::string sni = readFile(dir + "/t.sni");
  ASSERT_GE(sni.size(), 36u + 6 * 12);
  uint32_t directory = osLe4(sni, 8);
  uint32_t start = osLe4(sni, directory + 24 + 4), size = osLe4(sni, directory + 24 + 8);
  uint32_t strings = osLe4(sni, directory + 60 + 4);
  auto name = [&](uint32_t index) { return std::string(sni.c_str() + strings + index); };
  struct Call {
    uint32_t attribute, address, value;
    std::string callee;
  };
  std::map<std::string, int> records;
  std::map<std::string, std::vector<Call>> calls;
  std::map<std::string, size_t> at;
  for (size_t f = start; f + 32 <= start + size; f += 32 + 28 * osLe4(sni, f + 28)) {
    std::string n = name(osLe4(sni, f));
    ++records[n];
    at[n] = f;
    for (uint32_t k = 0; k < osLe4(sni, f + 28); ++k) {
      size_t c = f + 32 + 28 * k;
      calls[n].push_back({osLe2(sni, c), osLe4(sni, c + 4), osLe4(sni, c + 12), name(osLe4(sni, c + 16))});
    }
  }
  // unused was deleted, and sub moved down in its place.
  EXPECT_EQ(records, (std::map<std::string, int>{
                         {"_helper", 1}, {"_main", 1}, {"_os_post", 1}, {"_os_wait", 1}, {"_sub", 1}}));
  for (const char *os : {"_os_wait", "_os_post"}) {
    size_t f = at[os];
    EXPECT_EQ(osLe4(sni, f + 8), 0u) << os << ": no unit";
    EXPECT_EQ(osLe4(sni, f + 12), 0u) << os;
    EXPECT_EQ(osLe4(sni, f + 16), 0u) << os << ": own stack";
    EXPECT_EQ(osLe4(sni, f + 20), 0u) << os;
    EXPECT_EQ(uint8_t(sni[f + 24]), 0x80) << os;
    EXPECT_EQ(uint8_t(sni[f + 25]), 0x00) << os;
    EXPECT_EQ(osLe2(sni, f + 26), 0x1000u) << os;
    EXPECT_EQ(osLe4(sni, f + 28), 0u) << os;
  }
  ASSERT_EQ(calls["_main"].size(), 4u);
  EXPECT_EQ(calls["_main"][2].callee, "_os_wait");
  EXPECT_EQ(calls["_main"][2].attribute, 0x8000u);
  EXPECT_EQ(calls["_main"][2].address, 0x1008u);
  EXPECT_EQ(calls["_main"][2].value, 0u);
  EXPECT_EQ(calls["_main"][3].address, 0x100Cu);
  ASSERT_EQ(calls["_sub"].size(), 2u);
  EXPECT_EQ(calls["_sub"][0].callee, "_os_wait");
  EXPECT_EQ(calls["_sub"][0].attribute, 0x8005u);
  EXPECT_EQ(calls["_sub"][0].address, 0x1024u);
  EXPECT_EQ(calls["_sub"][1].callee, "_os_post");
  EXPECT_EQ(calls["_sub"][1].attribute, 0x8000u);
  // The records dump counts one reference per call.
  size_t dump = r.out.find(" : _os_wait\n");
  ASSERT_NE(dump, std::string::npos) << r.out;
  std::string record = r.out.substr(dump, r.out.find("===^^^", dump) - dump);
  EXPECT_TRUE(std::regex_search(record, std::regex("ref_cnt +orgaddr +orgsize\n +1 +-1 +0 +3 0x")))
      << record;
}

// The names of the function records of a stack information file, with their counts.
std::map<std::string, int> sniFunctions(const std::string &sni) {
  std::map<std::string, int> records;
  if (sni.size() < 36 + 6 * 12)
    return records;
  uint32_t directory = osLe4(sni, 8);
  uint32_t start = osLe4(sni, directory + 24 + 4), size = osLe4(sni, directory + 24 + 8);
  uint32_t strings = osLe4(sni, directory + 60 + 4);
  for (size_t f = start; f + 32 <= start + size; f += 32 + 28 * osLe4(sni, f + 28))
    ++records[std::string(sni.c_str() + strings + osLe4(sni, f))];
  return records;
}

// A deleted function's calls reach no operating-system function any more: one that only
// the deleted function called leaves the stack information, one that kept a caller stays.
TEST_F(OsCalls, OperatingSystemFunctionOnlyADeletedFunctionCalledLeavesTheStackInformation) {
  writeFile(dir + "/a.o", osObject(true, true));
  LinkerRun r = link("t.abs", {"-stack", "-optimize", "-message"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("\"_unused\" deleted by optimization"), std::string::npos) << r.err;
  EXPECT_EQ(sniFunctions(readFile(dir + "/t.sni")),
            (std::map<std::string, int>{
                {"_helper", 1}, {"_main", 1}, {"_os_post", 1}, {"_os_wait", 1}, {"_sub", 1}}))
      << r.err;
}

// The generated module needs a name "qklink_generates_NN" that no module has. Inputs take
// every number but 98, which the module of the section symbols gets: the operating-system
// calls find none left, and the link stops with F0563203 and writes nothing.
TEST_F(OsCalls, NoFreeGeneratedModuleNameStopsTheLink) {
  std::vector<std::string> words;
  for (int i = 1; i <= 99; ++i) {
    if (i == 98)
      continue;
    char name[40];
    std::snprintf(name, sizeof name, "qklink_generates_%02d", i);
    writeFile(dir + "/" + name, minimalObject());
    words.push_back(std::string("-input=") + name);
  }
  writeFile(dir + "/a.o", osObject(false));
  LinkerRun r = link("t.abs", words);
  ASSERT_EQ(r.rc, 0) << r.err;
  writeFile(dir + "/a.o", osObject(true));
  std::remove((dir + "/t.abs").c_str());
  r = link("t.abs", words);
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("\nF0563203:Reserved module name \"qklink_generates\"\n"), std::string::npos) << r.err;
  EXPECT_FALSE(exists(dir + "/t.abs"));
}

// An operating-system function stays in the stack information while its record counts
// calls of it: a deleted one without a record stops the writer before it makes the file.
// (The generated functions get their records when they are made, so no link meets this.)
TEST(OsCallsDeathTest, ADeletedOperatingSystemFunctionWithoutItsRecordIsInternalError8038) {
  // A folder of its own: the dying child removes the folders the support made.
  std::string dir = "/tmp/qklinktest_sni_XXXXXX";
  ASSERT_NE(mkdtemp(&dir[0]), nullptr);
  OBModel model;
  OTTables tables;
  OTSettings settings;
  settings.sniName = dir + "/t.sni";
  OBSymbol *s = OBSymbolList::at(model.symbols.addSymbol(OB_HASH_GLOBAL, "_os_function"));
  ASSERT_NE(s, nullptr);
  s->sy_status |= OB_SYM_DELETE;
  OTStackInfo info;
  OTSniOwn own;
  own.symbol = s;
  own.rtos = 1;
  info.functions.push_back(own);
  EXPECT_EXIT(in_SNI_All_Outp_Control(model, settings, info, &tables), testing::ExitedWithCode(1),
              "C0564000:Internal error : \\(8038\\) \"File:in_sniou.cpp Line:[0-9]+ / Target "
              "Function is not found sym_opt inf\\.\\(SNI_OWN\\)\" / \"in_sniou\"");
  EXPECT_FALSE(exists(settings.sniName));
  std::filesystem::remove_all(dir);
}

} // namespace
