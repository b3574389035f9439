// Friends of class templates and their instances: friend classes and functions, friend
// function and member templates, and the instances that befriend them.
#include "templates.h"
#include "templates_internal.h"

namespace {
// A new entry for the class or routine at the head of a friend list.
void push_friend_entry(a_class_friend_ptr &list, a_type_ptr cls, a_routine_ptr routine,
                       const a_source_position *position) {
  auto entry = static_cast<a_class_friend_ptr>(alloc_file_scope_il_entry(sizeof(a_class_friend)));
  entry->class_type = cls;
  entry->routine = routine;
  entry->position = *position;
  entry->next = list;
  list = entry;
}
} // namespace

// The class befriends the class instance.
void add_friend_class_instance(a_type_ptr cls, a_type_ptr instance, const a_source_position *position) {
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  if (extra == nullptr || cls == instance)
    return;
  push_friend_entry(extra->friends, instance, nullptr, position);
  // The instance lists the classes that befriend it, as a friend class does.
  if (a_class_type_supplement_ptr other = instance->variant.class_struct_union.extra_info)
    push_friend_entry(other->befriended_by, cls, nullptr, position);
}

// The class befriends the routine.
void add_friend_routine(a_type_ptr cls, a_routine_ptr routine, const a_source_position *position) {
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return;
  push_friend_entry(extra->friends, nullptr, routine, position);
}

namespace {

a_boolean template_of_symbol_is(a_symbol *found, a_symbol *templ) {
  if (found == templ)
    return true;
  if (found != nullptr && found->kind == sk_overloaded_function)
    for (a_symbol *o = found->kind_data.overload_first; o != nullptr; o = o->next)
      if (o == templ)
        return true;
  return false;
}
} // namespace

namespace {
// Whether the routine type returns the type the friend declaration writes (a type that
// still depends on parameters is not judged).
// A member function's const and volatile must be the instance's too.
a_boolean friend_return_type_is(const a_friend_instance &f, a_type_ptr routine) {
  a_type_qualifier_set qualifiers = routine->variant.routine.extra_info != nullptr
                                        ? routine->variant.routine.extra_info->this_qualifiers & TQ_CV
                                        : 0;
  if (qualifiers != f.this_qualifiers)
    return false;
  return f.return_type == nullptr || is_error_type(f.return_type) || is_dependent_type(f.return_type) ||
         f_identical_types(f.return_type, routine->variant.routine.return_type, 0);
}
} // namespace

// The instance becomes the class's friend when the friend declaration names it.
void befriend_if_named(const a_friend_instance &f, a_function_template_info *info,
                       a_function_instance *inst) {
  if (inst->symbol == nullptr || inst->symbol->kind_data.routine == nullptr ||
      !template_of_symbol_is(f.templ, info->params.symbol))
    return;
  // The instance that the template arguments written and those deduced from the parameter
  // types make.
  std::vector<a_template_arg_value> args;
  if (f.explicit_use != nullptr &&
      (!deduce_from_parameter_types(info, f.explicit_use, f.param_types, &args, f.return_type) ||
       !same_args(args, inst->args)))
    return;
  a_type_ptr type = f_skip_typerefs(inst->symbol->kind_data.routine->type);
  if (type->kind != tk_routine || type->variant.routine.extra_info == nullptr ||
      !friend_return_type_is(f, type))
    return;
  a_param_type_ptr p = type->variant.routine.extra_info->param_type_list;
  for (a_type_ptr declared : f.param_types) {
    if (p == nullptr || !f_identical_types(p->type, declared, 0))
      return;
    p = p->next;
  }
  if (p == nullptr)
    add_friend_routine(f.befriending, inst->symbol->kind_data.routine, &f.position);
}

// The innermost namespace that encloses the class (null: the global one).
a_namespace_ptr namespace_enclosing_class(a_type_ptr cls) {
  for (a_type_ptr t = cls; t != nullptr;) {
    if (a_class_instance *inst = class_instance_of(t)) {
      if (inst->templ->enclosing_instance != nullptr) {
        t = inst->templ->enclosing_instance->type;
        continue;
      }
      return template_namespace(inst->templ);
    }
    if (!t->source_corresp.is_class_member)
      return static_cast<a_namespace_ptr>(t->source_corresp.parent);
    t = t->source_corresp.parent != nullptr
            ? f_skip_typerefs(static_cast<a_type_ptr>(t->source_corresp.parent))
            : nullptr;
  }
  return nullptr;
}

// "template <...> friend class X;" or "template <...> friend R f(...);" in the class: the
// template it names, looked up in the innermost enclosing namespace.
a_friend_template friend_template_named(a_type_ptr cls, a_symbol_header *name,
                                        const a_source_position *position) {
  a_friend_template f;
  f.befriending = cls;
  f.name = name;
  f.ns = namespace_enclosing_class(cls);
  a_locator locator = empty_locator;
  locator.header = name;
  locator.position = *position;
  f.found = namespace_member_id_lookup(&locator, f.ns, 0);
  return f;
}

// Whether the friend names the template of this symbol, declared in this namespace.
a_boolean friend_names_template(const a_friend_template &f, a_symbol *templ, a_namespace_ptr ns) {
  if (templ == nullptr || templ->header != f.name || ns != f.ns)
    return false;
  if (f.found == nullptr || f.found == templ)
    return true;
  if (f.found->kind == sk_overloaded_function)
    for (a_symbol *o = f.found->kind_data.overload_first; o != nullptr; o = o->next)
      if (o == templ)
        return true;
  return f.found->kind == templ->kind && f.found->kind_data.template_supplement != nullptr &&
         f.found->kind_data.template_supplement == templ->kind_data.template_supplement;
}

// At "(": the types of the parameters a declaration writes (adjusted; names skipped), up to
// the ")" (not consumed). False at a "(" missing or a type in error.
a_boolean scan_written_parameter_types(std::vector<a_type_ptr> *types) {
  if (curr_token != tok_lparen)
    return false;
  get_token();
  if (curr_token == kw_void && peek_next_token(nullptr) == tok_rparen)
    get_token();
  a_boolean ok = true;
  while (ok && curr_token != tok_rparen) {
    a_type_ptr type = error_type();
    scan_type_name(&type, nullptr, nullptr);
    if (curr_token == tok_identifier)
      get_token(); // the parameter's name
    adjust_parameter_type(&type);
    ok = !is_error_type(type);
    types->push_back(type);
    if (curr_token == tok_comma)
      get_token();
    else if (curr_token != tok_rparen)
      ok = false;
  }
  return ok;
}

namespace {

// Whether a template the friend declaration names gives an instance with the parameter
// types it writes ("friend int f<>(char, const D<T> &);" beside "f(typename A<T>::value,
// const D<T> &)" names none). Types that still depend on parameters are not judged.
a_boolean friend_names_some_instance(const a_friend_instance &f) {
  for (a_type_ptr type : f.param_types)
    if (is_dependent_type(type))
      return true;
  if (f.return_type != nullptr && is_dependent_type(f.return_type))
    return true;
  a_boolean templates = false;
  for (a_function_template_info *info = function_template_info_of(f.templ); info != nullptr;
       info = info->next_overload) {
    templates = true;
    std::vector<a_template_arg_value> args;
    if (!deduce_from_parameter_types(info, f.explicit_use, f.param_types, &args, f.return_type))
      continue;
    for (const a_template_arg_value &arg : args)
      if (arg.kind == tpk_type && is_dependent_type(arg.type))
        return true;
    // An instance made here is first needed by the friend declaration.
    a_source_position saved = current_diag_position;
    current_diag_position = f.position;
    a_function_instance *inst = function_instance(info, std::move(args), false);
    current_diag_position = saved;
    if (!instance_has_parameter_types(inst, f.param_types) || inst->symbol == nullptr ||
        inst->symbol->kind_data.routine == nullptr)
      continue;
    a_type_ptr routine = f_skip_typerefs(inst->symbol->kind_data.routine->type);
    if (routine->kind != tk_routine || !friend_return_type_is(f, routine))
      continue;
    // The friend declares the instance again: a throw list it writes is the
    // one the template gives the instance.
    a_type_ptr declared = f.declared_type != nullptr ? f_skip_typerefs(f.declared_type) : nullptr;
    if (declared != nullptr && declared->kind == tk_routine && declared->variant.routine.extra_info != nullptr &&
        declared->variant.routine.extra_info->exception_specification != nullptr)
      check_exception_specification(f.declared_type, inst->symbol, &f.position, true);
    return true;
  }
  return !templates;
}

// Whether the argument list at "<" closes at the last token of the list.
a_boolean template_args_end_list(const a_cached_token *lt) {
  int angles = 0;
  a_token_nesting inner;
  for (const a_cached_token *u = lt; u != nullptr; u = u->next) {
    if (inner.at_top() && u->code == tok_lt)
      ++angles;
    else if (inner.at_top() && u->code == tok_gt && --angles == 0)
      return u->next == nullptr;
    inner.note(u->code);
  }
  return false;
}

// The parameter and return types of a function type (a typedef's, or a declarator's), false
// for any other type.
a_boolean function_type_parameters(a_type_ptr type, std::vector<a_type_ptr> *types,
                                   a_type_ptr *return_type) {
  a_type_ptr routine = type == nullptr || is_error_type(type) ? nullptr : f_skip_typerefs(type);
  if (routine == nullptr || routine->kind != tk_routine || routine->variant.routine.extra_info == nullptr)
    return false;
  for (a_param_type_ptr p = routine->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next)
    types->push_back(p->type);
  *return_type = routine->variant.routine.return_type;
  return true;
}

// Caches the tokens from the current one up to the ";" or "{" that ends the declaration.
void cache_to_declaration_end(a_token_cache *ahead) {
  init_token_cache(ahead, 0);
  a_token_nesting nesting;
  while (curr_token != tok_end_of_source &&
         !(nesting.at_top() && (curr_token == tok_semicolon || curr_token == tok_lbrace))) {
    nesting.note(curr_token);
    cache_curr_token(ahead);
    get_token();
  }
}

// Angle brackets of template argument lists, which "," does not leave.
struct a_declarator_nesting {
  a_token_nesting nesting;
  int angles = 0;
  bool at_top() const { return nesting.at_top() && angles == 0; }
  void note(a_token_kind code) {
    if (nesting.at_top() && code == tok_lt)
      ++angles;
    else if (nesting.at_top() && code == tok_gt && angles > 0)
      --angles;
    nesting.note(code);
  }
};

// Whether the token ends a member declarator: "," or ";" (or the "{" of a body, or the "}"
// of the class when the ";" is missing). A ";" or "}" ends it inside an unclosed "(" too.
a_boolean ends_declarator(const a_declarator_nesting &nesting) {
  if (curr_token == tok_end_of_source)
    return true;
  if (nesting.nesting.braces == 0 && (curr_token == tok_semicolon || curr_token == tok_rbrace))
    return true;
  return nesting.at_top() && (curr_token == tok_comma || curr_token == tok_lbrace);
}

// Caches the tokens from the current one up to the "," ";" or "{" that ends the declarator.
void cache_to_declarator_end(a_token_cache *ahead) {
  init_token_cache(ahead, 0);
  a_declarator_nesting nesting;
  while (!ends_declarator(nesting)) {
    nesting.note(curr_token);
    cache_curr_token(ahead);
    get_token();
  }
}

// Reads the rest of the declarator, up to the "," or ";" after it.
void skip_to_declarator_end() {
  a_declarator_nesting nesting;
  while (!ends_declarator(nesting)) {
    nesting.note(curr_token);
    get_token();
  }
}

// The type that the cached tokens from the first up to the one before the end name
// ("B<int>", "N::B<T>"), read as a type name, without its typedefs; null when they name none.
a_type_ptr type_named_by_tokens(const a_cached_token *first, const a_cached_token *end) {
  a_token_cache tokens;
  init_token_cache(&tokens, 1);
  for (const a_cached_token *u = first; u != end; u = u->next)
    append_cached_token(&tokens, copy_of_cached_token(u));
  add_end_of_source_token_to_cache(&tokens);
  rescan_reusable_token_cache(&tokens);
  a_type_ptr type = error_type();
  scan_type_name(&type, nullptr, nullptr);
  end_cached_replay();
  for (a_cached_token *u = tokens.first; u != nullptr; u = u->next)
    if (u->extra_kind == ctk_constant)
      u->extra_kind = ctk_none; // the declaration's tokens own them
  free_cached_token_list(tokens.first);
  return is_error_type(type) ? nullptr : f_skip_typerefs(type);
}

// The class that the cached tokens name; null for another type.
a_type_ptr class_named_by_tokens(const a_cached_token *first, const a_cached_token *end) {
  a_type_ptr cls = type_named_by_tokens(first, end);
  return cls != nullptr && is_class_struct_union_type(cls) ? cls : nullptr;
}
} // namespace

a_boolean friend_function_template_instance(a_decl_parse_state *state, a_boolean typedef_form) {
  a_type_ptr specifier_type = state->specifier_type;
  if (scope_stk_top < 0 || scope_entry(scope_stk_top)->kind != ssk_class)
    return false;
  a_token_cache ahead;
  cache_to_declarator_end(&ahead);
  // A friend definition ("{") is the ordinary declaration's.
  a_boolean declaration_only = curr_token != tok_lbrace && curr_token != tok_end_of_source;
  a_symbol_header *name = nullptr;
  // An operator function template's instance ("operator+<>(...)"): its name is read
  // when the declarator is scanned again.
  a_boolean operator_name = false;
  if (declaration_only)
    for (a_cached_token *t = ahead.first; t != nullptr && !operator_name; t = t->next) {
      if (t->code != kw_operator || t->next == nullptr)
        continue;
      a_cached_token *after = t->next;
      if ((after->code == tok_lparen || after->code == tok_lbracket) && after->next != nullptr)
        after = after->next;
      else if (operator_kind_of_token(after->code) == 0)
        continue;
      after = after->next;
      if (after == nullptr || after->code != tok_lt)
        continue;
      after = after_template_args(after);
      operator_name = after != nullptr && after->code == tok_lparen;
    }
  // A member function template of another class, or a namespace's template: the class or
  // namespace named before it ("A::f<int>", "N::f<int>").
  a_type_ptr in_class = nullptr;
  a_namespace_ptr in_namespace = nullptr;
  auto lookup = [&](a_locator *locator) {
    locator->symbol = nullptr;
    return in_class != nullptr ? class_member_id_lookup(locator, in_class, 0)
           : in_namespace != nullptr ? lookup_in_namespace(in_namespace, locator, 0)
                                     : id_lookup(locator, 0);
  };
  // "friend F f<int>;": the function type is a typedef's.
  a_boolean typedef_type = false;
  a_boolean typedef_allowed = typedef_form && specifier_type != nullptr && !is_error_type(specifier_type);
  if (declaration_only && !operator_name) {
    // The first token of the qualifiers before the current one.
    a_cached_token *qualifiers = nullptr;
    for (a_cached_token *t = ahead.first; t != nullptr && name == nullptr; t = t->next) {
      // A member function template of a class instance ("B<int>::m<>", "N::B<T>::m<T>").
      a_cached_token *colons = t->code == tok_identifier && t->next != nullptr && t->next->code == tok_lt
                                   ? after_template_args(t->next)
                                   : nullptr;
      if (colons != nullptr && colons->code == tok_colon_colon && t->extra_kind == ctk_locator) {
        in_class = class_named_by_tokens(qualifiers != nullptr ? qualifiers : t, colons);
        if (in_class != nullptr && in_class->incomplete)
          f_instantiate_template_class(in_class);
        in_namespace = nullptr;
        if (qualifiers == nullptr)
          qualifiers = t;
        while (t->next != colons)
          t = t->next;
        continue;
      }
      if (t->code == tok_identifier && t->next != nullptr && t->next->code == tok_colon_colon &&
          t->extra_kind == ctk_locator) {
        if (qualifiers == nullptr)
          qualifiers = t;
        a_locator locator = t->extra.locator;
        a_symbol *qualifier = lookup(&locator);
        a_type_ptr cls = class_type_of_symbol(qualifier);
        in_class = cls != nullptr ? f_skip_typerefs(cls) : nullptr;
        in_namespace = qualifier != nullptr && qualifier->kind == sk_namespace ? qualifier->kind_data.name_space
                                                                               : nullptr;
        continue;
      }
      if (t->code != tok_identifier || t->next == nullptr || t->next->code != tok_lt) {
        if (t->code != tok_colon_colon)
          in_class = nullptr, in_namespace = nullptr, qualifiers = nullptr;
        continue;
      }
      a_cached_token *after = after_template_args(t->next);
      a_boolean through_typedef = after == nullptr && typedef_allowed && template_args_end_list(t->next);
      if (!through_typedef && (after == nullptr || after->code != tok_lparen))
        continue;
      a_locator locator = t->extra.locator;
      a_symbol *found = lookup(&locator);
      a_boolean is_template = function_template_info_of(found) != nullptr;
      if (found != nullptr && found->kind == sk_overloaded_function)
        for (a_symbol *f = found->kind_data.overload_first; f != nullptr; f = f->next)
          is_template = is_template || f->kind == sk_function_template;
      if (is_template) {
        name = t->extra.locator.header;
        typedef_type = through_typedef;
      }
    }
  }
  rescan_token_cache(&ahead);
  if (name == nullptr && !operator_name)
    return false;
  // The one instance whose parameter and return types the declarator writes is the friend.
  a_friend_instance f;
  f.befriending = f_skip_typerefs(scope_entry(scope_stk_top)->assoc_type);
  f.position = curr_token_pos;
  // The tokens before the argument list (pointer operators, the name and its qualifiers),
  // read again as a declarator with the parameter list after the argument list.
  a_token_cache declarator_tokens;
  init_token_cache(&declarator_tokens, 0);
  while (curr_token != tok_comma && curr_token != tok_semicolon && curr_token != tok_end_of_source &&
         !(curr_token == tok_identifier && curr_token_locator.header == name) &&
         !(operator_name && curr_token == kw_operator)) {
    cache_curr_token(&declarator_tokens);
    get_token();
  }
  auto give_up = [&]() {
    clear_token_cache(&declarator_tokens);
    skip_to_declarator_end();
    return true;
  };
  if (operator_name && curr_token == kw_operator && !coalesce_operator_name())
    return give_up();
  a_locator locator = curr_token_locator;
  if (typedef_type && !function_type_parameters(specifier_type, &f.param_types, &f.return_type)) {
    // Only a function may be named by a template-id.
    error_at_curr_pos(891);
    return give_up();
  }
  f.templ = operator_name ? (locator.symbol = nullptr, id_lookup(&locator, 0)) : lookup(&locator);
  cache_curr_token(&declarator_tokens);
  get_token(); // the name
  a_symbol *first_template = f.templ;
  if (first_template != nullptr && first_template->kind == sk_overloaded_function)
    for (a_symbol *o = first_template->kind_data.overload_first; o != nullptr; o = o->next)
      if (o->kind == sk_function_template) {
        first_template = o;
        break;
      }
  if (curr_token == tok_lt && first_template != nullptr && first_template->kind == sk_function_template) {
    a_symbol *named = scan_function_template_arguments(first_template);
    if (named == nullptr)
      return give_up();
    f.explicit_use = explicit_template_uses[named].get();
    if (curr_token == tok_gt)
      get_token();
  }
  a_token_nesting angles;
  while (!typedef_type && curr_token != tok_end_of_source && !(angles.at_top() && curr_token == tok_lparen)) {
    angles.note(curr_token);
    get_token();
  }
  a_boolean ok = true;
  if (typedef_type) {
    clear_token_cache(&declarator_tokens);
    f.declared_type = specifier_type;
  } else {
    // The whole function type: return type, parameters, and what follows them (const and
    // volatile, which no friend takes, and a throw list).
    rescan_token_cache(&declarator_tokens);
    a_decl_parse_state declared = *state;
    reset_declarator_fields(&declared);
    a_locator declared_name = empty_locator;
    a_decl_parse_record info;
    init_decl_parse_record(&info);
    declarator(dro_name_allowed, &declared, nullptr, &declared_name, &info, nullptr);
    free_symbol_list(info.param_symbols);
    f.declared_type = declared.declared_type;
    ok = function_type_parameters(f.declared_type, &f.param_types, &f.return_type);
    if (ok) {
      // A member function of another class may be const or volatile; any other function not.
      if (locator_qualifying_class(&declared_name) == nullptr)
        drop_nonmember_function_qualifiers(&f.declared_type, &declared_name.position);
      f.this_qualifiers = f_skip_typerefs(f.declared_type)->variant.routine.extra_info->this_qualifiers & TQ_CV;
      // The friend declares an instance of a template declared before it.
      a_boolean defaults = false;
      for (a_param_type_ptr p = f_skip_typerefs(f.declared_type)->variant.routine.extra_info->param_type_list;
           p != nullptr; p = p->next)
        defaults = defaults || p->has_default_arg;
      if (defaults)
        error_at_pos(1034, &declared_name.position);
    } else if (declared.declarator_flags & drf_paren_initializer) {
      // A "(" that opens no parameter list ("f<>(;", "f<>(3)"): the token after it is no type.
      a_type_ptr written = error_type();
      scan_type_name(&written, nullptr, nullptr);
      skip_to_declarator_end();
    }
  }
  if (!ok || f.templ == nullptr)
    return true;
  for (a_type_ptr type : f.param_types)
    if (is_error_type(type))
      return true;
  if (!friend_names_some_instance(f))
    error_at_pos_with_sym(493, &f.position, f.templ);
  friend_instances.push_back(f);
  for (const auto &made : function_instances_in_order)
    befriend_if_named(friend_instances.back(), made.first, made.second);
  return true;
}

// The instance of a member function template becomes the class's friend when the friend
// declaration names its template.
void befriend_member_template_instance(const a_friend_member_template &f, a_function_template_info *info,
                                       a_function_instance *inst) {
  if (inst->symbol == nullptr || inst->symbol->kind_data.routine == nullptr || info->member_of == nullptr ||
      info->params.symbol == nullptr || info->params.symbol->header != f.name ||
      info->param_types.size() != f.param_count)
    return;
  a_type_ptr cls = f_skip_typerefs(info->member_of);
  a_class_instance *of = class_instance_of(cls);
  if (cls != f.owner && (f.owner_template == nullptr || of == nullptr || of->templ != f.owner_template))
    return;
  add_friend_routine(f.befriending, inst->symbol->kind_data.routine, &f.position);
}

namespace {

// The parameters a declarator's list at "(" writes: "()" none.
size_t written_parameter_count(const a_cached_token *lparen) {
  size_t count = 0;
  a_boolean in_parameter = false;
  a_token_nesting nesting;
  for (const a_cached_token *t = lparen->next; t != nullptr && t->code != tok_end_of_source; t = t->next) {
    if (nesting.at_top() && t->code == tok_rparen)
      break;
    if (nesting.at_top() && t->code == tok_comma) {
      in_parameter = false;
    } else if (!in_parameter) {
      in_parameter = true;
      ++count;
    }
    nesting.note(t->code);
  }
  return count;
}
} // namespace

// "template <class U> friend void S<T>::f(U);" (a member template of one class) or
// "template <class U> template <class V> friend void S<U>::f(V);" (of every instance of S)
// in a class body, after the first clause: every instance of that member template with as
// many parameters is a friend of the class. False, with the tokens put back, for any other
// declaration.
a_boolean friend_member_template_declaration(const a_class_template_info &params) {
  if (scope_stk_top < 0 || scope_entry(scope_stk_top)->kind != ssk_class)
    return false;
  a_token_cache ahead;
  cache_to_declaration_end(&ahead);
  a_boolean declaration_only = curr_token == tok_semicolon;
  // The clauses after the first.
  int clauses = 1;
  a_cached_token *t = ahead.first;
  while (t != nullptr && t->code == kw_template && t->next != nullptr && t->next->code == tok_lt) {
    t = after_template_args(t->next);
    ++clauses;
  }
  // The qualified name of the member: "S<...>::f(", "N::S<...>::f(" or "A::f(".
  a_cached_token *start = nullptr, *qualifier = nullptr, *colons = nullptr, *name = nullptr;
  a_boolean after_args = false;
  if (t != nullptr && t->code == kw_friend)
    for (a_cached_token *u = t->next; u != nullptr && u->code != tok_lparen; u = u->next) {
      if (u->code == tok_identifier && u->extra_kind == ctk_locator && u->next != nullptr) {
        a_cached_token *after = u->next->code == tok_lt ? after_template_args(u->next) : u->next;
        if (after != nullptr && after->code == tok_colon_colon && after->next != nullptr &&
            after->next->code == tok_identifier && after->next->next != nullptr &&
            after->next->next->code == tok_lparen) {
          qualifier = u;
          colons = after;
          name = after->next;
          if (start == nullptr)
            start = u;
          break;
        }
      }
      a_boolean qualifying = u->code == tok_colon_colon ||
                             (u->code == tok_identifier && u->next != nullptr && u->next->code == tok_colon_colon);
      if (!qualifying)
        start = nullptr;
      else if (start == nullptr && !after_args)
        start = u;
      after_args = u->code == tok_gt;
    }
  a_symbol *named = qualifier != nullptr ? symbol_named_by(ahead.first, qualifier) : nullptr;
  a_class_template_info *templ = named != nullptr && named->kind == sk_class_template ? template_info_of(named)
                                                                                     : nullptr;
  // Of every instance: the arguments are the first clause's parameters, in order.
  a_boolean every_instance = false;
  if (templ != nullptr && qualifier->next->code == tok_lt && clauses == 2) {
    every_instance = true;
    size_t index = 0;
    for (a_cached_token *u = qualifier->next->next; u != nullptr && u != colons; u = u->next) {
      a_boolean last = u->next != nullptr && u->next == colons;
      if (last && u->code == tok_gt)
        break;
      if (index >= params.params.size() || u->code != tok_identifier || u->extra_kind != ctk_locator ||
          u->extra.locator.header != params.params[index]->name || u->next == nullptr ||
          (u->next->code != tok_comma && u->next->code != tok_gt)) {
        every_instance = false;
        break;
      }
      ++index;
      u = u->next; // the "," or ">"
      if (u->code == tok_gt)
        break;
    }
    every_instance = every_instance && index == params.params.size() && templ->primary == nullptr;
  }
  if (name == nullptr || !declaration_only || start == nullptr || (!every_instance && clauses != 1) ||
      (every_instance && clauses != 2) || (class_type_of_symbol(named) == nullptr && templ == nullptr)) {
    rescan_token_cache(&ahead);
    return false;
  }
  a_friend_member_template f;
  f.befriending = f_skip_typerefs(scope_entry(scope_stk_top)->assoc_type);
  f.name = name->extra.locator.header;
  f.param_count = written_parameter_count(name->next);
  f.position = name->position;
  if (every_instance) {
    f.owner_template = templ;
  } else {
    // The class as the qualifier names it here (with the enclosing instance's arguments).
    f.owner = type_named_by_tokens(start, colons);
  }
  rescan_token_cache(&ahead);
  skip_past_semicolon();
  if (f.owner == nullptr && f.owner_template == nullptr)
    return true;
  friend_member_templates.push_back(f);
  for (const auto &made : function_instances_in_order)
    befriend_member_template_instance(f, made.first, made.second);
  return true;
}

// "template <...> friend class X;" in a class body: every instance of a class template
// named X, made before or after, is a friend of the class.
void friend_class_template_declaration() {
  a_source_position position = curr_token_pos;
  get_token(); // "friend"
  get_token(); // the class key
  if (curr_token != tok_identifier) {
    error_at_curr_pos(40);
    skip_past_semicolon();
    return;
  }
  a_symbol_header *name = curr_token_locator.header;
  a_type_ptr cls = f_skip_typerefs(scope_entry(scope_stk_top)->assoc_type);
  get_token();
  if (curr_token == tok_colon || curr_token == tok_lbrace) {
    // A friend declaration names a class template; it does not define one.
    error_at_curr_pos(664);
    skip_class_body();
    if (curr_token == tok_semicolon)
      get_token();
    else
      error_at_curr_pos(65);
    return;
  }
  if (curr_token == tok_semicolon)
    get_token();
  else
    error_at_curr_pos(65);
  if (cls == nullptr || !is_class_struct_union_type(cls))
    return;
  a_friend_template f = friend_template_named(cls, name, &position);
  friend_class_templates.push_back(f);
  for (const auto &templ : unit_templates)
    if (templ->primary == nullptr && templ->scope_prefix.empty() &&
        friend_names_template(f, templ->symbol, template_namespace(templ.get())))
      for (a_class_instance *inst : templ->instances)
        add_friend_class_instance(cls, inst->type, &position);
}

void add_friend_function_templates(a_type_ptr cls, const a_symbol_header *name,
                                   std::vector<a_symbol *> *found) {
  auto it = friend_function_templates.find(cls);
  if (it == friend_function_templates.end())
    return;
  for (a_symbol *templ : it->second)
    if (templ->header == name && !friend_defines_namespace_template(templ))
      found->push_back(templ);
}
