// Expression operands: the operand record, its constructors and changes of form, the
// operand holders, the reference records and the expression-context stack.
#include <cstring>

#include "class_decl.h"
#include "constants.h"
#include "error.h"
#include "expr_call.h"
#include "expr_nodes.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "float_pt.h"
#include "folding.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "lexical.h"
#include "mem.h"
#include "misra2004_operands.h"
#include "object_lifetimes.h"
#include "pragma_target.h"
#include "precompiled_header.h"
#include "symbol_ref.h"
#include "symbol_tbl.h"
#include "templates.h"
#include "trans_unit.h"
#include "types.h"

// Innermost expression context, or null when no expression is being processed. Entries link
// outward through enclosing; push_expr_stack makes an entry current and pop_expr_stack returns to
// the one around it. Much of the code below consults it: whether the context is evaluated decides
// if references count as uses, and its object_lifetime, when set, holds the full expression's
// temporaries.
an_expr_stack_entry *curr_expr_stack_entry;
// References made in the current context and not yet recorded, newest first, linked through
// context_next. The same records are also linked through pending_next into the chains operands
// carry, so a record can be on both lists at once and the two links must not be mixed up. Each
// context has its own list: push_expr_stack saves the outer one and pop_expr_stack puts it back.
a_reference_record *pending_references;

static an_operand_holder *free_operand_holders;
// Records for reuse, linked through pending_next, the link that serves operand chains while a
// record is live.
static a_reference_record *free_reference_records;
// Built on first use by make_special_float_operand and cleared again by module_expr_init.
static a_constant_ptr cached_nan_constant;
static a_constant_ptr cached_infinity_constant;

// ---------------------------------------------------------------------------
// Construction and change of form.

void set_operand_kind(an_operand *operand, an_operand_kind kind) {
  // Each case puts the value that goes with the kind into an empty but valid state, and the kind
  // itself is stored last. The old value is overwritten, not released: subscripts held by a
  // property operand must be freed beforehand, as change_to_error_operand does.
  switch (kind) {
  case opk_error:
    break;
  case opk_expression:
    operand->value.expr = nullptr;
    break;
  case opk_constant:
    set_error_constant(&operand->value.constant);
    break;
  case opk_overloaded_function:
  case opk_member_name:
  case opk_undeclared_identifier:
    operand->value.symbol = nullptr;
    break;
  case opk_property:
    operand->value.property.object = nullptr;
    operand->value.property.declaration = nullptr;
    operand->value.property.subscripts = nullptr;
    break;
  default:
    internal_error("set_operand_kind: bad kind");
  }
  operand->kind = kind;
}

// Every field but the kind and the value.
static void reset_operand_fields(an_operand *operand) {
  operand->type = nullptr;
  operand->value_category = vcat_none;
  operand->underlying_int_kind = ik_none;
  operand->last_operator = eok_none;
  operand->essential_category = 0;
  operand->essential_rank = 0;
  operand->essential_type = nullptr;
  operand->precedence_level = prec_postfix;
  operand->flags_a = 0;
  operand->flags_b = 0;
  // The one field that survives in part: the OPC_KEPT_BITS of the old flags_c stay. An operand in
  // fresh memory therefore needs flags_c cleared before its first initialization, as
  // alloc_operand_holder does.
  operand->flags_c &= OPC_KEPT_BITS;
  operand->use_marks = 0;
  operand->start_position = null_source_position;
  operand->end_position = null_source_position;
  operand->references = nullptr;
  operand->effects_known_expr = nullptr;
  operand->effects_known = false;
  operand->bound_function_object = nullptr;
  operand->naming_class = nullptr;
  operand->template_args = nullptr;
}

// Starts an operand afresh without reading its old contents, apart from the kept bits of flags_c.
// An old reference chain is simply dropped: its records stay pending and still count as uses when
// the context ends. Use change_to_error_operand when they should be discarded instead.
void init_operand(an_operand_kind kind, an_operand *operand) {
  reset_operand_fields(operand);
  set_operand_kind(operand, kind);
}

// Wraps a node as an rvalue; code that wants an lvalue or a function changes the category
// afterwards, as the variable and string literal makers do on their own operands. A null or error
// node gives an error operand, so callers need not test for a failed subexpression first.
void make_expression_operand(an_expr_node_ptr node, a_type_ptr type, an_operand *operand) {
  if (node == nullptr || node->kind == enk_error) {
    make_error_operand(operand);
    // make_error_operand has just set the start from current_diag_position; this moves it to the
    // current token, as in the normal path.
    operand->start_position = curr_token_pos;
    return;
  }
  init_operand(opk_expression, operand);
  operand->value.expr = node;
  operand->type = type;
  operand->value_category = vcat_rvalue;
  operand->start_position = curr_token_pos;
  set_operand_underlying_kind(operand);
}

void make_error_operand(an_operand *operand) {
  init_operand(opk_error, operand);
  operand->type = error_type();
  operand->start_position = current_diag_position;
}

// Turns an operand already in use into an error operand. It reads the kind and the reference
// chain, so the operand must have been initialized, unlike for make_error_operand. The start
// position is left alone, so later messages still point at the source of the expression.
void change_to_error_operand(an_operand *operand) {
  for (a_reference_record *r = operand->references; r != nullptr; r = r->pending_next)
    r->recorded = 1; // discarded: not a use
  operand->references = nullptr;
  // Done while the kind still says property. Once the kind is opk_error, free_operand_holder_chain
  // no longer looks at the subscripts, so they cannot be put on the free list twice.
  if (operand->kind == opk_property)
    free_operand_holder_chain(operand->value.property.subscripts);
  operand->kind = opk_error;
  operand->type = error_type();
  operand->flags_b &= ~OPB_STRING_LITERAL;
  operand->value_category = vcat_none;
  operand->underlying_int_kind = ik_none;
  operand->essential_category = 0;
  operand->essential_rank = 0;
  operand->essential_type = nullptr;
}

void error_operand_with_message(int message, an_operand *operand) {
  // Reported before the change, while the operand is still intact; the two variants below keep the
  // same order.
  error_at_pos(message, &operand->start_position);
  change_to_error_operand(operand);
}

void error_operand_with_message_and_symbol(int message, a_symbol_ptr symbol, an_operand *operand) {
  error_at_pos_with_sym(message, &operand->start_position, symbol);
  change_to_error_operand(operand);
}

void error_operand_with_message_and_types(int message, a_type_ptr type1, a_type_ptr type2,
                                          an_operand *operand) {
  error_at_pos_with_types(message, &operand->start_position, type1, type2);
  change_to_error_operand(operand);
}

// For an operand that has no contents yet: it is built from nothing, where the other message
// functions convert an existing operand and take the position from it.
void error_operand_at_current_token(int message, an_operand *operand) {
  error_at_curr_pos(message);
  make_error_operand(operand);
  operand->start_position = curr_token_pos;
}

// Makes an rvalue operand holding its own copy of the constant, so the argument may be a local
// variable, as in make_int_constant_operand. A constant of error kind or error type gives an error
// operand, whose category is still set to rvalue where make_error_operand alone leaves vcat_none.
void make_constant_operand(a_constant_ptr constant, an_operand *operand) {
  if (constant->kind == ck_error || is_error_type(constant->type)) {
    make_error_operand(operand);
    operand->value_category = vcat_rvalue;
    operand->start_position = curr_token_pos;
    return;
  }
  // The copy replaces the whole value: it is not cleared first.
  reset_operand_fields(operand);
  operand->kind = opk_constant;
  copy_constant(constant, &operand->value.constant);
  operand->type = constant->type;
  operand->value_category = vcat_rvalue;
  operand->start_position = curr_token_pos;
  // The underlying kind starts as the kind of the constant's own type, looked up behind typedefs,
  // and set_constant_underlying_kind then works from that. Without the MISRA 2004 checks it stays
  // ik_none.
  if (misra2004_checking && is_integer_type(constant->type)) {
    operand->underlying_int_kind = f_skip_typerefs(constant->type)->variant.integer.int_kind;
    set_constant_underlying_kind(operand);
  }
}

void make_int_constant_operand(long long value, an_operand *operand) {
  a_constant c;
  make_integer_constant(&c, value, ik_int);
  make_constant_operand(&c, operand);
}

static void make_special_float_operand(a_constant_ptr *cache, a_boolean nan, an_operand *operand) {
  // The first request builds the constant and later ones reuse it. It is allocated at file scope
  // because the cache pointer outlives the routine being compiled when the first request comes.
  // The operand receives a copy, so changing the operand leaves the cached constant alone.
  if (*cache == nullptr) {
    a_constant_ptr c = alloc_file_scope_constant(ck_float);
    c->type = float_type(fk_float);
    host_double_to_float_value(fk_float, nan ? __builtin_nan("") : __builtin_inf(),
                               &c->variant.float_value);
    *cache = c;
  }
  make_constant_operand(*cache, operand);
}

void make_nan_operand(an_operand *operand) {
  make_special_float_operand(&cached_nan_constant, true, operand);
}

void make_infinity_operand(an_operand *operand) {
  make_special_float_operand(&cached_infinity_constant, false, operand);
}

// A string literal is an lvalue, and an lvalue operand holds the address of its object. The value
// is thus an address constant for a duplicate of the string, while the type is the string's own
// array type and not a pointer.
void make_string_literal_operand(a_constant_ptr string, an_operand *operand) {
  a_constant_ptr shared = duplicate_constant(string);
  assign_section_to_string_literal(shared);
  a_constant address;
  make_constant_address_constant(shared, &address);
  a_source_position start = curr_token_pos;
  make_constant_operand(&address, operand);
  // make_constant_operand has filled in the address constant's type and the rvalue category; both
  // are replaced here, so these assignments must follow that call.
  operand->type = string->type;
  operand->value_category = vcat_lvalue;
  operand->flags_b |= OPB_STRING_LITERAL;
  operand->start_position = start;
}

// True for the storage classes whose address can be written as a constant; variables of other
// classes, such as automatic ones, need an address node. make_variable_operand chooses between its
// two forms of operand by this test.
a_boolean variable_address_is_constant(a_variable_ptr variable, a_boolean template_argument) {
  switch (variable->storage_class) {
  case sc_extern:
  case sc_static:
  case sc_unspecified:
    break;
  default:
    return false;
  }
  (void)template_argument;
  return true;
}

// Builds the lvalue operand for a named variable. The value is the variable's address, as a
// constant where variable_address_is_constant allows it and as an address node otherwise, while
// the type is the variable's own. For "int &r", the operand goes on to designate the int that r
// refers to.
void make_variable_operand(a_variable_ptr variable, an_operand *operand,
                           a_reference_record *references) {
  a_source_position start = curr_token_pos;
  note_static_data_member_use(variable);
  if (variable_address_is_constant(variable, false)) {
    a_constant c;
    make_variable_address_constant(variable, &c, false);
    init_operand(opk_constant, operand);
    copy_constant(&c, &operand->value.constant);
  } else {
    init_operand(opk_expression, operand);
    operand->value.expr = make_variable_address_node(variable);
  }
  operand->type = variable->type;
  operand->value_category = vcat_lvalue;
  operand->references = references;
  operand->start_position = start;
  // The order matters here. The read is noted while the operand still designates the reference
  // variable itself, since note_variable_reference_flags finds the record through that variable.
  // The address is then dereferenced to get the reference's value, and only after that is the
  // operand initialized again, which wipes the references and position that are put back below.
  if (is_reference_type(variable->type)) {
    // The object a reference designates: the reference's value (read here) is its address.
    note_variable_reference_flags(operand, RFL_READ);
    an_expr_node_ptr address = make_node_from_operand(operand);
    an_expr_node_ptr value = dereference_address_expr(address);
    value->type = variable->type;
    init_operand(opk_expression, operand);
    operand->value.expr = value;
    operand->type = type_pointed_to(variable->type);
    // A reference to a function designates a function, not an object, so it gets the function
    // category.
    operand->value_category = is_routine_type(operand->type) ? vcat_function : vcat_lvalue;
    operand->references = references;
    operand->start_position = start;
  }
  // A variable whose declaration was given up (an object of an abstract class) has the
  // error type: its uses are quiet error operands.
  if (is_error_type(operand->type))
    change_to_error_operand(operand);
}

// Makes an operand for one known function: its address constant with the function type and
// category. The symbol must be a routine or member function; other kinds stop with an internal
// error.
void make_function_designator_operand(a_symbol_ptr symbol, a_boolean qualified,
                                      const a_source_position *position,
                                      a_reference_record *references, an_operand *operand) {
  init_operand(opk_constant, operand);
  if (symbol->kind != sk_routine && symbol->kind != sk_member_function)
    internal_error("make_function_designator_operand: sym not function");
  a_routine_ptr routine = symbol->kind_data.routine;
  // C++ forbids a program to use main. The error is given in evaluated contexts outside Microsoft
  // mode, and the operand is still built so that processing can go on.
  if (language_mode == lm_cplusplus && !microsoft && routine == il_header.main_routine &&
      curr_expr_stack_entry != nullptr && curr_expr_stack_entry->evaluated)
    error_at_pos(390, position);
  make_routine_address_constant(routine, &operand->value.constant, false);
  operand->type = routine->type;
  operand->value_category = vcat_function;
  // A qualified name such as "B::f" asks for that very function, so the virtual-call flag is set
  // only when the name is unqualified.
  if (qualified)
    operand->flags_a |= OPA_QUALIFIED;
  else if (routine->is_virtual && symbol->kind == sk_member_function)
    operand->flags_a |= OPA_VIRTUAL_UNQUALIFIED; // called through the object's table
  operand->start_position = *position;
  operand->references = references;
  // A name in an unevaluated operand, as in "sizeof(f())", does not mark the routine referenced
  // here.
  if (curr_expr_stack_entry != nullptr && curr_expr_stack_entry->evaluated)
    routine->source_corresp.referenced = 1;
}

void mark_operand_used(int marks, an_operand *operand) {
  // Fetching a value implies using the operand, so either request sets the used mark. Marks are
  // added to those present, and this function removes none.
  if (marks & OPU_VALUE_FETCHED)
    marks |= OPU_USED;
  operand->use_marks |= a_byte(marks);
}

// Carries over how an expression was written, not what it is: the value, type and category stay
// the destination's. In the flag bytes the masks select the bits taken from the source, and bits
// outside them keep the destination's setting. The end position is not copied.
void copy_operand_attributes(an_operand *destination, const an_operand *source) {
  destination->start_position = source->start_position;
  const a_byte a_bits = OPA_BOUND_FUNCTION | OPA_QUALIFIED | OPA_LEXER_FLAG | OPA_MATCHING_NODE_FLAG;
  destination->flags_a = a_byte((destination->flags_a & ~a_bits) | (source->flags_a & a_bits));
  const a_byte b_bits = OPB_USING_BASE_MEMBER | OPB_PLAIN_DESIGNATOR | OPB_NOT_COMPOSITE;
  destination->flags_b = a_byte((destination->flags_b & ~b_bits) | (source->flags_b & b_bits));
  destination->flags_c = a_byte((destination->flags_c & ~OPC_ESSENTIALLY_BOOLEAN) |
                                (source->flags_c & OPC_ESSENTIALLY_BOOLEAN));
  destination->use_marks = source->use_marks;
  destination->last_operator = source->last_operator;
  destination->precedence_level = source->precedence_level;
}

// Also hands over the reference chain, for a result that stands in for the source operand. The
// pointer is shared and the records are not duplicated, so appending to the chain through one
// operand is seen through the other.
void copy_operand_attributes_and_references(an_operand *destination, const an_operand *source) {
  copy_operand_attributes(destination, source);
  destination->references = source->references;
  destination->bound_function_object = source->bound_function_object;
}

// Makes a second operand with the same meaning for use elsewhere in a tree. An expression needs a
// tree of its own, so it is copied and *cloned_temporary is set; the other accepted kinds need no
// more than the structure copy. An expression operand in C++, or one with side effects, ends in an
// internal error, so callers must rule these out first.
void clone_operand(an_operand *source, an_operand *destination, a_boolean side_effects,
                   a_boolean *cloned_temporary) {
  *cloned_temporary = false;
  *destination = *source;
  // The references stay with the source, so a flag noted through the clone does not reach the
  // source's records.
  destination->references = nullptr;
  switch (source->kind) {
  case opk_expression:
    if (language_mode == lm_cplusplus)
      internal_error("clone_operand: C++ operands are not built");
    // The flag is passed on inverted: a caller that gives side_effects as false gets the quick
    // form of the test.
    if (expr_is_side_effect_free(source->value.expr, !side_effects)) {
      destination->value.expr = copy_expr_tree(source->value.expr, 0);
      *cloned_temporary = true;
    } else {
      internal_error("clone_operand: expression with side effects");
    }
    break;
  case opk_error:
  case opk_constant:
  case opk_overloaded_function:
  case opk_member_name:
  case opk_undeclared_identifier:
    break;
  default:
    internal_error("clone_operand: unexpected operand kind");
  }
}

// The way back from an operand to a tree node. An expression operand gives its own node, not a
// copy, so using the operand and the node in two places shares one tree; clone_operand is there
// for that case. For an lvalue the node is the address of the object. Kinds that are not yet
// resolved, such as an overloaded name, are an internal error.
an_expr_node_ptr make_node_from_operand(an_operand *operand) {
  switch (operand->kind) {
  case opk_error:
    return make_error_node();
  case opk_expression:
    return operand->value.expr;
  case opk_constant: {
    an_expr_node_ptr node = make_node_for_constant(&operand->value.constant);
    // An rvalue whose node came back with a type other than the operand's is given the constant's
    // type. An lvalue is left out on purpose: its operand type is the object's, while its node is
    // an address.
    if (operand->type != nullptr && node->type != operand->type &&
        operand->value_category == vcat_rvalue)
      node->type = operand->value.constant.type;
    return node;
  }
  default:
    internal_error("make_node_from_operand: converting unexpected operand kind");
  }
}

// Gives a copy of the value. An error operand yields an error constant, so a caller can continue
// quietly; an expression operand is an internal error and has to be folded or rejected before.
void extract_constant_from_operand(an_operand *operand, a_constant_ptr constant) {
  switch (operand->kind) {
  case opk_error:
    clear_constant(constant, ck_error);
    constant->type = error_type();
    break;
  case opk_constant:
    copy_constant(&operand->value.constant, constant);
    break;
  default:
    internal_error("extract_constant_from_operand: bad operand kind");
  }
}

// ---------------------------------------------------------------------------
// Predicates.

a_boolean operand_is_zero_constant(const an_operand *operand) {
  if (operand->kind == opk_constant)
    return is_zero_constant(const_cast<a_constant_ptr>(&operand->value.constant));
  if (operand->kind == opk_expression && operand->value.expr->kind == enk_constant)
    return is_zero_constant(operand->value.expr->variant.constant);
  return false;
}

// Whether a condition is certainly false. Constants whose truth value is not known yet give false
// here, so a false result does not mean that the condition is true.
a_boolean operand_is_false_constant(const an_operand *operand) {
  if (operand->kind == opk_constant)
    return constant_truth_value_is_known(const_cast<a_constant_ptr>(&operand->value.constant)) &&
           is_false_constant(const_cast<a_constant_ptr>(&operand->value.constant));
  if (operand->kind == opk_expression && operand->value.expr->kind == enk_constant)
    return constant_truth_value_is_known(operand->value.expr->variant.constant) &&
           is_false_constant(operand->value.expr->variant.constant);
  return false;
}

// The operand must already have pointer type: a plain "0" of type int gives false, while a pointer
// constant with a false value gives true.
a_boolean operand_is_null_pointer_constant(const an_operand *operand) {
  return operand->kind == opk_constant && is_pointer_type(operand->type) &&
         operand_is_false_constant(operand);
}

// The function category alone is not enough: an overloaded name or a member name has no single
// function behind it until it is resolved.
a_boolean operand_is_lvalue_or_function(const an_operand *operand) {
  if (operand->value_category == vcat_lvalue)
    return true;
  return operand->value_category == vcat_function && operand->kind != opk_overloaded_function &&
         operand->kind != opk_member_name;
}

// Finds the variable when the operand designates exactly that variable, in either form
// make_variable_operand produces. *variable is null whenever the result is false.
a_boolean operand_variable(const an_operand *operand, a_variable_ptr *variable) {
  *variable = nullptr;
  if (operand->value_category != vcat_lvalue)
    return false;
  if (operand->kind == opk_constant) {
    const a_constant &c = operand->value.constant;
    // A nonzero offset means a part of the variable, or a place beyond its start, and so not the
    // variable itself. An address 4 bytes into an array "a" does not count as "a".
    if (c.kind == ck_address && c.variant.address.kind == abk_variable &&
        c.variant.address.offset == 0) {
      *variable = c.variant.address.entity.variable;
      return true;
    }
  } else if (operand->kind == opk_expression &&
             operand->value.expr->kind == enk_variable_address) {
    *variable = operand->value.expr->variant.variable;
    return true;
  }
  return false;
}

// Like operand_variable, but also accepts a part of a variable and gives the variable that
// contains it. For "s.a.b" with an automatic s, the tree is a field selection of a field selection
// of the address of s; the loop peels both and stops at s.
a_boolean operand_base_variable(const an_operand *operand, a_variable_ptr *variable) {
  if (operand_variable(operand, variable))
    return true;
  if (operand->value_category != vcat_lvalue || operand->kind != opk_expression)
    return false;
  // An lvalue is its address: follow the member selections of `.` and the right operands of
  // lvalue commas ("(k, a)") down to the object.
  an_expr_node_ptr node = operand->value.expr;
  while (node != nullptr && node->kind == enk_operation) {
    an_expr_operator_kind kind = node->variant.operation.kind;
    if (kind == eok_points_to_field || kind == eok_bit_field)
      node = node->variant.operation.operands;
    else if (kind == eok_comma && (node->flags2 & ENF2_LVALUE_COMMA) &&
             node->variant.operation.operands != nullptr)
      node = node->variant.operation.operands->next;
    else
      break;
  }
  // No layer was peeled, so the node is one that operand_variable has already turned down.
  if (node == nullptr || node == operand->value.expr)
    return false;
  if (node->kind == enk_variable_address) {
    *variable = node->variant.variable;
    return true;
  }
  if (node->kind == enk_constant && node->variant.constant != nullptr) {
    const a_constant &c = *node->variant.constant;
    // The offset is not tested here, unlike in operand_variable, since a part of the variable is
    // good enough.
    if (c.kind == ck_address && c.variant.address.kind == abk_variable) {
      *variable = c.variant.address.entity.variable;
      return true;
    }
  }
  return false;
}

// Removes eok_cast nodes only; other operations, including base class casts, stop the walk. A null
// argument gives null.
an_expr_node_ptr skip_conversion_nodes(an_expr_node_ptr node) {
  while (node != nullptr && node->kind == enk_operation && node->variant.operation.kind == eok_cast)
    node = node->variant.operation.operands;
  return node;
}

// Gives the single routine an operand stands for, or null. Casts are looked through in a tree, and
// an address constant must have offset zero. A call through a pointer variable gives null, since
// its target is not known here.
a_routine_ptr operand_routine(const an_operand *operand) {
  if (operand->kind == opk_constant) {
    const a_constant &c = operand->value.constant;
    if (c.kind == ck_address && c.variant.address.kind == abk_routine &&
        c.variant.address.offset == 0)
      return c.variant.address.entity.routine;
  } else if (operand->kind == opk_expression) {
    an_expr_node_ptr node = skip_conversion_nodes(operand->value.expr);
    if (node != nullptr && node->kind == enk_routine_address)
      return node->variant.routine;
  }
  return nullptr;
}

// Covers the address form of a bit-field selection and both value forms, so it can be asked before
// or after the lvalue has been turned into its value.
a_boolean operand_is_bit_field_selection(const an_operand *operand) {
  if (operand->kind != opk_expression)
    return false;
  an_expr_node_ptr node = operand->value.expr;
  if (node->kind != enk_operation)
    return false;
  an_expr_operator_kind op = node->variant.operation.kind;
  if (op == eok_bit_field || op == eok_dot_bit_field || op == eok_points_to_bit_field)
    return true;
  // C++: a conditional or comma lvalue that may designate a bit field is one too.
  return operand->value_category == vcat_lvalue && is_bit_field_lvalue(node);
}

// ---------------------------------------------------------------------------
// Operand holders.

an_operand_holder *alloc_operand_holder(void) {
  an_operand_holder *holder = free_operand_holders;
  if (holder != nullptr)
    free_operand_holders = holder->next;
  else
    // Reused by every later expression, so kept out of the routine regions, which may go
    // when their routine ends.
    holder = static_cast<an_operand_holder *>(alloc_in_region(0, sizeof *holder));
  holder->next = nullptr;
  // Must come before make_error_operand, which keeps some bits of flags_c: otherwise bits from the
  // holder's last use, or from memory not yet set, would show up in the new operand.
  holder->operand.flags_c = 0;
  make_error_operand(&holder->operand);
  return holder;
}

// Frees a whole chain, including the subscripts nested in property operands, by recursion. To free
// one holder out of a list, its next must be cleared first. Null is accepted.
void free_operand_holder_chain(an_operand_holder *chain) {
  while (chain != nullptr) {
    // Read before the holder goes onto the free list, which uses the same link.
    an_operand_holder *next = chain->next;
    if (chain->operand.kind == opk_property)
      free_operand_holder_chain(chain->operand.value.property.subscripts);
    // A precompiled header's blocks hold the free holders: they keep no pointer into the
    // stack or the heap of the expression they held.
    if (pch_mapped_memory)
      std::memset(static_cast<void *>(&chain->operand), 0, sizeof chain->operand);
    chain->next = free_operand_holders;
    free_operand_holders = chain;
    chain = next;
  }
}

// ---------------------------------------------------------------------------
// Reference records.

void record_reference_now(a_reference_record *reference) {
  if (reference->recorded)
    return;
  reference->recorded = 1;
  a_symbol_ptr symbol = reference->symbol;
  if (symbol == nullptr)
    return;
  mark_symbol_referenced(symbol);
  record_reference_outputs(RFL_REFERENCE | reference->flags, symbol, &reference->position);
  if (symbol->kind == sk_variable)
    record_variable_use(symbol, reference->flags, &reference->position);
  // A block-scope extern declaration is another symbol of its entity: the entity's own
  // symbol is used too.
  a_source_correspondence *entity = nullptr;
  if (symbol->kind == sk_variable && symbol->kind_data.variable != nullptr)
    entity = &symbol->kind_data.variable->source_corresp;
  else if (symbol->kind == sk_routine && symbol->kind_data.routine != nullptr)
    entity = &symbol->kind_data.routine->source_corresp;
  if (entity != nullptr && entity->symbol != nullptr && entity->symbol != symbol)
    mark_symbol_referenced(entity->symbol);
}

// The record must be off pending_references and out of the operand chains by now: its pending_next
// is overwritten here, and make_reference_record clears all of it on reuse.
void free_reference_record(a_reference_record *reference) {
  reference->pending_next = free_reference_records;
  free_reference_records = reference;
}

void flush_pending_references(void) {
  // In the order the references were made: a store before a read of the same variable.
  a_reference_record *r = pending_references;
  // Emptied first, so the list being worked through is no longer reachable through the global.
  pending_references = nullptr;
  a_reference_record *in_order = nullptr;
  // New records are put at the front, so the list runs backwards and is reversed before use. If x
  // was named before y, the list is y, x; this loop makes it x, y and the next one records x
  // first.
  while (r != nullptr) {
    a_reference_record *next = r->context_next;
    r->context_next = in_order;
    in_order = r;
    r = next;
  }
  while (in_order != nullptr) {
    a_reference_record *next = in_order->context_next;
    record_reference_now(in_order);
    in_order = next;
  }
}

// "sizeof a": a variable named in an operand that is not evaluated is referenced, though
// neither read nor set. Not a parameter: set by its call, it would then be "set but never
// used" ("template <class T> int size(const T &v) { return sizeof v; }").
void record_unevaluated_variable_references(void) {
  for (a_reference_record *r = pending_references; r != nullptr; r = r->context_next) {
    a_symbol_ptr symbol = r->symbol;
    if (r->recorded || symbol == nullptr || symbol->kind != sk_variable)
      continue;
    a_variable_ptr variable = symbol->kind_data.variable;
    if (variable == nullptr || variable->is_parameter)
      continue;
    // Marked so that the full recording in record_reference_now passes over it; only the plain
    // reference is put out here, without read or set flags.
    r->recorded = 1;
    mark_symbol_referenced(symbol);
    record_reference_outputs(RFL_REFERENCE, symbol, &r->position);
    if (variable->source_corresp.symbol != nullptr &&
        variable->source_corresp.symbol != symbol)
      mark_symbol_referenced(variable->source_corresp.symbol);
  }
  // References to functions, parameters and the like are dropped without being recorded.
  pending_references = nullptr;
}

// Adds what was done to a variable, such as a read or a store, to the record of its reference. The
// variable is found through operand_base_variable, so "s.a" counts for s. Records still pending
// collect the flags until the context ends; one already recorded has the use reported at once.
// Nothing happens when the operand designates no variable or its chain has no record for it.
void note_variable_reference_flags(an_operand *operand, unsigned flags) {
  a_variable_ptr variable;
  if (!operand_base_variable(operand, &variable))
    return;
  for (a_reference_record *r = operand->references; r != nullptr; r = r->pending_next) {
    if (r->symbol == nullptr || r->symbol->kind != sk_variable || r->symbol->kind_data.variable != variable)
      continue;
    if (r->recorded)
      record_variable_use(r->symbol, flags, &r->position);
    else
      r->flags |= flags;
    // One matching record is enough: stopping here keeps one access from being noted several times
    // when the variable's name occurs more than once in the chain.
    return;
  }
}

// Notes a read for every variable named in the arguments, where note_variable_reference_flags
// would reach only the variable each operand designates. For the argument "a + b", both a and b
// are covered.
void note_failed_call_arguments_read(an_operand_holder *arguments) {
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    for (a_reference_record *r = h->operand.references; r != nullptr; r = r->pending_next) {
      if (r->symbol == nullptr || r->symbol->kind != sk_variable)
        continue;
      if (r->recorded)
        record_variable_use(r->symbol, RFL_READ, &r->position);
      else
        r->flags |= RFL_READ;
    }
}

// Compares the records themselves, not their symbols: two mentions of one variable are two
// references.
a_boolean reference_in_chain(a_reference_record *reference, a_reference_record *chain) {
  for (; chain != nullptr; chain = chain->pending_next)
    if (chain == reference)
      return true;
  return false;
}

// Makes a record for one mention of a symbol, with no flags yet; they are added as the expression
// shows how the symbol is used. Outside an expression context the record is not put on the pending
// list, so it is recorded only if record_reference_now is called for it.
a_reference_record *make_reference_record(a_symbol_ptr symbol, const a_source_position *position) {
  a_reference_record *r = free_reference_records;
  if (r != nullptr)
    free_reference_records = r->pending_next;
  else
    r = static_cast<a_reference_record *>(alloc_in_current_region(sizeof *r));
  // A reused record still has its old links and its recorded mark; with the mark left set, the new
  // reference would be ignored.
  std::memset(r, 0, sizeof *r);
  r->symbol = symbol;
  r->position = *position;
  // Recorded as a use when its expression context ends, unless discarded before.
  if (curr_expr_stack_entry != nullptr) {
    r->context_next = pending_references;
    pending_references = r;
  }
  return r;
}

namespace {

// The last record of a chain, found from the tail its first record remembers, so that a long
// left-deep chain of operators appends in constant time.
a_reference_record *chain_tail(a_reference_record *first) {
  // The remembered tail may have been extended since through another chain, so the walk goes on
  // from there to the real end and stores what it finds.
  a_reference_record *last = first->pending_tail != nullptr ? first->pending_tail : first;
  while (last->pending_next != nullptr)
    last = last->pending_next;
  first->pending_tail = last;
  return last;
}

} // namespace

// Joins two chains and returns the head, which the caller must store since the first chain may be
// null. The chains must have no record in common: appending a record to a chain that ends in it
// would link it to itself, and chain_tail would then not come to an end.
a_reference_record *append_to_chain(a_reference_record *first, a_reference_record *second) {
  if (first == nullptr)
    return second;
  a_reference_record *last = chain_tail(first);
  if (second == nullptr)
    return first;
  last->pending_next = second;
  first->pending_tail = chain_tail(second);
  return first;
}

// ---------------------------------------------------------------------------
// The expression-context stack.

namespace {

// C++: the outermost context of a full expression opens the lifetime of its temporaries
// (constant contexts, and long-lived temporaries, give them to the enclosing lifetime).
void open_temporaries_lifetime(an_expr_stack_entry *entry, a_boolean keep_temporaries) {
  an_object_lifetime_ptr current = curr_object_lifetime;
  if (current == nullptr)
    return;
  // Compares where the code is being built with where the current lifetime lives. Inside a routine
  // both are normally outside file scope and agree; for the initializer of a static local the
  // region is file scope and the lifetime is not, and that mismatch is handled separately below.
  a_boolean file_region = curr_il_region_number == file_scope_region_number;
  // Long-lived temporaries live in the enclosing block, except those of a static object's
  // initializer inside a routine, which is built in file-scope memory.
  a_boolean long_lived = long_lifetime_temps && !keep_temporaries &&
                         file_region == il_entry_in_file_scope(current);
  if (long_lived || entry->kind <= eck_general_constant || current->kind == olk_expr_temporary) {
    entry->lifetime_for_temporaries = current;
    return;
  }
  // Kept for pop_expr_stack: the current lifetime may be replaced below before the new one is
  // pushed, and then popping the new one alone would not lead back here.
  entry->lifetime_before = current;
  if (file_region != il_entry_in_file_scope(current)) {
    // An initializer of a static object inside a routine is built in file-scope memory:
    // its temporaries hang under the global lifetime.
    if (!file_region || curr_file_scope == nullptr || curr_file_scope->lifetime == nullptr) {
      entry->lifetime_for_temporaries = current;
      entry->lifetime_before = nullptr;
      return;
    }
    // The push below nests the new lifetime in the current one, so the file's lifetime is made
    // current first.
    curr_object_lifetime = curr_file_scope->lifetime;
  }
  entry->object_lifetime = push_object_lifetime(iek_none, nullptr, olk_expr_temporary);
}

} // namespace

// Called with the finished tree of a full expression, before pop_expr_stack. If the context owns a
// lifetime that is needed and not yet bound, the tree is wrapped in a node that ends it, so the
// caller must go on with the returned node. A failed expression has nothing to carry the lifetime,
// which is then marked useless.
an_expr_node_ptr finish_full_expression_temporaries(an_expr_node_ptr node) {
  an_expr_stack_entry *entry = curr_expr_stack_entry;
  if (entry == nullptr || entry->object_lifetime == nullptr)
    return node;
  an_object_lifetime_ptr lifetime = entry->object_lifetime;
  if (lifetime->bound_entity_kind != iek_none || is_useless_object_lifetime(lifetime))
    return node;
  if (node == nullptr || node->kind == enk_error) {
    mark_object_lifetime_as_useless(lifetime);
    return node;
  }
  return make_object_lifetime_node(node, lifetime);
}

// The counterpart for an initializer: the lifetime is bound to the dynamic initialization itself
// and no node is added, so nothing is returned.
void finish_dynamic_init_temporaries(a_dynamic_init_ptr init) {
  an_expr_stack_entry *entry = curr_expr_stack_entry;
  if (entry == nullptr || entry->object_lifetime == nullptr)
    return;
  an_object_lifetime_ptr lifetime = entry->object_lifetime;
  if (lifetime->bound_entity_kind != iek_none || is_useless_object_lifetime(lifetime))
    return;
  if (init == nullptr) {
    mark_object_lifetime_as_useless(lifetime);
    return;
  }
  // The expression already has a lifetime node at its top and is not given a second one.
  if (init->kind == dik_expression && init->variant.expr != nullptr &&
      init->variant.expr->kind == enk_object_lifetime)
    return;
  bind_object_lifetime(lifetime, iek_dynamic_init, init);
}

// Arranges for a class temporary to be destroyed with the current lifetime. Types without a
// destructor need nothing. An initialization that has a lifetime is already registered, and one in
// a default argument waits until the argument is copied into a call, where
// register_copied_temporaries sees to it.
void register_class_temporary(a_dynamic_init_ptr init, a_type_ptr class_type) {
  an_expr_stack_entry *entry = curr_expr_stack_entry;
  if (language_mode != lm_cplusplus || entry == nullptr || !entry->evaluated ||
      entry->in_default_argument || curr_object_lifetime == nullptr || init->lifetime != nullptr)
    return;
  a_routine_ptr destructor = destructor_for_type(class_type);
  if (destructor == nullptr)
    return;
  // The temporary's destructor must be accessible where it is made, even when an object
  // takes the temporary over later.
  check_destructor_use(class_type, &curr_token_pos);
  init->destructor = destructor;
  destructor->source_corresp.referenced = 1;
  // Set before registration: a temporary in a part that may not be evaluated, such as one branch
  // of "c ? T() : u", may not exist when the lifetime ends.
  if (entry->conditionally_evaluated)
    init->is_conditional = 1;
  register_destruction_for_dynamic_init(init, false, false);
}

// Gives the temporaries in a copied tree a registration of their own in the current context. It
// goes along the list of siblings and down through operands, constructor arguments and initializer
// expressions, innermost temporaries first.
void register_copied_temporaries(an_expr_node_ptr node) {
  for (; node != nullptr; node = node->next) {
    if (node->kind == enk_operation) {
      register_copied_temporaries(node->variant.operation.operands);
      continue;
    }
    if (node->kind != enk_dynamic_init)
      continue;
    a_dynamic_init_ptr init = node->variant.dynamic_init.dynamic_init;
    if (init == nullptr)
      continue;
    if (init->kind == dik_constructor)
      register_copied_temporaries(init->variant.constructor.args);
    else if (init->kind == dik_expression || init->kind == dik_nonconstant_aggregate)
      register_copied_temporaries(init->variant.expr);
    // Without a destructor there is nothing to register, and an initialization tied to a variable
    // is not a temporary.
    if (init->destructor == nullptr || init->variable != nullptr)
      continue;
    // The copy's registration is the original's (a default argument's, with no lifetime of
    // its own): the call's full expression takes it.
    init->destructor = nullptr;
    // This must be cleared for the call below to work: register_class_temporary returns at once
    // when a lifetime is set.
    init->lifetime = nullptr;
    init->next_destruction = nullptr;
    init->needs_destruction = 0;
    init->is_conditional = 0;
    a_type_ptr type = node->type;
    // With this flag the node's value is the address of the temporary, so the class is the type
    // pointed to.
    if (node->variant.dynamic_init.flags & 0x1)
      type = type_pointed_to(type);
    register_class_temporary(init, type);
  }
}

// Makes the class object returned by a call a temporary that will be destroyed. The call becomes
// the expression of a new dynamic initialization, whose node takes the call's place in the
// operand; type and category stay as they were. Results without a destructor keep the plain call
// node.
void make_call_result_temporary(an_operand *result) {
  if (language_mode != lm_cplusplus || result->kind != opk_expression)
    return;
  a_type_ptr type = f_skip_typerefs(result->type);
  if (!is_class_struct_union_type(type) || destructor_for_type(type) == nullptr)
    return;
  a_dynamic_init_ptr init = alloc_dynamic_init(dik_nonconstant_aggregate);
  init->variant.expr = result->value.expr;
  an_expr_node_ptr node = alloc_expr_node(enk_dynamic_init);
  node->type = result->type;
  node->variant.dynamic_init.dynamic_init = init;
  register_class_temporary(init, type);
  result->value.expr = node;
}

// Lets an object be initialized in place by a class temporary, with no copy. It returns the
// temporary's initialization for the caller to attach to the object, or null when the value is no
// such temporary and has to be handled in the ordinary way.
a_dynamic_init_ptr take_over_class_temporary(an_expr_node_ptr value) {
  if (language_mode != lm_cplusplus || value == nullptr)
    return nullptr;
  if (value->kind == enk_object_lifetime)
    value = value->variant.object_lifetime.expr;
  if (value == nullptr || value->kind != enk_dynamic_init || (value->variant.dynamic_init.flags & 0x1))
    return nullptr;
  a_dynamic_init_ptr init = value->variant.dynamic_init.dynamic_init;
  if (init == nullptr || (init->kind != dik_constructor && init->kind != dik_nonconstant_aggregate) ||
      init->variable != nullptr || !is_class_struct_union_type(value->type))
    return nullptr;
  // The object now has the duty to destroy the value. Left on the list, the same object would also
  // be destroyed as a temporary at the end of the full expression.
  remove_from_destruction_list(init);
  init->destructor = nullptr;
  init->is_conditional = 0;
  // A call's result initializes the object as a value does.
  if (init->kind == dik_nonconstant_aggregate)
    init->kind = dik_expression;
  return init;
}

static void extend_temporary_of_node(an_expr_node_ptr bound_value);

// Finds the temporary behind a value bound to a reference and gives it a longer life. For
// "O().m.n", two field selections are peeled off and the whole O object is extended; a value with
// no temporary behind it changes nothing.
void extend_temporary_lifetime(an_expr_node_ptr bound_value) {
  // A reference bound to a member of a class temporary ("O().m.n") keeps the whole
  // temporary; so does one bound to the last operand of a comma (a static member function's
  // result after its object, "p()->f()").
  while (bound_value != nullptr && bound_value->kind == enk_operation &&
         (bound_value->variant.operation.kind == eok_dot_field || bound_value->variant.operation.kind == eok_comma))
    bound_value = bound_value->variant.operation.kind == eok_comma && bound_value->variant.operation.operands != nullptr
                      ? bound_value->variant.operation.operands->next
                      : bound_value->variant.operation.operands;
  // A scalar member of a base of a class temporary ("D().n") is read through the
  // temporary's address.
  if (bound_value != nullptr && bound_value->kind == enk_operation &&
      bound_value->variant.operation.kind == eok_indirect) {
    extend_lifetime_of_temporary_holding(bound_value->variant.operation.operands);
    return;
  }
  extend_temporary_of_node(bound_value);
}

// Takes an address, where extend_temporary_lifetime takes a value. It peels member selections and
// base class casts, and accepts only a node flagged as giving the address of its temporary.
void extend_lifetime_of_temporary_holding(an_expr_node_ptr address) {
  while (address != nullptr && address->kind == enk_operation &&
         (address->variant.operation.kind == eok_points_to_field ||
          address->variant.operation.kind == eok_base_class_cast))
    address = address->variant.operation.operands;
  if (address != nullptr && address->kind == enk_dynamic_init && (address->variant.dynamic_init.flags & 0x1))
    extend_temporary_of_node(address);
}

static void extend_temporary_of_node(an_expr_node_ptr bound_value) {
  if (bound_value == nullptr || bound_value->kind != enk_dynamic_init)
    return;
  a_dynamic_init_ptr init = bound_value->variant.dynamic_init.dynamic_init;
  // Only a temporary that would end with its full expression is moved; one already in a longer
  // lifetime stays where it is.
  if (init == nullptr || init->lifetime == nullptr || init->lifetime->kind != olk_expr_temporary)
    return;
  remove_from_destruction_list(init);
  // Code being built in file-scope memory belongs to something with static storage, so the
  // temporary gets static destruction; otherwise it is registered for the enclosing block.
  a_boolean static_storage = curr_il_region_number == file_scope_region_number;
  register_destruction_for_dynamic_init(init, static_storage, !static_storage);
}

// Opens a context in an entry supplied by the caller, usually a local variable, which must stay in
// place until the matching pop_expr_stack. Contexts must be popped in reverse order.
void push_expr_stack(an_expr_context_kind kind, an_expr_stack_entry *entry,
                     a_boolean keep_temporaries, a_boolean no_lifetime) {
  std::memset(entry, 0, sizeof *entry);
  entry->enclosing = curr_expr_stack_entry;
  entry->kind = kind;
  entry->saved_references = pending_references;
  pending_references = nullptr;
  entry->value_needed = 1;
  entry->evaluated = 1;
  // A nested context takes over the enclosing one's state, so whatever is inside "sizeof(...)"
  // remains unevaluated however deep the nesting goes.
  if (entry->enclosing != nullptr) {
    entry->value_needed = entry->enclosing->value_needed;
    entry->evaluated = entry->enclosing->evaluated;
    entry->in_type_operand = entry->enclosing->in_type_operand;
    entry->in_default_argument = entry->enclosing->in_default_argument;
    entry->conditionally_evaluated = entry->enclosing->conditionally_evaluated;
  }
  curr_expr_stack_entry = entry;
  // Applied after the inheritance so that it wins: a constant expression, such as an array bound
  // inside a sizeof operand, has to be evaluated even there. The comparison relies on the constant
  // kinds coming first in the enumeration.
  if (kind <= eck_general_constant) {
    entry->fold_to_constant = 1;
    entry->value_needed = 1;
    entry->evaluated = 1;
  } else if (kind == eck_unevaluated) {
    entry->value_needed = 0;
    entry->evaluated = 0;
  }
  // Only the outermost context opens a lifetime; nested ones leave theirs null, so their
  // temporaries last until the whole full expression ends.
  if (language_mode == lm_cplusplus && !no_lifetime && entry->enclosing == nullptr)
    open_temporaries_lifetime(entry, keep_temporaries);
}

void discard_unevaluated_scopes(void) {
  an_expr_stack_entry *entry = curr_expr_stack_entry;
  if (entry == nullptr || entry->kind != eck_unevaluated || entry->evaluated)
    internal_error("discard_unevaluated_scopes: not an unevaluated context");
  entry->keep_scopes = 0;
}

// Closes the innermost context, settles its references and returns the enclosing context, or null
// at the outermost. Any wrapping of temporaries must be done before, since the lifetime is popped
// here.
an_expr_stack_entry *pop_expr_stack(void) {
  an_expr_stack_entry *entry = curr_expr_stack_entry;
  if (entry == nullptr)
    internal_error("pop_expr_stack: no context");
  if (entry->object_lifetime != nullptr) {
    if (curr_object_lifetime != entry->object_lifetime)
      internal_error("pop_expr_stack: the temporaries' lifetime is not the current one");
    // A full expression given up after an error made no node to hold its temporaries.
    an_object_lifetime_ptr lifetime = entry->object_lifetime;
    if (lifetime->bound_entity_kind == iek_none && total_error_count() != 0 &&
        !is_useless_object_lifetime(lifetime))
      mark_object_lifetime_as_useless(lifetime);
    pop_object_lifetime();
    // Needed after the pop because a lifetime opened for a static local's initializer hangs under
    // the file's lifetime, and popping it leads there and not to the routine's.
    curr_object_lifetime = entry->lifetime_before;
  }
  // Done while this context's own list is still in place. References of a nested context are
  // therefore settled at its end, before those the enclosing context is still collecting.
  if (entry->evaluated)
    flush_pending_references();
  else if (entry->kind == eck_unevaluated)
    record_unevaluated_variable_references();
  else
    pending_references = nullptr; // not uses
  pending_references = entry->saved_references;
  if (entry->kind == eck_unevaluated && !entry->evaluated && !entry->keep_scopes)
    discard_unevaluated_scopes();
  curr_expr_stack_entry = entry->enclosing;
  return curr_expr_stack_entry;
}

a_boolean expression_scan_in_progress(void) {
  return curr_expr_stack_entry != nullptr;
}

// Forgets the lists and caches without freeing anything. The pointers must not carry over to
// another unit, as the constants and records they lead to belong to the memory of the unit before.
void module_expr_init(void) {
  curr_expr_stack_entry = nullptr;
  pending_references = nullptr;
  cached_nan_constant = nullptr;
  cached_infinity_constant = nullptr;
  free_operand_holders = nullptr;
  free_reference_records = nullptr;
}

// The free holders live in region 0, which a precompiled header keeps.
void exprutil_one_time_init() {
  // The entry with the null address ends the table. Of the state here, only the holders' free list
  // is saved with a precompiled header.
  static const a_pch_saved_variable saved[] = {
      {&free_operand_holders, sizeof free_operand_holders, false}, {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
}

// Per-unit start of the expression module.
void exprutil_unit_init() {
  module_expr_init();
  call_unit_init();
  expression_nesting_depth = 0;
}

// The expression utilities' state is the unit's (exprutil_unit_init): nothing is kept from
// one compilation to the next.
void exprutil_init() {}
