// Target integer arithmetic: 64-bit values held as four 16-bit pieces, most significant
// first, with signedness passed to every operation that depends on it; the operations on
// integer constants of the IL; the limit tables of the integer kinds.
#ifndef KDX_CONST_INTS_H
#define KDX_CONST_INTS_H

#include "il.h"

// Operations on values (the first argument is changed in place).
void large_int_from_signed(a_large_integer *value, int number);
void large_int_from_unsigned(a_large_integer *value, unsigned number);
void large_int_or(a_large_integer *value, const a_large_integer *other);
void large_int_and(a_large_integer *value, const a_large_integer *other);
void large_int_xor(a_large_integer *value, const a_large_integer *other);
void large_int_complement(a_large_integer *value);
void large_int_increment(a_large_integer *value);
void large_int_low_bits_mask(a_large_integer *value, int width);
void large_int_sign_extend(a_large_integer *value, int width);
int large_int_compare(const a_large_integer *a, a_boolean a_is_signed, const a_large_integer *b,
                      a_boolean b_is_signed);
void large_int_add(a_large_integer *a, const a_large_integer *b, a_boolean is_signed,
                   a_boolean *overflow);
void large_int_subtract(a_large_integer *a, const a_large_integer *b, a_boolean is_signed,
                        a_boolean *overflow);
void large_int_add_mixed(a_large_integer *a, a_boolean a_is_signed, const a_large_integer *b,
                         a_boolean b_is_signed, a_boolean *overflow);
void large_int_subtract_mixed(a_large_integer *a, a_boolean a_is_signed, const a_large_integer *b,
                              a_boolean b_is_signed, a_boolean *overflow);
void large_int_negate(a_large_integer *value, a_boolean *overflow);
void large_int_multiply(a_large_integer *a, const a_large_integer *b, a_boolean is_signed,
                        a_boolean *overflow);
void large_int_divide_with_remainder(const a_large_integer *dividend,
                                     const a_large_integer *divisor, a_large_integer *quotient,
                                     a_large_integer *remainder, a_boolean is_signed,
                                     a_boolean *error);
void large_int_divide(a_large_integer *a, const a_large_integer *b, a_boolean is_signed,
                      a_boolean *error);
void large_int_remainder(a_large_integer *a, const a_large_integer *b, a_boolean is_signed,
                         a_boolean *error);
void large_int_shift_left(a_large_integer *value, unsigned count, a_boolean *lost);
void large_int_shift_right(a_large_integer *value, unsigned count, a_boolean is_signed,
                           a_boolean arithmetic);
int large_int_to_host_int32(const a_large_integer *value, a_boolean is_signed, a_boolean *lost);
int large_int_to_int(const a_large_integer *value, a_boolean is_signed, a_boolean *error);
unsigned large_int_to_unsigned(const a_large_integer *value, a_boolean is_signed, a_boolean *error);
const char *large_int_to_string(const a_large_integer *value, a_boolean is_signed);
void large_int_from_decimal_text(const char *text, a_large_integer *value, a_boolean is_signed,
                                 a_boolean *error);
a_boolean large_int_not_above_kind_max(const a_large_integer *value, a_boolean is_signed,
                                       an_integer_kind kind);

// Small helpers over values.
a_boolean large_int_is_zero(const a_large_integer *value);
a_boolean large_int_is_negative(const a_large_integer *value, a_boolean is_signed);

// Operations on integer constants; the signedness is that of the constant's type.
a_boolean integer_constant_is_signed(a_constant_ptr constant);
int integer_constant_to_int(a_constant_ptr constant, a_boolean *error);
unsigned integer_constant_to_unsigned(a_constant_ptr constant, a_boolean *error);
int compare_integer_constants(a_constant_ptr constant1, a_constant_ptr constant2);
int compare_integer_constant_with_int(a_constant_ptr constant, int number);
int compare_integer_constant_with_unsigned(a_constant_ptr constant, unsigned number);
a_boolean integer_constant_range_fits_kind(a_constant_ptr low, a_constant_ptr high,
                                           an_integer_kind kind);
a_boolean integer_constant_is_kind_max(a_constant_ptr constant, an_integer_kind kind);
int bits_needed_for_integer_constant(a_constant_ptr constant);
const char *integer_constant_to_string(a_constant_ptr constant);
const char *unsigned_to_string(unsigned long number);

// Limit tables by integer kind, filled by init_integer_limits at the start of a unit.
extern a_large_integer integer_kind_max_value[number_of_integer_kinds];
extern a_large_integer integer_kind_min_value[number_of_integer_kinds];
void init_integer_limits(void);

// Width in bits of an integer kind on the target.
int integer_kind_bits(an_integer_kind kind);

// Start-up of the integer arithmetic (limit tables).
void const_ints_init(void);

#endif
