// The pack state and the pack pragma: the alignment limit that struct and union layout
// applies to members.
#ifndef KDX_PACK_PRAGMA_H
#define KDX_PACK_PRAGMA_H

#include "il.h"
#include "pragma.h"

// The pack alignment in force: the pragma's value, else the option's (0 when none).
a_byte current_pack_alignment();
// The pragma's value alone.
a_byte current_raw_pack_alignment();

// Struct bodies and function bodies bracket themselves with these: a pack pragma inside
// takes effect until the end of the body and is then undone (remark 863 names the owner).
struct a_saved_pack_state {
  a_byte value;
  a_symbol *owner;
};
void save_pack_state(a_symbol *owner, a_saved_pack_state *saved);
void restore_pack_state(const a_saved_pack_state *saved);

void pragma_pack_handler(a_pending_pragma *pragma, a_symbol_ptr symbol, a_statement_ptr statement);
void pack_state_unit_init();

#endif
