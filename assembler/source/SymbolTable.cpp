#include "SymbolTable.h"

#include <cstring>
#include <type_traits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BlockPool.h"
#include "MemoryPoison.h"
#include "NameIndex.h"
#include "Messages.h"
#include "SourceReader.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

// The buckets chain the keyword rows, a fixed set with short chains. The source's symbols are
// many, and their names gather in few buckets under the additive hash, so they are kept by
// name in a table that grows with them. Every keyword row is registered before the first
// symbol is made, so a bucket's chain followed by the symbol table is the order in which one
// chain holding both would be walked.
const size_t kSymbolBlockBytes = 64 * 1024;
// Entries are made in blocks of this many, and numbered in the order they were made: the
// symbol index holds the numbers.
const size_t kEntriesPerBlock = 1024;

// The entry of a number, and its name for the index.
SymbolEntry *numbered_entry(size_t number);
struct NumberedName {
  std::string_view operator()(size_t number) const {
    const SymbolEntry *entry = numbered_entry(number);
    return entry->name ? std::string_view(entry->name) : std::string_view();
  }
};
using SymbolIndex = NumberIndex<NumberedName>;

struct Table {
  KeywordRow *buckets[kSymbolBuckets] = {};
  bool bucketsEmpty = true; // nothing was entered since the buckets were cleared
  SymbolIndex symbols; // keys are the entries' names
  // Large blocks: a source makes entries by the million, and a block per few of them made
  // allocation the larger part of the run.
  BlockPool entries{kEntriesPerBlock * sizeof(SymbolEntry)};
  std::vector<SymbolEntry *> entryBlocks;
  size_t entryCount = 0;
  BlockPool strings{kSymbolBlockBytes};
  // Small constant results of expressions, one record per attribute word and value.
  std::unordered_map<uint64_t, SymbolEntry *> constants;
  // The records of the constants met last, by a few bits of the key: most statements repeat
  // a handful of values.
  struct RecentConstant {
    uint64_t key = 0;
    SymbolEntry *record = nullptr;
  };
  RecentConstant recentConstants[64];
  // The kind text of section symbols (few: kept beside the entries).
  std::unordered_map<const SymbolEntry *, const char *> kindTexts;
};
std::unique_ptr<Table> g_table;

Table &table() {
  if (!g_table)
    create_symbol_table();
  return *g_table;
}

SymbolEntry *numbered_entry(size_t number) {
  return &g_table->entryBlocks[number / kEntriesPerBlock][number % kEntriesPerBlock];
}

void forget_entries(Table &t) {
  t.symbols.clear();
  t.constants.clear();
  for (auto &recent : t.recentConstants)
    recent = Table::RecentConstant();
  t.kindTexts.clear();
  t.entries.rewind();
  t.entryBlocks.clear();
  t.entryCount = 0;
  t.strings.rewind();
}

// Appends `row` at the end of the chain that starts at `bucket`.
void append_to_chain(KeywordRow *&bucket, KeywordRow *row) {
  KeywordRow **at = &bucket;
  while (*at)
    at = &(*at)->next;
  *at = row;
}

SymbolLink keyword_link(KeywordRow *row) {
  SymbolLink link;
  link.tag = 1;
  link.pointer = row;
  return link;
}

} // namespace

uint32_t symbol_hash(const char *name) {
  uint32_t sum = 0;
  for (const char *p = name; *p; ++p) {
    int c = static_cast<signed char>(*p);
    sum += static_cast<uint32_t>(c * (c + 16));
  }
  return (sum & 0xFFFF) % kSymbolBuckets;
}

namespace {

// The buckets are many: they are cleared only when something was entered.
void clear_buckets(Table &t) {
  t.symbols.clear();
  if (t.bucketsEmpty)
    return;
  std::memset(static_cast<void *>(t.buckets), 0, sizeof t.buckets);
  t.bucketsEmpty = true;
}

// Empties the table; the storage of its buckets stays for the next input file.
void clear_table(Table &t) {
  clear_buckets(t);
  forget_entries(t);
}

} // namespace

KeywordRow *const *g_keywordBuckets = nullptr;

void create_symbol_table() {
  if (g_table)
    clear_table(*g_table);
  else
    g_table.reset(new Table());
  g_keywordBuckets = g_table->buckets;
}

void release_symbol_table() {
  if (!g_table)
    return;
  // The buckets chain only keyword rows, which stay valid: they are cleared when the next
  // file's table is made, not after the last file.
  forget_entries(*g_table);
}

void reset_symbol_table() {
  clear_buckets(table());
  for (int number : keywordTableOrder)
    register_keyword_table(keyword_table(number));
}

void register_keyword_table(KeywordRow *rows) {
  Table &t = table();
  for (KeywordRow *row = rows; row && row->name[0]; ++row) {
    row->next = nullptr;
    append_to_chain(t.buckets[symbol_hash(row->name)], row);
    t.bucketsEmpty = false;
  }
}

char *arena_string(const char *text, uint32_t length) {
  char *copy = static_cast<char *>(table().strings.allocate(length + 1, 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

namespace {
SymbolEntry g_transient[8];
size_t g_nextTransient = 0;
bool g_transientOn = false;
} // namespace

void use_transient_constants(bool on) {
  g_transientOn = on;
}

bool is_transient_constant(const SymbolEntry *record) {
  return record >= g_transient && record < g_transient + 8;
}

SymbolEntry *keep_constant(SymbolEntry *record) {
  if (!is_transient_constant(record))
    return record;
  bool on = g_transientOn;
  g_transientOn = false;
  SymbolEntry *kept = constant_record(record->attributes, record->value);
  g_transientOn = on;
  return kept;
}

SymbolEntry *constant_record(uint32_t attributes, uint64_t value) {
  // Small values repeat (register-sized immediates, bytes of data); large ones seldom do,
  // and a table entry would cost more than the record.
  if (g_transientOn) {
    SymbolEntry *record = &g_transient[g_nextTransient++ % 8];
    *record = SymbolEntry();
    record->attributes = attributes;
    record->value = value;
    return record;
  }
  if (value >= 0x10000) {
    SymbolEntry *record = new_symbol_entry();
    record->attributes = attributes;
    record->value = value;
    return record;
  }
  Table &t = table();
  uint64_t key = value | static_cast<uint64_t>(attributes) << 32;
  Table::RecentConstant &recent = t.recentConstants[(value ^ attributes) & 63];
  if (recent.record && recent.key == key)
    return recent.record;
  SymbolEntry *&kept = t.constants[key];
  if (!kept) {
    kept = new_symbol_entry();
    kept->attributes = attributes;
    kept->value = value;
  }
  recent.key = key;
  recent.record = kept;
  return kept;
}

SymbolEntry *new_symbol_entry() {
  Table &t = table();
  size_t within = t.entryCount % kEntriesPerBlock;
  if (within == 0) {
    void *block = t.entries.allocate(kEntriesPerBlock * sizeof(SymbolEntry), alignof(SymbolEntry));
    // Unused until handed out, one entry at a time.
    mark_unused(block, kEntriesPerBlock * sizeof(SymbolEntry));
    t.entryBlocks.push_back(static_cast<SymbolEntry *>(block));
  }
  SymbolEntry *memory = t.entryBlocks.back() + within;
  ++t.entryCount;
  mark_used(memory, sizeof(SymbolEntry));
  return new (memory) SymbolEntry();
}

void set_section_kind_text(const SymbolEntry *section, const char *text) {
  table().kindTexts[section] = text;
}

const char *section_kind_text(const SymbolEntry *section) {
  Table &t = table();
  auto found = t.kindTexts.find(section);
  return found == t.kindTexts.end() ? nullptr : found->second;
}

SymbolEntry *make_symbol_entry(const char *name, uint32_t length) {
  if (!name || length == 0)
    return nullptr;
  uint32_t stored = static_cast<uint32_t>(strnlen(name, length));
  if (stored == 0)
    return nullptr;
  SymbolEntry *entry = new_symbol_entry();
  entry->name = arena_string(name, stored);
  return entry;
}

namespace {
// Keyword names are short: compared in place, without a library call.
bool same_keyword_name(const char *keyword, const char *name, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (keyword[i] != name[i])
      return false;
  return keyword[length] == '\0';
}
} // namespace

namespace {

// The keyword rows (by the lower-case copy first when the name has capitals), then the
// symbols, for a name of `length` characters whose bucket sums are known.
SymbolLink lookup_in_table(const char *name, size_t length, uint32_t sum, const char *lower,
                           uint32_t lowerSum, uint32_t create) {
  Table &t = table();
  if (lower)
    for (KeywordRow *row = t.buckets[(lowerSum & 0xFFFF) % kSymbolBuckets]; row; row = row->next)
      if (same_keyword_name(row->name, lower, length))
        return keyword_link(row);
  for (KeywordRow *row = t.buckets[(sum & 0xFFFF) % kSymbolBuckets]; row; row = row->next)
    if (same_keyword_name(row->name, name, length))
      return keyword_link(row);
  SymbolLink found;
  uint64_t hash = SymbolIndex::hashOf(std::string_view(name, length));
  if (size_t known = t.symbols.find(std::string_view(name, length), hash)) {
    found.tag = 2;
    found.pointer = numbered_entry(known - 1);
    return found;
  }
  if (create == 0)
    return found;
  SymbolEntry *entry = make_symbol_entry(name, create);
  if (!entry)
    return found;
  // The stored name may be shorter than the one looked up: it is the key (a symbol already
  // known by it keeps it).
  std::string_view key(entry->name);
  t.symbols.insert(key, key.size() == length ? hash : SymbolIndex::hashOf(key),
                   t.entryCount - 1);
  found.tag = 2;
  found.pointer = entry;
  return found;
}

} // namespace

// Kept out of line: the lexer's loop calls it only for names that are no plain keyword.
[[gnu::noinline]] SymbolLink lookup_summed(const char *name, const NameSums &sums,
                                           uint32_t create) {
  size_t length = sums.length;
  if (!sums.hasUpper)
    return lookup_in_table(name, length, sums.sum, nullptr, sums.lowerSum, create);
  char small[64];
  std::string large;
  char *lower = small;
  if (length >= sizeof small) {
    large.resize(length);
    lower = &large[0];
  }
  for (size_t i = 0; i < length; ++i) {
    char c = name[i];
    lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lookup_in_table(name, length, sums.sum, lower, sums.lowerSum, create);
}

SymbolLink lookup(const char *name, uint32_t create) {
  if (!name)
    put_message_arg(50808, current_source_line(), "symbol is NULL(lookup())");
  // One pass gives the length and the bucket sums of the name as written and in lower case.
  NameSums sums;
  for (const char *p = name; *p; ++p)
    sums.add(*p);
  return lookup_summed(name, sums, create);
}

bool is_global_binding(const SymbolEntry *s) {
  return s->binding() == 1 || s->binding() == 5;
}
bool is_weak_binding(const SymbolEntry *s) {
  return s->binding() == 2 || s->binding() == 6;
}
bool is_local_binding(const SymbolEntry *s) {
  return s->attributes < 0x100000;
}
bool is_assigned_symbol(const SymbolEntry *s) {
  return s->binding() == 11 || (s->attributes & 0x400000) != 0;
}
bool is_equ_symbol(const SymbolEntry *s) {
  uint32_t high = s->attributes >> 20;
  return high == 4 || high == 5 || high == 6;
}
bool is_undefined_dot_name(const SymbolEntry *s) {
  return s->kind() <= 3 && (s->attributes >> 20) == 0 && s->name && s->name[0] == '.';
}
bool is_reserved_word_kind(uint32_t kind) {
  return kind >= 25 && kind <= 32;
}

int check_redefinition(SymbolEntry *entry, uint32_t allow) {
  if (!entry || !entry->name) {
    put_message(51200);
    skip_rest_of_line();
    return 2;
  }
  uint32_t kind = entry->kind();
  if (kind == 0)
    return 1;
  const char *text = nullptr;
  bool sectionKind = kind == 846 || is_section_kind(kind);
  if (kind >= 1 && kind <= 3 && !(allow & AllowLabel))
    text = "label name";
  else if ((!(allow & AllowSectionName) && (kind == 843 || kind == 844)) ||
           (!(allow & (AllowSectionName | AllowSectionKind)) && sectionKind))
    text = "section name";
  else if (!(allow & AllowSet) && (entry->attributes >> 20) == 0xB)
    text = ".set symbol";
  else if ((allow & AllowEqu) || !is_equ_symbol(entry))
    return 1;
  else
    text = ".equ symbol";
  put_message_text(50212, text);
  skip_rest_of_line_keep_end();
  return 2;
}

int check_inline_asm_statement(int token) {
  bool refused = (token >= 759 && token <= 825) || (token >= 889 && token <= 900) ||
                 (token >= 827 && token <= 832) || token == 835 || token == 836 ||
                 (token >= 839 && token <= 846) || token == 852 || token == 853 ||
                 (token >= 858 && token <= 861) || (token >= 864 && token <= 879) ||
                 (token >= 883 && token <= 886);
  if (!refused)
    return 1;
  put_message_text(50250, "inline_asm");
  return 2;
}

void report_illegal_syntax(int line) {
  skip_rest_of_line();
  put_message_at(50249, line);
}

const char *operator_name(int token) {
  switch (token) {
  case 912:
    return "high";
  case 913:
    return "highw";
  case 914:
    return "highw1";
  case 915:
    return "low";
  case 916:
    return "loww";
  default:
    return nullptr;
  }
}

} // namespace LibAsm
