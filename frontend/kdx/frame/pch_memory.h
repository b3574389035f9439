// Fixed-address memory for precompiled headers: blocks at 0x2000000 plus a running offset,
// so that a saved block can be mapped back from a precompiled-header file at the address its
// pointers were made for.
#ifndef KDX_FRAME_PCH_MEMORY_H
#define KDX_FRAME_PCH_MEMORY_H

#include <cstddef>
#include <cstdio>
#include <vector>

const size_t pch_granularity = 65536;
const unsigned long pch_memory_base = 0x2000000UL;

struct a_pch_memory_block {
  void *address;
  size_t size;
};

// A new writable block of size bytes (a multiple of the granularity) at the next fixed
// address. An address already in use, or a mapping that fails, is catastrophe 631.
void *alloc_pch_memory_block(size_t size);
// The blocks allocated so far, in order.
const std::vector<a_pch_memory_block> &pch_memory_blocks();
size_t round_to_pch_granularity(size_t size);
// Moves the stream to the next multiple of the granularity (a gap that a later write leaves
// reads as zeros); returns the offset.
long seek_to_page_alignment(FILE *stream);

// The input precompiled-header file, mapped copy-on-write.
void open_mapped_input_file(const char *name);
void close_mapped_input_file();
// Maps size bytes of the input file from offset at address; null when that fails.
void *map_pch_file_view(long offset, size_t size, void *address);
// A precompiled header's blocks mapped from the input file at their addresses, each from its
// offset, in place of the blocks this run has taken so far (the first of them); they become
// the run's block table. False when a mapping fails.
bool map_pch_blocks_from_file(const std::vector<a_pch_memory_block> &blocks,
                              const std::vector<long> &offsets);
// Releases a block or a view.
void unmap_memory(void *address);
// The address space reserved past the last block goes back (no more blocks will be
// taken from it).
void release_unused_pch_reserve();
// Every block and view unmapped, the backing file closed (end of a run).
void release_pch_memory();

#endif
