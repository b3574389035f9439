// Memory regions, recorded allocations, growable buffers and IL entry allocation.
#include <cstdint>
#include <cstring>

#include "il_test_support.h"
#include "pch_memory.h"
#include "precompiled_header.h"

namespace {

using IlMemoryTest = IlTest;

size_t usable_left(a_region_number region) {
  a_memory_block *b = memory_region_table[region];
  return size_t(b->end - b->next_free);
}

TEST_F(IlMemoryTest, RegionAllocationsBumpWithinOneBlockAndStayAligned) {
  a_region_number r = new_memory_region();
  char *a = static_cast<char *>(alloc_in_region(r, 3));
  char *b = static_cast<char *>(alloc_in_region(r, 13));
  char *c = static_cast<char *>(alloc_in_region(r, 0));
  char *d = static_cast<char *>(alloc_in_region(r, 1));
  EXPECT_EQ(b - a, 8);  // 3 rounded up to the allocation unit
  EXPECT_EQ(c - b, 16);
  EXPECT_EQ(d, c);      // a request of 0 bytes does not advance
  for (char *p : {a, b, c, d}) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % region_allocation_unit, 0u);
  EXPECT_TRUE(address_in_region(r, b));
  EXPECT_FALSE(address_in_region(0, b));
}

TEST_F(IlMemoryTest, OverflowClosesTheBlockAndLargeRequestsGetTheirOwnSize) {
  a_region_number r = new_memory_region();
  a_memory_block *first = memory_region_table[r];
  size_t big = 100000;
  alloc_in_region(r, big);
  a_memory_block *second = memory_region_table[r];
  ASSERT_NE(first, second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->closed, 1);
  EXPECT_EQ(second->heap_size, (big + region_allocation_unit + memory_block_header_size + 7) / 8 * 8);
  // Once a closed block overflowed, the next block is a small one.
  if (usable_left(r) > 16) alloc_in_region(r, usable_left(r) - 16);
  close_region(r);
  alloc_in_region(r, 64);
  a_memory_block *third = memory_region_table[r];
  size_t total = size_t(third->end - reinterpret_cast<char *>(third));
  EXPECT_LE(total, small_memory_block_size);
}

TEST_F(IlMemoryTest, RequestsNoBlockCanHoldAreOutOfMemory) {
  for (size_t size : {SIZE_MAX, SIZE_MAX - 3, size_t(PTRDIFF_MAX)}) {
    EXPECT_EXIT(
        {
          error_output = stderr;
          alloc_in_region(new_memory_region(), size);
        },
        ::testing::ExitedWithCode(3), "F0520004:Out of memory")
        << size;
  }
}

TEST_F(IlMemoryTest, ClosingHandsOnlyTailsAboveTheThresholdToTheFreeList) {
  struct a_case {
    size_t leave;
    bool tail_released;
  };
  for (const a_case &c : {a_case{unused_tail_kept_size, false},
                          a_case{unused_tail_kept_size + memory_block_header_size + 64, true}}) {
    a_region_number r = new_memory_region();
    alloc_in_region(r, usable_left(r) - c.leave);
    a_memory_block *free_before = free_memory_blocks;
    close_region(r);
    EXPECT_EQ(free_memory_blocks != free_before, c.tail_released) << c.leave;
    EXPECT_EQ(memory_region_table[r]->closed, 1);
  }
}

TEST_F(IlMemoryTest, FreedRegionsAreRecycledAndWholeBlocksGoBackToTheHeap) {
  a_region_number r1 = new_memory_region();
  void *p1 = alloc_in_region(r1, 100);
  close_region(r1);               // carves the tail off onto the free list
  ASSERT_NE(free_memory_blocks, nullptr);
  free_memory_region(r1);         // the block merges with its tail into a whole heap block
  EXPECT_EQ(memory_region_table[r1], nullptr);
  for (a_memory_block *b = free_memory_blocks; b != nullptr; b = b->next)
    EXPECT_FALSE(reinterpret_cast<char *>(b) <= static_cast<char *>(p1) && static_cast<char *>(p1) < b->end);

  // A tail left on the free list serves a small request after a closed block.
  a_region_number r2 = new_memory_region();
  a_region_number r3 = new_memory_region();
  alloc_in_region(r3, usable_left(r3) - 16);
  close_region(r3);
  alloc_in_region(r2, usable_left(r2) - 1500);
  close_region(r2);
  a_memory_block *tail = free_memory_blocks;
  ASSERT_NE(tail, nullptr);
  alloc_in_region(r3, 500);
  EXPECT_EQ(memory_region_table[r3], tail);
}

TEST_F(IlMemoryTest, RoutineRegionsFreedTogetherGiveTheirBlocksBackWhateverTheFileScopeTook) {
  // File-scope and general allocations made while routines are parsed never land in a
  // routine's block, nor routines in theirs: once the routines are freed, every block
  // they used is whole again and goes back to the C library.
  ASSERT_EQ(free_memory_blocks, nullptr);
  a_region_number first = highest_used_region_number + 1;
  for (int i = 0; i < 200; ++i) {
    a_region_number r = new_memory_region();
    alloc_in_region(r, 700 + 37 * (i % 11));
    for (a_region_number keep : {a_region_number(0), file_scope_region_number})
      alloc_in_region(keep, 300 + 50 * (i % 7));
    close_region(r);
  }
  for (a_region_number r = first; r <= highest_used_region_number; ++r) free_memory_region(r);
  EXPECT_EQ(free_memory_blocks, nullptr);
}

TEST_F(IlMemoryTest, NewRegionsStartInTheTailsOfEarlierOnes) {
  // Routine bodies share blocks: each new region starts in the tail its predecessor
  // left, so the free list stays one block long and only one heap block is made.
  ASSERT_EQ(free_memory_blocks, nullptr);
  a_region_number first = new_memory_region();
  for (int i = 0; i < 40; ++i) {
    a_region_number r = new_memory_region();
    EXPECT_EQ(memory_region_table[r]->heap_size == 0, i > 0) << i;
    alloc_in_region(r, 1000);
    close_region(r);
    int listed = 0;
    for (a_memory_block *b = free_memory_blocks; b != nullptr; b = b->next) ++listed;
    EXPECT_LE(listed, 1) << i;
  }

  // Freed in any order, the carved pieces merge back into whole heap blocks that go
  // back to the C library: nothing stays listed.
  close_region(first);
  for (a_region_number r = first + 1; r <= highest_used_region_number; r += 2) free_memory_region(r);
  for (a_region_number r = first + 2; r <= highest_used_region_number; r += 2) free_memory_region(r);
  free_memory_region(first);
  EXPECT_EQ(free_memory_blocks, nullptr);
}

TEST_F(IlMemoryTest, RecordedAllocations) {
  int before = static_allocation_records_used;
  void *p = alloc_general(10);
  EXPECT_EQ(general_allocations->address, p);
  EXPECT_EQ(static_allocation_records_used, before + 1);
  free_general(p);
  EXPECT_EQ(general_allocations->address, nullptr);  // the record stays, cleared
  while (static_allocation_records_used < number_of_static_allocation_records) alloc_general(1);
  alloc_general(1);  // the 1025th record is a heap record of its own
  EXPECT_EQ(static_allocation_records_used, number_of_static_allocation_records);

  void *r = realloc_general(nullptr, 0, 16);
  EXPECT_EQ(reallocatable_allocations->address, r);
  r = realloc_general(r, 16, 32);
  EXPECT_EQ(reallocatable_allocations->size, 32u);
}

// Between two runs in one process everything the manager holds is given back (a double
// free or a freed block still listed shows under AddressSanitizer) and the next run starts
// as a fresh process would.
TEST_F(IlMemoryTest, ReleasingARunsMemoryStartsTheNextRunFresh) {
  for (int run = 0; run < 2; ++run) {
    a_region_number r = new_memory_region();
    alloc_in_region(r, 100);
    close_region(r);
    free_memory_region(r);
    alloc_in_region(new_memory_region(), 200000);  // a block of its own
    free_general(alloc_general(10));
    for (int i = 0; i <= number_of_static_allocation_records; ++i) alloc_general(1);
    realloc_general(realloc_general(nullptr, 0, 16), 16, 4096);
    append_to_growable_buffer(alloc_growable_buffer(8), "0123456789", 10);
    release_run_memory();
    EXPECT_EQ(general_allocations, nullptr);
    EXPECT_EQ(reallocatable_allocations, nullptr);
    EXPECT_EQ(memory_region_table, nullptr);
    EXPECT_EQ(free_memory_blocks, nullptr);
    EXPECT_EQ(growable_buffers, nullptr);
    EXPECT_EQ(static_allocation_records_used, 0);
    mem_manage_init();
    EXPECT_NE(alloc_in_region(0, 64), nullptr);
  }
}

// Large allocations of a run are kept for the next one (fuzzing runs the front end many
// times a process): the same size comes back from the kept ones, a huge one is given back,
// and however many runs go by no more than a few are kept.
TEST_F(IlMemoryTest, ReleasingARunKeepsAFewLargeAllocationsForTheNext) {
  release_run_memory();
  void *table = alloc_reallocatable(131072);
  alloc_reallocatable(4 << 20);
  alloc_reallocatable(100);
  release_run_memory();
  EXPECT_EQ(spare_allocations_kept(), 1);
  EXPECT_EQ(alloc_reallocatable(131072), table);
  for (int run = 0; run < 20; ++run) {
    mem_manage_init();
    for (int i = 0; i < 10; ++i) alloc_reallocatable(40000 + 1000 * size_t(i));
    alloc_in_region(new_memory_region(), 300000);
    release_run_memory();
    EXPECT_EQ(spare_allocations_kept(), 8);
  }
  release_run_memory();
  EXPECT_EQ(spare_allocations_kept(), 0);
  mem_manage_init();
}

// Once no precompiled header will be written, the regions' later blocks come from the heap;
// the fixed-address blocks taken before stay in use and are released with the run, so that
// the next run finds the fixed addresses free.
TEST_F(IlMemoryTest, DiscardedPchRegionsLeaveLaterBlocksOnTheHeap) {
  auto fixed = [](const void *p) {
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    return a >= pch_memory_base && a < pch_memory_base + (uintptr_t(1) << 32);
  };
  for (int run = 0; run < 2; ++run) {
    release_run_memory();
    pch_mapped_memory = true;
    merge_free_memory_blocks = false;
    mem_manage_init();
    char *before = static_cast<char *>(alloc_in_region(0, 64));
    EXPECT_TRUE(fixed(before));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(memory_region_table[0]), pch_memory_base);
    std::memset(before, 0x5a, 64);
    discard_pch_regions();
    EXPECT_FALSE(pch_mapped_memory);
    EXPECT_FALSE(fixed(alloc_in_region(new_memory_region(), 64)));
    EXPECT_FALSE(fixed(alloc_in_region(0, 200000)));
    EXPECT_EQ(before[63], 0x5a);
    discard_pch_regions();  // a second call changes nothing
    release_run_memory();
    EXPECT_TRUE(pch_memory_blocks().empty());
    EXPECT_EQ(memory_region_table, nullptr);
  }
  mem_manage_init();
}

TEST_F(IlMemoryTest, AllocationMisuseIsAnInternalError) {
  int local = 0;
  EXPECT_DEATH(free_general(&local), "no previous allocation");
  void *r = alloc_reallocatable(8);
  EXPECT_DEATH(realloc_general(r, 9, 16), "old size incorrect");
}

TEST_F(IlMemoryTest, GrowableBuffers) {
  a_growable_buffer *b = alloc_growable_buffer(100);
  char bytes[250];
  std::memset(bytes, 'x', sizeof bytes);
  append_to_growable_buffer(b, bytes, 250);
  EXPECT_EQ(b->capacity, 300u);
  EXPECT_EQ(b->growth_step, 200u);
  EXPECT_EQ(b->used, 250u);
  append_to_growable_buffer(b, "", 1);
  drop_trailing_nul(b);
  EXPECT_EQ(b->used, 250u);
  drop_trailing_nul(b);
  EXPECT_EQ(b->used, 250u);
  set_growable_buffer_end(b, b->data + 7);
  EXPECT_EQ(b->used, 7u);
  EXPECT_DEATH(set_growable_buffer_end(b, b->data + b->capacity), "set_growable_buffer_end");
}

TEST_F(IlMemoryTest, EntryPrefixTellsWhereAnEntryLives) {
  a_variable_ptr file_var = alloc_variable(sc_static);
  EXPECT_TRUE(il_entry_in_file_scope(file_var));
  EXPECT_EQ(il_entry_orphan_link(file_var), nullptr);
  // An automatic variable made while the file-scope region is current still lands there.
  a_variable_ptr auto_at_file_scope = alloc_variable(sc_auto);
  EXPECT_TRUE(il_entry_in_file_scope(auto_at_file_scope));
  EXPECT_DEATH(add_to_variables_list_of_scope(auto_at_file_scope, curr_file_scope),
               "add_to_variables_list");

  a_routine_ptr routine = alloc_routine();
  an_il_scope_ptr body = new_il_region(sck_function, 2, routine);
  EXPECT_EQ(region_il_scope_table[routine->memory_region], body);
  EXPECT_EQ(body->assoc.routine, routine);
  il_lowering_active = true;
  a_statement_ptr s = alloc_statement(stmk_expr);
  il_lowering_active = false;
  EXPECT_EQ(il_entry_prefix_flags(s) & (IEP_FILE_SCOPE | IEP_LOWERED), IEP_LOWERED);
  a_variable_ptr local = make_variable_in_scope(integer_type(ik_int), sc_auto, body);
  EXPECT_EQ(body->local_variables, local);
  a_variable_ptr local_static = make_variable_in_scope(integer_type(ik_int), sc_static, body);
  EXPECT_EQ(body->variables, local_static);

  a_region_number saved;
  EXPECT_EQ(switch_to_file_scope_region(&saved), routine->memory_region);
  EXPECT_EQ(switch_to_file_scope_region(nullptr), 0);  // already current
  restore_region(0);
  EXPECT_EQ(curr_il_region_number, file_scope_region_number);
  restore_region(saved);
  EXPECT_EQ(curr_il_region_number, long(routine->memory_region));
}

TEST_F(IlMemoryTest, InitialStatesOfRecords) {
  a_routine_ptr r = alloc_routine();
  EXPECT_EQ(r->storage_class, sc_unspecified);
  EXPECT_EQ(r->core_number, -1);
  EXPECT_EQ(r->source_corresp.referenced, 1u);  // the header template's flag byte is 4
  a_variable_ptr v = alloc_variable(sc_extern);
  EXPECT_EQ(v->second_storage_byte, 3);
  an_expr_node_ptr n = alloc_expr_node(enk_operation);
  EXPECT_EQ(n->flags1, 0x0B);
  EXPECT_EQ(n->variant.operation.kind, eok_none);
  a_statement_ptr block = alloc_statement(stmk_block);
  ASSERT_NE(block->variant.block.extra_info, nullptr);
  EXPECT_TRUE(block->variant.block.extra_info->end_reachable);
  a_label_ptr l = alloc_label();
  EXPECT_TRUE(l->source_corresp.is_local);
  EXPECT_EQ(l->label_flags, 1);
  a_type_ptr routine_type = alloc_type(tk_routine);
  EXPECT_EQ(routine_type->variant.routine.extra_info->first_short, -1);
  EXPECT_EQ(routine_type->variant.routine.extra_info->linkage, unsigned(nlk_c));
  a_constant_ptr s = alloc_constant(ck_string);
  EXPECT_EQ(s->variant.string.core_number, -1);
}

// The common header holds its 32-bit words and flag bits side by side, so that no record that
// begins with it (one constant per element of a long initializer) carries padding for them.
TEST_F(IlMemoryTest, HeaderRecordsLeaveNoRoomForPadding) {
  static_assert(sizeof(a_source_correspondence) <= 80, "header grew");
  static_assert(sizeof(a_constant) <= 144, "constant grew");
  static_assert(sizeof(a_type) <= 184, "type grew");
  static_assert(sizeof(a_variable) <= 296, "variable grew");
  static_assert(sizeof(a_field) <= 248, "field grew");
  static_assert(sizeof(a_routine) <= 840, "routine grew");
  static_assert(sizeof(a_label) <= 112, "label grew");
  // The narrow words still hold the values their writers store.
  a_constant_ptr s = alloc_constant(ck_string);
  s->source_corresp.debug_offset = 0xFFFFFFF0u;
  s->variant.string.length = 0xFFFFFFFFu;
  s->variant.string.section_id = 100000;
  s->variant.string.section_attribute_index = 20;
  s->source_corresp.access = 2;
  s->source_corresp.misc_flags = 3;
  EXPECT_EQ(s->source_corresp.debug_offset, 0xFFFFFFF0u);
  EXPECT_EQ(s->variant.string.length, 0xFFFFFFFFu);
  EXPECT_EQ(s->variant.string.section_id, 100000);
  EXPECT_EQ(s->variant.string.core_number, -1);
  EXPECT_EQ(s->source_corresp.referenced, 1u);
  EXPECT_EQ(s->source_corresp.access, 2u);
}

TEST_F(IlMemoryTest, TemplateArgumentsAreReusedNewestFirst) {
  a_template_arg_ptr a = alloc_template_arg(0);
  a_template_arg_ptr b = alloc_template_arg(1);
  a->next = b;
  EXPECT_EQ(free_template_arg_list(a), nullptr);
  EXPECT_EQ(alloc_template_arg(2), b);
  EXPECT_EQ(alloc_template_arg(0), a);
}

TEST_F(IlMemoryTest, KindSettersRefuseKindsOutOfRange) {
  struct a_case {
    void (*call)();
    const char *message;
  };
  const a_case cases[] = {
      {[] { set_constant_kind(alloc_constant(ck_integer), 14); }, "set_constant_kind: bad kind"},
      {[] { set_type_kind(alloc_type(tk_void), 17); }, "set_type_kind: bad type kind"},
      {[] { set_expr_node_kind(alloc_expr_node(enk_error), 19); }, "set_expr_node_kind: bad kind"},
      {[] { set_statement_kind(alloc_statement(stmk_expr), 18); }, "set_statement_kind: bad kind"},
      {[] { set_dynamic_init_kind(alloc_dynamic_init(dik_none), 8); }, "set_dynamic_init_kind: bad kind"},
      {[] { set_routine_special_kind(alloc_routine(), 5); }, "set_routine_special_kind: bad kind"},
      {[] { set_scope_kind(curr_file_scope, sck_block, alloc_routine()); },
       "set_scope_kind: assoc_routine is non-NULL"},
      {[] { set_scope_kind(curr_file_scope, 4, nullptr); }, "set_scope_kind: bad scope kind"},
      {[] { set_template_param_constant_kind(alloc_constant(ck_integer), 1); },
       "not ck_template_param"},
      {[] { alloc_pragma(1, nullptr); }, "alloc_pragma: bad pragma kind"},
      {[] { alloc_ms_attribute_arg(0); }, "alloc_ms_attribute_arg: bad kind"},
      {[] { new_il_region(sck_block, 3, nullptr); }, "new_il_region: bad scope kind"},
  };
  for (const a_case &c : cases) EXPECT_DEATH(c.call(), c.message);
}

TEST(IlTables, EntrySizesAndPragmaKinds) {
  EXPECT_EQ(sizeof_il_entry[number_of_il_entry_kinds], 9999u);
  EXPECT_EQ(number_of_il_entry_kinds, 56);
  EXPECT_EQ(sizeof_il_entry[iek_type], sizeof(a_type));
  EXPECT_EQ(sizeof_il_entry[iek_routine_region_reference], sizeof(a_routine_region_reference));
  EXPECT_EQ(number_of_il_pragma_kinds, 44);
  EXPECT_EQ(il_pragma_kinds[0], 0);       // none
  EXPECT_EQ(il_pragma_kinds[3], 15);      // STDC
  EXPECT_EQ(il_pragma_kinds[29], 44);     // bit_order
  EXPECT_EQ(il_pragma_kinds[43], 162);    // mac
}

}  // namespace
