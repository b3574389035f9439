// C++ declarations that live in statements: the exception declaration of a handler and
// the declaration in the condition of if, while, for and switch.
#include "cpp_statement_decls.h"

#include <new>

#include "class_decl.h"
#include "decl_entities.h"
#include "decl_parse.h"
#include "decl_spec.h"
#include "decls.h"
#include "error.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "misra.h"
#include "overload.h"
#include "access_check.h"
#include "scope_stk.h"
#include "statements.h"
#include "stubs.h"
#include "token_cache.h"
#include "types.h"

namespace {

// A type written without its type specifier in a handler or a condition.
void report_statement_implicit_int(const a_source_position *position, a_boolean handler) {
  // Either cfront mode, or a Microsoft version below 1400, gets only warning 837; version 1399
  // warns, while 1400 falls through to 260 at discretionary severity.
  if (cfront_2_1 || cfront_3_0 || (microsoft && microsoft_version < 1400))
    warning_at_pos(837, position);
  else
    diag_at_pos(es_discretionary_error, 260, position);
  // The MISRA rules are reported in addition to the message above, and for handlers only; a
  // condition gets just that message.
  if (handler) {
    report_misra2004_rule_at_pos(8, 2, position);
    report_misra2012_rule_at_pos(8, 1, position);
  }
}

// Includes the starts of abstract declarators, such as "[" in "catch (int [3])". For scan_handler
// a false answer means that no declarator follows; for scan_condition_declaration it is error 703.
a_boolean statement_declarator_can_start() {
  switch (curr_token) {
  case tok_identifier:
  case tok_lparen:
  case tok_star:
  case tok_and:
  case tok_lbracket:
  case tok_colon_colon:
    return true;
  default:
    return false;
  }
}

// The specifiers of a handler or condition declaration: error 255 for a type defined
// there, the implicit-int message for a missing type. The declaration is started in state.
void scan_statement_decl_specifiers(a_decl_parse_state *state, a_source_position_block *block,
                                    a_boolean handler) {
  *state = decl_parse_state_template;
  // Taken before decl_specifiers consumes anything, since both messages below point at the first
  // token of the declaration.
  state->start_position = curr_token_pos;
  init_null_source_positions(block);
  // The state keeps a pointer to the block, so the caller's block must live as long as its state.
  state->position_block = block;
  decl_specifiers(dso_type_allowed | dso_tag_may_be_declared, state, block);
  if (state->specifier_flags & dsf_definition)
    error_at_pos(255, &state->start_position);
  // Reached when a type was supplied although none was written. A null, error or unknown type gets
  // no implicit-int message.
  if (!(state->specifier_flags & dsf_type_written) && state->specifier_type != nullptr &&
      !is_error_type(state->specifier_type) && state->specifier_type->kind != tk_unknown)
    report_statement_implicit_int(&state->start_position, handler);
}

// The exception type of a handler, or the error type with the message that refuses it.
a_type_ptr checked_exception_type(a_type_ptr type, const a_source_position *position) {
  if (is_error_type(type))
    return type;
  if (is_variable_length_array_type(type)) {
    error_at_pos(975, position);
    return error_type();
  }
  if (is_incomplete_type(type)) {
    error_at_pos(70, position);
    return error_type();
  }
  // The target is the type itself, or what one pointer or reference level leads to. For a local
  // class L the test for 534 thus covers L, L* and L&, but not L**, whose target is still a
  // pointer.
  a_type_ptr target = type;
  if (is_pointer_type(type) || is_reference_type(type)) {
    target = type_pointed_to(type);
    // "void *" is exempt although void has no complete form. In Microsoft mode 833 is a warning
    // and the type is kept.
    if (!is_void_type(target) && is_incomplete_type(target)) {
      diag_at_pos(microsoft ? es_warning : es_error, 833, position);
      if (!microsoft)
        return error_type();
    }
  }
  // Tests the handler's own type, not the target: a pointer to an abstract class creates no object
  // of that class.
  if (class_is_abstract(type)) {
    diagnose_abstract_class_use(987, type, position);
    return error_type();
  }
  a_type_ptr plain = skip_typedefs(target);
  // Unlike the refusals above, 534 leaves the type in place, so the later checks still see the
  // real class.
  if (is_class_struct_union_type(plain) && plain->variant.class_struct_union.extra_info != nullptr &&
      plain->variant.class_struct_union.extra_info->is_local)
    error_at_pos(534, position);
  return type;
}

// A handler of class type is copy-initialized from the thrown object: its copy constructor
// must be accessible there.
void check_handler_copy_constructor(a_type_ptr type, const a_source_position *position) {
  a_type_ptr plain = f_skip_typerefs(type);
  // References and pointers leave here, as they copy no class object: "catch (S &)" needs no
  // accessible copy constructor.
  if (is_error_type(plain) || !is_class_struct_union_type(plain))
    return;
  // No thrown expression exists at this point, so an operand is made up to stand for it: an lvalue
  // of the unqualified class type, from which overload resolution picks the constructor.
  an_operand probe;
  probe.flags_c = 0;
  make_expression_operand(alloc_expr_node(enk_dynamic_init), unqualified_type(plain), &probe);
  probe.value_category = vcat_lvalue;
  probe.start_position = *position;
  a_user_conversion_result copy;
  // Only an inaccessible constructor is reported; a failed or ambiguous search ends without a
  // message from here.
  if (find_constructor_conversion(&probe, plain, true, &copy) && !copy.ambiguous &&
      copy.routine != nullptr && copy.routine->source_corresp.symbol != nullptr &&
      !member_is_accessible(copy.routine->source_corresp.symbol, nullptr))
    report_access_error_now(copy.routine->source_corresp.symbol, position);
}

// 532 after a catch-all handler, 533 when an earlier handler catches this type already.
void check_handler_masking(a_handler_ptr earlier, a_type_ptr type,
                           const a_source_position *position) {
  for (a_handler_ptr h = earlier; h != nullptr; h = h->next) {
    // A null type marks a catch-all handler, so a handler whose type was refused must hold the
    // error type instead.
    if (h->type == nullptr) {
      error_at_pos(532, position);
      return;
    }
    if (type != nullptr && !is_error_type(type) && !is_error_type(h->type) &&
        handler_type_matches(type, h->type)) {
      warning_at_pos_with_type(533, position, h->type);
      return;
    }
  }
}

} // namespace

a_handler_ptr scan_handler(a_handler_ptr earlier, a_boolean of_function_try_block) {
  if (curr_token != kw_catch)
    internal_error("scan_handler: expected catch");
  get_token();
  // Pushed before the parenthesis is read, so that the parameter is declared in the handler's own
  // scope.
  push_block_scope_with_lifetime(nullptr);
  if (of_function_try_block)
    scope_entry(scope_stk_top)->flags3 |= SF3E_FUNCTION_TRY_HANDLER;
  an_il_scope_ptr scope = ensure_scope_entry_il_scope(scope_stk_top);
  auto *handler = new (alloc_in_current_region(sizeof(a_handler))) a_handler();
  // is_handler_parameter_symbol finds the handler again through this link.
  scope->assoc.handler = handler;
  expect_token(tok_lparen, 125);
  // Makes error recovery halt at the closing parenthesis. The count is taken back after the
  // branches, so no branch may return early.
  ++stop_token_stack->stop_token_array[tok_rparen];
  a_source_position position = curr_token_pos;
  a_boolean reported = false;
  if (curr_token == tok_ellipsis) {
    // handler->type is left untouched here, which is what makes this a catch-all for later
    // handlers.
    get_token();
    check_handler_masking(earlier, nullptr, &position);
  } else if (curr_token == tok_rparen) {
    error_at_curr_pos(531);
    handler->type = error_type();
  } else {
    a_decl_parse_state state;
    a_source_position_block block;
    scan_statement_decl_specifiers(&state, &block, true);
    a_type_ptr type = state.specifier_type != nullptr ? state.specifier_type : error_type();
    a_locator name = empty_locator;
    if (statement_declarator_can_start()) {
      a_decl_parse_record info;
      init_decl_parse_record(&info);
      declarator(dro_name_allowed | dro_abstract_allowed, &state, nullptr, &name, &info,
                 nullptr);
      free_symbol_list(info.param_symbols);
      if (state.declared_type != nullptr)
        type = state.declared_type;
    }
    // "catch (int x = 1)": the declaration ends at ")", no initializer.
    if (curr_token != tok_rparen) {
      // For "catch (int x = 1)" the current token is "=": 18 is reported, the skip runs towards
      // ")", and the flag prevents a second 18 below.
      error_at_curr_pos(18);
      skip_to_curr_stop_token();
      reported = true;
    }
    type = checked_exception_type(type, &position);
    check_handler_copy_constructor(type, &position);
    check_handler_masking(earlier, type, &position);
    handler->type = type;
    if ((state.declarator_flags & drf_name) && !is_error_locator(&name) &&
        name.header != nullptr) {
      // The checked type replaces the declared one, so a refused type still declares the name, but
      // with the error type.
      state.declared_type = type;
      state.storage_class = sc_unspecified;
      // The thrown object initializes the parameter, a reference one too.
      state.declarator_flags |= drf_paren_initializer;
      decl_variable(&state, &name);
      if (state.symbol != nullptr && state.symbol->kind == sk_variable)
        handler->parameter = state.symbol->kind_data.variable;
    }
  }
  --stop_token_stack->stop_token_array[tok_rparen];
  if (!reported)
    expect_token(tok_rparen, 18);
  else if (curr_token == tok_rparen)
    get_token();
  // The body shares the handler's scope and pops it.
  handler->statement = compound_statement(false, false, true, false);
  return handler;
}

an_expr_node_ptr scan_condition_declaration(a_boolean is_switch) {
  a_decl_parse_state state;
  a_source_position_block block;
  scan_statement_decl_specifiers(&state, &block, false);
  if (!statement_declarator_can_start()) {
    error_at_curr_pos(703);
    skip_to_curr_stop_token();
    return make_error_node();
  }
  // While the declarator is read, recovery may also stop at "=", where the initializer begins.
  ++stop_token_stack->stop_token_array[tok_assign];
  a_locator name = empty_locator;
  a_decl_parse_record info;
  init_decl_parse_record(&info);
  declarator(dro_name_allowed, &state, nullptr, &name, &info, nullptr);
  free_symbol_list(info.param_symbols);
  --stop_token_stack->stop_token_array[tok_assign];
  a_type_ptr type = state.declared_type != nullptr ? state.declared_type : error_type();
  // Looks through typedefs, so a function or array type hidden behind one is caught too.
  a_type_ptr plain = skip_typedefs(type);
  if (plain->kind == tk_routine) {
    error_at_pos(168, &name.position);
    type = error_type();
  } else if (plain->kind == tk_array) {
    if (microsoft) {
      diag_at_pos(es_remark, 1573, &name.position);
    } else {
      error_at_pos(701, &name.position);
      type = error_type();
    }
  } else if (!is_error_type(type) && !is_reference_type(type) && is_incomplete_type(type)) {
    error_at_pos(70, &name.position);
    type = error_type();
  }
  // A refused type alone does not return here: a named variable is still declared below, and the
  // error node comes afterwards.
  if (!(state.declarator_flags & drf_name) || is_error_locator(&name) || name.header == nullptr) {
    skip_to_curr_stop_token();
    return make_error_node();
  }
  if (curr_token != tok_assign) {
    error_at_curr_pos(702);
    skip_to_curr_stop_token();
    return make_error_node();
  }
  // Peeking keeps "=" current for decl_variable. For "if (int x = {1})" the "=" is consumed first,
  // so 29 points at the brace.
  if (peek_next_token(nullptr) == tok_lbrace) {
    get_token();
    error_at_curr_pos(29);
    skip_to_curr_stop_token();
    return make_error_node();
  }
  an_expr_node_ptr node = alloc_expr_node(enk_condition);
  a_condition_supplement_ptr condition = node->variant.condition_supplement;
  condition->scope = ensure_scope_entry_il_scope(scope_stk_top);
  state.declared_type = type;
  // Must be set before decl_variable, which gets the place for the initialization through the
  // state.
  state.init_out = &condition->init;
  decl_variable(&state, &name);
  if (state.symbol == nullptr || state.symbol->kind != sk_variable ||
      state.symbol->kind_data.variable == nullptr || is_error_type(type))
    return make_error_node();
  a_variable_ptr variable = state.symbol->kind_data.variable;
  add_condition_control_flow_descr(variable, &name.position);
  condition->expr = condition_variable_value(variable, is_switch, &name.position);
  // The type is that of the tested value, not of the variable: "switch (char c = f())" gives the
  // promoted int.
  node->type = condition->expr->type;
  return node;
}

int is_handler_parameter_symbol(const a_symbol *symbol) {
  if (symbol->kind != sk_variable || symbol->kind_data.variable == nullptr)
    return 0;
  // Only the innermost scope counts. The handler's body shares the parameter's scope, so its
  // outermost level qualifies, while a nested block yields 0.
  a_scope_stack_entry *scope = innermost_scope();
  if (scope->kind != ssk_block || scope->il_scope == nullptr)
    return 0;
  a_handler_ptr handler = scope->il_scope->assoc.handler;
  // The parameter is recorded only after decl_variable returns, so the answer is 0 during its own
  // declaration. An unnamed parameter stays null and cannot match, as the symbol's variable is
  // known to be non-null.
  return handler != nullptr && handler->parameter == symbol->kind_data.variable;
}
