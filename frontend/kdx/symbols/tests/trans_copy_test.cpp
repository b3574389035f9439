// The end of the wrap-up with further units: which regions belong to them, and the walk that
// proves no link or text of the primary unit's IL leads into them before they are freed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "expr_nodes.h"
#include "il_test_support.h"
#include "trans_copy.h"
#include "walk_entry.h"

namespace {

class TransCopyCheck : public IlTest {
 protected:
  void SetUp() override {
    IlTest::SetUp();
    reset_il_walk_state();
  }

  // A region standing for a further unit's file scope, with its own file scope entry.
  a_region_number further_file_scope_region() {
    a_region_number region = new_memory_region();
    auto *scope = static_cast<an_il_scope_ptr>(alloc_in_unit_file_scope(sizeof(an_il_scope), region));
    scope->kind = sck_file;
    region_il_scope_table[region] = scope;
    return region;
  }

  // An int type living in a further unit's region (a copy of the primary unit's).
  a_type_ptr further_int_type(a_region_number region) {
    auto *type = static_cast<a_type_ptr>(alloc_in_unit_file_scope(sizeof(a_type), region));
    std::memcpy(static_cast<void *>(type), integer_type(ik_int), sizeof(a_type));
    type->next = nullptr;
    return type;
  }

  a_variable_ptr file_variable(const char *name, a_type_ptr type) {
    a_variable_ptr v = alloc_variable(sc_unspecified);
    v->type = type;
    v->source_corresp.name = name;
    add_to_variables_list_of_scope(v, il_header.file_scope);
    return v;
  }

  // A routine of the primary unit whose body is the one expression statement make_expr gives.
  template <typename F> a_routine_ptr routine_with_expression(const char *name, F make_expr) {
    a_routine_ptr r = alloc_routine();
    r->source_corresp.name = name;
    r->type = make_routine_type_with_params(integer_type(ik_int), nullptr, nullptr, nullptr, nullptr);
    add_to_routines_list_of_scope(r, il_header.file_scope);
    a_region_number file_region = curr_il_region_number;
    an_il_scope_ptr body = new_il_region(sck_function, ++scope_number, r);
    a_statement_ptr statement = alloc_statement(stmk_expr);
    statement->expr = make_expr();
    a_statement_ptr block = alloc_statement(stmk_block);
    block->variant.block.statements = statement;
    body->block_statement = block;
    body->is_finished = 1;
    r->has_definition = 1;
    set_current_region(file_region);
    return r;
  }
  unsigned long scope_number = 1;
};

TEST_F(TransCopyCheck, FurtherUnitRegionsAreItsFileScopeAndItsOwnRoutinesBodies) {
  a_region_number further = further_file_scope_region();
  a_routine_ptr own = routine_with_expression("own", [] { return make_integer_value_node(1, ik_int); });
  a_routine_ptr other = routine_with_expression("other", [] { return make_integer_value_node(2, ik_int); });
  il_entry_prefix_flags(other) |= IEP_SECONDARY_UNIT;
  EXPECT_TRUE(is_further_unit_region(further));
  EXPECT_TRUE(is_further_unit_region(static_cast<a_region_number>(other->memory_region)));
  EXPECT_FALSE(is_further_unit_region(static_cast<a_region_number>(own->memory_region)));
  EXPECT_FALSE(is_further_unit_region(1));
  // A freed region is nobody's.
  free_memory_region(further);
  EXPECT_FALSE(is_further_unit_region(further));
}

TEST_F(TransCopyCheck, PrimaryILThatStaysInItsOwnMemoryPasses) {
  a_region_number further = further_file_scope_region();
  a_type_ptr other_int = further_int_type(further);
  (void)other_int;
  a_variable_ptr v = file_variable("v", make_pointer_type(integer_type(ik_int), 0));
  routine_with_expression("f", [&] { return make_variable_address_node(v); });
  check_no_secondary_il_pointers();
  // Run twice: the visit marks of the first walk do not hide entries from the second.
  check_no_secondary_il_pointers();
  SUCCEED();
}

TEST_F(TransCopyCheck, WithoutFurtherUnitsNothingIsWalked) {
  // A link into memory of no region at all is not looked at when no further unit exists.
  file_variable("v", integer_type(ik_int));
  check_no_secondary_il_pointers();
  SUCCEED();
}

TEST_F(TransCopyCheck, AFileScopeLinkIntoAFurtherUnitIsAnInternalError) {
  a_region_number further = further_file_scope_region();
  a_type_ptr other_int = further_int_type(further);
  // Through a pointer type the primary unit made: the link sits one entry deep.
  file_variable("p", make_pointer_type(other_int, 0));
  EXPECT_DEATH(check_no_secondary_il_pointers(), "remaining secondary IL pointer");
}

TEST_F(TransCopyCheck, ATextInAFurtherUnitsMemoryIsAnInternalError) {
  a_region_number further = further_file_scope_region();
  a_variable_ptr v = file_variable("v", integer_type(ik_int));
  char *name = static_cast<char *>(alloc_in_region(further, 8));
  std::strcpy(name, "v");
  v->source_corresp.name = name;
  EXPECT_DEATH(check_no_secondary_il_pointers(), "remaining secondary IL pointer");
}

TEST_F(TransCopyCheck, ARoutineBodyLinkIntoAFurtherUnitIsAnInternalError) {
  a_region_number further = further_file_scope_region();
  a_type_ptr other_int = further_int_type(further);
  routine_with_expression("f", [&] {
    an_expr_node_ptr value = make_integer_value_node(3, ik_int);
    value->type = other_int;
    return value;
  });
  EXPECT_DEATH(check_no_secondary_il_pointers(), "remaining secondary IL pointer");
}

TEST_F(TransCopyCheck, TheFurtherUnitsOwnBodiesAreNotWalked) {
  a_region_number further = further_file_scope_region();
  a_type_ptr other_int = further_int_type(further);
  a_routine_ptr other = routine_with_expression("other", [&] {
    an_expr_node_ptr value = make_integer_value_node(3, ik_int);
    value->type = other_int;
    return value;
  });
  // The routine is the further unit's: its body is freed with it, its own links do not count.
  il_entry_prefix_flags(other) |= IEP_SECONDARY_UNIT;
  remove_from_routines_list_of_scope(other, il_header.file_scope);
  check_no_secondary_il_pointers();
  SUCCEED();
}

// The re-ordering of the file scope's types list.
class TransCopyTypeOrder : public IlTest {
 protected:
  // Lists a type at file scope under a name (tags and typedefs are named).
  a_type_ptr listed(a_type_ptr type, const char *name = nullptr) {
    type->source_corresp.name = name;
    add_to_types_list_of_scope(type, il_header.file_scope);
    return type;
  }
  a_type_ptr structure(const char *name, std::vector<a_type_ptr> field_types) {
    a_type_ptr s = alloc_type(tk_struct);
    a_field_ptr *tail = &s->variant.class_struct_union.field_list;
    for (a_type_ptr t : field_types) {
      a_field_ptr f = alloc_field();
      f->type = t;
      f->owner_type = s;
      *tail = f;
      tail = &f->next;
    }
    return listed(s, name);
  }
  a_type_ptr typedef_of(const char *name, a_type_ptr type) {
    a_type_ptr t = alloc_type(tk_typeref);
    t->variant.typeref.type = type;
    return listed(t, name);
  }
  a_type_ptr array_of(a_type_ptr element, a_targ_size_t count) {
    a_type_ptr a = alloc_type(tk_array);
    a->variant.array.element_type = element;
    a->variant.array.number_of_elements = count;
    return a;
  }
  a_type_ptr enumeration(const char *name) {
    a_type_ptr e = alloc_type(tk_integer);
    e->variant.integer.int_kind = ik_int;
    e->variant.integer.is_enum = 1;
    return listed(e, name);
  }
  // The names of the list in order ("?" for an unnamed type).
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (a_type_ptr t = il_header.file_scope->types; t != nullptr; t = t->next)
      names.push_back(t->source_corresp.name != nullptr ? t->source_corresp.name : "?");
    return names;
  }
  using names = std::vector<std::string>;
};

TEST_F(TransCopyTypeOrder, AStructComesAfterTheStructsItsFieldsHoldAndUnrelatedTypesKeepTheirOrder) {
  a_type_ptr b = alloc_type(tk_struct);
  structure("X", {integer_type(ik_int)});
  structure("A", {b, make_pointer_type(integer_type(ik_int), 0)});
  enumeration("E");
  // B holds a typedef's array whose element struct C stands last.
  a_type_ptr c = alloc_type(tk_struct);
  a_type_ptr cs = typedef_of("Cs", array_of(c, 2));
  b->variant.class_struct_union.field_list = alloc_field();
  b->variant.class_struct_union.field_list->type = cs;
  listed(b, "B");
  c->variant.class_struct_union.field_list = alloc_field();
  c->variant.class_struct_union.field_list->type = integer_type(ik_char);
  listed(c, "C");
  order_file_scope_types();
  EXPECT_EQ(order(), (names{"X", "C", "Cs", "B", "A", "E"}));
}

TEST_F(TransCopyTypeOrder, APointerNeedsAStructOrEnumerationOnlyDeclaredAndATypedefItNamesBeforeIt) {
  a_type_ptr later = alloc_type(tk_struct);
  a_type_ptr e = alloc_type(tk_integer);
  e->variant.integer.int_kind = ik_int;
  e->variant.integer.is_enum = 1;
  a_type_ptr word = alloc_type(tk_typeref);
  word->variant.typeref.type = integer_type(ik_short);
  structure("A", {make_pointer_type(later, 0), make_pointer_type(e, 0), make_pointer_type(word, 0)});
  listed(later, "Later");
  listed(e, "E");
  listed(word, "Word");
  order_file_scope_types();
  EXPECT_EQ(order(), (names{"Word", "A", "Later", "E"}));
}

TEST_F(TransCopyTypeOrder, ARoutineTypeNeedsItsResultAndParameterTypesDeclared) {
  a_type_ptr result = alloc_type(tk_typeref);
  result->variant.typeref.type = integer_type(ik_long);
  a_type_ptr param = alloc_type(tk_typeref);
  param->variant.typeref.type = integer_type(ik_char);
  a_type_ptr routine = make_routine_type_with_params(result, nullptr, nullptr, nullptr, nullptr);
  a_param_type_ptr p = alloc_param_type(param);
  routine->variant.routine.extra_info->param_type_list = p;
  typedef_of("Handler", routine);
  listed(param, "Param");
  listed(result, "Result");
  order_file_scope_types();
  // The routine type itself is no entry of the list here; the typedef that names it is.
  EXPECT_EQ(order(), (names{"Result", "Param", "Handler"}));
}

TEST_F(TransCopyTypeOrder, TheTailAndTheLastOrderedTypeFollowTheNewOrder) {
  a_type_ptr b = alloc_type(tk_struct);
  structure("A", {b});
  listed(b, "B");
  a_trans_unit unit{};
  a_trans_unit *saved = primary_trans_unit;
  primary_trans_unit = &unit;
  order_file_scope_types();
  primary_trans_unit = saved;
  EXPECT_EQ(order(), (names{"B", "A"}));
  EXPECT_EQ(unit.last_ordered_type, il_header.file_scope->types->next);
  // A type listed afterwards goes behind A, not behind B.
  structure("Z", {});
  EXPECT_EQ(order(), (names{"B", "A", "Z"}));
}

TEST_F(TransCopyTypeOrder, AListInOrderStaysAsItIsAndAnEmptyListIsLeftAlone) {
  order_file_scope_types();
  EXPECT_EQ(il_header.file_scope->types, nullptr);
  a_type_ptr b = structure("B", {integer_type(ik_int)});
  structure("A", {b});
  typedef_of("T", b);
  order_file_scope_types();
  EXPECT_EQ(order(), (names{"B", "A", "T"}));
}

} // namespace
