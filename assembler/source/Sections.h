#pragma once
// Sections as pass 1 knows them: the section records, the list of a file's sections, the
// predefined sections, `.org`, `.vseg` and the switching between sections.
#include <cstdint>
#include <set>
#include <string>

#include "SymbolTable.h"

namespace LibAsm {

struct SectionRecord {
  uint16_t used = 0;
  uint32_t flags = 0; // ELF flags; bit 31 placed by .org
  uint32_t type = 0;  // ELF type
  uint32_t origin = 0;
  uint32_t alignment = 0;
  uint32_t alignedTo = 1; // least common multiple of the section's `.align` values
  uint8_t attributesFixed = 0;
  SectionRecord *group = nullptr;
  SymbolEntry *owner = nullptr;
  SymbolEntry *comdatSymbol = nullptr; // group sections
  SectionRecord *next = nullptr;
};

// The section table of the context: names by role.
struct SectionNames {
  std::set<std::string> predefined;
  std::set<std::string> object; // sections of the object
  std::set<std::string> debug;
  std::set<std::string> referenced; // named under STARTOF/SIZEOF
};
SectionNames &section_names();

SectionRecord *new_section_record(SymbolEntry *owner);
SectionRecord *first_section_record();
// A record outside the section list (the placement marks of `$data`/`$sdata`).
SectionRecord *new_detached_section_record();
void reset_section_state();

SymbolEntry *current_section();
SymbolEntry *previous_section();
// Makes `section` current; records NEWSECT or CHSECT in the pass-1 statement record.
void switch_section(SymbolEntry *section, bool isNew);

SymbolEntry *def_section(const char *name, uint16_t kind, uint32_t flags, uint32_t type, bool emit);
void def_sections_qk500();
void def_debug_sections();
void open_default_section();

bool org_forbidden();
int do_org(int token);
int do_vseg(int token, SymbolEntry *name);
int chk_def_name_cseg(SymbolEntry *name);
int chk_def_name_dseg(SymbolEntry *name);
// STARTOF/SIZEOF of an undefined name declares a data section of that name.
void declare_data_section(SymbolEntry *symbol);

// `.section`, `.cseg`, `.dseg`: 255 when refused, else the record count.
int section_statement(int token, SymbolEntry *label);

// The `.org` state of the file.
struct OrgState {
  uint32_t origin = 0;
  uint32_t counter = 0;
  std::string placedName = "UNDEF";
  std::string baseName;
};
OrgState &org_state();

} // namespace LibAsm
