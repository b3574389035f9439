// Calls: the argument list of a call matched against the called routine's type (counts,
// conversions, promotions, printf- and scanf-style format strings) and the call node.
#ifndef KDX_EXPR_CALL_H
#define KDX_EXPR_CALL_H

#include "expr_parse.h"

// Format checking kinds of a routine type (its format_kind field).
enum { fmk_none = 0, fmk_printf = 1, fmk_scanf = 2 };

// The state of one call's arguments, on the caller's stack.
struct a_call_arg_state {
  a_routine_ptr routine;          // the routine called, when known
  a_boolean routine_type_known;   // false for a call through an expression of unknown type
  a_boolean dependent;            // a call inside a template (arguments only marked)
  a_boolean checking;             // arguments are checked against the parameters
  a_param_type_ptr next_param;    // the next parameter to match
  a_boolean prototyped;
  a_boolean has_ellipsis;
  a_byte format_kind;             // fmk_ value
  int min_args;                   // minimum argument count of the routine type, -1 none
  unsigned arg_count;             // arguments processed so far
  an_expr_node_ptr first_node;    // the argument expression list built
  an_expr_node_ptr last_node;
  an_operand_holder *format_args; // the first argument after the format string
  const char *format_text;        // the format string's text, or null
  a_source_position position;     // the call's position
};

// Cleared by an argument-count diagnostic of the call being processed.
extern a_boolean call_arguments_valid;
// Start of a translation unit.
void call_unit_init();

void start_call_argument_processing(a_type_ptr routine_type, a_routine_ptr routine,
                                    a_call_arg_state *state);
// Processes every argument, checks the format string, builds the node list and finishes
// (missing arguments, default arguments); frees the operand list.
void process_call_arguments(an_operand_holder *arguments, a_call_arg_state *state);
void process_call_argument(an_operand_holder *argument, a_call_arg_state *state);
// An argument that an ellipsis takes: the default conversions and the argument promotions.
void default_argument_promotions(an_operand *argument);
void finish_call_arguments(a_call_arg_state *state);

// Format strings (format_check.cpp).
void check_format_string_arguments(a_call_arg_state *state);
// The text of a narrow string literal that the argument designates from its start, with
// its terminating NUL; null otherwise.
const char *format_string_of_argument(const an_operand *argument);

// The arguments of a call up to ")", each in its own holder: scan_argument_list with "("
// current, scan_arguments_to_rparen after it. The ")" stays current.
an_operand_holder *scan_argument_list();
an_operand_holder *scan_arguments_to_rparen();
// Call nodes.  The four call attribute flags are stored unchanged in the node.
enum { CALL_ATTRIBUTE_SHIFT = 2, CALL_ATTRIBUTE_MASK = 0x3C };
a_boolean check_call_return_type(a_type_ptr routine_type, const a_source_position *position,
                                 a_boolean call, a_boolean value_needed, a_routine_ptr routine);
an_expr_node_ptr make_call_node(an_expr_node_ptr function, a_type_ptr routine_type,
                                a_boolean is_virtual, a_boolean suppress_virtual,
                                int call_attributes, const a_source_position *position,
                                an_expr_node_ptr *call_node);
void finish_call_operand(an_expr_node_ptr function, a_type_ptr routine_type,
                         a_boolean is_virtual, a_boolean qualified, int call_attributes,
                         const a_source_position *position, an_operand *result,
                         an_expr_node_ptr *call_node);
void make_call_operand(an_operand *function, an_expr_node_ptr arguments, int call_attributes,
                       const a_source_position *position, an_operand *result);
// A call of `function` (a bound member function among them) with arguments already made;
// the chain is consumed.
void make_call_with_arguments(an_operand *function, an_operand_holder *arguments,
                              const a_source_position *position, an_operand *result);

#endif
