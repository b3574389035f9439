// Initializers of declared variables and compound literals.
#ifndef KDX_INITIALIZERS_H
#define KDX_INITIALIZERS_H

#include "il.h"

struct an_operand_holder;

// The initializer after "=": the type may be completed (arrays of unknown bound). For an
// object of static storage the constant becomes the variable's constant initializer; an
// automatic variable gets a dynamic initialization (a constant or an expression) that the
// caller places in an initialization statement.
// C++: the parenthesized initializer of a variable ("T x(args);", the "(" read): a class
// object is constructed from the arguments, another object initialized by the one value.
// The record is also stored in the variable; null when nothing runs or after an error.
a_dynamic_init_ptr direct_initializer(a_variable_ptr variable, const a_source_position *position,
                                      a_boolean static_storage);
// value_ahead: the initializer's value when it was scanned already ("auto" declarations).
a_dynamic_init_ptr decl_initializer(a_type_ptr *type, a_variable_ptr variable,
                                    const a_source_position *position, a_boolean static_storage,
                                    an_operand_holder *value_ahead = nullptr);
// C++: a variable declared without initializer.  A class object, or each element of an
// array of them, is default-constructed; an object with only a destructor gets an empty initialization that
// its destruction hangs on.  As direct_initializer, the record is stored in the variable and
// returned for an automatic one.
a_dynamic_init_ptr default_initialize_variable(a_variable_ptr variable,
                                               const a_source_position *position,
                                               a_boolean static_storage);
// C++: the construction of every element of an array of class objects: an aggregate
// (dik_nonconstant_constant) with one repeat entry, of the array's element count, whose
// element is a ck_dynamic_init constant holding the one element's initialization.
a_dynamic_init_ptr make_array_construction(a_type_ptr array_type, a_dynamic_init_ptr element);
// C++: a variable whose object has a destructor: its initialization goes on the
// destructions list of the enclosing block, of the routine's statics or of the unit.
void register_variable_destruction(a_variable_ptr variable, a_boolean static_storage);

#endif
