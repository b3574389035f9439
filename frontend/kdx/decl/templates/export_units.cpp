// Exported templates: compiling the source of an exported definition as a further unit,
// carrying its declarations and definitions into this unit, and the checks between units.
#include "templates.h"
#include "templates_internal.h"
#include "overload_index.h"

// The explicit specializations of the further units' function templates that are not exported.
static std::vector<std::pair<a_function_template_info *, a_function_instance *>> further_unit_specializations;
// The members of exported class templates' instances that the further units explicitly
// specialize: the instance there and the member's name.
static std::vector<std::pair<a_class_instance *, a_symbol_header *>> further_unit_specialized_members;
// Where each default argument that a declaration of the unit's own source gives was read:
// its first token and the token after it.
struct a_default_argument_span {
  a_source_position start, end;
};
static std::unordered_map<an_expr_node_ptr, a_default_argument_span> default_argument_spans;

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

// The default arguments' spans by their first tokens' positions.
using a_span_index = std::map<std::pair<a_seq_number, unsigned short>, a_source_position>;

// The names that the default arguments of a declaration spell: a unit reading the exported
// definitions again reads those too.
void collect_default_argument_names(const an_export_unit_declaration &d, const a_span_index &spans,
                                    std::set<std::string> &names) {
  for (a_cached_token *t = d.tokens.first; t != nullptr; t = t->next) {
    auto span = spans.find({t->position.seq, t->position.column});
    if (span != spans.end()) {
      a_token_cache value;
      init_token_cache(&value, 0);
      value.first = value.last = t;
      while (value.last != d.tokens.last && value.last->next != nullptr &&
             compare_source_positions(&value.last->next->position, &span->second) != 0)
        value.last = value.last->next;
      collect_identifier_names(&value, names);
    }
    if (t == d.tokens.last)
      break;
  }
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
  a_span_index spans;
  for (const auto &span : default_argument_spans)
    spans.emplace(std::make_pair(span.second.start.seq, span.second.start.column), span.second.end);
  for (a_boolean more = !names.empty(); more;) {
    more = false;
    for (size_t i = 0; i < export_unit_declarations.size(); ++i) {
      const an_export_unit_declaration &d = *export_unit_declarations[i];
      if (taken[i] || !declaration_named(d, names))
        continue;
      taken[i] = true;
      more = true;
      if (d.replay_kind != 0)
        collect_identifier_names(&d.tokens, names);
      else
        collect_default_argument_names(d, spans, names);
      // A class template's members defined outside it are read again with it.
      if (d.replay_kind == 1 && !d.templates.empty())
        for (size_t k = 0; k < export_unit_declarations.size(); ++k) {
          const an_export_unit_declaration &member = *export_unit_declarations[k];
          if (!taken[k] && !member.member_of.empty() && d.declared.count(member.member_of) != 0) {
            taken[k] = true;
            collect_identifier_names(&member.tokens, names);
          }
        }
    }
  }
  return names;
}

namespace {

// The names of the static entities of the other unit that this unit reaches under their
// externalized names, by the names the definitions spell.
an_other_unit_aliases other_unit_static_aliases;

// A default argument that a further unit's own declaration adds to a routine of this unit:
// this unit's parameter and the value read here.
struct an_other_unit_default {
  a_param_type_ptr param;
  an_expr_node_ptr value;
};
// With the routines that the unit's declarations add to overload sets of this unit, each with
// its set: they are in those sets only while the unit's definitions are read.
struct an_other_unit_defaults {
  std::vector<an_other_unit_default> params;
  std::vector<std::pair<a_symbol *, a_symbol *>> overloads;
};
// Those of each further unit, by the definitions that the unit gave.
std::vector<std::unique_ptr<an_other_unit_defaults>> other_unit_default_sets;
std::unordered_map<const void *, const an_other_unit_defaults *> defaults_of_definition;
// The set in force, what the parameters held before it and the overloads it put in their sets.
const an_other_unit_defaults *defaults_in_force = nullptr;
std::vector<std::pair<a_param_type_ptr, a_param_type>> defaults_set_aside;
std::vector<std::pair<a_symbol *, a_symbol *>> overloads_in_force;

// The tokens of one, in the further unit, with the parameter and scope that read it here.
struct a_default_to_read {
  a_param_type_ptr param;
  a_routine_ptr routine;
  a_token_cache tokens;
};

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
        // (this unit's class is its own: its members are not the other unit's), and the
        // members of a class template read again (its instances' members are made here).
        for (const auto &c : state.saved_export_unit_declarations)
          if (c->chosen && c->replay_kind == 1 && c->declared.count(d->member_of) != 0 &&
              (std::any_of(c->namespaces.begin(), c->namespaces.end(),
                           [](a_namespace_ptr ns) { return ns->is_unnamed; }) ||
               !c->templates.empty()) &&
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

// The tokens of a definition before its body ("{", or ":" after the parameters); false when
// there are none.
a_boolean declaration_head(const a_token_cache &tokens, a_token_cache *head) {
  a_token_nesting nesting;
  a_boolean paren_seen = false;
  *head = tokens;
  head->last = nullptr;
  for (a_cached_token *t = tokens.first; t != nullptr; t = t->next) {
    if (nesting.at_top() && (t->code == tok_lbrace || t->code == tok_assign || t->code == tok_semicolon ||
                             (paren_seen && t->code == tok_colon)))
      break;
    if (nesting.at_top() && t->code == tok_lparen)
      paren_seen = true;
    nesting.note(t->code);
    head->last = t;
    if (t == tokens.last)
      break;
  }
  return head->last != nullptr;
}

// The chosen declarations of one kind read again at this unit's file scope, in their
// namespaces; the types they declare stand for the other unit's from then on.
void declare_again_in_primary_unit(a_unit_template_state &state, a_byte kind) {
  for (const auto &d : state.saved_export_unit_declarations) {
    if (!d->chosen || d->replay_kind != kind || total_error_count() != 0)
      continue;
    a_token_cache head = d->tokens;
    if (d->declaration_only && !declaration_head(d->tokens, &head))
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
    copy_tokens_into_primary_unit(&head, &body, &none);
    // An explicit specialization is declared only, then ";".
    if (d->declaration_only)
      append_cached_token(&body, make_cached_token(tok_semicolon, head.last->tsn, &head.last->position));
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

// The tokens of a default argument that one of the declarations of a unit's own source gives
// (first and last); false when none holds it.
a_boolean default_argument_tokens(const std::vector<std::unique_ptr<an_export_unit_declaration>> &declarations,
                                  an_expr_node_ptr value, a_token_cache *range) {
  auto span = default_argument_spans.find(value);
  if (value == nullptr || span == default_argument_spans.end())
    return false;
  for (const auto &d : declarations) {
    a_cached_token *first = nullptr;
    for (a_cached_token *t = d->tokens.first; t != nullptr; t = t->next) {
      if (first == nullptr && compare_source_positions(&t->position, &span->second.start) == 0)
        first = t;
      if (first != nullptr && t->next != nullptr && compare_source_positions(&t->next->position, &span->second.end) == 0) {
        init_token_cache(range, 0);
        range->first = first;
        range->last = t;
        return true;
      }
      if (t == d->tokens.last)
        break;
    }
  }
  return false;
}

a_routine_type_supplement_ptr routine_type_info(a_routine_ptr routine) {
  a_type_ptr type = routine != nullptr && routine->type != nullptr ? f_skip_typerefs(routine->type) : nullptr;
  return type != nullptr && type->kind == tk_routine ? type->variant.routine.extra_info : nullptr;
}

// The default arguments that the further unit's own declarations add to the routines of a
// scope (and of its namespaces and classes) that this unit declares without them.
void find_defaults_added(an_il_scope_ptr scope, const a_unit_template_state &state,
                         std::vector<a_default_to_read> &found) {
  if (scope == nullptr)
    return;
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
    a_trans_unit_corresp *record = trans_unit_corresp_of(r, iek_routine);
    a_routine_ptr primary = record != nullptr ? static_cast<a_routine_ptr>(corresp_primary_entry(record)) : nullptr;
    a_routine_type_supplement_ptr mine = routine_type_info(r), here = routine_type_info(primary);
    if (mine == nullptr || here == nullptr)
      continue;
    for (a_param_type_ptr p = mine->param_type_list, q = here->param_type_list; p != nullptr && q != nullptr;
         p = p->next, q = q->next) {
      a_default_to_read d{q, primary, {}};
      if (p->has_default_arg && !q->has_default_arg && !q->default_arg_pending &&
          default_argument_tokens(state.saved_export_unit_declarations, p->default_arg_expr, &d.tokens))
        found.push_back(d);
    }
  }
  for (a_namespace_ptr ns = scope->namespaces; ns != nullptr; ns = ns->next)
    if (!ns->is_alias)
      find_defaults_added(ns->variant.scope, state, found);
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next)
    if ((t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union) &&
        t->variant.class_struct_union.extra_info != nullptr)
      find_defaults_added(t->variant.class_struct_union.extra_info->member_scope, state, found);
}

// Each such default argument read here, in its routine's scope, from the other unit's tokens.
std::unique_ptr<an_other_unit_defaults> read_defaults_added(const std::vector<a_default_to_read> &found) {
  auto defaults = std::make_unique<an_other_unit_defaults>();
  for (const a_default_to_read &d : found) {
    if (total_error_count() != 0)
      break;
    a_cached_token *first = d.tokens.first;
    a_token_cache cache;
    init_token_cache(&cache, 0);
    append_cached_token(&cache, make_cached_token(tok_assign, first->tsn, &first->position));
    a_token_cache value;
    a_cached_token *none = nullptr;
    copy_tokens_into_primary_unit(&d.tokens, &value, &none);
    for (a_cached_token *t = value.first, *next; t != nullptr; t = next) {
      next = t->next;
      t->next = nullptr;
      append_cached_token(&cache, t);
    }
    add_end_of_source_token_to_cache(&cache);
    const a_source_correspondence &corresp = d.routine->source_corresp;
    int reopened = corresp.is_class_member ? reactivate_class_scopes(static_cast<a_type_ptr>(corresp.parent))
                                           : reactivate_namespace_scopes(static_cast<a_namespace_ptr>(corresp.parent));
    rescan_token_cache(&cache);
    a_param_type read = *d.param;
    read.has_default_arg = 0;
    read.default_arg_expr = nullptr;
    scan_default_argument(&read, d.param->type);
    while (curr_token != tok_end_of_source)
      get_token();
    get_token();
    pop_reactivated_class_scopes(reopened);
    if (read.default_arg_expr != nullptr)
      defaults->params.push_back({d.param, read.default_arg_expr});
  }
  return defaults;
}

// A routine of the other unit leaves the overload set it joined; one alone of its name (an
// operator function) is passed over by lookup instead.
void take_overload_out_of_force(const std::pair<a_symbol *, a_symbol *> &overload) {
  if (overload.first != nullptr)
    remove_function_from_overload_set(overload.second, overload.first);
  else
    overload.second->flags2 |= SF2_SKIPPED_BY_LOOKUP;
}

void put_overload_in_force(const std::pair<a_symbol *, a_symbol *> &overload) {
  if (overload.first == nullptr) {
    overload.second->flags2 &= ~SF2_SKIPPED_BY_LOOKUP;
    return;
  }
  a_symbol **tail = &overload.first->kind_data.overload_first;
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = overload.second;
  overload.second->next = nullptr;
  note_overload_set_changed();
}

void put_defaults_in_force(const an_other_unit_defaults *defaults) {
  for (const an_other_unit_default &d : defaults->params) {
    defaults_set_aside.emplace_back(d.param, *d.param);
    d.param->has_default_arg = 1;
    d.param->default_arg_expr = d.value;
  }
  for (const auto &overload : defaults->overloads) {
    put_overload_in_force(overload);
    overloads_in_force.push_back(overload);
  }
}

void take_defaults_out_of_force() {
  for (auto at = defaults_set_aside.rbegin(); at != defaults_set_aside.rend(); ++at) {
    at->first->has_default_arg = at->second.has_default_arg;
    at->first->default_arg_expr = at->second.default_arg_expr;
  }
  defaults_set_aside.clear();
  for (auto at = overloads_in_force.rbegin(); at != overloads_in_force.rend(); ++at)
    take_overload_out_of_force(*at);
  overloads_in_force.clear();
}

a_boolean has_primary_entry(void *entity, an_il_entry_kind kind) {
  a_trans_unit_corresp *record = trans_unit_corresp_of(entity, kind);
  return record != nullptr && corresp_primary_entry(record) != nullptr;
}

template <class an_entity>
a_boolean declares_here(an_entity *list, const char *name, an_il_entry_kind kind) {
  for (an_entity *e = list; e != nullptr; e = e->next)
    if (e->source_corresp.name != nullptr &&
        std::strcmp(e->source_corresp.source_name != nullptr ? e->source_corresp.source_name : e->source_corresp.name,
                    name) == 0 &&
        has_primary_entry(e, kind))
      return true;
  return false;
}

// Whether this unit has what a using-declaration or using-directive of the further unit names:
// the namespaces it spells, and for a declaration an entity of that name that this unit
// declares too. The names only the other source declares reach the definitions otherwise.
a_boolean using_names_primary_entities(const an_export_unit_declaration &d, an_il_scope_ptr file_scope) {
  a_cached_token *t = d.tokens.first->next;
  a_boolean directive = t != nullptr && t->code == kw_namespace;
  if (directive)
    t = t->next;
  if (t != nullptr && t->code == tok_colon_colon)
    t = t->next;
  std::vector<const char *> names;
  for (; t != nullptr && t->code == tok_identifier && t->extra_kind == ctk_locator &&
         t->extra.locator.header != nullptr;
       t = t->next) {
    names.push_back(t->extra.locator.header->name);
    if (t->next == nullptr || t->next->code != tok_colon_colon)
      break;
    t = t->next;
  }
  if (names.empty() || (!directive && names.size() < 2))
    return false;
  an_il_scope_ptr scope = file_scope;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!directive && i + 1 == names.size())
      return declares_here(scope->routines, names[i], iek_routine) ||
             declares_here(scope->variables, names[i], iek_variable) ||
             declares_here(scope->types, names[i], iek_type);
    a_namespace_ptr found = nullptr;
    for (a_namespace_ptr ns = scope->namespaces; ns != nullptr && found == nullptr; ns = ns->next)
      if (!ns->is_alias && ns->source_corresp.name != nullptr && std::strcmp(ns->source_corresp.name, names[i]) == 0)
        found = ns;
    if (found == nullptr || found->variant.scope == nullptr || !has_primary_entry(found, iek_namespace))
      return false;
    scope = found->variant.scope;
  }
  return true;
}

// The using-declarations and using-directives at the file scope of a unit's own source that
// come before a definition are read at the start of its body again, where they make the same
// names visible to it and to nothing else of this unit. A constructor's body scope holds its
// initializers too: there they are read after the ":" that starts the initializer list.
void put_usings_into_body(a_token_cache *definition, const std::vector<const an_export_unit_declaration *> &usings) {
  a_cached_token *first = definition->first;
  if (first == nullptr)
    return;
  a_cached_token *body = nullptr;
  a_token_nesting nesting;
  a_boolean paren_seen = false;
  for (a_cached_token *t = first; t != nullptr; t = t->next) {
    if (nesting.at_top() && t->code == tok_assign)
      return;
    if (nesting.at_top() && t->code == tok_lparen)
      paren_seen = true;
    if (nesting.at_top() && (t->code == tok_lbrace || (t->code == tok_colon && paren_seen))) {
      body = paren_seen ? t : nullptr;
      break;
    }
    nesting.note(t->code);
    if (t == definition->last)
      break;
  }
  if (body == nullptr || body == definition->last)
    return;
  a_cached_token *after = body->next;
  a_cached_token *at = body;
  for (const an_export_unit_declaration *d : usings) {
    if (d->tokens.first->position.seq >= first->position.seq)
      continue;
    a_token_cache copy;
    a_cached_token *none = nullptr;
    copy_tokens_into_primary_unit(&d->tokens, &copy, &none);
    for (a_cached_token *t = copy.first, *next; t != nullptr; t = next) {
      next = t == copy.last ? nullptr : t->next;
      at->next = t;
      at = t;
    }
  }
  at->next = after;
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
  // The default arguments that only the source's own declarations give are read here after
  // the declarations, for its definitions; what they name is reached as the definitions' names.
  std::vector<a_default_to_read> defaults_added;
  if (at_file_scope)
    find_defaults_added(unit->file_scope, *state, defaults_added);
  for (const a_default_to_read &d : defaults_added)
    collect_identifier_names(&d.tokens, used);
  if (at_file_scope)
    choose_export_unit_declarations(*state, used);
  other_unit_static_aliases = declare_other_unit_statics(unit, used, in_class_bodies);
  other_unit_default_sets.push_back(read_defaults_added(defaults_added));
  an_other_unit_defaults *defaults = other_unit_default_sets.back().get();
  // The routines that join overload sets of this unit leave them until the source's
  // definitions are read.
  for (const auto &overload : other_unit_static_aliases.overloads) {
    take_overload_out_of_force(overload);
    defaults->overloads.push_back(overload);
  }
  // The source's classes, inline routines and templates read here are its definitions too.
  size_t class_templates = unit_templates.size(), function_templates = unit_function_templates.size();
  if (at_file_scope) {
    defaults_of_definition[state.get()] = defaults;
    an_other_unit_defaults_view in_force(state.get());
    declare_again_in_primary_unit(*state, 1);
    for (const auto &again : export_unit_types_declared_again)
      name_static_members_as_other_unit(unit, again.second, again.first);
    an_other_unit_aliases more = declare_other_unit_statics(unit, used, in_class_bodies);
    // Declared while the set is in force: they leave their sets with it.
    for (const auto &overload : more.overloads) {
      defaults->overloads.push_back(overload);
      overloads_in_force.push_back(overload);
    }
    other_unit_static_aliases.plain.insert(more.plain.begin(), more.plain.end());
    other_unit_static_aliases.qualified.insert(more.qualified.begin(), more.qualified.end());
    other_unit_static_aliases.global.insert(more.global.begin(), more.global.end());
    declare_again_in_primary_unit(*state, 2);
  }
  for (size_t k = class_templates; k < unit_templates.size(); ++k) {
    defaults_of_definition[unit_templates[k].get()] = defaults;
    for (const auto &def : unit_templates[k]->member_definitions)
      defaults_of_definition[def.get()] = defaults;
    for (const auto &def : unit_templates[k]->member_template_definitions)
      defaults_of_definition[def.get()] = defaults;
  }
  for (size_t k = function_templates; k < unit_function_templates.size(); ++k)
    defaults_of_definition[unit_function_templates[k].get()] = defaults;
  std::vector<const an_export_unit_declaration *> usings;
  for (const auto &d : state->saved_export_unit_declarations)
    if (d->is_using && d->tokens.first != nullptr && using_names_primary_entities(*d, unit->file_scope))
      usings.push_back(d.get());
  for (const an_exported_definition &d : state->saved_exported_definitions) {
    if (d.function != nullptr && d.function->has_body && !d.function->mangled_name.empty()) {
      a_function_template_info *defined = d.function;
      defaults_of_definition[defined] = defaults;
      a_token_cache tokens;
      copy_tokens_into_primary_unit(&defined->definition, &tokens, &defined->name_token);
      put_usings_into_body(&tokens, usings);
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
      put_usings_into_body(&tokens, usings);
      def->tokens = tokens;
      params_into_primary_unit(&def->params);
      params_into_primary_unit(&def->inner);
      def->from_other_unit = true;
      defaults_of_definition[def.get()] = defaults;
      exported_members_of_units[def->exported_class].push_back(std::move(def));
    }
  for (const auto &templ : state->saved_unit_templates)
    for (auto &def : templ->member_template_definitions) {
      if (def == nullptr || def->mangled_name.empty())
        continue;
      a_token_cache tokens;
      copy_tokens_into_primary_unit(&def->tokens, &tokens, &def->member_name);
      put_usings_into_body(&tokens, usings);
      def->tokens = tokens;
      params_into_primary_unit(&def->outer);
      params_into_primary_unit(&def->inner);
      def->from_other_unit = true;
      defaults_of_definition[def.get()] = defaults;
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
  for (const auto &member : state->saved_specialized_members) {
    auto inst = state->saved_instance_of_type.find(member.first);
    if (inst != state->saved_instance_of_type.end() && inst->second->templ != nullptr &&
        inst->second->templ->exported)
      further_unit_specialized_members.push_back({inst->second, member.second});
  }
  for (const auto &declared : state->saved_unit_function_templates)
    if (declared->exported && !declared->mangled_name.empty())
      for (const auto &instance : declared->instances)
        if (instance->specialized)
          export_unit_specializations[declared->mangled_name].push_back(instance.get());
  for (const auto &declared : state->saved_unit_function_templates)
    if (!declared->exported && declared->member_of == nullptr)
      for (const auto &instance : declared->instances)
        if (instance->specialized && instance->symbol != nullptr)
          further_unit_specializations.push_back({declared.get(), instance.get()});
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
} // namespace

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
    if (used && take_exported_members_of(templ))
      took = true;
  }
  return took;
}

a_boolean take_exported_members_of(a_class_template_info *templ) {
  if (!export_option || !templ->exported || templ->primary != nullptr ||
      templ->exported_members_looked_for || total_error_count() != 0)
    return false;
  a_boolean took = false;
  templ->exported_members_looked_for = true;
  // Before the end of the unit the template directories may not have been read yet.
  setup_template_files();
  std::string qualifier = prototype_qualifier(templ);
  // A source never takes exported members from itself.
  for (const std::string &name : exported_class_member_names(qualifier))
    if (total_error_count() == 0 && !exported_definition_in_this_source(name))
      compile_unit_exporting(name);
  if (total_error_count() != 0)
    return false;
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
  return took;
}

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

a_boolean is_exported_class_instance_member(a_routine_ptr routine) {
  if (routine == nullptr || !routine->source_corresp.is_class_member || routine->source_corresp.parent == nullptr)
    return false;
  a_type_ptr cls = f_skip_typerefs(static_cast<a_type_ptr>(routine->source_corresp.parent));
  a_class_instance *inst = class_instance_of(cls);
  if (inst == nullptr && primary_template_state != nullptr) {
    auto found = primary_template_state->saved_instance_of_type.find(cls);
    if (found != primary_template_state->saved_instance_of_type.end())
      inst = found->second;
  }
  return inst != nullptr && inst->templ != nullptr && inst->templ->exported;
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
  if (first != nullptr && first->code == kw_using) {
    d->is_using = true;
    return;
  }
  a_cached_token *start = after_template_header(first);
  if (start == nullptr)
    return;
  a_boolean is_template = start != first;
  a_boolean specialization = is_template && first->next->next != nullptr && first->next->next->code == tok_gt;
  a_boolean has_static = false, has_inline = false, paren_seen = false, qualified = false;
  std::string member_class_name, template_class_name;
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
      else if (!qualified && before == tok_gt && is_template) {
        // An explicit specialization is the other unit's definition: only declared here.
        d->member_of = template_class_name;
        d->declaration_only = specialization;
      }
      qualified = true;
    }
    if (top && head && t->code == tok_lt && before == tok_identifier)
      template_class_name = member_class_name;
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
    // Read again only for a class of an unnamed namespace that is read again, or a class
    // template.
    if (!is_template && (!paren_seen || !body_seen))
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
  // A using-declaration or using-directive is kept at the file scope only.
  if (curr_token == tok_end_of_source || curr_token == tok_semicolon || curr_token == kw_namespace ||
      curr_token == kw_extern || (curr_token == kw_using && scope_entry(scope_stk_top)->kind != ssk_file) ||
      curr_token == kw_export || curr_token_pos.seq == 0 || !is_top_level_source_file(curr_token_pos.seq))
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

void note_default_argument_span(an_expr_node_ptr value, const a_source_position *start,
                                const a_source_position *end) {
  if (capturing_export_unit_declaration && value != nullptr && start->seq != 0)
    default_argument_spans[value] = a_default_argument_span{*start, *end};
}

a_boolean other_unit_definition_being_read() {
  return defaults_in_force != nullptr;
}

an_other_unit_defaults_view::an_other_unit_defaults_view(const void *definition) : outer(defaults_in_force) {
  auto found = definition != nullptr ? defaults_of_definition.find(definition) : defaults_of_definition.end();
  const an_other_unit_defaults *wanted = found != defaults_of_definition.end() ? found->second : nullptr;
  if (wanted == defaults_in_force)
    return;
  changed = true;
  take_defaults_out_of_force();
  defaults_in_force = wanted;
  if (wanted != nullptr)
    put_defaults_in_force(wanted);
}

an_other_unit_defaults_view::~an_other_unit_defaults_view() {
  if (!changed)
    return;
  take_defaults_out_of_force();
  defaults_in_force = static_cast<const an_other_unit_defaults *>(outer);
  if (defaults_in_force != nullptr)
    put_defaults_in_force(defaults_in_force);
}

a_boolean member_specialized_in_export_unit(a_class_instance *inst, a_symbol_header *member) {
  for (const auto &spec : further_unit_specialized_members) {
    a_class_instance *other = spec.first;
    if (spec.second != member || other->templ->primary != nullptr || inst->templ->primary != nullptr ||
        prototype_qualifier(other->templ) != prototype_qualifier(inst->templ) ||
        !args_correspond_across_units(inst->args, other->args))
      continue;
    a_locator name = empty_locator;
    name.header = member;
    name.position = other->symbol->decl_position;
    a_symbol *symbol = class_member_id_lookup(&name, other->type, 0);
    if (symbol == nullptr)
      symbol = other->symbol;
    error_at_pos_with_sym(1084, &symbol->decl_position, symbol);
    return true;
  }
  return false;
}

a_boolean specialized_in_further_unit(const a_function_template_info *info, a_function_instance *inst) {
  a_routine_ptr routine = inst->symbol != nullptr ? inst->symbol->kind_data.routine : nullptr;
  if (info->member_of != nullptr || routine == nullptr)
    return false;
  for (const auto &spec : further_unit_specializations) {
    a_routine_ptr other = spec.second->symbol->kind_data.routine;
    if (other != nullptr && templates_correspond_across_units(info->params.symbol, spec.first->params.symbol) &&
        args_correspond_across_units(inst->args, spec.second->args) &&
        param_lists_are_compatible(routine->type, other->type, 260))
      return true;
  }
  return false;
}
