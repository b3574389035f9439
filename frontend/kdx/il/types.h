// Types: the shared builtin types and the constructors of derived types, predicates,
// accessors, qualifiers and sizes, identity, compatibility and composite types, and
// the type-tree walks.
#ifndef KDX_TYPES_H
#define KDX_TYPES_H

#include <vector>

#include "il.h"

// ---------------------------------------------------------------------------
// Builtin types, one per translation unit, made on first use.
a_type_ptr integer_type(an_integer_kind kind);
a_type_ptr signed_integer_type(an_integer_kind kind);
a_type_ptr microsoft_sized_integer_type(an_integer_kind kind);
a_type_ptr microsoft_sized_signed_integer_type(an_integer_kind kind);
a_type_ptr other_signedness_integer_type(an_integer_kind kind);
a_type_ptr wchar_t_type(void);
a_type_ptr distinct_wchar_t_type(void);
a_type_ptr bool_type(void);
// The unit's _Bool type when it has been made, else null.
a_type_ptr existing_bool_type(void);
a_fixed_point_kind fixed_point_kind_code(int size_kind, a_boolean is_unsigned, a_boolean is_fixed,
                                         a_boolean saturating, a_boolean circular);
a_type_ptr fixed_point_type(a_fixed_point_kind code);
a_type_ptr float_type(a_float_kind kind);
a_type_ptr fp16_type(void);
a_type_ptr complex_type(a_float_kind kind);
a_type_ptr imaginary_type(a_float_kind kind);
a_type_ptr string_literal_type(int char_kind, a_targ_size_t length);
a_type_ptr char_string_literal_type(a_targ_size_t length);
a_type_ptr error_type(void);
a_type_ptr unknown_type(void);
a_type_ptr void_type(void);
a_boolean bool_type_exists(void);
a_boolean fixed_point_type_exists(a_fixed_point_kind code);
a_boolean fp16_type_exists(void);
a_boolean complex_type_exists(a_float_kind kind);
a_boolean imaginary_type_exists(a_float_kind kind);
// Forgets the builtin types of the current unit (start of a translation unit).
void clear_builtin_type_caches(void);
void register_builtin_type_caches(void);
// Sets the primary unit's caches to the canonical builtin types of the compilation.
void load_builtin_type_caches(void);

// ---------------------------------------------------------------------------
// Derived types, each made at most once per base type.
a_type_ptr make_pointer_type(a_type_ptr pointed, a_byte pointer_flags);
a_type_ptr make_reference_type(a_type_ptr referenced);
a_type_ptr make_ptr_to_member_type(a_type_ptr member_type, a_type_ptr class_type, a_byte flags);
a_type_ptr make_generic_pointer_type(a_type_ptr pointed);
a_type_ptr make_near_pointer_type(a_type_ptr pointed);
a_type_ptr void_pointer_type(void);
a_type_ptr char_pointer_type(void);
a_type_ptr f_make_qualified_type(a_type_ptr type, a_type_qualifier_set qualifiers);
a_type_ptr copy_type_qualifiers(a_type_ptr type, a_type_ptr from);
a_type_ptr add_default_near_far_qualifier(a_type_ptr type, a_storage_class storage_class);
a_type_ptr qualified_field_type(a_field_ptr field, a_type_qualifier_set qualifiers);
void remove_common_qualifiers(a_type_ptr *a, a_type_ptr *b);
a_type_ptr unqualified_type(a_type_ptr type);
a_type_ptr rvalue_type(a_type_ptr type);
a_type_ptr routine_return_value_type(a_type_ptr routine_type);
a_type_ptr routine_return_lowered_type(a_type_ptr routine_type);
a_type_ptr requalify_referenced_type(a_type_ptr type, a_type_qualifier_set qualifiers,
                                     a_boolean *error);

// Routine types.
a_param_type_ptr make_param_type_at(a_type_ptr type, const a_source_position *position);
a_type_ptr make_routine_type_with_params(a_type_ptr return_type, a_type_ptr p1, a_type_ptr p2,
                                         a_type_ptr p3, a_type_ptr p4);
void append_param_type(a_type_ptr routine_type, a_param_type_ptr param);
// The same, searching from *last (null: from the first), which then names the new last
// parameter: a caller that keeps it builds a long list in linear time.
void append_param_type_after(a_type_ptr routine_type, a_param_type_ptr param,
                             a_param_type_ptr *last);
void copy_type_entry(a_type_ptr from, a_type_ptr to);
a_type_ptr copy_routine_type(a_type_ptr routine_type, a_boolean keep_defaults);
a_type_ptr copy_routine_type_if_params_flagged(a_type_ptr routine_type);
a_type_ptr nonmember_routine_type(a_type_ptr routine_type);
a_type_ptr routine_type_for_class(a_type_ptr routine_type, a_type_ptr class_type);
a_type_ptr routine_type_with_class(a_type_ptr routine_type, a_type_ptr class_type);
a_type_ptr member_routine_ptr_type(a_type_ptr routine_type, a_type_ptr class_type);
void check_abstract_class_in_routine_type(a_type_ptr routine_type, const a_source_position *position);
void check_abstract_class_param(a_param_type_ptr param, const a_source_position *position);
// The same checks again, for a class that was completed after the routine type was made.
void check_param_abstract_class_now(a_param_type_ptr param, const a_source_position *position);
void check_routine_result_abstract_class_now(a_type_ptr routine_type, const a_source_position *position);
// 604 for an array whose element class, incomplete when the array was declared, is abstract.
void check_array_abstract_class_now(a_type_ptr array_type, const a_source_position *position);
// Reports 603, 604 or 323 with a note for each reason the class is abstract; the class
// declarations install it. Without it the message stands alone.
extern void (*abstract_class_use_reporter)(int message, a_type_ptr class_type,
                                           const a_source_position *position);
a_template_arg_ptr copy_template_arg_list(a_template_arg_ptr list);
a_boolean is_default_constructor(a_routine_ptr constructor, a_boolean allow_first_param);
a_boolean is_copy_constructor_type(a_type_ptr routine_type, a_type_ptr class_type,
                                   a_type_qualifier_set *qualifiers, a_boolean ignore_rest);
a_boolean is_copy_constructor(a_routine_ptr constructor, a_type_ptr class_type,
                              a_type_qualifier_set *qualifiers, a_boolean ignore_rest);
a_type_ptr compound_assignment_operation_type(an_expr_node_ptr node);
an_integer_kind char_int_kind_from_string_type(a_type_ptr type);
a_type_ptr fixed_point_usual_type(a_type_ptr a, a_type_ptr b);

// ---------------------------------------------------------------------------
// Typeref walking, predicates and accessors.
a_type_ptr f_skip_typerefs(a_type_ptr type);
a_type_ptr skip_typedefs(a_type_ptr type);
a_type_ptr skip_nameless_typerefs(a_type_ptr type);
// For the parser, which asks about a typedef's type once per declaration naming it: each
// typeref keeps the type found under its chain, so a chain of typedefs is walked once. The
// lowering rewrites typerefs in place and asks f_skip_typerefs.
a_type_ptr parse_skip_typerefs(a_type_ptr type);
a_boolean parse_is_error_type(a_type_ptr type);
// The levels of pointer, array, function and member-pointer types in type, its parameter
// types included, through typerefs; a type deeper than max_type_nesting gives
// max_type_nesting + 1.
enum { max_type_nesting = 128 };
int type_nesting_depth(a_type_ptr type);

a_boolean is_error_type(a_type_ptr type);
a_boolean is_void_type(a_type_ptr type);
a_boolean is_routine_type(a_type_ptr type);
a_boolean is_incomplete_type(a_type_ptr type);
a_boolean is_array_of_unknown_bound(a_type_ptr type);
a_boolean class_has_flexible_array_member(a_type_ptr type);
a_boolean is_object_type(a_type_ptr type);
a_boolean is_complete_object_type(a_type_ptr type);
a_boolean is_pointer_to_unqualified_void(a_type_ptr type);
a_boolean is_integer_type(a_type_ptr type);
a_boolean is_integral_type(a_type_ptr type);
a_boolean is_signed_integer_type(a_type_ptr type);
a_boolean is_enum_type(a_type_ptr type);
a_boolean is_bool_type(a_type_ptr type);
a_boolean is_plain_character_type(a_type_ptr type);
a_boolean is_ptrdiff_t_kind_type(a_type_ptr type);
a_boolean is_fixed_point_type(a_type_ptr type);
a_boolean is_floating_type(a_type_ptr type);
a_boolean is_float_type(a_type_ptr type);
a_boolean is_imaginary_type(a_type_ptr type);
a_boolean is_complex_type(a_type_ptr type);
a_boolean is_complex_or_imaginary_type(a_type_ptr type);
a_boolean is_fp16_type(a_type_ptr type);
a_boolean has_fp16_mark(a_type_ptr type);
a_boolean is_arithmetic_type(a_type_ptr type);
a_boolean is_arithmetic_or_pointer_type(a_type_ptr type);
a_boolean is_pointer_type(a_type_ptr type);
a_boolean is_reference_type(a_type_ptr type);
a_boolean is_ptr_or_ref_type(a_type_ptr type);
a_boolean is_ptr_to_member_type(a_type_ptr type);
a_boolean is_array_type(a_type_ptr type);
a_boolean is_vector_type(a_type_ptr type);
a_boolean is_variable_length_array_type(a_type_ptr type);
a_boolean is_plain_character_array_type(a_type_ptr type);
a_boolean is_wchar_t_array_type(a_type_ptr type);
a_boolean is_character_array_type(a_type_ptr type);
a_boolean is_array_or_class_type(a_type_ptr type);
a_boolean is_class_struct_union_type(a_type_ptr type);
a_boolean is_union_type(a_type_ptr type);
a_boolean is_abstract_class_type(a_type_ptr type);
a_boolean is_polymorphic_class_type(a_type_ptr type);
a_boolean is_template_param_type(a_type_ptr type);
a_boolean is_class_template_instance_type(a_type_ptr type);
// The uuid a Microsoft __declspec gives a class or enumeration type, or null.
const char *uuid_string_of_type(a_type_ptr type);
a_boolean is_dependent_class_or_template_param(a_type_ptr type);
a_boolean innermost_type_is_arithmetic(a_type_ptr type);
a_boolean is_eight_byte_arithmetic_type(a_type_ptr type);
a_boolean is_wide_scalar_type(a_type_ptr type);
a_boolean is_pointer_to_nonconst_object(a_type_ptr type);
a_boolean is_array_of_nonconst(a_type_ptr type);
a_boolean has_volatile_component(a_type_ptr type);

a_type_ptr type_pointed_to(a_type_ptr type);
a_type_ptr array_element_type(a_type_ptr type);
a_type_ptr underlying_array_element_type(a_type_ptr type);
a_type_ptr array_type_or_element_type(a_type_ptr type);
a_type_ptr pm_member_type(a_type_ptr type);
a_type_ptr pm_class_type(a_type_ptr type);
a_targ_size_t num_array_elements(a_type_ptr type);
a_type_ptr innermost_derived_type(a_type_ptr type);
a_type_ptr type_component(a_type_ptr type, a_boolean *has_component);
a_byte get_type_alignment(a_type_ptr type);
void set_explicit_type_alignment(a_type_ptr type, a_byte alignment, const a_source_position *position);
a_boolean is_defined_class_type(a_type_ptr type);
a_type_ptr complete_object_type_of_address_constant(a_constant_ptr constant);
// The complete object type that an expression designates, or null when it cannot tell.
a_type_ptr node_complete_object_type(an_expr_node_ptr expr, a_boolean this_object);
void check_vla_in_ptr_to_member(a_type_ptr type, const a_source_position *position);

// Qualifiers.
a_type_qualifier_set get_type_qualifiers(a_type_ptr type, a_boolean no_array_walk);
a_type_qualifier_set get_type_qualifiers_with_near_far(a_type_ptr type);
a_type_qualifier_set type_qualifiers_with_default_near_far(a_type_ptr type);
// Qualifiers of a type as the type relations see them: through arrays only in C++.
a_type_qualifier_set relation_qualifiers(a_type_ptr type);
a_type_ptr remove_near_far_qualifiers(a_type_ptr type);
a_type_ptr near_to_far_qualifier(a_type_ptr type);
a_type_ptr far_to_near_qualifier(a_type_ptr type);
a_type_ptr unqualified_except_address_space(a_type_ptr type);
a_boolean address_space_encloses(a_type_qualifier_set a, a_type_qualifier_set b);
a_boolean qualifiers_lacking(a_type_qualifier_set first, a_type_qualifier_set second);
a_boolean lacks_qualifiers_of(a_type_ptr first, a_type_ptr second);
a_boolean is_far_type(a_type_ptr type, a_boolean is_const);

// Sizes and promotions.
void set_type_size(a_type_ptr type);
a_boolean set_array_type_size(a_type_ptr type, a_boolean quiet);
a_type_ptr type_after_integral_promotion(a_type_ptr type);
a_type_ptr type_after_argument_promotion(a_type_ptr type);

// ---------------------------------------------------------------------------
// Identity, compatibility and composite types.
enum {
  TC_ERROR_COMPATIBLE = 0x1,
  TC_IGNORE_TOP_QUALIFIERS = 0x2,
  TC_UNKNOWN_BOUND_OK = 0x4,
  TC_IGNORE_LINKAGE = 0x8,
  TC_LENIENT_LINKAGE = 0x10,
  TC_SAME_PARAM_FLAGS = 0x20,
  TC_PM_MEMBER_ONLY = 0x40,
  TC_SKIP_MEMBER_CHECKS = 0x80,
  TC_ENUM_DISTINCT = 0x100,
  TC_NO_ARG_PROMOTION = 0x200,
  TC_TYPEDEF_NAMES = 0x400,
  TC_DIFFERENT_UNITS = 0x800
};
a_boolean f_identical_types(a_type_ptr t1, a_type_ptr t2, int flags);
a_boolean f_types_are_compatible(a_type_ptr t1, a_type_ptr t2, int flags);
a_boolean param_lists_are_compatible(a_type_ptr r1, a_type_ptr r2, int flags);
// Settings of the routine-type linkage rules: linkage is part of a routine type (off by
// default), linkage 0 is accepted, and the lenient comparison is allowed.
extern a_boolean linkage_in_routine_types;
extern a_boolean routine_types_without_linkage;
extern a_boolean lenient_routine_linkage;
a_boolean routine_linkages_are_compatible(int linkage1, int linkage2, a_boolean lenient);
a_boolean routine_linkages_are_identical(int linkage1, int linkage2);
a_boolean calling_conventions_are_compatible(a_type_ptr r1, a_type_ptr r2);
a_boolean member_qualifiers_are_compatible(a_type_ptr r1, a_type_ptr r2, a_boolean loose,
                                           a_boolean ignore);
a_boolean composite_pointer_compatible(a_type_ptr t1, a_type_ptr t2);
a_type_ptr composite_type(a_type_ptr t1, a_type_ptr t2);
a_type_ptr composite_pointer_type(a_type_ptr t1, a_type_ptr t2);

// C++ class relations (null or false in C).
a_boolean is_same_or_derived_class_type(a_type_ptr type, a_type_ptr class_type);
a_base_class_ptr find_base_class_of(a_type_ptr derived, a_type_ptr base);
a_base_class_path_ptr preferred_virtual_derivation_of(a_base_class_ptr base);
a_base_class_ptr final_base_class_of_path(a_base_class_path_ptr path);
a_boolean base_derivation_reaches(a_base_class_ptr derivation, a_base_class_ptr target);
a_base_class_ptr corresponding_base_class(a_type_ptr class_type, a_base_class_ptr base,
                                          a_base_class_path_ptr path);
a_base_class_ptr corresponding_base_class_for_path(a_base_class_path_ptr path, a_type_ptr class_type);
a_boolean pointers_to_related_classes(a_type_ptr pointer1, a_type_ptr pointer2, a_boolean *second_is_base,
                                      a_base_class_ptr *base_record);
a_boolean pm_classes_related(a_type_ptr pm1, a_type_ptr pm2, a_boolean *second_is_base,
                             a_base_class_ptr *base_record);
a_boolean same_base_class_in_list(a_type_ptr class_type, a_base_class_ptr list);
a_base_class_ptr find_base_class_in_list(a_base_class_ptr list, a_type_ptr class_type);
a_boolean derivation_path_has_flagged_base(a_base_class_ptr base);
a_boolean handler_type_matches(a_type_ptr thrown, a_type_ptr handler);
// Whether a new routine type can overload the routines of an existing symbol; when not,
// *message is 751 (static and nonstatic) or 311 (return type alone). With candidates, only
// those members of the set are compared (in their order).
a_boolean overload_distinguishable(a_symbol *existing, a_type_ptr new_routine_type, a_boolean in_template,
                                   int *message, const std::vector<a_symbol *> *candidates = nullptr);
a_boolean exception_specification_is_wider(a_type_ptr routine1, a_type_ptr routine2);
a_boolean routine_exception_specs_compatible(a_type_ptr type1, a_type_ptr type2);

// ---------------------------------------------------------------------------
// Type-tree walks.
enum {
  TTT_RETURN_TYPES = 0x001,
  TTT_PARAM_TYPES = 0x002,
  TTT_MEMBER_CLASS = 0x004,
  TTT_CLASS_MEMBERS = 0x008,
  TTT_SKIP_ROOT_TYPEREFS = 0x010,
  TTT_SKIP_ROOT_TYPEDEFS = 0x020,
  TTT_EXCEPTION_SPECS = 0x040,
  TTT_NOT_NAMED_TYPEDEFS = 0x080,
  TTT_NO_ENCLOSING_CLASS = 0x100
};
// A callback returns nonzero for a find and may set *stop to keep the walk out of the
// components of the type it was given.
typedef a_boolean (*a_type_tree_callback)(a_type_ptr type, a_boolean *stop);
a_boolean traverse_type_tree(a_type_ptr type, a_type_tree_callback callback, int flags);
// The callback returns nonzero and a replacement through *replacement when it
// replaces a component; unchanged types come back as they are.
typedef a_boolean (*a_type_modify_callback)(a_type_ptr type, a_type_ptr *replacement);
a_type_ptr traverse_and_modify_type_tree(a_type_ptr type, a_type_modify_callback callback,
                                         int flags);

a_boolean type_contains_error_type(a_type_ptr type);
a_boolean type_involves_local_type_or_vla(a_type_ptr type);
a_boolean type_involves_unnamed_or_local_type(a_type_ptr type, a_boolean *unnamed, a_boolean *local);
a_boolean type_involves_no_linkage_type(a_type_ptr type);
a_boolean is_dependent_type(a_type_ptr type);
a_boolean contains_template_param_type(a_type_ptr type);
a_boolean type_has_unspecified_vla_bound(a_type_ptr type);
a_boolean type_involves_vla(a_type_ptr type);
a_boolean type_involves_vla_stop_at_typedefs(a_type_ptr type);
a_boolean is_class_enum_or_template_param_type(a_type_ptr type);
a_type_ptr make_vla_bounds_unspecified(a_type_ptr type);
a_type_ptr strip_default_arguments(a_type_ptr type);
a_boolean type_involves_unnamed_scope_type(a_type_ptr type);
a_boolean type_involves_template_param(a_type_ptr type, a_type_ptr template_param);
a_boolean type_involves_class(a_type_ptr type, a_type_ptr class_type);
a_boolean type_involves_template_constant(a_type_ptr type, a_constant_ptr constant);
a_boolean is_or_contains_deduced_template_param(a_type_ptr type);
void mark_params_with_deduced_template_params(a_type_ptr routine_type);
a_boolean type_involves_unregistered_vla(a_type_ptr type);
a_boolean type_involves_vla_with_side_effects(a_type_ptr type);
// Returns the walk flags used, 129 when dimensions are not being tracked.
int register_vla_dimensions_in_type(a_type_ptr type);
a_boolean report_deprecated_types_in_type(a_type_ptr type, const a_source_position *position);
a_type_ptr this_param_type(a_type_ptr routine_type);
a_boolean class_being_defined_in_scope(a_type_ptr type);
void note_type_use(a_type_ptr type);
a_type_ptr strip_dependent_member_typedefs(a_type_ptr type);
// -1: enumerations are integral as the language mode says; 0 or 1 fixes it.
extern int enums_are_integral_setting;
void set_enums_not_integral(void);

// Whether variable-length arrays are enabled (C99).
a_boolean vla_enabled(void);

#endif
