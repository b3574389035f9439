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
  bool checked = false;            // the run's memory map could be read
  size_t outside_pointers = 0;     // words in the blocks pointing at other memory of the run
  size_t changed_global_bytes = 0; // bytes of unsaved globals changed since the snapshot
  bool restorable() const { return checked && outside_pointers == 0 && changed_global_bytes == 0; }
};

// Scans blocks for outside pointers and compares the globals with the snapshot, leaving out
// the saved ranges.
a_pch_state_check check_pch_state(const std::vector<a_pch_memory_range> &blocks,
                                  const std::vector<a_pch_memory_range> &saved);

#endif
