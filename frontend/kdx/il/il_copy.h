// Copying IL (constants, expressions, dynamic initialisations, parameter lists and
// array levels), comparing constants, the structural type hash and the cache of
// derived types.
#ifndef KDX_IL_COPY_H
#define KDX_IL_COPY_H

#include "il.h"

// Copy options.
enum {
  CO_INLINING = 0x1,
  CO_TAKE_DESTRUCTION_LINK = 0x2,
  CO_MARK_COPIED = 0x4,
  CO_MOVE_DESTRUCTION = 0x8,
  CO_RECORD_USES = 0x10,
  CO_SHARE = 0x20,
  CO_KEEP_LIFETIME = 0x80,
  CO_KEEP_LOCAL_TEMPLATE_EXPRS = 0x100,
  CO_NO_SHARE_IN_EXPRS = 0x200
};

// One old-to-new pair of a deep copy.
struct a_copy_record {
  a_copy_record *next;
  void *old_entry;
  void *new_entry;
};
// Records come from this free list and go back to it after the outermost copy.
void free_copy_records(a_copy_record *list);
// A run starts with no free records: those of a run before went with its region 0.
void copy_records_run_init(void);

an_expr_node_ptr i_copy_expr_tree(an_expr_node_ptr expr, int options, a_copy_record **copies);
an_expr_node_ptr i_copy_expr_list(an_expr_node_ptr list, int options, a_copy_record **copies);
a_constant_ptr i_copy_constant_full(a_constant_ptr constant, a_constant_ptr target, int options,
                                    a_copy_record **copies);
a_dynamic_init_ptr i_copy_dynamic_init(a_dynamic_init_ptr init, int options,
                                       a_copy_record **copies);

// Comparison option: 0 compatible types suffice, 1 exact (sharing).
int compare_constants(a_constant_ptr a, a_constant_ptr b, int option);

// C++: equality of template-parameter expressions and dynamic initialisations.
a_boolean compare_template_param_constant_expr(an_expr_node_ptr a, an_expr_node_ptr b);
a_boolean compare_template_param_dynamic_inits(a_dynamic_init_ptr a, a_dynamic_init_ptr b);

unsigned long hash_type_structure(a_type_ptr type);
unsigned long hash_entity_name(const void *entity);

// Derived-type cache.
a_type_ptr find_derived_type(a_type_ptr type, a_derivation_kind kind,
                             a_type_qualifier_set qualifiers, a_byte flags, a_byte typeref_flags,
                             a_type_ptr class_type);
void add_derived_type(a_type_ptr type, a_derivation_kind kind, a_type_ptr derived);
// End of a unit: unlinks the derived-type links that lead into another unit.
void remove_flagged_derived_type_links(void);
void register_flagged_link_types(void);
void flagged_link_types_unit_init(void);

a_param_type_ptr copy_param_type_list(a_param_type_ptr list, a_boolean keep_defaults);
a_type_ptr replace_array_element_type(a_type_ptr array_type, a_type_ptr element_type);
a_type_ptr char_type_of_kind(int char_kind);
a_boolean is_bit_field_lvalue(an_expr_node_ptr expr);
an_expr_node_ptr constant_side_effect_expr(a_constant_ptr constant);
// Turns the first scalar part of a constant into a dynamic initialisation holding an
// expression for its old value; returns the slot of that expression.
an_expr_node_ptr *make_constant_dynamic(a_constant_ptr constant);

// The type-record flag bits shared by the typeref and pointer variants as one byte.
a_byte typeref_flag_byte(a_type_ptr typeref);
a_byte pointer_flag_byte(a_type_ptr pointer);
void set_pointer_flag_byte(a_type_ptr pointer, a_byte flags);
enum {
  TRF_DEFAULT_NEAR_FAR_REQUESTED = 0x08,
  TRF_REQUESTED_FAR = 0x10,
  PTRF_PTR32 = 0x01,
  PTRF_PTR64 = 0x02,
  PTRF_SPTR = 0x04,
  PTRF_UPTR = 0x08,
  PTRF_SIZE_BITS = PTRF_PTR32 | PTRF_PTR64 // the bits that make pointer types differ
};

#endif
