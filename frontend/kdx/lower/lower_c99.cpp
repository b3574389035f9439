// The C-mode lowering pass: walks a routine body or the file scope and rewrites what the
// converter does not read: conversions to _Bool become comparisons, controlling
// expressions become truth values, designated initializers become member-ordered lists,
// calls of prototyped routines get their arguments converted to the declared parameter
// types, and inline assembler bodies go to their side file.
#include <vector>

#include "constants.h"
#include "error.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "uuid_variable.h"
#include "lower_init.h"
#include "mem.h"
#include "types.h"

namespace {

a_boolean is_fp16(a_type_ptr t) {
  return t != nullptr && is_fp16_type(t);
}

a_boolean is_bool(a_type_ptr t) {
  return t != nullptr && is_bool_type(t);
}

void lower_c99_variable(a_variable_ptr v);

void lower_c99_initializer(an_init_kind kind, a_constant_ptr constant, a_variable_ptr variable) {
  switch (kind) {
  case initk_constant:
    lower_initializer_designators(constant, variable);
    lower_c99_constant(constant);
    break;
  case initk_none:
  case initk_dynamic:
  case initk_local_static:
    break;
  default:
    internal_error("lower_c99_initializer: bad init kind");
  }
}

void lower_c99_variable(a_variable_ptr v) {
  a_source_position saved = curr_lowering_position;
  curr_lowering_position = v->position;
  if (v->has_address_attribute) {
    a_boolean far = (get_type_qualifiers(v->type, false) & TQ_FAR) != 0;
    if (v->init_kind != initk_none || far) {
      v->pragma_kind = 45;
      v->init_kind = initk_none;
      v->initializer.ptr = nullptr;
    } else {
      error_at_pos(3075, &curr_lowering_position);
    }
  }
  lower_c99_initializer(v->init_kind, v->init_kind == initk_constant ? v->initializer.constant : nullptr, v);
  curr_lowering_position = saved;
}

void lower_operands(an_expr_node_ptr expr, a_boolean value_used) {
  unsigned controlling = controlling_operand_mask(expr);
  unsigned bit = 1;
  for (an_expr_node_ptr operand = expr->variant.operation.operands; operand != nullptr;
       operand = operand->next, bit <<= 1) {
    lower_c99_expr(operand, nullptr, true);
    if (controlling & bit)
      make_controlling_comparison(operand);
  }
}

// Calls of a prototyped routine seen through another, compatible prototyped type: the
// callee takes the routine's own type and each argument its parameter's type. A routine
// cast to an incompatible type is called as the cast says, with the arguments written for it.
void lower_prototyped_call_arguments(an_expr_node_ptr call) {
  an_expr_node_ptr callee = call->variant.operation.operands;
  if (callee == nullptr || callee->kind != enk_routine_address || callee->variant.routine == nullptr)
    return;
  a_type_ptr own = f_skip_typerefs(callee->variant.routine->type);
  a_type_ptr seen_pointer = f_skip_typerefs(callee->type);
  if (own == nullptr || own->kind != tk_routine || seen_pointer == nullptr || seen_pointer->kind != tk_pointer)
    return;
  a_type_ptr seen = f_skip_typerefs(seen_pointer->variant.pointer.type);
  if (seen == nullptr || seen->kind != tk_routine)
    return;
  a_routine_type_supplement_ptr own_extra = own->variant.routine.extra_info;
  a_routine_type_supplement_ptr seen_extra = seen->variant.routine.extra_info;
  if (own_extra == nullptr || seen_extra == nullptr || !own_extra->prototyped || !seen_extra->prototyped ||
      f_identical_types(own, seen, 0) || !f_types_are_compatible(own, seen, 0))
    return;
  callee->type = make_pointer_type(callee->variant.routine->type, 0);
  an_expr_node_ptr *slot = &callee->next;
  a_param_type_ptr param = own_extra->param_type_list;
  while (*slot != nullptr) {
    if (param == nullptr) {
      if (!own_extra->has_ellipsis)
        internal_error("lower_prototyped_call_arguments: argument without a parameter");
      break;
    }
    an_expr_node_ptr arg = *slot;
    an_expr_node_ptr rest = arg->next;
    arg->next = nullptr;
    an_expr_node_ptr converted = add_cast_if_needed(arg, param->type);
    converted->next = rest;
    *slot = converted;
    slot = &converted->next;
    param = param->next;
  }
  if (param != nullptr)
    internal_error("lower_prototyped_call_arguments: parameter without an argument");
}

// a op= b: a = a op b; the object must be reachable again without side effects.
void lower_complex_compound_assignment(an_expr_node_ptr expr) {
  an_expr_node_ptr object = expr->variant.operation.operands;
  an_expr_node_ptr value = object->next;
  if (!expr_is_side_effect_free(object, false))
    internal_error("lower_complex_compound_assignment: an operand with side effects is not lowered");
  an_expr_node_ptr read = copy_expr_tree(object, 0);
  read->type = expr->type;
  read->next = value;
  value->next = nullptr;
  an_expr_node_ptr operation = make_operation_node(
      an_expr_operator_kind(eok_cadd + (expr->variant.operation.kind - eok_cadd_assign)), expr->type, read);
  lower_complex_operation(operation);
  object->next = operation;
  operation->next = nullptr;
  expr->variant.operation.kind = eok_struct_assign;
}

void lower_c99_operation(an_expr_node_ptr expr, a_boolean value_used) {
  an_expr_operator_kind op = expr->variant.operation.kind;
  a_boolean bit_selection = (expr->variant.operation.flags & EOF_FLAG1) != 0;
  an_expr_node_ptr first = expr->variant.operation.operands;
  switch (op) {
  case eok_assume:
    // An assumption is never evaluated: one with side effects becomes a zero.
    if (expr_has_side_effects(first, nullptr)) {
      warning_at_pos(1671, &curr_lowering_position);
      overwrite_expr_node(expr, make_cast_node(make_integer_value_node(0, ik_int), expr->type));
    }
    break;
  case eok_cast:
  case eok_cast_to_bool:
    if (bit_selection) {
      lower_bit_selection(expr);
      break;
    }
    if (op == eok_cast_to_bool && first != nullptr && is_complex_type(first->type)) {
      // z != 0 through the complex comparison, then cast to _Bool.
      an_expr_node_ptr zero = make_cast_node(make_integer_value_node(0, ik_int), first->type);
      lower_complex_conversion(zero);
      first->next = zero;
      an_expr_node_ptr comparison = make_operation_node(eok_cne, integer_type(ik_int), first);
      lower_complex_operation(comparison);
      comparison->next = nullptr;
      expr->variant.operation.kind = eok_cast;
      expr->variant.operation.operands = comparison;
    } else if (op == eok_cast_to_bool) {
      lower_bool_conversion(expr);
    } else if (first != nullptr) {
      a_type_ptr to = expr->type, from = first->type;
      if (fp16 && (is_fp16(to) || is_fp16(from))) {
        lower_fp16_conversion(expr);
        break;
      }
      if (is_complex_or_imaginary_type(to) || is_complex_or_imaginary_type(from))
        lower_complex_conversion(expr);
      else if (target_family == tf_gkp && (is_vector_type(to) || is_vector_type(from)))
        cast_conversion_runtime_vector_call(expr);
    }
    break;
  case eok_lvalue_cast:
    if (bit_selection)
      lower_bit_selection(expr);
    break;
  case eok_indirect:
    // The object of a lowered bit selection: the one-bit field itself.
    if (first != nullptr && first->kind == enk_operation && first->variant.operation.kind == eok_bit_field)
      overwrite_expr_node(expr, dereference_address_expr(first));
    break;
  case eok_post_incr:
  case eok_post_decr:
  case eok_pre_incr:
  case eok_pre_decr:
    if (first != nullptr && is_bool(expr->type))
      lower_bool_increment(expr, value_used);
    break;
  case eok_fpost_incr:
  case eok_fpost_decr:
  case eok_fpre_incr:
  case eok_fpre_decr:
    if (is_fp16(expr->type))
      lower_fp16_increment(expr, value_used);
    break;
  case eok_fassign:
    if (is_fp16(expr->type))
      expr->variant.operation.kind = eok_iassign;
    break;
  case eok_cassign:
    expr->variant.operation.kind = eok_struct_assign;
    break;
  case eok_cnegate:
  case eok_cadd:
  case eok_csubtract:
  case eok_cmultiply:
  case eok_cdivide:
  case eok_ceq:
  case eok_cne:
    lower_complex_operation(expr);
    break;
  case eok_cadd_assign:
  case eok_csubtract_assign:
  case eok_cmultiply_assign:
  case eok_cdivide_assign:
    lower_complex_compound_assignment(expr);
    break;
  case eok_imag_multiply_imag:
  case eok_real_divide_imag:
    lower_imaginary_product(expr);
    break;
  case eok_real_add_imag:
  case eok_imag_add_real:
  case eok_real_subtract_imag:
  case eok_imag_subtract_real:
    lower_real_imag_add_subtract(expr);
    break;
  case eok_call:
    lower_prototyped_call_arguments(expr);
    break;
  default:
    if (op >= eok_fadd_assign && op <= eok_fdivide_assign && is_fp16(expr->type)) {
      lower_fp16_compound_assignment(expr);
      break;
    }
    if (((op >= eok_add_assign && op <= eok_remainder_assign) || (op >= eok_fadd_assign && op <= eok_fdivide_assign) ||
         (op >= eok_shiftl_assign && op <= eok_xor_assign)) &&
        is_bool(expr->type))
      lower_bool_compound_assignment(expr);
    break;
  }
}

void lower_c99_constant_node(an_expr_node_ptr expr) {
  a_type_ptr t = expr->type;
  if (t != nullptr && is_complex_type(t) && expr->variant.constant != nullptr) {
    // A complex constant in an expression is read from a static variable of its own.
    a_constant_ptr c = expr->variant.constant;
    if (c->static_variable == nullptr) {
      a_region_number saved = 0;
      switch_to_file_scope_region(&saved);
      a_variable_ptr v = alloc_variable(sc_static);
      v->type = t;
      v->is_temporary = 1;
      v->compiler_generated = 1;
      v->definition_flags = 3;
      a_constant_ptr value = il_entry_in_file_scope(c) ? c : copy_constant_full(c);
      value->next = nullptr;
      lower_c99_constant(value);
      v->init_kind = initk_constant;
      v->initializer.constant = value;
      add_to_variables_list_of_scope(v, il_header.file_scope);
      restore_region(saved);
      c->static_variable = v;
    }
    overwrite_expr_node(expr, make_variable_node(c->static_variable));
    return;
  }
  a_constant_ptr c = expr->variant.constant;
  if (c != nullptr && ((t != nullptr && (is_imaginary_type(t) || is_fp16(t))) || c->kind == ck_address))
    lower_c99_constant(c);
}

void lower_c99_stmk_init(a_statement_ptr s) {
  a_dynamic_init_ptr init = s->variant.init.dynamic_init;
  if (init == nullptr)
    return;
  switch (init->kind) {
  case dik_constant:
    lower_initializer_designators(init->variant.constant, init->variable);
    lower_c99_constant(init->variant.constant);
    break;
  case dik_expression:
    lower_c99_expr(init->variant.expr, nullptr, true);
    release_temporaries();
    break;
  case dik_nonconstant_constant:
    // The constant part stays the initialization; each computed element becomes an
    // assignment after it.
    lower_initializer_designators(init->variant.constant, init->variable);
    lower_nonconstant_init_statement(s);
    release_temporaries();
    break;
  default:
    internal_error("lower_c99_stmk_init: bad kind");
  }
}

void lower_condition(an_expr_node_ptr condition) {
  if (condition == nullptr)
    return;
  lower_c99_expr(condition, nullptr, true);
  release_temporaries();
  make_controlling_comparison(condition);
}

void lower_c99_statement_list(a_statement_ptr first) {
  for (a_statement_ptr s = first; s != nullptr; s = s->next)
    lower_c99_statement(s);
}

void lower_c99_for_statement(a_statement_ptr s) {
  a_for_loop_supplement_ptr extra = s->variant.for_loop.extra_info;
  if (extra != nullptr && extra->init_statement != nullptr) {
    a_statement_ptr init = extra->init_statement;
    if (init->next != nullptr)
      internal_error("lower_c99_for_statement: more than one init statement");
    lower_c99_statement(init);
    if (init->kind != stmk_expr || init->next != nullptr) {
      // The initialization runs in front of the loop.
      extra->init_statement = nullptr;
      an_insert_location location;
      insert_statement_before(s, &location);
      a_statement_ptr loop = s->variant.block.statements;
      insert_statement_list(init, &location);
      s = loop;
    }
  }
  lower_condition(s->expr);
  if (extra != nullptr && extra->increment != nullptr) {
    lower_c99_expr(extra->increment, nullptr, false);
    release_temporaries();
  }
  lower_c99_statement(s->variant.for_loop.body);
}

} // namespace

void lower_c99_constant(a_constant_ptr c) {
  if (c == nullptr)
    return;
  switch (c->kind) {
  case ck_error:
  case ck_integer:
  case ck_fixed_point:
  case ck_string:
  case ck_designator:
    break;
  case ck_float:
    if (c->type != nullptr && is_fp16(c->type))
      fp16_constant_to_bits(c);
    break;
  case ck_complex:
    lower_complex_constant(c);
    break;
  case ck_imaginary:
    lower_imaginary_constant(c);
    break;
  case ck_address:
    switch (c->variant.address.kind) {
    case abk_variable:
      if (c->variant.address.entity.variable != nullptr && c->variant.address.entity.variable->compound_literal)
        place_compound_literal(c->variant.address.entity.variable);
      break;
    case abk_routine:
    case abk_label:
      break;
    case abk_constant:
      if (c->variant.address.section_operator != 0 && cif)
        lower_section_address_constant(c);
      break;
    case abk_uuidof:
      lower_uuidof_address_constant(c);
      break;
    default:
      internal_error("Bad c99 address const kind");
    }
    break;
  case ck_aggregate:
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
      lower_c99_constant(e);
    break;
  case ck_init_repeat:
    lower_c99_constant(c->variant.init_repeat.constant);
    break;
  case ck_dynamic_init:
    if (c->variant.dynamic_init != nullptr && c->variant.dynamic_init->kind == dik_expression)
      lower_c99_expr(c->variant.dynamic_init->variant.expr, nullptr, true);
    break;
  default:
    internal_error("Invalid C99 constant");
  }
}

void lower_c99_expr(an_expr_node_ptr expr, a_statement_ptr statement, a_boolean value_used) {
  if (expr == nullptr)
    return;
  switch (expr->kind) {
  case enk_operation:
    lower_operands(expr, value_used);
    lower_c99_operation(expr, value_used);
    if (inlining && expr->kind == enk_operation && expr->variant.operation.kind == eok_call)
      do_inlining_of_call(expr, statement);
    break;
  case enk_constant:
    lower_c99_constant_node(expr);
    break;
  case enk_variable:
  case enk_variable_address:
    if (expr->variant.variable != nullptr && expr->variant.variable->compound_literal)
      lower_compound_literal(expr, expr->variant.variable);
    break;
  case enk_field:
  case enk_address_of_ellipsis:
  case enk_routine_address:
    break;
  case enk_sizeof:
    if (!expr->variant.sizeof_info.is_type)
      lower_c99_expr(expr->variant.sizeof_info.operand.expr, nullptr, false);
    break;
  default:
    // C compound literals arrive as their temporaries (enk_variable above); the dynamic
    // initialization and wrapped-variable nodes are C++ forms that the C parser never builds.
    internal_error("Invalid C99 IL expression kind");
  }
}

void lower_c99_statement(a_statement_ptr s) {
  if (s == nullptr)
    return;
  a_source_position saved_position = curr_lowering_position;
  std::vector<a_statement_ptr> saved_pending;
  saved_pending.swap(pending_statement_actions);
  curr_lowering_position = s->position;
  curr_lowering_position.column = 0;
  if (s->kind > stmk_last || s->kind == stmk_try_block)
    internal_error("lower_c99_statement: bad statement kind");
  if ((s->kind >= stmk_goto && s->kind <= stmk_block) || s->kind >= stmk_switch) {
    if (s->expr != nullptr && s->kind != stmk_switch) {
      lower_c99_expr(s->expr, nullptr, false);
      release_temporaries();
    }
  }
  switch (s->kind) {
  case stmk_expr:
    lower_c99_expr(s->expr, s, false);
    release_temporaries();
    break;
  case stmk_if:
    lower_condition(s->expr);
    lower_c99_statement(s->variant.if_stmt.then_statement);
    lower_c99_statement(s->variant.if_stmt.else_statement);
    break;
  case stmk_while:
    lower_condition(s->expr);
    lower_c99_statement(s->variant.loop.body);
    break;
  case stmk_do:
    lower_condition(s->expr);
    lower_c99_statement(s->variant.loop.body);
    break;
  case stmk_block: {
    a_lowering_context context;
    a_block_supplement_ptr extra = s->variant.block.extra_info;
    push_lowering_context(&context, extra != nullptr ? extra->scope : nullptr);
    lower_c99_statement_list(s->variant.block.statements);
    pop_lowering_context();
    break;
  }
  case stmk_for:
    lower_c99_for_statement(s);
    break;
  case stmk_switch:
    lower_c99_expr(s->expr, nullptr, true);
    release_temporaries();
    for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next) {
      for (a_case_entry_ptr e = c->cases; e != nullptr; e = e->next)
        lower_c99_constant(e->value);
      lower_c99_statement_list(c->statements);
    }
    lower_c99_statement(s->variant.switch_stmt.body);
    break;
  case stmk_init:
    lower_c99_stmk_init(s);
    break;
  case stmk_asm_text:
    if (cif)
      lower_inline_asm_statement(s);
    break;
  case stmk_asm:
    if (an_asm_entry_ptr entry = s->variant.asm_stmt.asm_entry) {
      for (an_expr_node_ptr operand : entry->operands) {
        lower_c99_expr(operand, nullptr, true);
        release_temporaries();
      }
    }
    break;
  case stmk_ms_try: {
    a_try_except_supplement_ptr extra = s->variant.ms_try.extra_info;
    if (extra != nullptr) {
      lower_c99_statement(extra->try_block);
      if (extra->filter != nullptr) {
        lower_c99_expr(extra->filter, nullptr, true);
        release_temporaries();
      }
      lower_c99_statement(extra->handler);
    }
    break;
  }
  default:
    break;
  }
  if (!pending_statement_actions.empty()) {
    an_insert_location location;
    insert_statement_before(s, &location);
    for (a_statement_ptr queued : pending_statement_actions) {
      queued->next = nullptr;
      insert_statement(queued, &location);
    }
    pending_statement_actions.clear();
  }
  pending_statement_actions.swap(saved_pending);
  curr_lowering_position = saved_position;
}

void lower_c99_scope(an_il_scope_ptr scope) {
  a_lowering_context context;
  push_lowering_context(&context, scope);
  il_entry_prefix_flags(scope) |= IEP_LOWERED;
  if (scope->kind != sck_file && scope->kind != sck_block && scope->kind != sck_function)
    internal_error("lower_c99_scope: bad scope kind");
  if (scope->kind == sck_function)
    for (a_variable_ptr p = scope->parameters; p != nullptr; p = p->next)
      lower_c99_variable(p);
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    lower_c99_variable(v);
  for (a_variable_ptr v = scope->local_variables; v != nullptr; v = v->next)
    lower_c99_variable(v);
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    if (nested->kind == sck_block)
      lower_c99_scope(nested);
  for (a_local_static_init_ptr l = scope->local_static_inits; l != nullptr; l = l->next) {
    if (l->kind == initk_constant) {
      lower_initializer_designators(l->initializer.constant, l->variable);
      lower_c99_constant(l->initializer.constant);
    } else if (l->kind == initk_zero || l->kind > initk_local_static) {
      internal_error("lower_c99_initializer: bad init kind");
    }
  }
  if (scope->kind == sck_function) {
    std::vector<a_statement_ptr> saved;
    saved.swap(pending_statement_actions);
    lower_c99_statement(scope->block_statement);
    pending_statement_actions.swap(saved);
  }
  if (inlining && scope->kind == sck_function)
    decide_inline_candidate(scope);
  if (inlining && scope->kind == sck_file)
    finish_inline_routines();
  pop_lowering_context();
}

// The unit's types once no body is left to lower: the types the lowering made get their
// names, bool becomes a plain integer type of its kind for the converter, and so does the
// half-precision type.
void finish_c99_lowering_of_unit() {
  name_lowered_c99_types();
  if (a_type_ptr b = existing_bool_type())
    b->variant.integer.bool_kind = 0;
  lower_fp16_type();
}

void lower_c99_il_of_unit(long region) {
  if (region <= 0 || region >= memory_region_table_size)
    internal_error("lower_c99_il_of_unit: bad region");
  an_il_scope_ptr scope = region_il_scope_table[region];
  if (scope == nullptr)
    return;
  a_region_number saved_region = curr_il_region_number;
  lowering_in_progress = 1;
  il_lowering_active = true;
  curr_lowering_context = nullptr;
  set_current_region(region);
  a_lowering_context file_context;
  a_boolean pushed = scope->kind == sck_function;
  if (pushed)
    push_lowering_context(&file_context, il_header.file_scope);
  lower_c99_scope(scope);
  // C lowers the file scope after every body; C++ lowers the bodies after it and finishes
  // the unit itself once they are done.
  if (scope->kind == sck_file && language_mode != lm_cplusplus)
    finish_c99_lowering_of_unit();
  if (pushed)
    pop_lowering_context();
  set_current_region(saved_region);
  il_lowering_active = false;
  lowering_in_progress = 0;
}

void lower_c99_one_time_init() {}
void lower_c99_init() {}
void lower_c99_unit_init() {
  pending_statement_actions.clear();
  lowering_in_progress = 0;
}
