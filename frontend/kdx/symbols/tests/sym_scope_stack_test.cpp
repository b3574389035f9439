// The scope stack: growth, the innermost indexes, regions of routine bodies, the
// per-scope STDC states and linkage specifications.
#include <gtest/gtest.h>

#include "sym_env.h"

namespace {

class ScopeStack : public ::testing::Test {
protected:
  void SetUp() override { env.start(); }
  a_symbol_test_env env;
};

TEST_F(ScopeStack, GrowsByThirtyEntriesAndKeepsIndexes) {
  EXPECT_EQ(scope_stk_capacity, 30);
  a_routine_ptr r = alloc_routine();
  push_scope(ssk_routine, -1, nullptr, r);
  int routine_index = scope_stk_top;
  // The file scope is entry 0 and the routine entry 1, so filling up to index 29 makes exactly
  // thirty entries; the next push is the one that must grow the stack.
  while (scope_stk_top < 29)
    push_scope(ssk_block, -1, nullptr, nullptr);
  EXPECT_EQ(scope_stk_capacity, 30);
  // Declared at index 29, before the growth, so the lookup afterwards shows that symbols of the
  // older entries are still reached from index 30.
  a_symbol *deep = declare_variable("deep", 2);
  push_scope(ssk_block, -1, nullptr, nullptr); // the 31st entry
  EXPECT_EQ(scope_stk_capacity, 60);
  EXPECT_EQ(scope_stk_top, 30);
  EXPECT_EQ(routine_scope_index, routine_index);
  EXPECT_EQ(scope_entry(routine_index)->assoc_routine, r);
  EXPECT_EQ(decl_scope_index, 30);
  a_locator l = locator_for("deep");
  EXPECT_EQ(id_lookup(&l, 0), deep);
  mark_symbol_referenced(deep);
  while (scope_stk_top > 0)
    pop_scope();
  EXPECT_EQ(routine_scope_index, -1);
  EXPECT_EQ(decl_scope_index, 0);
  EXPECT_EQ(lookup_scope_index, 0);
}

TEST_F(ScopeStack, RoutineBodyOwnsItsRegionAndBlocksShareIt) {
  a_region_number file_region = curr_il_region_number;
  a_routine_ptr r = alloc_routine();
  an_il_scope_ptr body = push_scope(ssk_routine, -1, nullptr, r);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->kind, sck_function);
  EXPECT_EQ(routine_il_scope, body);
  a_region_number routine_region = curr_il_region_number;
  EXPECT_NE(routine_region, file_region);
  // The block takes over the region of the routine body, and its end must leave that region
  // current. The file region comes back when the routine's own entry is popped.
  push_scope(ssk_block, -1, nullptr, nullptr);
  EXPECT_EQ(innermost_scope()->region, routine_region);
  pop_scope();
  EXPECT_EQ(curr_il_region_number, routine_region);
  pop_scope();
  EXPECT_EQ(curr_il_region_number, file_region);
  EXPECT_TRUE(r->has_definition);
  EXPECT_TRUE(body->is_finished);
  EXPECT_EQ(body->scope_stack_depth, -1);
  EXPECT_TRUE(r->source_corresp.needed); // external routines are emitted
}

TEST_F(ScopeStack, StdcStatesChangedInABlockAreUndoneAtItsEnd) {
  curr_stdc_states[0] = 0x02; // FP_CONTRACT at file scope
  push_scope(ssk_block, -1, nullptr, nullptr);
  curr_stdc_states[0] = 0x04;
  curr_stdc_states[1] = 0x08;
  // The pop puts back the states as they stood at the push: 0x02 for the first, and 0 for the
  // second, which had not been touched before the block.
  pop_scope();
  EXPECT_EQ(curr_stdc_states[0], 0x02);
  EXPECT_EQ(curr_stdc_states[1], 0x00);
}

TEST_F(ScopeStack, LinkageSpecificationIsSetAndRestored) {
  EXPECT_EQ(innermost_scope()->linkage & SLK_LINKAGE_MASK, linkage_c);
  push_linkage(linkage_cplusplus);
  EXPECT_EQ(innermost_scope()->linkage & SLK_LINKAGE_MASK, linkage_cplusplus);
  // The same word holds the linkage under SLK_LINKAGE_MASK and the SLK_EXPLICIT flag, so both are
  // checked, and pop_linkage has to restore both.
  EXPECT_TRUE(innermost_scope()->linkage & SLK_EXPLICIT);
  pop_linkage();
  EXPECT_EQ(innermost_scope()->linkage & SLK_LINKAGE_MASK, linkage_c);
  EXPECT_FALSE(innermost_scope()->linkage & SLK_EXPLICIT);
  EXPECT_DEATH(die_loudly([] { pop_linkage(); }), "empty linkage stack");
}

TEST_F(ScopeStack, ValueRestoreRecordsAreAppliedAtPop) {
  void *slot = reinterpret_cast<void *>(0x10);
  a_routine_ptr r = alloc_routine();
  push_scope(ssk_routine, -1, nullptr, r);
  a_value_restore_record *record = push_scope_restore_entry();
  record->target = &slot;
  // The saved value 0x20 differs from the first value 0x10 and from the 0x30 in place at the pop,
  // so the result shows that the record's value was written.
  record->saved_value = reinterpret_cast<void *>(0x20);
  slot = reinterpret_cast<void *>(0x30);
  pop_scope();
  EXPECT_EQ(slot, reinterpret_cast<void *>(0x20));
}

TEST_F(ScopeStack, PrototypeScopeWithNestedScopesGetsAnIlScope) {
  push_scope(ssk_function_prototype, -1, nullptr, nullptr);
  a_scope_stack_entry *e = innermost_scope();
  EXPECT_EQ(e->il_scope, nullptr);
  an_il_scope_ptr nested = alloc_scope(sck_block, 99, nullptr);
  // One nested scope is both head and tail of the list. Its presence is what makes the pop create
  // an IL scope for the prototype, which had none.
  e->nested_il_scopes_head = e->nested_il_scopes_tail = nested;
  int depth = scope_stk_top;
  pop_scope();
  // Reads the entry after it was popped, by the index kept beforehand. This holds until another
  // push takes that slot.
  a_scope_stack_entry *popped = scope_entry(depth);
  ASSERT_NE(popped->il_scope, nullptr);
  EXPECT_EQ(popped->il_scope->kind, sck_func_prototype);
  EXPECT_EQ(popped->il_scope->nested_scopes, nested);
}

TEST_F(ScopeStack, BlockIlScopesEndUpUnderTheNearestEnclosingIlScope) {
  a_routine_ptr r = alloc_routine();
  an_il_scope_ptr body = push_scope(ssk_routine, -1, nullptr, r);
  push_scope(ssk_block, -1, nullptr, nullptr); // no IL scope of its own
  an_il_scope_ptr for_init = push_for_init_block_scope();
  ASSERT_NE(for_init, nullptr);
  EXPECT_TRUE(innermost_scope()->flags3 & SF3E_FOR_INIT_NAMES);
  pop_scope();
  pop_scope(); // passes the nested scope up to the routine's entry
  // The block had no IL scope to hang for_init under, so the scope travels up in the stack
  // entries; body sees it once the routine itself is popped.
  EXPECT_EQ(body->nested_scopes, nullptr);
  pop_scope();
  EXPECT_EQ(body->nested_scopes, for_init);
}

TEST_F(ScopeStack, EntitiesListedByDepthGoToTheScopesOfTheStack) {
  a_routine_ptr r = alloc_routine();
  an_il_scope_ptr body = push_scope(ssk_routine, -1, nullptr, r);
  a_variable_ptr local = make_variable(integer_type(ik_int), sc_auto, scope_stk_top);
  EXPECT_EQ(body->local_variables, local);
  push_scope(ssk_block, -1, nullptr, nullptr);
  EXPECT_EQ(innermost_scope()->il_scope, nullptr);
  // Storing a variable at the depth of a block is what gives the block its IL scope, so il_scope
  // has to be read again after this call.
  a_variable_ptr inner = make_variable(integer_type(ik_int), sc_auto, scope_stk_top);
  an_il_scope_ptr block = innermost_scope()->il_scope;
  ASSERT_NE(block, nullptr); // made on demand
  EXPECT_EQ(block->kind, sck_block);
  EXPECT_EQ(block->local_variables, inner);
  pop_scope();
  pop_scope();
  EXPECT_EQ(body->nested_scopes, block);
}

TEST_F(ScopeStack, InnermostClassIsFoundAlongTheLookupChain) {
  EXPECT_EQ(innermost_class_type(), nullptr);
  a_type_ptr outer = alloc_type(tk_struct);
  push_scope(ssk_class, -1, outer, nullptr);
  push_scope(ssk_block, -1, nullptr, nullptr);
  // The block has no class of its own; the search goes on outwards to the class scope around it.
  EXPECT_EQ(innermost_class_type(), outer);
  pop_scope();
  pop_scope();
  EXPECT_EQ(innermost_class_type(), nullptr);
}

TEST_F(ScopeStack, PointersBlockOfTheFileScopeIsTheUnits) {
  EXPECT_EQ(get_pointers_block_for_scope(curr_trans_unit->file_scope),
            &curr_trans_unit->pointers_block);
  a_symbol *s = declare_variable("g", 1, sc_static);
  EXPECT_EQ(curr_trans_unit->pointers_block.first_symbol, s);
  // Preset to true, so that the false checked below must have been written by the call.
  a_boolean in_routine = true;
  EXPECT_EQ(scope_index_of_symbol(s, &in_routine), 0);
  EXPECT_FALSE(in_routine);
  push_scope(ssk_routine, -1, nullptr, alloc_routine());
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_symbol *local = declare_variable("local", 2);
  EXPECT_EQ(scope_index_of_symbol(local, &in_routine), scope_stk_top);
  EXPECT_TRUE(in_routine);
  EXPECT_TRUE(local->kind_data.variable->source_corresp.is_local);
  mark_symbol_referenced(local);
}

} // namespace
