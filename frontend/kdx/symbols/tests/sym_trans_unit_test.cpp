// Translation units: the per-unit variable registry, switching between units with
// save and restore, the unit stack and bound fields.
#include <gtest/gtest.h>

#include "il_alloc.h"
#include "sym_env.h"

namespace {

// Variables of a fictitious module registered per unit.
char one_byte;
int four_bytes;
const char *pointer_value;
long long eight_bytes;

TEST(TransUnitRegistry, OffsetsFollowRegistrationOrder) {
  trans_unit_preinit();
  f_register_trans_unit_variable(&one_byte, 1, 0);
  f_register_trans_unit_variable(&four_bytes, 4, 0);
  f_register_trans_unit_variable(&pointer_value, sizeof pointer_value, 0);
  f_register_trans_unit_variable(&eight_bytes, 8, 0);
  a_trans_unit_variable *v = trans_unit_variables();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->offset, 0u);
  EXPECT_EQ(v->next->offset, 4u); // one byte advances by 4
  // A pointer is registered with its real size and starts 8-aligned.
  EXPECT_EQ(v->next->next->size, sizeof(void *));
  EXPECT_EQ(v->next->next->offset, 8u);
  EXPECT_EQ(v->next->next->next->offset, 16u);
  EXPECT_EQ(trans_unit_save_area_size(), 24u);
}

TEST(TransUnitRegistry, RegistrationAfterTheFirstUnitOrOfNullIsAnInternalError) {
  a_symbol_test_env env;
  env.start();
  EXPECT_DEATH(die_loudly([] { f_register_trans_unit_variable(&four_bytes, 4, 0); }),
               "registration too late");
  trans_unit_preinit();
  EXPECT_DEATH(die_loudly([] { f_register_trans_unit_variable(nullptr, 4, 0); }),
               "NULL variable pointer");
}

class TransUnits : public ::testing::Test {
protected:
  // The symbol-table modules plus this test's variables, one of them bound to the
  // unique-id field.
  void SetUp() override {
    set_option_defaults();
    init_error_module();
    trans_unit_preinit();
    il_one_time_init();
    sym_tbl_init();
    scope_stk_one_time_init();
    trans_unit_one_time_init();
    f_register_trans_unit_variable(&four_bytes, sizeof four_bytes, 0);
    f_register_trans_unit_variable(&pointer_value, sizeof pointer_value,
                                   trans_unit_unique_id_field);
    init_trans_unit_module();
    mem_manage_init();
    reset_symbol_table();
    scope_stk_init();
  }

  a_trans_unit *start_unit(int primary, void *descriptor, int value, const char *text) {
    if (curr_trans_unit != nullptr)
      save_trans_unit_variables(curr_trans_unit);
    a_trans_unit *unit = start_new_trans_unit(descriptor, primary);
    mem_manage_unit_init();
    il_unit_init();
    init_symbol_table_for_unit();
    scope_stk_unit_init();
    new_il_region(sck_file, static_cast<unsigned long>(file_scope_number), nullptr);
    push_file_scope(0);
    four_bytes = value;
    pointer_value = text;
    return unit;
  }
};

TEST_F(TransUnits, SwitchingSavesAndRestoresEveryRegisteredVariable) {
  a_trans_unit *primary = start_unit(1, nullptr, 11, "primary");
  EXPECT_EQ(primary_trans_unit, primary);
  a_symbol *x = declare_variable("x", 1, sc_static);
  int primary_top = scope_stk_top;
  long primary_file_scope = file_scope_number;

  // A secondary unit starts from its own state.
  int descriptor = 0;
  a_trans_unit *secondary = start_unit(0, &descriptor, 22, "secondary");
  EXPECT_EQ(curr_trans_unit, secondary);
  EXPECT_EQ(non_primary_unit_stack_count, 1);
  EXPECT_NE(file_scope_number, primary_file_scope);
  a_symbol *y = declare_variable("y", 1, sc_static);
  EXPECT_EQ(trans_unit_for_symbol(y), secondary);
  EXPECT_EQ(trans_unit_for_symbol(x), primary);
  EXPECT_TRUE(symbol_in_trans_unit(x, primary));
  EXPECT_FALSE(symbol_in_trans_unit(x, secondary));

  switch_to_trans_unit(primary);
  EXPECT_FALSE(secondary_unit_prefix_form);
  EXPECT_EQ(four_bytes, 11);
  EXPECT_STREQ(pointer_value, "primary");
  EXPECT_EQ(file_scope_number, primary_file_scope);
  EXPECT_EQ(scope_stk_top, primary_top);
  EXPECT_EQ(innermost_scope()->il_scope, primary->file_scope);
  EXPECT_EQ(primary->file_scope->scope_stack_depth, 0);
  EXPECT_EQ(secondary->file_scope->scope_stack_depth, -1);
  // The bound field reads the live global for the current unit and the saved copy
  // for the other.
  EXPECT_EQ(primary->unique_id, static_cast<void *>(&pointer_value));
  EXPECT_STREQ(*static_cast<const char **>(secondary->unique_id), "secondary");

  switch_to_trans_unit(secondary);
  EXPECT_TRUE(secondary_unit_prefix_form); // its file-scope entries carry the longer prefix
  EXPECT_EQ(four_bytes, 22);
  EXPECT_STREQ(pointer_value, "secondary");
  EXPECT_STREQ(*static_cast<const char **>(primary->unique_id), "primary");

  // Popping the secondary unit's entry goes back to the primary unit.
  pop_trans_unit();
  EXPECT_EQ(curr_trans_unit, primary);
  EXPECT_EQ(non_primary_unit_stack_count, 0);
  EXPECT_EQ(four_bytes, 11);
}

TEST_F(TransUnits, SwitchingToTheCurrentUnitCopiesNothing) {
  a_trans_unit *primary = start_unit(1, nullptr, 5, "p");
  a_trans_unit_variable *v = trans_unit_variables();
  std::memset(primary->saved_variables, 0x5a, trans_unit_save_area_size());
  switch_to_trans_unit(primary);
  push_trans_unit(primary);
  EXPECT_EQ(non_primary_unit_stack_count, 0);
  pop_trans_unit();
  EXPECT_EQ(curr_trans_unit, primary);
  EXPECT_EQ(four_bytes, 5);
  EXPECT_EQ(static_cast<unsigned char>(primary->saved_variables[v->offset]), 0x5a);
  // Popping the last entry leaves the current unit as it is.
  pop_trans_unit();
  EXPECT_EQ(curr_trans_unit, primary);
}

TEST_F(TransUnits, PopOfAnEntryThatIsNotCurrentIsAnInternalError) {
  start_unit(1, nullptr, 1, "p");
  int descriptor = 0;
  a_trans_unit *primary = curr_trans_unit;
  a_trans_unit *secondary = start_unit(0, &descriptor, 2, "s");
  switch_to_trans_unit(primary);
  (void)secondary;
  EXPECT_DEATH(die_loudly([] { pop_trans_unit(); }), "not the current unit");
}

TEST_F(TransUnits, ScopeNumberOwnerTableGrowsBy16384) {
  start_unit(1, nullptr, 1, "p");
  EXPECT_EQ(scope_number_owner_table_capacity(), 16384);
  while (scope_number_counter < 16384)
    new_scope_number();
  EXPECT_EQ(scope_number_owner_table_capacity(), 16384);
  long n = new_scope_number();
  EXPECT_EQ(n, 16384);
  EXPECT_EQ(scope_number_owner_table_capacity(), 32768);
  scope_number_counter = 0x7fffffffL;
  EXPECT_DEATH(die_loudly([] { new_scope_number(); }), "0143");
}

} // namespace
