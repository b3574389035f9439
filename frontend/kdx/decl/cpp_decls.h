// C++ declarations outside class bodies: qualified names (the qualifier of a name combined
// into its identifier token), namespace definitions and aliases, using-directives and
// using-declarations, linkage specifications, and the class scopes that the definition of
// a member outside its class reopens.
#ifndef KDX_CPP_DECLS_H
#define KDX_CPP_DECLS_H

#include "decl_parse.h"
#include "lexical.h"
#include "symbol_tbl.h"

// ---------------------------------------------------------------------------
// Qualified names.

// Whether a qualified name ("::" or an identifier followed by "::") begins here.
a_boolean qualified_name_follows();
// At "::" or an identifier followed by "::": consumes the qualifier and leaves the name it
// qualifies as the current identifier token, whose locator carries the qualifier (a class
// type under LF_CLASS_QUALIFIER, else a namespace; null with LQ_GLOBAL_QUALIFIED for
// "::name"). "~name" becomes the identifier "~name" (LQ_DESTRUCTOR_NAME) and "operator op"
// the operator's name (LQ_OPERATOR_NAME). False after an error (reported), the name then
// skipped.
a_boolean coalesce_qualified_name();
// Without "implicit_typename", a name of an instance's body qualified by a type parameter
// ("T::x", no "typename" before it) is a value, whatever the argument's member is: the
// template was read so where it is defined.
a_boolean names_dependent_member_value(const a_locator *locator);
// The same for the name after "." or "->": the first qualifier name is looked up in the
// object's class (null when it is not known to be a class) before the enclosing scopes.
a_boolean member_qualified_name_follows(a_type_ptr object_class);
a_boolean coalesce_member_qualified_name(a_type_ptr object_class);
// The current identifier token's locator with its lookup result, qualifier and flags
// cleared: the plain name, for a lookup of its own.
a_locator plain_locator_of_curr_token();
// Whether a qualified name followed by "::*" (a pointer-to-member operator) begins here.
a_boolean ptr_to_member_follows();
// At the qualifier of a pointer-to-member operator: consumes it up to the "*" and returns the
// class it names; null after an error (reported).
a_type_ptr scan_ptr_to_member_class();
// At "operator": the operator function's name as the current identifier token. False
// (reported) when no operator follows.
a_boolean coalesce_operator_name();
// The operator kind (1 new ... 42 []) that an operator token names; 0 for another token.
int operator_kind_of_token(a_token_kind token);
// The type that a conversion function name just made converts to.
a_type_ptr conversion_type_of_locator(const a_locator *locator);
// The class or namespace that qualifies a locator; both null for "::name" and for an
// unqualified name.
a_type_ptr locator_qualifying_class(const a_locator *locator);
a_namespace_ptr locator_qualifying_namespace(const a_locator *locator);
inline a_boolean locator_is_qualified(const a_locator *locator) {
  return (locator->qual_flags & (LQ_QUALIFIED | LQ_GLOBAL_QUALIFIED)) != 0;
}
// Whether a name is qualified by a leading "::" only (where no qualified name is allowed that
// is 281, not 283).
inline a_boolean only_global_qualifier(const a_locator *locator) {
  return (locator->qual_flags & (LQ_QUALIFIED | LQ_GLOBAL_QUALIFIED)) == LQ_GLOBAL_QUALIFIED;
}
// The symbol a qualified name denotes in its qualifier (flags as for id_lookup).
a_symbol *qualified_id_lookup(a_locator *locator, unsigned long flags);
// The qualified name was not found in its qualifier: 135 for a class or namespace, 282 for
// the global scope.
void report_no_qualified_member(const a_locator *name);
// Whether members of a qualified name's class or namespace may be declared here: the
// current namespace is, or encloses, the namespace (the one enclosing the class).
a_boolean qualifier_encloses_current_scope(const a_locator *name);
// Whether a template is being declared, defined or instantiated here.
a_boolean in_template_context();
// Whether the current namespace is, or encloses, the namespace (null: the global one).
a_boolean current_namespace_encloses(a_namespace_ptr ns);
// Whether the namespace (through aliases; null for the global one) is the one declarations
// are made in.
a_boolean is_current_namespace(a_namespace_ptr ns);
// Lookup of a possibly qualified name.
a_symbol *cpp_id_lookup(a_locator *locator, unsigned long flags);
// Lookup of a (possibly qualified) name that may name a type: a class's own name inside
// the class is the class rather than its constructors.
a_symbol *type_name_lookup(a_locator *locator);
// The class instance a template-id read as one name ("A<int>") stands for, or null.
a_symbol *instance_symbol_of_template_id(const a_locator *locator);
// The symbol a projection (of a base member or a using-declaration) stands for.
a_symbol *resolve_projections(a_symbol *symbol);
// The class type a symbol names (a tag, a typedef of a class, the injected class name), or
// null.
a_type_ptr class_type_of_symbol(a_symbol *symbol);
// The operator kind of the token after "operator" (0 when none); consumes it ("()" and
// "[]" two tokens).
int scan_operator_token();
// Operator kinds that only a nonstatic member function may declare ("=", "->", "()", "[]"),
// and those of the allocation and deallocation functions.
inline a_boolean operator_must_be_member(int kind) {
  return kind == 15 || kind == 40 || kind == 41 || kind == 42;
}
inline a_boolean operator_is_allocation_function(int kind) { return kind >= 1 && kind <= 4; }

// ---------------------------------------------------------------------------
// Namespaces, using and linkage specifications (at "namespace", "using" and
// extern "...").
void namespace_declaration();
void using_declaration_or_directive();
void linkage_specification(a_boolean at_file_level);

// At a name: reads the namespace qualifiers in front of it ("::", "N::M::") and returns the
// namespace they name (null: none or the global one, *global set for a leading "::"); stops
// before the first name that is no namespace's.
a_namespace_ptr scan_namespace_qualifiers(a_boolean *global);

// ---------------------------------------------------------------------------
// Class scopes reopened for a member defined outside its class: the enclosing classes
// from the outermost on; the count to pop.
int reactivate_class_scopes(a_type_ptr class_type);
// Reopens a namespace and those around it that are not open (with even_if_open, those open
// too: an instantiation's boundary hides them), outermost first; the number of scopes pushed
// (popped with pop_reactivated_class_scopes).
int reactivate_namespace_scopes(a_namespace_ptr ns, a_boolean even_if_open = false);
void pop_reactivated_class_scopes(int count);

#endif
