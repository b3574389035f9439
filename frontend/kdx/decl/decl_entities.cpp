// Routine, variable and typedef declarations of one declarator: storage-class rules,
// earlier declarations of the name, the IL entries, initializers and function
// definitions.
#include "decl_entities.h"
#include "auto_type.h"
#include "decl_misra.h"
#include "access_check.h"
#include "ms_modifiers.h"
#include "class_decl.h"
#include "cpp_decls.h"
#include "pragma.h"
#include "pragma_target.h"
#include "target_specifiers.h"
#include "asm_capture.h"
#include "pack_pragma.h"

#include <cstring>

#include "constants.h"
#include "decl_spec.h"
#include "decls.h"
#include "error.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "initializers.h"
#include "lookup.h"
#include "misra_identifiers.h"
#include "misra_info.h"
#include "scope_stk.h"
#include "stdc_pragma.h"
#include "stubs.h"
#include "templates.h"
#include "keyword_tokens.h"
#include "statements.h"
#include "symbol_ref.h"
#include "symbol_tbl.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"
#include "uploaddata/usage_record.h"

namespace {

a_boolean name_is_main(const a_locator *name) {
  return name->header != nullptr && std::strcmp(name->header->name, "main") == 0;
}

a_boolean at_file_scope() {
  return decl_scope_is_namespace_level();
}

// The missing-type-specifier diagnostics of one declarator.
void check_type_specifier(a_decl_parse_state *state, a_locator *name, a_boolean function) {
  if (!(state->specifier_flags & dsf_no_type_specifier) || (state->specifier_flags & dsf_error))
    return;
  if (language_mode == lm_cplusplus && (name->qual_flags & LQ_CONVERSION_NAME)) {
    // A conversion function needs no type, but it needs a class.
    if (locator_qualifying_class(name) == nullptr)
      error_at_pos(436, &name->position);
    return;
  }
  report_missing_type_specifier(&name->position, state->specifier_type, true, false,
                                function && name_is_main(name), !function);
}

// The earlier ordinary declaration of the name in the declaring scope.
a_symbol *earlier_in_scope(a_locator *name, int depth) {
  if (is_error_locator(name) || name->header == nullptr || depth < 0)
    return nullptr;
  // A variable hides a class or enumeration of its name in the scope.
  a_symbol *earlier = ordinary_symbol_in_scope(name->header, depth, language_mode == lm_cplusplus);
  return earlier != nullptr && is_hideable_for_init_variable(earlier) ? nullptr : earlier;
}

// GKP: a const object of static storage that is a struct or union (3106), or a scalar or
// pointer, is one of 4 bytes (3115 at the specifiers); arrays and vectors are not checked.
void check_gkp_static_object(a_type_ptr type, a_storage_class storage_class,
                             const a_decl_parse_state *state, const a_source_position *name) {
  if ((storage_class != sc_static && storage_class != sc_extern &&
       storage_class != sc_unspecified) ||
      (get_type_qualifiers(type, false) & TQ_CONST) == 0 || is_error_type(type))
    return;
  a_type_ptr plain = f_skip_typerefs(type);
  const a_source_position *at =
      state->specifier_position.seq != 0 ? &state->specifier_position : name;
  if (is_class_struct_union_type(plain))
    error_at_pos(3106, at);
  else if ((is_arithmetic_type(plain) || is_pointer_type(plain)) && plain->size != 4)
    error_at_pos(3115, at);
}

// A static declaration meets an external one of the same object: 172, a remark unless strict;
// with a declaration without storage class among them the object is external, else static.
void merge_conflicting_storage_classes(a_storage_class *earlier, a_storage_class now,
                                       const a_source_position *position) {
  diag_at_pos(strict ? static_cast<a_diag_severity>(strict_severity) : es_remark, 172, position);
  *earlier = *earlier == sc_unspecified || now == sc_unspecified ? sc_unspecified : sc_static;
}

// The name of the routine whose old-style definition is read.
const a_source_position *old_style_name_position = &null_source_position;

// K&R definitions: the declarations between the identifier list and the body, then the
// parameters' types.
void scan_old_style_parameter_declarations(a_decl_parse_record *info, a_type_ptr routine) {
  push_scope(ssk_function_prototype, new_scope_number(), routine, nullptr);
  a_param_entry *saved = info->param_symbols;
  old_style_parameters = saved;
  while (curr_token != tok_lbrace && curr_token != tok_end_of_source &&
         token_can_start_declaration(dsh_named_declarators))
    parse_declaration(false, true, false, nullptr, nullptr);
  old_style_parameters = nullptr;
  pop_scope();
  a_routine_type_supplement_ptr extra = routine->variant.routine.extra_info;
  extra->old_style_definition = 1;
  if (target_family == tf_gkp && info->param_symbols != nullptr)
    error_at_pos(3101, old_style_name_position);
  a_param_type_ptr last = nullptr;
  for (a_param_entry *e = info->param_symbols; e != nullptr; e = e->next) {
    if (e->type == nullptr) {
      if (c99 && e->symbol != nullptr)
        diag_at_pos_with_sym(es_warning, 1051, &e->symbol->decl_position, e->symbol);
      e->type = integer_type(ik_int);
    }
    a_param_type_ptr param = make_param_type_at(e->type, &e->position);
    param->declared_type = e->type;
    param->name = e->symbol != nullptr ? e->symbol->header->name : nullptr;
    append_param_type_after(routine, param, &last);
  }
}

// The parameters of a definition become variables of the routine's scope, in order.
void declare_parameter_variables(a_decl_parse_record *info, a_routine_ptr routine,
                                 an_il_scope_ptr scope) {
  a_type_ptr routine_type = routine != nullptr ? f_skip_typerefs(routine->type) : nullptr;
  a_param_type_ptr param = routine_type != nullptr && routine_type->kind == tk_routine
                               ? routine_type->variant.routine.extra_info->param_type_list
                               : nullptr;
  a_boolean prototyped = routine_type != nullptr && routine_type->kind == tk_routine &&
                         routine_type->variant.routine.extra_info->prototyped;
  a_variable_ptr last = nullptr;
  // C++: a definition that leaves a parameter unnamed gives the routine type its own
  // parameter names (those of an earlier declaration may differ), by which the lowering
  // puts each named parameter back in its place.
  a_boolean leaves_one_unnamed = false;
  if (language_mode == lm_cplusplus && prototyped)
    for (a_param_entry *e = info->param_symbols; e != nullptr; e = e->next)
      if (e->symbol == nullptr || e->symbol->header == nullptr)
        leaves_one_unnamed = true;
  for (a_param_entry *e = info->param_symbols; e != nullptr; e = e->next) {
    a_param_type_ptr this_param = param;
    if (param != nullptr)
      param = param->next;
    if (leaves_one_unnamed && this_param != nullptr)
      this_param->name = e->symbol != nullptr && e->symbol->header != nullptr ? e->symbol->header->name : nullptr;
    // A parameter of a definition must have a complete type (C++: a class instance is
    // instantiated first); an incomplete one is an error and takes the error type.
    if (this_param != nullptr && !is_error_type(this_param->type) &&
        (language_mode != lm_cplusplus || !is_dependent_type(this_param->type))) {
      a_type_ptr plain = skip_typedefs(this_param->type);
      if (language_mode == lm_cplusplus)
        instantiate_class_for_type(plain);
      if (is_incomplete_type(plain) && plain->kind != tk_void && !is_reference_type(plain) &&
          !is_array_type(plain)) {
        if (!instantiation_failed(plain))
          error_at_pos(70, e->symbol != nullptr && e->symbol->decl_position.seq != 0
                               ? &e->symbol->decl_position
                               : &e->position);
        this_param->type = error_type();
      }
    }
    if (e->symbol == nullptr || e->symbol->header == nullptr) {
      // C++: an unnamed parameter of a definition keeps its place among the parameters.
      if (language_mode == lm_cplusplus && scope != nullptr && this_param != nullptr) {
        a_variable_ptr variable = alloc_variable(sc_auto);
        variable->type = this_param->type;
        variable->position = e->position;
        variable->is_parameter = 1;
        variable->block_local = 1;
        variable->compiler_generated = 1;
        variable->source_corresp.is_local = 1;
        if (last == nullptr)
          scope->parameters = variable;
        else
          last->next = variable;
        last = variable;
      }
      continue;
    }
    a_locator locator = empty_locator;
    locator.header = e->symbol->header;
    locator.position = e->symbol->decl_position.seq != 0 ? e->symbol->decl_position : e->position;
    a_boolean quiet = false;
    a_symbol *symbol = enter_symbol_for_locator(sk_variable, &locator, scope_stk_top, &quiet);
    check_misra_scope_identifier(symbol, scope_stk_top, sc_auto, true, true, false, !prototyped);
    a_variable_ptr variable = alloc_variable(sc_auto);
    variable->type = this_param != nullptr ? this_param->type
                     : e->type != nullptr  ? e->type
                                           : integer_type(ik_int);
    variable->position = locator.position;
    variable->is_parameter = 1;
    variable->block_local = 1;
    link_symbol_and_il_entry(symbol, variable);
    note_declaration_reference(symbol);
    record_symbol_declaration(RFL_DECLARATION, symbol, &locator.position);
    record_variable_set(symbol);   // by the call
    if (scope != nullptr) {
      if (last == nullptr)
        scope->parameters = variable;
      else
        last->next = variable;
      last = variable;
    }
  }
}

const int inline_asm_pragma_kind = 34;

// A routine named by the inline_asm pragma or declared with the asm storage class.
a_boolean has_assembler_body(a_routine_ptr routine) {
  if (routine->storage_class == sc_asm)
    return true;
  for (const auto &slot : routine->pragma_slots)
    if (slot.pragma_kind == inline_asm_pragma_kind)
      return true;
  return false;
}

} // namespace

void function_definition(a_decl_parse_state *state, a_decl_parse_record *info) {
  a_symbol *symbol = state->symbol;
  a_routine_ptr routine =
      symbol != nullptr && (symbol->kind == sk_routine || symbol->kind == sk_member_function)
          ? symbol->kind_data.routine
          : nullptr;
  if (routine != nullptr) {
    check_function_return_type(routine->type, &state->declarator_start, true, false, symbol);
    routine->has_definition = 1;
    // A defined routine declared extern has external linkage as one without storage class,
    // and its definition is emitted.
    if (routine->storage_class == sc_extern)
      routine->storage_class = sc_unspecified;
    // Where the definition stands: a member function defined outside its class is declared
    // elsewhere.
    routine->definition_position = state->declarator_start.seq != 0 ? state->declarator_start : curr_token_pos;
    if (symbol != nullptr)
      symbol->flags1 |= SF1_DEFINED;
  }
  push_scope(ssk_routine, -1, nullptr, routine);
  // A pack pragma in the body holds until the end of the body.
  a_saved_pack_state saved_pack;
  save_pack_state(symbol, &saved_pack);
  an_il_scope_ptr scope = innermost_scope()->il_scope;
  declare_parameter_variables(info, routine, scope);
  a_statement_ptr try_body = nullptr;
  // A function try block of a local class's member function: the statements of the
  // enclosing body wait below its own.
  a_saved_stmt_stack enclosing_statements{};
  a_boolean statements_saved = false;
  if (language_mode == lm_cplusplus) {
    declare_this_parameter(routine);
    if (curr_token == kw_try) {
      if (statement_parser_active()) {
        save_struct_stmt_stack(&enclosing_statements);
        statements_saved = true;
      }
      try_body = start_function_try_block();
    }
    scan_constructor_initializers(routine, curr_token == tok_colon);
  }
  if (routine != nullptr) {
    routine->body_start_position = curr_token_pos;
    routine->stdc_states = 0;
    for (int n = 1; n <= stdc_pragma_count; ++n)
      routine->stdc_states |= static_cast<unsigned long>(stdc_pragma_states.value[n] & 7) << (3 * (n - 1));
  }
  a_boolean explicit_return_type = !(state->specifier_flags & dsf_no_type_specifier);
  a_statement_ptr body;
  if (try_body != nullptr) {
    function_try_block(try_body, explicit_return_type);
    body = try_body;
    if (statements_saved)
      restore_struct_stmt_stack(&enclosing_statements);
  } else if (routine != nullptr && has_assembler_body(routine)) {
    // The body is assembler text, kept whole for the inline-assembler side file.
    body = alloc_statement(stmk_asm_text);
    body->position = curr_token_pos;
    body->variant.asm_text.text = scan_asm_function_body();
  } else {
    body = compound_statement(true, explicit_return_type, false, false);
  }
  if (scope != nullptr)
    scope->block_statement = body;
  if (routine != nullptr)
    routine->body_end_position = curr_token_pos;
  if (language_mode == lm_cplusplus)
    destroy_bases_and_members(routine);
  restore_pack_state(&saved_pack);
  pop_scope();
  // The last handler of a function try block took its own closing brace.
  if (try_body == nullptr && !function_body_brace_assumed)
    expect_token(tok_rbrace, 67);
}

namespace {

a_boolean has_const_member(a_type_ptr type) {
  a_type_ptr plain = skip_typedefs(type);
  while (plain->kind == tk_array)
    plain = skip_typedefs(plain->variant.array.element_type);
  if (plain->kind != tk_struct)
    return false;
  for (a_field_ptr f = plain->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_error_type(f->type))
      continue;
    if ((get_type_qualifiers(f->type, false) & TQ_CONST) || has_const_member(f->type))
      return true;
  }
  return false;
}

// C++: a class (an array's element class) whose compiler-declared default constructor
// would leave a const or reference member uninitialized; a class with a constructor of its
// own initializes its members itself.
a_boolean has_uninitialized_const_or_reference_member(a_type_ptr type) {
  a_type_ptr plain = skip_typedefs(type);
  while (plain->kind == tk_array)
    plain = skip_typedefs(plain->variant.array.element_type);
  if (plain->kind != tk_struct && plain->kind != tk_class)
    return false;
  a_symbol *tag = plain->source_corresp.symbol;
  a_symbol *constructors = tag != nullptr && tag->supplement.class_info != nullptr
                               ? tag->supplement.class_info->constructor
                               : nullptr;
  a_symbol *first = constructors != nullptr && constructors->kind == sk_overloaded_function
                        ? constructors->kind_data.overload_first
                        : constructors;
  for (a_symbol *c = first; c != nullptr; c = c == constructors ? nullptr : c->next)
    if (c->kind == sk_function_template ||
        (c->kind_data.routine != nullptr && !c->kind_data.routine->compiler_generated))
      return false;
  a_class_type_supplement_ptr extra = plain->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr;
       b = b->next)
    if (b->is_direct && has_uninitialized_const_or_reference_member(b->type))
      return true;
  for (a_field_ptr f = plain->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_error_type(f->type))
      continue;
    if (is_reference_type(f->type) || (get_type_qualifiers(f->type, false) & TQ_CONST) ||
        has_uninitialized_const_or_reference_member(f->type))
      return true;
  }
  return false;
}

} // namespace

// A declaration without initializer of an object that needs one. C warns about const
// objects without linkage and structures with const members. C++ asks an initializer of
// every const object that is not extern: an error for a scalar (a warning in the cfront
// modes and with anachronisms), a warning for a class without a constructor of its own
// (none in the compatibility modes, the strict severity under strict); a class whose
// compiler-declared constructor leaves a const or reference member uninitialized is an
// error.
void check_uninitialized_object(a_symbol *symbol, a_type_ptr type, a_boolean has_linkage,
                                a_storage_class storage_class, const a_source_position *at) {
  if (is_error_type(type))
    return;
  const a_source_position *position = at != nullptr ? at : &symbol->decl_position;
  a_boolean is_const = (get_type_qualifiers(type, false) & TQ_CONST) != 0;
  if (language_mode != lm_cplusplus) {
    if (!has_linkage && is_const)
      warning_at_pos_with_sym(257, position, symbol);
    else if (storage_class != sc_extern && has_const_member(type))
      warning_at_pos_with_sym(370, position, symbol);
    return;
  }
  if (storage_class == sc_extern)
    return;
  a_boolean compatibility = cfront_2_1 || cfront_3_0 || anachronisms;
  if (is_const) {
    a_type_ptr element = f_skip_typerefs(type);
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (!is_class_struct_union_type(element)) {
      diag_at_pos_with_sym(compatibility ? es_warning : es_error, 257, position,
                           symbol);
    } else if (!compatibility && !is_incomplete_type(element) &&
               (element->variant.class_struct_union.extra_info == nullptr ||
                !element->variant.class_struct_union.extra_info->has_user_constructor)) {
      diag_at_pos_with_sym_and_type(strict ? static_cast<a_diag_severity>(strict_severity)
                                           : es_warning,
                                    811, position, symbol, element);
    }
  }
  if (has_uninitialized_const_or_reference_member(type))
    error_at_pos_with_sym(369, position, symbol);
}

namespace {

// The rules for the program's main routine. The storage class and the routine type may be
// changed.
void check_main_declaration(a_decl_parse_state *state, a_decl_parse_record *info,
                            a_type_ptr routine_type, a_storage_class *storage_class,
                            const a_source_position *position) {
  if (routine_type->kind != tk_routine)
    return;
  a_type_ptr result = routine_type->variant.routine.return_type;
  if (result != nullptr && !is_error_type(result) &&
      !f_types_are_compatible(result, integer_type(ik_int), 0))
    warning_at_pos(951, position);
  if ((c99 || language_mode == lm_cplusplus) && (state->specifier_flags & dsf_inline)) {
    error_at_pos(404, &state->inline_position);
    state->specifier_flags &= ~static_cast<unsigned long>(dsf_inline);
  }
  if (language_mode != lm_cplusplus)
    return;
  a_routine_type_supplement_ptr extra = routine_type->variant.routine.extra_info;
  if (extra->linkage == 3) {
    warning_at_pos(335, position);
    extra->linkage = 2;
  }
  if (extra->exception_specification != nullptr) {
    warning_at_pos(552, info->exception_spec_position.seq != 0 ? &info->exception_spec_position : position);
    extra->exception_specification = nullptr;
  }
  if (*storage_class == sc_static) {
    error_at_pos(378, &state->storage_class_position);
    *storage_class = sc_unspecified;
  }
}

} // namespace

a_param_entry *old_style_parameters;

// A variable or routine named by a template-id ("int f<int>;", "F f<int>;"): 891, and the name declares nothing.
static a_boolean refuse_template_id_name(a_locator *name) {
  if (!(name->flags & LF_TEMPLATE_ID) || is_error_locator(name))
    return false;
  a_source_position position = name->position;
  error_at_pos(891, &position);
  make_error_locator(name);
  name->position = position;
  return true;
}

int routine_declaration_step(a_decl_parse_state *state, a_locator *name,
                             a_decl_parse_record *info, a_boolean at_file_level) {
  check_type_specifier(state, name, true);
  // Only a parameter list after the name ("f<int>(int)") makes it a specialization's name.
  refuse_template_id_name(name);
  // A declarator given up after an error declares nothing to check.
  if (!(name->flags & LF_CLASS_QUALIFIER) && !is_error_locator(name) && name->header != nullptr)
    drop_nonmember_function_qualifiers(&state->declared_type, &name->position);
  a_type_ptr routine_type = f_skip_typerefs(state->declared_type);
  // Any token but "=", ",", ";" and the end of the source begins a body.
  a_boolean body_follows = at_file_level && curr_token != tok_assign && curr_token != tok_comma &&
                           curr_token != tok_semicolon && curr_token != tok_end_of_source;
  a_storage_class storage_class = state->storage_class;
  if (storage_class == sc_asm && strict)
    diag_at_pos(strict_severity, 667, state->storage_class_position.seq != 0
                                          ? &state->storage_class_position
                                          : &name->position);
  if (storage_class == sc_auto || storage_class == sc_register) {
    error_at_pos(86, &state->storage_class_position);
    storage_class = sc_unspecified;
  }
  if (!at_file_scope() && storage_class == sc_static) {
    // A block-scope function is extern; C reports static only in strict mode.
    if (strict)
      diag_at_pos(strict_severity, 129, &state->storage_class_position);
    storage_class = sc_extern;
  }
  a_type_ptr declared = state->declared_type;
  if (body_follows) {
    info->flags |= DPR_DEFINITION;
    // A definition through a typedef of the function type (a ZM16 memory attribute
    // qualifies the routine type itself).
    if (skip_nameless_typerefs(state->declared_type)->kind == tk_typeref) {
      error_at_pos(93, &name->position);
      declared = routine_type;
    }
    if (routine_type->variant.routine.extra_info->prototyped &&
        (info->flags & DPR_UNNAMED_PARAM) && language_mode != lm_cplusplus)
      error_at_pos(141, &name->position);
    if (info->param_symbols != nullptr && !routine_type->variant.routine.extra_info->prototyped) {
      old_style_name_position = &name->position;
      scan_old_style_parameter_declarations(info, routine_type);
    }
  } else if (info->param_symbols != nullptr &&
             !routine_type->variant.routine.extra_info->prototyped &&
             !(microsoft && language_mode != lm_cplusplus)) {
    error_at_pos(92, &name->position);
  }
  // The program's main: in C++ the routine of that name in the global namespace (a main of
  // another namespace is an ordinary routine), in C one that is not static.
  if (name_is_main(name) && at_file_scope() &&
      (language_mode == lm_cplusplus ? decl_scope_index <= 0 && name->qualifier == nullptr
                                     : storage_class == sc_unspecified || storage_class == sc_extern)) {
    check_main_declaration(state, info, routine_type, &storage_class, &name->position);
    info->flags |= DPR_MAIN;
  }
  if (state->specifier_flags & dsf_inline)
    info->flags |= DPR_INLINE;
  if (!is_error_locator(name) && name->header != nullptr) {
    a_byte linkage = 0;
    a_type_ptr prior = nullptr;
    a_symbol *enclosing = nullptr;
    unsigned long kind = SRK_DECLARATION | (body_follows ? SRK_DEFINITION : 0);
    // ZM16: a __callt routine is near.
    declared = apply_callt_to_routine_type(declared, state->modifiers, &name->position);
    decl_routine(name, storage_class, declared, info, state->bookkeeping[2], kind,
                 state->modifiers, state->attributes, state, &linkage, &prior, &enclosing);
    a_symbol *symbol = state->symbol;
    if (symbol != nullptr && symbol->kind == sk_routine && symbol->kind_data.routine != nullptr) {
      a_routine_ptr routine = symbol->kind_data.routine;
      perform_deferred_access_checks_for_routine(routine);
      // The target's declaration specifiers (modifier bits 13 to 29).
      apply_routine_target_modifiers(routine, state->modifiers, &name->position,
                                     routine->has_definition);
      if (state->modifiers != nullptr || routine_has_dll_attribute(routine))
        apply_routine_ms_modifiers(routine, symbol, state->modifiers, declared, &name->position,
                                   prior != nullptr, body_follows,
                                   (state->specifier_flags & dsf_inline) != 0);
      check_routine_kind(routine, symbol, prior != nullptr, &name->position);
      // A routine keeps the sections its definition gave it: a later declaration does not
      // move its code.
      if (body_follows || !routine->has_definition)
        assign_section_to_routine(routine);
    }
    if (symbol != nullptr && symbol->kind == sk_routine && !body_follows &&
        (storage_class == sc_extern || storage_class == sc_unspecified))
      note_misra_external_declaration(symbol->kind_data.routine, &name->position);
    if (symbol != nullptr)
      process_pragmas_bound_to_construct(symbol, nullptr);
    record_routine_declarator(state, body_follows);
  }
  if (!body_follows) {
    record_symbol_list_declarations(info->param_symbols);
    if (curr_token == tok_assign) {
      // A function's declarator ends in its parameter list: what follows is more likely a
      // malformed list than an initializer. Without a symbol the declarator was already
      // reported: its initializer is skipped.
      if (state->symbol != nullptr)
        error_at_pos_with_sym(1583, &name->position, state->symbol);
      get_token();
      skip_to_curr_stop_token();
    }
    return 0;
  }
  if (curr_token != tok_lbrace && !(language_mode == lm_cplusplus && curr_token == kw_try)) {
    error_at_curr_pos(130);
    skip_to_curr_stop_token();
    return 0;
  }
  function_definition(state, info);
  return 3;
}

void typedef_declaration_step(a_decl_parse_state *state, a_locator *name) {
  if (state->specifier_flags & dsf_inline)
    error_at_pos(325, &state->inline_position);
  if (!(state->declarator_flags & drf_name) || is_error_locator(name) || name->header == nullptr)
    return;
  if (language_mode == lm_cplusplus &&
      (name->qual_flags & (LQ_OPERATOR_NAME | LQ_CONVERSION_NAME))) {
    error_at_pos(502, &name->position);
    return;
  }
  if (language_mode == lm_cplusplus && locator_is_qualified(name)) {
    if (state->declared_type == nullptr || !is_routine_type(state->declared_type)) {
      error_at_pos(only_global_qualifier(name) ? 281 : 283, &name->position);
      return;
    }
    diag_at_pos(es_remark, 472, &name->position);
    // The typedef names a member function type of its qualifier's class.
    if (a_type_ptr cls = locator_qualifying_class(name))
      state->declared_type = routine_type_with_class(state->declared_type, cls);
  }
  decl_typedef(name, state, nullptr);
  if (state->symbol != nullptr)
    process_pragmas_bound_to_construct(state->symbol, nullptr);
  if (curr_token == tok_assign) {
    if (state->symbol != nullptr)
      error_at_pos_with_sym(145, &name->position, state->symbol);
    get_token();
    skip_to_curr_stop_token();
  }
}

void declare_old_style_parameter(a_decl_parse_state *state, a_locator *name) {
  if (state->storage_class == sc_typedef) {
    diag_at_pos(strict ? strict_severity : es_warning, 99, &name->position);
    return;
  }
  if (is_error_locator(name) || name->header == nullptr)
    return;
  a_param_entry *entry = find_parameter_entry(name, old_style_parameters);
  if (entry == nullptr) {
    error_at_pos(99, &name->position);
    return;
  }
  if (entry->type != nullptr) {
    error_at_pos_with_str(101, &name->position, name->header->name);
    return;
  }
  a_type_ptr type = state->declared_type;
  check_parameter_type(&type, &name->position);
  if (language_mode == lm_kr_c && is_float_type(type))
    type = float_type(fk_double);
  entry->type = type;
  entry->position = name->position;
}

void variable_declaration_step(a_decl_parse_state *state, a_locator *name,
                               a_boolean at_file_level) {
  (void)at_file_level;
  check_type_specifier(state, name, false);
  if (state->specifier_flags & dsf_inline)
    error_at_pos(325, &state->inline_position);
  refuse_template_id_name(name);
  if (!(state->declarator_flags & drf_name) || is_error_locator(name) ||
      name->header == nullptr) {
    if (curr_token == tok_assign) {
      get_token();
      skip_to_curr_stop_token();
    }
    return;
  }
  decl_variable(state, name);
  record_variable_declaration(state->declared_type, state);
  record_near_far_variable_declarator(state->declared_type, state);
}

void decl_variable(a_decl_parse_state *state, a_locator *name) {
  if (refuse_template_id_name(name)) {
    if (curr_token == tok_assign) {
      get_token();
      skip_to_curr_stop_token();
    }
    return;
  }
  a_type_ptr type = state->declared_type != nullptr ? state->declared_type : error_type();
  // A class instance is instantiated to learn whether it is abstract.
  if (language_mode == lm_cplusplus && state->storage_class != sc_extern &&
      state->storage_class != sc_typedef && !is_dependent_type(type))
    instantiate_class_for_type(type);
  if (language_mode == lm_cplusplus && class_is_abstract(type) &&
      state->storage_class != sc_extern) {
    diagnose_abstract_class_use(322, type, &name->position);
    type = error_type();
  }
  a_storage_class storage_class = state->storage_class;
  a_boolean file_scope = at_file_scope();
  int depth = decl_scope_index >= 0 ? decl_scope_index : 0;
  a_boolean has_initializer = curr_token == tok_assign;
  // An object declared by a linkage specification without braces ("extern "C" int v;") is
  // declared as with "extern": only an initializer defines it.
  if (language_mode == lm_cplusplus && (state->flags_b & dpb_linkage_spec) &&
      storage_class == sc_unspecified)
    storage_class = sc_extern;
  if (file_scope && (storage_class == sc_auto || storage_class == sc_register)) {
    // C refused these with the specifiers already.
    if (language_mode == lm_cplusplus)
      error_at_pos(149, &state->storage_class_position);
    storage_class = sc_unspecified;
  }
  // A block-scope variable without storage class is automatic.
  if (!file_scope && storage_class == sc_unspecified)
    storage_class = sc_auto;
  if (storage_class == sc_asm) {
    error_at_pos(666, &name->position);
    storage_class = sc_unspecified;
  }
  if ((storage_class == sc_auto || storage_class == sc_register) &&
      (get_type_qualifiers(type, false) & TQ_ADDRESS_SPACE)) {
    error_at_pos(1321, &name->position);
    type = without_address_space(type);
  }
  if (state->modifiers != nullptr) {
    filter_variable_ms_modifiers(state->modifiers, storage_class, false, &name->position);
    filter_variable_target_modifiers(state->modifiers, storage_class, type, !file_scope,
                                     &name->position);
  }
  a_symbol *earlier = earlier_in_scope(name, depth);
  // Microsoft mode: a for-initializer's variable that hides one of the scope around the loop.
  if (language_mode == lm_cplusplus && microsoft && microsoft_version >= 1300 && earlier == nullptr &&
      depth > 0 && (scope_entry(depth)->flags3 & SF3E_FOR_INIT_NAMES) && name->header != nullptr &&
      !is_error_locator(name)) {
    if (a_symbol *hidden = ordinary_symbol_in_scope(name->header, depth - 1, true)) {
      start_diag_at_pos(es_warning, 1195, &name->position);
      add_diag_note_with_pos(1196, &hidden->decl_position);
      end_grouped_diag();
    }
  }
  a_variable_ptr variable = nullptr;
  a_symbol *symbol = nullptr;
  a_misra_variable_declaration misra_declaration{};
  // A block-scope extern declaration, or a file-scope one after block-scope extern
  // declarations of the name, names the variable with linkage declared before.
  a_variable_ptr linked = nullptr;
  a_symbol *linked_symbol = nullptr;
  // A declaration in a namespace names a variable of that namespace only.
  a_boolean in_namespace = language_mode == lm_cplusplus && depth > 0 &&
                           (scope_entry(depth)->kind == ssk_namespace ||
                            scope_entry(depth)->kind == ssk_namespace_extension);
  if (earlier == nullptr && (file_scope || storage_class == sc_extern) && !in_namespace) {
    int conflict = 147;
    linked_symbol = prior_declaration_with_linkage(name, depth, type, &conflict);
    if (linked_symbol != nullptr) {
      a_boolean is_variable =
          linked_symbol->kind == sk_variable || linked_symbol->kind == sk_extern_variable;
      linked = is_variable ? static_cast<a_variable_ptr>(entity_of_linked_symbol(linked_symbol))
                           : nullptr;
      if (linked == nullptr) {
        error_at_pos_with_sym(conflict, &name->position, linked_symbol);
      } else if (!f_types_are_compatible(linked->type, type, TC_UNKNOWN_BOUND_OK)) {
        error_at_pos_with_sym(conflict, &name->position, linked_symbol);
        linked = nullptr;
      } else {
        misra_declaration.has_earlier = true;
        misra_declaration.earlier_storage_class = linked->storage_class;
        check_exception_specification(type, linked_symbol, &name->position, true);
        // A static declaration after an external one, or a definition with external
        // linkage after a static one.
        if ((storage_class == sc_static) != (linked->storage_class == sc_static) &&
            storage_class != sc_extern)
          merge_conflicting_storage_classes(&linked->storage_class, storage_class,
                                            &name->position);
      }
    }
  }
  a_boolean redefined = false;
  a_type_ptr implied_by_auto = nullptr; // the declared type with "auto" of a redeclaration
  if (earlier != nullptr) {
    a_boolean both_linkage = file_scope || (storage_class == sc_extern &&
                                            earlier->kind == sk_variable &&
                                            earlier->kind_data.variable != nullptr &&
                                            earlier->kind_data.variable->storage_class == sc_extern);
    if (earlier->kind != sk_variable || !both_linkage) {
      if (!file_scope || earlier->kind == sk_type || earlier->kind == sk_constant)
        error_at_pos_with_str(101, &name->position, name->header->name);
      else
        error_at_pos_with_sym(147, &name->position, earlier);
    } else if (language_mode == lm_cplusplus && (earlier->flags1 & SF1_DEFINED) &&
               (storage_class != sc_extern || has_initializer)) {
      // C++ has no tentative definitions: a second definition is one too many.
      error_at_pos_with_sym(247, &name->position, earlier);
      redefined = true;
    } else {
      variable = earlier->kind_data.variable;
      misra_declaration.has_earlier = true;
      misra_declaration.earlier_storage_class = variable->storage_class;
      a_type_ptr old_type = variable->type;
      // "extern int i; auto i = 2;": the type the initializer gives is compared with the
      // variable's once it is known.
      if (language_mode == lm_cplusplus && has_initializer && auto_placeholder_in(type) != nullptr)
        implied_by_auto = type;
      if (implied_by_auto == nullptr && !f_types_are_compatible(old_type, type, TC_UNKNOWN_BOUND_OK)) {
        error_at_pos_with_sym(147, &name->position, earlier);
        variable = nullptr;
      } else {
        check_exception_specification(type, earlier, &name->position, true);
        state->prior_type = old_type;
        // A linkage specification that differs from the variable's earlier language
        // linkage: 337 (a warning outside strict mode); the variable takes the new one.
        a_byte scope_linkage = innermost_scope()->linkage;
        if (language_mode == lm_cplusplus && (scope_linkage & SLK_EXPLICIT) &&
            storage_class != sc_static) {
          a_boolean now_c = (scope_linkage & SLK_LINKAGE_MASK) == linkage_c;
          if (now_c != (variable->source_corresp.name_linkage == nlk_c)) {
            diag_at_pos_with_sym(strict ? static_cast<a_diag_severity>(strict_severity) : es_warning,
                                 337, &name->position, earlier);
            variable->source_corresp.name_linkage = now_c ? nlk_c : nlk_cpp;
          }
        }
        if (is_array_of_unknown_bound(old_type) && !is_array_of_unknown_bound(type))
          variable->type = type;
        if ((storage_class == sc_static && variable->storage_class != sc_static) ||
            (storage_class == sc_unspecified && variable->storage_class == sc_static))
          merge_conflicting_storage_classes(&variable->storage_class, storage_class,
                                            &name->position);
        else if (storage_class == sc_unspecified && variable->storage_class == sc_extern)
          variable->storage_class = sc_unspecified; // a tentative definition now
        symbol = earlier;
        state->symbol = symbol;
      }
    }
  }
  if (variable == nullptr && linked != nullptr) {
    // Another symbol of the same variable: the variable keeps its own symbol.
    a_boolean quiet = false;
    a_locator entered = *name;
    entered.symbol = nullptr;
    symbol = enter_symbol_for_locator(sk_variable, &entered, depth, &quiet);
    check_misra_linkage_identifier(symbol, symbol->next, storage_class);
    check_misra_scope_identifier(symbol, depth, storage_class, true, true, true);
    symbol->kind_data.variable = linked;
    state->prior_type = linked->type;
    if (is_array_of_unknown_bound(linked->type) && !is_array_of_unknown_bound(type) &&
        file_scope)
      linked->type = type;
    if (!file_scope)
      compose_type_for_block(reinterpret_cast<void **>(&linked->type), linked->type, type);
    if (file_scope) {
      // The file-scope declaration takes the variable over from the block-scope records,
      // with the uses made through them.
      a_symbol *block_symbol = linked->source_corresp.symbol;
      if (block_symbol != nullptr && symbol_is_referenced(block_symbol))
        mark_symbol_referenced(symbol);
      set_il_entry_symbol(&linked->source_corresp, symbol);
      if (storage_class != sc_extern)
        linked->storage_class = storage_class;
    }
    note_declaration_reference(symbol);
    variable = linked;
    state->symbol = symbol;
  } else if (variable == nullptr) {
    // C++: a const object at namespace scope, declared without a storage class and outside
    // an extern "C" block, has internal linkage.
    if (language_mode == lm_cplusplus && file_scope && storage_class == sc_unspecified &&
        (get_type_qualifiers(type, false) & TQ_CONST) != 0 &&
        (innermost_scope()->linkage & SLK_LINKAGE_MASK) != linkage_c)
      storage_class = sc_static;
    a_boolean quiet = earlier != nullptr;
    a_locator entered = *name;
    entered.symbol = nullptr;
    symbol = enter_symbol_for_locator(sk_variable, &entered, depth, &quiet);
    // The symbol of a refused redefinition draws no "never referenced" warning of its own.
    if (redefined)
      mark_symbol_referenced(symbol);
    if (!quiet) {
      check_misra_linkage_identifier(symbol, symbol->next, storage_class);
      check_misra_scope_identifier(symbol, depth, storage_class, true, true, true);
    }
    a_region_number saved = 0;
    a_boolean static_storage =
        file_scope || storage_class == sc_extern || storage_class == sc_static;
    if (static_storage)
      switch_to_file_scope_region(&saved);
    variable = alloc_variable(storage_class);
    if (static_storage)
      restore_region(saved);
    // The near/far families place every object in one of the two areas.
    variable->type = apply_saddr_to_variable_type(type, state->modifiers, storage_class,
                                                  &name->position);
    if (state->modifiers != nullptr && (state->modifiers->modifier_bits & (1UL << 25)) &&
        variable->type != type)
      variable->is_saddr = 1;
    variable->position = name->position;
    variable->block_local = !file_scope && storage_class != sc_extern;
    // C++: an object with linkage declared in an extern "C" block or with extern "C" has C
    // language linkage (a later declaration outside the block keeps it).
    if (language_mode == lm_cplusplus && (file_scope || storage_class == sc_extern) &&
        storage_class != sc_static && (innermost_scope()->linkage & SLK_LINKAGE_MASK) == linkage_c)
      variable->source_corresp.name_linkage = nlk_c;
    link_symbol_and_il_entry(symbol, variable);
    // C: an extern declaration in a block declares a file-scope variable; its entry is not
    // local to the routine (C++ links it to the enclosing-scope symbol).
    if (language_mode != lm_cplusplus && !file_scope && storage_class == sc_extern)
      set_il_entry_symbol_without_scope(&variable->source_corresp, symbol);
    if (language_mode == lm_cplusplus && (scope_entry(depth)->kind == ssk_namespace ||
                                          scope_entry(depth)->kind == ssk_namespace_extension))
      set_namespace_membership(symbol, &variable->source_corresp,
                               scope_entry(depth)->assoc_namespace);
    note_declaration_reference(symbol);
    number_symbol_declaration(symbol);
    a_boolean block_extern = !file_scope && storage_class == sc_extern;
    // A variable with linkage belongs to the file scope wherever it is declared.
    add_to_variables_list(variable, block_extern ? 0 : depth);
    if (block_extern && linked_symbol == nullptr)
      make_block_extern_record(name, sk_extern_variable, variable, type);
    state->symbol = symbol;
  }
  if (language_mode == lm_cplusplus && symbol != nullptr && !has_initializer &&
      storage_class != sc_extern && !is_error_type(type) && is_reference_type(type) &&
      !(state->declarator_flags & drf_paren_initializer))
    error_at_pos_with_sym(252, &name->position, symbol);
  if (symbol != nullptr && earlier == nullptr) {
    const char *text = name->header->name;
    if (std::strcmp(text, "__control_flow_integrity") == 0)
      error_at_pos_with_str(3087, &name->position, text);
    else if (target_family == tf_qk500 && fp16 &&
             (storage_class == sc_extern || storage_class == sc_unspecified) &&
             (std::strcmp(text, "__builtin_half2float") == 0 ||
              std::strcmp(text, "__builtin_float2half") == 0))
      error_at_pos_with_str(3073, &name->position, "CC-QK");
  }
  if (symbol != nullptr && target_family == tf_gkp)
    check_gkp_static_object(type, storage_class, state, &name->position);
  if (symbol != nullptr) {
    misra_declaration.position = &name->position;
    misra_declaration.file_scope = file_scope;
    misra_declaration.has_initializer = has_initializer;
    misra_declaration.storage_class = storage_class;
    misra_declaration.entity = variable;
    misra_declaration.header = name->header;
    check_misra_variable_declaration(misra_declaration);
  }
  if (symbol != nullptr) {
    if (storage_class == sc_extern && file_scope)
      variable->declared_extern = 1;
    if (state->modifiers != nullptr || variable_has_dll_attribute(variable))
      apply_variable_ms_modifiers(variable, symbol, state->modifiers, &name->position,
                                  (earlier != nullptr && symbol == earlier) || linked != nullptr,
                                  has_initializer || storage_class != sc_extern);
    if (storage_class == sc_extern || storage_class == sc_static ||
        storage_class == sc_unspecified)
      assign_section_to_variable(variable);
    if (storage_class == sc_extern && !has_initializer)
      note_misra_external_declaration(variable, &name->position);
    process_pragmas_bound_to_construct(symbol, nullptr);
    // C99: an inline definition with external linkage defines no modifiable static object.
    if (c99 && language_mode != lm_cplusplus && !file_scope && storage_class == sc_static &&
        routine_scope_index != -1)
      record_block_declaration_point(variable, &name->position);
  }
  // A redeclaration of a variable initialized already is a plain declaration.
  a_boolean initialized_before = earlier != nullptr && symbol == earlier &&
                                 variable->definition_flags == 3;
  if (has_initializer && initialized_before) {
    // A second initializer of the same variable.
    error_at_pos_with_sym(148, &name->position, symbol);
    get_token();
    skip_to_curr_stop_token();
    return;
  }
  if (has_initializer) {
    a_source_position position = curr_token_pos;
    get_token();
    if (storage_class == sc_extern && !file_scope) {
      error_at_pos_with_sym(145, &name->position, symbol);
      skip_to_curr_stop_token();
      return;
    }
    if (storage_class == sc_extern && file_scope)
      variable->storage_class = sc_unspecified;
    // GKP: only const objects of static storage are initialized.
    if (target_family == tf_gkp && (file_scope || storage_class == sc_static) &&
        (get_type_qualifiers(variable->type, false) & TQ_CONST) == 0)
      error_at_pos(3107, &name->position);
    // "auto x = value": the value is scanned first and gives the variable its type.
    an_operand_holder *value_ahead = nullptr;
    a_type_ptr with_auto = implied_by_auto != nullptr ? implied_by_auto : variable->type;
    if (language_mode == lm_cplusplus && auto_placeholder_in(with_auto) != nullptr) {
      a_type_ptr deduced = error_type();
      if (curr_token == tok_lbrace) {
        error_at_curr_pos(1588);
      } else {
        a_source_position value_position = curr_token_pos;
        value_ahead = scan_initializer_value_ahead(file_scope || storage_class == sc_static);
        deduced = deduce_auto_variable_type(with_auto, value_ahead->operand.type, &value_position);
      }
      if (implied_by_auto == nullptr)
        variable->type = deduced;
      else if (!is_error_type(deduced) && !is_error_type(variable->type) &&
               !f_identical_types(deduced, variable->type, 0))
        error_at_pos_with_types(1594, &name->position, deduced, variable->type);
    }
    a_type_ptr initialized = variable->type;
    a_dynamic_init_ptr init = decl_initializer(&initialized, variable, &position,
                                               file_scope || storage_class == sc_static, value_ahead);
    if (initialized != variable->type)
      variable->type = initialized;
    if (state->init_out != nullptr) {
      *state->init_out = init;
    } else if (init != nullptr && statement_parser_active()) {
      report_unreachable_statement(185, &name->position);
      a_statement_ptr statement = add_statement_at_pos(stmk_init, &name->position);
      statement->variant.init.dynamic_init = init;
      add_declaration_control_flow_descr(statement);
    }
    variable->definition_flags = 3;
    record_variable_set(symbol);
    track_misra_for_loops(variable, RFL_DEFINITION);
  }
  a_boolean direct = language_mode == lm_cplusplus &&
                     (state->declarator_flags & drf_direct_initializer) != 0;
  if (direct) {
    state->declarator_flags &= ~static_cast<unsigned long>(drf_direct_initializer);
    a_dynamic_init_ptr init = direct_initializer(variable, &name->position,
                                                 file_scope || storage_class == sc_static);
    if (init != nullptr && state->init_out != nullptr) {
      *state->init_out = init;
    } else if (init != nullptr && statement_parser_active()) {
      report_unreachable_statement(185, &name->position);
      a_statement_ptr statement = add_statement_at_pos(stmk_init, &name->position);
      statement->variant.init.dynamic_init = init;
      add_declaration_control_flow_descr(statement);
    }
    variable->definition_flags = 3;
    record_variable_set(symbol);
    has_initializer = true;
  }
  a_boolean static_storage = file_scope || storage_class == sc_static;
  if (language_mode == lm_cplusplus && !has_initializer && auto_placeholder_in(variable->type) != nullptr) {
    error_at_pos(1593, &state->auto_position);
    variable->type = error_type();
  }
  // A handler's parameter is copied from the caught object, never default-initialized.
  a_boolean handler_parameter = (state->declarator_flags & drf_paren_initializer) != 0;
  if (language_mode == lm_cplusplus && symbol != nullptr && !has_initializer && !handler_parameter &&
      earlier == nullptr && storage_class != sc_extern && storage_class != sc_typedef) {
    a_dynamic_init_ptr init = default_initialize_variable(variable, &name->position,
                                                          static_storage);
    if (init != nullptr && state->init_out != nullptr) {
      *state->init_out = init;
    } else if (init != nullptr && statement_parser_active()) {
      report_unreachable_statement(185, &name->position);
      a_statement_ptr statement = add_statement_at_pos(stmk_init, &name->position);
      statement->variant.init.dynamic_init = init;
      add_declaration_control_flow_descr(statement);
    }
  }
  if (language_mode == lm_cplusplus && symbol != nullptr && storage_class != sc_extern &&
      !initialized_before)
    register_variable_destruction(variable, static_storage);
  if (state->modifiers != nullptr && symbol != nullptr)
    check_variable_ms_modifiers_after_init(variable, state->modifiers, storage_class,
                                           has_initializer, &name->position);
  a_boolean definition = has_initializer || (storage_class != sc_extern && storage_class != sc_asm);
  unsigned record_flags = RFL_DECLARATION;
  if (definition && !initialized_before) {
    record_flags |= RFL_DEFINITION;
    if (file_scope && !has_initializer &&
        (storage_class == sc_unspecified || storage_class == sc_static))
      record_flags |= RFL_TENTATIVE;
  }
  record_symbol_declaration(record_flags, symbol, &name->position);
  // C++ has no tentative definitions: an object of static storage defined without an
  // initializer is defined as one with an initializer is.
  if (language_mode == lm_cplusplus && definition && !initialized_before && !redefined &&
      static_storage)
    variable->definition_flags = 3;
  a_type_ptr plain = skip_typedefs(variable->type);
  // C++: the definition of an object declared before ("extern const int i; const int i;")
  // needs its initializer all the same.
  if (!has_initializer &&
      (earlier == nullptr || (language_mode == lm_cplusplus && !initialized_before)))
    check_uninitialized_object(symbol, variable->type,
                               file_scope || storage_class == sc_extern, storage_class);
  if (!has_initializer && !is_error_type(plain) && storage_class != sc_extern) {
    a_boolean incomplete = is_incomplete_type(plain) && !is_array_of_unknown_bound(plain);
    if (plain->kind == tk_void) {
      error_at_pos(70, &name->position);
      variable->type = error_type();
    } else if (incomplete && (!file_scope || language_mode == lm_cplusplus)) {
      // C completes a tentative definition later; C++ needs the complete type here.
      error_at_pos(70, &name->position);
      variable->type = error_type();
    } else if (!file_scope && is_array_of_unknown_bound(plain)) {
      error_at_pos(70, &name->position);
      variable->type = error_type();
    }
  }
  if (symbol != nullptr)
    check_misra_array_size(variable->type, storage_class, &name->position);
}

// ---------------------------------------------------------------------------
// Services of the expression and statement parsers.

void declare_implicit_function(a_symbol *symbol) {
  a_type_ptr routine_type = alloc_type(tk_routine);
  routine_type->variant.routine.return_type =
      language_mode == lm_cplusplus ? error_type() : integer_type(ik_int);
  // C: the declaration goes into the innermost block, as a written one would, so that the
  // block's later uses and the unit's later declarations of the name find the routine.
  a_boolean enter = language_mode != lm_cplusplus && (symbol->flags1 & SF1_NOT_ENTERED) &&
                    symbol->header != nullptr;
  if (enter)
    symbol->flags1 &= ~SF1_NOT_ENTERED;
  a_locator locator = empty_locator;
  make_locator_for_symbol(symbol, &locator);
  a_decl_parse_state state = decl_parse_state_template;
  state.symbol = symbol;
  a_decl_parse_record info;
  init_decl_parse_record(&info);
  info.flags |= DPR_IMPLICIT;
  a_byte linkage = 0;
  a_type_ptr prior = nullptr;
  a_symbol *enclosing = nullptr;
  decl_routine(&locator, sc_unspecified, routine_type, &info, 0, SRK_DECLARATION | SRK_IMPLICIT,
               nullptr, nullptr, &state, &linkage, &prior, &enclosing);
  if (enter)
    enter_symbol_in_scope(symbol, decl_scope_index >= 0 ? decl_scope_index : 0, true);
  free_symbol_list(info.param_symbols);
}

a_boolean check_function_return_type(a_type_ptr routine_type, const a_source_position *position,
                                     a_boolean for_definition, a_boolean implicit_definition,
                                     a_symbol *symbol) {
  a_type_ptr routine = f_skip_typerefs(routine_type);
  if (routine->kind != tk_routine)
    return true;
  a_type_ptr result = routine->variant.routine.return_type;
  if (result == nullptr || is_error_type(result))
    return true;
  a_type_ptr plain = skip_typedefs(result);
  // A qualified void ("const void f()") is a void result too.
  if (f_skip_typerefs(result)->kind == tk_void) {
    if (language_mode != lm_cplusplus && strict && !implicit_definition &&
        result->kind == tk_typeref && result->source_corresp.name != nullptr &&
        get_type_qualifiers(result, true) != 0) {
      diag_at_pos(strict_severity, 816, position);
      return strict_severity < es_discretionary_error;
    }
    return true;
  }
  if (for_definition) {
    if (is_incomplete_type(plain)) {
      if (symbol != nullptr)
        error_at_pos_with_sym_and_type(409, position, symbol, result);
      else
        error_at_pos_with_type(862, position, result);
      return false;
    }
    return true;
  }
  if (plain->kind == tk_array || plain->kind == tk_routine) {
    error_at_pos(97, position);
    routine->variant.routine.return_type = error_type();
    return false;
  }
  return true;
}
