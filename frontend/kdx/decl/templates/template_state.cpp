// The template module's state: the unit's templates, instances and the lists that
// instantiation keeps, the instantiation context shown in messages, the state set aside
// while a further unit is compiled, and its release at the end of a unit or run.
#include "templates.h"
#include "templates_internal.h"

// A new cached token with the code, position and extra information of t (what the extra
// information points to is shared).
a_cached_token *copy_of_cached_token(const a_cached_token *t) {
  a_cached_token *copy = make_cached_token(t->code, t->tsn, &t->position);
  copy->extra_kind = t->extra_kind;
  copy->extra = t->extra;
  return copy;
}

// The origin of the instance whose body is being read after the last declaration.
const an_instance_origin *reading_origin = nullptr;

// The instantiations being read, outermost first: a diagnostic given meanwhile is followed
// by a line for each, innermost first ("instantiation of ... at line 4").
std::vector<an_instantiation_context_line> reading_contexts;

namespace {

std::vector<an_instantiation_context_line> shown_contexts;
} // namespace
// Where each routine was first called or had its address taken: the point a member of a
// class instance read after the unit's last declaration was needed.
std::unordered_map<a_routine_ptr, a_source_position> first_routine_use;
// Set while a prototype is read (its instances are made there only): its readings name no
// instantiation.
a_boolean reading_prototype = false;
// Set while the class body of a class template's prototype is read (not its members' bodies
// or definitions outside the class).
a_boolean reading_class_prototype_body = false;

namespace {

// Empty between declarations: a unit using a precompiled header starts them anew.
const a_pch_rebuilt_variables reading_context_state = {PCH_REBUILT(reading_contexts),
                                                       PCH_REBUILT(shown_contexts)};

int template_context_lines(const an_instantiation_context_line **lines) {
  shown_contexts.assign(reading_contexts.rbegin(), reading_contexts.rend());
  *lines = shown_contexts.data();
  return static_cast<int>(shown_contexts.size());
}
} // namespace

a_source_position first_use_of(a_routine_ptr routine) {
  auto found = first_routine_use.find(routine);
  return found != first_routine_use.end() ? found->second : null_source_position;
}

// The conversion function templates of each class.
std::unordered_map<a_type_ptr, std::vector<a_function_template_info *>> conversion_templates;
// Function templates that classes declare friends ("template <class U> friend U peek(const
// A<U> &);"): each instance of the template is a friend.
std::vector<a_friend_template> friend_templates;
// Class templates that classes declare friends ("template <class U> friend class Opener;"):
// each instance of the template, made before or after, is a friend.
std::vector<a_friend_template> friend_class_templates;
std::vector<a_friend_instance> friend_instances;
// The friend function templates each class defines in its body.
std::unordered_map<a_type_ptr, std::vector<a_symbol *>> friend_function_templates;
std::vector<a_friend_member_template> friend_member_templates;
std::unordered_map<a_symbol *, std::unique_ptr<an_explicit_template_use>> explicit_template_uses;

std::vector<std::unique_ptr<a_function_template_info>> unit_function_templates;
std::vector<an_exported_definition> exported_definitions;
std::vector<std::unique_ptr<an_export_unit_declaration>> export_unit_declarations;
// The types of such declarations that the using unit declared again, by the other unit's type.
std::unordered_map<a_type_ptr, a_type_ptr> export_unit_types_declared_again;
// While the using unit reads one again: the types it declares.
std::vector<a_type_ptr> *types_declared_again = nullptr;
// Set while the declaration after "export template <...>" is read.
a_boolean declaring_exported_template;
std::vector<std::pair<a_function_template_info *, a_function_instance *>> pending_function_bodies;
// The declarations of explicit specializations of function templates, read twice.
std::vector<std::unique_ptr<a_token_cache>> specialization_tokens;

// Members of class instances that an explicit specialization defines ("template <> int
// A<int>::get() const {...}"): the template's definition is not used for them.
std::set<std::pair<a_type_ptr, a_symbol_header *>> specialized_members;
std::vector<a_held_member_body> held_member_bodies;
std::unordered_map<a_param_type_ptr, a_held_default_argument> held_default_arguments;
// The instance whose class body (or member class body) is being read: its members'
// default arguments are held, to be read with the same bindings.
a_class_instance *holding_default_arguments_of = nullptr;
a_type_ptr holding_enclosing = nullptr;
unsigned long holding_visible_until = 0;
// Classes nested in instances whose definitions outside their class templates were read or
// are being read, or stopped at the recursion limit: never read again.
std::unordered_set<a_type_ptr> member_classes_read;
// Member classes of instances that an explicit specialization defines ("template <> struct
// A<int>::In {...};"), by their enclosing class and name: the instance's body does not
// define them.
std::set<std::pair<a_type_ptr, a_symbol_header *>> specialized_member_classes;
// Those of them whose specialization's body was read.
std::unordered_set<a_type_ptr> specialized_member_class_bodies;
// Members whose held bodies an explicit specialization after the instance replaced.
std::unordered_set<a_routine_ptr> specialized_member_routines;
// The static data members of classes that expressions named.
std::unordered_set<a_variable_ptr> named_static_members;
// Members of class instances named by an explicit instantiation directive.
std::unordered_set<const void *> explicitly_instantiated_members;
std::vector<a_single_member_request> single_member_requests;

// Every function instance declared, in that order.
std::vector<std::pair<a_function_template_info *, a_function_instance *>> function_instances_in_order;
// The template each function instance's symbol came from.
std::unordered_map<a_symbol *, a_function_template_info *> instance_templates;
// The template arguments of each function instance by its name ("f<int>"), as IL lists:
// the routine of the instance's definition is not always the one its declaration made.
std::unordered_map<std::string, a_template_arg_ptr> instance_template_arg_lists;
// The names that unbound types of function templates' parameter types were written as.
std::unordered_map<a_type_ptr, std::vector<a_dependent_name_level>> dependent_names;
// Constructor instances, which all take their class's name, by their routine.
std::unordered_map<a_routine_ptr, a_template_arg_ptr> constructor_instance_arg_lists;
std::unordered_map<an_expr_node_ptr, a_measured_operand> measured_operands;
// The unbound types that stand for partial specializations' type arguments written with
// "typename" and their parameters, with the node under which their tokens are kept.
std::unordered_map<a_type_ptr, an_expr_node_ptr> kept_type_arguments;
// The function instances (by name) and constructor instances (by routine) whose external
// names carry their template's marker.
std::unordered_set<std::string> marked_instance_names;
std::unordered_set<a_routine_ptr> marked_constructor_instances;

// The IL record that names a class template in the argument lists of external names: its
// name and parent (made once per template).
std::unordered_map<a_symbol *, a_template_ptr> il_template_records;

// The direct bases of class instances that their templates name with parameters.
std::unordered_set<a_base_class_ptr> dependent_bases;

namespace {

a_template_ptr il_template_record(a_symbol *templ) {
  a_template_ptr &record = il_template_records[templ];
  if (record == nullptr) {
    record = alloc_template();
    record->source_corresp.name = templ->header->name;
    record->source_corresp.parent = templ->parent;
    record->source_corresp.is_class_member = (templ->flags1 & SF1_IS_CLASS_MEMBER) != 0;
  }
  return record;
}
} // namespace

// An argument list as the IL list that external names encode.
a_template_arg_ptr il_template_arg_list(const std::vector<a_template_arg_value> &args) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_template_arg_ptr first = nullptr, *tail = &first;
  for (const a_template_arg_value &a : args) {
    a_template_arg_ptr arg = alloc_template_arg(a.kind == tpk_type ? 0 : a.kind == tpk_nontype ? 1 : 2);
    if (a.kind == tpk_type)
      arg->variant.type = a.type;
    else if (a.kind == tpk_nontype)
      arg->variant.constant = a.constant;
    else
      arg->variant.templ = il_template_record(a.templ);
    *tail = arg;
    tail = &arg->next;
  }
  restore_region(saved);
  return first;
}

// A function instance keeps its template arguments for its external name.
void record_instance_template_args(a_symbol *symbol, const std::vector<a_template_arg_value> &args) {
  instance_template_arg_lists[std::string(symbol->header->name, symbol->header->length)] =
      il_template_arg_list(args);
}

// The unit's templates and instances; released with the unit.
std::vector<std::unique_ptr<a_class_template_info>> unit_templates;
// Partial specializations dropped after their argument lists were read (a message, or a
// definition that took its declaration's place): the operands kept from those lists, and
// instances made while they were read, still name them until the unit ends.
std::vector<std::unique_ptr<a_class_template_info>> dropped_partial_specializations;
// The templates that stand for template template parameters while patterns are read.
std::vector<std::unique_ptr<a_class_template_info>> param_stand_in_templates;
std::vector<std::unique_ptr<a_class_instance>> unit_instances;
std::unordered_map<a_type_ptr, a_class_instance *> instance_of_type;
// The instances being instantiated, innermost last.
std::vector<a_class_instance *> instantiation_stack;
std::unordered_map<a_type_ptr, std::unique_ptr<a_held_member_class>> held_member_classes;
// Nonzero while the declaration after "template <>" of a member of a class instance is read.
int reading_member_specialization = 0;

a_class_template_info *template_info_of(a_symbol *symbol) {
  if (symbol == nullptr || symbol->kind != sk_class_template ||
      symbol->kind_data.template_supplement == nullptr)
    return nullptr;
  return static_cast<a_class_template_info *>(symbol->kind_data.template_supplement->template_info);
}

// The namespace scopes reopened by each push of bindings, innermost last.
std::vector<int> reopened_namespace_counts;
// The expression nesting of the code that asked for each instance being read: an instance
// nests its own expressions from level 0.
std::vector<int> saved_expression_nestings;

// Classes that a "can_instantiate" pragma named: instantiated at the end of the unit.
std::vector<a_class_instance *> can_instantiate_classes;
// The instantiation pragmas met, by position, and their requests in order.
std::set<unsigned long> instantiation_pragmas_done;
std::vector<std::unique_ptr<an_instantiation_pragma>> instantiation_pragmas;

namespace {

// The cached tokens go with the token caches at the end of the run. What is cleared here is
// a unit's state: UNIT_TEMPLATE_STATE below lists it too.
void release_unit_templates() {
  held_member_bodies.clear();
  first_routine_use.clear();
  held_default_arguments.clear();
  holding_default_arguments_of = nullptr;
  holding_enclosing = nullptr;
  holding_visible_until = 0;
  member_classes_read.clear();
  held_member_classes.clear();
  specialized_member_routines.clear();
  named_static_members.clear();
  explicitly_instantiated_members.clear();
  single_member_requests.clear();
  unit_templates.clear();
  dropped_partial_specializations.clear();
  param_stand_in_templates.clear();
  unit_function_templates.clear();
  exported_definitions.clear();
  declaring_exported_template = false;
  export_unit_declarations.clear();
  pending_function_bodies.clear();
  function_instances_in_order.clear();
  specialization_tokens.clear();
  specialized_members.clear();
  explicit_template_uses.clear();
  instance_templates.clear();
  release_guiding_declarations();
  instance_template_arg_lists.clear();
  dependent_names.clear();
  measured_operands.clear();
  kept_type_arguments.clear();
  constructor_instance_arg_lists.clear();
  marked_instance_names.clear();
  marked_constructor_instances.clear();
  conversion_templates.clear();
  friend_templates.clear();
  friend_class_templates.clear();
  friend_instances.clear();
  friend_function_templates.clear();
  friend_member_templates.clear();
  specialized_member_classes.clear();
  specialized_member_class_bodies.clear();
  il_template_records.clear();
  unit_instances.clear();
  instance_of_type.clear();
  instantiation_stack.clear();
  reopened_namespace_counts.clear();
  saved_expression_nestings.clear();
  can_instantiate_classes.clear();
  instantiation_pragmas_done.clear();
  instantiation_pragmas.clear();
}
} // namespace

void swap_unit_template_state(a_unit_template_state &other) {
#define SWAP_STATE(name) std::swap(name, other.saved_##name);
  UNIT_TEMPLATE_STATE(SWAP_STATE)
#undef SWAP_STATE
}

// The exported function templates that units compiled for their definitions define, by
// external name; each unit's template state stays with them for the run.
std::unordered_map<std::string, a_function_template_info *> exported_definitions_of_units;
std::vector<std::unique_ptr<a_unit_template_state>> export_unit_template_states;
// The members of exported class templates that those units define outside the class, by
// the class qualifier of the template's own instance; a template of this unit takes them.
std::unordered_map<std::string, std::vector<std::unique_ptr<a_member_definition>>> exported_members_of_units;
std::unordered_map<std::string, std::vector<std::unique_ptr<a_member_template_definition>>>
    exported_member_templates_of_units;
std::unordered_map<std::string, std::vector<std::unique_ptr<a_member_class_definition>>>
    exported_member_classes_of_units;
// The explicit specializations that units compiled for exported definitions declare, by
// the external name of their template.
std::unordered_map<std::string, std::vector<a_function_instance *>> export_unit_specializations;

// The primary unit's template state while a further unit is compiled.
a_unit_template_state *primary_template_state = nullptr;
a_boolean unit_declarations_read = false;

void templates_one_time_init() {
  hold_instance_default_argument = hold_default_argument_of_instance;
  instantiate_default_argument_hook = instantiate_held_default_argument;
  instance_declaration_befriended_by = instance_declaration_befriended;
  instantiation_context_lines = template_context_lines;
#define PCH_SAVED_STATE(name) {&name, sizeof name, false},
  static const a_pch_saved_variable saved[] = {UNIT_TEMPLATE_STATE(PCH_SAVED_STATE){nullptr, 0, false}};
#undef PCH_SAVED_STATE
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
}

extern int instantiation_context_depth;

namespace {

// What an instantiation or a reading sets while it lasts and gives back when it ends. A run
// that ended in the middle (a catastrophe, the error limit) left it set, pointing into the
// unit it gave back: a run after it in the same process starts without it.
void forget_unfinished_readings() {
  reading_origin = nullptr;
  reading_contexts.clear();
  shown_contexts.clear();
  reading_prototype = false;
  reading_class_prototype_body = false;
  types_declared_again = nullptr;
  reading_member_specialization = 0;
  enclosing_param_lists.clear();
  type_default_nesting = 0;
  other_default_nesting = 0;
  pattern_being_read = nullptr;
  pattern_instantiation_level = 0;
  deduction_pattern_params = nullptr;
  declaring_instance_of = nullptr;
  a_substitution_trial::active = nullptr;
  reading_deduction_patterns = false;
  reading_partial_specialization_pattern = false;
  deduction_pattern_level = 0;
  outer_diag_keep = nullptr;
  diag_kept_in_prototype = nullptr;
  prototype_reading = a_prototype_reading();
  reading_plain_member_prototype = false;
  instantiation_context_depth = 0;
  friend_templates_made = 0;
  independent_member_messages.clear();
}
} // namespace

void templates_unit_init() {
  if (curr_trans_unit == primary_trans_unit) {
    unit_declarations_read = false;
    forget_unfinished_readings();
    forget_template_files();
    exported_definitions_of_units.clear();
    exported_members_of_units.clear();
    exported_member_templates_of_units.clear();
    exported_member_classes_of_units.clear();
    export_unit_types_declared_again.clear();
    export_unit_template_states.clear();
  }
  release_unit_templates();
  dependent_bases.clear();
}

void release_template_unit_state() {
  release_unit_templates();
  forget_unfinished_readings();
  forget_template_files();
}

// ---------------------------------------------------------------------------------------
// Services the rest of the front end asks of the template module.

// Depth of the instantiations being read (a_reading_context): messages then show where.
int instantiation_context_depth;

// The state of the module is the unit's (templates_unit_init): nothing is kept from one
// compilation to the next.
void templates_init() {}

// A class instance is named by its template and its argument list written out in full
// ("A<int>"), so two units' instances of one template with equivalent arguments correspond by
// that name already: two class types that do not correspond are not equivalent.
a_boolean equivalent_class_types(a_type_ptr, a_type_ptr, int) {
  return false;
}

// A type parameter that names the class of a pointer to member while a deduction pattern is
// read stands for that class itself: deduction compares the parameter, not a proxy class.
a_type_ptr proxy_class_for_template_param(a_type_ptr param_type) {
  if (param_type == nullptr || param_type->kind != tk_template_param)
    internal_error("proxy_class_for_template_param: bad type");
  return param_type;
}

// Instances are defined from their tokens in the unit that uses them, static data members
// among them, each as a variable of the file scope: one that is not needed goes with its
// definition when the unneeded entities are removed, so nothing is left to clear here.
void finish_template_variables() {}

// An instance is defined in the unit that uses it (or, for an exported template, in the
// primary unit from the further unit's tokens): no unit keeps instantiation requests that
// the primary unit's entities would have to take over.
void attach_instantiation_requests_to_primary_entities() {}

// A static routine given external linkage keeps its definition in this unit: instances are
// defined where they are used, so no instantiation is left pending for it.
void record_pending_function_instantiation(a_routine_ptr) {}

// Every class template symbol of this front end is a class template (C++98 has no other
// kind), so its kind word is always "class template".
int is_plain_template_symbol(const a_symbol *) {
  return 0;
}

// The correspondence of two units' entities asks after the IL's template records and the
// instances' pending instantiations. An instance of this front end is defined from tokens in
// the unit that uses it and carries no IL template record or instantiation record of its own:
// no routine or template is defined through one, there is no record to share, a class
// instance corresponds through its name like any class (no association of kind 6), and no
// instance is looked for in a unit through its template.
a_boolean routine_template_info_defined(a_routine_ptr) {
  return false;
}

a_boolean template_is_defined(a_template_ptr) {
  return false;
}

void share_routine_instance_record(a_routine_ptr, a_routine_ptr) {}
a_boolean share_variable_instance_record(a_variable_ptr, a_variable_ptr) {
  return false;
}

int class_template_association_kind(a_type_ptr) {
  return 0;
}

a_symbol *find_class_instance_in_unit(a_symbol *, a_trans_unit *) {
  return nullptr;
}

// Not built: nested instantiation scopes (no scope is marked as one), IL template parameter
// lists, the uses recorded by an IL copy and the template arguments of the "a" form. Reaching
// one ends the run with an internal error.
a_boolean ccsict(a_symbol **) {
  internal_error("ccsict: nested instantiation scopes are not built");
}

a_template_arg_ptr template_args_from_params(a_template_param_ptr) {
  internal_error("template_args_from_params: the template parameter lists of the IL are not built");
}

void record_routine_use(a_routine_ptr) {
  internal_error("record_routine_use: the uses recorded by an IL copy are not built");
}

int form_template_arg_info(a_symbol *, a_diag_text *) {
  internal_error("form_template_arg_info: the template arguments of the \"a\" form are not built");
}
