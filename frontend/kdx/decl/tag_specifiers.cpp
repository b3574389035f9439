// Struct, union and enum specifiers: the tag name and its lookup, new tags and their
// types, and enumerator lists with their values and the enumeration's integer kind.
#include <unordered_map>
#include <unordered_set>

#include "access_check.h"
#include "class_decl.h"
#include "constants.h"
#include "cpp_decls.h"
#include "decl_spec.h"
#include "decls.h"
#include "error.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "misra.h"
#include "misra_identifiers.h"
#include "ms_modifiers.h"
#include "struct_body.h"
#include "symbol_ref.h"
#include "target.h"
#include "token_cache.h"
#include "templates.h"
#include "types.h"

namespace {

// The scope that receives a new tag: the innermost declaration scope that is not a
// struct body (C has one tag name space per block).
int tag_scope_index() {
  int depth = decl_scope_index;
  while (depth > 0 && scope_entry(depth)->kind == ssk_class)
    --depth;
  return depth < 0 ? 0 : depth;
}

a_symbol *tag_in_scope(a_locator *locator, int depth) {
  long number = scope_entry(depth)->number;
  for (a_symbol *s = locator->header->symbols; s != nullptr; s = s->next)
    if (s->scope_number == number && name_space_class_of(s) == nsc_tag)
      return s;
  return nullptr;
}

a_symbol *visible_tag(a_locator *locator) {
  for (a_symbol *s = locator->header->symbols; s != nullptr; s = s->next)
    if (name_space_class_of(s) == nsc_tag)
      return s;
  return nullptr;
}

// How a tag specifier names its tag: the flags of its recording.
void record_tag_use(a_symbol *tag, unsigned flags, const a_source_position *position) {
  if (flags & RFL_DECLARATION) {
    record_symbol_declaration(flags, tag, position);
    return;
  }
  mark_symbol_referenced(tag);
  number_symbol_declaration(tag);
  record_reference_outputs(RFL_REFERENCE, tag, position);
}

a_type_ptr make_tag_type(a_symbol_kind kind, a_type_kind type_kind, a_locator *locator,
                         a_boolean named, int depth, unsigned record_flags,
                         a_boolean quiet = false) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr type = alloc_type(type_kind);
  restore_region(saved);
  type->incomplete = 1;
  if (type_kind == tk_integer) {
    type->variant.integer.int_kind = ik_int;
    type->variant.integer.is_enum = 1;
    set_type_size(type);
  }
  a_symbol *symbol;
  if (named) {
    symbol = enter_symbol_for_locator(kind, locator, depth, &quiet);
    check_misra_scope_identifier(symbol, depth, sc_unspecified, true, true, true);
  } else {
    symbol = make_unnamed_tag_symbol(kind, &locator->position);
  }
  link_symbol_and_il_entry(symbol, type);
  set_class_type_linkage(type, false);
  note_declaration_reference(symbol);
  if (record_flags & RFL_DECLARATION)
    record_symbol_declaration(record_flags, symbol, &locator->position);
  else
    record_tag_use(symbol, record_flags, &locator->position);
  if (scope_entry(depth)->kind == ssk_function_prototype)
    warning_at_pos(231, &locator->position);
  add_to_types_list(type, depth);
  return type;
}

// The tag of a specifier: found in the current scope for a declaration or definition,
// through the enclosing scopes for a reference, or made new.
a_symbol *lookup_tag_name(a_locator *locator, a_boolean definition_follows,
                          a_boolean declaration_only) {
  if (definition_follows || declaration_only)
    return tag_in_scope(locator, tag_scope_index());
  return visible_tag(locator);
}

// The enumerator values of one enumeration for MISRA-C:2012 rule 8.12, each with whether
// it was given explicitly, implicitly or both.
enum { evf_explicit = 1, evf_implicit = 2 };
using an_enum_value_table = std::unordered_map<long long, a_byte>;

// Rule 8.12: an implicit value must not equal another enumerator's value.
void record_enum_value_for_misra(an_enum_value_table *values, long long value,
                                 a_boolean explicit_value, const a_source_position *position) {
  a_byte flag = explicit_value ? evf_explicit : evf_implicit;
  auto found = values->find(value);
  if (found == values->end()) {
    values->emplace(value, flag);
    return;
  }
  if (((found->second | flag) & evf_implicit) != 0)
    report_misra2012_rule_at_pos(8, 12, position);
  found->second |= flag;
}

// The first of int, unsigned int, long, unsigned long, long long and unsigned long long that
// holds every value from low to high (huge: high is above the largest long long, so only
// unsigned long long can hold it). False when none does.
a_boolean kind_holding(long long low, long long high, a_boolean huge, a_boolean long_long_available,
                       an_integer_kind *kind) {
  static const an_integer_kind kinds[] = {ik_int, ik_unsigned_int, ik_long, ik_unsigned_long,
                                          ik_long_long, ik_unsigned_long_long};
  for (an_integer_kind k : kinds) {
    if (!long_long_available && (k == ik_long_long || k == ik_unsigned_long_long))
      break;
    unsigned bits = integer_type(k)->size * 8;
    a_boolean is_signed = int_kind_is_signed[k];
    if (huge && (is_signed || bits < 64))
      continue;
    if (!is_signed && low < 0)
      continue;
    if (bits < 64) {
      long long k_max = is_signed ? (1LL << (bits - 1)) - 1 : (1LL << bits) - 1;
      long long k_min = is_signed ? -(1LL << (bits - 1)) : 0;
      if (low < k_min || high > k_max)
        continue;
    }
    *kind = k;
    return true;
  }
  return false;
}

} // namespace

void set_class_type_linkage(a_type_ptr type, a_boolean named_by_typedef) {
  if (language_mode != lm_cplusplus || type == nullptr)
    return;
  a_boolean tag_type = (type->kind >= tk_class && type->kind <= tk_union) ||
                       (type->kind == tk_integer && type->variant.integer.is_enum);
  if (!tag_type)
    internal_error("set_class_type_linkage: not a class or enumeration");
  // A member type of a class without linkage (a local class too) is found through its
  // enclosing class; a class instance belongs to its template's namespace wherever it was
  // first named.
  a_boolean named = type->source_corresp.name != nullptr || named_by_typedef;
  a_boolean instance = type->kind != tk_integer && type->variant.class_struct_union.is_template_instance;
  a_boolean local = type->source_corresp.is_local && !type->source_corresp.is_class_member && !instance;
  type->source_corresp.name_linkage = named && !local ? nlk_cpp : nlk_none;
}

namespace {

// Objects, functions and enumerators hide a class of their name in the same scope: they do
// not stand in the way of declaring it.
a_boolean hides_class_name(const a_symbol *s) {
  switch (s->kind) {
  case sk_constant: case sk_variable: case sk_field: case sk_static_data_member:
  case sk_member_function: case sk_routine: case sk_extern_variable: case sk_extern_routine:
  case sk_overloaded_function:
    return true;
  default:
    return false;
  }
}

// C++: the symbol of the name in the scope at depth (tags and other names share it): its
// tag, else another name that conflicts with one.
a_symbol *cpp_name_in_scope(a_locator *locator, int depth) {
  long number = scope_entry(depth)->number;
  a_symbol *other = nullptr;
  for (a_symbol *list : {locator->header->symbols, locator->header->inactive_symbols})
    for (a_symbol *s = list; s != nullptr; s = s->next)
      if (s->scope_number == number && name_space_class_of(s) == nsc_ordinary &&
          !(s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG))) {
        if (is_tag_symbol(s))
          return s;
        if (other == nullptr && !hides_class_name(s))
          other = s;
      }
  return other;
}

// The scope that receives a tag first named in a reference (C++): the innermost namespace
// or file scope.
int cpp_reference_tag_scope() {
  return namespace_scope_index >= 0 ? namespace_scope_index : 0;
}

// The namespace of a class, through the classes it is nested in (null: the global one); a
// class template instance's is its template's.
const void *namespace_of_class(a_type_ptr type) {
  for (int level = 0; type != nullptr && type->source_corresp.is_class_member && level < 256; ++level)
    type = static_cast<a_type_ptr>(type->source_corresp.parent);
  if (type == nullptr)
    return nullptr;
  a_symbol *templ = class_instance_template(type);
  if (templ != nullptr)
    return (templ->flags1 & SF1_IS_CLASS_MEMBER) ? nullptr : templ->parent;
  return type->source_corresp.parent;
}

// A new C++ tag or enumerator joins the class or namespace of the scope at depth.
void set_cpp_scope_membership(a_symbol *symbol, a_source_correspondence *entry, int depth) {
  a_scope_stack_entry *e = scope_entry(depth);
  if (e->kind == ssk_class && e->assoc_type != nullptr) {
    set_class_membership(symbol, entry, e->assoc_type);
    a_class_body_state *body = static_cast<a_class_body_state *>(e->class_body_state);
    if (body != nullptr)
      entry->access = body->access;
  } else if (e->kind == ssk_namespace || e->kind == ssk_namespace_extension) {
    set_namespace_membership(symbol, entry, e->assoc_namespace);
  }
}

void set_cpp_tag_membership(a_type_ptr type, int depth) {
  set_cpp_scope_membership(type->source_corresp.symbol, &type->source_corresp, depth);
}

// A member class or enumeration declared again in its class under another access
// specifier: 936.
void check_redeclared_tag_access(a_symbol *tag, int depth, const a_source_position *position) {
  a_scope_stack_entry *e = scope_entry(depth);
  a_type_ptr type = tag->kind_data.type;
  if (e->kind != ssk_class || e->assoc_type == nullptr || e->class_body_state == nullptr ||
      type == nullptr || !type->source_corresp.is_class_member ||
      type->source_corresp.parent != e->assoc_type)
    return;
  a_class_body_state *body = static_cast<a_class_body_state *>(e->class_body_state);
  if (type->source_corresp.access != body->access)
    diag_at_pos_with_sym(es_discretionary_error, 936, position, tag);
}

// The scope that receives an enumeration and its enumerators: in C++ the declaration
// scope (a class's enumerators are its members).
int enum_scope_index() {
  if (language_mode == lm_cplusplus)
    return decl_scope_index >= 0 ? decl_scope_index : 0;
  return tag_scope_index();
}

// Interfaces are declared at namespace scope only, and hold no classes.
void check_new_tag_placement(a_boolean is_interface, int depth, const a_source_position *position) {
  const a_scope_stack_entry *scope = scope_entry(depth);
  if (scope->kind == ssk_class)
    check_interface_member(scope->assoc_type, imk_nested_class, position);
  if (!is_interface)
    return;
  if (scope->kind == ssk_block || scope->kind == ssk_routine)
    error_at_pos(1243, position);
  else if (scope->kind == ssk_class)
    error_at_pos(1248, position);
}

// Class heads take modifiers in Microsoft mode, and on N22D in near/far mode.
bool class_head_modifiers_allowed() {
  return microsoft || (target_family == tf_n22d && targ_near_far_model);
}

bool class_modifiers_applied() { return microsoft || targ_near_far_model; }

a_boolean cpp_class_specifier(a_decl_spec_options options, a_type_ptr *slot, a_boolean *error,
                              a_boolean *definition_seen) {
  a_boolean is_union = curr_token == kw_union;
  a_boolean is_interface = curr_token == kw_interface;
  a_symbol_kind kind = is_union ? sk_union_tag : sk_class_or_struct_tag;
  a_type_kind type_kind = is_union ? tk_union : curr_token == kw_class ? tk_class : tk_struct;
  if (is_union) {
    report_misra2004_rule_at_pos(18, 4, &curr_token_pos);
    report_misra2012_rule_at_pos(19, 2, &curr_token_pos);
  }
  get_token();
  a_class_head_modifiers head{};
  if (class_head_modifiers_allowed())
    scan_class_head_modifiers(true, (options & dso_member) != 0, &head, error);
  a_locator locator = empty_locator;
  locator.position = curr_token_pos;
  if (qualified_name_follows())
    coalesce_qualified_name();
  a_boolean named = curr_token == tok_identifier;
  a_byte class_modifiers = 0;
  if (named) {
    locator = curr_token_locator;
    locator.symbol = nullptr;
    locator.position = curr_token_pos;
    get_token();
    class_modifiers = scan_class_modifiers(is_union);
  }
  a_boolean definition = curr_token == tok_lbrace || curr_token == tok_colon;
  a_boolean declaration_only = named && curr_token == tok_semicolon &&
                               !(options & dso_friend_class);
  if (!named && !definition) {
    error_at_curr_pos((options & dso_type_name_required) ? 40 : 110);
    *slot = error_type();
    *error = true;
    return false;
  }
  if (named && is_error_locator(&locator)) {
    if (definition) {
      flush_until_matching_token();
      if (curr_token == tok_rbrace)
        get_token();
    }
    *slot = error_type();
    *error = true;
    return false;
  }
  unsigned record_flags = definition         ? RFL_DECLARATION | RFL_DEFINITION
                          : declaration_only ? RFL_DECLARATION
                                             : RFL_REFERENCE;
  a_type_ptr type = nullptr;
  a_boolean reported = false;
  int depth = decl_scope_index >= 0 ? decl_scope_index : 0;
  if (named && !definition && !locator_is_qualified(&locator)) {
    // A template parameter after the class key ("friend class T;"): 794 at the strict
    // severity. Unless that is an error, it names the class of that kind it stands for;
    // any other type is 555.
    a_locator plain = locator;
    plain.symbol = nullptr;
    a_symbol *param = id_lookup(&plain, 0);
    if (param != nullptr && param->kind == sk_type &&
        ((param->flags1 & SF1_TEMPLATE_PARAMETER) || (param->flags2 & SF2_TEMPLATE_PARAM_BINDING))) {
      int severity = strict ? strict_severity : es_warning;
      diag_at_pos_with_str(severity, 794, &locator.position, locator.header->name);
      a_type_ptr bound = skip_typedefs(param->kind_data.type);
      if (severity < es_error && bound->kind == tk_template_param) {
        *slot = param->kind_data.type;
        return !*error;
      }
      if (severity < es_error && is_class_struct_union_type(bound) && (bound->kind == tk_union) == is_union) {
        *slot = bound;
        return !*error;
      }
      if (severity < es_error)
        error_at_pos_with_str_and_type(555, &locator.position, symbol_kind_names[kind], param->kind_data.type);
      *slot = error_type();
      *error = true;
      return false;
    }
  }
  if (named) {
    a_symbol *tag = nullptr;
    if (locator_is_qualified(&locator)) {
      tag = qualified_id_lookup(&locator, LUF_TAG);
      if (tag == nullptr) {
        error_at_pos_with_str(20, &locator.position, locator.header->name);
        *slot = error_type();
        *error = true;
        return false;
      }
      // "struct O::I { ... }" defines the member in its class's scope, where a private
      // member is as accessible as any.
      if (locator_qualifying_class(&locator) != nullptr && !definition) {
        locator.symbol = tag;
        check_locator_symbol_access(&locator, false);
      }
    } else if (definition || declaration_only) {
      tag = cpp_name_in_scope(&locator, depth);
    } else {
      locator.symbol = nullptr;
      tag = id_lookup(&locator, LUF_TAG | LUF_SCOPE_WALK);
      // A class that a using-declaration brought into the scope.
      if (tag != nullptr && (tag->kind == sk_namespace_projection || tag->kind == sk_projection))
        tag = resolve_projections(tag);
    }
    if (tag != nullptr && tag->kind == sk_type && !(tag->supplement.flag_byte & TSF_NAMES_TAG)) {
      error_at_pos_with_str(1201, &locator.position, locator.header->name);
      *slot = error_type();
      *error = true;
      return false;
    }
    if (tag != nullptr && tag->kind == sk_type)
      tag = skip_typedefs(tag->kind_data.type)->source_corresp.symbol;
    // Inside an instance its template's name names the instance ("friend class List;").
    if (tag != nullptr && tag->kind == sk_class_template && !definition && !declaration_only) {
      a_type_ptr own = own_instance_of_template(tag);
      if (own != nullptr && own->source_corresp.symbol != nullptr)
        tag = own->source_corresp.symbol;
    }
    if (tag != nullptr && !is_tag_symbol(tag)) {
      if (definition || declaration_only) {
        error_at_pos_with_str(101, &locator.position, locator.header->name);
        reported = true;
      }
      tag = nullptr;
    }
    if (tag != nullptr && tag->kind != kind) {
      if (tag->kind == sk_enum_tag)
        error_at_pos_with_str_and_sym(469, &locator.position,
                                      is_union ? "union" : "class or struct", tag);
      else
        error_at_pos_with_sym(467, &locator.position, tag);
      tag = nullptr;
      reported = true;
    }
    if (tag != nullptr && definition && locator_is_qualified(&locator) &&
        !qualifier_encloses_current_scope(&locator)) {
      error_at_pos_with_sym(551, &locator.position, tag);
      tag = nullptr;
      reported = true;
    }
    if (tag != nullptr) {
      type = tag->kind_data.type;
      if (definition && !type->incomplete) {
        error_at_pos_with_sym(247, &locator.position, tag);
        type = nullptr;
        reported = true;
      } else {
        // A forward-declared struct defined or named as a class takes the class key.
        if (type_kind != tk_union && type->kind != type_kind && definition)
          type->kind = type_kind;
        if ((definition || declaration_only) && !locator_is_qualified(&locator))
          check_redeclared_tag_access(tag, depth, &locator.position);
        record_tag_use(tag, record_flags, &locator.position);
      }
    }
    if (type == nullptr && !definition && !declaration_only && !reported)
      depth = cpp_reference_tag_scope();
    if (type == nullptr && (options & dso_friend_class) && !definition) {
      depth = cpp_reference_tag_scope();
      // The class of that namespace, also one that a class template's body replayed for an
      // instance does not see (declared after the template: "friend class B;" before
      // "class B {...};").
      a_scope_stack_entry *befriending = decl_scope_index >= 0 ? scope_entry(decl_scope_index) : nullptr;
      if (!reported && befriending != nullptr && befriending->kind == ssk_class &&
          befriending->assoc_type != nullptr) {
        locator.symbol = nullptr;
        a_symbol *later = cpp_name_in_scope(&locator, depth);
        if (later != nullptr && later->kind == kind && is_tag_symbol(later) &&
            namespace_of_class(later->kind_data.type) == namespace_of_class(befriending->assoc_type)) {
          type = later->kind_data.type;
          record_tag_use(later, record_flags, &locator.position);
        }
      }
    }
  }
  if (type == nullptr) {
    check_new_tag_placement(is_interface, depth, &locator.position);
    type = make_tag_type(kind, type_kind, &locator, named, depth, record_flags, reported);
    set_cpp_tag_membership(type, depth);
    if (!definition)
      note_member_class_of_instance(type);
  }
  if (is_interface)
    mark_interface_class(type);
  if (definition && (skip_specialized_member_class_body(type) || (named && hold_member_class_body(type)))) {
    *definition_seen = true;
  } else if (definition) {
    // "struct O::I { ... }": the body and its base clause see the names of O.
    int reopened = 0;
    if (named && locator_is_qualified(&locator) && type->source_corresp.is_class_member &&
        innermost_class_type() == nullptr)
      reopened = reactivate_class_scopes(static_cast<a_type_ptr>(type->source_corresp.parent));
    // The members see the class's dll attribute while they are declared.
    if (microsoft)
      note_class_head_dll_attribute(type, head.decl.modifier_bits);
    if (!scan_class_body(type, type->source_corresp.symbol))
      *error = true;
    pop_reactivated_class_scopes(reopened);
    *definition_seen = true;
  }
  if (class_modifiers_applied()) {
    apply_class_modifiers(type, &head, class_modifiers, definition, &locator.position);
    if (microsoft && definition)
      check_ptr_to_member_representation(type);
  }
  *slot = type;
  return !*error;
}

} // namespace

a_boolean class_specifier(a_boolean tag_may_be_declared, a_boolean is_typedef,
                          a_decl_spec_options options, a_type_ptr *slot, a_boolean *error,
                          a_boolean *definition_seen, a_source_position_block *position_block) {
  if (language_mode == lm_cplusplus)
    return cpp_class_specifier(options, slot, error, definition_seen);
  (void)tag_may_be_declared;
  (void)is_typedef;
  (void)position_block;
  a_boolean is_union = curr_token == kw_union;
  a_symbol_kind kind = is_union ? sk_union_tag : sk_class_or_struct_tag;
  a_type_kind type_kind = is_union ? tk_union : curr_token == kw_class ? tk_class : tk_struct;
  get_token();
  a_class_head_modifiers head{};
  if (class_head_modifiers_allowed())
    scan_class_head_modifiers(true, (options & dso_member) != 0, &head, error);
  a_locator locator = empty_locator;
  locator.position = curr_token_pos;
  a_boolean named = curr_token == tok_identifier;
  if (named) {
    locator = curr_token_locator;
    locator.symbol = nullptr;
    locator.flags = 0;
    locator.qual_flags = 0;
    get_token();
  }
  a_boolean definition = curr_token == tok_lbrace;
  a_boolean declaration_only = named && curr_token == tok_semicolon;
  if (!named && !definition) {
    if (options & dso_type_name_required)
      error_at_curr_pos(40);
    else
      error_at_curr_pos(110);
    *slot = error_type();
    *error = true;
    return false;
  }
  a_type_ptr type = nullptr;
  a_boolean reported = false;
  int depth = tag_scope_index();
  // A definition, a declaration (the name and ";") or a reference.
  unsigned record_flags = definition         ? RFL_DECLARATION | RFL_DEFINITION
                          : declaration_only ? RFL_DECLARATION
                                             : RFL_REFERENCE;
  if (named) {
    a_symbol *tag = lookup_tag_name(&locator, definition, declaration_only);
    if (tag != nullptr && tag->kind != kind) {
      error_at_pos_with_sym(467, &locator.position, tag);
      tag = nullptr;
      reported = true;
    }
    if (tag != nullptr) {
      type = tag->kind_data.type;
      if (definition && (!type->incomplete || struct_body_being_read(type))) {
        error_at_pos_with_sym(247, &locator.position, tag);
        type = nullptr; // the body is parsed into a fresh type
        reported = true;
      } else {
        record_tag_use(tag, record_flags, &locator.position);
      }
    }
  }
  if (type == nullptr)
    type = make_tag_type(kind, type_kind, &locator, named, depth, record_flags, reported);
  if (definition) {
    if (!scan_struct_body(type))
      *error = true;
    *definition_seen = true;
  }
  if (class_modifiers_applied())
    apply_class_modifiers(type, &head, 0, definition, &locator.position);
  *slot = type;
  return !*error;
}

// Enumerations declared "enum E : type;" whose enumerators are still to come.
static std::unordered_set<a_type_ptr> undefined_opaque_enums;

// C++0x "enum E : type": the integer kind underlying the enumeration, or false after 1541.
static a_boolean scan_enum_base(an_integer_kind *kind, a_type_ptr *base_type) {
  get_token(); // ":"
  a_source_position position = curr_token_pos;
  a_type_ptr type = nullptr;
  scan_type_name(&type, nullptr, nullptr);
  if (type == nullptr || is_error_type(type))
    return false;
  a_type_ptr plain = f_skip_typerefs(type);
  if (plain->kind != tk_integer || plain->variant.integer.is_enum || is_bool_type(plain)) {
    error_at_pos(1541, &position);
    return false;
  }
  *kind = plain->variant.integer.int_kind;
  *base_type = type;
  return true;
}

// Whether every value from minimum to maximum fits the kind (values above the largest long
// long only fit an unsigned kind of 64 bits).
static a_boolean kind_holds_values(an_integer_kind kind, long long minimum, long long maximum,
                                   a_boolean huge) {
  a_type_ptr type = integer_type(kind);
  int bits = static_cast<int>(type->size) * 8;
  a_boolean is_signed = is_signed_integer_type(type);
  if (bits >= 64)
    return is_signed ? !huge : minimum >= 0;
  if (huge)
    return false;
  long long low = is_signed ? -(1LL << (bits - 1)) : 0;
  long long high = is_signed ? (1LL << (bits - 1)) - 1 : (1LL << bits) - 1;
  return minimum >= low && maximum <= high;
}

void enum_specifier(a_boolean tag_may_be_declared, a_type_ptr *slot, a_boolean *error,
                    a_boolean *definition_seen, a_source_position_block *position_block) {
  (void)tag_may_be_declared;
  (void)position_block;
  a_source_position enum_position = curr_token_pos;
  get_token();
  a_class_head_modifiers head{};
  if (language_mode == lm_cplusplus && microsoft) {
    a_boolean head_error = false;
    scan_class_head_modifiers(true, false, &head, &head_error);
  }
  a_locator locator = empty_locator;
  locator.position = curr_token_pos;
  // C++: "enum A::E" and "enum N::E" name an enumeration of a class or namespace.
  a_boolean qualified = language_mode == lm_cplusplus && qualified_name_follows();
  if (qualified)
    coalesce_qualified_name();
  a_boolean named = curr_token == tok_identifier;
  if (named) {
    locator = curr_token_locator;
    locator.symbol = nullptr;
    if (!qualified) {
      locator.flags = 0;
      locator.qual_flags = 0;
    }
    get_token();
    if (qualified && is_error_locator(&locator)) {
      *slot = error_type();
      *error = true;
      return;
    }
  }
  an_integer_kind base_kind = ik_int;
  a_type_ptr base_type = nullptr;
  a_boolean explicit_base = false;
  if (language_mode == lm_cplusplus && cpp0x && curr_token == tok_colon)
    explicit_base = scan_enum_base(&base_kind, &base_type);
  a_boolean definition = curr_token == tok_lbrace;
  if (!named && !definition) {
    error_at_curr_pos(110);
    *slot = error_type();
    *error = true;
    return;
  }
  a_type_ptr type = nullptr;
  a_boolean reported = false;
  // An enumeration's definition is recorded as a declaration of its tag; the name and ";"
  // is a declaration too, except in strict mode.
  a_boolean declaration_only = named && curr_token == tok_semicolon;
  unsigned record_flags =
      definition || (declaration_only && !strict) ? RFL_DECLARATION : RFL_REFERENCE;
  if (named) {
    a_symbol *tag = nullptr;
    if (qualified && locator_is_qualified(&locator)) {
      tag = qualified_id_lookup(&locator, LUF_TAG);
      if (tag == nullptr) {
        error_at_pos_with_str(20, &locator.position, locator.header->name);
        *slot = error_type();
        *error = true;
        return;
      }
      if (locator_qualifying_class(&locator) != nullptr) {
        locator.symbol = tag;
        check_locator_symbol_access(&locator, false);
      }
      if (tag->kind == sk_namespace_projection || tag->kind == sk_projection)
        tag = resolve_projections(tag);
      if (tag->kind == sk_type && (tag->supplement.flag_byte & TSF_NAMES_TAG))
        tag = skip_typedefs(tag->kind_data.type)->source_corresp.symbol;
      if (tag == nullptr || tag->kind != sk_enum_tag) {
        // No new enumeration is made in another scope.
        if (tag != nullptr)
          error_at_pos_with_str_and_sym(469, &locator.position, "enum", tag);
        else
          error_at_pos_with_str(20, &locator.position, locator.header->name);
        if (definition) {
          flush_until_matching_token();
          if (curr_token == tok_rbrace)
            get_token();
        }
        *slot = error_type();
        *error = true;
        return;
      }
    } else if (language_mode == lm_cplusplus && (definition || declaration_only)) {
      // C++ tags share the ordinary names: an earlier "enum E : int;" of this scope.
      tag = cpp_name_in_scope(&locator, enum_scope_index());
      if (tag != nullptr && tag->kind != sk_enum_tag)
        tag = nullptr;
    } else if (language_mode == lm_cplusplus) {
      // A reference finds the enumeration through the C++ scopes (a typedef naming it too).
      locator.symbol = nullptr;
      tag = id_lookup(&locator, LUF_TAG | LUF_SCOPE_WALK);
      if (tag != nullptr && (tag->kind == sk_namespace_projection || tag->kind == sk_projection))
        tag = resolve_projections(tag);
      if (tag != nullptr && tag->kind == sk_type && (tag->supplement.flag_byte & TSF_NAMES_TAG))
        tag = skip_typedefs(tag->kind_data.type)->source_corresp.symbol;
    } else {
      tag = lookup_tag_name(&locator, definition, declaration_only);
    }
    if (tag != nullptr && tag->kind != sk_enum_tag) {
      if (language_mode == lm_cplusplus)
        error_at_pos_with_str_and_sym(469, &locator.position, "enum", tag);
      else
        error_at_pos_with_sym(467, &locator.position, tag);
      tag = nullptr;
      reported = true;
    }
    if (tag != nullptr) {
      type = tag->kind_data.type;
      // "enum E : int;" is complete before its enumerators are defined.
      a_boolean opaque = undefined_opaque_enums.count(type) != 0;
      if (definition && !type->incomplete && !opaque) {
        error_at_pos_with_sym(1445, &locator.position, tag);
        type = nullptr;
        reported = true;
      } else {
        if (language_mode == lm_cplusplus && (definition || declaration_only) &&
            !locator_is_qualified(&locator))
          check_redeclared_tag_access(tag, enum_scope_index(), &locator.position);
        record_tag_use(tag, record_flags, &locator.position);
      }
    } else if (!definition && strict) {
      diag_at_pos(strict_severity, 102, &locator.position);
    }
  }
  if (type == nullptr) {
    type = make_tag_type(sk_enum_tag, tk_integer, &locator, named, enum_scope_index(),
                         record_flags, reported);
    if (language_mode == lm_cplusplus)
      set_cpp_tag_membership(type, enum_scope_index());
  }
  if (head.decl.uuid != nullptr)
    merge_enum_uuid(type, head.decl.uuid, &locator.position);
  *slot = type;
  if (explicit_base && type->incomplete && !definition) {
    // "enum E : short;" is complete with its base.
    undefined_opaque_enums.insert(type);
    type->variant.integer.int_kind = base_kind;
    type->size = 0;
    type->incomplete = 0;
    set_type_size(type);
  }
  if (!definition)
    return;
  undefined_opaque_enums.erase(type);
  *definition_seen = true;
  get_token();
  ++stop_token_stack->stop_token_array[tok_rbrace];
  ++stop_token_stack->stop_token_array[tok_comma];
  an_integer_kind default_kind = enumerator_in_char ? ik_unsigned_char : ik_int;
  // C++: an enumeration takes the first of the int, long and long long kinds (signed, then
  // unsigned) that holds all of its values, so values are not cut to int.
  const a_boolean wide = language_mode == lm_cplusplus && !enumerator_in_char;
  const a_boolean long_long_available = !strict || long_long;
  a_boolean huge = false;       // some value is above the largest long long
  a_boolean value_huge = false; // the current one is (its bits are kept in a long long)
  long long minimum = 0, maximum = 0, next_value = 0;
  a_boolean any = false;
  a_constant_ptr last = nullptr;
  a_type_ptr default_type = integer_type(default_kind);
  long long kind_max = enumerator_in_char ? 255 : 0x7FFFFFFFLL;
  long long kind_min = enumerator_in_char ? 0 : -0x80000000LL;
  if (wide) {
    kind_max = long_long_available ? 0x7FFFFFFFFFFFFFFFLL : 0xFFFFFFFFLL;
    kind_min = long_long_available ? -0x7FFFFFFFFFFFFFFFLL - 1 : -0x80000000LL;
  }
  a_boolean next_overflows = false;
  int enumerator_count = 0, explicit_count = 0;
  a_boolean first_explicit = false;
  an_enum_value_table values;
  while (curr_token != tok_rbrace && curr_token != tok_end_of_source) {
    a_locator name = empty_locator;
    name.position = curr_token_pos;
    if (curr_token == tok_identifier) {
      name = curr_token_locator;
      name.symbol = nullptr;
      name.flags = 0;
      name.qual_flags = 0;
      get_token();
    } else {
      error_at_curr_pos(40);
      skip_to_curr_stop_token();
      make_error_locator(&name);
    }
    long long value = next_value;
    a_boolean value_error = false;
    // An implicit value after one above the largest long long is above it as well.
    value_huge = value_huge && !(curr_token == tok_assign);
    a_boolean explicit_value = curr_token == tok_assign;
    if (explicit_value) {
      if (enumerator_count == 0)
        first_explicit = true;
      ++explicit_count;
    }
    ++enumerator_count;
    if (curr_token == tok_assign) {
      get_token();
      a_constant value_constant;
      scan_constant_expression(&value_constant);
      if (value_constant.kind != ck_integer) {
        if (value_constant.kind != ck_error)
          error_at_pos(153, &name.position);
        value_error = true;
      } else {
        unsigned long long bits = integer_constant_bits(&value_constant);
        a_boolean is_signed = is_signed_integer_type(value_constant.type);
        value = static_cast<long long>(bits);
        a_boolean fits = is_signed ? value >= kind_min && value <= kind_max
                                   : bits <= static_cast<unsigned long long>(kind_max);
        if (!fits && wide && long_long_available && !is_signed) {
          fits = true; // an unsigned long long value: the enumeration is unsigned long long
          huge = value_huge = true;
        }
        if (!fits) {
          a_boolean wider = skip_typedefs(value_constant.type)->size > default_type->size;
          if ((strict && strict_severity >= es_discretionary_error) || wider) {
            error_at_pos(66, &name.position);
            value_error = true;
          } else {
            if (strict)
              warning_at_pos(66, &name.position);
            value = enumerator_in_char ? (value & 0xFF) : static_cast<int>(value);
          }
        }
      }
    } else if (next_overflows) {
      if (enumerator_in_char) {
        value = 0;
      } else {
        error_at_pos(66, &name.position);
        value_error = true;
      }
    }
    a_region_number saved = 0;
    switch_to_file_scope_region(&saved);
    a_constant_ptr constant = alloc_constant(ck_integer);
    restore_region(saved);
    if (value_error)
      set_error_constant(constant);
    else {
      an_integer_kind value_kind = default_kind;
      // C++: until the closing brace an enumerator has the type of its value.
      if (wide && !kind_holding(value, value, value_huge, long_long_available, &value_kind))
        value_kind = default_kind;
      make_integer_constant(constant, value, value_kind);
      // C++: until the closing brace an enumerator has the type of its value, so that the
      // list may use it where a complete type is needed (sizeof).
      if (language_mode != lm_cplusplus)
        constant->type = type;
    }
    if (!is_error_locator(&name)) {
      a_locator duplicate = name;
      a_symbol *earlier = curr_scope_id_lookup(&duplicate, 0);
      // In C++ a class or enumeration name of the scope gives way to the enumerator.
      if (earlier != nullptr && language_mode == lm_cplusplus &&
          (is_tag_symbol(earlier) ||
           (earlier->kind == sk_type && (earlier->supplement.flag_byte & TSF_NAMES_TAG))))
        earlier = nullptr;
      if (earlier != nullptr) {
        error_at_pos_with_str(101, &name.position, earlier->header->name);
      } else {
        a_boolean quiet = false;
        a_symbol *symbol = enter_symbol_for_locator(sk_constant, &name, enum_scope_index(), &quiet);
        check_misra_scope_identifier(symbol, enum_scope_index(), sc_unspecified, true, true, true);
        if (language_mode == lm_cplusplus)
          set_cpp_scope_membership(symbol, &constant->source_corresp, enum_scope_index());
        symbol->kind_data.constant = constant;
        link_symbol_and_il_entry(symbol, constant);
        note_declaration_reference(symbol);
        record_symbol_declaration(RFL_DECLARATION, symbol, &name.position);
      }
    }
    if (last == nullptr)
      type->variant.integer.enum_constants = constant;
    else
      last->next = constant;
    last = constant;
    if (!value_error) {
      if (misra2012_checking)
        record_enum_value_for_misra(&values, value, explicit_value, &name.position);
      if (!value_huge) {
        if (!any || value < minimum)
          minimum = value;
        if (!any || value > maximum)
          maximum = value;
        any = true;
      }
      next_overflows = value_huge ? value == -1 : value >= kind_max;
      next_value = value + 1;
    }
    if (curr_token != tok_comma)
      break;
    get_token();
    if (curr_token == tok_rbrace && language_mode != lm_kr_c && !c99)
      diag_at_curr_pos(strict ? strict_severity : es_remark, 228);
  }
  --stop_token_stack->stop_token_array[tok_comma];
  --stop_token_stack->stop_token_array[tok_rbrace];
  // MISRA-C:2004 9.3: "=" on the first enumerator only, or on all of them.
  if (misra2004_checking && explicit_count > 0 && explicit_count < enumerator_count &&
      !(explicit_count == 1 && first_explicit))
    report_misra2004_rule_at_pos(9, 3, &enum_position);
  if (!expect_token(tok_rbrace, 67))
    *error = true;
  // The integer kind of the enumeration.
  an_integer_kind kind = default_kind;
  if (byteenum && language_mode == lm_ansi_c && !enumerator_in_char) {
    // The first of plain char (signed or not as the target has it), signed char, unsigned
    // char, short and unsigned short that holds every value.
    auto holds = [&](long long low, long long high) { return minimum >= low && maximum <= high; };
    a_boolean char_holds = targ_plain_char_is_signed ? holds(-128, 127) : holds(0, 255);
    if (!any || char_holds)
      kind = ik_char;
    else if (holds(-128, 127))
      kind = ik_signed_char;
    else if (holds(0, 255))
      kind = ik_unsigned_char;
    else if (target_family != tf_j9 && holds(-32768, 32767))
      kind = ik_short;
    else if (target_family != tf_j9 && integer_type(ik_short)->size < integer_type(ik_int)->size &&
             holds(0, 65535))
      kind = ik_unsigned_short;
  }
  if (explicit_base) {
    if (!kind_holds_values(base_kind, minimum, maximum, huge))
      error_at_pos_with_type(1542, &enum_position, base_type);
    kind = base_kind;
  } else if (wide && (any || huge) &&
             !kind_holding(minimum, maximum, huge, long_long_available, &kind)) {
    // Negative values beside unsigned long long ones (or, without long long, beside
    // unsigned int ones).
    kind = long_long_available ? ik_unsigned_long_long : ik_unsigned_long;
    diag_at_pos(strict ? es_error : es_warning, 1420, &enum_position);
  }
  type->variant.integer.int_kind = kind;
  type->size = 0;
  type->incomplete = 0;
  set_type_size(type);
  if (language_mode == lm_cplusplus)
    for (a_constant_ptr c = type->variant.integer.enum_constants; c != nullptr; c = c->next)
      if (c->kind == ck_integer)
        c->type = type;
  if (check == check_nz)
    warning_at_pos_with_str(3039, &enum_position, "enum");
}
