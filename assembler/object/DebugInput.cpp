#include "DebugInput.h"

#include <cstring>

#include "AssemblerCore.h"
#include "Dwarf.h"
#include "ElfModel.h"
#include "IopTables.h"
#include "Messages.h"
#include "OutputTables.h"
#include "PassControl.h"
#include "PositionTable.h"
#include "Sections.h"
#include "SharedServices.h"
#include "StartupTables.h"

namespace LibAsm {

namespace {

DebugInput g_input;

[[noreturn]] void inconsistent(const char *place) {
  abort_object_output();
  put_message_arg(50808, 0, place);
  abort_assembly(-1);
}

bool dwarf3_switch() {
  const AssemblyOptions *options = current_options();
  return options && options->gdbCompatible;
}

uint32_t u32_at(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A bounded cursor over one section's bytes; running past its end is `place`'s failure.
struct Cursor {
  const uint8_t *at;
  const uint8_t *end;
  const char *place;
  size_t left() const { return static_cast<size_t>(end - at); }
  void need(size_t n) const {
    if (left() < n)
      inconsistent(place);
  }
  uint8_t byte() {
    need(1);
    return *at++;
  }
  uint32_t word(size_t n) {
    need(n);
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i)
      v |= static_cast<uint32_t>(at[i]) << (8 * i);
    at += n;
    return v;
  }
  std::string text() {
    const void *nul = std::memchr(at, 0, left());
    if (!nul)
      inconsistent(place);
    std::string s(reinterpret_cast<const char *>(at));
    at = static_cast<const uint8_t *>(nul) + 1;
    return s;
  }
  uint32_t uleb() {
    uint32_t n = 0;
    uint32_t v = read_uleb128(at, end, n);
    at += n;
    return v;
  }
  int32_t sleb() {
    uint32_t n = 0;
    int32_t v = read_sleb128(at, end, n);
    at += n;
    return v;
  }
};

// A fatal failure of the ELF layer (the file is closed by the reader on the way out).
[[noreturn]] void unreadable(ElfFile *) {
  fail_elf_operation();
}

// The operands of a call-frame instruction whose top two bits are 0, by its low six bits.
enum class FrameOperands { None, Uleb, Byte, Half, Word, UlebUleb, Sleb, UlebSleb, Unknown };
FrameOperands frame_operands(uint8_t low) {
  switch (low) {
  case 0:
  case 10:
  case 11:
    return FrameOperands::None;
  case 1:
  case 6:
  case 7:
  case 8:
  case 13:
    return FrameOperands::Uleb;
  case 2:
    return FrameOperands::Byte;
  case 3:
    return FrameOperands::Half;
  case 4:
    return FrameOperands::Word;
  case 9:
    return FrameOperands::UlebUleb;
  case 14:
  case 19:
    return FrameOperands::Sleb;
  case 5:
  case 12:
  case 17:
  case 18:
    return FrameOperands::UlebSleb;
  default:
    return FrameOperands::Unknown;
  }
}

std::vector<uint8_t> section_bytes(ElfFile *file, ElfSection *section) {
  if (elf_read_section(section) != 0)
    unreadable(file);
  std::vector<uint8_t> bytes;
  ElfData *first = elf_next_data(section, nullptr);
  if (!first)
    unreadable(file);
  if (elf_next_data(section, first))
    inconsistent("read_db2_file");
  if (first->bytes)
    bytes.assign(first->bytes, first->bytes + first->size);
  if (bytes.size() != section->header.sh_size)
    inconsistent("read_db2_file");
  return bytes;
}

bool starts_with(const std::string &text, const char *prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void read_member(ElfFile *file) {
  Elf32Header *header = elf_get_header(file);
  if (!header)
    unreadable(file);
  g_input.elfFlags |= header->e_flags;
  g_input.sectionNames.assign(header->e_shnum, std::string());
  if (header->e_phnum && !elf_get_program_headers(file))
    unreadable(file);
  for (uint32_t i = 1; i < header->e_shnum; ++i) {
    ElfSection *section = elf_get_section(file, i);
    if (!section)
      unreadable(file);
    g_input.sectionNames[i] = section->name;
    if (!section->header.sh_name || !section->header.sh_size)
      continue;
    const std::string &name = section->name;
    if (name != "$iop" && name != ".symtab" && name != ".strtab" &&
        !starts_with(name, ".debug_") && !starts_with(name, ".rela.debug_"))
      continue;
    std::vector<uint8_t> bytes = section_bytes(file, section);
    if (name == "$iop") {
      if (!read_iop_tables(bytes)) {
        elf_set_error(7, "");
        unreadable(file);
      }
      continue;
    }
    if (name == ".symtab") {
      g_input.symbolTable = std::move(bytes);
      g_input.symbolTable.resize(g_input.symbolTable.size() / 16 * 16);
      g_input.symbolHeader[0] = section->header.sh_name;
      g_input.symbolHeader[1] = section->header.sh_type;
      g_input.symbolHeader[2] = section->header.sh_flags;
      g_input.symbolHeader[3] = section->header.sh_size;
      g_input.hasSymbolTable = true;
    } else if (name == ".strtab") {
      g_input.stringTable = std::move(bytes);
    } else if (name == ".debug_line") {
      db2_debug_line_copy(bytes.data(), static_cast<uint32_t>(bytes.size()));
    } else if (name == ".debug_frame") {
      db2_debug_frame_copy(bytes.data(), static_cast<uint32_t>(bytes.size()));
    } else if (int kind = debug_section_number(name.c_str())) {
      if (g_input.taken[kind])
        inconsistent("read_db2_file");
      g_input.taken[kind] = true;
      g_input.sections[kind] = std::move(bytes);
      if (kind == 1)
        set_debug_flag(1);
    }
  }
}

} // namespace

DebugInput &debug_input() {
  return g_input;
}

uint32_t read_uleb128(const uint8_t *data, const uint8_t *end, uint32_t &count) {
  uint32_t value = 0;
  count = 0;
  for (uint32_t i = 0;; ++i) {
    if (data + i >= end || i == 5 || (i == 4 && (data[i] & 0x7F) > 15)) {
      count = i;
      inconsistent("read_uleb128");
    }
    uint8_t b = data[i];
    value |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) {
      count = i + 1;
      return value;
    }
  }
}

int32_t read_sleb128(const uint8_t *data, const uint8_t *end, uint32_t &count) {
  uint32_t value = 0;
  count = 0;
  for (uint32_t i = 0;; ++i) {
    if (data + i >= end || i == 5 || (i == 4 && (data[i] & 0x80))) {
      count = i;
      inconsistent("read_sleb128");
    }
    uint8_t b = data[i];
    value |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) {
      uint32_t bits = 7 * (i + 1);
      if (bits < 32 && (b & 0x40))
        value |= ~0u << bits;
      count = i + 1;
      return static_cast<int32_t>(value);
    }
  }
}

void db2_debug_line_copy(const uint8_t *data, uint32_t size) {
  Cursor c{data, data + size, "db2_debug_line_copy"};
  c.need(15);
  LineProgramParameters p;
  p.set = true;
  p.version = static_cast<int>(u32_at(data + 4) & 0xFFFF);
  p.minimumInstructionLength = 1;
  p.defaultIsStmt = data[11];
  p.lineBase = static_cast<int8_t>(data[12]);
  p.lineRange = data[13];
  p.opcodeBase = data[14];
  c.at = data + 15;
  for (int i = 1; i < p.opcodeBase; ++i)
    p.standardOpcodeLengths.push_back(c.byte());
  DwarfGenerator &g = dwarf_generator();
  std::vector<std::string> directories;
  for (;;) {
    std::string d = c.text();
    if (d.empty())
      break;
    directories.push_back(d);
  }
  std::vector<DwarfFileEntry> files;
  while (c.left() > 1) {
    DwarfFileEntry f;
    f.name = c.text();
    f.directory = c.uleb();
    f.modificationTime = c.uleb();
    f.length = c.uleb();
    if (f.directory == 0 || f.directory > directories.size())
      f.fullPath = f.name;
    else
      f.fullPath = directories[f.directory - 1] + "/" + f.name;
    files.push_back(std::move(f));
  }
  if (c.left() != 1)
    inconsistent("db2_debug_line_copy");
  line_program_parameters() = std::move(p);
  g.directories = std::move(directories);
  g.files = std::move(files);
  g_input.hasLineTable = true;
}

uint32_t decodeFrameInstruction(const uint8_t *data, const uint8_t *end, FrameInstruction &out) {
  Cursor c{data, end, "db2_debug_frame_copy"};
  out = FrameInstruction();
  out.opcode = c.byte();
  uint8_t high = out.opcode >> 6, low = out.opcode & 0x3F;
  if (high == 1 || high == 3)
    return 1;
  if (high == 2) {
    out.operand1 = dwarf3_switch() ? c.uleb() : static_cast<uint32_t>(c.sleb());
    return static_cast<uint32_t>(c.at - data);
  }
  switch (frame_operands(low)) {
  case FrameOperands::None:
    break;
  case FrameOperands::Uleb:
    out.operand1 = c.uleb();
    break;
  case FrameOperands::Byte:
    out.operand1 = c.byte();
    break;
  case FrameOperands::Half:
    out.operand1 = c.word(2);
    break;
  case FrameOperands::Word:
    out.operand1 = c.word(4);
    break;
  case FrameOperands::UlebUleb:
    out.operand1 = c.uleb();
    out.operand2 = c.uleb();
    break;
  case FrameOperands::Sleb:
    out.operand1 = static_cast<uint32_t>(c.sleb());
    break;
  case FrameOperands::UlebSleb:
    out.operand1 = c.uleb();
    out.operand2 = static_cast<uint32_t>(c.sleb());
    break;
  case FrameOperands::Unknown:
    inconsistent("db2_debug_frame_copy");
  }
  return static_cast<uint32_t>(c.at - data);
}

void db2_debug_frame_copy(const uint8_t *data, uint32_t size) {
  const uint8_t *end = data + size;
  Cursor c{data, end, "db2_debug_frame_copy"};
  bool dwarf3 = dwarf3_switch();
  while (c.left()) {
    FrameRecord cie;
    const uint8_t *start = c.at;
    c.need(10);
    std::memcpy(cie.head, c.at, 10);
    uint32_t length = u32_at(c.at);
    c.at += 10;
    cie.codeAlignment = c.uleb();
    cie.dataAlignment = c.sleb();
    cie.returnRegister = dwarf3 ? c.uleb() : c.byte();
    if (length > size || static_cast<size_t>(c.at - start) > length + 4u)
      inconsistent("db2_debug_frame_copy");
    const uint8_t *cieEnd = start + 4 + length;
    if (cieEnd > end)
      inconsistent("db2_debug_frame_copy");
    while (c.at < cieEnd) {
      FrameInstruction instruction;
      c.at += decodeFrameInstruction(c.at, cieEnd, instruction);
      cie.instructions.push_back(instruction);
    }
    while (c.left()) {
      c.need(8);
      if (u32_at(c.at + 4) == 0xFFFFFFFFu)
        break;
      FrameDescription fde;
      const uint8_t *fdeStart = c.at;
      c.need(16);
      std::memcpy(fde.head, c.at, 16);
      uint32_t fdeLength = u32_at(c.at);
      if (fdeLength < 12 || fdeLength > c.left() - 4)
        inconsistent("db2_debug_frame_copy");
      const uint8_t *fdeEnd = fdeStart + 4 + fdeLength;
      c.at += 16;
      while (c.at < fdeEnd) {
        FrameInstruction instruction;
        c.at += decodeFrameInstruction(c.at, fdeEnd, instruction);
        fde.instructions.push_back(instruction);
      }
      cie.descriptions.push_back(std::move(fde));
    }
    g_input.frames.push_back(std::move(cie));
  }
  g_input.hasFrame = true;
}

void decodeLocationList() {
  if (!g_input.taken[4])
    return;
  const std::vector<uint8_t> &bytes = g_input.sections[4];
  Cursor c{bytes.data(), bytes.data() + bytes.size(), "decodeLocationList"};
  while (c.left()) {
    LocationRecord r;
    r.begin = c.word(4);
    r.end = c.word(4);
    if (!r.endOfList()) {
      uint32_t n = c.word(2);
      c.need(n);
      r.expression.assign(c.at, c.at + n);
      c.at += n;
    }
    g_input.locations.push_back(std::move(r));
  }
}

void read_db2_file(const std::string &path) {
  elf_set_version(1);
  ElfFile *file = elf_open_file(path, 1);
  if (!file)
    unreadable(nullptr);
  struct Close {
    ElfFile *file;
    ~Close() { elf_close(file, 1); }
  } close{file};
  g_input.present = true;
  int step = 1;
  for (; step == 1; step = elf_next_member(file)) {
    if (file->kind == 2) {
      ElfArchiveMember *member = elf_current_member(file);
      if (!member || member->kind != ElfArchiveMember::ELF_IMAGE)
        continue;
    }
    read_member(file);
  }
  if (step < 0)
    unreadable(file);
}

} // namespace LibAsm

namespace LibAsm {

namespace {

void append(OutputSection *s, const std::vector<uint8_t> &bytes) {
  if (!bytes.empty())
    std::memcpy(s->data.reserve(static_cast<uint32_t>(bytes.size())), bytes.data(), bytes.size());
}

// The name of input symbol `index`; internal error when the tables do not hold it.
std::string input_symbol_name(uint32_t index) {
  if (index >= g_input.symbolCount())
    inconsistent("fix_debug_input");
  const uint8_t *entry = g_input.symbolTable.data() + 16 * index;
  uint32_t offset = u32_at(entry);
  if (offset == 0) {
    // A section symbol without a name stands for its section.
    uint32_t section = static_cast<uint32_t>(entry[14] | entry[15] << 8);
    if ((entry[12] & 0xF) == 3 && section < g_input.sectionNames.size())
      return g_input.sectionNames[section];
    return std::string();
  }
  if (offset >= g_input.stringTable.size() ||
      !std::memchr(g_input.stringTable.data() + offset, 0, g_input.stringTable.size() - offset))
    inconsistent("fix_debug_input");
  return std::string(reinterpret_cast<const char *>(g_input.stringTable.data() + offset));
}

// The object's `.symtab` entry of input symbol `symbol` (null when it has none), its index
// and its name (the same in both tables).
uint8_t *mapped_entry(uint32_t symbol, uint32_t &index, std::string &name) {
  index = 0;
  name.clear();
  if (symbol == 1)
    index = 1;
  if (symbol <= 1)
    return nullptr;
  name = input_symbol_name(symbol);
  if (name.empty() || !symbol_index_by_name(name.c_str(), index)) {
    index = 0;
    return nullptr;
  }
  return symbol_entry_by_name(name.c_str());
}

// The copied relocations: symbols renumbered into the object's `.symtab`, addends in the
// compiler's positions turned into byte offsets.
void fix_relocations(const std::vector<uint8_t> &bytes, OutputSection *rela) {
  std::vector<uint8_t> fixed(bytes.begin(), bytes.begin() + bytes.size() / 12 * 12);
  for (size_t at = 0; at < fixed.size(); at += 12) {
    uint32_t info = u32_at(&fixed[at + 4]);
    uint32_t index = 0;
    std::string name;
    uint8_t *entry = mapped_entry(info >> 8, index, name);
    write_u32_le(&fixed[at + 4], index << 8 | (info & 0xFF));
    uint32_t addend = u32_at(&fixed[at + 8]);
    if (!addend || !entry)
      continue;
    if ((entry[12] & 0xF) != 3)
      addend = function_address_map(name, addend);
    else if (name.compare(0, 7, ".debug_") != 0)
      addend = section_offset_map(name, addend);
    write_u32_le(&fixed[at + 8], addend);
  }
  append(rela, fixed);
}

// The names of the functions that the FDEs describe, in the order of `.rela.debug_frame`.
std::vector<std::string> frame_function_names() {
  std::vector<std::string> names;
  if (!g_input.taken[6] || !g_input.hasSymbolTable || g_input.stringTable.empty())
    return names;
  const std::vector<uint8_t> &rela = g_input.sections[6];
  for (size_t at = 0; at + 12 <= rela.size(); at += 12) {
    uint32_t index = 0;
    std::string name;
    uint8_t *entry = mapped_entry(u32_at(&rela[at + 4]) >> 8, index, name);
    if (entry && (entry[12] & 0xF) == 2)
      names.push_back(name);
  }
  return names;
}

// FDE address ranges and advance deltas, from the compiler's positions to bytes.
void fix_frames() {
  std::vector<std::string> names = frame_function_names();
  size_t k = 0;
  for (FrameRecord &r : g_input.frames)
    for (FrameDescription &d : r.descriptions) {
      if (k >= names.size())
        return;
      const std::string &name = names[k++];
      write_u32_le(d.head + 12, function_address_map(name, u32_at(d.head + 12)));
      uint32_t running = 0, previous = 0;
      for (FrameInstruction &i : d.instructions) {
        if (i.opcode != 2 && i.opcode != 3 && i.opcode != 4)
          continue;
        running += i.operand1;
        uint32_t mapped = function_address_map(name, running);
        uint32_t factor = r.codeAlignment ? r.codeAlignment : 1;
        i.operand1 = (mapped - previous) / factor;
        previous = mapped;
      }
    }
}

// The input's symbols: their type and size in the object (a function's size in bytes).
void finish_input_symbols() {
  for (uint32_t i = 2; i < g_input.symbolCount(); ++i) {
    uint32_t index = 0;
    std::string name;
    uint8_t *entry = mapped_entry(i, index, name);
    if (!entry)
      continue;
    const uint8_t *input = g_input.symbolTable.data() + 16 * i;
    uint8_t type = input[12] & 0xF;
    if (type != 0 && type != 3 && type != 4)
      entry[12] = static_cast<uint8_t>((entry[12] & 0xF0) | type);
    uint32_t size = u32_at(input + 8);
    if ((entry[12] & 0xF) == 2)
      size = function_address_map(name, size);
    write_u32_le(entry + 8, size);
  }
}

} // namespace

bool input_function_at(uint32_t section, uint32_t address, std::string &name, bool &global) {
  for (uint32_t i = 2; i < g_input.symbolCount(); ++i) {
    if ((g_input.symbolTable[16 * i + 12] & 0xF) != 2)
      continue;
    uint32_t index = 0;
    std::string text;
    const uint8_t *entry = mapped_entry(i, index, text);
    if (!entry || (entry[14] | entry[15] << 8) != section)
      continue;
    uint32_t start = u32_at(entry + 4), size = u32_at(entry + 8);
    if (address >= start && address - start < size) {
      name = text;
      global = (entry[12] >> 4) != 0;
      return true;
    }
  }
  return false;
}

void encode_debug_frame(std::vector<uint8_t> &out) {
  bool dwarf3 = dwarf3_switch();
  for (const FrameRecord &r : g_input.frames) {
    out.insert(out.end(), r.head, r.head + 10);
    out.push_back(static_cast<uint8_t>(r.codeAlignment));
    append_sleb128(out, r.dataAlignment);
    if (dwarf3)
      append_uleb128(out, r.returnRegister);
    else
      out.push_back(static_cast<uint8_t>(r.returnRegister));
    for (const FrameInstruction &i : r.instructions)
      put_instruction(out, i);
    for (const FrameDescription &d : r.descriptions) {
      out.insert(out.end(), d.head, d.head + 16);
      for (const FrameInstruction &i : d.instructions)
        put_instruction(out, i);
    }
  }
}

uint32_t put_instruction(std::vector<uint8_t> &out, const FrameInstruction &in) {
  size_t start = out.size();
  out.push_back(in.opcode);
  uint8_t high = in.opcode >> 6, low = in.opcode & 0x3F;
  auto word = [&](uint32_t v, int n) {
    for (int k = 0; k < n; ++k)
      out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  if (high == 2) {
    if (dwarf3_switch())
      append_uleb128(out, in.operand1);
    else
      append_sleb128(out, static_cast<int32_t>(in.operand1));
  } else if (high == 0) {
    switch (frame_operands(low)) {
    case FrameOperands::None:
      break;
    case FrameOperands::Uleb:
      append_uleb128(out, in.operand1);
      break;
    case FrameOperands::Byte:
      word(in.operand1, 1);
      break;
    case FrameOperands::Half:
      word(in.operand1, 2);
      break;
    case FrameOperands::Word:
      word(in.operand1, 4);
      break;
    case FrameOperands::UlebUleb:
      append_uleb128(out, in.operand1);
      append_uleb128(out, in.operand2);
      break;
    case FrameOperands::Sleb:
      append_sleb128(out, static_cast<int32_t>(in.operand1));
      break;
    case FrameOperands::UlebSleb:
      append_uleb128(out, in.operand1);
      append_sleb128(out, static_cast<int32_t>(in.operand2));
      break;
    case FrameOperands::Unknown:
      put_message_arg(50808, 0, "put_instruction");
      break;
    }
  }
  return static_cast<uint32_t>(out.size() - start);
}

void encode_debug_loc(std::vector<uint8_t> &out) {
  for (const LocationRecord &r : g_input.locations) {
    if (r.endOfList()) {
      out.insert(out.end(), 8, 0);
      continue;
    }
    for (uint32_t v : {r.begin, r.end})
      for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    uint16_t n = static_cast<uint16_t>(r.expression.size());
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.insert(out.end(), r.expression.begin(), r.expression.end());
  }
}

void fix_debug_input() {
  if (!g_input.present)
    return;
  static const int kData[] = {1, 3, 7, 9, 11};
  for (int kind : kData) {
    OutputSection *s = find_output_section(DebugSectionNames[kind - 1]);
    if (g_input.taken[kind] && s)
      append(s, g_input.sections[kind]);
  }
  finish_input_symbols();
  if (OutputSection *loc = find_output_section(".debug_loc")) {
    decodeLocationList();
    // Location lists are re-addressed only for a program of one code section.
    const std::vector<SectionRecord *> &code = dwarf_generator().codeSections;
    if (code.size() == 1 && code[0]->owner && code[0]->owner->name) {
      std::string name = code[0]->owner->name;
      for (LocationRecord &r : g_input.locations)
        if (!r.endOfList()) {
          r.begin = section_offset_map(name, r.begin);
          r.end = section_offset_map(name, r.end);
        }
    }
    std::vector<uint8_t> bytes;
    encode_debug_loc(bytes);
    append(loc, bytes);
  }
  if (OutputSection *frame = find_output_section(".debug_frame")) {
    fix_frames();
    std::vector<uint8_t> bytes;
    encode_debug_frame(bytes);
    append(frame, bytes);
  }
  static const int kRelocations[] = {2, 5, 6, 8, 10, 12};
  for (int kind : kRelocations) {
    if (!g_input.taken[kind])
      continue;
    OutputSection *target = find_output_section(DebugSectionNames[kind - 1] + 5);
    OutputSection *rela =
        target && target->relocationSection ? output_section(target->relocationSection) : nullptr;
    if (rela)
      fix_relocations(g_input.sections[kind], rela);
  }
}

} // namespace LibAsm
