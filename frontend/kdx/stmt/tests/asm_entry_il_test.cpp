// Asm entries in the IL: file-level asm declarations on the file scope's list in source
// order (statements keep theirs to themselves), operand expressions of the families that
// take them, and the walker reaching those operands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cmd_line.h"
#include "const_ints.h"
#include "decl_parse.h"
#include "fe_init.h"
#include "il_alloc.h"
#include "il_walk.h"
#include "types.h"
#include "lex_fixture.h"

namespace {

const char *fixture_cpu;
int fixture_check;   // 1: the nz compatibility check, under which VT has "asm"

std::unique_ptr<a_lexer_fixture> unit_for(const char *cpu, const std::string &source, int check_value = 0) {
  fixture_cpu = cpu;
  fixture_check = check_value;
  return std::make_unique<a_lexer_fixture>(source, 0, [] {
    select_cpu(fixture_cpu);
    apply_target_family_defaults();
    language_mode = lm_ansi_c;
    check = fixture_check;
    target_init();
    init_integer_limits();
    enter_keywords();
    suppress_il_lowering = 1;
  });
}

std::vector<std::string> file_asm_texts() {
  std::vector<std::string> texts;
  for (an_asm_entry_ptr a = il_header.file_scope->asm_entries; a != nullptr; a = a->next)
    texts.push_back(a->text);
  return texts;
}

TEST(AsmEntries, FileLevelDeclarationsAreListedInSourceOrder) {
  auto unit = unit_for("n22d", "asm(\"  .section foo\");\nint x;\n"
                               "void f(void) { asm(\"  di\"); }\nasm(\"  nop\");\n");
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  EXPECT_EQ(unit->env.output(), "");
  EXPECT_EQ(file_asm_texts(), (std::vector<std::string>{"  .section foo", "  nop"}));
}

TEST(AsmEntries, NakedBlocksAreMarked) {
  auto unit = unit_for("j9sxa", "__asm { nop }\n__naked_asm { di }\n");
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  EXPECT_EQ(unit->env.output(), "");
  an_asm_entry_ptr first = il_header.file_scope->asm_entries;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_FALSE(first->naked);
  EXPECT_TRUE(first->next->naked);
}

void count_constant(an_expr_node_ptr e, an_il_walk_control *control) {
  if (e->kind == enk_constant)
    ++control->user_words[0];
}

// The VT ISA-1 cores give an assembler statement up to two operand lists; a statement
// entry is not put on the file's list, and the walker visits both operands.
TEST(AsmEntries, StatementOperandsAreExpressionsTheWalkerVisits) {
  auto unit = unit_for("vt600", "asm(\"mov\", 1, 2 + 3);\n", 1);
  an_asm_entry_ptr entry = asm_declaration(true, true);
  EXPECT_EQ(unit->env.output(), "");
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->text, "mov");
  ASSERT_NE(entry->operands[0], nullptr);
  ASSERT_NE(entry->operands[1], nullptr);
  EXPECT_EQ(entry->operands[0]->kind, enk_constant);
  EXPECT_EQ(entry->operands[1]->kind, enk_constant);   // folded
  EXPECT_EQ(il_header.file_scope->asm_entries, nullptr);

  a_statement_ptr statement = alloc_statement(stmk_asm);
  statement->variant.asm_stmt.asm_entry = entry;
  an_il_walk_control control;
  clear_walk_callbacks(&control);
  control.expr_pre_callback = count_constant;
  control.user_words[0] = 0;
  traverse_statement(statement, &control);
  EXPECT_EQ(control.user_words[0], 2);
}

TEST(AsmEntries, OtherCoresTakeNoOperands) {
  auto unit = unit_for("vt200", "asm(\"mov\", 1);\n", 1);
  an_asm_entry_ptr entry = asm_declaration(true, true);
  EXPECT_EQ(unit->env.output(), "t.c(1):E0520018:Expected a \")\"\n");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->operands[0], nullptr);
}

} // namespace
