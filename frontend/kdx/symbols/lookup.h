// Name lookup: which symbol an identifier denotes at the current point. In C the
// innermost visible symbol of the wanted name-space class is the first of its kind on
// the name's active list.
#ifndef KDX_LOOKUP_H
#define KDX_LOOKUP_H

#include "hash_tbl.h"
#include "scope_stk.h"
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

// The flags unpacked for one lookup, with the working fields of the scope walk.
struct a_lookup_options {
  unsigned long flags;
  a_name_space_class name_space_class;
  a_boolean sequence_limit_applies;
  unsigned long sequence_limit;
  a_boolean limit_in_current_scope;
  a_boolean class_member_lookup; // requested by a class scope
  int class_scope_index;
  a_boolean real_class;
  a_boolean error;
  a_boolean cfront_routine;
};

a_symbol *id_lookup(a_locator *locator, unsigned long flags);
// Lookups that found a template parameter's binding entered in the scope numbered
// counted_binding_scope (-1: none counted).
extern long counted_binding_scope;
extern unsigned long counted_binding_lookups;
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

// Scope walk (C++): from the scope at depth from along the lookup links while the depth
// is above to.
a_symbol *lookup_in_scopes(a_locator *locator, a_lookup_options *options, int from, int to);
a_symbol *search_scope_symbols(a_scope_kind kind, a_scope_stack_entry *scope, a_locator *locator,
                               a_lookup_options *options);
a_symbol *search_inactive_scope_symbols(a_scope_kind kind, a_scope_stack_entry *scope,
                                        a_locator *locator, a_lookup_options *options);
a_symbol *search_using_directives(a_scope_stack_entry *scope, a_symbol *result, a_locator *locator,
                                  a_lookup_options *options);
// Merges a symbol found through a using-directive into a result; the result is a
// namespace projection (or an overload set of them) marked ambiguous on conflict.
a_symbol *add_to_lookup_result(a_symbol *result, a_symbol *found, a_locator *locator,
                               a_boolean at_namespace_scope, a_namespace_ptr ns,
                               a_lookup_options *options, unsigned long sequence_limit,
                               a_boolean *ambiguous);
// Qualified lookup in a namespace (null: the global namespace).
a_symbol *lookup_in_namespace(a_namespace_ptr ns, a_locator *locator, unsigned long flags);
a_symbol *namespace_member_id_lookup(a_locator *locator, a_namespace_ptr ns, unsigned long flags);
// Argument-dependent lookup: the classes and enumerations that a type brings along (through
// pointers, arrays, routine types and pointers to members; a class with its bases) join the
// list (free list 0), each once; the functions of the locator's name declared in their
// namespaces or as friends of the classes, and in the namespaces listed besides (those of
// the functions of an argument that names an overload set; null is the global one).
void collect_associated_entities(a_type_ptr type, a_pair_entry **list);
a_symbol_list_entry *argument_dependent_lookup(a_locator *locator, a_pair_entry *entities,
                                               a_pair_entry *more_namespaces = nullptr);
// Lookup of a name as a member of a class, base classes included.
a_symbol *class_member_id_lookup(a_locator *locator, a_type_ptr class_type, unsigned long flags);
// The companion type symbol of a class member.
void make_member_companion(a_symbol *member);
unsigned long instantiation_sequence_limit(void);
// While the body of a function template's instance is read with templates bound at their
// definition: the declaration sequence number of that definition, and the scope depth of
// the declaration. Inside the body, names of file and namespace scopes declared after the
// definition are not seen (0: no such limit).
extern unsigned long definition_point_limit;
extern int definition_point_depth;
// The definition point of the template whose instance is being read: the declaration
// sequence number after which its namespaces' declarations are not seen (0: none).
unsigned long template_definition_point();
// Names bound where templates are defined ("dep_name"): the function a call or an operator
// of a template's definition chose there, found again by its site (a call's "(" by token
// sequence number, an operator by its position and kind) when an instance reads it. A site
// whose readings chose different functions has no record.
void record_dependent_lookup_result(a_symbol *function, unsigned long site, unsigned long detail);
a_symbol *find_recorded_dependent_lookup(unsigned long site, unsigned long detail);

// The out-of-scope extern fallback repeats a closed block's extern declaration in the
// current scope through the declaration code; null until that code installs it.
extern a_symbol *(*redeclare_out_of_scope_extern_hook)(a_symbol *record, a_locator *locator);

void init_lookup(void);
void lookup_one_time_init(void);
void lookup_init(void);

#endif
