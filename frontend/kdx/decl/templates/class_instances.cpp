// Class template instances: finding or making one for an argument list, instantiating it
// from the cached definition, its member classes, the members defined outside the class
// that an instance needs, held member class bodies and default arguments, dependent bases.
#include "templates.h"
#include "ms_modifiers.h"
#include "templates_internal.h"

namespace {

// A key that argument lists `same_args` calls equal share: their length and the values of
// their integer constants (other arguments add only their kind).
size_t instance_key(const std::vector<a_template_arg_value> &args) {
  size_t key = args.size();
  for (const a_template_arg_value &arg : args) {
    size_t part = size_t(arg.kind);
    if (arg.kind != tpk_type && arg.kind != tpk_template && arg.constant != nullptr) {
      part = part * 31 + size_t(arg.constant->kind);
      if (arg.constant->kind == ck_integer)
        part = part * 1000003 + size_t(integer_constant_value(arg.constant));
    }
    key = key * 0x9e3779b97f4a7c15ULL + part;
  }
  return key;
}
} // namespace

a_class_instance *find_or_create_instance(a_class_template_info *templ,
                                          std::vector<a_template_arg_value> args,
                                          const a_source_position *position) {
  size_t key = instance_key(args);
  auto range = templ->instances_by_key.equal_range(key);
  for (auto it = range.first; it != range.second; ++it)
    if (same_args(it->second->args, args))
      return it->second;
  auto inst = std::make_unique<a_class_instance>();
  inst->templ = templ;
  inst->origin = {templ, reading_origin};
  std::string text =
      templ->scope_prefix + templ->symbol->header->name + argument_list_text(args);
  inst->args = std::move(args);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr type = alloc_type(templ->class_kind);
  restore_region(saved);
  type->incomplete = 1;
  type->variant.class_struct_union.is_template_instance = 1;
  // An instance of a member class template of an instance is a member of that instance, or
  // of its member class that declares the template ("A<int>::In::Tm<char>"); its members
  // have the access of nested classes.
  if (templ->enclosing_instance != nullptr && templ->enclosing_instance->type != nullptr) {
    type->source_corresp.is_class_member = 1;
    type->source_corresp.parent = templ->enclosing_instance->type;
    if ((templ->symbol->flags1 & SF1_IS_CLASS_MEMBER) && templ->symbol->parent != nullptr)
      type->source_corresp.parent = templ->symbol->parent;
  }
  // Entered at file scope under its whole name ("A<int>"), which no identifier spells: a
  // template-id read as one name finds it from every scope.
  a_locator locator = empty_locator;
  find_symbol_header(text.c_str(), text.size(), &locator);
  locator.position = *position;
  a_boolean quiet = true;
  a_symbol *symbol = enter_symbol_for_locator(
      templ->class_kind == tk_union ? sk_union_tag : sk_class_or_struct_tag, &locator, 0, &quiet);
  symbol->decl_position = templ->symbol->decl_position;
  link_symbol_and_il_entry(symbol, type);
  set_class_type_linkage(type, false);
  add_to_types_list(type, 0);
  inst->type = type;
  inst->symbol = symbol;
  note_class_head_dll_attribute(type, templ->dll_bits);
  templ->instances.push_back(inst.get());
  templ->instances_by_key.emplace(key, inst.get());
  instance_of_type[type] = inst.get();
  if (templ->scope_prefix.empty())
    for (const auto &f : friend_class_templates)
      if (friend_names_template(f, templ->symbol, template_namespace(templ)))
        add_friend_class_instance(f.befriending, type, position);
  unit_instances.push_back(std::move(inst));
  return unit_instances.back().get();
}

namespace {

// A type argument may not use a local type (468) or an unnamed one (510, allowed in
// Microsoft mode); a local one becomes the error type.
a_boolean is_unnamed_tag_type(a_type_ptr t) {
  a_boolean tag_type = (t->kind >= tk_class && t->kind <= tk_union) ||
                       (t->kind == tk_integer && t->variant.integer.is_enum);
  return tag_type && t->source_corresp.name == nullptr;
}

// An unnamed class or enumeration that a typedef names directly ("typedef struct {...} S;")
// takes that name for linkage.
a_boolean ttt_is_unnamed_without_typedef_name(a_type_ptr t, a_boolean *stop) {
  if (t->kind == tk_typeref && t->source_corresp.name != nullptr &&
      t->variant.typeref.type != nullptr && is_unnamed_tag_type(t->variant.typeref.type)) {
    *stop = true;
    return false;
  }
  return is_unnamed_tag_type(t);
}

// A class declared in a function body. A member class counts through its enclosing class
// (the walk goes on there): one of a class instance made inside a function is not local.
a_boolean ttt_is_local_class(a_type_ptr t, a_boolean *) {
  a_boolean tag_type = (t->kind >= tk_class && t->kind <= tk_union) ||
                       (t->kind == tk_integer && t->variant.integer.is_enum);
  return tag_type && t->source_corresp.is_local && !t->source_corresp.is_class_member &&
         !(t->kind >= tk_class && t->kind <= tk_union && t->variant.class_struct_union.is_template_instance);
}
} // namespace

a_boolean uses_local_type(a_type_ptr type) {
  return type != nullptr && !is_error_type(type) && !is_dependent_type(type) &&
         traverse_type_tree(type, ttt_is_local_class, 0x5F);
}

void check_template_type_arg(a_type_ptr *type, const a_source_position *position) {
  a_boolean unnamed = false, local = false;
  if (is_error_type(*type) || is_dependent_type(*type) ||
      !type_involves_unnamed_or_local_type(*type, &unnamed, &local))
    return;
  if (uses_local_type(*type)) {
    error_at_pos(468, position);
    *type = error_type();
  } else if (!microsoft && traverse_type_tree(*type, ttt_is_unnamed_without_typedef_name, 0x4F)) {
    error_at_pos(510, position);
  }
}

namespace {

// Reads a member class of an instance from its cached body (the head from ":" or "{" on),
// with the instance's parameters bound and the enclosing classes' scopes open.
void read_member_class_of_instance(a_type_ptr type, a_class_instance *inst, a_type_kind kind,
                                   a_token_cache *body, unsigned long visible_until,
                                   a_boolean definition_errors, a_boolean drop_bodies) {
  member_classes_read.insert(type);
  a_class_template_info *templ = inst->templ;
  if (pending_instantiations > 0 && templ->instantiation_depth >= pending_instantiations) {
    error_at_curr_pos_with_sym(456, type->source_corresp.symbol);
    return;
  }
  ++templ->instantiation_depth;
  type->kind = kind;
  instantiation_stack.push_back(inst);
  push_template_param_bindings(inst->source, inst->source_args,
                               static_cast<a_type_ptr>(type->source_corresp.parent), visible_until);
  rescan_reusable_token_cache(body);
  a_deferred_member *bodies = nullptr;
  // A definition whose errors its prototype gave is read quietly, its member bodies not at
  // all when the prototype read them too.
  int saved_count_only = count_only_diagnostics;
  if (definition_errors)
    count_only_diagnostics = 1;
  a_class_instance *saved_holder = holding_default_arguments_of;
  a_type_ptr saved_enclosing = holding_enclosing;
  unsigned long saved_visible_until = holding_visible_until;
  holding_default_arguments_of = inst->holds_default_arguments && !definition_errors ? inst : nullptr;
  holding_enclosing = static_cast<a_type_ptr>(type->source_corresp.parent);
  holding_visible_until = visible_until;
  scan_instance_class_body(type, type->source_corresp.symbol, &bodies);
  holding_default_arguments_of = saved_holder;
  holding_enclosing = saved_enclosing;
  holding_visible_until = saved_visible_until;
  count_only_diagnostics = saved_count_only;
  while (bodies != nullptr) {
    a_deferred_member *d = bodies;
    bodies = d->next;
    d->next = nullptr;
    if (drop_bodies)
      discard_deferred_member_body(d);
    else
      held_member_bodies.push_back({inst, d, visible_until});
  }
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  pop_template_param_bindings();
  instantiation_stack.pop_back();
  --templ->instantiation_depth;
}

// An instance of an exported class template whose member class (or member class template)
// this unit does not define, needed while the instances are defined (an exported definition
// read here names it): the sources that define the template's members may be compiled now.
// Not in the middle of the unit's own declarations, nor from a further unit.
a_boolean only_other_source_may_define(const a_class_instance *inst) {
  return inst->source == inst->templ && inst->templ->exported && unit_declarations_read &&
         curr_trans_unit == primary_trans_unit && primary_template_state == nullptr;
}

// A member class of an instance declared in its class and defined outside it (or defined in
// it, its body held): read from that definition once a complete type is needed.
void instantiate_member_class_of_instance(a_type_ptr type) {
  if (!type->incomplete || member_classes_read.count(type) != 0)
    return;
  auto held = held_member_classes.find(type);
  if (held != held_member_classes.end()) {
    a_held_member_class *h = held->second.get();
    // After errors in the definition around it, read quietly as the template's instances are.
    a_class_template_info *around = h->inst->source;
    a_boolean reported = around != nullptr && around->definition_errors;
    if (!h->inst->failed)
      read_member_class_of_instance(type, h->inst, h->kind, &h->body, 0, reported,
                                    reported && !around->member_bodies_unchecked);
    return;
  }
  std::vector<a_symbol_header *> path;
  a_class_instance *inst = nullptr;
  for (a_type_ptr t = type; inst == nullptr && t->source_corresp.is_class_member &&
                            t->source_corresp.parent != nullptr && t->source_corresp.symbol != nullptr;) {
    path.insert(path.begin(), t->source_corresp.symbol->header);
    t = f_skip_typerefs(static_cast<a_type_ptr>(t->source_corresp.parent));
    auto found = instance_of_type.find(t);
    if (found != instance_of_type.end())
      inst = found->second;
  }
  if (inst == nullptr || inst->source == nullptr || inst->failed)
    return;
  a_member_class_definition *def = nullptr;
  for (const auto &d : inst->source->member_class_definitions)
    if (!d->is_template && d->path == path)
      def = d.get();
  if (def == nullptr && only_other_source_may_define(inst) && take_exported_members_of(inst->templ))
    for (const auto &d : inst->source->member_class_definitions)
      if (!d->is_template && d->path == path)
        def = d.get();
  if (def == nullptr)
    return;
  if ((def->class_kind == tk_union) != (type->kind == tk_union)) {
    member_classes_read.insert(type);
    error_at_curr_pos_with_sym(467, type->source_corresp.symbol);
    return;
  }
  read_member_class_of_instance(type, inst, def->class_kind, &def->body, def->definition_sequence,
                                def->definition_errors, def->definition_errors);
}
} // namespace

// The names from an instance's member template's enclosing instance down to it ("In::M").
std::vector<a_symbol_header *> member_template_path(a_class_template_info *templ) {
  std::vector<a_symbol_header *> path;
  a_type_ptr parent = (templ->symbol->flags1 & SF1_IS_CLASS_MEMBER)
                          ? static_cast<a_type_ptr>(templ->symbol->parent)
                          : nullptr;
  if (parent == nullptr ||
      instance_enclosing_member_class(parent, &path) != templ->enclosing_instance)
    path.clear();
  path.push_back(templ->symbol->header);
  return path;
}

namespace {

// A member class template of an instance takes the partial specializations that its class
// template defines outside the class ("template <class T> template <class U> struct
// A<T>::M<U *> {...};"), their argument lists read with the instance's parameters bound.
void take_outside_partial_specs(a_class_template_info *templ) {
  a_class_instance *outer = templ->enclosing_instance;
  if (outer == nullptr || outer->source == nullptr || templ->symbol == nullptr ||
      templ->primary != nullptr || templ->outside_partial_specs_taken)
    return;
  templ->outside_partial_specs_taken = true;
  std::vector<a_symbol_header *> path = member_template_path(templ);
  std::vector<a_member_class_definition *> defs;
  for (const auto &def : outer->source->member_class_definitions)
    if (def->is_template && def->spec_args.first != nullptr && def->only_for == nullptr &&
        def->path == path)
      defs.push_back(def.get());
  for (a_member_class_definition *def : defs) {
    auto info = std::make_unique<a_class_template_info>();
    for (const auto &p : def->inner.params)
      info->params.push_back(std::make_unique<a_template_param_info>(*p));
    a_class_template_info *spec = info.get();
    spec->symbol = templ->symbol;
    spec->primary = templ;
    spec->class_kind = def->class_kind;
    spec->enclosing_instance = outer;
    spec->scope_prefix = templ->scope_prefix;
    make_param_holders(spec, &spec->holders);
    push_template_param_bindings(spec, spec->holders);
    rescan_reusable_token_cache(&def->spec_args);
    a_source_position position = def->spec_args.first->position;
    std::vector<a_template_arg_value> pattern;
    a_boolean ok = scan_template_arg_list(templ, templ->symbol, &position, &pattern);
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
    pop_template_param_bindings();
    if (!ok)
      continue;
    spec->pattern = std::move(pattern);
    std::string text = std::string(templ->symbol->header->name) + argument_list_text(spec->pattern, true);
    a_locator name = empty_locator;
    find_symbol_header(text.c_str(), text.size(), &name);
    spec->spec_symbol = make_symbol(sk_class_template, name.header, &position);
    spec->spec_symbol->parent = templ->symbol->parent;
    spec->body = def->body;
    spec->defined = true;
    spec->definition_sequence = def->definition_sequence;
    spec->definition_errors = def->definition_errors;
    templ->partial_specs.push_back(spec);
    unit_templates.push_back(std::move(info));
  }
}
} // namespace

// A member class template of an instance, declared in its class and defined outside it,
// takes that definition.
void take_outside_member_class_template(a_class_template_info *templ) {
  a_class_instance *outer = templ->enclosing_instance;
  take_outside_partial_specs(templ);
  if (outer == nullptr || outer->source == nullptr || templ->symbol == nullptr || templ->specialized_for_instance)
    return;
  // An explicit specialization for this instance comes before the class template's own.
  for (const auto &def : outer->templ->member_class_definitions)
    if (def->only_for == outer && def->path.front() == templ->symbol->header &&
        def->inner.params.size() == templ->params.size()) {
      rename_template_params(&def->body, def->inner, *templ);
      templ->body = def->body;
      templ->class_kind = def->class_kind;
      templ->defined = true;
      templ->definition_sequence = def->definition_sequence;
      templ->specialized_for_instance = true;
      return;
    }
  if (templ->defined)
    return;
  // Its name with those of the member classes around it in the instance ("In::M").
  std::vector<a_symbol_header *> path = member_template_path(templ);
  if (only_other_source_may_define(outer))
    take_exported_members_of(outer->templ);
  for (const auto &def : outer->source->member_class_definitions) {
    if (!def->is_template || def->only_for != nullptr || def->path != path ||
        def->spec_args.first != nullptr ||
        def->inner.params.size() != templ->params.size())
      continue;
    if (!def->inner_renamed)
      rename_template_params(&def->body, def->inner, *templ);
    def->inner_renamed = true;
    templ->body = def->body;
    templ->class_kind = def->class_kind;
    templ->defined = true;
    templ->definition_sequence = def->definition_sequence;
    templ->definition_errors = templ->definition_errors || def->definition_errors;
    return;
  }
}

// The class of an instance whose member a definition outside the class template defines:
// the instance, or its member class that the definition names ("A<T>::In::f"); null while
// that member class is incomplete.
a_type_ptr defined_member_class(const a_member_definition &def, a_class_instance *inst) {
  a_type_ptr cls = inst->type;
  for (a_symbol_header *name : def.member_class_path) {
    a_locator locator = empty_locator;
    locator.header = name;
    locator.position = def.member_name->position;
    cls = class_type_of_symbol(class_member_id_lookup(&locator, cls, 0));
    if (cls == nullptr || cls->incomplete)
      return nullptr;
  }
  return cls;
}

// The member class template of an instance whose member a definition outside the class
// template defines ("A<T>::Tm<U>::f", "A<T>::In::Tm<U>::f": Tm in A<T>::In); null while a
// member class on the way is incomplete.
a_class_template_info *defined_member_template(const a_member_definition &def, a_class_instance *inst) {
  a_type_ptr cls = inst->type;
  a_locator locator = empty_locator;
  locator.position = def.member_name->position;
  for (a_symbol_header *name : def.template_path) {
    locator.header = name;
    locator.symbol = nullptr;
    cls = class_type_of_symbol(class_member_id_lookup(&locator, cls, 0));
    if (cls == nullptr || cls->incomplete)
      return nullptr;
  }
  locator.header = def.member_template;
  locator.symbol = nullptr;
  return template_info_of(class_member_id_lookup(&locator, cls, 0));
}

namespace {

// Whether the entity belongs to an unnamed namespace, directly or through its classes and
// namespaces (the namespace's mark: the external names may have given it a name by now).
a_boolean in_unnamed_namespace(const a_source_correspondence *e) {
  while (e != nullptr && e->parent != nullptr) {
    if (e->is_class_member) {
      e = &static_cast<a_type_ptr>(e->parent)->source_corresp;
      continue;
    }
    a_namespace_ptr ns = static_cast<a_namespace_ptr>(e->parent);
    if (ns->is_unnamed || ns->source_corresp.name == nullptr)
      return true;
    e = &ns->source_corresp;
  }
  return false;
}

} // namespace

// Mode "none": a routine instance that is not local to the unit (inline, static, or of an
// unnamed namespace) and another unit defines (all of them without request information).
a_boolean routine_instance_defined_elsewhere(a_routine_ptr r, a_boolean inline_template) {
  // "static" on a member routine says it takes no object, not that it is local.
  a_boolean is_static = r->storage_class == sc_static && !r->source_corresp.is_class_member;
  if (instantiation_mode != 0 || inline_template || r->is_inline || is_static ||
      r->source_corresp.name_linkage == nlk_internal || in_unnamed_namespace(&r->source_corresp))
    return false;
  return instance_defined_elsewhere(mangled_routine_name(r));
}

a_boolean variable_instance_defined_elsewhere(a_variable_ptr v) {
  if (instantiation_mode != 0 || (v->storage_class == sc_static && !v->source_corresp.is_class_member) ||
      v->source_corresp.name_linkage == nlk_internal || in_unnamed_namespace(&v->source_corresp))
    return false;
  return instance_defined_elsewhere(mangled_variable_name(v));
}

namespace {

// Whether an instance needs its member defined outside the class: a static data member,
// a constructor, destructor or operator, a virtual function, or a function that is used or
// named by an "instantiate" pragma (and by no "do_not_instantiate" pragma).

// Mode "none" with request information: whether every constructor, destructor or operator of
// the class that the definition may define is left to another unit (none is requested here).
a_boolean special_members_defined_elsewhere(const a_member_definition &def, a_type_ptr cls) {
  if (instantiation_mode != 0)
    return false;
  a_cached_token *open = nullptr;
  int operator_kind = def.special == 4 ? operator_kind_after(def.member_name, &open) : 0;
  std::vector<an_il_scope_ptr> scopes;
  collect_namespace_scopes(il_header.file_scope, scopes);
  std::vector<a_routine_ptr> candidates;
  for (an_il_scope_ptr scope : scopes)
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
      if (!r->source_corresp.is_class_member || r->source_corresp.parent != cls || r->compiler_generated)
        continue;
      a_boolean same = def.special == 4 ? (operator_kind == 0 ? r->special_kind == 3
                                                              : r->special_kind == 4 &&
                                                                    int(r->operator_kind) == operator_kind)
                                        : r->special_kind == def.special;
      if (same)
        candidates.push_back(r);
    }
  if (candidates.empty())
    return false;
  for (a_routine_ptr r : candidates)
    if (r->instantiation_requested || !routine_instance_defined_elsewhere(r, false))
      return false;
  return true;
}
} // namespace

// The class that declares the routine, or null.
a_type_ptr class_of_member_routine(a_routine_ptr r) {
  if (r == nullptr || !r->source_corresp.is_class_member || r->source_corresp.parent == nullptr)
    return nullptr;
  return f_skip_typerefs(static_cast<a_type_ptr>(r->source_corresp.parent));
}

// Whether a directive named the class, or a class it is nested in, for instantiation
// ("template struct A<int>::N;").
a_boolean in_explicitly_instantiated_member_class(a_type_ptr cls) {
  for (a_type_ptr t = cls; t != nullptr && t->source_corresp.is_class_member;
       t = t->source_corresp.parent != nullptr ? f_skip_typerefs(static_cast<a_type_ptr>(t->source_corresp.parent))
                                               : nullptr)
    if (explicitly_instantiated_members.count(t) != 0)
      return true;
  return false;
}

namespace {

// Whether an operator function defined outside its class is one that objects use without
// naming it (copy assignment, the class's new and delete) or a conversion function.
a_boolean operator_used_implicitly(const a_member_definition &def) {
  a_cached_token *open = nullptr;
  int kind = operator_kind_after(def.member_name, &open);
  return kind <= 4 || kind == 15;
}

// Whether an expression used an operator function of the class that the definition may
// define (called, its address taken, or virtual): one with the definition's operator and
// number of parameters, not an instance of a member template.
a_boolean operator_of_class_used(const a_member_definition &def, a_type_ptr cls) {
  a_cached_token *open = nullptr;
  int kind = operator_kind_after(def.member_name, &open);
  std::vector<an_il_scope_ptr> scopes;
  collect_namespace_scopes(il_header.file_scope, scopes);
  for (an_il_scope_ptr scope : scopes)
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
      if (!r->source_corresp.is_class_member || r->source_corresp.parent != cls || r->special_kind != 4 ||
          int(r->operator_kind) != kind ||
          !(r->called || r->address_taken || r->is_virtual || r->instantiation_requested) ||
          (r->source_corresp.symbol != nullptr && instance_templates.count(r->source_corresp.symbol) != 0))
        continue;
      a_type_ptr type = f_skip_typerefs(r->type);
      size_t count = 0;
      if (type->kind == tk_routine && type->variant.routine.extra_info != nullptr)
        for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next)
          ++count;
      // The lowering may have given it its "this" parameter by now. (Of "operator ()" the
      // definition's count is not known.)
      if (count == def.param_count || count == def.param_count + 1 || def.member_name->next->code == tok_lparen)
        return true;
    }
  return false;
}

a_boolean member_definition_needed(const a_member_definition &def, a_class_instance *inst,
                                   a_type_ptr cls) {
  if (inst->explicitly_instantiated || in_explicitly_instantiated_member_class(f_skip_typerefs(cls)))
    return true;
  if (def.special == 4 && !operator_used_implicitly(def) && !operator_of_class_used(def, cls))
    return false;
  if (def.special != 0)
    return !special_members_defined_elsewhere(def, cls);
  a_locator locator = empty_locator;
  locator.header = def.member_name->extra.locator.header;
  locator.position = def.member_name->position;
  a_symbol *found = class_member_id_lookup(&locator, cls, 0);
  // A static data member (also one initialized in parentheses, "A<T>::r(1)"): once an
  // expression names it.
  if (found != nullptr && found->kind == sk_static_data_member && found->kind_data.variable != nullptr)
    return named_static_members.count(found->kind_data.variable) != 0 &&
           !variable_instance_defined_elsewhere(found->kind_data.variable);
  if (!def.is_function)
    return true;
  a_boolean needed = false;
  auto consider = [&](a_symbol *f) {
    a_routine_ptr r = f->kind == sk_member_function ? f->kind_data.routine : nullptr;
    needed = needed || (r != nullptr && !r->do_not_instantiate &&
                        (r->called || r->address_taken || r->is_virtual ||
                         r->instantiation_requested ||
                         instance_assigned_by_request(mangled_routine_name(r))) &&
                        (r->instantiation_requested || !routine_instance_defined_elsewhere(r, false)));
  };
  if (found != nullptr && found->kind == sk_overloaded_function) {
    for (a_symbol *f = found->kind_data.overload_first; f != nullptr; f = f->next)
      consider(f);
  } else if (found != nullptr) {
    consider(found);
  }
  return needed;
}

// The member of the class that a definition outside its class template defines (of an
// overload set, the first one used), and where it was first used when known; null for a
// member class or special member.
a_symbol *member_defined_for(const a_member_definition &def, a_type_ptr cls,
                             a_source_position *needed_at) {
  if (def.special != 0)
    return nullptr;
  a_locator locator = empty_locator;
  locator.header = def.member_name->extra.locator.header;
  locator.position = def.member_name->position;
  a_symbol *found = class_member_id_lookup(&locator, cls, 0);
  if (found != nullptr && found->kind == sk_overloaded_function) {
    a_symbol *first = nullptr;
    for (a_symbol *f = found->kind_data.overload_first; f != nullptr; f = f->next) {
      a_routine_ptr r = f->kind == sk_member_function ? f->kind_data.routine : nullptr;
      if (r != nullptr && (r->called || r->address_taken) && (first == nullptr || first_use_of(r).seq != 0)) {
        first = f;
        if (first_use_of(r).seq != 0)
          break;
      }
    }
    found = first;
  }
  if (found == nullptr)
    return nullptr;
  if (found->kind == sk_member_function && found->kind_data.routine != nullptr) {
    a_source_position used = first_use_of(found->kind_data.routine);
    if (used.seq != 0)
      *needed_at = used;
    return found;
  }
  return found->kind == sk_static_data_member ? found : nullptr;
}

// Mode "all" defines every member of every class instance, up to 199 such members of
// one template: the 200th is taken for a recursion (599, once) and none is defined after it.
const int instantiate_all_limit = 200;
} // namespace

a_boolean defined_in_mode_all(a_class_template_info *templ, const a_source_position *position) {
  if (instantiation_mode != 1 || templ->instantiate_all_count >= instantiate_all_limit)
    return false;
  if (++templ->instantiate_all_count < instantiate_all_limit)
    return true;
  error_at_pos_with_sym(599, position, templ->symbol);
  return false;
}

// Whether reading a body of the instance of this origin would pass its template more often
// than "pending_instantiations" allows: 456 naming the instance, and the body is not read.
a_boolean instance_recursion_too_deep(const an_instance_origin *origin, a_symbol *instance,
                                      const a_source_position *position) {
  if (pending_instantiations <= 0)
    return false;
  int depth = 0;
  for (const an_instance_origin *o = origin; o != nullptr; o = o->parent)
    if (o->templ == origin->templ && ++depth > pending_instantiations) {
      error_at_pos_with_sym(456, position, instance);
      return true;
    }
  return false;
}

namespace {

// The members defined outside their class templates that the instances need and have not
// got yet; false when there were none.
// Reads a member's definition outside its class template for the instance (or, for a
// member of a member class template, for that template's instance m of the instance);
// false when the instance does not need it or has it.
a_boolean define_member_for_instance(a_member_definition *def, a_class_template_info *templ,
                                     a_class_instance *inst, a_class_instance *m) {
  a_class_instance *target = m != nullptr ? m : inst;
  // A definition whose errors its prototype gave is not read again.
  if (def->params.definition_errors)
    return false;
  if (std::find(def->defined_for.begin(), def->defined_for.end(), target) != def->defined_for.end())
    return false;
  a_type_ptr cls = defined_member_class(*def, target);
  if (cls == nullptr || specialized_members.count({cls, def->member_name->extra.locator.header}) != 0)
    return false;
  // One that only mode "all" asks for is read after the others: a chain starts there.
  a_boolean needed = member_definition_needed(*def, target, cls);
  if (!needed && !defined_in_mode_all(templ, &def->member_name->position))
    return false;
  // The unit that holds the definition specializes the member for this instance: 1084, once.
  if (needed && def->from_other_unit &&
      member_specialized_in_export_unit(target, def->member_name->extra.locator.header)) {
    def->defined_for.push_back(target);
    return false;
  }
  def->defined_for.push_back(target);
  if (needed &&
      instance_recursion_too_deep(&target->origin, target->symbol, &def->member_name->position))
    return true;
  const an_instance_origin *saved_origin = reading_origin;
  reading_origin = needed ? &target->origin : nullptr;
  a_source_position needed_at = target->needed_at;
  a_symbol *member = member_defined_for(*def, cls, &needed_at);
  a_reading_context context(member, needed_at);
  instantiation_stack.push_back(inst);
  std::vector<a_symbol *> bindings = enter_template_param_bindings(&def->params, inst->source_args);
  if (m != nullptr) {
    instantiation_stack.push_back(m);
    std::vector<a_symbol *> inner = enter_template_param_bindings(&def->inner, m->source_args);
    bindings.insert(bindings.end(), inner.begin(), inner.end());
  }
  int reopened = reactivate_namespace_scopes(template_namespace(templ));
  // Names bound where templates are defined: the definition sees the namespaces' names
  // declared up to it, and its own parameters.
  a_definition_point_limit at_definition(dep_name ? def->params.definition_sequence : 0, bindings);
  an_other_unit_defaults_view other_unit_defaults(def);
  rescan_reusable_token_cache(&def->tokens);
  parse_declaration(true, false, true, nullptr, nullptr);
  at_definition.restore();
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  pop_reactivated_class_scopes(reopened);
  for (a_symbol *binding : bindings)
    remove_symbol(binding);
  instantiation_stack.pop_back();
  if (m != nullptr)
    instantiation_stack.pop_back();
  reading_origin = saved_origin;
  return true;
}
} // namespace

// The member classes of a complete instance that its class template defines outside the
// class, made complete (an explicit instantiation of the class or mode "all" defines their
// members too); false when none was incomplete.
a_boolean complete_outside_member_classes(a_class_instance *inst) {
  if (inst->source == nullptr || inst->type->incomplete || inst->failed ||
      inst->explicit_specialization)
    return false;
  a_boolean completed = false;
  std::vector<a_type_ptr> held = inst->held_member_classes;
  for (a_type_ptr cls : held) {
    // Only a class completed here counts: the callers repeat while something was completed.
    if (!cls->incomplete)
      continue;
    f_instantiate_template_class(cls);
    completed = completed || !cls->incomplete;
  }
  for (size_t d = 0; d < inst->source->member_class_definitions.size(); ++d) {
    const a_member_class_definition &def = *inst->source->member_class_definitions[d];
    if (def.is_template)
      continue;
    a_type_ptr cls = inst->type;
    for (size_t i = 0; i < def.path.size() && cls != nullptr && !cls->incomplete; ++i) {
      a_locator locator = empty_locator;
      locator.header = def.path[i];
      locator.position = def.body.first != nullptr ? def.body.first->position : null_source_position;
      cls = class_type_of_symbol(class_member_id_lookup(&locator, cls, 0));
      if (cls == nullptr)
        break;
      cls = f_skip_typerefs(cls);
      if (cls->incomplete && member_classes_read.count(cls) == 0) {
        f_instantiate_template_class(cls);
        completed = completed || !cls->incomplete;
      }
    }
  }
  return completed;
}

a_boolean define_class_template_members() {
  a_boolean defined = false;
  for (size_t k = 0; k < unit_instances.size(); ++k) {
    a_class_instance *inst = unit_instances[k].get();
    if (inst->explicitly_instantiated || instantiation_mode == 1)
      defined = complete_outside_member_classes(inst) || defined;
  }
  for (size_t k = 0; k < unit_templates.size(); ++k) {
    a_class_template_info *owner = unit_templates[k].get();
    a_class_template_info *templ = owner->primary != nullptr ? owner->primary : owner;
    for (size_t d = 0; d < owner->member_definitions.size(); ++d) {
      a_member_definition *def = owner->member_definitions[d].get();
      for (size_t i = 0; i < templ->instances.size(); ++i) {
        a_class_instance *inst = templ->instances[i];
        if (inst->source != owner || inst->type->incomplete || inst->failed ||
            inst->explicit_specialization)
          continue;
        if (def->member_template == nullptr) {
          defined = define_member_for_instance(def, templ, inst, nullptr) || defined;
          continue;
        }
        // A member of a member class template: for each complete instance of the instance's
        // own member template.
        a_class_template_info *member = defined_member_template(*def, inst);
        for (size_t j = 0; member != nullptr && j < member->instances.size(); ++j) {
          a_class_instance *m = member->instances[j];
          if (m->source == member && !m->type->incomplete && !m->failed && !m->explicit_specialization)
            defined = define_member_for_instance(def, templ, inst, m) || defined;
        }
      }
    }
  }
  return defined;
}

// The rest of a directive up to and including its ";".
void skip_past_semicolon() {
  a_token_nesting nesting;
  while (curr_token != tok_end_of_source && !(nesting.at_top() && curr_token == tok_semicolon)) {
    nesting.note(curr_token);
    get_token();
  }
  if (curr_token == tok_semicolon)
    get_token();
}

// Past the end of a declaration: its ";", or the "}" that closes a function's body.
void skip_declaration() {
  a_token_nesting nesting;
  a_boolean body = false;
  while (curr_token != tok_end_of_source) {
    a_token_kind code = curr_token;
    if (nesting.at_top() && code == tok_lbrace)
      body = true;
    nesting.note(code);
    get_token();
    if (nesting.at_top() && (code == tok_semicolon || (body && code == tok_rbrace)))
      break;
  }
}

// The instance of the template being instantiated, or enclosing (as a member class
// template's outer instance) one being instantiated: the template's name stands for it.
static a_type_ptr instance_being_read_of(const a_class_template_info *templ) {
  for (auto it = instantiation_stack.rbegin(); it != instantiation_stack.rend(); ++it)
    if ((*it)->templ == templ)
      return (*it)->type;
  for (auto it = instantiation_stack.rbegin(); it != instantiation_stack.rend(); ++it)
    for (a_class_instance *outer = (*it)->source != nullptr ? (*it)->source->enclosing_instance : nullptr;
         outer != nullptr;
         outer = outer->source != nullptr ? outer->source->enclosing_instance : nullptr)
      if (outer->templ == templ)
        return outer->type;
  return nullptr;
}

a_type_ptr own_instance_of_template(a_symbol *symbol) {
  a_class_template_info *templ = template_info_of(symbol);
  return templ != nullptr ? instance_being_read_of(templ) : nullptr;
}

a_type_ptr scan_class_template_instance(a_symbol *symbol) {
  a_class_template_info *templ = template_info_of(symbol);
  a_source_position position = curr_token_pos;
  get_token(); // the name
  if (templ == nullptr)
    return error_type();
  if (curr_token != tok_lt) {
    // Inside its own instance the name stands for that instance.
    if (a_type_ptr own = instance_being_read_of(templ))
      return own;
    error_at_pos_with_sym(441, &position, symbol);
    return error_type();
  }
  std::vector<a_template_arg_value> args;
  if (!scan_template_arg_list(templ, symbol, &position, &args))
    return error_type();
  return find_or_create_instance(templ, std::move(args), &position)->type;
}

const char *class_instance_template_name(a_type_ptr type) {
  if (type == nullptr ||
      (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union) ||
      !type->variant.class_struct_union.is_template_instance)
    return nullptr;
  auto found = instance_of_type.find(type);
  return found == instance_of_type.end() ? nullptr : found->second->templ->symbol->header->name;
}

a_boolean check_old_style_specialization(a_symbol *member, a_type_ptr cls,
                                         const a_source_position *position) {
  // An instance's definition read from the template's (a member template of a member
  // class, "A<T>::B::m<U>") specializes nothing.
  if (member == nullptr || cls == nullptr || reading_member_specialization != 0 ||
      instantiation_scope_index >= 0 || !instantiation_stack.empty() || reading_origin != nullptr ||
      headers_for_members_of(cls) == 0)
    return false;
  // The instance's member is specialized: the template's definition is not read for it.
  specialized_members.insert({f_skip_typerefs(cls), member->header});
  if (!old_specializations && !microsoft)
    diag_at_pos_with_sym(es_discretionary_error, strict ? 799 : 795, position, member);
  return true;
}

a_boolean instance_member_specialized(a_type_ptr class_type, a_symbol_header *name) {
  return !specialized_members.empty() && instance_of_type.count(class_type) != 0 &&
         specialized_members.count({class_type, name}) != 0;
}

void declare_conversion_template_instances(a_type_ptr class_type, a_type_ptr target,
                                           a_boolean reference_target) {
  auto found = conversion_templates.find(f_skip_typerefs(class_type));
  if (found == conversion_templates.end() || target == nullptr || is_error_type(target))
    return;
  std::vector<a_function_template_info *> templates = found->second;
  for (a_function_template_info *info : templates) {
    if (is_error_type(conversion_pattern_of(info)))
      continue;
    // The conversion type deduced from the target: a reference result from what it refers
    // to. The target's own qualifiers count only for a reference result that a reference
    // target binds, which may not be more qualified than the type it refers to.
    a_type_ptr p = f_skip_typerefs(info->conversion_pattern);
    a_boolean reference_result = is_reference_type(p);
    if (reference_result)
      p = type_pointed_to(p);
    a_deduction d{&info->holders, std::vector<a_template_arg_value>(info->holders.size()), {}};
    a_boolean bound = reference_target && reference_result;
    if (!deduce_types(p, bound ? target : f_skip_typerefs(target), &d, !bound))
      continue;
    a_boolean complete = true;
    for (size_t i = 0; i < d.deduced.size(); ++i) {
      d.deduced[i].kind = info->params.params[i]->kind;
      complete = complete && (d.deduced[i].kind == tpk_type ? d.deduced[i].type != nullptr
                                                            : d.deduced[i].constant != nullptr);
    }
    if (complete)
      function_instance(info, std::move(d.deduced));
  }
}

a_symbol *class_instance_template(a_type_ptr type) {
  auto found = instance_of_type.find(f_skip_typerefs(type));
  return found == instance_of_type.end() ? nullptr : found->second->templ->symbol;
}

a_boolean instantiation_failed(a_type_ptr type) {
  auto found = instance_of_type.find(f_skip_typerefs(type));
  return found != instance_of_type.end() && found->second->failed;
}

void instantiate_class_for_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  while (t->kind == tk_array)
    t = f_skip_typerefs(t->variant.array.element_type);
  if (t->incomplete)
    f_instantiate_template_class(t);
}

void f_instantiate_template_class(a_type_ptr type) {
  type = f_skip_typerefs(type);
  auto found = instance_of_type.find(type);
  if (found == instance_of_type.end()) {
    instantiate_member_class_of_instance(type);
    return;
  }
  a_class_instance *inst = found->second;
  a_class_template_info *templ = inst->templ;
  if (inst->failed || inst->being_instantiated || inst->explicit_specialization ||
      !type->incomplete)
    return;
  take_outside_member_class_template(templ);
  // The most specialized partial specialization that matches, else the primary template.
  std::vector<a_template_arg_value> args;
  a_class_template_info *source = select_partial_specialization(inst, &args);
  if (source == nullptr) {
    source = templ;
    args = inst->args;
  }
  if (!source->defined)
    return;
  inst->source = source;
  inst->source_args = args;
  // An instance with stand-in arguments met while another instance of the same template with
  // stand-in arguments is being read ("R<N - 1>" in the body of "R<N - 1>") stays incomplete:
  // otherwise each level names the next one until the limit.
  if (mentions_stand_in(type))
    for (a_class_instance *outer : instantiation_stack)
      if (outer->templ == templ && mentions_stand_in(outer->type))
        return;
  // Read for the messages of a definition, the template is not complete inside its own
  // body: an instance of it named there ("struct In : A<int> {};") stays incomplete.
  if (reading_prototype && reading_class_prototype_body)
    for (a_class_instance *outer : instantiation_stack)
      if (outer->templ == templ && outer->source == source && mentions_stand_in(outer->type))
        return;
  if (pending_instantiations > 0 && templ->instantiation_depth >= pending_instantiations) {
    error_at_curr_pos_with_sym(456, inst->symbol);
    inst->failed = true;
    return;
  }
  ++templ->instantiation_depth;
  inst->being_instantiated = true;
  inst->needed_at = current_diag_position;
  a_reading_context context(inst->symbol, inst->needed_at);
  instantiation_stack.push_back(inst);
  push_template_param_bindings(source, args, class_enclosing_member_template(templ));
  rescan_reusable_token_cache(&source->body);
  if (curr_token != tok_colon && curr_token != tok_lbrace)
    internal_error("f_instantiate_template_class: bad 1st token in cache");
  a_deferred_member *bodies = nullptr;
  // A definition that used a name undeclared where it stands was reported there: its
  // replay is quiet (what it finds still counts).
  int saved_count_only = count_only_diagnostics;
  if (source->definition_errors)
    count_only_diagnostics = 1;
  // The default arguments of an instance (not of the prototype, whose are checked in
  // template form) are read only where a call uses them.
  a_class_instance *saved_holder = holding_default_arguments_of;
  a_type_ptr saved_enclosing = holding_enclosing;
  unsigned long saved_visible_until = holding_visible_until;
  inst->holds_default_arguments = !mentions_stand_in(type) && !source->definition_errors;
  holding_default_arguments_of = inst->holds_default_arguments ? inst : nullptr;
  holding_enclosing = plain_class_enclosing(templ);
  holding_visible_until = 0;
  scan_instance_class_body(type, inst->symbol, &bodies);
  holding_default_arguments_of = saved_holder;
  holding_enclosing = saved_enclosing;
  holding_visible_until = saved_visible_until;
  count_only_diagnostics = saved_count_only;
  while (bodies != nullptr) {
    a_deferred_member *d = bodies;
    bodies = d->next;
    d->next = nullptr;
    held_member_bodies.push_back({inst, d});
  }
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  pop_template_param_bindings();
  instantiation_stack.pop_back();
  inst->being_instantiated = false;
  --templ->instantiation_depth;
  if (!type->incomplete)
    correspond_class_instance(type);
}

void note_first_routine_use(a_routine_ptr routine, const a_source_position *position) {
  if (routine != nullptr && !routine->called && !routine->address_taken)
    first_routine_use.emplace(routine, *position);
}

void note_member_class_of_instance(a_type_ptr type) {
  for (a_type_ptr t = type; t->source_corresp.is_class_member && t->source_corresp.parent != nullptr;) {
    t = f_skip_typerefs(static_cast<a_type_ptr>(t->source_corresp.parent));
    if (instance_of_type.count(t) != 0) {
      type->variant.class_struct_union.is_template_instance = 1;
      return;
    }
  }
}

a_boolean hold_member_class_body(a_type_ptr type) {
  if (prototype_reading.templ != nullptr || instantiation_stack.empty() || !type->source_corresp.is_class_member ||
      type->source_corresp.parent == nullptr || type->source_corresp.symbol == nullptr ||
      (curr_token != tok_lbrace && curr_token != tok_colon))
    return false;
  a_class_instance *inst = instantiation_stack.back();
  if (!inst->being_instantiated || inst->source == nullptr ||
      f_skip_typerefs(static_cast<a_type_ptr>(type->source_corresp.parent)) != inst->type)
    return false;
  if (held_member_classes.count(type) != 0 || !type->incomplete) {
    // Defined twice in the class template: the second body is dropped.
    error_at_curr_pos_with_sym(247, type->source_corresp.symbol);
    while (curr_token != tok_lbrace && curr_token != tok_end_of_source)
      get_token();
    flush_until_matching_token();
    if (curr_token == tok_rbrace)
      get_token();
    return true;
  }
  auto held = std::make_unique<a_held_member_class>();
  held->inst = inst;
  held->kind = type->kind;
  cache_class_template_body(&held->body);
  held_member_classes[type] = std::move(held);
  inst->held_member_classes.push_back(type);
  // Completed on demand, as instances are.
  type->variant.class_struct_union.is_template_instance = 1;
  // Named by a declarator: needed now.
  if (curr_token != tok_semicolon)
    f_instantiate_template_class(type);
  return true;
}

a_boolean skip_specialized_member_class_body(a_type_ptr type) {
  if (specialized_member_classes.empty() || !type->source_corresp.is_class_member ||
      type->source_corresp.parent == nullptr || type->source_corresp.symbol == nullptr)
    return false;
  a_type_ptr parent = f_skip_typerefs(static_cast<a_type_ptr>(type->source_corresp.parent));
  if (specialized_member_classes.count({parent, type->source_corresp.symbol->header}) == 0)
    return false;
  skip_class_body();
  return true;
}

void note_static_data_member_use(a_variable_ptr variable) {
  if (!variable->source_corresp.is_class_member)
    return;
  named_static_members.insert(variable);
  // An array of unknown bound that the definition outside the class template completes
  // ("template <class T> int A<T>::n[] = {1, 2, 3};"): that definition is read now.
  if (!is_array_of_unknown_bound(variable->type))
    return;
  a_class_instance *inst = member_of_class_instance(variable->source_corresp);
  if (inst == nullptr || inst->source == nullptr || inst->type->incomplete || variable->source_corresp.name == nullptr)
    return;
  for (size_t d = 0; d < inst->source->member_definitions.size(); ++d) {
    a_member_definition *def = inst->source->member_definitions[d].get();
    if (!def->is_function && def->member_template == nullptr && def->member_class_path.empty() &&
        std::strcmp(def->member_name->extra.locator.header->name, variable->source_corresp.name) == 0) {
      define_member_for_instance(def, inst->templ, inst, nullptr);
      return;
    }
  }
}

// The unit's template state lives on the C++ heap, which a precompiled header's blocks hold
// while its headers are read: the containers themselves are saved with the file.
a_boolean hold_default_argument_of_instance(a_deferred_default_argument *d) {
  a_class_instance *inst = holding_default_arguments_of;
  if (inst == nullptr || instantiation_stack.empty() || instantiation_stack.back() != inst)
    return false;
  a_param_type_ptr param = deferred_default_argument_param(d);
  param->default_arg_pending = 1;
  held_default_arguments[param] = {inst, decltype(a_held_default_argument::arg)(d),
                                   holding_enclosing, holding_visible_until};
  return true;
}

// A call uses a held default argument: it is read now, once.
void instantiate_held_default_argument(a_routine_ptr routine, a_param_type_ptr param) {
  (void)routine;
  param->default_arg_pending = 0;
  auto found = held_default_arguments.find(param);
  if (found == held_default_arguments.end())
    return;
  a_held_default_argument held = std::move(found->second);
  held_default_arguments.erase(found);
  a_class_instance *inst = held.inst;
  a_source_position saved_position = current_diag_position;
  instantiation_stack.push_back(inst);
  push_template_param_bindings(inst->source, inst->source_args, held.enclosing, held.visible_until);
  scan_deferred_default_argument(held.arg.get());
  pop_template_param_bindings();
  instantiation_stack.pop_back();
  current_diag_position = saved_position;
}

void mark_dependent_base(a_base_class_ptr base) { dependent_bases.insert(base); }

a_boolean is_dependent_base(a_base_class_ptr base) {
  return !dependent_bases.empty() && dependent_bases.count(base) != 0;
}

namespace {

// The parameter names that the definition of an instance, and of the instances that
// enclose a member template, can name.
void add_parameter_names(a_class_instance *inst, std::vector<a_symbol_header *> *names) {
  for (a_class_instance *i = inst; i != nullptr && i->source != nullptr;
       i = i->source->enclosing_instance)
    for (const auto &p : i->source->params)
      if (p->name != nullptr)
        names->push_back(p->name);
}

// For each base specifier of the base clause that starts after colon (up to the body's
// "{"), whether it names one of the names.
// Whether a class of that name is a member of one of the classes (a sibling of a class
// nested in a class template: a member of the enclosing instance, which depends on its
// arguments).
a_boolean names_member_class_of(a_symbol_header *header, const std::vector<a_type_ptr> &classes) {
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if ((s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag) && s->parent != nullptr &&
        std::find(classes.begin(), classes.end(), f_skip_typerefs(static_cast<a_type_ptr>(s->parent))) !=
            classes.end())
      return true;
  // A class complete before the definition is read (a member class defined outside the
  // class template) keeps its members out of the name's list: they are looked up in it.
  for (a_type_ptr cls : classes) {
    if (cls->incomplete)
      continue;
    a_locator locator = empty_locator;
    locator.header = header;
    a_symbol *member = class_member_id_lookup(&locator, cls, 0);
    if (member != nullptr && (member->kind == sk_class_or_struct_tag || member->kind == sk_union_tag) &&
        member->parent != nullptr && f_skip_typerefs(static_cast<a_type_ptr>(member->parent)) == cls)
      return true;
  }
  return false;
}
} // namespace

std::vector<a_boolean> base_specifiers_naming(a_cached_token *colon,
                                              const std::vector<a_symbol_header *> &names,
                                              const std::vector<a_type_ptr> &enclosing) {
  std::vector<a_boolean> result;
  int nesting = 0;
  a_boolean dependent = false;
  for (a_cached_token *t = colon->next; t != nullptr; t = t->next) {
    if (t->code == tok_lbrace && nesting == 0)
      break;
    if (t->code == tok_end_of_source)
      break;
    switch (t->code) {
    case tok_lt: case tok_lparen: ++nesting; break;
    case tok_gt: case tok_rparen: --nesting; break;
    case tok_shift_right: nesting -= 2; break;
    case tok_comma:
      if (nesting == 0) {
        result.push_back(dependent);
        dependent = false;
      }
      break;
    case tok_identifier:
      if (t->extra_kind == ctk_locator &&
          (std::find(names.begin(), names.end(), t->extra.locator.header) != names.end() ||
           (!enclosing.empty() && t->extra.locator.header != nullptr &&
            names_member_class_of(t->extra.locator.header, enclosing))))
        dependent = true;
      break;
    default:
      break;
    }
  }
  result.push_back(dependent);
  return result;
}

std::vector<a_boolean> dependent_base_specifiers(a_type_ptr type) {
  a_class_instance *inst = class_instance_of(f_skip_typerefs(type));
  if (inst != nullptr) {
    if (inst->source == nullptr || inst->source->body.first == nullptr ||
        inst->source->body.first->code != tok_colon)
      return std::vector<a_boolean>();
    std::vector<a_symbol_header *> names;
    add_parameter_names(inst, &names);
    return base_specifiers_naming(inst->source->body.first, names);
  }
  // A class defined in the body of an instance (a nested class of a class template): its
  // base clause, whose ":" was just read, is among the tokens of the enclosing definition, and
  // may name the parameters of every instance that encloses it.
  std::vector<a_symbol_header *> names;
  // The classes that enclose it up to the outermost instance: their member classes depend
  // on the instance's arguments.
  std::vector<a_type_ptr> enclosing_classes;
  size_t outermost_instance = 0;
  a_cached_token *colon = nullptr;
  for (a_type_ptr outer = f_skip_typerefs(type);;) {
    if (!outer->source_corresp.is_class_member || outer->source_corresp.parent == nullptr)
      break;
    outer = f_skip_typerefs(static_cast<a_type_ptr>(outer->source_corresp.parent));
    enclosing_classes.push_back(outer);
    a_class_instance *enclosing = class_instance_of(outer);
    if (enclosing == nullptr || enclosing->source == nullptr)
      continue;
    outermost_instance = enclosing_classes.size();
    add_parameter_names(enclosing, &names);
    for (a_cached_token *t = enclosing->source->body.first; colon == nullptr && t != nullptr;
         t = t->next)
      if (t->code == tok_colon && t->next != nullptr && t->next->tsn == curr_tsn)
        colon = t;
    // A member class defined outside the class template: its own tokens start at ":".
    for (const auto &def : enclosing->source->member_class_definitions) {
      a_cached_token *t = def->body.first;
      if (colon == nullptr && t != nullptr && t->code == tok_colon && t->next != nullptr &&
          t->next->tsn == curr_tsn)
        colon = t;
    }
  }
  if (colon == nullptr || names.empty())
    return std::vector<a_boolean>();
  enclosing_classes.resize(outermost_instance);
  return base_specifiers_naming(colon, names, enclosing_classes);
}
