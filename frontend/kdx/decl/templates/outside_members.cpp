// Members of class templates defined outside their class: member functions, static data
// members, member classes and member templates, their checks against the class, and the
// names exported members are known by.
#include "templates.h"
#include "templates_internal.h"

namespace {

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

// Walks the tokens at a class body's top level, handing each to visit with the tokens of its
// declaration before it (a ";", ":" or "}" starts a new one); true when visit said so.
template <typename Visit>
a_boolean walk_top_level_declarations(const a_cached_token *body, Visit visit) {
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
    if (visit(t, declaration))
      return true;
    declaration.push_back(t);
  }
  return false;
}

a_boolean token_names_symbol(const a_cached_token *t, const a_symbol_header *name) {
  return t->code == tok_identifier && t->extra_kind == ctk_locator &&
         t->extra.locator.header == name;
}

// The type keywords of a static data member's declaration at a class body's top level
// ("static const int n;"), the member's name token set; none when the declaration writes
// its type otherwise, declares more than one name, or is not found.
std::vector<const a_cached_token *> static_member_type_in_body(const a_cached_token *body,
                                                               const a_symbol_header *name,
                                                               const a_cached_token **declared) {
  std::vector<const a_cached_token *> found;
  walk_top_level_declarations(body, [&](const a_cached_token *t,
                                        const std::vector<const a_cached_token *> &declaration) {
    if (!token_names_symbol(t, name) || t->next == nullptr ||
        (t->next->code != tok_semicolon && t->next->code != tok_assign) || declaration.empty() ||
        declaration.front()->code != kw_static)
      return false;
    *declared = t;
    found.assign(declaration.begin() + 1, declaration.end());
    return true;
  });
  return found;
}

// Whether a class body declares the name at its top level as a non-static data member
// ("int n;", "T a, n[3];"): no "static", "typedef", "friend" or class key before it.
a_boolean body_declares_nonstatic_data_member(const a_cached_token *body,
                                              const a_symbol_header *name) {
  typedef std::vector<const a_cached_token *> a_declaration;
  return walk_top_level_declarations(body, [&](const a_cached_token *t,
                                               const a_declaration &declaration) {
    a_token_kind next = t->next != nullptr ? t->next->code : tok_end_of_source;
    if (!token_names_symbol(t, name) ||
        (next != tok_semicolon && next != tok_comma && next != tok_lbracket) ||
        declaration.empty())
      return false;
    a_token_kind before = declaration.back()->code;
    if (before == tok_colon_colon || before == kw_class || before == kw_struct ||
        before == kw_union || before == kw_enum)
      return false;
    for (const a_cached_token *d : declaration)
      if (d->code == kw_static || d->code == kw_typedef || d->code == kw_friend ||
          d->code == kw_using || d->code == tok_lparen)
        return false;
    return true;
  });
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

// A type written with type keywords, the template's type parameters, "const", "volatile",
// "*" and "&" ("T", "const T *", "T const &"), normalized so that the class body's and the
// definition's spellings compare alike: a parameter is its place in the list, the
// qualifiers before "*" a set. Empty for a type that names anything else.
std::string parameter_type_text(const std::vector<const a_cached_token *> &tokens,
                                const a_class_template_info &params) {
  std::string base, pointers;
  std::vector<const a_cached_token *> keywords;
  int specifier_qualifiers = 0, parameters = 0;
  a_boolean in_declarator = false;
  for (const a_cached_token *t : tokens) {
    if (t->code == tok_star || t->code == tok_and) {
      in_declarator = true;
      pointers += t->code == tok_star ? "*" : "&";
    } else if (t->code == kw_const || t->code == kw_volatile) {
      if (in_declarator)
        pointers += t->code == kw_const ? "c" : "v";
      else
        specifier_qualifiers |= t->code == kw_const ? 1 : 2;
    } else if (in_declarator) {
      return std::string();
    } else if (is_basic_type_keyword(t->code)) {
      keywords.push_back(t);
    } else if (t->code == tok_identifier && t->extra_kind == ctk_locator) {
      size_t index = 0;
      while (index < params.params.size() &&
             (params.params[index]->name != t->extra.locator.header || params.params[index]->kind != tpk_type))
        ++index;
      if (index == params.params.size())
        return std::string();
      base = "P" + std::to_string(index);
      ++parameters;
    } else {
      return std::string();
    }
  }
  if (parameters + (keywords.empty() ? 0 : 1) != 1)
    return std::string();
  if (!keywords.empty())
    base = keyword_type_text(keywords);
  return base.empty() ? base : base + "q" + std::to_string(specifier_qualifiers) + pointers;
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
  // Written with the template's parameters ("static T *p;" and "template <class U> U A<U>::p;").
  std::string pa = parameter_type_text(in_class, owner), pb = parameter_type_text(outside, params);
  if (!pa.empty() && !pb.empty() && (a.empty() || b.empty())) {
    a = pa;
    b = pb;
  }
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
    if (owner->defined && body_declares_nonstatic_data_member(owner->body.first, member_name->extra.locator.header)) {
      error_at_pos(246, &member_name->position);
      return;
    }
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
} // namespace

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

namespace {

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
} // namespace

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

namespace {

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
