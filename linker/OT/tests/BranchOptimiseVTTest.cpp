// Branch optimisation of VT code described by the compiler: branches take the shortest form
// that reaches their target, a conditional branch over a BRA becomes one inverted branch, a
// BRA to the next instruction goes, and the relocated displacements follow the moved code.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct VtBrBranch {
  uint32_t at;
  uint8_t kind, length; // kind 2 BEQ, 9 BNE, 15 BRA, 16 BSR
  uint32_t relocationType;
  std::string target;
  int32_t load = -1; // a register form: the offset of the load of its register
};
// MOV.L #target, Rn: the load of a register form's target.
struct VtBrLoad {
  uint32_t at;
  uint8_t length, field;
  std::string target; // "$.text": the section symbol of ".text"
  int32_t addend = 0;
};

std::string vtBrBytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

// "_main" from 0 to mainSize and "_f" after it in ".text" of unit "v.c" (or the given
// functions, each up to the next); local labels at the given offsets; each branch gets its
// relocation (at its second byte, a .S branch at its first) and its entry.
std::string vtBrObject(const std::string &code, uint32_t mainSize,
                       const std::vector<VtBrBranch> &branches,
                       const std::map<std::string, uint32_t> &labels,
                       const std::function<void(IopInfo &)> &moreInfo = {},
                       const std::vector<VtBrLoad> &loads = {},
                       std::vector<std::pair<std::string, uint32_t>> functions = {}) {
  if (functions.empty())
    functions = {{"_main", 0}, {"_f", mainSize}};
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  uint32_t t = b.add(".text", 1, 6, code, 1);
  b.sym("v.c", 0, 4, 0xFFF1);
  std::map<std::string, uint32_t> index;
  for (const auto &l : labels)
    index[l.first] = b.sym(l.first, 0, 0, static_cast<uint16_t>(t), l.second, 0);
  for (size_t i = 0; i < functions.size(); ++i) {
    uint32_t end =
        i + 1 < functions.size() ? functions[i + 1].second : static_cast<uint32_t>(code.size());
    index[functions[i].first] = b.sym(functions[i].first, 1, 2, static_cast<uint16_t>(t),
                                      functions[i].second, end - functions[i].second);
  }
  if (std::any_of(loads.begin(), loads.end(), [](const VtBrLoad &l) { return l.target == "$.text"; }))
    index["$.text"] = b.sym("", 0, 3, static_cast<uint16_t>(t), 0, 0);
  std::vector<ElfBuilder::Reloc> relocations;
  std::map<uint32_t, std::string> entries; // by offset: the reader needs a load before its users
  for (const VtBrLoad &l : loads)
    relocations.push_back({l.at + l.field, 1, index[l.target], l.addend});
  for (const VtBrBranch &br : branches)
    if (br.load < 0)
      relocations.push_back(
          {br.at + (br.length == 1 ? 0 : 1), br.relocationType, index[br.target], 0});
  std::sort(
      relocations.begin(), relocations.end(),
      [](const ElfBuilder::Reloc &a, const ElfBuilder::Reloc &b) { return a.offset < b.offset; });
  b.rela(t, relocations);
  IopInfo info;
  info.module(0x1F, "TAG-0123456789", 0x85);
  info.section(".text", 0x80);
  for (const auto &f : functions) {
    info.functionCalls(f.first, 0, {});
    info.symbolFunction(f.first, 0);
  }
  for (const VtBrLoad &l : loads) {
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, l.at, 4);
    e.push_back(5); // register load
    e.push_back(static_cast<char>(l.length));
    e.push_back(static_cast<char>(l.field));
    e.resize(21, '\0');
    entries[l.at] = e;
  }
  for (const VtBrBranch &br : branches) {
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, br.at, 4);
    e.push_back(br.load < 0 ? 1 : 2); // branch with a label reference, or through a register
    e.push_back(static_cast<char>(br.kind));
    e.push_back(static_cast<char>(br.length));
    if (br.load < 0) {
      e.push_back(br.length == 1 ? 0 : 1); // the displacement field
    } else {
      e.push_back(1);
      e.push_back(0);
      iopBe(e, static_cast<uint32_t>(br.load), 4);
    }
    e.resize(21, '\0');
    entries[br.at] = e;
  }
  std::string block;
  for (const auto &e : entries)
    block += e.second;
  info.block(0xC3, block);
  if (moreInfo)
    moreInfo(info);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "v.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, static_cast<uint32_t>(code.size())}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

struct VtBranch : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun link(const std::string &out, const std::vector<std::string> &words) {
    std::vector<std::string> args{"-nologo", "-input=v.o", "-start=.text/1000", "-output=" + out};
    args.insert(args.end(), words.begin(), words.end());
    return runLinker(args, dir);
  }
  std::string text(const std::string &file) {
    Readobj elf = readobj(dir + "/" + file);
    const ReadobjBlock *s = elf.named("Section", ".text");
    std::string bytes = readFile(dir + "/" + file);
    return s ? bytes.substr(static_cast<size_t>(s->number("Offset")),
                            static_cast<size_t>(s->number("Size")))
             : std::string();
  }
};

// BEQ.W L2; BEQ.B L1; BRA.W _f; L1: BRA.W L3; L3: NOP; L2: RTS; _f: RTS.
const std::string vtBrCode =
    vtBrBytes({0x3A, 0, 0, 0x20, 0, 0x38, 0, 0, 0x38, 0, 0, 0x03, 0x02, 0x02});
const std::vector<VtBrBranch> vtBrBranches = {{0x00, 2, 3, 10, "L2"},
                                              {0x03, 2, 2, 11, "L1"},
                                              {0x05, 15, 3, 10, "_f"},
                                              {0x08, 15, 3, 10, "L3"}};
const std::map<std::string, uint32_t> vtBrLabels = {{"L1", 0x08}, {"L3", 0x0B}, {"L2", 0x0C}};

TEST_F(VtBranch, BranchesShrinkPairsInvertAndDisplacementsFollowTheCode) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", vtBrObject(vtBrCode, 0x0D, vtBrBranches, vtBrLabels));
  LinkerRun off = link("off.abs", {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  EXPECT_EQ(text("off.abs"),
            vtBrBytes({0x3A, 0x0C, 0, 0x20, 0x05, 0x38, 0x08, 0, 0x38, 0x03, 0, 0x03, 0x02, 0x02}));
  LinkerRun on = link("on.abs", {"-optimize=branch"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err.find("0563"), std::string::npos) << on.err;
  // BEQ.S L2; BNE.B _f (the BEQ.B over the BRA is gone); BRA.B L3 (a .S branch jumps
  // across it, so it is not deleted); NOP; RTS; _f: RTS.
  EXPECT_EQ(text("on.abs"), vtBrBytes({0x16, 0x21, 0x06, 0x2E, 0x02, 0x03, 0x02, 0x02})) << on.err;
  Readobj elf = readobj(dir + "/on.abs");
  EXPECT_EQ(elf.named("Symbol", "_main")->number("Size"), 7);
  EXPECT_EQ(elf.named("Symbol", "_f")->number("Value"), 0x1007);
}

TEST_F(VtBranch, SingleBranchRules) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct {
    const char *title;
    std::string code;
    uint32_t mainSize;
    std::vector<VtBrBranch> branches;
    std::map<std::string, uint32_t> labels;
    std::function<void(IopInfo &)> info;
    std::string expected;
  } cases[] = {
      {"BRA to the next instruction goes",
       vtBrBytes({0x38, 0, 0, 0x02, 0x02}),
       4,
       {{0, 15, 3, 10, "L1"}},
       {{"L1", 3}},
       {},
       vtBrBytes({0x02, 0x02})},
      {"backward BRA.A becomes BRA.B",
       vtBrBytes({0x03, 0x04, 0, 0, 0, 0x02, 0x02}),
       6,
       {{1, 15, 4, 9, "_main"}},
       {},
       {},
       vtBrBytes({0x03, 0x2E, 0xFF, 0x02, 0x02})},
      {"BSR.A near its callee becomes BSR.W",
       vtBrBytes({0x05, 0, 0, 0, 0x02, 0x02}),
       5,
       {{0, 16, 4, 9, "_f"}},
       {},
       {},
       vtBrBytes({0x39, 0x04, 0x00, 0x02, 0x02})},
      {"BRA.S out of reach widens to BRA.B",
       vtBrBytes({0x08, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0x02, 0x02}),
       13,
       {{0, 15, 1, 18, "L1"}},
       {{"L1", 12}},
       {},
       vtBrBytes({0x2E, 0x0D, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0x02, 0x02})},
      {"unit without branch optimisation",
       vtBrBytes({0x38, 0, 0, 0x02, 0x02}),
       4,
       {{0, 15, 3, 10, "L1"}},
       {{"L1", 3}},
       [](IopInfo &i) { i.block(0x03, std::string("\x01\xFE", 2)); },
       vtBrBytes({0x38, 0x03, 0x00, 0x02, 0x02})},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/v.o", vtBrObject(c.code, c.mainSize, c.branches, c.labels, c.info));
    LinkerRun on = link("on.abs", {"-optimize=branch"});
    if (!c.info) {
      // The investigate entry that turns the pass off leaves the code as written.
      // (a .S branch out of reach then fails as it does without optimisation).
      LinkerRun off = link("off.abs", {"-optimize=branch", "-investigate=OPT_BRANCH=1000"});
      LinkerRun plain = link("plain.abs", {"-nooptimize"});
      EXPECT_EQ(off.rc, plain.rc) << c.title << off.err;
      if (plain.rc == 0)
        EXPECT_EQ(text("off.abs"), text("plain.abs")) << c.title;
    }
    ASSERT_EQ(on.rc, 0) << c.title << on.err;
    EXPECT_EQ(on.err.find("0563"), std::string::npos) << c.title << on.err;
    EXPECT_EQ(text("on.abs"), c.expected) << c.title << on.err;
  }
}

// A jump or call through a register loaded with a known address becomes a direct branch;
// the load goes once its last user is converted.
TEST_F(VtBranch, RegisterFormsBecomeDirectBranchesAndTheirLoadGoes) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  const std::string load = vtBrBytes({0xFB, 0x52, 0, 0, 0, 0}); // MOV.L #_f, R5
  struct {
    const char *title;
    std::string code;
    std::vector<VtBrBranch> branches;
    std::string before, after;
  } cases[] = {
      {"one JMP",
       load + vtBrBytes({0x7F, 0x05, 3, 3, 3, 0x02, 0x02}),
       {{6, 17, 2, 0, "", 0}},
       load.substr(0, 2) + vtBrBytes({0x0C, 0x10, 0, 0, 0x7F, 0x05, 3, 3, 3, 0x02, 0x02}),
       vtBrBytes({0x0D, 3, 3, 3, 0x02, 0x02})},
      {"two JMPs through one load",
       load + vtBrBytes({0x7F, 0x05, 0x7F, 0x05, 0x02, 0x02}),
       {{6, 17, 2, 0, "", 0}, {8, 17, 2, 0, "", 0}},
       load.substr(0, 2) + vtBrBytes({0x0B, 0x10, 0, 0, 0x7F, 0x05, 0x7F, 0x05, 0x02, 0x02}),
       vtBrBytes({0x0C, 0x2E, 0x03, 0x02, 0x02})},
      {"JSR becomes BSR.W",
       load + vtBrBytes({0x7F, 0x15, 0x02, 0x02}),
       {{6, 18, 2, 0, "", 0}},
       load.substr(0, 2) + vtBrBytes({0x09, 0x10, 0, 0, 0x7F, 0x15, 0x02, 0x02}),
       vtBrBytes({0x39, 0x04, 0x00, 0x02, 0x02})},
  };
  for (const auto &c : cases) {
    uint32_t mainSize = static_cast<uint32_t>(c.code.size()) - 1;
    writeFile(dir + "/v.o", vtBrObject(c.code, mainSize, c.branches, {}, {}, {{0, 6, 2, "_f"}}));
    LinkerRun off = link("off.abs", {"-nooptimize"});
    ASSERT_EQ(off.rc, 0) << c.title << off.err;
    EXPECT_EQ(text("off.abs"), c.before) << c.title;
    LinkerRun on = link("on.abs", {"-optimize=branch"});
    ASSERT_EQ(on.rc, 0) << c.title << on.err;
    EXPECT_EQ(on.err.find("0563"), std::string::npos) << c.title << on.err;
    EXPECT_EQ(text("on.abs"), c.after) << c.title << on.err;
  }
}

// The branch that replaces a register form names its target through its own copy of the
// load's relocation. A target given as "section + offset" or "function + offset" behind the
// removed load moves back with the code, and the copy's offset follows it.
TEST_F(VtBranch, RegisterFormTargetsGivenAsOffsetsFollowTheMovedCode) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // MOV.L #target, R5; JMP R5; eight NOPs; target: RTS; _f: RTS.
  const std::string code = vtBrBytes({0xFB, 0x52, 0, 0, 0, 0, 0x7F, 0x05, 3, 3, 3, 3, 3, 3, 3, 3,
                                      0x02, 0x02});
  struct {
    const char *title;
    VtBrLoad load;
  } cases[] = {
      {"section + offset", {0, 6, 2, "$.text", 0x10}},
      {"function + offset", {0, 6, 2, "_main", 0x10}},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/v.o", vtBrObject(code, 0x11, {{6, 17, 2, 0, "", 0}}, {}, {}, {c.load}));
    LinkerRun off = link("off.abs", {"-nooptimize"});
    ASSERT_EQ(off.rc, 0) << c.title << off.err;
    EXPECT_EQ(text("off.abs").substr(2, 4), vtBrBytes({0x10, 0x10, 0, 0})) << c.title;
    LinkerRun on = link("on.abs", {"-optimize=branch"});
    ASSERT_EQ(on.rc, 0) << c.title << on.err;
    EXPECT_EQ(on.err.find("0563"), std::string::npos) << c.title << on.err;
    // The load goes and the JMP becomes BRA.S over the eight NOPs to the RTS, now at 9.
    EXPECT_EQ(text("on.abs"), vtBrBytes({0x09, 3, 3, 3, 3, 3, 3, 3, 3, 0x02, 0x02})) << c.title << on.err;
  }
}

// An alignment gap of the compiler's layout inside a function is recomputed when a branch
// in front of it changes size: the code after it keeps its alignment (ALIGN) or its fixed
// offset (ORG); the gap's filler is NOPs.
TEST_F(VtBranch, AlignmentGapsBehindAChangedBranchAreRecomputed) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // BRA.W L; NOP; NOP; gap of 3; L: RTS; _f: RTS.
  const std::string code = vtBrBytes({0x38, 0, 0, 0x03, 0x03, 0x03, 0x03, 0x03, 0x02, 0x02});
  // A gap entry (ALIGN 7, ORG 8) at 5 of 3 bytes with its value.
  auto gap = [](uint8_t type, uint32_t value) {
    return [type, value](IopInfo &info) {
      std::string e;
      iopBe(e, info.name(".text"), 4);
      iopBe(e, 5, 4);
      e.push_back(static_cast<char>(type));
      iopBe(e, 5, 4);
      iopBe(e, 3, 4);
      if (type == 7)
        e.push_back(static_cast<char>(value));
      else
        iopBe(e, value, 4);
      e.resize(21, '\0');
      info.entry(0xC3, e);
    };
  };
  struct {
    const char *title;
    std::function<void(IopInfo &)> info;
    std::string after;
  } cases[] = {
      // A gap of value 8 between the branch and L may grow by 7 bytes, more than a .S
      // branch has room for: BRA.B over two NOPs and a gap grown to 4 bytes; L stays at 8.
      {"ALIGN 8", gap(7, 8), vtBrBytes({0x2E, 0x08, 3, 3, 3, 3, 3, 3, 0x02, 0x02})},
      {"ORG 8", gap(8, 8), vtBrBytes({0x2E, 0x08, 3, 3, 3, 3, 3, 3, 0x02, 0x02})},
      // A gap of value 4 leaves room for BRA.S; the gap shrinks to 1 byte: L at 4.
      {"ALIGN 4", gap(7, 4), vtBrBytes({0x0C, 3, 3, 3, 0x02, 0x02})},
      // Without a gap the code after the branch moves up by 2.
      {"no gap", {}, vtBrBytes({0x0E, 3, 3, 3, 3, 3, 0x02, 0x02})},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/v.o", vtBrObject(code, 9, {{0, 15, 3, 10, "L"}}, {{"L", 8}}, c.info));
    LinkerRun off = link("off.abs", {"-nooptimize"});
    ASSERT_EQ(off.rc, 0) << c.title << off.err;
    EXPECT_EQ(text("off.abs"), vtBrBytes({0x38, 8, 0, 3, 3, 3, 3, 3, 2, 2})) << c.title;
    LinkerRun on = link("on.abs", {"-optimize=branch"});
    ASSERT_EQ(on.rc, 0) << c.title << on.err;
    EXPECT_EQ(on.err.find("0563"), std::string::npos) << c.title << on.err;
    EXPECT_EQ(text("on.abs"), c.after) << c.title << on.err;
    // The symbol after the code keeps its place relative to the moved code.
    Readobj elf = readobj(dir + "/on.abs");
    const ReadobjBlock *f = elf.named("Symbol", "_f");
    ASSERT_NE(f, nullptr) << c.title;
    EXPECT_EQ(f->number("Value"), static_cast<long long>(0x1000 + c.after.size() - 1)) << c.title;
  }
}

// An instruction-alignment gap that a run opens in front of an instruction starts where its
// filler starts: the next run recomputes it there and leaves the instruction behind it whole.
TEST_F(VtBranch, AGapOpenedByOneRunIsRecomputedInPlaceByTheNext) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // BRA.S L (out of reach); BRA.W M; an empty gap in front of a 4-byte instruction
  // (AA BB CC DD); M: eight NOPs; L: RTS; _f: RTS.
  const std::string code =
      vtBrBytes({0x08, 0x38, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD, 3, 3, 3, 3, 3, 3, 3, 3, 0x02, 0x02});
  auto gap = [](IopInfo &info) {
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, 4, 4);
    e.push_back(9); // INSTALIGN
    iopBe(e, 4, 4);
    e.push_back(0); // no bytes yet
    e.push_back(4); // the next instruction's size
    e.push_back(4); // value
    e.push_back(0);
    iopBe(e, 0, 4); // no target
    info.entry(0xC3, e);
  };
  writeFile(dir + "/v.o", vtBrObject(code, 0x11, {{0, 15, 1, 18, "L"}, {1, 15, 3, 10, "M"}},
                                     {{"M", 8}, {"L", 0x10}}, gap));
  LinkerRun r = link("on.abs", {"-optimize=branch"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("056"), std::string::npos) << r.err;
  // The widening run makes BRA.B L and opens the gap (3 bytes at 5); the pressing run makes
  // BRA.B M (the gap of value 4 between it and M leaves no room for .S) and closes the gap
  // at 4, in front of the instruction.
  EXPECT_EQ(text("on.abs"), vtBrBytes({0x2E, 0x10, 0x2E, 0x06, 0xAA, 0xBB, 0xCC, 0xDD, 3, 3, 3, 3,
                                       3, 3, 3, 3, 0x02, 0x02}))
      << r.err;
}

// The code items of a function that deletion removed stay, marked deleted, in the tables
// dumped after deletion, and are gone from the chains that the later passes see.
TEST_F(VtBranch, ItemsOfDeletedCodeLeaveTheChainsBeforeTheNextPass) {
  // _main: RTS; _f (referenced by nobody): BRA.W L; L: RTS.
  const std::string code = vtBrBytes({0x02, 0x38, 0, 0, 0x02});
  writeFile(dir + "/v.o", vtBrObject(code, 1, {{1, 15, 3, 10, "L"}}, {{"L", 4}}));
  // The item counts of the portion in each dump of that number.
  auto counts = [&](const std::string &number) {
    LinkerRun r = link("t.abs", {"-entry=_main", "-message", "-investigate=OPT_SETUP=" + number});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_NE(r.err.find("\"_f\" deleted by optimization"), std::string::npos) << r.err;
    std::vector<std::string> found;
    const std::string head = "offinftopp codchgtopp\n    ";
    for (size_t at = r.out.find(head); at != std::string::npos; at = r.out.find(head, at + 1))
      found.push_back(r.out.substr(at + head.size(), r.out.find(' ', at + head.size()) - at - head.size()));
    return found;
  };
  EXPECT_EQ(counts("910"), std::vector<std::string>({"1"}));
  EXPECT_EQ(counts("911"), std::vector<std::string>({"1"}));
  // After each branch run: the first run's chains were compacted before it.
  EXPECT_EQ(counts("918"), std::vector<std::string>({"0", "0"}));
}

// A section that section_forbid names keeps its code as written, in every module or in the
// named module only.
TEST_F(VtBranch, SectionForbidKeepsTheNamedCodeAsWritten) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // BRA.W L1; L1: RTS; RTS: a BRA to the next instruction, which the pass removes.
  const std::string code = vtBrBytes({0x38, 0, 0, 0x02, 0x02});
  const std::vector<VtBrBranch> branches = {{0, 15, 3, 10, "L1"}};
  writeFile(dir + "/v.o", vtBrObject(code, 4, branches, {{"L1", 3}}));
  writeFile(dir + "/w.o",
            vtBrObject(code, 4, branches, {{"L1", 3}}, {}, {}, {{"_w", 0}, {"_x", 4}}));
  const std::string optimised = vtBrBytes({0x02, 0x02});
  const std::string written = vtBrBytes({0x38, 0x03, 0x00, 0x02, 0x02});
  struct {
    std::vector<std::string> words;
    std::string v, w; // the code of each module
  } cases[] = {
      {{}, optimised, optimised},
      {{"-section_forbid=.text"}, written, written},
      {{"-section_forbid=v.o(.text)"}, written, optimised},
      {{"-section_forbid=w.o(.text)"}, optimised, written},
      // The RAM side of a ROM/RAM pair names the code of its ROM image.
      {{"-rom=.text=.ram", "-start=.ram/2000"}, optimised, optimised},
      {{"-rom=.text=.ram", "-start=.ram/2000", "-section_forbid=.ram"}, written, written},
  };
  for (const auto &c : cases) {
    std::vector<std::string> words{"-input=w.o", "-optimize=branch"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    LinkerRun r = link("on.abs", words);
    std::string title = c.words.empty() ? "no forbid" : c.words.back();
    ASSERT_EQ(r.rc, 0) << title << "\n" << r.err;
    EXPECT_EQ(r.err.find("056"), std::string::npos) << title << "\n" << r.err;
    EXPECT_EQ(text("on.abs"), c.v + c.w) << title;
  }
}

// The branch pass after deletion finds the code items of the code behind the deleted function
// where that code now is.
TEST_F(VtBranch, BranchesBehindDeletedCodeAreOptimisedAtTheirNewPlaces) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // _main: BSR.W _f; RTS. _g (called by nobody): seven NOPs; RTS. _f: BRA.W L; L: RTS.
  const std::string code = vtBrBytes(
      {0x39, 0, 0, 0x02, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x02, 0x38, 0, 0, 0x02});
  writeFile(dir + "/v.o",
            vtBrObject(code, 4, {{0x00, 16, 3, 10, "_f"}, {0x0C, 15, 3, 10, "L"}}, {{"L", 0x0F}},
                       {}, {}, {{"_main", 0}, {"_g", 4}, {"_f", 0x0C}}));
  // An absolute link optimises without being asked to.
  for (const char *optimize : {"", "-optimize", "-optimize=symbol_delete,branch"}) {
    std::vector<std::string> words{"-entry=_main", "-message"};
    if (*optimize)
      words.push_back(optimize);
    LinkerRun r = link("on.abs", words);
    ASSERT_EQ(r.rc, 0) << optimize << "\n" << r.err;
    EXPECT_NE(r.err.find("\"_g\" deleted by optimization"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("0564000"), std::string::npos) << r.err;
    // _g's eight bytes go, _f moves to 4 and its BRA to the next instruction goes.
    EXPECT_EQ(text("on.abs"), vtBrBytes({0x39, 0x04, 0x00, 0x02, 0x02})) << optimize << "\n"
                                                                         << r.err;
    Readobj elf = readobj(dir + "/on.abs");
    EXPECT_EQ(elf.named("Symbol", "_f")->number("Value"), 0x1004) << optimize;
    EXPECT_EQ(elf.named("Symbol", "_f")->number("Size"), 1) << optimize;
  }
}

} // namespace
