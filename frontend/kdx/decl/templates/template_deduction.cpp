// Template argument deduction: from call arguments and parameter types, through base
// classes, of constants and expressions of the parameters, and the partial ordering of
// function templates.
#include "templates.h"
#include "templates_internal.h"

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
} // namespace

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

namespace {

a_boolean open_constant_holder(const a_deduction &d, const void *constant, a_boolean only_open) {
  int index = holder_index_of_constant(d, constant);
  return index >= 0 && !(only_open && index < static_cast<int>(d.given.size()) && d.given[index]);
}
} // namespace

a_class_instance *class_instance_of(a_type_ptr type) {
  auto found = instance_of_type.find(type);
  return found == instance_of_type.end() ? nullptr : found->second;
}

// Whether the type is written with one of the deduction's stand-ins (with only_open, one
// whose argument was not given explicitly).
a_boolean mentions_holder(a_type_ptr type, const a_deduction &d, a_boolean only_open) {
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

namespace {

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
} // namespace

// Makes P (written with the deduction's stand-ins) the type A, below the top level of a
// parameter. With qualification_conversion, P's outermost qualifiers may exceed A's.
a_boolean deduce_types(a_type_ptr p, a_type_ptr a, a_deduction *d,
                       a_boolean qualification_conversion) {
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

namespace {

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
} // namespace

a_type_ptr deduce_type_as_call_argument(a_type_ptr p, a_type_ptr holder, a_type_ptr a) {
  std::vector<a_template_arg_value> holders(1);
  holders[0].type = holder;
  a_deduction d{&holders, std::vector<a_template_arg_value>(1), std::vector<a_boolean>(1, false)};
  if (!deduce_from_call_argument(p, a, &d))
    return nullptr;
  return d.deduced[0].type;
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

namespace {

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
} // namespace

// 1 when template F1 is more specialized than F2, -1 when F2 is, 0 otherwise: each side's
// parameter types, read with its stand-ins, are deduced against the other's (the
// conversion types of two conversion function templates). The pairs start at F1's
// parameter first1 and F2's first2, and are at most `count` (a call: the parameters that
// take its arguments).
int compare_function_templates(a_function_template_info *f1, a_function_template_info *f2,
                               size_t first1, size_t first2, size_t count) {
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

namespace {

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

// The one function a name designates: a plain function, or a template with explicit
// arguments for all its parameters ("f<int>"); null for a set.
// The template a namespace declared when "N::" (or "A::B::") stands before the name of a
// function template's definition; the qualifier's tokens then leave the cached
// declaration, which is read inside that namespace. Null otherwise.
a_symbol *template_named_through_namespace(a_function_template_info *info, const a_locator *locator) {
  if (info->name_token == nullptr)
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
  return declared;
}

a_symbol *namespace_qualified_template(a_function_template_info *info, a_locator *locator) {
  if (!info->has_body)
    return nullptr;
  a_symbol *declared = template_named_through_namespace(info, locator);
  if (declared == nullptr)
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
} // namespace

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

namespace {

a_boolean measured_value_with_deduced_args(an_expr_node_ptr node, const a_deduction &d, a_constant *value) {
  return read_measured_with_deduced_args(node, d, value, nullptr);
}
} // namespace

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

namespace {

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
} // namespace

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
