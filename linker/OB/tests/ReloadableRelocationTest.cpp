// Relocation tables that stay in the input files ("memory=low"): the walk decodes the
// same relocations that an ordinary load builds, positions run from table to table, the
// files are reopened only when the walk moves to another one, and a refused library member
// takes its tables with it.
#include "../../tests/ElfBuilder.h"
#include "../../tests/LinkerTestSupport.h"
#include "CD/CDInputCommand.h"
#include "IO/IOLoadObject.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBRelocationListEx.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbolList.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// One decoded relocation, by names, for comparing two models.
struct ReloadableSeen {
  std::string piece, module;
  std::vector<std::string> items;
  bool operator==(const ReloadableSeen &o) const {
    return piece == o.piece && module == o.module && items == o.items;
  }
};

void PrintTo(const ReloadableSeen &s, std::ostream *out) {
  *out << s.module << ":" << s.piece;
  for (const std::string &i : s.items)
    *out << " " << i;
}

ReloadableSeen reloadableSee(const OBRelocation &h) {
  ReloadableSeen s;
  const OBSectionSub *p = OBSectionSubList::at(h.piece);
  const OBModule *m = OBModuleList::at(h.module);
  s.piece = p && p->getName() ? p->getName() : "?";
  s.module = m && m->getName() ? m->getName() : "?";
  for (uint32_t i = 0, n = h.chainLength(); i < n; ++i) {
    const OBRelocationItem &it = h.items[i];
    const OBSymbol *sym = OBSymbolList::at(it.symbol);
    s.items.push_back(std::to_string(it.offset) + "/" + std::to_string(it.type) + "/" +
                      (sym && sym->getName() ? sym->getName() : "-") + "/" +
                      std::to_string(it.addend) + "/" + std::to_string(it.continued));
  }
  return s;
}

// A QK500 object: ".text" relocated by one call, ".data" by a word and a difference
// chain (SYM, SYM, OPsub, ABS32).
std::string reloadableObject(const std::string &prefix) {
  ElfBuilder b;
  uint32_t t = b.text(".text", 16);
  uint32_t d = b.add(".data", 1, 3, std::string(16, '\0'));
  uint32_t here = b.sym(prefix + "here", 1, 2, static_cast<uint16_t>(t), 0);
  uint32_t there = b.sym(prefix + "there", 1, 1, static_cast<uint16_t>(d), 8);
  b.rela(t, {{0, 51, there, 0}});
  b.rela(d, {{0, 51, here, 4},
             {4, 224, there, 0},
             {4, 224, here, 0},
             {4, 226, 0, 0},
             {4, 160, 0, 0},
             {12, 51, there, -2}});
  return b.bytes();
}

class ReloadableRelocations : public LinkerUnitTest {
protected:
  void SetUp() override {
    LinkerUnitTest::SetUp();
    frame.mf_machine = 36;
    reset();
    dir = makeTempFolder();
  }
  void TearDown() override {
    obModel().removeAll();
    OBObject::outputMachine = 0;
    OBObject::outputEncoding = 0;
    LinkerUnitTest::TearDown();
  }
  void reset() {
    obModel().removeAll();
    obResetElfHeader(0);
    obResetAttributeList(0);
    CMMessage::instance().setStopOnError(false);
  }
  bool load(const std::string &name) {
    IOLoadObject loader;
    loader.io_str_command = "input";
    CDInputFile entry;
    entry.fileName = dir + "/" + name;
    return loader.loadObject(entry, loader.checkFileType(entry.fileName.c_str()));
  }
  std::vector<ReloadableSeen> ordinary(const std::vector<std::string> &files) {
    reset();
    for (const std::string &f : files)
      EXPECT_TRUE(load(f)) << f;
    std::vector<ReloadableSeen> seen;
    for (CMPosition p = obModel().relocations.getHeadPosition(); p; p = p->next)
      seen.push_back(reloadableSee(*OBRelocationList::at(p)));
    return seen;
  }
  OBRelocationListEx &reloadable(const std::vector<std::string> &files) {
    reset();
    obModel().relocations.makeReloadable();
    for (const std::string &f : files)
      EXPECT_TRUE(load(f)) << f;
    return *obModel().relocations.reloadable();
  }
  std::string dir;
};

TEST_F(ReloadableRelocations, AnEmptyListHasNoHeadPosition) {
  OBRelocationList list(false);
  list.makeReloadable();
  EXPECT_TRUE(list.reloadable()->isEmpty());
  EXPECT_EQ(list.reloadable()->getHeadPosition(), 0u);
  EXPECT_FALSE(list.hasRelocations());
  int visits = 0;
  EXPECT_EQ(list.forEachRelocation([&](OBRelocation &) { return ++visits; }), 1);
  EXPECT_EQ(visits, 0);
}

// Two files of two tables each: the walk gives what the ordinary load gives, in the same
// order; a table's last chain leads to the next table's first, the last one to 0; each
// file is opened once.
TEST_F(ReloadableRelocations, WalkDecodesWhatTheOrdinaryLoadBuilds) {
  writeFile(dir + "/a.o", reloadableObject("a_"));
  writeFile(dir + "/b.o", reloadableObject("b_"));
  std::vector<ReloadableSeen> expected = ordinary({"a.o", "b.o"});
  ASSERT_EQ(expected.size(), 8u);
  OBRelocationListEx &tables = reloadable({"a.o", "b.o"});
  EXPECT_EQ(obModel().relocations.getCount(), 0u); // nothing decoded at load time
  EXPECT_EQ(tables.tableCount(), 4u);
  std::vector<ReloadableSeen> seen;
  std::vector<uint32_t> positions;
  for (uint32_t p = tables.getHeadPosition(); p;) {
    positions.push_back(p);
    OBRelocation *h = tables.getNext(p);
    ASSERT_NE(h, nullptr);
    seen.push_back(reloadableSee(*h));
  }
  EXPECT_EQ(seen, expected);
  // a.o: ".text" 1 entry (bytes 0-11), ".data" 6 entries (12-83); then b.o from 84.
  EXPECT_EQ(positions, (std::vector<uint32_t>{1, 13, 25, 73, 85, 97, 109, 157}));
  EXPECT_EQ(tables.openCount(), 2u);
  // A second walk in order reads b.o's tables again only after a.o's.
  uint32_t p = 73;
  ASSERT_NE(tables.getAt(p), nullptr);
  EXPECT_EQ(reloadableSee(*tables.getAt(p)), expected[3]);
  // A position inside an entry or past the tables decodes nothing.
  uint32_t inside = 14, past = 200;
  EXPECT_EQ(tables.getNext(inside), nullptr);
  EXPECT_EQ(inside, 14u);
  EXPECT_EQ(tables.getAt(past), nullptr);
  // Turned into an ordinary list, the same relocations in the same order.
  ASSERT_EQ(obModel().relocations.makeOrdinary(), 1);
  EXPECT_EQ(obModel().relocations.reloadable(), nullptr);
  std::vector<ReloadableSeen> after;
  for (CMPosition q = obModel().relocations.getHeadPosition(); q; q = q->next)
    after.push_back(reloadableSee(*OBRelocationList::at(q)));
  EXPECT_EQ(after, expected);
}

// A QK500 table that ends on an operator entry: its last chain runs to that entry.
TEST_F(ReloadableRelocations, QK500TableEndingOnAnOperatorClosesItsLastChain) {
  ElfBuilder b;
  b.text(".text", 8);
  uint32_t d = b.add(".data", 1, 3, std::string(8, '\0'));
  uint32_t x = b.sym("x", 1, 1, static_cast<uint16_t>(d), 0);
  b.rela(d, {{0, 51, x, 0}, {4, 224, x, 0}, {4, 224, x, 4}});
  writeFile(dir + "/c.o", b.bytes());
  std::vector<ReloadableSeen> expected = ordinary({"c.o"});
  OBRelocationListEx &tables = reloadable({"c.o"});
  uint32_t p = tables.getHeadPosition();
  ASSERT_NE(tables.getNext(p), nullptr);
  EXPECT_EQ(p, 13u);
  OBRelocation *last = tables.getNext(p);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->chainLength(), 2u);
  EXPECT_EQ(reloadableSee(*last), expected.back());
  EXPECT_EQ(p, 0u);
}

// The load transaction: tables remembered after the mark go on rollback, the others stay.
TEST_F(ReloadableRelocations, RollbackToMarkDropsTheTablesLoadedAfterIt) {
  writeFile(dir + "/a.o", reloadableObject("a_"));
  writeFile(dir + "/b.o", reloadableObject("b_"));
  OBRelocationListEx &tables = reloadable({"a.o"});
  tables.markEnd();
  ASSERT_TRUE(load("b.o"));
  EXPECT_EQ(tables.tableCount(), 4u);
  uint32_t p = 109;
  ASSERT_NE(tables.getAt(p), nullptr); // b.o's table is current
  tables.rollbackToMark();
  EXPECT_EQ(tables.tableCount(), 2u);
  EXPECT_EQ(tables.getAt(p), nullptr);
  std::vector<std::string> modules;
  obModel().relocations.forEachRelocation([&](OBRelocation &h) {
    modules.push_back(reloadableSee(h).module);
    return 1;
  });
  EXPECT_EQ(modules, (std::vector<std::string>(4, dir + "/a.o")));
}

// A table of a dropped piece goes; the later tables move up and stay readable.
TEST_F(ReloadableRelocations, RemovingAPieceKeepsTheOtherTablesReadable) {
  writeFile(dir + "/a.o", reloadableObject("a_"));
  writeFile(dir + "/b.o", reloadableObject("b_"));
  std::vector<ReloadableSeen> expected = ordinary({"a.o", "b.o"});
  OBRelocationListEx &tables = reloadable({"a.o", "b.o"});
  CMPosition aText = nullptr;
  for (CMPosition p = obModel().pieces.getHeadPosition(); p && !aText; p = p->next)
    if (OBModuleList::at(OBSectionSubList::at(p)->ss_module)->getName() == dir + "/a.o")
      aText = p;
  tables.removePiece(aText);
  EXPECT_EQ(tables.tableCount(), 3u);
  std::vector<ReloadableSeen> seen;
  obModel().relocations.forEachRelocation([&](OBRelocation &h) {
    seen.push_back(reloadableSee(h));
    return 1;
  });
  expected.erase(expected.begin());
  EXPECT_EQ(seen, expected);
}

// An input changed on disk after loading no longer holds its tables: F0563303.
TEST_F(ReloadableRelocations, ChangedInputIsRefusedWhenItsTableIsRead) {
  writeFile(dir + "/a.o", reloadableObject("a_"));
  OBRelocationListEx &tables = reloadable({"a.o"});
  writeFile(dir + "/a.o", reloadableObject("a_") + "tail");
  EXPECT_FATAL(tables.getHeadPosition(), "F0563303:Cannot read file");
}

} // namespace
