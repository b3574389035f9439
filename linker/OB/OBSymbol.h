// One symbol of the link, and the hash that finds the symbols of a name.
#pragma once

#include "CM/CMList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class OBString;

#if defined(__SANITIZE_ADDRESS__)
#define OB_ENTRY_EACH_ALLOCATED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OB_ENTRY_EACH_ALLOCATED 1
#endif
#endif

enum : uint8_t { STB_LOCAL = 0, STB_GLOBAL = 1, STB_WEAK = 2 };
enum : uint8_t {
  STT_NOTYPE = 0,
  STT_OBJECT = 1,
  STT_FUNC = 2,
  STT_SECTION = 3,
  STT_FILE = 4,
  STT_SECTION_SIZE = 13,
  STT_ENTRY_POINT = 14,
  STT_BIT_SYMBOL = 15,
};
enum : uint16_t { SHN_UNDEF = 0, SHN_ABS = 65521, SHN_COMMON = 65522 };
enum : uint8_t {
  OB_SYM_DELETE = 1,
  OB_SYM_RENAME = 2,
  OB_SYM_DEFINE = 4,
  OB_SYM_OPT_DELETE = 8,
  OB_SYM_LOCALIZED = 16,
};
enum : int { OB_HASH_ALL = 0, OB_HASH_GLOBAL = 1, OB_HASH_STATIC = 2, OB_HASH_SECTION = 3 };

// Optimisation information attached to a symbol; released with it.
struct OBSymbolOptInfo {
  virtual ~OBSymbolOptInfo() = default;
  uint32_t deletedSize = 0; // the size a symbol had when the optimiser deleted it
};

class OBSymbol;

// A symbol's position (its node in the symbol list) kept in 4 bytes: the number of the
// symbol's record among the records operator new gives out. Null is 0.
class OBSymbolLink {
public:
  OBSymbolLink() = default;
  OBSymbolLink(std::nullptr_t) {}
  OBSymbolLink(CMPosition position) { *this = position; }
  OBSymbolLink &operator=(CMPosition position);
  OBSymbolLink &operator=(std::nullptr_t) {
    sl_value = {};
    return *this;
  }
  inline operator CMPosition() const;
  CMPosition operator->() const { return *this; }

private:
  uint32_t sl_value = 0;
};

// Any list position kept in 4 bytes: the number the position's node got when a position
// link first held it. The numbers name node addresses for the whole run, so a node taken
// again keeps its number. Null is 0.
class OBPositionLink {
public:
  OBPositionLink() = default;
  OBPositionLink(std::nullptr_t) {}
  OBPositionLink(CMPosition position) : pl_value(numberOf(position)) {}
  OBPositionLink &operator=(CMPosition position) {
    pl_value = numberOf(position);
    return *this;
  }
  OBPositionLink &operator=(std::nullptr_t) {
    pl_value = 0;
    return *this;
  }
  operator CMPosition() const { return pl_value ? pl_positions[pl_value - 1] : nullptr; }
  CMPosition operator->() const { return *this; }

private:
  static uint32_t numberOf(CMPosition position) {
    if (!position)
      return 0;
    Recent &r = pl_recent[(reinterpret_cast<uintptr_t>(position) >> 4) & (recentCount - 1)];
    if (r.position != position)
      r = {position, numberGiven(position)};
    return r.number;
  }
  static uint32_t numberGiven(CMPosition position); // its number, given when it has none
  struct Recent {
    CMPosition position;
    uint32_t number;
  };
  static constexpr size_t recentCount = 16;
  static inline Recent pl_recent[recentCount] = {};
  static inline CMPosition *pl_positions = nullptr;
  uint32_t pl_value = 0;
};

class OBSymbol {
public:
  uint8_t getBinding() const { return sy_info >> 4; }
  uint8_t getType() const { return sy_info & 0xF; }
  bool isDeleted() const { return (sy_status & (OB_SYM_DELETE | OB_SYM_OPT_DELETE)) != 0; }
  uint64_t value64() const { return (uint64_t(valueHigh()) << 32) | sy_valueLow; }
  // The high 32 bits of the value: nearly always 0, so kept beside the record when not.
  uint32_t valueHigh() const { return sy_hasValueHigh ? highValueOf(this) : 0; }
  void setValueHigh(uint32_t high) {
    if (high || sy_hasValueHigh)
      storeValueHigh(high);
  }

  // The name through the link's symbol list.
  const char *getName() const;
  // Low 32 bits of the value, or of the linked definition's value when the chain is set.
  uint32_t getValue() const;
  int getHashKind() const { return hashKindOf(sy_info); }
  // The hash kind of a symbol of this st_info.
  static int hashKindOf(uint8_t info) {
    uint8_t b = info >> 4, t = info & 0xF;
    if (b == STB_GLOBAL || b == STB_WEAK)
      return OB_HASH_GLOBAL;
    if (b > STB_WEAK)
      return OB_HASH_ALL;
    if (t == STT_SECTION)
      return OB_HASH_SECTION;
    if (t == STT_NOTYPE || t == STT_OBJECT || t == STT_FUNC || t == STT_ENTRY_POINT)
      return OB_HASH_STATIC;
    return OB_HASH_ALL;
  }
  // The section holding the symbol (through its ED when linked); null after internal error.
  class OBSection *getSection() const;
  bool isFunctionLike() const;
  bool isLocalData() const;
  // value := value + piece address (absolute forms), or the offset in the output section
  // (relocate form); restoreValueForVod undoes the latter.
  int solveAbsFormSymValue();
  int solveVodFormSymValue();
  int restoreValueForVod();
  // The piece whose address the value counts from: a ROM image's RAM partner.
  class OBSectionSub *getPlacedPiece() const;
  uint8_t getManglingKind() const;

  // A link holds hundreds of thousands of symbols: they come from numbered blocks of
  // records (see OBSymbolLink), its module and piece are position links, and the fields
  // are ordered so that the record fills 48 bytes: the links of the symbol's own node in
  // the symbol list (so that a position is its symbol's address; see OBSymbolRecords),
  // then 36 bytes. A symbol that a chain names is made by new.
  static void *operator new(std::size_t size);
  static void operator delete(void *symbol, std::size_t size);
  // The number of the record at the position (0 for null; internal error for a position
  // that is no record of operator new), and the position of a number.
#ifdef OB_ENTRY_EACH_ALLOCATED
  static uint32_t numberOf(CMPosition position) { return numberOfAny(position); }
#else
  // Most positions asked for lie in the newest block: the symbols just made.
  static uint32_t numberOf(CMPosition position) {
    if (sy_blockCount) {
      std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(position) -
                              reinterpret_cast<std::uintptr_t>(sy_blocks[sy_blockCount - 1]);
      if (offset < perBlock * recordBytes && offset % recordBytes == 0)
        return (sy_blockCount - 1) * perBlock + static_cast<uint32_t>(offset / recordBytes) + 1;
    }
    return numberOfAny(position);
  }
#endif
  static uint32_t numberOfAny(CMPosition position);
  // The symbol whose own node is at the position (the node starts the record), and the
  // symbol's position.
  static OBSymbol *ofNode(CMPosition position) { return reinterpret_cast<OBSymbol *>(position); }
  CMPosition position() const { return reinterpret_cast<CMPosition>(const_cast<OBSymbol *>(this)); }
#ifdef OB_ENTRY_EACH_ALLOCATED
  // Each record is an allocation of its own; numbers are not given again.
  static CMPosition positionOf(uint32_t number) {
    return number ? sy_records[number - 1] : nullptr;
  }
#else
  static CMPosition positionOf(uint32_t number) {
    if (!number)
      return nullptr;
    --number;
    return reinterpret_cast<CMPosition>(sy_blocks[number >> blockShift] +
                                        (number & (perBlock - 1)) * recordBytes);
  }
  static constexpr unsigned blockShift = 12;
  static constexpr uint32_t perBlock = 1u << blockShift; // records of a block
  static constexpr std::size_t recordBytes = 48;
#endif
  OBSymbol()
      : sy_linkStatus(0), sy_groupSignature(0), sy_comdatDropped(0), sy_hasOptInfo(0),
        sy_hasValueHigh(0) {}
  OBSymbol(const OBSymbol &) = delete;
  OBSymbol &operator=(const OBSymbol &) = delete;
  ~OBSymbol();

  // The optimisation information attached to the symbol (null: none); released with it.
  OBSymbolOptInfo *optInfo() const;
  void setOptInfo(std::unique_ptr<OBSymbolOptInfo> info);

  // Its node's next in the symbol list (read and written through the position, as the
  // next of any list node), and the record number of its prev: the list alone keeps them.
  CMListNode *sy_listNext = nullptr;
  uint32_t sy_listPrev = 0;
  uint32_t sy_name = 0;
  uint8_t sy_info = 0;
  uint8_t sy_status = 0;
  uint8_t sy_linkStatus : 1; // linked to its definition through sy_chain
  uint8_t sy_groupSignature : 1; // the symbol names a section group
  uint8_t sy_comdatDropped : 1;
  uint8_t sy_hasOptInfo : 1; // optimisation information is attached (see optInfo)
  uint8_t sy_hasValueHigh : 1; // the high bits of the value are kept beside (see valueHigh)
  uint8_t sy_other = 0;
  uint32_t sy_valueLow = 0;
  uint32_t sy_size = 0;
  uint16_t sy_shndx = 0;
  uint8_t sy_sectionKind = 0; // 0 program piece, 1 debug piece, other: other sections
  OBPositionLink sy_module = nullptr;
  OBPositionLink sy_piece = nullptr; // position in the piece list of sy_sectionKind
  OBSymbolLink sy_chain = nullptr;
  // Fields of the optimiser and the output writers, cleared on creation.
  // The optimiser's tables live inside its phase and the output names are made after it,
  // so the two share one word.
  union {
    mutable uint32_t sy_optRecord = 0; // its record in the optimiser's tables (0: none)
    uint32_t sy_outputName;            // st_name in the output's ".strtab"
  };

private:
  static uint32_t highValueOf(const OBSymbol *symbol);
  void storeValueHigh(uint32_t high);
#ifdef OB_ENTRY_EACH_ALLOCATED
  static inline CMPosition *sy_records = nullptr;
#else
  static inline char **sy_blocks = nullptr;
  static inline uint32_t sy_blockCount = 0;
#endif
};

inline OBSymbolLink::operator CMPosition() const {
  return OBSymbol::positionOf(sl_value);
}

class OBSymbolHash {
public:
  static constexpr uint32_t bucketCount = 293;

  // A group's entries run through nextSame. The other two links serve the group's first
  // entry and the rest differently, so that an entry takes 40 bytes:
  // - first entry: groupLink is the bucket's next group; prev is the group's last entry,
  //   or, when the entry is alone, the bucket's previous group;
  // - other entries: prev is the entry before; the last one's groupLink is the bucket's
  //   previous group.
  //
  // The links are entry numbers of 4 bytes (see Link) and the symbol a record number (see
  // OBSymbolLink), so that an entry takes 16 bytes: an entry's number comes from its
  // address (the block's number in its first slot), the name is its symbol's (a rename
  // takes the symbol out of the hashes and enters it again) and the name's hash is kept in
  // the group index's slot.
  struct Entry;
  class Link {
  public:
    Link() = default;
    Link(std::nullptr_t) {}
    Link &operator=(Entry *e);
    Link &operator=(std::nullptr_t) {
      lk_number = 0;
      return *this;
    }
    operator Entry *() const { return entryAt(lk_number); }
    Entry *operator->() const { return entryAt(lk_number); }
    uint32_t number() const { return lk_number; }

  private:
    uint32_t lk_number = 0;
  };
  struct Entry {
    // The index of the name in the names table: its symbol's.
    uint32_t nameIndex() const { return OBSymbol::ofNode(position)->sy_name; }

    OBSymbolLink position;
    Link nextSame;
    Link groupLink;
    Link prev;
#ifdef OB_ENTRY_EACH_ALLOCATED
    uint32_t number; // its own number, set by newEntry
#endif
  };
#ifdef OB_ENTRY_EACH_ALLOCATED
  static Entry *entryAt(uint32_t number) { return number ? hs_entryBlocks[number - 1] : nullptr; }
  static uint32_t numberOf(const Entry *e) { return e->number; }
#else
  // Entries are numbered from 1 in blocks of perBlock entries behind one slot that holds the
  // block's number, each block aligned to blockBytes; 0 is no entry.
  static constexpr unsigned entryShift = 12;
  static constexpr uint32_t perBlock = 1u << entryShift; // 4096 entries, 64 KiB
  static constexpr size_t blockBytes = size_t(1) << 17;
  static_assert((perBlock + 1) * 16 <= blockBytes, "a block of entries fits its alignment");
  static Entry *entryAt(uint32_t number) {
    if (!number)
      return nullptr;
    --number;
    return hs_entryBlocks[number >> entryShift] + 1 + (number & (perBlock - 1));
  }
  static uint32_t numberOf(const Entry *e) {
    uintptr_t base = reinterpret_cast<uintptr_t>(e) & ~(uintptr_t(blockBytes) - 1);
    uint32_t block = *reinterpret_cast<const uint32_t *>(base);
    return block * perBlock + static_cast<uint32_t>(e - reinterpret_cast<const Entry *>(base));
  }
#endif
  explicit OBSymbolHash(OBString *names) : hs_names(names), hs_groups(names) {}
  ~OBSymbolHash();
  OBSymbolHash(const OBSymbolHash &) = delete;
  OBSymbolHash &operator=(const OBSymbolHash &) = delete;

  static uint32_t calcHash(const char *name);
  Entry *setSymbol(uint32_t stringIndex, CMPosition position);
  // A loader's entering of many names, each with its nameHash: the name index's slot and
  // then the group entry a look-up reads (null: none) can be asked for a while before
  // setSymbolHashed enters the name, so that the look-ups of one object's names wait for
  // memory together rather than one after another. (A function that only prefetches
  // would be dropped by the compiler as having no effect: the caller prefetches.)
  static uint32_t nameHash(const char *name) { return GroupIndex::hashOf(name); }
  const void *slotAddress(uint32_t hash) const { return hs_groups.slotAddress(hash); }
  const Entry *groupAddress(uint32_t hash) const {
    return hs_groups.groupAddress(hash);
  }
  Entry *setSymbolHashed(uint32_t stringIndex, uint32_t hash, CMPosition position);
  // The group of the name with its nameHash (null: none), and the entering of a symbol
  // into a group found so.
  Entry *findSymbolHashed(const char *name, uint32_t hash) const {
    return hs_groups.find(name, hash);
  }
  Entry *addToGroup(Entry *group, CMPosition position);
  Entry *setSymbolFromLastBlock(uint32_t stringIndex, uint32_t offsetInLastBlock,
                                CMPosition position);
  Entry *findSymbol(const char *name) const;
  static CMPosition findNext(Entry *&cursor);
  int checkSymbol(uint32_t stringIndex, const char *text) const;
  // The name groups of the hash.
  uint32_t groupCount() const;
  Entry *getTopHashSub(uint32_t *bucket) const;
  Entry *getNextHashSub(uint32_t *bucket, Entry *cursor) const;

  // The groups in the order of getTopHashSub and getNextHashSub, with the memory of the
  // groups ahead asked for early: a group's entries, positions and symbols lie far apart,
  // and a walk over a large link's groups would otherwise wait for each in turn. The hash
  // must not change while it is walked. The order is kept by the hash for the next walks
  // until a group comes or goes or a group's first entry goes (a walk keeps the order it
  // started with).
  class GroupWalk {
  public:
    explicit GroupWalk(const OBSymbolHash &hash);
    // The next group's first entry, null at the end.
    Entry *next() {
      if (gw_at == gw_order->size())
        return nullptr;
      prepare(gw_at);
      return entryAt((*gw_order)[gw_at++]);
    }

  private:
    void prepare(size_t at) const;
    std::shared_ptr<const std::vector<uint32_t>> gw_order; // entry numbers
    size_t gw_at = 0;
  };
  // Every entry of the hash in the order of its memory, which is the order the entries
  // were made in and mostly that of their symbols' records: for passes over all symbols
  // whose result does not depend on the order. The hash must not change while it is
  // scanned.
  class EntryScan {
  public:
    explicit EntryScan(const OBSymbolHash &hash) : es_hash(hash) {}
    // The next entry, null at the end.
    Entry *next();

  private:
    const OBSymbolHash &es_hash;
    size_t es_at = 0; // the next entry's place in the hash's entries
  };
  int deleteHash(Entry *entry);
  int deleteSymbol(uint32_t stringIndex, CMPosition position);
  void dump() const;

private:
  Entry *newEntry(CMPosition position);
  void releaseEntry(Entry *e);
  Entry *insert(const char *name, uint32_t hash, CMPosition position);
  const char *nameOf(const Entry *e) const;

  // Each name's group: open addressing over a power-of-two table whose slots hold the
  // group, whose head entry names the text in the link's names table, so the index keeps
  // no copy of a name and a look-up allocates nothing. A slot takes 8 bytes: the entry's
  // number in the low 32 bits and the name's hash above it, so that a probe compares names
  // only when the hashes match and the table grows without reading a name.
  class GroupIndex {
  public:
    using Slot = uint64_t; // 0: the slot is free
    explicit GroupIndex(const OBString *names) : gi_names(names) {}
    Entry *find(const char *name) const { return find(name, hashOf(name)); }
    Entry *find(const char *name, uint32_t hash) const; // hash: hashOf(name)
    void set(const char *name, Entry *group) { set(name, hashOf(name), group); }
    void set(const char *name, uint32_t hash, Entry *group); // adds the name or replaces its group
    void erase(const char *name);
    // The group of the name, or null and the free slot where the name's new group goes
    // (the table grows first when one more name would fill it past seven in eight): one
    // probe serves the look-up and the entering.
    Entry *findOrPlace(const char *name, uint32_t hash, Slot *&place);
    void fill(Slot *place, uint32_t hash, Entry *group); // place: from findOrPlace
    static uint32_t hashOf(const char *name);
    // The first slot of the hash's probe (null: no table yet), and the group entry that
    // slot holds when it has the hash (else null).
    const Slot *slotAddress(uint32_t hash) const {
      return gi_slots.empty() ? nullptr : gi_slots.data() + (hash & (gi_slots.size() - 1));
    }
    const Entry *groupAddress(uint32_t hash) const {
      const Slot *s = slotAddress(hash);
      return s && *s && hashOfSlot(*s) == hash ? groupOf(*s) : nullptr;
    }

  private:
    static Entry *groupOf(Slot s) { return entryAt(static_cast<uint32_t>(s)); }
    static uint32_t hashOfSlot(Slot s) { return static_cast<uint32_t>(s >> 32); }
    size_t slotOf(const char *name, uint32_t hash) const; // its slot, or the free one ending the probe
    void grow();

    const OBString *gi_names;
    std::vector<Slot> gi_slots;
    size_t gi_used = 0;
  };

  static inline Entry **hs_entryBlocks = nullptr;

  // Each hash takes its entries from blocks of its own, so that a scan reads its entries
  // alone; a released entry's position is null until it is taken again.
#ifdef OB_ENTRY_EACH_ALLOCATED
  std::vector<uint32_t> hs_numbers; // the numbers of its entries
#else
  std::vector<uint32_t> hs_blocks; // block numbers, in the order taken
  uint32_t hs_lastBlockUsed = 0;   // entries given out of the last block
#endif
  uint32_t hs_freeEntries = 0; // released entries, linked through nextSame
  OBString *hs_names;
  Entry *hs_buckets[bucketCount] = {};
  // The last group of each bucket, and each name's group, so that neither an insertion nor
  // a look-up walks a bucket: the buckets keep their order for the walks above.
  Entry *hs_lastGroups[bucketCount] = {};
  uint32_t hs_groupCounts[bucketCount] = {}; // the groups of each bucket, for the walks
  GroupIndex hs_groups;
  // The numbers of the groups' first entries in walk order, made by the first walk after
  // they changed.
  mutable std::shared_ptr<const std::vector<uint32_t>> hs_walkOrder;
};

inline OBSymbolHash::Link &OBSymbolHash::Link::operator=(Entry *e) {
  lk_number = e ? numberOf(e) : 0;
  return *this;
}
