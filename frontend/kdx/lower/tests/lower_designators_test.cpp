// Designator lowering of aggregate initializers: the IL of an initializer before and after,
// for declarations read by the real lexer and declaration parser.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "cmd_line.h"
#include "const_ints.h"
#include "constants.h"
#include "decl_parse.h"
#include "fe_init.h"
#include "il_alloc.h"
#include "lower_init.h"
#include "types.h"
#include "lex_fixture.h"

namespace {

// Integers as their values, implicit zeros with a "~", repeats as "n*value".
std::string text_of(a_constant_ptr c) {
  switch (c->kind) {
  case ck_integer:
    return (c->implicit_zero ? "~" : "") + std::to_string(static_cast<long long>(integer_constant_bits(c)));
  case ck_float:
    return "float";
  case ck_string:
    return "\"" + std::string(c->variant.string.value) + "\"";
  case ck_designator:
    return c->variant.designator.field != nullptr
               ? std::string(".") + c->variant.designator.field->source_corresp.name + "="
               : "[" + std::to_string(c->variant.designator.index) + "]=";
  case ck_init_repeat:
    return std::to_string(c->variant.init_repeat.count) + "*" + text_of(c->variant.init_repeat.constant);
  case ck_aggregate: {
    std::string text = c->implicit_zero ? "~{" : "{";
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
      text += text_of(e) + (e->next != nullptr && e->kind != ck_designator ? "," : "");
    return text + "}";
  }
  default:
    return "kind" + std::to_string(c->kind);
  }
}

a_variable_ptr parse_variable(std::unique_ptr<a_lexer_fixture> *fixture, const std::string &source,
                              const char *name) {
  *fixture = std::make_unique<a_lexer_fixture>(source, 1, [] {
    select_cpu("qk500");
    apply_target_family_defaults();
    language_mode = lm_ansi_c;
    microsoft = 0;
    target_init();
    init_integer_limits();
    enter_keywords();
  });
  while (curr_token != tok_end_of_source)
    parse_declaration(true, false, true, nullptr, nullptr);
  a_locator locator = empty_locator;
  a_symbol *symbol = lookup_symbol_header(name, std::strlen(name), &locator);
  while (symbol != nullptr && symbol->kind != sk_variable)
    symbol = symbol->next;
  return symbol != nullptr ? symbol->kind_data.variable : nullptr;
}

struct a_designator_case {
  const char *source;
  const char *before;
  const char *after;
  int partial_array;   // MISRA-C:2012 rule 9.3 finding
  int multiple;        // rule 9.4 finding
};

class DesignatorLowering : public ::testing::TestWithParam<a_designator_case> {};

TEST_P(DesignatorLowering, GivesMemberOrderedListsWithExplicitZeros) {
  const a_designator_case &c = GetParam();
  std::unique_ptr<a_lexer_fixture> fixture;
  a_variable_ptr v = parse_variable(&fixture, c.source, "v");
  ASSERT_NE(v, nullptr) << c.source;
  ASSERT_EQ(fixture->env.output(), "") << c.source;
  ASSERT_EQ(v->init_kind, initk_constant) << c.source;
  a_constant_ptr init = v->initializer.constant;
  EXPECT_EQ(text_of(init), c.before) << c.source;
  designators = 1;
  misra2012_checking = 1;
  lower_initializer_designators(init, v);
  misra2012_checking = 0;
  EXPECT_EQ(text_of(init), c.after) << c.source;
  EXPECT_EQ(init->misra_partial_array_init, c.partial_array) << c.source;
  EXPECT_EQ(init->misra_multiple_init, c.multiple) << c.source;
  // The last element pointer follows the rebuilt list.
  a_constant_ptr last = init->variant.aggregate.first;
  while (last != nullptr && last->next != nullptr)
    last = last->next;
  EXPECT_EQ(init->variant.aggregate.last, last) << c.source;
}

const a_designator_case designator_cases[] = {
    // Leading gap: one repeat of implicit zeros; the element after 7 stays missing.
    {"int v[5] = { [3] = 7 };", "{[3]=7}", "{3*~0,7}", 0, 0},
    // A later value wins; counted as a second initialization.
    {"int v[2] = { 1, 2, [0] = 9 };", "{1,2,[0]=9}", "{9,2}", 0, 1},
    // A single left-out element is a single zero; partly positional: rule 9.3.
    {"int v[4] = { 1, [2] = 3 };", "{1,[2]=3}", "{1,~0,3}", 1, 0},
    // Member order; the zero placed for x while y was positioned is no second value.
    {"struct S { int x, y; } v = { .y = 2, .x = 1 };", "{.y=2,.x=1}", "{1,2}", 0, 0},
    // A union keeps a designator only for a member other than its first.
    {"union U { int i; float f; } v = { .f = 1.0f };", "{.f=float}", "{.f=float}", 0, 0},
    {"union U { int i; float f; } v = { .i = 1 };", "{.i=1}", "{1}", 0, 0},
    // Designators going back over positional values.
    {"int v[6] = { [4] = 4, 5, [1] = 1, 2 };", "{[4]=4,5,[1]=1,2}", "{~0,1,2,~0,4,5}", 1, 0},
    // Nested aggregates keep their own braces and are lowered too.
    {"struct T { int a[3]; int n; } v = { { [2] = 1 }, .n = 3 };", "{{[2]=1},.n=3}", "{{2*~0,1},3}", 0,
     0},
    // Structure members left out before a designated one: a zero of each member's own type,
    // never a repeat (the members differ in type).
    {"struct S { unsigned a : 1; int d; int e; } v = { .e = 5 };", "{.e=5}", "{~0,~0,5}", 0, 0},
    {"struct P { int x, y; }; struct S { struct P p; int a[2]; char c; int n; } v = { .n = 1 };", "{.n=1}",
     "{~{~0},~{~0},~0,1}", 0, 0},
    // Without designators nothing changes.
    {"int v[3] = { 1, 2 };", "{1,2}", "{1,2}", 0, 0},
    // Designator chains: each further designator opens an unbraced level, and the
    // positional values after the chain continue inside its innermost member.
    {"struct I { int t, u; }; struct O { int k; struct I a[3]; int z; } v = { .a[1].t = 3, 4, .z = 9 };",
     "{.a={[1]={.t=3,4}},.z=9}", "{~0,{~{~0},{3,4}},9}", 0, 0},
    {"struct I { int t, u; }; struct I v[3] = { [1].u = 4, 5 };", "{[1]={.u=4},{5}}",
     "{~{~0},{~0,4},{5}}", 1, 0},
    {"struct P { int x, y; }; struct S { struct P s, e; } v = { .s.x = 1, .s.y = 2, .e.y = 3 };",
     "{.s={.x=1},.s={.y=2},.e={.y=3}}", "{{1,2},{~0,3}}", 0, 0},
    // A chain after a braced value of the same member changes one element of it.
    {"struct P { int x, y; }; struct S { struct P s; } v = { .s = { 1, 2 }, .s.y = 5 };",
     "{.s={1,2},.s={.y=5}}", "{{1,5}}", 0, 1},
    {"int v[2][2] = { [1][0] = 5, 6, [0][1] = 1 };", "{[1]={[0]=5,6},[0]={[1]=1}}",
     "{{~0,1},{5,6}}", 0, 0},
    // A value running past the end of the chained member goes on in the enclosing level.
    {"struct I { int t, u; }; struct O { struct I a[2]; int z; } v = { .a[1].u = 1, 2 };",
     "{.a={[1]={.u=1}},2}", "{{~{~0},{~0,1}},2}", 0, 0},
    // A string overridden by a designated character is expanded into its characters, and only
    // that character changes: in an array of strings and in a struct member.
    {"char v[2][8] = { \"abcdef\", [0][2] = 'x' };", "{\"abcdef\",[0]={[2]=120}}",
     "{{97,98,120,100,101,102,0}}", 1, 1},
    {"struct S { char t[8]; int n; } v = { .t = \"abcdef\", .t[2] = 'x', .n = 5 };",
     "{.t=\"abcdef\",.t={[2]=120},.n=5}", "{{97,98,120,100,101,102,0},5}", 0, 1},
    {"struct S { char t[8]; int n; } v = { \"abcdef\", 7, .t[5] = 'y' };", "{\"abcdef\",7,.t={[5]=121}}",
     "{{97,98,99,100,101,121,0},7}", 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, DesignatorLowering, ::testing::ValuesIn(designator_cases));

TEST(DesignatorLoweringRepeats, ADesignatorInsideARunSplitsIt) {
  std::unique_ptr<a_lexer_fixture> fixture;
  a_variable_ptr v = parse_variable(&fixture, "int v[5] = { [1] = 0 };", "v");
  ASSERT_NE(v, nullptr);
  // {5*1, [2]=9}: the run as the parser stores a repeat.
  a_constant_ptr init = v->initializer.constant;
  a_constant_ptr one = alloc_constant(ck_integer);
  make_integer_constant(one, 1, ik_int);
  a_constant_ptr run = alloc_constant(ck_init_repeat);
  run->type = one->type;
  run->variant.init_repeat.count = 5;
  run->variant.init_repeat.constant = one;
  a_constant_ptr designator = init->variant.aggregate.first;
  designator->variant.designator.index = 2;
  a_constant_ptr nine = designator->next;
  make_integer_constant(nine, 9, ik_int);
  run->next = designator;
  init->variant.aggregate.first = run;
  designators = 1;
  lower_initializer_designators(init, v);
  EXPECT_EQ(text_of(init), "{2*1,9,2*1}");
  EXPECT_NE(init->variant.aggregate.first->variant.init_repeat.constant,
            init->variant.aggregate.last->variant.init_repeat.constant);   // copies, not shared
}

TEST(DesignatorLoweringZeroFill, IsClearedOnlyWhenTheLoweredListCoversTheObject) {
  struct {
    const char *source;
    bool still_needed;
  } cases[] = {
      {"int v[2] = { [1] = 1, [0] = 2 };", false},
      {"int v[3] = { [1] = 1 };", true},
      {"struct S { char t[8]; int n; } v = { .n = 1, .t = \"ab\" };", true},
      {"struct S { char t[3]; int n; } v = { .n = 1, .t = \"ab\" };", false},
  };
  for (auto &c : cases) {
    std::unique_ptr<a_lexer_fixture> fixture;
    a_variable_ptr v = parse_variable(&fixture, c.source, "v");
    ASSERT_NE(v, nullptr) << c.source;
    v->needs_zero_fill = 1;
    designators = 1;
    lower_initializer_designators(v->initializer.constant, v);
    EXPECT_EQ(v->needs_zero_fill, c.still_needed) << c.source;
  }
}

TEST(DesignatorLoweringOption, DoesNothingWithoutTheDesignatorsOption) {
  std::unique_ptr<a_lexer_fixture> fixture;
  a_variable_ptr v = parse_variable(&fixture, "int v[5] = { [3] = 7 };", "v");
  ASSERT_NE(v, nullptr);
  designators = 0;
  lower_initializer_designators(v->initializer.constant, v);
  EXPECT_EQ(text_of(v->initializer.constant), "{[3]=7}");
}

} // namespace
