// C++ parts of the type constructors and of the type-tree walks: template parameters,
// class members and bases, exception specifications, deduction marks, this pointers,
// abstract classes, pointer-to-member types and the copying of template-parameter
// constants.
#include <cstdio>
#include <cstring>

#include "constants.h"
#include "expr_nodes.h"
#include "il_copy.h"
#include "scope_stk.h"
#include "symbol_tbl.h"
#include "il_test_support.h"

namespace {

class TypeCppTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_primary_unit(tf_qk500, lm_cplusplus);
    error_output = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(error_output);
    error_output = stderr;
    language_mode = lm_ansi_c;
  }

  a_type_ptr cls(const char *name) {
    a_type_ptr t = alloc_type(tk_class);
    t->source_corresp.name = name;
    return t;
  }
  // Template parameter T of the class template owner.
  a_type_ptr template_param(a_type_ptr owner) {
    a_type_ptr t = alloc_type(tk_template_param);
    t->variant.template_param.extra_info->owner_class = owner;
    t->variant.template_param.extra_info->of_class_template = owner != nullptr;
    return t;
  }
  a_type_ptr routine(a_type_ptr result, std::initializer_list<a_type_ptr> params) {
    a_type_ptr r = alloc_type(tk_routine);
    r->variant.routine.return_type = result;
    r->variant.routine.extra_info->prototyped = 1;
    for (a_type_ptr p : params) append_param_type(r, alloc_param_type(p));
    return r;
  }
  a_field_ptr add_field(a_type_ptr owner, a_type_ptr type) {
    a_field_ptr f = alloc_field();
    f->type = type;
    f->owner_type = owner;
    f->next = owner->variant.class_struct_union.field_list;
    owner->variant.class_struct_union.field_list = f;
    return f;
  }
  a_template_arg_ptr type_arg(a_type_ptr type) {
    a_template_arg_ptr a = alloc_template_arg(0);
    a->variant.type = type;
    return a;
  }
  a_template_arg_ptr constant_arg(long long value) {
    a_template_arg_ptr a = alloc_template_arg(1);
    a->variant.constant = alloc_constant(ck_integer);
    make_integer_constant(a->variant.constant, value, ik_int);
    return a;
  }
};

// Death tests read the internal error from standard error.
template <typename F> void on_stderr(F f) {
  error_output = stderr;
  f();
}

TEST_F(TypeCppTreeTest, TemplateParametersAreFoundThroughMembersArgumentsAndTheirClass) {
  a_type_ptr K = cls("K"), T = template_param(K), U = template_param(nullptr);
  a_type_ptr holder = cls("Holder");
  add_field(holder, ptr(T));
  a_type_ptr instance = cls("List<T>");
  instance->variant.class_struct_union.is_template_instance = 1;
  instance->variant.class_struct_union.extra_info->template_args = type_arg(U);
  struct a_case {
    const char *text;
    a_type_ptr type, searched;
    bool found;
  } cases[] = {
      {"pointer to T", ptr(T), T, true},
      {"member of type T*", holder, T, true},
      {"argument of an instance", instance, U, true},
      {"other parameter", ptr(T), U, false},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(type_involves_template_param(c.type, c.searched), c.found);
  }
  EXPECT_TRUE(contains_template_param_type(holder));
  // T belongs to the class template K: the walk goes on to K.
  EXPECT_TRUE(type_involves_class(ptr(T), K));
  EXPECT_FALSE(type_involves_class(ptr(U), K));
  a_type_ptr broken = template_param(nullptr);
  broken->variant.template_param.extra_info->of_class_template = 1;
  EXPECT_DEATH(on_stderr([&] { type_involves_class(broken, K); }), "template parameter owner is not a class");

  a_type_ptr array_instance = cls("Array<3>");
  array_instance->variant.class_struct_union.extra_info->template_args = constant_arg(3);
  a_constant_ptr three = alloc_constant(ck_integer), four = alloc_constant(ck_integer);
  make_integer_constant(three, 3, ik_int);
  make_integer_constant(four, 4, ik_int);
  EXPECT_TRUE(type_involves_template_constant(ptr(array_instance), three));
  EXPECT_FALSE(type_involves_template_constant(ptr(array_instance), four));
}

// A class reached again through its own members (a list node's pointer to its kind, two
// classes pointing at each other) is searched once: the walks end.
TEST_F(TypeCppTreeTest, WalksThroughSelfReferringClassesEnd) {
  a_type_ptr node = cls("Node"), owner = cls("Owner"), other = cls("Other");
  add_field(node, ptr(node));
  add_field(owner, ptr(node));
  add_field(owner, ptr(other));
  add_field(other, ptr(owner));
  a_type_ptr T = template_param(nullptr);
  EXPECT_FALSE(is_dependent_type(ptr(owner)));
  EXPECT_FALSE(contains_template_param_type(node));
  EXPECT_FALSE(type_contains_error_type(other));
  add_field(other, ptr(T));
  EXPECT_TRUE(contains_template_param_type(owner));
  EXPECT_FALSE(type_involves_template_param(ptr(node), T));
}

TEST_F(TypeCppTreeTest, DeductionStopsAtDependentMemberTypes) {
  a_type_ptr T = template_param(nullptr);
  a_type_ptr member_of_dependent = alloc_type(tk_typeref);
  member_of_dependent->source_corresp.name = "type";
  member_of_dependent->variant.typeref.type = T;
  member_of_dependent->variant.typeref.template_dependent = 1;
  EXPECT_TRUE(is_or_contains_deduced_template_param(ptr(T)));
  EXPECT_FALSE(is_or_contains_deduced_template_param(ptr(member_of_dependent)));

  a_type_ptr r = routine(void_type(), {ptr(T), member_of_dependent, integer_type(ik_int)});
  mark_params_with_deduced_template_params(r);
  a_param_type_ptr p = r->variant.routine.extra_info->param_type_list;
  EXPECT_TRUE(p->takes_part_in_deduction);
  EXPECT_FALSE(p->next->takes_part_in_deduction);
  EXPECT_FALSE(p->next->next->takes_part_in_deduction);
  EXPECT_DEATH(on_stderr([&] { mark_params_with_deduced_template_params(integer_type(ik_int)); }), "not a routine type");
  language_mode = lm_ansi_c;
  EXPECT_DEATH(on_stderr([&] { is_or_contains_deduced_template_param(T); }), "not callable in C mode");
}

TEST_F(TypeCppTreeTest, ExceptionSpecificationsAreWalkedInCpp) {
  an_exception_spec_type bad{nullptr, error_type()};
  an_exception_specification spec{&bad, 0};
  a_type_ptr r = routine(void_type(), {});
  r->variant.routine.extra_info->exception_specification = &spec;
  EXPECT_TRUE(type_contains_error_type(ptr(r)));
  language_mode = lm_ansi_c;
  EXPECT_FALSE(type_contains_error_type(ptr(r)));
}

TEST_F(TypeCppTreeTest, ModifyingARoutineTypeReplacesItsClassAndRecomputesDeduction) {
  a_type_ptr K = cls("K"), L = cls("L"), T = template_param(nullptr);
  a_type_ptr r = routine(void_type(), {integer_type(ik_int)});
  r->variant.routine.extra_info->class_type = K;
  EXPECT_EQ(traverse_and_modify_type_tree(r, [](a_type_ptr, a_type_ptr *) { return a_boolean(false); }, 0), r);
  static a_type_ptr from, to;
  from = K, to = L;
  a_type_ptr moved = traverse_and_modify_type_tree(
      r, [](a_type_ptr t, a_type_ptr *replacement) {
        if (t != from) return a_boolean(false);
        *replacement = to;
        return a_boolean(true);
      }, 0);
  ASSERT_NE(moved, r);
  EXPECT_EQ(moved->variant.routine.extra_info->class_type, L);
  from = integer_type(ik_int), to = ptr(T);
  a_type_ptr deduced = traverse_and_modify_type_tree(
      r, [](a_type_ptr t, a_type_ptr *replacement) {
        if (t != from) return a_boolean(false);
        *replacement = to;
        return a_boolean(true);
      }, 0);
  EXPECT_TRUE(deduced->variant.routine.extra_info->param_type_list->takes_part_in_deduction);
}

TEST_F(TypeCppTreeTest, ThisPointerOfMemberRoutines) {
  a_type_ptr C = cls("C");
  a_type_ptr plain = routine(void_type(), {}), const_restrict = routine(void_type(), {});
  plain->variant.routine.extra_info->class_type = C;
  const_restrict->variant.routine.extra_info->class_type = C;
  const_restrict->variant.routine.extra_info->this_qualifiers = TQ_CONST | TQ_RESTRICT;
  a_type_ptr t = this_param_type(plain);
  EXPECT_EQ(t, ptr(C));
  a_type_ptr q = this_param_type(const_restrict);
  EXPECT_EQ(get_type_qualifiers(q, true), a_type_qualifier_set(TQ_RESTRICT));
  a_type_ptr pointed = type_pointed_to(q);
  EXPECT_EQ(get_type_qualifiers(pointed, true), a_type_qualifier_set(TQ_CONST));
  EXPECT_EQ(f_skip_typerefs(pointed), C);
  EXPECT_DEATH(on_stderr([&] { this_param_type(routine(void_type(), {})); }), "not a member routine type");
}

TEST_F(TypeCppTreeTest, DependentMemberTypedefsAreStripped) {
  a_type_ptr dependent = cls("D<T>");
  dependent->variant.class_struct_union.is_dependent = 1;
  a_type_ptr member = alloc_type(tk_typeref);
  member->source_corresp.name = "value_type";
  member->source_corresp.is_class_member = 1;
  member->source_corresp.parent = dependent;
  member->variant.typeref.type = integer_type(ik_long);
  a_type_ptr plain_typedef = alloc_type(tk_typeref);
  plain_typedef->source_corresp.name = "size_type";
  plain_typedef->variant.typeref.type = integer_type(ik_int);
  EXPECT_EQ(strip_dependent_member_typedefs(member), integer_type(ik_long));
  EXPECT_EQ(strip_dependent_member_typedefs(ptr(member)), ptr(integer_type(ik_long)));
  EXPECT_EQ(strip_dependent_member_typedefs(ptr(plain_typedef)), ptr(plain_typedef));
}

TEST_F(TypeCppTreeTest, TemplateParametersAndDependentTypesAreIdenticalByPlace) {
  auto param = [this](int kind, int position, int depth) {
    a_type_ptr t = template_param(nullptr);
    t->variant.template_param.extra_info->param_kind = kind;
    t->variant.template_param.extra_info->position = position;
    t->variant.template_param.extra_info->depth = depth;
    return t;
  };
  a_type_ptr t1 = param(1, 1, 0);
  struct a_case {
    const char *text;
    a_type_ptr other;
    bool identical;
  } cases[] = {
      {"same kind and place", param(1, 1, 0), true},
      {"other position", param(1, 2, 0), false},
      {"other depth", param(1, 1, 1), false},
      {"other kind", param(2, 1, 0), false},
      {"kind not set", param(0, 1, 0), false},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(f_identical_types(t1, c.other, 0), c.identical);
    EXPECT_EQ(f_types_are_compatible(t1, c.other, 0), c.identical);
  }
  EXPECT_DEATH(on_stderr([&] { f_identical_types(t1, param(7, 1, 0), 0); }), "bad templ param type kind");

  // Typerefs that stand for dependent types compare by their expressions.
  auto dependent = [](an_expr_node_ptr e) {
    a_type_ptr t = alloc_type(tk_typeref);
    t->variant.typeref.type = unknown_type();
    t->variant.typeref.template_dependent = 1;
    t->variant.typeref.dependent_expr = e;
    return t;
  };
  a_type_ptr d1 = dependent(make_integer_constant_node(2, ik_int));
  a_type_ptr d2 = dependent(make_integer_constant_node(2, ik_int));
  a_type_ptr d3 = dependent(make_integer_constant_node(3, ik_int));
  EXPECT_TRUE(f_identical_types(d1, d2, 0));
  EXPECT_FALSE(f_identical_types(d1, d3, 0));

  // Array bounds that depend on template parameters are equal when their constants are.
  auto dependent_array = [](long long n) {
    a_constant_ptr bound = alloc_constant(ck_integer);
    make_integer_constant(bound, n, ik_int);
    a_type_ptr t = alloc_type(tk_array);
    t->variant.array.element_type = integer_type(ik_int);
    t->variant.array.bound_not_constant = 1;
    t->variant.array.bound = bound;
    set_type_size(t);
    return t;
  };
  EXPECT_TRUE(f_types_are_compatible(dependent_array(4), dependent_array(4), 0));
  EXPECT_FALSE(f_types_are_compatible(dependent_array(4), dependent_array(5), 0));
}

TEST_F(TypeCppTreeTest, LinkageOfRoutineTypesFollowsTheSettings) {
  struct a_case {
    const char *text;
    bool in_type, lenient_option, lenient;
    bool compatible, identical;
  } cases[] = {
      {"linkage not part of the type", false, false, false, true, true},
      {"part of the type", true, false, false, false, false},
      {"lenient without the option", true, false, true, false, false},
      {"lenient with the option", true, true, true, true, false},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    linkage_in_routine_types = c.in_type;
    lenient_routine_linkage = c.lenient_option;
    EXPECT_EQ(routine_linkages_are_compatible(nlk_c, nlk_cpp, c.lenient), c.compatible);
    EXPECT_EQ(routine_linkages_are_identical(nlk_c, nlk_cpp), c.identical);
    EXPECT_TRUE(routine_linkages_are_identical(nlk_c, nlk_c));
  }
  linkage_in_routine_types = lenient_routine_linkage = false;
  EXPECT_DEATH(on_stderr([] { routine_linkages_are_compatible(0, nlk_c, false); }), "unexpected linkage");
  routine_types_without_linkage = true;
  EXPECT_TRUE(routine_linkages_are_compatible(0, nlk_c, false));
  routine_types_without_linkage = false;
}

TEST_F(TypeCppTreeTest, NotedTypesReachTheFileScopeOnce) {
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = integer_type(ik_int);
  array->variant.array.number_of_elements = 4;
  set_type_size(array);
  note_type_use(ptr(array));
  EXPECT_TRUE(array->type_use_noted);
  int count = 0;
  for (a_type_ptr t = curr_file_scope->types; t != nullptr; t = t->next)
    if (t == array) count++;
  EXPECT_EQ(count, 1);
  note_type_use(array);
  count = 0;
  for (a_type_ptr t = curr_file_scope->types; t != nullptr; t = t->next)
    if (t == array) count++;
  EXPECT_EQ(count, 1);
}

TEST_F(TypeCppTreeTest, DeprecatedTypesAreReportedOnce) {
  a_type_ptr old_class = cls("Old");
  old_class->source_corresp.is_deprecated = 1;
  a_source_position at{5, 1};
  EXPECT_TRUE(report_deprecated_types_in_type(ptr(old_class), &at));
  EXPECT_FALSE(report_deprecated_types_in_type(ptr(cls("New")), &at));
  // A named typedef is reported for itself but not entered.
  a_type_ptr alias = alloc_type(tk_typeref);
  alias->source_corresp.name = "Alias";
  alias->variant.typeref.type = old_class;
  EXPECT_FALSE(report_deprecated_types_in_type(ptr(alias), &at));
}

// A scope stack of two entries above the file scope, for the queries that look at it.
struct a_fake_scope_stack {
  a_scope_stack_entry entries[3];
  a_scope_stack_entry *saved_entries = scope_stk_entries;
  int saved_top = scope_stk_top;
  a_fake_scope_stack(a_scope_kind first, a_scope_kind second) {
    std::memset(static_cast<void *>(entries), 0, sizeof entries);
    entries[0].kind = ssk_file;
    entries[1].kind = first;
    entries[2].kind = second;
    scope_stk_entries = entries;
    scope_stk_top = 2;
  }
  ~a_fake_scope_stack() {
    scope_stk_entries = saved_entries;
    scope_stk_top = saved_top;
  }
};

TEST_F(TypeCppTreeTest, ThisDesignatesACompleteObjectOnlyInConstructorsAndDestructors) {
  a_type_ptr C = cls("C");
  a_variable_ptr this_param = alloc_variable(sc_auto);
  this_param->type = ptr(C);
  this_param->this_parameter = 1;
  an_expr_node_ptr use = make_variable_node(this_param);
  a_routine_ptr member = alloc_routine();
  a_fake_scope_stack stack(ssk_class, ssk_routine);
  stack.entries[1].assoc_type = C;
  stack.entries[2].assoc_routine = member;
  struct a_case {
    const char *text;
    int special_kind;
    bool flag;
    a_type_ptr expected;
  } cases[] = {
      {"constructor", 1, true, C},
      {"destructor", 2, true, C},
      {"other member", 0, true, nullptr},
      {"constructor without the flag", 1, false, nullptr},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    member->special_kind = c.special_kind;
    EXPECT_EQ(node_complete_object_type(use, c.flag), c.expected);
  }
}

TEST_F(TypeCppTreeTest, ClassBeingDefinedIsTheInnermostClassScopeOrAnEnclosingOne) {
  a_type_ptr outer = cls("Outer"), inner = cls("Inner"), other = cls("Other");
  inner->source_corresp.is_class_member = 1;
  inner->source_corresp.parent = outer;
  for (a_type_ptr t : {outer, inner, other}) {
    add_field(t, integer_type(ik_int));
    t->incomplete = 0;
  }
  a_fake_scope_stack stack(ssk_class, ssk_block);
  stack.entries[1].assoc_type = inner;
  EXPECT_TRUE(class_being_defined_in_scope(inner));
  EXPECT_TRUE(class_being_defined_in_scope(outer));
  EXPECT_FALSE(class_being_defined_in_scope(other));
  outer->incomplete = 1;
  EXPECT_FALSE(class_being_defined_in_scope(outer));  // incomplete classes do not count
  stack.entries[2].kind = ssk_instantiation_boundary;
  EXPECT_FALSE(class_being_defined_in_scope(inner));
}

TEST_F(TypeCppTreeTest, TemplateParameterExpressionsAreEquivalentByShape) {
  a_type_ptr i = integer_type(ik_int);
  a_variable_ptr v = alloc_variable(sc_static), w = alloc_variable(sc_static);
  v->type = w->type = i;
  auto num = [](long long n) { return make_integer_constant_node(n, ik_int); };
  auto add = [i](an_expr_node_ptr x, an_expr_node_ptr y) {
    x->next = y;
    return make_operation_node(eok_add, i, x);
  };
  auto sizeof_type = [](a_type_ptr t) {
    an_expr_node_ptr n = alloc_expr_node(enk_sizeof);
    n->variant.sizeof_info.is_type = 1;
    n->variant.sizeof_info.operand.type = t;
    return n;
  };
  struct a_case {
    const char *text;
    an_expr_node_ptr a, b;
    bool equivalent;
  } cases[] = {
      {"both null", nullptr, nullptr, true},
      {"one null", num(1), nullptr, false},
      {"equal constants", num(2), num(2), true},
      {"other constants", num(2), num(3), false},
      {"same variable", make_variable_node(v), make_variable_node(v), true},
      {"other variable", make_variable_node(v), make_variable_node(w), false},
      {"same sum", add(num(1), make_variable_node(v)), add(num(1), make_variable_node(v)), true},
      {"operands differ", add(num(1), make_variable_node(v)), add(num(2), make_variable_node(v)), false},
      {"sizeof of the same type", sizeof_type(i), sizeof_type(i), true},
      {"sizeof of other types", sizeof_type(i), sizeof_type(integer_type(ik_char)), false},
      {"error nodes never", make_error_node(), make_error_node(), false},
      {"address of the ellipsis", alloc_expr_node(enk_address_of_ellipsis), alloc_expr_node(enk_address_of_ellipsis), true},
      {"different kinds", num(1), make_variable_node(v), false},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(compare_template_param_constant_expr(c.a, c.b), c.equivalent);
  }
  an_expr_node_ptr empty = alloc_expr_node(enk_operation);
  EXPECT_DEATH(on_stderr([&] { compare_template_param_constant_expr(empty, alloc_expr_node(enk_operation)); }),
               "operation without operands");
}

TEST_F(TypeCppTreeTest, RoutineTypesTakeOnlyNearOrFarAndOnlyInTheSixteenBitMode) {
  a_type_ptr r = routine(void_type(), {});
  int saved = near_far_model;
  near_far_model = 1;
  EXPECT_NE(f_make_qualified_type(r, TQ_FAR), nullptr);
  EXPECT_DEATH(on_stderr([&] { f_make_qualified_type(r, TQ_CONST); }), "qualified routine type");
  near_far_model = 0;
  EXPECT_DEATH(on_stderr([&] { f_make_qualified_type(r, TQ_FAR); }), "qualified routine type");
  near_far_model = saved;
}

TEST_F(TypeCppTreeTest, EnumerationsAsIntegralFollowTheSetting) {
  a_type_ptr e = alloc_type(tk_integer);
  e->variant.integer.int_kind = ik_int;
  e->variant.integer.is_enum = 1;
  EXPECT_FALSE(is_integral_type(e));  // standard C++
  language_mode = lm_ansi_c;
  EXPECT_TRUE(is_integral_type(e));
  enums_are_integral_setting = 0;
  EXPECT_FALSE(is_integral_type(e));
  set_enums_not_integral();  // back to what the mode says
  EXPECT_TRUE(is_integral_type(e));
}

TEST_F(TypeCppTreeTest, AbstractClassesAreRejectedAsParametersAndResults) {
  a_type_ptr abstract = cls("Shape");
  abstract->variant.class_struct_union.is_abstract = 1;
  abstract->incomplete = 0;
  a_type_ptr pending = cls("Later<int>");
  pending->incomplete = 1;
  pending->variant.class_struct_union.is_template_instance = 1;
  pending->variant.class_struct_union.is_abstract = 1;
  a_source_position at{10, 3};

  unsigned long before = error_count;
  a_param_type_ptr p = make_param_type_at(abstract, &at);
  EXPECT_EQ(error_count, before + 1);  // 603
  check_abstract_class_param(p, &at);  // checked once
  EXPECT_EQ(error_count, before + 1);
  make_param_type_at(pending, &at);  // deferred to the instantiation
  make_param_type_at(ptr(abstract), &at);
  EXPECT_EQ(error_count, before + 1);

  a_type_ptr r = routine(abstract, {});
  check_abstract_class_in_routine_type(r, nullptr);  // no position: no message, but checked
  check_abstract_class_in_routine_type(r, &at);
  EXPECT_EQ(error_count, before + 1);
  a_type_ptr r2 = routine(abstract, {});
  check_abstract_class_in_routine_type(r2, &at);  // 323
  EXPECT_EQ(error_count, before + 2);

  language_mode = lm_ansi_c;
  make_param_type_at(abstract, &at);
  EXPECT_EQ(error_count, before + 2);
}

TEST_F(TypeCppTreeTest, PointersToMemberRoutinesCarryTheClass) {
  a_type_ptr C = cls("C");
  a_type_ptr r = routine(integer_type(ik_int), {});
  a_type_ptr pm = make_ptr_to_member_type(r, C, 0);
  a_type_ptr member = pm_member_type(pm);
  EXPECT_EQ(f_skip_typerefs(member)->variant.routine.extra_info->class_type, C);
  EXPECT_EQ(r->variant.routine.extra_info->class_type, nullptr);  // the original is unchanged
  a_type_ptr data_pm = make_ptr_to_member_type(integer_type(ik_int), C, 0);
  EXPECT_EQ(make_ptr_to_member_type(integer_type(ik_int), C, 0), data_pm);
}

TEST_F(TypeCppTreeTest, TemplateArgumentListsAreCopiedInOrder) {
  a_template_arg_ptr first = type_arg(integer_type(ik_int));
  first->next = constant_arg(7);
  a_template_arg_ptr copy = copy_template_arg_list(first);
  ASSERT_NE(copy, first);
  EXPECT_EQ(copy->variant.type, integer_type(ik_int));
  ASSERT_NE(copy->next, nullptr);
  EXPECT_NE(copy->next, first->next);
  EXPECT_EQ(copy->next->variant.constant, first->next->variant.constant);
  EXPECT_EQ(copy->next->next, nullptr);
  EXPECT_EQ(copy_template_arg_list(nullptr), nullptr);
}

TEST_F(TypeCppTreeTest, TemplateParameterConstantsCompareAndHashByStructure) {
  // Sub-kind 4 refers to another constant; sub-kind 1 holds an expression.
  a_constant_ptr five = alloc_constant(ck_integer), other_five = alloc_constant(ck_integer);
  make_integer_constant(five, 5, ik_int);
  make_integer_constant(other_five, 5, ik_int);
  a_constant_ptr a = alloc_constant(ck_template_param), b = alloc_constant(ck_template_param);
  a->type = b->type = integer_type(ik_int);
  set_template_param_constant_kind(a, 4);
  set_template_param_constant_kind(b, 4);
  a->variant.templ_param.words[0] = five;
  b->variant.templ_param.words[0] = other_five;
  EXPECT_EQ(compare_constants(a, b, 0), 1);
  make_integer_constant(other_five, 6, ik_int);
  EXPECT_EQ(compare_constants(a, b, 0), 0);

  a_constant_ptr copy = i_copy_constant_full(a, nullptr, 0, nullptr);
  EXPECT_NE(copy->variant.templ_param.words[0], five);
  EXPECT_EQ(compare_constants(copy, a, 0), 1);

  // Class template instances hash by their arguments.
  a_type_ptr x = cls("X<int>"), y = cls("X<long>"), z = cls("X<int>");
  for (a_type_ptr t : {x, y, z}) t->variant.class_struct_union.is_template_instance = 1;
  x->variant.class_struct_union.extra_info->template_args = type_arg(integer_type(ik_int));
  y->variant.class_struct_union.extra_info->template_args = type_arg(integer_type(ik_long));
  z->variant.class_struct_union.extra_info->template_args = type_arg(integer_type(ik_int));
  EXPECT_EQ(hash_type_structure(x), hash_type_structure(z));
  EXPECT_NE(hash_type_structure(x), hash_type_structure(y));
  EXPECT_EQ(hash_type_structure(x), tk_class + 37 + ik_int + 53ul);
  x->variant.class_struct_union.extra_info->structure_hash = 999;
  EXPECT_EQ(hash_type_structure(x), 999ul);
}

}  // namespace
