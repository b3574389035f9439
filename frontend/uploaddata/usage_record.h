// The front end's usage-data recorder: the hooks that the command-line reader, the lexer,
// the pragma handlers and the declaration and expression parsers call, and the writer of
// the record. Every counting hook does nothing while the option "makeud" is absent, and
// counts nothing inside a system header.
#pragma once

#include <set>
#include <string>

#include "il.h"

struct a_decl_parse_state;

// Command line.
void prepare_usage_recording();
void record_misra_selection_option(int option_number);
void record_misra_rule_number(const char *text);

// Lexer: a source file pushed on or popped from the input stack; system is 1 for a file
// included with angle brackets or marked as a system header.
void record_source_file_entered(const char *name, int system);
void record_source_file_left();

// Name sets, loaded once at the end of the lexer's one-time initialisation.
typedef std::set<std::string> a_usage_name_set;
extern a_usage_name_set usage_library_names;
extern a_usage_name_set usage_intrinsic_names;
void load_usage_name_table(a_usage_name_set *set, const char *const *table);
void load_usage_name_tables();
// A directly named routine that is called, or a function-like macro that is invoked.
void record_library_name_use(const char *name);

// Pragma directives.
void record_qk_section_pragma_use(int attribute_index);
void record_section_pragma_use(int section_kind);
void record_stacksize_pragma_use(int si, unsigned long size);
void record_bit_order_pragma_use(int order);
void record_pack_pragma_use(int pragma_kind, int alignment);
void record_endian_pragma_use(int endian);
void record_pmodule_pragma_use(int module);
void record_register_group_pragma_use(const char *id);

// Pragmas bound to a counted routine or variable.
void record_attached_pragma_use(const a_routine_pragma_slot &slot);

// Declarations.
void record_variable_declaration(a_type_ptr type, a_decl_parse_state *state);
void record_routine_declaration(a_routine_ptr routine, int defined);
// The routine of a declarator once its pragmas are bound: its declaration (a definition,
// or any declaration of a routine already defined) and the ZM16 keyword counts.
void record_routine_declarator(a_decl_parse_state *state, a_boolean definition);
// ZM16: the near and far qualifiers of a variable declarator (the declaration parser's
// choice of declarators), of a routine declarator, and the "__callt" specifier.
void record_near_far_variable_declarator(a_type_ptr type, a_decl_parse_state *state);
void record_near_far_variable_use(a_type_qualifier_set qualifiers);
void record_near_far_function_use(a_type_qualifier_set qualifiers);
void record_callt_function_use(unsigned long modifier_bits);

// Front-end main, once, after an error-free compilation.
void write_usage_record();
