/*
 * Builds the section header table of an ELF file record by record, then writes it as 40-byte
 * entries. Each create step adds a name to the shared name table and appends one or more records,
 * and takes its file offsets from the records already there, so the order of the calls is the
 * layout of the file. The section name table has to be the last record, because its size is fixed
 * when it is made. The link from symbol table to string table is set once both records exist.
 */
#include "IO/IOSectionHeader.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBSectionList.h"
#include "OB/OBString.h"

#include <cstdio>
#include <cstring>

namespace {
enum : uint32_t { SHT_PROGBITS = 1, SHT_SYMTAB = 2, SHT_STRTAB = 3, SHT_NOTE = 7, SHT_NOBITS = 8 };
} // namespace

int IOSectionHeaderList::addName(const char *name, uint32_t *index) {
  int64_t at = sh_names.addString(name);
  if (at < 0) {
    CMMessage::putMessage(3320);
    return 0;
  }
  *index = static_cast<uint32_t>(at);
  return 1;
}

// Works in 64 bits so that rounding up near the 32-bit limit does not wrap before checkFileEnd
// sees it. Offset 117 at alignment 4 gives 120 and padding 3. The record's name, type and size
// must be set before the call, since the check reads them.
void IOSectionHeaderList::place(IOSectionHeader &h, uint32_t offset, uint32_t alignment) {
  uint64_t aligned = offset;
  if (alignment > 1)
    aligned = (aligned + alignment - 1) / alignment * alignment;
  h.padding = static_cast<uint32_t>(aligned - offset);
  h.offset = static_cast<uint32_t>(aligned);
  checkFileEnd(h, aligned);
}

// The file's offsets are 32 bits: a record that would end past them cannot be written.
void IOSectionHeaderList::checkFileEnd(const IOSectionHeader &h, uint64_t offset) {
  uint64_t end = offset + (h.type == SHT_NOBITS ? 0 : h.size);
  if (end > 0xFFFFFFFFu)
    CMMessage::putMessage(3103, sh_names.getStringPtr(h.name));
}

// Searches backwards for the last record with a place in the file. Records without one have offset
// 0 and are passed over, so a run of SHT_NOBITS records does not lose the position; `start` counts
// only when no record has a place yet.
uint32_t IOSectionHeaderList::nextOffset(uint32_t start) const {
  for (auto it = sh_records.rbegin(); it != sh_records.rend(); ++it)
    if (it->offset)
      return it->offset + (it->type == SHT_NOBITS ? 0 : it->size);
  return start;
}

// Unlike nextOffset, this looks at the last record alone. After a record with offset 0 and no file
// data it returns 0, so a record with a real offset has to come just before whatever is placed
// from here.
uint32_t IOSectionHeaderList::lastEnd() const {
  if (sh_records.empty())
    return 52;
  const IOSectionHeader &h = sh_records.back();
  return h.offset + (h.type == SHT_NOBITS ? 0 : h.size);
}

int IOSectionHeaderList::createNullSection() {
  IOSectionHeader h;
  if (!addName("", &h.name))
    return 0;
  sh_records.push_back(h);
  return 1;
}

// Rounds offsets as IOProgramHeaderList::create does: with `start` at 52 + 32 x (sections) and
// sdebugMode other than 1, the PROGBITS offsets of both tables agree. The sections must come in
// the same order in both.
int IOSectionHeaderList::createProgramSections(const std::vector<OBSection *> &sections,
                                               uint32_t start, bool absoluteForm,
                                               int sdebugMode) {
  uint32_t running = start;
  for (OBSection *s : sections) {
    checkInterrupt();
    IOSectionHeader h;
    if (!addName(s->getName(), &h.name))
      return 0;
    h.type = s->sb_type;
    h.flags = s->sb_flags;
    h.address = static_cast<uint32_t>(s->sb_address);
    h.size = s->sb_size;
    h.addressAlignment = s->sb_alignment;
    h.sourceSection = s;
    // The type changes but size and address stay, so the record still describes the section while
    // taking no file space and leaving `running` alone.
    if (sdebugMode == 1)
      h.type = SHT_NOBITS;
    if (sdebugMode < 0 && absoluteForm)
      h.flags &= ~0x200u;
    if (h.type == SHT_PROGBITS) {
      place(h, running, h.addressAlignment);
      running = h.offset + h.size;
    }
    sh_records.push_back(h);
  }
  return 1;
}

int IOSectionHeaderList::createSpecialSections(uint32_t start, int mode, bool version,
                                               uint32_t versionSize, bool note,
                                               uint32_t noteSize) {
  struct Kind {
    bool present;
    const char *name;
    uint32_t type, size, alignment;
  } kinds[2] = {{version, ".version", SHT_PROGBITS, versionSize, 1},
                {note, ".note.corvane", SHT_NOTE, noteSize, 4}};
  for (const Kind &k : kinds) {
    if (!k.present)
      continue;
    IOSectionHeader h;
    if (!addName(k.name, &h.name))
      return 0;
    h.type = mode == 1 ? SHT_NOBITS : k.type;
    h.size = k.size;
    h.addressAlignment = k.alignment;
    if (mode != 1)
      place(h, nextOffset(start), k.alignment);
    // Appended inside the loop so that nextOffset places the note after the version data.
    sh_records.push_back(h);
  }
  return 1;
}

// A 32-bit ELF symbol takes 16 bytes, so 10 symbols make 160. ELF expects the info word to be the
// index of the first symbol that is not local, which equals `locals` when it counts the null
// symbol and the locals come first.
int IOSectionHeaderList::createSymbolSection(uint32_t start, uint32_t count, uint32_t locals) {
  IOSectionHeader h;
  if (!addName(".symtab", &h.name))
    return 0;
  h.type = SHT_SYMTAB;
  h.size = 16 * count;
  h.info = locals;
  h.addressAlignment = 4;
  h.entrySize = 16;
  place(h, nextOffset(start), 4);
  sh_records.push_back(h);
  return 1;
}

int IOSectionHeaderList::createDebugSections(const OBSectionList &debug, int sdebugMode) {
  for (CMPosition p = debug.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *s = OBSectionList::at(p);
    // Empty debug sections get no record, so findBySourceSection returns null for them.
    if (!s->sb_size)
      continue;
    IOSectionHeader h;
    if (!addName(s->getName(), &h.name))
      return 0;
    h.type = sdebugMode == 0 ? SHT_NOBITS : s->sb_type;
    h.flags = s->sb_flags;
    h.address = static_cast<uint32_t>(s->sb_address);
    h.size = s->sb_size;
    h.addressAlignment = s->sb_alignment;
    h.sourceSection = s;
    if (h.type != SHT_NOBITS)
      place(h, lastEnd(), s->sb_alignment);
    sh_records.push_back(h);
  }
  return 1;
}

int IOSectionHeaderList::createStringSection(uint32_t size, bool afterSymbolTable) {
  IOSectionHeader h;
  if (!addName(".strtab", &h.name))
    return 0;
  h.type = SHT_STRTAB;
  h.size = size;
  h.addressAlignment = 1;
  // Debug records made with sdebugMode 0 have offset 0, and lastEnd would return 0 after them. The
  // end of the symbol table is then the right place.
  const IOSectionHeader *symtab = afterSymbolTable ? findByName(".symtab") : nullptr;
  uint64_t offset = symtab ? uint64_t(symtab->offset) + symtab->size : lastEnd();
  checkFileEnd(h, offset);
  h.offset = static_cast<uint32_t>(offset);
  sh_records.push_back(h);
  return 1;
}

int IOSectionHeaderList::createSectionNameTable() {
  IOSectionHeader h;
  if (!addName(".shstrtab", &h.name))
    return 0;
  h.type = SHT_STRTAB;
  // Read after addName so that the size includes ".shstrtab" itself; a name added later would not
  // be counted.
  h.size = sh_names.getSize();
  h.addressAlignment = 1;
  h.offset = lastEnd();
  // The section header table follows at the next multiple of 4.
  checkFileEnd(h, uint64_t(h.offset) + 3 + 40ull * (sh_records.size() + 1));
  sh_records.push_back(h);
  return 1;
}

// ELF ties a symbol table to its strings through the link word, which holds a section index.
int IOSectionHeaderList::editLinkInfo() {
  int symtab = findSectionIndex(".symtab");
  int strtab = findSectionIndex(".strtab");
  if (symtab < 0 || strtab < 0)
    CM_INTERNAL_ERROR(5530, "section header not found", "editLinkInfo()");
  sh_records[static_cast<size_t>(symtab)].link = static_cast<uint32_t>(strtab);
  return 1;
}

// Returns the first match, so of several records with one name the earliest is found.
int IOSectionHeaderList::findSectionIndex(const char *name) const {
  for (size_t i = 0; i < sh_records.size(); ++i)
    if (std::strcmp(sh_names.getStringPtr(sh_records[i].name), name) == 0)
      return static_cast<int>(i);
  return -1;
}

// Matching by pointer tells sections of the same name apart; the name is only the fallback for a
// section that no record came from.
int IOSectionHeaderList::findSourceSectionIndex(const OBSection *section) const {
  for (size_t i = 0; i < sh_records.size(); ++i)
    if (sh_records[i].sourceSection == section)
      return static_cast<int>(i);
  return findSectionIndex(section->getName());
}

const IOSectionHeader *IOSectionHeaderList::findByName(const char *name) const {
  int i = findSectionIndex(name);
  return i < 0 ? nullptr : &sh_records[static_cast<size_t>(i)];
}

const IOSectionHeader *IOSectionHeaderList::findBySourceSection(const OBSection *section) const {
  // Records such as .symtab are made without a source section, so a null argument must not reach
  // the comparison.
  if (!section)
    return nullptr;
  for (const IOSectionHeader &h : sh_records)
    if (h.sourceSection == section)
      return &h;
  return nullptr;
}

int IOSectionHeaderList::write(IOOutputTarget &target, int order, uint32_t padding) const {
  if (sh_records.empty())
    return 1;
  // Limits `padding` to 8 bytes; aligning the table to 4 needs at most 3.
  static const uint8_t zeros[8] = {};
  if (padding && !target.write(zeros, padding))
    return 0;
  for (const IOSectionHeader &h : sh_records) {
    checkInterrupt();
    uint8_t b[40];
    const uint32_t words[10] = {h.name,   h.type, h.flags, h.address,          h.offset,
                                h.size,   h.link, h.info,  h.addressAlignment, h.entrySize};
    for (int i = 0; i < 10; ++i)
      cm_set4(b + 4 * i, words[i], order);
    if (!target.write(b, sizeof b))
      return 0;
  }
  return 1;
}

void IOSectionHeaderList::dump() const {
  std::printf("\n  Section Header List\n");
  uint32_t count = 0, total = 0;
  for (const IOSectionHeader &h : sh_records) {
    total += h.padding;
    std::printf("\n  [  Count = %#8x]\n", ++count);
    std::printf("    name = %#x : (%s)\n", h.name,
                h.name ? sh_names.getStringPtr(h.name) : "(NULL)");
    std::printf("    type = %#x flags = %#x address = %#x offset = %#x size = %#x\n", h.type,
                h.flags, h.address, h.offset, h.size);
    std::printf("    link = %#x info = %#x align = %#x entsize = %#x padding = %#x total = %#x\n",
                h.link, h.info, h.addressAlignment, h.entrySize, h.padding, total);
  }
}
