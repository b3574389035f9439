// The IL entry walker and the expression/statement traversal over hand-built IL: every
// statement and expression kind is reached, visits happen once per walk, filters, remaps,
// texts, and the callbacks' control flags (skip, stop, lvalue context).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "il_test_support.h"
#include "constants.h"
#include "expr_nodes.h"
#include "il_walk.h"
#include "walk_entry.h"

namespace {

// Fixture for the walks over hand-built IL. Its helpers are public because build_sample_body, a
// free function, calls stmt, assign and int_type through a reference to the fixture.
class IlWalk : public IlTest {
 protected:
  void SetUp() override {
    IlTest::SetUp();
    reset_il_walk_state();
  }

 public:
  a_type_ptr int_type() { return integer_type(ik_int); }
  // The variable goes on the file scope's list, which is how walk_file_scope_il comes to reach it.
  // A walk of a routine's region does not enter it, even when the routine's body uses it.
  a_variable_ptr file_variable(const char *name, a_storage_class sc = sc_unspecified) {
    a_variable_ptr v = alloc_variable(sc);
    v->type = int_type();
    v->source_corresp.name = name;
    add_to_variables_list_of_scope(v, il_header.file_scope);
    return v;
  }
  a_statement_ptr stmt(a_statement_kind kind, an_expr_node_ptr expr = nullptr) {
    a_statement_ptr s = alloc_statement(kind);
    s->expr = expr;
    return s;
  }
  // A routine at file scope with a body region of its own; the body is built in that region
  // by make_body and becomes the outermost block.
  template <typename F> a_routine_ptr define_routine(const char *name, a_storage_class sc, F make_body) {
    // The routine entry and its type are allocated before the new region is opened, so they belong
    // to the file scope and only the body belongs to the routine.
    a_routine_ptr r = alloc_routine();
    r->source_corresp.name = name;
    r->storage_class = sc;
    r->type = make_routine_type_with_params(int_type(), nullptr, nullptr, nullptr, nullptr);
    add_to_routines_list_of_scope(r, il_header.file_scope);
    // The current region has to be saved here, since new_il_region makes the new one current.
    // Without the switch back at the end, whatever a test allocates next would land in the
    // routine's region.
    a_region_number file_region = curr_il_region_number;
    an_il_scope_ptr body = new_il_region(sck_function, ++scope_number, r);
    // make_body is called only now, with the body's region current, which is why callers pass a
    // callable and not a finished block.
    body->block_statement = make_body();
    body->is_finished = 1;
    r->has_definition = 1;
    set_current_region(file_region);
    return r;
  }
  unsigned long scope_number = 1;
  // Operands form a chain through next, and the operation node is given only its head: target,
  // then source. Each call therefore yields three expression nodes (operation, variable address,
  // constant), a number that several tests count on.
  an_expr_node_ptr assign(a_variable_ptr v, long long value) {
    an_expr_node_ptr target = make_variable_address_node(v);
    an_expr_node_ptr source = make_integer_value_node(value, ik_int);
    target->next = source;
    return make_operation_node(eok_iassign, int_type(), target);
  }
};

// Chains the statements in list order. The bound is written as i + 1 < size because size() - 1
// would wrap around for an empty list, which gives null here.
a_statement_ptr link_statements(std::vector<a_statement_ptr> list) {
  for (size_t i = 0; i + 1 < list.size(); ++i)
    list[i]->next = list[i + 1];
  return list.empty() ? nullptr : list[0];
}

// A block holding every statement kind that C produces, with an expression of every kind
// a C unit has in its operands.
struct a_sample_body {
  a_statement_ptr block;
  a_variable_ptr x;
  a_label_ptr label;
};

// Everything built here is allocated in the region current at the call, so a body meant for a
// routine has to be built inside make_body. x comes from the caller and may live in another
// region.
a_sample_body build_sample_body(IlWalk &t, a_variable_ptr x) {
  a_sample_body b{};
  b.x = x;
  b.label = alloc_label();
  b.label->source_corresp.name = "L";
  a_statement_ptr label_stmt = t.stmt(stmk_label);
  // The label and its statement refer to each other, and the goto below refers to the label, so
  // the sample contains a cycle of references that a walk has to cope with.
  label_stmt->variant.label_stmt.label = b.label;
  b.label->statement = label_stmt;
  a_statement_ptr goto_stmt = t.stmt(stmk_goto);
  goto_stmt->variant.goto_stmt.label = b.label;

  a_statement_ptr if_stmt = t.stmt(stmk_if, make_variable_node(b.x));
  if_stmt->variant.if_stmt.then_statement = t.stmt(stmk_expr, t.assign(b.x, 1));
  if_stmt->variant.if_stmt.else_statement = t.stmt(stmk_empty);
  a_statement_ptr while_stmt = t.stmt(stmk_while, make_variable_node(b.x));
  while_stmt->variant.loop.body = t.stmt(stmk_expr, t.assign(b.x, 2));
  a_statement_ptr do_stmt = t.stmt(stmk_do, make_integer_value_node(0, ik_int));
  do_stmt->variant.loop.body = t.stmt(stmk_empty);
  a_statement_ptr for_stmt = t.stmt(stmk_for, make_variable_node(b.x));
  // The supplement is not allocated here: alloc_statement has already hung one on a stmk_for
  // statement, and only its fields are filled in.
  a_for_loop_supplement_ptr for_extra = for_stmt->variant.for_loop.extra_info;
  for_extra->init_statement = t.stmt(stmk_expr, t.assign(b.x, 3));
  for_extra->increment = t.assign(b.x, 4);
  for_stmt->variant.for_loop.body = t.stmt(stmk_empty);

  a_statement_ptr switch_stmt = t.stmt(stmk_switch, make_variable_node(b.x));
  a_switch_clause_ptr clause = alloc_switch_clause();
  a_case_entry_ptr case_entry = alloc_case_entry();
  // Only the constant is taken from the node. The node itself is linked nowhere, so a walk meets
  // this 5 as a case value and never as an expression.
  case_entry->value = make_integer_value_node(5, ik_int)->variant.constant;
  clause->cases = case_entry;
  clause->statements = t.stmt(stmk_expr, t.assign(b.x, 5));
  switch_stmt->variant.switch_stmt.clauses = clause;

  a_statement_ptr ret = t.stmt(stmk_return, make_variable_node(b.x));
  a_statement_ptr sizeof_stmt = t.stmt(stmk_expr, nullptr);
  an_expr_node_ptr size = alloc_expr_node(enk_sizeof);
  size->type = t.int_type();
  // is_type selects the member of the operand union: with 0 the operand is an expression, and the
  // walk goes into it.
  size->variant.sizeof_info.is_type = 0;
  size->variant.sizeof_info.operand.expr = make_variable_node(b.x);
  sizeof_stmt->expr = size;
  a_statement_ptr asm_text = t.stmt(stmk_asm_text);
  asm_text->variant.asm_text.text = "nop";

  a_statement_ptr block = t.stmt(stmk_block);
  block->variant.block.statements = link_statements(
      {label_stmt, if_stmt, while_stmt, do_stmt, for_stmt, switch_stmt, goto_stmt, sizeof_stmt,
       asm_text, ret});
  b.block = block;
  return b;
}

// ---------------------------------------------------------------------------------------
// Traversal with callbacks.

struct a_trace {
  std::vector<std::string> events;
  std::multiset<int> statement_kinds;
  std::multiset<int> expr_kinds;
};

// The callbacks are lambdas without captures, so what they record travels through user_data. The
// cast is right only for a walk whose user_data was set to an a_trace; other tests store a
// different type there.
a_trace *trace_of(an_il_walk_control *c) { return static_cast<a_trace *>(c->user_data); }

TEST_F(IlWalk, TraversalReachesEveryStatementAndItsExpressions) {
  a_sample_body body = build_sample_body(*this, file_variable("x"));
  an_il_walk_control control;
  // control is declared without an initializer, so it has to be cleared before any callback is
  // stored and before the walk reads it.
  clear_walk_callbacks(&control);
  a_trace trace;
  control.user_data = &trace;
  control.statement_pre_callback = [](a_statement_ptr s, an_il_walk_control *c) {
    trace_of(c)->statement_kinds.insert(s->kind);
  };
  control.expr_pre_callback = [](an_expr_node_ptr e, an_il_walk_control *c) {
    trace_of(c)->expr_kinds.insert(e->kind);
  };
  control.visit_constant_operands = 1;
  int constants = 0;
  control.user_words[0] = 0;
  control.constant_pre_callback = [](a_constant_ptr, an_il_walk_control *c) {
    c->user_words[0]++;
    return 0;
  };
  traverse_statement(body.block, &control);
  (void)constants;
  // This loop catches a kind that is never reached. The total below catches the opposite, a
  // statement visited twice, which is why the kinds are kept in multisets.
  for (int kind : {stmk_expr, stmk_if, stmk_while, stmk_goto, stmk_label, stmk_return, stmk_block,
                   stmk_do, stmk_for, stmk_switch, stmk_asm_text, stmk_empty})
    EXPECT_GT(trace.statement_kinds.count(kind), 0u) << "statement kind " << kind;
  // Statements: block, 10 listed, then/else, while body, do body, for init and body, clause.
  EXPECT_EQ(trace.statement_kinds.size(), 1u + 10 + 2 + 1 + 1 + 2 + 1);
  EXPECT_GT(trace.expr_kinds.count(enk_sizeof), 0u);
  EXPECT_GT(trace.expr_kinds.count(enk_operation), 0u);
  EXPECT_GT(trace.expr_kinds.count(enk_variable_address), 0u);
  // Constants: the operands 0-5 that are constant nodes, and the case value.
  EXPECT_GE(control.user_words[0], 6);
}

// One tree is walked three times, and user_words[0] picks what the callback does: neither 1 nor 2
// for a plain walk, 1 to skip below the operation, 2 to stop at the variable address.
TEST_F(IlWalk, SkipChildrenKeepsThePostCallbackAndStopEndsAtOnce) {
  a_variable_ptr x = file_variable("x");
  an_expr_node_ptr tree = assign(x, 7);
  an_il_walk_control control;
  clear_walk_callbacks(&control);
  std::vector<std::string> events;
  control.user_data = &events;
  control.expr_pre_callback = [](an_expr_node_ptr e, an_il_walk_control *c) {
    static_cast<std::vector<std::string> *>(c->user_data)->push_back("pre" + std::to_string(e->kind));
    if (e->kind == enk_operation && c->user_words[0] == 1)
      c->skip_children = 1;
    if (e->kind == enk_variable_address && c->user_words[0] == 2)
      c->stop_walk = 1;
  };
  control.expr_post_callback = [](an_expr_node_ptr e, an_il_walk_control *c) {
    static_cast<std::vector<std::string> *>(c->user_data)->push_back("post" + std::to_string(e->kind));
  };
  traverse_expr(tree, &control);
  // The numbers are expression kinds: 1 the operation, 4 the variable address, 2 the constant.
  // Operands are visited in chain order between the operation's pre and post calls.
  EXPECT_EQ(events, (std::vector<std::string>{"pre1", "pre4", "post4", "pre2", "post2", "post1"}));

  events.clear();
  control.user_words[0] = 1;
  traverse_expr(tree, &control);
  EXPECT_EQ(events, (std::vector<std::string>{"pre1", "post1"}));
  // The walker clears the flag once it has acted on it, so a skip requested for one node does not
  // carry over to the next.
  EXPECT_EQ(control.skip_children, 0);

  events.clear();
  control.user_words[0] = 2;
  control.in_lvalue_context = 0;
  traverse_expr(tree, &control);
  // After the stop not even the post callbacks of nodes already entered run: there is no post4,
  // and no post1 for the enclosing operation.
  EXPECT_EQ(events, (std::vector<std::string>{"pre1", "pre4"}));
  EXPECT_EQ(control.in_lvalue_context, 0);   // restored on the way out
}

TEST_F(IlWalk, AssignmentTargetIsAnLvalueAndCallArgumentsFollowTheirParameters) {
  a_variable_ptr x = file_variable("x");
  an_il_walk_control control;
  clear_walk_callbacks(&control);
  std::vector<int> contexts;
  control.user_data = &contexts;
  control.expr_pre_callback = [](an_expr_node_ptr e, an_il_walk_control *c) {
    // Constants, the operation and the callee's routine address are left out, so contexts holds
    // one value for each use of a variable, in walk order.
    if (e->kind == enk_variable_address || e->kind == enk_variable)
      static_cast<std::vector<int> *>(c->user_data)->push_back(c->in_lvalue_context);
  };
  traverse_expr(assign(x, 1), &control);
  // A single entry, because the source operand is a constant and is not recorded.
  EXPECT_EQ(contexts, (std::vector<int>{1}));

  // f(int &, int) called with three arguments: only the first is an lvalue use.
  contexts.clear();
  // The type has two parameters; the null arguments end the list. The call passes three arguments,
  // so the last one has no parameter to follow and must come out as an ordinary value use.
  a_type_ptr ftype =
      make_routine_type_with_params(int_type(), make_reference_type(int_type()), int_type(), nullptr, nullptr);
  a_routine_ptr f = alloc_routine();
  f->type = ftype;
  an_expr_node_ptr callee = make_routine_address_node(f, false);
  // Arguments are chained behind the callee, which is itself the call's first operand. Matching
  // arguments to parameters therefore has to start at the second operand.
  callee->next = make_variable_node(x);
  callee->next->next = make_variable_node(x);
  callee->next->next->next = make_variable_node(x);
  an_expr_node_ptr call = make_operation_node(eok_call, int_type(), callee);
  traverse_expr(call, &control);
  EXPECT_EQ(contexts, (std::vector<int>{1, 0, 0}));
}

TEST_F(IlWalk, BadKindsAreInternalErrors) {
  an_il_walk_control control;
  clear_walk_callbacks(&control);
  a_statement_ptr s = stmt(stmk_empty);
  s->kind = 40;
  // EXPECT_DEATH runs its statement in a child process, so the test goes on after the abort and
  // the second bad kind can be tried as well.
  EXPECT_DEATH(traverse_statement(s, &control), "traverse_statement: bad statement kind");
  an_expr_node_ptr e = make_integer_value_node(1, ik_int);
  e->kind = 30;
  EXPECT_DEATH(traverse_expr(e, &control), "traverse_expr: bad expr kind");
}

// ---------------------------------------------------------------------------------------
// The IL entry walker.

std::map<int, int> *visit_counts;
int count_visit(void *, an_il_entry_kind kind) {
  (*visit_counts)[kind]++;
  return 0;
}

TEST_F(IlWalk, FileScopeWalkVisitsEveryEntryOncePerWalkAndAgainInTheNext) {
  a_variable_ptr x = file_variable("x");
  a_routine_ptr f = define_routine("f", sc_unspecified, [&] { return build_sample_body(*this, x).block; });
  std::map<int, int> first, second;
  visit_counts = &first;
  walk_routine_scope_il(f->memory_region, count_visit, nullptr, nullptr, nullptr, nullptr);
  visit_counts = &second;
  walk_routine_scope_il(f->memory_region, count_visit, nullptr, nullptr, nullptr, nullptr);
  // The maps must be compared before the lookups below: first[kind] inserts a zero for a kind that
  // was not counted, and first would then differ from second.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[iek_scope], 1);
  // x lives at file scope: not entered from the routine region, put on no orphan list.
  EXPECT_EQ(first[iek_variable], 0);
  EXPECT_EQ(il_header.orphaned_entries[iek_variable], nullptr);
  EXPECT_EQ(first[iek_label], 0);   // labels are references, not walked from a goto
  EXPECT_EQ(first[iek_for_loop_supplement], 1);
  EXPECT_EQ(first[iek_switch_clause], 1);
  EXPECT_EQ(first[iek_switch_case_entry], 1);
  // These are the same 18 statements as in the traversal test: the block, its ten statements and
  // the seven nested in them.
  EXPECT_GE(first[iek_statement], 18);
  // The sample links 23 expression nodes: 15 in the five assignments, the conditions of if, while,
  // do, for and switch, the returned x, and the sizeof with its operand.
  EXPECT_GE(first[iek_expr_node], 20);
  EXPECT_EQ(first[iek_type], 0);   // file-scope types are not entered from a routine region

  // The file scope: the routine, x and the types they use, again once per walk.
  std::map<int, int> file_first, file_second;
  visit_counts = &file_first;
  walk_file_scope_il(count_visit, nullptr, nullptr, nullptr, nullptr);
  visit_counts = &file_second;
  walk_file_scope_il(count_visit, nullptr, nullptr, nullptr, nullptr);
  // Again compared before any lookup can add a zero entry to one of the maps.
  EXPECT_EQ(file_first, file_second);
  EXPECT_EQ(file_first[iek_variable], 1);
  EXPECT_EQ(file_first[iek_routine], 1);
  EXPECT_EQ(file_first[iek_statement], 0);   // bodies belong to their regions
  // At least int and the routine type of f.
  EXPECT_GE(file_first[iek_type], 2);
}

// A filter takes the place of the walker's visited marks, so it keeps its own.
std::set<void *> *filtered;
// Three answers: 7 for a variable, 0 for an entry seen for the first time, which is then walked,
// and 1 for one already in the set. Without the 1, an entry reached by two paths would be walked
// twice.
int reject_variables(void *entry, an_il_entry_kind kind) {
  if (kind == iek_variable)
    return 7;
  return filtered->insert(entry).second ? 0 : 1;
}

TEST_F(IlWalk, FilterSuppressesTheEntryAndItsCallbackAndGivesItsValue) {
  a_variable_ptr x = file_variable("x");
  std::map<int, int> counts;
  visit_counts = &counts;
  std::set<void *> seen;
  filtered = &seen;
  // The filter's 7 comes back as the result of the whole walk. It differs from the 1 given for
  // repeated entries, so the two cannot be confused.
  EXPECT_EQ(walk_entry_with_callbacks(count_visit, nullptr, nullptr, nullptr, reject_variables, x,
                                      iek_variable),
            7);
  EXPECT_TRUE(counts.empty());
  // Through an expression: the operation is walked, the variable is not.
  an_expr_node_ptr e = assign(x, 3);
  // The same set serves both walks. That does no harm, since x was rejected before it could be
  // inserted and nothing of e was seen earlier.
  walk_entry_with_callbacks(count_visit, nullptr, nullptr, nullptr, reject_variables, e, iek_expr_node);
  EXPECT_EQ(counts[iek_variable], 0);
  EXPECT_EQ(counts[iek_expr_node], 3);
}

std::vector<std::pair<std::string, size_t>> *texts_seen;
void note_text(const char *text, an_il_entry_kind, size_t length) {
  // Drops the last byte, which is the terminator for ordinary texts. The test for a zero length
  // keeps length - 1 from wrapping around.
  texts_seen->push_back({std::string(text, length > 0 ? length - 1 : 0), length});
}

TEST_F(IlWalk, StringBytesKeepTheirLengthOtherTextsCountTheirTerminator) {
  a_constant_ptr s = alloc_constant(ck_string);
  s->type = char_string_literal_type(3);
  s->variant.string.value = "a\0b";
  // The length covers the three bytes a, zero and b, and leaves out the terminator that the C++
  // literal adds.
  s->variant.string.length = 3;
  s->source_corresp.name = "str";
  std::vector<std::pair<std::string, size_t>> seen;
  texts_seen = &seen;
  add_to_constants_list_of_scope(s, il_header.file_scope);
  walk_file_scope_il(nullptr, note_text, nullptr, nullptr, nullptr);
  // The literal is recognized by its length alone. A name of two letters also has length 3 with
  // its terminator, so adding one to this test could make the search find the wrong text.
  auto literal = std::find_if(seen.begin(), seen.end(), [](auto &p) { return p.second == 3; });
  ASSERT_NE(literal, seen.end());         // the literal's own length, its zero byte inside
  // note_text has cut off the b as if it were a terminator, which leaves two bytes. The explicit 2
  // is needed because a string built from the pointer alone would end at the zero byte.
  EXPECT_EQ(literal->first, std::string("a\0", 2));
  EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair<std::string, size_t>{"str", 4}), seen.end());
}

std::vector<int> *remapped_kinds;
// Returning the entry unchanged leaves each link as it was, so the call only records which links
// are offered for remapping.
void *note_remap(void *entry, an_il_entry_kind kind) {
  remapped_kinds->push_back(kind);
  return entry;
}

TEST_F(IlWalk, RemapSeesEachReferenceOnceWithItsTargetKind) {
  a_variable_ptr x = file_variable("x");
  an_expr_node_ptr e = make_variable_node(x);
  std::vector<int> kinds;
  remapped_kinds = &kinds;
  remap_entry_links(e, iek_expr_node, note_remap, nullptr);
  // The node's type comes first, then its variable. There is only one iek_type although x has a
  // type too: remapping stops at the links of the entry it is given and does not go on into x.
  EXPECT_EQ(kinds, (std::vector<int>{iek_type, iek_variable}));
}

TEST_F(IlWalk, BadEntryKindIsAnInternalError) {
  a_variable_ptr x = file_variable("x");
  // Texts are handed to the text callback and are not entries to walk, so iek_text is refused as
  // the kind of a starting entry.
  EXPECT_DEATH(walk_entry_with_callbacks(nullptr, nullptr, nullptr, nullptr, nullptr, x, iek_text),
               "walk_entry_and_subtree: bad entry kind");
}

} // namespace
