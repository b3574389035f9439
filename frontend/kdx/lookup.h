// Name lookup: which symbol an identifier denotes at the current point. In C the
// innermost visible symbol of the wanted name-space class is the first of its kind on
// the name's active list.
#ifndef KDX_LOOKUP_H
#define KDX_LOOKUP_H

#include "symbol_tbl.h"

enum {
  LUF_QUALIFIER_NAMES = 0x1,
  LUF_TAG = 0x2,
  LUF_NO_EXTERN_FALLBACK = 0x4,
  LUF_SCOPE_WALK = 0x8,
  LUF_NO_DEPENDENT_PLACEHOLDERS = 0x10,
  LUF_SEE_INVISIBLE_NO_FALLBACK = 0x20,
  LUF_ACCEPT_PROJECTIONS = 0x40,
  LUF_SCOPE_WALK_2 = 0x80,
  LUF_NAMESPACES_ONLY = 0x200,
  LUF_CLASSES_ONLY = 0x800,
  LUF_SEE_INVISIBLE = 0x4000,
  LUF_WALK_OPTION = 0x20000
};

a_symbol *id_lookup(a_locator *locator, unsigned long flags);
a_symbol *curr_scope_id_lookup(a_locator *locator, unsigned long flags);
a_symbol *curr_tag_symbol(a_locator *locator, a_symbol_kind expected_kind, a_boolean declaration);
a_symbol *resolve_companion(a_symbol *symbol);
a_boolean symbol_passes_lookup_filters(a_symbol *symbol, unsigned long flags);
a_boolean equivalent_symbols(a_symbol *a, a_symbol *b);
// Whether a result (a single symbol or an overload set) already holds the symbol.
a_boolean symbol_in_lookup_result(a_symbol *result, a_symbol *symbol);
// The class of the innermost class or class reactivation scope on the lookup chain.
a_type_ptr innermost_class_type(void);
int using_directive_scope_depth(void);

// The out-of-scope extern fallback repeats a closed block's extern declaration in the
// current scope through the declaration code; null until that code installs it.
extern a_symbol *(*redeclare_out_of_scope_extern_hook)(a_symbol *record, a_locator *locator);

void init_lookup(void);
void lookup_one_time_init(void);
void lookup_init(void);

#endif
