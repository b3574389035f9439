// Declarations whose name is qualified: members defined outside their class, and entities
// of a namespace defined outside it.
#include "class_decl.h"
#include "ms_modifiers.h"
#include "access_check.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "constants.h"
#include "corresp.h"
#include "cpp_decls.h"
#include "decl_entities.h"
#include "decl_spec.h"
#include "decls.h"
#include "error.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "initializers.h"
#include "stubs.h"
#include "templates.h"
#include "ms_attributes.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "overload.h"
#include "pack_pragma.h"
#include "pragma.h"
#include "pragma_target.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "statements.h"
#include "struct_body.h"
#include "symbol_ref.h"
#include "symbol_tbl.h"
#include "target.h"
#include "types.h"

#include "class_decl_internal.h"

// ---------------------------------------------------------------------------
// Declarations whose name is qualified: members defined outside their class, and entities
// of a namespace defined outside it.

namespace {

// The function of a symbol (a function or an overload set) with the routine type's
// parameters and "this" qualifiers.
a_symbol *matching_function(a_symbol *found, a_type_ptr routine_type) {
  a_symbol *result = nullptr;
  auto consider = [&](a_symbol *f) {
    a_symbol *g = f;
    while (g != nullptr && (g->kind == sk_namespace_projection || g->kind == sk_projection))
      g = g->kind == sk_namespace_projection ? g->kind_data.projected
                                             : g->kind_data.projection->projected;
    if (result != nullptr || g == nullptr || !is_member_function_symbol(g) ||
        g->kind_data.routine == nullptr)
      return;
    a_routine_ptr r = g->kind_data.routine;
    if (same_parameter_types(r->type, routine_type) &&
        routine_extra(r->type)->this_qualifiers == routine_extra(routine_type)->this_qualifiers)
      result = g;
  };
  if (found == nullptr)
    return nullptr;
  if (found->kind == sk_overloaded_function) {
    for (a_symbol *f = found->kind_data.overload_first; f != nullptr; f = f->next)
      consider(f);
  } else {
    consider(found);
  }
  return result;
}

// The definition of a variable or static data member found through a qualified name.
void define_qualified_variable(a_decl_parse_state *state, a_symbol *symbol, a_locator *name) {
  a_variable_ptr variable = symbol->kind_data.variable;
  if (variable == nullptr)
    return;
  an_error_code refused = 0;
  if (!f_types_are_compatible(variable->type, state->declared_type, TC_UNKNOWN_BOUND_OK))
    refused = 147;
  else if (symbol->flags1 & SF1_DEFINED)
    refused = 247;
  else if (curr_token == tok_assign && variable->init_kind == initk_none &&
           variable->initializer.constant != nullptr)
    refused = 148;  // "const int A::c = 2;" after "static const int c = 1;" in the class
  if (refused != 0) {
    error_at_pos_with_sym(refused, &name->position, symbol);
    // The initializer of a refused definition is skipped.
    if (curr_token == tok_assign) {
      get_token();
      skip_to_curr_stop_token();
    }
    return;
  }
  symbol->flags1 |= SF1_DEFINED;
  if (variable->storage_class == sc_extern)
    variable->storage_class = sc_unspecified;
  // "int C::n[3];" after "static int n[];": the definition's bound completes the member.
  if (is_array_of_unknown_bound(variable->type) && !is_array_of_unknown_bound(state->declared_type))
    variable->type = state->declared_type;
  record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, symbol, &name->position);
  note_qualified_variable_definition(variable, &name->position);
  refuse_dllimport_member_definition(variable, &name->position);
  state->symbol = symbol;
  int reopened = reactivate_class_scopes(locator_qualifying_class(name));
  if (curr_token == tok_assign) {
    a_source_position position = curr_token_pos;
    get_token();
    a_type_ptr type = variable->type;
    decl_initializer(&type, variable, &position, true);
    variable->type = type;
  } else if (language_mode == lm_cplusplus &&
             (state->declarator_flags & drf_direct_initializer)) {
    // "C C::x(1, 2);"
    state->declarator_flags &= ~static_cast<unsigned long>(drf_direct_initializer);
    direct_initializer(variable, &name->position, true);
  } else if (variable->init_kind == initk_none && variable->initializer.constant != nullptr) {
    // "const int C::n;" after "static const int n = 4;" in the class: the class's value.
    variable->init_kind = initk_constant;
  } else if (language_mode == lm_cplusplus) {
    check_uninitialized_object(symbol, variable->type, true, sc_unspecified, &name->position);
    default_initialize_variable(variable, &name->position, true);
  }
  pop_reactivated_class_scopes(reopened);
  if (language_mode == lm_cplusplus)
    register_variable_destruction(variable, true);
}

// "static void A::f() {}", "static int A::s;": a member declared outside its class takes no
// storage class; the declaration goes on without it. Microsoft mode lets "static" on a
// member function pass with a warning.
void refuse_member_storage_class(a_decl_parse_state *state, a_boolean is_function) {
  if (state->storage_class == sc_unspecified)
    return;
  if (is_function && state->storage_class == sc_static && microsoft)
    warning_at_pos(80, &state->storage_class_position);
  else
    error_at_pos(80, &state->storage_class_position);
  state->storage_class = sc_unspecified;
  state->effective_storage_class = sc_unspecified;
}

// Whether a symbol that a namespace-qualified name found is declared in that namespace
// itself, not brought there by a using-declaration or using-directive.
a_boolean is_actual_namespace_member(const a_symbol *s, a_namespace_ptr ns) {
  if (s->kind == sk_namespace_projection || (s->flags1 & SF1_IS_CLASS_MEMBER))
    return false;
  a_namespace_ptr parent = static_cast<a_namespace_ptr>(s->parent);
  while (parent != nullptr && parent->is_alias && parent->variant.aliased != nullptr)
    parent = parent->variant.aliased;
  while (ns != nullptr && ns->is_alias && ns->variant.aliased != nullptr)
    ns = ns->variant.aliased;
  return parent == ns;
}

// A namespace-qualified name that found no actual member of its namespace: 742, or 282 for
// the global scope.
void report_no_actual_member(const a_locator *name) {
  a_namespace_ptr ns = locator_qualifying_namespace(name);
  if (ns != nullptr && ns->source_corresp.symbol != nullptr)
    error_at_pos_with_str_and_sym(742, &name->position, name->header->name,
                                  ns->source_corresp.symbol);
  else
    error_at_pos_with_str(282, &name->position, name->header->name);
}

// The body of a definition refused for its name: constructor initializers, the body, and
// the handlers of a function try block.
void skip_refused_function_body() {
  a_boolean try_block = curr_token == kw_try;
  if (curr_token == tok_colon || curr_token == kw_try) {
    a_stop_set stop = {};
    stop[tok_lbrace] = stop[tok_semicolon] = 1;
    skip_to_stop_token(stop, 1);
  }
  // Skips a braced group opened by the current token, its closing brace included.
  auto skip_braces = [] {
    flush_until_matching_token();
    if (curr_token == tok_rbrace)
      get_token();
  };
  if (curr_token != tok_lbrace)
    return;
  skip_braces();
  while (try_block && curr_token == kw_catch) {
    get_token();
    if (curr_token == tok_lparen)
      flush_until_matching_token();
    if (curr_token == tok_rparen)
      get_token();
    if (curr_token != tok_lbrace)
      return;
    skip_braces();
  }
}

// "T::~T()" and "B::~T()" outside the class: the name after "~" is the class's own, or a
// type name that names the class ("typedef A T;"), which then stands for the class's
// name. A class name or a type name of another type is 477 or 478 (false).
a_boolean destructor_name_of_class(a_locator *name, a_type_ptr cls) {
  if (name->header == nullptr || name->header->name[0] != '~' || name->header->length < 2 ||
      is_error_locator(name))
    return true;
  const char *own = class_name(cls);
  if (own == nullptr || std::strcmp(name->header->name + 1, own) == 0)
    return true;
  a_locator written = empty_locator;
  lookup_symbol_header(name->header->name + 1, name->header->length - 1, &written);
  written.position = name->position;
  written.symbol = nullptr;
  // Looked up in the class, in the scopes around it ("N::D::~D()"), then where the
  // definition stands.
  a_symbol *type_name = nullptr;
  for (a_type_ptr t = f_skip_typerefs(cls); t != nullptr && type_name == nullptr;) {
    a_locator in_scope = written;
    type_name = class_member_id_lookup(&in_scope, t, 0);
    if (type_name != nullptr)
      break;
    void *parent = t->source_corresp.parent;
    if (parent == nullptr)
      break;
    if (t->source_corresp.is_class_member) {
      t = f_skip_typerefs(static_cast<a_type_ptr>(parent));
      continue;
    }
    in_scope = written;
    type_name = namespace_member_id_lookup(&in_scope, static_cast<a_namespace_ptr>(parent), 0);
    break;
  }
  if (type_name == nullptr) {
    written.symbol = nullptr;
    type_name = id_lookup(&written, 0);
  }
  if (type_name != nullptr && type_name->kind == sk_projection)
    type_name = resolve_projections(type_name);
  if (type_name == nullptr ||
      (type_name->kind != sk_type && type_name->kind != sk_class_or_struct_tag &&
       type_name->kind != sk_union_tag) ||
      type_name->kind_data.type == nullptr)
    return true; // not a type: the member is not found
  if (f_skip_typerefs(type_name->kind_data.type) == f_skip_typerefs(cls)) {
    a_locator renamed = empty_locator;
    lookup_symbol_header(own, std::strlen(own), &renamed);
    renamed.position = name->position;
    make_destructor_name_locator(&renamed);
    name->header = renamed.header;
    name->symbol = nullptr;
    return true;
  }
  error_at_pos_with_type(type_name->kind == sk_type ? 478 : 477, &name->position, cls);
  return false;
}

} // namespace

// "void D::f() {}" where only a base class of D declares f.
static a_boolean inherited_member(const a_locator *name, a_type_ptr cls) {
  a_locator l = *name;
  return class_member_id_lookup(&l, cls, 0) != nullptr;
}

int qualified_declaration_step(a_decl_parse_state *state, a_locator *name,
                               a_decl_parse_record *info, a_boolean is_function) {
  a_type_ptr cls = locator_qualifying_class(name);
  a_boolean body = is_function && (curr_token == tok_lbrace || curr_token == kw_try ||
                                   curr_token == tok_colon);
  if (cls != nullptr && cls->incomplete) {
    error_at_pos(70, &name->position);
    if (body) {
      skip_refused_function_body();
      return 3;
    }
    return 0;
  }
  a_namespace_ptr ns = locator_qualifying_namespace(name);
  if (cls != nullptr && is_function && !destructor_name_of_class(name, cls)) {
    if (body)
      skip_refused_function_body();
    return body ? 3 : 0;
  }
  a_locator l = *name;
  a_symbol *found = cls != nullptr ? class_member_id_lookup(&l, cls, 0x1000)
                                   : qualified_id_lookup(&l, 0);
  if (found == nullptr && body && cls != nullptr && name->header != nullptr && name->header->name[0] == '~' &&
      class_name(cls) != nullptr && std::strcmp(name->header->name + 1, class_name(cls)) == 0) {
    // "B::~B() {}" of a class that declares no destructor.
    error_at_pos(333, &name->position);
    skip_refused_function_body();
    return 3;
  }
  if (cls != nullptr)
    refuse_member_storage_class(state, is_function);
  if (is_function) {
    a_symbol *member = matching_function(found, state->declared_type);
    // The definition's return type is the declaration's ("long S::f()" for "int f();" is
    // no definition of it).
    a_boolean return_type_differs = false;
    if (member != nullptr) {
      a_routine_ptr r = member->kind_data.routine;
      a_byte special = r->special_kind;
      if ((special == 0 || special == 4) &&
          !f_identical_types(r->type->variant.routine.return_type,
                             f_skip_typerefs(state->declared_type)->variant.routine.return_type, 0)) {
        error_at_pos_with_sym(147, &name->position, member);
        member = nullptr;
        return_type_differs = true;
      }
    }
    if (cls != nullptr && member != nullptr)
      reported_special_return_type(member->kind_data.routine->special_kind, state->specifier_flags,
                                   &name->position);
    if (member != nullptr && cls == nullptr && !is_actual_namespace_member(member, ns)) {
      report_no_actual_member(name);
      member = nullptr;
    } else if (member != nullptr && !qualifier_encloses_current_scope(name)) {
      error_at_pos_with_sym(551, &name->position, member);
      member = nullptr;
    } else if (member != nullptr) {
      check_exception_specification(state->declared_type, member, &name->position, true);
      keep_dll_attribute_of_qualified_redeclaration(member->kind_data.routine, state->modifiers,
                                                    &name->position);
    } else if (return_type_differs) {
      // 147 above.
    } else if (found == nullptr && cls != nullptr && inherited_member(name, cls)) {
      error_at_pos(298, &name->position);
    } else if (found == nullptr) {
      report_no_qualified_member(name);
    } else if (found->kind == sk_overloaded_function) {
      error_at_pos_with_sym(493, &name->position, found);
    } else {
      error_at_pos_with_sym(147, &name->position, found);
    }
    if (member == nullptr) {
      // Reported above.
    } else if (!body) {
      // A class instance's member declared alone is its specialization's declaration.
      if (cls != nullptr && !member->kind_data.routine->has_definition &&
          check_old_style_specialization(member, cls, &name->position))
        record_symbol_declaration(RFL_DECLARATION, member, &name->position);
      else if (cls != nullptr)
        error_at_pos_with_sym(392, &name->position, member);
      else
        record_symbol_declaration(RFL_DECLARATION, member, &name->position);
      return 0;
    } else if (cls != nullptr && member->kind_data.routine->compiler_declared) {
      // "B::B() {}" of a class that declares no constructor (the global "::operator new"
      // may be defined).
      error_at_pos(333, &name->position);
      member = nullptr;
    } else if (member->kind_data.routine->has_definition) {
      error_at_pos_with_sym(cls != nullptr ? 302 : 247, &name->position, member);
      member = nullptr;
    } else {
      check_old_style_specialization(member, cls, &name->position);
    }
    if (!body)
      return 0;
    if (member == nullptr) {
      skip_refused_function_body();
      return 3;
    }
    a_routine_ptr routine = member->kind_data.routine;
    // "void A::f(int = 2) {}": the definition's defaults join the declaration's.
    if (language_mode == lm_cplusplus)
      merge_default_arguments(routine, state->declared_type, info, &name->position);
    routine->has_definition = 1;
    member->flags1 |= SF1_DEFINED;
    if (state->specifier_flags & dsf_inline) {
      if (!routine->is_inline && routine->source_corresp.referenced)
        remark_at_pos_with_sym(479, &name->position, member);
      routine->is_inline = 1;
    }
    record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, member, &name->position);
    state->symbol = member;
    info->flags |= DPR_DEFINITION;
    if (cls != nullptr) {
      member_function_definition(state, info, cls);
    } else {
      a_namespace_ptr ns = locator_qualifying_namespace(name);
      if (ns != nullptr && ns->variant.scope != nullptr) {
        push_scope_full(ssk_namespace_reactivation, static_cast<long>(ns->variant.scope->number),
                        nullptr, nullptr, ns, 0, nullptr, nullptr, nullptr, nullptr, 0);
        function_definition(state, info);
        pop_scope();
      } else {
        function_definition(state, info);
      }
    }
    return 3;
  }
  // "inline int C::n = 3;": as on any variable.
  if (state->specifier_flags & dsf_inline)
    error_at_pos(325, &state->inline_position);
  a_symbol *entity = found;
  while (entity != nullptr && entity->kind == sk_namespace_projection)
    entity = entity->kind_data.projected;
  if (entity == nullptr) {
    report_no_qualified_member(name);
  } else if (cls == nullptr && entity->kind == sk_variable &&
             !is_actual_namespace_member(entity, ns)) {
    report_no_actual_member(name);
  } else if ((entity->kind == sk_static_data_member || entity->kind == sk_variable) &&
             !qualifier_encloses_current_scope(name)) {
    error_at_pos_with_sym(551, &name->position, entity);
  } else if (entity->kind == sk_static_data_member ||
             (cls == nullptr && entity->kind == sk_variable)) {
    if (!(entity->flags1 & SF1_DEFINED))
      check_old_style_specialization(entity, cls, &name->position);
    define_qualified_variable(state, entity, name);
    return 0;
  } else if (entity->kind == sk_field) {
    error_at_pos(246, &name->position);
  } else {
    error_at_pos_with_sym(147, &name->position, entity);
  }
  if (curr_token == tok_assign) {
    get_token();
    skip_to_curr_stop_token();
  }
  return 0;
}
