// Half precision: a __fp16 value is the 16-bit IEEE binary16 pattern held in an unsigned
// short. Conversions call the runtime's __builtin_float2half and __builtin_half2float,
// arithmetic is done in float, stores are integer stores, constants become their bit
// patterns, and at the end of the file scope the type itself becomes a typedef named
// "__builtin_fp16" of unsigned short.
#include "constants.h"
#include "error.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "float_pt.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "types.h"

namespace {

a_routine_ptr float2half_routine;
a_routine_ptr half2float_routine;

a_boolean is_half(a_type_ptr t) {
  return t != nullptr && is_fp16_type(t);
}

an_expr_node_ptr float_to_half_call(an_expr_node_ptr operand) {
  a_type_ptr half = fp16_type();
  a_type_ptr single = float_type(fk_float);
  a_routine_ptr r = find_or_make_runtime_routine("__builtin_float2half", &float2half_routine, half, single);
  operand->next = nullptr;
  return make_runtime_call(r, add_cast_if_needed(operand, single));
}

an_expr_node_ptr half_to_float_call(an_expr_node_ptr operand) {
  a_type_ptr half = fp16_type();
  a_type_ptr single = float_type(fk_float);
  a_routine_ptr r = find_or_make_runtime_routine("__builtin_half2float", &half2float_routine, single, half);
  operand->next = nullptr;
  return make_runtime_call(r, operand);
}

// The value of a __fp16 expression converted to the type, or a float to __fp16, through
// the runtime routines.
an_expr_node_ptr converted(an_expr_node_ptr value, a_type_ptr type) {
  value->next = nullptr;
  if (is_half(type) == is_half(value->type))
    return add_cast_if_needed(value, type);
  if (is_half(type))
    return float_to_half_call(value);
  return add_cast_if_needed(half_to_float_call(value), type);
}

// object := value, an integer store of the bit pattern; the object is an lvalue node.
an_expr_node_ptr half_store(an_expr_node_ptr object, an_expr_node_ptr value) {
  a_type_ptr half = fp16_type();
  object->type = half;
  object->next = value;
  value->next = nullptr;
  return make_operation_node(eok_iassign, half, object);
}

} // namespace

void lower_fp16_unit_init() {
  float2half_routine = half2float_routine = nullptr;
}

void lower_fp16_conversion(an_expr_node_ptr cast) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr target = cast->type;
  if (operand == nullptr || target == operand->type || f_identical_types(target, operand->type, 0))
    return;
  an_expr_node_ptr call;
  if (is_half(target)) {
    call = float_to_half_call(operand);
  } else {
    call = half_to_float_call(operand);
    call = add_cast_if_needed(call, target);
  }
  overwrite_expr_node(cast, call);
}

// h++ and the like: the object's value is converted to float, 1 is added or subtracted and
// the result stored back as a bit pattern; a post-operator whose value is used yields the
// old value kept in a temporary. An object reached through a pointer with side effects is
// reached through a temporary holding the pointer.
void lower_fp16_increment(an_expr_node_ptr expr, a_boolean value_used) {
  an_expr_operator_kind op = expr->variant.operation.kind;
  a_boolean increment = op == eok_fpost_incr || op == eok_fpre_incr;
  a_boolean post = op == eok_fpost_incr || op == eok_fpost_decr;
  a_boolean old_needed = post && value_used;
  a_type_ptr half = fp16_type();
  an_expr_node_ptr object = expr->variant.operation.operands;
  object->next = nullptr;
  an_expr_node_ptr first;
  object = reusable_object(object, &first,
                           "lower_fp16_increment: an operand with side effects of this form is not lowered");
  if (first != nullptr)
    object->type = half;
  auto lvalue = [&] {
    an_expr_node_ptr c = copy_expr_tree(object, 0);
    c->next = nullptr;
    c->type = half;
    return c;
  };
  an_expr_node_ptr read;
  a_variable_ptr old_value = nullptr;
  if (old_needed) {
    old_value = reusable_temporary(half);
    an_expr_node_ptr save = half_store(make_variable_node(old_value), lvalue());
    first = first != nullptr ? make_comma_node(first, save) : save;
    read = make_variable_node(old_value);
  } else {
    read = lvalue();
  }
  a_type_ptr single = float_type(fk_float);
  an_expr_node_ptr sum = converted(read, single);
  a_constant one;
  make_integer_constant(&one, 1, ik_int);
  sum->next = add_cast_if_needed(make_node_for_constant(&one), single);
  sum = make_operation_node(increment ? eok_fadd : eok_fsubtract, single, sum);
  an_expr_node_ptr store = half_store(lvalue(), converted(sum, half));
  an_expr_node_ptr result = first != nullptr ? make_comma_node(first, store) : store;
  if (old_needed)
    result = make_comma_node(result, make_variable_node(old_value));
  overwrite_expr_node(expr, result);
}

// h op= v: h = (__fp16)((float)h op v), the arithmetic in the type of the right operand.
void lower_fp16_compound_assignment(an_expr_node_ptr expr) {
  an_expr_operator_kind op = expr->variant.operation.kind;
  check_assertion_msg(op >= eok_fadd_assign && op <= eok_fdivide_assign,
                      "lower_fp16_compound_assignment: not a floating compound assignment");
  a_type_ptr half = fp16_type();
  an_expr_node_ptr object = expr->variant.operation.operands;
  an_expr_node_ptr value = object->next;
  object->next = nullptr;
  value->next = nullptr;
  an_expr_node_ptr first;
  object = reusable_object(object, &first,
                           "lower_fp16_compound_assignment: an operand with side effects of this form is not lowered");
  if (first != nullptr)
    object->type = half;
  a_type_ptr arithmetic = is_half(value->type) ? float_type(fk_float) : value->type;
  an_expr_node_ptr read = copy_expr_tree(object, 0);
  read->next = nullptr;
  read->type = half;
  an_expr_node_ptr left = converted(read, arithmetic);
  left->next = converted(value, arithmetic);
  an_expr_node_ptr result = make_operation_node(an_expr_operator_kind(eok_fadd + (op - eok_fadd_assign)), arithmetic, left);
  an_expr_node_ptr store = half_store(object, converted(result, half));
  overwrite_expr_node(expr, first != nullptr ? make_comma_node(first, store) : store);
}

void fp16_constant_to_bits(a_constant_ptr c) {
  a_boolean overflow = false;
  unsigned bits = float_bits_to_half(&c->variant.float_value, &overflow);
  a_type_ptr type = c->type;
  a_constant_ptr next = c->next;
  make_unsigned_integer_constant(c, bits, ik_unsigned_short);
  c->type = type;
  c->next = next;
}

void lower_fp16_type() {
  if (!fp16 || !fp16_type_exists())
    return;
  a_type_ptr t = fp16_type();
  if (t->kind != tk_float)
    return;
  set_type_kind(t, tk_typeref);
  t->is_fp16 = 0;
  t->variant.typeref.type = integer_type(ik_unsigned_short);
  t->source_corresp.name = "__builtin_fp16";
}
