// Function bodies as the IL receives them: each statement form of a small function, read
// back from the routine's body block after the real lexer, declaration parser and
// statement parser ran over the unit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fe_options.h"
#include "cmd_line.h"
#include "constants.h"
#include "decl_parse.h"
#include "fe_init.h"
#include "il_alloc.h"
#include "mem.h"
#include "const_ints.h"
#include "types.h"
#include "lex_fixture.h"

namespace {

std::string describe(a_statement_ptr s);

std::string describe_list(a_statement_ptr first) {
  std::string text;
  for (a_statement_ptr s = first; s != nullptr; s = s->next) {
    if (!text.empty())
      text += " ";
    text += describe(s);
  }
  return text;
}

std::string label_name(a_label_ptr label) {
  if (label == nullptr)
    return "?";
  if (label->source_corresp.name != nullptr)
    return label->source_corresp.name;
  if (label->source_corresp.symbol != nullptr && label->source_corresp.symbol->header != nullptr)
    return label->source_corresp.symbol->header->name;
  if (label->label_flags & 0x20)
    return "@case";
  if (label->label_flags & 0x02)
    return "@break";
  if (label->label_flags & 0x08)
    return "@continue";
  return "@label";
}

std::string slot(a_statement_ptr s) { return s == nullptr ? "-" : describe(s); }

std::string describe(a_statement_ptr s) {
  switch (s->kind) {
  case stmk_expr:
    return "e";
  case stmk_if:
    return "if(" + slot(s->variant.if_stmt.then_statement) +
           ((s->flags & SF_HAS_ELSE) ? " else " + slot(s->variant.if_stmt.else_statement) : "") +
           ")";
  case stmk_while:
    return "while(" + slot(s->variant.loop.body) + ")";
  case stmk_do:
    return "do(" + slot(s->variant.loop.body) + ")";
  case stmk_for: {
    a_for_loop_supplement_ptr extra = s->variant.for_loop.extra_info;
    return std::string("for(") + (extra->init_statement != nullptr ? describe_list(extra->init_statement) : "") +
           ";" + (s->expr != nullptr ? "c" : "") + ";" + (extra->increment != nullptr ? "i" : "") +
           " " + slot(s->variant.for_loop.body) + ")";
  }
  case stmk_goto:
    return "goto " + label_name(s->variant.goto_stmt.label);
  case stmk_label:
    return label_name(s->variant.label_stmt.label) + ":";
  case stmk_return:
    return s->expr != nullptr ? "return e" : "return";
  case stmk_block: {
    a_block_supplement_ptr extra = s->variant.block.extra_info;
    std::string open = extra->compiler_made ? "{c " : s->position.seq == 0 ? "{i " : "{";
    return open + describe_list(s->variant.block.statements) + "}";
  }
  case stmk_switch: {
    std::string text = "switch[";
    for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next) {
      text += "(";
      for (a_case_entry_ptr e = c->cases; e != nullptr; e = e->next)
        text += e->value == nullptr            ? "default:"
                : e->value->kind == ck_integer ? std::to_string(static_cast<long long>(
                                                     integer_constant_bits(e->value))) + ":"
                                               : "error:";
      text += " " + describe_list(c->statements) + (c->ends_with_break ? " |break" : "") + ")";
    }
    return text + "] " + slot(s->variant.switch_stmt.body);
  }
  case stmk_init:
    return "init";
  case stmk_asm:
    return std::string("asm\"") + s->variant.asm_stmt.asm_entry->text + "\"";
  case stmk_asm_text:
    return std::string("asmtext\"") + s->variant.asm_text.text + "\"";
  case stmk_empty:
    return "pragma";
  default:
    return "kind" + std::to_string(s->kind);
  }
}

// The target of the next body_of: CPU, Microsoft mode, the "check" option, and whether the
// pragma kinds are registered.
struct a_body_target {
  const char *cpu = "qk500";
  int microsoft = 0;
  int check = 0;
  bool pragmas = false;
};
a_body_target body_target;

// Parses the unit and returns the body of the named function.
a_statement_ptr body_of(std::unique_ptr<a_lexer_fixture> *fixture, const std::string &source,
                        const char *name, int c99_mode) {
  *fixture = std::make_unique<a_lexer_fixture>(source, c99_mode, [] {
    select_cpu(body_target.cpu);
    apply_target_family_defaults();
    language_mode = lm_ansi_c;
    microsoft = body_target.microsoft;
    check = body_target.check;
    if (body_target.pragmas)
      init_pragma_kinds();
    target_init();
    init_integer_limits();
    enter_keywords();
    // The IL as the parser builds it: each body is otherwise lowered when it ends.
    suppress_il_lowering = 1;
  });
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  a_locator locator = empty_locator;
  a_symbol *symbol = lookup_symbol_header(name, std::strlen(name), &locator);
  while (symbol != nullptr && name_space_class_of(symbol) != nsc_ordinary)
    symbol = symbol->next;
  if (symbol == nullptr || symbol->kind != sk_routine)
    return nullptr;
  a_routine_ptr routine = symbol->kind_data.routine;
  if (routine->memory_region == 0)
    return nullptr;
  an_il_scope_ptr scope = region_il_scope_table[routine->memory_region];
  return scope != nullptr ? scope->block_statement : nullptr;
}

struct a_body_case {
  int c99;
  const char *source; // the function f
  const char *il;     // its body
};

class BodyIl : public ::testing::TestWithParam<a_body_case> {};

TEST_P(BodyIl, HasItsStatements) {
  const a_body_case &c = GetParam();
  std::unique_ptr<a_lexer_fixture> fixture;
  a_statement_ptr body = body_of(&fixture, c.source, "f", c.c99);
  ASSERT_NE(body, nullptr) << c.source;
  EXPECT_EQ(describe(body), c.il) << c.source;
  EXPECT_EQ(fixture->env.output(), "") << c.source;
}

const a_body_case body_il_cases[] = {
    // The implicit return at the end of a void function; none after a return.
    {0, "void f(void) { }", "{return}"},
    {0, "int f(int a) { a = 1; return a; }", "{e return e}"},
    {0, "int f(int a) { ; return a; }", "{return e}"},
    // if: then and else slots, the has-else flag of an else that is only ";".
    {0, "void f(int a) { if (a) a = 2; }", "{if(e) return}"},
    {0, "void f(int a) { if (a) a = 2; else a = 3; }", "{if(e else e) return}"},
    {0, "void f(int a) { if (a) ; else ; }", "{if(- else -) return}"},
    {0, "void f(int a) { if (a) { a = 1; a = 2; } }", "{if({e e}) return}"},
    // C99: each statement and each unbraced sub-statement sits in an implicit block.
    {1, "void f(int a) { if (a) a = 2; }", "{{i if({i e})} return}"},
    // Loops, and the continue label after the body.
    {0, "void f(int a) { while (a) a--; }", "{while(e) return}"},
    {0, "void f(int a) { while (a) { if (a == 3) continue; a--; } }",
     "{while({if(goto @continue) e @continue:}) return}"},
    {0, "void f(int a) { do a--; while (a); }", "{do(e) return}"},
    {0, "void f(int a) { for (a = 0; a < 3; a++) ; }", "{for(e;c;i -) return}"},
    {0, "void f(int a) { for (;;) { if (a) break; } }",
     "{for(;; {if(goto @break)}) @break: return}"},
    // An endless loop leaves the end unreachable: no implicit return.
    {0, "int f(void) { for (;;) { } }", "{for(;; {})}"},
    {0, "int f(void) { while (1) { } }", "{while({})}"},
    // C99 for-init declaration: inside the implicit block of the for statement.
    {1, "void f(void) { for (int i = 0; i < 2; i++) { } }", "{{i for(init;c;i {})} return}"},
    // Labels and gotos.
    {0, "void f(int a) { L: a++; if (a) goto L; }", "{L: e if(goto L) return}"},
    // A labelled statement as then-part in C90: a compiler-made block holds both.
    {0, "void f(int a) { if (a) L: a++; goto L; }", "{if({c L: e}) goto L}"},
    // Switch clauses: a break directly in a clause makes no goto; falling into the next
    // label is a goto to a compiler-made label that starts the next clause.
    {0, "void f(int a) { switch (a) { case 1: a = 2; break; default: a = 3; } }",
     "{switch[(1: e |break)(default: e |break)] {} return}"},
    {0, "void f(int a) { switch (a) { case 1: a = 2; case 2: a = 3; break; } }",
     "{switch[(1: e goto @case)(2: @case: e |break)] {} return}"},
    {0, "void f(int a) { switch (a) { case 3: case 1: case 2: a = 0; } }",
     "{switch[(3:1:2: e |break)] {} return}"},
    // A statement after the break of a clause turns the break into a goto.
    {0, "void f(int a) { switch (a) { case 1: break; a = 5; } }",
     "{switch[(1: goto @break e)] {} @break: return}"},
    // Code before the first case label stays in the body block.
    {0, "void f(int a) { switch (a) { a = 1; case 1: ; } }", "{switch[(1:  |break)] {e} return}"},
    // A case label inside a nested block: the clause jumps to a label in that block.
    {0, "void f(int a) { switch (a) { case 0: do { a--; case 1: a--; } while (a); } }",
     "{switch[(0: do({e @case: e}) |break)(1: goto @case)] {} return}"},
};

INSTANTIATE_TEST_SUITE_P(Table, BodyIl, ::testing::ValuesIn(body_il_cases));

struct a_case_order_case {
  const char *source; // the function f
  const char *orders; // per clause: its labels in source order, "/", in value order
};

class CaseEntries : public ::testing::TestWithParam<a_case_order_case> {};

std::string case_label(a_case_entry_ptr e) {
  if (e->value == nullptr)
    return "d";
  if (e->value->kind != ck_integer)
    return "x";
  return std::to_string(static_cast<long long>(integer_constant_bits(e->value)));
}

TEST_P(CaseEntries, AreKeptInSourceAndInValueOrder) {
  const a_case_order_case &c = GetParam();
  std::unique_ptr<a_lexer_fixture> fixture;
  a_statement_ptr body = body_of(&fixture, c.source, "f", 0);
  ASSERT_NE(body, nullptr) << c.source;
  a_statement_ptr sw = body->variant.block.statements;
  ASSERT_EQ(sw->kind, stmk_switch) << c.source;
  std::string orders;
  for (a_switch_clause_ptr clause = sw->variant.switch_stmt.clauses; clause != nullptr;
       clause = clause->next) {
    if (!orders.empty())
      orders += " ";
    std::string source, by_value;
    for (a_case_entry_ptr e = clause->cases; e != nullptr; e = e->next)
      source += (source.empty() ? "" : ",") + case_label(e);
    for (a_case_entry_ptr e = clause->cases_by_value; e != nullptr; e = e->next_by_value)
      by_value += (by_value.empty() ? "" : ",") + case_label(e);
    orders += source + "/" + by_value;
  }
  EXPECT_EQ(orders, c.orders) << c.source;
}

const a_case_order_case case_order_cases[] = {
    {"void f(int a) { switch (a) { case 3: case 1: default: case 2: ; } }", "3,1,d,2/d,1,2,3"},
    // An ascending run, then smaller and equal values in the same clause.
    {"void f(int a) { switch (a) { case 1: case 2: case 3: case 0: case 2: case 4: ; } }",
     "1,2,3,0,x,4/x,0,1,2,3,4"},
    {"void f(int a) { switch (a) { case -1: case 5: case -7: default: ; } }", "-1,5,-7,d/d,-7,-1,5"},
    // Labels of one clause on both sides of another clause's labels.
    {"void f(int a) { switch (a) { case 4: case 2: a = 1; case 9: case 1: a = 2; } }",
     "4,2/2,4 9,1/1,9"},
    {"void f(int a) { switch (a) { case 5: do { a--; case 3: case 1: a--; } while (a); case 8: case 7: ; } }",
     "5/5 3,1/1,3 8,7/7,8"},
};

INSTANTIATE_TEST_SUITE_P(Table, CaseEntries, ::testing::ValuesIn(case_order_cases));

TEST(CaseValues, AreConvertedToThePromotedControllingType) {
  std::unique_ptr<a_lexer_fixture> fixture;
  a_statement_ptr body =
      body_of(&fixture, "void f(unsigned char c) { switch (c) { case 'a': ; } }", "f", 0);
  ASSERT_NE(body, nullptr);
  a_statement_ptr sw = body->variant.block.statements;
  ASSERT_EQ(sw->kind, stmk_switch);
  a_constant_ptr value = sw->variant.switch_stmt.clauses->cases->value;
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(integer_constant_bits(value), 97u);
  a_type_ptr type = skip_typedefs(value->type);
  ASSERT_EQ(type->kind, tk_integer);
  EXPECT_EQ(type->variant.integer.int_kind, ik_int);
}

TEST(Parameters, BecomeVariablesOfTheRoutineScope) {
  std::unique_ptr<a_lexer_fixture> fixture;
  a_statement_ptr body = body_of(&fixture, "long f(int a, char *p) { return a + *p; }", "f", 0);
  ASSERT_NE(body, nullptr);
  a_locator locator = empty_locator;
  a_symbol *symbol = lookup_symbol_header("f", 1, &locator);
  while (symbol != nullptr && symbol->kind != sk_routine)
    symbol = symbol->next;
  ASSERT_NE(symbol, nullptr);
  an_il_scope_ptr scope = region_il_scope_table[symbol->kind_data.routine->memory_region];
  a_variable_ptr a = scope->parameters;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->next, nullptr);
  EXPECT_TRUE(a->is_parameter);
  EXPECT_EQ(skip_typedefs(a->type)->kind, tk_integer);
  EXPECT_EQ(skip_typedefs(a->next->type)->kind, tk_pointer);
  EXPECT_EQ(a->next->next, nullptr);
}

// Assembler statements and bodies, and the statements that carry pragmas, by target.
struct a_target_body_case {
  const char *name;
  a_body_target target;
  const char *source; // the function f
  const char *il;     // its body
  const char *messages;
};

class TargetBodyIl : public ::testing::TestWithParam<a_target_body_case> {};

TEST_P(TargetBodyIl, HasItsStatements) {
  const a_target_body_case &c = GetParam();
  body_target = c.target;
  std::unique_ptr<a_lexer_fixture> fixture;
  a_statement_ptr body = body_of(&fixture, c.source, "f", 0);
  std::string messages = fixture->env.output();
  body_target = a_body_target();
  fixture.reset();
  clear_pragma_kinds();
  ASSERT_NE(body, nullptr) << c.source;
  EXPECT_EQ(describe(body), c.il) << c.source;
  EXPECT_EQ(messages, c.messages) << c.source;
}

const a_body_target j9 = {"j9sxa", 1, 0, false};
const a_body_target n22d = {"n22d", 0, 0, false};
const a_body_target vt_j9cc = {"vt200", 1, 2, false};
const a_body_target qk500_pragmas = {"qk500", 0, 0, true};

const a_target_body_case target_body_cases[] = {
    // Microsoft blocks: the braced form keeps its braces; after ";" the rest of the line is
    // copied without counting braces; line ends stay line ends.
    {"braced_block", j9, "void f(void) { __asm { mov r1, r2 ; c {\n  nop } }",
     "{asm\"{ mov r1, r2 ; c {\n  nop }\" return}", ""},
    {"nested_braces", j9, "void f(void) { __asm { a { b } c } }",
     "{asm\"{ a { b } c }\" return}", ""},
    // The single-line form ends at the line end, or at a "}" that still closes the body.
    {"single_line", j9, "void f(void) {\n __asm nop ; z }\n __asm add }",
     "{asm\"nop ; z }\" asm\"add\" return}", ""},
    {"naked_block", j9, "void f(void) { __naked_asm { ret } }", "{asm\"{ ret }\" return}", ""},
    // A macro in a block contributes its replacement.
    {"macro_in_block", j9, "#define REG r5\nvoid f(void) { __asm { mov REG, r1 } }",
     "{asm\"{ mov r5, r1 }\" return}", ""},
    {"asm_string", n22d, "void f(void) { asm(\"nop\"); asm(\"di\"); }",
     "{asm\"nop\" asm\"di\" return}", ""},
    {"asm_without_string", n22d, "void f(void) { asm(3); }", "{asm\"\" return}",
     "t.c(1):E0520194:Expected an asm string\n"},
    {"asm_without_parenthesis", n22d, "void f(void) { asm \"x\"; }", "{asm\"\" return}",
     "t.c(1):E0520125:Expected a \"(\"\n"},
    // The VT family takes no assembler statements.
    {"vt_drops_the_statement", vt_j9cc, "void f(void) { __asm { nop } }", "{return}",
     "t.c(1):E0523040:Using \"__asm\" function at influence the code generation of \"J9\" "
     "compiler\n"},
    // Pragmas that no statement takes ride on a pragma statement.
    {"pragma_before_an_expression", qk500_pragmas,
     "int p;\nvoid f(void) {\n#pragma __printf_args\n p = 1;\n}", "{pragma e return}",
     "t.c(3):W0520606:This pragma must immediately precede a declaration\n"},
    {"pragma_before_the_closing_brace", qk500_pragmas,
     "int p;\nvoid f(void) {\n p = 1;\n#pragma __printf_args\n}", "{e pragma return}",
     "t.c(4):W0520606:This pragma must immediately precede a declaration\n"},
    {"pragma_before_an_unbraced_body", qk500_pragmas,
     "void f(int a) {\n while (a)\n#pragma __printf_args\n a--;\n}", "{while({c pragma e}) return}",
     "t.c(3):W0520606:This pragma must immediately precede a declaration\n"},
    // NOTREACHED makes no statement.
    {"notreached", qk500_pragmas, "void g(void);\nvoid f(void) {\n g();\n /* NOTREACHED */\n}",
     "{e return}", ""},
    // An inline_asm function body is kept as text, braces excluded.
    {"inline_asm_body", qk500_pragmas, "#pragma inline_asm f\nvoid f(void) {\n nop\n mov r1, r2\n}",
     "asmtext\"\n nop\n mov r1, r2\n\"", ""},
    {"inline_asm_body_on_one_line", qk500_pragmas, "#pragma inline_asm f\nvoid f(void) { nop }",
     "asmtext\"nop \"", ""},
};
INSTANTIATE_TEST_SUITE_P(Table, TargetBodyIl, ::testing::ValuesIn(target_body_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
