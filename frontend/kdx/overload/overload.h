// C++ overload resolution: candidate lists, the matching of each argument against each
// parameter and its ranking, the choice of the best viable function with the ambiguity
// and no-match diagnostics, operator functions beside the built-in operators, and the
// user-defined conversions (converting constructors and conversion functions).
#ifndef KDX_OVERLOAD_H
#define KDX_OVERLOAD_H

#include "expr_parse.h"
#include "hash_tbl.h"
#include "symbol_tbl.h"

#include <unordered_set>

// How well one argument matches one parameter; smaller is better.
typedef int a_match_level;
enum a_match_level_value {
  aml_exact = 0,
  aml_promotion = 1,
  aml_standard_conversion = 2,
  aml_user_conversion = 3,
  aml_ellipsis = 4,
  aml_error_operand = 5, // the argument or the parameter has the error type
  aml_no_match = 6
};

// The standard conversion of one argument (or the second one of a user conversion).
struct a_conversion_result {
  a_type_ptr derived_class;        // of a base-class conversion, else null
  a_type_ptr base_class;
  a_byte pm_derivation;            // the derivation belongs to a pointer to member
  a_byte qualification_added;      // the target adds cv-qualifiers at some level
  a_byte void_or_null_pointer;     // to a void pointer, or from a null pointer constant
  a_byte non_identity;
  a_byte promotion;
  a_byte to_bool;
  a_byte deprecated_string_literal;
  int diag_number;                 // to issue when the conversion is used, 0 none
};

// A user-defined conversion: a converting constructor or a conversion function.
struct a_user_conversion_result {
  a_symbol_ptr routine_symbol;     // null: none found
  a_routine_ptr routine;
  a_byte is_constructor;
  a_byte result_is_reference;
  a_byte ambiguous;                // more than one conversion applies
  a_byte operand_is_lvalue;        // base-class binding of a reference
  a_conversion_result second;      // from the conversion's result to the target
  a_match_level first_level;       // of the argument against the routine's parameter
};

struct an_arg_match {
  an_arg_match *next;
  a_match_level level;
  a_byte nonstandard;
  a_byte binds_reference_loosely;
  a_byte const_object_anachronism;
  a_byte is_implicit_object;
  a_byte argument_is_constant;
  a_byte lvalue_transformed;
  a_byte temporary_qualification; // a reference bound to a temporary that a qualification conversion made
  a_type_ptr param_type;
  a_user_conversion_result user_conversion;
  a_conversion_result conversion;
  a_symbol_ptr chosen_function;
};

struct an_overload_candidate {
  an_overload_candidate *next;
  a_symbol_ptr function;           // null for a built-in operator candidate
  const char *builtin_pattern;     // the built-in operator's operand type codes
  a_type_ptr builtin_types[2];     // the built-in operator's parameter types
  a_type_ptr builtin_common_type;  // of an "=" alternative: the one operand type T
  a_byte nonstandard_candidate;
  a_byte is_conversion_candidate;
  a_byte is_surrogate;             // a surrogate call function: function is the conversion
  a_user_conversion_result conversion;
  an_arg_match *arg_matches;
  an_arg_match *cursor;
  an_overload_candidate *chain_next;
  a_byte in_running;
  a_byte best_somewhere;
  a_byte in_chain;
};

// The arguments of a call as the matcher sees them.
struct an_overload_args {
  an_operand_holder *arguments;    // the explicit arguments, in order
  an_operand *object;              // the object of a member call, or null
  a_type_ptr this_type;            // implicit object (pointer to the class), or null
  a_boolean copy_initialization;   // explicit constructors are not candidates
  a_symbol_list_entry *associated_functions; // more candidates (argument-dependent lookup)
  unsigned long templates_declared_until;    // function templates declared later give none (0: all)
};

// ---------------------------------------------------------------------------
// Free lists (overload_resolve.cpp).
an_overload_candidate *alloc_overload_candidate(void);
an_arg_match *alloc_arg_match(void);
void free_arg_match_list(an_arg_match *list);
void free_candidate_list(an_overload_candidate *list);

// ---------------------------------------------------------------------------
// Argument matching and ranking (arg_match.cpp).
void determine_arg_match_level(an_operand *operand, a_type_ptr arg_type, a_type_ptr param_type,
                               a_boolean allow_user_conversions, an_arg_match *match);
// Matches the object of a member call against a member function's implicit object
// parameter; *cv_mismatch tells a failure caused by the object's qualifiers. A function
// that a using-declaration brought in takes as_member_of, the class that declares it so.
void match_implicit_object_argument(a_type_ptr object_type, a_boolean object_is_lvalue,
                                    a_routine_ptr routine, an_arg_match *match,
                                    a_boolean *cv_mismatch, a_type_ptr as_member_of = nullptr);
int compare_arg_matches(const an_arg_match *a, const an_arg_match *b, a_boolean skip_early);
int compare_conversion_results(const a_conversion_result *a, const a_conversion_result *b,
                               a_boolean skip_rank_checks, a_boolean comparing_results);
int compare_reference_bindings(const an_arg_match *a, const an_arg_match *b);
int compare_candidates_tiebreak(const an_overload_candidate *a, const an_overload_candidate *b);
// Microsoft mode: one candidate a function template instance, the other a copy constructor
// (with version 1200 only a template taking a reference against a compiler-declared copy
// constructor, or one taking a value against a declared one). With "microsoft_bugs" the
// reference-binding tie-breaks do not separate such a pair.
a_boolean microsoft_copy_constructor_rule_applies(const an_overload_candidate *a,
                                                  const an_overload_candidate *b);
// A standard conversion sequence from a value of type from (constant: the operand's
// constant value, for null pointer constants) to type to; false when there is none.
a_boolean analyze_standard_conversion(a_type_ptr from, const an_operand *operand, a_type_ptr to,
                                      a_match_level *level, a_conversion_result *result);
// Whether the operand converts implicitly to the type (user conversions included).
a_boolean implicit_conversion_exists(an_operand *operand, a_type_ptr type);

// ---------------------------------------------------------------------------
// Candidates and selection (overload_resolve.cpp).

// Adds a candidate for the function (or for every function of an overload set) that the
// arguments fit; the out flags tell why a member function did not fit its object.
void add_candidates_for_function(a_symbol_ptr symbol, const an_overload_args *args,
                                 a_boolean conversion_candidates,
                                 an_overload_candidate **list, a_boolean *unrelated_object,
                                 a_boolean *cv_prevented);
// Reduces the list to the best viable function (success), the candidates to name in an
// ambiguity, or nothing.
void select_best_viable_function(an_overload_candidate **list, a_boolean *quiet_failure,
                                 a_boolean *ambiguous);
// The notes of a grouped diagnostic: one per candidate, then the argument or operand
// types; closes the group.
void add_candidate_notes(an_overload_candidate *list, const an_overload_args *args,
                         int operator_kind, an_operand *left, an_operand *right);

struct an_overload_result {
  a_symbol_ptr function;           // the chosen function, or null
  an_arg_match *matches;           // its match list (the caller frees it)
  a_boolean quiet_failure;         // nothing reported: an error operand was involved
};
// Chooses the function a call of the symbol denotes; reports no_match_message or
// ambiguous_message (with the candidate notes) when there is none.
void resolve_overloaded_call(a_symbol_ptr symbol, const an_overload_args *args,
                             int no_match_message, int ambiguous_message,
                             const a_source_position *position, an_overload_result *result);
// Chooses among the functions of the symbol for the argument list (reporting
// no_match_message or ambiguous_message) and converts the arguments to the chosen
// function's parameters, which is marked referenced. Null after a diagnostic; the argument
// nodes are the converted arguments' chain.
a_routine_ptr resolve_call_and_convert_arguments(a_symbol_ptr symbol, an_operand_holder *arguments,
                                                 int no_match_message, int ambiguous_message,
                                                 const a_source_position *position,
                                                 an_expr_node_ptr *argument_nodes);
// Whether at least one function of the symbol fits the arguments.
a_boolean function_matches_arguments(a_symbol_ptr symbol, const an_overload_args *args);
// The text of an operator kind ("+", "[]", "new[]").
const char *operator_spelling(int operator_kind);
// The function symbol that an overload set member or a using-declaration stands for.
a_symbol_ptr candidate_function_symbol(a_symbol_ptr symbol);
// The entry of a looked-up symbol (itself, or a member of its overload set) that stands for
// the chosen function: a using-declaration's projection gives the function its access.
a_symbol_ptr entry_for_chosen(a_symbol_ptr symbol, a_symbol_ptr chosen);
// The address of the object a member function is called for, as the function's class: a
// base subobject's address when the function is a base's member (unchanged where that base
// is not one unambiguous subobject).
an_expr_node_ptr member_object_address(an_expr_node_ptr object_address, a_routine_ptr routine);
// The usual deallocation function among the operator delete functions of the symbol: the
// one whose only parameter is the pointer, else a class member's single form with the
// pointer and a size_t. Null when there is none; *ambiguous set when two of the chosen form
// qualify.
a_symbol_ptr select_usual_deallocation_function(a_symbol_ptr functions, a_boolean *ambiguous);

// ---------------------------------------------------------------------------
// Calls (overload_call.cpp): a C++ call of a named function or of a member function.

// The "this" parameter of the innermost member function body, or null.
a_variable_ptr current_this_variable(void);
// The function or overload set that a callee operand names, or null.
a_symbol_ptr called_function_symbol(const an_operand *callee);
// Whether the function or overload set (either may be null) names the routine.
a_boolean names_routine(a_symbol_ptr symbol, a_routine_ptr routine);
// The same asked of one function or overload set for many routines: a long set is walked
// once, on the first question.
class a_named_routines {
public:
  explicit a_named_routines(a_symbol_ptr symbol) : symbol_(symbol) {}
  a_boolean contains(a_routine_ptr routine);

private:
  a_symbol_ptr symbol_;
  a_boolean walked_ = false;
  a_boolean in_set_ = false; // the routines are in routines_
  std::unordered_set<a_routine_ptr> routines_;
};
// Resolves a callee that names functions against the scanned arguments: the callee becomes
// the chosen function's designator and *object_argument the pointer to the object of a
// member call (null for other calls), *static_object the object a static member function
// was selected through (null otherwise); associated holds the functions that
// argument-dependent lookup adds (or null); function templates first declared after the
// declaration sequence number templates_declared_until give no candidates (0: no limit).
// False after a diagnostic (or a quiet failure).
a_boolean resolve_named_callee(an_operand *callee, an_operand_holder *arguments,
                               a_symbol_list_entry *associated,
                               an_expr_node_ptr *object_argument, an_operand **static_object,
                               unsigned long templates_declared_until = 0);
// The routine that a call of the user-defined conversion performs on the operand (the
// operand becomes the conversion's result).
void apply_user_conversion(an_operand *operand, const a_user_conversion_result *conversion,
                           a_type_ptr dest_type);

// ---------------------------------------------------------------------------
// User-defined conversions (user_conv.cpp).
// The best converting constructor of the class for the operand; false when none applies.
a_boolean find_constructor_conversion(an_operand *operand, a_type_ptr class_type,
                                      a_boolean copy_initialization,
                                      a_user_conversion_result *result);
// The best conversion function of the operand's class that yields the type.
a_boolean find_conversion_function_to_type(an_operand *operand, a_type_ptr dest_type,
                                           a_boolean reference_target,
                                           a_user_conversion_result *result);
// Class object initialisation by a value of another type (copy-initialization, or without
// it an explicit cast, which may use explicit constructors): applies the user-defined
// conversion, or reports 312/415 (ambiguous: 334/348) and makes the operand an error operand.
void convert_to_class_by_user_conversion(an_operand *operand, a_type_ptr dest_type,
                                         int context_message, a_boolean copy_initialization = true);
// A value of class type converted to a non-class type through a conversion function;
// false when the class has none that yields the type.  Several that fit give 348, or 418
// when the value is wanted as a built-in type of the operator's choosing (a condition).
// A class value used where an integral value is wanted (a switch): converted through its
// class's conversion function to an integral or enumeration type.  Functions to more than one
// such type give 418; false when the class has none.
a_boolean convert_class_operand_to_integral(an_operand *operand);
// 418 for a class operand that several conversion functions take to the built-in types
// (count of them): the notes name the best function for each type; the operand becomes an
// error operand.
void report_ambiguous_builtin_conversion(an_operand *operand, const a_type_ptr *targets,
                                         int count);
a_boolean convert_from_class_by_user_conversion(an_operand *operand, a_type_ptr dest_type,
                                                a_boolean to_builtin);
// The initialization of a class object by a list of constructor arguments (direct
// initialization; value_initialization: an empty "()" was written): the chosen
// constructor's call (289, 309 when there is none or more than one), a bitwise copy, or
// null when nothing needs to run.  The arguments are consumed; *failed after an error.
a_dynamic_init_ptr make_class_construction(a_type_ptr class_type, an_operand_holder *arguments,
                                           a_boolean value_initialization,
                                           const a_source_position *position, a_boolean *failed);
// The default construction of a class object declared without initializer: the call of
// its default constructor (291 when the class has constructors but none without
// arguments), or null when the class has no constructor.
a_dynamic_init_ptr make_default_construction(a_type_ptr class_type,
                                             const a_source_position *position, a_boolean *failed);
// Set while a base class subobject is being constructed: a protected constructor is then
// usable from the derived class; a complete object needs it through its own class.
extern a_boolean constructing_base_subobject;

// ---------------------------------------------------------------------------
// Operators (operator_overload.cpp).

// An operator whose operand is of class or enumeration type: when an operator function
// is chosen, the result is its call and true is returned; false leaves the operator to
// the built-in code.  right is null for a unary operator.
a_boolean check_for_operator_overloading(int operator_kind, an_operand *left, an_operand *right,
                                         const a_source_position *position,
                                         an_operand *result);

// Built-in operator candidates (builtin_candidates.cpp): one candidate per alternative of
// the operator's operand-type pattern that the operands fit (a class operand through a
// conversion function); right is null for a unary operator.
void add_builtin_operator_candidates(int operator_kind, an_operand *left, an_operand *right,
                                     an_overload_candidate **list);
// Whether the operator has built-in candidates.
a_boolean operator_has_builtin_candidates(int operator_kind, a_boolean unary);
// The chosen built-in candidate's conversions of class operands to its operand types; an
// ambiguous one gives 418 with the tied conversion functions and an error operand.
void adjust_operands_for_builtin_operator(const an_overload_candidate *chosen, an_operand *left,
                                          an_operand *right);
// Branches of a conditional expression of which one is a class and neither converts to the
// other's type: the built-in candidates of "?:" choose the types both are converted to (350
// when more than one fits). False when none fits.
a_boolean resolve_conditional_class_branches(an_operand *second, an_operand *third,
                                             const a_source_position *position);
// The name of an operand-type code in the notes of built-in candidates ("arithmetic").
const char *name_for_type_code(char code);
// Whether the built-in candidate of two enumeration operands gives way to a non-member,
// non-template operator function of the list that takes those enumeration types.
a_boolean builtin_enum_candidate_hidden(const an_overload_candidate *builtin,
                                        const an_overload_candidate *list);

// A call of a class object (object_call.cpp): the class's operator() functions and the
// surrogate call functions of its conversion functions to pointers or references to
// functions compete (980, 982 with note 981, or 304/308 naming operator()).  The arguments
// are consumed; result is the call or an error operand.
void resolve_class_object_call(an_operand *object, an_operand_holder *arguments,
                               const a_source_position *position, an_operand *result);

// ---------------------------------------------------------------------------
// Addresses of overloaded functions (function_address.cpp).

// The function of the symbol (an overload set or one function) whose address the target
// type asks for: identical function types, a pointer to member for the non-static members
// of its class, a pointer or reference for the others. Null when none or (*ambiguous)
// more than one fits.
a_symbol_ptr find_addr_of_overloaded_function_match(a_symbol_ptr symbol, a_type_ptr target,
                                                    a_boolean *ambiguous);
// An operand naming an overloaded function becomes the address (or the designator, for a
// reference target) of the function the target type chooses; 386 or 449 and an error
// operand when none or more than one fits. Other operands are left as they are.
a_boolean resolve_overloaded_function_operand(an_operand *operand, a_type_ptr target);

void overload_unit_init(void);
// The free candidate and match lists hold records of the run's memory: forgotten when the
// run gives its memory back, so that a run after it in the same process does not take them.
void release_overload_free_lists(void);

#endif
