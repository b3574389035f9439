// Symbols: the hash function, name groups, deletion, lookups with many names.
#include "../../tests/LinkerTestSupport.h"

#include "CM/CMByteOrder.h"
#include "OB/OBModel.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class Symbols : public LinkerUnitTest {
protected:
  OBModel &model() { return frame.model(); }
  OBSymbolList &symbols() { return model().symbols; }
  CMPosition add(int kind, const char *name, uint8_t info) {
    CMPosition p = symbols().addSymbol(kind, name);
    OBSymbolList::at(p)->sy_info = info;
    return p;
  }
  std::vector<CMPosition> group(int kind, const char *name) {
    std::vector<CMPosition> v;
    for (auto *e = symbols().findSymbol(kind, name); e;)
      v.push_back(OBSymbolHash::findNext(e));
    return v;
  }
};

TEST_F(Symbols, HashFunction) {
  EXPECT_EQ(OBSymbolHash::calcHash("ab"), 291u); // 2 * (2 * 97 + 98) = 584
  EXPECT_EQ(OBSymbolHash::calcHash("ba"), 0u);   // 586
  EXPECT_EQ(OBSymbolHash::calcHash(""), 0u);
  // 0xE9 counts as -23: 2 * (0 - 23) as unsigned 32 bits, modulo 293.
  EXPECT_EQ(OBSymbolHash::calcHash("\xE9"), (uint32_t)(0u - 46u) % 293u);
}

TEST_F(Symbols, NameGroupsKeepInsertionOrderAcrossDeletes) {
  CMPosition a = add(OB_HASH_GLOBAL, "f", 0x12);
  CMPosition b = add(OB_HASH_GLOBAL, "f", 0x12);
  CMPosition c = add(OB_HASH_GLOBAL, "f", 0x12);
  EXPECT_EQ(group(OB_HASH_GLOBAL, "f"), (std::vector<CMPosition>{a, b, c}));
  OBSymbolHash *h = symbols().hash(OB_HASH_GLOBAL);
  ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(a)->sy_name, a), 1);
  EXPECT_EQ(group(OB_HASH_GLOBAL, "f"), (std::vector<CMPosition>{b, c}));
  CMPosition d = add(OB_HASH_GLOBAL, "f", 0x12);
  EXPECT_EQ(group(OB_HASH_GLOBAL, "f"), (std::vector<CMPosition>{b, c, d}));
  // Deleting the last entry, then appending again, walks to the group's new end.
  ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(d)->sy_name, d), 1);
  CMPosition e = add(OB_HASH_GLOBAL, "f", 0x12);
  EXPECT_EQ(group(OB_HASH_GLOBAL, "f"), (std::vector<CMPosition>{b, c, e}));
  EXPECT_EQ(h->deleteSymbol(OBSymbolList::at(a)->sy_name, a), 0); // already gone
}

// A group is found by its first symbol's name: renaming that symbol (out of the hashes and
// in again under the new name) leaves the rest of its group under the old name, and a
// symbol renamed to a name that has a group joins that group at its end.
TEST_F(Symbols, RenamingTheFirstSymbolOfAGroup) {
  CMPosition module = model().modules.addTail(new OBModule("m.o"));
  auto global = [&](const char *name) {
    CMPosition p = add(OB_HASH_GLOBAL, name, 0x12);
    OBSymbolList::at(p)->sy_module = module;
    return p;
  };
  CMPosition a = global("f"), b = global("f"), c = global("g");
  auto renameTo = [&](CMPosition p, const char *name) {
    uint32_t old = OBSymbolList::at(p)->sy_name;
    uint32_t index = static_cast<uint32_t>(symbols().addName(name));
    ASSERT_EQ(symbols().rehash(old, index, p, OB_HASH_ALL), 1);
    ASSERT_EQ(symbols().rehash(old, index, p, OB_HASH_GLOBAL), 1);
    ASSERT_EQ(symbols().rename(index, p), 1);
  };
  renameTo(a, "h");
  using Positions = std::vector<CMPosition>;
  for (int kind : {OB_HASH_ALL, OB_HASH_GLOBAL}) {
    EXPECT_EQ(group(kind, "f"), Positions{b}) << kind;
    EXPECT_EQ(group(kind, "h"), Positions{a}) << kind;
  }
  renameTo(b, "g");
  EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, "f"), nullptr);
  EXPECT_EQ(group(OB_HASH_GLOBAL, "g"), (Positions{c, b}));
  EXPECT_EQ(group(OB_HASH_ALL, "g"), (Positions{c, b}));
  // The first of "g" goes: the group is found through its new first symbol.
  ASSERT_EQ(symbols().hash(OB_HASH_GLOBAL)->deleteSymbol(OBSymbolList::at(c)->sy_name, c), 1);
  EXPECT_EQ(group(OB_HASH_GLOBAL, "g"), Positions{b});
  EXPECT_STREQ(
      symbols().names().getStringPtr(symbols().findSymbol(OB_HASH_GLOBAL, "g")->nameIndex()), "g");
}

TEST_F(Symbols, DeletingGroupsInsideOneBucket) {
  // "ab" and "ba" hash differently; find names that share a bucket instead.
  std::map<uint32_t, std::vector<std::string>> byBucket;
  for (int i = 0; i < 2000; ++i)
    byBucket[OBSymbolHash::calcHash(("n" + std::to_string(i)).c_str())].push_back(
        "n" + std::to_string(i));
  const std::vector<std::string> *same = nullptr;
  for (auto &kv : byBucket)
    if (kv.second.size() >= 3) {
      same = &kv.second;
      break;
    }
  ASSERT_NE(same, nullptr);
  const std::string &n0 = (*same)[0], &n1 = (*same)[1], &n2 = (*same)[2];
  CMPosition p0 = add(OB_HASH_GLOBAL, n0.c_str(), 0x10);
  CMPosition p1 = add(OB_HASH_GLOBAL, n1.c_str(), 0x10);
  CMPosition p1b = add(OB_HASH_GLOBAL, n1.c_str(), 0x10);
  CMPosition p2 = add(OB_HASH_GLOBAL, n2.c_str(), 0x10);
  OBSymbolHash *h = symbols().hash(OB_HASH_GLOBAL);
  // The middle group's first entry: its second entry takes its place in the chain.
  ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(p1)->sy_name, p1), 1);
  EXPECT_EQ(group(OB_HASH_GLOBAL, n1.c_str()), (std::vector<CMPosition>{p1b}));
  EXPECT_EQ(group(OB_HASH_GLOBAL, n2.c_str()), (std::vector<CMPosition>{p2}));
  // The bucket's first group, then the last one.
  ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(p0)->sy_name, p0), 1);
  ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(p2)->sy_name, p2), 1);
  EXPECT_TRUE(group(OB_HASH_GLOBAL, n0.c_str()).empty());
  EXPECT_TRUE(group(OB_HASH_GLOBAL, n2.c_str()).empty());
  EXPECT_EQ(group(OB_HASH_GLOBAL, n1.c_str()), (std::vector<CMPosition>{p1b}));
  // Iteration still visits exactly the one group left in that bucket.
  uint32_t bucket;
  int groups = 0;
  for (auto *g = h->getTopHashSub(&bucket); g; g = h->getNextHashSub(&bucket, g))
    ++groups;
  EXPECT_EQ(groups, 1);
}

TEST_F(Symbols, LookupsWithManyNames) {
  std::map<std::string, std::vector<CMPosition>> expected;
  for (int i = 0; i < 5000; ++i) {
    std::string name = "sym_" + std::to_string(i % 1700);
    uint8_t info = (i % 3 == 0) ? 0x02 : 0x12; // local function or global function
    int kind = (info >> 4) ? OB_HASH_GLOBAL : OB_HASH_STATIC;
    CMPosition p = add(kind, name.c_str(), info);
    if (kind == OB_HASH_GLOBAL)
      expected[name].push_back(p);
  }
  EXPECT_EQ(symbols().getCount(), 5000u);
  for (auto &kv : expected)
    ASSERT_EQ(group(OB_HASH_GLOBAL, kv.first.c_str()), kv.second) << kv.first;
  EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, "sym_1700"), nullptr);
  // Every name is in hash 0 once per symbol.
  EXPECT_EQ(group(OB_HASH_ALL, "sym_0").size(), 3u);
  uint32_t bucket;
  size_t groups = 0;
  OBSymbolHash *all = symbols().hash(OB_HASH_ALL);
  for (auto *g = all->getTopHashSub(&bucket); g; g = all->getNextHashSub(&bucket, g))
    ++groups;
  EXPECT_EQ(groups, 1700u);
}

TEST_F(Symbols, GroupWalkVisitsTheGroupsInTheBucketWalksOrder) {
  // Many groups a bucket, groups of one to three entries, and groups deleted from the
  // head, middle and end of bucket chains; also an empty hash.
  std::vector<CMPosition> firsts;
  for (int i = 0; i < 6000; ++i) {
    std::string name = "w" + std::to_string(i % 2500);
    CMPosition p = add(OB_HASH_GLOBAL, name.c_str(), 0x10);
    if (i < 2500 && i % 7 == 3)
      firsts.push_back(p);
  }
  OBSymbolHash *h = symbols().hash(OB_HASH_GLOBAL);
  for (CMPosition p : firsts)
    ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(p)->sy_name, p), 1);
  for (int i = 0; i < 2500; i += 11)
    for (CMPosition p : group(OB_HASH_GLOBAL, ("w" + std::to_string(i)).c_str()))
      ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(p)->sy_name, p), 1);
  auto walked = [](OBSymbolHash *hash) {
    std::vector<OBSymbolHash::Entry *> chain, walk;
    uint32_t bucket;
    for (auto *g = hash->getTopHashSub(&bucket); g; g = hash->getNextHashSub(&bucket, g))
      chain.push_back(g);
    for (OBSymbolHash::GroupWalk w(*hash); auto *g = w.next();)
      walk.push_back(g);
    return std::make_pair(chain, walk);
  };
  auto [chain, walk] = walked(h);
  EXPECT_GT(chain.size(), 2000u);
  EXPECT_EQ(walk, chain);
  OBString names;
  OBSymbolHash empty(&names);
  auto [none, noWalk] = walked(&empty);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(noWalk.empty());
}

TEST_F(Symbols, GroupWalkFollowsChangesBetweenWalks) {
  // The walk order a hash keeps must follow every change made between walks: entries added
  // to groups, new groups, a group's first or later entry deleted, a group emptied.
  auto chain = [](OBSymbolHash *hash) {
    std::vector<OBSymbolHash::Entry *> order;
    uint32_t bucket;
    for (auto *g = hash->getTopHashSub(&bucket); g; g = hash->getNextHashSub(&bucket, g))
      order.push_back(g);
    return order;
  };
  auto walk = [](OBSymbolHash *hash) {
    std::vector<OBSymbolHash::Entry *> order;
    for (OBSymbolHash::GroupWalk w(*hash); auto *g = w.next();)
      order.push_back(g);
    return order;
  };
  std::vector<CMPosition> all;
  for (int i = 0; i < 900; ++i)
    all.push_back(add(OB_HASH_GLOBAL, ("c" + std::to_string(i % 300)).c_str(), 0x10));
  OBSymbolHash *h = symbols().hash(OB_HASH_GLOBAL);
  ASSERT_EQ(walk(h), chain(h));
  auto drop = [&](size_t i) {
    ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(all[i])->sy_name, all[i]), 1);
  };
  add(OB_HASH_GLOBAL, "c7", 0x10); // into a group
  EXPECT_EQ(walk(h), chain(h));
  add(OB_HASH_GLOBAL, "fresh", 0x10); // a new group
  EXPECT_EQ(walk(h), chain(h));
  drop(610); // a later entry of group c10
  EXPECT_EQ(walk(h), chain(h));
  drop(11); // the first entry of group c11
  EXPECT_EQ(walk(h), chain(h));
  drop(312);
  drop(612);
  drop(12); // group c12 goes
  EXPECT_EQ(walk(h), chain(h));
  EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, "c12"), nullptr);
}

TEST_F(Symbols, EntryScanVisitsEachEntryOfItsHashOnce) {
  // Entries of two hashes made in turn, over more than one block of entries; some deleted,
  // and entries made again in their room. The scan of each hash gives its own entries,
  // each once; those of a hash whose entries were not made again come in the order made.
  std::multiset<CMPosition> global, section;
  std::vector<CMPosition> made;
  for (int i = 0; i < 20000; ++i) {
    std::string name = "s" + std::to_string(i % 7000);
    bool isGlobal = i % 3 != 0;
    CMPosition p = add(isGlobal ? OB_HASH_GLOBAL : OB_HASH_SECTION, name.c_str(), 0x10);
    (isGlobal ? global : section).insert(p);
    made.push_back(p);
  }
  OBSymbolHash *gh = symbols().hash(OB_HASH_GLOBAL), *sh = symbols().hash(OB_HASH_SECTION);
  for (int i = 1; i < 20000; i += 5) {
    OBSymbolHash *h = i % 3 != 0 ? gh : sh;
    ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(made[i])->sy_name, made[i]), 1);
    (i % 3 != 0 ? global : section).erase(made[i]);
  }
  for (int i = 0; i < 300; ++i)
    global.insert(add(OB_HASH_GLOBAL, ("again" + std::to_string(i)).c_str(), 0x10));
  auto scanned = [](OBSymbolHash *h) {
    std::vector<CMPosition> order;
    for (OBSymbolHash::EntryScan scan(*h); OBSymbolHash::Entry *e = scan.next();)
      order.push_back(e->position);
    return order;
  };
  std::vector<CMPosition> g = scanned(gh), sc = scanned(sh);
  EXPECT_EQ(std::multiset<CMPosition>(g.begin(), g.end()), global);
  EXPECT_EQ(std::multiset<CMPosition>(sc.begin(), sc.end()), section);
  std::vector<CMPosition> sectionMade;
  for (int i = 0; i < 20000; ++i)
    if (i % 3 == 0 && section.count(made[i]))
      sectionMade.push_back(made[i]);
  EXPECT_EQ(sc, sectionMade);
  OBString names;
  OBSymbolHash empty(&names);
  EXPECT_EQ(OBSymbolHash::EntryScan(empty).next(), nullptr);
}

TEST_F(Symbols, EntryBlocksOfAHashGoneServeTheNextHash) {
  OBString names;
  names.initialize(64);
  names.add("");
  std::vector<CMPosition> made;
  auto fill = [&](OBSymbolHash &h, int count) {
    for (int i = 0; i < count; ++i) {
      CMPosition p = add(OB_HASH_GLOBAL, ("b" + std::to_string(i)).c_str(), 0x10);
      h.setSymbol(static_cast<uint32_t>(names.addString(("b" + std::to_string(i)).c_str())), p);
      made.push_back(p);
    }
  };
  {
    OBSymbolHash first(&names);
    fill(first, 9000);
  }
  made.clear();
  OBSymbolHash second(&names);
  fill(second, 9500);
  std::vector<CMPosition> order;
  for (OBSymbolHash::EntryScan scan(second); OBSymbolHash::Entry *e = scan.next();)
    order.push_back(e->position);
  EXPECT_EQ(order, made);
  for (int i = 0; i < 9500; i += 97)
    ASSERT_NE(second.findSymbol(("b" + std::to_string(i)).c_str()), nullptr) << i;
}

TEST_F(Symbols, DeletedGroupsLeaveEveryOtherNameFindable) {
  // Enough names to grow the name index several times; deleting every third group and
  // adding names afterwards must keep every other group reachable by its name.
  std::map<std::string, CMPosition> live;
  for (int i = 0; i < 6000; ++i) {
    std::string name = "g" + std::to_string(i * 7919);
    live[name] = add(OB_HASH_GLOBAL, name.c_str(), 0x12);
  }
  OBSymbolHash *h = symbols().hash(OB_HASH_GLOBAL);
  for (int i = 0; i < 6000; i += 3) {
    std::string name = "g" + std::to_string(i * 7919);
    CMPosition p = live[name];
    ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(p)->sy_name, p), 1) << name;
    live.erase(name);
    EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, name.c_str()), nullptr) << name;
  }
  for (int i = 0; i < 500; ++i) {
    std::string name = "late" + std::to_string(i);
    live[name] = add(OB_HASH_GLOBAL, name.c_str(), 0x12);
  }
  for (auto &kv : live)
    ASSERT_EQ(group(OB_HASH_GLOBAL, kv.first.c_str()), (std::vector<CMPosition>{kv.second}))
        << kv.first;
  EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, "g0"), nullptr);
}


TEST_F(Symbols, GroupsWhoseFirstEntryWentStayFindableAfterTheIndexGrows) {
  // The second entry of each group becomes its head; the names added afterwards grow the
  // index several times, which places every group again by its head's name.
  std::map<std::string, CMPosition> second;
  for (int i = 0; i < 800; ++i) {
    std::string name = "pair" + std::to_string(i);
    CMPosition first = add(OB_HASH_GLOBAL, name.c_str(), 0x12);
    second[name] = add(OB_HASH_GLOBAL, name.c_str(), 0x12);
    OBSymbolHash *h = symbols().hash(OB_HASH_GLOBAL); // made with the first symbol
    ASSERT_EQ(h->deleteSymbol(OBSymbolList::at(first)->sy_name, first), 1) << name;
  }
  for (int i = 0; i < 20000; ++i)
    add(OB_HASH_GLOBAL, ("later" + std::to_string(i)).c_str(), 0x12);
  for (auto &kv : second)
    ASSERT_EQ(group(OB_HASH_GLOBAL, kv.first.c_str()), (std::vector<CMPosition>{kv.second}))
        << kv.first;
  EXPECT_EQ(group(OB_HASH_GLOBAL, "later19999").size(), 1u);
  EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, "pair800"), nullptr);
}
TEST_F(Symbols, NamesEnteredAgainWhileTheIndexGrowsJoinTheirGroups) {
  // Each new name is followed by an earlier one again, so that the index also grows on
  // the entering of a name it holds; every group keeps its entries in order.
  std::map<std::string, std::vector<CMPosition>> groups;
  for (int i = 0; i < 12000; ++i) {
    std::string name = "n" + std::to_string(i);
    groups[name].push_back(add(OB_HASH_GLOBAL, name.c_str(), 0x12));
    std::string again = "n" + std::to_string(i / 2);
    groups[again].push_back(add(OB_HASH_GLOBAL, again.c_str(), 0x12));
  }
  for (auto &kv : groups)
    ASSERT_EQ(group(OB_HASH_GLOBAL, kv.first.c_str()), kv.second) << kv.first;
  EXPECT_EQ(symbols().hash(OB_HASH_GLOBAL)->groupCount(), 12000u);
  EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, "n12000"), nullptr);
}

TEST_F(Symbols, RecordNumbersAndPositionsMatchInEveryBlock) {
  // Symbols over several blocks of records, asked for from the newest block, from older
  // ones, and back and forth between them.
  std::vector<CMPosition> made;
  for (int i = 0; i < 10000; ++i)
    made.push_back(add(OB_HASH_GLOBAL, ("r" + std::to_string(i)).c_str(), 0x12));
  std::vector<uint32_t> numbers;
  for (CMPosition p : made)
    numbers.push_back(OBSymbol::numberOf(p));
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_NE(numbers[i], 0u) << i;
    ASSERT_EQ(OBSymbol::positionOf(numbers[i]), made[i]) << i;
  }
  EXPECT_EQ(std::set<uint32_t>(numbers.begin(), numbers.end()).size(), made.size());
  for (size_t i = 0; i < made.size(); i += 997) {
    ASSERT_EQ(OBSymbol::numberOf(made[made.size() - 1 - i]), numbers[made.size() - 1 - i]);
    ASSERT_EQ(OBSymbol::numberOf(made[i]), numbers[i]);
  }
  EXPECT_EQ(OBSymbol::numberOf(nullptr), 0u);
  // A place inside a record of the newest block is no position.
  auto inside = reinterpret_cast<CMPosition>(reinterpret_cast<char *>(made.back()) + 8);
  EXPECT_INTERNAL_ERROR(OBSymbol::numberOf(inside), "7581");
}

TEST_F(Symbols, HashClassesAndDeletedSymbols) {
  CMPosition local = symbols().insertAfterSymbol(nullptr, "x", 0x01, nullptr, nullptr);
  EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, "x"), nullptr);
  ASSERT_NE(symbols().findSymbol(OB_HASH_STATIC, "x"), nullptr);
  CMPosition global = symbols().insertAfterSymbol(local, "x", 0x11, nullptr, nullptr);
  OBSymbolList::at(global)->sy_status |= OB_SYM_OPT_DELETE;
  CMPosition weak = symbols().insertAfterSymbol(global, "x", 0x21, nullptr, nullptr);
  EXPECT_EQ(symbols().findSymbolNotDeleted(OB_HASH_GLOBAL, "x")->position, weak);
  CMPosition section = symbols().insertAfterSymbol(weak, ".text", 0x03, nullptr, nullptr);
  EXPECT_EQ(symbols().findSymbol(OB_HASH_SECTION, ".text")->position, section);
  EXPECT_EQ(symbols().list().getTailPosition(), section);
  EXPECT_INTERNAL_ERROR(symbols().findSymbol(4, "x"), "7085");
  EXPECT_INTERNAL_ERROR(symbols().addSymbol(0, nullptr), "7082");
}

TEST_F(Symbols, SymbolsOfAModuleStayTogether) {
  OBModuleList &modules = model().modules;
  CMPosition m1 = modules.addTail(new OBModule("a.o"));
  CMPosition m2 = modules.addTail(new OBModule("b.o"));
  CMPosition s1 = symbols().addSymbolInModule(0x10, "a1", m1, nullptr, nullptr);
  symbols().addSymbolInModule(0x10, "b1", m2, nullptr, nullptr);
  CMPosition s2 = symbols().addSymbolInModule(0x10, "a2", m1, nullptr, nullptr);
  EXPECT_EQ(OBModuleList::at(m1)->md_symbolCount, 2u);
  EXPECT_EQ(s1->next, s2); // behind a1, before b1
  EXPECT_INTERNAL_ERROR(symbols().addSymbolInModule(0x10, "c", m2, nullptr, s1), "7147");
}

TEST_F(Symbols, ValuesAddressesAndLinks) {
  CMPosition def = add(OB_HASH_GLOBAL, "v", 0x11);
  OBSymbol *d = OBSymbolList::at(def);
  d->sy_shndx = 1;
  d->sy_valueLow = 0x40;
  CMPosition ref = add(OB_HASH_GLOBAL, "v", 0x10);
  OBSymbol *r = OBSymbolList::at(ref);
  EXPECT_EQ(symbols().getSymbolAddress(ref), 0u); // undefined, not linked
  r->sy_linkStatus = 1;
  r->sy_chain = def;
  EXPECT_EQ(r->getValue(), 0x40u);

  OBSectionParam param;
  param.type = 1;
  param.size = 0x10;
  CMPosition piecePos = model().pieces.create(".text", &param);
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  CMPosition sectionPos = model().sections.create(".text", &param, nullptr);
  OBSectionList::at(sectionPos)->sb_address = 0x1000;
  piece->ss_section = OBSectionList::at(sectionPos);
  piece->sb_address = 0x20;
  d->sy_piece = piecePos;
  EXPECT_EQ(symbols().getSymbolAddress(ref), 0x1060u);
  symbols().syl_absoluteValues = 1;
  EXPECT_EQ(symbols().getSymbolAddress(def), 0x40u);
  EXPECT_EQ(symbols().findSymbolByValue(0x40), def);
}

TEST_F(Symbols, ChainsNameTheirDefinitionsAcrossRecordBlocksAndReusedRecords) {
  // More symbols than one block of records holds, each reference chained to a definition
  // far from it; records released and taken again keep chains to the others right.
  std::vector<CMPosition> defs, refs;
  for (int i = 0; i < 5000; ++i) {
    defs.push_back(add(OB_HASH_GLOBAL, ("d" + std::to_string(i)).c_str(), 0x11));
    refs.push_back(add(OB_HASH_GLOBAL, ("r" + std::to_string(i)).c_str(), 0x10));
  }
  for (int i = 0; i < 5000; ++i) {
    OBSymbol *d = OBSymbolList::at(defs[i]);
    d->sy_valueLow = 0x1000 + i;
    OBSymbol *r = OBSymbolList::at(refs[4999 - i]);
    r->sy_linkStatus = 1;
    r->sy_chain = defs[i];
  }
  symbols().removeSymbols(refs[10], 1);
  CMPosition again = add(OB_HASH_GLOBAL, "again", 0x10);
  OBSymbolList::at(again)->sy_chain = defs[4000];
  for (int i = 0; i < 5000; ++i) {
    if (4999 - i == 10)
      continue;
    OBSymbol *r = OBSymbolList::at(refs[4999 - i]);
    EXPECT_EQ(static_cast<CMPosition>(r->sy_chain), defs[i]);
    EXPECT_EQ(r->getValue(), 0x1000u + i);
  }
  EXPECT_EQ(OBSymbolList::at(again)->getValue(), 0x1000u + 4000);
  OBSymbolList::at(again)->sy_chain = nullptr;
  EXPECT_EQ(static_cast<CMPosition>(OBSymbolList::at(again)->sy_chain), nullptr);
  CMListNode notASymbol = {nullptr, nullptr, nullptr};
  EXPECT_INTERNAL_ERROR(OBSymbolList::at(again)->sy_chain = &notASymbol, "7581");
}

TEST_F(Symbols, PositionLinksGiveBackTheirPositions) {
  // Many positions stored in turn (more than the recent ones kept, several sharing a
  // recent slot), read back in another order; the same position stored again gets the
  // same number.
  std::vector<CMListNode> nodes(300);
  std::vector<OBPositionLink> links(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i)
    links[i] = &nodes[(i * 7) % nodes.size()];
  for (size_t i = nodes.size(); i-- > 0;)
    EXPECT_EQ(static_cast<CMPosition>(links[i]), &nodes[(i * 7) % nodes.size()]);
  OBPositionLink again = &nodes[5];
  EXPECT_EQ(std::memcmp(&again, &links[(5 * 43) % 300], sizeof again), 0); // 43 * 7 = 1 mod 300
  OBPositionLink none;
  EXPECT_EQ(static_cast<CMPosition>(none), nullptr);
  links[0] = nullptr;
  EXPECT_EQ(static_cast<CMPosition>(links[0]), nullptr);
  // A symbol's module and piece are such links.
  CMPosition s = add(OB_HASH_GLOBAL, "m", 0x11);
  OBSymbolList::at(s)->sy_module = &nodes[1];
  OBSymbolList::at(s)->sy_piece = &nodes[2];
  EXPECT_EQ(static_cast<CMPosition>(OBSymbolList::at(s)->sy_module), &nodes[1]);
  EXPECT_EQ(OBSymbolList::at(s)->sy_piece->next, nodes[2].next);
}

TEST_F(Symbols, OptimisationInformationStaysWithItsSymbol) {
  CMPosition a = add(OB_HASH_GLOBAL, "a", 0x11), b = add(OB_HASH_GLOBAL, "b", 0x11);
  OBSymbol *sa = OBSymbolList::at(a), *sb = OBSymbolList::at(b);
  EXPECT_EQ(sa->optInfo(), nullptr);
  auto info = [](uint32_t size) {
    auto i = std::make_unique<OBSymbolOptInfo>();
    i->deletedSize = size;
    return i;
  };
  sa->setOptInfo(info(4));
  sb->setOptInfo(info(8));
  sa->setOptInfo(info(12)); // replaces
  EXPECT_EQ(sa->optInfo()->deletedSize, 12u);
  EXPECT_EQ(sb->optInfo()->deletedSize, 8u);
  sb->setOptInfo(nullptr);
  EXPECT_EQ(sb->optInfo(), nullptr);
  symbols().removeSymbols(a, 1); // released with its information
  CMPosition c = add(OB_HASH_GLOBAL, "c", 0x11);
  EXPECT_EQ(OBSymbolList::at(c)->optInfo(), nullptr);
}

TEST_F(Symbols, SymbolListLinksAtBothEndsAndInsideAndWalksBothWays) {
  // More symbols than a block of records holds, so that prev numbers cross blocks; each
  // symbol's node is its record: forward through the nodes' next, back through prev.
  OBSymbolRecords &list = symbols().list();
  std::vector<CMPosition> made;
  for (int i = 0; i < 5000; ++i)
    made.push_back(add(OB_HASH_GLOBAL, ("s" + std::to_string(i)).c_str(), 0x11));
  uint64_t reshapes = list.getReshapeCount(); // adding at the tail is no reshape
  CMPosition head = symbols().insertBeforeSymbol(0, made[0], "head", 0x11, nullptr, nullptr);
  CMPosition inside = symbols().insertAfterSymbol(made[4095], "inside", 0x11, nullptr, nullptr);
  CMPosition tail = symbols().insertAfterSymbol(nullptr, "tail", 0x11, nullptr, nullptr);
  EXPECT_EQ(list.getReshapeCount(), reshapes + 2);
  symbols().removeSymbols(made[4096], 1);
  EXPECT_EQ(list.getReshapeCount(), reshapes + 3);
  std::vector<std::string> expect{"head"};
  for (int i = 0; i < 5000; ++i) {
    if (i != 4096)
      expect.push_back("s" + std::to_string(i));
    if (i == 4095)
      expect.push_back("inside");
  }
  expect.push_back("tail");
  std::vector<std::string> forward, backward;
  for (CMPosition p = list.getHeadPosition(); p; p = p->next)
    forward.push_back(OBSymbolList::at(p)->getName());
  for (CMPosition p = list.getTailPosition(); p; p = list.prev(p))
    backward.insert(backward.begin(), OBSymbolList::at(p)->getName());
  EXPECT_EQ(forward, expect);
  EXPECT_EQ(backward, expect);
  EXPECT_EQ(list.getCount(), expect.size());
  EXPECT_EQ(list.getHeadPosition(), head);
  EXPECT_EQ(list.getTailPosition(), tail);
  EXPECT_EQ(list.findIndex(4097), inside);
  EXPECT_EQ(list.findData(OBSymbolList::at(inside)), inside);
  EXPECT_EQ(list.prev(head), nullptr);
  EXPECT_EQ(list.next(tail), nullptr);
}

TEST_F(Symbols, HighValueBitsStayWithTheirSymbol) {
  CMPosition a = add(OB_HASH_GLOBAL, "a", 0x11), b = add(OB_HASH_GLOBAL, "b", 0x11);
  OBSymbol *sa = OBSymbolList::at(a), *sb = OBSymbolList::at(b);
  sa->sy_valueLow = 0x10;
  sa->setValueHigh(2);
  sb->sy_valueLow = 0x20;
  EXPECT_EQ(sa->value64(), 0x200000010ull);
  EXPECT_EQ(sb->value64(), 0x20ull);
  sb->setValueHigh(7);
  sa->setValueHigh(0);
  EXPECT_EQ(sa->value64(), 0x10ull);
  EXPECT_EQ(sb->valueHigh(), 7u);
  symbols().removeSymbols(b, 1); // released with its high bits
  CMPosition c = add(OB_HASH_GLOBAL, "c", 0x11);
  EXPECT_EQ(OBSymbolList::at(c)->valueHigh(), 0u);
}

TEST_F(Symbols, FindDecodeSymbolMatchesDemangledNames) {
  frame.mf_manglingKind = 4;
  CMPosition f = add(OB_HASH_GLOBAL, "_ZN2ns1C1fEi", 0x12);
  add(OB_HASH_GLOBAL, "_ZN2ns1C1gEi", 0x12);
  auto *e = symbols().findDecodeSymbol("ns::C::f( int )");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->position, f);
  EXPECT_EQ(symbols().findDecodeSymbol("ns::C::h(int)"), nullptr);
  EXPECT_EQ(symbols().findDecodeSymbol("_ZN2ns1C1fEi")->position, f); // the plain name first
  EXPECT_STREQ(decodeSymbolName("__ZN2ns1C1fEi", 5).c_str(), "ns::C::f(int)");
  EXPECT_STREQ(decodeSymbolName("_ZN2ns1C1fEi", 2).c_str(), "_ZN2ns1C1fEi");
}

// One module's ELF symbol table: null symbol, a local section symbol, a global function,
// a local undefined symbol and an entry point.
TEST_F(Symbols, HashOfAllSymbolsMadeOnDemandMatchesOneMadeAsTheSymbolsCame) {
  // Symbols added at the tail and inserted inside the list (as reserved symbols are), with
  // names shared across groups and buckets; the hash of all symbols, first asked for
  // afterwards, must walk as a hash fed with each symbol as it came.
  OBString &names = symbols().names();
  OBSymbolHash expected(&names);
  CMPosition m1 = model().modules.addTail(new OBModule("m1.o"));
  CMPosition m2 = model().modules.addTail(new OBModule("m2.o"));
  CMPosition last = nullptr;
  auto came = [&](CMPosition p) { expected.setSymbol(OBSymbolList::at(p)->sy_name, p); };
  for (int i = 0; i < 3000; ++i) {
    std::string name = "v" + std::to_string(i % 1100);
    CMPosition p = add(i % 3 ? OB_HASH_GLOBAL : OB_HASH_STATIC, name.c_str(), 0x10);
    OBSymbolList::at(p)->sy_module = i < 1500 ? m1 : m2;
    came(p);
    if (i % 500 == 499) {
      // Inside the first module's symbols, and one right at the tail.
      CMPosition inside =
          symbols().addSymbolInModule(0x10, ("r" + std::to_string(i)).c_str(), m1, nullptr, last);
      last = inside;
      came(inside);
      CMPosition atTail = symbols().insertAfterSymbol(symbols().list().getTailPosition(),
                                                      name.c_str(), 0x10, m2, nullptr);
      came(atTail);
    }
  }
  auto walk = [](OBSymbolHash &hash) {
    std::vector<std::pair<CMPosition, uint32_t>> order;
    uint32_t bucket;
    for (auto *g = hash.getTopHashSub(&bucket); g; g = hash.getNextHashSub(&bucket, g))
      for (auto *e = g; e; e = e->nextSame)
        order.emplace_back(e->position, e->nameIndex());
    return order;
  };
  OBSymbolHash *all = symbols().hash(OB_HASH_ALL);
  ASSERT_NE(all, nullptr);
  // A position is the node that begins its symbol's record (the walks ask for the record
  // from the position).
  for (CMPosition p = symbols().list().getHeadPosition(); p; p = p->next)
    ASSERT_EQ(static_cast<void *>(p), static_cast<void *>(OBSymbolList::at(p)));
  auto want = walk(expected);
  EXPECT_EQ(want.size(), symbols().getCount());
  EXPECT_EQ(walk(*all), want);
  // Once made, the hash follows every change as it comes.
  CMPosition gone = symbols().list().getHeadPosition()->next;
  ASSERT_EQ(all->deleteSymbol(OBSymbolList::at(gone)->sy_name, gone), 1);
  ASSERT_EQ(expected.deleteSymbol(OBSymbolList::at(gone)->sy_name, gone), 1);
  came(add(OB_HASH_GLOBAL, "v7", 0x10));
  EXPECT_EQ(walk(*all), walk(expected));
}

TEST_F(Symbols, CreateSymbolListFromAnElfTable) {
  targetByteOrder = CM_LITTLE_ENDIAN;
  const char strtab[] = "\0main\0gone\0start";
  std::vector<uint8_t> file(64 + sizeof strtab);
  auto sym = [&](int i, uint32_t name, uint32_t value, uint8_t info, uint16_t shndx) {
    uint8_t *e = file.data() + i * 16;
    cm_set4(e, name, 1);
    cm_set4(e + 4, value, 1);
    cm_set4(e + 8, 4, 1);
    e[12] = info;
    cm_set2(e + 14, shndx, 1);
  };
  sym(0, 0, 0, 0, 0);
  sym(1, 0, 0, 0x03, 1);    // section symbol of section 1, no name
  sym(2, 1, 0x10, 0x12, 1); // main
  sym(3, 6, 0, 0x00, 0);    // local undefined
  std::memcpy(file.data() + 64, strtab, sizeof strtab);
  OBElfSectionHeader symtab, str;
  symtab.offset = 0;
  symtab.size = 64;
  symtab.entsize = 16;
  str.offset = 64;
  str.size = sizeof strtab;
  // The loader has just put this module's section names into the section-name table.
  const char shstr[] = "\0.text\0";
  model().sectionNames.addStringBlock(sizeof shstr, shstr);
  CMPosition module = model().modules.addTail(new OBModule("m.o"));
  std::vector<OBModuleSectionInfo> sections(2);
  sections[1].sectionClass = 0;
  sections[1].shName = 1;
  ASSERT_EQ(
      symbols().createSymbolList(file.data(), file.size(), 0, symtab, str, module, sections, 0), 1);
  ASSERT_EQ(symbols().getCount(), 4u);
  CMPosition p = symbols().list().getHeadPosition();
  EXPECT_STREQ(symbols().getStringPointer(p), "");
  p = p->next;
  EXPECT_STREQ(symbols().getStringPointer(p), ".text"); // named after its section
  EXPECT_EQ(symbols().findSymbol(OB_HASH_SECTION, ".text")->position, p);
  p = p->next;
  EXPECT_EQ(symbols().findSymbol(OB_HASH_GLOBAL, "main")->position, p);
  p = p->next;
  EXPECT_TRUE(OBSymbolList::at(p)->isDeleted());
  EXPECT_EQ(symbols().findSymbol(OB_HASH_STATIC, "gone"), nullptr);
  // The null symbol sits in hash 0 only.
  EXPECT_EQ(symbols().findSymbol(OB_HASH_ALL, "")->position, symbols().list().getHeadPosition());

  // A table whose entries would step past the buffer is refused, not read.
  symtab.size = 80;
  EXPECT_FATAL(symbols().createSymbolList(file.data(), 70, 0, symtab, str, module, sections, 0),
               "E0562200:Illegal object file : \"m.o\"");
}

// Each module's section symbols are named from its own section names; a module naming its
// sections as the one before shares that module's copy of the names.
TEST_F(Symbols, SectionSymbolsOfModulesWithTheSameSectionNames) {
  targetByteOrder = CM_LITTLE_ENDIAN;
  const char strtab[] = "\0x";
  auto load = [&](const char *moduleName, const std::string &shstr) {
    std::vector<uint8_t> file(48 + sizeof strtab);
    for (int i = 1; i <= 2; ++i) { // the section symbols of sections 1 and 2
      file[i * 16 + 12] = 0x03;
      cm_set2(file.data() + i * 16 + 14, static_cast<uint16_t>(i), 1);
    }
    std::memcpy(file.data() + 48, strtab, sizeof strtab);
    OBElfSectionHeader symtab, str;
    symtab.size = 48;
    symtab.entsize = 16;
    str.offset = 48;
    str.size = sizeof strtab;
    model().sectionNames.addStringBlock(static_cast<uint32_t>(shstr.size()), shstr.data());
    CMPosition module = model().modules.addTail(new OBModule(moduleName));
    std::vector<OBModuleSectionInfo> sections(3);
    sections[1].shName = 1;
    sections[2].shName = static_cast<uint32_t>(shstr.find('\0', 1)) + 1;
    uint32_t before = symbols().names().getSize();
    CMPosition last = symbols().list().getTailPosition();
    EXPECT_EQ(symbols().createSymbolList(file.data(), static_cast<uint32_t>(file.size()), 0, symtab,
                                         str, module, sections, 0),
              1);
    std::vector<std::string> names;
    for (CMPosition p = last ? last->next : symbols().list().getHeadPosition(); p; p = p->next)
      names.push_back(symbols().getStringPointer(p));
    return std::make_pair(names, symbols().names().getSize() - before);
  };
  const std::string textData("\0.text\0.data\0", 13), dataText("\0.data\0.text\0", 13);
  auto a = load("a.o", textData), b = load("b.o", textData), c = load("c.o", dataText),
       d = load("d.o", textData);
  using Names = std::vector<std::string>;
  EXPECT_EQ(a.first, (Names{"", ".text", ".data"}));
  EXPECT_EQ(b.first, (Names{"", ".text", ".data"}));
  EXPECT_EQ(c.first, (Names{"", ".data", ".text"}));
  EXPECT_EQ(d.first, (Names{"", ".text", ".data"}));
  EXPECT_EQ(c.second - b.second, textData.size()) << "b.o shares a.o's copy of the section names";
  EXPECT_EQ(d.second, c.second) << "only the last copy is shared";
  int dataSymbols = 0;
  for (auto *e = symbols().findSymbol(OB_HASH_SECTION, ".data"); e; e = e->nextSame)
    dataSymbols += std::strcmp(symbols().getStringPointer(e->position), ".data") == 0;
  EXPECT_EQ(dataSymbols, 4);
}

// A module's names go into the names once each; a name that the hash its symbol enters
// already holds is shared: a definition loaded after a reference takes the reference's
// name, a local takes the name of a local of another module, but not that of a global.
TEST_F(Symbols, NamesAlreadyInTheHashOfTheirKindAreShared) {
  targetByteOrder = CM_LITTLE_ENDIAN;
  const char strtab[] = "\0x\0tmp\0y";
  auto load = [&](const char *moduleName, uint8_t xInfo, uint16_t xIndex) {
    std::vector<uint8_t> file(64 + sizeof strtab);
    auto sym = [&](int i, uint32_t name, uint8_t info, uint16_t shndx) {
      uint8_t *e = file.data() + i * 16;
      cm_set4(e, name, 1);
      e[12] = info;
      cm_set2(e + 14, shndx, 1);
    };
    sym(1, 1, xInfo, xIndex); // x
    sym(2, 3, 0x01, 1);       // local object tmp
    sym(3, 7, 0x11, 1);       // global object y
    std::memcpy(file.data() + 64, strtab, sizeof strtab);
    OBElfSectionHeader symtab, str;
    symtab.size = 64;
    symtab.entsize = 16;
    str.offset = 64;
    str.size = sizeof strtab;
    CMPosition module = model().modules.addTail(new OBModule(moduleName));
    std::vector<OBModuleSectionInfo> sections(2);
    CMPosition last = symbols().list().getTailPosition();
    uint32_t before = symbols().names().getSize();
    EXPECT_EQ(symbols().createSymbolList(file.data(), static_cast<uint32_t>(file.size()), 0, symtab,
                                         str, module, sections, 0),
              1);
    std::vector<OBSymbol *> made;
    for (CMPosition p = last ? last->next : symbols().list().getHeadPosition(); p; p = p->next)
      made.push_back(OBSymbolList::at(p));
    EXPECT_EQ(made.size(), 4u);
    return std::make_pair(made, symbols().names().getSize() - before);
  };
  auto ref = load("a.o", 0x11, SHN_UNDEF); // global reference x
  auto def = load("b.o", 0x11, 1);         // global definition x
  auto local = load("c.o", 0x01, 1);       // local x
  for (auto *m : {&ref, &def, &local}) {
    EXPECT_STREQ(m->first[1]->getName(), "x");
    EXPECT_STREQ(m->first[2]->getName(), "tmp");
    EXPECT_STREQ(m->first[3]->getName(), "y");
  }
  EXPECT_EQ(def.first[1]->sy_name, ref.first[1]->sy_name);
  EXPECT_EQ(def.first[2]->sy_name, ref.first[2]->sy_name);
  EXPECT_EQ(def.first[3]->sy_name, ref.first[3]->sy_name);
  EXPECT_EQ(def.second, 1u) << "only the null symbol's empty name is added";
  EXPECT_NE(local.first[1]->sy_name, ref.first[1]->sy_name) << "a local is not named by a global";
  EXPECT_EQ(local.second, 1u + 2u);
  // Every symbol is found in the hash of its kind under its name.
  EXPECT_EQ(group(OB_HASH_GLOBAL, "x"),
            (std::vector<CMPosition>{ref.first[1]->position(), def.first[1]->position()}));
  EXPECT_EQ(group(OB_HASH_STATIC, "x"), std::vector<CMPosition>{local.first[1]->position()});
  EXPECT_EQ(group(OB_HASH_STATIC, "tmp").size(), 3u);

  // A name that does not end inside its table is refused.
  std::vector<uint8_t> bad(16 + 2, 0);
  bad[16] = 0;
  bad[17] = 'z';
  OBElfSectionHeader symtab, str;
  symtab.size = 16;
  symtab.entsize = 16;
  str.offset = 16;
  str.size = 2;
  CMPosition module = model().modules.addTail(new OBModule("d.o"));
  EXPECT_FATAL(symbols().createSymbolList(bad.data(), static_cast<uint32_t>(bad.size()), 0, symtab,
                                          str, module, std::vector<OBModuleSectionInfo>(1), 0),
               "E0562200:Illegal object file : \"d.o\"");
}

} // namespace
