// What the files of the template module share among themselves: the records of templates,
// instances and their arguments, the unit's template state, and the helpers one file
// defines for the others. Not for use outside this folder (templates.h is the interface).
#ifndef QK_TEMPLATES_INTERNAL_H
#define QK_TEMPLATES_INTERNAL_H

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "access_check.h"
#include "class_decl.h"
#include "constants.h"
#include "corresp.h"
#include "cpp_decls.h"
#include "decl_parse.h"
#include "decls.h"
#include "error.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "folding.h"
#include "host.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "il_to_str.h"
#include "lower_cpp.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "lookup.h"
#include "mem.h"
#include "operand_conv.h"
#include "overload.h"
#include "pragma.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "srcpos.h"
#include "diag_text.h"
#include "stubs.h"
#include "symbol_records.h"
#include "symbol_tbl.h"
#include "template_prototype.h"
#include "target.h"
#include "token_cache.h"
#include "trans_unit.h"
#include "trans_copy.h"
#include "types.h"

enum { tpk_type = 1, tpk_nontype = 2, tpk_template = 3 };

struct a_template_param_info {
  a_symbol_header *name = nullptr; // null for an unnamed parameter
  a_source_position position{};
  a_byte kind = tpk_type;
  a_type_ptr type = nullptr;       // of a non-type parameter
  // A non-type parameter whose type names an earlier parameter ("class T, T v"): its type
  // is read again with the earlier arguments bound.
  a_boolean dependent_type = false;
  a_token_cache type_tokens{};
  a_boolean has_default = false;
  a_token_cache default_tokens{};  // reusable, ends with an end-of-source token
  // The default names something undeclared, reported where it was written: its uses take
  // the error result quietly.
  a_boolean default_reported = false;
  std::vector<a_symbol_header *> inner_names; // a template template parameter's own
  // and the kinds and types (of non-type ones) of its own parameters
  std::vector<a_byte> inner_kinds;
  std::vector<a_type_ptr> inner_types;
  // Its own parameters themselves, whose template template parameters have lists of their
  // own ("template <template <class> class> class TTT").
  std::vector<std::shared_ptr<a_template_param_info>> inner_params;
};

struct a_template_arg_value {
  // A whole word: copies of an argument carry no padding bytes from the stack into the
  // precompiled header's heap, whose words must be values or pointers into its blocks.
  unsigned long kind = tpk_type;
  a_type_ptr type = nullptr;
  a_constant_ptr constant = nullptr;
  a_symbol *templ = nullptr; // a class template
  // An explicit argument naming a const integer object ("f<limit>"): the integer above, and
  // the object's address that a reference parameter takes instead.
  a_constant_ptr object_address = nullptr;
  // An explicit non-type argument of a function template: the type written, which an
  // enumeration parameter checks.
  a_type_ptr written_type = nullptr;
};

struct a_class_template_info;
struct a_member_definition;
struct a_member_template_definition;
struct a_member_class_definition;

// Where an instance whose bodies are read after the unit's last declaration came from: its
// template, and the body being read when it was made (none for the unit's own
// declarations). A chain that passes through one template "pending_instantiations" times
// is a recursion without end.
struct an_instance_origin {
  const void *templ = nullptr;
  const an_instance_origin *parent = nullptr;
};

extern const an_instance_origin *reading_origin;
extern std::vector<an_instantiation_context_line> reading_contexts;
extern std::unordered_map<a_routine_ptr, a_source_position> first_routine_use;
extern a_boolean reading_prototype;
extern a_boolean reading_class_prototype_body;

// One instantiation being read, for the object's lifetime; while any is read a diagnostic
// already given at the same position is not repeated.
class a_reading_context {
public:
  a_reading_context(a_symbol *instance, const a_source_position &needed_at)
      : shown(!reading_prototype && instance != nullptr) {
    if (!shown)
      return;
    reading_contexts.push_back({454, instance, needed_at});
    ++instantiation_context_depth;
  }
  ~a_reading_context() {
    if (!shown)
      return;
    reading_contexts.pop_back();
    --instantiation_context_depth;
  }
  a_reading_context(const a_reading_context &) = delete;
  a_reading_context &operator=(const a_reading_context &) = delete;

private:
  a_boolean shown;
};

struct a_class_instance {
  a_class_template_info *templ = nullptr;
  an_instance_origin origin;
  a_source_position needed_at = null_source_position; // where a complete type was needed
  std::vector<a_template_arg_value> args;
  a_type_ptr type = nullptr;
  a_symbol *symbol = nullptr;
  a_boolean being_instantiated = false;
  a_boolean failed = false;
  a_boolean explicit_specialization = false; // its own class, never from the template
  std::vector<a_type_ptr> held_member_classes; // member classes whose bodies are held, in order
  a_boolean explicitly_instantiated = false;
  // By a directive ("template class A<int>;"): its inline members are emitted too.
  a_boolean inline_members_emitted = false;
  a_source_position first_explicit_position = null_source_position;
  a_template_arg_ptr il_args = nullptr; // the arguments as an IL list, made on first need
  // The definition it was made from (the template or a partial specialization) and the
  // arguments of that definition's parameters.
  a_class_template_info *source = nullptr;
  std::vector<a_template_arg_value> source_args;
  // Its members' default arguments are read where calls use them (not the prototype's).
  a_boolean holds_default_arguments = false;
};

// A primary template's partial specializations by a class one of their arguments names
// (such a specialization matches only arguments naming that class there), for the first
// `indexed` of them; `open` lists those with no such argument.
struct a_partial_spec_index {
  size_t indexed = 0;
  std::vector<size_t> open;
  // Key of the class: (argument position, specialization number) of each.
  std::unordered_map<const void *, std::vector<std::pair<size_t, size_t>>> by_class;
};

struct a_class_template_info {
  a_symbol *symbol = nullptr;
  a_type_kind class_kind = tk_struct;
  std::vector<std::unique_ptr<a_template_param_info>> params;
  a_boolean defined = false;
  unsigned long dll_bits = 0; // a __declspec dllimport or dllexport its instances take
  // A member class template of an instance that took an explicit specialization's body.
  a_boolean specialized_for_instance = false;
  a_token_cache body{}; // ":" or "{" up to the closing "}", then end of source
  std::vector<a_class_instance *> instances;
  // The instances by `instance_key` of their arguments.
  std::unordered_multimap<size_t, a_class_instance *> instances_by_key;
  int instantiation_depth = 0;
  // A partial specialization: its primary template, the stand-ins of its own parameters
  // and its argument list written with them; a primary lists its partial specializations.
  a_class_template_info *primary = nullptr;
  std::vector<a_template_arg_value> holders;
  std::vector<a_template_arg_value> pattern;
  a_symbol *spec_symbol = nullptr; // names it in messages ("A<T *>")
  std::vector<a_class_template_info *> partial_specs;
  a_partial_spec_index spec_index;
  // A member template: the text that qualifies its instances' names ("Outer::"), and the
  // instance whose replayed body declared it (whose parameters its body sees).
  std::string scope_prefix;
  a_class_instance *enclosing_instance = nullptr;
  // A member class template of an instance: the partial specializations defined outside the
  // class template have been made for it.
  a_boolean outside_partial_specs_taken = false;
  // Its members defined outside the class, and its member function templates defined
  // there ("template <class T> template <class U> void A<T>::f(U) {...}").
  std::vector<std::unique_ptr<a_member_definition>> member_definitions;
  std::vector<std::unique_ptr<a_member_template_definition>> member_template_definitions;
  std::vector<std::unique_ptr<a_member_class_definition>> member_class_definitions;
  int instantiate_all_count = 0; // members defined only because of mode "all"
  // The declarations its instances see outside themselves: those made up to its definition.
  unsigned long definition_sequence = ~0UL;
  // Its definition used a name that is not declared where it is defined (reported there):
  // its instances are not read again.
  a_boolean definition_errors = false;
  // Its definition was read without the bodies of its members (without
  // "parse_templates"): after errors there those are still read for the instances.
  a_boolean member_bodies_unchecked = false;
  // Declared "export": its members may be defined in another source. Set once the members
  // that other sources define have been looked for.
  a_boolean exported = false;
  a_boolean exported_members_looked_for = false;
  a_boolean exported_members_found = false; // another source defines some of them
  // The stand-in of a template template parameter (never defined).
  a_boolean stands_for_param = false;
  // A stand-in for a member template named through a type parameter ("T::template B" in
  // "X<T::template B, T>"): the parameter's type and the member's name.
  a_type_ptr member_of_param = nullptr;
  a_symbol_header *member_name = nullptr;
};

// A member of a class template defined outside its class ("template <class T> int
// A<T>::f() {...}", "template <class T> int A<T>::n = 0;"): the whole declaration, read
// again for each instance that needs the member, with the definition's own parameters
// bound to the instance's arguments.
struct a_member_definition {
  a_class_template_info params;
  a_token_cache tokens{};
  a_cached_token *member_name = nullptr; // the name after "A<...>::" ("operator" for one)
  // For a member of a member class ("A<T>::In::f"), the member classes' names in between.
  std::vector<a_symbol_header *> member_class_path;
  // For a member of a member class template ("template <class T> template <class U> int
  // A<T>::Tm<U>::f() {...}"), that template's name and parameters.
  a_symbol_header *member_template = nullptr;
  // For a member class's member class template ("A<T>::In::Tm<U>::f"), the member classes'
  // names between "A<...>::" and the template's.
  std::vector<a_symbol_header *> template_path;
  a_class_template_info inner;
  a_byte special = 0;                    // 1 constructor, 2 destructor, 4 operator
  a_boolean is_function = false;
  std::vector<a_class_instance *> defined_for;
  // A member of an exported class template: its external name as a member of the template's
  // own instance, and that instance's class qualifier ("12Q__tm__4_Z1Z").
  std::string mangled_name;
  std::string exported_class;
  size_t param_count = 0;
  // Read from another source's definition (its tokens copied into this unit), and the folder
  // that source was compiled in.
  a_boolean from_other_unit = false;
  std::string folder;
  // A member of the template's partial specialization of this place, -1 for the template's own.
  long partial_spec = -1;
};

// A member function template of a class template defined outside the class: the class
// template's parameters and the member's as that definition names them, and the
// definition without the class qualifier ("void f(U u) {...}"), read for each instance of
// the member template that an instance of the class uses.
struct a_member_template_definition {
  a_class_template_info outer;
  a_class_template_info inner;
  // Of a member class template ("template <class T> template <class U> template <class V>
  // int A<T>::Tm<U>::f(V) {...}"): that template's name and its parameters as named here.
  a_symbol_header *member_class_template = nullptr;
  a_class_template_info middle;
  // The member classes' names between "A<...>::" and that template's ("A<T>::In::Tm<U>::f").
  std::vector<a_symbol_header *> template_path;
  // Of a member class of the template ("template <class T> template <class U> int
  // A<T>::In::f(U)"): the classes' names between "A<...>::" and the member's.
  std::vector<a_symbol_header *> member_class_path;
  a_token_cache tokens{};
  a_cached_token *member_name = nullptr;
  size_t param_count = 0;
  a_boolean has_body = false;
  // Its prototype reported errors: it is not read again for the instances.
  a_boolean definition_errors = false;
  // An explicit specialization ("template <> template <class U> int A<int>::f(U) {...}"):
  // the one instance whose member template takes it, in place of the class template's.
  a_class_instance *only_for = nullptr;
  // Of an exported class template, as for a_member_definition.
  std::string mangled_name;
  std::string exported_class;
  a_boolean from_other_unit = false;
  std::string folder;
  // A conversion function template ("A<T>::operator U *()"): the type as its name encodes it.
  std::string conversion_encoding;
};

// A member class or member class template of a class template defined outside the class
// ("template <class T> struct A<T>::In : B<T> {...};", "template <class T> template <class
// U> struct A<T>::Tm {...};"): the names after "A<...>::" and the base clause and body,
// written with the class template's own parameter names. An instance's member class is
// read from it when a complete type is needed; a member class template takes it as its
// definition.
struct a_member_class_definition {
  std::vector<a_symbol_header *> path;
  a_type_kind class_kind = tk_struct;
  a_token_cache body{};
  unsigned long definition_sequence = 0;
  // A member class template: its own parameters as the definition names them, renamed in
  // the body to those of its declaration in the class once that is known.
  a_boolean is_template = false;
  a_class_template_info inner;
  a_boolean inner_renamed = false;
  // An explicit specialization ("template <> template <class U> struct A<int>::Tm {...};"):
  // the one instance whose member class template takes it.
  a_class_instance *only_for = nullptr;
  // Its prototype reported errors: the instances' member class templates are read quietly.
  a_boolean definition_errors = false;
  // A member class template's partial specialization ("template <class T> template <class
  // U> struct A<T>::M<U *> {...};"): its argument list from "<" to ">", then end of source.
  a_token_cache spec_args{};
  // Of an exported class template: its external name, the template's class qualifier, and
  // whether it was read from another source's definition (its tokens copied into this unit).
  std::string mangled_name;
  std::string exported_class;
  a_boolean from_other_unit = false;
};

// A function template: its declaration up to the body, ending with ";" (declares an
// instance), the whole declaration (defines one), and the cached parameter types that
// deduction reads.
struct a_function_instance {
  std::vector<a_template_arg_value> args;
  an_instance_origin origin;
  a_symbol *symbol = nullptr;
  a_boolean defined = false;
  a_boolean explicitly_instantiated = false; // defined here whether called or not
  a_boolean not_here = false;                // defined elsewhere ("extern template")
  a_source_position first_explicit_position = null_source_position;
  a_source_position explicit_position = null_source_position; // of the latest request
  a_source_position needed_at = null_source_position;         // where it was made
  a_boolean cannot_instantiate_reported = false;              // 489 given
  a_boolean specialized = false; // "template <>": its own definition, no instance
  a_boolean recursive_default = false; // a default argument needed the instance itself (1007)
  a_boolean declaration_failed = false; // its declaration declared no function (818)
};

struct a_function_template_info {
  a_class_template_info params; // the parameters (and the bindings' template record)
  a_cached_token *name_token = nullptr;        // the name in the whole declaration
  a_cached_token *header_name_token = nullptr; // and in the declaration up to the body
  a_token_cache header{};
  a_token_cache definition{};
  a_boolean has_body = false;
  std::vector<std::unique_ptr<a_token_cache>> param_types;
  std::vector<a_boolean> param_has_default; // a call may leave these parameters out
  std::vector<a_source_position> default_positions; // of each default's "="
  a_boolean has_ellipsis = false;             // "(...)", "(int, ...)": a call may pass more
  // The parameters whose defaults the definition itself writes (the others come from a
  // separate declaration); empty while the template has no definition.
  std::vector<a_boolean> defaults_in_definition;
  std::vector<std::unique_ptr<a_function_instance>> instances;
  a_function_template_info *next_overload = nullptr;
  // Stand-ins for the parameters, and the parameter types read with them (once).
  std::vector<a_template_arg_value> holders;
  std::vector<a_type_ptr> pattern_types;
  a_boolean patterns_read = false;
  a_type_ptr return_pattern = nullptr; // the return type read with the stand-ins
  a_boolean return_pattern_read = false;
  // A member template: its class, and the access its instances get; the definition
  // outside the class that a member template of a class template instance takes.
  a_type_ptr member_of = nullptr;
  a_byte member_access = 0;
  a_member_template_definition *outside = nullptr;
  // A conversion function template ("template <class U> operator U *() const"): the
  // tokens of its conversion type, and that type read with the stand-ins.
  a_token_cache conversion_tokens{};
  a_type_ptr conversion_pattern = nullptr;
  // Declared "export": its definition is listed for the compilations that use it; its
  // external name, made at the end of the unit.
  a_boolean exported = false;
  std::string mangled_name;
  // A constructor template: its instances are constructors of member_of.
  a_boolean is_constructor = false;
  // A friend function template defined in a class ("template <class O> friend bool
  // ahead(const C &, const O &) {...}"): that class, which befriends each instance. The
  // template belongs to the namespace around the class, found only through the class's
  // friends by argument-dependent lookup; its instances are named apart by friend_number.
  a_type_ptr friend_of = nullptr;
  unsigned long friend_number = 0;
  a_boolean read_for_prototype = false; // declared while a template's prototype was read
  unsigned long declaration_sequence = 0; // its own declaration sequence number, from its first declaration
  a_boolean differs_by_instance = false; // a friend naming what its class's instances vary
  // The "throw (...)" list after the parameters: each type's spelling, template parameters
  // by their number (comparable between declarations), and as written (for messages).
  a_boolean has_exception_spec = false;
  a_boolean exception_spec_comparable = true; // every type one that its spelling identifies
  std::vector<std::string> exception_type_keys;
  std::vector<std::string> exception_type_texts;
  // Whether its instances' external names carry the template's marker: 0 not yet decided,
  // 1 no, 2 yes (see instances_carry_template_marker).
  a_byte marker_state = 0;
};

extern std::unordered_map<a_type_ptr, std::vector<a_function_template_info *>> conversion_templates;

// A template that a class declares its friend: the one of that name that the innermost
// namespace enclosing the class declares (found there at the friend declaration, or
// declared there later).
struct a_friend_template {
  a_type_ptr befriending = nullptr;
  a_symbol_header *name = nullptr;
  a_namespace_ptr ns = nullptr; // null: the global namespace
  a_symbol *found = nullptr;    // the template found at the friend declaration
};

extern std::vector<a_friend_template> friend_templates;
extern std::vector<a_friend_template> friend_class_templates;
// A friend declaration that names one instance of a function template ("friend int
// f<int>(int);", "friend int peek<>(const Box<T> &);"): the instance of the template found
// there whose parameter types are those written.
struct an_explicit_template_use;
struct a_friend_instance {
  a_type_ptr befriending = nullptr;
  a_symbol *templ = nullptr;
  // The template arguments written ("f<int>"; "f<>" none), null when none are written.
  const an_explicit_template_use *explicit_use = nullptr;
  std::vector<a_type_ptr> param_types;
  a_type_ptr return_type = nullptr;
  a_type_ptr declared_type = nullptr; // the function type written
  a_type_qualifier_set this_qualifiers = 0; // const and volatile of a member function
  a_source_position position{};
};

extern std::vector<a_friend_instance> friend_instances;
extern std::unordered_map<a_type_ptr, std::vector<a_symbol *>> friend_function_templates;
// A member function template of another class that a class befriends ("template <class U>
// friend void S<T>::f(U);", or of every instance of a class template: "template <class U>
// template <class V> friend void S<U>::f(V);"): each instance of it with that number of
// parameters is a friend.
struct a_friend_member_template {
  a_type_ptr befriending = nullptr;
  a_type_ptr owner = nullptr;               // the class whose member it is
  a_class_template_info *owner_template = nullptr; // or the class template of every such class
  a_symbol_header *name = nullptr;
  size_t param_count = 0;
  a_source_position position{};
};

extern std::vector<a_friend_member_template> friend_member_templates;

// A function template named with explicit arguments ("f<int>"): a symbol of its own, not
// entered in any scope, that stands for the template's overloads with those arguments.
struct an_explicit_template_use {
  std::vector<a_template_arg_value> args;
};

extern std::unordered_map<a_symbol *, std::unique_ptr<an_explicit_template_use>> explicit_template_uses;
extern std::vector<std::unique_ptr<a_function_template_info>> unit_function_templates;
// The exported function templates and members of exported class templates that the unit
// defines, in the order of their definitions.
struct an_exported_definition {
  a_function_template_info *function;
  a_member_definition *member;
  a_member_template_definition *member_template;
  a_member_class_definition *member_class = nullptr;
  a_boolean operator==(const an_exported_definition &other) const {
    return function == other.function && member == other.member &&
           member_template == other.member_template && member_class == other.member_class;
  }
};

extern std::vector<an_exported_definition> exported_definitions;
// A declaration that a unit compiled for exported definitions reads from its own source (not
// from a header): its tokens, the namespaces around it, what it declares, and whether the
// using unit may read it again when an exported definition needs it (1: a class, enumeration
// or typedef; 2: an inline function or a template).
struct an_export_unit_declaration {
  a_token_cache tokens{};
  std::vector<a_namespace_ptr> namespaces; // outermost first
  std::vector<a_type_ptr> types;
  std::vector<a_routine_ptr> routines;
  std::vector<a_symbol *> templates;
  std::set<std::string> declared;
  a_byte replay_kind = 0;
  a_boolean chosen = false;
  // A member function defined outside its class ("int A::f() {...}"): the class's name.
  std::string member_of;
  // A using-declaration or using-directive.
  a_boolean is_using = false;
  // Read again as a declaration only (an explicit specialization of a member).
  a_boolean declaration_only = false;
};

extern std::vector<std::unique_ptr<an_export_unit_declaration>> export_unit_declarations;
extern std::unordered_map<a_type_ptr, a_type_ptr> export_unit_types_declared_again;
extern std::vector<a_type_ptr> *types_declared_again;
extern a_boolean declaring_exported_template;
extern std::vector<std::pair<a_function_template_info *, a_function_instance *>> pending_function_bodies;
extern std::vector<std::unique_ptr<a_token_cache>> specialization_tokens;
extern std::set<std::pair<a_type_ptr, a_symbol_header *>> specialized_members;

// The member bodies of class instances, one each, read from the class body and kept until
// the member is needed (null once read or dropped).
struct a_held_member_body {
  a_class_instance *inst;
  a_deferred_member *body;
  // The declarations it sees outside the instance: those made up to this sequence number
  // (0: up to its template's definition).
  unsigned long visible_until = 0;
};

extern std::vector<a_held_member_body> held_member_bodies;
struct a_deferred_default_argument_release {
  void operator()(a_deferred_default_argument *d) const { free_deferred_default_argument(d); }
};

// The default arguments of the members of class instances, each read when a call first
// uses it, with its instance's arguments bound again.
struct a_held_default_argument {
  a_class_instance *inst;
  // Owned: one that no call uses is freed with the map, at the end of the unit or the run.
  std::unique_ptr<a_deferred_default_argument, a_deferred_default_argument_release> arg;
  a_type_ptr enclosing;
  unsigned long visible_until;
};

extern std::unordered_map<a_param_type_ptr, a_held_default_argument> held_default_arguments;
extern a_class_instance *holding_default_arguments_of;
extern a_type_ptr holding_enclosing;
extern unsigned long holding_visible_until;
extern std::unordered_set<a_type_ptr> member_classes_read;
extern std::set<std::pair<a_type_ptr, a_symbol_header *>> specialized_member_classes;
extern std::unordered_set<a_type_ptr> specialized_member_class_bodies;
extern std::unordered_set<a_routine_ptr> specialized_member_routines;
extern std::unordered_set<a_variable_ptr> named_static_members;
extern std::unordered_set<const void *> explicitly_instantiated_members;
// The member functions and static data members named one by one to be defined here, with
// their directive's position: one that nothing defines by the end of the unit is 489.
struct a_single_member_request {
  a_routine_ptr routine;
  a_variable_ptr variable;
  a_symbol *symbol;
  a_source_position position;
  a_class_instance *inst;
};

extern std::vector<a_single_member_request> single_member_requests;
extern std::vector<std::pair<a_function_template_info *, a_function_instance *>> function_instances_in_order;
extern std::unordered_map<a_symbol *, a_function_template_info *> instance_templates;
extern std::unordered_map<std::string, a_template_arg_ptr> instance_template_arg_lists;
extern std::unordered_map<a_type_ptr, std::vector<a_dependent_name_level>> dependent_names;
extern std::unordered_map<a_routine_ptr, a_template_arg_ptr> constructor_instance_arg_lists;
// The operands of "sizeof" in partial specializations' argument lists that name their
// parameters: the partial specialization and the operand's tokens, by the sizeof node.
struct a_measured_operand {
  const a_class_template_info *spec;
  a_token_cache tokens;
};

extern std::unordered_map<an_expr_node_ptr, a_measured_operand> measured_operands;
extern std::unordered_map<a_type_ptr, an_expr_node_ptr> kept_type_arguments;
extern std::unordered_set<std::string> marked_instance_names;
extern std::unordered_set<a_routine_ptr> marked_constructor_instances;
extern std::unordered_map<a_symbol *, a_template_ptr> il_template_records;
extern std::unordered_set<a_base_class_ptr> dependent_bases;
extern std::vector<std::unique_ptr<a_class_template_info>> unit_templates;
extern std::vector<std::unique_ptr<a_class_template_info>> dropped_partial_specializations;
extern std::vector<std::unique_ptr<a_class_template_info>> param_stand_in_templates;
extern std::vector<std::unique_ptr<a_class_instance>> unit_instances;
extern std::unordered_map<a_type_ptr, a_class_instance *> instance_of_type;
extern std::vector<a_class_instance *> instantiation_stack;
// The member classes that an instance's body defines, their bodies held until a complete
// type is needed: until then an explicit specialization may still take their place.
struct a_held_member_class {
  a_class_instance *inst;
  a_type_kind kind;
  a_token_cache body;
};

extern std::unordered_map<a_type_ptr, std::unique_ptr<a_held_member_class>> held_member_classes;
extern int reading_member_specialization;
extern std::vector<int> reopened_namespace_counts;
extern std::vector<int> saved_expression_nestings;
extern std::vector<a_class_instance *> can_instantiate_classes;
extern std::set<unsigned long> instantiation_pragmas_done;
struct an_instantiation_pragma {
  int kind;
  a_source_position position;
  a_token_cache tokens;
};

extern std::vector<std::unique_ptr<an_instantiation_pragma>> instantiation_pragmas;

// The template state of one unit, set aside while the source of an exported definition is
// compiled as a further unit.
#define UNIT_TEMPLATE_STATE(X)                                                                     \
  X(held_member_bodies) X(specialized_member_routines) X(named_static_members) X(explicitly_instantiated_members) X(single_member_requests) X(unit_templates) X(dropped_partial_specializations)   \
  X(param_stand_in_templates)                                                                      \
  X(unit_function_templates) X(exported_definitions) X(declaring_exported_template)                \
  X(export_unit_declarations)                                                                      \
  X(pending_function_bodies) X(function_instances_in_order) X(specialization_tokens)              \
  X(specialized_members) X(explicit_template_uses) X(instance_templates)                          \
  X(instance_template_arg_lists) X(constructor_instance_arg_lists) X(conversion_templates)         \
  X(marked_instance_names) X(marked_constructor_instances) X(dependent_names) X(measured_operands) X(kept_type_arguments) \
  X(friend_templates) X(il_template_records) X(unit_instances) X(instance_of_type)                \
  X(instantiation_stack) X(reopened_namespace_counts) X(saved_expression_nestings)              \
  X(can_instantiate_classes)                                                                       \
  X(instantiation_pragmas_done) X(instantiation_pragmas) X(dependent_bases)                       \
  X(specialized_member_classes) X(specialized_member_class_bodies) X(friend_class_templates) X(friend_instances)                   \
  X(friend_function_templates) X(friend_member_templates) X(held_member_classes) X(held_default_arguments) \
  X(holding_default_arguments_of) X(holding_enclosing) X(holding_visible_until)                \
  X(first_routine_use)
struct a_unit_template_state {
#define DECLARE_STATE(name) decltype(name) saved_##name;
  UNIT_TEMPLATE_STATE(DECLARE_STATE)
#undef DECLARE_STATE
};

extern std::unordered_map<std::string, a_function_template_info *> exported_definitions_of_units;
extern std::vector<std::unique_ptr<a_unit_template_state>> export_unit_template_states;
extern std::unordered_map<std::string, std::vector<std::unique_ptr<a_member_definition>>> exported_members_of_units;
extern std::unordered_map<std::string, std::vector<std::unique_ptr<a_member_template_definition>>>
    exported_member_templates_of_units;
extern std::unordered_map<std::string, std::vector<std::unique_ptr<a_member_class_definition>>>
    exported_member_classes_of_units;
extern std::unordered_map<std::string, std::vector<a_function_instance *>> export_unit_specializations;
extern a_unit_template_state *primary_template_state;
// The primary unit's declarations are all read: the instances are being defined. Only then
// may a further unit be compiled (not in the middle of a declaration of the source).
extern a_boolean unit_declarations_read;
extern std::vector<const std::vector<std::unique_ptr<a_template_param_info>> *> enclosing_param_lists;

a_class_instance *class_instance_of(a_type_ptr type);

extern int type_default_nesting;
extern int other_default_nesting;
extern const a_class_template_info *pattern_being_read;
extern size_t pattern_instantiation_level;
extern const a_class_template_info *deduction_pattern_params;

// Reads the argument list of `pattern` as a partial specialization's while it lives.
class PatternReading {
public:
  explicit PatternReading(const a_class_template_info *pattern)
      : pr_reading(reading_partial_specialization_pattern), pr_pattern(pattern_being_read),
        pr_level(pattern_instantiation_level) {
    reading_partial_specialization_pattern = true;
    pattern_being_read = pattern;
    pattern_instantiation_level = instantiation_stack.size();
  }
  ~PatternReading() {
    reading_partial_specialization_pattern = pr_reading;
    pattern_being_read = pr_pattern;
    pattern_instantiation_level = pr_level;
  }
  PatternReading(const PatternReading &) = delete;
  PatternReading &operator=(const PatternReading &) = delete;

private:
  a_boolean pr_reading;
  const a_class_template_info *pr_pattern;
  size_t pr_level;
};

a_boolean friend_defined_in_class(const a_function_template_info &info);

extern const a_function_template_info *declaring_instance_of;
struct a_declaring_instance {
  const a_function_template_info *saved = declaring_instance_of;
  explicit a_declaring_instance(const a_function_template_info *info) { declaring_instance_of = info; }
  ~a_declaring_instance() { declaring_instance_of = saved; }
};

extern unsigned long friend_templates_made;

a_boolean names_independent_member_at(const a_function_template_info &info,
                                      const a_source_position *pos);

extern std::set<std::pair<unsigned long, unsigned long>> independent_member_messages;

// A substitution trial: while it lasts, errors (not those of class instances it
// instantiates) are dropped and noted. A call's candidate whose declared types do not
// substitute is removed without a message.
struct a_substitution_trial {
  static a_substitution_trial *active;
  a_boolean (*outer)(an_error_code, a_diag_severity, const a_source_position *) = diag_kept_in_prototype;
  a_substitution_trial *enclosing = active;
  size_t instantiation_level = instantiation_stack.size();
  a_boolean failed = false;

  a_substitution_trial() {
    active = this;
    diag_kept_in_prototype = keep;
  }
  ~a_substitution_trial() {
    active = enclosing;
    diag_kept_in_prototype = outer;
  }
  // The function template whose declaration is substituted, when one is.
  const a_function_template_info *info = nullptr;
  static a_boolean keep(an_error_code number, a_diag_severity sev, const a_source_position *pos) {
    a_substitution_trial *t = active;
    if (number == 265 && t->info != nullptr && pos != nullptr &&
        names_independent_member_at(*t->info, pos)) {
      // A member of a class that depends on no parameter, inaccessible where the template is
      // declared: an error of the declaration itself, whatever the arguments (once).
      if (!independent_member_messages
               .insert({static_cast<unsigned long>(pos->seq), static_cast<unsigned long>(pos->column)})
               .second)
        return false;
      return t->outer == nullptr || t->outer(number, sev, pos);
    }
    if (sev >= es_discretionary_error && sev <= es_error && instantiation_stack.size() <= t->instantiation_level) {
      t->failed = true;
      return false;
    }
    return t->outer == nullptr || t->outer(number, sev, pos);
  }
};

extern size_t deduction_pattern_level;

// A friend template that a class instance defines names that instance by the class
// template's name alone while its declaration is read.
// One it defines sees the members of its class there too.
struct a_friend_instance_scope {
  a_boolean pushed = false;
  int class_scopes = 0;
  explicit a_friend_instance_scope(const a_function_template_info *info) {
    a_class_instance *owner = info->friend_of != nullptr ? class_instance_of(info->friend_of) : nullptr;
    if (owner != nullptr) {
      instantiation_stack.push_back(owner);
      pushed = true;
    }
    if (friend_defined_in_class(*info))
      class_scopes = reactivate_class_scopes(info->friend_of);
  }
  void restore() {
    pop_reactivated_class_scopes(class_scopes);
    class_scopes = 0;
    if (pushed)
      instantiation_stack.pop_back();
    pushed = false;
  }
  ~a_friend_instance_scope() { restore(); }
};

// So does a member template of a class instance. Made before a substitution trial, whose
// errors are those of the instances pushed after it.
struct a_member_template_instance_scope {
  a_boolean pushed = false;
  explicit a_member_template_instance_scope(const a_function_template_info *info) {
    a_class_instance *owner =
        info->friend_of == nullptr && info->member_of != nullptr ? class_instance_of(info->member_of) : nullptr;
    if (owner != nullptr) {
      instantiation_stack.push_back(owner);
      pushed = true;
    }
  }
  void restore() {
    if (pushed)
      instantiation_stack.pop_back();
    pushed = false;
  }
  ~a_member_template_instance_scope() { restore(); }
};

const std::vector<a_type_ptr> &pattern_types(a_function_template_info *info);

// Deduction of one template's arguments: its stand-ins and the arguments found so far.
struct a_deduction {
  const std::vector<a_template_arg_value> *holders;
  std::vector<a_template_arg_value> deduced;
  std::vector<a_boolean> given; // explicitly given arguments
  // Ordering two templates: a name P's stand-ins cannot give ("typename A<T>::value")
  // deduces nothing and takes any A.
  a_boolean nondeduced_takes_any = false;
  // Values that expressions over the stand-ins ("HoldInt<-N>") met: checked once the
  // arguments are deduced.
  std::vector<std::pair<a_constant_ptr, long long>> expression_values;
  // Expressions over the stand-ins met by expressions over another template's ("N * 2"
  // against "M * 2", ordering two patterns): compared once the arguments are deduced.
  std::vector<std::pair<a_constant_ptr, a_constant_ptr>> expression_pairs{};
  // Types that partial specializations' arguments written with "typename" met: compared once
  // the arguments are deduced.
  std::vector<std::pair<an_expr_node_ptr, a_type_ptr>> kept_types{};
};

a_type_ptr return_pattern(a_function_template_info *info);

// While an instance reads a template's definition: the namespaces' names declared after
// the definition (limit: its declaration sequence number; 0 or none: no limit) are not
// seen from the scopes opened above the current one. The parameters' bindings are seen.
struct a_definition_point_limit {
  unsigned long saved_limit = definition_point_limit;
  int saved_depth = definition_point_depth;
  a_boolean restored = false;
  a_definition_point_limit(unsigned long limit, const std::vector<a_symbol *> &bindings) {
    if (limit == 0 || limit == ~0UL)
      return;
    for (a_symbol *binding : bindings)
      binding->decl_seq_number = 0;
    definition_point_limit = limit;
    definition_point_depth = scope_stk_top;
  }
  void restore() {
    if (restored)
      return;
    restored = true;
    definition_point_limit = saved_limit;
    definition_point_depth = saved_depth;
  }
  ~a_definition_point_limit() { restore(); }
};

extern a_boolean (*outer_diag_keep)(an_error_code, a_diag_severity, const a_source_position *);

// The prototype of a class template: its definition read once where it stands, as the
// instance whose arguments are the stand-ins of its parameters, with the bodies of the
// members written in the class. Besides its syntax errors, an error is kept when the
// statement it stands in names nothing that depends on the parameters: no parameter, no
// object or type written with one, no member of the class, no "this".
struct a_prototype_reading {
  a_class_template_info *templ = nullptr;
  std::vector<const a_cached_token *> tokens;
  std::unordered_set<a_symbol_header *> param_names;
  // A member defined outside its class template: its name, where the messages about the
  // declaration itself stand (the member is not declared, or not with this type); with
  // only_declaration, those are the only ones kept.
  const a_cached_token *declared_name = nullptr;
  a_boolean only_declaration = false;
};

extern a_prototype_reading prototype_reading;
extern a_boolean reading_plain_member_prototype;

a_boolean specialized_for_instance(a_function_template_info *info);

// Defined in template_state.cpp.
a_cached_token *copy_of_cached_token(const a_cached_token *t);
a_source_position first_use_of(a_routine_ptr routine);
a_template_arg_ptr il_template_arg_list(const std::vector<a_template_arg_value> &args);
void record_instance_template_args(a_symbol *symbol, const std::vector<a_template_arg_value> &args);
a_class_template_info *template_info_of(a_symbol *symbol);
void swap_unit_template_state(a_unit_template_state &other);

// Defined in template_declarations.cpp.
void end_cached_replay();
void check_inner_header_names(const a_class_template_info &outer, const a_class_template_info &inner);
void check_outside_member_defaults(const a_class_template_info &class_header);
void parse_template_param_list(a_class_template_info *info);
void check_template_param_defaults(const a_class_template_info &info);
a_boolean class_body_defines_member_class(const a_token_cache &body, const a_symbol_header *name);
void cache_class_template_body(a_token_cache *cache);
a_symbol *template_param_symbol(const a_template_param_info &param);
a_namespace_ptr template_namespace(const a_class_template_info *templ);
a_type_ptr plain_class_enclosing(const a_class_template_info *templ);
a_type_ptr class_enclosing_member_template(const a_class_template_info *templ);
int reactivate_member_class_scopes(a_type_ptr cls, a_boolean even_if_open = false);
void push_template_param_bindings(a_class_template_info *templ,
                                  const std::vector<a_template_arg_value> &args, a_type_ptr member_class = nullptr,
                                  unsigned long visible_until = 0);

// Binds the parameters to the arguments in a template instantiation scope whose lookups
// continue at file scope: types as typedefs, constants as named constants.
std::vector<a_symbol *> enter_template_param_bindings(a_class_template_info *templ,
                                                      const std::vector<a_template_arg_value> &args);
void pop_template_param_bindings();

// Defined in definition_checks.cpp.
a_boolean is_basic_type_keyword(a_token_kind code);
a_boolean names_declared_entity(a_token_kind before, a_token_kind after);
a_boolean report_names_undeclared_at_definition(const a_token_cache &tokens,
                                                const a_class_template_info &params,
                                                a_symbol_header *own_name);
a_boolean report_dependent_types_without_typename(const a_token_cache &tokens,
                                                  const a_class_template_info &params,
                                                  const a_class_template_info *inner = nullptr,
                                                  const a_symbol_header *own = nullptr);
a_boolean defined_outside_instances();
a_boolean checked_at_definition(const a_class_template_info &params, const a_token_cache &body);

// Defined in template_arguments.cpp.
std::string argument_list_text(const std::vector<a_template_arg_value> &args, a_boolean expressions = false);
a_boolean kept_tokens_alike(
    an_expr_node_ptr a, an_expr_node_ptr b,
    const std::function<a_boolean(size_t, size_t)> &params_match,
    const std::function<a_boolean(size_t, const a_cached_token *)> &param_named = nullptr);
a_boolean same_stand_in_constants(a_constant_ptr a, a_constant_ptr b);
a_boolean same_args(const std::vector<a_template_arg_value> &a,
                    const std::vector<a_template_arg_value> &b);
a_boolean address_names_external_entity(const a_constant &c);
a_constant_ptr scan_address_template_arg(a_type_ptr param_type, a_type_ptr overload_target = nullptr);
a_constant_ptr scan_nontype_template_arg(a_type_ptr param_type, a_type_ptr *written_type = nullptr);

// One parameter list after "<", up to and including ">".
// Whether a class template's parameter list is that of a template template parameter.
a_boolean fits_template_template_param(const a_class_template_info &templ,
                                       const a_template_param_info &param,
                                       a_class_template_info *outer = nullptr,
                                       const std::vector<a_template_arg_value> *earlier = nullptr);
a_symbol *scan_template_template_arg(const a_template_param_info *param,
                                     a_class_template_info *outer = nullptr,
                                     const std::vector<a_template_arg_value> *earlier = nullptr);
a_type_ptr nontype_param_type(a_class_template_info *templ, size_t index,
                              const std::vector<a_template_arg_value> &earlier);
a_template_arg_value default_template_arg(a_class_template_info *templ, size_t index,
                                          const std::vector<a_template_arg_value> &earlier);
a_boolean scan_template_arg_list(a_class_template_info *templ, a_symbol *symbol,
                                 const a_source_position *position,
                                 std::vector<a_template_arg_value> *result);

// Defined in template_friends.cpp.
void add_friend_class_instance(a_type_ptr cls, a_type_ptr instance, const a_source_position *position);
void add_friend_routine(a_type_ptr cls, a_routine_ptr routine, const a_source_position *position);
void befriend_if_named(const a_friend_instance &f, a_function_template_info *info,
                       a_function_instance *inst);
a_namespace_ptr namespace_enclosing_class(a_type_ptr cls);
a_friend_template friend_template_named(a_type_ptr cls, a_symbol_header *name,
                                        const a_source_position *position);
a_boolean friend_names_template(const a_friend_template &f, a_symbol *templ, a_namespace_ptr ns);
a_boolean scan_written_parameter_types(std::vector<a_type_ptr> *types);
void befriend_member_template_instance(const a_friend_member_template &f, a_function_template_info *info,
                                       a_function_instance *inst);
a_boolean friend_member_template_declaration(const a_class_template_info &params);
void friend_class_template_declaration();

// Defined in class_instances.cpp.
a_class_instance *find_or_create_instance(a_class_template_info *templ,
                                          std::vector<a_template_arg_value> args,
                                          const a_source_position *position);
a_boolean uses_local_type(a_type_ptr type);
void check_template_type_arg(a_type_ptr *type, const a_source_position *position);
std::vector<a_symbol_header *> member_template_path(a_class_template_info *templ);
void take_outside_member_class_template(a_class_template_info *templ);
a_type_ptr defined_member_class(const a_member_definition &def, a_class_instance *inst);
a_class_template_info *defined_member_template(const a_member_definition &def, a_class_instance *inst);
a_boolean routine_instance_defined_elsewhere(a_routine_ptr r, a_boolean inline_template);
a_boolean variable_instance_defined_elsewhere(a_variable_ptr v);
a_type_ptr class_of_member_routine(a_routine_ptr r);
a_boolean in_explicitly_instantiated_member_class(a_type_ptr cls);
a_boolean defined_in_mode_all(a_class_template_info *templ, const a_source_position *position);
a_boolean instance_recursion_too_deep(const an_instance_origin *origin, a_symbol *instance,
                                      const a_source_position *position);
a_boolean complete_outside_member_classes(a_class_instance *inst);
a_boolean define_class_template_members();
void skip_past_semicolon();
void skip_declaration();
a_boolean hold_default_argument_of_instance(a_deferred_default_argument *d);
void instantiate_held_default_argument(a_routine_ptr routine, a_param_type_ptr param);
std::vector<a_boolean> base_specifiers_naming(a_cached_token *colon,
                                              const std::vector<a_symbol_header *> &names,
                                              const std::vector<a_type_ptr> &enclosing = {});

// Defined in explicit_specializations.cpp.
int headers_for_members_of(a_type_ptr cls);
void skip_class_body();
void class_explicit_specialization(const a_source_position *header_position, int header_count);
void function_explicit_specialization(const a_source_position *position, int header_count);

// Defined in function_templates.cpp.
a_function_template_info *function_template_info_of(a_symbol *symbol);
a_cached_token *after_template_args(a_cached_token *lt);
a_symbol *symbol_named_by(const a_cached_token *first, const a_cached_token *name);
a_cached_token *member_qualifier_of(const a_token_cache &tokens, a_cached_token **member_name,
                                    a_cached_token **member_template = nullptr);
void name_unnamed_template_params(a_class_template_info *templ, const a_class_template_info &written);
void rename_template_params(a_token_cache *tokens, const a_class_template_info &from,
                            const a_class_template_info &to);
a_boolean declared_inline(const a_function_template_info *info);
// guiding_declarations.cpp
// Whether the template gives exactly the function type: its parameters and its result; the
// deduced arguments then go to `deduced`.
a_boolean is_match_for_function_template(a_function_template_info *info, a_type_ptr routine_type,
                                         std::vector<a_template_arg_value> *deduced);
// With "guiding_decls": a plain function declared before the template (`function`, or each
// of the set `functions`) whose type the template gives exactly becomes its instance.
void record_predeclared_template_function(a_function_template_info *info, a_symbol *function,
                                          const a_source_position *position);
void record_predeclared_template_functions(a_function_template_info *info, a_symbol *functions);
void release_guiding_declarations();
a_function_template_info *friend_definition_of(const a_function_template_info *info);
a_boolean friend_defines_namespace_template(a_symbol *friend_template);
a_boolean instance_declaration_befriended(a_type_ptr owner);
a_boolean same_template_tokens(const a_cached_token *a, const a_cached_token *a_end,
                               const a_class_template_info &pa, const a_cached_token *b,
                               const a_cached_token *b_end, const a_class_template_info &pb);
a_boolean same_parameter_types(const a_cached_token *a, const a_cached_token *a_end,
                               const a_class_template_info &pa, const a_cached_token *b,
                               const a_cached_token *b_end, const a_class_template_info &pb);
a_boolean declare_same_function_template(const a_function_template_info &a,
                                         const a_function_template_info &b);
void function_template_declaration(std::unique_ptr<a_class_template_info> params);
a_symbol *dependent_member_template(a_type_ptr param_type, a_symbol_header *name,
                                    const a_source_position *position);
void make_param_holders(const a_class_template_info *params,
                        std::vector<a_template_arg_value> *holders);

// Defined in prototype_reading.cpp.
void check_function_template_prototype(a_function_template_info *info);
a_boolean parse_needed_member_bodies();
a_boolean mentions_stand_in(a_type_ptr type, int depth = 0);
void discard_held_member_bodies();
std::vector<a_routine_ptr> routines_with_held_bodies(a_symbol *member);
void rescan_copy_of_tokens(const a_cached_token *t, a_token_cache *tail);
a_boolean names_function_template(a_symbol *symbol);
void check_class_template_prototype(a_class_template_info *templ);
void check_member_definition_prototype(a_member_definition *def, a_class_template_info *owner);
void check_member_template_definition_prototype(a_member_template_definition *def,
                                                a_class_template_info *owner);
void check_member_class_template_definition_prototype(a_member_class_definition *def,
                                                      a_class_template_info *owner);
void check_plain_member_function_template_prototype(a_function_template_info *info,
                                                    a_boolean outside = false);

// Defined in template_deduction.cpp.

// Tokens of a value in a partial specialization's argument list (of `owner`), read again
// once its arguments are deduced: the operand of "sizeof" (measured_operand) or a whole
// argument.
void keep_pattern_value_tokens(an_expr_node_ptr node, const a_token_cache &operand, a_boolean measured_operand,
                               const a_class_template_info *owner);
a_boolean names_member_of_param(const a_token_cache &tokens, const a_class_template_info &params);
a_boolean deduce_template_arg(const a_class_template_info *p, a_class_template_info *a,
                              a_deduction *d);
a_boolean mentions_holder(a_type_ptr type, const a_deduction &d, a_boolean only_open = false);
a_boolean deduce_types(a_type_ptr p, a_type_ptr a, a_deduction *d,
                       a_boolean qualification_conversion = false);
a_type_ptr conversion_pattern_of(a_function_template_info *info);
int compare_function_templates(a_function_template_info *f1, a_function_template_info *f2,
                               size_t first1 = 0, size_t first2 = 0, size_t count = SIZE_MAX);
a_boolean instance_has_parameter_types(const a_function_instance *inst,
                                       const std::vector<a_type_ptr> &declared);
a_boolean deduce_from_parameter_types(a_function_template_info *info,
                                      const an_explicit_template_use *explicit_use,
                                      const std::vector<a_type_ptr> &declared,
                                      std::vector<a_template_arg_value> *result,
                                      a_type_ptr declared_return = nullptr);

// A function template's declaration at the token after its parameter list.
a_symbol *namespace_qualified_template(a_function_template_info *info, a_locator *locator);
// The template a namespace qualifier before the name ("N::f", "A::B::f") names, the
// declaration left as it is; null without one.
a_symbol *template_named_through_namespace(a_function_template_info *info, const a_locator *locator);
a_boolean deduce_call_arguments(a_function_template_info *info,
                                const an_explicit_template_use *explicit_use,
                                const std::vector<an_operand *> &operands,
                                std::vector<a_template_arg_value> *result);
a_boolean deduce_constant_arg(a_constant_ptr p, a_constant_ptr a, a_deduction *d);
a_boolean read_measured_with_deduced_args(an_expr_node_ptr node, const a_deduction &d, a_constant *value,
                                          a_type_ptr *type);
a_boolean measures_written_type(an_expr_node_ptr node);

// The value of a constant written with the deduction's stand-ins, its arguments deduced
// ("-N", "N + M"); false when it is not an integer so known.
a_boolean value_with_deduced_args(a_constant_ptr c, const a_deduction &d, a_constant *value);
a_boolean same_expression_with_deduced_args(an_expr_node_ptr p, an_expr_node_ptr a, const a_deduction &d);
a_boolean same_with_deduced_args(a_constant_ptr p, a_constant_ptr a, const a_deduction &d);

// Defined in function_instances.cpp.
void check_independent_parameter_types(a_function_template_info *info, a_type_ptr member_of);
a_function_instance *function_instance(a_function_template_info *info,
                                       std::vector<a_template_arg_value> args,
                                       a_boolean candidate_of_call = false);
a_boolean read_function_instance_definition(a_function_template_info *info, a_function_instance *inst);

// Defined in partial_specializations.cpp.
a_class_template_info *select_partial_specialization(a_class_instance *inst,
                                                     std::vector<a_template_arg_value> *args);
// The numbers, in declaration order, of the primary's partial specializations that an
// instance of the arguments may select (the others name a class outright, or an instance of
// a template, where the arguments do not).
std::vector<size_t> partial_spec_candidates(a_class_template_info *primary,
                                            const std::vector<a_template_arg_value> &args);
void partial_specialization_declaration(std::unique_ptr<a_class_template_info> info,
                                        a_type_kind kind, a_locator *locator,
                                        a_symbol *member_template = nullptr);
a_boolean scan_qualifier_template_args(a_class_template_info *params, a_cached_token *qualifier,
                                       a_class_template_info *primary,
                                       std::vector<a_template_arg_value> *pattern);
a_class_template_info *outside_member_owner(a_class_template_info *params, const a_cached_token *first,
                                           a_cached_token *qualifier);

// Defined in outside_members.cpp.
int operator_kind_after(a_cached_token *name, a_cached_token **open);
void class_template_member_definition(a_class_template_info *params, const a_token_cache &tokens,
                                      a_cached_token *qualifier, a_cached_token *member_name,
                                      a_class_template_info *inner = nullptr,
                                      a_cached_token *member_template = nullptr);
a_boolean member_class_outside_definition(a_class_template_info *params, a_class_template_info *inner);
void member_template_outside_definition(std::unique_ptr<a_class_template_info> outer,
                                        const a_source_position *position);
a_class_instance *instance_enclosing_member_class(a_type_ptr cls, std::vector<a_symbol_header *> *path);
a_member_template_definition *outside_definition_of(a_function_template_info *info);

// Defined in explicit_instantiations.cpp.
a_function_instance *scan_declared_function_instance(const a_source_position *position,
                                                     a_boolean specialization);
void carry_out_instantiation_pragma(an_instantiation_pragma *request);

// Defined in export_units.cpp.
void name_exported_templates();
a_boolean take_exported_class_members();
// The same for one exported class template, at once (a member class that only another source
// defines, needed complete): true when it took any definition.
a_boolean take_exported_members_of(a_class_template_info *templ);
void report_exported_members_not_defined();
a_function_template_info *exported_definition_in_other_unit(a_function_template_info *info);
a_boolean specialized_in_export_unit(const a_function_template_info *exported, a_function_instance *inst);
// Likewise for a member of a class instance that a unit compiled for the members of an
// exported class template explicitly specializes.
a_boolean member_specialized_in_export_unit(a_class_instance *inst, a_symbol_header *member);
// An explicit specialization that a unit compiled for an exported definition declares for
// an instance of one of its other function templates (its definition is that unit's).
a_boolean specialized_in_further_unit(const a_function_template_info *info, a_function_instance *inst);
// While a definition is read: the default arguments that the further unit it comes from adds
// in its own declarations to routines of this unit; none for this unit's own definitions.
class an_other_unit_defaults_view {
public:
  explicit an_other_unit_defaults_view(const void *definition);
  ~an_other_unit_defaults_view();
  an_other_unit_defaults_view(const an_other_unit_defaults_view &) = delete;
  an_other_unit_defaults_view &operator=(const an_other_unit_defaults_view &) = delete;

private:
  const void *outer;
  a_boolean changed = false;
};

// Defined in instance_names.cpp.
a_boolean member_defined_outside(a_class_instance *inst, const char *name, a_routine_ptr routine);
a_class_instance *member_of_class_instance(const a_source_correspondence &corresp);
void collect_namespace_scopes(an_il_scope_ptr scope, std::vector<an_il_scope_ptr> &scopes);

#endif
