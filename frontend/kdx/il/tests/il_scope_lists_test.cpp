// IL scopes of scope-stack entries, the scope that lists an entity, the routine table of
// shared constants and the bookkeeping of routine-local entities.
#include <gtest/gtest.h>

#include "constants.h"
#include "sym_env.h"

namespace {

class IlScopeLists : public ::testing::Test {
protected:
  void SetUp() override {
    env.start();
    il_generation_in_progress = 1;
  }
  a_symbol_test_env env;
};

TEST_F(IlScopeLists, BlockScopesAreMadeOnceAndHangBelowTheEnclosingEntry) {
  push_scope(ssk_routine, -1, nullptr, alloc_routine());
  a_scope_stack_entry *routine_entry = innermost_scope();
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_scope_stack_entry *block_entry = innermost_scope();
  an_il_scope_ptr block = ensure_il_scope_exists(block_entry);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->kind, sck_block);
  EXPECT_EQ(block->scope_stack_depth, scope_stk_top);
  EXPECT_FALSE(il_entry_in_file_scope(block)); // in the routine's region
  EXPECT_EQ(routine_entry->nested_il_scopes_head, block);
  EXPECT_EQ(ensure_il_scope_exists(block_entry), block);
  EXPECT_EQ(routine_entry->nested_il_scopes_tail, block);
  pop_scope();
  pop_scope();
}

TEST_F(IlScopeLists, PrototypeScopesPointAtTheirRoutineType) {
  a_type_ptr routine_type =
      make_routine_type_with_params(integer_type(ik_int), nullptr, nullptr, nullptr, nullptr);
  push_scope(ssk_function_prototype, -1, routine_type, nullptr);
  an_il_scope_ptr scope = ensure_il_scope_exists(innermost_scope());
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope->kind, sck_func_prototype);
  EXPECT_EQ(scope->assoc.routine_type, routine_type);
  EXPECT_EQ(routine_type->variant.routine.extra_info->prototype_scope, scope);
  pop_scope();

  push_scope(ssk_pragma, -1, nullptr, nullptr);
  EXPECT_EQ(ensure_il_scope_exists(innermost_scope()), nullptr);
  pop_scope();
}

TEST_F(IlScopeLists, ScopesWithoutAnIlScopeOfTheirOwnAreInternalErrors) {
  push_scope(ssk_function_prototype, -1, nullptr, nullptr);
  EXPECT_DEATH(die_loudly([] { ensure_il_scope_exists(innermost_scope()); }),
               "routine_type is NULL");
  pop_scope();
  push_scope(ssk_template_declaration, -1, nullptr, nullptr);
  EXPECT_DEATH(die_loudly([] { ensure_il_scope_exists(innermost_scope()); }),
               "ensure_il_scope_exists: NULL IL scope");
  pop_scope();
}

TEST_F(IlScopeLists, ScopeForListByDepthAndByEntity) {
  a_variable_ptr v = alloc_variable(sc_static);
  a_scope_list_tails *holder = nullptr;
  EXPECT_EQ(get_scope_for_list(0, &v->source_corresp, &holder), curr_file_scope);
  EXPECT_EQ(holder, &file_scope_list_tails);
  EXPECT_EQ(get_scope_for_list(-1, &v->source_corresp, &holder), curr_file_scope);

  push_scope(ssk_routine, -1, nullptr, alloc_routine());
  push_scope(ssk_block, -1, nullptr, nullptr);
  an_il_scope_ptr block = get_scope_for_list(scope_stk_top, &v->source_corresp, &holder);
  EXPECT_EQ(block, innermost_scope()->il_scope);
  EXPECT_EQ(holder, list_tails_of_scope(block));
  EXPECT_DEATH(
      die_loudly([&] { get_scope_for_list(scope_stk_top + 1, &v->source_corresp, &holder); }),
      "get_scope_for_list: bad scope depth");
  // A static variable of a block lands on that block's static list.
  a_variable_ptr s = make_variable(integer_type(ik_int), sc_static, scope_stk_top);
  EXPECT_EQ(block->variables, s);
  pop_scope();
  pop_scope();

  v->source_corresp.is_class_member = 1;
  EXPECT_DEATH(die_loudly([&] { get_scope_for_list(-1, &v->source_corresp, &holder); }),
               "class scope in C mode");
}

// Label addresses always refer into the body: they share one entry of the routine's
// table, kept in the routine's scope-stack entry and released when the routine ends.
TEST_F(IlScopeLists, RoutineConstantTableLivesWithTheRoutineScope) {
  push_scope(ssk_routine, -1, nullptr, alloc_routine());
  a_scope_stack_entry *routine_entry = innermost_scope();
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_label_ptr label = alloc_label();
  label->source_corresp.name = "L";
  a_constant a, b;
  make_label_address_constant(label, &a);
  make_label_address_constant(label, &b);
  a_constant_ptr shared = alloc_shareable_constant(&a);
  EXPECT_FALSE(il_entry_in_file_scope(shared));
  EXPECT_EQ(alloc_shareable_constant(&b), shared);
  EXPECT_NE(routine_entry->shareable_constants, nullptr);
  // File-scope constants still go to the file-scope table.
  a_constant five;
  make_integer_constant(&five, 5, ik_int);
  EXPECT_TRUE(il_entry_in_file_scope(alloc_shareable_constant(&five)));
  pop_scope();
  pop_scope();
  EXPECT_EQ(routine_entry->shareable_constants, nullptr);
}

TEST_F(IlScopeLists, MarkedEntriesAndRoutineLocalLists) {
  push_scope(ssk_routine, -1, nullptr, alloc_routine());
  an_il_scope_ptr body = innermost_scope()->il_scope;
  int body_depth = scope_stk_top;
  a_variable_ptr s1 = make_variable(integer_type(ik_int), sc_static, body_depth);
  make_variable(integer_type(ik_int), sc_auto, body_depth);
  push_scope(ssk_block, -1, nullptr, nullptr);
  a_variable_ptr s2 = make_variable(integer_type(ik_int), sc_static, scope_stk_top);
  an_il_scope_ptr block = innermost_scope()->il_scope;
  push_scope(ssk_block, -1, nullptr, nullptr);
  ensure_il_scope_exists(innermost_scope()); // an inner block with nothing listed
  pop_scope();
  pop_scope();
  EXPECT_EQ(count_marked_entries(body), 0);
  s1->source_corresp.has_associated_pragma = 1;
  s2->source_corresp.has_associated_pragma = 1;
  pop_scope(); // the nested IL scopes now hang below the body
  EXPECT_EQ(count_marked_entries(body), 2);
  EXPECT_EQ(count_marked_entries(block), 1);

  record_routine_local_lists(body, curr_trans_unit);
  auto *first = static_cast<a_routine_local_lists *>(il_header.routine_locals);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(il_entry_in_file_scope(first));
  EXPECT_EQ(first->scope_number, body->number);
  EXPECT_EQ(first->variables, s1);
  EXPECT_EQ(first->unit, curr_trans_unit);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->variables, s2);
  EXPECT_EQ(first->next->next, nullptr); // the empty inner block gets no record
  EXPECT_EQ(il_header.routine_locals_tail, first->next);
  EXPECT_TRUE(body->flags & ILSF_LOCAL_LISTS_RECORDED);
  EXPECT_TRUE(block->flags & ILSF_LOCAL_LISTS_RECORDED);
}

// The IL's per-unit state goes with its unit when another unit becomes current.
TEST_F(IlScopeLists, PerUnitStateIsSwappedWithTheUnit) {
  a_trans_unit *first = curr_trans_unit;
  a_type_ptr first_int = integer_type(ik_int);
  a_constant five;
  make_integer_constant(&five, 5, ik_int);
  a_constant_ptr first_five = alloc_shareable_constant(&five);
  // A second constant in the same bucket chains through the first.
  a_constant other;
  unsigned long bucket = hash_constant(&five) % file_scope_constant_table_size;
  long long value = 6;
  do {
    make_integer_constant(&other, value++, ik_int);
  } while (hash_constant(&other) % file_scope_constant_table_size != bucket);
  a_constant_ptr first_other = alloc_shareable_constant(&other);
  ASSERT_EQ(file_scope_constant_table[bucket], first_other);
  an_il_scope_ptr first_scope = curr_file_scope;
  void *first_orphans = il_header.orphaned_entries[iek_type];
  ASSERT_NE(first_orphans, nullptr);

  save_trans_unit_variables(first);
  // The saved copy stays reachable through the unit.
  EXPECT_EQ(static_cast<void **>(first->orphaned_entries)[iek_type], first_orphans);
  il_unit_init(); // what the start of another unit does
  new_il_region(sck_file, 1, nullptr);
  EXPECT_NE(integer_type(ik_int), first_int);
  make_integer_constant(&five, 5, ik_int);
  EXPECT_NE(alloc_shareable_constant(&five), first_five);

  restore_trans_unit_variables(first);
  EXPECT_EQ(curr_file_scope, first_scope);
  EXPECT_EQ(integer_type(ik_int), first_int);
  make_integer_constant(&five, 5, ik_int);
  EXPECT_EQ(alloc_shareable_constant(&five), first_five);
  EXPECT_EQ(alloc_shareable_constant(&other), first_other);
  EXPECT_EQ(il_header.orphaned_entries[iek_type], first_orphans);
}

} // namespace
