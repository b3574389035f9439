// The memory manager.
#include "mem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "error.h"
#include "fe_options.h"
#include "pch_memory.h"
#include "platform/ProcessHeap.h"
#include "precompiled_header.h"

an_allocation_record *general_allocations;
an_allocation_record *reallocatable_allocations;
int static_allocation_records_used;
static an_allocation_record static_allocation_records[number_of_static_allocation_records];
// The records of this run's own heap allocations: a precompiled header's blocks never point
// at the heap, so a unit that uses one keeps its own.
static const a_pch_rebuilt_variables allocation_records = {
    PCH_REBUILT(general_allocations), PCH_REBUILT(reallocatable_allocations),
    PCH_REBUILT(static_allocation_records_used), PCH_REBUILT(static_allocation_records)};

a_memory_block **memory_region_table;
an_il_scope_ptr *region_il_scope_table;
a_region_number memory_region_table_size;
a_region_number highest_used_region_number;
a_region_number file_scope_region_number;
a_memory_block *free_memory_blocks;
a_boolean merge_free_memory_blocks = true;
a_boolean pch_mapped_memory;
a_growable_buffer *growable_buffers;

static a_boolean primary_unit_started;

[[noreturn]] static void out_of_memory(void) { catastrophic_error_no_pos(4); }

void *checked_malloc(size_t size) {
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) out_of_memory();
  return p;
}

void *checked_realloc(void *address, size_t size) {
  void *p = std::realloc(address, size == 0 ? 1 : size);
  if (p == nullptr) out_of_memory();
  return p;
}

void plain_free(void *address) { std::free(address); }

// Large allocations given back by release_run_memory, kept for the next run of the same
// process (the fuzz targets run the front end many times): allocating them afresh and
// giving them back at every run cost more than a short run itself. Bounded in number and
// size, and reachable from here, so nothing grows and nothing counts as lost.
namespace {
struct a_spare_allocation {
  void *address;
  size_t size;
};
const size_t smallest_spare_allocation = 32768;
const size_t largest_spare_allocation = 1 << 20;
a_spare_allocation spare_allocations[8];
int spare_allocation_count;
} // namespace

// An allocation of exactly size kept from an earlier run, or a new one.
static void *malloc_or_spare(size_t size) {
  for (int i = 0; i < spare_allocation_count; ++i) {
    if (spare_allocations[i].size != size) continue;
    void *p = spare_allocations[i].address;
    spare_allocations[i] = spare_allocations[--spare_allocation_count];
    return p;
  }
  return checked_malloc(size);
}

static void keep_as_spare_or_free(void *address, size_t size) {
  const int capacity = int(sizeof spare_allocations / sizeof spare_allocations[0]);
  if (address != nullptr && size >= smallest_spare_allocation &&
      size <= largest_spare_allocation && spare_allocation_count < capacity) {
    spare_allocations[spare_allocation_count++] = a_spare_allocation{address, size};
    return;
  }
  std::free(address);
}

int spare_allocations_kept(void) { return spare_allocation_count; }

static an_allocation_record *new_allocation_record(void) {
  if (static_allocation_records_used < number_of_static_allocation_records)
    return &static_allocation_records[static_allocation_records_used++];
  return static_cast<an_allocation_record *>(checked_malloc(sizeof(an_allocation_record)));
}

static an_allocation_record **allocation_list(int which_list) {
  return which_list == aml_general ? &general_allocations : &reallocatable_allocations;
}

void register_memory_allocation(void *address, size_t size, int which_list) {
  an_allocation_record *record = new_allocation_record();
  an_allocation_record **list = allocation_list(which_list);
  record->address = address;
  record->size = size;
  record->next = *list;
  *list = record;
}

void *alloc_general(size_t size) {
  void *p = checked_malloc(size);
  register_memory_allocation(p, size, aml_general);
  return p;
}

void *alloc_general_optionally_recorded(size_t size, a_boolean record) {
  return record ? alloc_general(size) : checked_malloc(size);
}

void *alloc_reallocatable(size_t size) {
  void *p = malloc_or_spare(size);
  register_memory_allocation(p, size, aml_reallocatable);
  return p;
}

an_allocation_record *find_memory_allocation(void *address, int which_list) {
  for (an_allocation_record *r = *allocation_list(which_list); r != nullptr; r = r->next) {
    if (r->address == address && address != nullptr) return r;
  }
  assertion_failed(__FILE__, __LINE__, "find_memory_allocation", "no previous allocation");
}

void free_general(void *address, size_t) {
  an_allocation_record *r = find_memory_allocation(address, aml_general);
  r->address = nullptr;
  r->size = 0;
  std::free(address);
}

void *realloc_general(void *address, size_t old_size, size_t new_size) {
  if (address == nullptr) return alloc_reallocatable(new_size);
  an_allocation_record *r = find_memory_allocation(address, aml_reallocatable);
  if (r->size != old_size)
    assertion_failed(__FILE__, __LINE__, "realloc_general", "old size incorrect");
  r->address = checked_realloc(address, new_size);
  r->size = new_size;
  return r->address;
}

// ---------------------------------------------------------------------------
// Regions.

static size_t round_up(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

static void grow_region_tables(a_region_number region) {
  if (region < memory_region_table_size) return;
  a_region_number old_size = memory_region_table_size;
  a_region_number new_size = region + 500;
  memory_region_table = static_cast<a_memory_block **>(
      realloc_general(memory_region_table, old_size * sizeof(a_memory_block *),
                      new_size * sizeof(a_memory_block *)));
  region_il_scope_table = static_cast<an_il_scope_ptr *>(
      realloc_general(region_il_scope_table, old_size * sizeof(an_il_scope_ptr),
                      new_size * sizeof(an_il_scope_ptr)));
  for (a_region_number i = old_size; i < new_size; i++) {
    memory_region_table[i] = nullptr;
    region_il_scope_table[i] = nullptr;
  }
  memory_region_table_size = new_size;
}

static a_boolean is_whole_heap_block(const a_memory_block *b) {
  return b->heap_size != 0 && size_t(b->end - reinterpret_cast<const char *>(b)) == b->heap_size;
}

// The free-block list is doubly linked and its blocks are found by their first and
// last addresses, so that merging a released block with its neighbours costs the same
// however long the list is. The index serves merging only: without it (mapped memory) it is
// not kept.
static std::unordered_map<const char *, a_memory_block *> free_block_starting_at;
static std::unordered_map<const char *, a_memory_block *> free_block_ending_at;

static void push_free_block(a_memory_block *p) {
  p->prev = nullptr;
  p->next = free_memory_blocks;
  if (free_memory_blocks != nullptr) free_memory_blocks->prev = p;
  free_memory_blocks = p;
  if (!merge_free_memory_blocks) return;
  free_block_starting_at[reinterpret_cast<const char *>(p)] = p;
  free_block_ending_at[p->end] = p;
}

static void unlink_free_block(a_memory_block *q) {
  if (q->prev != nullptr)
    q->prev->next = q->next;
  else
    free_memory_blocks = q->next;
  if (q->next != nullptr) q->next->prev = q->prev;
  if (!merge_free_memory_blocks) return;
  free_block_starting_at.erase(reinterpret_cast<const char *>(q));
  free_block_ending_at.erase(q->end);
}

static a_memory_block *listed_free_block(
    const std::unordered_map<const char *, a_memory_block *> &index, const char *address) {
  auto found = index.find(address);
  return found == index.end() ? nullptr : found->second;
}

// Hands a block to the shared free-block list, merging it with adjacent free pieces
// and giving whole heap allocations back to the C library.  A carved piece joins the
// listed block that ends where it starts; a listed carved piece that starts where the
// block ends joins it.
static void release_memory_block(a_memory_block *p) {
  if (merge_free_memory_blocks) {
    if (is_whole_heap_block(p)) {
      std::free(p);
      return;
    }
    a_memory_block *lower =
        p->heap_size == 0
            ? listed_free_block(free_block_ending_at, reinterpret_cast<const char *>(p))
            : nullptr;
    if (lower != nullptr) {
      unlink_free_block(lower);
      lower->end = p->end;
      p = lower;
      if (is_whole_heap_block(p)) {
        std::free(p);
        return;
      }
    }
    a_memory_block *higher = listed_free_block(free_block_starting_at, p->end);
    if (higher != nullptr && higher->heap_size == 0) {
      unlink_free_block(higher);
      p->end = higher->end;
      if (is_whole_heap_block(p)) {
        std::free(p);
        return;
      }
    }
  }
  push_free_block(p);
}

// The general region and the file scope live to the end of the unit; routine regions may
// go before it. The two never share a heap block, so that the blocks of routines given back
// together form whole blocks again, which the C library can hand to other users (the
// converter's module grows into the memory of the bodies it has converted).
static a_boolean region_is_long_lived(a_region_number region) {
  return region <= 1 || region == file_scope_region_number;
}

// Gives the region a new current block with at least the wanted usable size.
static a_memory_block *supply_memory_block(a_region_number region, size_t wanted, a_boolean small) {
  size_t minimum = small ? small_memory_block_size : normal_memory_block_size;
  a_memory_block *b = nullptr;
  a_boolean shared = !merge_free_memory_blocks || !region_is_long_lived(region);
  for (a_memory_block *q = shared ? free_memory_blocks : nullptr; q != nullptr; q = q->next) {
    size_t usable = size_t(q->end - q->start);
    size_t total = size_t(q->end - reinterpret_cast<char *>(q));
    if (usable >= wanted && (!small || total <= minimum)) {
      unlink_free_block(q);
      b = q;
      break;
    }
  }
  if (b == nullptr) {
    size_t size = round_up(wanted + memory_block_header_size > minimum
                               ? wanted + memory_block_header_size
                               : minimum,
                           region_allocation_unit);
    char *raw;
    if (pch_mapped_memory) {
      // Mapped blocks stay at their addresses for the whole run: never given back.
      size = round_to_pch_granularity(size);
      raw = static_cast<char *>(alloc_pch_memory_block(size));
    } else {
      raw = static_cast<char *>(malloc_or_spare(size));
      platform::adviseHeapGrowth();
    }
    b = reinterpret_cast<a_memory_block *>(raw);
    b->heap_size = pch_mapped_memory ? 0 : size;
    b->start = raw + memory_block_header_size;
    b->end = raw + size;
  }
  b->next_free = b->start;
  b->closed = 0;
  b->next = memory_region_table[region];
  memory_region_table[region] = b;
  return b;
}

void restore_memory_regions(a_region_number highest, a_region_number file_scope,
                            a_memory_block *const *heads, const an_il_scope_ptr *scopes,
                            a_memory_block *free_blocks) {
  grow_region_tables(highest);
  for (a_region_number i = 0; i < memory_region_table_size; i++) {
    memory_region_table[i] = i <= highest ? heads[i] : nullptr;
    region_il_scope_table[i] = i <= highest ? scopes[i] : nullptr;
  }
  highest_used_region_number = highest;
  file_scope_region_number = file_scope;
  free_memory_blocks = free_blocks;
}

void init_memory_region(a_region_number region, size_t first_size) {
  grow_region_tables(region);
  memory_region_table[region] = nullptr;
  region_il_scope_table[region] = nullptr;
  if (first_size != 0) supply_memory_block(region, first_size, false);
}

void *alloc_in_region(a_region_number region, size_t size) {
  // A request no block can hold would wrap the size arithmetic below.
  if (size > PTRDIFF_MAX / 2) out_of_memory();
  size = round_up(size, region_allocation_unit);
  if (region < 0 || region >= memory_region_table_size)
    assertion_failed(__FILE__, __LINE__, "alloc_in_region", "alloc_in_region: bad region");
  a_memory_block *b = memory_region_table[region];
  if (b == nullptr || size + region_allocation_unit > size_t(b->end - b->next_free)) {
    a_boolean was_closed = b != nullptr && b->closed;
    if (b != nullptr && !was_closed) close_region(region);
    b = supply_memory_block(region, size + region_allocation_unit, was_closed);
  }
  void *result = b->next_free;
  b->next_free += size;
  return result;
}

void *alloc_in_region_or_heap(a_region_number region, size_t size) {
  return region == -1 ? alloc_general(size) : alloc_in_region(region, size);
}

a_region_number new_memory_region(void) {
  if (highest_used_region_number == 0x7fffffff) catastrophic_error_no_pos(143);
  a_region_number region = highest_used_region_number + 1;
  highest_used_region_number = region;
  // The first block may be any listed tail: a routine body is usually far smaller than a
  // normal block, so bodies share blocks and the free list stays short.  Only when the
  // list is empty is a normal block allocated.
  init_memory_region(region, unused_tail_kept_size + 1);
  return region;
}

void close_region(a_region_number region) {
  a_memory_block *b = memory_region_table[region];
  if (b == nullptr) return;
  a_boolean shared = !merge_free_memory_blocks || !region_is_long_lived(region);
  if (shared && size_t(b->end - b->next_free) > unused_tail_kept_size) {
    char *tail_start = reinterpret_cast<char *>(
        round_up(reinterpret_cast<uintptr_t>(b->next_free), region_allocation_unit));
    if (size_t(b->end - tail_start) > memory_block_header_size + unused_tail_kept_size) {
      a_memory_block *tail = reinterpret_cast<a_memory_block *>(tail_start);
      tail->heap_size = 0;
      tail->start = tail->next_free = tail_start + memory_block_header_size;
      tail->end = b->end;
      tail->closed = 0;
      b->end = tail_start;
      release_memory_block(tail);
    }
  }
  b->closed = 1;
}

void free_memory_region(a_region_number region) {
  if (region < 0 || region >= memory_region_table_size) return;
  a_memory_block *b = memory_region_table[region];
  while (b != nullptr) {
    a_memory_block *next = b->next;
    release_memory_block(b);
    b = next;
  }
  memory_region_table[region] = nullptr;
  region_il_scope_table[region] = nullptr;
}

void free_all_memory_regions(void) {
  for (a_region_number r = highest_used_region_number; r >= 1; r--) free_memory_region(r);
  free_memory_region(0);
}

a_boolean address_in_region(a_region_number region, const void *address) {
  const char *p = static_cast<const char *>(address);
  for (a_memory_block *b = memory_region_table[region]; b != nullptr; b = b->next)
    if (p >= b->start && p < b->end) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Growable buffers.

a_growable_buffer *alloc_growable_buffer(size_t initial_size) {
  a_growable_buffer *buffer = static_cast<a_growable_buffer *>(alloc_general(sizeof *buffer));
  buffer->capacity = initial_size;
  buffer->growth_step = initial_size == 0 ? 1 : initial_size;
  buffer->used = 0;
  buffer->data = static_cast<char *>(checked_malloc(initial_size));
  buffer->next = growable_buffers;
  growable_buffers = buffer;
  return buffer;
}

void reset_growable_buffer(a_growable_buffer *buffer) { buffer->used = 0; }

void reserve_growable_buffer(a_growable_buffer *buffer, size_t size) {
  if (buffer->capacity >= size) return;
  buffer->capacity = round_up(size, buffer->growth_step);
  buffer->data = static_cast<char *>(checked_realloc(buffer->data, buffer->capacity));
  buffer->growth_step *= 2;
}

void append_to_growable_buffer(a_growable_buffer *buffer, const void *bytes, size_t count) {
  reserve_growable_buffer(buffer, buffer->used + count);
  if (count != 0) std::memcpy(buffer->data + buffer->used, bytes, count);
  buffer->used += count;
}

void drop_trailing_nul(a_growable_buffer *buffer) {
  if (buffer->used > 0 && buffer->data[buffer->used - 1] == '\0') buffer->used--;
}

void set_growable_buffer_end(a_growable_buffer *buffer, const char *end) {
  if (end < buffer->data || buffer->capacity == 0 || end > buffer->data + buffer->capacity - 1)
    assertion_failed(__FILE__, __LINE__, "set_growable_buffer_end",
                     "set_growable_buffer_end: pointer outside the buffer");
  buffer->used = size_t(end - buffer->data);
}

// ---------------------------------------------------------------------------
// Start-up.

void mem_manage_preinit(void) {
  general_allocations = nullptr;
  reallocatable_allocations = nullptr;
  static_allocation_records_used = 0;
  memory_region_table = nullptr;
  region_il_scope_table = nullptr;
  memory_region_table_size = 0;
  highest_used_region_number = 0;
  file_scope_region_number = 1;
  free_memory_blocks = nullptr;
  free_block_starting_at.clear();
  free_block_ending_at.clear();
  growable_buffers = nullptr;
  primary_unit_started = false;
}

static void free_allocation_list(an_allocation_record *r) {
  const an_allocation_record *static_first = &static_allocation_records[0];
  const an_allocation_record *static_end = static_first + number_of_static_allocation_records;
  while (r != nullptr) {
    an_allocation_record *next = r->next;
    keep_as_spare_or_free(r->address, r->size);
    if (r < static_first || r >= static_end) std::free(r);
    r = next;
  }
}

void release_run_memory(void) {
  // Only what this run allocated is kept: what the run did not take again is given back.
  for (int i = 0; i < spare_allocation_count; ++i) std::free(spare_allocations[i].address);
  spare_allocation_count = 0;
  if (memory_region_table != nullptr) free_all_memory_regions();
  // What is left on the free list are heap blocks (carved pieces merge back into the
  // block they were cut from as the regions are released).
  for (a_memory_block *b = free_memory_blocks; b != nullptr;) {
    a_memory_block *next = b->next;
    if (b->heap_size != 0) keep_as_spare_or_free(b, b->heap_size);
    b = next;
  }
  for (a_growable_buffer *g = growable_buffers; g != nullptr; g = g->next) std::free(g->data);
  // The region tables and the growable buffers' records are on these lists.
  an_allocation_record *general = general_allocations;
  an_allocation_record *reallocatable = reallocatable_allocations;
  general_allocations = reallocatable_allocations = nullptr;
  free_allocation_list(general);
  free_allocation_list(reallocatable);
  mem_manage_preinit();
  // Blocks taken before the fixed-address memory was given up are released too.
  if (pch_mapped_memory || !pch_memory_blocks().empty()) {
    release_pch_memory();
    pch_mapped_memory = false;
    merge_free_memory_blocks = true;
  }
}

void mem_manage_one_time_init(void) {
  // A run that writes or uses a precompiled header takes the regions' blocks from
  // fixed-address mapped memory, which is kept whole: free blocks are then not merged. A
  // file fits only where its blocks are the ones this run has allocated.
  pch_mapped_memory = pch_mode != 0 && primary_source_file_name != nullptr &&
                      std::strcmp(primary_source_file_name, "-") != 0;
  merge_free_memory_blocks = !pch_mapped_memory;
}

void mem_manage_init(void) {
  grow_region_tables(1);
  init_memory_region(0, normal_memory_block_size - memory_block_header_size);
  init_memory_region(1, normal_memory_block_size - memory_block_header_size);
  highest_used_region_number = 1;
  file_scope_region_number = 1;
  primary_unit_started = false;
}

void mem_manage_unit_init(void) {
  if (!primary_unit_started) {
    primary_unit_started = true;
    return;
  }
  file_scope_region_number = new_memory_region();
}
