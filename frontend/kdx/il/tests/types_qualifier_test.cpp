// Builtin and derived type sharing, the qualifier algebra, sizes and promotions.
#include "il_copy.h"
#include "il_test_support.h"

namespace {

using TypesTest = IlTest;

TEST_F(TypesTest, BuiltinTypesAreMadeOncePerUnitAndOrphanListed) {
  a_type_ptr i = t_int();
  EXPECT_EQ(integer_type(ik_int), i);
  EXPECT_EQ(float_type(fk_double), float_type(fk_double));
  EXPECT_NE(signed_integer_type(ik_int), i);
  EXPECT_TRUE(signed_integer_type(ik_int)->variant.integer.explicitly_signed);
  EXPECT_EQ(bool_type(), bool_type());
  EXPECT_TRUE(is_bool_type(bool_type()));
  // Builtin types hang on the unit's orphan list of types.
  bool found = false;
  for (void *e = il_header.orphaned_entries[iek_type]; e != nullptr; e = il_entry_orphan_link(e))
    if (e == i) found = true;
  EXPECT_TRUE(found);
  EXPECT_DEATH(signed_integer_type(ik_char), "igned_integer_type: bad int kind");
  // A new unit starts with empty caches.
  mem_manage_unit_init();
  il_unit_init();
  new_il_region(sck_file, 0, nullptr);
  EXPECT_NE(integer_type(ik_int), i);
}

TEST_F(TypesTest, OtherSignednessFollowsPlainCharSignedness) {
  struct a_case {
    an_integer_kind from, to;
  };
  for (a_case c : {a_case{ik_signed_char, ik_unsigned_char}, a_case{ik_unsigned_short, ik_short},
                   a_case{ik_int, ik_unsigned_int}, a_case{ik_unsigned_long_long, ik_long_long}})
    EXPECT_EQ(other_signedness_integer_type(c.from), integer_type(c.to)) << int(c.from);
  EXPECT_EQ(other_signedness_integer_type(ik_char), integer_type(ik_unsigned_char));  // QK500: signed
  targ_plain_char_is_signed = false;
  EXPECT_EQ(other_signedness_integer_type(ik_char), integer_type(ik_signed_char));
}

TEST_F(TypesTest, DerivedTypesAreShared) {
  a_type_ptr ci = f_make_qualified_type(t_int(), TQ_CONST);
  EXPECT_EQ(make_pointer_type(ci, 0), make_pointer_type(ci, 0));
  EXPECT_NE(make_pointer_type(ci, PTRF_PTR32), make_pointer_type(ci, 0));
  EXPECT_EQ(make_reference_type(t_int()), make_reference_type(t_int()));
  EXPECT_NE(make_reference_type(t_int()), make_pointer_type(t_int(), 0));
  EXPECT_EQ(f_make_qualified_type(t_int(), TQ_CONST), ci);
}

TEST_F(TypesTest, QualifierAlgebra) {
  a_type_ptr i = t_int();
  a_type_ptr c = f_make_qualified_type(i, TQ_CONST);
  a_type_ptr cv = f_make_qualified_type(c, TQ_VOLATILE);
  // One typeref over the unqualified base carries both bits.
  ASSERT_EQ(cv->kind, tk_typeref);
  EXPECT_EQ(cv->variant.typeref.type, i);
  EXPECT_EQ(cv->variant.typeref.qualifiers, a_type_qualifier_set(TQ_CONST | TQ_VOLATILE));
  EXPECT_EQ(f_make_qualified_type(i, TQ_CONST | TQ_VOLATILE), cv);
  EXPECT_EQ(f_make_qualified_type(cv, TQ_CONST), cv);  // nothing new
  EXPECT_EQ(unqualified_type(cv), i);
  EXPECT_EQ(get_type_qualifiers(cv, true), a_type_qualifier_set(TQ_CONST | TQ_VOLATILE));

  // A named typedef stays under a qualifier added to it.
  a_type_ptr td = alloc_type(tk_typeref);
  td->variant.typeref.type = c;
  td->source_corresp.name = "CI";
  a_type_ptr vtd = f_make_qualified_type(td, TQ_VOLATILE);
  EXPECT_EQ(vtd->variant.typeref.type, td);
  EXPECT_EQ(get_type_qualifiers(vtd, true), a_type_qualifier_set(TQ_CONST | TQ_VOLATILE));

  // Qualifying an array qualifies its element type.
  a_type_ptr arr = alloc_type(tk_array);
  arr->variant.array.element_type = i;
  arr->variant.array.number_of_elements = 4;
  set_type_size(arr);
  a_type_ptr carr = f_make_qualified_type(arr, TQ_CONST);
  ASSERT_EQ(carr->kind, tk_array);
  EXPECT_EQ(carr->variant.array.element_type, c);
  EXPECT_EQ(get_type_qualifiers(carr, false), a_type_qualifier_set(TQ_CONST));
  EXPECT_EQ(get_type_qualifiers(carr, true), 0u);
  EXPECT_EQ(carr->size, 16u);
}

TEST_F(TypesTest, QualifierSubsetAndAddressSpaces) {
  EXPECT_FALSE(qualifiers_lacking(TQ_CONST | TQ_VOLATILE, TQ_CONST));
  EXPECT_TRUE(qualifiers_lacking(TQ_CONST, TQ_CONST | TQ_VOLATILE));
  EXPECT_TRUE(qualifiers_lacking(TQ_NEAR, 0));   // a near type lacks the not-near of a plain one
  EXPECT_FALSE(qualifiers_lacking(0, TQ_NEAR));
  const a_type_qualifier_set space_x = 1 << TQ_ADDRESS_SPACE_SHIFT, space_y = 2 << TQ_ADDRESS_SPACE_SHIFT;
  EXPECT_TRUE(address_space_encloses(space_x, space_x));
  EXPECT_FALSE(address_space_encloses(0, space_x));       // generic does not enclose __X
  EXPECT_FALSE(address_space_encloses(space_x, space_y));
  EXPECT_TRUE(address_space_encloses(0, 3 << TQ_ADDRESS_SPACE_SHIFT));
}

TEST_F(TypesTest, StringLiteralTypesAreCachedUpToLength80) {
  EXPECT_EQ(char_string_literal_type(80), char_string_literal_type(80));
  EXPECT_NE(char_string_literal_type(81), char_string_literal_type(81));
  il_generation_in_progress = 0;  // after the front end nothing is cached
  EXPECT_NE(char_string_literal_type(3), char_string_literal_type(3));
  il_generation_in_progress = 1;
  a_type_ptr s = char_string_literal_type(4);
  EXPECT_EQ(s->size, 4u);
  EXPECT_EQ(get_type_qualifiers(array_element_type(s), true), a_type_qualifier_set(TQ_CONST));
}

TEST_F(TypesTest, SkippingTyperefsAndAccessors) {
  a_type_ptr broken = alloc_type(tk_typeref);
  EXPECT_DEATH(f_skip_typerefs(broken), "_skip_typerefs: NULL referenced type");
  EXPECT_DEATH(type_pointed_to(t_int()), "ype_pointed_to: not a pointer type");
  EXPECT_DEATH(array_element_type(t_int()), "rray_element_type: non-array type");
  a_type_ptr p = make_pointer_type(f_make_qualified_type(t_int(), TQ_CONST), 0);
  EXPECT_EQ(f_skip_typerefs(type_pointed_to(p)), t_int());
  EXPECT_EQ(innermost_derived_type(p), t_int());
}

struct a_size_case {
  const char *name;
  a_type_ptr (*type)();
  a_targ_size_t size;
  a_byte alignment;
};

// Every basic type of the QK500 model.
const a_size_case qk500_sizes[] = {
    {"char", [] { return integer_type(ik_char); }, 1, 1},
    {"signed char", [] { return integer_type(ik_signed_char); }, 1, 1},
    {"unsigned char", [] { return integer_type(ik_unsigned_char); }, 1, 1},
    {"short", [] { return integer_type(ik_short); }, 2, 2},
    {"unsigned short", [] { return integer_type(ik_unsigned_short); }, 2, 2},
    {"int", [] { return integer_type(ik_int); }, 4, 4},
    {"unsigned int", [] { return integer_type(ik_unsigned_int); }, 4, 4},
    {"long", [] { return integer_type(ik_long); }, 4, 4},
    {"unsigned long", [] { return integer_type(ik_unsigned_long); }, 4, 4},
    {"long long", [] { return integer_type(ik_long_long); }, 8, 4},
    {"unsigned long long", [] { return integer_type(ik_unsigned_long_long); }, 8, 4},
    {"_Bool", [] { return bool_type(); }, 1, 1},
    {"wchar_t", [] { return wchar_t_type(); }, 2, 2},
    {"float", [] { return float_type(fk_float); }, 4, 4},
    {"double", [] { return float_type(fk_double); }, 8, 4},
    {"long double", [] { return float_type(fk_long_double); }, 8, 4},
    {"__fp16", [] { return fp16_type(); }, 2, 2},
    {"float _Complex", [] { return complex_type(fk_float); }, 8, 4},
    {"double _Complex", [] { return complex_type(fk_double); }, 16, 4},
    {"double _Imaginary", [] { return imaginary_type(fk_double); }, 8, 4},
    {"void *", [] { return void_pointer_type(); }, 4, 4},
    {"int (*)()", [] { return make_pointer_type(alloc_type(tk_routine), 0); }, 4, 4},
    {"short _Fract", [] { return fixed_point_type(fixed_point_kind_code(0, false, true, false, false)); }, 1, 1},
    {"long _Accum", [] { return fixed_point_type(fixed_point_kind_code(2, false, false, false, false)); }, 8, 8},
};

TEST_F(TypesTest, SizesAndAlignmentsOfTheQk500Model) {
  for (const a_size_case &c : qk500_sizes) {
    a_type_ptr t = c.type();
    EXPECT_EQ(t->size, c.size) << c.name;
    EXPECT_EQ(t->alignment, c.alignment) << c.name;
  }
}

TEST_F(TypesTest, IntegralAndArgumentPromotions) {
  struct a_case {
    an_integer_kind from, to;
  };
  for (a_case c : {a_case{ik_char, ik_int}, a_case{ik_unsigned_char, ik_int}, a_case{ik_short, ik_int},
                   a_case{ik_unsigned_short, ik_int}, a_case{ik_unsigned_int, ik_unsigned_int},
                   a_case{ik_long, ik_long}})
    EXPECT_EQ(type_after_integral_promotion(integer_type(c.from)), integer_type(c.to)) << int(c.from);
  EXPECT_EQ(type_after_integral_promotion(bool_type()), t_int());
  EXPECT_EQ(type_after_argument_promotion(float_type(fk_float)), float_type(fk_double));
  EXPECT_EQ(type_after_argument_promotion(float_type(fk_long_double)), float_type(fk_long_double));
  language_mode = lm_kr_c;
  EXPECT_EQ(type_after_integral_promotion(integer_type(ik_unsigned_short)), integer_type(ik_unsigned_int));
  EXPECT_EQ(type_after_integral_promotion(integer_type(ik_unsigned_char)), integer_type(ik_unsigned_int));
}

TEST_F(TypesTest, ArraySizesAndLimits) {
  a_type_ptr inner = alloc_type(tk_array);
  inner->variant.array.element_type = integer_type(ik_short);
  inner->variant.array.number_of_elements = 3;
  a_type_ptr outer = alloc_type(tk_array);
  outer->variant.array.element_type = inner;
  outer->variant.array.number_of_elements = 5;
  set_type_size(outer);
  EXPECT_EQ(outer->size, 30u);
  EXPECT_EQ(outer->alignment, 2);
  EXPECT_EQ(num_array_elements(outer), 15u);
  EXPECT_FALSE(outer->incomplete);

  a_type_ptr unknown = alloc_type(tk_array);
  unknown->variant.array.element_type = t_int();
  set_type_size(unknown);
  EXPECT_TRUE(unknown->incomplete);
  EXPECT_TRUE(is_array_of_unknown_bound(unknown));

  a_type_ptr huge = alloc_type(tk_array);
  huge->variant.array.element_type = t_int();
  huge->variant.array.number_of_elements = 0x20000000;  // 2 GiB, above the QK500 limit
  EXPECT_FALSE(set_array_type_size(huge, true));
  EXPECT_EQ(huge->kind, tk_error);
}

TEST_F(TypesTest, ExplicitAlignmentOfTheOutermostTyperef) {
  a_type_ptr td = alloc_type(tk_typeref);
  td->variant.typeref.type = t_int();
  td->source_corresp.name = "A8";
  set_explicit_type_alignment(td, 8, &null_source_position);
  a_type_ptr cv = f_make_qualified_type(td, TQ_CONST);
  EXPECT_EQ(get_type_alignment(cv), 8);
  EXPECT_EQ(get_type_alignment(t_int()), 4);
  a_type_ptr arr = alloc_type(tk_array);
  arr->variant.array.element_type = td;
  arr->variant.array.number_of_elements = 2;
  set_type_size(arr);
  EXPECT_EQ(arr->alignment, 8);
}

TEST(TypesNearFar, DefaultDistanceIsRecordedNotStored) {
  start_primary_unit(tf_zm16);
  ASSERT_TRUE(targ_near_far_model);
  far_data = 1;
  a_type_ptr i = integer_type(ik_int);
  a_type_ptr far_int = f_make_qualified_type(i, TQ_FAR);  // far is the default: no far bit
  ASSERT_EQ(far_int->kind, tk_typeref);
  EXPECT_EQ(far_int->variant.typeref.qualifiers, 0u);
  EXPECT_TRUE(far_int->variant.typeref.default_near_far_requested);
  EXPECT_TRUE(far_int->variant.typeref.requested_far);
  EXPECT_EQ(get_type_qualifiers_with_near_far(far_int), a_type_qualifier_set(TQ_FAR));
  a_type_ptr near_int = f_make_qualified_type(i, TQ_NEAR);
  EXPECT_EQ(near_int->variant.typeref.qualifiers, a_type_qualifier_set(TQ_NEAR));
  EXPECT_FALSE(is_far_type(near_int, false));
  EXPECT_TRUE(is_far_type(i, false));
  // Pointers take the near or far size by the distance of what they point to.
  EXPECT_EQ(make_pointer_type(near_int, 0)->size, targ_near_pointer_size);
  EXPECT_EQ(make_pointer_type(i, 0)->size, targ_far_pointer_size);
  EXPECT_EQ(get_type_qualifiers_with_near_far(add_default_near_far_qualifier(i, sc_static)),
            a_type_qualifier_set(TQ_FAR));
}

}  // namespace

namespace {

// Links from this unit's types to another unit's entries go at the end of the unit;
// the others stay.
TEST(DerivedTypeLinks, FlaggedLinksAreRemovedAtTheEndOfTheUnit) {
  start_primary_unit();
  a_type_ptr base = alloc_type(tk_struct);
  a_type_ptr own = make_pointer_type(base, 0);
  a_type_ptr foreign = alloc_type(tk_pointer);
  foreign->variant.pointer.type = base;
  il_entry_prefix_flags(foreign) |= IEP_SECONDARY_UNIT;
  add_derived_type(base, dtk_pointer, foreign);
  add_derived_type(base, dtk_pointer, foreign);  // the type is listed once
  ASSERT_EQ(base->derived_types->derived_type, foreign);

  remove_flagged_derived_type_links();
  ASSERT_NE(base->derived_types, nullptr);
  EXPECT_EQ(base->derived_types->derived_type, own);
  EXPECT_EQ(base->derived_types->next, nullptr);
  EXPECT_EQ(make_pointer_type(base, 0), own);
  remove_flagged_derived_type_links();  // the list was emptied
  EXPECT_EQ(base->derived_types->derived_type, own);
}

}  // namespace
