// Built-in operator forms: the variable-argument forms va_start, va_arg, va_end and
// va_copy, the section operators __sectop, __secend and __secsize, the segment operators
// (rejected), the type-generic selections __generic and __genericfx, __INTADDR__ and
// __noop.
#include <cstring>
#include <string>

#include "constants.h"
#include "decl_parse.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "folding.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "scope_stk.h"
#include "symbol_ref.h"
#include "symbol_tbl.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

namespace {

// One va_list argument: an lvalue of the va_list type, recorded as modified. Null after a
// message (or when an earlier operand failed).
an_expr_node_ptr scan_va_list_operand(a_boolean also_read, int message, a_boolean *error) {
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, SEF_COMMA_ENDS);
  do_operand_conversions(&operand, DOC_NO_LVALUE_TO_RVALUE);
  // The operand has been scanned by now even if an earlier one failed, so the tokens up to the
  // comma or parenthesis are consumed, while the type message below is not added on top of the
  // first error.
  if (*error || operand.kind == opk_error) {
    *error = true;
    return nullptr;
  }
  a_type_ptr va_list = get_va_list_type(false);
  // The operand was converted without lvalue-to-rvalue conversion so that this test can still see
  // an lvalue. Top-level qualifiers are ignored in the comparison.
  if (operand.value_category != vcat_lvalue ||
      !f_types_are_compatible(operand.type, va_list, TC_ERROR_COMPATIBLE | TC_IGNORE_TOP_QUALIFIERS)) {
    error_operand_with_message(message, &operand);
    *error = true;
    return nullptr;
  }
  modifying_lvalue(&operand, also_read);
  an_expr_node_ptr node;
  // Both branches yield a node for the address of the va_list. A constant operand needs a new node
  // typed as a pointer to the operand type; otherwise the operand's own expression serves. The
  // dereference below turns either one into the va_list itself.
  if (operand.kind == opk_constant) {
    node = make_node_for_constant(&operand.value.constant);
    node->type = make_pointer_type(operand.type, 0);
  } else {
    node = operand.value.expr;
  }
  node = dereference_address_expr(node);
  node->type = operand.type;
  return node;
}

// The routine whose body is being scanned, or null.
a_routine_ptr routine_being_defined() {
  // Walks from the innermost scope outward, so with nested routine scopes the nearest routine
  // wins.
  for (int i = scope_stk_top; i >= 0; --i)
    if (scope_entry(i)->assoc_routine != nullptr)
      return scope_entry(i)->assoc_routine;
  return nullptr;
}

// State carried from start_va_form to finish_va_form. Once error is set it stays set: the
// remaining operands are still scanned, but no operation node is built.
struct a_va_frame {
  a_token_kind token;
  a_source_position position;
  a_boolean error;
  int message;
};

// Opens a variable-argument form: records where it began, checks the expression context and
// consumes the keyword and the opening parenthesis. The position is taken before get_token, which
// moves curr_token_pos on.
void start_va_form(a_va_frame *frame, int message, const char *name) {
  frame->token = curr_token;
  frame->position = curr_token_pos;
  frame->message = message;
  frame->error = false;
  an_expr_context_kind kind = expr_context_kind();
  if (kind == eck_preprocessing)
    internal_error((std::string(name) + ": in preprocessing expr").c_str());
  // A range test on the enumerators, so it relies on the constant-expression kinds lying between
  // these two in a_an_expr_context_kind order. The form is rejected there, but scanning goes on so
  // that its tokens are consumed.
  if (kind >= eck_integral_constant && kind <= eck_general_constant) {
    error_at_pos(message, &frame->position);
    frame->error = true;
  }
  get_token();
  if (!expect_token(tok_lparen, 125))
    frame->error = true;
}

// Closes a variable-argument form. A null node or a recorded error gives an error operand;
// otherwise the node becomes an expression of the given type. The flags and the start position are
// set in both cases.
void finish_va_form(a_va_frame *frame, an_expr_node_ptr node, a_type_ptr type, an_operand *result) {
  expect_token(tok_rparen, 18);
  if (frame->error || node == nullptr)
    make_error_operand(result);
  else
    make_expression_operand(node, type, result);
  mark_operand_used(OPU_VALUE_FETCHED, result);
  result->flags_b |= OPB_HAS_EFFECT | OPB_NOT_COMPOSITE;
  result->start_position = frame->position;
  current_diag_position = frame->position;
}

// Builds eok_va_start from two operands, the va_list and the address of the named parameter. Both
// are scanned even if the first is bad, so each comma and parenthesis is still matched.
void scan_va_start_operator(an_operand *result) {
  a_va_frame frame;
  start_va_form(&frame, 928, "scan_va_start_operator");
  if (!frame.error) {
    a_routine_ptr routine = routine_being_defined();
    a_routine_type_supplement_ptr info =
        routine != nullptr ? f_skip_typerefs(routine->type)->variant.routine.extra_info : nullptr;
    // This is only a warning, and the node is still built. A prototyped routine such as int f(int
    // a) gets it, as does use outside any routine; a routine without a prototype does not, since
    // nothing is known of its arguments.
    if (routine == nullptr || (info != nullptr && info->prototyped && !info->has_ellipsis))
      warning_at_pos(1163, &frame.position);
  }
  an_expr_node_ptr ap = scan_va_list_operand(false, 928, &frame.error);
  an_expr_node_ptr parameter = nullptr;
  if (expect_token(tok_comma, 253)) {
    an_operand last;
    last.flags_c = 0;
    scan_expr_full(&last, nullptr, 0, SEF_COMMA_ENDS);
    // Neither the lvalue nor an array is converted here, because operand_variable has to find the
    // variable itself behind the operand.
    do_operand_conversions(&last, DOC_NO_LVALUE_TO_RVALUE | DOC_NO_ARRAY_TO_POINTER);
    a_variable_ptr variable = nullptr;
    // The first branch reports an operand that scanned properly but does not name a parameter. The
    // second catches an operand that already failed and adds no further message.
    if (last.kind != opk_error && !(operand_variable(&last, &variable) && variable->is_parameter)) {
      error_operand_with_message(928, &last);
      frame.error = true;
    } else if (last.kind == opk_error) {
      frame.error = true;
    } else {
      // The parameter is read (its address locates the variable arguments).
      mark_variable_address_taken(variable);
      note_variable_reference_flags(&last, RFL_READ | RFL_ADDRESS_TAKEN);
      parameter = make_variable_address_node(variable);
    }
  } else {
    frame.error = true;
  }
  an_expr_node_ptr node = nullptr;
  if (!frame.error && ap != nullptr && parameter != nullptr) {
    // Operands of an operation are chained through next, so the parameter's address must be linked
    // behind the va_list before the node is made.
    ap->next = parameter;
    node = make_operation_node(eok_va_start, void_type(), ap);
  }
  finish_va_form(&frame, node, void_type(), result);
}

// Scans the va_list and then a type name. The value is fetched in the type the argument has after
// promotion and cast back to the requested type if the two differ.
void scan_va_arg_operator(an_operand *result) {
  a_va_frame frame;
  start_va_form(&frame, 929, "scan_va_arg_operator");
  an_expr_node_ptr ap = scan_va_list_operand(true, 929, &frame.error);
  // Starts as the error type so that finish_va_form has a type to work with when the comma is
  // missing and no type name is scanned.
  a_type_ptr type = error_type();
  an_expr_node_ptr node = nullptr;
  if (expect_token(tok_comma, 253)) {
    a_source_position type_position = curr_token_pos;
    scan_type_name(&type, nullptr, nullptr);
    // Routine, array and reference types are refused in every language mode; the test that follows
    // refuses non-POD classes in C++ only.
    if (is_routine_type(type) || is_array_type(type) || is_reference_type(type)) {
      error_at_pos(929, &type_position);
      frame.error = true;
    } else if (language_mode == lm_cplusplus && is_class_struct_union_type(f_skip_typerefs(type)) &&
               !is_pod(f_skip_typerefs(type))) {
      error_at_pos(1291, &type_position);
      frame.error = true;
    } else if (!frame.error && !is_error_type(type) && ap != nullptr) {
      a_type_ptr promoted = type_after_argument_promotion(type);
      a_type_ptr fetched = type;
      // A promoted argument was passed in its wider type, so it must be fetched that way. For
      // va_arg(ap, char) the promoted type is int: the warning names both types, the node fetches
      // an int and the cast below narrows it to char.
      if (!f_identical_types(promoted, type, 0)) {
        warning_at_pos_with_types(1145, &type_position, type, promoted);
        fetched = promoted;
      }
      node = make_operation_node(eok_va_arg, rvalue_type(fetched), ap);
      if (fetched != type)
        node = cast_node(node, type, true);
    }
  } else {
    frame.error = true;
  }
  finish_va_form(&frame, node, rvalue_type(type), result);
}

// The va_list counts as read as well as modified here, unlike in va_start, where it is only
// written.
void scan_va_end_operator(an_operand *result) {
  a_va_frame frame;
  start_va_form(&frame, 930, "scan_va_end_operator");
  an_expr_node_ptr ap = scan_va_list_operand(true, 930, &frame.error);
  an_expr_node_ptr node =
      frame.error || ap == nullptr ? nullptr : make_operation_node(eok_va_end, void_type(), ap);
  finish_va_form(&frame, node, void_type(), result);
}

// The destination is only written, while the source is also read. If the destination fails, the
// source is still scanned but its own type message is suppressed through frame.error.
void scan_va_copy_operator(an_operand *result) {
  a_va_frame frame;
  start_va_form(&frame, 1042, "scan_va_copy_operator");
  an_expr_node_ptr destination = scan_va_list_operand(false, 1042, &frame.error);
  an_expr_node_ptr source = nullptr;
  if (expect_token(tok_comma, 253))
    source = scan_va_list_operand(true, 1042, &frame.error);
  else
    frame.error = true;
  an_expr_node_ptr node = nullptr;
  if (!frame.error && destination != nullptr && source != nullptr) {
    destination->next = source;
    node = make_operation_node(eok_va_copy, void_type(), destination);
  }
  finish_va_form(&frame, node, void_type(), result);
}

// __INTADDR__ ( constant-expression ): the integer value of an address constant.
void scan_intaddr_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  get_token();
  expect_token(tok_lparen, 125);
  an_expr_stack_entry entry;
  // The operand is scanned as a constant expression in its own stack entry. The entry must be
  // popped on every path, which is why the error cases below fall through to the pop rather than
  // return.
  push_expr_stack(eck_general_constant, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  scan_expr_full(&operand, nullptr, 0, 0);
  do_operand_default_conversions(&operand);
  // An address constant is cast to the integer type of size_t. Any other operand that scanned
  // without error is reported as not constant.
  if (operand.kind == opk_constant) {
    a_type_ptr size_t_type = integer_type(targ_size_t_int_kind);
    cast_operand(size_t_type, &operand, false);
  } else if (operand.kind != opk_error) {
    error_operand_with_message(28, &operand);
  }
  pop_expr_stack();
  expect_token(tok_rparen, 18);
  *result = operand;
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->start_position = position;
}

// __noop and __noop ( arguments ): the arguments are scanned and dropped.
void scan_noop_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  get_token();
  // The parentheses are optional; a bare __noop leaves the following token untouched.
  if (curr_token == tok_lparen) {
    get_token();
    an_expr_stack_entry entry;
    // The arguments are scanned as unevaluated, so they are parsed and checked but contribute
    // nothing to the result.
    push_expr_stack(eck_unevaluated, &entry, false, false);
    while (curr_token != tok_rparen && curr_token != tok_end_of_source) {
      an_operand argument;
      argument.flags_c = 0;
      scan_expr_full(&argument, nullptr, 0, SEF_COMMA_ENDS);
      // Anything but a comma ends the list. If it is not the closing parenthesis either, the
      // expect_token below reports it.
      if (curr_token != tok_comma)
        break;
      get_token();
    }
    pop_expr_stack();
    expect_token(tok_rparen, 18);
  }
  // The result is the integer constant 0 whatever the arguments were. The effect flag is set on it
  // even though it is a constant.
  make_int_constant_operand(0, result);
  result->flags_b |= OPB_HAS_EFFECT | OPB_NOT_COMPOSITE;
  result->start_position = position;
}

// Skips a bad operand of a built-in form up to its closing parenthesis (the
// parenthesis itself stays), without passing the end of the statement.
void skip_to_closing_parenthesis() {
  // Counts parentheses opened since the call. With x ( y ) ) ahead, depth goes to 1 at the inner
  // opening, back to 0 at its match, and the last parenthesis is met at depth 0 and left for the
  // caller.
  int depth = 0;
  for (;;) {
    switch (curr_token) {
    case tok_end_of_source:
    case tok_semicolon:
    case tok_lbrace:
    case tok_rbrace:
      return;
    case tok_lparen:
      ++depth;
      break;
    case tok_rparen:
      if (depth == 0)
        return;
      --depth;
      break;
    default:
      break;
    }
    get_token();
  }
}

// __sectop ( "name" ), __secend ( "name" ), __secsize ( "name" ): a string-literal address
// constant that carries the operator kind, as void * (far void * on ZM16) or unsigned int.
void scan_section_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  // The kind also indexes the prefixes table below and is stored in the address constant, so the
  // three values must stay in step with both.
  a_byte kind = curr_token == kw_sectop ? 1 : curr_token == kw_secend ? 2 : 3;
  a_boolean error = false;
  an_expr_context_kind context = expr_context_kind();
  // A wrong context is recorded but does not stop the scan, so the whole operand is still consumed
  // before the error operand is made.
  if (context == eck_preprocessing) {
    error_at_pos(58, &position);
    error = true;
  } else if (context == eck_integral_constant) {
    error_at_pos(60, &position);
    error = true;
  }
  get_token();
  if (!expect_token(tok_lparen, 125)) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  a_constant name;
  // The token kind is tested first because the string members of curr_token_constant are
  // meaningful only for a string literal.
  if (curr_token != tok_string_literal ||
      !is_valid_section_name(curr_token_constant.variant.string.value,
                             curr_token_constant.variant.string.length)) {
    // A message already given for the context is not followed by a second one about the name.
    if (!error)
      error_at_curr_pos(3003);
    error = true;
    // A literal with a bad name is one token and is simply passed over; any other operand may be
    // longer and is skipped to the closing parenthesis.
    if (curr_token == tok_string_literal)
      get_token();
    else
      skip_to_closing_parenthesis();
    if (curr_token == tok_rparen)
      get_token();
  } else {
    // The constant must be copied before get_token, which replaces the current token and its
    // constant.
    copy_constant(&curr_token_constant, &name);
    if (cif) {
      static const char *const prefixes[] = {"", "#top", "#end", "#size"};
      // With cif set, the name itself carries the operator. For __sectop("abc") the text becomes
      // #topabc, 7 characters, and the length passed on is 8 to count the terminating zero.
      std::string text = std::string(prefixes[kind]) + name.variant.string.value;
      make_string_constant(&name, 0, text.c_str(), text.size() + 1);
    }
    get_token();
    if (!expect_token(tok_rparen, 18))
      error = true;
  }
  // Every path that leaves name unset has error set, so name is not read past this return.
  if (error) {
    make_error_operand(result);
    result->start_position = position;
    current_diag_position = position;
    return;
  }
  if (target_family == tf_zm16) {
    a_type_ptr element = array_element_type(name.type);
    // Only an element type with neither near nor far is changed. A new array type is built with
    // far elements and the same element count, rather than altering the literal's existing type,
    // and its size is computed once both fields are filled in.
    if ((get_type_qualifiers(element, false) & TQ_NEAR_FAR) == 0) {
      a_type_ptr array = alloc_type(tk_array);
      array->variant.array.element_type = f_make_qualified_type(element, TQ_FAR);
      array->variant.array.number_of_elements =
          f_skip_typerefs(name.type)->variant.array.number_of_elements;
      set_type_size(array);
      f_add_orphaned_file_scope_il_entry(array, iek_type, nullptr);
      name.type = array;
    }
  }
  make_string_literal_operand(&name, result);
  result->start_position = position;
  // The literal's address constant carries the operator kind through the conversions (on
  // ZM16 outside constant contexts they stay nodes over the constant).
  result->value.constant.variant.address.section_operator = kind;
  conv_array_to_pointer(result);
  a_type_ptr target;
  // Only the size form yields an integer; the start and end forms yield pointers.
  if (kind == 3) {
    target = integer_type(ik_unsigned_int);
  } else {
    a_type_ptr pointee = void_type();
    if (target_family == tf_zm16)
      pointee = f_make_qualified_type(pointee, TQ_FAR);
    target = make_pointer_type(pointee, 0);
  }
  cast_operand(target, result, false);
  result->flags_b |= OPB_NOT_COMPOSITE;
  result->start_position = position;
  current_diag_position = position;
  mark_operand_used(OPU_USED, result);
}

// __segment_begin, __segment_end, __segment_size: recognised and always rejected.
void scan_segment_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  // The spelling is taken before get_token, since curr_token then no longer names the operator. It
  // is needed for the final message.
  const char *spelling = token_names[curr_token];
  get_token();
  a_boolean error = !expect_token(tok_lparen, 125);
  if (!error) {
    if (curr_token == tok_string_literal) {
      get_token();
    } else {
      error_at_curr_pos(1038);
      error = true;
      skip_to_closing_parenthesis();
    }
    if (!expect_token(tok_rparen, 18))
      error = true;
  }
  // The rejection is given only for a well-formed operand; otherwise a syntax message has already
  // been issued. The result is an error operand either way.
  if (!error)
    error_at_curr_pos_with_str(3078, spelling);
  make_error_operand(result);
  result->start_position = position;
  current_diag_position = position;
}

// The type that selects a __generic alternative: integers count as double (float when
// double is float), floating and complex types as themselves.
struct a_generic_type {
  // Filled by add_generic_argument, one argument at a time. A rank of -1 means no integer,
  // floating or complex argument has been seen, and generic_common_type casts a rank directly to
  // a_float_kind, so the two numberings must agree.
  a_boolean error = false;
  a_boolean other = false; // an arithmetic type without an alternative
  int rank = -1;           // 0 float, 1 double, 2 long double
  a_boolean complex = false;
  a_type_ptr type = nullptr;
};

// Merges one argument into the common type: the highest rank wins and one complex argument makes
// the whole complex. An int with a float gives ranks 1 and 0, hence double, when double is not
// float.
void add_generic_argument(a_generic_type *common, an_operand *operand) {
  do_operand_default_conversions(operand);
  if (operand->kind == opk_error) {
    common->error = true;
    return;
  }
  a_type_ptr type = f_skip_typerefs(operand->type);
  int rank;
  a_boolean complex = false;
  if (type->kind == tk_integer) {
    rank = float_kind_for_double == fk_float ? 0 : 1;
  } else if (type->kind == tk_float || type->kind == tk_complex) {
    rank = type->variant.floating.float_kind;
    complex = type->kind == tk_complex;
  } else if (is_arithmetic_type(type)) {
    // The type is kept so that the message about a missing alternative can name it.
    common->other = true;
    common->type = operand->type;
    return;
  } else {
    error_operand_with_message(32, operand);
    common->error = true;
    return;
  }
  if (rank > common->rank)
    common->rank = rank;
  common->complex = common->complex || complex;
}

// Returns the type to name in a message. For an arithmetic type without an alternative this is the
// operand's own type; with no rank and no such type it is null.
a_type_ptr generic_common_type(const a_generic_type &common) {
  if (common.other || common.rank < 0)
    return common.type;
  a_float_kind kind = a_float_kind(common.rank);
  return common.complex ? complex_type(kind) : float_type(kind);
}

// The alternatives of a type-generic form, numbered first to last: only the selected one
// is evaluated and becomes the result.
void scan_generic_alternatives(int first, int last, int selected, a_type_ptr common_type,
                               a_boolean error, an_operand *result) {
  a_boolean found = false;
  for (int number = first; number <= last && curr_token != tok_rparen; ++number) {
    if (!expect_token(tok_comma, 253)) {
      error = true;
      break;
    }
    // An empty alternative still uses up its number. The comma is left for the next round, so with
    // first 4, the list , a , , c ) makes a number 4, leaves 5 empty and makes c number 6.
    if (curr_token == tok_comma || curr_token == tok_rparen)
      continue;
    // The two flags of the current stack entry are cleared while an unselected alternative is
    // scanned and restored right after, so that neither the next alternative nor the enclosing
    // expression inherits the cleared values.
    a_byte saved_value_needed = curr_expr_stack_entry->value_needed;
    a_byte saved_evaluated = curr_expr_stack_entry->evaluated;
    a_boolean chosen = number == selected;
    curr_expr_stack_entry->value_needed = chosen ? saved_value_needed : 0;
    curr_expr_stack_entry->evaluated = chosen ? saved_evaluated : 0;
    an_operand alternative;
    alternative.flags_c = 0;
    scan_expr_full(&alternative, nullptr, 0, SEF_COMMA_ENDS);
    curr_expr_stack_entry->value_needed = saved_value_needed;
    curr_expr_stack_entry->evaluated = saved_evaluated;
    if (chosen) {
      do_operand_default_conversions(&alternative);
      *result = alternative;
      found = true;
    }
  }
  // Reached with found false when the list is too short, the selected slot is empty or selected is
  // 0, which matches no number. A null common type suppresses the message but still makes the
  // result an error.
  if (!error && !found) {
    if (common_type != nullptr)
      error_at_curr_pos_with_type(1032, common_type);
    error = true;
  }
  if (!expect_token(tok_rparen, 18))
    error = true;
  // An error after the selected alternative, such as a missing closing parenthesis, replaces the
  // result already stored.
  if (error)
    make_error_operand(result);
}

// Scans three argument positions, of which the second and third may be empty, and then
// alternatives 4 to 9. The arguments serve only to find the common type that picks the
// alternative.
void scan_type_generic_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  if (!c99)
    internal_error("scan_type_generic_operator: not in C99 mode");
  get_token();
  if (!expect_token(tok_lparen, 125)) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  a_generic_type common;
  an_expr_stack_entry entry;
  push_expr_stack(eck_unevaluated, &entry, false, false);
  an_operand argument;
  argument.flags_c = 0;
  scan_expr_full(&argument, nullptr, 0, SEF_COMMA_ENDS);
  add_generic_argument(&common, &argument);
  for (int i = 0; i < 2 && !common.error; ++i) {
    if (!expect_token(tok_comma, 253)) {
      common.error = true;
      break;
    }
    // An empty position adds nothing to the common type, but its comma is still required, so the
    // alternatives begin at the fourth position.
    if (curr_token == tok_comma || curr_token == tok_rparen)
      continue;
    argument.flags_c = 0;
    scan_expr_full(&argument, nullptr, 0, SEF_COMMA_ENDS);
    add_generic_argument(&common, &argument);
  }
  // Popped before the alternatives are scanned: scan_generic_alternatives works on the current
  // stack entry, which must be the enclosing one for the selected alternative to be evaluated.
  pop_expr_stack();
  int selected = 0;
  // The order is double, float, long double, first real (4 to 6) and then complex (7 to 9). A
  // double gives 4 + 0 = 4, and a float complex gives 7 + 1 = 8. For a type without an
  // alternative, selected stays 0.
  if (!common.error && !common.other && common.rank >= 0)
    selected = (common.complex ? 7 : 4) + (common.rank == 1 ? 0 : common.rank == 0 ? 1 : 2);
  if (common.error) {
    skip_to_closing_parenthesis();
    if (curr_token == tok_rparen)
      get_token();
    make_error_operand(result);
  } else {
    scan_generic_alternatives(4, 9, selected, generic_common_type(common), false, result);
  }
  result->start_position = position;
  current_diag_position = position;
}

// The counterpart for fixed-point types: a single argument, whose type must itself be fixed point,
// selects among alternatives 2 to 13.
void scan_fixed_point_type_generic_operator(an_operand *result) {
  a_source_position position = curr_token_pos;
  if (!c99 || !fixed_point)
    internal_error("scan_fixed_point_type_generic_operator: not in C99 mode with fixed point");
  get_token();
  if (!expect_token(tok_lparen, 125)) {
    make_error_operand(result);
    result->start_position = position;
    return;
  }
  an_expr_stack_entry entry;
  push_expr_stack(eck_unevaluated, &entry, false, false);
  an_operand argument;
  argument.flags_c = 0;
  scan_expr_full(&argument, nullptr, 0, SEF_COMMA_ENDS);
  do_operand_default_conversions(&argument);
  pop_expr_stack();
  a_boolean error = argument.kind == opk_error;
  int selected = 0;
  if (!error) {
    a_type_ptr type = f_skip_typerefs(argument.type);
    if (type->kind != tk_fixed_point) {
      error_operand_with_message(1382, &argument);
      error = true;
    } else {
      a_fixed_point_kind kind = type->variant.fixed_point.fixed_point_kind;
      // Fract kinds take 2 to 7 and the others 8 to 13, in signed and unsigned pairs ordered by
      // the low byte of the kind. An unsigned fract with low byte 1 gives 2 + 0 + 2 + 1 = 5; a
      // signed non-fract with low byte 2 gives 2 + 6 + 4 + 0 = 12.
      selected = 2 + 2 * ((kind & fpk_fract) ? 0 : 3) + 2 * (kind & 0xFF) + ((kind & fpk_unsigned) ? 1 : 0);
    }
  }
  if (error) {
    skip_to_closing_parenthesis();
    if (curr_token == tok_rparen)
      get_token();
    make_error_operand(result);
  } else {
    scan_generic_alternatives(2, 13, selected, argument.type, false, result);
  }
  result->start_position = position;
  current_diag_position = position;
}

} // namespace

// Checks a section name against the target's character rules. A null text, an empty name or a
// missing terminating zero makes it invalid.
a_boolean is_valid_section_name(const char *text, a_targ_size_t length) {
  // The length counts the terminating zero.
  if (text == nullptr || length < 2)
    return false;
  a_boolean zm16 = target_family == tf_zm16;
  // Covers everything before the final byte. Writing i + 1 < length avoids a subtraction from
  // length, and a zero inside the name fails the character test like any other unlisted character.
  for (a_targ_size_t i = 0; i + 1 < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80)
      return false;
    a_boolean letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    a_boolean digit = c >= '0' && c <= '9';
    a_boolean ok;
    // On ZM16 a dot may only come first and digits only later, so .a1 passes while a.1 does not.
    // Other targets allow no dot or @ but accept $ anywhere, so $a1 passes there.
    if (zm16)
      ok = letter || c == '_' || c == '@' || (i == 0 ? c == '.' : digit);
    else
      ok = letter || c == '_' || c == '$' || (i != 0 && digit);
    if (!ok)
      return false;
  }
  return text[length - 1] == '\0';
}

// Dispatches on the current token, which each scanner expects to be its own keyword. True means
// the form was consumed, even if result is an error operand; false means neither the token nor
// result was touched.
a_boolean scan_va_or_other_builtin(an_operand *result) {
  switch (curr_token) {
  case kw_va_start:
    scan_va_start_operator(result);
    return true;
  case kw_va_arg:
    scan_va_arg_operator(result);
    return true;
  case kw_va_end:
    scan_va_end_operator(result);
    return true;
  case kw_va_copy:
    scan_va_copy_operator(result);
    return true;
  case kw_intaddr:
    scan_intaddr_operator(result);
    return true;
  case kw_noop:
    scan_noop_operator(result);
    return true;
  case kw_sectop:
  case kw_secend:
  case kw_secsize:
    scan_section_operator(result);
    return true;
  case kw_generic:
    scan_type_generic_operator(result);
    return true;
  case kw_genericfx:
    scan_fixed_point_type_generic_operator(result);
    return true;
  case kw_segment_begin:
  case kw_segment_end:
  case kw_segment_size:
    scan_segment_operator(result);
    return true;
  default:
    return false;
  }
}
