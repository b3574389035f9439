// Struct and union bodies: the member declarations between the braces, their fields and
// bit fields, and the layout of the completed type.
#ifndef KDX_STRUCT_BODY_H
#define KDX_STRUCT_BODY_H

#include "il.h"

// Parses the body at "{" into the struct or union type and completes it; false after an
// error that made a member unusable.
a_boolean scan_struct_body(a_type_ptr type);
// Lays out the fields of a struct or union type and sets its size and alignment.
void layout_struct_type(a_type_ptr type);

#endif
