// Operand conversions: reading lvalues, array and function decay, taking addresses,
// the operand type checks and the casts of operands and nodes.
#include <cstring>

#include "access_check.h"
#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "symbol_ref.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "folding.h"
#include "misra2004_operands.h"
#include "misra_essential.h"
#include "target.h"
#include "templates.h"
#include "types.h"

void cplusplus_only(const char *what) {
  std::string text = std::string(what) + ": the C++ form is not built";
  internal_error(text.c_str());
}

a_boolean operator_not_allowed_in_constant(const a_source_position *position) {
  switch (expr_context_kind()) {
  case eck_preprocessing:
    error_at_pos(58, position);
    return true;
  case eck_integral_constant:
    error_at_pos(60, position);
    return true;
  case eck_template_argument:
    error_at_pos(529, position);
    return true;
  default:
    return false;
  }
}

// ---------------------------------------------------------------------------
// Reading and addressing.

// "abc"[i] with a constant index in range folds to the character.
static a_boolean fold_string_element(an_operand *operand, a_constant_ptr result) {
  const a_constant &c = operand->value.constant;
  if (c.kind != ck_address || c.variant.address.kind != abk_constant)
    return false;
  a_constant_ptr string = c.variant.address.entity.constant;
  if (string == nullptr || string->kind != ck_string || string->string_char_kind != 0)
    return false;
  a_type_ptr type = f_skip_typerefs(operand->type);
  if (type->kind != tk_integer || type->size != 1)
    return false;
  long offset = c.variant.address.offset;
  if (offset < 0 || a_targ_size_t(offset) >= string->variant.string.length)
    return false;
  unsigned char byte = static_cast<unsigned char>(string->variant.string.value[offset]);
  long long value = byte;
  if (is_signed_integer_type(type) && byte >= 0x80)
    value -= 0x100;
  make_integer_constant(result, value, type->variant.integer.int_kind);
  result->type = rvalue_type(operand->type);
  return true;
}

// C++: a const integral or enumeration variable whose initializer is an integer constant
// reads as that constant (a static object keeps the constant, an automatic one a constant
// dynamic initializer, a static data member the value given in its class).
static a_boolean const_variable_value(const an_operand *operand, a_constant *value) {
  a_variable_ptr variable = nullptr;
  if (language_mode != lm_cplusplus || !operand_variable(operand, &variable) ||
      variable == nullptr)
    return false;
  a_constant_ptr initial = nullptr;
  if (variable->init_kind == initk_constant ||
      (variable->init_kind == initk_none && variable->source_corresp.is_class_member))
    initial = variable->initializer.constant;
  else if (variable->init_kind == initk_dynamic && variable->initializer.dynamic != nullptr &&
           variable->initializer.dynamic->kind == dik_constant)
    initial = variable->initializer.dynamic->variant.constant;
  if (initial == nullptr || initial->kind != ck_integer)
    return false;
  a_type_ptr type = variable->type;
  if (!(get_type_qualifiers(type, true) & TQ_CONST) || (get_type_qualifiers(type, true) & TQ_VOLATILE))
    return false;
  if (!is_integral_type(type) && !is_enum_type(type))
    return false;
  *value = *initial;
  value->type = rvalue_type(operand->type);
  return true;
}

// A bit field has no address: its lvalue (the selection through the access unit's address)
// is copied instead, when the object is read without effects. Of a comma that designates a
// bit field ("(s.b = 1) = 2" assigns to the result of an assignment) the selection at its end.
static an_expr_node_ptr reusable_bit_field_selection(const an_operand *operand) {
  if (operand->kind != opk_expression)
    return nullptr;
  an_expr_node_ptr node = operand->value.expr;
  while (node->kind == enk_operation && node->variant.operation.kind == eok_comma)
    node = node->variant.operation.operands->next;
  if (node->kind != enk_operation || node->variant.operation.kind != eok_bit_field ||
      expr_has_side_effects(node, nullptr))
    return nullptr;
  return copy_expr_tree(node, 0);
}

an_expr_node_ptr reusable_lvalue_address(const an_operand *operand) {
  if (language_mode != lm_cplusplus || operand->value_category != vcat_lvalue)
    return nullptr;
  if (operand_is_bit_field_selection(operand))
    return reusable_bit_field_selection(operand);
  if (operand->kind == opk_constant && operand->value.constant.kind == ck_address) {
    // An lvalue constant holds its object's address.
    a_constant address = operand->value.constant;
    address.type = make_pointer_type(operand->type, 0);
    return make_node_for_constant(&address);
  }
  if (operand->kind != opk_expression || expr_has_side_effects(operand->value.expr, nullptr))
    return nullptr;
  return copy_expr_tree(operand->value.expr, 0);
}

a_boolean lvalue_address_once(const an_operand *operand, an_expr_node_ptr target) {
  if (language_mode != lm_cplusplus || operand->value_category != vcat_lvalue ||
      operand->kind != opk_expression || operand_is_bit_field_selection(operand) ||
      !expr_has_side_effects(operand->value.expr, nullptr))
    return false;
  // The lowering takes the address back from "*address" or "pointer[index]".
  return target->kind == enk_operation &&
         (target->variant.operation.kind == eok_indirect || target->variant.operation.kind == eok_subscript);
}

void designate_assigned_object(an_operand *result, a_type_ptr object_type, an_expr_node_ptr address,
                               a_boolean address_once) {
  if (result->kind != opk_expression || (address == nullptr && !address_once))
    return;
  // The object keeps its own qualifiers ("volatile unsigned").
  result->type = object_type;
  if (address == nullptr) {
    an_expr_node_ptr operation = result->value.expr;
    operation->next = nullptr;
    result->value.expr = make_operation_node(eok_implicit_address_138, make_pointer_type(object_type, 0), operation);
    result->value_category = vcat_lvalue;
    return;
  }
  address->type = make_pointer_type(object_type, 0);
  an_expr_node_ptr both = make_comma_node(result->value.expr, address);
  both->flags2 |= ENF2_IS_LVALUE;
  result->value.expr = both;
  result->value_category = vcat_lvalue;
}

// The operation of an lvalue that designate_assigned_object made, or null.
static an_expr_node_ptr assigned_object_operation(an_expr_node_ptr node) {
  if (node->kind != enk_operation)
    return nullptr;
  if (node->variant.operation.kind == eok_implicit_address_138 ||
      (node->variant.operation.kind == eok_comma && (node->flags2 & ENF2_IS_LVALUE)))
    return node->variant.operation.operands;
  return nullptr;
}

void conv_lvalue_to_rvalue(an_operand *operand) {
  if (operand->value_category != vcat_lvalue)
    return;
  if (is_array_type(operand->type) && !is_vector_type(operand->type))
    internal_error("conv_lvalue_to_rvalue: array lvalue");
  an_operand saved = *operand;
  if (operand->kind == opk_error)
    return;
  note_variable_reference_flags(operand, RFL_READ);
  if (is_incomplete_type(operand->type) &&
      !(language_mode != lm_cplusplus && is_void_type(operand->type))) {
    error_operand_with_message(70, operand);
    return;
  }
  a_type_ptr type = rvalue_type(operand->type);
  a_constant element;
  if (const_variable_value(operand, &element)) {
    make_constant_operand(&element, operand);
  } else if (operand->kind == opk_constant && fold_string_element(operand, &element)) {
    make_constant_operand(&element, operand);
    if (strict && in_constant_context() && value_needed()) {
      error_at_pos(28, &saved.start_position);
      change_to_error_operand(operand);
    }
  } else {
    an_expr_node_ptr node;
    if (operand->kind == opk_constant) {
      // An lvalue constant holds its object's address under the object's type: the node
      // is that address, typed as a pointer to the object.
      a_constant address = operand->value.constant;
      if (address.kind == ck_address)
        address.type = make_pointer_type(operand->type, 0);
      node = make_node_for_constant(&address);
      node->type = make_pointer_type(operand->type, 0);
    } else if (operand->kind == opk_expression) {
      node = operand->value.expr;
    } else {
      internal_error("conv_lvalue_to_rvalue: bad operand kind");
    }
    if (an_expr_node_ptr operation = assigned_object_operation(node)) {
      // The value of an assignment is that of its operation.
      node = operation;
      node->next = nullptr;
      node->flags2 &= ~ENF2_RESULT_NOT_USED;
    } else if (node->kind == enk_operation && node->variant.operation.kind == eok_comma &&
               (node->flags2 & ENF2_LVALUE_COMMA)) {
      // The value of (a, b) is (a, value of b).
      an_expr_node_ptr first = node->variant.operation.operands;
      an_operand second;
      second.flags_c = 0;
      make_expression_operand(first->next, operand->type, &second);
      second.value_category = vcat_lvalue;
      conv_lvalue_to_rvalue(&second);
      first->next = make_node_from_operand(&second);
      first->next->next = nullptr;
      node->flags2 &= ~ENF2_LVALUE_COMMA;
    } else {
      a_boolean at_end = false;
      if (node->kind == enk_operation && value_needed() && address_offset_in_range(node, &at_end) &&
          at_end)
        warning_at_pos(175, &saved.start_position);
      node = dereference_address_expr(node);
    }
    node->type = type;
    make_expression_operand(node, type, operand);
    if (in_constant_context() && value_needed()) {
      error_at_pos(28, &saved.start_position);
      change_to_error_operand(operand);
    }
  }
  copy_operand_attributes(operand, &saved);
  operand->references = saved.references;
  if (saved.underlying_int_kind != ik_none)
    operand->underlying_int_kind = saved.underlying_int_kind;
  if (operand->kind != opk_constant)
    mark_operand_used(OPU_USED | OPU_VALUE_FETCHED, operand);
}

void take_address_of_lvalue(an_operand *operand) {
  if (operand->kind == opk_error)
    return;
  // A class temporary (a member call on it, a reference bound to it) has the address of the
  // object it constructs.
  if (language_mode == lm_cplusplus && operand->kind == opk_expression &&
      operand->value_category != vcat_lvalue && operand->value.expr->kind != enk_dynamic_init &&
      is_class_struct_union_type(operand->type)) {
    // A class value (a call's result, "f().m()") is held in a temporary first.
    a_dynamic_init_ptr init = alloc_dynamic_init(dik_nonconstant_aggregate);
    init->variant.expr = operand->value.expr;
    an_expr_node_ptr node = alloc_expr_node(enk_dynamic_init);
    node->type = operand->type;
    node->variant.dynamic_init.dynamic_init = init;
    operand->value.expr = node;
  }
  a_boolean temporary = operand->kind == opk_expression && operand->value.expr->kind == enk_dynamic_init &&
                        is_class_struct_union_type(operand->type);
  if (temporary)
    operand->value.expr->variant.dynamic_init.flags |= 0x1;
  else if (operand->value_category != vcat_lvalue && operand->value_category != vcat_function)
    internal_error("take_address_of_lvalue: not an lvalue");
  // A legacy bit selection ("sv.3") is one bit as well.
  an_expr_node_ptr node = operand->kind == opk_expression ? operand->value.expr : nullptr;
  if (operand_is_bit_field_selection(operand) ||
      (node != nullptr && node->kind == enk_operation && node->variant.operation.kind == eok_lvalue_cast &&
       (node->variant.operation.flags & EOF_FLAG1))) {
    error_operand_with_message(139, operand);
    return;
  }
  a_variable_ptr variable;
  if (operand_base_variable(operand, &variable)) {
    if (variable->storage_class == sc_register && language_mode != lm_cplusplus) {
      if (svr4 || !strict || strict_severity < es_error)
        warning_at_pos(138, &operand->start_position);
      else
        error_at_pos(138, &operand->start_position);
    }
    mark_variable_address_taken(variable);
    note_variable_reference_flags(operand, RFL_ADDRESS_TAKEN);
  }
  operand->type = make_pointer_type(operand->type, 0);
  operand->value_category = vcat_rvalue;
  if (operand->kind == opk_expression)
    operand->value.expr->type = operand->type;
  else if (operand->kind == opk_constant)
    operand->value.constant.type = operand->type;
}

void dereference_operand(an_operand *operand) {
  if (operand->kind == opk_error)
    return;
  a_type_ptr pointee = type_pointed_to(operand->type);
  operand->type = pointee;
  operand->value_category = is_routine_type(pointee) ? vcat_function : vcat_lvalue;
}

// The address of a structure-valued node: a member selection of a value becomes the
// selection through the address of its object, an indirection gives its pointer back, and any
// other value (a call, an assignment, a conditional) is held in a temporary.
static an_expr_node_ptr address_of_rvalue_node(an_expr_node_ptr node) {
  if (node->kind == enk_operation && node->variant.operation.kind == eok_dot_field) {
    an_expr_node_ptr object = node->variant.operation.operands;
    an_expr_node_ptr field = object->next;
    an_expr_node_ptr address = address_of_rvalue_node(object);
    address->next = field;
    return make_operation_node(eok_points_to_field, make_pointer_type(node->type, 0), address);
  }
  if (node->kind == enk_operation && node->variant.operation.kind == eok_indirect)
    return node->variant.operation.operands;
  if (!is_class_struct_union_type(node->type))
    internal_error("conv_array_rvalue_to_lvalue: not a structure");
  node->next = nullptr;
  return make_operation_node(eok_address_of_temp, make_pointer_type(node->type, 0), node);
}

// A non-lvalue array (an array member of a structure value) is given an address so that it
// can decay.
static void conv_array_rvalue_to_lvalue(an_operand *operand) {
  if (operand->kind != opk_expression)
    internal_error("conv_array_rvalue_to_lvalue: not an expression");
  an_operand saved = *operand;
  a_type_ptr array = operand->type;
  an_expr_node_ptr address = address_of_rvalue_node(operand->value.expr);
  address->type = make_pointer_type(array, 0);
  make_expression_operand(address, address->type, operand);
  dereference_operand(operand);
  copy_operand_attributes(operand, &saved);
  operand->references = saved.references;
}

void check_non_lvalue_array_use(an_operand *operand) {
  if (operand->kind == opk_error || operand->value_category == vcat_lvalue ||
      !is_array_type(operand->type) || is_vector_type(operand->type))
    return;
  if (strict)
    diag_at_pos(a_diag_severity(strict_severity), 296, &operand->start_position);
  conv_array_rvalue_to_lvalue(operand);
  conv_array_to_pointer(operand);
}

void conv_array_to_pointer(an_operand *operand) {
  if (!is_array_type(operand->type) || is_vector_type(operand->type))
    return;
  if (operand->kind == opk_error)
    return;
  if (operand->value_category != vcat_lvalue) {
    // A non-lvalue array decays in C99, C++ and Microsoft mode; in C90 it stays as it is.
    if (!c99 && language_mode != lm_cplusplus && !microsoft)
      return;
    conv_array_rvalue_to_lvalue(operand);
  }
  an_operand saved = *operand;
  a_type_ptr element = array_element_type(operand->type);
  a_type_qualifier_set q = get_type_qualifiers(operand->type, false);
  if (q != 0)
    element = f_make_qualified_type(element, q);
  a_type_ptr pointer = make_pointer_type(element, 0);
  take_address_of_lvalue(operand);
  if (operand->kind == opk_expression) {
    operand->value.expr = cast_node(operand->value.expr, pointer, true);
    operand->type = pointer;
  } else if (operand->kind == opk_constant) {
    cast_operand(pointer, operand, true);
  }
  copy_operand_attributes(operand, &saved);
  operand->references = saved.references;
  operand->flags_b = a_byte((operand->flags_b & ~OPB_STRING_LITERAL) |
                            (saved.flags_b & OPB_STRING_LITERAL));
}

void conv_function_designator_to_ptr_to_function(an_operand *operand) {
  if (operand->value_category != vcat_function)
    return;
  switch (operand->kind) {
  case opk_constant: {
    operand->type = operand->value.constant.type;
    // A member function of a class template instance whose address is taken
    // ("&A<long>::f") gets its body from this use, as a call gives it.
    const a_constant &c = operand->value.constant;
    a_routine_ptr routine = c.kind == ck_address && c.variant.address.kind == abk_routine
                                ? c.variant.address.entity.routine
                                : nullptr;
    if (routine != nullptr && routine->source_corresp.is_class_member &&
        (curr_expr_stack_entry == nullptr || curr_expr_stack_entry->evaluated)) {
      a_type_ptr cls = static_cast<a_type_ptr>(routine->source_corresp.parent);
      if (cls != nullptr && is_class_struct_union_type(cls) &&
          f_skip_typerefs(cls)->variant.class_struct_union.is_template_instance) {
        note_first_routine_use(routine, &operand->start_position);
        routine->address_taken = 1;
      }
    }
    break;
  }
  case opk_expression:
    if (operand->bound_function_object != nullptr) {
      // "(a.*pf)" names a member function bound to its object: only a call may follow.
      error_operand_with_message(300, operand);
      return;
    }
    operand->type = operand->value.expr->type;
    if (is_reference_type(operand->type)) {
      // A reference to a function holds the function's address.
      operand->type = make_pointer_type(type_pointed_to(operand->type), 0);
      operand->value.expr->type = operand->type;
    }
    break;
  case opk_error:
    return;
  case opk_overloaded_function:
  case opk_member_name:
    cplusplus_only("conv_function_designator_to_ptr_to_function");
  default:
    internal_error("conv_function_designator_to_ptr_to_function: bad operand");
  }
  operand->value_category = vcat_rvalue;
}

void do_operand_conversions(an_operand *operand, int suppress) {
  if (operand->kind == opk_property)
    resolve_property_operand(operand, nullptr);
  if (is_array_type(operand->type) && !is_vector_type(operand->type)) {
    if (!(suppress & DOC_NO_ARRAY_TO_POINTER))
      conv_array_to_pointer(operand);
  } else if (!(suppress & DOC_NO_LVALUE_TO_RVALUE)) {
    conv_lvalue_to_rvalue(operand);
  }
  if (operand->kind == opk_overloaded_function) {
    if (suppress & DOC_NO_OVERLOAD_RESOLUTION)
      return;
    // Without a target type only explicit template arguments that fit exactly one
    // template ("f<int>") choose the function.
    a_symbol_ptr set = operand->value.symbol;
    a_symbol_ptr one = set != nullptr && set->kind == sk_function_template &&
                               !(operand->flags_a & OPA_BOUND_FUNCTION)
                           ? single_named_function(set)
                           : nullptr;
    if (one != nullptr) {
      a_reference_record *references = operand->references;
      a_source_position position = operand->start_position;
      a_byte kept = operand->flags_a & (OPA_QUALIFIED | OPA_ADDRESS_OF_OPERAND);
      // The instance named only so gets its body from this use.
      if (curr_expr_stack_entry == nullptr || curr_expr_stack_entry->evaluated)
        one->kind_data.routine->address_taken = 1;
      make_function_designator_operand(one, (kept & OPA_QUALIFIED) != 0, &position, references,
                                       operand);
      operand->flags_a |= kept;
      operand->references = references;
      operand->start_position = position;
      // "&f<int>" is the function's address, also where a function would stay one.
      if (kept & OPA_ADDRESS_OF_OPERAND)
        conv_function_designator_to_ptr_to_function(operand);
    }
  }
  if (operand->kind == opk_overloaded_function && (operand->flags_a & OPA_BOUND_FUNCTION)) {
    // "a.f" names a member function of an object: only a call may follow.
    error_operand_with_message(300, operand);
    return;
  }
  if (operand->kind == opk_overloaded_function) {
    a_symbol_ptr set = operand->value.symbol;
    a_symbol_ptr named = set != nullptr && set->kind == sk_overloaded_function &&
                                 set->kind_data.overload_first != nullptr
                             ? set->kind_data.overload_first
                             : set;
    error_at_pos_with_sym(299, &operand->start_position, named);
    change_to_error_operand(operand);
    return;
  }
  if (!(suppress & DOC_NO_FUNCTION_TO_POINTER))
    conv_function_designator_to_ptr_to_function(operand);
}

void do_operand_default_conversions(an_operand *operand) {
  do_operand_conversions(operand, 0);
}

// The promoted type of a bit-field of the declared type (the rule by width).
static a_type_ptr type_after_bit_field_integral_promotion(an_expr_node_ptr selection,
                                                          a_type_ptr declared) {
  an_expr_node_ptr field_node = selection->variant.operation.operands->next;
  a_field_ptr field = field_node->variant.field;
  a_type_ptr base = f_skip_typerefs(declared);
  if (base->kind != tk_integer)
    internal_error("type_after_bit_field_integral_promotion: bit-field not integral");
  int width = field->bit_size;
  int int_bits = int(integer_type(ik_int)->size) * targ_char_bit;
  if (width > 8 * targ_char_bit)
    internal_error("type_after_bit_field_integral_promotion: bit-field too big");
  if (microsoft && (base->variant.integer.int_kind == ik_long_long ||
                    base->variant.integer.int_kind == ik_unsigned_long_long))
    return declared;
  an_integer_kind kind = base->variant.integer.int_kind;
  a_boolean is_signed = is_signed_integer_type(base);
  if (is_signed) {
    if (width <= int_bits)
      kind = ik_int;
  } else if (width < int_bits) {
    kind = ik_int;
  } else if (width == int_bits) {
    kind = ik_unsigned_int;
  }
  if (kind == base->variant.integer.int_kind && !is_bool_type(base))
    return declared;
  return integer_type(kind);
}

static a_boolean is_bit_field_selection(an_expr_operator_kind op) {
  return op == eok_dot_bit_field || op == eok_points_to_bit_field || op == eok_bit_field;
}

// Integer assignments, compound assignments, increments and decrements.
static a_boolean stores_integer(an_expr_operator_kind op) {
  return (op >= eok_post_incr && op <= eok_pre_decr) || op == eok_iassign ||
         (op >= eok_add_assign && op <= eok_remainder_assign) ||
         (op >= eok_shiftl_assign && op <= eok_xor_assign);
}

a_type_ptr promoted_operand_type(an_operand *operand) {
  if (language_mode != lm_kr_c && operand->kind == opk_expression) {
    an_expr_node_ptr node = operand->value.expr;
    // The value of (a, bit field) promotes as the bit field's.
    while (node->kind == enk_operation && node->variant.operation.kind == eok_comma)
      node = node->variant.operation.operands->next;
    if (node->kind == enk_operation) {
      an_expr_operator_kind op = node->variant.operation.kind;
      if (is_bit_field_selection(op))
        return type_after_bit_field_integral_promotion(node, operand->type);
      // The value an integer assignment, increment or decrement stores in a bit field
      // promotes as the bit field's own ("~(s.f = 5)" with f unsigned and narrower than int is
      // an int).
      if (stores_integer(op)) {
        an_expr_node_ptr target = node->variant.operation.operands;
        if (target != nullptr && target->kind == enk_operation &&
            is_bit_field_selection(target->variant.operation.kind))
          return type_after_bit_field_integral_promotion(target, rvalue_type(operand->type));
      }
    }
  }
  return type_after_integral_promotion(rvalue_type(operand->type));
}

void promote_integral_operand(an_operand *operand) {
  an_integer_kind kept = operand->underlying_int_kind;
  cast_operand(promoted_operand_type(operand), operand, true, true);
  operand->underlying_int_kind = kept;
}

void check_enum_modified_in_place(const an_operand *operand, const a_source_position *position) {
  if (language_mode != lm_cplusplus || !is_enum_type(operand->type))
    return;
  if (anachronisms)
    diag_at_pos(static_cast<a_diag_severity>(anachronism_severity), 428, position);
  else
    error_at_pos(511, position);
}

// Whether a struct, union or class has a const member, also inside a member or element of
// class type or (C++) a base class, or a reference member: assigning it as a whole would
// change what may not change (the built-in assignment of a class whose copy assignment was
// left out).
static a_boolean has_member_not_assignable(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->type == nullptr || is_error_type(f->type))
      continue;
    if (get_type_qualifiers(f->type, false) & TQ_CONST)
      return true;
    a_type_ptr element = f_skip_typerefs(f->type);
    if (language_mode == lm_cplusplus && is_reference_type(element))
      return true;
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (is_class_struct_union_type(element) && element != t && !is_incomplete_type(element) &&
        has_member_not_assignable(element))
      return true;
  }
  if (language_mode == lm_cplusplus) {
    a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
    for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr;
         b = b->next)
      if (b->is_direct && has_member_not_assignable(b->type))
        return true;
  }
  return false;
}

a_boolean check_modifiable_lvalue(an_operand *operand) {
  if (operand->kind == opk_error)
    return false;
  a_boolean ok = operand->value_category == vcat_lvalue &&
                 (!is_array_type(operand->type) || (target_family == tf_gkp && is_vector_type(operand->type))) &&
                 !is_incomplete_type(operand->type) &&
                 !(get_type_qualifiers(operand->type, false) & TQ_CONST);
  if (ok && is_class_struct_union_type(operand->type) && has_member_not_assignable(operand->type))
    ok = false;
  if (!ok) {
    error_operand_with_message(137, operand);
    return false;
  }
  return true;
}

void modifying_lvalue(an_operand *operand, a_boolean also_read) {
  if (operand->kind == opk_error)
    return;
  if (operand->value_category != vcat_lvalue)
    internal_error("modifying_lvalue: not an lvalue");
  a_boolean at_end = false;
  if (operand->kind == opk_expression && value_needed() &&
      address_offset_in_range(operand->value.expr, &at_end) && at_end)
    warning_at_pos(175, &operand->start_position);
  a_variable_ptr variable;
  if (operand_variable(operand, &variable))
    variable->modified = 1;
  note_modified_object(operand);
  note_variable_reference_flags(operand, also_read ? RFL_READ | RFL_MODIFIED | RFL_READ_AND_MODIFIED
                                                  : RFL_MODIFIED);
}

// ---------------------------------------------------------------------------
// Operand type checks.

static a_boolean type_check(an_operand *operand, a_boolean passes, int c_message, int cpp_message) {
  if (operand->kind == opk_error || is_error_type(operand->type))
    return false;
  if (passes)
    return true;
  error_operand_with_message(language_mode == lm_cplusplus ? cpp_message : c_message, operand);
  return false;
}

a_boolean check_arithmetic_operand(an_operand *operand) {
  return type_check(operand, is_arithmetic_type(operand->type), 32, 848);
}

// Enumerations pass in C++ too, where they do not count as integral (hence 847's wording).
static a_boolean is_integer_or_enum_type(a_type_ptr type) {
  return f_skip_typerefs(type)->kind == tk_integer;
}

a_boolean check_integral_operand(an_operand *operand) {
  return type_check(operand, is_integer_or_enum_type(operand->type), 31, 847);
}

a_boolean check_integral_or_fixed_operand(an_operand *operand) {
  if (!fixed_point)
    return check_integral_operand(operand);
  return type_check(operand,
                    is_integer_or_enum_type(operand->type) || is_fixed_point_type(operand->type), 1304,
                    1303);
}

a_boolean check_arithmetic_or_pointer_operand(an_operand *operand) {
  return type_check(operand, is_arithmetic_or_pointer_type(operand->type), 41, 849);
}

a_boolean check_scalar_operand(an_operand *operand) {
  return type_check(operand,
                    is_arithmetic_or_pointer_type(operand->type) ||
                        is_ptr_to_member_type(operand->type),
                    41, 849);
}

a_boolean check_pointer_operand(an_operand *operand, int message) {
  check_non_lvalue_array_use(operand);
  return type_check(operand, is_pointer_type(operand->type), message, message);
}

a_boolean check_pointer_to_object_operand(an_operand *operand, int message) {
  if (!check_pointer_operand(operand, message))
    return false;
  a_type_ptr pointee = type_pointed_to(operand->type);
  if (is_error_type(pointee))
    return true;
  if (!is_complete_object_type(pointee)) {
    error_operand_with_message(852, operand);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Casts.

a_boolean is_conversion_node(an_expr_node_ptr node) {
  if (node == nullptr || node->kind != enk_operation)
    return false;
  an_expr_operator_kind op = node->variant.operation.kind;
  return (op >= eok_cast && op <= eok_cast_to_bool) ||
         (op >= eok_static_cast && op <= eok_reinterpret_cast);
}

static an_expr_node_ptr make_conversion_node(an_expr_node_ptr node, a_type_ptr target,
                                             a_boolean implicit) {
  an_expr_node_ptr result;
  if (is_bool_type(target) && (c99 || language_mode == lm_cplusplus || target_family == tf_zm16)) {
    node->next = nullptr;
    result = make_operation_node(eok_cast_to_bool, target, node);
  } else {
    result = make_cast_node(node, target);
  }
  if (implicit)
    result->flags2 |= ENF2_IMPLICIT_CONVERSION;
  return result;
}

an_expr_node_ptr cast_node(an_expr_node_ptr node, a_type_ptr type, a_boolean implicit) {
  a_type_ptr target = rvalue_type(type);
  if (node->type == target || f_identical_types(node->type, target, 0)) {
    an_expr_operator_kind op =
        node->kind == enk_operation ? node->variant.operation.kind : an_expr_operator_kind(eok_none);
    a_boolean bit_field_value = op == eok_dot_bit_field || op == eok_points_to_bit_field;
    if (!bit_field_value) {
      if (implicit) {
        if (!is_conversion_node(node) || (node->flags2 & ENF2_IMPLICIT_CONVERSION))
          node->type = target;
        return node;
      }
      if (!is_floating_type(target)) {
        node->type = target;
        if (op == eok_cast)
          node->flags2 &= ~ENF2_IMPLICIT_CONVERSION;
        return node;
      }
    }
  }
  if (is_error_type(target))
    return make_error_node();
  if (is_class_struct_union_type(target)) {
    if (is_error_type(node->type))
      return make_error_node();
    internal_error("cast_node: cast to class type");
  }
  // A constant cast to void is no constant: the conversion node discards it.
  if (node->kind == enk_constant && !is_void_type(target)) {
    a_constant copy;
    copy_constant(node->variant.constant, &copy);
    a_boolean not_folded = false;
    type_change_constant(&copy, target, implicit, false, true, false, false, &not_folded,
                         &curr_token_pos);
    if (!not_folded && copy.kind != ck_error) {
      an_expr_node_ptr result = make_constant_node(alloc_shareable_constant(&copy));
      result->type = target;
      return result;
    }
  }
  return make_conversion_node(node, target, implicit);
}

// The classes of a conversion between pointers to two different classes: false for other
// conversions.
static a_boolean pointed_to_classes(a_type_ptr from, a_type_ptr to, a_type_ptr *derived, a_type_ptr *base) {
  if (!is_pointer_type(from) || !is_pointer_type(to))
    return false;
  *derived = f_skip_typerefs(type_pointed_to(from));
  *base = f_skip_typerefs(type_pointed_to(to));
  return *derived != *base && is_class_struct_union_type(*derived) && is_class_struct_union_type(*base);
}

// A pointer to a derived class converted to a pointer to a base class that it holds more
// than once.
static a_boolean pointer_to_ambiguous_base(a_type_ptr from, a_type_ptr to) {
  a_type_ptr derived = nullptr, base = nullptr;
  if (!pointed_to_classes(from, to, &derived, &base))
    return false;
  a_base_class_ptr entry = find_base_class_of(derived, base);
  return entry != nullptr && entry->duplicate_indirect;
}

// A pointer to a derived class converted to a pointer to a base class that the context may
// not convert it to.
static a_boolean pointer_to_inaccessible_base(a_type_ptr from, a_type_ptr to) {
  a_type_ptr derived = nullptr, base = nullptr;
  return pointed_to_classes(from, to, &derived, &base) && find_base_class_of(derived, base) != nullptr &&
         !derivation_is_accessible(derived, base);
}

// N22D enumerations are signed: a value of one converted to a wider signed or a floating type
// says so (an enumerator constant only when a cast gave it its enumeration type).
void remark_signed_enum_conversion(an_operand *operand) {
  if (target_family != tf_n22d || enumerator_in_char || !is_enum_type(operand->type) ||
      (operand->kind == opk_constant && !(operand->flags_b & OPB_ENUM_REMARK)))
    return;
  remark_at_pos(3025, &operand->start_position);
}

static a_boolean takes_signed_enum_remark(a_type_ptr target) {
  a_type_ptr t = f_skip_typerefs(target);
  if (is_floating_type(t))
    return true;
  if (t->kind != tk_integer || is_enum_type(t) || !is_signed_integer_type(t))
    return false;
  an_integer_kind kind = t->variant.integer.int_kind;
  return kind != ik_char && kind != ik_signed_char && kind != ik_unsigned_char;
}

void cast_operand(a_type_ptr type, an_operand *operand, a_boolean implicit, a_boolean quiet) {
  if (operand->kind == opk_error)
    return;
  if (operand->value_category != vcat_rvalue && operand->value_category != vcat_none)
    internal_error("cast_operand: operand is not an rvalue");
  if (!is_error_type(type) && takes_signed_enum_remark(type))
    remark_signed_enum_conversion(operand);
  if (implicit)
    ensure_operand_essential_type(operand);
  // The attributes that the cast keeps; the value (its constant the largest part) is replaced.
  an_operand saved;
  std::memcpy(static_cast<void *>(&saved), operand, offsetof(an_operand, value));
  a_type_ptr target = rvalue_type(type);
  if (is_error_type(target)) {
    change_to_error_operand(operand);
    return;
  }
  if (language_mode == lm_cplusplus && implicit &&
      (operand->kind == opk_expression || operand->kind == opk_constant) &&
      pointer_to_inaccessible_base(operand->type, target)) {
    error_at_pos_with_type(269, &saved.start_position, type_pointed_to(target));
    change_to_error_operand(operand);
    return;
  }
  // A constant pointer (an address constant, a cast integer) converted to a base held twice is
  // as ambiguous as any other pointer.
  if (language_mode == lm_cplusplus &&
      (operand->kind == opk_expression || operand->kind == opk_constant) &&
      pointer_to_ambiguous_base(operand->type, target)) {
    error_at_pos_with_type(286, &saved.start_position, type_pointed_to(target));
    change_to_error_operand(operand);
    return;
  }
  switch (operand->kind) {
  case opk_expression:
    if (language_mode == lm_cplusplus && is_ptr_to_member_type(operand->type) &&
        is_ptr_to_member_type(target) &&
        ptr_to_member_classes_related(pm_class_type(operand->type), pm_class_type(target)) &&
        !check_ptr_to_member_route(pm_class_type(operand->type), pm_class_type(target),
                                   &saved.start_position)) {
      change_to_error_operand(operand);
      return;
    }
    operand->value.expr = cast_node(operand->value.expr, target, implicit);
    if (operand->value.expr->kind == enk_error)
      change_to_error_operand(operand);
    else
      operand->type = target;
    break;
  case opk_constant: {
    a_constant copy = operand->value.constant;
    a_boolean not_folded = false;
    type_change_constant(&copy, target, implicit && !quiet, in_constant_context(),
                         value_needed(), false, false, &not_folded, &saved.start_position);
    if (quiet)
      copy.explicit_cast = operand->value.constant.explicit_cast;
    if (!not_folded) {
      a_byte string_bit = operand->flags_b & OPB_STRING_LITERAL;
      make_constant_operand(&copy, operand);
      if (operand->kind != opk_error)
        operand->flags_b |= string_bit;
    } else if (in_constant_context() && value_needed() && !fold_to_constant()) {
      error_at_pos(28, &saved.start_position);
      change_to_error_operand(operand);
    } else {
      an_expr_node_ptr node = make_node_for_constant(&operand->value.constant);
      make_expression_operand(make_conversion_node(node, target, implicit), target, operand);
    }
    break;
  }
  case opk_overloaded_function:
  case opk_member_name:
    cplusplus_only("cast_operand");
  default:
    internal_error("cast_operand: bad operand kind");
  }
  copy_operand_attributes(operand, &saved);
  operand->references = saved.references;
  // An implicit conversion keeps the essential type and the underlying kind; an explicit
  // one gives the target's.
  if (implicit) {
    copy_essential_type(&saved, operand);
    operand->underlying_int_kind = saved.underlying_int_kind;
  }
  else
    set_cast_essential_type(operand);
}
