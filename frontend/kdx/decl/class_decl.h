// C++ class bodies: base clauses, access specifiers, data members, member functions with
// their deferred bodies and default arguments, static members, member typedefs, friends,
// member using-declarations, virtual functions, the implicit special members, and the
// completion of the class with its layout.
#ifndef KDX_CLASS_DECL_H
#define KDX_CLASS_DECL_H

#include "decl_parse.h"
#include "token_cache.h"

// A member function whose body (or default arguments) waits for the class to be complete.
struct a_deferred_member {
  a_deferred_member *next;
  a_symbol *symbol;              // the member function
  a_type_ptr class_type;
  a_param_entry *param_symbols;  // the parameters of the declarator (owned)
  a_token_cache body;            // "{...}" with a constructor's initializers, end of source last
  a_boolean has_body;
  a_decl_parse_state state;      // copy of the declaration record
};

// The state of one class body being scanned.
struct a_class_body_state {
  a_type_ptr class_type;
  a_symbol *tag;
  a_byte member_flags; // cbm_ values
  a_byte state_flags;  // cbs_ values
  a_byte access;       // of the next member: 0 public, 1 protected, 2 private
  a_field_ptr last_field;
  int member_count;
  int named_count;
  a_class_body_state *enclosing;
  // The enclosing scope's last routine when the body opened (its list only grows): the
  // class's member routines listed there come after it.
  a_boolean routines_marked;
  a_routine_ptr routines_before;
};
enum {
  cbm_no_member_yet = 0x01,
  cbm_not_aggregate = 0x02,
  cbm_not_trivial = 0x04,
  cbm_has_named_member = 0x08,
  cbm_has_friend = 0x10,
  cbm_has_const_or_ref_member = 0x20
};
enum {
  cbs_local_class = 0x01,
  cbs_flexible_array_member = 0x02,
  cbs_needs_construction = 0x04,
  cbs_member_has_destructor = 0x08,
  cbs_base_has_destructor = 0x10
};

// The unit declared something that only the C++ lowering can turn into C: a member
// function, a base class, a namespace, a reference or an overloaded function.
extern a_boolean cpp_entities_declared;

void class_decl_one_time_init();
void class_decl_init();
void class_decl_unit_init();

// The body at "{" (or ":" and a base clause) of a class, struct or union defined in C++;
// the tag's type is completed and laid out. False when a base clause is not followed by a
// body (message 243).
a_boolean scan_class_body(a_type_ptr type, a_symbol *tag);
// The same for a class template's instance, whose parameters are bound only while its body
// is read: its default arguments are read at its own end, also when it is instantiated
// inside another class's body; its member bodies are handed back (read with
// parse_deferred_member_bodies when a member is needed, with the parameters bound again).
a_boolean scan_instance_class_body(a_type_ptr type, a_symbol *tag, a_deferred_member **later);
void parse_deferred_member_bodies(a_deferred_member *first);
// Microsoft mode: the member bodies that waited for the end of the unit, read now; the bodies
// of classes completed later are read at their class's end.
void flush_ms_deferred_member_bodies();
// A default argument of a member declared in a class body, kept as tokens. While a class
// instance's body is read, the hook may take each one (true): the parameter is then marked
// pending and `scan_deferred_default_argument` reads it when a call uses it.
struct a_deferred_default_argument;
extern a_boolean (*hold_instance_default_argument)(a_deferred_default_argument *d);
void scan_deferred_default_argument(a_deferred_default_argument *d);
a_param_type_ptr deferred_default_argument_param(const a_deferred_default_argument *d);
void free_deferred_default_argument(a_deferred_default_argument *d);
// A member body that is never read: its tokens and parameters are freed.
void discard_deferred_member_body(a_deferred_member *d);
// Frees every member body and default argument record still held when a run ends (after the
// templates' unit state, which owns some): a run that an error limit or a catastrophe ended
// while they were cached or read had some on its stack only.
void release_deferred_members();
// Lays out a class with its bases, its virtual function information pointer and its
// virtual bases (C++); C structs keep layout_struct_type.
void layout_class_type(a_type_ptr type);

// Microsoft: a __declspec(property) member keeps its get and put names in its two words
// and has no storage.
inline const char *property_get_name(a_field_ptr f) { return static_cast<const char *>(f->ms_words[0]); }
inline const char *property_put_name(a_field_ptr f) { return static_cast<const char *>(f->ms_words[1]); }
inline a_boolean is_property_field(a_field_ptr f) {
  return f->ms_words[0] != nullptr || f->ms_words[1] != nullptr;
}
// The declaration of one member at the current token, ending with ";", in a class that is
// already complete (an instance of a member function template), with the class's scopes
// reopened; the member gets the access given (0 public, 1 protected, 2 private).
void declare_member_of_complete_class(a_type_ptr class_type, a_byte access);
// The name that a class's constructors take: its tag's, or for a template instance the
// template's ("A" for "A<int>").
const char *class_own_name(a_type_ptr type);
// The members of an unnamed union defined in C++ whose declaration declares no object of
// it (an anonymous union): a nonpublic member gives 363, a member function 364 (once
// each), a class template 775, and outside the Microsoft and cfront modes each named type
// declared in it 1055. The position is the union's. Its enumerators, typedefs and tags
// become names of the scope at depth (members of the enclosing class when one is given).
void check_anonymous_union_symbols(a_type_ptr union_type, const a_source_position *position,
                                   int depth, a_type_ptr enclosing_class);
// The cfront modes, at a unit's wrap-up: file-scope classes and enumerations with internal
// linkage that something with external linkage uses become external, with what they drag
// along.
void promote_externally_used_types();
// The class information of a class type's tag symbol, or null.
a_class_symbol_supplement *class_info_of(a_type_ptr class_type);
// Whether a function of the class takes the class (by value or reference) as first and
// only required parameter: the copy constructor and copy assignment form. *takes_const
// tells whether the class is taken const (or by value).
a_boolean has_copy_parameter_form(a_routine_ptr routine, a_type_ptr class_type,
                                  a_boolean *takes_const);
// While set, a constructor declared with the signature of one the class already has is
// dropped without a message (an instance of a constructor template that a non-template
// constructor hides).
extern a_boolean declaring_constructor_template_instance;
// True while a default argument's value is read.
extern a_boolean reading_default_argument;

// Default arguments of a parameter at "=" in a prototype: scanned (deferred inside a class
// body) and stored with the parameter.
void scan_default_argument(a_param_type_ptr param, a_type_ptr param_type);

// The body of a member function defined outside its class, at "{" (or ":" for a
// constructor's initializers): parsed with the class scopes reopened and "this" declared.
void member_function_definition(a_decl_parse_state *state, a_decl_parse_record *info,
                                a_type_ptr class_type);
// A constructor definition's base and member initializations, from the list at ":" when
// list_follows (the ":" current), else all by default: the a_ctor_init items of the
// routine scope.
void scan_constructor_initializers(a_routine_ptr routine, a_boolean list_follows);
// At the end of a destructor definition: the destructions of its class's members and bases,
// as a_ctor_init items of the routine scope.
void destroy_bases_and_members(a_routine_ptr routine);
// The usual operator delete that a virtual destructor of the class calls when it deletes its
// object: the class's own or a base's, else the global one; null when there is none, the
// choice is ambiguous or in the Microsoft modes.
a_routine_ptr deleting_destructor_deallocation(a_type_ptr class_type);
// An object of the type (an array's elements) destroyed here: its destructor must be
// accessible, and so must the destructors of the bases and members that a destructor the
// compiler declared destroys (330 at the position).
void check_destructor_use(a_type_ptr type, const a_source_position *position);
// An object of the type (or an array's elements) that a brace list leaves out is built by
// its default constructor: 291 when its class has constructors but none without arguments.
a_boolean default_construction_possible(a_type_ptr type, const a_source_position *position);
// The default constructors that the compiler-declared default constructor of the class
// calls (of its bases and members) exist and are accessible to the class: error 291 or
// 330 at the position for the first that does not or is not (false then).
a_boolean implicit_default_constructor_parts_usable(a_type_ptr class_type,
                                                        const a_source_position *position);
// A copy constructor or copy assignment operator the compiler declared, used: the ones of
// the bases and members that it calls are accessible to the class; 330 at the position for
// the first that is not (false then).
a_boolean implicit_copy_parts_accessible(a_routine_ptr routine, const a_source_position *position);
// A copy assignment operator the compiler declared, used: a reference or const member that
// it cannot assign is error 397 with a note per member (420, 419) at the class, once per
// class; a base or member class whose own such operator fails fails it too.
a_boolean check_implicit_copy_assignment(a_routine_ptr routine);
// Declares "this" for a member function body of the routine (none for static members).
void declare_this_parameter(a_routine_ptr routine);

// A declarator whose name is qualified by a class or namespace: the definition of a
// member function, static data member or namespace member declared before. 3 when the
// declaration ended with a function body, else 0.
int qualified_declaration_step(a_decl_parse_state *state, a_locator *name,
                               a_decl_parse_record *info, a_boolean is_function);

// Whether a class is abstract (a pure virtual function without a final overrider).
a_boolean class_is_abstract(a_type_ptr class_type);

// A using-declaration's projection of a member function or member template into a class.
a_boolean is_using_declared_function(const a_symbol *s);
// The message (322 for an object) with a note for each pure virtual function that makes
// the class abstract.
void diagnose_abstract_class_use(an_error_code message, a_type_ptr class_type,
                                 const a_source_position *position);

// A field of a struct, union or class body (in the file-scope region), not yet in any list.
a_field_ptr make_member_field(a_type_ptr type, const a_source_position *position);
// Appends a field to the type's field list, whose last field and count the caller keeps.
void append_field_to_type(a_type_ptr type, a_field_ptr *last_field, int *member_count,
                          a_field_ptr field);

// C++: the linkage of a class or enumeration's name: external for a named one (or an unnamed
// one that a typedef names) outside function bodies, none for the others.
void set_class_type_linkage(a_type_ptr type, a_boolean named_by_typedef);

#endif

