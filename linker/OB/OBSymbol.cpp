/*
 * Gives symbols and list positions the 4-byte numbers that the link classes store, and finds
 * symbols by name through a grouped hash. Symbol records come from numbered blocks, and a static
 * array of block addresses turns a number back into an address without a search; the array
 * pointers are refreshed whenever a table grows. Rare symbol data, the optimisation information
 * and the high value bits, lives in side tables keyed by the symbol's address, with a flag in the
 * record telling whether an entry exists. The name hash holds each name's symbols as one group: an
 * open-addressed index finds the group, while 293 buckets of chained groups fix the order of
 * walks. Entries store no name but read it through their symbol, so a symbol must keep its name
 * and stay alive until its entry is taken out.
 */
#include "OB/OBSymbol.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBString.h"
#include "OB/OBSymbolList.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

const char *OBSymbol::getName() const {
  return obModel().symbols.names().getStringPtr(sy_name);
}

// Follows a single step of the chain: the definition's own low value is returned even if that
// symbol has a chain too. High bits are not part of the result; value64 adds them.
uint32_t OBSymbol::getValue() const {
  if (!sy_chain)
    return sy_valueLow;
  const OBSymbol *ed = OBSymbolList::at(sy_chain);
  if (!ed)
    CM_INTERNAL_ERROR(7580, "chain without symbol", "OBSymbol::getValue()");
  return ed->sy_valueLow;
}

// ofNode and position() cast between node and symbol without an offset, and the list reaches
// sy_listNext through the node's next, so both must sit at the start of the record.
static_assert(offsetof(OBSymbol, sy_listNext) == offsetof(CMListNode, next),
              "a symbol's record starts with its node's next");
static_assert(sizeof(OBSymbol) == sizeof(CMListNode *) + 40,
              "a symbol fills 40 bytes beside its node's next");

namespace {
// The positions by number less one, and the number of each: open addressing over a
// power-of-two table of numbers (0: a free slot), at most three slots in four used. Never
// destroyed, as the symbols.
std::vector<CMPosition> &positionsByNumber = *new std::vector<CMPosition>;
std::vector<uint32_t> &numberSlots = *new std::vector<uint32_t>;

// Node addresses are aligned and so share their low bits. The multiplication spreads them upward
// and the upper half of the product is kept; callers mask it to the table size.
size_t firstSlotOf(CMPosition position) {
  uint64_t bits = reinterpret_cast<uintptr_t>(position) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(bits >> 32);
}

// Rebuilds the slots from positionsByNumber alone, so the old slots can simply be overwritten. The
// numbers themselves do not change, and links already holding them stay valid.
void growNumberSlots() {
  numberSlots.assign(numberSlots.empty() ? 1024 : numberSlots.size() * 2, 0);
  size_t mask = numberSlots.size() - 1;
  for (uint32_t n = 1; n <= positionsByNumber.size(); ++n) {
    size_t i = firstSlotOf(positionsByNumber[n - 1]) & mask;
    while (numberSlots[i])
      i = (i + 1) & mask;
    numberSlots[i] = n;
  }
}
} // namespace

// Looks the address up and, when it is new, enters it in the free slot that ended the probe.
// Growing comes first: it guarantees a free slot, so the loop ends, and it keeps the slot found
// usable for the insertion. With 1024 slots, 768 positions fit; the next call finds 769 * 4 > 3072
// and doubles the table.
uint32_t OBPositionLink::numberGiven(CMPosition position) {
  if ((positionsByNumber.size() + 1) * 4 > numberSlots.size() * 3)
    growNumberSlots();
  size_t mask = numberSlots.size() - 1;
  for (size_t i = firstSlotOf(position) & mask;; i = (i + 1) & mask) {
    uint32_t n = numberSlots[i];
    if (n && positionsByNumber[n - 1] == position)
      return n;
    if (!n) {
      if (positionsByNumber.size() >= UINT32_MAX - 1)
        CM_INTERNAL_ERROR(7000, "too many positions", "OBPositionLink::numberGiven()");
      positionsByNumber.push_back(position);
      // push_back may move the array, and the links' conversion to a position reads through this
      // pointer.
      pl_positions = positionsByNumber.data();
      numberSlots[i] = static_cast<uint32_t>(positionsByNumber.size());
      return numberSlots[i];
    }
  }
}

namespace {
// The optimisation information of the few symbols that have it (sy_hasOptInfo set).
// Never destroyed, so that a symbol released during static destruction is safe.
auto &optInfos = *new std::unordered_map<const OBSymbol *, std::unique_ptr<OBSymbolOptInfo>>;
} // namespace

namespace {
// The high bits of the values of the few symbols that have them (sy_hasValueHigh set).
// Never destroyed, as optInfos.
auto &highValues = *new std::unordered_map<const OBSymbol *, uint32_t>;
} // namespace

// The side tables are keyed by address, and a released record can be handed out again. An entry
// left behind would then belong to a new symbol, and the emplace in setOptInfo would keep the old
// information instead of the new.
OBSymbol::~OBSymbol() {
  setOptInfo(nullptr);
  setValueHigh(0);
}

// Requires sy_hasValueHigh to be set: the result of find is used unchecked.
uint32_t OBSymbol::highValueOf(const OBSymbol *symbol) {
  return highValues.find(symbol)->second;
}

// Keeps flag and table in step: an entry exists exactly while the flag is set, and a zero is
// stored as no entry at all. Erasing where nothing was stored does nothing.
void OBSymbol::storeValueHigh(uint32_t high) {
  if (high) {
    highValues[this] = high;
    sy_hasValueHigh = 1;
  } else {
    highValues.erase(this);
    sy_hasValueHigh = 0;
  }
}

OBSymbolOptInfo *OBSymbol::optInfo() const {
  return sy_hasOptInfo ? optInfos.find(this)->second.get() : nullptr;
}

// Attaches, replaces or removes, depending on the flag and on whether info is null; null on a
// symbol without information is a no-op. The symbol owns what is attached.
void OBSymbol::setOptInfo(std::unique_ptr<OBSymbolOptInfo> info) {
  if (!sy_hasOptInfo) {
    if (info) {
      optInfos.emplace(this, std::move(info));
      sy_hasOptInfo = 1;
    }
    return;
  }
  auto found = optInfos.find(this);
  if (info) {
    std::unique_ptr<OBSymbolOptInfo> old = std::move(found->second);
    found->second = std::move(info);
    return; // the old record goes here, after the new one is in place
  }
  // Held in a local so that the information is destroyed after both the table entry and the flag
  // are gone; a destructor that asked for this symbol's information would get null.
  std::unique_ptr<OBSymbolOptInfo> old = std::move(found->second);
  optInfos.erase(found);
  sy_hasOptInfo = 0;
}

// Accepts null, stored as 0, or the start of a record made by OBSymbol's operator new; another
// address raises the internal error in numberOfAny.
OBSymbolLink &OBSymbolLink::operator=(CMPosition position) {
  sl_value = OBSymbol::numberOf(position);
  return *this;
}

#ifdef OB_ENTRY_EACH_ALLOCATED
namespace {
// The records by number less one (null once released), and the numbers of the records.
std::vector<CMPosition> &recordsByNumber = *new std::vector<CMPosition>;
auto &recordNumbers = *new std::unordered_map<const void *, uint32_t>;
} // namespace

uint32_t OBSymbol::numberOfAny(CMPosition position) {
  if (!position)
    return 0;
  auto found = recordNumbers.find(position);
  if (found == recordNumbers.end())
    CM_INTERNAL_ERROR(7581, "position is no symbol", "OBSymbol::numberOf()");
  return found->second;
}

// Gives each symbol an allocation of its own, so that the address checker sees its bounds. The
// number is the record's place in recordsByNumber plus one, leaving 0 for null.
void *OBSymbol::operator new(std::size_t size) {
  void *r = ::operator new(size);
  recordsByNumber.push_back(static_cast<CMPosition>(r));
  sy_records = recordsByNumber.data();
  recordNumbers[r] = static_cast<uint32_t>(recordsByNumber.size());
  return r;
}

void OBSymbol::operator delete(void *symbol, std::size_t) {
  if (!symbol)
    return;
  auto found = recordNumbers.find(symbol);
  if (found != recordNumbers.end()) {
    // The place stays, empty: later numbers do not shift, and a link still holding this number
    // reads as null.
    recordsByNumber[found->second - 1] = nullptr;
    recordNumbers.erase(found);
  }
  ::operator delete(symbol);
}
#else
namespace {
// The blocks of records by number, and by address (for numberOf); released records are
// linked through their first word and taken again first. Never destroyed, as the
// symbols.
std::vector<char *> &symbolBlocks = *new std::vector<char *>;
// Sorted by address, while symbolBlocks is in order of creation; the allocator may place a later
// block below an earlier one.
std::vector<std::pair<const char *, uint32_t>> &blocksByAddress =
    *new std::vector<std::pair<const char *, uint32_t>>;
// Counts the records ever cut from blocks, not the live ones: a release leaves it unchanged.
uint32_t recordsGiven = 0;
void *freeRecords = nullptr;
constexpr std::size_t blockBytes = OBSymbol::perBlock * OBSymbol::recordBytes;
static_assert(sizeof(OBSymbol) == OBSymbol::recordBytes, "records are numbered by their size");
} // namespace

namespace {
// The number of the record at p in the block of that number, 0 when p is outside it.
uint32_t numberInBlock(const char *p, uint32_t block) {
  const char *base = symbolBlocks[block];
  // std::less gives a total order even for pointers into different allocations, where the built-in
  // comparison promises none.
  if (std::less<const char *>()(p, base) || !std::less<const char *>()(p, base + blockBytes))
    return 0;
  std::size_t offset = static_cast<std::size_t>(p - base);
  if (offset % OBSymbol::recordBytes != 0)
    CM_INTERNAL_ERROR(7581, "position is no symbol", "OBSymbol::numberOf()");
  // Numbers start at 1. An offset of 96 in block 2 gives 2 * 4096 + 96 / 48 + 1 = 8195, and
  // positionOf(8195) takes 8194 apart into block 2 and record 2 again.
  return block * OBSymbol::perBlock + static_cast<uint32_t>(offset / OBSymbol::recordBytes) + 1;
}
// Starts at a block that need not exist yet, so numberOfAny tests for an empty block list before
// using it. Blocks are not removed, so a number once stored here stays valid.
uint32_t lastBlockFound = 0;
} // namespace

// Tries the newest block, then the block of the last hit, then a binary search by address. An
// address in no block, or one inside a block but not at a record's start, is an internal error.
uint32_t OBSymbol::numberOfAny(CMPosition position) {
  if (!position)
    return 0;
  const char *p = reinterpret_cast<const char *>(position);
  if (symbolBlocks.empty())
    CM_INTERNAL_ERROR(7581, "position is no symbol", "OBSymbol::numberOf()");
  // Most positions asked for lie in the newest block (the symbols just made) or in the
  // block of the last one asked for (a walk over the list).
  if (uint32_t n = numberInBlock(p, static_cast<uint32_t>(symbolBlocks.size() - 1)))
    return n;
  if (uint32_t n = numberInBlock(p, lastBlockFound))
    return n;
  // Finds the first block that starts above p; the block just before it is the one candidate that
  // can contain p.
  auto after = std::upper_bound(
      blocksByAddress.begin(), blocksByAddress.end(), p,
      [](const char *a, const std::pair<const char *, uint32_t> &b) {
        return std::less<const char *>()(a, b.first);
      });
  uint32_t n = after == blocksByAddress.begin() ? 0 : numberInBlock(p, (after - 1)->second);
  if (!n)
    CM_INTERNAL_ERROR(7581, "position is no symbol", "OBSymbol::numberOf()");
  lastBlockFound = (after - 1)->second;
  return n;
}

// Hands out released records first, then the next unused record of the newest block, and allocates
// a block when that one is full.
void *OBSymbol::operator new(std::size_t size) {
  // A derived class with added fields would overrun the fixed 48-byte record.
  if (size != sizeof(OBSymbol))
    CM_INTERNAL_ERROR(7582, "symbol of another size", "OBSymbol::operator new()");
  if (void *r = freeRecords) {
    freeRecords = *static_cast<void **>(r);
    return r;
  }
  // Also true at the very start, when both sides are 0, so the first symbol makes the first block.
  if (recordsGiven == symbolBlocks.size() * perBlock) {
    // Keeps the numbers of all records, block * 4096 + place + 1, within 32 bits.
    if (symbolBlocks.size() >= (UINT32_MAX >> blockShift) - 1)
      CM_INTERNAL_ERROR(7000, "too many symbols", "OBSymbol::operator new()");
    char *block = static_cast<char *>(::operator new(blockBytes));
    uint32_t number = static_cast<uint32_t>(symbolBlocks.size());
    symbolBlocks.push_back(block);
    // The vector may have moved its array, and the inline numberOf and positionOf read these
    // copies.
    sy_blocks = symbolBlocks.data();
    sy_blockCount = static_cast<uint32_t>(symbolBlocks.size());
    std::pair<const char *, uint32_t> entry(block, number);
    blocksByAddress.insert(
        std::upper_bound(blocksByAddress.begin(), blocksByAddress.end(), entry,
                         [](const std::pair<const char *, uint32_t> &a,
                            const std::pair<const char *, uint32_t> &b) {
                           return std::less<const char *>()(a.first, b.first);
                         }),
        entry);
  }
  ++recordsGiven;
  return positionOf(recordsGiven);
}

void OBSymbol::operator delete(void *symbol, std::size_t) {
  if (!symbol)
    return;
  *static_cast<void **>(symbol) = freeRecords;
  // The memory is kept and the record retains its number, so the next symbol created takes over
  // both. The list link overwrites the record's first word, which is why the destructor must have
  // run before.
  freeRecords = symbol;
}
#endif

#ifndef OB_ENTRY_EACH_ALLOCATED
// The header's check that an entry block fits its alignment counts 16 bytes for an entry, so it
// holds only together with this one.
static_assert(sizeof(OBSymbolHash::Entry) == 16, "a hash entry fills 16 bytes");
#endif

uint8_t OBSymbol::getManglingKind() const {
  OBModule *m = OBModuleList::at(sy_module);
  return m ? m->md_manglingKind : 0;
}

namespace {
// The entry blocks (never destroyed, as the symbols'), and the blocks of hashes gone,
// which the next hashes take first.
std::vector<OBSymbolHash::Entry *> &entryBlocks = *new std::vector<OBSymbolHash::Entry *>;
#ifndef OB_ENTRY_EACH_ALLOCATED
// Shared by all hashes: a block given back by one may serve another. Its number, kept in its first
// slot, remains correct.
std::vector<uint32_t> &spareEntryBlocks = *new std::vector<uint32_t>;
#endif
} // namespace

// Takes a released entry of this hash if there is one, else the next entry of its last block, else
// the first entry of a spare or new block. The entry comes back with its links null and its
// position set; linking it is up to the caller.
OBSymbolHash::Entry *OBSymbolHash::newEntry(CMPosition position) {
  Entry *e;
#ifdef OB_ENTRY_EACH_ALLOCATED
  e = static_cast<Entry *>(::operator new(sizeof(Entry)));
  entryBlocks.push_back(e);
  hs_entryBlocks = entryBlocks.data();
  uint32_t number = static_cast<uint32_t>(entryBlocks.size());
  hs_numbers.push_back(number);
  new (e) Entry{nullptr, nullptr, nullptr, nullptr, number};
  e->position = position;
#else
  uint32_t number;
  if (hs_freeEntries) {
    number = hs_freeEntries;
    e = entryAt(number);
    // The free list's next number has to be read here, before the entry is constructed anew below
    // and its links are cleared.
    hs_freeEntries = e->nextSame.number();
  } else {
    if (hs_blocks.empty() || hs_lastBlockUsed == perBlock) {
      if (!spareEntryBlocks.empty()) {
        hs_blocks.push_back(spareEntryBlocks.back());
        spareEntryBlocks.pop_back();
      } else {
        if (entryBlocks.size() >= (UINT32_MAX >> entryShift) - 1)
          CM_INTERNAL_ERROR(7000, "too many symbol hash entries", "OBSymbolHash::newEntry()");
        // Aligned so that an entry finds its block's number; the rest of the aligned room
        // stays with the allocator.
        void *block = nullptr;
        // One slot more than the entries, for the block's number. numberOf masks an entry's
        // address down to this alignment to read it.
        if (posix_memalign(&block, blockBytes, (perBlock + 1) * sizeof(Entry)) != 0)
          throw std::bad_alloc();
        *static_cast<uint32_t *>(block) = static_cast<uint32_t>(entryBlocks.size());
        hs_blocks.push_back(static_cast<uint32_t>(entryBlocks.size()));
        entryBlocks.push_back(static_cast<Entry *>(block));
        hs_entryBlocks = entryBlocks.data();
      }
      hs_lastBlockUsed = 0;
    }
    // Entry numbers start at 1 within a block: the first entry of block 3 is 3 * 4096 + 1 = 12289,
    // which entryAt resolves to the slot behind the block's number.
    number = hs_blocks.back() * perBlock + ++hs_lastBlockUsed;
    e = entryAt(number);
  }
  new (e) Entry{nullptr, nullptr, nullptr, nullptr};
  e->position = position;
#endif
  return e;
}

// The entry must already be out of its group and bucket, since its nextSame is reused for the free
// list. The null position is what makes a scan pass over it.
void OBSymbolHash::releaseEntry(Entry *e) {
#ifdef OB_ENTRY_EACH_ALLOCATED
  entryBlocks[e->number - 1] = nullptr;
  ::operator delete(e);
#else
  uint32_t number = numberOf(e);
  e->position = nullptr;
  e->nextSame = entryAt(hs_freeEntries);
  hs_freeEntries = number;
#endif
}

OBSymbolHash::~OBSymbolHash() {
#ifdef OB_ENTRY_EACH_ALLOCATED
  for (uint32_t number : hs_numbers)
    if (Entry *e = entryAt(number))
      releaseEntry(e);
#else
  // Whole blocks are handed on whatever their entries hold. The next owner counts its use from 0
  // and constructs an entry before a scan can reach it, so old contents are not read.
  spareEntryBlocks.insert(spareEntryBlocks.end(), hs_blocks.begin(), hs_blocks.end());
#endif
}

OBSymbolHash::Entry *OBSymbolHash::EntryScan::next() {
#ifdef OB_ENTRY_EACH_ALLOCATED
  while (es_at < es_hash.hs_numbers.size())
    if (Entry *e = entryAt(es_hash.hs_numbers[es_at++]))
      return e;
#else
  const std::vector<uint32_t> &blocks = es_hash.hs_blocks;
  // All blocks but the last are full. Three blocks with 10 entries used in the last give 2 * 4096
  // + 10 = 8202 places.
  size_t end = blocks.empty() ? 0 : (blocks.size() - 1) * perBlock + es_hash.hs_lastBlockUsed;
  while (es_at < end) {
    // es_at counts within this hash, so its block part is first translated to the global block
    // number; the + 1 steps over the slot holding that number.
    Entry *e = hs_entryBlocks[blocks[es_at / perBlock]] + 1 + es_at % perBlock;
    ++es_at;
    if (e->position)
      return e;
  }
#endif
  return nullptr;
}

// Chooses the bucket, and with it the walk order; look-ups use GroupIndex::hashOf instead. Bytes
// count as signed whatever the platform's char is, and the sum wraps at 32 bits. For "ab": 2 * 97
// = 194, 2 * (194 + 98) = 584, and 584 % 293 gives bucket 291.
uint32_t OBSymbolHash::calcHash(const char *name) {
  if (!name)
    CM_INTERNAL_ERROR(7008, "name is null", "OBSymbolHash::calcHash()");
  uint32_t sum = 0;
  for (const char *p = name; *p; ++p)
    sum = 2 * (sum + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p))));
  return sum % bucketCount;
}

// Folds a 64-bit hash into the 32 bits a slot has room for. A result of 0 needs no special case: a
// used slot is nonzero through its entry number.
uint32_t OBSymbolHash::GroupIndex::hashOf(const char *name) {
  uint64_t h = 1469598103934665603ull;
  for (const char *p = name; *p; ++p)
    h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// Needs a table with at least one free slot, or the probe would not end for an unknown name. Text
// is read through the group's first entry and its symbol, so both must still be intact for the
// groups in the table.
size_t OBSymbolHash::GroupIndex::slotOf(const char *name, uint32_t hash) const {
  size_t mask = gi_slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot s = gi_slots[i];
    if (!s || (hashOfSlot(s) == hash &&
               std::strcmp(gi_names->getStringPtr(groupOf(s)->nameIndex()), name) == 0))
      return i;
  }
}

OBSymbolHash::Entry *OBSymbolHash::GroupIndex::find(const char *name, uint32_t hash) const {
  if (gi_slots.empty())
    return nullptr;
  // A free slot is 0, which groupOf turns into null, so an unknown name needs no test of its own.
  return groupOf(gi_slots[slotOf(name, hash)]);
}

// Places each slot anew by its stored hash. The names in the table are distinct, so no text is
// compared. Pointers to slots obtained earlier become invalid.
void OBSymbolHash::GroupIndex::grow() {
  std::vector<Slot> old;
  old.swap(gi_slots);
  gi_slots.resize(old.empty() ? 1024 : old.size() * 2);
  size_t mask = gi_slots.size() - 1;
  for (Slot s : old) {
    if (!s)
      continue;
    size_t i = hashOfSlot(s) & mask;
    while (gi_slots[i])
      i = (i + 1) & mask;
    gi_slots[i] = s;
  }
}

void OBSymbolHash::GroupIndex::set(const char *name, uint32_t hash, Entry *group) {
  // Up to seven slots in eight are used: the table holds one slot per name of a link,
  // and a probe past a slot of another name reads 8 bytes and compares no text.
  if ((gi_used + 1) * 8 > gi_slots.size() * 7)
    grow();
  Slot &s = gi_slots[slotOf(name, hash)];
  if (!s)
    ++gi_used;
  s = (Slot(hash) << 32) | numberOf(group);
}

// Growing before the probe keeps the returned place valid until the next change to the index; fill
// relies on that.
OBSymbolHash::Entry *OBSymbolHash::GroupIndex::findOrPlace(const char *name, uint32_t hash,
                                                           Slot *&place) {
  if ((gi_used + 1) * 8 > gi_slots.size() * 7)
    grow();
  place = &gi_slots[slotOf(name, hash)];
  return *place ? groupOf(*place) : nullptr;
}

// The place must still be free: the count goes up unconditionally.
void OBSymbolHash::GroupIndex::fill(Slot *place, uint32_t hash, Entry *group) {
  ++gi_used;
  *place = (Slot(hash) << 32) | numberOf(group);
}

void OBSymbolHash::GroupIndex::erase(const char *name) {
  if (gi_slots.empty())
    return;
  size_t hole = slotOf(name, hashOf(name));
  if (!gi_slots[hole])
    return;
  // Backward shift: each later slot of the probe run moves into the hole unless its own
  // start lies after the hole.
  size_t mask = gi_slots.size() - 1;
  // Merely clearing the slot would cut the probe run, and names entered behind it would no longer
  // be found.
  for (size_t j = (hole + 1) & mask; gi_slots[j]; j = (j + 1) & mask) {
    size_t home = hashOfSlot(gi_slots[j]) & mask;
    // Compares how far the slot lies from its start with how far it lies from the hole, modulo the
    // table size. With the hole at 5 and j at 7, a start of 5 gives 2 >= 2 and moves; a start of 6
    // gives 1 >= 2 and stays, since at 5 it would lie before its own start.
    if (((j - home) & mask) >= ((j - hole) & mask)) {
      gi_slots[hole] = gi_slots[j];
      hole = j;
    }
  }
  gi_slots[hole] = 0;
  --gi_used;
}

const char *OBSymbolHash::nameOf(const Entry *e) const {
  return hs_names->getStringPtr(e->nameIndex());
}

namespace {
using Entry = OBSymbolHash::Entry;

// A first entry's prev is null, the head of the previous group or its own group's last entry, and
// none of these has this entry as nextSame. For the other entries prev->nextSame is the entry
// itself.
bool isGroupHead(const Entry *e) { return !e->prev || e->prev->nextSame != e; }
Entry *lastOfGroup(Entry *head) { return head->nextSame ? head->prev : head; }
// The bucket's previous group is stored in the head while it is alone, and in the group's last
// entry once there are more.
Entry *previousGroup(const Entry *head) {
  return head->nextSame ? head->prev->groupLink : head->prev;
}
void setPreviousGroup(Entry *head, Entry *group) {
  if (head->nextSame)
    head->prev->groupLink = group;
  else
    head->prev = group;
}
} // namespace

// Appends the symbol at the end of the group without walking it. The index and the buckets refer
// to the first entry and need no change.
OBSymbolHash::Entry *OBSymbolHash::addToGroup(Entry *g, CMPosition position) {
  if (!g || !position)
    CM_INTERNAL_ERROR(7000, "group or position is null", "OBSymbolHash::addToGroup()");
  // The group's head stays: the walk order holds.
  Entry *e = newEntry(position);
  Entry *last = lastOfGroup(g);
  // Must be read before nextSame changes, because a head that gains a second entry keeps its
  // previous group elsewhere.
  Entry *before = previousGroup(g);
  // The old last entry gives up the previous group, which moves to the new one. A head that was
  // alone is left as it is: its groupLink is the bucket's next group.
  if (last != g)
    last->groupLink = nullptr;
  last->nextSame = e;
  e->prev = last;
  e->groupLink = before;
  g->prev = e;
  return e;
}

// Enters the symbol with a single probe of the index: a known name gains an entry, and a new name
// becomes a group at the end of its bucket.
OBSymbolHash::Entry *OBSymbolHash::insert(const char *name, uint32_t hash, CMPosition position) {
  GroupIndex::Slot *place;
  if (Entry *g = hs_groups.findOrPlace(name, hash, place))
    return addToGroup(g, position);
  Entry *e = newEntry(position);
  hs_walkOrder.reset(); // a new group
  uint32_t bucket = calcHash(name);
  Entry *lastGroup = hs_lastGroups[bucket];
  // As the group has one entry, prev stands for the bucket's previous group, null for the first.
  e->prev = lastGroup;
  if (lastGroup)
    lastGroup->groupLink = e;
  else
    hs_buckets[bucket] = e;
  hs_lastGroups[bucket] = e;
  ++hs_groupCounts[bucket];
  hs_groups.fill(place, hash, e);
  return e;
}

// The index serves to read the text here and is not stored: later look-ups take the name from the
// symbol's sy_name, which must therefore name the same text.
OBSymbolHash::Entry *OBSymbolHash::setSymbol(uint32_t stringIndex, CMPosition position) {
  if (!position)
    CM_INTERNAL_ERROR(7000, "position is null", "OBSymbolHash::setSymbol()");
  if (!hs_names)
    CM_INTERNAL_ERROR(7001, "no names table", "OBSymbolHash::setSymbol()");
  if (stringIndex >= hs_names->getSize())
    CM_INTERNAL_ERROR(7000, "name not found", "OBSymbolHash::setSymbol()");
  const char *name = hs_names->getStringPtr(stringIndex);
  return insert(name, GroupIndex::hashOf(name), position);
}

// The hash must be nameHash of the same text; it is not checked, and with a different one
// findSymbol would probe elsewhere and miss the name.
OBSymbolHash::Entry *OBSymbolHash::setSymbolHashed(uint32_t stringIndex, uint32_t hash,
                                                   CMPosition position) {
  if (!position)
    CM_INTERNAL_ERROR(7000, "position is null", "OBSymbolHash::setSymbolHashed()");
  if (!hs_names)
    CM_INTERNAL_ERROR(7001, "no names table", "OBSymbolHash::setSymbolHashed()");
  if (stringIndex >= hs_names->getSize())
    CM_INTERNAL_ERROR(7000, "name not found", "OBSymbolHash::setSymbolHashed()");
  return insert(hs_names->getStringPtr(stringIndex), hash, position);
}

OBSymbolHash::Entry *OBSymbolHash::setSymbolFromLastBlock(uint32_t stringIndex,
                                                          uint32_t offsetInLastBlock,
                                                          CMPosition position) {
  if (!position || !hs_names)
    CM_INTERNAL_ERROR(7002, "position or names table missing",
                      "OBSymbolHash::setSymbolFromLastBlock()");
  const char *name = hs_names->getStringPtrFromLastBlock(offsetInLastBlock);
  return insert(name, GroupIndex::hashOf(name), position);
}

OBSymbolHash::Entry *OBSymbolHash::findSymbol(const char *name) const {
  if (!name)
    CM_INTERNAL_ERROR(7003, "name is null", "OBSymbolHash::findSymbol()");
  return hs_groups.find(name);
}

// Returns the position at the cursor and moves on within the name's group. The cursor is null
// after the last entry, so callers test it before calling again.
CMPosition OBSymbolHash::findNext(Entry *&cursor) {
  if (!cursor)
    CM_INTERNAL_ERROR(7009, "cursor is null", "OBSymbolHash::findNext()");
  CMPosition p = cursor->position;
  cursor = cursor->nextSame;
  return p;
}

int OBSymbolHash::checkSymbol(uint32_t stringIndex, const char *text) const {
  if (!text)
    CM_INTERNAL_ERROR(7010, "text is null", "OBSymbolHash::checkSymbol()");
  if (!hs_names)
    CM_INTERNAL_ERROR(7011, "no names table", "OBSymbolHash::checkSymbol()");
  if (stringIndex >= hs_names->getSize())
    CM_INTERNAL_ERROR(7012, "name not found", "OBSymbolHash::checkSymbol()");
  return std::strcmp(hs_names->getStringPtr(stringIndex), text) == 0 ? 1 : 0;
}

uint32_t OBSymbolHash::groupCount() const {
  uint32_t n = 0;
  for (uint32_t count : hs_groupCounts)
    n += count;
  return n;
}

// Sets the bucket to the lowest one in use, or to bucketCount with a null result when the hash is
// empty.
OBSymbolHash::Entry *OBSymbolHash::getTopHashSub(uint32_t *bucket) const {
  if (!bucket)
    CM_INTERNAL_ERROR(7006, "bucket is null", "OBSymbolHash::getTopHashSub()");
  for (uint32_t b = 0; b < bucketCount; ++b)
    if (hs_buckets[b]) {
      *bucket = b;
      return hs_buckets[b];
    }
  *bucket = bucketCount;
  return nullptr;
}

// The cursor must be a group's first entry and the bucket the one it lies in: in other entries
// groupLink does not lead to the next group. A null cursor starts from the top.
OBSymbolHash::Entry *OBSymbolHash::getNextHashSub(uint32_t *bucket, Entry *cursor) const {
  if (!bucket)
    CM_INTERNAL_ERROR(7007, "bucket is null", "OBSymbolHash::getNextHashSub()");
  if (!cursor)
    return getTopHashSub(bucket);
  if (cursor->groupLink)
    return cursor->groupLink;
  for (uint32_t b = *bucket + 1; b < bucketCount; ++b)
    if (hs_buckets[b]) {
      *bucket = b;
      return hs_buckets[b];
    }
  *bucket = bucketCount;
  return nullptr;
}

// The buckets' chains of groups are followed side by side, one step of each in turn, so
// that the next groups of all buckets are read at once instead of one after another; each
// group found goes to its place in bucket order, known from the groups counted per bucket.
OBSymbolHash::GroupWalk::GroupWalk(const OBSymbolHash &hash) : gw_order(hash.hs_walkOrder) {
  if (gw_order)
    return;
  Entry *cursors[bucketCount];
  uint16_t active[bucketCount];
  uint32_t places[bucketCount], ends[bucketCount];
  unsigned live = 0;
  uint32_t groups = 0;
  for (uint16_t b = 0; b < bucketCount; ++b) {
    // Running totals give each bucket its range in the order: counts of 2, 0 and 3 give the ranges
    // 0 to 2, 2 to 2 and 2 to 5, ends excluded.
    places[b] = groups;
    groups += hash.hs_groupCounts[b];
    ends[b] = groups;
    cursors[b] = hash.hs_buckets[b];
    if (cursors[b])
      active[live++] = b;
  }
  auto order = std::make_shared<std::vector<uint32_t>>(groups);
  while (live) {
    unsigned kept = 0;
    for (unsigned k = 0; k < live; ++k) {
      uint16_t b = active[k];
      Entry *g = cursors[b];
      // Checked before the write: a chain longer than its count would run into the next bucket's
      // range.
      if (places[b] == ends[b])
        CM_INTERNAL_ERROR(7006, "more groups than counted", "OBSymbolHash::GroupWalk()");
      (*order)[places[b]++] = numberOf(g);
      if ((cursors[b] = g->groupLink)) {
        __builtin_prefetch(cursors[b]);
        // Packs the buckets that still have groups to the front. kept does not exceed k, so no
        // unread element is overwritten.
        active[kept++] = b;
      }
    }
    live = kept;
  }
  for (uint16_t b = 0; b < bucketCount; ++b)
    if (places[b] != ends[b])
      CM_INTERNAL_ERROR(7006, "fewer groups than counted", "OBSymbolHash::GroupWalk()");
  // Shared with the hash for later walks. When the hash drops its order, this walk's own reference
  // keeps the vector alive.
  gw_order = hash.hs_walkOrder = std::move(order);
}

// A group's entry is asked for sixteen groups before it is handed out, its symbol and its
// second entry eight before, the second entry's symbol four before. A position is the node
// that begins its symbol's record, so the record is asked for from the position alone.
namespace {
void prefetchSymbolAt(CMPosition position) {
  const char *record = reinterpret_cast<const char *>(position);
  __builtin_prefetch(record);
  __builtin_prefetch(record + 64);
  // A record may straddle a cache line boundary, so its last byte is asked for too.
  __builtin_prefetch(record + sizeof(OBSymbol) - 1);
}
} // namespace

// Each stage reads what an earlier one asked for: the entry looked into at distance 8 was
// requested at distance 16. These are hints alone and do not affect which groups are returned.
void OBSymbolHash::GroupWalk::prepare(size_t at) const {
  const std::vector<uint32_t> &order = *gw_order;
  size_t n = order.size();
  if (at + 16 < n)
    __builtin_prefetch(entryAt(order[at + 16]));
  if (at + 8 < n) {
    Entry *g = entryAt(order[at + 8]);
    prefetchSymbolAt(g->position);
    if (Entry *second = g->nextSame)
      __builtin_prefetch(second);
  }
  if (at + 4 < n)
    if (Entry *second = entryAt(order[at + 4])->nextSame)
      prefetchSymbolAt(second->position);
}

// Unlinks the entry from its group, its bucket and the index, then releases it. The work depends
// on its place: a first entry hands its role to the next or takes the group with it, and another
// entry touches its group alone.
int OBSymbolHash::deleteHash(Entry *e) {
  if (!e)
    CM_INTERNAL_ERROR(7005, "entry is null", "OBSymbolHash::deleteHash()");
  Entry *next = e->nextSame;
  if (isGroupHead(e)) {
    hs_walkOrder.reset(); // the group's head changes or the group goes
    // The group's next entry takes its place, or the group goes.
    const char *name = nameOf(e);
    uint32_t bucket = calcHash(name);
    Entry *before = previousGroup(e);
    Entry *after = e->groupLink;
    if (next) {
      // Turns the next entry into a head. Of A, B, C without A, B's prev becomes C, which already
      // holds the previous group; of A, B without A, B is alone and holds the previous group
      // itself.
      next->prev = next->nextSame ? e->prev : before;
      next->groupLink = after;
      // Done while e is still intact: the slot refers to e until it is replaced, and the probe
      // reads the name through it.
      hs_groups.set(name, next);
    } else {
      hs_groups.erase(name);
      --hs_groupCounts[bucket];
    }
    Entry *follower = next ? next : after;
    if (before)
      before->groupLink = follower;
    else
      hs_buckets[bucket] = follower;
    // The following group's back link must skip e as well; where it is stored depends on whether
    // that group has more than one entry.
    if (after)
      setPreviousGroup(after, next ? next : before);
    if (hs_lastGroups[bucket] == e)
      hs_lastGroups[bucket] = next ? next : before;
  } else {
    Entry *p = e->prev;
    p->nextSame = next;
    if (next) {
      next->prev = p;
    } else {
      // The group's last entry: its head learns the new last one.
      Entry *head = p;
      // Walks back through the group, so removing the last entry of a large group takes time in
      // proportion to its size.
      while (!isGroupHead(head))
        head = head->prev;
      // As the group's last entry, e held the bucket's previous group, which has to move to the
      // new last entry, or to the head's prev when the head is left alone.
      Entry *before = e->groupLink;
      if (head == p) {
        head->prev = before;
      } else {
        head->prev = p;
        p->groupLink = before;
      }
    }
  }
  releaseEntry(e);
  return 1;
}

// Finds the group by name, then the entry by position. At most one entry goes; 0 means the name is
// unknown or the position is not in its group.
int OBSymbolHash::deleteSymbol(uint32_t stringIndex, CMPosition position) {
  if (!position)
    CM_INTERNAL_ERROR(7004, "position is null", "OBSymbolHash::deleteSymbol()");
  Entry *g = findSymbol(hs_names->getStringPtr(stringIndex));
  for (Entry *e = g; e; e = e->nextSame)
    if (e->position == position)
      return deleteHash(e);
  return 0;
}

void OBSymbolHash::dump() const {
  for (uint32_t b = 0; b < bucketCount; ++b) {
    if (!hs_buckets[b])
      continue;
    std::printf("  Hash value = %u\n", b);
    // Goes from head to head through groupLink, while the inner loop follows nextSame through the
    // symbols sharing the name.
    for (Entry *g = hs_buckets[b]; g; g = g->groupLink) {
      std::printf("    string index = %#x, %s\n", g->nameIndex(), nameOf(g));
      for (Entry *e = g; e; e = e->nextSame)
        std::printf("    symbol list position = %p\n", static_cast<void *>(e->position));
    }
  }
}
