// The binary map's file records, functions and statics: written from the compiler's
// optimisation records, and checked again by the next link (a moved static, a function-local
// static that appears where the functions differ).
#include "../../OT/tests/IopFixture.h"
#include "../../tests/LinkerTestSupport.h"

#include "OB/ob_b_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One unit "a.c" of the layout a build gives:
//   .text: global _main at 0, static _sub at 0x20
//   .data: global _g at 0, file static _s at 4, _main's local static _n$1 at `localAt`;
//   with `mainSecond` _main's local static _m$1 at 0xC, with `subLocal` _sub's _k$2 at 0x10
struct BmfUnit {
  uint32_t localAt = 8;
  bool mainSecond = false, subLocal = false;
  std::string mapName, stamp;
};

std::string bmfVariable(IopInfo &info, const std::string &name, bool isStatic, uint8_t access,
                        const std::string &base) {
  std::string e;
  iopBe(e, info.name(name), 4);
  iopBe(e, info.name(".data"), 4);
  e.append(8, '\0');
  iopBe(e, isStatic ? 1 : 0, 2);
  iopBe(e, 4, 2);
  e.push_back('\0');
  e.push_back(static_cast<char>(access));
  iopBe(e, info.name("a.c"), 4);
  iopBe(e, base.empty() ? 0 : info.name(base), 4);
  return e;
}

std::string bmfObject(const BmfUnit &u) {
  ElfBuilder b;
  uint32_t text = b.text(".text", 0x40);
  uint32_t data = b.add(".data", 1, 3, std::string(0x18, '\0'));
  b.sym("a.c", 0, 4, 0xFFF1);
  b.sym("_sub", 0, 2, static_cast<uint16_t>(text), 0x20, 0x20);
  b.sym("_s", 0, 1, static_cast<uint16_t>(data), 4, 4);
  b.sym("_n$1", 0, 1, static_cast<uint16_t>(data), u.localAt, 4);
  if (u.mainSecond)
    b.sym("_m$1", 0, 1, static_cast<uint16_t>(data), 0xC, 4);
  if (u.subLocal)
    b.sym("_k$2", 0, 1, static_cast<uint16_t>(data), 0x10, 4);
  b.sym("_main", 1, 2, static_cast<uint16_t>(text), 0, 0x20);
  b.sym("_g", 1, 1, static_cast<uint16_t>(data), 0, 4);
  IopInfo info;
  info.module();
  // The Module block's second name: the unit as the compiler names it.
  uint32_t unitName = info.name("a.c");
  std::string &module = info.blocks[0].second;
  for (int i = 0; i < 4; ++i)
    module[28 + i] = static_cast<char>(unitName >> (24 - 8 * i));
  info.symbolFunction("_main", 0);
  info.symbolFunction("_sub", 1);
  std::string vars = bmfVariable(info, "_g", false, 0, "") + bmfVariable(info, "_s", true, 0, "") +
                     bmfVariable(info, "_n$1", true, 2, "_main");
  if (u.mainSecond)
    vars += bmfVariable(info, "_m$1", true, 2, "_main");
  if (u.subLocal)
    vars += bmfVariable(info, "_k$2", true, 2, "_sub");
  info.entry(0x45, vars);
  if (!u.mapName.empty()) {
    std::string block;
    iopBe(block, info.name(u.mapName), 4);
    block += u.stamp.substr(0, 14);
    info.block(0xD0, block);
  }
  IopUnitEntry unit;
  unit.unitName = iopStrtabOffset(b, "a.c");
  unit.sections = {{iopShstrtabOffset(b, ".text"), 0, 0x40}, {iopShstrtabOffset(b, ".data"), 0, 0x18}};
  unit.info = info.bytes();
  b.add("$iop", 0x80000000u, 0, iopSectionBytes({unit}), 1);
  return b.bytes();
}

struct BinaryMapFunctions : ::testing::Test {
  std::string dir = makeTempFolder();
  LinkerRun link(const BmfUnit &u, std::vector<std::string> words = {"-map=t.bls"}) {
    writeFile(dir + "/a.o", bmfObject(u));
    words.insert(words.begin(), {"-nologo", "-input=a.o", "-output=t.abs", "-start=.text/1000,.data/2000"});
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
};

TEST_F(BinaryMapFunctions, FileRecordsFunctionsAndStaticsAreWritten) {
  LinkerRun r = link({});
  ASSERT_EQ(r.rc, 0) << r.err;
  OBMapManageBinary::Loaded map;
  ASSERT_TRUE(OBMapManageBinary::parse(readFile(dir + "/t.bls"), map));
  ASSERT_EQ(map.sections.size(), 2u);
  uint32_t text = map.sections[0].name == ".text" ? 1 : 2, data = 3 - text;
  // Globals by section number, then value; functions among them.
  std::vector<std::string> globals;
  for (const auto &g : map.globals)
    if (g.name.compare(0, 2, "__") != 0) // the linker's section start and end symbols
      globals.push_back(g.name + "@" + std::to_string(g.value) + "/" + std::to_string(g.section));
  std::vector<std::string> expected{"_main@4096/" + std::to_string(text), "_g@8192/" + std::to_string(data)};
  if (text == 2)
    std::swap(expected[0], expected[1]);
  EXPECT_EQ(globals, expected);
  ASSERT_EQ(map.files.size(), 1u);
  const auto &file = map.files[0];
  EXPECT_EQ(file.name, "a.c");
  std::vector<std::string> statics;
  for (const auto &s : file.statics)
    statics.push_back(s.name + "@" + std::to_string(s.value));
  // The static function and the file static, sorted; the local static is the function's.
  std::vector<std::string> expectedStatics{"_sub@4128", "_s@8196"};
  if (text == 2)
    std::swap(expectedStatics[0], expectedStatics[1]);
  EXPECT_EQ(statics, expectedStatics);
  EXPECT_EQ(file.functionNames, (std::vector<std::string>{"_main", "_sub"}));
  ASSERT_EQ(map.functions.size(), 2u);
  ASSERT_EQ(map.functions[0].locals.size(), 1u);
  EXPECT_EQ(map.functions[0].locals[0].name, "_n$1");
  EXPECT_EQ(map.functions[0].locals[0].value, 0x2008u);
  EXPECT_TRUE(map.functions[1].locals.empty());
  EXPECT_TRUE(map.hasDeleted);
  EXPECT_TRUE(map.deleted.empty());
}

TEST_F(BinaryMapFunctions, NextLinkChecksStaticsAndFunctionOrder) {
  BmfUnit first;
  first.mainSecond = true;
  ASSERT_EQ(link(first).rc, 0);
  std::string map = readFile(dir + "/t.bls");
  std::string stamp = map.substr(22, 14);
  struct Case {
    const char *what;
    BmfUnit unit;
    const char *message; // null: the layout holds
  } cases[] = {
      {"same layout", {8, true, false, "t.bls", stamp}, nullptr},
      // The statics pair by position in address order: _m$1 now comes first.
      {"function-local static moved", {0x14, true, false, "t.bls", stamp},
       "E0562410:Address value specified by map file differs from one after linkage as to \"_m$1\""},
      // _main lost a static: the next function's new static is taken for a change of order.
      {"new local static after a function that lost one", {8, false, true, "t.bls", stamp},
       "E0562416:Order of functions specified by map file differs from one after linkage as to "
       "\"_main\""},
  };
  for (const Case &c : cases) {
    writeFile(dir + "/t.bls", map);
    LinkerRun r = link(c.unit);
    if (!c.message) {
      EXPECT_EQ(r.rc, 0) << c.what << "\n" << r.err;
      EXPECT_EQ(readFile(dir + "/t.bls").substr(22, 14), stamp) << c.what;
      continue;
    }
    EXPECT_EQ(r.rc, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_EQ(readFile(dir + "/t.bld"), "a.o\n") << c.what;
  }
}

} // namespace
