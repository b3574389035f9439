// MISRA identifier checks of declared names: distinct names in one scope (C:2012 rule 5.2),
// names that hide outer ones (5.3), names of macros (5.5), unique typedef names and tags
// (5.6, 5.7), unique names of external and internal linkage (5.8, 5.9); MISRA-C:2004 rules
// 5.2 to 5.6.
#ifndef KDX_MISRA_IDENTIFIERS_H
#define KDX_MISRA_IDENTIFIERS_H

#include "il.h"
#include "symbol_tbl.h"

// The scope check of a newly entered symbol declared at scope-stack depth `depth` with the
// storage-class code (0 extern, 1 static, 2 auto, 3 none, 4 typedef, 5 register). record:
// enter it in the identifier table (5.2); hide: search the enclosing scopes (5.3); macro:
// compare with the macro names (5.5); reserved: the reserved-name check (21.2), which a
// prototype's parameters had in their list; then the typedef and tag checks. Does nothing
// unless MISRA C:2012 checking is on.
void check_misra_scope_identifier(a_symbol *symbol, int depth, a_storage_class code,
                                  a_boolean record, a_boolean hide, a_boolean macro,
                                  a_boolean reserved = true);
// The linkage and reuse check of a newly entered symbol: `next` is the first of the other
// symbols of its name (outer declarations), `code` its storage-class code (2 for entries
// without one, 4 for typedefs). Runs when either MISRA checking is on; returns whether the
// declaration has internal linkage at file scope.
a_boolean check_misra_linkage_identifier(a_symbol *symbol, a_symbol *next, a_storage_class code);
// An undeclared name that became an implicitly declared routine: the name counts as declared
// as a routine of external linkage, so that its later declarations are no reuse.
void note_misra_implicit_routine(a_symbol *symbol);
// Whether a declared name with exactly this significant text was entered in the identifier
// table, in any scope and name space (a macro defined later has the name of an identifier).
a_boolean misra_identifier_exists(const char *significant_text);
// Clears the identifier table (a new compilation).
void reset_misra_identifier_table(void);

#endif
