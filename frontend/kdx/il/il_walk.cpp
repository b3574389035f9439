// Traversal of expressions, statements, constants and dynamic initialisations with
// callbacks before and after every node.
#include "il_walk.h"

#include <cstring>

#include "error.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "mem.h"
#include "types.h"

namespace {

// Either of the two flag bits is enough; traverse_expr uses this to turn the lvalue context on for
// a node whatever its parent passed down.
a_boolean node_is_lvalue_use(an_expr_node_ptr expr) {
  return (expr->flags3 & (ENF3_LVALUE_USE_1 | ENF3_LVALUE_USE_2)) != 0;
}

// The callee's routine type of a call, or null when the callee's type is not as required.
a_type_ptr callee_routine_type(an_expr_node_ptr call) {
  // The callee is the head of the operand list and the arguments follow it through next, which is
  // why traverse_operands starts its argument loop at operand->next.
  an_expr_node_ptr callee = call->variant.operation.operands;
  if (callee == nullptr || callee->type == nullptr)
    return nullptr;
  a_type_ptr type = f_skip_typerefs(callee->type);
  // A call through a pointer to member holds the routine type as the member type; the other two
  // call kinds hold it behind an ordinary pointer. The variant may be read only after the matching
  // kind test.
  if (call->variant.operation.kind == eok_pm_call) {
    if (type->kind != tk_ptr_to_member)
      return nullptr;
    type = type->variant.ptr_to_member.member_type;
  } else {
    if (type->kind != tk_pointer)
      return nullptr;
    type = type->variant.pointer.type;
  }
  // The pointed-to type can itself be a typedef of a routine type, so typedefs are skipped a
  // second time before the kind is tested.
  type = f_skip_typerefs(type);
  return type != nullptr && type->kind == tk_routine ? type : nullptr;
}

// Visits one part of an expression with the given lvalue context; true when the walk stops.
a_boolean visit_expr_part(an_expr_node_ptr part, int context, an_il_walk_control *control) {
  // The context travels in the control block, not as an argument of traverse_expr, so it has to be
  // set again before every part. traverse_expr puts back the value it found, here the one just
  // stored.
  control->in_lvalue_context = context;
  traverse_expr(part, control);
  return control->stop_walk != 0;
}

// Chooses a context for each operand. A call with a known routine type takes it from the parameter
// types; any other operation, including a call whose callee type did not resolve, takes it from
// the mask of operand_lvalue_mask.
void traverse_operands(an_expr_node_ptr node, int context, an_il_walk_control *control) {
  an_expr_operator_kind op = node->variant.operation.kind;
  an_expr_node_ptr operand = node->variant.operation.operands;
  if (op == eok_call || op == eok_virtual_call || op == eok_pm_call) {
    a_type_ptr routine_type = callee_routine_type(node);
    if (routine_type != nullptr) {
      // The operand is not null here, since callee_routine_type returns null for a call without
      // operands.
      if (visit_expr_part(operand, 0, control))
        return;
      a_param_type_ptr param = routine_type->variant.routine.extra_info != nullptr
                                   ? routine_type->variant.routine.extra_info->param_type_list
                                   : nullptr;
      // Arguments and parameters advance in step, and a reference parameter gives its argument
      // context 1. Arguments past the end of the parameter list get 0: for parameters (int &, int)
      // and three arguments the contexts are 1, 0, 0.
      for (an_expr_node_ptr arg = operand->next; arg != nullptr; arg = arg->next) {
        int arg_context = 0;
        if (param != nullptr) {
          arg_context = is_reference_type(param->type) ? 1 : 0;
          param = param->next;
        }
        if (visit_expr_part(arg, arg_context, control))
          return;
      }
      return;
    }
  }
  // Bit 0 belongs to the first operand and the mask shifts right once per operand. A mask of 2
  // gives the first operand context 0, the second 1 and later ones 0.
  unsigned mask = operand_lvalue_mask(node, context != 0);
  for (; operand != nullptr; operand = operand->next, mask >>= 1)
    if (visit_expr_part(operand, mask & 1, control))
      return;
}

// Visits what hangs below one expression node, without calling the callbacks for the node itself.
// The context parameter is the node's own and reaches only operations and constants; the other
// kinds set a fixed context for their parts.
void traverse_expr_parts(an_expr_node_ptr expr, int context, an_il_walk_control *control) {
  switch (expr->kind) {
  case enk_error:
  case enk_variable:
  case enk_variable_address:
  case enk_field:
  case enk_address_of_ellipsis:
  case enk_14:
  case enk_routine_result:
  case enk_routine_address:
  case enk_type_operand:
    break;
  case enk_operation:
    traverse_operands(expr, context, control);
    break;
  case enk_constant:
    // The constant under an expression is entered only on request. The context is stored again
    // because traverse_constant does not set one itself.
    if (control->visit_constant_operands) {
      control->in_lvalue_context = context;
      traverse_constant(expr->variant.constant, control);
    }
    break;
  case enk_dynamic_init:
    control->in_lvalue_context = 0;
    traverse_dynamic_init(expr->variant.dynamic_init.dynamic_init, control);
    break;
  case enk_new: {
    a_new_supplement_ptr s = expr->variant.new_supplement;
    if (s == nullptr)
      break;
    for (an_expr_node_ptr p = s->placement_args; p != nullptr; p = p->next)
      if (visit_expr_part(p, 0, control))
        return;
    // With no placement arguments the field still holds the context of the new expression itself,
    // so it is cleared before the initialiser is walked.
    control->in_lvalue_context = 0;
    // The comma expression walks the initialiser first and then yields stop_walk, so the return
    // depends on the walk having been stopped, not on the result of traverse_dynamic_init.
    if (s->init != nullptr && (traverse_dynamic_init(s->init, control), control->stop_walk))
      return;
    control->in_lvalue_context = 0;
    if (s->second_init != nullptr)
      traverse_dynamic_init(s->second_init, control);
    break;
  }
  case enk_delete:
    if (expr->variant.delete_supplement != nullptr && expr->variant.delete_supplement->init != nullptr) {
      control->in_lvalue_context = 0;
      traverse_dynamic_init(expr->variant.delete_supplement->init, control);
    }
    break;
  case enk_condition: {
    a_condition_supplement_ptr s = expr->variant.condition_supplement;
    if (s == nullptr)
      break;
    // The initialisation is walked before the expression, and both get context 0 even when the
    // condition node was reached in an lvalue context.
    control->in_lvalue_context = 0;
    if (s->init != nullptr && (traverse_dynamic_init(s->init, control), control->stop_walk))
      return;
    if (s->expr != nullptr)
      visit_expr_part(s->expr, 0, control);
    break;
  }
  case enk_object_lifetime:
    if (expr->variant.object_lifetime.expr != nullptr)
      visit_expr_part(expr->variant.object_lifetime.expr, 0, control);
    break;
  case enk_typeid:
    // The operand is visited as an lvalue use, whatever context the typeid node has; a null word
    // means there is no expression to visit.
    if (expr->variant.raw.word2 != nullptr)
      visit_expr_part(static_cast<an_expr_node_ptr>(expr->variant.raw.word2), 1, control);
    break;
  case enk_sizeof:
    // is_type tells which member of the operand union is in use, so it must be tested before
    // operand.expr is read. A nonzero flags2 on the sizeof node turns the lvalue context on for
    // the operand.
    if (!expr->variant.sizeof_info.is_type && expr->variant.sizeof_info.operand.expr != nullptr)
      visit_expr_part(expr->variant.sizeof_info.operand.expr, expr->flags2 != 0 ? 1 : 0, control);
    break;
  case enk_builtin_operation:
    for (an_expr_node_ptr p = expr->variant.builtin_operation.operands; p != nullptr; p = p->next)
      if (visit_expr_part(p, 0, control))
        return;
    break;
  default:
    // Reached by a kind within the enk_last limit that has no case above. A new expression kind
    // needs a case here, even if it has no parts to visit.
    assertion_failed(__FILE__, __LINE__, __func__, "traverse_expr: bad expr kind");
  }
}

// Answers false when there is no scope, no associated routine or no routine type, so a return
// statement walked outside a routine is treated as returning a value.
a_boolean routine_returns_reference(an_il_scope_ptr scope) {
  if (scope == nullptr || scope->assoc.routine == nullptr)
    return false;
  a_type_ptr type = f_skip_typerefs(scope->assoc.routine->type);
  if (type == nullptr || type->kind != tk_routine)
    return false;
  return is_reference_type(type->variant.routine.return_type);
}

// Visits one sub-statement; true when the walk stops.
a_boolean visit_statement_part(a_statement_ptr part, an_il_walk_control *control) {
  // An absent part is skipped, but the stop state is still reported, so callers can chain optional
  // parts with ||.
  if (part != nullptr)
    traverse_statement(part, control);
  return control->stop_walk != 0;
}

a_boolean visit_statement_expr(an_expr_node_ptr expr, int context, an_il_walk_control *control) {
  // A missing expression reports "go on" without looking at stop_walk; callers get here only after
  // checking that the earlier parts did not stop the walk.
  if (expr == nullptr)
    return false;
  return visit_expr_part(expr, context, control);
}

// Parts are visited one after another, with the stop state tested between them so that nothing
// later is entered after a stop. The block case differs, as its region references are visited
// regardless.
void traverse_statement_parts(a_statement_ptr s, an_il_walk_control *control) {
  switch (s->kind) {
  case stmk_expr:
    visit_statement_expr(s->expr, 0, control);
    break;
  case stmk_if:
    if (visit_statement_expr(s->expr, 0, control) ||
        visit_statement_part(s->variant.if_stmt.then_statement, control))
      return;
    visit_statement_part(s->variant.if_stmt.else_statement, control);
    break;
  case stmk_while:
    if (visit_statement_expr(s->expr, 0, control))
      return;
    visit_statement_part(s->variant.loop.body, control);
    break;
  case stmk_goto:
  case stmk_label:
  case stmk_asm_text:
  case stmk_decl:
  case stmk_empty:
    break;
  case stmk_return:
    // When a return initialisation is present it is walked in place of the expression. Otherwise
    // the expression counts as an lvalue use if the current routine returns a reference, which
    // makes the result depend on curr_routine_scope() being the routine under walk.
    if (s->variant.return_stmt.return_init != nullptr)
      traverse_dynamic_init(s->variant.return_stmt.return_init, control);
    else
      visit_statement_expr(s->expr, routine_returns_reference(curr_routine_scope()) ? 1 : 0, control);
    break;
  case stmk_block: {
    // A stop ends this loop but not the case. For the outermost block of a routine the references
    // below are still handed to traverse_expr, so an expression pre callback can be called again
    // after it has set stop_walk.
    for (a_statement_ptr p = s->variant.block.statements; p != nullptr; p = p->next)
      if (visit_statement_part(p, control))
        break;
    // The routine-region references of the outermost block: no early end.
    an_il_scope_ptr routine_scope = curr_routine_scope();
    // Comparing with the routine's own block statement keeps nested blocks from visiting the same
    // references again.
    if (routine_scope != nullptr && routine_scope->block_statement == s)
      for (a_routine_region_reference_ptr r = routine_scope->routine_region_references; r != nullptr;
           r = r->next)
        if (r->routine_region_entry != nullptr && r->entry_kind == iek_expr_node) {
          control->in_lvalue_context = 0;
          traverse_expr(static_cast<an_expr_node_ptr>(r->routine_region_entry), control);
        }
    break;
  }
  case stmk_do:
    // The body comes before the condition, the reverse of the while case.
    if (visit_statement_part(s->variant.loop.body, control))
      return;
    visit_statement_expr(s->expr, 0, control);
    break;
  case stmk_for: {
    a_for_loop_supplement_ptr extra = s->variant.for_loop.extra_info;
    // The order is init statement, condition, body, increment. The supplement may be null, in
    // which case only the condition and the body are visited.
    if (extra != nullptr && visit_statement_part(extra->init_statement, control))
      return;
    if (visit_statement_expr(s->expr, 0, control) || visit_statement_part(s->variant.for_loop.body, control))
      return;
    if (extra != nullptr)
      visit_statement_expr(extra->increment, 0, control);
    break;
  }
  case stmk_switch:
    if (visit_statement_expr(s->expr, 0, control) ||
        visit_statement_part(s->variant.switch_stmt.body, control))
      return;
    // The clauses come after the body. Within a clause the case values, if constants are wanted,
    // are walked before its statements.
    for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next) {
      if (control->visit_constant_operands)
        for (a_case_entry_ptr e = c->cases; e != nullptr; e = e->next)
          if (e->value != nullptr && (traverse_constant(e->value, control), control->stop_walk))
            return;
      for (a_statement_ptr p = c->statements; p != nullptr; p = p->next)
        if (visit_statement_part(p, control))
          return;
    }
    break;
  case stmk_init:
    if (s->variant.init.dynamic_init != nullptr)
      traverse_dynamic_init(s->variant.init.dynamic_init, control);
    break;
  case stmk_asm: {
    an_asm_entry_ptr entry = s->variant.asm_stmt.asm_entry;
    if (entry != nullptr)
      for (an_expr_node_ptr operand : entry->operands)
        if (visit_statement_expr(operand, 0, control))
          return;
    break;
  }
  case stmk_try_block: {
    a_try_supplement_ptr extra = s->variant.try_block.extra_info;
    // Without a supplement there is nothing to visit; otherwise the protected block comes first
    // and the handlers follow in list order.
    if (extra == nullptr || visit_statement_part(extra->try_block, control))
      return;
    for (a_handler_ptr h = extra->handlers; h != nullptr; h = h->next)
      if (visit_statement_part(h->statement, control))
        return;
    break;
  }
  case stmk_ms_try: {
    a_try_except_supplement_ptr extra = s->variant.ms_try.extra_info;
    // The order is protected block, filter expression, handler.
    if (extra == nullptr || visit_statement_part(extra->try_block, control) ||
        visit_statement_expr(extra->filter, 0, control))
      return;
    visit_statement_part(extra->handler, control);
    break;
  }
  case stmk_vla_decl:
    // Only the bound expression of the dimension is walked, and a null bound is passed over by
    // visit_statement_expr.
    if (s->variant.vla_decl.dimension != nullptr)
      visit_statement_expr(s->variant.vla_decl.dimension->bound, 0, control);
    break;
  default:
    assertion_failed(__FILE__, __LINE__, __func__, "traverse_statement: bad statement kind");
  }
}

} // namespace

an_il_walk_control *clear_walk_callbacks(an_il_walk_control *control) {
  // All callbacks become null and all switches and state go to zero, so a caller clears first and
  // then sets just what it needs. This must not be done during a walk, as it would also wipe
  // stop_walk and the context.
  std::memset(control, 0, sizeof *control);
  return control;
}

// Walks one expression tree; the node must not be null. The pre callback may set stop_walk to end
// the whole walk or skip_children to pass over the parts of this node. The caller's context is put
// back on every return path.
void traverse_expr(an_expr_node_ptr expr, an_il_walk_control *control) {
  int saved = control->in_lvalue_context;
  // A flagged node switches the context on but an unflagged one does not switch it off; it
  // inherits. With an inherited 1 and no flags the result is still 1.
  int context = node_is_lvalue_use(expr) ? 1 : saved;
  control->in_lvalue_context = context;
  if (control->expr_pre_callback != nullptr)
    control->expr_pre_callback(expr, control);
  // A stop leaves without the post callback, here and after the parts, so pre and post calls do
  // not pair up on a stopped walk.
  if (control->stop_walk) {
    control->in_lvalue_context = saved;
    return;
  }
  if (control->skip_children) {
    // The request holds for one node. Left set, it would also suppress the parts of the next node
    // visited. The post callback still runs for a node whose parts were skipped.
    control->skip_children = 0;
  } else {
    if (expr->kind > enk_last)
      assertion_failed(__FILE__, __LINE__, __func__, "traverse_expr: bad expr kind");
    traverse_expr_parts(expr, context, control);
    if (control->stop_walk) {
      control->in_lvalue_context = saved;
      return;
    }
  }
  if (control->expr_post_callback != nullptr) {
    // Walking the parts overwrites the field with their contexts, so it is set again to let the
    // post callback see the same value as the pre callback.
    control->in_lvalue_context = context;
    control->expr_post_callback(expr, control);
  }
  control->in_lvalue_context = saved;
}

void traverse_statement(a_statement_ptr statement, an_il_walk_control *control) {
  // A statement starts with a clear context and, unlike traverse_expr, does not restore the
  // earlier one on return.
  control->in_lvalue_context = 0;
  if (control->statement_pre_callback != nullptr)
    control->statement_pre_callback(statement, control);
  // As with expressions, a stop skips both the parts and the post callback.
  if (control->stop_walk)
    return;
  if (control->skip_children) {
    control->skip_children = 0;
  } else {
    if (statement->kind > stmk_last)
      assertion_failed(__FILE__, __LINE__, __func__, "traverse_statement: bad statement kind");
    traverse_statement_parts(statement, control);
    if (control->stop_walk)
      return;
  }
  if (control->statement_post_callback != nullptr)
    control->statement_post_callback(statement, control);
}

// Returns the post callback's result if there is one and the walk was not stopped, otherwise the
// pre callback's, or 0 with neither. Results of nested constants are dropped, so a callback that
// gathers something has to keep it elsewhere.
int traverse_constant(a_constant_ptr constant, an_il_walk_control *control) {
  int result = 0;
  if (control->constant_pre_callback != nullptr)
    result = control->constant_pre_callback(constant, control);
  if (control->stop_walk)
    return result;
  if (control->skip_children) {
    control->skip_children = 0;
  } else {
    switch (constant->kind) {
    case ck_address:
      // The entity may be read as a constant only when the base kind is abk_constant; addresses
      // with other bases are not followed.
      if (control->visit_constant_operands && constant->variant.address.kind == abk_constant &&
          constant->variant.address.entity.constant != nullptr)
        traverse_constant(constant->variant.address.entity.constant, control);
      break;
    case ck_dynamic_init:
      if (constant->variant.dynamic_init != nullptr)
        traverse_dynamic_init(constant->variant.dynamic_init, control);
      break;
    case ck_aggregate:
      // Elements are visited even when visit_constant_operands is off; that switch governs only
      // the address case here.
      for (a_constant_ptr e = constant->variant.aggregate.first; e != nullptr; e = e->next)
        if ((traverse_constant(e, control), control->stop_walk))
          break;
      break;
    case ck_init_repeat:
      // The repeated constant is walked once, not once per repetition, so callbacks that count
      // elements have to take the repeat into account themselves.
      if (constant->variant.init_repeat.constant != nullptr)
        traverse_constant(constant->variant.init_repeat.constant, control);
      break;
    case ck_template_param:
      if (control->visit_template_param_constants) {
        // The kind decides how the first word is read: 1, 6, 7 and 8 make it an expression, 4, 5
        // and 9 a constant. Kinds 0, 2 and 3 have nothing walked, and a kind above 9 fails the
        // assertion. A wrong pairing here would cast the pointer to the wrong node type.
        a_byte kind = constant->variant.templ_param.kind;
        void *word = constant->variant.templ_param.words[0];
        if (kind > 9)
          assertion_failed(__FILE__, __LINE__, __func__,
                           "traverse_constant: bad template parameter kind.");
        if ((kind == 1 || (kind >= 6 && kind <= 8)) && word != nullptr)
          traverse_expr(static_cast<an_expr_node_ptr>(word), control);
        else if ((kind == 4 || kind == 5 || kind == 9) && word != nullptr)
          traverse_constant(static_cast<a_constant_ptr>(word), control);
      }
      break;
    default:
      break;
    }
    if (control->stop_walk)
      return result;
  }
  if (control->constant_post_callback != nullptr)
    result = control->constant_post_callback(constant, control);
  return result;
}

// Follows the same protocol and result rule as traverse_constant. It does not set the lvalue
// context, so expressions below it start from whatever the caller left in the control block.
int traverse_dynamic_init(a_dynamic_init_ptr init, an_il_walk_control *control) {
  int result = 0;
  if (control->dynamic_init_pre_callback != nullptr)
    result = control->dynamic_init_pre_callback(init, control);
  if (control->stop_walk)
    return result;
  if (control->skip_children) {
    control->skip_children = 0;
  } else {
    switch (init->kind) {
    case dik_constant:
      // This kind is entered only when constants are wanted, whereas dik_nonconstant_constant
      // below is walked regardless of the switch.
      if (control->visit_constant_operands && init->variant.constant != nullptr)
        traverse_constant(init->variant.constant, control);
      break;
    case dik_expression:
    case dik_nonconstant_aggregate:
      if (init->variant.expr != nullptr)
        traverse_expr(init->variant.expr, control);
      break;
    // Only the arguments are walked; the constructor itself is not reported to a callback.
    case dik_constructor:
      for (an_expr_node_ptr a = init->variant.constructor.args; a != nullptr; a = a->next)
        if ((traverse_expr(a, control), control->stop_walk))
          break;
      break;
    case dik_nonconstant_constant:
      if (init->variant.constant != nullptr)
        traverse_constant(init->variant.constant, control);
      break;
    case dik_none:
    case dik_zero:
    case dik_bitwise_copy:
      break;
    default:
      assertion_failed(__FILE__, __LINE__, __func__, "traverse_dynamic_init: bad kind");
    }
    if (control->stop_walk)
      return result;
  }
  if (control->dynamic_init_post_callback != nullptr)
    result = control->dynamic_init_post_callback(init, control);
  return result;
}

// Stop is tested before each node, so a call made with stop_walk already set visits nothing, and
// an empty list is accepted. The nodes share the context the caller left, since traverse_expr
// restores it after each one.
void traverse_expr_list(an_expr_node_ptr list, an_il_walk_control *control) {
  for (an_expr_node_ptr e = list; e != nullptr && !control->stop_walk; e = e->next)
    traverse_expr(e, control);
}

void traverse_statement_list(a_statement_ptr list, an_il_walk_control *control) {
  for (a_statement_ptr s = list; s != nullptr && !control->stop_walk; s = s->next)
    traverse_statement(s, control);
}

void traverse_constant_list(a_constant_ptr list, an_il_walk_control *control) {
  for (a_constant_ptr c = list; c != nullptr && !control->stop_walk; c = c->next)
    traverse_constant(c, control);
}

namespace {

a_boolean region_is_live(a_region_number region) {
  // Region 0 does not qualify, and the table size is an exclusive limit: with a size of 5, regions
  // 1 to 4 pass. The check must come before region_il_scope_table is indexed.
  return region > 0 && region < memory_region_table_size && region_il_scope_table != nullptr;
}

// Works from the inside out in part: routine bodies first, then the scope's own types, then member
// and namespace scopes, then nested scopes. The recursion goes through walk_routines_of_scope,
// which saves and restores the current region at each level.
void walk_routine_scopes(an_il_scope_ptr scope, void (*action)(a_type_ptr types)) {
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
    a_region_number region = static_cast<a_region_number>(r->memory_region);
    if (r->memory_region == 0 || !region_is_live(region))
      continue;
    an_il_scope_ptr body = region_il_scope_table[region];
    // A routine with no body scope in the table, or whose body is already finished, is passed
    // over.
    if (body == nullptr || body->is_finished)
      continue;
    a_region_number saved = curr_il_region_number;
    // The action has to run with the routine's own region current; the saved region is put back
    // before the next routine in the list is looked at.
    set_current_region(region);
    walk_routines_of_scope(body, action);
    set_current_region(saved);
  }
  // Only function and block scopes hand their types to the action. Class and namespace scopes are
  // walked just to reach the routines inside them. The type list may be empty, so the action must
  // accept null.
  if (scope->kind == sck_function || scope->kind == sck_block) {
    // Lists already marked as recorded must not be reported from here, as the file-scope branch of
    // walk_routines_of_scope handles recorded lists.
    check_assertion(!(scope->flags & ILSF_LOCAL_LISTS_RECORDED));
    action(scope->types);
  }
  if (language_mode == lm_cplusplus) {
    // Routines declared in classes are reached through the member scope, which exists only when
    // both extra_info and member_scope are set.
    for (a_type_ptr t = scope->types; t != nullptr; t = t->next)
      if ((t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union) &&
          t->variant.class_struct_union.extra_info != nullptr &&
          t->variant.class_struct_union.extra_info->member_scope != nullptr)
        walk_routines_of_scope(t->variant.class_struct_union.extra_info->member_scope, action);
    for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
      if (!n->is_alias && n->variant.scope != nullptr)
        walk_routines_of_scope(n->variant.scope, action);
  }
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    walk_routines_of_scope(nested, action);
}

} // namespace

// Calls the action on lists of routine-local types. A file scope is served wholly from the
// recorded lists and its routines are not descended into; any other scope is walked recursively.
// The caller's current region is in force again on return.
void walk_routines_of_scope(an_il_scope_ptr scope, void (*action)(a_type_ptr types)) {
  a_region_number saved = curr_il_region_number;
  if (scope->kind == sck_file) {
    // The routine-local lists recorded at file level; their routine is found by its scope
    // number in the unit's scope table.
    for (auto *r = static_cast<a_routine_local_lists *>(il_header.routine_locals); r != nullptr;
         r = r->next) {
      an_il_scope_ptr body = nullptr;
      // The highest scope number is itself a valid index, hence <=. A larger number or a missing
      // table leaves body null.
      if (il_header.scope_table != nullptr && r->scope_number <= il_header.highest_scope_number)
        body = il_header.scope_table[r->scope_number];
      if (body != nullptr && body->kind == sck_function && body->assoc.routine != nullptr) {
        // The region is switched only when the routine is found and its region is live. Otherwise
        // the action still gets the list, but with the caller's region current.
        a_region_number region = static_cast<a_region_number>(body->assoc.routine->memory_region);
        if (region_is_live(region))
          set_current_region(region);
      }
      action(r->types);
      // Restored for every record, so that a following record without a live region does not run
      // under the previous routine's region.
      set_current_region(saved);
    }
    return;
  }
  walk_routine_scopes(scope, action);
  set_current_region(saved);
}
