// The optimiser's symbol records: a bound undefined reference takes a light record that
// holds its reference count and becomes a full record, count kept, when asked for one;
// every other symbol gets a full record at once; an erased light record, or one of another
// store, is no record. The set-up makes records only for a link that reads them.
#include "IopFixture.h"
#include "OB/OBModel.h"
#include "OT/in_cainf.h"
#include "OT/in_devtb.h"
#include "OT/in_tbl.h"
#include "OT/oc_frtbl.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {
struct RecordSymbols {
  std::unique_ptr<OBSymbol> definition{new OBSymbol};
  std::unique_ptr<OBSymbol> reference{new OBSymbol};  // bound to the definition
  std::unique_ptr<OBSymbol> unresolved{new OBSymbol}; // undefined, bound to nothing
  RecordSymbols() {
    definition->sy_shndx = 1;
    reference->sy_shndx = SHN_UNDEF;
    reference->sy_linkStatus = 1;
    reference->sy_chain = definition->position();
    unresolved->sy_shndx = SHN_UNDEF;
  }
};

std::set<const OBSymbol *> fullRecords(OTSymbolRecords &records) {
  std::set<const OBSymbol *> out;
  for (auto &entry : records)
    out.insert(entry.first);
  return out;
}
} // namespace

TEST(SymbolRecords, BoundReferenceKeepsItsCountInALightRecordUntilAskedForTheRecord) {
  RecordSymbols s;
  OTTables tables;
  tables.symbols.include(s.reference.get());
  ASSERT_NE(tables.symbols.lightCount(s.reference.get()), nullptr);
  EXPECT_TRUE(tables.hasSymOpt(s.reference.get()));
  EXPECT_EQ(tables.symbols.size(), 1u);
  EXPECT_TRUE(fullRecords(tables.symbols).empty()) << "a light record is not walked as a full one";
  ++*tables.symbols.lightCount(s.reference.get());
  ++*tables.symbols.lightCount(s.reference.get());

  std::vector<uint32_t> seen;
  tables.symbols.forEachLight([&](const OBSymbol *symbol, const OTSymOpt &o) {
    EXPECT_EQ(symbol, s.reference.get());
    EXPECT_EQ(o.unit, -1);
    EXPECT_EQ(o.attr, 0);
    seen.push_back(o.refCount);
  });
  EXPECT_EQ(seen, std::vector<uint32_t>{2});

  OTSymOpt *full = tables.findSymOpt(s.reference.get());
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->refCount, 2u);
  EXPECT_EQ(tables.symbols.lightCount(s.reference.get()), nullptr);
  EXPECT_EQ(tables.findSymOpt(s.reference.get()), full) << "made full once";
  EXPECT_EQ(tables.symbols.size(), 1u);
  EXPECT_EQ(tables.symbols.lightRecords(), 0u);
  EXPECT_EQ(fullRecords(tables.symbols), std::set<const OBSymbol *>{s.reference.get()});
  seen.clear();
  tables.symbols.forEachLight([&](const OBSymbol *, const OTSymOpt &o) { seen.push_back(o.refCount); });
  EXPECT_TRUE(seen.empty());
}

TEST(SymbolRecords, OtherSymbolsGetFullRecordsAndIncludeMakesNoSecondRecord) {
  RecordSymbols s;
  OTTables tables;
  tables.symOpt(s.definition.get()).orgAddress = 0x40;
  for (const OBSymbol *symbol : {s.definition.get(), s.unresolved.get(), s.reference.get()})
    tables.symbols.include(symbol);
  tables.symbols.include(s.reference.get());
  tables.symbols.include(s.definition.get());
  EXPECT_EQ(tables.symbols.size(), 3u);
  EXPECT_EQ(tables.symbols.lightRecords(), 1u);
  EXPECT_EQ(tables.symbols.lightCount(s.definition.get()), nullptr);
  EXPECT_EQ(tables.symbols.lightCount(s.unresolved.get()), nullptr);
  EXPECT_EQ(tables.findSymOpt(s.definition.get())->orgAddress, 0x40u) << "the record made first stays";
  EXPECT_EQ(fullRecords(tables.symbols),
            (std::set<const OBSymbol *>{s.definition.get(), s.unresolved.get()}));

  // The symbol asked for as a record (symOpt) becomes full too, and the address-order walk
  // makes every light record full.
  tables.symOpt(s.reference.get()).attr = 1;
  EXPECT_EQ(tables.findSymOpt(s.reference.get())->attr, 1);
  RecordSymbols t;
  tables.symbols.include(t.reference.get());
  EXPECT_EQ(tables.symbols.inAddressOrder().size(), 4u);
  EXPECT_EQ(tables.symbols.lightRecords(), 0u);
  EXPECT_EQ(tables.symbols.size(), 4u);
}

TEST(SymbolRecords, ErasedLightRecordAndALightRecordOfAnotherStoreAreNoRecords) {
  RecordSymbols s;
  {
    OTTables tables;
    tables.symbols.include(s.reference.get());
    tables.symbols.erase(s.reference.get());
    EXPECT_FALSE(tables.hasSymOpt(s.reference.get()));
    EXPECT_EQ(tables.findSymOpt(s.reference.get()), nullptr);
    EXPECT_EQ(tables.symbols.lightCount(s.reference.get()), nullptr);
    EXPECT_EQ(tables.symbols.size(), 0u);
    tables.symbols.forEachLight([](const OBSymbol *, const OTSymOpt &) { ADD_FAILURE(); });
    tables.symbols.include(s.reference.get());
    EXPECT_EQ(tables.symbols.lightRecords(), 1u) << "an erased symbol can be given a record again";
  }
  OTTables first, second;
  first.symbols.include(s.reference.get());
  EXPECT_FALSE(second.hasSymOpt(s.reference.get()));
  EXPECT_EQ(second.findSymOpt(s.reference.get()), nullptr);
  second.symbols.include(s.reference.get());
  ASSERT_NE(second.symbols.lightCount(s.reference.get()), nullptr);
  ++*second.symbols.lightCount(s.reference.get());
  EXPECT_EQ(second.symOpt(s.reference.get()).refCount, 1u);
}

// The set-up makes the symbols' records only when something after it reads them.
TEST(SymbolRecords, SetUpMakesRecordsOnlyWhereSomethingReadsThem) {
  auto info = [](void (*fill)(IopInfo &)) {
    IopInfo i;
    i.module();
    fill(i);
    std::string bytes = i.bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  const std::vector<uint8_t> unitLevel = info([](IopInfo &i) {
    i.section(".data", 0x20);
    i.block(IOP_SUPPORT_KIND, std::string("\0\x01", 2));
    i.block(IOP_PIC_PID, std::string("\x50\x00", 2));
  });
  const std::vector<uint8_t> moduleOnly = info([](IopInfo &) {});
  std::vector<uint8_t> badMagic = moduleOnly;
  badMagic[1] = 'X';
  struct Case {
    const char *what;
    void (*settings)(OTSettings &);
    std::vector<uint8_t> info;
    bool read;
  };
  auto none = [](OTSettings &) {};
  const Case cases[] = {
      {"units of module and strings, no entry", none, moduleOnly, false},
      {"unit-level blocks", none, unitLevel, false},
      {"a unit without information", none, {}, false},
      {"deletion with the entry", [](OTSettings &s) { s.entryKnown = true; }, moduleOnly, true},
      {"entry without the deletion",
       [](OTSettings &s) {
         s.entryKnown = true;
         s.flags = 0x01;
       },
       moduleOnly, false},
      {"VT output", [](OTSettings &s) { s.machine = 173; }, moduleOnly, true},
      {"VT output, not optimising",
       [](OTSettings &s) {
         s.machine = 173;
         s.flags = 0;
       },
       moduleOnly, false},
      {"listing with show", [](OTSettings &s) { s.keepRecords = true; }, moduleOnly, true},
      {"map option", [](OTSettings &s) { s.mapGiven = true; }, moduleOnly, true},
      {"stack option", [](OTSettings &s) { s.stack = true; }, moduleOnly, true},
      {"usage record with stack data", [](OTSettings &s) { s.makeUd = true; }, moduleOnly, true},
      {"table dumps", [](OTSettings &s) { s.setupDumps = true; }, moduleOnly, true},
      {"function block", none, info([](IopInfo &i) { i.symbolFunction("_f", 0); }), true},
      {"variable block", none, info([](IopInfo &i) { i.variable("_v"); }), true},
      {"unit's map", none, info([](IopInfo &i) { i.block(IOP_MAP_FILE, std::string(8, '\0')); }),
       true},
      {"directory not readable", none, badMagic, true},
  };
  for (const Case &c : cases) {
    OTSettings settings;
    settings.machine = 36;
    settings.flags = 0x04;
    c.settings(settings);
    OTUnit plain, unit;
    plain.info = moduleOnly;
    unit.info = c.info;
    std::vector<OTUnitRecord> units(2);
    units[0].unit = &plain;
    units[1].unit = &unit;
    EXPECT_EQ(in_Symbol_Records_Read(settings, units), c.read) << c.what;
  }
}

// After the phase the writers read full records only: a bound reference's light record,
// its count, stays behind.
TEST(SymbolRecords, KeptRecordsAreTheFullOnes) {
  RecordSymbols s;
  OBModel model;
  OTTables tables;
  tables.symOpt(s.definition.get()).refCount = 2;
  tables.symbols.include(s.reference.get());
  ++*tables.symbols.lightCount(s.reference.get());
  oc_frtbl(model, tables, OT_FAMILY_QK500, true);
  const OTSymbolKept *kept = otSymbolKept(*s.definition);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->refCount, 2u);
  EXPECT_EQ(otSymbolKept(*s.reference), nullptr);
  EXPECT_EQ(tables.symbols.size(), 0u) << "the tables are released";
}
