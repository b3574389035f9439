// Declaration and reference recording of variables: the set and used marks that the
// end-of-scope checks read, and the used-before-set remark.
#include "symbol_ref.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "access_check.h"
#include "error.h"
#include "fe_options.h"
#include "il.h"
#include "ide_info.h"
#include "il_to_str.h"
#include "lexical.h"
#include "misra.h"
#include "misra_essential.h"
#include "scope_stk.h"
#include "stubs.h"
#include "srcpos.h"
#include "statements.h"
#include "il_alloc.h"
#include "types.h"

namespace {

// Address-taken and erroneous references pass both this mask and the set mask, since the variable
// may then be read or stored in ways not seen here. A plain store carries none of these bits and
// leaves the variable unread.
a_boolean counts_as_read(unsigned flags) {
  return (flags & (RFL_READ | RFL_ADDRESS_TAKEN | RFL_ERRONEOUS | RFL_READ_AND_MODIFIED)) != 0;
}

a_boolean counts_as_set(unsigned flags) {
  return (flags & (RFL_MODIFIED | RFL_ADDRESS_TAKEN | RFL_ERRONEOUS | RFL_READ_AND_MODIFIED)) != 0;
}

// A read of the local variable of symbol s before any store into it.
void check_use_before_set(a_symbol *s, const a_source_position *position) {
  a_boolean suppressed = false;
  int routine_index = -1;
  // Walks outward from the current declaration scope and stops at the scope that declares the
  // variable, at the enclosing routine or at a loop body, whichever comes first.
  for (int i = decl_scope_index; i > 0; --i) {
    a_scope_stack_entry *e = scope_entry(i);
    if (e->kind == ssk_routine) {
      // If the routine entry is not the variable's own scope, routine_index stays -1 and the label
      // test after the loop is skipped.
      if (e->number == s->scope_number)
        routine_index = i;
      break;
    }
    // This test has to precede the loop-body test: a variable declared in the loop-body scope
    // itself is new on each pass, so a store further down cannot excuse the read.
    if (e->number == s->scope_number) {
      routine_index = routine_scope_index;
      break;
    }
    // A loop body may run again after a store made further down.
    if (e->flags1 & SF1E_LOOP_BODY) {
      suppressed = true;
      break;
    }
  }
  // The range check guards the scope_entry call. With a statement_word of 12 and a declaration
  // numbered 9 the remark is dropped; with 9 or less it stays.
  if (!suppressed && routine_index > 0 && routine_index <= scope_stk_top &&
      scope_entry(routine_index)->statement_word > s->decl_seq_number)
    suppressed = true;   // a label after the declaration may be reached from below
  // The suppression worked out above governs only remark 549; both rule reports are made either
  // way.
  report_misra2004_rule_at_pos(9, 1, position);
  report_misra2012_rule_at_pos(9, 1, position);
  if (!suppressed)
    diag_at_pos_with_sym(es_remark, 549, position, s);
}

// The order of the tests decides the letter: declaration bits win over reference bits, and read
// plus modified must be tested before either alone, or "x += 1" would come out as U instead of C.
char xref_letter(unsigned flags) {
  if (flags & RFL_DECLARATION)
    return (flags & RFL_DEFINITION) ? 'D' : 'd';
  if (!(flags & RFL_REFERENCE))
    internal_error("write_xref_entry: bad reference kind");
  if ((flags & RFL_READ) && (flags & RFL_MODIFIED))
    return 'C';
  if (flags & RFL_READ)
    return 'U';
  if (flags & RFL_MODIFIED)
    return 'M';
  if (flags & RFL_ADDRESS_TAKEN)
    return 'A';
  if (flags & RFL_ERRONEOUS)
    return 'E';
  return 'R';
}

// A field of the tab-separated line: tabs and line ends in it (a file name may hold them)
// would split the record, so they become blanks.
std::string xref_field(const char *text) {
  // A null text becomes an empty field, so the number of columns in the line stays the same.
  std::string field = text != nullptr ? text : "";
  for (char &c : field)
    if (c == '\t' || c == '\n' || c == '\r')
      c = ' ';
  return field;
}

a_boolean on_variable_list(const a_misra_variable_list *list, a_variable_ptr v) {
  for (; list != nullptr; list = list->next)
    if (list->variable == v)
      return true;
  return false;
}

// Keeps each variable at most once and puts new entries in front; the code here only tests
// membership, so the order carries no meaning. Entries live in the file-scope region and are not
// freed one by one.
void add_to_variable_list(a_misra_variable_list **list, a_variable_ptr v) {
  if (on_variable_list(*list, v))
    return;
  auto *entry = static_cast<a_misra_variable_list *>(
      alloc_in_region(file_scope_region_number, sizeof(a_misra_variable_list)));
  entry->variable = v;
  entry->next = *list;
  *list = entry;
}

a_boolean is_array_or_class_type(a_type_ptr type, a_boolean class_too) {
  // Typedefs are skipped first, so a typedef of an array counts as an array. A null type answers
  // false.
  a_type_ptr plain = type != nullptr ? f_skip_typerefs(type) : nullptr;
  if (plain == nullptr)
    return false;
  return plain->kind == tk_array ||
         (class_too && (plain->kind == tk_struct || plain->kind == tk_union || plain->kind == tk_class));
}

} // namespace

void track_misra_for_loops(a_variable_ptr v, unsigned flags) {
  if (!misra2012_checking || v == nullptr || !statement_parser_active())
    return;
  // Goes through the whole statement stack, not just the innermost loop, because a store inside an
  // inner loop is also part of the body of each loop around it.
  for (int depth = stmt_stack_depth(); depth > 0; --depth) {
    a_stmt_stack_entry *e = stmt_stack_entry_at(depth);
    // MLF_NOT_WELL_FORMED is final: once it is set, nothing more is collected for that loop.
    if (e == nullptr || e->kind != sek_for || e->misra_loop_phase == 0 ||
        (e->misra_loop_flags & MLF_NOT_WELL_FORMED))
      continue;
    a_boolean modified = (flags & RFL_MODIFIED) != 0;
    switch (e->misra_loop_phase) {
    // The phases build on each other. For "for (i = 0; i < n; ++i)", phase 1 lists i as set, phase
    // 2 lists i and n as read, and phase 3 can then accept i as the loop counter.
    case 1:
      if ((modified || (flags & RFL_DEFINITION)) && !is_array_or_class_type(v->type, true))
        add_to_variable_list(&e->misra_set_in_init, v);
      break;
    case 2:
      // A store in the condition disqualifies the loop at once; otherwise the read is kept for the
      // tests of phases 3 and 4.
      if (modified)
        e->misra_loop_flags |= MLF_NOT_WELL_FORMED;
      else if ((flags & RFL_READ) && !is_array_or_class_type(v->type, false))
        add_to_variable_list(&e->misra_read_in_condition, v);
      break;
    case 3:
      if (modified) {
        // The counter must be a scalar that the condition reads and the init sets, unless the init
        // is empty. A second modification in the increment disqualifies the loop even if it is the
        // same variable, because the counter is already filled in.
        if (is_array_or_class_type(v->type, true) || e->misra_loop_counter != nullptr ||
            (!(e->misra_loop_flags & MLF_INIT_EMPTY) && !on_variable_list(e->misra_set_in_init, v)) ||
            !on_variable_list(e->misra_read_in_condition, v))
          e->misra_loop_flags |= MLF_NOT_WELL_FORMED;
        else
          e->misra_loop_counter = v;
      }
      // Takes in the counter and also plain reads such as step in "i += step", so that phase 4 can
      // catch a body that changes either one.
      if (!(e->misra_loop_flags & MLF_NOT_WELL_FORMED) && (flags & (RFL_READ | RFL_MODIFIED)))
        add_to_variable_list(&e->misra_used_in_increment, v);
      break;
    case 4:
      // A control flag that was already accepted may be stored into again without further tests.
      if (!modified || is_array_or_class_type(v->type, false) || v == e->misra_loop_control_flag)
        break;
      // With the condition "i < n && !done", a body store into the boolean done makes it the
      // control flag, while a store into n disqualifies the loop. Only one such flag is accepted
      // per loop.
      if (on_variable_list(e->misra_read_in_condition, v)) {
        if (e->misra_loop_control_flag == nullptr && is_essentially_boolean_type(v->type))
          e->misra_loop_control_flag = v;
        else
          e->misra_loop_flags |= MLF_NOT_WELL_FORMED;
      }
      // Also runs for a flag accepted just above: being used in the increment still disqualifies
      // the loop.
      if (!(e->misra_loop_flags & MLF_NOT_WELL_FORMED) &&
          on_variable_list(e->misra_used_in_increment, v))
        e->misra_loop_flags |= MLF_NOT_WELL_FORMED;
      break;
    default:
      break;
    }
  }
}

void write_xref_entry(unsigned flags, a_symbol *symbol, const a_source_position *position) {
  // Does nothing when no cross-reference output is open or when the position has sequence number
  // 0, which cannot be turned into a file and line.
  if (xref_output == nullptr || symbol == nullptr || symbol->header == nullptr ||
      position == nullptr || position->seq == 0)
    return;
  if (symbol->kind == sk_extern_variable || symbol->kind == sk_extern_routine ||
      is_unnamed_tag_symbol(symbol))
    return;
  if (symbol->header->name == nullptr || symbol->header->name[0] == '\0')
    return;
  char letter = xref_letter(flags);
  const char *name = nullptr;
  const char *full_name = nullptr;
  unsigned long line = 0;
  a_boolean at_end = false;
  seq_to_file_names_and_line(position->seq, &name, &full_name, &line, &at_end);
  std::fprintf(xref_output, "%lu\t", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(symbol)));
  std::fprintf(xref_output, "%s\t%c\t%s\t%lu\t%d\n", xref_field(symbol->header->name).c_str(), letter,
               xref_field(name).c_str(), line, static_cast<int>(position->column));
}

void record_symbol_declaration(unsigned flags, a_symbol *symbol, const a_source_position *position) {
  if (symbol == nullptr)
    return;
  if ((flags & RFL_DEFINITION) && position != nullptr) {
    a_boolean record_position = false;
    // The first definition fixes the position. Outside C++ a later non-tentative definition of a
    // variable moves it, so after "int x; int x = 1;" the symbol points at the second line.
    if (!(symbol->flags1 & SF1_DEFINED)) {
      symbol->flags1 |= SF1_DEFINED;
      record_position = true;
    } else if (language_mode != lm_cplusplus && symbol->kind == sk_variable &&
               !(flags & RFL_TENTATIVE)) {
      record_position = true;
    }
    if (record_position) {
      symbol->decl_position = *position;
      // A field's IL entry keeps the start of its member declaration, which tells the
      // declarators of one declaration apart from the next (usage recording counts by it).
      a_source_correspondence *entry = source_corresp_for_symbol(symbol);
      if (entry != nullptr && symbol->kind != sk_class_template &&
          symbol->kind != sk_function_template && symbol->kind != sk_field)
        entry->decl_position = *position;
    }
  }
  // Numbering, unlike the position update, also happens for declarations that are not definitions.
  number_symbol_declaration(symbol);
  write_xref_entry(flags, symbol, position);
  record_ide_information(flags, symbol, position);
  write_browse_entry(flags, symbol, position, true);
}

// Uses the position already stored in each symbol, so decl_position must be filled in before the
// call. Entries without a symbol or header are skipped, and SF1_DEFINED is left alone.
void record_symbol_list_declarations(a_param_entry *list) {
  for (a_param_entry *e = list; e != nullptr; e = e->next) {
    a_symbol *symbol = e->symbol;
    if (symbol == nullptr || symbol->header == nullptr)
      continue;
    number_symbol_declaration(symbol);
    write_xref_entry(RFL_DECLARATION, symbol, &symbol->decl_position);
    record_ide_information(RFL_DECLARATION, symbol, &symbol->decl_position);
    write_browse_entry(RFL_DECLARATION, symbol, &symbol->decl_position, true);
  }
}

void check_deprecated_use(a_symbol *symbol, const a_source_position *position) {
  if (symbol == nullptr)
    return;
  // The deprecation mark sits on the IL entity, so a projection is first replaced by the symbol it
  // stands for; one level is followed.
  if (symbol->kind == sk_projection || symbol->kind == sk_namespace_projection)
    symbol = symbol->kind_data.projected;
  a_source_correspondence *entity = nullptr;
  if (symbol == nullptr)
    return;
  if ((symbol->kind == sk_variable || symbol->kind == sk_static_data_member) &&
      symbol->kind_data.variable != nullptr)
    entity = &symbol->kind_data.variable->source_corresp;
  else if ((symbol->kind == sk_routine || symbol->kind == sk_member_function) &&
           symbol->kind_data.routine != nullptr)
    entity = &symbol->kind_data.routine->source_corresp;
  // A use inside a context that is itself deprecated gives no warning.
  if (entity == nullptr || !entity->is_deprecated || in_deprecated_context())
    return;
  a_symbol *named = entity->symbol != nullptr ? entity->symbol : symbol;
  // The declared text is looked up only in Microsoft mode; without one the general warning 1215 is
  // given.
  const char *text = microsoft ? deprecation_text_of(entity) : nullptr;
  if (text != nullptr)
    warning_at_pos_with_str_and_sym(1444, position, text, named);
  else
    warning_at_pos_with_sym(1215, position, named);
}

// An erroneous reference skips the deprecation warning but still reaches both outputs. The set and
// used marks are not touched here; record_variable_use handles those.
void record_reference_outputs(unsigned flags, a_symbol *symbol, const a_source_position *position) {
  if (!(flags & RFL_ERRONEOUS))
    check_deprecated_use(symbol, position);
  write_xref_entry(flags, symbol, position);
  record_ide_information(flags, symbol, position);
}

namespace {

// One declaration line of the browse file: the word, "=", the line, ",", the quoted text.
void write_browse_line(const char *word, unsigned long line, const std::string &text) {
  std::fprintf(navigation_output, "%s=%lu,\"%s\"\n", word, line, text.c_str());
}

// A routine as its declaration reads without the semicolon: "int f(char *, ...)".
std::string routine_signature(a_symbol *symbol) {
  a_routine_ptr routine = symbol->kind_data.routine;
  std::string text;
  if (routine == nullptr || routine->type == nullptr)
    return symbol->header->name;
  // The type is formed in two halves around the name because a C declarator encloses it, as in
  // "int f(char *)". Without a routine or type only the name is returned.
  form_type_first_part(routine->type, false, true, 0, &text);
  text += symbol->header->name;
  form_type_last_part(routine->type, false, &text);
  return text;
}

} // namespace

// The last argument tells calls made by the declaration recorders from direct ones. Tags and
// fields are written only for direct calls, which keeps them from appearing twice.
void write_browse_entry(unsigned flags, a_symbol *symbol, const a_source_position *position,
                        a_boolean from_declaration_recording) {
  if (navigation_output == nullptr || symbol == nullptr || symbol->header == nullptr ||
      position == nullptr || position->seq == 0 || !(flags & RFL_DECLARATION))
    return;
  if ((symbol->flags1 & SF1_NOT_ENTERED) || symbol->kind == sk_extern_variable ||
      symbol->kind == sk_extern_routine || is_unnamed_tag_symbol(symbol))
    return;
  const char *name = nullptr;
  const char *full_name = nullptr;
  unsigned long line = 0;
  a_boolean at_end = false;
  seq_to_file_names_and_line(position->seq, &name, &full_name, &line, &at_end);
  // Each bit of this mask switches on one group of lines, and the cases below test their own bits.
  unsigned long mask = static_cast<unsigned long>(navigation_kinds);
  switch (symbol->kind) {
  case sk_class_or_struct_tag:
  case sk_union_tag:
    // The body parser writes the class line when it enters the body.
    if (!from_declaration_recording && (mask & 0x800))
      write_browse_line("class", line, symbol->header->name);
    return;
  case sk_variable: {
    a_variable_ptr v = symbol->kind_data.variable;
    // Filters by storage class: automatic and register variables produce no line.
    if (v != nullptr && (mask & 0x400) &&
        (v->storage_class == sc_extern || v->storage_class == sc_static ||
         v->storage_class == sc_unspecified))
      write_browse_line("var", line, symbol->header->name);
    return;
  }
  case sk_field:
  case sk_static_data_member: {
    // The member declaration code writes its fields; in C every member is public.
    if (symbol->kind == sk_field && from_declaration_recording)
      return;
    // With bit 0x400 on, the plain "var" line replaces the access-specific one; with it off, the
    // code goes on to the access tables.
    if ((symbol->kind == sk_field || (flags & RFL_DEFINITION)) && (mask & 0x400)) {
      write_browse_line("var", line, symbol->header->name);
      return;
    }
    static const char *const words[] = {"var_public", "var_protected", "var_private"};
    static const unsigned long bits[] = {0x200, 0x100, 0x80};
    // The access value indexes both tables, so their order must match it: 1 picks "var_protected"
    // and bit 0x100. Values above 2 write nothing.
    a_byte access = access_for_symbol(symbol);
    if (access <= 2 && (mask & bits[access]))
      write_browse_line(words[access], line, symbol->header->name);
    return;
  }
  case sk_member_function: {
    a_boolean definition = (flags & RFL_DEFINITION) != 0;
    // The innermost scope tells a definition in the class body from one outside it; an empty scope
    // stack counts as file scope.
    a_scope_kind scope = scope_stk_top >= 0 ? innermost_scope()->kind : ssk_file;
    a_boolean in_class_body = scope == ssk_class || scope == ssk_class_reactivation;
    // Outside the class a definition can write two lines, one per enabled bit, and no access line.
    // Inside, it writes the access line and possibly "cpp_func_def" as well.
    if (definition && !in_class_body) {
      if (mask & 0x2)
        write_browse_line("c_func", line, routine_signature(symbol));
      if (mask & 0x40)
        write_browse_line("cpp_func_def", line, routine_signature(symbol));
      return;
    }
    static const char *const words[] = {"func_public", "func_protected", "func_private"};
    static const unsigned long bits[] = {0x10, 0x8, 0x4};
    a_byte access = access_for_symbol(symbol);
    if (access <= 2 && (mask & bits[access]))
      write_browse_line(words[access], line, routine_signature(symbol));
    if (definition && (mask & 0x40))
      write_browse_line("cpp_func_def", line, routine_signature(symbol));
    return;
  }
  case sk_routine:
    if (flags & RFL_DEFINITION) {
      if (mask & 0x2)
        write_browse_line("c_func", line, routine_signature(symbol));
      if (mask & 0x40)
        write_browse_line("cpp_func_def", line, routine_signature(symbol));
    } else if (mask & 0x20) {
      write_browse_line("cpp_func_decl", line, routine_signature(symbol));
    }
    return;
  case sk_function_template:
    // Templates are written with their bare name, not a signature.
    if ((flags & RFL_DEFINITION) ? (mask & 0x40) : (mask & 0x20))
      write_browse_line((flags & RFL_DEFINITION) ? "cpp_func_def" : "cpp_func_decl", line, symbol->header->name);
    return;
  default:
    return;
  }
}

void record_function_template_declaration(a_symbol *symbol, const a_source_position *position,
                                          a_boolean definition) {
  // RFL_DECLARATION has to be added, since write_browse_entry returns at once without it.
  write_browse_entry(RFL_DECLARATION | (definition ? RFL_DEFINITION : 0), symbol, position, false);
}

void write_browse_end_of_class(void) {
  if (navigation_output != nullptr)
    std::fputs("endclass\n", navigation_output);
}

void number_symbol_declaration(a_symbol *symbol) {
  // Zero means not yet numbered. A redeclaration keeps the first number, which
  // check_use_before_set compares with the routine's statement_word.
  if (symbol->decl_seq_number == 0)
    symbol->decl_seq_number = ++decl_seq_counter;
}

static bool variable_is_volatile(a_variable_ptr v) {
  return v->type != nullptr && (get_type_qualifiers(v->type, false) & TQ_VOLATILE) != 0;
}

void record_variable_set(a_symbol *symbol) {
  if (symbol == nullptr || symbol->kind != sk_variable)
    return;
  a_variable_ptr v = symbol->kind_data.variable;
  // This test must come before VSF_SET is set below; otherwise the first recording of a parameter,
  // which stands for the call, would count as a modification.
  if ((symbol->supplement.flag_byte & VSF_SET) && v != nullptr && v->is_parameter) {
    // A parameter is set by the call: every store in the body modifies it.
    v->param_modified = 1;
    // No position is passed in, so the report goes to the current token.
    report_misra2012_rule_at_pos(17, 8, &curr_token_pos);
  }
  symbol->supplement.flag_byte |= VSF_SET;
  if (misra2012_checking && v != nullptr && variable_is_volatile(v))
    symbol->supplement.flag_byte |= VSF_VOLATILE_SET;
}

void record_variable_use(a_symbol *symbol, unsigned flags, const a_source_position *position) {
  if (symbol == nullptr || symbol->kind != sk_variable || symbol->kind_data.variable == nullptr)
    return;
  a_variable_ptr v = symbol->kind_data.variable;
  if (symbol->flags4 & SF4_FOR_INIT_DIFFERENCE)
    report_for_init_difference(symbol, position);
  track_misra_for_loops(v, flags);
  // The first read of a parameter only sets VSF_USED; a later one finds the mark and sets
  // param_read_again.
  if (counts_as_read(flags) && (symbol->supplement.flag_byte & VSF_USED)) {
    if (v->is_parameter)
      v->param_read_again = 1;
  } else if (counts_as_read(flags)) {
    // Statics are left out because they start at zero, and parameters because the call sets them.
    // Taking an address counts as a use but lacks RFL_READ, so it does not trigger the check.
    // VSF_USED is set right after, so the check runs at most once per symbol.
    if ((flags & RFL_READ) && !no_use_before_set_warnings &&
        !(symbol->supplement.flag_byte & VSF_SET) && v->block_local && !v->is_parameter &&
        (v->storage_class == sc_auto || v->storage_class == sc_register))
      check_use_before_set(symbol, position);
    symbol->supplement.flag_byte |= VSF_USED;
    // The variable may be recorded under another symbol than the one referenced; both get the
    // mark, so a check made through either sees the use.
    a_symbol *own = v->source_corresp.symbol;
    if (own != nullptr && own != symbol && own->kind == sk_variable)
      own->supplement.flag_byte |= VSF_USED;
  }
  // A volatile variable read before this unit stored into it: its value comes from outside.
  if (counts_as_read(flags) && (flags & RFL_READ) && misra2012_checking &&
      !(symbol->supplement.flag_byte & (VSF_VOLATILE_SET | VSF_VOLATILE_READ_REPORTED)) &&
      variable_is_volatile(v)) {
    report_misra2012_rule_at_pos(9, 1, position);
    // Limits this report to one per symbol. Unlike the check above, it also covers parameters and
    // statics.
    symbol->supplement.flag_byte |= VSF_VOLATILE_READ_REPORTED;
  }
  // The store is recorded last, so "x += 1" on an unset x is still seen as a read before any
  // store.
  if (counts_as_set(flags))
    record_variable_set(symbol);
}

// The reference outputs are opened with their files and set up per unit: nothing to set up
// once per run.
void symbol_ref_one_time_init() {}
