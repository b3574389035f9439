// The statement dispatcher, compound statements and function bodies, expression and null
// statements, and the explicit and implicit blocks of the other statements.
#include "decl_parse.h"
#include "error.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "misra.h"
#include "pragma.h"
#include "stdc_pragma.h"
#include "scope_stk.h"
#include "stmt_internal.h"
#include "symbol_tbl.h"
#include "target.h"
#include "token_cache.h"

namespace {

// In C a declaration starts at the current token.
a_boolean c_declaration_starts(void) {
  return token_can_start_declaration(dsh_type_id | dsh_named_declarators);
}

// Looks one token ahead without consuming anything, so callers can still choose another reading.
a_boolean at_label(void) {
  return curr_token == tok_identifier && peek_next_token(nullptr) == tok_colon;
}

void expression_statement(a_boolean extension_seen) {
  (void)extension_seen;
  // Makes ";" a stop token during the scan, so recovery from a bad expression halts at the end of
  // this statement. Each increment needs its decrement on every path.
  ++stop_token_stack->stop_token_array[tok_semicolon];
  report_unreachable_statement(111, &curr_token_pos);
  a_statement_ptr statement = add_statement_at_pos(stmk_expr, &curr_token_pos);
  process_statement_pragmas(statement);
  statement->expr = scan_statement_expression(true, false, false);
  --stop_token_stack->stop_token_array[tok_semicolon];
  expect_token(tok_semicolon, 65);
}

// A declaration where C allows only a statement: after a label or as a dependent statement.
void misplaced_declaration(a_boolean dependent, a_boolean label_seen) {
  // Both cases report and then parse the declaration normally. After a label, message 1072 is an
  // error before C99; in C99 it takes the strict severity in strict mode and is a warning
  // otherwise.
  if (dependent)
    error_at_curr_pos(525);
  else if (label_seen)
    diag_at_curr_pos(!c99 ? es_error : strict ? static_cast<a_diag_severity>(strict_severity)
                                              : es_warning,
                     1072);
  block_scope_declaration();
}

// A NOTREACHED comment before a statement or the end of a block: what follows counts as
// unreachable and the missing-return check is quiet.
void take_notreached_pragmas(void) {
  if (!curr_construct_pragmas_pending())
    return;
  a_pending_pragma *list = fetch_scope_pragmas_of_kind(pk_notreached, nullptr, nullptr, false);
  if (list == nullptr)
    return;
  // The reachable flag itself is left alone, so compound_statement still adds its implicit return
  // at the end of a body; check_void_return_okay sees return_reachable at 0 and holds back its
  // warning or remark.
  curr_reachability.return_reachable = 0;
  curr_reachability.unreachable_reported = 1;
  free_pragma_list(list);
}

// After a label or a statement: whether a default clause has a statement or a comment.
void track_default_clause(void) {
  a_stmt_stack_entry *top = stmt_stack_top();
  if (!misra2012_checking || top == nullptr || !(top->flags_b & SEB_AFTER_DEFAULT))
    return;
  // With "default: break;" the argument is false, with "default: x = 1;" it is true. A further
  // label does not count as a statement either.
  track_misra_default_clause(curr_token != kw_break && curr_token != kw_case &&
                             curr_token != kw_default && curr_token != tok_rbrace &&
                             curr_token != tok_end_of_source && !at_label());
}

} // namespace

void process_statement_pragmas(a_statement_ptr statement) {
  if (curr_construct_pragmas_pending())
    process_pragmas_bound_to_construct(nullptr, statement);
}

void pending_pragma_statement(void) {
  if (!curr_construct_pragmas_pending())
    return;
  if (target_family == tf_gkp) {
    discard_curr_construct_pragmas();
    return;
  }
  a_statement_ptr statement = add_statement_at_pos(stmk_empty, &curr_token_pos);
  process_pragmas_bound_to_construct(nullptr, statement);
}

// Set when compound_statement ends a function body early because a declaration in column 1 looks
// like the next function. It is cleared after each opening brace, so it has to be read right after
// the body returns.
a_boolean function_body_brace_assumed;

// ---------------------------------------------------------------------------
// Null statements.

namespace {

// With written set the ";" is a null statement of the source (not what is left of a
// statement refused with an error): MISRA-C:2004 wants it alone on its line.
void null_statement_checked(a_boolean written) {
  if (curr_token == tok_semicolon) {
    pending_pragma_statement();
    mark_misra_null_statement_in_switch();
  } else {
    free_curr_construct_pragmas();
  }
  a_stmt_stack_entry *top = stmt_stack_top();
  // In C "else ;" leaves else_statement null, so the flag is what records that an else was
  // written.
  if (language_mode != lm_cplusplus && top != nullptr && top->kind == sek_if &&
      (top->flags_a & SEA_IN_ELSE) && top->statement->variant.if_stmt.else_statement == nullptr)
    top->statement->flags |= SF_HAS_ELSE;
  if (curr_token != tok_semicolon)
    return;
  a_source_position position = curr_token_pos;
  get_token();
  // The first test looks at what precedes the ";" on its line, the second at the token after it,
  // which is why the position is saved before get_token.
  if (written && misra2004_checking &&
      !(misra_semicolon_stands_alone(&position) &&
        (curr_token == tok_end_of_source || curr_token_pos.seq != position.seq)))
    report_misra2004_rule_at_pos(14, 3, &position);
}

} // namespace

void null_statement(void) { null_statement_checked(false); }

// ---------------------------------------------------------------------------
// Blocks.

a_statement_ptr make_block_statement(a_boolean implicit, a_boolean in_statement_expression) {
  a_statement_ptr block =
      add_statement_at_pos(stmk_block, implicit ? &null_source_position : &curr_token_pos);
  if (!implicit)
    process_statement_pragmas(block);
  // Fetched before the block's own entry is pushed, since afterwards the top would be the block
  // and a loop around it would go unnoticed.
  a_stmt_stack_entry *enclosing = stmt_stack_top();
  push_block_scope_with_lifetime(nullptr);
  if (enclosing != nullptr &&
      (enclosing->kind == sek_while || enclosing->kind == sek_do || enclosing->kind == sek_for))
    innermost_scope()->flags1 |= SF1E_LOOP_BODY;
  push_stmt_stack(sek_block, block, in_statement_expression);
  return block;
}

void end_block_statement(a_statement_ptr block) {
  a_block_supplement_ptr extra = block->variant.block.extra_info;
  extra->end_reachable = curr_reachability.reachable ? 1 : 0;
  report_misra_empty_default_clause();
  a_stmt_stack_entry *top = stmt_stack_top();
  // Copied out because the entry is gone after the pop. The scope is closed only if it is the one
  // this entry recorded and it is still the innermost.
  int scope_index = top->scope_index;
  pop_stmt_stack();
  if (scope_index >= 0 && scope_index == scope_stk_top) {
    an_il_scope_ptr scope = innermost_scope()->il_scope;
    // Block and scope are linked in both directions.
    if (scope != nullptr) {
      extra->scope = scope;
      scope->block_statement = block;
    }
    pop_scope();
  }
}

void open_c99_statement_block(void) {
  // Skipped in C++ and before C99. close_c99_statement_block tests the same condition, so the two
  // calls stay paired.
  if (c99 && language_mode != lm_cplusplus) {
    // The statement's pragmas move into the block's scope with it.
    a_pending_pragma *pragmas = take_curr_construct_pragmas();
    make_block_statement(true, false);
    append_curr_construct_pragmas(pragmas);
  }
}

void close_c99_statement_block(void) {
  // The block is taken from the top of the stack, so the statement inside must have popped its own
  // entries by now.
  if (c99 && language_mode != lm_cplusplus)
    end_block_statement(stmt_stack_top()->statement);
}

void dependent_statement(void) {
  // In C99 and C++ an unbraced dependent statement gets a scope of its own: "while (n) n--;" is
  // parsed as if n-- stood in braces. A "{" is excluded because compound_statement makes that
  // block itself.
  if ((c99 || language_mode == lm_cplusplus) && curr_token != tok_lbrace) {
    a_statement_ptr block = make_block_statement(true, false);
    statement(true, false);
    end_block_statement(block);
  } else {
    statement(true, false);
  }
}

// ---------------------------------------------------------------------------
// Compound statements and function bodies.

a_statement_ptr compound_statement(a_boolean function_body, a_boolean explicit_return_type,
                                   a_boolean handler_body, a_boolean in_statement_expression) {
  a_statement_ptr block;
  // A body read inside another routine's (a member function of a local class) leaves the
  // enclosing body's reachability as it found it.
  a_reachability enclosing_reachability = curr_reachability;
  if (handler_body) {
    // A handler's body shares the scope that holds the handler's parameter.
    block = add_statement_at_pos(stmk_block, &curr_token_pos);
    discard_curr_construct_pragmas();
    push_stmt_stack(sek_block, block, false);
  } else if (function_body) {
    // A function body starts with fresh reachability and empty descriptors. The clearing discards
    // those of an enclosing function unless cf_list_head_for_save has set them aside. The block is
    // created without being added to a list and is returned to the caller.
    set_reachability(1, 1, 0);
    cf_descrs_start_function();
    block = new_statement_at(stmk_block, &curr_token_pos);
    block->variant.block.extra_info->end_reachable = 0;
    push_stmt_stack(sek_block, block, false);
  } else {
    block = make_block_statement(false, in_statement_expression);
  }
  // For a function body this is entry 0, where check_void_return_okay looks: in C a missing return
  // value is then a warning instead of a remark.
  if (explicit_return_type)
    stmt_stack_top()->flags_a |= SEA_EXPLICIT_RETURN_TYPE;
  ++stop_token_stack->stop_token_array[tok_rbrace];
  // STDC pragmas changed inside the block hold until its end.
  a_stdc_pragma_states saved_stdc_states = stdc_pragma_states;
  expect_token(tok_lbrace, 130);
  if (c99 || fixed_point)
    process_stdc_pragmas();
  a_boolean statement_seen = false;
  function_body_brace_assumed = false;
  unsigned long previous_tsn = 0;
  a_boolean first_item = true;
  while (curr_token != tok_rbrace && curr_token != tok_end_of_source) {
    // Error recovery that stops at a token no statement takes must not loop.
    if (!first_item && curr_tsn == previous_tsn) {
      get_token();
      continue;
    }
    first_item = false;
    previous_tsn = curr_tsn;
    // In C++ declarations and statements may mix freely, so statement() sorts them out itself.
    if (language_mode == lm_cplusplus) {
      statement(false, false);
      continue;
    }
    a_boolean extension_seen = false;
    if (curr_token == kw_extension) {
      get_token();
      extension_seen = true;
    }
    // Labels are tested before declarations because C keeps label names apart from other names: a
    // typedef name followed by a colon is a label.
    if (at_label()) {
      statement(false, extension_seen);
      statement_seen = true;
    } else if (c_declaration_starts()) {
      // Before C99, "x = 1;" followed by "int y;" gives error 268 and y is still declared. If the
      // "int" stands in column 1 of a function body, the loop stops with it as the current token,
      // left for the caller.
      if (!c99 && statement_seen) {
        error_at_curr_pos(268);
        // A declaration in column 1 of a body most likely starts the next function.
        if (function_body && curr_token_pos.column == 1) {
          function_body_brace_assumed = true;
          break;
        }
      }
      block_scope_declaration();
    } else {
      statement(false, extension_seen);
      statement_seen = true;
    }
  }
  // Pragmas before the closing brace.
  select_curr_construct_pragmas(true);
  take_notreached_pragmas();
  pending_pragma_statement();
  a_stmt_stack_entry *top = stmt_stack_top();
  // Control can run off the end of the function, so a return without a source position is added.
  // Its value is null, except for an int main, where it is a constant zero.
  if (curr_reachability.reachable && function_body) {
    an_expr_node_ptr value = check_void_return_okay(true);
    a_statement_ptr ret = add_statement_at_pos(stmk_return, &null_source_position);
    ret->expr = value;
    set_reachability(0, 0, 0);
  }
  (void)top;
  if (function_body) {
    block->variant.block.extra_info->end_reachable = curr_reachability.reachable ? 1 : 0;
    pop_stmt_stack();
    curr_reachability = enclosing_reachability;
  } else {
    end_block_statement(block);
  }
  stdc_pragma_states = saved_stdc_states;
  block->variant.block.extra_info->end_position = curr_token_pos.seq;
  // The closing brace of a function body is left to the caller, which can tell from
  // function_body_brace_assumed when there is none.
  if (!function_body)
    expect_token(tok_rbrace, 67);
  --stop_token_stack->stop_token_array[tok_rbrace];
  return block;
}

// ---------------------------------------------------------------------------
// The dispatcher.

void statement(a_boolean dependent, a_boolean extension_seen) {
  // Labels do not recurse: each one continues the loop, so "a: case 1: x = 2;" is handled in a
  // single call and label_seen is still set when the expression is reached.
  a_boolean label_seen = false;
  for (;;) {
    select_curr_construct_pragmas(true);
    take_notreached_pragmas();
    switch (curr_token) {
    case tok_semicolon:
      null_statement_checked(true);
      break;
    case tok_lbrace:
      compound_statement(false, false, false, false);
      break;
    case kw_if:
      if_statement();
      break;
    case kw_switch:
      switch_statement();
      break;
    case kw_while:
      while_statement();
      break;
    case kw_do:
      do_statement();
      break;
    case kw_for:
      for_statement();
      break;
    case kw_goto:
      goto_statement();
      break;
    case kw_continue:
      continue_statement();
      break;
    case kw_break:
      break_statement();
      break;
    case kw_return:
      return_statement();
      break;
    case kw_asm2:
    case kw_naked_asm:
    case kw_asm:
      asm_statement();
      break;
    case kw_try_ms:
      microsoft_try_statement();
      break;
    case kw_leave:
      leave_statement();
      break;
    case kw_try:
      try_statement();
      break;
    case kw_case:
      pending_pragma_statement();
      case_label();
      label_seen = true;
      track_default_clause();
      continue;
    case kw_default:
      pending_pragma_statement();
      default_label();
      label_seen = true;
      track_default_clause();
      continue;
    case tok_rbrace:
      // A label right before the brace is accepted with a diagnostic, and the brace stays for the
      // enclosing compound_statement. Without a label it is an error, and null_statement leaves
      // the brace unread as well.
      if (label_seen) {
        diag_at_curr_pos(strict ? static_cast<a_diag_severity>(strict_severity) : es_warning, 127);
        pending_pragma_statement();
        return;
      }
      error_at_curr_pos(127);
      null_statement();
      break;
    case kw_else:
    case kw_finally:
    case kw_except:
    case kw_catch:
    case tok_end_of_source:
      error_at_curr_pos(127);
      // None of these tokens can begin a statement. The keyword is passed over and the rest
      // skipped up to a ";" or "}"; for a stray "else x = 1;" null_statement then takes the
      // semicolon, while a "}" is left for the enclosing block. End of source is not read past.
      ++stop_token_stack->stop_token_array[tok_semicolon];
      ++stop_token_stack->stop_token_array[tok_rbrace];
      if (curr_token != tok_end_of_source)
        get_token();
      skip_to_curr_stop_token();
      --stop_token_stack->stop_token_array[tok_semicolon];
      --stop_token_stack->stop_token_array[tok_rbrace];
      null_statement();
      break;
    default:
      if (at_label()) {
        pending_pragma_statement();
        label_definition();
        label_seen = true;
        track_default_clause();
        continue;
      }
      if (curr_token == kw_extension && !extension_seen) {
        get_token();
        extension_seen = true;
        continue;
      }
      pending_pragma_statement();
      if (language_mode == lm_cplusplus) {
        if (cpp_declaration_starts_here())
          block_scope_declaration();
        else
          expression_statement(extension_seen);
        break;
      }
      // Ordinary block-level C declarations are caught in compound_statement before they get here.
      // When both conditions hold, as in "if (a) b: int c;", the label decides which message is
      // given.
      if ((dependent || label_seen) && c_declaration_starts())
        misplaced_declaration(dependent && !label_seen, label_seen);
      else
        expression_statement(extension_seen);
      break;
    }
    track_default_clause();
    return;
  }
}
