// Conversion of an operand to a destination type: initializers, assignments, return values
// and call arguments, with the target-family and MISRA checks on the converted operand.
#ifndef KDX_OPERAND_CONV_H
#define KDX_OPERAND_CONV_H

#include "expr_parse.h"

// Context messages: reported with the operand's type and the destination type when the
// value does not convert.
enum {
  ocm_return_value = 120, // return value type does not match the function type
  ocm_initializer = 144,  // a value of type %t1 cannot be used to initialize ...
  ocm_argument = 167,     // argument of type %t1 is incompatible with parameter ...
  ocm_default_argument = 310, // default argument of type %t1 is incompatible with parameter ...
  ocm_assignment = 513    // a value of type %t1 cannot be assigned to ...
};

// Conversion flags.
enum {
  CVF_COPY_INIT = 0x01, // copy-initialization (initializers, arguments, returns, assignments)
  CVF_NEW_OBJECT = 0x02 // C++: the value initializes a new object (a class is copied into it)
};

// Initialization of an object of dest_type by the operand: declaration initializers and
// return values (is_return_value, with message ocm_return_value).  The operand becomes the
// converted value or an error operand.
void prep_initializer_operand(an_operand *operand, a_type_ptr dest_type, int conversion_flags,
                              a_boolean is_return_value, a_boolean extends_lifetime,
                              a_boolean check, int context_message);

// A return value converted to the routine's return type (not void): initialization with
// is_return_value set.
inline void prep_return_operand(an_operand *operand, a_type_ptr return_type,
                                int context_message = ocm_return_value) {
  prep_initializer_operand(operand, return_type, CVF_COPY_INIT, true, false, true,
                           context_message);
}

// C++: whether objects of the type travel to a routine by their address, the routine
// working on the caller's copy (a class whose copy is not bytewise or that has a
// destructor). The caller makes the copy and destroys it after the call.
a_boolean class_passed_by_reference(a_type_ptr type);

// C++: a class lvalue that becomes a class rvalue (a branch of a conditional whose other
// branch is an rvalue of the class) is copied by the copy constructor into a temporary; a
// class copied bitwise stays as it is. False after an error (290, 334).
a_boolean copy_class_lvalue_into_temporary(an_operand *operand);

// Strict mode: the copy constructor that a copy of a class rvalue into a new object would
// call must be callable though the copy is eliminated (290, 334, 691, 692 with the
// strict-mode severity); nothing outside strict mode.
void check_copy_constructor_for_eliminated_copy(an_operand *operand, a_type_ptr class_type);

// One argument of a call converted to its parameter's type.
void prep_argument_operand(an_operand *operand, a_param_type_ptr param, int context_message);

// The source operand of an assignment converted to the type of the assigned object.
void prep_assignment_operand(an_operand *operand, a_type_ptr dest_type, int context_message,
                             const a_source_position *position);

// The conversion itself (dest_type must not be a reference).  Returns nonzero when the
// packed-member check warned (3085).
int prep_conversion_operand(an_operand *operand, a_type_ptr dest_type, int conversion_flags,
                            a_boolean check, int context_message,
                            const a_source_position *position);

// Reference binding: C++ only (references do not exist in C).
void prep_reference_init_operand(an_operand *operand, a_type_ptr reference_type,
                                 a_boolean is_return_value, a_boolean extends_lifetime,
                                 a_boolean lifetime_kind, a_boolean class_assignment,
                                 int context_message);

#endif
