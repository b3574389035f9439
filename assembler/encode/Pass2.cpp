// The pass-2 driver: section numbers, the walk that encodes every record and runs the
// directives of the symbol walk, and the location sweeps.
#include "Pass2.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AsmContext.h"
#include "AssemblerCore.h"
#include "Dwarf.h"
#include "Expansion.h"
#include "LocationSweeps.h"
#include "Messages.h"
#include "OutputTables.h"
#include "Parser.h"
#include "PassControl.h"
#include "RecordEncoding.h"
#include "Sections.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {
namespace {

std::vector<std::string> g_includeNames;

bool is_data_token(int token) {
  return token >= Tok::Db && token <= Tok::DoubleDir;
}
// Selects the records that `encoding_walk` encodes; all others go to the switch and directive
// handling.
bool encoded_in_walk(int code) {
  return (code >= Tok::FirstMnemonic && code <= Tok::LastMnemonic) || is_data_token(code);
}
int code_of(const StatementRecord &r) {
  return static_cast<int>(r.token & 0xFFFF);
}
bool is_global_or_weak(const SymbolEntry *s) {
  return is_global_binding(s) || is_weak_binding(s);
}
// Pass 1 keeps a section's running size in its symbol's location word.
bool has_size(const SymbolEntry *owner) {
  return owner && (owner->size != 0 || owner->location != 0);
}

void enter_label(SymbolEntry *label) {
  if (label)
    enter_symbol(label, 0);
}

// Fills an ELF32 symbol entry, low byte first: value at byte 4, size at 8, type and binding at 12,
// section index at 14. An index of 0xFFF1 is stored as F1 FF. The name offset in bytes 0 to 3
// stays 0 here and the name is passed beside the entry. Flag bit 0 marks the symbol as entered,
// which other code tests to avoid a second entry.
void put_entry(SymbolEntry *s, uint32_t value, uint32_t shndx, uint32_t list) {
  uint8_t entry[16] = {};
  for (int i = 0; i < 4; ++i) {
    entry[4 + i] = static_cast<uint8_t>(value >> (8 * i));
    entry[8 + i] = static_cast<uint8_t>(s->size >> (8 * i));
  }
  entry[12] = static_cast<uint8_t>(s->attributes >> 16);
  entry[14] = static_cast<uint8_t>(shndx);
  entry[15] = static_cast<uint8_t>(shndx >> 8);
  s->flags |= 1;
  put_symbol(s->name, entry, list);
}

// Valid as an index only after `number_sections`, which turns the used mark into the section
// number; 0 means no section or one that is not written.
uint32_t section_index(const SectionRecord *section) {
  return section ? section->used : 0;
}

// Completes a `Set` statement whose value was left open. Without an operand the record stays
// untouched.
void finish_set(StatementRecord &r, ExpressionEntry *operand) {
  if (!operand)
    return;
  int result = resolve_expression(operand);
  // Only result 1, a plain absolute value, is accepted. Even a label difference that could be
  // computed (result 2) is reported.
  if (result != 1) {
    put_message_at(50249, r.line);
    r.token &= ~kTokenDeferred;
    return;
  }
  r.token &= ~kTokenDeferred;
  r.word0 = static_cast<uint32_t>(operand->value);
  // The value now stands in `word0`, so the slot no longer refers to the expression.
  r.slots[0].term = OperandTerm();
  if (r.symbol) {
    r.symbol->value = static_cast<uint32_t>(operand->value);
    // Replaces the whole attribute word, not just the kind, so any other bits in it are lost.
    r.symbol->attributes = 11;
  }
}

void check_stack(StatementRecord &r, ExpressionEntry *operand) {
  SymbolEntry *s = r.symbol;
  if (!s || s->attributes == 0) {
    put_message_arg(50508, r.line, s && s->name ? s->name : "");
    return;
  }
  // The whole attribute word is compared, so a label with further bits set passes this part. By
  // name, `.L1` is reported but `.?L1` is not.
  if (s->attributes == 3 || (s->name[0] == '.' && s->name[1] != '?'))
    put_message_arg(50250, r.line, s->name);
  if (operand)
    put_message_at(50202, r.line);
}

void new_section(StatementRecord &r) {
  SweepState &sw = sweep_state();
  SymbolEntry *symbol = r.symbol ? r.symbol : r.label;
  if (!symbol) {
    output_message().internalError(50804, r.line);
    return;
  }
  // Sizes from pass 1 are dropped for sections that will be written, because this walk counts them
  // again.
  if (section_index(symbol->section)) {
    symbol->size = 0;
    symbol->padding = 0;
  }
  if (sw.section)
    sw.section->size = sw.location;
  sw.section = symbol;
  SectionRecord *group = symbol->section ? symbol->section->group : nullptr;
  // A section in a written group may bring in the group's signature symbol, which must be entered
  // in the symbol table.
  if (group && section_index(group)) {
    SymbolEntry *signature = group->comdatSymbol;
    if (signature && signature->name && signature->name[0] == '.' && signature->kind() <= 3 &&
        is_local_binding(signature)) {
      // A local signature whose name starts with a dot cannot serve, since `enter_symbol` leaves
      // such names out of the table.
      put_message_at(50249, r.line);
    } else if (signature && !(signature->flags & 1) && signature->kind() == 0) {
      // `setKind` leaves the binding of a global or weak symbol in place; for any other symbol the
      // whole word is set to 3.
      if (is_global_or_weak(signature))
        signature->setKind(3);
      else
        signature->attributes = 3;
      signature->section = group;
      // The signature is entered now, not with the labels of the last sweep.
      int sweep = sw.sweep;
      // With sweep 1 or 2 set, `enter_symbol` would return without entering a label. Sweep 0 lets
      // it through, and the address 0 set next becomes its value. The old number must come back
      // afterwards, as `pass2_expand` uses it to decide on the sweeps.
      sw.sweep = 0;
      sw.currentAddress = 0;
      enter_symbol(signature, 0);
      sw.sweep = sweep;
    }
  }
  sw.location = sw.currentAddress = 0;
}

void change_section(StatementRecord &r) {
  SweepState &sw = sweep_state();
  if (!sw.section) {
    output_message().internalError(50806, r.line);
    return;
  }
  // Saved before the target's size is read, so a change to the section already open goes on at the
  // same address.
  sw.section->size = sw.location;
  SymbolEntry *target = r.symbol ? r.symbol : r.label;
  if (!target) {
    output_message().internalError(50804, r.line);
    return;
  }
  if (!target->section) {
    output_message().internalError(50805, r.line);
    return;
  }
  // The saved size is where the section resumes: left at 0x20, it continues at 0x20.
  sw.location = sw.currentAddress = target->size;
  sw.section = target;
}

// Only operand kinds 2 and 4 are read as a symbol record, whose name is the file name. Null
// otherwise, which the callers report.
const char *file_name_operand(const StatementRecord &r) {
  const OperandTerm &t = r.slots[0].term;
  const SymbolEntry *s = t.kind == 2 || t.kind == 4 ? t.record() : nullptr;
  return s ? s->name : nullptr;
}

} // namespace

// Shared by the encoding walk and the sweeps. `Equ` is accepted here although the walk does not
// select it for encoding; any other directive gives false.
bool encode_by_handler(StatementRecord &r) {
  int code = code_of(r);
  if ((code >= Tok::FirstMnemonic && code <= Tok::LastMnemonic) || is_data_token(code) ||
      code == Tok::Equ)
    return encode_record(r, data_width_code(code));
  return false;
}

// Symbols of type 15 have 20-bit addresses: 0x123456 becomes 0x23456.
uint32_t symbol_address(const SymbolEntry *s) {
  uint32_t v = static_cast<uint32_t>(s->value);
  return s->type() == 15 ? v & 0xFFFFF : v;
}

// Pass 1 counts the statements placed in each section in its used mark; instructions and data
// elements reach here without that count, so they mark their section here.
void mark_sections_with_statements() {
  SectionRecord *current = nullptr;
  for (const StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    int code = code_of(*r);
    if (code == Tok::NewSect || code == Tok::ChSect) {
      const SymbolEntry *symbol = r->symbol ? r->symbol : r->label;
      // A symbol without a section makes this null, and the statements up to the next section
      // change then mark nothing.
      current = symbol ? symbol->section : nullptr;
    } else if (current && ((code >= Tok::FirstMnemonic && code <= Tok::LastMnemonic) ||
                           is_data_token(code))) {
      current->used = 1;
    }
  }
}

// Works in two passes over the section list. The first settles which sections are in use, the
// second replaces each mark with the final number. They cannot be merged: a member marks its
// group, and the group may stand anywhere in the list.
void number_sections() {
  mark_sections_with_statements();
  AsmContext *context = get_asm_context();
  bool notes = context && context->note_maker().writesNote();
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    const char *name = s->owner && s->owner->name ? s->owner->name : "";
    if (s->owner && (s->owner->kind() & 0xFFF) == 820) {
      // Clearing both mark and size keeps the second pass from writing the section on their
      // account.
      if (assembly_settings().noVersionRecord) {
        s->used = 0;
        s->owner->size = 0;
      }
      continue;
    }
    if (std::strcmp(name, "$iop") == 0)
      s->used = 1;
    else if (std::strcmp(name, ".note.corvane") == 0)
      s->used = notes ? 1 : 0;
    // A group is written as soon as one of its members has content.
    if (s->group && (s->used || has_size(s->owner)))
      s->group->used = 1;
  }
  // Has to run before the numbering below, which reads the marks.
  if (get_debug_flag())
    mark_debug_sections(has_size);
  uint32_t number = 0;
  const SectionNames &names = section_names();
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    const char *name = s->owner && s->owner->name ? s->owner->name : "";
    // A section named by STARTOF or SIZEOF is written, and its symbol entered for the
    // relocations, even when nothing was placed in it.
    if (s->used || has_size(s->owner) || names.referenced.count(name)) {
      // Numbers start at 1 because 0 stands for a section that is not written. With a filled
      // section, an empty predefined one and an empty user section, in that order, the numbers are
      // 1, 0 and 2.
      s->used = static_cast<uint16_t>(++number);
      put_section_symbol(s->owner);
    } else if (names.predefined.count(name)) {
      s->used = 0;
    } else {
      s->used = static_cast<uint16_t>(++number); // a user section left empty is still written
    }
  }
  // The last number given is also the count of numbered sections.
  reserve_section_numbers(number);
}

// Sets a symbol's value and section index and writes its entry. A nonzero `index` is used as the
// section index directly, such as 0xFFF1 for an absolute symbol; 0 means the index comes from the
// symbol's section. Global, weak and undefined symbols go to list 0, other symbols placed by their
// section go to the list with that section's number.
void enter_symbol(SymbolEntry *s, uint32_t index) {
  if (!s)
    return;
  SweepState &sw = sweep_state();
  uint32_t binding = s->binding();
  // Symbols with these bindings have their value written whatever their kind.
  bool valueBinding = binding == 4 || binding == 5 || binding == 6 || binding == 12;
  uint32_t shndx = 0, list = 0;
  if (index) {
    // Only a symbol that is neither global nor weak and lies in a section of type 8 is placed by
    // its own section instead of the given index.
    bool keep = is_global_or_weak(s) || !s->section || s->section->type != 8;
    if (keep) {
      shndx = index;
    } else {
      if (!valueBinding)
        s->value = sw.currentAddress;
      shndx = list = section_index(s->section);
    }
  } else if (s->kind() == 0) {
    // An undefined symbol is written with value 0 and section index 0.
    s->value = 0;
  } else {
    // In sweeps 1 and 2 addresses are still upper bounds, and the entry must not be written with
    // them.
    if (s->kind() == 3 && sw.sweep != 0 && sw.sweep != 3)
      return; // a label gets its final address in the last sweep
    s->flags |= 2;
    if (s->kind() <= 3)
      s->value = sw.currentAddress;
    // `resolve_expression` takes two labels that both have 0 here as final.
    s->word11a = 0;
    if (is_global_or_weak(s)) {
      shndx = section_index(s->section);
    } else {
      // Such a local name gets its value above but no entry in the table.
      if (s->name && s->name[0] == '.')
        return;
      shndx = list = section_index(s->section);
    }
  }
  bool labelKind = s->kind() >= 1 && s->kind() <= 3;
  uint32_t value = labelKind || valueBinding ? symbol_address(s) : 0;
  put_entry(s, value, shndx, list);
}

// Folds `first - second + value` as far as the symbols allow and stores the result in the entry.
// Returns 1 for an absolute value, 2 for a label difference computed, 3 for one whose labels are
// not final, 4 for a label plus a constant, and 0 or -1 after a reported error.
int resolve_expression(ExpressionEntry *e) {
  if (!e) {
    put_message_arg(50808, current_source_line(), " : reference of icode not found!!(expand(1))");
    return 0;
  }
  // This includes kind 0, an undefined symbol, so a difference has to test for it separately.
  auto isLabel = [](const SymbolEntry *s) { return s->kind() <= 3; };
  auto isAbsolute = [](const SymbolEntry *s) { return is_value_kind(s->kind()); };
  int line = current_source_line();
  SymbolEntry *a = e->first, *b = e->second;
  if (a && isLabel(a)) {
    if (!b)
      return 4;
    if (isAbsolute(b)) {
      // Clearing `second` along with the subtraction keeps a later call from subtracting it again.
      e->value -= static_cast<int32_t>(b->value);
      e->second = nullptr;
      return 4;
    }
    if (a->kind() == 0 || b->kind() == 0) {
      put_message_at(50209, line);
      return 0;
    }
    // Each section counts its locations from 0, so addresses from two sections have no common base
    // here.
    if (a->section != b->section) {
      put_message_at(50208, line);
      return 0;
    }
    // Both labels are final, or they share the same `word11a` and both were entered.
    bool final = (a->word11a == 0 && b->word11a == 0) ||
                 (a->word11a == b->word11a && (a->flags & 1) && (b->flags & 1));
    // The entry is left unchanged, so a later call can still resolve it.
    if (!final)
      return 3;
    // With labels at 0x120 and 0x100 and a constant of 4 the value becomes 0x24, and no symbol
    // remains.
    e->value += static_cast<int32_t>(a->value) - static_cast<int32_t>(b->value);
    e->first = e->second = nullptr;
    return 2;
  }
  if (a && isAbsolute(a)) {
    // A constant minus a label is not expressible here and has its own result, -1.
    if (b && isLabel(b)) {
      put_message_at(51218, line);
      return -1;
    }
    if (b && !isAbsolute(b)) {
      put_message_arg(50808, line, "reference1 of icode strage(EXPR).(expand(2))");
      return 0;
    }
    e->value += static_cast<int32_t>(a->value) - (b ? static_cast<int32_t>(b->value) : 0);
    e->first = e->second = nullptr;
    return 1;
  }
  if (a) {
    put_message_at(50209, line);
    return 0;
  }
  if (b && isLabel(b)) {
    put_message_at(51218, line);
    return -1;
  }
  if (b && isAbsolute(b)) {
    // No first symbol counts as 0: a constant 10 and a second symbol of value 3 give 7.
    e->value -= static_cast<int32_t>(b->value);
    e->second = nullptr;
    return 1;
  }
  put_message_arg(50808, line,
                  b ? "reference1 of icode strage(EXPR).(expand(3))"
                    : "reference1 of icode strage(EXPR).(expand(4))");
  return 0;
}

void handle_directive_statement(StatementRecord &r, ExpressionEntry *operand, int token) {
  SweepState &sw = sweep_state();
  switch (token) {
  case Tok::Offset:
    // In this and the cases below, the label comes before the location moves, so it names the
    // address in front of the gap or data.
    enter_label(r.label);
    // Moving backwards is reported with the wanted offset in hex, and the location stays where it
    // was.
    if (static_cast<int32_t>(r.word0) < static_cast<int32_t>(sw.location)) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%x", r.word0);
      put_message_arg(50250, r.line, text);
    } else {
      sw.location = r.word0;
    }
    break;
  case Tok::Align:
    enter_label(r.label);
    // Rounds up to the next multiple: location 10 with alignment 4 gives 13 / 4 * 4 = 12. An
    // alignment of 0 is skipped, which also avoids the division by zero.
    if (r.word0)
      sw.location = (sw.location + r.word0 - 1) / r.word0 * r.word0;
    break;
  case Tok::String826:
  case Tok::Size840:
  case Tok::Binclude:
    enter_label(r.label);
    sw.location += r.word0;
    break;
  case Tok::Ds:
    enter_label(r.label);
    if (r.label)
      r.label->padding = 0;
    sw.location += r.word0;
    break;
  case Tok::Set:
    finish_set(r, operand);
    break;
  case Tok::Stack:
    check_stack(r, operand);
    break;
  case Tok::RegMode:
  case 866:
    enter_label(r.label);
    break;
  case Tok::Data:
  case Tok::SData:
    // A label may be placed after its definition (pass 1 checks its section).
    if (r.symbol && r.symbol->kind() > 3)
      put_message_arg(50214, r.line, r.symbol->name);
    break;
  case Tok::EquStatement:
    if (!r.symbol) {
      output_message().internalError(50808, r.line);
      break;
    }
    // 0xFFF1 is the ELF index for absolute symbols. A symbol that is neither global nor weak gets
    // no entry here.
    if (is_global_or_weak(r.symbol))
      enter_symbol(r.symbol, 0xFFF1);
    break;
  case Tok::NewSect:
    new_section(r);
    break;
  case Tok::ChSect:
    change_section(r);
    break;
  case Tok::Include: {
    const char *name = file_name_operand(r);
    if (!name) {
      put_message_arg(50808, r.line, ".include");
      break;
    }
    g_includeNames.push_back(name);
    break;
  }
  case Tok::IncludeEnd: {
    const char *name = file_name_operand(r);
    if (!name) {
      put_message_arg(50808, r.line, ".include");
      break;
    }
    if (!g_includeNames.empty())
      g_includeNames.pop_back();
    break;
  }
  case Tok::Extern:
  case Tok::Public:
    // Pass 1 records these declarations; an external that nothing defines is entered here.
    if (r.symbol && r.symbol->kind() == 0 && !(r.symbol->flags & 1))
      enter_symbol(r.symbol, 0);
    break;
  default:
    // These directives need no work in this walk; any other token reaching this point is an
    // internal error.
    if (token == Tok::Line || (token >= 880 && token <= 885) || (token >= 892 && token <= 899) ||
        (token >= 861 && token <= 864) || token == Tok::File || token == Tok::DblSize)
      break;
    output_message().internalError(50802, r.line);
    break;
  }
}

// Visits each record once: instructions and data are encoded, switch directives applied, the rest
// handled as directives. It starts from clean switches, location and section.
void encoding_walk() {
  AsmContext *context = get_asm_context();
  if (context)
    context->reset_switches();
  SweepState &sw = sweep_state();
  sw.location = sw.currentAddress = 0;
  sw.section = nullptr;
  g_includeNames.clear();
  reset_relocation_trace();
  for (StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    if (r->line > 0)
      source_line_number() = r->line;
    int code = code_of(*r);
    ExpressionEntry operand;
    ExpressionEntry *directiveOperand = nullptr;
    const OperandTerm first = r->operand(0).term;
    // Gives directives one form of operand. A bare symbol is wrapped in the local entry, which
    // lives for this record only; an expression is passed as its own entry, so resolving it
    // changes the record's expression.
    if (first.kind == 2) {
      operand.first = first.record();
      directiveOperand = &operand;
    } else if (first.kind == 3) {
      directiveOperand = first.entry();
    }
    if (encoded_in_walk(code)) {
      // The label of its line (`put_icode`), entered as a record of its own would enter it.
      if (r->label) {
        // The label must get the address before encoding, which moves the location on.
        sw.currentAddress = sw.location;
        enter_symbol(r->label, 0);
      }
      encode_by_handler(*r);
      sw.currentAddress = sw.location;
      if (assembly_settings().relocationTrace && r->line > 0 && r->lineText)
        print_relocation_operands(*r);
      if ((r->token & kTokenSizeByLabel) && (r->token & kTokenFirstRecord)) {
        // Its expansion records are encoded now, in the walk's order, so that sweep 1 can
        // count them without keeping them.
        StatementRecord *statement = r;
        // Stops at a record with its own line, label or first-record mark, or one that is not
        // encoded here; the outer loop handles that one normally.
        while (r->next && (r->next->token & kTokenByExpansion) &&
               !(r->next->token & kTokenFirstRecord) && r->next->line <= 0 && !r->next->label &&
               encoded_in_walk(code_of(*r->next))) {
          r = r->next;
          encode_by_handler(*r);
          sw.currentAddress = sw.location;
        }
        // Folding removes the records `r` has moved over, so `r` must return to the statement
        // before the loop reads its `next`. Without folding, `r` stays on the last expansion
        // record and none is encoded twice.
        if (r != statement && fold_label_sized_expansion(*statement))
          r = statement;
      }
      continue;
    }
    if (context && context->apply_switch_directive(code))
      continue;
    if (code >= 759 && code <= 899)
      handle_directive_statement(*r, directiveOperand, code);
    else if (code != 0)
      output_message().internalError(50802, r->line);
    else if (r->label)
      enter_symbol(r->label, 0);
    // Brings the address up to date, so that a label on the next record sees the location behind
    // this directive.
    sw.currentAddress = sw.location;
  }
  // The other sections were saved when they were left; the last one has no section statement after
  // it.
  if (sw.section)
    sw.section->size = sw.currentAddress;
}

void pass2_expand() {
  reset_sweep_state();
  reset_register_list_state();
  // Comes before the walk, because symbols entered there already carry their section's number.
  number_sections();
  encoding_walk();
  as_error().flushPendingMessages();
  // The sweeps run only if the walk ended without errors.
  stop_on_errors();
  // With sweep 0 the walk has already entered the labels with their addresses, and no sweep is
  // needed.
  if (sweep_state().sweep != 0) {
    assign_locations();
  }
  stop_on_errors();
}

std::string dump_encoded_records() {
  std::string out;
  char line[64];
  for (const StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    int code = code_of(*r);
    // Records that produce no bytes, such as statements turned into empty headers, are left out.
    if (encoded_length(*r) == 0)
      continue;
    // Each line has the location in 8 hex digits, the token code and the bytes. Only the fixed
    // part passes through the buffer; the bytes are appended directly, so their length is not
    // limited by it.
    std::snprintf(line, sizeof line, "%08X %4d ", r->location, code);
    out += line;
    out += encoded_bytes(*r);
    out += "\n";
  }
  return out;
}

} // namespace LibAsm
