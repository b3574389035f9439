// Unreferenced-symbol deletion on QK500 objects with the compiler's optimisation
// information: exactly the unreferenced functions and data leave the image (message 4 names
// them), the keep rules hold, and what follows a deleted function moves with every symbol
// and relocated field that points at it.
#include "IopFixture.h"

#include "../../tests/DwarfObject.h"
#include "../../tests/LinkerTestSupport.h"
#include "../../tests/ReadobjSupport.h"

#include "OB/ob_b_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t delWord = 51; // R_TQ30_WORD: the 32-bit address of the symbol

struct DelFunction {
  std::string name;
  uint32_t offset, size;
  bool isStatic = false;
  uint16_t attributes = 0; // Symbol Function attributes (bit 3 interrupt)
  uint8_t type = 2;        // STT_FUNC; 14 an entry point
  std::string labelOf;     // an inline-assembler label of that function: no records of its own
};
struct DelCall {
  uint32_t at;        // offset in ".text"
  std::string target; // a function or "_table"
  uint32_t type = 0;  // the family's word relocation when 0
  int32_t addend = 0;
};

// A QK500 object of unit "a.c" (optimise kind 1): the functions in ".text" (byte i of the
// section is i & 0xFF, so moved code can be recognised), the data word "_table" in ".data"
// and the unreferenced-unless-used word "_spare" after it, and a word relocation per call.
// `tableRef` names what "_table" points at; main reads both data words (at main + 8 and
// main + 12) unless `mainReadsData` is false.
// The family of the object: QK500 unless a test names another.
struct DelFamily {
  uint16_t machine = 36;
  uint32_t flags = 0xF0100000;
  uint8_t cpuKind = 0x27;
  uint32_t word = delWord;
  bool bigEndian = false;
};
const DelFamily delVT{173, 16, 0x1F, 1}; // R_VT_DIR32

std::string delObject(const std::vector<DelFunction> &functions, std::vector<DelCall> calls,
                      const std::string &tableRef = "", bool mainReadsData = true,
                      const DelFamily &family = DelFamily(),
                      const std::function<void(IopInfo &)> &moreInfo = {},
                      const std::function<void(ElfBuilder &)> &moreSymbols = {}) {
  ElfBuilder b;
  b.machine = family.machine;
  b.flags = family.flags;
  b.bigEndian = family.bigEndian;
  for (const DelFunction &f : functions)
    if (f.name == "_main" && mainReadsData) {
      calls.push_back({f.offset + 8, "_table"});
      calls.push_back({f.offset + 12, "_spare"});
    }
  uint32_t textSize = 0;
  for (const DelFunction &f : functions)
    textSize = std::max(textSize, f.offset + f.size);
  std::string code;
  for (uint32_t i = 0; i < textSize; ++i)
    code.push_back(static_cast<char>(i & 0xFF));
  uint32_t text = b.add(".text", 1, 6, code, 4);
  uint32_t data = b.add(".data", 1, 3, std::string(8, '\0'), 4);
  b.sym("a.c", 0, 4, 0xFFF1);
  std::map<std::string, uint32_t> index;
  index[".text"] = b.sym("", 0, 3, static_cast<uint16_t>(text));
  index[".data"] = b.sym("", 0, 3, static_cast<uint16_t>(data));
  for (bool locals : {true, false})
    for (const DelFunction &f : functions)
      if (f.isStatic == locals)
        index[f.name] =
            b.sym(f.name, locals ? 0 : 1, f.type, static_cast<uint16_t>(text), f.offset, f.size);
  index["_table"] = b.sym("_table", 1, 1, static_cast<uint16_t>(data), 0, 4);
  index["_spare"] = b.sym("_spare", 1, 1, static_cast<uint16_t>(data), 4, 4);
  if (moreSymbols)
    moreSymbols(b);
  std::vector<ElfBuilder::Reloc> textRelocations;
  for (const DelCall &c : calls)
    textRelocations.push_back({c.at, c.type ? c.type : family.word, index[c.target], c.addend});
  if (!textRelocations.empty())
    b.rela(text, textRelocations);
  if (!tableRef.empty())
    b.rela(data, {{0, family.word, index[tableRef]}});
  IopInfo info;
  info.module(family.cpuKind, "TAG-0123456789", family.bigEndian ? 0x85 : 0x05);
  for (const DelFunction &f : functions) {
    if (!f.labelOf.empty()) {
      std::string e;
      iopBe(e, info.name(f.name), 4);
      e.push_back(f.isStatic ? '\0' : '\1');
      e.append(3, '\0');
      iopBe(e, info.name(f.labelOf), 4);
      e.push_back('\0');
      e.append(3, '\0');
      info.entry(0x4E, e);
      continue;
    }
    std::vector<IopInfo::Call> callees;
    for (const DelCall &c : calls)
      if (c.at >= f.offset && c.at < f.offset + f.size && c.target[0] == '_' &&
          c.target != "_table" && c.target != "_spare")
        callees.push_back({c.target, c.at, 0});
    info.functionCalls(f.name, 8, callees);
    info.symbolFunction(f.name, static_cast<uint16_t>(f.attributes | (f.isStatic ? 1 : 0)));
  }
  info.variable("_table");
  info.variable("_spare");
  if (moreInfo)
    moreInfo(info);
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "a.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, textSize},
                   {iopShstrtabOffset(b, ".data"), 0, 8}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}, family.bigEndian), 1);
  return b.bytes();
}

struct DelImage {
  Readobj elf;
  std::string bytes;
  long long size(const std::string &section) const {
    const ReadobjBlock *s = elf.named("Section", section);
    return s ? s->number("Size") : -1;
  }
  long long address(const std::string &symbol) const {
    const ReadobjBlock *s = elf.named("Symbol", symbol);
    return s ? s->number("Value") : -1;
  }
  // The contents of a section of the output.
  std::string contents(const std::string &section) const {
    const ReadobjBlock *s = elf.named("Section", section);
    if (!s)
      return "";
    return bytes.substr(static_cast<size_t>(s->number("Offset")), static_cast<size_t>(s->number("Size")));
  }
};

struct SymbolDelete : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun link(const std::string &out, std::vector<std::string> words) {
    std::vector<std::string> args{"-nologo", "-input=a.o", "-start=.text,.data/1000",
                                  "-output=" + out, "-message"};
    args.insert(args.end(), words.begin(), words.end());
    return runLinker(args, dir);
  }
  DelImage image(const std::string &out) {
    return {readobj(dir + "/" + out), readFile(dir + "/" + out)};
  }
  static std::vector<std::string> deleted(const std::string &err) {
    std::vector<std::string> names;
    const std::string tag = "M0560004:\"a.o\"-\"";
    for (size_t at = err.find(tag); at != std::string::npos; at = err.find(tag, at + 1)) {
      size_t from = at + tag.size();
      names.push_back(err.substr(from, err.find('"', from) - from));
      EXPECT_EQ(err.substr(err.find('"', from), 25), "\" deleted by optimization");
    }
    return names;
  }
};

// main (0x00-0x1F) calls keep at 0x10; the static unused (0x20-0x2F) is called by nobody.
const std::vector<DelFunction> delBasic = {
    {"_main", 0x00, 0x20}, {"_unused", 0x20, 0x10, true}, {"_keep", 0x30, 0x10}};
const std::vector<DelCall> delBasicCalls = {{0x10, "_keep"}};

TEST_F(SymbolDelete, UnreferencedStaticFunctionLeavesTheImageAndCodeAfterItMoves) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/a.o", delObject(delBasic, delBasicCalls, "_main"));
  LinkerRun off = link("off.abs", {"-nooptimize", "-entry=_main"});
  ASSERT_EQ(off.rc, 0) << off.err;
  LinkerRun on = link("on.abs", {"-optimize=symbol_delete", "-entry=_main", "-list", "-show=symbol"});
  ASSERT_EQ(on.rc, 0) << on.err;
  EXPECT_EQ(deleted(on.err), std::vector<std::string>{"_unused"}) << on.err;
  // The list names it with the size it had; its symbol list no longer does.
  std::string map = readFile(dir + "/on.map");
  EXPECT_NE(map.find("\n*** Delete Symbols ***\n\nSYMBOL                                SIZE    INFO\n\n"
                     "_unused\n" + std::string(34, ' ') + "      10    func ,l\n"),
            std::string::npos)
      << map;
  size_t list = map.find("*** Symbol List ***"), del = map.find("*** Delete Symbols ***");
  ASSERT_LT(list, del);
  EXPECT_EQ(map.substr(list, del - list).find("_unused"), std::string::npos) << map;
  DelImage a = image("off.abs"), b = image("on.abs");
  EXPECT_EQ(a.size(".text"), 0x40);
  EXPECT_EQ(b.size(".text"), 0x30);
  EXPECT_EQ(b.address("_main"), 0x1000);
  EXPECT_EQ(b.address("_keep"), 0x1020);
  EXPECT_EQ(b.elf.named("Symbol", "_unused"), nullptr);
  // .data follows .text in its group: it moves down with it, and its word still holds
  // main's address.
  EXPECT_EQ(a.address("_table"), 0x1040);
  EXPECT_EQ(b.address("_table"), 0x1030);
  std::string text = b.contents(".text"), data = b.contents(".data");
  ASSERT_EQ(text.size(), 0x30u);
  EXPECT_EQ(word(text, 0x10), 0x1020u) << "the call points at keep's new place";
  EXPECT_EQ(word(data, 0), 0x1000u);
  EXPECT_EQ(word(text, 0x08), 0x1030u);
  EXPECT_EQ(word(text, 0x0C), 0x1034u);
  // keep's bytes are the ones that followed unused in the input.
  std::string in = a.contents(".text");
  EXPECT_EQ(text.substr(0x20), in.substr(0x30, 0x10));
  EXPECT_EQ(text.substr(0, 8), in.substr(0, 8));
}

// Code that refers to the entry point (the symbol at the -entry address, or a symbol of
// the entry-point type) keeps the first portion of its section whole: the unreferenced
// static there stays. A reference from the data section leaves the code as it was.
TEST_F(SymbolDelete, CodeReferringToTheEntryPointKeepsItsFirstPortion) {
  struct Case {
    const char *name;
    std::string entryPointType; // the function given the entry-point type, if any
    std::vector<DelCall> calls;
    std::string tableRef;
    std::vector<std::string> deletedNames;
  };
  const std::vector<Case> cases = {
      {"data refers to the entry", "", delBasicCalls, "_main", {"_unused"}},
      {"code refers to the entry", "", {{0x10, "_keep"}, {0x34, "_main"}}, "_main", {}},
      {"code refers to an entry-point symbol", "_keep", delBasicCalls, "_main", {}},
      {"data refers to an entry-point symbol", "_keep", {}, "_keep", {"_unused"}},
  };
  for (const Case &c : cases) {
    std::vector<DelFunction> functions = delBasic;
    for (DelFunction &f : functions)
      if (f.name == c.entryPointType)
        f.type = 14;
    writeFile(dir + "/a.o", delObject(functions, c.calls, c.tableRef));
    LinkerRun on = link("on.abs", {"-optimize=symbol_delete", "-entry=_main"});
    ASSERT_EQ(on.rc, 0) << c.name << "\n" << on.err;
    EXPECT_EQ(deleted(on.err), c.deletedNames) << c.name << "\n" << on.err;
  }
}

// Without an entry address, or in a relocatable link, nothing is deleted.
TEST_F(SymbolDelete, NoDeletionWithoutEntryOrInRelocatableOutput) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  writeFile(dir + "/a.o", delObject(delBasic, delBasicCalls));
  LinkerRun noEntry = link("t.abs", {"-optimize=symbol_delete"});
  ASSERT_EQ(noEntry.rc, 0) << noEntry.err;
  EXPECT_TRUE(deleted(noEntry.err).empty()) << noEntry.err;
  EXPECT_EQ(image("t.abs").size(".text"), 0x40);
  LinkerRun relocatable = runLinker({"-nologo", "-input=a.o", "-output=r.vod", "-form=relocate",
                                     "-optimize=symbol_delete", "-message"},
                                    dir);
  ASSERT_EQ(relocatable.rc, 0) << relocatable.err;
  EXPECT_TRUE(deleted(relocatable.err).empty()) << relocatable.err;
  // The relocatable container still carries the optimisation information.
  EXPECT_NE(readFile(dir + "/r.vod").find("$iop"), std::string::npos);
  // A selection without symbol_delete deletes nothing either.
  LinkerRun branch = link("b.abs", {"-optimize=branch", "-entry=_main"});
  ASSERT_EQ(branch.rc, 0) << branch.err;
  EXPECT_TRUE(deleted(branch.err).empty()) << branch.err;
}

// What the keep rules name stays; what only deleted code referenced goes with it.
TEST_F(SymbolDelete, CascadesAndKeepRules) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct {
    const char *title;
    std::vector<DelFunction> functions;
    std::vector<DelCall> calls;
    std::string tableRef;
    std::vector<std::string> extra;
    std::vector<std::string> expected; // deleted, in symbol-table order
  } cases[] = {
      {"a caller's callee goes after it",
       {{"_main", 0, 0x10}, {"_unused", 0x10, 0x10, true}, {"_helper", 0x20, 0x10, true}},
       {{0x18, "_helper"}}, "_main", {}, {"_unused", "_helper"}},
      {"a callee placed before its caller goes too",
       {{"_main", 0, 0x10}, {"_helper", 0x10, 0x10, true}, {"_unused", 0x20, 0x10, true}},
       {{0x28, "_helper"}}, "_main", {}, {"_helper", "_unused"}},
      {"two functions that only call each other stay",
       {{"_main", 0, 0x10}, {"_ping", 0x10, 0x10, true}, {"_pong", 0x20, 0x10, true}},
       {{0x18, "_pong"}, {0x28, "_ping"}}, "_main", {}, {}},
      {"an interrupt function stays",
       {{"_main", 0, 0x10}, {"_irq", 0x10, 0x10, false, 0x0008}}, {}, "_main", {}, {}},
      {"a function whose address the data takes stays",
       {{"_main", 0, 0x10}, {"_handler", 0x10, 0x10}}, {}, "_handler", {}, {}},
      {"a global function nobody calls goes",
       {{"_main", 0, 0x10}, {"_ext", 0x10, 0x10}}, {}, "_main", {}, {"_ext"}},
      {"symbol_forbid keeps it",
       {{"_main", 0, 0x10}, {"_ext", 0x10, 0x10}}, {}, "_main", {"-symbol_forbid=_ext"}, {}},
      {"section_forbid keeps the section's code",
       {{"_main", 0, 0x10}, {"_ext", 0x10, 0x10}}, {}, "_main", {"-section_forbid=.text"}, {}},
      {"section_forbid of the file keeps its code",
       {{"_main", 0, 0x10}, {"_ext", 0x10, 0x10}}, {}, "_main", {"-section_forbid=a.o(.text)"}, {}},
      {"section_forbid of another section leaves the code",
       {{"_main", 0, 0x10}, {"_ext", 0x10, 0x10}}, {}, "_main", {"-section_forbid=.data"}, {"_ext"}},
      {"the section symbol naming the piece's start keeps only what lies there",
       {{"_main", 0, 0x10}, {"_unused", 0x10, 0x10, true}, {"_after", 0x20, 0x10, true}},
       {{0x04, ".text"}}, "_main", {}, {"_unused", "_after"}},
      {"code before the entry stays",
       {{"_first", 0, 0x10}, {"_main", 0x10, 0x10}}, {}, "_main", {}, {}},
  };
  for (auto &c : cases) {
    writeFile(dir + "/a.o", delObject(c.functions, c.calls, c.tableRef));
    std::vector<std::string> words{"-optimize=symbol_delete", "-entry=_main"};
    words.insert(words.end(), c.extra.begin(), c.extra.end());
    LinkerRun r = link("t.abs", words);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), c.expected) << c.title << "\n" << r.err;
    uint32_t text = 0;
    for (const DelFunction &f : c.functions)
      text += f.size;
    for (size_t i = 0; i < c.expected.size(); ++i)
      text -= 0x10;
    EXPECT_EQ(image("t.abs").size(".text"), text) << c.title;
  }
}

// An inline-assembler label and the function whose code defines it share one count: a
// protected label keeps its function, and the last reference to the label released frees
// the function. (The label itself is no symbol the compiler describes: it is never deleted.)
TEST_F(SymbolDelete, LabelPairMembersShareCountAndProtection) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // _f (0x10-0x1F) defines the label _lab at 0x18; _g (0x20-0x2F) is called by nobody.
  const std::vector<DelFunction> functions = {{"_main", 0, 0x10},
                                              {"_f", 0x10, 0x10, true},
                                              {"_g", 0x20, 0x10, true},
                                              {"_lab", 0x18, 0, false, 0, 2, "_f"}};
  struct {
    const char *title;
    std::vector<DelCall> calls;
    std::vector<std::string> extra;
    std::vector<std::string> expected;
    long long text;
  } cases[] = {
      {"main's call of the label keeps its function", {{0x04, "_lab"}}, {}, {"_g"}, 0x20},
      {"a label kept by symbol_forbid keeps its function", {}, {"-symbol_forbid=_lab"}, {"_g"},
       0x20},
      {"deleting the label's only caller frees the function", {{0x24, "_lab"}}, {},
       {"_g", "_f"}, 0x10},
  };
  for (auto &c : cases) {
    writeFile(dir + "/a.o", delObject(functions, c.calls, "_main"));
    std::vector<std::string> words{"-optimize=symbol_delete", "-entry=_main"};
    words.insert(words.end(), c.extra.begin(), c.extra.end());
    LinkerRun r = link("t.abs", words);
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    std::vector<std::string> names = deleted(r.err);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << c.title << "\n" << r.err;
    EXPECT_EQ(image("t.abs").size(".text"), c.text) << c.title;
  }
}

// A section-top term (VT type 141) of compiled code fixes what lies at the start of the
// named section: the data object there stays. (The term's offset, 4, keeps _spare.)
TEST_F(SymbolDelete, SectionTopTermKeepsTheSymbolAtTheSectionStart) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  const std::vector<DelFunction> functions = {{"_main", 0, 0x10}};
  struct {
    const char *title;
    uint32_t type;
    std::vector<std::string> expected;
  } cases[] = {
      {"the section's top", 141, {}},
      {"the section's size", 136, {"_table"}},
  };
  for (auto &c : cases) {
    // main + 4: the chain (section term .data + 4, 32-bit field); _table lies at .data + 0.
    std::vector<DelCall> calls = {{4, ".data", c.type, 4}, {4, "", 65}};
    writeFile(dir + "/a.o", delObject(functions, calls, "", false, delVT));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), c.expected) << c.title << "\n" << r.err;
  }
}

// A unit whose information names a symbol the link deleted (here a local undefined
// symbol, which the loader deletes) is read to its end and then left alone by the pass.
TEST_F(SymbolDelete, UnitNamingADeletedSymbolIsWithdrawn) {
  auto callDelete = [](const std::string &callee) {
    return [callee](IopInfo &i) {
      std::string e;
      iopBe(e, i.name("_main"), 4);
      iopBe(e, i.name(callee), 4);
      i.entry(0x52, e);
    };
  };
  auto gone = [](ElfBuilder &b) { b.sym("_gone", 0, 2, 0); };
  struct {
    const char *title;
    std::string callee;
    std::vector<std::string> expected;
  } cases[] = {
      {"a call-delete callee the link deleted", "_gone", {}},
      {"a live call-delete callee", "_keep", {"_unused"}},
  };
  for (auto &c : cases) {
    writeFile(dir + "/a.o", delObject(delBasic, delBasicCalls, "_main", true, DelFamily(),
                                      callDelete(c.callee), gone));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), c.expected) << c.title << "\n" << r.err;
  }
}

// Deleted code whose length is no multiple of the piece's alignment (4) leaves what
// follows aligned: the gap up to the next function goes with it, or the remainder stays as
// fill.
TEST_F(SymbolDelete, CodeAfterDeletedFunctionKeepsItsAlignment) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct {
    const char *title;
    uint32_t keepAt;
    long long newKeep, newText;
    std::string expectedGap; // the bytes between main and keep in the output
  } cases[] = {
      {"the next function follows at the boundary: the gap goes too", 0x18, 0x1010, 0x18, ""},
      {"the next function lies further on: two bytes stay", 0x20, 0x101C, 0x24,
       std::string(2, '\0') + "\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"},
  };
  for (auto &c : cases) {
    writeFile(dir + "/a.o", delObject({{"_main", 0, 0x10}, {"_unused", 0x10, 6, true}, {"_keep", c.keepAt, 8}},
                                      {{4, "_keep"}}, "_main"));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"}) << c.title;
    DelImage b = image("t.abs");
    EXPECT_EQ(b.address("_keep"), c.newKeep) << c.title;
    EXPECT_EQ(b.size(".text"), c.newText) << c.title;
    std::string text = b.contents(".text");
    ASSERT_EQ(text.size(), size_t(c.newText)) << c.title;
    EXPECT_EQ(word(text, 4), uint32_t(c.newKeep)) << c.title << ": the call follows keep";
    EXPECT_EQ(text.substr(0x10, size_t(c.newKeep - 0x1010)), c.expectedGap) << c.title;
    EXPECT_EQ(uint8_t(text[size_t(c.newKeep - 0x1000)]), c.keepAt) << c.title << ": keep's own bytes";
  }
}

// The code layout the compiler describes: an ORG gap (code that must stay at a fixed
// offset) keeps its piece whole; a 16-byte alignment gap makes a deleted run keep what
// follows on 16 bytes.
TEST_F(SymbolDelete, CompilerGapsLimitWhatDeletionMoves) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  auto gap = [](uint8_t type, uint32_t at, uint32_t skip, uint32_t value) {
    return [=](IopInfo &info) {
      std::string e;
      iopBe(e, info.name(".text"), 4);
      iopBe(e, at, 4);
      e.push_back(char(type));
      e.append(3, '\0');
      iopBe(e, at, 4);
      iopBe(e, skip, 4);
      iopBe(e, value, 4);
      e.append(4, '\0');
      info.entry(0xC6, e);
    };
  };
  struct {
    const char *title;
    std::function<void(IopInfo &)> more;
    std::vector<std::string> deleted;
    long long newKeep;
  } cases[] = {
      {"an ORG gap after the function", gap(3, 0x2C, 4, 0x30), {}, 0x1030},
      {"a 16-byte alignment gap (the gap goes with the run)", gap(2, 0x2C, 4, 16), {"_unused"}, 0x1010},
      {"no gap: only the function goes", {}, {"_unused"}, 0x1018},
  };
  for (auto &c : cases) {
    writeFile(dir + "/a.o", delObject({{"_main", 0, 0x10}, {"_unused", 0x10, 0x18, true}, {"_keep", 0x30, 8}},
                                      {{4, "_keep"}}, "_main", true, DelFamily(), c.more));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), c.deleted) << c.title << "\n" << r.err;
    DelImage b = image("t.abs");
    EXPECT_EQ(b.address("_keep"), c.newKeep) << c.title;
    EXPECT_EQ(word(b.contents(".text"), 4), uint32_t(c.newKeep)) << c.title;
  }
}

// Functions the compiler aligns by function-alignment gaps (the gap in front of each
// aligned function names it): deleted code goes whole, and each gap in front of a function
// that stays is recomputed for its new place, at the end of the function before it.
TEST_F(SymbolDelete, FunctionAlignmentGapsAreRecomputedAroundDeletedCode) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct Gap {
    uint32_t at, skip;
    std::string target; // none: an ALIGN gap to 4
  };
  auto gaps = [](std::vector<Gap> list) {
    return [=](IopInfo &info) {
      info.section(".text", 0x80); // code the compiler wrote
      for (const Gap &g : list) {
        std::string e;
        iopBe(e, info.name(".text"), 4);
        iopBe(e, g.at, 4);
        e.push_back(g.target.empty() ? 2 : 4); // ALIGN, FUNCTIONALIGN
        e.append(3, '\0');
        iopBe(e, g.at, 4);
        iopBe(e, g.skip, 4);
        iopBe(e, 4, 4);
        iopBe(e, g.target.empty() ? 0 : info.name(g.target), 4);
        info.entry(0xC6, e);
      }
    };
  };
  struct {
    const char *title;
    std::vector<DelFunction> functions;
    std::vector<Gap> gaps;
    long long newKeep, newLast, newText;
    std::string mainTail; // main's bytes from 0x10 to keep in the output
  } cases[] = {
      {"keep needs no alignment: nothing stays of unused, last's gap grows to 2 bytes",
       {{"_main", 0, 0x10}, {"_unused", 0x10, 2, true}, {"_keep", 0x12, 6}, {"_last", 0x18, 4}},
       {{0x18, 0, "_last"}}, 0x1010, 0x1018, 0x1C, ""},
      {"unused's head gap goes with it; keep's gap moves behind main and is made anew",
       {{"_main", 0, 0x12}, {"_unused", 0x14, 6, true}, {"_keep", 0x1C, 4}, {"_last", 0x20, 4}},
       {{0x12, 2, "_unused"}, {0x1A, 2, "_keep"}}, 0x1014, 0x1018, 0x1C,
       std::string("\x10\x11\0\0", 4)},
      {"keep follows unused directly: last's gap shrinks from 2 bytes to none",
       {{"_main", 0, 0x10}, {"_unused", 0x10, 6, true}, {"_keep", 0x16, 8}, {"_last", 0x20, 4}},
       {{0x1E, 2, "_last"}}, 0x1010, 0x1018, 0x1C, ""},
      {"a gap that keep's size already holds is recomputed all the same",
       {{"_main", 0, 0x10}, {"_unused", 0x10, 6, true}, {"_keep", 0x16, 10}, {"_last", 0x20, 4}},
       {{0x1E, 2, "_last"}}, 0x1010, 0x1018, 0x1C, ""},
      {"the last function goes: its head gap at the end of last goes with it",
       {{"_main", 0, 0x12}, {"_unused", 0x20, 6, true}, {"_keep", 0x14, 4}, {"_last", 0x18, 6}},
       {{0x12, 2, "_keep"}, {0x1E, 2, "_unused"}}, 0x1014, 0x1018, 0x1E, "\x10\x11\x12\x13"},
      {"an ALIGN gap inside keep, which is not recomputed: unused's last 2 bytes stay as fill",
       {{"_main", 0, 0x10}, {"_unused", 0x10, 2, true}, {"_keep", 0x12, 6}, {"_last", 0x18, 4}},
       {{0x14, 0, ""}, {0x18, 0, "_last"}}, 0x1012, 0x1018, 0x1C, std::string(2, '\0')},
  };
  for (auto &c : cases) {
    // main calls keep; last calls keep; _table holds last's address.
    uint32_t lastAt = c.functions[3].offset;
    writeFile(dir + "/a.o", delObject(c.functions, {{4, "_keep"}, {lastAt, "_keep"}}, "_last", true,
                                      DelFamily(), gaps(c.gaps)));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"}) << c.title;
    DelImage b = image("t.abs");
    EXPECT_EQ(b.address("_keep"), c.newKeep) << c.title;
    EXPECT_EQ(b.address("_last"), c.newLast) << c.title;
    EXPECT_EQ(b.size(".text"), c.newText) << c.title;
    std::string text = b.contents(".text"), data = b.contents(".data");
    ASSERT_EQ(text.size(), size_t(c.newText)) << c.title;
    EXPECT_EQ(word(text, 4), uint32_t(c.newKeep)) << c.title << ": main's call follows keep";
    EXPECT_EQ(word(text, size_t(c.newLast - 0x1000)), uint32_t(c.newKeep))
        << c.title << ": last's call follows keep";
    EXPECT_EQ(word(data, 0), uint32_t(c.newLast)) << c.title << ": the table follows last";
    EXPECT_EQ(text.substr(0x10, size_t(c.newKeep - 0x1010)), c.mainTail) << c.title;
    // Keep's own bytes follow it (its first byte is its old offset); the recomputed gap
    // between keep and last is zero fill.
    EXPECT_EQ(uint8_t(text[size_t(c.newKeep - 0x1000)]), c.functions[2].offset) << c.title;
    size_t keepEnd = std::min(size_t(c.newKeep - 0x1000) + c.functions[2].size, size_t(c.newLast - 0x1000));
    EXPECT_EQ(text.substr(keepEnd, size_t(c.newLast - 0x1000) - keepEnd),
              std::string(size_t(c.newLast - 0x1000) - keepEnd, '\0'))
        << c.title;
  }
}

// The head gap of a function whose predecessor is deleted moves behind the last function
// kept before it; there it lies at the deleted function's old start, and it is the kept
// function's node, not the deleted one's, that carries it on: the gap's item stays live.
TEST_F(SymbolDelete, AHeadGapMovedBehindTheKeptFunctionStaysLiveAfterThePass) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  auto gap = [](IopInfo &info) {
    info.section(".text", 0x80);
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, 0x1A, 4);
    e.push_back(4); // FUNCTIONALIGN
    e.append(3, '\0');
    iopBe(e, 0x1A, 4);
    iopBe(e, 2, 4);
    iopBe(e, 4, 4);
    iopBe(e, info.name("_keep"), 4);
    info.entry(0xC6, e);
  };
  writeFile(dir + "/a.o", delObject({{"_main", 0, 0x10}, {"_unused", 0x10, 0x0A, true},
                                     {"_keep", 0x1C, 4}, {"_last", 0x20, 4}},
                                    {{4, "_keep"}, {0x20, "_keep"}}, "_last", true, DelFamily(),
                                    gap));
  LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main",
                               "-investigate=OPT_SYMBOL_DELETE=100"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"});
  const std::string start = "*** starting OFFINF_QK dump ***\n";
  size_t after = r.out.find(start, r.out.find(start) + 1);
  ASSERT_NE(after, std::string::npos) << r.out;
  std::string second = r.out.substr(after);
  size_t record = second.find("        Kind    : FUNCTIONALIGN\n");
  ASSERT_NE(record, std::string::npos) << second;
  EXPECT_NE(second.find("      Offset: 10\n      Info  : 0\n      Skip  : 0\n", record),
            std::string::npos)
      << second;
  DelImage b = image("t.abs");
  EXPECT_EQ(b.address("_keep"), 0x1010);
  EXPECT_EQ(b.address("_last"), 0x1014);
  EXPECT_EQ(word(b.contents(".text"), 4), 0x1010u);
}

// VT functions the compiler aligns by instruction-alignment gaps (the gap at the end of
// the function before names the function): deleted code goes whole. With deletion on, each
// gap keeps the phase its end had: the gap in front of the function after the deleted code
// moves behind the last function kept and restores that function's phase; without one,
// the gaps of the functions that follow are recomputed at their new places. The new
// length of a gap is filled with a NOP of that length.
TEST_F(SymbolDelete, VTInstructionAlignmentGapsAreRecomputedAroundDeletedCode) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct Gap {
    uint32_t at;
    uint8_t skip, nextSize;
    std::string target;
  };
  auto gaps = [](std::vector<Gap> list) {
    return [=](IopInfo &info) {
      info.section(".text", 0x80); // code the compiler wrote
      for (const Gap &g : list) {
        std::string e;
        iopBe(e, info.name(".text"), 4);
        iopBe(e, g.at, 4);
        e.push_back(9); // INSTALIGN
        iopBe(e, g.at, 4);
        e.push_back(static_cast<char>(g.skip));
        e.push_back(static_cast<char>(g.nextSize));
        e.push_back(4); // value
        e.push_back(0);
        iopBe(e, info.name(g.target), 4);
        info.entry(0xC3, e);
      }
    };
  };
  struct {
    const char *title;
    std::vector<DelFunction> functions; // main, unused, keep, last
    std::vector<Gap> gaps;
    long long newKeep, keepSize, newLast, newText;
    std::string mainTail, keepTail; // recomputed gaps at their ends
  } cases[] = {
      {"keep's head gap moves behind main: a 2-byte NOP keeps keep and last in place",
       {{"_main", 0, 0x10}, {"_unused", 0x10, 2, true}, {"_keep", 0x12, 6}, {"_last", 0x18, 4}},
       {{0x12, 0, 2, "_keep"}, {0x17, 1, 4, "_last"}},
       0x1012,
       6,
       0x1018,
       0x1C,
       std::string("\xEF\x00", 2),
       ""},
      {"keep has no head gap: it moves by 1 and its 3-byte gap in front of last goes",
       {{"_main", 0, 0x10}, {"_unused", 0x10, 1, true}, {"_keep", 0x11, 7}, {"_last", 0x18, 4}},
       {{0x15, 3, 4, "_last"}},
       0x1010,
       4,
       0x1014,
       0x18,
       "",
       ""},
      {"unused's head gap at the end of main goes with it; keep moves by 5, its gap grows to 3",
       {{"_main", 0, 0x14}, {"_unused", 0x14, 3, true}, {"_keep", 0x17, 5}, {"_last", 0x1C, 4}},
       {{0x12, 2, 4, "_unused"}, {0x1A, 2, 4, "_last"}},
       0x1012,
       6,
       0x1018,
       0x1C,
       "",
       "\x0B\x03\x03"},
  };
  for (auto &c : cases) {
    // main calls keep; last calls keep; _table holds last's address.
    uint32_t lastAt = c.functions[3].offset;
    writeFile(dir + "/a.o", delObject(c.functions, {{4, "_keep"}, {lastAt, "_keep"}}, "_last", true,
                                      delVT, gaps(c.gaps)));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"}) << c.title << "\n" << r.err;
    DelImage b = image("t.abs");
    EXPECT_EQ(b.address("_keep"), c.newKeep) << c.title;
    EXPECT_EQ(b.address("_last"), c.newLast) << c.title;
    const ReadobjBlock *keep = b.elf.named("Symbol", "_keep");
    ASSERT_NE(keep, nullptr) << c.title;
    EXPECT_EQ(keep->number("Size"), c.keepSize) << c.title;
    EXPECT_EQ(b.size(".text"), c.newText) << c.title;
    std::string text = b.contents(".text"), data = b.contents(".data");
    ASSERT_EQ(text.size(), size_t(c.newText)) << c.title;
    EXPECT_EQ(word(text, 4), uint32_t(c.newKeep)) << c.title << ": main's call follows keep";
    EXPECT_EQ(word(text, size_t(c.newLast - 0x1000)), uint32_t(c.newKeep))
        << c.title << ": last's call follows keep";
    EXPECT_EQ(word(data, 0), uint32_t(c.newLast)) << c.title << ": the table follows last";
    // Main's code is its own up to its recomputed gap; keep's code follows, then its gap.
    size_t keepAt = size_t(c.newKeep - 0x1000), lastAt2 = size_t(c.newLast - 0x1000);
    for (size_t i = 0; i < keepAt - c.mainTail.size(); ++i) {
      if (i < 4 || i >= 16) {
        EXPECT_EQ(uint8_t(text[i]), i) << c.title << ": main's byte " << i;
      }
    }
    EXPECT_EQ(text.substr(keepAt - c.mainTail.size(), c.mainTail.size()), c.mainTail) << c.title;
    size_t code = lastAt2 - keepAt - c.keepTail.size();
    for (size_t i = 0; i < code; ++i)
      EXPECT_EQ(uint8_t(text[keepAt + i]), c.functions[2].offset + i)
          << c.title << ": keep's byte " << i;
    EXPECT_EQ(text.substr(keepAt + code, c.keepTail.size()), c.keepTail) << c.title;
  }
}

// With the functions' labels in the code items, a function's gaps run from its label to the
// next function's label: the gap of no length in front of keep's first instruction, after
// keep's label, is keep's own and grows when keep moves; last keeps its place.
TEST_F(SymbolDelete, VTGapAfterAFunctionsLabelIsRecomputedWithTheFunction) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  auto items = [](IopInfo &info) {
    info.section(".text", 0x80);
    auto label = [&](uint32_t at, const std::string &name) {
      std::string e;
      iopBe(e, info.name(".text"), 4);
      iopBe(e, at, 4);
      e.push_back(6); // LABEL
      iopBe(e, info.name(name), 4);
      e.append(8, '\0');
      info.entry(0xC3, e);
    };
    label(0, "_main");
    label(0x11, "_unused");
    label(0x14, "_keep");
    std::string e;
    iopBe(e, info.name(".text"), 4);
    iopBe(e, 0x14, 4);
    e.push_back(9); // INSTALIGN: keep's first instruction of 4 bytes
    iopBe(e, 0x14, 4);
    e.push_back(0);
    e.push_back(4);
    e.push_back(4);
    e.push_back(0);
    iopBe(e, 0, 4);
    info.entry(0xC3, e);
    label(0x1C, "_last");
  };
  writeFile(dir + "/a.o",
            delObject({{"_main", 0, 0x11}, {"_unused", 0x11, 3, true}, {"_keep", 0x14, 8},
                       {"_last", 0x1C, 4}},
                      {{4, "_keep"}, {0x1C, "_keep"}}, "_last", true, delVT, items));
  LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"}) << r.err;
  DelImage b = image("t.abs");
  EXPECT_EQ(b.address("_keep"), 0x1011);
  EXPECT_EQ(b.address("_last"), 0x101C);
  const ReadobjBlock *keep = b.elf.named("Symbol", "_keep");
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(keep->number("Size"), 11);
  std::string text = b.contents(".text");
  ASSERT_EQ(text.size(), 0x20u);
  EXPECT_EQ(word(text, 4), 0x1011u);
  EXPECT_EQ(word(text, 0x1C), 0x1011u);
  EXPECT_EQ(text.substr(0x11, 3), "\x0B\x03\x03");
  for (size_t i = 0x14; i < 0x1C; ++i)
    EXPECT_EQ(uint8_t(text[i]), i) << "keep's byte at " << i;
  EXPECT_EQ(word(b.contents(".data"), 0), 0x101Cu);
}

// VT code keeps its instructions' place modulo 8: a deleted run goes in multiples of 8
// bytes (with the gap to the next function when that makes one), the rest becomes fill
// (0x03).
TEST_F(SymbolDelete, VTDeletionKeepsCodeModuloEight) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  struct {
    const char *title;
    uint32_t unusedSize, keepAt;
    long long newKeep, newText;
  } cases[] = {
      {"4 bytes and a gap of 4 go", 4, 0x18, 0x1010, 0x18},
      {"12 bytes and a gap of 4 go", 12, 0x20, 0x1010, 0x18},
      {"4 bytes before a gap of 12 stay as fill", 4, 0x20, 0x1020, 0x28},
  };
  for (auto &c : cases) {
    writeFile(dir + "/a.o", delObject({{"_main", 0, 0x10}, {"_unused", 0x10, c.unusedSize, true},
                                       {"_keep", c.keepAt, 8}},
                                      {{4, "_keep"}}, "_main", true, delVT));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
    ASSERT_EQ(r.rc, 0) << c.title << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"}) << c.title << "\n" << r.err;
    DelImage b = image("t.abs");
    EXPECT_EQ(b.address("_keep"), c.newKeep) << c.title;
    EXPECT_EQ(b.size(".text"), c.newText) << c.title;
    std::string text = b.contents(".text");
    ASSERT_EQ(text.size(), size_t(c.newText)) << c.title;
    EXPECT_EQ(word(text, 4), uint32_t(c.newKeep)) << c.title << ": the call follows keep";
    EXPECT_EQ(uint8_t(text[size_t(c.newKeep - 0x1000)]), c.keepAt) << c.title;
    if (c.newKeep == 0x1020)
      EXPECT_EQ(text.substr(0x10, 4), std::string(4, '\x03')) << c.title;
  }
}

// Big-endian VT code: when the last piece of a section that deletion shortened is empty,
// the section ends where that piece starts (behind its alignment); in little-endian code
// it ends with the last piece that holds bytes.
TEST_F(SymbolDelete, VTBigEndianSectionEndsAtItsEmptyLastPiece) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  for (bool big : {false, true}) {
    DelFamily family = delVT;
    family.bigEndian = big;
    writeFile(dir + "/a.o", delObject({{"_main", 0, 0x10}, {"_unused", 0x10, 4, true},
                                       {"_keep", 0x18, 8}},
                                      {{4, "_keep"}}, "_main", true, family));
    // b.o: one unreferenced static function, alone in its 16-aligned piece.
    ElfBuilder other;
    other.machine = family.machine;
    other.flags = family.flags;
    other.bigEndian = big;
    uint32_t text = other.add(".text", 1, 6, std::string(16, '\x03'), 16);
    other.sym("b.c", 0, 4, 0xFFF1);
    other.sym("_gone", 0, 2, static_cast<uint16_t>(text), 0, 16);
    IopInfo info;
    info.module(family.cpuKind, "TAG-0123456789", big ? 0x85 : 0x05);
    info.functionCalls("_gone", 8, {});
    info.symbolFunction("_gone", 1);
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(other, "b.c");
    unit.sections = {{iopShstrtabOffset(other, ".text"), 0, 16}};
    unit.info = info.bytes();
    other.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}, big), 1);
    writeFile(dir + "/b.o", other.bytes());
    LinkerRun r = runLinker({"-nologo", "-input=a.o", "-input=b.o", "-start=.text,.data/1000",
                             "-output=t.abs", "-message", "-optimize=symbol_delete",
                             "-entry=_main"},
                            dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"}) << r.err;
    EXPECT_NE(r.err.find("M0560004:\"b.o\"-\"_gone\" deleted by optimization"), std::string::npos)
        << r.err;
    DelImage b = image("t.abs");
    EXPECT_EQ(b.address("_keep"), 0x1010) << big;
    EXPECT_EQ(b.size(".text"), big ? 0x20 : 0x18) << big;
  }
}

// An unreferenced data object in the middle of ".data" leaves it; the word after it keeps
// its alignment.
TEST_F(SymbolDelete, UnreferencedDataLeaves) {
  if (!haveReadobj())
    GTEST_SKIP() << "llvm-readobj-14 is not installed";
  // _table is read by main; _spare is not.
  // (.data names no entry point: a relocation naming it would freeze the section.)
  writeFile(dir + "/a.o", delObject({{"_main", 0, 0x10}}, {{0x08, "_table"}}, "", false));
  LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_spare"});
  DelImage b = image("t.abs");
  EXPECT_EQ(b.size(".data"), 4);
  EXPECT_EQ(word(b.contents(".text"), 0x08), static_cast<uint32_t>(b.address("_table")));
}

// The binary map records the deleted global objects; a unit compiled with a map keeps every
// global object that map did not list as deleted, since its code may rely on the address.
TEST_F(SymbolDelete, BinaryMapRecordsAndGuardsDeletedGlobalObjects) {
  auto mapOf = [&](const std::string &name) {
    OBMapManageBinary::Loaded map;
    EXPECT_TRUE(OBMapManageBinary::parse(readFile(dir + "/" + name), map)) << name;
    return map;
  };
  const std::vector<DelFunction> functions{{"_main", 0, 0x10}, {"_unused", 0x10, 0x10, true}};
  const std::vector<DelCall> calls{{0x08, "_table"}};
  // No map yet: the unreferenced global "_spare" goes and is recorded; the static function
  // goes too but is no global object.
  writeFile(dir + "/a.o", delObject(functions, calls, "", false));
  LinkerRun first = link("t.abs", {"-optimize=symbol_delete", "-entry=_main", "-map=del.bls"});
  ASSERT_EQ(first.rc, 0) << first.err;
  EXPECT_EQ(deleted(first.err), (std::vector<std::string>{"_unused", "_spare"}));
  EXPECT_EQ(mapOf("del.bls").deleted, std::vector<std::string>{"_spare"});
  // A map of an unoptimised link lists nothing deleted.
  LinkerRun plain = link("p.abs", {"-nooptimize", "-entry=_main", "-map=keep.bls"});
  ASSERT_EQ(plain.rc, 0) << plain.err;
  EXPECT_TRUE(mapOf("keep.bls").deleted.empty());
  struct {
    const char *map;
    std::vector<std::string> expected;
  } cases[] = {
      {"del.bls", {"_unused", "_spare"}}, // deleted last time: may go again
      {"keep.bls", {"_unused"}},          // kept last time: stays where the unit expects it
  };
  for (auto &c : cases) {
    std::string mapName = c.map;
    writeFile(dir + "/a.o", delObject(functions, calls, "", false, DelFamily(), [&](IopInfo &info) {
                // The Map-File block: the map the unit was compiled with and its stamp.
                std::string block;
                iopBe(block, info.name(mapName), 4);
                block += "20260101000000";
                info.block(0xD0, block);
              }));
    LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main", "-map=new.bls"});
    ASSERT_EQ(r.rc, 0) << c.map << "\n" << r.err;
    EXPECT_EQ(deleted(r.err), c.expected) << c.map;
    EXPECT_EQ(image("t.abs").size(".data"), c.expected.size() == 2 ? 4 : 8) << c.map;
  }
}

// A debug module beside the optimised one: its tables describe code that did not change
// but moved with the section after the deletion.
TEST_F(SymbolDelete, DebugModuleBesideDeletedCodeStaysSound) {
  if (!haveReadobj() || std::system("command -v llvm-dwarfdump-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-readobj-14 or llvm-dwarfdump-14 is not installed";
  writeFile(dir + "/a.o", delObject(delBasic, delBasicCalls, "_main"));
  DwarfModule m;
  m.functions = {{"g"}};
  writeFile(dir + "/b.o", m.object());
  LinkerRun r = link("t.abs", {"-input=b.o", "-debug", "-optimize=symbol_delete", "-entry=_main"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"});
  DelImage b = image("t.abs");
  EXPECT_EQ(b.address("_g"), 0x1030);
  std::string verify = shellWithErrors("llvm-dwarfdump-14 --verify '" + dir + "/t.abs' 2>&1");
  EXPECT_NE(verify.find("No errors."), std::string::npos) << verify;
  std::string info = shellWithErrors("llvm-dwarfdump-14 --debug-info '" + dir + "/t.abs' 2>&1");
  EXPECT_NE(info.find("(0x00001030)"), std::string::npos) << info;
}

// An assembler module with debug information (qkasm -g: line rows and address ranges
// relative to its section) placed after the code the deletion shrank: its tables follow
// its code down.
TEST_F(SymbolDelete, AssemblerDebugInformationAfterDeletedCodeMoves) {
  if (!haveReadobj() || std::system("command -v llvm-dwarfdump-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-readobj-14 or llvm-dwarfdump-14 is not installed";
  writeFile(dir + "/a.o", delObject(delBasic, delBasicCalls, "_main"));
  writeFile(dir + "/h.s", "\t.public _h\n\t.text\n_h:\n\tmov 1, r10\n\tmov 2, r11\n\tjmp [lp]\n");
  ASSERT_EQ(std::system(("cd '" + dir + "' && '" + binFolder() + "/qkasm' -g h.s >/dev/null 2>&1").c_str()), 0);
  LinkerRun r = link("t.abs", {"-input=h.obj", "-debug", "-optimize=symbol_delete", "-entry=_main"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"});
  EXPECT_EQ(image("t.abs").address("_h"), 0x1030);
  auto dump = [&](const std::string &what) {
    return shellWithErrors("llvm-dwarfdump-14 " + what + " '" + dir + "/t.abs' 2>&1");
  };
  EXPECT_NE(dump("--verify").find("No errors."), std::string::npos) << dump("--verify");
  std::string lines = dump("--debug-line");
  for (const char *row : {"0x0000000000001030      4", "0x0000000000001032      5",
                          "0x0000000000001034      6", "0x0000000000001036      6"})
    EXPECT_NE(lines.find(row), std::string::npos) << row << "\n" << lines;
  std::string info = dump("--debug-info");
  EXPECT_NE(info.find("DW_AT_low_pc\t(0x00001030)"), std::string::npos) << info;
}

} // namespace

// "OPT_SYMBOL_DELETE" 100 prints every code item of the QK500 pieces before and after the
// pass: the alignment gap behind the deleted function is live first and goes with the
// deleted run after.
TEST_F(SymbolDelete, CodeItemDumpShowsTheItemsBeforeAndAfterThePass) {
  writeFile(dir + "/a.o",
            delObject({{"_main", 0, 0x10}, {"_unused", 0x10, 0x18, true}, {"_keep", 0x30, 8}},
                      {{4, "_keep"}}, "_main", true, DelFamily(), [](IopInfo &info) {
                        std::string e;
                        iopBe(e, info.name(".text"), 4);
                        iopBe(e, 0x2C, 4);
                        e.push_back('\x02');
                        e.append(3, '\0');
                        iopBe(e, 0x2C, 4);
                        iopBe(e, 4, 4);
                        iopBe(e, 16, 4);
                        e.append(4, '\0');
                        info.entry(0xC6, e);
                      }));
  LinkerRun r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main",
                               "-investigate=OPT_SYMBOL_DELETE=100"});
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::string start = "*** starting OFFINF_QK dump ***\n";
  size_t before = r.out.find(start), after = r.out.find(start, before + 1);
  ASSERT_NE(after, std::string::npos) << r.out;
  const std::string gap = "      Kind  : GAP\n      ----OR_AL_GAP_INF Dump---\n";
  const std::string record = "        Kind    : ALIGN   \n        Value  : 00000010 \n"
                             "        Info   : 00000000 \n\n      -------------------------\n";
  std::string first = r.out.substr(before, after - before), second = r.out.substr(after);
  for (const std::string *dump : {&first, &second}) {
    EXPECT_NE(dump->find("Section : .text  \n  a.o ( "), std::string::npos) << *dump;
    EXPECT_NE(dump->find(gap), std::string::npos) << *dump;
    EXPECT_NE(dump->find(record + "      Offset: 2c\n"), std::string::npos) << *dump;
    EXPECT_NE(dump->find("Section : .data  \n"), std::string::npos) << *dump;
  }
  EXPECT_NE(first.find("      Info  : 0\n      Skip  : 4\n    ---------------------\n"),
            std::string::npos)
      << first;
  EXPECT_NE(second.find("      Info  : 1      DEL_ON\n      Skip  : 4\n"), std::string::npos)
      << second;
  r = link("t.abs", {"-optimize=symbol_delete", "-entry=_main"});
  EXPECT_EQ(r.out.find(start), std::string::npos) << r.out;
}

// "OPT_SETUP" 410 prints every relocation with its terms before the passes, 411 after the
// deletion (the call of the deleted function is gone); with 3000 no pass runs and the image
// is the one without optimisation.
TEST_F(SymbolDelete, StageDumpsShowTheRelocationsAndOptSetup3000StopsThePasses) {
  writeFile(dir + "/a.o", delObject(delBasic, {{0x10, "_keep"}, {0x24, "_keep"}}, "_main"));
  const std::vector<std::string> on{"-optimize=symbol_delete", "-entry=_main"};
  auto with = [&](const std::string &word) {
    std::vector<std::string> words = on;
    words.push_back(word);
    return words;
  };
  const std::string call = "vod_offset   = 0x00000024\n  Module Name [Sec Name] = a.o[.text]\n"
                           "  VodType(Symbol[Address], Addend)\n    0x33(_keep[0x";
  LinkerRun r = link("t.abs", with("-investigate=OPT_SETUP=410"));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find(call), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Module Name [Sec Name] = a.o[.data]\n  VodType(Symbol[Address], Addend)\n"
                       "    0x33(_main[0x"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("ex_vod_opt_Dump(tbl:0x"), std::string::npos) << r.out;
  r = link("t.abs", with("-investigate=OPT_SETUP=411"));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(deleted(r.err), std::vector<std::string>{"_unused"}) << r.err;
  EXPECT_EQ(r.out.find("vod_offset   = 0x00000024"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("vod_offset   = 0x00000010"), std::string::npos) << r.out;

  r = link("t.abs", with("-investigate=OPT_SETUP=3000"));
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(deleted(r.err), std::vector<std::string>{}) << r.err;
  LinkerRun off = link("off.abs", {"-nooptimize", "-entry=_main"});
  ASSERT_EQ(off.rc, 0) << off.err;
  EXPECT_EQ(readFile(dir + "/t.abs"), readFile(dir + "/off.abs"));
}
// -hide gives the local symbols cancel names. In an image form the information names them
// anew, so the stack information still lists the hidden static function with its calls;
// relocatable output, which would write the information with the old names, refuses it.
TEST_F(SymbolDelete, HiddenLocalsAreRenamedInTheInformationOrRefused) {
  writeFile(dir + "/a.o", delObject(delBasic, {{0x10, "_keep"}, {0x24, "_keep"}}, "_main"));
  LinkerRun r = link("t.hex", {"-hide", "-stack", "-form=hexadecimal"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string sni = readFile(dir + "/t.sni");
  ASSERT_GE(sni.size(), 36u + 6 * 12);
  auto le4 = [&](size_t at) {
    return uint32_t(uint8_t(sni[at])) | uint32_t(uint8_t(sni[at + 1])) << 8 |
           uint32_t(uint8_t(sni[at + 2])) << 16 | uint32_t(uint8_t(sni[at + 3])) << 24;
  };
  uint32_t directory = le4(8);
  uint32_t start = le4(directory + 24 + 4), size = le4(directory + 24 + 8);
  uint32_t strings = le4(directory + 60 + 4);
  // The function records in order: each names itself and counts its calls.
  std::map<std::string, uint32_t> calls;
  for (size_t f = start; f + 32 <= start + size; f += 32 + 28 * le4(f + 28))
    calls[std::string(sni.c_str() + strings + le4(f))] = le4(f + 28);
  EXPECT_EQ(calls, (std::map<std::string, uint32_t>{{"$CNCL_1", 1}, {"_keep", 0}, {"_main", 1}}));

  r = link("t.rel", {"-hide", "-form=relocate"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562212:\"hide\" cannot be specified for inter-module optimization "
                       "information in \""),
            std::string::npos)
      << r.err;
}
