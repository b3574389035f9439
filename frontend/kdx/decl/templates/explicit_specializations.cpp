// Explicit specializations after "template <>": of class instances and their member
// classes, of members of class instances, and of function templates.
#include "templates.h"
#include "templates_internal.h"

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
} // namespace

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

namespace {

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

// In strict mode the first explicit specialization of a namespace's function template
// belongs in the template's namespace.
static void check_first_function_specialization_namespace(a_function_template_info *templ,
                                                          const a_source_position *position) {
  if (!strict)
    return;
  a_namespace_ptr here = decl_scope_index >= 0 ? scope_entry(decl_scope_index)->assoc_namespace : nullptr;
  if (here == static_cast<a_namespace_ptr>(templ->params.symbol->parent))
    return;
  for (const auto &other : templ->instances)
    if (other->specialized)
      return;
  diag_at_pos_with_sym(static_cast<a_diag_severity>(strict_severity), 1204, position, templ->params.symbol);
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
} // namespace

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
  if (!is_error_type(type) && !(symbol->flags1 & SF1_IS_CLASS_MEMBER) &&
      !current_namespace_encloses(template_namespace(template_info_of(symbol)))) {
    error_at_pos_with_sym(503, &position, symbol);
    skip_class_body();
    skip_past_semicolon();
    return;
  }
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

namespace {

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
} // namespace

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
  // A namespace's template is specialized from a scope around its namespace.
  a_symbol *template_symbol = templ->params.symbol;
  if (templ->member_of == nullptr && template_symbol != nullptr &&
      !(template_symbol->flags1 & SF1_IS_CLASS_MEMBER) &&
      !current_namespace_encloses(static_cast<a_namespace_ptr>(template_symbol->parent))) {
    error_at_pos_with_sym(503, position, instance->symbol);
    return;
  }
  if (templ->member_of == nullptr && template_symbol != nullptr &&
      !(template_symbol->flags1 & SF1_IS_CLASS_MEMBER))
    check_first_function_specialization_namespace(templ, position);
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
