// Identifiers, postfix and prefix operators, sizeof, __ALIGNOF__, __builtin_offsetof,
// parenthesized expressions and casts.
#include <cstring>
#include <string>
#include <vector>

#include "auto_type.h"
#include "access_check.h"
#include "class_decl.h"
#include "constants.h"
#include "cpp_decls.h"
#include "decl_parse.h"
#include "decls.h"
#include "disambig.h"
#include "error.h"
#include "expr_internal.h"
#include "fixed_pt.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "misra_library_calls.h"
#include "operand_conv.h"
#include "overload.h"
#include "symbol_ref.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "folding.h"
#include "il_alloc.h"
#include "mem.h"
#include "implicit_conv.h"
#include "lookup.h"
#include "member_index.h"
#include "misra.h"
#include "misra2004_operands.h"
#include "misra_essential.h"
#include "misra_expr_rules.h"
#include "scope_stk.h"
#include "target.h"
#include "templates.h"
#include "token_cache.h"
#include "types.h"
#include "target_operand_checks.h"

static a_type_ptr size_t_type() {
  return integer_type(targ_size_t_int_kind);
}

// The expression node of an lvalue operand (the object itself, not its address).
static an_expr_node_ptr lvalue_node(an_operand *operand) {
  an_expr_node_ptr node;
  if (operand->kind == opk_constant) {
    node = make_node_for_constant(&operand->value.constant);
    node->type = make_pointer_type(operand->type, 0);
  } else {
    node = operand->value.expr;
  }
  node = dereference_address_expr(node);
  node->type = operand->type;
  return node;
}

// ---------------------------------------------------------------------------
// Identifiers.

// An undefined name is entered once reported, so that later uses are not reported again.
a_symbol_ptr enter_undefined_name(a_locator *name) {
  a_locator locator = empty_locator;
  locator.header = name->header;
  locator.position = name->position;
  a_boolean quiet = true;
  return enter_symbol_for_locator(sk_undefined, &locator, scope_stk_top, &quiet);
}

// The text a function-name token stands for: the enclosing routine's name; outside a
// routine error 1036 and the empty string.
static const char *function_name_text(const a_source_position *position) {
  const char *text = "";
  a_routine_ptr routine = nullptr;
  for (int i = scope_stk_top; i >= 0 && routine == nullptr; --i)
    if (scope_entry(i)->kind == ssk_routine || scope_entry(i)->assoc_routine != nullptr)
      routine = scope_entry(i)->assoc_routine;
  if (routine == nullptr)
    error_at_pos_with_str(1036, position, token_names[curr_token]);
  else if (routine->source_corresp.name != nullptr)
    text = routine->source_corresp.name;
  return text;
}

// __func__ and the other function-name tokens: a string literal of the enclosing
// routine's name.
static void scan_function_name(an_operand *result) {
  a_source_position position = curr_token_pos;
  // The image processor has no string literals, so no routine name either.
  if (target_family == tf_gkp && curr_token == kw_func) {
    error_at_pos(3121, &position);
    make_error_operand(result);
    result->start_position = position;
    mark_operand_used(OPU_USED, result);
    get_token();
    return;
  }
  const char *text = function_name_text(&position);
  a_constant string;
  make_string_constant(&string, 0, text, std::strlen(text) + 1);
  make_string_literal_operand(&string, result);
  result->start_position = position;
  an_expr_context_kind kind = expr_context_kind();
  if (kind == eck_preprocessing || kind == eck_integral_constant) {
    error_at_pos(language_mode == lm_cplusplus ? 847 : 31, &position);
    change_to_error_operand(result);
  }
  mark_operand_used(OPU_USED, result);
  get_token();
}

// The characters of a string constant, its terminator left out.
static std::vector<unsigned long> string_constant_characters(const a_constant *string) {
  a_targ_size_t size = char_kind_size[string->string_char_kind];
  if (size == 0)
    size = 1;
  std::vector<unsigned long> characters;
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(string->variant.string.value);
  a_targ_size_t count = string->variant.string.length / size;
  for (a_targ_size_t i = 0; i + 1 < count; ++i) {
    unsigned long c = 0;
    for (a_targ_size_t k = 0; k < size; ++k) {
      a_targ_size_t significance = targ_little_endian ? k : size - 1 - k;
      if (significance < 4)
        c |= static_cast<unsigned long>(bytes[i * size + k]) << (8 * significance);
    }
    characters.push_back(c);
  }
  return characters;
}

// A wide string constant of the characters, each of wchar_t's size in the target's byte
// order, with its terminator.
static void make_wide_string_constant(const std::vector<unsigned long> &characters,
                                      a_constant *string) {
  a_targ_size_t size = char_kind_size[1];
  std::string data;
  for (unsigned long c : characters)
    for (a_targ_size_t k = 0; k < size; ++k) {
      a_targ_size_t significance = targ_little_endian ? k : size - 1 - k;
      data += static_cast<char>(significance < 4 ? (c >> (8 * significance)) & 0xFF : 0);
    }
  data.append(size, '\0');
  make_string_constant(string, 1, data.data(), static_cast<a_targ_size_t>(data.size()));
}

// __LPREFIX ( string-literal ), also of a function-name token: the literal made wide, joined
// with the literals that follow.
static void scan_lprefix_form(an_operand *result) {
  a_source_position position = curr_token_pos;
  an_expr_context_kind kind = expr_context_kind();
  get_token();
  a_boolean failed = false;
  if (kind == eck_preprocessing) {
    error_at_pos(58, &position);
    failed = true;
  }
  if (!expect_token(tok_lparen, 125)) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  std::vector<unsigned long> characters;
  if (curr_token == kw_func || curr_token == kw_function || curr_token == kw_pretty_function ||
      curr_token == kw_funcdname) {
    for (const char *p = function_name_text(&curr_token_pos); *p != '\0'; ++p)
      characters.push_back(static_cast<unsigned char>(*p));
    get_token();
  } else if (curr_token == tok_string_literal && curr_token_constant.kind == ck_string) {
    if (curr_token_constant.string_char_kind >= 2) {
      error_at_curr_pos(1536);
      failed = true;
    } else {
      characters = string_constant_characters(&curr_token_constant);
    }
    get_token();
  } else {
    error_at_curr_pos(1038);
    // The rest of the operand, up to its ")".
    for (int depth = 0; curr_token != tok_end_of_source && curr_token != tok_semicolon &&
                        (depth > 0 || curr_token != tok_rparen);
         get_token())
      depth += curr_token == tok_lparen ? 1 : curr_token == tok_rparen ? -1 : 0;
    failed = true;
  }
  expect_token(tok_rparen, 18);
  // Adjacent literals join the wide one.
  while (!failed && curr_token == tok_string_literal && curr_token_constant.kind == ck_string) {
    if (curr_token_constant.string_char_kind >= 2) {
      error_at_curr_pos(1536);
      failed = true;
    } else {
      std::vector<unsigned long> more = string_constant_characters(&curr_token_constant);
      characters.insert(characters.end(), more.begin(), more.end());
    }
    get_token();
  }
  if (!failed && kind == eck_integral_constant) {
    error_at_pos(60, &position);
    failed = true;
  }
  if (failed) {
    make_error_operand(result);
  } else {
    a_constant string;
    make_wide_string_constant(characters, &string);
    make_string_literal_operand(&string, result);
  }
  result->start_position = position;
  mark_operand_used(OPU_USED, result);
}

void scan_builtin_form(an_operand *result) {
  switch (curr_token) {
  case kw_lprefix:
    scan_lprefix_form(result);
    break;
  case kw_func:
  case kw_function:
  case kw_pretty_function:
  case kw_funcdname:
    scan_function_name(result);
    break;
  default: {
    if (scan_va_or_other_builtin(result))
      break;
    std::string text = std::string("scan_expr_full: the built-in form ") +
                       token_names[curr_token] + " is not built";
    internal_error(text.c_str());
  }
  }
}

// A reference member selected: the operand becomes the object it refers to, whose address
// is the reference's value.
static void designate_referred_object(an_expr_node_ptr value, a_type_ptr reference_type,
                                      an_operand *result) {
  value->type = reference_type;
  init_operand(opk_expression, result);
  result->value.expr = value;
  result->type = type_pointed_to(reference_type);
  result->value_category = is_routine_type(result->type) ? vcat_function : vcat_lvalue;
}

// A non-static data member named in a member function body: the member of *this.
static a_boolean find_member_path(a_type_ptr struct_type, a_symbol_header *name,
                                  std::vector<a_field_ptr> *path);

static a_boolean make_this_member_operand(a_symbol_ptr symbol, a_type_ptr qualifier,
                                          const a_source_position *position, an_operand *result) {
  a_variable_ptr this_variable = current_this_variable();
  a_field_ptr field = symbol->kind_data.field;
  if (this_variable == nullptr || field == nullptr)
    return false;
  a_type_ptr object_type = type_pointed_to(this_variable->type);
  a_type_ptr owner = static_cast<a_type_ptr>(symbol->parent);
  if (owner != nullptr && f_skip_typerefs(owner) != f_skip_typerefs(object_type)) {
    // A member of an enclosing class ("m" in a nested class's member function) is no member
    // of this object: neither its class's nor a base's nor one of its anonymous members'.
    std::vector<a_field_ptr> reach;
    if (is_class_struct_union_type(owner) &&
        find_base_class_of(f_skip_typerefs(object_type), f_skip_typerefs(owner)) == nullptr &&
        !(find_member_path(object_type, symbol->header, &reach) && reach.back() == field))
      return false;
  }
  an_expr_node_ptr pointer = dereference_address_expr(make_variable_address_node(this_variable));
  pointer->type = this_variable->type;
  // "B::m": the member of this object's B subobject, which decides among several
  // subobjects of m's class ("Y::a" where A is a base of both X and Y).
  if (qualifier != nullptr && is_class_struct_union_type(qualifier) && owner != nullptr &&
      f_skip_typerefs(qualifier) != f_skip_typerefs(object_type) &&
      f_skip_typerefs(qualifier) != f_skip_typerefs(owner)) {
    a_base_class_ptr base =
        find_base_class_of(f_skip_typerefs(object_type), f_skip_typerefs(qualifier));
    if (base != nullptr && !base->duplicate_indirect) {
      a_type_qualifier_set q = get_type_qualifiers(object_type, false);
      object_type = q != 0 ? f_make_qualified_type(qualifier, q) : qualifier;
      pointer =
          make_operation_node(eok_base_class_cast, make_pointer_type(object_type, 0), pointer);
    }
  }
  a_type_qualifier_set q = get_type_qualifiers(object_type, false);
  if (owner != nullptr && f_skip_typerefs(owner) != f_skip_typerefs(object_type) &&
      is_class_struct_union_type(owner)) {
    a_base_class_ptr base =
        find_base_class_of(f_skip_typerefs(object_type), f_skip_typerefs(owner));
    if (base != nullptr && base->duplicate_indirect) {
      // "A::m" where this object has several A subobjects.
      error_at_pos_with_type(286, position, owner);
      make_error_operand(result);
      result->start_position = *position;
      return true;
    }
  }
  if (owner != nullptr && f_skip_typerefs(owner) != f_skip_typerefs(object_type)) {
    // A base's member of a const object is const too.
    object_type = q != 0 ? f_make_qualified_type(owner, q) : owner;
    pointer = make_operation_node(eok_base_class_cast, make_pointer_type(object_type, 0), pointer);
  }
  a_boolean reference_member = is_reference_type(field->type);
  a_type_ptr member_type = q != 0 && !field->is_mutable && !reference_member
                               ? f_make_qualified_type(field->type, q)
                               : field->type;
  if (is_property_member(field)) {
    make_property_operand(field, pointer, member_type, position, result);
    return true;
  }
  // A member of an anonymous union or struct member is reached through it.
  std::vector<a_field_ptr> path;
  if (!find_member_path(object_type, symbol->header, &path) || path.back() != field)
    path.assign(1, field);
  an_expr_node_ptr selection = pointer;
  for (a_field_ptr step : path)
    selection = make_field_access_node(selection, step);
  make_expression_operand(selection, member_type, result);
  result->value_category = vcat_lvalue;
  if (reference_member)
    designate_referred_object(dereference_address_expr(selection), member_type, result);
  result->start_position = *position;
  return true;
}

// A member of an anonymous union object at namespace or block scope: that member of the
// object.
static a_boolean make_anonymous_union_member_operand(a_symbol_ptr symbol, const a_source_position *position,
                                                     an_operand *result) {
  a_symbol_ptr holder = anonymous_union_object(symbol);
  a_variable_ptr object = holder != nullptr ? holder->kind_data.variable : nullptr;
  if (object == nullptr || symbol->kind_data.field == nullptr)
    return false;
  mark_symbol_referenced(holder);
  an_expr_node_ptr selection = make_variable_address_node(object);
  std::vector<a_field_ptr> path;
  if (!find_member_path(object->type, symbol->header, &path))
    path.assign(1, symbol->kind_data.field);
  for (a_field_ptr step : path)
    selection = make_field_access_node(selection, step);
  a_type_qualifier_set q = get_type_qualifiers(object->type, false);
  a_type_ptr member_type = q != 0 ? f_make_qualified_type(symbol->kind_data.field->type, q)
                                  : symbol->kind_data.field->type;
  make_expression_operand(selection, member_type, result);
  result->value_category = vcat_lvalue;
  result->start_position = *position;
  return true;
}

// Whether the token after an operand of unary & ends that operand (no postfix operator
// follows): the designated object's address is taken.
static a_boolean operand_of_address_ends(int flags, a_token_kind next) {
  if (!(flags & SEF_ADDRESS_OPERAND))
    return false;
  switch (next) {
  case tok_dot: case tok_arrow: case tok_lbracket: case tok_lparen: case tok_plus_plus:
  case tok_minus_minus:
    return false;
  default:
    return true;
  }
}

// A non-static data member or member function: what a pointer to member can designate.
static a_boolean names_member_of_object(a_symbol_ptr symbol) {
  if (symbol->kind == sk_field)
    return symbol->kind_data.field != nullptr;
  if (symbol->kind != sk_member_function || symbol->kind_data.routine == nullptr)
    return false;
  a_routine_ptr routine = symbol->kind_data.routine;
  return routine->storage_class != sc_static &&
         f_skip_typerefs(routine->type)->variant.routine.extra_info->class_type != nullptr;
}

// The pointer-to-member constant of a member named by "&C::m" (139 for a bit-field).
static void conv_member_name_to_ptr_to_member(an_operand *operand) {
  a_symbol_ptr symbol = operand->value.symbol;
  a_source_position position = operand->start_position;
  a_reference_record *references = operand->references;
  a_constant pm;
  if (symbol->kind == sk_field) {
    if (symbol->kind_data.field->is_bit_field) {
      error_at_pos(139, &position);
      make_error_operand(operand);
      return;
    }
    a_field_ptr field = symbol->kind_data.field;
    make_ptr_to_data_member_constant(field, &pm);
    // A member of an anonymous union or struct member is a member of the named class.
    a_type_ptr holder = static_cast<a_type_ptr>(symbol->parent);
    std::vector<a_field_ptr> path;
    if (holder != nullptr && is_class_struct_union_type(holder) &&
        f_skip_typerefs(holder) != f_skip_typerefs(static_cast<a_type_ptr>(field->source_corresp.parent)) &&
        find_member_path(holder, symbol->header, &path) && path.size() > 1 && path.back() == field)
      pm.type = make_ptr_to_member_type(field->type, f_skip_typerefs(holder), 0);
  } else {
    a_routine_ptr routine = symbol->kind_data.routine;
    make_ptr_to_member_function_constant(routine, &pm);
    if (curr_expr_stack_entry != nullptr && curr_expr_stack_entry->evaluated) {
      routine->source_corresp.referenced = 1;
      routine->address_taken = 1;
    }
  }
  cpp_entities_declared = true;
  make_constant_operand(&pm, operand);
  operand->references = references;
  operand->start_position = position;
}

// The class whose constructors the symbol names, as its class symbol, or null.
static a_symbol_ptr class_of_constructors(a_symbol_ptr symbol) {
  // A base class's name found in a derived class reaches its constructors through a
  // projection: "B(2)" in a member of D builds a B, it does not construct D's base again.
  if (symbol->kind == sk_projection)
    symbol = resolve_projections(symbol);
  if (symbol != nullptr && symbol->kind == sk_overloaded_function)
    symbol = symbol->kind_data.overload_first;
  if (symbol != nullptr && symbol->kind == sk_projection)
    symbol = resolve_projections(symbol);
  if (symbol == nullptr || symbol->kind != sk_member_function || symbol->kind_data.routine == nullptr ||
      symbol->kind_data.routine->special_kind != 1)
    return nullptr;
  a_type_ptr class_type = f_skip_typerefs(symbol->kind_data.routine->type)->variant.routine.extra_info->class_type;
  return class_type != nullptr ? f_skip_typerefs(class_type)->source_corresp.symbol : nullptr;
}

// C++: an automatic variable of a function named from a scope nested in another function
// (a local class's member) or from a default argument. Crossing a function or class scope
// on the way to the variable is 394: an error that refuses the reference when the context
// is evaluated or strict, else a warning; crossing a parameter scope from a default
// argument is the error. True when refused.
// C99: an inline definition with external linkage refers to no entity with internal linkage.
static void note_c99_block_reference(a_symbol *symbol, const a_source_position *position) {
  if (!c99 || language_mode == lm_cplusplus || routine_scope_index == -1)
    return;
  a_boolean internal = false;
  if (symbol->kind == sk_variable) {
    a_variable_ptr variable = symbol->kind_data.variable;
    internal = variable->storage_class == sc_static && !variable->source_corresp.is_local;
  } else if (symbol->kind == sk_routine) {
    internal = symbol->kind_data.routine->storage_class == sc_static;
  }
  if (internal)
    record_block_declaration_point(nullptr, position);
}

static a_boolean bad_nested_function_variable_ref(a_symbol *symbol, const a_source_position *position) {
  a_boolean in_default = reading_default_argument;
  if (language_mode != lm_cplusplus || (!in_local_class && !in_default) ||
      symbol->kind != sk_variable || symbol->kind_data.variable == nullptr)
    return false;
  a_storage_class storage = symbol->kind_data.variable->storage_class;
  a_boolean static_or_extern =
      storage == sc_unspecified || storage == sc_static || storage == sc_extern;
  a_boolean in_routine = false;
  int target = scope_index_of_symbol(symbol, &in_routine);
  if (target <= 0 || !in_routine)
    return false;
  for (int i = scope_stk_top; i > target; --i) {
    a_scope_kind kind = scope_entry(i)->kind;
    if (in_local_class && !static_or_extern &&
        (kind == ssk_routine || kind == ssk_class || kind == ssk_class_reactivation)) {
      a_boolean evaluated = curr_expr_stack_entry == nullptr || curr_expr_stack_entry->evaluated;
      if (strict || evaluated) {
        error_at_pos(394, position);
        return true;
      }
      warning_at_curr_pos(394);
      return false;
    }
    if (in_default && kind == ssk_function_prototype) {
      error_at_pos(394, position);
      return true;
    }
  }
  return false;
}

// The function templates of an overload set named with explicit arguments ("b.f<1>",
// "f<1>"), curr_token being the "<": one template alone, unscanned; several each given the
// arguments (scanned here up to the ">", *scanned set), in a set of their own where one that
// a using-declaration brought in stays its projection, so the class's own templates hide it.
static a_symbol_ptr templates_of_set_with_explicit_arguments(a_symbol_ptr set, const a_source_position *position,
                                                            a_boolean *scanned, a_boolean *failed) {
  std::vector<a_symbol_ptr> templates;
  for (a_symbol_ptr f = set->kind_data.overload_first; f != nullptr; f = f->next) {
    a_symbol_ptr g = resolve_projections(f);
    if (g != nullptr && g->kind == sk_function_template)
      templates.push_back(f);
  }
  if (templates.empty())
    return set;
  if (templates.size() == 1)
    return resolve_projections(templates[0]);
  *scanned = true;
  a_symbol_ptr written = scan_function_template_arguments(resolve_projections(templates[0]));
  if (written == nullptr) {
    *failed = true;
    return set;
  }
  a_symbol_ptr chosen = make_symbol(sk_overloaded_function, set->header, position);
  chosen->parent = set->parent;
  chosen->flags1 |= set->flags1 & SF1_IS_CLASS_MEMBER;
  for (a_symbol_ptr f : templates) {
    a_symbol_ptr named =
        f == templates[0] ? written : template_with_explicit_arguments_of(written, resolve_projections(f));
    if (f->kind == sk_projection && (f->flags4 & SF4_USING_DECLARATION)) {
      a_symbol_ptr p = make_symbol(sk_projection, named->header, position);
      p->kind_data.projection->projected = named;
      p->flags4 |= SF4_USING_DECLARATION;
      p->flags1 |= f->flags1 & SF1_IS_CLASS_MEMBER;
      p->parent = f->parent;
      p->supplement.flag_byte = f->supplement.flag_byte;
      named = p;
    }
    add_to_overload_set(chosen, named);
  }
  return chosen;
}


void scan_identifier(an_operand *result, int flags) {
  a_locator locator = curr_token_locator;
  a_source_position position = curr_token_pos;
  if (is_error_locator(&locator)) {
    // A qualified name whose qualifier was reported.
    make_error_operand(result);
    result->start_position = position;
    get_token();
    return;
  }
  a_boolean qualified = language_mode == lm_cplusplus && locator_is_qualified(&locator);
  a_symbol_ptr symbol = qualified ? qualified_id_lookup(&locator, 0) : id_lookup(&locator, 0);
  // Inside its members a class's own name, unqualified, is the class, not its constructors:
  // "Vec(a, b)" there builds a Vec.
  if (!qualified && language_mode == lm_cplusplus && symbol != nullptr)
    if (a_symbol_ptr class_symbol = class_of_constructors(symbol))
      symbol = class_symbol;
  if (qualified) {
    if (symbol != nullptr && locator_qualifying_class(&locator) != nullptr) {
      locator.symbol = symbol;
      check_locator_symbol_access(&locator, false);
      if (is_error_locator(&locator))
        symbol = nullptr;
    } else if (symbol != nullptr && symbol->kind == sk_namespace_projection &&
               (symbol->flags2 & SF2_IS_AMBIGUOUS)) {
      // "N::x" with x from two namespaces N's using-directives nominate.
      error_at_pos_with_sym(266, &position, symbol);
      symbol = nullptr;
    } else if (symbol == nullptr) {
      report_no_qualified_member(&locator);
    }
    if (symbol == nullptr) {
      make_error_operand(result);
      result->start_position = position;
      get_token();
      return;
    }
    symbol = resolve_projections(symbol);
  } else if (language_mode == lm_cplusplus && symbol != nullptr && locator.symbol != nullptr &&
             ((locator.symbol->flags1 & SF1_IS_CLASS_MEMBER) || locator.symbol->kind == sk_projection)) {
    // A member found through the class scopes: ambiguous (266) or inaccessible.
    check_locator_symbol_access(&locator, false);
    if (is_error_locator(&locator)) {
      make_error_operand(result);
      result->start_position = position;
      get_token();
      return;
    }
  }
  if (symbol != nullptr && symbol->kind == sk_undefined && !(symbol->flags1 & SF1_NOT_ENTERED)) {
    // Reported where the name was first used.
    make_error_operand(result);
    result->start_position = position;
    get_token();
    return;
  }
  if (symbol == nullptr || symbol->kind == sk_undefined) {
    if (in_constant_context() || !(peek_next_token(nullptr) == tok_lparen)) {
      std::string name(locator.header->name, locator.header->length);
      error_at_pos_with_str(20, &position, name.c_str());
      record_reference_outputs(RFL_REFERENCE | RFL_ERRONEOUS, enter_undefined_name(&locator), &position);
      make_error_operand(result);
      result->start_position = position;
      get_token();
      return;
    }
    if (symbol == nullptr)
      symbol = make_undefined_symbol_for_locator(&locator);
    init_operand(opk_undeclared_identifier, result);
    result->value.symbol = symbol;
    result->type = unknown_type();
    result->start_position = position;
    get_token();
    return;
  }
  if (language_mode == lm_cplusplus && symbol->kind == sk_namespace_projection &&
      (symbol->flags2 & SF2_IS_AMBIGUOUS)) {
    // One name brought in from two namespaces by using-directives or -declarations.
    error_at_pos_with_sym(266, &position, symbol);
    make_error_operand(result);
    result->start_position = position;
    get_token();
    return;
  }
  // A member of a base, or an entity a using-declaration brought into the scope.
  a_symbol_ptr named = symbol;
  if (language_mode == lm_cplusplus &&
      (symbol->kind == sk_projection || symbol->kind == sk_namespace_projection))
    symbol = resolve_projections(symbol);
  a_reference_record *reference = make_reference_record(symbol, &position);
  if (qualified && (flags & SEF_ADDRESS_OPERAND) && locator_qualifying_class(&locator) != nullptr &&
      names_member_of_object(symbol) && operand_of_address_ends(flags, peek_next_token(nullptr))) {
    // "&C::m": the operand of & becomes a pointer to member. A protected member is taken
    // through C, which must be the class of the context or one derived from it.
    check_protected_member_access(named, locator_qualifying_class(&locator), &position);
    init_operand(opk_member_name, result);
    result->value.symbol = symbol;
    result->type = symbol->kind == sk_field ? symbol->kind_data.field->type
                                            : symbol->kind_data.routine->type;
    result->references = reference;
    result->start_position = position;
    result->flags_a |= OPA_QUALIFIED;
    get_token();
    return;
  }
  switch (symbol->kind) {
  case sk_variable:
  case sk_static_data_member:
    if (bad_nested_function_variable_ref(symbol, &position)) {
      reference->recorded = 1;
      make_error_operand(result);
      break;
    }
    // "auto x = x": the type is not known before the initializer has been read.
    if (language_mode == lm_cplusplus && auto_placeholder_in(symbol->kind_data.variable->type) != nullptr) {
      error_at_pos(1586, &position);
      reference->recorded = 1;
      make_error_operand(result);
      break;
    }
    note_c99_block_reference(symbol, &position);
    make_variable_operand(symbol->kind_data.variable, result, reference);
    if (target_family == tf_qk500 && multi_level > 0) {
      // A function of the common module reaches static data only r0-relative: the ep- and
      // gp-relative section attributes (ep_auto to gp_disp23) are the modules' own.
      a_routine_ptr routine = routine_being_compiled();
      long attribute = symbol->kind_data.variable->section_attribute_index;
      if (routine != nullptr && routine->pmodule_number == -1 && attribute >= 4 && attribute <= 13)
        error_at_curr_pos(3071);
    }
    if (target_family == tf_vt) {
      std::string text(locator.header->name, locator.header->length);
      // The token after the name tells whether it is the whole operand of &.
      unsigned long tsn;
      a_boolean address_taken = (flags & SEF_ADDRESS_OPERAND) &&
                                operand_of_address_ends(flags, peek_next_token(&tsn));
      check_endian_address_warning(text.c_str(), symbol->kind_data.variable->type, &position,
                                   result, address_taken);
    }
    break;
  case sk_constant:
    make_constant_operand(symbol->kind_data.constant, result);
    if (symbol->kind_data.constant->kind == ck_address && is_reference_type(symbol->kind_data.constant->type)) {
      // A reference template parameter: the object or function its argument names.
      result->type = type_pointed_to(symbol->kind_data.constant->type);
      result->value.constant.type = make_pointer_type(result->type, 0);
      result->value_category = is_routine_type(result->type) ? vcat_function : vcat_lvalue;
    }
    result->references = reference;
    break;
  case sk_routine:
  case sk_member_function:
    if (expr_context_kind() == eck_integral_constant) {
      error_at_pos(28, &position);
      reference->recorded = 1;
      make_error_operand(result);
      break;
    }
    check_misra_banned_library_function(symbol, &position);
    note_c99_block_reference(symbol, &position);
    make_function_designator_operand(symbol, qualified, &position, reference, result);
    break;
  case sk_type:
  case sk_class_or_struct_tag:
  case sk_union_tag:
  case sk_enum_tag:
    if (language_mode == lm_cplusplus && peek_next_token(nullptr) == tok_lparen &&
        symbol->kind_data.type != nullptr && !names_dependent_member_value(&locator)) {
      get_token();
      scan_functional_cast(symbol->kind_data.type, &position, result);
      return;
    }
    error_at_pos(254, &position);
    make_error_operand(result);
    break;
  case sk_parameter:
    // A parameter named inside its own prototype: only its type may be used.
    if (expr_context_kind() == eck_unevaluated && curr_expr_stack_entry != nullptr &&
        !curr_expr_stack_entry->in_default_argument && symbol->kind_data.parameter != nullptr) {
      a_type_ptr type = symbol->kind_data.parameter->type;
      a_constant null_address;
      make_zero_constant_of_type(make_pointer_type(type, 0), &null_address);
      make_constant_operand(&null_address, result);
      result->type = type;
      result->value_category = vcat_lvalue;
    } else {
      error_at_pos(411, &position);
      reference->recorded = 1;
      make_error_operand(result);
    }
    break;
  case sk_namespace:
    error_at_pos(728, &position);
    make_error_operand(result);
    break;
  case sk_class_template: {
    // Inside its own instance the name stands for that instance: "x()" is a functional cast.
    a_type_ptr own = peek_next_token(nullptr) == tok_lparen ? own_instance_of_template(symbol) : nullptr;
    if (own != nullptr) {
      get_token();
      scan_functional_cast(own, &position, result);
      return;
    }
    // A class template's name without its argument list.
    error_at_pos_with_sym(441, &position, symbol);
    make_error_operand(result);
    break;
  }
  case sk_named_address_space:
    error_at_pos(1344, &position);
    make_error_operand(result);
    break;
  case sk_overloaded_function:
    if (language_mode == lm_cplusplus && peek_next_token(nullptr) == tok_lt) {
      // Explicit template arguments: only the set's function templates are candidates.
      a_symbol_ptr templ = nullptr;
      for (a_symbol_ptr f = symbol->kind_data.overload_first; f != nullptr && templ == nullptr; f = f->next) {
        a_symbol_ptr g = resolve_projections(f);
        if (g != nullptr && g->kind == sk_function_template)
          templ = g;
      }
      if (templ != nullptr) {
        init_operand(opk_undeclared_identifier, result);
        result->type = unknown_type();
        get_token();
        // A class's member templates: each given the arguments, the class's own hiding those
        // a using-declaration brought in.
        a_boolean scanned = false, failed = false;
        a_symbol_ptr named = (symbol->flags1 & SF1_IS_CLASS_MEMBER)
                                 ? templates_of_set_with_explicit_arguments(symbol, &position, &scanned, &failed)
                                 : templ;
        if (scanned && !failed) {
          init_operand(opk_overloaded_function, result);
          result->value.symbol = named;
          result->type = unknown_type();
          result->value_category = vcat_function;
          result->references = reference;
          break;
        }
        result->value.symbol = failed ? nullptr : scan_function_template_arguments(named);
        if (result->value.symbol == nullptr)
          make_error_operand(result);
        break;
      }
    }
    // Resolved by the call, or by the type its address is converted to.
    init_operand(opk_overloaded_function, result);
    result->value.symbol = symbol;
    {
      // The first function's type (through projections) until the call resolves the set.
      a_symbol_ptr first = resolve_projections(symbol->kind_data.overload_first);
      result->type = first != nullptr && first->kind == sk_routine &&
                             first->kind_data.routine != nullptr
                         ? first->kind_data.routine->type
                         : unknown_type();
    }
    result->value_category = vcat_function;
    result->references = reference;
    break;
  case sk_field:
    if (language_mode == lm_cplusplus && make_anonymous_union_member_operand(symbol, &position, result)) {
      result->references = reference;
      break;
    }
    if (language_mode == lm_cplusplus &&
        make_this_member_operand(symbol, qualified ? locator_qualifying_class(&locator) : nullptr,
                                 &position, result)) {
      result->references = reference;
      break;
    }
    error_at_pos(245, &position);
    reference->recorded = 1;
    make_error_operand(result);
    break;
  case sk_function_template:
    // Resolved by the call against its arguments; explicit arguments may come first.
    init_operand(opk_undeclared_identifier, result);
    result->value.symbol = symbol;
    result->type = unknown_type();
    if (peek_next_token(nullptr) == tok_lt) {
      get_token();
      result->value.symbol = scan_function_template_arguments(symbol);
      if (result->value.symbol == nullptr)
        make_error_operand(result);
    }
    break;
  default:
    if (language_mode == lm_cplusplus)
      cplusplus_only("scan_identifier");
    internal_error("scan_identifier: bad symbol kind");
  }
  result->start_position = position;
  result->flags_a |= OPA_BARE_IDENTIFIER;
  if (qualified) {
    result->flags_a |= OPA_QUALIFIED;
    if (result->kind == opk_overloaded_function || result->value_category == vcat_function)
      result->naming_class = locator_qualifying_class(&locator);
  }
  result->flags_b |= OPB_PLAIN_DESIGNATOR | OPB_NOT_COMPOSITE;
  get_token();
}

// ---------------------------------------------------------------------------
// Increments and decrements.

static an_expr_operator_kind incr_decr_operator(a_type_ptr type, a_boolean prefix,
                                                a_boolean increment) {
  int offset = (prefix ? 2 : 0) + (increment ? 0 : 1);
  switch (f_skip_typerefs(type)->kind) {
  case tk_integer:
    return an_expr_operator_kind(eok_post_incr + offset);
  case tk_fixed_point:
    return an_expr_operator_kind(eok_fixed_post_incr + offset);
  case tk_float:
    return an_expr_operator_kind(eok_fpost_incr + offset);
  case tk_pointer:
    return an_expr_operator_kind(eok_ppost_incr + offset);
  default:
    internal_error("incr_decr_operator: bad operand type");
  }
}

static a_boolean overloaded_unary_operator(a_token_kind token, an_operand *operand,
                                           const a_source_position *position,
                                           an_operand *result);

static void finish_incr_decr(an_operand *operand, a_boolean prefix, a_boolean increment,
                             const a_source_position *position, an_operand *result) {
  if (in_constant_context()) {
    if (operand->kind != opk_error)
      error_at_pos(57, position);
    make_error_operand(result);
    return;
  }
  do_operand_conversions(operand, DOC_NO_ARRAY_TO_POINTER | DOC_NO_LVALUE_TO_RVALUE);
  if (operand->kind != opk_error && language_mode == lm_cplusplus) {
    check_enum_modified_in_place(operand, position);
    if (is_bool_type(operand->type)) {
      if (!increment) {
        error_at_pos(709, position);
        make_error_operand(result);
        return;
      }
      warning_at_pos(708, position);
    }
  }
  if (operand->kind == opk_error || !check_modifiable_lvalue(operand)) {
    make_error_operand(result);
    return;
  }
  if (is_pointer_type(operand->type)) {
    if (!is_complete_object_type(type_pointed_to(operand->type))) {
      error_operand_with_message(852, operand);
      make_error_operand(result);
      return;
    }
  } else if (is_complex_or_imaginary_type(operand->type)) {
    error_operand_with_message(1044, operand);
    make_error_operand(result);
    return;
  } else if (!check_arithmetic_or_pointer_operand(operand)) {
    make_error_operand(result);
    return;
  }
  if (gkp_operator_refused(increment ? tok_plus_plus : tok_minus_minus, operand, nullptr,
                           position)) {
    make_error_operand(result);
    return;
  }
  modifying_lvalue(operand, true);
  if (misra2012_checking)
    misra2012_incr_decr_count++;
  a_type_ptr type = rvalue_type(operand->type);
  an_expr_operator_kind op = incr_decr_operator(type, prefix, increment);
  // A fract type cannot hold the 1 added or taken away.
  if (is_fixed_point_type(type) && (fixed_point_kind_of_type(type) & fpk_fract))
    warning_at_pos(1302, position);
  an_expr_node_ptr object_address = prefix ? reusable_lvalue_address(operand) : nullptr;
  an_expr_node_ptr node = lvalue_node(operand);
  node->next = nullptr;
  a_boolean address_once = prefix && object_address == nullptr && lvalue_address_once(operand, node);
  make_expression_operand(make_operation_node(op, type, node), type, result);
  designate_assigned_object(result, operand->type, object_address, address_once);
  result->references = operand->references;
  result->last_operator = op;
  result->flags_b |= OPB_NOT_COMPOSITE | OPB_HAS_EFFECT;
  result->start_position = prefix ? *position : operand->start_position;
  if (prefix)
    result->precedence_level = prec_prefix;
}

// ++ and -- of a property: the value read, plus or minus one, written back.
static void property_incr_decr(an_operand *operand, a_boolean increment,
                               const a_source_position *position, an_operand *result) {
  a_property_update update;
  if (!begin_property_update(operand, &update)) {
    make_error_operand(result);
    return;
  }
  an_operand changed;
  changed.flags_c = 0;
  if (language_mode == lm_cplusplus && is_class_struct_union_type(operand->type) &&
      overloaded_unary_operator(increment ? tok_plus_plus : tok_minus_minus, operand, position,
                                &changed)) {
  } else {
    finish_incr_decr(operand, true, increment, position, &changed);
  }
  finish_property_update(&update, &changed, result);
}

void scan_prefix_incr_decr(an_operand *result) {
  a_boolean increment = curr_token == tok_plus_plus;
  a_source_position position = curr_token_pos;
  get_token();
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, prec_prefix, SEF_KEEP_PROPERTY);
  if (operand.kind == opk_property) {
    property_incr_decr(&operand, increment, &position, result);
    result->start_position = position;
    return;
  }
  if (overloaded_unary_operator(increment ? tok_plus_plus : tok_minus_minus, &operand, &position,
                                result))
    return;
  finish_incr_decr(&operand, true, increment, &position, result);
}

void scan_postfix_incr_decr(an_operand *operand, an_operand *result) {
  a_boolean increment = curr_token == tok_plus_plus;
  a_source_position position = curr_token_pos;
  get_token();
  if (operand->kind == opk_property) {
    a_source_position start = operand->start_position;
    property_incr_decr(operand, increment, &position, result);
    result->start_position = start;
    return;
  }
  if (language_mode == lm_cplusplus && operand->kind != opk_error &&
      (is_class_struct_union_type(operand->type) || is_enum_type(operand->type))) {
    // The postfix form is the binary operator with an int 0 second operand.
    an_operand zero;
    make_int_constant_operand(0, &zero);
    zero.start_position = position;
    a_source_position start = operand->start_position;
    if (check_for_operator_overloading(increment ? 36 : 37, operand, &zero, &position, result)) {
      result->start_position = start;
      return;
    }
  }
  finish_incr_decr(operand, false, increment, &position, result);
}

// ---------------------------------------------------------------------------
// Unary &, * and the arithmetic prefix operators.

// C++: a unary operator with a class or enumeration operand goes to overload resolution
// first; true when that built the result (a call or an error operand).
static a_boolean overloaded_unary_operator(a_token_kind token, an_operand *operand,
                                           const a_source_position *position,
                                           an_operand *result) {
  if (language_mode != lm_cplusplus || operand->kind == opk_error ||
      !check_for_operator_overloading(operator_kind_of_token(token), operand, nullptr, position,
                                      result))
    return false;
  result->start_position = *position;
  return true;
}

// "&B::B", "&B::~B": a constructor or destructor has no address (the first function of
// a set decides).
static a_boolean names_constructor_or_destructor(const an_operand *operand) {
  a_symbol_ptr symbol = operand->value.symbol;
  if (symbol != nullptr && symbol->kind == sk_projection && symbol->kind_data.projection != nullptr)
    symbol = symbol->kind_data.projection->projected;
  if (symbol != nullptr && symbol->kind == sk_overloaded_function)
    symbol = symbol->kind_data.overload_first;
  if (symbol != nullptr && symbol->kind == sk_projection && symbol->kind_data.projection != nullptr)
    symbol = symbol->kind_data.projection->projected;
  if (symbol == nullptr || symbol->kind != sk_member_function)
    return false;
  a_routine_ptr routine = symbol->kind_data.routine;
  return routine != nullptr && (routine->special_kind == 1 || routine->special_kind == 2);
}

// SVR4 "&...": the address of a variadic routine's variable arguments, as va_start finds it
// for a list of its own: (va_start(list, last), (void *)list).
static void scan_address_of_ellipsis(const a_source_position *position, a_boolean refused,
                                     an_operand *result) {
  a_routine_ptr routine = nullptr;
  an_il_scope_ptr body = nullptr;
  for (int i = scope_stk_top; i >= 0 && routine == nullptr; --i)
    if (scope_entry(i)->assoc_routine != nullptr) {
      routine = scope_entry(i)->assoc_routine;
      body = scope_entry(i)->il_scope;
    }
  a_routine_type_supplement_ptr info =
      routine != nullptr ? f_skip_typerefs(routine->type)->variant.routine.extra_info : nullptr;
  if (info == nullptr || !info->has_ellipsis) {
    if (!refused)
      error_at_pos(670, position);
    make_error_operand(result);
    result->start_position = *position;
    return;
  }
  if (strict)
    diag_at_pos(static_cast<a_diag_severity>(strict_severity), 669, position);
  if (refused || (strict && strict_severity >= es_error)) {
    make_error_operand(result);
    result->start_position = *position;
    return;
  }
  a_variable_ptr last = nullptr;
  for (a_variable_ptr p = body != nullptr ? body->parameters : nullptr; p != nullptr; p = p->next)
    last = p;
  a_type_ptr va_list = get_va_list_type(false);
  a_variable_ptr list = make_temporary_variable(va_list, false);
  an_expr_node_ptr target = dereference_address_expr(make_variable_address_node(list));
  target->type = va_list;
  if (last != nullptr) {
    mark_variable_address_taken(last);
    target->next = make_variable_address_node(last);
  } else {
    target->next = make_integer_constant_node(0, ik_int);
  }
  an_expr_node_ptr start = make_operation_node(eok_va_start, void_type(), target);
  a_type_ptr void_pointer = make_pointer_type(void_type(), 0);
  an_expr_node_ptr address = make_cast_node(make_variable_node(list), void_pointer);
  make_expression_operand(make_comma_node(start, address), void_pointer, result);
  result->start_position = *position;
  result->flags_b |= OPB_NOT_COMPOSITE;
  mark_operand_used(OPU_USED, result);
}

void scan_address_operator(an_operand *result, int flags) {
  (void)flags;
  a_source_position position = curr_token_pos;
  an_expr_context_kind kind = expr_context_kind();
  a_boolean refused = false;
  if (kind == eck_preprocessing) {
    error_at_pos(58, &position);
    refused = true;
  } else if (kind == eck_integral_constant) {
    error_at_pos(60, &position);
    refused = true;
  }
  get_token();
  if (svr4 && curr_token == tok_ellipsis) {
    get_token();
    scan_address_of_ellipsis(&position, refused, result);
    return;
  }
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, prec_prefix, SEF_ADDRESS_OPERAND | SEF_ADDRESS_OPERAND_2);
  if (refused) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  *result = operand;
  if (result->kind == opk_error) {
    result->start_position = position;
    return;
  }
  // C++: an operator& function of a class operand; the built-in & when none fits.
  if (operand.kind != opk_member_name && operand.kind != opk_overloaded_function &&
      is_class_struct_union_type(operand.type) &&
      overloaded_unary_operator(tok_and, &operand, &position, result))
    return;
  *result = operand;
  if ((result->kind == opk_member_name || result->kind == opk_overloaded_function) &&
      names_constructor_or_destructor(result)) {
    error_operand_with_message(424, result);
  } else if (result->kind == opk_member_name) {
    conv_member_name_to_ptr_to_member(result);
  } else if (result->kind == opk_overloaded_function) {
    // The target type chooses the function whose address is taken.
    result->flags_a |= OPA_ADDRESS_OF_OPERAND;
  } else if (result->value_category == vcat_lvalue) {
    take_address_of_lvalue(result);
  } else if (result->value_category == vcat_function) {
    conv_function_designator_to_ptr_to_function(result);
  } else {
    error_operand_with_message(158, result);
  }
  result->flags_a &= ~OPA_BARE_IDENTIFIER;
  result->flags_b &= ~OPB_PLAIN_DESIGNATOR;
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->last_operator = eok_address_marker;
  result->underlying_int_kind = ik_none;
  result->precedence_level = prec_prefix;
  result->start_position = position;
}

void scan_indirection_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  a_boolean refused = operator_not_allowed_in_constant(&position);
  get_token();
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, prec_prefix, 0);
  if (refused) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  if (overloaded_unary_operator(tok_star, &operand, &position, result))
    return;
  do_operand_default_conversions(&operand);
  if (check_pointer_operand(&operand, 75))
    dereference_operand(&operand);
  *result = operand;
  result->flags_a &= ~OPA_BARE_IDENTIFIER;
  result->flags_b &= ~OPB_PLAIN_DESIGNATOR;
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->precedence_level = prec_prefix;
  result->start_position = position;
}

void scan_arith_prefix_operator(an_operand *result, int flags) {
  (void)flags;
  a_token_kind token = curr_token;
  a_source_position position = curr_token_pos;
  get_token();
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, prec_prefix, 0);
  if (overloaded_unary_operator(token, &operand, &position, result))
    return;
  do_operand_default_conversions(&operand);
  a_reference_record *references = operand.references;
  an_expr_operator_kind misra_op = token == tok_exclam  ? eok_not
                                   : token == tok_tilde ? eok_complement
                                   : token == tok_minus && is_integral_type(operand.type)
                                       ? eok_negate
                                   : token == tok_plus ? eok_unary_plus
                                                       : eok_none;
  if (misra_op != eok_none)
    check_essential_operand(misra_op, &operand, false);
  if (misra2004_checking && operand.kind != opk_error) {
    misra2004_check_incr_decr_operand(&operand);
    if (token == tok_minus && is_integral_type(operand.type)) {
      an_integer_kind kind = operand.underlying_int_kind != ik_none
                                 ? operand.underlying_int_kind
                                 : f_skip_typerefs(operand.type)->variant.integer.int_kind;
      if (!int_kind_is_signed[kind])
        report_misra2004_rule_at_pos(12, 9, &operand.start_position);
    } else if (token == tok_tilde && is_integral_type(operand.type)) {
      misra2004_check_signed_bitwise_operand(&operand);
    }
    misra2004_check_boolean_operand(&operand, token == tok_exclam);
  }
  an_operand misra_operand = operand;
  if (token == tok_exclam) {
    if (!check_scalar_operand(&operand)) {
      make_error_operand(result);
    } else if (operand.kind == opk_constant) {
      make_unary_operation_operand(eok_not, &operand, truth_value_result_type(), result, &position);
    } else {
      an_expr_node_ptr test = make_truth_value_test(make_node_from_operand(&operand));
      test->next = nullptr;
      a_type_ptr type = truth_value_result_type();
      make_expression_operand(make_operation_node(eok_not, type, test), type, result);
      if (in_constant_context() && value_needed()) {
        error_at_pos(28, &position);
        change_to_error_operand(result);
      }
    }
    result->flags_c |= OPC_ESSENTIALLY_BOOLEAN;
  } else if (token == tok_tilde) {
    if (!check_integral_operand(&operand)) {
      make_error_operand(result);
    } else {
      promote_integral_operand(&operand);
      make_unary_operation_operand(eok_complement, &operand, operand.type, result, &position);
    }
  } else if (token == tok_plus && language_mode == lm_cplusplus && is_pointer_type(operand.type)) {
    // C++: unary plus of a pointer gives its value.
    make_unary_operation_operand(eok_unary_plus, &operand, operand.type, result, &position);
  } else {
    if (!check_arithmetic_operand(&operand) ||
        (token == tok_minus && gkp_operator_refused(token, &operand, nullptr, &position))) {
      make_error_operand(result);
    } else {
      if (is_fp16_type(operand.type))
        cast_operand(float_type(fk_float), &operand, true);
      // An enumeration (not integral in C++) is promoted as an integer is.
      if (f_skip_typerefs(operand.type)->kind == tk_integer)
        promote_integral_operand(&operand);
      a_type_ptr type = operand.type;
      an_expr_operator_kind op = eok_unary_plus;
      if (token == tok_minus) {
        switch (f_skip_typerefs(type)->kind) {
        case tk_fixed_point:
          op = eok_fixed_negate;
          if (fixed_point_kind_of_type(type) & fpk_unsigned)
            warning_at_pos(1361, &position);
          break;
        case tk_float:
        case tk_imaginary: op = eok_fnegate; break;
        case tk_complex: op = eok_cnegate; break;
        default: op = eok_negate; break;
        }
      }
      make_unary_operation_operand(op, &operand, type, result, &position);
    }
  }
  result->references = references;
  if (misra_op != eok_none)
    essential_type_of_unary_result(misra_op, &misra_operand, result);
  result->flags_a &= ~OPA_BARE_IDENTIFIER;
  result->flags_b &= ~OPB_PLAIN_DESIGNATOR;
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->precedence_level = prec_prefix;
  result->start_position = position;
  current_diag_position = position;
}

// ---------------------------------------------------------------------------
// Subscripts, calls and member selection.

static void build_subscript(an_operand *left, an_operand *right, an_operand *result,
                            const a_source_position *position) {
  do_operand_default_conversions(left);
  do_operand_default_conversions(right);
  if (is_integral_type(left->type) && is_pointer_type(right->type)) {
    an_operand swap = *left;
    *left = *right;
    *right = swap;
  }
  a_boolean ok = check_pointer_to_object_operand(left, 142);
  ok = check_integral_operand(right) && ok;
  if (!ok) {
    make_error_operand(result);
    return;
  }
  promote_integral_operand(right);
  a_type_ptr pointer = left->type;
  a_source_position start = left->start_position;
  make_binary_operation_operand(eok_subscript_add, left, right, pointer, result, position);
  if (result->kind != opk_error) {
    result->type = pointer;
    dereference_operand(result);
  }
  result->start_position = start;
  result->flags_b |= OPB_NOT_COMPOSITE;
}

void scan_subscript_operator(an_operand *left, an_operand *result) {
  a_source_position position = curr_token_pos;
  // A failed left operand has had its message.
  a_boolean refused =
      left->kind == opk_error ? true : operator_not_allowed_in_constant(&position);
  get_token();
  an_operand index;
  index.flags_c = 0;
  scan_expr_full(&index, nullptr, 0, 0);
  expect_token(tok_rbracket, 17);
  // An index of a property is an argument of its get or put call.
  if (left->kind == opk_property) {
    if (refused || index.kind == opk_error) {
      change_to_error_operand(left);
      change_to_error_operand(&index);
    } else {
      append_property_subscript(left, &index);
    }
    *result = *left;
    return;
  }
  if (refused) {
    make_error_operand(result);
    result->start_position = left->start_position;
    return;
  }
  if (language_mode == lm_cplusplus && index.kind != opk_error) {
    a_source_position start = left->start_position;
    if (check_for_operator_overloading(42, left, &index, &position, result)) {
      result->start_position = start;
      return;
    }
  }
  build_subscript(left, &index, result, &position);
}

static a_boolean field_has_name(a_field_ptr f, a_symbol_header *name) {
  const char *field_name = f->source_corresp.name;
  return field_name != nullptr && std::strlen(field_name) == name->length &&
         std::strncmp(field_name, name->name, name->length) == 0;
}

// The member of the name and the anonymous struct and union members that lead to it,
// outermost first, appended to the path; false when the struct has no such member.
static a_boolean find_member_path(a_type_ptr struct_type, a_symbol_header *name,
                                  std::vector<a_field_ptr> *path) {
  if (const std::vector<a_field_ptr> *indexed = indexed_field_path(struct_type, name)) {
    path->insert(path->end(), indexed->begin(), indexed->end());
    return !indexed->empty();
  }
  for (a_field_ptr f = f_skip_typerefs(struct_type)->variant.class_struct_union.field_list;
       f != nullptr; f = f->next) {
    if (field_has_name(f, name)) {
      path->push_back(f);
      return true;
    }
    if ((f->is_anonymous_member || f->source_corresp.name == nullptr) &&
        is_class_struct_union_type(f->type)) {
      path->push_back(f);
      if (find_member_path(f->type, name, path))
        return true;
      path->pop_back();
    }
  }
  return false;
}

// The field the selection names, or the first anonymous member that holds it.
static a_field_ptr find_field(a_type_ptr struct_type, a_symbol_header *name) {
  std::vector<a_field_ptr> path;
  return find_member_path(struct_type, name, &path) ? path.front() : nullptr;
}

// C++: a member function selected from an object is bound to it until the call resolves
// the function (true); false for a data member.
static a_boolean select_member_function(an_operand *left, a_type_ptr class_type,
                                        a_symbol_header *name, const a_source_position *position,
                                        a_boolean qualified, an_operand *result) {
  a_locator locator = empty_locator;
  locator.header = name;
  locator.position = *position;
  a_symbol_ptr found = class_member_id_lookup(&locator, f_skip_typerefs(class_type), 0);
  a_symbol_ptr member = candidate_function_symbol(found);
  if (member == nullptr ||
      (member->kind != sk_member_function && member->kind != sk_overloaded_function &&
       member->kind != sk_routine && member->kind != sk_function_template))
    return false;
  if (found->flags2 & SF2_IS_AMBIGUOUS) {
    // Functions of one name in two bases, or one function in two base subobjects.
    error_at_pos_with_sym(266, position, found);
    make_error_operand(result);
    result->start_position = left->start_position;
    return true;
  }
  // A single function is checked here; one of an overload set once the call chose it.
  a_boolean single = member->kind == sk_member_function || member->kind == sk_routine ||
                     member->kind == sk_function_template;
  if (single && !member_is_accessible(found, class_type))
    report_access_error_now(found, position);
  else if (single)
    check_protected_member_access(found, class_type, position);
  if (member->kind == sk_overloaded_function && curr_token == tok_lt) {
    // Explicit template arguments: only the set's member templates are candidates.
    a_boolean scanned = false, failed = false;
    member = templates_of_set_with_explicit_arguments(member, position, &scanned, &failed);
    if (failed) {
      make_error_operand(result);
      result->start_position = left->start_position;
      return true;
    }
    if (scanned)
      get_token(); // ">"
  }
  if (member->kind == sk_function_template && curr_token == tok_lt) {
    // A member template named with explicit arguments.
    member = scan_function_template_arguments(member);
    if (member == nullptr) {
      make_error_operand(result);
      result->start_position = left->start_position;
      return true;
    }
    get_token(); // ">"
  }
  an_operand *object = static_cast<an_operand *>(alloc_general(sizeof(an_operand)));
  *object = *left;
  a_source_position start = left->start_position;
  init_operand(opk_overloaded_function, result);
  result->value.symbol = member;
  result->type = member->kind == sk_overloaded_function || member->kind == sk_function_template
                     ? unknown_type()
                     : member->kind_data.routine->type;
  result->value_category = vcat_function;
  result->flags_a |= OPA_BOUND_FUNCTION;
  if (qualified)
    result->flags_a |= OPA_QUALIFIED; // "p->B::f()" calls B::f, not the final overrider
  result->bound_function_object = object;
  result->start_position = start;
  result->references = left->references;
  return true;
}

// An lvalue object of a class type seen as its base class subobject of class `base`, with
// the object's qualifiers.
static void view_object_as_base(an_operand *left, a_type_ptr *struct_type, a_type_ptr base) {
  an_expr_node_ptr address = left->kind == opk_constant
                                 ? make_node_for_constant(&left->value.constant)
                                 : left->value.expr;
  address->type = make_pointer_type(*struct_type, 0);
  a_type_qualifier_set q = get_type_qualifiers(*struct_type, false);
  a_type_ptr base_type = q != 0 ? f_make_qualified_type(base, q) : base;
  an_expr_node_ptr cast =
      make_operation_node(eok_base_class_cast, make_pointer_type(base_type, 0), address);
  a_reference_record *references = left->references;
  a_source_position start = left->start_position;
  make_expression_operand(cast, base_type, left);
  left->value_category = vcat_lvalue;
  left->references = references;
  left->start_position = start;
  *struct_type = base_type;
}

// The object of "x.B::m" as its base class B: 1252 when B is neither its class nor a base
// of it, 286 when B is an ambiguous base.
static a_boolean select_through_qualifier(an_operand *left, a_type_ptr *struct_type,
                                          a_type_ptr qualifier, const a_source_position *position) {
  a_type_ptr object_class = f_skip_typerefs(*struct_type);
  if (qualifier == object_class)
    return true;
  a_base_class_ptr base = is_class_struct_union_type(object_class) &&
                                  is_class_struct_union_type(qualifier)
                              ? find_base_class_of(object_class, qualifier)
                              : nullptr;
  if (base == nullptr) {
    error_at_pos_with_type(1252, position, *struct_type);
    return false;
  }
  if (base->duplicate_indirect) {
    error_at_pos_with_type(286, position, qualifier);
    return false;
  }
  if (left->value_category == vcat_lvalue)
    view_object_as_base(left, struct_type, qualifier);
  return true;
}

// ---------------------------------------------------------------------------
// Legacy bit selection.

a_boolean is_legacy_bit_selection_base(const an_operand *operand) {
  if (!legacy_syntax_a || operand->kind != opk_constant || operand->value_category != vcat_lvalue ||
      !is_integral_type(operand->type))
    return false;
  const a_constant &c = operand->value.constant;
  if (c.kind == ck_integer && c.type != nullptr && is_pointer_type(c.type) &&
      f_skip_typerefs(c.type)->size == 2) {
    // An object at a fixed address of the short-address areas.
    unsigned long address = c.variant.integer_value.part[3];
    return address <= 0x07ff || address >= 0xff00;
  }
  if (c.kind != ck_address || c.variant.address.kind != abk_variable)
    return false;
  a_variable_ptr variable = c.variant.address.entity.variable;
  a_type_ptr type = f_skip_typerefs(operand->type);
  // The short-address area is the bit-addressable one: "__saddr" (modifier bit 25) or
  // "#pragma saddr".
  return variable != nullptr &&
         (variable->is_saddr || variable->pragma_kind == 135 || (variable->decl_modifiers & (1UL << 25))) &&
         type->size <= 4 && !is_bool_type(type);
}

void make_bit_selection(int bit, an_operand *operand) {
  a_type_ptr object_type = operand->type;
  a_targ_size_t size = f_skip_typerefs(object_type)->size;
  a_type_ptr selected = integer_type(size == 2 ? ik_int : size == 4 ? ik_long : ik_signed_char);
  a_type_qualifier_set qualifiers = get_type_qualifiers(object_type, false);
  if (qualifiers != 0)
    selected = f_make_qualified_type(selected, qualifiers);
  a_source_position start = operand->start_position;
  a_reference_record *references = operand->references;
  an_expr_node_ptr address = make_node_from_operand(operand);
  if (!is_pointer_type(address->type))
    address->type = make_pointer_type(object_type, 0);
  address->next = nullptr;
  an_expr_node_ptr cast = make_operation_node(eok_lvalue_cast, make_pointer_type(selected, 0), address);
  cast->variant.operation.flags |= EOF_FLAG1;
  cast->bit_number = static_cast<a_byte>(bit);
  init_operand(opk_expression, operand);
  operand->value.expr = cast;
  operand->type = selected;
  operand->value_category = vcat_lvalue;
  operand->references = references;
  operand->start_position = start;
}

// "P0.3": the floating-constant token ".3" names the bit; a bit beyond the object, or a token
// not written as a point and one or two digits, is no field name.
void scan_bit_selection(an_operand *left, an_operand *result) {
  a_source_position position = curr_token_pos;
  int bit = (curr_token_constant.flags4 & CF4_POSSIBLE_BIT_NUMBER)
                ? curr_token_constant.flags4 & CF4_BIT_NUMBER_MASK
                : -1;
  get_token();
  *result = *left;
  if (bit < 0 || static_cast<a_targ_size_t>(bit) >= f_skip_typerefs(left->type)->size * targ_char_bit) {
    error_at_pos(134, &position);
    change_to_error_operand(result);
    result->start_position = left->start_position;
    return;
  }
  make_bit_selection(bit, result);
  mark_operand_used(OPU_USED, result);
}

// K&R and SVR4 C: a member name the object's struct lacks names the field of that name in
// any struct, when all such fields agree in offset and bit offset. Null after 1576 or 1577.
static a_field_ptr find_unique_field_by_name(a_symbol_header *name,
                                             const a_source_position *position) {
  a_symbol *first = nullptr;
  for (a_symbol *list : {name->symbols, name->inactive_symbols})
    for (a_symbol *s = list; s != nullptr; s = s->next) {
      if (s->kind != sk_field || s->kind_data.field == nullptr)
        continue;
      if (first == nullptr) {
        first = s;
        continue;
      }
      a_field_ptr a = first->kind_data.field, b = s->kind_data.field;
      if (a->offset != b->offset || a->bit_offset != b->bit_offset) {
        error_at_pos_with_syms(1576, position, first, s);
        return nullptr;
      }
    }
  if (first == nullptr) {
    std::string text(name->name, name->length);
    error_at_pos_with_str(1577, position, text.c_str());
    return nullptr;
  }
  return first->kind_data.field;
}

// The object seen as the struct that holds `field`: 234 through a pointer, 233 for an
// object, whose address is taken. False when that address cannot be taken.
static a_boolean view_object_as_field_struct(an_operand *left, a_boolean arrow, a_field_ptr field,
                                             const a_source_position *position) {
  a_type_ptr holder = field->owner_type != nullptr ? field->owner_type
                                                    : static_cast<a_type_ptr>(field->source_corresp.parent);
  if (holder == nullptr)
    return false;
  if (arrow) {
    warning_at_pos(234, position);
    do_operand_default_conversions(left);
  } else {
    warning_at_pos(233, position);
    take_address_of_lvalue(left);
  }
  if (left->kind == opk_error)
    return false;
  cast_operand(make_pointer_type(holder, 0), left, true);
  return left->kind != opk_error;
}

void scan_field_selection_operator(an_operand *left, an_operand *result, int flags) {
  a_boolean arrow = curr_token == tok_arrow;
  if (!arrow && target_family == tf_gkp && left->kind != opk_error && is_vector_type(left->type)) {
    scan_vector_element_selection(left, result, flags);
    return;
  }
  a_source_position position = curr_token_pos;
  a_boolean refused = false;
  an_expr_context_kind kind = expr_context_kind();
  if (kind == eck_preprocessing) {
    error_at_pos(58, &position);
    refused = true;
  }
  get_token();
  if (curr_token == kw_template && language_mode == lm_cplusplus)
    get_token(); // "x.template f<int>()"
  // An erroneous member name still reads the object ("p->N::~S()"): no 550 for "p" follows.
  auto object_read = [&]() {
    if (!refused && left->kind != opk_error)
      note_variable_reference_flags(left, RFL_READ);
  };
  // "c.B::x": the member as the class B (the object's class or a base of it) has it.
  a_type_ptr qualifier_class = nullptr;
  // The object's class, where it is known before the name: "p" a pointer to a class.
  a_type_ptr object_class = nullptr;
  if (language_mode == lm_cplusplus && !refused && left->kind != opk_error && left->type != nullptr) {
    object_class = f_skip_typerefs(left->type);
    if (arrow)
      object_class = is_pointer_type(object_class) ? f_skip_typerefs(type_pointed_to(object_class)) : nullptr;
    if (object_class != nullptr && !is_class_struct_union_type(object_class))
      object_class = nullptr;
  }
  // "p->I::~I()" with a type I that is no class: the qualifier names the type the
  // destructor name names again.
  if (language_mode == lm_cplusplus && !refused && curr_token == tok_identifier) {
    a_token_kind second = tok_error;
    if (peek_next_two_tokens(tok_colon_colon, &second) == tok_colon_colon && second == tok_tilde) {
      a_locator named = curr_token_locator;
      named.symbol = nullptr;
      a_symbol *type_symbol = id_lookup(&named, LUF_SCOPE_WALK);
      if (type_symbol != nullptr && type_symbol->kind == sk_type && type_symbol->kind_data.type != nullptr &&
          !is_class_struct_union_type(type_symbol->kind_data.type)) {
        get_token();
        get_token();
      }
    }
  }
  if (language_mode == lm_cplusplus && !refused && member_qualified_name_follows(object_class)) {
    if (!coalesce_member_qualified_name(object_class)) {
      // The erroneous name that stands for the whole one.
      if (curr_token == tok_identifier)
        get_token();
      object_read();
      make_error_operand(result);
      result->start_position = left->start_position;
      return;
    }
    qualifier_class = locator_qualifying_class(&curr_token_locator);
    // "p->N::x" with a namespace N: a namespace is never a base of the object's class.
    if (qualifier_class == nullptr && object_class != nullptr &&
        locator_qualifying_namespace(&curr_token_locator) != nullptr) {
      a_source_position position = curr_token_pos;
      error_at_pos_with_type(1252, &position, object_class);
      get_token();
      object_read();
      make_error_operand(result);
      result->start_position = left->start_position;
      return;
    }
  }
  // "a.operator<(b)", "p->operator int()": the operator function's name as one identifier.
  if (language_mode == lm_cplusplus && !refused && curr_token == kw_operator &&
      !coalesce_operator_name()) {
    object_read();
    make_error_operand(result);
    result->start_position = left->start_position;
    return;
  }
  // "p->~T()": the destructor's name; T is looked up as a type.
  a_type_ptr destructor_type = nullptr;
  a_boolean destructor_name_failed = false;
  if (language_mode == lm_cplusplus && !refused && curr_token == tok_tilde &&
      peek_next_token(nullptr) == tok_identifier) {
    a_source_position tilde = curr_token_pos;
    get_token();
    a_locator named = curr_token_locator;
    named.symbol = nullptr;
    a_symbol *type_symbol = id_lookup(&named, LUF_SCOPE_WALK);
    if (type_symbol != nullptr && type_symbol->kind == sk_projection)
      type_symbol = resolve_projections(type_symbol);
    // A name the scopes around do not have is looked up in the object's class too: a member
    // typedef ("p->~foo()" with "typedef X foo" in X).
    if (type_symbol == nullptr && object_class != nullptr) {
      a_locator member = curr_token_locator;
      member.symbol = nullptr;
      a_symbol *in_class = class_member_id_lookup(&member, object_class, 0);
      if (in_class != nullptr && in_class->kind == sk_projection)
        in_class = resolve_projections(in_class);
      if (in_class != nullptr && in_class->kind == sk_type)
        type_symbol = in_class;
    }
    // In its class's scope the class's name finds the constructors: the class is meant.
    if (type_symbol != nullptr &&
        (type_symbol->kind == sk_overloaded_function || type_symbol->kind == sk_member_function)) {
      for (a_type_ptr c = innermost_class_type(); c != nullptr && destructor_type == nullptr;
           c = c->source_corresp.is_class_member ? static_cast<a_type_ptr>(c->source_corresp.parent) : nullptr)
        if (c->source_corresp.name != nullptr && std::strcmp(c->source_corresp.name, named.header->name) == 0)
          destructor_type = c;
    }
    // "a.~A()" for an object of an instance of class template A: the instance's own name.
    if (type_symbol != nullptr && type_symbol->kind == sk_class_template && object_class != nullptr &&
        class_instance_template(object_class) == type_symbol)
      destructor_type = object_class;
    if (type_symbol != nullptr &&
        (type_symbol->kind == sk_type || type_symbol->kind == sk_class_or_struct_tag ||
         type_symbol->kind == sk_union_tag) &&
        type_symbol->kind_data.type != nullptr) {
      destructor_type = type_symbol->kind_data.type;
    } else if (destructor_type == nullptr && qualifier_class == nullptr) {
      error_at_curr_pos_with_str(624, curr_token_locator.header->name);
      destructor_name_failed = true;
    }
    make_current_token_destructor_name(&tilde);
  }
  if (curr_token != tok_identifier) {
    // In an #if line the name has become a constant; the operator is reported already.
    if (refused && curr_token == tok_int_constant)
      get_token();
    else
      error_at_curr_pos(134);
    object_read();
    make_error_operand(result);
    result->start_position = left->start_position;
    return;
  }
  a_symbol_header *name = curr_token_locator.header;
  a_source_position name_position = curr_token_pos;
  get_token();
  a_source_position start = left->start_position;
  auto fail = [&]() {
    make_error_operand(result);
    result->start_position = start;
  };
  if (refused || left->kind == opk_error) {
    fail();
    return;
  }
  // A destructor call that destroys nothing: of a scalar ("p->~I()") or of a class that
  // declares no destructor. Only the object expression is evaluated.
  a_boolean destructor_name = language_mode == lm_cplusplus && name->name[0] == '~';
  if (destructor_name_failed) {
    object_read();
    fail();
    return;
  }
  auto trivial_destruction = [&](an_operand *object) {
    if (curr_token != tok_lparen || peek_next_token(nullptr) != tok_rparen) {
      error_at_curr_pos(18);
      fail();
      return;
    }
    get_token();
    get_token();
    *result = *object;
    do_operand_default_conversions(result);
    // A constant object ("T().~T()" of a scalar T) is evaluated as an expression for void.
    if (result->kind == opk_constant) {
      an_expr_node_ptr node = make_node_from_operand(result);
      make_expression_operand(node, node->type, result);
    }
    cast_operand(void_type(), result, true);
    result->start_position = start;
  };
  a_type_ptr struct_type;
  // C++: "a->m" on a class object calls its operator->, again while that gives a class.
  // A class met again would call the same functions for ever: 1017 names the first class.
  std::vector<a_type_ptr> arrow_classes;
  for (int depth = 0; arrow && language_mode == lm_cplusplus && depth < 64 &&
                      is_class_struct_union_type(left->type);
       ++depth) {
    arrow_classes.push_back(f_skip_typerefs(unqualified_type(f_skip_typerefs(left->type))));
    an_operand called;
    if (!check_for_operator_overloading(40, left, nullptr, &position, &called))
      break;
    *left = called;
    if (left->kind == opk_error) {
      fail();
      return;
    }
    if (is_class_struct_union_type(left->type)) {
      a_type_ptr next = f_skip_typerefs(unqualified_type(f_skip_typerefs(left->type)));
      for (a_type_ptr seen : arrow_classes)
        if (seen == next) {
          error_at_pos_with_type(1017, &position, arrow_classes.front());
          fail();
          return;
        }
    }
  }
  // K&R C takes an integer or any pointer before "->", SVR4 C any pointer or, before ".", an
  // lvalue: the member name finds the struct.
  a_boolean any_struct = language_mode == lm_kr_c || (svr4 && language_mode != lm_cplusplus);
  if (arrow) {
    do_operand_default_conversions(left);
    if (any_struct && left->kind != opk_error && !is_error_type(left->type) &&
        ((language_mode == lm_kr_c && is_integral_type(left->type)) ||
         (is_pointer_type(left->type) && !is_class_struct_union_type(type_pointed_to(left->type))))) {
      a_field_ptr field = find_unique_field_by_name(name, &name_position);
      if (field == nullptr || !view_object_as_field_struct(left, true, field, &name_position)) {
        fail();
        return;
      }
    }
    if (!check_pointer_operand(left, 132)) {
      fail();
      return;
    }
    struct_type = type_pointed_to(left->type);
  } else {
    if (any_struct && svr4 && left->kind != opk_error && !is_error_type(left->type) &&
        left->value_category == vcat_lvalue && !is_class_struct_union_type(left->type)) {
      a_field_ptr field = find_unique_field_by_name(name, &name_position);
      if (field == nullptr || !view_object_as_field_struct(left, false, field, &name_position)) {
        fail();
        return;
      }
      dereference_operand(left);
    }
    struct_type = left->type;
  }
  // "p->B::~T()": T looked up as a type where it is not the class's own name.
  if (destructor_name && destructor_type == nullptr && is_class_struct_union_type(struct_type)) {
    a_symbol *own = f_skip_typerefs(struct_type)->source_corresp.symbol;
    if (own == nullptr || own->header == nullptr || std::strcmp(own->header->name, name->name + 1) != 0) {
      a_locator named = empty_locator;
      find_symbol_header(name->name + 1, std::strlen(name->name + 1), &named);
      named.position = name_position;
      a_symbol *type_symbol = named.header != nullptr ? id_lookup(&named, LUF_SCOPE_WALK) : nullptr;
      if (type_symbol != nullptr && type_symbol->kind == sk_type && type_symbol->kind_data.type != nullptr)
        destructor_type = type_symbol->kind_data.type;
    }
  }
  // The name after "~" must denote the object's own type.
  if (destructor_type != nullptr && !is_error_type(struct_type) &&
      !f_identical_types(f_skip_typerefs(destructor_type), f_skip_typerefs(struct_type),
                         TC_IGNORE_TOP_QUALIFIERS)) {
    error_at_pos_with_types(901, &name_position, destructor_type, struct_type);
    fail();
    return;
  }
  if (destructor_name && !is_class_struct_union_type(struct_type) && !is_error_type(struct_type)) {
    trivial_destruction(left);
    return;
  }
  if (!is_class_struct_union_type(struct_type)) {
    if (is_error_type(struct_type))
      change_to_error_operand(left);
    else
      error_operand_with_message(arrow ? 132 : 154, left);
    fail();
    return;
  }
  if (is_incomplete_type(struct_type)) {
    error_operand_with_message(arrow ? 393 : 70, left);
    fail();
    return;
  }
  if (arrow)
    dereference_operand(left);
  if (qualifier_class != nullptr &&
      !select_through_qualifier(left, &struct_type, f_skip_typerefs(qualifier_class),
                                &name_position)) {
    fail();
    return;
  }
  // A typedef's name names the class's own destructor.
  if (destructor_name && destructor_type != nullptr) {
    a_symbol *own = f_skip_typerefs(struct_type)->source_corresp.symbol;
    if (own != nullptr && (own->kind == sk_class_or_struct_tag || own->kind == sk_union_tag) &&
        own->supplement.class_info != nullptr && own->supplement.class_info->destructor != nullptr)
      name = own->supplement.class_info->destructor->header;
  }
  if (language_mode == lm_cplusplus &&
      select_member_function(left, struct_type, name, &name_position, qualifier_class != nullptr,
                             result))
    return;
  if (destructor_name) {
    trivial_destruction(left);
    return;
  }
  a_boolean base_member_of_rvalue = false;
  if (language_mode == lm_cplusplus) {
    // The member that the class or its bases give the name: checked for ambiguity and
    // access; a static data member is that variable, a base's field is reached through
    // the base subobject.
    a_locator locator = empty_locator;
    locator.header = name;
    locator.position = name_position;
    a_symbol_ptr found = class_member_id_lookup(&locator, f_skip_typerefs(struct_type), 0);
    if (found != nullptr) {
      if (found->flags2 & SF2_IS_AMBIGUOUS) {
        error_at_pos_with_sym(266, &name_position, found);
        fail();
        return;
      }
      if (!member_is_accessible(found, struct_type))
        report_access_error_now(found, &name_position);
      else
        check_protected_member_access(found, struct_type, &name_position);
      a_symbol_ptr member = resolve_projections(found);
      if (member->kind == sk_static_data_member) {
        an_operand object = *left;
        make_variable_operand(member->kind_data.variable, result,
                              make_reference_record(member, &name_position));
        keep_object_of_static_member(&object, result);
        result->start_position = start;
        return;
      }
      if (member->kind == sk_constant) {
        // An enumerator named as a member: its value, after the object where that has
        // side effects.
        a_boolean side_effects = operand_has_side_effects(left);
        an_expr_node_ptr object = side_effects ? make_node_from_operand(left) : nullptr;
        make_constant_operand(member->kind_data.constant, result);
        result->references = make_reference_record(member, &name_position);
        if (object != nullptr) {
          an_expr_node_ptr value = make_node_from_operand(result);
          an_expr_node_ptr both = make_comma_node(object, value);
          make_expression_operand(both, both->type, result);
        }
        result->start_position = start;
        return;
      }
      a_type_ptr owner = member->kind == sk_field ? static_cast<a_type_ptr>(member->parent)
                                                  : nullptr;
      if (owner != nullptr && f_skip_typerefs(owner) != f_skip_typerefs(struct_type)) {
        // A base's member of a class rvalue ("D().m"): the value is held in a temporary
        // whose base subobject is selected from; the member stays an rvalue.
        if (left->value_category != vcat_lvalue && left->kind == opk_expression) {
          take_address_of_lvalue(left);
          dereference_operand(left);
          base_member_of_rvalue = left->kind != opk_error;
        }
        if (left->value_category == vcat_lvalue)
          view_object_as_base(left, &struct_type, owner);
      }
    }
  }
  // A member of an anonymous struct or union member is reached through it.
  std::vector<a_field_ptr> path;
  if (!find_member_path(struct_type, name, &path) && any_struct &&
      (arrow || left->value_category == vcat_lvalue)) {
    a_field_ptr field = find_unique_field_by_name(name, &name_position);
    if (field == nullptr) {
      fail();
      return;
    }
    if (arrow) {
      // The object's address again, now as a pointer to the field's struct.
      take_address_of_lvalue(left);
    }
    if (!view_object_as_field_struct(left, arrow, field, &name_position)) {
      fail();
      return;
    }
    dereference_operand(left);
    struct_type = left->type;
    path.assign(1, field);
  }
  if (path.empty() && !find_member_path(struct_type, name, &path)) {
    a_type_ptr base = f_skip_typerefs(struct_type);
    a_symbol_ptr tag = base->source_corresp.symbol;
    if (tag == nullptr) {
      tag = make_unnamed_tag_symbol(base->kind == tk_union ? sk_union_tag : sk_class_or_struct_tag,
                                    &name_position);
      tag->kind_data.type = base;
    }
    std::string text(name->name, name->length);
    error_at_pos_with_str_and_sym(136, &name_position, text.c_str(), tag);
    fail();
    return;
  }
  a_field_ptr field = path.back();
  a_type_qualifier_set q = get_type_qualifiers(struct_type, false);
  // A mutable member stays modifiable in a const object.
  if (field->is_mutable)
    q &= ~TQ_CONST;
  // A reference member is not qualified by its object.
  a_boolean reference_member = language_mode == lm_cplusplus && is_reference_type(field->type);
  a_type_ptr member_type =
      q != 0 && !reference_member ? f_make_qualified_type(field->type, q) : field->type;
  if (path.size() == 1 && is_property_member(field)) {
    // The get or put call takes the object's address.
    take_address_of_lvalue(left);
    if (left->kind == opk_error) {
      fail();
      return;
    }
    an_expr_node_ptr object = make_node_from_operand(left);
    object->type = make_pointer_type(struct_type, 0);
    a_reference_record *references = left->references;
    make_property_operand(field, object, member_type, &start, result);
    result->references = references;
    return;
  }
  if (left->value_category == vcat_lvalue) {
    if (left->kind == opk_constant && fold_to_constant() && !field->is_bit_field &&
        !reference_member) {
      a_constant address = left->value.constant;
      address.type = make_pointer_type(struct_type, 0);
      a_constant folded;
      a_boolean not_folded = false;
      fold_field_selection_address(&address, path.data(), static_cast<int>(path.size()),
                                   member_type, &folded, &not_folded);
      if (!not_folded) {
        make_constant_operand(&folded, result);
        result->type = member_type;
        result->value_category = vcat_lvalue;
        result->start_position = start;
        result->references = left->references;
        if (target_family == tf_vt) {
          std::string text(name->name, name->length);
          check_endian_address_warning(text.c_str(), member_type, &name_position, result,
                                       operand_of_address_ends(flags, curr_token));
        }
        return;
      }
    }
    if (in_constant_context() && kind != eck_general_constant) {
      error_at_pos(kind == eck_integral_constant ? 60 : 529, &position);
      fail();
      return;
    }
    an_expr_node_ptr address = left->kind == opk_constant
                                   ? make_node_for_constant(&left->value.constant)
                                   : left->value.expr;
    address->type = make_pointer_type(struct_type, 0);
    an_expr_node_ptr selection = address;
    for (a_field_ptr step : path)
      selection = make_field_access_node(selection, step);
    make_expression_operand(selection, member_type, result);
    result->value_category = vcat_lvalue;
    if (reference_member)
      designate_referred_object(dereference_address_expr(selection), member_type, result);
  } else {
    an_expr_node_ptr object = make_node_from_operand(left);
    for (a_field_ptr step : path) {
      an_expr_node_ptr field_node = alloc_expr_node(enk_field);
      field_node->type = step->type;
      field_node->variant.field = step;
      object->next = field_node;
      a_type_ptr step_type = q != 0 ? f_make_qualified_type(step->type, q) : step->type;
      an_expr_operator_kind op = step->is_bit_field ? eok_dot_bit_field : eok_dot_field;
      object = make_operation_node(op, rvalue_type(step_type), object);
    }
    make_expression_operand(object, rvalue_type(member_type), result);
    if (reference_member)
      designate_referred_object(object, member_type, result);
    if (in_constant_context() && value_needed()) {
      error_at_pos(28, &position);
      change_to_error_operand(result);
    }
  }
  result->references = left->references;
  result->start_position = start;
  result->flags_b |= OPB_NOT_COMPOSITE;
  if (base_member_of_rvalue && result->kind != opk_error && !is_array_type(result->type) &&
      !is_class_struct_union_type(result->type) && !reference_member)
    conv_lvalue_to_rvalue(result);
  if (target_family == tf_vt) {
    std::string text(name->name, name->length);
    check_endian_address_warning(text.c_str(), member_type, &name_position, result,
                                 operand_of_address_ends(flags, curr_token));
  }
}

// ---------------------------------------------------------------------------
// sizeof, __ALIGNOF__ and __builtin_offsetof.

// The type of an inspected expression. A function template named with explicit arguments
// that give one instance has the instance's type (its address, a pointer to it); any other
// function name but a plain overload set is reported as the default conversions do.
static a_type_ptr inspected_operand_type(const an_operand &operand) {
  if (operand.kind == opk_error)
    return error_type();
  if (operand.kind != opk_overloaded_function)
    return operand.type;
  a_boolean address = (operand.flags_a & OPA_ADDRESS_OF_OPERAND) != 0;
  a_symbol_ptr one = operand.value.symbol != nullptr &&
                             operand.value.symbol->kind == sk_function_template
                         ? single_named_function(operand.value.symbol)
                         : nullptr;
  if (one != nullptr)
    return address ? make_pointer_type(one->kind_data.routine->type, 0)
                   : one->kind_data.routine->type;
  if (!address && is_routine_type(operand.type))
    return operand.type;
  an_operand converted = operand;
  do_operand_conversions(&converted, 0);
  return converted.kind == opk_error ? error_type() : converted.type;
}

// The operand of sizeof or __ALIGNOF__: a parenthesized type name or an expression.
static a_type_ptr scan_type_inspecting_operand(a_boolean *is_bit_field) {
  *is_bit_field = false;
  a_type_ptr type;
  if (curr_token == tok_lparen) {
    a_source_position lparen = curr_token_pos;
    get_token();
    if (declaration_starts_here(dsh_type_id)) {
      scan_type_name(&type, nullptr, nullptr);
      expect_token(tok_rparen, 18);
      // The size and alignment of a reference type are those of the type it refers to.
      if (is_reference_type(type))
        type = type_pointed_to(type);
      return type;
    }
    an_operand operand;
    operand.flags_c = 0;
    scan_expr_full(&operand, nullptr, prec_prefix, SEF_AFTER_LPAREN);
    (void)lparen;
    *is_bit_field = operand_is_bit_field_selection(&operand);
    return inspected_operand_type(operand);
  }
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, prec_prefix, 0);
  *is_bit_field = operand_is_bit_field_selection(&operand);
  return inspected_operand_type(operand);
}

void scan_sizeof_operator(an_operand *result) {
  if (expr_context_kind() == eck_preprocessing)
    internal_error("scan_sizeof_operator: sizeof in a preprocessing expression");
  a_source_position position = curr_token_pos;
  get_token();
  an_expr_stack_entry entry;
  push_expr_stack(eck_unevaluated, &entry, false, false);
  // In a partial specialization's argument list the operand's tokens are kept: one that
  // names its parameters is measured once they are deduced.
  a_token_cache operand_tokens;
  init_token_cache(&operand_tokens, 1);
  a_boolean in_pattern = reading_own_partial_specialization_pattern() && curr_token == tok_lparen;
  if (in_pattern) {
    cache_token_stream_until_matching_token(&operand_tokens, 0, 0);
    if (curr_token == tok_rparen) {
      cache_curr_token(&operand_tokens);
      get_token();
    }
    add_end_of_source_token_to_cache(&operand_tokens);
    rescan_reusable_token_cache(&operand_tokens);
  }
  a_boolean bit_field;
  a_type_ptr type = scan_type_inspecting_operand(&bit_field);
  if (in_pattern) {
    if (curr_token != tok_end_of_source)
      error_at_curr_pos(18);
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
  }
  pop_expr_stack();
  a_boolean measured_later = in_pattern && !is_error_type(type) && !bit_field && type_names_template_stand_in(type);
  // A function template's parameter type read for deduction ("S<T, sizeof(T)>"): the size of
  // a parameter is known once the parameter is deduced, not the stand-in's.
  a_boolean of_parameter = !in_pattern && reading_own_deduction_pattern() && !is_error_type(type) && !bit_field &&
                           f_skip_typerefs(type)->kind == tk_template_param;
  // The operand's tokens, read: kept (as a copy) only when it is measured later.
  if (!measured_later)
    clear_token_cache(&operand_tokens);
  if (measured_later || of_parameter) {
    // Of a type written with the parameters: known once they are deduced.
    an_expr_node_ptr node = alloc_expr_node(enk_sizeof);
    node->type = size_t_type();
    node->variant.sizeof_info.operand.type = type;
    if (measured_later)
      keep_measured_operand(node, operand_tokens);
    clear_token_cache(&operand_tokens);
    a_constant dependent;
    clear_constant(&dependent, ck_template_param);
    dependent.type = size_t_type();
    dependent.variant.templ_param.kind = template_param_expression;
    dependent.variant.templ_param.words[0] = node;
    make_constant_operand(&dependent, result);
    result->flags_b |= OPB_NOT_COMPOSITE;
    result->precedence_level = prec_prefix;
    result->start_position = position;
    return;
  }
  if (bit_field && language_mode != lm_kr_c) {
    error_at_pos(71, &position);
    type = error_type();
  } else if (is_routine_type(type)) {
    error_at_pos(56, &position);
    type = error_type();
  } else if (!is_error_type(type) && is_incomplete_type(type)) {
    error_at_pos(70, &position);
    type = error_type();
  }
  if (is_error_type(type)) {
    make_error_operand(result);
  } else {
    a_constant size;
    make_unsigned_integer_constant(&size, f_skip_typerefs(type)->size, targ_size_t_int_kind);
    size.type = size_t_type();
    make_constant_operand(&size, result);
  }
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->precedence_level = prec_prefix;
  result->start_position = position;
}

void scan_alignof_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  get_token();
  an_expr_stack_entry entry;
  push_expr_stack(eck_unevaluated, &entry, false, false);
  a_boolean bit_field;
  a_type_ptr type = scan_type_inspecting_operand(&bit_field);
  pop_expr_stack();
  if (is_error_type(type)) {
    make_error_operand(result);
  } else {
    a_targ_size_t alignment = 0;
    if (is_incomplete_type(type) && !is_void_type(type)) {
      if (strict && strict_severity >= es_error)
        error_at_pos(1273, &position);
      else
        warning_at_pos(1273, &position);
    } else if (!is_void_type(type)) {
      alignment = get_type_alignment(type);
    }
    a_constant value;
    make_unsigned_integer_constant(&value, alignment, targ_size_t_int_kind);
    value.type = size_t_type();
    make_constant_operand(&value, result);
  }
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->precedence_level = prec_prefix;
  result->start_position = position;
}

namespace {

// The type whose uuid __uuidof gives for a type: arrays stand for their innermost element
// type, pointers for the type pointed to; a class without its own takes the one its bases
// agree on (null when they differ or none has one).
a_type_ptr find_uuid_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  while (t->kind == tk_array || t->kind == tk_pointer)
    t = f_skip_typerefs(t->kind == tk_array ? t->variant.array.element_type
                                             : t->variant.pointer.type);
  if (is_enum_type(t))
    return uuid_string_of_type(t) != nullptr ? t : nullptr;
  if (!is_class_struct_union_type(t))
    return nullptr;
  if (uuid_string_of_type(t) != nullptr)
    return t;
  a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
  a_type_ptr common = nullptr;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr;
       b = b->next) {
    if (!b->is_direct)
      continue;
    a_type_ptr base = find_uuid_type(b->type);
    if (base == nullptr)
      continue;
    if (common != nullptr && std::strcmp(uuid_string_of_type(common), uuid_string_of_type(base)) != 0)
      return nullptr;
    common = base;
  }
  return common;
}

} // namespace

void scan_uuidof_operator(an_operand *result) {
  if (expr_context_kind() == eck_preprocessing)
    internal_error("scan_uuidof_operator: in preprocessing expr");
  a_source_position position = curr_token_pos;
  a_boolean integral = expr_context_kind() == eck_integral_constant;
  if (integral)
    error_at_pos(60, &position);
  get_token();
  if (curr_token != tok_lparen) {
    error_at_curr_pos(125);
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  get_token();
  a_type_ptr type = nullptr;
  a_boolean null_operand = false;
  if (declaration_starts_here(dsh_type_id)) {
    scan_type_name(&type, nullptr, nullptr);
  } else {
    an_expr_stack_entry entry;
    push_expr_stack(eck_unevaluated, &entry, false, false);
    entry.keep_scopes = 1;
    an_operand operand;
    operand.flags_c = 0;
    scan_expr_full(&operand, nullptr, prec_comma, 0);
    pop_expr_stack();
    // "__uuidof(0)": a null pointer constant has no type, and the all-zero uuid.
    null_operand = operand.kind == opk_constant &&
                   (operand_is_null_pointer_constant(&operand) ||
                    (is_integral_type(operand.type) && operand.value.constant.kind == ck_integer &&
                     is_null_pointer_constant_value(&operand.value.constant)));
    type = operand.kind == opk_error ? error_type() : operand.type;
  }
  if (!is_error_type(type) && is_reference_type(type))
    type = type_pointed_to(type);
  a_type_ptr carrier = null_operand || is_error_type(type) ? nullptr : find_uuid_type(type);
  a_boolean ok = null_operand || carrier != nullptr;
  if (!ok && !is_error_type(type))
    error_at_curr_pos(887);
  expect_token(tok_rparen, 18);
  if (!ok || integral) {
    make_error_operand(result);
  } else {
    // An lvalue of the const _GUID: its value is the address of the GUID object.
    a_constant address;
    make_uuidof_address_constant(carrier, &address);
    make_constant_operand(&address, result);
    dereference_operand(result);
    mark_operand_used(OPU_USED, result);
  }
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->precedence_level = prec_prefix;
  result->start_position = position;
}

void scan_offsetof_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  get_token();
  expect_token(tok_lparen, 125);
  a_type_ptr type;
  scan_type_name(&type, nullptr, nullptr);
  a_boolean ok = true;
  if (!is_class_struct_union_type(type) && !is_template_param_type(type)) {
    if (!is_error_type(type))
      error_at_pos(1423, &position);
    ok = false;
  } else if (language_mode == lm_cplusplus && is_class_struct_union_type(type) && !is_pod(type)) {
    warning_at_pos(1427, &position);
  }
  if (!expect_token(tok_comma, 253))
    ok = false;
  an_expr_stack_entry entry;
  push_expr_stack(eck_unevaluated, &entry, false, false);
  entry.fold_to_constant = 1;
  a_targ_size_t offset = 0;
  a_type_ptr current = type;
  a_boolean first = true;
  while (ok && (first || curr_token == tok_dot || curr_token == tok_lbracket)) {
    if (first || curr_token == tok_dot) {
      if (!first)
        get_token();
      first = false;
      if (curr_token != tok_identifier) {
        error_at_curr_pos(134);
        ok = false;
        break;
      }
      if (!is_class_struct_union_type(current)) {
        error_at_curr_pos(154);
        ok = false;
        break;
      }
      a_field_ptr field = find_field(current, curr_token_locator.header);
      if (field == nullptr && language_mode == lm_cplusplus) {
        // A member that is no field: a static member, a function, a type, an enumerator.
        a_locator member = curr_token_locator;
        member.symbol = nullptr;
        if (class_member_id_lookup(&member, f_skip_typerefs(current), 0) != nullptr) {
          error_at_curr_pos(1424);
          ok = false;
          break;
        }
      }
      if (field == nullptr) {
        std::string text(curr_token_locator.header->name, curr_token_locator.header->length);
        error_at_curr_pos_with_str(1577, text.c_str());
        ok = false;
        break;
      }
      if (field->is_bit_field) {
        error_at_curr_pos(1425);
        ok = false;
        break;
      }
      // A name of an anonymous member's member is reached through that member.
      std::vector<a_field_ptr> path;
      find_member_path(current, curr_token_locator.header, &path);
      for (a_field_ptr step : path)
        offset += step->offset;
      field = path.back();
      if (field->is_bit_field) {
        error_at_curr_pos(1425);
        ok = false;
        break;
      }
      current = field->type;
      get_token();
    } else {
      a_source_position bracket = curr_token_pos;
      get_token();
      an_operand index;
      index.flags_c = 0;
      scan_expr_full(&index, nullptr, 0, 0);
      do_operand_default_conversions(&index);
      expect_token(tok_rbracket, 17);
      if (!is_array_type(current)) {
        error_at_pos(142, &bracket);
        ok = false;
        break;
      }
      if (index.kind != opk_constant) {
        if (index.kind != opk_error)
          error_at_pos(1558, &index.start_position);
        ok = false;
        break;
      }
      a_type_ptr element = array_element_type(current);
      long long value = (long long)integer_constant_bits(&index.value.constant);
      offset += a_targ_size_t(value * (long long)f_skip_typerefs(element)->size);
      current = element;
    }
  }
  pop_expr_stack();
  // After an error the rest of the designator is passed over.
  for (int depth = 0; !ok && curr_token != tok_end_of_source && curr_token != tok_semicolon &&
                      (depth > 0 || curr_token != tok_rparen);
       get_token())
    depth += curr_token == tok_lparen || curr_token == tok_lbracket   ? 1
             : curr_token == tok_rparen || curr_token == tok_rbracket ? -1
                                                                      : 0;
  expect_token(tok_rparen, 18);
  if (!ok) {
    make_error_operand(result);
  } else {
    a_constant value;
    make_unsigned_integer_constant(&value, offset, targ_size_t_int_kind);
    value.type = size_t_type();
    make_constant_operand(&value, result);
  }
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->start_position = position;
}

void scan_assume_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  get_token();
  if (!expect_token(tok_lparen, 125)) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  an_expr_stack_entry entry;
  push_expr_stack(eck_unevaluated, &entry, false, false);
  entry.keep_scopes = 1;
  an_operand condition;
  condition.flags_c = 0;
  scan_expr_full(&condition, nullptr, 0, 0);
  do_condition_default_conversions(&condition);
  if (condition.kind != opk_error)
    check_boolean_controlling_expr(&condition);
  pop_expr_stack();
  expect_token(tok_rparen, 18);
  if (condition.kind == opk_error) {
    make_error_operand(result);
  } else {
    an_expr_node_ptr node = make_node_from_operand(&condition);
    node->next = nullptr;
    make_expression_operand(make_operation_node(eok_assume, void_type(), node), void_type(), result);
  }
  result->start_position = position;
  mark_operand_used(OPU_USED, result);
}

// ---------------------------------------------------------------------------
// Type traits (C++).

namespace {

// "__has_assign" ... "__is_union" ( type-name [, type-name] ): the trait's builtin operation
// on its type operands, folded into a bool constant.
void scan_type_trait(an_operand *result, int operand_count) {
  a_source_position position = curr_token_pos;
  a_token_kind keyword = curr_token;
  if (keyword < kw_first_type_trait || keyword > kw_last_type_trait)
    internal_error("scan_type_trait: not a type-trait keyword");
  a_boolean ok = true;
  if (!type_traits_helpers) {
    error_at_pos_with_str(1543, &position, token_names[keyword]);
    ok = false;
  }
  get_token();
  an_expr_node_ptr operation = alloc_expr_node(enk_builtin_operation);
  operation->type = bool_type();
  operation->variant.builtin_operation.kind =
      a_builtin_operation_kind(keyword - kw_first_type_trait + 1);
  if (!expect_token(tok_lparen, 125)) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  an_expr_node_ptr *link = &operation->variant.builtin_operation.operands;
  // A faulty operand is skipped up to the closing parenthesis.
  ++stop_token_stack->stop_token_array[tok_rparen];
  for (int i = 0; i < operand_count; i++) {
    if (i != 0 && !expect_token(tok_comma, 253)) {
      ok = false;
      break;
    }
    a_type_ptr type;
    scan_type_name(&type, nullptr, nullptr);
    if (is_error_type(type))
      ok = false;
    an_expr_node_ptr operand = alloc_expr_node(enk_type_operand);
    operand->type = type;
    operand->variant.type_operand = type;
    *link = operand;
    link = &operand->next;
  }
  --stop_token_stack->stop_token_array[tok_rparen];
  expect_token(tok_rparen, 18);
  a_constant value;
  clear_constant(&value, ck_integer);
  value.type = bool_type();
  if (!ok || !fold_offsetof_or_type_trait(operation, &value, &position))
    set_error_constant(&value);
  if (value.kind == ck_error)
    make_error_operand(result);
  else
    make_constant_operand(&value, result);
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->precedence_level = prec_prefix;
  result->start_position = position;
}

} // namespace

void scan_unary_type_trait(an_operand *result) {
  if (curr_token == kw_first_type_trait + ttk_is_base_of - 1 ||
      curr_token == kw_first_type_trait + ttk_is_convertible_to - 1)
    internal_error("scan_unary_type_trait: a trait of two types");
  scan_type_trait(result, 1);
}

void scan_is_base_of(an_operand *result) {
  scan_type_trait(result, 2);
}

void scan_is_convertible_to(an_operand *result) {
  scan_type_trait(result, 2);
}

// ---------------------------------------------------------------------------
// Parenthesized expressions and casts.

void finish_parenthesized_expression(an_operand *result, const a_source_position *start) {
  scan_expr_full(result, nullptr, 0, SEF_KEEP_PROPERTY);
  expect_token(tok_rparen, 18);
  result->flags_a &= ~OPA_BARE_IDENTIFIER;
  result->flags_b |= OPB_PLAIN_DESIGNATOR | OPB_NOT_COMPOSITE;
  result->precedence_level = prec_postfix;
  result->start_position = *start;
}

// Whether the cast may stand in the current constant context; reports when it cannot.
static a_boolean check_cast_in_constant_context(an_operand *operand, a_type_ptr target,
                                                const a_source_position *type_position,
                                                int flags) {
  a_type_ptr source = operand->type;
  if (is_error_type(source) || is_error_type(target) || is_template_param_type(target))
    return true;
  switch (expr_context_kind()) {
  case eck_integral_constant:
    // C++ takes an enumeration as the target too ("A<(E)1>", "case (E)1:").
    if (is_integral_type(target) || (language_mode == lm_cplusplus && is_enum_type(target))) {
      if (is_arithmetic_type(source) || is_template_param_type(source))
        return true;
      if (is_pointer_type(source) && operand->kind == opk_constant &&
          operand->value.constant.kind == ck_integer)
        return true;
      error_operand_with_message(language_mode == lm_cplusplus ? 848 : 32, operand);
      return false;
    }
    if (is_pointer_type(target) && (flags & SEF_CAST_OPERAND))
      return true;
    error_at_pos(language_mode == lm_cplusplus ? 850 : 183, type_position);
    return false;
  case eck_general_constant:
    if (is_arithmetic_type(target)) {
      if (is_arithmetic_type(source) || (is_pointer_type(source) && is_integral_type(target)))
        return true;
      error_operand_with_message(32, operand);
      return false;
    }
    if (is_pointer_type(target)) {
      if (is_pointer_type(source) || is_integral_type(source))
        return true;
      error_operand_with_message(44, operand);
      return false;
    }
    return true;
  default:
    return true;
  }
}

// GKP vectors cast to and from the integers of their width and the vectors of their width;
// the lowering has a runtime routine for each such pair and for no other.
static a_boolean gkp_vector_cast_allowed(a_type_ptr target, a_type_ptr source) {
  a_type_ptr to = f_skip_typerefs(target), from = f_skip_typerefs(source);
  a_type_ptr vector = is_vector_type(to) ? to : from;
  a_type_ptr other = vector == to ? from : to;
  if (vector->size != 4 && vector->size != 8)
    return false;
  if (is_vector_type(other))
    return other->size == vector->size;
  return other->kind == tk_integer && !is_bool_type(other) && other->size == vector->size;
}

void apply_cast(a_type_ptr target, an_operand *operand, const a_source_position *type_position,
                const a_source_position *cast_position, int flags, a_token_kind named_cast) {
  if (is_void_type(target)) {
    do_operand_default_conversions(operand);
    if (operand->kind != opk_error) {
      an_expr_node_ptr node = make_node_from_operand(operand);
      a_reference_record *references = operand->references;
      make_expression_operand(make_cast_node(node, void_type()), void_type(), operand);
      operand->references = references;
      mark_operand_used(OPU_USED, operand);
    }
    return;
  }
  if (language_mode == lm_cplusplus && operand->kind != opk_error && !is_error_type(target) &&
      !is_array_type(target) && !is_routine_type(target) &&
      (is_class_struct_union_type(target) || is_class_struct_union_type(operand->type))) {
    // A class on either side: the value initializes the target directly, through a
    // constructor or a conversion function.
    prep_initializer_operand(operand, target, 0, false, false, true, ocm_initializer);
    return;
  }
  // An overloaded function name becomes the one function the target type fits; without
  // one the conversions below report 299. A reinterpret_cast gives the name no target.
  if (operand->kind == opk_overloaded_function && !is_error_type(target) &&
      named_cast != kw_reinterpret_cast) {
    a_boolean ambiguous = false;
    if (find_addr_of_overloaded_function_match(operand->value.symbol, target, &ambiguous) != nullptr &&
        !resolve_overloaded_function_operand(operand, target))
      return;
  }
  do_operand_conversions(operand, DOC_NO_LVALUE_TO_RVALUE);
  if (operand->kind == opk_error)
    return;
  if (!check_cast_in_constant_context(operand, target, type_position, flags)) {
    change_to_error_operand(operand);
    return;
  }
  conv_lvalue_to_rvalue(operand);
  if (operand->kind == opk_error)
    return;
  int message = 0;
  a_boolean is_warning = false;
  a_constant_ptr constant = operand->kind == opk_constant ? &operand->value.constant : nullptr;
  if (target_family == tf_gkp && (is_vector_type(target) || is_vector_type(operand->type))) {
    if (!gkp_vector_cast_allowed(target, operand->type)) {
      error_at_pos(171, cast_position);
      change_to_error_operand(operand);
      return;
    }
    cast_operand(target, operand, false);
    return;
  }
  if (cfront_2_1 && named_cast == tok_lparen && is_array_type(target)) {
    // cfront 2.1 read a cast to an array as one to a pointer to its first element.
    target = make_pointer_type(array_element_type(target), 0);
    warning_at_pos_with_type(398, type_position, target);
  }
  if (is_class_struct_union_type(target) || is_array_type(target) || is_routine_type(target)) {
    error_at_pos_with_type(119, type_position, target);
    change_to_error_operand(operand);
    return;
  }
  a_boolean possible =
      named_cast == kw_static_cast
          ? static_cast_conversion_possible_full(operand->type, constant != nullptr, constant,
                                                 target, &message, &is_warning)
      : named_cast == kw_reinterpret_cast
          ? reinterpret_cast_conversion_possible_full(operand->type, target, &message, &is_warning)
          : cast_conversion_possible(operand->type, constant != nullptr, constant, target,
                                     &message, &is_warning);
  if (!possible && (cfront_2_1 || cfront_3_0) && constant != nullptr &&
      constant->kind == ck_ptr_to_member && (constant->variant.ptr_to_member.flags & 0x02) &&
      constant->variant.ptr_to_member.member != nullptr && is_pointer_type(target) &&
      is_routine_type(type_pointed_to(target))) {
    // The older dialects take a member function constant as the function's own address.
    warning_at_pos(617, cast_position);
    a_constant address;
    make_routine_address_constant(static_cast<a_routine_ptr>(constant->variant.ptr_to_member.member),
                                  &address, true);
    address.type = target;
    a_reference_record *references = operand->references;
    a_source_position start = operand->start_position;
    make_constant_operand(&address, operand);
    operand->references = references;
    operand->start_position = start;
    operand->value.constant.explicit_cast = 1;
    return;
  }
  if (!possible) {
    error_at_pos(message != 0 ? message : 171, cast_position);
    change_to_error_operand(operand);
    return;
  }
  if (message != 0)
    warning_at_pos(message, cast_position);
  check_misra2004_cast_of_expression(target, operand, type_position);
  check_misra_pointer_cast(target, operand->type, type_position);
  check_pointer_conversion(target, operand->type, type_position);
  check_essential_cast(target, operand, cast_position);
  if (misra2012_checking) {
    clear_null_pointer_exemption(operand);
    a_constant_ptr source_constant =
        operand->kind == opk_constant ? &operand->value.constant : nullptr;
    for (int rule : {3, 6})
      if (!misra2012_pointer_conversion_complies(rule, operand->type, target,
                                                 source_constant != nullptr, source_constant))
        report_misra2012_rule_at_pos(11, rule, type_position);
    if (!is_allowed_pointer_arithmetic_cast(target, operand))
      report_misra2012_rule_at_pos(11, 7, type_position);
  }
  cast_operand(target, operand, false);
  if (operand->kind == opk_constant)
    operand->value.constant.explicit_cast = 1;
  if (operand->kind == opk_expression && operand->value.expr->kind == enk_operation)
    operand->value.expr->flags2 &= ~ENF2_IMPLICIT_CONVERSION;
}

a_boolean cast_target_is_refused(a_type_ptr target, const a_source_position *position) {
  if (is_error_type(target) || is_template_param_type(target) ||
      !is_class_struct_union_type(target))
    return false;
  if (is_incomplete_type(target)) {
    error_at_pos(70, position);
    return true;
  }
  if (language_mode == lm_cplusplus && is_abstract_class_type(target) &&
      !(microsoft_bugs && microsoft_version < 1300)) {
    diagnose_abstract_class_use(389, target, position);
    return true;
  }
  return false;
}

static void scan_cast_operand(a_type_ptr target, an_operand *result) {
  an_expr_context_kind kind = expr_context_kind();
  if (!strict && (kind == eck_integral_constant || kind == eck_template_argument) &&
      is_integral_type(target)) {
    an_expr_stack_entry entry;
    push_expr_stack(eck_general_constant, &entry, false, false);
    scan_expr_full(result, nullptr, 16, 0);
    do_operand_conversions(result, DOC_NO_LVALUE_TO_RVALUE);
    conv_lvalue_to_rvalue(result);
    if (result->kind == opk_constant) {
      a_constant_kind ck = result->value.constant.kind;
      if (ck != ck_integer && ck != ck_float && ck != ck_template_param && ck != ck_error) {
        error_operand_with_message(157, result);
      }
    } else if (result->kind != opk_error) {
      error_operand_with_message(157, result);
    }
    pop_expr_stack();
    return;
  }
  scan_expr_full(result, nullptr, 16, SEF_CAST_OPERAND);
}

static a_boolean compound_literal_at_file_scope() {
  for (int i = scope_stk_top; i >= 0; --i)
    if (scope_entry(i)->assoc_routine != nullptr)
      return false;
  return true;
}

// ( type ) { initializer }: an anonymous object initialized by the brace initializer.
static void scan_compound_literal(a_type_ptr type, const a_source_position *lparen,
                                  an_operand *result) {
  if (language_mode == lm_cplusplus)
    cplusplus_only("scan_compound_literal");
  an_expr_context_kind kind = expr_context_kind();
  a_boolean failed = false;
  if (kind == eck_preprocessing || kind == eck_template_argument)
    internal_error("scan_compound_literal: bad context");
  if (kind == eck_integral_constant) {
    error_at_pos(976, lparen);
    failed = true;
  } else if (is_variable_length_array_type(type)) {
    error_at_pos(975, lparen);
    failed = true;
  } else if (named_address_spaces && !is_error_type(type) &&
             (get_type_qualifiers(type, true) & TQ_ADDRESS_SPACE)) {
    error_at_pos(1322, lparen);
    failed = true;
  } else if (target_family == tf_gkp && is_vector_type(type)) {
    error_at_pos_with_type(977, lparen, type);
    failed = true;
  } else if (target_family == tf_gkp &&
             (in_constant_context() || fold_to_constant() || compound_literal_at_file_scope())) {
    error_at_pos(3117, lparen);
    failed = true;
  } else if (!is_error_type(type) &&
             !(is_complete_object_type(type) ||
               (is_array_type(type) && is_complete_object_type(array_element_type(type))))) {
    error_at_pos_with_type(977, lparen, type);
    failed = true;
  }
  a_boolean static_storage = in_constant_context();
  if (!static_storage) {
    static_storage = true;
    for (int i = scope_stk_top; i >= 0; --i)
      if (scope_entry(i)->assoc_routine != nullptr)
        static_storage = false;
  }
  if (failed) {
    // The braces are passed over after the message.
    int depth = 0;
    do {
      if (curr_token == tok_lbrace)
        depth++;
      else if (curr_token == tok_rbrace)
        depth--;
      get_token();
    } while (depth > 0 && curr_token != tok_end_of_source);
    make_error_operand(result);
    result->start_position = *lparen;
    return;
  }
  // The initializer is scanned with no enclosing expression context.
  an_expr_stack_entry *saved = curr_expr_stack_entry;
  curr_expr_stack_entry = nullptr;
  a_dynamic_init_ptr dynamic_init = nullptr;
  a_constant_ptr constant = nullptr;
  scan_compound_literal_initializer(&type, static_storage, &dynamic_init, &constant);
  curr_expr_stack_entry = saved;
  if (is_error_type(type) || (constant != nullptr && constant->kind == ck_error) ||
      (constant == nullptr && dynamic_init == nullptr)) {
    make_error_operand(result);
    result->start_position = *lparen;
    return;
  }
  a_variable_ptr variable = alloc_variable(static_storage ? sc_static : sc_auto);
  variable->type = type;
  variable->is_temporary = 1;
  variable->compiler_generated = 1;
  variable->compound_literal = 1;
  variable->definition_flags = 3;
  if (constant != nullptr) {
    variable->init_kind = initk_constant;
    variable->initializer.constant = constant;
  } else {
    variable->init_kind = initk_dynamic;
    variable->initializer.dynamic = dynamic_init;
  }
  make_variable_operand(variable, result, nullptr);
  if (result->kind == opk_expression)
    result->value.expr->flags2 |= ENF2_COMPOUND_LITERAL_ADDRESS;
  mark_operand_used(OPU_USED, result);
  result->start_position = *lparen;
}

void microsoft_cast_to_array(a_type_ptr target, an_operand *operand, const a_source_position *type_position) {
  if (operand->kind == opk_error)
    return;
  // A cast of an array to its own type is no conversion.
  if (f_identical_types(operand->type, target, 0)) {
    warning_at_pos(1211, type_position);
    return;
  }
  error_at_pos_with_type(119, type_position, target);
  change_to_error_operand(operand);
}

void scan_parenthesized_expression_or_cast(an_operand *result, int flags) {
  a_source_position lparen = curr_token_pos;
  get_token();
  if (expr_context_kind() != eck_preprocessing &&
      declaration_starts_here(dsh_type_id | dsh_single_declarator | dps_cast)) {
    a_source_position type_position = curr_token_pos;
    a_type_ptr target;
    scan_type_name(&target, nullptr, nullptr);
    expect_token(tok_rparen, 18);
    if (curr_token == tok_lbrace && (compound_literals || c99)) {
      scan_compound_literal(target, &lparen, result);
      return;
    }
    current_diag_position = type_position;
    a_boolean refused = cast_target_is_refused(target, &type_position);
    an_operand operand;
    operand.flags_c = 0;
    scan_cast_operand(target, &operand);
    // A C cast ignores access but not a base held twice or a virtual base on the way down.
    if (!refused)
      check_cast_operand_class_route(target, &operand, false, &type_position);
    a_reference_record *references = operand.references;
    if (refused)
      change_to_error_operand(&operand);
    else if (language_mode == lm_cplusplus && is_reference_type(target) && operand.kind != opk_error)
      cast_to_reference(target, &operand, &lparen);
    else if (language_mode == lm_cplusplus && microsoft_bugs && is_array_type(target))
      microsoft_cast_to_array(target, &operand, &type_position);
    else
      apply_cast(target, &operand, &type_position, &lparen, flags);
    *result = operand;
    result->references = references;
    if (is_integer_type(target) && result->kind != opk_error)
      result->underlying_int_kind = f_skip_typerefs(target)->variant.integer.int_kind;
    result->flags_b &= ~OPB_PLAIN_DESIGNATOR;
    result->flags_b |= OPB_NOT_COMPOSITE;
    result->last_operator = eok_cast;
    result->precedence_level = 16;
    result->start_position = lparen;
    current_diag_position = lparen;
    return;
  }
  finish_parenthesized_expression(result, &lparen);
}
