// Class objects passed by value whose copy is not bytewise or that have a destructor travel
// by address: the caller builds the copy (a temporary of the call's full expression, which
// the caller destroys), the routine's parameter becomes a pointer to it and each use of the
// parameter goes through that pointer. A routine that changes its parameter's resources thus
// changes the one copy that is destroyed.
#include <unordered_set>

#include "error.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "lower_cpp.h"
#include "operand_conv.h"
#include "types.h"

namespace {

// The parameters of the routine bodies lowered in this unit that became pointers.
std::unordered_set<a_variable_ptr> parameters_by_address;

a_type_ptr routine_type_of(a_type_ptr type) {
  type = type != nullptr ? f_skip_typerefs(type) : nullptr;
  if (type != nullptr && type->kind == tk_pointer)
    type = f_skip_typerefs(type->variant.pointer.type);
  return type != nullptr && type->kind == tk_routine ? type : nullptr;
}

// The address of a class object that a lowered expression yields: a variable's address, the
// pointer of an indirection, the address of the value of a comma or of each branch of a
// conditional, a member selected through its object's address; any other value (a call) is
// held in a temporary of its own.
an_expr_node_ptr class_object_address(an_expr_node_ptr node) {
  node->next = nullptr;
  a_type_ptr pointer = make_pointer_type(node->type, 0);
  if (node->kind == enk_variable) {
    an_expr_node_ptr address = make_variable_address_node(node->variant.variable);
    address->type = pointer;
    return address;
  }
  if (node->kind != enk_operation)
    return make_operation_node(eok_address_of_temp, pointer, node);
  an_expr_node_ptr operands = node->variant.operation.operands;
  switch (node->variant.operation.kind) {
  case eok_indirect:
    return add_cast_if_needed(operands, pointer);
  case eok_comma: {
    an_expr_node_ptr value = class_object_address(operands->next);
    operands->next = nullptr;
    return make_comma_node(operands, value);
  }
  case eok_question: {
    an_expr_node_ptr otherwise = operands->next->next;
    an_expr_node_ptr then = add_cast_if_needed(class_object_address(operands->next), pointer);
    then->next = add_cast_if_needed(class_object_address(otherwise), pointer);
    operands->next = then;
    return make_operation_node(eok_question, pointer, operands);
  }
  case eok_dot_field: {
    an_expr_node_ptr field = operands->next;
    an_expr_node_ptr object = class_object_address(operands);
    object->next = field;
    return make_operation_node(eok_points_to_field, pointer, object);
  }
  default:
    return make_operation_node(eok_address_of_temp, pointer, node);
  }
}

} // namespace

void lower_class_parameters_unit_init() { parameters_by_address.clear(); }

void pass_class_parameters_by_address(a_routine_type_supplement_ptr extra) {
  for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
    if (!p->passed_by_reference && class_passed_by_reference(p->type)) {
      p->type = make_pointer_type(p->type, 0);
      p->passed_by_reference = 1;
    }
}

void note_class_parameters(an_il_scope_ptr body, a_routine_ptr routine) {
  a_type_ptr type = routine_type_of(routine->type);
  if (type == nullptr || type->variant.routine.extra_info == nullptr)
    return;
  a_param_type_ptr p = declared_parameter_types(type->variant.routine.extra_info);
  for (a_variable_ptr v = body->parameters; v != nullptr && p != nullptr; v = v->next, p = p->next) {
    if (!p->passed_by_reference)
      continue;
    if (!is_class_struct_union_type(v->type) && v->type != p->type)
      internal_error("lower_scope_contents: parameter passed by reference is not a class object");
    v->type = p->type;
    parameters_by_address.insert(v);
  }
}

a_boolean lower_class_parameter_use(an_expr_node_ptr node) {
  if ((node->kind != enk_variable && node->kind != enk_variable_address) ||
      parameters_by_address.count(node->variant.variable) == 0)
    return false;
  a_variable_ptr parameter = node->variant.variable;
  if (node->kind == enk_variable_address) {
    // The parameter's address is the pointer it holds.
    an_expr_node_ptr pointer = make_variable_node(parameter);
    pointer->type = node->type;
    overwrite_expr_node(node, pointer);
    return true;
  }
  // A use made here already reads the pointer.
  if (is_pointer_type(node->type))
    return false;
  a_type_ptr object_type = node->type;
  an_expr_node_ptr object = dereference_address_expr(make_variable_node(parameter));
  object->type = object_type;
  overwrite_expr_node(node, object);
  return true;
}

void pass_class_arguments_by_address(a_type_ptr callee_type, an_expr_node_ptr args) {
  a_type_ptr type = routine_type_of(callee_type);
  if (type == nullptr || type->variant.routine.extra_info == nullptr)
    return;
  a_param_type_ptr p = declared_parameter_types(type->variant.routine.extra_info);
  for (an_expr_node_ptr a = args; a != nullptr && p != nullptr; a = a->next, p = p->next) {
    if (!p->passed_by_reference || a->type == nullptr || !is_class_struct_union_type(a->type))
      continue;
    an_expr_node_ptr next = a->next;
    an_expr_node_ptr argument = copy_expr_node(a);
    overwrite_expr_node(a, add_cast_if_needed(class_object_address(argument), p->type));
    a->next = next;
  }
}
