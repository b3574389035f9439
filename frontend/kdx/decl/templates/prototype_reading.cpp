// Reading a template's prototype where it is defined (the parameters bound to stand-ins)
// for the messages that do not depend on its parameters, the member bodies held for
// later reading, and the bindings a prototype's reading keeps for its instances.
#include "templates.h"
#include "templates_internal.h"

namespace {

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

// A definition whose prototype is not read for its messages (what the stand-ins do not
// give, "typename T::type", "T::f", template template parameters, would be errors there) is
// read all the same with "dep_name", every message dropped, for the functions that its calls
// and operators whose operands name no parameter bind where it stands.
struct a_bindings_only_reading {
  void (*read)(void *data);
  void *data;
};

a_boolean drop_every_message(an_error_code, a_diag_severity, const a_source_position *) { return false; }

void read_for_bindings_only(void *data) {
  auto *reading = static_cast<a_bindings_only_reading *>(data);
  diag_kept_in_prototype = drop_every_message;
  reading->read(reading->data);
}

void keep_bindings_of_unread_definition(void (*read)(void *data), void *data, a_class_template_info *templ,
                                        const a_token_cache &tokens,
                                        std::initializer_list<const a_class_template_info *> params,
                                        const a_cached_token *declared_name = nullptr) {
  if (!dep_name)
    return;
  a_bindings_only_reading reading{read, data};
  prototype_reported_errors(read_for_bindings_only, &reading, templ, tokens, params, declared_name);
}
} // namespace

// Reports the errors of a function template's definition that no instance may need (its
// syntax errors, and errors in statements that name nothing depending on the parameters):
// a template so reported is not read again for its instances.
void check_function_template_prototype(a_function_template_info *info) {
  if (!parse_templates || info->params.definition_errors)
    return;
  if (!prototype_readable(*info)) {
    keep_bindings_of_unread_definition(read_function_template_prototype, info, nullptr, info->definition,
                                       {&info->params});
    return;
  }
  if (prototype_reported_errors(read_function_template_prototype, info, nullptr, info->definition,
                                {&info->params}))
    info->params.definition_errors = true;
}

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

namespace {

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
} // namespace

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
    an_other_unit_defaults_view other_unit_defaults(held.inst->templ);
    parse_deferred_member_bodies(held.body);
    pop_template_param_bindings();
    instantiation_stack.pop_back();
    reading_origin = saved_origin;
  }
  return parsed;
}

a_prototype_reading prototype_reading;

a_boolean mentions_stand_in(a_type_ptr type, int depth) {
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

namespace {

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
} // namespace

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
void rescan_copy_of_tokens(const a_cached_token *t, a_token_cache *tail) {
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

namespace {

// Class templates nested in a plain body through the types of its members, at most.
const int plain_nesting_limit = 4;

a_boolean one_word_arithmetic(a_token_kind code) {
  switch (code) {
  case kw_char:
  case kw_short:
  case kw_int:
  case kw_long:
  case kw_signed:
  case kw_unsigned:
  case kw_float:
  case kw_double:
  case kw_bool:
    return true;
  default:
    return false;
  }
}

// An unqualified name's header, or null.
const a_symbol_header *plain_name(const a_cached_token *t) {
  if (t == nullptr || t->code != tok_identifier || t->extra_kind != ctk_locator ||
      (t->extra.locator.qual_flags & LQ_QUALIFIED))
    return nullptr;
  return t->extra.locator.header;
}

// A name no scope open here declares.
a_boolean undeclared_here(const a_symbol_header *name) {
  return name != nullptr && name->symbols == nullptr && name->unscoped_symbols == nullptr;
}

a_boolean plain_nested_template(const a_class_template_info &templ, const a_symbol *outer,
                                int depth);

// The reading of one plain body: the template's parameters, its own name and the names its
// members declare (each once), and the class templates it names (a short body only).
struct a_plain_body_reading {
  const a_class_template_info &templ;
  const a_symbol *outer; // the template whose body is read first
  int depth;
  const a_symbol_header *declared[32];
  size_t declared_count = 0;
  const a_symbol_header *used[8];
  size_t used_count = 0;

  a_plain_body_reading(const a_class_template_info &t, const a_symbol *o, int d)
      : templ(t), outer(o), depth(d) {}

  a_boolean among(const a_symbol_header *const *names, size_t count,
                  const a_symbol_header *name) const {
    for (size_t i = 0; i < count; ++i)
      if (names[i] == name)
        return true;
    return false;
  }
  a_boolean is_param(const a_symbol_header *name) const {
    for (const auto &p : templ.params)
      if (p->name == name)
        return true;
    return false;
  }
  a_boolean declare(const a_symbol_header *name) {
    if (name == nullptr || declared_count == 32 || among(declared, declared_count, name) ||
        among(used, used_count, name))
      return false;
    declared[declared_count++] = name;
    return true;
  }
  // A member's or a function parameter's name: one nothing declares where the template is
  // defined (members of closed classes aside), not declared or used in the body before.
  a_boolean fresh(const a_symbol_header *name) { return undeclared_here(name) && declare(name); }

  // The type of a member or a parameter (a one-word arithmetic type, "void" where
  // allowed, a type parameter, or a plain class template of the type parameters); the
  // token after it, or null.
  const a_cached_token *type(const a_cached_token *t, a_boolean allow_void) {
    if (t == nullptr)
      return nullptr;
    if (one_word_arithmetic(t->code) || (allow_void && t->code == kw_void))
      return t->next;
    const a_symbol_header *name = plain_name(t);
    if (name == nullptr)
      return nullptr;
    if (is_param(name))
      return t->next != nullptr && t->next->code != tok_lt ? t->next : nullptr;
    if (among(declared, declared_count, name))
      return nullptr;
    a_symbol *symbol = name->symbols;
    if (symbol == nullptr || symbol->next != nullptr || name->unscoped_symbols != nullptr ||
        symbol->kind != sk_class_template)
      return nullptr;
    a_class_template_info *nested = template_info_of(symbol);
    if (nested == nullptr || nested->symbol != symbol ||
        !plain_nested_template(*nested, outer, depth + 1))
      return nullptr;
    t = t->next;
    for (size_t i = 0; i < nested->params.size(); ++i) {
      if (t == nullptr || t->code != (i == 0 ? tok_lt : tok_comma))
        return nullptr;
      t = t->next;
      const a_symbol_header *arg = plain_name(t);
      if (arg == nullptr || !is_param(arg))
        return nullptr;
      t = t->next;
    }
    if (t == nullptr || t->code != tok_gt)
      return nullptr;
    if (!among(used, used_count, name)) {
      if (used_count == 8)
        return nullptr;
      used[used_count++] = name;
    }
    return t->next;
  }

  // "*"s before a declarator's name.
  static const a_cached_token *stars(const a_cached_token *t) {
    while (t != nullptr && t->code == tok_star)
      t = t->next;
    return t;
  }

  // A member function's parameter list after its "(", up to and with its ")": empty,
  // "void", or parameters of plain types with names of their own; the token after it.
  const a_cached_token *params(const a_cached_token *t) {
    if (t != nullptr && t->code == kw_void && t->next != nullptr && t->next->code == tok_rparen)
      return t->next->next;
    const a_symbol_header *names[8];
    size_t count = 0;
    if (t != nullptr && t->code == tok_rparen)
      return t->next;
    for (;;) {
      t = stars(type(t, false));
      const a_symbol_header *name = plain_name(t);
      if (!undeclared_here(name) || among(declared, declared_count, name) ||
          among(used, used_count, name) || among(names, count, name) || count == 8)
        return nullptr;
      names[count++] = name;
      t = t->next;
      if (t == nullptr || (t->code != tok_comma && t->code != tok_rparen))
        return nullptr;
      if (t->code == tok_rparen)
        return t->next;
      t = t->next;
    }
  }

  // After a member function's declarator: ";", or without "parse_templates" (the bodies are
  // then not read with the prototype) a body; the token after it.
  const a_cached_token *function_rest(const a_cached_token *t) {
    if (t != nullptr && t->code == kw_const)
      t = t->next;
    if (t == nullptr)
      return nullptr;
    if (t->code == tok_semicolon)
      return t->next;
    if (t->code != tok_lbrace || parse_templates)
      return nullptr;
    for (int depth = 0; t != nullptr && t->code != tok_end_of_source; t = t->next) {
      depth += t->code == tok_lbrace ? 1 : t->code == tok_rbrace ? -1 : 0;
      if (depth == 0)
        return t->next;
    }
    return nullptr;
  }

  // One member declaration: data members of one type, or one member function; the token
  // after it.
  const a_cached_token *member(const a_cached_token *t) {
    a_boolean is_void = t != nullptr && t->code == kw_void;
    t = type(t, true);
    for (a_boolean first = true;; first = false) {
      a_boolean pointer = t != nullptr && t->code == tok_star;
      t = stars(t);
      if (t == nullptr || !fresh(plain_name(t)))
        return nullptr;
      t = t->next;
      if (t == nullptr)
        return nullptr;
      if (t->code == tok_lparen && first)
        return function_rest(params(t->next));
      if (is_void && !pointer)
        return nullptr;
      if (t->code == tok_semicolon)
        return t->next;
      if (t->code != tok_comma)
        return nullptr;
      t = t->next;
    }
  }

  // The body from its "{" to its closing "}" and the end of the cache; own is the name of
  // the class template (the primary's for a partial specialization).
  a_boolean body(const a_symbol_header *own) {
    const a_cached_token *t = templ.body.first;
    if (t == nullptr || t->code != tok_lbrace)
      return false;
    for (const auto &p : templ.params)
      if (p->kind != tpk_type || (p->name != nullptr && !declare(p->name)))
        return false;
    if (own != nullptr && !declare(own))
      return false;
    for (t = t->next; t != nullptr && t->code != tok_rbrace;)
      t = member(t);
    return t != nullptr && t->next != nullptr && t->next->code == tok_end_of_source;
  }
};

// Whether a class template named in a plain body (the type of a member, or of an argument
// of a partial specialization) makes plain instances of stand-ins: a defined primary beside
// the template read first (outer), with no partial specializations, no members defined
// outside it and a plain body itself.
a_boolean plain_nested_template(const a_class_template_info &templ, const a_symbol *outer,
                                int depth) {
  if (depth > plain_nesting_limit || templ.primary != nullptr || !templ.defined ||
      templ.definition_errors || templ.enclosing_instance != nullptr || templ.symbol == nullptr ||
      (templ.symbol->flags1 & SF1_IS_CLASS_MEMBER) || templ.symbol->parent != outer->parent ||
      !templ.partial_specs.empty() || !templ.member_definitions.empty() ||
      !templ.member_template_definitions.empty() || !templ.member_class_definitions.empty() ||
      templ.exported || templ.stands_for_param || templ.member_of_param != nullptr ||
      templ.dll_bits != 0 || templ.params.empty())
    return false;
  a_plain_body_reading reading(templ, outer, depth);
  return reading.body(templ.symbol->header);
}

// A defined partial specialization whose argument list names its parameters, classes that
// are no instances, and instances of plain class templates whose arguments are its
// parameters, with a plain body.
a_boolean plain_partial_spec(const a_class_template_info &spec, const a_symbol_header *own,
                             const a_symbol *outer) {
  if (!spec.defined || spec.definition_errors)
    return false;
  for (const a_template_arg_value &arg : spec.pattern) {
    if (arg.kind != tpk_type || arg.type == nullptr)
      return false;
    a_type_ptr type = f_skip_typerefs(arg.type);
    if (type->kind == tk_template_param)
      continue;
    if (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union)
      return false;
    a_class_instance *inst = class_instance_of(type);
    if (inst == nullptr)
      continue;
    if (inst->templ == nullptr || !plain_nested_template(*inst->templ, outer, 1))
      return false;
    for (const a_template_arg_value &a : inst->args)
      if (a.kind != tpk_type || a.type == nullptr ||
          f_skip_typerefs(a.type)->kind != tk_template_param)
        return false;
  }
  a_plain_body_reading reading(spec, outer, 0);
  return reading.body(own);
}

// Whether the prototype instance of a class template at namespace scope is made from a plain
// body whichever definition it is made from (the primary's and every partial
// specialization's are plain), with no option or pragma that makes a message an error:
// such a reading reports nothing, so it is not made.
a_boolean plain_class_template(a_class_template_info *templ) {
  if (misra2004_checking || misra2012_checking || message_severity_raised())
    return false;
  a_class_template_info *primary = templ->primary != nullptr ? templ->primary : templ;
  if (primary->symbol == nullptr || primary->enclosing_instance != nullptr ||
      (primary->symbol->flags1 & SF1_IS_CLASS_MEMBER) || !primary->defined ||
      primary->definition_errors)
    return false;
  const a_symbol_header *own = primary->symbol->header;
  a_plain_body_reading reading(*primary, primary->symbol, 0);
  if (!reading.body(own))
    return false;
  // The definitions the instance of the stand-ins may be made from (a primary's stand-ins
  // name no class: the specializations that name none), each checked now.
  const std::vector<a_template_arg_value> none;
  for (size_t k : partial_spec_candidates(primary, templ->primary != nullptr ? templ->pattern : none))
    if (!plain_partial_spec(*primary->partial_specs[k], own, primary->symbol))
      return false;
  return true;
}
} // namespace

// Reports the errors of a class template's definition that no instance may need, where
// it is defined: a template so reported is replayed quietly for its instances, and the
// bodies of its members are not read again.
void check_class_template_prototype(a_class_template_info *templ) {
  if (templ->definition_errors)
    return;
  if (!tokens_readable_as_prototype(*templ, templ->body.first, own_name_of(templ))) {
    keep_bindings_of_unread_definition(read_class_template_prototype, templ, templ, templ->body, {templ});
    return;
  }
  if (plain_class_template(templ)) {
    // What a reading would have written so far goes out as it would before one.
    std::fflush(nullptr);
    return;
  }
  if (prototype_reported_errors(read_class_template_prototype, templ, templ, templ->body, {templ})) {
    templ->definition_errors = true;
    templ->member_bodies_unchecked = !parse_templates;
  }
}

namespace {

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
} // namespace

void check_member_definition_prototype(a_member_definition *def, a_class_template_info *owner) {
  // Static data members are not read: an initializer "T(1, 2)" of a stand-in type is no
  // expression the prototype can read. Without "parse_templates" only the declaration is
  // checked: the member it names, and its type.
  if (!owner->defined || !def->is_function ||
      !instantiation_stack.empty() ||
      !decl_scope_is_namespace_level() || scope_entry(scope_stk_top)->kind == ssk_class)
    return;
  an_outside_prototype<a_member_definition> m{def, owner};
  auto bindings_only = [&]() {
    keep_bindings_of_unread_definition(read_member_definition_prototype, &m, owner, def->tokens,
                                       {&def->params, &def->inner}, def->member_name);
  };
  if (!tokens_readable_as_prototype(def->inner, nullptr) ||
      !tokens_readable_as_prototype(def->params, def->member_name->next, own_name_of(owner)))
    return bindings_only();
  // A qualifier whose argument list names a member of a parameter ("S<T *, T::value>::f"):
  // the stand-in has no members to name.
  for (const a_cached_token *t = def->tokens.first; t != nullptr && t != def->member_name;
       t = t->next)
    if (t->code == tok_identifier && t->extra_kind == ctk_locator && t->next != nullptr &&
        t->next->code == tok_colon_colon)
      for (const auto &p : def->params.params)
        if (p->kind == tpk_type && p->name == t->extra.locator.header)
          return bindings_only();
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
      return bindings_only();
  if (prototype_reported_errors(read_member_definition_prototype, &m, owner, def->tokens,
                                {&def->params, &def->inner}, def->member_name, !parse_templates))
    def->params.definition_errors = true;
}

namespace {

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
} // namespace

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

namespace {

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
} // namespace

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
} // namespace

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

namespace {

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
} // namespace

a_boolean type_names_template_stand_in(a_type_ptr type) { return mentions_stand_in(type); }

void check_member_templates_of_plain_class(a_type_ptr type) {
  check_member_templates_of_plain_class_now(type);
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
