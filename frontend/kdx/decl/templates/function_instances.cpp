// Function template instances: declaring an instance from the template's cached
// declaration, substitution failures, explicit template arguments, the instances a call
// or an address may name, and reading the instances' definitions.
#include "templates.h"
#include "templates_internal.h"

#include "srcpos.h"

namespace {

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

namespace {

// The instances whose declarations are being read, innermost first (a chain of objects on
// the stack: nothing of it outlives the declarations). A default argument that needs its
// own instance again ("template <class T> int f(T t, int n = f(T()))") is recursive: 1007
// once, the rest of that declaration quiet, and no instance for the inner call.
a_boolean drop_message(an_error_code, a_diag_severity, const a_source_position *) { return false; }

struct a_declaring_scope {
  static a_declaring_scope *innermost;
  a_function_template_info *info;
  a_function_instance *inst;
  a_declaring_scope *outer = innermost;
  a_boolean recursive = false;
  a_boolean (*outer_keep)(an_error_code, a_diag_severity, const a_source_position *) =
      diag_kept_in_prototype;
  a_declaring_scope(a_function_template_info *info, a_function_instance *inst) : info(info), inst(inst) {
    innermost = this;
  }
  ~a_declaring_scope() {
    if (recursive) {
      diag_kept_in_prototype = outer_keep;
      inst->recursive_default = true;
    }
    innermost = outer;
  }
};
a_declaring_scope *a_declaring_scope::innermost = nullptr;

} // namespace

a_function_instance *function_instance(a_function_template_info *info,
                                       std::vector<a_template_arg_value> args,
                                       a_boolean candidate_of_call) {
  for (auto &inst : info->instances)
    if (same_args(inst->args, args))
      return inst.get();
  for (a_declaring_scope *d = a_declaring_scope::innermost; d != nullptr; d = d->outer)
    if (d->info == info && same_args(d->inst->args, args)) {
      if (!d->recursive) {
        error_at_curr_pos(1007);
        d->recursive = true;
        diag_kept_in_prototype = drop_message;
      }
      static a_function_instance none; // no routine: no candidate
      return &none;
    }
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
  a_declaring_scope declaring_scope(info, inst.get());
  unsigned long errors_before = total_error_count();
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

  // The declaration read with the arguments may declare no function ("int f(T::x)" with a
  // T whose x is a value declares a variable): 818 unless it gave its own error, and there is
  // no instance to define.
  if (inst->symbol != nullptr &&
      ((inst->symbol->kind != sk_routine && inst->symbol->kind != sk_member_function) ||
       inst->symbol->kind_data.routine == nullptr || inst->symbol->kind_data.routine->type == nullptr ||
       !is_routine_type(inst->symbol->kind_data.routine->type))) {
    if (total_error_count() == errors_before)
      error_at_pos(818, &inst->needed_at);
    inst->symbol = nullptr;
    inst->declaration_failed = true;
  }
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
  if (info->instances.back()->symbol != nullptr)
    check_symbol_correspondence(info->instances.back()->symbol);
  return info->instances.back().get();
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
  a_template_arg_list_scope nesting;
  get_token(); // "<"
  auto use = std::make_unique<an_explicit_template_use>();
  a_boolean failed = false;
  while (curr_token != tok_gt && curr_token != tok_shift_right) {
    if (curr_token == tok_comma) {
      // "f<int, , char>", "f<, int>": an argument is missing.
      error_at_curr_pos(896);
      failed = true;
      break;
    }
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
    if (curr_token == tok_gt || curr_token == tok_shift_right) {
      error_at_curr_pos(896);
      failed = true;
      break;
    }
  }
  if (!at_template_args_closer()) {
    if (!failed)
      error_at_curr_pos(439);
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
  // Its declaration was given up: the definition would read the recursive default again.
  if (inst->recursive_default) {
    inst->defined = true;
    return false;
  }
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
  // The further unit whose definition this instance serves defines it itself.
  if (exported == nullptr && specialized_in_further_unit(info, inst)) {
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
  an_other_unit_defaults_view other_unit_defaults(exported != nullptr  ? static_cast<const void *>(exported)
                                                  : outside != nullptr ? static_cast<const void *>(outside)
                                                                       : static_cast<const void *>(defining));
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

namespace {

// Implicit inclusion: the headers whose template-definition file was looked for.
std::set<std::string> implicit_include_headers;

a_boolean load_definition_file_of_header_at(unsigned long seq);

// A function template declared in a header without its definition: the header's
// template-definition file ("t.h" -> "t.C", "t.CPP", "t.CXX", "t.CC") is read to its end,
// once per header. True when a file was read.
a_boolean load_implicit_include(a_function_template_info *info) {
  if (!implicit_include || info->has_body || info->name_token == nullptr)
    return false;
  return load_definition_file_of_header_at(info->name_token->position.seq);
}

// A class template defined in a header whose instance has a member function that the unit
// calls (or whose address it takes, or a virtual one of a complete instance) and that nothing
// defines: the header's template-definition file is read, once per header. True when a file
// was read.
a_boolean load_implicit_includes_for_class_members() {
  if (!implicit_include)
    return false;
  std::vector<an_il_scope_ptr> scopes;
  collect_namespace_scopes(il_header.file_scope, scopes);
  for (an_il_scope_ptr scope : scopes)
    for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
      if (r->has_definition || r->is_pure_virtual || r->compiler_generated)
        continue;
      a_class_instance *inst = member_of_class_instance(r->source_corresp);
      if (inst == nullptr || inst->explicit_specialization || inst->templ == nullptr ||
          inst->templ->symbol == nullptr)
        continue;
      // A virtual member of a complete instance: its class's table of virtual functions needs it.
      if (!(r->called || r->address_taken || (r->is_virtual && !inst->type->incomplete)))
        continue;
      if (load_definition_file_of_header_at(inst->templ->symbol->decl_position.seq))
        return true;
    }
  return false;
}

// The template-definition file of the header that holds the position, read to its end once
// per header; true when a file was read.
a_boolean load_definition_file_of_header_at(unsigned long seq) {
  a_source_file_ptr holder = nullptr;
  unsigned long line = 0;
  a_boolean at_end = false;
  a_source_file_ptr header = seq_to_source_file_entry(seq, &holder, &line, &at_end);
  if (header == nullptr || header == primary_source_file())
    return false;
  const char *name = header->full_name != nullptr ? header->full_name : header->file_name;
  if (name == nullptr || !implicit_include_headers.insert(name).second)
    return false;
  if (!enter_template_definition_file(name, (header->flags & SFF_SYSTEM_FILE) != 0))
    return false;
  parse_remaining_declarations();
  return true;
}

} // namespace

void define_pending_function_instances() {
  if (primary_template_state == nullptr)
    unit_declarations_read = true;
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
   more = load_implicit_includes_for_class_members() || more;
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
    // A member or friend template defined in its class is inline, as "inline" makes one.
    a_boolean inline_template =
        declared_inline(info) || (info->has_body && (info->member_of != nullptr || info->friend_of != nullptr));
    if (!inst->explicitly_instantiated && routine_instance_defined_elsewhere(routine, inline_template))
      continue;
    if (load_implicit_include(info)) {
      more = true;
      continue;
    }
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
