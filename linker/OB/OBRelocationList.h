// Relocation records of the link. A header stands for one relocated place in one section
// piece and points at a chain of items (consecutive in one array) that together give the
// value for that place: a single item for a plain relocation, which the header holds
// itself, an expression of several for the operator types. The loader fills the lists;
// the solving pass walks them.
#pragma once

#include "CM/CMList.h"
#include "CM/CMPtrList.h"
#include "OB/OBSymbol.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

class OBObject;
class OBRelocationListEx;
class OBSection;
class OBSectionSub;
class OBSectionSubList;
class OBVodSolve;

struct OBRelocationItem {
  OBSymbolLink symbol = nullptr; // the module's symbol of the ELF entry
  uint8_t type = 0;            // low byte of r_info
  uint8_t continued = 0;       // the next item of the array belongs to the same chain
  int32_t addend = 0;
  uint32_t offset = 0; // r_offset inside the piece
};

struct OBRelocation {
  // The chain's first item, read and set as a pointer: the header's own item, or one in
  // an array elsewhere. It lives only inside its header (it finds the header by its place).
  class Chain {
  public:
    inline operator OBRelocationItem *() const;
    OBRelocationItem *operator->() const { return *this; }
    inline Chain &operator=(OBRelocationItem *first);

  private:
    friend struct OBRelocation;
    Chain() = default;
    Chain(const Chain &) = default;
    Chain &operator=(const Chain &) = default;
    inline OBRelocation &header() const;
    bool ch_own = false;
  };

  OBRelocation() : chainItems(nullptr) {}

  OBPositionLink piece = nullptr;  // in the list's piece list
  OBPositionLink module = nullptr; // the module whose symbols the items name
  uint8_t status = 0;
  Chain items;
  // The optimiser's word (full form only).
  uint32_t optimiserReference = 0xFFFFFFFF;
  // Read through items only: the array of a longer chain, or the header's own item. A
  // header takes 32 bytes.
  union {
    OBRelocationItem *chainItems;
    OBRelocationItem ownItem;
  };

  // The header's own item becomes its chain (a copy of item).
  OBRelocationItem *holdItem(const OBRelocationItem &item) {
    items.ch_own = true;
    return new (&ownItem) OBRelocationItem(item);
  }

  // The chain's place: the offset of its first item.
  uint32_t offset() const { return items ? items->offset : 0; }
  // Items of the chain, up to the first whose continued flag is 0.
  uint32_t chainLength() const;
  bool containsSymbol(CMPosition symbol) const;
  // Addends of the items with a symbol move with inserted (mode non-zero) or deleted bytes.
  void shiftAddends(int mode, uint32_t limit, uint32_t point, uint32_t amount);
  void replaceAddend(int32_t oldAddend, int32_t newAddend);
  // The contents of the relocation's piece.
  OBObject *getObjectPtr(const OBSectionSubList &pieces) const;

  // The solving of one relocation per family: 1 when the field was edited.
  int solveRelocationQK500(const OBSectionSubList &pieces, OBVodSolve &solver);
  int solveRelocationZM16(const OBSectionSubList &pieces, OBVodSolve &solver);
  int solveRelocationVT(const OBSectionSubList &pieces, OBVodSolve &solver);
  // The merge of the solver's value into the piece contents.
  int editObjectCodeQK500(OBVodSolve &solver, const OBSectionSubList &pieces);
  int editObjectCodeZM16(OBVodSolve &solver, const OBSectionSubList &pieces);
  int editObjectCode(OBVodSolve &solver, const OBSectionSubList &pieces);

private:
  // Hands item i to the solver with the chain's place, piece and module.
  void loadItem(OBVodSolve &solver, const OBRelocationItem &item,
                const OBSectionSubList &pieces) const;
  // The piece of the relocation; its contents hold [start, start + size), else 2200.
  OBSectionSub *checkedField(const OBSectionSubList &pieces, int64_t start, uint32_t size,
                             const char *function) const;
};

OBRelocation &OBRelocation::Chain::header() const {
  const char *at = reinterpret_cast<const char *>(this) - offsetof(OBRelocation, items);
  return *const_cast<OBRelocation *>(reinterpret_cast<const OBRelocation *>(at));
}

OBRelocation::Chain::operator OBRelocationItem *() const {
  OBRelocation &h = header();
  return ch_own ? &h.ownItem : h.chainItems;
}

OBRelocation::Chain &OBRelocation::Chain::operator=(OBRelocationItem *first) {
  OBRelocation &h = header();
  ch_own = first == &h.ownItem;
  if (!ch_own)
    h.chainItems = first;
  return *this;
}

class OBRelocationList : private CMList<OBRelocation> {
  struct Waiting;

public:
  enum Form { FULL = 0, COMPACT = 1 };

  // The relocations a walk from the head position visits, in the same order, without
  // linking the waiting headers. The list must not change during the walk.
  class Walk {
  public:
    explicit Walk(const OBRelocationList &list)
        : wk_node(list.CMListBase::getHeadPosition()), wk_waiting(&list.rl_waiting) {}
    // Null past the last.
    OBRelocation *get() const {
      if (wk_node)
        return at(wk_node);
      return wk_run < wk_waiting->size() ? &(*wk_waiting)[wk_run].headers[wk_index] : nullptr;
    }
    void advance() {
      if (wk_node) {
        wk_node = wk_node->next;
      } else if (wk_run < wk_waiting->size() && ++wk_index == (*wk_waiting)[wk_run].count) {
        ++wk_run;
        wk_index = 0;
      }
    }
    // The relocation, and the walk moves on.
    OBRelocation *next() {
      OBRelocation *h = get();
      advance();
      return h;
    }

  private:
    CMPosition wk_node;
    const std::vector<Waiting> *wk_waiting;
    size_t wk_run = 0;
    uint32_t wk_index = 0;
  };

  // The debug list keeps compact headers, the object list full ones.
  explicit OBRelocationList(bool debug);
  ~OBRelocationList() override;

  static OBRelocation *at(CMPosition pos) { return getAt(pos); }

  // The loader's headers wait in their arrays, after the nodes, until a position is asked
  // for: then they are linked in order (see linkTables).
  CMPosition getHeadPosition() {
    linkTables();
    return CMListBase::getHeadPosition();
  }
  CMPosition getTailPosition() {
    linkTables();
    return CMListBase::getTailPosition();
  }
  CMPosition findIndex(uint32_t index) {
    linkTables();
    return CMListBase::findIndex(index);
  }
  void removeAt(CMPosition pos) { CMListBase::removeAt(pos); }
  // After the waiting headers.
  CMPosition addTail(OBRelocation *h) {
    linkTables();
    return CMListBase::addTail(h);
  }
  uint32_t getCount() const { return CMListBase::getCount() + rl_waitingCount; }
  bool isEmpty() const { return getCount() == 0; }
  // Drops every relocation after the first count (those of a module that was refused).
  void truncate(uint32_t count);

  // Reads count entries of entrySize bytes at offset of the buffer (kind 2 with addends,
  // 3 without) into chains, one header per chain at the tail. pieceSize bounds the places.
  // 0 on success; 2200 for an entry outside the buffer, a symbol the module does not have,
  // a place outside the piece or no entry that closes a chain; 3112 for a type that has no meaning without an addend.
  // Internal errors end the link.
  int makeRelocationTable(CMPosition module, CMPosition piece, uint32_t pieceSize,
                          uint32_t entrySize, uint32_t count, int kind, const uint8_t *buffer,
                          uint64_t bufferSize, uint64_t offset, uint32_t symbolCount,
                          const int32_t *addends = nullptr);
  // The count entries at entries decoded into items and checked as makeRelocationTable
  // checks them, with the number of chains. A table without addends takes them from
  // addends when given, else from the fields (cleared), copied to addendsOut when given.
  int decodeEntries(CMPosition module, CMPosition piece, uint32_t pieceSize, uint32_t entrySize,
                    uint32_t count, int kind, const uint8_t *entries, uint32_t symbolCount,
                    OBRelocationItem *items, uint32_t *chains, const int32_t *addends,
                    int32_t *addendsOut);
  // The addend of an entry without one, taken out of the field of the target contents.
  int getVodAddend(OBObject *contents, uint8_t type, uint32_t place, int32_t *addend);

  // A header with count zeroed items whose first has the offset, not linked into the list.
  OBRelocation *createRelocation(CMPosition module, CMPosition piece, uint32_t offset,
                                 OBRelocationItem **items, uint32_t count);
  CMPosition insertRelocation(CMPosition position, CMPosition module, CMPosition piece,
                              uint32_t offset, OBRelocationItem **items, uint32_t count);
  CMPosition insertRelocationAfter(CMPosition position, CMPosition module, CMPosition piece,
                                   uint32_t offset, OBRelocationItem **items, uint32_t count);
  CMPosition insertRelocationBefore(CMPosition position, CMPosition module, CMPosition piece,
                                    uint32_t offset, OBRelocationItem **items, uint32_t count);
  // An unlinked copy of the header at the position with a copy of its chain.
  OBRelocation *copyRelocation(CMPosition position);
  // Unlinks count headers from the position on; they stay allocated until removeAllEntries.
  void removeRange(CMPosition position, uint32_t count);
  void removeAllEntries();
  // removeAllEntries and the list's bookkeeping (a new link).
  void removeAll();
  // The headers live in the list's arrays, never one by one.
  void deleteAll() = delete;

  // Computes every relocation of the list into the placed pieces' contents (absolute
  // forms; the others leave relocations unsolved). 1 when walked, 0 on failure.
  int solveRelocationList();
  // The same with the form option's value, the output's ELF machine and the piece list.
  int solveRelocationList(int form, uint16_t machine, const OBSectionSubList &pieces);

  // Generated relocations: a C$BSEC start and end pair (VT) and a jump (QK500).
  int makeInitBssVod(CMPosition piece, uint32_t offset, CMPosition symbol, uint32_t distance,
                     uint16_t machine, bool sameByteOrder, CMPosition placeholder);
  int makeJmpVod(CMPosition piece, uint32_t offset, CMPosition symbol, uint16_t machine);
  // The relocations that use the section-size and section-top operators (VT, ZM16).
  int collectSectionOperatorRelocations(uint16_t machine);
  const CMPtrList &sectionOperatorRelocations() const { return rl_sectionOperators; }
  // The sections (OBSection *) whose start or size the section-operator relocations of
  // the section's pieces read, each once.
  int createInitialBss(CMPtrList &out, const OBSection *section, uint16_t machine);
  // Warning 1194 for every section-operator relocation of the piece's module that reads the
  // piece's section, which placement is about to divide or move.
  int isContainSecTopEnd(const OBSectionSub *piece, uint16_t machine);

  // "  Offset=..." lines of every header and its items (investigate OB_RL, OB_DR).
  void dumpRelocations(const OBSectionSubList &pieces);

  // Low-memory mode: the loader's tables are remembered and decoded when visited
  // (OBRelocationListEx); relocations made by other code go into the nodes as usual.
  void makeReloadable();
  OBRelocationListEx *reloadable() const { return rl_reload.get(); }
  // The remembered tables decoded into the nodes, ahead of any node already there; the
  // list is an ordinary one again. 1 when done (or nothing was remembered), 0 on failure.
  int makeOrdinary();
  // Every relocation in list order (remembered tables, then nodes); fn returns 0 to stop.
  // A decoded header lasts only for its call. 1 when walked to the end.
  int forEachRelocation(const std::function<int(OBRelocation &)> &fn);
  // Relocations in the nodes and the remembered tables.
  bool hasRelocations() const;

  bool isDebug() const { return rl_debug; }
  int form() const { return rl_form; }
  uint32_t itemCount() const { return rl_itemCount; }

private:
  friend class OBRelocationListEx;
  OBRelocationItem *newItems(uint32_t count);
  OBRelocation *newHeaders(uint32_t count);
  // Every node addition links the waiting headers first, so that the order stays the
  // order of the additions.
  CMPosition insertBefore(CMPosition pos, OBRelocation *h) {
    linkTables();
    return CMListBase::insertBefore(pos, h);
  }
  CMPosition insertAfter(CMPosition pos, OBRelocation *h) {
    linkTables();
    return CMListBase::insertAfter(pos, h);
  }
  void linkTables();

  // Headers of the loader's tables not yet in nodes: the start of a run and its length.
  struct Waiting {
    OBRelocation *headers;
    uint32_t count;
  };
  // A place some headers ahead of a walk over the waiting headers. Their symbols, and the
  // definitions these are bound to, lie anywhere in memory: a walk asks for them before
  // their turn. Each call moves the place on by one header.
  class WaitingAhead {
  public:
    WaitingAhead(const std::vector<Waiting> &waiting, uint32_t distance);
    void prefetchSymbol();
    void prefetchDefinition();

  private:
    const OBRelocation *next();
    void advance();
    void skipEnded(); // past runs that end here
    const std::vector<Waiting> &wa_waiting;
    size_t wa_run = 0;
    uint32_t wa_index = 0;
  };

  bool rl_debug;
  int rl_form;
  std::vector<std::unique_ptr<OBRelocation[]>> rl_headerArrays;
  OBRelocation *rl_nextHeader = nullptr; // the rest of the last shared array
  uint32_t rl_headersLeft = 0;
  std::vector<std::unique_ptr<OBRelocationItem[]>> rl_itemArrays;
  std::vector<OBRelocationItem> rl_decoding; // a loader's table as decoded
  CMPtrList rl_sectionOperators;
  uint16_t rl_collected = 0;
  uint32_t rl_itemCount = 0;
  std::unique_ptr<OBRelocationListEx> rl_reload;
  std::vector<Waiting> rl_waiting;
  uint32_t rl_waitingCount = 0;
  uint32_t rl_links = 0; // times waiting headers were linked
};

// The name of a QK500 relocation type for the dumps, "" for a number without one.
const char *obRelocationTypeNameQK500(uint32_t type);
