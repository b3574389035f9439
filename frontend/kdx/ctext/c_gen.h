// The C-text generator's shared state and primitives: what its modules (frame, types,
// declarations, statements, initialisers, pragmas) call of each other.
#ifndef KDX_CTEXT_C_GEN_H
#define KDX_CTEXT_C_GEN_H

#include <string>

#include "il.h"
#include "il_to_str.h"

// Entry (the main sequence calls it after an error-free unit).
void generate_c_text();

// Information mode: single declarations collected for the MISRA-2012 information file, with
// names prefixed by "$g<part>" while a part number is set (0 clears the prefix); no line
// directives, placement pragmas or target keywords. The finish writes the text to the file
// (catastrophe 920 when it cannot be opened, 189 when writing fails).
extern a_boolean c_gen_information_mode;
extern std::string c_gen_name_prefix;
void begin_c_gen_information_mode();
void set_c_gen_name_prefix(unsigned part);
void finish_c_gen_information_mode(const char *name);
void write_info_type_declaration(a_type_ptr type);
void write_info_variable_declaration(a_variable_ptr variable);
void write_info_routine_declaration(a_routine_ptr routine);
// Whether the generator leaves a routine out of the information file.
a_boolean routine_omitted_from_info(a_routine_ptr routine);

// The output control block the formatter writes through.
extern an_output_control_block c_gen_ocb;
extern an_il_scope_ptr c_gen_current_scope;
extern a_routine_ptr c_gen_current_routine;

// Writing primitives: every write counts columns; wrap-checked writes break the line
// (under a line directive for the same source line) before passing column 300.
void write_text(const char *text);
void write_raw_text(const char *text);
void write_char(char c);
void write_unsigned_number(unsigned long long n);
void end_output_line();
// Ends the current line when anything was written on it.
void end_output_line_if_needed();
void break_output_line();
void position_output_at(const a_source_position *position);
void forget_output_position();
void write_directive_line(const char *text, const char *extra_text);
void begin_no_wrap();
void end_no_wrap();
// Text that holds line ends (asm bodies): each line end ends an output line.
void write_multiline_text(const char *text);

// Names.
void write_entity_name(void *entity, an_il_entry_kind kind);
a_boolean is_c_keyword(const char *name);
// "__T" + the entity's unique number ("__T0000000" under fixed_auto_variable_name).
void write_temp_name(const void *entity);
void write_tag_reference(a_type_ptr type);
const char *tag_kind(a_type_kind kind);

// Types (declarations without declarator, casts, whole declarations).
void write_type_name(a_type_ptr type);
void write_cast(a_type_ptr type);
void write_declaration(a_type_ptr type, void *entity, an_il_entry_kind kind, a_boolean omit_const);
void dump_scope_types(an_il_scope_ptr scope);
void dump_local_type_decl(a_type_ptr type);
void hoist_local_type_name(a_type_ptr type, a_routine_ptr routine, unsigned long scope_number);

// Declarations.
void dump_variable_decl(a_variable_ptr variable, a_boolean declare, a_boolean define);
void dump_routine(a_routine_ptr routine, a_boolean definition_pass);
void write_param_list(a_type_ptr routine_type, an_il_scope_ptr scope);
a_constant_ptr variable_initializer(a_variable_ptr variable);

// Statements and expressions.
void dump_expr(an_expr_node_ptr expr, a_boolean parenthesize);
void dump_block(a_statement_ptr block, an_il_scope_ptr routine_scope);
// Declares the static arrays that stand for the wide string literals a constant uses.
void declare_string_temporaries_of_constant(a_constant_ptr constant);

// Initialisers and asm.
void write_constant(a_constant_ptr constant, a_boolean parenthesize);
// "{" + the elements of a wide string as unsigned decimals + "}".
void write_string_elements(a_constant_ptr string);
void write_declaration_initializer(a_variable_ptr variable, a_constant_ptr constant);
// A compound literal node: "(" + cast + braced initialiser + ")", "&" first when the node
// yields the literal's address and the caller does not want the object itself.
void write_compound_literal(an_expr_node_ptr e, a_boolean object_wanted);
void write_init_statement(a_statement_ptr statement);
void write_asm_entry(an_asm_entry_ptr entry);
// " {" + text + "}" (no second pair when the text starts with "{"); line ends end output lines.
void write_asm_text_block(const char *text);

// Pragmas.
void reset_pragma_state();
void dump_associated_pragmas(void *entity, an_il_entry_kind kind);
void dump_scope_pragmas(an_il_scope_ptr scope, a_boolean asm_only);
// The block of an asm pragma (when it has one) and the closing "#pragma endasm" line.
void write_asm_pragma_body(const char *text);
void write_register_group_pragmas();
// The section, QK500 data-section and address pragmas before a variable's declaration;
// written_at_run_time: the object is written although const (no constant-data section).
void write_variable_placement_pragmas(a_variable_ptr variable, a_storage_class written_class,
                                      a_boolean written_at_run_time);
// Before a routine definition: its STDC pragma values that differ from those in force.
void write_routine_stdc_pragmas(a_routine_ptr routine);
void write_routine_placement_pragmas(a_routine_ptr routine, a_boolean definition);
void write_routine_pragmas(a_routine_ptr routine);
void write_bit_order_pragma(a_type_ptr class_type);

#endif
