// The target families' checks on operators, operands and calls: the GKP operator
// restrictions (3098), the VT TFU option (3129) and the VT endian address warning (3064).
#pragma once

#include "expr_parse.h"
#include "il.h"
#include "lexical.h"

// GKP: % on integers and every operator handled here on long long (but &=, ^=, |=) is
// refused with 3098; true when the caller must make the result an error operand.
a_boolean is_operator_error_in_gkp_mode(a_token_kind token, a_type_ptr type,
                                        const a_source_position *position);
// The same test on the two operands of a binary operator (the first refused one is
// reported); always false outside the GKP family.
a_boolean gkp_operator_refused(a_token_kind token, const an_operand *left,
                               const an_operand *right, const a_source_position *position);

// VT: a call of a routine that needs the TFU unit (its class, set by the declaration) without the option or in another version.
void check_tfu_option_for_call(a_routine_ptr callee, const a_source_position *position);

// The variable an lvalue operand designates through casts, subscripts and member
// selections, or null.
a_variable_ptr variable_designated_by_operand(const an_operand *operand);
// VT: 3064 when the designated variable lies in a section of the other byte order and an
// array of, or the address of, an 8-byte integer or floating or 16-byte complex object is
// taken.
void check_endian_address_warning(const char *name, a_type_ptr type,
                                  const a_source_position *position,
                                  const an_operand *operand, a_boolean address_taken);
