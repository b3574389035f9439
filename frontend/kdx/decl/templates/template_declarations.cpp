// Template declarations: "template" headers with their type, non-type and template template
// parameters and defaults, class template definitions kept as cached tokens, the binding
// of parameters to arguments for a replay of those tokens, and the entry point
// of parameters to arguments for a replay of those tokens (the cache is read in place at
// every level, never copied), and the entry point `template_declaration`.
#include "ms_modifiers.h"
#include "templates.h"
#include "templates_internal.h"

namespace {

// Where the "export" of the declaration being read stands.
a_source_position export_keyword_position;

} // namespace

namespace {

// Caches the tokens at the current one up to a "," or ">" outside parentheses, brackets
// and braces (and, for a type, outside nested argument lists), then an end-of-source token.
void cache_template_param_tokens(a_token_cache *cache, a_boolean angles_nest) {
  init_token_cache(cache, 1);
  a_token_nesting nesting;
  int angles = 0;
  a_boolean after_template_name = false;
  while (curr_token != tok_end_of_source && curr_token != tok_semicolon) {
    if (nesting.at_top() && angles == 0 && (curr_token == tok_comma || curr_token == tok_gt))
      break;
    // In a constant, "<" opens an argument list only after a template's name ("P<3>::v").
    if ((angles_nest || after_template_name || angles > 0) && nesting.at_top()) {
      if (curr_token == tok_lt)
        ++angles;
      else if (curr_token == tok_gt)
        --angles;
    }
    after_template_name = false;
    if (!angles_nest && curr_token == tok_identifier) {
      a_locator locator = curr_token_locator;
      locator.symbol = nullptr;
      a_symbol *named = id_lookup(&locator, 0);
      after_template_name = named != nullptr && (named->kind == sk_class_template ||
                                                 named->kind == sk_function_template);
    }
    nesting.note(curr_token);
    cache_curr_token(cache);
    get_token();
  }
  add_end_of_source_token_to_cache(cache);
}
} // namespace

// Replays a cached type or constant and reads it.
void end_cached_replay() {
  if (curr_token != tok_end_of_source) {
    error_at_curr_pos(65);
    while (curr_token != tok_end_of_source)
      get_token();
  }
  get_token();
}

// The parameter lists around the one of a template template parameter being read
// ("class T, template <T> class TT"): their earlier type parameters name types in it.
std::vector<const std::vector<std::unique_ptr<a_template_param_info>> *> enclosing_param_lists;

namespace {

// Whether the identifier is an earlier type parameter of the list or of a list around it.
a_boolean names_earlier_type_param(const a_cached_token *t,
                                   const std::vector<std::unique_ptr<a_template_param_info>> &earlier) {
  if (t->code != tok_identifier)
    return false;
  for (const auto &e : earlier)
    if (e->kind == tpk_type && e->name != nullptr && e->name == t->extra.locator.header)
      return true;
  for (const auto *list : enclosing_param_lists)
    for (const auto &e : *list)
      if (e->kind == tpk_type && e->name != nullptr && e->name == t->extra.locator.header)
        return true;
  return false;
}

// Whether an identifier of a non-type parameter's tokens names a type: an earlier type
// parameter or a type declared before.
a_boolean names_type(const a_cached_token *t,
                     const std::vector<std::unique_ptr<a_template_param_info>> &earlier) {
  if (names_earlier_type_param(t, earlier))
    return true;
  a_locator locator = t->extra.locator;
  locator.symbol = nullptr;
  a_symbol *named = id_lookup(&locator, 0);
  return named != nullptr && (named->kind == sk_type || named->kind == sk_class_or_struct_tag ||
                              named->kind == sk_union_tag || named->kind == sk_enum_tag ||
                              named->kind == sk_class_template);
}

// A non-type parameter: declaration specifiers and a declarator naming it, read from its
// cached tokens (the name, when the last token is an identifier, taken off first).
void declare_nontype_param(a_template_param_info *param,
                           const std::vector<std::unique_ptr<a_template_param_info>> &earlier) {
  a_token_cache tokens;
  init_token_cache(&tokens, 0);
  a_token_nesting nesting;
  // "<" after a template's name opens its argument list ("L<T> *P"); its ">" is not the
  // end of the parameter list.
  int angles = 0;
  a_boolean after_template_name = false;
  while (curr_token != tok_end_of_source && curr_token != tok_semicolon &&
         !(nesting.at_top() && angles == 0 &&
           (curr_token == tok_comma || curr_token == tok_gt || curr_token == tok_assign))) {
    if ((after_template_name || angles > 0) && nesting.at_top()) {
      if (curr_token == tok_lt)
        ++angles;
      else if (curr_token == tok_gt)
        --angles;
    }
    after_template_name = false;
    if (curr_token == tok_identifier) {
      a_locator locator = curr_token_locator;
      locator.symbol = nullptr;
      a_symbol *named = id_lookup(&locator, 0);
      after_template_name = named != nullptr && named->kind == sk_class_template;
    }
    nesting.note(curr_token);
    cache_curr_token(&tokens);
    get_token();
  }
  if (tokens.last != nullptr && tokens.last->code == tok_identifier) {
    param->name = tokens.last->extra.locator.header;
    param->position = tokens.last->position;
    // A name alone ("template <T>", T no type) leaves no specifiers: reading them reports it.
    // An earlier type parameter alone is the type of an unnamed parameter.
    if (tokens.first == tokens.last && names_earlier_type_param(tokens.first, earlier)) {
      param->name = nullptr;
    } else if (tokens.first == tokens.last) {
      clear_token_cache(&tokens);
    } else {
      remove_last_cached_token(&tokens);
    }
  } else {
    // A name inside a nested declarator: "void (*F)()", "int (&A)[4]", "int (C::*M)()".
    a_cached_token *before = nullptr;
    for (a_cached_token *t = tokens.first; t != nullptr; before = t, t = t->next) {
      if (t->code != tok_identifier || before == nullptr)
        continue;
      a_token_kind next = t->next != nullptr ? t->next->code : tok_end_of_source;
      a_boolean after_operator = before->code == tok_star || before->code == tok_and ||
                                 before->code == tok_lparen || before->code == kw_const ||
                                 before->code == kw_volatile;
      // "int a[3]", "int f(int)": the name before the array bounds or the parameter list,
      // after the specifiers (no type name, which a nested declarator may follow).
      a_boolean after_specifiers = (next == tok_lbracket || next == tok_lparen) &&
                                   before->code != tok_colon_colon && before->code != tok_lt &&
                                   before->code != tok_comma && !names_type(t, earlier);
      if (after_specifiers) {
        // taken below
      } else if (!after_operator || (next != tok_rparen && next != tok_lbracket)) {
        continue;
      }
      param->name = t->extra.locator.header;
      param->position = t->position;
      before->next = t->next;
      if (tokens.last == t)
        tokens.last = before;
      a_cached_token *rest = nullptr;
      free_cached_token(t, &rest, &tokens);
      break;
    }
  }
  add_end_of_source_token_to_cache(&tokens);
  for (a_cached_token *t = tokens.first; t != nullptr && !param->dependent_type; t = t->next)
    if (names_earlier_type_param(t, earlier))
      param->dependent_type = true;
  if (param->dependent_type) {
    // Read for each argument list; an integer stands for it until then.
    init_token_cache(&param->type_tokens, 1);
    for (a_cached_token *t = tokens.first; t != nullptr && t->code != tok_end_of_source; t = t->next) {
      a_cached_token *copy = copy_of_cached_token(t);
      append_cached_token(&param->type_tokens, copy);
    }
    add_end_of_source_token_to_cache(&param->type_tokens);
    // The copies own the constants of the tokens copied.
    for (a_cached_token *t = tokens.first; t != nullptr; t = t->next)
      if (t->extra_kind == ctk_constant)
        t->extra_kind = ctk_none;
    free_cached_token_list(tokens.first);
    param->type = integer_type(ik_int);
    return;
  }
  rescan_token_cache(&tokens);
  a_type_ptr type = error_type();
  scan_type_name(&type, nullptr, nullptr);
  end_cached_replay();
  adjust_parameter_type(&type);
  a_type_ptr plain = f_skip_typerefs(type);
  if (is_void_type(plain)) {
    error_at_pos(598, &param->position);
    type = error_type();
  } else if (is_class_struct_union_type(plain)) {
    error_at_pos(952, &param->position);
    type = error_type();
  } else if (strict && is_floating_type(plain)) {
    diag_at_pos(static_cast<a_diag_severity>(strict_severity), 605, &param->position);
  }
  param->type = type;
}

// "template <...> class name": its own parameter list is read for its names only.
void declare_template_template_param(a_template_param_info *param,
                                     const std::vector<std::unique_ptr<a_template_param_info>> &earlier) {
  get_token(); // "template"
  if (curr_token != tok_lt) {
    error_at_curr_pos(707);
  } else if (peek_next_token(nullptr) == tok_gt) {
    error_at_curr_pos(994);
    get_token();
    get_token();
  } else {
    get_token();
    auto inner = std::make_unique<a_class_template_info>();
    enclosing_param_lists.push_back(&earlier);
    parse_template_param_list(inner.get());
    enclosing_param_lists.pop_back();
    check_template_param_defaults(*inner);
    for (auto &p : inner->params) {
      param->inner_names.push_back(p->name);
      param->inner_kinds.push_back(p->kind);
      param->inner_types.push_back(p->type);
    }
    for (auto &p : inner->params)
      param->inner_params.push_back(std::move(p));
  }
  if (curr_token == kw_struct) {
    error_at_curr_pos(996);
    get_token();
  } else if (curr_token == kw_class) {
    get_token();
  } else {
    error_at_curr_pos(995);
  }
  if (curr_token == tok_identifier) {
    param->name = curr_token_locator.header;
    param->position = curr_token_pos;
    for (a_symbol_header *inner : param->inner_names)
      if (inner == param->name) {
        error_at_curr_pos(1006);
        break;
      }
    get_token();
  }
}

// A parameter named like an earlier one of its list is 496; one named like a parameter of
// the template whose instance is being read (a member template's) hides it, 497.
void check_template_param_name(const a_class_template_info &list, const a_template_param_info &param) {
  if (param.name == nullptr)
    return;
  for (const auto &earlier : list.params)
    if (earlier->name == param.name) {
      error_at_pos_with_str(496, &param.position, param.name->name);
      return;
    }
  if (instantiation_scope_index <= 0 || scope_entry(instantiation_scope_index)->kind != ssk_template_instantiation)
    return;
  long number = scope_entry(instantiation_scope_index)->number;
  for (a_symbol *p = param.name->symbols; p != nullptr; p = p->next)
    if ((p->flags2 & SF2_TEMPLATE_PARAM_BINDING) && p->scope_number == number) {
      warning_at_pos_with_str(497, &param.position, param.name->name);
      return;
    }
}
} // namespace

// The parameters of a header that follows another ("template <class T> template <class
// U>") named like the other's hide them: 497.
void check_inner_header_names(const a_class_template_info &outer, const a_class_template_info &inner) {
  for (const auto &p : inner.params)
    for (const auto &o : outer.params)
      if (p->name != nullptr && p->name == o->name) {
        warning_at_pos_with_str(497, &p->position, p->name->name);
        break;
      }
}

// The header of the class template that a member defined outside its class belongs to
// takes no defaults: 953 at each.
void check_outside_member_defaults(const a_class_template_info &class_header) {
  for (const auto &param : class_header.params)
    if (param->has_default)
      diag_at_pos(microsoft && microsoft_version < 1201 ? es_warning : es_error, 953, &param->position);
}

namespace {

// A template template parameter's default at namespace scope, a template's name alone: it
// must name a class template declared here (20, 730) whose parameters fit (999). A default
// refused is dropped.
void check_template_template_default(const a_class_template_info &list, a_template_param_info *param) {
  const a_cached_token *name = param->default_tokens.first;
  if (name != nullptr && name->code != tok_identifier && name->code != tok_colon_colon &&
      name->code != tok_end_of_source) {
    // No name at all ("= 0", "= int"): refused as the argument would be where it is used.
    rescan_reusable_token_cache(&param->default_tokens);
    scan_template_template_arg(param);
    end_cached_replay();
    param->has_default = false;
    return;
  }
  if (name == nullptr || name->code != tok_identifier || name->extra_kind != ctk_locator ||
      name->next == nullptr || name->next->code != tok_end_of_source ||
      (name->extra.locator.qual_flags & LQ_QUALIFIED) || !instantiation_stack.empty() ||
      !decl_scope_is_namespace_level() || scope_entry(scope_stk_top)->kind == ssk_class)
    return;
  for (const auto &earlier : list.params)
    if (earlier->name == name->extra.locator.header)
      return;
  a_locator locator = name->extra.locator;
  locator.symbol = nullptr;
  a_symbol *found = id_lookup(&locator, 0);
  a_class_template_info *templ = template_info_of(found);
  if (found == nullptr)
    error_at_pos_with_str(20, &name->position, locator.header->name);
  else if (templ == nullptr)
    error_at_pos_with_sym(730, &name->position, found);
  else if (!fits_template_template_param(*templ, *param))
    error_at_pos_with_syms(999, &name->position, templ->symbol, template_param_symbol(*param));
  else
    return;
  param->has_default = false;
}
} // namespace

void parse_template_param_list(a_class_template_info *info) {
  for (;;) {
    if (curr_token == tok_gt || curr_token == tok_end_of_source || curr_token == tok_semicolon) {
      error_at_curr_pos(440);
      break;
    }
    auto param = std::make_unique<a_template_param_info>();
    param->position = curr_token_pos;
    // "typename S::en e" is a non-type parameter whose type a qualified name gives.
    a_token_kind second = tok_error;
    a_token_kind next = curr_token == kw_typename ? peek_next_two_tokens(tok_identifier, &second)
                                                  : peek_next_token(nullptr);
    a_boolean qualified_type = curr_token == kw_typename && next == tok_identifier &&
                               (second == tok_colon_colon || second == tok_lt);
    if ((curr_token == kw_class || curr_token == kw_typename) && !qualified_type &&
        (next == tok_identifier || next == tok_comma || next == tok_gt || next == tok_assign)) {
      get_token();
      if (curr_token == tok_identifier) {
        param->name = curr_token_locator.header;
        param->position = curr_token_pos;
        get_token();
      }
    } else if (curr_token == kw_template) {
      param->kind = tpk_template;
      declare_template_template_param(param.get(), info->params);
    } else {
      param->kind = tpk_nontype;
      declare_nontype_param(param.get(), info->params);
    }
    if (curr_token == tok_assign) {
      get_token();
      param->has_default = true;
      cache_template_param_tokens(&param->default_tokens, param->kind != tpk_nontype);
      // A name with an argument list may be the template being declared ("class U =
      // Deep<T> > struct Deep"): such defaults are read where they are used.
      a_boolean names_template_id = false;
      for (a_cached_token *t = param->default_tokens.first; t != nullptr && t->next != nullptr; t = t->next)
        names_template_id = names_template_id || (t->code == tok_identifier && t->next->code == tok_lt);
      if (param->kind != tpk_template && !names_template_id)
        param->default_reported =
            report_names_undeclared_at_definition(param->default_tokens, *info, nullptr);
      if (param->kind == tpk_template)
        check_template_template_default(*info, param.get());
    }
    check_template_param_name(*info, *param);
    info->params.push_back(std::move(param));
    if (curr_token == tok_comma) {
      get_token();
      continue;
    }
    if (curr_token != tok_gt) {
      error_at_curr_pos(706);
      while (curr_token != tok_gt && curr_token != tok_end_of_source &&
             curr_token != tok_semicolon && curr_token != tok_lbrace)
        get_token();
    }
    break;
  }
  if (curr_token == tok_gt)
    get_token();
}

// Defaults must end the list: 306 at the last parameter with one before a gap. A class
// template's redeclaration is checked once the earlier declarations' defaults are merged.
void check_template_param_defaults(const a_class_template_info &info) {
  const a_template_param_info *last_default = nullptr;
  for (auto &p : info.params) {
    if (p->has_default) {
      last_default = p.get();
    } else if (last_default != nullptr) {
      error_at_pos(306, &last_default->position);
      break;
    }
  }
}

namespace {

// A friend class template declaration takes no default arguments: the first one is named.
void check_friend_template_defaults(const a_class_template_info &info) {
  for (auto &p : info.params)
    if (p->has_default) {
      diag_at_pos(static_cast<a_diag_severity>(strict_severity), 1421, &p->position);
      return;
    }
}
} // namespace

// The body of a class template definition at ":" or "{" up to its closing "}".
// Whether a class body's tokens define the member class of the name at their top level
// ("struct In {...}", "struct In : B {...}", a member class template's too).
a_boolean class_body_defines_member_class(const a_token_cache &body, const a_symbol_header *name) {
  int depth = 0;
  for (const a_cached_token *t = body.first; t != nullptr && t->code != tok_end_of_source;
       t = t->next) {
    if (t->code == tok_lbrace)
      ++depth;
    else if (t->code == tok_rbrace)
      --depth;
    else if (depth == 1 && (t->code == kw_struct || t->code == kw_class || t->code == kw_union) &&
             t->next != nullptr && t->next->code == tok_identifier &&
             t->next->extra.locator.header == name && t->next->next != nullptr &&
             (t->next->next->code == tok_lbrace || t->next->next->code == tok_colon))
      return true;
  }
  return false;
}

void cache_class_template_body(a_token_cache *cache) {
  init_token_cache(cache, 1);
  a_token_nesting nesting;
  a_boolean opened = false;
  while (curr_token != tok_end_of_source) {
    if (curr_token == tok_lbrace)
      opened = true;
    nesting.note(curr_token);
    cache_curr_token(cache);
    get_token();
    if (opened && nesting.at_top())
      break;
  }
  add_end_of_source_token_to_cache(cache);
}

namespace {

// "template <class T> struct P::M {...};" (also "N::P::M"): the definition of a member class
// template that a plain class declares. The class's scopes are open when its instances
// are read.
a_boolean template_param_lists_match(const a_class_template_info &templ,
                                     const a_class_template_info &info,
                                     const a_source_position *position);
void merge_template_param_defaults(a_class_template_info *templ, a_class_template_info *info);

// The class template's body, cached at its "{" (or at the ":" of its bases): its definition.
// Written after a declaration that named its parameters otherwise (written), the body's
// names become the declaration's.
void take_class_template_definition(a_class_template_info *templ, const a_class_template_info *written,
                                    a_type_kind kind) {
  templ->class_kind = kind;
  cache_class_template_body(&templ->body);
  if (written != templ) {
    name_unnamed_template_params(templ, *written);
    rename_template_params(&templ->body, *written, *templ);
  }
  if (report_dependent_types_without_typename(
          templ->body, *templ, nullptr, templ->symbol != nullptr ? templ->symbol->header : nullptr))
    templ->definition_errors = true;
  templ->defined = true;
  templ->definition_sequence = decl_seq_counter;
  if (defined_outside_instances()) {
    if (checked_at_definition(*templ, templ->body))
      templ->definition_errors =
          report_names_undeclared_at_definition(templ->body, *templ, templ->symbol->header);
    check_class_template_prototype(templ);
  }
}

// "template <class T> struct N::A ...": a class template of a namespace named through its
// qualifier is defined there from a scope around the namespace, not redeclared, nor named
// so from inside its own namespace; a using-declaration's name defines nothing. False after
// the message.
a_boolean namespace_template_redeclaration_allowed(a_symbol *named, a_namespace_ptr ns,
                                                   const a_source_position *position) {
  if (named != nullptr && named->kind == sk_namespace_projection && named->kind_data.projected != nullptr &&
      named->kind_data.projected->kind == sk_class_template) {
    error_at_pos_with_sym(1009, position, named);
    return false;
  }
  a_class_template_info *templ = template_info_of(named);
  if (templ == nullptr || templ->primary != nullptr || templ->enclosing_instance != nullptr)
    return true;
  if (is_current_namespace(ns)) {
    error_at_pos(756, position);
    return false;
  }
  if (curr_token != tok_lbrace && curr_token != tok_colon) {
    error_at_pos_with_sym(755, position, named);
    return false;
  }
  if (!current_namespace_encloses(template_namespace(templ))) {
    error_at_pos_with_sym(551, position, named);
    return false;
  }
  return true;
}

void plain_member_class_template_definition(std::unique_ptr<a_class_template_info> info, a_type_kind kind) {
  a_boolean global = false;
  a_namespace_ptr ns = scan_namespace_qualifiers(&global);
  a_locator locator = curr_token_locator;
  locator.symbol = nullptr;
  locator.position = curr_token_pos;
  a_symbol *named = ns != nullptr || global ? lookup_in_namespace(ns, &locator, 0) : id_lookup(&locator, 0);
  a_type_ptr cls = class_type_of_symbol(named);
  a_symbol *member = nullptr;
  a_source_position position = curr_token_pos;
  get_token();
  a_class_template_info *named_templ = template_info_of(named);
  if (cls == nullptr && (ns != nullptr || global) && curr_token != tok_colon_colon && curr_token != tok_lt &&
      !namespace_template_redeclaration_allowed(named, ns, &position)) {
    skip_class_body();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  if (cls == nullptr && named_templ != nullptr && (ns != nullptr || global) && curr_token != tok_colon_colon) {
    // "template <class T> struct N::A {...};": the namespace's class template, defined (or
    // partially specialized) from outside the namespace.
    if (curr_token == tok_lt && named_templ->primary == nullptr && named_templ->enclosing_instance == nullptr) {
      partial_specialization_declaration(std::move(info), kind, &locator, named);
      return;
    }
    if (curr_token == tok_lbrace || curr_token == tok_colon) {
      if (named_templ->defined) {
        error_at_pos_with_sym(247, &position, named);
      } else if ((kind == tk_union) != (named_templ->class_kind == tk_union)) {
        error_at_pos_with_sym(147, &position, named);
      } else if (template_param_lists_match(*named_templ, *info, &position)) {
        merge_template_param_defaults(named_templ, info.get());
        take_class_template_definition(named_templ, info.get(), kind);
      }
    }
    skip_class_body();
    if (curr_token == tok_semicolon)
      get_token();
    else
      error_at_curr_pos(65);
    return;
  }
  while (cls != nullptr && curr_token == tok_colon_colon) {
    get_token();
    if (curr_token != tok_identifier) {
      error_at_curr_pos(40);
      cls = nullptr;
      break;
    }
    cls = f_skip_typerefs(cls);
    a_locator name = curr_token_locator;
    name.symbol = nullptr;
    name.position = position = curr_token_pos;
    member = cls->incomplete ? nullptr : class_member_id_lookup(&name, cls, 0);
    if (member == nullptr) {
      if (cls->incomplete)
        error_at_pos(70, &position);
      else
        error_at_pos_with_str_and_sym(135, &position, name.header->name, cls->source_corresp.symbol);
      cls = nullptr;
      break;
    }
    get_token();
    if (curr_token != tok_colon_colon)
      break;
    cls = class_type_of_symbol(member);
    member = nullptr;
  }
  a_class_template_info *templ = template_info_of(member);
  if (cls != nullptr && member != nullptr && templ != nullptr && templ->enclosing_instance == nullptr &&
      templ->primary == nullptr && curr_token == tok_lt) {
    // "template <class T> struct A::B<T *> {...};": a partial specialization of it.
    a_locator name = empty_locator;
    name.header = member->header;
    name.position = position;
    partial_specialization_declaration(std::move(info), kind, &name, member);
    return;
  }
  if (cls == nullptr || member == nullptr) {
    if (cls != nullptr && named != nullptr)
      error_at_pos_with_sym(792, &locator.position, named);
  } else if (templ == nullptr || templ->enclosing_instance != nullptr || templ->primary != nullptr ||
             templ->params.size() != info->params.size()) {
    error_at_pos_with_sym(147, &position, member);
  } else if (curr_token == tok_lbrace || curr_token == tok_colon) {
    if (templ->defined) {
      error_at_pos_with_sym(247, &position, member);
    } else if ((kind == tk_union) != (templ->class_kind == tk_union)) {
      error_at_pos_with_sym(467, &position, member);
    } else {
      templ->class_kind = kind;
      cache_class_template_body(&templ->body);
      name_unnamed_template_params(templ, *info);
      rename_template_params(&templ->body, *info, *templ);
      templ->defined = true;
      templ->definition_sequence = decl_seq_counter;
    }
  }
  skip_class_body();
  if (curr_token == tok_semicolon)
    get_token();
  else
    error_at_curr_pos(65);
}
} // namespace

// A redeclaration of a class template: a default that an earlier declaration gave is the
// redeclaration's too, and one the redeclaration gives is the template's from now on (its
// A symbol that names a template parameter in messages ("template parameter "T"").
a_symbol *template_param_symbol(const a_template_param_info &param) {
  a_symbol *symbol = make_symbol(param.kind == tpk_type       ? sk_type
                                 : param.kind == tpk_template ? sk_class_template
                                                              : sk_constant,
                                 param.name, &param.position);
  symbol->flags1 |= SF1_TEMPLATE_PARAMETER;
  return symbol;
}

namespace {

// Whether a redeclaration's parameter list matches the template's: the same kinds in the
// same order, non-type parameters of the same type, template template parameters with
// parameters of the same kinds. 147 at each parameter that differs, naming the
// template's; 505 or 506 when one list is longer.
a_boolean template_param_lists_match(const a_class_template_info &templ,
                                     const a_class_template_info &info,
                                     const a_source_position *position) {
  a_boolean match = true;
  size_t common = std::min(templ.params.size(), info.params.size());
  for (size_t i = 0; i < common; ++i) {
    const a_template_param_info &old = *templ.params[i], &neu = *info.params[i];
    a_boolean same = old.kind == neu.kind;
    if (same && old.kind == tpk_nontype && !old.dependent_type && !neu.dependent_type &&
        old.type != nullptr && neu.type != nullptr && !is_error_type(old.type) &&
        !is_error_type(neu.type))
      same = f_identical_types(old.type, neu.type, 0);
    if (same && old.kind == tpk_template)
      same = old.inner_kinds == neu.inner_kinds;
    if (!same) {
      error_at_pos_with_sym(147, &neu.position, template_param_symbol(old));
      match = false;
    }
  }
  if (templ.params.size() > info.params.size()) {
    error_at_pos(505, info.params.empty() ? position : &info.params.back()->position);
    match = false;
  } else if (templ.params.size() < info.params.size()) {
    error_at_pos(506, &info.params[common]->position);
    match = false;
  }
  return match;
}

// tokens read with the template's own parameter names); a default given twice is 307.
// Then the merged list must have its defaults at its end.
void merge_template_param_defaults(a_class_template_info *templ, a_class_template_info *info) {
  for (size_t i = 0; i < templ->params.size() && i < info->params.size(); ++i) {
    a_template_param_info &old = *templ->params[i], &neu = *info->params[i];
    if (!neu.has_default || old.kind != neu.kind) {
      neu.has_default = neu.has_default || old.has_default;
      continue;
    }
    if (old.has_default) {
      error_at_pos(307, &neu.position);
      continue;
    }
    old.has_default = true;
    old.default_reported = neu.default_reported;
    old.default_tokens = neu.default_tokens;
    init_token_cache(&neu.default_tokens, 0);
    rename_template_params(&old.default_tokens, *info, *templ);
  }
  check_template_param_defaults(*info);
}

void class_template_declaration(std::unique_ptr<a_class_template_info> info) {
  a_type_kind kind = curr_token == kw_union ? tk_union : curr_token == kw_class ? tk_class
                                                                             : tk_struct;
  get_token();
  // "template <class T> struct __declspec(dllexport) A": the instances take the attribute;
  // before version 1300 it is dropped.
  unsigned long dll_bits = 0;
  if (microsoft && curr_token == kw_declspec) {
    a_class_head_modifiers head{};
    a_boolean error = false;
    a_source_position where = curr_token_pos;
    scan_class_head_modifiers(true, scope_entry(scope_stk_top)->kind == ssk_class, &head, &error);
    dll_bits = head.decl.modifier_bits & (msm_dllimport | msm_dllexport);
    if (dll_bits != 0 && microsoft_version < 1300) {
      warning_at_pos(1387, &where);
      dll_bits = 0;
    }
  }
  if (curr_token == tok_colon_colon ||
      (curr_token == tok_identifier && peek_next_token(nullptr) == tok_colon_colon)) {
    check_template_param_defaults(*info);
    plain_member_class_template_definition(std::move(info), kind);
    return;
  }
  if (curr_token != tok_identifier) {
    check_template_param_defaults(*info);
    error_at_curr_pos(40);
    skip_to_curr_stop_token();
    return;
  }
  a_locator locator = curr_token_locator;
  locator.symbol = nullptr;
  get_token();
  if (curr_token == tok_lt) {
    check_template_param_defaults(*info);
    partial_specialization_declaration(std::move(info), kind, &locator);
    return;
  }
  a_symbol *existing = id_lookup(&locator, 0);
  a_class_template_info *templ = template_info_of(existing);
  if (templ != nullptr && existing->scope_number == innermost_scope()->number) {
    a_boolean other_union_ness = (kind == tk_union) != (templ->class_kind == tk_union);
    if (other_union_ness)
      error_at_pos_with_sym(147, &locator.position, existing);
    if (other_union_ness || !template_param_lists_match(*templ, *info, &locator.position)) {
      skip_class_body();
      if (curr_token == tok_semicolon)
        get_token();
      return;
    }
    merge_template_param_defaults(templ, info.get());
  } else {
    check_template_param_defaults(*info);
    a_boolean quiet = false;
    int depth = decl_scope_index >= 0 ? decl_scope_index : 0;
    if (scope_entry(scope_stk_top)->kind == ssk_class)
      depth = scope_stk_top; // a member template
    a_symbol *symbol = enter_symbol_for_locator(sk_class_template, &locator, depth, &quiet);
    // A namespace's template is found by the namespace's qualified lookups.
    if (scope_entry(depth)->assoc_namespace != nullptr)
      symbol->parent = scope_entry(depth)->assoc_namespace;
    if (scope_entry(depth)->kind == ssk_class) {
      a_type_ptr owner = scope_entry(depth)->assoc_type;
      set_class_membership(symbol, nullptr, owner);
      if (auto *body = static_cast<a_class_body_state *>(scope_entry(depth)->class_body_state))
        symbol->supplement.flag_byte = body->access;
      form_type(owner, &info->scope_prefix);
      info->scope_prefix += "::";
      if (!instantiation_stack.empty()) {
        info->enclosing_instance = instantiation_stack.back();
        // Its errors were reported with those of the class template around it.
        a_class_template_info *outer = info->enclosing_instance->source;
        info->definition_errors = outer != nullptr && outer->definition_errors;
        info->member_bodies_unchecked = outer != nullptr && outer->member_bodies_unchecked;
      }
    }
    // In region 0 with the symbol (and its other supplements).
    auto *supplement =
        static_cast<a_template_symbol_supplement *>(alloc_in_region(0, sizeof(a_template_symbol_supplement)));
    std::memset(static_cast<void *>(supplement), 0, sizeof *supplement);
    init_token_cache(&supplement->cache, 0);
    symbol->kind_data.template_supplement = supplement;
    info->symbol = symbol;
    info->class_kind = kind;
    supplement->template_info = info.get();
    templ = info.get();
    unit_templates.push_back(std::move(info));
  }
  if (dll_bits != 0) {
    templ->dll_bits = dll_bits;
    for (a_class_instance *inst : templ->instances)
      note_class_head_dll_attribute(inst->type, dll_bits);
  }
  // "export" on a declaration after the template's definition comes too late.
  if (declaring_exported_template && !templ->exported && templ->defined && curr_token != tok_lbrace &&
      curr_token != tok_colon)
    error_at_pos(1071, &export_keyword_position);
  templ->exported = templ->exported || declaring_exported_template;
  if (curr_token == tok_lbrace || curr_token == tok_colon) {
    if (templ->defined) {
      error_at_pos_with_sym(247, &locator.position, templ->symbol);
      flush_until_matching_token();
      if (curr_token == tok_rbrace)
        get_token();
    } else {
      take_class_template_definition(templ, info != nullptr ? info.get() : templ, kind);
    }
  }
  if (curr_token == tok_semicolon)
    get_token();
  else
    error_at_curr_pos(65);
}
} // namespace

// The namespace a template was declared in (null at file scope and in a class).
a_namespace_ptr template_namespace(const a_class_template_info *templ) {
  a_symbol *symbol = templ->primary != nullptr ? templ->primary->symbol : templ->symbol;
  if (symbol == nullptr || (symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return nullptr;
  return static_cast<a_namespace_ptr>(symbol->parent);
}

// The plain class a member class template is declared in (its instances see that class's
// members and the scopes around it), or null.
a_type_ptr plain_class_enclosing(const a_class_template_info *templ) {
  a_symbol *symbol = templ->symbol;
  if (templ->enclosing_instance != nullptr || symbol == nullptr ||
      !(symbol->flags1 & SF1_IS_CLASS_MEMBER) || symbol->parent == nullptr)
    return nullptr;
  return static_cast<a_type_ptr>(symbol->parent);
}

// The class that declares a member class template, a plain class, a class instance or a
// member class of an instance ("A<int>::B" for "A<T>::B::C"): its instances see that
// class's names (its own included, "typedef double X;" of "A<int>") and the scopes around
// it. Null for other templates.
a_type_ptr class_enclosing_member_template(const a_class_template_info *templ) {
  if (a_type_ptr plain = plain_class_enclosing(templ))
    return plain;
  a_symbol *symbol = templ->symbol;
  if (templ->enclosing_instance == nullptr || symbol == nullptr ||
      !(symbol->flags1 & SF1_IS_CLASS_MEMBER) || symbol->parent == nullptr)
    return nullptr;
  return static_cast<a_type_ptr>(symbol->parent);
}

namespace {

// The namespace whose names a template's instances see: its own, or for a member template
// of an instance ("A<T>::R" in "namespace n"), the namespace around the outermost class.
a_namespace_ptr namespace_seen_by_template(const a_class_template_info *templ) {
  if (templ->enclosing_instance != nullptr && templ->symbol != nullptr &&
      (templ->symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return namespace_enclosing_class(templ->enclosing_instance->type);
  return template_namespace(templ);
}
} // namespace

// The scopes of a class and of what encloses it, reopened for lookups: an instance's own
// record names no namespace, so the namespaces of its template come first.
int reactivate_member_class_scopes(a_type_ptr cls, a_boolean even_if_open) {
  int count = reactivate_namespace_scopes(namespace_enclosing_class(cls), even_if_open);
  return count + reactivate_class_scopes(cls);
}

void push_template_param_bindings(a_class_template_info *templ,
                                  const std::vector<a_template_arg_value> &args, a_type_ptr member_class,
                                  unsigned long visible_until) {
  push_scope_full(ssk_instantiation_boundary, -1, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                  nullptr, nullptr, 0);
  // Lookups pass from the instance to the template's namespaces (and a member template's
  // class and its enclosing scopes), then the file scope. A namespace open behind the
  // boundary (the instance is made inside it) is reopened before it all the same.
  saved_expression_nestings.push_back(restart_expression_nesting());
  reopened_namespace_counts.push_back(member_class != nullptr
                                          ? reactivate_member_class_scopes(member_class, true)
                                          : reactivate_namespace_scopes(namespace_seen_by_template(templ), true));
  push_scope_full(ssk_template_instantiation, new_scope_number(), nullptr, nullptr, nullptr,
                  visible_until != 0 ? visible_until : templ->definition_sequence, templ->symbol,
                  nullptr, templ, nullptr, 0);
  // A member template sees the parameters of the instance that declared it, and its own
  // name.
  for (a_class_instance *outer = templ->enclosing_instance; outer != nullptr && outer->source;
       outer = outer->source->enclosing_instance)
    enter_template_param_bindings(outer->source, outer->source_args);
  if (!templ->scope_prefix.empty() && templ->symbol != nullptr) {
    a_locator locator = empty_locator;
    locator.header = templ->symbol->header;
    locator.position = templ->symbol->decl_position;
    a_boolean quiet = true;
    a_symbol *self = enter_symbol_for_locator(sk_class_template, &locator, scope_stk_top, &quiet);
    self->kind_data.template_supplement = templ->symbol->kind_data.template_supplement;
  }
  enter_template_param_bindings(templ, args);
}

// The bindings entered in the innermost scope.
std::vector<a_symbol *> enter_template_param_bindings(a_class_template_info *templ,
                                                      const std::vector<a_template_arg_value> &args) {
  std::vector<a_symbol *> entered;
  for (size_t i = 0; i < args.size() && i < templ->params.size(); ++i) {
    const a_template_param_info &param = *templ->params[i];
    if (param.name == nullptr)
      continue;
    a_locator locator = empty_locator;
    locator.header = param.name;
    locator.position = param.position;
    if (args[i].kind == tpk_type) {
      entered.push_back(enter_typedef(args[i].type, &locator, scope_stk_top, true));
    } else if (args[i].kind == tpk_template) {
      // The parameter's name stands for the template.
      a_boolean quiet = true;
      a_symbol *symbol = enter_symbol_for_locator(sk_class_template, &locator, scope_stk_top, &quiet);
      if (args[i].templ != nullptr)
        symbol->kind_data.template_supplement = args[i].templ->kind_data.template_supplement;
      entered.push_back(symbol);
    } else {
      a_boolean quiet = true;
      a_symbol *symbol = enter_symbol_for_locator(sk_constant, &locator, scope_stk_top, &quiet);
      symbol->kind_data.constant = args[i].constant;
      entered.push_back(symbol);
    }
    // Declarations of the body may not take its name.
    if (entered.back() != nullptr)
      entered.back()->flags2 |= SF2_TEMPLATE_PARAM_BINDING;
  }
  return entered;
}

void pop_template_param_bindings() {
  pop_scope();
  pop_reactivated_class_scopes(reopened_namespace_counts.back());
  reopened_namespace_counts.pop_back();
  pop_scope();
  resume_expression_nesting(saved_expression_nestings.back());
  saved_expression_nestings.pop_back();
}

namespace {

// Whether the declarations now being read belong to an unnamed namespace, directly or
// through the namespaces around them.
a_boolean in_unnamed_namespace() {
  for (int i = decl_scope_index; i >= 0; --i) {
    a_namespace_ptr ns = scope_entry(i)->assoc_namespace;
    if ((scope_entry(i)->kind == ssk_namespace || scope_entry(i)->kind == ssk_namespace_extension) &&
        ns != nullptr) {
      for (; ns != nullptr; ns = static_cast<a_namespace_ptr>(ns->source_corresp.parent))
        if (ns->is_unnamed)
          return true;
      return false;
    }
  }
  return false;
}

} // namespace

void template_declaration() {
  a_boolean exported = false;
  if (curr_token == kw_export) {
    export_keyword_position = curr_token_pos;
    // Exported templates are read as ordinary ones.
    if (!export_option)
      error_at_curr_pos(1073);
    get_token();
    if (curr_token != kw_template) {
      error_at_curr_pos(1067);
      skip_past_semicolon();
      return;
    }
    exported = export_option;
    if (peek_next_token(nullptr) != tok_lt) {
      error_at_curr_pos(1068);
      explicit_instantiation_directive(false);
      return;
    }
  } else if (peek_next_token(nullptr) != tok_lt) {
    explicit_instantiation_directive(false);
    return;
  }
  a_source_position position = curr_token_pos;
  // A template has C++ linkage: inside an extern "C" block it is read with it.
  struct a_cplusplus_linkage {
    a_boolean pushed = false;
    ~a_cplusplus_linkage() {
      if (pushed)
        pop_linkage();
    }
  } cplusplus_linkage;
  if ((innermost_scope()->linkage & SLK_LINKAGE_MASK) == linkage_c) {
    error_at_curr_pos(800);
    push_linkage(linkage_cplusplus);
    cplusplus_linkage.pushed = true;
  }
  get_token(); // "template"
  // Templates belong to namespaces and classes; one elsewhere is still read.
  a_boolean in_class = false;
  if (!decl_scope_is_namespace_level()) {
    a_scope_kind kind = scope_entry(decl_scope_index)->kind;
    in_class = kind == ssk_class;
    if (!in_class)
      error_at_curr_pos(437);
    else if (scope_entry(decl_scope_index)->assoc_type != nullptr &&
             class_is_interface(scope_entry(decl_scope_index)->assoc_type))
      error_at_pos(1249, &position);
  }
  if (curr_token != tok_lt) {
    error_at_curr_pos(707);
    skip_to_curr_stop_token();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  get_token();
  if (curr_token == tok_gt) {
    if (exported)
      error_at_curr_pos(1069);
    // Explicit specializations belong to namespaces (in Microsoft mode to classes too).
    if (in_class && !microsoft)
      error_at_pos(790, &position);
    get_token();
    if (curr_token == kw_template) {
      // A member template of a class instance, specialized: a header without parameters
      // for the class.
      member_template_outside_definition(std::make_unique<a_class_template_info>(), &position);
      return;
    }
    if (curr_token == kw_class || curr_token == kw_struct || curr_token == kw_union) {
      class_explicit_specialization(&position, 1);
      return;
    }
    function_explicit_specialization(&position, 1);
    return;
  }
  if (exported && in_unnamed_namespace())
    error_at_pos(1070, &position);
  auto info = std::make_unique<a_class_template_info>();
  parse_template_param_list(info.get());
  // A storage class or a specifier before a class template's class key is refused and
  // skipped.
  while (curr_token == kw_typedef || curr_token == kw_auto || curr_token == kw_register ||
         curr_token == kw_const || curr_token == kw_volatile || curr_token == kw_inline) {
    a_token_kind key = peek_next_token(nullptr);
    if (key != kw_class && key != kw_struct && key != kw_union)
      break;
    if (curr_token == kw_typedef)
      error_at_curr_pos(935);
    else if (curr_token == kw_auto || curr_token == kw_register)
      error_at_curr_pos(481);
    else
      error_at_curr_pos(1014);
    get_token();
  }
  // A class template named alone may redeclare one: its defaults are checked merged.
  a_boolean class_head = (curr_token == kw_class || curr_token == kw_struct || curr_token == kw_union) &&
                         peek_next_token(nullptr) == tok_identifier;
  if (!class_head)
    check_template_param_defaults(*info);
  // Class templates and their members defined outside the class are exported too.
  struct an_export_mark {
    a_boolean saved = declaring_exported_template;
    ~an_export_mark() { declaring_exported_template = saved; }
  } export_mark;
  declaring_exported_template = exported;
  // A local class has no member templates, nor friend templates.
  if (in_class && (scope_entry(decl_scope_index)->flags1 & SF1E_IN_LOCAL_CLASS))
    error_at_pos(curr_token == kw_friend ? 978 : 437, &position);
  if (in_class && (curr_token == kw_friend || curr_token == kw_template) &&
      friend_member_template_declaration(*info))
    return;
  if (curr_token == kw_template && in_class) {
    error_at_curr_pos(777);
    skip_past_semicolon();
    return;
  }
  if (in_class && curr_token == kw_friend) {
    a_token_kind key = peek_next_token(nullptr);
    if (key == kw_class || key == kw_struct || key == kw_union) {
      check_friend_template_defaults(*info);
      friend_class_template_declaration();
      return;
    }
  }
  if (curr_token == kw_template) {
    member_template_outside_definition(std::move(info), &position);
    return;
  }
  if ((curr_token == kw_class || curr_token == kw_struct || curr_token == kw_union)) {
    unsigned long tsn;
    a_token_kind after_key = peek_next_token(&tsn);
    if (microsoft && after_key == kw_declspec) {
      class_template_declaration(std::move(info));
      return;
    }
    if (after_key == tok_identifier) {
      if (!in_class && member_class_outside_definition(info.get(), nullptr)) {
        check_template_param_defaults(*info);
        check_outside_member_defaults(*info);
        return;
      }
      class_template_declaration(std::move(info));
      return;
    }
  }
  function_template_declaration(std::move(info));
}
