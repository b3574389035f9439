// Same-code unification of VT code: a sequence the compiler's basic blocks hold more than
// once becomes one "_com_opt" function at the end of a program piece, each copy a call of
// it; the calls, the function's own relocations and what follows keep their addresses right.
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

std::string scBytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(static_cast<char>(v));
  return s;
}

// MOV.L #imm32, Rn.
std::string scMovImm(int reg, uint32_t value) {
  return scBytes({0xFB, reg << 4 | 2, int(value & 0xFF), int(value >> 8 & 0xFF),
                  int(value >> 16 & 0xFF), int(value >> 24)});
}

// Five MOV.L #imm32 and two NOPs: 32 bytes the codec knows. The first load's immediate is
// the field of a relocation when the test gives one.
std::string scSequence(uint32_t first = 0) {
  return scMovImm(1, first) + scMovImm(2, 0x44332211) + scMovImm(3, 0x88776655) +
         scMovImm(4, 0x0C0B0A09) + scMovImm(5, 0x100F0E0D) + scBytes({0x03, 0x03});
}

struct ScFunction {
  std::string name;
  std::string code; // ends with its RTS
  bool isStatic = false;
};
struct ScReloc {
  uint32_t at; // in the section
  std::string target;
  int32_t addend = 0;
};
// A BSR.W at that place of the section (its displacement relocated to the target).
struct ScBranch {
  uint32_t at;
  std::string target;
};
struct ScModule {
  std::string unit = "v.c";
  std::string section = ".text";
  std::vector<ScFunction> functions;
  std::vector<ScReloc> relocations; // R_VT_DIR32
  std::vector<std::string> undefined;
  std::function<void(IopInfo &)> more;
  std::vector<ScBranch> branches;
};

// One ".text" of the module's functions in order; the compiler's information lists each
// function and the RTS at its last byte (the basic blocks lie between the RTS places).
std::string scObject(const ScModule &m) {
  ElfBuilder b;
  b.machine = 173;
  b.flags = 16;
  std::string code;
  for (const ScFunction &f : m.functions)
    code += f.code;
  uint32_t t = b.add(m.section, 1, 6, code, 1);
  b.sym(m.unit, 0, 4, 0xFFF1);
  std::map<std::string, uint32_t> index;
  uint32_t at = 0;
  for (const ScFunction &f : m.functions) {
    if (f.isStatic)
      index[f.name] = b.sym(f.name, 0, 2, static_cast<uint16_t>(t), at,
                            static_cast<uint32_t>(f.code.size()));
    at += static_cast<uint32_t>(f.code.size());
  }
  at = 0;
  for (const ScFunction &f : m.functions) {
    if (!f.isStatic)
      index[f.name] = b.sym(f.name, 1, 2, static_cast<uint16_t>(t), at,
                            static_cast<uint32_t>(f.code.size()));
    at += static_cast<uint32_t>(f.code.size());
  }
  for (const std::string &u : m.undefined)
    index[u] = b.sym(u, 1, 0, 0);
  std::vector<ElfBuilder::Reloc> relocations;
  for (const ScReloc &r : m.relocations)
    relocations.push_back({r.at, 1, index[r.target], r.addend});
  for (const ScBranch &br : m.branches)
    relocations.push_back({br.at + 1, 10, index[br.target], 0});
  std::sort(relocations.begin(), relocations.end(),
            [](const ElfBuilder::Reloc &x, const ElfBuilder::Reloc &y) { return x.offset < y.offset; });
  if (!relocations.empty())
    b.rela(t, relocations);
  IopInfo info;
  info.module(0x1F, "TAG-0123456789", 0x85);
  info.section(m.section, 0x80);
  std::map<uint32_t, std::string> entries; // in the order of their places
  at = 0;
  for (const ScFunction &f : m.functions) {
    info.functionCalls(f.name, 0, {});
    info.symbolFunction(f.name, 0);
    at += static_cast<uint32_t>(f.code.size());
    std::string e;
    iopBe(e, info.name(m.section), 4);
    iopBe(e, at - 1, 4);
    e.push_back(3); // return
    e.push_back(0);
    e.push_back(1);
    e.resize(21, '\0');
    entries[at - 1] = e;
  }
  for (const ScBranch &br : m.branches) {
    std::string e;
    iopBe(e, info.name(m.section), 4);
    iopBe(e, br.at, 4);
    e += std::string("\x01\x10\x03\x01", 4); // BSR.W, its displacement at byte 1
    e.resize(21, '\0');
    entries[br.at] = e;
  }
  std::string block;
  for (const auto &e : entries)
    block += e.second;
  info.block(0xC3, block);
  if (m.more)
    m.more(info);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, m.unit);
  unit.sections = {{iopShstrtabOffset(b, m.section), 0, static_cast<uint32_t>(code.size())}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

std::string scLe4(uint32_t v) {
  return scBytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

// The function table of a stack information file: each function's address and callees.
struct ScSniFunction {
  uint32_t address = 0;
  std::vector<std::string> callees;
};
std::map<std::string, ScSniFunction> scSniFunctions(const std::string &sni) {
  auto le = [&sni](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<uint8_t>(sni[at + i]);
    return v;
  };
  std::map<std::string, ScSniFunction> functions;
  if (sni.size() < 12)
    return functions;
  uint32_t directory = le(8);
  uint32_t at = le(directory + 24 + 4), end = at + le(directory + 24 + 8);
  uint32_t strings = le(directory + 60 + 4);
  auto name = [&](uint32_t offset) { return std::string(sni.c_str() + strings + offset); };
  while (at + 32 <= end && end <= sni.size()) {
    ScSniFunction &f = functions[name(le(at))];
    f.address = le(at + 12);
    uint32_t calls = le(at + 28);
    for (uint32_t k = 0; k < calls; ++k)
      f.callees.push_back(name(le(at + 32 + 28 * k + 16)));
    at += 32 + 28 * calls;
  }
  return functions;
}

struct SameCode : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun link(const std::string &out, const std::vector<std::string> &inputs,
                 const std::vector<std::string> &words, const std::string &start = ".text/1000") {
    std::vector<std::string> args{"-nologo", "-start=" + start, "-output=" + out};
    for (const std::string &i : inputs)
      args.push_back("-input=" + i);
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
  int64_t symbol(const std::string &file, const std::string &name, const char *field = "Value") {
    Readobj elf = readobj(dir + "/" + file);
    const ReadobjBlock *s = elf.named("Symbol", name);
    return s ? s->number(field) : -1;
  }
  // a.o holds _main in .text and b.o _h in .text2, each the 32-byte sequence and an RTS.
  void writeCopiesInTwoSections() {
    ScModule a, b;
    a.unit = "a.c";
    b.unit = "b.c";
    b.section = ".text2";
    a.functions = {{"_main", scSequence() + scBytes({0x02})}};
    b.functions = {{"_h", scSequence() + scBytes({0x02})}};
    writeFile(dir + "/a.o", scObject(a));
    writeFile(dir + "/b.o", scObject(b));
  }
};

// _main and _f each hold the 32-byte sequence before their RTS; the sequence loads the
// address of _f.
ScModule scTwoCopies() {
  ScModule m;
  m.functions = {{"_main", scSequence() + scBytes({0x02})}, {"_f", scSequence() + scBytes({0x02})}};
  m.relocations = {{0x02, "_f"}, {0x23, "_f"}};
  return m;
}

TEST_F(SameCode, TwoCopiesBecomeOneFunctionAndTwoCalls) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", scObject(scTwoCopies()));
  LinkerRun off = link("off.abs", {"v.o"}, {"-nooptimize"});
  ASSERT_EQ(off.rc, 0) << off.err;
  EXPECT_EQ(text("off.abs"), scSequence(0x1021) + scBytes({0x02}) + scSequence(0x1021) + scBytes({0x02}));
  LinkerRun on = link("on.abs", {"v.o"}, {"-optimize=same_code", "-message"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_NE(on.err.find("M0560002:Symbol \"_com_opt1\" created by optimization \"same_code\""),
            std::string::npos)
      << on.err;
  EXPECT_EQ(on.err.find("0563"), std::string::npos) << on.err;
  // _main: BSR.W _com_opt1; RTS. _f: BSR.W _com_opt1; RTS. _com_opt1: the sequence (which
  // now loads _f's new address) and RTS. The branch run that follows shortened the calls.
  EXPECT_EQ(text("on.abs"), scBytes({0x39, 0x08, 0x00, 0x02, 0x39, 0x04, 0x00, 0x02}) +
                                scSequence(0x1004) + scBytes({0x02}));
  EXPECT_EQ(symbol("on.abs", "_com_opt1"), 0x1008);
  EXPECT_EQ(symbol("on.abs", "_com_opt1", "Size"), 33);
  EXPECT_EQ(symbol("on.abs", "_f"), 0x1004);
  EXPECT_EQ(symbol("on.abs", "_f", "Size"), 4);
  EXPECT_EQ(symbol("on.abs", "_main", "Size"), 4);
}

TEST_F(SameCode, CallsStayFourByteWhenTheBranchPassIsOff) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", scObject(scTwoCopies()));
  LinkerRun on = link("on.abs", {"v.o"}, {"-optimize=same_code", "-investigate=OPT_BRANCH=1000"});
  ASSERT_EQ(on.rc, 0) << on.err;
  // BSR.A: the displacement is the distance from the call to the function.
  EXPECT_EQ(text("on.abs"), scBytes({0x05, 0x0A, 0x00, 0x00, 0x02, 0x05, 0x05, 0x00, 0x00, 0x02}) +
                                scSequence(0x1005) + scBytes({0x02}));
}

TEST_F(SameCode, WhatIsNotUnified) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct {
    const char *title;
    ScModule module;
    std::vector<std::string> words;
  } cases[] = {
      {"sequences shorter than the default minimum",
       {"v.c",
        ".text",
        {{"_main", scSequence().substr(0, 24) + scBytes({0x03, 0x03, 0x03, 0x03, 0x03, 0x02})},
         {"_f", scSequence().substr(0, 24) + scBytes({0x03, 0x03, 0x03, 0x03, 0x03, 0x02})}},
        {},
        {},
        {}},
       {"-optimize=same_code"}},
      {"without the same-code selection", scTwoCopies(), {"-optimize=branch"}},
      {"a function named by samecode_forbid", scTwoCopies(),
       {"-optimize=same_code", "-samecode_forbid=_f"}},
      {"a unit that forbids same code",
       [] {
         ScModule m = scTwoCopies();
         m.more = [](IopInfo &i) { i.block(0x03, std::string("\x01\xF7", 2)); };
         return m;
       }(),
       {"-optimize=same_code"}},
      {"code the pattern table does not know",
       {"v.c",
        ".text",
        {{"_main", std::string(32, '\x7E') + scBytes({0x02})},
         {"_f", std::string(32, '\x7E') + scBytes({0x02})}},
        {},
        {},
        {}},
       {"-optimize=same_code"}},
      {"the copies load different addresses",
       [] {
         ScModule m = scTwoCopies();
         m.relocations = {{0x02, "_f"}, {0x23, "_main"}};
         return m;
       }(),
       {"-optimize=same_code"}},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/v.o", scObject(c.module));
    LinkerRun plain = link("plain.abs", {"v.o"}, {"-nooptimize"});
    ASSERT_EQ(plain.rc, 0) << c.title << plain.err;
    std::vector<std::string> words = c.words;
    words.push_back("-message");
    LinkerRun on = link("on.abs", {"v.o"}, words);
    ASSERT_EQ(on.rc, 0) << c.title << on.err;
    EXPECT_EQ(on.err.find("_com_opt"), std::string::npos) << c.title << on.err;
    EXPECT_EQ(on.err.find("0564000"), std::string::npos) << c.title << on.err;
    EXPECT_EQ(text("on.abs"), text("plain.abs")) << c.title;
  }
}

TEST_F(SameCode, SamesizeLowersTheMinimum) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // 25 equal bytes: four loads and the first byte of a fifth, which the function leaves
  // behind in each copy.
  std::string shared = scSequence().substr(0, 25);
  ScModule m;
  m.functions = {{"_main", shared + scBytes({0x02})}, {"_f", shared + scBytes({0x02})}};
  writeFile(dir + "/v.o", scObject(m));
  LinkerRun longer = link("a.abs", {"v.o"}, {"-optimize=same_code", "-message"});
  ASSERT_EQ(longer.rc, 0) << longer.err;
  EXPECT_EQ(longer.err.find("_com_opt"), std::string::npos) << longer.err;
  LinkerRun shorter = link("b.abs", {"v.o"}, {"-optimize=same_code", "-samesize=14", "-message"});
  ASSERT_EQ(shorter.rc, 0) << shorter.err;
  EXPECT_NE(shorter.err.find("\"_com_opt1\""), std::string::npos) << shorter.err;
  EXPECT_EQ(text("b.abs"), scBytes({0x39, 0x0A, 0x00, 0xFB, 0x02, 0x39, 0x05, 0x00, 0xFB, 0x02}) +
                               shared.substr(0, 24) + scBytes({0x02}));
}

// A minimum below the eight bytes of the hash key: the copy at the piece's end has fewer
// bytes left than the key reads, and its last search blocks are not made; the link goes on.
TEST_F(SameCode, AMinimumBelowTheHashKeyLinks) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", scObject(scTwoCopies()));
  LinkerRun on = link("on.abs", {"v.o"}, {"-optimize=same_code", "-samesize=2", "-message"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(on.err.find("4000"), std::string::npos) << on.err;
  EXPECT_NE(on.err.find("\"_com_opt1\""), std::string::npos) << on.err;
}

// Equal bytes up to a relocation that differs: the function ends before that instruction.
TEST_F(SameCode, ACopyEndsAtTheFirstRelocationThatDiffers) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // Five plain loads, then a load of _f (+0 in _main, +4 in _f), then the RTS.
  std::string head = scSequence().substr(6, 24) + scMovImm(1, 0) + scBytes({0x03, 0x03});
  ScModule m;
  std::string body = head + scMovImm(6, 0) + scBytes({0x02});
  m.functions = {{"_main", body}, {"_f", body}};
  uint32_t field = static_cast<uint32_t>(head.size()) + 2, size = static_cast<uint32_t>(body.size());
  m.relocations = {{field, "_f", 0}, {size + field, "_f", 4}};
  writeFile(dir + "/v.o", scObject(m));
  LinkerRun on = link("on.abs", {"v.o"}, {"-optimize=same_code", "-investigate=OPT_BRANCH=1000"});
  ASSERT_EQ(on.rc, 0) << on.err;
  // Each copy: BSR.A _com_opt1, its own load of _f, RTS; then the 32 bytes and RTS.
  uint32_t f = 0x1000 + 4 + 6 + 1;
  EXPECT_EQ(text("on.abs"), scBytes({0x05, 0x16, 0x00, 0x00}) + scMovImm(6, f) + scBytes({0x02}) +
                                scBytes({0x05, 0x0B, 0x00, 0x00}) + scMovImm(6, f + 4) +
                                scBytes({0x02}) + head + scBytes({0x02}));
}

// The maintainers' walk (investigate OPT_SAME_CODE 7) reads each block's relocations from
// the whole relocation list instead of the piece's index: the same relocations, so the same
// image, also where a relocation that differs ends the copy and across two modules.
TEST_F(SameCode, MaintainersRelocationWalkGivesTheSameImage) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  std::string head = scSequence().substr(6, 24) + scMovImm(1, 0) + scBytes({0x03, 0x03});
  std::string body = head + scMovImm(6, 0) + scBytes({0x02});
  uint32_t field = static_cast<uint32_t>(head.size()) + 2, size = static_cast<uint32_t>(body.size());
  ScModule differing;
  differing.functions = {{"_main", body}, {"_f", body}};
  differing.relocations = {{field, "_f", 0}, {size + field, "_f", 4}};
  ScModule a, b;
  a.unit = "a.c";
  b.unit = "b.c";
  a.functions = {{"_main", scSequence() + scBytes({0x02})}, {"_s", scBytes({0x02})}};
  a.relocations = {{0x02, "_s"}};
  b.functions = {{"_h", scSequence() + scBytes({0x02})}};
  b.undefined = {"_s"};
  b.relocations = {{0x02, "_s"}};
  struct {
    const char *title;
    std::vector<std::pair<std::string, ScModule>> modules;
  } cases[] = {
      {"two copies loading _f", {{"v.o", scTwoCopies()}}},
      {"copies whose last loads differ", {{"v.o", differing}}},
      {"copies in two modules", {{"a.o", a}, {"b.o", b}}},
  };
  for (auto &c : cases) {
    std::vector<std::string> inputs;
    for (auto &m : c.modules) {
      writeFile(dir + "/" + m.first, scObject(m.second));
      inputs.push_back(m.first);
    }
    LinkerRun indexed = link("indexed.abs", inputs,
                             {"-optimize=same_code", "-message", "-investigate=OPT_BRANCH=1000"});
    ASSERT_EQ(indexed.rc, 0) << c.title << "\n" << indexed.err;
    ASSERT_NE(indexed.err.find("\"_com_opt1\""), std::string::npos) << c.title << "\n" << indexed.err;
    LinkerRun walked = link("walked.abs", inputs,
                            {"-optimize=same_code", "-message", "-investigate=OPT_BRANCH=1000",
                             "-investigate=OPT_SAME_CODE=7"});
    ASSERT_EQ(walked.rc, 0) << c.title << "\n" << walked.err;
    EXPECT_EQ(walked.err, indexed.err) << c.title;
    EXPECT_EQ(text("walked.abs"), text("indexed.abs")) << c.title;
    EXPECT_EQ(symbol("walked.abs", "_com_opt1", "Size"), symbol("indexed.abs", "_com_opt1", "Size"))
        << c.title;
  }
}

TEST_F(SameCode, ThreeCopiesGiveOneFunctionAndThreeCalls) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  ScModule m;
  m.functions = {{"_main", scSequence() + scBytes({0x02})},
                 {"_f", scSequence() + scBytes({0x02})},
                 {"_g", scBytes({0x03}) + scSequence() + scBytes({0x02})}};
  writeFile(dir + "/v.o", scObject(m));
  LinkerRun on = link("on.abs", {"v.o"},
                      {"-optimize=same_code", "-message", "-investigate=OPT_BRANCH=1000"});
  ASSERT_EQ(on.rc, 0) << on.err;
  size_t first = on.err.find("created by optimization");
  ASSERT_NE(first, std::string::npos) << on.err;
  EXPECT_EQ(on.err.find("created by optimization", first + 1), std::string::npos) << on.err;
  // _g's NOP is a place of its own, so its copy starts behind it.
  EXPECT_EQ(text("on.abs"), scBytes({0x05, 0x10, 0, 0, 0x02, 0x05, 0x0B, 0, 0, 0x02, 0x03, 0x05,
                                     0x05, 0, 0, 0x02}) +
                                scSequence() + scBytes({0x02}));
}

// Across modules: a global named in both copies is one target; statics of the same name in
// two modules are two.
TEST_F(SameCode, CopiesInTwoModules) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  for (bool statics : {false, true}) {
    ScModule a, b;
    a.unit = "a.c";
    b.unit = "b.c";
    a.functions = {{"_main", scSequence() + scBytes({0x02})}, {"_s", scBytes({0x02}), statics}};
    b.functions = {{"_h", scSequence() + scBytes({0x02})}};
    a.relocations = {{0x02, "_s"}};
    if (statics) {
      b.functions.push_back({"_s", scBytes({0x02}), true});
      b.relocations = {{0x02, "_s"}};
    } else {
      b.undefined = {"_s"};
      b.relocations = {{0x02, "_s"}};
    }
    writeFile(dir + "/a.o", scObject(a));
    writeFile(dir + "/b.o", scObject(b));
    LinkerRun plain = link("plain.abs", {"a.o", "b.o"}, {"-nooptimize"});
    ASSERT_EQ(plain.rc, 0) << plain.err;
    LinkerRun on = link("on.abs", {"a.o", "b.o"},
                        {"-optimize=same_code", "-message", "-investigate=OPT_BRANCH=1000"});
    ASSERT_EQ(on.rc, 0) << on.err;
    if (statics) {
      EXPECT_EQ(on.err.find("_com_opt"), std::string::npos) << on.err;
      EXPECT_EQ(text("on.abs"), text("plain.abs"));
      continue;
    }
    EXPECT_NE(on.err.find("\"_com_opt1\""), std::string::npos) << on.err;
    // a.o: BSR.A, RTS, _s: RTS, then the function (loading _s) at a.o's end; b.o: BSR.A,
    // RTS.
    uint32_t s = 0x1005, function = 0x1006, h = 0x1006 + 33;
    EXPECT_EQ(text("on.abs"), scBytes({0x05, int(function - 0x1000), 0, 0, 0x02, 0x02}) +
                                  scSequence(s) + scBytes({0x02}) +
                                  scBytes({0x05}) + scLe4(function - h).substr(0, 3) +
                                  scBytes({0x02}));
    EXPECT_EQ(symbol("on.abs", "_h"), h);
  }
}

// Code of a ROM image runs from its RAM copy: the function goes to the image's end, the
// calls count from the RAM addresses, and the copy grows with the image.
TEST_F(SameCode, ARomImageReceivesTheFunctionAndItsRunTimeCopyFollows) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", scObject(scTwoCopies()));
  LinkerRun on = link("on.abs", {"v.o"},
                      {"-optimize=same_code", "-message", "-rom=.text=.ram", "-list=on.map",
                       "-stack"},
                      ".text/1000,.ram/2000");
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_NE(on.err.find("\"_com_opt1\" created by optimization"), std::string::npos) << on.err;
  // As in a link without the pair, with the address of _f taken in RAM.
  EXPECT_EQ(text("on.abs"), scBytes({0x39, 0x08, 0x00, 0x02, 0x39, 0x04, 0x00, 0x02}) +
                                scSequence(0x2004) + scBytes({0x02}));
  EXPECT_EQ(symbol("on.abs", "_com_opt1"), 0x2008);
  EXPECT_EQ(symbol("on.abs", "_com_opt1", "Size"), 33);
  EXPECT_EQ(symbol("on.abs", "_f"), 0x2004);
  Readobj elf = readobj(dir + "/on.abs");
  ASSERT_NE(elf.named("Section", ".ram"), nullptr);
  EXPECT_EQ(elf.named("Section", ".ram")->number("Size"), 8 + 33);
  std::string map = readFile(dir + "/on.map");
  EXPECT_NE(map.find(".ram\n                                  00002000  00002028        29"),
            std::string::npos)
      << map;
  // The stack information gives the function at its RAM address, and both calls of it.
  std::map<std::string, ScSniFunction> sni = scSniFunctions(readFile(dir + "/on.sni"));
  ASSERT_EQ(sni.count("_com_opt1"), 1u);
  EXPECT_EQ(sni["_com_opt1"].address, 0x2008u);
  EXPECT_EQ(sni["_main"].callees, std::vector<std::string>{"_com_opt1"});
  EXPECT_EQ(sni["_f"].callees, std::vector<std::string>{"_com_opt1"});
  EXPECT_EQ(sni["_f"].address, 0x2004u);
}

// A function put into a ROM image adds its bytes twice: at the image's end and at the end
// of its RAM copy. A call that passes over both, or over the image's end on its way to the
// copy, must reach with both growths counted; a call from code that runs in RAM counts from
// there.
TEST_F(SameCode, CallsIntoARomImageCountBothPlacesWhereItGrows) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeCopiesInTwoSections();
  struct {
    const char *start, *rom;
    bool unified;
  } cases[] = {
      // The copy in .text2 calls back over the image's end to its RAM copy: twice 33 bytes.
      {".ram/1000,.text/100000,.text2/800FDF", "-rom=.text=.ram", true},
      {".ram/1000,.text/100000,.text2/800FE0", "-rom=.text=.ram", false},
      // Forward to the RAM copy over the image's end: once 33 bytes more than the call.
      {".text2/1000,.text/2000,.ram/800FB9", "-rom=.text=.ram", true},
      {".text2/1000,.text/2000,.ram/800FBA", "-rom=.text=.ram", false},
      // Without the ROM image the same distance needs no room for the growth.
      {".text/1000,.text2/801000", nullptr, true},
      // The copy in a ROM image runs in RAM: its call to .text counts from there.
      {".text/1000,.text2/100,.ram/801000", "-rom=.text2=.ram", true},
      {".text/1000,.text2/100,.ram/801001", "-rom=.text2=.ram", false},
  };
  for (const auto &c : cases) {
    std::vector<std::string> words{"-optimize=same_code", "-message"};
    if (c.rom)
      words.push_back(c.rom);
    LinkerRun r = link("on.abs", {"a.o", "b.o"}, words, c.start);
    ASSERT_EQ(r.rc, 0) << c.start << "\n" << r.err;
    EXPECT_EQ(r.err.find("\"_com_opt1\"") != std::string::npos, c.unified) << c.start << "\n" << r.err;
  }
}

// A branch into another piece whose span holds both places where a ROM image grows must
// keep room for the function twice.
TEST_F(SameCode, ABranchOverARomImageAndItsCopyKeepsRoomForBothGrowths) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  ScModule a, b, c, d;
  a.unit = "a.c";
  b.unit = "b.c";
  c.unit = "c.c";
  d.unit = "d.c";
  b.section = ".text2";
  c.section = ".text3";
  d.section = ".text4";
  a.functions = {{"_main", scSequence() + scBytes({0x02})}};
  b.functions = {{"_h", scSequence() + scBytes({0x02})}};
  c.functions = {{"_k", scBytes({0x39, 0x00, 0x00, 0x02})}};
  c.branches = {{0, "_t"}};
  c.undefined = {"_t"};
  d.functions = {{"_t", scBytes({0x02})}};
  for (auto m : {std::make_pair("a.o", &a), std::make_pair("b.o", &b), std::make_pair("c.o", &c),
                 std::make_pair("d.o", &d)})
    writeFile(dir + "/" + m.first, scObject(*m.second));
  struct {
    const char *target; // the start of .text4: the BSR.W at 800 spans up to it
    bool unified;
  } cases[] = {
      {"8700", true},
      // 40 bytes of room: once the function's 33, not twice.
      {"87D7", false},
  };
  for (const auto &k : cases) {
    std::string start = std::string(".text3/800,.ram/1000,.text2/2000,.text/3000,.text4/") + k.target;
    LinkerRun r = link("on.abs", {"a.o", "b.o", "c.o", "d.o"},
                       {"-optimize=same_code", "-message", "-rom=.text=.ram", "-entry=_main"}, start);
    ASSERT_EQ(r.rc, 0) << start << "\n" << r.err;
    EXPECT_EQ(r.err.find("\"_com_opt1\"") != std::string::npos, k.unified) << start << "\n" << r.err;
  }
}

// A BSR.A reaches 8 MB: copies farther apart stay as they are.
TEST_F(SameCode, CopiesOutOfCallReachStayAsWritten) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeCopiesInTwoSections();
  LinkerRun near = link("near.abs", {"a.o", "b.o"}, {"-optimize=same_code", "-message"},
                        ".text/1000,.text2/100000");
  ASSERT_EQ(near.rc, 0) << near.err;
  EXPECT_NE(near.err.find("\"_com_opt1\""), std::string::npos) << near.err;
  EXPECT_EQ(symbol("near.abs", "_com_opt1"), 0x1004);
  LinkerRun far = link("far.abs", {"a.o", "b.o"}, {"-optimize=same_code", "-message"},
                       ".text/1000,.text2/1001000");
  ASSERT_EQ(far.rc, 0) << far.err;
  EXPECT_EQ(far.err.find("_com_opt"), std::string::npos) << far.err;
  EXPECT_EQ(text("far.abs"), scSequence() + scBytes({0x02}));
}

// The pass's traces for the linker's maintainers go to standard output.
TEST_F(SameCode, InvestigateNumbersTraceTheSearch) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", scObject(scTwoCopies()));
  struct {
    int number;
    std::vector<std::string> lines;
  } cases[] = {
      {2, {"CC:make_hashtbl base{sub_pos=00000000,start=00000000,end=00000020,size=00000020,noopt=0}\n",
           "CC:Last of make_hashtbl sorted searching blocks\n"}},
      {4, {"CC:----- Search phase Start!! -----\n", "CC:----- Search phase END  !! -----\n",
           "offset=00000021,size=00000020}\n"}},
      {5, {"CC:COMCODE ( Adr=00001000 )\n", "CC:COMCODE ( Adr=00001021 )\n",
           "    cmn_secoffset=0x00000021\n"}},
  };
  for (const auto &c : cases) {
    LinkerRun on = link("on.abs", {"v.o"},
                        {"-optimize=same_code", "-investigate=OPT_SAME_CODE=" + std::to_string(c.number)});
    ASSERT_EQ(on.rc, 0) << on.err;
    for (const std::string &line : c.lines)
      EXPECT_NE(on.out.find(line), std::string::npos) << c.number << ": " << line << on.out;
  }
  LinkerRun quiet = link("on.abs", {"v.o"}, {"-optimize=same_code"});
  EXPECT_EQ(quiet.out.find("CC:"), std::string::npos) << quiet.out;
}

// Code that deletion moved is still found: the basic blocks follow it.
TEST_F(SameCode, BlocksFollowTheCodeThatDeletionMoved) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  ScModule m;
  m.functions = {{"_main", scSequence() + scBytes({0x02})},
                 {"_dead", scBytes({0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x02}), true},
                 {"_f", scSequence() + scBytes({0x02})}};
  m.relocations = {{0x02, "_f"}, {0x2B, "_f"}}; // both copies load _f, which keeps it
  writeFile(dir + "/v.o", scObject(m));
  LinkerRun on = link("on.abs", {"v.o"},
                      {"-optimize=symbol_delete,same_code", "-entry=_main", "-message",
                       "-investigate=OPT_BRANCH=1000"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_NE(on.err.find("\"_dead\" deleted by optimization"), std::string::npos) << on.err;
  EXPECT_NE(on.err.find("\"_com_opt1\""), std::string::npos) << on.err;
  EXPECT_EQ(text("on.abs"), scBytes({0x05, 0x0A, 0x00, 0x00, 0x02, 0x05, 0x05, 0x00, 0x00, 0x02}) +
                                scSequence(0x1005) + scBytes({0x02}));
}

// The stack information file lists the common function and the calls of it.
TEST_F(SameCode, StackInformationListsTheFunctionAndItsCalls) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/v.o", scObject(scTwoCopies()));
  LinkerRun plain = link("plain.abs", {"v.o"}, {"-optimize=branch", "-stack"});
  ASSERT_EQ(plain.rc, 0) << plain.err;
  LinkerRun on = link("on.abs", {"v.o"}, {"-optimize=same_code", "-stack"});
  ASSERT_EQ(on.rc, 0) << on.err;
  std::string before = readFile(dir + "/plain.sni"), after = readFile(dir + "/on.sni");
  EXPECT_EQ(before.find("_com_opt1"), std::string::npos);
  EXPECT_NE(after.find(std::string("_com_opt1\0", 10)), std::string::npos);
  // Two more calls (address, stack 4) and one more function than without the pass.
  EXPECT_GT(after.size(), before.size());
  // The calls of the common function are calls of a function the optimiser made (0x0800).
  auto le = [&after](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
      v = (v << 8) | static_cast<uint8_t>(after[at + i]);
    return v;
  };
  ASSERT_GE(after.size(), 36u + 6 * 12);
  uint32_t directory = le(8, 4);
  uint32_t functions = le(directory + 24 + 4, 4), end = functions + le(directory + 24 + 8, 4);
  uint32_t strings = le(directory + 60 + 4, 4);
  std::vector<uint32_t> attributes;
  for (uint32_t f = functions; f + 32 <= end;) {
    uint32_t calls = le(f + 28, 4);
    for (uint32_t k = 0; k < calls; ++k) {
      size_t call = f + 32 + 28 * k;
      if (std::string(after.c_str() + strings + le(call + 16, 4)) == "_com_opt1")
        attributes.push_back(le(call, 2) & 0x0C00);
    }
    f += 32 + 28 * calls;
  }
  EXPECT_EQ(attributes, std::vector<uint32_t>(2, 0x0800));
}

} // namespace
