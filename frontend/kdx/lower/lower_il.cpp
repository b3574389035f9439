// The lowering driver, lowering contexts, insert locations, temporaries and the expression
// rewriting helpers that the lowering passes share.
#include "lower_il.h"

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lexical.h"
#include "lower_cpp.h"
#include "mem.h"
#include "trans_unit.h"
#include "types.h"
#include "walk_entry.h"

// Drives the lowering of a unit and holds what the lowering passes share. Contexts form a stack,
// each tied to an IL scope; reusable_temporary draws temporaries from the current one and
// release_temporaries frees them together for reuse. Insert locations say where new code goes and
// move along with each insertion, so that a run of insertions keeps its order. The expression
// helpers overwrite a node in place, so that parents pointing to it need no update.
// lower_il_unit_init has to reset the shared state before lower_il_of_unit picks the C or C++
// pass.
int lowering_in_progress;
a_lowering_context *curr_lowering_context;
// Has to be empty again when a unit is finished; lower_il_of_unit treats a leftover entry as an
// internal error.
std::vector<a_statement_ptr> pending_statement_actions;
a_source_position curr_lowering_position;

// The reduced (C-mode) lowering is asked for by the target configuration of these families.
int c_lowering_requested() {
  // For these families a C unit is lowered even when no language option in lower_il_of_unit asks
  // for it.
  return target_family == tf_qk500 || target_family == tf_zm16 || target_family == tf_gkp;
}

void lower_il_one_time_init() {
  lowering_in_progress = 0;
  register_lower_cpp_pch_variables();
}

namespace {
// The outermost depth whose context may hold a temporary marked in use since the last
// release: a release walks only the contexts that deep, so a deeply nested body is not
// walked to its top at every statement.
constexpr int no_temporary_taken = 1 << 30;
// No context shallower than this depth holds a marked temporary. The idle value exceeds any real
// nesting depth, so the loop in release_temporaries then stops at once.
int shallowest_taken_depth = no_temporary_taken;
} // namespace

void lower_il_init() {
  curr_lowering_position = null_source_position;
}

void lower_il_unit_init() {
  // Contexts left from an earlier unit are dropped, not popped. The depth mark refers to that
  // stack and has to be reset with it.
  curr_lowering_context = nullptr;
  shallowest_taken_depth = no_temporary_taken;
  pending_statement_actions.clear();
  reset_inline_asm_routine();
  lower_dynamic_init_unit_init();
  // Clears the two cached conversion routines, so that this unit does not use routine pointers
  // obtained for an earlier one.
  lower_fp16_unit_init();
  inline_unit_init();
  lower_complex_unit_init();
  lower_vector_unit_init();
  lower_bit_selection_unit_init();
  lower_cpp_unit_init();
}

void lower_il_of_unit(long region) {
  // A unit compiled for an exported template only lends its definitions' tokens.
  if (suppress_il_lowering || total_error_count() != 0 || curr_trans_unit != primary_trans_unit)
    return;
  // A C++ unit is lowered whatever the options say. A C unit that uses none of the features tested
  // below, on a target that does not ask for lowering, is left as it is.
  if (language_mode == lm_cplusplus)
    lower_cpp_il_of_unit(region);
  else if (c99 || compound_literals || designators || fixed_point || c_lowering_requested())
    lower_c99_il_of_unit(region);
  if (!pending_statement_actions.empty())
    internal_error("lower_il_of_unit: statement actions left pending");
}

// ---------------------------------------------------------------------------------------
// Lowering contexts and temporaries.

void push_lowering_context(a_lowering_context *context, an_il_scope_ptr scope) {
  // The context is linked in by pointer, not copied, so the caller's object has to outlive the
  // matching pop. A null scope means the enclosing context's scope; in an outermost context it
  // stays null, and temporaries then go to the file scope.
  context->enclosing = curr_lowering_context;
  context->depth = curr_lowering_context != nullptr ? curr_lowering_context->depth + 1 : 0;
  context->scope = scope != nullptr ? scope
                   : curr_lowering_context != nullptr ? curr_lowering_context->scope
                                                      : nullptr;
  // Must come before the swap below: the enclosing context receives this list and should be left
  // with an empty one.
  context->temporaries.clear();
  // A context for the same scope shares the enclosing context's temporaries.
  if (curr_lowering_context != nullptr && curr_lowering_context->scope == context->scope) {
    // The in-use marks travel with the list, so a temporary taken outside is not handed out again
    // inside. pop_lowering_context swaps the list back, along with the temporaries added
    // meanwhile.
    context->temporaries.swap(curr_lowering_context->temporaries);
    // The mark follows the list it describes: taken at depth 2, it becomes 3 for the new context.
    // A mark at depth 1 stays, because a release still has to reach that context.
    if (shallowest_taken_depth == curr_lowering_context->depth)
      shallowest_taken_depth = context->depth;
  }
  curr_lowering_context = context;
}

// Contexts must be popped in the reverse order of their pushes, since the current one is always
// the one removed.
void pop_lowering_context() {
  a_lowering_context *context = curr_lowering_context;
  check_assertion_msg(context != nullptr, "pop_lowering_context: no context");
  a_lowering_context *enclosing = context->enclosing;
  if (enclosing != nullptr && enclosing->scope == context->scope) {
    enclosing->temporaries.swap(context->temporaries);
    // Marks made while the list was on loan now belong to the enclosing context, one level up. The
    // idle value must not be changed here, or the next release would walk contexts for nothing.
    if (shallowest_taken_depth >= context->depth && shallowest_taken_depth != no_temporary_taken)
      shallowest_taken_depth = enclosing->depth;
  } else if (shallowest_taken_depth >= context->depth) {
    // A mark at this depth or deeper also shows that no outer context holds a taken temporary, so
    // nothing remains to be released.
    shallowest_taken_depth = no_temporary_taken; // the marks leave with the context
  }
  curr_lowering_context = enclosing;
}

// Must accompany every setting of an in-use mark; otherwise release_temporaries could stop before
// reaching the context and the temporary would stay taken. The depth only ever moves outward here.
void note_temporary_taken() {
  if (curr_lowering_context != nullptr && curr_lowering_context->depth < shallowest_taken_depth)
    shallowest_taken_depth = curr_lowering_context->depth;
}

// Makes the temporaries available again without removing the variables from their scopes. Once
// this is called, a value held in one may be overwritten by the next reusable_temporary of the
// same type, so no pending expression may still need it.
void release_temporaries() {
  for (a_lowering_context *c = curr_lowering_context; c != nullptr && c->depth >= shallowest_taken_depth;
       c = c->enclosing)
    for (auto &t : c->temporaries)
      t.second = false;
  shallowest_taken_depth = no_temporary_taken;
}

// Makes a new variable on each call and does not enter it in the context's list, so
// release_temporaries never offers it for reuse. Callers that want sharing use reusable_temporary.
a_variable_ptr make_temporary(a_type_ptr type) {
  an_il_scope_ptr scope = curr_lowering_context != nullptr ? curr_lowering_context->scope : nullptr;
  if (scope == nullptr)
    scope = il_header.file_scope;
  // Only block and function scopes can hold automatic variables; a temporary in any other scope is
  // static.
  a_boolean local = scope->kind == sck_block || scope->kind == sck_function;
  a_variable_ptr v = alloc_variable(local ? sc_auto : sc_static);
  v->type = type;
  v->is_temporary = 1;
  v->compiler_generated = 1;
  place_local_temporary(v);
  return v;
}

// A compiler-made variable of static storage at file scope, for a temporary that lives as
// long as a static reference bound to it.
a_variable_ptr make_static_temporary(a_type_ptr type) {
  a_region_number saved = 0;
  // The variable has to be allocated in the file scope's region because it outlives the routine
  // being lowered. The caller's region is restored before returning.
  switch_to_file_scope_region(&saved);
  a_variable_ptr v = alloc_variable(sc_static);
  v->type = type;
  v->is_temporary = 1;
  v->compiler_generated = 1;
  v->writable_storage = 1;
  add_to_variables_list_of_scope(v, il_header.file_scope);
  mark_as_needed(v, iek_variable);
  restore_region(saved);
  return v;
}

// Puts a compiler-made variable into the scope being lowered (the file scope outside
// routines, where it becomes static).
void place_local_temporary(a_variable_ptr v) {
  an_il_scope_ptr scope = curr_lowering_context != nullptr ? curr_lowering_context->scope : nullptr;
  if (scope == nullptr)
    scope = il_header.file_scope;
  a_boolean local = scope->kind == sck_block || scope->kind == sck_function;
  // Overrides the storage class chosen by the caller, since an automatic variable cannot exist
  // outside a routine.
  if (!local)
    v->storage_class = sc_static;
  if (local) {
    v->source_corresp.is_local = 1;
    // Links at the head of the list, so the newest temporary comes first.
    v->next = scope->local_variables;
    scope->local_variables = v;
  } else {
    add_to_variables_list_of_scope(v, scope);
    // Kept as the other variables that the lowering makes at file scope are.
    mark_as_needed(v, iek_variable);
  }
}

// The result stays reserved until the next release, so two calls within one statement yield
// different variables. A reused temporary still holds its earlier value and must be stored to
// before it is read. Types are compared by pointer: equivalent types with separate nodes do not
// share a temporary.
a_variable_ptr reusable_temporary(a_type_ptr type) {
  check_assertion_msg(curr_lowering_context != nullptr, "reusable_temporary: no lowering context");
  for (auto &t : curr_lowering_context->temporaries)
    if (!t.second && t.first->type == type) {
      t.second = true;
      note_temporary_taken();
      return t.first;
    }
  a_variable_ptr v = make_temporary(type);
  // Entered as already taken, so that a second request before the release cannot return it.
  curr_lowering_context->temporaries.push_back({v, true});
  note_temporary_taken();
  return v;
}

// ---------------------------------------------------------------------------------------
// Insert locations.

void set_insert_location(a_statement_ptr statement, an_insert_location *location) {
  if (statement == nullptr)
    internal_error("set_insert_location: NULL stmt");
  location->kind = ilk_after_statement;
  location->target = statement;
}

void set_block_start_insert_location(a_statement_ptr block, an_insert_location *location) {
  if (block == nullptr || block->kind != stmk_block)
    internal_error("set_block_start_insert_location: not a block statement");
  // Applies to the first insertion only; insert_statement then turns the location into one after
  // the inserted statement.
  location->kind = ilk_block_start;
  location->target = block;
}

void set_before_expression_location(an_expr_node_ptr expr, an_insert_location *location) {
  location->kind = ilk_before_expression;
  location->target = expr;
}

void insert_statement(a_statement_ptr statement, an_insert_location *location) {
  switch (location->kind) {
  case ilk_new_statement_list:
    // There is no list to link into yet: the statement starts one, and the location below follows
    // it. The caller has to keep the pointer to this first statement.
    break;
  case ilk_before_expression:
  case ilk_after_expression:
  case ilk_collect_expression:
    // An expression location can absorb only the expression of a statement; the statement node
    // itself is not linked anywhere.
    if (statement->kind != stmk_expr)
      internal_error("insert_statement: cannot insert non-expr statement");
    insert_expr(statement->expr, location);
    return;
  case ilk_after_statement: {
    a_statement_ptr target = static_cast<a_statement_ptr>(location->target);
    statement->next = target->next;
    target->next = statement;
    break;
  }
  case ilk_block_start: {
    a_statement_ptr block = static_cast<a_statement_ptr>(location->target);
    statement->next = block->variant.block.statements;
    block->variant.block.statements = statement;
    break;
  }
  case ilk_switch_clause_start: {
    a_switch_clause_ptr clause = static_cast<a_switch_clause_ptr>(location->target);
    statement->next = clause->statements;
    clause->statements = statement;
    break;
  }
  default:
    internal_error("insert_statement: bad insert location kind");
  }
  // Moving the location behind the new statement keeps the insertion order: inserting A and then B
  // at the start of a block holding S gives A, B, S.
  location->kind = ilk_after_statement;
  location->target = statement;
}

void insert_statement_list(a_statement_ptr first, an_insert_location *location) {
  while (first != nullptr) {
    // Has to be read first, because inserting the statement overwrites its next link.
    a_statement_ptr next = first->next;
    first->next = nullptr;
    insert_statement(first, location);
    first = next;
  }
}

// Turns the statement into a block holding a copy of it, so that code can go in front of
// it while every pointer to the statement stays valid.
void insert_statement_before(a_statement_ptr statement, an_insert_location *location) {
  // The kind given here is a placeholder, as the whole node is overwritten by the assignment
  // below.
  a_statement_ptr copy = alloc_statement(stmk_empty);
  a_statement_ptr saved_next = statement->next;
  *copy = *statement;
  copy->next = nullptr;
  // Labels and block scopes point back to their statement. These links must move to the copy,
  // since the original node is about to become the enclosing block.
  if (copy->kind == stmk_label && copy->variant.label_stmt.label != nullptr)
    copy->variant.label_stmt.label->statement = copy;
  if (copy->kind == stmk_block && copy->variant.block.extra_info != nullptr &&
      copy->variant.block.extra_info->scope != nullptr)
    copy->variant.block.extra_info->scope->block_statement = copy;
  // The write through extra_info below relies on this call having provided one for the new block.
  set_statement_kind(statement, stmk_block);
  statement->position = null_source_position;
  statement->expr = nullptr;
  // The block takes the statement's place in the surrounding list, while the copy, with a null
  // next, ends the list inside the block.
  statement->next = saved_next;
  statement->variant.block.statements = copy;
  statement->variant.block.extra_info->compiler_made = 1;
  set_block_start_insert_location(statement, location);
}

void insert_expr(an_expr_node_ptr expr, an_insert_location *location) {
  // The first collected expression becomes the target itself; later ones are appended to it with
  // commas.
  if (location->kind == ilk_collect_expression) {
    location->kind = ilk_after_expression;
    location->target = expr;
    return;
  }
  if (location->kind != ilk_before_expression && location->kind != ilk_after_expression)
    internal_error("insert_expr: insert location is not expr insert");
  an_expr_node_ptr target = static_cast<an_expr_node_ptr>(location->target);
  // The target node will become the comma, so its old content needs a node of its own; using the
  // target as an operand would make the tree contain itself.
  an_expr_node_ptr old = copy_expr_node(target);
  old->next = nullptr;
  an_expr_node_ptr comma;
  if (location->kind == ilk_before_expression) {
    comma = make_comma_node(expr, old);
    // Following the old expression keeps the order: inserting e1 and then e2 before x gives (e1,
    // (e2, x)). For insertion after, the target already is the whole comma and stays put, giving
    // ((x, e1), e2).
    location->target = old;
  } else {
    comma = make_comma_node(old, expr);
  }
  // The comma stands where the old expression stood, so it takes over the old lvalue mark.
  a_byte lvalue = old->flags2 & ENF2_IS_LVALUE;
  overwrite_expr_node(target, comma);
  target->flags2 |= lvalue;
}

// ---------------------------------------------------------------------------------------
// Expression rewriting helpers.

// x becomes (x != 0), typed int, unless it is already truth valued.
an_expr_node_ptr make_controlling_comparison(an_expr_node_ptr expr) {
  if (expr == nullptr || expr->type == nullptr)
    return expr;
  a_type_ptr type = f_skip_typerefs(expr->type);
  // Pointers and floating values are returned unchanged; only integral conditions are rewritten.
  if (!is_integral_type(type))
    return expr;
  if (expr->kind == enk_operation && is_boolean_result_operator(expr->variant.operation.kind))
    return expr;
  an_expr_node_ptr old = copy_expr_node(expr);
  old->next = nullptr;
  a_type_ptr promoted = type;
  // Types narrower than int, _Bool and enumerations are compared as int: a short s becomes ((int)s
  // != 0), while a long is compared with a zero of its own type.
  if (type->size < integer_type(ik_int)->size || is_bool_type(type) || is_enum_type(type)) {
    promoted = integer_type(ik_int);
    old = make_cast_node(old, promoted);
  }
  old->next = make_integer_value_node(0, f_skip_typerefs(promoted)->variant.integer.int_kind);
  old->next->type = promoted;
  an_expr_node_ptr comparison = make_operation_node(which_binary_operator(tok_ne, promoted),
                                                    integer_type(ik_int), old);
  overwrite_expr_node(expr, comparison);
  return expr;
}

// A conversion to _Bool becomes a cast to _Bool of the comparison of the operand with zero.
void lower_bool_conversion(an_expr_node_ptr cast) {
  // A true result means that the C++ lowering has dealt with the conversion itself.
  if (language_mode == lm_cplusplus && lower_ptr_to_member_truth(cast))
    return;
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr type = f_skip_typerefs(operand->type);
  a_type_ptr compared = type;
  // An enumeration (not integral in C++) is compared as its underlying integer type.
  if (is_enum_type(type)) {
    compared = integer_type(type->variant.integer.int_kind);
    operand = make_cast_node(operand, compared);
  }
  // Applies the usual promotion, so that the comparison is not made in a type narrower than int.
  if (is_integral_type(compared) && compared->size < integer_type(ik_int)->size) {
    compared = integer_type(ik_int);
    operand = make_cast_node(operand, compared);
  }
  an_expr_node_ptr zero;
  if (type->kind == tk_pointer || is_floating_type(type) || is_integral_type(compared)) {
    a_constant_ptr z = alloc_constant(ck_integer);
    make_zero_constant_of_type(rvalue_type(compared), z);
    zero = make_constant_node(z);
  } else {
    internal_error("lower_bool_conversion: operand type not scalar");
  }
  operand->next = zero;
  an_expr_node_ptr comparison =
      make_operation_node(which_binary_operator(tok_ne, compared), integer_type(ik_int), operand);
  // The comparison yields 0 or 1, so an ordinary cast is enough from here on. Comparing first
  // matters for fractions: 0.5 != 0 gives 1, where truncating 0.5 to an integer would give 0.
  cast->variant.operation.kind = eok_cast;
  cast->variant.operation.operands = comparison;
}

// Bit n is set when operand n is used as a truth value: 1 is the first operand, 3 both operands of
// && or ||. For ?: only the condition counts, not the two results.
unsigned controlling_operand_mask(an_expr_node_ptr operation) {
  switch (operation->variant.operation.kind) {
  case eok_not:
    return 1;
  case eok_land:
  case eok_lor:
    return 3;
  case eok_question:
    return 1;
  default:
    return 0;
  }
}

// ---------------------------------------------------------------------------------------
// _Bool increments and compound assignments.

an_expr_node_ptr reusable_object(an_expr_node_ptr object, an_expr_node_ptr *setup, const char *who) {
  *setup = nullptr;
  // A null setup tells the caller that the object can be copied and evaluated repeatedly as it
  // stands.
  if (expr_is_side_effect_free(object, false))
    return object;
  if (object->kind != enk_operation || object->variant.operation.kind != eok_indirect)
    internal_error(who);
  // For *p++ the setup is t = p++ and the result is *t, so the pointer moves once however often
  // the object is used. The caller must evaluate the setup before any use of the result.
  an_expr_node_ptr pointer = object->variant.operation.operands;
  a_variable_ptr held = reusable_temporary(pointer->type);
  an_expr_node_ptr target = make_variable_node(held);
  target->next = pointer;
  pointer->next = nullptr;
  *setup = make_operation_node(eok_passign, pointer->type, target);
  return make_operation_node(eok_indirect, object->type, make_variable_node(held));
}

namespace {

// Operands are chained through next, so a node can sit in one operand list only; each use of the
// object needs its own tree.
an_expr_node_ptr lvalue_copy(an_expr_node_ptr object) {
  an_expr_node_ptr c = copy_expr_tree(object, 0);
  c->next = nullptr;
  c->type = object->type;
  return c;
}

// Takes over both nodes and links them as one operand list; neither may be in use elsewhere.
an_expr_node_ptr integer_store(an_expr_node_ptr object, an_expr_node_ptr value) {
  object->next = value;
  value->next = nullptr;
  return make_operation_node(eok_iassign, object->type, object);
}

an_expr_node_ptr comma_after(an_expr_node_ptr first, an_expr_node_ptr second) {
  return first != nullptr ? make_comma_node(first, second) : second;
}

} // namespace

// b++ and ++b store 1; b-- and --b store the negation of the old value.
void lower_bool_increment(an_expr_node_ptr expr, a_boolean value_used) {
  an_expr_operator_kind op = expr->variant.operation.kind;
  a_type_ptr type = expr->type;
  an_expr_node_ptr object = expr->variant.operation.operands;
  object->next = nullptr;
  an_expr_node_ptr one = make_cast_node(make_integer_value_node(1, ik_int), type);
  // The new value is 1 whatever the old one was, and it is also the result, so neither a read nor
  // a temporary is needed. The object appears once, so its side effects need no setup.
  if (op == eok_pre_incr || (op == eok_post_incr && !value_used)) {
    overwrite_expr_node(expr, integer_store(object, one));
    return;
  }
  an_expr_node_ptr setup = nullptr;
  object = reusable_object(object, &setup, "lower_bool_increment: an operand with side effects of this form is not lowered");
  // Even --b needs the old value in a temporary, as the negation is computed from it.
  a_variable_ptr old_value = reusable_temporary(type);
  an_expr_node_ptr save = integer_store(make_variable_node(old_value), lvalue_copy(object));
  an_expr_node_ptr new_value;
  if (op == eok_post_incr) {
    new_value = one;
  } else {
    // Negation is a comparison with zero: an old value of 1 gives (1 == 0), which is 0, and an old
    // value of 0 gives 1.
    an_expr_node_ptr old_int = make_cast_node(make_variable_node(old_value), integer_type(ik_int));
    old_int->next = make_integer_value_node(0, ik_int);
    new_value = make_cast_node(make_operation_node(eok_eq, integer_type(ik_int), old_int), type);
  }
  an_expr_node_ptr result = make_comma_node(comma_after(setup, save), integer_store(lvalue_copy(object), new_value));
  // --b yields the stored value, while the postfix forms yield the old one: b-- becomes ((t = b, b
  // = (t == 0)), t).
  if (op != eok_pre_decr)
    result = make_comma_node(result, make_variable_node(old_value));
  overwrite_expr_node(expr, result);
}

// b op= y: b = (b op y) != 0, the operation in the type of y. A y with side effects is
// evaluated first, as the other compound assignments evaluate it, before b is read.
void lower_bool_compound_assignment(an_expr_node_ptr expr) {
  an_expr_operator_kind op = expr->variant.operation.kind;
  an_expr_operator_kind plain;
  // Relies on each group of assignment operators being declared in the same order as its plain
  // operators, so that the offset within one group selects the operator in the other.
  if (op >= eok_add_assign && op <= eok_divide_assign)
    plain = an_expr_operator_kind(eok_add + (op - eok_add_assign));
  else if (op == eok_remainder_assign)
    plain = eok_remainder;
  else if (op >= eok_fadd_assign && op <= eok_fdivide_assign)
    plain = an_expr_operator_kind(eok_fadd + (op - eok_fadd_assign));
  else if (op >= eok_shiftl_assign && op <= eok_xor_assign)
    plain = an_expr_operator_kind(eok_shiftl + (op - eok_shiftl_assign));
  else
    internal_error("corresponding_operator_for_compound_assignment: bad operator");
  a_type_ptr type = expr->type;
  an_expr_node_ptr object = expr->variant.operation.operands;
  an_expr_node_ptr value = object->next;
  object->next = nullptr;
  value->next = nullptr;
  an_expr_node_ptr setup = nullptr;
  object = reusable_object(object, &setup,
                           "lower_compound_assignment: an operand with side effects of this form is not lowered");
  if (!expr_is_side_effect_free(value, false)) {
    a_variable_ptr held = reusable_temporary(value->type);
    an_expr_node_ptr target = make_variable_node(held);
    target->next = value;
    value->next = nullptr;
    // The object's pointer setup stays in front of the evaluation of y, and both precede the read
    // of b.
    setup = comma_after(setup, make_operation_node(which_binary_operator(tok_assign, value->type), value->type, target));
    value = make_variable_node(held);
  }
  a_type_ptr arithmetic = value->type;
  // The type of a shift comes from its left operand, not from the count, so b is promoted to int
  // whatever the type of y.
  if (plain == eok_shiftl || plain == eok_shiftr)
    arithmetic = integer_type(ik_int);
  an_expr_node_ptr left = add_cast_if_needed(lvalue_copy(object), arithmetic);
  left->next = value;
  an_expr_node_ptr operation = make_operation_node(plain, arithmetic, left);
  // The result is tested against zero, not truncated: with b = 1, b -= 3 computes -2, which stores
  // 1. lower_bool_conversion rewrites this node in place, so it can be used directly as the stored
  // value.
  an_expr_node_ptr truth = make_operation_node(eok_cast_to_bool, type, operation);
  lower_bool_conversion(truth);
  overwrite_expr_node(expr, comma_after(setup, integer_store(lvalue_copy(object), truth)));
}

// ---------------------------------------------------------------------------------------
// Constant forms.

void lower_section_address_constant(a_constant_ptr constant) {
  // Turns the address of a section operator's text into the address of an external variable named
  // by that text.
  check_assertion_msg(constant->kind == ck_address && constant->variant.address.kind == abk_constant &&
                          constant->variant.address.section_operator != 0,
                      "lower_section_address_constant: not a section address constant");
  a_constant_ptr string = constant->variant.address.entity.constant;
  check_assertion_msg(string != nullptr && string->kind == ck_string && string->variant.string.length > 0,
                      "lower_section_address_constant: no operator text");
  a_region_number saved = 0;
  // The variable and its name belong to the file scope, so both are allocated in its region.
  switch_to_file_scope_region(&saved);
  a_variable_ptr v = alloc_variable(sc_extern);
  a_type_ptr type = void_type();
  if (target_family == tf_zm16)
    type = f_make_qualified_type(type, TQ_FAR);
  v->type = type;
  // The last counted character is left out of the name; a length of 0 would make this subtraction
  // go below zero, hence the check above.
  v->source_corresp.name = copy_text_to_region(file_scope_region_number, string->variant.string.value,
                                               string->variant.string.length - 1);
  v->source_corresp.name_linkage = nlk_c;
  v->source_corresp.referenced = 1;
  v->compiler_generated = 1;
  add_to_variables_list_of_scope(v, il_header.file_scope);
  restore_region(saved);
  // The constant is changed in place, after its string has been read, so whatever refers to it now
  // sees a variable's address.
  constant->variant.address.kind = abk_variable;
  constant->variant.address.entity.variable = v;
  mark_variable_address_taken(v);
}
