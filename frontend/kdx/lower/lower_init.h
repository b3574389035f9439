// Lowering of initializers: designated aggregate initializers become member-ordered
// element lists without designators, with explicit zeros for the elements left out before
// the last one given.
#ifndef KDX_LOWER_INIT_H
#define KDX_LOWER_INIT_H

#include "il.h"

void lower_initializer_designators(a_constant_ptr constant, a_variable_ptr variable);
void lower_dynamic_init_designators(a_dynamic_init_ptr init);
void lower_aggregate_designators(a_constant_ptr aggregate, a_constant_ptr earlier);
a_boolean initializer_leaves_part_uninitialized(a_constant_ptr constant, a_type_ptr type);
a_constant_ptr make_implicit_zero_constant(a_type_ptr type);
// The constant itself when it lives in the file scope's memory, else a full copy made there
// (the initializer of a static that outlives the routine's memory).
a_constant_ptr constant_in_file_scope_memory(a_constant_ptr constant);
a_constant_ptr make_repeated_zero_constant(a_type_ptr type, a_targ_size_t count);
// A copy of a string constant as an aggregate of its characters, no more than the array
// type holds.
a_constant_ptr string_as_characters(a_constant_ptr string, a_type_ptr array_type);

#endif
