/*
 * Keeps the section state of the assembly: the records, the current and previous section, the name
 * sets and the `.org` state. Start-up enters the predefined sections and then opens the default
 * one; after that each statement changes section through switch_section, which also fills in the
 * statement record. A symbol points to its record, and the records are owned here and chained in
 * creation order. The state is global, so reset_section_state has to drop records and lookup index
 * together.
 */
#include "Sections.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "AsmContext.h"
#include "Messages.h"
#include "Options.h"
#include "Parser.h"
#include "Pass1.h"
#include "PassControl.h"
#include "SectionTables.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

// Owns the records in creation order. Each is allocated separately, so pointers to a record stay
// valid while the vector grows.
std::vector<std::unique_ptr<SectionRecord>> g_records;
// Records owned here are outside the `next` chain, so a walk from first_section_record does not
// meet them.
std::vector<std::unique_ptr<SectionRecord>> g_detached;
std::unordered_map<const SymbolEntry *, SectionRecord *> g_recordByOwner; // first record per owner
SymbolEntry *g_current = nullptr;
SymbolEntry *g_previous = nullptr;
SectionNames g_names;
OrgState g_org;

// Missing options count as the option being off, here and in the two functions below.
bool pic() {
  return current_options() && current_options()->pic;
}
bool pirod() {
  return current_options() && current_options()->pirod;
}
bool pid() {
  return current_options() && current_options()->pid;
}

} // namespace

SectionNames &section_names() {
  return g_names;
}
OrgState &org_state() {
  return g_org;
}

// Asking again for the same owner returns its first record, which lets callers use this without
// checking. A null owner has no such identity and gets a new record each time.
SectionRecord *new_section_record(SymbolEntry *owner) {
  if (owner) {
    auto it = g_recordByOwner.find(owner);
    if (it != g_recordByOwner.end())
      return it->second;
  }
  g_records.emplace_back(new SectionRecord());
  SectionRecord *record = g_records.back().get();
  record->owner = owner;
  if (owner)
    g_recordByOwner.emplace(owner, record);
  // The new record is already the last element, so its predecessor is at size - 2; the first
  // record has none.
  if (g_records.size() > 1)
    g_records[g_records.size() - 2]->next = record;
  return record;
}

SectionRecord *new_detached_section_record() {
  g_detached.emplace_back(new SectionRecord());
  return g_detached.back().get();
}

SectionRecord *first_section_record() {
  return g_records.empty() ? nullptr : g_records.front().get();
}

// All record pointers handed out before become invalid here, including those stored in symbols.
void reset_section_state() {
  g_records.clear();
  g_recordByOwner.clear();
  g_detached.clear();
  g_current = g_previous = nullptr;
  g_names = SectionNames();
}

SymbolEntry *current_section() {
  return g_current;
}
SymbolEntry *previous_section() {
  return g_previous;
}

// On the very first switch there is no current section, so the section becomes its own previous
// one. The change is only noted in the statement record; nothing is written to the intermediate
// code here.
void switch_section(SymbolEntry *section, bool isNew) {
  g_previous = g_current ? g_current : section;
  g_current = section;
  StatementRecord &r = stmt_record();
  r.setCode(isNew ? Tok::NewSect : Tok::ChSect);
  r.symbol = section;
}

SymbolEntry *def_section(const char *name, uint16_t kind, uint32_t flags, uint32_t type,
                         bool emit) {
  SymbolLink link = lookup(name, static_cast<uint32_t>(std::strlen(name)));
  SymbolEntry *symbol = link.symbol();
  if (!symbol) {
    put_message_arg(50808, 0, name);
    return nullptr;
  }
  // The 0x1000 flag stays clear, unlike for sections opened by a statement, so the low bits hold
  // the bare kind.
  symbol->attributes = kind | 0x30000u;
  SectionRecord *record = new_section_record(symbol);
  record->flags = flags;
  record->type = type;
  symbol->section = record;
  g_names.predefined.insert(name);
  // Without `emit` the section has a symbol and a record but no NewSect statement, and it is
  // missing from the object names. The debug sections are entered this way.
  if (emit) {
    g_names.object.insert(name);
    clear_stmt_records();
    StatementRecord &r = stmt_record();
    r.setCode(Tok::NewSect);
    r.symbol = symbol;
    put_icode(1);
  }
  return symbol;
}

void def_sections_qk500() {
  for (int i = 0; i < 40; ++i) {
    // The debug sections go in before row 6, so the record chain reads `$iop` to `.bss`, the nine
    // debug sections, then `.const` and the rest.
    if (i == predefinedSectionsBeforeDebug)
      def_debug_sections();
    const PredefinedSectionRow &row = predefinedSections[i];
    def_section(row.name, row.kind, row.flags, row.type, true);
  }
}

void def_debug_sections() {
  for (const PredefinedSectionRow &row : debugSections) {
    def_section(row.name, row.kind, row.flags, row.type, false);
    g_names.debug.insert(row.name);
  }
}

void open_default_section() {
  def_section(versionSection.name, versionSection.kind, versionSection.flags, versionSection.type,
              true);
  SymbolEntry *section = lookup(pic() ? ".pctext" : ".text", 0).symbol();
  // Both pointers are set directly instead of through switch_section, so the section that was
  // current before cannot show up as the previous one.
  g_current = g_previous = section;
  clear_stmt_records();
  StatementRecord &r = stmt_record();
  r.setCode(Tok::ChSect);
  r.symbol = section;
  put_icode(1);
}

// Needs a current section. `.org` is refused after an ALIGN attribute and for kinds that the
// active options rule out. Example: with pid on, `.data` has kind 789, inside 766-790, and is
// refused. Kinds 763-765 are in none of the ranges, so only an alignment blocks them.
bool org_forbidden() {
  SymbolEntry *section = g_current;
  if (section->section && section->section->alignment)
    return true;
  uint32_t kind = section->kind() & ~0x1000u & 0xFFFF;
  if ((kind == 759 || kind == 791) && pic())
    return true;
  if (((kind >= 760 && kind <= 762) || (kind >= 792 && kind <= 794)) && pirod())
    return true;
  if (((kind >= 766 && kind <= 790) || kind == 795 || kind == 796) && pid())
    return true;
  return false;
}

int do_org(int token) {
  if (org_forbidden()) {
    put_message_text(51207, ".org");
    return kStatementFailed;
  }
  OperandTerm term = evaluateOperandExpression(token);
  if (term.kind == 0)
    return kStatementFailed;
  int64_t value;
  if (!absolute_value(term, value)) {
    // A term of kind 2 or 3 is an expression whose value is not absolute; anything else is
    // reported as wrong syntax.
    put_message(term.kind == 2 || term.kind == 3 ? 50202 : 50249);
    return kStatementFailed;
  }
  SymbolEntry *old = g_current;
  if (!old->name || !old->name[0]) {
    put_message_arg(50808, current_source_line(), "Unknown Section Name.");
    return kStatementFailed;
  }
  // A current section that `.org` itself made has kind text `AT`, and its base name is used again.
  // In `.text`, `.org 0x100` opens `.text.AT100`; a following `.org 0x200` opens `.text.AT200`,
  // not `.text.AT100.AT200`.
  bool placed = (old->kind() & 0x1000) && section_kind_text(old) &&
                std::strcmp(section_kind_text(old), "AT") == 0;
  std::string base = placed ? g_org.baseName : std::string(old->name);
  // The address is cut to 32 bits, so the suffix needs at most 3 + 8 characters and the
  // terminator, 12 of the 16 bytes.
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".AT%X", static_cast<uint32_t>(value));
  std::string name = base + suffix;
  ++g_org.counter;
  g_org.baseName = base;
  g_org.placedName = name;
  g_org.origin = static_cast<uint32_t>(value);
  SymbolLink link = lookup(name.c_str(), static_cast<uint32_t>(name.size()));
  if (link.tag == 1) {
    put_message_text(50245, name.c_str());
    return kStatementFailed;
  }
  SymbolEntry *section = link.symbol();
  // Repeating an address gives the same name, so the existing section is continued, provided the
  // symbol really is a section.
  bool isNew = section->kind() == 0 && !section->section;
  if (!isNew && !is_section_kind(section->kind())) {
    put_message_arg(50808, current_source_line(), name.c_str());
    return kStatementFailed;
  }
  set_section_kind_text(section, "AT");
  SectionRecord *record = new_section_record(section);
  section->section = record;
  if (isNew)
    g_names.object.insert(name);
  record->origin = static_cast<uint32_t>(value);
  record->used = 1;
  // The placed section takes over the kind of the old one and adds the 0x1000 flag. org_forbidden
  // masks that flag, so a further `.org` is judged by the original kind.
  section->attributes = (old->attributes & 0xFFFF0000u) | (old->kind() & 0xFFF) | 0x1000u;
  record->flags = old->section->flags | 0x80000000u;
  record->type = old->section->type;
  switch_section(section, isNew);
  return record_count();
}

int do_vseg(int token, SymbolEntry *name) {
  TokenContainer &terms = token_container();
  OperandTerm word = terms.next(1);
  // The word after the directive is optional. When present it has to be `comment` in any letter
  // case; otherwise the term is given back.
  if (word.kind == 4 || (word.kind == 2 && !is_statement_end_term(word))) {
    const char *text = word.record()->name;
    if (!text || strcasecmp(text, "comment") != 0)
      put_message(50504);
  } else {
    terms.pushBack();
  }
  if (!name) {
    put_message(50249);
    return kStatementFailed;
  }
  if (is_reserved_word_kind(name->kind())) {
    put_message_text(50220, name->name);
    return kStatementFailed;
  }
  if (check_redefinition(name, AllowSectionName | AllowSectionKind) == 2)
    return kStatementFailed;
  if (name->kind() == 0 && !name->section) {
    // 0x30334 holds kind 0x334, which is 820, in its low bits.
    name->attributes = 0x30334;
    SectionRecord *record = new_section_record(name);
    record->flags = 0;
    record->type = 1;
    name->section = record;
    g_names.object.insert(name->name);
    switch_section(name, true);
    stmt_record().label = nullptr;
    return 1;
  }
  SectionRecord *record = name->section;
  if (!record || record->flags != 0 || (record->type != 1 && record->type != 3))
    put_message(50504);
  // Naming the section that is already open yields an empty statement. Switching anyway would
  // overwrite the previous section with the current one.
  if (g_current == name) {
    stmt_record().setCode(kCodeNothing);
    return 1;
  }
  switch_section(name, false);
  return 1;
}

namespace {
// Returns 1 after printing one message, 0 when the name may be used. The tests go from specific to
// general, so a label or macro name gets its own message before the reserved-word test.
int check_segment_name(SymbolEntry *name, uint32_t otherA, uint32_t otherB) {
  if (!name) {
    put_message(50249);
    return 1;
  }
  uint32_t kind = name->kind();
  if (kind >= 1 && kind <= 3) {
    put_message_text(50212, "label name");
    return 1;
  }
  if (kind == otherA || kind == otherB) {
    put_message_text(50212, "section name");
    return 1;
  }
  if (kind == Tok::MacroName) {
    put_message_text(50212, "macro name");
    return 1;
  }
  if (is_weak_binding(name)) {
    put_message_text(50212, ".weak");
    return 1;
  }
  if (is_reserved_word_kind(kind)) {
    put_message_text(50220, name->name);
    return 1;
  }
  return 0;
}
} // namespace

// The code and data checks differ only in the first refused kind, 844 here and 843 for data; 846
// is refused by both.
int chk_def_name_cseg(SymbolEntry *name) {
  return check_segment_name(name, 844, 846);
}
int chk_def_name_dseg(SymbolEntry *name) {
  return check_segment_name(name, 843, 846);
}

// Makes the symbol a `data` section without switching to it or touching the statement record. Kind
// 789, flags 3 and type 1 repeat the `data` row of sectionKindTable and must change with it.
void declare_data_section(SymbolEntry *symbol) {
  symbol->attributes = 0x31000u | 789u;
  set_section_kind_text(symbol, "data");
  SectionRecord *record = new_section_record(symbol);
  record->flags = 3;
  record->type = 1;
  symbol->section = record;
  g_names.object.insert(symbol->name);
}

} // namespace LibAsm
