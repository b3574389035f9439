// Named return values (a returned local built in the result), temporaries and their
// destruction at the end of their full expressions, and returns of class results built
// through the hidden pointer.
#include "ctor_dtor_internal.h"

// ---------------------------------------------------------------------------------------
// Named return values.

// Whether the routine is a copy constructor of the class, the user's or the compiler's.
a_boolean is_copy_constructor_of(a_routine_ptr r, a_type_ptr class_type) {
  if (r->special_kind != 1 || f_skip_typerefs(static_cast<a_type_ptr>(r->source_corresp.parent)) != class_type)
    return false;
  a_param_type_ptr source = declared_parameters(r);
  if (source == nullptr || (!is_pointer_type(source->type) && !is_reference_type(source->type)) ||
      f_skip_typerefs(type_pointed_to(source->type)) != class_type)
    return false;
  for (a_param_type_ptr rest = source->next; rest != nullptr; rest = rest->next)
    if (!rest->has_default_arg)
      return false;
  return true;
}

namespace {

// The local object of the class that a returned expression copies, or null.
a_variable_ptr returned_local_object(an_expr_node_ptr expr, a_type_ptr class_type) {
  while (expr != nullptr && expr->kind == enk_object_lifetime)
    expr = expr->variant.object_lifetime.expr;
  if (expr != nullptr && expr->kind == enk_dynamic_init) {
    a_dynamic_init_ptr init = expr->variant.dynamic_init.dynamic_init;
    if (init == nullptr || init->kind != dik_constructor || init->variant.constructor.args == nullptr ||
        init->variant.constructor.args->next != nullptr)
      return nullptr;
    a_routine_ptr constructor = init->variant.constructor.constructor;
    if (constructor == nullptr || !is_copy_constructor_of(constructor, class_type))
      return nullptr;
    expr = init->variant.constructor.args;
    while (expr->kind == enk_operation && expr->variant.operation.operands != nullptr &&
           expr->variant.operation.operands->next == nullptr &&
           (expr->variant.operation.kind == eok_cast || expr->variant.operation.kind == eok_address_of_temp))
      expr = expr->variant.operation.operands;
    if (expr->kind != enk_variable_address)
      return nullptr;
  } else if (expr == nullptr || expr->kind != enk_variable) {
    return nullptr;
  }
  a_variable_ptr v = expr->variant.variable;
  if (v == nullptr || v->storage_class != sc_auto || v->is_parameter || v->is_temporary ||
      !v->source_corresp.is_local || f_skip_typerefs(v->type) != class_type ||
      (get_type_qualifiers(v->type, true) & TQ_VOLATILE) != 0)
    return nullptr;
  return v;
}

// Gathers the returns of a body; false when a try block makes the walk give up.
a_boolean collect_returns(a_statement_ptr s, std::vector<a_statement_ptr> &returns) {
  for (; s != nullptr; s = s->next) {
    switch (s->kind) {
    case stmk_return:
      returns.push_back(s);
      break;
    case stmk_if:
      if (!collect_returns(s->variant.if_stmt.then_statement, returns) ||
          !collect_returns(s->variant.if_stmt.else_statement, returns))
        return false;
      break;
    case stmk_while:
    case stmk_do:
      if (!collect_returns(s->variant.loop.body, returns))
        return false;
      break;
    case stmk_for:
      if (!collect_returns(s->variant.for_loop.body, returns))
        return false;
      break;
    case stmk_block:
      if (!collect_returns(s->variant.block.statements, returns))
        return false;
      break;
    case stmk_switch:
      for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
        if (!collect_returns(c->statements, returns))
          return false;
      if (!collect_returns(s->variant.switch_stmt.body, returns))
        return false;
      break;
    case stmk_try_block:
      return false;
    default:
      break;
    }
  }
  return true;
}
} // namespace

// A routine returning a class object whose returns all return one local object of that class
// returns that object itself: the copy into the result is elided.
void begin_named_return_value(a_routine_ptr routine, an_il_scope_ptr scope) {
  named_return_object = nullptr;
  a_type_ptr result = routine != nullptr ? routine_return_value_type(routine->type) : nullptr;
  // A result returned through the hidden pointer: the type of the object it designates.
  if (result_pointer_variable != nullptr)
    result = type_pointed_to(result_pointer_variable->type);
  result = result != nullptr ? f_skip_typerefs(result) : nullptr;
  if (result == nullptr || !is_class_struct_union_type(result) || routine->special_kind == 1 ||
      routine->special_kind == 2 ||
      scope->block_statement == nullptr)
    return;
  std::vector<a_statement_ptr> returns;
  if (!collect_returns(scope->block_statement, returns) || returns.empty())
    return;
  a_variable_ptr chosen = nullptr;
  for (a_statement_ptr r : returns) {
    a_variable_ptr v = returned_local_object(r->expr, result);
    if (v == nullptr || (chosen != nullptr && v != chosen))
      return;
    chosen = v;
  }
  // Returned through the hidden pointer, the object is built where the result is.
  if (result_pointer_variable != nullptr && !named_result_can_be_redirected(chosen))
    return;
  named_return_object = chosen;
  for (a_statement_ptr r : returns)
    r->expr = make_variable_node(chosen);
}

void end_named_return_value() { named_return_object = nullptr; }

a_variable_ptr current_named_return_object() { return named_return_object; }

// ---------------------------------------------------------------------------------------
// Temporaries and full expressions.

// Where an expression is collected: the first insertion becomes the expression, the others
// follow it in a comma chain.
an_expr_node_ptr collected_expression(const an_insert_location &location) {
  if (location.kind == ilk_collect_expression)
    return nullptr;
  return static_cast<an_expr_node_ptr>(location.target);
}

an_expr_node_ptr void_of(an_expr_node_ptr expr) {
  if (expr->type != nullptr && is_void_type(expr->type))
    return expr;
  return make_cast_node(expr, void_type());
}

// cond ? (void)then : (void)0
an_expr_node_ptr conditional_void(an_expr_node_ptr condition, an_expr_node_ptr then) {
  condition = make_controlling_comparison(condition);
  an_expr_node_ptr yes = void_of(then);
  condition->next = yes;
  yes->next = void_of(make_integer_value_node(0, ik_int));
  return make_operation_node(eok_question, void_type(), condition);
}

an_expr_node_ptr assign_variable(a_variable_ptr variable, an_expr_node_ptr value) {
  a_type_ptr type = rvalue_type(variable->type);
  an_expr_node_ptr target = make_variable_node(variable);
  target->next = add_cast_if_needed(value, type);
  target->next->next = nullptr;
  return make_operation_node(which_binary_operator(tok_assign, type), type, target);
}

// An array's elements are destroyed by their class's destructor.
a_built_object built_object(an_expr_node_ptr address, a_type_ptr type) {
  a_targ_size_t count = 0;
  a_type_ptr plain = element_type_of(type, &count);
  a_routine_ptr destructor = is_class_struct_union_type(plain) ? destructor_for_type(plain) : nullptr;
  if (destructor != nullptr)
    add_destructor_flag(destructor);
  return a_built_object{destructor, address, type};
}

// The destructions of a full expression's temporaries, newest first; those built on one
// branch only test their flag, which *flags_cleared sets to 0 before the expression. With
// the object the expression built (`built`), a temporary whose destructor throws has that
// object destroyed before the temporaries left: a region of it, opened anew outside each
// temporary's own before that one is destroyed, and closed after the last.
an_expr_node_ptr temporaries_destructions(const a_temporaries_frame &frame, an_expr_node_ptr *flags_cleared,
                                          const a_built_object *built) {
  an_expr_node_ptr destructions = nullptr;
  a_boolean guarded = false;
  if (built != nullptr && (built->destructor == nullptr || built->address == nullptr))
    built = nullptr;
  for (size_t j = frame.objects.size(); j > 0; --j) {
    const a_constructed_object &object = frame.objects[j - 1];
    an_expr_node_ptr call = destruction_call(object.init->destructor, copy_expr_tree(object.address, 0), object.type, 2);
    if (object.flag != nullptr) {
      call = conditional_void(make_variable_node(object.flag), call);
      an_expr_node_ptr clear = assign_variable(object.flag, make_integer_value_node(0, ik_int));
      if (object.flag_record != nullptr)
        clear = make_comma_node(clear, object.flag_record);
      *flags_cleared = *flags_cleared != nullptr ? make_comma_node(*flags_cleared, clear) : clear;
    }
    if (built != nullptr) {
      int region = -1;
      set_current_cleanup_region(object.region >= 0 ? enclosing_cleanup_region(object.region)
                                                    : current_cleanup_region());
      if (an_expr_node_ptr start = start_cleanup_region(built->destructor, false, copy_expr_tree(built->address, 0),
                                                        built->type, nullptr, &region, nullptr)) {
        call = make_comma_node(start, call);
        guarded = true;
      }
    } else if (an_expr_node_ptr state = end_cleanup_region(object.region)) {
      call = make_comma_node(state, call);
    }
    destructions = destructions != nullptr ? make_comma_node(destructions, call) : call;
  }
  if (guarded)
    if (an_expr_node_ptr state = cleanup_state_expr(frame.region_at_open))
      destructions = make_comma_node(destructions, state);
  // The temporaries a reference keeps stay cleanup regions after the expression: alone, their
  // regions stay live; after the expression's own temporaries, whose regions theirs were
  // opened inside, each opens anew on the region live before the expression.
  if (!frame.kept_by_reference.empty() && frame.objects.empty())
    return destructions;
  set_current_cleanup_region(frame.region_at_open);
  for (size_t at : frame.kept_by_reference) {
    if (cleanup_frames.empty() || at >= cleanup_frames.back().objects.size())
      internal_error("temporaries_destructions: kept temporary without its block");
    a_constructed_object &kept = cleanup_frames.back().objects[at];
    if (an_expr_node_ptr region = start_cleanup_region(kept.init->destructor, false, copy_expr_tree(kept.address, 0),
                                                       kept.type, nullptr, &kept.region, nullptr))
      destructions = destructions != nullptr ? make_comma_node(destructions, region) : region;
  }
  return destructions;
}

// The construction of one temporary as an expression: (construction, the temporary).
void lower_temporary(an_expr_node_ptr node) {
  a_dynamic_init_ptr init = node->variant.dynamic_init.dynamic_init;
  a_boolean address_wanted = (node->variant.dynamic_init.flags & 0x1) != 0;
  a_type_ptr type = node->type;
  if (address_wanted)
    type = type_pointed_to(type);
  if (init == nullptr)
    internal_error("lower_expr: temporary without an initialization");
  if (init->destructor == nullptr && init->variable == nullptr &&
      (init->kind == dik_expression || init->kind == dik_nonconstant_aggregate) &&
      init->variant.expr != nullptr && init->variant.expr->kind == enk_operation &&
      init->variant.expr->variant.operation.kind == eok_question && class_value_built_in_place(init->variant.expr)) {
    // A conditional's class value held for its address ("(c ? T(1) : T(2)).f()"): the branch
    // chosen builds its object here, so this temporary is the one destroyed, once built.
    if (a_routine_ptr destructor = destructor_for_type(type)) {
      init->destructor = destructor;
      init->is_conditional = 1;
    }
  }
  if (init->kind == dik_expression && init->destructor == nullptr) {
    lower_cpp_expr(init->variant.expr, true);
    if (!address_wanted) {
      overwrite_expr_node(node, init->variant.expr);
      return;
    }
  }
  // A temporary bound to a static reference is itself static, destroyed at the program's end.
  a_boolean static_lifetime = init->destructor != nullptr && init->lifetime != nullptr &&
                              (init->lifetime->kind == olk_global_static ||
                               init->lifetime->kind == olk_function_static);
  a_variable_ptr temporary = init->variable != nullptr ? init->variable
                             : static_lifetime           ? make_static_temporary(type)
                                                         : make_temporary(type);
  an_expr_node_ptr address = make_variable_address_node(temporary);
  an_insert_location location{ilk_collect_expression, nullptr};
  a_variable_ptr flag = nullptr;
  insert_construction(init, address, nullptr, &location);
  if (static_lifetime)
    register_needed_destruction(temporary, init->destructor, &location);
  an_expr_node_ptr construction = collected_expression(location);
  if (init->destructor != nullptr && !static_lifetime) {
    a_temporaries_frame *frame = temporaries_frames.empty() ? nullptr : &temporaries_frames.back();
    a_boolean extended = init->lifetime != nullptr && init->lifetime->kind != olk_expr_temporary;
    if (extended) {
      if (init->lifetime->kind != olk_block && init->lifetime->kind != olk_block_after_label)
        internal_error("lower_expr: temporary with a lifetime of another kind");
      if (an_expr_node_ptr region = note_constructed_object(init, address, type)) {
        construction = construction != nullptr ? make_comma_node(construction, region) : region;
        if (frame != nullptr)
          frame->kept_by_reference.push_back(cleanup_frames.back().objects.size() - 1);
      }
    } else if (frame == nullptr) {
      internal_error("lower_expr: temporary with a destructor outside a full expression");
    } else {
      a_boolean in_new_initializer =
          new_initializer_frames != 0 && new_initializer_frames == temporaries_frames.size();
      if (init->is_conditional || in_new_initializer) {
        flag = make_temporary(integer_type(ik_int));
        an_expr_node_ptr set = assign_variable(flag, make_integer_value_node(1, ik_int));
        construction = construction != nullptr ? make_comma_node(construction, set) : set;
      }
      a_constructed_object object{init, copy_expr_tree(address, 0), type, flag};
      if (an_expr_node_ptr region = start_cleanup_region(init->destructor, false, copy_expr_tree(address, 0), type,
                                                         flag, &object.region, &object.flag_record))
        construction = construction != nullptr ? make_comma_node(construction, region) : region;
      frame->objects.push_back(object);
    }
  }
  an_expr_node_ptr value = address_wanted ? make_variable_address_node(temporary) : make_variable_node(temporary);
  if (construction != nullptr)
    value = make_comma_node(void_of(construction), value);
  overwrite_expr_node(node, value);
}

// A full expression whose temporaries are destroyed at its end.
void lower_full_expression_lifetime(an_expr_node_ptr node, a_boolean value_used) {
  an_expr_node_ptr inner = node->variant.object_lifetime.expr;
  temporaries_frames.push_back(a_temporaries_frame{node->variant.object_lifetime.lifetime, {}, current_cleanup_region()});
  lower_cpp_expr(inner, value_used);
  a_temporaries_frame frame = temporaries_frames.back();
  temporaries_frames.pop_back();
  if (frame.objects.empty()) {
    overwrite_expr_node(node, inner);
    return;
  }
  an_expr_node_ptr flags_cleared = nullptr;
  an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared);
  a_type_ptr type = inner->type;
  an_expr_node_ptr result;
  if (!value_used || type == nullptr || is_void_type(type)) {
    result = make_comma_node(void_of(inner), destructions);
  } else {
    a_variable_ptr value = make_temporary(rvalue_type(type));
    result = make_comma_node(make_comma_node(assign_variable(value, inner), destructions), make_variable_node(value));
  }
  if (flags_cleared != nullptr)
    result = make_comma_node(flags_cleared, result);
  overwrite_expr_node(node, result);
}

// The expression of an initializer, lowered as a full expression of its own: answers the
// destructions of its temporaries, due right after the initialization (or null).
an_expr_node_ptr lower_initializer_expression(a_dynamic_init_ptr init) {
  temporaries_frames.push_back(a_temporaries_frame{init->temporaries_lifetime, {}, current_cleanup_region()});
  lower_cpp_expr(init->variant.expr, true);
  a_temporaries_frame frame = temporaries_frames.back();
  temporaries_frames.pop_back();
  an_expr_node_ptr flags_cleared = nullptr;
  an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared);
  if (flags_cleared != nullptr)
    init->variant.expr = make_comma_node(flags_cleared, init->variant.expr);
  return destructions;
}

// A return in a routine that returns its class result through the hidden pointer: the value
// is built in the object the pointer designates (a temporary returned is built there
// itself, the temporaries of the expression die after it), then the locals are destroyed
// and the return takes no value.
a_boolean lower_class_result_return(a_statement_ptr statement) {
  an_expr_node_ptr value = statement->expr;
  if (result_pointer_variable == nullptr || value == nullptr)
    return false;
  if (value->kind == enk_object_lifetime)
    value = value->variant.object_lifetime.expr;
  a_dynamic_init_ptr init = nullptr;
  if (value->kind == enk_variable && value->variant.variable == named_return_object && named_return_object != nullptr) {
    // The named return object is the result already.
    statement->expr = nullptr;
    lower_jump_destructions(statement);
    return true;
  }
  if (value->kind == enk_dynamic_init && !(value->variant.dynamic_init.flags & 0x1) &&
      value->variant.dynamic_init.dynamic_init != nullptr &&
      value->variant.dynamic_init.dynamic_init->variable == nullptr) {
    init = value->variant.dynamic_init.dynamic_init;
    // A value-initialized temporary ("return A();" of a class without constructors) is the
    // result itself: the caller destroys it.
    if (init->kind == dik_zero && init->destructor != nullptr) {
      remove_from_destruction_list(init);
      init->destructor = nullptr;
      init->is_conditional = 0;
    }
    if (init->destructor != nullptr)
      internal_error("lower_return_statement: returned temporary still to be destroyed");
  } else {
    init = alloc_dynamic_init(dik_expression);
    init->variant.expr = value;
  }
  an_insert_location location{ilk_collect_expression, nullptr};
  insert_construction(init, make_variable_node(result_pointer_variable), nullptr, &location);
  an_expr_node_ptr construction = collected_expression(location);
  statement->expr = nullptr;
  a_statement_ptr jump = statement;
  if (construction != nullptr) {
    a_source_position position = statement->position;
    wrap_statement_in_block(statement, &jump);
    statement->position = position;
    statement->variant.block.extra_info->compiler_made = 1;
    construction->flags2 |= ENF2_RESULT_NOT_USED;
    a_statement_ptr build = make_expr_statement(void_of(construction));
    build->position = position;
    build->next = jump;
    statement->variant.block.statements = build;
    a_built_object result = built_object(make_variable_node(result_pointer_variable),
                                         type_pointed_to(result_pointer_variable->type));
    jump_destructions(jump, &result);
    return true;
  }
  lower_jump_destructions(jump);
  return true;
}
