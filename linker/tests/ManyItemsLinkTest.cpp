// Links of many sections, symbols, start entries and objects: each runs in time linear in its
// size (a search per item over all items would make these take minutes) and places every item
// where an independent reader (llvm-readelf-14) finds it.
#include "ElfBuilder.h"
#include "LinkerTestSupport.h"

#include <map>
#include <sstream>
#include <string>

namespace {

bool manyItemsHaveReadelf() {
  return shell("command -v llvm-readelf-14").find("llvm-readelf-14") != std::string::npos;
}

// Symbol name to value (hex digits) from llvm-readelf-14's symbol table of the file.
std::map<std::string, std::string> manyItemsSymbols(const std::string &path) {
  std::map<std::string, std::string> values;
  std::istringstream in(shell("llvm-readelf-14 -s " + path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string index, value, size, type, bind, vis, ndx, symbolName;
    if (fields >> index >> value >> size >> type >> bind >> vis >> ndx >> symbolName)
      values[symbolName] = value;
  }
  return values;
}

// One object of `count` 4-byte data sections "s<i>", each holding the public "g<i>" and its
// index as data: one section per item, as for the unused-code removal.
TEST(ManyItemsLink, ManySectionsWithPublicsAndStartEntries) {
  if (!manyItemsHaveReadelf())
    GTEST_SKIP() << "llvm-readelf-14 not installed";
  const unsigned count = 30000;
  ElfBuilder b;
  for (unsigned i = 0; i < count; ++i) {
    std::string data(4, '\0');
    data[0] = static_cast<char>(i);
    data[1] = static_cast<char>(i >> 8);
    b.add("s" + std::to_string(i), 1, 3, data, 4);
  }
  for (unsigned i = 0; i < count; ++i)
    b.sym("g" + std::to_string(i), 1, 1, static_cast<uint16_t>(i + 1), 0, 4);
  std::string dir = makeTempFolder();
  writeFile(dir + "/many.o", b.bytes());
  // Every section named in the start option, in reverse order.
  std::string start = "start=";
  for (unsigned i = count; i-- > 0;)
    start += "s" + std::to_string(i) + (i ? "," : "/1000\n");
  writeFile(dir + "/many.sub", "input=many.o\noutput=many.abs\nlist=many.map\n" + start);
  LinkerRun r = runLinker({"-nologo", "-subcommand=many.sub"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(r.err.find("W0561120"), std::string::npos) << r.err.substr(0, 2000);
  std::map<std::string, std::string> values = manyItemsSymbols(dir + "/many.abs");
  unsigned found = 0;
  for (unsigned i = 0; i < count; ++i)
    found += values.count("g" + std::to_string(i)) ? 1 : 0;
  EXPECT_EQ(found, count);
  // The first section named (the last made) comes first.
  EXPECT_EQ(values["g" + std::to_string(count - 1)], "00001000");
  EXPECT_EQ(values["g0"], "0001e4bc"); // 0x1000 + 4 * 29999
  // The map lists the sections in placement order.
  std::string map = readFile(dir + "/many.map");
  size_t first = map.find("\ns29999\n                                  00001000  00001003");
  size_t last = map.find("\ns0\n                                  0001e4bc  0001e4bf");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
}

// A chain of objects, each defining f<i> and referring to f<i+1>, given one per line.
TEST(ManyItemsLink, ManyObjectsReferringToTheNext) {
  if (!manyItemsHaveReadelf())
    GTEST_SKIP() << "llvm-readelf-14 not installed";
  const unsigned count = 3000;
  std::string dir = makeTempFolder();
  std::string sub = "output=chain.abs\nlist=chain.map\nstart=.text/1000\n";
  for (unsigned i = 0; i < count; ++i) {
    ElfBuilder b;
    uint32_t text = b.add(".text", 1, 6, std::string(4, '\0'), 4);
    b.sym("f" + std::to_string(i), 1, 2, static_cast<uint16_t>(text), 0, 4);
    b.sym("f" + std::to_string(i + 1), 1, 0, 0);
    std::string name = "o" + std::to_string(i) + ".o";
    writeFile(dir + "/" + name, b.bytes());
    sub += "input=" + name + "\n";
  }
  // The last one's reference is met by a definition of its own.
  ElfBuilder last;
  uint32_t text = last.add(".text", 1, 6, std::string(4, '\0'), 4);
  last.sym("f" + std::to_string(count), 1, 2, static_cast<uint16_t>(text), 0, 4);
  writeFile(dir + "/last.o", last.bytes());
  sub += "input=last.o\n";
  writeFile(dir + "/chain.sub", sub);
  LinkerRun r = runLinker({"-nologo", "-subcommand=chain.sub"}, dir);
  ASSERT_EQ(r.rc, 0) << r.err.substr(0, 2000);
  std::map<std::string, std::string> values = manyItemsSymbols(dir + "/chain.abs");
  EXPECT_EQ(values["f0"], "00001000");
  EXPECT_EQ(values["f" + std::to_string(count)], "00003ee0"); // 0x1000 + 4 * 3000
}

} // namespace
