// The declaration parser's shared records and the services that the expression and
// statement parsers call: the declaration record, the parameter-list record, the option
// words of the specifier scan and of the declarator, type names, labels, implicit
// function declarations, compound-literal initializers and block declarations.
#ifndef KDX_DECL_PARSE_H
#define KDX_DECL_PARSE_H

#include "il.h"
#include "srcpos.h"
#include "symbol_tbl.h"

// The modifier record of a declaration (filled by the specifier scan).
struct a_decl_modifiers;

// The parameter-list record ("function information").
struct a_decl_parse_record {
  a_symbol *first_param;
  a_param_entry *param_symbols; // owned; released after the declaration
  void *pointer3;
  a_source_position exception_spec_position;
  unsigned long word5;
  long scope_number; // of the prototype scope, -1 before
  void *scope_list;
  a_byte flags;        // DPR_ values (decls.h)
  a_byte caller_flags; // DPR_CALLER_ values (decls.h)
  a_byte section_kind;
};

// The declaration record. Every declaration copies decl_parse_state_template.
struct a_decl_parse_state {
  a_symbol *symbol;
  unsigned long specifier_flags;  // dsf_ values
  unsigned long declarator_flags; // drf_ values
  a_source_position start_position;
  a_source_position specifier_position;
  a_source_position declarator_start;
  a_source_position declarator_end;
  unsigned long qualifiers;
  a_source_position qualifier_position;
  a_source_position restrict_position;
  a_source_position inline_position;
  a_source_position virtual_position;
  a_source_position auto_position;
  a_byte flags_a; // dpa_ values
  a_byte flags_b; // dpb_ values
  a_byte flags_c; // dpc_ values
  a_byte flags_d;
  a_decl_modifiers *modifiers;
  an_attribute_ptr attributes;
  unsigned long word20;
  a_source_position position21;
  unsigned long word22;
  void *position_block; // the user's a_source_position_block
  unsigned long word24;
  a_source_position storage_class_position;
  a_storage_class storage_class;
  a_storage_class effective_storage_class;
  a_type_ptr specifier_type;
  a_type_ptr declared_type_result;
  a_type_ptr declared_type;
  a_type_ptr prior_type;
  void *auto_initializer;
  unsigned long word33;
  unsigned long bookkeeping[3]; // the third goes to the declaration recording
  unsigned long word37;
  long word38;
  a_byte usage_marks; // dpu_ values: what the usage record counted once per declaration
  // Set for a condition declaration: the variable's dynamic initialization goes here
  // instead of into an initialization statement.
  a_dynamic_init_ptr *init_out;
};

extern a_decl_parse_state decl_parse_state_template;

// Bits of flags_a, flags_b and flags_c of the declaration record.
enum {
  dpa_no_misra_6_3 = 0x01,
  dpa_meaningless_qualifiers = 0x04,
  dpa_auto_may_be_type = 0x08,
  dpa_auto_written = 0x10,
  dpa_asm_declaration = 0x40,
  dpa_file_level = 0x80
};
enum {
  dpb_kr_parameter = 0x01,
  dpb_first_token = 0x02,
  dpb_linkage_spec = 0x04,
  dpb_no_type_specifier = 0x20,
  dpb_specifier_error = 0x40,
  dpb_had_specifiers = 0x80
};
enum {
  dpc_comma_stop = 0x01,
  dpc_assign_stop = 0x02,
  dpc_lbrace_stop = 0x04,
  dpc_linkage_to_pop = 0x08,
  dpc_near_far_typedef = 0x20
};

// Bits of flags_d.
enum {
  dpd_template_param_type = 0x01 // the type is a template parameter's, bound in an instance
};

enum {
  dpu_type_counted = 0x01,
  dpu_qualifiers_counted = 0x02,
  dpu_saddr_counted = 0x04,
  dpu_near_far_counted = 0x08
};

// The option word of the specifier scan.
typedef unsigned long a_decl_spec_options;
enum : unsigned long {
  dso_storage_class_allowed = 0x1,
  dso_type_allowed = 0x2,
  dso_member = 0x4,
  dso_parameter = 0x8,
  dso_specifiers_optional = 0x10,
  dso_function_specifiers_allowed = 0x20,
  dso_type_name_required = 0x40,
  dso_tag_may_be_declared = 0x80,
  dso_template_declaration = 0x200,
  dso_qualifiers_only = 0x400,
  dso_stop_after_definition = 0x800,
  dso_typedef_parameter = 0x1000,
  dso_asm_allowed = 0x2000,
  dso_block_scope = 0x4000,
  dso_storage_class_downgraded = 0x8000,
  dso_modifiers_allowed = 0x10000,
  dso_modifiers_allowed_2 = 0x20000,
  dso_class_head_option = 0x40000,
  dso_no_attributes = 0x80000,
  dso_friend_class = 0x100000, // C++: a class key after "friend"
  dso_after_comma = 0x200000,
  dso_attributes_allowed = 0x400000
};

// Result flags of the specifier scan (specifier_flags).
enum : unsigned long {
  dsf_type_written = 0x1,
  dsf_inline = 0x2,
  dsf_virtual = 0x4,
  dsf_friend = 0x8,
  dsf_error = 0x10,
  dsf_definition = 0x20,
  dsf_void_alone = 0x40,
  dsf_stopped_after_definition = 0x80,
  dsf_no_type_specifier = 0x100,
  dsf_elaborated_type = 0x200,
  dsf_constructor = 0x400,
  dsf_destructor_or_conversion = 0x800,
  dsf_mutable = 0x1000,
  dsf_explicit = 0x2000,
  dsf_linkage_spec_skipped = 0x4000,
  dsf_typename_specifier = 0x10000
};

// The option word of the declarator.
enum : unsigned long {
  dro_name_allowed = 0x1,
  dro_abstract_allowed = 0x2,
  dro_type_lookup = 0x4,
  dro_paren_initializer = 0x8,
  dro_nonstatic_member = 0x10,
  dro_ctor_or_dtor = 0x20,
  dro_nonconstant_first_bound = 0x40,
  dro_member_lookup = 0x80,
  dro_typedef = 0x100,
  dro_operator_names = 0x200,
  dro_friend = 0x400,
  dro_parameter = 0x800,
  dro_template_name = 0x1000,
  dro_specialization_name = 0x2000,
  dro_ctor_name_form = 0x10000,
  dro_dtor_name_form = 0x20000,
  dro_no_element_checks = 0x40000,
  dro_conversion_name_form = 0x80000
};

// Result flags of the declarator (declarator_flags).
enum : unsigned long {
  drf_paren_initializer = 0x1,
  drf_name = 0x2,
  drf_member_scope_reopened = 0x4,
  drf_scope_to_pop = 0x8,
  drf_constructor = 0x10,
  drf_destructor = 0x20,
  drf_pointer_operators = 0x80,
  drf_pointer_to_member = 0x100,
  drf_direct_initializer = 0x200 // the "(" of a direct initializer was read: arguments follow
};

// Flags of declaration_starts_here and token_can_start_declaration.
enum {
  dsh_type_id = 0x01,
  dsh_named_declarators = 0x02,
  dsh_single_declarator = 0x04,
  dsh_condition = 0x08,
  dsh_for_init = 0x10
};

// ---------------------------------------------------------------------------
// The translation unit and declarations.
void translation_unit();
// Parses one declaration with its terminating token; the result of the end-of-declaration
// step (not used by the callers here).
int parse_declaration(a_boolean at_file_level, a_boolean kr_parameters, a_boolean first_token,
                      void *prologue_context, void *linkage_context);
// One declaration inside a block (the statement parser's declaration statement).
void block_scope_declaration();
void parse_remaining_declarations();

// The specifier scan: the specified type (null when none could be formed); fills the
// record's specifier fields. position_block may be null.
// C++ Microsoft mode: specifiers written again after a declaration's comma (1569).
void scan_specifiers_after_comma(a_decl_spec_options options, a_decl_parse_state *state,
                                 a_source_position_block *position_block);
a_type_ptr decl_specifiers(a_decl_spec_options options, a_decl_parse_state *state,
                           a_source_position_block *position_block);
// The declarator: writes the declared type, result flags and positions into the record.
void declarator(unsigned long options, a_decl_parse_state *state, a_type_ptr parent_class,
                a_locator *name, a_decl_parse_record *func_info,
                a_source_position *init_position);

// ---------------------------------------------------------------------------
// Services of the expression and statement parsers.

// Whether a declaration (or type name) begins at the current token (dsh_ flags).
a_boolean declaration_starts_here(int flags);
// C++: whether a statement at the current token is a declaration rather than an
// expression (a type name followed by a parenthesised declarator declares; a function-style
// cast or call does not). A qualified name at the token is combined first.
a_boolean cpp_declaration_starts_here();
// The token test behind it: flags 3 in C.
a_boolean token_can_start_declaration(int flags);
a_boolean token_can_start_type(a_boolean c_lookup_only);
// "__based", a memory attribute or (Microsoft mode) a calling convention: a declarator
// follows.
a_boolean token_begins_declarator_modifiers();
// The type without its named address space (after 1321, 1324).
a_type_ptr without_address_space(a_type_ptr type);
// Whether the current identifier names a type (looking it up as needed).
a_boolean identifier_names_type(int flags);
// A type name (specifiers and an optional abstract declarator) at the current token, as in
// casts and sizeof. The out parameters may be null.
a_type_ptr scan_type_name(a_type_ptr *type, a_boolean *has_qualifiers, a_boolean *defines_type);
// C++: whether the symbol names a type in a specifier (a class, enumeration, typedef or
// class template name).
a_boolean names_cpp_type(a_symbol *symbol);
// Inside a member of a class template's instance, the template's own name (which lookup
// may find as the constructors) names the instance: its class type, or null.
a_type_ptr instance_named_by_own_name(const a_locator *locator, a_symbol *found);
// The object (its variable symbol) of an anonymous union at namespace or block scope whose
// member a symbol names,
// or null; forgotten at the start of each unit.
a_symbol *anonymous_union_object(const a_symbol *member);
void forget_anonymous_union_objects();
// Near/far mode: a routine returning a pointer to void without memory attribute returns a
// pointer to far void.
void use_far_void_pointer_result(a_type_ptr routine_type);
// C++: a variable or routine with linkage declared with a local type (544 variable, 545
// function), or with a type without linkage (961 variable, 962 function).
void check_local_type_use(a_symbol *symbol, const a_source_position *position);
// At an identifier: whether it names a named address space (option named_address_spaces).
a_boolean identifier_names_address_space();
// C++ with anachronisms: "overload name, ...;"; true when it was one (nothing is declared).
a_boolean scan_overload_declaration();
// "static_assert(constant, "text")", with its ";" unless no_semicolon.
void scan_static_assertion(a_boolean no_semicolon);
// The specifiers of a type name without a declarator (the type of a new expression).
a_type_ptr scan_type_specifiers();
// The label of the current identifier for goto (false) or a labelled statement (true).
a_label_ptr scan_label_name(a_boolean is_definition);
// Declares an identifier called without a declaration as a function returning int.
void declare_implicit_function(a_symbol *symbol);
// The brace initializer of a compound literal at "{" (C only): the type may be completed;
// the result is a dynamic initialization or a constant (the other out parameter null).
void scan_compound_literal_initializer(a_type_ptr *type, a_boolean static_storage,
                                       a_dynamic_init_ptr *dynamic_init,
                                       a_constant_ptr *constant);
// Whether the return type of a routine type is usable for a definition or a declaration.
a_boolean check_function_return_type(a_type_ptr routine_type, const a_source_position *position,
                                     a_boolean for_definition, a_boolean implicit_definition,
                                     a_symbol *symbol);

// An asm declaration or assembler statement at "__asm", "__naked_asm" or "asm": the entry
// with its text, or null when not allowed (error 412). inline_assembly is set for the
// statement form, whose entry stays out of the file's list of asm entries.
an_asm_entry_ptr asm_declaration(a_boolean allowed, a_boolean inline_assembly);

// Parameter types: arrays and functions become pointers; the parameter checks.
void adjust_parameter_type(a_type_ptr *type);
void check_parameter_type(a_type_ptr *type, const a_source_position *position);
// The cfront modes: a member function typedef ("typedef int A::F();") names a type only in a
// pointer to member: elsewhere 473 with the typedef, and the type becomes the error type.
a_boolean refused_member_function_typeref(a_type_ptr *type, const a_source_position *position);

#endif
