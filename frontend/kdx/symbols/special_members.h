// The special member functions of a class that construction and copying need (C++).
#ifndef KDX_SPECIAL_MEMBERS_H
#define KDX_SPECIAL_MEMBERS_H

#include "symbol_tbl.h"

// The default constructor of a class: the one of its constructors (templates aside) that
// can be called without arguments. Null with *failed false when the class declares no
// constructor; null with *failed true after error 339 (more than one) or 291 (none).
a_routine_ptr find_default_constructor(a_type_ptr class_type, const a_source_position *position,
                                       a_boolean *failed);

// False after error 339 when more than one constructor of the class can be called without
// arguments; a class with one or none is left to the caller's overload resolution.
a_boolean default_constructor_is_unique(a_type_ptr class_type, const a_source_position *position);

#endif
