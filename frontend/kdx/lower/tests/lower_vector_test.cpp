// GKP vector casts through the real parser and the C-mode lowering: the expression of each
// return statement before and after lowering (runtime calls named, casts that stay), the
// casts the parser refuses with their message lines, and the routine names by slot.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cmd_line.h"
#include "decl_parse.h"
#include "const_ints.h"
#include "expr_nodes.h"
#include "fe_init.h"
#include "fe_options.h"
#include "lower_il.h"
#include "diag_text.h"
#include "stubs.h"
#include "types.h"
#include "lex_fixture.h"

namespace {

std::string type_text(a_type_ptr t) {
  t = f_skip_typerefs(t);
  if (t == nullptr)
    return "?";
  int kind = vector_kind_of_type(t);
  if (kind < 10)
    return vector_kind_name_part(kind);
  if (t->kind == tk_integer)
    return "i" + std::to_string(t->size * 8);
  return "t" + std::to_string(t->kind);
}

// cast<type>(...), call name(...), the variable's name, const.
std::string text(an_expr_node_ptr e) {
  switch (e->kind) {
  case enk_variable:
    return e->variant.variable->source_corresp.name;
  case enk_constant:
    return "const";
  case enk_operation: {
    std::string head;
    an_expr_node_ptr first = e->variant.operation.operands;
    if (e->variant.operation.kind == eok_cast) {
      head = "cast<" + type_text(e->type) + ">";
    } else if (e->variant.operation.kind == eok_call && first->kind == enk_routine_address) {
      head = std::string(first->variant.routine->source_corresp.name);
      first = first->next;
    } else {
      head = "op" + std::to_string(e->variant.operation.kind);
    }
    std::string args;
    for (an_expr_node_ptr o = first; o != nullptr; o = o->next)
      args += (args.empty() ? "" : ",") + text(o);
    return head + "(" + args + ")";
  }
  default:
    return "kind" + std::to_string(e->kind);
  }
}

// The unit's f, parsed for the GKP family; its body is lowered when it ends unless
// lowering is suppressed.
struct a_vector_unit {
  std::unique_ptr<a_lexer_fixture> fixture;
  an_expr_node_ptr returned = nullptr;   // the operand of f's return
};

bool lowered_run;

void parse_unit(a_vector_unit *unit, const std::string &source, bool lower) {
  lowered_run = lower;
  unit->fixture = std::make_unique<a_lexer_fixture>(source, 0, [] {
    select_cpu("gkp-y7b");
    apply_target_family_defaults();
    language_mode = lm_ansi_c;
    target_init();
    init_integer_limits();
    enter_keywords();
    lower_il_unit_init();
    suppress_il_lowering = lowered_run ? 0 : 1;
  });
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  a_locator locator = empty_locator;
  a_symbol *symbol = lookup_symbol_header("f", 1, &locator);
  while (symbol != nullptr && name_space_class_of(symbol) != nsc_ordinary)
    symbol = symbol->next;
  if (symbol == nullptr || symbol->kind != sk_routine || symbol->kind_data.routine->memory_region == 0)
    return;
  an_il_scope_ptr scope = region_il_scope_table[symbol->kind_data.routine->memory_region];
  for (a_statement_ptr s = scope->block_statement->variant.block.statements; s != nullptr; s = s->next)
    if (s->kind == stmk_return)
      unit->returned = s->expr;
}

struct a_vector_case {
  const char *declarations;   // the types of the parameter x and of the result
  const char *body;           // f's return expression
  const char *parsed;
  const char *lowered;
};

const a_vector_case vector_cases[] = {
    // Integer to vector: through the integer of the vector's width.
    {"__uint8x8 f(long long x)", "(__uint8x8)x", "cast<u8x8>(x)", "__builtin_lltou8x8(x)"},
    {"__int32x2 f(unsigned long long x)", "(__int32x2)x", "cast<s32x2>(x)", "__builtin_lltos32x2(cast<i64>(x))"},
    {"__int16x2 f(int x)", "(__int16x2)x", "cast<s16x2>(x)", "__builtin_itos16x2(x)"},
    {"__uint8x4 f(unsigned long x)", "(__uint8x4)x", "cast<u8x4>(x)", "__builtin_itou8x4(cast<i32>(x))"},
    // Vector to integer: the routine's result converted to the target when it differs.
    {"long long f(__int16x4 x)", "(long long)x", "cast<i64>(x)", "__builtin_s16x4toll(x)"},
    {"unsigned long long f(__uint32x2 x)", "(unsigned long long)x", "cast<i64>(x)",
     "cast<i64>(__builtin_u32x2toll(x))"},
    {"int f(__uint16x2 x)", "(int)x", "cast<i32>(x)", "__builtin_u16x2toi(x)"},
    // Vectors of one width: signedness alone keeps the cast, other element sizes call.
    {"__int8x8 f(__uint8x8 x)", "(__int8x8)x", "cast<s8x8>(x)", "cast<s8x8>(x)"},
    {"__uint16x2 f(__int16x2 x)", "(__uint16x2)x", "cast<u16x2>(x)", "cast<u16x2>(x)"},
    {"__int16x4 f(__uint8x8 x)", "(__int16x4)x", "cast<s16x4>(x)", "__builtin_u8x8tos16x4(x)"},
    {"__uint8x8 f(__int32x2 x)", "(__uint8x8)x", "cast<u8x8>(x)", "__builtin_s32x2tou8x8(x)"},
    {"__uint16x2 f(__int8x4 x)", "(__uint16x2)x", "cast<u16x2>(x)", "__builtin_s8x4tou16x2(x)"},
    // Nested casts each get their routine.
    {"long long f(long long x)", "(long long)(__int16x4)(__uint8x8)x", "cast<i64>(cast<s16x4>(cast<u8x8>(x)))",
     "__builtin_s16x4toll(__builtin_u8x8tos16x4(__builtin_lltou8x8(x)))"},
};

class VectorCast : public ::testing::TestWithParam<a_vector_case> {};

TEST_P(VectorCast, BecomesTheRuntimeCallOfItsPair) {
  const a_vector_case &c = GetParam();
  std::string source = std::string(c.declarations) + " { return " + c.body + "; }\n";
  for (bool lower : {false, true}) {
    a_vector_unit unit;
    parse_unit(&unit, source, lower);
    EXPECT_EQ(unit.fixture->env.output(), "") << source;
    ASSERT_NE(unit.returned, nullptr) << source;
    EXPECT_EQ(text(unit.returned), lower ? c.lowered : c.parsed) << source;
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, VectorCast, ::testing::ValuesIn(vector_cases));

TEST(VectorCastRoutines, EachIsDeclaredOncePerUnit) {
  a_vector_unit unit;
  parse_unit(&unit, "long long g(__int8x8 a, __int8x8 b) { return (long long)a | (long long)b; }\n"
                    "long long f(__int8x8 a) { return (long long)a; }\n", true);
  EXPECT_EQ(unit.fixture->env.output(), "");
  int count = 0;
  for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next)
    if (r->source_corresp.name != nullptr && std::string(r->source_corresp.name) == "__builtin_s8x8toll")
      ++count;
  EXPECT_EQ(count, 1);
}

// Casts without a routine are refused where they are written, never left to the lowering.
const a_message_case refused_cases[] = {
    {"", "__int8x4 f(__int8x8 x) { return (__int8x4)x; }\n", "t.c(1):E0520171:Invalid type conversion\n", 2},
    {"", "short f(__int8x4 x) { return (short)x; }\n", "t.c(1):E0520171:Invalid type conversion\n", 2},
    {"", "__int8x8 f(int x) { return (__int8x8)x; }\n", "t.c(1):E0520171:Invalid type conversion\n", 2},
    {"", "double f(__int16x2 x) { return (double)x; }\n", "t.c(1):E0520171:Invalid type conversion\n", 2},
};

TEST(VectorCastRefused, WithInvalidTypeConversion) {
  for (const a_message_case &c : refused_cases)
    expect_messages(c, "--cpu=gkp-y7b --c -n");
}

} // namespace
