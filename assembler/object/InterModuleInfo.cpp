#include "InterModuleInfo.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "AsmContext.h"
#include "DebugInput.h"
#include "IopTables.h"
#include "Messages.h"
#include "OutputTables.h"
#include "Pass2.h"
#include "PassControl.h"
#include "Sections.h"

namespace LibAsm {

namespace {

InterModuleInfo g_info;

void be16(std::vector<uint8_t> &out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void be32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(v >> shift));
}
void le16(std::vector<uint8_t> &out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void le32(std::vector<uint8_t> &out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(v >> shift));
}
uint32_t get_be32(const std::vector<uint8_t> &in, size_t at) {
  return static_cast<uint32_t>(in[at]) << 24 | static_cast<uint32_t>(in[at + 1]) << 16 |
         static_cast<uint32_t>(in[at + 2]) << 8 | in[at + 3];
}
void set_be32(std::vector<uint8_t> &out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Names that carry no entry: debug, relocation and group sections and the object's own.
bool is_special_section_name(const std::string &name) {
  return name.compare(0, 6, ".debug") == 0 || name.compare(0, 5, ".rela") == 0 ||
         name.compare(0, 6, ".group") == 0 || name.compare(0, 8, ".version") == 0 ||
         name == "$iop" || name == ".note.corvane";
}

std::string time_stamp_digits() {
  AsmContext *context = get_asm_context();
  std::time_t now = context ? context->timeStamp : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return std::string(text, 14);
}

// Offset of each name's first string in `.shstrtab`, read in one walk of the table.
std::unordered_map<std::string, uint32_t> shstrtab_offsets(ElfFile &elf) {
  std::unordered_map<std::string, uint32_t> offsets;
  ElfSection *table = elf_find_section(&elf, ".shstrtab");
  if (!table || table->blocks.empty())
    return offsets;
  const ElfData &data = *table->blocks.front();
  uint32_t at = 1;
  while (at < data.size) {
    const char *text = reinterpret_cast<const char *>(data.bytes) + at;
    size_t length = strnlen(text, data.size - at);
    offsets.emplace(std::string(text, length), at);
    at += static_cast<uint32_t>(length) + 1;
  }
  return offsets;
}

// The compiler's key-48 records name its own sections; a section that the assembler added
// gets its record at its place in the object's order. Every section must then have one.
void add_assembler_section_records(
    std::vector<uint8_t> &records, const std::vector<std::pair<std::string, uint8_t>> &sections,
    const std::function<uint32_t(const std::string &)> &offset,
    const std::function<std::string(uint32_t)> &text) {
  auto fail = [] {
    abort_object_output();
    put_message_arg(50808, 0, "$iop section records");
    abort_assembly(-1);
  };
  if (records.size() % 6)
    fail();
  size_t count = records.size() / 6;
  if (count >= sections.size())
    return;
  std::unordered_set<std::string> named;
  for (size_t at = 0; at < records.size(); at += 6)
    named.insert(text(get_be32(records, at)));
  size_t inserted = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (named.count(sections[i].first))
      continue;
    std::vector<uint8_t> record;
    be32(record, offset(sections[i].first));
    record.push_back(sections[i].second);
    record.push_back(0);
    size_t at = 6 * std::min(i, count + inserted);
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), record.begin(),
                   record.end());
    ++inserted;
  }
  if (count + inserted != sections.size())
    fail();
}

} // namespace

InterModuleInfo &inter_module_info() {
  return g_info;
}

uint8_t section_class(uint32_t kind) {
  kind &= 0xFFF;
  if (kind == 759 || kind == 791)
    return 128;
  if ((kind >= 760 && kind <= 765) || (kind >= 792 && kind <= 794))
    return 64;
  static const uint32_t kBss[] = {767, 769, 771, 774, 776, 778, 780, 782, 784, 786, 788, 790, 796};
  for (uint32_t k : kBss)
    if (kind == k)
      return 16;
  if (kind >= 759 && kind <= 796)
    return 32;
  put_message_arg(50808, 0, "section class");
  return 128;
}

bool based_area(uint32_t kind, uint8_t &group, uint8_t &code) {
  kind &= 0xFFF;
  if (kind >= 766 && kind <= 771) {
    group = 1;
    code = kind <= 767 ? 254 : kind <= 769 ? 255 : 253;
    return true;
  }
  if ((kind >= 772 && kind <= 784) || kind == 795 || kind == 796) {
    group = 2;
    if (kind == 772)
      code = 1;
    else if (kind <= 780)
      code = static_cast<uint8_t>(2 + (kind - 773) / 2);
    else if (kind <= 782)
      code = 254;
    else if (kind <= 784)
      code = 255;
    else
      code = 253;
    return true;
  }
  if (kind >= 791 && kind <= 794) {
    group = 3;
    code = kind == 794 ? 254 : kind == 793 ? 255 : 253;
    return true;
  }
  return false;
}

void InterModuleInfo::reset() {
  *this = InterModuleInfo();
}

uint32_t InterModuleInfo::appendString(const std::string &text) {
  uint32_t offset = static_cast<uint32_t>(pool_.size());
  pool_.insert(pool_.end(), text.begin(), text.end());
  pool_.push_back(0);
  return offset;
}

void InterModuleInfo::size(const std::vector<std::unique_ptr<OutputSection>> &sections) {
  std::string stamp = fixedStamp_;
  *this = InterModuleInfo();
  fixedStamp_ = stamp;
  goptimize_ = assembly_settings().goptimize;
  // The compiler's string table is extended, so the offsets of its tables stay valid.
  if (const std::vector<uint8_t> *input = input_string_table())
    pool_ = *input;

  struct Based {
    std::string name;
    uint8_t group, code, flag;
  };
  std::vector<Based> based;
  std::vector<std::pair<std::string, uint8_t>> classes;
  bool fixInputSections = input_has_iop_table(48) && debug_input().hasSymbolTable;
  bool sectionClasses = goptimize_ || fixInputSections;
  for (const auto &s : sections) {
    if (!s || !s->source || is_special_section_name(s->name))
      continue;
    entries_.push_back({s->name, 0, s->type == 8 ? s->reservedSize : s->data.size()});
    uint32_t kind = s->source->owner ? s->source->owner->kind() & 0xFFF : 0;
    uint8_t group, code;
    if (based_area(kind, group, code))
      based.push_back({s->name, group, code, 0});
    if (sectionClasses)
      classes.emplace_back(s->name, section_class(kind));
  }

  // Key 0: the module record; its names are the pool's first strings.
  Table module{0, std::vector<uint8_t>(32, 0)};
  std::string digits = fixedStamp_.empty() ? time_stamp_digits() : fixedStamp_;
  std::memcpy(module.bytes.data(), digits.data(), 14);
  module.bytes[14] = goptimize_ ? 0x80 : 0;
  module.bytes[15] = 0x27;
  std::string objectName = assembly_settings().objectPath;
  set_be32(module.bytes, 20, appendString(objectName));
  set_be32(module.bytes, 28, appendString(get_original_source_name()));
  tables_.push_back(std::move(module));

  if (goptimize_) {
    Table support{3, {}};
    be16(support.bytes, 64);
    tables_.push_back(std::move(support));
    // The compiler's own table, when its debug input has one, is completed instead.
    if (!classes.empty() && !input_has_iop_table(48)) {
      Table perSection{48, {}};
      for (const auto &c : classes) {
        be32(perSection.bytes, appendString(c.first));
        perSection.bytes.push_back(c.second);
        perSection.bytes.push_back(0);
      }
      tables_.push_back(std::move(perSection));
    }
  }
  if (!based.empty()) {
    Table areas{54, {}};
    for (const Based &b : based) {
      be32(areas.bytes, appendString(b.name));
      areas.bytes.push_back(b.group);
      areas.bytes.push_back(b.code);
      areas.bytes.push_back(b.flag);
      areas.bytes.resize(areas.bytes.size() + 9, 0);
    }
    tables_.push_back(std::move(areas));
  }
  // Keys 68 and 198: names share the pool's strings.
  auto offset = [this](const std::string &text) -> uint32_t {
    for (size_t at = 1; at + text.size() < pool_.size(); ++at) {
      if (pool_[at - 1] == 0 && pool_[at + text.size()] == 0 &&
          std::memcmp(&pool_[at], text.data(), text.size()) == 0)
        return static_cast<uint32_t>(at);
    }
    return appendString(text);
  };
  auto text = [this](uint32_t at) -> std::string {
    if (at >= pool_.size()) {
      abort_object_output();
      put_message_arg(50808, 0, "$iop string");
      abort_assembly(-1);
    }
    size_t end = at;
    while (end < pool_.size() && pool_[end])
      ++end;
    return std::string(pool_.begin() + at, pool_.begin() + end);
  };
  for (auto &carried : carried_iop_tables(text)) {
    if (carried.first == 48 && fixInputSections)
      add_assembler_section_records(carried.second, classes, offset, text);
    tables_.push_back({carried.first, std::move(carried.second)});
  }
  if (!iop_tables().differences.empty() || !iop_tables().inputDifferences.empty())
    tables_.push_back({68, write_label_differences(offset, text)});
  // Key 78 (with compiler debug input): each label of an inline-assembly block with the
  // function that holds it; a flag byte after each name is 1 for a global symbol.
  if (AsmContext *context = get_asm_context()) {
    Table asmLabels{78, {}};
    if (debug_input().present) {
      for (const SymbolEntry *label : context->inlineLabels) {
        std::string function;
        bool functionGlobal = false;
        if (!label || !label->name ||
            !input_function_at(section_number(label->section), symbol_address(label), function,
                               functionGlobal)) {
          abort_object_output();
          put_message_arg(50808, 0, "$iop inline-assembly label outside a function");
          abort_assembly(-1);
        }
        uint32_t binding = (label->attributes >> 20) & 0xF;
        be32(asmLabels.bytes, offset(label->name));
        asmLabels.bytes.push_back(binding == 1 || binding == 2 ? 1 : 0);
        asmLabels.bytes.insert(asmLabels.bytes.end(), 3, 0);
        be32(asmLabels.bytes, offset(function));
        asmLabels.bytes.push_back(functionGlobal ? 1 : 0);
        asmLabels.bytes.insert(asmLabels.bytes.end(), 3, 0);
      }
    }
    if (!asmLabels.bytes.empty())
      tables_.push_back(std::move(asmLabels));
  }
  // Key 83: the functions' stack sizes of `.stack` (without compiler debug input only), with
  // the binding of the function's symbol: 64 local, 0 global or weak and defined.
  std::vector<const SymbolEntry *> named;
  if (AsmContext *context = get_asm_context()) {
    Table stackSizes{83, {}};
    for (const StackSize &entry : context->stackSizes) {
      const SymbolEntry *symbol = entry.symbol;
      if (!symbol || !symbol->name)
        continue;
      uint32_t binding = (symbol->attributes >> 20) & 0xF;
      if (binding == 4 || binding == 5 || binding == 6 || binding == 9 || binding == 10 ||
          binding == 12)
        binding &= 3; // the object's entry drops the `.equ` marker bits
      uint8_t functionClass;
      if (binding == 0) {
        functionClass = 64;
      } else if (binding == 1 || binding == 2) {
        functionClass = 0;
        if (!symbol->section) {
          functionClass = 128;
          abort_object_output();
          put_message_arg(50808, 0, "$iop stack size of an undefined function");
          abort_assembly(-1);
        }
      } else {
        abort_object_output();
        put_message_arg(50808, 0, "$iop stack size without a function symbol");
        abort_assembly(-1);
      }
      be32(stackSizes.bytes, offset(symbol->name));
      be32(stackSizes.bytes, entry.size);
      stackSizes.bytes.push_back(functionClass);
      stackSizes.bytes.insert(stackSizes.bytes.end(), 3, 0);
      named.push_back(symbol);
    }
    if (!stackSizes.bytes.empty())
      tables_.push_back(std::move(stackSizes));
  }
  if (goptimize_) {
    auto name = [&sections](uint32_t i) {
      return i < sections.size() && sections[i] ? sections[i]->name : std::string();
    };
    auto namedEntry = [&named](const std::string &text) -> const SymbolEntry * {
      for (const SymbolEntry *symbol : named)
        if (text == symbol->name)
          return symbol;
      return nullptr;
    };
    std::vector<uint8_t> gaps = write_gap_table(offset, name, namedEntry);
    if (!gaps.empty())
      tables_.push_back({198, std::move(gaps)});
  }
  tables_.push_back({1, pool_});
}

void InterModuleInfo::fill(ElfFile &elf, uint32_t objectNameOffset) {
  objectNameOffset_ = objectNameOffset;
  std::unordered_map<std::string, uint32_t> offsets = shstrtab_offsets(elf);
  for (SectionEntry &e : entries_) {
    auto it = offsets.find(e.name);
    e.nameOffset = it == offsets.end() ? 0 : it->second;
    if (it == offsets.end())
      put_message_arg(50808, 0, "$iop section name");
  }
}

std::vector<uint8_t> InterModuleInfo::bytes() const {
  std::vector<uint8_t> out;
  le32(out, totalSize());
  le32(out, objectNameOffset_);
  le16(out, goptimize_ ? 1 : 0);
  le16(out, static_cast<uint32_t>(entries_.size()));
  for (const SectionEntry &e : entries_) {
    le32(out, e.nameOffset);
    le32(out, 0);
    le32(out, e.size);
  }
  size_t block = out.size();
  uint32_t tableBytes = 0;
  for (const Table &t : tables_)
    tableBytes += static_cast<uint32_t>(t.bytes.size());
  out.insert(out.end(), {0x7F, 'O', 'P', 'T', 5, 3});
  be16(out, 10);
  be32(out, 16 + tableBytes);
  be32(out, static_cast<uint32_t>(tables_.size()));
  std::vector<uint32_t> offsets(tables_.size());
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < tables_.size(); ++i) {
      if ((tables_[i].key == 1) != (pass == 1))
        continue;
      offsets[i] = static_cast<uint32_t>(out.size() - block);
      out.insert(out.end(), tables_[i].bytes.begin(), tables_[i].bytes.end());
    }
  // Directory in key order.
  std::vector<size_t> order(tables_.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return tables_[a].key < tables_[b].key; });
  for (size_t i : order) {
    out.push_back(0xFF);
    out.push_back(tables_[i].key);
    be32(out, offsets[i]);
    be32(out, static_cast<uint32_t>(tables_[i].bytes.size()));
  }
  return out;
}

uint32_t InterModuleInfo::totalSize() const {
  uint32_t size = 12 + 12 * static_cast<uint32_t>(entries_.size()) + 16;
  for (const Table &t : tables_)
    size += static_cast<uint32_t>(t.bytes.size()) + 10;
  return size;
}

bool InterModuleInfo::writeBlock(std::FILE *stream, const ElfImage &) {
  std::vector<uint8_t> out = bytes();
  if (out.size() != totalSize())
    return false;
  return std::fwrite(out.data(), 1, out.size(), stream) == out.size();
}

} // namespace LibAsm
