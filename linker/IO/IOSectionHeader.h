// The section header records of one output ELF file, in the order of their data in the
// file; each record knows its file offset and the zero padding in front of its data.
#pragma once

#include <cstdint>
#include <vector>

class IOOutputTarget;
class OBSection;
class OBSectionList;
class OBString;

struct IOSectionHeader {
  uint32_t name = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  uint32_t address = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t link = 0;
  uint32_t info = 0;
  uint32_t addressAlignment = 0;
  uint32_t entrySize = 0;
  uint32_t padding = 0;
  const OBSection *sourceSection = nullptr;
};

class IOSectionHeaderList {
public:
  explicit IOSectionHeaderList(OBString &names) : sh_names(names) {}

  void clear() { sh_records.clear(); }
  int createNullSection();
  // The placed sections from start: in the sdebug debug file (mode 1) as NOBITS records.
  int createProgramSections(const std::vector<OBSection *> &sections, uint32_t start,
                            bool absoluteForm, int sdebugMode);
  // ".version" and ".note.corvane" when present; mode 1 makes them NOBITS.
  int createSpecialSections(uint32_t start, int mode, bool version, uint32_t versionSize,
                            bool note, uint32_t noteSize);
  int createSymbolSection(uint32_t start, uint32_t count, uint32_t locals);
  // The debug sections with a size; in the sdebug absolute file (mode 0) as NOBITS records.
  int createDebugSections(const OBSectionList &debug, int sdebugMode);
  // ".strtab" after the last record, or after ".symtab" (sdebug absolute file).
  int createStringSection(uint32_t size, bool afterSymbolTable);
  int createSectionNameTable();
  int editLinkInfo();

  // Index of the first record of that name, -1 when none.
  int findSectionIndex(const char *name) const;
  const IOSectionHeader *findBySourceSection(const OBSection *section) const;
  // Index of the record made from the section, else of the first of its name; -1 when none.
  int findSourceSectionIndex(const OBSection *section) const;
  const IOSectionHeader *findByName(const char *name) const;
  // The offset after the last record that has file data, else start.
  uint32_t nextOffset(uint32_t start) const;
  uint32_t lastEnd() const;
  // Padding, then ten words per record.
  int write(IOOutputTarget &target, int order, uint32_t padding) const;
  uint32_t getCount() const { return static_cast<uint32_t>(sh_records.size()); }
  const std::vector<IOSectionHeader> &records() const { return sh_records; }
  std::vector<IOSectionHeader> &records() { return sh_records; }
  const OBString &names() const { return sh_names; }
  void dump() const;
  // F0563103 when the record at that offset would end past the 32-bit file offsets.
  void checkFileEnd(const IOSectionHeader &h, uint64_t offset);

private:
  // Appends the name to the name table; 0 after message 3320.
  int addName(const char *name, uint32_t *index);
  // Sets the record's offset and padding: the offset rounded up to the alignment. F0563103
  // when the record would end past the 32-bit offsets of the file.
  void place(IOSectionHeader &h, uint32_t offset, uint32_t alignment);

  OBString &sh_names;
  std::vector<IOSectionHeader> sh_records;
};
