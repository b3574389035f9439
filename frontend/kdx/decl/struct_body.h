// Struct and union bodies: the member declarations between the braces, their fields and
// bit fields, and the layout of the completed type.
#ifndef KDX_STRUCT_BODY_H
#define KDX_STRUCT_BODY_H

#include "il.h"

// Parses the body at "{" into the struct or union type and completes it; false after an
// error that made a member unusable.
a_boolean scan_struct_body(a_type_ptr type);
// Whether the body of this struct or union is being read (a definition inside it is a
// redefinition).
a_boolean struct_body_being_read(a_type_ptr type);
// Lays out the fields of a struct or union type and sets its size and alignment.
void layout_struct_type(a_type_ptr type);
// QK500 with check=xqc: warning 3042 for the first bit field of the laid-out class that the
// XQ line allocates otherwise (size rounded to the alignment; grown: raised to it).
void check_xq_bit_field_allocation(a_type_ptr type, a_targ_size_t aligned_size, a_boolean grown);
// Places the fields of a struct, union or class from *size on (the next free offset), raising
// *alignment to theirs; *size becomes the end of the last field.
void layout_fields(a_type_ptr type, a_targ_size_t *size, a_byte *alignment);
// The width after ":" of a bit field of the type, or -1 after an error (reported). C++ takes
// a width beyond the type's bits as the type's bits (warning 959); *declared_width then gets
// the written width (else -1).
long scan_bit_field_width(a_type_ptr type, a_boolean named, const a_source_position *position,
                          long *declared_width = nullptr);
// Whether a bit field of the type and width is signed (enumerations by their values).
a_boolean bit_field_is_signed(a_type_ptr type, long width);

#endif
