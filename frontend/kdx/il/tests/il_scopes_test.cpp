// Entity lists of IL scopes: routine moves, temporaries, local-static initialisers, VLA
// dimensions, labels and associated pragmas.
#include "expr_nodes.h"
#include "il_test_support.h"

namespace {

using IlScopesTest = IlTest;

a_routine_ptr routine_named(const char *name, a_seq_number seq) {
  a_routine_ptr r = alloc_routine();
  r->source_corresp.name = name;
  r->source_corresp.decl_position.seq = seq;
  add_to_routines_list_of_scope(r, curr_file_scope);
  return r;
}

std::string routine_order() {
  std::string order;
  for (a_routine_ptr r = curr_file_scope->routines; r != nullptr; r = r->next) order += r->source_corresp.name;
  return order;
}

TEST_F(IlScopesTest, RoutineMovesAreAppliedInSequenceOrder) {
  a_routine_ptr a = routine_named("a", 10), b = routine_named("b", 20);
  routine_named("c", 30);
  a_routine_ptr d = routine_named("d", 40);
  record_routine_move(d, curr_file_scope);  // already last: nothing recorded
  EXPECT_EQ(routine_order(), "abcd");
  record_routine_move(b, curr_file_scope);
  record_routine_move(a, curr_file_scope);
  apply_pending_routine_moves();
  EXPECT_EQ(routine_order(), "cdba");
  EXPECT_EQ(list_tails_of_scope(curr_file_scope)->routines, a);
  a_routine_ptr e = routine_named("e", 50);
  EXPECT_EQ(routine_order(), "cdbae");  // the tail is still right
  (void)e;
}

TEST_F(IlScopesTest, TemporariesStandBeforeTheFirstNamedVariable) {
  a_type_ptr i = integer_type(ik_int);
  a_variable_ptr named = alloc_variable(sc_static);
  named->type = i;
  named->source_corresp.name = "n";
  add_to_variables_list_of_scope(named, curr_file_scope);
  a_variable_ptr t1 = make_temporary_variable(i, true);
  a_variable_ptr t2 = make_temporary_variable(i, true);
  EXPECT_EQ(curr_file_scope->variables, t1);
  EXPECT_EQ(t1->next, t2);
  EXPECT_EQ(t2->next, named);
  EXPECT_TRUE(t1->is_temporary);

  an_il_scope_ptr body = new_il_region(sck_function, 2, alloc_routine());
  a_variable_ptr local = make_temporary_variable(i, false);
  EXPECT_EQ(body->local_variables, local);
  EXPECT_FALSE(il_entry_in_file_scope(local));
}

TEST_F(IlScopesTest, LocalStaticInitialisersAndVlaDimensions) {
  EXPECT_DEATH(make_vla_dimension(integer_type(ik_int), nullptr, 0, nullptr), "NULL IL scope");
  an_il_scope_ptr body = new_il_region(sck_function, 2, alloc_routine());
  a_variable_ptr v = alloc_variable(sc_static);
  a_constant_ptr c = alloc_constant(ck_integer);
  make_local_static_variable_init(v, nullptr, initk_constant, c, nullptr);
  EXPECT_EQ(v->init_kind, initk_local_static);
  an_init_kind kind;
  void **slot;
  variable_init_location(v, body, &kind, &slot);
  EXPECT_EQ(kind, initk_constant);
  EXPECT_EQ(*slot, c);
  EXPECT_DEATH(find_local_static_variable_init(alloc_variable(sc_static), body),
               "none found for specified variable and scope");

  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = integer_type(ik_int);
  a_vla_dimension_ptr d = make_vla_dimension(array, nullptr, 0, nullptr);
  EXPECT_TRUE(array->variant.array.is_vla);
  EXPECT_EQ(find_vla_dimension(array), d);
  EXPECT_EQ(lookup_vla_dimension(integer_type(ik_int)), nullptr);

  // A copied VLA type gets a record of its own that stands for the source's.
  an_expr_node_ptr bound = make_integer_constant_node(4, ik_int);
  a_type_ptr vla = alloc_type(tk_array);
  vla->variant.array.element_type = integer_type(ik_int);
  a_vla_dimension_ptr source = make_vla_dimension(vla, bound, 4, nullptr);
  a_type_ptr copy = alloc_type(tk_array);
  copy_type_entry(vla, copy);
  EXPECT_EQ(find_vla_dimension(copy), source);
  a_vla_dimension_ptr own = body->vla_dimensions;
  while (own->next != nullptr) own = own->next;
  EXPECT_EQ(own->array_type, copy);
  EXPECT_EQ(own->copied_from, source);
  EXPECT_EQ(own->bound, bound);
  // A copy of the copy still leads to the first record.
  a_type_ptr second = alloc_type(tk_array);
  copy_type_entry(copy, second);
  EXPECT_EQ(find_vla_dimension(second), source);
}

TEST_F(IlScopesTest, LabelsOnlyInsideRoutinesAndPragmasByEntity) {
  EXPECT_DEATH(add_to_labels_list(alloc_label()), "not inside function");
  an_il_scope_ptr body = new_il_region(sck_function, 2, alloc_routine());
  a_label_ptr l1 = alloc_label(), l2 = alloc_label();
  add_to_labels_list(l1);
  add_to_labels_list(l2);
  EXPECT_EQ(body->labels, l1);
  EXPECT_EQ(l1->next, l2);

  a_region_number saved;
  switch_to_file_scope_region(&saved);
  a_variable_ptr v = alloc_variable(sc_static);
  a_pragma_ptr p1 = alloc_pragma(45, v), p2 = alloc_pragma(45, v);
  restore_region(saved);
  add_assoc_pragma(p1, nullptr, v);
  add_assoc_pragma(p2, nullptr, v);
  EXPECT_EQ(find_assoc_pragma(v, body, nullptr), p1);  // file-scope entity: the file scope's list
  EXPECT_EQ(find_assoc_pragma(v, body, p1), p2);
  EXPECT_EQ(find_assoc_pragma(v, body, p2), nullptr);
}

TEST_F(IlScopesTest, WrappingAStatementKeepsItsBackLinks) {
  new_il_region(sck_function, 2, alloc_routine());
  a_label_ptr label = alloc_label();
  a_statement_ptr s = alloc_statement(stmk_label);
  s->variant.label_stmt.label = label;
  s->position.seq = 7;
  label->statement = s;
  a_statement_ptr after = alloc_statement(stmk_empty);
  s->next = after;
  a_statement_ptr inner = nullptr;
  wrap_statement_in_block(s, &inner);
  EXPECT_EQ(s->kind, stmk_block);
  EXPECT_EQ(s->next, after);
  EXPECT_EQ(s->position.seq, 0u);
  EXPECT_EQ(s->variant.block.statements, inner);
  EXPECT_EQ(inner->kind, stmk_label);
  EXPECT_EQ(inner->position.seq, 7u);
  EXPECT_EQ(label->statement, inner);
}

TEST_F(IlScopesTest, LifetimesAndDestructionLists) {
  new_il_region(sck_function, 2, alloc_routine());
  an_object_lifetime_ptr parent = alloc_object_lifetime(olk_block);
  an_object_lifetime_ptr child = alloc_object_lifetime(olk_expr_temporary);
  child->parent = parent;
  parent->children = child;
  an_expr_node_ptr node = alloc_expr_node(enk_object_lifetime);
  node->variant.object_lifetime.lifetime = child;
  child->bound_entity_kind = iek_expr_node;
  child->bound_entity = node;
  EXPECT_EQ(*addr_of_lifetime_ptr(iek_expr_node, node, olk_expr_temporary), child);
  unlink_object_lifetime(child);
  EXPECT_EQ(node->variant.object_lifetime.lifetime, nullptr);
  EXPECT_EQ(parent->children, nullptr);

  a_dynamic_init_ptr init = alloc_dynamic_init(dik_constructor);
  add_to_destructions_list(init, parent);
  EXPECT_EQ(parent->destructions, init);
  EXPECT_DEATH(add_to_destructions_list(init, parent), "already on a destructions list");
  EXPECT_DEATH(addr_of_lifetime_ptr(iek_type, init, olk_block), "bad il entry kind");
}

TEST_F(IlScopesTest, ScopeOfALocalVariable) {
  an_il_scope_ptr body = new_il_region(sck_function, 2, alloc_routine());
  an_il_scope_ptr block = alloc_scope(sck_block, 3, nullptr);
  add_scope_to_child_list(block, body);
  a_variable_ptr v = make_variable_in_scope(integer_type(ik_int), sc_auto, block);
  EXPECT_EQ(scope_of_local_variable(v), block);
  a_variable_ptr stray = alloc_variable(sc_auto);
  EXPECT_DEATH(scope_of_local_variable(stray), "scope not found");
}

TEST_F(IlScopesTest, VariablesByDepth) {
  a_type_ptr i = integer_type(ik_int);
  a_variable_ptr unlisted = make_variable(i, sc_static, -1);
  EXPECT_EQ(curr_file_scope->variables, nullptr);
  a_variable_ptr listed = make_variable(i, sc_unspecified, 0);
  EXPECT_EQ(curr_file_scope->variables, listed);
  EXPECT_EQ(listed->next, nullptr);
  remove_from_variables_list(listed, 0);
  EXPECT_EQ(curr_file_scope->variables, nullptr);
  EXPECT_DEATH(remove_from_variables_list(unlisted, 0), "not found");
  EXPECT_DEATH(make_variable(i, sc_auto, 0), "bad storage class for file scope list");

  misra2012_info_file = "info.h";
  a_variable_ptr p = make_variable(make_pointer_type(i, 0), sc_static, -1);
  a_type_ptr arr = alloc_type(tk_array);
  arr->variant.array.element_type = f_make_qualified_type(i, TQ_CONST);
  arr->variant.array.number_of_elements = 2;
  set_type_size(arr);
  a_variable_ptr a = make_variable(arr, sc_static, -1);
  misra2012_info_file = nullptr;
  EXPECT_EQ(p->misra_flags, 0x20);
  EXPECT_EQ(a->misra_flags, 0);  // an array of const elements
}

TEST_F(IlScopesTest, MovingATypeToTheEndOfItsList) {
  a_type_ptr a = alloc_type(tk_struct), b = alloc_type(tk_struct), c = alloc_type(tk_struct);
  for (a_type_ptr t : {a, b, c}) add_to_types_list(t, 0);
  move_to_end_of_types_list(a, 0);
  EXPECT_EQ(curr_file_scope->types, b);
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(c->next, a);
  EXPECT_EQ(list_tails_of_scope(curr_file_scope)->types, a);
  EXPECT_DEATH(move_to_end_of_types_list(alloc_type(tk_struct), 0), "cannot find type on types list");

  a_type_ptr tag_in_prototype = alloc_type(tk_struct);
  tag_in_prototype->declared_in_prototype_scope = 1;
  EXPECT_FALSE(type_belongs_on_scope_list(tag_in_prototype, 0));
  EXPECT_TRUE(type_belongs_on_scope_list(a, 0));
  EXPECT_FALSE(type_belongs_on_scope_list(make_pointer_type(error_type(), 0), 0));
}

}  // namespace
