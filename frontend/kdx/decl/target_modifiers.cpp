// The target's modifiers on routines and variables: which ones each kind of entity takes
// (655), the merge with earlier declarations (654), the routine kinds of the interrupt
// keywords, and the __saddr and __callt type rules.
#include "target_specifiers.h"

#include <cstring>
#include <deque>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "pragma.h"
#include "symbol_tbl.h"
#include "types.h"

namespace {

constexpr unsigned long bit(int n) { return 1UL << n; }

constexpr unsigned long interrupt_bit = bit(18);
constexpr unsigned long entry_bit = bit(23);
constexpr unsigned long saddr_bit = bit(25);
constexpr unsigned long callt_bit = bit(26);
constexpr unsigned long directmap_bit = bit(27);
constexpr unsigned long interrupt_brk_bit = bit(28);
constexpr unsigned long rtos_interrupt_bit = bit(29);
constexpr unsigned long global_register_bit = bit(17);

// The routine kinds: bits 18 to 24, 28 and 29.
constexpr unsigned long routine_kind_bits =
    bit(18) | bit(19) | bit(20) | bit(21) | bit(22) | bit(23) | bit(24) | bit(28) | bit(29);
// Placement bits of variables.
constexpr unsigned long placement_bits = bit(13) | bit(14) | bit(15) | bit(16) |
                                         global_register_bit | saddr_bit | directmap_bit;
// Target bits a routine refuses.
constexpr unsigned long routine_refused_bits =
    bit(13) | bit(14) | bit(15) | bit(16) | global_register_bit | saddr_bit | directmap_bit;
constexpr unsigned long target_bits = ((1UL << 30) - 1) & ~((1UL << 13) - 1);

void refuse(unsigned long *bits, unsigned long which, const a_source_position *position) {
  for (int n = 13; n < 30; ++n) {
    if ((*bits & which & bit(n)) == 0)
      continue;
    diag_at_pos_with_str(es_discretionary_error, 655, position, decl_modifier_names[n]);
    *bits &= ~bit(n);
  }
}

bool same_text(const char *a, const char *b) {
  if (a == nullptr || b == nullptr)
    return a == b;
  return std::strcmp(a, b) == 0;
}

// The interrupt group of two records, compared as a whole (names as texts).
bool same_kind_block(const a_decl_modifiers *a, const a_decl_modifiers *b) {
  static const a_decl_modifiers none{};
  if (a == nullptr)
    a = &none;
  if (b == nullptr)
    b = &none;
  return a->interrupt_flags == b->interrupt_flags && a->sp_symbol == b->sp_symbol &&
         a->sp_value == b->sp_value && same_text(a->sy_name, b->sy_name) &&
         a->sy_symbol == b->sy_symbol && a->sy_value == b->sy_value &&
         a->tn_value == b->tn_value && a->vect_value == b->vect_value;
}

const a_decl_modifiers *kept_copy(const a_decl_modifiers *m) {
  static std::deque<a_decl_modifiers> kept;
  kept.push_back(*m);
  return &kept.back();
}

const char *kind_keyword(unsigned long word) {
  if (word & interrupt_bit)
    return "__interrupt";
  if (word & interrupt_brk_bit)
    return "__interrupt_brk";
  return "__rtos_interrupt";
}

bool static_duration_class(a_storage_class sc) {
  return sc == sc_extern || sc == sc_static || sc == sc_unspecified;
}

} // namespace

void apply_routine_target_modifiers(a_routine_ptr routine, a_decl_modifiers *m,
                                    const a_source_position *position, a_boolean defined_before) {
  if (m == nullptr || (m->modifier_bits & target_bits) == 0)
    return;
  refuse(&m->modifier_bits, routine_refused_bits, position);
  unsigned long kinds = m->modifier_bits & routine_kind_bits;
  unsigned long old_kinds = routine->decl_modifiers & routine_kind_bits;
  if (kinds == 0 && old_kinds == 0)
    return;
  bool mismatch;
  if (old_kinds != 0)
    mismatch = kinds != 0 && (kinds != old_kinds || !same_kind_block(routine->routine_kind_block, m));
  else
    mismatch = defined_before;
  if (mismatch) {
    error_at_pos(654, position);
    m->modifier_bits &= ~routine_kind_bits;
    return;
  }
  if (kinds == 0)
    return;
  if (routine->routine_kind_block == nullptr && m->interrupt_flags != 0)
    routine->routine_kind_block = kept_copy(m);
  routine->decl_modifiers |= kinds;
  routine->routine_kind_attributes |= kinds;
}

void check_routine_kind(a_routine_ptr routine, a_symbol *symbol, a_boolean redeclaration,
                        const a_source_position *position) {
  unsigned long word = routine->decl_modifiers;
  if ((word & (interrupt_bit | interrupt_brk_bit | rtos_interrupt_bit)) == 0)
    return;
  const char *keyword = kind_keyword(word);
  a_type_ptr type = f_skip_typerefs(routine->type);
  if (type == nullptr || type->kind != tk_routine)
    return;
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  a_type_ptr result = type->variant.routine.return_type;
  bool void_result = result != nullptr && is_void_type(result);
  bool no_parameters = extra->param_type_list == nullptr && !extra->has_ellipsis;
  bool prototyped = extra->prototyped || redeclaration;
  if (!void_result || !no_parameters || !prototyped) {
    error_at_pos_with_str(655, position, keyword);
    return;
  }
  a_byte wanted = (word & interrupt_bit)       ? static_cast<a_byte>(pk_interrupt)
                  : (word & interrupt_brk_bit) ? static_cast<a_byte>(pk_interrupt_brk)
                                               : static_cast<a_byte>(pk_rtos_interrupt);
  a_routine_pragma_slot &slot = routine->pragma_slots[0];
  if (slot.pragma_kind == 0) {
    slot.pragma_kind = wanted;
    slot.position = *position;
    routine->interrupt_routine = (word & interrupt_brk_bit) ? 2 : 1;
    if (symbol != nullptr)
      mark_symbol_referenced(symbol);
    return;
  }
  bool matches = slot.pragma_kind == wanted ||
                 (wanted == pk_interrupt && target_family == tf_zm16 && legacy_syntax_c &&
                  slot.pragma_kind == pk_interrupt_brk);
  if (!matches)
    error_at_pos_with_str(655, position, keyword);
}

a_boolean is_interrupt_like_routine(a_routine_ptr routine) {
  if (routine->decl_modifiers & (interrupt_bit | entry_bit))
    return true;
  static const char *const kinds[] = {"interrupt", "entry", "almhandler", "cychandler",
                                      "inthandler", "handler", "task", "taskexception",
                                      "interrupt_brk", "rtos_interrupt", "rtos_task"};
  for (int n = 0; n < 2; ++n) {
    a_byte kind = routine->pragma_slots[n].pragma_kind;
    if (kind == 0)
      continue;
    for (const char *name : kinds)
      if (std::strcmp(pragma_kind_names[kind], name) == 0)
        return true;
  }
  return false;
}

void filter_variable_target_modifiers(a_decl_modifiers *m, a_storage_class storage_class,
                                      a_type_ptr type, a_boolean in_routine,
                                      const a_source_position *position) {
  if (m == nullptr || (m->modifier_bits & target_bits) == 0)
    return;
  bool placed = static_duration_class(storage_class);
  bool is_const = type != nullptr && (get_type_qualifiers(type, false) & TQ_CONST) != 0;
  unsigned long refused = target_bits & ~placement_bits;
  if (!placed)
    refused |= placement_bits;
  if (storage_class == sc_static && in_routine)
    refused |= global_register_bit;
  if (is_const)
    refused |= saddr_bit | directmap_bit;
  refuse(&m->modifier_bits, refused, position);
}

a_boolean merge_variable_target_modifiers(a_variable_ptr variable, a_decl_modifiers *m,
                                          a_boolean redeclaration) {
  unsigned long bits = m != nullptr ? m->modifier_bits & placement_bits : 0;
  unsigned long old_bits = variable->decl_modifiers & placement_bits;
  const char *name = m != nullptr ? m->global_register_name : nullptr;
  if (bits == 0)
    return false;
  bool conflict;
  if (old_bits != 0)
    conflict = bits != old_bits ||
               ((bits & global_register_bit) && !same_text(name, variable->global_register_name));
  else
    // A redeclaration may not place a variable that its earlier declarations placed already.
    conflict = redeclaration;
  if (conflict) {
    m->modifier_bits &= ~placement_bits;
    return true;
  }
  if (old_bits != 0)
    return false;
  variable->decl_modifiers |= bits;
  if (bits & global_register_bit)
    variable->global_register_name = name;
  return false;
}

a_type_ptr apply_saddr_to_variable_type(a_type_ptr type, const a_decl_modifiers *m,
                                        a_storage_class storage_class,
                                        const a_source_position *position) {
  if (m == nullptr || !(m->modifier_bits & saddr_bit))
    return add_default_near_far_qualifier(type, storage_class);
  if (get_type_qualifiers_with_near_far(type) & TQ_NEAR_FAR) {
    error_at_pos_with_str(655, position, "__saddr");
    return type;
  }
  return f_make_qualified_type(type, TQ_NEAR);
}

a_type_ptr apply_callt_to_routine_type(a_type_ptr type, const a_decl_modifiers *m,
                                       const a_source_position *position) {
  if (target_family != tf_zm16 || m == nullptr || !(m->modifier_bits & callt_bit))
    return type;
  a_type_qualifier_set q = get_type_qualifiers_with_near_far(type);
  if (q & TQ_FAR) {
    error_at_pos(313, position);
    return type;
  }
  if (q & TQ_NEAR)
    return type;
  return f_make_qualified_type(type, TQ_NEAR);
}
