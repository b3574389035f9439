// The memory manager: recorded heap allocations, numbered memory regions with bump
// allocation (the IL lives in them) and growable byte buffers.  No allocation ever
// returns null: exhausted memory ends the compilation with catastrophic error 4.
#ifndef KDX_MEM_H
#define KDX_MEM_H

#include <cstddef>

#include "il.h"

// Allocation record of a general or reallocatable allocation.
struct an_allocation_record {
  an_allocation_record *next;
  void *address;
  size_t size;
};
const int number_of_static_allocation_records = 1024;
enum { aml_general, aml_reallocatable };
extern an_allocation_record *general_allocations;
extern an_allocation_record *reallocatable_allocations;
extern int static_allocation_records_used;

// Header of a block of region memory; the usable bytes follow it.
struct a_memory_block {
  a_memory_block *next;     // next block of the region, or of the free-block list
  a_memory_block *prev;     // previous block of the free-block list while listed there
  char *start;              // first usable byte
  char *next_free;          // bump pointer
  char *end;                // one past the last usable byte
  size_t heap_size;         // size of the heap allocation starting here; 0 for a carved tail
  a_byte closed;
};
// Room taken by the header, keeping the usable bytes aligned.
const size_t memory_block_header_size = (sizeof(a_memory_block) + 15) & ~size_t(15);
// Region allocations are rounded to this (pointers must stay aligned on the host).
const size_t region_allocation_unit = 8;
const size_t normal_memory_block_size = 65536;
const size_t small_memory_block_size = 2048;
const size_t unused_tail_kept_size = 943;   // tails this size or smaller stay unused

typedef long a_region_number;
extern a_memory_block **memory_region_table;     // block list per region, current block first
extern an_il_scope_ptr *region_il_scope_table;   // IL scope that owns each region
extern a_region_number memory_region_table_size;
extern a_region_number highest_used_region_number;
extern a_region_number file_scope_region_number; // per translation unit; 1 for the primary
extern a_memory_block *free_memory_blocks;
extern a_boolean merge_free_memory_blocks;
// The regions' blocks come from the fixed-address memory of precompiled headers.
extern a_boolean pch_mapped_memory;

// General and reallocatable heap allocations.
void *alloc_general(size_t size);
void free_general(void *address, size_t size = 0);
void *alloc_reallocatable(size_t size);
void *realloc_general(void *address, size_t old_size, size_t new_size);
an_allocation_record *find_memory_allocation(void *address, int which_list);
void register_memory_allocation(void *address, size_t size, int which_list);
void *alloc_general_optionally_recorded(size_t size, a_boolean record);
void *checked_malloc(size_t size);
void *checked_realloc(void *address, size_t size);
void plain_free(void *address);

// Regions.
void *alloc_in_region(a_region_number region, size_t size);
void *alloc_in_region_or_heap(a_region_number region, size_t size);
a_region_number new_memory_region(void);
void init_memory_region(a_region_number region, size_t first_size = 0);
void close_region(a_region_number region);
void free_memory_region(a_region_number region);
void free_all_memory_regions(void);
a_boolean address_in_region(a_region_number region, const void *address);

// Growable buffers.
struct a_growable_buffer {
  a_growable_buffer *next;
  size_t capacity;
  size_t used;
  size_t growth_step;
  char *data;
};
extern a_growable_buffer *growable_buffers;
a_growable_buffer *alloc_growable_buffer(size_t initial_size);
void reset_growable_buffer(a_growable_buffer *buffer);
void reserve_growable_buffer(a_growable_buffer *buffer, size_t size);
void append_to_growable_buffer(a_growable_buffer *buffer, const void *bytes, size_t count);
void drop_trailing_nul(a_growable_buffer *buffer);
void set_growable_buffer_end(a_growable_buffer *buffer, const char *end);

// Start-up steps.
void mem_manage_preinit(void);
void mem_manage_one_time_init(void);
void mem_manage_init(void);
// A precompiled header's regions put back: the region heads and IL scopes up to highest,
// the file-scope region and the free-block list.
void restore_memory_regions(a_region_number highest, a_region_number file_scope,
                            a_memory_block *const *heads, const an_il_scope_ptr *scopes,
                            a_memory_block *free_blocks);
// The first call after mem_manage_init is for the primary unit; later calls give each
// secondary unit a file-scope region of its own.
void mem_manage_unit_init(void);
// Gives back everything the memory manager holds (regions, free blocks, general and
// reallocatable allocations, growable buffers) and starts over as mem_manage_preinit: for a
// process that runs the front end many times, between two runs. A few large allocations
// (32 KB to 1 MB) are kept for the next run instead of being given back.
void release_run_memory(void);
// How many allocations release_run_memory keeps for the next run.
int spare_allocations_kept(void);

#endif
