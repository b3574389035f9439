// C++ class templates: template headers and parameters, class template definitions kept as
// cached tokens, instances and their instantiation by replaying the cached definition (the
// cache is read in place at every level, never copied).
#include "templates.h"
#include "templates_internal.h"

namespace {

void parse_template_param_list(a_class_template_info *info);
void check_template_param_defaults(const a_class_template_info &info);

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
} // namespace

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

// A friend class template declaration takes no default arguments: the first one is named.
void check_friend_template_defaults(const a_class_template_info &info) {
  for (auto &p : info.params)
    if (p->has_default) {
      diag_at_pos(static_cast<a_diag_severity>(strict_severity), 1421, &p->position);
      return;
    }
}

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
} // namespace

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

void partial_specialization_declaration(std::unique_ptr<a_class_template_info> info,
                                        a_type_kind kind, a_locator *locator,
                                        a_symbol *member_template = nullptr);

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

void member_template_outside_definition(std::unique_ptr<a_class_template_info> outer,
                                        const a_source_position *position);

// The routine of the instance with the given arguments: declared from the cached
// declaration up to its body, under the instance's name ("f<int>").
// Declarations made while the namespace scope at the index (and the scopes above it) is
// innermost belong to that namespace: an instance of a namespace's function template is the
// namespace's member ("N::f<int>"), distinct from another namespace's instance of the same
// name. `restore` puts back what the scopes had.
struct a_namespace_declaration_scope {
  struct a_saved_entry {
    an_il_scope_ptr il_scope;
    int namespace_in_effect, decl_in_effect;
  };
  int index = -1;
  int saved_namespace_index = -1;
  std::vector<a_saved_entry> saved;

  explicit a_namespace_declaration_scope(int at) : index(at) {
    if (index < 0)
      return;
    saved_namespace_index = namespace_scope_index;
    for (int i = index; i <= scope_stk_top; ++i) {
      a_scope_stack_entry *e = scope_entry(i);
      saved.push_back({e->il_scope, e->namespace_scope_in_effect, e->decl_scope_in_effect});
      e->namespace_scope_in_effect = index;
      e->decl_scope_in_effect = index;
    }
    a_scope_stack_entry *ns = scope_entry(index);
    if (ns->il_scope == nullptr && ns->assoc_namespace != nullptr)
      ns->il_scope = ns->assoc_namespace->variant.scope;
    namespace_scope_index = index;
    decl_scope_index = index;
  }
  void restore() {
    if (index < 0)
      return;
    for (size_t i = 0; i < saved.size() && index + int(i) <= scope_stk_top; ++i) {
      a_scope_stack_entry *e = scope_entry(index + int(i));
      e->il_scope = saved[i].il_scope;
      e->namespace_scope_in_effect = saved[i].namespace_in_effect;
      e->decl_scope_in_effect = saved[i].decl_in_effect;
    }
    namespace_scope_index = saved_namespace_index;
    index = -1;
  }
};

// The innermost open scope of the namespace (a definition, extension or reopening), or -1.
int open_namespace_scope_index(a_namespace_ptr ns) {
  for (int i = scope_stk_top; ns != nullptr && i > 0; --i) {
    a_scope_stack_entry *e = scope_entry(i);
    if ((e->kind == ssk_namespace || e->kind == ssk_namespace_extension ||
         e->kind == ssk_namespace_reactivation) &&
        e->assoc_namespace == ns)
      return i;
  }
  return -1;
}

// The constructors (not constructor templates) of a class.
std::set<a_symbol *> constructor_symbols(a_type_ptr class_type) {
  std::set<a_symbol *> found;
  a_class_symbol_supplement *info = class_info_of(class_type);
  a_symbol *ctors = info != nullptr ? info->constructor : nullptr;
  if (ctors != nullptr && ctors->kind == sk_overloaded_function) {
    for (a_symbol *f = ctors->kind_data.overload_first; f != nullptr; f = f->next)
      if (f->kind == sk_member_function)
        found.insert(f);
  } else if (ctors != nullptr && ctors->kind == sk_member_function) {
    found.insert(ctors);
  }
  return found;
}

// Lifts the definition-point limit of a function instance's body for the duration: an
// instance declared from inside it is found where it was just declared.
struct a_definition_point_pause {
  unsigned long limit = definition_point_limit;
  a_definition_point_pause() { definition_point_limit = 0; }
  ~a_definition_point_pause() { definition_point_limit = limit; }
};

// Whether the instance's declared types substitute with the arguments bound: the
// parameter types and the result type in which a dependent name ("typename A<T>::type") is
// written.
a_boolean declaration_substitutes(a_function_template_info *info, const std::vector<a_template_arg_value> &args) {
  a_boolean names_dependent_result = false;
  for (a_cached_token *t = info->header.first; t != nullptr && t != info->header_name_token; t = t->next)
    names_dependent_result = names_dependent_result || t->code == kw_typename;
  if (info->is_constructor || info->conversion_tokens.first != nullptr)
    names_dependent_result = false;
  a_member_template_instance_scope member_scope(info);
  a_substitution_trial trial;
  trial.info = info;
  a_declaring_instance declaring(info);
  push_template_param_bindings(&info->params, args, info->member_of);
  a_friend_instance_scope friend_scope(info);
  if (names_dependent_result) {
    rescan_reusable_token_cache(&info->header);
    a_decl_parse_state state = decl_parse_state_template;
    state.start_position = curr_token_pos;
    a_source_position_block block;
    init_null_source_positions(&block);
    state.position_block = &block;
    decl_specifiers(static_cast<a_decl_spec_options>(dso_storage_class_allowed | dso_type_allowed |
                                                     dso_function_specifiers_allowed),
                    &state, &block);
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
  }
  for (auto &tokens : info->param_types) {
    if (trial.failed)
      break;
    // Only a dependent name ("typename T::type *", "Check<T, &T::f> *") can fail: a default
    // argument is not read.
    a_boolean names_dependent_type = names_member_of_param(*tokens, info->params);
    for (a_cached_token *t = tokens->first; t != nullptr && t->code != tok_assign; t = t->next)
      names_dependent_type = names_dependent_type || t->code == kw_typename;
    if (!names_dependent_type)
      continue;
    rescan_reusable_token_cache(tokens.get());
    a_type_ptr p = error_type();
    scan_type_name(&p, nullptr, nullptr);
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
  }
  friend_scope.restore();
  pop_template_param_bindings();
  return !trial.failed;
}

// A local type may not be a template argument: a call that deduces one has no candidate
// from the template.
a_boolean deduces_local_type(const std::vector<a_template_arg_value> &args) {
  for (const a_template_arg_value &arg : args)
    if (arg.kind == tpk_type && uses_local_type(arg.type))
      return true;
  return false;
}

// The type argument that the stand-in written here takes (typerefs skipped), or null when
// the type is no stand-in of the template.
a_type_ptr argument_for_stand_in(const a_function_template_info &info,
                                 const std::vector<a_template_arg_value> &args, a_type_ptr type) {
  if (type == nullptr)
    return nullptr;
  a_type_ptr plain = f_skip_typerefs(type);
  for (size_t i = 0; i < info.holders.size() && i < args.size(); ++i)
    if (info.holders[i].kind == tpk_type && info.holders[i].type == plain)
      return args[i].kind == tpk_type && args[i].type != nullptr ? f_skip_typerefs(args[i].type)
                                                                 : nullptr;
  return nullptr;
}

// Whether the pattern, with the arguments in place of its stand-ins, builds a type that
// cannot be: a function returning a function or an array, an array of functions,
// references or void, a pointer to a reference, a reference to void, a pointer to a member
// of reference or void type, a parameter of type void.
a_boolean substitution_forms_invalid_type(const a_function_template_info &info,
                                          const std::vector<a_template_arg_value> &args,
                                          a_type_ptr pattern, int depth = 0) {
  if (pattern == nullptr || depth > 64)
    return false;
  a_type_ptr p = f_skip_typerefs(pattern);
  auto arg = [&](a_type_ptr t) { return argument_for_stand_in(info, args, t); };
  switch (p->kind) {
  case tk_pointer: {
    a_type_ptr to = arg(type_pointed_to(p));
    if (to != nullptr && (is_reference_type(p) ? to->kind == tk_void : is_reference_type(to)))
      return true;
    return substitution_forms_invalid_type(info, args, type_pointed_to(p), depth + 1);
  }
  case tk_ptr_to_member: {
    a_type_ptr member = arg(p->variant.ptr_to_member.member_type);
    if (member != nullptr && (is_reference_type(member) || member->kind == tk_void))
      return true;
    return substitution_forms_invalid_type(info, args, p->variant.ptr_to_member.member_type, depth + 1);
  }
  case tk_array: {
    a_type_ptr element = arg(p->variant.array.element_type);
    if (element != nullptr &&
        (element->kind == tk_routine || element->kind == tk_void || is_reference_type(element)))
      return true;
    return substitution_forms_invalid_type(info, args, p->variant.array.element_type, depth + 1);
  }
  case tk_routine: {
    a_type_ptr result = arg(p->variant.routine.return_type);
    if (result != nullptr && (result->kind == tk_routine || result->kind == tk_array))
      return true;
    if (substitution_forms_invalid_type(info, args, p->variant.routine.return_type, depth + 1))
      return true;
    a_routine_type_supplement_ptr extra = p->variant.routine.extra_info;
    for (a_param_type_ptr param = extra != nullptr ? extra->param_type_list : nullptr;
         param != nullptr; param = param->next) {
      a_type_ptr given = arg(param->type);
      if ((given != nullptr && given->kind == tk_void) ||
          substitution_forms_invalid_type(info, args, param->type, depth + 1))
        return true;
    }
    return false;
  }
  default:
    return false;
  }
}

// The index of the type parameter that a function template's result is written as alone
// ("T f(...)", "const T f(...)"), or -1. Read from the tokens: reading the result with the
// stand-ins would make instances of the classes it names.
int result_type_param_index(const a_function_template_info &info) {
  if (info.is_constructor || info.conversion_tokens.first != nullptr || info.header_name_token == nullptr)
    return -1;
  const a_cached_token *name = nullptr;
  for (const a_cached_token *t = info.header.first; t != nullptr && t != info.header_name_token; t = t->next) {
    if (t->code == kw_inline || t->code == kw_static || t->code == kw_extern || t->code == kw_const ||
        t->code == kw_volatile)
      continue;
    if (t->code != tok_identifier || t->extra_kind != ctk_locator || name != nullptr)
      return -1;
    name = t;
  }
  if (name == nullptr)
    return -1;
  for (size_t i = 0; i < info.params.params.size(); ++i)
    if (info.params.params[i]->kind == tpk_type && info.params.params[i]->name != nullptr &&
        info.params.params[i]->name == name->extra.locator.header)
      return static_cast<int>(i);
  return -1;
}

// Whether the template's parameter and result types, with the arguments in place, build a
// type that cannot be: such a call has no candidate from the template.
a_boolean declaration_forms_invalid_type(a_function_template_info *info,
                                         const std::vector<a_template_arg_value> &args) {
  for (a_type_ptr p : pattern_types(info)) {
    a_type_ptr given = argument_for_stand_in(*info, args, p);
    if ((given != nullptr && given->kind == tk_void) ||
        substitution_forms_invalid_type(*info, args, p))
      return true;
  }
  int result = result_type_param_index(*info);
  if (result < 0 || result >= static_cast<int>(args.size()) || args[result].kind != tpk_type ||
      args[result].type == nullptr)
    return false;
  a_type_ptr given = f_skip_typerefs(args[result].type);
  return given->kind == tk_routine || given->kind == tk_array;
}

// The names of the template parameters that a function template's declaration may use: its
// own, and those of the class templates around a member template or a friend template
// defined in a class template. Non-type ones are also listed apart.
void note_declaration_param_names(const a_function_template_info &info, a_type_ptr member_of,
                                  std::unordered_set<a_symbol_header *> *all,
                                  std::unordered_set<a_symbol_header *> *values) {
  auto note = [&](const a_class_template_info &params) {
    for (const auto &p : params.params) {
      if (p->name == nullptr)
        continue;
      all->insert(p->name);
      if (p->kind == tpk_nontype)
        values->insert(p->name);
    }
  };
  note(info.params);
  for (a_type_ptr around : {member_of, info.friend_of}) {
    int depth = 0;
    for (a_class_instance *inst = around != nullptr ? class_instance_of(around) : nullptr;
         inst != nullptr && depth < 64; ++depth) {
      a_class_template_info *from = inst->source != nullptr ? inst->source : inst->templ;
      if (from == nullptr)
        break;
      note(*from);
      if (inst->templ != nullptr && inst->templ != from)
        note(*inst->templ);
      inst = from->enclosing_instance != nullptr ? from->enclosing_instance
             : inst->templ != nullptr            ? inst->templ->enclosing_instance
                                                 : nullptr;
    }
  }
}

// Whether the tokens of a type name a type that the template's arguments do not spell out:
// a type reached through a qualifier that names a parameter ("T::type", "typename
// A<T>::value"), or a bound or template argument computed from a parameter ("char
// (*)[sizeof(T)]", "B<N + 1> *"). Such a type can come out the same as what another
// template of the name makes of the same arguments.
a_boolean tokens_hide_types_behind_params(const std::vector<const a_cached_token *> &v,
                                          const std::unordered_set<a_symbol_header *> &all,
                                          const std::unordered_set<a_symbol_header *> &values) {
  auto is_one_of = [](const a_cached_token *t, const std::unordered_set<a_symbol_header *> &names) {
    return t->code == tok_identifier && t->extra_kind == ctk_locator &&
           names.count(t->extra.locator.header) != 0;
  };
  // Whether the tokens [from, to) at the level of an argument or a bound compute a value
  // from a parameter: more than one token with a non-type parameter among them, or sizeof
  // or __alignof__ of something written with a parameter. The lists of nested template-ids
  // are their own levels.
  auto computes_value = [&](size_t from, size_t to) {
    size_t own = 0;
    a_boolean value_param = false, measures = false, any_param = false;
    int angles = 0;
    for (size_t k = from; k < to; ++k) {
      const a_cached_token *t = v[k];
      if (is_one_of(t, all))
        any_param = true;
      if (t->code == kw_sizeof || t->code == kw_alignof)
        measures = true;
      if (angles == 0) {
        ++own;
        value_param = value_param || is_one_of(t, values);
      }
      if (t->code == tok_lt && k > from && v[k - 1]->code == tok_identifier)
        ++angles;
      else if (t->code == tok_gt && angles > 0)
        --angles;
    }
    return (value_param && own > 1) || (measures && any_param);
  };
  for (size_t i = 0; i < v.size(); ++i) {
    const a_cached_token *t = v[i];
    if (t->code == tok_colon_colon && i > 0) {
      // The qualifier before "::": a parameter, or a template-id naming one.
      const a_cached_token *q = v[i - 1];
      if (is_one_of(q, all))
        return true;
      if (q->code == tok_gt) {
        int angles = 0;
        for (size_t k = i; k-- > 0;) {
          if (v[k]->code == tok_gt)
            ++angles;
          else if (v[k]->code == tok_lt && --angles == 0)
            break;
          if (is_one_of(v[k], all))
            return true;
        }
      }
    } else if (t->code == tok_lbracket) {
      size_t end = i + 1;
      for (int depth = 1; end < v.size(); ++end) {
        if (v[end]->code == tok_lbracket)
          ++depth;
        else if (v[end]->code == tok_rbracket && --depth == 0)
          break;
      }
      if (computes_value(i + 1, end))
        return true;
    } else if (t->code == tok_lt && i > 0 && v[i - 1]->code == tok_identifier) {
      // Each argument of the list, split at the commas of its own level.
      size_t start = i + 1;
      int angles = 1, parens = 0;
      for (size_t k = i + 1; k < v.size() && angles > 0; ++k) {
        a_token_kind code = v[k]->code;
        if (code == tok_lparen || code == tok_lbracket)
          ++parens;
        else if ((code == tok_rparen || code == tok_rbracket) && parens > 0)
          --parens;
        else if (parens == 0 && code == tok_lt && v[k - 1]->code == tok_identifier)
          ++angles;
        else if (parens == 0 && code == tok_gt)
          --angles;
        if (parens == 0 && ((angles == 1 && code == tok_comma) || angles == 0)) {
          if (computes_value(start, k))
            return true;
          start = k + 1;
        }
      }
    }
  }
  return false;
}

// The external names of a function template's instances carry the template's marker
// ("f__S__tm__2_i__F...") when its declared parameter, return or conversion types hide a
// type behind its parameters (tokens_hide_types_behind_params): only such types can come
// out the same as another template's of the name for the same arguments, as
// "template <class T> int f(typename A<T>::value, A<T> *)" and "template <class T> int f(T,
// A<T> *)" both give "int f<int>(int, A<int> *)". The rule reads the declaration alone, so a
// template is named alike in every unit whatever else the unit declares, and templates
// without such types keep their names. An explicit specialization is named as the instance
// it replaces. A routine's own marker is never set: every instance of one template shares
// the template's marker, and two instances with one argument list are one instance.
a_boolean instances_carry_template_marker(a_function_template_info *info) {
  if (info->marker_state != 0)
    return info->marker_state == 2;
  std::unordered_set<a_symbol_header *> all, values;
  note_declaration_param_names(*info, info->member_of, &all, &values);
  a_boolean hides = false;
  auto scan = [&](const a_cached_token *first, const a_cached_token *stop) {
    std::vector<const a_cached_token *> v;
    for (const a_cached_token *t = first; t != nullptr && t != stop && t->code != tok_end_of_source;
         t = t->next)
      v.push_back(t);
    hides = hides || tokens_hide_types_behind_params(v, all, values);
  };
  if (!all.empty()) {
    for (const auto &tokens : info->param_types)
      scan(tokens->first, nullptr);
    scan(info->conversion_tokens.first, nullptr);
    if (!info->is_constructor && info->header_name_token != nullptr) {
      // The return type: the tokens before the name, without the qualifier of the name
      // ("A<T>::" of a member defined outside its class).
      std::vector<const a_cached_token *> before;
      for (const a_cached_token *t = info->header.first; t != nullptr && t != info->header_name_token;
           t = t->next)
        before.push_back(t);
      size_t end = before.size();
      while (end > 0 && before[end - 1]->code == tok_colon_colon) {
        --end;
        if (end > 0 && before[end - 1]->code == tok_gt) {
          for (int angles = 0; end > 0;) {
            a_token_kind code = before[--end]->code;
            if (code == tok_gt)
              ++angles;
            else if (code == tok_lt && --angles == 0)
              break;
          }
        }
        if (end > 0 && before[end - 1]->code == tok_identifier)
          --end;
        if (end > 0 && before[end - 1]->code == kw_template)
          --end;
      }
      before.resize(end);
      hides = hides || tokens_hide_types_behind_params(before, all, values);
    }
  }
  info->marker_state = hides ? 2 : 1;
  return hides;
}

// The parameter checks of declarators for a function template's parameters whose types
// name none of the template parameters (nor those of the class templates around it):
// they are the same for every instance, so "void x" is 526 where the template is declared,
// as in any function's declaration. The others are checked with each instance. Only the
// messages of those checks are reported from here; a type read through a qualifier or a
// template-id is left to the instances.
const an_error_code parameter_check_messages[] = {526, 615, 616, 989, 1349, 3090, 3110};
} // namespace
a_boolean (*outer_diag_keep)(an_error_code, a_diag_severity, const a_source_position *) = nullptr;

namespace {

a_boolean keep_parameter_check_message(an_error_code number, a_diag_severity sev,
                                       const a_source_position *pos) {
  for (an_error_code kept : parameter_check_messages)
    if (number == kept)
      return outer_diag_keep == nullptr || outer_diag_keep(number, sev, pos);
  return false;
}
} // namespace

void check_independent_parameter_types(a_function_template_info *info, a_type_ptr member_of) {
  // A member template of a class template: where the class template is read, not with each
  // of its instances.
  if ((!instantiation_stack.empty() && !reading_prototype) || info->param_types.empty())
    return;
  std::unordered_set<a_symbol_header *> all, values;
  note_declaration_param_names(*info, member_of, &all, &values);
  for (const auto &tokens : info->param_types) {
    a_cached_token *first = tokens->first;
    // "(void)" declares no parameter.
    if (info->param_types.size() == 1 && first != nullptr && first->code == kw_void &&
        (first->next == nullptr || first->next->code == tok_end_of_source))
      return;
    a_boolean independent = first != nullptr && first->code != tok_end_of_source;
    for (const a_cached_token *t = first; independent && t != nullptr && t->code != tok_end_of_source &&
                                          t->code != tok_assign;
         t = t->next)
      if (t->code == tok_colon_colon || t->code == tok_lt || t->code == kw_typename ||
          (t->code == tok_identifier && t->extra_kind == ctk_locator && all.count(t->extra.locator.header) != 0))
        independent = false;
    if (!independent)
      continue;
    // "void (int, <parameter>)", the default argument left out: the parameter is never the
    // first, whose lone "void" (or a typedef of void) would be an empty list. The cache is
    // read once and kept, as the copies share what the tokens own.
    a_token_cache declaration;
    init_token_cache(&declaration, 1);
    a_source_position at = first->position;
    for (a_token_kind code : {a_token_kind(kw_void), a_token_kind(tok_lparen), a_token_kind(kw_int), a_token_kind(tok_comma)})
      append_cached_token(&declaration, make_cached_token(code, 0, &at));
    for (const a_cached_token *t = first; t != nullptr && t->code != tok_end_of_source && t->code != tok_assign;
         t = t->next)
      append_cached_token(&declaration, copy_of_cached_token(t));
    append_cached_token(&declaration, make_cached_token(tok_rparen, 0, &at));
    add_end_of_source_token_to_cache(&declaration);
    outer_diag_keep = diag_kept_in_prototype;
    diag_kept_in_prototype = keep_parameter_check_message;
    rescan_reusable_token_cache(&declaration);
    a_type_ptr type = error_type();
    scan_type_name(&type, nullptr, nullptr);
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
    diag_kept_in_prototype = outer_diag_keep;
    outer_diag_keep = nullptr;
  }
}

a_function_instance *function_instance(a_function_template_info *info,
                                       std::vector<a_template_arg_value> args,
                                       a_boolean candidate_of_call) {
  for (auto &inst : info->instances)
    if (same_args(inst->args, args))
      return inst.get();
  if (candidate_of_call && (deduces_local_type(args) || declaration_forms_invalid_type(info, args) ||
                            !declaration_substitutes(info, args))) {
    // Kept without a routine: the candidate is gone for these arguments.
    auto failed = std::make_unique<a_function_instance>();
    failed->args = std::move(args);
    info->instances.push_back(std::move(failed));
    return info->instances.back().get();
  }
  a_definition_point_pause pause;
  auto inst = std::make_unique<a_function_instance>();
  inst->origin = {info, reading_origin};
  inst->needed_at = current_diag_position;
  std::string text = std::string(info->params.symbol->header->name) + argument_list_text(args);
  // Instances of two overloaded templates with the same arguments are different functions.
  int ordinal = 1;
  for (a_function_template_info *o = function_template_info_of(info->params.symbol);
       o != nullptr && o != info; o = o->next_overload)
    ++ordinal;
  if (ordinal > 1)
    text += "." + std::to_string(ordinal);
  // Friend templates of one name that two classes define make distinct instances.
  if (info->friend_of != nullptr)
    text += ".friend" + std::to_string(info->friend_number);
  inst->args = std::move(args);
  a_locator name = empty_locator;
  find_symbol_header(text.c_str(), text.size(), &name);
  a_locator saved_name = info->header_name_token->extra.locator;
  if (!info->is_constructor)
    info->header_name_token->extra.locator.header = name.header;
  std::set<a_symbol *> earlier_constructors;
  if (info->is_constructor)
    earlier_constructors = constructor_symbols(info->member_of);
  int saved_decl_scope = decl_scope_index;
  push_template_param_bindings(&info->params, inst->args, info->member_of);
  if (info->conversion_tokens.first != nullptr) {
    // A conversion function's name is its type: "operator int *".
    rescan_reusable_token_cache(&info->conversion_tokens);
    a_type_ptr type = error_type();
    scan_type_name(&type, nullptr, nullptr);
    end_cached_replay();
    a_source_position position = info->header_name_token->position;
    make_conversion_function_locator(type, &name, &position);
    name.qual_flags |= LQ_SCANNER_BIT;
    info->header_name_token->extra.locator = name;
    name.qual_flags &= static_cast<a_byte>(~LQ_SCANNER_BIT);
  }
  // Declared in the template's namespace (the file scope for one declared there).
  decl_scope_index = reopened_namespace_counts.back() > 0 ? scope_stk_top - 1 : 0;
  int namespace_index = -1;
  if (info->member_of == nullptr) {
    a_namespace_ptr ns = template_namespace(&info->params);
    // One of the file scope is declared there too, also from inside a block: a static
    // template's instance is static.
    namespace_index = reopened_namespace_counts.back() > 0 ? scope_stk_top - 1
                      : ns == nullptr                       ? 0
                                                            : open_namespace_scope_index(ns);
  }
  // A friend template defined in its class sees the class's members there, as where it is
  // written; the instance is still the namespace's.
  int friend_scopes = 0;
  if (friend_defined_in_class(*info)) {
    if (namespace_index < 0)
      namespace_index = decl_scope_index;
    friend_scopes = reactivate_class_scopes(info->friend_of);
  }
  a_namespace_declaration_scope in_namespace(namespace_index);
  rescan_reusable_token_cache(&info->header);
  // A member template of a class instance names the instance by the template's name alone
  // (so does a friend template the instance defines).
  a_class_instance *owner = info->member_of != nullptr   ? class_instance_of(info->member_of)
                            : info->friend_of != nullptr ? class_instance_of(info->friend_of)
                                                         : nullptr;
  if (owner != nullptr)
    instantiation_stack.push_back(owner);
  if (info->member_of != nullptr) {
    declaring_constructor_template_instance = info->is_constructor;
    declare_member_of_complete_class(info->member_of, info->member_access);
    declaring_constructor_template_instance = false;
  } else {
    a_declaring_instance declaring(info);
    parse_declaration(true, false, true, nullptr, nullptr);
  }
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  if (owner != nullptr)
    instantiation_stack.pop_back();
  decl_scope_index = saved_decl_scope;
  // The instance is the namespace's member.
  name.symbol = nullptr;
  if (namespace_index >= 0)
    inst->symbol = ordinary_symbol_in_scope(name.header, namespace_index);
  in_namespace.restore();
  pop_reactivated_class_scopes(friend_scopes);
  pop_template_param_bindings();
  info->header_name_token->extra.locator = saved_name;
  if (info->is_constructor) {
    // The constructor the instance's declaration added (none when a non-template
    // constructor of that signature hides it).
    for (a_symbol *ctor : constructor_symbols(info->member_of))
      if (!earlier_constructors.count(ctor))
        inst->symbol = ctor;
  } else if (namespace_index < 0) {
    inst->symbol = info->member_of != nullptr ? class_member_id_lookup(&name, info->member_of, 0)
                                              : id_lookup(&name, 0);
  }

  // After an error the instance's declaration may have declared no routine (a member read
  // as a field): there is no instance to define then.
  if (inst->symbol != nullptr && total_error_count() != 0 && inst->symbol->kind != sk_routine &&
      inst->symbol->kind != sk_member_function)
    inst->symbol = nullptr;
  if (inst->symbol != nullptr && info->member_of == nullptr && inst->symbol->kind == sk_routine &&
      inst->symbol->kind_data.routine != nullptr) {
    // The classes that befriend the template befriend the instance.
    for (const auto &f : friend_templates)
      if (friend_names_template(f, info->params.symbol, template_namespace(&info->params)))
        add_friend_routine(f.befriending, inst->symbol->kind_data.routine, &inst->symbol->decl_position);
    if (info->friend_of != nullptr)
      add_friend_routine(info->friend_of, inst->symbol->kind_data.routine, &inst->symbol->decl_position);
  }
  if (inst->symbol != nullptr && (inst->symbol->kind == sk_routine || inst->symbol->kind == sk_member_function) &&
      inst->symbol->kind_data.routine != nullptr) {
    for (const auto &f : friend_instances)
      befriend_if_named(f, info, inst.get());
    for (const auto &f : friend_member_templates)
      befriend_member_template_instance(f, info, inst.get());
  }
  if (inst->symbol != nullptr) {
    function_instances_in_order.push_back({info, inst.get()});
    instance_templates[inst->symbol] = info;
    a_boolean marked = instances_carry_template_marker(info);
    if (info->is_constructor) {
      constructor_instance_arg_lists[inst->symbol->kind_data.routine] = il_template_arg_list(inst->args);
      if (marked)
        marked_constructor_instances.insert(inst->symbol->kind_data.routine);
    } else {
      record_instance_template_args(inst->symbol, inst->args);
      if (marked)
        marked_instance_names.insert(std::string(inst->symbol->header->name, inst->symbol->header->length));
    }
    // A member template's definition may follow outside its class, an exported
    // template's may be in another source, a namespace template's in a class that
    // defines it as a friend.
    if (info->has_body || info->member_of != nullptr || info->exported || info->friend_of == nullptr)
      pending_function_bodies.push_back({info, inst.get()});
  }
  info->instances.push_back(std::move(inst));
  return info->instances.back().get();
}

namespace {

// Whether a partial specialization's pattern matches an argument list; its arguments in d.
a_boolean pattern_matches(const std::vector<a_template_arg_value> &pattern,
                          const std::vector<a_template_arg_value> &args, a_deduction *d) {
  if (pattern.size() != args.size())
    return false;
  std::vector<size_t> member_templates; // "T::template B", matched once T is deduced
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i].kind != args[i].kind)
      return false;
    if (pattern[i].kind == tpk_template && pattern[i].templ != args[i].templ &&
        template_info_of(pattern[i].templ) != nullptr &&
        template_info_of(pattern[i].templ)->member_of_param != nullptr) {
      member_templates.push_back(i);
      continue;
    }
    if (pattern[i].kind == tpk_template) {
      if (pattern[i].templ == nullptr ||
          (pattern[i].templ != args[i].templ &&
           !deduce_template_arg(template_info_of(pattern[i].templ), template_info_of(args[i].templ), d)))
        return false;
      continue;
    }
    if (pattern[i].kind == tpk_type ? !deduce_types(pattern[i].type, args[i].type, d)
                                    : !deduce_constant_arg(pattern[i].constant, args[i].constant, d))
      return false;
  }
  for (size_t i : member_templates) {
    const a_class_template_info *member = template_info_of(pattern[i].templ);
    a_type_ptr cls = nullptr;
    for (size_t h = 0; h < d->holders->size(); ++h)
      if ((*d->holders)[h].kind == tpk_type && (*d->holders)[h].type != nullptr &&
          f_skip_typerefs((*d->holders)[h].type) == member->member_of_param)
        cls = d->deduced[h].type;
    if (cls == nullptr || !is_class_struct_union_type(f_skip_typerefs(cls)))
      return false;
    cls = f_skip_typerefs(cls);
    f_instantiate_template_class(cls);
    a_locator locator = empty_locator;
    locator.header = member->member_name;
    a_symbol *found = class_member_id_lookup(&locator, cls, 0);
    if (template_info_of(found) == nullptr || template_info_of(found) != template_info_of(args[i].templ))
      return false;
  }
  for (size_t i = 0; i < d->deduced.size(); ++i) {
    d->deduced[i].kind = (*d->holders)[i].kind;
    if (d->deduced[i].kind == tpk_type       ? d->deduced[i].type == nullptr
        : d->deduced[i].kind == tpk_template ? d->deduced[i].templ == nullptr
                                             : d->deduced[i].constant == nullptr)
      return false;
  }
  // A type argument written with "typename" must be the type it names with the arguments
  // deduced ("typename En<IsInt<T>::value>::type" takes void only for an int T).
  for (const auto &met : d->kept_types) {
    // Against another such argument (a member defined outside names the partial
    // specialization so, or two are ordered): written alike over the deduced arguments.
    auto other = kept_type_arguments.find(f_skip_typerefs(met.second));
    if (other != kept_type_arguments.end()) {
      if (!same_expression_with_deduced_args(met.first, other->second, *d))
        return false;
      continue;
    }
    a_type_ptr made = nullptr;
    if (!read_measured_with_deduced_args(met.first, *d, nullptr, &made) || !f_identical_types(made, met.second, 0))
      return false;
  }
  // An argument written as an expression of the parameters must have the value it gives
  // with the arguments deduced ("HoldInt<-N>" takes HoldInt<-1> only with N 1).
  for (const auto &met : d->expression_values) {
    a_constant value;
    if (value_with_deduced_args(met.first, *d, &value)) {
      if (integer_constant_value(&value) != met.second)
        return false;
    } else if (measures_written_type(static_cast<an_expr_node_ptr>(met.first->variant.templ_param.words[0]))) {
      return false;
    }
  }
  for (const auto &met : d->expression_pairs)
    if (!same_with_deduced_args(met.first, met.second, *d))
      return false;
  return true;
}

a_boolean spec_matches(a_class_template_info *spec, const std::vector<a_template_arg_value> &args,
                       std::vector<a_template_arg_value> *deduced) {
  a_deduction d{&spec->holders, std::vector<a_template_arg_value>(spec->holders.size()), {}};
  if (!pattern_matches(spec->pattern, args, &d))
    return false;
  if (deduced != nullptr)
    *deduced = std::move(d.deduced);
  return true;
}

// Whether partial specialization S1 is at least as specialized as S2: S2's pattern matches
// S1's (S1's parameters taken as they are).
a_boolean spec_at_least_as_specialized(a_class_template_info *s1, a_class_template_info *s2) {
  return spec_matches(s2, s1->pattern, nullptr);
}
} // namespace

// The partial specialization that an instance's arguments select, with its arguments, or
// null for the primary template. More than one most specialized match: 838 with a line
// 839 for each, and the last declared of them is used.
a_class_template_info *select_partial_specialization(a_class_instance *inst,
                                                     std::vector<a_template_arg_value> *args) {
  struct a_match {
    a_class_template_info *spec;
    std::vector<a_template_arg_value> args;
  };
  std::vector<a_match> matches;
  for (a_class_template_info *spec : inst->templ->partial_specs) {
    std::vector<a_template_arg_value> deduced;
    if (spec_matches(spec, inst->args, &deduced))
      matches.push_back({spec, std::move(deduced)});
  }
  if (matches.empty())
    return nullptr;
  std::vector<a_match> best;
  for (size_t i = 0; i < matches.size(); ++i) {
    a_boolean dominated = false;
    for (size_t j = 0; j < matches.size() && !dominated; ++j)
      dominated = j != i && spec_at_least_as_specialized(matches[j].spec, matches[i].spec) &&
                  !spec_at_least_as_specialized(matches[i].spec, matches[j].spec);
    if (!dominated)
      best.push_back(std::move(matches[i]));
  }
  if (best.size() > 1) {
    start_error_at_pos_with_sym(838, &curr_token_pos, inst->symbol);
    for (auto it = best.rbegin(); it != best.rend(); ++it)
      add_diag_note_with_sym(839, it->spec->spec_symbol);
    end_grouped_diag();
  }
  *args = std::move(best.back().args);
  return best.back().spec;
}

namespace {

// "template <...> class-key name <" : a partial specialization of the class template
// named, its argument list read with its own parameters as stand-ins.
void partial_specialization_declaration(std::unique_ptr<a_class_template_info> info,
                                        a_type_kind kind, a_locator *locator,
                                        a_symbol *member_template) {
  // Kept whichever way the declaration ends without it being entered.
  struct a_dropped_keeper {
    std::unique_ptr<a_class_template_info> &info;
    ~a_dropped_keeper() {
      if (info != nullptr)
        dropped_partial_specializations.push_back(std::move(info));
    }
  } keeper{info};
  // A member class template of a plain class is named through its class ("A::B<T *>").
  a_symbol *symbol = member_template != nullptr ? member_template : id_lookup(locator, 0);
  a_class_template_info *primary = template_info_of(symbol);
  if (primary == nullptr) {
    error_at_pos_with_str(864, &locator->position, locator->header->name);
    skip_to_curr_stop_token();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  for (const auto &param : info->params)
    if (param->has_default)
      error_at_pos(841, &param->position);
  a_class_template_info *spec = info.get();
  spec->symbol = primary->symbol;
  spec->primary = primary;
  spec->class_kind = kind;
  // Of a member class template written in an instance's class: its body sees that
  // instance's parameters, as the primary's does.
  spec->enclosing_instance = primary->enclosing_instance;
  spec->scope_prefix = primary->scope_prefix;
  make_param_holders(spec, &spec->holders);
  push_template_param_bindings(spec, spec->holders);
  std::vector<a_template_arg_value> pattern;
  a_boolean ok;
  {
    PatternReading reading(spec);
    ok = scan_template_arg_list(primary, primary->symbol, &locator->position, &pattern);
  }
  pop_template_param_bindings();
  if (!ok) {
    skip_to_curr_stop_token();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  // A partial specialization belongs to its template's namespace.
  a_namespace_ptr here = decl_scope_index >= 0 ? scope_entry(decl_scope_index)->assoc_namespace : nullptr;
  if (instantiation_stack.empty() && decl_scope_is_namespace_level() &&
      !(primary->symbol->flags1 & SF1_IS_CLASS_MEMBER) && here != template_namespace(primary)) {
    error_at_pos(857, &locator->position);
    skip_class_body();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  // A value given for a non-type parameter whose type names another parameter ("template
  // <class T> struct A<T, 1>" of "template <class T, T N>") cannot be matched.
  a_deduction own{&spec->holders, {}, {}};
  for (size_t i = 0; i < pattern.size() && i < primary->params.size(); ++i) {
    if (pattern[i].kind != tpk_nontype || !primary->params[i]->dependent_type ||
        pattern[i].constant->kind == ck_template_param || pattern[i].constant->kind == ck_error)
      continue;
    std::vector<a_template_arg_value> earlier(pattern.begin(), pattern.begin() + static_cast<long>(i));
    if (mentions_holder(nontype_param_type(primary, i, earlier), own)) {
      error_at_pos(844, &locator->position);
      pattern[i].constant = alloc_error_constant();
    }
  }
  spec->pattern = std::move(pattern);
  if (spec->pattern.size() == spec->holders.size() && same_args(spec->pattern, spec->holders)) {
    // "template <class T, class U> struct P<T, U>" specializes nothing.
    error_at_pos(840, &locator->position);
    if (curr_token == tok_lbrace || curr_token == tok_colon) {
      flush_until_matching_token();
      if (curr_token == tok_rbrace)
        get_token();
    }
    if (curr_token == tok_semicolon)
      get_token();
    else
      error_at_curr_pos(65);
    return;
  }
  std::string text = std::string(primary->symbol->header->name) + argument_list_text(spec->pattern, true);
  a_locator name = empty_locator;
  find_symbol_header(text.c_str(), text.size(), &name);
  spec->spec_symbol = make_symbol(sk_class_template, name.header, &locator->position);
  spec->spec_symbol->parent = primary->symbol->parent;
  // Every parameter must be deducible from the argument list.
  a_boolean deducible = true;
  for (size_t i = 0; i < spec->holders.size() && deducible; ++i) {
    std::vector<a_template_arg_value> one(1, spec->holders[i]);
    a_deduction d{&one, std::vector<a_template_arg_value>(1), {}};
    a_boolean used = false;
    for (const a_template_arg_value &arg : spec->pattern)
      used = used || spec->holders[i].kind == tpk_template ||
             (arg.kind == tpk_type ? mentions_holder(arg.type, d)
                                           : arg.constant == spec->holders[i].constant);
    if (!used) {
      error_at_pos_with_syms(842, &locator->position, template_param_symbol(*spec->params[i]),
                             spec->spec_symbol);
      deducible = false;
    }
  }
  // The same partial specialization declared before.
  a_class_template_info *earlier = nullptr;
  for (a_class_template_info *other : primary->partial_specs)
    if (other->params.size() == spec->params.size() &&
        spec_at_least_as_specialized(other, spec) && spec_at_least_as_specialized(spec, other))
      earlier = other;
  // Declared and not defined: an instance it matches stays incomplete.
  a_boolean declared_only = curr_token == tok_semicolon && deducible && earlier == nullptr;
  if (curr_token == tok_lbrace || curr_token == tok_colon) {
    if (earlier != nullptr && earlier->defined) {
      error_at_pos_with_sym(247, &locator->position, earlier->spec_symbol);
      flush_until_matching_token();
      if (curr_token == tok_rbrace)
        get_token();
    } else {
      cache_class_template_body(&spec->body);
      if (report_dependent_types_without_typename(
              spec->body, *spec, nullptr, spec->symbol != nullptr ? spec->symbol->header : nullptr))
        spec->definition_errors = true;
      spec->defined = deducible;
      spec->definition_sequence = decl_seq_counter;
    }
  }
  if (curr_token == tok_semicolon)
    get_token();
  else
    error_at_curr_pos(65);
  if (declared_only) {
    primary->partial_specs.push_back(spec);
    unit_templates.push_back(std::move(info));
  }
  if (!spec->defined)
    return;
  // Instances made before from the primary template, or from a less specialized partial
  // specialization, would have used it.
  for (a_class_instance *inst : primary->instances)
    if (!inst->explicit_specialization && !inst->type->incomplete &&
        spec_matches(spec, inst->args, nullptr) &&
        (inst->source == nullptr || inst->source == primary ||
         !spec_at_least_as_specialized(inst->source, spec)))
      error_at_pos_with_sym(845, &locator->position, inst->symbol);
  if (earlier != nullptr) {
    // The definition takes the declaration's place, with its own parameter names.
    *earlier = std::move(*spec);
    // The operands kept from its argument list name the partial specialization it became.
    for (auto &kept : measured_operands)
      if (kept.second.spec == spec)
        kept.second.spec = earlier;
    spec = earlier;
  } else {
    primary->partial_specs.push_back(spec);
    unit_templates.push_back(std::move(info));
  }
  if (defined_outside_instances())
    check_class_template_prototype(spec);
}
} // namespace

// The argument list written after the template's name in a definition's qualifier ("C<T>::"),
// read with the definition's parameters bound to their stand-ins; false when it does not parse.
a_boolean scan_qualifier_template_args(a_class_template_info *params, a_cached_token *qualifier,
                                       a_class_template_info *primary,
                                       std::vector<a_template_arg_value> *pattern) {
  a_token_cache written;
  init_token_cache(&written, 0);
  // The name and its argument list, which may hold a "::" of its own ("S<T, A<T>::value>").
  a_cached_token *end = qualifier->next != nullptr && qualifier->next->code == tok_lt
                            ? after_template_args(qualifier->next)
                            : nullptr;
  for (a_cached_token *t = qualifier; t != nullptr && t != end && (end != nullptr || t->code != tok_colon_colon);
       t = t->next) {
    // The copies are freed as they are read: each has a constant of its own.
    a_cached_token *copy = t->extra_kind == ctk_constant
                               ? make_constant_cached_token(t->code, t->tsn, &t->position, *t->extra.constant)
                               : make_cached_token(t->code, t->tsn, &t->position);
    if (t->extra_kind != ctk_constant) {
      copy->extra_kind = t->extra_kind;
      copy->extra = t->extra;
    }
    append_cached_token(&written, copy);
  }
  add_end_of_source_token_to_cache(&written);
  make_param_holders(params, &params->holders);
  push_template_param_bindings(params, params->holders);
  rescan_token_cache(&written);
  get_token(); // the template's name
  a_boolean ok = scan_template_arg_list(primary, primary->symbol, &qualifier->position, pattern);
  end_cached_replay();
  pop_template_param_bindings();
  return ok;
}

namespace {

// The definition that a member defined outside its class template belongs to: the
// template, or the partial specialization whose argument list "A<...>::" writes with the
// definition's own parameters (those kept in params->pattern). Null after a message (147
// when the list names neither).
a_class_template_info *outside_member_owner(a_class_template_info *params, const a_cached_token *first,
                                           a_cached_token *qualifier) {
  a_class_template_info *primary = template_info_of(symbol_named_by(first, qualifier));
  std::vector<a_template_arg_value> pattern;
  // Read as a partial specialization's argument list is ("sizeof(T)" stays an expression),
  // so that the two compare alike.
  a_boolean read;
  {
    PatternReading reading(params);
    read = scan_qualifier_template_args(params, qualifier, primary, &pattern);
  }
  if (!read)
    return nullptr;
  if (same_args(pattern, params->holders))
    return primary;
  params->pattern = pattern;
  a_class_template_info *owner = nullptr;
  for (a_class_template_info *spec : primary->partial_specs)
    if (spec->params.size() == params->params.size() && spec_matches(spec, pattern, nullptr) &&
        spec_matches(params, spec->pattern, nullptr))
      owner = spec;
  if (owner == nullptr)
    error_at_pos_with_sym(147, &qualifier->position, primary->symbol);
  return owner;
}

// The encoding of one parameter type of a member defined outside its class template, read
// with the definition's parameters bound to their stand-ins. A type the stand-ins cannot
// read alone (one that names a class template, a non-type parameter, "typename", or something
// the namespace does not declare, such as a member typedef of the class) is not read: it is
// spelled in its place, each name length-prefixed, so both units still write it alike.
// The parameter lists a member's definition names, outermost first, and their stand-ins.
struct a_member_params {
  std::vector<a_class_template_info *> lists;
  std::vector<std::vector<a_template_arg_value>> holders;
};

std::string exported_member_param_encoding(a_member_params &bound, a_cached_token *first,
                                           a_cached_token *end) {
  a_token_cache kept;
  init_token_cache(&kept, 1);
  a_token_nesting inner;
  a_boolean readable = true;
  std::string spelled;
  a_token_kind before = tok_end_of_source;
  std::vector<a_cached_token *> tokens;
  for (a_cached_token *t = first; t != nullptr && t != end; t = t->next) {
    if (inner.at_top() && t->code == tok_assign)
      break; // a default argument
    inner.note(t->code);
    tokens.push_back(t);
  }
  auto is_param = [&bound](a_cached_token *t) {
    for (a_class_template_info *list : bound.lists)
      for (auto &p : list->params)
        if (p->name == t->extra.locator.header)
          return true;
    return false;
  };
  // The parameter's own name, last or inside a nested declarator, is dropped.
  auto is_nontype_param = [&bound](a_cached_token *t) {
    for (a_class_template_info *list : bound.lists)
      for (auto &p : list->params)
        if (p->name == t->extra.locator.header)
          return p->kind != tpk_type;
    return false;
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    a_cached_token *t = tokens[i];
    a_token_kind prior = before;
    before = t->code;
    if (t->code == tok_identifier && !is_param(t) && i > 0 &&
        (i + 1 == tokens.size() ||
         ((tokens[i + 1]->code == tok_rparen || tokens[i + 1]->code == tok_lbracket) &&
          (prior == tok_star || prior == tok_and || prior == tok_lparen))))
      continue;
    if (t->code == tok_lt || t->code == kw_typename || t->code == tok_lbracket ||
        t->code == tok_colon_colon || (t->code == tok_identifier && is_nontype_param(t)))
      readable = false;
    if (t->code == tok_identifier && !is_param(t)) {
      a_locator locator = t->extra.locator;
      locator.symbol = nullptr;
      a_symbol *found = id_lookup(&locator, 0);
      if (found == nullptr || found->kind == sk_class_template || found->kind == sk_function_template)
        readable = false;
    }
    if (t->code == tok_identifier) {
      spelled += length_prefixed_name(t->extra.locator.header->name);
    } else {
      // The punctuation of a declarator, so that "T *" and "T &" stay apart.
      switch (t->code) {
      case tok_star: spelled += "P"; break;
      case tok_and: spelled += "R"; break;
      case kw_const: spelled += "C"; break;
      case kw_volatile: spelled += "V"; break;
      case tok_lbracket: spelled += "A"; break;
      case tok_lparen: spelled += "F"; break;
      case tok_lt: spelled += "L"; break;
      case tok_colon_colon: spelled += "Q"; break;
      case tok_rbracket: case tok_rparen: case tok_gt: case tok_comma: spelled += "_"; break;
      default: break;
      }
    }
    a_cached_token *copy = copy_of_cached_token(t);
    append_cached_token(&kept, copy);
  }
  add_end_of_source_token_to_cache(&kept);
  if (!readable) {
    free_cached_token_list(kept.first);
    return spelled;
  }
  for (size_t i = 0; i < bound.lists.size(); ++i)
    push_template_param_bindings(bound.lists[i], bound.holders[i]);
  rescan_token_cache(&kept);
  a_type_ptr type = error_type();
  scan_type_name(&type, nullptr, nullptr);
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  for (size_t i = 0; i < bound.lists.size(); ++i)
    pop_template_param_bindings();
  return mangled_type_encoding(type);
}

// Whether the class body declares the member "static": a declaration at the body's top
// level, from the previous ";", "{", "}" or access label, holding the name and "static".
a_boolean declared_static_in_body(a_cached_token *body, const a_symbol_header *name) {
  a_token_nesting nesting;
  a_boolean is_static = false, entered = false;
  for (a_cached_token *t = body; t != nullptr; t = t->next) {
    if (entered && nesting.braces == 0)
      break; // past the body's closing "}"
    entered = entered || t->code == tok_lbrace;
    a_boolean top = nesting.braces == 1 && nesting.parens == 0 && nesting.brackets == 0;
    if (top && (t->code == tok_semicolon || t->code == tok_colon || t->code == tok_rbrace))
      is_static = false;
    else if (top && t->code == kw_static)
      is_static = true;
    else if (top && is_static && t->code == tok_identifier && t->extra.locator.header == name &&
             t->next != nullptr && t->next->code == tok_lparen)
      return true;
    nesting.note(t->code);
    if (nesting.braces == 1 && t->code == tok_lbrace)
      is_static = false;
  }
  return false;
}

a_boolean declared_static_in_class(const a_class_template_info &owner, const a_symbol_header *name) {
  return declared_static_in_body(owner.body.first, name);
}

// The body ("{" on) of a member class or member class template that a class body defines at
// its top level ("struct In {...}", "template <class U> struct Tm : B {...}"); null when none.
a_cached_token *member_class_body_in(a_cached_token *body, const a_symbol_header *name) {
  a_token_nesting nesting;
  a_boolean entered = false;
  for (a_cached_token *t = body; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (entered && nesting.braces == 0)
      break;
    entered = entered || t->code == tok_lbrace;
    if (nesting.braces == 1 && nesting.parens == 0 &&
        (t->code == kw_struct || t->code == kw_class || t->code == kw_union) && t->next != nullptr &&
        t->next->code == tok_identifier && t->next->extra.locator.header == name && t->next->next != nullptr &&
        (t->next->next->code == tok_lbrace || t->next->next->code == tok_colon))
      return t->next->next;
    nesting.note(t->code);
  }
  return nullptr;
}

// Whether a member of a member class ("In::Deep::half") is declared static there: the
// classes' bodies in the class template's body, or defined outside it.
// The body of a member class ("In::Deep") as its class template's body defines it, or as a
// definition outside the class does; the class template's own body for no path.
a_cached_token *member_class_body_of(const a_class_template_info &owner,
                                     const std::vector<a_symbol_header *> &classes) {
  a_cached_token *body = owner.body.first;
  for (size_t i = 0; i < classes.size() && body != nullptr; ++i) {
    a_cached_token *inner = member_class_body_in(body, classes[i]);
    if (inner == nullptr)
      for (const auto &def : owner.member_class_definitions)
        if (def->only_for == nullptr && def->spec_args.first == nullptr && def->path.size() == i + 1 &&
            std::equal(def->path.begin(), def->path.end(), classes.begin()))
          inner = def->body.first;
    body = inner;
  }
  return body;
}

a_boolean declared_static_in_member_class(const a_class_template_info &owner,
                                          const std::vector<a_symbol_header *> &classes,
                                          const a_symbol_header *name) {
  a_cached_token *body = member_class_body_of(owner, classes);
  return body != nullptr && declared_static_in_body(body, name);
}

// A type written with keywords alone ("unsigned long int", "const char"), normalized so
// that two spellings of one type give the same text ("long" and "long int", "signed" and
// "int"); empty for a type that names anything else.
std::string keyword_type_text(const std::vector<const a_cached_token *> &tokens) {
  std::map<a_token_kind, int> count;
  for (const a_cached_token *t : tokens) {
    if (!is_basic_type_keyword(t->code))
      return std::string();
    ++count[t->code];
  }
  if (count.empty())
    return std::string();
  a_boolean sized = count[kw_short] + count[kw_long] + count[kw_signed] + count[kw_unsigned] > 0;
  if (sized && count[kw_char] == 0 && count[kw_double] == 0)
    count[kw_int] = 1;
  if (count[kw_signed] > 0 && count[kw_char] == 0)
    count[kw_signed] = 0;
  std::string text;
  for (const auto &k : count)
    if (k.second > 0)
      text += std::to_string(static_cast<int>(k.first)) + "x" + std::to_string(k.second) + " ";
  return text;
}

// The type keywords of a static data member's declaration at a class body's top level
// ("static const int n;"), the member's name token set; none when the declaration writes
// its type otherwise, declares more than one name, or is not found.
std::vector<const a_cached_token *> static_member_type_in_body(const a_cached_token *body,
                                                               const a_symbol_header *name,
                                                               const a_cached_token **declared) {
  a_token_nesting nesting;
  a_boolean entered = false;
  std::vector<const a_cached_token *> declaration;
  for (const a_cached_token *t = body; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (entered && nesting.braces == 0)
      break;
    entered = entered || t->code == tok_lbrace;
    a_boolean top = nesting.braces == 1 && nesting.parens == 0 && nesting.brackets == 0;
    nesting.note(t->code);
    if (!top || t->code == tok_lbrace)
      continue;
    if (t->code == tok_semicolon || t->code == tok_colon || t->code == tok_rbrace) {
      declaration.clear();
      continue;
    }
    if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->extra.locator.header == name &&
        t->next != nullptr && (t->next->code == tok_semicolon || t->next->code == tok_assign) &&
        !declaration.empty() && declaration.front()->code == kw_static) {
      *declared = t;
      declaration.erase(declaration.begin());
      return declaration;
    }
    declaration.push_back(t);
  }
  return std::vector<const a_cached_token *>();
}

// Whether the class body may declare a name of its own (a member, a member type, a
// typedef) that its member declarations would see in place of the namespace's.
a_boolean body_may_declare_name(const a_cached_token *body, const a_symbol_header *name) {
  const a_cached_token *previous = nullptr;
  for (const a_cached_token *t = body; t != nullptr && t->code != tok_end_of_source; previous = t, t = t->next) {
    if (t->code != tok_identifier || t->extra_kind != ctk_locator || t->extra.locator.header != name)
      continue;
    if (previous != nullptr && (previous->code == kw_struct || previous->code == kw_class ||
                                previous->code == kw_union || previous->code == kw_enum))
      return true;
    a_token_kind next = t->next != nullptr ? t->next->code : tok_end_of_source;
    if (next == tok_semicolon || next == tok_comma || next == tok_rparen || next == tok_lparen ||
        next == tok_assign || next == tok_lbracket || next == tok_lbrace || next == tok_colon)
      return true;
  }
  return false;
}

// The type of a static data member's declaration written with type keywords, "*", "&" and
// names of the namespace's types alone ("S", "const I *"), read where the definition
// stands; null when it writes anything else, or names a template parameter or a name the
// class body may declare.
a_type_ptr plain_static_member_type(const std::vector<const a_cached_token *> &tokens,
                                    const a_class_template_info &owner, const a_class_template_info &params) {
  if (tokens.empty())
    return nullptr;
  a_boolean named = false;
  for (const a_cached_token *t : tokens) {
    if (is_basic_type_keyword(t->code) || t->code == tok_star || t->code == tok_and)
      continue;
    if (t->code != tok_identifier || t->extra_kind != ctk_locator || t->extra.locator.header == nullptr ||
        t->extra.locator.qual_flags != 0)
      return nullptr;
    const a_symbol_header *name = t->extra.locator.header;
    for (const a_class_template_info *list : {&owner, &params})
      for (const auto &p : list->params)
        if (p->name == name)
          return nullptr;
    if (body_may_declare_name(owner.body.first, name))
      return nullptr;
    a_locator locator = t->extra.locator;
    locator.symbol = nullptr;
    a_symbol *s = id_lookup(&locator, 0);
    if (s == nullptr || (s->kind != sk_type && s->kind != sk_class_or_struct_tag && s->kind != sk_union_tag &&
                         s->kind != sk_enum_tag) ||
        s->kind_data.type == nullptr || template_info_of(s) != nullptr)
      return nullptr;
    named = true;
  }
  if (!named)
    return nullptr;
  a_token_cache written;
  init_token_cache(&written, 0);
  for (const a_cached_token *t : tokens) {
    a_cached_token *copy = copy_of_cached_token(t);
    append_cached_token(&written, copy);
  }
  add_end_of_source_token_to_cache(&written);
  rescan_token_cache(&written);
  a_type_ptr type = nullptr;
  scan_type_name(&type, nullptr, nullptr);
  a_boolean whole = curr_token == tok_end_of_source;
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  return whole && type != nullptr && !is_error_type(type) ? type : nullptr;
}

// "template <class T> long A<T>::n;" of "static int n;": a static data member defined with
// another type than its class declares (both written with type keywords alone, or with the
// names of the namespace's types, "template <class T> R A<T>::n;" of "static S n;"): 147.
a_boolean static_member_type_mismatch(const a_class_template_info &owner, const a_class_template_info &params,
                                      const a_token_cache &tokens, const a_cached_token *qualifier_start,
                                      const a_cached_token *member_name) {
  if (!owner.defined || member_name->code != tok_identifier || member_name->extra_kind != ctk_locator)
    return false;
  const a_cached_token *declared = nullptr;
  std::vector<const a_cached_token *> in_class =
      static_member_type_in_body(owner.body.first, member_name->extra.locator.header, &declared);
  std::vector<const a_cached_token *> outside;
  for (const a_cached_token *t = tokens.first; t != nullptr && t != qualifier_start; t = t->next)
    outside.push_back(t);
  std::string a = keyword_type_text(in_class), b = keyword_type_text(outside);
  if (a.empty() || b.empty()) {
    // Names of types: only a class template of this namespace with no bases, whose body
    // then sees the namespace's names as the definition does.
    if (declared == nullptr || owner.body.first == nullptr || owner.body.first->code != tok_lbrace ||
        (owner.primary != nullptr ? owner.primary : &owner)->symbol == nullptr ||
        ((owner.primary != nullptr ? owner.primary : &owner)->symbol->flags1 & SF1_IS_CLASS_MEMBER) ||
        template_namespace(&owner) != scope_entry(scope_stk_top)->assoc_namespace)
      return false;
    a_type_ptr declared_type = plain_static_member_type(in_class, owner, params);
    a_type_ptr defined_type = declared_type != nullptr ? plain_static_member_type(outside, owner, params) : nullptr;
    if (defined_type == nullptr || f_identical_types(declared_type, defined_type, 0))
      return false;
  } else if (a == b) {
    return false;
  }
  a_symbol *member = make_symbol(sk_static_data_member, member_name->extra.locator.header,
                                 &declared->position);
  error_at_pos_with_sym(147, &member_name->position, member);
  return true;
}

// How a class body declares member functions of a name at its top level: bit 1 set for a
// function, bit 2 for a function template (none for a name that no declarator there
// declares as a function, or one named by a using-declaration or a friend declaration).
const int declared_as_function = 1, declared_as_function_template = 2;

int member_function_kinds_in_body(const a_cached_token *body, const a_symbol_header *name) {
  a_token_nesting nesting;
  a_boolean entered = false, is_template = false, is_friend = false, past_declarator = false;
  int kinds = 0;
  for (const a_cached_token *t = body; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (entered && nesting.braces == 0)
      break; // past the body's closing "}"
    entered = entered || t->code == tok_lbrace;
    a_boolean top = nesting.braces == 1 && nesting.parens == 0 && nesting.brackets == 0;
    if (top && (t->code == tok_semicolon || (t->code == tok_colon && !past_declarator))) {
      is_template = is_friend = past_declarator = false;
    } else if (top && t->code == kw_template) {
      is_template = true;
    } else if (top && t->code == kw_friend) {
      is_friend = true;
    } else if (top && !past_declarator && t->code == tok_identifier && t->extra_kind == ctk_locator &&
               t->extra.locator.header == name && t->next != nullptr && t->next->code == tok_lparen) {
      if (!is_friend)
        kinds |= is_template ? declared_as_function_template : declared_as_function;
    }
    if (top && t->code == tok_lparen)
      past_declarator = true;
    nesting.note(t->code);
    // An inline body ends its declaration.
    if (t->code == tok_rbrace && nesting.braces == 1)
      is_template = is_friend = past_declarator = false;
  }
  return kinds;
}

// A member function of a class template (or of a member class of one) defined outside the
// class with one "template <...>" clause too many (a plain member function with a clause of
// its own) or too few (a member function template without one): 776, true. Members that
// the class declares both ways, or not as functions at all, are left to the other checks.
a_boolean member_function_clauses_mismatch(const a_class_template_info &owner,
                                           const std::vector<a_symbol_header *> &member_classes,
                                           const a_cached_token *member_name, a_boolean own_clause) {
  if (!owner.defined || member_name->code != tok_identifier || member_name->extra_kind != ctk_locator ||
      member_name->extra.locator.header == nullptr)
    return false;
  a_cached_token *body = member_class_body_of(owner, member_classes);
  if (body == nullptr)
    return false;
  int kinds = member_function_kinds_in_body(body, member_name->extra.locator.header);
  int expected = own_clause ? declared_as_function_template : declared_as_function;
  if (kinds == 0 || (kinds & expected) != 0)
    return false;
  a_symbol *member = make_symbol(own_clause ? sk_member_function : sk_function_template,
                                 member_name->extra.locator.header, &member_name->position);
  diag_at_pos_with_sym(es_discretionary_error, 776, &member_name->position, member);
  return true;
}
} // namespace

// The external name of a member of an exported class template defined outside the class,
// as a member of the template's own instance ("put__12Q__tm__4_Z1ZFZ1Z"; the parameters of a
// member template are of the second level, "Z1_2Z").
// After "operator" in a definition: the operator's kind (0 for a conversion), and the token
// after the operator's own tokens.
int operator_kind_after(a_cached_token *name, a_cached_token **open) {
  a_cached_token *op = name->next;
  int kind = op != nullptr ? operator_kind_of_token(op->code) : 0;
  *open = op != nullptr ? op->next : nullptr;
  if (op != nullptr && (op->code == tok_lparen || op->code == tok_lbracket) && *open != nullptr) {
    *open = (*open)->next; // "operator ()", "operator []"
  } else if (op != nullptr && (op->code == kw_new || op->code == kw_delete) && *open != nullptr &&
             (*open)->code == tok_lbracket && (*open)->next != nullptr) {
    kind += 2;
    *open = (*open)->next->next;
  }
  return kind;
}

namespace {

// The class qualifier of a member class of the template's own instance: the classes' names
// as further levels ("Q2_12Q__tm__4_Z1Z2In" for "Q<T>::In").
std::string member_class_qualifier(const std::string &qualifier, const std::vector<std::string> &path) {
  if (path.empty())
    return qualifier;
  size_t levels = 1;
  std::string rest = qualifier;
  size_t underscore = qualifier.find('_');
  if (!qualifier.empty() && qualifier[0] == 'Q' && underscore != std::string::npos) {
    levels = std::strtoul(qualifier.c_str() + 1, nullptr, 10);
    rest = qualifier.substr(underscore + 1);
  }
  std::string out = "Q" + std::to_string(levels + path.size()) + "_" + rest;
  for (const std::string &name : path)
    out += std::to_string(name.size()) + name;
  return out;
}

// The type a conversion function template defined outside its class converts to, in an
// exported member's name: a parameter of the class template "Z1Z", of the member template
// "Z1_2Z", other names length-prefixed, "*" "P", "&" "R", "const" "C", other tokens "_".
std::string conversion_type_encoding(a_cached_token *first, a_cached_token *end,
                                     const a_class_template_info &outer, const a_class_template_info &inner) {
  std::string out;
  for (a_cached_token *t = first; t != nullptr && t != end; t = t->next) {
    if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->extra.locator.header != nullptr) {
      std::string code;
      for (size_t i = 0; code.empty() && i < outer.params.size(); ++i)
        if (outer.params[i]->name == t->extra.locator.header)
          code = "Z" + std::to_string(i + 1) + "Z";
      for (size_t i = 0; code.empty() && i < inner.params.size(); ++i)
        if (inner.params[i]->name == t->extra.locator.header)
          code = "Z" + std::to_string(i + 1) + "_2Z";
      out += code.empty() ? length_prefixed_name(t->extra.locator.header->name) : code;
    } else {
      switch (t->code) {
      case tok_star: out += "P"; break;
      case tok_and: out += "R"; break;
      case kw_const: out += "C"; break;
      case kw_volatile: out += "V"; break;
      default: out += "_"; break;
      }
    }
  }
  return out;
}

// The external name that lists a member class of an exported class template ("__mc" and the
// class's levels, "__mc__Q2_12A__tm__4_Z1Z1B"; "__mct" for a member class template).
std::string exported_member_class_name(const std::string &qualifier,
                                       const std::vector<a_symbol_header *> &path,
                                       a_boolean is_template) {
  std::string levels = qualifier;
  size_t count = 1;
  size_t underscore = qualifier.find('_');
  if (!qualifier.empty() && qualifier[0] == 'Q' && underscore != std::string::npos) {
    count = std::strtoul(qualifier.c_str() + 1, nullptr, 10);
    levels = qualifier.substr(underscore + 1);
  }
  for (const a_symbol_header *name : path) {
    levels += std::to_string(std::strlen(name->name)) + name->name;
    ++count;
  }
  return std::string(is_template ? "__mct" : "__mc") + "__Q" + std::to_string(count) + "_" + levels;
}

std::string exported_member_name(a_cached_token *name, a_byte special, a_boolean is_function,
                                 a_member_params &bound, a_class_template_info *templ,
                                 std::string *exported_class, size_t *param_count,
                                 const std::vector<std::string> &member_class_path = {},
                                 const std::vector<a_symbol_header *> &static_path = {}) {
  std::vector<int> kinds;
  for (const auto &p : templ->params)
    kinds.push_back(p->kind);
  *exported_class =
      class_template_prototype_qualifier(templ->symbol->header->name, template_namespace(templ), kinds);
  bound.holders.resize(bound.lists.size());
  for (size_t i = 0; i < bound.lists.size(); ++i) {
    make_param_holders(bound.lists[i], &bound.holders[i]);
    for (a_template_arg_value &holder : bound.holders[i])
      if (holder.kind == tpk_type)
        holder.type->variant.template_param.extra_info->depth = static_cast<unsigned short>(i + 1);
  }
  std::string base = name->extra_kind == ctk_locator && name->extra.locator.header != nullptr
                         ? name->extra.locator.header->name
                         : "";
  a_cached_token *open = name->next;
  if (special == 1) {
    base = "__ct";
  } else if (special == 2) {
    base = "__dt";
  } else if (special == 4) {
    int kind = operator_kind_after(name, &open);
    const char *code = operator_code(kind);
    base = std::string("__") + (code != nullptr ? code : "op");
    if (kind == 0) {
      // A conversion function: "__op" and the type it converts to.
      open = name->next;
      while (open != nullptr && open->code != tok_lparen && open->code != tok_end_of_source)
        open = open->next;
      base = "__op" + exported_member_param_encoding(bound, name->next, open);
    }
  }
  std::vector<std::string> params;
  a_boolean ellipsis = false;
  std::string qualifiers;
  if (is_function && open != nullptr && open->code == tok_lparen) {
    a_token_nesting nesting;
    a_cached_token *start = open->next, *t = open->next;
    for (; t != nullptr && t->code != tok_end_of_source; t = t->next) {
      if (nesting.at_top() && (t->code == tok_comma || t->code == tok_rparen)) {
        if (start != t && start->code == tok_ellipsis)
          ellipsis = true;
        else if (start != t && !(start->code == kw_void && start->next == t && params.empty() &&
                                 t->code == tok_rparen))
          params.push_back(exported_member_param_encoding(bound, start, t));
        start = t->next;
        if (t->code == tok_rparen)
          break;
        continue;
      }
      nesting.note(t->code);
    }
    for (a_cached_token *q = t != nullptr ? t->next : nullptr;
         q != nullptr && (q->code == kw_const || q->code == kw_volatile); q = q->next)
      qualifiers += q->code == kw_const ? "C" : "V";
    if (special == 0 && (member_class_path.empty() ? declared_static_in_class(*templ, name->extra.locator.header)
                                                   : declared_static_in_member_class(*templ, static_path,
                                                                                     name->extra.locator.header)))
      qualifiers = "S";
  }
  *param_count = params.size();
  return mangled_class_template_member_name(base, member_class_qualifier(*exported_class, member_class_path),
                                            is_function, qualifiers, params, ellipsis);
}

// The parameters between the parentheses after a member's name, each as its first token and
// the token after it; the ")" through close.
std::vector<std::pair<const a_cached_token *, const a_cached_token *>>
member_parameters(const a_cached_token *lparen, const a_cached_token **close) {
  std::vector<std::pair<const a_cached_token *, const a_cached_token *>> params;
  *close = nullptr;
  if (lparen == nullptr || lparen->code != tok_lparen)
    return params;
  int depth = 0, angles = 0;
  const a_cached_token *start = lparen->next;
  for (const a_cached_token *t = lparen->next; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (depth == 0 && angles == 0 && (t->code == tok_comma || t->code == tok_rparen)) {
      if (t != start)
        params.push_back({start, t});
      start = t->next;
      if (t->code == tok_rparen) {
        *close = t;
        break;
      }
      continue;
    }
    depth += t->code == tok_lparen || t->code == tok_lbracket ? 1
             : t->code == tok_rparen || t->code == tok_rbracket ? -1 : 0;
    if (depth == 0)
      angles += t->code == tok_lt ? 1 : t->code == tok_gt && angles > 0 ? -1 : 0;
  }
  // "(void)": no parameters.
  if (params.size() == 1 && params[0].first->code == kw_void && params[0].first->next == params[0].second)
    params.clear();
  return params;
}

// Whether two definitions outside the class template define the same member function: the
// same return type, parameter types (as the function's type has them) and qualifiers.
struct a_compared_member {
  const a_cached_token *first, *member_name;
  const a_class_template_info &params, &inner;
};

a_boolean same_member_function_declarators(const a_compared_member &a, const a_compared_member &b) {
  const a_cached_token *a_close = nullptr, *b_close = nullptr;
  auto pa = member_parameters(a.member_name->next, &a_close);
  auto pb = member_parameters(b.member_name->next, &b_close);
  if (a_close == nullptr || b_close == nullptr || pa.size() != pb.size())
    return false;
  a_class_template_info ia, ib; // the names of both levels of parameters, outer first
  auto add_names = [](a_class_template_info *to, const a_class_template_info &from) {
    for (const auto &p : from.params) {
      to->params.push_back(std::make_unique<a_template_param_info>());
      to->params.back()->name = p->name;
    }
  };
  add_names(&ia, a.params);
  add_names(&ia, a.inner);
  add_names(&ib, b.params);
  add_names(&ib, b.inner);
  for (size_t i = 0; i < pa.size(); ++i)
    if (!same_parameter_types(pa[i].first, pa[i].second, ia, pb[i].first, pb[i].second, ib))
      return false;
  // The return type with the qualified name, and the qualifiers after the parameters.
  auto declarator_end = [](const a_cached_token *from) {
    for (const a_cached_token *t = from; t != nullptr && t->code != tok_end_of_source; t = t->next)
      if (t->code == kw_throw || t->code == tok_lbrace || t->code == tok_colon || t->code == kw_try ||
          t->code == tok_semicolon)
        return t;
    return static_cast<const a_cached_token *>(nullptr);
  };
  return same_template_tokens(a.first, a.member_name, ia, b.first, b.member_name, ib) &&
         same_template_tokens(a_close->next, declarator_end(a_close->next), ia, b_close->next,
                              declarator_end(b_close->next), ib);
}

// Whether the parentheses after a member's name hold an initializer, not parameters: no
// body follows, and they start with a value.
a_boolean initializer_in_parentheses(const a_cached_token *lparen) {
  const a_cached_token *first = lparen->next;
  if (first == nullptr || first->code == tok_rparen || first->code == tok_end_of_source ||
      first->code == tok_ellipsis || first->code == tok_identifier ||
      (first->extra_kind == 0 && token_names[first->code] != nullptr &&
       std::isalpha(static_cast<unsigned char>(token_names[first->code][0])) && first->code != kw_this &&
       first->code != kw_sizeof && first->code != kw_true && first->code != kw_false))
    return false;
  a_token_nesting nesting;
  for (const a_cached_token *t = lparen; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (nesting.at_top() && (t->code == tok_lbrace || t->code == kw_try || t->code == tok_colon))
      return false;
    nesting.note(t->code);
  }
  return true;
}

// Whether a class body declares a member class template of the name at its top level
// ("template <class U> struct B ...;"), and where.
a_boolean member_class_template_declared(const a_cached_token *body, const a_symbol_header *name,
                                         a_source_position *position) {
  a_token_nesting nesting;
  a_boolean entered = false, is_template = false;
  for (const a_cached_token *t = body; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (entered && nesting.braces == 0)
      break;
    entered = entered || t->code == tok_lbrace;
    a_boolean top = nesting.braces == 1 && nesting.parens == 0 && nesting.brackets == 0;
    nesting.note(t->code);
    if (!top)
      continue;
    if (t->code == tok_semicolon || t->code == tok_lbrace || t->code == tok_rbrace) {
      is_template = false;
      continue;
    }
    if (t->code == kw_template) {
      is_template = true;
      continue;
    }
    if (is_template && (t->code == kw_struct || t->code == kw_class || t->code == kw_union) &&
        t->next != nullptr && t->next->code == tok_identifier && t->next->extra_kind == ctk_locator &&
        t->next->extra.locator.header == name && t->next->next != nullptr &&
        (t->next->next->code == tok_lbrace || t->next->next->code == tok_colon ||
         t->next->next->code == tok_semicolon)) {
      *position = t->next->position;
      return true;
    }
  }
  return false;
}

// "template <class T> template <class U> void A<T>::B<T>::f()": the member class
// template's argument list written with the parameters' names alone, but not its own
// clause's parameters in their order; it names no template nor partial specialization.
a_boolean member_template_args_misnamed(const a_class_template_info &outer, const a_class_template_info &inner,
                                        const a_cached_token *member_template) {
  const a_cached_token *lt = member_template->next;
  if (lt == nullptr || lt->code != tok_lt)
    return false;
  auto is_param = [](const a_class_template_info &list, const a_symbol_header *name) {
    for (const auto &p : list.params)
      if (p->name != nullptr && p->name == name)
        return true;
    return false;
  };
  std::vector<const a_symbol_header *> names;
  const a_cached_token *t = lt->next;
  for (;;) {
    if (t == nullptr || t->code != tok_identifier || t->extra_kind != ctk_locator ||
        t->extra.locator.header == nullptr ||
        !(is_param(outer, t->extra.locator.header) || is_param(inner, t->extra.locator.header)))
      return false;
    names.push_back(t->extra.locator.header);
    t = t->next;
    if (t != nullptr && t->code == tok_comma) {
      t = t->next;
      continue;
    }
    if (t == nullptr || t->code != tok_gt)
      return false;
    break;
  }
  if (names.size() != inner.params.size())
    return true;
  for (size_t i = 0; i < names.size(); ++i)
    if (inner.params[i]->name != names[i])
      return true;
  return false;
}
} // namespace

void class_template_member_definition(a_class_template_info *params, const a_token_cache &tokens,
                                      a_cached_token *qualifier, a_cached_token *member_name,
                                      a_class_template_info *inner, a_cached_token *member_template) {
  auto def = std::make_unique<a_member_definition>();
  def->params.params = std::move(params->params);
  def->tokens = tokens;
  def->member_name = member_name;
  a_class_template_info *owner = outside_member_owner(&def->params, tokens.first, qualifier);
  if (owner == nullptr)
    return;
  a_class_template_info *primary = owner->primary != nullptr ? owner->primary : owner;
  if (member_template != nullptr && inner != nullptr && member_template_args_misnamed(def->params, *inner, member_template)) {
    // Named at its declaration in the class body.
    a_source_position declared = primary->symbol->decl_position;
    const a_cached_token *previous = nullptr;
    for (const a_cached_token *t = owner->body.first; t != nullptr && t->code != tok_end_of_source;
         previous = t, t = t->next)
      if (t->code == tok_identifier && t->extra_kind == ctk_locator &&
          t->extra.locator.header == member_template->extra.locator.header && previous != nullptr &&
          (previous->code == kw_struct || previous->code == kw_class || previous->code == kw_union)) {
        declared = t->position;
        break;
      }
    a_symbol *templ = make_symbol(sk_class_template, member_template->extra.locator.header, &declared);
    templ->parent = primary->symbol->parent;
    error_at_pos_with_sym(147, &member_template->position, templ);
    return;
  }
  if (member_template != nullptr) {
    def->member_template = member_template->extra.locator.header;
    def->inner.params = std::move(inner->params);
  }
  // A member of a member class ("A<T>::In::f"): the names between "A<...>::" and its own;
  // those before a member class template ("A<T>::In::Tm<U>::f") lead to that template.
  a_boolean before_template = member_template != nullptr;
  for (a_cached_token *t = after_template_args(qualifier->next); t != nullptr && t != member_name;
       t = t->next) {
    if (t == member_template)
      before_template = false;
    if (t->code == tok_identifier && t->next != nullptr && t->next->code == tok_colon_colon)
      (before_template ? def->template_path : def->member_class_path).push_back(t->extra.locator.header);
  }
  if (def->member_template == nullptr && def->template_path.empty() && !def->member_class_path.empty()) {
    // "template <class T> void A<T>::B::f()" of a member class template "B": its argument
    // list is missing.
    a_source_position declared;
    if (member_class_template_declared(owner->body.first, def->member_class_path[0], &declared)) {
      a_cached_token *named = nullptr;
      for (a_cached_token *t = after_template_args(qualifier->next); t != nullptr && t != member_name; t = t->next)
        if (t->code == tok_identifier && t->extra_kind == ctk_locator &&
            t->extra.locator.header == def->member_class_path[0]) {
          named = t;
          break;
        }
      a_symbol *templ = make_symbol(sk_class_template, def->member_class_path[0], &declared);
      templ->parent = primary->symbol->parent;
      error_at_pos_with_sym(441, named != nullptr ? &named->position : &member_name->position, templ);
      return;
    }
  }
  const a_symbol_header *class_name = def->member_template != nullptr ? def->member_template
                                      : def->member_class_path.empty()
                                          ? primary->symbol->header
                                          : def->member_class_path.back();
  a_cached_token *before = nullptr;
  for (a_cached_token *t = tokens.first; t != nullptr && t != member_name; t = t->next)
    before = t;
  if (member_name->code == kw_operator)
    def->special = 4;
  else if (before != nullptr && before->code == tok_tilde)
    def->special = 2;
  else if (member_name->extra.locator.header == class_name)
    def->special = 1;
  def->is_function = def->special != 0 || member_name->next->code == tok_lparen;
  if (def->special == 0 && def->is_function && initializer_in_parentheses(member_name->next))
    def->is_function = false; // "template <class T> int A<T>::n(3);"
  if (def->special == 0 && def->is_function && def->member_class_path.empty() && def->member_template == nullptr) {
    // "template <class T> const bool A<T>::b(init());" of "static const bool b;".
    const a_cached_token *declared = nullptr;
    static_member_type_in_body(owner->body.first, member_name->extra.locator.header, &declared);
    if (declared != nullptr)
      def->is_function = false;
  }
  if (def->special == 0 && owner->defined && def->member_class_path.empty() &&
      def->member_template == nullptr) {
    // The member must be declared in the class body.
    a_boolean declared = false;
    for (a_cached_token *t = owner->body.first; t != nullptr && !declared; t = t->next)
      declared = t->code == tok_identifier &&
                 t->extra.locator.header == member_name->extra.locator.header;
    if (!declared) {
      error_at_pos_with_str_and_sym(135, &member_name->position,
                                    member_name->extra.locator.header->name, primary->symbol);
      return;
    }
  }
  if (def->is_function && def->special == 0 && def->member_template == nullptr &&
      member_function_clauses_mismatch(*owner, def->member_class_path, member_name, false))
    return;
  if (!def->is_function && def->member_template == nullptr && def->member_class_path.empty()) {
    // The declaration's first token of "A<T>::" (or of "N::A<T>::", "::A<T>::").
    const a_cached_token *qualifier_start = qualifier;
    std::vector<const a_cached_token *> before;
    for (const a_cached_token *t = tokens.first; t != nullptr && t != qualifier; t = t->next)
      before.push_back(t);
    size_t start = before.size();
    while (start >= 2 && before[start - 1]->code == tok_colon_colon && before[start - 2]->code == tok_identifier)
      start -= 2;
    if (start >= 1 && before[start - 1]->code == tok_colon_colon)
      start -= 1;
    if (start < before.size())
      qualifier_start = before[start];
    if (static_member_type_mismatch(*owner, def->params, tokens, qualifier_start, member_name))
      return;
  }
  if (def->is_function) {
    // A member function defined before, its declaration written alike or differently
    // ("f(T)" and "f(const T)", "f(T *)" and "f(T [])"): 247, and the second is dropped.
    for (const auto &earlier : owner->member_definitions)
      if (earlier->is_function && earlier->special == def->special &&
          earlier->member_name->extra.locator.header == member_name->extra.locator.header &&
          earlier->member_class_path == def->member_class_path &&
          earlier->member_template == def->member_template && earlier->template_path == def->template_path &&
          earlier->inner.params.size() == def->inner.params.size() &&
          same_member_function_declarators({earlier->tokens.first, earlier->member_name, earlier->params, earlier->inner},
                                           {def->tokens.first, def->member_name, def->params, def->inner})) {
        a_symbol *member = make_symbol(sk_member_function, member_name->extra.locator.header,
                                       &earlier->member_name->position);
        member->parent = primary->symbol->parent;
        error_at_pos_with_sym(247, &member_name->position, member);
        return;
      }
  }
  if (!def->is_function) {
    // A static data member defined before: 247, and the second definition is dropped.
    for (const auto &earlier : owner->member_definitions)
      if (!earlier->is_function && earlier->member_name->extra.locator.header == member_name->extra.locator.header &&
          earlier->member_class_path == def->member_class_path &&
          earlier->member_template == def->member_template && earlier->template_path == def->template_path) {
        a_symbol *member = make_symbol(sk_static_data_member, member_name->extra.locator.header,
                                       &earlier->member_name->position);
        member->parent = primary->symbol->parent;
        error_at_pos_with_sym(247, &member_name->position, member);
        return;
      }
  }
  def->params.definition_sequence = decl_seq_counter;
  // A member of an exported class template that this source defines is listed for the
  // compilations that use the template.
  // A member of one of its partial specializations is named as a member of a class "__ps<N>"
  // of the template, N its place among them (the header that declares them is shared).
  std::vector<std::string> path;
  if (owner != primary) {
    auto at = std::find(primary->partial_specs.begin(), primary->partial_specs.end(), owner);
    if (at != primary->partial_specs.end()) {
      def->partial_spec = at - primary->partial_specs.begin();
      path.push_back("__ps" + std::to_string(def->partial_spec + 1));
    }
  }
  // A member of a member class template ("Q<T>::In::Tm<U>::f"): the template a level named
  // as its own instance, its parameters of the second level ("Tm__tm__6_Z1_2Z").
  std::vector<a_symbol_header *> classes = def->template_path;
  for (a_symbol_header *name : def->template_path)
    path.push_back(name->name);
  if (def->member_template != nullptr) {
    classes.push_back(def->member_template);
    std::string args = "_";
    for (size_t i = 0; i < def->inner.params.size(); ++i)
      args += std::string(def->inner.params[i]->kind == 2 ? "X" : "") + "Z" + std::to_string(i + 1) + "_2Z";
    path.push_back(std::string(def->member_template->name) +
                   (distinct_template_signatures ? "__tm__" : "__pt__") + std::to_string(args.size()) + args);
  }
  for (a_symbol_header *name : def->member_class_path) {
    path.push_back(name->name);
    classes.push_back(name);
  }
  if (export_option && (owner == primary || def->partial_spec >= 0) &&
      (primary->exported || declaring_exported_template)) {
    a_member_params bound;
    bound.lists.push_back(&def->params);
    if (def->member_template != nullptr)
      bound.lists.push_back(&def->inner);
    def->mangled_name = exported_member_name(def->member_name, def->special, def->is_function, bound,
                                             primary, &def->exported_class, &def->param_count, path,
                                             classes);
    def->folder = current_directory();
    exported_definitions.push_back({nullptr, def.get(), nullptr});
  }
  check_member_definition_prototype(def.get(), owner);
  owner->member_definitions.push_back(std::move(def));
}

namespace {

// After a template header at "class", "struct" or "union": the definition of a member class
// of a class template outside the class ("A<T>::In", "A<T>::In::Deeper"), or after a member
// template's own header (inner) that of a member class template ("A<T>::Tm"). False, with
// the tokens put back, for a class head of another form.
// Whether the class instance's member class template of that name has an instance already
// (789: a specialization of the template for this class instance comes too late).
a_boolean member_template_instantiated(a_class_instance *outer, a_symbol_header *name,
                                       const a_source_position *position) {
  if (outer == nullptr || outer->type == nullptr || outer->type->incomplete)
    return false;
  a_locator locator = empty_locator;
  locator.header = name;
  locator.position = *position;
  a_symbol *member = class_member_id_lookup(&locator, outer->type, 0);
  a_class_template_info *templ = template_info_of(member);
  if (templ == nullptr)
    return false;
  for (a_class_instance *inst : templ->instances)
    if (!inst->type->incomplete && !inst->explicit_specialization) {
      error_at_pos_with_syms(789, position, member, inst->symbol);
      return true;
    }
  return false;
}

a_boolean member_class_outside_definition(a_class_template_info *params, a_class_template_info *inner) {
  a_type_kind kind = curr_token == kw_union ? tk_union : curr_token == kw_class ? tk_class : tk_struct;
  a_token_cache head;
  init_token_cache(&head, 0);
  a_token_nesting nesting;
  while (curr_token != tok_end_of_source &&
         !(nesting.at_top() &&
           (curr_token == tok_lbrace || curr_token == tok_colon || curr_token == tok_semicolon))) {
    nesting.note(curr_token);
    cache_curr_token(&head);
    get_token();
  }
  // The class key, "A<...>" (or "N::A<...>"), then "::name" once or more.
  a_cached_token *qualifier = head.first != nullptr ? head.first->next : nullptr;
  if (qualifier != nullptr && qualifier->code == tok_colon_colon)
    qualifier = qualifier->next;
  while (qualifier != nullptr && qualifier->code == tok_identifier && qualifier->next != nullptr &&
         qualifier->next->code == tok_colon_colon)
    qualifier = qualifier->next->next;
  a_boolean matched = qualifier != nullptr && qualifier->code == tok_identifier &&
                      qualifier->next != nullptr && qualifier->next->code == tok_lt &&
                      template_info_of(symbol_named_by(head.first, qualifier)) != nullptr;
  std::vector<a_symbol_header *> path;
  a_source_position position = curr_token_pos;
  a_cached_token *spec_lt = nullptr;
  for (a_cached_token *t = matched ? after_template_args(qualifier->next) : nullptr; t != nullptr;
       t = t->next->next) {
    if (t->code != tok_colon_colon || t->next == nullptr || t->next->code != tok_identifier) {
      path.clear();
      break;
    }
    path.push_back(t->next->extra.locator.header);
    position = t->next->position;
    if (t->next->next == nullptr)
      break;
    // A member class template's partial specialization: "A<T>::M<U *>", its argument list
    // ending the head.
    if (inner != nullptr && !params->params.empty() && t->next->next->code == tok_lt) {
      spec_lt = t->next->next;
      int angles = 0;
      a_token_nesting nesting_args;
      a_cached_token *u = spec_lt;
      for (; u != nullptr; u = u->next) {
        if (nesting_args.at_top() && u->code == tok_lt)
          ++angles;
        else if (nesting_args.at_top() && u->code == tok_gt && --angles == 0)
          break;
        nesting_args.note(u->code);
      }
      if (u == nullptr || u->next != nullptr)
        path.clear();
      break;
    }
  }
  // "template <> template <...>" names a member class template of the instance itself.
  if (path.empty() || (inner != nullptr && path.size() != 1 && params->params.empty())) {
    rescan_token_cache(&head);
    return false;
  }
  auto def = std::make_unique<a_member_class_definition>();
  def->path = path;
  def->class_kind = kind;
  if (spec_lt != nullptr) {
    init_token_cache(&def->spec_args, 1);
    for (a_cached_token *t = spec_lt; t != nullptr; t = t->next) {
      a_cached_token *copy =
          t->extra_kind == ctk_constant
              ? make_constant_cached_token(t->code, t->tsn, &t->position, *t->extra.constant)
              : make_cached_token(t->code, t->tsn, &t->position);
      if (t->extra_kind != ctk_constant) {
        copy->extra_kind = t->extra_kind;
        copy->extra = t->extra;
      }
      append_cached_token(&def->spec_args, copy);
    }
    add_end_of_source_token_to_cache(&def->spec_args);
  }
  a_class_template_info *owner = nullptr;
  if (params->params.empty() && inner != nullptr) {
    // "template <> template <...>": the qualifier names the instance.
    owner = template_info_of(symbol_named_by(head.first, qualifier));
    std::vector<a_template_arg_value> args;
    if (owner != nullptr && owner->primary == nullptr &&
        scan_qualifier_template_args(params, qualifier, owner, &args)) {
      while (args.size() < owner->params.size() && owner->params[args.size()]->has_default)
        args.push_back(default_template_arg(owner, args.size(), args));
      def->only_for = find_or_create_instance(owner, std::move(args), &qualifier->position);
      if (member_template_instantiated(def->only_for, path.front(), &position))
        owner = nullptr;
    } else {
      owner = nullptr;
    }
  } else {
    owner = outside_member_owner(params, head.first, qualifier);
  }
  free_cached_token_list(head.first);
  if (curr_token == tok_semicolon) {
    get_token();
    return true;
  }
  cache_class_template_body(&def->body);
  if (report_dependent_types_without_typename(
          def->body, *params, inner,
          owner != nullptr && owner->symbol != nullptr ? owner->symbol->header : nullptr))
    def->definition_errors = true;
  if (curr_token == tok_semicolon)
    get_token();
  else
    error_at_curr_pos(65);
  if (owner == nullptr)
    return true;
  a_class_template_info *primary = owner->primary != nullptr ? owner->primary : owner;
  if (owner->defined) {
    // The member class must be declared in the class body.
    a_boolean declared = false;
    for (a_cached_token *t = owner->body.first; t != nullptr && !declared; t = t->next)
      declared = t->code == tok_identifier && t->extra.locator.header == path.front();
    if (!declared) {
      error_at_pos_with_str_and_sym(135, &position, path.front()->name, primary->symbol);
      return true;
    }
  }
  rename_template_params(&def->body, *params, *owner);
  rename_template_params(&def->spec_args, *params, *owner);
  // A second definition: 247 for the member named as the definition names it, "Outer<T>::In".
  auto report_defined_before = [&]() {
    std::string text = owner->spec_symbol != nullptr ? owner->spec_symbol->header->name
                                                     : primary->symbol->header->name;
    if (owner->spec_symbol == nullptr) {
      text += "<";
      for (size_t i = 0; i < params->params.size(); ++i) {
        const a_symbol_header *h = params->params[i]->name;
        text += (i == 0 ? "" : ", ") + std::string(h != nullptr ? h->name : "");
      }
      text += ">";
    }
    for (a_symbol_header *name : path)
      text += std::string("::") + name->name;
    a_locator locator = empty_locator;
    find_symbol_header(text.c_str(), text.size(), &locator);
    a_symbol *named = make_symbol(inner != nullptr ? sk_class_template
                                  : kind == tk_union ? sk_union_tag : sk_class_or_struct_tag,
                                  locator.header, &position);
    error_at_pos_with_sym(247, &position, named);
  };
  // One the class template's body defines already.
  if (owner->defined && path.size() == 1 && def->only_for == nullptr &&
      def->spec_args.first == nullptr && class_body_defines_member_class(owner->body, path.front())) {
    report_defined_before();
    return true;
  }
  for (const auto &earlier : owner->member_class_definitions)
    if (earlier->path == path && earlier->is_template == (inner != nullptr) &&
        earlier->only_for == def->only_for &&
        (earlier->spec_args.first == nullptr) == (def->spec_args.first == nullptr) &&
        // A partial specialization ("A<T>::M<U *>") defined again, its own parameters
        // named alike or not.
        (def->spec_args.first == nullptr ||
         (earlier->inner.params.size() == inner->params.size() &&
          same_template_tokens(earlier->spec_args.first, nullptr, earlier->inner,
                               def->spec_args.first, nullptr, *inner)))) {
      report_defined_before();
      return true;
    }
  if (inner != nullptr) {
    def->is_template = true;
    def->inner.params = std::move(inner->params);
  }
  def->definition_sequence = decl_seq_counter;
  // A member class of an exported class template that this source defines is listed for the
  // compilations that use the template, as its members are.
  if (export_option && owner == primary && def->only_for == nullptr &&
      def->spec_args.first == nullptr && (primary->exported || declaring_exported_template)) {
    std::vector<int> kinds;
    for (const auto &p : primary->params)
      kinds.push_back(p->kind);
    def->exported_class = class_template_prototype_qualifier(primary->symbol->header->name,
                                                             template_namespace(primary), kinds);
    def->mangled_name = exported_member_class_name(def->exported_class, def->path, def->is_template);
    exported_definitions.push_back({nullptr, nullptr, nullptr, def.get()});
  }
  a_member_class_definition *defined = def.get();
  owner->member_class_definitions.push_back(std::move(def));
  check_member_class_template_definition_prototype(defined, owner);
  return true;
}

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
  a_boolean ok = named != nullptr && scan_written_parameter_types(&declared);
  a_function_template_info *chosen = nullptr;
  a_function_instance *instance = nullptr;
  // The return type written (error type when none is).
  a_type_ptr written = error_type();
  a_boolean return_type_written =
      return_tokens.first != nullptr && return_tokens.first->code != tok_end_of_source;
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
    if (templ != nullptr && ok)
      error_at_pos_with_sym(493, position, templ);
    else if (templ == nullptr && other != nullptr)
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

// "template <...> template <...>" at namespace scope: a member function template of a class
// template defined outside its class ("template <class T> template <class U> T A<T>::f(U)").
// Each instance of the class takes it for its member template of that name and number of
// parameters when one of the member template's instances is used.
// One token of a parameter type list, with template parameters named by their place
// ("#I0" the member template's first, "#O1" the class template's second).
std::string normalized_token(const a_cached_token *t, const a_class_template_info &inner,
                             const a_class_template_info &outer) {
  if (t->code != tok_identifier || t->extra_kind != ctk_locator || t->extra.locator.header == nullptr)
    return std::to_string(static_cast<int>(t->code));
  const a_symbol_header *h = t->extra.locator.header;
  for (size_t i = 0; i < inner.params.size(); ++i)
    if (inner.params[i]->name == h)
      return "#I" + std::to_string(i);
  for (size_t i = 0; i < outer.params.size(); ++i)
    if (outer.params[i]->name == h)
      return "#O" + std::to_string(i);
  return std::string(h->name, h->length);
}

// The parameter types a definition outside the class writes (names and defaults dropped),
// normalized.
std::vector<std::string> outside_parameter_types(const a_member_template_definition &def) {
  std::vector<std::string> types;
  std::vector<const a_cached_token *> param;
  auto finish = [&]() {
    // The last identifier is the parameter's name unless it is a type's only token.
    if (param.size() > 1 && param.back()->code == tok_identifier &&
        param[param.size() - 2]->code != tok_colon_colon)
      param.pop_back();
    std::string text;
    for (const a_cached_token *t : param)
      text += normalized_token(t, def.inner, def.outer) + " ";
    if (!param.empty())
      types.push_back(text);
    param.clear();
  };
  int depth = 0, angles = 0;
  a_boolean in_default = false;
  for (const a_cached_token *t = def.member_name->next; t != nullptr && t->code != tok_end_of_source;
       t = t->next) {
    if (t->code == tok_lparen || t->code == tok_lbracket) {
      if (++depth == 1)
        continue;
    } else if (t->code == tok_rparen || t->code == tok_rbracket) {
      if (--depth == 0)
        break;
    }
    if (depth == 1 && t->code == tok_lt)
      ++angles;
    else if (depth == 1 && t->code == tok_gt && angles > 0)
      --angles;
    if (depth == 1 && angles == 0 && t->code == tok_comma) {
      finish();
      in_default = false;
      continue;
    }
    if (depth == 1 && angles == 0 && t->code == tok_assign)
      in_default = true;
    if (!in_default)
      param.push_back(t);
  }
  finish();
  if (types.size() == 1 && types[0] == std::to_string(static_cast<int>(kw_void)) + " ")
    types.clear();
  return types;
}

void member_template_outside_definition(std::unique_ptr<a_class_template_info> outer,
                                        const a_source_position *position) {
  get_token(); // "template"
  if (curr_token != tok_lt) {
    error_at_curr_pos(707);
    skip_past_semicolon();
    return;
  }
  get_token();
  if (curr_token == tok_gt) {
    if (!outer->params.empty()) {
      error_at_curr_pos(788);
      skip_declaration();
      return;
    }
    // "template <> template <>": an instance of a member template of a class instance
    // ("Outer<int>::f<char>", "Outer<int>::Tm<char>"), specialized.
    get_token();
    int header_count = 2;
    while (curr_token == kw_template && peek_next_token(nullptr) == tok_lt) {
      get_token();
      get_token();
      if (curr_token != tok_gt) {
        error_at_curr_pos(788);
        skip_declaration();
        return;
      }
      get_token();
      ++header_count;
    }
    if (curr_token == kw_class || curr_token == kw_struct || curr_token == kw_union)
      class_explicit_specialization(position, header_count);
    else
      function_explicit_specialization(position, header_count);
    return;
  }
  check_outside_member_defaults(*outer);
  auto def = std::make_unique<a_member_template_definition>();
  def->outer.params = std::move(outer->params);
  def->outer.definition_sequence = decl_seq_counter;
  parse_template_param_list(&def->inner);
  check_template_param_defaults(def->inner);
  check_inner_header_names(def->outer, def->inner);
  a_boolean three_headers = false;
  if (curr_token == kw_template) {
    // A member function template of a member class template.
    get_token();
    if (curr_token != tok_lt) {
      error_at_curr_pos(707);
      skip_past_semicolon();
      return;
    }
    get_token();
    check_outside_member_defaults(def->inner);
    def->middle.params = std::move(def->inner.params);
    def->inner.params.clear();
    parse_template_param_list(&def->inner);
    check_template_param_defaults(def->inner);
    check_inner_header_names(def->outer, def->inner);
    check_inner_header_names(def->middle, def->inner);
    three_headers = true;
  } else if ((curr_token == kw_class || curr_token == kw_struct || curr_token == kw_union) &&
             member_class_outside_definition(&def->outer, &def->inner)) {
    return;
  }
  a_token_cache whole;
  init_token_cache(&whole, 1);
  a_token_nesting nesting;
  a_boolean initializer = false;
  a_token_kind previous = tok_end_of_source, before_previous = tok_end_of_source;
  a_boolean in_declarator_params = false, function_try = false;
  while (curr_token != tok_end_of_source) {
    if (!in_declarator_params && nesting.at_top() && curr_token == kw_virtual) {
      // Refused, and left out: the instances are no virtual functions.
      error_at_curr_pos(774);
      get_token();
      continue;
    }
    in_declarator_params = in_declarator_params || curr_token == tok_lparen;
    // An operator function's name after "A<T>::" reads as one name.
    if (nesting.at_top() && curr_token == kw_operator && previous == tok_colon_colon &&
        before_previous == tok_gt && operator_kind_of_token(peek_next_token(nullptr)) != 0)
      coalesce_operator_name();
    a_token_kind code = curr_token;
    before_previous = previous;
    previous = code;
    if (nesting.at_top() && code == tok_assign)
      initializer = true;
    if (nesting.at_top() && code == tok_lbrace && !initializer)
      def->has_body = true;
    // "A<T>::f(...) try { } catch (...) { }": the body runs to the last handler.
    if (in_declarator_params && nesting.at_top() && code == kw_try && !initializer)
      def->has_body = function_try = true;
    nesting.note(code);
    cache_curr_token(&whole);
    get_token();
    if (nesting.at_top() &&
        (code == tok_semicolon ||
         (def->has_body && code == tok_rbrace && !(function_try && curr_token == kw_catch))))
      break;
  }
  add_end_of_source_token_to_cache(&whole);
  a_cached_token *member_name = nullptr, *member_template = nullptr;
  a_cached_token *qualifier = member_qualifier_of(whole, &member_name, &member_template);
  // More clauses than the classes and templates that the name passes through ("template
  // <class T> template <class U> void f()"): the declaration declares nothing.
  // A member of a class template so named ("A<T>::n", "A<T>::f" of a plain member function)
  // has more clauses than its class: 776.
  auto too_many_clauses = [&whole, &qualifier, &member_name]() {
    if (qualifier != nullptr && member_name != nullptr && member_name->code == tok_identifier &&
        member_name->extra_kind == ctk_locator && member_name->extra.locator.header != nullptr) {
      a_boolean function = member_name->next != nullptr && member_name->next->code == tok_lparen;
      a_symbol *member = make_symbol(function ? sk_member_function : sk_static_data_member,
                                     member_name->extra.locator.header, &member_name->position);
      diag_at_pos_with_sym(es_discretionary_error, 776, &member_name->position, member);
    } else {
      error_at_pos(777, whole.first != nullptr && whole.first->code != tok_end_of_source
                            ? &whole.first->position : &curr_token_pos);
    }
    free_cached_token_list(whole.first);
  };
  if (three_headers) {
    if (member_template == nullptr || qualifier == nullptr) {
      too_many_clauses();
      return;
    }
    def->member_class_template = member_template->extra.locator.header;
    for (a_cached_token *t = after_template_args(qualifier->next); t != nullptr && t != member_template;
         t = t->next)
      if (t->code == tok_identifier && t->next != nullptr && t->next->code == tok_colon_colon)
        def->template_path.push_back(t->extra.locator.header);
  } else if (member_template != nullptr && def->outer.params.empty()) {
    // "template <> template <class U> int A<int>::B<U>::f()": "template <>" matches no
    // parameter list of the class template (and an explicitly specialized "A<int>" takes
    // none): 776.
    too_many_clauses();
    return;
  } else if (member_template != nullptr) {
    class_template_member_definition(&def->outer, whole, qualifier, member_name, &def->inner,
                                     member_template);
    return;
  }
  if (qualifier != nullptr && member_name->code == kw_operator && member_name->next != nullptr &&
      operator_kind_of_token(member_name->next->code) == 0) {
    // "A<T>::operator U()": "operator" and the conversion type read as the conversion
    // template's one name; each instance names its own conversion.
    a_cached_token *lparen = member_name->next;
    a_token_nesting inner;
    a_cached_token *type_end = lparen;
    while (type_end != nullptr && type_end->code != tok_end_of_source &&
           !(inner.at_top() && type_end->code == tok_lparen)) {
      inner.note(type_end->code);
      type_end = type_end->next;
    }
    // Its exported name tells the conversions of one class apart.
    def->conversion_encoding = conversion_type_encoding(lparen, type_end, def->outer, def->inner);
    inner = a_token_nesting();
    while (lparen != nullptr && lparen->code != tok_end_of_source &&
           !(inner.at_top() && lparen->code == tok_lparen)) {
      inner.note(lparen->code);
      a_cached_token *next = lparen->next;
      a_cached_token *ignored = nullptr;
      free_cached_token(lparen, &ignored, &whole);
      lparen = next;
    }
    member_name->next = lparen;
    member_name->code = tok_identifier;
    member_name->extra_kind = ctk_locator;
    member_name->extra.locator = empty_locator;
    static const char conversion_template_name[] = "operator <conversion template>";
    find_symbol_header(conversion_template_name, sizeof conversion_template_name - 1,
                       &member_name->extra.locator);
    member_name->extra.locator.position = member_name->position;
  }
  if (qualifier == nullptr || member_name->code != tok_identifier ||
      member_name->next == nullptr || member_name->next->code != tok_lparen) {
    too_many_clauses();
    return;
  }
  a_class_template_info *owner = nullptr;
  if (def->outer.params.empty() && !three_headers) {
    // "template <>": the qualifier names the instance.
    owner = template_info_of(symbol_named_by(whole.first, qualifier));
    std::vector<a_template_arg_value> args;
    if (owner == nullptr || owner->primary != nullptr ||
        !scan_qualifier_template_args(&def->outer, qualifier, owner, &args))
      return;
    while (args.size() < owner->params.size() && owner->params[args.size()]->has_default)
      args.push_back(default_template_arg(owner, args.size(), args));
    def->only_for = find_or_create_instance(owner, std::move(args), &qualifier->position);
    if (def->only_for->explicit_specialization && def->template_path.empty() &&
        member_name->extra_kind == ctk_locator && member_name->extra.locator.header != nullptr) {
      // "template <> template <class U> int A<int>::f(U)" of an explicitly specialized
      // "A<int>": its members take no "template <>".
      a_symbol *member = make_symbol(sk_function_template, member_name->extra.locator.header,
                                     &member_name->position);
      set_class_membership(member, nullptr, def->only_for->type);
      diag_at_pos_with_sym(es_discretionary_error, 776, &member_name->position, member);
      free_cached_token_list(whole.first);
      return;
    }
  } else {
    owner = outside_member_owner(&def->outer, whole.first, qualifier);
  }
  if (owner == nullptr)
    return;
  if (!three_headers)
    for (a_cached_token *t = after_template_args(qualifier->next); t != nullptr && t != member_name;
         t = t->next)
      if (t->code == tok_identifier && t->next != nullptr && t->next->code == tok_colon_colon)
        def->member_class_path.push_back(t->extra.locator.header);
  if (!three_headers && def->only_for == nullptr && def->conversion_encoding.empty() &&
      member_function_clauses_mismatch(*owner, def->member_class_path, member_name, true)) {
    free_cached_token_list(whole.first);
    return;
  }
  // The definition without "A<T>::" (and the namespaces in front of it: "N::A<T>::"), its
  // name kept.
  std::vector<a_cached_token *> before_qualifier;
  for (a_cached_token *t = whole.first; t != nullptr && t != qualifier; t = t->next)
    before_qualifier.push_back(t);
  size_t start = before_qualifier.size();
  while (start >= 2 && before_qualifier[start - 1]->code == tok_colon_colon &&
         before_qualifier[start - 2]->code == tok_identifier)
    start -= 2;
  if (start >= 1 && before_qualifier[start - 1]->code == tok_colon_colon &&
      (start == 1 || before_qualifier[start - 2]->code != tok_identifier))
    start -= 1;
  a_cached_token *qualifier_start = start < before_qualifier.size() ? before_qualifier[start] : qualifier;
  init_token_cache(&def->tokens, 1);
  a_boolean in_qualifier = false;
  for (a_cached_token *t = whole.first; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (t == qualifier_start)
      in_qualifier = true;
    if (t == member_name)
      in_qualifier = false;
    if (in_qualifier)
      continue;
    a_cached_token *copy = copy_of_cached_token(t);
    append_cached_token(&def->tokens, copy);
    if (t == member_name)
      def->member_name = copy;
  }
  add_end_of_source_token_to_cache(&def->tokens);
  // The copies own the constants of the tokens copied.
  for (a_cached_token *t = whole.first; t != nullptr; t = t->next)
    if (t->extra_kind == ctk_constant)
      t->extra_kind = ctk_none;
  // The number of its parameters: "()" and "(void)" have none.
  def->param_count = outside_parameter_types(*def).size();
  free_cached_token_list(whole.first);
  a_class_template_info *primary = owner->primary != nullptr ? owner->primary : owner;
  // A member template defined before, its declaration written alike or differently: 247,
  // and the second definition is dropped.
  if (def->has_body)
    for (const auto &earlier : owner->member_template_definitions)
      if (earlier->has_body && earlier->only_for == def->only_for &&
          earlier->member_name->extra.locator.header == def->member_name->extra.locator.header &&
          earlier->member_class_path == def->member_class_path &&
          earlier->member_class_template == def->member_class_template &&
          earlier->template_path == def->template_path && earlier->middle.params.size() == def->middle.params.size() &&
          earlier->inner.params.size() == def->inner.params.size() &&
          earlier->conversion_encoding == def->conversion_encoding &&
          same_member_function_declarators({earlier->tokens.first, earlier->member_name, earlier->outer, earlier->inner},
                                           {def->tokens.first, def->member_name, def->outer, def->inner})) {
        a_symbol *member = make_symbol(sk_member_function, def->member_name->extra.locator.header,
                                       &earlier->member_name->position);
        member->parent = primary->symbol->parent;
        error_at_pos_with_sym(247, &def->member_name->position, member);
        return;
      }
  if (export_option && owner == primary && (primary->exported || declaring_exported_template) &&
      def->has_body && def->member_name->extra.locator.header != nullptr) {
    a_member_params bound;
    bound.lists = {&def->outer, &def->inner};
    size_t count = 0;
    def->mangled_name = exported_member_name(def->member_name, 0, true, bound, primary,
                                             &def->exported_class, &count);
    // A conversion function template: "__op" and the type it converts to.
    const char *name = def->member_name->extra.locator.header->name;
    if (!def->conversion_encoding.empty())
      def->mangled_name = "__op" + def->conversion_encoding + def->mangled_name.substr(std::strlen(name));
    def->folder = current_directory();
    exported_definitions.push_back({nullptr, nullptr, def.get()});
  }
  a_member_template_definition *defined = def.get();
  owner->member_template_definitions.push_back(std::move(def));
  check_member_template_definition_prototype(defined, owner);
}

// The parameter types of a member template as its declaration writes them, normalized.
std::vector<std::string> declared_parameter_types(a_function_template_info *info,
                                                  const a_class_template_info &outer) {
  std::vector<std::string> types;
  for (const auto &tokens : info->param_types) {
    std::string text;
    for (const a_cached_token *t = tokens->first; t != nullptr && t->code != tok_end_of_source;
         t = t->next)
      text += normalized_token(t, info->params, outer) + " ";
    types.push_back(text);
  }
  return types;
}
} // namespace

// The definition outside its class that a member template of a class instance takes:
// the member's name, and its number of parameters and template parameters (and among
// several such, the one whose parameter types are written as the declaration's).
// The class instance that a class is, or is a (plain) member class of, and the names of the
// member classes from that instance down to the class.
a_class_instance *instance_enclosing_member_class(a_type_ptr cls, std::vector<a_symbol_header *> *path) {
  path->clear();
  for (a_type_ptr t = cls; t != nullptr;) {
    t = f_skip_typerefs(t);
    if (a_class_instance *inst = class_instance_of(t)) {
      std::reverse(path->begin(), path->end());
      return inst;
    }
    if (!t->source_corresp.is_class_member || t->source_corresp.symbol == nullptr)
      return nullptr;
    path->push_back(t->source_corresp.symbol->header);
    t = static_cast<a_type_ptr>(t->source_corresp.parent);
  }
  return nullptr;
}

a_member_template_definition *outside_definition_of(a_function_template_info *info) {
  std::vector<a_symbol_header *> path;
  a_class_instance *owner =
      info->member_of != nullptr ? instance_enclosing_member_class(info->member_of, &path) : nullptr;
  if (owner == nullptr || info->params.symbol == nullptr)
    return nullptr;
  a_class_template_info *source = owner->source != nullptr ? owner->source : owner->templ;
  // A constructor template's name is its class's; others by their symbol's name.
  auto named = [&](const a_member_template_definition &def) {
    const a_symbol_header *h = def.member_name->extra.locator.header;
    if (info->is_constructor)
      return h != nullptr && std::strcmp(h->name, class_own_name(info->member_of)) == 0;
    return h == info->params.symbol->header;
  };
  std::vector<a_member_template_definition *> candidates;
  a_class_template_info *primary = owner->templ;
  for (const auto &def : primary->member_template_definitions)
    if (def->only_for == owner && named(*def) && def->member_class_path == path &&
        def->param_count == info->param_types.size() &&
        def->inner.params.size() == info->params.params.size())
      candidates.push_back(def.get());
  // A specialization declared alone ("template <> template <class U> int A<char>::f(U);")
  // may be defined later.
  for (a_member_template_definition *def : candidates)
    if (def->has_body)
      return def;
  if (!candidates.empty())
    return candidates.front();
  for (const auto &def : source->member_template_definitions)
    if (named(*def) && def->member_class_template == nullptr && def->member_class_path == path &&
        def->only_for == nullptr && def->param_count == info->param_types.size() &&
        def->inner.params.size() == info->params.params.size())
      candidates.push_back(def.get());
  // A member of a member class template of an instance: defined outside the outer template.
  a_class_instance *enclosing = source->enclosing_instance;
  if (path.empty() && enclosing != nullptr && enclosing->source != nullptr && source->symbol != nullptr)
    for (const auto &def : enclosing->source->member_template_definitions)
      if (named(*def) && def->member_class_template == source->symbol->header &&
          member_template_path(source).size() == def->template_path.size() + 1 &&
          std::equal(def->template_path.begin(), def->template_path.end(),
                     member_template_path(source).begin()) &&
          def->only_for == nullptr && def->middle.params.size() == source->params.size() &&
          def->param_count == info->param_types.size() &&
          def->inner.params.size() == info->params.params.size())
        candidates.push_back(def.get());
  // Among overloads of one name and shape, the one whose parameter types are written the
  // same way.
  if (candidates.size() > 1) {
    std::vector<std::string> declared = declared_parameter_types(info, *source);
    for (a_member_template_definition *def : candidates)
      if (outside_parameter_types(*def) == declared)
        return def;
  }
  return candidates.empty() ? nullptr : candidates.front();
}

// Whether a member template of a class instance takes an explicit specialization's
// definition in place of the one its class template gives it.
a_boolean specialized_for_instance(a_function_template_info *info) {
  a_member_template_definition *def = outside_definition_of(info);
  return def != nullptr && def->only_for != nullptr;
}

// Whether an overload of the function template has a non-type parameter of reference type
// at the index.
a_boolean reference_param_at(a_symbol *templ, size_t index) {
  for (a_function_template_info *info = function_template_info_of(templ); info != nullptr;
       info = info->next_overload) {
    if (index >= info->params.params.size())
      continue;
    const a_template_param_info &param = *info->params.params[index];
    a_type_ptr type = param.type != nullptr ? f_skip_typerefs(param.type) : nullptr;
    if (param.kind == tpk_nontype && !param.dependent_type && type != nullptr &&
        is_reference_type(type))
      return true;
  }
  return false;
}

// The type of the non-type parameter at the index that every overload of the function
// template has there (not dependent), or null.
a_type_ptr shared_nontype_param_type_at(a_symbol *templ, size_t index) {
  a_type_ptr shared = nullptr;
  for (a_function_template_info *info = function_template_info_of(templ); info != nullptr;
       info = info->next_overload) {
    if (index >= info->params.params.size())
      return nullptr;
    const a_template_param_info &param = *info->params.params[index];
    if (param.kind != tpk_nontype || param.dependent_type || param.type == nullptr)
      return nullptr;
    if (shared != nullptr && !f_identical_types(f_skip_typerefs(shared), f_skip_typerefs(param.type), 0))
      return nullptr;
    shared = param.type;
  }
  return shared;
}

// Whether some overload of the function template has a template template parameter there.
a_boolean template_param_at(a_symbol *templ, size_t index) {
  for (a_function_template_info *info = function_template_info_of(templ); info != nullptr;
       info = info->next_overload)
    if (index < info->params.params.size() && info->params.params[index]->kind == tpk_template)
      return true;
  return false;
}

// Whether the symbol is an object of a const integer type.
a_boolean names_const_integer_object(a_symbol *symbol) {
  if (symbol == nullptr || (symbol->kind != sk_variable && symbol->kind != sk_static_data_member) ||
      symbol->kind_data.variable == nullptr)
    return false;
  a_type_ptr type = symbol->kind_data.variable->type;
  return f_skip_typerefs(type) != nullptr && f_skip_typerefs(type)->kind == tk_integer &&
         (get_type_qualifiers(type, false) & TQ_CONST) != 0;
}

// Whether an explicit non-type argument at the index of a function template's list is an
// address: "&x", the name of a function, of an object that is no integer or that a
// reference parameter takes, or of an enclosing instance's parameter bound to an address.
a_boolean explicit_arg_is_address(a_symbol *templ, size_t index) {
  if (curr_token == tok_and)
    return true;
  if (curr_token != tok_identifier)
    return false;
  a_token_kind next = peek_next_token(nullptr);
  if (next != tok_gt && next != tok_comma)
    return false;
  a_locator locator = curr_token_locator;
  locator.symbol = nullptr;
  a_symbol *symbol = id_lookup(&locator, 0);
  if (symbol == nullptr)
    return false;
  if (symbol->kind == sk_routine || symbol->kind == sk_overloaded_function)
    return true;
  if (symbol->kind == sk_variable || symbol->kind == sk_static_data_member) {
    a_type_ptr type = f_skip_typerefs(symbol->kind_data.variable->type);
    // A const integer object is a constant: its address is kept beside it.
    return type != nullptr && (type->kind != tk_integer ||
                               (reference_param_at(templ, index) && !names_const_integer_object(symbol)));
  }
  if (symbol->kind == sk_constant) {
    a_constant_ptr c = symbol->kind_data.constant;
    return c != nullptr && (c->kind == ck_address || c->kind == ck_ptr_to_member);
  }
  return false;
}

a_symbol *scan_function_template_arguments(a_symbol *templ) {
  get_token(); // "<"
  auto use = std::make_unique<an_explicit_template_use>();
  a_boolean failed = false;
  while (curr_token != tok_gt) {
    a_template_arg_value arg;
    // "f<Q::B>", "f< ::Q::A<int> >": a qualified name is one name; its lookup says whether it
    // is a type.
    if (qualified_name_follows())
      coalesce_qualified_name();
    a_boolean template_name = false;
    if (curr_token == tok_identifier && template_param_at(templ, use->args.size())) {
      // "f<V>", "f<N::V>": a class template named alone, for a template template parameter.
      a_token_kind next = peek_next_token(nullptr);
      a_locator locator = curr_token_locator;
      locator.symbol = nullptr;
      template_name = (next == tok_gt || next == tok_comma) &&
                      template_info_of((locator.qual_flags & LQ_QUALIFIED) ? qualified_id_lookup(&locator, 0)
                                                                           : id_lookup(&locator, 0)) != nullptr;
    }
    if (template_name) {
      arg.kind = tpk_template;
      arg.templ = scan_template_template_arg(nullptr);
      failed = failed || arg.templ == nullptr;
    } else if (token_can_start_type(false)) {
      arg.type = error_type();
      a_source_position arg_position = curr_token_pos;
      scan_type_name(&arg.type, nullptr, nullptr);
      failed = failed || is_error_type(arg.type);
      check_template_type_arg(&arg.type, &arg_position);
    } else {
      arg.kind = tpk_nontype;
      // A const integer object named alone ("f<limit>"): its value for an integer
      // parameter, its address (when it has external linkage) for a reference parameter.
      a_symbol *object = nullptr;
      if (curr_token == tok_identifier && reference_param_at(templ, use->args.size())) {
        a_token_kind next = peek_next_token(nullptr);
        a_locator locator = curr_token_locator;
        locator.symbol = nullptr;
        if (next == tok_gt || next == tok_comma)
          object = id_lookup(&locator, 0);
        if (!names_const_integer_object(object))
          object = nullptr;
      }
      arg.constant = explicit_arg_is_address(templ, use->args.size())
                         ? scan_address_template_arg(nullptr, shared_nontype_param_type_at(templ, use->args.size()))
                                               : scan_nontype_template_arg(integer_type(ik_long_long),
                                                                           &arg.written_type);
      if (arg.constant->kind != ck_integer)
        arg.written_type = nullptr;
      if (object != nullptr && arg.constant->kind == ck_integer) {
        a_constant_ptr address = alloc_file_scope_constant(ck_error);
        make_variable_address_constant(object->kind_data.variable, address, true);
        address->type = make_reference_type(object->kind_data.variable->type);
        if (address_names_external_entity(*address))
          arg.object_address = address;
      }
      failed = failed || arg.constant->kind == ck_error;
    }
    use->args.push_back(arg);
    if (curr_token != tok_comma)
      break;
    get_token();
  }
  if (curr_token != tok_gt) {
    if (!failed)
      error_at_curr_pos(706);
    failed = true;
    while (curr_token != tok_gt && curr_token != tok_rparen && curr_token != tok_semicolon &&
           curr_token != tok_end_of_source)
      get_token();
  }
  if (failed)
    return nullptr;
  a_symbol *symbol = make_symbol(sk_function_template, templ->header, &templ->decl_position);
  symbol->kind_data.template_supplement = templ->kind_data.template_supplement;
  symbol->parent = templ->parent;
  explicit_template_uses[symbol] = std::move(use);
  return symbol;
}

a_boolean has_explicit_template_arguments(a_symbol *symbol) {
  return explicit_template_uses.find(symbol) != explicit_template_uses.end();
}

a_symbol *template_with_explicit_arguments_of(a_symbol *written, a_symbol *templ) {
  auto use = explicit_template_uses.find(written);
  if (use == explicit_template_uses.end() || templ->kind != sk_function_template)
    return templ;
  a_symbol *symbol = make_symbol(sk_function_template, templ->header, &templ->decl_position);
  symbol->kind_data.template_supplement = templ->kind_data.template_supplement;
  symbol->parent = templ->parent;
  symbol->flags1 |= templ->flags1 & SF1_IS_CLASS_MEMBER;
  explicit_template_uses[symbol] = std::make_unique<an_explicit_template_use>(*use->second);
  return symbol;
}

a_symbol_list_entry *templates_with_explicit_arguments_of(a_symbol *written, a_symbol_list_entry *found) {
  auto use = explicit_template_uses.find(written);
  a_symbol_list_entry *kept = nullptr;
  while (found != nullptr) {
    a_symbol_list_entry *entry = found;
    found = found->next;
    entry->next = nullptr;
    if (use == explicit_template_uses.end() || entry->symbol->kind != sk_function_template ||
        entry->symbol->kind_data.template_supplement == written->kind_data.template_supplement) {
      free_symbol_list_entries(entry);
      continue;
    }
    a_symbol *templ = entry->symbol;
    a_symbol *symbol = make_symbol(sk_function_template, templ->header, &templ->decl_position);
    symbol->kind_data.template_supplement = templ->kind_data.template_supplement;
    symbol->parent = templ->parent;
    explicit_template_uses[symbol] = std::make_unique<an_explicit_template_use>(*use->second);
    entry->symbol = symbol;
    entry->next = kept;
    kept = entry;
  }
  return kept;
}

std::vector<a_symbol *> deduced_function_template_instances(a_symbol *templ,
                                                           an_operand_holder *arguments,
                                                           const std::vector<a_symbol *> &hiding,
                                                           unsigned long declared_until) {
  std::vector<a_symbol *> found;
  auto use = explicit_template_uses.find(templ);
  const an_explicit_template_use *explicit_use =
      use == explicit_template_uses.end() ? nullptr : use->second.get();
  std::vector<an_operand *> operands;
  for (an_operand_holder *h = arguments; h != nullptr; h = h->next)
    operands.push_back(&h->operand);
  auto hidden = [&](const a_function_template_info *info) {
    for (a_symbol *own : hiding)
      for (a_function_template_info *o = function_template_info_of(own); o != nullptr; o = o->next_overload)
        if (declare_same_function_template(*o, *info))
          return true;
    return false;
  };
  for (a_function_template_info *info = function_template_info_of(templ); info != nullptr;
       info = info->next_overload) {
    std::vector<a_template_arg_value> args;
    if (declared_until != 0 && info->declaration_sequence > declared_until)
      continue;
    if (hidden(info) || !deduce_call_arguments(info, explicit_use, operands, &args))
      continue;
    a_function_instance *inst = function_instance(info, std::move(args), true);
    if (inst->symbol != nullptr)
      found.push_back(inst->symbol);
  }
  return found;
}

a_symbol *function_template_instance_for_type(a_symbol *templ, a_type_ptr routine_type,
                                              a_boolean *ambiguous) {
  a_type_ptr target = f_skip_typerefs(routine_type);
  if (target->kind != tk_routine || target->variant.routine.extra_info == nullptr)
    return nullptr;
  std::vector<a_type_ptr> declared;
  for (a_param_type_ptr p = target->variant.routine.extra_info->param_type_list; p != nullptr;
       p = p->next)
    declared.push_back(p->type);
  auto use = explicit_template_uses.find(templ);
  const an_explicit_template_use *explicit_use =
      use == explicit_template_uses.end() ? nullptr : use->second.get();
  std::vector<std::pair<a_function_template_info *, a_function_instance *>> fitting;
  for (a_function_template_info *info = function_template_info_of(templ); info != nullptr;
       info = info->next_overload) {
    std::vector<a_template_arg_value> args;
    // The target's whole function type deduces: its return type too.
    if (!deduce_from_parameter_types(info, explicit_use, declared, &args, target->variant.routine.return_type))
      continue;
    a_function_instance *made = function_instance(info, std::move(args));
    if (!instance_has_parameter_types(made, declared) ||
        !f_identical_types(f_skip_typerefs(made->symbol->kind_data.routine->type)
                               ->variant.routine.return_type,
                           target->variant.routine.return_type, 0))
      continue;
    fitting.emplace_back(info, made);
  }
  // The most specialized template's instance; two that no other beats are ambiguous.
  a_function_instance *instance = nullptr;
  for (const auto &f : fitting) {
    a_boolean beaten = false;
    for (const auto &g : fitting)
      beaten = beaten || (g.first != f.first && compare_function_templates(g.first, f.first) > 0);
    if (beaten)
      continue;
    if (instance != nullptr) {
      if (ambiguous != nullptr)
        *ambiguous = true;
      return nullptr;
    }
    instance = f.second;
  }
  return instance != nullptr ? instance->symbol : nullptr;
}

a_boolean is_function_template_instance(a_symbol *function) {
  return instance_templates.find(function) != instance_templates.end();
}

// Whether the function is a non-static member function; a static one when `any_member`.
a_boolean is_member_function(a_symbol *function, a_boolean any_member) {
  a_routine_ptr routine = function->kind == sk_routine || function->kind == sk_member_function
                              ? function->kind_data.routine
                              : nullptr;
  if (routine == nullptr || !routine->source_corresp.is_class_member)
    return false;
  a_type_ptr type = f_skip_typerefs(routine->type);
  return any_member || (type->kind == tk_routine && type->variant.routine.extra_info != nullptr &&
                        type->variant.routine.extra_info->class_type != nullptr);
}

int compare_template_instance_candidates(a_symbol *a, a_symbol *b, size_t a_args, size_t b_args) {
  auto ta = instance_templates.find(a), tb = instance_templates.find(b);
  a_boolean a_inst = ta != instance_templates.end(), b_inst = tb != instance_templates.end();
  if (a_inst != b_inst)
    return a_inst ? -1 : 1;
  if (!a_inst || ta->second == tb->second)
    return 0;
  // Only the parameters that take the call's arguments are ordered (defaults left out). An
  // operator that is a non-static member beside one that is no member: the member's object
  // is the other's first operand, whose parameter is left out.
  size_t first_a = 0, first_b = 0;
  if (is_member_function(a, false) && !is_member_function(b, true) && b_args == a_args + 1)
    first_b = 1;
  else if (is_member_function(b, false) && !is_member_function(a, true) && a_args == b_args + 1)
    first_a = 1;
  return compare_function_templates(ta->second, tb->second, first_a, first_b,
                                    std::min(a_args - first_a, b_args - first_b));
}

namespace {

void carry_out_instantiation_pragma(an_instantiation_pragma *request);

// The external names of the exported function templates, while their parameter types can
// still be read (an inline one is never exported).
void name_exported_templates() {
  for (const auto &info : unit_function_templates)
    if (info->exported && info->mangled_name.empty() && info->member_of == nullptr &&
        !declared_inline(info.get()) && info->name_token != nullptr)
      info->mangled_name = mangled_function_template_name(
          info->name_token->extra.locator.header->name, template_namespace(&info->params),
          pattern_types(info.get()));
}
} // namespace

std::vector<std::string> exported_template_definitions() {
  std::vector<std::string> names;
  for (const an_exported_definition &d : exported_definitions) {
    const std::string &name = d.function != nullptr          ? d.function->mangled_name
                              : d.member != nullptr          ? d.member->mangled_name
                              : d.member_template != nullptr ? d.member_template->mangled_name
                                                             : d.member_class->mangled_name;
    if (!name.empty())
      names.push_back(name);
  }
  return names;
}

// A type of the unit that compiled an exported definition, as the constants of its tokens
// and the static entities its definitions use carry it, in this unit: types through the types
// they correspond to, qualified types, pointers, references, arrays and routine types made
// again of those.
a_type_ptr type_in_primary_unit(a_type_ptr type) {
  if (type == nullptr || is_primary_unit_entry(type))
    return type;
  auto again = export_unit_types_declared_again.find(type);
  if (again != export_unit_types_declared_again.end())
    return again->second;
  a_trans_unit_corresp *record = trans_unit_corresp_of(type, iek_type);
  if (record != nullptr && corresp_primary_entry(record) != nullptr)
    return static_cast<a_type_ptr>(corresp_primary_entry(record));
  if (type->kind == tk_typeref && type->source_corresp.name == nullptr)
    return f_make_qualified_type(type_in_primary_unit(type->variant.typeref.type),
                                 type->variant.typeref.qualifiers);
  if (type->kind == tk_typeref)
    return type_in_primary_unit(type->variant.typeref.type);
  if (type->kind == tk_pointer) {
    a_type_ptr pointed = type_in_primary_unit(type->variant.pointer.type);
    return type->variant.pointer.is_reference ? make_reference_type(pointed)
                                              : make_pointer_type(pointed, pointer_flag_byte(type));
  }
  if (type->kind == tk_array) {
    a_type_ptr array = alloc_type(tk_array);
    array->variant.array.element_type = type_in_primary_unit(type->variant.array.element_type);
    array->variant.array.number_of_elements = type->variant.array.number_of_elements;
    set_type_size(array);
    f_add_orphaned_file_scope_il_entry(array, iek_type, nullptr);
    return array;
  }
  if (type->kind == tk_routine && type->variant.routine.extra_info != nullptr) {
    a_routine_type_supplement_ptr from = type->variant.routine.extra_info;
    a_type_ptr routine = alloc_type(tk_routine);
    routine->variant.routine.return_type = type_in_primary_unit(type->variant.routine.return_type);
    a_routine_type_supplement_ptr to = routine->variant.routine.extra_info;
    to->prototyped = from->prototyped;
    to->has_ellipsis = from->has_ellipsis;
    to->linkage = from->linkage;
    a_param_type_ptr last = nullptr;
    for (a_param_type_ptr p = from->param_type_list; p != nullptr; p = p->next)
      append_param_type_after(
          routine, make_param_type_at(type_in_primary_unit(p->type), &null_source_position), &last);
    return routine;
  }
  internal_error("type_in_primary_unit: a type of an exported definition has no counterpart");
}

a_boolean type_has_primary_counterpart(a_type_ptr type) {
  if (type == nullptr || is_primary_unit_entry(type) || export_unit_types_declared_again.count(type) != 0)
    return true;
  a_trans_unit_corresp *record = trans_unit_corresp_of(type, iek_type);
  if (record != nullptr && corresp_primary_entry(record) != nullptr)
    return true;
  switch (type->kind) {
  case tk_typeref:
    return type_has_primary_counterpart(type->variant.typeref.type);
  case tk_pointer:
    return type_has_primary_counterpart(type->variant.pointer.type);
  case tk_array:
    return type_has_primary_counterpart(type->variant.array.element_type);
  case tk_routine: {
    if (type->variant.routine.extra_info == nullptr ||
        !type_has_primary_counterpart(type->variant.routine.return_type))
      return false;
    for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr;
         p = p->next)
      if (!type_has_primary_counterpart(p->type))
        return false;
    return true;
  }
  default:
    return false;
  }
}

namespace {

// Whether a "::" token that follows a token of this kind starts a name at the global scope
// ("::x", "::a::x"), not one qualified by what precedes it ("A::x", "B<int>::x").
a_boolean starts_global_name(a_token_kind before) {
  return before != tok_identifier && before != tok_gt;
}

// The names that the identifiers of a definition's tokens spell, except member names
// (after ".", "->" or "::"), and the qualified names they spell ("a::b::x" for a::b::x, with
// "b::x" of it). A name spelled from the global scope is also kept with its leading "::"
// ("::x", "::a::b::x").
void collect_identifier_names(const a_token_cache *tokens, std::set<std::string> &names) {
  a_token_kind before = tok_end_of_source;
  std::string spelled, qualifier;
  a_boolean global = false;
  for (a_cached_token *t = tokens->first; t != nullptr; t = t->next) {
    if (t->code == tok_identifier && t->extra_kind == ctk_locator &&
        t->extra.locator.header != nullptr && before != tok_dot && before != tok_arrow) {
      std::string name = t->extra.locator.header->name;
      if (before != tok_colon_colon) {
        names.insert(name);
        spelled = name;
      } else if (!qualifier.empty()) {
        spelled = qualifier + name;
        names.insert(spelled);
        for (size_t at = spelled.find("::"); spelled.find("::", at + 2) != std::string::npos;
             at = spelled.find("::", at + 2))
          names.insert(spelled.substr(at + 2));
      } else {
        spelled = name;
      }
      if (global)
        names.insert("::" + spelled);
      qualifier.clear();
    } else if (t->code == tok_colon_colon) {
      if (spelled.empty())
        global = starts_global_name(before);
      qualifier = spelled.empty() ? std::string() : spelled + "::";
      spelled.clear();
    } else {
      spelled.clear();
      qualifier.clear();
      global = false;
    }
    before = t->code;
    if (t == tokens->last)
      break;
  }
}

// The name "a::b::x" or "x" that the tokens from `t` spell (identifiers joined by "::"), with
// its last identifier; "" when `t` starts none.
std::string spelled_name_at(a_cached_token *t, const a_cached_token *last, a_cached_token **name) {
  std::string spelled;
  for (;;) {
    if (t == nullptr || t->code != tok_identifier || t->extra_kind != ctk_locator ||
        t->extra.locator.header == nullptr)
      return "";
    spelled += t->extra.locator.header->name;
    if (t == last || t->next == nullptr || t->next->code != tok_colon_colon || t->next == last) {
      *name = t;
      return spelled;
    }
    spelled += "::";
    t = t->next->next;
  }
}

// The qualified name "a::b::x" that the tokens from `t` spell, with its last identifier; ""
// when `t` starts none.
std::string qualified_name_at(a_cached_token *t, const a_cached_token *last,
                              a_cached_token **name) {
  std::string spelled = spelled_name_at(t, last, name);
  return spelled.find("::") != std::string::npos ? spelled : "";
}

// Whether the names hold one that a declaration of a unit's own source declares, plainly or
// qualified by the namespaces around it ("b::x", "a::b::x", "::a::b::x").
a_boolean declaration_named(const an_export_unit_declaration &d, const std::set<std::string> &names) {
  for (const std::string &name : d.declared) {
    if (names.count(name) != 0)
      return true;
    std::string qualified = name;
    for (auto ns = d.namespaces.rbegin();
         ns != d.namespaces.rend() && !(*ns)->is_unnamed && (*ns)->source_corresp.name != nullptr; ++ns) {
      qualified = std::string((*ns)->source_corresp.name) + "::" + qualified;
      if (names.count(qualified) != 0 || names.count("::" + qualified) != 0)
        return true;
    }
  }
  return false;
}
} // namespace

std::set<std::string> names_used_by_exported_definitions() {
  std::set<std::string> names;
  for (const an_exported_definition &d : exported_definitions) {
    if (d.function != nullptr)
      collect_identifier_names(&d.function->definition, names);
    if (d.member != nullptr)
      collect_identifier_names(&d.member->tokens, names);
    if (d.member_template != nullptr)
      collect_identifier_names(&d.member_template->tokens, names);
    if (d.member_class != nullptr)
      collect_identifier_names(&d.member_class->body, names);
  }
  // A unit that uses the definitions reads the source's classes, inline routines and templates
  // that they name again, and reaches the statics those name in turn.
  std::vector<a_boolean> taken(export_unit_declarations.size(), false);
  for (a_boolean more = !names.empty(); more;) {
    more = false;
    for (size_t i = 0; i < export_unit_declarations.size(); ++i) {
      const an_export_unit_declaration &d = *export_unit_declarations[i];
      if (taken[i] || d.replay_kind == 0)
        continue;
      if (!declaration_named(d, names))
        continue;
      taken[i] = true;
      more = true;
      collect_identifier_names(&d.tokens, names);
    }
  }
  return names;
}

namespace {

// The names of the static entities of the other unit that this unit reaches under their
// externalized names, by the names the definitions spell.
an_other_unit_aliases other_unit_static_aliases;

// The definition's tokens as this unit reads them: each constant again with this unit's type,
// each name looked up afresh; *name becomes its copy.
void copy_tokens_into_primary_unit(const a_token_cache *from, a_token_cache *to,
                                   a_cached_token **name) {
  init_token_cache(to, 1);
  for (a_cached_token *t = from->first; t != nullptr; t = t->next) {
    a_cached_token *copy = copy_of_cached_token(t);
    if (t->extra_kind == ctk_constant && t->extra.constant != nullptr) {
      copy->extra.constant = duplicate_constant(t->extra.constant);
      copy->extra.constant->type = type_in_primary_unit(t->extra.constant->type);
      // A string's text lives with the other unit's memory: this unit keeps its own.
      a_constant_ptr c = copy->extra.constant;
      if (c->kind == ck_string && c->variant.string.value != nullptr) {
        char *text = static_cast<char *>(alloc_general(c->variant.string.length + 1));
        std::memcpy(text, c->variant.string.value, c->variant.string.length);
        text[c->variant.string.length] = '\0';
        c->variant.string.value = text;
      }
    } else if (t->code == tok_colon_colon && t != from->last &&
               starts_global_name(to->last != nullptr ? to->last->code : tok_end_of_source)) {
      // "::ns::name" and "::name" become the one identifier that declares it here.
      a_cached_token *global_end = nullptr;
      auto global_alias =
          other_unit_static_aliases.global.find(spelled_name_at(t->next, from->last, &global_end));
      if (global_end != nullptr && global_alias != other_unit_static_aliases.global.end()) {
        copy = make_cached_token(tok_identifier, global_end->tsn, &global_end->position);
        copy->extra_kind = ctk_locator;
        copy->extra = global_end->extra;
        copy->extra.locator.symbol = nullptr;
        copy->extra.locator.header = global_alias->second;
        t = global_end;
      }
    } else if (t->extra_kind == ctk_locator) {
      copy->extra.locator.symbol = nullptr;
      auto alias = other_unit_static_aliases.plain.find(t->extra.locator.header);
      a_token_kind before = to->last != nullptr ? to->last->code : tok_end_of_source;
      a_cached_token *qualified_end = nullptr;
      std::string qualified = before != tok_dot && before != tok_arrow && before != tok_colon_colon
                                  ? qualified_name_at(t, from->last, &qualified_end)
                                  : std::string();
      auto qualified_alias = other_unit_static_aliases.qualified.find(qualified);
      if (!qualified.empty() && qualified_alias != other_unit_static_aliases.qualified.end()) {
        // ns::name becomes the one identifier that declares it here.
        copy->position = qualified_end->position;
        copy->extra.locator.header = qualified_alias->second;
        t = qualified_end;
      } else if (t->code == tok_identifier && alias != other_unit_static_aliases.plain.end() &&
                 before != tok_dot && before != tok_arrow && before != tok_colon_colon) {
        copy->extra.locator.header = alias->second;
      }
    }
    append_cached_token(to, copy);
    if (t == *name)
      *name = copy;
    if (t == from->last)
      break;
  }
}

// A template's parameters as another unit read them, in this unit: the types of non-type
// parameters and the tokens they are read from again; the stand-ins are made afresh.
void params_into_primary_unit(a_class_template_info *params) {
  params->holders.clear();
  for (auto &p : params->params) {
    p->type = type_in_primary_unit(p->type);
    if (p->type_tokens.first != nullptr) {
      a_token_cache tokens;
      a_cached_token *none = nullptr;
      copy_tokens_into_primary_unit(&p->type_tokens, &tokens, &none);
      p->type_tokens = tokens;
    }
  }
}

a_boolean templates_correspond_across_units(a_symbol *templ, a_symbol *other);

// Whether the primary unit has the entity of another unit's declaration, complete where the
// other unit's is.
a_boolean declared_in_primary_unit(const an_export_unit_declaration &d) {
  for (a_type_ptr type : d.types) {
    a_trans_unit_corresp *record = trans_unit_corresp_of(type, iek_type);
    a_type_ptr primary = record != nullptr ? static_cast<a_type_ptr>(corresp_primary_entry(record)) : nullptr;
    if (primary != nullptr && !(primary->incomplete && !type->incomplete))
      return true;
  }
  for (a_routine_ptr routine : d.routines) {
    a_trans_unit_corresp *record = trans_unit_corresp_of(routine, iek_routine);
    if (record != nullptr && corresp_primary_entry(record) != nullptr)
      return true;
  }
  for (a_symbol *templ : d.templates) {
    for (const auto &info : unit_templates)
      if (info->primary == nullptr && templates_correspond_across_units(info->symbol, templ))
        return true;
    for (const auto &info : unit_function_templates)
      if (templates_correspond_across_units(info->params.symbol, templ))
        return true;
  }
  return false;
}

// The declarations of the other unit's own source that the names the exported definitions
// spell need and that this unit lacks, and the names those spell in turn.
void choose_export_unit_declarations(a_unit_template_state &state, std::set<std::string> &used) {
  for (a_boolean more = true; more;) {
    more = false;
    for (const auto &d : state.saved_export_unit_declarations) {
      if (d->chosen)
        continue;
      if (!d->member_of.empty()) {
        // The member functions defined outside a class of an unnamed namespace read again
        // (this unit's class is its own: its members are not the other unit's).
        for (const auto &c : state.saved_export_unit_declarations)
          if (c->chosen && c->replay_kind == 1 && c->declared.count(d->member_of) != 0 &&
              std::any_of(c->namespaces.begin(), c->namespaces.end(),
                          [](a_namespace_ptr ns) { return ns->is_unnamed; }) &&
              !d->chosen) {
            d->chosen = true;
            d->replay_kind = 2;
            more = true;
            collect_identifier_names(&d->tokens, used);
          }
        continue;
      }
      if (!declaration_named(*d, used) || declared_in_primary_unit(*d))
        continue;
      d->chosen = true;
      more = true;
      if (d->replay_kind != 0) {
        collect_identifier_names(&d->tokens, used);
        continue;
      }
      // A static routine or variable is declared here from its type: the names before its
      // body or initializer.
      a_token_cache head = d->tokens;
      head.last = nullptr;
      a_token_nesting nesting;
      for (a_cached_token *t = head.first; t != nullptr; t = t->next) {
        if (nesting.at_top() && (t->code == tok_lbrace || t->code == tok_assign))
          break;
        nesting.note(t->code);
        head.last = t;
        if (t == d->tokens.last)
          break;
      }
      if (head.last != nullptr)
        collect_identifier_names(&head, used);
    }
  }
}

// The chosen declarations of one kind read again at this unit's file scope, in their
// namespaces; the types they declare stand for the other unit's from then on.
void declare_again_in_primary_unit(a_unit_template_state &state, a_byte kind) {
  for (const auto &d : state.saved_export_unit_declarations) {
    if (!d->chosen || d->replay_kind != kind || total_error_count() != 0)
      continue;
    std::vector<a_type_ptr> declared;
    types_declared_again = &declared;
    a_token_cache cache;
    init_token_cache(&cache, 0);
    a_cached_token *first = d->tokens.first;
    for (a_namespace_ptr ns : d->namespaces) {
      append_cached_token(&cache, make_cached_token(kw_namespace, first->tsn, &first->position));
      if (!ns->is_unnamed && ns->source_corresp.name != nullptr) {
        a_locator locator = empty_locator;
        find_symbol_header(ns->source_corresp.name, std::strlen(ns->source_corresp.name), &locator);
        locator.position = first->position;
        append_cached_token(&cache, make_identifier_cached_token(first->tsn, locator));
      }
      append_cached_token(&cache, make_cached_token(tok_lbrace, first->tsn, &first->position));
    }
    a_token_cache body;
    a_cached_token *none = nullptr;
    copy_tokens_into_primary_unit(&d->tokens, &body, &none);
    for (a_cached_token *t = body.first, *next; t != nullptr; t = next) {
      next = t->next;
      t->next = nullptr;
      append_cached_token(&cache, t);
    }
    for (size_t i = 0; i < d->namespaces.size(); ++i)
      append_cached_token(&cache, make_cached_token(tok_rbrace, d->tokens.last->tsn, &d->tokens.last->position));
    rescan_token_cache(&cache);
    while (curr_token != tok_end_of_source)
      parse_declaration(true, false, false, nullptr, nullptr);
    types_declared_again = nullptr;
    // The types of one name correspond in the order they were declared.
    std::vector<a_type_ptr> unmatched = declared;
    for (a_type_ptr type : d->types)
      for (auto at = unmatched.begin(); at != unmatched.end(); ++at)
        if (type->source_corresp.name != nullptr && (*at)->source_corresp.name != nullptr &&
            std::strcmp(type->source_corresp.name, (*at)->source_corresp.name) == 0 &&
            type->kind == (*at)->kind) {
          export_unit_types_declared_again[type] = *at;
          unmatched.erase(at);
          break;
        }
  }
}

// The source that defines an exported template of this external name is compiled as a
// further unit, with the template state of this unit set aside meanwhile; what it defines
// for export is kept, its tokens copied into this unit. False when nothing was compiled.
a_boolean compile_unit_exporting(const std::string &template_name) {
  auto state = std::make_unique<a_unit_template_state>();
  swap_unit_template_state(*state);
  primary_template_state = state.get();
  a_boolean compiled = compile_export_unit(template_name);
  primary_template_state = nullptr;
  swap_unit_template_state(*state);
  // No instance is made from a unit that disagrees with this one.
  if (!compiled || total_error_count() != 0)
    return false;
  // The static routines and variables of the other source that its definitions name are
  // declared here under their externalized names; the definitions' tokens name them so.
  std::set<std::string> used;
  for (const an_exported_definition &d : state->saved_exported_definitions)
    if (d.function != nullptr && d.function->has_body && !d.function->mangled_name.empty())
      collect_identifier_names(&d.function->definition, used);
  for (const auto &templ : state->saved_unit_templates) {
    for (const auto &def : templ->member_definitions)
      if (def != nullptr && !def->mangled_name.empty())
        collect_identifier_names(&def->tokens, used);
    for (const auto &def : templ->member_template_definitions)
      if (def != nullptr && !def->mangled_name.empty())
        collect_identifier_names(&def->tokens, used);
    for (const auto &def : templ->member_class_definitions)
      if (def != nullptr && !def->mangled_name.empty())
        collect_identifier_names(&def->body, used);
  }
  a_trans_unit *unit = primary_trans_unit;
  while (unit->next != nullptr)
    unit = unit->next;
  // A name the body of an exported class template spells may be a member, which hides a
  // static of the file scope in the member definitions: such names are looked up as written.
  std::set<std::string> in_class_bodies;
  for (const auto &templ : state->saved_unit_templates)
    if (templ->exported)
      collect_identifier_names(&templ->body, in_class_bodies);
  // The classes, enumerations and typedefs that only the other source declares, and which
  // the definitions name, are declared here again (after the statics of types this unit has,
  // which their members may call); then the statics of their types, then the source's inline
  // routines and templates.
  a_boolean at_file_scope = curr_token == tok_end_of_source && scope_entry(scope_stk_top)->kind == ssk_file;
  if (at_file_scope)
    choose_export_unit_declarations(*state, used);
  other_unit_static_aliases = declare_other_unit_statics(unit, used, in_class_bodies);
  if (at_file_scope) {
    declare_again_in_primary_unit(*state, 1);
    for (const auto &again : export_unit_types_declared_again)
      name_static_members_as_other_unit(unit, again.second, again.first);
    an_other_unit_aliases more = declare_other_unit_statics(unit, used, in_class_bodies);
    other_unit_static_aliases.plain.insert(more.plain.begin(), more.plain.end());
    other_unit_static_aliases.qualified.insert(more.qualified.begin(), more.qualified.end());
    other_unit_static_aliases.global.insert(more.global.begin(), more.global.end());
  }
  if (at_file_scope)
    declare_again_in_primary_unit(*state, 2);
  for (const an_exported_definition &d : state->saved_exported_definitions) {
    if (d.function != nullptr && d.function->has_body && !d.function->mangled_name.empty()) {
      a_function_template_info *defined = d.function;
      a_token_cache tokens;
      copy_tokens_into_primary_unit(&defined->definition, &tokens, &defined->name_token);
      defined->definition = tokens;
      exported_definitions_of_units.emplace(defined->mangled_name, defined);
    }
  }
  // The members of exported class templates, taken from their templates.
  for (const auto &templ : state->saved_unit_templates)
    for (auto &def : templ->member_definitions) {
      if (def == nullptr || def->mangled_name.empty())
        continue;
      a_token_cache tokens;
      copy_tokens_into_primary_unit(&def->tokens, &tokens, &def->member_name);
      def->tokens = tokens;
      params_into_primary_unit(&def->params);
      params_into_primary_unit(&def->inner);
      def->from_other_unit = true;
      exported_members_of_units[def->exported_class].push_back(std::move(def));
    }
  for (const auto &templ : state->saved_unit_templates)
    for (auto &def : templ->member_template_definitions) {
      if (def == nullptr || def->mangled_name.empty())
        continue;
      a_token_cache tokens;
      copy_tokens_into_primary_unit(&def->tokens, &tokens, &def->member_name);
      def->tokens = tokens;
      params_into_primary_unit(&def->outer);
      params_into_primary_unit(&def->inner);
      def->from_other_unit = true;
      exported_member_templates_of_units[def->exported_class].push_back(std::move(def));
    }
  for (const auto &templ : state->saved_unit_templates)
    for (auto &def : templ->member_class_definitions) {
      if (def == nullptr || def->mangled_name.empty())
        continue;
      a_token_cache tokens;
      a_cached_token *none = nullptr;
      copy_tokens_into_primary_unit(&def->body, &tokens, &none);
      def->body = tokens;
      params_into_primary_unit(&def->inner);
      def->from_other_unit = true;
      exported_member_classes_of_units[def->exported_class].push_back(std::move(def));
    }
  for (const auto &templ : state->saved_unit_templates) {
    auto &defs = templ->member_definitions;
    defs.erase(std::remove(defs.begin(), defs.end(), nullptr), defs.end());
    auto &templates = templ->member_template_definitions;
    templates.erase(std::remove(templates.begin(), templates.end(), nullptr), templates.end());
    auto &classes = templ->member_class_definitions;
    classes.erase(std::remove(classes.begin(), classes.end(), nullptr), classes.end());
  }
  for (const auto &declared : state->saved_unit_function_templates)
    if (declared->exported && !declared->mangled_name.empty())
      for (const auto &instance : declared->instances)
        if (instance->specialized)
          export_unit_specializations[declared->mangled_name].push_back(instance.get());
  export_unit_template_states.push_back(std::move(state));
  other_unit_static_aliases.clear();
  return true;
}

// The class qualifier of a class template's own instance in external names.
std::string prototype_qualifier(const a_class_template_info *templ) {
  std::vector<int> kinds;
  for (const auto &p : templ->params)
    kinds.push_back(p->kind);
  return class_template_prototype_qualifier(templ->symbol->header->name, template_namespace(templ), kinds);
}

// A member of an exported class template that this unit and another source both define, in
// different files: 1076 at the other source's definition, with this unit's as the note.
void report_member_defined_twice(a_cached_token *other, const std::string &folder, a_boolean is_function,
                                 a_cached_token *here, a_class_template_info *templ) {
  if (file_at(other->position, folder.c_str()) == file_at(here->position, startup_directory))
    return;
  std::string text = std::string(templ->symbol->header->name) + "<";
  for (size_t i = 0; i < templ->params.size(); ++i)
    text += std::string(i != 0 ? ", " : "") +
            (templ->params[i]->name != nullptr ? templ->params[i]->name->name : "");
  text += ">::";
  text += other->extra_kind == ctk_locator && other->extra.locator.header != nullptr
              ? other->extra.locator.header->name
              : "operator";
  a_locator name = empty_locator;
  find_symbol_header(text.c_str(), text.size(), &name);
  a_symbol *symbol = make_symbol(is_function ? sk_member_function : sk_variable, name.header, &other->position);
  start_error_at_pos_with_sym(1076, &other->position, symbol);
  add_diag_note_with_pos(1062, &here->position);
  end_grouped_diag();
}

// The members of the unit's exported class templates that other sources define outside the
// class: looked for once per template, when it has a complete instance. Each source that
// exported template files name for them is compiled as a further unit (once), and the template
// takes their definitions. True when a template took any.
a_boolean take_exported_class_members() {
  if (!export_option)
    return false;
  a_boolean took = false;
  for (size_t k = 0; k < unit_templates.size() && total_error_count() == 0; ++k) {
    a_class_template_info *templ = unit_templates[k].get();
    if (!templ->exported || templ->primary != nullptr || templ->exported_members_looked_for)
      continue;
    a_boolean used = false;
    for (a_class_instance *inst : templ->instances)
      used = used || (!inst->type->incomplete && !inst->failed && !inst->explicit_specialization);
    if (!used)
      continue;
    templ->exported_members_looked_for = true;
    std::string qualifier = prototype_qualifier(templ);
    for (const std::string &name : exported_class_member_names(qualifier))
      if (total_error_count() == 0)
        compile_unit_exporting(name);
    if (total_error_count() != 0)
      continue;
    // The definitions that other units made for the template join its own, except one that
    // this unit defines too (1076).
    auto take = [&](auto &taken, auto &own_list, auto is_function) {
      templ->exported_members_found = true;
      for (auto &def : taken) {
        a_boolean defined_here = false;
        for (const auto &own : own_list)
          if (!own->from_other_unit && own->mangled_name == def->mangled_name) {
            report_member_defined_twice(def->member_name, def->folder, is_function(*def), own->member_name,
                                        templ);
            defined_here = true;
            break;
          }
        if (defined_here)
          continue;
        own_list.push_back(std::move(def));
        took = true;
      }
      taken.clear();
    };
    auto found = exported_members_of_units.find(qualifier);
    if (found != exported_members_of_units.end()) {
      // The members of partial specializations go to theirs.
      for (size_t k = 0; k < templ->partial_specs.size(); ++k) {
        std::vector<std::unique_ptr<a_member_definition>> spec_members;
        for (auto &def : found->second)
          if (def != nullptr && def->partial_spec == static_cast<long>(k))
            spec_members.push_back(std::move(def));
        if (!spec_members.empty())
          take(spec_members, templ->partial_specs[k]->member_definitions,
               [](const a_member_definition &def) { return def.is_function; });
      }
      auto &rest = found->second;
      rest.erase(std::remove(rest.begin(), rest.end(), nullptr), rest.end());
      for (auto &def : rest)
        if (def->partial_spec >= 0)
          def.reset(); // a specialization this unit's header does not declare
      rest.erase(std::remove(rest.begin(), rest.end(), nullptr), rest.end());
      take(rest, templ->member_definitions, [](const a_member_definition &def) { return def.is_function; });
    }
    auto templates = exported_member_templates_of_units.find(qualifier);
    if (templates != exported_member_templates_of_units.end())
      take(templates->second, templ->member_template_definitions,
           [](const a_member_template_definition &) { return true; });
    // Member classes that another source defines; one this unit defines too is its own.
    auto classes = exported_member_classes_of_units.find(qualifier);
    if (classes != exported_member_classes_of_units.end()) {
      for (auto &def : classes->second) {
        a_boolean defined_here = false;
        for (const auto &own : templ->member_class_definitions)
          defined_here = defined_here || (!own->from_other_unit && own->path == def->path &&
                                          own->is_template == def->is_template &&
                                          own->only_for == nullptr && own->spec_args.first == nullptr);
        if (defined_here)
          continue;
        templ->exported_members_found = true;
        templ->member_class_definitions.push_back(std::move(def));
        took = true;
      }
      classes->second.clear();
    }
  }
  return took;
}

a_boolean member_defined_outside(a_class_instance *inst, const char *name, a_routine_ptr routine);

// A member of an instance of an exported class template that the unit uses, when neither
// the unit nor the sources compiled for the template's members define it: 489 at the member's
// declaration, once.
void report_exported_members_not_defined() {
  if (total_error_count() != 0)
    return;
  std::vector<an_il_scope_ptr> scopes;
  collect_namespace_scopes(il_header.file_scope, scopes);
  auto exported_instance = [](const a_source_correspondence &corresp) -> a_class_instance * {
    if (!corresp.is_class_member || corresp.parent == nullptr)
      return nullptr;
    auto found = instance_of_type.find(static_cast<a_type_ptr>(corresp.parent));
    if (found == instance_of_type.end())
      return nullptr;
    a_class_instance *inst = found->second;
    a_class_template_info *source = inst->source != nullptr ? inst->source : inst->templ;
    return !inst->failed && !inst->explicit_specialization && source == inst->templ &&
                   inst->templ->exported_members_found
               ? inst
               : nullptr;
  };
  for (an_il_scope_ptr scope : scopes) {
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
      if (exported_instance(r->source_corresp) != nullptr && (r->called || r->address_taken) &&
          !r->has_definition && !r->is_pure_virtual && !r->compiler_generated &&
          r->source_corresp.symbol != nullptr &&
          specialized_member_routines.count(r) == 0)
        diag_at_pos_with_sym(es_discretionary_error, 489, &r->source_corresp.decl_position,
                             r->source_corresp.symbol);
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next) {
      a_class_instance *inst = exported_instance(v->source_corresp);
      const char *name = v->source_corresp.source_name != nullptr ? v->source_corresp.source_name
                                                                  : v->source_corresp.name;
      a_symbol *symbol = v->source_corresp.symbol;
      if (inst != nullptr && name != nullptr && symbol != nullptr &&
          (v->read || v->modified || v->address_taken) && !member_defined_outside(inst, name, nullptr) &&
          !(get_type_qualifiers(v->type, 1) & TQ_CONST))
        diag_at_pos_with_sym(es_discretionary_error, 489, &v->source_corresp.decl_position, symbol);
    }
  }
}

// The definition of an exported function template that another source holds.
a_function_template_info *exported_definition_in_other_unit(a_function_template_info *info) {
  if (!export_option || !info->exported || info->member_of != nullptr ||
      info->mangled_name.empty() || !exported_definition_elsewhere(info->mangled_name) ||
      total_error_count() != 0)
    return nullptr;
  auto found = exported_definitions_of_units.find(info->mangled_name);
  if (found != exported_definitions_of_units.end())
    return found->second;
  if (!compile_unit_exporting(info->mangled_name))
    return nullptr;
  found = exported_definitions_of_units.find(info->mangled_name);
  return found != exported_definitions_of_units.end() ? found->second : nullptr;
}

// An explicit specialization that the unit compiled for an exported definition declares for
// the arguments of an instance this unit needs: that instance cannot be made.
a_boolean specialized_in_export_unit(const a_function_template_info *exported, a_function_instance *inst) {
  auto found = export_unit_specializations.find(exported->mangled_name);
  if (found != export_unit_specializations.end())
    for (a_function_instance *other : found->second)
      if (other->symbol != nullptr && same_args(inst->args, other->args)) {
        error_at_pos_with_sym(1084, &other->symbol->decl_position, other->symbol);
        return true;
      }
  return false;
}
} // namespace

a_boolean is_function_template_instance(a_routine_ptr routine) {
  a_symbol *symbol = routine->source_corresp.symbol;
  if (routine->template_instance)
    return true;
  if (symbol == nullptr)
    return false;
  return instance_templates.count(symbol) != 0 ||
         (primary_template_state != nullptr && primary_template_state->saved_instance_templates.count(symbol) != 0);
}

std::vector<a_unit_template> templates_of_unit(a_boolean primary) {
  std::vector<a_unit_template> list;
  if (primary && primary_template_state == nullptr)
    return list;
  const auto &classes = primary ? primary_template_state->saved_unit_templates : unit_templates;
  const auto &functions =
      primary ? primary_template_state->saved_unit_function_templates : unit_function_templates;
  auto params_of = [](const a_class_template_info &info) {
    std::vector<std::pair<a_byte, a_type_ptr>> params;
    for (const auto &p : info.params)
      params.emplace_back(p->kind, p->kind == tpk_nontype && !p->dependent_type ? p->type : nullptr);
    return params;
  };
  for (const auto &info : classes)
    if (info->primary == nullptr && info->symbol != nullptr && info->symbol->header != nullptr) {
      list.emplace_back();
      list.back().symbol = info->symbol;
      list.back().is_class = true;
      list.back().params = params_of(*info);
      if (info->defined && !info->specialized_for_instance)
        list.back().body = info->body.first;
      for (const auto &p : info->params)
        list.back().param_names.push_back(p->name);
    }
  for (const auto &info : functions)
    if (info->params.symbol != nullptr && info->params.symbol->header != nullptr) {
      list.emplace_back();
      a_unit_template &t = list.back();
      t.symbol = info->params.symbol;
      t.is_class = false;
      t.params = params_of(info->params);
      for (const auto &p : info->params.params)
        t.param_names.push_back(p->name);
      if (info->header_name_token != nullptr && info->conversion_pattern == nullptr &&
          info->conversion_tokens.first == nullptr) {
        t.declaration = info->header.first;
        t.declared_name = info->header_name_token;
      }
      for (const auto &p : info->param_types)
        t.function_params.emplace_back(p->first, p->last);
      t.has_ellipsis = info->has_ellipsis;
    }
  return list;
}

namespace {

// Whether two symbols of different units name templates of one name in corresponding
// namespaces.
a_boolean templates_correspond_across_units(a_symbol *templ, a_symbol *other) {
  if (templ == other)
    return true;
  if (templ == nullptr || other == nullptr || templ->header != other->header ||
      ((templ->flags1 ^ other->flags1) & SF1_IS_CLASS_MEMBER) != 0)
    return false;
  if (templ->parent == other->parent)
    return true;
  return templ->parent != nullptr && other->parent != nullptr &&
         il_entries_match_across_units(templ->parent, other->parent,
                                       (templ->flags1 & SF1_IS_CLASS_MEMBER) ? iek_type : iek_namespace);
}

// Arguments of two units that denote the same types (classes that correspond), values and
// templates.
a_boolean args_correspond_across_units(const std::vector<a_template_arg_value> &a,
                                       const std::vector<a_template_arg_value> &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind)
      return false;
    if (a[i].kind == tpk_type) {
      if (!f_identical_types(a[i].type, b[i].type, 0))
        return false;
    } else if (a[i].kind == tpk_template) {
      if (!templates_correspond_across_units(a[i].templ, b[i].templ))
        return false;
    } else if (a[i].constant == nullptr || b[i].constant == nullptr ||
               a[i].constant->kind != ck_integer || b[i].constant->kind != ck_integer ||
               integer_constant_value(a[i].constant) != integer_constant_value(b[i].constant)) {
      // Addresses name entities of their own unit: such instances stay apart.
      return false;
    }
  }
  return true;
}
} // namespace

a_boolean is_unit_class_instance(a_type_ptr type) {
  if (instance_of_type.count(type) != 0)
    return true;
  return primary_template_state != nullptr && primary_template_state->saved_instance_of_type.count(type) != 0;
}

a_boolean is_specialized_class_instance(a_type_ptr type) {
  a_class_instance *inst = class_instance_of(type);
  if (inst == nullptr && primary_template_state != nullptr) {
    auto found = primary_template_state->saved_instance_of_type.find(type);
    if (found != primary_template_state->saved_instance_of_type.end())
      inst = found->second;
  }
  return inst != nullptr && inst->explicit_specialization;
}

a_type_ptr primary_unit_class_instance(a_type_ptr type) {
  if (primary_template_state == nullptr)
    return nullptr;
  a_class_instance *inst = class_instance_of(type);
  if (inst == nullptr || inst->templ == nullptr || inst->templ->symbol == nullptr)
    return nullptr;
  for (const auto &info : primary_template_state->saved_unit_templates) {
    if (info->primary != nullptr || !templates_correspond_across_units(info->symbol, inst->templ->symbol))
      continue;
    for (a_class_instance *other : info->instances)
      if (other->type != nullptr && args_correspond_across_units(inst->args, other->args))
        return other->type;
    return nullptr;
  }
  return nullptr;
}

namespace {

// The function template a routine was made from and the instance's record, in the unit that
// made it (the current unit's, or the primary unit's set aside while a further unit is compiled).
std::pair<a_function_template_info *, a_function_instance *> function_instance_record(a_routine_ptr routine) {
  a_symbol *symbol = routine != nullptr ? routine->source_corresp.symbol : nullptr;
  if (symbol == nullptr)
    return {nullptr, nullptr};
  const auto *map = &instance_templates;
  if (primary_template_state != nullptr && is_primary_unit_entry(routine))
    map = &primary_template_state->saved_instance_templates;
  auto found = map->find(symbol);
  if (found == map->end() || found->second == nullptr)
    return {nullptr, nullptr};
  for (const auto &inst : found->second->instances)
    if (inst->symbol == symbol)
      return {found->second, inst.get()};
  return {found->second, nullptr};
}
} // namespace

a_symbol *function_instance_template(a_routine_ptr routine) {
  return function_instance_record(routine).first != nullptr ? function_instance_record(routine).first->params.symbol
                                                            : nullptr;
}

a_boolean is_exported_function_instance(a_routine_ptr routine) {
  a_function_template_info *info = function_instance_record(routine).first;
  return info != nullptr && info->exported;
}

a_boolean is_specialized_routine(a_routine_ptr routine) {
  if (routine == nullptr)
    return false;
  a_function_instance *inst = function_instance_record(routine).second;
  if (inst != nullptr)
    return inst->specialized;
  a_symbol *symbol = routine->source_corresp.symbol;
  if (!routine->source_corresp.is_class_member || symbol == nullptr || symbol->header == nullptr)
    return false;
  a_type_ptr cls = f_skip_typerefs(static_cast<a_type_ptr>(routine->source_corresp.parent));
  a_boolean of_primary = primary_template_state != nullptr && is_primary_unit_entry(routine);
  const auto &members = of_primary ? primary_template_state->saved_specialized_members : specialized_members;
  const auto &routines =
      of_primary ? primary_template_state->saved_specialized_member_routines : specialized_member_routines;
  return members.count({cls, symbol->header}) != 0 || routines.count(routine) != 0;
}

a_boolean function_instance_args_correspond(a_routine_ptr routine, a_routine_ptr other) {
  a_function_instance *a = function_instance_record(routine).second;
  a_function_instance *b = function_instance_record(other).second;
  return a != nullptr && b != nullptr && args_correspond_across_units(a->args, b->args);
}

// The default arguments of an instance's routine, cleared while its definition is read: the
// instance's declaration took them from the template, and the definition, read from the
// template's tokens, may give them again (no redefinition). `restore` puts them back.
struct a_default_arguments_set_aside {
  std::vector<std::pair<a_param_type_ptr, an_expr_node_ptr>> saved;
  // Only the defaults that the definition writes again (null: all) are set aside; those of
  // a separate declaration stay for the calls in the body.
  a_default_arguments_set_aside(a_routine_ptr routine, const std::vector<a_boolean> *written) {
    a_type_ptr type = routine->type != nullptr ? f_skip_typerefs(routine->type) : nullptr;
    if (type == nullptr || type->kind != tk_routine || type->variant.routine.extra_info == nullptr)
      return;
    size_t index = 0;
    for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr;
         p = p->next, ++index)
      if (p->has_default_arg && (written == nullptr || index >= written->size() || (*written)[index])) {
        saved.push_back({p, p->default_arg_expr});
        p->has_default_arg = 0;
      }
  }
  void restore() {
    for (auto &s : saved) {
      s.first->has_default_arg = 1;
      s.first->default_arg_expr = s.second;
    }
    saved.clear();
  }
};

namespace {

// Whether the prototype of a member template's definition, or of a class template around
// it, reported errors: its instances are not read again.
a_boolean member_template_reported(const a_function_template_info *info,
                                   const a_member_template_definition *outside) {
  if (outside != nullptr)
    return outside->definition_errors;
  for (const a_class_instance *outer = info->params.enclosing_instance;
       outer != nullptr && outer->source != nullptr; outer = outer->source->enclosing_instance)
    if (outer->source->definition_errors && !outer->source->member_bodies_unchecked)
      return true;
  return false;
}

// Where a member template's definition stands: its definition outside the class, else
// the class template's definition whose instance declared it, else (a member of a plain
// class) its own declaration.
unsigned long member_template_definition_point(const a_function_template_info *info,
                                               const a_member_template_definition *outside) {
  if (outside != nullptr)
    return outside->outer.definition_sequence;
  if (info->member_of == nullptr)
    return info->params.definition_sequence;
  a_class_instance *enclosing = info->params.enclosing_instance;
  if (enclosing != nullptr && enclosing->source != nullptr)
    return enclosing->source->definition_sequence;
  return info->params.definition_sequence;
}
} // namespace

// Reads the definition of a function template's instance (a member template's with the
// parameters of the class instances around it bound too); false when there is none to read.
a_boolean read_function_instance_definition(a_function_template_info *info, a_function_instance *inst) {
  a_routine_ptr routine = inst->symbol->kind_data.routine;
  a_token_cache *definition = &info->definition;
  a_cached_token *name_token = info->name_token;
  a_member_template_definition *outside = nullptr;
  // The template whose parameters the definition names.
  a_function_template_info *defining = info;
  a_function_template_info *exported = info->has_body ? nullptr
                                                       : exported_definition_in_other_unit(info);
  if (exported != nullptr && specialized_in_export_unit(exported, inst)) {
    inst->defined = true;
    return false;
  }
  a_function_template_info *friend_definition =
      exported == nullptr && !info->has_body && info->member_of == nullptr && info->friend_of == nullptr
          ? friend_definition_of(info)
          : nullptr;
  if (exported != nullptr) {
    defining = exported;
    definition = &exported->definition;
    name_token = exported->name_token;
  } else if (friend_definition != nullptr) {
    defining = friend_definition;
    definition = &friend_definition->definition;
    name_token = friend_definition->name_token;
  } else if (!info->has_body || (info->member_of != nullptr && specialized_for_instance(info))) {
    if (info->outside == nullptr)
      info->outside = outside_definition_of(info);
    outside = info->outside;
    if (outside == nullptr || !outside->has_body)
      return false;
    definition = &outside->tokens;
    name_token = outside->member_name;
  }
  inst->defined = true;
  if (info->params.definition_errors || member_template_reported(info, outside))
    return true; // reported where the template is defined
  if (instance_recursion_too_deep(&inst->origin, inst->symbol, &name_token->position))
    return true;
  const an_instance_origin *saved_origin = reading_origin;
  reading_origin = &inst->origin;
  a_locator saved_name = name_token->extra.locator;
  a_locator &name = name_token->extra.locator;
  name.header = inst->symbol->header;
  if (info->conversion_tokens.first != nullptr) {
    a_type_ptr routine_type = f_skip_typerefs(inst->symbol->kind_data.routine->type);
    a_source_position position = name_token->position;
    make_conversion_function_locator(routine_type->variant.routine.return_type, &name, &position);
  }
  if (info->member_of != nullptr) {
    // A member template's instance is defined as a member named through its class.
    name.qual_flags |= LQ_QUALIFIED | LQ_SCANNER_BIT;
    name.flags |= LF_CLASS_QUALIFIER;
    name.qualifier = info->member_of;
  }
  // After the unit's last declaration the file scope is innermost: the definition is
  // read there with the parameters bound for its duration (a member template's with
  // those of the instances that declared it).
  std::vector<a_symbol *> bindings;
  if (outside != nullptr) {
    // The names the definition outside the class gives the parameters.
    std::vector<a_symbol_header *> path;
    a_class_instance *owner = instance_enclosing_member_class(info->member_of, &path);
    if (outside->member_class_template != nullptr) {
      // The member class template's instance, within an instance of the outer template.
      bindings = enter_template_param_bindings(&outside->outer,
                                               owner->source->enclosing_instance->source_args);
      std::vector<a_symbol *> middle = enter_template_param_bindings(&outside->middle, owner->source_args);
      bindings.insert(bindings.end(), middle.begin(), middle.end());
    } else {
      bindings = enter_template_param_bindings(&outside->outer, owner->source_args);
    }
    std::vector<a_symbol *> own = enter_template_param_bindings(&outside->inner, inst->args);
    bindings.insert(bindings.end(), own.begin(), own.end());
  } else {
    for (a_class_instance *outer = defining->params.enclosing_instance;
         outer != nullptr && outer->source; outer = outer->source->enclosing_instance) {
      std::vector<a_symbol *> more =
          enter_template_param_bindings(outer->source, outer->source_args);
      bindings.insert(bindings.end(), more.begin(), more.end());
    }
    std::vector<a_symbol *> own = enter_template_param_bindings(&defining->params, inst->args);
    bindings.insert(bindings.end(), own.begin(), own.end());
  }
  int reopened = info->member_of != nullptr ? reactivate_member_class_scopes(info->member_of)
                                            : reactivate_namespace_scopes(template_namespace(&info->params));
  int declared_in = info->member_of == nullptr && reopened > 0 ? scope_stk_top : -1;
  if (definition == &defining->definition && friend_defined_in_class(*defining)) {
    // Its class's members are seen as where it is written.
    if (declared_in < 0)
      declared_in = decl_scope_index;
    reopened += reactivate_class_scopes(defining->friend_of);
  }
  if (friend_definition != nullptr)
    add_friend_routine(friend_definition->friend_of, routine, &inst->symbol->decl_position);
  a_namespace_declaration_scope in_namespace(declared_in);
  a_class_instance *owner = info->member_of != nullptr       ? class_instance_of(info->member_of)
                            : defining->friend_of != nullptr ? class_instance_of(defining->friend_of)
                                                             : nullptr;
  if (owner != nullptr)
    instantiation_stack.push_back(owner);
  // Templates bound where they are defined: the body sees the namespaces' names
  // declared up to the template's definition, and its own parameters.
  unsigned long limit = 0;
  if (parse_templates && info->member_of == nullptr && defining->friend_of == nullptr && outside == nullptr)
    limit = info->params.definition_sequence;
  else if (dep_name && defining->friend_of == nullptr)
    limit = member_template_definition_point(info, outside);
  a_definition_point_limit at_definition(limit, bindings);
  rescan_reusable_token_cache(definition);
  a_reading_context context(inst->symbol, inst->needed_at);
  if (info->member_of != nullptr)
    while (curr_token == kw_static || curr_token == kw_inline || curr_token == kw_explicit ||
           curr_token == kw_virtual)
      get_token();
  a_default_arguments_set_aside defaults(
      routine, definition == &info->definition &&
                       info->defaults_in_definition.size() == info->param_has_default.size()
                   ? &info->defaults_in_definition
                   : nullptr);
  parse_declaration(true, false, true, nullptr, nullptr);
  defaults.restore();
  at_definition.restore();
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  if (owner != nullptr)
    instantiation_stack.pop_back();
  in_namespace.restore();
  pop_reactivated_class_scopes(reopened);
  for (a_symbol *binding : bindings)
    remove_symbol(binding);
  name_token->extra.locator = saved_name;
  reading_origin = saved_origin;
  return true;
}

void define_pending_function_instances() {
  // The prelinker's requests decide, besides the unit's own uses, what it defines.
  setup_template_files();
  name_exported_templates();
  // In source order: a pragma after a template may reach us only when it is replayed.
  std::stable_sort(instantiation_pragmas.begin(), instantiation_pragmas.end(),
                   [](const std::unique_ptr<an_instantiation_pragma> &a,
                      const std::unique_ptr<an_instantiation_pragma> &b) {
                     return a->position.seq < b->position.seq;
                   });
  for (auto &request : instantiation_pragmas)
    carry_out_instantiation_pragma(request.get());
  instantiation_pragmas.clear();
  for (size_t i = 0; i < can_instantiate_classes.size(); ++i)
    f_instantiate_template_class(can_instantiate_classes[i]->type);
  // A body may call more instances: repeat until no called instance is left undefined.
  for (a_boolean more = true; more;) {
   more = take_exported_class_members();
   more = define_class_template_members() || more;
   more = parse_needed_member_bodies() || more;
   for (size_t i = 0; i < pending_function_bodies.size(); ++i) {
    a_function_template_info *info = pending_function_bodies[i].first;
    a_function_instance *inst = pending_function_bodies[i].second;
    a_routine_ptr routine = inst->symbol->kind_data.routine;
    if (inst->defined || routine == nullptr || inst->not_here ||
        !(routine->called || routine->address_taken || inst->explicitly_instantiated ||
          // After an error nothing is written for the prelinker, and an instance's type may
          // be broken: no name is made for it.
          (total_error_count() == 0 && instance_assigned_by_request(mangled_routine_name(routine)))))
      continue;
    if (!inst->explicitly_instantiated && routine_instance_defined_elsewhere(routine, declared_inline(info)))
      continue;
    if (read_function_instance_definition(info, inst))
      more = true;
   }
  }
  pending_function_bodies.clear();
  name_exported_templates();
  // An explicit instantiation of a function template that was never defined.
  for (const auto &made : function_instances_in_order) {
    a_function_template_info *info = made.first;
    a_function_instance *inst = made.second;
    if (inst->explicitly_instantiated && !inst->defined && !inst->specialized &&
        !inst->cannot_instantiate_reported && !info->has_body && !info->exported &&
        info->member_of == nullptr) {
      inst->cannot_instantiate_reported = true;
      diag_at_pos_with_sym(es_discretionary_error, 489, &inst->explicit_position, inst->symbol);
    }
  }
  // A member named alone that nothing defined: no definition of it was seen.
  for (const a_single_member_request &request : single_member_requests) {
    a_boolean defined = request.routine != nullptr
                            ? request.routine->has_definition
                            : request.variable->definition_flags == 3 ||
                                  member_defined_outside(request.inst, request.symbol->header->name, nullptr);
    if (!defined)
      diag_at_pos_with_sym(es_discretionary_error, 489, &request.position, request.symbol);
  }
  report_exported_members_not_defined();
  discard_held_member_bodies();
}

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

namespace {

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
} // namespace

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

void template_declaration() {
  a_boolean exported = false;
  if (curr_token == kw_export) {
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
  get_token(); // "template"
  // Templates belong to namespaces and classes; one elsewhere is still read.
  a_boolean in_class = false;
  if (!decl_scope_is_namespace_level()) {
    a_scope_kind kind = scope_entry(decl_scope_index)->kind;
    in_class = kind == ssk_class;
    if (!in_class)
      error_at_curr_pos(437);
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
  auto info = std::make_unique<a_class_template_info>();
  parse_template_param_list(info.get());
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
    if (peek_next_token(&tsn) == tok_identifier) {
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

// Whether the class template that made the instance defines the member outside its class.
a_boolean member_defined_outside(a_class_instance *inst, const char *name, a_routine_ptr routine) {
  a_class_template_info *source = inst->source != nullptr ? inst->source : inst->templ;
  for (const auto &def : source->member_definitions)
    if (defines_member(*def, name, routine))
      return true;
  return false;
}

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

namespace {

// ---------------------------------------------------------------------------
// The declarations of a source compiled for exported definitions that come from the source
// itself: each is cached whole before it is read, so that the using unit can read the
// classes, enumerations, typedefs, inline functions and templates that only that source
// declares again when an exported definition names them.


struct an_export_declaration_capture {
  an_export_unit_declaration *declaration;
  an_il_scope_ptr scope;
  a_type_ptr types_tail;
  a_routine_ptr routines_tail;
  size_t class_templates = 0;
  size_t function_templates = 0;
};

a_boolean capturing_export_unit_declaration = false;

// Whether a position is in a unit's source (not in a file it includes).
a_boolean is_top_level_source_file(a_seq_number seq) {
  unsigned long line = 0;
  a_source_file_ptr file = seq != 0 ? seq_to_source_file_and_line(seq, &line, nullptr, 1) : nullptr;
  for (a_source_file_ptr f = source_file_list; f != nullptr; f = f->next)
    if (f == file)
      return file != nullptr;
  return false;
}

a_boolean is_class_key(a_token_kind code) {
  return code == kw_struct || code == kw_class || code == kw_union || code == kw_enum;
}

// The token after a template header's closing ">" ("template <class T> struct A"), or `t`.
a_cached_token *after_template_header(a_cached_token *t) {
  if (t == nullptr || t->code != kw_template || t->next == nullptr || t->next->code != tok_lt)
    return t;
  int angles = 0;
  a_token_nesting nesting;
  for (a_cached_token *u = t->next; u != nullptr; u = u->next) {
    if (nesting.at_top() && u->code == tok_lt)
      ++angles;
    else if (nesting.at_top() && u->code == tok_gt && --angles == 0)
      return u->next;
    else if (nesting.at_top() && u->code == tok_shift_right && (angles -= 2) <= 0)
      return u->next;
    nesting.note(u->code);
  }
  return nullptr;
}

// What the using unit may read again of a declaration, and the names it declares: a class
// key's name, an enumeration's enumerators, a name before "(" and a declarator's name at the
// top level.
void classify_export_unit_declaration(an_export_unit_declaration *d) {
  a_cached_token *first = d->tokens.first;
  a_cached_token *start = after_template_header(first);
  if (start == nullptr)
    return;
  a_boolean is_template = start != first;
  a_boolean specialization = is_template && first->next->next != nullptr && first->next->next->code == tok_gt;
  a_boolean has_static = false, has_inline = false, paren_seen = false, qualified = false;
  std::string member_class_name;
  a_boolean head = true;
  a_boolean enum_body = false, declarator_after_body = false, body_closed = false, body_seen = false;
  a_token_nesting nesting;
  a_token_kind before = tok_end_of_source;
  for (a_cached_token *t = start; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    a_boolean top = nesting.at_top();
    if (top && t->code == kw_static)
      has_static = true;
    if (top && t->code == kw_inline && !paren_seen)
      has_inline = true;
    if (top && t->code == tok_lparen)
      paren_seen = true;
    // A member defined outside its class ("A<T>::f", "A<T>::In") is the class's.
    if (top && head && t->code == tok_colon_colon) {
      if (!qualified && before == tok_identifier && !is_template)
        d->member_of = t == start ? "" : member_class_name;
      qualified = true;
    }
    if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->extra.locator.header != nullptr)
      member_class_name = t->extra.locator.header->name;
    if (top && (t->code == tok_lbrace || t->code == tok_assign))
      head = false;
    if (top && body_closed && t->code != tok_semicolon)
      declarator_after_body = true;
    if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->extra.locator.header != nullptr) {
      const char *name = t->extra.locator.header->name;
      a_token_kind after = t->next != nullptr ? t->next->code : tok_end_of_source;
      if (top && is_class_key(before))
        d->declared.insert(name);
      else if (top && (after == tok_lparen || after == tok_semicolon || after == tok_lbracket ||
                       after == tok_comma || after == tok_assign))
        d->declared.insert(name);
      else if (enum_body && nesting.braces == 1 && (before == tok_lbrace || before == tok_comma))
        d->declared.insert(name);
    }
    if (top && t->code == kw_enum)
      enum_body = true;
    if (top && t->code == tok_lbrace)
      body_seen = true;
    nesting.note(t->code);
    if (t->code == tok_rbrace && nesting.at_top()) {
      body_closed = true;
      enum_body = false;
    }
    before = t->code;
    if (t == d->tokens.last)
      break;
  }
  for (a_type_ptr type : d->types)
    if (type->source_corresp.name != nullptr)
      d->declared.insert(type->source_corresp.name);
  for (a_routine_ptr routine : d->routines)
    if (routine->source_corresp.source_name != nullptr || routine->source_corresp.name != nullptr)
      d->declared.insert(routine->source_corresp.source_name != nullptr ? routine->source_corresp.source_name
                                                                        : routine->source_corresp.name);
  // A static inline routine is read again as this unit's own; other statics are reached in
  // the other unit.
  if (has_static && !(has_inline && !is_template && !qualified && paren_seen && body_seen)) {
    d->member_of.clear();
    return;
  }
  if (qualified) {
    // Read again only for a class of an unnamed namespace that is read again.
    if (!paren_seen || !body_seen)
      d->member_of.clear();
    return;
  }
  d->member_of.clear();
  if (start->code == kw_typedef || (is_class_key(start->code) && !declarator_after_body))
    d->replay_kind = 1;
  else if ((is_template && !specialization) || (has_inline && !is_template))
    d->replay_kind = 2;
}
} // namespace

void *begin_export_unit_declaration() {
  if (types_declared_again != nullptr && curr_trans_unit == primary_trans_unit) {
    a_scope_stack_entry *scope = scope_entry(scope_stk_top);
    a_scope_list_tails *tails = scope->il_scope != nullptr ? list_tails_of_scope(scope->il_scope) : nullptr;
    if (tails == nullptr)
      return nullptr;
    return new an_export_declaration_capture{nullptr, scope->il_scope, tails->types, tails->routines};
  }
  if (language_mode != lm_cplusplus || !export_option || capturing_export_unit_declaration ||
      declaring_exported_template)
    return nullptr;
  if (curr_token == tok_end_of_source || curr_token == tok_semicolon || curr_token == kw_namespace ||
      curr_token == kw_extern || curr_token == kw_using || curr_token == kw_export ||
      curr_token_pos.seq == 0 || !is_top_level_source_file(curr_token_pos.seq))
    return nullptr;
  a_scope_stack_entry *scope = scope_entry(scope_stk_top);
  if ((scope->kind != ssk_file && scope->kind != ssk_namespace &&
       scope->kind != ssk_namespace_extension) ||
      scope->il_scope == nullptr)
    return nullptr;
  auto d = std::make_unique<an_export_unit_declaration>();
  for (int depth = scope_stk_top; depth >= 0; --depth) {
    a_scope_stack_entry *entry = scope_entry(depth);
    if ((entry->kind == ssk_namespace || entry->kind == ssk_namespace_extension) &&
        entry->assoc_namespace != nullptr)
      d->namespaces.insert(d->namespaces.begin(), entry->assoc_namespace);
  }
  // The declaration's tokens up to its ";", or to the "}" that closes a function's body;
  // they are read again at once.
  a_token_cache cache;
  init_token_cache(&cache, 0);
  a_token_nesting nesting;
  a_boolean paren_before_body = false, body_opened = false, own_source = true;
  int saved_collecting = collecting_tokens;
  collecting_tokens = 1;
  while (curr_token != tok_end_of_source) {
    own_source = own_source && curr_token_pos.seq != 0 &&
                 is_top_level_source_file(curr_token_pos.seq);
    a_boolean top = nesting.at_top();
    if (top && curr_token == tok_semicolon)
      break;
    if (top && curr_token == tok_lparen && !body_opened)
      paren_before_body = true;
    if (top && curr_token == tok_lbrace)
      body_opened = true;
    nesting.note(curr_token);
    if (curr_token == tok_rbrace && nesting.at_top() && paren_before_body)
      break;
    cache_curr_token(&cache);
    get_token();
  }
  collecting_tokens = saved_collecting;
  init_token_cache(&d->tokens, 1);
  a_token_cache last;
  init_token_cache(&last, 0);
  cache_curr_token(&last);
  for (a_cached_token *t = cache.first;; t = t->next) {
    if (t == nullptr)
      t = last.first;
    a_cached_token *copy = t->extra_kind == ctk_constant
                               ? make_constant_cached_token(t->code, t->tsn, &t->position, *t->extra.constant)
                               : make_cached_token(t->code, t->tsn, &t->position);
    if (t->extra_kind != ctk_constant) {
      copy->extra_kind = t->extra_kind;
      copy->extra = t->extra;
    }
    if (t->code != tok_end_of_source)
      append_cached_token(&d->tokens, copy);
    else
      free_cached_token_list(copy);
    if (t == last.first)
      break;
  }
  free_cached_token_list(last.first);
  rescan_token_cache(&cache);
  // A declaration that an included file ends or continues is not the source's own.
  if (!own_source)
    d->tokens.first = d->tokens.last = nullptr;
  capturing_export_unit_declaration = true;
  a_scope_list_tails *tails = list_tails_of_scope(scope->il_scope);
  return new an_export_declaration_capture{d.release(),
                                           scope->il_scope,
                                           tails != nullptr ? tails->types : nullptr,
                                           tails != nullptr ? tails->routines : nullptr,
                                           unit_templates.size(),
                                           unit_function_templates.size()};
}

void end_export_unit_declaration(void *handle) {
  if (handle != nullptr && static_cast<an_export_declaration_capture *>(handle)->declaration != nullptr &&
      static_cast<an_export_declaration_capture *>(handle)->declaration->tokens.first == nullptr) {
    capturing_export_unit_declaration = false;
    delete static_cast<an_export_declaration_capture *>(handle)->declaration;
    delete static_cast<an_export_declaration_capture *>(handle);
    return;
  }
  if (handle == nullptr)
    return;
  std::unique_ptr<an_export_declaration_capture> capture(static_cast<an_export_declaration_capture *>(handle));
  if (capture->declaration == nullptr) {
    for (a_type_ptr t = capture->types_tail != nullptr ? capture->types_tail->next : capture->scope->types;
         t != nullptr; t = t->next)
      if (types_declared_again != nullptr)
        types_declared_again->push_back(t);
    return;
  }
  capturing_export_unit_declaration = false;
  std::unique_ptr<an_export_unit_declaration> d(capture->declaration);
  for (a_type_ptr t = capture->types_tail != nullptr ? capture->types_tail->next : capture->scope->types;
       t != nullptr; t = t->next)
    d->types.push_back(t);
  for (a_routine_ptr r = capture->routines_tail != nullptr ? capture->routines_tail->next
                                                           : capture->scope->routines;
       r != nullptr; r = r->next)
    d->routines.push_back(r);
  for (size_t k = capture->class_templates; k < unit_templates.size(); ++k)
    if (unit_templates[k]->symbol != nullptr && unit_templates[k]->primary == nullptr)
      d->templates.push_back(unit_templates[k]->symbol);
  for (size_t k = capture->function_templates; k < unit_function_templates.size(); ++k)
    if (unit_function_templates[k]->params.symbol != nullptr)
      d->templates.push_back(unit_function_templates[k]->params.symbol);
  classify_export_unit_declaration(d.get());
  if (total_error_count() == 0)
    export_unit_declarations.push_back(std::move(d));
  else
    free_cached_token_list(d->tokens.first);
}
