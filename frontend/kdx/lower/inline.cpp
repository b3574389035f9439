// Inline expansion of calls (option "inlining"): a call of an inline routine whose lowered
// body can be copied is replaced by a copy of the body in which each parameter is a new
// variable initialized by its argument (or the argument itself, when it may stand for a
// parameter the body never modifies) and each local a new variable. Variables bound by an
// expansion carry substitution marks: when a later copy meets their assignment, the value
// stands for them. Operations on constants fold as they are copied. A body or call site
// that cannot be copied keeps the call, with remark 678 or 679.
#include <unordered_map>
#include <vector>

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "folding.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "stubs.h"
#include "types.h"

namespace {

// With rk_none a record maps nothing; rk_new_variable makes target meaningful, and rk_substituted
// makes argument meaningful.
enum a_remap_kind { rk_none, rk_new_variable, rk_substituted };

// A record can change kind during one copy. A marked variable starts as rk_new_variable, becomes
// rk_substituted when its assigned value can stand for it, with its variable parked in
// saved_target, and goes back to rk_new_variable at its next assignment.
struct a_variable_remap {
  a_remap_kind kind = rk_none;
  a_variable_ptr target = nullptr;       // rk_new_variable
  an_expr_node_ptr argument = nullptr;   // rk_substituted: the expression that stands for it
  a_variable_ptr saved_target = nullptr; // the new variable while an assignment's value stands for it
  a_boolean used_as_variable = false;    // the new variable itself was referenced
  a_boolean used = false;                // the copy referred to the record
  a_boolean may_reuse = false;           // the new variable belongs to the expression temporaries
  a_boolean reused = false;              // an expression temporary was taken again
};

// Keyed by the parameters and locals of the routine being expanded, not by the new variables. It
// holds entries only during one expansion; do_inlining_of_call asserts that it is empty on entry
// and clears it on success and failure alike.
std::unordered_map<a_variable_ptr, a_variable_remap> remappings;
// Set while a body is being copied. A call handed to do_inlining_of_call in that time is kept,
// because remappings can serve only one expansion at once.
a_boolean expanding;

// Why a copy stopped: the statement can never be expanded, or only not in an expression.
enum a_copy_result { copy_ok, copy_fails_here, copy_never };

// The outermost block of the body being copied.
a_statement_ptr copied_body_block;

// Statements are compared by identity, and only blocks are descended into. A goto that ends a
// branch of an if or the body of a loop is therefore not found, even when it is textually last.
a_boolean ends_with(a_statement_ptr s, a_statement_ptr jump) {
  if (s == jump)
    return true;
  if (s == nullptr || s->kind != stmk_block)
    return false;
  a_statement_ptr last = s->variant.block.statements;
  while (last != nullptr && last->next != nullptr)
    last = last->next;
  return last != nullptr && ends_with(last, jump);
}

// A goto is dropped when its label is a statement of the outermost block and the goto is
// the last thing before it; any other goto keeps the call.
a_boolean goto_falls_into_its_label(a_statement_ptr jump) {
  if (copied_body_block == nullptr)
    return false;
  // For { a; { b; goto L; } L: ; } the statement before L is the inner block, which ends with the
  // goto, so the goto can go. With a statement c between that block and L, previous is c and the
  // answer is false. A label that opens the block has no previous statement and also gives false.
  a_statement_ptr previous = nullptr;
  for (a_statement_ptr s = copied_body_block->variant.block.statements; s != nullptr; previous = s, s = s->next)
    if (s->kind == stmk_label && s->variant.label_stmt.label == jump->variant.goto_stmt.label)
      return previous != nullptr && ends_with(previous, jump);
  return false;
}

// Nested scopes that declare nothing (the scope of a for statement without a declaration)
// do not stop the expansion.
a_boolean declares_something(an_il_scope_ptr scope) {
  return scope->types != nullptr || scope->variables != nullptr || scope->local_variables != nullptr ||
         scope->local_static_inits != nullptr;
}

// Walks the sibling scopes through next and recurses into their children, so an entity at any
// depth is found.
a_boolean has_own_entities(an_il_scope_ptr scopes) {
  for (an_il_scope_ptr s = scopes; s != nullptr; s = s->next)
    if (declares_something(s) || has_own_entities(s->nested_scopes))
      return true;
  return false;
}

// Whether an argument may stand for its parameter in the copy, and whether it is known
// not to be zero. Under the strict test (both switches set) a variable qualifies only as a
// parameter that its routine never modifies.
a_boolean is_substitutable(an_expr_node_ptr arg, a_boolean arguments_have_side_effects, a_boolean body_not_simple,
                           a_boolean *non_zero) {
  // Lets a caller that does not care about non_zero pass null.
  a_boolean dummy;
  if (non_zero == nullptr)
    non_zero = &dummy;
  *non_zero = false;
  switch (arg->kind) {
  case enk_constant: {
    a_constant_ptr c = arg->variant.constant;
    if (c == nullptr || !(c->kind == ck_integer || c->kind == ck_float || c->kind == ck_address))
      return false;
    if (c->kind == ck_address && c->variant.address.kind == abk_constant)
      return false;   // the address of a string literal
    *non_zero = constant_truth_value_is_known(c) && !is_false_constant(c);
    return true;
  }
  // An address is a fixed value, so it qualifies whatever the two switches say. The address of an
  // extern entity is still substitutable but is not reported as non-zero; the same holds for
  // routines below.
  case enk_variable_address:
    *non_zero = arg->variant.variable != nullptr && arg->variant.variable->storage_class != sc_extern;
    return arg->variant.variable != nullptr;
  case enk_routine_address:
    *non_zero = arg->variant.routine != nullptr && arg->variant.routine->storage_class != sc_extern;
    return arg->variant.routine != nullptr;
  case enk_variable: {
    // A variable may be read later in the copy than the call would have read it, so it must not
    // change in between. An unmodified parameter of the caller qualifies outright. An automatic
    // block local needs arguments without side effects: in f(n, g()) a local n gets a new
    // variable, in f(n, 1) it is substituted. Anything else, such as a global, needs a simple
    // body. non_zero stays false for all of them.
    a_variable_ptr v = arg->variant.variable;
    if (v == nullptr || v->address_taken || (get_type_qualifiers(v->type, false) & TQ_VOLATILE))
      return false;
    if (v->is_parameter && !v->modified)
      return true;
    return (!arguments_have_side_effects && v->block_local && v->storage_class == sc_auto) || !body_not_simple;
  }
  case enk_operation: {
    // Only operations with a single operand are looked through. A field address or a cast to a
    // pointer type is as substitutable as its operand, and takes over the operand's non_zero
    // answer.
    an_expr_node_ptr operand = arg->variant.operation.operands;
    if (operand == nullptr || operand->next != nullptr)
      return false;
    if (arg->variant.operation.kind == eok_points_to_field ||
        (arg->variant.operation.kind == eok_cast && is_pointer_type(arg->type)))
      return is_substitutable(operand, arguments_have_side_effects, body_not_simple, non_zero);
    return false;
  }
  default:
    return false;
  }
}

// Used for values found while a body is copied, where nothing is known about what runs between the
// assignment and the later reads. With both switches true the last test for variables fails, which
// leaves constants, addresses, unmodified parameters and the wrappers around them.
a_boolean strictly_substitutable(an_expr_node_ptr e, a_boolean *non_zero) {
  return is_substitutable(e, true, true, non_zero);
}

// A body is simple when it only returns a value without side effects (or the value
// assigned by a simple assignment to an object reached without side effects).
a_boolean body_is_simple(an_il_scope_ptr body) {
  // Exactly one statement is accepted, and it must be a return. An empty body counts as not
  // simple, while a lone return without a value counts as simple.
  a_statement_ptr block = body->block_statement;
  a_statement_ptr first = block != nullptr ? block->variant.block.statements : nullptr;
  if (first == nullptr || first->kind != stmk_return || first->next != nullptr)
    return false;
  an_expr_node_ptr value = first->expr;
  if (value == nullptr)
    return true;
  if (value->kind == enk_operation) {
    an_expr_operator_kind op = value->variant.operation.kind;
    if (op == eok_iassign || op == eok_fixed_assign || op == eok_fassign || op == eok_passign) {
      // The assignment itself is tolerated, so its two sides are tested separately; testing the
      // whole node would count the store as a side effect.
      an_expr_node_ptr left = value->variant.operation.operands;
      if (!expr_is_side_effect_free(left, false))
        return false;
      value = left->next;
    }
  }
  return expr_is_side_effect_free(value, false);
}

// The CO_INLINING flag selects the copy that consults remappings. The next link is cleared because
// the copy is about to be placed in a different list of operands or statements.
an_expr_node_ptr copy_for_inlining(an_expr_node_ptr expr) {
  an_expr_node_ptr copy = copy_expr_tree(expr, CO_INLINING);
  copy->next = nullptr;
  return copy;
}

// Takes over value: its next link is cut and it becomes the second operand, linked behind the
// target. When value is an argument of the call, this unlinks it from the call's operand list, so
// it may be done only once the expansion is certain to succeed.
an_expr_node_ptr assignment_to(a_variable_ptr v, an_expr_node_ptr value) {
  a_type_ptr type = rvalue_type(v->type);
  an_expr_node_ptr target = make_variable_node(v);
  value->next = nullptr;
  target->next = add_cast_if_needed(value, type);
  v->dynamic_init_lowered = 1;
  return make_operation_node(which_binary_operator(tok_assign, type), type, target);
}

// A null expression yields (void)0, which gives an absent else or an empty body an operand to put
// in the tree.
an_expr_node_ptr void_cast(an_expr_node_ptr e) {
  if (e == nullptr)
    return make_cast_node(make_integer_value_node(0, ik_int), void_type());
  if (is_void_type(e->type))
    return e;
  return make_cast_node(e, void_type());
}

// Copying in statement context: the copies are appended to a list.
struct a_statement_list {
  a_statement_ptr first = nullptr, last = nullptr;
  // Clears s->next, so a caller walking a list must read the next statement before appending the
  // current one.
  void append(a_statement_ptr s) {
    s->next = nullptr;
    if (last == nullptr)
      first = s;
    else
      last->next = s;
    last = s;
  }
};

a_statement_ptr expr_statement(an_expr_node_ptr e, a_source_position position) {
  e->flags2 |= ENF2_RESULT_NOT_USED;
  propagate_result_not_used(e);
  a_statement_ptr s = make_expr_statement(e);
  s->position = position;
  return s;
}

a_statement_ptr make_block(a_statement_ptr statements) {
  a_statement_ptr block = alloc_statement(stmk_block);
  block->variant.block.statements = statements;
  if (block->variant.block.extra_info != nullptr)
    block->variant.block.extra_info->compiler_made = 1;
  return block;
}

// last tells that nothing in the body runs after s. Only then can a return be copied, since its
// jump to the end of the routine disappears. On any result but copy_ok, out may hold a partial
// copy that the caller must drop.
a_copy_result copy_statement(a_statement_ptr s, a_boolean last, a_statement_list *out);

a_copy_result copy_statement_list(a_statement_ptr first, a_boolean last, a_statement_list *out) {
  for (a_statement_ptr s = first; s != nullptr; s = s->next) {
    // Only the final statement of a list inherits last. A return followed by anything, even an
    // empty statement, is not last and keeps the call.
    a_copy_result r = copy_statement(s, last && s->next == nullptr, out);
    if (r != copy_ok)
      return r;
  }
  return copy_ok;
}

// Passes false for last, so a return inside a branch or a loop body stops the copy. *result is
// left alone for a null branch, which is why callers preset it to copy_ok, and the returned block
// may be used only after *result has been checked.
a_statement_ptr copied_branch(a_statement_ptr branch, a_copy_result *result) {
  if (branch == nullptr)
    return nullptr;
  a_statement_list list;
  *result = copy_statement(branch, false, &list);
  return make_block(list.first);
}

// The init statement of a local: an assignment to its new variable.
a_copy_result copy_init(a_statement_ptr s, an_expr_node_ptr *assignment) {
  a_dynamic_init_ptr init = s->variant.init.dynamic_init;
  if (init == nullptr || init->variable == nullptr)
    return copy_never;
  // The variable must be one of the locals entered in remappings and must still be backed by a
  // variable, since the initialization is stored into it.
  auto found = remappings.find(init->variable);
  if (found == remappings.end() || found->second.kind != rk_new_variable)
    return copy_never;
  a_variable_ptr v = found->second.target;
  // C has no assignment to an array, so an initialized array cannot be expressed here. The same
  // goes for aggregate, string and repeat constants below, which are not one assignable value.
  if (f_skip_typerefs(v->type)->kind == tk_array)
    return copy_never;
  an_expr_node_ptr value;
  if (init->kind == dik_constant) {
    a_constant_ptr c = init->variant.constant;
    if (c->kind == ck_aggregate || c->kind == ck_string || c->kind == ck_init_repeat)
      return copy_never;
    value = make_node_for_constant(c);
  } else if (init->kind == dik_expression) {
    value = copy_for_inlining(init->variant.expr);
  } else {
    return copy_never;
  }
  *assignment = assignment_to(v, value);
  return copy_ok;
}

a_copy_result copy_statement(a_statement_ptr s, a_boolean last, a_statement_list *out) {
  if (s->flags & SF_HAS_PRAGMA)
    return copy_never;
  switch (s->kind) {
  case stmk_expr:
    if (s->expr != nullptr)
      out->append(expr_statement(copy_for_inlining(s->expr), s->position));
    return copy_ok;
  case stmk_empty:
    return copy_ok;
  case stmk_init: {
    an_expr_node_ptr assignment = nullptr;
    a_copy_result r = copy_init(s, &assignment);
    if (r == copy_ok)
      out->append(expr_statement(assignment, s->position));
    return r;
  }
  case stmk_block: {
    // Only the parameters and local_variables of the outermost scope get records in remappings. An
    // entity declared in an inner block would be copied as a reference to the original, so such a
    // block is refused.
    a_block_supplement_ptr extra = s->variant.block.extra_info;
    if (extra != nullptr && extra->scope != nullptr && (declares_something(extra->scope) || has_own_entities(extra->scope->nested_scopes)))
      return copy_never;
    a_statement_list inner;
    // last is handed down, so a return that closes a nested block at the end of the body is still
    // accepted.
    a_copy_result r = copy_statement_list(s->variant.block.statements, last, &inner);
    if (r == copy_ok)
      out->append(make_block(inner.first));
    return r;
  }
  case stmk_if: {
    a_copy_result r = copy_ok;
    // The condition is copied ahead of the branches, in the order of evaluation, because an
    // assignment copied in a branch can change what a record stands for.
    an_expr_node_ptr condition = copy_for_inlining(s->expr);
    a_statement_ptr then_copy = copied_branch(s->variant.if_stmt.then_statement, &r);
    if (r != copy_ok)
      return r;
    a_statement_ptr else_copy = copied_branch(s->variant.if_stmt.else_statement, &r);
    if (r != copy_ok)
      return r;
    a_statement_ptr copy = alloc_statement(stmk_if);
    copy->position = s->position;
    copy->expr = condition;
    copy->flags = a_byte(s->flags & SF_HAS_ELSE);
    copy->variant.if_stmt.then_statement = then_copy;
    copy->variant.if_stmt.else_statement = else_copy;
    out->append(copy);
    return copy_ok;
  }
  case stmk_while:
  case stmk_do: {
    a_copy_result r = copy_ok;
    a_statement_ptr body = copied_branch(s->variant.loop.body, &r);
    if (r != copy_ok)
      return r;
    a_statement_ptr copy = alloc_statement(s->kind);
    copy->position = s->position;
    copy->expr = copy_for_inlining(s->expr);
    copy->variant.loop.body = body;
    out->append(copy);
    return copy_ok;
  }
  case stmk_for: {
    // An init that is a plain expression is moved out in front of the loop, in a block of its own,
    // and the new loop gets none. A declaration or a list of statements cannot be moved this way
    // and stops the copy.
    a_for_loop_supplement_ptr extra = s->variant.for_loop.extra_info;
    a_copy_result r = copy_ok;
    a_statement_ptr init = nullptr;
    if (extra != nullptr && extra->init_statement != nullptr) {
      if (extra->init_statement->kind != stmk_expr || extra->init_statement->next != nullptr)
        return copy_never;
      init = copied_branch(extra->init_statement, &r);
      if (r != copy_ok)
        return r;
    }
    a_statement_ptr body = copied_branch(s->variant.for_loop.body, &r);
    if (r != copy_ok)
      return r;
    // Appended only after the body has been copied, and before the loop itself, so that the init
    // still runs first.
    if (init != nullptr)
      out->append(init);
    a_statement_ptr copy = alloc_statement(stmk_for);
    copy->position = s->position;
    copy->expr = s->expr != nullptr ? copy_for_inlining(s->expr) : nullptr;
    copy->variant.for_loop.body = body;
    if (copy->variant.for_loop.extra_info != nullptr && extra != nullptr && extra->increment != nullptr)
      copy->variant.for_loop.extra_info->increment = copy_for_inlining(extra->increment);
    out->append(copy);
    return copy_ok;
  }
  // In statement context nobody takes the result, so the returned expression is kept as a
  // statement just for its effects.
  case stmk_return:
    if (!last)
      return copy_never;
    if (s->expr != nullptr)
      out->append(expr_statement(copy_for_inlining(s->expr), s->position));
    return copy_ok;
  // The label is not copied. Gotos met in the body are either dropped as falling into their label
  // or stop the copy, so no copied goto needs it.
  case stmk_label:
    return copy_ok;
  case stmk_goto:
    return goto_falls_into_its_label(s) ? copy_ok : copy_never;
  default:
    // Switches, jumps, labels, assembler text: the copy is not made.
    return copy_never;
  }
}

// Copying in expression context: the body must be expression statements, ifs without
// loops and a last return; the result is one comma expression.
a_copy_result copy_as_expression(a_statement_ptr first, a_boolean last, an_expr_node_ptr *value,
                                 std::vector<an_expr_node_ptr> *effects);

// Turns a branch into one void expression: x; y; becomes ((void)x, (void)y). *out stays null for a
// missing or empty branch, and the caller turns that into (void)0.
a_copy_result branch_as_expression(a_statement_ptr branch, an_expr_node_ptr *out) {
  *out = nullptr;
  if (branch == nullptr)
    return copy_ok;
  std::vector<an_expr_node_ptr> effects;
  an_expr_node_ptr value = nullptr;
  // copy_as_expression walks a whole list, so the branch is cut off from whatever follows it. The
  // link belongs to the original body, which later expansions copy again, so it is restored before
  // the result is looked at.
  a_statement_ptr saved_next = branch->next;
  branch->next = nullptr;
  a_copy_result r = copy_as_expression(branch, false, &value, &effects);
  branch->next = saved_next;
  if (r != copy_ok)
    return r;
  an_expr_node_ptr e = nullptr;
  for (an_expr_node_ptr x : effects)
    e = e == nullptr ? void_cast(x) : make_comma_node(e, void_cast(x));
  *out = e;
  return copy_ok;
}

a_copy_result copy_as_expression(a_statement_ptr first, a_boolean last, an_expr_node_ptr *value,
                                 std::vector<an_expr_node_ptr> *effects) {
  // The first obstacle decides the result: a loop met before a switch gives copy_fails_here, a
  // switch met before a loop gives copy_never.
  for (a_statement_ptr s = first; s != nullptr; s = s->next) {
    a_boolean is_last = last && s->next == nullptr;
    if (s->flags & SF_HAS_PRAGMA)
      return copy_never;
    switch (s->kind) {
    case stmk_expr:
      if (s->expr != nullptr)
        effects->push_back(copy_for_inlining(s->expr));
      break;
    case stmk_empty:
      break;
    case stmk_init: {
      an_expr_node_ptr assignment = nullptr;
      a_copy_result r = copy_init(s, &assignment);
      if (r != copy_ok)
        return r;
      effects->push_back(assignment);
      break;
    }
    case stmk_block: {
      a_block_supplement_ptr extra = s->variant.block.extra_info;
      if (extra != nullptr && extra->scope != nullptr && (declares_something(extra->scope) || has_own_entities(extra->scope->nested_scopes)))
        return copy_never;
      // Effects of a nested block go into the same vector, which flattens the block while keeping
      // the order. A return at its end sets the caller's value.
      a_copy_result r = copy_as_expression(s->variant.block.statements, is_last, value, effects);
      if (r != copy_ok)
        return r;
      break;
    }
    case stmk_if: {
      // if (c) x; becomes c ? (void)x : (void)0. The three operands are chained through next, and
      // both arms are made void so that their types agree.
      an_expr_node_ptr condition = copy_for_inlining(s->expr);
      an_expr_node_ptr then_part = nullptr, else_part = nullptr;
      a_copy_result r = branch_as_expression(s->variant.if_stmt.then_statement, &then_part);
      if (r == copy_ok)
        r = branch_as_expression(s->variant.if_stmt.else_statement, &else_part);
      if (r != copy_ok)
        return r;
      then_part = void_cast(then_part);
      else_part = void_cast(else_part);
      condition->next = then_part;
      then_part->next = else_part;
      else_part->next = nullptr;
      effects->push_back(make_operation_node(eok_question, void_type(), condition));
      break;
    }
    // The value is kept apart from the effects because it must end up as the last operand of the
    // comma expression, where it gives the result.
    case stmk_return:
      if (!is_last)
        return copy_never;
      if (s->expr != nullptr)
        *value = copy_for_inlining(s->expr);
      break;
    case stmk_label:
      break;
    case stmk_goto:
      if (!goto_falls_into_its_label(s))
        return copy_never;
      break;
    // A loop has no expression form, but copy_statement can copy it. This result therefore keeps
    // the routine a candidate for calls that stand as statements.
    case stmk_while:
    case stmk_do:
    case stmk_for:
      return copy_fails_here;
    default:
      return copy_never;
    }
  }
  return copy_ok;
}

// The call must be the entire expression. In (void)f(x) or a = f(x) the statement's expression is
// another node, and the call is expanded as an expression.
a_boolean expression_statement_of_call(a_statement_ptr statement, an_expr_node_ptr call) {
  return statement != nullptr && statement->kind == stmk_expr && statement->expr == call;
}

} // namespace

a_variable_ptr remap_var_for_inlining(a_variable_ptr variable) {
  auto found = remappings.find(variable);
  // A variable node of a substituted variable is replaced after the copy.
  if (found == remappings.end() || found->second.kind != rk_new_variable)
    return variable;
  // used prevents a later assignment from being replaced by its value, since a copied node already
  // names the new variable. used_as_variable tells finish_binding that the variable is really
  // needed.
  found->second.used_as_variable = true;
  found->second.used = true;
  return found->second.target;
}

namespace {

a_boolean has_substitution_mark(a_variable_ptr v) {
  return v != nullptr && (v->substitution_mark1 || v->substitution_mark2);
}

// An assignment to a marked variable whose value may stand for the variable: the
// assignment becomes the zero constant of its type and later reads take the value.
an_expr_node_ptr adjust_copied_assignment(an_expr_node_ptr copy) {
  // The operands still belong to the original body at this point; the left side is looked up under
  // its original variable.
  an_expr_node_ptr left = copy->variant.operation.operands;
  if (left == nullptr || left->kind != enk_variable || !has_substitution_mark(left->variant.variable))
    return nullptr;
  a_variable_ptr v = left->variant.variable;
  auto found = remappings.find(v);
  if (found == remappings.end() || found->second.kind == rk_none)
    internal_error("adjust_copied_assignment_for_inlining: marked variable without remapping");
  a_variable_remap &remap = found->second;
  // A further assignment ends the earlier substitution, and the variable takes over again. For a
  // marked t in t = 3; use t; t = 4; the first assignment vanishes and the read becomes 3, which
  // sets used. The second is then made a real assignment to the new variable.
  if (remap.saved_target != nullptr) {
    if (remap.kind != rk_substituted)
      internal_error("adjust_copied_assignment_for_inlining: bad remap kind");
    remap.kind = rk_new_variable;
    remap.target = remap.saved_target;
    remap.saved_target = nullptr;
    remap.argument = nullptr;
  }
  if (remap.kind != rk_new_variable)
    internal_error("adjust_copied_assignment_for_inlining: bad remap kind");
  // The value is copied before used is tested. In t = t + 1 the copy reads t and sets used, so t
  // is not replaced by a value that depends on itself.
  an_expr_node_ptr value = copy_expr_tree(left->next, CO_INLINING);
  value->next = nullptr;
  a_boolean non_zero = false;
  // substitution_mark1 asks for more than substitution_mark2: the value must also be known not to
  // be zero.
  if (!remap.used && strictly_substitutable(value, &non_zero) && (!v->substitution_mark1 || non_zero)) {
    remap.saved_target = remap.target;
    remap.kind = rk_substituted;
    remap.argument = value;
    a_constant zero;
    make_zero_constant_of_type(rvalue_type(copy->type), &zero);
    an_expr_node_ptr node = make_node_for_constant(&zero);
    // The replacement keeps the type of the assignment, so the expression around it stays
    // correctly typed.
    node->type = copy->type;
    return node;
  }
  // Going through remap_var_for_inlining records that the variable is in use, which a directly
  // built node would not do.
  an_expr_node_ptr target = make_variable_node(remap_var_for_inlining(v));
  target->type = left->type;
  target->next = value;
  copy->variant.operation.operands = target;
  return copy;
}

// A conditional or logical operator whose first operand is a known truth value.
an_expr_node_ptr reduce_copied_condition(an_expr_node_ptr copy) {
  an_expr_node_ptr original = copy->variant.operation.operands;
  if (original == nullptr || original->next == nullptr)
    return nullptr;
  // The first operand is copied before anything else, because substitution and folding may turn it
  // into a constant: a body testing its parameter n becomes decidable when the call passes 0.
  an_expr_node_ptr first = copy_expr_tree(original, CO_INLINING);
  first->next = nullptr;
  if (first->kind != enk_constant || first->variant.constant == nullptr ||
      !constant_truth_value_is_known(first->variant.constant)) {
    // With an unknown condition, all remaining operands are copied here, and the non-null result
    // tells the caller that the node is finished.
    an_expr_node_ptr rest = copy_expr_list(original->next, CO_INLINING);
    first->next = rest;
    copy->variant.operation.operands = first;
    return copy;
  }
  a_boolean truth = !is_false_constant(first->variant.constant);
  an_expr_operator_kind op = copy->variant.operation.kind;
  an_expr_node_ptr chosen;
  if (op == eok_question) {
    // Only the chosen arm is copied: 1 ? a : b copies a. The other arm leaves no trace in
    // remappings, so its reads do not set used and its assignments do not change a record.
    an_expr_node_ptr branch = truth ? original->next : original->next->next;
    if (branch == nullptr)
      return nullptr;
    chosen = copy_expr_tree(branch, CO_INLINING);
  } else if ((op == eok_land && !truth) || (op == eok_lor && truth)) {
    // 0 && x gives 0 and 1 || x gives 1. C does not evaluate x in these cases, so it is not
    // copied.
    chosen = make_integer_value_node(truth ? 1 : 0, ik_int);
  } else {
    chosen = copy_expr_tree(original->next, CO_INLINING);
  }
  chosen->next = nullptr;
  return add_cast_if_needed(chosen, copy->type);
}

a_boolean is_foldable_inline_operator(an_expr_operator_kind op) {
  // The ranges rely on the order of the operator enumeration: inserting or moving an operator
  // between eok_add and eok_add + 9, or between eok_shiftl and eok_xor, changes what folds.
  return op == eok_negate || op == eok_not || op == eok_complement || (op >= eok_add && op <= eok_add + 9) ||
         op == eok_remainder || op == eok_peq || op == eok_pne || (op >= eok_shiftl && op <= eok_xor);
}

a_boolean is_integer_or_address_constant(an_expr_node_ptr e) {
  return e->kind == enk_constant && e->variant.constant != nullptr &&
         (e->variant.constant->kind == ck_integer || e->variant.constant->kind == ck_address);
}

// Operations on constants fold as they are copied; one that would need a message stays.
void fold_copied_operation(an_expr_node_ptr node) {
  an_expr_operator_kind op = node->variant.operation.kind;
  an_expr_node_ptr first = node->variant.operation.operands;
  if (first == nullptr || !is_foldable_inline_operator(op))
    return;
  an_expr_node_ptr second = first->next;
  a_boolean all_constant = is_integer_or_address_constant(first) && (second == nullptr || is_integer_or_address_constant(second));
  if (!all_constant) {
    // p == 0 or p != 0 for a p known not to be zero.
    a_boolean non_zero = false;
    // If the argument &x stands for p and x is not extern, p == 0 becomes 0 and p != 0 becomes 1,
    // although an address compared with zero need not be a pair of plain constants.
    if ((op == eok_peq || op == eok_pne) && second != nullptr && second->next == nullptr &&
        strictly_substitutable(first, &non_zero) && non_zero && second->kind == enk_constant &&
        second->variant.constant != nullptr && constant_truth_value_is_known(second->variant.constant) &&
        is_false_constant(second->variant.constant))
      overwrite_expr_node(node, make_integer_value_node(op == eok_peq ? 0 : 1, ik_int));
    return;
  }
  a_constant result;
  a_boolean not_folded = false, dependent = false;
  a_region_number saved = 0;
  // The folding runs with the file scope region current. The saved region has to be restored
  // before any of the exits below.
  switch_to_file_scope_region(&saved);
  if (second == nullptr)
    unary_operation(op, first->variant.constant, node->type, &result, false, false, &not_folded, &dependent,
                    &curr_lowering_position);
  else if (second->next == nullptr)
    binary_operation(op, first->variant.constant, second->variant.constant, node->type, &result, false, false,
                     &not_folded, &dependent, &curr_lowering_position);
  else
    not_folded = true;
  restore_region(saved);
  if (dependent)
    internal_error("adjust_copied_expression_for_inlining: dependent folding result");
  // An operation that did not fold, or whose result is an error constant, stays in the copy as an
  // ordinary operation.
  if (not_folded || result.kind == ck_error)
    return;
  an_expr_node_ptr folded = make_node_for_constant(&result);
  folded->type = node->type;
  overwrite_expr_node(node, folded);
}

} // namespace

// Called with a node whose operands are still the originals. Null means that the operator needs no
// special treatment; any other result is a complete replacement whose operands have already been
// copied.
an_expr_node_ptr inline_replacement_of_operation(an_expr_node_ptr copy) {
  switch (copy->variant.operation.kind) {
  case eok_iassign:
  case eok_passign:
    return adjust_copied_assignment(copy);
  case eok_question:
  case eok_land:
  case eok_lor:
    return reduce_copied_condition(copy);
  default:
    return nullptr;
  }
}

// A parameter bound to an argument becomes that argument; operations on constants fold.
void adjust_copied_node_for_inlining(an_expr_node_ptr node) {
  if (node->kind == enk_operation) {
    fold_copied_operation(node);
    return;
  }
  if (node->kind != enk_variable)
    return;
  // A variable without a record is left alone. This covers globals as well as new variables, since
  // the records are keyed by the original ones.
  auto found = remappings.find(node->variant.variable);
  if (found == remappings.end())
    return;
  // A reference to a variable of kind rk_new_variable has its variable exchanged by
  // remap_var_for_inlining, so finding such a record here means that step was missed.
  if (found->second.kind != rk_substituted)
    internal_error("adjust_copied_expression_for_inlining: bad remap kind");
  found->second.used = true;
  // Every read gets its own copy of the argument, because a node can sit in only one operand list.
  // The flags are 0 rather than CO_INLINING, since the argument is already in the terms of the
  // caller and must not be remapped again.
  an_expr_node_ptr value = copy_expr_tree(found->second.argument, 0);
  value->next = nullptr;
  value = add_cast_if_needed(value, node->type);
  overwrite_expr_node(node, value);
}

void inline_unit_init() {
  remappings.clear();
  expanding = false;
}

// Judges a routine by its scope and type alone; its statements are checked only when a call is
// expanded. An ellipsis rules it out because extra arguments have no parameter to bind to, and so
// does an unprototyped type that has a parameter list. Plain locals are no obstacle, as they get
// new variables.
void decide_inline_candidate(an_il_scope_ptr body) {
  a_routine_ptr r = body->assoc.routine;
  if (r == nullptr || !r->is_inline)
    return;
  a_type_ptr type = f_skip_typerefs(r->type);
  a_routine_type_supplement_ptr extra = type->kind == tk_routine ? type->variant.routine.extra_info : nullptr;
  a_boolean candidate = body->types == nullptr && body->variables == nullptr && !has_own_entities(body->nested_scopes) &&
                        body->local_static_inits == nullptr && extra != nullptr && !extra->has_ellipsis &&
                        (extra->prototyped || extra->param_type_list == nullptr) && r->storage_class != sc_asm;
  r->inline_candidate = candidate;
  if (!candidate && r->source_corresp.symbol != nullptr)
    remark_at_pos_with_sym(679, &r->source_corresp.decl_position, r->source_corresp.symbol);
}

// Replaces call, or the whole statement when the call is all there is to it, in place. If the call
// stays, nothing in it has been changed, and an inline routine is marked as needing an out-of-line
// copy.
void do_inlining_of_call(an_expr_node_ptr call, a_statement_ptr statement) {
  check_assertion_msg(call->kind == enk_operation && call->variant.operation.kind == eok_call,
                      "do_inlining_of_call: not a call");
  // The first operand is the callee and the arguments follow it through next. Only a direct call
  // names a routine whose body can be found.
  an_expr_node_ptr callee = call->variant.operation.operands;
  if (callee == nullptr || callee->kind != enk_routine_address || callee->variant.routine == nullptr)
    return;
  a_routine_ptr r = callee->variant.routine;
  if (!r->is_inline)
    return;
  if (!r->inline_candidate || expanding || r->memory_region == 0 ||
      region_il_scope_table[r->memory_region] == nullptr) {
    r->needs_out_of_line_copy = 1;
    return;
  }
  an_il_scope_ptr body = region_il_scope_table[r->memory_region];
  check_assertion_msg(remappings.empty(), "do_inlining_of_call: remappings list is non-NULL");
  a_boolean statement_context = expression_statement_of_call(statement, call);
  // Cleared for the duration of the copy. It is set again on copy_ok and copy_fails_here but not
  // on copy_never, so later calls of a routine that cannot be expanded skip the attempt and its
  // remark is not repeated.
  r->inline_candidate = 0;
  expanding = true;

  // Parameters and locals.
  a_boolean arguments_have_side_effects = false;
  // All arguments are examined before any is bound, because a side effect in one of them affects
  // whether the others may be substituted.
  for (an_expr_node_ptr arg = callee->next; arg != nullptr; arg = arg->next)
    if (!expr_is_side_effect_free(arg, false))
      arguments_have_side_effects = true;
  a_boolean body_not_simple = arguments_have_side_effects || !body_is_simple(body);
  // Keeps the parameters in order. Iterating over remappings would give the initializations, and
  // with them the evaluation of the arguments, an unspecified order.
  std::vector<std::pair<a_variable_ptr, an_expr_node_ptr>> bound;   // (parameter, argument)
  // A new variable: in expression context a free expression temporary of the same type and
  // marks is taken again, else a fresh one is made.
  auto new_variable = [&](a_variable_ptr old, a_variable_remap *remap, a_boolean mark1, a_boolean mark2) {
    // Variables with these properties get a fresh temporary that is kept out of the pool, since
    // the flags are carried over to the new variable.
    a_boolean special = old->address_taken || old->dynamic_init_lowered || old->needs_zero_fill;
    if (!statement_context && !special && curr_lowering_context != nullptr) {
      remap->may_reuse = true;
      // The second member of an entry tells whether the temporary is taken. The marks must match
      // as well as the type, because they decide how a later copy treats assignments to the
      // variable.
      for (auto &t : curr_lowering_context->temporaries)
        if (!t.second && f_identical_types(t.first->type, old->type, 0) && t.first->substitution_mark1 == mark1 &&
            t.first->substitution_mark2 == mark2) {
          t.second = true;
          note_temporary_taken();
          remap->reused = true;
          remap->target = t.first;
          return;
        }
    }
    remap->target = make_temporary(old->type);
    remap->target->address_taken = old->address_taken;
    remap->target->dynamic_init_lowered = old->dynamic_init_lowered;
    remap->target->needs_zero_fill = old->needs_zero_fill;
    remap->target->substitution_mark1 = mark1;
    remap->target->substitution_mark2 = mark2;
  };
  an_expr_node_ptr next_arg = callee->next;
  for (a_variable_ptr p = body->parameters; p != nullptr; p = p->next) {
    an_expr_node_ptr arg = next_arg;
    if (arg == nullptr)
      internal_error("set_up_variable_remapping_...: too few args");
    next_arg = arg->next;
    a_variable_remap remap;
    // A parameter that the body modifies or whose address it takes needs storage of its own; an
    // argument standing in for it could not be stored into. Where such a parameter is unmodified
    // but still gets a variable, substitution_mark2 records that it is assigned just once here.
    a_boolean may_substitute = !p->modified && !p->address_taken;
    a_boolean aggregate = is_class_struct_union_type(p->type) || is_array_type(p->type);
    if (may_substitute && !aggregate && is_substitutable(arg, arguments_have_side_effects, body_not_simple, nullptr)) {
      remap.kind = rk_substituted;
      remap.argument = arg;
    } else {
      remap.kind = rk_new_variable;
      new_variable(p, &remap, false, may_substitute);
      bound.push_back({p, arg});
    }
    remappings[p] = remap;
  }
  for (a_variable_ptr v = body->local_variables; v != nullptr; v = v->next) {
    a_variable_remap remap;
    remap.kind = rk_new_variable;
    new_variable(v, &remap, v->substitution_mark1, v->substitution_mark2);
    remappings[v] = remap;
  }
  // After a successful copy: variables placed, parameters initialized by their arguments.
  std::vector<an_expr_node_ptr> initializations;
  // Must run only after a successful copy: it builds assignments out of the original argument
  // nodes, which takes them out of the call.
  auto finish_binding = [&] {
    for (auto &entry : remappings) {
      a_variable_remap &remap = entry.second;
      // Some copied node names the variable itself, so the record is turned back into one backed
      // by that variable.
      if (remap.kind == rk_substituted && remap.saved_target != nullptr && remap.used_as_variable) {
        remap.kind = rk_new_variable;
        remap.target = remap.saved_target;
      }
      // A fresh temporary enters the pool only now, marked as taken, so a failed expansion adds
      // nothing to the pool. One taken from the pool is already listed.
      if (remap.may_reuse && !remap.reused && remap.target != nullptr) {
        curr_lowering_context->temporaries.push_back({remap.target, true});
        note_temporary_taken();
      }
    }
    for (auto &b : bound) {
      a_variable_remap &remap = remappings[b.first];
      a_variable_ptr target = remap.saved_target != nullptr ? remap.saved_target : remap.target;
      initializations.push_back(assignment_to(target, b.second));
    }
  };
  // After a failed copy the temporaries taken again are free once more.
  auto release_reused = [&] {
    // Without this a failed expansion would leave pool entries marked as taken that nothing uses.
    // It reads the records, so it has to run before remappings is cleared.
    for (auto &entry : remappings)
      if (entry.second.reused)
        for (auto &t : curr_lowering_context->temporaries)
          if (t.first == entry.second.target || t.first == entry.second.saved_target)
            t.second = false;
  };

  a_statement_ptr body_block = body->block_statement;
  copied_body_block = body_block;
  a_copy_result result;
  a_type_ptr result_type = call->type;
  if (statement_context) {
    a_statement_list copied;
    result = copy_statement_list(body_block->variant.block.statements, true, &copied);
    if (result == copy_ok) {
      finish_binding();
      a_statement_list list;
      for (an_expr_node_ptr init : initializations)
        list.append(expr_statement(init, statement->position));
      for (a_statement_ptr s = copied.first; s != nullptr;) {
        // Read first because append clears the link.
        a_statement_ptr next = s->next;
        list.append(s);
        s = next;
      }
      // Saved because overwriting the statement replaces its contents. Here the new block is the
      // first argument and the statement to be replaced the second, the reverse of
      // overwrite_expr_node.
      a_source_position position = statement->position;
      a_statement_ptr block = make_block(list.first);
      overwrite_statement(block, statement);
      statement->position = position;
    }
  } else {
    std::vector<an_expr_node_ptr> effects;
    an_expr_node_ptr value = nullptr;
    result = copy_as_expression(body_block->variant.block.statements, true, &value, &effects);
    if (result == copy_ok) {
      finish_binding();
      an_expr_node_ptr e = nullptr;
      auto add = [&](an_expr_node_ptr x) { e = e == nullptr ? x : make_comma_node(e, x); };
      // The order is parameter initializations, effects, value. For a body { a += 1; return a * 2;
      // } the call f(3) becomes ((t = 3, t += 1), t * 2), where t is the new variable for a.
      for (an_expr_node_ptr init : initializations)
        add(init);
      for (an_expr_node_ptr x : effects)
        add(x);
      if (is_void_type(result_type)) {
        if (value != nullptr)
          add(value);
        // e is null when the body is empty and no parameter needed a variable; void_cast then
        // supplies (void)0.
        e = void_cast(e);
      } else {
        // The copied body returned no value although the call has a type, so a zero of that type
        // stands in for the result.
        if (value == nullptr) {
          a_constant zero;
          make_zero_constant_of_type(rvalue_type(result_type), &zero);
          value = make_node_for_constant(&zero);
        }
        add(add_cast_if_needed(value, result_type));
      }
      overwrite_expr_node(call, e);
    }
  }
  if (result != copy_ok)
    release_reused();
  remappings.clear();
  expanding = false;
  if (result == copy_ok) {
    r->inline_candidate = 1;
    return;
  }
  r->needs_out_of_line_copy = 1;
  if (result == copy_fails_here) {
    // The body is still usable for a call in statement context, so the routine stays a candidate
    // and the remark points at this call rather than at the declaration.
    r->inline_candidate = 1;
    if (r->source_corresp.symbol != nullptr)
      remark_at_pos_with_sym(678, &curr_lowering_position, r->source_corresp.symbol);
  } else if (r->source_corresp.symbol != nullptr) {
    remark_at_pos_with_sym(679, &r->source_corresp.decl_position, r->source_corresp.symbol);
  }
}

// Looks only at routines that are still candidates. Those refused earlier are skipped and keep the
// flags that do_inlining_of_call gave them.
void finish_inline_routines() {
  for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next) {
    if (!r->is_inline || !r->inline_candidate)
      continue;
    // A taken address needs a routine to point to, even when every direct call was expanded.
    if (r->address_taken)
      r->needs_out_of_line_copy = 1;
    if (c99 && r->storage_class == sc_unspecified && !r->inline_definition_only)
      r->needs_out_of_line_copy = 1;
    // No kept call, taken address or C99 rule asks for the routine, so it no longer counts as
    // called.
    if (!r->needs_out_of_line_copy)
      r->called = 0;
  }
}
