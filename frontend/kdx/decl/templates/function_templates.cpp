// Function template declarations: at namespace scope, as members and friends, their
// redeclarations and exception specifications, and their parameters' stand-ins.
#include "templates.h"
#include "templates_internal.h"
#include "symbol_ref.h"

namespace {

// The class whose body is being read when a member template declared there is named like
// the class (its own name, or an instance's template name): a constructor template.
a_type_ptr constructor_template_class(const a_symbol_header *name) {
  if (name == nullptr || scope_stk_top < 0 || scope_entry(scope_stk_top)->kind != ssk_class)
    return nullptr;
  a_type_ptr cls = scope_entry(scope_stk_top)->assoc_type;
  if (cls == nullptr || class_info_of(cls) == nullptr)
    return nullptr;
  const char *own = class_own_name(cls);
  a_symbol *tag = cls->source_corresp.symbol;
  if ((own != nullptr && std::strcmp(own, name->name) == 0) ||
      (tag != nullptr && tag->header != nullptr && std::strcmp(tag->header->name, name->name) == 0))
    return cls;
  return nullptr;
}
} // namespace

a_function_template_info *function_template_info_of(a_symbol *symbol) {
  if (symbol == nullptr || symbol->kind != sk_function_template ||
      symbol->kind_data.template_supplement == nullptr)
    return nullptr;
  return static_cast<a_function_template_info *>(
      symbol->kind_data.template_supplement->template_info);
}

// In a declaration's cached tokens, the name of the class template in "A<...>::" that
// qualifies the declarator's own name (a member defined outside its class template), with
// that name in *member_name; null for other declarations. With member_template, also one
// qualified through a member class template ("A<T>::Tm<U>::f"), whose name goes there.
// The token after the ">" that closes the argument list opened by lt; null when none does.
a_cached_token *after_template_args(a_cached_token *lt) {
  int angles = 0;
  a_token_nesting inner;
  for (a_cached_token *u = lt; u != nullptr && u->code != tok_end_of_source; u = u->next) {
    if (inner.at_top() && u->code == tok_lt)
      ++angles;
    else if (inner.at_top() && u->code == tok_gt && --angles == 0)
      return u->next;
    inner.note(u->code);
  }
  return nullptr;
}

// The symbol that a name among cached tokens names, looked up in the namespace that the
// qualifier right before it names ("N::Outer", "::Outer"), else where the declaration stands.
a_symbol *symbol_named_by(const a_cached_token *first, const a_cached_token *name) {
  a_boolean qualified = false;
  a_namespace_ptr ns = nullptr; // the global namespace when qualified
  a_type_ptr cls = nullptr;     // a class that is no template ("A::B<T>")
  const a_cached_token *previous = nullptr;
  auto look_up = [&](a_locator *locator) {
    if (cls != nullptr)
      return cls->incomplete ? nullptr : class_member_id_lookup(locator, cls, 0);
    return qualified ? namespace_member_id_lookup(locator, ns, 0) : id_lookup(locator, 0);
  };
  for (const a_cached_token *t = first; t != nullptr && t != name; previous = t, t = t->next) {
    if (t->code == tok_colon_colon && !qualified && cls == nullptr &&
        (previous == nullptr || (previous->code != tok_identifier && previous->code != tok_gt))) {
      qualified = true;
      ns = nullptr;
      continue;
    }
    if (t->code == tok_colon_colon && (qualified || cls != nullptr) && previous != nullptr &&
        previous->code == tok_identifier)
      continue;
    a_symbol *s = nullptr;
    if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->next != nullptr &&
        t->next->code == tok_colon_colon) {
      a_locator locator = t->extra.locator;
      locator.symbol = nullptr;
      s = look_up(&locator);
      while (s != nullptr && s->kind == sk_namespace_projection)
        s = s->kind_data.projected;
    }
    a_type_ptr named_class = s != nullptr && s->kind != sk_namespace && template_info_of(s) == nullptr
                                 ? class_type_of_symbol(s)
                                 : nullptr;
    cls = named_class != nullptr ? f_skip_typerefs(named_class) : nullptr;
    if (s != nullptr && s->kind == sk_namespace) {
      qualified = true;
      ns = s->kind_data.name_space;
    } else {
      qualified = false;
    }
  }
  if (name == nullptr || name->extra_kind != ctk_locator)
    return nullptr;
  a_locator locator = name->extra.locator;
  locator.symbol = nullptr;
  return look_up(&locator);
}

a_cached_token *member_qualifier_of(const a_token_cache &tokens, a_cached_token **member_name,
                                    a_cached_token **member_template) {
  a_token_nesting nesting;
  // Inside the parentheses of a declarator ("int (*A<T>::p)(int)"): a "(" before "*", "&"
  // or "(", then only those and qualifiers.
  a_boolean in_declarator = false;
  for (a_cached_token *t = tokens.first; t != nullptr && t->code != tok_end_of_source;
       t = t->next) {
    if (nesting.at_top() &&
        (t->code == tok_lbrace || t->code == tok_assign || t->code == tok_semicolon))
      break;
    if ((nesting.at_top() || in_declarator) && t->code == tok_identifier && t->next != nullptr &&
        t->next->code == tok_lt) {
      if (template_info_of(symbol_named_by(tokens.first, t)) != nullptr) {
        a_cached_token *u = after_template_args(t->next);
        a_cached_token *n = u != nullptr && u->code == tok_colon_colon ? u->next : nullptr;
        // A member of a member class template: "A<T>::Tm<U>::f", also of a member class's
        // member class template, "A<T>::In::Tm<U>::f".
        a_cached_token *m = n, *found_template = nullptr;
        while (member_template != nullptr && m != nullptr && m->code == tok_identifier &&
               m->next != nullptr && m->next->code == tok_colon_colon && m->next->next != nullptr &&
               m->next->next->code == tok_identifier)
          m = m->next->next;
        if (member_template != nullptr && m != nullptr && m->code == tok_identifier &&
            m->next != nullptr && m->next->code == tok_lt) {
          a_cached_token *v = after_template_args(m->next);
          if (v != nullptr && v->code == tok_colon_colon) {
            found_template = m;
            n = v->next;
          }
        }
        // A member of a member class: "A<T>::In::f".
        while (n != nullptr && n->code == tok_identifier && n->next != nullptr &&
               n->next->code == tok_colon_colon && n->next->next != nullptr &&
               (n->next->next->code == tok_identifier || n->next->next->code == tok_tilde ||
                n->next->next->code == kw_operator))
          n = n->next->next;
        if (n != nullptr && n->code == tok_tilde) {
          n = n->next;
          // "A<T>::~A<T>()": the destructor's name, its arguments left out.
          if (n != nullptr && n->code == tok_identifier && n->next != nullptr &&
              n->next->code == tok_lt && t->extra_kind == ctk_locator && n->extra_kind == ctk_locator &&
              n->extra.locator.header == t->extra.locator.header) {
            a_cached_token *after = after_template_args(n->next);
            if (after != nullptr && after->code == tok_lparen)
              n->next = after;
          }
        }
        if (n != nullptr &&
            (n->code == kw_operator ||
             (n->code == tok_identifier && n->next != nullptr &&
              (n->next->code == tok_lparen || n->next->code == tok_assign ||
               n->next->code == tok_semicolon || n->next->code == tok_lbracket ||
               (in_declarator && n->next->code == tok_rparen))))) {
          *member_name = n;
          if (member_template != nullptr)
            *member_template = found_template;
          return t;
        }
      }
    }
    if (t->code == tok_lparen)
      in_declarator = ((nesting.at_top() && t != tokens.first) || in_declarator) && t->next != nullptr &&
                      (t->next->code == tok_star || t->next->code == tok_and || t->next->code == tok_lparen);
    else if (t->code != tok_star && t->code != tok_and && t->code != kw_const && t->code != kw_volatile)
      in_declarator = false;
    nesting.note(t->code);
  }
  return nullptr;
}

// A definition that names the parameters an earlier declaration left unnamed
// ("template <int> struct U;"): the template's parameters take the definition's names.
void name_unnamed_template_params(a_class_template_info *templ, const a_class_template_info &written) {
  for (size_t i = 0; i < templ->params.size() && i < written.params.size(); ++i)
    if (templ->params[i]->name == nullptr && written.params[i]->name != nullptr)
      templ->params[i]->name = written.params[i]->name;
}

// The names of a declaration's template parameters in its tokens become those of another
// declaration of the same template.
void rename_template_params(a_token_cache *tokens, const a_class_template_info &from,
                            const a_class_template_info &to) {
  for (a_cached_token *t = tokens->first; t != nullptr; t = t->next)
    for (size_t i = 0; t->code == tok_identifier && i < from.params.size(); ++i)
      if (from.params[i]->name != nullptr && t->extra.locator.header == from.params[i]->name) {
        if (i < to.params.size() && to.params[i]->name != nullptr)
          t->extra.locator.header = to.params[i]->name;
        break;
      }
}

namespace {

// The class that the qualifier in front of a name token names ("C::" or "N::C::"), those
// tokens taken out of the cache (left in it without take); null when the name has none or it
// names no class.
a_type_ptr take_class_qualifier(a_token_cache *cache, a_cached_token *name, a_boolean take = true) {
  std::vector<a_cached_token *> tokens;
  for (a_cached_token *t = cache->first; t != nullptr && t != name; t = t->next)
    tokens.push_back(t);
  size_t start = tokens.size();
  while (start >= 2 && tokens[start - 1]->code == tok_colon_colon &&
         tokens[start - 2]->code == tok_identifier)
    start -= 2;
  if (start == tokens.size())
    return nullptr;
  a_type_ptr cls = nullptr;
  a_namespace_ptr ns = nullptr;
  for (size_t i = start; i < tokens.size(); i += 2) {
    a_locator locator = tokens[i]->extra.locator;
    locator.symbol = nullptr;
    a_symbol *s = cls != nullptr   ? class_member_id_lookup(&locator, cls, 0)
                  : ns != nullptr  ? namespace_member_id_lookup(&locator, ns, 0)
                  : i == start     ? id_lookup(&locator, 0)
                                   : nullptr;
    while (s != nullptr && s->kind == sk_namespace_projection)
      s = s->kind_data.projected;
    cls = nullptr;
    if (s != nullptr && s->kind == sk_namespace)
      ns = s->kind_data.name_space;
    else if ((cls = class_type_of_symbol(s)) == nullptr)
      return nullptr;
  }
  if (cls == nullptr ||
      (class_instance_of(cls) != nullptr && !class_instance_of(cls)->explicit_specialization))
    return nullptr;
  if (!take)
    return cls;
  if (start == 0)
    cache->first = name;
  else
    tokens[start - 1]->next = name;
  return cls;
}

// Names no function template may have: "main" (466), and operator new or delete with the one
// parameter of the usual forms, "operator new(size_t)" (556) and "operator delete(void *)"
// (507), new[] and delete[] alike. True when reported: the declaration declares nothing.
a_boolean function_template_name_refused(const a_function_template_info &info) {
  const a_locator &name = info.name_token->extra.locator;
  if (name.header == nullptr || locator_is_qualified(&name))
    return false;
  if (std::strcmp(name.header->name, "main") == 0 && !(name.qual_flags & LQ_OPERATOR_NAME) &&
      scope_entry(scope_stk_top)->kind != ssk_class) {
    error_at_pos(466, &info.name_token->position);
    return true;
  }
  if ((name.qual_flags & LQ_OPERATOR_NAME) && operator_is_allocation_function(name.special) &&
      info.param_types.size() == 1) {
    error_at_pos(name.special == 1 || name.special == 3 ? 556 : 507, &info.name_token->position);
    return true;
  }
  return false;
}

// "template <class T> void N::f(T)" where the current namespace does not enclose N: 551 for a
// definition, 755 for a declaration (true: it declares nothing).
a_boolean qualified_template_outside_its_namespace(a_function_template_info *info,
                                                   const a_locator *locator) {
  a_symbol *named = template_named_through_namespace(info, locator);
  if (named == nullptr || named->parent == nullptr ||
      current_namespace_encloses(static_cast<a_namespace_ptr>(named->parent)))
    return false;
  error_at_pos_with_sym(info->has_body ? 551 : 755, &info->name_token->position, named);
  return true;
}

// A redeclaration of a function template gives a parameter a default argument that the
// earlier declaration lacked: 803 once the template has instances, else 802 (nonstandard).
void check_redeclared_template_defaults(const a_function_template_info &earlier,
                                        const a_function_template_info &info) {
  for (size_t i = 0; i < info.param_has_default.size(); ++i) {
    if (!info.param_has_default[i] ||
        (i < earlier.param_has_default.size() && earlier.param_has_default[i]))
      continue;
    if (!earlier.instances.empty())
      error_at_pos(803, &info.default_positions[i]);
    else
      diag_at_pos(strict ? static_cast<a_diag_severity>(strict_severity) : es_warning, 802,
                  &info.default_positions[i]);
    return;
  }
}

// With "guiding_decls", a function of the template's name declared before it, used and
// not defined, whose type the template could generate: 750 for each.
void check_functions_used_before_template(a_function_template_info *info, a_symbol *functions) {
  if (!guiding_decls || info->member_of != nullptr || functions == nullptr)
    return;
  auto check = [&](a_symbol *s) {
    if (s->kind != sk_routine || s->kind_data.routine == nullptr)
      return;
    a_routine_ptr r = s->kind_data.routine;
    if (r->has_definition || !(r->called || r->address_taken || symbol_is_referenced(s)))
      return;
    a_type_ptr type = f_skip_typerefs(r->type);
    if (type->kind != tk_routine || type->variant.routine.extra_info == nullptr)
      return;
    std::vector<a_type_ptr> declared;
    for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr;
         p = p->next)
      declared.push_back(p->type);
    std::vector<a_template_arg_value> args;
    if (deduce_from_parameter_types(info, nullptr, declared, &args, type->variant.routine.return_type))
      error_at_pos_with_sym(750, &info->name_token->position, s);
  };
  if (functions->kind == sk_overloaded_function)
    for (a_symbol *f = functions->kind_data.overload_first; f != nullptr; f = f->next)
      check(f);
  else
    check(functions);
}

// The name whose template argument list the closer ends ("f" of "f<T *>"), or null.
const a_cached_token *name_before_argument_list(const a_token_cache &cache,
                                                const a_cached_token *closer) {
  for (const a_cached_token *t = cache.first; t != nullptr && t != closer; t = t->next) {
    if (t->code != tok_identifier || t->next == nullptr || t->next->code != tok_lt)
      continue;
    int angles = 0;
    a_token_nesting nesting;
    for (const a_cached_token *u = t->next; u != nullptr; u = u->next) {
      if (nesting.at_top() && u->code == tok_lt)
        ++angles;
      else if (nesting.at_top() && u->code == tok_gt && --angles == 0) {
        if (u == closer)
          return t;
        break;
      }
      nesting.note(u->code);
    }
  }
  return nullptr;
}

// "template <class T> int Q::f(T)" outside a class: a qualifier that names no class or
// namespace, or a namespace (or "::") that declares no such name, is reported as in the
// same declaration without its template header, and the declaration declares nothing
// (true). A class's members defined outside it are checked where they are taken.
a_boolean qualified_name_names_nothing(a_function_template_info *info) {
  if (scope_entry(scope_stk_top)->kind == ssk_class)
    return false;
  std::vector<a_cached_token *> before;
  for (a_cached_token *t = info->definition.first; t != nullptr && t != info->name_token; t = t->next)
    before.push_back(t);
  size_t start = before.size();
  while (start >= 2 && before[start - 1]->code == tok_colon_colon &&
         before[start - 2]->code == tok_identifier)
    start -= 2;
  if (start >= 1 && before[start - 1]->code == tok_colon_colon)
    --start; // "::f"
  if (start == before.size() &&
      !(info->name_token->extra_kind == ctk_locator &&
        (info->name_token->extra.locator.qual_flags & LQ_GLOBAL_QUALIFIED)))
    return false;
  a_token_cache name;
  init_token_cache(&name, 1);
  for (size_t i = start; i <= before.size(); ++i) {
    const a_cached_token *c = i < before.size() ? before[i] : info->name_token;
    a_cached_token *copy = copy_of_cached_token(c);
    append_cached_token(&name, copy);
  }
  add_end_of_source_token_to_cache(&name);
  rescan_reusable_token_cache(&name);
  a_boolean scanned = coalesce_qualified_name();
  a_locator locator = curr_token_locator;
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  if (!scanned)
    return true;
  if (locator_qualifying_class(&locator) != nullptr && info->has_body)
    return false;
  a_locator l = locator;
  if (qualified_id_lookup(&l, 0) == nullptr) {
    report_no_qualified_member(&locator);
    return true;
  }
  if (start + 1 == before.size()) {
    // "::f": the template of the global scope; the "::" leaves the definition and the header,
    // whose name stands for each instance's.
    auto drop_global_qualifier = [](a_token_cache *cache, a_cached_token *name) {
      a_cached_token *prior = nullptr;
      for (a_cached_token *t = cache->first; t != nullptr && t != name; t = t->next)
        if (t->next == name)
          prior = t;
      if (prior == nullptr || prior->code != tok_colon_colon)
        return;
      if (cache->first == prior) {
        cache->first = name;
        return;
      }
      for (a_cached_token *t = cache->first; t != nullptr; t = t->next)
        if (t->next == prior) {
          t->next = name;
          return;
        }
    };
    drop_global_qualifier(&info->definition, info->name_token);
    if (info->header_name_token != nullptr)
      drop_global_qualifier(&info->header, info->header_name_token);
  }
  return false;
}

// Whether each parameter of a declaration's cached parameters is written with a default.
std::vector<a_boolean> defaults_written(const a_function_template_info &info) {
  std::vector<a_boolean> written;
  for (const auto &tokens : info.param_types) {
    a_token_nesting inner;
    a_boolean has_default = false;
    for (const a_cached_token *t = tokens->first; t != nullptr && !has_default; t = t->next) {
      has_default = inner.at_top() && t->code == tok_assign;
      inner.note(t->code);
    }
    written.push_back(has_default);
  }
  return written;
}

// "template <class T> int C::f(T) {...}": the definition of a member function template of
// a class that is no template, which takes the place of its declaration in the class
// (read with the declaration's default arguments and the definition's parameter names).
// False for any other declaration.
// A class-qualified function template whose class has no member template of the name: 135
// when the class has no member of the name, 493 for a set of functions, else 147.
void report_no_member_template(a_symbol *found, a_type_ptr cls, const a_source_position *position,
                               a_symbol_header *name) {
  if (found != nullptr && found->kind == sk_overloaded_function)
    error_at_pos_with_sym(493, position, found);
  else if (found != nullptr)
    error_at_pos_with_sym(147, position, found);
  else if (a_symbol *class_symbol = cls->source_corresp.symbol)
    error_at_pos_with_str_and_sym(135, position, name->name, class_symbol);
  else
    error_at_pos_with_str(20, position, name->name);
}

// "template <class T> void A::f(T);" for a member template of A, outside Microsoft mode:
// 392; for a class without such a template, the message of its definition. The declaration
// then declares nothing (true).
a_boolean member_template_redeclared_outside_class(a_function_template_info *info) {
  if (info->has_body || microsoft || scope_entry(scope_stk_top)->kind == ssk_class)
    return false;
  a_type_ptr cls = take_class_qualifier(&info->definition, info->name_token, false);
  if (cls == nullptr)
    return false;
  a_locator locator = info->name_token->extra.locator;
  locator.symbol = nullptr;
  a_symbol *found = class_member_id_lookup(&locator, cls, 0);
  a_symbol *templ = found != nullptr && found->kind == sk_function_template ? found : nullptr;
  if (found != nullptr && found->kind == sk_overloaded_function)
    for (a_symbol *f = found->kind_data.overload_first; f != nullptr && templ == nullptr; f = f->next)
      if (f->kind == sk_function_template)
        templ = f;
  if (templ == nullptr)
    report_no_member_template(found, cls, &info->name_token->position, locator.header);
  else
    error_at_pos_with_sym(392, &info->name_token->position, templ);
  return true;
}

a_boolean member_template_defined_outside_class(a_function_template_info *info) {
  if (member_template_redeclared_outside_class(info))
    return true;
  if (!info->has_body)
    return false;
  a_source_position position = info->name_token->position;
  a_type_ptr cls = take_class_qualifier(&info->definition, info->name_token);
  if (cls == nullptr)
    return false;
  take_class_qualifier(&info->header, info->header_name_token);
  a_locator locator = info->name_token->extra.locator;
  locator.symbol = nullptr;
  a_symbol *found = class_member_id_lookup(&locator, cls, 0);
  a_symbol *templ = found != nullptr && found->kind == sk_function_template ? found : nullptr;
  if (found != nullptr && found->kind == sk_overloaded_function)
    for (a_symbol *f = found->kind_data.overload_first; f != nullptr; f = f->next)
      if (f->kind == sk_function_template && templ == nullptr)
        templ = f;
  // The declaration whose parameter types the definition writes alike. A qualified name in
  // a parameter type ("A::X" against "X") is not compared: the counts decide.
  auto written_qualified = [](const a_function_template_info &f) {
    for (const auto &tokens : f.param_types)
      for (const a_cached_token *t = tokens->first; t != nullptr; t = t->next)
        if (t->code == tok_colon_colon)
          return true;
    return false;
  };
  auto same_types = [&](const a_function_template_info &o) {
    if (written_qualified(o) || written_qualified(*info))
      return true;
    for (size_t i = 0; i < o.param_types.size(); ++i)
      if (!same_parameter_types(o.param_types[i]->first, nullptr, o.params, info->param_types[i]->first,
                                nullptr, info->params))
        return false;
    return true;
  };
  a_function_template_info *o = function_template_info_of(templ);
  for (; o != nullptr; o = o->next_overload)
    if (!o->has_body && o->param_types.size() == info->param_types.size() &&
        o->has_ellipsis == info->has_ellipsis && o->params.params.size() == info->params.params.size() &&
        same_types(*o))
      break;
  if (o == nullptr && templ != nullptr) {
    // Defined before: 247. "template <class T> void A::f(T *)" of "template <class T> void
    // f(T)": no declaration of the class's is defined, 147.
    a_boolean defined = false;
    for (a_function_template_info *d = function_template_info_of(templ); d != nullptr; d = d->next_overload)
      defined = defined || (d->has_body && d->param_types.size() == info->param_types.size() &&
                            d->has_ellipsis == info->has_ellipsis &&
                            d->params.params.size() == info->params.params.size() && same_types(*d));
    error_at_pos_with_sym(defined ? 247 : 147, &position, templ);
    return true;
  }
  if (o == nullptr) {
    report_no_member_template(found, cls, &position, locator.header);
    return true;
  }
  // The declaration's own tokens stay for declaring instances and deduction; its
  // parameters take the definition's names.
  rename_template_params(&o->header, o->params, info->params);
  if (o->conversion_tokens.first != nullptr)
    rename_template_params(&o->conversion_tokens, o->params, info->params);
  if (!o->patterns_read)
    for (auto &tokens : o->param_types)
      rename_template_params(tokens.get(), o->params, info->params);
  for (size_t i = 0; i < o->params.params.size(); ++i)
    if (info->params.params[i]->name != nullptr)
      o->params.params[i]->name = info->params.params[i]->name;
  o->name_token = info->name_token;
  o->definition = info->definition;
  o->has_body = true;
  o->defaults_in_definition = defaults_written(*info);
  check_plain_member_function_template_prototype(o, true);
  return true;
}
} // namespace

// Whether the declaration says "inline" before the template's name.
a_boolean declared_inline(const a_function_template_info *info) {
  for (a_cached_token *t = info->definition.first; t != nullptr && t != info->name_token; t = t->next)
    if (t->code == kw_inline)
      return true;
  return false;
}

namespace {

// An exported function template at namespace scope, once it has its definition (an inline
// one is never exported).
void note_exported_definition(a_function_template_info *info) {
  an_exported_definition entry{info, nullptr, nullptr};
  if (!info->exported || !info->has_body || info->member_of != nullptr || declared_inline(info) ||
      std::find(exported_definitions.begin(), exported_definitions.end(), entry) !=
          exported_definitions.end())
    return;
  exported_definitions.push_back(entry);
}

// The "friend" that begins a cached declaration (after its pragmas) is dropped: the
// declaration is read again at namespace scope.
void drop_leading_friend(a_token_cache *cache) {
  a_cached_token *before = nullptr;
  for (a_cached_token *t = cache->first; t != nullptr; before = t, t = t->next) {
    if (t->code == tok_error)
      continue; // a pragma
    if (t->code != kw_friend)
      return;
    (before != nullptr ? before->next : cache->first) = t->next;
    if (cache->last == t)
      cache->last = before;
    return;
  }
}

// "template <class O> friend bool ahead(const C &, const O &) {...}" in the body of C: a
// template of the namespace around C that only C's friends list names (ordinary lookup does
// not see it); its instances are C's friends, read with C's instance bound.
int template_param_index(const a_class_template_info &params, const a_symbol_header *name);

// Whether a friend template that an instance declares names what differs from instance
// to instance (the class template's parameters, its name, the class's members): it then
// declares another template in each instance. Asked in the instance's scopes.
a_boolean names_instance_entities(const a_function_template_info &info) {
  if (info.params.enclosing_instance == nullptr)
    return false;
  for (const a_cached_token *t = info.header.first; t != nullptr; t = t->next) {
    if (t->code != tok_identifier || t->extra_kind != ctk_locator || t == info.header_name_token ||
        template_param_index(info.params, t->extra.locator.header) >= 0)
      continue;
    for (a_class_instance *e = info.params.enclosing_instance; e != nullptr && e->source != nullptr;
         e = e->source->enclosing_instance)
      if (template_param_index(*e->source, t->extra.locator.header) >= 0)
        return true;
    a_locator locator = t->extra.locator;
    locator.symbol = nullptr;
    a_symbol *found = id_lookup(&locator, 0);
    if (found != nullptr &&
        ((found->flags2 & SF2_TEMPLATE_PARAM_BINDING) || (found->flags1 & SF1_IS_CLASS_MEMBER) ||
         own_instance_of_template(found) != nullptr))
      return true;
  }
  return false;
}

// The first friend template defined in a class of namespace ns with the same declaration
// as info: in another class, or in another instance of the same class template. Null when
// none is.
a_symbol *friend_template_defined_alike(const a_function_template_info &info, a_namespace_ptr ns) {
  if (info.read_for_prototype || info.differs_by_instance)
    return nullptr;
  const a_symbol_header *name = info.name_token->extra.locator.header;
  a_symbol *first = nullptr;
  for (const auto &entry : friend_function_templates)
    for (a_symbol *other : entry.second) {
      a_function_template_info *o = function_template_info_of(other);
      if (other->header != name || other->parent != ns || o == nullptr || o->read_for_prototype ||
          o->differs_by_instance || !declare_same_function_template(*o, info))
        continue;
      if (first == nullptr || o->friend_number < function_template_info_of(first)->friend_number)
        first = other;
    }
  return first;
}
} // namespace

// "template <class T> void f(T);" at namespace scope and "template <class T> friend void
// f(T) {...}" in a class of that namespace: the friend's definition is the template's,
// read for its instances with that class's scopes reopened. Null when no class defines it.
a_function_template_info *friend_definition_of(const a_function_template_info *info) {
  a_symbol *found = friend_template_defined_alike(*info, template_namespace(&info->params));
  return found != nullptr ? function_template_info_of(found) : nullptr;
}

// Whether the namespace of a friend template defined in a class declares that template
// itself ("template <class T> void f(T);"): lookup finds that one, which the friend defines.
a_boolean friend_defines_namespace_template(a_symbol *friend_template) {
  a_function_template_info *info = function_template_info_of(friend_template);
  if (info == nullptr || info->read_for_prototype || info->differs_by_instance)
    return false;
  a_locator l = empty_locator;
  l.header = friend_template->header;
  l.position = info->name_token->position;
  a_symbol *found =
      namespace_member_id_lookup(&l, static_cast<a_namespace_ptr>(friend_template->parent), LUF_SEE_INVISIBLE);
  if (found != nullptr && found->kind == sk_overloaded_function)
    for (a_symbol *f = found->kind_data.overload_first; f != nullptr; f = f->next)
      if (f->kind == sk_function_template)
        found = f;
  for (a_function_template_info *o = function_template_info_of(found); o != nullptr; o = o->next_overload)
    if (!o->has_body && o->friend_of == nullptr && declare_same_function_template(*o, *info))
      return true;
  return false;
}

namespace {

// A friend template defined again, in a class or in ns itself: 247.
void check_friend_template_redefinition(const a_function_template_info &info, a_namespace_ptr ns) {
  a_symbol *defined = friend_template_defined_alike(info, ns);
  if (defined == nullptr && !info.read_for_prototype && !info.differs_by_instance) {
    a_locator l = empty_locator;
    l.header = info.name_token->extra.locator.header;
    l.position = info.name_token->position;
    a_symbol *found = namespace_member_id_lookup(&l, ns, LUF_SEE_INVISIBLE);
    if (found != nullptr && found->kind == sk_overloaded_function)
      for (a_symbol *f = found->kind_data.overload_first; f != nullptr; f = f->next)
        if (f->kind == sk_function_template)
          found = f;
    for (a_function_template_info *o = function_template_info_of(found); o != nullptr && defined == nullptr;
         o = o->next_overload)
      if (o->has_body && declare_same_function_template(*o, info))
        defined = found;
  }
  if (defined != nullptr)
    error_at_pos_with_sym(247, &info.name_token->position, defined);
}
} // namespace

// A friend template defined in the class that declares it: its names are looked up in that
// class first.
a_boolean friend_defined_in_class(const a_function_template_info &info) {
  return info.friend_of != nullptr && info.member_of == nullptr && info.has_body;
}

// The function template whose instance's declaration is being substituted or read: a
// class that befriends the template lets it name its private members there ("template
// <class U> friend typename A<U>::value get(const A<U> &);"), before the instance is the
// class's friend.
const a_function_template_info *declaring_instance_of = nullptr;

a_boolean instance_declaration_befriended(a_type_ptr owner) {
  const a_function_template_info *info = declaring_instance_of;
  if (info == nullptr || info->member_of != nullptr || owner == nullptr)
    return false;
  if (info->friend_of != nullptr && f_skip_typerefs(info->friend_of) == owner)
    return true;
  for (const auto &f : friend_templates)
    if (f.befriending != nullptr && f_skip_typerefs(f.befriending) == owner &&
        friend_names_template(f, info->params.symbol,
                              template_namespace(&info->params)))
      return true;
  return false;
}

// The friend function templates declared in the unit so far (their instances are named
// apart by the number).
unsigned long friend_templates_made = 0;

namespace {

void declare_friend_function_template(std::unique_ptr<a_function_template_info> info) {
  a_type_ptr cls = f_skip_typerefs(scope_entry(scope_stk_top)->assoc_type);
  drop_leading_friend(&info->definition);
  drop_leading_friend(&info->header);
  info->friend_of = cls;
  info->friend_number = ++friend_templates_made;
  info->read_for_prototype = reading_prototype;
  if (!instantiation_stack.empty())
    info->params.enclosing_instance = instantiation_stack.back();
  info->differs_by_instance = names_instance_entities(*info);
  const a_locator &name = info->name_token->extra.locator;
  a_symbol *symbol = make_symbol(sk_function_template, name.header, &info->name_token->position);
  // A class whose body is being read may not know its namespace yet: the scopes do.
  a_namespace_ptr ns = namespace_enclosing_class(cls);
  if (ns == nullptr && namespace_scope_index > 0)
    ns = scope_entry(namespace_scope_index)->assoc_namespace;
  check_friend_template_redefinition(*info, ns);
  symbol->parent = ns;
  auto *supplement = static_cast<a_template_symbol_supplement *>(
      alloc_in_region(0, sizeof(a_template_symbol_supplement)));
  std::memset(static_cast<void *>(supplement), 0, sizeof *supplement);
  init_token_cache(&supplement->cache, 0);
  symbol->kind_data.template_supplement = supplement;
  supplement->template_info = info.get();
  info->params.symbol = symbol;
  info->params.definition_sequence = info->declaration_sequence = ++decl_seq_counter;
  friend_function_templates[cls].push_back(symbol);
  unit_function_templates.push_back(std::move(info));
}

// "template <class U> int A<int>::f(U) {...}": a member template of an explicitly
// specialized class instance is defined as one of a plain class is. The qualifier's
// "A<int>" becomes one name, the instance's, in the declaration's tokens; false (nothing
// changed) when the qualifier names the template's parameters or no such instance. An
// instance that is not explicitly specialized needs a "template <>" of its own: 776 (with
// `reported` set), and the declaration declares nothing.
a_boolean name_specialized_instance_as_class(a_function_template_info *info, a_cached_token *qualifier,
                                             a_cached_token *member_name, a_boolean *reported,
                                             a_symbol_kind member_kind = sk_function_template) {
  *reported = false;
  a_cached_token *after = qualifier->next != nullptr ? after_template_args(qualifier->next) : nullptr;
  if (after == nullptr || after->code != tok_colon_colon)
    return false;
  for (a_cached_token *t = qualifier->next; t != after; t = t->next)
    for (const auto &p : info->params.params)
      if (t->code == tok_identifier && p->name != nullptr && t->extra.locator.header == p->name)
        return false;
  a_class_template_info *primary = template_info_of(symbol_named_by(info->definition.first, qualifier));
  if (primary == nullptr)
    return false;
  std::vector<a_template_arg_value> args;
  a_class_template_info params;
  if (!scan_qualifier_template_args(&params, qualifier, primary, &args))
    return false;
  a_class_instance *specialized = nullptr;
  for (a_class_instance *inst : primary->instances)
    if (inst->explicit_specialization && same_args(inst->args, args))
      specialized = inst;
  if (specialized == nullptr) {
    if (member_name != nullptr && member_name->code == tok_identifier && member_name->extra_kind == ctk_locator &&
        member_name->extra.locator.header != nullptr) {
      if (member_kind == sk_member_function && (member_name->next == nullptr || member_name->next->code != tok_lparen))
        member_kind = sk_static_data_member;
      a_symbol *member = make_symbol(member_kind, member_name->extra.locator.header, &member_name->position);
      diag_at_pos_with_sym(es_discretionary_error, 776, &member_name->position, member);
      *reported = true;
    }
    return false;
  }
  // The same qualifier in the definition and in the declaration up to the body.
  for (a_token_cache *cache : {&info->definition, &info->header}) {
    a_token_nesting nesting;
    for (a_cached_token *t = cache->first; t != nullptr && t->code != tok_end_of_source; t = t->next) {
      if (nesting.at_top() && t->code == tok_identifier && t->extra_kind == ctk_locator &&
          t->extra.locator.header == qualifier->extra.locator.header && t->next != nullptr &&
          t->next->code == tok_lt) {
        a_cached_token *u = after_template_args(t->next);
        if (u == nullptr || u->code != tok_colon_colon)
          break;
        t->extra.locator.header = specialized->symbol->header;
        t->next = u;
        break;
      }
      nesting.note(t->code);
    }
  }
  return true;
}

// A template parameter that no parameter type names cannot be deduced: 445, an error
// without distinct_template_signatures; with it a warning for constructors, nothing for the
// others (their arguments can be given explicitly). A conversion function template, known
// here by a stand-in name, is left alone.
void check_function_template_params_used(const a_function_template_info &info, a_boolean conversion) {
  if (conversion || (distinct_template_signatures && !info.is_constructor))
    return;
  for (const auto &param : info.params.params) {
    if (param->name == nullptr)
      continue;
    a_boolean used = false;
    auto scan = [&](const a_cached_token *first) {
      for (const a_cached_token *t = first; t != nullptr && t->code != tok_end_of_source; t = t->next)
        if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->extra.locator.header == param->name)
          used = true;
    };
    for (const auto &tokens : info.param_types)
      scan(tokens->first);
    if (used)
      continue;
    a_symbol *named = make_symbol(param->kind == tpk_nontype    ? sk_constant
                                  : param->kind == tpk_template ? sk_class_template
                                                                : sk_type,
                                  param->name, &param->position);
    named->flags1 |= SF1_TEMPLATE_PARAMETER;
    diag_at_pos_with_syms(distinct_template_signatures ? es_warning : es_error, 445, &param->position, named,
                          info.params.symbol);
  }
}

// A function template takes no default template arguments: 705 at the first.
void check_function_template_defaults(const a_class_template_info &params) {
  for (const auto &param : params.params)
    if (param->has_default) {
      diag_at_pos(microsoft && microsoft_version < 1201 ? es_warning : es_error, 705, &param->position);
      break;
    }
}

// The "throw (...)" list that follows the parameter list closed by close.
void read_exception_spec_tokens(a_cached_token *close, a_function_template_info *info) {
  a_cached_token *t = close != nullptr ? close->next : nullptr;
  while (t != nullptr && (t->code == kw_const || t->code == kw_volatile))
    t = t->next;
  if (t == nullptr || t->code != kw_throw || t->next == nullptr || t->next->code != tok_lparen)
    return;
  info->has_exception_spec = true;
  std::string key, text;
  int depth = 0;
  // A type its spelling identifies: one basic type keyword, template parameter or class
  // name, then "*" and "&" only ("unsigned" and "unsigned int", a typedef and its type,
  // "const T" and "T const" are told apart no further).
  a_boolean named = false;
  auto plain_name = [](a_token_kind code) {
    return code == kw_bool || code == kw_char || code == kw_wchar_t || code == kw_float ||
           code == kw_double || code == kw_void || code == kw_int;
  };
  auto finish_type = [&]() {
    named = false;
    if (!key.empty()) {
      info->exception_type_keys.push_back(key);
      info->exception_type_texts.push_back(text);
    }
    key.clear();
    text.clear();
  };
  for (t = t->next->next; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (depth == 0 && t->code == tok_rparen) {
      finish_type();
      return;
    }
    if (depth == 0 && t->code == tok_comma) {
      finish_type();
      continue;
    }
    if (t->code == tok_lparen || t->code == tok_lbracket || t->code == tok_lt)
      ++depth;
    else if (t->code == tok_rparen || t->code == tok_rbracket || t->code == tok_gt)
      --depth;
    std::string spelled;
    if (t->code == tok_identifier && t->extra_kind == ctk_locator &&
        t->extra.locator.header != nullptr &&
        !(t->extra.locator.qual_flags & (LQ_QUALIFIED | LQ_OPERATOR_NAME | LQ_CONVERSION_NAME))) {
      spelled = t->extra.locator.header->name;
      std::string number;
      for (size_t i = 0; i < info->params.params.size(); ++i)
        if (info->params.params[i]->name == t->extra.locator.header)
          number = "#" + std::to_string(i);
      a_symbol *visible = t->extra.locator.header->symbols;
      a_boolean class_name = visible != nullptr && (visible->kind == sk_class_or_struct_tag ||
                                                    visible->kind == sk_union_tag ||
                                                    visible->kind == sk_enum_tag);
      if (named || (number.empty() && !class_name))
        info->exception_spec_comparable = false;
      named = true;
      key += (number.empty() ? spelled : number) + " ";
    } else if (t->code != tok_identifier && t->extra_kind == 0 && token_names[t->code] != nullptr) {
      spelled = token_names[t->code];
      key += spelled + " ";
      if (plain_name(t->code) && !named)
        named = true;
      else if (!named || (t->code != tok_star && t->code != tok_and))
        info->exception_spec_comparable = false;
    } else {
      // A qualified name or a constant: left to the instances.
      info->exception_spec_comparable = false;
      return;
    }
    if (!text.empty() && (std::isalnum(static_cast<unsigned char>(text.back())) || text.back() == '_') &&
        (std::isalnum(static_cast<unsigned char>(spelled[0])) || spelled[0] == '_'))
      text += " ";
    else if (!text.empty() && (spelled == "*" || spelled == "&"))
      text += " ";
    text += spelled;
  }
  info->exception_spec_comparable = false;
}

// Every declaration of a function template gives the same set of types, or none gives any.
void compare_template_exception_specs(const a_function_template_info &before,
                                      const a_function_template_info &now, a_symbol *templ,
                                      const a_source_position *position) {
  if (!exceptions || templ == nullptr)
    return;
  a_diag_severity severity = microsoft && microsoft_version >= 1300 ? es_warning : es_error;
  if (!before.has_exception_spec && !now.has_exception_spec)
    return;
  if (!now.has_exception_spec) {
    diag_at_pos_with_sym(severity, 539, position, templ);
    return;
  }
  if (!before.has_exception_spec) {
    diag_at_pos_with_sym(severity, 541, position, templ);
    return;
  }
  if (!before.exception_spec_comparable || !now.exception_spec_comparable)
    return;
  auto only_in = [](const a_function_template_info &a, const a_function_template_info &b) {
    std::string list;
    for (size_t i = 0; i < a.exception_type_keys.size(); ++i) {
      const std::vector<std::string> &keys = b.exception_type_keys;
      if (std::find(keys.begin(), keys.end(), a.exception_type_keys[i]) != keys.end())
        continue;
      std::string quoted = "\"" + a.exception_type_texts[i] + "\"";
      if (list.find(quoted) != std::string::npos)
        continue;
      list += (list.empty() ? "" : ", ") + quoted;
    }
    return list;
  };
  report_differing_exception_lists(severity, position, templ, only_in(now, before),
                                   only_in(before, now));
}

// The position of a name among a template's parameters, -1 for none.
int template_param_index(const a_class_template_info &params, const a_symbol_header *name) {
  for (size_t i = 0; i < params.params.size(); ++i)
    if (name != nullptr && params.params[i]->name == name)
      return static_cast<int>(i);
  return -1;
}

// Whether a token says nothing about the declared entity's type: pragmas, and the
// specifiers that do not tell two function templates apart.
a_boolean passes_over_in_redeclaration(const a_cached_token *t) {
  return t->code == tok_error || t->code == kw_inline || t->code == kw_static || t->code == kw_extern;
}
} // namespace

// Whether two token lists (each up to its end or the given token) are the same, each
// template's parameters standing for the other's at the same place.
a_boolean same_template_tokens(const a_cached_token *a, const a_cached_token *a_end,
                               const a_class_template_info &pa, const a_cached_token *b,
                               const a_cached_token *b_end, const a_class_template_info &pb) {
  for (;;) {
    while (a != a_end && a != nullptr && passes_over_in_redeclaration(a))
      a = a->next;
    while (b != b_end && b != nullptr && passes_over_in_redeclaration(b))
      b = b->next;
    a_boolean a_done = a == a_end || a == nullptr || a->code == tok_end_of_source;
    a_boolean b_done = b == b_end || b == nullptr || b->code == tok_end_of_source;
    if (a_done || b_done)
      return a_done && b_done;
    if (a->code != b->code || a->extra_kind != b->extra_kind)
      return false;
    if (a->extra_kind == ctk_locator) {
      int ia = template_param_index(pa, a->extra.locator.header);
      int ib = template_param_index(pb, b->extra.locator.header);
      if (ia != ib || (ia < 0 && a->extra.locator.header != b->extra.locator.header))
        return false;
    } else if (a->extra_kind == ctk_constant) {
      if (a->extra.constant == nullptr || b->extra.constant == nullptr
              ? a->extra.constant != b->extra.constant
              : !compare_constants_exact(a->extra.constant, b->extra.constant))
        return false;
    }
    a = a->next;
    b = b->next;
  }
}

namespace {

// The ")" that closes the parameter list after a function template's name.
const a_cached_token *parameter_list_close(const a_cached_token *name) {
  if (name == nullptr || name->next == nullptr || name->next->code != tok_lparen)
    return nullptr;
  a_token_nesting nesting;
  for (const a_cached_token *t = name->next; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    nesting.note(t->code);
    if (nesting.at_top())
      return t;
  }
  return nullptr;
}

// One token of a parameter type as two declarations of a function template compare it:
// a token written, or one put in by the adjustments (null: its code alone).
struct a_compared_token {
  a_token_kind code;
  const a_cached_token *token;
};

// The parameter's type as it counts for the function's type: without the parameter's name
// and its default argument, without "const" and "volatile" on the parameter itself, an array
// as a pointer ("T[]", "T[3]": "T *") and a function as a pointer to it ("T ()": "T (*)()").
std::vector<a_compared_token> adjusted_parameter_tokens(const a_cached_token *first,
                                                        const a_cached_token *end,
                                                        const a_class_template_info &params) {
  std::vector<const a_cached_token *> tokens;
  a_token_nesting nesting;
  for (const a_cached_token *t = first; t != nullptr && t != end && t->code != tok_end_of_source;
       t = t->next) {
    if (nesting.at_top() && t->code == tok_assign)
      break;
    nesting.note(t->code);
    tokens.push_back(t);
  }
  auto names_type = [](const a_cached_token *t) {
    return t->code == tok_identifier || t->code == tok_gt || t->code == tok_shift_right ||
           (t->code != kw_const && t->code != kw_volatile && t->extra_kind == 0 &&
            token_names[t->code] != nullptr && std::isalpha(static_cast<unsigned char>(token_names[t->code][0])));
  };
  // The parameter's name: an identifier (no template parameter) after the type, before the
  // end, ")", "[" or a parameter list.
  a_boolean type_seen = false;
  int angles = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const a_cached_token *t = tokens[i];
    angles += t->code == tok_lt ? 1 : t->code == tok_gt && angles > 0 ? -1 : 0;
    if (type_seen && angles == 0 && t->code == tok_identifier && t->extra_kind == ctk_locator &&
        template_param_index(params, t->extra.locator.header) < 0 &&
        tokens[i - 1]->code != tok_colon_colon && (i + 1 == tokens.size() ||
        tokens[i + 1]->code == tok_rparen || tokens[i + 1]->code == tok_lbracket ||
        tokens[i + 1]->code == tok_lparen) &&
        (names_type(tokens[i - 1]) || tokens[i - 1]->code == tok_star || tokens[i - 1]->code == tok_and ||
         tokens[i - 1]->code == tok_lparen || tokens[i - 1]->code == kw_const ||
         tokens[i - 1]->code == kw_volatile)) {
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    if (names_type(t) && t->code != tok_gt)
      type_seen = true;
  }
  // Where the declarator's operators at the outer level are.
  std::vector<a_compared_token> out;
  int depth = 0;
  angles = 0;
  size_t array_at = tokens.size(), function_at = tokens.size();
  a_boolean paren_seen = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    a_token_kind code = tokens[i]->code;
    a_boolean first_paren = depth == 0 && angles == 0 && code == tok_lparen && !paren_seen;
    paren_seen = paren_seen || first_paren;
    if (depth == 0 && angles == 0 && code == tok_lbracket && array_at == tokens.size() &&
        function_at == tokens.size())
      array_at = i;
    if (first_paren && i > 0 && function_at == tokens.size() &&
        array_at == tokens.size() &&
        !(i + 1 < tokens.size() && (tokens[i + 1]->code == tok_star || tokens[i + 1]->code == tok_and ||
                                    tokens[i + 1]->code == tok_colon_colon ||
                                    (tokens[i + 1]->code == tok_identifier && i + 2 < tokens.size() &&
                                     tokens[i + 2]->code == tok_colon_colon))))
      function_at = i;
    depth += code == tok_lparen || code == tok_lbracket ? 1 : code == tok_rparen || code == tok_rbracket ? -1 : 0;
    if (depth == 0)
      angles += code == tok_lt ? 1 : code == tok_gt && angles > 0 ? -1 : 0;
  }
  // "const" and "volatile" that nothing at the outer level follows qualify the parameter.
  auto qualifies_parameter = [&](size_t i) {
    if (tokens[i]->code != kw_const && tokens[i]->code != kw_volatile)
      return false;
    if (array_at != tokens.size() || function_at != tokens.size())
      return false;
    int d = 0, a = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
      a_token_kind code = tokens[k]->code;
      if (k > i && d == 0 && a == 0 &&
          (code == tok_star || code == tok_and || code == tok_lparen || code == tok_lbracket))
        return false;
      if (k < i && d == 0 && a == 0 && code == tok_lparen)
        return false;
      d += code == tok_lparen || code == tok_lbracket ? 1 : code == tok_rparen || code == tok_rbracket ? -1 : 0;
      if (d == 0)
        a += code == tok_lt ? 1 : code == tok_gt && a > 0 ? -1 : 0;
    }
    return d == 0 && a == 0;
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i == array_at) {
      out.push_back({tok_star, nullptr});
      int d = 0;
      for (; i < tokens.size(); ++i) {
        d += tokens[i]->code == tok_lbracket ? 1 : tokens[i]->code == tok_rbracket ? -1 : 0;
        if (d == 0)
          break;
      }
      continue;
    }
    if (i == function_at) {
      out.push_back({tok_lparen, nullptr});
      out.push_back({tok_star, nullptr});
      out.push_back({tok_rparen, nullptr});
    }
    if (qualifies_parameter(i))
      continue;
    out.push_back({tokens[i]->code, tokens[i]});
  }
  return out;
}
} // namespace

a_boolean same_parameter_types(const a_cached_token *a, const a_cached_token *a_end,
                               const a_class_template_info &pa, const a_cached_token *b,
                               const a_cached_token *b_end, const a_class_template_info &pb) {
  std::vector<a_compared_token> x = adjusted_parameter_tokens(a, a_end, pa);
  std::vector<a_compared_token> y = adjusted_parameter_tokens(b, b_end, pb);
  if (x.size() != y.size())
    return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].code != y[i].code)
      return false;
    if (x[i].token == nullptr || y[i].token == nullptr)
      continue; // punctuation put in: its code says it all
    if (!same_template_tokens(x[i].token, x[i].token->next, pa, y[i].token, y[i].token->next, pb))
      return false;
  }
  return true;
}

namespace {

// The end of a function template's declarator before its throw list (or before its end):
// a declaration may leave the throw list out or write it differently and still declare
// the template.
const a_cached_token *exception_specification_start(const a_cached_token *from) {
  for (const a_cached_token *t = from; t != nullptr && t->code != tok_end_of_source; t = t->next)
    if (t->code == kw_throw || t->code == tok_semicolon || t->code == tok_lbrace)
      return t;
  return nullptr;
}
} // namespace

// Whether two function templates declare the same template: parameters of the same kinds,
// the same return type, parameter types and qualifiers, whatever the parameters' names.
a_boolean declare_same_function_template(const a_function_template_info &a,
                                         const a_function_template_info &b) {
  if (a.params.params.size() != b.params.params.size() || a.param_types.size() != b.param_types.size() ||
      a.has_ellipsis != b.has_ellipsis || a.conversion_tokens.first != nullptr ||
      b.conversion_tokens.first != nullptr)
    return false;
  for (size_t i = 0; i < a.params.params.size(); ++i) {
    const a_template_param_info &pa = *a.params.params[i], &pb = *b.params.params[i];
    if (pa.kind != pb.kind || (pa.kind == tpk_template && pa.inner_kinds != pb.inner_kinds))
      return false;
    if (pa.kind == tpk_nontype && pa.dependent_type != pb.dependent_type)
      return false;
    if (pa.kind == tpk_nontype && !pa.dependent_type && pa.type != nullptr && pb.type != nullptr &&
        !f_identical_types(pa.type, pb.type, 0))
      return false;
  }
  for (size_t i = 0; i < a.param_types.size(); ++i)
    if (!same_parameter_types(a.param_types[i]->first, nullptr, a.params, b.param_types[i]->first,
                              nullptr, b.params))
      return false;
  const a_cached_token *a_close = parameter_list_close(a.header_name_token);
  const a_cached_token *b_close = parameter_list_close(b.header_name_token);
  if (a_close == nullptr || b_close == nullptr)
    return false;
  return same_template_tokens(a.header.first, a.header_name_token, a.params, b.header.first,
                              b.header_name_token, b.params) &&
         same_template_tokens(a_close->next, exception_specification_start(a_close->next), a.params,
                              b_close->next, exception_specification_start(b_close->next), b.params);
}

void function_template_declaration(std::unique_ptr<a_class_template_info> params) {
  auto info = std::make_unique<a_function_template_info>();
  info->exported = declaring_exported_template;
  info->params.params = std::move(params->params);
  init_token_cache(&info->header, 1);
  init_token_cache(&info->definition, 1);
  a_token_nesting nesting;
  a_cached_token *before_paren = nullptr, *paren = nullptr, *header_before_paren = nullptr;
  a_token_cache *param_tokens = nullptr;
  int param_depth = 0, param_angles = 0;
  a_boolean initializer = false; // "= {...}" of a static data member is no body
  a_token_kind previous = tok_end_of_source, before_previous = tok_end_of_source;
  a_boolean conversion = false, qualified_conversion = false;
  a_source_position conversion_position = curr_token_pos;
  // A ">" that closes no template argument list before the parameter list ("T f> T f(T)").
  a_boolean stray_gt = false;
  a_source_position stray_gt_position = curr_token_pos;
  int declarator_parens = 0;
  a_boolean ctor_initializers = false;
  a_boolean function_try = false;
  // Template argument lists before the parameter list ("enable_if<(N > 0), T>::type"): a
  // "(" inside one opens no parameter list.
  int angles = 0;
  while (curr_token != tok_end_of_source) {
    if (nesting.at_top() && curr_token == tok_semicolon)
      break;
    if (paren == nullptr && nesting.at_top() && curr_token == kw_virtual) {
      // Refused, and left out: the instances are no virtual functions.
      error_at_curr_pos(774);
      get_token();
      continue;
    }
    if (paren == nullptr && nesting.at_top() && previous != kw_operator) {
      if (curr_token == tok_lt)
        ++angles;
      else if (curr_token == tok_gt && angles > 0)
        --angles;
      else if (curr_token == tok_gt && !stray_gt) {
        stray_gt = true;
        stray_gt_position = curr_token_pos;
      } else if (curr_token == tok_shift_right)
        angles = angles > 2 ? angles - 2 : 0;
    }
    if (paren == nullptr && nesting.at_top() && curr_token == kw_operator &&
        operator_kind_of_token(peek_next_token(nullptr)) == 0) {
      conversion_position = curr_token_pos;
      if (previous != tok_colon_colon)
        conversion = true;
      else if (before_previous == tok_identifier)
        conversion = qualified_conversion = true; // "C::operator U", defined outside C
    }
    // An operator function's name ("operator +", "operator ()") reads as one name; after
    // "::" it names a member of a class template, read again for each instance.
    // After "C::" of a class that is no template it is the member's name.
    if (paren == nullptr && nesting.at_top() && curr_token == kw_operator &&
        (previous != tok_colon_colon || before_previous == tok_identifier) &&
        operator_kind_of_token(peek_next_token(nullptr)) != 0)
      coalesce_operator_name();
    before_previous = previous;
    previous = curr_token;
    // ("A<T>::operator=" is a name: its "=" starts no initializer.)
    if (nesting.at_top() && curr_token == tok_assign && before_previous != kw_operator)
      initializer = true;
    if (nesting.at_top() && curr_token == tok_lbrace && !initializer)
      info->has_body = true;
    // "f(...) try { } catch (...) { }": the body runs to the last handler.
    if (paren != nullptr && param_depth == 0 && nesting.at_top() && curr_token == kw_try &&
        !initializer)
      info->has_body = function_try = true;
    // "char (&count_of(T (&)[N]))[N]": the name and its parameter list inside a nested
    // declarator.
    a_boolean in_nested_declarator = declarator_parens > 0 && nesting.parens == declarator_parens &&
                                     nesting.brackets == 0 && nesting.braces == 0 &&
                                     before_previous == tok_identifier;
    if (paren == nullptr && declarator_parens == 0 && nesting.at_top() && angles == 0 &&
        curr_token == tok_lparen && before_previous != tok_end_of_source &&
        before_previous != kw_operator) {
      a_token_kind next = peek_next_token(nullptr);
      if (next == tok_and || next == tok_star)
        declarator_parens = 1;
    }
    if (paren == nullptr && curr_token == tok_lparen && angles > 0) {
      // An argument of a template argument list.
    } else if (paren == nullptr && curr_token == tok_lparen && declarator_parens > 0 && !in_nested_declarator) {
      // The nested declarator's own parenthesis.
    } else if (paren == nullptr && curr_token == tok_lparen && before_previous == kw_declspec) {
      // A "__declspec(...)" modifier's operands.
    } else if (paren == nullptr && (nesting.at_top() || in_nested_declarator) && curr_token == tok_lparen) {
      before_paren = info->definition.last;
      header_before_paren = info->header.last;
      param_depth = 1;
    } else if (param_depth > 0) {
      if (curr_token == tok_lparen || curr_token == tok_lbracket)
        ++param_depth;
      if (curr_token == tok_rparen || curr_token == tok_rbracket)
        --param_depth;
      if (param_depth == 1 && curr_token == tok_lt)
        ++param_angles;
      else if (param_depth == 1 && curr_token == tok_gt && param_angles > 0)
        --param_angles;
      if (param_depth == 1 && param_angles == 0 && curr_token == tok_comma) {
        param_tokens = nullptr;
      } else if (param_depth > 0) {
        if (param_tokens == nullptr) {
          info->param_types.push_back(std::make_unique<a_token_cache>());
          param_tokens = info->param_types.back().get();
          init_token_cache(param_tokens, 1);
        }
        cache_curr_token(param_tokens);
      }
    }
    // A constructor's initializers belong to its body, not to the declaration.
    if (paren != nullptr && param_depth == 0 && nesting.at_top() && curr_token == tok_colon)
      ctor_initializers = true;
    nesting.note(curr_token);
    if (!info->has_body && !ctor_initializers)
      cache_curr_token(&info->header);
    cache_curr_token(&info->definition);
    if (paren == nullptr && before_paren != nullptr)
      paren = info->definition.last;
    get_token();
    if (info->has_body && nesting.at_top() &&
        (!function_try || (previous == tok_rbrace && curr_token != kw_catch)))
      break;
  }
  if (info->has_body && nesting.braces > 0 && nesting.parens == 0 && nesting.brackets == 0) {
    // The source ended inside the body: the template has no definition to instantiate (an
    // unclosed parenthesis or bracket is reported where the body is read).
    error_at_curr_pos(658);
    info->has_body = false;
  } else if (!info->has_body) {
    if (curr_token == tok_semicolon)
      get_token();
    else
      error_at_curr_pos(65);
  }
  // ";" ends the declaration up to the body; pragmas read before the current token stay
  // pending for it.
  append_cached_token(&info->header, make_cached_token(tok_semicolon, 0, &curr_token_pos));
  add_end_of_source_token_to_cache(&info->header);
  add_end_of_source_token_to_cache(&info->definition);
  if (report_dependent_types_without_typename(info->definition, info->params))
    info->params.definition_errors = true;
  // "..." ends the parameter list: no parameter of its own.
  if (!info->param_types.empty()) {
    a_cached_token *last = nullptr;
    for (a_cached_token *t = info->param_types.back()->first; t != nullptr; t = t->next)
      last = t;
    if (last != nullptr && last->code == tok_ellipsis) {
      info->has_ellipsis = true;
      if (info->param_types.back()->first == last) {
        free_cached_token_list(info->param_types.back()->first);
        info->param_types.pop_back();
      } else {
        remove_last_cached_token(info->param_types.back().get()); // "int..."
      }
    }
  }
  // The parameter list ends the declarator: a name followed by "(" before the declarator
  // ("__declspec(noinline) T f(T)" where "__declspec" is no keyword) names nothing.
  a_token_nesting after_params;
  a_cached_token *close = paren;
  while (close != nullptr && close->code != tok_end_of_source) {
    after_params.note(close->code);
    if (after_params.at_top())
      break;
    close = close->next;
  }
  a_cached_token *after = close != nullptr ? close->next : nullptr;
  if (after != nullptr && !conversion &&
      ((after->code == tok_identifier && after->extra_kind == ctk_locator &&
        after->extra.locator.header != nullptr &&
        std::strncmp(after->extra.locator.header->name, "__", 2) != 0) ||
       (is_basic_type_keyword(after->code) && after->code != kw_const && after->code != kw_volatile))) {
    error_at_pos(65, &after->position);
    return;
  }
  if (stray_gt) {
    error_at_pos(65, &stray_gt_position);
    return;
  }
  read_exception_spec_tokens(close, info.get());
  const a_token_cache &whole = info->has_body ? info->definition : info->header;
  a_cached_token *member_name = nullptr, *member_template = nullptr;
  a_cached_token *qualifier = member_qualifier_of(whole, &member_name, &member_template);
  a_boolean reported = false;
  if (qualifier != nullptr && member_template != nullptr) {
    // A member of a member class template named through its class template's instance
    // with one clause: of an explicitly specialized instance ("template <class U> int
    // A<int>::B<U>::f()") it is one of a plain class's member class template; otherwise
    // ("A<T>::B<T>::f", "A<int>::B<U>::f") a clause is missing: 776, and nothing is declared.
    if (!name_specialized_instance_as_class(info.get(), qualifier, member_name, &reported, sk_member_function)) {
      if (!reported && member_name->code == tok_identifier && member_name->extra_kind == ctk_locator &&
          member_name->extra.locator.header != nullptr) {
        a_boolean function = member_name->next != nullptr && member_name->next->code == tok_lparen;
        a_symbol *member = make_symbol(function ? sk_member_function : sk_static_data_member,
                                       member_name->extra.locator.header, &member_name->position);
        diag_at_pos_with_sym(es_discretionary_error, 776, &member_name->position, member);
      } else if (!reported) {
        error_at_pos(777, &member_name->position);
      }
      return;
    }
    member_template = nullptr;
    qualifier = member_qualifier_of(whole, &member_name);
  }
  if (qualifier != nullptr && !name_specialized_instance_as_class(info.get(), qualifier, member_name, &reported)) {
    if (reported)
      return;
    check_outside_member_defaults(info->params);
    class_template_member_definition(&info->params, whole, qualifier, member_name);
    return;
  }
  check_function_template_defaults(info->params);
  if (conversion) {
    if (scope_entry(scope_stk_top)->kind != ssk_class && !qualified_conversion) {
      // No class to be a member of: the template is left out.
      error_at_pos(436, &conversion_position);
      return;
    }
    if (paren == nullptr) {
      // "template <class T> operator T;": no parameter list.
      error_at_pos(125, &conversion_position);
      return;
    }
    // "operator" and the conversion type become one name, made for each instance.
    for (a_token_cache *cache : {&info->definition, &info->header}) {
      a_cached_token *op = cache->first;
      while (op != nullptr && op->code != kw_operator)
        op = op->next;
      a_cached_token *lparen = op != nullptr ? op->next : nullptr;
      a_token_nesting inner;
      while (lparen != nullptr && !(inner.at_top() && lparen->code == tok_lparen)) {
        if (cache == &info->definition && lparen->code != tok_end_of_source) {
          if (info->conversion_tokens.first == nullptr)
            init_token_cache(&info->conversion_tokens, 1);
          a_cached_token *copy = copy_of_cached_token(lparen);
          append_cached_token(&info->conversion_tokens, copy);
        }
        inner.note(lparen->code);
        lparen = lparen->next;
      }
      if (op == nullptr || lparen == nullptr)
        internal_error("template_declaration: conversion function template without its name");
      op->code = tok_identifier;
      op->extra_kind = ctk_locator;
      op->extra.locator = empty_locator;
      op->next = lparen;
      (cache == &info->definition ? info->name_token : info->header_name_token) = op;
    }
    add_end_of_source_token_to_cache(&info->conversion_tokens);
    a_locator locator = empty_locator;
    static const char conversion_template_name[] = "operator <conversion template>";
    find_symbol_header(conversion_template_name, sizeof conversion_template_name - 1, &locator);
    locator.position = info->name_token->position;
    info->name_token->extra.locator.header = locator.header;
    info->header_name_token->extra.locator.header = locator.header;
  } else {
    if (paren == nullptr) {
      // No parameter list: a variable ("template <class T> int x;"), which no template
      // declares; the declaration, already read, declares nothing.
      const a_cached_token *name = nullptr, *previous_token = nullptr;
      a_boolean qualified = false; // a static data member of a class template ("A<T>::n")
      a_token_nesting nesting_here;
      for (const a_cached_token *t = info->definition.first; t != nullptr && t->code != tok_end_of_source;
           previous_token = t, t = t->next) {
        if (nesting_here.at_top() && t->code == tok_assign)
          break;
        if (nesting_here.at_top() && t->code == tok_identifier && t->extra_kind == ctk_locator &&
            t->extra.locator.header != nullptr) {
          name = t;
          qualified = previous_token != nullptr && previous_token->code == tok_colon_colon;
        }
        nesting_here.note(t->code);
      }
      if (name != nullptr && !qualified) {
        if (scope_stk_top >= 0 && innermost_scope()->kind == ssk_class)
          error_at_pos(787, &info->definition.first->position); // a data member
        else
          error_at_pos_with_str(457, &name->position, name->extra.locator.header->name);
        return;
      }
    }
    if (before_paren != nullptr && before_paren->code == tok_gt) {
      // "template <class T> void f<T *>(T *)": function templates have no partial
      // specializations; the declaration declares nothing.
      const a_cached_token *name = name_before_argument_list(info->definition, before_paren);
      if (name != nullptr && name->extra_kind == ctk_locator && name->extra.locator.header != nullptr) {
        a_locator l = name->extra.locator;
        l.symbol = nullptr;
        a_symbol *templ = resolve_projections(id_lookup(&l, LUF_SCOPE_WALK));
        if (templ != nullptr && templ->kind == sk_overloaded_function)
          for (a_symbol *f = templ->kind_data.overload_first; f != nullptr; f = f->next)
            if (resolve_projections(f) != nullptr && resolve_projections(f)->kind == sk_function_template) {
              templ = resolve_projections(f);
              break;
            }
        if (templ != nullptr && templ->kind == sk_function_template) {
          error_at_pos_with_sym(791, &name->position, templ);
          return;
        }
      }
    }
    if (before_paren == nullptr || before_paren->code != tok_identifier) {
      // No name before the parameter list ("template <class T> int <(T *)"): the
      // declaration, already read, declares nothing.
      error_at_pos(40, before_paren != nullptr ? &before_paren->position
                       : info->definition.first != nullptr ? &info->definition.first->position
                                                            : &curr_token_pos);
      return;
    }
    if (before_paren->extra.locator.qual_flags & LQ_QUALIFIED)
      internal_error("template_declaration: this function template is not built yet");
    info->name_token = before_paren;
    info->header_name_token = header_before_paren;
    if (function_template_name_refused(*info) || qualified_name_names_nothing(info.get()))
      return;
  }
  if ((!conversion || qualified_conversion) && member_template_defined_outside_class(info.get())) {
    unit_function_templates.push_back(std::move(info));
    return;
  }
  check_independent_parameter_types(info.get(), scope_entry(scope_stk_top)->kind == ssk_class
                                                    ? scope_entry(scope_stk_top)->assoc_type
                                                    : nullptr);
  // Each parameter's type without its name and default.
  for (auto &tokens : info->param_types) {
    a_token_cache kept;
    init_token_cache(&kept, 1);
    a_token_nesting inner;
    a_token_kind before = tok_end_of_source, before_that = tok_end_of_source;
    a_boolean has_default = false;
    a_source_position default_position = null_source_position;
    for (a_cached_token *t = tokens->first; t != nullptr; t = t->next) {
      if (inner.at_top() && t->code == tok_assign) {
        has_default = true;
        default_position = t->position;
        break;
      }
      inner.note(t->code);
      // A name inside the declarator ("(*a)[N]", "(&a)[N]") is dropped.
      a_token_kind prior = before, prior_to_that = before_that;
      before_that = before;
      before = t->code;
      // A parameter list after a nested declarator, "void (*)(B)", "void (C::*)(B)", holds a
      // type, not a name.
      if (t->code == tok_identifier && t->next != nullptr &&
          (t->next->code == tok_rparen || t->next->code == tok_lbracket) &&
          (prior == tok_star || prior == tok_and ||
           (prior == tok_lparen && prior_to_that != tok_rparen))) {
        a_boolean is_param = false;
        for (auto &p : info->params.params)
          is_param = is_param || p->name == t->extra.locator.header;
        if (!is_param)
          continue;
      }
      a_cached_token *copy = copy_of_cached_token(t);
      // The copy takes over what the token owns (a constant, pragmas, text): the token is
      // freed below.
      t->extra_kind = ctk_none;
      append_cached_token(&kept, copy);
    }
    // The last name is the parameter's own unless it ends a qualified name
    // ("typename EI<B, T>::type") or follows a class key.
    a_cached_token *before_last = kept.first;
    while (before_last != nullptr && before_last->next != kept.last)
      before_last = before_last->next;
    a_boolean names_type = before_last != nullptr &&
                           (before_last->code == tok_colon_colon || before_last->code == kw_typename ||
                            before_last->code == kw_struct || before_last->code == kw_class ||
                            before_last->code == kw_union || before_last->code == kw_enum);
    if (kept.last != nullptr && kept.last->code == tok_identifier && kept.first != kept.last &&
        !names_type) {
      a_boolean is_param = false;
      for (auto &p : info->params.params)
        is_param = is_param || p->name == kept.last->extra.locator.header;
      if (!is_param)
        remove_last_cached_token(&kept);
    }
    add_end_of_source_token_to_cache(&kept);
    free_cached_token_list(tokens->first);
    *tokens = kept;
    info->param_has_default.push_back(has_default);
    info->default_positions.push_back(default_position);
  }
  if (info->has_body)
    info->defaults_in_definition = info->param_has_default;
  a_cached_token *first_token = info->definition.first;
  while (first_token != nullptr && first_token->code == tok_error)
    first_token = first_token->next; // pragmas
  // A friend template that no declaration of the namespace around the class names yet: it
  // is declared there, seen (without friend injection) only by argument-dependent lookup
  // until a declaration outside the class. (One that a class template's instance declares
  // only names the template.)
  a_boolean friend_declared_first = false;
  a_symbol *friend_hidden = nullptr; // a template of the name that friends declared before
  if (first_token != nullptr && first_token->code == kw_friend && !info->has_body &&
      scope_entry(scope_stk_top)->kind == ssk_class) {
    // A friend declaration names the template; its instances become friends.
    a_type_ptr befriending = f_skip_typerefs(scope_entry(scope_stk_top)->assoc_type);
    friend_templates.push_back(friend_template_named(befriending, info->name_token->extra.locator.header,
                                                     &info->name_token->position));
    const a_friend_template &named = friend_templates.back();
    // The instances made before the declaration (a class template's instance read after
    // the template's instance that uses it) are friends too.
    for (const auto &made : function_instances_in_order)
      if (made.first->member_of == nullptr && made.second->symbol != nullptr &&
          made.second->symbol->kind == sk_routine && made.second->symbol->kind_data.routine != nullptr &&
          friend_names_template(named, made.first->params.symbol, template_namespace(&made.first->params)))
        add_friend_routine(befriending, made.second->symbol->kind_data.routine, &made.second->symbol->decl_position);
    a_symbol *hidden = named.found;
    if (hidden == nullptr) {
      a_locator l = empty_locator;
      l.header = named.name;
      l.position = info->name_token->position;
      hidden = namespace_member_id_lookup(&l, named.ns, LUF_SEE_INVISIBLE);
    }
    drop_leading_friend(&info->definition);
    drop_leading_friend(&info->header);
    // Functions of the name, or this template declared before: only befriended.
    a_boolean declared = hidden != nullptr && hidden->kind != sk_function_template;
    for (a_function_template_info *o = function_template_info_of(hidden); o != nullptr; o = o->next_overload)
      declared = declared || declare_same_function_template(*o, *info);
    if (declared || locator_is_qualified(&info->name_token->extra.locator) || conversion ||
        reading_prototype || !instantiation_stack.empty()) {
      unit_function_templates.push_back(std::move(info));
      return;
    }
    friend_declared_first = true;
    friend_hidden = hidden;
  }
  if (first_token != nullptr && first_token->code == kw_friend && info->has_body &&
      scope_entry(scope_stk_top)->kind == ssk_class && !conversion) {
    declare_friend_function_template(std::move(info));
    return;
  }
  a_locator locator = info->name_token->extra.locator;
  locator.symbol = nullptr;
  a_type_ptr constructor_of = constructor_template_class(locator.header);
  a_symbol *existing = nullptr;
  if (constructor_of != nullptr) {
    // Named like its class: a constructor template, kept with the class's constructors.
    info->is_constructor = true;
    a_locator l = locator;
    l.symbol = constructor_of->source_corresp.symbol;
    change_class_locator_into_constructor_locator(&l, &locator.position);
    locator = l;
    existing = class_info_of(constructor_of)->constructor;
  } else if (friend_declared_first) {
    existing = friend_hidden;
  } else {
    existing = id_lookup(&locator, 0);
    // The first declaration outside the class of a template a friend declared.
    if (existing == nullptr && scope_entry(scope_stk_top)->kind != ssk_class) {
      a_locator l = locator;
      a_symbol *hidden = id_lookup(&l, LUF_SEE_INVISIBLE);
      if (hidden != nullptr && hidden->kind == sk_function_template && (hidden->flags3 & SF3_INVISIBLE)) {
        hidden->flags3 &= ~SF3_INVISIBLE;
        existing = hidden;
      }
    }
  }
  int depth = decl_scope_index >= 0 ? decl_scope_index : 0;
  if (friend_declared_first)
    depth = namespace_scope_index > 0 ? namespace_scope_index : 0;
  // "template <...> R N::f(...) {...}": the definition of a template its namespace declared.
  // Its names are then looked up in that namespace: the definition-point check leaves it.
  a_boolean namespace_qualified = false;
  if (qualified_template_outside_its_namespace(info.get(), &locator))
    return;
  if (a_symbol *declared = namespace_qualified_template(info.get(), &locator)) {
    existing = declared;
    namespace_qualified = true;
  }
  if (scope_entry(scope_stk_top)->kind == ssk_class && !friend_declared_first) {
    // A member template: its instances are members of the class.
    depth = scope_stk_top;
    info->member_of = scope_entry(depth)->assoc_type;
    if (auto *body = static_cast<a_class_body_state *>(scope_entry(depth)->class_body_state))
      info->member_access = body->access;
    if (!instantiation_stack.empty())
      info->params.enclosing_instance = instantiation_stack.back();
  }
  // A template of the name in an enclosing scope is hidden, not overloaded.
  if (existing != nullptr && existing->kind == sk_function_template && !namespace_qualified &&
      constructor_of == nullptr && existing->scope_number != scope_entry(depth)->number)
    existing = nullptr;
  a_symbol *functions = nullptr; // the functions of the name in this scope
  if (info->member_of == nullptr && !namespace_qualified && locator.header != nullptr &&
      scope_entry(depth)->kind != ssk_class) {
    // A function or function template that a using-declaration brought into this scope.
    for (a_symbol *s = locator.header->symbols; s != nullptr; s = s->next)
      if (s->scope_number == scope_entry(depth)->number && s->kind == sk_namespace_projection &&
          (s->flags4 & SF4_USING_DECLARATION) && s->kind_data.projected != nullptr &&
          (s->kind_data.projected->kind == sk_routine ||
           s->kind_data.projected->kind == sk_function_template)) {
        existing = s;
        break;
      }
  }
  if (existing != nullptr && existing->scope_number == scope_entry(depth)->number &&
      (existing->kind == sk_routine || existing->kind == sk_overloaded_function ||
       (existing->kind == sk_namespace_projection && (existing->flags4 & SF4_USING_DECLARATION)) ||
       (info->member_of != nullptr &&
        (existing->kind == sk_member_function || is_using_declared_function(existing))))) {
    functions = existing;
    existing = nullptr;
    if (functions->kind == sk_overloaded_function)
      for (a_symbol *f = functions->kind_data.overload_first; f != nullptr; f = f->next)
        if (f->kind == sk_function_template)
          existing = f;
  }
  a_function_template_info *first = function_template_info_of(existing);
  if (first != nullptr && info->has_body) {
    // A second definition of a template: 247, and it is dropped.
    for (a_function_template_info *o = first; o != nullptr; o = o->next_overload)
      if (o->has_body && declare_same_function_template(*o, *info)) {
        error_at_pos_with_sym(247, &info->name_token->position, existing);
        unit_function_templates.push_back(std::move(info));
        return;
      }
  }
  if (info->has_body && info->member_of == nullptr && !namespace_qualified &&
      decl_scope_is_namespace_level() && scope_entry(depth)->kind != ssk_class) {
    // One that a class of the namespace defined as its friend: 247 too.
    if (a_symbol *befriended = friend_template_defined_alike(*info, scope_entry(depth)->assoc_namespace)) {
      error_at_pos_with_sym(247, &info->name_token->position, befriended);
      unit_function_templates.push_back(std::move(info));
      return;
    }
  }
  if (first != nullptr && !info->has_body) {
    // A declaration of a template declared before: its exception specification is the same.
    for (a_function_template_info *o = first; o != nullptr; o = o->next_overload)
      if (declare_same_function_template(*o, *info)) {
        compare_template_exception_specs(*o, *info, existing, &info->name_token->position);
        check_redeclared_template_defaults(*o, *info);
        break;
      }
  }
  if (first != nullptr) {
    // The definition of a template declared before takes the declaration's place: the one
    // it declares alike when there is one ("f(T, A<T> *)" beside "f(typename A<T>::value,
    // A<T> *)"), else the first with as many parameters.
    a_function_template_info *alike = nullptr;
    for (a_function_template_info *o = first; o != nullptr && alike == nullptr; o = o->next_overload)
      if (!o->has_body && info->has_body && declare_same_function_template(*o, *info))
        alike = o;
    for (a_function_template_info *o = first; o != nullptr; o = o->next_overload)
      if (!o->has_body && info->has_body && (alike == nullptr || o == alike) &&
          o->param_types.size() == info->param_types.size() && o->has_ellipsis == info->has_ellipsis) {
        compare_template_exception_specs(*o, *info, existing, &info->name_token->position);
        check_redeclared_template_defaults(*o, *info);
        // Default arguments given only on the declaration: its instances are declared from
        // the declaration, read with the definition's parameter names.
        a_boolean declared_defaults = false;
        for (a_boolean d : o->param_has_default)
          declared_defaults = declared_defaults || d;
        if (declared_defaults && o->params.params.size() == info->params.params.size()) {
          rename_template_params(&o->header, o->params, info->params);
        } else {
          o->header_name_token = info->header_name_token;
          o->header = info->header;
        }
        o->params.params = std::move(info->params.params);
        o->name_token = info->name_token;
        o->definition = info->definition;
        o->has_body = true;
        o->defaults_in_definition = info->param_has_default;
        o->param_types = std::move(info->param_types);
        // The declaration's default arguments stay; the definition may not give one again.
        for (size_t i = 0; i < o->param_has_default.size() && i < info->param_has_default.size(); ++i) {
          if (o->param_has_default[i] && info->param_has_default[i])
            error_at_pos(307, &info->default_positions[i]);
          o->param_has_default[i] = o->param_has_default[i] || info->param_has_default[i];
        }
        o->params.definition_sequence = decl_seq_counter;
        if (o->member_of == nullptr && !namespace_qualified &&
            checked_at_definition(o->params, o->definition)) {
          o->params.definition_errors = report_names_undeclared_at_definition(
              o->definition, o->params, o->name_token->extra.locator.header);
          check_function_template_prototype(o);
        }
        o->exported = o->exported || info->exported;
        note_exported_definition(o);
        record_function_template_declaration(existing, &info->name_token->position, true);
        // Instances used before the definition are defined from it.
        if (!o->exported && o->member_of == nullptr)
          for (auto &inst : o->instances)
            if (inst->symbol != nullptr && !inst->defined && !inst->specialized)
              pending_function_bodies.push_back({o, inst.get()});
        unit_function_templates.push_back(std::move(info));
        return;
      }
    while (first->next_overload != nullptr)
      first = first->next_overload;
    first->next_overload = info.get();
    info->params.symbol = existing;
    record_predeclared_template_functions(info.get(), functions);
  } else {
    a_boolean quiet = false;
    a_symbol *symbol = nullptr;
    if (functions != nullptr) {
      // A function template beside functions of its name.
      if (functions->kind != sk_overloaded_function)
        functions = make_overload_set_in_scope(functions, depth);
      symbol = make_symbol(sk_function_template, locator.header, &locator.position);
      symbol->parent = functions->parent;
      add_to_overload_set(functions, symbol);
    } else {
      symbol = enter_symbol_for_locator(sk_function_template, &locator, depth, &quiet);
    }
    if (friend_declared_first && !friend_injection)
      symbol->flags3 |= SF3_INVISIBLE;
    if (constructor_of != nullptr) {
      // The class has a constructor of its own: no default constructor is declared for it,
      // and it is no aggregate.
      class_info_of(constructor_of)->constructor = functions != nullptr ? functions : symbol;
      if (a_class_type_supplement_ptr extra = f_skip_typerefs(constructor_of)->variant.class_struct_union.extra_info)
        extra->has_user_constructor = 1;
      if (auto *body = static_cast<a_class_body_state *>(scope_entry(depth)->class_body_state))
        body->member_flags |= cbm_not_aggregate | cbm_not_trivial;
    }
    if (scope_entry(depth)->assoc_namespace != nullptr)
      symbol->parent = scope_entry(depth)->assoc_namespace;
    if (info->member_of != nullptr) {
      set_class_membership(symbol, nullptr, info->member_of);
      symbol->supplement.flag_byte = info->member_access;
    }
    auto *supplement = static_cast<a_template_symbol_supplement *>(
        alloc_in_region(0, sizeof(a_template_symbol_supplement)));
    std::memset(static_cast<void *>(supplement), 0, sizeof *supplement);
    init_token_cache(&supplement->cache, 0);
    symbol->kind_data.template_supplement = supplement;
    supplement->template_info = info.get();
    info->params.symbol = symbol;
    record_predeclared_template_functions(info.get(), functions);
    check_functions_used_before_template(info.get(), functions);
  }
  info->params.definition_sequence = info->declaration_sequence = ++decl_seq_counter;
  check_function_template_params_used(*info, conversion);
  if (info->has_body && info->member_of == nullptr && !conversion && !namespace_qualified &&
      checked_at_definition(info->params, info->definition)) {
    info->params.definition_errors = report_names_undeclared_at_definition(
        info->definition, info->params, info->name_token->extra.locator.header);
    check_function_template_prototype(info.get());
  }
  if (conversion && info->member_of != nullptr)
    conversion_templates[f_skip_typerefs(info->member_of)].push_back(info.get());
  note_exported_definition(info.get());
  record_function_template_declaration(info->params.symbol, &info->name_token->position, info->has_body);
  unit_function_templates.push_back(std::move(info));
}

namespace {

// A template template parameter's stand-in: a class template never defined, with the
// parameter's own parameter kinds, whose instances ("C<T>") deduction takes apart.
a_symbol *make_template_param_stand_in(const a_template_param_info &param) {
  auto info = std::make_unique<a_class_template_info>();
  for (size_t i = 0; i < param.inner_kinds.size(); ++i) {
    auto inner = std::make_unique<a_template_param_info>();
    inner->kind = param.inner_kinds[i];
    inner->type = param.inner_types[i];
    inner->position = param.position;
    if (i < param.inner_params.size()) {
      inner->inner_kinds = param.inner_params[i]->inner_kinds;
      inner->inner_types = param.inner_params[i]->inner_types;
      inner->inner_params = param.inner_params[i]->inner_params;
    }
    info->params.push_back(std::move(inner));
  }
  info->class_kind = tk_class;
  info->stands_for_param = true;
  a_symbol *symbol = make_symbol(sk_class_template, param.name, &param.position);
  auto *supplement =
      static_cast<a_template_symbol_supplement *>(alloc_in_region(0, sizeof(a_template_symbol_supplement)));
  std::memset(static_cast<void *>(supplement), 0, sizeof *supplement);
  init_token_cache(&supplement->cache, 0);
  symbol->kind_data.template_supplement = supplement;
  supplement->template_info = info.get();
  info->symbol = symbol;
  param_stand_in_templates.push_back(std::move(info));
  return symbol;
}
} // namespace

// "T::template B" with T a type parameter: one stand-in for each parameter and name, which
// a partial specialization's pattern matches once T is deduced and names B.
a_symbol *dependent_member_template(a_type_ptr param_type, a_symbol_header *name,
                                    const a_source_position *position) {
  param_type = f_skip_typerefs(param_type);
  for (const auto &templ : param_stand_in_templates)
    if (templ->member_of_param == param_type && templ->member_name == name)
      return templ->symbol;
  a_template_param_info param;
  param.name = name;
  param.position = *position;
  a_symbol *symbol = make_template_param_stand_in(param);
  a_class_template_info *info = param_stand_in_templates.back().get();
  info->member_of_param = param_type;
  info->member_name = name;
  return symbol;
}

// Stand-ins for a function template's parameters while its parameter types are read: a
// template-parameter type for each type parameter, a template-parameter constant (which an
// array bound or an instance's argument keeps) for each non-type parameter, a class
// template never defined for each template template parameter.
void make_param_holders(const a_class_template_info *params,
                        std::vector<a_template_arg_value> *holders) {
  if (!holders->empty())
    return;
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  for (auto &p : params->params) {
    a_template_arg_value arg;
    arg.kind = p->kind;
    if (p->kind == tpk_type) {
      arg.type = alloc_type(tk_template_param);
      arg.type->incomplete = 0;
      arg.type->size = 1;
      arg.type->alignment = 1;
      if (p->name != nullptr)
        arg.type->source_corresp.name = p->name->name;
      // Its place in the parameter list names it in the template's external name (no
      // parameter kind: stand-ins of two templates stay distinct types).
      a_template_param_type_supplement_ptr extra = arg.type->variant.template_param.extra_info;
      extra->position = static_cast<unsigned short>(holders->size() + 1);
      extra->depth = 1;
    } else if (p->kind == tpk_nontype) {
      arg.constant = alloc_file_scope_constant(ck_template_param);
      arg.constant->type = p->type != nullptr ? p->type : integer_type(ik_int);
      arg.constant->variant.templ_param.words[0] = arg.constant;
      // Messages name it ("A<T [N]>").
      if (p->name != nullptr)
        arg.constant->source_corresp.name = p->name->name;
    } else if (p->name != nullptr) {
      arg.templ = make_template_param_stand_in(*p);
    }
    holders->push_back(arg);
  }
  restore_region(saved);
}
