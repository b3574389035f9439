// Declarations: the declaration record and its template, routine declarations and
// typedef declarations. The linkage decision here covers the names that the front end
// declares itself and plain redeclarations in one scope.
#include "decls.h"
#include "decl_misra.h"
#include "class_decl.h"
#include "cpp_decls.h"

#include <cstring>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lookup.h"
#include "misra_identifiers.h"
#include "overload.h"
#include "overload_index.h"
#include "pragma_target.h"
#include "scope_stk.h"
#include "symbol_ref.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "target.h"
#include "trans_unit.h"
#include "target_specifiers.h"
#include "templates.h"
#include "types.h"

#define DECLS_ASSERT(cond, text)                                                                   \
  ((cond) ? (void)0 : assertion_failed("decls", __LINE__, "decl_routine:", (text)))

a_decl_parse_state decl_parse_state_template;

void decls_one_time_init() {
  std::memset(static_cast<void *>(&decl_parse_state_template), 0, sizeof decl_parse_state_template);
  decl_parse_state_template.storage_class = sc_unspecified;
  decl_parse_state_template.effective_storage_class = sc_unspecified;
  decl_parse_state_template.word38 = -1;
}

void init_decl_parse_record(a_decl_parse_record *record) {
  std::memset(static_cast<void *>(record), 0, sizeof *record);
  record->scope_number = -1;
}

void reset_declarator_fields(a_decl_parse_state *state) {
  state->declarator_flags = 0;
  state->declarator_start = null_source_position;
  state->declarator_end = null_source_position;
  state->flags_c &= static_cast<a_byte>(~0x10);
  state->flags_d &= static_cast<a_byte>(~0x04);
  state->word20 = 0;
  state->position21 = null_source_position;
  state->effective_storage_class = state->storage_class;
  state->declared_type_result = state->specifier_type;
  state->declared_type = state->specifier_type;
  state->bookkeeping[0] = state->bookkeeping[1] = state->bookkeeping[2] = 0;
}

// The TFU class of a routine by its name: the runtime routines that use the unit in
// version 1, version 2 or either.
static void classify_runtime_routine_name(a_routine_ptr routine, const char *name, size_t length) {
  static const char *const version1[] = {"__init_tfu"};
  static const char *const version2[] = {"__sincosfx", "__sinfx",   "__cosfx",
                                         "__atan2hypotfx", "__atan2fx", "__hypotfx"};
  static const char *const both[] = {
      "__sincosf",       "__atan2hypotf",   "__inline_sinf",  "__inline_cosf",
      "__inline_atan2f", "__inline_hypotf", "__inline_acosf", "__inline_asinf",
      "__inline_atanf",  "__inline_tanf"};
  if (routine == nullptr || name == nullptr)
    return;
  std::string text(name, length);
  for (const char *n : version1)
    if (text == n)
      routine->tfu_version1 = 1;
  for (const char *n : version2)
    if (text == n)
      routine->tfu_version2 = 1;
  for (const char *n : both)
    if (text == n)
      routine->tfu_version1 = routine->tfu_version2 = 1;
}

a_routine_ptr make_routine_entry(a_type_ptr routine_type, a_storage_class storage_class,
                                 int scope_index) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_routine_ptr routine = alloc_routine();
  routine->type = routine_type;
  routine->storage_class = storage_class;
  if (scope_index != -1)
    add_to_routines_list(routine, scope_index);
  restore_region(saved);
  return routine;
}

namespace {

a_boolean routine_counts_as_defined(a_routine_ptr r) {
  return r->has_definition || r->compiler_generated || r->storage_class == sc_asm;
}

// The earlier declaration of the name in the declaring scope, in its ordinary
// name-space class.
a_symbol *earlier_declaration(a_locator *locator, int depth) {
  if (is_error_locator(locator) || locator->header == nullptr || depth < 0)
    return nullptr;
  // A variable or function hides a class or enumeration of its name in the scope.
  return ordinary_symbol_in_scope(locator->header, depth, language_mode == lm_cplusplus);
}

} // namespace

a_symbol *ordinary_symbol_in_scope(a_symbol_header *header, int depth, a_boolean skip_tags) {
  long number = scope_entry(depth)->number;
  auto wanted = [skip_tags](const a_symbol *s) {
    return name_space_class_of(s) == nsc_ordinary && !(skip_tags && is_tag_symbol(s));
  };
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if (s->scope_number == number && wanted(s))
      return s;
  // C++ namespaces keep the names of their earlier definitions on the inactive list.
  if (language_mode == lm_cplusplus)
    for (a_symbol *s = header->inactive_symbols; s != nullptr; s = s->next)
      if (s->scope_number == number && wanted(s) && !(s->flags1 & SF1_IS_CLASS_MEMBER))
        return s;
  return nullptr;
}

a_boolean decl_scope_is_namespace_level() {
  if (decl_scope_index <= 0)
    return true;
  if (language_mode != lm_cplusplus)
    return false;
  a_scope_kind kind = scope_entry(decl_scope_index)->kind;
  return kind == ssk_namespace || kind == ssk_namespace_extension;
}

a_boolean same_parameter_types(a_type_ptr a, a_type_ptr b) {
  a_type_ptr ra = skip_typedefs(a), rb = skip_typedefs(b);
  if (ra->kind != tk_routine || rb->kind != tk_routine)
    return false;
  a_routine_type_supplement_ptr sa = ra->variant.routine.extra_info;
  a_routine_type_supplement_ptr sb = rb->variant.routine.extra_info;
  if (sa->has_ellipsis != sb->has_ellipsis)
    return false;
  a_param_type_ptr p = sa->param_type_list, q = sb->param_type_list;
  for (; p != nullptr && q != nullptr; p = p->next, q = q->next)
    if (!f_types_are_compatible(p->type, q->type, TC_IGNORE_TOP_QUALIFIERS))
      return false;
  return p == nullptr && q == nullptr;
}

a_symbol *make_overload_set_in_scope(a_symbol *first, int depth) {
  a_symbol *set = make_symbol(sk_overloaded_function, first->header, &first->decl_position);
  set->parent = first->parent;
  set->flags1 |= first->flags1 & SF1_IS_CLASS_MEMBER;
  remove_symbol(first);
  first->next = nullptr;
  first->flags3 |= SF3_OVERLOAD_MEMBER;
  set->kind_data.overload_first = first;
  enter_symbol_in_scope(set, depth, true);
  return set;
}

void add_to_overload_set(a_symbol *set, a_symbol *function) {
  a_symbol **tail = overload_set_tail(set);
  *tail = function;
  function->next = nullptr;
  function->flags3 |= SF3_OVERLOAD_MEMBER;
  function->scope_number = set->scope_number;
}

a_symbol *prior_declaration_with_linkage(a_locator *locator, int depth, a_type_ptr type,
                                         int *conflict) {
  *conflict = 147;
  if (is_error_locator(locator) || locator->header == nullptr || depth < 0)
    return nullptr;
  if (depth > 0) {
    // The innermost visible ordinary declaration outside the declaring scope: with linkage
    // it is the one referred to; without linkage the file-scope entity is.
    for (a_symbol *s = locator->header->symbols; s != nullptr; s = s->next) {
      if (name_space_class_of(s) != nsc_ordinary)
        continue;
      if (s->kind == sk_routine ||
          (s->kind == sk_variable && s->kind_data.variable != nullptr &&
           !s->kind_data.variable->block_local))
        return s;
      break;
    }
    // C++: the entity is a member of the innermost enclosing namespace.
    int outer = language_mode == lm_cplusplus && namespace_scope_index > 0 ? namespace_scope_index : 0;
    a_symbol *file_level = earlier_declaration(locator, outer);
    if (file_level != nullptr && (file_level->kind == sk_routine || file_level->kind == sk_variable))
      return file_level;
  }
  a_locator out;
  a_symbol *record = find_extern_declaration_record(locator, sc_extern, type, &out);
  if (record == nullptr && type != nullptr) {
    // A record of the name for an entity of the other kind (a variable for a routine, or
    // the reverse) stands in the way too.
    a_symbol *any = find_extern_declaration_record(locator, sc_extern, nullptr, &out);
    if (any != nullptr && (any->kind == sk_extern_routine) != is_routine_type(type))
      record = any;
  }
  if (record != nullptr && record->kind_data.extern_record != nullptr &&
      record->kind_data.extern_record->il_entry != nullptr) {
    *conflict = 159;
    return record;
  }
  return nullptr;
}

a_boolean routine_has_c_linkage(a_routine_ptr routine) {
  a_type_ptr type = routine != nullptr && routine->type != nullptr ? f_skip_typerefs(routine->type)
                                                                   : nullptr;
  return type != nullptr && type->kind == tk_routine &&
         type->variant.routine.extra_info != nullptr &&
         type->variant.routine.extra_info->linkage == linkage_c;
}

a_symbol *other_c_linkage_routine(a_symbol *symbol, a_routine_ptr routine) {
  if (symbol == nullptr || symbol->header == nullptr || !routine_has_c_linkage(routine))
    return nullptr;
  a_symbol *found = nullptr;
  auto consider = [&](a_symbol *s) {
    if (found != nullptr || s == symbol || (s->flags1 & SF1_IS_CLASS_MEMBER))
      return;
    // Another translation unit's functions are compared between the units.
    if (s->scope_number != -1 && trans_unit_for_symbol(s) != curr_trans_unit)
      return;
    a_routine_ptr other = nullptr;
    if (s->kind == sk_routine)
      other = s->kind_data.routine;
    else if (s->kind == sk_extern_routine && s->kind_data.extern_record != nullptr)
      other = static_cast<a_routine_ptr>(s->kind_data.extern_record->il_entry);
    if (other != nullptr && other != routine && routine_has_c_linkage(other) &&
        other->type != nullptr && !same_parameter_types(other->type, routine->type))
      found = s;
  };
  auto walk = [&](a_symbol *list, a_boolean records) {
    for (a_symbol *s = list; s != nullptr && found == nullptr; s = s->next) {
      if (records != (s->kind == sk_extern_routine || s->kind == sk_extern_variable))
        continue;
      if (s->kind == sk_overloaded_function) {
        for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
          consider(f);
      } else {
        consider(s);
      }
    }
  };
  walk(symbol->header->symbols, false);
  walk(symbol->header->inactive_symbols, false);
  walk(symbol->header->unscoped_symbols, true);
  return found;
}

void make_block_extern_record(a_locator *locator, a_symbol_kind kind, void *entity,
                              a_type_ptr type) {
  a_symbol *record = make_extern_declaration_record(kind, locator);
  record->kind_data.extern_record->il_entry = entity;
  record->kind_data.extern_record->type = type;
}

void compose_type_for_block(void **slot, a_type_ptr old_type, a_type_ptr declared) {
  if (old_type == nullptr || declared == nullptr || old_type == declared ||
      is_error_type(old_type) || is_error_type(declared) ||
      !f_types_are_compatible(old_type, declared, TC_UNKNOWN_BOUND_OK))
    return;
  a_region_number saved_region = 0;
  switch_to_file_scope_region(&saved_region);
  a_type_ptr composite = composite_type(old_type, declared);
  restore_region(saved_region);
  if (composite == old_type)
    return;
  a_value_restore_record *restore = push_scope_restore_entry();
  restore->target = slot;
  restore->saved_value = old_type;
  *slot = composite;
}

void *entity_of_linked_symbol(a_symbol *symbol) {
  switch (symbol->kind) {
  case sk_variable:
    return symbol->kind_data.variable;
  case sk_routine:
    return symbol->kind_data.routine;
  case sk_extern_variable:
  case sk_extern_routine:
    return symbol->kind_data.extern_record->il_entry;
  default:
    return nullptr;
  }
}

namespace {

// Storage class of a redeclaration: asm wins, a static first declaration keeps the name
// internal.
a_storage_class merged_storage_class(a_storage_class earlier, a_storage_class now) {
  if (earlier == sc_asm || now == sc_asm)
    return sc_asm;
  if (earlier == sc_static && (now == sc_extern || now == sc_unspecified))
    return sc_static;
  return now;
}

a_boolean returns_void_without_parameters(a_type_ptr routine_type) {
  a_type_ptr plain = f_skip_typerefs(routine_type);
  if (plain->kind != tk_routine || !is_void_type(plain->variant.routine.return_type))
    return false;
  a_routine_type_supplement_ptr extra = plain->variant.routine.extra_info;
  return extra == nullptr || extra->param_type_list == nullptr;
}

// The names that the run-time support reserves for routines of its own.
void check_reserved_routine_name(a_routine_ptr routine, a_type_ptr routine_type,
                                 const a_locator *locator) {
  if (locator->header == nullptr)
    return;
  const char *name = locator->header->name;
  check_rtos_kernel_name(name, &locator->position);
  a_type_ptr plain = f_skip_typerefs(routine_type);
  a_boolean far = (get_type_qualifiers_with_near_far(routine_type) & TQ_FAR) != 0;
  if (std::strcmp(name, "__stack_chk_fail") == 0) {
    if (!returns_void_without_parameters(routine_type))
      error_at_pos(411, &locator->position);
    for (long &id : routine->section_ids)
      id = 0;
  } else if (std::strcmp(name, "__control_flow_chk_fail") == 0) {
    if (!returns_void_without_parameters(routine_type) || (target_family == tf_zm16 && !far))
      error_at_pos(411, &locator->position);
  } else if (std::strcmp(name, "__control_flow_integrity") == 0) {
    a_boolean fits = plain->kind == tk_routine && is_void_type(plain->variant.routine.return_type);
    a_param_type_ptr params =
        fits && plain->variant.routine.extra_info != nullptr
            ? plain->variant.routine.extra_info->param_type_list
            : nullptr;
    fits = fits && params != nullptr && params->next == nullptr &&
           is_pointer_to_unqualified_void(params->type);
    if (fits && target_family == tf_zm16)
      fits = far && skip_typedefs(params->type)->size == 4;
    if (!fits)
      error_at_pos_with_str(3087, &locator->position, name);
  } else if (target_family == tf_qk500 && fp16 &&
             (std::strcmp(name, "__builtin_half2float") == 0 ||
              std::strcmp(name, "__builtin_float2half") == 0)) {
    error_at_pos_with_str(3073, &locator->position, "CC-QK");
  }
}

} // namespace

// C++: the default arguments of a redeclaration join the routine's (307 for one given
// again); then a parameter without default after one with is 306.
void merge_default_arguments(a_routine_ptr routine, a_type_ptr new_type,
                             const a_decl_parse_record *func_info,
                             const a_source_position *position) {
  a_type_ptr merged = routine->type != nullptr ? f_skip_typerefs(routine->type) : nullptr;
  a_type_ptr added = new_type != nullptr ? skip_typedefs(new_type) : nullptr;
  if (merged == nullptr || merged->kind != tk_routine || merged->variant.routine.extra_info == nullptr)
    return;
  if (added != nullptr && added != merged && added->kind == tk_routine &&
      added->variant.routine.extra_info != nullptr) {
    a_boolean reported = false;
    a_param_type_ptr p = merged->variant.routine.extra_info->param_type_list;
    a_param_type_ptr q = added->variant.routine.extra_info->param_type_list;
    for (; p != nullptr && q != nullptr; p = p->next, q = q->next) {
      if (!q->has_default_arg)
        continue;
      // A copy of the declared type (one given C linkage) holds the same default.
      if (p->has_default_arg && p->default_arg_expr == q->default_arg_expr)
        continue;
      if (p->has_default_arg) {
        if (!reported)
          error_at_pos(307, position);
        reported = true;
        continue;
      }
      p->has_default_arg = 1;
      p->default_arg_expr = q->default_arg_expr;
    }
  }
  if (!(func_info->flags & DPR_DEFAULT_GAP))
    return;
  a_boolean had_default = false;
  for (a_param_type_ptr p = merged->variant.routine.extra_info->param_type_list; p != nullptr;
       p = p->next) {
    if (p->has_default_arg) {
      had_default = true;
    } else if (had_default && !is_error_type(p->type)) {
      error_at_pos(306, position);
      return;
    }
  }
}

void decl_routine(a_locator *locator, a_storage_class storage_class, a_type_ptr routine_type,
                  a_decl_parse_record *func_info, unsigned long record_word,
                  unsigned long decl_kind, a_decl_modifiers *modifiers, an_attribute_ptr attributes,
                  a_decl_parse_state *state, a_byte *linkage, a_type_ptr *prior_type,
                  a_symbol **enclosing_symbol) {
  (void)record_word;
  (void)modifiers;
  (void)attributes;
  DECLS_ASSERT(func_info != nullptr, "NULL func_info");
  DECLS_ASSERT(storage_class != sc_typedef, "bad storage class");
  DECLS_ASSERT(decl_kind & SRK_DECLARATION, "missing SRK_DECLARATION");
  a_boolean definition = (func_info->flags & DPR_DEFINITION) != 0;
  DECLS_ASSERT(!definition || (decl_kind & SRK_DEFINITION), "missing SRK_DEFINITION");
  a_boolean implicit = (decl_kind & SRK_IMPLICIT) != 0;
  if (prior_type != nullptr)
    *prior_type = nullptr;
  if (language_mode != lm_cplusplus && routine_type->kind == tk_routine) {
    // C: a declaration without a prototype.
    if (!implicit && !routine_type->variant.routine.extra_info->prototyped)
      remark_at_pos(3076, &locator->position);
    // A typedef of a qualified void as the result.
    a_type_ptr result = routine_type->variant.routine.return_type;
    if (strict && result != nullptr && result->kind == tk_typeref && is_void_type(result) &&
        (get_type_qualifiers(result, false) & TQ_CV) != 0)
      error_at_pos(1158, &locator->position);
  }
  if (enclosing_symbol != nullptr)
    *enclosing_symbol = nullptr;
  // An allocation or deallocation function of the wrong form was reported: it does not
  // redeclare the implicit one.
  a_boolean bad_operator_signature =
      language_mode == lm_cplusplus && !implicit &&
      !(func_info->caller_flags & DPR_CALLER_COMPILER_MADE) &&
      check_operator_function_params(routine_type, nullptr, locator, false);
  // Allocation and deallocation functions are the global scope's, with external linkage.
  if (language_mode == lm_cplusplus && !implicit &&
      !(func_info->caller_flags & DPR_CALLER_COMPILER_MADE) &&
      (locator->qual_flags & LQ_OPERATOR_NAME) && locator->special >= 1 && locator->special <= 4) {
    a_boolean allocation = locator->special == 1 || locator->special == 3;
    int scope_index = decl_scope_index >= 0 ? decl_scope_index : 0;
    a_scope_kind kind = scope_entry(scope_index)->kind;
    if (kind == ssk_namespace || kind == ssk_namespace_extension)
      diag_at_pos(microsoft ? es_warning : es_error, allocation ? 732 : 733, &locator->position);
    else if (scope_index == 0 && storage_class == sc_static)
      diag_at_pos(strict ? strict_severity : es_warning, 984, &locator->position);
  }

  // Linkage decision: an implicit declaration completes the symbol it was given;
  // otherwise the earlier declaration is the name's symbol in the declaring scope.
  int depth = decl_scope_index >= 0 ? decl_scope_index : 0;
  a_byte decided = storage_class == sc_static ? dlk_internal : dlk_external;
  if (implicit && language_mode == lm_cplusplus)
    decided = dlk_none;
  a_symbol *symbol = nullptr;
  a_symbol *earlier = nullptr;
  if (implicit && state != nullptr && state->symbol != nullptr) {
    symbol = state->symbol;
    if (symbol->kind != sk_routine) {
      set_symbol_kind(symbol, sk_routine);
      note_misra_implicit_routine(symbol);
    }
    if (symbol->kind_data.routine != nullptr)
      earlier = symbol;
  } else {
    earlier = earlier_declaration(locator, depth);
  }

  // C++: a routine whose parameters differ from the earlier ones overloads them.
  a_symbol *overload_set = nullptr;
  if (language_mode == lm_cplusplus && earlier != nullptr && !implicit &&
      (earlier->kind == sk_function_template ||
       (earlier->kind == sk_namespace_projection && (earlier->flags4 & SF4_USING_DECLARATION) &&
        earlier->kind_data.projected != nullptr &&
        earlier->kind_data.projected->kind == sk_function_template))) {
    // A function beside a function template of its name (one a using-declaration names too).
    overload_set = earlier;
    earlier = nullptr;
  }
  // The routine of a function symbol, or of a using-declaration's projection of one.
  auto routine_declared_by = [](a_symbol *f) -> a_routine_ptr {
    if (f->kind == sk_namespace_projection && (f->flags4 & SF4_USING_DECLARATION) &&
        f->kind_data.projected != nullptr)
      f = f->kind_data.projected;
    return f->kind == sk_routine ? f->kind_data.routine : nullptr;
  };
  if (language_mode == lm_cplusplus && earlier != nullptr && !implicit &&
      (earlier->kind == sk_routine || earlier->kind == sk_overloaded_function ||
       (earlier->kind == sk_namespace_projection && routine_declared_by(earlier) != nullptr))) {
    a_symbol *same = nullptr;
    // The members whose parameters may be those of this declaration.
    std::vector<a_symbol *> candidates;
    if (earlier->kind != sk_overloaded_function) {
      a_routine_ptr r = routine_declared_by(earlier);
      if (r != nullptr && same_parameter_types(r->type, routine_type))
        same = earlier;
    } else {
      if (decl_scope_is_namespace_level())
        overload_candidates(earlier, routine_type, &candidates);
      else
        for (a_symbol *f = earlier->kind_data.overload_first; f != nullptr; f = f->next)
          candidates.push_back(f);
      for (a_symbol *f : candidates) {
        a_routine_ptr r = routine_declared_by(f);
        if (r != nullptr && same_parameter_types(r->type, routine_type)) {
          same = f;
          break;
        }
      }
    }
    int message = 0;
    if (same != nullptr) {
      earlier = same;
    } else if ((func_info->flags & DPR_MAIN) && earlier->kind == sk_routine &&
               earlier->kind_data.routine != nullptr &&
               earlier->kind_data.routine == il_header.main_routine) {
      // main is not overloaded: a second main of other parameters redeclares the first.
    } else if (overload_distinguishable(earlier, routine_type, false, &message,
                                        earlier->kind == sk_overloaded_function ? &candidates
                                                                                : nullptr)) {
      overload_set = earlier;
      earlier = nullptr;
    }
  }
  // With "guiding_decls" a function declared after templates of its name that give its type
  // declares their instance (not one of C linkage, which no instance has).
  if (language_mode == lm_cplusplus && guiding_decls && earlier == nullptr && overload_set != nullptr &&
      !implicit && !(decl_kind & SRK_FRIEND) && locator->qualifier == nullptr &&
      decl_scope_is_namespace_level() && !(func_info->caller_flags & DPR_CALLER_COMPILER_MADE) &&
      (innermost_scope()->linkage & SLK_LINKAGE_MASK) != linkage_c) {
    if (a_symbol *instance = guided_template_instance(overload_set, routine_type, definition, &locator->position)) {
      earlier = instance;
      overload_set = nullptr;
    }
  }
  a_boolean erroneous = false;
  a_routine_ptr routine = nullptr;
  // What the MISRA rules compare with: the earlier declaration's type and storage class.
  a_misra_routine_declaration misra{};
  // C++: the record of the namespace-level function behind a block-scope declaration, or
  // of earlier block-scope declarations behind a namespace-level one; a declaration without
  // a linkage specification takes the language linkage of the declaration before it.
  a_boolean cpp_block_extern = false;
  a_symbol *extern_record = nullptr;
  a_symbol *linkage_prior = nullptr;
  a_boolean linkage_from_record = false;
  // The record of the name whose function has compatible parameters: a record of a
  // variable, or of a function of another type, is 159.
  auto check_cpp_extern_record = [&](a_symbol **out_record) -> a_boolean {
    a_locator out;
    a_symbol *record = find_extern_declaration_record(locator, sc_extern, routine_type, &out);
    if (record == nullptr) {
      a_symbol *any = find_extern_declaration_record(locator, sc_extern, nullptr, &out);
      if (any != nullptr && any->kind == sk_extern_variable) {
        error_at_pos_with_sym(159, &locator->position, any);
        return false;
      }
      return true;
    }
    a_routine_ptr r = static_cast<a_routine_ptr>(entity_of_linked_symbol(record));
    if (r == nullptr)
      return true;
    if (r->type != nullptr && r->type != routine_type &&
        !f_types_are_compatible(routine_type, r->type, 1)) {
      error_at_pos_with_sym(159, &locator->position, record);
      return false;
    }
    *out_record = record;
    return true;
  };
  // A block-scope declaration refers to the routine declared outside the block, and a
  // file-scope one to the routine of earlier block-scope declarations.
  a_routine_ptr linked = nullptr;
  a_symbol *linked_symbol = nullptr;
  if (earlier == nullptr && language_mode != lm_cplusplus) {
    int conflict = 147;
    linked_symbol = prior_declaration_with_linkage(locator, depth, routine_type, &conflict);
    if (linked_symbol != nullptr) {
      a_boolean is_routine =
          linked_symbol->kind == sk_routine || linked_symbol->kind == sk_extern_routine;
      linked = is_routine ? static_cast<a_routine_ptr>(entity_of_linked_symbol(linked_symbol))
                          : nullptr;
      if (linked != nullptr) {
        misra.has_earlier = true;
        misra.earlier_storage_class = linked->storage_class;
      }
      if (linked == nullptr) {
        error_at_pos_with_sym(conflict, &locator->position, linked_symbol);
        erroneous = true;
      } else if (definition && routine_counts_as_defined(linked)) {
        error_at_pos_with_sym(247, &locator->position, linked_symbol);
        erroneous = true;
        linked = nullptr;
      } else if (linked->type != routine_type && linked->type != nullptr &&
                 !f_types_are_compatible(routine_type, linked->type, 1)) {
        error_at_pos_with_sym(conflict, &locator->position, linked_symbol);
        erroneous = true;
        misra.earlier_incompatible = true;
        linked = nullptr;
      } else {
        misra.earlier_type = linked->type;
        if (prior_type != nullptr)
          *prior_type = linked->type;
      }
    }
  }
  // C++: a function declared in a block is the one of its parameter types that the
  // innermost enclosing namespace declares, when there is one.
  if (earlier == nullptr && !implicit &&
      language_mode == lm_cplusplus && depth > 0 && !decl_scope_is_namespace_level() &&
      scope_entry(depth)->kind != ssk_class && !(decl_kind & SRK_FRIEND)) {
    a_symbol *outer = earlier_declaration(locator, namespace_scope_index >= 0 ? namespace_scope_index : 0);
    a_symbol *same = nullptr;
    auto consider = [&](a_symbol *f) {
      if (same == nullptr && f->kind == sk_routine && f->kind_data.routine != nullptr &&
          same_parameter_types(f->kind_data.routine->type, routine_type))
        same = f;
    };
    if (outer != nullptr && outer->kind == sk_overloaded_function) {
      for (a_symbol *f = outer->kind_data.overload_first; f != nullptr; f = f->next)
        consider(f);
    } else if (outer != nullptr) {
      consider(outer);
    }
    a_type_ptr outer_type = same != nullptr ? same->kind_data.routine->type : nullptr;
    if (outer != nullptr && outer->kind == sk_variable) {
      error_at_pos_with_sym(147, &locator->position, outer);
      erroneous = true;
    } else if (outer_type != nullptr && outer_type != routine_type &&
        !f_types_are_compatible(routine_type, outer_type, 1)) {
      error_at_pos_with_sym(147, &locator->position, same);
      erroneous = true;
    } else if (same != nullptr) {
      check_exception_specification(routine_type, same, &locator->position, true);
    }
    cpp_block_extern = true;
    if (!erroneous)
      erroneous = !check_cpp_extern_record(&extern_record);
    if (!erroneous && same != nullptr) {
      linkage_prior = same;
    } else if (!erroneous && extern_record != nullptr) {
      linkage_prior = extern_record;
      linkage_from_record = true;
    }
  }
  // C++: a namespace-level declaration after block-scope ones of the name.
  if (earlier == nullptr && !implicit && !erroneous && language_mode == lm_cplusplus &&
      decl_scope_is_namespace_level() && locator->qualifier == nullptr &&
      !(decl_kind & SRK_FRIEND)) {
    erroneous = !check_cpp_extern_record(&extern_record);
    if (!erroneous && extern_record != nullptr)
      linkage_prior = extern_record;
  }
  if (earlier != nullptr) {
    if (earlier->kind != sk_routine && earlier->kind != sk_member_function) {
      error_at_pos_with_sym(147, &locator->position, earlier);
      erroneous = true;
      // What a using-declaration brought in (with the overload set it joined) stays visible:
      // the erroneous routine is not entered.
      if (earlier->kind == sk_namespace_projection) {
        a_source_position position = locator->position;
        make_error_locator(locator);
        locator->position = position;
      }
    } else {
      routine = earlier->kind_data.routine;
      DECLS_ASSERT(routine != nullptr, "linked symbol routine is missing");
      misra.has_earlier = true;
      misra.earlier_storage_class = routine->storage_class;
      if (definition && routine_counts_as_defined(routine)) {
        error_at_pos_with_sym(247, &locator->position, earlier);
        make_error_locator(locator);
        erroneous = true;
      } else if (routine->type != routine_type && routine->type != nullptr &&
                 !f_types_are_compatible(routine_type, routine->type, 1)) {
        if (!bad_operator_signature)
          error_at_pos_with_sym(147, &locator->position, earlier);
        erroneous = true;
        misra.earlier_incompatible = true;
      } else {
        misra.earlier_type = routine->type;
        // A linkage specification that gives the function another language linkage.
        a_byte scope_linkage = innermost_scope()->linkage;
        if (language_mode == lm_cplusplus && !implicit && !(decl_kind & SRK_FRIEND) &&
            (scope_linkage & SLK_EXPLICIT) &&
            routine_has_c_linkage(routine) !=
                ((scope_linkage & SLK_LINKAGE_MASK) == linkage_c))
          error_at_pos_with_sym(337, &locator->position, earlier);
        if (language_mode == lm_cplusplus && !implicit)
          check_exception_specification(routine_type, earlier, &locator->position, true);
        if (prior_type != nullptr)
          *prior_type = routine->type;
      }
    }
    if (erroneous)
      routine = nullptr;
    else
      symbol = earlier;
    // A friend declared first in a class is seen from its first declaration outside.
    if (symbol != nullptr && !(decl_kind & SRK_FRIEND))
      symbol->flags3 &= ~SF3_INVISIBLE;
  }

  if (symbol == nullptr) {
    if (language_mode != lm_cplusplus && scope_entry(depth)->kind == ssk_function_prototype)
      DECLS_ASSERT(false, "routine entered in a prototype scope");
    a_boolean quiet = erroneous;
    if (overload_set != nullptr) {
      cpp_entities_declared = true;
      if (overload_set->kind != sk_overloaded_function)
        overload_set = make_overload_set_in_scope(overload_set, depth);
      symbol = make_symbol(sk_routine, locator->header, &locator->position);
      symbol->parent = overload_set->parent;
      add_to_overload_set(overload_set, symbol);
    } else {
      symbol = enter_symbol_for_locator(sk_routine, locator, depth, &quiet);
    }
    if (!erroneous && !implicit && misra2012_checking) {
      check_misra_linkage_identifier(symbol, symbol->next, storage_class);
      check_misra_scope_identifier(symbol, depth, storage_class, true, true, true);
    }
  }
  if (linked != nullptr) {
    // Another symbol of the routine; at file scope it becomes the routine's own symbol.
    routine = linked;
    symbol->kind_data.routine = routine;
    if (depth > 0 && !erroneous && routine->type != nullptr)
      compose_type_for_block(reinterpret_cast<void **>(&routine->type), routine->type,
                             routine_type);
    if (depth == 0) {
      a_symbol *block_symbol = routine->source_corresp.symbol;
      if (block_symbol != nullptr && symbol_is_referenced(block_symbol))
        mark_symbol_referenced(symbol);
      set_il_entry_symbol(&routine->source_corresp, symbol);
    }
  }

  a_boolean new_routine = routine == nullptr;
  if (routine != nullptr && routine->friend_with_default_args && !(decl_kind & SRK_FRIEND) && strict) {
    diag_at_pos(strict_severity, 1430, &locator->position);
    routine->friend_with_default_args = 0;
  }
  if (routine != nullptr) {
    // A friend not injected into its namespace joins it when the namespace declares it.
    if (language_mode == lm_cplusplus && earlier != nullptr && !(decl_kind & SRK_FRIEND) &&
        symbol->parent == nullptr &&
        (scope_entry(depth)->kind == ssk_namespace ||
         scope_entry(depth)->kind == ssk_namespace_extension))
      set_namespace_membership(symbol, &routine->source_corresp,
                               scope_entry(depth)->assoc_namespace);
    // A definition (old-style or prototyped) after a declaration without parameters, such as
    // an implicit one: the routine takes the definition's type, whose parameter list checks
    // later calls and gives the parameters' promotions and passing.
    a_type_ptr earlier_type = routine->type != nullptr ? f_skip_typerefs(routine->type) : nullptr;
    if (definition && language_mode != lm_cplusplus && earlier_type != nullptr &&
        earlier_type != routine_type && earlier_type->kind == tk_routine &&
        routine_type->kind == tk_routine &&
        !earlier_type->variant.routine.extra_info->prototyped &&
        !earlier_type->variant.routine.extra_info->old_style_definition)
      routine->type = routine_type;
    // The compiler's own declaration (operator new and delete) names no position to conflict with.
    a_boolean implicit_prior = routine->compiler_declared && routine->source_corresp.decl_position.seq == 0;
    if (implicit_prior) {
      routine->source_corresp.decl_position = locator->position;
      routine->type = routine_type;
    } else if (earlier != nullptr && !definition && !routine_counts_as_defined(routine) &&
               routine->type != nullptr && routine->type != routine_type &&
               language_mode != lm_cplusplus && !is_error_type(routine_type)) {
      // Two declarations: the routine takes their composite type (a prototype given by
      // either one checks later calls).
      a_region_number saved_region = 0;
      switch_to_file_scope_region(&saved_region);
      routine->type = composite_type(routine->type, routine_type);
      restore_region(saved_region);
    }
    if (earlier != nullptr && storage_class == sc_static && routine->storage_class != sc_static &&
        !routine_counts_as_defined(routine) && !implicit_prior)
      warning_at_pos_with_sym(553, &locator->position, earlier);
    a_storage_class merged = merged_storage_class(routine->storage_class, storage_class);
    if (merged == sc_static)
      decided = dlk_internal;
    if (definition || merged == sc_asm)
      routine->storage_class = merged;
  } else {
    int scope_index = namespace_scope_index >= 0 ? namespace_scope_index : 0;
    routine = make_routine_entry(routine_type, storage_class, scope_index);
    if ((decl_kind & SRK_FRIEND) && routine_type->kind == tk_routine)
      for (a_param_type_ptr p = routine_type->variant.routine.extra_info->param_type_list; p != nullptr;
           p = p->next)
        if (p->has_default_arg)
          routine->friend_with_default_args = 1;
    // A routine declared inside extern "C" keeps its name in the object file.
    if (language_mode == lm_cplusplus && routine_type->kind == tk_routine &&
        (innermost_scope()->linkage & SLK_LINKAGE_MASK) == linkage_c) {
      routine->type = copy_routine_type(routine_type, true);
      routine->type->variant.routine.extra_info->linkage = linkage_c;
    }
    if (linkage_prior != nullptr && !erroneous && routine->type->kind == tk_routine) {
      a_routine_ptr prior = static_cast<a_routine_ptr>(entity_of_linked_symbol(linkage_prior));
      a_boolean prior_c = routine_has_c_linkage(prior);
      if (prior != nullptr && prior_c != routine_has_c_linkage(routine)) {
        if (!(innermost_scope()->linkage & SLK_EXPLICIT)) {
          routine->type = copy_routine_type(routine->type, true);
          routine->type->variant.routine.extra_info->linkage =
              prior_c ? linkage_c : linkage_cplusplus;
        } else if (linkage_from_record) {
          diag_at_pos_with_sym(strict ? static_cast<a_diag_severity>(strict_severity) : es_warning,
                               1556, &locator->position, linkage_prior);
        } else {
          error_at_pos_with_sym(337, &locator->position, linkage_prior);
        }
      }
    }
    // A friend joins its namespace when friends are injected there.
    if (language_mode == lm_cplusplus && (!(decl_kind & SRK_FRIEND) || friend_injection) &&
        (scope_entry(depth)->kind == ssk_namespace ||
         scope_entry(depth)->kind == ssk_namespace_extension ||
         scope_entry(depth)->kind == ssk_namespace_reactivation))
      set_namespace_membership(symbol, &routine->source_corresp, scope_entry(depth)->assoc_namespace);
    if (depth > 0 && !erroneous && language_mode != lm_cplusplus)
      make_block_extern_record(locator, sk_extern_routine, routine, routine_type);
    // A function declared in a block is a member of the innermost enclosing namespace.
    if (cpp_block_extern && namespace_scope_index > 0)
      set_namespace_membership(nullptr, &routine->source_corresp,
                               scope_entry(namespace_scope_index)->assoc_namespace);
    if (cpp_block_extern && !erroneous) {
      if (extern_record == nullptr)
        make_block_extern_record(locator, sk_extern_routine, routine, routine->type);
      else
        extern_record->kind_data.extern_record->type = routine->type;
    }
    // C++: one function of a name may have C linkage; in Microsoft mode another namespace's
    // is tolerated.
    if (language_mode == lm_cplusplus && !erroneous && !(decl_kind & SRK_FRIEND)) {
      a_symbol *other = other_c_linkage_routine(symbol, routine);
      if (other != nullptr) {
        a_boolean elsewhere =
            other->kind == sk_extern_routine || other->scope_number != symbol->scope_number;
        diag_at_pos_with_sym(microsoft_bugs && elsewhere && decl_scope_is_namespace_level()
                                 ? es_warning
                                 : es_error,
                             338, &locator->position, symbol);
      }
    }
    if (language_mode == lm_cplusplus && (locator->qual_flags & LQ_OPERATOR_NAME)) {
      routine->special_kind = 4;
      routine->operator_kind = static_cast<a_byte>(locator->special);
      if (operator_must_be_member(locator->special)) {
        std::string spelling = operator_spelling(locator->special);
        if (cfront_2_1 && locator->special == 15)
          warning_at_pos_with_str(341, &locator->position, spelling.c_str());
        else
          error_at_pos_with_str(341, &locator->position, spelling.c_str());
      }
    }
  }
  if (language_mode == lm_cplusplus && !erroneous)
    merge_default_arguments(routine, routine_type, func_info, &locator->position);
  if (!(func_info->caller_flags & DPR_CALLER_COMPILER_MADE) && !implicit)
    check_reserved_routine_name(routine, routine_type, locator);
  if (locator->header != nullptr)
    classify_runtime_routine_name(routine, locator->header->name, locator->header->length);
  if (func_info->flags & DPR_INLINE) {
    if (routine->pragma_slots[0].pragma_kind != 0 || routine->pragma_slots[1].pragma_kind != 0) {
      // A routine a pragma gave its kind is not made inline as well.
      error_at_pos_with_str(3006, &locator->position, locator->header->name);
    } else {
      // A use before the routine became inline.
      if (!routine->is_inline && !new_routine && symbol_is_referenced(symbol))
        remark_at_pos_with_sym(479, &locator->position, symbol);
      set_routine_inline_flag(routine, true, symbol, &locator->position);
    }
  }
  // C99: while every declaration says "inline" without a storage class the definition is an
  // inline definition, which gives the unit no external definition.
  if (c99 && language_mode != lm_cplusplus && !implicit) {
    a_boolean inline_definition = (func_info->flags & DPR_INLINE) && storage_class == sc_unspecified;
    if (new_routine) {
      routine->inline_definition_only = inline_definition;
    } else if (!inline_definition && routine->inline_definition_only) {
      routine->inline_definition_only = 0;
      if (routine->storage_class == sc_unspecified)
        mark_as_needed(routine, iek_routine);
    }
  }
  if (symbol->kind_data.routine == nullptr)
    link_symbol_and_il_entry(symbol, routine);
  if (routine->source_corresp.symbol == nullptr)
    set_il_entry_symbol(&routine->source_corresp, symbol);
  // C: a routine first declared in a block belongs to the file scope all the same; its
  // entry is not local to the routine (C++ links it to the enclosing-scope symbol).
  if (language_mode != lm_cplusplus && depth > 0 && routine->source_corresp.symbol == symbol)
    set_il_entry_symbol_without_scope(&routine->source_corresp, symbol);
  // A declaration alone is not a use of the routine.
  if (earlier == nullptr)
    note_declaration_reference(symbol);
  if (func_info->flags & DPR_MAIN) {
    if (il_header.main_routine == nullptr)
      il_header.main_routine = routine;
    else if (il_header.main_routine != routine && total_error_count() == 0)
      DECLS_ASSERT(false, "main redeclared");
  }
  if (!(func_info->caller_flags & DPR_CALLER_COMPILER_MADE)) {
    misra.position = &locator->position;
    misra.type = routine_type;
    misra.definition = definition;
    misra.implicit = implicit;
    misra.block_scope = !decl_scope_is_namespace_level() && scope_entry(depth)->kind != ssk_class;
    misra.unnamed_parameter = (func_info->flags & DPR_UNNAMED_PARAM) != 0;
    misra.storage_class = storage_class;
    // A routine of C++ classes has no declaration of its own outside its class.
    if (routine->storage_class != sc_static && scope_entry(depth)->kind != ssk_class)
      misra.entity = routine;
    misra.header = locator->header;
    misra.is_inline = routine->is_inline;
    check_misra_routine_declaration(misra);
  }
  if (state != nullptr)
    state->symbol = symbol;
  if (linkage != nullptr)
    *linkage = decided;
  if (!implicit)
    record_symbol_declaration(definition ? RFL_DECLARATION | RFL_DEFINITION : RFL_DECLARATION,
                              symbol, &locator->position);
}

void decl_typedef(a_locator *locator, a_decl_parse_state *state, a_type_ptr class_type) {
  (void)class_type;
  a_type_ptr type = state->declared_type;
  a_symbol *prior = curr_scope_id_lookup(locator, 0);
  a_boolean cpp = language_mode == lm_cplusplus;
  a_boolean prior_names_type =
      prior != nullptr &&
      (prior->kind == sk_type ||
       (cpp && (prior->kind == sk_class_or_struct_tag || prior->kind == sk_union_tag)));
  if (prior_names_type && class_type == nullptr) {
    a_type_ptr earlier = prior->kind_data.type;
    a_type_ptr earlier_named =
        earlier != nullptr && earlier->kind == tk_typeref ? earlier->variant.typeref.type : earlier;
    a_boolean same = earlier_named == type ||
                     (earlier_named != nullptr && f_identical_types(earlier_named, type, 0));
    a_boolean similar =
        !cpp && !same && earlier_named != nullptr && f_types_are_compatible(earlier_named, type, 1);
    if (same || similar) {
      // C++ allows the repetition ("typedef struct S S;"); C reports it.
      if (!cpp)
        diag_at_pos(strict ? strict_severity : es_warning, same ? 301 : 983, &locator->position);
      note_declaration_reference(prior);
      state->symbol = prior;
      return;
    }
  }
  locator->symbol = nullptr;
  a_region_number saved = 0;
  a_boolean file_level = decl_scope_index <= 0;
  if (file_level)
    switch_to_file_scope_region(&saved);
  a_type_ptr typeref = alloc_type(tk_typeref);
  typeref->variant.typeref.type = type;
  typeref->incomplete = type->incomplete;
  if (file_level)
    restore_region(saved);
  a_symbol *symbol = enter_typedef(typeref, locator, decl_scope_index, false);
  check_misra_scope_identifier(symbol, decl_scope_index, sc_typedef, true, true, true);
  link_symbol_and_il_entry(symbol, typeref);
  // "typedef struct {...} S;": the first typedef that names an unnamed class or enumeration
  // gives it linkage.
  if (cpp && type->source_corresp.name == nullptr && type->source_corresp.name_linkage == nlk_none &&
      ((type->kind >= tk_class && type->kind <= tk_union) ||
       (type->kind == tk_integer && type->variant.integer.is_enum)))
    set_class_type_linkage(type, true);
  // A namespace's typedef is its member: "N::T" and its using-directives find it.
  if (cpp && decl_scope_index > 0 &&
      (scope_entry(decl_scope_index)->kind == ssk_namespace ||
       scope_entry(decl_scope_index)->kind == ssk_namespace_extension))
    set_namespace_membership(symbol, &typeref->source_corresp,
                             scope_entry(decl_scope_index)->assoc_namespace);
  note_declaration_reference(symbol);
  record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, symbol, &locator->position);
  add_to_types_list(typeref, decl_scope_index);
  // "__declspec(align(n))" on a typedef may raise its type's alignment, never lower it.
  if (microsoft && state->modifiers != nullptr && state->modifiers->alignment != 0 &&
      !is_error_type(type)) {
    if (state->modifiers->alignment < get_type_alignment(type))
      warning_at_pos(1286, &locator->position);
    else
      set_explicit_type_alignment(typeref, state->modifiers->alignment, &locator->position);
  }
  if (decl_scope_index == 0 && locator->header != nullptr &&
      std::strcmp(locator->header->name, "size_t") == 0 && !is_error_type(type)) {
    a_type_ptr expected = integer_type(targ_size_t_int_kind);
    a_type_ptr plain = type;
    while (plain->kind == tk_typeref)
      plain = plain->variant.typeref.type;
    if (plain != expected && !f_identical_types(plain, expected, 0))
      warning_at_pos_with_type(867, &locator->position, expected);
  }
  if (decl_scope_index == 0 && locator->header != nullptr &&
      std::strcmp(locator->header->name, "va_list") == 0 && !is_error_type(type))
    record_va_list_typedef(typeref);
  state->symbol = symbol;
}

// ---------------------------------------------------------------------------
// C++ exception specifications of redeclarations and overriders.

namespace {

// The routine type of a routine, pointer to routine or pointer to member function type.
a_type_ptr routine_of_declared_type(a_type_ptr type) {
  if (type == nullptr)
    return nullptr;
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind == tk_pointer)
    t = f_skip_typerefs(t->variant.pointer.type);
  else if (t->kind == tk_ptr_to_member)
    t = f_skip_typerefs(t->variant.ptr_to_member.member_type);
  return t->kind == tk_routine && t->variant.routine.extra_info != nullptr ? t : nullptr;
}

// Null when the routine may throw anything: no throw() list, or "throw(...)".
an_exception_specification_ptr restricting_specification(a_type_ptr routine_type) {
  an_exception_specification_ptr spec = routine_type->variant.routine.extra_info->exception_specification;
  return spec == nullptr || (spec->flags & ESF_ANY_EXCEPTION) ? nullptr : spec;
}

a_boolean listed_in(a_type_ptr type, an_exception_specification_ptr spec) {
  for (an_exception_spec_type_ptr e = spec->types; e != nullptr; e = e->next)
    if (e->type == type || f_identical_types(e->type, type, 0))
      return true;
  return false;
}

// An overrider may throw a type the overridden function allows: the same type, or a class
// derived from an allowed class (also through pointers and references).
a_boolean allowed_by(a_type_ptr type, an_exception_specification_ptr spec) {
  if (listed_in(type, spec))
    return true;
  a_type_ptr t = f_skip_typerefs(type);
  for (an_exception_spec_type_ptr e = spec->types; e != nullptr; e = e->next) {
    a_type_ptr a = f_skip_typerefs(e->type), b = t;
    if (a->kind == tk_pointer && b->kind == tk_pointer &&
        a->variant.pointer.is_reference == b->variant.pointer.is_reference) {
      a = f_skip_typerefs(a->variant.pointer.type);
      b = f_skip_typerefs(b->variant.pointer.type);
    }
    if (is_class_struct_union_type(a) && is_class_struct_union_type(b) &&
        is_same_or_derived_class_type(b, a))
      return true;
  }
  return false;
}

// The quoted types of one throw() list that the test refuses, separated by ", ".
template <typename F>
std::string types_refused(an_exception_specification_ptr spec, F accepted) {
  std::string text;
  for (an_exception_spec_type_ptr e = spec->types; e != nullptr; e = e->next) {
    if (accepted(e->type))
      continue;
    unsigned long length = 0;
    const char *name = form_type_text(e->type, &length);
    if (text.find("\"" + std::string(name, length) + "\"") != std::string::npos)
      continue;
    if (!text.empty())
      text += ", ";
    text += "\"" + std::string(name, length) + "\"";
  }
  return text;
}

} // namespace

void check_exception_specification(a_type_ptr new_type, a_symbol *earlier,
                                   const a_source_position *position, a_boolean redeclaration) {
  if (language_mode != lm_cplusplus || !exceptions || earlier == nullptr)
    return;
  a_type_ptr earlier_type = nullptr;
  switch (earlier->kind) {
  case sk_routine:
  case sk_member_function:
    if (earlier->kind_data.routine == nullptr || earlier->kind_data.routine->compiler_declared)
      return;
    earlier_type = earlier->kind_data.routine->type;
    break;
  case sk_variable:
  case sk_static_data_member:
    if (earlier->kind_data.variable == nullptr)
      return;
    earlier_type = earlier->kind_data.variable->type;
    break;
  case sk_extern_routine:
  case sk_extern_variable:
    if (earlier->kind_data.extern_record == nullptr)
      return;
    earlier_type = earlier->kind_data.extern_record->type;
    break;
  default:
    return;
  }
  if (earlier_type == nullptr || new_type == nullptr || type_contains_error_type(earlier_type) ||
      type_contains_error_type(new_type))
    return;
  a_type_ptr now = routine_of_declared_type(new_type);
  a_type_ptr before = routine_of_declared_type(earlier_type);
  if (now == nullptr || before == nullptr || now == before)
    return;
  an_exception_specification_ptr spec_now = restricting_specification(now);
  an_exception_specification_ptr spec_before = restricting_specification(before);
  a_diag_severity severity = microsoft && microsoft_version >= 1300 ? es_warning : es_error;
  if (!redeclaration) {
    // An overrider allows no more than the function it overrides.
    if (spec_before == nullptr)
      return;
    if (spec_now != nullptr &&
        types_refused(spec_now, [&](a_type_ptr t) { return allowed_by(t, spec_before); }).empty())
      return;
    diag_at_pos(microsoft ? es_warning : es_discretionary_error, 766, position);
    return;
  }
  // Every declaration of a routine gives the same set of types, or none gives any.
  if (spec_now == nullptr && spec_before == nullptr)
    return;
  if (spec_now == nullptr) {
    diag_at_pos_with_sym(severity, 539, position, earlier);
    return;
  }
  if (spec_before == nullptr) {
    diag_at_pos_with_sym(severity, 541, position, earlier);
    return;
  }
  std::string added = types_refused(spec_now, [&](a_type_ptr t) { return listed_in(t, spec_before); });
  std::string dropped =
      types_refused(spec_before, [&](a_type_ptr t) { return listed_in(t, spec_now); });
  report_differing_exception_lists(severity, position, earlier, added, dropped);
}

void check_implicit_destructor_exceptions(a_type_ptr class_type, a_routine_ptr overridden,
                                          const a_source_position *position) {
  if (language_mode != lm_cplusplus || !exceptions || overridden == nullptr ||
      overridden->type == nullptr)
    return;
  an_exception_specification_ptr allowed = restricting_specification(f_skip_typerefs(overridden->type));
  if (allowed == nullptr)
    return;
  // The implicit destructor may throw what the destructors of the bases and members it
  // calls may throw.
  a_boolean incompatible = false;
  auto check_part = [&](a_type_ptr part) {
    part = f_skip_typerefs(part);
    while (part->kind == tk_array)
      part = f_skip_typerefs(part->variant.array.element_type);
    if (!is_class_struct_union_type(part) || part->variant.class_struct_union.extra_info == nullptr)
      return;
    a_routine_ptr destructor = part->variant.class_struct_union.extra_info->destructor;
    if (destructor == nullptr || destructor->type == nullptr || destructor->compiler_declared)
      return;
    an_exception_specification_ptr spec = restricting_specification(f_skip_typerefs(destructor->type));
    if (spec == nullptr ||
        !types_refused(spec, [&](a_type_ptr t) { return allowed_by(t, allowed); }).empty())
      incompatible = true;
  };
  a_type_ptr plain = f_skip_typerefs(class_type);
  a_class_type_supplement_ptr extra = plain->variant.class_struct_union.extra_info;
  if (extra != nullptr)
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      if (b->is_direct || b->is_virtual)
        check_part(b->type);
  for (a_field_ptr f = plain->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (f->type != nullptr)
      check_part(f->type);
  if (incompatible)
    diag_at_pos(static_cast<a_diag_severity>(strict_severity), 768, position);
}

void report_differing_exception_lists(a_diag_severity severity, const a_source_position *position,
                                      a_symbol *earlier, const std::string &added,
                                      const std::string &dropped) {
  if (added.empty() && dropped.empty())
    return;
  start_diag_at_pos_with_sym(severity, 536, position, earlier);
  if (!added.empty())
    add_diag_note_with_str(537, added.c_str());
  if (!dropped.empty())
    add_diag_note_with_str(538, dropped.c_str());
  end_grouped_diag();
}

// ---------------------------------------------------------------------------
// C++ operator functions.

namespace {

// A type written with a template parameter is checked in each instance.
a_boolean checked_later(a_type_ptr type) {
  return type == nullptr || is_error_type(type) || contains_template_param_type(type);
}

// "int", also "const int" or through a typedef.
a_boolean is_plain_int(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_integer && t->variant.integer.int_kind == ik_int && !is_enum_type(t);
}

// A deallocation function with more parameters than the usual forms: "(void *)", and for a
// member "(void *, size_t)".
a_boolean is_placement_delete(a_routine_type_supplement_ptr extra, a_boolean member) {
  a_param_type_ptr p = extra->param_type_list;
  if (extra->has_ellipsis)
    return true;
  if (p == nullptr || p->next == nullptr)
    return false;
  if (!member || p->next->next != nullptr)
    return true;
  a_type_ptr size = f_skip_typerefs(p->next->type);
  return size->kind != tk_integer || is_enum_type(size) || size->variant.integer.int_kind != targ_size_t_int_kind;
}

// The numbers of operands an operator function may take (its object counted): bit n for n
// operands; 0 for "()", which takes any.
unsigned operand_counts_of_operator(int kind) {
  switch (kind) {
  case 5: case 6: case 7: case 11: // + - * &
  case 36: case 37:                // ++ --
    return 0x2 | 0x4;
  case 13: case 14: // ~ !
  case 40:          // ->
    return 0x2;
  case 41: // ()
    return 0;
  default:
    return kind >= 5 && kind <= 42 ? 0x4 : 0;
  }
}

// A class or enumeration, or a reference to one.
a_boolean is_class_or_enum_operand(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind == tk_pointer && t->variant.pointer.is_reference)
    t = f_skip_typerefs(t->variant.pointer.type);
  return is_class_struct_union_type(t) || is_enum_type(t);
}

// Operators other than new, delete and "()": the number of operands (344 too many, 345 too
// few), no default arguments (347), and outside a class an operand of class or enumeration
// type (346).
void check_operator_operands(int kind, a_routine_type_supplement_ptr extra, a_boolean has_object,
                             a_boolean member, const a_source_position *position) {
  unsigned counts = operand_counts_of_operator(kind);
  if (counts == 0)
    return;
  int operands = has_object ? 1 : 0;
  for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
    ++operands;
  int most = (counts & 0x4) ? 2 : 1;
  if (extra->has_ellipsis || operands > most)
    error_at_pos(344, position);
  else if (!(counts & (1u << operands)))
    error_at_pos(345, position);
  for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
    if (p->has_default_arg) {
      error_at_pos(347, position);
      break;
    }
  if (has_object || member)
    return;
  a_boolean operand_of_class = false;
  for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
    if (checked_later(p->type) || is_class_or_enum_operand(p->type))
      operand_of_class = true;
  if (!operand_of_class && extra->param_type_list != nullptr)
    error_at_pos(346, position);
}

} // namespace

void drop_nonmember_function_qualifiers(a_type_ptr *declared_type,
                                        const a_source_position *position) {
  a_type_ptr routine = f_skip_typerefs(*declared_type);
  if (language_mode != lm_cplusplus || routine->kind != tk_routine ||
      routine->variant.routine.extra_info == nullptr ||
      routine->variant.routine.extra_info->this_qualifiers == 0)
    return;
  if (skip_nameless_typerefs(*declared_type)->kind == tk_typeref) {
    error_at_pos(988, position);
    routine = copy_routine_type(routine, true);
    *declared_type = routine;
  } else {
    diag_at_pos(cfront_2_1 ? es_warning : es_error, 313, position);
  }
  routine->variant.routine.extra_info->this_qualifiers = 0;
}

a_boolean check_operator_function_params(a_type_ptr routine_type, a_type_ptr class_type,
                                         const a_locator *locator, a_boolean member) {
  if (language_mode != lm_cplusplus || routine_type == nullptr ||
      !(locator->qual_flags & (LQ_OPERATOR_NAME | LQ_CONVERSION_NAME)))
    return false;
  a_type_ptr type = skip_typedefs(routine_type);
  if (type->kind != tk_routine || type->variant.routine.extra_info == nullptr)
    return false;
  a_boolean bad_signature = false;
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  a_param_type_ptr params = extra->param_type_list;
  const a_source_position *position = &locator->position;
  if (locator->qual_flags & LQ_CONVERSION_NAME) {
    if (params != nullptr || extra->has_ellipsis)
      error_at_pos(343, position);
    return false;
  }
  int kind = locator->special;
  switch (kind) {
  case 1: // new
  case 3: // new[]
    DECLS_ASSERT(class_type == nullptr, "new or delete is nonstatic member function");
    if (!checked_later(type->variant.routine.return_type) &&
        !is_pointer_to_unqualified_void(type->variant.routine.return_type)) {
      error_at_pos(352, position);
      bad_signature = true;
    }
    break;
  case 2: // delete
  case 4: // delete[]
    DECLS_ASSERT(class_type == nullptr, "new or delete is nonstatic member function");
    if (!checked_later(type->variant.routine.return_type) &&
        !is_void_type(type->variant.routine.return_type)) {
      error_at_pos(353, position);
      bad_signature = true;
    }
    if (params == nullptr || (!checked_later(params->type) &&
                              !is_pointer_to_unqualified_void(params->type))) {
      error_at_pos(354, position);
      bad_signature = true;
    } else if (!exceptions && is_placement_delete(extra, member)) {
      // Placement delete is called only when a constructor run by new throws.
      warning_at_pos(831, position);
    }
    break;
  case 36: // ++
  case 37: // --
  {
    // The postfix form has one parameter more than the prefix form: an int.
    a_param_type_ptr extra_param = class_type != nullptr ? params
                                   : params != nullptr ? params->next
                                                       : nullptr;
    if (extra_param != nullptr && extra_param->next == nullptr && !extra->has_ellipsis &&
        !checked_later(extra_param->type) && !is_plain_int(extra_param->type))
      error_at_pos_with_str(500, position, kind == 36 ? "++" : "--");
    check_operator_operands(kind, extra, class_type != nullptr, member, position);
    break;
  }
  default:
    check_operator_operands(kind, extra, class_type != nullptr, member, position);
    break;
  }
  return bad_signature;
}
