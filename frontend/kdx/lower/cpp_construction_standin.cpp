// Stand-in for the lowering of construction, destruction, static initialization and
// exception handling: what needs it stops the run with an internal error naming it.
#include "error.h"
#include "il.h"
#include "lower_cpp.h"


a_boolean lower_construction_expr(an_expr_node_ptr expr, a_boolean) {
  switch (expr->kind) {
  case enk_new:
  case enk_delete:
    internal_error("lower_expr: the lowering of new and delete is not built");
  case enk_dynamic_init:
  case enk_object_lifetime:
  case enk_condition:
    internal_error("lower_expr: the lowering of construction and destruction is not built");
  case enk_typeid:
    internal_error("lower_expr: the lowering of typeid is not built");
  case enk_operation:
    if (expr->variant.operation.kind == eok_throw)
      return lower_throw(expr);
    return false;
  default:
    return false;
  }
}


a_boolean lower_constructor_or_destructor_body(a_routine_ptr routine, an_il_scope_ptr) {
  if (routine->special_kind == 1 || routine->special_kind == 2)
    internal_error("lower_scope_contents: the lowering of constructors and destructors is not built");
  return false;
}
