// C++ declaration-or-expression disambiguation by a tentative scan of the tokens ahead.
#pragma once

#include "il.h"

// Prescan flags beyond the dsh_ flags of decl_parse.h.
enum {
  dps_cast = 0x20,          // a parenthesised type-id that an expression must follow (a cast)
  dps_member_context = 0x40, // a declaration without specifiers counts as one
  dps_new_type = 0x100       // the parenthesised type-id of a new: a type after it makes it a placement
};

// C++: whether the tokens at the current position form a declaration (dsh_ flags, plus
// dps_ ones): a tentative scan in the shape of specifiers and declarators that reports
// nothing and puts every token it passed back in front of the stream.
a_boolean prescan_declaration_or_expression(int flags);
