// Branch optimisation of ZM16 code described by the compiler: far branches and calls take
// their short forms, a branch to the next instruction goes, the code behind moves up, and
// every relocated field of the image still points where it did.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr uint8_t zmBrKindBR = 4, zmBrKindCALL = 1;

struct ZmBrInstruction {
  uint32_t at;
  std::string bytes;
  uint8_t subKind; // 4 BR, 1 CALL
  uint32_t relocationType;
  std::string target;
  int32_t addend = 0;
  uint8_t field = 1; // offset of the relocated field in the instruction
};

struct ZmBrFunction {
  std::string name;
  uint32_t at, size;
};

// A ZM16 object of unit "z.c": "_main" (0x00-0x0F) and "_f" (0x10-0x17) in ".text" (or the
// given functions), "_low" in ".low" (placed below 0x10000). Each instruction gets its
// relocation and its Block (ZM) entry; `moreInfo` adds blocks.
std::string zmBrObject(const std::vector<ZmBrInstruction> &code,
                       const std::function<void(IopInfo &)> &moreInfo = {},
                       const std::vector<ZmBrFunction> &functions = {{"_main", 0x00, 0x10},
                                                                     {"_f", 0x10, 0x08}}) {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x100;
  std::string text(0x18, '\x00');
  for (const ZmBrInstruction &i : code)
    text.replace(i.at, i.bytes.size(), i.bytes);
  text[0x0C] = '\xD7'; // RET
  text[0x17] = '\xD7';
  uint32_t t = b.add(".text", 1, 6, text, 1);
  uint32_t low = b.add(".low", 1, 6, std::string("\xD7\x00", 2), 1);
  b.sym("z.c", 0, 4, 0xFFF1);
  std::map<std::string, uint32_t> index;
  for (const ZmBrFunction &f : functions)
    index[f.name] = b.sym(f.name, 1, 2, static_cast<uint16_t>(t), f.at, f.size);
  index["_low"] = b.sym("_low", 1, 2, static_cast<uint16_t>(low), 0, 2);
  std::vector<ElfBuilder::Reloc> relocations;
  for (const ZmBrInstruction &i : code)
    relocations.push_back({i.at + i.field, i.relocationType, index[i.target], i.addend});
  b.rela(t, relocations);
  IopInfo info;
  info.module(0x28);
  info.section(".text", 0x80);
  for (const ZmBrInstruction &i : code) {
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, i.at, 4);
    e.push_back(1); // branch or call with a label reference
    e.push_back(0); // not grouped
    e.push_back(static_cast<char>(i.subKind));
    e.push_back(static_cast<char>(i.bytes.size()));
    e.push_back(static_cast<char>(i.field));
    e.resize(26, '\0');
    info.entry(0xC5, e);
  }
  if (moreInfo)
    moreInfo(info);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "z.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x18}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

std::string zmBrBytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

// _main: BR !!_f (forward), CALL !!_low (below 0x10000), BR !!next instruction, RET;
// _f: a word relocation that no form row describes, BR $!_main (backward), RET.
const std::vector<ZmBrInstruction> zmBrCode = {
    {0x00, zmBrBytes({0xEC, 0, 0, 0}), zmBrKindBR, 6, "_f"},
    {0x04, zmBrBytes({0xFC, 0, 0, 0}), zmBrKindCALL, 6, "_low"},
    {0x08, zmBrBytes({0xEC, 0, 0, 0}), zmBrKindBR, 6, "_main", 0x0C},
    {0x10, zmBrBytes({0, 0, 0, 0}), zmBrKindBR, 9, "_main", 0, 0},
    {0x14, zmBrBytes({0xEE, 0, 0}), zmBrKindBR, 19, "_main"},
};

struct ZmBranch : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun link(const std::string &out, const std::vector<std::string> &words,
                 const std::string &low = "800") {
    std::vector<std::string> args{"-nologo", "-input=z.o", "-start=.low/" + low,
                                  "-start=.text/1000", "-output=" + out};
    args.insert(args.end(), words.begin(), words.end());
    return runLinker(args, dir);
  }
  std::string section(const Readobj &elf, const std::string &bytes, const std::string &name) {
    const ReadobjBlock *s = elf.named("Section", name);
    return s ? bytes.substr(static_cast<size_t>(s->number("Offset")),
                            static_cast<size_t>(s->number("Size")))
             : std::string();
  }
};

TEST_F(ZmBranch, FarFormsShrinkAndTheBranchToTheNextInstructionGoes) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/z.o", zmBrObject(zmBrCode));
  LinkerRun off = link("off.abs", {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  LinkerRun on = link("on.abs", {});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err.find("0563"), std::string::npos) << on.err;
  Readobj a = readobj(dir + "/off.abs"), b = readobj(dir + "/on.abs");
  std::string before = section(a, readFile(dir + "/off.abs"), ".text");
  std::string after = section(b, readFile(dir + "/on.abs"), ".text");
  EXPECT_EQ(before,
            zmBrBytes({0xEC, 0x10, 0x10, 0x00, 0xFC, 0x00, 0x08, 0x00, 0xEC, 0x0C, 0x10, 0x00,
                       0xD7, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0xEE, 0xE9, 0xFF, 0xD7}));
  // BR $_f, CALL !_low, (the BR to the next instruction is gone), RET; _f moves up by 7
  // bytes to 0x1009 with its word unchanged and BR $_main.
  EXPECT_EQ(after, zmBrBytes({0xEF, 0x07, 0xFD, 0x00, 0x08, 0xD7, 0x00, 0x00, 0x00, 0x00, 0x10,
                              0x00, 0x00, 0xEF, 0xF1, 0xD7}))
      << on.err;
  EXPECT_EQ(b.named("Symbol", "_f")->number("Value"), 0x1009);
  EXPECT_EQ(b.named("Symbol", "_f")->number("Size"), 7);
  EXPECT_EQ(b.named("Symbol", "_main")->number("Size"), 9);
}

// A far call into another start group above 0x10000 keeps its form; a unit that does not
// support branch optimisation keeps all its code as written.
TEST_F(ZmBranch, CodeThatMayNotOrNeedNotChangeStaysAsWritten) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct {
    const char *title;
    std::function<void(IopInfo &)> info;
    std::string low, text;
  } cases[] = {
      {"call into another start group above 0x10000",
       {},
       "20000",
       zmBrBytes({0xEF, 0x08, 0xFC, 0x00, 0x00, 0x02, 0xD7, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                  0x00, 0xEF, 0xF0, 0xD7})},
      {"unit without branch optimisation", [](IopInfo &i) { i.block(0x03, std::string(2, '\0')); },
       "800", zmBrBytes({0xEC, 0x10, 0x10, 0x00, 0xFC, 0x00, 0x08, 0x00, 0xEC, 0x0C, 0x10, 0x00,
                         0xD7, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0xEE, 0xE9, 0xFF, 0xD7})},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/z.o", zmBrObject(zmBrCode, c.info));
    LinkerRun r = link("z.abs", {}, c.low);
    ASSERT_EQ(r.rc, 0) << c.title << r.err;
    EXPECT_EQ(r.err.find("0563"), std::string::npos) << c.title << r.err;
    Readobj elf = readobj(dir + "/z.abs");
    EXPECT_EQ(section(elf, readFile(dir + "/z.abs"), ".text"), c.text) << c.title;
  }
}

// An entry of a compiler-marked group: type 1 branch (with its relocation), 4 skip, 8 label.
struct ZmGroupEntry {
  uint32_t at;
  uint8_t type, subKind, length, field;
  uint32_t relocationType;
  std::string target;
  bool grouped; // the next entry belongs to the same group
};

// "_main" over the whole ".text" of unit "z.c" with local labels at the given offsets.
std::string zmGroupObject(const std::string &code, const std::vector<ZmGroupEntry> &entries,
                          const std::map<std::string, uint32_t> &labels, uint8_t language = 1,
                          bool sizedHandWritten = false) {
  ElfBuilder b;
  b.machine = 197;
  b.flags = 0x100;
  uint32_t t = b.add(".text", 1, 6, code, 1);
  b.sym("z.c", 0, 4, 0xFFF1);
  std::map<std::string, uint32_t> index;
  for (const auto &l : labels)
    index[l.first] = b.sym(l.first, 0, 0, static_cast<uint16_t>(t), l.second, 0);
  // Code written by hand (language 3) names its start without a size.
  index["_main"] = b.sym("_main", 1, 2, static_cast<uint16_t>(t), 0,
                         language == 3 && !sizedHandWritten ? 0
                                                            : static_cast<uint32_t>(code.size()));
  std::vector<ElfBuilder::Reloc> relocations;
  for (const ZmGroupEntry &e : entries)
    if (e.type == 1)
      relocations.push_back({e.at + e.field, e.relocationType, index[e.target], 0});
  b.rela(t, relocations);
  IopInfo info;
  info.language = language;
  info.module(0x28);
  info.section(".text", 0x80);
  for (const ZmGroupEntry &g : entries) {
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, g.at, 4);
    e.push_back(static_cast<char>(g.type));
    e.push_back(g.grouped ? 1 : 0);
    if (g.type == 8) {
      iopBe(e, 0, 4); // a place without a name
    } else {
      e.push_back(static_cast<char>(g.subKind));
      e.push_back(static_cast<char>(g.length));
      e.push_back(static_cast<char>(g.type == 1 ? g.field : 0xFF));
    }
    e.resize(26, '\0');
    info.entry(0xC5, e);
  }
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "z.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, static_cast<uint32_t>(code.size())}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

// Skip or bit test followed by branches, marked as one group, fold into one conditional
// branch; the same instructions without the mark are changed one by one.
TEST_F(ZmBranch, MarkedGroupsFoldIntoOneConditionalBranch) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct {
    const char *title;
    std::string code;
    std::vector<ZmGroupEntry> entries;
    std::map<std::string, uint32_t> labels;
    std::string expected;
  } cases[] = {
      {"SKC; BR !!L becomes BNC $L",
       zmBrBytes({0x61, 0xC8, 0xEC, 0, 0, 0, 0x00, 0x00, 0xD7}),
       {{0, 4, 1, 2, 0, 0, "", true}, {2, 1, 4, 4, 1, 6, "L", false}},
       {{"L", 8}},
       zmBrBytes({0xDE, 0x02, 0x00, 0x00, 0xD7})},
      {"SKZ; BR !!L1; BR !!L2 becomes BZ $L2; BR L1",
       zmBrBytes({0x61, 0xE8, 0xEC, 0, 0, 0, 0xEC, 0, 0, 0, 0x00, 0xD7, 0xD7}),
       {{0, 4, 3, 2, 0, 0, "", true},
        {2, 1, 4, 4, 1, 6, "L1", true},
        {6, 1, 4, 4, 1, 6, "L2", false}},
       {{"L1", 11}, {"L2", 12}},
       // BZ $L2; BR !!L1 (the second run shortens it to BR $L1); NOP; L1: RET; L2: RET.
       zmBrBytes({0xDD, 0x04, 0xEF, 0x01, 0x00, 0xD7, 0xD7})},
      {"BT saddr.3,$L1; BR !!L2; L1: becomes BF saddr.3,$L2",
       zmBrBytes({0x31, 0x32, 0x20, 0x00, 0xEC, 0, 0, 0, 0x00, 0x00, 0xD7}),
       {{0, 1, 11, 4, 3, 18, "L1", true},
        {4, 1, 4, 4, 1, 6, "L2", true},
        {8, 8, 0, 0, 0, 0, "", false}},
       {{"L1", 8}, {"L2", 10}},
       zmBrBytes({0x31, 0x34, 0x20, 0x02, 0x00, 0x00, 0xD7})},
      {"unmarked SKC; BR !!L: the BR alone shortens",
       zmBrBytes({0x61, 0xC8, 0xEC, 0, 0, 0, 0x00, 0x00, 0xD7}),
       {{0, 4, 1, 2, 0, 0, "", false}, {2, 1, 4, 4, 1, 6, "L", false}},
       {{"L", 8}},
       zmBrBytes({0x61, 0xC8, 0xEF, 0x02, 0x00, 0x00, 0xD7})},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/z.o", zmGroupObject(c.code, c.entries, c.labels));
    LinkerRun r = runLinker({"-nologo", "-input=z.o", "-start=.text/1000", "-output=z.abs"}, dir);
    ASSERT_EQ(r.rc, 0) << c.title << r.err;
    EXPECT_EQ(r.err.find("0563"), std::string::npos) << c.title << r.err;
    Readobj elf = readobj(dir + "/z.abs");
    EXPECT_EQ(section(elf, readFile(dir + "/z.abs"), ".text"), c.expected) << c.title << r.err;
  }
}

// Code written by hand is changed under a temporary symbol that the output does not keep.
TEST_F(ZmBranch, HandWrittenCodeIsChangedUnderATemporarySymbol) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // With and without a size on the hand-written function.
  for (bool sized : {false, true}) {
    writeFile(dir + "/z.o", zmGroupObject(zmBrBytes({0xEC, 0, 0, 0, 0x00, 0x00, 0xD7}),
                                          {{0, 1, 4, 4, 1, 6, "L", false}}, {{"L", 6}}, 3, sized));
    LinkerRun r = runLinker({"-nologo", "-input=z.o", "-start=.text/1000", "-output=z.abs"}, dir);
    ASSERT_EQ(r.rc, 0) << sized << r.err;
    EXPECT_EQ(r.err.find("0563"), std::string::npos) << r.err;
    Readobj elf = readobj(dir + "/z.abs");
    EXPECT_EQ(section(elf, readFile(dir + "/z.abs"), ".text"),
              zmBrBytes({0xEF, 0x02, 0x00, 0x00, 0xD7}))
        << sized;
    EXPECT_EQ(elf.named("Symbol", "L")->number("Value"), 0x1004);
    EXPECT_EQ(elf.named("Symbol", "_main")->number("Size"), sized ? 5 : 0);
    for (const ReadobjBlock *s : elf.all("Symbol"))
      EXPECT_EQ(s->word("Name").find("CFOpt"), std::string::npos) << s->word("Name");
  }
}

// An alignment gap of the compiler's layout behind a shortened branch grows back, so the
// code after it keeps its alignment and everything behind it its place.
TEST_F(ZmBranch, AnAlignmentGapBehindAShortenedBranchKeepsWhatFollowsInPlace) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // _main: BR !!L; a gap of 4 bytes (ALIGN 8) at 4; L (8): NOPs, RET at 0x0C.
  auto gap = [](IopInfo &info) {
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, 4, 4);
    e.push_back(9);
    e.push_back(0);
    iopBe(e, 4, 4);
    iopBe(e, 4, 4);
    iopBe(e, 8, 4);
    e.append(4, '\0');
    info.entry(0xC5, e);
  };
  writeFile(dir + "/z.o", zmBrObject({{0x00, zmBrBytes({0xEC, 0, 0, 0}), zmBrKindBR, 6, "_main", 8}}, gap));
  LinkerRun off = link("off.abs", {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  LinkerRun on = link("on.abs", {});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err.find("0563"), std::string::npos) << on.err;
  Readobj a = readobj(dir + "/off.abs"), b = readobj(dir + "/on.abs");
  std::string before = section(a, readFile(dir + "/off.abs"), ".text");
  std::string after = section(b, readFile(dir + "/on.abs"), ".text");
  EXPECT_EQ(before.substr(0, 4), zmBrBytes({0xEC, 0x08, 0x10, 0x00}));
  // BR $L over a gap of 6 zero bytes; from L on the code is as it was.
  EXPECT_EQ(after.substr(0, 2), zmBrBytes({0xEF, 0x06})) << on.err;
  EXPECT_EQ(after.substr(2, 6), std::string(6, '\0')) << on.err;
  EXPECT_EQ(after.substr(8), before.substr(8)) << on.err;
  EXPECT_EQ(b.named("Symbol", "_f")->number("Value"), 0x1010);
}

// The branch runs after deletion find the code items of the code behind the deleted function
// where that code now is.
TEST_F(ZmBranch, BranchesBehindDeletedCodeAreOptimisedAtTheirNewPlaces) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // _main (0x00-0x0C): CALL !!_f; NOPs; RET. _g (0x0D-0x0F): NOPs, called by nobody.
  // _f (0x10-0x17): BR !!next instruction; NOPs; RET.
  const std::vector<ZmBrInstruction> code = {
      {0x00, zmBrBytes({0xFC, 0, 0, 0}), zmBrKindCALL, 6, "_f"},
      {0x10, zmBrBytes({0xEC, 0, 0, 0}), zmBrKindBR, 6, "_f", 4},
  };
  auto functions = [](IopInfo &info) {
    for (const char *f : {"_main", "_g", "_f"}) {
      info.symbolFunction(f, 0);
      info.functionCalls(f, 0, {});
    }
  };
  writeFile(
      dir + "/z.o",
      zmBrObject(code, functions, {{"_main", 0x00, 0x0D}, {"_g", 0x0D, 0x03}, {"_f", 0x10, 0x08}}));
  // An absolute link optimises without being asked to.
  for (const char *optimize : {"", "-optimize", "-optimize=symbol_delete,branch"}) {
    std::vector<std::string> words{"-entry=_main", "-message"};
    if (*optimize)
      words.push_back(optimize);
    LinkerRun r = link("on.abs", words);
    ASSERT_EQ(r.rc, 0) << optimize << "\n" << r.err;
    EXPECT_NE(r.err.find("\"_g\" deleted by optimization"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("0564000"), std::string::npos) << r.err;
    Readobj elf = readobj(dir + "/on.abs");
    // _g goes (_f to 0x0D); CALL !_f takes its short form, one byte less (_f to 0x0C), and
    // _f's BR to the next instruction goes.
    EXPECT_EQ(section(elf, readFile(dir + "/on.abs"), ".text"),
              zmBrBytes({0xFD, 0x0C, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0xD7, 0, 0, 0, 0xD7}))
        << optimize << "\n"
        << r.err;
    EXPECT_EQ(elf.named("Symbol", "_f")->number("Value"), 0x100C) << optimize;
    EXPECT_EQ(elf.named("Symbol", "_f")->number("Size"), 4) << optimize;
  }
}

} // namespace

// "OPT_BRANCH" 9999 prints the table series before the pass and 9998 after it; "OPT_SETUP"
// 9990 and 9989 choose the list and the framed form of the relocation table, which shows
// the relocations moved by the pass. "OPT_BRANCH" 1000 keeps the pass from running.
TEST_F(ZmBranch, TableSeriesListsTheRelocationsOfEveryPieceBeforeAndAfterThePass) {
  writeFile(dir + "/z.o", zmBrObject(zmBrCode));
  const std::string hashes(76, '#');
  auto banner = [&](const std::string &name) {
    std::string start = "##  Start : " + name;
    return hashes + "\n" + start + std::string(76 - start.size(), ' ') + "\n##" +
           std::string(74, ' ') + "\n";
  };
  auto closing = [&](const std::string &name) {
    std::string end = name + " : End ##";
    return std::string(74, ' ') + "##\n" + std::string(76 - end.size(), ' ') + end + "\n" + hashes +
           "\n\n\n";
  };
  auto header = [&](const std::string &section, const std::string &size) {
    return "=======================================================[ Dump/Relocation ]== \n"
           "   Module Name  : " + dir + "/z.o \n   Section Name : " + section + " \n \n" +
           "     - Sub-Offset : 00000000 \n     - Sub-Size   : " + size + " \n" +
           std::string(76, '=') + " \n \n";
  };
  LinkerRun r = link("t.abs", {"-investigate=OPT_BRANCH=9999", "-investigate=OPT_SETUP=9990"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, banner("Relocation-Dump") + header(".low", "00000002") + "\n" +
                       header(".text", "00000018") +
                       "  00000001 | R_ZM16_DIR20U <0x06>  ( Sym:_f  Addend:0 )\n"
                       "  00000005 | R_ZM16_DIR20U <0x06>  ( Sym:_low  Addend:0 )\n"
                       "  00000009 | R_ZM16_DIR20U <0x06>  ( Sym:_main  Addend:12 )\n"
                       "  00000010 | R_ZM16_DIR32U <0x09>  ( Sym:_main  Addend:0 )\n"
                       "  00000015 | R_ZM16_DIR16S_PCREL <0x13>  ( Sym:_main  Addend:0 )\n\n" +
                       closing("Relocation-Dump") + "Completed\n");

  r = link("t.abs", {"-investigate=OPT_BRANCH=9998", "-investigate=OPT_SETUP=9989"});
  ASSERT_EQ(r.rc, 0) << r.err;
  // The terms' identities are addresses: compare them as "(id)".
  std::string framed = std::regex_replace(r.out, std::regex("\\([0-9a-f]{8}\\)"), "(id)");
  const std::string rule = "  -------------------+------------------------------------------------------\n";
  EXPECT_NE(framed.find(header(".text", "00000010") + rule +
                        "  00000001(id) | R_ZM16_DIR8S_PCREL <0x12>  ( Sym:_f  Addend:0 )\n" + rule +
                        "  00000003(id) | R_ZM16_DIR16U <0x04>  ( Sym:_low  Addend:0 )\n" + rule +
                        "  00000009(id) | R_ZM16_DIR32U <0x09>  ( Sym:_main  Addend:0 )\n" + rule +
                        "  0000000e(id) | R_ZM16_DIR8S_PCREL <0x12>  ( Sym:_main  Addend:0 )\n\n" +
                        closing("Relocation-Dump")),
            std::string::npos)
      << r.out;

  // The tables without relocations print their banners around nothing; without a number of
  // the series nothing is printed.
  r = link("t.abs", {"-investigate=OPT_BRANCH=9999", "-investigate=OPT_SETUP=9999",
                     "-investigate=OPT_SETUP=9991"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, banner("OFFINF-Dump") + closing("OFFINF-Dump") + banner("OR_AL_INF-Dump") +
                       closing("OR_AL_INF-Dump") + "Completed\n");
  r = link("t.abs", {"-investigate=OPT_BRANCH=9999"});
  EXPECT_EQ(r.out, "Completed\n");

  r = link("t.abs", {"-investigate=OPT_BRANCH=1000"});
  ASSERT_EQ(r.rc, 0) << r.err;
  LinkerRun off = link("off.abs", {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  EXPECT_EQ(readFile(dir + "/t.abs"), readFile(dir + "/off.abs"));
}

// An address constant into a function ("_main" + 0x0C, the RET) follows the code that the
// pass shortens in front of it, and message 5 names it; a constant whose target does not
// move keeps its offset.
TEST_F(ZmBranch, AddressConstantIntoShortenedCodeFollowsIt) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  std::vector<ZmBrInstruction> code = zmBrCode;
  code[3].addend = 0x0C;
  writeFile(dir + "/z.o", zmBrObject(code));
  LinkerRun off = link("off.abs", {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  LinkerRun on = link("on.abs", {"-message"});
  ASSERT_EQ(on.rc, 0) << on.err;
  const std::string message = "M0560005:The offset value from the symbol location has been changed "
                              "by optimization \"z.o\"-\".text\"-\"_main+0x00000c\"\n";
  size_t at = on.err.find(message);
  ASSERT_NE(at, std::string::npos) << on.err;
  EXPECT_EQ(on.err.find("M0560005", at + 1), std::string::npos)
      << "only the constant that stays; the branch to the next instruction goes\n" << on.err;
  Readobj a = readobj(dir + "/off.abs"), b = readobj(dir + "/on.abs");
  std::string before = section(a, readFile(dir + "/off.abs"), ".text");
  std::string after = section(b, readFile(dir + "/on.abs"), ".text");
  EXPECT_EQ(before.substr(0x10, 4), zmBrBytes({0x0C, 0x10, 0x00, 0x00}));
  EXPECT_EQ(after.substr(9, 4), zmBrBytes({0x05, 0x10, 0x00, 0x00}));
  EXPECT_EQ(uint8_t(after[5]), 0xD7) << "the RET the constant points at";
}

// The stack information lists each call at its address after the pass: main's CALL !_low
// moves from main + 4 to main + 2 when the BR in front of it takes its short form.
TEST_F(ZmBranch, StackInformationCallsFollowTheShortenedCode) {
  writeFile(dir + "/z.o", zmBrObject(zmBrCode, [](IopInfo &info) {
              info.symbolFunction("_main", 0);
              info.symbolFunction("_f", 0);
              info.functionCalls("_main", 8, {{"_low", 4}});
              info.functionCalls("_f", 4, {});
            }));
  auto callAddress = [&](const std::string &out, const std::string &word) {
    LinkerRun r = link(out, {"-stack", word});
    EXPECT_EQ(r.rc, 0) << r.err;
    std::string sni = readFile(dir + "/" + out.substr(0, out.size() - 3) + "sni");
    auto le4 = [&](size_t at) {
      return at + 4 > sni.size() ? 0u
                                 : uint32_t(uint8_t(sni[at])) | uint32_t(uint8_t(sni[at + 1])) << 8 |
                                       uint32_t(uint8_t(sni[at + 2])) << 16 |
                                       uint32_t(uint8_t(sni[at + 3])) << 24;
    };
    uint32_t directory = le4(8);
    uint32_t start = le4(directory + 24 + 4), strings = le4(directory + 60 + 4);
    EXPECT_EQ(std::string(sni.c_str() + strings + le4(start)), "_main");
    EXPECT_EQ(le4(start + 28), 1u) << "one call";
    return le4(start + 32 + 4);
  };
  EXPECT_EQ(callAddress("off.abs", "-nooptimize"), 0x1004u);
  EXPECT_EQ(callAddress("on.abs", "-optimize"), 0x1002u);
}
