#pragma once
// The per-file hash table in which keywords and the source's symbols meet, the symbol
// record shared by every stage, and the checks that defining statements run.
#include <cstddef>
#include <cstdint>

#include "KeywordTable.h"

namespace LibAsm {

struct SectionRecord;

// Fields ordered so that the entry has no padding inside but at its end (one per label);
// 56 bytes.
struct SymbolEntry {
  char *name = nullptr; // as written, case kept
  uint64_t value = 0;   // value records of the lexer use all 64 bits
  SectionRecord *section = nullptr;
  uint32_t size = 0;
  uint32_t attributes = 0; // kind 0-15, type 16-19, binding 20-23
  uint32_t offset = 0;
  uint32_t word11a = 0;
  // Section symbols: location counter and padding total.
  uint32_t location = 0;
  uint32_t padding = 0;
  uint32_t length = 0; // strings: byte count of the text
  uint8_t flags = 0;
  uint8_t valueRecord = 0; // a copy of the lexer's value record, not a symbol of the table

  uint32_t kind() const { return attributes & 0xFFFF; }
  uint32_t type() const { return (attributes >> 16) & 0xF; }
  uint32_t binding() const { return (attributes >> 20) & 0xF; }
  void setKind(uint32_t k) { attributes = (attributes & 0xFFFF0000u) | (k & 0xFFFF); }
  void setBinding(uint32_t b) { attributes = (attributes & 0x000FFFFFu) | ((b & 0xF) << 20); }
  void setType(uint32_t t) { attributes = (attributes & 0xFFF0FFFFu) | ((t & 0xF) << 16); }
};

static_assert(sizeof(SymbolEntry) == 56, "entries are made by the million");

const uint32_t kSymbolBuckets = 21187;

uint32_t symbol_hash(const char *name);

void create_symbol_table();
void release_symbol_table();
// Clears the buckets and registers the keyword tables in order.
void reset_symbol_table();
void register_keyword_table(KeywordRow *table);
// `create` 0 finds only; otherwise the number of characters to store for a new symbol.
SymbolLink lookup(const char *name, uint32_t create);
// The length and the bucket sums of a name (as written and in lower case), gathered a
// character at a time by a caller that scans the name anyway.
struct NameSums {
  uint32_t sum = 0, lowerSum = 0;
  size_t length = 0;
  bool hasUpper = false;
  void add(char ch) {
    int c = static_cast<signed char>(ch);
    sum += static_cast<uint32_t>(c * (c + 16));
    if (c >= 'A' && c <= 'Z') {
      c = c - 'A' + 'a';
      hasUpper = true;
    }
    lowerSum += static_cast<uint32_t>(c * (c + 16));
    ++length;
  }
};
// `lookup` of a name whose sums (and so length) are known; it need not be terminated.
SymbolLink lookup_summed(const char *name, const NameSums &sums, uint32_t create);

// The buckets of the keyword rows (null before the table is made).
extern KeywordRow *const *g_keywordBuckets;
// The keyword row a name written without capitals finds first, null when it names none: what
// `lookup_summed` finds for it before the symbols, inline for the lexer.
inline KeywordRow *keyword_row_of(const char *name, const NameSums &sums) {
  if (sums.hasUpper || !g_keywordBuckets)
    return nullptr;
  for (KeywordRow *row = g_keywordBuckets[(sums.sum & 0xFFFF) % kSymbolBuckets]; row;
       row = row->next) {
    size_t i = 0;
    while (i < sums.length && row->name[i] == name[i])
      ++i;
    if (i == sums.length && row->name[i] == '\0')
      return row;
  }
  return nullptr;
}
SymbolEntry *make_symbol_entry(const char *name, uint32_t length);
SymbolEntry *new_symbol_entry();
// The kind text a section statement gave a section symbol (null when none).
void set_section_kind_text(const SymbolEntry *section, const char *text);
const char *section_kind_text(const SymbolEntry *section);
// The shared record of an expression's constant result (never changed once made).
SymbolEntry *constant_record(uint32_t attributes, uint64_t value);
// While on, constant results live in a few reused records (a data statement turns them
// into bytes at once); `keep_constant` gives such a result a record of its own.
void use_transient_constants(bool on);
bool is_transient_constant(const SymbolEntry *record);
SymbolEntry *keep_constant(SymbolEntry *record);
// A copy of `text` in the string arena.
char *arena_string(const char *text, uint32_t length);

bool is_global_binding(const SymbolEntry *s);
bool is_weak_binding(const SymbolEntry *s);
bool is_local_binding(const SymbolEntry *s);
bool is_assigned_symbol(const SymbolEntry *s);
bool is_equ_symbol(const SymbolEntry *s);
bool is_undefined_dot_name(const SymbolEntry *s);
bool is_reserved_word_kind(uint32_t kind);

enum RedefinitionAllow : uint32_t {
  AllowLabel = 0x01,
  AllowSectionName = 0x02,
  AllowSectionKind = 0x04,
  AllowSet = 0x40,
  AllowEqu = 0x80,
};
// 1 continue, 2 refused (message reported, rest of the line skipped).
int check_redefinition(SymbolEntry *entry, uint32_t allow);
// 1 allowed, 2 refused with 50250 "inline_asm".
int check_inline_asm_statement(int token);
void report_illegal_syntax(int line);
const char *operator_name(int token);

} // namespace LibAsm
