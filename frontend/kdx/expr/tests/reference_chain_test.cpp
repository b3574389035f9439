// An operand's references form one chain, however many names it holds: an operand that
// becomes the error operand discards every one of them (none counts as a use), and
// reference_in_chain finds every record of the chain.
#include <gtest/gtest.h>

#include "expr_env.h"
#include "expr_internal.h"

namespace {

struct a_scanned_sum {
  a_symbol *names[3];
  an_operand operand;
};

// Scans "a + b + c" of three int variables in an evaluated context left open.
void scan_sum(a_scanned_sum *sum, an_expr_stack_entry *entry) {
  const char *const names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i)
    sum->names[i] = enter_file_scope_variable(names[i], integer_type(ik_int));
  push_expr_stack(eck_evaluated, entry, false, false);
  sum->operand.flags_c = 0;
  scan_expr_full(&sum->operand, nullptr, 0, SEF_COMMA_ENDS);
}

TEST(ReferenceChains, AnErrorOperandDiscardsEveryReferenceItHolds) {
  an_expr_env env("a + b + c");
  a_scanned_sum sum;
  an_expr_stack_entry entry;
  scan_sum(&sum, &entry);
  change_to_error_operand(&sum.operand);
  pop_expr_stack();
  EXPECT_EQ(env.diagnostics(), "");
  for (a_symbol *name : sum.names)
    EXPECT_FALSE(symbol_is_referenced(name)) << name->header->name;
}

TEST(ReferenceChains, AFinishedOperandRecordsEveryReferenceAsAUse) {
  an_expr_env env("a + b + c");
  a_scanned_sum sum;
  an_expr_stack_entry entry;
  scan_sum(&sum, &entry);
  pop_expr_stack();
  for (a_symbol *name : sum.names)
    EXPECT_TRUE(symbol_is_referenced(name)) << name->header->name;
}

TEST(ReferenceChains, EveryRecordOfAChainIsFoundInIt) {
  an_expr_env env("");
  a_source_position at = line_pos(1);
  a_reference_record *first = make_reference_record(nullptr, &at);
  a_reference_record *second = make_reference_record(nullptr, &at);
  a_reference_record *third = make_reference_record(nullptr, &at);
  a_reference_record *outside = make_reference_record(nullptr, &at);
  a_reference_record *chain = append_to_chain(append_to_chain(first, second), third);
  EXPECT_TRUE(reference_in_chain(first, chain));
  EXPECT_TRUE(reference_in_chain(second, chain));
  EXPECT_TRUE(reference_in_chain(third, chain));
  EXPECT_FALSE(reference_in_chain(outside, chain));
  EXPECT_FALSE(reference_in_chain(first, nullptr));
}

} // namespace
