// Records hanging off symbols: prototype fix-ups, template supplements and bookkeeping
// records, the position-ordered list, queued entity diagnostics and the namespaces
// searched for the operators of a class.
#include <gtest/gtest.h>

#include <vector>

#include "symbol_records.h"
#include "sym_env.h"

namespace {

class SymbolRecords : public ::testing::Test {
protected:
  void SetUp() override { env.start(); }
  a_symbol_test_env env;
};

class CppSymbolRecords : public ::testing::Test {
protected:
  void SetUp() override { env.start(lm_cplusplus); }
  a_symbol_test_env env;
};

a_symbol *parameter(const char *name) {
  a_locator l = locator_for(name, 1);
  a_boolean quiet = false;
  return enter_symbol_for_locator(sk_parameter, &l, scope_stk_top, &quiet);
}

// A class type with its symbol, declared in a namespace (null: the global one).
a_type_ptr make_class(const char *name, a_namespace_ptr ns) {
  a_type_ptr t = alloc_type(tk_class);
  make_class_symbol_for_type(t, name);
  t->source_corresp.parent = ns;
  return t;
}

// Copies the pointers in list order, so a test can check the order as well as the members. The
// class must already have a symbol with class_info, as make_class gives it; an entry for the
// global namespace shows up as null.
std::vector<void *> operator_namespaces(a_type_ptr cls) {
  std::vector<void *> v;
  auto *list = static_cast<a_pair_entry *>(
      cls->source_corresp.symbol->supplement.class_info->operator_lookup_namespaces);
  for (; list != nullptr; list = list->next)
    v.push_back(list->pointer);
  return v;
}

} // namespace

TEST_F(SymbolRecords, VlaFixupsKeepDeclarationOrderInThePrototypeScope) {
  push_scope(ssk_function_prototype, -1, nullptr, nullptr);
  an_expr_node expr1 = {};
  an_expr_node expr2 = {};
  a_symbol *n = parameter("n");
  a_symbol *m = parameter("m");
  a_source_position p1 = line_pos(2), p2 = line_pos(3);
  // The call returns the entry that was last before it. The list was empty, so the answer is null,
  // and the new entry has to be fetched from the scope.
  EXPECT_EQ(add_vla_fixup_entry(nullptr, &expr1, n, &p1), nullptr);
  a_vla_fixup *first = static_cast<a_vla_fixup *>(innermost_scope()->vla_fixups);
  EXPECT_EQ(add_vla_fixup_entry(nullptr, &expr2, m, &p2), first) << "previous last entry";
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->param_symbol, n);
  EXPECT_EQ(first->next->param_symbol, m);
  EXPECT_EQ(first->next->position.seq, 3u);
  a_type_ptr array = alloc_type(tk_array);
  // An entry concerns either a parameter or an array type. Here the type is given and the symbol
  // is null; the rejected calls below have a missing expression, neither of the two, a type that
  // is no array, or the wrong scope.
  add_vla_fixup_entry(array, &expr1, nullptr, &p1);
  EXPECT_EQ(first->next->next->array_type, array);

  struct {
    const char *message;
    void (*call)();
  } cases[] = {
      {"NULL expr node",
       [] { add_vla_fixup_entry(nullptr, nullptr, nullptr, &null_source_position); }},
      {"bad parameter symbol",
       [] {
         an_expr_node e = {};
         add_vla_fixup_entry(nullptr, &e, nullptr, &null_source_position);
       }},
      {"bad array type",
       [] {
         an_expr_node e = {};
         add_vla_fixup_entry(integer_type(ik_int), &e, nullptr, &null_source_position);
       }},
      {"not func-prototype scope",
       [] {
         // EXPECT_DEATH runs the call in a child process, so this pop leaves the parent's stack
         // alone and the pop_scope at the end of the test still matches its push.
         pop_scope();
         an_expr_node e = {};
         add_vla_fixup_entry(alloc_type(tk_array), &e, nullptr, &null_source_position);
       }},
  };
  for (const auto &c : cases)
    die_loudly([&] { EXPECT_DEATH(c.call(), c.message); });
  free_vla_fixup_list(first);
  pop_scope();
}

TEST_F(CppSymbolRecords, PositionListStaysSortedAndTheCursorFindsEveryKey) {
  int info = 0;
  push_template_declaration_scope(&info);
  // The pairs are ordered by the first key and then by the second. They are entered out of order,
  // so some must go to the front, as {1, 1} does, and some between others: {3, 0} lands between
  // {2, 0} and {3, 1}.
  const unsigned long keys[][2] = {{3, 1}, {1, 2}, {2, 0}, {1, 1}, {3, 0}};
  int values[5];
  for (int i = 0; i < 5; ++i)
    add_position_entry(&values[i], keys[i][0], keys[i][1]);
  std::vector<std::pair<unsigned long, unsigned long>> order;
  for (auto *e = static_cast<a_position_entry *>(innermost_scope()->position_list[0]); e != nullptr;
       e = e->next)
    order.push_back({e->key1, e->key2});
  const std::vector<std::pair<unsigned long, unsigned long>> sorted = {
      {1, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}};
  EXPECT_EQ(order, sorted);
  // Searches in any order, from wherever the cursor was left.
  for (int i : {4, 0, 3, 2, 1, 3}) {
    // The searches run (3,0), (3,1), (1,1), (2,0), (1,2), (1,1), so the wanted key lies now after
    // and now before the last one found.
    a_position_entry *e = find_position_entry(keys[i][0], keys[i][1]);
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->value, &values[i]);
  }
  // Three kinds of miss: (2,5) falls in the gap between (2,0) and (3,0), (0,0) lies before the
  // first entry and (9,9) after the last.
  EXPECT_EQ(find_position_entry(2, 5), nullptr);
  EXPECT_EQ(find_position_entry(0, 0), nullptr);
  EXPECT_EQ(find_position_entry(9, 9), nullptr);
  pop_scope();
  die_loudly([] { EXPECT_DEATH(find_position_entry(1, 1), "no instantiation scope"); });
  // A template scope may be opened without information, but then an entry cannot be added to it.
  // Without such a scope even the search above is fatal.
  push_template_declaration_scope(nullptr);
  die_loudly([] { EXPECT_DEATH(add_position_entry(nullptr, 1, 1), "no template information"); });
  pop_scope();
}

TEST_F(CppSymbolRecords, TemplateBookkeepingRecordsStartCleared) {
  die_loudly([] {
    EXPECT_DEATH(alloc_template_cache_segment(nullptr, nullptr), "not in prototype instantiation");
  });
  int info = 0;
  push_template_declaration_scope(&info);
  a_symbol *s = parameter("T");
  a_template_cache_segment *a = alloc_template_cache_segment(s, &info);
  a_template_cache_segment *b = alloc_template_cache_segment(nullptr, nullptr);
  EXPECT_EQ(innermost_scope()->template_cache_segments, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(a->symbol, s);
  EXPECT_EQ(a->data, &info);
  pop_scope();

  EXPECT_EQ(alloc_template_argument_info()->index, -1);
  void **triple = alloc_cleared_triple();
  EXPECT_EQ(triple[0], nullptr);
  EXPECT_EQ(triple[2], nullptr);

  a_template_symbol_supplement *routine_part = alloc_template_symbol_supplement(sk_member_function);
  // Cleared does not mean zero throughout: word38 starts at -1, as the index of a new argument
  // record does.
  EXPECT_EQ(routine_part->variant.routine_part.decl_state.storage_class, sc_unspecified);
  EXPECT_EQ(routine_part->variant.routine_part.decl_state.word38, -1);
  die_loudly(
      [] { EXPECT_DEATH(alloc_template_symbol_supplement(sk_variable), "bad symbol kind"); });

  a_locator l = locator_for("N", 1);
  a_boolean quiet = false;
  a_symbol *constant = enter_symbol_for_locator(sk_constant, &l, 0, &quiet);
  a_template_param_entry *e = alloc_template_param_entry(constant);
  EXPECT_EQ(e->symbol, constant);
  a_symbol *var = declare_variable("v", 1);
  die_loudly([&] { EXPECT_DEATH(alloc_template_param_entry(var), "bad symbol kind"); });
}

TEST_F(SymbolRecords, PendingEntityDiagnosticsAreErrorsOnlyWhenAskedOrStrict) {
  int entity = 0;
  a_source_position p1 = line_pos(4), p2 = line_pos(6);
  add_pending_entity_diagnostic(&entity, 65, &p1);
  add_pending_entity_diagnostic(&entity, 18, &p2);
  // Without the flag and outside strict mode nothing is printed. The queue is kept, so the next
  // call can still report both entries, in the order they were queued.
  report_pending_entity_diagnostics(&entity, false);
  EXPECT_EQ(env.output(), "");
  report_pending_entity_diagnostics(&entity, true);
  std::string out = env.output();
  EXPECT_NE(out.find("t.c(4):E0520065"), std::string::npos) << out;
  EXPECT_NE(out.find("t.c(6):E0520018"), std::string::npos) << out;
  EXPECT_LT(out.find("E0520065"), out.find("E0520018"));
  ASSERT_NE(pending_entity_diagnostics(&entity), nullptr) << "the queue stays";
}

TEST_F(CppSymbolRecords, ClassTemplateInstancesAndTheirPrototypes) {
  a_type_ptr plain = make_class("Plain", nullptr);
  a_symbol *plain_symbol = plain->source_corresp.symbol;
  EXPECT_EQ(corresp_prototype_for_class_symbol(plain_symbol), nullptr);
  EXPECT_EQ(class_template_of_instance_type(plain), nullptr);

  a_type_ptr instance = make_class("Box", nullptr);
  a_symbol *instance_symbol = instance->source_corresp.symbol;
  a_symbol *class_template = make_symbol(sk_class_template, instance_symbol->header, nullptr);
  instance_symbol->supplement.class_info->class_template = class_template;
  // The symbol now counts as an instance, because class_template is set, but its prototype is
  // still null. Asking for the prototype in this state is fatal, while a class that is no instance
  // gets null.
  die_loudly([&] {
    EXPECT_DEATH(corresp_prototype_for_class_symbol(instance_symbol),
                 "o corresponding prototype symbol for instance");
  });
  a_symbol *prototype = make_symbol(sk_class_or_struct_tag, instance_symbol->header, nullptr);
  instance_symbol->supplement.class_info->prototype = prototype;
  EXPECT_EQ(corresp_prototype_for_class_symbol(instance_symbol), prototype);
  EXPECT_EQ(template_symbol_for_class_symbol(instance_symbol), class_template);
  EXPECT_EQ(class_template_of_instance_type(instance), class_template);

  // Member function templates exist only for members of template classes.
  a_symbol *member =
      make_symbol(sk_member_function, find_symbol_header("get", 3, nullptr), nullptr);
  set_class_membership(member, nullptr, instance);
  a_symbol *t1 = make_member_function_template_symbol(member);
  EXPECT_EQ(t1->kind, sk_function_template);
  EXPECT_EQ(make_member_function_template_symbol(member), t1) << "made once";
  a_symbol *real = make_symbol(sk_member_function, find_symbol_header("get", 3, nullptr), nullptr);
  set_class_membership(real, nullptr, plain);
  die_loudly(
      [&] { EXPECT_DEATH(make_member_function_template_symbol(real), "real class member"); });
  a_symbol *v = declare_variable("v", 1);
  die_loudly([&] { EXPECT_DEATH(corresp_prototype_for_class_symbol(v), "bad symbol kind"); });

  // The symbol of an instance type takes its kind from the type.
  a_locator ul = locator_for("U", 4);
  a_symbol *union_typedef = enter_typedef(alloc_type(tk_union), &ul, 0, false);
  // The tag kind comes from the type: a typedef of a union gives sk_union_tag. The new symbol
  // points back to the typedef as its class template and takes over its scope number.
  a_symbol *made = make_template_class_symbol(union_typedef);
  EXPECT_EQ(made->kind, sk_union_tag);
  EXPECT_EQ(made->supplement.class_info->class_template, union_typedef);
  EXPECT_EQ(made->scope_number, union_typedef->scope_number);
  die_loudly([&] { EXPECT_DEATH(make_template_class_symbol(v), "bad type kind"); });
}

TEST_F(CppSymbolRecords, OperatorLookupNamespacesCollectEachNamespaceOnce) {
  a_namespace_ptr n1 = alloc_namespace(0), n2 = alloc_namespace(0), n3 = alloc_namespace(0);
  a_type_ptr a = make_class("A", n1);
  a_type_ptr b = make_class("B", n2);
  a_type_ptr b2 = make_class("B2", n2);
  a_type_ptr c = make_class("C", n3);
  a_type_ptr solo = make_class("Solo", nullptr);
  // C gets the bases A, B2 and B, and B2 is itself derived from B, so namespace n2 is met on more
  // than one path.
  add_base(b2, b);
  add_base(c, a);
  add_base(c, b2);
  add_base(c, b);
  // Bases come before the classes derived from them, so a base's own list is in place when the
  // derived class is handled.
  for (a_type_ptr t : {a, b, b2, c, solo})
    determine_operator_lookup_namespace(t);
  EXPECT_EQ(operator_namespaces(a), std::vector<void *>({n1}));
  EXPECT_EQ(operator_namespaces(b2), std::vector<void *>({n2}));
  // The first base's n1 leads, C's own n3 follows, and n2 stands once although both B2 and B lie
  // in it.
  EXPECT_EQ(operator_namespaces(c), std::vector<void *>({n1, n3, n2}));
  // A class at global level gets a list with one null entry, not an empty list.
  EXPECT_EQ(operator_namespaces(solo), std::vector<void *>({nullptr}));
  die_loudly([] {
    EXPECT_DEATH(determine_operator_lookup_namespace(integer_type(ik_int)),
                 "type is not class type");
  });
}
