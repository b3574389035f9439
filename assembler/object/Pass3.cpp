/*
 * Walks the statement records in order and turns them into section bytes, relocations, line rows
 * and listing lines, then writes the object. `pass3` owns the state and publishes it through
 * `g_state`; `prepare_output_sections` has to run first, because it creates the location counters
 * that `chg_loc` looks up. For each record `output_statements` switches section, settles the
 * operands or passes them to the relocation handler, and lets `output_icode` emit. The section's
 * bytes and its location counter are moved by separate calls, so a put must be matched by an
 * `advance_location` of the same size. Debug, note and group sections follow the statements.
 */
#include "Pass3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "AsmContext.h"
#include "DebugInput.h"
#include "Dwarf.h"
#include "IopTables.h"
#include "EncodingView.h"
#include "Listing.h"
#include "Messages.h"
#include "OutputTables.h"
#include "PassControl.h"
#include "Relocation.h"
#include "Sections.h"
#include "SharedServices.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

// Borrowed, not owned: `pass3` points it at a local object and clears it on leaving. While it is
// null, `current_location` gives 0 and `find_location_counter` gives null.
OutputState *g_state = nullptr;

[[noreturn]] void internal(const char *place) {
  put_message_arg(50808, current_source_line(), place);
  abort_assembly(-1);
}

// A range test on token numbers: a token numbered between `Db` and `Ds` counts as data, so
// renumbering changes what `output_icode` emits.
bool is_data_code(uint32_t c) {
  return c >= Tok::Db && c <= Tok::Ds;
}

// The codes whose relocation terms go to the relocation handler.
bool is_code_or_data(uint32_t c) {
  return is_mnemonic_token(static_cast<int>(c)) || (c >= 847 && c <= 856) || c == 875 ||
         (c >= 892 && c <= 899) || (c >= 867 && c <= 874) || c == 859 || c == 827;
}

bool has_relocation_terms(const StatementRecord &r) {
  // Scans the slots up to the capacity, not the operand count. Kind 3 is an expression entry, the
  // one kind that sends a record to the relocation handler.
  for (int i = 0; i < r.slotCapacity; ++i)
    if (r.slots[i].term.kind == 3)
      return true;
  return false;
}

const char *section_name_of(const StatementRecord &r) {
  return r.symbol && r.symbol->name ? r.symbol->name : "";
}

// `.align` takes its fill from `word1`, and only when a second operand was given. Other records
// use the first character of the text in slot 0; a missing or empty text gives 0.
uint8_t fill_byte(const StatementRecord &r) {
  if (r.code() == Tok::Align)
    return r.operandCount >= 2 ? static_cast<uint8_t>(r.word1) : 0;
  SymbolEntry *text = r.slots[0].term.kind == 4 ? r.slots[0].term.record() : nullptr;
  return text && text->name && text->length ? static_cast<uint8_t>(text->name[0]) : 0;
}

// The last line of the main source that pass 1 recorded.
int last_source_line() {
  int line = 0;
  for (StatementRecord *r = intermediate_code().head(); r; r = r->next)
    if (!r->fromInclude && r->line > 0)
      line = r->line;
  return line;
}

// Value of a value record or an expression entry.
uint32_t term_value(const OperandTerm &t) {
  if (t.kind == 2 && t.record())
    return static_cast<uint32_t>(t.record()->value);
  // An expression is its constant plus the first symbol's value minus the second's, modulo 2^32:
  // constant 4, first 0x100 and second 0x40 give 0xC4. Either symbol may be absent.
  if (t.kind == 3 && t.entry()) {
    const ExpressionEntry *e = t.entry();
    uint32_t v = static_cast<uint32_t>(e->value);
    if (e->first)
      v += static_cast<uint32_t>(e->first->value);
    if (e->second)
      v -= static_cast<uint32_t>(e->second->value);
    return v;
  }
  return 0;
}

void binclude(StatementRecord &r) {
  SymbolEntry *path = r.slots[0].term.kind == 4 ? r.slots[0].term.record() : nullptr;
  std::string name = path && path->name ? std::string(path->name, path->length) : "";
  std::FILE *file = std::fopen(name.c_str(), "rb");
  if (!file) {
    as_error().putMessage(50503, current_source_line(), name.c_str());
    abort_assembly(1);
  }
  // Exactly `word0` bytes are wanted, since the record's size is already settled. A file that
  // yields fewer ends the assembly with 50540; bytes beyond that count are not read. The caller
  // advances the location.
  std::vector<uint8_t> bytes(r.word0);
  size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  if (got != bytes.size()) {
    as_error().putMessage(50540, current_source_line(), name.c_str());
    abort_assembly(1);
  }
  put_bytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The line rows and debug entries of a record that started at `start` in the current section.
void add_debug_rows(const StatementRecord &r, uint32_t start, const std::string &file) {
  DwarfGenerator &dwarf = dwarf_generator();
  const DebugInput &input = debug_input();
  // When the input brings its own debug data, rows come from its `.line` records alone, and the
  // rows for assembler source lines below are skipped.
  if (input.present) {
    if (r.code() == Tok::Line) {
      // A `.line` without a file name keeps the row's file.
      SymbolEntry *name = r.slots[0].term.kind == 4 ? r.slots[0].term.record() : nullptr;
      std::string text = name && name->name ? std::string(name->name, name->length) : "";
      dwarf.addRow(start, static_cast<int>(r.word0), text.empty() ? nullptr : &text);
    } else if (r.label && r.label->type() == 2 && record_has_address(r)) {
      dwarf.markFunction(r.label, start);
    }
    return;
  }
  SymbolEntry *symbol;
  if (int kind = debug_entry_of(r, symbol))
    dwarf.addDebugEntry(kind, symbol);
  // A record gets a row if it moved the location or is flagged as a first record, so this must run
  // after the record's bytes are out. Records made by expansion get none.
  bool emitted = current_location() != start;
  if (r.line > 0 && !(r.token & kTokenByExpansion) && (emitted || (r.token & kTokenFirstRecord)))
    dwarf.addRow(start, r.line, &file);
}

} // namespace

OutputState *output_state() {
  return g_state;
}
void set_output_state(OutputState *state) {
  g_state = state;
}

void chg_loc(const char *name) {
  // Uses `find` and not `[]`, so that a name without a counter stops the assembly and does not
  // quietly start a new one at 0.
  auto it = g_state->locations.find(name);
  if (it == g_state->locations.end())
    internal("pass3 chg_loc()");
  g_state->current = &it->second;
}

uint32_t current_location() {
  return g_state && g_state->current ? *g_state->current : 0;
}

void advance_location(uint32_t n) {
  if (g_state && g_state->current)
    *g_state->current += n;
}

uint32_t *find_location_counter(const char *name) {
  if (!g_state)
    return nullptr;
  auto it = g_state->locations.find(name);
  return it == g_state->locations.end() ? nullptr : &it->second;
}

bool record_has_address(const StatementRecord &r) {
  // Needs a symbol or a label. Codes outside 827 to 878 then have an address, and those inside
  // have one unless listed: 829 gives true, 830 false.
  if (!r.symbol && !r.label)
    return false;
  uint32_t c = r.code();
  if (c < 827 || c > 878)
    return true;
  static const uint32_t kNone[] = {827, 828, 830, 831, 835, 836, 857, 858,
                                   860, 861, 862, 863, 864, 876, 878};
  for (uint32_t n : kNone)
    if (c == n)
      return false;
  return true;
}

// A section whose records still name a symbol needs its relocation section before the
// symbol indexes are fixed; encoding makes them as it meets the first one, this makes sure.
void make_relocation_sections() {
  SymbolEntry *section = nullptr;
  for (StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    uint32_t c = r->code();
    if (c == Tok::NewSect || c == Tok::ChSect)
      section = r->symbol;
    // Skips records ahead of the first section switch, and those in sections that were given no
    // output number.
    if (!section || !section->section || !section_number(section->section) || !is_code_or_data(c))
      continue;
    if (has_relocation_terms(*r))
      make_rela_section(section);
  }
}

void prepare_output_sections(bool) {
  // Relocation sections come first, because `compute_local_bases` at the end fixes the symbol
  // indexes and nothing may be added before them afterwards.
  make_relocation_sections();
  if (get_debug_flag())
    make_debug_relocation_sections();
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    if (!section_number(s) || !s->owner)
      continue;
    set_section(s->owner);
    // Each numbered section with an owner starts at location 0. This entry is what later allows
    // `chg_loc` to select the section.
    g_state->locations[s->owner->name] = 0;
  }
  compute_local_bases();
}

void expr_icode(StatementRecord &r) {
  uint32_t c = r.code();
  // The same codes as in `is_code_or_data` except 875, which goes on to the operand test below.
  if (is_mnemonic_token(static_cast<int>(c)) || c == 827 || (c >= 847 && c <= 856) || c == 859 ||
      (c >= 867 && c <= 874) || (c >= 892 && c <= 899)) {
    // Deferred `.db4_resolve` values are encoded again by their handler once encoding exists.
    if (c == Tok::Db4Resolve && (r.token & 0x10000))
      internal("pass3 expr_icode() .db4_resolve");
    return;
  }
  uint32_t v;
  // Slot 0 supplies the value if it holds a value or an expression. If only the second operand
  // does, the value is 0; if neither does, the record is left alone.
  if (r.operand(0).term.kind == 2 || r.operand(0).term.kind == 3)
    v = term_value(r.slots[0].term);
  else if (r.operand(1).term.kind == 2 || r.operand(1).term.kind == 3)
    v = 0;
  else
    return;
  switch (c) {
  case Tok::Set:
    if (r.symbol)
      r.symbol->value = v;
    break;
  case Tok::Type: {
    const AssemblyOptions *options = current_options();
    if (options && !options->db2File.empty())
      break;
    if (r.symbol) {
      // The size is stored in the symbol and also passed to the symbol table, so that both agree.
      r.symbol->size = v;
      update_symbol_table(r.symbol->name, static_cast<uint32_t>(r.symbol->value), v);
    }
    break;
  }
  case 864:
    break;
  default:
    // Directives keep their operand for the passes before (`.line`, `.stack`, ...).
    if (c < 759 || c > 900)
      internal("pass3 expr_icode()");
    break;
  }
}

void output_icode(OutputState &, StatementRecord &r) {
  uint32_t c = r.code();
  uint32_t n = encoding_size(r);
  switch (c) {
  case Tok::Offset: {
    uint32_t loc = current_location();
    // The location can only move forward. From 0x10, `.offset 0x20` puts 16 zero bytes; a smaller
    // target must stop here, because the unsigned difference below would wrap to a huge fill.
    if (r.word0 < loc) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%x", r.word0);
      as_error().putMessageAndStop(50249, text, current_source_line());
    }
    put_fill(0, r.word0 - loc);
    advance_location(r.word0 - loc);
    return;
  }
  case Tok::Align: {
    uint32_t a = r.word0;
    align_current_section(a);
    // Leaves before the modulo below, which would divide by zero.
    if (a == 0)
      return;
    // Must be read before `word1` is overwritten below, since that is where the fill operand sits.
    uint8_t fill = fill_byte(r);
    uint32_t loc = current_location();
    // At location 14 with alignment 8 the remainder is 6, so 2 bytes are added; an aligned
    // location adds none.
    uint32_t pad = loc % a ? a - loc % a : 0;
    // From here the record holds the alignment in `word1` and the padding in `word0`, so it can't
    // be output a second time.
    r.word1 = a;
    r.word0 = pad;
    put_fill(fill, pad);
    advance_location(pad);
    return;
  }
  case Tok::String826: {
    SymbolEntry *text = r.slots[0].term.kind == 4 ? r.slots[0].term.record() : nullptr;
    uint32_t length = r.word0;
    if (text && text->name) {
      // Straight from the text into the section: a packed data record can hold megabytes.
      uint32_t held = std::min<uint32_t>(length, text->length);
      put_bytes(text->name, held);
      // A text shorter than the record is padded with zeros: length 8 with 5 characters held puts
      // 3 zeros.
      put_fill(0, length - held);
    } else if (text && piecewise_text_size(text) == length) {
      // Repeated or large packed bytes are expanded into the section as they are written.
      hand_over_piecewise_text(
          text, [](const char *run, size_t n) { put_bytes(run, static_cast<uint32_t>(n)); });
    }
    advance_location(length);
    return;
  }
  case Tok::Size840:
    put_fill(fill_byte(r), r.word0);
    advance_location(r.word0);
    return;
  case Tok::Ds:
    // With bit 22 set the space is reserved without putting bytes. `put_lcomm` receives the
    // location after the advance, not the record's own size: 0x10 bytes at 0x20 pass 0x30.
    if (r.token & (1u << 22)) {
      advance_location(r.word0);
      put_lcomm(current_location());
    } else {
      put_fill(0, r.word0);
      advance_location(r.word0);
    }
    return;
  case 858:
    if (r.word0) {
      advance_location(r.word0);
      put_lcomm(current_location());
    }
    return;
  case Tok::Include: {
    SymbolEntry *name = r.slots[0].term.kind == 4 ? r.slots[0].term.record() : nullptr;
    if (!name)
      internal(".include");
    push_include(std::string(name->name, name->length));
    return;
  }
  case Tok::IncludeEnd:
    if (r.slots[0].term.kind != 4)
      internal(".include");
    pop_include();
    return;
  case Tok::Binclude:
    binclude(r);
    advance_location(r.word0);
    return;
  default:
    break;
  }
  if (is_data_code(c) || c == 825) {
    if (!n)
      return;
    switch (c) {
    case 825:
    case Tok::Db:
      put_u8(r.word0);
      break;
    case Tok::Dshw:
      // The word is checked as a signed 32-bit value: 0xFFFF8000 is -32768 and passes, 0x8000 is
      // 32768 and is reported. The low half is put either way.
      if (static_cast<int32_t>(r.word0) < -0x8000 || static_cast<int32_t>(r.word0) > 0x7FFF)
        as_error().putMessage(50012, current_source_line());
      put_u16(r.word0);
      break;
    case Tok::Db2:
      put_u16(r.word0);
      break;
    case Tok::Db8:
    case Tok::DoubleDir:
      put_u32(r.word0);
      put_u32(r.word1);
      break;
    default:
      put_u32(r.word0);
      break;
    }
    // `n` comes from `encoding_size`, so it has to equal the number of bytes the switch above puts
    // for this code.
    advance_location(n);
    return;
  }
  if (is_mnemonic_token(static_cast<int>(c))) {
    // An instruction with no size has not been encoded, and skipping it would shift the code
    // behind it.
    if (!n)
      internal("pass3 output_icode()");
    put_instruction_bytes(r.word0, r.word1, n);
    advance_location(n);
    return;
  }
  // Directives, section switches and comment lines emit nothing.
  if (c == 0 || (c >= 759 && c <= 900))
    return;
  internal("pass3 output_icode()");
}

void output_statements(OutputState &out) {
  AssemblySettings &settings = assembly_settings();
  AsmContext *context = get_asm_context();
  reset_listing_lines();
  if (settings.listing)
    write_listing_header();
  bool debug = get_debug_flag() != 0;
  bool gaps = settings.goptimize;
  SectionRecord *section = nullptr;
  DwarfGenerator &dwarf = dwarf_generator();
  std::string rowFile = get_original_source_name();
  if (debug)
    dwarf.startLineProgram();
  for (StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    // Keeps messages on the right source line; a record without a line number leaves the previous
    // one in force.
    if (r->line > 0)
      source_line_number() = r->line;
    uint32_t c = r->code();
    if (c == Tok::NewSect || c == Tok::ChSect) {
      if (r->symbol && r->symbol->section && section_number(r->symbol->section)) {
        // The byte buffer and the location counter are selected separately and must name the same
        // section.
        change_section(section_name_of(*r));
        chg_loc(section_name_of(*r));
        section = r->symbol->section;
        if (debug)
          dwarf.enterSection(section);
      } else {
        out.current = nullptr;
        section = nullptr;
        clear_current_section();
        if (debug)
          dwarf.enterSection(nullptr);
      }
    }
    if (debug && (c == Tok::Include || c == Tok::IncludeEnd) && r->slots[0].term.kind == 4 &&
        r->slots[0].term.record() && r->slots[0].term.record()->name)
      rowFile.assign(r->slots[0].term.record()->name, r->slots[0].term.record()->length);
    // A section that was not numbered has no output: bytes or relocations in it would be lost.
    bool reserves = (c == Tok::String826 || c == Tok::Size840 || c == Tok::Binclude ||
                     (c == Tok::Ds && !(r->token & (1u << 22)))) &&
                    r->word0 != 0;
    if (!out.current && (encoding_size(*r) || is_mnemonic_token(static_cast<int>(c)) || reserves ||
                         (is_code_or_data(c) && has_relocation_terms(*r))))
      internal("pass3 output_icode() section");
    if (!context || !context->apply_switch_directive(static_cast<int>(c))) {
      if (!is_code_or_data(c)) {
        if (r->token & 0x10000)
          internal("pass3 resolve flag");
        expr_icode(*r);
      } else {
        // Runs before `output_icode`, while the location counter still stands at the start of the
        // record.
        if (has_relocation_terms(*r))
          out.handler->emitForTerms(*r);
        else
          expr_icode(*r);
      }
    }
    // Listed before output, because `output_icode` advances the location and rewrites the words of
    // `.align`.
    if (settings.listing)
      write_listing_statement(*r, current_location());
    uint32_t start = current_location();
    // Include records are handled even without a current section, so that each push keeps its
    // matching pop.
    if (out.current || c == Tok::Include || c == Tok::IncludeEnd)
      output_icode(out, *r);
    if (debug && out.current)
      add_debug_rows(*r, start, rowFile);
    if (gaps && section && (section->flags & 4))
      note_gap_statement(section_number(section), start, *r);
  }
  if (settings.listing)
    write_listing_trailer();
  // Written last, when the statements have added their rows, and only if the section has a
  // location counter.
  if (debug && find_location_counter(".debug_line")) {
    change_section(".debug_line");
    chg_loc(".debug_line");
    dwarf.writeDebugLine();
  }
}

void write_group_sections() {
  struct Group {
    SectionRecord *group;
    std::vector<SectionRecord *> members;
  };
  std::vector<Group> groups; // in the order of their first member
  std::unordered_map<const SectionRecord *, size_t> groupIndex;
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    if (!section_number(s) || !s->group)
      continue;
    // `emplace` leaves an existing entry alone, so a group's later members find the index that its
    // first member set.
    auto entry = groupIndex.emplace(s->group, groups.size());
    if (entry.second)
      groups.push_back({s->group, {}});
    groups[entry.first->second].members.push_back(s);
  }
  for (Group &g : groups) {
    if (!section_number(g.group) || !g.group->owner)
      continue;
    const char *name = g.group->owner->name;
    change_section(name);
    chg_loc(name);
    OutputSection *out = get_section(name);
    out->info = get_SymbolIndexByName(g.group->comdatSymbol, 0, 0);
    // An ELF group section holds a flag word, here 1 for COMDAT, then its members' section
    // numbers. A single member 3 with relocation section 7 gives the words 1, 3, 7.
    put_u32(1);
    advance_location(4);
    for (SectionRecord *member : g.members) {
      OutputSection *m = output_section(section_number(member));
      m->flags |= 0x200;
      put_u32(section_number(member));
      advance_location(4);
      // A member's relocation section joins the group too and gets the same ELF group flag
      // (0x200), so that a linker dropping the group drops both.
      if (m->relocationSection) {
        OutputSection *rela = output_section(m->relocationSection);
        rela->flags |= 0x200;
        put_u32(m->relocationSection);
        advance_location(4);
      }
    }
  }
}

void pass3() {
  OutputState state;
  state.handler.reset(new_relocation_handler());
  state.handler->locationSource = &state;
  g_state = &state;
  // Clears the global on return or on an exception. Declared after `state`, it is destroyed first,
  // so `g_state` never points at a dead object.
  struct Release {
    ~Release() { g_state = nullptr; }
  } release;

  DwarfGenerator &dwarf = dwarf_generator();
  const AssemblyOptions *options = current_options();
  bool debug = get_debug_flag() != 0;
  if (debug) {
    dwarf.addressType = state.handler->wordType();
    dwarf.offsetType = state.handler->sectionOffsetType();
    dwarf.dwarf3 = options && options->gdbCompatible;
    initLinePrograms(dwarf.dwarf3);
  }
  prepare_output_sections(dwarf.hasCodeSections());
  output_statements(state);
  if (debug)
    write_debug_sections();

  AsmContext *context = get_asm_context();
  if (context && context->note_maker().writesNote()) {
    const char *note = ".note.corvane";
    SymbolEntry *symbol = lookup(note, 0).symbol();
    if (symbol && symbol->section && section_number(symbol->section))
      context->note_maker().makeNote();
  }
  write_group_sections();

  // Errors reported with `putMessage` let the pass run on, so that one run can show several. They
  // are counted here, and one is enough to drop the object.
  if (as_error().errorCount != 0) {
    as_error().putMessage(51200, last_source_line());
    abort_object_output();
    abort_assembly(1);
  }
  write_object_file(assembly_settings().objectPath);
}

} // namespace LibAsm
