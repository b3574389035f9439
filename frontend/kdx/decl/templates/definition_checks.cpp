// The checks made where a template is defined: names its definition uses unqualified that
// nothing declares there, and dependent qualified names used as types without "typename".
#include "templates.h"
#include "templates_internal.h"

namespace {

// Templates bound where they are defined ("parse_templates"): the names that a template's
// definition uses unqualified, and not as the callee of a call with arguments (which the
// arguments' classes may still find), must be declared before it. A name counts as
// declared by the definition itself where it stands as a declarator, a parameter, a label
// or an enumerator would; anything that might be one is passed over.
a_boolean is_keyword_token(a_token_kind code) {
  return code >= kw_auto && code < tok_error && code != tok_colon_colon && code != tok_dot_star &&
         code != tok_arrow_star;
}

a_boolean ends_declarator_name(a_token_kind code) {
  switch (code) {
  case tok_semicolon: case tok_assign: case tok_comma: case tok_rparen: case tok_lbracket:
  case tok_lparen: case tok_colon: case tok_lbrace: case tok_rbrace: case tok_gt:
    return true;
  default:
    return false;
  }
}

a_boolean starts_expression_keyword(a_token_kind code) {
  switch (code) {
  case kw_return: case kw_case: case kw_throw: case kw_sizeof: case kw_new: case kw_delete:
  case kw_else: case kw_do: case kw_goto: case kw_typeid:
    return true;
  default:
    return false;
  }
}
} // namespace

a_boolean is_basic_type_keyword(a_token_kind code) {
  switch (code) {
  case kw_char: case kw_short: case kw_int: case kw_long: case kw_float: case kw_double:
  case kw_signed: case kw_unsigned: case kw_void: case kw_const: case kw_volatile: case kw_bool:
  case kw_wchar_t:
    return true;
  default:
    return false;
  }
}

a_boolean names_declared_entity(a_token_kind before, a_token_kind after) {
  if (before == kw_class || before == kw_struct || before == kw_union || before == kw_enum ||
      before == kw_typename || before == kw_namespace)
    return true;
  if (after == tok_colon && (before == tok_semicolon || before == tok_lbrace || before == tok_rbrace))
    return true; // a label
  if (before == tok_colon_colon)
    return after == tok_semicolon; // a using-declaration
  if (before == tok_comma || before == tok_lbrace)
    return after == tok_semicolon || after == tok_assign || after == tok_comma ||
           after == tok_rbrace || after == tok_lbracket || after == tok_lparen;
  if (!ends_declarator_name(after))
    return false;
  return before == tok_identifier || before == tok_star || before == tok_and || before == tok_gt ||
         before == tok_shift_right || before == tok_tilde ||
         (is_keyword_token(before) && !starts_expression_keyword(before));
}

namespace {

a_boolean passes_over_use(a_token_kind before) {
  switch (before) {
  case tok_dot: case tok_arrow: case tok_colon_colon: case tok_tilde: case tok_dot_star:
  case tok_arrow_star: case kw_template: case kw_typename: case kw_class: case kw_struct:
  case kw_union: case kw_enum: case kw_namespace: case kw_goto: case kw_operator:
    return true;
  default:
    return false;
  }
}
} // namespace

a_boolean report_names_undeclared_at_definition(const a_token_cache &tokens,
                                                const a_class_template_info &params,
                                                a_symbol_header *own_name) {
  std::unordered_set<a_symbol_header *> declared;
  declared.insert(own_name);
  for (const auto &p : params.params) {
    declared.insert(p->name);
  }
  std::unordered_set<a_symbol_header *> type_params;
  for (const auto &p : params.params)
    if (p->kind == tpk_type && p->name != nullptr)
      type_params.insert(p->name);
  a_token_kind before = tok_end_of_source, before_that = tok_end_of_source;
  // Per open "{": whether it opens a class body; whether the last "}" closed one.
  std::vector<a_boolean> braces;
  a_boolean after_class_body = false;
  // A class template's body begins with its "{".
  a_boolean class_head = tokens.first != nullptr && tokens.first->code == tok_lbrace;
  // The last tokens passed, the latest first.
  const a_cached_token *passed[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  for (a_cached_token *t = tokens.first; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    // In a function body "T::x *p" without "typename" multiplies: p is used, not declared.
    a_boolean product_operand =
        !implicit_typename && !braces.empty() && !braces.back() && passed[0] != nullptr &&
        (passed[0]->code == tok_star || passed[0]->code == tok_and) && passed[1] != nullptr &&
        passed[1]->code == tok_identifier && passed[2] != nullptr &&
        passed[2]->code == tok_colon_colon && passed[3] != nullptr &&
        passed[3]->code == tok_identifier && passed[3]->extra_kind == ctk_locator &&
        type_params.count(passed[3]->extra.locator.header) != 0 &&
        (passed[4] == nullptr ||
         (passed[4]->code != kw_typename && passed[4]->code != tok_colon_colon &&
          passed[4]->code != tok_dot && passed[4]->code != tok_arrow));
    for (int i = 4; i > 0; --i)
      passed[i] = passed[i - 1];
    passed[0] = t;
    // "int (x);": a parenthesised declarator after a type keyword; "struct S { ... } s;": a
    // declarator after a class body.
    if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->next != nullptr &&
        !product_operand &&
        (names_declared_entity(before, t->next->code) ||
         (before == tok_lparen && is_basic_type_keyword(before_that) && t->next->code == tok_rparen) ||
         (before == tok_rbrace && after_class_body &&
          (t->next->code == tok_semicolon || t->next->code == tok_comma ||
           t->next->code == tok_assign || t->next->code == tok_lbracket))))
      declared.insert(t->extra.locator.header);
    // A class key starts a class head unless it names a template parameter ("<class T>",
    // "<class T = int, class U>"); the head ends at its body's "{" or where it cannot go on.
    if (t->code == kw_class || t->code == kw_struct || t->code == kw_union || t->code == kw_enum)
      class_head = before != tok_lt && before != tok_comma;
    else if (t->code == tok_semicolon || t->code == tok_lparen || t->code == tok_rparen ||
             t->code == tok_assign || t->code == tok_rbrace)
      class_head = false;
    if (t->code == tok_lbrace) {
      braces.push_back(class_head);
      class_head = false;
    } else if (t->code == tok_rbrace) {
      after_class_body = !braces.empty() && braces.back();
      if (!braces.empty())
        braces.pop_back();
    }
    before_that = before;
    before = t->code;
  }
  a_boolean reported = false;
  before = tok_end_of_source;
  for (a_cached_token *t = tokens.first; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    a_token_kind prior = before;
    before = t->code;
    a_boolean reserved_name = t->code == tok_identifier && t->extra_kind == ctk_locator &&
                              t->extra.locator.header != nullptr &&
                              std::strncmp(t->extra.locator.header->name, "__", 2) == 0;
    if ((t->code == kw_declspec || t->code == kw_asm || t->code == kw_asm2 || reserved_name) &&
        t->next != nullptr && t->next->code == tok_lparen) {
      // Modifier, attribute, built-in and assembler operands are passed over.
      int depth = 0;
      for (t = t->next; t->code != tok_end_of_source; t = t->next) {
        if (t->code == tok_lparen)
          ++depth;
        else if (t->code == tok_rparen && --depth == 0)
          break;
      }
      if (t->code == tok_end_of_source)
        break;
      before = t->code;
      continue;
    }
    if (t->code != tok_identifier || t->extra_kind != ctk_locator || t->next == nullptr)
      continue;
    a_symbol_header *header = t->extra.locator.header;
    a_token_kind after = t->next->code;
    if (header == nullptr || declared.count(header) != 0 || passes_over_use(prior) ||
        after == tok_colon_colon || (t->extra.locator.qual_flags & LQ_QUALIFIED) ||
        std::strncmp(header->name, "__", 2) == 0)
      continue;
    if (after == tok_lparen && t->next->next != nullptr && t->next->next->code != tok_rparen)
      continue;
    a_locator locator = t->extra.locator;
    locator.symbol = nullptr;
    if (id_lookup(&locator, 0) != nullptr)
      continue;
    // As in a body read, a name is reported where it is first used.
    declared.insert(header);
    error_at_pos_with_str(20, &t->position, header->name);
    reported = true;
  }
  return reported;
}

namespace {

// Whether a member or namespace-scope declaration starts after these tokens: at the start,
// after ";", "{", "}", an access label, or a specifier keyword.
a_boolean starts_member_declaration(a_token_kind prior, a_token_kind prior_prior) {
  switch (prior) {
  case tok_end_of_source: case tok_semicolon: case tok_lbrace: case tok_rbrace:
  case kw_static: case kw_const: case kw_volatile: case kw_mutable: case kw_typedef:
  case kw_friend: case kw_virtual: case kw_extern: case kw_inline:
    return true;
  case tok_colon:
    return prior_prior == kw_public || prior_prior == kw_private || prior_prior == kw_protected;
  default:
    return false;
  }
}

// The token after the closing ">" of the template argument list that opens at t (a "<"),
// or null when it does not close; whether a name of names appears in it is stored.
const a_cached_token *after_template_args(const a_cached_token *t,
                                          const std::unordered_set<a_symbol_header *> &names,
                                          a_boolean *names_one) {
  int angles = 0, parens = 0;
  for (; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (t->code == tok_lparen || t->code == tok_lbracket)
      ++parens;
    else if ((t->code == tok_rparen || t->code == tok_rbracket) && parens > 0)
      --parens;
    else if (parens == 0 && t->code == tok_lt)
      ++angles;
    else if (parens == 0 && t->code == tok_gt && --angles == 0)
      return t->next;
    else if (t->code == tok_semicolon || t->code == tok_lbrace || t->code == tok_rbrace)
      return nullptr;
    if (t->code == tok_identifier && t->extra_kind == ctk_locator &&
        names.count(t->extra.locator.header) != 0)
      *names_one = true;
  }
  return nullptr;
}

// Whether "(" after these two tokens opens a declarator's parameter list: a name that
// follows a type ("void f(", "A<T> *g(", "int h("), not a call or an initializer.
a_boolean opens_parameter_list(a_token_kind prior, a_token_kind prior_prior) {
  if (prior != tok_identifier)
    return false;
  switch (prior_prior) {
  case tok_identifier: case tok_gt: case tok_star: case tok_and: case kw_const: case kw_volatile:
  case kw_void: case kw_char: case kw_short: case kw_int: case kw_long: case kw_float:
  case kw_double: case kw_signed: case kw_unsigned: case kw_bool: case kw_wchar_t:
    return true;
  default:
    return false;
  }
}

// The parameter names of a template header in cached tokens, from its "<": each name
// with whether "class" or "typename" declares it. The closing ">" is returned (null or the
// end of source when it is missing).
template <class F> a_cached_token *header_parameter_names(a_cached_token *lt, F each) {
  auto ends_parameter = [](const a_cached_token *t) {
    return t != nullptr && (t->code == tok_comma || t->code == tok_gt || t->code == tok_assign);
  };
  int angles = 0;
  a_cached_token *u = lt, *before = nullptr;
  for (; u != nullptr && u->code != tok_end_of_source; before = u, u = u->next) {
    if (u->code == tok_lt)
      ++angles;
    else if (u->code == tok_gt && --angles == 0)
      break;
    if (angles == 1 && u->code == tok_identifier && u->extra_kind == ctk_locator &&
        ends_parameter(u->next))
      each(u->extra.locator.header,
           before != nullptr && (before->code == kw_class || before->code == kw_typename));
  }
  return u;
}
} // namespace

// Without "implicit_typename" a qualified name in a scope that depends on the template's
// parameters ("T::x", "T::A::x", "T::template B<U>::x", "A<T>::x", "A<N + 1>::x"; the
// parameters of member templates written in the tokens count too; the class template's own
// name, own, names the class itself) is no type unless "typename" precedes it. Read as a
// value, a declaration that uses it as a type is a syntax error whatever the arguments:
// a name right after it ("T::x y;") is 18 inside parentheses (a parameter list), 65
// elsewhere; a "*" or "&" after it where a member or a namespace-scope declaration starts
// ("T::x *p;" in a class) is 65 there. Reported once where the template is defined; true
// when reported.
a_boolean report_dependent_types_without_typename(const a_token_cache &tokens,
                                                  const a_class_template_info &params,
                                                  const a_class_template_info *inner,
                                                  const a_symbol_header *own) {
  if (implicit_typename || !instantiation_stack.empty() || reading_prototype)
    return false;
  std::unordered_set<a_symbol_header *> type_params, all_params;
  for (const a_class_template_info *list : {&params, inner})
    for (size_t i = 0; list != nullptr && i < list->params.size(); ++i) {
      if (list->params[i]->name == nullptr)
        continue;
      all_params.insert(list->params[i]->name);
      if (list->params[i]->kind == tpk_type)
        type_params.insert(list->params[i]->name);
    }
  // "template <class U, typename V = int, int N>" in the tokens: a member template's
  // parameters.
  for (a_cached_token *t = tokens.first; t != nullptr && t->code != tok_end_of_source; t = t->next)
    if (t->code == kw_template && t->next != nullptr && t->next->code == tok_lt)
      header_parameter_names(t->next, [&](a_symbol_header *name, a_boolean is_type) {
        all_params.insert(name);
        if (is_type)
          type_params.insert(name);
      });
  if (all_params.empty())
    return false;
  // The current instantiations: a template's own name with its own parameters in order
  // ("A<T>" in A's body, "M<U>" in a member template M's, "A<T>" of "int A<T>::f() {...}")
  // names the class being defined, whose members are known; with other arguments it is
  // an instance like any other ("A<T *>::x", "A<U>::x" in M). In a partial specialization
  // the template's own name is left alone whatever its arguments.
  std::vector<std::pair<const a_symbol_header *, std::vector<a_symbol_header *>>> current;
  if (own != nullptr && params.primary == nullptr) {
    std::vector<a_symbol_header *> names;
    for (const auto &p : params.params)
      names.push_back(p->name);
    current.emplace_back(own, names);
  }
  for (a_cached_token *t = tokens.first; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    // "template <class U, int N> struct M": M with U and N.
    if (t->code == kw_template && t->next != nullptr && t->next->code == tok_lt) {
      std::vector<a_symbol_header *> names;
      a_cached_token *u = header_parameter_names(
          t->next, [&](a_symbol_header *name, a_boolean) { names.push_back(name); });
      if (u != nullptr && u->next != nullptr &&
          (u->next->code == kw_class || u->next->code == kw_struct || u->next->code == kw_union) &&
          u->next->next != nullptr && u->next->next->code == tok_identifier &&
          u->next->next->extra_kind == ctk_locator)
        current.emplace_back(u->next->next->extra.locator.header, names);
    }
    // "X<T>::f(" or "X<T>::~X(" outside parentheses: the class of a member defined outside.
    if (own == nullptr && t->code == tok_identifier && t->extra_kind == ctk_locator &&
        t->next != nullptr && t->next->code == tok_lt) {
      std::vector<a_symbol_header *> names;
      a_cached_token *u = t->next->next;
      for (; u != nullptr && u->code == tok_identifier && u->extra_kind == ctk_locator &&
             all_params.count(u->extra.locator.header) != 0 && u->next != nullptr;
           u = u->next->next) {
        names.push_back(u->extra.locator.header);
        if (u->next->code != tok_comma)
          break;
      }
      if (u != nullptr && u->next != nullptr && u->next->code == tok_gt && !names.empty()) {
        a_cached_token *v = u->next->next;
        if (v != nullptr && v->code == tok_colon_colon && v->next != nullptr &&
            v->next->code == tok_tilde)
          v = v->next;
        if (v != nullptr && v->next != nullptr &&
            (v->next->code == tok_identifier || v->next->code == kw_operator) &&
            v->next->next != nullptr &&
            (v->next->next->code == tok_lparen || v->next->code == kw_operator))
          current.emplace_back(t->extra.locator.header, names);
      }
    }
  }
  // Whether the template-id at t (its name, then "<") is one of the current instantiations.
  auto names_current_instantiation = [&](const a_cached_token *t) {
    for (const auto &c : current) {
      if (c.first != t->extra.locator.header)
        continue;
      const a_cached_token *u = t->next->next;
      size_t i = 0;
      for (; i < c.second.size() && u != nullptr; ++i, u = u->next->next)
        if (u->code != tok_identifier || u->extra_kind != ctk_locator ||
            u->extra.locator.header != c.second[i] || u->next == nullptr ||
            u->next->code != (i + 1 == c.second.size() ? tok_gt : tok_comma))
          break;
      if (i == c.second.size() && i != 0)
        return true;
    }
    return false;
  };
  a_boolean reported = false;
  int parens = 0;
  // Braces that open a function body: statements, where "T::x * p" multiplies.
  std::vector<a_boolean> body_braces;
  size_t function_bodies = 0;
  // For each open parenthesis: whether it follows a declarator's name ("void f(").
  std::vector<a_boolean> parameter_lists;
  a_token_kind before = tok_end_of_source, before_that = tok_end_of_source;
  // The tokens before the first name of a qualified name ("N::A<T>::x", "::A<T>::x").
  a_token_kind chain_prior = tok_end_of_source, chain_prior_prior = tok_end_of_source;
  for (a_cached_token *t = tokens.first; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    a_token_kind prior = before, prior_prior = before_that;
    before_that = before;
    before = t->code;
    if ((t->code == tok_identifier && prior != tok_colon_colon) ||
        (t->code == tok_colon_colon && prior != tok_identifier && prior != tok_gt)) {
      chain_prior = prior;
      chain_prior_prior = prior_prior;
    }
    if (t->code == tok_lparen) {
      ++parens;
      parameter_lists.push_back(opens_parameter_list(prior, prior_prior));
    } else if (t->code == tok_rparen && parens > 0) {
      --parens;
      parameter_lists.pop_back();
    } else if (t->code == tok_lbrace) {
      a_boolean body = prior == tok_rparen || prior == kw_const || prior == kw_volatile ||
                       function_bodies != 0;
      body_braces.push_back(body);
      function_bodies += body;
    } else if (t->code == tok_rbrace && !body_braces.empty()) {
      function_bodies -= body_braces.back();
      body_braces.pop_back();
    }
    if (t->code != tok_identifier || t->extra_kind != ctk_locator || t->next == nullptr)
      continue;
    a_symbol_header *header = t->extra.locator.header;
    // The qualifier: a type parameter, or a template-id whose arguments name a parameter.
    a_cached_token *scope_end = t;
    if (type_params.count(header) != 0) {
      if (t->next->code != tok_colon_colon)
        continue;
    } else if (t->next->code == tok_lt && all_params.count(header) == 0 &&
               !names_current_instantiation(t) &&
               !(header == own && params.primary != nullptr)) {
      // Inside a namespace's name: the whole name's first token decides.
      if (prior == tok_colon_colon) {
        prior = chain_prior;
        prior_prior = chain_prior_prior;
      }
      a_boolean dependent = false;
      const a_cached_token *end = after_template_args(t->next, all_params, &dependent);
      if (!dependent || end == nullptr || end->code != tok_colon_colon)
        continue;
      for (scope_end = t->next; scope_end->next != end; scope_end = scope_end->next) {
      }
    } else {
      continue;
    }
    switch (prior) {
    case kw_typename: case tok_colon_colon: case tok_dot: case tok_arrow: case kw_class:
    case kw_struct: case kw_union: case kw_enum: case kw_template: case kw_operator: case tok_tilde:
      continue;
    default:
      break;
    }
    // The whole name: "::" name, "::template" name "<...>", name "<...>" "::" ...
    a_cached_token *last = scope_end;
    while (last->next != nullptr && last->next->code == tok_colon_colon) {
      a_cached_token *u = last->next->next;
      if (u != nullptr && u->code == kw_template)
        u = u->next;
      if (u == nullptr || u->code != tok_identifier)
        break;
      last = u;
      if (u->next != nullptr && u->next->code == tok_lt) {
        a_boolean ignored = false;
        const a_cached_token *end = after_template_args(u->next, all_params, &ignored);
        if (end == nullptr)
          break;
        a_cached_token *v = u->next;
        while (v->next != end)
          v = v->next;
        last = v;
      }
    }
    a_cached_token *after = last->next;
    if (last == scope_end || after == nullptr)
      continue;
    int message = 0;
    if (after->code == tok_identifier) {
      message = parens > 0 ? 18 : 65;
    } else if ((after->code == tok_rparen || after->code == tok_comma) && parens > 0 &&
               function_bodies == 0 && parameter_lists.back() &&
               (prior == tok_lparen || prior == tok_comma)) {
      // An unnamed parameter of a member or namespace-scope declaration ("void f(A<T>::x);").
      message = 18;
    } else if ((after->code == tok_star || after->code == tok_and) && parens == 0 &&
               function_bodies == 0 && starts_member_declaration(prior, prior_prior)) {
      message = 65;
    }
    if (message == 0)
      continue;
    error_at_pos(message, &after->position);
    reported = true;
    // A ")" or "," after the name is read next: it closes or continues the list.
    t = after->code == tok_identifier ? after : last;
    before = t->code;
  }
  return reported;
}

// Whether a template defined here is read where it is defined: one at namespace scope,
// outside every instance. A class template's own definition is read so always; a function
// template's, and the bodies of members, with "parse_templates".
a_boolean defined_outside_instances() {
  return instantiation_stack.empty() && decl_scope_is_namespace_level() &&
         scope_entry(scope_stk_top)->kind != ssk_class;
}

namespace {

// Whether the bases of a definition (when it has any) all name its parameters: only then
// are its unqualified names looked up where it is defined.
a_boolean bases_name_params(const a_class_template_info &params, const a_token_cache &body) {
  if (body.first == nullptr || body.first->code != tok_colon)
    return true;
  std::vector<a_symbol_header *> names;
  for (const auto &p : params.params)
    names.push_back(p->name);
  for (a_boolean dependent : base_specifiers_naming(body.first, names))
    if (!dependent)
      return false;
  return true;
}
} // namespace

// Whether the definition-point check applies to a template defined here: one at namespace
// scope, outside every instance, whose bases (when it has any) all name its parameters.
a_boolean checked_at_definition(const a_class_template_info &params, const a_token_cache &body) {
  return parse_templates && defined_outside_instances() && bases_name_params(params, body);
}
