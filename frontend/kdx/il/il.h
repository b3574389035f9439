// The intermediate language (IL): every record that the front end builds for a
// translation unit and that later phases (walkers, lowering, the converter, the
// C generator, debug information) read.  Records are made by il_alloc and live in
// memory regions; they are never freed singly.  Pointers are native; the widths of
// flag bytes and words are as the IL needs them, not a file format.
#ifndef KDX_IL_H
#define KDX_IL_H

#include <cstddef>
#include <cstdint>

#include "il_ops.h"

typedef bool a_boolean;
typedef unsigned char a_byte;
typedef unsigned long a_targ_size_t;     // target sizes and offsets (values up to 2^32-1)
typedef unsigned int a_seq_number;       // source sequence number of a physical line
typedef unsigned int a_type_qualifier_set;

// ---------------------------------------------------------------------------
// Records of other subsystems that IL entries point to.
struct a_symbol;                          // symbol tables
struct a_trans_unit;                      // translation-unit bookkeeping
struct a_trans_unit_corresp;              // cross-unit correspondence record
struct a_pragma_options;                  // target pragma option record
struct an_ide_entity;                     // development-environment record
struct a_misra_call_site;                 // MISRA-C:2004 rule 16.6 call-site record
typedef a_symbol *a_symbol_ptr;

// ---------------------------------------------------------------------------
// Value records of the target arithmetic.

// A 64-bit target integer: four 16-bit pieces, most significant first.
struct a_large_integer {
  unsigned short part[4];
};

// A target floating value: a float in the first 4 bytes (the rest zero) or a
// double in all 8, in host byte order.
struct a_float_value {
  unsigned char bytes[8];
};

// The 16-bit kind code of a fixed-point type: low byte the size class (0 short,
// 1 plain, 2 long), high byte the flags below.
typedef unsigned short a_fixed_point_kind;
enum {
  fpk_unsigned = 0x100,
  fpk_fract = 0x200,
  fpk_saturating = 0x400,
  fpk_circular = 0x800
};

// ---------------------------------------------------------------------------
// Source positions.

struct a_source_position {
  a_seq_number seq;       // 0: no position
  unsigned short column;
};
extern const a_source_position null_source_position;

// ---------------------------------------------------------------------------
// Kind enumerations.

typedef a_byte an_il_entry_kind;
enum an_il_entry_kind_value {
  iek_none,
  iek_source_file,
  iek_constant,
  iek_param_type,
  iek_routine_type_supplement,
  iek_derived_type,
  iek_type,
  iek_variable,
  iek_field,
  iek_exception_specification,
  iek_exception_spec_type,
  iek_routine,
  iek_label,
  iek_expr_node,
  iek_for_loop_supplement,
  iek_switch_clause,
  iek_handler,
  iek_try_supplement,
  iek_try_except_supplement,
  iek_block_supplement,
  iek_statement,
  iek_object_lifetime,
  iek_scope,
  iek_name_text,
  iek_string_bytes,
  iek_text,
  iek_complex_value,
  iek_namespace,
  iek_using_decl,
  iek_dynamic_init,
  iek_local_static_init,
  iek_vla_dimension,
  iek_virtual_override,
  iek_base_class_path_entry,
  iek_base_class_path,
  iek_base_class,
  iek_type_ref_8,
  iek_routine_ref_8,
  iek_class_type_supplement,
  iek_type_pair,
  iek_ctor_init,
  iek_asm_entry,
  iek_template_arg,
  iek_new_supplement,
  iek_delete_supplement,
  iek_condition_supplement,
  iek_routine_locals,
  iek_pragma,
  iek_template,
  iek_switch_case_entry,
  iek_template_param_list,
  iek_template_param,
  iek_attribute,
  iek_attribute_arg,
  iek_source_file_ref,
  iek_routine_region_reference,
  iek_last_kind = iek_routine_region_reference
};
const int number_of_il_entry_kinds = iek_last_kind + 1;

typedef a_byte a_type_kind;
enum a_type_kind_value {
  tk_error,
  tk_void,
  tk_integer,
  tk_fixed_point,
  tk_float,
  tk_imaginary,
  tk_complex,
  tk_pointer,     // also references
  tk_routine,
  tk_array,
  tk_class,
  tk_struct,
  tk_union,
  tk_typeref,     // typedefs and qualified types
  tk_ptr_to_member,
  tk_template_param,
  tk_unknown,
  tk_last = tk_unknown
};

typedef a_byte an_integer_kind;
enum an_integer_kind_value {
  ik_char,
  ik_signed_char,
  ik_unsigned_char,
  ik_short,
  ik_unsigned_short,
  ik_int,
  ik_unsigned_int,
  ik_long,
  ik_unsigned_long,
  ik_long_long,
  ik_unsigned_long_long,
  ik_none            // 11: no such kind
};
const int number_of_integer_kinds = 11;

typedef a_byte a_float_kind;
enum a_float_kind_value { fk_float, fk_double, fk_long_double };
const int number_of_float_kinds = 3;

// Type qualifier bits (typeref qualifiers).
enum {
  TQ_CONST = 0x1,
  TQ_VOLATILE = 0x2,
  TQ_RESTRICT = 0x4,
  TQ_UNALIGNED = 0x8,
  TQ_NEAR = 0x10,
  TQ_FAR = 0x20,
  TQ_ADDRESS_SPACE = 0xC0,   // 2-bit named address space: 1 __X, 2 __Y
  TQ_EVENACCESS = 0x100,
  TQ_NEAR_FAR = TQ_NEAR | TQ_FAR,
  TQ_CV = TQ_CONST | TQ_VOLATILE
};
const int TQ_ADDRESS_SPACE_SHIFT = 6;

typedef a_byte a_constant_kind;
enum a_constant_kind_value {
  ck_error,
  ck_integer,
  ck_fixed_point,
  ck_string,
  ck_float,
  ck_complex,
  ck_imaginary,
  ck_address,
  ck_ptr_to_member,
  ck_dynamic_init,
  ck_aggregate,
  ck_init_repeat,
  ck_template_param,
  ck_designator,
  ck_last = ck_designator
};

typedef a_byte an_address_kind;
enum an_address_kind_value {
  abk_routine,
  abk_variable,
  abk_constant,     // a string literal
  abk_uuidof,       // absolute address in the expression code's reading; the entity is a type
  abk_label
};

typedef a_byte a_storage_class;
enum a_storage_class_value {
  sc_extern,
  sc_static,
  sc_auto,
  sc_unspecified,
  sc_typedef,
  sc_register,
  sc_asm
};

typedef a_byte an_init_kind;
enum an_init_kind_value {
  initk_none,
  initk_constant,
  initk_dynamic,
  initk_zero,            // set by the lowering
  initk_local_static     // kept in the routine scope's local-static initialisers
};

typedef a_byte an_expr_node_kind;
enum an_expr_node_kind_value {
  enk_error,
  enk_operation,
  enk_constant,
  enk_variable,
  enk_variable_address,
  enk_field,
  enk_dynamic_init,
  enk_new,
  enk_delete,
  enk_condition,
  enk_object_lifetime,
  enk_typeid,                           // word 1 the type, word 2 the expression or null
  enk_sizeof,
  enk_address_of_ellipsis,
  enk_14,
  enk_routine_result,
  enk_routine_address,
  enk_type_operand,
  enk_builtin_operation,
  enk_last = enk_builtin_operation
};

typedef a_byte a_statement_kind;
enum a_statement_kind_value {
  stmk_expr,
  stmk_if,
  stmk_while,
  stmk_goto,
  stmk_label,
  stmk_return,
  stmk_block,
  stmk_do,
  stmk_for,
  stmk_switch,
  stmk_init,
  stmk_asm,
  stmk_asm_text,      // routine body written as assembler text
  stmk_try_block,
  stmk_ms_try,
  stmk_vla_decl,
  stmk_decl,
  stmk_empty,
  stmk_last = stmk_empty
};

typedef a_byte an_il_scope_kind;
enum an_il_scope_kind_value {
  sck_file = 0,
  sck_func_prototype = 1,
  sck_block = 2,
  sck_namespace = 3,
  sck_class = 6,
  sck_condition = 13,
  sck_function = 14
};

typedef a_byte an_object_lifetime_kind;
enum an_object_lifetime_kind_value {
  olk_global_static,
  olk_block,
  olk_block_after_label,
  olk_function_static,
  olk_expr_temporary,
  olk_try_block
};

typedef a_byte a_dynamic_init_kind;
enum a_dynamic_init_kind_value {
  dik_none,
  dik_zero,
  dik_constant,
  dik_expression,
  dik_nonconstant_aggregate,   // an expression that is a call returning a structure
  dik_constructor,
  dik_nonconstant_constant,
  dik_bitwise_copy
};

typedef a_byte a_name_linkage_kind;
enum a_name_linkage_kind_value { nlk_none, nlk_internal, nlk_cpp, nlk_c };

typedef a_byte a_builtin_operation_kind;   // index into builtin_operation_names; 22 none
const a_builtin_operation_kind bok_none = 22;

// ---------------------------------------------------------------------------
// Record pointers.

typedef struct a_source_correspondence *a_source_correspondence_ptr;
typedef struct a_type *a_type_ptr;
typedef struct a_param_type *a_param_type_ptr;
typedef struct a_routine_type_supplement *a_routine_type_supplement_ptr;
typedef struct a_class_type_supplement *a_class_type_supplement_ptr;
typedef struct a_template_param_type_supplement *a_template_param_type_supplement_ptr;
typedef struct a_derived_type_link *a_derived_type_link_ptr;
typedef struct a_constant *a_constant_ptr;
typedef struct a_variable *a_variable_ptr;
typedef struct a_routine *a_routine_ptr;
typedef struct a_field *a_field_ptr;
typedef struct a_label *a_label_ptr;
typedef struct an_expr_node *an_expr_node_ptr;
typedef struct a_statement *a_statement_ptr;
typedef struct a_block_supplement *a_block_supplement_ptr;
typedef struct a_for_loop_supplement *a_for_loop_supplement_ptr;
typedef struct a_try_supplement *a_try_supplement_ptr;
typedef struct a_try_except_supplement *a_try_except_supplement_ptr;
typedef struct a_switch_clause *a_switch_clause_ptr;
typedef struct a_case_entry *a_case_entry_ptr;
typedef struct a_handler *a_handler_ptr;
typedef struct an_il_scope *an_il_scope_ptr;
typedef struct a_dynamic_init *a_dynamic_init_ptr;
typedef struct an_object_lifetime *an_object_lifetime_ptr;
typedef struct a_pragma *a_pragma_ptr;
typedef struct a_local_static_init *a_local_static_init_ptr;
typedef struct a_vla_dimension *a_vla_dimension_ptr;
typedef struct a_routine_region_reference *a_routine_region_reference_ptr;
typedef struct a_namespace *a_namespace_ptr;
typedef struct a_using_decl *a_using_decl_ptr;
typedef struct a_source_file *a_source_file_ptr;
typedef struct a_seq_lookup_entry *a_seq_lookup_entry_ptr;
typedef struct a_template_arg *a_template_arg_ptr;
typedef struct a_template *a_template_ptr;
typedef struct a_template_param *a_template_param_ptr;
typedef struct an_asm_entry *an_asm_entry_ptr;
typedef struct a_base_class *a_base_class_ptr;
typedef struct a_base_class_path *a_base_class_path_ptr;
typedef struct a_base_class_path_entry *a_base_class_path_entry_ptr;
typedef struct an_exception_spec_type *an_exception_spec_type_ptr;
typedef struct a_new_supplement *a_new_supplement_ptr;
typedef struct a_delete_supplement *a_delete_supplement_ptr;
typedef struct a_condition_supplement *a_condition_supplement_ptr;
typedef struct an_attribute *an_attribute_ptr;
typedef struct an_attribute_arg *an_attribute_arg_ptr;
typedef struct a_ctor_init *a_ctor_init_ptr;
typedef struct an_exception_specification *an_exception_specification_ptr;
typedef struct an_il_header *an_il_header_ptr;
typedef struct a_class_friend *a_class_friend_ptr;
struct a_pure_virtual_entry;

// ---------------------------------------------------------------------------
// The common header of constants, types, variables, fields, routines, labels,
// namespaces, asm entries, templates and template parameters.

struct a_source_correspondence {
  a_symbol_ptr symbol;                  // the declaring symbol, or null
  const char *name;                     // null for unnamed entities
  const char *source_name;              // the name in the source when the IL changed it
  an_ide_entity *ide_entity;            // development-environment record
  a_trans_unit_corresp *trans_unit_corresp; // correspondence across translation units
  void *parent;                         // class type of a member, else the enclosing namespace
  a_source_position decl_position;
  void *debug_entry;                    // debug-information entity record
  uint32_t debug_offset;                // file offset of the entity's symbol-id value (a 4-byte field)
  // flags 1
  unsigned access : 2;                  // 0 public, 1 protected, 2 private
  unsigned referenced : 1;
  unsigned needed : 1;                  // needed mark of the keep walk
  unsigned name_linkage : 2;            // a_name_linkage_kind
  unsigned has_associated_pragma : 1;
  unsigned is_local : 1;                // declared inside a routine body
  // flags 2
  unsigned is_class_member : 1;
  unsigned given_new_name : 1;          // renamed when hoisted to the file scope (source_name: the declared one)
  unsigned generated_name_on_copy : 1;  // written as "__T%lu" (also set on unit copies)
  unsigned generated_name : 1;          // written as "__T%lu"
  unsigned is_deprecated : 1;
  unsigned is_unnamed_scope_member : 1;
  unsigned scope_closed : 1;            // its routine scope is complete: needed walks enter it
  // flags 3
  unsigned keyword_as_identifier : 1;   // __identifier
  unsigned omit_from_misra_info : 1;
  unsigned no_debug_entry : 1;          // types and parameters
  unsigned no_debug_entry_variable : 1;
  unsigned has_attributes : 1;          // bracketed attributes are attached to it
  // flags 5
  unsigned misc_flags : 2;
  uint32_t decl_words[2];               // owned by the declaration code
};

// ---------------------------------------------------------------------------
// Types.

struct a_routine_type_supplement {
  a_param_type_ptr param_type_list;
  an_exception_specification_ptr exception_specification;
  unsigned has_ellipsis : 1;
  unsigned prototyped : 1;
  unsigned old_style_definition : 1;    // the routine was defined with K&R parameters
  unsigned copy_constructor_checked : 1;
  unsigned is_destructor : 1;
  unsigned returns_through_hidden_pointer : 1;
  unsigned is_member : 1;
  unsigned routine_type_flag : 1;
  unsigned linkage : 2;                 // 2 external C++, 3 external C
  unsigned routine_type_flag2 : 1;
  unsigned calling_convention : 3;      // 0 none, 1 __cdecl, 2 __fastcall, 3 __stdcall,
                                        // 4 __thiscall, 5 __regparam2, 6 __regparam3
  unsigned format_kind : 4;
  unsigned abstract_result_checked : 1;
  unsigned this_far : 1;                // the this pointer of a member routine points far
  a_type_qualifier_set this_qualifiers; // qualifiers of a member routine
  void *call_check_word;                // treated like prototyped when not null
  short first_short;                    // -1 at creation
  short min_arg_count;                  // fewest arguments a call may pass; -1 none recorded
  a_type_ptr class_type;                // class of a member routine type
  an_il_scope_ptr prototype_scope;
  unsigned long extra_word;
};

struct a_class_type_supplement {
  a_type_kind type_kind;                // the kind of the type it belongs to
  a_base_class_ptr base_classes;
  an_il_scope_ptr member_scope;
  a_targ_size_t virtual_function_info_offset;
  a_targ_size_t data_size;              // size without tail padding
  a_type_ptr virtual_base_data;
  a_template_ptr template_info;
  a_template_arg_ptr template_args;     // arguments of a class template instance
  unsigned long structure_hash;         // stored by the template code; 0 none
  a_routine_ptr destructor;
  unsigned long one_word;               // 1 at creation
  a_byte param_info_flags;              // bits 1 and 2: name suppression of debug info
  unsigned long constructor_lifetime_needed;
  unsigned is_explicit_specialization : 1;
  unsigned is_template_prototype : 1;   // the prototype class of a class template
  a_byte property_flags[2];             // class properties set when the class is completed (CIP_*)
  // C++ class declarations.
  a_base_class_ptr primary_base;        // base whose virtual function information is shared
  unsigned long virtual_function_count; // numbers handed out to virtual functions so far
  a_targ_size_t non_virtual_size;       // size of the class without its virtual bases
  a_byte non_virtual_alignment;
  a_class_friend_ptr friends;           // friend classes and routines
  a_class_friend_ptr befriended_by;     // classes that name this class a friend
  a_routine_ptr conversion_functions;   // first conversion function (routines of the class)
  a_pure_virtual_entry *pure_virtuals;  // pure virtual functions without a final overrider
  unsigned has_virtual_function_info : 1; // the class has its own or its primary base's pointer
  unsigned has_pure_virtual : 1;        // declares a pure virtual function
  unsigned has_user_constructor : 1;
  unsigned has_default_constructor : 1;
  unsigned has_assignment_operator : 1;
  unsigned is_local : 1;                // defined inside a routine body
  // Microsoft mode: implicit members left undeclared because they could not be defined.
  unsigned copy_assignment_suppressed : 1;
  unsigned copy_constructor_suppressed : 1;
  unsigned destructor_suppressed : 1;
  // Whether building an object does something, kept once asked of the complete class.
  unsigned construction_known : 1;
  unsigned construction_does_something : 1;
  // Neither the complete class nor a base has a member operator delete[].
  unsigned no_array_delete_member : 1;
};
struct a_pure_virtual_entry {
  a_pure_virtual_entry *next;
  a_routine_ptr routine;
};
// A friend of a class: a class (class_type) or a routine (routine).
struct a_class_friend {
  a_class_friend_ptr next;
  a_type_ptr class_type;
  a_routine_ptr routine;
  a_source_position position;
};
enum { CIP_HAS_COPY_CONSTRUCTOR = 0x04, CIP_COPY_CONSTRUCTOR_TAKES_CONST = 0x08, CIP_TRIVIAL_COPY_ASSIGNMENT = 0x10, CIP_TRIVIAL_COPY_CONSTRUCTOR = 0x20, CIP2_AGGREGATE = 0x01, CIP2_TRIVIAL_CLASS = 0x02, CIP2_ARRAY_DELETE_TAKES_SIZE = 0x40 };

struct a_template_param_type_supplement {
  void *words[4];
  a_type_ptr owner_class;               // class template the parameter belongs to, or null
  unsigned of_class_template : 1;       // the parameter belongs to a class template
  a_byte param_kind;                    // 1 type, 2 non-type, 3 template template
  unsigned short position;              // 1-based position in its parameter list
  unsigned short depth;                 // nesting level of its template
};

struct a_type {
  a_source_correspondence source_corresp;
  a_type_ptr next;                      // types list of the scope
  a_type_ptr declaration_order_next;
  void *type_code_word;                 // typeref: the type under its chain, found while parsing
  a_derived_type_link_ptr derived_types;
  a_targ_size_t size;
  a_byte alignment;
  a_type_kind kind;
  // flags A
  unsigned incomplete : 1;
  unsigned type_use_noted : 1;
  unsigned declared_in_prototype_scope : 1;
  unsigned moved_to_end_of_list : 1;
  unsigned prototype_scope_types_examined : 1;
  unsigned c_gen_definition_written : 1;
  unsigned on_pending_typedef_list : 1;
  unsigned explicit_alignment : 1;
  // flags B
  unsigned is_w64 : 1;
  unsigned has_file_scope_placeholder : 1;
  unsigned is_fp16 : 1;                 // the __fp16 half-precision mark
  unsigned members_counted : 1;         // set by the usage recorder
  unsigned long misc_word;              // typeref: the referenced type that type_code_word is for
  union {
    struct {
      an_integer_kind int_kind;
      unsigned explicitly_signed : 1;
      unsigned ms_sized_integer : 1;
      unsigned is_enum : 1;
      unsigned is_wchar_t : 1;
      unsigned bool_kind : 2;           // 1 bool, 2 _Bool
      unsigned enum_flag : 1;
      a_constant_ptr enum_constants;    // first enumerator of an enumeration
      a_type_ptr enum_underlying_type;
      unsigned long extra_word;
    } integer;
    struct {
      a_fixed_point_kind fixed_point_kind;
    } fixed_point;
    struct {
      a_float_kind float_kind;
    } floating;                         // float, imaginary, complex
    struct {
      a_type_ptr type;                  // pointed-to or referenced type
      unsigned long word;
      a_byte is_reference;
      unsigned ptr32 : 1;
      unsigned ptr64 : 1;
      unsigned sptr : 1;
      unsigned uptr : 1;
      a_variable_ptr based_variable;    // "__based(v)": the pointer is unshared
    } pointer;
    struct {
      a_type_ptr return_type;
      a_routine_type_supplement_ptr extra_info;
    } routine;
    struct {
      a_type_ptr element_type;
      void *bound;                      // dependent bound constant or VLA dimension
      unsigned bound_not_constant : 2;
      unsigned star_bound : 1;          // "[*]"
      unsigned param_static_bound : 1;  // "static" in a parameter bound
      unsigned is_vla : 1;
      unsigned unspecified_bound : 1;
      unsigned is_vector : 1;           // GKP vector type
      a_targ_size_t number_of_elements; // 0 when no bound is given
      a_type_qualifier_set bracket_qualifiers;
    } array;
    struct {
      a_field_ptr field_list;
      a_class_type_supplement_ptr extra_info; // C++ only
      void *word;
      unsigned has_virtual_bases : 1;
      unsigned is_abstract : 1;
      unsigned needs_own_vfi_pointer : 1;
      unsigned writable_storage : 1;
      unsigned is_polymorphic : 1;
      unsigned is_template_instance : 1;
      unsigned is_dependent : 1;
      unsigned no_own_layout : 1;
      unsigned definition_needed : 1;
      unsigned keep_definition_in_il : 1;
      unsigned is_empty_class : 1;
      unsigned no_fixed_size : 1;
      a_byte class_byte;
      a_byte pack_alignment;            // 0 none
      a_byte bit_order;                 // 0 from the left, 1 from the right
      unsigned long word2;
      a_byte byte2;
    } class_struct_union;
    struct {
      a_type_ptr type;                  // referenced type
      void *words[2];
      a_type_qualifier_set qualifiers;
      unsigned class_placeholder : 1;
      unsigned moved_type_placeholder : 1;
      unsigned default_near_far_requested : 1;
      unsigned requested_far : 1;
      unsigned vla_typedef : 1;
      unsigned template_dependent : 1;
      unsigned typeref_flag2 : 1;
      unsigned strip_mark : 1;          // replaced by its underlying type in dependent contexts
      an_expr_node_ptr dependent_expr;  // template-dependent typeref: what it stands for
    } typeref;
    struct {
      a_type_ptr class_type;
      a_type_ptr member_type;
      a_byte byte;
      a_byte flags;
    } ptr_to_member;
    struct {
      a_byte byte;
      a_template_param_type_supplement_ptr extra_info;
    } template_param;
  } variant;
};

struct a_param_type {
  a_param_type_ptr next;
  a_type_ptr type;
  a_type_ptr declared_type;             // before the array/routine adjustment
  const char *name;
  a_type_qualifier_set qualifiers;
  void *default_arg_holder[2];
  unsigned abstract_check_done : 1;     // also: class copy-initialisation
  unsigned has_default_arg : 1;
  unsigned default_arg_pending : 1;
  unsigned param_flag3 : 1;
  unsigned takes_part_in_deduction : 1;
  an_expr_node_ptr default_arg_expr;
  a_routine_ptr default_arg_owner;
  an_attribute_ptr attributes;
  unsigned is_near : 1;
  unsigned is_far : 1;
  unsigned passed_by_reference : 1;     // lowered: a class object passed by its address
};

// Every pointer, reference, pointer-to-member and qualified type made for a type
// hangs on that type's derived-types list so that it is made only once.
typedef a_byte a_derivation_kind;
enum { dtk_qualified, dtk_reference, dtk_ptr_to_member, dtk_qualified_array, dtk_pointer };

struct a_derived_type_link {
  a_derived_type_link_ptr next;
  a_type_ptr derived_type;
  a_derivation_kind kind;
  a_byte flag;
};

// ---------------------------------------------------------------------------
// Constants.

// A floating literal written as a point and one or two digits below 32 (".3"), with the
// legacy bit-selection syntax on: the digits' value in the low five bits.
enum { CF4_POSSIBLE_BIT_NUMBER = 0x80, CF4_BIT_NUMBER_MASK = 0x1f };

struct a_constant {
  a_source_correspondence source_corresp;
  a_constant_ptr next;                  // constants list, or aggregate elements
  a_type_ptr type;
  // constant flags
  unsigned string_char_kind : 2;        // 0 char, 1 wchar_t, 2 char16_t, 3 char32_t
  unsigned implicitly_cast : 1;         // implicitly cast constant with its own header
  unsigned is_cast : 1;
  unsigned explicit_cast : 1;
  unsigned null_ptr_to_member : 1;
  unsigned bit_pattern : 1;
  unsigned is_char_constant : 1;
  unsigned short_circuit : 1;
  unsigned plus_one : 1;
  unsigned within_byte : 1;
  unsigned misra_11_9_exempt : 1;
  unsigned non_constant_expression : 1;
  unsigned has_designators : 1;
  unsigned brace_enclosed : 1;
  unsigned zero_brace_initializer : 1;
  unsigned implicit_zero : 1;
  unsigned misra_partial_array_init : 1;
  unsigned misra_multiple_init : 1;
  unsigned is_declared : 1;             // string literal declared as a block temporary
  unsigned variable_address_flag : 1;
  unsigned from_bool_keyword : 1;       // made from true/false, or a folded truth value
  a_byte flags3;
  a_byte flags4;                        // CF4_*
  a_constant_kind kind;
  a_variable_ptr static_variable;       // the static variable made for it
  union {
    a_large_integer integer_value;
    a_large_integer fixed_point_value;
    struct {
      const char *value;
      uint32_t length;                  // in bytes, terminating zero included
      int32_t section_id;               // section table index
      int32_t section_attribute_index;
      int32_t core_number;              // -1: common
    } string;
    a_float_value float_value;          // ck_float, ck_imaginary
    a_float_value *complex_value;       // real part, then imaginary part
    struct {
      an_address_kind kind;
      a_byte restriction;               // 0 none, 1 offset >= 0, 2 offset <= 0
      a_byte section_operator;          // 1 __sectop, 2 __secend, 3 __secsize
      union {
        a_routine_ptr routine;
        a_variable_ptr variable;
        a_constant_ptr constant;
        a_type_ptr type;
        a_label_ptr label;
        void *ptr;
      } entity;
      long offset;
    } address;
    struct {
      unsigned long word;
      void *member;                     // a_field or a_routine
      a_routine_ptr member_routine;
      a_byte flags;                     // bit 1: member routine
    } ptr_to_member;
    a_dynamic_init_ptr dynamic_init;
    struct {
      a_constant_ptr first;
      a_constant_ptr last;
      int32_t section_id;               // ZM16 aggregates
    } aggregate;
    struct {
      a_targ_size_t count;
      a_constant_ptr constant;
      a_byte copy_mark;
    } init_repeat;
    struct {
      a_byte kind;                      // 0-9
      a_byte byte;
      void *words[3];
    } templ_param;
    struct {
      a_field_ptr field;                // null for an array designator
      a_targ_size_t index;
    } designator;
  } variant;
};
const a_byte CONSTANT_ADDRESS_HAS_OWN_HEADER = 1;   // address flag: keep as constant node

// ---------------------------------------------------------------------------
// Variables.

struct a_variable {
  a_source_correspondence source_corresp;
  a_variable_ptr next;                  // variables list of its scope
  unsigned long word1;
  a_type_ptr type;
  unsigned long word2;
  a_storage_class storage_class;
  a_byte second_storage_byte;           // 3 at creation
  unsigned long word3;
  // flags
  unsigned is_parameter : 1;
  unsigned this_parameter : 1;
  unsigned block_local : 1;
  unsigned modified : 1;
  unsigned read : 1;
  unsigned param_modified : 1;
  unsigned param_read_again : 1;
  unsigned set_in_try_block : 1;
  unsigned named_in_va_start : 1;
  unsigned address_taken : 1;
  unsigned tracked_for_modification : 1;
  unsigned template_instance : 1;
  unsigned keep_lost_definition_silent : 1;
  unsigned address_taken_marked : 1;
  unsigned is_temporary : 1;            // compiler-made temporary
  unsigned init_is_side_effect : 1;
  unsigned needs_zero_fill : 1;
  unsigned dynamic_init_lowered : 1;
  unsigned compiler_generated : 1;
  unsigned modified_in_try : 1;
  unsigned moved_to_file_scope : 1;     // promoted by the lowering: one object in the program, each unit defines it
  unsigned init_in_moved_list : 1;
  unsigned substitution_mark1 : 1;
  unsigned substitution_mark2 : 1;
  unsigned has_address_attribute : 1;
  unsigned is_saddr : 1;
  unsigned writable_storage : 1;
  unsigned is_anonymous_union_variable : 1;
  unsigned not_implicitly_instantiated : 1;
  unsigned instantiation_declared_elsewhere : 1;
  unsigned can_be_instantiated : 1;
  unsigned do_not_instantiate : 1;
  unsigned instantiation_requested : 1;
  unsigned definition_flags : 2;        // definition kind; 3 a definition
  unsigned v7_flag : 1;
  unsigned is_explicit_specialization : 1;
  unsigned compound_literal : 1;        // a compound literal's object, not yet placed by the lowering
  unsigned declared_extern : 1;         // a file-scope declaration said "extern" (C++: a const object keeps external linkage)
  a_byte misra_flags;                   // 0x20 pointer to non-const, 0x40 array of non-const
  an_init_kind init_kind;
  union {
    a_constant_ptr constant;
    a_dynamic_init_ptr dynamic;
    void *ptr;
  } initializer;
  a_byte pragma_kind;                   // attached pragma: 0 none, 45 address, 135 saddr
  a_byte absolute_address_marker;       // '-' when the address pragma fixes the variable
  unsigned long absolute_address;
  const char *placement_register;
  const char *section_name;
  unsigned long decl_modifiers;         // Microsoft modifier bits (dllimport 0x1, dllexport 0x2, ...)
  const char *allocate_section;         // __declspec(allocate("...")), or null
  const char *global_register_name;     // __global_register(name), or null
  a_byte explicit_alignment;            // __declspec(align(N)); 0 none
  a_source_position position;           // null at creation
  a_variable_ptr remap;                 // inline-expansion copy
  long section_ids[4];                  // current sections at the declaration (kinds 0-3)
  long section_attribute_index;
  unsigned explicit_section_attribute : 1; // a section pragma chose the attribute
  unsigned module_fixed : 1;            // the pmodule number is final
  long core_number;                     // -1 at creation: common (the pmodule number)
  long lowering_index;                  // -1 at creation
  a_pragma_ptr pragmas;
};

// ---------------------------------------------------------------------------
// Routines.

// The option record of one target pragma (zero-filled when made, in the file-scope
// region). The words and fields serve every family; QK500 uses flags A and B, the sp, tn,
// size, priority, channel, param and guard fields.
struct a_pragma_options {
  unsigned long flags_a;                // 0x2 sp= variable, 0x4 sp= value, 0x20 tn=, 0x80 size=
  unsigned long flags_b;                // enable, priority, channel, callt, fpu, align4, guard,
                                        // fxu, param, resbank (pof_ values)
  unsigned long flags_c;
  unsigned long vector_number;
  unsigned long s_value;
  unsigned short f_value;
  a_byte call_number;
  a_byte register_list[5];
  a_byte priority_code;                 // 1-18 causes, 19 + m EIINT_PRIORITYm
  unsigned short channel;
  a_byte bank_number;
  a_byte param_registers[4];            // 1 eiic, 2 feic, 3 fpsr, 4 fxsr, 5 fxxc, 6 fxxp
  a_byte param_count;
  unsigned long clobber_mask[2];
  unsigned long special_clobber;
  unsigned long vector_set[2];
  a_byte num_uniform;
  a_byte uniform_num;
  a_byte uniform_value_count;
  unsigned long *uniform_values;
  a_variable_ptr sp_variable;
  unsigned long sp_value;
  unsigned long tn_value;
  unsigned long inline_asm_size;
  unsigned long guard_value;            // stack protector
  a_byte register_count;                // N22D call pragmas: the registers listed and
  a_byte register_widths[8];            // their widths in bytes, their names (1 r0l ...
  a_byte register_codes[8];             // 13 a1a0)
  unsigned long second_vector;          // N22D: the second number before the name
};

struct a_routine_pragma_slot {
  a_byte pragma_kind;                   // 0 when empty
  a_source_position position;
  a_pragma_options *options;
  unsigned long option_words[3];        // copies of the record's flags A, B and C
  a_byte flag_byte;
};

struct a_routine {
  a_source_correspondence source_corresp;
  a_routine_ptr next;                   // routines list
  a_type_ptr type;                      // routine type
  unsigned long memory_region;          // region of the body (0: none)
  a_storage_class storage_class;        // 3 at creation
  a_byte special_kind;                  // 0 none, 1 constructor, 2 destructor, 3 conversion, 4 operator
  a_byte operator_kind;
  // flags R1
  unsigned address_taken : 1;
  unsigned is_virtual : 1;
  unsigned is_pure_virtual : 1;
  unsigned covariant_return : 1;
  unsigned is_inline : 1;
  unsigned has_definition : 1;
  // flags R2
  unsigned trivial_default_constructor : 1;
  unsigned template_instance : 1;
  unsigned template_instance_2 : 1;
  // flags R3
  unsigned compiler_generated : 1;
  unsigned compiler_declared : 1;
  unsigned is_explicit : 1;
  unsigned called : 1;
  unsigned inline_candidate : 1;
  unsigned needs_out_of_line_copy : 1;
  unsigned inline_definition_only : 1;
  unsigned friend_with_default_args : 1; // first declared as a friend with default arguments
  unsigned contains_try : 1;
  unsigned no_return : 1;
  unsigned assigns_to_this : 1;
  // flags R4
  unsigned definition_needed : 1;
  unsigned keep_definition_in_il : 1;
  // flags R5
  unsigned inline_requested : 1;
  unsigned could_not_be_inlined : 1;
  unsigned suppressed_body : 1;
  unsigned tfu_version1 : 1;
  unsigned tfu_version2 : 1;
  unsigned builtin_asm : 1;
  unsigned is_callt : 1;
  unsigned pmodule_fixed : 1;
  unsigned not_implicitly_instantiated : 1;
  unsigned instantiation_declared_elsewhere : 1;
  unsigned can_be_instantiated : 1;
  unsigned do_not_instantiate : 1;
  unsigned instantiation_requested : 1;
  unsigned emit_instantiation : 1;
  unsigned do_not_emit_instantiation : 1;
  unsigned is_explicit_specialization : 1;
  unsigned calls_inline_asm_routine : 1; // the body calls a routine declared inline_asm
  unsigned interrupt_routine : 2;       // 1 __interrupt or __rtos_interrupt, 2 __interrupt_brk
  a_byte routine_flag_byte;
  unsigned long decl_modifiers;         // bit 0 read when setting the inline flag
  unsigned long routine_kind_attributes;// target routine kinds in mask 0x31fc0000
  const struct a_decl_modifiers *routine_kind_block; // the interrupt options given with them
  a_byte trig_function_unit_class;
  unsigned long stdc_states;             // STDC pragma values at the body: 3 bits per number n at bit 3(n-1), 0 not set
  unsigned short short_word;
  a_routine_ptr variant_of;             // the routine of which this one is a variant
  a_routine_ptr assoc_routine;
  unsigned long defined_in_this_unit;
  a_source_position definition_position;
  a_source_position body_start_position;
  a_source_position body_end_position;
  long section_ids[4];                  // current sections at the declaration (kinds 0-3)
  long text_section_id;
  const char *code_section_name;        // J9 and XQ: the section pragma's name, or null
  long section_attribute_index;         // 0 none, 21 text, 22 pctext
  long core_number;                     // -1 at creation: common
  long pmodule_number;
  unsigned long virtual_function_index;
  unsigned long routine_pragma_state[4];// copy of the per-routine pragma state
  a_routine_pragma_slot pragma_slots[3];
  unsigned long pragma_data[29];
  a_byte option_settings[16];
  a_byte instalign_mode;
  a_byte align_mode;
  long stack_protector_enabled;
  long stack_protector_guard;
  long stack_protector_selective;
  a_byte inline_expansion_marks[2];
  a_misra_call_site *call_sites_first;
  a_misra_call_site *call_sites_last;
  a_template_arg_ptr template_args;
  a_template_ptr template_entry;
  a_pragma_ptr pragmas;
  an_attribute_ptr attributes;
  unsigned long interrupt_hook_types;
};

// ---------------------------------------------------------------------------
// Fields (struct and union members).

struct a_field {
  a_source_correspondence source_corresp;
  a_field_ptr next;                     // members list
  a_type_ptr type;
  a_type_ptr owner_type;                // struct or union it belongs to
  a_type_ptr declared_type;             // before near/far stripping
  a_type_ptr bit_field_base_type;
  a_targ_size_t offset;                 // byte offset
  a_byte bit_offset;                    // bit offset within that byte
  a_byte bit_size;                      // bit-field width (0 for a zero-width bit field)
  a_byte declared_width;
  a_byte explicit_alignment;            // 0 none
  unsigned laid_out : 1;
  unsigned is_bit_field : 1;
  unsigned is_signed_bit_field : 1;
  unsigned is_mutable : 1;
  unsigned is_anonymous_member : 1;
  a_byte misra_flags;
  void *ms_words[2];                    // Microsoft mode: non-zero means not laid out
  unsigned long allocated_bit_count;
  unsigned long word;
  a_targ_size_t storage_byte_offset;    // after bit-order mirroring
  a_targ_size_t storage_unit_start;
  a_byte storage_bit_offset;
  a_byte bit_position_in_unit;
  a_targ_size_t alt_storage_byte_offset;// the same pair in the other bit order
  a_byte alt_storage_bit_offset;
  const char *misra_texts[2];
  unsigned long word2;
  a_source_position position;
  a_field_ptr lowered_replacement;      // the field the lowering put in its place, or null
};

// ---------------------------------------------------------------------------
// Labels.

struct a_label {
  a_source_correspondence source_corresp;
  a_label_ptr next;                     // labels of the routine
  a_byte label_flags;                   // bit 0 set at creation
  a_statement_ptr statement;            // the labeled statement
  unsigned long ms_try_count;
};

// ---------------------------------------------------------------------------
// Expression nodes.

// Bits of an_expr_node::flags1 .. flags3.
enum {
  ENF1_INITIAL = 0x0B,
  ENF1_MARKED = 0x02,                   // counts as a side effect for "marked nodes"
  ENF2_IS_LVALUE = 0x01,                // lvalue-returning operation
  ENF2_IMPLICIT_CONVERSION = 0x02,      // cast inserted by the front end
  ENF2_VALUE_DISCARDED = 0x04,
  ENF2_COMPOUND_LITERAL_ADDRESS = 0x08,
  ENF2_BIT_SELECTION = 0x10,
  ENF2_LVALUE_COMMA = 0x20,             // C++: (a, b) designating b, ending in b's address
  ENF2_HOLDS_FACT = 0x40,               // MISRA-2012: a condition whose fact encloses others
  ENF2_RESULT_NOT_USED = 0x80,
  ENF3_COPIED_DEFAULT_ARG = 0x04,
  ENF3_LVALUE_USE_1 = 0x08,
  ENF3_LVALUE_USE_2 = 0x10
};

// Bits of the operation flags byte.
enum { EOF_FLAG0 = 0x01, EOF_FLAG1 = 0x02 };
// Bits of the second operation flags byte.
enum { EOF2_REFERENCE_DYNAMIC_CAST = 0x01 }; // dynamic_cast<T &>: its cast yields the address

// Bits of a new supplement's flags, and of the construction flags of a delete's record.
enum { NSF_GLOBAL = 0x02, NSF_PLACEMENT = 0x04, NSF_ARRAY = 0x08 };
enum { DSF_ARRAY_DELETE = 0x08, DSF_GLOBAL_DELETE = 0x10 };
struct a_new_supplement {
  unsigned long flags;                  // 1 at creation, NSF_ bits
  a_type_ptr type;                      // the allocated type
  a_routine_ptr routine;                // the allocation function
  an_expr_node_ptr placement_args;      // the allocation call's arguments, the size first
  a_dynamic_init_ptr init;              // initialisation of the new object
  a_dynamic_init_ptr second_init;
  a_routine_ptr dealloc_routine;        // frees the memory when the initialisation throws
};
struct a_delete_supplement {
  a_type_ptr type;
  a_dynamic_init_ptr init;              // the pointer deleted, with the destructor to run
  a_routine_ptr routine;                // the deallocation function
};
struct a_condition_supplement {
  an_il_scope_ptr scope;                // scope of the declared variable
  a_dynamic_init_ptr init;
  an_expr_node_ptr expr;
};

struct an_expr_node {
  a_type_ptr type;
  an_expr_node_ptr next;                // next operand
  an_expr_node_kind kind;
  a_byte flags1;
  a_byte flags2;
  a_byte flags3;
  a_byte bit_number;                    // bit number of a bit-selection cast
  union {
    struct {
      an_expr_operator_kind kind;
      a_byte flags;
      a_byte flags2;
      an_expr_node_ptr operands;
    } operation;
    a_constant_ptr constant;
    a_variable_ptr variable;            // enk_variable, enk_variable_address
    a_field_ptr field;
    a_routine_ptr routine;              // enk_routine_address
    a_type_ptr type_operand;
    struct {
      a_byte flags;
      a_dynamic_init_ptr dynamic_init;
    } dynamic_init;
    a_new_supplement_ptr new_supplement;
    a_delete_supplement_ptr delete_supplement;
    a_condition_supplement_ptr condition_supplement;
    struct {
      an_expr_node_ptr expr;
      an_object_lifetime_ptr lifetime;
    } object_lifetime;
    struct {
      a_byte is_type;                   // 1: the operand is a type
      union {
        a_type_ptr type;
        an_expr_node_ptr expr;
      } operand;
    } sizeof_info;
    struct {
      a_builtin_operation_kind kind;
      an_expr_node_ptr operands;
    } builtin_operation;
    struct {
      void *word1;
      void *word2;
    } raw;                              // kinds 11 and 14
  } variant;
  unsigned long extra_word;             // routine address: offset in the inline-asm side file
};

// ---------------------------------------------------------------------------
// Statements.

enum {
  SF_KEEP_ON_OVERWRITE = 0x01,
  SF_HAS_ELSE = 0x04,
  SF_UNROLL_REQUEST = 0x08,
  SF_HAS_PRAGMA = 0x10
};

struct a_block_supplement {
  a_seq_number end_position;            // sequence word of the closing brace
  an_il_scope_ptr scope;
  an_object_lifetime_ptr lifetime;      // non-null when the block got a lifetime, not a scope
  unsigned end_reachable : 1;           // set at creation
  unsigned compiler_made : 1;
};

struct a_for_loop_supplement {
  a_statement_ptr init_statement;
  an_expr_node_ptr increment;
  an_il_scope_ptr init_scope;
};

struct a_try_supplement {
  a_handler_ptr handlers;
  a_statement_ptr try_block;
  void *words[2];
  an_object_lifetime_ptr lifetime;      // olk_try_block: destroys what the try block made
  unsigned function_try_block : 1;      // the body of its routine
};

struct a_try_except_supplement {
  a_statement_ptr try_block;
  an_expr_node_ptr filter;
  a_statement_ptr handler;              // handler or __finally block
};

struct a_handler {
  a_handler_ptr next;
  a_statement_ptr statement;
  a_variable_ptr parameter;
  a_type_ptr type;
};

struct a_case_entry {
  a_case_entry_ptr next;                // source order
  a_case_entry_ptr next_by_value;
  a_constant_ptr value;                 // null for the default label
  a_source_position position;
  a_source_position value_end_position;
  a_byte flags;                         // bit 0: followed by a null statement
};

struct a_switch_clause {
  a_switch_clause_ptr next;
  a_case_entry_ptr cases;               // source order
  a_case_entry_ptr cases_by_value;
  a_statement_ptr statements;
  a_byte has_default;
  a_byte ends_with_break;
  a_seq_number break_position;
  a_seq_number default_position;
};

struct a_statement {
  a_source_position position;
  a_statement_ptr next;
  a_statement_kind kind;
  a_byte flags;
  a_byte unroll_count;                  // 0: unroll without count
  an_expr_node_ptr expr;
  unsigned long word;
  union {
    struct {
      a_statement_ptr then_statement;
      a_statement_ptr else_statement;
    } if_stmt;
    struct {
      a_statement_ptr body;             // while, do
      void *unused;
    } loop;
    struct {
      a_label_ptr label;
      an_object_lifetime_ptr lifetime;
    } goto_stmt;
    struct {
      a_label_ptr label;
      void *unused;
    } label_stmt;
    struct {
      a_dynamic_init_ptr return_init;
      void *unused;
    } return_stmt;
    struct {
      a_statement_ptr statements;       // first statement of the block
      a_block_supplement_ptr extra_info;
    } block;
    struct {
      a_statement_ptr body;
      a_for_loop_supplement_ptr extra_info;
    } for_loop;
    struct {
      a_switch_clause_ptr clauses;
      a_statement_ptr body;
    } switch_stmt;
    struct {
      a_dynamic_init_ptr dynamic_init;
      void *unused;
    } init;
    struct {
      an_asm_entry_ptr asm_entry;
      void *unused;
    } asm_stmt;
    struct {
      const char *text;
      void *unused;
    } asm_text;
    struct {
      a_try_supplement_ptr extra_info;
      void *unused;
    } try_block;
    struct {
      a_try_except_supplement_ptr extra_info;
      void *unused;
    } ms_try;
    struct {
      a_vla_dimension_ptr dimension;
      void *unused;
    } vla_decl;
    struct {
      a_byte flags;
      a_variable_ptr variable;
    } decl;
    struct {
      void *word1;
      void *word2;
    } raw;
  } variant;
};

// ---------------------------------------------------------------------------
// Scopes.

struct an_il_scope {
  an_il_scope_ptr next;                 // next sibling
  unsigned long number;
  an_il_scope_kind kind;
  a_byte flags;
  a_byte flags2;
  unsigned is_finished : 1;
  union {
    a_routine_ptr routine;              // function body
    a_type_ptr routine_type;            // function prototype
    a_handler_ptr handler;              // block: the try handler
    void *ptr;
  } assoc;
  // function-body part
  a_variable_ptr parameters;
  // A constructor's base and member initializations in construction order (virtual bases,
  // then direct bases, then members in declaration order); a destructor's base and member
  // destructions in destruction order (members in reverse declaration order, then direct
  // bases, then virtual bases, each reversed).  Made when the definition is parsed.
  a_ctor_init_ptr ctor_inits;
  an_object_lifetime_ptr function_static_lifetime;
  a_variable_ptr this_parameter;
  unsigned long function_word2;
  a_statement_ptr block_statement;      // the block (for a function: the outermost block)
  unsigned long word;
  an_object_lifetime_ptr lifetime;      // block object lifetime
  a_constant_ptr constants;
  a_type_ptr types;
  a_variable_ptr variables;             // static storage duration
  a_variable_ptr local_variables;       // automatic
  a_label_ptr labels;
  a_routine_ptr routines;
  an_asm_entry_ptr asm_entries;
  an_il_scope_ptr nested_scopes;
  a_namespace_ptr namespaces;
  a_using_decl_ptr using_decls;
  a_using_decl_ptr using_directives;
  a_type_ptr typerefs;
  a_type_ptr decl_order_types;          // types in declaration order
  a_variable_ptr decl_order_variables;  // variables in declaration order
  a_dynamic_init_ptr dynamic_inits;
  a_local_static_init_ptr local_static_inits; // newest first
  a_vla_dimension_ptr vla_dimensions;
  a_routine_region_reference_ptr routine_region_references; // newest first
  a_pragma_ptr pragmas;
  an_object_lifetime_ptr free_lifetimes; // dissolved lifetimes of this scope's memory, reused
  long scope_stack_depth;               // -1: not on the scope stack
  a_template_ptr templates;
  an_attribute_ptr attributes;
  void *words[2];
  a_constant_ptr *shareable_constants;  // routine scopes: 31-bucket table
};

// Bits of an IL scope's flags.
enum { ILSF_LOCAL_LISTS_RECORDED = 0x01 };

// The local types, variables and namespaces of one scope of a routine body, kept on the
// unit's list so that they survive the body.
struct a_routine_local_lists {
  a_routine_local_lists *next;
  a_trans_unit *unit;
  unsigned long scope_number;
  a_type_ptr types;
  a_variable_ptr variables;
  a_namespace_ptr namespaces;
};

// ---------------------------------------------------------------------------
// Dynamic initialisations and object lifetimes.

struct a_dynamic_init {
  a_dynamic_init_ptr next;
  a_variable_ptr variable;
  a_routine_ptr destructor;
  an_object_lifetime_ptr lifetime;      // whose destructions list it is on
  a_dynamic_init_ptr next_destruction;
  an_object_lifetime_ptr own_lifetime;
  a_dynamic_init_kind kind;
  unsigned needs_destruction : 1;
  unsigned pending_destruction_point : 1;
  unsigned is_partial : 1;
  unsigned is_conditional : 1;
  unsigned elidable_copy : 1;
  unsigned is_copy : 1;                 // made by a deep copy that marks its copies
  union {
    a_constant_ptr constant;            // kinds 2 and 6
    an_expr_node_ptr expr;              // kinds 3 and 4
    struct {
      a_routine_ptr constructor;
      an_expr_node_ptr args;
    } constructor;
    void *ptr;
  } variant;
  a_byte construction_flags;            // bit 0 copy, bit 1 constructor runs, bit 2 zero first
  an_object_lifetime_ptr pending_point_lifetime;
  an_object_lifetime_ptr temporaries_lifetime;
  a_dynamic_init_ptr aggregate_context;
  void *destructible_entity;
  unsigned long cleanup_state;
};

struct an_object_lifetime {
  an_object_lifetime_kind kind;
  unsigned has_block_after_label_child : 1;
  unsigned useful_function_body : 1;
  an_il_entry_kind bound_entity_kind;   // 0: unbound
  void *bound_entity;
  a_dynamic_init_ptr destructions;
  an_object_lifetime_ptr parent;
  a_dynamic_init_ptr parent_destructions_at_push;
  an_object_lifetime_ptr children;
  an_object_lifetime_ptr next_sibling;  // also the free-list link
};

// ---------------------------------------------------------------------------
// Other records.

struct a_pragma {
  a_pragma_ptr next;
  a_byte kind;                          // pragma kind id
  unsigned omit : 1;
  unsigned from_pragma_operator : 1;    // __pragma
  a_byte flags2;
  an_il_entry_kind entity_kind;
  void *entity;                         // associated statement or entity
  a_source_position position;
  const char *arg_text;
  unsigned long kind_word;              // kind-specific: STDC number and value, ...
  const char *asm_block;                // "asm": the block written up to "#pragma endasm"
};

struct a_local_static_init {
  a_local_static_init_ptr next;
  a_variable_ptr variable;
  an_init_kind kind;                    // 1 constant, 2 dynamic
  union {
    a_constant_ptr constant;
    a_dynamic_init_ptr dynamic;
    void *ptr;
  } initializer;
  an_object_lifetime_ptr lifetime;
};

struct a_vla_dimension {
  a_vla_dimension_ptr next;
  a_type_ptr array_type;
  an_expr_node_ptr bound;
  a_vla_dimension_ptr copied_from;
  unsigned long bound_value;
  a_source_position position;
  a_variable_ptr variable;
};

struct a_routine_region_reference {
  a_routine_region_reference_ptr next;
  void *file_scope_entity;
  a_byte reference_kind;
  an_il_entry_kind entry_kind;
  void *routine_region_entry;
};

struct a_namespace {
  a_source_correspondence source_corresp;
  a_namespace_ptr next;
  a_byte is_alias;                      // the namespace word is the aliased namespace
  a_byte is_unnamed;
  a_byte kind;
  union {
    a_namespace_ptr aliased;
    an_il_scope_ptr scope;
  } variant;
  unsigned long word;
};

struct a_using_decl {
  a_using_decl_ptr next;
  a_byte flags;
  void *entity;
  an_il_scope_ptr scope;
};

struct an_asm_entry {
  a_source_correspondence source_corresp;
  an_asm_entry_ptr next;
  const char *text;
  a_source_position position;
  an_expr_node_ptr operands[2];         // the two operand lists (each may be null)
  a_boolean naked;                      // __naked_asm
};

struct a_template_arg {
  a_template_arg_ptr next;
  a_byte kind;                          // 0 type, 1 constant, 2 template
  union {
    a_type_ptr type;
    a_constant_ptr constant;
    a_template_ptr templ;
    void *ptr;
  } variant;
};

struct a_template {
  a_source_correspondence source_corresp;
  a_template_ptr next;
  a_byte kind;
  a_template_param_ptr params;
  void *prototype;
  a_source_position position;
  void *instantiations;                 // list of the template's instances
};

struct a_template_param {
  a_source_correspondence source_corresp;
  a_template_param_ptr next;
  a_byte kind;                          // 1 type, 2 non-type, 3 template template
  void *entity;
  void *default_value;
};

struct a_base_class_path_entry {
  a_base_class_path_entry_ptr next;
  a_base_class_ptr base_class;
};

// One derivation of a base: the base-class entries from a direct base of the derived
// class down to the base, each in the class of the entry before it.
struct a_base_class_path {
  a_base_class_path_ptr next;
  a_base_class_path_entry_ptr entries;
  unsigned is_preferred : 1;            // the derivation used for a virtual base
  unsigned convert_from_last : 1;       // pointer conversions start at the last entry
};

// A base class of a class. The class supplement lists every base, direct bases first.
struct a_base_class {
  a_base_class_ptr next;
  a_type_ptr type;                      // the base class
  a_type_ptr derived_class;             // the class whose list holds the entry
  a_type_ptr most_derived_class;
  a_base_class_ptr inherited_from;      // indirect base: its entry in the direct base it comes through
  a_base_class_path_ptr derivations;
  void *virtual_overrides;
  a_targ_size_t offset;
  unsigned is_direct : 1;
  unsigned is_virtual : 1;
  unsigned is_preferred : 1;
  unsigned derivation_flag : 1;         // set by the class code on a derivation it marks
  unsigned is_accessible : 1;           // public and unambiguous from the derived class
  unsigned access : 2;                  // 0 public, 1 protected, 2 private (along the path)
  unsigned duplicate_indirect : 1;      // the same non-virtual base is also reached another way
  unsigned is_primary : 1;              // shares its virtual function information pointer
  unsigned has_own_virtual_base_pointer : 1;
  unsigned repeats_shared_base : 1;     // the same subobject as an earlier record, reached again
                                        // through a virtual base recorded before
  a_targ_size_t virtual_base_pointer_offset; // virtual bases with a pointer of their own
  a_type_ptr within_virtual_base;       // non-virtual indirect base: the virtual base holding it
  a_source_position position;           // the base specifier
  a_trans_unit_corresp *trans_unit_corresp; // correspondence across translation units
};

struct an_attribute {
  an_attribute_ptr next;
  a_byte kind;
  const char *name;
  an_attribute_arg_ptr args;
  a_source_position position;
  const char *text;                     // source text: the name through its arguments
  a_byte entity_kind;                   // an_il_entry_kind of the entity it is attached to
  void *entity;                         // null until attached
};

struct an_attribute_arg {
  an_attribute_arg_ptr next;
  a_byte kind;                          // 1-6
  void *value;
};

// One base or member of a constructor's or destructor's class, on the routine scope's
// ctor_inits list.  Kinds: 0 a virtual base, 1 a direct base (entity: its a_base_class),
// 2 a non-static data member (entity: its a_field).
//
// In a constructor the dynamic initialization says how the subobject is initialized: a
// constructor call (dik_constructor, with construction flag bit 0 in an implicit copy
// constructor, whose source is the matching subobject of the source parameter), an
// expression (dik_expression, for a scalar or reference member), a value-initialization
// (dik_zero, for "m()" of a class without constructor or a scalar), or, for an array member,
// an aggregate (dik_nonconstant_constant) whose one repeat entry holds the element's
// construction.  Its `destructor` is the subobject's destructor when it has one: it is what
// an exception during the later initializations destroys.
//
// In a destructor the dynamic initialization is of kind dik_none and only names, in
// `destructor`, the destructor to run on the subobject (for an array member, the element's
// destructor; the lowering destroys every element).
struct a_ctor_init {
  a_ctor_init_ptr next;
  a_byte kind;                          // 0-2
  void *entity;                         // a_base_class_ptr (kinds 0, 1) or a_field_ptr (2)
  a_dynamic_init_ptr initializer;
  a_source_position position;           // the written initializer, else the body
};

struct an_exception_spec_type {
  an_exception_spec_type_ptr next;
  a_type_ptr type;
};

enum { ESF_ANY_EXCEPTION = 0x1 };       // throw(...): any exception allowed

struct an_exception_specification {
  an_exception_spec_type_ptr types;
  a_byte flags;
};

// ---------------------------------------------------------------------------
// Source files and the sequence lookup table.

struct a_source_file {
  const char *file_name;                // as recorded for the user
  const char *full_name;                // second name, null when none
  const char *third_text;
  a_seq_number first_seq_number;
  a_seq_number last_seq_number;         // -1 while open
  unsigned long first_line_number;
  a_source_file_ptr first_child_file;
  a_source_file_ptr last_child_file;
  a_source_file_ptr next;               // next sibling
  a_byte flags;                         // SFF_* bits
  a_byte flags2;                        // SFF2_* bits
  unsigned long file_number;            // number in the file-name table
  unsigned long file_name_words[2];
};

enum {
  SFF_BIT1 = 0x02,
  SFF_OTHER_THAN_PRIMARY = 0x04,
  SFF_MISRA_EXCLUDED = 0x08,
  SFF_NOT_PRIMARY_CANDIDATE = 0x10,
  SFF_SYSTEM_FILE = 0x20,   // found through a "sys_include" folder, or included from one
  SFF_ANGLE_INCLUDE = 0x40, // included with angle brackets, or from such a file
  SFF_TOP_LEVEL = 0x80,
  SFF2_MISRA_IGNORED = 0x02
};

struct a_seq_lookup_entry {
  a_seq_lookup_entry_ptr next;
  a_seq_number first_seq_number;
  a_seq_number last_seq_number;         // -1 while open
  unsigned long first_line_number;
  a_source_file_ptr source_file;
};

// ---------------------------------------------------------------------------
// The IL header of a translation unit.

struct an_il_header {
  an_il_scope_ptr file_scope;
  a_routine_ptr main_routine;
  a_source_file_ptr source_files;
  void *scope_summaries;
  a_type_ptr unscoped_types;
  an_asm_entry_ptr asm_entries;
  a_namespace_ptr namespaces;
  const char *texts[2];
  void *routine_locals;
  void *routine_locals_tail;
  void *orphaned_entries[number_of_il_entry_kinds];
  void *source_file_refs;
  a_type_ptr types;
  an_il_scope_ptr *scope_table;         // by scope number (routine scopes from 2 on)
  unsigned long highest_scope_number;
};

#endif
