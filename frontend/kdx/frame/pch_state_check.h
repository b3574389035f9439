// Whether the state written to a precompiled-header file could be mapped back as it is: a
// later run maps the blocks at the same addresses, but the program, its heap and its
// globals are elsewhere or start over. The check looks for words in the blocks that point
// into any other memory of the run, and for globals of the program that the headers
// changed but no saved-variable list covers.
#ifndef KDX_FRAME_PCH_STATE_CHECK_H
#define KDX_FRAME_PCH_STATE_CHECK_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct a_pch_memory_range {
  const void *address;
  size_t size;
};

// Copies the program's writable globals: the state a unit that uses a file starts from.
void snapshot_pch_globals();
void drop_pch_globals_snapshot();

// A word that points into the program's own image (its globals, constants and code): a later
// run of the same program has the image at another address, so the restore adds the
// difference. Both the word's place and its value are kept relative to what they are in: a
// place in a block is its address, a place among the program's globals its offset from the
// image's start (in_image); the value is an offset from the image's start.
struct a_pch_relocation {
  uintptr_t place;
  bool in_image;
  uintptr_t value;
};

struct a_pch_state_check {
  bool checked = false;        // the run's memory map could be read
  bool global_changed = false; // a global no saved-variable list covers changed
  bool pointer_out = false;    // a word in the blocks or saved ranges points at other memory
  uintptr_t image_start = 0;   // where the program's image starts in this run
  std::vector<a_pch_relocation> relocations;
  bool restorable() const { return checked && !global_changed && !pointer_out; }
};

// Compares the globals with the snapshot, leaving out the saved ranges and the rebuilt ones,
// then scans the blocks and the saved ranges for pointers out of the blocks: a pointer into
// the program's image is a relocation, one into other memory of the run (the heap, the
// stack, libraries) a refusal. Each stops at its first refusal. The words of skipped_words
// are left out of the scan: the restore puts them back itself.
// Where the program's image starts in this run.
uintptr_t pch_program_image_start();

a_pch_state_check check_pch_state(const std::vector<a_pch_memory_range> &blocks,
                                  const std::vector<a_pch_memory_range> &saved,
                                  const std::vector<a_pch_memory_range> &rebuilt = {},
                                  const std::vector<const void *> &skipped_words = {});

// Whether a word of ranges outside the program's image (heap memory a saved variable points
// to, saved as it is) points at memory of the run outside the blocks: such a word cannot be
// put back in a later run. True also when the run's memory map cannot be read.
bool pch_ranges_point_out(const std::vector<a_pch_memory_range> &blocks,
                          const std::vector<a_pch_memory_range> &ranges);

#endif
