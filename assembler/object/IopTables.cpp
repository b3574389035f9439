/*
 * Gathers gap records and label differences while statements are processed, keeps the tables read
 * from the compiler's `$iop`, and turns both into big-endian bytes. The file-wide `g_tables` is
 * the shared state: the add functions append to it, `read_iop_tables` fills its input part, and
 * the write functions and `carried_iop_tables` read it back. A new label difference is checked
 * against the input's entries, so the input has to be read first for a repeat to be noticed.
 * String offsets, section names and named entries come through callbacks, which keeps this code
 * independent of how the object stores them.
 */
#include "IopTables.h"

#include <algorithm>
#include <iterator>

#include "DebugInput.h"
#include "Messages.h"
#include "OutputTables.h"
#include "Pass2.h"
#include "PositionTable.h"
#include "StatementRecord.h"
#include "SymbolTable.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

IopTables g_tables;

// The caller must make sure that four bytes exist at `at`. Bytes 00 00 01 02 give 258.
uint32_t get_be32(const std::vector<uint8_t> &b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
void set_be32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
// Works from the highest byte down, so bytes 34 12 with n = 2 give 0x1234. With n above 4 the high
// bytes would be shifted out.
uint32_t get_le(const std::vector<uint8_t> &b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i)
    v = v << 8 | b[at + i];
  return v;
}

void put_be32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(v >> shift));
}

// Callers rely on this not returning: they go on to use the value they have just tested.
[[noreturn]] void internal(const char *place) {
  put_message_arg(50808, current_source_line(), place);
  abort_assembly(-1);
}

// Grows the outer list on demand, so section numbers may arrive in any order. Numbers passed over
// get empty lists, which `write_gap_table` skips. The reference holds only until the next growth.
std::vector<GapRecord> &gaps_of(uint32_t section) {
  if (section >= g_tables.gaps.size())
    g_tables.gaps.resize(section + 1);
  return g_tables.gaps[section];
}

// The statement's symbol: its label, or the section symbol of a section start or change.
const SymbolEntry *statement_symbol(const StatementRecord &r) {
  if (r.code() == Tok::NewSect || r.code() == Tok::ChSect)
    return r.symbol;
  return r.label;
}

// The text at an offset of the input's string table.
std::string input_text(uint32_t offset) {
  // Key 1 is the string pool. An offset at or past its end gives an empty string, and a string
  // without a terminator ends with the pool.
  for (const auto &table : g_tables.input)
    if (table.first == 1 && offset < table.second.size()) {
      const std::vector<uint8_t> &pool = table.second;
      size_t end = offset;
      while (end < pool.size() && pool[end])
        ++end;
      return std::string(pool.begin() + offset, pool.begin() + end);
    }
  return std::string();
}

} // namespace

IopTables &iop_tables() {
  return g_tables;
}

// Assigns a new value to the same object, so a reference from `iop_tables()` stays valid, but a
// pointer from `input_string_table()` does not.
void reset_iop_tables() {
  g_tables = IopTables();
}

void add_label_difference_symbol(const char *sectionName, uint32_t value, const SymbolEntry *s) {
  if (!s || !s->name)
    return;
  // A symbol is recorded once by name. The first section and value win, and a name that the
  // compiler's entries already hold is not added again.
  for (const LabelDifferenceEntry &e : g_tables.differences)
    if (e.symbol == s->name)
      return;
  for (const InputLabelDifference &e : g_tables.inputDifferences)
    if (input_text(e.symbol) == s->name)
      return;
  g_tables.differences.push_back(
      {sectionName ? sectionName : "", value, s->name,
       static_cast<uint8_t>(is_local_binding(s) ? 128 : 32)});
}

// Other tokens leave no record. `position` is where the statement started, so the fill is worked
// out again here.
void add_gap_record(uint32_t section, uint32_t position, const StatementRecord &r) {
  if (r.code() == Tok::Align) {
    uint32_t a = r.word1;
    if (a == 0)
      internal("add_gap_record");
    // The distance to the next multiple of `a`: position 10 with a = 8 gives 6, position 16 gives
    // 0. The test for zero above keeps the remainder defined.
    uint32_t fill = position % a ? a - position % a : 0;
    // The value is the position after the fill, so it equals the value of a label that follows
    // directly; `write_gap_table` relies on that match. A fill of 0 is recorded too.
    gaps_of(section).push_back({position + fill, 2, "", position, fill, a, 0});
  } else if (r.code() == Tok::Offset) {
    uint32_t target = r.word0;
    // A gap can only lead forward. A target equal to the position gives length 0, while a lower
    // one would make the unsigned difference wrap.
    if (target < position)
      internal("add_gap_record");
    gaps_of(section).push_back({target, 3, "", position, target - position, target, 0});
  }
}

void add_gap_label(uint32_t section, uint32_t position, const StatementRecord &r) {
  const SymbolEntry *s = statement_symbol(r);
  if (!s)
    return;
  // An undefined dot name is dropped but its record stays, so the position is still marked.
  std::string name = s->name && !is_undefined_dot_name(s) ? s->name : "";
  gaps_of(section).push_back({position, 1, name, 0, 0, 0, 0});
}

void note_gap_statement(uint32_t section, uint32_t position, const StatementRecord &r) {
  // The label goes in first because it stands at the statement's start, before any fill. This also
  // leaves the fill record directly ahead of the next statement's label, the order
  // `write_gap_table` looks for.
  add_gap_label(section, position, r);
  add_gap_record(section, position, r);
}

bool read_iop_tables(const std::vector<uint8_t> &b) {
  // Only the results of an earlier read are cleared; gaps and differences collected so far stay.
  // When an entry fails part way, those stored before it remain and `inputPresent` keeps its
  // former value, so the result decides whether the tables count.
  g_tables.input.clear();
  g_tables.inputDifferences.clear();
  if (b.size() < 12)
    return false;
  // The block follows a 12-byte header and as many 12-byte entries as the little-endian half at
  // offset 10 says: two entries put it at 12 + 24 = 36. The block's own words are big-endian.
  size_t block = 12 + 12 * static_cast<size_t>(get_le(b, 10, 2));
  if (block + 16 > b.size() || b[block] != 0x7F || b[block + 1] != 'O' || b[block + 2] != 'P' ||
      b[block + 3] != 'T')
    return false;
  size_t size = get_be32(b, block + 8), count = get_be32(b, block + 12);
  size_t directory = block + size;
  // Dividing the room that is left avoids an overflow from a huge count: 35 bytes hold at most
  // three 10-byte entries.
  if (size < 16 || directory > b.size() || count > (b.size() - directory) / 10)
    return false;
  static const uint8_t kRead[] = {0, 1, 48, 51, 64, 67, 68, 69, 72, 79, 81, 82, 85, 208};
  for (size_t i = 0; i < count; ++i) {
    size_t entry = directory + 10 * i;
    uint8_t key = b[entry + 1];
    size_t offset = get_be32(b, entry + 2), length = get_be32(b, entry + 6);
    // Offsets count from the start of the block. The subtraction cannot wrap, as `offset` was
    // tested first. Entries with unread keys are tested too, so one bad entry rejects the input.
    if (offset > size || length > size - offset)
      return false;
    if (std::find(std::begin(kRead), std::end(kRead), key) == std::end(kRead))
      continue;
    const uint8_t *at = b.data() + block + offset;
    g_tables.input.emplace_back(key, std::vector<uint8_t>(at, at + length));
  }
  for (const auto &table : g_tables.input) {
    if (table.first != 68)
      continue;
    // An entry is three words and a flag byte. A remainder ends the assembly, unlike the layout
    // errors above, which return false.
    if (table.second.size() % 13)
      internal("read_label_differences");
    for (size_t at = 0; at < table.second.size(); at += 13)
      g_tables.inputDifferences.push_back({get_be32(table.second, at),
                                           get_be32(table.second, at + 4),
                                           get_be32(table.second, at + 8), table.second[at + 12]});
  }
  g_tables.inputPresent = true;
  return true;
}

bool input_has_iop_table(uint8_t key) {
  for (const auto &table : g_tables.input)
    if (table.first == key)
      return true;
  return false;
}

// Null both without a key-1 table and when it is empty.
const std::vector<uint8_t> *input_string_table() {
  for (const auto &table : g_tables.input)
    if (table.first == 1 && !table.second.empty())
      return &table.second;
  return nullptr;
}

std::vector<std::pair<uint8_t, std::vector<uint8_t>>> carried_iop_tables(
    const std::function<std::string(uint32_t)> &text) {
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> out;
  auto bad = [] { internal("fix_iop_tables"); };
  for (const auto &table : g_tables.input) {
    uint8_t key = table.first;
    // Works on a copy, so the stored input keeps its compiler positions. Words are replaced in
    // place and no table changes its length.
    std::vector<uint8_t> t = table.second;
    size_t at = 0;
    switch (key) {
    // Without a symbol table the loop does not run and the table is carried as read.
    case 51: // name, count, items {switch value, table size, word}
      // The jump tables are found by the compiler's symbols.
      while (debug_input().hasSymbolTable && at < t.size()) {
        if (at + 8 > t.size())
          bad();
        std::string name = text(get_be32(t, at));
        uint32_t n = get_be32(t, at + 4);
        at += 8;
        // The count is held against the bytes left, since n * 12 could wrap: 30 bytes allow two
        // items.
        if (n > (t.size() - at) / 12)
          bad();
        for (uint32_t i = 0; i < n; ++i, at += 12) {
          set_be32(t, at + 4, get_offset_of_jumptable_size());
          // The old switch value is the key of the lookup and is read before its word is
          // overwritten.
          set_be32(t, at, get_offset_of_jumptable_start(name, get_be32(t, at)));
        }
      }
      break;
    case 67: // word, name, start, length, ...: 21 bytes
      if (t.size() % 21)
        bad();
      for (; at < t.size(); at += 21) {
        std::string name = text(get_be32(t, at + 4));
        uint32_t start = get_be32(t, at + 8), length = get_be32(t, at + 12);
        uint32_t mapped = section_offset_map(name, start);
        set_be32(t, at + 8, mapped);
        // Start and end are mapped separately and the length is their distance, because the map
        // need not keep distances. If 4 maps to 10 and 7 to 20, start 4 with length 3 becomes
        // start 10 with length 10.
        set_be32(t, at + 12, section_offset_map(name, start + length) - mapped);
      }
      break;
    case 69: // first name, second name, value, word, flags, ...: 30 bytes
      if (t.size() % 30)
        bad();
      for (; at < t.size(); at += 30) {
        // The position belongs to the second name, while the gap test below asks about the first.
        set_be32(t, at + 8, section_offset_map(text(get_be32(t, at + 4)), get_be32(t, at + 8)));
        bool gap = get_gapsize_of_define(text(get_be32(t, at))) != 0;
        // Bit 2 is set or cleared outright, so the input's own value does not survive: 0x05
        // without a gap becomes 0x01.
        t[at + 17] = static_cast<uint8_t>(gap ? (t[at + 17] | 4) : (t[at + 17] & ~4));
      }
      break;
    case 72: // word, name, byte, count, pairs {start, length}
      while (at < t.size()) {
        if (at + 13 > t.size())
          bad();
        std::string name = text(get_be32(t, at + 4));
        uint32_t n = get_be32(t, at + 9);
        at += 13;
        if (n > (t.size() - at) / 8)
          bad();
        for (uint32_t i = 0; i < n; ++i, at += 8) {
          uint32_t start = get_be32(t, at), length = get_be32(t, at + 4);
          // Both ends are mapped as for key 67, but within the function that the record's head
          // names.
          uint32_t mapped = function_address_map(name, start);
          set_be32(t, at, mapped);
          set_be32(t, at + 4, function_address_map(name, start + length) - mapped);
        }
      }
      break;
    case 81: // name, count, values
      while (at < t.size()) {
        if (at + 8 > t.size())
          bad();
        std::string name = text(get_be32(t, at));
        uint32_t n = get_be32(t, at + 4);
        at += 8;
        if (n > (t.size() - at) / 4)
          bad();
        for (uint32_t i = 0; i < n; ++i, at += 4)
          set_be32(t, at, function_address_map(name, get_be32(t, at)));
      }
      break;
    case 85: // word, name, word, byte, byte, half, count (20 bytes), items of 24 bytes
      while (at < t.size()) {
        if (at + 20 > t.size())
          bad();
        std::string name = text(get_be32(t, at + 4));
        uint32_t n = get_be32(t, at + 16);
        at += 20;
        if (n > (t.size() - at) / 24)
          bad();
        for (uint32_t i = 0; i < n; ++i, at += 24)
          set_be32(t, at + 16, section_offset_map(name, get_be32(t, at + 16)));
      }
      break;
    case 48: // fixed with the object's sections (`InterModuleInfo::size`)
    case 64:
    case 79:
    case 82:
    case 208:
      break;
    default:
      // `continue` goes to the next table and so skips the `emplace_back` below, which a `break`
      // would reach.
      continue; // made anew (0, 1) or merged (68)
    }
    out.emplace_back(key, std::move(t));
  }
  return out;
}

std::vector<uint8_t> write_label_differences(
    const std::function<uint32_t(const std::string &)> &offset,
    const std::function<std::string(uint32_t)> &text) {
  std::vector<uint8_t> out;
  // The compiler's entries come first and keep their string offsets, so these must mean the same
  // strings in the output. Their values are mapped, while those of the new entries are written as
  // given.
  for (const InputLabelDifference &e : g_tables.inputDifferences) {
    put_be32(out, e.section);
    put_be32(out, section_offset_map(text(e.section), e.value));
    put_be32(out, e.symbol);
    out.push_back(e.flags);
  }
  for (const LabelDifferenceEntry &e : g_tables.differences) {
    uint32_t section = offset(e.section), symbol = offset(e.symbol);
    // Offset 0 stands for no name, so both names must have a real offset.
    if (!section || !symbol)
      internal("write_label_differences");
    put_be32(out, section);
    put_be32(out, e.value);
    put_be32(out, symbol);
    out.push_back(e.flags);
  }
  return out;
}

std::vector<uint8_t> write_gap_table(
    const std::function<uint32_t(const std::string &)> &offset,
    const std::function<std::string(uint32_t)> &sectionName,
    const std::function<const SymbolEntry *(const std::string &)> &namedEntry) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < g_tables.gaps.size(); ++i) {
    std::vector<GapRecord> &records = g_tables.gaps[i];
    if (records.empty())
      continue;
    uint32_t id = offset(sectionName(i));
    for (size_t k = 0; k < records.size(); ++k) {
      // Taken by reference: the change to kind 4 and its `w4` are stored, and a second call would
      // find them already made.
      GapRecord &r = records[k];
      if (k + 1 < records.size()) {
        const GapRecord &s = records[k + 1];
        // Only the directly following record counts. A fill from 10 to 16 and then a label at 16
        // with a named entry makes kind 4; a label at 20 leaves kind 2.
        const SymbolEntry *entry = r.kind == 2 && s.kind == 1 && r.value == s.value &&
                                           !s.name.empty()
                                       ? namedEntry(s.name)
                                       : nullptr;
        if (entry) {
          // Matching by name and value is not enough: the entry must also lie in this section at
          // this address.
          if (section_number(entry->section) != i || symbol_address(entry) != s.value)
            internal("write_gap_table kind 4");
          r.kind = 4;
          r.w4 = offset(s.name);
        }
      }
      // Each record takes 28 bytes whatever its kind: section name, value, kind with three zero
      // bytes, and four more words.
      put_be32(out, id);
      put_be32(out, r.value);
      out.push_back(static_cast<uint8_t>(r.kind));
      out.insert(out.end(), 3, 0);
      switch (r.kind) {
      case 2:
      case 3:
        put_be32(out, r.w1);
        put_be32(out, r.w2);
        put_be32(out, r.w3);
        put_be32(out, 0);
        break;
      case 4:
        put_be32(out, r.w1);
        put_be32(out, r.w2);
        put_be32(out, r.w3);
        put_be32(out, r.w4);
        break;
      case 1:
        put_be32(out, r.name.empty() ? 0 : offset(r.name));
        out.insert(out.end(), 12, 0);
        break;
      default:
        internal("write_gap_table");
      }
    }
  }
  return out;
}

} // namespace LibAsm
