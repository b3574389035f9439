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

// The header of the class template that a member defined outside its class belongs to
// takes no defaults: 953 at each.
void check_outside_member_defaults(const a_class_template_info &class_header) {
  for (const auto &param : class_header.params)
    if (param->has_default)
      diag_at_pos(microsoft && microsoft_version < 1201 ? es_warning : es_error, 953, &param->position);
}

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

void partial_specialization_declaration(std::unique_ptr<a_class_template_info> info,
                                        a_type_kind kind, a_locator *locator,
                                        a_symbol *member_template = nullptr);
void rename_template_params(a_token_cache *tokens, const a_class_template_info &from,
                            const a_class_template_info &to);
void name_unnamed_template_params(a_class_template_info *templ, const a_class_template_info &written);

void check_class_template_prototype(a_class_template_info *templ);

void skip_class_body();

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

// Binds the parameters to the arguments in a template instantiation scope whose lookups
// continue at file scope: types as typedefs, constants as named constants.
std::vector<a_symbol *> enter_template_param_bindings(a_class_template_info *templ,
                                                      const std::vector<a_template_arg_value> &args);
} // namespace

// The namespace a template was declared in (null at file scope and in a class).
a_namespace_ptr template_namespace(const a_class_template_info *templ) {
  a_symbol *symbol = templ->primary != nullptr ? templ->primary->symbol : templ->symbol;
  if (symbol == nullptr || (symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return nullptr;
  return static_cast<a_namespace_ptr>(symbol->parent);
}

namespace {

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

// The namespace whose names a template's instances see: its own, or for a member template
// of an instance ("A<T>::R" in "namespace n"), the namespace around the outermost class.
a_namespace_ptr namespace_seen_by_template(const a_class_template_info *templ) {
  if (templ->enclosing_instance != nullptr && templ->symbol != nullptr &&
      (templ->symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return namespace_enclosing_class(templ->enclosing_instance->type);
  return template_namespace(templ);
}

// The scopes of a class and of what encloses it, reopened for lookups: an instance's own
// record names no namespace, so the namespaces of its template come first.
int reactivate_member_class_scopes(a_type_ptr cls, a_boolean even_if_open = false) {
  int count = reactivate_namespace_scopes(namespace_enclosing_class(cls), even_if_open);
  return count + reactivate_class_scopes(cls);
}
} // namespace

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

namespace {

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
} // namespace

void pop_template_param_bindings() {
  pop_scope();
  pop_reactivated_class_scopes(reopened_namespace_counts.back());
  reopened_namespace_counts.pop_back();
  pop_scope();
  resume_expression_nesting(saved_expression_nestings.back());
  saved_expression_nestings.pop_back();
}

namespace {

void skip_declaration();
a_function_instance *scan_declared_function_instance(const a_source_position *position,
                                                     a_boolean specialization);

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
  add_to_types_list(type, 0);
  inst->type = type;
  inst->symbol = symbol;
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

a_boolean uses_local_type(a_type_ptr type) {
  return type != nullptr && !is_error_type(type) && !is_dependent_type(type) &&
         traverse_type_tree(type, ttt_is_local_class, 0x5F);
}
} // namespace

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

// "template <>" followed by a class key and a template's instance: the instance's own
// definition (or declaration), which must come before the instance is instantiated.
// The body after a class head, through its "}".
// The class instances that a class is or is nested in, not explicitly specialized: each
// takes a "template <>" in front of an explicit specialization of a member.
int specialized_instances_around(a_type_ptr cls) {
  int count = 0;
  while (cls != nullptr) {
    cls = f_skip_typerefs(cls);
    a_class_instance *inst = class_instance_of(cls);
    if (inst != nullptr && !inst->explicit_specialization)
      ++count;
    cls = cls->source_corresp.is_class_member ? static_cast<a_type_ptr>(cls->source_corresp.parent)
                                              : nullptr;
  }
  return count;
}

// The "template <>" headers that a member (not itself a template) of a class takes: one for
// each class instance it is nested in, out to the first class explicitly specialized (an
// instance, or a member class of one), whose members are defined without them.
int headers_for_members_of(a_type_ptr cls) {
  int count = 0;
  while (cls != nullptr) {
    cls = f_skip_typerefs(cls);
    a_class_instance *inst = class_instance_of(cls);
    if (inst != nullptr && inst->explicit_specialization)
      break;
    a_type_ptr parent = cls->source_corresp.is_class_member
                            ? f_skip_typerefs(static_cast<a_type_ptr>(cls->source_corresp.parent))
                            : nullptr;
    if (parent != nullptr && cls->source_corresp.symbol != nullptr &&
        specialized_member_classes.count({parent, cls->source_corresp.symbol->header}) != 0)
      break;
    if (inst != nullptr)
      ++count;
    cls = parent;
  }
  return count;
}

void skip_class_body() {
  while (curr_token != tok_lbrace && curr_token != tok_end_of_source && curr_token != tok_semicolon)
    get_token();
  if (curr_token != tok_lbrace)
    return;
  flush_until_matching_token();
  if (curr_token == tok_rbrace)
    get_token();
}

void specialize_class_instance(a_type_ptr type, a_type_kind kind, const a_source_position *position,
                               a_type_ptr enclosing);

// "template <> struct A<int>::In {...};": the member class of the instance takes this
// definition; the class template's own (in the class or outside it) is not used for it.
// "template <> template <> struct A<int>::Tm<char> {...};": so does that instance of the
// instance's member class template.
void member_class_explicit_specialization(a_type_kind kind, a_type_ptr outer,
                                          const a_source_position *position,
                                          const a_source_position *header_position, int header_count) {
  a_class_instance *inst = instance_of_type[outer];
  std::vector<a_symbol_header *> path;
  a_source_position name_position = *position;
  a_boolean template_id = false;
  while (curr_token == tok_colon_colon || (curr_token == tok_identifier && path.empty() &&
                                           (curr_token_locator.qual_flags & LQ_GLOBAL_QUALIFIED))) {
    if (curr_token == tok_colon_colon)
      get_token();
    if (curr_token != tok_identifier) {
      error_at_curr_pos(40);
      skip_past_semicolon();
      return;
    }
    path.push_back(curr_token_locator.header);
    name_position = curr_token_pos;
    if (peek_next_token(nullptr) == tok_lt) {
      // The name stays current for its argument list.
      template_id = true;
      break;
    }
    get_token();
  }
  // Its enclosing classes complete (the last one without reading this member's definition).
  if (!template_id && path.size() == 1)
    specialized_member_classes.insert({outer, path.front()});
  a_type_ptr cls = outer;
  a_symbol *member = nullptr;
  for (size_t i = 0; i < path.size() && cls != nullptr; ++i) {
    if (i + 1 == path.size() && i > 0 && !template_id)
      specialized_member_classes.insert({cls, path[i]});
    f_instantiate_template_class(cls);
    a_locator locator = empty_locator;
    locator.header = path[i];
    locator.position = name_position;
    member = cls->incomplete ? nullptr : class_member_id_lookup(&locator, cls, 0);
    if (template_id && i + 1 == path.size()) {
      if (template_info_of(member) == nullptr) {
        if (member != nullptr)
          error_at_pos_with_sym(792, &name_position, member);
        else if (!cls->incomplete && !(inst != nullptr && inst->failed))
          error_at_pos_with_str_and_sym(135, &name_position, path[i]->name, cls->source_corresp.symbol);
        cls = nullptr;
      }
      break;
    }
    a_type_ptr next = class_type_of_symbol(member);
    if (next == nullptr) {
      if (!cls->incomplete && !(inst != nullptr && inst->failed))
        error_at_pos_with_str_and_sym(135, &name_position, path[i]->name, cls->source_corresp.symbol);
      cls = nullptr;
      member = nullptr;
      break;
    }
    cls = f_skip_typerefs(next);
  }
  if (template_id) {
    if (cls == nullptr || member == nullptr) {
      skip_class_body();
      skip_past_semicolon();
      return;
    }
    a_type_ptr type = scan_class_template_instance(member);
    if (!is_error_type(type) && 1 + specialized_instances_around(cls) != header_count)
      diag_at_pos_with_sym(es_discretionary_error, 776, header_position, member);
    specialize_class_instance(type, kind, &name_position, cls);
    return;
  }
  if (cls != nullptr && member != nullptr &&
      specialized_instances_around(static_cast<a_type_ptr>(cls->source_corresp.parent)) != header_count)
    diag_at_pos_with_sym(es_discretionary_error, 776, header_position, member);
  a_boolean body = curr_token == tok_lbrace || curr_token == tok_colon;
  if (cls == nullptr || member == nullptr) {
    skip_class_body();
  } else if (specialized_member_class_bodies.count(cls) != 0) {
    // Defined by an explicit specialization before: a declaration alone redeclares it.
    if (body)
      error_at_pos_with_sym(247, &name_position, member);
    skip_class_body();
  } else if (!cls->incomplete || member_classes_read.count(cls) != 0) {
    error_at_pos_with_sym(793, &name_position, member);
    skip_class_body();
  } else if ((kind == tk_union) != (cls->kind == tk_union)) {
    error_at_pos_with_sym(467, &name_position, member);
    skip_class_body();
  } else {
    if (body) {
      member_classes_read.insert(cls);
      specialized_member_class_bodies.insert(cls);
      cls->kind = kind;
      int reopened = reactivate_member_class_scopes(static_cast<a_type_ptr>(cls->source_corresp.parent));
      if (inst != nullptr)
        instantiation_stack.push_back(inst);
      scan_class_body(cls, member);
      if (inst != nullptr)
        instantiation_stack.pop_back();
      pop_reactivated_class_scopes(reopened);
    }
  }
  if (curr_token == tok_semicolon)
    get_token();
  else
    error_at_curr_pos(65);
}

// In strict mode the first explicit specialization of a template (of the class or of a
// member class of an instance) belongs in the template's namespace.
void check_first_specialization_namespace(a_class_instance *inst, const a_source_position *position) {
  if (!strict || inst == nullptr)
    return;
  a_namespace_ptr here = decl_scope_index >= 0 ? scope_entry(decl_scope_index)->assoc_namespace : nullptr;
  if (here == template_namespace(inst->templ))
    return;
  for (a_class_instance *other : inst->templ->instances)
    if (other->explicit_specialization)
      return;
  for (const auto &member : specialized_member_classes)
    if (class_instance_of(member.first) != nullptr && class_instance_of(member.first)->templ == inst->templ)
      return;
  diag_at_pos_with_sym(static_cast<a_diag_severity>(strict_severity), 1204, position, inst->templ->symbol);
}

// The class instance a "template <>" declaration names, explicitly specialized: its body
// (when one follows) is read in place of its template's; one already instantiated gives
// 793, a second body of the specialization 247 (a declaration alone after either is a
// redeclaration). The declaration is read up to its ";".
void specialize_class_instance(a_type_ptr type, a_type_kind kind, const a_source_position *position,
                               a_type_ptr enclosing) {
  if (is_error_type(type)) {
    skip_to_curr_stop_token();
  } else {
    a_class_instance *inst = instance_of_type[type];
    a_boolean body = curr_token == tok_lbrace || curr_token == tok_colon;
    a_boolean specialized_before = inst->explicit_specialization;
    if (specialized_before && !body) {
      // "template <> struct A<int>;" again.
    } else if (!type->incomplete || inst->being_instantiated || inst->failed) {
      error_at_pos_with_sym(specialized_before ? 247 : 793, position, inst->symbol);
      if (body) {
        while (curr_token != tok_lbrace && curr_token != tok_end_of_source)
          get_token();
        flush_until_matching_token();
        if (curr_token == tok_rbrace)
          get_token();
      }
    } else {
      inst->explicit_specialization = true;
      if (curr_token == tok_lbrace || curr_token == tok_colon) {
        type->kind = kind;
        // Its member functions are listed with the entities of the namespace it is defined
        // in, where the lowering looks for the overriders of a class of a namespace.
        if (enclosing == nullptr && !type->source_corresp.is_class_member && type->source_corresp.parent == nullptr)
          type->source_corresp.parent = template_namespace(inst->templ);
        // Defined from outside its namespace (or its enclosing class): its names are looked
        // up there.
        int reopened = enclosing != nullptr ? reactivate_member_class_scopes(enclosing)
                                            : reactivate_namespace_scopes(template_namespace(inst->templ));
        instantiation_stack.push_back(inst);
        scan_class_body(type, inst->symbol);
        instantiation_stack.pop_back();
        pop_reactivated_class_scopes(reopened);
      }
    }
  }
  if (curr_token == tok_semicolon)
    get_token();
  else
    error_at_curr_pos(65);
}

// After "template <>" (header_count of them) and the class key.
void class_explicit_specialization(const a_source_position *header_position, int header_count) {
  a_type_kind kind = curr_token == kw_union ? tk_union : curr_token == kw_class ? tk_class
                                                                             : tk_struct;
  get_token();
  // The template's name, possibly through its namespaces ("N::A<int>").
  a_source_position position = curr_token_pos;
  a_boolean global = false;
  a_namespace_ptr ns = scan_namespace_qualifiers(&global);
  a_symbol *symbol = nullptr;
  if (curr_token == tok_identifier) {
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    locator.position = curr_token_pos;
    symbol = ns != nullptr || global ? lookup_in_namespace(ns, &locator, 0) : id_lookup(&locator, 0);
    position = curr_token_pos;
  }
  // "A::N<int>", "A::B::N<int>": a member class template of a plain class.
  while (symbol != nullptr && template_info_of(symbol) == nullptr &&
         peek_next_token(nullptr) == tok_colon_colon) {
    a_type_ptr cls = class_type_of_symbol(symbol);
    if (cls == nullptr)
      break;
    cls = f_skip_typerefs(cls);
    get_token();
    get_token();
    if (curr_token != tok_identifier) {
      error_at_curr_pos(40);
      skip_class_body();
      skip_past_semicolon();
      return;
    }
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    locator.position = curr_token_pos;
    position = curr_token_pos;
    if (cls->incomplete) {
      error_at_pos(70, &position);
      skip_class_body();
      skip_past_semicolon();
      return;
    }
    a_symbol *member = class_member_id_lookup(&locator, cls, 0);
    if (member == nullptr) {
      error_at_pos_with_str_and_sym(135, &position, locator.header->name, cls->source_corresp.symbol);
      skip_class_body();
      skip_past_semicolon();
      return;
    }
    symbol = member;
  }
  if (template_info_of(symbol) == nullptr || peek_next_token(nullptr) != tok_lt) {
    if (symbol != nullptr)
      error_at_pos_with_sym(792, &position, symbol);
    else if (curr_token == tok_identifier && peek_next_token(nullptr) == tok_colon_colon)
      error_at_curr_pos_with_str(20, curr_token_locator.header->name);
    else if (curr_token == tok_identifier)
      error_at_curr_pos_with_str(801, curr_token_locator.header->name);
    else
      error_at_curr_pos(40);
    skip_class_body();
    skip_past_semicolon();
    return;
  }
  a_type_ptr type = scan_class_template_instance(symbol);
  if (!is_error_type(type))
    check_first_specialization_namespace(instance_of_type[type], &position);
  if (!is_error_type(type) &&
      (curr_token == tok_colon_colon ||
       (curr_token == tok_identifier && (curr_token_locator.qual_flags & LQ_GLOBAL_QUALIFIED)))) {
    member_class_explicit_specialization(kind, type, &position, header_position, header_count);
    return;
  }
  if (header_count != 1 && !is_error_type(type))
    diag_at_pos_with_sym(es_discretionary_error, 776, header_position, symbol);
  specialize_class_instance(type, kind, &position, nullptr);
}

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

namespace {

a_cached_token *member_qualifier_of(const a_token_cache &tokens, a_cached_token **member_name,
                                    a_cached_token **member_template = nullptr) {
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

void class_template_member_definition(a_class_template_info *params, const a_token_cache &tokens,
                                      a_cached_token *qualifier, a_cached_token *member_name,
                                      a_class_template_info *inner = nullptr,
                                      a_cached_token *member_template = nullptr);
void member_template_outside_definition(std::unique_ptr<a_class_template_info> outer,
                                        const a_source_position *position);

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

// The class that the qualifier in front of a name token names ("C::" or "N::C::"), those
// tokens taken out of the cache; null when the name has none or it names no class.
a_type_ptr take_class_qualifier(a_token_cache *cache, a_cached_token *name) {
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
  if (start == 0)
    cache->first = name;
  else
    tokens[start - 1]->next = name;
  return cls;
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
void check_plain_member_function_template_prototype(a_function_template_info *info,
                                                    a_boolean outside = false);
void check_member_class_template_definition_prototype(a_member_class_definition *def,
                                                      a_class_template_info *owner);

// "template <class T> int C::f(T) {...}": the definition of a member function template of
// a class that is no template, which takes the place of its declaration in the class
// (read with the declaration's default arguments and the definition's parameter names).
// False for any other declaration.
a_boolean same_parameter_types(const a_cached_token *a, const a_cached_token *a_end,
                               const a_class_template_info &pa, const a_cached_token *b,
                               const a_cached_token *b_end, const a_class_template_info &pb);

a_boolean member_template_defined_outside_class(a_function_template_info *info) {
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
    if (a_symbol *class_symbol = cls->source_corresp.symbol)
      error_at_pos_with_str_and_sym(135, &position, locator.header->name, class_symbol);
    else
      error_at_pos_with_str(20, &position, locator.header->name);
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

// A function template's declaration at the token after its parameter list.
a_symbol *namespace_qualified_template(a_function_template_info *info, a_locator *locator);

// Whether the declaration says "inline" before the template's name.
a_boolean declared_inline(const a_function_template_info *info) {
  for (a_cached_token *t = info->definition.first; t != nullptr && t != info->name_token; t = t->next)
    if (t->code == kw_inline)
      return true;
  return false;
}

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

void check_function_template_prototype(a_function_template_info *info);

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
a_boolean declare_same_function_template(const a_function_template_info &a,
                                         const a_function_template_info &b);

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

// "template <class T> void f(T);" at namespace scope and "template <class T> friend void
// f(T) {...}" in a class of that namespace: the friend's definition is the template's,
// read for its instances with that class's scopes reopened. Null when no class defines it.
a_function_template_info *friend_definition_of(const a_function_template_info *info) {
  a_symbol *found = friend_template_defined_alike(*info, template_namespace(&info->params));
  return found != nullptr ? function_template_info_of(found) : nullptr;
}
} // namespace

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

// A friend template defined in the class that declares it: its names are looked up in that
// class first.
a_boolean friend_defined_in_class(const a_function_template_info &info) {
  return info.friend_of != nullptr && info.member_of == nullptr && info.has_body;
}
} // namespace

// The function template whose instance's declaration is being substituted or read: a
// class that befriends the template lets it name its private members there ("template
// <class U> friend typename A<U>::value get(const A<U> &);"), before the instance is the
// class's friend.
const a_function_template_info *declaring_instance_of = nullptr;

namespace {

struct a_declaring_instance {
  const a_function_template_info *saved = declaring_instance_of;
  explicit a_declaring_instance(const a_function_template_info *info) { declaring_instance_of = info; }
  ~a_declaring_instance() { declaring_instance_of = saved; }
};
} // namespace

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

a_boolean scan_qualifier_template_args(a_class_template_info *params, a_cached_token *qualifier,
                                       a_class_template_info *primary,
                                       std::vector<a_template_arg_value> *pattern);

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

// The end of a function template's declarator before its throw list (or before its end):
// a declaration may leave the throw list out or write it differently and still declare
// the template.
const a_cached_token *exception_specification_start(const a_cached_token *from) {
  for (const a_cached_token *t = from; t != nullptr && t->code != tok_end_of_source; t = t->next)
    if (t->code == kw_throw || t->code == tok_semicolon || t->code == tok_lbrace)
      return t;
  return nullptr;
}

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

void check_independent_parameter_types(a_function_template_info *info, a_type_ptr member_of);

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
  if (!info->has_body) {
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
    if (qualified_name_names_nothing(info.get()))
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
  }
  info->params.definition_sequence = info->declaration_sequence = ++decl_seq_counter;
  if (info->has_body && info->member_of == nullptr && !conversion && !namespace_qualified &&
      checked_at_definition(info->params, info->definition)) {
    info->params.definition_errors = report_names_undeclared_at_definition(
        info->definition, info->params, info->name_token->extra.locator.header);
    check_function_template_prototype(info.get());
  }
  if (conversion && info->member_of != nullptr)
    conversion_templates[f_skip_typerefs(info->member_of)].push_back(info.get());
  note_exported_definition(info.get());
  unit_function_templates.push_back(std::move(info));
}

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

namespace {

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

// The prototype of a function template at namespace scope: its definition read where it
// stands, the parameters bound to their stand-ins, under a name of its own. Forms whose
// reading would need what the stand-ins do not give (names qualified by a parameter or an
// instance, "typename", "template" in the body, template template parameters) are not read.
a_boolean prototype_readable(const a_function_template_info &info) {
  std::unordered_set<a_symbol_header *> params;
  for (const auto &p : info.params.params) {
    if (p->kind == tpk_template)
      return false;
    params.insert(p->name);
  }
  a_token_kind before = tok_end_of_source;
  for (a_cached_token *t = info.definition.first; t != nullptr && t->code != tok_end_of_source;
       t = t->next) {
    if (t->code == kw_typename || t->code == kw_template)
      return false;
    if (t->code == tok_colon_colon &&
        (before == tok_gt || before == tok_shift_right ||
         (before == tok_identifier && t != info.definition.first)))
      return false;
    before = t->code;
  }
  // "T::x" reaches here as one token: a qualified name whose qualifier is a parameter.
  for (a_cached_token *t = info.definition.first; t != nullptr && t->code != tok_end_of_source;
       t = t->next)
    if (t->code == tok_identifier && t->extra_kind == ctk_locator &&
        (t->extra.locator.qual_flags & LQ_QUALIFIED))
      return false;
  return true;
}

void read_function_template_prototype(void *data) {
  auto *info = static_cast<a_function_template_info *>(data);
  // Read under a name of its own, it is still the template that classes befriend.
  a_declaring_instance declaring(info);
  std::vector<a_template_arg_value> holders;
  make_param_holders(&info->params, &holders);
  enter_template_param_bindings(&info->params, holders);
  std::string name = std::string(info->name_token->extra.locator.header->name) + "<prototype>";
  a_locator found = empty_locator;
  info->name_token->extra.locator.header = find_symbol_header(name.c_str(), name.size(), &found);
  rescan_reusable_token_cache(&info->definition);
  parse_declaration(true, false, true, nullptr, nullptr);
}
a_boolean prototype_reported_errors(void (*read)(void *data), void *data,
                                    a_class_template_info *templ, const a_token_cache &tokens,
                                    std::initializer_list<const a_class_template_info *> params,
                                    const a_cached_token *declared_name = nullptr,
                                    a_boolean only_declaration = false);

// Reports the errors of a function template's definition that no instance may need (its
// syntax errors, and errors in statements that name nothing depending on the parameters):
// a template so reported is not read again for its instances.
void check_function_template_prototype(a_function_template_info *info) {
  if (!parse_templates || info->params.definition_errors || !prototype_readable(*info))
    return;
  if (prototype_reported_errors(read_function_template_prototype, info, nullptr, info->definition,
                                {&info->params}))
    info->params.definition_errors = true;
}
} // namespace

// Whether the token of a function template's declaration at the position is a name qualified
// by classes named without its parameters or argument lists ("typename B::value").
a_boolean names_independent_member_at(const a_function_template_info &info,
                                      const a_source_position *pos) {
  auto independent = [&](const std::vector<const a_cached_token *> &tokens) {
    for (size_t at = 0; at < tokens.size(); ++at) {
      const a_cached_token *t = tokens[at];
      if (t->position.seq != pos->seq || t->position.column != pos->column)
        continue;
      if (t->code != tok_identifier || at < 2 || tokens[at - 1]->code != tok_colon_colon)
        return false;
      size_t k = at;
      while (k >= 2 && tokens[k - 1]->code == tok_colon_colon) {
        const a_cached_token *q = tokens[k - 2];
        if (q->code != tok_identifier || q->extra_kind != ctk_locator)
          return false;
        for (const auto &p : info.params.params)
          if (p->name != nullptr && p->name == q->extra.locator.header)
            return false;
        k -= 2;
      }
      return true;
    }
    return false;
  };
  std::vector<const a_cached_token *> tokens;
  for (const a_cached_token *t = info.header.first; t != nullptr && t != info.header_name_token;
       t = t->next)
    tokens.push_back(t);
  if (independent(tokens))
    return true;
  for (const auto &cache : info.param_types) {
    tokens.clear();
    for (const a_cached_token *t = cache->first; t != nullptr && t->code != tok_end_of_source;
         t = t->next)
      tokens.push_back(t);
    if (independent(tokens))
      return true;
  }
  return false;
}

// The positions whose message 265 a substitution trial has let through.
std::set<std::pair<unsigned long, unsigned long>> independent_member_messages;
a_substitution_trial *a_substitution_trial::active = nullptr;

a_boolean reading_deduction_patterns = false;
a_boolean reading_partial_specialization_pattern = false;
// The instances being instantiated when the deduction patterns began to be read.
size_t deduction_pattern_level = 0;

a_boolean reading_own_deduction_pattern() {
  return reading_deduction_patterns && instantiation_stack.size() == deduction_pattern_level;
}


a_boolean reading_own_partial_specialization_pattern() {
  return reading_partial_specialization_pattern && pattern_being_read != nullptr &&
         instantiation_stack.size() == pattern_instantiation_level;
}

void keep_measured_operand(an_expr_node_ptr node, const a_token_cache &operand) {
  keep_pattern_value_tokens(node, operand, true, pattern_being_read);
}
void keep_pattern_value_tokens(an_expr_node_ptr node, const a_token_cache &operand, a_boolean measured_operand,
                               const a_class_template_info *owner) {
  if (operand.first == nullptr)
    return;
  a_measured_operand measured{owner, {}};
  init_token_cache(&measured.tokens, 1);
  if (measured_operand)
    append_cached_token(&measured.tokens,
                        make_cached_token(kw_sizeof, operand.first->tsn, &operand.first->position));
  // Each copy owns what it carries: the tokens copied are freed.
  for (const a_cached_token *t = operand.first; t != nullptr; t = t->next)
    append_cached_token(&measured.tokens, copy_of_cached_token_and_extra(t));
  measured_operands[node] = measured;
}

void note_dependent_name(a_type_ptr type, std::vector<a_dependent_name_level> levels) {
  dependent_names[type] = std::move(levels);
}

const std::vector<a_dependent_name_level> *dependent_name_levels(a_type_ptr type) {
  auto found = dependent_names.find(type);
  return found == dependent_names.end() ? nullptr : &found->second;
}

a_type_ptr make_unbound_dependent_type() {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr dependent = alloc_type(tk_template_param);
  restore_region(saved);
  dependent->incomplete = 0;
  dependent->size = 1;
  dependent->alignment = 1;
  return dependent;
}

namespace {

// Whether the tokens name a member of one of the template's parameters ("T::tag", "&U::reset").
a_boolean names_member_of_param(const a_token_cache &tokens, const a_class_template_info &params) {
  for (a_cached_token *t = tokens.first; t != nullptr && t->next != nullptr; t = t->next) {
    if (t->code != tok_identifier || t->next->code != tok_colon_colon || t->extra_kind != ctk_locator)
      continue;
    for (auto &p : params.params)
      if (p->name != nullptr && p->name == t->extra.locator.header)
        return true;
  }
  return false;
}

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
} // namespace

// The template's parameter types, read once with the parameters bound to their stand-ins.
const std::vector<a_type_ptr> &pattern_types(a_function_template_info *info) {
  if (info->patterns_read)
    return info->pattern_types;
  info->patterns_read = true;
  make_param_holders(&info->params, &info->holders);
  for (auto &tokens : info->param_types) {
    // A type written with a member of a parameter ("Check<U, &U::reset> *") that the
    // stand-ins cannot give deduces nothing: the instance's declaration reads it.
    a_boolean through_member = names_member_of_param(*tokens, info->params);
    a_member_template_instance_scope member_scope(info);
    std::unique_ptr<a_substitution_trial> trial;
    if (through_member)
      trial = std::make_unique<a_substitution_trial>();
    push_template_param_bindings(&info->params, info->holders, info->member_of);
    a_friend_instance_scope friend_scope(info);
    rescan_reusable_token_cache(tokens.get());
    a_type_ptr p = error_type();
    a_boolean saved_reading = reading_deduction_patterns;
    size_t saved_level = deduction_pattern_level;
    const a_class_template_info *saved_params = deduction_pattern_params;
    reading_deduction_patterns = true;
    deduction_pattern_level = instantiation_stack.size();
    deduction_pattern_params = &info->params;
    scan_type_name(&p, nullptr, nullptr);
    reading_deduction_patterns = saved_reading;
    deduction_pattern_level = saved_level;
    deduction_pattern_params = saved_params;
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
    friend_scope.restore();
    pop_template_param_bindings();
    if (trial != nullptr && (trial->failed || is_error_type(p)))
      p = make_unbound_dependent_type();
    trial.reset();
    member_scope.restore();
    info->pattern_types.push_back(p);
  }
  return info->pattern_types;
}

namespace {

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

int holder_index_of_type(const a_deduction &d, a_type_ptr type) {
  for (size_t i = 0; i < d.holders->size(); ++i)
    if ((*d.holders)[i].kind == tpk_type && (*d.holders)[i].type == type)
      return static_cast<int>(i);
  return -1;
}

int holder_index_of_constant(const a_deduction &d, const void *constant) {
  for (size_t i = 0; i < d.holders->size(); ++i)
    if ((*d.holders)[i].kind == tpk_nontype && (*d.holders)[i].constant == constant)
      return static_cast<int>(i);
  return -1;
}

// The template template parameter that the template stands in for, or -1.
int holder_index_of_template(const a_deduction &d, const a_class_template_info *templ) {
  if (templ == nullptr || !templ->stands_for_param)
    return -1;
  for (size_t i = 0; i < d.holders->size(); ++i)
    if ((*d.holders)[i].kind == tpk_template && (*d.holders)[i].templ != nullptr &&
        template_info_of((*d.holders)[i].templ) == templ)
      return static_cast<int>(i);
  return -1;
}

a_boolean open_template_holder(const a_deduction &d, const a_class_template_info *templ,
                               a_boolean only_open) {
  int index = holder_index_of_template(d, templ);
  return index >= 0 && !(only_open && index < static_cast<int>(d.given.size()) && d.given[index]);
}

// A template for the template template parameter that P stands in for: one whose
// parameters have the kinds of the parameter's own (or the template it holds already).
a_boolean deduce_template_arg(const a_class_template_info *p, a_class_template_info *a,
                              a_deduction *d) {
  int index = holder_index_of_template(*d, p);
  if (index < 0 || a == nullptr)
    return p != nullptr && p == a;
  if (a->primary != nullptr)
    a = a->primary;
  if (a->params.size() != p->params.size())
    return false;
  for (size_t i = 0; i < a->params.size(); ++i)
    if (a->params[i]->kind != p->params[i]->kind)
      return false;
  a_template_arg_value &slot = d->deduced[index];
  if (slot.templ != nullptr)
    return template_info_of(slot.templ) == a;
  slot.kind = tpk_template;
  slot.templ = a->symbol;
  return true;
}

a_boolean open_constant_holder(const a_deduction &d, const void *constant, a_boolean only_open) {
  int index = holder_index_of_constant(d, constant);
  return index >= 0 && !(only_open && index < static_cast<int>(d.given.size()) && d.given[index]);
}
} // namespace

a_class_instance *class_instance_of(a_type_ptr type) {
  auto found = instance_of_type.find(type);
  return found == instance_of_type.end() ? nullptr : found->second;
}

namespace {

// Whether the type is written with one of the deduction's stand-ins (with only_open, one
// whose argument was not given explicitly).
a_boolean mentions_holder(a_type_ptr type, const a_deduction &d, a_boolean only_open = false) {
  type = f_skip_typerefs(type);
  switch (type->kind) {
  case tk_template_param: {
    int index = holder_index_of_type(d, type);
    return index >= 0 && !(only_open && index < static_cast<int>(d.given.size()) && d.given[index]);
  }
  case tk_pointer:
    return mentions_holder(type_pointed_to(type), d, only_open);
  case tk_ptr_to_member:
    return mentions_holder(type->variant.ptr_to_member.class_type, d, only_open) ||
           mentions_holder(type->variant.ptr_to_member.member_type, d, only_open);
  case tk_array:
    return (type->variant.array.bound_not_constant &&
            open_constant_holder(d, type->variant.array.bound, only_open)) ||
           mentions_holder(type->variant.array.element_type, d, only_open);
  case tk_routine: {
    // A member routine's class: "void (T::*)(int)".
    a_type_ptr member_of = type->variant.routine.extra_info->class_type;
    if (member_of != nullptr && mentions_holder(member_of, d, only_open))
      return true;
    if (mentions_holder(type->variant.routine.return_type, d, only_open))
      return true;
    for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr;
         p = p->next)
      if (mentions_holder(p->type, d, only_open))
        return true;
    return false;
  }
  case tk_class:
  case tk_struct:
  case tk_union:
    if (a_class_instance *inst = class_instance_of(type)) {
      if (open_template_holder(d, inst->templ, only_open))
        return true;
      for (const a_template_arg_value &arg : inst->args)
        if (arg.kind == tpk_template ? open_template_holder(d, template_info_of(arg.templ), only_open)
            : arg.kind == tpk_type   ? mentions_holder(arg.type, d, only_open)
                                 : open_constant_holder(d, arg.constant, only_open))
          return true;
    }
    return false;
  default:
    return false;
  }
}

// Whether the constant is an expression over stand-ins ("N + 1"): a context that deduces
// nothing.
a_boolean non_deduced_constant(a_constant_ptr c) {
  return c != nullptr && c->kind == ck_template_param &&
         c->variant.templ_param.kind != template_param_nontype_reference;
}

a_boolean deduce_constant(a_constant_ptr p, long long value, a_deduction *d) {
  int index = holder_index_of_constant(*d, p);
  if (index < 0) {
    if (non_deduced_constant(p) && p->variant.templ_param.kind == template_param_expression)
      d->expression_values.push_back({p, value});
    return non_deduced_constant(p) || (p->kind == ck_integer && integer_constant_value(p) == value);
  }
  a_template_arg_value &slot = d->deduced[index];
  if (slot.constant != nullptr)
    return slot.constant->kind == ck_integer && integer_constant_value(slot.constant) == value;
  a_type_ptr type = f_skip_typerefs((*d->holders)[index].constant->type);
  slot.constant = alloc_file_scope_constant(ck_integer);
  an_integer_kind kind = ik_int;
  if (type->kind == tk_integer)
    kind = type->variant.integer.int_kind;
  make_integer_constant(slot.constant, value, kind);
  slot.constant->type = (*d->holders)[index].constant->type;
  return true;
}

a_boolean deduce_constant_arg(a_constant_ptr p, a_constant_ptr a, a_deduction *d);

// Whether the type is a stand-in that is none of the deduction's parameters: a name read
// for deduction that they cannot give.
a_boolean names_unbound_type(a_type_ptr type, const a_deduction &d) {
  return type->kind == tk_template_param && holder_index_of_type(d, type) < 0;
}

// Whether such a stand-in appears anywhere in the type.
a_boolean mentions_unbound_type(a_type_ptr type, const a_deduction &d) {
  type = f_skip_typerefs(type);
  switch (type->kind) {
  case tk_template_param:
    return names_unbound_type(type, d);
  case tk_pointer:
    return mentions_unbound_type(type_pointed_to(type), d);
  case tk_ptr_to_member:
    return mentions_unbound_type(type->variant.ptr_to_member.class_type, d) ||
           mentions_unbound_type(type->variant.ptr_to_member.member_type, d);
  case tk_array:
    return mentions_unbound_type(type->variant.array.element_type, d);
  case tk_routine: {
    if (mentions_unbound_type(type->variant.routine.return_type, d))
      return true;
    for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr;
         p = p->next)
      if (mentions_unbound_type(p->type, d))
        return true;
    return false;
  }
  case tk_class:
  case tk_struct:
  case tk_union:
    if (a_class_instance *inst = class_instance_of(type))
      for (const a_template_arg_value &arg : inst->args)
        if (arg.kind == tpk_type && mentions_unbound_type(arg.type, d))
          return true;
    return false;
  default:
    return false;
  }
}

// Whether an argument of a class instance in the type, at any depth, is an expression over
// stand-ins ("HoldInt<-N>"): the value it stands for is checked once arguments are deduced.
a_boolean mentions_stand_in_expression(a_type_ptr type) {
  type = f_skip_typerefs(type);
  switch (type->kind) {
  case tk_pointer:
    return mentions_stand_in_expression(type_pointed_to(type));
  case tk_array:
    return mentions_stand_in_expression(type->variant.array.element_type);
  case tk_class:
  case tk_struct:
  case tk_union:
    if (a_class_instance *inst = class_instance_of(type))
      for (const a_template_arg_value &arg : inst->args)
        if (arg.kind == tpk_type ? mentions_stand_in_expression(arg.type)
            : arg.kind == tpk_nontype
                ? non_deduced_constant(arg.constant) &&
                      arg.constant->variant.templ_param.kind == template_param_expression
                : false)
          return true;
    return false;
  default:
    return false;
  }
}

// Makes P (written with the deduction's stand-ins) the type A, below the top level of a
// parameter. With qualification_conversion, P's outermost qualifiers may exceed A's.
a_boolean deduce_types(a_type_ptr p, a_type_ptr a, a_deduction *d,
                       a_boolean qualification_conversion = false) {
  a_type_ptr plain_p = f_skip_typerefs(p);
  a_type_ptr plain_a = f_skip_typerefs(a);
  // A partial specialization's argument written with "typename" deduces nothing.
  auto kept = kept_type_arguments.find(plain_p);
  if (kept != kept_type_arguments.end()) {
    d->kept_types.push_back({kept->second, a});
    return true;
  }
  int index = holder_index_of_type(*d, plain_p);
  if (index >= 0) {
    // A less the qualifiers that P itself gives.
    a_type_qualifier_set pq = get_type_qualifiers(p, false);
    a_type_qualifier_set aq = get_type_qualifiers(a, false);
    if ((pq & ~aq) != 0 && !qualification_conversion)
      return false;
    a_type_ptr value = (aq & ~pq) != 0 ? f_make_qualified_type(plain_a, aq & ~pq)
                       : pq != 0       ? plain_a
                                       : a;
    a_template_arg_value &slot = d->deduced[index];
    if (slot.type != nullptr)
      return f_identical_types(slot.type, value, 0);
    slot.type = value;
    return true;
  }
  if (d->nondeduced_takes_any && names_unbound_type(plain_p, *d))
    return true;
  // Below a stand-in the qualifiers must agree; a qualification conversion may add some.
  // An array's are its elements', compared with the element types ("T[N]" takes "const
  // U[M]" with a const T).
  a_type_qualifier_set pq = get_type_qualifiers(p, true) & (TQ_CONST | TQ_VOLATILE);
  a_type_qualifier_set aq = get_type_qualifiers(a, true) & (TQ_CONST | TQ_VOLATILE);
  if (plain_p->kind != tk_array && (qualification_conversion ? (aq & ~pq) != 0 : pq != aq))
    return false;
  if (!mentions_holder(plain_p, *d) &&
      !(d->nondeduced_takes_any && mentions_unbound_type(plain_p, *d)) &&
      !mentions_stand_in_expression(plain_p))
    return f_identical_types(plain_p, plain_a, 0);
  a_type_kind pk = plain_p->kind, ak = plain_a->kind;
  if (pk == tk_struct)
    pk = tk_class;
  if (ak == tk_struct)
    ak = tk_class;
  if (pk != ak)
    return false;
  switch (plain_p->kind) {
  case tk_pointer:
    if (is_reference_type(plain_p) != is_reference_type(plain_a))
      return false;
    // A level below may gain qualifiers only while every level above it is const.
    return deduce_types(type_pointed_to(plain_p), type_pointed_to(plain_a), d,
                        qualification_conversion && (pq & TQ_CONST) != 0);
  case tk_ptr_to_member:
    // "T C::*" and "R (C::*)(A)": the class and the member's type.
    return deduce_types(plain_p->variant.ptr_to_member.class_type,
                        plain_a->variant.ptr_to_member.class_type, d) &&
           deduce_types(plain_p->variant.ptr_to_member.member_type,
                        plain_a->variant.ptr_to_member.member_type, d,
                        qualification_conversion && (pq & TQ_CONST) != 0);
  case tk_array: {
    if (plain_p->variant.array.bound_not_constant && plain_a->variant.array.bound_not_constant) {
      // Two templates ordered: A's bound is the other's stand-in.
      if (plain_p->variant.array.bound == nullptr || plain_a->variant.array.bound == nullptr ||
          !deduce_constant_arg(static_cast<a_constant_ptr>(plain_p->variant.array.bound),
                               static_cast<a_constant_ptr>(plain_a->variant.array.bound), d))
        return false;
    } else if (plain_p->variant.array.bound_not_constant) {
      if (is_array_of_unknown_bound(plain_a) ||
          !deduce_constant(static_cast<a_constant_ptr>(plain_p->variant.array.bound),
                           static_cast<long long>(plain_a->variant.array.number_of_elements), d))
        return false;
    } else if (plain_p->variant.array.number_of_elements !=
               plain_a->variant.array.number_of_elements) {
      return false;
    }
    return deduce_types(plain_p->variant.array.element_type, plain_a->variant.array.element_type,
                        d, qualification_conversion);
  }
  case tk_routine: {
    if (!deduce_types(plain_p->variant.routine.return_type, plain_a->variant.routine.return_type, d))
      return false;
    a_routine_type_supplement_ptr pe = plain_p->variant.routine.extra_info;
    a_routine_type_supplement_ptr ae = plain_a->variant.routine.extra_info;
    if (pe->has_ellipsis != ae->has_ellipsis || pe->this_qualifiers != ae->this_qualifiers)
      return false;
    // The class of a member routine comes from the pointer to member that holds it.
    a_param_type_ptr pp = pe->param_type_list, ap = ae->param_type_list;
    for (; pp != nullptr && ap != nullptr; pp = pp->next, ap = ap->next)
      if (!deduce_types(pp->type, ap->type, d))
        return false;
    return pp == nullptr && ap == nullptr;
  }
  case tk_class:
  case tk_struct:
  case tk_union: {
    // "C<T>" of a template template parameter C takes A's template for C.
    a_class_instance *pi = class_instance_of(plain_p), *ai = class_instance_of(plain_a);
    if (pi == nullptr || ai == nullptr || pi->args.size() != ai->args.size() ||
        (pi->templ != ai->templ && !deduce_template_arg(pi->templ, ai->templ, d)))
      return false;
    for (size_t i = 0; i < pi->args.size(); ++i) {
      const a_template_arg_value &pa = pi->args[i], &aa = ai->args[i];
      if (pa.kind != aa.kind)
        return false;
      if (pa.kind == tpk_template) {
        if (pa.templ != aa.templ &&
            !deduce_template_arg(template_info_of(pa.templ), template_info_of(aa.templ), d))
          return false;
        continue;
      }
      a_boolean address = pa.kind == tpk_nontype && (aa.constant->kind == ck_address ||
                                                     aa.constant->kind == ck_ptr_to_member ||
                                                     aa.constant->kind == ck_template_param);
      if (pa.kind == tpk_type ? !deduce_types(pa.type, aa.type, d)
          : address           ? !deduce_constant_arg(pa.constant, aa.constant, d)
                              : aa.constant->kind != ck_integer ||
                                    !deduce_constant(pa.constant,
                                                     integer_constant_value(aa.constant), d))
        return false;
    }
    return true;
  }
  default:
    return false;
  }
}

// P (an instance written with stand-ins) deduced from the one base class of A that is an
// instance of P's template; none or two such bases fail.
a_boolean deduce_through_base_classes(a_type_ptr p, a_type_ptr a, a_deduction *d,
                                      a_boolean qualification_conversion) {
  a_class_type_supplement_ptr extra = a->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return false;
  a_type_ptr found = nullptr;
  for (a_base_class_ptr base = extra->base_classes; base != nullptr; base = base->next) {
    a_deduction trial = *d;
    if (!deduce_types(p, base->type, &trial, qualification_conversion))
      continue;
    if (found != nullptr && f_skip_typerefs(found) != f_skip_typerefs(base->type))
      return false;
    found = base->type;
  }
  return found != nullptr && deduce_types(p, found, d, qualification_conversion);
}

// P deduced from A; a class derived from exactly one instance of P's template deduces
// through that base.
a_boolean deduce_class_or_types(a_type_ptr p, a_type_ptr a, a_deduction *d,
                                 a_boolean qualification_conversion = false) {
  if (!is_class_struct_union_type(p) || !is_class_struct_union_type(a) ||
      holder_index_of_type(*d, f_skip_typerefs(p)) >= 0)
    return deduce_types(p, a, d, qualification_conversion);
  a_deduction trial = *d;
  if (deduce_types(p, a, &trial, qualification_conversion)) {
    *d = std::move(trial);
    return true;
  }
  a_type_ptr plain = f_skip_typerefs(a);
  if (plain->incomplete)
    f_instantiate_template_class(plain);
  return deduce_through_base_classes(p, plain, d, qualification_conversion);
}

// Deduction from one argument of a call: P is a parameter type, A the argument's type.
a_boolean deduce_from_call_argument(a_type_ptr p, a_type_ptr a, a_deduction *d) {
  a_type_ptr plain_p = f_skip_typerefs(p);
  if (!mentions_holder(plain_p, *d, true))
    return true; // nothing to deduce here: the call converts
  // A parameter declared as an array is a pointer ("T[]" is "T *").
  if (plain_p->kind == tk_array)
    plain_p = make_pointer_type(plain_p->variant.array.element_type, 0);
  if (is_reference_type(plain_p))
    return deduce_class_or_types(type_pointed_to(plain_p), a, d, true);
  // By value: arrays and functions decay, and A's own qualifiers do not count.
  a_type_ptr plain_a = f_skip_typerefs(a);
  if (plain_a->kind == tk_array)
    a = make_pointer_type(plain_a->variant.array.element_type, 0);
  else if (plain_a->kind == tk_routine)
    a = make_pointer_type(plain_a, 0);
  else if (get_type_qualifiers(a, false) != 0)
    a = plain_a;
  if (plain_p->kind == tk_pointer && !is_reference_type(plain_p)) {
    a_type_ptr pa = f_skip_typerefs(a);
    if (pa->kind != tk_pointer || is_reference_type(pa))
      return false;
    // A qualified T cannot stand for a function type here.
    if ((get_type_qualifiers(type_pointed_to(plain_p), true) & (TQ_CONST | TQ_VOLATILE)) != 0 &&
        is_routine_type(type_pointed_to(pa)))
      return false;
    // A pointer to a class derived from one instance of P's template deduces through it.
    return deduce_class_or_types(type_pointed_to(plain_p), type_pointed_to(pa), d, true);
  }
  a_type_ptr pa = f_skip_typerefs(a);
  if (plain_p->kind == tk_ptr_to_member && pa->kind == tk_ptr_to_member)
    // "const T *const C::*" takes an "int *C::*": the member's type may gain qualifiers.
    return deduce_types(plain_p->variant.ptr_to_member.class_type,
                        pa->variant.ptr_to_member.class_type, d) &&
           deduce_types(plain_p->variant.ptr_to_member.member_type,
                        pa->variant.ptr_to_member.member_type, d, true);
  return deduce_class_or_types(plain_p, a, d);
}

// The conversion type of a conversion function template, read with its stand-ins (once).
a_type_ptr conversion_pattern_of(a_function_template_info *info) {
  if (info->conversion_pattern == nullptr) {
    make_param_holders(&info->params, &info->holders);
    push_template_param_bindings(&info->params, info->holders, info->member_of);
    rescan_reusable_token_cache(&info->conversion_tokens);
    info->conversion_pattern = error_type();
    scan_type_name(&info->conversion_pattern, nullptr, nullptr);
    end_cached_replay();
    pop_template_param_bindings();
  }
  return info->conversion_pattern;
}

// False when one of the first `count` types names something the stand-ins cannot give
// ("typename A<T>::value") while a parameter of the deduction is still open.
a_boolean open_under_unbound_type(const std::vector<a_type_ptr> &types, size_t count,
                                  const a_deduction &d) {
  a_boolean unbound = false;
  for (size_t i = 0; i < count && !unbound; ++i)
    unbound = mentions_unbound_type(types[i], d);
  if (!unbound)
    return true;
  for (size_t i = 0; i < d.deduced.size(); ++i) {
    const a_template_arg_value &holder = (*d.holders)[i], &slot = d.deduced[i];
    if (holder.kind == tpk_type ? slot.type == nullptr
        : holder.kind == tpk_nontype ? slot.constant == nullptr
                                     : slot.templ == nullptr)
      return false;
  }
  return true;
}

// 1 when template F1 is more specialized than F2, -1 when F2 is, 0 otherwise: each side's
// parameter types, read with its stand-ins, are deduced against the other's (the
// conversion types of two conversion function templates). The pairs start at F1's
// parameter first1 and F2's first2, and are at most `count` (a call: the parameters that
// take its arguments).
int compare_function_templates(a_function_template_info *f1, a_function_template_info *f2,
                               size_t first1 = 0, size_t first2 = 0, size_t count = SIZE_MAX) {
  a_boolean conversions =
      f1->conversion_tokens.first != nullptr && f2->conversion_tokens.first != nullptr;
  std::vector<a_type_ptr> c1, c2;
  if (conversions) {
    c1.push_back(conversion_pattern_of(f1));
    c2.push_back(conversion_pattern_of(f2));
    if (is_error_type(c1[0]) || is_error_type(c2[0]))
      return 0;
  }
  const std::vector<a_type_ptr> &t1 = conversions ? c1 : pattern_types(f1);
  const std::vector<a_type_ptr> &t2 = conversions ? c2 : pattern_types(f2);
  a_deduction d1{&f1->holders, std::vector<a_template_arg_value>(f1->holders.size()), {}};
  a_deduction d2{&f2->holders, std::vector<a_template_arg_value>(f2->holders.size()), {}};
  d1.nondeduced_takes_any = d2.nondeduced_takes_any = true;
  if (conversions) {
    first1 = first2 = 0;
    count = 1;
  }
  a_boolean first_at_least = true, second_at_least = true;
  size_t compared = 0;
  for (size_t i = first1, j = first2; i < t1.size() && j < t2.size() && compared < count;
       ++i, ++j, ++compared) {
    a_type_ptr x = f_skip_typerefs(t1[i]), y = f_skip_typerefs(t2[j]);
    a_boolean x_ref = is_reference_type(x), y_ref = is_reference_type(y);
    if (x_ref)
      x = type_pointed_to(x);
    if (y_ref)
      y = type_pointed_to(y);
    a_type_qualifier_set x_extra = 0, y_extra = 0;
    if (x_ref && y_ref) {
      a_type_qualifier_set xq = get_type_qualifiers(x, false), yq = get_type_qualifiers(y, false);
      x_extra = xq & ~yq;
      y_extra = yq & ~xq;
    }
    x = f_skip_typerefs(x);
    y = f_skip_typerefs(y);
    if (first_at_least)
      first_at_least = deduce_types(y, x, &d2);
    if (second_at_least)
      second_at_least = deduce_types(x, y, &d1);
    if (first_at_least && second_at_least && (x_extra != 0) != (y_extra != 0)) {
      if (x_extra != 0)
        second_at_least = false;
      else
        first_at_least = false;
    }
    if (!first_at_least && !second_at_least)
      return 0;
  }
  // A side whose names like "typename A<T>::value" deduced nothing must still have its
  // parameters from the other types: with one left open that name gives no type.
  if (first_at_least && !open_under_unbound_type(t2, first2 + compared, d2))
    first_at_least = false;
  if (second_at_least && !open_under_unbound_type(t1, first1 + compared, d1))
    second_at_least = false;
  if (first_at_least && !second_at_least)
    return 1;
  if (second_at_least && !first_at_least)
    return -1;
  return 0;
}

// Whether an explicit address argument suits a parameter type: a reference to the object's
// type (qualifiers may be added), a pointer to it (an array or function gives its first
// element or itself), a pointer to a member of the same type.
a_boolean address_arg_fits(a_type_ptr param_type, const a_constant &c) {
  a_type_ptr param = f_skip_typerefs(param_type);
  a_type_ptr arg = f_skip_typerefs(c.type);
  if (param == nullptr || arg == nullptr)
    return false;
  if (c.kind == ck_ptr_to_member)
    return param->kind == tk_ptr_to_member && f_identical_types(param, arg, 0);
  if (param->kind != tk_pointer || arg->kind != tk_pointer)
    return false;
  a_type_ptr wanted = f_skip_typerefs(type_pointed_to(param));
  a_type_ptr object = f_skip_typerefs(type_pointed_to(arg));
  // Qualifiers may be added ("const int &" takes an int), not dropped.
  if ((get_type_qualifiers(type_pointed_to(arg), false) & ~get_type_qualifiers(type_pointed_to(param), false)) != 0)
    return false;
  if (param->variant.pointer.is_reference) {
    if (!arg->variant.pointer.is_reference)
      return false;
    return f_identical_types(wanted, object, 0) ||
           f_identical_types(f_skip_typerefs(unqualified_type(type_pointed_to(param))), object, 0);
  }
  if (arg->variant.pointer.is_reference) {
    // An array or a function named without "&".
    if (object->kind == tk_array)
      object = f_skip_typerefs(object->variant.array.element_type);
    else if (object->kind != tk_routine)
      return false;
  }
  return f_identical_types(wanted, object, 0) ||
         f_identical_types(f_skip_typerefs(unqualified_type(type_pointed_to(param))), object, 0);
}

// An explicit argument for the parameter at the index: its kind must be the parameter's, a
// constant takes the parameter's type. The arguments before it in `args` are explicit ones,
// which give the type of a non-type parameter written with earlier parameters ("void (T::*M)()").
a_boolean explicit_arg_fits(a_class_template_info *templ, size_t index,
                            const std::vector<a_template_arg_value> &args,
                            const a_template_arg_value &arg, a_template_arg_value *slot) {
  const a_template_param_info &param = *templ->params[index];
  if (param.kind != arg.kind)
    return false;
  a_type_ptr param_type = param.type;
  if (arg.kind == tpk_nontype && param.dependent_type) {
    std::vector<a_template_arg_value> earlier(args.begin(), args.begin() + index);
    param_type = nontype_param_type(templ, index, earlier);
    if (is_error_type(param_type))
      return false;
  }
  a_constant_ptr address = arg.constant;
  if (arg.object_address != nullptr && param_type != nullptr && is_reference_type(f_skip_typerefs(param_type)))
    address = arg.object_address;
  if (arg.kind == tpk_type) {
    slot->type = arg.type;
  } else if (arg.kind == tpk_template) {
    // A template whose parameters have the kinds of the parameter's own.
    a_class_template_info *given = template_info_of(arg.templ);
    if (given == nullptr || given->params.size() != param.inner_kinds.size())
      return false;
    for (size_t i = 0; i < param.inner_kinds.size(); ++i)
      if (given->params[i]->kind != param.inner_kinds[i])
        return false;
    slot->templ = arg.templ;
  } else if (address != nullptr && param_type != nullptr &&
             (address->kind == ck_address || address->kind == ck_ptr_to_member)) {
    if (!address_arg_fits(param_type, *address))
      return false;
    slot->constant = alloc_file_scope_constant(ck_error);
    copy_constant(address, slot->constant);
    slot->constant->type = param_type;
  } else {
    if (arg.constant == nullptr || arg.constant->kind != ck_integer)
      return false;
    a_type_ptr type = param_type != nullptr ? f_skip_typerefs(param_type) : nullptr;
    if (type == nullptr || type->kind != tk_integer)
      return false;
    // No integer converts to an enumeration.
    if (type->variant.integer.is_enum && arg.written_type != nullptr &&
        f_skip_typerefs(arg.written_type) != type && !is_template_param_type(arg.written_type))
      return false;
    // The value converts to the parameter's type ("f<300>" for an unsigned char parameter
    // is f<44>; a bool parameter takes 0 or 1).
    long long value = integer_constant_value(arg.constant);
    if (is_bool_type(type)) {
      value = value != 0;
    } else if (type->size > 0 && type->size < 8) {
      const unsigned bits = static_cast<unsigned>(type->size) * 8;
      const unsigned long long mask = (1ULL << bits) - 1;
      unsigned long long kept = static_cast<unsigned long long>(value) & mask;
      if (is_signed_integer_type(type) && ((kept >> (bits - 1)) & 1) != 0)
        kept |= ~mask;
      value = static_cast<long long>(kept);
    }
    slot->constant = alloc_file_scope_constant(ck_integer);
    make_integer_constant(slot->constant, value, type->variant.integer.int_kind);
    slot->constant->type = param_type;
  }
  slot->kind = arg.kind;
  return true;
}
} // namespace

// Whether the instance was declared with these parameter types: the arguments deduced
// from the others must also give those written as "typename A<T>::value".
a_boolean instance_has_parameter_types(const a_function_instance *inst,
                                       const std::vector<a_type_ptr> &declared) {
  if (inst == nullptr || inst->symbol == nullptr || inst->symbol->kind_data.routine == nullptr)
    return false;
  a_type_ptr type = f_skip_typerefs(inst->symbol->kind_data.routine->type);
  if (type->kind != tk_routine || type->variant.routine.extra_info == nullptr)
    return false;
  a_param_type_ptr p = type->variant.routine.extra_info->param_type_list;
  for (a_type_ptr written : declared) {
    if (p == nullptr || !f_identical_types(p->type, written, 0))
      return false;
    p = p->next;
  }
  return p == nullptr;
}

namespace {

// Whether the pattern is (or points to, or is an array of) a name that the parameters'
// stand-ins could not give: "typename A<T>::value" read for deduction.
a_boolean names_nondeduced_type(a_type_ptr type, const a_deduction &d) {
  for (type = f_skip_typerefs(type);; type = f_skip_typerefs(type)) {
    if (type->kind == tk_pointer)
      type = type_pointed_to(type);
    else if (type->kind == tk_array)
      type = type->variant.array.element_type;
    else
      break;
  }
  return type->kind == tk_template_param && holder_index_of_type(d, type) < 0;
}
} // namespace

// The arguments of one template whose parameter types are the given types (explicit
// arguments first), or false.
// The template's return type read with the parameters bound to their stand-ins (its
// specifiers left out); null when it does not read as a type.
a_type_ptr return_pattern(a_function_template_info *info) {
  if (info->return_pattern_read)
    return info->return_pattern;
  info->return_pattern_read = true;
  if (info->is_constructor || info->conversion_tokens.first != nullptr ||
      info->header_name_token == nullptr)
    return nullptr;
  pattern_types(info); // makes the stand-ins
  a_token_cache tokens;
  init_token_cache(&tokens, 1);
  for (const a_cached_token *t = info->header.first; t != nullptr && t != info->header_name_token;
       t = t->next)
    if (t->code != kw_inline && t->code != kw_static && t->code != kw_extern)
      append_cached_token(&tokens, copy_of_cached_token(t));
  add_end_of_source_token_to_cache(&tokens);
  a_member_template_instance_scope member_scope(info);
  a_substitution_trial trial;
  push_template_param_bindings(&info->params, info->holders, info->member_of);
  a_friend_instance_scope friend_scope(info);
  rescan_reusable_token_cache(&tokens);
  a_type_ptr p = error_type();
  a_boolean saved_reading = reading_deduction_patterns;
  size_t saved_level = deduction_pattern_level;
  reading_deduction_patterns = true;
  deduction_pattern_level = instantiation_stack.size();
  scan_type_name(&p, nullptr, nullptr);
  reading_deduction_patterns = saved_reading;
  deduction_pattern_level = saved_level;
  a_boolean whole = curr_token == tok_end_of_source;
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  friend_scope.restore();
  pop_template_param_bindings();
  if (whole && !trial.failed && !is_error_type(p))
    info->return_pattern = p;
  return info->return_pattern;
}

a_boolean deduce_from_parameter_types(a_function_template_info *info,
                                      const an_explicit_template_use *explicit_use,
                                      const std::vector<a_type_ptr> &declared,
                                      std::vector<a_template_arg_value> *result,
                                      a_type_ptr declared_return) {
  const std::vector<a_type_ptr> &patterns = pattern_types(info);
  if (patterns.size() != declared.size())
    return false;
  a_deduction d{&info->holders, std::vector<a_template_arg_value>(info->holders.size()), {}};
  if (explicit_use != nullptr) {
    if (explicit_use->args.size() > info->params.params.size())
      return false;
    for (size_t i = 0; i < explicit_use->args.size(); ++i)
      if (!explicit_arg_fits(&info->params, i, d.deduced, explicit_use->args[i], &d.deduced[i]))
        return false;
  }
  for (size_t i = 0; i < declared.size(); ++i) {
    // "typename A<T>::value" (or a pointer to it) deduces nothing; the instance's own
    // parameter types are compared with the declared ones afterwards.
    if (!is_error_type(patterns[i]) && names_nondeduced_type(patterns[i], d))
      continue;
    if (is_error_type(patterns[i]) || !deduce_types(patterns[i], declared[i], &d))
      return false;
  }
  // A declaration also deduces from its return type ("template int make();"); the
  // instance's return type is compared with it afterwards.
  auto open_slot = [&](size_t i) {
    a_byte kind = info->params.params[i]->kind;
    return kind == tpk_type       ? d.deduced[i].type == nullptr
           : kind == tpk_template ? d.deduced[i].templ == nullptr
                                  : d.deduced[i].constant == nullptr;
  };
  a_boolean undeduced = false;
  for (size_t i = 0; i < d.deduced.size(); ++i)
    undeduced = undeduced || open_slot(i);
  if (undeduced && declared_return != nullptr && !is_error_type(declared_return)) {
    a_type_ptr pattern = return_pattern(info);
    if (pattern != nullptr && !names_nondeduced_type(pattern, d))
      deduce_types(pattern, declared_return, &d);
  }
  for (size_t i = 0; i < d.deduced.size(); ++i) {
    d.deduced[i].kind = info->params.params[i]->kind;
    if (open_slot(i))
      return false;
  }
  *result = std::move(d.deduced);
  return true;
}

namespace {

// The one function a name designates: a plain function, or a template with explicit
// arguments for all its parameters ("f<int>"); null for a set.
// The template a namespace declared when "N::" (or "A::B::") stands before the name of a
// function template's definition; the qualifier's tokens then leave the cached
// declaration, which is read inside that namespace. Null otherwise.
a_symbol *namespace_qualified_template(a_function_template_info *info, a_locator *locator) {
  if (!info->has_body || info->name_token == nullptr)
    return nullptr;
  // The tokens before the name: identifier "::" pairs.
  std::vector<a_cached_token *> before;
  for (a_cached_token *t = info->definition.first; t != nullptr && t != info->name_token; t = t->next)
    before.push_back(t);
  size_t end = before.size();
  size_t start = end;
  while (start >= 2 && before[start - 1]->code == tok_colon_colon &&
         before[start - 2]->code == tok_identifier)
    start -= 2;
  if (start == end)
    return nullptr;
  a_namespace_ptr ns = nullptr;
  for (size_t i = start; i < end; i += 2) {
    a_locator l = before[i]->extra.locator;
    l.symbol = nullptr;
    a_symbol *s = ns == nullptr ? id_lookup(&l, LUF_NAMESPACES_ONLY | LUF_SCOPE_WALK)
                                : lookup_in_namespace(ns, &l, LUF_NAMESPACES_ONLY);
    while (s != nullptr && s->kind == sk_namespace_projection)
      s = s->kind_data.projected;
    if (s == nullptr || s->kind != sk_namespace)
      return nullptr;
    ns = s->kind_data.name_space;
  }
  a_locator l = *locator;
  l.symbol = nullptr;
  a_symbol *declared = lookup_in_namespace(ns, &l, 0);
  if (declared != nullptr && declared->kind == sk_overloaded_function)
    for (a_symbol *f = declared->kind_data.overload_first; f != nullptr; f = f->next)
      if (f->kind == sk_function_template)
        declared = f;
  if (declared == nullptr || declared->kind != sk_function_template)
    return nullptr;
  // The qualifier leaves the definition and the header.
  auto drop_qualifier = [](a_token_cache *cache, a_cached_token *name) {
    std::vector<a_cached_token *> tokens;
    for (a_cached_token *t = cache->first; t != nullptr && t != name; t = t->next)
      tokens.push_back(t);
    size_t from = tokens.size();
    while (from >= 2 && tokens[from - 1]->code == tok_colon_colon &&
           tokens[from - 2]->code == tok_identifier)
      from -= 2;
    if (from > 0)
      tokens[from - 1]->next = name;
    else
      cache->first = name;
  };
  drop_qualifier(&info->definition, info->name_token);
  if (info->header_name_token != nullptr)
    drop_qualifier(&info->header, info->header_name_token);
  return declared;
}
} // namespace

a_symbol *single_named_function(a_symbol *symbol, a_boolean members_too) {
  if (symbol == nullptr)
    return nullptr;
  if (symbol->kind == sk_routine)
    return symbol->kind_data.routine != nullptr ? symbol : nullptr;
  if (symbol->kind != sk_function_template)
    return nullptr;
  auto use = explicit_template_uses.find(symbol);
  if (use == explicit_template_uses.end())
    return nullptr;
  // Each overload whose parameters the explicit arguments all give makes one instance; a
  // second one makes the name ambiguous.
  a_symbol *found = nullptr;
  for (a_function_template_info *info = function_template_info_of(symbol); info != nullptr;
       info = info->next_overload) {
    if (use->second->args.size() != info->params.params.size())
      continue;
    make_param_holders(&info->params, &info->holders);
    std::vector<a_template_arg_value> args(info->params.params.size());
    a_boolean fits = true;
    for (size_t i = 0; i < args.size() && fits; ++i) {
      fits = explicit_arg_fits(&info->params, i, args, use->second->args[i], &args[i]);
      args[i].kind = info->params.params[i]->kind;
    }
    if (!fits)
      continue;
    a_function_instance *inst = function_instance(info, std::move(args), true);
    // A member template's instance is one function only when it needs no object (or, with
    // members_too, when its address is a pointer to member).
    if (inst == nullptr || inst->symbol == nullptr || inst->symbol->kind_data.routine == nullptr ||
        (info->member_of != nullptr && !members_too &&
         inst->symbol->kind_data.routine->storage_class != sc_static))
      continue;
    if (found != nullptr && found != inst->symbol)
      return nullptr;
    found = inst->symbol;
  }
  return found;
}

namespace {

// Whether the name is a function template named with explicit arguments ("f<int>") one of
// whose overloads has parameters that the arguments do not give.
a_boolean naming_template_with_open_parameters(a_symbol *symbol) {
  if (symbol == nullptr || symbol->kind != sk_function_template)
    return false;
  auto use = explicit_template_uses.find(symbol);
  if (use == explicit_template_uses.end())
    return false;
  for (a_function_template_info *info = function_template_info_of(symbol); info != nullptr;
       info = info->next_overload)
    if (use->second->args.size() < info->params.params.size())
      return true;
  return false;
}

// The arguments of one template for a call (explicit ones first), or false.
a_boolean deduce_call_arguments(a_function_template_info *info,
                                const an_explicit_template_use *explicit_use,
                                const std::vector<an_operand *> &operands,
                                std::vector<a_template_arg_value> *result) {
  const std::vector<a_type_ptr> &patterns = pattern_types(info);
  if (operands.size() > patterns.size() && !info->has_ellipsis)
    return false;
  // Parameters the call leaves out take their default arguments.
  for (size_t i = operands.size(); i < patterns.size(); ++i)
    if (i >= info->param_has_default.size() || !info->param_has_default[i])
      return false;
  a_deduction d{&info->holders, std::vector<a_template_arg_value>(info->holders.size()), {}};
  d.given.assign(info->holders.size(), false);
  if (explicit_use != nullptr) {
    if (explicit_use->args.size() > info->params.params.size())
      return false;
    for (size_t i = 0; i < explicit_use->args.size(); ++i) {
      if (!explicit_arg_fits(&info->params, i, d.deduced, explicit_use->args[i], &d.deduced[i]))
        return false;
      d.given[i] = true;
    }
  }
  for (size_t i = 0; i < operands.size() && i < patterns.size(); ++i) {
    if (operands[i]->kind == opk_error || operands[i]->type == nullptr ||
        is_error_type(patterns[i]))
      return false;
    a_type_ptr argument = operands[i]->type;
    if (operands[i]->kind == opk_overloaded_function) {
      // A set of functions deduces only where it names one function: its type, with "&"
      // its pointer type ("&f<int>"), or with "&" before a member that needs an object its
      // pointer to member type ("&S::m").
      a_boolean address = (operands[i]->flags_a & OPA_ADDRESS_OF_OPERAND) != 0;
      auto type_of = [address](a_symbol *f) -> a_type_ptr {
        a_routine_ptr routine = f->kind_data.routine;
        if (f->kind != sk_member_function || routine->storage_class == sc_static)
          return address ? make_pointer_type(routine->type, 0) : routine->type;
        a_type_ptr cls = f_skip_typerefs(routine->type)->variant.routine.extra_info->class_type;
        return address && cls != nullptr ? make_ptr_to_member_type(routine->type, cls, 0) : nullptr;
      };
      a_symbol *set = operands[i]->value.symbol;
      // A template named with fewer arguments than it has parameters ("foo<int>" beside
      // "foo<T, U>"): the name gives no one function, and deduces nothing.
      if (naming_template_with_open_parameters(set))
        continue;
      a_symbol *one = single_named_function(set, address);
      if (one == nullptr && set != nullptr && set->kind == sk_overloaded_function) {
        // Each function of the set is tried: the one function that deduces gives the
        // arguments; none, or more than one, leaves the parameter undeduced.
        a_deduction found = d;
        int fitting = 0;
        for (a_symbol *f = set->kind_data.overload_first; f != nullptr; f = f->next) {
          if ((f->kind != sk_routine && f->kind != sk_member_function) || f->kind_data.routine == nullptr ||
              type_of(f) == nullptr)
            continue;
          a_deduction trial = d;
          if (deduce_from_call_argument(patterns[i], type_of(f), &trial)) {
            found = std::move(trial);
            ++fitting;
          }
        }
        if (fitting == 1)
          d = std::move(found);
        continue;
      }
      if (one == nullptr || type_of(one) == nullptr)
        continue;
      argument = type_of(one);
    }
    if (!deduce_from_call_argument(patterns[i], argument, &d))
      return false;
  }
  for (size_t i = 0; i < d.deduced.size(); ++i) {
    d.deduced[i].kind = info->params.params[i]->kind;
    if (d.deduced[i].kind == tpk_type       ? d.deduced[i].type == nullptr
        : d.deduced[i].kind == tpk_template ? d.deduced[i].templ == nullptr
                                            : d.deduced[i].constant == nullptr)
      return false;
  }
  *result = std::move(d.deduced);
  return true;
}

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
} // namespace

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

// A constant argument P of a pattern against A: a stand-in takes A (or must hold it).
// Ordering two patterns, A may be the other's stand-in or an expression over them.
a_boolean deduce_constant_arg(a_constant_ptr p, a_constant_ptr a, a_deduction *d) {
  if (a->kind == ck_integer)
    return deduce_constant(p, integer_constant_value(a), d);
  // Addresses are the same when they name one entity.
  auto same = [](a_constant_ptr x, a_constant_ptr y) {
    return x == y ||
           (x->kind == y->kind && (x->kind == ck_address || x->kind == ck_ptr_to_member) &&
            compare_constants_exact(x, y)) ||
           (x->kind == ck_template_param && same_stand_in_constants(x, y));
  };
  int index = holder_index_of_constant(*d, p);
  if (index < 0 && p->kind == ck_template_param && p->variant.templ_param.kind == template_param_expression &&
      a->kind == ck_template_param && a->variant.templ_param.kind == template_param_expression) {
    d->expression_pairs.push_back({p, a});
    return true;
  }
  if (index < 0)
    return same(p, a);
  a_template_arg_value &slot = d->deduced[index];
  if (slot.constant != nullptr)
    return same(slot.constant, a);
  slot.constant = a;
  return true;
}

// The value of a constant written with the deduction's stand-ins, its arguments deduced
// ("-N", "N + M"); false when it is not an integer so known.
a_boolean value_with_deduced_args(a_constant_ptr c, const a_deduction &d, a_constant *value);
a_boolean same_with_deduced_args(a_constant_ptr p, a_constant_ptr a, const a_deduction &d);

// "sizeof" of a type written with a partial specialization's parameters ("sizeof(A<T>)"):
// its tokens read again with the arguments deduced for them, quietly, as a value or (type
// set) as the operand's type name. False when a deduced argument is missing or the reading
// fails.
a_boolean read_measured_with_deduced_args(an_expr_node_ptr node, const a_deduction &d, a_constant *value,
                                          a_type_ptr *type) {
  auto found = measured_operands.find(node);
  if (found == measured_operands.end())
    return false;
  a_class_template_info *spec = const_cast<a_class_template_info *>(found->second.spec);
  if (spec == nullptr || d.holders != &spec->holders || d.deduced.size() != spec->holders.size())
    return false;
  std::vector<a_template_arg_value> args = d.deduced;
  for (size_t i = 0; i < args.size(); ++i) {
    args[i].kind = (*d.holders)[i].kind;
    if (args[i].kind == tpk_type       ? args[i].type == nullptr
        : args[i].kind == tpk_template ? args[i].templ == nullptr
                                       : args[i].constant == nullptr)
      return false;
  }
  // A value read with another partial specialization's stand-ins ("A<U>::value" while the
  // two are ordered) names a member of a dependent instance: no value is known.
  if (value != nullptr)
    for (const a_cached_token *t = found->second.tokens.first; t != nullptr; t = t->next)
      for (size_t i = 0; t->code == tok_identifier && t->extra_kind == ctk_locator &&
                         i < spec->params.size() && i < args.size();
           ++i)
        if (spec->params[i]->name != nullptr && spec->params[i]->name == t->extra.locator.header &&
            (args[i].kind == tpk_type      ? type_names_template_stand_in(args[i].type)
             : args[i].kind == tpk_nontype ? args[i].constant->kind == ck_template_param
                                           : false))
          return false;
  a_boolean saved_reading = reading_partial_specialization_pattern;
  reading_partial_specialization_pattern = false;
  a_boolean ok = false;
  {
    a_substitution_trial trial;
    push_template_param_bindings(spec, args);
    rescan_reusable_token_cache(&found->second.tokens);
    if (type == nullptr) {
      a_constant_ptr measured = scan_nontype_template_arg(node->type);
      ok = measured != nullptr && measured->kind == ck_integer;
      if (ok) {
        *value = *measured;
        value->type = node->type;
      }
    } else {
      get_token(); // sizeof
      if (curr_token == tok_lparen) {
        get_token();
        if (declaration_starts_here(dsh_type_id)) {
          *type = error_type();
          scan_type_name(type, nullptr, nullptr);
          ok = curr_token == tok_rparen && !is_error_type(*type);
        }
      }
      while (curr_token != tok_end_of_source)
        get_token();
    }
    end_cached_replay();
    pop_template_param_bindings();
    ok = ok && !trial.failed;
  }
  reading_partial_specialization_pattern = saved_reading;
  return ok;
}

a_boolean measured_value_with_deduced_args(an_expr_node_ptr node, const a_deduction &d, a_constant *value) {
  return read_measured_with_deduced_args(node, d, value, nullptr);
}

// Whether an expression over stand-ins measures a type written with them ("sizeof(A<T>)"):
// one whose value is not known once the arguments are deduced matches nothing.
a_boolean measures_written_type(an_expr_node_ptr node) {
  if (node == nullptr)
    return false;
  if (node->kind == enk_sizeof || measured_operands.count(node) != 0)
    return measured_operands.count(node) != 0;
  if (node->kind == enk_constant) {
    a_constant_ptr c = node->variant.constant;
    return c != nullptr && c->kind == ck_template_param && c->variant.templ_param.kind == template_param_expression &&
           measures_written_type(static_cast<an_expr_node_ptr>(c->variant.templ_param.words[0]));
  }
  if (node->kind != enk_operation)
    return false;
  for (an_expr_node_ptr operand = node->variant.operation.operands; operand != nullptr; operand = operand->next)
    if (measures_written_type(operand))
      return true;
  return false;
}

a_boolean expression_value_with_deduced_args(an_expr_node_ptr node, const a_deduction &d,
                                             a_constant *value) {
  if (node == nullptr)
    return false;
  if (node->kind != enk_sizeof && measured_operands.count(node) != 0)
    return measured_value_with_deduced_args(node, d, value);
  if (node->kind == enk_constant)
    return value_with_deduced_args(node->variant.constant, d, value);
  if (node->kind == enk_sizeof) {
    // "sizeof(T)": the size of the type deduced for T.
    int index = holder_index_of_type(d, f_skip_typerefs(node->variant.sizeof_info.operand.type));
    if (index < 0)
      return measured_value_with_deduced_args(node, d, value);
    if (d.deduced[index].type == nullptr)
      return false;
    a_type_ptr type = f_skip_typerefs(d.deduced[index].type);
    if (is_class_struct_union_type(type))
      f_instantiate_template_class(type);
    if (type->kind == tk_template_param || is_incomplete_type(type) || is_routine_type(type))
      return false;
    make_unsigned_integer_constant(value, type->size, targ_size_t_int_kind);
    value->type = node->type;
    return true;
  }
  if (node->kind != enk_operation)
    return false;
  std::vector<a_constant> operands;
  for (an_expr_node_ptr operand = node->variant.operation.operands; operand != nullptr;
       operand = operand->next) {
    operands.emplace_back();
    if (!expression_value_with_deduced_args(operand, d, &operands.back()))
      return false;
  }
  an_expr_operator_kind op = node->variant.operation.kind;
  a_boolean not_folded = false, dependent = false;
  a_source_position position = curr_token_pos;
  if (op == eok_question && operands.size() == 3) {
    *value = integer_constant_value(&operands[0]) != 0 ? operands[1] : operands[2];
  } else if (op == eok_cast && operands.size() == 1) {
    *value = operands[0];
    type_change_constant(value, node->type, false, true, false, false, false, &not_folded, &position);
  } else if (operands.size() == 1) {
    unary_operation(op, &operands[0], node->type, value, true, false, &not_folded, &dependent, &position);
  } else if (operands.size() == 2) {
    binary_operation(op, &operands[0], &operands[1], node->type, value, true, false, &not_folded,
                     &dependent, &position);
  } else {
    return false;
  }
  return !not_folded && !dependent && value->kind == ck_integer;
}

// The parameter whose stand-in the constant is (inside an expression a copy of the
// holder), or -1.
int holder_index_in_expression(const a_deduction &d, a_constant_ptr c) {
  int index = holder_index_of_constant(d, c);
  for (size_t i = 0; i < d.holders->size() && index < 0; ++i) {
    a_constant_ptr holder = (*d.holders)[i].constant;
    if ((*d.holders)[i].kind == tpk_nontype && holder != nullptr && holder->kind == ck_template_param &&
        holder->variant.templ_param.kind == template_param_nontype_reference &&
        same_stand_in_constants(holder, c))
      index = static_cast<int>(i);
  }
  return index;
}

a_boolean value_with_deduced_args(a_constant_ptr c, const a_deduction &d, a_constant *value) {
  if (c == nullptr)
    return false;
  if (c->kind == ck_integer) {
    *value = *c;
    return true;
  }
  if (c->kind != ck_template_param)
    return false;
  if (c->variant.templ_param.kind == template_param_expression)
    return expression_value_with_deduced_args(static_cast<an_expr_node_ptr>(c->variant.templ_param.words[0]),
                                              d, value);
  // Inside an expression the stand-in is a copy of the holder: both name one parameter.
  int index = holder_index_in_expression(d, c);
  if (index < 0 || d.deduced[index].constant == nullptr || d.deduced[index].constant->kind != ck_integer)
    return false;
  *value = *d.deduced[index].constant;
  return true;
}

a_boolean same_expression_with_deduced_args(an_expr_node_ptr p, an_expr_node_ptr a, const a_deduction &d) {
  if (p == a)
    return true;
  if (p == nullptr || a == nullptr || p->kind != a->kind)
    return false;
  if (p->kind == enk_constant)
    return same_with_deduced_args(p->variant.constant, a->variant.constant, d);
  if (p->kind == enk_error) {
    // Kept as tokens: a parameter of P where A has the parameter deduced for it.
    auto found = measured_operands.find(a);
    if (found == measured_operands.end() || found->second.spec == nullptr)
      return false;
    const std::vector<a_template_arg_value> &other = found->second.spec->holders;
    return kept_tokens_alike(
        p, a,
        [&](size_t i, size_t j) {
          if (i >= d.deduced.size() || j >= other.size() || d.deduced[i].kind != other[j].kind)
            return false;
          const a_template_arg_value &x = d.deduced[i], &y = other[j];
          return x.kind == tpk_type ? x.type != nullptr && f_identical_types(x.type, y.type, 0)
                 : x.kind == tpk_template
                     ? x.templ != nullptr && x.templ == y.templ
                     : x.constant != nullptr && same_stand_in_constants(x.constant, y.constant);
        },
        [&](size_t i, const a_cached_token *name) {
          // A template template parameter deduced as the template the other names ("TT<T>::value"
          // with TT deduced as A, and "A<T>::value").
          return i < d.deduced.size() && d.deduced[i].kind == tpk_template &&
                 d.deduced[i].templ != nullptr && name->extra_kind == ctk_locator &&
                 d.deduced[i].templ->header == name->extra.locator.header;
        });
  }
  if (p->kind == enk_sizeof) {
    a_type_ptr pt = p->variant.sizeof_info.operand.type, at = a->variant.sizeof_info.operand.type;
    int index = holder_index_of_type(d, f_skip_typerefs(pt));
    if (index >= 0)
      return d.deduced[index].type != nullptr && f_identical_types(d.deduced[index].type, at, 0);
    // A type written with the parameters ("sizeof(A<T>)" against "sizeof(A<U *>)"), made
    // with the arguments deduced.
    a_type_ptr made = nullptr;
    if (measured_operands.count(p) != 0)
      return read_measured_with_deduced_args(p, d, nullptr, &made) && f_identical_types(made, at, 0);
    return f_identical_types(pt, at, 0);
  }
  if (p->kind != enk_operation || p->variant.operation.kind != a->variant.operation.kind ||
      !f_identical_types(p->type, a->type, 0))
    return false;
  an_expr_node_ptr x = p->variant.operation.operands, y = a->variant.operation.operands;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
    if (!same_expression_with_deduced_args(x, y, d))
      return false;
  return x == nullptr && y == nullptr;
}

// Whether a constant written with the deduction's stand-ins is, its arguments deduced, the
// constant A written with another template's ("N * 2" with N deduced as M, and "M * 2").
a_boolean same_with_deduced_args(a_constant_ptr p, a_constant_ptr a, const a_deduction &d) {
  if (p == nullptr || a == nullptr)
    return p == a;
  if (p->kind == ck_template_param && p->variant.templ_param.kind == template_param_expression)
    return a->kind == ck_template_param && a->variant.templ_param.kind == template_param_expression &&
           same_expression_with_deduced_args(static_cast<an_expr_node_ptr>(p->variant.templ_param.words[0]),
                                             static_cast<an_expr_node_ptr>(a->variant.templ_param.words[0]), d);
  int index = p->kind == ck_template_param ? holder_index_in_expression(d, p) : -1;
  if (index >= 0)
    return d.deduced[index].constant != nullptr && same_stand_in_constants(d.deduced[index].constant, a);
  return same_stand_in_constants(p, a);
}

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

void check_member_definition_prototype(a_member_definition *def, a_class_template_info *owner);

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

a_class_instance *instance_enclosing_member_class(a_type_ptr cls,
                                                  std::vector<a_symbol_header *> *path);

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

// Mode "none" with request information: a routine instance that is not local to the unit
// (inline, static, or of an unnamed namespace) and another unit defines.
a_boolean routine_instance_defined_elsewhere(a_routine_ptr r, a_boolean inline_template) {
  // "static" on a member routine says it takes no object, not that it is local.
  a_boolean is_static = r->storage_class == sc_static && !r->source_corresp.is_class_member;
  if (instantiation_mode != 0 || inline_template || r->is_inline || is_static ||
      r->source_corresp.name_linkage == nlk_internal || is_in_unnamed_scope(&r->source_corresp))
    return false;
  return instance_defined_elsewhere(mangled_routine_name(r));
}

a_boolean variable_instance_defined_elsewhere(a_variable_ptr v) {
  if (instantiation_mode != 0 || (v->storage_class == sc_static && !v->source_corresp.is_class_member) ||
      v->source_corresp.name_linkage == nlk_internal || is_in_unnamed_scope(&v->source_corresp))
    return false;
  return instance_defined_elsewhere(mangled_variable_name(v));
}

// Whether an instance needs its member defined outside the class: a static data member,
// a constructor, destructor or operator, a virtual function, or a function that is used or
// named by an "instantiate" pragma (and by no "do_not_instantiate" pragma).
void collect_namespace_scopes(an_il_scope_ptr scope, std::vector<an_il_scope_ptr> &scopes);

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
} // namespace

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

namespace {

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

a_class_instance *member_of_class_instance(const a_source_correspondence &corresp);
void collect_namespace_scopes(an_il_scope_ptr scope, std::vector<an_il_scope_ptr> &scopes);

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

a_boolean read_function_instance_definition(a_function_template_info *info, a_function_instance *inst);
a_member_template_definition *outside_definition_of(a_function_template_info *info);

// Whether a member whose body an instance holds is needed: called or its address taken,
// or one that the instance's objects or its virtual table use (constructors, destructor,
// copy assignment, the class's own new and delete, virtual functions), or every member of
// an explicitly instantiated class or in mode "all".
a_boolean held_member_needed(const a_held_member_body &held, a_boolean *only_mode_all) {
  *only_mode_all = false;
  a_routine_ptr r = held.body->symbol != nullptr ? held.body->symbol->kind_data.routine : nullptr;
  if (r == nullptr)
    return true;
  if (held.inst->explicitly_instantiated || r->called || r->address_taken ||
      r->instantiation_requested || r->is_virtual ||
      in_explicitly_instantiated_member_class(class_of_member_routine(r)))
    return true;
  if (r->special_kind == 2)
    return true;
  // Copy constructors are used where objects are copied; another constructor, the default
  // one too, only when a construction chose it ("vec(const vec<n - 1> &, double)" would
  // otherwise need the next instance down without end; "pair() : first()" is not read for a
  // member type without a default constructor).
  if (r->special_kind == 1)
    return is_copy_constructor(r, class_of_member_routine(r), nullptr, false);
  if (r->special_kind == 4 && (r->operator_kind <= 4 || r->operator_kind == 15))
    return true;
  // Needed only because mode "all" defines every member: counted against the template.
  a_class_template_info *templ =
      held.inst->source->primary != nullptr ? held.inst->source->primary : held.inst->source;
  *only_mode_all = true;
  return defined_in_mode_all(templ, &held.body->symbol->decl_position);
}

a_boolean held_member_dropped(const a_held_member_body &held) {
  a_symbol *symbol = held.body->symbol;
  return symbol == nullptr || symbol->kind_data.routine == nullptr ||
         specialized_member_routines.count(symbol->kind_data.routine) != 0;
}

// The held bodies of the members now needed, each read with its instance's parameters
// bound; false when there was none.
a_boolean parse_needed_member_bodies() {
  a_boolean parsed = false;
  for (size_t i = 0; i < held_member_bodies.size(); ++i) {
    a_held_member_body held = held_member_bodies[i];
    if (held.body == nullptr)
      continue;
    // A body that used a name undeclared where its template is defined was reported
    // there: it is not read again.
    if (held_member_dropped(held) ||
        (held.inst->source->definition_errors && !held.inst->source->member_bodies_unchecked)) {
      discard_deferred_member_body(held.body);
      held_member_bodies[i].body = nullptr;
      continue;
    }
    a_boolean only_mode_all = false;
    if (!held_member_needed(held, &only_mode_all))
      continue;
    held_member_bodies[i].body = nullptr;
    parsed = true;
    if (!only_mode_all && instance_recursion_too_deep(&held.inst->origin, held.body->symbol,
                                    &held.body->symbol->decl_position)) {
      discard_deferred_member_body(held.body);
      continue;
    }
    a_routine_ptr r = held.body->symbol->kind_data.routine;
    if (held.inst->inline_members_emitted && !r->compiler_generated)
      r->emit_instantiation = 1;
    const an_instance_origin *saved_origin = reading_origin;
    reading_origin = only_mode_all ? nullptr : &held.inst->origin;
    instantiation_stack.push_back(held.inst);
    push_template_param_bindings(held.inst->source, held.inst->source_args,
                                 plain_class_enclosing(held.inst->templ), held.visible_until);
    // Needed where it was first used, else (a constructor, a virtual function) where its
    // class was.
    a_source_position needed_at = first_use_of(r);
    if (needed_at.seq == 0)
      needed_at = held.inst->needed_at;
    a_reading_context context(held.body->symbol, needed_at);
    parse_deferred_member_bodies(held.body);
    pop_template_param_bindings();
    instantiation_stack.pop_back();
    reading_origin = saved_origin;
  }
  return parsed;
}
} // namespace
a_prototype_reading prototype_reading;

namespace {

a_boolean mentions_stand_in(a_type_ptr type, int depth = 0) {
  if (type == nullptr || depth > 32)
    return false;
  type = f_skip_typerefs(type);
  switch (type->kind) {
  case tk_template_param:
    return true;
  case tk_pointer:
    return mentions_stand_in(type_pointed_to(type), depth + 1);
  case tk_ptr_to_member:
    return mentions_stand_in(type->variant.ptr_to_member.class_type, depth + 1) ||
           mentions_stand_in(type->variant.ptr_to_member.member_type, depth + 1);
  case tk_array:
    return type->variant.array.bound_not_constant ||
           mentions_stand_in(type->variant.array.element_type, depth + 1);
  case tk_routine: {
    a_type_ptr member_of = type->variant.routine.extra_info->class_type;
    if (member_of != nullptr && mentions_stand_in(member_of, depth + 1))
      return true;
    if (mentions_stand_in(type->variant.routine.return_type, depth + 1))
      return true;
    for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr;
         p = p->next)
      if (mentions_stand_in(p->type, depth + 1))
        return true;
    return false;
  }
  case tk_class:
  case tk_struct:
  case tk_union:
  case tk_integer:
    if (a_class_instance *inst = class_instance_of(type))
      for (const a_template_arg_value &arg : inst->args)
        if (arg.kind == tpk_type ? mentions_stand_in(arg.type, depth + 1)
            : arg.kind == tpk_nontype
                ? arg.constant == nullptr || arg.constant->kind == ck_template_param
                : false)
          return true;
    // A class nested in one.
    if (type->source_corresp.is_class_member && type->source_corresp.parent != nullptr)
      return mentions_stand_in(static_cast<a_type_ptr>(type->source_corresp.parent), depth + 1);
    // A class the definition read defines in its body: its members may name the parameters.
    if (reading_prototype && type->kind != tk_integer &&
        type->variant.class_struct_union.extra_info != nullptr &&
        type->variant.class_struct_union.extra_info->is_local)
      return true;
    return false;
  default:
    return false;
  }
}

a_boolean symbol_depends_on_params(a_symbol *s) {
  if (s == nullptr)
    return true;
  if ((s->flags1 & SF1_IS_CLASS_MEMBER) && s->parent != nullptr &&
      mentions_stand_in(static_cast<a_type_ptr>(s->parent)))
    return true;
  switch (s->kind) {
  case sk_constant:
    return s->kind_data.constant == nullptr || s->kind_data.constant->kind == ck_template_param ||
           mentions_stand_in(s->kind_data.constant->type);
  case sk_type:
  case sk_class_or_struct_tag:
  case sk_union_tag:
  case sk_enum_tag:
    return mentions_stand_in(s->kind_data.type);
  case sk_variable:
  case sk_static_data_member:
    return s->kind_data.variable == nullptr || mentions_stand_in(s->kind_data.variable->type);
  case sk_field:
    return s->kind_data.field == nullptr || mentions_stand_in(s->kind_data.field->type);
  case sk_routine:
  case sk_member_function:
    return s->kind_data.routine == nullptr || mentions_stand_in(s->kind_data.routine->type);
  case sk_parameter:
    return s->kind_data.parameter == nullptr || mentions_stand_in(s->kind_data.parameter->type);
  case sk_overloaded_function:
    for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
      if (symbol_depends_on_params(f))
        return true;
    return false;
  case sk_class_template:
    // The template read, or the primary of the partial specialization read.
    return prototype_reading.templ != nullptr &&
           (template_info_of(s) == prototype_reading.templ ||
            template_info_of(s) == prototype_reading.templ->primary);
  case sk_function_template:
  case sk_namespace:
  case sk_keyword:
    return false;
  default:
    return true;
  }
}

// Whether the tokens from "from" on, after a class template's name, leave it alone or give
// it its own parameters in order ("A", "A<T, N>").
a_boolean names_own_instance(const std::vector<const a_cached_token *> &tokens, size_t from,
                             const a_class_template_info &templ) {
  if (from >= tokens.size() || tokens[from]->code != tok_lt)
    return true;
  size_t k = from + 1;
  for (size_t i = 0; i < templ.params.size(); ++i, k += 2) {
    if (k + 1 >= tokens.size() || tokens[k]->code != tok_identifier || templ.params[i]->name == nullptr ||
        tokens[k]->extra.locator.header != templ.params[i]->name)
      return false;
    if (tokens[k + 1]->code != (i + 1 == templ.params.size() ? tok_gt : tok_comma))
      return false;
  }
  return !templ.params.empty();
}

// Whether the tokens from "from" on, after a class template's name, give it an argument
// list that names none of the parameters being read ("A<int>", "A<B<char>, 2>").
a_boolean names_independent_instance(const std::vector<const a_cached_token *> &tokens,
                                     size_t from) {
  if (from >= tokens.size() || tokens[from]->code != tok_lt)
    return false;
  int angles = 0, parens = 0;
  for (size_t k = from; k < tokens.size(); ++k) {
    const a_cached_token *t = tokens[k];
    if (t->code == tok_lparen || t->code == tok_lbracket) {
      ++parens;
    } else if (t->code == tok_rparen || t->code == tok_rbracket) {
      --parens;
    } else if (parens == 0 && t->code == tok_lt) {
      ++angles;
    } else if (parens == 0 && t->code == tok_gt) {
      if (--angles == 0)
        return true;
    } else if (parens == 0 && t->code == tok_shift_right) {
      return false;
    } else if (t->code == tok_identifier && t->extra_kind == ctk_locator &&
               prototype_reading.param_names.count(t->extra.locator.header) != 0) {
      return false;
    } else if (t->code == tok_semicolon || t->code == tok_lbrace || t->code == tok_rbrace ||
               t->code == tok_end_of_source) {
      return false;
    }
  }
  return false;
}

// Whether the statement around a message's position (back to the ";", "{" or "}" before
// it, on to the one after it, outside parentheses) names nothing that depends on the
// parameters. Names after "." and "->" count through their object; the name an error 20
// ("is undefined") stands at is that name.
a_boolean statement_independent_at(an_error_code number, const a_source_position *pos) {
  if (const a_cached_token *name = prototype_reading.declared_name)
    if (name->position.seq == pos->seq && name->position.column == pos->column &&
        (number == 135 || number == 147 || number == 246 || number == 493 || number == 536 ||
         number == 539 || number == 541))
      return true;
  if (prototype_reading.only_declaration)
    return false;
  const std::vector<const a_cached_token *> &tokens = prototype_reading.tokens;
  size_t at = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i]->position.seq == pos->seq && tokens[i]->position.column == pos->column) {
      at = i;
      break;
    }
  if (at == tokens.size() || tokens[at]->code == tok_lbrace || tokens[at]->code == tok_rbrace)
    return false;
  // A name declared twice in one scope (a member, a member typedef, an enumerator): the
  // names alone decide it, whatever the types written with them.
  if ((number == 101 || number == 256) && tokens[at]->code == tok_identifier)
    return true;
  // The class template read, incomplete inside its own body whatever its arguments: named
  // alone (its injected name) or with its own parameters ("struct In : A<T> {};").
  if (number == 70 && tokens[at]->code == tok_identifier && prototype_reading.templ != nullptr &&
      prototype_reading.templ->primary == nullptr && prototype_reading.templ->symbol != nullptr &&
      tokens[at]->extra.locator.header == prototype_reading.templ->symbol->header &&
      (names_own_instance(tokens, at + 1, *prototype_reading.templ) ||
       names_independent_instance(tokens, at + 1)))
    return instantiation_stack.size() == 1; // not an instance the reading made
  // A member of such an instance's type ("A<char> m;"), reported at its name.
  if (number == 70 && tokens[at]->code == tok_identifier && at > 0 &&
      tokens[at - 1]->code == tok_gt && prototype_reading.templ != nullptr &&
      prototype_reading.templ->primary == nullptr && prototype_reading.templ->symbol != nullptr) {
    size_t name = at - 1;
    for (int depth = 0; name > 0; --name) {
      depth += tokens[name]->code == tok_gt ? 1 : tokens[name]->code == tok_lt ? -1 : 0;
      if (depth == 0)
        break;
    }
    if (name > 0 && tokens[name]->code == tok_lt) {
      const a_cached_token *t = tokens[name - 1];
      a_token_kind start = name > 1 ? tokens[name - 2]->code : tok_end_of_source;
      if (t->code == tok_identifier &&
          t->extra.locator.header == prototype_reading.templ->symbol->header &&
          (start == tok_semicolon || start == tok_lbrace || start == tok_rbrace ||
           start == tok_colon) &&
          (names_own_instance(tokens, name, *prototype_reading.templ) ||
           names_independent_instance(tokens, name)))
        return instantiation_stack.size() == 1;
    }
  }
  // A member class, or a partial specialization of a member class template, defined twice.
  if (number == 247 && tokens[at]->code == tok_identifier && at > 0 &&
      (tokens[at - 1]->code == kw_struct || tokens[at - 1]->code == kw_class ||
       tokens[at - 1]->code == kw_union))
    return true;
  size_t first = at;
  for (int depth = 0; first > 0; --first) {
    a_token_kind code = tokens[first - 1]->code;
    if (depth <= 0 && (code == tok_semicolon || code == tok_lbrace || code == tok_rbrace))
      break;
    depth += code == tok_rparen ? 1 : code == tok_lparen ? -1 : 0;
  }
  size_t last = at;
  for (int depth = 0; last < tokens.size(); ++last) {
    a_token_kind code = tokens[last]->code;
    if (depth <= 0 && (code == tok_semicolon || code == tok_lbrace || code == tok_rbrace ||
                       code == tok_end_of_source))
      break;
    depth += code == tok_lparen ? 1 : code == tok_rparen ? -1 : 0;
  }
  a_token_kind before = tok_end_of_source;
  for (size_t k = first; k < last; ++k) {
    const a_cached_token *t = tokens[k];
    a_token_kind prior = before;
    before = t->code;
    if (t->code == kw_this)
      return false;
    if (t->code != tok_identifier || t->extra_kind != ctk_locator)
      continue;
    // An undeclared name, or a member function declared again with the same parameter
    // types as the stand-ins give them (the same for every instance).
    if (prior == tok_dot || prior == tok_arrow || ((number == 20 || number == 403) && k == at))
      continue;
    a_symbol_header *header = t->extra.locator.header;
    if (header == nullptr || (t->extra.locator.qual_flags & LQ_QUALIFIED))
      return false;
    // A member function declared again: two parameter lists alike with the parameters'
    // stand-ins (or the class's own name) are alike whatever the arguments.
    if (number == 403 && (prototype_reading.param_names.count(header) != 0 ||
                          (prototype_reading.templ != nullptr &&
                           prototype_reading.templ->symbol != nullptr &&
                           header == prototype_reading.templ->symbol->header)))
      continue;
    if (prototype_reading.param_names.count(header) != 0)
      return false;
    a_locator locator = t->extra.locator;
    locator.symbol = nullptr;
    a_symbol *found = id_lookup(&locator, 0);
    // The name a declaration declares here: its type is written before it.
    if (found != nullptr && found->decl_position.seq == t->position.seq &&
        found->decl_position.column == t->position.column)
      continue;
    // One being declared, not entered yet ("char buf[-1]").
    if (found == nullptr && k + 1 < tokens.size() &&
        names_declared_entity(prior, tokens[k + 1]->code))
      continue;
    if (symbol_depends_on_params(found))
      return false;
  }
  return true;
}

void collect_prototype_tokens(const a_token_cache &cache) {
  for (const a_cached_token *t = cache.first; t != nullptr && t->code != tok_end_of_source;
       t = t->next)
    prototype_reading.tokens.push_back(t);
}

void note_prototype_param_names(const a_class_template_info &params) {
  for (const auto &p : params.params)
    if (p->name != nullptr)
      prototype_reading.param_names.insert(p->name);
}

// Reads a prototype (read(data)) with the tokens of its definition and the names of its
// parameters noted, and the class template whose prototype it reads (null for none);
// whether it reported errors.
a_boolean prototype_reported_errors(void (*read)(void *data), void *data,
                                    a_class_template_info *templ, const a_token_cache &tokens,
                                    std::initializer_list<const a_class_template_info *> params,
                                    const a_cached_token *declared_name, a_boolean only_declaration) {
  prototype_reading = a_prototype_reading();
  prototype_reading.templ = templ;
  prototype_reading.declared_name = declared_name;
  prototype_reading.only_declaration = only_declaration;
  collect_prototype_tokens(tokens);
  for (const a_class_template_info *p : params)
    note_prototype_param_names(*p);
  a_boolean saved_reading = reading_prototype;
  reading_prototype = true;
  a_boolean reported = report_prototype_errors(read, data, statement_independent_at) > 0;
  reading_prototype = saved_reading;
  prototype_reading = a_prototype_reading();
  return reported;
}

// The bodies of the members written in the class, held for the instance: each read now.
void read_held_member_bodies_of(a_class_instance *inst, size_t from = 0) {
  for (size_t i = from; i < held_member_bodies.size(); ++i) {
    a_held_member_body held = held_member_bodies[i];
    if (held.inst != inst || held.body == nullptr || held_member_dropped(held))
      continue;
    held_member_bodies[i].body = nullptr;
    instantiation_stack.push_back(inst);
    push_template_param_bindings(inst->source, inst->source_args, plain_class_enclosing(inst->templ),
                                 held.visible_until);
    parse_deferred_member_bodies(held.body);
    pop_template_param_bindings();
    instantiation_stack.pop_back();
  }
}

// The instance whose arguments are the stand-ins of the template's parameters; of a partial
// specialization, the primary's instance of its argument list written with its own.
a_class_instance *make_prototype_instance(a_class_template_info *templ) {
  std::vector<a_template_arg_value> holders;
  if (templ->primary != nullptr)
    holders = templ->pattern;
  else
    make_param_holders(templ, &holders);
  a_source_position position = templ->symbol->decl_position;
  a_class_instance *inst = find_or_create_instance(
      templ->primary != nullptr ? templ->primary : templ, std::move(holders), &position);
  f_instantiate_template_class(inst->type);
  return inst;
}

// The class template's prototype instance, made with the messages off (they stay off);
// null when it is incomplete or made from another definition.
a_class_instance *quiet_prototype_instance(a_class_template_info *owner) {
  keep_prototype_messages(false);
  a_class_instance *inst = make_prototype_instance(owner);
  return inst->type->incomplete || inst->source != owner ? nullptr : inst;
}

a_boolean tokens_readable_as_prototype(const a_class_template_info &params,
                                       const a_cached_token *from,
                                       const a_symbol_header *own = nullptr);

// A member function template of a prototype instance, read as its instance whose arguments
// are the stand-ins of its own parameters (declared quietly: the declaration was read
// with the class).
void read_member_function_template_prototype(a_function_template_info *info) {
  note_prototype_param_names(info->params);
  std::vector<a_template_arg_value> holders;
  make_param_holders(&info->params, &holders);
  keep_prototype_messages(false);
  a_function_instance *fi = function_instance(info, std::move(holders));
  keep_prototype_messages(true);
  if (fi->symbol == nullptr || fi->symbol->kind_data.routine == nullptr || fi->defined)
    return;
  read_function_instance_definition(info, fi);
}

// The member templates written in a prototype instance's class: each member class
// template defined there, and with "parse_templates" each member function template with
// its body there, read as prototypes too.
void read_member_template_prototypes(a_class_instance *inst, int depth = 0) {
  if (depth > 8)
    return;
  std::vector<a_function_template_info *> functions;
  for (const auto &info : unit_function_templates)
    if (parse_templates && info->member_of != nullptr &&
        f_skip_typerefs(info->member_of) == inst->type && info->has_body &&
        prototype_readable(*info))
      functions.push_back(info.get());
  std::vector<a_class_template_info *> classes;
  for (const auto &templ : unit_templates)
    if (templ->enclosing_instance == inst && templ->defined && templ->primary == nullptr &&
        !templ->definition_errors && tokens_readable_as_prototype(*templ, templ->body.first))
      classes.push_back(templ.get());
  for (a_function_template_info *info : functions)
    read_member_function_template_prototype(info);
  for (a_class_template_info *templ : classes) {
    note_prototype_param_names(*templ);
    a_class_instance *m = make_prototype_instance(templ);
    if (m->type->incomplete)
      continue;
    if (parse_templates)
      read_held_member_bodies_of(m);
    read_member_template_prototypes(m, depth + 1);
  }
}

// A class template's prototype: its head and body read with its parameters' stand-ins;
// the bodies of its members too with "parse_templates".
void read_class_template_prototype(void *data) {
  auto *templ = static_cast<a_class_template_info *>(data);
  a_boolean saved_reading_body = reading_class_prototype_body;
  reading_class_prototype_body = true;
  a_class_instance *inst = make_prototype_instance(templ);
  reading_class_prototype_body = saved_reading_body;
  if (inst->source != templ)
    return;
  if (parse_templates)
    read_held_member_bodies_of(inst);
  if (!inst->type->incomplete)
    read_member_template_prototypes(inst);
}

// Whether "template" starts a member template's header ("template <class U> int f(U);"),
// not the "template" of a name qualified by a parameter ("t.template get<1>()").
a_boolean starts_member_template(a_token_kind before, const a_cached_token *t) {
  return t->next != nullptr && t->next->code == tok_lt &&
         (before == tok_lbrace || before == tok_semicolon || before == tok_rbrace ||
          before == tok_colon || before == tok_gt);
}

// Whether the tokens of a template-id's argument list, from "<" to its ">", name nothing
// through a parameter or with "typename" or "template"; the token after ">", or null.
const a_cached_token *after_plain_template_args(const a_cached_token *lt) {
  int depth = 0;
  for (const a_cached_token *t = lt; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (t->code == kw_typename || t->code == kw_template || t->code == tok_colon_colon ||
        t->code == tok_shift_right ||
        (t->code == tok_identifier && t->extra_kind == ctk_locator &&
         (t->extra.locator.qual_flags & LQ_QUALIFIED)))
      return nullptr;
    depth += t->code == tok_lt ? 1 : t->code == tok_gt ? -1 : 0;
    if (depth == 0)
      return t->next;
  }
  return nullptr;
}

// At "A<T>::" naming the class template's prototype instance (its own name, own, with its
// parameters' names in order), and the members after it that qualify further
// ("A<T>::In::", "A<T>::template B<U>::"): the last "::" of that qualifier; else null.
const a_cached_token *own_qualifier_end(const a_cached_token *t,
                                        const a_class_template_info &params,
                                        const a_symbol_header *own) {
  if (own == nullptr || params.params.empty() || t == nullptr || t->code != tok_identifier ||
      t->extra_kind != ctk_locator || t->extra.locator.header != own ||
      (t->extra.locator.qual_flags & LQ_QUALIFIED))
    return nullptr;
  t = t->next;
  for (size_t i = 0; i < params.params.size(); ++i) {
    if (t == nullptr || t->code != (i == 0 ? tok_lt : tok_comma))
      return nullptr;
    t = t->next;
    if (t == nullptr || t->code != tok_identifier || t->extra_kind != ctk_locator ||
        params.params[i]->name == nullptr || t->extra.locator.header != params.params[i]->name)
      return nullptr;
    t = t->next;
  }
  if (t == nullptr || t->code != tok_gt || t->next == nullptr || t->next->code != tok_colon_colon)
    return nullptr;
  const a_cached_token *end = t->next;
  for (;;) {
    const a_cached_token *u = end->next;
    if (u != nullptr && u->code == kw_template)
      u = u->next;
    if (u == nullptr || u->code != tok_identifier || u->extra_kind != ctk_locator ||
        (u->extra.locator.qual_flags & LQ_QUALIFIED))
      break;
    u = u->next;
    if (u != nullptr && u->code == tok_lt)
      u = after_plain_template_args(u);
    if (u == nullptr || u->code != tok_colon_colon)
      break;
    end = u;
  }
  return end;
}

// The name that qualifies with the class template's prototype instance ("A" of "A<T>::x"):
// of a class template at namespace scope, not a partial specialization's.
const a_symbol_header *own_name_of(const a_class_template_info *templ) {
  return templ->primary == nullptr && templ->enclosing_instance == nullptr &&
                 templ->symbol != nullptr
             ? templ->symbol->header
             : nullptr;
}

// Whether a definition's tokens can be read with the stand-ins: not when they name
// something through a parameter or an instance ("T::x", "B<T>::x", any other qualified
// name), use "typename" or "template", or when a parameter is a template template
// parameter. Names qualified by the class template's own prototype instance ("A<T>::x",
// "typename A<T>::type", "typename A<T>::template B<U>::type", with own its name) are read.
a_boolean tokens_readable_as_prototype(const a_class_template_info &params,
                                       const a_cached_token *from, const a_symbol_header *own) {
  for (const auto &p : params.params)
    if (p->kind == tpk_template)
      return false;
  a_token_kind before = tok_end_of_source;
  for (const a_cached_token *t = from; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (before != tok_colon_colon) {
      const a_cached_token *start = t->code == kw_typename ? t->next : t;
      if (const a_cached_token *end = own_qualifier_end(start, params, own)) {
        t = end;
        before = tok_colon_colon;
        continue;
      }
    }
    if (t->code == kw_typename || (t->code == kw_template && !starts_member_template(before, t)))
      return false;
    if (t->code == tok_colon_colon &&
        (before == tok_gt || before == tok_shift_right || before == tok_identifier))
      return false;
    if (t->code == tok_identifier && t->extra_kind == ctk_locator &&
        (t->extra.locator.qual_flags & LQ_QUALIFIED))
      return false;
    before = t->code;
  }
  return true;
}

// The bodies no one needed: their members stay declared only.
void discard_held_member_bodies() {
  for (a_held_member_body &held : held_member_bodies) {
    if (held.body == nullptr)
      continue;
    a_symbol *symbol = held.body->symbol;
    if (symbol != nullptr && symbol->kind_data.routine != nullptr &&
        symbol->kind_data.routine->memory_region == 0) {
      symbol->kind_data.routine->has_definition = 0;
      symbol->flags1 &= ~SF1_DEFINED;
    }
    discard_deferred_member_body(held.body);
    held.body = nullptr;
  }
  held_member_bodies.clear();
}

// The held bodies of the functions of a class instance's member (one, or each of an
// overload set): their routines, whose definitions they stand for until read.
std::vector<a_routine_ptr> routines_with_held_bodies(a_symbol *member) {
  std::vector<a_routine_ptr> routines;
  if (member == nullptr)
    return routines;
  std::vector<a_symbol *> functions;
  if (member->kind == sk_overloaded_function) {
    for (a_symbol *f = member->kind_data.overload_first; f != nullptr; f = f->next)
      functions.push_back(f);
  } else {
    functions.push_back(member);
  }
  for (a_symbol *f : functions) {
    if (f->kind != sk_member_function || f->kind_data.routine == nullptr)
      continue;
    for (const a_held_member_body &held : held_member_bodies)
      if (held.body != nullptr && held.body->symbol == f) {
        routines.push_back(f->kind_data.routine);
        break;
      }
  }
  return routines;
}

// Reads the tokens from t to the end of their cache again, from a copy of them.
static void rescan_copy_of_tokens(const a_cached_token *t, a_token_cache *tail) {
  init_token_cache(tail, 1);
  for (const a_cached_token *c = t; c != nullptr && c->code != tok_end_of_source; c = c->next) {
    a_cached_token *copy = copy_of_cached_token(c);
    append_cached_token(tail, copy);
  }
  add_end_of_source_token_to_cache(tail);
  rescan_reusable_token_cache(tail);
}

// Whether a symbol is a function template or an overload set holding one.
a_boolean names_function_template(a_symbol *symbol) {
  if (symbol != nullptr && symbol->kind == sk_overloaded_function)
    for (a_symbol *f = symbol->kind_data.overload_first; f != nullptr; f = f->next)
      if (f->kind == sk_function_template)
        return true;
  return symbol != nullptr && symbol->kind == sk_function_template;
}

// Reports the errors of a class template's definition that no instance may need, where
// it is defined: a template so reported is replayed quietly for its instances, and the
// bodies of its members are not read again.
void check_class_template_prototype(a_class_template_info *templ) {
  if (templ->definition_errors ||
      !tokens_readable_as_prototype(*templ, templ->body.first, own_name_of(templ)))
    return;
  if (prototype_reported_errors(read_class_template_prototype, templ, templ, templ->body, {templ})) {
    templ->definition_errors = true;
    templ->member_bodies_unchecked = !parse_templates;
  }
}

// A definition outside a class template (a member, a member template, a member class),
// read as a member of the class template's prototype instance (made quietly: its own
// errors were given where it is defined).
template <class Definition> struct an_outside_prototype {
  Definition *def;
  a_class_template_info *owner;
};

// A member of a class template defined outside the class.
void read_member_definition_prototype(void *data) {
  auto *m = static_cast<an_outside_prototype<a_member_definition> *>(data);
  a_class_instance *inst = quiet_prototype_instance(m->owner);
  keep_prototype_messages(true);
  if (inst == nullptr)
    return;
  if (!m->def->member_class_path.empty() && m->def->member_template == nullptr) {
    // A member of a member class ("A<T>::In::f"): the class, complete.
    keep_prototype_messages(false);
    complete_outside_member_classes(inst);
    a_type_ptr cls = defined_member_class(*m->def, inst);
    keep_prototype_messages(true);
    if (cls == nullptr || class_instance_of(cls) != nullptr)
      return;
  }
  instantiation_stack.push_back(inst);
  enter_template_param_bindings(&m->def->params, inst->source_args);
  if (m->def->member_template != nullptr) {
    // A member of a member class template ("A<T>::Tm<U>::f"): of that template's instance
    // whose arguments are the stand-ins of its parameters.
    keep_prototype_messages(false);
    if (!m->def->template_path.empty())
      complete_outside_member_classes(inst);
    a_class_template_info *member = defined_member_template(*m->def, inst);
    if (member == nullptr || member->primary != nullptr)
      return;
    take_outside_member_class_template(member);
    if (!member->defined || member->params.size() != m->def->inner.params.size())
      return;
    a_class_instance *mi = make_prototype_instance(member);
    if (mi->type->incomplete || mi->source != member)
      return;
    // A member of its member class ("A<T>::Tm<U>::In::f"): that class, complete.
    if (!m->def->member_class_path.empty()) {
      complete_outside_member_classes(mi);
      a_type_ptr cls = defined_member_class(*m->def, mi);
      if (cls == nullptr || class_instance_of(cls) != nullptr)
        return;
    }
    keep_prototype_messages(true);
    instantiation_stack.push_back(mi);
    enter_template_param_bindings(&m->def->inner, mi->source_args);
  }
  reactivate_namespace_scopes(template_namespace(m->owner));
  rescan_reusable_token_cache(&m->def->tokens);
  parse_declaration(true, false, true, nullptr, nullptr);
}

void check_member_definition_prototype(a_member_definition *def, a_class_template_info *owner) {
  // Static data members are not read: an initializer "T(1, 2)" of a stand-in type is no
  // expression the prototype can read. Without "parse_templates" only the declaration is
  // checked: the member it names, and its type.
  if (!owner->defined || !def->is_function ||
      !instantiation_stack.empty() ||
      !decl_scope_is_namespace_level() || scope_entry(scope_stk_top)->kind == ssk_class ||
      !tokens_readable_as_prototype(def->inner, nullptr) ||
      !tokens_readable_as_prototype(def->params, def->member_name->next, own_name_of(owner)))
    return;
  // A qualifier whose argument list names a member of a parameter ("S<T *, T::value>::f"):
  // the stand-in has no members to name.
  for (const a_cached_token *t = def->tokens.first; t != nullptr && t != def->member_name;
       t = t->next)
    if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->next != nullptr &&
        t->next->code == tok_colon_colon)
      for (const auto &p : def->params.params)
        if (p->kind == tpk_type && p->name == t->extra.locator.header)
          return;
  // Nor one whose argument list holds a "typename" argument ("S<T, typename
  // En<C<T>::value>::type>::f"): the stand-ins' instance has no member to name.
  auto in_qualifier_args = [def](const a_cached_token *t) {
    int angles = 0, parens = 0;
    for (const a_cached_token *u = t->next; u != nullptr && u != def->member_name; u = u->next) {
      if (u->code == tok_lparen || u->code == tok_lbracket)
        ++parens;
      else if ((u->code == tok_rparen || u->code == tok_rbracket) && parens > 0)
        --parens;
      else if (parens == 0 && u->code == tok_lt)
        ++angles;
      else if (parens == 0 && u->code == tok_gt && angles-- == 0)
        return u->next != nullptr && u->next->code == tok_colon_colon;
    }
    return false;
  };
  for (const a_cached_token *t = def->tokens.first; t != nullptr && t != def->member_name; t = t->next)
    if (t->code == kw_typename && in_qualifier_args(t))
      return;
  an_outside_prototype<a_member_definition> m{def, owner};
  if (prototype_reported_errors(read_member_definition_prototype, &m, owner, def->tokens,
                                {&def->params, &def->inner}, def->member_name, !parse_templates))
    def->params.definition_errors = true;
}

// A member function template of a class template defined outside the class ("template
// <class T> template <class U> int A<T>::f(U) {...}"): read as the instance, with its own
// parameters' stand-ins, of the member template of the class template's prototype instance.
void read_member_template_definition_prototype(void *data) {
  auto *m = static_cast<an_outside_prototype<a_member_template_definition> *>(data);
  a_class_instance *inst = quiet_prototype_instance(m->owner);
  keep_prototype_messages(true);
  if (inst == nullptr)
    return;
  std::vector<a_function_template_info *> members;
  for (const auto &info : unit_function_templates)
    if (info->member_of != nullptr && f_skip_typerefs(info->member_of) == inst->type &&
        !info->has_body)
      members.push_back(info.get());
  for (a_function_template_info *info : members)
    if (outside_definition_of(info) == m->def) {
      read_member_function_template_prototype(info);
      return;
    }
}

void check_member_template_definition_prototype(a_member_template_definition *def,
                                                a_class_template_info *owner) {
  if (!owner->defined || !def->has_body || def->only_for != nullptr ||
      def->member_class_template != nullptr || !def->member_class_path.empty() ||
      !instantiation_stack.empty() || !decl_scope_is_namespace_level() ||
      scope_entry(scope_stk_top)->kind == ssk_class ||
      !tokens_readable_as_prototype(def->inner, nullptr) ||
      !tokens_readable_as_prototype(def->outer, def->member_name->next, own_name_of(owner)))
    return;
  an_outside_prototype<a_member_template_definition> m{def, owner};
  if (prototype_reported_errors(read_member_template_definition_prototype, &m, owner, def->tokens,
                                {&def->outer, &def->inner}, def->member_name, !parse_templates))
    def->definition_errors = true;
}

// A member class template of a class template defined outside the class ("template <class
// T> template <class U> struct A<T>::Tm {...};"): read as the instance, with its own
// parameters' stand-ins, of the member class template of the class template's prototype
// instance.
void read_member_class_template_definition_prototype(void *data) {
  auto *m = static_cast<an_outside_prototype<a_member_class_definition> *>(data);
  a_class_instance *inst = quiet_prototype_instance(m->owner);
  if (inst == nullptr)
    return;
  // The member classes around it ("A<T>::In::M"), complete.
  a_type_ptr cls = inst->type;
  for (size_t i = 0; i + 1 < m->def->path.size(); ++i) {
    a_locator locator = empty_locator;
    locator.header = m->def->path[i];
    locator.position = m->def->body.first->position;
    cls = class_type_of_symbol(class_member_id_lookup(&locator, cls, 0));
    if (cls == nullptr)
      return;
    cls = f_skip_typerefs(cls);
    if (cls->incomplete)
      f_instantiate_template_class(cls);
    if (cls->incomplete)
      return;
  }
  a_class_template_info *member = nullptr;
  for (const auto &templ : unit_templates)
    if (templ->enclosing_instance == inst && templ->symbol != nullptr &&
        templ->symbol->header == m->def->path.back() &&
        (templ->symbol->flags1 & SF1_IS_CLASS_MEMBER) &&
        f_skip_typerefs(static_cast<a_type_ptr>(templ->symbol->parent)) == cls)
      member = templ.get();
  if (member == nullptr)
    return;
  take_outside_member_class_template(member);
  // A partial specialization ("A<T>::M<U *>"): the one that definition made.
  if (m->def->spec_args.first != nullptr)
    for (a_class_template_info *spec : member->partial_specs)
      if (spec->body.first == m->def->body.first)
        member = spec;
  if (!member->defined || member->body.first != m->def->body.first)
    return;
  note_prototype_param_names(*member);
  keep_prototype_messages(true);
  a_class_instance *mi = make_prototype_instance(member);
  if (mi->type->incomplete)
    return;
  read_held_member_bodies_of(mi);
  read_member_template_prototypes(mi);
}

// A member class of a class template defined outside the class ("template <class T> struct
// A<T>::In {...};"): read as the member class of the class template's prototype instance,
// with the bodies of its members.
void read_member_class_definition_prototype(void *data) {
  auto *m = static_cast<an_outside_prototype<a_member_class_definition> *>(data);
  a_class_instance *inst = quiet_prototype_instance(m->owner);
  if (inst == nullptr)
    return;
  // The enclosing member classes ("A<T>::In::Deeper") quietly, then the one defined here.
  a_type_ptr cls = inst->type;
  size_t held_before = held_member_bodies.size();
  for (size_t i = 0; i < m->def->path.size(); ++i) {
    a_locator locator = empty_locator;
    locator.header = m->def->path[i];
    locator.position = m->def->body.first->position;
    cls = class_type_of_symbol(class_member_id_lookup(&locator, cls, 0));
    if (cls == nullptr)
      return;
    cls = f_skip_typerefs(cls);
    if (i + 1 == m->def->path.size()) {
      keep_prototype_messages(true);
      held_before = held_member_bodies.size();
    }
    if (cls->incomplete)
      f_instantiate_template_class(cls);
    if (cls->incomplete)
      return;
  }
  read_held_member_bodies_of(inst, held_before);
  // Its member function templates with their bodies there.
  std::vector<a_function_template_info *> functions;
  for (const auto &info : unit_function_templates)
    if (info->member_of != nullptr && f_skip_typerefs(info->member_of) == cls && info->has_body &&
        prototype_readable(*info))
      functions.push_back(info.get());
  for (a_function_template_info *info : functions)
    read_member_function_template_prototype(info);
}

void check_member_class_definition_prototype(a_member_class_definition *def,
                                             a_class_template_info *owner) {
  if (def->only_for != nullptr || !owner->defined || def->body.first == nullptr ||
      !instantiation_stack.empty() || !decl_scope_is_namespace_level() ||
      scope_entry(scope_stk_top)->kind == ssk_class ||
      !tokens_readable_as_prototype(*owner, def->body.first, own_name_of(owner)))
    return;
  an_outside_prototype<a_member_class_definition> m{def, owner};
  if (prototype_reported_errors(read_member_class_definition_prototype, &m, owner, def->body,
                                {owner}))
    def->definition_errors = true;
}

void check_member_class_template_definition_prototype(a_member_class_definition *def,
                                                      a_class_template_info *owner) {
  if (parse_templates && !def->is_template) {
    check_member_class_definition_prototype(def, owner);
    return;
  }
  if (!parse_templates || !def->is_template || def->only_for != nullptr ||
      !owner->defined || !instantiation_stack.empty() || !decl_scope_is_namespace_level() ||
      scope_entry(scope_stk_top)->kind == ssk_class ||
      !tokens_readable_as_prototype(def->inner, nullptr) ||
      !tokens_readable_as_prototype(*owner, def->body.first, own_name_of(owner)))
    return;
  an_outside_prototype<a_member_class_definition> m{def, owner};
  if (prototype_reported_errors(read_member_class_template_definition_prototype, &m, nullptr,
                                def->body, {owner, &def->inner}))
    def->definition_errors = true;
}
} // namespace

// The member templates of a plain class at namespace scope, once the class is complete:
// each member function template with a body (in the class, or outside it, "template <class
// U> int B::f(U) {...}") read as its instance with its parameters' stand-ins, and each
// member class template as the instance of its stand-ins.
a_boolean reading_plain_member_prototype = false;

namespace {

void read_plain_member_function_template_prototype(void *data) {
  reading_plain_member_prototype = true;
  read_member_function_template_prototype(static_cast<a_function_template_info *>(data));
}

void check_plain_member_function_template_prototype(a_function_template_info *info,
                                                    a_boolean outside) {
  if (!parse_templates || info->params.definition_errors || !info->has_body ||
      info->member_of == nullptr || class_instance_of(info->member_of) != nullptr ||
      info->params.enclosing_instance != nullptr || f_skip_typerefs(info->member_of)->incomplete ||
      !instantiation_stack.empty() || reading_plain_member_prototype ||
      (!outside && (!decl_scope_is_namespace_level() ||
                    scope_entry(scope_stk_top)->kind == ssk_class)) ||
      !prototype_readable(*info))
    return;
  if (prototype_reported_errors(read_plain_member_function_template_prototype, info, nullptr,
                                info->definition, {&info->params}))
    info->params.definition_errors = true;
}

void read_plain_member_class_template_prototype(void *data) {
  reading_plain_member_prototype = true;
  auto *templ = static_cast<a_class_template_info *>(data);
  note_prototype_param_names(*templ);
  read_class_template_prototype(templ);
}

void check_plain_member_class_template_prototype(a_class_template_info *templ) {
  if (!templ->defined || templ->definition_errors || templ->primary != nullptr ||
      !tokens_readable_as_prototype(*templ, templ->body.first))
    return;
  if (prototype_reported_errors(read_plain_member_class_template_prototype, templ, templ,
                                templ->body, {templ})) {
    templ->definition_errors = true;
    templ->member_bodies_unchecked = !parse_templates;
  }
}

void check_member_templates_of_plain_class_now(a_type_ptr type) {
  if (type == nullptr || !instantiation_stack.empty() ||
      reading_plain_member_prototype || class_instance_of(type) != nullptr ||
      !decl_scope_is_namespace_level() || scope_entry(scope_stk_top)->kind == ssk_class)
    return;
  type = f_skip_typerefs(type);
  if (type->incomplete)
    return;
  std::vector<a_function_template_info *> functions;
  for (const auto &info : unit_function_templates)
    if (info->member_of != nullptr && f_skip_typerefs(info->member_of) == type)
      functions.push_back(info.get());
  std::vector<a_class_template_info *> classes;
  for (const auto &templ : unit_templates)
    if (templ->symbol != nullptr && templ->enclosing_instance == nullptr &&
        (templ->symbol->flags1 & SF1_IS_CLASS_MEMBER) && templ->symbol->parent != nullptr &&
        f_skip_typerefs(static_cast<a_type_ptr>(templ->symbol->parent)) == type)
      classes.push_back(templ.get());
  for (a_function_template_info *info : functions)
    check_plain_member_function_template_prototype(info);
  for (a_class_template_info *templ : classes)
    check_plain_member_class_template_prototype(templ);
}

// A declaration "A<args>::name ..." after "template <>": declared as the member of the
// instance that it names, which the template then does not define. False for others.
// The class instance that a typedef name before "::" stands for ("A1::f" after "typedef
// A<1> A1;"), or null.
static a_type_ptr instance_named_by_typedef(const a_cached_token *t) {
  if (t->code != tok_identifier || t->next == nullptr || t->next->code != tok_colon_colon)
    return nullptr;
  a_locator locator = t->extra.locator;
  locator.symbol = nullptr;
  a_symbol *symbol = id_lookup(&locator, 0);
  if (symbol == nullptr || symbol->kind != sk_type || symbol->kind_data.type == nullptr)
    return nullptr;
  a_type_ptr type = f_skip_typerefs(symbol->kind_data.type);
  return is_class_struct_union_type(type) && class_instance_of(type) != nullptr ? type : nullptr;
}

a_boolean member_specialization(a_token_cache *tokens) {
  a_cached_token *t = tokens->first;
  a_type_ptr through_typedef = nullptr;
  while (t != nullptr && t->code != tok_end_of_source &&
         !(t->code == tok_identifier && t->next != nullptr && t->next->code == tok_lt) &&
         (through_typedef = instance_named_by_typedef(t)) == nullptr)
    t = t->next;
  if (t == nullptr || t->code != tok_identifier)
    return false;
  a_locator locator = t->extra.locator;
  locator.symbol = nullptr;
  a_symbol *symbol = id_lookup(&locator, 0);
  if (through_typedef == nullptr && template_info_of(symbol) == nullptr)
    return false;
  // The instance and the member's name, read from the tokens at the template's name.
  a_token_cache tail;
  rescan_copy_of_tokens(t, &tail);
  a_type_ptr type = through_typedef;
  if (type != nullptr)
    get_token(); // the typedef's name
  else
    type = scan_class_template_instance(symbol);
  a_symbol_header *member = nullptr;
  a_symbol *member_symbol = nullptr;
  a_boolean template_id = false;
  if (!is_error_type(type) && curr_token == tok_colon_colon) {
    get_token();
    // An operator function's name ("A<int>::operator()") reads as one identifier.
    if (curr_token == tok_identifier || (curr_token == kw_operator && coalesce_operator_name())) {
      member = curr_token_locator.header;
      template_id = peek_next_token(nullptr) == tok_lt;
      if (template_id)
        f_instantiate_template_class(type);
      if (!type->incomplete) {
        a_locator locator = curr_token_locator;
        locator.symbol = nullptr;
        member_symbol = class_member_id_lookup(&locator, type, 0);
      }
    }
  }
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  if (member == nullptr)
    return false;
  // "A<int>::f<char>": an instance of a member function template.
  if (template_id && names_function_template(member_symbol))
    return false;
  // A member of an instance explicitly instantiated, or one already used, has the
  // template's definition.
  a_class_instance *inst = class_instance_of(type);
  a_routine_ptr used = nullptr;
  if (member_symbol != nullptr && member_symbol->kind == sk_member_function &&
      member_symbol->kind_data.routine != nullptr &&
      (member_symbol->kind_data.routine->called || member_symbol->kind_data.routine->address_taken))
    used = member_symbol->kind_data.routine;
  a_boolean variable_used = member_symbol != nullptr &&
                            member_symbol->kind == sk_static_data_member &&
                            member_symbol->kind_data.variable != nullptr &&
                            named_static_members.count(member_symbol->kind_data.variable) != 0;
  a_boolean declared_before = specialized_members.count({type, member}) != 0;
  if (member_symbol != nullptr && inst != nullptr && !declared_before &&
      (inst->explicitly_instantiated || used != nullptr || variable_used)) {
    diag_at_pos_with_pos_and_sym(es_error, 1449, &t->position,
                                 inst->explicitly_instantiated ? &inst->first_explicit_position
                                                               : &null_source_position,
                                 member_symbol);
    return true;
  }
  // The member's body from the class, held until the member is needed, is not read: a
  // declaration alone ("template <> int A<int>::get() const;") leaves the definition to
  // another unit; a definition takes its place (for an overload set, the function whose
  // definition it becomes).
  std::vector<a_routine_ptr> held = routines_with_held_bodies(member_symbol);
  a_boolean defines = false;
  for (a_cached_token *c = tokens->first; c != nullptr && !defines; c = c->next)
    defines = c->code == tok_lbrace || c->code == tok_assign;
  specialized_members.insert({type, member});
  // The specialization is inline only when it says so, whatever the class body said.
  a_boolean written_inline = false;
  for (a_cached_token *c = tokens->first; c != nullptr && c->code != tok_lbrace; c = c->next)
    written_inline = written_inline || c->code == kw_inline;
  if (!defines) {
    if (held.size() == 1) {
      specialized_member_routines.insert(held[0]);
      held[0]->is_inline = written_inline;
      // Defined by a later declaration or another unit, not by the class body.
      if (held[0]->memory_region == 0) {
        held[0]->has_definition = 0;
        held[0]->source_corresp.symbol->flags1 &= ~SF1_DEFINED;
      }
    }
    return true;
  }
  for (a_routine_ptr routine : held) {
    routine->has_definition = 0;
    routine->source_corresp.symbol->flags1 &= ~SF1_DEFINED;
  }
  rescan_reusable_token_cache(tokens);
  ++reading_member_specialization;
  parse_declaration(true, false, true, nullptr, nullptr);
  --reading_member_specialization;
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  for (a_routine_ptr routine : held) {
    if (routine->memory_region != 0) {
      specialized_member_routines.insert(routine);
      routine->is_inline = written_inline;
    } else {
      routine->has_definition = 1;
      routine->source_corresp.symbol->flags1 |= SF1_DEFINED;
    }
  }
  return true;
}

// The class whose member (a function or static data member, not a template) the
// declaration in the tokens names through a qualified name, with that member; null for any
// other declaration. The tokens are read from a copy; a qualified name that cannot be read
// is reported and sets `failed`.
a_type_ptr class_of_declared_member(const a_token_cache *tokens, a_symbol **member,
                                    a_boolean *failed) {
  a_token_cache copy;
  rescan_copy_of_tokens(tokens->first, &copy);
  a_type_ptr cls = nullptr;
  while (curr_token != tok_end_of_source && curr_token != tok_lparen && curr_token != tok_assign &&
         curr_token != tok_semicolon && curr_token != tok_lbrace) {
    a_boolean qualifier_follows = false;
    if (curr_token == tok_identifier && !(curr_token_locator.qual_flags & LQ_SCANNER_BIT)) {
      a_token_kind next = peek_next_token(nullptr);
      a_locator locator = curr_token_locator;
      locator.symbol = nullptr;
      qualifier_follows = next == tok_colon_colon ||
                          (next == tok_lt && template_info_of(id_lookup(&locator, 0)) != nullptr);
      // "S::*" in the type is a pointer to member, not a qualified name.
      if (qualifier_follows && ptr_to_member_follows())
        qualifier_follows = false;
    }
    if (qualifier_follows) {
      if (!coalesce_qualified_name()) {
        *failed = true;
        break;
      }
      a_token_kind next = peek_next_token(nullptr);
      if (next == tok_lparen || next == tok_assign || next == tok_semicolon || next == tok_lbracket) {
        a_locator locator = curr_token_locator;
        a_type_ptr qualifier = locator_qualifying_class(&locator);
        a_symbol *found = qualifier != nullptr ? qualified_id_lookup(&locator, 0) : nullptr;
        // An instance of a member function template (a conversion function template's,
        // found by its conversion type) is specialized as a template's instance.
        if (found != nullptr &&
            ((found->kind == sk_member_function && !is_function_template_instance(found)) ||
             found->kind == sk_static_data_member ||
             (found->kind == sk_overloaded_function && !names_function_template(found)))) {
          cls = qualifier;
          *member = found->kind == sk_overloaded_function ? found->kind_data.overload_first : found;
        }
        break;
      }
    }
    get_token();
  }
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  return cls;
}

// "template <>" before a function declaration: the instance it names is the function
// declared, whose own definition (when it has one) stands in place of the template's.
void function_explicit_specialization(const a_source_position *position, int header_count) {
  specialization_tokens.push_back(std::make_unique<a_token_cache>());
  a_token_cache *tokens = specialization_tokens.back().get();
  init_token_cache(tokens, 1);
  a_token_nesting nesting;
  a_boolean body = false;
  while (curr_token != tok_end_of_source) {
    a_token_kind code = curr_token;
    if (nesting.at_top() && code == tok_lbrace)
      body = true;
    nesting.note(code);
    cache_curr_token(tokens);
    get_token();
    if (nesting.at_top() && (code == tok_semicolon || (body && code == tok_rbrace)))
      break;
  }
  add_end_of_source_token_to_cache(tokens);
  // A member of a class instance that is no template ("A<int>::get", "A<int>::In::f",
  // "A<int>::Tm<char>::n"): one "template <>" for each instance around it.
  a_symbol *member = nullptr;
  a_boolean failed = false;
  a_type_ptr cls = class_of_declared_member(tokens, &member, &failed);
  if (failed)
    return; // reported; the declaration declares nothing
  if (cls != nullptr) {
    a_boolean mismatch = headers_for_members_of(cls) != header_count;
    if (mismatch) {
      diag_at_pos_with_sym(es_discretionary_error, 776, position, member);
      if (header_count != 1)
        return;
    }
    a_boolean taken = member_specialization(tokens);
    // A member of a member class ("A<int>::In::f", "A<int>::Tm<char>::h"): the definition
    // outside the class template is not read for it either.
    if (taken)
      specialized_members.insert({f_skip_typerefs(cls), member->header});
    if (taken || mismatch)
      return;
  } else if (header_count == 1 && member_specialization(tokens)) {
    return;
  }
  rescan_reusable_token_cache(tokens);
  a_function_instance *instance = scan_declared_function_instance(position, true);
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
  if (instance == nullptr)
    return;
  // One "template <>" for the template and one for each class instance around it that is
  // not itself explicitly specialized ("template <> template <> int A<int>::f<char>(char)").
  a_function_template_info *templ = instance_templates[instance->symbol];
  if (1 + specialized_instances_around(templ->member_of) != header_count)
    diag_at_pos_with_sym(es_discretionary_error, 776, position, templ->params.symbol);
  a_routine_ptr routine = instance->symbol->kind_data.routine;
  if (instance->explicitly_instantiated ||
      (routine != nullptr && (routine->called || routine->address_taken))) {
    // Used or explicitly instantiated already: the template's definition is the instance's.
    diag_at_pos_with_pos_and_sym(es_error, 1449, position, &instance->first_explicit_position,
                                 instance->symbol);
    return;
  }
  // A conversion function template's instance is named by its own conversion type already.
  a_boolean conversion = templ->conversion_tokens.first != nullptr;
  // The declaration names the instance: its template's name, without the arguments.
  a_symbol_header *template_name = templ->params.symbol->header;
  a_cached_token *name = tokens->first;
  int depth = 0;
  for (; !conversion && name != nullptr && name->code != tok_end_of_source; name = name->next) {
    if (name->code == tok_lparen)
      ++depth;
    else if (name->code == tok_rparen)
      --depth;
    else if (depth == 0 && name->code == tok_identifier &&
             name->extra.locator.header == template_name && name->next != nullptr &&
             (name->next->code == tok_lparen || name->next->code == tok_lt))
      break;
  }
  if (!conversion && (name == nullptr || name->code != tok_identifier)) {
    // After an error in the declaration (reported) there may be no name to find.
    if (total_error_count() != 0)
      return;
    internal_error("function_explicit_specialization: name not found");
  }
  if (!conversion)
    name->extra.locator.header = instance->symbol->header;
  if (!conversion && name->next->code == tok_lt) {
    a_cached_token *gt = name->next;
    for (int angles = 0; gt != nullptr; gt = gt->next) {
      if (gt->code == tok_lt)
        ++angles;
      else if (gt->code == tok_gt && --angles == 0)
        break;
    }
    if (gt == nullptr)
      internal_error("function_explicit_specialization: argument list not closed");
    name->next = gt->next;
  }
  instance->defined = true; // never from the template
  instance->specialized = true;
  // A member's class declares it already: a declaration alone leaves its definition to
  // a later one or to another unit.
  a_boolean defines = false;
  for (a_cached_token *c = tokens->first; c != nullptr && !defines; c = c->next)
    defines = c->code == tok_lbrace;
  if (templ->member_of != nullptr && !defines)
    return;
  rescan_reusable_token_cache(tokens);
  parse_declaration(true, false, true, nullptr, nullptr);
  while (curr_token != tok_end_of_source)
    get_token();
  get_token();
}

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
} // namespace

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
void collect_namespace_scopes(an_il_scope_ptr scope, std::vector<an_il_scope_ptr> &scopes);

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
} // namespace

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

a_boolean type_names_template_stand_in(a_type_ptr type) { return mentions_stand_in(type); }

void check_member_templates_of_plain_class(a_type_ptr type) {
  check_member_templates_of_plain_class_now(type);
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
} // namespace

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

// Names bound where templates are defined ("dep_name"): a template's definition read where
// it stands keeps, for its instances, the function that a call or an operator whose operands
// name none of its parameters chose there (a call: one of no class member). An instance of
// a function template that the reading made is made again from its template when the
// arguments alone deduce it (not one named with explicit template arguments that they do
// not give).
void record_binding_at_template_definition(a_symbol *function, const std::vector<a_type_ptr> &operand_types,
                                           unsigned long site, unsigned long detail,
                                           an_operand_holder *arguments) {
  if (!dep_name || !reading_prototype || function == nullptr ||
      (function->kind != sk_routine && function->kind != sk_member_function) ||
      function->kind_data.routine == nullptr || mentions_stand_in(function->kind_data.routine->type))
    return;
  // A call of a class member: its naming class and access are the instance's own.
  if (detail == 0 && (function->flags1 & SF1_IS_CLASS_MEMBER))
    return;
  for (a_type_ptr type : operand_types)
    if (type == nullptr || mentions_stand_in(type))
      return;
  a_symbol *made_from = function_instance_template(function->kind_data.routine);
  if (made_from != nullptr) {
    std::vector<a_symbol *> again = deduced_function_template_instances(made_from, arguments);
    if (std::find(again.begin(), again.end(), function) == again.end())
      made_from = nullptr;
  } else if (detail != 0 && (function->flags1 & SF1_IS_CLASS_MEMBER)) {
    made_from = left_operand_member_binding();
  }
  keep_binding_from_prototype(function, site, detail, made_from);
}

namespace {

// Of static storage: one address in the unit and in a prototype's reading forked from it.
a_symbol member_binding_mark;
} // namespace

a_symbol *left_operand_member_binding() {
  member_binding_mark.flags1 = SF1_IS_CLASS_MEMBER;
  return &member_binding_mark;
}

size_t function_template_count() { return unit_function_templates.size(); }

a_boolean among_first_function_templates(const a_symbol *templ, size_t count) {
  for (size_t k = 0; k < count && k < unit_function_templates.size(); ++k)
    if (unit_function_templates[k]->params.symbol == templ)
      return true;
  return false;
}

a_symbol *binding_at_template_definition(unsigned long site, unsigned long detail) {
  if (!dep_name || reading_prototype)
    return nullptr;
  return find_recorded_dependent_lookup(site, detail);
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
