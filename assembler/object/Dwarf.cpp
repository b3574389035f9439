/*
 * Turns source files, code sections, labels and constants into the DWARF debug sections of the
 * object. One shared DwarfGenerator holds the state: source rows become line operations queued per
 * section, and label and constant entries wait in a list for the writers. mark_debug_sections
 * settles which debug sections are used and collects the section lists that the later steps read.
 * write_debug_sections then emits the tables, info first, because writing it fills the
 * abbreviation and name lists that the others print. When a db2 file was read, it generates only
 * the address table.
 */
#include "Dwarf.h"

#include <cstring>

#include "AssemblerCore.h"
#include "DebugInput.h"
#include "IopTables.h"
#include "PositionTable.h"
#include "StartupTables.h"
#include "StatementRecord.h"
#include "Tokens.h"
#include "Messages.h"
#include "OutputTables.h"
#include "Pass3.h"
#include "PassControl.h"
#include "Paths.h"
#include "Sections.h"
#include "SymbolTable.h"

namespace LibAsm {

namespace {

DwarfGenerator g_generator;

const char *const kProducer = "Corvane Electronics CC-QK Assembler";

// Never returns, so callers may use a pointer straight after the null check that leads here; the
// argument names the failing step in the message.
[[noreturn]] void internal(const char *place) {
  put_message_arg(50808, current_source_line(), place);
  abort_assembly(-1);
}

const char *section_name(const SectionRecord *s) {
  return s && s->owner && s->owner->name ? s->owner->name : "";
}

// The final size of an output section: its location counter.
uint32_t section_size(const SectionRecord *s) {
  uint32_t *counter = find_location_counter(section_name(s));
  if (!counter)
    internal("pass3 get_section_size()");
  return *counter;
}

// Selects a debug section for writing; its offset is its current size.
void select(const char *name) {
  if (!find_location_counter(name))
    internal("pass3 change_section()");
  change_section(name);
  chg_loc(name);
}

uint32_t offset_now() {
  return current_output_section()->data.size();
}

// A 4-byte field written now and filled in later.
uint8_t *reserve_u32() {
  // Callers fill the field after appending more bytes, so the section buffer must keep this
  // address valid while it grows.
  uint8_t *p = current_output_section()->data.reserve(4);
  write_u32_le(p, 0);
  return p;
}

// The relocation applies at the current end of the selected section, so calls must follow the
// order of the fields.
uint32_t put_relocated(SymbolEntry *symbol, int32_t addend, uint32_t type) {
  return put_rela_word(symbol, addend, type, offset_now());
}

SymbolEntry *section_symbol(const char *name) {
  SymbolEntry *s = lookup(name, 0).symbol();
  if (!s)
    internal("pass3 change_section()");
  return s;
}

bool is_external(const SymbolEntry *s) {
  return is_global_binding(s) || is_weak_binding(s);
}

size_t last_separator(const std::string &path) {
  return path.find_last_of("/\\");
}

// Appends an abbreviation and returns its code (its 1-based position).
uint32_t new_abbreviation(DwarfGenerator &g, uint32_t tag, uint8_t children,
                          std::vector<std::pair<uint32_t, uint32_t>> attributes) {
  DwarfGenerator::Abbreviation a;
  a.tag = tag;
  a.children = children;
  a.attributes = std::move(attributes);
  g.abbreviations.push_back(std::move(a));
  return static_cast<uint32_t>(g.abbreviations.size());
}

// Opcodes from opcodeBase upward are special ones without operands, so they are tested first.
// Below that, 0 introduces an extended operation and 1 to 4 are standard ones; an opcode with no
// case is an internal error.
void write_operation(const LineOperation &op, int opcodeBase, uint32_t addressType) {
  if (op.opcode >= opcodeBase) {
    put_u8(op.opcode);
    return;
  }
  switch (op.opcode) {
  case 0:
    if (op.extended == 2) {
      // An extended operation is a zero byte, a length and a sub-opcode. The length 5 covers one
      // sub-opcode byte and the 4-byte address.
      put_u8(0);
      put_u8(5);
      put_u8(2);
      put_relocated(op.symbol, 0, addressType);
    } else if (op.extended == 1) {
      put_u8(0);
      put_u8(1);
      put_u8(1);
    } else {
      internal("pass3 write_debug_line()");
    }
    return;
  case 1:
    put_u8(1);
    return;
  case 3:
    put_u8(3);
    put_sleb128(op.operand);
    return;
  case 2:
  case 4:
    put_u8(op.opcode);
    put_uleb128(static_cast<uint32_t>(op.operand));
    return;
  default:
    internal("pass3 write_debug_line()");
  }
}

} // namespace

DwarfGenerator &dwarf_generator() {
  return g_generator;
}

// Files are compared by this form, so the same file reached by different spellings should get one
// entry. A path of a kind other than 1 is joined to the current folder, or to the start folder
// when none is set.
std::string dwarf_full_path(const std::string &path) {
  if (path_kind(path) == 1)
    return normalized_copy(path);
  return normalized_copy(combine_path(assembly_settings().currentFolder.empty()
                                          ? start_folder()
                                          : assembly_settings().currentFolder,
                                      path));
}

void DwarfGenerator::reset() {
  *this = DwarfGenerator();
  // The line parameters live outside the generator, so replacing the object alone would carry them
  // into the next run.
  line_program_parameters() = LineProgramParameters();
}

void DwarfGenerator::addSourceFile(const std::string &path) {
  std::string full = dwarf_full_path(path);
  for (const DwarfFileEntry &f : files)
    if (f.fullPath == full)
      return;
  size_t cut = last_separator(full);
  std::string folder = cut == std::string::npos ? std::string() : full.substr(0, cut);
  // For a file directly under the root the text before the separator is empty, so the root is
  // named explicitly.
  if (cut == 0)
    folder = "/";
  std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
  uint32_t index = 0;
  for (size_t i = 0; i < directories.size(); ++i)
    if (directories[i] == folder)
      index = static_cast<uint32_t>(i + 1);
  if (!index) {
    directories.push_back(folder);
    index = static_cast<uint32_t>(directories.size());
  }
  DwarfFileEntry entry;
  entry.directory = index;
  entry.name = name;
  entry.fullPath = full;
  files.push_back(std::move(entry));
}

// An external symbol also raises the flag that makes write_debug_sections emit the public names.
void DwarfGenerator::addDebugEntry(int kind, SymbolEntry *symbol) {
  entries.push_back({kind, symbol});
  if (symbol && is_external(symbol))
    hasExternalEntries = true;
}

void DwarfGenerator::noteSection(SectionRecord *s, bool used, bool hasSize) {
  if ((s->flags & 2) && (used || hasSize))
    arangesSections.push_back(s);
  // Pass 1 does not size instructions: a section with statements counts as sized.
  if ((s->flags & 4) && (used || hasSize)) {
    codeSections.push_back(s);
    rangesSections.push_back(s);
  }
}

// A full path match wins over a bare name match, and among equal bare names the first file added
// is taken. The result 0 means unknown, and addRow then keeps the file already in force.
uint32_t DwarfGenerator::fileNumber(const std::string &name) const {
  std::string full = dwarf_full_path(name);
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].fullPath == full)
      return static_cast<uint32_t>(i + 1);
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].name == name)
      return static_cast<uint32_t>(i + 1);
  return 0;
}

// ---- The line-number program ----

void DwarfGenerator::startLineProgram() {
  sequences.clear();
  sequences.reserve(64);
  current = nullptr;
}

// Makes `s` the target of later rows; a null or non-executable section leaves no target, so rows
// are dropped until the next call. A section entered again continues its earlier sequence. The
// pointer is taken anew after the push, since growing the vector may move its elements.
void DwarfGenerator::enterSection(SectionRecord *s) {
  current = nullptr;
  if (!s || !(s->flags & 4))
    return;
  for (LineSequence &q : sequences)
    if (q.section == s)
      current = &q;
  if (!current) {
    LineSequence q;
    q.section = s;
    sequences.push_back(std::move(q));
    current = &sequences.back();
  }
  // The address restarts at the section symbol, and the tracked address at 0 with it. On re-entry
  // at offset 0x20 the next row therefore advances by the full 0x20.
  LineOperation set;
  set.extended = 2;
  set.symbol = s->owner;
  current->operations.push_back(set);
  current->address = 0;
}

// Rebases the sequence on the function's own symbol. The tracked address must become its offset at
// the same time, or the next row would count the distance from the old base again.
void DwarfGenerator::markFunction(SymbolEntry *symbol, uint32_t offset) {
  if (!current)
    return;
  LineOperation set;
  set.extended = 2;
  set.symbol = symbol;
  current->operations.push_back(set);
  current->address = offset;
}

void DwarfGenerator::addRow(uint32_t offset, int line, const std::string *fileName) {
  if (!current || (line == 0 && dwarf3))
    return;
  LineSequence &q = *current;
  if (fileName) {
    uint32_t file = fileNumber(*fileName);
    if (file && file != q.file) {
      LineOperation op;
      op.opcode = 4;
      op.operand = static_cast<int32_t>(file);
      q.operations.push_back(op);
      q.file = file;
    }
  }
  const LineProgramParameters &p = line_program_parameters();
  // Signed 64-bit differences let the line go backwards without wrapping. The tracked state is
  // updated at once because the special opcode path returns early.
  int64_t dl = static_cast<int64_t>(line) - q.line;
  int64_t da = static_cast<int64_t>(offset) - q.address;
  q.line = static_cast<uint32_t>(line);
  q.address = offset;
  uint32_t unit = p.minimumInstructionLength ? p.minimumInstructionLength : 1;
  // The farthest advance that fits a special opcode for every line step in range. With opcode base
  // 13, line range 14 and unit 2 it is (256 - 13 - 14) / 14 = 16 units, or 32 bytes. A zero line
  // range gives -1, which rules special opcodes out and avoids the division.
  int64_t maxAdvance =
      p.lineRange ? static_cast<int64_t>((256 - p.opcodeBase - p.lineRange) / p.lineRange) * unit
                  : -1;
  if (dl >= p.lineBase && dl <= p.lineBase + p.lineRange - 1 && da >= 0 && da % unit == 0 &&
      da <= maxAdvance) {
    // With the same numbers and line base -5, a step of 1 line and 4 bytes gives 14 * 2 + 13 + 1 +
    // 5 = 47.
    int64_t special = p.lineRange * (da / unit) + p.opcodeBase + dl - p.lineBase;
    if (special >= p.opcodeBase && special <= 255) {
      LineOperation op;
      op.opcode = static_cast<uint8_t>(special);
      q.operations.push_back(op);
      return;
    }
  }
  if (da != 0) {
    LineOperation op;
    op.opcode = 2;
    op.operand = static_cast<int32_t>(static_cast<uint32_t>(da) / unit);
    q.operations.push_back(op);
  }
  if (dl != 0) {
    LineOperation op;
    op.opcode = 3;
    op.operand = static_cast<int32_t>(dl);
    q.operations.push_back(op);
  }
  // The copy emits the row from the current registers, so it has to follow the advances.
  LineOperation copy;
  copy.opcode = 1;
  q.operations.push_back(copy);
}

// Completes the queued sequences in place before writing them, so it can run only once per line
// program, after the last row and once section sizes are final.
uint32_t DwarfGenerator::writeDebugLine() {
  select(".debug_line");
  const LineProgramParameters &p = line_program_parameters();
  uint32_t start = offset_now();
  uint8_t *unitLength = reserve_u32();
  put_u16(p.version);
  uint8_t *headerLength = reserve_u32();
  uint32_t headerStart = offset_now();
  put_u8(p.minimumInstructionLength);
  put_u8(p.defaultIsStmt ? 1 : 0);
  put_u8(static_cast<uint8_t>(p.lineBase));
  put_u8(p.lineRange);
  put_u8(p.opcodeBase);
  // A reader finds the end of this table from opcodeBase alone, so the table must hold exactly
  // opcodeBase - 1 lengths.
  if (static_cast<int>(p.standardOpcodeLengths.size()) + 1 != p.opcodeBase)
    internal("pass3 write_debug_line()");
  for (uint8_t n : p.standardOpcodeLengths)
    put_u8(n);
  for (const std::string &d : directories)
    put_cstring(d.c_str());
  put_u8(0);
  for (const DwarfFileEntry &f : files) {
    put_cstring(f.name.c_str());
    put_uleb128(f.directory);
    put_uleb128(f.modificationTime);
    put_uleb128(f.length);
  }
  put_u8(0);
  // Counts from just after the length field itself to the end of the file table.
  write_u32_le(headerLength, offset_now() - headerStart);
  for (LineSequence &q : sequences) {
    uint32_t size = section_size(q.section);
    if (size < q.address)
      internal("pass3 write_debug_line()");
    uint32_t unit = p.minimumInstructionLength ? p.minimumInstructionLength : 1;
    // The end of a sequence must lie just past its last instruction. With the last row at 0x10, a
    // size of 0x14 and unit 2, this advances by 2 units.
    if (size != q.address) {
      LineOperation op;
      op.opcode = 2;
      op.operand = static_cast<int32_t>((size - q.address) / unit);
      q.operations.push_back(op);
      q.address = size;
    }
    LineOperation end;
    end.extended = 1;
    q.operations.push_back(end);
    for (const LineOperation &op : q.operations)
      write_operation(op, p.opcodeBase, addressType);
  }
  uint32_t size = offset_now() - start;
  write_u32_le(unitLength, size - 4);
  return size;
}

// ---- .debug_info and its companions ----

uint32_t DwarfGenerator::writeDebugInfo() {
  select(".debug_info");
  uint32_t start = offset_now();
  uint8_t *unitLength = reserve_u32();
  put_u16(dwarf3 ? 3 : 2);
  put_relocated(section_symbol(".debug_abbrev"), 0, offsetType);
  put_u8(4);

  // These pairs of attribute and form fix the order of the values written below; a change to one
  // list needs the same change to the other. One code section is described by its start and end,
  // several by a range list in DWARF 3 mode, and otherwise no addresses are given.
  std::vector<std::pair<uint32_t, uint32_t>> attributes{{0x03, 0x08}, {0x10, 0x06}};
  bool oneSection = codeSections.size() == 1;
  bool ranges = !oneSection && needsDebugRanges();
  if (oneSection) {
    attributes.push_back({0x11, 0x01});
    attributes.push_back({0x12, 0x01});
  } else if (ranges) {
    attributes.push_back({0x11, 0x01});
    attributes.push_back({0x55, 0x06});
  }
  attributes.push_back({0x13, 0x05});
  attributes.push_back({0x1b, 0x08});
  attributes.push_back({0x25, 0x08});
  put_uleb128(new_abbreviation(*this, 0x11, 1, attributes));
  put_cstring(get_original_source_name());
  put_relocated(section_symbol(".debug_line"), 0, offsetType);
  if (oneSection) {
    SymbolEntry *code = codeSections[0]->owner;
    put_relocated(code, 0, addressType);
    put_relocated(code, static_cast<int32_t>(section_size(codeSections[0])), addressType);
  } else if (ranges) {
    // The zero low address is the base for the range list, whose entries are already complete
    // relocated addresses.
    put_u32(0);
    put_relocated(section_symbol(".debug_ranges"), 0, offsetType);
  }
  put_u16(0x8000);
  std::string folder = assembly_settings().currentFolder;
  put_cstring(folder.c_str());
  put_cstring(kProducer);

  // Abbreviations are created on first use, one for each combination of label or constant with
  // local or external.
  uint32_t labelCodes[2] = {0, 0}, constantCodes[2] = {0, 0};
  for (const DebugEntry &e : entries) {
    SymbolEntry *s = e.symbol;
    bool external = s && is_external(s);
    if (e.kind != 1 && e.kind != 2)
      internal("pass3 write_debug_info()");
    uint32_t *codes = e.kind == 1 ? labelCodes : constantCodes;
    uint32_t &code = codes[external ? 1 : 0];
    if (!code) {
      std::vector<std::pair<uint32_t, uint32_t>> a{{0x03, 0x08}};
      a.push_back(e.kind == 1 ? std::make_pair(0x11u, 0x01u) : std::make_pair(0x02u, 0x0au));
      if (external)
        a.push_back({0x3f, 0x0c});
      code = new_abbreviation(*this, 0x0a, 0, a);
    }
    const char *name = s && s->name ? s->name : "";
    // The offset from the start of the unit has to be taken before the entry's first byte, since
    // the public names table points there.
    if (external)
      externalNames.push_back({name, offset_now() - start});
    put_uleb128(code);
    put_cstring(name);
    if (e.kind == 1) {
      put_relocated(s, 0, addressType);
    } else {
      // A constant entry must have a symbol, because its value is read here; debug_entry_of
      // returns 2 only with one.
      uint32_t v = static_cast<uint32_t>(s->value);
      if (s->type() == 0xF)
        v &= 0xFFFFF;
      // The value becomes a location block in the shortest unsigned constant operation: 0x12 takes
      // length 2 (opcode and one byte), 0x1234 takes 3, and 0x12345 takes 5.
      if (v < 256) {
        put_u8(2);
        put_u8(0x08);
        put_u8(v);
      } else if (v > 0xFFFF) {
        put_u8(5);
        put_u8(0x0c);
        put_u32(v);
      } else {
        put_u8(3);
        put_u8(0x0a);
        put_u16(v);
      }
    }
    if (external)
      put_u8(1);
  }
  // Closes the child list of the compile unit, whose abbreviation declares children.
  put_u8(0);
  uint32_t size = offset_now() - start;
  write_u32_le(unitLength, size - 4);
  return size;
}

// Codes are counted again in list order, so they match those handed out by new_abbreviation as
// long as the list is not reordered. It must run after writeDebugInfo, which fills the list.
void DwarfGenerator::writeDebugAbbrev() {
  select(".debug_abbrev");
  uint32_t code = 0;
  for (const Abbreviation &a : abbreviations) {
    put_uleb128(++code);
    put_uleb128(a.tag);
    put_u8(a.children);
    for (const auto &pair : a.attributes) {
      put_uleb128(pair.first);
      put_uleb128(pair.second);
    }
    put_u8(0);
    put_u8(0);
  }
  put_u8(0);
}

// Needs the names and unit size that writeDebugInfo produced; an empty list is an internal error,
// so the external flag must agree with the entries really added.
void DwarfGenerator::writeDebugPubnames(uint32_t infoSize) {
  if (externalNames.empty())
    internal("pass3 write_debug_pubnames()");
  select(".debug_pubnames");
  // 14 is version 2, info offset 4, info size 4 and end marker 4; each name adds a 4-byte offset
  // and its terminator. A single name `main` gives 14 + 4 + 5 = 23.
  uint32_t length = 14;
  for (const auto &n : externalNames)
    length += static_cast<uint32_t>(n.first.size()) + 5;
  put_u32(length);
  put_u16(2);
  put_relocated(section_symbol(".debug_info"), 0, offsetType);
  put_u32(infoSize);
  for (const auto &n : externalNames) {
    put_u32(n.second);
    put_cstring(n.first.c_str());
  }
  put_u32(0);
}

void DwarfGenerator::writeDebugAranges() {
  if (arangesSections.empty())
    return;
  select(".debug_aranges");
  // 16 covers the header after the length field (8 bytes) and the closing zero pair (8); each
  // section adds an address and a size. Two sections give 32.
  put_u32(8 * static_cast<uint32_t>(arangesSections.size()) + 16);
  put_u16(2);
  put_relocated(section_symbol(".debug_info"), 0, offsetType);
  put_u8(4);
  put_u8(0);
  for (SectionRecord *s : arangesSections) {
    put_relocated(s->owner, 0, addressType);
    put_u32(section_size(s));
  }
  put_u32(0);
  put_u32(0);
}

// A single code section is covered by the low and high addresses in the compile unit, so it needs
// no range list.
bool DwarfGenerator::needsDebugRanges() const {
  return dwarf3 && codeSections.size() >= 2 && !rangesSections.empty();
}

void DwarfGenerator::writeDebugRanges() {
  if (rangesSections.empty())
    internal("pass3 write_debug_ranges()");
  select(".debug_ranges");
  for (SectionRecord *s : rangesSections) {
    put_relocated(s->owner, 0, addressType);
    put_relocated(s->owner, static_cast<int32_t>(section_size(s)), addressType);
  }
  put_u32(0);
  put_u32(0);
}

// Classifies a statement: 0 for no entry, 1 for a label, 2 for an external constant, with `symbol`
// set only for 1 and 2. A Set statement never counts as a label, and label names starting with a
// dot are left out.
int debug_entry_of(const StatementRecord &r, SymbolEntry *&symbol) {
  symbol = nullptr;
  if (r.code() == Tok::Set) {
    if (r.symbol && is_external(r.symbol)) {
      symbol = r.symbol;
      return 2;
    }
    return 0;
  }
  SymbolEntry *label = r.label;
  if (label && label->kind() >= 1 && label->kind() <= 3 && label->name && label->name[0] &&
      label->name[0] != '.') {
    symbol = label;
    return 1;
  }
  return 0;
}

// Must run before the writers and before sections are numbered, since it sets the DWARF mode, the
// used marks and the section lists. Kinds 4 and 9 are used only when the db2 input supplied them.
void mark_debug_sections(bool (*hasSize)(const SymbolEntry *)) {
  DwarfGenerator &g = g_generator;
  const DebugInput &input = debug_input();
  bool db2 = input.present;
  const AssemblyOptions *options = current_options();
  g.dwarf3 = options && options->gdbCompatible;
  if (!db2) {
    // The numbering needs to know now whether `.debug_pubnames` will be written.
    SymbolEntry *symbol;
    for (const StatementRecord *r = intermediate_code().head(); r && !g.hasExternalEntries;
         r = r->next)
      if (debug_entry_of(*r, symbol) && is_external(symbol))
        g.hasExternalEntries = true;
  }
  // Whether these two are needed depends on all the sections, and they may come before the code in
  // the list, so they are only remembered here and decided after the loop.
  SectionRecord *aranges = nullptr, *ranges = nullptr;
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    const char *name = section_name(s);
    bool sized = hasSize(s->owner);
    int kind = debug_section_number(name);
    if (std::strcmp(name, ".debug_line") == 0) {
      s->used = 1;
    } else if (std::strcmp(name, ".debug_frame") == 0) {
      if (input.hasFrame)
        s->used = 1;
    } else if (std::strcmp(name, ".debug_aranges") == 0) {
      aranges = s;
    } else if (kind == 1 || kind == 3) {
      s->used = 1;
    } else if (kind == 4 || kind == 9) {
      if (input.taken[kind])
        s->used = 1;
    } else if (kind == 7) {
      if (db2 ? input.taken[kind] : false)
        s->used = 1;
      ranges = s;
    } else if (kind == 11) {
      if (db2 ? input.taken[kind] : g.hasExternalEntries)
        s->used = 1;
    }
    g.noteSection(s, s->used != 0, sized);
  }
  if (aranges && !g.arangesSections.empty())
    aranges->used = 1;
  if (ranges && !db2 && g.needsDebugRanges())
    ranges->used = 1;
}

// Passes over sections without a number or owner. It depends on the section lists, so
// mark_debug_sections has to come first.
void make_debug_relocation_sections() {
  const DebugInput &input = debug_input();
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    if (!section_number(s) || !s->owner)
      continue;
    const char *name = section_name(s);
    int kind = debug_section_number(name);
    bool wanted = false;
    if (std::strcmp(name, ".debug_line") == 0)
      wanted = g_generator.hasCodeSections();
    else if (std::strcmp(name, ".debug_aranges") == 0)
      wanted = true;
    else if (std::strcmp(name, ".debug_frame") == 0)
      wanted = input.taken[6];
    else if (kind == 1 || kind == 7 || kind == 9 || kind == 11)
      wanted = true;
    else if (kind == 4)
      wanted = input.taken[5];
    if (wanted)
      make_rela_section(s->owner);
  }
}

void write_debug_sections() {
  DwarfGenerator &g = g_generator;
  if (!debug_input().present) {
    uint32_t size = g.writeDebugInfo();
    g.writeDebugAbbrev();
    if (g.hasExternalEntries)
      g.writeDebugPubnames(size);
    if (g.needsDebugRanges())
      g.writeDebugRanges();
  }
  g.writeDebugAranges();
}

// The generator keeps raw pointers to sections and symbols, so it must be cleared before a new run
// can use it.
void reset_output_state() {
  g_generator.reset();
  debug_input() = DebugInput();
  reset_iop_tables();
  release_position_table();
}

} // namespace LibAsm
