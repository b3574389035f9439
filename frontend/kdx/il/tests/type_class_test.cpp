// C++ relations between class types over a small hierarchy:
//   A;  B1 : A;  B2 : A;  C : B1, B2  (A twice);  X1 : B1;  X2 : B1;  D : X1, X2  (B1 twice)
//   V;  W1 : virtual V;  W2 : virtual V;  Z : W1, W2  (V once)
#include <cstring>
#include <deque>

#include "symbol_tbl.h"
#include "il_test_support.h"

namespace {

class TypeClassTest : public ::testing::Test {
 protected:
  std::deque<a_base_class> bases;
  std::deque<a_base_class_path> paths;
  std::deque<a_base_class_path_entry> path_entries;
  a_type_ptr A, B1, B2, C, X1, X2, D, V, W1, W2, Z;
  a_base_class_ptr A_in_B1, A_in_B2, B1_in_C, B2_in_C, A_via_B1, A_via_B2;
  a_base_class_ptr B1_in_X1, B1_in_X2, A_in_X1, A_in_X2, X1_in_D, X2_in_D, A_via_X1, A_via_X2;
  a_base_class_ptr V_in_W1, V_in_Z, W1_in_Z;

  void SetUp() override {
    start_primary_unit(tf_qk500, lm_cplusplus);
    exceptions = 1;
    A = cls("A"), B1 = cls("B1"), B2 = cls("B2"), C = cls("C");
    X1 = cls("X1"), X2 = cls("X2"), D = cls("D");
    V = cls("V"), W1 = cls("W1"), W2 = cls("W2"), Z = cls("Z");
    A_in_B1 = base(B1, A, nullptr);
    A_in_B2 = base(B2, A, nullptr);
    B1_in_C = base(C, B1, nullptr);
    B2_in_C = base(C, B2, nullptr);
    A_via_B1 = base(C, A, A_in_B1);
    A_via_B2 = base(C, A, A_in_B2);
    B1_in_X1 = base(X1, B1, nullptr);
    B1_in_X2 = base(X2, B1, nullptr);
    A_in_X1 = base(X1, A, A_in_B1);
    A_in_X2 = base(X2, A, A_in_B1);
    X1_in_D = base(D, X1, nullptr);
    X2_in_D = base(D, X2, nullptr);
    A_via_X1 = base(D, A, A_in_X1);
    A_via_X2 = base(D, A, A_in_X2);
    V_in_W1 = base(W1, V, nullptr, true);
    base(W2, V, nullptr, true);
    W1_in_Z = base(Z, W1, nullptr);
    base(Z, W2, nullptr);
    V_in_Z = base(Z, V, V_in_W1, true);
  }
  void TearDown() override { language_mode = lm_ansi_c; }

  a_type_ptr cls(const char *name) {
    a_type_ptr t = alloc_type(tk_class);
    t->source_corresp.name = name;
    return t;
  }

  // Appends a base entry to the derived class's list; direct when it comes from no other.
  a_base_class_ptr base(a_type_ptr derived, a_type_ptr base_type, a_base_class_ptr inherited_from,
                        bool is_virtual = false) {
    bases.emplace_back();
    a_base_class_ptr b = &bases.back();
    std::memset(static_cast<void *>(b), 0, sizeof *b);
    b->type = base_type;
    b->derived_class = derived;
    b->inherited_from = inherited_from;
    b->is_direct = inherited_from == nullptr;
    b->is_virtual = is_virtual;
    b->is_accessible = 1;
    a_base_class_ptr *link = &derived->variant.class_struct_union.extra_info->base_classes;
    while (*link != nullptr) link = &(*link)->next;
    *link = b;
    return b;
  }

  a_base_class_path_ptr path(std::initializer_list<a_base_class_ptr> steps, bool preferred = false) {
    paths.emplace_back();
    a_base_class_path_ptr p = &paths.back();
    std::memset(static_cast<void *>(p), 0, sizeof *p);
    p->is_preferred = preferred;
    a_base_class_path_entry_ptr *tail = &p->entries;
    for (a_base_class_ptr b : steps) {
      path_entries.emplace_back();
      a_base_class_path_entry_ptr e = &path_entries.back();
      e->next = nullptr;
      e->base_class = b;
      *tail = e;
      tail = &e->next;
    }
    return p;
  }
};

TEST_F(TypeClassTest, BaseClassesAndTheirDerivations) {
  EXPECT_EQ(find_base_class_of(C, B2), B2_in_C);
  EXPECT_EQ(find_base_class_of(f_make_qualified_type(C, TQ_CONST), A), A_via_B1);  // the first of two
  EXPECT_EQ(find_base_class_of(A, C), nullptr);
  EXPECT_TRUE(is_same_or_derived_class_type(C, A));
  EXPECT_FALSE(is_same_or_derived_class_type(A, V));

  EXPECT_TRUE(base_derivation_reaches(A_via_B2, A_in_B2));
  EXPECT_FALSE(base_derivation_reaches(A_via_B2, A_in_B1));
  EXPECT_TRUE(base_derivation_reaches(A_via_X1, A_in_B1));  // through X1 and B1

  EXPECT_EQ(find_base_class_in_list(C->variant.class_struct_union.extra_info->base_classes, B2), B2_in_C);
  EXPECT_TRUE(same_base_class_in_list(V, Z->variant.class_struct_union.extra_info->base_classes));
  EXPECT_FALSE(same_base_class_in_list(A, C->variant.class_struct_union.extra_info->base_classes));

  a_base_class_path_ptr via_x2 = path({X2_in_D, B1_in_X2});
  EXPECT_EQ(final_base_class_of_path(via_x2), B1_in_X2);
  EXPECT_EQ(corresponding_base_class_for_path(via_x2, D), B1_in_X2);
  EXPECT_DEATH(corresponding_base_class_for_path(via_x2, C), "path not of the class");
}

TEST_F(TypeClassTest, CorrespondingBaseClassAlongAPath) {
  EXPECT_EQ(corresponding_base_class(C, A_in_B2, nullptr), A_via_B2);  // reached once
  EXPECT_EQ(corresponding_base_class(Z, V_in_W1, nullptr), V_in_Z);    // the one virtual base
  // D holds A twice through B1: the path says which.
  EXPECT_EQ(corresponding_base_class(D, A_in_B1, path({X2_in_D, B1_in_X2})), A_via_X2);
  EXPECT_EQ(corresponding_base_class(D, A_in_B1, path({X1_in_D, B1_in_X1})), A_via_X1);
  EXPECT_DEATH(corresponding_base_class(D, A_in_B1, nullptr), "orresponding_base_class: bad disambiguator");
  EXPECT_DEATH(corresponding_base_class(B2, A_in_B1, nullptr), "orresponding_base_class: base class not found");
}

TEST_F(TypeClassTest, FlaggedBasesOnTheDerivationPath) {
  A_via_B2->derivations = path({B2_in_C, A_in_B2});
  A_via_B1->derivations = path({B1_in_C, A_in_B1});
  B2_in_C->derivation_flag = 1;
  EXPECT_TRUE(derivation_path_has_flagged_base(A_via_B2));
  EXPECT_FALSE(derivation_path_has_flagged_base(A_via_B1));
  // A virtual base follows its preferred derivation, which must exist.
  EXPECT_DEATH(derivation_path_has_flagged_base(V_in_Z), "no preferred derivation");
  W1_in_Z->derivation_flag = 1;
  V_in_Z->derivations = path({W1_in_Z, V_in_W1}, true);
  EXPECT_TRUE(derivation_path_has_flagged_base(V_in_Z));
}

TEST_F(TypeClassTest, RelatedClassesOfPointersAndPointersToMembers) {
  a_boolean second_is_base = false;
  a_base_class_ptr record = nullptr;
  EXPECT_TRUE(pointers_to_related_classes(ptr(C), ptr(B2), &second_is_base, &record));
  EXPECT_TRUE(second_is_base);
  EXPECT_EQ(record, B2_in_C);
  EXPECT_TRUE(pointers_to_related_classes(ptr(B2), ptr(C), &second_is_base, &record));
  EXPECT_FALSE(second_is_base);
  EXPECT_FALSE(pointers_to_related_classes(ptr(A), ptr(V), &second_is_base, &record));
  a_type_ptr i = integer_type(ik_int);
  EXPECT_TRUE(pm_classes_related(make_ptr_to_member_type(i, W1, 0), make_ptr_to_member_type(i, Z, 0),
                                 &second_is_base, &record));
  EXPECT_FALSE(second_is_base);
  EXPECT_EQ(record, W1_in_Z);
}

TEST_F(TypeClassTest, HandlerTypes) {
  a_type_ptr i = integer_type(ik_int), ci = f_make_qualified_type(i, TQ_CONST);
  struct a_case {
    const char *text;
    a_type_ptr thrown, handler;
    bool matches;
  } cases[] = {
      {"same type", i, i, true},
      {"int / long", i, integer_type(ik_long), false},
      {"derived / base", C, B1, true},
      {"derived / ambiguous base", C, A, false},
      {"reference to base", C, make_reference_type(B1), true},
      {"pointer to base", ptr(C), ptr(B1), true},
      {"pointer to void", ptr(C), ptr(void_type()), true},
      {"adds const", ptr(i), ptr(ci), true},
      {"drops const", ptr(ci), ptr(i), false},
      {"base / derived", B1, C, false},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(handler_type_matches(c.thrown, c.handler), c.matches);
  }
  B1_in_C->is_accessible = 0;
  EXPECT_FALSE(handler_type_matches(C, B1));
}

a_type_ptr routine_type(a_type_ptr result, std::initializer_list<a_type_ptr> params, a_type_ptr member_of = nullptr) {
  a_type_ptr r = alloc_type(tk_routine);
  r->variant.routine.return_type = result;
  r->variant.routine.extra_info->prototyped = 1;
  r->variant.routine.extra_info->class_type = member_of;
  for (a_type_ptr p : params) append_param_type(r, alloc_param_type(p));
  return r;
}

TEST_F(TypeClassTest, OverloadsAreDistinguishedByParameters) {
  a_type_ptr i = integer_type(ik_int), l = integer_type(ik_long);
  a_routine_ptr existing = alloc_routine();
  existing->type = routine_type(i, {i}, C);
  a_symbol s;
  std::memset(static_cast<void *>(&s), 0, sizeof s);
  s.kind = sk_member_function;
  s.kind_data.routine = existing;
  struct a_case {
    const char *text;
    a_type_ptr new_type;
    bool distinguishable;
    int message;
  } cases[] = {
      {"other parameter type", routine_type(i, {l}, C), true, 0},
      {"other parameter count", routine_type(i, {i, i}, C), true, 0},
      {"return type alone", routine_type(l, {i}, C), false, 311},
      {"static and nonstatic", routine_type(i, {i}), false, 751},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    int message = -1;
    EXPECT_EQ(overload_distinguishable(&s, c.new_type, false, &message), c.distinguishable);
    EXPECT_EQ(message, c.message);
  }
  a_type_ptr const_member = routine_type(i, {i}, C);
  const_member->variant.routine.extra_info->this_qualifiers = TQ_CONST;
  int message = -1;
  EXPECT_TRUE(overload_distinguishable(&s, const_member, false, &message));
  EXPECT_DEATH(overload_distinguishable(&s, routine_type(i, {i}, C), false, &message),
               "verload_distinguishable: types compatible");
}

TEST_F(TypeClassTest, WiderExceptionSpecifications) {
  an_exception_spec_type b1_entry{nullptr, B1}, c_entry{nullptr, C}, cptr_entry{nullptr, ptr(C)},
      b1ptr_entry{nullptr, ptr(B1)};
  an_exception_specification throws_nothing{nullptr, 0}, throws_any{nullptr, ESF_ANY_EXCEPTION},
      throws_b1{&b1_entry, 0}, throws_c{&c_entry, 0}, throws_cptr{&cptr_entry, 0}, throws_b1ptr{&b1ptr_entry, 0};
  auto with = [](an_exception_specification *spec) {
    a_type_ptr r = routine_type(void_type(), {});
    r->variant.routine.extra_info->exception_specification = spec;
    return r;
  };
  a_type_ptr unspecified = with(nullptr), nothing = with(&throws_nothing), any = with(&throws_any);
  a_type_ptr b1 = with(&throws_b1), c = with(&throws_c), cptr = with(&throws_cptr), b1ptr = with(&throws_b1ptr);
  struct a_case {
    const char *text;
    a_type_ptr first, second;
    bool wider;
  } cases[] = {
      {"unspecified / throw()", unspecified, nothing, true},
      {"throw() / unspecified", nothing, unspecified, false},
      {"throw(...) / throw(B1)", any, b1, true},
      {"throw(C) / throw(B1)", c, b1, false},
      {"throw(B1) / throw(C)", b1, c, true},
      {"throw(C*) / throw(B1*)", cptr, b1ptr, false},
      {"throw(B1) / throw()", b1, nothing, true},
  };
  for (const a_case &t : cases) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(exception_specification_is_wider(t.first, t.second), t.wider);
  }
  EXPECT_TRUE(routine_exception_specs_compatible(ptr(c), ptr(c)));
  EXPECT_FALSE(routine_exception_specs_compatible(ptr(b1), ptr(c)));
  EXPECT_TRUE(routine_exception_specs_compatible(ptr(b1), integer_type(ik_int)));
  exceptions = 0;
  EXPECT_FALSE(exception_specification_is_wider(unspecified, nothing));
}

TEST_F(TypeClassTest, CHasNoClassRelations) {
  language_mode = lm_ansi_c;
  EXPECT_EQ(find_base_class_of(C, B1), nullptr);
  EXPECT_FALSE(base_derivation_reaches(A_via_B2, A_in_B2));
  EXPECT_EQ(corresponding_base_class(C, A_in_B2, nullptr), nullptr);
  EXPECT_FALSE(handler_type_matches(C, B1));
  EXPECT_FALSE(pointers_to_related_classes(ptr(C), ptr(B1), nullptr, nullptr));
}

}  // namespace
