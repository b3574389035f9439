// Class results whose copy is not bytewise or that have a destructor are returned through a
// hidden pointer: the routine type takes a pointer to the result first and returns nothing,
// the body builds its returned value in the object that pointer designates, and each call
// passes the address of the object it initializes (a variable, a member, the caller's own
// result) or of a temporary of its full expression. The object built is the one the caller
// uses and destroys: it is never moved by a copy of its bytes.
#include <unordered_map>

#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "il_walk.h"
#include "lower_cpp.h"
#include "operand_conv.h"
#include "types.h"

namespace {

// The result addresses that the construction lowering chose for calls about to be lowered.
std::unordered_map<an_expr_node_ptr, an_expr_node_ptr> result_locations;

a_routine_type_supplement_ptr routine_supplement(a_type_ptr type) {
  type = type != nullptr ? f_skip_typerefs(type) : nullptr;
  if (type != nullptr && type->kind == tk_pointer)
    type = f_skip_typerefs(type->variant.pointer.type);
  return type != nullptr && type->kind == tk_routine ? type->variant.routine.extra_info : nullptr;
}

a_boolean is_call_operator(an_expr_operator_kind kind) {
  return kind == eok_call || kind == eok_virtual_call || kind == eok_pm_call;
}

} // namespace

void lower_class_results_unit_init() { result_locations.clear(); }

a_boolean class_returned_through_hidden_pointer(a_type_ptr type) {
  return type != nullptr && class_passed_by_reference(type);
}

void return_class_through_hidden_pointer(a_type_ptr routine_type) {
  a_routine_type_supplement_ptr extra = routine_type->variant.routine.extra_info;
  a_type_ptr result = routine_type->variant.routine.return_type;
  if (extra == nullptr || extra->returns_through_hidden_pointer || !class_returned_through_hidden_pointer(result))
    return;
  a_param_type_ptr pointer = alloc_param_type(make_pointer_type(f_skip_typerefs(result), 0));
  pointer->next = extra->param_type_list;
  extra->param_type_list = pointer;
  extra->returns_through_hidden_pointer = 1;
  routine_type->variant.routine.return_type = void_type();
}

a_boolean routine_returns_through_hidden_pointer(a_type_ptr type) {
  a_routine_type_supplement_ptr extra = routine_supplement(type);
  return extra != nullptr && extra->returns_through_hidden_pointer;
}

a_boolean is_hidden_result_call(an_expr_node_ptr node) {
  if (node == nullptr || node->kind != enk_operation || !is_call_operator(node->variant.operation.kind) ||
      node->type == nullptr || !is_class_struct_union_type(node->type))
    return false;
  an_expr_node_ptr callee = node->variant.operation.operands;
  if (callee == nullptr)
    return false;
  a_type_ptr type = callee->type;
  if (a_type_ptr member = original_ptr_to_member_type(type))
    type = f_skip_typerefs(member)->variant.ptr_to_member.member_type;
  a_type_ptr routine = type != nullptr ? f_skip_typerefs(type) : nullptr;
  if (routine != nullptr && routine->kind == tk_pointer)
    routine = f_skip_typerefs(routine->variant.pointer.type);
  if (routine == nullptr || routine->kind != tk_routine)
    return false;
  lower_cpp_type(routine);
  return routine_returns_through_hidden_pointer(routine);
}

void build_call_result_at(an_expr_node_ptr call, an_expr_node_ptr address) {
  result_locations[call] = address;
}

a_boolean result_location_pending(an_expr_node_ptr call) {
  auto found = result_locations.find(call);
  if (found == result_locations.end())
    return false;
  result_locations.erase(found);
  return true;
}

void pass_result_address(an_expr_node_ptr call) {
  if (call->kind != enk_operation || call->variant.operation.kind != eok_call || call->type == nullptr ||
      !is_class_struct_union_type(call->type))
    return;
  an_expr_node_ptr callee = call->variant.operation.operands;
  if (callee == nullptr || !routine_returns_through_hidden_pointer(callee->type))
    return;
  a_type_ptr class_type = call->type;
  an_expr_node_ptr address = nullptr;
  a_variable_ptr temporary = nullptr;
  auto found = result_locations.find(call);
  if (found != result_locations.end()) {
    address = found->second;
    result_locations.erase(found);
  } else {
    // No object waits for the value: a temporary holds it for the rest of the expression.
    temporary = make_temporary(rvalue_type(class_type));
    address = make_variable_address_node(temporary);
  }
  a_param_type_ptr first = routine_supplement(callee->type)->param_type_list;
  address = add_cast_if_needed(address, first->type);
  address->next = callee->next;
  callee->next = address;
  call->type = void_type();
  if (temporary != nullptr) {
    an_expr_node_ptr copy = copy_expr_node(call);
    an_expr_node_ptr next = call->next;
    overwrite_expr_node(call, make_comma_node(copy, make_variable_node(temporary)));
    call->next = next;
  }
}

// The body's hidden result parameter goes first; the declared parameters follow it.
void add_result_pointer_parameter(an_il_scope_ptr body, a_routine_ptr routine) {
  result_pointer_variable = nullptr;
  a_routine_type_supplement_ptr extra = routine_supplement(routine->type);
  if (extra == nullptr || !extra->returns_through_hidden_pointer)
    return;
  a_variable_ptr pointer = alloc_variable(sc_auto);
  pointer->type = extra->param_type_list->type;
  pointer->is_parameter = 1;
  pointer->compiler_generated = 1;
  pointer->source_corresp.is_local = 1;
  pointer->next = body->parameters;
  body->parameters = pointer;
  result_pointer_variable = pointer;
}

a_param_type_ptr declared_parameter_types(a_routine_type_supplement_ptr extra) {
  if (extra == nullptr)
    return nullptr;
  return extra->returns_through_hidden_pointer ? extra->param_type_list->next : extra->param_type_list;
}

namespace {

struct a_result_redirect {
  a_variable_ptr object;
  a_variable_ptr pointer;
};

// The object's uses become uses of the result: its address is the pointer's value.
void redirect_object_use(an_expr_node_ptr node, an_il_walk_control *control) {
  const a_result_redirect *r = static_cast<const a_result_redirect *>(control->user_data);
  if ((node->kind != enk_variable && node->kind != enk_variable_address) || node->variant.variable != r->object)
    return;
  control->skip_children = 1;
  an_expr_node_ptr next = node->next;
  a_type_ptr type = node->type;
  an_expr_node_ptr pointer = make_variable_node(r->pointer);
  if (node->kind == enk_variable_address) {
    overwrite_expr_node(node, add_cast_if_needed(pointer, type));
  } else {
    an_expr_node_ptr object = dereference_address_expr(pointer);
    object->type = type;
    overwrite_expr_node(node, object);
  }
  node->next = next;
}

// An initialization of the object that stayed a statement (its value copied in) assigns
// the result instead.
void redirect_object_init(a_statement_ptr s, an_il_walk_control *control) {
  const a_result_redirect *r = static_cast<const a_result_redirect *>(control->user_data);
  if (s->kind != stmk_init || s->variant.init.dynamic_init == nullptr ||
      s->variant.init.dynamic_init->variable != r->object)
    return;
  a_dynamic_init_ptr init = s->variant.init.dynamic_init;
  if (init->kind != dik_expression && init->kind != dik_nonconstant_aggregate)
    internal_error("lower_scope_contents: named result initialized in place of a statement");
  a_type_ptr type = rvalue_type(r->object->type);
  an_expr_node_ptr target = dereference_address_expr(make_variable_node(r->pointer));
  target->type = type;
  target->next = init->variant.expr;
  init->variant.expr->next = nullptr;
  an_expr_node_ptr assign = make_operation_node(eok_struct_assign, type, target);
  assign->flags2 |= ENF2_RESULT_NOT_USED;
  a_statement_ptr replacement = make_expr_statement(assign);
  replacement->position = s->position;
  init->kind = dik_none;
  overwrite_statement(replacement, s);
}

} // namespace

a_boolean named_result_can_be_redirected(a_variable_ptr object) {
  if (object->init_kind == initk_none)
    return true;
  if (object->init_kind != initk_dynamic || object->initializer.dynamic == nullptr)
    return false;
  a_dynamic_init_kind kind = object->initializer.dynamic->kind;
  return kind == dik_none || kind == dik_constructor || kind == dik_expression || kind == dik_nonconstant_aggregate;
}

void redirect_named_result(a_statement_ptr body, a_variable_ptr object) {
  if (body == nullptr || object == nullptr || result_pointer_variable == nullptr)
    return;
  a_result_redirect redirect{object, result_pointer_variable};
  an_il_walk_control control;
  clear_walk_callbacks(&control);
  control.user_data = &redirect;
  control.expr_pre_callback = redirect_object_use;
  control.statement_pre_callback = redirect_object_init;
  traverse_statement(body, &control);
}
