// Explicit instantiations ("template", "extern template") of class and function
// instances and their members, the instantiation modes' choice of what to define here, and
// the instantiation pragmas.
#include "templates.h"
#include "templates_internal.h"

namespace {

// After "template" (or "extern template") without "<": the class or function template
// instance that the declaration names is defined here ("extern": defined elsewhere).
enum { rk_instantiate = 6, rk_do_not_instantiate = 7, rk_can_instantiate = 8 };

// Whether a directive in the current scope may name an instance of the template: the
// template's namespace is the current one or lies inside it.
a_boolean may_instantiate_here(const a_class_template_info *templ) {
  a_namespace_ptr here = decl_scope_index >= 0 ? scope_entry(decl_scope_index)->assoc_namespace : nullptr;
  if (here == nullptr)
    return true;
  for (a_namespace_ptr ns = template_namespace(templ); ns != nullptr;
       ns = static_cast<a_namespace_ptr>(ns->source_corresp.parent))
    if (ns == here)
      return true;
  return false;
}

// Whether a directive here may name an instance of a namespace's function template: in
// its namespace or one around it.
a_boolean may_name_function_here(const a_symbol *instance) {
  a_namespace_ptr here = decl_scope_index >= 0 ? scope_entry(decl_scope_index)->assoc_namespace : nullptr;
  if (here == nullptr || instance == nullptr || (instance->flags1 & SF1_IS_CLASS_MEMBER))
    return true;
  for (a_namespace_ptr ns = static_cast<a_namespace_ptr>(instance->parent); ns != nullptr;
       ns = static_cast<a_namespace_ptr>(ns->source_corresp.parent))
    if (ns == here)
      return true;
  return false;
}

// An inline member an explicit instantiation names: defined in this unit with its external
// name, as a member defined outside its class is. One whose body was read before (the
// member was used) is emitted now.
void emit_inline_member(a_routine_ptr r) {
  if (r == nullptr || r->compiler_generated || r->emit_instantiation)
    return;
  r->emit_instantiation = 1;
  if (!r->is_inline || !r->has_definition || r->memory_region == 0)
    return;
  r->storage_class = sc_unspecified;
  if (mark_as_needed_hook != nullptr)
    mark_as_needed_hook(r, iek_routine);
}

void emit_inline_members_defined(a_class_instance *inst) {
  std::vector<an_il_scope_ptr> scopes;
  collect_namespace_scopes(il_header.file_scope, scopes);
  for (an_il_scope_ptr scope : scopes)
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
      if (r->has_definition && member_of_class_instance(r->source_corresp) == inst)
        emit_inline_member(r);
}

void instantiate_member_class_of_instance(a_class_instance *inst, a_type_ptr cls, a_symbol *member,
                                          int kind, const a_source_position *position);

// A directive that instantiates a class or function instance: 760 when an earlier one did,
// else its position is the first.
template <class an_instance>
static void mark_explicitly_instantiated(an_instance *instance, const a_source_position *position) {
  if (instance->explicitly_instantiated)
    error_at_pos_with_sym(760, position, instance->symbol);
  else
    instance->first_explicit_position = *position;
  instance->explicitly_instantiated = true;
}

// A class instance named by a directive ("template struct A<int>;", "template struct
// A<int>::B<char>;"): every member of it is defined here ("extern": none is).
void explicitly_instantiate_class_instance(a_type_ptr type, int kind, const a_source_position *position) {
  a_class_instance *inst = class_instance_of(f_skip_typerefs(type));
  if (inst != nullptr && !may_instantiate_here(inst->templ))
    diag_at_pos_with_sym(es_discretionary_error, 759, position, inst->symbol);
  if (inst != nullptr && kind != rk_do_not_instantiate) {
    mark_explicitly_instantiated(inst, position);
    inst->inline_members_emitted = true;
    f_instantiate_template_class(type);
    if (f_skip_typerefs(type)->incomplete && !inst->failed)
      error_at_pos(70, position);
    complete_outside_member_classes(inst);
    emit_inline_members_defined(inst);
  } else if (inst != nullptr && inst->explicitly_instantiated) {
    error_at_pos_with_sym(1601, position, inst->symbol);
  }
}

// At "::" after an instance in a class directive: the member class named ("A<int>::N",
// "A<int>::N::M") is defined here, every member of it ("extern": none is).
void member_class_explicit_instantiation(a_type_ptr type, int kind, const a_source_position *position) {
  a_class_instance *inst = class_instance_of(f_skip_typerefs(type));
  a_type_ptr cls = type;
  a_symbol *member = nullptr;
  while (curr_token == tok_colon_colon && cls != nullptr) {
    get_token();
    f_instantiate_template_class(cls);
    if (curr_token != tok_identifier) {
      error_at_curr_pos(40);
      skip_past_semicolon();
      return;
    }
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    member = f_skip_typerefs(cls)->incomplete ? nullptr
                                              : class_member_id_lookup(&locator, f_skip_typerefs(cls), 0);
    a_symbol *resolved = member != nullptr ? resolve_projections(member) : nullptr;
    if (resolved == nullptr) {
      error_at_curr_pos_with_str(20, locator.header->name);
      skip_past_semicolon();
      return;
    }
    if (template_info_of(resolved) != nullptr && peek_next_token(nullptr) == tok_lt) {
      // "A<int>::B<char>": an instance of a member class template, an instance of its own.
      a_type_ptr named = scan_class_template_instance(resolved);
      if (is_error_type(named)) {
        skip_past_semicolon();
        return;
      }
      cls = named;
      inst = class_instance_of(f_skip_typerefs(named));
      member = nullptr;
      continue;
    }
    if ((resolved->kind != sk_class_or_struct_tag && resolved->kind != sk_union_tag) ||
        peek_next_token(nullptr) == tok_lt) {
      // Neither a member class nor a member class template ("A<int>::B<char>" for a plain B).
      error_at_pos_with_sym(485, position, resolved);
      skip_past_semicolon();
      return;
    }
    cls = resolved->kind_data.type;
    get_token();
  }
  if (curr_token != tok_semicolon)
    error_at_curr_pos(65);
  skip_past_semicolon();
  if (inst != nullptr && cls != nullptr && member == nullptr) {
    explicitly_instantiate_class_instance(cls, kind, position);
    return;
  }
  if (inst == nullptr || cls == nullptr || member == nullptr)
    return;
  instantiate_member_class_of_instance(inst, cls, member, kind, position);
}

void instantiate_member_class_of_instance(a_class_instance *inst, a_type_ptr cls, a_symbol *member,
                                          int kind, const a_source_position *position) {
  if (!may_instantiate_here(inst->templ))
    diag_at_pos_with_sym(es_discretionary_error, 759, position, member);
  f_instantiate_template_class(cls);
  a_type_ptr plain = f_skip_typerefs(cls);
  if (plain->incomplete) {
    error_at_pos(70, position);
    return;
  }
  if (kind == rk_do_not_instantiate) {
    if (explicitly_instantiated_members.count(plain) != 0)
      error_at_pos_with_sym(1601, position, member);
    return;
  }
  // Named already, or through its instance or a class it is nested in.
  if (inst->explicitly_instantiated || in_explicitly_instantiated_member_class(plain) ||
      !explicitly_instantiated_members.insert(plain).second) {
    error_at_pos_with_sym(760, position, member);
    return;
  }
  // The inline members read already are written out now, the others when read.
  std::vector<an_il_scope_ptr> scopes;
  collect_namespace_scopes(il_header.file_scope, scopes);
  for (an_il_scope_ptr scope : scopes)
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
      if (r->has_definition && in_explicitly_instantiated_member_class(class_of_member_routine(r)))
        emit_inline_member(r);
}

void class_explicit_instantiation(int kind, const a_source_position *position) {
  a_boolean union_key = curr_token == kw_union;
  get_token(); // the class key
  a_symbol *symbol = nullptr;
  if (curr_token == tok_identifier && peek_next_token(nullptr) != tok_colon_colon) {
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    symbol = id_lookup(&locator, 0);
  } else if ((curr_token == tok_identifier || curr_token == tok_colon_colon) &&
             coalesce_qualified_name()) {
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    symbol = qualified_id_lookup(&locator, 0);
  }
  // A template or class found through a using-directive or using-declaration.
  if (symbol != nullptr)
    symbol = resolve_projections(symbol);
  std::vector<a_symbol_header *> path;
  a_type_ptr type = nullptr;
  if (template_info_of(symbol) != nullptr && peek_next_token(nullptr) == tok_lt) {
    type = scan_class_template_instance(symbol);
    if (curr_token == tok_colon_colon && !is_error_type(type)) {
      // "template struct A<int>::N;": a member class of the instance.
      member_class_explicit_instantiation(type, kind, position);
      return;
    }
  } else if (symbol != nullptr &&
             (symbol->kind == sk_class_or_struct_tag || symbol->kind == sk_union_tag) &&
             class_instance_of(symbol->kind_data.type) != nullptr) {
    // A qualified template-id reads as the instance's own name.
    type = symbol->kind_data.type;
    get_token();
  } else if (symbol != nullptr &&
             (symbol->kind == sk_class_or_struct_tag || symbol->kind == sk_union_tag) &&
             instance_enclosing_member_class(symbol->kind_data.type, &path) != nullptr) {
    // "template struct N::A<int>::In;": a member class of an instance, through a namespace.
    get_token();
    if (curr_token != tok_semicolon)
      error_at_curr_pos(65);
    skip_past_semicolon();
    instantiate_member_class_of_instance(instance_enclosing_member_class(symbol->kind_data.type, &path),
                                         symbol->kind_data.type, symbol, kind, position);
    return;
  } else if (symbol != nullptr &&
             (symbol->kind == sk_class_or_struct_tag || symbol->kind == sk_union_tag)) {
    // A class that is no template's instance ("template struct C;").
    error_at_pos_with_sym(485, position, symbol);
  } else {
    error_at_pos(484, position);
  }
  // "union" for a class or "struct" for a union names no instance of that template.
  if (type != nullptr && !is_error_type(type) &&
      (f_skip_typerefs(type)->kind == tk_union) != union_key) {
    error_at_pos_with_sym(467, position, f_skip_typerefs(type)->source_corresp.symbol);
    type = nullptr;
  }
  if (type != nullptr && !is_error_type(type))
    explicitly_instantiate_class_instance(type, kind, position);
  if (curr_token != tok_semicolon && type != nullptr)
    error_at_curr_pos(65);
  skip_past_semicolon();
}
} // namespace

// At a declaration of a function template instance ("int f<int>(int)", "int f(int)"):
// the instance whose parameter types (and return type) are those written, read up to the
// ")". Null after a message: 493 or 484; for a name that declares nothing, 801; for a
// function that is no template, 792 (a specialization) or 485.
a_function_instance *scan_declared_function_instance(const a_source_position *position,
                                                     a_boolean specialization) {
  // The name: the identifier before "(" or "<" that names a function template.
  a_symbol *templ = nullptr;
  a_symbol *other = nullptr;           // a function of that name that is no template
  a_symbol_header *unknown = nullptr;  // a name that declares nothing
  a_function_instance *conversion_instance = nullptr;
  a_token_cache return_tokens;
  init_token_cache(&return_tokens, 1);
  while (curr_token != tok_semicolon && curr_token != tok_end_of_source &&
         curr_token != tok_lbrace) {
    // A member template's name through its class ("S::f", "A<int>::f") reads as one name.
    a_boolean qualifier_follows = false;
    if (curr_token == tok_identifier && !(curr_token_locator.qual_flags & LQ_SCANNER_BIT)) {
      a_token_kind next = peek_next_token(nullptr);
      a_locator locator = curr_token_locator;
      locator.symbol = nullptr;
      qualifier_follows = next == tok_colon_colon ||
                          (next == tok_lt && template_info_of(id_lookup(&locator, 0)) != nullptr);
      // "S::*" in the return type is a pointer to member, not a qualified name.
      if (qualifier_follows && ptr_to_member_follows())
        qualifier_follows = false;
    }
    // An operator function template's name ("operator==<int>", "operator==(").
    if ((qualifier_follows && !coalesce_qualified_name()) ||
        (curr_token == kw_operator && !coalesce_operator_name())) {
      add_end_of_source_token_to_cache(&return_tokens);
      free_cached_token_list(return_tokens.first);
      return nullptr;
    }
    if (curr_token == tok_identifier) {
      a_token_kind next = peek_next_token(nullptr);
      if (next == tok_lparen || next == tok_lt) {
        a_locator locator = curr_token_locator;
        locator.symbol = nullptr;
        a_boolean qualified = locator_is_qualified(&locator);
        a_symbol *found = qualified ? qualified_id_lookup(&locator, 0) : id_lookup(&locator, 0);
        // A template named through a using-declaration or a using-directive.
        if (found != nullptr)
          found = resolve_projections(found);
        if (found == nullptr && qualified) {
          report_no_qualified_member(&locator);
          add_end_of_source_token_to_cache(&return_tokens);
          free_cached_token_list(return_tokens.first);
          return nullptr;
        }
        if (found == nullptr && unknown == nullptr)
          unknown = curr_token_locator.header;
        else if (found != nullptr && (found->kind == sk_routine || found->kind == sk_overloaded_function))
          other = found;
        if (found != nullptr && found->kind == sk_overloaded_function)
          for (a_symbol *f = found->kind_data.overload_first; f != nullptr; f = f->next)
            if (resolve_projections(f) != nullptr && resolve_projections(f)->kind == sk_function_template)
              found = resolve_projections(f);
        if (found != nullptr && found->kind == sk_function_template) {
          templ = found;
          break;
        }
        // A conversion function template's instance, found by its conversion type
        // ("S::operator int" of "template <class T> S::operator T()").
        if (found != nullptr && found->kind == sk_member_function &&
            (locator.qual_flags & LQ_CONVERSION_NAME)) {
          auto made = instance_templates.find(found);
          if (made != instance_templates.end())
            for (const auto &i : made->second->instances)
              if (i->symbol == found)
                conversion_instance = i.get();
          if (conversion_instance != nullptr) {
            templ = made->second->params.symbol;
            break;
          }
        }
      }
    }
    // "inline" on a specialization is the specialization's own, not part of its return type.
    if (!(specialization && curr_token == kw_inline))
      cache_curr_token(&return_tokens);
    get_token();
  }
  add_end_of_source_token_to_cache(&return_tokens);
  a_symbol *named = templ;
  if (templ != nullptr && peek_next_token(nullptr) == tok_lt) {
    get_token();
    named = scan_function_template_arguments(templ);
  }
  if (named != nullptr)
    get_token(); // the name or the ">"
  std::vector<a_type_ptr> declared;
  // The return type written (error type when none is).
  a_type_ptr written = error_type();
  a_boolean return_type_written =
      return_tokens.first != nullptr && return_tokens.first->code != tok_end_of_source;
  a_boolean ok = false;
  if (named != nullptr && curr_token == tok_lparen) {
    ok = scan_written_parameter_types(&declared);
    if (ok && conversion_instance != nullptr) {
      // A conversion function has no parameters and no return type written.
      return declared.empty() && !return_type_written ? conversion_instance : nullptr;
    }
    if (ok) {
      rescan_reusable_token_cache(&return_tokens);
      scan_type_name(&written, nullptr, nullptr);
      while (curr_token != tok_end_of_source)
        get_token();
      get_token();
    }
  } else if (named != nullptr && conversion_instance == nullptr && return_type_written) {
    // "F f<int>;": the function type is a typedef's, which gives the parameter and return
    // types.
    a_type_ptr type = error_type();
    rescan_reusable_token_cache(&return_tokens);
    scan_type_name(&type, nullptr, nullptr);
    a_boolean whole = curr_token == tok_end_of_source;
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
    a_type_ptr routine = is_error_type(type) ? nullptr : f_skip_typerefs(type);
    if (whole && routine != nullptr && routine->kind == tk_routine &&
        routine->variant.routine.extra_info != nullptr) {
      for (a_param_type_ptr p = routine->variant.routine.extra_info->param_type_list; p != nullptr;
           p = p->next)
        declared.push_back(p->type);
      written = routine->variant.routine.return_type;
      ok = true;
    }
  }
  a_function_template_info *chosen = nullptr;
  a_function_instance *instance = nullptr;
  a_boolean declaration_failed = false; // an instance's declaration was refused (818)
  if (ok) {
    auto use = explicit_template_uses.find(named);
    const an_explicit_template_use *explicit_use =
        use == explicit_template_uses.end() ? nullptr : use->second.get();
    for (a_function_template_info *info = function_template_info_of(templ); info != nullptr;
         info = info->next_overload) {
      std::vector<a_template_arg_value> args;
      if (!deduce_from_parameter_types(info, explicit_use, declared, &args, written) ||
          (chosen != nullptr && compare_function_templates(info, chosen) <= 0))
        continue;
      a_function_instance *made = function_instance(info, std::move(args));
      declaration_failed = declaration_failed || (made != nullptr && made->declaration_failed);
      if (!instance_has_parameter_types(made, declared))
        continue;
      chosen = info;
      instance = made;
    }
  }
  if (instance != nullptr && instance->symbol != nullptr &&
      instance->symbol->kind_data.routine != nullptr) {
    // The return type written must be the instance's.
    a_type_ptr routine = f_skip_typerefs(instance->symbol->kind_data.routine->type);
    if (!is_error_type(written) &&
        !f_identical_types(written, routine->variant.routine.return_type, 0))
      instance = nullptr;
  }
  if (instance == nullptr || instance->symbol == nullptr) {
    if (templ != nullptr && ok) {
      if (!declaration_failed) // else reported with that declaration
        error_at_pos_with_sym(493, position, templ);
    } else if (templ == nullptr && other != nullptr)
      error_at_pos_with_sym(specialization ? 792 : 485, position, other);
    else if (templ == nullptr && unknown != nullptr)
      error_at_pos_with_str(801, position, unknown->name);
    else
      error_at_pos(484, position);
    return nullptr;
  }
  return instance;
}

namespace {

void function_instance_explicit_instantiation(int kind, const a_source_position *position,
                                              a_boolean from_pragma);
void request_function_instance(a_function_instance *instance, int kind,
                               const a_source_position *position, a_boolean from_pragma);

// The instance of one of the constructor templates whose parameter types are those
// written, the most specialized template's; null when none gives them.
a_function_instance *constructor_template_instance(a_symbol *constructors,
                                                   const std::vector<a_type_ptr> &written) {
  std::vector<a_symbol *> templates;
  if (constructors->kind == sk_overloaded_function) {
    for (a_symbol *f = constructors->kind_data.overload_first; f != nullptr; f = f->next)
      if (f->kind == sk_function_template)
        templates.push_back(f);
  } else if (constructors->kind == sk_function_template) {
    templates.push_back(constructors);
  }
  a_function_template_info *chosen = nullptr;
  a_function_instance *instance = nullptr;
  for (a_symbol *t : templates) {
    a_function_template_info *info = function_template_info_of(t);
    std::vector<a_template_arg_value> args;
    if (info == nullptr || !deduce_from_parameter_types(info, nullptr, written, &args) ||
        (chosen != nullptr && compare_function_templates(info, chosen) <= 0))
      continue;
    a_function_instance *made = function_instance(info, std::move(args));
    if (made == nullptr || !instance_has_parameter_types(made, written))
      continue;
    chosen = info;
    instance = made;
  }
  return instance;
}

// Whether the routine's parameter types are those written.
a_boolean has_parameter_types(a_routine_ptr r, const std::vector<a_type_ptr> &written) {
  a_type_ptr type = f_skip_typerefs(r->type);
  if (type->kind != tk_routine || type->variant.routine.extra_info == nullptr)
    return false;
  a_param_type_ptr p = type->variant.routine.extra_info->param_type_list;
  for (a_type_ptr declared : written) {
    if (p == nullptr || !f_identical_types(p->type, declared, 0))
      return false;
    p = p->next;
  }
  return p == nullptr;
}

// The symbol of a complete class's destructor, or null when it has none.
static a_symbol *destructor_symbol_of(a_type_ptr cls) {
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  return extra != nullptr && extra->destructor != nullptr ? extra->destructor->source_corresp.symbol : nullptr;
}

// A directive naming a member of a class instance ("template int A<int>::get() const;",
// "template int A<int>::count;"): the member is defined here ("extern": elsewhere). False,
// having read nothing, for a declaration of another form.
a_boolean member_explicit_instantiation(a_token_cache *tokens, int kind, const a_source_position *position,
                                        a_boolean from_pragma) {
  // The class template's name, possibly through namespaces.
  a_namespace_ptr ns = nullptr;
  a_symbol *symbol = nullptr;
  a_cached_token *t = tokens->first;
  a_cached_token *name_start = nullptr; // the qualified name's first token
  a_cached_token *bounds = nullptr;     // the "[" after a static data member's name
  for (; t != nullptr && t->code != tok_end_of_source && t->code != tok_lparen; t = t->next) {
    if (t->code == tok_colon_colon && ns == nullptr && name_start == nullptr)
      name_start = t; // "::N::A<int>::f"
    if (t->code != tok_identifier || t->next == nullptr || t->extra_kind != ctk_locator) {
      if (t->code != tok_colon_colon)
        name_start = nullptr;
      continue;
    }
    a_locator locator = t->extra.locator;
    locator.symbol = nullptr;
    a_symbol *found = ns != nullptr ? lookup_in_namespace(ns, &locator, 0) : id_lookup(&locator, 0);
    if (t->next->code == tok_colon_colon && found != nullptr && found->kind == sk_namespace) {
      if (ns == nullptr && name_start == nullptr)
        name_start = t;
      ns = found->kind_data.name_space;
      while (ns != nullptr && ns->is_alias && ns->variant.aliased != nullptr)
        ns = ns->variant.aliased;
      continue;
    }
    // "A<int>::name(" or "A<int>::name" at the end, "A<int>::~A(", "A<int>::operator+(" and
    // "A<int>::operator int(": not "A<int>::type f<int>(int)" nor the "A<int>" of a return type.
    a_cached_token *after = t->next->code == tok_lt && template_info_of(found) != nullptr
                                ? after_template_args(t->next)
                                : nullptr;
    a_cached_token *name = after != nullptr && after->code == tok_colon_colon ? after->next : nullptr;
    // Through member classes and member class templates' instances ("A<int>::N::f",
    // "A<int>::B<char>::f").
    while (name != nullptr && name->code == tok_identifier && name->next != nullptr &&
           (name->next->code == tok_colon_colon || name->next->code == tok_lt)) {
      a_cached_token *past = name->next->code == tok_lt ? after_template_args(name->next) : name->next;
      if (past == nullptr || past->code != tok_colon_colon)
        break;
      name = past->next;
    }
    if (name != nullptr &&
        (name->code == tok_tilde || name->code == kw_operator ||
         (name->code == tok_identifier && name->next != nullptr &&
          (name->next->code == tok_lparen || name->next->code == tok_lbracket ||
           name->next->code == tok_end_of_source)))) {
      symbol = found;
      // "A<int>::a[3]": an array's bounds, read with the type written before the name.
      if (name->code == tok_identifier && name->next->code == tok_lbracket)
        bounds = name->next;
      break;
    }
    ns = nullptr;
    name_start = nullptr;
  }
  if (symbol == nullptr)
    return false;
  if (name_start == nullptr)
    name_start = t;
  // The instance and the member, read from the tokens at the template's name.
  a_token_cache tail;
  rescan_copy_of_tokens(t, &tail);
  a_type_ptr type = scan_class_template_instance(symbol);
  a_symbol *member = nullptr;
  a_source_position name_position = curr_token_pos;
  std::vector<a_type_ptr> written;
  a_boolean is_function = false, types_ok = true;
  a_boolean constructor = false;
  a_symbol *destructor = nullptr;
  a_type_qualifier_set written_qualifiers = 0; // "const" and "volatile" after the ")"
  a_class_instance *inst = class_instance_of(f_skip_typerefs(type));
  a_type_ptr cls = is_error_type(type) ? nullptr : f_skip_typerefs(type);
  a_boolean at_name = false;
  while (cls != nullptr && !at_name && curr_token == tok_colon_colon) {
    get_token();
    // A member class ("N::") or a member class template's instance ("B<char>::") on the way.
    a_token_kind next = curr_token == tok_identifier ? peek_next_token(nullptr) : tok_end_of_source;
    if (next != tok_colon_colon && next != tok_lt) {
      at_name = true;
      break;
    }
    f_instantiate_template_class(cls);
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    a_symbol *found = cls->incomplete ? nullptr : class_member_id_lookup(&locator, cls, 0);
    a_symbol *resolved = found != nullptr ? resolve_projections(found) : nullptr;
    if (resolved != nullptr && next == tok_lt && template_info_of(resolved) != nullptr) {
      a_type_ptr named = scan_class_template_instance(resolved);
      cls = is_error_type(named) ? nullptr : f_skip_typerefs(named);
      inst = cls != nullptr ? class_instance_of(cls) : nullptr;
    } else if (resolved != nullptr && next == tok_colon_colon &&
               (resolved->kind == sk_class_or_struct_tag || resolved->kind == sk_union_tag)) {
      cls = f_skip_typerefs(resolved->kind_data.type);
      get_token();
    } else {
      if (resolved == nullptr)
        error_at_pos_with_str_and_sym(135, &curr_token_pos, curr_token_locator.header->name,
                                      cls->source_corresp.symbol);
      else
        error_at_pos_with_sym(485, position, resolved);
      cls = nullptr;
    }
  }
  // Members of classes nested in the instance are found in their own class.
  a_boolean nested = cls != nullptr && cls != f_skip_typerefs(type);
  if (cls != nullptr && at_name) {
    name_position = curr_token_pos;
    f_instantiate_template_class(cls);
    a_symbol *class_symbol = cls->source_corresp.symbol;
    a_boolean named = true;
    a_boolean named_past_args = false; // read past a destructor name's "<...>"
    if (curr_token == tok_tilde) {
      get_token();
      named = curr_token == tok_identifier;
      if (named && peek_next_token(nullptr) == tok_lt && symbol->header != nullptr &&
          curr_token_locator.header == symbol->header) {
        // "A<int>::~A<int>()": the arguments must name the class itself.
        a_type_ptr written_class = scan_class_template_instance(symbol);
        named_past_args = true;
        if (is_error_type(written_class) || f_skip_typerefs(written_class) != cls) {
          if (!is_error_type(written_class))
            error_at_pos_with_sym(485, position, class_symbol);
          named = false;
        } else if (!cls->incomplete) {
          destructor = destructor_symbol_of(cls);
          if (destructor == nullptr) {
            std::string tilde_name = std::string("~") + symbol->header->name;
            error_at_pos_with_str_and_sym(135, &name_position, tilde_name.c_str(), class_symbol);
            named = false;
          }
        }
      } else if (named) {
        make_current_token_destructor_name(&name_position);
        // "~A" of "A<int>::~A()": the template's name.
        if (symbol->header == nullptr || std::strcmp(curr_token_locator.header->name + 1, symbol->header->name) != 0) {
          error_at_pos_with_str_and_sym(135, &name_position, curr_token_locator.header->name, class_symbol);
          named = false;
        } else if (!cls->incomplete) {
          destructor = destructor_symbol_of(cls);
          if (destructor == nullptr) {
            error_at_pos_with_str_and_sym(135, &name_position, curr_token_locator.header->name, class_symbol);
            named = false;
          }
        }
      } else {
        error_at_curr_pos(40);
      }
    } else if (curr_token == kw_operator) {
      named = coalesce_operator_name();
    }
    if (!named) {
      types_ok = false;
    } else if (!cls->incomplete) {
      a_locator locator = curr_token_locator;
      locator.symbol = nullptr;
      member = destructor != nullptr ? destructor : class_member_id_lookup(&locator, cls, 0);
      // A class with constructor templates finds its constructors by its name.
      if (destructor == nullptr && !nested && member != nullptr && names_function_template(member) &&
          curr_token_locator.header != nullptr && symbol->header != nullptr &&
          std::strcmp(curr_token_locator.header->name, symbol->header->name) == 0)
        constructor = true;
      // The class's own name: its constructors.
      a_symbol *resolved = member != nullptr ? resolve_projections(member) : nullptr;
      if (resolved != nullptr && resolved->kind == sk_class_or_struct_tag && class_symbol != nullptr &&
          f_skip_typerefs(resolved->kind_data.type) == cls && peek_next_token(nullptr) == tok_lparen &&
          class_symbol->supplement.class_info != nullptr) {
        member = class_symbol->supplement.class_info->constructor;
        constructor = true;
      }
      if (member == nullptr && constructor)
        error_at_pos_with_sym(485, position, class_symbol);
      else if (member == nullptr)
        error_at_pos_with_str_and_sym(135, &name_position, curr_token_locator.header->name, class_symbol);
    } else {
      error_at_pos(70, position);
    }
    if (named && !named_past_args)
      get_token();
    is_function = curr_token == tok_lparen;
    if (is_function)
      types_ok = types_ok && scan_written_parameter_types(&written);
    if (is_function && types_ok && curr_token == tok_rparen) {
      get_token();
      while (curr_token == kw_const || curr_token == kw_volatile) {
        a_type_qualifier_set q = curr_token == kw_const ? TQ_CONST : TQ_VOLATILE;
        if (written_qualifiers & q) {
          error_at_curr_pos(83);
          types_ok = false;
        }
        written_qualifiers |= q;
        get_token();
      }
    }
  }
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  if (member == nullptr || inst == nullptr || !types_ok)
    return true;
  a_boolean with_class = inst->explicitly_instantiated || in_explicitly_instantiated_member_class(cls);
  // The type written before the name, if any ("int" of "template int A<int>::f();").
  a_type_ptr written_type = nullptr;
  if (name_start != tokens->first) {
    a_token_cache before;
    init_token_cache(&before, 1);
    for (const a_cached_token *c = tokens->first; c != nullptr && c != name_start; c = c->next)
      append_cached_token(&before, copy_of_cached_token(c));
    for (const a_cached_token *c = bounds; c != nullptr && c->code != tok_end_of_source; c = c->next)
      append_cached_token(&before, copy_of_cached_token(c));
    add_end_of_source_token_to_cache(&before);
    rescan_reusable_token_cache(&before);
    written_type = error_type();
    scan_type_name(&written_type, nullptr, nullptr);
    a_boolean whole = curr_token == tok_end_of_source;
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
    if (!whole || is_error_type(written_type))
      return true;
  }
  if (!from_pragma && !may_instantiate_here(inst->templ))
    diag_at_pos_with_sym(es_discretionary_error, 759, position, member);
  if (member->kind == sk_static_data_member && member->kind_data.variable != nullptr && !is_function) {
    a_variable_ptr v = member->kind_data.variable;
    // "[]" names an array member whatever its bound (the instance's type may have taken
    // the bound from the definition's initializer).
    if (written_type == nullptr ||
        !f_types_are_compatible(written_type, v->type,
                                is_array_of_unknown_bound(written_type) ? TC_UNKNOWN_BOUND_OK : 0)) {
      error_at_pos_with_sym(147, &name_position, member);
      return true;
    }
    if (kind == rk_can_instantiate) {
    } else if (kind == rk_instantiate) {
      if (!explicitly_instantiated_members.insert(v).second || with_class)
        error_at_pos_with_sym(760, position, member);
      else if (!from_pragma && !nested)
        single_member_requests.push_back({nullptr, v, member, *position, inst});
      named_static_members.insert(v);
      v->do_not_instantiate = 0;
    } else if (explicitly_instantiated_members.count(v) != 0 || with_class) {
      error_at_pos_with_sym(1601, position, member);
    } else {
      v->do_not_instantiate = 1;
    }
    return true;
  }
  // The function of that name whose parameter types are those written.
  // Its "const" and "volatile" and the return type written must be the member's too
  // (constructors, destructors and conversion functions are written without one).
  auto declared_as_written = [&](a_routine_ptr r) {
    if (!has_parameter_types(r, written))
      return false;
    a_type_ptr rt = f_skip_typerefs(r->type);
    if ((rt->variant.routine.extra_info->this_qualifiers & TQ_CV) != written_qualifiers)
      return false;
    a_boolean untyped = r->special_kind == 1 || r->special_kind == 2 || r->special_kind == 3;
    if (written_type == nullptr)
      return untyped;
    return !untyped && f_identical_types(written_type, rt->variant.routine.return_type, 0);
  };
  a_routine_ptr routine = nullptr;
  if (is_function && member->kind == sk_overloaded_function) {
    for (a_symbol *f = member->kind_data.overload_first; f != nullptr && routine == nullptr; f = f->next)
      if (f->kind == sk_member_function && f->kind_data.routine != nullptr &&
          declared_as_written(f->kind_data.routine))
        routine = f->kind_data.routine;
  } else if (is_function && member->kind == sk_member_function && member->kind_data.routine != nullptr &&
             declared_as_written(member->kind_data.routine)) {
    routine = member->kind_data.routine;
  }
  // A constructor template's instance made already is found among the constructors.
  a_boolean made_from_template =
      routine != nullptr && instance_templates.count(routine->source_corresp.symbol) != 0;
  if ((routine == nullptr || made_from_template) && is_function && constructor &&
      names_function_template(member)) {
    // "template A<int>::A(char);": an instance of a constructor template.
    a_function_instance *instance = constructor_template_instance(member, written);
    if (instance == nullptr || instance->symbol == nullptr || written_qualifiers != 0 ||
        written_type != nullptr) {
      error_at_pos_with_sym(493, &name_position, member);
      return true;
    }
    request_function_instance(instance, kind, position, from_pragma);
    return true;
  }
  if (routine == nullptr && is_function && names_function_template(member))
    return false; // a member template's instance: read as a function template's
  if (routine == nullptr) {
    // No member has the type written: 493 for a set of them, 147 for a single one.
    if (is_function && member->kind == sk_overloaded_function)
      error_at_pos_with_sym(493, &name_position, member);
    else if (is_function && member->kind == sk_member_function)
      error_at_pos_with_sym(147, &name_position, member);
    else
      error_at_pos_with_sym(485, position, member);
    return true;
  }
  if (routine->compiler_generated) {
    diag_at_pos_with_sym(es_discretionary_error, 486, position, routine->source_corresp.symbol);
    return true;
  }
  if (from_pragma && routine->is_inline) {
    error_at_pos_with_sym(487, position, routine->source_corresp.symbol);
    return true;
  }
  if (kind == rk_can_instantiate)
    return true;
  // Named already, alone or with its whole class.
  if (kind == rk_instantiate) {
    if (!explicitly_instantiated_members.insert(routine).second || with_class)
      error_at_pos_with_sym(760, position, routine->source_corresp.symbol);
    else if (!from_pragma)
      single_member_requests.push_back({routine, nullptr, routine->source_corresp.symbol, *position, inst});
    routine->do_not_instantiate = 0;
    routine->instantiation_requested = 1;
    emit_inline_member(routine);
  } else if (explicitly_instantiated_members.count(routine) != 0 || with_class) {
    error_at_pos_with_sym(1601, position, routine->source_corresp.symbol);
  } else if (!routine->is_inline) {
    routine->do_not_instantiate = 1;
  }
  return true;
}

// "template int f<int>(int);": the instance whose parameter types are those written.
void function_explicit_instantiation(int kind, const a_source_position *position,
                                     a_boolean from_pragma) {
  // The declaration up to its ";" (a pragma's: up to the pragma's end).
  specialization_tokens.push_back(std::make_unique<a_token_cache>());
  a_token_cache *tokens = specialization_tokens.back().get();
  init_token_cache(tokens, 1);
  a_token_nesting nesting;
  while (curr_token != tok_end_of_source && !(nesting.at_top() && curr_token == tok_semicolon)) {
    nesting.note(curr_token);
    cache_curr_token(tokens);
    get_token();
  }
  add_end_of_source_token_to_cache(tokens);
  if (member_explicit_instantiation(tokens, kind, position, from_pragma)) {
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  rescan_reusable_token_cache(tokens);
  if (kind != rk_can_instantiate)
    function_instance_explicit_instantiation(kind, position, from_pragma);
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  if (curr_token == tok_semicolon)
    get_token();
}

void function_instance_explicit_instantiation(int kind, const a_source_position *position,
                                              a_boolean from_pragma) {
  request_function_instance(scan_declared_function_instance(position, false), kind, position,
                            from_pragma);
  skip_past_semicolon();
}

void request_function_instance(a_function_instance *instance, int kind,
                               const a_source_position *position, a_boolean from_pragma) {
  if (instance != nullptr && instance->specialized && kind != rk_do_not_instantiate) {
    // An explicit specialization is no instance to define: a directive is ignored.
    if (from_pragma)
      diag_at_pos_with_sym(static_cast<a_diag_severity>(strict_severity), 490, position,
                           instance->symbol);
    instance = nullptr;
  }
  a_routine_ptr routine = instance != nullptr && instance->symbol != nullptr
                             ? instance->symbol->kind_data.routine
                             : nullptr;
  if (from_pragma && routine != nullptr && routine->is_inline) {
    error_at_pos_with_sym(487, position, instance->symbol);
    instance = nullptr;
  }
  if (instance != nullptr && !from_pragma && !may_name_function_here(instance->symbol))
    diag_at_pos_with_sym(es_discretionary_error, 759, position, instance->symbol);
  if (instance != nullptr)
    instance->explicit_position = *position;
  if (instance != nullptr && kind == rk_instantiate) {
    mark_explicitly_instantiated(instance, position);
    instance->not_here = false;
  } else if (instance != nullptr && kind == rk_do_not_instantiate) {
    if (instance->explicitly_instantiated)
      error_at_pos_with_sym(1601, position, instance->symbol);
    else
      instance->not_here = true;
  }
}
} // namespace

void process_instantiation_pragma(a_pending_pragma *pragma, a_symbol *, a_statement_ptr) {
  // Once for each directive: a template's cached tokens may hold a copy of a pragma that
  // followed the template, met again whenever the template is replayed. The request is
  // carried out after the unit's last declaration, where its names are all declared.
  if (!instantiation_pragmas_done.insert(pragma->directive_position.seq).second)
    return;
  if (embedded_cpp)
    downgradable_error_at_pos(&pragma->directive_position, 875);
  auto request = std::make_unique<an_instantiation_pragma>();
  request->kind = pragma->description->kind;
  // In mode "all" every instance that can be defined is: "can_instantiate" asks for it.
  if (request->kind == rk_can_instantiate && instantiation_mode == 1)
    request->kind = rk_instantiate;
  request->position = pragma->directive_position;
  init_token_cache(&request->tokens, 1);
  for (a_cached_token *t = pragma->tokens.first; t != nullptr && t->code != tok_end_of_source;
       t = t->next) {
    a_cached_token *copy = copy_of_cached_token(t);
    if (t->extra_kind == ctk_pp_text)
      copy->extra_kind = ctk_none;
    append_cached_token(&request->tokens, copy);
  }
  add_end_of_source_token_to_cache(&request->tokens);
  instantiation_pragmas.push_back(std::move(request));
}

void carry_out_instantiation_pragma(an_instantiation_pragma *request) {
  int kind = request->kind;
  begin_pragma_token_scan(&request->tokens, 0);
  a_source_position position = curr_token_pos;
  if (curr_token == kw_class || curr_token == kw_struct || curr_token == kw_union) {
    if (kind != rk_can_instantiate)
      class_explicit_instantiation(kind, &position);
  } else if ((curr_token == tok_identifier || curr_token == tok_colon_colon) &&
             (!qualified_name_follows() || coalesce_qualified_name()) &&
             peek_next_token(nullptr) == tok_end_of_source) {
    // A name: a class instance or a member function of one.
    a_locator locator = curr_token_locator;
    a_symbol *symbol = locator_is_qualified(&locator) ? qualified_id_lookup(&locator, 0)
                                                      : id_lookup(&locator, 0);
    a_type_ptr type = symbol != nullptr && (symbol->kind == sk_class_or_struct_tag ||
                                            symbol->kind == sk_union_tag)
                          ? symbol->kind_data.type
                          : nullptr;
    a_class_instance *inst = type != nullptr ? class_instance_of(type) : nullptr;
    if (symbol == nullptr) {
      error_at_pos(484, &position);
    } else if (inst != nullptr && !inst->explicit_specialization) {
      if (kind == rk_can_instantiate) {
        can_instantiate_classes.push_back(inst);
      } else if (kind == rk_instantiate) {
        if (!inst->explicitly_instantiated)
          inst->first_explicit_position = position;
        inst->explicitly_instantiated = true;
        f_instantiate_template_class(inst->type);
        if (inst->type->incomplete && !inst->failed)
          error_at_pos(70, &position);
      }
    } else if (symbol->kind == sk_member_function && symbol->kind_data.routine != nullptr &&
               class_instance_of(static_cast<a_type_ptr>(symbol->parent)) != nullptr) {
      a_routine_ptr routine = symbol->kind_data.routine;
      if (routine->is_inline)
        error_at_pos_with_sym(487, &position, symbol);
      else if (kind == rk_instantiate)
        routine->instantiation_requested = 1;
      else if (kind == rk_do_not_instantiate)
        routine->do_not_instantiate = 1;
    } else if (symbol->kind == sk_overloaded_function || symbol->kind == sk_function_template) {
      error_at_pos_with_sym(299, &position, symbol);
    } else {
      error_at_pos_with_sym(485, &position, symbol);
    }
    get_token();
  } else {
    function_explicit_instantiation(kind, &position, true);
  }
  end_pragma_token_scan(true);
}

void explicit_instantiation_directive(a_boolean is_extern) {
  if (is_extern && peek_next_token(nullptr) == tok_lt) {
    // "extern template <...>": a template declaration with a storage class.
    error_at_curr_pos(481);
    template_declaration();
    return;
  }
  a_source_position position = curr_token_pos;
  get_token(); // "template"
  // Class scope takes "extern template" silently, and in Microsoft mode the directive with
  // a warning.
  a_boolean in_class = !decl_scope_is_namespace_level() &&
                       scope_entry(decl_scope_index)->kind == ssk_class;
  if (!decl_scope_is_namespace_level() && !(is_extern && in_class)) {
    if (!(in_class && microsoft)) {
      error_at_pos(758, &position);
      skip_past_semicolon();
      return;
    }
    warning_at_pos(758, &position);
  }
  int kind = is_extern ? rk_do_not_instantiate : rk_instantiate;
  if (curr_token == kw_class || curr_token == kw_struct || curr_token == kw_union)
    class_explicit_instantiation(kind, &position);
  else
    function_explicit_instantiation(kind, &position, false);
}
