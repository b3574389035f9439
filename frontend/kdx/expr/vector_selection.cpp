// GKP vector element selection: "v.s1" is the element 1 of the vector v, an lvalue reached
// through a pointer to the element type and a subscript.
#include <cctype>

#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "il_scopes.h"
#include "symbol_tbl.h"
#include "types.h"

void scan_vector_element_selection(an_operand *left, an_operand *result, int flags) {
  a_source_position position = curr_token_pos;
  a_source_position start = left->start_position;
  get_token();
  a_type_ptr vector = f_skip_typerefs(left->type);
  long long element = -1;
  if (curr_token == tok_identifier) {
    a_symbol_header *name = curr_token_locator.header;
    if (name->length == 2 && (name->name[0] == 's' || name->name[0] == 'S') &&
        std::isdigit(static_cast<unsigned char>(name->name[1])) &&
        static_cast<a_targ_size_t>(name->name[1] - '0') < vector->variant.array.number_of_elements)
      element = name->name[1] - '0';
    get_token();
  }
  auto fail = [&]() {
    make_error_operand(result);
    result->start_position = start;
  };
  if (left->kind == opk_error) {
    fail();
    return;
  }
  if (element < 0) {
    error_at_pos(3118, &position);
    fail();
    return;
  }
  if ((flags & SEF_ADDRESS_OPERAND) != 0) {
    error_at_pos(3119, &position);
    fail();
    return;
  }
  a_type_ptr element_type = array_element_type(vector);
  a_type_qualifier_set q = get_type_qualifiers(left->type, false);
  if (q != 0)
    element_type = f_make_qualified_type(element_type, q);
  if (left->value_category != vcat_lvalue) {
    // A vector value is held in a temporary, assigned in front of the element's address.
    an_expr_node_ptr value = make_node_from_operand(left);
    a_variable_ptr temporary = make_temporary_variable(vector, false);
    an_expr_node_ptr target = make_variable_node(temporary);
    target->next = value;
    value->next = nullptr;
    an_expr_node_ptr assignment = make_operation_node(eok_struct_assign, target->type, target);
    an_expr_node_ptr address = make_comma_node(assignment, make_variable_address_node(temporary));
    make_expression_operand(address, address->type, left);
  } else {
    take_address_of_lvalue(left);
  }
  cast_operand(make_pointer_type(element_type, 0), left, true);
  an_operand index;
  index.flags_c = 0;
  make_int_constant_operand(element, &index);
  a_type_ptr pointer = left->type;
  make_binary_operation_operand(eok_subscript_add, left, &index, pointer, result, &position);
  if (result->kind != opk_error) {
    result->type = pointer;
    dereference_operand(result);
  }
  result->start_position = start;
  result->flags_b |= OPB_NOT_COMPOSITE;
  mark_operand_used(OPU_USED, result);
}
