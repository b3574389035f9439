// Declarations in conditions and the initialization statements of automatic objects.
#include "ctor_dtor_internal.h"

namespace {

// A declaration in a condition: the variable is initialized each time the condition is
// evaluated, then its value is tested.
void lower_condition_declaration(an_expr_node_ptr node) {
  a_condition_supplement_ptr condition = node->variant.condition_supplement;
  a_dynamic_init_ptr init = condition->init;
  an_expr_node_ptr test = condition->expr;
  if (init != nullptr && init->variable != nullptr) {
    a_variable_ptr variable = init->variable;
    lower_cpp_type(variable->type);
    // The variable lives in the routine's scopes like the other locals.
    if (an_il_scope_ptr own = condition->scope) {
      for (a_variable_ptr *link = &own->local_variables; *link != nullptr; link = &(*link)->next)
        if (*link == variable) {
          *link = variable->next;
          variable->next = nullptr;
          place_local_temporary(variable);
          break;
        }
    }
    if (destructor_for_type(variable->type) != nullptr)
      internal_error("lower_expr: condition declaration left in an expression");
    an_insert_location location{ilk_collect_expression, nullptr};
    insert_construction(init, make_variable_address_node(variable), nullptr, &location);
    an_expr_node_ptr initialization = collected_expression(location);
    variable->init_kind = initk_none;
    init->kind = dik_none;
    lower_cpp_expr(test, true);
    if (initialization != nullptr)
      test = make_comma_node(void_of(initialization), test);
  } else {
    lower_cpp_expr(test, true);
  }
  overwrite_expr_node(node, test);
}

// The declaration in the condition of an if, while, for or switch, when its object has a
// destructor; else null.
a_condition_supplement_ptr condition_declaration_with_destructor(an_expr_node_ptr expr) {
  if (expr == nullptr || expr->kind != enk_condition)
    return nullptr;
  a_condition_supplement_ptr condition = expr->variant.condition_supplement;
  a_dynamic_init_ptr init = condition != nullptr ? condition->init : nullptr;
  if (init == nullptr || init->variable == nullptr || destructor_for_type(init->variable->type) == nullptr)
    return nullptr;
  return condition;
}

// The statement that initializes the condition's variable, as a declaration does; the
// variable joins the locals of the scope being lowered.
a_statement_ptr condition_variable_initialization(a_condition_supplement_ptr condition,
                                                  const a_source_position &position) {
  a_variable_ptr variable = condition->init->variable;
  lower_cpp_type(variable->type);
  if (an_il_scope_ptr own = condition->scope)
    for (a_variable_ptr *link = &own->local_variables; *link != nullptr; link = &(*link)->next)
      if (*link == variable) {
        *link = variable->next;
        variable->next = nullptr;
        place_local_temporary(variable);
        break;
      }
  variable->init_kind = initk_dynamic;
  a_statement_ptr init = alloc_statement(stmk_init);
  init->position = position;
  init->variant.init.dynamic_init = condition->init;
  return init;
}

a_statement_ptr statement_of_kind(a_statement_kind kind, const a_source_position &position) {
  a_statement_ptr s = alloc_statement(kind);
  s->position = position;
  return s;
}

a_statement_ptr block_of(a_statement_ptr first, const a_source_position &position) {
  a_statement_ptr block = statement_of_kind(stmk_block, position);
  block->variant.block.statements = first;
  block->variant.block.extra_info->compiler_made = 1;
  return block;
}
} // namespace

// A class value chosen by a conditional from temporaries, copied bitwise into an object
// (an initialization or a returned value whose copy is elided): the temporary a branch makes
// becomes that object, so it is not destroyed at the end of the full expression.
void elide_conditional_temporaries(an_expr_node_ptr expr) {
  if (expr != nullptr && expr->kind == enk_object_lifetime)
    expr = expr->variant.object_lifetime.expr;
  if (expr == nullptr || expr->kind != enk_operation || expr->variant.operation.kind != eok_question ||
      !is_class_struct_union_type(expr->type))
    return;
  an_expr_node_ptr test = expr->variant.operation.operands;
  if (test == nullptr)
    return;
  for (an_expr_node_ptr branch = test->next; branch != nullptr; branch = branch->next) {
    if (branch->kind == enk_dynamic_init && !(branch->variant.dynamic_init.flags & 0x1)) {
      if (a_dynamic_init_ptr init = branch->variant.dynamic_init.dynamic_init)
        if (init->lifetime == nullptr || init->lifetime->kind == olk_expr_temporary)
          init->destructor = nullptr;
    } else {
      elide_conditional_temporaries(branch);
    }
  }
}

// A condition that declares an object with a destructor: the statement becomes a block that
// builds the object, tests it and destroys it when the statement ends. A loop builds it at
// each test in a block of its own, which ends with the iteration (before the increment of a
// for loop) or by a jump past the loop when the test fails.
a_boolean condition_declaration_becomes_block(a_statement_ptr s) {
  if (s->kind != stmk_if && s->kind != stmk_while && s->kind != stmk_for && s->kind != stmk_switch)
    return false;
  a_condition_supplement_ptr condition = condition_declaration_with_destructor(s->expr);
  if (condition == nullptr)
    return false;
  a_source_position position = s->position;
  a_statement_ptr init = condition_variable_initialization(condition, position);
  an_expr_node_ptr test = condition->expr;
  if (s->kind == stmk_if || s->kind == stmk_switch) {
    s->expr = test;
    a_statement_ptr inner = nullptr;
    wrap_statement_in_block(s, &inner);
    s->position = position;
    s->variant.block.extra_info->compiler_made = 1;
    init->next = inner;
    s->variant.block.statements = init;
    return true;
  }
  // A loop: "loop { T x = ...; if (test) body else goto exit; } exit:".
  a_label_ptr exit = alloc_label();
  exit->label_flags = 1;
  an_il_scope_ptr routine_scope = nullptr;
  for (a_lowering_context *c = curr_lowering_context; c != nullptr; c = c->enclosing)
    if (c->scope != nullptr && c->scope->kind == sck_function)
      routine_scope = c->scope;
  if (routine_scope != nullptr) {
    exit->next = routine_scope->labels;
    routine_scope->labels = exit;
  }
  a_statement_ptr leave = statement_of_kind(stmk_goto, position);
  leave->variant.goto_stmt.label = exit;
  a_statement_ptr body = s->kind == stmk_while ? s->variant.loop.body : s->variant.for_loop.body;
  a_statement_ptr test_statement = statement_of_kind(stmk_if, position);
  test_statement->expr = test;
  test_statement->variant.if_stmt.then_statement = body;
  test_statement->variant.if_stmt.else_statement = leave;
  test_statement->flags |= SF_HAS_ELSE;
  init->next = test_statement;
  a_statement_ptr iteration = block_of(init, position);
  if (s->kind == stmk_while) {
    s->expr = make_integer_value_node(1, ik_int);
    s->variant.loop.body = iteration;
  } else {
    s->expr = nullptr;
    s->variant.for_loop.body = iteration;
  }
  a_statement_ptr loop = nullptr;
  wrap_statement_in_block(s, &loop);
  s->position = position;
  s->variant.block.extra_info->compiler_made = 1;
  a_statement_ptr landing = statement_of_kind(stmk_label, position);
  landing->variant.label_stmt.label = exit;
  exit->statement = landing;
  loop->next = landing;
  return true;
}

a_boolean lower_construction_expr(an_expr_node_ptr expr, a_boolean value_used) {
  switch (expr->kind) {
  case enk_new:
    lower_new(expr);
    return true;
  case enk_delete:
    lower_delete(expr);
    return true;
  case enk_dynamic_init:
    lower_temporary(expr);
    return true;
  case enk_object_lifetime:
    lower_full_expression_lifetime(expr, value_used);
    return true;
  case enk_condition:
    lower_condition_declaration(expr);
    return true;
  case enk_typeid:
    lower_typeid(expr);
    return true;
  case enk_operation:
    if (expr->variant.operation.kind == eok_throw)
      return lower_throw(expr);
    return false;
  default:
    return false;
  }
}

namespace {

// ---------------------------------------------------------------------------------------
// Initialization statements of automatic objects.

// The first element of a brace list computed at run time, as the link that holds it.
an_expr_node_ptr *first_element_expression(a_constant_ptr c) {
  if (c == nullptr)
    return nullptr;
  switch (c->kind) {
  case ck_aggregate:
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
      if (an_expr_node_ptr *found = first_element_expression(e))
        return found;
    return nullptr;
  case ck_init_repeat:
    return first_element_expression(c->variant.init_repeat.constant);
  case ck_dynamic_init:
    return c->variant.dynamic_init != nullptr && c->variant.dynamic_init->kind == dik_expression
               ? &c->variant.dynamic_init->variant.expr
               : nullptr;
  default:
    return nullptr;
  }
}
} // namespace

a_boolean lower_object_init_statement(a_statement_ptr statement) {
  a_dynamic_init_ptr init = statement->variant.init.dynamic_init;
  if (init == nullptr || init->variable == nullptr || init->variable->init_kind != initk_dynamic)
    return false;
  a_variable_ptr variable = init->variable;
  if (init->kind == dik_expression && init->variant.expr != nullptr && init->variant.expr->kind == enk_dynamic_init &&
      !(init->variant.expr->variant.dynamic_init.flags & 0x1)) {
    // "T v = T();": the value-initialized temporary is the object itself.
    a_dynamic_init_ptr held = init->variant.expr->variant.dynamic_init.dynamic_init;
    if (held != nullptr && held->kind == dik_zero && f_skip_typerefs(variable->type)->kind != tk_array &&
        f_skip_typerefs(init->variant.expr->type) == f_skip_typerefs(variable->type)) {
      a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
      *kept = *init;
      init->kind = dik_zero;
      if (kept->destructor == nullptr)
        kept->destructor = destructor_for_type(variable->type);
      a_statement_ptr block = alloc_statement(stmk_block);
      block->position = statement->position;
      an_insert_location location;
      set_block_start_insert_location(block, &location);
      an_expr_node_ptr address = make_variable_address_node(variable);
      insert_construction(init, copy_expr_tree(address, 0), nullptr, &location);
      init->kind = dik_none;
      if (an_expr_node_ptr region = note_constructed_object(kept, address, variable->type))
        insert_expression(region, &location);
      overwrite_statement(block, statement);
      return true;
    }
  }
  // A call returning the object through the hidden pointer builds it in place.
  a_boolean call_builds_it = (init->kind == dik_expression || init->kind == dik_nonconstant_aggregate) &&
                             f_skip_typerefs(variable->type)->kind != tk_array &&
                             class_value_built_in_place(init->variant.expr);
  if ((init->kind == dik_expression || init->kind == dik_nonconstant_aggregate) && !call_builds_it) {
    if (init->kind == dik_expression)
      elide_conditional_temporaries(init->variant.expr);
    // Temporaries of the initializer die right after it.
    temporaries_frames.push_back(a_temporaries_frame{init->temporaries_lifetime, {}, current_cleanup_region()});
    lower_cpp_expr(init->variant.expr, true);
    a_temporaries_frame frame = temporaries_frames.back();
    temporaries_frames.pop_back();
    an_expr_node_ptr flags_cleared = nullptr;
    an_insert_location after;
    set_insert_location(statement, &after);
    a_built_object built = built_object(make_variable_address_node(variable), variable->type);
    if (init->destructor != nullptr && built.destructor != nullptr)
      built.destructor = init->destructor;
    if (an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared, &built)) {
      if (flags_cleared != nullptr)
        init->variant.expr = make_comma_node(flags_cleared, init->variant.expr);
      insert_expression(destructions, &after);
    }
    a_routine_ptr destructor = init->destructor != nullptr ? init->destructor : destructor_for_type(variable->type);
    if (destructor != nullptr) {
      a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
      *kept = *init;
      kept->destructor = destructor;
      if (an_expr_node_ptr region = note_constructed_object(kept, make_variable_address_node(variable), variable->type))
        insert_expression(region, &after);
    }
    return true;
  }
  if (init->kind == dik_none) {
    // No constructor runs: the object may still need table pointers (a member has virtual
    // functions) and a destruction.
    a_statement_ptr block = alloc_statement(stmk_block);
    block->position = statement->position;
    an_insert_location location;
    set_block_start_insert_location(block, &location);
    if (!construction_is_implicit(variable->type)) {
      insert_parts_construction(variable->type, make_variable_address_node(variable), &location);
    } else if (type_holds_vptr(variable->type)) {
      insert_vptr_initializations(make_variable_address_node(variable), variable->type, &location);
    }
    a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
    *kept = *init;
    kept->destructor = init->destructor != nullptr ? init->destructor : destructor_for_type(variable->type);
    if (an_expr_node_ptr region = note_constructed_object(kept, make_variable_address_node(variable), variable->type))
      insert_expression(region, &location);
    overwrite_statement(block, statement);
    return true;
  }
  if (init->kind != dik_constructor && init->kind != dik_nonconstant_constant && !call_builds_it)
    return false;
  if (init->kind == dik_nonconstant_constant && [&] {
        a_targ_size_t count = 0;
        a_type_ptr element = element_type_of(variable->type, &count);
        return !needs_array_runtime(element);
      }()) {
    // Elements computed at run time ("int v[1] = { f(A(i)) };"): their temporaries die
    // right after the initializer.
    temporaries_frames.push_back(a_temporaries_frame{init->temporaries_lifetime, {}, current_cleanup_region()});
    lower_cpp_dynamic_init(init);
    a_temporaries_frame frame = temporaries_frames.back();
    temporaries_frames.pop_back();
    an_expr_node_ptr flags_cleared = nullptr;
    if (an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared)) {
      if (flags_cleared != nullptr) {
        an_expr_node_ptr *first = first_element_expression(init->variant.constant);
        if (first == nullptr)
          internal_error("lower_object_init_statement: conditional temporaries without an element");
        an_expr_node_ptr next = (*first)->next;
        *first = make_comma_node(flags_cleared, *first);
        (*first)->next = next;
      }
      an_insert_location after;
      set_insert_location(statement, &after);
      insert_expression(destructions, &after);
    }
    return true;
  }
  a_statement_ptr block = alloc_statement(stmk_block);
  block->position = statement->position;
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  an_expr_node_ptr address = make_variable_address_node(variable);
  insert_construction(init, copy_expr_tree(address, 0), nullptr, &location);
  a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
  *kept = *init;
  if (call_builds_it && kept->destructor == nullptr)
    kept->destructor = destructor_for_type(variable->type);
  init->kind = dik_none;
  if (an_expr_node_ptr region = note_constructed_object(kept, address, variable->type))
    insert_expression(region, &location);
  overwrite_statement(block, statement);
  return true;
}
