// Correspondence of entities across translation units: records, the choice of the
// canonical entry, the builtin-type table and the reload of the primary unit's caches.
#include <cstring>

#include "corresp.h"
#include "symbol_tbl.h"
#include "il_test_support.h"
#include "sym_env.h"

namespace {

class IlCorrespTest : public IlTest {
 protected:
  void TearDown() override {
    set_entry_prefix_layout(false);
    secondary_units_exist = false;
  }

  // Entries made while a secondary unit is current carry the secondary mark.
  template <typename F> auto in_secondary_unit(F make) {
    secondary_units_exist = true;
    set_entry_prefix_layout(true);
    auto entry = make();
    set_entry_prefix_layout(false);
    return entry;
  }
};

TEST_F(IlCorrespTest, OneUnitRecordsEveryBuiltinTypeWithoutRecords) {
  a_type_ptr i = integer_type(ik_int), si = signed_integer_type(ik_int), b = bool_type();
  a_type_ptr f = float_type(fk_double), v = void_type(), h = fp16_type();
  a_type_ptr fx = fixed_point_type(fixed_point_kind_code(1, true, false, true, false));
  EXPECT_EQ(canonical_integer_type(ik_int), i);
  EXPECT_EQ(canonical_signed_integer_type(ik_int), si);
  EXPECT_EQ(canonical_bool_type(), b);
  EXPECT_EQ(canonical_float_type(fk_double), f);
  EXPECT_EQ(canonical_void_type(), v);
  EXPECT_EQ(canonical_fp16_type(), h);
  EXPECT_EQ(canonical_fixed_point_type(fixed_point_table_slot(fx->variant.fixed_point.fixed_point_kind)), fx);
  EXPECT_EQ(canonical_complex_type(fk_double), nullptr);
  for (a_type_ptr t : {i, si, b, f, v, h, fx}) EXPECT_EQ(t->source_corresp.trans_unit_corresp, nullptr);
  // The fixed-point slot is size kind x 8 + unsigned x 4 + fract x 2 + saturating.
  EXPECT_EQ(fixed_point_table_slot(fixed_point_kind_code(2, true, true, false, false)), 22);
  EXPECT_EQ(fixed_point_table_slot(fixed_point_kind_code(0, false, false, true, false)), 1);
}

TEST_F(IlCorrespTest, TwoUnitsThatMakeIntShareOneRecordHeadedByThePrimaryInt) {
  a_type_ptr primary_int = integer_type(ik_int);
  clear_builtin_type_caches();
  a_type_ptr secondary_int = in_secondary_unit([] { return integer_type(ik_int); });
  ASSERT_NE(primary_int, secondary_int);
  a_trans_unit_corresp *record = secondary_int->source_corresp.trans_unit_corresp;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(primary_int->source_corresp.trans_unit_corresp, record);
  EXPECT_EQ(corresp_canonical_entry(record), primary_int);
  EXPECT_EQ(corresp_primary_entry(record), primary_int);
  EXPECT_EQ(corresp_reference_count(record), 2u);
  EXPECT_EQ(corresp_entry_kind(record), iek_type);
  EXPECT_TRUE(same_or_corresponding_type(secondary_int, primary_int));
  EXPECT_TRUE(f_types_are_compatible(secondary_int, primary_int, 0));
  EXPECT_TRUE(il_entries_match_across_units(primary_int, secondary_int, iek_type));
  EXPECT_EQ(canonical_integer_type(ik_int), primary_int);

  // The primary unit takes the canonical types back into its caches.
  curr_unit_is_primary = 1;
  load_builtin_type_caches();
  EXPECT_EQ(integer_type(ik_int), primary_int);
  curr_unit_is_primary = 0;
  EXPECT_DEATH(load_builtin_type_caches(), "not the primary unit");
}

TEST_F(IlCorrespTest, CanonicalBuiltinMadeOnlyInASecondaryUnitIsAnInternalError) {
  a_type_ptr c = in_secondary_unit([] { return complex_type(fk_double); });
  ASSERT_NE(c->source_corresp.trans_unit_corresp, nullptr);
  EXPECT_EQ(corresp_canonical_entry(c->source_corresp.trans_unit_corresp), c);
  EXPECT_EQ(corresp_primary_entry(c->source_corresp.trans_unit_corresp), nullptr);
  EXPECT_DEATH(canonical_complex_type(fk_double), "secondary-unit entry");
}

a_variable_ptr variable(int definition_kind, bool initialised) {
  a_variable_ptr v = alloc_variable(sc_extern);
  v->type = integer_type(ik_int);
  v->definition_flags = definition_kind;
  if (initialised) v->init_kind = initk_constant;
  return v;
}

// A variable declared in the primary unit and defined in secondary units: the definition
// outranks the primary declaration, an initialised definition outranks a plain one, and a
// secondary entry that loses the canonical role waits for a re-check.
TEST_F(IlCorrespTest, DefinitionsOutrankThePrimaryDeclaration) {
  a_variable_ptr declared = variable(0, false);
  a_variable_ptr defined = in_secondary_unit([] { return variable(3, false); });
  a_variable_ptr initialised = in_secondary_unit([] { return variable(3, true); });
  corresp_recheck_list = nullptr;
  f_set_trans_unit_corresp(iek_variable, defined, declared);
  a_trans_unit_corresp *record = declared->source_corresp.trans_unit_corresp;
  EXPECT_EQ(corresp_canonical_entry(record), defined);
  EXPECT_EQ(corresp_primary_entry(record), declared);
  EXPECT_EQ(corresp_recheck_list, nullptr);

  f_set_trans_unit_corresp(iek_variable, initialised, declared);
  EXPECT_EQ(corresp_canonical_entry(record), initialised);
  EXPECT_EQ(corresp_primary_entry(record), declared);
  EXPECT_EQ(corresp_reference_count(record), 3u);
  ASSERT_NE(corresp_recheck_list, nullptr);
  EXPECT_EQ(corresp_recheck_list->entity, defined);
  EXPECT_EQ(corresp_recheck_list->kind, iek_variable);
}

a_routine_ptr routine(bool defined, bool specialization) {
  a_routine_ptr r = alloc_routine();
  r->has_definition = defined;
  r->is_explicit_specialization = specialization;
  return r;
}

TEST_F(IlCorrespTest, CanonicalRoleGoesToTheStrictlyHigherRank) {
  struct a_case {
    const char *text;
    bool first_defined, first_specialization, second_defined, second_specialization;
    bool second_becomes_canonical;
  } cases[] = {
      {"specialization over undefined declaration", false, false, false, true, true},
      {"defined declaration over specialization", true, false, false, true, false},
      {"equal ranks keep the present entry", false, false, false, false, false},
      {"defined specialization over defined declaration", true, false, true, true, true},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    a_routine_ptr first = routine(c.first_defined, c.first_specialization);
    a_routine_ptr second = routine(c.second_defined, c.second_specialization);
    f_set_trans_unit_corresp(iek_routine, second, first);
    a_trans_unit_corresp *record = first->source_corresp.trans_unit_corresp;
    EXPECT_EQ(corresp_canonical_entry(record), c.second_becomes_canonical ? second : first);
  }
}

// The rank counts the entity's parent: a non-member outside every namespace counts as one
// whose namespace is canonical, one in a namespace that is a duplicate does not.
TEST_F(IlCorrespTest, ANonMemberWithoutParentOutranksOneInADuplicateNamespace) {
  a_namespace_ptr n = alloc_namespace(0), other = alloc_namespace(0);
  f_set_trans_unit_corresp(iek_namespace, n, other);
  ASSERT_EQ(corresp_canonical_entry(n->source_corresp.trans_unit_corresp), other);
  a_routine_ptr in_namespace = routine(false, false);
  in_namespace->source_corresp.parent = n;
  a_routine_ptr outside = routine(false, false);
  f_set_trans_unit_corresp(iek_routine, outside, in_namespace);
  EXPECT_EQ(corresp_canonical_entry(in_namespace->source_corresp.trans_unit_corresp), outside);
  // The other way round the entry outside stays: its rank is the higher one.
  a_routine_ptr first = routine(false, false), second = routine(false, false);
  second->source_corresp.parent = n;
  f_set_trans_unit_corresp(iek_routine, second, first);
  EXPECT_EQ(corresp_canonical_entry(first->source_corresp.trans_unit_corresp), first);
}

TEST_F(IlCorrespTest, OwnRecordsAreMadeClearedAndGuarded) {
  a_routine_ptr a = routine(false, false), b = routine(false, false), c = routine(false, false);
  a_trans_unit_corresp *own = f_set_no_trans_unit_corresp(iek_routine, a);
  EXPECT_EQ(corresp_canonical_entry(own), a);
  EXPECT_EQ(corresp_primary_entry(own), a);
  EXPECT_EQ(f_set_no_trans_unit_corresp(iek_routine, a), own);  // kept
  clear_trans_unit_corresp(iek_routine, a);
  EXPECT_EQ(a->source_corresp.trans_unit_corresp, nullptr);
  clear_trans_unit_corresp(iek_routine, a);  // nothing to clear

  // A duplicate leaves its record; the record stays with the entry that holds it.
  f_set_trans_unit_corresp(iek_routine, b, a);
  a_trans_unit_corresp *shared = a->source_corresp.trans_unit_corresp;
  clear_trans_unit_corresp(iek_routine, b);
  EXPECT_EQ(b->source_corresp.trans_unit_corresp, nullptr);
  EXPECT_EQ(a->source_corresp.trans_unit_corresp, shared);
  EXPECT_EQ(corresp_reference_count(shared), 1u);

  EXPECT_DEATH(f_set_trans_unit_corresp(iek_routine, a, a), "_set_trans_unit_corresp: bad input");
  EXPECT_DEATH(f_set_trans_unit_corresp(iek_routine, nullptr, a), "_set_trans_unit_corresp: bad input");
  // An entry whose record others share cannot move to another record.
  f_set_trans_unit_corresp(iek_routine, b, a);
  f_set_no_trans_unit_corresp(iek_routine, c);
  EXPECT_DEATH(f_set_trans_unit_corresp(iek_routine, a, c), "correspondence busy");
}

// Two class types of different units: a class that the check does not confirm (here of
// another size) is left without a record; classes of other names are not even tried; a
// defined class of the same name and layout corresponds.
TEST_F(IlCorrespTest, ClassesOfOtherUnitsCorrespondOnlyWhenChecked) {
  language_mode = lm_cplusplus;
  a_type_ptr primary = alloc_type(tk_class);
  primary->source_corresp.name = "S";
  primary->size = 4;
  primary->incomplete = false;
  a_type_ptr secondary = in_secondary_unit([] {
    a_type_ptr t = alloc_type(tk_class);
    t->source_corresp.name = "S";
    t->size = 8;
    t->incomplete = false;
    return t;
  });
  a_type_ptr same = in_secondary_unit([] {
    a_type_ptr t = alloc_type(tk_class);
    t->source_corresp.name = "S";
    t->size = 4;
    t->incomplete = false;
    return t;
  });
  a_type_ptr other = in_secondary_unit([] {
    a_type_ptr t = alloc_type(tk_class);
    t->source_corresp.name = "T";
    return t;
  });
  secondary_units_exist = true;
  EXPECT_FALSE(types_correspond_across_units(other, primary));
  EXPECT_EQ(other->source_corresp.trans_unit_corresp, nullptr);
  EXPECT_EQ(primary->source_corresp.trans_unit_corresp, nullptr);

  EXPECT_FALSE(types_correspond_across_units(secondary, primary));
  EXPECT_EQ(secondary->source_corresp.trans_unit_corresp, nullptr);
  EXPECT_FALSE(f_identical_types(secondary, primary, 0));
  EXPECT_TRUE(types_correspond_across_units(same, primary));
  EXPECT_NE(same->source_corresp.trans_unit_corresp, nullptr);
  clear_trans_unit_corresp(iek_type, same);
  clear_trans_unit_corresp(iek_type, primary);

  // Once they share a record they are one type.
  f_set_trans_unit_corresp(iek_type, secondary, primary);
  EXPECT_TRUE(types_correspond_across_units(secondary, primary));
  EXPECT_TRUE(f_identical_types(secondary, primary, 0));
  language_mode = lm_ansi_c;
}

TEST_F(IlCorrespTest, SymbolsThatMayCorrespond) {
  a_type_ptr tag = alloc_type(tk_struct);
  a_variable_ptr external = alloc_variable(sc_extern), internal = alloc_variable(sc_static);
  external->source_corresp.name_linkage = nlk_c;
  internal->source_corresp.name_linkage = nlk_internal;
  a_type_ptr named_struct = alloc_type(tk_typeref);
  named_struct->source_corresp.name = "S_t";
  named_struct->variant.typeref.type = tag;

  a_symbol s;
  struct a_case {
    const char *text;
    int mode;
    a_symbol_kind kind;
    void *entity;
    bool expected;
  } cases[] = {
      {"C tag", lm_ansi_c, sk_class_or_struct_tag, tag, true},
      {"C++ tag without linkage", lm_cplusplus, sk_class_or_struct_tag, tag, false},
      {"external variable", lm_ansi_c, sk_variable, external, true},
      {"internal variable", lm_ansi_c, sk_variable, internal, false},
      {"typedef naming a struct", lm_ansi_c, sk_type, named_struct, true},
      {"typedef of int", lm_ansi_c, sk_type, integer_type(ik_int), false},
      {"keyword", lm_ansi_c, sk_keyword, nullptr, false},
      {"label", lm_ansi_c, sk_label, nullptr, false},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    std::memset(static_cast<void *>(&s), 0, sizeof s);
    language_mode = c.mode;
    s.kind = c.kind;
    s.kind_data.ptr = c.entity;
    EXPECT_EQ(may_have_correspondence(&s), c.expected);
  }
  language_mode = lm_ansi_c;
  std::memset(static_cast<void *>(&s), 0, sizeof s);
  s.kind = sk_parameter;
  EXPECT_DEATH(may_have_correspondence(&s), "ay_have_correspondence: bad symbol kind");
}

// The corresponding symbol in a unit is the one of the same name and kind whose entry
// shares the record.
TEST(IlCorrespSymbols, TheCorrespondingSymbolOfAUnitSharesTheRecord) {
  a_symbol_test_env env;
  env.start();
  a_symbol *first = declare_variable("v", 1, sc_extern, 0);
  a_symbol *second = declare_variable("v", 2, sc_extern, 0);
  a_symbol *other_name = declare_variable("w", 3, sc_extern, 0);
  EXPECT_EQ(find_corresponding_symbol_in_unit(first, curr_trans_unit), nullptr);
  EXPECT_NE(first->kind_data.variable->source_corresp.trans_unit_corresp, nullptr);  // given one
  f_set_trans_unit_corresp(iek_variable, second->kind_data.variable, first->kind_data.variable);
  f_set_trans_unit_corresp(iek_variable, other_name->kind_data.variable, first->kind_data.variable);
  EXPECT_EQ(find_corresponding_symbol_in_unit(first, curr_trans_unit), second);
  EXPECT_EQ(find_corresponding_symbol_in_unit(first, nullptr), nullptr);  // not in that unit
}

}  // namespace
