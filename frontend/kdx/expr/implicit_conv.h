// Implicit and cast conversions of C: whether a value of one type may be converted to
// another, and with which message.
#ifndef KDX_IMPLICIT_CONV_H
#define KDX_IMPLICIT_CONV_H

#include "il.h"

struct an_implicit_conversion {
  a_boolean trivial;
  a_boolean null_or_void;      // through a null pointer constant or a void pointer
  a_boolean qualification;     // the destination adds qualifiers
  a_boolean to_bool;
  a_boolean deprecated_string_literal; // a string literal's const dropped (C++)
  int message;                 // for the caller to issue; 0 none
  a_boolean message_is_warning; // the message goes with a valid conversion
};

// C++ with const string literals: a string literal's address converted to a pointer that only
// drops the const of its characters, which the language allows (deprecated).
a_boolean is_deprecated_string_literal_conversion(a_boolean string_literal, a_type_ptr from_pointee,
                                                  a_type_ptr to_pointee);
// has_constant: the source value is the given constant (null pointer constants).
a_boolean analyze_implicit_conversion(a_type_ptr from_type, a_boolean has_constant,
                                      a_constant_ptr constant, a_type_ptr to_type,
                                      a_boolean cast_context, a_boolean no_nonstandard,
                                      int message, an_implicit_conversion *result);
// Whether a pointer to a member of type from's member type converts to one of to's: member
// functions of one type apart from their class, or data members of one type where to may
// add qualifiers (*adds_qualifiers).
a_boolean ptr_to_member_types_convert(a_type_ptr from, a_type_ptr to, a_boolean *adds_qualifiers);
a_boolean impl_pointer_conversion(a_type_ptr from_type, a_boolean has_constant,
                                  a_constant_ptr constant, a_type_ptr to_type,
                                  a_boolean cast_context, a_boolean no_nonstandard, int message,
                                  an_implicit_conversion *result);
// A cast (type) value: valid, or invalid with *message; a valid cast may come with a
// warning in *message.
a_boolean cast_conversion_possible(a_type_ptr from_type, a_boolean has_constant,
                                   a_constant_ptr constant, a_type_ptr to_type, int *message,
                                   a_boolean *message_is_warning);
// static_cast<T>(value) for a T that is no reference: the implicit conversions in a cast
// context, and in C++ base to derived pointers and pointers to members of a derived class
// to those of a base; invalid ones give *message 171.
a_boolean static_cast_conversion_possible_full(a_type_ptr from_type, a_boolean has_constant,
                                               a_constant_ptr constant, a_type_ptr to_type,
                                               int *message, a_boolean *message_is_warning);
a_boolean reinterpret_cast_conversion_possible_full(a_type_ptr from_type, a_type_ptr to_type,
                                                    int *message, a_boolean *message_is_warning);
// MISRA C:2012: whether a conversion from one type to another complies with pointer
// conversion rule 11.<rule> (1 to 6; 3 and 6 are checked for casts only).
a_boolean misra2012_pointer_conversion_complies(int rule, a_type_ptr from_type,
                                                a_type_ptr to_type, a_boolean has_constant,
                                                a_constant_ptr constant);
// Reports rules 11.1, 11.2, 11.4 and 11.5 for a conversion, each that it breaks, at the
// position (the current one when null).
void report_misra2012_pointer_conversion(a_type_ptr from_type, a_type_ptr to_type,
                                         a_boolean has_constant, a_constant_ptr constant,
                                         const a_source_position *position);
// The conversions that standard C rejects are accepted with a message.
a_boolean lenient_conversions(void);

#endif
