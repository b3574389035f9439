// The optimisation information that relocatable output writes again follows the link's
// renames and the section groups the loader dropped.
#include "IopFixture.h"

#include "../../tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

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
std::string iopRwGroupObject(const std::string &unitName, const std::string &mainName) {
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
