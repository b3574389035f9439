// Object lifetimes: the stack and tree that push and pop build, which lifetimes stay, the
// order of destruction lists, where a destruction is registered, and the internal errors
// of misuse.
#include <gtest/gtest.h>

#include <vector>

#include "il_test_support.h"
#include "object_lifetimes.h"

namespace {

// Fixture for the lifetime stack. The three pointers stay null until open_routine fills them;
// tests that need no routine push the global lifetime themselves.
class ObjectLifetimeTest : public IlTest {
 protected:
  an_il_scope_ptr body = nullptr;
  an_object_lifetime_ptr global = nullptr;
  an_object_lifetime_ptr routine_lifetime = nullptr;

  void SetUp() override {
    IlTest::SetUp();
    destructions_suppressed_hook = nullptr; // no scope stack here
  }

  // The unit's global lifetime and a routine body's lifetime under it, as the scope stack
  // opens them.
  void open_routine() {
    // The order matters. The global lifetime is pushed while the file scope's region is current,
    // and new_il_region then switches to the body's region, where routine_lifetime is made.
    // Afterwards routine_lifetime is on top, with global as its parent.
    global = push_object_lifetime(iek_scope, curr_file_scope, olk_global_static);
    body = new_il_region(sck_function, 2, alloc_routine());
    routine_lifetime = push_object_lifetime(iek_scope, body, olk_block);
  }

  // The destructor is what makes registration act: an entry without one is put on no list. The
  // entry is allocated in whatever region is current, so a test that needs it at file scope
  // switches regions first.
  a_dynamic_init_ptr destructible() {
    a_dynamic_init_ptr d = alloc_dynamic_init(dik_constructor);
    d->destructor = alloc_routine();
    return d;
  }
};

// Reads the list from its head, which is the order in which the destructions run.
std::vector<a_dynamic_init_ptr> destructions_of(an_object_lifetime_ptr lifetime) {
  std::vector<a_dynamic_init_ptr> list;
  for (a_dynamic_init_ptr d = lifetime->destructions; d != nullptr; d = d->next_destruction)
    list.push_back(d);
  return list;
}

// Children are listed newest first, so expected values name the lifetime popped last at the front.
std::vector<an_object_lifetime_ptr> children_of(an_object_lifetime_ptr lifetime) {
  std::vector<an_object_lifetime_ptr> list;
  for (an_object_lifetime_ptr c = lifetime->children; c != nullptr; c = c->next_sibling)
    list.push_back(c);
  return list;
}

TEST_F(ObjectLifetimeTest, AUselessBlockIsDissolvedAndItsChildrenTakeItsPlace) {
  open_routine();
  an_il_scope_ptr outer_scope = alloc_scope(sck_block, 3, nullptr);
  an_object_lifetime_ptr first = push_object_lifetime(iek_scope, outer_scope, olk_block);
  // pop_object_lifetime gives 1 when the lifetime is kept in the tree and 0 when it is dissolved.
  // It works on the top of the stack, so each test has to pop in exact reverse order of its
  // pushes.
  EXPECT_EQ(pop_object_lifetime(), 0) << "a block that destroys nothing";
  EXPECT_EQ(outer_scope->lifetime, nullptr) << "the dissolved lifetime is unbound";
  EXPECT_TRUE(children_of(routine_lifetime).empty());
  EXPECT_EQ(body->free_lifetimes, first) << "recycled on the routine's list";

  an_object_lifetime_ptr sibling = push_object_lifetime(iek_none, nullptr, olk_try_block);
  // The record is taken from the free list although the new lifetime has another kind, so a
  // pointer to a dissolved lifetime may soon denote a different one.
  EXPECT_EQ(sibling, first) << "the recycled record is reused";
  // One supplement for each of the two try lifetimes, since each is bound to an entity of its own.
  a_try_supplement try_blocks[2] = {};
  bind_object_lifetime(sibling, iek_try_supplement, &try_blocks[0]);
  EXPECT_EQ(pop_object_lifetime(), 1) << "a try block stays";
  // Builds routine, block, try. The block is dissolved when popped, and its child, the try
  // lifetime, moves up to the routine.
  push_object_lifetime(iek_none, nullptr, olk_block);
  an_object_lifetime_ptr inner = push_object_lifetime(iek_none, nullptr, olk_try_block);
  bind_object_lifetime(inner, iek_try_supplement, &try_blocks[1]);
  EXPECT_EQ(pop_object_lifetime(), 1);
  EXPECT_EQ(pop_object_lifetime(), 0) << "a block whose only child destroys nothing";
  // inner joined the routine's children after sibling and therefore stands before it, although it
  // was first a child of the block.
  EXPECT_EQ(children_of(routine_lifetime), (std::vector<an_object_lifetime_ptr>{inner, sibling}));
  EXPECT_EQ(inner->parent, routine_lifetime);
  EXPECT_EQ(curr_object_lifetime, routine_lifetime);
}

TEST_F(ObjectLifetimeTest, DestructionsRunInReverseOrderOfRegistration) {
  open_routine();
  a_dynamic_init_ptr a = destructible(), b = destructible();
  // Adding at the head gives the reverse order: after a and then b the list is b, a, so the object
  // made last is destroyed first.
  add_to_destructions_list(a, routine_lifetime);
  add_to_destructions_list(b, routine_lifetime);
  EXPECT_EQ(destructions_of(routine_lifetime), (std::vector<a_dynamic_init_ptr>{b, a}));

  an_object_lifetime_ptr other = push_object_lifetime(iek_none, nullptr, olk_try_block);
  a_dynamic_init_ptr c = destructible(), d = destructible();
  add_to_end_of_destructions_list(c, other);
  add_to_end_of_destructions_list(d, other);
  EXPECT_EQ(destructions_of(other), (std::vector<a_dynamic_init_ptr>{c, d}));
  a_dynamic_init_ptr e = destructible();
  // Only the neighbour is named, and e takes its lifetime from c. That is why c has to be on a
  // list already.
  insert_destruction_after(c, e);
  EXPECT_EQ(destructions_of(other), (std::vector<a_dynamic_init_ptr>{c, e, d}));
  EXPECT_EQ(e->lifetime, other);

  remove_from_destruction_list(e);
  remove_from_destruction_list(c);
  EXPECT_EQ(destructions_of(other), (std::vector<a_dynamic_init_ptr>{d}));
  // A null lifetime marks an entry that is on no list. The calls below depend on it: d still has a
  // lifetime and cannot be added again, while c has none and cannot serve as a neighbour.
  EXPECT_EQ(c->lifetime, nullptr);
  remove_from_destruction_list(c); // on no list: nothing
  EXPECT_DEATH(add_to_end_of_destructions_list(d, other), "already on a destructions list");
  EXPECT_DEATH(insert_destruction_after(c, e), "not on a destructions list");
}

TEST_F(ObjectLifetimeTest, ATemporariesLifetimeStaysOnlyWithDestructionsAndABinding) {
  open_routine();
  push_object_lifetime(iek_none, nullptr, olk_expr_temporary);
  EXPECT_EQ(pop_object_lifetime(), 0);

  an_object_lifetime_ptr temporaries = push_object_lifetime(iek_none, nullptr, olk_expr_temporary);
  // An expression's temporaries have to be popped before another lifetime is opened. The failing
  // push happens in the child process of the death test, so the stack here is unchanged.
  EXPECT_DEATH(push_object_lifetime(iek_none, nullptr, olk_block),
               "pushing on top of olk_expr_temporary not allowed");
  a_dynamic_init_ptr temp = destructible();
  // The first flag says that the object is static, the second that a temporary outlives its full
  // expression. With both false the destruction goes to the lifetime on top of the stack.
  register_destruction_for_dynamic_init(temp, false, false);
  EXPECT_EQ(temp->lifetime, temporaries);
  EXPECT_TRUE(temp->needs_destruction);
  // With a destruction on its list the lifetime can no longer be dissolved, and without a bound
  // entity nothing in the IL would lead to it, so the pop refuses.
  EXPECT_DEATH(pop_object_lifetime(), "useful lifetime is unbound");

  an_expr_node_ptr value = alloc_expr_node(enk_constant);
  value->type = t_int();
  // Making the node also binds the lifetime to it, which is what lets the pop below succeed. The
  // node wraps value and takes over its type.
  an_expr_node_ptr node = make_object_lifetime_node(value, temporaries);
  EXPECT_EQ(node->kind, enk_object_lifetime);
  EXPECT_EQ(node->type, value->type);
  EXPECT_EQ(node->variant.object_lifetime.lifetime, temporaries);
  EXPECT_EQ(pop_object_lifetime(), 1);
  EXPECT_EQ(children_of(routine_lifetime), (std::vector<an_object_lifetime_ptr>{temporaries}));
  EXPECT_EQ(pop_object_lifetime(), 1) << "a body with a useful child stays";
  // Set on the parent when the body's lifetime was popped and kept. It is needed because the body
  // is not among global's children and would otherwise leave no trace there.
  EXPECT_TRUE(global->useful_function_body);
  EXPECT_TRUE(children_of(global).empty()) << "a body is reached from its scope, not the tree";
  EXPECT_EQ(body->lifetime, routine_lifetime);
  // global has neither destructions nor children here, so the flag alone keeps it.
  EXPECT_EQ(pop_object_lifetime(), 1) << "the global lifetime stays for the useful body";
}

TEST_F(ObjectLifetimeTest, RegistrationFindsTheListOfTheObjectsStorage) {
  open_routine();
  a_dynamic_init_ptr none = alloc_dynamic_init(dik_constructor);
  register_destruction_for_dynamic_init(none, false, false);
  EXPECT_EQ(none->lifetime, nullptr) << "no destructor, no destruction";

  a_dynamic_init_ptr local_static = nullptr;
  {
    // The entry for the local static is allocated in the file scope's region. The body's region is
    // made current again before registration, so the destruction is still registered from within
    // the routine.
    a_region_number saved = 0;
    switch_to_file_scope_region(&saved);
    local_static = destructible();
    restore_region(saved);
  }
  register_destruction_for_dynamic_init(local_static, true, false);
  ASSERT_NE(body->function_static_lifetime, nullptr) << "made on demand";
  EXPECT_EQ(body->function_static_lifetime->kind, olk_function_static);
  EXPECT_EQ(local_static->lifetime, body->function_static_lifetime);

  // A temporary bound to a reference goes to the block, past the full expression.
  an_object_lifetime_ptr temporaries = push_object_lifetime(iek_none, nullptr, olk_expr_temporary);
  a_dynamic_init_ptr extended = destructible();
  register_destruction_for_dynamic_init(extended, false, true);
  EXPECT_EQ(extended->lifetime, routine_lifetime);
  EXPECT_TRUE(destructions_of(temporaries).empty());
  // The extended temporary went to the block, so this lifetime is left with nothing and is
  // dissolved.
  EXPECT_EQ(pop_object_lifetime(), 0);

  // An object whose initializer left temporaries takes them as its own lifetime.
  temporaries = push_object_lifetime(iek_none, nullptr, olk_expr_temporary);
  a_dynamic_init_ptr temp = destructible();
  register_destruction_for_dynamic_init(temp, false, false);
  a_dynamic_init_ptr object = destructible();
  // Binding to the object's initialization serves as well as binding to an expression node: the
  // lifetime has a destruction and an owner, and the pop keeps it.
  bind_object_lifetime(temporaries, iek_dynamic_init, object);
  EXPECT_EQ(pop_object_lifetime(), 1);
  register_destruction_for_dynamic_init(object, false, false);
  EXPECT_EQ(object->lifetime, routine_lifetime);
  // Two different links: object->lifetime is the lifetime whose list holds the object's own
  // destruction, while lifetime_of_dynamic_init gives the one bound to the object, holding its
  // initializer's temporaries.
  EXPECT_EQ(lifetime_of_dynamic_init(object), temporaries);

  // A temporary extended past a try block's objects is their pending destruction point.
  an_object_lifetime_ptr try_lifetime = push_object_lifetime(iek_none, nullptr, olk_try_block);
  a_try_supplement try_block = {};
  bind_object_lifetime(try_lifetime, iek_try_supplement, &try_block);
  // Gives the try block a destruction of its own, so that the extended temporary below has to pass
  // over it to reach the routine's block.
  register_destruction_for_dynamic_init(destructible(), false, false);
  push_object_lifetime(iek_none, nullptr, olk_expr_temporary);
  a_dynamic_init_ptr past_try = destructible();
  register_destruction_for_dynamic_init(past_try, false, true);
  EXPECT_EQ(past_try->lifetime, routine_lifetime);
  EXPECT_TRUE(past_try->pending_destruction_point);
  EXPECT_EQ(past_try->pending_point_lifetime, try_lifetime);
  // The try lifetime remembers where the routine's list stood at its push, which was at object.
  // past_try goes in ahead of object, and the mark moves to it; removing past_try moves the mark
  // back.
  EXPECT_EQ(try_lifetime->parent_destructions_at_push, past_try);
  remove_from_destruction_list(past_try);
  EXPECT_EQ(try_lifetime->parent_destructions_at_push, object) << "the successor takes over";
  EXPECT_EQ(pop_object_lifetime(), 0);
  EXPECT_EQ(pop_object_lifetime(), 1);

  // At file scope a static object goes to the global lifetime.
  a_region_number saved = 0;
  // The routine's lifetime is still on top of the stack. With the file scope's region current, a
  // static object goes to global, whereas the local static above, registered from the body's
  // region, went to the function's static lifetime.
  switch_to_file_scope_region(&saved);
  a_dynamic_init_ptr global_object = destructible();
  register_destruction_for_dynamic_init(global_object, true, false);
  EXPECT_EQ(global_object->lifetime, global);
}

TEST_F(ObjectLifetimeTest, UsefulnessFollowsTheBoundEntity) {
  open_routine();
  a_handler handler = {};
  an_il_scope_ptr handler_scope = alloc_scope(sck_block, 3, nullptr);
  // This link alone makes the difference. The block has no destructions and no children, and a
  // plain block in that state was dissolved in the first test.
  handler_scope->assoc.handler = &handler;
  push_object_lifetime(iek_scope, handler_scope, olk_block);
  EXPECT_EQ(pop_object_lifetime(), 1) << "a handler's block";

  a_statement_ptr labelled = alloc_statement(stmk_label);
  an_object_lifetime_ptr after_label = push_object_lifetime(iek_statement, labelled, olk_block_after_label);
  // The push sets this flag on the parent, and the pop has to clear it again when the child is
  // dissolved, or the parent would announce a child it no longer has.
  EXPECT_TRUE(routine_lifetime->has_block_after_label_child);
  EXPECT_EQ(pop_object_lifetime(), 0);
  EXPECT_FALSE(routine_lifetime->has_block_after_label_child) << "cleared with the child";
  (void)after_label;

  // Allocated without a push, so the check sees a lifetime with no parent, list or children, and
  // only the flag set below can change the answer.
  an_object_lifetime_ptr lonely = alloc_object_lifetime(olk_global_static);
  EXPECT_TRUE(is_useless_object_lifetime(lonely));
  lonely->useful_function_body = 1;
  EXPECT_FALSE(is_useless_object_lifetime(lonely));
  // The search starts with the given lifetime itself, so a block is its own answer. From global
  // there is no block at or above it, which is an internal error and not a null result.
  EXPECT_EQ(innermost_block_object_lifetime(handler_scope->lifetime), handler_scope->lifetime);
  EXPECT_DEATH(innermost_block_object_lifetime(global), "not found");
}

TEST_F(ObjectLifetimeTest, VisitingALoweredScopeEmptiesItsDestructionListsAndUnbindsItsLifetimes) {
  global = push_object_lifetime(iek_scope, curr_file_scope, olk_global_static);
  a_dynamic_init_ptr a = destructible(), b = destructible();
  add_to_destructions_list(a, global);
  add_to_destructions_list(b, global);
  // A child of global with a destruction of its own, so the visit has to go down the tree as well
  // as along the scope's own list.
  an_object_lifetime_ptr temporaries = push_object_lifetime(iek_none, nullptr, olk_expr_temporary);
  a_dynamic_init_ptr temp = destructible();
  register_destruction_for_dynamic_init(temp, false, false);
  an_expr_node_ptr value = alloc_expr_node(enk_constant);
  value->type = t_int();
  an_expr_node_ptr node = make_object_lifetime_node(value, temporaries);
  EXPECT_EQ(pop_object_lifetime(), 1);
  // global is kept for its two destructions and its child, and the stack is now empty. The visit
  // starts from the scope's lifetime link and does not need the stack.
  EXPECT_EQ(pop_object_lifetime(), 1);
  ASSERT_EQ(curr_file_scope->lifetime, global);

  visit_scope_object_lifetimes(curr_file_scope);
  EXPECT_TRUE(destructions_of(global).empty());
  EXPECT_TRUE(destructions_of(temporaries).empty());
  // Both fields are checked on each entry: a list emptied only at its head would leave a, b and
  // temp still linked to each other or to their old lifetime.
  for (a_dynamic_init_ptr d : {a, b, temp}) {
    EXPECT_EQ(d->lifetime, nullptr);
    EXPECT_EQ(d->next_destruction, nullptr);
  }
  EXPECT_EQ(temporaries->bound_entity_kind, iek_none);
  // The binding is undone from both ends, so the node does not keep a pointer to a lifetime that
  // no longer knows it.
  EXPECT_EQ(node->variant.object_lifetime.lifetime, nullptr);
  EXPECT_EQ(global->bound_entity_kind, iek_none);
  EXPECT_EQ(curr_file_scope->lifetime, nullptr);
  visit_scope_object_lifetimes(curr_file_scope); // nothing left: nothing happens
}

TEST_F(ObjectLifetimeTest, ADestructionOnAListNotItsOwnIsAnInternalErrorOfTheVisit) {
  global = push_object_lifetime(iek_scope, curr_file_scope, olk_global_static);
  an_object_lifetime_ptr other = push_object_lifetime(iek_none, nullptr, olk_try_block);
  a_dynamic_init_ptr a = destructible();
  add_to_destructions_list(a, global);
  // Makes the two records disagree: a is on global's list but names other as its lifetime. The
  // visit compares them for the entries it takes off.
  a->lifetime = other;
  EXPECT_DEATH(visit_scope_object_lifetimes(curr_file_scope), "dynamic init not bound to its lifetime");
}

TEST_F(ObjectLifetimeTest, MisusesAreInternalErrors) {
  open_routine();
  // Never pushed, so it has neither an entity nor a parent. The failed bindings below run in child
  // processes and leave it unbound, which is why the valid binding further down still succeeds.
  an_object_lifetime_ptr block = alloc_object_lifetime(olk_block);
  an_il_scope_ptr ns = alloc_scope(sck_namespace, 4, nullptr);
  EXPECT_DEATH(bind_object_lifetime(block, iek_scope, ns), "bad scope kind for olk_block");
  EXPECT_DEATH(bind_object_lifetime(block, iek_type, alloc_type(tk_void)),
               "bad entity kind for olk_block");
  EXPECT_DEATH(bind_object_lifetime(block, iek_scope, nullptr), "NULL entity");
  // A lifetime of this kind is not opened on the stack; registering a local static makes it when
  // needed.
  EXPECT_DEATH(push_object_lifetime(iek_scope, body, olk_function_static),
               "olk_function_static not allowed");
  an_object_lifetime_ptr temporaries = alloc_object_lifetime(olk_expr_temporary);
  // A plain constant node cannot own temporaries. The bindings that work in the other tests are to
  // an object lifetime node and to a dynamic initialization.
  EXPECT_DEATH(bind_object_lifetime(temporaries, iek_expr_node, alloc_expr_node(enk_constant)),
               "bad entity kind for olk_expr_temporary");
  an_il_scope_ptr scope = alloc_scope(sck_block, 5, nullptr);
  bind_object_lifetime(block, iek_scope, scope);
  EXPECT_DEATH(bind_object_lifetime(block, iek_scope, scope), "lifetime already bound");
  EXPECT_DEATH(detach_object_lifetime(block), "has no parent");
  a_region_number saved = 0;
  // A new lifetime is made in the current region. With the file scope current and the routine's
  // lifetime on top, the child would be in file scope memory under a parent in the body's region,
  // and the push rejects that mix.
  switch_to_file_scope_region(&saved);
  EXPECT_DEATH(push_object_lifetime(iek_none, nullptr, olk_block),
               "new olp is in file scope memory, parent is not");
}

} // namespace
