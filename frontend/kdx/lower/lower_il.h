// IL lowering: the driver that lowers each routine body and the file scope into the form
// the converter reads, the lowering contexts, insert locations and temporaries, and the
// expression rewriting helpers the passes share.
#ifndef KDX_LOWER_IL_H
#define KDX_LOWER_IL_H

#include <vector>

#include "il.h"

// One scope being lowered; lives in the frame of the routine that lowers the scope.
struct a_lowering_context {
  a_lowering_context *enclosing;
  an_il_scope_ptr scope;
  std::vector<std::pair<a_variable_ptr, bool>> temporaries;   // (temporary, in use)
  int depth;                                                  // 0 for the outermost
};

extern int lowering_in_progress;
extern a_lowering_context *curr_lowering_context;
// Statements the initializer lowering queues in front of the statement being lowered.
extern std::vector<a_statement_ptr> pending_statement_actions;
extern a_source_position curr_lowering_position;

int c_lowering_requested();
void lower_il_of_unit(long region);

void push_lowering_context(a_lowering_context *context, an_il_scope_ptr scope);
void pop_lowering_context();
void release_temporaries();
// Call after marking an entry of curr_lowering_context's temporaries in use.
void note_temporary_taken();

// Where lowering inserts new statements or expressions.
enum an_insert_location_kind {
  ilk_after_statement,
  ilk_block_start,
  ilk_switch_clause_start,
  ilk_new_statement_list,
  ilk_before_expression,
  ilk_after_expression,
  ilk_collect_expression
};
struct an_insert_location {
  an_insert_location_kind kind;
  void *target;
};
void set_insert_location(a_statement_ptr statement, an_insert_location *location);
void set_block_start_insert_location(a_statement_ptr block, an_insert_location *location);
void set_before_expression_location(an_expr_node_ptr expr, an_insert_location *location);
void insert_statement(a_statement_ptr statement, an_insert_location *location);
void insert_statement_list(a_statement_ptr first, an_insert_location *location);
void insert_statement_before(a_statement_ptr statement, an_insert_location *location);
void insert_expr(an_expr_node_ptr expr, an_insert_location *location);

// Compiler-made variables.
a_variable_ptr make_temporary(a_type_ptr type);
a_variable_ptr make_static_temporary(a_type_ptr type);
void place_local_temporary(a_variable_ptr variable);
a_variable_ptr reusable_temporary(a_type_ptr type);
// The lvalue node of an object reached again without repeating side effects: an object
// through a pointer with side effects goes through a temporary holding the pointer, whose
// assignment is returned in *setup (null otherwise); other forms end with internal error who.
an_expr_node_ptr reusable_object(an_expr_node_ptr object, an_expr_node_ptr *setup, const char *who);

// Expression rewriting helpers.
an_expr_node_ptr make_controlling_comparison(an_expr_node_ptr expr);
void lower_bool_conversion(an_expr_node_ptr cast);
unsigned controlling_operand_mask(an_expr_node_ptr operation);
void lower_bool_increment(an_expr_node_ptr expr, a_boolean value_used);
void lower_bool_compound_assignment(an_expr_node_ptr expr);
// A section operator's address constant (its string "#top", "#end" or "#size" + section
// name) becomes the address of an external void variable of that name.
void lower_section_address_constant(a_constant_ptr constant);

// C-mode lowering pass.
void lower_c99_il_of_unit(long region);
void finish_c99_lowering_of_unit();
void lower_c99_scope(an_il_scope_ptr scope);
void lower_c99_statement(a_statement_ptr statement);
void lower_c99_expr(an_expr_node_ptr expr, a_statement_ptr statement, a_boolean value_used);
void lower_c99_constant(a_constant_ptr constant);

// Dynamic initialization: where the object to initialize lies (a variable, or the object a
// pointer variable designates, and a path of members and elements inside it).
struct an_init_path_step {
  const an_init_path_step *outer;
  a_type_ptr type;
  a_targ_size_t index;
  a_field_ptr field;
};
struct an_init_target {
  a_variable_ptr variable;
  a_boolean through_pointer;
  a_type_ptr type;
  const an_init_path_step *path;
};
void make_init_target_for_variable(a_variable_ptr variable, an_init_target *target);
a_type_ptr init_target_type(const an_init_target *target);
an_expr_node_ptr make_init_target_address(const an_init_target *target);
// The field itself or the next one that a brace list initializes (unnamed bit fields are skipped).
a_field_ptr next_named_field(a_field_ptr f);
a_boolean lower_dynamic_init(a_dynamic_init_ptr init, const an_init_target *target, int flags,
                             an_insert_location *location, a_boolean *keep_out, a_constant_ptr *constant_out);
a_boolean lower_dynamic_init_aggregate_constant(a_constant_ptr aggregate, const an_init_target *target,
                                                an_insert_location *location);
void add_init_assignment(a_dynamic_init_ptr init, a_constant_ptr constant, an_expr_node_ptr address,
                         an_insert_location *location);
void zero_fill_memory(a_type_ptr type, an_expr_node_ptr address, an_insert_location *location);
// A call of memset clearing `size` bytes at `address`.
an_expr_node_ptr zero_fill_call(an_expr_node_ptr address, an_expr_node_ptr size);
void insert_zero_fill_call(an_expr_node_ptr address, a_targ_size_t size, an_insert_location *location);
void lower_nonconstant_init_statement(a_statement_ptr statement);
void lower_compound_literal(an_expr_node_ptr expr, a_variable_ptr variable);
void place_compound_literal(a_variable_ptr variable);
void lower_dynamic_init_unit_init();

// Runtime routines: declared once per unit on first use, the entry kept in the slot.
a_routine_ptr find_or_make_runtime_routine(const char *name, a_routine_ptr *slot, a_type_ptr result,
                                           a_type_ptr p1 = nullptr, a_type_ptr p2 = nullptr,
                                           a_type_ptr p3 = nullptr, a_type_ptr p4 = nullptr);
an_expr_node_ptr make_runtime_call(a_routine_ptr routine, an_expr_node_ptr args);

// Inline expansion of calls (option "inlining").
void decide_inline_candidate(an_il_scope_ptr body);
void do_inlining_of_call(an_expr_node_ptr call, a_statement_ptr statement);
void finish_inline_routines();
void inline_unit_init();

// Complex and imaginary values.
a_type_ptr lowered_complex_type(a_float_kind kind);
an_expr_node_ptr complex_part_pointer(an_expr_node_ptr address);
void lower_complex_operation(an_expr_node_ptr expr);
void lower_complex_conversion(an_expr_node_ptr cast);
void lower_imaginary_product(an_expr_node_ptr expr);
void lower_real_imag_add_subtract(an_expr_node_ptr expr);
void lower_complex_constant(a_constant_ptr constant);
void lower_imaginary_constant(a_constant_ptr constant);
void name_lowered_c99_types();
void lower_complex_unit_init();

// Half precision.
void lower_fp16_conversion(an_expr_node_ptr cast);
void lower_fp16_increment(an_expr_node_ptr expr, a_boolean value_used);
void lower_fp16_compound_assignment(an_expr_node_ptr expr);
void fp16_constant_to_bits(a_constant_ptr constant);
void lower_fp16_type();
void lower_fp16_unit_init();

// GKP vector casts.
int vector_kind_of_type(a_type_ptr type);   // 0-9, or 10: not a vector
const char *vector_kind_name_part(int kind);
a_boolean vector_cast_has_routine(a_type_ptr target, a_type_ptr source);
void cast_conversion_runtime_vector_call(an_expr_node_ptr cast);
void lower_vector_unit_init();

// Legacy bit selections: the overlay structure of an object's size and its field "b<bit>".
a_type_ptr bit_overlay_type(a_type_ptr type, int bit, a_field_ptr *field);
void lower_bit_selection(an_expr_node_ptr expr);
void lower_bit_selection_unit_init();

// Inline assembler bodies: written to the side file and replaced by calls of _builtin_asm.
void lower_inline_asm_statement(a_statement_ptr statement);
unsigned long write_inline_asm_body(const char *text);
void close_inline_asm_file();
// The "tid:" lines of the C++ type-information records (option "tentative_info_file").
void close_tentative_info_file();
void reset_inline_asm_routine();

#endif
