// The binary map end to end: written with -map, read back by the next link through the
// Map-File block of the units' optimisation information, a moved variable reported with
// the recompile list, and maps that do not hold together refused.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"

#include "OB/ob_b_map.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

uint32_t be32(const std::string &b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

void be(std::string &s, uint32_t v, int bytes = 4) {
  for (int i = bytes - 1; i >= 0; --i)
    s.push_back(static_cast<char>(v >> (8 * i)));
}

void le(std::string &s, uint32_t v, int bytes = 4) {
  for (int i = 0; i < bytes; ++i)
    s.push_back(static_cast<char>(v >> (8 * i)));
}

// One unit's "$iop": a String block and a Map-File block naming the map and its stamp.
std::string iopNamingMap(const std::string &map, const std::string &stamp) {
  std::string strings = std::string(1, '\0') + map + '\0';
  std::string info("\x7F" "OPT\x04\x01", 6);
  be(info, 10, 2);
  be(info, 16); // directory right after the header
  be(info, 2);
  uint32_t stringAt = 16 + 20, mapAt = stringAt + static_cast<uint32_t>(strings.size());
  info.append("\xFF\x01", 2);
  be(info, stringAt);
  be(info, static_cast<uint32_t>(strings.size()));
  info.append("\xFF\xD0", 2);
  be(info, mapAt);
  be(info, 18);
  info.append(strings);
  be(info, 1);
  info.append(stamp.substr(0, 14));
  std::string unit;
  le(unit, 12 + static_cast<uint32_t>(info.size()));
  le(unit, 0);
  le(unit, 1, 2);
  le(unit, 0, 2);
  return unit + info;
}

// Globals _x and _y (4 bytes each, in this order or the other) in ".data".
std::string object(bool swapped, const std::string &iop = "") {
  ElfBuilder b;
  uint32_t d = b.add(".data", 1, 3, std::string(8, '\0'));
  b.addSectionSymbols();
  if (!iop.empty())
    b.add("$iop", 0x80000000u, 0, iop, 1);
  b.sym("_x", 1, 1, static_cast<uint16_t>(d), swapped ? 4 : 0, 4);
  b.sym("_y", 1, 1, static_cast<uint16_t>(d), swapped ? 0 : 4, 4);
  return b.bytes();
}

class BinaryMap : public ::testing::Test {
protected:
  void SetUp() override { dir = makeTempFolder(); }
  LinkerRun link(const std::string &object, std::vector<std::string> words = {}) {
    words.insert(words.begin(), {"-nologo", "-input=" + object, "-output=t.abs", "-start=.data/2000"});
    return runLinker(words, dir, {"TZ=UTC", "LC_ALL=C"});
  }
  std::string dir;
};

TEST_F(BinaryMap, WrittenCheckedAndRecompileListGiven) {
  writeFile(dir + "/a.o", object(false));
  LinkerRun r = link("a.o", {"-map"});
  ASSERT_EQ(r.rc, 0) << r.err;
  std::string map = readFile(dir + "/t.bls");
  ASSERT_GT(map.size(), 60u);
  EXPECT_EQ(map.substr(0, 8), std::string("\x7F" "MAP\x01\x04\x00\x00", 8));
  EXPECT_EQ(map.substr(22, 14), map.substr(8, 14)); // no earlier map
  // The directory: four records, kinds 1, 2, 3 and 5, the global count at 44.
  size_t end = map.size();
  EXPECT_EQ(be32(map, end - 4), 4u);
  EXPECT_EQ(be32(map, end - 36), 1u);
  EXPECT_EQ(be32(map, end - 32), 44u);
  EXPECT_EQ(be32(map, end - 28), 2u);
  EXPECT_EQ(be32(map, end - 24), 48 + 12 * be32(map, 44));
  EXPECT_EQ(be32(map, end - 20), 3u);
  EXPECT_EQ(be32(map, end - 12), 5u);
  // The map reads back: _x at 0x2000 and _y at 0x2004 in section 1, ".data".
  OBMapManageBinary::Loaded loaded;
  ASSERT_TRUE(OBMapManageBinary::parse(map, loaded));
  ASSERT_EQ(loaded.sections.size(), 1u);
  EXPECT_EQ(loaded.sections[0].name, ".data");
  EXPECT_EQ(loaded.sections[0].address, 0x2000u);
  EXPECT_EQ(loaded.sections[0].attributes, 3u);
  bool x = false, y = false;
  for (const auto &g : loaded.globals) {
    x = x || (g.name == "_x" && g.value == 0x2000 && g.section == 1);
    y = y || (g.name == "_y" && g.value == 0x2004 && g.section == 1);
  }
  EXPECT_TRUE(x && y);

  // Compiled with that map, laid out the same: no message, and the base stamp stays.
  std::string stamp = map.substr(22, 14);
  writeFile(dir + "/b.o", object(false, iopNamingMap("t.bls", stamp)));
  r = link("b.o", {"-map=t.bls"});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readFile(dir + "/t.bls").substr(22, 14), stamp);

  // The variables change places: the first difference is reported, the object listed for
  // recompilation, and the new map starts a new base.
  writeFile(dir + "/c.o", object(true, iopNamingMap("t.bls", stamp)));
  r = link("c.o", {"-map=t.bls"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("E0562410:Address value specified by map file differs from one after "
                       "linkage as to \"_y\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(dir + "/t.bld"), "c.o\n");
  std::string after = readFile(dir + "/t.bls");
  EXPECT_EQ(after.substr(22, 14), after.substr(8, 14));
}

TEST_F(BinaryMap, MapsThatCannotBeUsed) {
  writeFile(dir + "/a.o", object(false));
  ASSERT_EQ(link("a.o", {"-map"}).rc, 0);
  std::string map = readFile(dir + "/t.bls");
  std::string stamp = map.substr(22, 14);
  std::string old = map;
  old[5] = 3;
  writeFile(dir + "/v3.bls", old);
  std::string cut = map.substr(0, 47);
  writeFile(dir + "/cut.bls", cut);
  std::string wild = map;
  wild[40] = '\x7F'; // the section block far past the end
  writeFile(dir + "/wild.bls", wild);
  struct Case {
    const char *map, *message;
  } cases[] = {
      {"v3.bls", "E0562417:Map file is not the newest version : \"v3.bls\""},
      {"cut.bls", "E0562415:Illegal map file : \"cut.bls\""},
      {"wild.bls", "E0562415:Illegal map file : \"wild.bls\""},
      {"none.bls", "E0562412:Cannot open file : \"none.bls\""},
  };
  for (const Case &c : cases) {
    writeFile(dir + "/u.o", object(false, iopNamingMap(c.map, stamp)));
    LinkerRun r = link("u.o");
    EXPECT_EQ(r.rc, 1) << c.map;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.map << "\n" << r.err;
  }
  // A map named with a folder that does not exist is found under its file name here;
  // without the option no new map is written.
  writeFile(dir + "/u.o", object(false, iopNamingMap("/no/such/folder/t.bls", stamp)));
  std::remove((dir + "/t.bls").c_str());
  writeFile(dir + "/t.bls", map);
  LinkerRun r = link("u.o");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(readFile(dir + "/t.bls"), map);
}

// Mutated maps are read without reading outside them.
TEST(BinaryMapReader, MutatedMaps) {
  std::string map("\x7F" "MAP\x01\x04\x00\x00", 8);
  map.append(28, '1');
  // A header with one global and no files, one section, strings, two empty blocks, directory.
  be(map, 0); // string block, below
  be(map, 64);
  be(map, 1);
  be(map, 0);
  be(map, 0x2000);
  be(map, 1);
  be(map, 0);
  be(map, 1); // one section at 64
  be(map, 3);
  be(map, 0x2000);
  map.append("\x00\x03\x00\x00", 4);
  uint32_t strings = static_cast<uint32_t>(map.size());
  for (int i = 0; i < 4; ++i)
    map[36 + i] = static_cast<char>(strings >> (24 - 8 * i));
  be(map, 9);
  map.append("_x\0.data\0", 9);
  be(map, 0);
  be(map, 0);
  be(map, 0);
  OBMapManageBinary::Loaded loaded;
  ASSERT_TRUE(OBMapManageBinary::parse(map, loaded));
  EXPECT_EQ(loaded.globals.at(0).name, "_x");
  EXPECT_EQ(loaded.sections.at(0).name, ".data");
  uint32_t seed = 7;
  for (int round = 0; round < 3000; ++round) {
    std::string m = map;
    for (int e = 0; e < 3; ++e) {
      seed = seed * 1103515245 + 12345;
      m[(seed >> 8) % m.size()] = static_cast<char>(seed >> 3);
    }
    if (round % 5 == 0)
      m.resize((seed >> 4) % m.size());
    OBMapManageBinary::parse(m, loaded); // must neither crash nor read past the bytes
  }
}

} // namespace
