// Declarators: pointer operators with their qualifiers, names, nested declarators, array
// and function parts with parameter lists, the derived types they build with their
// checks, and the token tests that tell whether a declaration or type begins.
#include <cstring>
#include <vector>

#include "auto_type.h"
#include "class_decl.h"
#include "constants.h"
#include "cpp_decls.h"
#include "decl_misra.h"
#include "decl_parse.h"
#include "decl_misra.h"
#include "decl_spec.h"
#include "decls.h"
#include "access_check.h"
#include "disambig.h"
#include "ms_attributes.h"
#include "ms_modifiers.h"
#include "error.h"
#include "expr_parse.h"
#include "folding.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "misra.h"
#include "scope_stk.h"
#include "stubs.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

namespace {

// Nested declarators and parameter lists deeper than this end the compilation (message
// 143) before the host stack can run out.
const int max_declarator_nesting = 256;
int declarator_nesting = 0;

// The Microsoft modifiers that belong to one pointer: its size bits and "__w64", written
// after its "*", and the "__based" written before it.
struct a_pointer_modifier_record {
  a_byte size_bits = 0; // PTRF_PTR32 ... PTRF_UPTR
  a_boolean w64 = false;
  a_source_position w64_position{0, 0};
  a_boolean based_seen = false;
  a_variable_ptr based = nullptr;
  a_source_position based_position{0, 0};
};

// One derived part of a declarator, applied from the base outwards.
struct a_declarator_part {
  enum { pointer, array, routine, reference, ptr_to_member } kind;
  a_type_qualifier_set qualifiers = 0; // pointer: qualifiers after "*"
  a_type_ptr member_class = nullptr;   // ptr_to_member: the class, null after an error
  a_source_position position{0, 0};
  a_source_position restrict_position{0, 0};
  a_targ_size_t count = 0;      // array: elements, 0 without bound
  void *dependent_bound = nullptr; // array: a template parameter's constant as the bound
  a_boolean error_bound = false;
  a_boolean param_static = false;
  a_type_qualifier_set bracket_qualifiers = 0;
  a_type_ptr routine_type = nullptr; // routine: the type with its parameters
  // pointer: the memory attribute written before "*" (near/far mode); it belongs to the
  // type pointed to.
  a_type_qualifier_set pointee_memory = 0;
  a_source_position pointee_memory_position{0, 0};
  a_source_position qualifier_position{0, 0}; // pointer: the first qualifier after "*"
  // Microsoft mode: a calling convention for the routine type that a pointer points to, or
  // (array and routine parts) for the type this part makes.
  a_byte calling_convention = 0;
  a_source_position convention_position{0, 0};
  a_pointer_modifier_record modifiers; // pointer, pointer to member (Microsoft mode)
};

struct a_declarator_scan {
  unsigned long options;
  a_decl_parse_state *state;
  a_locator *name;
  a_decl_parse_record *func_info;
  a_boolean name_seen = false;
};

a_boolean token_is_qualifier() {
  switch (curr_token) {
  case kw_const: case kw_volatile: case kw_restrict: case kw_restrict2: case kw_unaligned:
  case kw_evenaccess:
    return true;
  case kw_inline:
    // Microsoft mode reads "inline" here as a qualifier, ignored with a warning.
    return microsoft;
  case tok_identifier:
    return identifier_names_address_space();
  default:
    return false;
  }
}

// A qualifier list after "*" or inside "[ ]": the qualifiers and their positions.
a_type_qualifier_set scan_qualifier_list(a_source_position *first, a_source_position *restrict_pos) {
  a_decl_parse_state record = decl_parse_state_template;
  decl_specifiers(dso_qualifiers_only, &record, nullptr);
  *first = record.qualifier_position;
  *restrict_pos = record.restrict_position;
  return static_cast<a_type_qualifier_set>(record.qualifiers);
}

// The memory attribute of the current token in near/far mode, else 0.
a_type_qualifier_set memory_attribute_token() {
  if (!targ_near_far_model)
    return 0;
  return curr_token == kw_ptr16 ? a_type_qualifier_set(TQ_NEAR)
         : curr_token == kw_far ? a_type_qualifier_set(TQ_FAR)
                                : 0;
}

// The calling convention of a keyword token, 0 for other tokens.
a_byte calling_convention_token() {
  switch (curr_token) {
  case kw_cdecl: return 1;
  case kw_fastcall: return 2;
  case kw_stdcall: return 3;
  case kw_thiscall: return 4;
  case kw_regparam2: return 5;
  case kw_regparam3: return 6;
  default: return 0;
  }
}

const char *const calling_convention_names[] = {"",          "__cdecl",     "__fastcall", "__stdcall",
                                                "__thiscall", "__regparam2", "__regparam3"};

// A calling convention pending for the next type it reaches.
struct a_pending_convention {
  a_byte code = 0;
  a_source_position position{0, 0};
};

// Calling-convention keywords at the current token (Microsoft mode): a repeated one is 748,
// another one 647, the last one written counts. VT reads them and keeps nothing.
void scan_calling_conventions(a_pending_convention *pending) {
  if (!microsoft)
    return;
  for (a_byte code; (code = calling_convention_token()) != 0; get_token()) {
    if (target_family == tf_vt)
      continue;
    if (pending->code == code)
      warning_at_curr_pos(748);
    else if (pending->code != 0)
      error_at_curr_pos(647);
    pending->code = code;
    pending->position = curr_token_pos;
  }
}

// The convention reaching the type: it must be a routine type not reached through a
// qualified typedef or an array (646); a typedef keeps its own convention.
a_type_ptr apply_calling_convention(a_type_ptr type, a_byte code,
                                    const a_source_position *position) {
  if (code == 0)
    return type;
  if (type == nullptr) {
    remark_at_pos(650, position);
    return type;
  }
  if (is_error_type(type))
    return type;
  bool through_typeref = false, qualified = false;
  a_type_ptr plain = type;
  for (;;) {
    if (plain->kind == tk_typeref) {
      through_typeref = true;
      qualified = qualified || plain->variant.typeref.qualifiers != 0;
      plain = plain->variant.typeref.type;
    } else if (plain->kind == tk_array) {
      qualified = true;
      plain = plain->variant.array.element_type;
    } else {
      break;
    }
  }
  if (plain->kind != tk_routine) {
    if (code >= 5)
      error_at_pos_with_str(3010, position, calling_convention_names[code]);
    else
      remark_at_pos(652, position);
    return type;
  }
  if (qualified) {
    error_at_pos(646, position);
    return type;
  }
  if (plain->variant.routine.extra_info->calling_convention == code)
    return type;
  if (through_typeref) {
    plain = copy_routine_type(plain, true);
    type = plain;
  }
  plain->variant.routine.extra_info->calling_convention = code;
  return type;
}

// The variable named in "__based(name)": a variable (713) of pointer type (716) that is no
// nonstatic local (1077); null after an error.
a_variable_ptr scan_based_variable() {
  a_locator locator = curr_token_locator;
  locator.symbol = nullptr;
  a_symbol *symbol;
  if (language_mode == lm_cplusplus) {
    symbol = resolve_projections(cpp_id_lookup(&locator, 0));
  } else {
    locator.flags = 0;
    locator.qual_flags = 0;
    symbol = id_lookup(&locator, 0);
  }
  if (symbol == nullptr) {
    error_at_curr_pos_with_str(20, curr_token_locator.header->name);
    return nullptr;
  }
  if (symbol->kind != sk_variable || symbol->kind_data.variable == nullptr) {
    error_at_curr_pos_with_sym(713, symbol);
    return nullptr;
  }
  a_variable_ptr variable = symbol->kind_data.variable;
  if (!is_error_type(variable->type) && !is_pointer_type(skip_typedefs(variable->type))) {
    error_at_curr_pos(716);
    return nullptr;
  }
  if ((variable->block_local || variable->is_parameter) && variable->storage_class != sc_static &&
      variable->storage_class != sc_extern) {
    error_at_curr_pos(1077);
    return nullptr;
  }
  return variable;
}

// "__based ( name )" at the current token: the based variable, or null.
a_variable_ptr scan_based_modifier() {
  get_token();
  if (curr_token != tok_lparen) {
    error_at_curr_pos(125);
    return nullptr;
  }
  get_token();
  a_variable_ptr based = nullptr;
  if (language_mode == lm_cplusplus && qualified_name_follows())
    (void)coalesce_qualified_name();
  if (curr_token == tok_identifier && curr_token_locator.header != nullptr) {
    based = scan_based_variable();
    get_token();
  } else {
    error_at_curr_pos(40);
    ++stop_token_stack->stop_token_array[tok_rparen];
    skip_to_curr_stop_token();
    --stop_token_stack->stop_token_array[tok_rparen];
  }
  expect_token(tok_rparen, 18);
  return based;
}

// One Microsoft pointer modifier at the current token ("__based", "__ptr32", "__ptr64",
// "__sptr", "__uptr", "__w64"); false at any other token. The size bits and "__w64" go to
// *record and belong after "*" (after a pointer to member the size bits only); a
// "__based" goes to *based.
a_boolean scan_microsoft_pointer_modifier(a_boolean after_star, a_boolean after_ptr_to_member,
                                          a_pointer_modifier_record *record,
                                          a_pointer_modifier_record *based) {
  if (!microsoft)
    return false;
  switch (curr_token) {
  case kw_based: {
    a_source_position position = curr_token_pos;
    if (based->based_seen)
      error_at_curr_pos(83);
    a_variable_ptr variable = scan_based_modifier();
    if (!based->based_seen) {
      based->based_seen = true;
      based->based = variable;
      based->based_position = position;
    }
    return true;
  }
  case kw_ptr32: case kw_ptr64: {
    a_byte bit = curr_token == kw_ptr32 ? PTRF_PTR32 : PTRF_PTR64;
    if (!after_star && !after_ptr_to_member)
      error_at_curr_pos(1437);
    else if (record->size_bits & bit)
      warning_at_curr_pos(83);
    else if (record->size_bits & (PTRF_PTR32 | PTRF_PTR64))
      error_at_curr_pos(1438);
    else
      record->size_bits |= bit;
    get_token();
    return true;
  }
  case kw_sptr: case kw_uptr: {
    a_byte bit = curr_token == kw_sptr ? PTRF_SPTR : PTRF_UPTR;
    if (after_ptr_to_member)
      error_at_curr_pos(1634);
    else if (!after_star)
      error_at_curr_pos(1631);
    else if (record->size_bits & bit)
      warning_at_curr_pos(83);
    else if (record->size_bits & (PTRF_SPTR | PTRF_UPTR))
      error_at_curr_pos(1632);
    else
      record->size_bits |= bit;
    get_token();
    return true;
  }
  case kw_w64:
    if (!after_star) {
      error_at_curr_pos(1256);
    } else if (!record->w64) {
      record->w64 = true;
      record->w64_position = curr_token_pos;
    }
    get_token();
    return true;
  default:
    return false;
  }
}

// The pointer operators of one level, in the order written ("&" in C++). A calling
// convention left after the last operator goes to *leftover.
void scan_pointer_operators(std::vector<a_declarator_part> *parts,
                            a_pending_convention *leftover) {
  a_pending_convention convention;
  // A "__based" belongs to the pointer that the next "*" makes.
  a_pointer_modifier_record pending_based;
  for (;;) {
    // Memory attributes before an operator belong to the type it points to.
    a_type_qualifier_set pending_memory = 0;
    a_source_position pending_position{0, 0};
    for (;;) {
      scan_calling_conventions(&convention);
      a_type_qualifier_set memory = memory_attribute_token();
      if (memory != 0) {
        if (pending_memory & memory) {
          warning_at_curr_pos(747);
        } else if (pending_memory != 0) {
          error_at_curr_pos(744);
        } else {
          pending_memory = memory;
          pending_position = curr_token_pos;
        }
        get_token();
      } else if (!scan_microsoft_pointer_modifier(false, false, &pending_based, &pending_based)) {
        break;
      }
    }
    a_declarator_part part;
    part.position = curr_token_pos;
    if (pending_memory != 0 && (curr_token == tok_star || curr_token == tok_and)) {
      part.pointee_memory = pending_memory;
      part.pointee_memory_position = pending_position;
    } else if (pending_memory != 0 && ptr_to_member_follows()) {
      error_at_pos(target_family == tf_n22d ? 3017 : 3013, &pending_position);
    } else if (pending_memory != 0) {
      warning_at_pos(745, &pending_position);
    }
    if (curr_token == tok_star) {
      part.kind = a_declarator_part::pointer;
    } else if (curr_token == tok_and && language_mode == lm_cplusplus) {
      part.kind = a_declarator_part::reference;
    } else if (ptr_to_member_follows()) {
      part.kind = a_declarator_part::ptr_to_member;
      part.member_class = scan_ptr_to_member_class();
      part.position = curr_token_pos;
    } else {
      if (pending_based.based_seen)
        warning_at_pos(715, &pending_based.based_position);
      break;
    }
    part.calling_convention = convention.code;
    part.convention_position = convention.position;
    convention = a_pending_convention();
    if (pending_based.based_seen && part.kind == a_declarator_part::reference)
      error_at_pos(714, &pending_based.based_position);
    else
      part.modifiers = pending_based;
    pending_based = a_pointer_modifier_record();
    get_token();
    if (part.kind == a_declarator_part::reference) {
      if (target_family == tf_n22d && memory_attribute_token() != 0) {
        error_at_curr_pos(3019);
        while (memory_attribute_token() != 0)
          get_token();
      }
      a_pointer_modifier_record ignored;
      while (scan_microsoft_pointer_modifier(false, false, &ignored, &pending_based)) {
      }
      if (token_is_qualifier()) {
        a_source_position first{0, 0};
        scan_qualifier_list(&first, &part.restrict_position);
        error_at_pos(512, &first);
      }
      parts->push_back(part);
      continue;
    }
    // A memory attribute after "*" qualifies the pointer itself; a "__based" among its
    // modifiers waits for the next "*".
    a_boolean after_star = part.kind == a_declarator_part::pointer;
    a_boolean after_ptr_to_member = part.kind == a_declarator_part::ptr_to_member;
    for (;;) {
      if (token_is_qualifier() || memory_attribute_token() != 0) {
        a_source_position first{0, 0};
        a_type_qualifier_set more = scan_qualifier_list(&first, &part.restrict_position);
        if (part.qualifiers == 0)
          part.qualifier_position = first;
        part.qualifiers |= more;
        continue;
      }
      if (!scan_microsoft_pointer_modifier(after_star, after_ptr_to_member, &part.modifiers,
                                           &pending_based))
        break;
    }
    parts->push_back(part);
  }
  *leftover = convention;
}

void array_declarator(a_declarator_scan *scan, a_boolean outermost_parameter,
                      a_declarator_part *part) {
  part->kind = a_declarator_part::array;
  part->position = curr_token_pos;
  get_token();
  ++stop_token_stack->stop_token_array[tok_rbracket];
  if (c99 && outermost_parameter && curr_token == kw_static) {
    part->param_static = true;
    get_token();
  }
  if (token_is_qualifier()) {
    a_source_position first{0, 0}, restrict_pos{0, 0};
    a_type_qualifier_set qualifiers = scan_qualifier_list(&first, &restrict_pos);
    if (!outermost_parameter) {
      error_at_pos(qualifiers == TQ_RESTRICT ? 643 : 749, qualifiers == TQ_RESTRICT ? &restrict_pos
                                                                                    : &first);
    } else {
      if (qualifiers & TQ_ADDRESS_SPACE) {
        error_at_pos(1344, &first);
        qualifiers &= ~TQ_ADDRESS_SPACE;
      }
      if (!c99 && (qualifiers & ~TQ_RESTRICT)) {
        error_at_pos(749, &first);
        qualifiers &= TQ_RESTRICT;
      }
      part->bracket_qualifiers = qualifiers;
      if (c99 && curr_token == kw_static && !part->param_static) {
        part->param_static = true;
        get_token();
      }
    }
  }
  if (curr_token != tok_rbracket || part->param_static) {
    a_source_position bound_position = curr_token_pos;
    a_constant bound;
    scan_constant_expression(&bound);
    if (bound.kind == ck_error) {
      part->error_bound = true;
    } else if (bound.kind == ck_integer) {
      unsigned long long bits = integer_constant_bits(&bound);
      a_boolean is_signed = is_signed_integer_type(bound.type);
      if (is_signed && static_cast<long long>(bits) < 1) {
        error_at_pos(94, &bound_position);
        part->error_bound = true;
      } else if (!is_signed && bits == 0) {
        error_at_pos(94, &bound_position);
        part->error_bound = true;
      } else if (bits > targ_max_array_size) {
        error_at_pos(95, &bound_position);
        part->error_bound = true;
      } else {
        part->count = static_cast<a_targ_size_t>(bits);
      }
    } else if (bound.kind == ck_template_param && bound.variant.templ_param.words[0] != nullptr) {
      // A parameter's stand-in is its own constant; an expression over stand-ins ("N + 1")
      // is kept as the constant that holds it.
      part->dependent_bound = bound.variant.templ_param.kind == template_param_nontype_reference
                                  ? bound.variant.templ_param.words[0]
                                  : duplicate_constant(&bound);
    } else {
      error_at_pos(95, &bound_position);
      part->error_bound = true;
    }
  }
  --stop_token_stack->stop_token_array[tok_rbracket];
  expect_token(tok_rbracket, 17);
}

// At a type name in C: whether the list is lone identifiers separated by "," up to ")", one
// of them no type ("int f(T, x)"): an identifier list whose type names are then refused.
static a_boolean lone_identifiers_name_a_non_type() {
  if (language_mode != lm_ansi_c || peek_next_token(nullptr) != tok_comma)
    return false;
  a_token_cache cache;
  init_token_cache(&cache, 0);
  a_boolean non_type = false;
  a_boolean lone = true;
  for (;;) {
    if (curr_token != tok_identifier) {
      lone = false;
      break;
    }
    if (!identifier_names_type(0))
      non_type = true;
    cache_curr_token(&cache);
    get_token();
    if (curr_token == tok_rparen)
      break;
    if (curr_token != tok_comma) {
      lone = false;
      break;
    }
    cache_curr_token(&cache);
    get_token();
  }
  rescan_token_cache(&cache);
  return lone && non_type;
}

a_boolean is_prototype_parameter_list() {
  if (curr_token == tok_identifier) {
    a_boolean names_type = identifier_names_type(0);
    if (language_mode == lm_kr_c) {
      if (!names_type)
        return false;
      a_token_kind next = peek_next_token(nullptr);
      return !(next == tok_comma || next == tok_rparen);
    }
    if (names_type)
      return !lone_identifiers_name_a_non_type();
    a_token_kind next = peek_next_token(nullptr);
    return !(next == tok_comma || next == tok_rparen);
  }
  if (token_can_start_declaration(dsh_named_declarators))
    return true;
  return language_mode != lm_kr_c;
}

a_type_ptr new_routine_shell() {
  a_type_ptr type = alloc_type(tk_routine);
  return type;
}

void append_parameter(a_type_ptr routine, a_type_ptr type, a_type_ptr declared,
                      a_symbol_header *name, const a_source_position *position,
                      a_param_type_ptr *last) {
  a_param_type_ptr param = make_param_type_at(type, position);
  param->declared_type = declared;
  param->name = name != nullptr ? name->name : nullptr;
  param->qualifiers = get_type_qualifiers(type, true);
  append_param_type_after(routine, param, last);
}

void scan_kr_identifier_list(a_declarator_scan *scan, a_decl_parse_record *info) {
  if (scan->func_info == nullptr && !(microsoft && language_mode != lm_cplusplus))
    error_at_curr_pos(92);
  a_param_entry *tail = nullptr;
  for (a_param_entry *e = info->param_symbols; e != nullptr; e = e->next)
    tail = e;
  ++stop_token_stack->stop_token_array[tok_comma];
  for (;;) {
    if (curr_token == tok_identifier) {
      a_locator locator = curr_token_locator;
      locator.symbol = nullptr;
      locator.flags = 0;
      locator.qual_flags = 0;
      if (language_mode == lm_ansi_c && !microsoft_bugs && identifier_names_type(0))
        error_at_curr_pos(151);
      enter_parameter_symbol(&locator, nullptr, &curr_token_pos, 3, &info->param_symbols, &tail);
      get_token();
    } else if (curr_token == tok_ellipsis && peek_next_token(nullptr) == tok_rparen) {
      diag_at_curr_pos(microsoft ? es_warning : es_error, 819);
      get_token();
    } else {
      error_at_curr_pos(40);
      skip_to_curr_stop_token();
    }
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  --stop_token_stack->stop_token_array[tok_comma];
}

// Whether the function being declared (outside its prototype scopes) may be declared again
// with more default arguments: a namespace or block function, or a member defined outside
// its class ("void A::f(int = 2) {}"), not one declared in its class.
static a_boolean redeclarable_function_scope() {
  int depth = scope_stk_top;
  while (depth > 0 && scope_entry(depth)->kind == ssk_function_prototype)
    --depth;
  switch (scope_entry(depth)->kind) {
  case ssk_file:
  case ssk_block:
  case ssk_namespace:
  case ssk_namespace_extension:
  case ssk_namespace_reactivation:
  case ssk_class_reactivation:
    return true;
  default:
    return false;
  }
}

// The class whose constructor the declarator names ("A(...)" in A's body, "A::A(...)"), or null.
static a_type_ptr constructor_class_of_declarator(const a_declarator_scan *scan) {
  // A constructor template's instance "V(V)" is no copy constructor.
  if (language_mode != lm_cplusplus || declaring_constructor_template_instance ||
      !scan->name_seen || scan->name->header == nullptr ||
      is_error_locator(scan->name) ||
      (scan->name->qual_flags & (LQ_DESTRUCTOR_NAME | LQ_CONVERSION_NAME | LQ_OPERATOR_NAME)))
    return nullptr;
  a_scope_stack_entry *top = scope_entry(scope_stk_top);
  if (top->kind != ssk_class && top->kind != ssk_class_reactivation)
    return nullptr;
  a_type_ptr cls = top->assoc_type != nullptr ? f_skip_typerefs(top->assoc_type) : nullptr;
  const char *name = cls != nullptr ? class_own_name(cls) : nullptr;
  return name != nullptr && std::strcmp(name, scan->name->header->name) == 0 ? cls : nullptr;
}

// Whether the declarator names a destructor ("~A(...)", "A::~A(...)").
static a_boolean declarator_names_destructor(const a_declarator_scan *scan) {
  return language_mode == lm_cplusplus && scan->name_seen &&
         (scan->name->qual_flags & LQ_DESTRUCTOR_NAME) != 0;
}

// A constructor whose first parameter is its class by value, alone or followed only by
// defaulted parameters, is 408; the parameter gets the error type.
static void check_copy_constructor_parameter(a_type_ptr routine, a_type_ptr cls,
                                             const a_source_position *position) {
  a_param_type_ptr first = routine->variant.routine.extra_info->param_type_list;
  if (first == nullptr || f_skip_typerefs(first->type) != cls)
    return;
  for (a_param_type_ptr p = first->next; p != nullptr; p = p->next)
    if (!p->has_default_arg)
      return;
  error_at_pos_with_type(408, position, cls);
  first->type = error_type();
  first->declared_type = first->type;
}

void scan_prototype_parameters(a_declarator_scan *scan, a_type_ptr routine,
                               a_decl_parse_record *info) {
  a_routine_type_supplement_ptr extra = routine->variant.routine.extra_info;
  extra->prototyped = 1;
  a_type_ptr constructor_class = constructor_class_of_declarator(scan);
  push_scope(ssk_function_prototype, new_scope_number(), routine, nullptr);
  info->scope_number = innermost_scope()->number;
  a_param_entry *tail = nullptr;
  a_param_type_ptr last_param = nullptr;
  ++stop_token_stack->stop_token_array[tok_comma];
  a_boolean first = true;
  a_source_position first_position = curr_token_pos;
  a_boolean had_default = false;
  for (;;) {
    a_decl_parse_state state = decl_parse_state_template;
    state.start_position = curr_token_pos;
    a_source_position_block block;
    init_null_source_positions(&block);
    state.position_block = &block;
    // A C list that starts with "..." has no specifiers to leave out: 79, and the "..." is
    // skipped.
    a_boolean specifiers_optional = language_mode == lm_cplusplus || curr_token != tok_ellipsis;
    decl_specifiers(dso_type_allowed | dso_storage_class_allowed | dso_parameter |
                        (specifiers_optional ? dso_specifiers_optional : 0) |
                        dso_attributes_allowed,
                    &state, &block);
    if (first && curr_token == tok_rparen) {
      a_type_ptr type = state.specifier_type;
      if (state.specifier_flags & dsf_void_alone)
        break;
      if (type != nullptr && type->kind == tk_typeref && is_void_type(type) &&
          get_type_qualifiers(type, true) == 0 && state.storage_class == sc_unspecified) {
        if (!c99)
          diag_at_pos(strict ? es_discretionary_error : es_warning, 494, &state.start_position);
        break;
      }
    }
    if (first) {
      first_position = state.start_position;
      if (declarator_names_destructor(scan))
        error_at_pos(407, &state.start_position);
    }
    first = false;
    if ((state.specifier_flags & dsf_no_type_specifier) && !(state.specifier_flags & dsf_error))
      report_missing_type_specifier(&state.start_position, state.specifier_type, true, false,
                                    false, true);
    a_locator name = empty_locator;
    name.position = curr_token_pos;
    a_boolean declarator_follows =
        curr_token == tok_identifier || curr_token == tok_star || curr_token == tok_lparen ||
        curr_token == tok_lbracket || (language_mode == lm_cplusplus && curr_token == tok_and) ||
        token_begins_declarator_modifiers();
    if (declarator_follows) {
      declarator(dro_name_allowed | dro_abstract_allowed | dro_parameter, &state, nullptr, &name,
                 nullptr, nullptr);
    } else {
      if (state.flags_a & dpa_meaningless_qualifiers) {
        state.flags_a &= static_cast<a_byte>(~dpa_meaningless_qualifiers);
        warning_at_pos(21, &state.qualifier_position);
      }
      state.declared_type = state.specifier_type;
    }
    a_type_ptr declared = state.declared_type != nullptr ? state.declared_type : error_type();
    // A parameter has no initializer that could give an "auto" type.
    if (language_mode == lm_cplusplus && auto_placeholder_in(declared) != nullptr) {
      error_at_pos(1593, &state.auto_position);
      declared = error_type();
    }
    a_type_ptr type = declared;
    a_source_position position =
        (state.declarator_flags & drf_name) ? name.position : state.start_position;
    check_parameter_type(&type, &position);
    if (state.storage_class == sc_unspecified)
      state.storage_class = sc_auto;
    a_boolean named = (state.declarator_flags & drf_name) != 0 && !is_error_locator(&name);
    if (!named)
      info->flags |= DPR_UNNAMED_PARAM;
    if (named) {
      a_locator param_locator = name;
      param_locator.symbol = nullptr;
      enter_parameter_symbol(&param_locator, type, &position, 3, &info->param_symbols, &tail);
      check_reserved_identifier(name.header->name, &position);
    } else if (language_mode == lm_cplusplus) {
      // An entry without a symbol keeps the later parameters' entries at their places.
      a_locator unnamed = empty_locator;
      make_error_locator(&unnamed);
      enter_parameter_symbol(&unnamed, type, &position, 3, &info->param_symbols, &tail);
    }
    append_parameter(routine, type, declared, named ? name.header : nullptr, &position,
                     &last_param);
    attach_attributes_to_entity(&state.attributes, last_param, iek_param_type, 0);
    if (language_mode == lm_cplusplus) {
      if (curr_token == tok_assign) {
        if (scan->options & dro_typedef)
          error_at_curr_pos(347);
        else if (scan->func_info == nullptr)
          // Not the parameter list of a function being declared (a pointer to function, a
          // parameter's own list).
          diag_at_curr_pos((microsoft && microsoft_version < 1301) || cfront_2_1 || cfront_3_0
                               ? es_remark
                               : es_discretionary_error,
                           949);
        scan_default_argument(last_param, type);
        had_default = true;
      } else if (had_default && !is_error_type(type)) {
        // An earlier declaration of a namespace or block function may give the missing
        // default: the routine's declaration checks the merged list.
        if (scan->func_info != nullptr && redeclarable_function_scope())
          scan->func_info->flags |= DPR_DEFAULT_GAP;
        else
          error_at_pos(306, &position);
      }
    }
    if (curr_token == tok_ellipsis) {
      // "int f(int n...)": C++ takes the ellipsis without the comma.
      if (language_mode != lm_cplusplus || (state.specifier_flags & dsf_stopped_after_definition))
        error_at_curr_pos(253);
    } else if (curr_token == tok_comma) {
      get_token();
      if (curr_token != tok_ellipsis)
        continue;
    } else {
      break;
    }
    // The ellipsis.
    if (target_family == tf_gkp)
      error_at_curr_pos(3100);
    else if (info->caller_flags & DPR_CALLER_ASM)
      error_at_curr_pos(196);
    extra->has_ellipsis = 1;
    get_token();
    break;
  }
  if (constructor_class != nullptr && !first)
    check_copy_constructor_parameter(routine, constructor_class, &first_position);
  --stop_token_stack->stop_token_array[tok_comma];
  info->first_param = nullptr;
  extra->prototype_scope = innermost_scope()->il_scope;
  pop_scope();
}

// Whether the class is the one whose body is being read (innermost class scope).
// An array with a known bound whose innermost element is a struct, union, class or enum not
// yet complete: its size is set when the element type is.
static a_boolean is_array_of_incomplete_tag_type(a_type_ptr type) {
  if (type->kind != tk_array || type->variant.array.number_of_elements == 0)
    return false;
  a_type_ptr element = skip_typedefs(underlying_array_element_type(type));
  return element->incomplete && (is_class_struct_union_type(element) || is_enum_type(element));
}

static a_boolean is_class_being_defined(a_type_ptr type) {
  a_type_ptr cls = innermost_class_type();
  return cls != nullptr && f_skip_typerefs(cls) == f_skip_typerefs(type);
}

// A type of a throw() list: no variable-length array (975); with exceptions a complete
// class (70), and a pointer or reference to a complete type or void (833), the class being
// defined excepted; one already in the list is remark 535.
static void check_exception_spec_type(a_type_ptr type, an_exception_spec_type_ptr earlier,
                                      const a_source_position *position) {
  if (type == nullptr || is_error_type(type))
    return;
  if (is_variable_length_array_type(type)) {
    error_at_pos(975, position);
    return;
  }
  if (exceptions && !microsoft && !is_dependent_type(type)) {
    if (is_incomplete_type(type) && is_class_struct_union_type(type) &&
        !is_class_being_defined(type)) {
      error_at_pos(70, position);
      return;
    }
    if (is_ptr_or_ref_type(type)) {
      a_type_ptr target = type_pointed_to(type);
      if (!is_void_type(target) && is_incomplete_type(target) && !is_class_being_defined(target)) {
        error_at_pos(833, position);
        return;
      }
    }
  }
  for (an_exception_spec_type_ptr e = earlier; e != nullptr; e = e->next)
    if (e->type != nullptr && f_identical_types(e->type, type, 0)) {
      remark_at_pos(535, position);
      return;
    }
}

static void scan_exception_specification(a_type_ptr routine);

// C++: what may follow a member function's parameter list: const and volatile, a throw()
// list, and in Microsoft mode from version 1400 the member function modifiers.
void scan_routine_suffix(a_type_ptr routine) {
  a_routine_type_supplement_ptr extra = routine->variant.routine.extra_info;
  for (;;) {
    if (curr_token == kw_const || curr_token == kw_volatile) {
      a_type_qualifier_set q = curr_token == kw_const ? TQ_CONST : TQ_VOLATILE;
      if (extra->this_qualifiers & q)
        error_at_curr_pos(240);
      extra->this_qualifiers |= q;
    } else if (target_family == tf_n22d && memory_attribute_token() != 0) {
      // N22D member functions are neither near nor far.
      error_at_curr_pos(3020);
    } else {
      break;
    }
    get_token();
  }
  if (curr_token == kw_throw)
    scan_exception_specification(routine);
  if (microsoft && microsoft_version >= 1400 && curr_token == tok_identifier &&
      scope_stk_top >= 0 && innermost_scope()->kind == ssk_class)
    scan_function_modifiers(routine);
}

static void scan_exception_specification(a_type_ptr routine) {
  a_routine_type_supplement_ptr extra = routine->variant.routine.extra_info;
  // Old Microsoft versions read the list and keep nothing of it.
  a_boolean ignored = microsoft_bugs && microsoft_version <= 1200;
  if (ignored)
    remark_at_curr_pos(866);
  if (embedded_cpp)
    diag_at_curr_pos(es_discretionary_error, 876);
  get_token();
  an_exception_specification_ptr spec = static_cast<an_exception_specification_ptr>(
      alloc_file_scope_il_entry(sizeof(an_exception_specification)));
  if (!expect_token(tok_lparen, 125))
    return;
  ++stop_token_stack->stop_token_array[tok_rparen];
  ++stop_token_stack->stop_token_array[tok_comma];
  an_exception_spec_type_ptr *tail = &spec->types;
  // throw(...) means anything may be thrown; only the newer Microsoft modes know it.
  if (curr_token == tok_ellipsis && microsoft && microsoft_version >= 1300) {
    spec->flags |= ESF_ANY_EXCEPTION;
    get_token();
  }
  while (curr_token != tok_rparen && curr_token != tok_end_of_source &&
         !(spec->flags & ESF_ANY_EXCEPTION)) {
    a_source_position type_position = curr_token_pos;
    a_type_ptr type = scan_type_name(nullptr, nullptr, nullptr);
    check_exception_spec_type(type, spec->types, &type_position);
    an_exception_spec_type_ptr entry = static_cast<an_exception_spec_type_ptr>(
        alloc_file_scope_il_entry(sizeof(an_exception_spec_type)));
    entry->type = type;
    *tail = entry;
    tail = &entry->next;
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  --stop_token_stack->stop_token_array[tok_comma];
  --stop_token_stack->stop_token_array[tok_rparen];
  expect_token(tok_rparen, 18);
  if (!ignored)
    extra->exception_specification = spec;
}

// The parenthesised part of a function declarator, at the token after "(".
a_type_ptr function_declarator(a_declarator_scan *scan) {
  a_decl_parse_record local;
  a_decl_parse_record *info = scan->func_info;
  if (info == nullptr) {
    init_decl_parse_record(&local);
    info = &local;
  }
  ++stop_token_stack->stop_token_array[tok_rparen];
  a_source_position part_position = curr_token_pos;
  a_type_ptr routine = new_routine_shell();
  a_routine_type_supplement_ptr extra = routine->variant.routine.extra_info;
  a_boolean unnamed_parameter = curr_token == tok_rparen || curr_token == tok_ellipsis;
  if (curr_token == tok_rparen) {
    extra->prototyped = language_mode == lm_cplusplus;
  } else if (curr_token == tok_ellipsis &&
             (language_mode == lm_cplusplus || svr4)) {
    extra->prototyped = 1;
    extra->has_ellipsis = !declarator_names_destructor(scan);
    if (!extra->has_ellipsis)
      error_at_curr_pos(407);
    else if (info->caller_flags & DPR_CALLER_ASM)
      error_at_curr_pos(196);
    else if (strict && language_mode != lm_cplusplus)
      // "(...)" is plain C++, an SVR4 extension in C.
      diag_at_curr_pos(strict_severity, 668);
    get_token();
  } else if (language_mode == lm_cplusplus || is_prototype_parameter_list()) {
    scan_prototype_parameters(scan, routine, info);
  } else {
    a_decl_parse_record *kr_info = scan->func_info;
    a_decl_parse_record dummy;
    if (kr_info == nullptr) {
      init_decl_parse_record(&dummy);
      kr_info = &dummy;
    }
    scan_kr_identifier_list(scan, kr_info);
    if (kr_info == &dummy)
      free_symbol_list(dummy.param_symbols);
  }
  --stop_token_stack->stop_token_array[tok_rparen];
  expect_token(tok_rparen, 18);
  if (language_mode == lm_cplusplus)
    scan_routine_suffix(routine);
  // MISRA C:2012 rule 8.2: a prototype with every parameter named.
  for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
    if (p->name == nullptr || p->name[0] == '\0')
      unnamed_parameter = true;
  if (unnamed_parameter || !extra->prototyped)
    report_misra2012_rule_at_pos(8, 2, &part_position);
  if (info == &local)
    free_symbol_list(local.param_symbols);
  return routine;
}

// Whether "(" after a name begins a parameter list (K&R identifier lists included).
a_boolean parameter_list_follows() {
  if (curr_token == tok_rparen || curr_token == tok_ellipsis)
    return true;
  if (language_mode == lm_cplusplus && qualified_name_follows()) {
    // "N::S s" declares a parameter; "N::v" starts an initializer.
    if (!coalesce_qualified_name())
      return false;
    a_locator l = curr_token_locator;
    l.symbol = nullptr;
    return names_cpp_type(resolve_projections(type_name_lookup(&l))) &&
           prescan_declaration_or_expression(dsh_type_id | dsh_named_declarators);
  }
  if (language_mode == lm_cplusplus)
    // "A a(A(x))" declares a function; "A a(A(3))" and "int c(int(a) + 1)" initialize.
    return token_can_start_declaration(dsh_type_id | dsh_named_declarators) &&
           prescan_declaration_or_expression(dsh_type_id | dsh_named_declarators);
  if (declaration_starts_here(dsh_type_id | dsh_named_declarators))
    return true;
  // An identifier list is C; in C++ a name that is no type starts an initializer.
  return curr_token == tok_identifier && language_mode != lm_cplusplus;
}

// Whether an unqualified declarator name names a function template here.
static a_boolean names_function_template(const a_locator *name) {
  a_locator l = *name;
  l.symbol = nullptr;
  a_symbol *s = resolve_projections(id_lookup(&l, 0));
  if (s != nullptr && s->kind == sk_overloaded_function) {
    for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
      if (resolve_projections(f) != nullptr && resolve_projections(f)->kind == sk_function_template)
        return true;
    return false;
  }
  return s != nullptr && s->kind == sk_function_template;
}

// Whether a coalesced name is a class template's name with its argument list ("A<int>"),
// which stands as the instance's own name.
static a_boolean names_class_instance(const a_locator *name) {
  a_symbol *s = name->symbol;
  if (s == nullptr || (name->qual_flags & (LQ_QUALIFIED | LQ_GLOBAL_QUALIFIED)) ||
      (s->kind != sk_class_or_struct_tag && s->kind != sk_union_tag) || s->header != name->header)
    return false;
  a_type_ptr type = s->kind_data.type;
  return type != nullptr && is_class_struct_union_type(type) &&
         type->variant.class_struct_union.is_template_instance;
}

// Whether a declarator's name is checked for a template-id: not a parameter's, and a
// typedef's only in a class (elsewhere the typedef step reports the name).
static a_boolean template_id_name_checked(unsigned long options) {
  return !(options & dro_parameter) && (!(options & dro_typedef) || (options & dro_member_lookup));
}

// "int f<int>;": a function template's name and an argument list, not followed by a
// parameter list, is read as one template-id name, which no variable may have. The list is
// passed over and the name marked; a list that does not close before the declaration ends is
// left to the usual messages.
static void scan_template_id_name(a_declarator_scan *scan) {
  if (curr_token != tok_lt || !names_function_template(scan->name))
    return;
  a_token_cache cache;
  init_token_cache(&cache, 0);
  a_token_nesting nesting;
  int angles = 0;
  do {
    a_token_kind code = curr_token;
    if (nesting.at_top()) {
      if (code == tok_lt)
        ++angles;
      else if (code == tok_gt)
        --angles;
      else if (code == tok_shift_right)
        angles -= 2;
      else if (code == tok_semicolon || code == tok_lbrace || code == tok_rbrace)
        break;
    }
    nesting.note(code);
    cache_curr_token(&cache);
    get_token();
  } while (angles > 0 && curr_token != tok_end_of_source);
  if (angles > 0 || curr_token == tok_lparen) {
    rescan_token_cache(&cache);
    return;
  }
  clear_token_cache(&cache);
  scan->name->flags |= LF_TEMPLATE_ID;
}

void recursive_declarator(a_declarator_scan *scan, std::vector<a_declarator_part> *parts,
                          int level, a_pending_convention *handed_out) {
  if (++declarator_nesting > max_declarator_nesting)
    catastrophic_error_at_curr_pos(143);
  std::vector<a_declarator_part> pointers;
  a_pending_convention convention;
  scan_pointer_operators(&pointers, &convention);
  if (!pointers.empty() && level == 0)
    scan->state->declarator_flags |= drf_pointer_operators;
  std::vector<a_declarator_part> inner;
  a_boolean nested = false;
  if (curr_token == tok_lparen) {
    a_boolean opens_parameters = false;
    if (scan->options & dro_abstract_allowed) {
      a_token_kind next = peek_next_token(nullptr);
      if (next == tok_rparen || next == tok_ellipsis) {
        opens_parameters = true;
      } else {
        // Look at the token after "(" through the cache.
        a_token_cache cache;
        init_token_cache(&cache, 0);
        cache_curr_token(&cache);
        get_token();
        // "(C::*" nests a pointer-to-member declarator.
        // On ZM16 a memory attribute after "(" starts a nested declarator: "(__far *p)".
        a_boolean zm16_memory_attribute =
            target_family == tf_zm16 && (curr_token == kw_ptr16 || curr_token == kw_far);
        opens_parameters = !ptr_to_member_follows() && !zm16_memory_attribute &&
                           token_can_start_declaration(dsh_named_declarators | dsh_single_declarator);
        rescan_token_cache(&cache);
      }
    }
    if (!opens_parameters) {
      if (targ_near_far_model && !pointers.empty() && (pointers.back().qualifiers & TQ_NEAR_FAR))
        error_at_pos(746, &pointers.back().qualifier_position);
      if (convention.code != 0 && !pointers.empty()) {
        error_at_pos(651, &convention.position);
        convention = a_pending_convention();
      }
      nested = true;
      get_token();
      ++stop_token_stack->stop_token_array[tok_rparen];
      unsigned long saved_qualifiers = scan->state->qualifiers;
      a_source_position saved_position = scan->state->qualifier_position;
      a_pending_convention nested_out;
      recursive_declarator(scan, &inner, level + 1, &nested_out);
      if (convention.code == 0)
        convention = nested_out;
      scan->state->qualifiers = saved_qualifiers;
      scan->state->qualifier_position = saved_position;
      --stop_token_stack->stop_token_array[tok_rparen];
      expect_token(tok_rparen, 18);
    }
  }
  if (!nested && language_mode == lm_cplusplus && (scan->options & dro_name_allowed)) {
    // Qualified, destructor and operator names become one identifier token.
    if (qualified_name_follows()) {
      if (!coalesce_qualified_name()) {
        make_error_locator(scan->name);
        scan->name->position = curr_token_pos;
        scan->state->declarator_flags |= drf_name;
        scan->name_seen = true;
        if (curr_token == tok_identifier)
          get_token();
      }
    } else if (curr_token == tok_tilde && peek_next_token(nullptr) == tok_identifier) {
      a_source_position position = curr_token_pos;
      get_token();
      make_current_token_destructor_name(&position);
    } else if (curr_token == kw_operator) {
      coalesce_operator_name();
    }
  }
  if (!nested && !scan->name_seen) {
    if ((scan->options & dro_name_allowed) && curr_token == tok_identifier &&
        language_mode == lm_cplusplus && (curr_token_locator.qual_flags & LQ_SCANNER_BIT)) {
      a_boolean instance_name = names_class_instance(&curr_token_locator);
      *scan->name = curr_token_locator;
      if (instance_name && template_id_name_checked(scan->options))
        scan->name->flags |= LF_TEMPLATE_ID;
      scan->name->symbol = nullptr;
      scan->name->position = curr_token_pos;
      scan->state->declarator_flags |= drf_name;
      scan->name_seen = true;
      get_token();
    } else if ((scan->options & dro_name_allowed) && curr_token == tok_identifier) {
      *scan->name = curr_token_locator;
      scan->name->symbol = nullptr;
      scan->name->flags = 0;
      scan->name->qual_flags = 0;
      scan->name->position = curr_token_pos;
      scan->state->declarator_flags |= drf_name;
      scan->name_seen = true;
      get_token();
      if (language_mode == lm_cplusplus && template_id_name_checked(scan->options))
        scan_template_id_name(scan);
    } else if ((scan->options & dro_name_allowed) && !(scan->options & dro_abstract_allowed)) {
      ++stop_token_stack->stop_token_array[tok_lparen];
      ++stop_token_stack->stop_token_array[tok_lbracket];
      error_at_curr_pos(40);
      skip_to_curr_stop_token();
      --stop_token_stack->stop_token_array[tok_lparen];
      --stop_token_stack->stop_token_array[tok_lbracket];
      make_error_locator(scan->name);
      scan->name->position = curr_token_pos;
    }
  }
  // After a qualified name the parameters and array bounds are read in the scopes of the
  // class or namespace that qualifies it.
  int reopened = 0;
  if (!nested && language_mode == lm_cplusplus && scan->name_seen &&
      (scan->name->qual_flags & LQ_SCANNER_BIT) && !is_error_locator(scan->name)) {
    if (a_type_ptr cls = locator_qualifying_class(scan->name)) {
      reopened = reactivate_class_scopes(cls);
      process_deferred_access_checks();
    } else if (a_namespace_ptr ns = locator_qualifying_namespace(scan->name))
      reopened = reactivate_namespace_scopes(ns);
  }
  // Suffixes, in the order written.
  std::vector<a_declarator_part> suffixes;
  for (;;) {
    if (curr_token == tok_lbracket) {
      a_declarator_part part;
      a_boolean outermost_parameter =
          (scan->options & dro_parameter) && level == 0 && suffixes.empty() && pointers.empty() &&
          inner.empty();
      array_declarator(scan, outermost_parameter, &part);
      part.calling_convention = convention.code;
      part.convention_position = convention.position;
      convention = a_pending_convention();
      suffixes.push_back(part);
    } else if (curr_token == tok_lparen) {
      a_source_position position = curr_token_pos;
      get_token();
      if (scan->name_seen && !parameter_list_follows()) {
        // A parenthesis after the name that opens no parameter list.
        scan->state->declarator_flags |= drf_paren_initializer | drf_direct_initializer;
        break;
      }
      a_declarator_part part;
      part.kind = a_declarator_part::routine;
      part.position = position;
      ++declarator_nesting;
      if (declarator_nesting > max_declarator_nesting)
        catastrophic_error_at_curr_pos(143);
      // Only a function part that directly follows the name (perhaps in parentheses of its
      // own) may become a definition.
      if ((nested && !inner.empty()) || !suffixes.empty())
        scan->func_info = nullptr;
      part.routine_type = function_declarator(scan);
      --declarator_nesting;
      // Only the outermost function part of a declarator hands its parameters on.
      scan->func_info = nullptr;
      part.calling_convention = convention.code;
      part.convention_position = convention.position;
      convention = a_pending_convention();
      suffixes.push_back(part);
    } else {
      break;
    }
  }
  pop_reactivated_class_scopes(reopened);
  // The order of application from the base: this level's pointers, then its suffixes from
  // the last written to the first, then what the nested declarator built.
  for (const a_declarator_part &p : pointers)
    parts->push_back(p);
  for (auto it = suffixes.rbegin(); it != suffixes.rend(); ++it)
    parts->push_back(*it);
  for (const a_declarator_part &p : inner)
    parts->push_back(p);
  // A convention that no part took goes to the declared type.
  *handed_out = convention;
  --declarator_nesting;
}

// A routine type with member-routine qualifiers that belongs to no class, such as the type
// of "typedef int F() const;": no pointer, reference or parameter may have it.
a_boolean is_classless_qualified_routine(a_type_ptr plain) {
  if (language_mode != lm_cplusplus || plain->kind != tk_routine)
    return false;
  const auto *extra = plain->variant.routine.extra_info;
  return extra != nullptr && extra->this_qualifiers != 0 && extra->class_type == nullptr;
}

// In the cfront modes a typedef of a function type that is a member of a class stands for
// that class's member functions: the class, or null.
a_type_ptr member_function_typedef_class(a_type_ptr type) {
  if ((!cfront_2_1 && !cfront_3_0) || type->kind != tk_typeref || type->source_corresp.name == nullptr)
    return nullptr;
  a_type_ptr plain = skip_typedefs(type);
  if (plain->kind != tk_routine)
    return nullptr;
  if (plain->variant.routine.extra_info->class_type != nullptr)
    return plain->variant.routine.extra_info->class_type;
  const a_source_correspondence &sc = type->source_corresp;
  if (!sc.is_class_member || sc.parent == nullptr)
    return nullptr;
  a_type_ptr parent = static_cast<a_type_ptr>(sc.parent);
  return is_class_struct_union_type(parent) ? parent : nullptr;
}

// 473 for a member-function typedef used outside a pointer to member; whether it was one.
a_boolean report_member_function_typeref(a_type_ptr type, const a_source_position *position) {
  if (member_function_typedef_class(type) == nullptr)
    return false;
  error_at_pos_with_sym(473, position, type->source_corresp.symbol);
  return true;
}

// The pointer to base with its Microsoft modifiers: the size bits select a pointer type of
// their own; "__w64" or "__based" make one that no other declaration shares.
a_type_ptr pointer_with_modifiers(a_type_ptr base, const a_pointer_modifier_record &modifiers) {
  if (!modifiers.w64 && modifiers.based == nullptr)
    return make_pointer_type(base, modifiers.size_bits);
  a_region_number saved;
  switch_to_file_scope_region(&saved);
  a_type_ptr pointer = alloc_type(tk_pointer);
  pointer->variant.pointer.type = base;
  set_pointer_flag_byte(pointer, modifiers.size_bits);
  pointer->variant.pointer.based_variable = modifiers.based;
  pointer->is_w64 = modifiers.w64;
  set_type_size(pointer);
  restore_region(saved);
  f_add_orphaned_file_scope_il_entry(pointer, iek_type, nullptr);
  return pointer;
}

// Applies one part to the type built so far.
a_type_ptr apply_part(const a_declarator_part &part, a_type_ptr base, a_decl_parse_state *state,
                      a_boolean parameter) {
  if (is_error_type(base))
    return base;
  a_type_ptr plain = skip_typedefs(base);
  switch (part.kind) {
  case a_declarator_part::pointer: {
    if (is_reference_type(plain)) {
      error_at_pos(248, &part.position);
      return error_type();
    }
    if (!cfront_2_1 && !cfront_3_0 && is_classless_qualified_routine(plain)) {
      error_at_pos(990, &part.position);
      return error_type();
    }
    if (part.pointee_memory != 0) {
      a_type_qualifier_set held = get_type_qualifiers(base, true) & TQ_NEAR_FAR;
      if (held != 0 && held != part.pointee_memory) {
        error_at_pos(744, &part.pointee_memory_position);
        base = remove_near_far_qualifiers(base);
      } else if (plain->kind == tk_routine && target_family != tf_zm16) {
        error_at_pos(target_family == tf_n22d ? 3021 : 3013, &part.pointee_memory_position);
      } else if (held == 0) {
        base = f_make_qualified_type(base, part.pointee_memory);
      }
    }
    if (a_type_ptr member_class = member_function_typedef_class(base))
      return make_ptr_to_member_type(base, member_class, 0);
    a_type_ptr pointer = pointer_with_modifiers(base, part.modifiers);
    a_type_qualifier_set qualifiers = part.qualifiers;
    if (qualifiers & TQ_RESTRICT) {
      if (plain->kind == tk_routine) {
        error_at_pos(644, &part.restrict_position);
        qualifiers &= ~TQ_RESTRICT;
      }
    }
    if (qualifiers != 0)
      pointer = f_make_qualified_type(pointer, qualifiers);
    return pointer;
  }
  case a_declarator_part::ptr_to_member: {
    if (part.member_class == nullptr)
      return error_type();
    if (is_reference_type(plain) || plain->kind == tk_void) {
      error_at_pos_with_type(558, &part.position, base);
      return error_type();
    }
    cpp_entities_declared = true;
    if (part.modifiers.based_seen)
      error_at_pos(714, &part.modifiers.based_position);
    if (part.modifiers.w64)
      error_at_pos(1256, &part.modifiers.w64_position);
    a_type_ptr pointer = make_ptr_to_member_type(base, part.member_class, part.modifiers.size_bits);
    if (part.qualifiers != 0)
      pointer = f_make_qualified_type(pointer, part.qualifiers & TQ_CV);
    return pointer;
  }
  case a_declarator_part::reference: {
    if (is_reference_type(plain)) {
      error_at_pos(249, &part.position);
      return error_type();
    }
    if (plain->kind == tk_void) {
      error_at_pos(250, &part.position);
      return error_type();
    }
    if (report_member_function_typeref(base, &part.position))
      return error_type();
    if (!cfront_2_1 && !cfront_3_0 && is_classless_qualified_routine(plain)) {
      error_at_pos(990, &part.position);
      return error_type();
    }
    cpp_entities_declared = true;
    return make_reference_type(base);
  }
  case a_declarator_part::array: {
    if (part.error_bound)
      return error_type();
    // An element of a class template's instance needs the instance's definition.
    if (is_class_struct_union_type(plain))
      (void)is_incomplete_type(plain);
    if (report_member_function_typeref(base, &part.position))
      return error_type();
    if (plain->kind == tk_routine) {
      error_at_pos(88, &part.position);
      return error_type();
    }
    if (plain->kind == tk_void) {
      error_at_pos(89, &part.position);
      return error_type();
    }
    if (is_reference_type(plain)) {
      error_at_pos(251, &part.position);
      return error_type();
    }
    if (plain->kind == tk_array && plain->incomplete &&
        plain->variant.array.number_of_elements == 0) {
      error_at_pos(98, &part.position);
      return error_type();
    }
    if (plain->incomplete && !is_class_struct_union_type(plain) && !is_enum_type(plain) &&
        !is_array_of_incomplete_tag_type(plain)) {
      error_at_pos(98, &part.position);
      return error_type();
    }
    if (language_mode != lm_cplusplus && class_has_flexible_array_member(plain)) {
      error_at_pos(1029, &part.position);
      return error_type();
    }
    if (plain->incomplete && strict && !c99) {
      if (diag_at_pos(strict_severity, 731, &part.position) && strict_severity >= es_error)
        return error_type();
    }
    if (language_mode == lm_cplusplus && !plain->incomplete && class_is_abstract(plain))
      diagnose_abstract_class_use(604, plain, &part.position);
    a_type_ptr array = alloc_type(tk_array);
    array->variant.array.element_type = base;
    array->variant.array.number_of_elements = part.count;
    array->variant.array.bound = part.dependent_bound;
    array->variant.array.bound_not_constant = part.dependent_bound != nullptr;
    array->variant.array.param_static_bound = part.param_static;
    array->variant.array.bracket_qualifiers = part.bracket_qualifiers;
    set_type_size(array);
    // An element class completed later is checked for being abstract then.
    if (language_mode == lm_cplusplus && plain->incomplete && is_class_struct_union_type(plain))
      defer_abstract_class_array_check(plain, array, &part.position);
    (void)parameter;
    return array;
  }
  case a_declarator_part::routine: {
    if (plain->kind == tk_routine) {
      error_at_pos(90, &part.position);
      return error_type();
    }
    if (plain->kind == tk_array && !plain->variant.array.is_vector) {
      error_at_pos(91, &part.position);
      return error_type();
    }
    a_type_ptr result = base;
    if (language_mode == lm_kr_c && plain->kind == tk_float &&
        plain->variant.floating.float_kind == fk_float)
      result = float_type(fk_double);
    if (is_fp16_type(result)) {
      error_at_pos(3091, &part.position);
      return error_type();
    }
    if (!is_reference_type(plain) && (get_type_qualifiers(result, false) & TQ_ADDRESS_SPACE)) {
      error_at_pos(1355, &part.position);
      result = base = error_type();
    }
    // ZM16: a memory attribute written on the return type makes the routine near or far.
    a_type_qualifier_set routine_memory = 0;
    if (target_family == tf_zm16 && targ_near_far_model) {
      routine_memory = get_type_qualifiers(result, true) & TQ_NEAR_FAR;
      if (routine_memory != 0) {
        result = remove_near_far_qualifiers(result);
        base = result;
      }
    }
    if ((base->kind == tk_typeref || plain->kind == tk_array) &&
        (get_type_qualifiers(base, true) & ~TQ_RESTRICT) != 0 &&
        (state->qualifiers & ~TQ_RESTRICT) != 0 && language_mode != lm_cplusplus) {
      a_boolean volatile_void = is_void_type(base) &&
                                (state->qualifiers & TQ_CV) == TQ_VOLATILE;
      if (volatile_void)
        remark_at_pos(815, &state->qualifier_position);
      else
        warning_at_pos(815, &state->qualifier_position);
    }
    a_type_ptr routine = part.routine_type;
    routine->variant.routine.return_type = result;
    if (language_mode == lm_cplusplus)
      check_abstract_class_in_routine_type(routine, &part.position);
    if (routine_memory != 0)
      return f_make_qualified_type(routine, routine_memory);
    return routine;
  }
  }
  return base;
}

} // namespace

void declarator(unsigned long options, a_decl_parse_state *state, a_type_ptr parent_class,
                a_locator *name, a_decl_parse_record *func_info,
                a_source_position *init_position) {
  (void)parent_class;
  state->declarator_start = curr_token_pos;
  if (state->storage_class == sc_typedef)
    options |= dro_typedef;
  a_locator empty = empty_locator;
  if (name == nullptr)
    name = &empty;
  *name = empty_locator;
  name->position = curr_token_pos;
  a_declarator_scan scan;
  scan.options = options;
  scan.state = state;
  scan.name = name;
  scan.func_info = (options & dro_typedef) ? nullptr : func_info;
  std::vector<a_declarator_part> parts;
  int saved_nesting = declarator_nesting;
  a_pending_convention convention;
  recursive_declarator(&scan, &parts, 0, &convention);
  declarator_nesting = saved_nesting;
  if ((state->declarator_flags & drf_paren_initializer) && init_position != nullptr)
    *init_position = curr_token_pos;
  a_type_ptr type = state->specifier_type != nullptr ? state->specifier_type : error_type();
  // A conversion function's type is its conversion type even where an implicit int was
  // assumed for the missing specifiers.
  if (language_mode == lm_cplusplus && scan.name_seen &&
      (state->specifier_flags & dsf_no_type_specifier) &&
      (state->specifier_type == nullptr ||
       (name != nullptr && (name->qual_flags & LQ_CONVERSION_NAME)))) {
    if (name->qual_flags & LQ_CONVERSION_NAME)
      type = conversion_type_of_locator(name);
    else if ((name->qual_flags & LQ_DESTRUCTOR_NAME) || (state->specifier_flags & dsf_constructor))
      type = void_type();
    if (type != nullptr && !is_error_type(type) && !(state->specifier_flags & dsf_constructor))
      state->specifier_flags |= dsf_destructor_or_conversion;
    if (type == nullptr)
      type = error_type();
  } else if (language_mode == lm_cplusplus && scan.name_seen &&
             (name->qual_flags & LQ_CONVERSION_NAME) &&
             (state->specifier_flags & (dsf_type_written | dsf_error)) == dsf_type_written) {
    // "int operator int()": the written type is dropped for the conversion type.
    error_at_pos(452, &name->position);
    type = conversion_type_of_locator(name);
    if (type == nullptr)
      type = error_type();
  }
  a_boolean parameter = (options & dro_parameter) != 0;
  for (const a_declarator_part &part : parts) {
    bool makes_pointer = part.kind == a_declarator_part::pointer ||
                         part.kind == a_declarator_part::reference ||
                         part.kind == a_declarator_part::ptr_to_member;
    if (makes_pointer)
      type = apply_calling_convention(type, part.calling_convention, &part.convention_position);
    type = apply_part(part, type, state, parameter);
    if (!makes_pointer)
      type = apply_calling_convention(type, part.calling_convention, &part.convention_position);
  }
  type = apply_calling_convention(type, convention.code, &convention.position);
  // "int operator+;": only a function may have an operator or conversion-function name (a
  // typedef of one gets 502 where the typedef is declared).
  if (language_mode == lm_cplusplus && scan.name_seen && !(options & dro_typedef) &&
      !is_error_locator(name) && (name->qual_flags & (LQ_OPERATOR_NAME | LQ_CONVERSION_NAME)) &&
      !is_error_type(type) && !is_routine_type(type)) {
    error_at_pos(501, &name->position);
    make_error_locator(name);
  }
  if (state->flags_a & dpa_meaningless_qualifiers) {
    state->flags_a &= static_cast<a_byte>(~dpa_meaningless_qualifiers);
    warning_at_pos(21, &state->qualifier_position);
  }
  if (language_mode == lm_cplusplus && cpp0x)
    type = check_auto_declarator_type(type, &state->auto_position);
  state->declarator_end = curr_token_pos;
  state->declared_type_result = state->declared_type = type;
  if (check_type_nest && !parameter && type_nesting_depth(type) > max_type_nesting)
    error_at_curr_pos(3067);
  check_misra_pointer_nesting(type, parameter, &name->position);
  if (target_family == tf_gkp) {
    for (a_type_ptr t = type; t != nullptr;) {
      if (t->kind == tk_pointer) {
        if (t->variant.pointer.type != nullptr && is_routine_type(t->variant.pointer.type)) {
          error_at_pos(3110, &state->declarator_end);
          break;
        }
        t = t->variant.pointer.type;
      } else if (t->kind == tk_routine) {
        t = t->variant.routine.return_type;
      } else if (t->kind == tk_typeref) {
        t = t->variant.typeref.type;
      } else if (t->kind == tk_array) {
        t = t->variant.array.element_type;
      } else if (t->kind == tk_ptr_to_member) {
        t = t->variant.ptr_to_member.member_type;
      } else {
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Token tests.

a_boolean identifier_names_type(int flags) {
  (void)flags;
  if (curr_token != tok_identifier)
    return false;
  if (language_mode == lm_cplusplus) {
    // Class and enumeration names are type names too.
    a_locator l = curr_token_locator;
    l.symbol = nullptr;
    if (l.header == nullptr)
      return false;
    return names_cpp_type(resolve_projections(type_name_lookup(&l)));
  }
  a_locator locator = curr_token_locator;
  locator.symbol = nullptr;
  locator.flags = 0;
  locator.qual_flags = 0;
  if (locator.header == nullptr)
    return false;
  a_symbol *symbol = id_lookup(&locator, 0);
  return symbol != nullptr && symbol->kind == sk_type;
}

a_type_ptr without_address_space(a_type_ptr type) {
  a_type_qualifier_set kept =
      get_type_qualifiers_with_near_far(type) & static_cast<a_type_qualifier_set>(~TQ_ADDRESS_SPACE);
  a_type_ptr plain = type;
  while (plain->kind == tk_typeref && (get_type_qualifiers_with_near_far(plain) & TQ_ADDRESS_SPACE))
    plain = plain->variant.typeref.type;
  return kept != 0 ? f_make_qualified_type(plain, kept) : plain;
}

a_boolean token_begins_declarator_modifiers() {
  switch (curr_token) {
  case kw_based: case kw_ptr16: case kw_far:
    return true;
  default:
    return microsoft && calling_convention_token() != 0;
  }
}

a_boolean token_can_start_type(a_boolean c_lookup_only) {
  (void)c_lookup_only;
  switch (curr_token) {
  case kw_char: case kw_double: case kw_float: case kw_int: case kw_long: case kw_short:
  case kw_signed: case kw_unsigned: case kw_void: case kw_bool_c99: case kw_complex:
  case kw_imaginary: case kw_wchar_t: case kw_bool: case kw_fp16:
  case kw_const: case kw_enum: case kw_struct: case kw_union: case kw_volatile:
  case kw_restrict: case kw_restrict2: case kw_fixed: case kw_accum: case kw_sat: case kw_circ:
  case kw_unaligned: case kw_interface: case kw_evenaccess: case kw_class: case kw_typename:
  case kw_decltype: case kw_typeof: case kw_ptr16: case kw_far: case kw_friend: case kw_inline:
  case kw_virtual: case kw_explicit: case kw_w64:
    return true;
  case kw_int8: case kw_int16: case kw_int32: case kw_int64:
    return microsoft;
  case tok_identifier: {
    if (identifier_names_type(0))
      return true;
    if (!named_address_spaces)
      return false;
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    locator.flags = 0;
    a_symbol *s = id_lookup(&locator, 0);
    return s != nullptr && s->kind == sk_named_address_space;
  }
  default:
    return target_family == tf_gkp && curr_token >= kw_first_vector &&
           curr_token <= kw_last_vector;
  }
}

a_boolean token_can_start_declaration(int flags) {
  switch (curr_token) {
  case kw_auto: case kw_extern: case kw_register: case kw_static: case kw_typedef:
  case kw_declspec: case kw_ms_inline: case kw_forceinline: case kw_indirect_ex: case kw_saddr:
  case kw_callt: case kw_directmap: case kw_ext4mptr: case kw_decl_keyward_iar:
  case kw_interrupt_brk: case kw_rtos_interrupt: case kw_template: case kw_export:
  case kw_mutable: case kw_static_assert:
    return true;
  default:
    break;
  }
  if (curr_token >= kw_near8 && curr_token <= kw_entry)
    return true;
  if (token_can_start_type((flags & dsh_type_id) != 0))
    return true;
  if (microsoft && curr_token == tok_lbracket && !(flags & dsh_single_declarator))
    return true;
  if ((flags & dsh_named_declarators) && curr_token == tok_identifier) {
    a_token_kind next = peek_next_token(nullptr);
    if (next == tok_identifier || next == kw_operator)
      return true;
    if (!(flags & dsh_type_id) && (next == tok_star || next == tok_and))
      return true;
  }
  return false;
}

// Whether lookup found a class's constructors: inside the class its own name, unqualified,
// names the class.
static a_boolean names_constructors(a_symbol *s) {
  if (s != nullptr && s->kind == sk_overloaded_function)
    s = s->kind_data.overload_first;
  return s != nullptr && s->kind == sk_member_function && s->kind_data.routine != nullptr &&
         s->kind_data.routine->special_kind == 1;
}

a_boolean cpp_declaration_starts_here() {
  switch (curr_token) {
  case kw_namespace: case kw_using: case kw_typedef: case kw_static: case kw_extern:
  case kw_register: case kw_auto: case kw_const: case kw_volatile: case kw_class: case kw_struct:
  case kw_union: case kw_enum: case kw_inline: case kw_friend: case kw_virtual:
  case kw_explicit: case kw_mutable:
    return true;
  default:
    break;
  }
  if (qualified_name_follows() && !coalesce_qualified_name())
    return false;
  a_boolean type_name = false;
  if (curr_token == tok_identifier && names_dependent_member_value(&curr_token_locator))
    return false;
  if (curr_token == tok_identifier) {
    a_locator l = curr_token_locator;
    l.symbol = nullptr;
    a_symbol *s = resolve_projections(type_name_lookup(&l));
    type_name = names_cpp_type(s) || instance_named_by_own_name(&l, s) != nullptr ||
                names_constructors(s);
    if (!type_name)
      return false;
  } else if (!token_can_start_declaration(dsh_type_id | dsh_named_declarators)) {
    return false;
  }
  a_token_kind next = peek_next_token(nullptr);
  if (next != tok_lparen)
    return true;
  // "T(" : a declarator in parentheses ("T (*p);", "T (a);") or a function-style cast
  // ("T(a).f();", "T(3);"): the tokens ahead decide.
  return prescan_declaration_or_expression(dsh_named_declarators);
}

a_boolean declaration_starts_here(int flags) {
  int f = (flags & dsh_named_declarators) ? 3 : 1;
  if (language_mode != lm_cplusplus)
    return token_can_start_declaration(f);
  // A qualified type name ("n::B") is one name: the lookup decides.
  if (qualified_name_follows() && !coalesce_qualified_name())
    return false;
  if (token_can_start_declaration(f))
    return prescan_declaration_or_expression(flags);
  return curr_token == kw_overload;
}

// ---------------------------------------------------------------------------
// Parameter types.

void adjust_parameter_type(a_type_ptr *type) {
  a_type_ptr plain = skip_typedefs(*type);
  if (plain->kind == tk_array && !plain->variant.array.is_vector) {
    a_type_ptr pointer = make_pointer_type(plain->variant.array.element_type, 0);
    a_type_qualifier_set qualifiers =
        plain->variant.array.bracket_qualifiers | (get_type_qualifiers(*type, true) & ~TQ_CV);
    if (qualifiers != 0)
      pointer = f_make_qualified_type(pointer, qualifiers);
    *type = pointer;
  } else if (plain->kind == tk_routine) {
    *type = make_pointer_type(*type, 0);
  }
}

// A parameter may not involve a pointer or a reference to an array of
// unknown bound (through further pointers and arrays of known bound):
// 615 when a pointer is on the way, else 616.
static void check_pointer_to_array_of_unknown_bound(a_type_ptr type,
                                                    const a_source_position *position) {
  a_type_ptr t = skip_typedefs(type);
  if (t->kind != tk_pointer)
    return;
  a_boolean through_pointer = !t->variant.pointer.is_reference;
  t = skip_typedefs(t->variant.pointer.type);
  for (;;) {
    if (t->kind == tk_pointer) {
      through_pointer = true;
      t = skip_typedefs(t->variant.pointer.type);
    } else if (t->kind == tk_array && !is_array_of_unknown_bound(t)) {
      t = skip_typedefs(t->variant.array.element_type);
    } else {
      break;
    }
  }
  if (is_array_of_unknown_bound(t))
    error_at_pos(through_pointer ? 615 : 616, position);
}

a_boolean is_member_function_typeref(a_type_ptr type) {
  if (type == nullptr || type->kind != tk_typeref)
    return false;
  a_type_ptr plain = f_skip_typerefs(type);
  return plain->kind == tk_routine && plain->variant.routine.extra_info != nullptr &&
         plain->variant.routine.extra_info->class_type != nullptr;
}

a_boolean refused_member_function_typeref(a_type_ptr *type, const a_source_position *position) {
  if ((!cfront_2_1 && !cfront_3_0) || !is_member_function_typeref(*type))
    return false;
  error_at_pos_with_sym(473, position, (*type)->source_corresp.symbol);
  *type = error_type();
  return true;
}

void check_parameter_type(a_type_ptr *type, const a_source_position *position) {
  if (is_error_type(*type) || refused_member_function_typeref(type, position))
    return;
  a_type_ptr plain = skip_typedefs(*type);
  if (target_family == tf_gkp && plain->kind == tk_routine) {
    error_at_pos(3110, position);
    *type = error_type();
    return;
  }
  if ((*type)->kind == tk_typeref && plain->kind == tk_routine &&
      (get_type_qualifiers(*type, true) != 0 || is_classless_qualified_routine(plain)))
    error_at_pos(989, position);
  adjust_parameter_type(type);
  if (is_void_type(*type)) {
    error_at_pos(526, position);
    *type = error_type();
    return;
  }
  if (named_address_spaces && (get_type_qualifiers(*type, true) & TQ_ADDRESS_SPACE))
    error_at_pos(1349, position);
  if (is_fp16_type(*type)) {
    error_at_pos(3090, position);
    *type = error_type();
    return;
  }
  if (language_mode == lm_cplusplus)
    check_pointer_to_array_of_unknown_bound(*type, position);
}
