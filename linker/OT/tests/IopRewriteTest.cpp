// The optimisation information that relocatable output writes again follows the link's
// renames and the section groups the loader dropped.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include "OB/OBModule.h"
#include "OT/in_iopedit.h"

#include <functional>
#include <map>

namespace {
uint32_t iopRwBe4(const std::string &s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint8_t(s[at + 3]);
}

// One unit's information as a writer reads it back: its blocks by id.
struct IopRwInfo {
  std::map<uint8_t, std::string> blocks;
  uint32_t count = 0;
  std::string name(uint32_t index) const {
    const std::string &s = blocks.at(0x01);
    return index < s.size() ? std::string(s.c_str() + index) : "<outside>";
  }
};

// The information of the n-th unit in the bytes of an output file (found by its magic).
bool iopRwRead(const std::string &file, int n, IopRwInfo &out) {
  size_t at = std::string::npos;
  for (int i = 0; i <= n; ++i) {
    at = file.find(std::string("\x7FOPT", 4), at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos)
      return false;
  }
  std::string info = file.substr(at);
  if (info.size() < 16)
    return false;
  uint32_t entrySize = (uint8_t(info[6]) << 8) | uint8_t(info[7]);
  uint32_t directory = iopRwBe4(info, 8);
  out.count = iopRwBe4(info, 12);
  for (uint32_t k = 0; k < out.count; ++k) {
    size_t e = directory + size_t(k) * entrySize;
    if (e + 10 > info.size() || uint8_t(info[e]) != 0xFF)
      return false;
    uint32_t offset = iopRwBe4(info, e + 2), size = iopRwBe4(info, e + 6);
    if (offset + size_t(size) > info.size())
      return false;
    out.blocks[uint8_t(info[e + 1])] = info.substr(offset, size);
  }
  return out.blocks.count(0x01) != 0;
}
} // namespace

// A renamed global symbol: the new name is appended to the String block, the fields that
// named the old one name it, and the old name's characters are cleared.
TEST(IopRewrite, RenamedSymbolsAreRenamedInTheRelocatableOutputsInformation) {
  std::string dir = makeTempFolder();
  ElfBuilder b;
  uint32_t text = b.text(".text", 0x40);
  b.sym("a.c", 0, 4, 0xFFF1);
  b.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x20);
  b.sym("_sub", 1, 2, static_cast<uint16_t>(text), 0x20, 0x20);
  IopInfo info;
  info.module();
  info.functionCalls("_main", 0x20, {{"_sub", 0x10, 8}});
  info.functionCalls("_sub", 8, {});
  info.symbolFunction("_main", 0);
  info.symbolFunction("_sub", 0);
  uint32_t oldIndex = info.name("_sub");
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "a.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x40}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  writeFile(dir + "/a.o", b.bytes());

  IopRwInfo before;
  ASSERT_TRUE(iopRwRead(info.bytes(), 0, before));
  LinkerRun r = runLinker({"-nologo", "-input=a.o", "-form=relocate", "-output=r.vod",
                           "-rename=_sub=_renamed_sub"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  IopRwInfo after;
  std::string rel = readFile(dir + "/r.vod");
  ASSERT_TRUE(iopRwRead(rel, 0, after)) << "the output carries the information " << rel.size() << " " << rel.find("OPT") << r.out;
  const std::string &strings = after.blocks[0x01];
  ASSERT_EQ(strings.size(), before.blocks[0x01].size() + 13);
  EXPECT_EQ(strings.substr(before.blocks[0x01].size()), std::string("_renamed_sub\0", 13));
  EXPECT_EQ(strings.substr(oldIndex, 5), std::string(5, '\0')) << "the old name is cleared";
  uint32_t newIndex = static_cast<uint32_t>(before.blocks[0x01].size());
  // Function-Call 2: main's call and sub's entry name the new name.
  const std::string &calls = after.blocks[0x55];
  ASSERT_EQ(calls.size(), before.blocks[0x55].size());
  EXPECT_EQ(after.name(iopRwBe4(calls, 0)), "_main");
  EXPECT_EQ(iopRwBe4(calls, 20 + 20), newIndex);
  EXPECT_EQ(iopRwBe4(calls, 20 + 24), newIndex) << "the second entry's caller";
  EXPECT_EQ(after.name(iopRwBe4(calls, 20 + 24 + 4)), ".text") << "section fields stay";
  // Symbol Function: the second entry's fn.
  EXPECT_EQ(iopRwBe4(after.blocks[0x43], 21), newIndex);
  EXPECT_EQ(after.name(iopRwBe4(after.blocks[0x43], 0)), "_main");
  // Every other block is unchanged.
  for (const auto &block : before.blocks)
    if (block.first != 0x01 && block.first != 0x55 && block.first != 0x43) {
      EXPECT_EQ(after.blocks[block.first], block.second) << int(block.first);
    }

  // Our reader takes the rewritten copy: the stack information names the new name.
  r = runLinker({"-nologo", "-input=r.vod", "-output=t.abs", "-stack", "-start=.text/1000"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string sni = readFile(dir + "/t.sni");
  EXPECT_NE(sni.find(std::string("_renamed_sub\0", 13)), std::string::npos);
  EXPECT_EQ(sni.find(std::string("\0_sub\0", 6)), std::string::npos);

  // A name the information does not hold leaves it as it was.
  r = runLinker({"-nologo", "-input=a.o", "-form=relocate", "-output=s.vod", "-rename=_main=_m2"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  IopRwInfo main;
  ASSERT_TRUE(iopRwRead(readFile(dir + "/s.vod"), 0, main));
  EXPECT_EQ(main.name(iopRwBe4(main.blocks[0x55], 0)), "_m2");
}

namespace {
// An object whose function _inl sits in a COMDAT group ".text._inl" and is called by its
// own main; its information describes both functions.
// `order` 1 or 2 adds an Endian entry declaring ".text._inl" little- or big-endian.
std::string iopRwGroupObject(const std::string &unitName, const std::string &mainName,
                             uint8_t order = 0) {
  ElfBuilder b;
  uint32_t text = b.text(".text", 0x10);
  uint32_t inl = b.add(".text._inl", 1, 6 | 0x200, std::string(0x10, '\0'), 2);
  b.addSectionSymbols();
  b.sym(unitName, 0, 4, 0xFFF1);
  b.sym(mainName, 1, 2, static_cast<uint16_t>(text), 0, 0x10);
  uint32_t signature = b.sym("_inl", 1, 2, static_cast<uint16_t>(inl), 0, 0x10);
  b.group(signature, {inl});
  IopInfo info;
  info.module();
  info.functionCalls(mainName, 8, {{"_inl", 4, 8}});
  info.callSection = ".text._inl";
  info.functionCalls("_inl", 4, {});
  info.symbolFunction(mainName, 0);
  info.symbolFunction("_inl", 0);
  if (order) {
    std::string e;
    iopBe(e, info.name(".text._inl"), 4);
    iopBe(e, 0, 4);
    iopBe(e, 0, 4);
    e.push_back(static_cast<char>(order));
    info.entry(0x32, e);
  }
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, unitName);
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x10},
                   {iopShstrtabOffset(b, ".text._inl"), 0, 0x10}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}
} // namespace

// The second object's group is dropped: its entries for _inl leave its information, and its
// call of _inl becomes a call of an external reference.
TEST(IopRewrite, EntriesOfADroppedGroupLeaveTheInformation) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/x.o", iopRwGroupObject("x.c", "_xmain"));
  writeFile(dir + "/y.o", iopRwGroupObject("y.c", "_ymain"));
  LinkerRun r = runLinker({"-nologo", "-input=x.o", "-input=y.o", "-form=relocate", "-output=r.vod"},
                          dir);
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string file = readFile(dir + "/r.vod");
  IopRwInfo x, y;
  ASSERT_TRUE(iopRwRead(file, 0, x));
  ASSERT_TRUE(iopRwRead(file, 1, y));
  // The first object keeps everything: two callers, two functions.
  EXPECT_EQ(x.blocks[0x55].size(), 20u + 24 + 20);
  EXPECT_EQ(x.blocks[0x43].size(), 42u);
  EXPECT_EQ(iopRwBe4(x.blocks[0x55], 20) >> 16, 0u) << "its call keeps its flags";
  // The second keeps its main, whose call now goes to a reference.
  ASSERT_EQ(y.blocks[0x55].size(), 20u + 24) << "the entry of _inl is gone";
  EXPECT_EQ(y.name(iopRwBe4(y.blocks[0x55], 0)), "_ymain");
  EXPECT_EQ(iopRwBe4(y.blocks[0x55], 20) >> 16, 0x2000u);
  ASSERT_EQ(y.blocks[0x43].size(), 21u);
  EXPECT_EQ(y.name(iopRwBe4(y.blocks[0x43], 0)), "_ymain");
  EXPECT_EQ(y.count, x.count) << "no block was emptied";

  // The optimised absolute link of the two reads the rewritten information.
  r = runLinker({"-nologo", "-input=x.o", "-input=y.o", "-output=t.abs", "-stack",
                 "-start=.text,.text._inl/1000"},
                dir);
  ASSERT_EQ(r.rc, 0) << r.err;
}

// The information of a dropped group is gone before the load-time blocks are read: the
// byte order that the second object declares for its dropped copy does not conflict.
TEST(IopRewrite, LoadTimeBlocksAreReadAfterTheDroppedGroupLeft) {
  std::string dir = makeTempFolder();
  writeFile(dir + "/x.o", iopRwGroupObject("x.c", "_xmain", 1));
  writeFile(dir + "/y.o", iopRwGroupObject("y.c", "_ymain", 2));
  LinkerRun r = runLinker({"-nologo", "-input=x.o", "-input=y.o", "-output=t.abs",
                           "-start=.text,.text._inl/1000"},
                          dir);
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("3111"), std::string::npos) << r.err;
}

namespace {
// A module holding one unit with that information, rewritten by `edit`; the unit's
// information afterwards (the module's image must carry the same bytes).
std::string iopRwEdit(const IopInfo &info, const std::function<void(OBModule &)> &edit) {
  OBModule module("u.o");
  IopUnitEntry entry;
  entry.info = info.bytes();
  std::string image = iopSectionBytes({entry});
  module.md_iopImage.assign(image.begin(), image.end());
  OTUnit unit;
  unit.name = "u.c";
  unit.optimizeKind = 1;
  unit.info.assign(entry.info.begin(), entry.info.end());
  module.md_iopUnits.push_back(unit);
  edit(module);
  std::string after(module.md_iopUnits[0].info.begin(), module.md_iopUnits[0].info.end());
  std::string written(module.md_iopImage.begin(), module.md_iopImage.end());
  EXPECT_EQ(written.substr(12), after) << "the image follows the unit";
  uint32_t entrySize = uint8_t(written[0]) | (uint8_t(written[1]) << 8) |
                       (uint8_t(written[2]) << 16) | (uint32_t(uint8_t(written[3])) << 24);
  EXPECT_EQ(entrySize, written.size()) << "the entry size (little-endian) follows";
  return after;
}

std::string iopRwJumpTable(IopInfo &info, const std::vector<std::string> &targets) {
  std::string e;
  iopBe(e, info.name(".text"), 4);
  iopBe(e, static_cast<uint32_t>(targets.size()), 4);
  for (const std::string &t : targets) {
    iopBe(e, 0, 4);
    iopBe(e, 0, 4);
    iopBe(e, info.name(t), 4);
  }
  return e;
}
} // namespace

TEST(IopRewrite, RenameModesAndBlockMoves) {
  IopInfo info;
  info.module();
  info.functionCalls("_f", 4, {{".text", 0, 0}}); // a callee named like the section
  info.symbolFunction("_f", 0);
  IopRwInfo before;
  ASSERT_TRUE(iopRwRead(info.bytes(), 0, before));
  uint32_t text = info.name(".text"), size = static_cast<uint32_t>(before.blocks[0x01].size());
  // Mode 0: section fields only; the symbol field sharing the string stays, and so does the
  // old string.
  std::string out = iopRwEdit(info, [](OBModule &m) { in_IOP_REN_Control(&m, ".text", "P", 0); });
  IopRwInfo a;
  ASSERT_TRUE(iopRwRead(out, 0, a));
  EXPECT_EQ(a.blocks[0x01].size(), size + 2u);
  EXPECT_EQ(iopRwBe4(a.blocks[0x55], 4), size) << "the caller's section";
  EXPECT_EQ(iopRwBe4(a.blocks[0x55], 20 + 20), text) << "the callee keeps the old string";
  EXPECT_EQ(iopRwBe4(a.blocks[0x43], 4), size);
  EXPECT_EQ(a.name(text), ".text");
  // Mode 1: symbol fields only; the old string is cleared, so the section fields that shared
  // it name an empty string.
  out = iopRwEdit(info, [](OBModule &m) { in_IOP_REN_Control(&m, ".text", "Q", 1); });
  IopRwInfo b;
  ASSERT_TRUE(iopRwRead(out, 0, b));
  EXPECT_EQ(iopRwBe4(b.blocks[0x55], 20 + 20), size);
  EXPECT_EQ(iopRwBe4(b.blocks[0x55], 4), text);
  EXPECT_EQ(b.name(text), "");
  // A name no field of the mode names, and a name the String block lacks: no change.
  for (auto edit : {std::function<void(OBModule &)>([](OBModule &m) { in_IOP_REN_Control(&m, "_f", "g", 0); }),
                    std::function<void(OBModule &)>([](OBModule &m) { in_IOP_REN_Control(&m, "_nix", "g", 1); }),
                    std::function<void(OBModule &)>([](OBModule &m) { in_IOP_REN_Control(&m, "_f", "g", 2); })})
    EXPECT_EQ(iopRwEdit(info, edit), info.bytes());
}

// A section rename carries the unit's share of the section and the code-layout label
// records that name the section's start by its name (as the assembler writes them); the
// other symbol fields that share the string keep it.
TEST(IopRewrite, SectionRenameCarriesTheUnitsShareAndItsStartLabels) {
  IopInfo info;
  info.module();
  info.functionCalls("_f", 4, {{".text", 0, 0}}); // a callee named like the section
  std::string label;
  iopBe(label, info.name(".text"), 4); // sect
  iopBe(label, 0, 4);                  // offset
  label += std::string("\x01\0\0\0", 4); // type 1: a label
  iopBe(label, info.name(".text"), 4); // the label's name
  label += std::string(12, '\0');
  info.entry(0xC6, label);
  uint32_t text = info.name(".text");
  IopRwInfo before;
  ASSERT_TRUE(iopRwRead(info.bytes(), 0, before));
  uint32_t size = static_cast<uint32_t>(before.blocks[0x01].size());
  std::vector<OTUnit::Contribution> shares;
  std::string out = iopRwEdit(info, [&](OBModule &m) {
    m.md_iopUnits[0].sections = {{".text", 0, 0x10}, {".data", 0, 4}};
    in_IOP_REN_Control(&m, ".text", "P", 0);
    shares = m.md_iopUnits[0].sections;
  });
  IopRwInfo a;
  ASSERT_TRUE(iopRwRead(out, 0, a));
  ASSERT_EQ(a.blocks[0xC6].size(), 28u);
  EXPECT_EQ(iopRwBe4(a.blocks[0xC6], 0), size) << "the record's section";
  EXPECT_EQ(iopRwBe4(a.blocks[0xC6], 12), size) << "the label of the section's start";
  EXPECT_EQ(a.name(size), "P");
  EXPECT_EQ(iopRwBe4(a.blocks[0x55], 20 + 20), text) << "the callee keeps the old string";
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0].section, "P");
  EXPECT_EQ(shares[0].size, 0x10u);
  EXPECT_EQ(shares[1].section, ".data");
}

TEST(IopRewrite, ExcludedNamesRemoveEntriesItemsAndEmptiedBlocks) {
  IopInfo info;
  info.module();
  info.functionCalls("_f", 4, {{"_gone", 4, 8}, {"_gone", 8, 8, 0x1000}, {"_keep", 12, 8}});
  info.symbolFunction("_f", 0);
  info.symbolFunction("_gone", 0);
  info.stackSize("_gone", 8);
  info.entry(0x33, iopRwJumpTable(info, {"_keep", "_gone", "_keep"}) +
                       iopRwJumpTable(info, {"_gone", "_gone"}));
  IopRwInfo before;
  ASSERT_TRUE(iopRwRead(info.bytes(), 0, before));
  std::string out = iopRwEdit(info, [](OBModule &m) {
    m.groups().comdatMaps[2]["_gone"] = 1;
    in_IOP_DEL_Control(&m);
  });
  IopRwInfo after;
  ASSERT_TRUE(iopRwRead(out, 0, after));
  EXPECT_EQ(out.size(), info.bytes().size()) << "the information keeps its size";
  // Symbol Function: one entry left. Stack-Size: emptied and dropped from the directory.
  ASSERT_EQ(after.blocks[0x43].size(), 21u);
  EXPECT_EQ(after.name(iopRwBe4(after.blocks[0x43], 0)), "_f");
  EXPECT_EQ(after.blocks.count(0x53), 0u);
  EXPECT_EQ(after.count, before.count - 1);
  // Jump tables: the first keeps two items, the second goes with its head.
  ASSERT_EQ(after.blocks[0x33].size(), 8u + 2 * 12);
  EXPECT_EQ(iopRwBe4(after.blocks[0x33], 4), 2u);
  EXPECT_EQ(after.name(iopRwBe4(after.blocks[0x33], 8 + 8)), "_keep");
  EXPECT_EQ(after.name(iopRwBe4(after.blocks[0x33], 20 + 8)), "_keep");
  // Function-Call 2: the call of the excluded global gets the reference bit; a static
  // callee's call and other callees' calls keep theirs.
  const std::string &calls = after.blocks[0x55];
  ASSERT_EQ(calls.size(), 20u + 3 * 24);
  EXPECT_EQ(iopRwBe4(calls, 20) >> 16, 0x2000u);
  EXPECT_EQ(iopRwBe4(calls, 44) >> 16, 0x1000u);
  EXPECT_EQ(iopRwBe4(calls, 68) >> 16, 0u);
  // Nothing excluded: nothing changes.
  EXPECT_EQ(iopRwEdit(info, [](OBModule &m) {
              m.groups().comdatMaps[2]["_other"] = 1;
              in_IOP_DEL_Control(&m);
            }), info.bytes());
}

// Damaged information met by the rename rewriting ends the link with the internal error
// that names the damage, never a crash or a half-written output.
TEST(IopRewrite, DamagedInformationStopsTheRenameWithAnInternalError) {
  std::string dir = makeTempFolder();
  auto object = [](const std::function<void(IopInfo &)> &edit) {
    ElfBuilder b;
    uint32_t text = b.text(".text", 0x10);
    b.sym("d.c", 0, 4, 0xFFF1);
    b.sym("_f", 1, 2, static_cast<uint16_t>(text), 0, 0x10);
    IopInfo info;
    info.module();
    info.functionCalls("_f", 4, {});
    edit(info);
    IopUnitEntry unit;
    unit.unitName = iopStrtabOffset(b, "d.c");
    unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x10}};
    unit.info = info.bytes();
    b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
    return b.bytes();
  };
  struct {
    const char *title;
    std::function<void(IopInfo &)> edit;
    std::string message;
  } cases[] = {
      {"a call count past the block", [](IopInfo &i) { i.blocks[1].second[19] = '\x7F'; },
       "(8853) \"File:in_iopedit.cpp Line:"},
      {"an unbounded call count",
       [](IopInfo &i) { i.blocks[1].second.replace(16, 4, std::string(4, '\xFF')); },
       "IOP: Illegal Function-Call Addition Information2 :: Buffer Pointer Overflow!\" / \"d.c\""},
      {"a Symbol Function entry cut short", [](IopInfo &i) { i.block(0x43, std::string(20, '\0')); },
       "IOP: Illegal Symbol Function Addition Information :: Buffer Pointer Overflow!"},
      {"a Module block of 20 bytes", [](IopInfo &i) { i.blocks[0].second.resize(20); },
       "(8856)"},
      {"an unknown CPU kind", [](IopInfo &i) { i.blocks[0].second[15] = 0x01; }, "(8857)"},
  };
  for (const auto &c : cases) {
    writeFile(dir + "/d.o", object(c.edit));
    std::remove((dir + "/r.vod").c_str());
    LinkerRun r = runLinker({"-nologo", "-input=d.o", "-form=relocate", "-output=r.vod",
                             "-rename=_f=_g"},
                            dir);
    EXPECT_EQ(r.rc, 1) << c.title << "\n" << r.err;
    EXPECT_NE(r.err.find("C0564000:Internal error : "), std::string::npos) << c.title << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.title << "\n" << r.err;
    EXPECT_FALSE(exists(dir + "/r.vod")) << c.title;
  }
}
