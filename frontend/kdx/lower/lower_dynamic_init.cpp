// Dynamic initialization lowering (C mode): an aggregate initializer with elements computed
// at run time keeps its constant part as an initialization of kind constant and gets one
// assignment per computed element, compound literals become compiler temporaries
// initialized where they are evaluated, and zero fills call the runtime's memset.
#include <vector>

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "lower_init.h"
#include "target.h"
#include "types.h"

namespace {

// Turns initialization records into assignments, memset calls and leftover constants.
// Initialization statements and compound literals both build a target for their variable and pass
// it to lower_dynamic_init, which hands a mixed aggregate to
// lower_dynamic_init_aggregate_constant; that walk calls back for each computed element with a
// target one path step deeper. Code goes out through the caller's insert location, and a keep
// result tells the caller whether a constant initialization still has to stand. The state shared
// between calls here is this cached memset routine, which lower_dynamic_init_unit_init must clear
// before a unit is lowered.
a_routine_ptr zero_fill_routine;

a_boolean is_aggregate_type(a_type_ptr t) {
  a_type_ptr plain = f_skip_typerefs(t);
  return plain->kind == tk_array || plain->kind == tk_struct || plain->kind == tk_class ||
         plain->kind == tk_union || plain->kind == tk_complex;
}

a_boolean is_named_field(a_field_ptr f) {
  return !(f->is_bit_field && f->source_corresp.name == nullptr && !f->is_anonymous_member);
}

// An insert location of expression kind takes expressions, the others statements.
void insert_at(an_expr_node_ptr expr, an_insert_location *location) {
  if (location->kind == ilk_before_expression || location->kind == ilk_after_expression ||
      location->kind == ilk_collect_expression) {
    insert_expr(expr, location);
    return;
  }
  // In statement form nobody reads the value, so the expression is marked as unused, down through
  // its operands, before it is wrapped.
  expr->flags2 |= ENF2_RESULT_NOT_USED;
  propagate_result_not_used(expr);
  a_statement_ptr s = make_expr_statement(expr);
  s->position = curr_lowering_position;
  insert_statement(s, location);
}

// Searches through nested aggregates and repeats for an element computed at run time. Null and all
// other kinds, designators included, count as constant. The answer decides in
// lower_compound_literal whether a constant needs the element by element walk.
a_boolean contains_dynamic_elements(a_constant_ptr c) {
  if (c == nullptr)
    return false;
  switch (c->kind) {
  case ck_dynamic_init:
    return true;
  case ck_init_repeat:
    return contains_dynamic_elements(c->variant.init_repeat.constant);
  case ck_aggregate:
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
      if (contains_dynamic_elements(e))
        return true;
    return false;
  default:
    return false;
  }
}

// Expects an aggregate. A nested aggregate counts when something constant lies inside it, so {{},
// f()} gives false and {{1}, f()} gives true.
a_boolean has_constant_element(a_constant_ptr c) {
  for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next) {
    if (e->kind == ck_designator || e->kind == ck_dynamic_init)
      continue;
    if (e->kind != ck_aggregate || has_constant_element(e))
      return true;
  }
  return false;
}

// The element's zero: an empty aggregate for an aggregate type, the zero constant otherwise.
void overwrite_with_zero(a_constant_ptr element, a_type_ptr type) {
  // The element is overwritten in place, so its link is saved here and put back after the copy to
  // keep the rest of the list attached.
  a_constant_ptr next = element->next;
  a_constant zero;
  if (is_aggregate_type(type)) {
    clear_constant(&zero, ck_aggregate);
    zero.variant.aggregate.first = zero.variant.aggregate.last = nullptr;
  } else {
    a_type_ptr plain = f_skip_typerefs(type);
    // An imaginary type takes the zero of its floating kind; a complex type does not get here, as
    // it counts as an aggregate above.
    make_zero_constant_of_type(plain->kind == tk_imaginary ? float_type(plain->variant.floating.float_kind)
                                                           : rvalue_type(type),
                               &zero);
  }
  zero.type = type;
  copy_constant(&zero, element);
  element->type = type;
  element->next = next;
}

} // namespace

// Returns f itself when it is named, so a caller that wants to advance passes f->next. Unnamed
// bit-fields are skipped because they take no initializer, while anonymous members are kept. The
// result is null when no field is left.
a_field_ptr next_named_field(a_field_ptr f) {
  while (f != nullptr && !is_named_field(f))
    f = f->next;
  return f;
}

// The slot has to be emptied for each unit: find_or_make_runtime_routine returns whatever it
// holds, which would be a routine of the unit before.
void lower_dynamic_init_unit_init() {
  zero_fill_routine = nullptr;
}

// The innermost path step names the object being initialized; without a path it is the whole
// target.
a_type_ptr init_target_type(const an_init_target *target) {
  return target->path != nullptr ? target->path->type : target->type;
}

// The path is left at its default, so the target is the whole variable. lower_dynamic_init checks
// that this is the same variable as the one in the record.
void make_init_target_for_variable(a_variable_ptr variable, an_init_target *target) {
  *target = an_init_target{};
  target->variable = variable;
  target->type = variable->type;
}

// Builds the address from the variable inwards. The path is linked from the innermost step to the
// outermost, so it is collected and then walked backwards: for v.b[2] the list holds index 2, then
// field b, and the address takes field b first and adds 2 afterwards.
an_expr_node_ptr make_init_target_address(const an_init_target *target) {
  // With through_pointer the variable's value already is the object's address; otherwise the
  // variable's own address is taken.
  an_expr_node_ptr address = target->through_pointer ? make_variable_node(target->variable)
                                                     : make_variable_address_node_marking(target->variable);
  std::vector<const an_init_path_step *> steps;
  for (const an_init_path_step *s = target->path; s != nullptr; s = s->outer)
    steps.push_back(s);
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const an_init_path_step *step = *it;
    if (step->field != nullptr) {
      address = make_field_access_node(address, step->field);
      continue;
    }
    // The array's address becomes a pointer to its element type, so the addition below counts
    // elements. Index 0 needs no more than this cast.
    address = make_cast_node(address, make_pointer_type(step->type, 0));
    if (step->index != 0) {
      address->next = make_integer_value_node(static_cast<long long>(step->index), an_integer_kind(targ_ptrdiff_t_int_kind));
      address = make_operation_node(eok_padd, address->type, address);
    }
  }
  return address;
}

// value := the record's value (or the constant), assigned to the object at the address.
void add_init_assignment(a_dynamic_init_ptr init, a_constant_ptr constant, an_expr_node_ptr address,
                         an_insert_location *location) {
  // Without a record the separate constant argument supplies the value.
  a_dynamic_init_kind kind = init != nullptr ? init->kind : a_dynamic_init_kind(dik_constant);
  a_type_ptr object_type = type_pointed_to(address->type);
  an_expr_node_ptr value;
  switch (kind) {
  case dik_zero: {
    a_constant zero;
    make_zero_constant_of_type(rvalue_type(object_type), &zero);
    value = make_node_for_constant(&zero);
    break;
  }
  case dik_constant: {
    a_constant_ptr c = init != nullptr ? init->variant.constant : constant;
    if (c->kind == ck_string || c->kind == ck_aggregate)
      internal_error("add_init_assignment: an aggregate constant is copied only by an initialization");
    value = make_node_for_constant(c);
    break;
  }
  case dik_expression:
    value = init->variant.expr;
    break;
  default:
    internal_error("add_init_assignment: bad kind");
  }
  a_type_ptr type = rvalue_type(object_type);
  if (!is_aggregate_type(type))
    value = add_cast_if_needed(value, type);
  an_expr_node_ptr object = dereference_address_expr(address);
  object->type = object_type;
  object->next = value;
  // The value becomes the last operand of the assignment, so any link left from its former place
  // is cut.
  value->next = nullptr;
  insert_at(make_operation_node(which_binary_operator(tok_assign, type), type, object), location);
}

// Builds memset(address, 0, size) as an expression and leaves placing it to the caller. The
// arguments are chained through next in call order, each converted to its parameter's type.
an_expr_node_ptr zero_fill_call(an_expr_node_ptr address, an_expr_node_ptr size) {
  a_type_ptr void_pointer = make_pointer_type(void_type(), 0);
  a_type_ptr size_type = integer_type(targ_size_t_int_kind);
  a_routine_ptr memset_routine =
      find_or_make_runtime_routine("memset", &zero_fill_routine, void_pointer, void_pointer, integer_type(ik_int),
                                   size_type);
  an_expr_node_ptr args = add_cast_if_needed(address, void_pointer);
  args->next = make_integer_value_node(0, ik_int);
  args->next->next = add_cast_if_needed(size, size_type);
  return make_runtime_call(memset_routine, args);
}

void insert_zero_fill_call(an_expr_node_ptr address, a_targ_size_t size, an_insert_location *location) {
  insert_at(zero_fill_call(address, make_integer_value_node(static_cast<long long>(size), targ_size_t_int_kind)),
            location);
}

void zero_fill_memory(a_type_ptr type, an_expr_node_ptr address, an_insert_location *location) {
  a_type_ptr plain = f_skip_typerefs(type);
  if (plain->size == 0)
    return;
  // An empty class has no value to zero; as a base it may share its byte with a member.
  if ((plain->kind == tk_class || plain->kind == tk_struct) && plain->variant.class_struct_union.is_empty_class)
    return;
  insert_zero_fill_call(address, plain->size, location);
}

// Walks the elements in step with the fields or indexes they initialize, emits assignments for the
// computed ones and leaves zeros in their place. Returns true when a constant part remains, in
// which case the caller must still have the aggregate itself initialize the object.
a_boolean lower_dynamic_init_aggregate_constant(a_constant_ptr aggregate, const an_init_target *target,
                                                an_insert_location *location) {
  a_type_ptr plain = f_skip_typerefs(init_target_type(target));
  a_boolean is_array = plain->kind == tk_array;
  if (!is_array && plain->kind != tk_struct && plain->kind != tk_class && plain->kind != tk_union)
    internal_error("lower_dynamic_init_aggregate_constant: bad aggr kind");
  il_entry_prefix_flags(aggregate) |= IEP_LOWERED;
  // One step is updated in place for all elements, and element_target points at it. Addresses must
  // therefore be built while their element is being handled, and the target is valid only during
  // this call.
  an_init_path_step step{};
  step.outer = target->path;
  if (is_array) {
    step.type = plain->variant.array.element_type;
  } else {
    // The field may be null for a type without named fields; that is accepted as long as no
    // element follows.
    step.field = next_named_field(plain->variant.class_struct_union.field_list);
    step.type = step.field != nullptr ? step.field->type : nullptr;
  }
  an_init_target element_target = *target;
  element_target.path = &step;
  a_boolean constant_part = false;
  for (a_constant_ptr e = aggregate->variant.aggregate.first; e != nullptr; e = e->next) {
    if (e->kind == ck_designator) {
      // A designator moves the position and the elements after it carry on from there: in {[5] =
      // x, y} x goes to index 5 and y to index 6.
      if (is_array) {
        check_assertion_msg(e->variant.designator.field == nullptr, "lower_dynamic_init_aggregate_constant: field designator for an array");
        step.index = e->variant.designator.index;
      } else {
        check_assertion_msg(e->variant.designator.field != nullptr, "lower_dynamic_init_aggregate_constant: index designator for a structure");
        step.field = e->variant.designator.field;
        step.type = step.field->type;
      }
      check_assertion_msg(e->next != nullptr && e->next->kind != ck_designator,
                          "lower_dynamic_init_aggregate_constant: designator without a value");
      continue;
    }
    check_assertion_msg(step.type != nullptr, "lower_dynamic_init_aggregate_constant: have constant, no field");
    a_targ_size_t count = 1;
    switch (e->kind) {
    case ck_dynamic_init: {
      a_constant_ptr nested = nullptr;
      // The record of an element has no variable, so nothing can be kept for it: its value is
      // assigned at once, and a nested aggregate hands its constant part back through nested.
      lower_dynamic_init(e->variant.dynamic_init, &element_target, 1, location, nullptr, &nested);
      if (nested != nullptr) {
        // The nested constant part takes the place of the record in the list, so the link to the
        // following elements is carried over.
        a_constant_ptr next = e->next;
        copy_constant(nested, e);
        e->next = next;
        constant_part = true;
      } else {
        // The value was assigned at run time. The zero holds the position, so that {f(), 2, 3}
        // leaves {0, 2, 3} and the later elements do not shift.
        overwrite_with_zero(e, step.type);
      }
      break;
    }
    case ck_aggregate:
      // The recursion extends the path from this step, so the addresses inside start at the
      // outermost object.
      if (lower_dynamic_init_aggregate_constant(e, &element_target, location))
        constant_part = true;
      break;
    case ck_init_repeat:
      check_assertion_msg(is_array, "lower_dynamic_init_aggregate_constant: repeat on non-array");
      // Each element gets a single address and a single assignment, which could not fill a run of
      // several elements.
      check_assertion_msg(!contains_dynamic_elements(e), "lower_dynamic_init_aggregate_constant: repeat of a dynamic element");
      lower_c99_constant(e->variant.init_repeat.constant);
      count = e->variant.init_repeat.count;
      constant_part = true;
      break;
    default:
      lower_c99_constant(e);
      constant_part = true;
      break;
    }
    if (is_array) {
      // A repeat covers count elements: 10 copies starting at index 3 put the next element at 13.
      step.index += count;
    } else if (plain->kind != tk_union) {
      // Unnamed bit-fields are stepped over. After the last field the type becomes null, and the
      // check above stops on a further element without a designator.
      step.field = next_named_field(step.field->next);
      step.type = step.field != nullptr ? step.field->type : nullptr;
    }
  }
  return constant_part;
}

// Ends in one of three ways: the code emitted does all the work and the record becomes dik_none, a
// static variable takes the constant as its own initializer, or the record stays as dik_constant
// and true is returned. In the last case the caller must supply keep_out and leave an
// initialization in place. A record without a variable returns its constant part through
// constant_out instead.
a_boolean lower_dynamic_init(a_dynamic_init_ptr init, const an_init_target *target, int flags,
                             an_insert_location *location, a_boolean *keep_out, a_constant_ptr *constant_out) {
  a_source_position saved_position = curr_lowering_position;
  a_variable_ptr variable = init->variable;
  if (variable != nullptr) {
    // A position with sequence number 0 is not used; the current one then stays in force.
    if (variable->position.seq != 0)
      curr_lowering_position = variable->position;
    check_assertion_msg(target->variable == variable, "lower_dynamic_init: variable mismatch");
    variable->dynamic_init_lowered = 1;
  }
  a_boolean static_target = !target->through_pointer && target->variable != nullptr &&
                            (target->variable->storage_class == sc_extern ||
                             target->variable->storage_class == sc_static ||
                             target->variable->storage_class == sc_unspecified);
  // An automatic variable's constant can stay an initialization only if the caller can be told so
  // through keep_out; otherwise it is assigned.
  a_boolean may_keep = variable != nullptr && (static_target || keep_out != nullptr);
  a_constant_ptr result = nullptr;
  switch (init->kind) {
  case dik_none:
    break;
  case dik_zero:
    // A whole variable gets no code here, since its init_kind is set to initk_zero below.
    if (variable == nullptr) {
      a_type_ptr type = init_target_type(target);
      if (is_aggregate_type(type))
        zero_fill_memory(type, make_init_target_address(target), location);
      else
        add_init_assignment(init, nullptr, make_init_target_address(target), location);
    }
    break;
  case dik_constant:
    lower_c99_constant(init->variant.constant);
    if (may_keep)
      result = init->variant.constant;
    else
      add_init_assignment(init, nullptr, make_init_target_address(target), location);
    break;
  case dik_expression:
    lower_c99_expr(init->variant.expr, nullptr, true);
    add_init_assignment(init, nullptr, make_init_target_address(target), location);
    break;
  case dik_nonconstant_constant: {
    a_constant_ptr aggregate = init->variant.constant;
    // The test for constant elements must come before the walk, which overwrites computed elements
    // with zeros that would then count as constant. The fill also has to precede the assignments,
    // or it would wipe out their values.
    a_type_ptr type = init_target_type(target);
    // Without a constant part nothing else clears what the elements leave out.
    if (variable != nullptr && !static_target && !has_constant_element(aggregate) &&
        initializer_leaves_part_uninitialized(aggregate, type))
      zero_fill_memory(type, make_init_target_address(target), location);
    // Its other elements are assigned at run time, so a const object is written to.
    if (variable != nullptr)
      variable->writable_storage = 1;
    if (lower_dynamic_init_aggregate_constant(aggregate, target, location)) {
      if (variable == nullptr) {
        check_assertion_msg(constant_out != nullptr, "lower_dynamic_init: no place for the constant part");
        *constant_out = aggregate;
      } else {
        result = aggregate;
      }
    }
    break;
  }
  default:
    internal_error("lower_dynamic_init: bad kind");
  }
  a_boolean keep = false;
  if (variable == nullptr || result == nullptr) {
    // The record's kind is read before the call below changes it to dik_none.
    if (variable != nullptr)
      variable->init_kind = init->kind == dik_zero ? initk_zero : initk_none;
    set_dynamic_init_kind(init, dik_none);
  } else if (static_target) {
    // The constant moves from the record to the variable, so no initialization statement is needed
    // for it.
    variable->init_kind = initk_constant;
    variable->initializer.constant = constant_in_file_scope_memory(result);
    set_dynamic_init_kind(init, dik_none);
  } else {
    set_dynamic_init_kind(init, dik_constant);
    init->variant.constant = result;
    keep = true;
  }
  curr_lowering_position = saved_position;
  if (keep_out != nullptr)
    *keep_out = keep;
  else
    check_assertion_msg(!keep, "lower_dynamic_init: keep_dynamic_init param NULL and want to return TRUE");
  return keep;
}

// ---------------------------------------------------------------------------------------
// Runtime routines.

a_routine_ptr find_or_make_runtime_routine(const char *name, a_routine_ptr *slot, a_type_ptr result,
                                           a_type_ptr p1, a_type_ptr p2, a_type_ptr p3, a_type_ptr p4) {
  // Once the slot is filled, the name and types passed are ignored, so each slot must serve one
  // routine.
  if (*slot != nullptr)
    return *slot;
  a_region_number saved = 0;
  // The slot outlives the routine being lowered, so what it points to is allocated in the file
  // scope region.
  switch_to_file_scope_region(&saved);
  a_routine_ptr r = alloc_routine();
  r->source_corresp.name = name;
  r->storage_class = sc_extern;
  r->type = make_routine_type_with_params(result, p1, p2, p3, p4);
  r->compiler_generated = 1;
  add_to_routines_list_of_scope(r, il_header.file_scope);
  restore_region(saved);
  *slot = r;
  return r;
}

// The callee's address is the first operand and the arguments hang behind it; args may be null for
// a call without arguments.
an_expr_node_ptr make_runtime_call(a_routine_ptr routine, an_expr_node_ptr args) {
  an_expr_node_ptr callee = make_routine_address_node(routine, false);
  callee->next = args;
  routine->called = 1;
  return make_operation_node(eok_call, routine_return_value_type(routine->type), callee);
}

// ---------------------------------------------------------------------------------------
// Initialization statements and compound literals.

void lower_nonconstant_init_statement(a_statement_ptr statement) {
  a_dynamic_init_ptr init = statement->variant.init.dynamic_init;
  a_variable_ptr variable = init->variable;
  check_assertion_msg(variable != nullptr, "lower_c99_stmk_init: initialization without its variable");
  an_insert_location location;
  set_insert_location(statement, &location);
  an_init_target target;
  make_init_target_for_variable(variable, &target);
  a_boolean keep = false;
  lower_dynamic_init(init, &target, 1, &location, &keep, nullptr);
  if (!keep) {
    // Nothing is left to initialize, so the statement is turned into an empty block where it
    // stands and its neighbours' links stay valid.
    set_statement_kind(statement, stmk_block);
    statement->expr = nullptr;
    statement->variant.block.statements = nullptr;
  }
}

void place_compound_literal(a_variable_ptr v) {
  v->compound_literal = 0;
  // A static literal is finished here: it joins the file scope and its constant is lowered once,
  // designators first. lower_compound_literal therefore returns early for it.
  if (v->storage_class == sc_static) {
    add_to_variables_list_of_scope(v, il_header.file_scope);
    if (v->init_kind == initk_constant) {
      lower_initializer_designators(v->initializer.constant, v);
      lower_c99_constant(v->initializer.constant);
    }
    return;
  }
  place_local_temporary(v);
}

void lower_compound_literal(an_expr_node_ptr expr, a_variable_ptr v) {
  place_compound_literal(v);
  if (v->storage_class == sc_static)
    return;
  a_dynamic_init_ptr init = nullptr;
  if (v->init_kind == initk_constant) {
    a_constant_ptr constant = v->initializer.constant;
    // The bare constant is wrapped in a record so that it takes the same path as a dynamic
    // initializer.
    init = alloc_dynamic_init(contains_dynamic_elements(constant) ? dik_nonconstant_constant : dik_constant);
    init->variant.constant = constant;
  } else if (v->init_kind == initk_dynamic) {
    init = v->initializer.dynamic;
  } else {
    return;
  }
  init->variable = v;
  lower_dynamic_init_designators(init);
  an_insert_location location;
  // Code goes in front of the expression, so the literal is initialized anew each time the
  // expression is evaluated.
  set_before_expression_location(expr, &location);
  an_init_target target;
  make_init_target_for_variable(v, &target);
  a_boolean keep = false;
  lower_dynamic_init(init, &target, 0, &location, &keep, nullptr);
  if (keep) {
    v->init_kind = initk_dynamic;
    v->initializer.dynamic = init;
    a_statement_ptr s = alloc_statement(stmk_init);
    s->position = curr_lowering_position;
    s->variant.init.dynamic_init = init;
    // The constant part still needs an initialization statement, which is queued here instead of
    // being inserted at this point.
    pending_statement_actions.push_back(s);
  } else {
    // lower_dynamic_init has already set init_kind to none or zero, so the old initializer pointer
    // must not linger.
    v->initializer.ptr = nullptr;
  }
}
