// The MISRA-2012 cross-unit information file: a C header that names, per unit, the
// identifiers it declared with their kinds and linkage, and its file-scope declarations.
// The old file is pre-included at the start of a compilation (its part of the current unit
// skipped through the unit's guard macro); after an error-free parse it is rewritten.
#ifndef KDX_CTEXT_MISRA_INFO_H
#define KDX_CTEXT_MISRA_INFO_H

#include "il.h"

struct a_symbol;

// Info bits of a field of the information stub (a_field::misra_flags), set by the pragma
// reader from the lines before the field.
enum {
  MIF_TYPE = 0x01,
  MIF_TAG = 0x02,
  MIF_EXTERNAL = 0x04,
  MIF_PLUS = 0x08,
  MIF_DEF = 0x10,
  MIF_INTERNAL = 0x20
};

// Whether the old information file is being read (from its first line to its end).
extern a_boolean misra_info_being_read;

// The guard macro name of a file: "$S" + the name with every byte other than a letter, a
// digit or '_' written "$%02x". The text lives until the next call.
const char *misra_guard_name(const char *file_name);
// The name of the file that holds the position when that file was entered by inclusion.
const char *misra_header_name_of_position(const a_source_position *position);

// Lexer side: the pre-included old file starts and ends.
void begin_misra_info_preinclude();
void end_misra_info_preinclude();

// A "file" line: a group of the file named (null: the current unit's old part) starts.
void new_misra_info_group(const char *file_name, const a_source_position *position);
// The union that follows a "file" line is the information stub: its fields' info bits
// become the other units' marks of the names.
void mark_misra_info_stub(a_type_ptr union_type);
// The type that the other units declared under a name (their "$g<n>" declarations).
a_type_ptr misra_prefixed_type(const char *name);

// A declaration of an external variable or routine that is no definition: the first one's
// position is written with the name, or "*" once there is a second.
void note_misra_external_declaration(const void *entity, const a_source_position *position);

// After an error-free parse: writes the file named by "misra2012_info".
void write_misra2012_information();

void reset_misra_info();

#endif
