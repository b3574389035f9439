// The optimiser's working tables: a record per output section, a chain of records per
// piece (one per unit's portion of it), a record per symbol and one per unit, and the
// offset form of the model (symbol values as offsets in their pieces, piece addresses as
// offsets in their sections) in which the set-up and the passes work.
#pragma once

#include "CM/CMInterrupt.h"
#include "CM/CMList.h"
#include "CM/CMRecordPool.h"
#include "OB/OBSymbol.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <forward_list>
#include <list>
#include <map>
#include <memory>
#include <variant>
#include <vector>

// A vector that costs one pointer while it is empty: most symbols never fill the lists of
// their record, and a link keeps a record for each of hundreds of thousands of symbols.
template <class T> class OTSparseVector {
public:
  OTSparseVector() = default;
  OTSparseVector(const OTSparseVector &other)
      : sv_items(other.sv_items ? new std::vector<T>(*other.sv_items) : nullptr) {}
  OTSparseVector(OTSparseVector &&) noexcept = default;
  OTSparseVector &operator=(const OTSparseVector &other) {
    sv_items.reset(other.sv_items ? new std::vector<T>(*other.sv_items) : nullptr);
    return *this;
  }
  OTSparseVector &operator=(OTSparseVector &&) noexcept = default;

  bool empty() const { return !sv_items || sv_items->empty(); }
  size_t size() const { return sv_items ? sv_items->size() : 0; }
  T *begin() { return sv_items ? sv_items->data() : nullptr; }
  T *end() { return sv_items ? sv_items->data() + sv_items->size() : nullptr; }
  const T *begin() const { return sv_items ? sv_items->data() : nullptr; }
  const T *end() const { return sv_items ? sv_items->data() + sv_items->size() : nullptr; }
  T &operator[](size_t i) { return (*sv_items)[i]; }
  const T &operator[](size_t i) const { return (*sv_items)[i]; }
  void clear() { sv_items.reset(); }
  void push_back(const T &value) { items().push_back(value); }
  T *insert(T *place, const T &value) {
    size_t at = place ? static_cast<size_t>(place - begin()) : 0;
    std::vector<T> &v = items();
    return &*v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), value);
  }

private:
  std::vector<T> &items() {
    if (!sv_items)
      sv_items.reset(new std::vector<T>);
    return *sv_items;
  }
  std::unique_ptr<std::vector<T>> sv_items;
};

struct OBRelocation;
class OBSection;
class OBSectionSub;
class OBSymbol;
struct OBModel;
struct OTStackInfo;
struct OTUnit;

// Per output section (inf 0x80: named by the fsymbol option).
struct OTSectOpt {
  uint8_t inf = 0;  // 0x10 8-bit and 0x08 16-bit absolute area, 0x04 keep, 0x02 absolute_forbid
  uint8_t kind = 0; // 0x80 program, 0x08 data, 0x04 stack contribution
  uint64_t orgAddress = 0;
  uint32_t orgSize = 0;
};

enum : uint8_t {
  OT_SUB_OBJECT_COMPILER = 0x02,
  OT_SUB_FORBID = 0x20,
  OT_SUB_ENTRY = 0x40, // the program's entry lies inside, after its start
  OT_SUB_FSYMBOL = 0x80,
};

// Kind bits of a code item.
enum : uint16_t {
  OT_OFF_INST_MOV = 0x0002,
  OT_OFF_JSR = 0x0004,
  OT_OFF_LABEL = 0x0008,
  OT_OFF_INST_RTS = 0x0400,
  OT_OFF_GAP = 0x0800,
  OT_OFF_STACKACC = 0x1000,
  OT_OFF_NO_SHORT = 0x2000, // data inside code: the short-format pass skips it
  OT_OFF_ZM_PLACE = 0x4000,
};
// Gap kinds.
enum : uint8_t { OT_GAP_ALIGN = 1, OT_GAP_ORG = 2, OT_GAP_INSTALIGN = 3, OT_GAP_FUNCTIONALIGN = 4 };
// Gap info bits: 0x01 deleted; 0x02 the gap ends a symbol node of the current update run, so
// that its place moves as an end address (with the code before it).
enum : uint8_t { OT_GAP_ENDS_NODE = 0x02 };

struct OTOffInf;
struct OTLabInf {
  OBSymbol *label = nullptr;
  uint8_t info = 0;
};
struct OTGapInf {
  uint8_t kind = 0;
  uint32_t value = 0;
  OTOffInf *item = nullptr;
  uint8_t info = 0, nextSize = 0;
  OBSymbol *target = nullptr;
  uint32_t endOffset = 0; // VT output only
};
struct OTMovInf {
  OBRelocation *relocation = nullptr;
  uint32_t useCount = 0;
  uint8_t info = 0;
};
struct OTJsrInfVT {
  OBRelocation *relocation = nullptr;
  uint8_t kind = 0, sizeCode = 0, info = 0;
  OTOffInf *move = nullptr; // the register move that loaded the branch's register
};
struct OTJsrInfZM {
  OBRelocation *relocation = nullptr;
  uint8_t code = 0, kind = 0, info = 0;
};

// One code item of a portion: an instruction, a label, a gap or an inserted region.
struct OTOffInf {
  uint32_t offset = 0, skip = 0;
  uint16_t kind = 0;
  uint8_t info = 0, extra = 0; // extra: the ZM16 place's byte
  std::variant<std::monostate, OTLabInf *, OTGapInf *, OTMovInf *, OTJsrInfVT *, OTJsrInfZM *>
      record;
};

// A reference into a function (LCONST, on the function) or through a section symbol into a
// portion (SCONST, on the portion) with a positive constant: the passes that move code
// rewrite its addend.
struct OTConst {
  OBRelocation *relocation = nullptr;
  uint32_t term = 0;
  int32_t addend = 0;
  const OBSectionSub *piece = nullptr; // LCONST: the relocation's piece; SCONST: the symbol's
  size_t link = 0;
  uint8_t flags = 0; // 0x04: its target cannot move with the code
};

// Per relocation of a fully described portion.
struct OTVodOpt {
  uint8_t accinf = 0; // 0x80 DBL_LABEL: two resolved symbol terms
  int sconst = -1;    // the SCONST it made, in its portion's chain
  bool reported = false; // message 5 was given for its changed constant
};

// A stretch of a portion's code between the compiler's places that same-code unification
// compares: [start, end) in the portion; excluded: cut out by a forbidden range.
struct OTBasicBlock {
  const OBSectionSub *piece = nullptr;
  uint32_t start = 0, end = 0;
  uint8_t excluded = 0;
};

// Per portion: one unit's contribution to a piece.
struct OTSubOpt {
  int unit = -1;       // index of the unit
  size_t link = 0;     // its contribution
  OBSectionSub *piece = nullptr;
  CMPosition piecePosition = nullptr;
  CMPosition sectionSymbol = nullptr;
  uint32_t offset = 0, size = 0; // the portion inside the piece
  uint16_t sctinf = 0;
  uint8_t inf = 0, inf2 = 0;
  int16_t instructionAlignment = 0;

  // What only a described portion holds, in one record made on the first change: a link
  // has a portion per module, most of them without code information.
  struct Code {
    // The code items in increasing offset, and their kind records (addresses stay put).
    std::list<OTOffInf> offinf;
    // Lists: records point into them, and a list neither moves its items nor allocates
    // empty.
    std::list<OTLabInf> labels;
    std::list<OTGapInf> gaps;
    std::list<OTMovInf> moves;
    std::list<OTJsrInfVT> jsrVT;
    std::list<OTJsrInfZM> jsrZM;
    std::vector<std::pair<uint32_t, uint32_t>> commonCode;
    std::vector<OTConst> sconsts;
    std::vector<OTBasicBlock> blocks;
  };
  OTSubOpt() = default;
  OTSubOpt(const OTSubOpt &other) { *this = other; }
  OTSubOpt(OTSubOpt &&) noexcept = default;
  OTSubOpt &operator=(const OTSubOpt &other);
  OTSubOpt &operator=(OTSubOpt &&) noexcept = default;

  bool hasCode() const { return so_code != nullptr; }
  // A changeable list makes the record; a const one reads an empty record where none was made.
  std::list<OTOffInf> &offinf() { return code().offinf; }
  const std::list<OTOffInf> &offinf() const { return codeView().offinf; }
  std::list<OTLabInf> &labels() { return code().labels; }
  const std::list<OTLabInf> &labels() const { return codeView().labels; }
  std::list<OTGapInf> &gaps() { return code().gaps; }
  const std::list<OTGapInf> &gaps() const { return codeView().gaps; }
  std::list<OTMovInf> &moves() { return code().moves; }
  const std::list<OTMovInf> &moves() const { return codeView().moves; }
  std::list<OTJsrInfVT> &jsrVT() { return code().jsrVT; }
  const std::list<OTJsrInfVT> &jsrVT() const { return codeView().jsrVT; }
  std::list<OTJsrInfZM> &jsrZM() { return code().jsrZM; }
  const std::list<OTJsrInfZM> &jsrZM() const { return codeView().jsrZM; }
  std::vector<std::pair<uint32_t, uint32_t>> &commonCode() { return code().commonCode; }
  const std::vector<std::pair<uint32_t, uint32_t>> &commonCode() const {
    return codeView().commonCode;
  }
  std::vector<OTConst> &sconsts() { return code().sconsts; }
  const std::vector<OTConst> &sconsts() const { return codeView().sconsts; }
  std::vector<OTBasicBlock> &blocks() { return code().blocks; }
  const std::vector<OTBasicBlock> &blocks() const { return codeView().blocks; }

private:
  Code &code() {
    if (!so_code)
      so_code = std::make_unique<Code>();
    return *so_code;
  }
  const Code &codeView() const {
    static const Code none;
    return so_code ? *so_code : none;
  }
  std::unique_ptr<Code> so_code;
};

// Attribute bits of a symbol record.
enum : uint16_t {
  OT_SYM_VARIABLE = 0x0001,
  OT_SYM_FUNCTION = 0x0002,
  OT_SYM_STATIC = 0x0004,
  OT_SYM_INTRUPT = 0x0008,
  OT_SYM_ADR_REF = 0x0010,
  OT_SYM_INL_INC = 0x0020,
  OT_SYM_TAIL_REC = 0x0040,
  OT_SYM_INFINITY_LOOP = 0x0080,
  OT_SYM_REGSAVE = 0x0100,
  OT_SYM_PRG_SAVE = 0x0200,
  OT_SYM_PRG_NONSAVE = 0x0400,
  OT_SYM_FATH_ASM = 0x0800,
  OT_SYM_RGMEMCALL = 0x1000,
  OT_SYM_NOREF = 0x2000,
};
enum : uint16_t { OT_FORBID_ALL = 0x03FF, OT_SAM_FORBID = 0x0002 };
enum : uint16_t { OT_SYM_STACK_CHG = 0x0008 };
enum : uint8_t { OT_SYM_STACK_ACC = 0x04, OT_OBJ_C = 0x02 };

// What the passes did to a symbol.
enum : uint8_t { OT_SHOW_DELETED = 0x01, OT_SHOW_CREATED = 0x02, OT_SHOW_CHANGED = 0x04 };

struct OTFuncOpt {
  int64_t stackSize = -1;
  uint32_t stackFlags = 0;
  OTSparseVector<uint32_t> recursion;  // the compiler's recursion values, in block order
  const OBSymbol *callDelete = nullptr; // the one callee whose call may be deleted
  struct StackAccess {
    uint32_t offset, size;
    uint8_t kind, extra;
  };
  OTSparseVector<StackAccess> stackAccesses; // by offset
  struct RegisterPair {
    uint16_t pair, second;
  };
  // Singly linked lists: one pointer each while empty, and every symbol has these.
  std::forward_list<RegisterPair> registerPairs; // last read first
  std::forward_list<uint16_t> fixedRegisters;    // last read first
  struct ForbidRange {
    uint32_t start, size;
    uint16_t forbid;
  };
  OTSparseVector<ForbidRange> forbidRanges;
  struct JumpTable {
    OTSubOpt *portion;
    uint32_t offset, value;
  };
  std::forward_list<JumpTable> jumpTables; // last read first
};

// Per symbol the optimiser handles.
// A link keeps one per symbol: the narrow fields are bit fields as wide as the values ever
// written to them (40 bytes a record).
struct OTSymOpt {
  OTSymOpt()
      : forbid(0), showinf(0), fsymbol(0), hasPersonal(0), access(0), callinf(0), state(0) {}
  int unit = -1;
  uint16_t sizeinf = 0, attr = 0, attr2 = 0;
  uint16_t forbid : 10;     // OT_FORBID_ALL bits
  uint16_t showinf : 3;     // what the passes did to it, for the listings (OT_SHOW_...)
  uint16_t fsymbol : 1;     // 1: its section is named by the fsymbol option
  uint16_t hasPersonal : 1; // a function or variable record exists
  uint8_t inf = 0, aligndata = 0, cmplOption = 0;
  uint8_t access : 2;  // the information's two access bits
  uint8_t callinf : 3; // 0x04 (the call information's flag 0x02)
  uint8_t state : 2;   // 0x2: its module was rolled back
  uint32_t overlayno = 0; // the overlay number of its section's start group
  uint32_t refCount = 0, orgAddress = 0, orgSize = 0;
  // What few symbols need, in one record made on the first write: a variable's file name
  // and base-type name, a function's lists and marks, a label's place and the constants.
  // A link has a record per symbol, most of them without any of these.
  struct Extra {
    const char *typeName = nullptr, *baseName = nullptr;
    std::unique_ptr<OTFuncOpt> function;
    OTOffInf *firstOffinf = nullptr;
    OTSparseVector<OTConst> lconsts;
  };
  std::unique_ptr<Extra> extra;
  Extra &more() {
    if (!extra)
      extra = std::make_unique<Extra>();
    return *extra;
  }
  Extra &setNames() { return more(); }
  const char *typeName() const { return extra ? extra->typeName : nullptr; }
  const char *baseName() const { return extra ? extra->baseName : nullptr; }
  OTFuncOpt *functionRecord() const { return extra ? extra->function.get() : nullptr; }
  OTFuncOpt &function() {
    Extra &e = more();
    if (!e.function)
      e.function = std::make_unique<OTFuncOpt>();
    return *e.function;
  }
  // The record to read: an empty one where none was made.
  const OTFuncOpt &functionView() const {
    static const OTFuncOpt empty;
    const OTFuncOpt *f = functionRecord();
    return f ? *f : empty;
  }
  // The stack size becomes unknown, as in a record not yet made.
  void forgetStackSize() {
    if (OTFuncOpt *f = functionRecord())
      f->stackSize = -1;
  }
  OTOffInf *firstOffinf() const { return extra ? extra->firstOffinf : nullptr; }
  void setFirstOffinf(OTOffInf *item) {
    if (item || extra)
      more().firstOffinf = item;
  }
  const OTSparseVector<OTConst> &lconstsView() const {
    static const OTSparseVector<OTConst> empty;
    return extra ? extra->lconsts : empty;
  }
  OTSparseVector<OTConst> &lconsts() { return more().lconsts; }
};
static_assert(sizeof(void *) != 8 || sizeof(OTSymOpt) == 40, "OTSymOpt packs into 40 bytes");

// Per unit (the reader fills it from the Module block and the unit-level blocks).
struct OTUnitOpt {
  uint16_t optimizeKind = 0; // of the unit entry
  uint8_t language = 0;      // of its information's header
  bool made = false;
  uint8_t flags = 0, attribute = 0, attribute2 = 0, summary = 0;
  uint16_t forbid = 0, zm16Mark = 0;
  const char *secondName = nullptr;
  bool withdrawn = false; // rolled back after a symbol attribute mismatch
};

// The symbol records of the tables: one per symbol, kept in the order they were made, each
// found through its symbol's record number (a link has hundreds of thousands, and a tree
// node per record cost more than the record). Records stay where they are until the store
// goes. The optimiser keeps one store at a time: a symbol names its record in the last store
// that made one for it.
//
// An undefined reference bound to its definition takes a light record (see include): only
// its reference count, which is all that most such records ever hold. Asked for as a
// record, it becomes a full one with that count, made then.
class OTSymbolRecords {
public:
  struct Entry {
    const OBSymbol *first = nullptr; // null: the record was erased
    OTSymOpt second;
  };
  // The records in blocks of a fixed count, each filled in place: a record never moves,
  // and a block costs one allocation.
  class Blocks {
  public:
    Entry &operator[](size_t i) { return bl_blocks[i / blockCount][i % blockCount]; }
    size_t size() const { return bl_count; }
    Entry &add() {
      if (bl_count % blockCount == 0) {
        bl_blocks.emplace_back();
        bl_blocks.back().reserve(blockCount);
      }
      ++bl_count;
      return bl_blocks.back().emplace_back();
    }

  private:
    static constexpr size_t blockCount = 2048;
    std::vector<std::vector<Entry>> bl_blocks;
    size_t bl_count = 0;
  };
  OTSymbolRecords() = default;
  OTSymbolRecords(OTSymbolRecords &&) noexcept = default;
  OTSymbolRecords &operator=(OTSymbolRecords &&) noexcept = default;

  OTSymOpt &operator[](const OBSymbol *s) { // made when missing
    Entry *e = entryOf(s);
    return e ? e->second : add(s);
  }
  OTSymOpt *find(const OBSymbol *s) {
    Entry *e = entryOf(s);
    return e ? &e->second : nullptr;
  }
  // Whether s has a record (a light one stays light).
  bool contains(const OBSymbol *s) const {
    uint32_t number = s ? s->sy_optRecord : 0;
    if (number & lightBit)
      return lightIndexOf(s) != noLight;
    return number != 0 && number <= sr_entries.size() &&
           const_cast<Blocks &>(sr_entries)[number - 1].first == s;
  }
  // Gives s a record when it has none: a light one for a bound undefined reference.
  void include(const OBSymbol *s);
  // The reference count of the light record of s; null when s has a full record or none.
  uint32_t *lightCount(const OBSymbol *s) {
    size_t i = lightIndexOf(s);
    return i == noLight ? nullptr : &sr_lights[i].count;
  }
  // f(symbol, record) for every light record, with the full record it stands for (a
  // temporary). f must not make or erase records.
  template <typename F> void forEachLight(F f) const {
    for (size_t i = 0; i < sr_lights.size(); ++i)
      if (const OBSymbol *s = sr_lights[i].symbol()) {
        OTSymOpt o;
        o.refCount = sr_lights[i].count;
        f(s, o);
      }
  }
  size_t lightRecords() const { return sr_lightLive; }
  void erase(const OBSymbol *s);
  size_t size() const { return sr_live; } // full and light records

  // Every full record in the order made; erased and light ones are skipped.
  class iterator {
  public:
    iterator(Blocks *entries, size_t at) : it_entries(entries), it_at(at) { skip(); }
    Entry &operator*() const { return (*it_entries)[it_at]; }
    Entry *operator->() const { return &(*it_entries)[it_at]; }
    iterator &operator++() {
      ++it_at;
      skip();
      return *this;
    }
    bool operator!=(const iterator &other) const { return it_at != other.it_at; }

  private:
    void skip() {
      while (it_at < it_entries->size() && !(*it_entries)[it_at].first)
        ++it_at;
    }
    Blocks *it_entries;
    size_t it_at;
  };
  iterator begin() { return iterator(&sr_entries, 0); }
  iterator end() { return iterator(&sr_entries, sr_entries.size()); }
  iterator begin() const { return iterator(const_cast<Blocks *>(&sr_entries), 0); }
  iterator end() const {
    return iterator(const_cast<Blocks *>(&sr_entries), sr_entries.size());
  }
  // The records in the order of their symbols' addresses, for walks whose results depend
  // on the order; light records become full ones first.
  std::vector<Entry *> inAddressOrder();

private:
  // A light record's number has this bit, with its index below it.
  static constexpr uint32_t lightBit = 0x80000000u;
  static constexpr size_t noLight = ~size_t(0);
  // The symbol keeps its record's number; a number of another table's record is no match.
  // A light record becomes a full one.
  Entry *entryOf(const OBSymbol *s) {
    uint32_t number = s ? s->sy_optRecord : 0;
    if (number & lightBit)
      return lightIndexOf(s) == noLight ? nullptr : makeFull(s);
    if (number == 0 || number > sr_entries.size())
      return nullptr;
    Entry &e = sr_entries[number - 1];
    return e.first == s ? &e : nullptr;
  }
  size_t lightIndexOf(const OBSymbol *s) const {
    uint32_t number = s ? s->sy_optRecord : 0;
    if (!(number & lightBit))
      return noLight;
    size_t i = number & ~lightBit;
    return i < sr_lights.size() && sr_lights[i].holds(s) ? i : noLight;
  }
  Entry *makeFull(const OBSymbol *s);
  OTSymOpt &add(const OBSymbol *s);
  Blocks sr_entries;
  size_t sr_live = 0;
  // A light record: its symbol (null: made full or erased) as a record number, and its
  // reference count.
  struct Light {
    OBSymbolLink symbolNumber;
    uint32_t count = 0;
    const OBSymbol *symbol() const { return OBSymbol::ofNode(symbolNumber); }
    bool holds(const OBSymbol *s) const {
      return static_cast<CMPosition>(symbolNumber) == s->position();
    }
  };
  std::vector<Light> sr_lights;
  size_t sr_lightLive = 0;
};

// The portion records of every piece, as a tree keyed by the piece would hold them and
// walked in the same order (the pieces' addresses), kept flat: entries in the order they
// were made, found through a small open hash of their numbers, so that a lookup reads
// neither a tree nor the piece. Entries are never erased and never move.
class OTPortionMap {
public:
  using value_type = std::pair<const OBSectionSub *const, std::vector<OTSubOpt>>;

  // A found entry, or a walk in address order; the end is the null entry.
  class iterator {
  public:
    iterator() = default;
    value_type &operator*() const { return *it_entry; }
    value_type *operator->() const { return it_entry; }
    iterator &operator++();
    bool operator==(const iterator &other) const { return it_entry == other.it_entry; }
    bool operator!=(const iterator &other) const { return it_entry != other.it_entry; }

  private:
    friend class OTPortionMap;
    iterator(const OTPortionMap *map, value_type *entry, size_t rank, size_t end)
        : it_map(map), it_entry(entry), it_rank(rank), it_end(end),
          it_sorts(map ? map->pm_sorts : 0) {}
    const OTPortionMap *it_map = nullptr;
    value_type *it_entry = nullptr;
    size_t it_rank = 0, it_end = 0; // a walk's place and its end in the walk order
    uint32_t it_sorts = 0;
  };

  iterator find(const OBSectionSub *piece) const { return iterator(this, entryOf(piece), 0, 0); }
  size_t count(const OBSectionSub *piece) const { return entryOf(piece) ? 1 : 0; }
  // The piece's records, made empty when it has none; a walk does not visit an entry made
  // after it began.
  std::vector<OTSubOpt> &operator[](const OBSectionSub *piece);
  iterator begin() const;
  iterator end() const { return iterator(); }
  size_t size() const { return pm_entries.size(); }
  bool empty() const { return pm_entries.empty(); }

private:
  value_type *entryOf(const OBSectionSub *piece) const;
  size_t firstSlotOf(const OBSectionSub *piece) const;
  void growSlots();
  // The entries in address order, sorted again after additions.
  const std::vector<uint32_t> &walkOrder() const;
  mutable std::deque<value_type> pm_entries;
  std::vector<uint32_t> pm_slots; // entry numbers (0: free), at most half of them used
  mutable std::vector<uint32_t> pm_order;
  mutable bool pm_ordered = true;
  mutable uint32_t pm_sorts = 0; // times the order was sorted again
};

struct OTTables {
  std::map<const OBSection *, OTSectOpt> sections;
  OTPortionMap portions;
  OTSymbolRecords symbols;
  std::vector<OTUnitOpt> units;
  uint32_t largestAlignment = 4;
  std::map<const OBRelocation *, OTVodOpt> vodOpts;
  // Labels of inline assembly with their functions.
  std::vector<std::pair<OBSymbol *, OBSymbol *>> asmLabels;

private:
  // Points into this table's own map: a copy or a move starts without it. The portions of
  // a piece are never erased, so the pointer stays good.
  struct LastPortions {
    const OBSectionSub *piece = nullptr;
    std::vector<OTSubOpt> *chain = nullptr;
    LastPortions() = default;
    LastPortions(const LastPortions &) {}
    LastPortions &operator=(const LastPortions &) {
      piece = nullptr;
      chain = nullptr;
      return *this;
    }
  } lastPortions;

public:

  // The portions of a piece; null when it has none. Walks ask for one piece many times
  // running: the last answer is kept.
  std::vector<OTSubOpt> *portionsOf(const OBSectionSub *piece) {
    if (piece != lastPortions.piece || !lastPortions.chain) {
      auto found = portions.find(piece);
      if (found == portions.end())
        return nullptr;
      lastPortions.piece = piece;
      lastPortions.chain = &found->second;
    }
    return lastPortions.chain;
  }
  OTSymOpt &symOpt(const OBSymbol *s) { return symbols[s]; }
  OTSymOpt *findSymOpt(const OBSymbol *s) { return symbols.find(s); }
  bool hasSymOpt(const OBSymbol *s) const { return symbols.contains(s); }
  // The record of a unit's contribution; null when the unit has no such portion.
  OTSubOpt *portion(const OBSectionSub *piece, int unit, size_t link);
  // Every portion of a unit gets the forbid mark.
  void forbidUnit(int unit);
};

// A unit with the module it came from.
struct OTUnitPlace {
  const OTUnit *unit;
  CMPosition module;
};

// The first unit of each module: one array sorted by module (a link has a unit or more per
// module, and a tree node per module cost three times as much).
class OTFirstUnits {
public:
  // The modules of the units in unit order, a module's units together.
  void assign(const std::vector<CMPosition> &unitModules);
  // The first unit of the module; -1 when it has none.
  int of(CMPosition module) const;

private:
  std::vector<std::pair<CMPosition, int>> fu_units;
};

// Portion records for every contribution of every unit, in unit order; a contribution
// whose piece the module lacks gets none. The piece found for each contribution (null
// when none) is returned per unit.
void in_OBJFile_OBSec_OBSecSub_Process(OBModel &model, const std::vector<OTUnitPlace> &units,
                                       OTTables &tables,
                                       std::vector<std::vector<OBSectionSub *>> &pieces);
void in_Copy_Sec_Original_Address(OBModel &model, OTTables &tables);
// One walk over the symbols sets up their records: every symbol gets one; a defined
// symbol's keeps its original address and size and names the first unit of its module;
// the value becomes an offset in its piece (in_Change_Sym_Offset_Address mode 0); with
// forbidFixed, the symbols the link fixes get every forbid bit (in_isFixedSymbol).
void in_Setup_Symbol_Records(OBModel &model, OTTables &tables, const OTFirstUnits &firstUnit,
                             bool forbidFixed);
// Mode 0: values become offsets in their pieces (in_Setup_Symbol_Records does it as it
// makes the records); mode 1: absolute again, and the calls of the stack records (kept
// relative to their function) become addresses.
// Every symbol of the list whose hash kind is global, in list order, then every static
// one: one walk over the list, the statics (a link has few) kept for the second round. f
// must not change a symbol's binding or type, nor the list.
template <typename List, typename F> void otGlobalsThenStatics(List &list, F f) {
  std::vector<OBSymbol *> statics;
  for (CMPosition p = list.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBSymbol *s = List::getAt(p);
    if (!s)
      continue;
    int kind = s->getHashKind();
    if (kind == OB_HASH_GLOBAL)
      f(s);
    else if (kind == OB_HASH_STATIC)
      statics.push_back(s);
  }
  for (OBSymbol *s : statics) {
    checkInterrupt();
    f(s);
  }
}

void in_Change_Sym_Offset_Address(OBModel &model, int mode, OTStackInfo *stack);
// Mode 0: piece addresses become offsets in their sections; mode 1: absolute again.
void in_Change_Sub_Offset_Address(OBModel &model, int mode);
// Before each pass: the code items and kind records marked deleted leave their portions'
// chains (a record that a live item or record still names stays). Nothing without a family.
void in_Compact_Chains(OTTables &tables, uint32_t family);
// True when a symbol keeps its value through the conversions.
bool in_isTreatedAsAbsolute(const OBSymbol *s);

// The bytes the tables hold: each record and each item of its lists. The optimiser's
// allocation figures are the growth of this count over each stage.
uint64_t in_Table_Bytes(const OTTables &tables);
