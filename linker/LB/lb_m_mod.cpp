#include "LB/lb_m_mod.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "LB/lb_head.h"
#include "OB/OBSymbolList.h"

#include <cstring>

namespace {
constexpr uint32_t SHT_SYMTAB_ = 2, SHT_PROGBITS_ = 1, SHT_NOBITS_ = 8, SHT_IOP_ = 0x80000000u;
constexpr uint32_t SHN_UNDEF_ = 0, SHN_LORESERVE_ = 0xff00, SHN_ABS_ = 0xfff1, SHN_COMMON_ = 0xfff2;
} // namespace

const char *LBMonoModule::resultText(int result) {
  switch (result) {
  case NO_SYMBOL_TABLE:
    return "Symbol Section isn't exist";
  case UNSUPPORTED_CPU:
    return "Unsupported CPU Kind";
  default:
    return "Illegal Section Header";
  }
}

uint32_t LBMonoModule::get2(size_t at) const {
  const uint8_t *p = mm_image.data() + at;
  return mm_byteOrder == 1 ? (p[0] | p[1] << 8) : (p[1] | p[0] << 8);
}

uint32_t LBMonoModule::get4(size_t at) const {
  return lbGet4(mm_image.data() + at, mm_byteOrder);
}

const char *LBMonoModule::sectionName(uint32_t index) const {
  // Names were checked to lie inside the name table by readSections.
  const Section &names = mm_sections[mm_shstrndx];
  return reinterpret_cast<const char *>(mm_image.data()) + names.offset + mm_sections[index].name;
}

// Section headers and the tables the member's symbols need, each checked to lie inside
// the image and to end its strings inside their table.
bool LBMonoModule::readSections() {
  size_t size = mm_image.size();
  if (size < 52)
    return false;
  uint64_t shoff = get4(32);
  uint32_t shnum = get2(48);
  if (shnum == 0 || get2(46) != 40 || shoff + 40ull * shnum > size)
    return false;
  mm_sections.clear();
  for (uint32_t i = 0; i < shnum; ++i) {
    size_t h = static_cast<size_t>(shoff) + 40u * i;
    Section s{get4(h), get4(h + 4), get4(h + 16), get4(h + 20), get4(h + 24)};
    if (s.type != SHT_NOBITS_ && uint64_t(s.offset) + s.size > size)
      return false;
    mm_sections.push_back(s);
  }
  mm_shstrndx = get2(50);
  if (mm_shstrndx >= shnum || mm_sections[mm_shstrndx].type == SHT_NOBITS_)
    return false;
  const Section &names = mm_sections[mm_shstrndx];
  for (const Section &s : mm_sections)
    if (s.name >= names.size ||
        !std::memchr(mm_image.data() + names.offset + s.name, 0, names.size - s.name))
      return false;
  return true;
}

int LBMonoModule::setModuleData(const uint8_t *data, size_t size) {
  mm_symbols.clear();
  mm_symbolSet.clear();
  mm_dupSymbols.clear();
  mm_duplicateReported = false;
  mm_image.assign(data, data + size);
  if (size < 52 || std::memcmp(data, "\x7F" "ELF", 4) != 0)
    return BAD_SECTION_HEADER;
  mm_byteOrder = data[5] == 2 ? 2 : 1;
  if (!readSections())
    return BAD_SECTION_HEADER;
  mm_symtab = 0;
  for (uint32_t i = 1; i < mm_sections.size() && !mm_symtab; ++i)
    if (mm_sections[i].type == SHT_SYMTAB_)
      mm_symtab = i;
  if (!mm_symtab)
    return NO_SYMBOL_TABLE;
  const Section &symtab = mm_sections[mm_symtab];
  if (symtab.link >= mm_sections.size() || mm_sections[symtab.link].type == SHT_NOBITS_ ||
      symtab.type == SHT_NOBITS_)
    return BAD_SECTION_HEADER;
  const Section &strtab = mm_sections[symtab.link];
  mm_machine = static_cast<uint16_t>(get2(18));
  uint32_t flags = get4(36);
  mm_cpuKind = lbCpuKindOfMachine(mm_machine);
  mm_eflags = mm_cpuKind == LB_CPU_VT ? (flags & 0xFF) : mm_cpuKind == LB_CPU_QK500 ? (flags & ~0xFFFFu) : flags;
  // The name-mangling kind: the language byte of the last "$iop" section's first unit.
  mm_language = 0;
  for (const Section &s : mm_sections) {
    if (s.type != SHT_IOP_ || s.size < 12)
      continue;
    uint64_t at = 17 + 12ull * get2(s.offset + 10);
    if (at >= s.size)
      return BAD_SECTION_HEADER;
    uint8_t language = mm_image[s.offset + at];
    if (language > 6 && mm_quiet)
      language = 0;
    else if (language > 6)
      CM_INTERNAL_ERROR(8220, "Illegal Language of IOP information header part.",
                        "LBMonoModule::setModuleData");
    mm_language = language;
  }
  if (!mm_cpuKind) {
    if (!mm_quiet)
      CMMessage::putMessage(3110, "unknown", mm_displayName.c_str());
    return UNSUPPORTED_CPU;
  }
  uint32_t shnum = static_cast<uint32_t>(mm_sections.size());
  for (uint32_t at = symtab.offset; at + 16 <= uint64_t(symtab.offset) + symtab.size; at += 16) {
    checkInterrupt();
    uint32_t nameAt = get4(at);
    uint8_t &info = mm_image[at + 12];
    uint32_t shndx = get2(at + 14);
    unsigned binding = info >> 4;
    if ((binding != 1 && binding != 2) || shndx == SHN_UNDEF_)
      continue;
    if (shndx < SHN_LORESERVE_ && shndx >= shnum)
      return BAD_SECTION_HEADER;
    if (nameAt >= strtab.size ||
        !std::memchr(mm_image.data() + strtab.offset + nameAt, 0, strtab.size - nameAt))
      return BAD_SECTION_HEADER;
    if (binding == 1 && shndx != SHN_COMMON_)
      info = static_cast<uint8_t>((info & 0xF) | 0x20);
    std::string name(reinterpret_cast<const char *>(mm_image.data()) + strtab.offset + nameAt);
    mm_symbolSet.insert(name);
    mm_symbols.push_back(std::move(name));
  }
  return OK;
}

void LBMonoModule::restoreGlobalBinding() {
  if (!mm_symtab || mm_symtab >= mm_sections.size())
    return;
  const Section &symtab = mm_sections[mm_symtab];
  for (uint32_t at = symtab.offset; at + 16 <= uint64_t(symtab.offset) + symtab.size; at += 16) {
    uint8_t &info = mm_image[at + 12];
    if ((info >> 4) == 2)
      info = static_cast<uint8_t>((info & 0xF) | 0x10);
  }
}

std::string LBMonoModule::storedName() const {
  std::string name = mm_name;
  if (mm_duplicateNumber)
    name.append(".").append(std::to_string(mm_duplicateNumber));
  return name;
}

std::string LBMonoModule::nameBlock() const {
  std::string block = storedName();
  block.push_back('\0');
  for (const std::string &s : mm_symbols) {
    block.append(s);
    block.push_back('\0');
  }
  return block;
}

std::vector<LBMonoModule::SectNode> LBMonoModule::makeListing() const {
  std::vector<SectNode> nodes;
  if (mm_sections.empty())
    return nodes;
  uint32_t shnum = static_cast<uint32_t>(mm_sections.size());
  std::vector<int> slot(shnum + 2, -1);
  for (uint32_t i = 1; i < shnum; ++i) {
    std::string name = sectionName(i);
    const Section &s = mm_sections[i];
    bool reserved = (mm_cpuKind == LB_CPU_QK500 && name.compare(0, 4, "_GHS") == 0) ||
                    (mm_cpuKind == LB_CPU_ZM16 &&
                     (name.compare(0, 5, ".iar.") == 0 || name.compare(0, 10, ".rela.iar.") == 0));
    bool listed = !reserved && ((s.type == SHT_PROGBITS_ && name.compare(0, 6, ".debug") != 0 &&
                                 name != ".comment" && name != ".version") ||
                                s.type == SHT_NOBITS_);
    if (listed) {
      slot[i] = static_cast<int>(nodes.size());
      nodes.push_back({name, {}});
    }
  }
  if (!mm_symtab)
    return nodes;
  const Section &symtab = mm_sections[mm_symtab];
  const Section &strtab = mm_sections[symtab.link];
  for (uint32_t at = symtab.offset; at + 16 <= uint64_t(symtab.offset) + symtab.size; at += 16) {
    uint8_t info = mm_image[at + 12];
    uint32_t shndx = get2(at + 14);
    unsigned binding = info >> 4;
    if ((binding != 1 && binding != 2) || shndx == SHN_UNDEF_)
      continue;
    std::string shown(decodeSymbolName(reinterpret_cast<const char *>(mm_image.data()) +
                                           strtab.offset + get4(at),
                                       mm_language)
                          .c_str());
    int *node = nullptr;
    const char *special = nullptr;
    if (shndx == SHN_ABS_) {
      node = &slot[shnum];
      special = "Absolute value symbols";
    } else if (shndx == SHN_COMMON_) {
      node = &slot[shnum + 1];
      special = "Unallocated external symbols";
    } else if (shndx < shnum) {
      node = &slot[shndx];
    } else {
      continue;
    }
    if (*node < 0) {
      if (!special)
        continue; // a section the list leaves out
      *node = static_cast<int>(nodes.size());
      nodes.push_back({special, {}});
    }
    nodes[*node].symbols.push_back(shown);
  }
  return nodes;
}
