// The expression parser: the operand record that every expression scanner passes its
// result in, the expression-context stack, the scanner core and the entry points through
// which declarations, statements and the preprocessor ask for expressions.
#ifndef KDX_EXPR_PARSE_H
#define KDX_EXPR_PARSE_H

#include "il.h"
#include "il_ops.h"
#include "lexical.h"

struct a_decl_parse_state;

// ---------------------------------------------------------------------------
// Operands.

typedef a_byte an_operand_kind;
enum an_operand_kind_value {
  opk_error = 0,
  opk_expression = 1,          // value.expr
  opk_constant = 2,            // value.constant (embedded); also static addresses
  opk_overloaded_function = 3, // value.symbol (C++)
  opk_member_name = 4,         // value.symbol (C++)
  opk_property = 5,            // value.property
  opk_undeclared_identifier = 6 // value.symbol; type is the unknown type
};

typedef a_byte a_value_category;
enum a_value_category_value { vcat_none = 0, vcat_lvalue = 1, vcat_rvalue = 2, vcat_function = 3 };

// Flags A.
enum {
  OPA_BOUND_FUNCTION = 0x01,
  OPA_VIRTUAL_UNQUALIFIED = 0x02,
  OPA_BARE_IDENTIFIER = 0x04,
  OPA_QUALIFIED = 0x08,
  OPA_LEXER_FLAG = 0x10,
  OPA_MATCHING_NODE_FLAG = 0x20,
  OPA_ADDRESS_OF_OPERAND = 0x40,
  OPA_FUNCTION_DESIGNATOR_OK = 0x80
};
// Flags B.
enum {
  OPB_TEMPLATE_ARGS = 0x01,
  OPB_STRING_LITERAL = 0x02,
  OPB_CFRONT_LEXER_FLAG = 0x04,
  OPB_USING_BASE_MEMBER = 0x08,
  OPB_HAS_EFFECT = 0x10,
  OPB_ENUM_REMARK = 0x20,
  OPB_PLAIN_DESIGNATOR = 0x40,
  OPB_NOT_COMPOSITE = 0x80
};
// Flags C (bits 5-7 survive init_operand).
enum {
  OPC_ESSENTIALLY_BOOLEAN = 0x01,
  OPC_STRING_ADDRESS = 0x02,
  OPC_SUBSCRIPT_4 = 0x04,
  OPC_SUBSCRIPT_8 = 0x08,
  OPC_ADL = 0x10,
  OPC_KEPT_BITS = 0xE0
};
// Use marks.
enum { OPU_USED = 0x01, OPU_VALUE_FETCHED = 0x02 };

struct a_reference_record;
struct an_operand_holder;

struct an_operand {
  a_type_ptr type;
  an_operand_kind kind;
  a_value_category value_category;
  an_integer_kind underlying_int_kind; // MISRA-C:2004; ik_none when unknown
  an_expr_operator_kind last_operator; // eok_none when none
  a_byte essential_category;           // MISRA-C:2012
  a_byte essential_rank;
  a_type_ptr essential_type;
  int precedence_level;
  a_byte flags_a;
  a_byte flags_b;
  a_byte flags_c;
  a_byte use_marks;
  a_source_position start_position;
  a_reference_record *references;
  // A comma chain remembers whether its expression has side effects, so that each comma of
  // a long chain does not walk the whole chain again; valid while value.expr is that node.
  an_expr_node_ptr effects_known_expr;
  a_boolean effects_known;
  an_operand *bound_function_object;
  // The class named by the qualifier of a member named without an object ("B::f()" in a
  // member function): the subobject of *this whose member is meant.
  a_type_ptr naming_class;
  void *template_args;
  a_source_position end_position;
  struct {
    an_expr_node_ptr expr;
    a_constant constant;
    a_symbol_ptr symbol;
    struct {
      an_expr_node_ptr object;
      void *declaration;
      an_operand_holder *subscripts;
    } property;
  } value;
};

struct an_operand_holder {
  an_operand_holder *next;
  an_operand operand;
};
an_operand_holder *alloc_operand_holder(void);
void free_operand_holder_chain(an_operand_holder *chain);

void init_operand(an_operand_kind kind, an_operand *operand);
void set_operand_kind(an_operand *operand, an_operand_kind kind);
void make_expression_operand(an_expr_node_ptr node, a_type_ptr type, an_operand *operand);
void make_error_operand(an_operand *operand);
void change_to_error_operand(an_operand *operand);
void error_operand_with_message(int message, an_operand *operand);
void error_operand_with_message_and_symbol(int message, a_symbol_ptr symbol, an_operand *operand);
void error_operand_with_message_and_types(int message, a_type_ptr type1, a_type_ptr type2,
                                          an_operand *operand);
void error_operand_at_current_token(int message, an_operand *operand);
void make_constant_operand(a_constant_ptr constant, an_operand *operand);
void make_int_constant_operand(long long value, an_operand *operand);
void make_nan_operand(an_operand *operand);
void make_infinity_operand(an_operand *operand);
void make_string_literal_operand(a_constant_ptr string, an_operand *operand);
void make_variable_operand(a_variable_ptr variable, an_operand *operand,
                           a_reference_record *references);
void make_function_designator_operand(a_symbol_ptr symbol, a_boolean qualified,
                                      const a_source_position *position,
                                      a_reference_record *references, an_operand *operand);
void mark_operand_used(int marks, an_operand *operand);
void copy_operand_attributes(an_operand *destination, const an_operand *source);
void copy_operand_attributes_and_references(an_operand *destination, const an_operand *source);
void clone_operand(an_operand *source, an_operand *destination, a_boolean side_effects,
                   a_boolean *cloned_temporary);
an_expr_node_ptr make_node_from_operand(an_operand *operand);
void extract_constant_from_operand(an_operand *operand, a_constant_ptr constant);

a_boolean operand_is_zero_constant(const an_operand *operand);
a_boolean operand_is_false_constant(const an_operand *operand);
a_boolean operand_is_null_pointer_constant(const an_operand *operand);
a_boolean operand_is_lvalue_or_function(const an_operand *operand);
a_boolean operand_variable(const an_operand *operand, a_variable_ptr *variable);
// The variable of a bare variable lvalue or of a chain of `.` member selections from one.
a_boolean operand_base_variable(const an_operand *operand, a_variable_ptr *variable);
a_routine_ptr operand_routine(const an_operand *operand);
a_boolean operand_is_bit_field_selection(const an_operand *operand);
a_boolean variable_address_is_constant(a_variable_ptr variable, a_boolean template_argument);
an_expr_node_ptr skip_conversion_nodes(an_expr_node_ptr node);

// ---------------------------------------------------------------------------
// The expression-context stack.

typedef a_byte an_expr_context_kind;
enum an_expr_context_kind_value {
  eck_preprocessing = 0,
  eck_integral_constant = 1,
  eck_template_argument = 2,
  eck_general_constant = 3,
  eck_evaluated = 4,
  eck_unevaluated = 5
};

struct an_expr_stack_entry {
  an_expr_stack_entry *enclosing;
  an_expr_context_kind kind;
  a_reference_record *saved_references;
  a_byte value_needed;
  a_byte evaluated;
  a_byte in_type_operand;
  a_byte in_default_argument;
  a_byte template_argument_list;
  a_byte in_array_dimension;
  a_byte return_of_class_value;
  a_byte fold_to_constant;
  a_byte conditionally_evaluated;
  void *pending_destructions;
  int parenthesis_depth;
  an_object_lifetime_ptr object_lifetime;          // the temporaries' lifetime it opened
  an_object_lifetime_ptr lifetime_for_temporaries; // else the lifetime that takes them
  an_object_lifetime_ptr lifetime_before;          // current lifetime to restore at pop
  an_il_scope_ptr saved_scope_tail;
  a_byte keep_scopes;
};

extern an_expr_stack_entry *curr_expr_stack_entry;
extern a_reference_record *pending_references;

void push_expr_stack(an_expr_context_kind kind, an_expr_stack_entry *entry,
                     a_boolean keep_temporaries, a_boolean no_lifetime);
an_expr_stack_entry *pop_expr_stack(void);
// C++: the node of a finished full expression, wrapped in an object-lifetime node when its
// temporaries need destruction; a dynamic initialisation takes the lifetime instead.
an_expr_node_ptr finish_full_expression_temporaries(an_expr_node_ptr node);
void finish_dynamic_init_temporaries(a_dynamic_init_ptr init);
// C++: a class temporary made by a construction in an evaluated context: its destructor
// runs when the full expression ends (the destruction goes on the current lifetime).
void register_class_temporary(a_dynamic_init_ptr init, a_type_ptr class_type);
// C++: the class temporaries of a copied default argument, registered for destruction at
// the end of the full expression that the copy is part of.
void register_copied_temporaries(an_expr_node_ptr node);
// C++: the value of a call returning an object whose class has a destructor becomes a
// temporary (an enk_dynamic_init node over a dik_nonconstant_aggregate record holding the
// call), registered like a construction's.
void make_call_result_temporary(an_operand *result);
// C++: a temporary bound to a reference that a declaration initializes lives as long as
// the reference: its destruction moves to the block (or, for a static reference, to the
// statics' list).
void extend_temporary_lifetime(an_expr_node_ptr bound_value);
// The same for a reference bound to an lvalue inside a class temporary whose address was
// taken: a base's member of a class rvalue ("D().b").
void extend_lifetime_of_temporary_holding(an_expr_node_ptr address);

// C++: the class temporary that an initializer or a return value consists of (through the
// lifetime of its full expression), taken over by the object it initializes: it leaves the
// destructions of its full expression, and no copy is made. Null when the value is no such
// temporary.
a_dynamic_init_ptr take_over_class_temporary(an_expr_node_ptr value);
void discard_unevaluated_scopes(void);
a_boolean expression_scan_in_progress(void);
inline a_boolean in_constant_context(void) {
  return curr_expr_stack_entry != nullptr && curr_expr_stack_entry->kind <= eck_general_constant;
}

// Reference records: one noted use of a variable, function or constant, pending until the
// expression that made it is finished.
struct a_reference_record {
  unsigned flags;
  a_byte recorded;
  a_symbol_ptr symbol;
  a_source_position position;
  a_reference_record *pending_next;    // the next record of the chain (an operand's list too)
  a_reference_record *pending_tail;    // on a chain's first record: a record at or near its end
  a_reference_record *context_next;    // the references made in one expression context
};
void record_reference_now(a_reference_record *reference);
// Adds reference flags (symbol_ref.h) to the reference of the variable an operand names.
void note_variable_reference_flags(an_operand *operand, unsigned flags);
// The variables named by the arguments of a call that no function matched are read: the
// failed call is reported, not an unused variable.
void note_failed_call_arguments_read(an_operand_holder *arguments);
void flush_pending_references(void);
// The references of an operand that is not evaluated: its variables are referenced, not used.
void record_unevaluated_variable_references(void);
void free_reference_record(a_reference_record *reference);
a_boolean reference_in_chain(a_reference_record *reference, a_reference_record *chain);

// ---------------------------------------------------------------------------
// The scanner core.

// Scan flags.
enum {
  SEF_COMMA_ENDS = 0x1,
  SEF_CAST_OPERAND = 0x2,
  SEF_ADDRESS_OPERAND = 0x4,
  SEF_AFTER_LPAREN = 0x8,
  SEF_WANT_BOUND_OBJECT = 0x10,
  SEF_KEEP_PROPERTY = 0x20,
  SEF_STATEMENT_0X40 = 0x40,
  SEF_ADDRESS_OPERAND_2 = 0x80,
  // An operand of "?:", not nested in brackets: a ">" that ends a template argument list
  // ends the operand too.
  SEF_CONDITIONAL_OPERAND = 0x100
};
// Precedence levels of the operators.
enum {
  prec_comma = 1,
  prec_assignment = 2,
  prec_conditional = 3,
  prec_logical_or = 4,
  prec_logical_and = 5,
  prec_bit_or = 6,
  prec_bit_xor = 7,
  prec_bit_and = 8,
  prec_min_max = 9,
  prec_equality = 10,
  prec_relational = 11,
  prec_shift = 12,
  prec_additive = 13,
  prec_multiplicative = 14,
  prec_pm_selection = 15,
  prec_prefix = 17,
  prec_postfix = 18
};
// The deepest nesting of operands (parentheses, prefix operators, right operands) that
// the scanner follows; deeper input is catastrophe 1672.
const int max_expression_nesting = 256;
// A template instance read in the middle of an expression counts its own nesting from 0
// (how deep instantiations nest is limited by "pending_instantiations"): the restart gives
// the count to resume when the instance is read.
int restart_expression_nesting();
void resume_expression_nesting(int saved);

void scan_expr_full(an_operand *result, an_operand *bound_object, int level, int flags);
// Set while a template argument is read: a ">" outside parentheses and brackets closes the
// argument list instead of comparing. An expression scanned from the lowest level
// (parenthesised, a subscript, call arguments) clears it for its duration.
extern a_boolean greater_than_ends_expression;
a_boolean operator_ends_expression(a_token_kind token, int level, int flags);
a_boolean token_can_start_expression(a_token_kind token);

// ---------------------------------------------------------------------------
// Entry points.

void scan_preprocessing_expression(a_constant_ptr result);
void scan_constant_expression(a_constant_ptr result);
void scan_constant_expression_in_file_scope(a_constant_ptr result);
void scan_nonconstant_dimension_expression(a_boolean declarator, a_boolean *is_constant,
                                           an_expr_node_ptr *node, a_constant_ptr constant);
// An initializer of a scalar: a constant (not_constant clear) or an expression node. With
// a value scanned ahead, that value is converted (and the holder given back) instead.
an_expr_node_ptr scan_initializer_expression(a_type_ptr type, a_boolean static_storage,
                                             a_boolean *not_constant, a_constant_ptr constant,
                                             an_operand_holder **value_ahead = nullptr);
// A default argument's value converted to the parameter type (310 when it does not convert).
an_expr_node_ptr scan_default_argument_expression(a_type_ptr type, a_boolean *not_constant,
                                                  a_constant_ptr constant);
// An element's value scanned before the element it initializes is known (a struct or
// union element that a whole struct value may initialize).
an_operand_holder *scan_initializer_value_ahead(a_boolean static_storage);
an_expr_node_ptr scan_switch_expression(a_boolean is_switch);
an_expr_node_ptr scan_controlling_expression(a_boolean is_for);
// The value of a C++ condition declaration's variable as the condition of its statement
// (of a switch: the promoted integral value).
an_expr_node_ptr condition_variable_value(a_variable_ptr variable, a_boolean is_switch,
                                          const a_source_position *position);
an_expr_node_ptr scan_statement_expression(a_boolean open_context, a_boolean pass_0x40,
                                           a_boolean in_statement_expression);
an_expr_node_ptr scan_return_expression(a_type_ptr return_type, int message);
void scan_constant_initializer(a_type_ptr type, a_constant_ptr result);
void scan_case_label_value(a_constant_ptr result);
an_expr_node_ptr scan_expression_to_node(void);
an_expr_node_ptr convert_expression_for_initialization(an_expr_node_ptr node, a_type_ptr type,
                                                      const a_source_position *position);
// The saved initializer operand of a declaration (requires_constant: kind 1, else kind 4).
an_operand_holder *scan_initializer_into_saved_operand(a_boolean requires_constant,
                                                       a_boolean use_callers_context);
void take_saved_initializer_operand(an_operand_holder **saved, an_operand *destination);
void discard_saved_initializer_operand(an_operand_holder **saved);

an_expr_node_ptr make_pointer_target_operation(an_expr_node_ptr node, an_expr_operator_kind op,
                                               an_expr_node_ptr second);
a_reference_record *append_to_chain(a_reference_record *first, a_reference_record *second);
void expect_closing_parenthesis(void);

// Conversions of operands (the standard conversions and casts).
void conv_lvalue_to_rvalue(an_operand *operand);
void do_operand_default_conversions(an_operand *operand);
void do_operand_integral_promotions(an_operand *operand);
void convert_operand_to_type(an_operand *operand, a_type_ptr type, a_boolean explicit_cast);
// Converts for assignment or initialization; message is reported with both types when the
// conversion is not allowed.
void convert_operand_for_assignment(an_operand *operand, a_type_ptr type, int message);
void module_expr_init(void);

#endif
