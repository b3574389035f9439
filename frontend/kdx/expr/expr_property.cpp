// Microsoft __declspec(property) members: a reference to one waits for the operator that
// follows. "[" adds an index, an assignment or ++/-- calls the put function, any other use
// the get function, each as a member call of the object.
#include <cstring>

#include "access_check.h"
#include "class_decl.h"
#include "error.h"
#include "expr_call.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "lookup.h"
#include "overload.h"
#include "symbol_tbl.h"
#include "types.h"

// Accepts a null field and answers false for it, so a caller can pass a lookup result untested.
a_boolean is_property_member(a_field_ptr field) {
  return microsoft && language_mode == lm_cplusplus && field != nullptr && is_property_field(field);
}

// Only records the parts of the reference; no call is built until resolve_property_operand. The
// object is passed as a pointer, which that function checks and dereferences.
void make_property_operand(a_field_ptr field, an_expr_node_ptr object_pointer, a_type_ptr type,
                           const a_source_position *start, an_operand *result) {
  init_operand(opk_property, result);
  result->type = type;
  result->value_category = vcat_lvalue;
  result->value.property.object = object_pointer;
  result->value.property.declaration = field;
  result->value.property.subscripts = nullptr;
  result->start_position = *start;
}

// Adds at the end, so the indexes keep their source order: p[i][j] ends in a call with the
// arguments (i, j). The index is copied into the holder, and the caller's operand may go away.
void append_property_subscript(an_operand *property, an_operand *index) {
  an_operand_holder *holder = alloc_operand_holder();
  holder->operand = *index;
  an_operand_holder **link = &property->value.property.subscripts;
  while (*link != nullptr)
    link = &(*link)->next;
  *link = holder;
}

// Turns the waiting reference into a member call that replaces the operand. A null right means a
// read through the get function; otherwise right becomes the last argument of the put function, so
// "p[i] = v" calls it with (i, v).
void resolve_property_operand(an_operand *operand, an_operand *right) {
  a_field_ptr field = static_cast<a_field_ptr>(operand->value.property.declaration);
  an_expr_node_ptr object = operand->value.property.object;
  an_operand_holder *arguments = operand->value.property.subscripts;
  // The list is detached, so from here on it belongs to arguments alone: it is either freed by
  // fail or passed to the call. Everything else needed later is also read out now, because the
  // operand is overwritten.
  operand->value.property.subscripts = nullptr;
  a_source_position start = operand->start_position;
  a_reference_record *references = operand->references;
  // Each early return below has to go through this, so that the argument list is released and the
  // operand becomes an error at the original position.
  auto fail = [&]() {
    free_operand_holder_chain(arguments);
    make_error_operand(operand);
    operand->start_position = start;
  };
  const char *name = right != nullptr ? property_put_name(field) : property_get_name(field);
  // A property may be declared with only one of the two functions, so a read-only one fails here
  // when assigned to.
  if (name == nullptr) {
    error_at_pos(right != nullptr ? 910 : 908, &start);
    fail();
    return;
  }
  a_type_ptr class_type = object != nullptr && is_pointer_type(object->type)
                              ? f_skip_typerefs(type_pointed_to(object->type))
                              : nullptr;
  if (class_type == nullptr || !is_class_struct_union_type(class_type)) {
    fail();
    return;
  }
  a_locator locator = empty_locator;
  find_symbol_header(name, std::strlen(name), &locator);
  locator.position = start;
  a_symbol_ptr found =
      locator.header != nullptr ? class_member_id_lookup(&locator, class_type, 0) : nullptr;
  // Both symbols are needed: found is the one the lookup reached and is used for the access check,
  // while member is the function behind it, used for the kind and type.
  a_symbol_ptr member = found != nullptr ? candidate_function_symbol(found) : nullptr;
  if (member == nullptr ||
      (member->kind != sk_member_function && member->kind != sk_overloaded_function &&
       member->kind != sk_routine && member->kind != sk_function_template)) {
    error_at_pos_with_str(right != nullptr ? 911 : 909, &start, name);
    fail();
    return;
  }
  // For an overloaded set no function has been chosen yet, so access can't be checked here. An
  // access error doesn't stop the call from being built.
  a_boolean single = member->kind != sk_overloaded_function;
  if (single && !member_is_accessible(found, class_type))
    report_access_error_now(found, &start);
  // The object the function is called for, and the function bound to it.
  an_operand *bound = static_cast<an_operand *>(alloc_general(sizeof(an_operand)));
  // The bound object is allocated with alloc_general, not as a local, because callee keeps a
  // pointer to it.
  bound->flags_c = 0;
  make_expression_operand(object, object->type, bound);
  dereference_operand(bound);
  bound->start_position = start;
  an_operand callee;
  callee.flags_c = 0;
  init_operand(opk_overloaded_function, &callee);
  callee.value.symbol = member;
  callee.type = member->kind == sk_function_template ? unknown_type()
                : single                             ? member->kind_data.routine->type
                                                     : unknown_type();
  callee.value_category = vcat_function;
  callee.flags_a |= OPA_BOUND_FUNCTION;
  callee.bound_function_object = bound;
  callee.start_position = start;
  callee.references = references;
  // The value goes after the indexes already collected, which is the argument order a put function
  // takes.
  if (right != nullptr) {
    an_operand_holder *value = alloc_operand_holder();
    value->operand = *right;
    an_operand_holder **link = &arguments;
    while (*link != nullptr)
      link = &(*link)->next;
    *link = value;
  }
  make_call_with_arguments(&callee, arguments, &start, operand);
  operand->start_position = start;
  // A call of an accessor isn't accepted in a constant context. The test of the kind avoids a
  // second error when the call itself failed.
  if (operand->kind != opk_error && in_constant_context()) {
    error_at_pos(28, &start);
    change_to_error_operand(operand);
  }
  mark_operand_used(OPU_USED | OPU_VALUE_FETCHED, operand);
}

// A value the get and the put call both use: one with side effects is computed once, into
// a temporary, by an assignment appended to *prelude. Returns the first use; *second is
// the other.
static an_expr_node_ptr hold_for_two_uses(an_expr_node_ptr node, an_expr_node_ptr *prelude,
                                          an_expr_node_ptr *second) {
  // Without side effects the value may simply be computed twice. The tree is still copied, so that
  // the two calls don't share nodes.
  if (!expr_has_side_effects(node, nullptr)) {
    *second = copy_expr_tree(node, 0);
    return node;
  }
  a_type_ptr type = node->type;
  a_variable_ptr temporary = make_temporary_variable(type, false);
  an_expr_node_ptr target = dereference_address_expr(make_variable_address_node(temporary));
  target->type = type;
  // The operands of an operation form a chain through next: first the target, then the value.
  // Clearing node->next ends the chain there, in case the node came from another list.
  target->next = node;
  node->next = nullptr;
  an_expr_node_ptr assignment =
      make_operation_node(which_binary_operator(tok_assign, type), type, target);
  *prelude = *prelude != nullptr ? make_comma_node(*prelude, assignment) : assignment;
  *second = make_variable_node(temporary);
  // A second variable node is made for this use, again so that no node appears in two trees.
  return make_variable_node(temporary);
}

// First half of a compound assignment or ++/-- on a property. For "p->v[i++] += 2" it builds the
// prelude t1 = i++, t2 = get(t1) and leaves the operand as t2. The caller computes t2 + 2 and
// passes it to finish_property_update, which adds put(t1, t2 + 2). On false the operand is an
// error and the second half must not be run.
a_boolean begin_property_update(an_operand *operand, a_property_update *update) {
  update->prelude = nullptr;
  a_source_position start = operand->start_position;
  update->put = *operand;
  // The references stay with the read half only, so they aren't attached twice. The index list is
  // emptied because append_property_subscript would otherwise add the copies to the very list
  // being walked.
  update->put.references = nullptr;
  update->put.value.property.subscripts = nullptr;
  an_expr_node_ptr second = nullptr;
  // Done before the indexes, so the object's side effects come first in the prelude.
  operand->value.property.object =
      hold_for_two_uses(operand->value.property.object, &update->prelude, &second);
  update->put.value.property.object = second;
  a_boolean failed = false;
  for (an_operand_holder *h = operand->value.property.subscripts; h != nullptr; h = h->next) {
    do_operand_default_conversions(&h->operand);
    an_operand copy;
    copy.flags_c = 0;
    if (h->operand.kind == opk_error) {
      // The loop goes on after a bad index, so the remaining ones are still converted and checked.
      failed = true;
      make_error_operand(&copy);
    } else {
      a_type_ptr type = h->operand.type;
      an_expr_node_ptr other = nullptr;
      an_expr_node_ptr first =
          hold_for_two_uses(make_node_from_operand(&h->operand), &update->prelude, &other);
      // Saved because make_expression_operand overwrites the operand they are stored in.
      a_source_position position = h->operand.start_position;
      a_reference_record *references = h->operand.references;
      make_expression_operand(first, type, &h->operand);
      h->operand.references = references;
      h->operand.start_position = position;
      make_expression_operand(other, type, &copy);
      copy.start_position = position;
    }
    append_property_subscript(&update->put, &copy);
  }
  if (failed) {
    free_operand_holder_chain(update->put.value.property.subscripts);
    update->put.value.property.subscripts = nullptr;
    change_to_error_operand(operand);
    return false;
  }
  // Consumes the operand's own index list; the copies in update->put remain for the second call.
  resolve_property_operand(operand, nullptr);
  if (operand->kind != opk_error)
    do_operand_default_conversions(operand);
  if (operand->kind == opk_error) {
    // No second call will follow, so the copied indexes are released here.
    free_operand_holder_chain(update->put.value.property.subscripts);
    update->put.value.property.subscripts = nullptr;
    return false;
  }
  // The value read is held in a temporary that the operator then modifies.
  a_type_ptr type = operand->type;
  a_variable_ptr temporary = make_temporary_variable(type, false);
  an_expr_node_ptr target = dereference_address_expr(make_variable_address_node(temporary));
  target->type = type;
  an_expr_node_ptr value = make_node_from_operand(operand);
  target->next = value;
  value->next = nullptr;
  an_expr_node_ptr assignment =
      make_operation_node(which_binary_operator(tok_assign, type), type, target);
  // Appended last, so the get call runs after the temporaries it takes as arguments have been set.
  update->prelude =
      update->prelude != nullptr ? make_comma_node(update->prelude, assignment) : assignment;
  make_variable_operand(temporary, operand, nullptr);
  operand->start_position = start;
  return true;
}

// Second half: calls the put function with the new value and places the prelude before that call.
// It takes over the index copies in update->put, so it can be run only once for each update.
void finish_property_update(a_property_update *update, an_operand *value, an_operand *result) {
  a_source_position start = update->put.start_position;
  if (value->kind == opk_error) {
    free_operand_holder_chain(update->put.value.property.subscripts);
    update->put.value.property.subscripts = nullptr;
    make_error_operand(result);
    result->start_position = start;
    return;
  }
  a_reference_record *references = value->references;
  // Taken off the value so the argument doesn't carry them into the call; they are joined to the
  // result's references below.
  value->references = nullptr;
  resolve_property_operand(&update->put, value);
  *result = update->put;
  if (result->kind != opk_error && update->prelude != nullptr) {
    an_expr_node_ptr call = make_node_from_operand(result);
    // The comma runs the prelude first and yields the call, so the whole expression has the type
    // and value of the put call.
    an_expr_node_ptr both = make_comma_node(update->prelude, call);
    make_expression_operand(both, call->type, result);
  }
  if (result->kind != opk_error)
    result->references = append_to_chain(result->references, references);
  result->flags_b |= OPB_HAS_EFFECT | OPB_NOT_COMPOSITE;
  result->start_position = start;
  mark_operand_used(OPU_USED | OPU_VALUE_FETCHED, result);
}
