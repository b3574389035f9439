// The steps that turn one declarator into an entity: routines with their definitions,
// variables with their initializers, typedefs and old-style parameter declarations.
#ifndef KDX_DECL_ENTITIES_H
#define KDX_DECL_ENTITIES_H

#include "decl_parse.h"

// Result 3 when the declaration ended with a function body, else 0.
int routine_declaration_step(a_decl_parse_state *state, a_locator *name,
                             a_decl_parse_record *info, a_boolean at_file_level);
void variable_declaration_step(a_decl_parse_state *state, a_locator *name,
                               a_boolean at_file_level);
void typedef_declaration_step(a_decl_parse_state *state, a_locator *name);
// A declaration between a function's identifier list and its body.
void declare_old_style_parameter(a_decl_parse_state *state, a_locator *name);

// Declares a variable for the declarator (the record's symbol receives it) and scans its
// initializer.
void decl_variable(a_decl_parse_state *state, a_locator *name);
// Reports an object defined without the initializer its type needs (const objects, classes
// whose implicit constructor leaves a const or reference member unset), at the position
// given or else at the symbol's.
void check_uninitialized_object(a_symbol *symbol, a_type_ptr type, a_boolean has_linkage,
                                a_storage_class storage_class,
                                const a_source_position *at = nullptr);
// The body of a routine at "{" (a constructor's initializers first): the routine's scope
// with its parameters (and "this" for a member function) and the compound statement.
void function_definition(a_decl_parse_state *state, a_decl_parse_record *info);

// The identifier list of the function definition whose old-style parameter declarations
// are being parsed.
extern a_param_entry *old_style_parameters;

#endif
