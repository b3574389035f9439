// Template argument lists: their text in messages, their comparison, and their scanning
// (types, constants, addresses, template template arguments, defaults), also for the
// patterns of partial specializations.
#include "templates.h"
#include "templates_internal.h"

namespace {

// The qualified source name of an entity: "N::C::x".
std::string qualified_entity_name(const a_source_correspondence &corresp) {
  const char *own = corresp.source_name != nullptr ? corresp.source_name : corresp.name;
  std::string text = own != nullptr ? own : "";
  if (corresp.parent == nullptr)
    return text;
  if (corresp.is_class_member) {
    std::string type_text;
    form_type(static_cast<a_type_ptr>(corresp.parent), &type_text);
    return type_text + "::" + text;
  }
  const a_namespace *ns = static_cast<const a_namespace *>(corresp.parent);
  return qualified_entity_name(ns->source_corresp) + "::" + text;
}

// An address argument as written: "&gpio", "gpio" (a reference), "&C::m".
std::string address_argument_text(const a_constant &c) {
  if (c.kind == ck_ptr_to_member && c.variant.ptr_to_member.member != nullptr) {
    const a_source_correspondence &corresp =
        (c.variant.ptr_to_member.flags & 0x2)
            ? static_cast<a_routine_ptr>(c.variant.ptr_to_member.member)->source_corresp
            : static_cast<a_field_ptr>(c.variant.ptr_to_member.member)->source_corresp;
    return "&" + qualified_entity_name(corresp);
  }
  if (c.kind != ck_address || c.variant.address.entity.ptr == nullptr)
    return "";
  std::string prefix = c.type != nullptr && is_reference_type(c.type) ? "" : "&";
  if (c.variant.address.kind == abk_variable)
    return prefix + qualified_entity_name(c.variant.address.entity.variable->source_corresp);
  if (c.variant.address.kind == abk_routine)
    return prefix + qualified_entity_name(c.variant.address.entity.routine->source_corresp);
  return "";
}
} // namespace

// Text of an argument list: "<int, 3>". An expression of template parameters is written only
// for messages (`expressions`): the names of instances leave it out.
std::string argument_list_text(const std::vector<a_template_arg_value> &args, a_boolean expressions) {
  std::string text = "<";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i != 0)
      text += ", ";
    if (args[i].kind == tpk_type) {
      // Typedefs spelled out: the text names the instance, and two typedefs of one name
      // ("iterator" of two classes) may stand for different types.
      std::string type_text;
      form_type_without_typedefs(args[i].type, &type_text);
      // An instance whose own arguments are expressions ("B<N * 2>"): written with them.
      a_class_instance *inst =
          expressions ? class_instance_of(f_skip_typerefs(args[i].type)) : nullptr;
      if (inst != nullptr) {
        std::string plain = argument_list_text(inst->args),
                    written = argument_list_text(inst->args, true);
        if (plain != written && type_text.size() >= plain.size() &&
            type_text.compare(type_text.size() - plain.size(), plain.size(), plain) == 0)
          type_text.replace(type_text.size() - plain.size(), plain.size(), written);
      }
      text += type_text;
    } else if (args[i].kind == tpk_template) {
      if (args[i].templ != nullptr)
        text += args[i].templ->header->name;
    } else if (args[i].constant != nullptr && args[i].constant->kind == ck_integer) {
      text += std::to_string(integer_constant_value(args[i].constant));
    } else if (args[i].constant != nullptr && args[i].constant->kind == ck_template_param &&
               args[i].constant->variant.templ_param.words[0] == args[i].constant &&
               args[i].constant->source_corresp.name != nullptr) {
      text += args[i].constant->source_corresp.name; // a partial specialization's parameter
    } else if (expressions && args[i].constant != nullptr && args[i].constant->kind == ck_template_param &&
               args[i].constant->variant.templ_param.kind == template_param_expression) {
      auto node = static_cast<an_expr_node_ptr>(args[i].constant->variant.templ_param.words[0]);
      if (node != nullptr && node->kind == enk_error && measured_operands.count(node) != 0)
        text += "<expression>"; // kept as its tokens ("A<T>::value")
      else
        form_constant(args[i].constant, &text); // "N * 2"
    } else if (args[i].constant != nullptr) {
      text += address_argument_text(*args[i].constant);
    }
  }
  if (text.back() == '>')
    text += " ";
  return text + ">";
}

// Two arguments kept as their tokens ("A<T>::value", "A<U>::value") written alike: the same
// tokens, a parameter of one where the other has a parameter that params_match(i, j) takes
// (i of the first's template, j of the second's), or a name that param_named(i, name) takes.
a_boolean kept_tokens_alike(
    an_expr_node_ptr a, an_expr_node_ptr b,
    const std::function<a_boolean(size_t, size_t)> &params_match,
    const std::function<a_boolean(size_t, const a_cached_token *)> &param_named) {
  auto x = measured_operands.find(a), y = measured_operands.find(b);
  if (x == measured_operands.end() || y == measured_operands.end() || x->second.spec == nullptr ||
      y->second.spec == nullptr)
    return false;
  auto param_index = [](const a_class_template_info *spec, const a_cached_token *t) {
    for (size_t i = 0; t->code == tok_identifier && t->extra_kind == ctk_locator && i < spec->params.size(); ++i)
      if (spec->params[i]->name != nullptr && spec->params[i]->name == t->extra.locator.header)
        return static_cast<long>(i);
    return -1L;
  };
  // The tokens without parentheses around the whole argument ("(T::value)" is "T::value").
  auto unparenthesized = [](const a_token_cache &tokens) {
    std::vector<const a_cached_token *> list;
    for (const a_cached_token *t = tokens.first; t != nullptr && t->code != tok_end_of_source;
         t = t->next)
      list.push_back(t);
    size_t first = 0, last = list.size();
    while (last - first >= 2 && list[first]->code == tok_lparen &&
           list[last - 1]->code == tok_rparen) {
      int depth = 0;
      size_t i = first;
      for (; i < last; ++i) {
        depth += list[i]->code == tok_lparen ? 1 : list[i]->code == tok_rparen ? -1 : 0;
        if (depth == 0)
          break;
      }
      if (i != last - 1)
        break;
      ++first;
      --last;
    }
    return std::vector<const a_cached_token *>(list.begin() + first, list.begin() + last);
  };
  // Parentheses that hold one operand alone, a qualified name or a constant, are left out
  // too ("(A<T>::value)+(1)" is "A<T>::value+1"); those of a call, of "sizeof" and of a single
  // name (which may be a cast's type) are kept.
  auto without_operand_parentheses = [](std::vector<const a_cached_token *> list) {
    for (size_t i = 0; i < list.size();) {
      if (list[i]->code != tok_lparen ||
          (i > 0 && (list[i - 1]->code == tok_identifier || list[i - 1]->code == tok_gt ||
                     list[i - 1]->code == tok_rparen || list[i - 1]->code == tok_rbracket ||
                     list[i - 1]->extra_kind == ctk_constant || list[i - 1]->code == kw_sizeof))) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      a_boolean qualified = false;
      while (j < list.size()) {
        const a_cached_token *t = list[j];
        if (t->code == tok_identifier || t->extra_kind == ctk_constant) {
          ++j;
        } else if (t->code == tok_colon_colon) {
          qualified = true;
          ++j;
        } else if (t->code == tok_lt && j > i + 1 && list[j - 1]->code == tok_identifier) {
          // A name's argument list, through its ">".
          int angles = 0, parens = 0;
          for (; j < list.size(); ++j) {
            a_token_kind code = list[j]->code;
            parens += code == tok_lparen ? 1 : code == tok_rparen ? -1 : 0;
            if (parens == 0 && code == tok_lt)
              ++angles;
            else if (parens == 0 && code == tok_gt && --angles == 0)
              break;
          }
          if (j < list.size())
            ++j;
        } else {
          break;
        }
      }
      a_boolean operand = j > i + 1 && j < list.size() && list[j]->code == tok_rparen &&
                          (qualified || (j == i + 2 && list[i + 1]->extra_kind == ctk_constant));
      if (!operand) {
        ++i;
        continue;
      }
      // The operand stays where it is: "((A<T>::value))" loses both pairs.
      list.erase(list.begin() + static_cast<long>(j));
      list.erase(list.begin() + static_cast<long>(i));
      if (i > 0)
        --i;
    }
    return list;
  };
  std::vector<const a_cached_token *> xs = without_operand_parentheses(unparenthesized(x->second.tokens)),
                                      ys = without_operand_parentheses(unparenthesized(y->second.tokens));
  if (xs.size() != ys.size())
    return false;
  for (size_t k = 0; k < xs.size(); ++k) {
    const a_cached_token *s = xs[k], *t = ys[k];
    if (s->code != t->code || s->extra_kind != t->extra_kind)
      return false;
    long i = param_index(x->second.spec, s), j = param_index(y->second.spec, t);
    if (i >= 0 && j < 0 && param_named && param_named(static_cast<size_t>(i), t))
      continue;
    if ((i < 0) != (j < 0) || (i >= 0 && !params_match(static_cast<size_t>(i), static_cast<size_t>(j))))
      return false;
    if (i < 0 && s->extra_kind == ctk_locator && s->extra.locator.header != t->extra.locator.header)
      return false;
    if (s->extra_kind == ctk_constant && !compare_constants_exact(s->extra.constant, t->extra.constant))
      return false;
  }
  return true;
}

namespace {

// Two expressions over stand-ins written alike ("N - 1" in a class template and in its
// member's definition outside it): the same operators on the same stand-ins and values.
static a_boolean same_stand_in_expressions(an_expr_node_ptr a, an_expr_node_ptr b) {
  if (a == b)
    return true;
  if (a == nullptr || b == nullptr || a->kind != b->kind || !f_identical_types(a->type, b->type, 0))
    return false;
  if (a->kind == enk_error)
    return kept_tokens_alike(a, b, [](size_t i, size_t j) { return i == j; });
  if (a->kind == enk_constant)
    return same_stand_in_constants(a->variant.constant, b->variant.constant);
  if (a->kind == enk_sizeof)
    return f_identical_types(a->variant.sizeof_info.operand.type, b->variant.sizeof_info.operand.type, 0);
  if (a->kind != enk_operation || a->variant.operation.kind != b->variant.operation.kind)
    return false;
  an_expr_node_ptr x = a->variant.operation.operands, y = b->variant.operation.operands;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
    if (!same_stand_in_expressions(x, y))
      return false;
  return x == nullptr && y == nullptr;
}
} // namespace

// A parameter's stand-in is itself only; an expression over stand-ins equals one written
// alike; other constants by value.
a_boolean same_stand_in_constants(a_constant_ptr a, a_constant_ptr b) {
  if (a == b)
    return true;
  if (a == nullptr || b == nullptr || a->kind != b->kind)
    return false;
  if (a->kind == ck_integer)
    return integer_constant_value(a) == integer_constant_value(b);
  if (a->kind != ck_template_param || a->variant.templ_param.kind != b->variant.templ_param.kind)
    return false;
  if (a->variant.templ_param.kind == template_param_nontype_reference)
    return a->variant.templ_param.words[0] != nullptr &&
           a->variant.templ_param.words[0] == b->variant.templ_param.words[0];
  if (a->variant.templ_param.kind != template_param_expression)
    return false;
  return same_stand_in_expressions(static_cast<an_expr_node_ptr>(a->variant.templ_param.words[0]),
                                   static_cast<an_expr_node_ptr>(b->variant.templ_param.words[0]));
}

a_boolean same_args(const std::vector<a_template_arg_value> &a,
                    const std::vector<a_template_arg_value> &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind)
      return false;
    if (a[i].kind == tpk_type) {
      // Arguments written with "typename" and the parameters: alike when written alike.
      auto x = kept_type_arguments.find(f_skip_typerefs(a[i].type));
      auto y = kept_type_arguments.find(f_skip_typerefs(b[i].type));
      if (x != kept_type_arguments.end() || y != kept_type_arguments.end()) {
        if (x == kept_type_arguments.end() || y == kept_type_arguments.end() ||
            !kept_tokens_alike(x->second, y->second, [](size_t i, size_t j) { return i == j; }))
          return false;
      } else if (!f_identical_types(a[i].type, b[i].type, 0)) {
        return false;
      }
    } else if (a[i].kind == tpk_template) {
      if (a[i].templ != b[i].templ)
        return false;
    } else if ((a[i].constant->kind == ck_address || a[i].constant->kind == ck_ptr_to_member) &&
               a[i].constant->kind == b[i].constant->kind) {
      // Addresses of one entity, members of one class.
      if (!compare_constants_exact(a[i].constant, b[i].constant))
        return false;
    } else if (a[i].constant->kind != ck_integer || b[i].constant->kind != ck_integer) {
      if (!same_stand_in_constants(a[i].constant, b[i].constant))
        return false;
    } else if (integer_constant_value(a[i].constant) != integer_constant_value(b[i].constant)) {
      return false;
    }
  }
  return true;
}

// Whether an address constant names an entity with external linkage.
a_boolean address_names_external_entity(const a_constant &c) {
  if (c.kind == ck_ptr_to_member)
    return c.variant.ptr_to_member.member != nullptr;
  if (c.kind != ck_address || c.variant.address.entity.ptr == nullptr)
    return false;
  if (c.variant.address.kind == abk_variable) {
    a_variable_ptr v = c.variant.address.entity.variable;
    if (v->block_local || v->storage_class == sc_static || v->storage_class == sc_auto ||
        v->storage_class == sc_register || v->source_corresp.name_linkage == nlk_internal)
      return false;
    // A const object at namespace scope not declared "extern" has internal linkage.
    return v->declared_extern || v->source_corresp.is_class_member ||
           (get_type_qualifiers(v->type, false) & TQ_CONST) == 0;
  }
  if (c.variant.address.kind == abk_routine) {
    a_routine_ptr r = c.variant.address.entity.routine;
    return r->storage_class != sc_static && r->source_corresp.name_linkage != nlk_internal;
  }
  return false;
}

namespace {

// The expression of a non-type argument: a conditional expression, which a "," or a ">"
// outside parentheses ends.
void scan_template_arg_expr(an_operand *operand) {
  a_boolean saved = greater_than_ends_expression;
  greater_than_ends_expression = true;
  scan_expr_full(operand, nullptr, prec_conditional, 0);
  greater_than_ends_expression = saved;
}

// A non-type argument of a pointer, reference or pointer-to-member parameter: the address
// of an object or function with external linkage ("&gpio", an array, a function), an
// lvalue naming one for a reference, "&C::m" for a pointer to member. Without a parameter
// type (explicit arguments of a function template) an lvalue is kept as a reference
// constant and anything else as its own value. The error constant after a message.
// The constant of a stand-in operand: the parameter's own stand-in, or a copy holding an
// expression over stand-ins.
static a_constant_ptr stand_in_constant(a_constant_ptr c) {
  if (c->variant.templ_param.kind == template_param_nontype_reference)
    return static_cast<a_constant_ptr>(c->variant.templ_param.words[0]);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_constant_ptr copy = duplicate_constant(c);
  restore_region(saved);
  return copy;
}
} // namespace

// `overload_target`, when there is no parameter type: the type that an overloaded
// function's name is resolved against (the parameter's, shared by the function templates).
a_constant_ptr scan_address_template_arg(a_type_ptr param_type, a_type_ptr overload_target) {
  an_expr_stack_entry entry;
  push_expr_stack(eck_general_constant, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  a_source_position position = curr_token_pos;
  scan_template_arg_expr(&operand);
  if (param_type == nullptr && overload_target != nullptr && operand.kind == opk_overloaded_function)
    resolve_overloaded_function_operand(&operand, overload_target);
  if (operand.kind == opk_constant && operand.value.constant.kind == ck_template_param &&
      operand.value.constant.variant.templ_param.words[0] != nullptr) {
    // A parameter's stand-in while a function template's parameter types are read, or an
    // expression over stand-ins.
    pop_expr_stack();
    return stand_in_constant(&operand.value.constant);
  }
  a_constant_ptr value = alloc_file_scope_constant(ck_error);
  value->type = error_type();
  a_type_ptr plain = param_type != nullptr ? f_skip_typerefs(param_type) : nullptr;
  a_boolean reference = plain != nullptr ? is_reference_type(plain)
                                         : operand.value_category == vcat_lvalue ||
                                               operand.value_category == vcat_function;
  if (operand.kind == opk_error) {
    pop_expr_stack();
    return value;
  }
  if (reference) {
    // The operand itself is the object: its address is the argument.
    a_boolean ok = operand.kind == opk_constant && operand.value.constant.kind == ck_address &&
                   operand.value.constant.variant.address.offset == 0 &&
                   (operand.value_category == vcat_lvalue || operand.value_category == vcat_function);
    if (ok && plain != nullptr) {
      // The same type; qualifiers may be added ("const int &" takes an int), not dropped.
      a_type_qualifier_set wanted_q = get_type_qualifiers(type_pointed_to(plain), false);
      a_type_qualifier_set have_q = get_type_qualifiers(operand.type, false);
      ok = (have_q & ~wanted_q) == 0 &&
           f_identical_types(f_skip_typerefs(unqualified_type(type_pointed_to(plain))),
                             f_skip_typerefs(unqualified_type(operand.type)), 0);
    }
    if (!ok) {
      error_at_pos(28, &position);
      pop_expr_stack();
      return value;
    }
    copy_constant(&operand.value.constant, value);
    value->type = plain != nullptr ? param_type : make_reference_type(operand.type);
  } else {
    if (plain != nullptr)
      prep_initializer_operand(&operand, param_type, CVF_COPY_INIT, false, false, true, ocm_initializer);
    else
      do_operand_default_conversions(&operand);
    if (operand.kind == opk_error) {
      pop_expr_stack();
      return value;
    }
    a_boolean ok = operand.kind == opk_constant &&
                   ((operand.value.constant.kind == ck_address &&
                     operand.value.constant.variant.address.offset == 0 &&
                     (operand.value.constant.variant.address.kind == abk_variable ||
                      operand.value.constant.variant.address.kind == abk_routine)) ||
                    operand.value.constant.kind == ck_ptr_to_member ||
                    (plain == nullptr && operand.value.constant.kind == ck_integer));
    if (!ok) {
      error_at_pos(28, &position);
      pop_expr_stack();
      return value;
    }
    copy_constant(&operand.value.constant, value);
    if (value->kind == ck_address) {
      // A plain address of the entity, typed as the parameter (an array's first element).
      a_type_ptr type = value->type;
      if (value->variant.address.kind == abk_variable)
        make_variable_address_constant(value->variant.address.entity.variable, value, true);
      else
        make_routine_address_constant(value->variant.address.entity.routine, value, true);
      value->type = type;
    }
    if (plain != nullptr)
      value->type = param_type;
  }
  pop_expr_stack();
  if (value->kind != ck_integer && !address_names_external_entity(*value)) {
    error_at_pos(475, &position);
    set_error_constant(value);
  }
  return value;
}

namespace {

// Whether a parameter of the type takes an address as its argument.
a_boolean is_address_param_type(a_type_ptr type) {
  a_type_ptr plain = type != nullptr ? f_skip_typerefs(type) : nullptr;
  return plain != nullptr && (plain->kind == tk_pointer || plain->kind == tk_ptr_to_member);
}
} // namespace

// A non-type argument: a conditional expression that ends at "," or at a ">" outside
// parentheses ("N < 16 ? N : 16", "(N > 3)"). With written_type, also the type written,
// before any conversion.
a_constant_ptr scan_nontype_template_arg(a_type_ptr param_type, a_type_ptr *written_type) {
  if (is_address_param_type(param_type))
    return scan_address_template_arg(param_type);
  an_expr_stack_entry entry;
  push_expr_stack(eck_integral_constant, &entry, false, false);
  an_operand operand;
  operand.flags_c = 0;
  a_source_position position = curr_token_pos;
  scan_template_arg_expr(&operand);
  do_operand_default_conversions(&operand);
  a_constant_ptr value = alloc_file_scope_constant(ck_integer);
  a_boolean ok = operand.kind == opk_constant && operand.value.constant.kind == ck_integer;
  if (written_type != nullptr)
    *written_type = operand.kind != opk_error ? operand.type : nullptr;
  a_constant found;
  if (operand.kind == opk_constant && operand.value.constant.kind == ck_template_param &&
      operand.value.constant.variant.templ_param.words[0] != nullptr) {
    // A parameter's stand-in while a function template's parameter types are read, or an
    // expression over stand-ins.
    pop_expr_stack();
    return stand_in_constant(&operand.value.constant);
  }
  if (ok)
    extract_constant_from_operand(&operand, &found);
  pop_expr_stack();
  a_type_ptr plain = f_skip_typerefs(param_type);
  if (!ok) {
    if (operand.kind != opk_error)
      error_at_pos(28, &position);
    set_error_constant(value);
    return value;
  }
  // A parameter of enumeration type takes a value of that enumeration only: no integer
  // converts to it.
  if (plain->kind == tk_integer && plain->variant.integer.is_enum && operand.type != nullptr &&
      !is_error_type(operand.type) && f_skip_typerefs(operand.type) != plain &&
      !is_template_param_type(operand.type)) {
    error_at_pos_with_types(458, &position, operand.type, param_type);
    set_error_constant(value);
    return value;
  }
  an_integer_kind kind = ik_int;
  if (plain->kind == tk_integer)
    kind = plain->variant.integer.int_kind;
  a_type_ptr found_type = found.type != nullptr ? f_skip_typerefs(found.type) : nullptr;
  if (plain->kind == tk_integer && found_type != nullptr && found_type->kind == tk_integer &&
      found_type != plain) {
    // The value converts to the parameter's type: "S<300>" for an unsigned char parameter is
    // S<44>, a bool parameter takes 0 or 1.
    make_integer_constant(value, integer_constant_value(&found), found_type->variant.integer.int_kind);
    a_boolean not_folded = false;
    type_change_constant(value, plain, true, true, true, false, false, &not_folded, &position);
    if (!not_folded && value->kind == ck_integer)
      make_integer_constant(value, integer_constant_value(value), kind);
    else
      make_integer_constant(value, integer_constant_value(&found), kind);
  } else {
    make_integer_constant(value, integer_constant_value(&found), kind);
  }
  value->type = param_type;
  return value;
}

namespace {

// The argument of a template template parameter: a class template's name (a parameter
// that stands for one gives that template). Null after a message.
// Whether a class template's parameter list is that of a template template parameter:
// as many parameters, of the same kinds, non-type ones of the same types.
// A template template parameter of the template and the parameter's own at the same place
// have lists of the same kinds, down to every nested list.
a_boolean inner_lists_match(const a_template_param_info &a, const a_template_param_info &b) {
  if (a.inner_kinds != b.inner_kinds)
    return false;
  for (size_t i = 0; i < a.inner_kinds.size(); ++i)
    if (a.inner_kinds[i] == tpk_template && i < a.inner_params.size() && i < b.inner_params.size() &&
        !inner_lists_match(*a.inner_params[i], *b.inner_params[i]))
      return false;
  return true;
}

// The type of a template template parameter's own non-type parameter written with an
// earlier parameter of the list ("class T, template <T> class TT"), read with the earlier
// arguments of the list bound.
a_type_ptr inner_nontype_param_type(a_class_template_info *outer,
                                    const std::vector<a_template_arg_value> &earlier,
                                    a_template_param_info *inner) {
  push_template_param_bindings(outer, earlier);
  rescan_reusable_token_cache(&inner->type_tokens);
  a_type_ptr type = error_type();
  scan_type_name(&type, nullptr, nullptr);
  end_cached_replay();
  pop_template_param_bindings();
  adjust_parameter_type(&type);
  return type;
}
} // namespace

// With the list the parameter belongs to and its earlier arguments, a non-type parameter
// of the parameter's own typed by them is compared as those arguments make it; without,
// its type is not compared.
a_boolean fits_template_template_param(const a_class_template_info &templ,
                                       const a_template_param_info &param,
                                       a_class_template_info *outer,
                                       const std::vector<a_template_arg_value> *earlier) {
  if (templ.params.size() != param.inner_kinds.size())
    return false;
  for (size_t i = 0; i < templ.params.size(); ++i) {
    const a_template_param_info &p = *templ.params[i];
    if (p.kind != param.inner_kinds[i])
      return false;
    if (p.kind == tpk_template && i < param.inner_params.size() &&
        !inner_lists_match(p, *param.inner_params[i]))
      return false;
    a_type_ptr expected = i < param.inner_types.size() ? param.inner_types[i] : nullptr;
    if (p.kind == tpk_nontype && i < param.inner_params.size() && param.inner_params[i]->dependent_type)
      expected = outer != nullptr && earlier != nullptr
                     ? inner_nontype_param_type(outer, *earlier, param.inner_params[i].get())
                     : nullptr;
    if (p.kind == tpk_nontype && !p.dependent_type && p.type != nullptr && expected != nullptr &&
        !is_error_type(p.type) && !is_error_type(expected) && !f_identical_types(p.type, expected, 0))
      return false;
  }
  return true;
}

// The class template named as the argument of a template template parameter (when known):
// one whose parameter list does not fit the parameter's is 999.
a_symbol *scan_template_template_arg(const a_template_param_info *param,
                                     a_class_template_info *outer,
                                     const std::vector<a_template_arg_value> *earlier) {
  a_symbol *symbol = nullptr;
  a_boolean reported = false;
  // A qualified name ("N::Tpl", "::N::Tpl", "A::M"): each namespace or class names the next.
  a_boolean global = curr_token == tok_colon_colon && peek_next_token(nullptr) == tok_identifier;
  if (global)
    get_token();
  if (curr_token == tok_identifier) {
    a_locator locator = curr_token_locator;
    locator.symbol = nullptr;
    // A qualified name read as one ("N::Tpl" in a function template's argument list).
    symbol = global                                ? namespace_member_id_lookup(&locator, nullptr, 0)
             : (locator.qual_flags & LQ_QUALIFIED) ? qualified_id_lookup(&locator, 0)
                                                   : id_lookup(&locator, 0);
    for (;;) {
      while (symbol != nullptr && symbol->kind == sk_namespace_projection)
        symbol = symbol->kind_data.projected;
      if (symbol != nullptr && symbol->kind == sk_type && symbol->kind_data.type != nullptr &&
          f_skip_typerefs(symbol->kind_data.type)->kind == tk_template_param &&
          peek_next_token(nullptr) == tok_colon_colon) {
        // "T::template B": the member template of whatever T is.
        a_type_ptr param_type = symbol->kind_data.type;
        symbol = nullptr;
        get_token(); // the parameter's name
        get_token(); // "::"
        if (curr_token == kw_template)
          get_token();
        if (curr_token == tok_identifier)
          symbol = dependent_member_template(param_type, curr_token_locator.header, &curr_token_pos);
        break;
      }
      if (template_info_of(symbol) != nullptr && peek_next_token(nullptr) == tok_lt) {
        // "B<T>::template M": a member template of an instance. An instance alone is a
        // type: 464.
        a_source_position position = curr_token_pos;
        a_type_ptr instance = scan_class_template_instance(symbol);
        symbol = nullptr;
        reported = true;
        if (is_error_type(instance))
          break;
        if (curr_token != tok_colon_colon) {
          error_at_pos_with_type(464, &position, instance);
          break;
        }
        reported = false;
        get_token(); // "::"
        if (curr_token == kw_template)
          get_token();
        if (curr_token != tok_identifier)
          break;
        f_instantiate_template_class(instance);
        a_locator member = curr_token_locator;
        member.symbol = nullptr;
        symbol = class_member_id_lookup(&member, instance, 0);
        if (symbol == nullptr) {
          error_at_curr_pos_with_str(864, member.header->name);
          reported = true;
          break;
        }
        continue;
      }
      a_boolean scope_named = symbol != nullptr &&
                              (symbol->kind == sk_namespace ||
                               (symbol->kind == sk_type && symbol->kind_data.type != nullptr &&
                                is_class_struct_union_type(f_skip_typerefs(symbol->kind_data.type))) ||
                               symbol->kind == sk_class_or_struct_tag || symbol->kind == sk_union_tag);
      if (!scope_named || template_info_of(symbol) != nullptr || peek_next_token(nullptr) != tok_colon_colon)
        break;
      get_token(); // the scope's name
      get_token(); // "::"
      if (curr_token == kw_template)
        get_token();
      if (curr_token != tok_identifier) {
        symbol = nullptr;
        break;
      }
      a_locator member = curr_token_locator;
      member.symbol = nullptr;
      if (symbol->kind == sk_namespace) {
        symbol = namespace_member_id_lookup(&member, symbol->kind_data.name_space, 0);
      } else {
        symbol = class_member_id_lookup(&member, f_skip_typerefs(symbol->kind_data.type), 0);
      }
      if (symbol == nullptr) {
        error_at_curr_pos_with_str(864, member.header->name);
        symbol = nullptr;
        a_token_nesting nesting;
        while (curr_token != tok_end_of_source && curr_token != tok_semicolon &&
               !(nesting.at_top() && (curr_token == tok_comma || curr_token == tok_gt))) {
          nesting.note(curr_token);
          get_token();
        }
        return nullptr;
      }
    }
  }
  a_symbol *found = nullptr;
  if (symbol != nullptr && template_info_of(symbol) != nullptr) {
    found = template_info_of(symbol)->symbol;
    if (param != nullptr && template_info_of(symbol)->member_of_param == nullptr &&
        !fits_template_template_param(*template_info_of(symbol), *param, outer, earlier)) {
      error_at_pos_with_syms(999, &curr_token_pos, found, template_param_symbol(*param));
      found = nullptr;
    }
  } else if (symbol != nullptr)
    error_at_curr_pos_with_sym(730, symbol);
  else if (reported)
    ; // told already
  else if (curr_token == tok_identifier)
    error_at_curr_pos_with_str(864, curr_token_locator.header->name);
  else if (token_can_start_type(false)) {
    a_source_position position = curr_token_pos;
    a_type_ptr type = error_type();
    scan_type_name(&type, nullptr, nullptr);
    if (!is_error_type(type))
      error_at_pos_with_type(464, &position, type);
  } else {
    std::string word;
    for (const char *c = curr_token_start; c != nullptr && (std::isalnum(*c) || *c == '_'); ++c)
      word += *c;
    error_at_curr_pos_with_str(864, word.empty() ? "argument" : word.c_str());
  }
  a_token_nesting nesting;
  while (curr_token != tok_end_of_source && curr_token != tok_semicolon &&
         !(nesting.at_top() && (curr_token == tok_comma || curr_token == tok_gt))) {
    nesting.note(curr_token);
    get_token();
  }
  return found;
}

// The type of a non-type parameter, with the earlier arguments bound when it names them.
a_type_ptr nontype_param_type(a_class_template_info *templ, size_t index,
                              const std::vector<a_template_arg_value> &earlier) {
  a_template_param_info &param = *templ->params[index];
  if (!param.dependent_type)
    return param.type;
  push_template_param_bindings(templ, earlier);
  rescan_reusable_token_cache(&param.type_tokens);
  a_type_ptr type = error_type();
  scan_type_name(&type, nullptr, nullptr);
  end_cached_replay();
  pop_template_param_bindings();
  adjust_parameter_type(&type);
  a_type_ptr plain = f_skip_typerefs(type);
  if (is_void_type(plain) || is_class_struct_union_type(plain)) {
    error_at_pos(is_void_type(plain) ? 598 : 952, &param.position);
    type = error_type();
  }
  return type;
}

// Defaults being read, nested (a default that names its own template reads it again):
// one count for type defaults, one for non-type and template defaults.
int type_default_nesting = 0;
int other_default_nesting = 0;

// The default of a parameter, read from its cached tokens with the earlier arguments bound.
// At the nesting limit: 1020 and the error result.
a_template_arg_value default_template_arg(a_class_template_info *templ, size_t index,
                                          const std::vector<a_template_arg_value> &earlier) {
  a_template_param_info &param = *templ->params[index];
  a_template_arg_value arg;
  arg.kind = param.kind;
  int &nesting = param.kind == tpk_type ? type_default_nesting : other_default_nesting;
  a_boolean too_deep = pending_instantiations > 0 && nesting >= pending_instantiations;
  if (too_deep || param.default_reported) {
    if (too_deep)
      error_at_curr_pos(1020);
    if (param.kind == tpk_type)
      arg.type = error_type();
    else if (param.kind == tpk_nontype)
      arg.constant = alloc_error_constant();
    return arg;
  }
  ++nesting;
  a_type_ptr nontype = param.kind == tpk_nontype ? nontype_param_type(templ, index, earlier) : nullptr;
  push_template_param_bindings(templ, earlier);
  rescan_reusable_token_cache(&param.default_tokens);
  if (param.kind == tpk_type) {
    arg.type = error_type();
    scan_type_name(&arg.type, nullptr, nullptr);
  } else if (param.kind == tpk_template) {
    arg.templ = scan_template_template_arg(&param);
  } else {
    arg.constant = scan_nontype_template_arg(nontype);
  }
  end_cached_replay();
  pop_template_param_bindings();
  --nesting;
  return arg;
}

// The partial specialization whose argument list is being read, and the instantiations
// under way when its reading began.
const a_class_template_info *pattern_being_read = nullptr;
size_t pattern_instantiation_level = 0;
// The parameters of the function template whose parameter types are read for deduction.
const a_class_template_info *deduction_pattern_params = nullptr;

namespace {

// In a partial specialization's own argument list, a non-type argument that names a member
// through a qualifier written with its parameters ("T::value", "A<T>::value", also within
// an expression, "1 + T::value"): its tokens, read once the parameters are deduced, and the
// expression constant that stands for them. In a function template's parameter type read
// for deduction, such an integral argument ("S<T, T::value>") deduces nothing: the
// instance's declaration gives its value. Null, with the tokens read again in place, for
// any other argument.
// Caches the tokens of one template argument at the current one, up to its "," or ">";
// whether they name a member through a qualifier written with the parameters of `owner`
// (an argument that stops anywhere else is not).
a_boolean cache_member_argument(a_token_cache *tokens, const a_class_template_info *owner) {
  auto names_param = [owner](const a_cached_token *t) {
    if (t->code != tok_identifier || t->extra_kind != ctk_locator)
      return false;
    for (const auto &param : owner->params)
      if (param->name != nullptr && param->name == t->extra.locator.header)
        return true;
    return false;
  };
  a_token_nesting nesting;
  int angles = 0;
  a_boolean qualified = false, parameter = false;
  a_token_kind before = tok_end_of_source;
  while (curr_token != tok_end_of_source) {
    if (nesting.at_top() && angles == 0 && (curr_token == tok_comma || curr_token == tok_gt))
      break;
    // No argument goes on past these: what follows is given back as it was.
    if (curr_token == tok_semicolon || curr_token == tok_lbrace || curr_token == tok_rbrace)
      break;
    if (nesting.at_top() && curr_token == tok_lt && before == tok_identifier)
      ++angles;
    else if (nesting.at_top() && curr_token == tok_gt && angles > 0)
      --angles;
    else
      nesting.note(curr_token);
    qualified = qualified || curr_token == tok_colon_colon;
    before = curr_token;
    cache_curr_token(tokens);
    parameter = parameter || names_param(tokens->last);
    get_token();
  }
  return qualified && parameter && nesting.at_top() && angles == 0 &&
         (curr_token == tok_comma || curr_token == tok_gt);
}

a_constant_ptr scan_pattern_member_value(a_type_ptr type) {
  const a_class_template_info *owner =
      reading_own_partial_specialization_pattern() ? pattern_being_read
      : reading_own_deduction_pattern() && f_skip_typerefs(type)->kind == tk_integer ? deduction_pattern_params
                                                                                     : nullptr;
  if (owner == nullptr || curr_token == tok_gt || curr_token == tok_comma)
    return nullptr;
  a_token_cache tokens;
  init_token_cache(&tokens, 0);
  if (!cache_member_argument(&tokens, owner)) {
    // Read in place as any argument is.
    cache_curr_token(&tokens);
    rescan_tokens_in_front(&tokens);
    return nullptr;
  }
  an_expr_node_ptr node = alloc_expr_node(enk_error);
  node->type = type;
  add_end_of_source_token_to_cache(&tokens);
  keep_pattern_value_tokens(node, tokens, false, owner);
  free_cached_token_list(tokens.first);
  a_constant dependent;
  clear_constant(&dependent, ck_template_param);
  dependent.type = type;
  dependent.variant.templ_param.kind = template_param_expression;
  dependent.variant.templ_param.words[0] = node;
  return stand_in_constant(&dependent);
}

// In a partial specialization's own argument list, a type argument written "typename" with
// a qualifier that names its parameters ("typename En<IsInt<T>::value>::type") deduces
// nothing: its tokens are read once the parameters are deduced, and the type they name must
// be the argument's. The unbound type that stands for it, or null, with the tokens read
// again in place, for any other argument.
a_type_ptr scan_pattern_member_type() {
  if (!reading_own_partial_specialization_pattern() || curr_token != kw_typename)
    return nullptr;
  a_token_cache tokens;
  init_token_cache(&tokens, 0);
  if (!cache_member_argument(&tokens, pattern_being_read)) {
    cache_curr_token(&tokens);
    rescan_tokens_in_front(&tokens);
    return nullptr;
  }
  // Kept as the operand of a "sizeof", which is how the kept tokens are read as a type.
  a_token_cache operand;
  init_token_cache(&operand, 0);
  append_cached_token(&operand, make_cached_token(tok_lparen, tokens.first->tsn, &tokens.first->position));
  for (const a_cached_token *t = tokens.first; t != nullptr; t = t->next)
    append_cached_token(&operand, copy_of_cached_token_and_extra(t));
  append_cached_token(&operand, make_cached_token(tok_rparen, tokens.last->tsn, &tokens.last->position));
  add_end_of_source_token_to_cache(&operand);
  free_cached_token_list(tokens.first);
  an_expr_node_ptr node = alloc_expr_node(enk_error);
  keep_pattern_value_tokens(node, operand, true, pattern_being_read);
  free_cached_token_list(operand.first);
  a_type_ptr type = make_unbound_dependent_type();
  node->type = type;
  kept_type_arguments[type] = node;
  return type;
}
} // namespace

// At "<": a template's argument list through its ">", completed with the defaults.
// False after a message.
a_boolean scan_template_arg_list(a_class_template_info *templ, a_symbol *symbol,
                                 const a_source_position *position,
                                 std::vector<a_template_arg_value> *result) {
  a_template_arg_list_scope nesting;
  get_token(); // "<"
  std::vector<a_template_arg_value> args;
  a_boolean failed = false;
  while (curr_token != tok_gt && curr_token != tok_shift_right) {
    if (args.empty() && curr_token == tok_comma) {
      error_at_curr_pos(896);
      failed = true;
      break;
    }
    if (args.size() >= templ->params.size()) {
      error_at_curr_pos_with_sym(443, symbol);
      failed = true;
      break;
    }
    const a_template_param_info &param = *templ->params[args.size()];
    a_template_arg_value arg;
    arg.kind = param.kind;
    if (param.kind == tpk_type) {
      arg.type = scan_pattern_member_type();
      if (arg.type == nullptr) {
        arg.type = error_type();
        a_source_position arg_position = curr_token_pos;
        scan_type_name(&arg.type, nullptr, nullptr);
        failed = failed || is_error_type(arg.type);
        check_template_type_arg(&arg.type, &arg_position);
      }
    } else if (param.kind == tpk_template) {
      arg.templ = scan_template_template_arg(&param, templ, &args);
      failed = failed || arg.templ == nullptr;
    } else {
      a_type_ptr type = nontype_param_type(templ, args.size(), args);
      arg.constant = is_error_type(type) ? alloc_error_constant() : scan_pattern_member_value(type);
      if (arg.constant == nullptr)
        arg.constant = scan_nontype_template_arg(type);
      failed = failed || arg.constant->kind == ck_error;
    }
    args.push_back(arg);
    if (curr_token != tok_comma)
      break;
    get_token();
    if (curr_token == tok_gt || curr_token == tok_shift_right || curr_token == tok_comma) {
      // "A<int, >": the argument after the comma is missing.
      error_at_curr_pos(896);
      failed = true;
      break;
    }
  }
  if (!at_template_args_closer()) {
    if (!failed)
      error_at_curr_pos(439);
    skip_to_curr_stop_token();
    return false;
  }
  get_token(); // ">"
  if (failed)
    return false;
  while (args.size() < templ->params.size()) {
    if (!templ->params[args.size()]->has_default) {
      error_at_pos_with_sym(442, position, symbol);
      return false;
    }
    a_template_arg_value arg = default_template_arg(templ, args.size(), args);
    if (arg.kind == tpk_type ? is_error_type(arg.type)
        : arg.kind == tpk_template ? arg.templ == nullptr
                                   : arg.constant->kind == ck_error)
      return false;
    args.push_back(arg);
  }
  *result = std::move(args);
  return true;
}
