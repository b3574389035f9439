// Declarations: the declaration record that carries one declaration through the
// specifier scan, the declarator and the routine and typedef declaration code, the
// parameter-list record, and the routine and typedef declarations themselves.
#ifndef KDX_DECLS_H
#define KDX_DECLS_H

#include <string>

#include "decl_parse.h"
#include "error.h"
#include "symbol_tbl.h"

// Declaration kind flags of decl_routine and decl_variable.
enum { SRK_DECLARATION = 0x1, SRK_DEFINITION = 0x2, SRK_IMPLICIT = 0x80, SRK_FRIEND = 0x100 };

// Flags of the parameter-list record.
enum {
  DPR_UNNAMED_PARAM = 0x01,
  DPR_INLINE = 0x02,
  DPR_DEFINITION = 0x04,
  DPR_MAIN = 0x08,
  DPR_IMPLICIT = 0x10,
  DPR_DEFAULT_ARG = 0x40,
  DPR_DEFAULT_GAP = 0x80 // C++: a parameter without default after one with, checked once
                         // the declaration's defaults are merged with earlier ones
};
// Caller flags of the parameter-list record.
enum { DPR_CALLER_ASM = 0x04, DPR_CALLER_COMPILER_MADE = 0x10 };

// Linkage kinds decided for a declared name.
enum { dlk_none = 0, dlk_internal = 1, dlk_external = 2 };

void init_decl_parse_record(a_decl_parse_record *record);
void reset_declarator_fields(a_decl_parse_state *state);

// A new IL routine, added to the routines list of the scope at scope_index unless -1.
a_routine_ptr make_routine_entry(a_type_ptr routine_type, a_storage_class storage_class,
                                 int scope_index);
// Turns one function declarator into a routine symbol and an IL routine; the record's
// symbol receives the routine symbol.
// C++: the default arguments of a redeclaration (new_type) join the routine's: 307 for one
// given again, then 306 for a parameter without one after one with.
void merge_default_arguments(a_routine_ptr routine, a_type_ptr new_type,
                             const a_decl_parse_record *func_info,
                             const a_source_position *position);
void decl_routine(a_locator *locator, a_storage_class storage_class, a_type_ptr routine_type,
                  a_decl_parse_record *func_info, unsigned long record_word,
                  unsigned long decl_kind, a_decl_modifiers *modifiers, an_attribute_ptr attributes,
                  a_decl_parse_state *state, a_byte *linkage, a_type_ptr *prior_type,
                  a_symbol **enclosing_symbol);
// C++ with exceptions: the exception specification of a routine, pointer to routine or
// pointer to member function type (new_type) against the earlier declaration's (536-539,
// 541), or (redeclaration false) an overrider's against the overridden function's (805,
// 806). Nothing for compiler-made earlier routines or types with errors.
void check_exception_specification(a_type_ptr new_type, a_symbol *earlier,
                                   const a_source_position *position, a_boolean redeclaration);
// A compiler-declared destructor overriding a virtual destructor whose throw() list allows
// less than the destructors of the class's bases and members: 768.
void check_implicit_destructor_exceptions(a_type_ptr class_type, a_routine_ptr overridden,
                                          const a_source_position *position);
// 536 against the earlier declaration, with the notes 537 (the types only the new
// declaration allows, quoted and joined) and 538 (those only the earlier one allows); nothing
// when both lists are empty.
void report_differing_exception_lists(a_diag_severity severity, const a_source_position *position,
                                      a_symbol *earlier, const std::string &added,
                                      const std::string &dropped);
// C++: a function that is no member has no object to qualify. Const or volatile written after
// its parameters gives 313 (a warning in cfront 2.1 mode), a qualified function type from a
// typedef gives 988; either way the declared type loses the qualifiers.
void drop_nonmember_function_qualifiers(a_type_ptr *declared_type,
                                        const a_source_position *position);
// C++: the result and parameters of an operator or conversion function named by the locator
// (352, 353, 354, 831, 500, 343); class_type is the class of a nonstatic member function,
// member is set for any member. True when an allocation or deallocation function had the
// wrong result or first parameter (352, 353, 354).
a_boolean check_operator_function_params(a_type_ptr routine_type, a_type_ptr class_type,
                                         const a_locator *locator, a_boolean member);
// Declares a typedef name; the record's symbol receives the typedef symbol.
void decl_typedef(a_locator *locator, a_decl_parse_state *state, a_type_ptr class_type);

// The earlier declaration with linkage that a declaration of the name at scope depth refers
// to when the declaring scope has none: for a block-scope extern declaration the visible
// outer declaration with linkage or the file-scope one a local name hides; for both block
// and file scope the record of an earlier block-scope extern declaration (kind
// sk_extern_variable or sk_extern_routine). *conflict is the message for a type that does
// not agree: 147 for a declaration, 159 for a record.
a_symbol *prior_declaration_with_linkage(a_locator *locator, int depth, a_type_ptr type,
                                         int *conflict);
// C++: whether a routine's type carries C language linkage.
a_boolean routine_has_c_linkage(a_routine_ptr routine);
// C++: another function with C linkage of the symbol's name whose parameter types differ from
// the routine's (in any namespace, or only declared in a block), or null when the routine
// has C++ linkage or there is none.
a_symbol *other_c_linkage_routine(a_symbol *symbol, a_routine_ptr routine);
// The record of the file-level entity behind a block-scope extern declaration that found
// no earlier one.
void make_block_extern_record(a_locator *locator, a_symbol_kind kind, void *entity,
                              a_type_ptr type);
// The IL entity (a_variable or a_routine) of a symbol or of a block-scope extern record.
void *entity_of_linked_symbol(a_symbol *symbol);
// A block-scope redeclaration of an entity with linkage: the entity's type (in *slot) is
// the composite of the two for the rest of the block, and the old type comes back when
// the block ends.
void compose_type_for_block(void **slot, a_type_ptr old_type, a_type_ptr declared);

// The ordinary symbol of a name declared in the scope at depth (C++: the inactive ones of
// a namespace too), or null.
// skip_tags: classes and enumerations, which other names of the scope hide (C++).
a_symbol *ordinary_symbol_in_scope(a_symbol_header *header, int depth,
                                   a_boolean skip_tags = false);
// Whether declarations go to the file scope or (C++) a namespace.
a_boolean decl_scope_is_namespace_level();
// Whether two routine types have the same parameter types.
a_boolean same_parameter_types(a_type_ptr a, a_type_ptr b);
// C++ overload sets: the set that replaces a function of the scope at depth, and a further
// function of the set.
a_symbol *make_overload_set_in_scope(a_symbol *first, int depth);
void add_to_overload_set(a_symbol *set, a_symbol *function);

void decls_one_time_init();

#endif
