// Checks on operands converted to a destination type: target families and MISRA.
#ifndef KDX_CONVERSION_CHECKS_H
#define KDX_CONVERSION_CHECKS_H

#include "expr_parse.h"

// VT family with the "check" option naming an older compiler: an int or unsigned int
// constant outside the 16-bit range of the destination kind (warnings 3039, 3040).
void warn_short_constant_range(a_type_ptr dest_type, an_operand *operand);
// Whether converting a value of source_type to dest_type can lose precision.
a_boolean conversion_loses_precision(a_type_ptr source_type, a_type_ptr dest_type);
// ZM16 family: a pointer operand that designates a member of a structure packed to one
// byte while its pointed type needs more; nonzero after warning 3085.
int warn_packed_member_address(an_operand *operand);
// Whether the operand is (or contains, through value-keeping casts, conditional arms and
// comma right operands) the address of a string literal: as an array (array_form) or as a
// pointer to its first character.
a_boolean operand_is_string_literal_of_kind(an_operand *operand, a_boolean array_form);
// The literal's character kind against the destination's character size (MISRA).
void check_string_literal_to_pointer_misra(an_operand *operand, a_boolean narrow_destination);

// VT family: remarks 3033-3035 on an arithmetic conversion of a value that is not a
// plain constant (was_lvalue: the operand designated an object before it was read).
void vt_conversion_remarks(an_operand *operand, a_boolean was_lvalue, a_type_ptr dest_type,
                           int context_message);
// MISRA C:2012 rule 7.4 on a string literal converted to dest_type.
void check_string_literal_conversion_misra(an_operand *operand, a_type_ptr dest_type);
// MISRA C:2012 rule 7.4 on the left operand of an assignment that designates (a character
// of) a string literal.
void check_misra_assignment_target(an_operand *left);
// MISRA-C:2004 rules 6.1 and 6.2 for a value of the operand stored in an object of the type:
// the findings, to be reported once the conversion succeeded.
void char_operand_pair_violations(a_type_ptr type, an_operand *operand, a_boolean *rule_6_1,
                                  a_boolean *rule_6_2);

#endif
