/*
 * Keeps the object's sections, symbols, strings and relocations in memory and writes them out as a
 * relocatable ELF file. Sections are set up by number, the byte writers append to the current one,
 * and symbols go to an absolute, a global or a per-section local list, with a name index that
 * remembers each entry. `compute_local_bases` then turns local counts into start positions, which
 * symbol indexes need, so relocations come after it. `write_object_file` joins the lists into
 * `.symtab`, creates the ELF sections and empties the tables. All of this shares `g_tables`.
 */
#include "OutputTables.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <numeric>
#include <unordered_map>

#include "DebugInput.h"
#include "ElfModel.h"
#include "Files.h"
#include "InterModuleInfo.h"
#include "NameIndex.h"
#include "Messages.h"
#include "Notes.h"
#include "Pass1.h"
#include "PositionTable.h"
#include "PassControl.h"
#include "SectionTables.h"
#include "Sections.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

// A buffer's first chunk; later ones double up to the largest, so that a large section
// costs few allocations and a small one little storage.
const uint32_t kChunkSize = 256;
const uint32_t kLargestChunk = 64 * 1024;
const int kAbsoluteList = -1, kGlobalList = 0;

// `ordinal` counts from 1 within its list and becomes a table index only through
// `symbol_index_of`. `entry` and `name` point into storage that stays put while buffers grow or
// hand over their chunks.
struct NameNode {
  uint8_t *entry = nullptr;
  uint32_t ordinal = 0;
  int list = kGlobalList; // -1 absolute, 0 global, n the local list of section n
  const char *name = nullptr; // its copy in the string table (section symbols: `ownNames`)
};

// The name index reads each name from its node.
struct NodeName {
  std::string_view operator()(const NameNode &node) const {
    return node.name ? std::string_view(node.name) : std::string_view();
  }
};

struct Tables {
  std::vector<std::unique_ptr<OutputSection>> sections{1}; // slot 0 unused
  OutputSection *current = nullptr;
  DataBuffer absoluteList, globalList;
  uint32_t absoluteCount = 0, globalCount = 0, localTotal = 0;
  NameIndex<NameNode, NodeName> names;
  // The index keeps pointers to these strings. A deque does not move its elements when appended
  // to, as a vector would.
  std::deque<std::string> ownNames; // names of section symbols, which the string table lacks
  std::unordered_map<std::string, uint32_t> sectionNumbers; // name -> first slot given it
  std::unique_ptr<OutputSection> strtab; // joins the table in make_section_init
  uint32_t strtabSize = 0;
  uint32_t objectNameOffset = 0;
  std::string fileEntryName;
  bool fileEntryNameSet = false;
  ElfFile *elf = nullptr;
  std::string objectName;
};
Tables g_tables;

// `place` must not point into the tables, which are gone before it is used.
[[noreturn]] void internal_error(const char *place) {
  abort_object_output();
  put_message_arg(50808, current_source_line(), place);
  abort_assembly(-1); // not reached: internal errors end the assembly
}

void store_u32(uint8_t *p, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

DataBuffer &current_buffer() {
  if (!g_tables.current)
    internal_error("pass3 get_current_buffer()");
  return g_tables.current->data;
}

// Creates a missing section and so does not return null, unlike `output_section`. The pointer
// outlasts later growth, as the table holds sections by pointer.
OutputSection *slot(uint32_t number) {
  if (number >= g_tables.sections.size())
    g_tables.sections.resize(number + 1);
  if (!g_tables.sections[number])
    g_tables.sections[number] = std::make_unique<OutputSection>();
  return g_tables.sections[number].get();
}

// The first section of that name, null when there is none. The index keeps the lowest slot
// given each name; an entry whose slot was renamed since is mended by a scan.
OutputSection *find_section(const char *name) {
  auto it = g_tables.sectionNumbers.find(name);
  if (it != g_tables.sectionNumbers.end() && it->second < g_tables.sections.size() &&
      g_tables.sections[it->second] && g_tables.sections[it->second]->name == name)
    return g_tables.sections[it->second].get();
  for (uint32_t n = 1; n < g_tables.sections.size(); ++n)
    if (g_tables.sections[n] && g_tables.sections[n]->name == name) {
      g_tables.sectionNumbers[name] = n;
      return g_tables.sections[n].get();
    }
  return nullptr;
}

void index_section_name(uint32_t number) {
  // An existing entry changes only for a lower number: a name given to slot 5 and then to slot 3
  // is indexed at 3.
  auto entry = g_tables.sectionNumbers.emplace(g_tables.sections[number]->name, number);
  if (!entry.second && number < entry.first->second)
    entry.first->second = number;
}

const char *name_of(const SectionRecord *record) {
  return record && record->owner && record->owner->name ? record->owner->name : "";
}

bool starts_with(const std::string &text, const char *prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

uint32_t alignment_for(const SectionRecord &record, const std::string &name) {
  // Later rules override earlier ones: the record's own value, the default of a known section, 0
  // without flags, 1 at a fixed address, and last the values set by name. A `.rela.text` without
  // flags first gets 0 and ends with 4, so the order matters.
  uint32_t a = record.alignment;
  if (a == 0) {
    for (const SectionKindRow &row : sectionKindTable)
      if (name == row.defaultSection)
        a = (name == ".text" || name == ".pctext") ? 2 : 4;
  }
  if (record.flags == 0)
    a = 0;
  if (record.flags & 0x80000000u)
    a = 1;
  static const char *const kOne[] = {
      ".debug_info",     ".debug_line",     ".debug_abbrev",  ".debug_loc", ".debug_ranges",
      ".debug_pubtypes", ".debug_pubnames", ".debug_aranges", ".version",   "$iop"};
  for (const char *n : kOne)
    if (name == n)
      a = 1;
  if (name == ".debug_frame" || name == ".note.corvane" || starts_with(name, ".rela") ||
      starts_with(name, ".group"))
    a = 4;
  return a;
}

uint32_t symbol_index_of(const NameNode &node) {
  // `.symtab` holds the null entry, the file entry, the absolute list, each section's locals and
  // then the globals. Ordinals start at 1, so one more is added for the two leading entries. With
  // 2 absolute and 5 local symbols the first global gets 1 + 1 + 2 + 5 = 9.
  uint32_t index = node.ordinal + 1;
  if (node.list == kGlobalList)
    return index + g_tables.absoluteCount + g_tables.localTotal;
  // By now `localCount` must hold the section's base from `compute_local_bases`, no longer a
  // count.
  if (node.list > 0)
    return index + g_tables.sections[node.list]->localCount + g_tables.absoluteCount;
  return index;
}

void free_tables() {
  if (g_tables.elf)
    elf_close(g_tables.elf, 1);
  g_tables = Tables();
}

// A name that is used but neither defined nor declared by .extern or .public has no
// symbol-table entry to relocate against: fatal 50508 with the name, no object.
[[noreturn]] void undefined_name(const char *name) {
  std::string text = name; // the tables go with the abort
  abort_object_output();
  put_message_arg(50508, current_source_line(), text.c_str());
  abort_assembly(1);
}

[[noreturn]] void fail_write() {
  fail_elf_operation();
}

// Fixed-address sections must not overlap or run past 4 GiB.
void check_section_addresses() {
  std::vector<std::pair<uint32_t, uint32_t>> placed; // address, number
  for (uint32_t n = 1; n < g_tables.sections.size(); ++n) {
    OutputSection *s = g_tables.sections[n].get();
    if (s && (s->flags & 0x80000000u))
      placed.emplace_back(s->address, n);
  }
  // Once sorted by address, each section needs comparing only with the one before it. A section at
  // 0x100 of size 0x20 ends at 0x120, where the next may begin.
  std::stable_sort(placed.begin(), placed.end());
  bool haveEnd = false;
  uint64_t end = 0;
  std::string previous;
  for (const auto &p : placed) {
    OutputSection *s = g_tables.sections[p.second].get();
    // The whole content (or the reserved size of a no-bits section), not the first chunk.
    uint64_t size = s->type == 8 ? s->reservedSize : s->data.size();
    // An empty section takes no room and may share its address with another.
    if (size == 0)
      continue;
    std::string name = s->name; // the tables go with the abort
    if (haveEnd && end > p.first) {
      abort_object_output();
      as_error().putMessage(50538, 0, previous.c_str(), name.c_str());
      abort_assembly(1);
    }
    end = static_cast<uint64_t>(p.first) + size;
    haveEnd = true;
    previous = name;
    if (end > 0xFFFFFFFFull) { // a section may not reach 0x100000000
      abort_object_output();
      as_error().putMessage(50537, 0, name.c_str());
      abort_assembly(1);
    }
  }
}

// Adds `.symtab` as section K and `.strtab` as K+1, K being the table size on entry, and moves the
// symbol lists over in the order that `symbol_index_of` counts on. `sh_info` includes the null and
// file entries: 5 local and 2 absolute symbols give 9, the index of the first global.
// `compute_local_bases` must have run, as it sets `localTotal`.
void make_section_init() {
  uint32_t k = static_cast<uint32_t>(g_tables.sections.size());
  OutputSection *symtab = slot(k);
  symtab->name = ".symtab";
  symtab->type = 2;
  symtab->link = k + 1;
  // Every local entry, the absolute list included, lies below sh_info.
  symtab->info = g_tables.localTotal + g_tables.absoluteCount + 2;
  symtab->alignment = 4;
  uint8_t *null = symtab->data.reserve(16);
  std::memset(null, 0, 16);
  uint8_t *file = symtab->data.reserve(16);
  std::memset(file, 0, 16);
  std::string fileName =
      g_tables.fileEntryNameSet ? g_tables.fileEntryName : std::string(get_original_source_name());
  store_u32(file, fileName.empty() ? 0 : put_string(fileName.c_str()));
  // In ELF terms a local symbol of type file with the absolute section index 0xFFF1, low byte
  // first.
  file[12] = 0x04;
  file[14] = 0xF1;
  file[15] = 0xFF;
  symtab->data.appendChunks(g_tables.absoluteList);
  // Strings have to be added before the move below; with `strtab` gone, `put_kept_string` would
  // begin a new table.
  g_tables.objectNameOffset = put_string(g_tables.objectName.c_str());
  // `.strtab` (made by the first put_string) goes to slot K+1.
  g_tables.sections.resize(k + 2);
  g_tables.sections[k + 1] = std::move(g_tables.strtab);
  for (uint32_t n = 1; n < k; ++n) {
    OutputSection *s = g_tables.sections[n].get();
    if (!s)
      internal_error("pass3 make_section_init()");
    if (s->localList)
      symtab->data.appendChunks(*s->localList);
    // Relocation (4) and group (17) sections refer to symbols, so their link names `.symtab`. Its
    // number is known only now.
    if (s->type == 4 || s->type == 17)
      s->link = k;
  }
  symtab->data.appendChunks(g_tables.globalList);
}

void mk_section(ElfFile *elf, OutputSection *record) {
  ElfSection *section = elf_new_section(elf);
  if (!section || elf_set_section_name(section, record->name.c_str()) != 0)
    fail_write();
  Elf32SectionHeader *h = elf_section_header(section);
  if (!h)
    fail_write();
  h->sh_type = record->type;
  // Bit 28 is kept out of the file, while the fixed-address bit stays in the header.
  h->sh_flags = record->flags & ~0x10000000u;
  h->sh_link = record->link;
  h->sh_info = record->info;
  h->sh_addralign = record->alignment;
  h->sh_addr = (record->flags & 0x80000000u) ? record->address : 0;
  if (record->name == "$iop" && record->type == SHT_IOP) {
    ElfData *data = elf_new_data(elf, section);
    if (!data)
      fail_write();
    // The record's buffer is not used here. A writer supplies the bytes, and only the size is
    // settled now, since `fill` runs after the first `elf_update`.
    data->writer = &inter_module_info();
    data->size = inter_module_info().totalSize();
    return;
  }
  // A no-bits section has a size but no data in the file.
  if (record->type == 8) {
    h->sh_size = record->reservedSize;
    return;
  }
  for (const DataBuffer::Chunk &chunk : record->data.chunks()) {
    if (chunk.used == 0)
      continue;
    ElfData *data = elf_new_data(elf, section);
    if (!data)
      fail_write();
    // Refers to the chunk's memory without copying it, so the tables must last until the file has
    // been written.
    data->bytes = chunk.bytes.get();
    data->size = chunk.used;
  }
}

} // namespace

// ---- Data buffers ----

DataBuffer::DataBuffer() {
  // A buffer has at least one chunk at all times, so `chunks_.back()` can be used without a test.
  Chunk first;
  first.bytes.reset(new uint8_t[kChunkSize]);
  first.capacity = kChunkSize;
  chunks_.push_back(std::move(first));
}

uint8_t *DataBuffer::reserveInNewChunk(uint32_t n) {
  const Chunk &last = chunks_.back();
  Chunk next;
  // Doubles the last capacity up to the limit, but a single reservation must fit in one piece.
  // After a 256-byte chunk, 10 bytes get a chunk of 512 and 1000 bytes one of exactly 1000.
  next.capacity = std::max(n, std::min(kLargestChunk, std::max(kChunkSize, last.capacity * 2)));
  next.bytes.reset(new uint8_t[next.capacity]);
  next.used = n;
  chunks_.push_back(std::move(next));
  return chunks_.back().bytes.get();
}

uint32_t DataBuffer::size() const {
  uint32_t total = 0;
  for (const Chunk &c : chunks_)
    total += c.used;
  return total;
}

// Moves the chunks instead of copying them, so pointers into them, such as `NameNode::entry`, stay
// valid. `other` is left empty but usable.
void DataBuffer::appendChunks(DataBuffer &other) {
  for (Chunk &c : other.chunks_)
    if (c.used)
      chunks_.push_back(std::move(c));
  other.chunks_.clear();
  Chunk fresh;
  fresh.bytes.reset(new uint8_t[kChunkSize]);
  fresh.capacity = kChunkSize;
  other.chunks_.push_back(std::move(fresh));
  // Later writes to this buffer must not land inside a moved chunk's unused tail.
  Chunk tail;
  tail.bytes.reset(new uint8_t[kChunkSize]);
  tail.capacity = kChunkSize;
  chunks_.push_back(std::move(tail));
}

std::vector<uint8_t> DataBuffer::contents() const {
  std::vector<uint8_t> bytes;
  for (const Chunk &c : chunks_)
    bytes.insert(bytes.end(), c.bytes.get(), c.bytes.get() + c.used);
  return bytes;
}

// ---- Byte writers ----

uint32_t put_u8(uint32_t v) {
  *current_buffer().reserve(1) = static_cast<uint8_t>(v);
  return 1;
}
uint32_t put_u16(uint32_t v) {
  uint8_t *p = current_buffer().reserve(2);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  return 2;
}
uint32_t put_u32(uint32_t v) {
  store_u32(current_buffer().reserve(4), v);
  return 4;
}
uint32_t put_instruction_bytes(uint32_t word0, uint32_t word1, uint32_t n) {
  if (n > 8) {
    for (uint32_t i = 0; i < n; ++i)
      put_u8(i < 4 ? word0 >> (8 * i) : word1 >> (8 * (i - 4)));
    return n;
  }
  uint8_t bytes[8];
  // Both words are laid out low byte first and the first n bytes are taken: n = 6 stores word0 and
  // the low half of word1.
  store_u32(bytes, word0);
  store_u32(bytes + 4, word1);
  std::memcpy(current_buffer().reserve(n), bytes, n);
  return n;
}
uint32_t put_cstring(const char *text) {
  // The closing zero is stored and counted.
  uint32_t n = static_cast<uint32_t>(std::strlen(text)) + 1;
  std::memcpy(current_buffer().reserve(n), text, n);
  return n;
}
uint32_t put_fill(uint8_t byte, uint32_t n) {
  if (n)
    std::memset(current_buffer().reserve(n), byte, n);
  return n;
}
uint32_t put_bytes(const void *data, uint32_t n) {
  // An empty vector may give a null pointer, which `memcpy` must not receive even for zero bytes.
  if (n)
    std::memcpy(current_buffer().reserve(n), data, n);
  return n;
}
uint32_t append_uleb128(std::vector<uint8_t> &out, uint32_t v) {
  uint32_t n = 0;
  // Seven bits per byte, lowest group first, with the top bit set while more follow: 300 gives AC
  // 02. The test comes at the end so that 0 still yields one byte.
  do {
    uint8_t byte = v & 0x7F;
    v >>= 7;
    if (v)
      byte |= 0x80;
    out.push_back(byte);
    ++n;
  } while (v);
  return n;
}
uint32_t append_sleb128(std::vector<uint8_t> &out, int32_t v) {
  uint32_t n = 0;
  for (;;) {
    uint8_t byte = v & 0x7F;
    v >>= 7;
    // Ends only when the rest is pure sign and bit 6 of this byte agrees with it, because a reader
    // extends the sign from that bit. 64 needs C0 00, as a lone 40 would read as -64, while -2
    // fits in 7E.
    bool done = (v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40));
    if (!done)
      byte |= 0x80;
    out.push_back(byte);
    ++n;
    if (done)
      return n;
  }
}
uint32_t put_uleb128(uint32_t v) {
  std::vector<uint8_t> bytes;
  uint32_t n = append_uleb128(bytes, v);
  return put_bytes(bytes.data(), n);
}
uint32_t put_sleb128(int32_t v) {
  std::vector<uint8_t> bytes;
  uint32_t n = append_sleb128(bytes, v);
  return put_bytes(bytes.data(), n);
}
void write_u32_le(uint8_t *buffer, uint32_t v) {
  store_u32(buffer, v);
}

// ---- Sections ----

OutputSection *get_section(const char *name) {
  if (OutputSection *s = find_section(name))
    return s;
  internal_error("pass3 get_section()");
}

void change_section(const char *name) {
  if (OutputSection *s = find_section(name)) {
    g_tables.current = s;
    return;
  }
  internal_error("pass3 change_section()");
}

OutputSection *output_section(uint32_t number) {
  return number < g_tables.sections.size() ? g_tables.sections[number].get() : nullptr;
}
// Gives null for an unknown name, where `get_section` ends the assembly.
OutputSection *find_output_section(const char *name) {
  return find_section(name);
}
// Counts slot 0 as well, so the result is also the next free section number.
uint32_t output_section_count() {
  return static_cast<uint32_t>(g_tables.sections.size());
}
OutputSection *current_output_section() {
  return g_tables.current;
}
void clear_current_section() {
  g_tables.current = nullptr;
}

uint32_t section_number(const SectionRecord *record) {
  return record ? record->used : 0;
}

void set_section(SymbolEntry *sectionSymbol) {
  SectionRecord *record = sectionSymbol ? sectionSymbol->section : nullptr;
  uint32_t number = section_number(record);
  // Number 0 means that the section has no place in the output.
  if (number == 0)
    return;
  if (number > 0xFFFE)
    internal_error("pass3 set_section()");
  // A repeated call refreshes the header values and leaves the section's bytes and symbols alone.
  OutputSection *out = slot(number);
  out->name = name_of(record);
  index_section_name(number);
  out->flags = record->flags;
  out->type = record->type;
  out->address = (record->flags & 0x80000000u) ? record->origin : 0;
  out->alignment = alignment_for(*record, out->name);
  out->source = record;
  if (out->name == ".debug_info")
    out->link = 0;
}

void put_section_symbol(SymbolEntry *sectionSymbol) {
  // As `put_symbol`, the name `$iop` gets no entry.
  if (sectionSymbol->name && std::strcmp(sectionSymbol->name, "$iop") == 0)
    return;
  uint32_t number = section_number(sectionSymbol->section);
  OutputSection *out = slot(number);
  if (!out->localList)
    out->localList = std::make_unique<DataBuffer>();
  uint8_t *entry = out->localList->reserve(16);
  // The name word stays 0, so the entry has no string of its own. The index finds it through the
  // copy in `ownNames`.
  std::memset(entry, 0, 16);
  // The byte above the low half of the attributes holds binding and type: 0x30000 gives 3, a local
  // section symbol.
  entry[12] = static_cast<uint8_t>(sectionSymbol->attributes >> 16);
  entry[14] = static_cast<uint8_t>(number);
  entry[15] = static_cast<uint8_t>(number >> 8);
  NameNode node;
  node.entry = entry;
  node.ordinal = ++out->localCount;
  node.list = static_cast<int>(number);
  g_tables.ownNames.emplace_back(sectionSymbol->name ? sectionSymbol->name : "");
  node.name = g_tables.ownNames.back().c_str();
  g_tables.names.insert(node.name, false) = node;
}

// Makes room for the numbers 1 to `count`. `make_rela_section` takes the number after the table's
// end, so without this it could use one meant for a later section; with count = 5 its first number
// is 6.
void reserve_section_numbers(uint32_t count) {
  if (g_tables.sections.size() < count + 1)
    g_tables.sections.resize(count + 1);
}

void make_rela_section(SymbolEntry *sectionSymbol) {
  SectionRecord *record = sectionSymbol->section;
  if (!record)
    internal_error("pass3 make_rela_section()");
  uint32_t number = section_number(record);
  OutputSection *relocated = slot(number);
  // A section gets one relocation section; further calls change nothing.
  if (relocated->relocationSection)
    return;
  std::string name = std::string(".rela") + name_of(record);
  SymbolEntry *relaSymbol = new_symbol_entry();
  relaSymbol->name = arena_string(name.c_str(), static_cast<uint32_t>(name.size()));
  relaSymbol->attributes = 0x30000; // local section symbol
  SectionRecord *relaRecord = new_section_record(relaSymbol);
  relaSymbol->section = relaRecord;
  relaRecord->flags = 0;
  relaRecord->type = 4;
  // The table size is the next free number and has to be read before `set_section` fills that
  // slot.
  relaRecord->used = static_cast<uint16_t>(g_tables.sections.size());
  set_section(relaSymbol);
  OutputSection *rela = slot(relaRecord->used);
  // For a relocation section, `info` is the number of the section that it applies to.
  rela->info = number;
  relocated->relocationSection = relaRecord->used;
  put_section_symbol(relaSymbol);
}

void align_current_section(uint32_t a) {
  OutputSection *s = g_tables.current;
  // A section at a fixed address keeps its alignment.
  if (!s || a == 0 || (s->flags & 0x80000000u))
    return;
  const std::string &n = s->name;
  if (starts_with(n, ".debug_") || starts_with(n, ".rela_") || starts_with(n, ".group") ||
      n == ".symtab" || n == ".shstrtab" || n == ".strtab" || n == ".version" || n == "$iop" ||
      n == ".note.corvane")
    return;
  if (s->alignment == 0)
    return;
  // The least common multiple meets the old and the new demand alike: 4 and 8 give 8, 4 and 6 give
  // 12.
  s->alignment = std::lcm(s->alignment, a);
}

void put_lcomm(uint32_t size) {
  if (!g_tables.current || g_tables.current->type != 8)
    internal_error("pass3 put_lcomm()");
  // Replaces the size instead of adding to it, so the caller passes the section's total.
  g_tables.current->reservedSize = size;
}

// ---- Symbols ----

namespace {
// Appends `text` to the string table; `kept` gets the copy.
uint32_t put_kept_string(const char *text, const char **kept) {
  if (!text)
    return 0;
  // The first string creates the table with a leading zero byte. Offset 0 thus means no name, and
  // real strings start at 1.
  if (!g_tables.strtab) {
    g_tables.strtab = std::make_unique<OutputSection>();
    OutputSection *s = g_tables.strtab.get();
    s->name = ".strtab";
    s->type = 3;
    s->alignment = 1;
    std::memset(s->data.reserve(1), 0, 1);
    g_tables.strtabSize = 1;
  }
  uint32_t n = static_cast<uint32_t>(std::strlen(text)) + 1;
  // The copy lies in one piece in a chunk that does not move, so `kept` can serve as the key in
  // the name index.
  uint8_t *copy = g_tables.strtab->data.reserve(n);
  std::memcpy(copy, text, n);
  if (kept)
    *kept = reinterpret_cast<const char *>(copy);
  // The offset is where this string begins, taken before its length is added: `ab` as the first
  // string gets 1 and the next one 4. Equal strings are stored again.
  uint32_t offset = g_tables.strtabSize;
  g_tables.strtabSize += n;
  return offset;
}
} // namespace

uint32_t put_string(const char *text) {
  return put_kept_string(text, nullptr);
}

uint8_t *put_symbol(const char *name, const uint8_t entry[16], uint32_t sectionNumber) {
  // This name gets no entry, so the caller must expect null.
  if (name && std::strcmp(name, "$iop") == 0)
    return nullptr;
  uint8_t info = entry[12];
  uint32_t binding = info >> 4, type = info & 0xF;
  uint16_t shndx = static_cast<uint16_t>(entry[14] | entry[15] << 8);
  bool exported = binding == 4 || binding == 5 || binding == 6 || binding == 9 || binding == 10 ||
                  binding == 12;
  DataBuffer *list;
  NameNode node;
  // A section number decides before anything else. Without one, an absolute symbol goes to the
  // absolute list only if it is not exported and its type is not 15; the rest become globals.
  if (sectionNumber) {
    OutputSection *s = slot(sectionNumber);
    if (!s->localList)
      s->localList = std::make_unique<DataBuffer>();
    list = s->localList.get();
    node.ordinal = ++s->localCount;
    node.list = static_cast<int>(sectionNumber);
  } else if (shndx == 0xFFF1 && !exported && type != 15) {
    list = &g_tables.absoluteList;
    node.ordinal = ++g_tables.absoluteCount;
    node.list = kAbsoluteList;
  } else {
    list = &g_tables.globalList;
    node.ordinal = ++g_tables.globalCount;
    node.list = kGlobalList;
  }
  uint8_t *slotBytes = list->reserve(16);
  std::memcpy(slotBytes, entry, 16);
  bool bitCopy = name && std::strncmp(name, ".$$$", 4) == 0;
  if (exported) {
    // Clears the two upper binding bits: 5 and 9 become 1 (global in ELF), 6 and 10 become 2
    // (weak), 4 and 12 become 0.
    info &= 0x3F;
    if (type == 15 && !bitCopy)
      info &= 0xF0;
  } else if (type == 15 && bitCopy) {
    // Stores the absolute section index 0xFFF1, low byte first.
    slotBytes[14] = 0xF1;
    slotBytes[15] = 0xFF;
  }
  slotBytes[12] = info;
  // A null name leaves this empty string in place, since `put_kept_string` then returns without
  // setting it.
  node.name = "";
  store_u32(slotBytes, put_kept_string(name, &node.name));
  node.entry = slotBytes;
  g_tables.names.insert(node.name, false) = node;
  return slotBytes;
}

uint8_t *symbol_entry_by_name(const char *name) {
  NameNode *node = g_tables.names.find(name ? name : "");
  return node ? node->entry : nullptr;
}

bool symbol_index_by_name(const char *name, uint32_t &index) {
  NameNode *node = g_tables.names.find(name ? name : "");
  if (!node)
    return false;
  // Holds only after `compute_local_bases`; until then a local or global symbol would get a number
  // that is still going to change.
  index = symbol_index_of(*node);
  return true;
}

bool symbol_entered(const char *name) {
  return g_tables.names.find(name ? name : "") != nullptr;
}

void update_symbol_table(const char *name, uint32_t value, uint32_t size) {
  NameNode *node = g_tables.names.find(name ? name : "");
  if (!node)
    internal_error("pass3 update_symbol_table()");
  // Value and size lie at bytes 4 and 8 of an ELF symbol, so an entry can be completed after it
  // was entered.
  store_u32(node->entry + 4, value);
  store_u32(node->entry + 8, size);
}

// Replaces each section's count with the sum of those before it: 3, 0, 2 become 0, 3, 3 with a
// total of 5. It must run once, after the last local symbol, because a second run would add up
// bases, and `put_symbol` would number a later entry from the base.
void compute_local_bases() {
  uint32_t total = 0;
  for (uint32_t n = 1; n < g_tables.sections.size(); ++n) {
    OutputSection *s = g_tables.sections[n].get();
    if (!s)
      continue;
    uint32_t count = s->localCount;
    s->localCount = total;
    total += count;
  }
  g_tables.localTotal = total;
}

uint32_t get_SymbolIndexByName(SymbolEntry *symbol, int type, uint32_t) {
  const char *name = symbol && symbol->name ? symbol->name : "";
  NameNode *node = g_tables.names.find(name);
  if (!node) {
    // A missing name has three outcomes: an undefined symbol without a leading dot is an error in
    // the source, another name without the dot is an internal error, and a dot name gives index 0.
    if (symbol && symbol->kind() == 0 && name[0] != '\0' && name[0] != '.')
      undefined_name(name);
    if (name[0] != '.')
      internal_error("can't reference symbol.(get_SymbolIndexByName)");
    return 0;
  }
  // The lookup also records the symbol's type, keeping the binding in the upper half. Types 0, 3
  // and 4 leave the entry alone, and 16 stands for setting type 0.
  if (type != 0 && type != 3 && type != 4) {
    uint8_t &info = node->entry[12];
    info = static_cast<uint8_t>((info & 0xF0) | (type == 16 ? 0 : (type & 15)));
  }
  return symbol_index_of(*node);
}

// ---- Relocations ----

void put_rela(SymbolEntry *symbol, const RelocationEntry &entry, uint32_t type) {
  OutputSection *s = g_tables.current;
  // The current section needs its relocation section from `make_rela_section` beforehand.
  if (!s || !s->relocationSection || s->relocationSection >= g_tables.sections.size() ||
      !g_tables.sections[s->relocationSection])
    internal_error("pass3 put_rela()");
  uint32_t index = 0;
  if (symbol) {
    SymbolEntry *named = symbol;
    bool sectionKind = is_section_kind(symbol->kind());
    bool dotLocal =
        symbol->name && symbol->name[0] == '.' && is_local_binding(symbol) && symbol->kind() <= 3;
    // Section symbols and local dot names are replaced by the symbol of their section. The addend
    // is stored as given, so for these it has to count from the section's start.
    if ((sectionKind || dotLocal) && symbol->section && symbol->section->owner)
      named = symbol->section->owner;
    NameNode *node = g_tables.names.find(named->name ? named->name : "");
    if (!node) {
      if (named->kind() == 0 && named->name && named->name[0] != '\0')
        undefined_name(named->name);
      internal_error("pass3 put_rela()");
    }
    // The index has only 24 bits in a relocation entry, which sets this limit and the one below.
    if (node->ordinal > 0xFFFFFF) {
      put_message_at(50539, current_source_line());
      abort_assembly(1);
    }
    index = symbol_index_of(*node);
    if (index > 0xFFFFFF) {
      put_message_at(50531, current_source_line());
      abort_assembly(1);
    }
  }
  uint8_t *p = g_tables.sections[s->relocationSection]->data.reserve(12);
  store_u32(p, entry.offset);
  // Type in the low byte, symbol index above it: index 5 with type 2 gives 0x502. Without a symbol
  // the index is 0.
  store_u32(p + 4, (type & 0xFF) | (index << 8));
  store_u32(p + 8, static_cast<uint32_t>(entry.addend));
}

uint32_t put_rela_word(SymbolEntry *symbol, int32_t addend, uint32_t type, uint32_t offset) {
  put_rela(symbol, RelocationEntry{offset, 0, addend}, type);
  // The word itself stays zero, as the addend is kept in the relocation entry. `offset` must be
  // the place where this word lands.
  return put_u32(0);
}

// ---- Writing ----

uint32_t object_name_offset() {
  return g_tables.objectNameOffset;
}

void set_file_entry_name(const std::string &name) {
  g_tables.fileEntryName = name;
  // A separate flag, so that a name set to empty on purpose does not fall back to the source name.
  g_tables.fileEntryNameSet = true;
}

void write_object_file(const std::string &name) {
  g_tables.objectName = name;
  if (elf_set_version(1) == 0)
    fail_write();
  AssemblySettings &settings = assembly_settings();
  std::FILE *stream = settings.objectFile ? settings.objectFile->stream() : nullptr;
  ElfFile *elf = elf_create_output(name, 3, stream);
  if (!elf)
    fail_write();
  g_tables.elf = elf;
  Elf32Header *h = elf_get_header(elf);
  if (!h)
    fail_write();
  h->e_type = 1;
  h->e_machine = 36;
  h->e_entry = 0;
  h->e_flags = object_e_flags();
  h->e_flags |= debug_input().elfFlags;
  // Runs before `make_section_init`, so the count passed does not include `.symtab` and `.strtab`.
  if (debug_input().present || settings.goptimize)
    build_position_table(static_cast<uint32_t>(g_tables.sections.size()));
  make_section_init();
  fix_debug_input();
  inter_module_info().size(g_tables.sections);
  bool placed = false;
  for (const auto &s : g_tables.sections)
    placed = placed || (s && (s->flags & 0x80000000u));
  if (placed)
    check_section_addresses();
  for (uint32_t n = 1; n < g_tables.sections.size(); ++n) {
    // Sections are created in slot order so that file numbers equal slot numbers; a hole would
    // shift all later ones.
    if (!g_tables.sections[n])
      internal_error("pass3 mk_section()");
    mk_section(elf, g_tables.sections[n].get());
  }
  if (elf_update(elf, 1) != 0)
    fail_write();
  ElfSection *shstrtab = elf_find_section(elf, ".shstrtab");
  if (!shstrtab)
    fail_write();
  shstrtab->header.sh_addralign = 1;
  // Filled between the two updates, when the `$iop` size is settled and the object's name has its
  // string offset.
  inter_module_info().fill(*elf, object_name_offset());
  if (elf_update(elf, 2 | 4 | 8) != 0)
    fail_write();
  // Cleared before the close, so that a failure reported below does not close the same file again.
  g_tables.elf = nullptr;
  elf_close(elf, 1);
  if (elf_error_code(0) != 0)
    fail_write();
  free_tables();
}

void fail_elf_operation() {
  const int kWriteError = 8;
  // Code and text are taken first, because `abort_object_output` closes the ELF file.
  bool writeFailed = elf_error_code(0) == kWriteError;
  std::string text = elf_error_text(-1);
  elf_error_code(1);
  const OutputFile *object = assembly_settings().objectFile;
  abort_object_output();
  ++as_error().errorCount;
  if (writeFailed && object) {
    // The object itself could not be written: the message of a failed write, not of a bad
    // object.
    output_message().addArgument(object->fullPath());
    output_message().error(50641, 0);
  } else {
    as_error().putMessage(50532, 0, text.c_str());
  }
  abort_assembly(1);
}

// Pointers into the tables end here, so callers copy any name that they still want to report. A
// second call finds no open file and empty tables.
void abort_object_output() {
  if (g_tables.elf) {
    elf_close(g_tables.elf, 1);
    g_tables.elf = nullptr;
  }
  // The bytes written so far stay in the object's work file, which the driver removes when
  // the assembly fails; the target file is never touched.
  g_tables = Tables();
}

void reset_object_output() {
  free_tables();
  inter_module_info().reset();
}

} // namespace LibAsm
