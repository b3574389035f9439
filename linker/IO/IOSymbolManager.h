// The main output symbol table: entries pointing at symbols of the link, sorted into six
// lists (undefined, file, section, local, global, weak) whose concatenation is the order
// of ".symtab".
#pragma once

#include "OB/OBSymbol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OBString;

enum : int {
  IO_SYM_UNDEF = 0,
  IO_SYM_FILE = 1,
  IO_SYM_SECTION = 2,
  IO_SYM_LOCAL = 3,
  IO_SYM_GLOBAL = 4,
  IO_SYM_WEAK = 5,
  IO_SYM_LISTS = 6,
};

// Section kinds of the symbols the manager makes itself.
enum : uint8_t { OB_KIND_VERSION = 11, OB_KIND_NOTE = 12, OB_KIND_GROUP = 13 };

// An entry of the table: 8 bytes, as a large link writes hundreds of thousands. The
// symbol is kept as its record number and the next entry of the list as its distance in
// the manager's array (0: none).
class IOSymbolEntry {
public:
  OBSymbol *symbol() const { return OBSymbol::ofNode(es_symbol); }
  const IOSymbolEntry *next() const { return es_next ? this + es_next : nullptr; }
  IOSymbolEntry *next() { return es_next ? this + es_next : nullptr; }

private:
  friend class IOSymbolManager;
  OBSymbolLink es_symbol;
  int32_t es_next = 0;
};

// A walk over one list of entries that asks for the symbol records some entries ahead of
// their turn: the lists follow the name hashes' order, so the records lie anywhere.
class IOSymbolEntryWalk {
public:
  explicit IOSymbolEntryWalk(const IOSymbolEntry *head) : ew_at(head), ew_ahead(head) {
    for (int i = 0; i < lead && ew_ahead; ++i)
      ask(ew_ahead);
  }
  // The next entry, null at the end.
  const IOSymbolEntry *next() {
    const IOSymbolEntry *e = ew_at;
    if (!e)
      return nullptr;
    ew_at = e->next();
    if (ew_ahead)
      ask(ew_ahead);
    return e;
  }

private:
  static constexpr int lead = 8;
  // A symbol's record takes two cache lines.
  void ask(const IOSymbolEntry *&ahead) {
    const char *record = reinterpret_cast<const char *>(ahead->symbol());
    __builtin_prefetch(record);
    __builtin_prefetch(record + 64);
    ahead = ahead->next();
  }
  const IOSymbolEntry *ew_at;
  const IOSymbolEntry *ew_ahead;
};

class IOSymbolManager {
public:
  IOSymbolManager() = default;
  ~IOSymbolManager() { release(); }
  IOSymbolManager(const IOSymbolManager &) = delete;
  IOSymbolManager &operator=(const IOSymbolManager &) = delete;

  // Drops the manager's own symbols, the entries and the lists.
  void release();
  // Room for count entries; 0 after message 3320.
  int allocateTable(uint32_t count);
  // 0 (no message) when the table is full.
  int addSymbol(OBSymbol *symbol);
  // The same for a symbol of global binding, whose record is not read.
  int addGlobalSymbol(OBSymbolLink symbol);
  void selectSymbolType(uint8_t binding, uint8_t type, uint16_t shndx, IOSymbolEntry *entry);
  void linkEntry(int list, IOSymbolEntry *entry);
  // Entries of every list; the absolute form (0) leaves the weak list out.
  uint32_t countSymbols(int form) const;
  // Entries of the undefined, file, section and local lists (".symtab" info).
  uint32_t countLocals() const;
  // 0 after message 3201 when there are more than 0xffffff symbols.
  int checkSymbolCount(int form) const;
  // The section symbol of ".version" (kind 0) or of the note section (kind 1).
  IOSymbolEntry *createSymbolTableForSpecialSection(uint32_t nameIndex, int kind);
  // The ".version" and note symbols take the index of the section-header record of their
  // name that the lookup gives (-1: none).
  void setSectionIDForSpecialSection(const std::function<int(const char *)> &findSectionIndex);
  // Symbol names into ".strtab": the absolute pass (lists 0-4) and the relocatable pass
  // (lists 0-5); 0 after message 3320.
  int setSymbolNamesAbs(OBString &strtab);
  int setSymbolNamesVod(OBString &strtab);

  // Trace of the lists (investigate key OUT).
  void dump() const;

  const IOSymbolEntry *head(int list) const { return sm_heads[list]; }
  uint32_t capacity() const { return sm_capacity; }
  uint32_t used() const { return sm_used; }
  IOSymbolEntry *versionEntry() const { return sm_versionEntry; }
  IOSymbolEntry *noteEntry() const { return sm_noteEntry; }

private:
  IOSymbolEntry *newEntry(OBSymbolLink symbol);
  int setSymbolNames(OBString &strtab, int lastList);

  IOSymbolEntry *sm_heads[IO_SYM_LISTS] = {};
  IOSymbolEntry *sm_tails[IO_SYM_LISTS] = {};
  std::unique_ptr<IOSymbolEntry[]> sm_entries;
  uint32_t sm_capacity = 0;
  uint32_t sm_used = 0;
  IOSymbolEntry *sm_versionEntry = nullptr;
  IOSymbolEntry *sm_noteEntry = nullptr;
  std::vector<std::unique_ptr<OBSymbol>> sm_ownSymbols;
};
