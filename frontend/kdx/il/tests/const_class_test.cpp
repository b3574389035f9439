// C++ constants: class-pointer conversions along base-class routes, pointers to members
// of related classes, offsetof through base-class casts and the type traits.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>

#include "const_test_support.h"
#include "il_test_support.h"
#include "const_ints.h"
#include "constants.h"
#include "il_ops.h"
#include "folding.h"

namespace {

// The hierarchy of the tests (offsets in bytes):
//   A { int a; }  B { int b; }  C : A@0, B@4  D : C@0  E : A@0, C@4
//   V { int v; }  W : virtual V@4 { int w@0; }  X : W@0 (V@8 in X)
//   U (declared, not defined)
class ClassConstants : public ::testing::Test {
protected:
  void SetUp() override {
    start_primary_unit(tf_qk500, lm_cplusplus);
    init_integer_limits();
    out_ = std::tmpfile();
    error_output = out_;
    int_type_ = integer_type(ik_int);
    A = make_class(4);
    B = make_class(4);
    C = make_class(12);
    D = make_class(12);
    E = make_class(16);
    V = make_class(4);
    W = make_class(8);
    X = make_class(12);
    U = alloc_type(tk_class);
    add_base(C, A, 0, true, false);
    add_base(C, B, 4, true, false);
    add_base(D, C, 0, true, false);
    add_base(D, A, 0, false, false);
    add_base(D, B, 4, false, false);
    add_base(E, A, 0, true, false);
    add_base(E, C, 4, true, false);
    add_base(E, B, 8, false, false);
    add_base(W, V, 4, true, true);
    add_base(X, W, 0, true, false);
    add_base(X, V, 8, false, true);
    a_ = field_of(A, 0);
    b_ = field_of(B, 0);
    v_ = field_of(V, 0);
    w_ = field_of(W, 0);
  }
  void TearDown() override {
    error_output = stderr;
    std::fclose(out_);
  }
  a_type_ptr make_class(a_targ_size_t size) {
    a_type_ptr t = alloc_type(tk_struct);
    t->size = size;
    t->alignment = 4;
    t->incomplete = false;
    return t;
  }
  void add_base(a_type_ptr derived, a_type_ptr base, a_targ_size_t offset, bool direct,
                bool is_virtual) {
    bases_.emplace_back();
    a_base_class &b = bases_.back();
    b.type = base;
    b.derived_class = derived;
    b.offset = offset;
    b.is_direct = direct;
    b.is_virtual = is_virtual;
    a_base_class_ptr *tail = &derived->variant.class_struct_union.extra_info->base_classes;
    while (*tail != nullptr)
      tail = &(*tail)->next;
    *tail = &b;
  }
  a_field *field_of(a_type_ptr owner, a_targ_size_t offset) {
    fields_.emplace_back();
    a_field &f = fields_.back();
    f.type = int_type_;
    f.owner_type = owner;
    f.offset = offset;
    f.source_corresp.is_class_member = 1;
    f.source_corresp.parent = owner;
    return &f;
  }
  a_type_ptr ptr(a_type_ptr t) { return make_pointer_type(t, 0); }
  a_variable *object(a_type_ptr t) {
    variables_.emplace_back();
    variables_.back().type = t;
    return &variables_.back();
  }
  // The address of an object, typed as a pointer to a class, plus an offset.
  a_constant address(a_variable *v, a_type_ptr cls, long offset = 0) {
    a_constant c;
    make_variable_address_constant(v, &c, false);
    c.type = ptr(cls);
    c.variant.address.offset = offset;
    return c;
  }
  a_constant integer_pointer(long long value, a_type_ptr cls) {
    a_constant c;
    make_integer_constant(&c, value, ik_int);
    c.type = ptr(cls);
    return c;
  }
  std::string diags() {
    std::fflush(out_);
    long end = std::ftell(out_);
    std::string text(size_t(end - read_), '\0');
    std::fseek(out_, read_, SEEK_SET);
    text.resize(std::fread(&text[0], 1, text.size(), out_));
    read_ = end;
    std::fseek(out_, end, SEEK_SET);
    return text;
  }
  struct a_conversion {
    a_constant result;
    a_boolean not_folded;
  };
  a_conversion convert(a_constant c, a_type_ptr type, bool implicit = true,
                       bool allow_class_conversion = true, bool reinterpret = false) {
    a_conversion r;
    type_change_constant(&c, type, implicit, true, true, allow_class_conversion, reinterpret,
                         &r.not_folded, &pos_);
    r.result = c;
    return r;
  }

  FILE *out_ = nullptr;
  long read_ = 0;
  a_source_position pos_ = {0, 1};
  a_type_ptr int_type_;
  a_type_ptr A, B, C, D, E, V, W, X, U;
  a_field *a_, *b_, *v_, *w_;
  std::deque<a_base_class> bases_;
  std::deque<a_field> fields_;
  std::deque<a_variable> variables_;
};

TEST_F(ClassConstants, PointerConversionsAlongBaseRoutes) {
  a_variable *c = object(C), *d = object(D), *w = object(W), *x = object(X);
  struct {
    const char *what;
    a_constant source;
    a_type_ptr to;
    a_constant_kind kind;
    long long value; // address offset, or integer value
    const char *message;
    bool not_folded;
  } rows[] = {
      {"C* to second base B*", address(c, C), B, ck_address, 4, "", false},
      {"C* to first base A*", address(c, C), A, ck_address, 0, "", false},
      {"D* to indirect base B*", address(d, D), B, ck_address, 4, "", false},
      {"B* inside c back to C*", address(c, B, 4), C, ck_address, 0, "", false},
      {"B* inside d back to D*", address(d, B, 4), D, ck_address, 0, "", false},
      {"null C* stays null as B*", integer_pointer(0, C), B, ck_integer, 0, "", false},
      {"null B* stays null as C*", integer_pointer(0, B), C, ck_integer, 0, "", false},
      {"absolute C* to B*", integer_pointer(0x100, C), B, ck_integer, 0x104, "", false},
      {"absolute B* to C*", integer_pointer(0x104, B), C, ck_integer, 0x100, "", false},
      {"E* to ambiguous A*", integer_pointer(0x100, E), A, ck_error, 0, "E0520286", false},
      {"A* to E* with two A", integer_pointer(0x100, A), E, ck_error, 0, "E0520287", false},
      {"complete W to virtual V", address(w, W), V, ck_address, 4, "", false},
      {"complete X to virtual V", address(x, X), V, ck_address, 8, "", false},
      {"W inside x to virtual V", address(x, W, 0), V, ck_address, 0, "", true},
      {"null W* to virtual V*", integer_pointer(0, W), V, ck_integer, 0, "", false},
      {"V* to W* through virtual", address(w, V, 4), W, ck_error, 0, "E0520288", false},
      {"unrelated A* to V*", address(c, A), V, ck_address, 0, "", false},
  };
  for (auto &row : rows) {
    a_conversion r = convert(row.source, ptr(row.to));
    std::string d = diags();
    EXPECT_EQ(r.not_folded, row.not_folded) << row.what;
    if (row.message[0] != 0) {
      EXPECT_NE(d.find(row.message), std::string::npos) << row.what << ": " << d;
    } else {
      EXPECT_EQ(d, "") << row.what;
    }
    if (row.not_folded)
      continue;
    ASSERT_EQ(r.result.kind, row.kind) << row.what;
    if (row.kind == ck_address) {
      EXPECT_EQ(r.result.variant.address.offset, row.value) << row.what;
    }
    if (row.kind == ck_integer) {
      EXPECT_EQ(value_of(r.result), row.value) << row.what;
    }
    if (row.kind != ck_error) {
      EXPECT_TRUE(r.result.is_cast) << row.what;
    }
  }
}

TEST_F(ClassConstants, ClassConversionOnlyWhenAllowed) {
  a_variable *c = object(C);
  a_conversion r = convert(address(c, C), ptr(B), false, false);
  EXPECT_TRUE(r.not_folded);
  // A reinterpreting conversion keeps the address when allowed, and is left for run time
  // when not.
  r = convert(address(c, C), ptr(B), false, true, true);
  ASSERT_FALSE(r.not_folded);
  EXPECT_EQ(r.result.variant.address.offset, 0);
  EXPECT_TRUE(r.result.explicit_cast);
  r = convert(address(c, C), ptr(B), false, false, true);
  EXPECT_TRUE(r.not_folded);
  EXPECT_EQ(diags(), "");
}

TEST_F(ClassConstants, PointersToMembersOfRelatedClasses) {
  auto pm = [&](a_field *f) {
    a_constant c;
    make_ptr_to_data_member_constant(f, &c);
    return c;
  };
  auto pm_type = [&](a_type_ptr cls) { return make_ptr_to_member_type(int_type_, cls, 0); };
  auto record_of = [](const a_constant &c) {
    return reinterpret_cast<a_base_class_ptr>(c.variant.ptr_to_member.word);
  };
  // B::b as a member of C names B's record in C.
  a_conversion r = convert(pm(b_), pm_type(C));
  ASSERT_EQ(r.result.kind, ck_ptr_to_member);
  EXPECT_EQ(r.result.variant.ptr_to_member.member, b_);
  ASSERT_NE(record_of(r.result), nullptr);
  EXPECT_EQ(record_of(r.result)->type, B);
  EXPECT_EQ(record_of(r.result)->offset, 4u);
  EXPECT_EQ(r.result.variant.ptr_to_member.flags & (PMF_THROUGH_BASE | PMF_FROM_DERIVED),
            PMF_THROUGH_BASE);
  // ... and further to D (B is an indirect base there), then back to B: no record left.
  r = convert(r.result, pm_type(D));
  ASSERT_EQ(r.result.kind, ck_ptr_to_member);
  EXPECT_EQ(record_of(r.result)->derived_class, D);
  r = convert(r.result, pm_type(B), false);
  ASSERT_EQ(r.result.kind, ck_ptr_to_member);
  EXPECT_EQ(record_of(r.result), nullptr);
  EXPECT_EQ(r.result.variant.ptr_to_member.flags & PMF_THROUGH_BASE, 0);
  EXPECT_TRUE(r.result.explicit_cast);
  EXPECT_EQ(diags(), "");
  // A null pointer to member stays null.
  a_constant null_pm;
  make_integer_constant(&null_pm, 0, ik_int);
  r = convert(null_pm, pm_type(B));
  r = convert(r.result, pm_type(C));
  EXPECT_TRUE(r.result.null_ptr_to_member);
  EXPECT_EQ(r.result.variant.ptr_to_member.member, nullptr);

  struct {
    const char *what;
    a_field *member;
    a_type_ptr from, to;
    const char *message;
  } errors[] = {
      {"A::* to E::* with two A", a_, A, E, "E0520286"},
      {"V::* to W::* through virtual", v_, V, W, "E0520916"},
      {"W::* to virtual base V::*", w_, W, V, "E0520804"},
      {"E::* to A::* with two A", a_, E, A, "E0520287"},
  };
  for (auto &row : errors) {
    a_constant source = pm(row.member);
    source.type = pm_type(row.from);
    r = convert(source, pm_type(row.to), false);
    EXPECT_EQ(r.result.kind, ck_error) << row.what;
    EXPECT_NE(diags().find(row.message), std::string::npos) << row.what;
  }
}

// offsetof(D, b) reaches b through the cast of the D pointer to its base B.
TEST_F(ClassConstants, OffsetofThroughBaseClassCasts) {
  auto designator = [&](a_type_ptr derived, a_type_ptr base, a_field *member, a_constant *null,
                        an_expr_node nodes[4]) {
    make_integer_constant(null, 0, ik_int);
    null->type = ptr(derived);
    nodes[0].kind = enk_constant;
    nodes[0].variant.constant = null;
    nodes[0].type = ptr(derived);
    nodes[1].kind = enk_operation;
    nodes[1].variant.operation.kind = eok_base_class_cast;
    nodes[1].variant.operation.operands = &nodes[0];
    nodes[1].type = ptr(base);
    nodes[2].kind = enk_field;
    nodes[2].variant.field = member;
    nodes[1].next = &nodes[2];
    nodes[3].kind = enk_operation;
    nodes[3].variant.operation.kind = eok_points_to_field;
    nodes[3].variant.operation.operands = &nodes[1];
    nodes[3].type = ptr(int_type_);
    return &nodes[3];
  };
  a_constant null, result;
  an_expr_node nodes[4] = {};
  result.type = integer_type(targ_size_t_int_kind);
  ASSERT_TRUE(fold_offsetof_or_type_trait(designator(D, B, b_, &null, nodes), &result, &pos_));
  EXPECT_EQ(result.kind, ck_integer);
  EXPECT_EQ(value_of(result), 4);
  EXPECT_EQ(diags(), "");
  an_expr_node virtual_nodes[4] = {};
  result.type = integer_type(targ_size_t_int_kind);
  ASSERT_TRUE(
      fold_offsetof_or_type_trait(designator(W, V, v_, &null, virtual_nodes), &result, &pos_));
  EXPECT_EQ(result.kind, ck_error);
  EXPECT_NE(diags().find("E0521426"), std::string::npos);
  // A class that depends on a template parameter: the designator is kept.
  a_type_ptr dependent_class = make_class(8);
  dependent_class->variant.class_struct_union.is_dependent = 1;
  an_expr_node dependent_nodes[4] = {};
  an_expr_node_ptr d = designator(dependent_class, B, b_, &null, dependent_nodes);
  result.type = integer_type(targ_size_t_int_kind);
  ASSERT_TRUE(fold_offsetof_or_type_trait(d, &result, &pos_));
  EXPECT_EQ(result.kind, ck_template_param);
  EXPECT_EQ(result.variant.templ_param.words[0], d);
  EXPECT_EQ(result.type, integer_type(targ_size_t_int_kind));
  EXPECT_EQ(diags(), "");
}

TEST_F(ClassConstants, TypeTraits) {
  a_type_ptr bool_type = integer_type(ik_int);
  // P: a plain aggregate; S: a polymorphic class with a user-declared virtual destructor;
  // N: abstract, not empty; Q: an empty class.
  auto with_properties = [&](a_type_ptr t, a_byte first, a_byte second) {
    t->variant.class_struct_union.extra_info->property_flags[0] = first;
    t->variant.class_struct_union.extra_info->property_flags[1] = second;
  };
  a_byte trivial = CIP_TRIVIAL_COPY_ASSIGNMENT | CIP_TRIVIAL_COPY_CONSTRUCTOR;
  a_byte plain = CIP2_AGGREGATE | CIP2_TRIVIAL_CLASS;
  a_type_ptr P = make_class(8), S = make_class(8), N = make_class(8), Q = make_class(1);
  with_properties(P, trivial, plain);
  P->variant.class_struct_union.field_list = field_of(P, 0); // an int member: not empty
  with_properties(A, trivial, plain);
  with_properties(S, CIP_HAS_COPY_CONSTRUCTOR, 0);
  with_properties(Q, trivial, plain);
  a_routine destructor = {};
  destructor.is_virtual = 1;
  S->variant.class_struct_union.extra_info->destructor = &destructor;
  S->variant.class_struct_union.is_polymorphic = 1;
  N->variant.class_struct_union.is_abstract = 1;
  N->variant.class_struct_union.is_polymorphic = 1;
  Q->variant.class_struct_union.is_empty_class = 1;
  a_type_ptr U_union = alloc_type(tk_union);
  U_union->incomplete = false;
  a_type_ptr enum_type = alloc_type(tk_integer);
  enum_type->variant.integer.int_kind = ik_int;
  enum_type->variant.integer.is_enum = 1;
  enum_type->size = 4;
  a_type_ptr const_int = f_make_qualified_type(int_type_, TQ_CONST);

  struct {
    int trait;
    a_type_ptr first, second;
    int expected;
  } rows[] = {
      {ttk_is_class, P, nullptr, 1},        {ttk_is_class, U_union, nullptr, 0},
      {ttk_is_class, int_type_, nullptr, 0}, {ttk_is_union, U_union, nullptr, 1},
      {ttk_is_enum, enum_type, nullptr, 1}, {ttk_is_enum, int_type_, nullptr, 0},
      {ttk_is_pod, P, nullptr, 1},          {ttk_is_pod, S, nullptr, 0},
      {ttk_is_pod, int_type_, nullptr, 1},  {ttk_is_empty, Q, nullptr, 1},
      {ttk_is_empty, P, nullptr, 0},        {ttk_is_polymorphic, S, nullptr, 1},
      {ttk_is_polymorphic, P, nullptr, 0},  {ttk_is_abstract, N, nullptr, 1},
      {ttk_is_abstract, S, nullptr, 0},     {ttk_has_virtual_destructor, S, nullptr, 1},
      {ttk_has_virtual_destructor, P, nullptr, 0},
      {ttk_has_user_destructor, S, nullptr, 1},
      {ttk_has_trivial_destructor, S, nullptr, 0},
      {ttk_has_trivial_destructor, P, nullptr, 1},
      {ttk_has_trivial_constructor, P, nullptr, 1},
      {ttk_has_trivial_constructor, S, nullptr, 0},
      {ttk_has_trivial_copy, P, nullptr, 1},
      {ttk_has_trivial_copy, S, nullptr, 0},
      {ttk_has_trivial_assign, P, nullptr, 1},
      {ttk_has_trivial_assign, const_int, nullptr, 0},
      {ttk_has_trivial_assign, int_type_, nullptr, 1},
      {ttk_has_nothrow_constructor, int_type_, nullptr, 1},
      {ttk_has_copy, S, nullptr, 1},        {ttk_has_copy, P, nullptr, 0},
      {ttk_has_assign, S, nullptr, 1},      {ttk_has_assign, P, nullptr, 0},
      {ttk_is_base_of, A, D, 1},            {ttk_is_base_of, D, A, 0},
      {ttk_is_base_of, A, E, 1}, // ambiguous, still a base
      {ttk_is_base_of, V, X, 1},            {ttk_is_base_of, A, A, 1},
      {ttk_is_base_of, int_type_, int_type_, 0},
      {ttk_is_convertible_to, ptr(D), ptr(B), 1},
      {ttk_is_convertible_to, ptr(B), ptr(D), 0},
      {ttk_is_convertible_to, ptr(E), ptr(A), 0}, // ambiguous
      {ttk_is_convertible_to, ptr(P), ptr(void_type()), 1},
      {ttk_is_convertible_to, int_type_, float_type(fk_double), 1},
      {ttk_is_convertible_to, D, C, 1},
      {ttk_is_convertible_to, ptr(const_int), ptr(int_type_), 0},
      {ttk_is_convertible_to, D, make_reference_type(B), 1},
      {ttk_is_convertible_to, B, make_reference_type(D), 0},
      {ttk_is_convertible_to, make_reference_type(D), C, 1},
      {ttk_is_convertible_to, const_int, make_reference_type(int_type_), 0},
  };
  for (auto &row : rows) {
    a_constant result;
    result.type = bool_type;
    fold_type_trait(row.trait, row.first, row.second, &result, &pos_);
    ASSERT_EQ(result.kind, ck_integer) << row.trait;
    EXPECT_EQ(value_of(result), row.expected) << "trait " << row.trait;
  }
  EXPECT_EQ(diags(), "");
  // Class properties of an incomplete class are not known.
  a_constant result;
  result.type = bool_type;
  fold_type_trait(ttk_is_pod, U, nullptr, &result, &pos_);
  EXPECT_EQ(result.kind, ck_error);
  EXPECT_NE(diags().find("E0521440"), std::string::npos);
  result.type = bool_type;
  fold_type_trait(ttk_is_base_of, A, U, &result, &pos_);
  EXPECT_EQ(result.kind, ck_error);
  EXPECT_NE(diags().find("E0521440"), std::string::npos);
  // Asking whether a class is a class needs no definition.
  result.type = bool_type;
  fold_type_trait(ttk_is_class, U, nullptr, &result, &pos_);
  EXPECT_EQ(value_of(result), 1);
}

// Forty levels of virtual diamonds: K(i) : P(i), Q(i), both deriving virtually from
// K(i-1). There are 2^40 paths from the top to the bottom class, and one subobject.
TEST_F(ClassConstants, DeepVirtualDiamondsHaveOneSubobject) {
  a_type_ptr bottom = make_class(4), k = bottom;
  for (int i = 0; i < 40; i++) {
    a_type_ptr p = make_class(8), q = make_class(8), next = make_class(16);
    add_base(p, k, 4, true, true);
    add_base(q, k, 4, true, true);
    add_base(next, p, 0, true, false);
    add_base(next, q, 8, true, false);
    k = next;
  }
  a_constant result;
  result.type = integer_type(ik_int);
  fold_type_trait(ttk_is_base_of, bottom, k, &result, &pos_);
  EXPECT_EQ(value_of(result), 1);
  fold_type_trait(ttk_is_convertible_to, ptr(k), ptr(bottom), &result, &pos_);
  EXPECT_EQ(value_of(result), 1);
  a_conversion r = convert(integer_pointer(0, k), ptr(bottom));
  ASSERT_FALSE(r.not_folded);
  EXPECT_EQ(r.result.kind, ck_integer);
  EXPECT_EQ(value_of(r.result), 0);
  r = convert(integer_pointer(64, k), ptr(bottom));
  EXPECT_TRUE(r.not_folded);
  EXPECT_EQ(diags(), "");
}

// Inside a template: conversions to a dependent type, and conversions of template-parameter
// constants, are kept as the cast expression; operators on them are not folded.
TEST_F(ClassConstants, DependentConversionsAndOperators) {
  a_type_ptr param_type = alloc_type(tk_template_param);
  a_type_ptr long_type = integer_type(ik_long);
  a_constant seven;
  make_integer_constant(&seven, 7, ik_int);
  struct {
    a_type_ptr to;
    bool implicit;
  } rows[] = {{param_type, true}, {param_type, false}};
  for (auto &row : rows) {
    a_conversion r = convert(seven, row.to, row.implicit);
    ASSERT_FALSE(r.not_folded);
    ASSERT_EQ(r.result.kind, ck_template_param);
    EXPECT_EQ(r.result.type, row.to);
    EXPECT_EQ(r.result.variant.templ_param.kind, template_param_expression);
    EXPECT_EQ(r.result.explicit_cast, !row.implicit);
    an_expr_node_ptr cast = static_cast<an_expr_node_ptr>(r.result.variant.templ_param.words[0]);
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->kind, enk_operation);
    EXPECT_EQ(cast->variant.operation.kind, eok_cast);
    EXPECT_EQ(cast->type, row.to);
    EXPECT_EQ((cast->flags2 & ENF2_IMPLICIT_CONVERSION) != 0, row.implicit);
    an_expr_node_ptr operand = cast->variant.operation.operands;
    ASSERT_EQ(operand->kind, enk_constant);
    EXPECT_EQ(value_of(*operand->variant.constant), 7);
    // The dependent constant converted again wraps the first conversion.
    a_conversion again = convert(r.result, long_type);
    ASSERT_EQ(again.result.kind, ck_template_param);
    an_expr_node_ptr outer =
        static_cast<an_expr_node_ptr>(again.result.variant.templ_param.words[0]);
    EXPECT_EQ(outer->type, long_type);
    EXPECT_EQ(outer->variant.operation.operands->variant.constant->kind, ck_template_param);
  }
  a_constant one, result;
  make_integer_constant(&one, 1, ik_int);
  a_boolean not_folded, dependent;
  binary_operation(eok_add, &seven, &one, param_type, &result, true, true, &not_folded, &dependent,
                   &pos_);
  EXPECT_TRUE(not_folded);
  EXPECT_TRUE(dependent);
  unary_operation(eok_negate, &seven, param_type, &result, true, true, &not_folded, &dependent,
                  &pos_);
  EXPECT_TRUE(not_folded);
  EXPECT_TRUE(dependent);
  binary_operation(eok_add, &seven, &one, int_type_, &result, true, true, &not_folded, &dependent,
                   &pos_);
  EXPECT_FALSE(not_folded);
  EXPECT_EQ(value_of(result), 8);
  EXPECT_EQ(diags(), "");

  // Null pointer constants among template arguments.
  a_constant zero;
  make_integer_constant(&zero, 0, ik_int);
  a_constant expression = convert(seven, param_type).result;
  a_constant name = expression;
  name.variant.templ_param.kind = template_param_nontype_reference;
  a_constant class_typed = expression;
  class_typed.type = A;
  struct {
    const char *what;
    a_constant *constant;
    bool plain, template_arg;
  } null_rows[] = {{"0", &zero, true, true},
              {"7", &seven, false, false},
              {"dependent expression", &expression, false, true},
              {"non-type parameter name", &name, false, false},
              {"dependent expression of class type", &class_typed, false, false}};
  for (auto &row : null_rows) {
    EXPECT_EQ(is_null_pointer_constant_value(row.constant), row.plain) << row.what;
    EXPECT_EQ(is_template_arg_null_pointer_constant_value(row.constant), row.template_arg)
        << row.what;
  }
}

} // namespace
