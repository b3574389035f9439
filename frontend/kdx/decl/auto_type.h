// C++0x "auto" as a type specifier: the placeholder a declaration's type is written with,
// and the type deduced for it from the initializer.
#ifndef KDX_DECL_AUTO_TYPE_H
#define KDX_DECL_AUTO_TYPE_H

#include "il.h"

// A new placeholder for the "auto" of one declaration's specifiers.
a_type_ptr make_auto_type_placeholder();
// The placeholder that the type is built on ("const auto *"), or null.
a_type_ptr auto_placeholder_in(a_type_ptr type);
// A declarator's type that holds a placeholder: an array (1589) or a function (1590) of it
// is refused and becomes the error type; other types are returned as they are.
a_type_ptr check_auto_declarator_type(a_type_ptr type, const a_source_position *auto_position);
// The declared type with its placeholder replaced by the type deduced from the
// initializer's type, as a call deduces a parameter's from its argument's; 1587 at the
// position and the error type when nothing is deduced.
a_type_ptr deduce_auto_variable_type(a_type_ptr declared, a_type_ptr initializer_type,
                                     const a_source_position *position);

#endif
