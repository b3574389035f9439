/*
 * Takes in an object or container image, checks its section and string tables, and derives from it
 * the name block, CPU data and library listing. takeModuleData comes first: it records each
 * object's sections with offsets into the whole image, and the later methods walk the symbol
 * tables through these records without checking the bounds again. Symbol bindings are changed in
 * the image itself, to WEAK on the way in and back to GLOBAL on request. The image can move to a
 * file and back while the records stay valid, but it must be in memory whenever its bytes are read
 * or changed.
 */
#include "LB/lb_m_mod.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOInputRelocatable.h"
#include "LB/lb_head.h"
#include "OB/OBSymbolList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {
// Section types as ELF numbers them; SHT_IOP_ is the first value of the range ELF leaves to
// applications.
constexpr uint32_t SHT_SYMTAB_ = 2, SHT_PROGBITS_ = 1, SHT_NOBITS_ = 8, SHT_IOP_ = 0x80000000u;
// From SHN_LORESERVE_ up, a symbol's section field is a special mark and not an index into the
// section headers.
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
  // No bounds check here: callers pass offsets they have already tested. mm_byteOrder has to be
  // set before the first call.
  const uint8_t *p = mm_image.data() + at;
  return mm_byteOrder == 1 ? (p[0] | p[1] << 8) : (p[1] | p[0] << 8);
}

uint32_t LBMonoModule::get4(size_t at) const {
  return lbGet4(mm_image.data() + at, mm_byteOrder);
}

const char *LBMonoModule::sectionName(const Object &o, uint32_t index) const {
  // Names were checked to lie inside the name table by readObject.
  return reinterpret_cast<const char *>(mm_image.data()) + o.names + o.sections[index].name;
}

// Section headers of the object at base (its image ends at end) and the tables its
// symbols need, each checked to lie inside the image and to end its strings inside their
// table. A module image of a container takes its names from the container's tables.
bool LBMonoModule::readObject(uint64_t base, uint64_t end, bool container, Object &o) const {
  // 52 bytes is the size of a 32-bit ELF header, so the fixed header fields read below lie inside
  // the object.
  if (end < base + 52 || std::memcmp(mm_image.data() + base, "\x7F" "ELF", 4) != 0)
    return false;
  // Offsets in the object count from its own start, hence the base. The sums are 64-bit, so a
  // large offset or section count cannot wrap past the test against end.
  uint64_t shoff = base + get4(base + 32);
  uint32_t shnum = get2(base + 48);
  if (shnum == 0 || get2(base + 46) != 40 || shoff + 40ull * shnum > end)
    return false;
  o.sections.clear();
  for (uint32_t i = 0; i < shnum; ++i) {
    size_t h = static_cast<size_t>(shoff) + 40u * i;
    Section s{get4(h), get4(h + 4), get4(h + 16), get4(h + 20), get4(h + 24)};
    // A NOBITS section takes no room in the file, so its offset and size need not fit.
    if (s.type != SHT_NOBITS_ && uint64_t(s.offset) + s.size > end - base)
      return false;
    // From here on the offset counts from the start of the whole image: a section at 0x40 in a
    // module image at 0x200 is kept as 0x240. The symbol loops use it without adding a base.
    s.offset = static_cast<uint32_t>(base + s.offset);
    o.sections.push_back(s);
  }
  if (!container) {
    uint32_t shstrndx = get2(base + 50);
    if (shstrndx >= shnum || o.sections[shstrndx].type == SHT_NOBITS_)
      return false;
    o.names = o.sections[shstrndx].offset;
    o.namesSize = o.sections[shstrndx].size;
  }
  for (const Section &s : o.sections)
    if (s.name >= o.namesSize ||
        !std::memchr(mm_image.data() + o.names + s.name, 0, o.namesSize - s.name))
      return false;
  return true;
}

// The external symbols of one object join the name block; GLOBAL definitions turn WEAK.
int LBMonoModule::readSymbols(Object &o) {
  // Starts at 1 because section 0 is the reserved null entry, which lets symtab 0 mean that no
  // table was found. The first symbol table is the one used.
  for (uint32_t i = 1; i < o.sections.size() && !o.symtab; ++i)
    if (o.sections[i].type == SHT_SYMTAB_)
      o.symtab = i;
  if (!o.symtab)
    return NO_SYMBOL_TABLE;
  const Section &symtab = o.sections[o.symtab];
  if (symtab.type == SHT_NOBITS_)
    return BAD_SECTION_HEADER;
  // In a plain object the symbol table's link names its string table. For a container the caller
  // has already filled in the shared table.
  if (!mm_container) {
    if (symtab.link >= o.sections.size() || o.sections[symtab.link].type == SHT_NOBITS_)
      return BAD_SECTION_HEADER;
    o.strings = o.sections[symtab.link].offset;
    o.stringsSize = o.sections[symtab.link].size;
  }
  uint32_t shnum = static_cast<uint32_t>(o.sections.size());
  // An entry is 16 bytes, with the name offset at 0, the info byte at 12 and the section index at
  // 14. A shorter rest at the end is not read.
  for (uint32_t at = symtab.offset; at + 16 <= uint64_t(symtab.offset) + symtab.size; at += 16) {
    checkInterrupt();
    uint32_t nameAt = get4(at);
    uint8_t &info = mm_image[at + 12];
    uint32_t shndx = get2(at + 14);
    unsigned binding = info >> 4;
    // Only GLOBAL (1) and WEAK (2) symbols that the object itself defines can satisfy another
    // module, so locals and undefined references stay out of the name block.
    if ((binding != 1 && binding != 2) || shndx == SHN_UNDEF_)
      continue;
    if (shndx < SHN_LORESERVE_ && shndx >= shnum)
      return BAD_SECTION_HEADER;
    if (nameAt >= o.stringsSize ||
        !std::memchr(mm_image.data() + o.strings + nameAt, 0, o.stringsSize - nameAt))
      return BAD_SECTION_HEADER;
    // The binding is the high half of the byte and the type the low half, which must survive:
    // 0x12, a GLOBAL function, becomes 0x22.
    if (binding == 1 && shndx != SHN_COMMON_)
      info = static_cast<uint8_t>((info & 0xF) | 0x20);
    std::string name(reinterpret_cast<const char *>(mm_image.data()) + o.strings + nameAt);
    // The set answers hasSymbol and holds a name once. The list keeps table order and repeats, so
    // a name defined by two objects of a container appears twice in the name block.
    mm_symbolSet.insert(name);
    mm_symbols.push_back(std::move(name));
  }
  return OK;
}

int LBMonoModule::setModuleData(const uint8_t *data, size_t size) {
  return takeModuleData(std::vector<uint8_t>(data, data + size));
}

int LBMonoModule::takeModuleData(std::vector<uint8_t> &&image) {
  // Results of an earlier image are dropped, so the same member can take a new one. The member's
  // names, update time and duplicate number stay.
  mm_symbols.clear();
  mm_symbolSet.clear();
  mm_dupSymbols.clear();
  mm_objects.clear();
  mm_duplicateReported = false;
  mm_image = std::move(image);
  const uint8_t *data = mm_image.data();
  size_t size = mm_image.size();
  mm_container = size >= 36 && std::memcmp(data, "\x7F" "REL", 4) == 0;
  if (!mm_container && (size < 52 || std::memcmp(data, "\x7F" "ELF", 4) != 0))
    return BAD_SECTION_HEADER;
  // Must come before the first get2 or get4, which follow this order. Any value but 2 counts as
  // little-endian.
  mm_byteOrder = data[5] == 2 ? 2 : 1;
  uint32_t flags;
  if (mm_container) {
    IOContainer container;
    if (!ioParseContainer(data, size, container))
      return BAD_SECTION_HEADER;
    // The tables lie one after the other, each ending where the next part starts: offsets 100, 300
    // and 400 mean 200 bytes of symbol names and 100 bytes of section names.
    uint64_t strtab = get4(24), shstrtab = get4(28), first = get4(32);
    for (const IOContainerModule &module : container.modules) {
      Object o;
      o.names = shstrtab;
      o.namesSize = first - shstrtab;
      o.strings = strtab;
      o.stringsSize = shstrtab - strtab;
      if (!readObject(module.start, uint64_t(module.start) + module.size, true, o))
        return BAD_SECTION_HEADER;
      mm_objects.push_back(std::move(o));
    }
    mm_machine = static_cast<uint16_t>(get2(8));
    flags = get4(12);
  } else {
    Object o;
    if (!readObject(0, size, false, o))
      return BAD_SECTION_HEADER;
    mm_objects.push_back(std::move(o));
    mm_machine = static_cast<uint16_t>(get2(18));
    flags = get4(36);
  }
  mm_cpuKind = lbCpuKindOfMachine(mm_machine);
  // Which flag bits are kept depends on the CPU: 0x00012345 becomes 0x45 for VT, 0x00010000 for
  // QK500 and stays whole otherwise.
  mm_eflags = mm_cpuKind == LB_CPU_VT ? (flags & 0xFF) : mm_cpuKind == LB_CPU_QK500 ? (flags & ~0xFFFFu) : flags;
  // The name-mangling kind: the language byte of the last "$iop" section's first unit; in
  // a container, of the first module image that has one.
  mm_language = 0;
  bool languageFound = false;
  for (const Object &o : mm_objects) {
    if (languageFound)
      break;
    for (const Section &s : o.sections) {
      if (s.type != SHT_IOP_ || s.size < 12)
        continue;
      // The byte's place moves with the 16-bit count at offset 10, by 12 bytes for each: a count
      // of 2 puts it at 17 + 24 = 41.
      uint64_t at = 17 + 12ull * get2(s.offset + 10);
      if (at >= s.size)
        return BAD_SECTION_HEADER;
      uint8_t language = mm_image[s.offset + at];
      // A value above 6 refuses the image, except in quiet mode, where it counts as 0.
      if (language > 6 && mm_quiet)
        language = 0;
      else if (language > 6)
        return BAD_SECTION_HEADER;
      mm_language = language;
      // Stays false for a plain object, where a later section overrides an earlier one. In a
      // container it ends the search after the current module image.
      languageFound = mm_container;
    }
  }
  if (!mm_cpuKind) {
    if (!mm_quiet)
      CMMessage::putMessage(3110, "unknown", mm_displayName.c_str());
    return UNSUPPORTED_CPU;
  }
  // Comes last because it changes the image: one refused by the checks above still has its
  // bindings as they came.
  for (Object &o : mm_objects) {
    int r = readSymbols(o);
    if (r != OK)
      return r;
  }
  return OK;
}

void LBMonoModule::restoreGlobalBinding() {
  // The image does not record which symbols readSymbols changed, so all WEAK ones turn, including
  // undefined references and those that were WEAK from the start. In low-memory mode restoreImage
  // has to come first.
  for (const Object &o : mm_objects) {
    if (!o.symtab || o.symtab >= o.sections.size())
      continue;
    const Section &symtab = o.sections[o.symtab];
    for (uint32_t at = symtab.offset; at + 16 <= uint64_t(symtab.offset) + symtab.size; at += 16) {
      uint8_t &info = mm_image[at + 12];
      if ((info >> 4) == 2)
        info = static_cast<uint8_t>((info & 0xF) | 0x10);
    }
  }
}

std::string LBMonoModule::storedName() const {
  std::string name = mm_name;
  // Number 0 means no suffix; "a.o" with number 2 is stored as "a.o.2".
  if (mm_duplicateNumber)
    name.append(".").append(std::to_string(mm_duplicateNumber));
  return name;
}

void LBMonoModule::dump() const {
  std::printf(" LBMonoModule : Library Name = \"%s\" Object File Name = \"%s\" Module Name = \"%s\"\n",
              mm_libraryPath.c_str(), mm_objectPath.c_str(), mm_name.c_str());
  std::printf("   cpu kind = 0x%02x\n", mm_cpuKind);
  const Object *first = mm_objects.empty() ? nullptr : &mm_objects.front();
  std::printf("   string table offset = 0x%08x , size = 0x%08x\n",
              first ? static_cast<uint32_t>(first->strings) : 0u,
              first ? static_cast<uint32_t>(first->stringsSize) : 0u);
  std::printf("   Module Type : %s", mm_container ? "Vod" : "Elf");
  // The name block's strings; the external symbols are hashed.
  std::string block = nameBlock();
  std::map<uint32_t, std::vector<std::pair<uint32_t, std::string>>> buckets;
  std::printf("  string table -----\n");
  bool memberName = true;
  for (size_t at = 0; at < block.size();) {
    std::string text(block.c_str() + at);
    uint32_t bucket = lbHashSymbolName(text.c_str());
    std::printf("   0x%04x : hash value = 0x%08x \"%s\"\n", static_cast<uint32_t>(at), bucket,
                text.c_str());
    // The first string is the member name. Its hash is printed, but it does not enter the buckets,
    // which hold symbols only.
    if (!memberName)
      buckets[bucket].push_back({static_cast<uint32_t>(at), text});
    memberName = false;
    at += text.size() + 1;
  }
  std::printf("  hash table -----\n");
  for (const auto &[bucket, entries] : buckets) {
    std::printf("   hash value = 0x%04x\n", bucket);
    for (const auto &[at, text] : entries)
      std::printf("    string index = 0x%08x : \"%s\"\n", at, text.c_str());
  }
}

std::string LBMonoModule::nameBlock() const {
  // Same layout that lbReadDirectory takes apart: the first string is the name, the rest are
  // symbols. The closing NUL is part of the block and counts in its length.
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
  // Node indexes, -1 until the first such symbol makes the node. Indexes are used because pointers
  // into nodes would break when the vector grows.
  int absolute = -1, common = -1;
  // A container's objects share their section names: a name is listed once.
  std::map<std::string, int> byName;
  for (const Object &o : mm_objects) {
    uint32_t shnum = static_cast<uint32_t>(o.sections.size());
    // Maps a section index of this object to its node; -1 marks a section that is not listed.
    std::vector<int> slot(shnum, -1);
    for (uint32_t i = 1; i < shnum; ++i) {
      std::string name = sectionName(o, i);
      const Section &s = o.sections[i];
      bool reserved = (mm_cpuKind == LB_CPU_QK500 && name.compare(0, 4, "_GHS") == 0) ||
                      (mm_cpuKind == LB_CPU_ZM16 && (name.compare(0, 5, ".iar.") == 0 ||
                                                     name.compare(0, 10, ".rela.iar.") == 0));
      bool listed = !reserved && ((s.type == SHT_PROGBITS_ && name.compare(0, 6, ".debug") != 0 &&
                                   name != ".comment" && name != ".version") ||
                                  s.type == SHT_NOBITS_);
      if (!listed)
        continue;
      // Only a container looks names up. In a plain object two sections of the same name get a
      // node each.
      auto known = mm_container ? byName.find(name) : byName.end();
      if (known != byName.end()) {
        slot[i] = known->second;
        continue;
      }
      slot[i] = static_cast<int>(nodes.size());
      byName.emplace(name, slot[i]);
      nodes.push_back({name, {}});
    }
    if (!o.symtab)
      continue;
    const Section &symtab = o.sections[o.symtab];
    for (uint32_t at = symtab.offset; at + 16 <= uint64_t(symtab.offset) + symtab.size; at += 16) {
      uint8_t info = mm_image[at + 12];
      uint32_t shndx = get2(at + 14);
      unsigned binding = info >> 4;
      // The same filter as in readSymbols, so each name decoded below had its offset and closing
      // NUL checked there.
      if ((binding != 1 && binding != 2) || shndx == SHN_UNDEF_)
        continue;
      std::string shown(decodeSymbolName(reinterpret_cast<const char *>(mm_image.data()) +
                                             o.strings + get4(at),
                                         mm_language)
                            .c_str());
      int *node = nullptr;
      const char *special = nullptr;
      if (shndx == SHN_ABS_) {
        node = &absolute;
        special = "Absolute value symbols";
      } else if (shndx == SHN_COMMON_) {
        node = &common;
        special = "Unallocated external symbols";
      } else if (shndx < shnum) {
        node = &slot[shndx];
      } else if (mm_container) {
        // Special indexes other than absolute and common, such as 0xfff3, pass readSymbols and end
        // here. node is still null, so the code below counts on the internal error not returning.
        CM_INTERNAL_ERROR(6100, "LbpSectNode not found", "makeSymbolList");
      } else {
        CM_INTERNAL_ERROR(6049, "illegal external symbol data", "LBMonoModule::makeSymbolList");
      }
      if (*node < 0) {
        if (!special)
          continue; // a section the list leaves out
        *node = static_cast<int>(nodes.size());
        nodes.push_back({special, {}});
      }
      std::vector<std::string> &listed = nodes[*node].symbols;
      // A common of two objects of a container is listed once.
      if (mm_container && node == &common &&
          std::find(listed.begin(), listed.end(), shown) != listed.end())
        continue;
      listed.push_back(shown);
    }
  }
  return nodes;
}

bool LBMonoModule::moveToFile(const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  bool written = std::fwrite(mm_image.data(), 1, mm_image.size(), f) == mm_image.size();
  // fclose is called first so the file is closed even after a short write. Its result counts too,
  // since buffered bytes may reach the disk only now.
  written = std::fclose(f) == 0 && written;
  if (!written) {
    std::remove(path.c_str());
    return false;
  }
  // Set only after a complete write; on any failure above, the image stays in memory and the
  // member remains usable.
  mm_backing = path;
  mm_backingSize = mm_image.size();
  // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
  std::vector<uint8_t>().swap(mm_image);
  return true;
}

void LBMonoModule::releaseImage() {
  // Without a file the memory holds the only copy, so nothing is freed. Changes made since
  // moveToFile are lost: bindings turned GLOBAL are WEAK again after the next restoreImage.
  if (!mm_backing.empty())
    std::vector<uint8_t>().swap(mm_image);
}

bool LBMonoModule::restoreImage() {
  // A member that was never moved out, or is already back, needs no reading, so callers may call
  // this before each use.
  if (mm_backing.empty() || !mm_image.empty())
    return true;
  std::FILE *f = std::fopen(mm_backing.c_str(), "rb");
  bool read = false;
  if (f) {
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // An empty file or a failed ftell (-1) leaves read false and ends in message 3303.
    if (size > 0) {
      mm_image.resize(static_cast<size_t>(size));
      read = std::fread(mm_image.data(), 1, mm_image.size(), f) == mm_image.size();
    }
    std::fclose(f);
  }
  if (!read) {
    // Drops a partly read image, so that it is not taken for a complete one and the next call
    // tries the file again.
    mm_image.clear();
    CMMessage::putMessage(3303, mm_backing.c_str());
  }
  return read;
}
