// Partial specializations of class templates: their declaration, matching an instance's
// arguments against their patterns, and choosing the most specialized one.
#include "templates.h"
#include "templates_internal.h"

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

// The key by which a class type is identical to another: its correspondence record when
// it has one, else the type itself.
const void *class_key(a_type_ptr plain) {
  return plain->source_corresp.trans_unit_corresp != nullptr
             ? static_cast<const void *>(plain->source_corresp.trans_unit_corresp)
             : static_cast<const void *>(plain);
}

// The plain class an argument's type is, or null.
a_type_ptr plain_class_of(const a_template_arg_value &arg) {
  if (arg.kind != tpk_type || arg.type == nullptr)
    return nullptr;
  a_type_ptr plain = f_skip_typerefs(arg.type);
  return plain->kind == tk_class || plain->kind == tk_struct || plain->kind == tk_union ? plain
                                                                                      : nullptr;
}

// The template a class is an instance of, when instances of no other template match it
// (not a template template parameter's stand-in, nor a member template named through a
// parameter), or null.
const void *instance_template_key(a_type_ptr plain) {
  a_class_instance *inst = class_instance_of(plain);
  if (inst == nullptr || inst->templ == nullptr || inst->templ->stands_for_param ||
      inst->templ->member_of_param != nullptr)
    return nullptr;
  return inst->templ;
}

// The first argument of a partial specialization that names a class outright (not an
// instance, not a stand-in, not written with "typename"): it matches only that class, as
// deduce_types compares it. -1 for none.
int class_position(const a_class_template_info &spec, const void **key) {
  for (size_t i = 0; i < spec.pattern.size(); ++i) {
    a_type_ptr plain = plain_class_of(spec.pattern[i]);
    if (plain == nullptr || class_instance_of(plain) != nullptr ||
        kept_type_arguments.count(plain) != 0)
      continue;
    a_boolean holder = false;
    for (const a_template_arg_value &h : spec.holders)
      holder = holder || (h.kind == tpk_type && h.type != nullptr && f_skip_typerefs(h.type) == plain);
    if (holder)
      continue;
    *key = class_key(plain);
    return static_cast<int>(i);
  }
  // Else the first that names an instance of a template (not a parameter's stand-in): it
  // matches only instances of that template, as deduce_types compares them.
  for (size_t i = 0; i < spec.pattern.size(); ++i) {
    a_type_ptr plain = plain_class_of(spec.pattern[i]);
    if (plain == nullptr || kept_type_arguments.count(plain) != 0)
      continue;
    if (const void *templ = instance_template_key(plain)) {
      *key = templ;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The numbers, in declaration order, of the primary's partial specializations that may match
// the argument list: the others name a class outright, or an instance of a template, where
// the list does not.
std::vector<size_t> candidate_specs(a_class_template_info *primary,
                                    const std::vector<a_template_arg_value> &args) {
  std::vector<size_t> found;
  const auto &specs = primary->partial_specs;
  // Types of several units are identical by more than their keys.
  if (secondary_units_exist) {
    for (size_t k = 0; k < specs.size(); ++k)
      found.push_back(k);
    return found;
  }
  a_partial_spec_index &index = primary->spec_index;
  if (index.indexed > specs.size())
    index = a_partial_spec_index();
  for (; index.indexed < specs.size(); ++index.indexed) {
    const void *key = nullptr;
    int position = class_position(*specs[index.indexed], &key);
    if (position < 0)
      index.open.push_back(index.indexed);
    else
      index.by_class[key].push_back({static_cast<size_t>(position), index.indexed});
  }
  found = index.open;
  if (index.by_class.empty())
    return found;
  size_t open = found.size();
  for (size_t i = 0; i < args.size(); ++i) {
    a_type_ptr plain = plain_class_of(args[i]);
    if (plain == nullptr)
      continue;
    for (const void *key : {static_cast<const void *>(class_key(plain)), instance_template_key(plain)}) {
      auto it = key != nullptr ? index.by_class.find(key) : index.by_class.end();
      if (it != index.by_class.end())
        for (const auto &entry : it->second)
          if (entry.first == i)
            found.push_back(entry.second);
    }
  }
  if (found.size() != open)
    std::sort(found.begin(), found.end());
  return found;
}

// Whether partial specialization S1 is at least as specialized as S2: S2's pattern matches
// S1's (S1's parameters taken as they are).
a_boolean spec_at_least_as_specialized(a_class_template_info *s1, a_class_template_info *s2) {
  return spec_matches(s2, s1->pattern, nullptr);
}
} // namespace

std::vector<size_t> partial_spec_candidates(a_class_template_info *primary,
                                            const std::vector<a_template_arg_value> &args) {
  return candidate_specs(primary, args);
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
  for (size_t k : candidate_specs(inst->templ, inst->args)) {
    a_class_template_info *spec = inst->templ->partial_specs[k];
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
  for (size_t k : candidate_specs(primary, spec->pattern))
    if (a_class_template_info *other = primary->partial_specs[k];
        other->params.size() == spec->params.size() &&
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
