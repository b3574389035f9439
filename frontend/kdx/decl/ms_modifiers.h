// Microsoft declaration modifiers: __declspec(...) lists, __inline, __forceinline and
// __w64, scanned into the declaration's modifier record.
#pragma once

#include "decl_parse.h"
#include "target_specifiers.h"

// Microsoft modifier bits of a_decl_modifiers::modifier_bits.
enum : unsigned long {
  msm_dllimport = 1UL << 0,
  msm_dllexport = 1UL << 1,
  msm_thread = 1UL << 2,
  msm_naked = 1UL << 3,
  msm_inline = 1UL << 4,
  msm_forceinline = 1UL << 5,
  msm_selectany = 1UL << 6,
  msm_nothrow = 1UL << 7,
  msm_novtable = 1UL << 8,
  msm_noreturn = 1UL << 9,
  msm_noinline = 1UL << 10,
  msm_noalias = 1UL << 11,
  msm_restrict = 1UL << 12,
  msm_all = (1UL << 13) - 1
};
// a_decl_modifiers::modifier_flags
enum : a_byte { msf_deprecated = 0x2, msf_intrin_type = 0x4 };

// At "__declspec": one list into *m. class_head: the list precedes a tag name; member: a
// member declaration. *error is set on error.
void scan_declspec(a_decl_modifiers *m, a_boolean class_head, a_boolean member,
                   a_boolean *error);
// At "__declspec", "__inline" or "__forceinline" in the declaration specifiers: scans and
// merges them into the declaration's record. *declspec_scanned tells a __declspec list.
void scan_declaration_modifiers(a_decl_spec_options options, a_decl_parse_state *state,
                                unsigned long *specifier_flags, unsigned long *seen,
                                a_boolean *declspec_scanned, a_boolean *error);
// Where __declspec has no meaning: warning 860, the lists are scanned and dropped.
void skip_ignored_declspecs();
// A GUID string at the current token (consumed), without braces and in lower case; null
// after error 888.
const char *scan_uuid_string();
// __w64 written at *position on the type in *slot: only int, long and pointer types.
void apply_w64_modifier(a_type_ptr *slot, const a_source_position *position);
// A declaration that declared nothing but carried modifiers.
void check_modifiers_without_declaration(a_decl_modifiers *m,
                                         const a_source_position *position);
// The Microsoft modifiers of a routine or variable declaration: the refused ones give 655
// and are removed; returns the bits that remain.
unsigned long filter_routine_ms_modifiers(a_decl_modifiers *m, a_type_ptr routine_type,
                                          const a_source_position *position);
unsigned long filter_variable_ms_modifiers(a_decl_modifiers *m, a_storage_class storage_class,
                                           a_boolean member, const a_source_position *position);
// The Microsoft modifiers of a routine declaration: the refusals, the dll rules (1389-1397,
// 904) and the merge into the routine's modifier word. m is null for a declaration without
// modifiers.
void apply_routine_ms_modifiers(a_routine_ptr routine, a_symbol *symbol, a_decl_modifiers *m,
                                a_type_ptr routine_type, const a_source_position *position,
                                a_boolean redeclaration, a_boolean definition,
                                a_boolean inline_declaration);
// After a variable's initializer: a thread variable initialised dynamically (1418), and
// selectany on a variable that is no initialised external definition (655).
void check_variable_ms_modifiers_after_init(a_variable_ptr variable, a_decl_modifiers *m,
                                            a_storage_class storage_class,
                                            a_boolean has_initializer,
                                            const a_source_position *position);
// Whether an earlier declaration gave dllimport or dllexport: a redeclaration without
// modifiers still goes through the dll rules.
a_boolean routine_has_dll_attribute(a_routine_ptr routine);
a_boolean variable_has_dll_attribute(a_variable_ptr variable);
// The same for a variable, after filter_variable_ms_modifiers: the dll rules, the allocate
// section and the alignment; a conflict with an earlier declaration gives 654. m may be null.
void apply_variable_ms_modifiers(a_variable_ptr variable, a_symbol *symbol, a_decl_modifiers *m,
                                 const a_source_position *position, a_boolean redeclaration,
                                 a_boolean definition);

// The modifiers written between a class key (or enum) and the tag name.
struct a_class_head_modifiers {
  a_type_qualifier_set memory_attributes; // TQ_NEAR or TQ_FAR
  a_decl_modifiers decl;
  a_byte inheritance_model; // 0 none, 1 single, 2 multiple, 3 virtual
  a_source_position inheritance_position;
};
// Class modifiers written after the tag name.
enum : a_byte { ms_abstract = 0x1, ms_sealed = 0x2 };
// Member function modifiers: ms_abstract, ms_sealed and this one.
enum : a_byte { ms_override = 0x4 };

// Memory attributes, __declspec lists and inheritance models before a tag name.
void scan_class_head_modifiers(a_boolean class_head, a_boolean member,
                               a_class_head_modifiers *h, a_boolean *error);
// "abstract" and "sealed" after a tag name (C++ Microsoft mode from version 1400).
a_byte scan_class_modifiers(a_boolean is_union);
// The class-head record and class modifiers applied to a class type.
void apply_class_modifiers(a_type_ptr type, a_class_head_modifiers *h, a_byte class_modifiers,
                           a_boolean definition, const a_source_position *position);
// After a class definition: an inheritance model too small for the class (939).
void check_ptr_to_member_representation(a_type_ptr type);
void merge_class_uuid(a_type_ptr type, const char *uuid, const a_source_position *position);
void merge_enum_uuid(a_type_ptr type, const char *uuid, const a_source_position *position);
void merge_deprecated_text(a_source_correspondence *entity, const char *text,
                           const a_source_position *position);
// What the modifiers recorded for a class: 1 dllimport, 2 dllexport, 0 none; novtable;
// the ms_abstract/ms_sealed bits.
a_byte class_dll_attribute(a_type_ptr type);
// The dll attribute in the head of a class definition, known to its members as they are
// declared; a member with one of its own then gets 1393 and loses it.
void note_class_head_dll_attribute(a_type_ptr type, unsigned long bits);
// A field of a class type without a dll attribute in a class with one: 1394.
void check_field_dll_interface(a_type_ptr class_type, a_type_ptr field_type,
                               const a_source_position *position);
// A field's Microsoft modifiers: an allocate segment 914, a routine's or a dll's 1366,
// noreturn and noinline alone 860, thread 1378; all of them dropped.
// A routine redeclared through a qualified name keeps its dllimport or dllexport (1653 when
// the declaration gives others).
void keep_dll_attribute_of_qualified_redeclaration(a_routine_ptr routine, a_decl_modifiers *m,
                                                   const a_source_position *position);
// The definition of a static data member that dllimport leaves to another module: 1391.
void refuse_dllimport_member_definition(a_variable_ptr variable, const a_source_position *position);
void check_member_modifiers(a_decl_modifiers *m, const a_source_position *position);
void refuse_member_dll_attribute(a_type_ptr class_type, a_decl_modifiers *modifiers,
                                 const a_source_position *position);
a_boolean class_is_novtable(a_type_ptr type);
a_byte class_ms_modifiers(a_type_ptr type);

// "abstract", "override" and "sealed" after a member function's parameter list (C++
// Microsoft mode from version 1400), in any order: 1452 for abstract with sealed, 1534 for
// one repeated. Kept for the function type.
void scan_function_modifiers(a_type_ptr routine_type);
a_byte function_type_ms_modifiers(a_type_ptr routine_type);
// What a member function keeps of them (the ms_ bits).
void set_routine_ms_modifiers(a_routine_ptr routine, a_byte modifiers);
a_byte routine_ms_modifiers(a_routine_ptr routine);

// __interface classes (C++ Microsoft mode).
void mark_interface_class(a_type_ptr type);
a_boolean class_is_interface(a_type_ptr type);
// What an interface may not declare, each with its message.
enum an_interface_member_kind {
  imk_data_member,     // 1245
  imk_typedef,         // 1240
  imk_friend,          // 1246
  imk_static_function, // 1250
  imk_constructor,     // 1241: constructors and destructors
  imk_operator,        // 1242
  imk_access,          // 1237: private or protected
  imk_nested_class     // 1247
};
void check_interface_member(a_type_ptr class_type, an_interface_member_kind kind,
                            const a_source_position *position);
// A base of an interface: public, not virtual, an interface itself (or IUnknown, IDispatch).
void check_interface_base(a_type_ptr derived, a_type_ptr base, a_boolean is_virtual,
                          a_boolean access_given, int access, const a_source_position *position);
