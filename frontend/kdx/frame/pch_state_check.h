// Whether the state written to a precompiled-header file could be mapped back as it is: a
// later run maps the blocks at the same addresses, but the program, its heap and its
// globals are elsewhere or start over. The check looks for words in the blocks that point
// into any other memory of the run, and for globals of the program that the headers
// changed but no saved-variable list covers.
#ifndef KDX_FRAME_PCH_STATE_CHECK_H
#define KDX_FRAME_PCH_STATE_CHECK_H

#include <cstddef>
#include <vector>

struct a_pch_memory_range {
  const void *address;
  size_t size;
};

// Copies the program's writable globals: the state a unit that uses a file starts from.
void snapshot_pch_globals();
void drop_pch_globals_snapshot();

struct a_pch_state_check {
  bool checked = false;        // the run's memory map could be read
  bool global_changed = false; // a global no saved-variable list covers changed
  bool pointer_out = false;    // a word in the blocks points at other memory of the run
  bool restorable() const { return checked && !global_changed && !pointer_out; }
};

// Compares the globals with the snapshot, leaving out the saved ranges, then scans the blocks
// for pointers out of them; each stops at its first finding.
a_pch_state_check check_pch_state(const std::vector<a_pch_memory_range> &blocks,
                                  const std::vector<a_pch_memory_range> &saved);

#endif
