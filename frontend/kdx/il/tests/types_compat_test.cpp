// Type identity, compatibility and composite types, checked against a table of C type pairs.
#include "il_copy.h"
#include "il_test_support.h"

namespace {

using TypesCompatTest = IlTest;

a_type_ptr array_of(a_type_ptr element, a_targ_size_t count) {
  a_type_ptr t = alloc_type(tk_array);
  t->variant.array.element_type = element;
  t->variant.array.number_of_elements = count;
  set_type_size(t);
  return t;
}

a_type_ptr enum_type(const char *name) {
  a_type_ptr t = alloc_type(tk_integer);
  t->variant.integer.int_kind = ik_int;
  t->variant.integer.is_enum = 1;
  t->source_corresp.name = name;
  set_type_size(t);
  return t;
}

a_type_ptr struct_type(const char *name) {
  a_type_ptr t = alloc_type(tk_struct);
  t->source_corresp.name = name;
  return t;
}

// A routine type returning int with the given parameter types.
a_type_ptr routine(bool prototyped, std::initializer_list<a_type_ptr> params, bool old_style = false) {
  a_type_ptr r = alloc_type(tk_routine);
  r->variant.routine.return_type = t_int();
  r->variant.routine.extra_info->prototyped = prototyped;
  r->variant.routine.extra_info->old_style_definition = old_style;
  for (a_type_ptr p : params) append_param_type(r, alloc_param_type(p));
  return r;
}

a_type_ptr evenaccess(a_type_ptr t) { return f_make_qualified_type(t, TQ_EVENACCESS); }

struct a_pair_case {
  const char *text;
  a_type_ptr (*first)();
  a_type_ptr (*second)();
  int flags;
  bool compatible;
};

const a_pair_case c_type_pairs[] = {
    {"int / int", t_int, t_int, 0, true},
    {"int / signed int", t_int, [] { return signed_integer_type(ik_int); }, 0, true},
    {"int / long (same size)", t_int, [] { return integer_type(ik_long); }, 0, false},
    {"int / unsigned int", t_int, [] { return integer_type(ik_unsigned_int); }, 0, false},
    {"char / signed char", [] { return integer_type(ik_char); }, [] { return integer_type(ik_signed_char); }, 0, false},
    {"int / const int", t_int, [] { return f_make_qualified_type(t_int(), TQ_CONST); }, 0, false},
    {"int / const int, top qualifiers ignored", t_int,
     [] { return f_make_qualified_type(t_int(), TQ_CONST); }, TC_IGNORE_TOP_QUALIFIERS, true},
    {"enum E / int", [] { return enum_type("E"); }, t_int, 0, true},
    {"enum E / int, enums distinct", [] { return enum_type("E"); }, t_int, TC_ENUM_DISTINCT, false},
    {"enum E / enum F", [] { return enum_type("E"); }, [] { return enum_type("F"); }, 0, false},
    {"int[] / int[10]", [] { return array_of(t_int(), 0); }, [] { return array_of(t_int(), 10); }, 0, true},
    {"int[5] / int[10]", [] { return array_of(t_int(), 5); }, [] { return array_of(t_int(), 10); }, 0, false},
    {"int[10] / long[10]", [] { return array_of(t_int(), 10); },
     [] { return array_of(integer_type(ik_long), 10); }, 0, false},
    {"int * / int *", [] { return ptr(t_int()); }, [] { return ptr(t_int()); }, 0, true},
    {"int * / __evenaccess int *", [] { return ptr(t_int()); }, [] { return ptr(evenaccess(t_int())); }, 0, false},
    {"int * / const int *", [] { return ptr(t_int()); },
     [] { return ptr(f_make_qualified_type(t_int(), TQ_CONST)); }, TC_IGNORE_TOP_QUALIFIERS, false},
    {"struct S / struct S", [] { return struct_type("S"); }, nullptr, 0, true},
    {"struct S / another struct S", [] { return struct_type("S"); }, [] { return struct_type("S"); }, 0, false},
    {"int (char) / int ()", [] { return routine(true, {integer_type(ik_char)}); }, [] { return routine(false, {}); }, 0,
     true},
    {"int (char) / int f(c) char c;", [] { return routine(true, {integer_type(ik_char)}); },
     [] { return routine(false, {integer_type(ik_char)}, true); }, 0, false},
    {"int (int) / int f(c) char c;", [] { return routine(true, {t_int()}); },
     [] { return routine(false, {integer_type(ik_char)}, true); }, 0, true},
    {"int (int) / int (long)", [] { return routine(true, {t_int()}); },
     [] { return routine(true, {integer_type(ik_long)}); }, 0, false},
    {"int (int) / int (int, int)", [] { return routine(true, {t_int()}); },
     [] { return routine(true, {t_int(), t_int()}); }, 0, false},
    {"error / int, errors compatible", error_type, t_int, TC_ERROR_COMPATIBLE, true},
    {"float / double", [] { return float_type(fk_float); }, [] { return float_type(fk_double); }, 0, false},
    {"__fp16 / float", fp16_type, [] { return float_type(fk_float); }, 0, false},
};

TEST_F(TypesCompatTest, CompatibilityOfCTypePairs) {
  for (const a_pair_case &c : c_type_pairs) {
    a_type_ptr a = c.first();
    a_type_ptr b = c.second != nullptr ? c.second() : a;
    EXPECT_EQ(f_types_are_compatible(a, b, c.flags), c.compatible) << c.text;
    EXPECT_EQ(f_types_are_compatible(b, a, c.flags), c.compatible) << c.text << " (reversed)";
  }
}

TEST_F(TypesCompatTest, EnumerationsAreDistinctInCplusplus) {
  language_mode = lm_cplusplus;
  EXPECT_FALSE(f_types_are_compatible(enum_type("E"), t_int(), 0));
}

TEST_F(TypesCompatTest, IdentityIsStricterThanCompatibility) {
  EXPECT_TRUE(f_identical_types(t_int(), signed_integer_type(ik_int), 0));
  EXPECT_FALSE(f_identical_types(array_of(t_int(), 0), array_of(t_int(), 10), 0));
  EXPECT_FALSE(f_identical_types(routine(true, {}), routine(false, {}), 0));
  EXPECT_TRUE(f_identical_types(routine(true, {t_int()}), routine(true, {t_int()}), 0));
  EXPECT_FALSE(f_identical_types(make_reference_type(t_int()), ptr(t_int()), 0));
  EXPECT_TRUE(f_identical_types(make_reference_type(t_int()), ptr(t_int()), 0x1));
}

TEST_F(TypesCompatTest, CompositeTypes) {
  a_type_ptr unknown = array_of(t_int(), 0), ten = array_of(t_int(), 10);
  EXPECT_EQ(composite_type(unknown, ten), ten);
  EXPECT_EQ(composite_type(ten, unknown), ten);
  // The composite of pointers to them is a pointer to the array with the bound.
  EXPECT_EQ(type_pointed_to(composite_type(ptr(unknown), ptr(ten))), ten);

  a_type_ptr proto = routine(true, {integer_type(ik_char)});
  a_type_ptr plain = routine(false, {});
  EXPECT_EQ(composite_type(plain, proto), proto);
  EXPECT_EQ(composite_type(proto, plain), proto);

  // Parameter by parameter: int (int[], int[10]) with int (int[5], int[]).
  a_type_ptr r1 = routine(true, {unknown, ten});
  a_type_ptr five = array_of(t_int(), 5);
  a_type_ptr r2 = routine(true, {five, unknown});
  a_type_ptr r = composite_type(r1, r2);
  a_param_type_ptr p = r->variant.routine.extra_info->param_type_list;
  EXPECT_EQ(p->type, five);
  EXPECT_EQ(p->next->type, ten);
  EXPECT_NE(r, r1);

  // The result keeps the first type's top-level qualifiers.
  a_type_ptr c_unknown = f_make_qualified_type(ptr(unknown), TQ_CONST);
  a_type_ptr comp = composite_type(c_unknown, f_make_qualified_type(ptr(ten), TQ_CONST));
  EXPECT_EQ(get_type_qualifiers(comp, true), a_type_qualifier_set(TQ_CONST));
  EXPECT_EQ(type_pointed_to(comp), ten);

  EXPECT_EQ(composite_type(error_type(), t_int()), error_type());
  EXPECT_DEATH(composite_type(t_int(), float_type(fk_float)), "omposite_type: kinds not equal");
}

TEST_F(TypesCompatTest, RelaxedPointerCompatibility) {
  a_type_ptr pi = ptr(t_int()), pl = ptr(integer_type(ik_long));
  EXPECT_TRUE(composite_pointer_compatible(pi, pl));  // both 4 bytes on QK500
  EXPECT_TRUE(composite_pointer_compatible(ptr(void_type()), ptr(integer_type(ik_char))));
  EXPECT_FALSE(composite_pointer_compatible(ptr(t_int()), ptr(integer_type(ik_short))));
  strict = 1;
  EXPECT_FALSE(composite_pointer_compatible(pi, pl));
  // Strict mode groups integer kinds by size class, not by size.
  EXPECT_TRUE(composite_pointer_compatible(integer_type(ik_unsigned_int), t_int()));
  EXPECT_FALSE(composite_pointer_compatible(integer_type(ik_long), t_int()));
  EXPECT_FALSE(composite_pointer_compatible(ptr(integer_type(ik_unsigned_int)), pi));
  strict = 0;
  named_address_spaces = 1;
  a_type_ptr x_void = f_make_qualified_type(void_type(), 1 << TQ_ADDRESS_SPACE_SHIFT);
  EXPECT_FALSE(composite_pointer_compatible(ptr(x_void), ptr(void_type())));
}

TEST_F(TypesCompatTest, CompositePointerTypeUnitesPointedQualifiers) {
  a_type_ptr pci = ptr(f_make_qualified_type(t_int(), TQ_CONST));
  a_type_ptr pvi = ptr(f_make_qualified_type(t_int(), TQ_VOLATILE));
  a_type_ptr r = composite_pointer_type(pci, pvi);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(get_type_qualifiers(type_pointed_to(r), true), a_type_qualifier_set(TQ_CONST | TQ_VOLATILE));
  EXPECT_EQ(composite_pointer_type(ptr(t_int()), ptr(float_type(fk_float))), nullptr);
}

TEST_F(TypesCompatTest, TypeTreeProperties) {
  // The error type in the third parameter of a routine type returned by another.
  a_type_ptr inner = routine(true, {t_int(), t_int(), error_type()});
  a_type_ptr outer = alloc_type(tk_routine);
  outer->variant.routine.return_type = ptr(inner);
  EXPECT_TRUE(type_contains_error_type(outer));
  EXPECT_FALSE(type_contains_error_type(routine(true, {t_int()})));

  c99 = 1;
  a_type_ptr vla = array_of(t_int(), 0);
  vla->variant.array.is_vla = 1;
  a_type_ptr vla_typedef = alloc_type(tk_typeref);
  vla_typedef->variant.typeref.type = vla;
  vla_typedef->variant.typeref.vla_typedef = 1;
  vla_typedef->source_corresp.name = "V";
  EXPECT_TRUE(type_involves_vla(ptr(vla_typedef)));
  EXPECT_FALSE(type_involves_vla_stop_at_typedefs(ptr(vla_typedef)));

  // Rebuilding with a callback that replaces nothing gives the very same record.
  a_type_ptr p = ptr(array_of(t_int(), 3));
  EXPECT_EQ(traverse_and_modify_type_tree(p, [](a_type_ptr, a_type_ptr *) { return a_boolean(false); }, 0), p);
  a_type_ptr star = make_vla_bounds_unspecified(ptr(vla));
  EXPECT_TRUE(f_skip_typerefs(type_pointed_to(star))->variant.array.star_bound);
}

TEST_F(TypesCompatTest, MemberRoutineTypesAndCopyConstructors) {
  language_mode = lm_cplusplus;
  a_type_ptr c = struct_type("C");
  a_type_ptr r = routine(true, {t_int()});
  a_type_ptr member = routine_type_for_class(r, c);
  EXPECT_NE(member, r);  // a routine type with a return type is copied first
  EXPECT_EQ(member->variant.routine.extra_info->class_type, c);
  EXPECT_EQ(routine_type_for_class(member, c), member);
  EXPECT_EQ(nonmember_routine_type(member)->variant.routine.extra_info->class_type, nullptr);
  a_type_ptr pm = member_routine_ptr_type(member, c);
  EXPECT_EQ(pm, member_routine_ptr_type(member, c));
  EXPECT_EQ(pm_class_type(pm), c);

  a_routine_ptr ctor = alloc_routine();
  set_routine_special_kind(ctor, 1);
  ctor->source_corresp.parent = c;
  ctor->type = routine(true, {make_reference_type(f_make_qualified_type(c, TQ_CONST)), t_int()});
  a_type_qualifier_set q = 0;
  EXPECT_FALSE(is_copy_constructor(ctor, nullptr, &q, false));  // the int has no default
  EXPECT_TRUE(is_copy_constructor(ctor, nullptr, &q, true));
  EXPECT_EQ(q, a_type_qualifier_set(TQ_CONST));
  ctor->type->variant.routine.extra_info->param_type_list->next->has_default_arg = 1;
  EXPECT_TRUE(is_copy_constructor(ctor, nullptr, &q, false));
  EXPECT_FALSE(is_default_constructor(ctor, false));
}

TEST_F(TypesCompatTest, CompoundAssignmentsComputeInTheUsualType) {
  struct a_case {
    an_expr_operator_kind op;
    an_integer_kind left, right, computed;
  };
  for (a_case c : {a_case{eok_add_assign, ik_char, ik_char, ik_int},
                   a_case{eok_add_assign, ik_unsigned_short, ik_long, ik_long},
                   a_case{eok_multiply_assign, ik_long, ik_unsigned_int, ik_unsigned_long},
                   a_case{eok_shiftl_assign, ik_short, ik_long_long, ik_int}}) {
    an_expr_node_ptr l = alloc_expr_node(enk_error), r = alloc_expr_node(enk_error);
    l->type = integer_type(c.left);
    r->type = integer_type(c.right);
    l->next = r;
    an_expr_node_ptr n = alloc_expr_node(enk_operation);
    n->type = l->type;
    n->variant.operation.kind = c.op;
    n->variant.operation.operands = l;
    EXPECT_EQ(compound_assignment_operation_type(n), integer_type(c.computed)) << int(c.op);
  }
}

}  // namespace
