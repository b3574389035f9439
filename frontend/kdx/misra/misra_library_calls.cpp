/*
 * Reports standard-library routines whose use MISRA bans or restricts, recognising them by name. A
 * referenced routine is looked up in the numbered lists of misra_library_names.cpp, where the C99,
 * extension and target options decide which lists apply. Calls of the memory and
 * character-classification functions have their arguments examined as well, with the types they
 * had before conversion to the parameter types. The checks hold no state of their own between
 * calls; their result is the reports they issue.
 */
#include "misra_library_calls.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "expr_parse.h"
#include "fe_options.h"
#include "il_to_str.h"
#include "macro.h"
#include "misra.h"
#include "misra_essential.h"
#include "types.h"

namespace {

// List numbers of the library-name table (misra_library_names.cpp).
enum {
  // The numbers are indexes into the `lists` array of misra_library_names.cpp. Nothing ties the
  // two together at compile time, so a list inserted or moved there makes a rule here look for the
  // wrong names unless these values follow.
  list_memory = 3,
  list_jumps = 4,
  list_signals = 5,
  list_wide_io = 6,
  list_wide_io_c99 = 7,
  list_process = 8,
  list_search_sort = 9,
  list_wide_time_c99 = 11,
  list_far_conversions = 12,
  list_far_search_sort = 13,
  list_time = 14,
  list_stdio = 15,
  list_stdio_c99 = 16,
  list_stdio_streams = 17,
  list_stdio_extras = 18,
  list_floating_env = 19
};

bool in_list(const char *name, int list) {
  return misra_library_name_in_list(name, list);
}

// For short sets that have no numbered list; the comparison is exact and case-sensitive.
bool is_one_of(const char *name, std::initializer_list<const char *> names) {
  for (const char *n : names)
    if (std::strcmp(name, n) == 0)
      return true;
  return false;
}

// Null for a missing callee, and possibly for a routine without a name, so callers must test the
// result before comparing it.
const char *routine_name(a_routine_ptr routine) {
  if (routine == nullptr)
    return nullptr;
  return routine->source_corresp.name;
}

// The first matching row of the banned-name table is reported; false when none matched.
bool report_banned_name_row(const char *name, const a_source_position *position) {
  bool extensions = misra2004_check_language_extension != 0;
  bool zm16 = target_family == tf_zm16;
  if (in_list(name, list_memory)) {
    report_misra2004_rule_at_pos(20, 4, position);
    report_misra2012_rule_at_pos(21, 3, position);
  } else if (in_list(name, list_jumps)) {
    report_misra2004_rule_at_pos(20, 7, position);
    report_misra2012_rule_at_pos(21, 4, position);
  } else if (in_list(name, list_signals)) {
    report_misra2004_rule_at_pos(20, 8, position);
    report_misra2012_rule_at_pos(21, 5, position);
  } else if (is_one_of(name, {"atoi", "atof", "atol"})) {
    report_misra2004_rule_at_pos(20, 10, position);
    report_misra2012_rule_at_pos(21, 7, position);
  } else if ((c99 && std::strcmp(name, "atoll") == 0) ||
             (extensions && (target_family == tf_qk500 || zm16) &&
              std::strcmp(name, "atoff") == 0) ||
             (extensions && zm16 && in_list(name, list_far_conversions))) {
    // C:2012 report alone: atoll counts in C99 mode, the other names when language extensions are
    // checked and the target family matches.
    report_misra2012_rule_at_pos(21, 7, position);
  } else if (misra2012_checking && in_list(name, list_process)) {
    // This row applies with C:2012 checking on. With it off, abort, exit and system fall through
    // to the 2004 row below; getenv is not in the list and reaches that row in both modes.
    report_misra2012_rule_at_pos(21, 8, position);
  } else if (is_one_of(name, {"abort", "exit", "getenv", "system"})) {
    report_misra2004_rule_at_pos(20, 11, position);
  } else if (in_list(name, list_time)) {
    report_misra2004_rule_at_pos(20, 12, position);
    report_misra2012_rule_at_pos(21, 10, position);
  } else if (c99 && in_list(name, list_wide_time_c99)) {
    report_misra2012_rule_at_pos(21, 10, position);
  } else {
    return false;
  }
  return true;
}

// The type an argument leads to: the pointed-to type of a pointer, the element type of an
// array; null for anything else.
a_type_ptr pointed_or_element_type(a_type_ptr type) {
  // Typedefs are skipped before the kind tests and again on the result, so that callers can test
  // the returned type's kind directly.
  type = f_skip_typerefs(type);
  if (is_pointer_type(type))
    return f_skip_typerefs(type_pointed_to(type));
  if (is_array_type(type))
    return f_skip_typerefs(array_element_type(type));
  return nullptr;
}

// The object type a memcmp argument compares: through a pointer, then down arrays.
a_type_ptr compared_object_type(a_type_ptr type) {
  a_type_ptr object = pointed_or_element_type(type);
  // An argument of type int[2][3] first leads to int[3]; the loop goes on to int, the type whose
  // essential category rule 21.16 is about.
  while (object != nullptr && is_array_type(object))
    object = f_skip_typerefs(array_element_type(object));
  return object;
}

// The target-specific spellings count only for their own target family, so elsewhere a function of
// that name is treated as an ordinary one.
bool is_memory_function(const char *name) {
  if (is_one_of(name, {"memcpy", "memmove", "memcmp"}))
    return true;
  if (target_family == tf_vt && is_one_of(name, {"_builtin_memcpy", "_builtin_memmove"}))
    return true;
  return target_family == tf_zm16 &&
         is_one_of(name, {"_COM_memcpy_ff", "_COM_memmove_ff", "_COM_memcmp_ff"});
}

bool is_one_byte_unsigned_integer(a_type_ptr type) {
  type = type != nullptr ? f_skip_typerefs(type) : nullptr;
  return type != nullptr && type->kind == tk_integer && type->size == 1 &&
         !is_signed_integer_type(type);
}

// EOF is taken to be -1, which makes the accepted range -1 to 255: 65 passes, 256 and -2 do not.
bool is_eof_or_unsigned_char_constant(a_constant_ptr constant) {
  if (constant == nullptr || constant->kind != ck_integer)
    return false;
  long long value = integer_constant_value(constant);
  return value >= -1 && value <= 255;
}

// Whether the expression yields, somewhere in it, an unsigned char value or a constant
// from EOF to 255.
bool passes_unsigned_char_test(an_expr_node_ptr root) {
  // Walks the tree with an explicit stack; one matching node anywhere is enough. With int operands
  // x and y, `x + 1` passes through its constant 1, while `x + y` does not pass. Operands are
  // followed below operation nodes only, and null nodes are skipped, so a null root gives false.
  std::vector<an_expr_node_ptr> pending{root};
  while (!pending.empty()) {
    an_expr_node_ptr node = pending.back();
    pending.pop_back();
    if (node == nullptr)
      continue;
    if (is_one_byte_unsigned_integer(node->type))
      return true;
    if (node->kind == enk_constant && is_eof_or_unsigned_char_constant(node->variant.constant))
      return true;
    if (node->kind == enk_operation)
      for (an_expr_node_ptr o = node->variant.operation.operands; o != nullptr; o = o->next)
        pending.push_back(o);
  }
  return false;
}

} // namespace

void check_misra_banned_library_function(a_symbol_ptr routine_symbol,
                                         const a_source_position *position) {
  if ((!misra2004_checking && !misra2012_checking) || routine_symbol == nullptr ||
      routine_symbol->kind != sk_routine || routine_symbol->kind_data.routine == nullptr)
    return;
  a_routine_ptr routine = routine_symbol->kind_data.routine;
  // A routine with another storage class, such as a static one, is the program's own function that
  // happens to share a library name, so it is not reported.
  if (routine->storage_class != sc_unspecified && routine->storage_class != sc_extern)
    return;
  // The header stores the name with its length; the copy gives the terminated text that the
  // strcmp-based lookups need.
  std::string name(routine_symbol->header->name, routine_symbol->header->length);
  const char *n = name.c_str();
  // A match here does not end the checks: the input/output, search and floating-environment lists
  // below are separate tests.
  report_banned_name_row(n, position);
  bool extensions = misra2004_check_language_extension != 0;
  if (in_list(n, list_stdio) || (c99 && in_list(n, list_stdio_c99)))
    report_misra2012_rule_at_pos(21, 6, position);
  else if (extensions && ((target_family == tf_qk500 && in_list(n, list_stdio_streams)) ||
                          (target_family == tf_zm16 && in_list(n, list_stdio_extras))))
    report_misra2012_rule_at_pos(21, 6, position);
  if (in_list(n, list_wide_io) || (c99 && in_list(n, list_wide_io_c99)))
    report_misra2012_rule_at_pos(21, 6, position);
  // The underscore test is a cheap filter before the list search, since both names in that list
  // begin with one.
  if (in_list(n, list_search_sort) ||
      (extensions && target_family == tf_zm16 && n[0] == '_' &&
       in_list(n, list_far_search_sort))) {
    report_misra2012_rule_at_pos(21, 9, position);
    return;
  }
  if (c99 && in_list(n, list_floating_env))
    report_misra2012_rule_at_pos(21, 12, position);
}

void check_misra_memory_function_arguments(a_routine_ptr callee, an_operand_holder *arguments) {
  const char *name = routine_name(callee);
  if (!misra2012_checking || name == nullptr || !is_memory_function(name))
    return;
  // Two arguments are needed for a comparison; the size argument is not examined. A call with
  // fewer is left alone.
  if (arguments == nullptr || arguments->next == nullptr)
    return;
  an_operand *first = &arguments->operand;
  an_operand *second = &arguments->next->operand;
  // An operand already in error has no dependable type, and checking it would add a follow-on
  // report.
  if (first->kind == opk_error || second->kind == opk_error)
    return;
  a_type_ptr t1 = pointed_or_element_type(first->type);
  a_type_ptr t2 = pointed_or_element_type(second->type);
  // Qualifiers are dropped first, so copying from `const int *` to `int *` is accepted, whereas
  // `float *` to `int *` is reported. An argument that is neither pointer nor array has a null
  // type here and is reported too. The position is that of the first argument in either case.
  if (t1 == nullptr || t2 == nullptr ||
      (t1 != t2 && !f_types_are_compatible(unqualified_type(t1), unqualified_type(t2), 0)))
    report_misra2012_rule_at_pos(21, 15, &first->start_position);
  // Rule 21.16 concerns comparison, so the copying functions stop here.
  if (std::strcmp(name, "memcmp") != 0 &&
      !(target_family == tf_zm16 && std::strcmp(name, "_COM_memcmp_ff") == 0))
    return;
  // Both arguments are judged separately, so one call can give two reports.
  for (an_operand *argument : {first, second}) {
    a_type_ptr object = compared_object_type(argument->type);
    if (object != nullptr && is_pointer_type(object))
      continue;
    if (object != nullptr) {
      switch (essential_type_of_type(object, false).category) {
      case ecat_boolean:
      case ecat_signed:
      case ecat_unsigned:
      case ecat_enum:
        // Continues the for loop, not the switch: the argument is accepted. Other categories, such
        // as character or floating, break out and reach the report below, as does an argument with
        // no object type.
        continue;
      default:
        break;
      }
    }
    report_misra2012_rule_at_pos(21, 16, &argument->start_position);
  }
}

// Handles one argument in the form the parser left it: expressions are searched for a suitable
// value, integer constants are tested by range, and a constant address is accepted when it names
// an unsigned one-byte variable. Operand kinds other than expression and constant are not
// reported.
void check_ctype_argument_value(const an_operand *operand) {
  if (!misra2012_checking || operand->kind == opk_error)
    return;
  if (operand->kind == opk_expression) {
    // An lvalue operand's node is its address: its own type is the value's.
    if (!is_one_byte_unsigned_integer(operand->type) &&
        !passes_unsigned_char_test(operand->value.expr))
      report_misra2012_rule_at_pos(21, 13, &operand->start_position);
    return;
  }
  if (operand->kind != opk_constant)
    return;
  const a_constant &constant = operand->value.constant;
  if (constant.kind == ck_integer) {
    if (!is_eof_or_unsigned_char_constant(const_cast<a_constant *>(&constant)))
      report_misra2012_rule_at_pos(21, 13, &operand->start_position);
    return;
  }
  // A variable used as an lvalue may be held as the constant address of that variable; the
  // variable's own type then decides.
  if (constant.kind == ck_address && constant.variant.address.kind == abk_variable &&
      constant.variant.address.entity.variable != nullptr &&
      is_one_byte_unsigned_integer(constant.variant.address.entity.variable->type))
    return;
  report_misra2012_rule_at_pos(21, 13, &operand->start_position);
}

void check_misra_ctype_call_arguments(a_routine_ptr callee, an_operand_holder *arguments) {
  const char *name = routine_name(callee);
  if (!misra2012_checking || name == nullptr || !is_ctype_function_name(name))
    return;
  // An empty argument list runs no check.
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    check_ctype_argument_value(&h->operand);
}
