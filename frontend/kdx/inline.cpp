// Inline expansion of calls (option "inlining"): a call of an inline routine whose lowered
// body can be copied is replaced by a copy of the body in which each parameter is a new
// variable initialized by its argument (or, for a constant argument of a parameter the body
// never modifies, the constant itself) and each local a new variable. A body or call site
// that cannot be copied keeps the call, with remark 678 or 679.
#include <unordered_map>
#include <vector>

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "stubs.h"
#include "types.h"

namespace {

// Replaces a call, or the statement that consists of it, by a copy of the callee's body.
// decide_inline_candidate screens a finished body; do_inlining_of_call then binds parameters and
// locals in remappings and has the body copied, either as a statement list or as one comma
// expression. While trees are copied, remap_var_for_inlining and adjust_copied_node_for_inlining
// look up those bindings. The map and the expanding flag describe one expansion at a time, so
// expansions do not nest. finish_inline_routines comes last, once the calls have recorded whether
// an out-of-line routine is still needed.
enum a_remap_kind { rk_none, rk_new_variable, rk_substituted };

struct a_variable_remap {
  a_remap_kind kind = rk_none;
  a_variable_ptr target = nullptr;       // rk_new_variable
  an_expr_node_ptr argument = nullptr;   // rk_substituted: the constant argument
};

// Keyed by the callee's own parameters and locals. Filled at the start of an expansion and emptied
// at its end, whether or not the copy succeeded.
std::unordered_map<a_variable_ptr, a_variable_remap> remappings;
a_boolean expanding;

// Why a copy stopped: the statement can never be expanded, or only not in an expression.
enum a_copy_result { copy_ok, copy_fails_here, copy_never };

// Nested scopes that declare nothing (the scope of a for statement without a declaration)
// do not stop the expansion.
a_boolean declares_something(an_il_scope_ptr scope) {
  // Constants and routines of a scope are not looked at; types, variables of either list and local
  // static initializations count.
  return scope->types != nullptr || scope->variables != nullptr || scope->local_variables != nullptr ||
         scope->local_static_inits != nullptr;
}

// Looks through siblings and, recursively, their children, so a declaration at any depth is found.
a_boolean has_own_entities(an_il_scope_ptr scopes) {
  for (an_il_scope_ptr s = scopes; s != nullptr; s = s->next)
    if (declares_something(s) || has_own_entities(s->nested_scopes))
      return true;
  return false;
}

// Such a constant has no side effects, so it can stand at several uses of the parameter, or at
// none. Other constant kinds, strings and aggregates among them, are passed through a new
// variable.
a_boolean is_substitutable_constant(an_expr_node_ptr arg) {
  if (arg->kind != enk_constant || arg->variant.constant == nullptr)
    return false;
  a_constant_ptr c = arg->variant.constant;
  if (c->kind == ck_address && c->variant.address.kind == abk_constant)
    return false;   // the address of a string literal
  return c->kind == ck_integer || c->kind == ck_float || c->kind == ck_address;
}

// The next link is cleared because the copy will be linked into a new operand list and must not
// bring along the siblings of the original.
an_expr_node_ptr copy_for_inlining(an_expr_node_ptr expr) {
  an_expr_node_ptr copy = copy_expr_tree(expr, CO_INLINING);
  copy->next = nullptr;
  return copy;
}

// Builds "v = value" with the value converted to the variable's type. The value node itself goes
// into the new tree and its next link is overwritten, so a caller walking an argument list must
// fetch the following argument first.
an_expr_node_ptr assignment_to(a_variable_ptr v, an_expr_node_ptr value) {
  a_type_ptr type = rvalue_type(v->type);
  an_expr_node_ptr target = make_variable_node(v);
  value->next = nullptr;
  target->next = add_cast_if_needed(value, type);
  v->dynamic_init_lowered = 1;
  return make_operation_node(which_binary_operator(tok_assign, type), type, target);
}

// A null expression becomes (void)0, so an empty branch or an empty body still gives a node. An
// expression that is already void comes back as it is.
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
  // Overwrites the statement's next link, which keeps the list terminated but means that a caller
  // moving statements from another list must read next beforehand.
  void append(a_statement_ptr s) {
    s->next = nullptr;
    if (last == nullptr)
      first = s;
    else
      last->next = s;
    last = s;
  }
};

// The mark goes on the root before it is propagated, since the propagation starts from that node.
a_statement_ptr expr_statement(an_expr_node_ptr e, a_source_position position) {
  e->flags2 |= ENF2_RESULT_NOT_USED;
  propagate_result_not_used(e);
  a_statement_ptr s = make_expr_statement(e);
  s->position = position;
  return s;
}

// Takes over a chain that must end in null, as a_statement_list leaves it. A null chain gives an
// empty block.
a_statement_ptr make_block(a_statement_ptr statements) {
  a_statement_ptr block = alloc_statement(stmk_block);
  block->variant.block.statements = statements;
  if (block->variant.block.extra_info != nullptr)
    block->variant.block.extra_info->compiler_made = 1;
  return block;
}

// "last" tells whether control reaches the end of the body right after this statement. Only there
// can a return be copied, since dropping the jump then changes nothing.
a_copy_result copy_statement(a_statement_ptr s, a_boolean last, a_statement_list *out);

a_copy_result copy_statement_list(a_statement_ptr first, a_boolean last, a_statement_list *out) {
  for (a_statement_ptr s = first; s != nullptr; s = s->next) {
    // In "a = 1; return a;" the return is copied with last set. In "return a; b = 2;" it is not,
    // and the copy stops with copy_never.
    a_copy_result r = copy_statement(s, last && s->next == nullptr, out);
    if (r != copy_ok)
      return r;
  }
  return copy_ok;
}

// Copies one statement and not those chained behind it. A missing branch leaves *result untouched,
// so callers start it at copy_ok. "last" is false here, which rules out a return inside a branch
// or loop body.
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
  auto found = remappings.find(init->variable);
  // The initialized variable must be a local that do_inlining_of_call bound to a new variable;
  // otherwise the assignment would have no target in the copy.
  if (found == remappings.end() || found->second.kind != rk_new_variable)
    return copy_never;
  a_variable_ptr v = found->second.target;
  // The initialization turns into a plain assignment, which C does not have for arrays. Constants
  // that are aggregates, strings or repeats are refused below as well.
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

// Handles statement context. The result is appended only after the parts of a statement have been
// copied, so a failing part leaves no half-built statement on the list.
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
    a_block_supplement_ptr extra = s->variant.block.extra_info;
    // Only the locals of the outermost body scope get new variables. A nested block with
    // declarations of its own would be copied with references to the callee's entities, so it
    // stops the expansion for good.
    if (extra != nullptr && extra->scope != nullptr && (declares_something(extra->scope) || has_own_entities(extra->scope->nested_scopes)))
      return copy_never;
    a_statement_list inner;
    // "last" is passed on, so a return that ends a trailing block is still accepted.
    a_copy_result r = copy_statement_list(s->variant.block.statements, last, &inner);
    if (r == copy_ok)
      out->append(make_block(inner.first));
    return r;
  }
  // Branches are copied with last false: "if (x) return 1; return 2;" ends in copy_never at the
  // first return.
  case stmk_if: {
    a_copy_result r = copy_ok;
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
    // Just the else flag is taken over from the original's flags.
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
    a_for_loop_supplement_ptr extra = s->variant.for_loop.extra_info;
    a_copy_result r = copy_ok;
    a_statement_ptr init = nullptr;
    if (extra != nullptr && extra->init_statement != nullptr) {
      // The init part must be a single expression statement; a declaration or a list of statements
      // stops the copy.
      if (extra->init_statement->kind != stmk_expr || extra->init_statement->next != nullptr)
        return copy_never;
      init = copied_branch(extra->init_statement, &r);
      if (r != copy_ok)
        return r;
    }
    a_statement_ptr body = copied_branch(s->variant.for_loop.body, &r);
    if (r != copy_ok)
      return r;
    // The init part is placed in front of the loop as a block of its own: "for (i = 0; i < 3; i++)
    // g(i);" becomes "{ i = 0; } for (; i < 3; i++) g(i);". It is added only after the body has
    // been copied, so that a failure adds nothing.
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
  case stmk_return:
    if (!last)
      return copy_never;
    // The call's value is not wanted in statement context, so the returned expression is kept just
    // for its effects.
    if (s->expr != nullptr)
      out->append(expr_statement(copy_for_inlining(s->expr), s->position));
    return copy_ok;
  default:
    // Switches, jumps, labels, assembler text: the copy is not made.
    return copy_never;
  }
}

// Copying in expression context: the body must be expression statements, ifs without
// loops and a last return; the result is one comma expression.
a_copy_result copy_as_expression(a_statement_ptr first, a_boolean last, an_expr_node_ptr *value,
                                 std::vector<an_expr_node_ptr> *effects);

// Gives one void expression with the branch's effects, or null if there are none, which the caller
// turns into (void)0.
a_copy_result branch_as_expression(a_statement_ptr branch, an_expr_node_ptr *out) {
  *out = nullptr;
  if (branch == nullptr)
    return copy_ok;
  std::vector<an_expr_node_ptr> effects;
  an_expr_node_ptr value = nullptr;
  // copy_as_expression runs to the end of the next chain, so the branch is detached to keep it to
  // this one statement. The link is put back before the result is tested, which leaves the
  // callee's body unchanged on failure too.
  a_statement_ptr saved_next = branch->next;
  branch->next = nullptr;
  a_copy_result r = copy_as_expression(branch, false, &value, &effects);
  branch->next = saved_next;
  if (r != copy_ok)
    return r;
  an_expr_node_ptr e = nullptr;
  // Effects a, b, c become ((void)a, (void)b), (void)c, which keeps their order.
  for (an_expr_node_ptr x : effects)
    e = e == nullptr ? void_cast(x) : make_comma_node(e, void_cast(x));
  *out = e;
  return copy_ok;
}

// Appends the copied expressions to effects in order of execution and puts the returned
// expression, if there is one, in *value. *value is left alone when the body ends without a
// returned expression, so callers set it to null beforehand.
a_copy_result copy_as_expression(a_statement_ptr first, a_boolean last, an_expr_node_ptr *value,
                                 std::vector<an_expr_node_ptr> *effects) {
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
      // The block shares the caller's effects and value, so its statements fall into sequence with
      // their neighbours and a return at its end is the body's return.
      a_copy_result r = copy_as_expression(s->variant.block.statements, is_last, value, effects);
      if (r != copy_ok)
        return r;
      break;
    }
    case stmk_if: {
      an_expr_node_ptr condition = copy_for_inlining(s->expr);
      an_expr_node_ptr then_part = nullptr, else_part = nullptr;
      a_copy_result r = branch_as_expression(s->variant.if_stmt.then_statement, &then_part);
      if (r == copy_ok)
        r = branch_as_expression(s->variant.if_stmt.else_statement, &else_part);
      if (r != copy_ok)
        return r;
      // "if (c) x = 1;" becomes "c ? (void)(x = 1) : (void)0". Both arms must exist and be void
      // for the operator, and the three operands are chained through next.
      then_part = void_cast(then_part);
      else_part = void_cast(else_part);
      condition->next = then_part;
      then_part->next = else_part;
      else_part->next = nullptr;
      effects->push_back(make_operation_node(eok_question, void_type(), condition));
      break;
    }
    case stmk_return:
      if (!is_last)
        return copy_never;
      if (s->expr != nullptr)
        *value = copy_for_inlining(s->expr);
      break;
    case stmk_while:
    case stmk_do:
    case stmk_for:
      // A loop has no expression form, but copy_statement can copy it, so the routine remains a
      // candidate for calls that are whole statements.
      return copy_fails_here;
    default:
      return copy_never;
    }
  }
  return copy_ok;
}

// Compares node identity: the call has to be the entire expression. In "x = f();" the root is the
// assignment, so that call is expanded as an expression.
a_boolean expression_statement_of_call(a_statement_ptr statement, an_expr_node_ptr call) {
  return statement != nullptr && statement->kind == stmk_expr && statement->expr == call;
}

} // namespace

// A parameter bound to a constant is returned unchanged, because adjust_copied_node_for_inlining
// replaces its node instead.
a_variable_ptr remap_var_for_inlining(a_variable_ptr variable) {
  auto found = remappings.find(variable);
  if (found == remappings.end() || found->second.kind != rk_new_variable)
    return variable;
  return found->second.target;
}

// Answers null for every operation, so no operation gets a replacement from here.
an_expr_node_ptr inline_replacement_of_operation(an_expr_node_ptr) {
  return nullptr;
}

// A parameter bound to a constant becomes that constant.
void adjust_copied_node_for_inlining(an_expr_node_ptr node) {
  if (node->kind != enk_variable)
    return;
  auto found = remappings.find(node->variant.variable);
  if (found == remappings.end())
    return;
  // Variables with a new target should already have been renamed by remap_var_for_inlining, and
  // the new ones are not keys of the map. Finding such a binding here means that a callee variable
  // slipped through.
  if (found->second.kind != rk_substituted)
    internal_error("adjust_copied_expression_for_inlining: bad remap kind");
  // Copied for each use, since a parameter can occur several times and a node belongs to one place
  // in a tree. The cast gives the constant the type of the use, for example long for an int
  // argument 3.
  an_expr_node_ptr value = copy_expr_tree(found->second.argument, 0);
  value = add_cast_if_needed(value, node->type);
  overwrite_expr_node(node, value);
}

// Needed before the first expansion, because do_inlining_of_call asserts that the map is empty.
void inline_unit_init() {
  remappings.clear();
  expanding = false;
}

// Sets inline_candidate for an inline routine from what its body scope declares; other routines
// are left as they are.
void decide_inline_candidate(an_il_scope_ptr body) {
  a_routine_ptr r = body->assoc.routine;
  if (r == nullptr || !r->is_inline)
    return;
  a_type_ptr type = f_skip_typerefs(r->type);
  a_routine_type_supplement_ptr extra = type->kind == tk_routine ? type->variant.routine.extra_info : nullptr;
  // Locals of the outermost scope are no obstacle, since they get new variables. With an ellipsis
  // there would be arguments without a parameter to bind them to. An unprototyped routine
  // qualifies only when it has no parameter type list.
  a_boolean candidate = body->types == nullptr && body->variables == nullptr && !has_own_entities(body->nested_scopes) &&
                        body->local_static_inits == nullptr && extra != nullptr && !extra->has_ellipsis &&
                        (extra->prototyped || extra->param_type_list == nullptr) && r->storage_class != sc_asm;
  r->inline_candidate = candidate;
  if (!candidate && r->source_corresp.symbol != nullptr)
    remark_at_pos_with_sym(679, &r->source_corresp.decl_position, r->source_corresp.symbol);
}

// Works in place: on success the call node or its statement is overwritten. If a call of an inline
// routine stays, needs_out_of_line_copy records that the routine must exist on its own.
void do_inlining_of_call(an_expr_node_ptr call, a_statement_ptr statement) {
  check_assertion_msg(call->kind == enk_operation && call->variant.operation.kind == eok_call,
                      "do_inlining_of_call: not a call");
  an_expr_node_ptr callee = call->variant.operation.operands;
  // Only a direct call names the routine whose body could be copied; a call through a pointer is
  // left alone.
  if (callee == nullptr || callee->kind != enk_routine_address || callee->variant.routine == nullptr)
    return;
  a_routine_ptr r = callee->variant.routine;
  if (!r->is_inline)
    return;
  // A call met during another expansion is kept, as is one whose routine has no body scope on
  // record.
  if (!r->inline_candidate || expanding || r->memory_region == 0 ||
      region_il_scope_table[r->memory_region] == nullptr) {
    r->needs_out_of_line_copy = 1;
    return;
  }
  an_il_scope_ptr body = region_il_scope_table[r->memory_region];
  check_assertion_msg(remappings.empty(), "do_inlining_of_call: remappings list is non-NULL");
  a_boolean statement_context = expression_statement_of_call(statement, call);
  // Cleared for the duration of the copy and set again on success or copy_fails_here. After
  // copy_never it stays 0, so later calls of the routine take the early exit above.
  r->inline_candidate = 0;
  expanding = true;

  // Parameters and locals.
  std::vector<an_expr_node_ptr> initializations;
  // The arguments follow the callee in the operand list, in parameter order.
  an_expr_node_ptr next_arg = callee->next;
  for (a_variable_ptr p = body->parameters; p != nullptr; p = p->next) {
    an_expr_node_ptr arg = next_arg;
    if (arg == nullptr)
      internal_error("set_up_variable_remapping_...: too few args");
    // Must be read before assignment_to, which overwrites the argument's next link.
    next_arg = arg->next;
    a_variable_remap remap;
    // A parameter that is changed or has its address taken needs storage of its own, so even a
    // constant goes into a temporary. For f(5, x) with untouched parameters a and b, uses of a
    // become 5, while b becomes a temporary assigned x ahead of the body.
    if (!p->modified && !p->address_taken && is_substitutable_constant(arg)) {
      remap.kind = rk_substituted;
      remap.argument = arg;
    } else {
      remap.kind = rk_new_variable;
      remap.target = make_temporary(p->type);
      initializations.push_back(assignment_to(remap.target, arg));
    }
    remappings[p] = remap;
  }
  // New temporaries for each expansion keep two copies of the same body from sharing storage. The
  // two flags are carried over because they describe how the body uses the variable.
  for (a_variable_ptr v = body->local_variables; v != nullptr; v = v->next) {
    a_variable_remap remap;
    remap.kind = rk_new_variable;
    remap.target = make_temporary(v->type);
    remap.target->address_taken = v->address_taken;
    remap.target->needs_zero_fill = v->needs_zero_fill;
    remappings[v] = remap;
  }

  a_statement_ptr body_block = body->block_statement;
  a_copy_result result;
  a_type_ptr result_type = call->type;
  if (statement_context) {
    a_statement_list copied;
    result = copy_statement_list(body_block->variant.block.statements, true, &copied);
    if (result == copy_ok) {
      a_statement_list list;
      // The argument assignments go in front of the copied body, since the body reads the
      // temporaries they set.
      for (an_expr_node_ptr init : initializations)
        list.append(expr_statement(init, statement->position));
      for (a_statement_ptr s = copied.first; s != nullptr;) {
        // Saved because append clears the link.
        a_statement_ptr next = s->next;
        list.append(s);
        s = next;
      }
      // Kept across the overwriting so that the new block carries the position of the call and not
      // that of the block node.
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
      an_expr_node_ptr e = nullptr;
      // Builds a left-nested comma expression, which fixes the order of evaluation. With t = x,
      // the effect g() and the value t + 1, the result is ((t = x, g()), t + 1).
      auto add = [&](an_expr_node_ptr x) { e = e == nullptr ? x : make_comma_node(e, x); };
      for (an_expr_node_ptr init : initializations)
        add(init);
      for (an_expr_node_ptr x : effects)
        add(x);
      if (is_void_type(result_type)) {
        // A value returned where the call is void is still evaluated for its effects. If nothing
        // was added at all, void_cast supplies (void)0.
        if (value != nullptr)
          add(value);
        e = void_cast(e);
      } else {
        // The body can end without returning a value although the call has a type; a zero of that
        // type then stands for the result, so the expression still has a value.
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
  // Done before the result is looked at, so that both outcomes leave the map empty for the next
  // call's assertion and the flag down.
  remappings.clear();
  expanding = false;
  if (result == copy_ok) {
    r->inline_candidate = 1;
    return;
  }
  r->needs_out_of_line_copy = 1;
  // This call site is the obstacle and not the body, so the routine becomes a candidate again and
  // the remark points at the call.
  if (result == copy_fails_here) {
    r->inline_candidate = 1;
    if (r->source_corresp.symbol != nullptr)
      remark_at_pos_with_sym(678, &curr_lowering_position, r->source_corresp.symbol);
  } else if (r->source_corresp.symbol != nullptr) {
    // The body itself cannot be copied, so the remark points at the declaration. The candidate
    // flag stays 0, which keeps later calls from repeating it.
    remark_at_pos_with_sym(679, &r->source_corresp.decl_position, r->source_corresp.symbol);
  }
}

// Must follow the last expansion, because a kept call may still set needs_out_of_line_copy until
// then. It walks the routines of the file scope, which therefore has to exist.
void finish_inline_routines() {
  for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next) {
    if (!r->is_inline || !r->inline_candidate)
      continue;
    // An address needs a real routine to point to, even if the direct calls were expanded.
    if (r->address_taken)
      r->needs_out_of_line_copy = 1;
    // In C99 an inline function that is not merely an inline definition provides the external
    // definition, which other translation units may call.
    if (c99 && r->storage_class == sc_unspecified && !r->inline_definition_only)
      r->needs_out_of_line_copy = 1;
    // No call or address is left that needs the routine itself, so it no longer counts as called.
    if (!r->needs_out_of_line_copy)
      r->called = 0;
  }
}
