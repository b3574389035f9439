// Pending pragmas: allocation and reuse of the records, the list of pragmas read before
// the current token, and their hand-over to the construct that follows.
#include "pragma.h"
#include "pack_pragma.h"
#include "stdc_pragma.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "asm_capture.h"
#include "error.h"
#include "host.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lexical.h"
#include "macro.h"
#include "misra_info.h"
#include "numbers.h"
#include "preproc.h"
#include "pragma_target.h"
#include "section_table.h"
#include "templates.h"
#include "scope_stk.h"
#include "symbol_tbl.h"
#include "types.h"

a_pragma_kind_description *pragma_kind_table[pk_last];
a_pragma_kind_description *pragma_kind_descriptions;
// The descriptions made by add_pragma_kind_description, released when the kinds are cleared
// (every run registers them again).
static std::vector<std::unique_ptr<a_pragma_kind_description>> owned_pragma_kind_descriptions;
a_pending_pragma *pending_pragma_list;
// Serves as the construct list only while the scope stack is absent or empty; otherwise
// construct_list_cell picks the list inside the innermost scope entry. Records without a
// description are put here whatever the scope.
a_pending_pragma *curr_construct_pragmas;
a_boolean pragma_kinds_registered;

namespace {

// Linked through next. Records here keep their old field values until new_record hands them out
// and the caller overwrites them.
a_pending_pragma *pending_pragma_free_list;

// Descriptions standing in for kinds that no registration has made (yet).
a_pragma_kind_description unregistered_kinds[pk_last];

// Upper-case spellings that share the description of another kind.
const struct {
  int kind, shared;
} shared_descriptions[] = {
    {60, 59},   {62, 61},   {65, 64},   {66, 45},   {68, 67},   {70, 69},   {73, 72},
    {75, 74},   {77, 76},   {79, 27},   {81, 80},   {83, 82},   {85, 84},   {87, 86},
    {89, 88},   {91, 90},   {93, 92},   {95, 94},   {97, 96},   {99, 98},   {120, 119},
    {133, 132}, {145, 144}, {147, 146}, {149, 148}, {151, 150}, {153, 152}, {155, 154},
    {157, 156}, {159, 158}, {161, 160}, {163, 162}, {71, 32},   {182, 32},  {183, 32},
    {131, 130}};

// Appends at the end so that the order of appearance survives. It clears the record's next, so a
// caller walking a list must have read next before the call.
void append_to(a_pending_pragma **list, a_pending_pragma *pragma) {
  pragma->next = nullptr;
  a_pending_pragma **p = list;
  while (*p != nullptr)
    p = &(*p)->next;
  *p = pragma;
}

a_boolean is_il_pragma_kind(a_byte kind) {
  for (int i = 0; i < number_of_il_pragma_kinds; ++i)
    if (il_pragma_kinds[i] == kind)
      return true;
  return false;
}

// The IL scope an entry without entity goes to: the innermost file, block, namespace or
// routine scope (a class scope too in C++).
an_il_scope_ptr innermost_il_scope_for_pragma() {
  if (scope_stk_entries == nullptr)
    return curr_file_scope;
  for (int i = scope_stk_top; i > 0; --i) {
    a_scope_kind kind = scope_entry(i)->kind;
    if (kind == ssk_block || kind == ssk_namespace || kind == ssk_namespace_extension ||
        kind == ssk_routine || (kind == ssk_class && language_mode == lm_cplusplus))
      return ensure_scope_entry_il_scope(i);
    // Other kinds numbered up to ssk_routine are passed over and the search goes on outward, for
    // example a class scope when the language is not C++. The comparison relies on the numeric
    // order of the scope kinds, so a new kind placed after ssk_routine would end here.
    if (kind == ssk_instantiation_boundary || kind > ssk_routine)
      internal_error("add_pragma_to_il: bad scope kind");
  }
  return curr_file_scope;
}

// Every record made: a run cut short leaves records in lists that nothing frees. The list
// outlives the program's static objects, so records still held (a template's cached
// tokens keep their pragmas) stay reachable until the process ends.
std::vector<a_pending_pragma *> &made_pragma_records = *new std::vector<a_pending_pragma *>;

// The contents of the result are undefined: a reused record holds old values and a new one is
// uninitialised, so callers overwrite the whole record. Only newly made records are added to
// made_pragma_records, which keeps one entry per record for release_pragma_records to delete.
a_pending_pragma *new_record() {
  a_pending_pragma *p = pending_pragma_free_list;
  if (p != nullptr)
    pending_pragma_free_list = p->next;
  else
    made_pragma_records.push_back(p = new a_pending_pragma);
  return p;
}

} // namespace

a_pragma_kind_description *pragma_kind_description(int kind) {
  if (kind <= pk_none || kind >= pk_last)
    return nullptr;
  if (pragma_kind_table[kind] != nullptr)
    return pragma_kind_table[kind];
  a_pragma_kind_description *d = &unregistered_kinds[kind];
  d->kind = static_cast<a_byte>(kind);
  d->binding = pbk_next_construct;
  d->misplacement_severity = es_suppressed;
  return d;
}

a_pending_pragma *alloc_pending_pragma(a_pragma_kind_description *description) {
  a_pending_pragma *p = new_record();
  // The clearing has to come before init_token_cache, which would otherwise have its work wiped.
  // It also leaves il_entry, name and argument_text null until somebody sets them.
  std::memset(static_cast<void *>(p), 0, sizeof *p);
  init_token_cache(&p->tokens, 1);
  p->description = description;
  p->name_position = p->directive_position = null_source_position;
  // The new record owns its tokens, so free_pragma will clear the cache. Copies made by
  // copy_pragma_list lose this bit.
  p->flags = ppf_owns_tokens;
  if (description == nullptr)
    return p;
  int kind = description->kind;
  if (kind == pk_none || kind == pk_fixed_section || kind >= pk_last)
    internal_error("alloc_pending_pragma: bad pragma kind");
  // Both asm spellings end up with the description of pk_asm, so later code compares with that one
  // kind only. A record asked for as kind 78 reads back as kind 26 once pk_asm is registered.
  if (kind == pk_asm || kind == pk_asm_upper) {
    if (pragma_kind_table[pk_asm] != nullptr)
      p->description = pragma_kind_table[pk_asm];
    return p;
  }
  // Swaps in the shared description when that kind is registered; otherwise the record keeps the
  // one passed in. For kind 62 the pair {62, 61} matches, and with 61 registered description->kind
  // reads 61 from then on. The original number survives only in the local variable kind, which is
  // why the legacy flag must be decided here.
  for (const auto &s : shared_descriptions) {
    if (s.kind != kind)
      continue;
    if (pragma_kind_table[s.shared] != nullptr)
      p->description = pragma_kind_table[s.shared];
    // The 55Q0R spellings of interrupt and rtos_interrupt stay known to their handlers.
    if ((kind == 71 || kind == 182 || kind == 183 || kind == 131) && target_family == tf_zm16 &&
        legacy_syntax_a)
      p->flags |= ppf_legacy_syntax;
    break;
  }
  return p;
}

void append_curr_token_pragma(a_pending_pragma *pragma) {
  append_to(&pending_pragma_list, pragma);
  cached_tokens_pending = 1;
}

a_pending_pragma *add_pending_pragma(int kind, const a_source_position *position) {
  a_pending_pragma *p = alloc_pending_pragma(pragma_kind_description(kind));
  p->name_position = p->directive_position = *position;
  append_curr_token_pragma(p);
  return p;
}

// Makes shallow copies in the same order. The tokens stay the property of the source list, so that
// list has to outlive the copies.
a_pending_pragma *copy_pragma_list(const a_pending_pragma *list) {
  a_pending_pragma *first = nullptr;
  a_pending_pragma **tail = &first;
  for (const a_pending_pragma *p = list; p != nullptr; p = p->next) {
    a_pending_pragma *copy = new_record();
    *copy = *p;
    copy->next = nullptr;
    // Without this both records would clear the same token cache when freed.
    copy->flags &= ~ppf_owns_tokens;
    *tail = copy;
    tail = &copy->next;
  }
  return first;
}

// Releases the tokens if owned and puts the record on the free list; name and argument_text are
// not freed. The record must already be unlinked from its list, since next is overwritten, and
// must be freed once only: a second call in a row would link it to itself.
void free_pragma(a_pending_pragma *pragma) {
  if (pragma->flags & ppf_owns_tokens)
    clear_token_cache(&pragma->tokens);
  pragma->next = pending_pragma_free_list;
  pending_pragma_free_list = pragma;
}

void free_pragma_list(a_pending_pragma *list) {
  while (list != nullptr) {
    // Read before the call, because free_pragma reuses next for the free list.
    a_pending_pragma *next = list->next;
    free_pragma(list);
    list = next;
  }
}

// The caller becomes the owner and must free the list, bind it or hand it back with
// restore_pending_pragma_list.
a_pending_pragma *take_pending_pragma_list() {
  a_pending_pragma *list = pending_pragma_list;
  pending_pragma_list = nullptr;
  return list;
}

void restore_pending_pragma_list(a_pending_pragma *list) {
  if (list == nullptr)
    return;
  // If A and B are put back while C is pending, the result is A, B, C. The walk to the last record
  // is needed only when something is pending.
  a_pending_pragma *rest = pending_pragma_list;
  pending_pragma_list = list;
  if (rest != nullptr) {
    a_pending_pragma *last = list;
    while (last->next != nullptr)
      last = last->next;
    last->next = rest;
  }
  cached_tokens_pending = 1;
}

namespace {

// Returns the address of the list head so that callers can read, append and empty it in one way.
// It refers to the scope that is innermost at the call, so it must be fetched again after a scope
// is pushed or popped.
a_pending_pragma **construct_list_cell() {
  if (scope_stk_entries == nullptr || scope_stk_top < 0)
    return &curr_construct_pragmas;
  return reinterpret_cast<a_pending_pragma **>(&innermost_scope()->curr_construct_pragmas);
}

// The asm pragmas met while a declaration was read join its construct list.
void take_asm_pragmas_for_declaration(a_pending_pragma **cell) {
  a_pending_pragma *rest = nullptr;
  a_pending_pragma *list = take_pending_pragma_list();
  while (list != nullptr) {
    a_pending_pragma *p = list;
    list = list->next;
    p->next = nullptr;
    if (p->description != nullptr && p->description->kind == pk_asm)
      append_to(cell, p);
    else
      append_to(&rest, p);
  }
  pending_pragma_list = rest;
}

// 606, 607 or 608 for a pragma that no construct took (609 for asm), at its name.
void report_misplaced(const a_pending_pragma *p, a_boolean unclaimed) {
  const a_pragma_kind_description *d = p->description;
  if (d->kind == pk_asm) {
    diag_at_pos(target_family == tf_n22d ? es_error
                                          : static_cast<a_diag_severity>(d->misplacement_severity),
                609, &p->name_position);
    return;
  }
  if (d->misplacement_severity == es_suppressed)
    return;
  an_error_code number;
  // A kind that fits both declarations and statements gives 608 when nothing claimed it. One for
  // declarations only gives 606, and one for statements only gives 607.
  if ((d->flags & pkf_applies_to_declarations) && (d->flags & pkf_applies_to_statements))
    number = unclaimed ? 608 : 606;
  else if (d->flags & pkf_applies_to_declarations)
    number = 606;
  else
    number = 607;
  if (target_family == tf_gkp && d->kind == 177)
    number = 609;
  diag_at_pos(static_cast<a_diag_severity>(d->misplacement_severity), number, &p->name_position);
}

} // namespace

a_boolean asm_pragma_blocks_collected() {
  return target_family == tf_j9 || target_family == tf_n22d;
}

a_boolean is_asm_pragma_context() {
  if (target_family == tf_n22d && routine_il_scope == nullptr)
    return false;
  // No scope stack, or only its entry 0, counts as file scope and is accepted. Deeper down, only
  // blocks, namespaces and routines are; inside a class the answer is false.
  if (scope_stk_entries == nullptr || scope_stk_top <= 0)
    return true;
  a_scope_kind kind = innermost_scope()->kind;
  return kind == ssk_block || kind == ssk_namespace || kind == ssk_routine;
}

void process_curr_token_pragmas() {
  a_pending_pragma *list = take_pending_pragma_list();
  // Asm pragmas wait for the next construct in their own list.
  a_pending_pragma *kept_asm = nullptr;
  while (list != nullptr) {
    a_pending_pragma *p = list;
    list = list->next;
    p->next = nullptr;
    const a_pragma_kind_description *d = p->description;
    if (d == nullptr) {
      // Kinds are not registered (a lexer without the parsers): kept as they are.
      append_to(&curr_construct_pragmas, p);
      continue;
    }
    switch (d->binding) {
    case pbk_next_construct:
      if (d->kind == pk_asm && is_asm_pragma_context()) {
        append_to(&kept_asm, p);
        break;
      }
      report_misplaced(p, true);
      free_pragma(p);
      break;
    case pbk_immediate:
      // The IL entry is made before the handler runs, so the handler can already find it in
      // il_entry. Both need the record, which is freed only afterwards.
      if (d->flags & pkf_create_il_entry)
        add_pragma_to_il(p, iek_none, nullptr, (d->flags & pkf_il_entry_at_file_scope) != 0);
      if (d->handler != nullptr)
        d->handler(p, nullptr, nullptr);
      free_pragma(p);
      break;
    case pbk_scope:
      if (scope_stk_entries != nullptr && scope_stk_top >= 0)
        append_to(reinterpret_cast<a_pending_pragma **>(&innermost_scope()->pending_pragmas), p);
      else
        free_pragma(p);
      break;
    // add_pragma_directive finishes preprocessor-bound kinds before they are queued, so their
    // binding value is not expected here.
    default:
      internal_error("process_curr_token_pragmas: bad binding kind");
    }
  }
  if (kept_asm != nullptr) {
    a_pending_pragma *last = kept_asm;
    while (last->next != nullptr)
      last = last->next;
    last->next = pending_pragma_list;
    pending_pragma_list = kept_asm;
  }
}

a_boolean select_curr_construct_pragmas(a_boolean append) {
  a_pending_pragma **cell = construct_list_cell();
  if (!append && *cell != nullptr) {
    if (total_error_count() == 0)
      assertion_failed("pragma", __LINE__, "select_curr_construct_pragmas:",
                       "previous list not NULL");
    free_pragma_list(*cell);
    *cell = nullptr;
  }
  a_pending_pragma *kept = nullptr;
  a_pending_pragma *list = take_pending_pragma_list();
  while (list != nullptr) {
    a_pending_pragma *p = list;
    list = list->next;
    // Only next-construct kinds are kept for the construct, and asm only where it is allowed.
    // Immediate and scope kinds, misplaced asm and records without a description go back to the
    // queue and are dispatched at once below.
    if (p->description != nullptr && p->description->binding == pbk_next_construct &&
        (p->description->kind != pk_asm || is_asm_pragma_context()))
      append_to(cell, p);
    else
      append_to(&kept, p);
  }
  if (kept != nullptr) {
    restore_pending_pragma_list(kept);
    process_curr_token_pragmas();
  }
  // The list is looked at after the dispatch above. With no scope entry, records without a
  // description have just been added to this same list, and they count too.
  return *construct_list_cell() != nullptr;
}

void process_pragmas_bound_to_construct(a_symbol_ptr symbol, a_statement_ptr statement) {
  // Exactly one of the two must be given: both null and both set are refused alike.
  if ((symbol == nullptr) == (statement == nullptr))
    internal_error("process_pragmas_bound...: invalid arguments");
  a_pending_pragma **cell = construct_list_cell();
  if (symbol != nullptr && asm_pragma_blocks_collected())
    take_asm_pragmas_for_declaration(cell);
  // The list is detached before handlers run, so they see an empty construct list. A second call
  // finds nothing unless the caller has put a list back, for example with
  // reactivate_curr_construct_pragmas.
  a_pending_pragma *list = *cell;
  *cell = nullptr;
  for (a_pending_pragma *p = list; p != nullptr; p = p->next) {
    const a_pragma_kind_description *d = p->description;
    if (d == nullptr)
      continue;
    // GKP: of two unroll pragmas before one loop, the last applies.
    bool gkp_unroll = target_family == tf_gkp && d->kind == 177;
    if (((d->flags & pkf_applies_to_declarations) && symbol != nullptr) ||
        ((d->flags & pkf_applies_to_statements) && statement != nullptr)) {
      if (gkp_unroll && p->next != nullptr) {
        diag_at_pos(static_cast<a_diag_severity>(d->misplacement_severity), 609, &p->name_position);
        continue;
      }
      // The entry comes before the handler, as for immediate kinds, so the handler can rely on
      // il_entry where one was made.
      if (d->flags & pkf_create_il_entry)
        create_il_entry_for_pragma(p, symbol, statement);
      if (d->handler != nullptr)
        d->handler(p, symbol, statement);
    } else if (d->misplacement_severity != es_suppressed) {
      // A kind that fits only declarations gives 606 when it precedes a statement; one that fits
      // only statements gives 607 when it precedes a declaration.
      int message = gkp_unroll ? 609 : (d->flags & pkf_applies_to_declarations) ? 606 : 607;
      diag_at_pos(static_cast<a_diag_severity>(d->misplacement_severity), message,
                  &p->name_position);
    }
  }
  free_pragma_list(list);
  if (list != nullptr && target_family == tf_zm16 && legacy_syntax_c)
    apply_vector_bank_to_routine(symbol);
  if (symbol != nullptr)
    apply_function_pragmas_to_symbol(symbol);
}

void discard_curr_construct_pragmas() {
  a_pending_pragma **cell = construct_list_cell();
  a_pending_pragma *list = *cell;
  *cell = nullptr;
  discard_pending_pragma_list(list);
}

void free_curr_construct_pragmas() {
  a_pending_pragma **cell = construct_list_cell();
  free_pragma_list(*cell);
  *cell = nullptr;
}

a_pending_pragma *take_curr_construct_pragmas() {
  a_pending_pragma **cell = construct_list_cell();
  a_pending_pragma *list = *cell;
  *cell = nullptr;
  return list;
}

a_boolean curr_construct_pragmas_pending() {
  return *construct_list_cell() != nullptr;
}

void append_curr_construct_pragmas(a_pending_pragma *list) {
  a_pending_pragma **cell = construct_list_cell();
  while (*cell != nullptr)
    cell = &(*cell)->next;
  *cell = list;
}

// Installs copies, so the caller keeps list and can reactivate it for another entity. The caller
// must free it only when the copies are no longer needed, because they use its tokens. The
// construct list has to be empty, as its head is overwritten.
void reactivate_curr_construct_pragmas(a_pending_pragma *list) {
  a_pending_pragma **cell = construct_list_cell();
  if (*cell != nullptr)
    assertion_failed("pragma", __LINE__, "reactivate_curr_construct_pragmas:",
                     "pragma list not already empty");
  *cell = copy_pragma_list(list);
}

void discard_pending_pragma_list(a_pending_pragma *list) {
  // Reporting comes first because the positions live in the records. Records without a description
  // or with suppressed severity are freed silently.
  for (a_pending_pragma *p = list; p != nullptr; p = p->next)
    if (p->description != nullptr && p->description->misplacement_severity != es_suppressed)
      diag_at_pos(static_cast<a_diag_severity>(p->description->misplacement_severity), 609,
                  &p->name_position);
  free_pragma_list(list);
}

a_pending_pragma *fetch_scope_pragmas_of_kind(int kind, a_symbol_ptr symbol,
                                              a_statement_ptr statement, a_boolean stop) {
  // The table is indexed without a range check, so kind must lie from 0 to 194. A kind not
  // registered in this compilation gives an empty result.
  const a_pragma_kind_description *d = pragma_kind_table[kind];
  if (d == nullptr)
    return nullptr;
  a_pending_pragma *result = nullptr;
  int index = scope_stk_entries != nullptr ? scope_stk_top : -1;
  a_pending_pragma **cell = d->binding == pbk_next_construct
                                ? construct_list_cell()
                                : index >= 0 ? reinterpret_cast<a_pending_pragma **>(
                                                   &scope_entry(index)->pending_pragmas)
                                             : nullptr;
  while (cell != nullptr) {
    // q points at the link leading to the current record, so a match is unlinked without a special
    // case for the head. After an unlink q stays put, since the link already leads to the next
    // record.
    for (a_pending_pragma **q = cell; *q != nullptr;) {
      a_pending_pragma *p = *q;
      if (p->description == nullptr || p->description->kind != kind) {
        q = &p->next;
        continue;
      }
      *q = p->next;
      append_to(&result, p);
      if (d->flags & pkf_create_il_entry)
        create_il_entry_for_pragma(p, symbol, statement);
    }
    // Construct lists are searched in the innermost scope only. Scope kinds go on outward unless
    // stop is set, so matches from inner scopes come first in the result.
    if (d->binding == pbk_next_construct || stop || index <= 0)
      break;
    // From a template instantiation the search jumps straight to entry 0, passing over the scopes
    // around the point of instantiation. With the top at 5 and an instantiation at 4, entries 5, 4
    // and 0 are searched.
    index = scope_entry(index)->kind == ssk_template_instantiation ? 0 : index - 1;
    cell = reinterpret_cast<a_pending_pragma **>(&scope_entry(index)->pending_pragmas);
  }
  return result;
}

a_pending_pragma *create_il_entry_for_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol,
                                             a_statement_ptr statement) {
  const a_pragma_kind_description *d = pragma->description;
  if (d->binding == pbk_next_construct && d->kind != pk_asm &&
      (symbol == nullptr) == (statement == nullptr))
    assertion_failed("pragma", __LINE__, "create_il_entry_for_pragma:",
                     "invalid next_construct call");
  if (symbol != nullptr) {
    an_il_entry_kind kind = iek_none;
    void *entry = il_entry_for_symbol(symbol, &kind);
    if (entry != nullptr)
      return add_pragma_to_il(pragma, kind, entry, false);
    return pragma;
  }
  if (statement != nullptr)
    return add_pragma_to_il(pragma, iek_statement, statement, false);
  return add_pragma_to_il(pragma, iek_none, nullptr,
                          (d->flags & pkf_il_entry_at_file_scope) != 0);
}

a_pending_pragma *add_pragma_to_il(a_pending_pragma *pragma, an_il_entry_kind entity_kind,
                                   void *entity, a_boolean file_scope) {
  int kind = pragma->description->kind;
  // Only the kinds the IL records get an entry; a pragma scan makes none.
  if (!is_il_pragma_kind(static_cast<a_byte>(kind)))
    return pragma;
  if (scope_stk_entries != nullptr && scope_stk_top >= 0 &&
      (innermost_scope()->flags2 & SF2E_CHECKING_ONLY))
    return pragma;
  an_il_scope_ptr scope = nullptr;
  if (entity != nullptr && entity_kind == iek_statement) {
    a_statement_ptr statement = static_cast<a_statement_ptr>(entity);
    statement->flags |= STMT_HAS_ASSOCIATED_PRAGMA;
    scope = innermost_il_scope_for_pragma();
  } else if (entity != nullptr) {
    a_source_correspondence_ptr corresp = source_corresp_of_il_entry(entity, entity_kind);
    if (corresp == nullptr)
      assertion_failed("pragma", __LINE__, "add_pragma_to_il:",
                       "invalid entity kind (no source corresp)");
    corresp->has_associated_pragma = 1;
    scope = il_entry_in_file_scope(entity) ? curr_file_scope : innermost_il_scope_for_pragma();
  } else if (file_scope) {
    scope = curr_file_scope;
  } else {
    scope = innermost_il_scope_for_pragma();
  }
  if (scope == nullptr)
    scope = curr_file_scope;
  if (scope == nullptr)
    return pragma;
  a_pragma_ptr entry = alloc_pragma(static_cast<a_byte>(kind), entity);
  entry->position = pragma->directive_position;
  // The IL entry keeps this pointer after the pending record is freed, so the text must not be
  // tied to the record's lifetime.
  entry->arg_text = pragma->argument_text;
  entry->omit = (pragma->description->flags2 & pkf2_omit_from_c_output) != 0;
  entry->from_pragma_operator = (pragma->flags & ppf_from_pragma_operator) != 0;
  entry->entity_kind = entity != nullptr ? entity_kind : an_il_entry_kind(iek_none);
  add_assoc_pragma(entry, scope, entity);
  pragma->il_entry = entry;
  return pragma;
}

unsigned long pragma_directives_added;

a_pending_pragma *add_pragma_directive(const std::vector<a_pp_token> &line,
                                       const std::string &arguments) {
  ++pragma_directives_added;
  a_pragma_kind_description *description = nullptr;
  const a_source_position &name_position = line.size() > 1 ? line[1].pos : line[0].pos;
  if (pragma_kinds_registered) {
    if (line.size() > 1 && line[1].kind == tok_identifier)
      description = find_pragma_kind_by_name(line[1].text.data(), line[1].text.size());
    // Outside the information file this kind is treated as unknown, so it gets warning 161 like
    // any other unrecognised name.
    if (description != nullptr && description->kind == pk_misra2012_info && !misra_info_being_read)
      description = nullptr;
    if (description == nullptr) {
      warning_at_pos(161, &name_position);
      return nullptr;
    }
  }
  a_pending_pragma *p = alloc_pending_pragma(description);
  if (p->description != nullptr && p->description->kind == pk_asm) {
    // An asm pragma inside text that is being captured is dropped.
    if (asm_body_collecting) {
      if (!(target_family == tf_zm16 && legacy_syntax_b))
        warning_at_pos(609, &name_position);
      free_pragma(p);
      return nullptr;
    }
    if (asm_pragma_blocks_collected()) {
      asm_pragma_awaiting_block = p;
      asm_pragma_block_open = 1;
    }
  }
  p->directive_position = line[0].pos;
  p->name_position = name_position;
  if (line.size() > 1 && line[1].kind == tok_identifier)
    p->name = copy_for_run(line[1].text.c_str());
  p->argument_text = copy_for_run(arguments.c_str());
  // Kinds that read raw text keep the tokens as written; the others read source tokens,
  // with macros expanded when the kind asks for it.
  bool raw = description == nullptr || (description->flags & pkf_fetch_pp_tokens);
  std::vector<a_pp_token> operands;
  if (line.size() > 2)
    operands.assign(line.begin() + 2, line.end());
  // Expansion goes before cut_number_tokens so that numbers coming out of macros pass through it
  // too. A null description counts as raw, which keeps these tests from reading it.
  if (!raw && (description->flags & pkf_expand_macros))
    operands = expand_token_list(operands);
  if (!raw)
    cut_number_tokens(&operands);
  for (const a_pp_token &operand : operands) {
    last_tsn += 2;
    a_cached_token *t;
    if (raw) {
      t = make_cached_token(operand.kind, last_tsn, &operand.pos);
      set_cached_token_text(t, operand.text.data(), operand.text.size());
    } else {
      t = make_pragma_source_token(operand, last_tsn);
      // Kinds whose operand is a declaration read its keywords.
      if (t->code == tok_identifier && (description->flags & pkf_scan_as_source))
        t->code = keyword_token_of(t->extra.locator.header);
    }
    append_cached_token(&p->tokens, t);
  }
  // The end token is added even when there are no operands, so a scan of the cache has something
  // to stop at.
  a_cached_token *end = make_cached_token(tok_end_of_source, 0, &line.back().pos);
  append_cached_token(&p->tokens, end);
  if (description != nullptr && description->binding == pbk_preproc_immediate) {
    // This binding runs its handler before the IL entry is made, the reverse of
    // process_curr_token_pragmas, so a handler here cannot count on il_entry.
    if (description->handler != nullptr)
      description->handler(p, nullptr, nullptr);
    if (description->flags & pkf_create_il_entry)
      add_pragma_to_il(p, iek_none, nullptr, true);
    free_pragma(p);
    // Null means that nothing was queued. It is also the result for an unknown name and for
    // dropped asm, so callers cannot take it as a failure.
    return nullptr;
  }
  append_curr_token_pragma(p);
  return p;
}

// ---------------------------------------------------------------------------------------
// Registration.

a_pragma_kind_description *add_pragma_kind_description(int kind, a_pragma_binding binding,
                                                       a_pragma_handler handler, int flags,
                                                       int flags2, int misplacement_severity) {
  const char *const function = "add_pragma_kind_description:";
  if (kind <= pk_none || kind >= pk_last)
    assertion_failed("pragma", __LINE__, function, "bad pragma kind");
  if (pragma_kind_table[kind] != nullptr)
    assertion_failed("pragma", __LINE__, "add_pragma_kind_description: duplicate pragma kind",
                     nullptr);
  if (binding > pbk_preproc_immediate)
    assertion_failed("pragma", __LINE__, function, "bad binding kind");
  if (binding == pbk_next_construct &&
      !(flags & (pkf_applies_to_declarations | pkf_applies_to_statements)))
    assertion_failed("pragma", __LINE__, function, "bad next_construct binding");
  // The raw text of a fetched line is the argument text an IL entry needs.
  if ((flags & pkf_create_il_entry) &&
      !(flags & (pkf_make_argument_text | pkf_fetch_pp_tokens)) &&
      !(flags2 & (pkf2_omit_from_c_output | pkf2_c_output_prints_specially)))
    assertion_failed("pragma", __LINE__, function,
                     "pragma flags not valid when using C/C++ gen. BE");
  // Raw tokens skip both macro expansion and keyword conversion in add_pragma_directive, so these
  // flags would have no effect together.
  if ((flags & pkf_fetch_pp_tokens) && (flags & (pkf_expand_macros | pkf_scan_as_source)))
    assertion_failed("pragma", __LINE__, function, "flags not valid when fetching pp-tokens");
  if (binding == pbk_preproc_immediate && !(flags & pkf_fetch_pp_tokens))
    assertion_failed("pragma", __LINE__, function,
                     "preproc_immediate pragmas must use fetch_pp_tokens");
  // Each description is allocated on its own, so the bare pointers in the table, the name list and
  // the records stay valid while the vector grows.
  owned_pragma_kind_descriptions.push_back(std::make_unique<a_pragma_kind_description>());
  a_pragma_kind_description *d = owned_pragma_kind_descriptions.back().get();
  d->kind = static_cast<a_byte>(kind);
  d->binding = binding;
  d->handler = handler;
  // The flags are narrowed to a byte and 0x80 is already taken, so another pkf_ bit would be lost
  // here unless the field is widened.
  d->flags = static_cast<a_byte>(flags);
  d->flags2 = static_cast<a_byte>(flags2);
  d->misplacement_severity = misplacement_severity;
  pragma_kind_table[kind] = d;
  if (!(flags2 & pkf2_not_recognised_by_name)) {
    d->next = pragma_kind_descriptions;
    pragma_kind_descriptions = d;
  }
  return d;
}

a_pragma_kind_description *find_pragma_kind_by_name(const char *name, size_t length) {
  for (a_pragma_kind_description *d = pragma_kind_descriptions; d != nullptr; d = d->next) {
    const char *spelling = pragma_kind_names[d->kind];
    // The length is compared first, so name need not end in a null character and a prefix does not
    // match. When kinds 9 and 40 are both registered, "pack" finds the later one.
    if (std::strlen(spelling) == length && std::memcmp(spelling, name, length) == 0)
      return d;
  }
  return nullptr;
}

namespace {

// "__printf_args" and "__scanf_args": the routine type's format style, which calls are
// checked against.
void handle_format_args_pragma(a_pending_pragma *pragma, a_symbol_ptr symbol, a_statement_ptr) {
  if (symbol == nullptr || (symbol->kind != sk_routine && symbol->kind != sk_member_function))
    return;
  a_routine_ptr routine = symbol->kind_data.routine;
  if (routine == nullptr || routine->type == nullptr)
    return;
  // Typedefs are stripped because the format style is stored in the routine type itself; whatever
  // shares that type object sees the mark as well.
  a_type_ptr type = f_skip_typerefs(routine->type);
  if (type->kind == tk_routine && type->variant.routine.extra_info != nullptr)
    type->variant.routine.extra_info->format_kind = pragma->description->kind;
}

// "ident": one string literal of plain characters, recorded at file scope.
void handle_ident_pragma(a_pending_pragma *pragma, a_symbol_ptr, a_statement_ptr) {
  begin_pragma_token_scan(&pragma->tokens, 0);
  a_boolean valid = curr_token == tok_string_literal && curr_token_constant.kind == ck_string &&
                    curr_token_constant.string_char_kind == 0;
  if (!valid)
    error_at_curr_pos(663);
  else
    get_token();
  // Runs on both paths, so the scan opened above is closed after a bad operand too.
  end_pragma_token_scan(!valid);
  // The entry is made once the string is known to be good.
  if (valid)
    add_pragma_to_il(pragma, iek_none, nullptr, true);
}

} // namespace

void clear_pragma_kinds() {
  for (auto &d : pragma_kind_table)
    d = nullptr;
  pragma_kind_descriptions = nullptr;
  pragma_kinds_registered = false;
  owned_pragma_kind_descriptions.clear();
}

void init_pragma_kinds() {
  // Clearing first lets this run again for another compilation; otherwise the duplicate check
  // would stop the first repeated kind.
  clear_pragma_kinds();
  // The ZM16 family takes some core kinds only in its third legacy syntax.
  a_boolean zm16_condition = target_family != tf_zm16 || legacy_syntax_c;
  if (zm16_condition) {
    for (int kind : {1, 2})
      add_pragma_kind_description(kind, pbk_next_construct, handle_format_args_pragma,
                                  pkf_applies_to_declarations, 0, es_warning);
  }
  for (int kind : {pk_argsused, pk_varargs})
    add_pragma_kind_description(kind, pbk_next_construct, nullptr, pkf_applies_to_declarations,
                                pkf2_not_recognised_by_name, es_suppressed);
  add_pragma_kind_description(pk_notreached, pbk_next_construct, nullptr,
                              pkf_applies_to_statements, pkf2_not_recognised_by_name,
                              es_suppressed);
  if (target_family != tf_n22d && target_family != tf_gkp)
    add_pragma_kind_description(pk_pack, pbk_immediate, pragma_pack_handler, pkf_expand_macros, 0,
                                es_error);
  // pkf_create_il_entry is left out on purpose of order: with it, process_curr_token_pragmas would
  // make an entry before the handler had checked the string.
  add_pragma_kind_description(10, pbk_immediate, handle_ident_pragma,
                              pkf_il_entry_at_file_scope | pkf_expand_macros, 0, es_error);
  if (c99 || fixed_point || embedded_c || (target_family == tf_qk500 && check == 3))
    add_pragma_kind_description(pk_stdc, pbk_immediate, misplaced_stdc_pragma_handler, 0,
                                pkf2_omit_from_c_output | pkf2_c_output_prints_specially,
                                es_error);
  // "once" is carried out by the preprocessor before the kind is looked up.
  for (int kind : {11, 12, 13})
    add_pragma_kind_description(kind, pbk_preproc_immediate, nullptr,
                                pkf_create_il_entry | pkf_fetch_pp_tokens, 0, es_suppressed);
  for (int kind = pragma_kind_diag_suppress; kind <= pragma_kind_diag_default; ++kind) {
    // On ZM16 without that syntax, only the "once" form of the severity kinds is registered.
    if (!zm16_condition && kind != pragma_kind_diag_once)
      continue;
    add_pragma_kind_description(kind, pbk_immediate, process_diag_pragma, 0,
                                pkf2_omit_from_c_output, es_error);
  }
  for (int kind : {22, 23})
    add_pragma_kind_description(kind, pbk_preproc_immediate, process_push_pop_macro_pragma,
                                pkf_fetch_pp_tokens, 0, es_suppressed);
  if (language_mode == lm_cplusplus)
    for (int kind : {6, 7, 8})
      add_pragma_kind_description(kind, pbk_immediate, process_instantiation_pragma,
                                  pkf_scan_as_source, 0, es_error);
  register_misra_info_pragma_kind();
  // Family kinds are registered after the core ones, so they come first in the name list and win
  // when a spelling is shared.
  if (target_family == tf_qk500)
    register_qk500_pragma_kinds();
  else
    register_family_pragma_kinds();
  pragma_kinds_registered = true;
}

void wrapup_translation_unit_pragmas() {
  if (pending_pragma_list != nullptr)
    process_curr_token_pragmas();
  // Asm pragmas that no construct took go to the end of the file scope.
  a_pending_pragma *list = take_pending_pragma_list();
  // Handlers are called directly because process_pragmas_bound_to_construct insists on a symbol or
  // a statement. A handler that can be reached here must accept null for both.
  for (a_pending_pragma *p = list; p != nullptr; p = p->next)
    if (p->description != nullptr && p->description->handler != nullptr)
      p->description->handler(p, nullptr, nullptr);
  free_pragma_list(list);
  wrapup_function_pragma_table();
}

void pragma_unit_init() {
  pragma_directives_added = 0;
  pack_state_unit_init();
  stdc_pragma_unit_init();
  release_function_pragma_table();
  free_pragma_list(pending_pragma_list);
  free_pragma_list(curr_construct_pragmas);
  // Freeing leaves the heads pointing at recycled records, so they must be reset.
  pending_pragma_list = curr_construct_pragmas = nullptr;
}

void release_pragma_records() {
  // The tokens the records own are the token caches' to give back.
  for (a_pending_pragma *p : made_pragma_records)
    delete p;
  // The swap gives back the vector's storage as well, which clear() need not do. The list heads
  // are reset next because their records no longer exist.
  std::vector<a_pending_pragma *>().swap(made_pragma_records);
  pending_pragma_free_list = nullptr;
  pending_pragma_list = curr_construct_pragmas = nullptr;
}

void pragma_one_time_init() {
  init_section_table();
  init_pragma_kinds();
  // A scope that ends with pragmas still kept in its pending list reports them.
  discard_pending_pragmas_hook = [](void *list) {
    // The hook takes over the list and frees its records, so the scope code must not use them
    // afterwards.
    discard_pending_pragma_list(static_cast<a_pending_pragma *>(list));
  };
}

// The pragma state is the unit's (pragma_unit_init): nothing is kept from one compilation to
// the next.
void pragma_init() {}
