// MISRA C:2012 identifier checks of declared names: distinct names in one scope (rule 5.2),
// names that hide outer ones (rule 5.3), names of macros (rule 5.5).
#ifndef KDX_MISRA_IDENTIFIERS_H
#define KDX_MISRA_IDENTIFIERS_H

#include "il.h"
#include "symbol_tbl.h"

// The scope check of a newly entered symbol declared at scope-stack depth `depth` with the
// storage-class code (0 extern, 1 static, 2 auto, 3 none, 4 typedef, 5 register). record:
// enter it in the identifier table (5.2); hide: search the enclosing scopes (5.3); macro:
// compare with the macro names (5.5). Does nothing unless MISRA C:2012 checking is on.
void check_misra_scope_identifier(a_symbol *symbol, int depth, a_storage_class code,
                                  a_boolean record, a_boolean hide, a_boolean macro);
// Clears the identifier table (a new compilation).
void reset_misra_identifier_table(void);

#endif
