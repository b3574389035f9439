#pragma once
// DWARF for assembler source: the source file tables, the debug entries (labels and
// constants), the line-number program, and the writers of `.debug_info`, `.debug_abbrev`,
// `.debug_line`, `.debug_pubnames`, `.debug_ranges` and `.debug_aranges`. Address words are
// written as 0 with a relocation, so the linker fills them.
#include <cstdint>
#include <string>
#include <vector>

#include "SharedServices.h"

namespace LibAsm {

struct SectionRecord;
struct SymbolEntry;

struct DwarfFileEntry {
  uint32_t directory = 0; // 1-based, 0: the compilation directory
  std::string name;
  std::string fullPath;
  uint32_t modificationTime = 0;
  uint32_t length = 0;
};

// One operation of a line sequence: a special opcode, a standard opcode 1-4 with its operand,
// or an extended opcode (0) with its sub-opcode (1 end-sequence, 2 set-address).
struct LineOperation {
  uint8_t opcode = 0;
  uint8_t extended = 0;
  int32_t operand = 0;
  SymbolEntry *symbol = nullptr;
};

struct LineSequence {
  SectionRecord *section = nullptr;
  uint32_t file = 1;
  uint32_t line = 1;
  uint32_t address = 0;
  std::vector<LineOperation> operations;
};

class DwarfGenerator {
public:
  // Per input file: empty tables; the line-program parameters are set again.
  void reset();

  void addSourceFile(const std::string &path);
  // Kind 1 label, 2 constant symbol.
  void addDebugEntry(int kind, SymbolEntry *symbol);

  // Pass 2, for each section while they are numbered.
  void noteSection(SectionRecord *section, bool used, bool hasSize);

  // The line-number program (pass 3).
  void startLineProgram();
  void enterSection(SectionRecord *section);
  void addRow(uint32_t offset, int line, const std::string *fileName);
  void markFunction(SymbolEntry *symbol, uint32_t offset);
  bool hasCodeSections() const { return !codeSections.empty(); }

  // The writers; each selects its section. Address words use `addressType`, offsets into
  // the debug sections `offsetType`.
  uint32_t writeDebugLine();
  uint32_t writeDebugInfo();
  void writeDebugAbbrev();
  void writeDebugPubnames(uint32_t infoSize);
  void writeDebugAranges();
  void writeDebugRanges();
  bool needsDebugRanges() const;

  uint32_t fileNumber(const std::string &name) const;

  std::vector<std::string> directories;
  std::vector<DwarfFileEntry> files;
  std::vector<SectionRecord *> arangesSections, codeSections, rangesSections;
  bool hasExternalEntries = false;
  bool dwarf3 = false;
  uint32_t addressType = 51, offsetType = 103;

  struct Abbreviation {
    uint32_t tag = 0;
    uint8_t children = 0;
    std::vector<std::pair<uint32_t, uint32_t>> attributes;
  };
  struct DebugEntry {
    int kind = 0;
    SymbolEntry *symbol = nullptr;
  };
  std::vector<Abbreviation> abbreviations;
  std::vector<DebugEntry> entries;
  std::vector<std::pair<std::string, uint32_t>> externalNames;
  std::vector<LineSequence> sequences;
  LineSequence *current = nullptr;
};

DwarfGenerator &dwarf_generator();

struct StatementRecord;
// The debug entry a statement record makes (1 label, 2 constant symbol, 0 none) and its symbol.
int debug_entry_of(const StatementRecord &record, SymbolEntry *&symbol);
// Pass 2, with debug information on: fills the generator's section lists and marks the debug
// sections that will be written.
void mark_debug_sections(bool (*hasSize)(const SymbolEntry *));
// Pass 3: the relocation sections of the debug sections, before the symbol indexes are fixed.
void make_debug_relocation_sections();
// Pass 3 after the statement walk: the line program and the other debug sections.
void write_debug_sections();

// The full path of a source name as the file table keeps it.
std::string dwarf_full_path(const std::string &path);

} // namespace LibAsm
