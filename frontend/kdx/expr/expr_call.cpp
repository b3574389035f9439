// Calls: the call scanner, the matching of arguments against the called routine's type
// and the call node with the target's call checks.
#include "expr_call.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "cpp_decls.h"
#include "decl_parse.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "folding.h"
#include "il_alloc.h"
#include "lookup.h"
#include "misra.h"
#include "misra_library_calls.h"
#include "operand_conv.h"
#include "overload.h"
#include "pragma_target.h"
#include "scope_stk.h"
#include "templates.h"
#include "target_operand_checks.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"
#include "uploaddata/usage_record.h"

// Describes the most recent argument list: process_call_arguments sets it to true on entry, and it
// turns false when a prototyped call has too many arguments or lacks one without a default. Count
// mismatches against an old-style definition only warn and leave it true.
a_boolean call_arguments_valid = true;

// Routine types whose incomplete return type was reported (once per type and unit).
static std::unordered_set<a_type_ptr> incomplete_return_reported;

// Must run before the calls of a new unit are scanned. The set is keyed by type pointer, so an
// entry left over from an earlier unit could silence the incomplete-return message for a type that
// happens to get the same address.
void call_unit_init() {
  incomplete_return_reported.clear();
  call_arguments_valid = true;
}

// ---------------------------------------------------------------------------
// Argument processing.

void start_call_argument_processing(a_type_ptr routine_type, a_routine_ptr routine,
                                    a_call_arg_state *state) {
  // Clearing the whole state leaves `checking` false and the node list empty, so a null
  // routine_type gives a state under which arguments are only promoted and never counted or
  // matched. The minimum of -1 means that no minimum is known, which process_call_argument and
  // finish_call_arguments both test by sign.
  std::memset(state, 0, sizeof *state);
  state->routine = routine;
  state->min_args = -1;
  if (routine_type == nullptr)
    return;
  state->routine_type_known = true;
  // The call may name the type through a typedef, and the supplement is read only from the
  // underlying routine type.
  a_type_ptr type = f_skip_typerefs(routine_type);
  if (type->kind != tk_routine)
    internal_error("start_call_argument_processing: bad function type");
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  state->next_param = extra->param_type_list;
  state->prototyped = extra->prototyped;
  state->has_ellipsis = extra->has_ellipsis;
  state->format_kind = a_byte(extra->format_kind);
  state->min_args = extra->min_arg_count;
  // Without a prototype, checking is on only when an old-style definition supplied parameters.
  // After "int f();" nothing is checked, while "int f(a) int a; {...}" lets the arguments be
  // compared with the type of `a`.
  state->checking = extra->prototyped || extra->old_style_definition != extra->prototyped;
}

// Reached for the first surplus argument of a prototyped call. Microsoft C gets a warning instead
// of an error, so the call survives there. Clearing `checking` keeps the message to one per call:
// for f(int) called as f(1, 2, 3) it is given at 2, and 3 is merely promoted.
static void too_many_arguments(an_operand *argument, a_call_arg_state *state) {
  if (language_mode == lm_cplusplus || !microsoft) {
    error_at_pos(140, &argument->start_position);
  } else {
    warning_at_pos(140, &argument->start_position);
    report_misra2004_rule_at_pos(16, 6, &argument->start_position);
  }
  call_arguments_valid = false;
  state->checking = false;
}

// Pointers that C takes as compatible when the pointed types are (qualifiers aside), or
// when one points to void.
static a_boolean compatible_c_pointers(a_type_ptr t1, a_type_ptr t2) {
  // Both sides must be pointers. Qualifiers are stripped from the pointed-to types before the
  // comparison, so "const char *" against "char *" counts as compatible here.
  if (!is_pointer_type(t1) || !is_pointer_type(t2))
    return false;
  a_type_ptr p1 = type_pointed_to(t1), p2 = type_pointed_to(t2);
  if (is_void_type(p1) || is_void_type(p2))
    return true;
  return f_types_are_compatible(unqualified_type(p1), unqualified_type(p2),
                                TC_IGNORE_TOP_QUALIFIERS);
}

// An argument of a call without a prototype against the promoted type of the parameter of
// the routine's old-style definition: 0 nothing, else the severity of message 180.
static a_diag_severity argument_compatibility_severity(an_operand *argument,
                                                       a_type_ptr param_type) {
  // The argument has already been through default_argument_promotions, so the parameter type is
  // promoted too before they are compared. A `float` parameter of an old-style definition is thus
  // matched against `double`.
  a_type_ptr promoted = type_after_argument_promotion(param_type);
  if (f_identical_types(promoted, argument->type, TC_IGNORE_TOP_QUALIFIERS) ||
      f_types_are_compatible(promoted, argument->type, TC_IGNORE_TOP_QUALIFIERS))
    return a_diag_severity(0);
  if (compatible_c_pointers(promoted, argument->type))
    return es_remark;
  // Outside strict mode an integer constant passed for a pointer is only a remark, provided both
  // have the same size. Where `int` is narrower than a pointer, a plain 0 fails this test and
  // falls through to the warning.
  if (!strict && is_pointer_type(promoted) && argument->kind == opk_constant &&
      argument->value.constant.kind == ck_integer &&
      f_skip_typerefs(promoted)->size == f_skip_typerefs(argument->type)->size)
    return es_remark;
  return es_warning;
}

// Converts in place an argument that has no prototyped parameter: first the array, function and
// lvalue conversions, then the promotion, for instance `char` to `int` or `float` to `double`. The
// order matters because the promoted type is computed from the already converted type. Error
// operands are returned without a further message.
void default_argument_promotions(an_operand *argument) {
  do_operand_default_conversions(argument);
  check_non_lvalue_array_use(argument);
  if (argument->kind == opk_error || is_error_type(argument->type))
    return;
  // A void expression has no value to pass (for a parameter, message 167 says so).
  if (is_void_type(argument->type)) {
    error_at_pos(70, &argument->start_position);
    change_to_error_operand(argument);
    return;
  }
  // The pointer comparison is a quick way out, and the identity test avoids a cast node when the
  // promoted type is a different type object for the same type.
  a_type_ptr promoted = type_after_argument_promotion(argument->type);
  if (promoted != argument->type &&
      !f_identical_types(promoted, argument->type, TC_IGNORE_TOP_QUALIFIERS))
    cast_operand(promoted, argument, true);
}

// Handles one argument and advances the state to the next parameter, so arguments must be given in
// source order. An argument with a prototyped parameter is converted to that parameter's type, and
// any other one gets the default promotions. With no parameter left, the count is checked before
// the promotion.
void process_call_argument(an_operand_holder *holder, a_call_arg_state *state) {
  an_operand *argument = &holder->operand;
  state->arg_count++;
  a_param_type_ptr param = state->next_param;
  if (state->dependent)
    cplusplus_only("process_call_argument (dependent call)");
  a_boolean converted = false;
  if (state->checking && state->prototyped) {
    if (param != nullptr) {
      prep_argument_operand(argument, param, ocm_argument);
      converted = true;
    } else if (!state->has_ellipsis) {
      too_many_arguments(argument, state);
    }
  } else if (state->checking && param == nullptr && state->min_args < 0) {
    warning_at_pos(140, &argument->start_position);
    report_misra2004_rule_at_pos(16, 6, &argument->start_position);
    state->checking = false;
  }
  // Covers arguments matched by an ellipsis, surplus arguments and calls without a prototype.
  // After "f(int, ...)" called as f(1, 'a', 2.0f), the first argument is converted to `int` above
  // and the other two are promoted here.
  if (!converted) {
    default_argument_promotions(argument);
    if (language_mode == lm_cplusplus && state->prototyped && param == nullptr &&
        state->has_ellipsis && argument->kind != opk_error &&
        is_class_struct_union_type(argument->type) && !is_pod(argument->type) && value_needed())
      warning_at_pos(1290, &argument->start_position);
    // The type comparison is skipped when either side is already in error, which avoids a second
    // message for the same mistake.
    if (state->checking && !state->prototyped && param != nullptr &&
        argument->kind != opk_error && !is_error_type(param->type)) {
      a_diag_severity severity = argument_compatibility_severity(argument, param->type);
      if (severity != 0)
        diag_at_pos(severity, 180, &argument->start_position);
    }
  }
  if (param != nullptr) {
    // When this step leaves no further parameter, the current argument belongs to the last named
    // one, which is taken as the format string of a printf-like or scanf-like routine. For a
    // (stream, format, ...) parameter list that is the second argument, and `format_args` then
    // points at the third holder, or is null if there is none.
    state->next_param = param->next;
    if (state->next_param == nullptr && state->checking &&
        (state->format_kind == fmk_printf || state->format_kind == fmk_scanf)) {
      state->format_args = holder->next;
      state->format_text = format_string_of_argument(argument);
    }
  }
}

// Runs after all explicit arguments have been processed and turned into nodes. For a prototyped
// routine it either reports a missing argument or appends the default arguments. For an old-style
// one it only warns about the count.
void finish_call_arguments(a_call_arg_state *state) {
  if (!state->checking)
    return;
  if (state->prototyped) {
    // All remaining parameters are checked before any default is copied, so a call that lacks a
    // required argument adds no default nodes. Given f(int a, int b = 2), f(1) arrives here with
    // `b` as the next parameter and passes, while f() stops at `a` with error 165.
    for (a_param_type_ptr p = state->next_param; p != nullptr; p = p->next) {
      if (!p->has_default_arg && !p->default_arg_pending) {
        error_at_curr_pos(165);
        call_arguments_valid = false;
        return;
      }
    }
    // Each default is copied for this call, and the copy's link is cleared before it joins the
    // list. Appending through last_node places the defaults behind the explicit arguments, in
    // parameter order.
    for (a_param_type_ptr p = state->next_param; p != nullptr; p = p->next) {
      an_expr_node_ptr node = copy_default_arg_expr(state->routine, p, false, false);
      node->next = nullptr;
      register_copied_temporaries(node);
      if (state->last_node == nullptr)
        state->first_node = node;
      else
        state->last_node->next = node;
      state->last_node = node;
    }
    state->next_param = nullptr;
    return;
  }
  // A known minimum is compared with the number of arguments passed. Otherwise, any parameter not
  // reached means too few. The cast to `int` makes the comparison signed, like min_args.
  a_boolean too_few = state->min_args >= 0 ? int(state->arg_count) < state->min_args
                                           : state->next_param != nullptr;
  if (too_few) {
    warning_at_curr_pos(165);
    report_misra2004_rule(16, 6);
  }
}

// Processes a complete argument list and leaves the resulting node list in state->first_node. It
// takes over the holder chain and frees it, so the caller must not use `arguments` afterwards.
void process_call_arguments(an_operand_holder *arguments, a_call_arg_state *state) {
  call_arguments_valid = true;
  if (state->routine_type_known && !state->prototyped && language_mode != lm_cplusplus)
    remark_at_pos(3077, &state->position);
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    process_call_argument(h, state);
  // This has to happen while the holders still exist, because format_args points into the chain.
  // It also follows the loop above, so the operands checked here already have their promoted
  // types.
  if (state->format_text != nullptr)
    check_format_string_arguments(state);
  // The nodes are built in a separate pass after the format check, which works on operands. Each
  // node's link is cleared and then set by the append, so the list follows the argument order.
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next) {
    an_expr_node_ptr node = make_node_from_operand(&h->operand);
    node->next = nullptr;
    if (state->last_node == nullptr)
      state->first_node = node;
    else
      state->last_node->next = node;
    state->last_node = node;
  }
  finish_call_arguments(state);
  free_operand_holder_chain(arguments);
}

// ---------------------------------------------------------------------------
// Call nodes.

// Pragma kinds that make a routine a handler, which may not be called.
static const a_byte handler_pragma_kinds[] = {32, 86, 88, 94, 117, 129, 130, 132};
enum { inline_asm_pragma_kind = 34 };

static a_boolean routine_has_pragma_kind(a_routine_ptr routine, a_byte kind) {
  for (const a_routine_pragma_slot &slot : routine->pragma_slots)
    if (slot.pragma_kind == kind)
      return true;
  return false;
}

static a_boolean is_handler_routine(a_routine_ptr routine) {
  for (a_byte kind : handler_pragma_kinds)
    if (routine_has_pragma_kind(routine, kind))
      return true;
  return false;
}

// Searches from the innermost scope outwards, so inside nested blocks it finds the nearest
// enclosing routine. It returns null outside any routine, for example in a file-scope initializer,
// and callers have to test for that.
a_routine_ptr routine_being_compiled() {
  for (int i = scope_stk_top; i >= 0; --i)
    if (scope_entry(i)->kind == ssk_routine && scope_entry(i)->assoc_routine != nullptr)
      return scope_entry(i)->assoc_routine;
  return nullptr;
}

// Returns false when the call cannot be built, in which case make_call_node yields an error node.
// A void return type is accepted, apart from the qualified one rejected under strict rules, and a
// complete type passes without a message.
a_boolean check_call_return_type(a_type_ptr routine_type, const a_source_position *position,
                                 a_boolean call, a_boolean value_needed,
                                 a_routine_ptr routine) {
  (void)call;
  (void)value_needed;
  a_type_ptr type = f_skip_typerefs(routine_type);
  a_type_ptr return_type = type->variant.routine.return_type;
  // In strict C, a return type such as "const void" gets message 816 with the configured severity.
  // The call is refused only if that severity is an error or higher; otherwise the checks go on
  // and the call is kept.
  if (strict && language_mode != lm_cplusplus && is_void_type(return_type) &&
      get_type_qualifiers(return_type, true) != 0) {
    diag_at_pos(a_diag_severity(strict_severity), 816, position);
    if (strict_severity >= es_error)
      return false;
  }
  if (is_void_type(return_type) || !is_incomplete_type(return_type))
    return true;
  // In this mode an incomplete class as return type draws a warning the first time, and the call
  // is still built.
  if (microsoft_bugs && is_class_struct_union_type(return_type)) {
    if (incomplete_return_reported.insert(type).second)
      warning_at_pos(1346, position);
    return true;
  }
  // insert() reports whether the type is new, so the message appears once per routine type. Later
  // calls through the same type return false silently, since the earlier error already stands. The
  // key is the type without typedefs, so two typedef names for one type share an entry.
  if (incomplete_return_reported.insert(type).second) {
    a_symbol_ptr symbol =
        routine != nullptr ? routine->source_corresp.symbol : nullptr;
    if (symbol != nullptr)
      diag_at_pos_with_sym_and_type(es_error, 409, position, symbol, return_type);
    else
      error_at_pos_with_type(862, position, return_type);
  }
  return false;
}

// A virtual call on the object under construction or destruction reaches the function of
// the class being built, or of a base of it: a pure one there has no body to run.
static void check_pure_virtual_call(a_routine_ptr routine, an_expr_node_ptr object,
                                    const a_source_position *position) {
  // `object` is the node linked directly behind the callee. For a member call this is the implicit
  // object argument, because finish_call puts it in front of the other arguments.
  if (!routine->is_pure_virtual || object == nullptr)
    return;
  a_routine_ptr caller = routine_being_compiled();
  a_variable_ptr this_variable = current_this_variable();
  if (caller == nullptr || this_variable == nullptr ||
      (caller->special_kind != 1 && caller->special_kind != 2))
    return;
  // Calling a function of a base wraps `this` in casts. They are peeled off so that the comparison
  // sees the variable itself; a call on any other object is left alone.
  while (object->kind == enk_operation && (object->variant.operation.kind == eok_base_class_cast ||
                                           object->variant.operation.kind == eok_cast))
    object = object->variant.operation.operands;
  if (object->kind != enk_variable || object->variant.variable != this_variable)
    return;
  a_type_ptr routine_class = static_cast<a_type_ptr>(routine->source_corresp.parent);
  a_type_ptr caller_class = static_cast<a_type_ptr>(caller->source_corresp.parent);
  if (routine_class == nullptr || caller_class == nullptr || !is_class_struct_union_type(routine_class) ||
      !is_class_struct_union_type(caller_class))
    return;
  routine_class = f_skip_typerefs(routine_class);
  caller_class = f_skip_typerefs(caller_class);
  // The warning needs the pure function to be declared in the class of the calling constructor or
  // destructor, or in one of its bases. With `struct A { virtual void f() = 0; }` and B derived
  // from A, a virtual call of f() on `this` in the constructor of B qualifies through the base
  // lookup.
  if (routine_class == caller_class || find_base_class_of(caller_class, routine_class) != nullptr)
    warning_at_pos(662, position);
}

// Builds the operation node from `function`, whose `next` link must already hold the argument
// list. It returns an error node only when the return type is refused; the target errors below are
// reported but the node is still made. `call_node`, if given, receives the new node, or null on
// refusal.
an_expr_node_ptr make_call_node(an_expr_node_ptr function, a_type_ptr routine_type,
                                a_boolean is_virtual, a_boolean suppress_virtual,
                                int call_attributes, const a_source_position *position,
                                an_expr_node_ptr *call_node) {
  (void)suppress_virtual;
  if (call_node != nullptr)
    *call_node = nullptr;
  routine_type = f_skip_typerefs(routine_type);
  a_routine_ptr routine = nullptr;
  // An implicit address operation around the callee is looked through to find the routine called
  // directly. For a call through a pointer variable, `routine` stays null and the checks that
  // depend on a known routine are skipped.
  an_expr_node_ptr callee = function;
  if (callee->kind == enk_operation &&
      (callee->variant.operation.kind == eok_implicit_address_138 ||
       callee->variant.operation.kind == eok_implicit_address_139 ||
       callee->variant.operation.kind == eok_implicit_address_140))
    callee = callee->variant.operation.operands;
  if (callee != nullptr && callee->kind == enk_routine_address)
    routine = callee->variant.routine;
  if (!check_call_return_type(routine_type, position, true, value_needed(), routine))
    return make_error_node();
  // With no expression stack entry the call counts as evaluated. In an unevaluated context the
  // routine is neither marked as called nor tested against the target rules, since no call takes
  // place there.
  a_boolean evaluated = curr_expr_stack_entry == nullptr || curr_expr_stack_entry->evaluated;
  if (routine != nullptr && evaluated) {
    note_first_routine_use(routine, position);
    routine->called = 1;
    if (language_mode == lm_cplusplus && is_virtual)
      check_pure_virtual_call(routine, function->next, position);
    record_library_name_use(routine->source_corresp.name);
    if ((target_family == tf_qk500 || target_family == tf_zm16 || target_family == tf_vt) &&
        is_handler_routine(routine))
      error_at_pos(3048, position);
    a_routine_ptr caller = routine_being_compiled();
    if (routine_has_pragma_kind(routine, inline_asm_pragma_kind) && caller != nullptr)
      caller->calls_inline_asm_routine = 1;
    // Caller and callee must have the same pmodule number, unless the callee's is -1. A caller
    // numbered 3 may call a callee numbered 3 or -1, while a callee numbered 2 gets error 3072. At
    // file scope there is no caller and the test is skipped.
    if (target_family == tf_qk500 && multi_level > 0 && caller != nullptr &&
        routine->pmodule_number != -1 && routine->pmodule_number != caller->pmodule_number)
      error_at_curr_pos(3072);
    const char *name = routine->source_corresp.name;
    if (name != nullptr)
      check_rtos_kernel_name(name, position);
    // These two names are refused as explicit callees whatever their declaration looks like,
    // because the comparison uses the name alone.
    if (name != nullptr &&
        (std::strcmp(name, "__stack_chk_fail") == 0 ||
         std::strcmp(name, "__control_flow_integrity") == 0))
      error_at_curr_pos_with_str(3087, name);
  }
  // The pointer-to-member test comes first, so a callee of that type gets its own operator even if
  // is_virtual is set.
  an_expr_operator_kind op = eok_call;
  if (is_ptr_to_member_type(function->type))
    op = an_expr_operator_kind(155);
  else if (is_virtual)
    op = an_expr_operator_kind(154);
  an_expr_node_ptr node =
      make_operation_node(op, routine_return_lowered_type(routine_type), function);
  // The attributes are shifted into their field and masked. The other flag bits of the node are
  // preserved, and attribute bits that do not fit the field are dropped.
  node->variant.operation.flags = a_byte(
      (node->variant.operation.flags & ~CALL_ATTRIBUTE_MASK) |
      ((call_attributes << CALL_ATTRIBUTE_SHIFT) & CALL_ATTRIBUTE_MASK));
  if (call_node != nullptr)
    *call_node = node;
  return node;
}

// Wraps the call node into an operand and gives it the position passed in, also when the node is
// an error. A caller that wants the position of the callee instead, as finish_call does, has to
// set it afterwards.
void finish_call_operand(an_expr_node_ptr function, a_type_ptr routine_type,
                         a_boolean is_virtual, a_boolean qualified, int call_attributes,
                         const a_source_position *position, an_operand *result,
                         an_expr_node_ptr *call_node) {
  (void)qualified;
  an_expr_node_ptr node = make_call_node(function, routine_type, is_virtual, false,
                                         call_attributes, position, call_node);
  if (node->kind == enk_error) {
    make_error_operand(result);
    result->start_position = *position;
    return;
  }
  make_expression_operand(node, node->type, result);
  make_call_result_temporary(result);
  result->start_position = *position;
}

// Expects a callee that is already a pointer to a function or a pointer to member, so finish_call
// runs the default conversions first. The arguments must be complete, including defaults and any
// object argument, because nothing is matched against parameters here.
void make_call_operand(an_operand *function, an_expr_node_ptr arguments, int call_attributes,
                       const a_source_position *position, an_operand *result) {
  if (function->kind == opk_error) {
    make_error_operand(result);
    result->start_position = *position;
    return;
  }
  if (function->flags_a & OPA_BOUND_FUNCTION)
    cplusplus_only("make_call_operand (member function call)");
  a_type_ptr plain = f_skip_typerefs(function->type);
  a_type_ptr routine_type = plain->kind == tk_ptr_to_member
                                ? f_skip_typerefs(plain->variant.ptr_to_member.member_type)
                                : f_skip_typerefs(type_pointed_to(function->type));
  // The argument list is attached as the callee's `next` link. This must be done before
  // finish_call_operand, since the operation node takes the callee as the head of its operand
  // list.
  an_expr_node_ptr node = make_node_from_operand(function);
  node->next = arguments;
  finish_call_operand(node, routine_type, (function->flags_a & OPA_VIRTUAL_UNQUALIFIED) != 0,
                      (function->flags_a & OPA_QUALIFIED) != 0, call_attributes, position,
                      result, nullptr);
  // A call that returns a reference designates the object referred to: an lvalue whose
  // address the call yields.
  a_type_ptr return_type = routine_type->kind == tk_routine ? routine_type->variant.routine.return_type : nullptr;
  // For "int &f()", the expression node gets type `int *` while the operand gets type `int` and
  // becomes an lvalue. An operand that is an lvalue already is left as it is, so the adjustment is
  // not applied twice.
  if (language_mode == lm_cplusplus && result->kind == opk_expression && return_type != nullptr &&
      is_reference_type(return_type) && result->value_category != vcat_lvalue) {
    result->value.expr->type = make_pointer_type(type_pointed_to(return_type), 0);
    result->type = type_pointed_to(return_type);
    result->value_category = vcat_lvalue;
  }
}

// ---------------------------------------------------------------------------
// The call scanner.

// An undeclared identifier called as a function: declared implicitly (C90, and C99 unless
// strict), else error 20.
static void declare_called_identifier(an_operand *function) {
  a_symbol_ptr symbol = function->value.symbol;
  std::string name(symbol->header->name, symbol->header->length);
  if (language_mode == lm_cplusplus || (c99 && strict)) {
    error_at_pos_with_str(20, &function->start_position, name.c_str());
    change_to_error_operand(function);
    return;
  }
  if (c99)
    warning_at_pos_with_str(223, &function->start_position, name.c_str());
  else
    remark_at_pos_with_str(223, &function->start_position, name.c_str());
  // The implicit declaration may leave the symbol used for the undeclared name with another kind.
  // In that case the same name is looked up again to reach the routine symbol, and if none is
  // found the callee becomes an error operand.
  declare_implicit_function(symbol);
  a_symbol_ptr routine = symbol;
  if (routine->kind != sk_routine) {
    a_locator locator = empty_locator;
    locator.header = symbol->header;
    routine = id_lookup(&locator, 0);
  }
  // The position is copied first, because make_function_designator_operand writes its result over
  // `function`.
  a_source_position start = function->start_position;
  if (routine != nullptr && routine->kind == sk_routine) {
    check_misra_banned_library_function(routine, &start);
    make_function_designator_operand(routine, false, &start, nullptr, function);
  }
  else
    change_to_error_operand(function);
}

// Expects "(" as the current token and steps over it. On a well-formed list the current token
// afterwards is ")", which the caller still has to consume.
an_operand_holder *scan_argument_list() {
  get_token();
  return scan_arguments_to_rparen();
}

// Returns one holder per argument in source order, or null for an empty list. The caller owns the
// chain.
an_operand_holder *scan_arguments_to_rparen() {
  an_operand_holder *first = nullptr, *last = nullptr;
  if (curr_token == tok_rparen)
    return nullptr;
  for (;;) {
    an_operand_holder *holder = alloc_operand_holder();
    holder->next = nullptr;
    holder->operand.flags_c = 0;
    // The comma ends an expression here instead of acting as an operator, so f(a, b) gives two
    // holders and f((a, b)) gives one.
    scan_expr_full(&holder->operand, nullptr, 0, SEF_COMMA_ENDS);
    if (last == nullptr)
      first = holder;
    else
      last->next = holder;
    last = holder;
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  return first;
}

// Whether ordinary lookup found a function declared in a block: that declaration hides the
// functions of the arguments' namespaces.
static a_boolean declared_in_block(a_symbol_ptr symbol) {
  // A negative index means that the symbol's scope was not found on the scope stack, and the
  // declaration is then not treated as local to a block.
  int index = scope_index_for_number(symbol->scope_number);
  if (index < 0)
    return false;
  a_scope_kind kind = scope_entry(index)->kind;
  return kind == ssk_block || kind == ssk_routine || kind == ssk_condition;
}

// C++: the functions that argument-dependent lookup adds to an unqualified callee that is
// undeclared or names namespace functions.
static a_symbol_list_entry *functions_found_through_arguments(const an_operand *callee,
                                                              an_operand_holder *arguments) {
  // An undeclared name needs only to be unqualified. A name that ordinary lookup did find must
  // also be a bare identifier, no class member and not declared in a block; otherwise null is
  // returned and the set is not extended.
  a_symbol_ptr named = callee->kind == opk_undeclared_identifier ? callee->value.symbol
                                                                 : called_function_symbol(callee);
  if (named == nullptr || (callee->flags_a & OPA_QUALIFIED) ||
      (callee->kind != opk_undeclared_identifier &&
       (!(callee->flags_a & OPA_BARE_IDENTIFIER) || (named->flags1 & SF1_IS_CLASS_MEMBER) ||
        declared_in_block(named))))
    return nullptr;
  a_pair_entry *entities = nullptr, *namespaces = nullptr;
  a_boolean any_namespace = false;
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next) {
    if (h->operand.kind == opk_overloaded_function && h->operand.value.symbol != nullptr &&
        h->operand.value.symbol->kind == sk_overloaded_function) {
      // A set of functions ("g(f)", "g(&f)"): each one's namespace and the classes and
      // namespaces of a function's parameter and result types.
      for (a_symbol_ptr f = h->operand.value.symbol->kind_data.overload_first; f != nullptr; f = f->next) {
        a_symbol_ptr g = resolve_projections(f);
        if (g == nullptr || (g->flags1 & SF1_IS_CLASS_MEMBER) ||
            (g->kind != sk_routine && g->kind != sk_function_template))
          continue;
        // A function template contributes only its enclosing namespace, because it has no single
        // type to take parameter classes from. An ordinary function contributes both.
        if (g->kind == sk_routine && g->kind_data.routine != nullptr)
          collect_associated_entities(g->kind_data.routine->type, &entities);
        a_pair_entry *e = alloc_pair_entry(0);
        e->pointer = g->parent;
        e->next = namespaces;
        namespaces = e;
        any_namespace = true;
      }
    } else if (h->operand.kind != opk_error && h->operand.type != nullptr) {
      collect_associated_entities(h->operand.type, &entities);
    }
  }
  // Arguments of built-in types alone, as in f(1), associate nothing, so there is nowhere to look
  // and the callee stays as ordinary lookup left it.
  if (entities == nullptr && !any_namespace)
    return nullptr;
  a_locator locator = empty_locator;
  locator.header = named->header;
  locator.position = callee->start_position;
  a_symbol_list_entry *found = argument_dependent_lookup(&locator, entities, namespaces);
  // The two work lists are freed once the lookup is done. The returned list belongs to the caller
  // and is released in finish_call, or earlier if a template binding replaces it.
  free_pair_entries(0, entities);
  free_pair_entries(0, namespaces);
  return found;
}

static void finish_call(an_operand *left, an_operand_holder *arguments, a_boolean arguments_scanned,
                        a_symbol_list_entry *associated, unsigned long templates_declared_until,
                        unsigned long call_site, a_boolean refused,
                        const a_source_position *call_position, a_source_position start,
                        a_boolean from_source, an_operand *result);

// Entered with "(" as the current token and left after the matching ")". Its main task is to
// settle what the callee names, which in C++ needs the arguments first; finish_call then does the
// rest.
void scan_call_operator(an_operand *left, an_operand *result) {
  a_source_position position = curr_token_pos;
  unsigned long call_site = curr_tsn; // the "(": an instance reads it with the same number
  a_source_position start = left->start_position;
  a_boolean refused = false;
  // The call is refused but scanning goes on, so the tokens up to ")" are still consumed.
  // `refused` later forces an error operand.
  if (in_constant_context()) {
    error_at_pos(59, &position);
    refused = true;
  }
  // Microsoft C++: "0(...)" is no call; the arguments are scanned but not evaluated.
  if (language_mode == lm_cplusplus && microsoft && !refused && left->kind == opk_constant &&
      is_integral_type(left->type) && operand_is_zero_constant(left)) {
    warning_at_pos(1202, &position);
    an_expr_stack_entry entry;
    // The entry is a local object on the expression stack and has to be popped before this block
    // ends. Both of its flags are cleared before scanning, so calls among the ignored arguments
    // are not recorded as uses.
    push_expr_stack(expr_context_kind(), &entry, false, false);
    entry.value_needed = 0;
    entry.evaluated = 0;
    an_operand_holder *ignored = scan_argument_list();
    pop_expr_stack();
    free_operand_holder_chain(ignored);
    expect_token(tok_rparen, 18);
    *result = *left;
    result->flags_b |= OPB_HAS_EFFECT;
    result->start_position = start;
    return;
  }
  an_operand_holder *arguments = nullptr;
  a_boolean arguments_scanned = false;
  a_symbol_list_entry *associated = nullptr;
  // In C++ the arguments must be known before the callee, because argument-dependent lookup and
  // template deduction work from their types. In C they are left for finish_call.
  if (language_mode == lm_cplusplus && left->kind != opk_error &&
      (left->kind == opk_undeclared_identifier || called_function_symbol(left) != nullptr)) {
    arguments = scan_argument_list();
    arguments_scanned = true;
    if (left->kind == opk_undeclared_identifier &&
        left->value.symbol->kind == sk_function_template) {
      // Resolved as a set of the instances that the arguments deduce, with the functions of
      // the arguments' namespaces and classes; with explicit arguments ("f<int>(s)") only
      // the templates found there, given the same arguments.
      left->kind = opk_overloaded_function;
      // The operand kind has been changed before this lookup on purpose: the name is now taken
      // through called_function_symbol, and the tests for a bare identifier, a class member and a
      // block declaration apply to it.
      associated = functions_found_through_arguments(left, arguments);
      if (has_explicit_template_arguments(left->value.symbol))
        associated = templates_with_explicit_arguments_of(left->value.symbol, associated);
    } else {
      associated = functions_found_through_arguments(left, arguments);
      // The first function found stands in as the callee so that the operand names something. The
      // whole list is still passed on, so overload resolution is not limited to that first one.
      if (associated != nullptr && left->kind == opk_undeclared_identifier) {
        if (associated->symbol->kind == sk_function_template) {
          // The instances that the arguments deduce, with the other functions found.
          left->value.symbol = associated->symbol;
          left->kind = opk_overloaded_function;
        } else {
          make_function_designator_operand(associated->symbol, false, &start, nullptr, left);
        }
      }
    }
  }
  // A call of a template's definition bound where the template is defined: its instances
  // call the function chosen there (a function template: the instance its arguments deduce).
  unsigned long templates_declared_until = 0;
  // The binding replaces whatever was found at this point, including the associated functions,
  // which are dropped so that they cannot compete with the function chosen at the definition.
  if (arguments_scanned && left->kind != opk_error)
    if (a_symbol_ptr bound = binding_at_template_definition(call_site, 0)) {
      free_symbol_list_entries(associated);
      associated = nullptr;
      if (bound->kind == sk_function_template) {
        // Of its overloads, those the definition saw.
        templates_declared_until = template_definition_point();
        // init_operand resets the operand, so the qualified flag, the references and the position
        // are saved or reapplied around it.
        a_byte qualified = left->flags_a & OPA_QUALIFIED;
        a_reference_record *references = left->references;
        init_operand(opk_overloaded_function, left);
        left->value.symbol = bound;
        left->type = unknown_type();
        left->value_category = vcat_function;
        left->flags_a |= qualified;
        left->references = references;
        left->start_position = start;
      } else {
        make_function_designator_operand(bound, (left->flags_a & OPA_QUALIFIED) != 0, &start,
                                         left->references, left);
      }
    }
  // In C this happens before the arguments are scanned, so in f(f(1)) the inner call already finds
  // the declaration made for the outer one. In C++ it leads to error 20 and an error operand.
  if (left->kind == opk_undeclared_identifier)
    declare_called_identifier(left);
  // C++: a call of a class object.
  if (language_mode == lm_cplusplus && left->kind != opk_error && !refused &&
      is_class_struct_union_type(left->type)) {
    an_operand_holder *arguments = scan_argument_list();
    resolve_class_object_call(left, arguments, &position, result);
    expect_token(tok_rparen, 18);
    result->start_position = start;
    return;
  }
  finish_call(left, arguments, arguments_scanned, associated, templates_declared_until, call_site,
              refused, &position, start, true, result);
}

// For calls whose arguments do not come from the token stream. No token is read, no ")" is
// expected and no template binding is recorded. The argument holders are consumed, as in a scanned
// call.
void make_call_with_arguments(an_operand *function, an_operand_holder *arguments,
                              const a_source_position *position, an_operand *result) {
  finish_call(function, arguments, true, nullptr, 0, 0, false, position, function->start_position,
              false, result);
}

// The rest of a call once the callee is known: overload resolution against the arguments,
// the argument checks and the call node. From the source (`from_source`) the arguments not
// yet scanned are scanned and ")" is expected.
static void finish_call(an_operand *left, an_operand_holder *arguments, a_boolean arguments_scanned,
                        a_symbol_list_entry *associated, unsigned long templates_declared_until,
                        unsigned long call_site, a_boolean refused,
                        const a_source_position *call_position, a_source_position start,
                        a_boolean from_source, an_operand *result) {
  a_source_position position = *call_position;
  // C++: a callee that names functions is resolved against the arguments first.
  an_expr_node_ptr object_argument = nullptr;
  an_operand *static_object = nullptr;
  if (language_mode == lm_cplusplus && left->kind != opk_error &&
      called_function_symbol(left) != nullptr) {
    if (!arguments_scanned)
      arguments = scan_argument_list();
    arguments_scanned = true;
    a_boolean argument_failed = false;
    // Failed arguments are noted first, so that a callee left in error after resolving against
    // them is not changed again, and no binding is recorded from their types.
    for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
      if (h->operand.kind == opk_error)
        argument_failed = true;
    if (refused || !resolve_named_callee(left, arguments, associated, &object_argument, &static_object,
                                        templates_declared_until)) {
      if (!argument_failed || left->kind != opk_error)
        change_to_error_operand(left);
    } else if (from_source && !argument_failed && object_argument == nullptr &&
               static_object == nullptr) {
      std::vector<a_type_ptr> argument_types;
      for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
        argument_types.push_back(h->operand.type);
      record_binding_at_template_definition(called_function_symbol(left), argument_types, call_site, 0,
                                            arguments);
    }
  }
  free_symbol_list_entries(associated);
  // C++: "(object.*pm)(...)" calls the member function through the pointer to member.
  a_boolean member_pointer_call = language_mode == lm_cplusplus && left->kind == opk_expression &&
                                  left->value_category == vcat_function &&
                                  is_ptr_to_member_type(left->type) &&
                                  left->bound_function_object != nullptr;
  // The object becomes a node now and is later put in front of the arguments. The pointer to
  // member itself must keep its type, so the default conversions are applied only to other
  // callees.
  if (member_pointer_call)
    object_argument = make_node_from_operand(left->bound_function_object);
  else
    do_operand_default_conversions(left);
  a_type_ptr routine_type = nullptr;
  a_routine_ptr routine = nullptr;
  if (left->kind != opk_error && !refused) {
    if (member_pointer_call) {
      routine_type = f_skip_typerefs(f_skip_typerefs(left->type)->variant.ptr_to_member.member_type);
      // The object is the implicit "this" argument: a const or volatile object needs a
      // member function with those qualifiers.
      a_type_ptr object_pointer = left->bound_function_object->type;
      a_type_qualifier_set object_q =
          is_pointer_type(object_pointer)
              ? get_type_qualifiers(type_pointed_to(object_pointer), false) & TQ_CV
              : 0;
      a_type_qualifier_set this_q = routine_type->variant.routine.extra_info->this_qualifiers & TQ_CV;
      // Any qualifier of the object that the member function lacks is an error. A const object
      // with an unqualified member leaves `const` over and is refused; with a "const volatile"
      // member nothing is left and the call is accepted.
      if (object_q & ~this_q) {
        a_type_ptr class_type = unqualified_type(type_pointed_to(object_pointer));
        a_type_ptr this_type =
            make_pointer_type(this_q != 0 ? f_make_qualified_type(class_type, this_q) : class_type, 0);
        error_at_pos_with_types(167, &left->start_position, object_pointer, this_type);
        change_to_error_operand(left);
        // With the type cleared, the arguments are freed without being matched, and the error
        // operand makes the call fail.
        routine_type = nullptr;
      }
    } else if (is_pointer_type(left->type) && is_routine_type(type_pointed_to(left->type))) {
      // The routine type is enough to check the arguments. `routine` additionally identifies the
      // function when the operand names one, and the later checks receive it.
      routine_type = f_skip_typerefs(type_pointed_to(left->type));
      routine = operand_routine(left);
    } else {
      error_operand_with_message(109, left);
    }
  }
  if (routine_type != nullptr && misra2004_checking &&
      !routine_type->variant.routine.extra_info->prototyped)
    report_misra2004_rule_at_pos(8, 1, &position);
  if (target_family == tf_vt)
    check_tfu_option_for_call(routine, &position);
  // Reached with unscanned arguments in C, and in C++ when the callee does not name functions,
  // such as a pointer variable. They are scanned even if the callee is in error, to keep the token
  // stream in step.
  if (!arguments_scanned && from_source)
    arguments = scan_argument_list();
  a_boolean failed = left->kind == opk_error || refused;
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    if (h->operand.kind == opk_error)
      failed = true;
  if (!failed) {
    check_misra_memory_function_arguments(routine, arguments);
    check_misra_ctype_call_arguments(routine, arguments);
  }
  a_call_arg_state state;
  start_call_argument_processing(routine_type, routine, &state);
  // Set after start_call_argument_processing, which clears the whole state. process_call_arguments
  // uses it for the remark on calls without a prototype.
  state.position = position;
  an_expr_node_ptr argument_nodes = nullptr;
  if (routine_type != nullptr) {
    // An argument-count or conversion error makes the call an error operand; warnings
    // (the Microsoft-mode count warnings among them) keep it.
    unsigned long errors_before = total_error_count();
    process_call_arguments(arguments, &state);
    argument_nodes = state.first_node;
    // The object is added only after the explicit arguments were processed, so it is neither
    // counted nor matched against a parameter. Being first in the list is also what
    // check_pure_virtual_call relies on.
    if (object_argument != nullptr) {
      object_argument->next = argument_nodes;
      argument_nodes = object_argument;
    }
    if (total_error_count() != errors_before)
      failed = true;
  } else {
    free_operand_holder_chain(arguments);
  }
  // The closing parenthesis is consumed before the failure test, so scanning resumes behind the
  // call even when the result is an error operand.
  if (from_source)
    expect_token(tok_rparen, 18);
  if (failed) {
    make_error_operand(result);
    result->start_position = start;
    return;
  }
  make_call_operand(left, argument_nodes, 0, &position, result);
  // make_call_operand used the position of the call, so the start is moved back to that of the
  // callee. This is done before the error test so that an error result has it as well.
  result->start_position = start;
  if (result->kind == opk_error)
    return;
  keep_object_of_static_member(static_object, result);
  result->flags_b |= OPB_NOT_COMPOSITE | OPB_HAS_EFFECT;
  result->last_operator = eok_call;
  mark_operand_used(OPU_USED | OPU_VALUE_FETCHED, result);
}
