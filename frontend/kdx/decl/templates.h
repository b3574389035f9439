// C++ class templates: template headers and their parameters, class template definitions
// kept as cached tokens, instances named by a template name and an argument list, and the
// instantiation of an instance by replaying the cached definition with the parameters bound
// to the instance's arguments.
#ifndef KDX_TEMPLATES_H
#define KDX_TEMPLATES_H

#include <string>
#include <utility>
#include <vector>

#include "il.h"
#include "symbol_tbl.h"

// A declaration at "template" (or "export template"), or an explicit instantiation
// directive ("template" without "<").
void template_declaration();
// The pragmas "instantiate" (kind 6), "do_not_instantiate" (7) and "can_instantiate" (8):
// their operand is a class instance, a member function of one, or a declaration of a
// function template instance.
struct a_pending_pragma;
void process_instantiation_pragma(a_pending_pragma *pragma, a_symbol *symbol,
                                  a_statement_ptr statement);
// At "template" after "extern": an explicit instantiation declaration.
void explicit_instantiation_directive(a_boolean is_extern);

// At a class template's name in a type specifier: reads the name and its argument list and
// gives the instance's class type (made on first use, complete only once instantiated); the
// name alone inside its own instance stands for that instance. Error type after a message.
a_type_ptr scan_class_template_instance(a_symbol *templ);
// The type one holder type of P stands for when P is deduced from A as from a call's
// argument ("auto" in "const auto &"), or null.
a_type_ptr deduce_type_as_call_argument(a_type_ptr p, a_type_ptr holder, a_type_ptr a);
// A type named through a template parameter bound to no argument ("typename T::tag" in a
// function template's parameter types read for deduction): no argument deduces it.
a_type_ptr make_unbound_dependent_type();
// The name such a type was written as, level by level ("X<T>" and "v" of "typename
// X<T>::v"), which the external names of its template's instances carry: a level is a
// bound template parameter's type or a name, with the pieces of its argument list when it
// has one (each a token's external-name text, or a bound parameter's type). Null when none
// was noted.
struct a_dependent_name_level {
  a_type_ptr type = nullptr;
  std::string name;
  bool has_args = false;
  std::vector<std::pair<std::string, a_type_ptr>> args;
};
void note_dependent_name(a_type_ptr type, std::vector<a_dependent_name_level> levels);
const std::vector<a_dependent_name_level> *dependent_name_levels(a_type_ptr type);
// Set while a function template's parameter types are read for deduction: a name after
// "typename" ("typename enable_if<C<T>::value, T>::type") is a type that deduces nothing,
// read with the deduced arguments by the instance's declaration.
extern a_boolean reading_deduction_patterns;
// Set while a partial specialization's argument list is read: "sizeof(T)" of a parameter
// stays an expression of it, matched once T is deduced.
extern a_boolean reading_partial_specialization_pattern;
// Whether the argument list being read is a partial specialization's own (not that of a
// class instantiated on the way, whose body sees the parameters' stand-ins too).
a_boolean reading_own_partial_specialization_pattern();
// While a function template's parameter types are read for deduction, not in the instances
// that reading makes.
a_boolean reading_own_deduction_pattern();
struct a_token_cache;
// "sizeof" in a partial specialization's argument list of a type that names its parameters
// ("sizeof(A<T>)", "sizeof(T *)"): the operand's tokens ("(...)"), read again with the
// arguments deduced for the partial specialization when an argument list is matched.
void keep_measured_operand(an_expr_node_ptr node, const a_token_cache &operand);
// The instance of the class template being built (also from a class nested in it), where
// the template's own name stands for it; null elsewhere.
a_type_ptr own_instance_of_template(a_symbol *templ);
struct an_operand_holder;
// Names bound where templates are defined ("dep_name"): while a template's definition is read
// where it stands, a call (site: the token sequence number of its "(", detail 0) or an
// operator (site: its position's sequence, detail: its column and operator kind) that chose
// a function (a call: no class member), with operands that name none of the parameters,
// keeps that function (for an instance of a function template the reading made: the
// template, when the arguments, those after the object of a member, deduce that instance;
// for an operator's other member the reading made: left_operand_member_binding()); an
// instance reading the same site gets it back (null: none kept).
void record_binding_at_template_definition(a_symbol *function, const std::vector<a_type_ptr> &operand_types,
                                           unsigned long site, unsigned long detail,
                                           an_operand_holder *arguments);
a_symbol *binding_at_template_definition(unsigned long site, unsigned long detail);
// An operator bound to a member operator of its left operand's class that the reading made
// (of a class instance it made): no symbol of the unit, only the mark that an instance takes
// the left operand's member operators alone (a class member itself).
a_symbol *left_operand_member_binding();
// The function templates the unit has declared so far (their number), and whether a template
// symbol is one of the first `count` of them.
size_t function_template_count();
a_boolean among_first_function_templates(const a_symbol *templ, size_t count);

// A declaration at "template" of a function template is kept as tokens. At its name
// followed by "<": reads the explicit arguments up to the ">" (left current) and gives a
// symbol, entered nowhere, that stands for the template with them; null after a message.
a_symbol *scan_function_template_arguments(a_symbol *templ);
// Whether the symbol stands for a function template named with explicit arguments ("f<int>").
a_boolean has_explicit_template_arguments(a_symbol *symbol);
// The function templates of `found` (a list that is used up) other than the one `written`
// names, each given the explicit arguments written after that one ("f<int>(s)" calls the
// templates that argument-dependent lookup finds with <int> too); other functions are dropped.
struct a_symbol_list_entry *templates_with_explicit_arguments_of(a_symbol *written, struct a_symbol_list_entry *found);
// The instances that a call's arguments deduce, one for each template of the symbol's name
// that deduces them (with the symbol's explicit arguments first): declared at once, their
// bodies parsed at the end of the unit when called.
struct an_operand_holder;
// The template named with the explicit arguments that `written` was named with ("b.f<1>"
// for each member template of the set).
a_symbol *template_with_explicit_arguments_of(a_symbol *written, a_symbol *templ);
// Templates of `templ` declared alike with one of `hiding` (the class's own member templates,
// for one a using-declaration brought in) give none; nor do those first declared after the
// declaration sequence number `declared_until` (0: no limit).
std::vector<a_symbol *> deduced_function_template_instances(a_symbol *templ,
                                                           an_operand_holder *arguments,
                                                           const std::vector<a_symbol *> &hiding = {},
                                                           unsigned long declared_until = 0);
// The instance whose type is the given function type (the target of a function template's
// address), deduced from its parameter types with the symbol's explicit arguments first;
// null when no template of the name gives it, or (with *ambiguous set) when the instances of
// two templates give it and neither template is more specialized.
a_symbol *function_template_instance_for_type(a_symbol *templ, a_type_ptr routine_type,
                                              a_boolean *ambiguous = nullptr);
// With "guiding_decls": a plain function declared after function templates of its name
// (`functions`, a template or a set) declares the instance of the one template that gives
// exactly its type (872 when more than one does; a definition is that instance's
// specialization, 795). Null when no template gives it.
a_symbol *guided_template_instance(a_symbol *functions, a_type_ptr routine_type, a_boolean definition,
                                   const a_source_position *position);
// The one function a name designates: a plain function, or a function template named with
// explicit arguments ("f<int>") for all the parameters of exactly one of its overloads; null
// for a set, and for a template whose arguments fit no overload or more than one. A member
// template's instance that needs an object counts only with members_too.
a_symbol *single_named_function(a_symbol *symbol, a_boolean members_too = false);
// The tie-break of two equally good functions of a call: a function that is no template
// instance beats one that is; of two instances, the more specialized template's wins,
// ordered by the parameters that take the call's arguments (a_args and b_args of them).
// 1 when A wins, -1 when B does, 0 otherwise.
int compare_template_instance_candidates(a_symbol *a, a_symbol *b, size_t a_args, size_t b_args);
// Whether the function is an instance of a function template.
a_boolean is_function_template_instance(a_symbol *function);
// After the unit's last declaration: the bodies of the function template instances that the
// unit called, and of the members of class instances that it needs (a member's body is
// read from its class's definition only then, so that one never needed is never read).
void define_pending_function_instances();

// With "parse_templates": the member templates of a plain class at namespace scope, once
// the class is complete, read where they are defined for their errors that no argument
// list can mend.
void check_member_templates_of_plain_class(a_type_ptr type);
// Whether a type names a template parameter's stand-in (a class instance with one among its
// arguments too): what a template's definition is read with for its messages.
a_boolean type_names_template_stand_in(a_type_ptr type);
// The friend function templates of this name that the class defines in its body
// ("template <class O> friend bool ahead(const C &, const O &) {...}"): argument-dependent
// lookup finds them through the class.
void add_friend_function_templates(a_type_ptr cls, const a_symbol_header *name,
                                   std::vector<a_symbol *> *found);

// At a declarator of a friend declaration in a class body (after its specifiers): a
// declarator that names an instance of a function template with an argument list ("peek<>(const
// Box<T> &)", "f<T>(T)", "f<int>" with a function typedef's type) is read to its end, and the
// instance whose type it writes is a friend of the class; false, with nothing read, for any
// other declarator. Without typedef_form the specifiers' type names no instance through a
// typedef.
struct a_decl_parse_state;
a_boolean friend_function_template_instance(a_decl_parse_state *state, a_boolean typedef_form);

// A class declared without its body inside a class instance (or a class nested in one):
// marked as an instance's member class, completed from its class template's definition
// outside the class once a complete type is needed.
void note_member_class_of_instance(a_type_ptr type);

// At the base clause or body of a member class of a class instance that an explicit
// specialization defines ("template <> struct A<int>::In {...};"): the body is skipped
// (true), the class left for that definition.
a_boolean skip_specialized_member_class_body(a_type_ptr type);
// A member class defined in the body of a class instance being instantiated: its body is
// held, read once a complete type is needed. False when the body is to be read now.
a_boolean hold_member_class_body(a_type_ptr type);

// The first call of a routine, or the first taking of its address, at position: where a
// member of a class instance read after the unit's last declaration was needed.
void note_first_routine_use(a_routine_ptr routine, const a_source_position *position);

// An expression names the variable: a static data member of a class instance is then
// defined from its class template's definition outside the class (one never named is not).
void note_static_data_member_use(a_variable_ptr variable);

// The name of the template that a class instance was made from ("A" for "A<int>"), or null
// for a class that is no instance.
const char *class_instance_template_name(a_type_ptr type);

// The instances of the class's conversion function templates whose conversion type the
// target type deduces, declared as its conversion functions. A reference target binds
// a reference result only when that result adds no qualifier to the type it refers to.
void declare_conversion_template_instances(a_type_ptr class_type, a_type_ptr target,
                                           a_boolean reference_target);

// For each base specifier of a class instance's definition, whether it names one of the
// template's parameters (a dependent base: unqualified names in the instance do not look
// into it); empty for a class that is no instance or has no base clause.
std::vector<a_boolean> dependent_base_specifiers(a_type_ptr type);
// The direct bases of class instances that their templates name with parameters.
void mark_dependent_base(a_base_class_ptr base);
a_boolean is_dependent_base(a_base_class_ptr base);

// The class template that a class instance was made from, or null for a class that is no
// instance.
a_symbol *class_instance_template(a_type_ptr type);

// A member of a class instance defined or declared without "template <>" ("int A<int>::f()
// {...}", "int A<int>::f();"): an old-style specialization, 795 (799 in strict mode) unless
// "old_specializations" allows it. False when the class is no such instance.
a_boolean check_old_style_specialization(a_symbol *member, a_type_ptr cls,
                                         const a_source_position *position);

// Whether an explicit specialization ("template <> int A<int>::get() const {...}") defines
// the member of the class instance: the definition in the class body is not used for it.
a_boolean instance_member_specialized(a_type_ptr class_type, a_symbol_header *name);

// Whether the class type is an instance whose instantiation ended in error 456: its users
// give no message of their own.
a_boolean instantiation_failed(a_type_ptr type);

// The template arguments of a routine made from a function template (null for others).
a_template_arg_ptr function_instance_template_args(a_routine_ptr routine);
// Whether the external name of such a routine carries its template's marker ("__S"): its
// template's declared types may come out as another template's for the same arguments.
a_boolean function_instance_carries_template_marker(a_routine_ptr routine);
// The parameter and return types of the template a marked routine was made from, written
// with the template's parameters: its external name carries them in place of its own, so
// that instances of two templates with the same types keep apart. False when unknown (the
// return type null when the template's does not read).
a_boolean function_instance_template_signature(a_routine_ptr routine, std::vector<a_type_ptr> *params,
                                               a_type_ptr *return_type);

// What the external name of a class instance is made of: its template's name ("A" for
// "A<int>"), the template's parent (a class type when parent_is_class, else an IL
// namespace; null at file scope) and the instance's arguments as an IL list.
struct a_class_instance_name {
  const char *template_name;
  void *parent;
  a_boolean parent_is_class;
  a_template_arg_ptr args;
};
// False for a class that is no instance.
a_boolean class_instance_name_parts(a_type_ptr type, a_class_instance_name *parts);
// The number of template arguments of a class instance (0 for other types). It reads no
// symbol, so it may be asked after the unit's symbols are gone.
unsigned long class_instance_argument_count(a_type_ptr type);
// The names of the parameters of a class instance's template, in order (null for an unnamed
// one); empty for a class that is no instance.
std::vector<const char *> class_instance_parameter_names(a_type_ptr type);
// The same for a routine made from a function template.
std::vector<const char *> function_instance_parameter_names(a_routine_ptr routine);
// The name of a class instance as messages show it: its own name with each type argument
// written by type_text ("A<Q::B>" where the name is "A<B>"). False for a class that is no
// instance.
a_boolean class_instance_message_name(a_type_ptr type, std::string (*type_text)(a_type_ptr),
                                      std::string *out);
// Likewise for the symbol of a function template instance ("f<Q::B>").
a_boolean function_instance_message_name(a_symbol *symbol, std::string (*type_text)(a_type_ptr),
                                         std::string *out);

// A template instance of the unit: a function template instance, or a member function or
// static data member of a class instance, with what the unit knows of it.
struct a_template_instance_entry {
  a_routine_ptr routine;
  a_variable_ptr variable;
  a_boolean local;              // inline or static: every unit defines its own
  a_boolean needed;             // used here and not left to another unit
  a_boolean declared_elsewhere; // "extern template" or "do_not_instantiate"
  a_boolean can_instantiate;    // defined here, or its definition was seen
  a_boolean instantiated;       // defined by this unit
  std::string exported_template; // the external name of its template when that is exported
};
// In the order the instances were made.
std::vector<a_template_instance_entry> unit_template_instance_entries();

// The external names of the exported templates the unit defines, in definition order.
std::vector<std::string> exported_template_definitions();

// The files of automatic instantiation (template_files.cpp). Once per compilation, when the
// primary unit's instances are about to be defined: the template directories, the
// prelinker's request file and the definition list are read.
void setup_template_files();
// The template files' names, requests and lines of a compilation that ended before its
// wrap-up: the next compilation in the process starts without them.
void forget_template_files();
// Whether the prelinker asks this compilation to define the instance of this external
// name; only the first instance asking gets true.
a_boolean instance_assigned_by_request(const std::string &name);
// Mode "none" with request information (the request file or the definition list read
// lines): whether an instance of this external name that is not local to the unit is left
// to another unit, being neither requested from this compilation nor missing from the
// definition list.
a_boolean instance_defined_elsewhere(const std::string &name);
// Whether an exported template file of a template directory names the source that defines
// the exported template of this external name.
a_boolean exported_definition_elsewhere(const std::string &template_name);
// Whether that source is the one the current unit compiles.
a_boolean exported_definition_in_this_source(const std::string &template_name);
a_boolean compile_export_unit(const std::string &template_name);
// The unit identifier that the exported template file gives the source of an export
// record (a unit's descriptor), or null.
const char *export_record_unit_id(const void *descriptor);
// The names that the identifiers of the current unit's exported definitions spell (member
// names after ".", "->" and "::" left out).
#include <set>
std::set<std::string> names_used_by_exported_definitions();
// Around a declaration at namespace scope of a unit compiled for exported definitions: one
// from that source itself is cached whole first (the handle is null for any other), so that
// the using unit can read it again.
void *begin_export_unit_declaration();
void end_export_unit_declaration(void *handle);
// A default argument at namespace scope was read from `start` to `end` (the "," or ")" after
// it): within such a declaration, its tokens are kept for the units that read it again.
void note_default_argument_span(an_expr_node_ptr value, const a_source_position *start,
                                const a_source_position *end);
// Whether a definition another source exported is being read in this unit: its
// constructor's initializer list may start with that source's using-declarations.
a_boolean other_unit_definition_being_read();
// A type of a unit compiled for an exported definition, in the primary unit.
a_type_ptr type_in_primary_unit(a_type_ptr type);
// Whether such a type has a counterpart in the primary unit (types only the other unit
// declares have none).
a_boolean type_has_primary_counterpart(a_type_ptr type);
// For each source that exported template files name for members of a class template (the
// class qualifier of the template's own instance, "12Q__tm__4_Z1Z"), one of those members'
// external names, in the order the files were read.
std::vector<std::string> exported_class_member_names(const std::string &qualifier);

struct a_cached_token;
// A class or function template that the checks between units compare: its symbol, and each
// parameter's kind with a non-type parameter's type; for a class template that is defined,
// the tokens of its body and its parameters' names.
struct a_unit_template {
  a_symbol *symbol;
  a_boolean is_class;
  std::vector<std::pair<a_byte, a_type_ptr>> params;
  const a_cached_token *body = nullptr;
  std::vector<a_symbol_header *> param_names;
  // For a function template: its declaration's tokens up to the name (null for a conversion
  // function template) and the tokens of each parameter, first and last.
  const a_cached_token *declaration = nullptr;
  const a_cached_token *declared_name = nullptr;
  std::vector<std::pair<const a_cached_token *, const a_cached_token *>> function_params;
  a_boolean has_ellipsis = false;
};
// The templates (not partial specializations) of the unit being compiled for an exported
// definition, or, with primary set, of the unit that compiles it.
std::vector<a_unit_template> templates_of_unit(a_boolean primary);
// Whether a routine is an instance of a function template (or a member of a class instance
// marked as one), of the current unit or, while a further unit is compiled, of the primary.
a_boolean is_function_template_instance(a_routine_ptr routine);

// Whether a class type is an instance of a class template of the current unit or, while a
// further unit is compiled, of the primary unit.
a_boolean is_unit_class_instance(a_type_ptr type);
// Whether a class template instance (of either unit, as above) is an explicit specialization.
a_boolean is_specialized_class_instance(a_type_ptr type);
// The primary unit's instance that corresponds to a class template instance of a unit compiled
// for an exported definition: the instance of the primary unit's template of that name in the
// corresponding scope for arguments that are the same types, values and templates in both
// units; null when the primary unit makes none.
a_type_ptr primary_unit_class_instance(a_type_ptr type);

// The function template that a routine of either unit (as above) was made from; null for a
// routine that is no such instance.
a_symbol *function_instance_template(a_routine_ptr routine);
// Whether a routine of either unit (as above) is an explicit specialization: of a function
// template ("template <> int f(int)") or a member of a class instance ("template <> int
// A<int>::get()"), declared or defined.
a_boolean is_specialized_routine(a_routine_ptr routine);
// Whether a routine of either unit (as above) is made from, or specializes, an exported
// function template (the using unit reports a specialization of one itself, 1084).
a_boolean is_exported_function_instance(a_routine_ptr routine);
// Likewise for a member function of an instance of an exported class template.
a_boolean is_exported_class_instance_member(a_routine_ptr routine);
// Whether instances of two units were made for arguments that are the same types (classes
// that correspond), values and templates.
a_boolean function_instance_args_correspond(a_routine_ptr routine, a_routine_ptr other);

// Mode "local": every instance that the unit defines gets internal linkage, so that each
// unit keeps its own copy (explicit specializations keep theirs).
void give_instances_internal_linkage();

#endif
