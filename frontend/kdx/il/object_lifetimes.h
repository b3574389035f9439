// C++ object lifetimes: the regions after which constructed objects and temporaries are
// destroyed, and the destruction lists that the lowering turns into destructor calls.
//
// While a unit is parsed the lifetimes form a stack (curr_object_lifetime is its top) and a
// tree (parent, children, next_sibling).  Each lifetime is bound to the IL entity that ends
// it (see the table in object_lifetimes.cpp); its `destructions` list holds the dynamic
// initialisations whose objects it destroys, newest first, so that the list is the order of
// destruction.  Lifetimes that destroy nothing are dissolved when popped.
#ifndef KDX_OBJECT_LIFETIMES_H
#define KDX_OBJECT_LIFETIMES_H

#include "il.h"

// The innermost open lifetime (per unit); null outside C++ parsing.
extern an_object_lifetime_ptr curr_object_lifetime;

// Tells the lifetime code that destructions are not registered now (template definitions
// and instantiation contexts); installed by the scope stack.
extern a_boolean (*destructions_suppressed_hook)(void);

// Told of every lifetime opened and closed, so that IL words naming a lifetime (the lifetime
// of a goto) follow a dissolved one to the lifetime that takes its place; installed by the
// statement parser.  `replacement` is the closed lifetime when it stays, else its parent.
extern void (*object_lifetime_pushed_hook)(an_object_lifetime_ptr lifetime,
                                           a_boolean function_body);
extern void (*object_lifetime_popped_hook)(an_object_lifetime_ptr lifetime,
                                           an_object_lifetime_ptr replacement,
                                           a_boolean function_body);

// Opens a lifetime of the kind under curr_object_lifetime (a global-static one has no
// parent), binds it to the entity when one is given and makes it current.
an_object_lifetime_ptr push_object_lifetime(an_il_entry_kind kind, void *entity,
                                            an_object_lifetime_kind lifetime_kind);
// Closes curr_object_lifetime: a useful one stays in the tree (returns 1), a useless one is
// dissolved (its children move up to its parent) and recycled (returns 0).
a_boolean pop_object_lifetime(void);

// Binds a lifetime to the entity that ends it; the entity's lifetime slot points back.
void bind_object_lifetime(an_object_lifetime_ptr lifetime, an_il_entry_kind kind, void *entity);
void unbind_object_lifetime(an_object_lifetime_ptr lifetime);

a_boolean is_useless_object_lifetime(an_object_lifetime_ptr lifetime);
// The first of the lifetime and its ancestors that is a block or block-after-label lifetime.
an_object_lifetime_ptr innermost_block_object_lifetime(an_object_lifetime_ptr lifetime);
// Unlinks a lifetime from its parent's children; returns its next sibling.
an_object_lifetime_ptr detach_object_lifetime(an_object_lifetime_ptr lifetime);
void free_object_lifetime(an_object_lifetime_ptr lifetime);
// Takes every destruction off a lifetime that turned out not to be needed.
void mark_object_lifetime_as_useless(an_object_lifetime_ptr lifetime);

// Destruction lists (add_to_destructions_list, at the front, is in il_scopes.h).
void add_to_end_of_destructions_list(a_dynamic_init_ptr init, an_object_lifetime_ptr lifetime);
void insert_destruction_after(a_dynamic_init_ptr on_list, a_dynamic_init_ptr added);
void remove_from_destruction_list(a_dynamic_init_ptr init);

// Puts a dynamic initialisation whose object has a destructor (init->destructor) on the
// destructions list it belongs to: the function-static lifetime of the routine (or the
// global one at file scope) for a static object, else curr_object_lifetime, or with
// to_block the innermost block lifetime (temporaries whose lifetime is extended).
void register_destruction_for_dynamic_init(a_dynamic_init_ptr init, a_boolean function_static,
                                           a_boolean to_block);
// Registers an initialisation and its successors on its list again, in the automatic form.
void reregister_destructions(a_dynamic_init_ptr init);
// The lifetime of an initialisation: its own, or that of its object-lifetime expression.
an_object_lifetime_ptr lifetime_of_dynamic_init(a_dynamic_init_ptr init);

// An enk_object_lifetime node over a full expression whose temporaries `lifetime`
// destroys; the lifetime (unbound, olk_expr_temporary) is bound to the node.
an_expr_node_ptr make_object_lifetime_node(an_expr_node_ptr expr, an_object_lifetime_ptr lifetime);

// Calls visit for every object-lifetime node of an expression tree, outermost first.
void walk_expr_lifetimes(an_expr_node_ptr expr,
                         void (*visit)(an_expr_node_ptr node, an_object_lifetime_ptr lifetime));

// The destructor that destroys an object of the type (a class, or an array of a class),
// or null when it needs none.
a_routine_ptr destructor_for_type(a_type_ptr type);

// Once a scope is lowered its destructions are calls in the IL: the lifetime tree of the scope
// gives its destruction lists up and its lifetimes let go of the entities they were bound to.
void visit_scope_object_lifetimes(an_il_scope_ptr scope);

// Per-unit start: no lifetime is open.
void object_lifetimes_unit_init(void);

#endif
