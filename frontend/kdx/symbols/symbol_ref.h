// Declaration and reference recording: what a use of a variable does to its symbol (set,
// used, address taken) and the diagnostics decided at the point of use.
#ifndef KDX_SYMBOL_REF_H
#define KDX_SYMBOL_REF_H

#include "symbol_tbl.h"

// Reference flags of a use.
enum {
  RFL_DECLARATION = 0x1,
  RFL_DEFINITION = 0x2,
  RFL_REFERENCE = 0x4,
  RFL_READ = 0x8,
  RFL_MODIFIED = 0x10,
  RFL_ADDRESS_TAKEN = 0x20,
  RFL_ERRONEOUS = 0x40,
  RFL_IMPLICIT = 0x80, // an implicit declaration of a routine
  // With a definition: a tentative definition, which does not move the recorded position
  // of a variable defined already.
  RFL_TENTATIVE = 0x200,
  RFL_READ_AND_MODIFIED = 0x2000
};

// A use of a variable symbol with the flags above: a read of a local variable not yet set
// draws remark 549 (unless suppressed), the symbol is marked used and/or set.
void record_variable_use(a_symbol *symbol, unsigned flags, const a_source_position *position);
// MISRA C:2012 rule 14.2: a use of a variable while the headers and bodies of for loops are
// scanned fills their loop data (set in the init clause, read in the condition, used in the
// increment; the counter and the control flag) or marks them not well formed.
void track_misra_for_loops(a_variable_ptr v, unsigned flags);
// A store into the variable (also its initial value and a parameter's argument).
void record_variable_set(a_symbol *symbol);
// Gives the symbol its declaration sequence number when it has none.
void number_symbol_declaration(a_symbol *symbol);
// A declaration (flags RFL_DECLARATION, with RFL_DEFINITION for a definition): a definition
// marks the symbol defined and makes the position its declaration position (and its IL
// entry's); in C a later definition of a variable that is not tentative moves it again, so
// the last one holds. Numbers the symbol and writes its cross-reference and browse lines.
void record_symbol_declaration(unsigned flags, a_symbol *symbol, const a_source_position *position);
// One line of the cross-reference file (option "xref") when it is open: the symbol's
// identity, its name, the letter of the flags, the file, line and column of the position.
void write_xref_entry(unsigned flags, a_symbol *symbol, const a_source_position *position);
// The parameters of a routine declaration that is no definition: each is numbered and handed
// to the outputs as a declaration at its own position.
void record_symbol_list_declarations(a_param_entry *list);
// A reference (flags with RFL_REFERENCE) handed to the outputs: its cross-reference line and
// its development-environment event.
// A reference to a routine or variable declared deprecated: warning 1215, or in Microsoft
// mode 1444 with the declaration's text; none inside a deprecated class or routine.
void check_deprecated_use(a_symbol *symbol, const a_source_position *position);
void record_reference_outputs(unsigned flags, a_symbol *symbol, const a_source_position *position);
// The browse-file lines (option "navigation", filtered by "navigation_kind") of a
// declaration: variables, routines, and, when not from declaration recording, the class
// line of a struct or union body and the lines of its fields.
// The browse line of a function template's declaration or definition at the position of its
// name (the template code records no symbol declaration for it).
void record_function_template_declaration(a_symbol *symbol, const a_source_position *position,
                                          a_boolean definition);
void write_browse_entry(unsigned flags, a_symbol *symbol, const a_source_position *position,
                        a_boolean from_declaration_recording);
// "endclass" after the members of a struct or union body.
void write_browse_end_of_class(void);

#endif
