// What other modules learn of instances: the parts of their external names, their names
// in messages, the entries of the template information file, and their linkage.
#include "templates.h"
#include "templates_internal.h"

a_template_arg_ptr function_instance_template_args(a_routine_ptr routine) {
  if (routine != nullptr && routine->special_kind == 1) {
    auto found = constructor_instance_arg_lists.find(routine);
    return found != constructor_instance_arg_lists.end() ? found->second : nullptr;
  }
  if (routine == nullptr || instance_template_arg_lists.empty())
    return nullptr;
  const char *name = routine->source_corresp.source_name != nullptr ? routine->source_corresp.source_name
                                                                     : routine->source_corresp.name;
  if (name == nullptr)
    return nullptr;
  auto found = instance_template_arg_lists.find(name);
  return found != instance_template_arg_lists.end() ? found->second : nullptr;
}

a_boolean function_instance_carries_template_marker(a_routine_ptr routine) {
  if (routine == nullptr)
    return false;
  if (routine->special_kind == 1)
    return marked_constructor_instances.count(routine) != 0;
  const char *name = routine->source_corresp.source_name != nullptr ? routine->source_corresp.source_name
                                                                     : routine->source_corresp.name;
  return name != nullptr && marked_instance_names.count(name) != 0;
}

// Whether every template-parameter type in the type is a stand-in with its place or a name
// whose spelling was noted; arrays and non-type arguments of class instances are not (their
// values over the stand-ins were folded with the stand-ins' own).
a_boolean signature_type_encodable(a_type_ptr type) {
  type = f_skip_typerefs(type);
  if (type == nullptr || is_error_type(type))
    return false;
  switch (type->kind) {
  case tk_template_param:
    return (type->variant.template_param.extra_info != nullptr &&
            type->variant.template_param.extra_info->position != 0) ||
           dependent_name_levels(type) != nullptr;
  case tk_pointer:
    return signature_type_encodable(type_pointed_to(type));
  case tk_ptr_to_member:
    return signature_type_encodable(type->variant.ptr_to_member.class_type) &&
           signature_type_encodable(type->variant.ptr_to_member.member_type);
  case tk_array:
    // A bound computed from the parameters ("sizeof(T)") was folded with the stand-ins.
    return false;
  case tk_routine:
    if (!signature_type_encodable(type->variant.routine.return_type))
      return false;
    for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next)
      if (!signature_type_encodable(p->type))
        return false;
    return true;
  case tk_class:
  case tk_struct:
  case tk_union:
    if (a_class_instance *inst = class_instance_of(type))
      for (const a_template_arg_value &arg : inst->args)
        if ((arg.kind == tpk_type && !signature_type_encodable(arg.type)) || arg.kind == tpk_nontype)
          return false;
    return true;
  default:
    return true;
  }
}

a_boolean function_instance_template_signature(a_routine_ptr routine, std::vector<a_type_ptr> *params,
                                               a_type_ptr *return_type) {
  if (routine == nullptr || routine->source_corresp.symbol == nullptr)
    return false;
  auto found = instance_templates.find(routine->source_corresp.symbol);
  if (found == instance_templates.end())
    return false;
  a_function_template_info *info = found->second;
  const std::vector<a_type_ptr> &patterns = pattern_types(info);
  for (a_type_ptr p : patterns)
    if (!signature_type_encodable(p))
      return false;
  a_type_ptr result = return_pattern(info);
  if (result != nullptr && !signature_type_encodable(result))
    return false;
  *params = patterns;
  *return_type = result;
  return true;
}

a_boolean class_instance_name_parts(a_type_ptr type, a_class_instance_name *parts) {
  auto found = instance_of_type.find(type);
  if (found == instance_of_type.end())
    return false;
  a_class_instance *inst = found->second;
  a_symbol *templ = inst->templ->symbol;
  if (inst->il_args == nullptr)
    inst->il_args = il_template_arg_list(inst->args);
  parts->template_name = templ->header->name;
  parts->parent = templ->parent;
  parts->parent_is_class = (templ->flags1 & SF1_IS_CLASS_MEMBER) != 0;
  parts->args = inst->il_args;
  return true;
}

unsigned long class_instance_argument_count(a_type_ptr type) {
  auto found = instance_of_type.find(type);
  return found == instance_of_type.end() ? 0 : found->second->args.size();
}

std::vector<const char *> class_instance_parameter_names(a_type_ptr type) {
  std::vector<const char *> names;
  auto found = instance_of_type.find(type);
  if (found == instance_of_type.end() || found->second->templ == nullptr)
    return names;
  for (const auto &param : found->second->templ->params)
    names.push_back(param->name != nullptr ? param->name->name : nullptr);
  return names;
}

std::vector<const char *> function_instance_parameter_names(a_routine_ptr routine) {
  std::vector<const char *> names;
  a_symbol *symbol = routine != nullptr ? routine->source_corresp.symbol : nullptr;
  auto found = symbol != nullptr ? instance_templates.find(symbol) : instance_templates.end();
  if (found == instance_templates.end() || found->second == nullptr)
    return names;
  for (const auto &param : found->second->params.params)
    names.push_back(param->name != nullptr ? param->name->name : nullptr);
  return names;
}

namespace {

// An argument list as messages show it: each type written by type_text.
std::string message_argument_list(const std::vector<a_template_arg_value> &args,
                                  std::string (*type_text)(a_type_ptr)) {
  std::string text = "<";
  for (size_t i = 0; i < args.size(); ++i) {
    std::vector<a_template_arg_value> one(1, args[i]);
    std::string own = args[i].kind == tpk_type ? type_text(args[i].type) : argument_list_text(one, true);
    if (args[i].kind != tpk_type)
      own = own.substr(1, own.size() - (own.size() >= 3 && own[own.size() - 2] == ' ' ? 3 : 2));
    text += (i != 0 ? ", " : "") + own;
  }
  if (text.back() == '>')
    text += " ";
  return text + ">";
}

// The entered name with the argument list at `at` written as messages show it.
a_boolean replace_argument_list(const std::vector<a_template_arg_value> &args, size_t at,
                                std::string (*type_text)(a_type_ptr), std::string *name) {
  std::string entered = argument_list_text(args);
  if (name->size() < at + entered.size() || name->compare(at, entered.size(), entered) != 0)
    return false;
  name->replace(at, entered.size(), message_argument_list(args, type_text));
  return true;
}
} // namespace

a_boolean class_instance_message_name(a_type_ptr type, std::string (*type_text)(a_type_ptr),
                                      std::string *out) {
  auto found = instance_of_type.find(type);
  const char *name = type->source_corresp.source_name != nullptr ? type->source_corresp.source_name
                                                                 : type->source_corresp.name;
  if (found == instance_of_type.end() || name == nullptr)
    return false;
  *out = name;
  // The name ends with the argument list as the instance was entered ("Tm<char>" after
  // "A<int>::" too): only that list is written again.
  const std::vector<a_template_arg_value> &args = found->second->args;
  std::string entered = argument_list_text(args);
  if (out->size() >= entered.size())
    replace_argument_list(args, out->size() - entered.size(), type_text, out);
  return true;
}

a_boolean function_instance_message_name(a_symbol *symbol, std::string (*type_text)(a_type_ptr),
                                         std::string *out) {
  if (symbol == nullptr || symbol->header == nullptr)
    return false;
  for (const auto &made : function_instances_in_order) {
    a_function_instance *inst = made.second;
    if (inst->symbol != symbol || made.first == nullptr)
      continue;
    *out = symbol->header->name;
    // The template's name, then the argument list (then an ordinal, for overloads).
    return replace_argument_list(inst->args, std::strlen(made.first->params.symbol->header->name), type_text,
                                 out);
  }
  return false;
}

namespace {

a_boolean routine_is_used(a_routine_ptr routine) {
  return routine->called || routine->address_taken || routine->source_corresp.referenced ||
         routine->instantiation_requested;
}

// Whether a definition outside the class is one of the instance's own members (the routine
// named, or a static data member when none): constructors, destructors, operators and
// conversions by their kind, the others by name. Members of member classes and of member
// templates are not the class's own.
a_boolean defines_member(const a_member_definition &def, const char *name, a_routine_ptr routine) {
  if (def.member_name == nullptr || !def.member_class_path.empty() || def.member_template != nullptr)
    return false;
  a_byte special = routine != nullptr ? routine->special_kind : 0;
  if (special == 1 || special == 2)
    return def.special == special;
  a_cached_token *open = nullptr;
  if (special == 3 || special == 4)
    return def.special == 4 && operator_kind_after(def.member_name, &open) ==
                                   (special == 3 ? 0 : int(routine->operator_kind));
  return def.special == 0 && def.is_function == (routine != nullptr) &&
         def.member_name->extra_kind == ctk_locator && def.member_name->extra.locator.header != nullptr &&
         std::strcmp(def.member_name->extra.locator.header->name, name) == 0;
}
} // namespace

// Whether the class template that made the instance defines the member outside its class.
a_boolean member_defined_outside(a_class_instance *inst, const char *name, a_routine_ptr routine) {
  a_class_template_info *source = inst->source != nullptr ? inst->source : inst->templ;
  for (const auto &def : source->member_definitions)
    if (defines_member(*def, name, routine))
      return true;
  return false;
}

namespace {

// The external name of the exported template a member of a class instance comes from: the
// definition outside the class of that name (and, for a function, parameter count).
std::string exported_member_template(a_class_instance *inst, const char *name, a_routine_ptr routine) {
  a_class_template_info *source = inst->source != nullptr ? inst->source : inst->templ;
  size_t count = 0;
  if (routine != nullptr) {
    a_type_ptr type = f_skip_typerefs(routine->type);
    a_routine_type_supplement_ptr extra = type->kind == tk_routine ? type->variant.routine.extra_info : nullptr;
    for (a_param_type_ptr p = extra != nullptr ? extra->param_type_list : nullptr; p != nullptr; p = p->next)
      ++count;
  }
  // The lowering may have given a member function its "this" parameter by now.
  std::vector<a_member_definition *> named;
  for (const auto &def : source->member_definitions)
    if (!def->mangled_name.empty() && defines_member(*def, name, routine))
      named.push_back(def.get());
  if (named.size() == 1)
    return named.front()->mangled_name;
  for (size_t extra : {0, 1})
    for (a_member_definition *def : named)
      if (def->param_count + extra == count)
        return def->mangled_name;
  return std::string();
}
} // namespace

// The class instance whose member the entity is, or null.
a_class_instance *member_of_class_instance(const a_source_correspondence &corresp) {
  if (!corresp.is_class_member || corresp.parent == nullptr)
    return nullptr;
  auto found = instance_of_type.find(static_cast<a_type_ptr>(corresp.parent));
  if (found == instance_of_type.end())
    return nullptr;
  a_class_instance *inst = found->second;
  return inst->failed || inst->explicit_specialization ? nullptr : inst;
}

// The file scope and the scopes of its namespaces, which hold the members of classes.
void collect_namespace_scopes(an_il_scope_ptr scope, std::vector<an_il_scope_ptr> &scopes) {
  if (scope == nullptr)
    return;
  scopes.push_back(scope);
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias)
      collect_namespace_scopes(n->variant.scope, scopes);
}

std::vector<a_template_instance_entry> unit_template_instance_entries() {
  std::vector<a_template_instance_entry> entries;
  for (const auto &made : function_instances_in_order) {
    a_function_instance *inst = made.second;
    if (inst->symbol == nullptr ||
        (inst->symbol->kind != sk_routine && inst->symbol->kind != sk_member_function))
      continue;
    a_routine_ptr routine = inst->symbol->kind_data.routine;
    if (routine == nullptr)
      continue;
    a_template_instance_entry entry{};
    entry.routine = routine;
    entry.local = routine->is_inline || routine->storage_class == sc_static;
    entry.declared_elsewhere = inst->not_here || routine->do_not_instantiate;
    entry.needed = !inst->not_here && (routine_is_used(routine) || inst->explicitly_instantiated);
    entry.can_instantiate = inst->defined || (made.first->has_body && !entry.declared_elsewhere);
    entry.instantiated = inst->defined;
    entry.exported_template = made.first->mangled_name;
    entries.push_back(entry);
  }
  std::vector<an_il_scope_ptr> scopes;
  collect_namespace_scopes(il_header.file_scope, scopes);
  for (an_il_scope_ptr scope : scopes) {
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
      a_class_instance *inst = member_of_class_instance(r->source_corresp);
      const char *name = r->source_corresp.source_name != nullptr ? r->source_corresp.source_name
                                                                  : r->source_corresp.name;
      if (inst == nullptr || r->compiler_generated || name == nullptr ||
          instance_templates.count(r->source_corresp.symbol) != 0)
        continue;
      a_template_instance_entry entry{};
      entry.routine = r;
      entry.local = r->is_inline;
      entry.declared_elsewhere = r->do_not_instantiate;
      entry.needed = !r->do_not_instantiate && routine_is_used(r);
      entry.can_instantiate = !r->do_not_instantiate && member_defined_outside(inst, name, r);
      entry.instantiated = r->has_definition;
      entry.exported_template = exported_member_template(inst, name, r);
      entries.push_back(entry);
    }
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next) {
      a_class_instance *inst = member_of_class_instance(v->source_corresp);
      const char *name = v->source_corresp.source_name != nullptr ? v->source_corresp.source_name
                                                                  : v->source_corresp.name;
      if (inst == nullptr || name == nullptr)
        continue;
      a_template_instance_entry entry{};
      entry.variable = v;
      entry.declared_elsewhere = v->do_not_instantiate;
      a_symbol *symbol = v->source_corresp.symbol;
      entry.needed = !v->do_not_instantiate &&
                     (v->read || v->modified || v->address_taken || v->source_corresp.referenced ||
                      (symbol != nullptr && symbol_is_referenced(symbol)));
      entry.can_instantiate = !v->do_not_instantiate && member_defined_outside(inst, name, nullptr);
      entry.exported_template = exported_member_template(inst, name, nullptr);
      // Every instance of a member defined outside its class is defined with the class,
      // unless another unit defines it.
      entry.instantiated = entry.can_instantiate && !variable_instance_defined_elsewhere(v);
      entries.push_back(entry);
    }
  }
  return entries;
}

void give_instances_internal_linkage() {
  // The routine that defines a function instance is found by the instance's name.
  std::set<std::string> specialized_functions;
  for (const auto &made : function_instances_in_order)
    if (made.second->specialized && made.second->symbol != nullptr)
      specialized_functions.insert(made.second->symbol->header->name);
  std::vector<an_il_scope_ptr> scopes;
  collect_namespace_scopes(il_header.file_scope, scopes);
  auto specialized = [](a_class_instance *inst, const char *name) {
    for (const auto &member : specialized_members)
      if (member.first == inst->type && name != nullptr && std::strcmp(member.second->name, name) == 0)
        return true;
    return inst->explicit_specialization;
  };
  auto name_of = [](const a_source_correspondence &corresp) {
    return corresp.source_name != nullptr ? corresp.source_name : corresp.name;
  };
  // A function instance may be declared by one routine and defined by another: every
  // routine of a defined instance's name goes.
  std::set<std::string> defined_functions;
  for (an_il_scope_ptr scope : scopes)
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
      if (r->has_definition && function_instance_template_args(r) != nullptr &&
          specialized_functions.count(name_of(r->source_corresp)) == 0)
        defined_functions.insert(name_of(r->source_corresp));
  for (an_il_scope_ptr scope : scopes) {
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
      const char *name = name_of(r->source_corresp);
      a_class_instance *inst = member_of_class_instance(r->source_corresp);
      if (function_instance_template_args(r) != nullptr
              ? defined_functions.count(name) != 0
              : r->has_definition && inst != nullptr && !specialized(inst, name))
        r->storage_class = sc_static;
    }
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next) {
      a_class_instance *inst = member_of_class_instance(v->source_corresp);
      if (inst != nullptr && v->storage_class != sc_static && v->init_kind != initk_none &&
          !specialized(inst, name_of(v->source_corresp)))
        v->storage_class = sc_static;
    }
  }
}
