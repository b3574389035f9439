// Access checking of class members (C++): public, protected and private members named from
// the current context, through the derivation from the class that names them.
#ifndef KDX_ACCESS_CHECK_H
#define KDX_ACCESS_CHECK_H

#include "symbol_tbl.h"

// The access of a symbol: 0 public, 1 protected, 2 private (a using-declaration's
// projection carries its own).
a_byte access_for_symbol(a_symbol *symbol);
// The access of a member seen through a derivation: 3 when none.
a_byte combine_access(a_byte member, a_byte derivation);
// Whether the current context may name the class member (named through naming_class, or
// its own class when null). Always true in C and for symbols that are no class members.
a_boolean member_is_accessible(a_symbol *symbol, a_type_ptr naming_class);
// Whether the member routines of a class may name the member: those of the member's own
// class (or a nested one) or a friend class, and for a protected member those of a class
// derived from its class. The compiler's implicit members of a class are seen so.
a_boolean member_is_accessible_from_class(a_symbol *symbol, a_type_ptr class_type);
// A protected non-static member named through an object of object_class from a context
// that has only the privilege of a derived class: the object must be of that derived class
// or of one derived from it. Error 410 otherwise (true when allowed).
a_boolean check_protected_member_access(a_symbol *symbol, a_type_ptr object_class,
                                        const a_source_position *position);
// Whether the current context may convert the derived class to its base class: each step
// of a derivation that reaches the base must be public, or made by a class whose members
// and friends the context belongs to (for a protected step also those of a class derived
// from it). Of a virtual base reached several ways, one accessible way is enough.
a_boolean derivation_is_accessible(a_type_ptr derived, a_type_ptr base);
// Error 330 for a constructor, destructor or conversion function, else 265.
void report_access_error_now(a_symbol *symbol, const a_source_position *position);
// The locator's symbol: an ambiguous one is error 266 (the locator becomes an error
// locator), an inaccessible one an access error, reported once per locator.
a_symbol *check_locator_symbol_access(a_locator *locator, a_boolean projections);

// Installed by the template module: whether the class befriends the function template
// whose instance is being declared (its declaration may name the class's private members
// before the instance is the class's friend).
extern a_boolean (*instance_declaration_befriended_by)(a_type_ptr owner);

// Deferred access checks (the file-level declarations of C++): while the scope that
// collects access checks defers them, an inaccessible locator's check is queued. A declarator
// that reopens its class decides the queued checks in the class's context; the end of the
// declaration reports those still failing.
// Marks the collecting scope as deferring: its index, or -1 when nothing was marked.
int begin_deferred_access_checks();
// Checks the queued entries again in the current context: those that pass are dropped;
// the others are reported unless the collecting scope still defers.
void process_deferred_access_checks();
// A routine declared by the declaration: the queued entries are decided in its context (a
// friend of the class may name its private members), and checks are no longer deferred.
void perform_deferred_access_checks_for_routine(a_routine_ptr routine);
// Clears the mark that begin set (at the index it returned) and reports what still fails.
void end_deferred_access_checks(int index);

#endif
