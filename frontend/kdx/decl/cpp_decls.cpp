// C++ declarations outside class bodies: qualified names, namespace definitions and
// aliases, using-directives and using-declarations, linkage specifications, and the class
// scopes reopened for members defined outside their class.
#include "cpp_decls.h"
#include "access_check.h"
#include "class_decl.h"

#include <cstring>
#include <string>

#include "decl_parse.h"
#include "decls.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "pragma.h"
#include "scope_stk.h"
#include "stubs.h"
#include "templates.h"
#include "symbol_ref.h"
#include "token_cache.h"
#include "types.h"

namespace {

// The type of the conversion function name made last (a declarator takes it at once).
a_symbol_header *last_conversion_header = nullptr;
a_type_ptr last_conversion_type = nullptr;

a_namespace_ptr unaliased_namespace(a_namespace_ptr ns) {
  while (ns != nullptr && ns->is_alias && ns->variant.aliased != nullptr)
    ns = ns->variant.aliased;
  return ns;
}

a_symbol *resolved_symbol(a_symbol *s) {
  while (s != nullptr) {
    if (s->kind == sk_namespace_projection && s->kind_data.projected != nullptr)
      s = s->kind_data.projected;
    else if (s->kind == sk_projection && s->kind_data.projection != nullptr &&
             s->kind_data.projection->projected != nullptr)
      s = s->kind_data.projection->projected;
    else
      break;
  }
  return s;
}

// The class template a name found by lookup stands for (directly, or brought in by a
// using-directive or using-declaration); null for other names and ambiguous ones.
a_symbol *named_class_template(a_symbol *s) {
  if (s == nullptr || (s->flags2 & SF2_IS_AMBIGUOUS))
    return nullptr;
  s = resolved_symbol(s);
  return s != nullptr && s->kind == sk_class_template ? s : nullptr;
}

// The class template that a name followed by "<" names: one found by lookup, or inside a
// class template's instance the template's own name (which reads as the instance's name,
// found as its injected name or its constructors).
a_symbol *class_template_of_name(const a_locator *l, a_symbol *found) {
  if (a_symbol *templ = named_class_template(found))
    return templ;
  if (l->header == nullptr || (found != nullptr && (found->flags2 & SF2_IS_AMBIGUOUS)))
    return nullptr;
  // Through a base, the name is a projection of the base's.
  a_symbol *s = resolved_symbol(found);
  if (a_type_ptr own = instance_named_by_own_name(l, s))
    return class_instance_template(own);
  // The injected name of an instance (its own, or a base's).
  if (s != nullptr && (s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag)) {
    a_symbol *templ = class_instance_template(s->kind_data.type);
    if (templ != nullptr && std::strcmp(templ->header->name, l->header->name) == 0)
      return templ;
  }
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *entry = scope_entry(i);
    if (entry->kind != ssk_class || entry->assoc_type == nullptr)
      continue;
    a_symbol *templ = class_instance_template(entry->assoc_type);
    a_symbol *own = entry->assoc_type->source_corresp.symbol;
    if (templ != nullptr &&
        (std::strcmp(templ->header->name, l->header->name) == 0 ||
         (own != nullptr && std::strcmp(own->header->name, l->header->name) == 0)))
      return templ;
  }
  return nullptr;
}

// Operator kinds by the token after "operator" (indexes of the operator name table).
} // namespace

a_symbol *instance_symbol_of_template_id(const a_locator *locator) {
  a_symbol *s = locator->symbol;
  return s != nullptr && (locator->qual_flags & LQ_SCANNER_BIT) && locator->header != nullptr &&
                 s->header == locator->header && std::strchr(locator->header->name, '<') != nullptr &&
                 (s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag)
             ? s
             : nullptr;
}

a_locator plain_locator_of_curr_token() {
  a_locator l = curr_token_locator;
  l.symbol = nullptr;
  l.flags = 0;
  l.qual_flags = 0;
  l.qualifier = nullptr;
  l.special = 0;
  return l;
}

int operator_kind_of_token(a_token_kind token) {
  switch (token) {
  case kw_new: return 1;
  case kw_delete: return 2;
  case tok_plus: return 5;
  case tok_minus: return 6;
  case tok_star: return 7;
  case tok_slash: return 8;
  case tok_percent: return 9;
  case tok_caret: return 10;
  case tok_and: return 11;
  case tok_bar: return 12;
  case tok_tilde: return 13;
  case tok_exclam: return 14;
  case tok_assign: return 15;
  case tok_lt: return 16;
  case tok_gt: return 17;
  case tok_plus_assign: return 18;
  case tok_minus_assign: return 19;
  case tok_star_assign: return 20;
  case tok_slash_assign: return 21;
  case tok_percent_assign: return 22;
  case tok_caret_assign: return 23;
  case tok_and_assign: return 24;
  case tok_bar_assign: return 25;
  case tok_shift_left: return 26;
  case tok_shift_right: return 27;
  case tok_shift_right_assign: return 28;
  case tok_shift_left_assign: return 29;
  case tok_eq: return 30;
  case tok_ne: return 31;
  case tok_le: return 32;
  case tok_ge: return 33;
  case tok_and_and: return 34;
  case tok_bar_bar: return 35;
  case tok_plus_plus: return 36;
  case tok_minus_minus: return 37;
  case tok_comma: return 38;
  case tok_arrow_star: return 39;
  case tok_arrow: return 40;
  case tok_lparen: return 41;
  case tok_lbracket: return 42;
  default: return 0;
  }
}

namespace {

// Whether a class is an instance of the class template symbol.
a_boolean is_instance_of_template(a_type_ptr class_type, a_symbol *templ_symbol) {
  a_symbol *templ = class_instance_template(class_type);
  return templ != nullptr && (templ == templ_symbol || templ->kind_data.template_supplement ==
                                                           templ_symbol->kind_data.template_supplement);
}

// The class or the first of its bases that is an instance of the class template symbol, or
// null.
a_type_ptr class_or_base_instance_of(a_type_ptr class_type, a_symbol *templ_symbol) {
  class_type = f_skip_typerefs(class_type);
  if (is_instance_of_template(class_type, templ_symbol))
    return class_type;
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next)
    if (is_instance_of_template(f_skip_typerefs(b->type), templ_symbol))
      return f_skip_typerefs(b->type);
  return nullptr;
}

// The scope a qualifier symbol opens: a class type or a namespace.
a_boolean qualifier_scope_of(a_symbol *symbol, a_type_ptr *class_type, a_namespace_ptr *ns) {
  *class_type = nullptr;
  *ns = nullptr;
  a_symbol *s = resolved_symbol(symbol);
  if (s == nullptr)
    return false;
  if (s->kind == sk_namespace) {
    *ns = unaliased_namespace(s->kind_data.name_space);
    return *ns != nullptr;
  }
  *class_type = class_type_of_symbol(s);
  if (*class_type == nullptr && s->kind == sk_class_template) {
    // Inside an instance, its template's name without arguments names the instance.
    for (int i = scope_stk_top; i >= 0; --i) {
      a_scope_stack_entry *entry = scope_entry(i);
      if ((entry->kind != ssk_class && entry->kind != ssk_class_reactivation) ||
          entry->assoc_type == nullptr)
        continue;
      // In a class derived from an instance, the name names that base.
      *class_type = class_or_base_instance_of(entry->assoc_type, s);
      if (*class_type != nullptr)
        break;
    }
  }
  return *class_type != nullptr;
}

// The class, the object's class or one of its bases, that is an instance of a class template
// of the name (its name without arguments in "x.B::m", "x.B<int>::m"), or null.
a_type_ptr object_base_instance_of_template_name(a_type_ptr object_class, a_symbol_header *name) {
  object_class = f_skip_typerefs(object_class);
  a_symbol *templ = class_instance_template(object_class);
  if (templ != nullptr && templ->header == name)
    return object_class;
  a_class_type_supplement_ptr extra = object_class->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next) {
    a_type_ptr base = f_skip_typerefs(b->type);
    templ = class_instance_template(base);
    if (templ != nullptr && templ->header == name)
      return base;
  }
  return nullptr;
}

// The class of the object in "x.B::m" while its first qualifier name is looked up: a class
// name found there (a base's own name) comes before the names of the enclosing scopes.
a_type_ptr qualifier_object_class = nullptr;

// The qualifier name at the current identifier, looked up in the scope named so far.
a_symbol *lookup_qualifier_name(a_locator *l, a_byte qual, a_type_ptr in_class,
                                a_namespace_ptr in_namespace) {
  if (in_class != nullptr)
    return class_member_id_lookup(l, in_class, LUF_QUALIFIER_NAMES);
  if (in_namespace != nullptr || (qual & LQ_GLOBAL_QUALIFIED)) {
    a_symbol *s = lookup_in_namespace(in_namespace, l, LUF_QUALIFIER_NAMES);
    if (s == nullptr)
      s = lookup_in_namespace(in_namespace, l, 0);
    return s;
  }
  if (qualifier_object_class != nullptr) {
    a_type_ptr object_class = qualifier_object_class;
    qualifier_object_class = nullptr;
    a_locator member = *l;
    a_symbol *s = class_member_id_lookup(&member, object_class, LUF_QUALIFIER_NAMES);
    if (a_type_ptr member_class = class_type_of_symbol(s)) {
      // A class of the name in the enclosing scopes too: the member's is used.
      a_locator outer = *l;
      a_symbol *o = id_lookup(&outer, LUF_QUALIFIER_NAMES | LUF_SCOPE_WALK);
      a_type_ptr outer_class = class_type_of_symbol(o);
      if (outer_class != nullptr && outer_class != member_class &&
          member_class->source_corresp.symbol != nullptr &&
          outer_class->source_corresp.symbol != nullptr)
        diag_at_pos_with_syms(static_cast<a_diag_severity>(strict_severity), 912, &l->position,
                              member_class->source_corresp.symbol,
                              outer_class->source_corresp.symbol);
      *l = member;
      return s;
    }
    // A class template's name without arguments names its instance.
    a_type_ptr instance = object_base_instance_of_template_name(object_class, l->header);
    if (instance != nullptr && instance->source_corresp.symbol != nullptr)
      return instance->source_corresp.symbol;
  }
  a_symbol *s = id_lookup(l, LUF_QUALIFIER_NAMES | LUF_SCOPE_WALK);
  if (s == nullptr) {
    l->symbol = nullptr;
    s = id_lookup(l, LUF_SCOPE_WALK);
  }
  return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Qualified names.

a_symbol *resolve_projections(a_symbol *symbol) {
  return resolved_symbol(symbol);
}

a_type_ptr class_type_of_symbol(a_symbol *symbol) {
  a_symbol *s = resolved_symbol(symbol);
  if (s == nullptr)
    return nullptr;
  a_type_ptr type = nullptr;
  if (s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag || s->kind == sk_type)
    type = s->kind_data.type;
  if (type == nullptr)
    return nullptr;
  // A typedef of a qualified class ("const H", or a far "H" deduced for a template's
  // parameter) names the class too.
  type = f_skip_typerefs(type);
  if (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union)
    return nullptr;
  return type;
}

a_boolean qualified_name_follows() {
  if (language_mode != lm_cplusplus)
    return false;
  // "__super::m" (its errors are the scan's).
  if (curr_token == kw_super)
    return true;
  if (curr_token == tok_colon_colon) {
    // "::new" and "::delete" are operators.
    a_token_kind next = peek_next_token(nullptr);
    return next != kw_new && next != kw_delete;
  }
  if (curr_token != tok_identifier || (curr_token_locator.qual_flags & LQ_SCANNER_BIT))
    return false;
  a_token_kind next = peek_next_token(nullptr);
  if (next == tok_colon_colon)
    return true;
  if (next == tok_dot && (microsoft_bugs || cfront_2_1)) {
    // "N.x" for "N::x" when N names a class or namespace.
    a_locator l = plain_locator_of_curr_token();
    a_type_ptr cls = nullptr;
    a_namespace_ptr ns = nullptr;
    return qualifier_scope_of(lookup_qualifier_name(&l, 0, nullptr, nullptr), &cls, &ns);
  }
  // A class template's name with its argument list is one name (or a qualifier).
  if (next != tok_lt)
    return false;
  a_locator l = plain_locator_of_curr_token();
  return class_template_of_name(&l, id_lookup(&l, LUF_SCOPE_WALK)) != nullptr;
}

int scan_operator_token() {
  a_token_kind token = curr_token;
  int kind = operator_kind_of_token(token);
  if (kind == 0)
    return 0;
  get_token();
  if (token == tok_lparen) {
    if (!expect_token(tok_rparen, 18))
      return 0;
  } else if (token == tok_lbracket) {
    if (!expect_token(tok_rbracket, 17))
      return 0;
  } else if ((token == kw_new || token == kw_delete) && curr_token == tok_lbracket &&
             peek_next_token(nullptr) == tok_rbracket) {
    if (!array_new_and_delete)
      error_at_curr_pos(828);
    get_token();
    get_token();
    kind += 2;
  }
  return kind;
}

a_boolean coalesce_operator_name() {
  a_source_position position = curr_token_pos;
  get_token();
  int kind = scan_operator_token();
  if (kind == 0) {
    // A conversion function: "operator" and a type.
    if (token_can_start_type(false)) {
      // The conversion type: specifiers and pointer operators only.
      a_decl_parse_state record = decl_parse_state_template;
      record.start_position = curr_token_pos;
      decl_specifiers(dso_type_allowed, &record, nullptr);
      a_type_ptr type = record.specifier_type != nullptr ? record.specifier_type : error_type();
      for (;;) {
        if (curr_token == tok_star || curr_token == tok_and) {
          a_boolean reference = curr_token == tok_and;
          get_token();
          type = reference ? make_reference_type(type) : make_pointer_type(type, 0);
        } else if (ptr_to_member_follows()) {
          // "operator int C::*": a pointer to a member of C.
          a_type_ptr member_class = scan_ptr_to_member_class();
          get_token();
          type = member_class == nullptr || is_error_type(type)
                     ? error_type()
                     : make_ptr_to_member_type(type, member_class, 0);
        } else {
          break;
        }
        if (curr_token == kw_const || curr_token == kw_volatile) {
          a_type_qualifier_set q = 0;
          while (curr_token == kw_const || curr_token == kw_volatile) {
            q |= curr_token == kw_const ? TQ_CONST : TQ_VOLATILE;
            get_token();
          }
          type = f_make_qualified_type(type, q);
        }
      }
      a_locator l = empty_locator;
      make_conversion_function_locator(type, &l, &position);
      l.qual_flags |= LQ_CONVERSION_NAME;
      last_conversion_header = l.header;
      last_conversion_type = type;
      repeat_curr_token();
      curr_token = tok_identifier;
      curr_token_locator = l;
      curr_token_locator.qual_flags |= LQ_SCANNER_BIT;
      curr_token_pos = position;
      return true;
    }
    error_at_curr_pos(297);
    return false;
  }
  a_locator l = empty_locator;
  make_operator_locator(kind, &l, &position);
  // The name becomes the current token; the token after it follows.
  repeat_curr_token();
  curr_token = tok_identifier;
  curr_token_locator = l;
  curr_token_locator.qual_flags |= LQ_SCANNER_BIT;
  curr_token_pos = position;
  return true;
}

// Whether a template is being declared, defined or instantiated here.
a_boolean in_template_context() {
  // An instance being read (a member template's of a class instance too).
  if (template_decl_scope_index != -1 || instantiation_context_depth > 0)
    return true;
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_kind kind = scope_entry(i)->kind;
    if (kind == ssk_template_declaration || kind == ssk_template_instantiation ||
        kind == ssk_instantiation_boundary)
      return true;
  }
  return false;
}

namespace {

// The qualifier of a qualified name: "::" and every "name ::" in front of the name, looked
// up scope by scope (the first failure reported, the rest only consumed).
struct a_qualifier_chain {
  a_byte qual = 0;
  a_type_ptr in_class = nullptr;
  a_namespace_ptr in_namespace = nullptr;
  a_boolean failed = false;
  // A template-id that is not followed by "::" ends the name: 1 when it became the current
  // identifier, 0 after an error; -1 otherwise.
  int template_id_result = -1;
  // The first qualifier is a type parameter's binding in an instance ("T::x").
  a_boolean parameter_qualified = false;
};

// Whether a symbol names a template (a class or function template, or a set of functions
// with one among them).
a_boolean names_a_template(a_symbol *s) {
  s = resolved_symbol(s);
  if (s == nullptr)
    return false;
  if (s->kind == sk_class_template || s->kind == sk_function_template)
    return true;
  if (s->kind == sk_overloaded_function)
    for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next) {
      a_symbol *g = resolved_symbol(f);
      if (g != nullptr && g->kind == sk_function_template)
        return true;
    }
  return false;
}

// Whether a qualifier symbol is an enumeration that Microsoft mode lets qualify its
// enumerators ("E::red"): from version 1400 any enumeration (1564 then at the name), before
// only one declared in a class. The scope that declares the enumerators is the qualifier.
a_boolean enum_qualifier_scope(a_symbol *symbol, a_type_ptr *class_type, a_namespace_ptr *ns,
                               a_boolean *nonstandard) {
  *class_type = nullptr;
  *ns = nullptr;
  *nonstandard = false;
  if (!microsoft_bugs)
    return false;
  a_symbol *s = resolved_symbol(symbol);
  if (s == nullptr || (s->kind != sk_enum_tag && s->kind != sk_type) || s->kind_data.type == nullptr)
    return false;
  a_type_ptr type = f_skip_typerefs(s->kind_data.type);
  if (!is_enum_type(type) || type->source_corresp.is_local)
    return false;
  a_boolean member = type->source_corresp.is_class_member;
  if (microsoft_version < 1400 && !member)
    return false;
  *nonstandard = microsoft_version >= 1400;
  if (member)
    *class_type = static_cast<a_type_ptr>(type->source_corresp.parent);
  else
    *ns = static_cast<a_namespace_ptr>(type->source_corresp.parent);
  return true;
}

// Whether a class that qualifies a name is incomplete: declared only, neither being defined
// here nor standing for a template's parameters.
a_boolean class_qualifier_incomplete(a_type_ptr class_type) {
  if (!is_incomplete_type(class_type) || is_dependent_type(class_type))
    return false;
  if (class_type->variant.class_struct_union.is_template_instance)
    return false;
  for (int i = scope_stk_top; i >= 0; --i)
    if (scope_entry(i)->assoc_type == class_type)
      return false;
  return true;
}

// "." in place of "::" after a class or namespace name (`microsoft_bugs`, `cfront_2.1`): 523
// the first time.
a_boolean period_qualifier_reported = false;

a_boolean period_may_qualify() { return microsoft_bugs || cfront_2_1; }

// After "::": the keyword "template" says that a template's name follows. Outside a
// template it is 1139 in strict mode before C++0x; "*" after it is 1206; a name that is no
// template 946.
void pass_template_keyword(a_byte qual, a_type_ptr in_class, a_namespace_ptr in_namespace,
                           a_boolean failed) {
  if (curr_token != kw_template || language_mode != lm_cplusplus)
    return;
  a_token_kind next = peek_next_token(nullptr);
  if (next != tok_identifier && next != tok_star)
    return;
  if (strict && !cpp0x && !in_template_context())
    diag_at_curr_pos(static_cast<a_diag_severity>(strict_discretionary_severity), 1139);
  get_token();
  if (curr_token == tok_star) {
    diag_at_curr_pos(static_cast<a_diag_severity>(strict_discretionary_severity), 1206);
    return;
  }
  if (failed || (in_class == nullptr && in_namespace == nullptr && !(qual & LQ_GLOBAL_QUALIFIED)))
    return;
  a_locator l = plain_locator_of_curr_token();
  a_symbol *s = in_class != nullptr ? class_member_id_lookup(&l, in_class, 0)
                                    : lookup_in_namespace(in_namespace, &l, 0);
  // A name found nowhere is the lookup's to report.
  if (s != nullptr && !names_a_template(s))
    diag_at_curr_pos(static_cast<a_diag_severity>(strict_discretionary_severity), 946);
}

// The class whose member is being declared or defined here (the innermost class scope,
// also one reopened for a member defined outside), or null.
a_type_ptr innermost_class_of_scope() {
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *entry = scope_entry(i);
    if ((entry->kind == ssk_class || entry->kind == ssk_class_reactivation) &&
        entry->assoc_type != nullptr)
      return entry->assoc_type;
  }
  return nullptr;
}

// Whether the class is one whose members are being read here (the innermost class scope's
// or a class around it): "A<T>::x" in A's own instance names its member.
a_boolean names_class_being_read(a_type_ptr type) {
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *entry = scope_entry(i);
    if ((entry->kind == ssk_class || entry->kind == ssk_class_reactivation) &&
        entry->assoc_type == type)
      return true;
  }
  return false;
}

// After "__super ::": the base of the current class that declares the name that follows
// becomes the qualifier, as if the base's name had been written (1146 when none does).
void scan_super_qualifier(a_qualifier_chain *chain, a_type_ptr current_class) {
  a_class_type_supplement_ptr extra =
      current_class->variant.class_struct_union.extra_info;
  a_base_class_ptr bases = extra != nullptr ? extra->base_classes : nullptr;
  a_type_ptr found = nullptr;
  if (curr_token == tok_identifier) {
    for (a_base_class_ptr b = bases; b != nullptr && found == nullptr; b = b->next) {
      // Only the direct bases and what they inherit.
      if (!b->is_direct)
        continue;
      a_locator l = plain_locator_of_curr_token();
      if (class_member_id_lookup(&l, f_skip_typerefs(b->type), 0) != nullptr)
        found = f_skip_typerefs(b->type);
    }
    if (found == nullptr) {
      error_at_curr_pos_with_str(1146, curr_token_locator.header->name);
      chain->failed = true;
      return;
    }
  } else {
    // "__super::operator=", "__super::~B": the first base.
    for (a_base_class_ptr b = bases; b != nullptr && found == nullptr; b = b->next)
      if (b->is_direct)
        found = f_skip_typerefs(b->type);
    if (found == nullptr)
      return;
  }
  instantiate_class_for_type(found);
  chain->in_class = found;
  chain->qual |= LQ_QUALIFIED;
}

void scan_qualifier_chain(a_qualifier_chain *chain) {
  a_byte &qual = chain->qual;
  a_type_ptr &in_class = chain->in_class;
  a_namespace_ptr &in_namespace = chain->in_namespace;
  a_boolean &failed = chain->failed;
  if (curr_token == tok_colon_colon) {
    qual |= LQ_GLOBAL_QUALIFIED;
    get_token();
  } else if (curr_token == kw_super) {
    a_source_position position = curr_token_pos;
    if (peek_next_token(nullptr) != tok_colon_colon) {
      // An erroneous name takes the keyword's place.
      error_at_curr_pos(1149);
      a_locator name = empty_locator;
      make_error_locator(&name);
      name.position = position;
      name.qual_flags |= LQ_SCANNER_BIT;
      curr_token = tok_identifier;
      curr_token_locator = name;
      chain->template_id_result = 0;
      return;
    }
    get_token();
    get_token();
    a_type_ptr current_class = innermost_class_of_scope();
    if (current_class == nullptr) {
      error_at_pos(1148, &position);
      failed = true;
    } else {
      scan_super_qualifier(chain, current_class);
    }
  }
  while (curr_token == tok_identifier || curr_token == kw_super) {
    if (curr_token == kw_super) {
      // "A::__super::m".
      error_at_curr_pos(1147);
      failed = true;
      get_token();
      if (curr_token != tok_colon_colon)
        break;
      get_token();
      continue;
    }
    a_token_kind next = peek_next_token(nullptr);
    if (next == tok_lt && !failed) {
      a_locator l = plain_locator_of_curr_token();
      a_symbol *s = lookup_qualifier_name(&l, qual, in_class, in_namespace);
      if (s != nullptr && in_class != nullptr && named_class_template(s) != nullptr) {
        // "A::N<int>": the member class template's access.
        a_locator member = l;
        member.flags |= LF_CLASS_QUALIFIER;
        member.qualifier = in_class;
        member.symbol = s;
        check_locator_symbol_access(&member, false);
      }
      s = in_class == nullptr && in_namespace == nullptr && !(qual & LQ_GLOBAL_QUALIFIED)
              ? class_template_of_name(&l, s)
              : named_class_template(s);
      if (s != nullptr) {
        a_source_position start = curr_token_pos;
        // "A<T>::x" in an instance: whether the arguments name the instance's parameters.
        a_boolean first = qual == 0 && in_class == nullptr && in_namespace == nullptr &&
                          !implicit_typename && instantiation_scope_index > 0;
        long saved_scope = counted_binding_scope;
        unsigned long bindings_before = counted_binding_lookups;
        if (first)
          counted_binding_scope = scope_entry(instantiation_scope_index)->number;
        a_type_ptr instance = scan_class_template_instance(s);
        counted_binding_scope = saved_scope;
        if (first && counted_binding_lookups != bindings_before && curr_token == tok_colon_colon &&
            !is_error_type(instance) && !names_class_being_read(instance))
          chain->parameter_qualified = true;
        if (is_error_type(instance)) {
          // Reported: an erroneous name stands for the whole template-id.
          repeat_curr_token();
          a_locator name = empty_locator;
          make_error_locator(&name);
          name.position = start;
          name.qual_flags |= LQ_SCANNER_BIT;
          curr_token = tok_identifier;
          curr_token_locator = name;
          curr_token_pos = start;
          chain->template_id_result = 0;
          return;
        }
        if (curr_token == tok_colon_colon) {
          instantiate_class_for_type(instance);
          in_class = instance;
          in_namespace = nullptr;
          qual |= LQ_QUALIFIED;
          get_token();
          // "A<T>::template B<U>::x".
          pass_template_keyword(qual, in_class, in_namespace, failed);
          continue;
        }
        // The instance's own name, found through the file scope wherever it was named,
        // stands before the token that follows the argument list.
        repeat_curr_token();
        a_locator name = empty_locator;
        name.header = instance->source_corresp.symbol->header;
        // Instances of templates of one name in other namespaces share it: the symbol
        // says which.
        name.symbol = instance->source_corresp.symbol;
        name.position = start;
        name.qual_flags |= LQ_SCANNER_BIT;
        curr_token = tok_identifier;
        curr_token_locator = name;
        curr_token_pos = start;
        chain->template_id_result = 1;
        return;
      }
    }
    a_boolean period = false;
    if (next == tok_dot && period_may_qualify()) {
      // "N.x" for "N::x" when N names a class or namespace.
      a_locator l = plain_locator_of_curr_token();
      a_symbol *s = failed ? nullptr : lookup_qualifier_name(&l, qual, in_class, in_namespace);
      a_type_ptr next_class = nullptr;
      a_namespace_ptr next_namespace = nullptr;
      period = s != nullptr && qualifier_scope_of(s, &next_class, &next_namespace);
      if (period && !period_qualifier_reported) {
        period_qualifier_reported = true;
        warning_at_pos(523, &curr_token_pos);
      }
    }
    if (next != tok_colon_colon && !period)
      break;
    a_token_kind second = tok_end_of_source;
    if (!failed)
      peek_next_two_tokens(next, &second);
    a_boolean before_tilde = second == tok_tilde;
    a_locator l = plain_locator_of_curr_token();
    if (!failed) {
      a_symbol *s = lookup_qualifier_name(&l, qual, in_class, in_namespace);
      a_type_ptr next_class = nullptr;
      a_namespace_ptr next_namespace = nullptr;
      a_boolean enum_nonstandard = false;
      a_boolean scope_found = s != nullptr && qualifier_scope_of(s, &next_class, &next_namespace);
      if (!scope_found && microsoft_bugs) {
        // An enumeration's tag is no qualifier name: looked up as a tag.
        a_locator tag = plain_locator_of_curr_token();
        a_symbol *e = in_class != nullptr ? class_member_id_lookup(&tag, in_class, LUF_TAG)
                      : in_namespace != nullptr || (qual & LQ_GLOBAL_QUALIFIED)
                          ? lookup_in_namespace(in_namespace, &tag, LUF_TAG)
                          : id_lookup(&tag, LUF_TAG | LUF_SCOPE_WALK);
        if (e != nullptr && (s == nullptr || e->kind == sk_enum_tag))
          s = e;
      }
      if (!scope_found && s != nullptr &&
          enum_qualifier_scope(s, &next_class, &next_namespace, &enum_nonstandard)) {
        // The enumerators are looked up where the enumeration is declared.
        if (enum_nonstandard)
          warning_at_pos(1564, &curr_token_pos);
        scope_found = true;
        if (next_class == nullptr && next_namespace == nullptr)
          qual |= LQ_GLOBAL_QUALIFIED;
      }
      if (scope_found && in_class == nullptr && in_namespace == nullptr && qual == 0 &&
          s->kind == sk_type && (s->flags2 & SF2_TEMPLATE_PARAM_BINDING))
        chain->parameter_qualified = true;
      if (!scope_found) {
        if (s == nullptr && (in_class != nullptr || in_namespace != nullptr)) {
          if (in_class != nullptr && class_qualifier_incomplete(in_class))
            error_at_curr_pos(70);
          else if (in_class != nullptr && in_class->source_corresp.symbol != nullptr)
            error_at_pos_with_str_and_sym(135, &curr_token_pos, l.header->name,
                                          in_class->source_corresp.symbol);
          else if (in_class != nullptr)
            error_at_curr_pos_with_str(20, l.header->name);
          else
            error_at_curr_pos_with_str(20, l.header->name);
        } else {
          error_at_curr_pos(before_tilde ? 476 : 276);
        }
        failed = true;
      } else {
        if (in_class != nullptr) {
          l.flags |= LF_CLASS_QUALIFIER;
          l.qualifier = in_class;
          l.symbol = s;
          check_locator_symbol_access(&l, false);
        } else if (in_namespace == nullptr && !(qual & LQ_GLOBAL_QUALIFIED) &&
                   !(s->flags2 & SF2_IS_AMBIGUOUS) && !(microsoft && microsoft_version <= 1200)) {
          // The first name, found in the enclosing classes and their bases.
          l.symbol = s;
          check_locator_symbol_access(&l, false);
        }
        mark_symbol_referenced(resolved_symbol(s));
        record_reference_outputs(RFL_REFERENCE, resolved_symbol(s), &curr_token_pos);
        // A class instance named through a typedef ("T::x" with T bound to one).
        if (next_class != nullptr)
          instantiate_class_for_type(next_class);
        in_class = next_class;
        in_namespace = next_namespace;
        qual |= LQ_QUALIFIED;
      }
    }
    get_token();
    get_token();
    // "C::template f<...>".
    pass_template_keyword(qual, in_class, in_namespace, failed);
  }
}

} // namespace

namespace {

// Whether the current identifier names a class template, so that "<" after it opens its
// argument list.
a_boolean curr_token_names_class_template() {
  if (curr_token != tok_identifier || (curr_token_locator.qual_flags & LQ_SCANNER_BIT))
    return false;
  a_locator l = plain_locator_of_curr_token();
  return named_class_template(id_lookup(&l, LUF_SCOPE_WALK)) != nullptr;
}

} // namespace

a_boolean ptr_to_member_follows() {
  if (language_mode != lm_cplusplus ||
      !(curr_token == tok_colon_colon ||
        (curr_token == tok_identifier && !(curr_token_locator.qual_flags & LQ_SCANNER_BIT) &&
         (peek_next_token(nullptr) == tok_colon_colon ||
          (peek_next_token(nullptr) == tok_lt && curr_token_names_class_template())))))
    return false;
  a_token_cache ahead;
  init_token_cache(&ahead, 0);
  auto take = [&] {
    cache_curr_token(&ahead);
    get_token();
  };
  // Only "::" right before the "*" makes a pointer to member: "A<int> *p" is no such.
  a_boolean after_qualifier = false;
  if (curr_token == tok_colon_colon) {
    take();
    after_qualifier = true;
  }
  for (;;) {
    if (curr_token != tok_identifier)
      break;
    after_qualifier = false;
    a_token_kind next = peek_next_token(nullptr);
    if (next == tok_lt && curr_token_names_class_template()) {
      // A class template's argument list ("Box<int>::*"), nested lists and parentheses
      // counted.
      take();
      take();
      int angles = 1, parens = 0;
      while (angles > 0 && curr_token != tok_end_of_source && curr_token != tok_semicolon) {
        if (curr_token == tok_lparen)
          ++parens;
        else if (curr_token == tok_rparen && parens > 0)
          --parens;
        else if (parens == 0 && curr_token == tok_lt)
          ++angles;
        else if (parens == 0 && curr_token == tok_gt)
          --angles;
        else if (parens == 0 && curr_token == tok_shift_right)
          angles -= 2;
        take();
      }
      if (angles != 0 || curr_token != tok_colon_colon)
        break;
      take();
      after_qualifier = true;
    } else if (next == tok_colon_colon) {
      take();
      take();
      after_qualifier = true;
    } else {
      break;
    }
    // "S::template *" (1206 when it is scanned).
    if (curr_token == kw_template && peek_next_token(nullptr) == tok_star)
      take();
  }
  a_boolean follows = after_qualifier && curr_token == tok_star;
  rescan_token_cache(&ahead);
  return follows;
}

a_type_ptr scan_ptr_to_member_class() {
  a_source_position position = curr_token_pos;
  // A template's type parameter names the class ("T C::*" in a function template).
  if (curr_token == tok_identifier && !(curr_token_locator.qual_flags & LQ_SCANNER_BIT)) {
    a_locator l = plain_locator_of_curr_token();
    a_symbol *s = resolved_symbol(id_lookup(&l, LUF_SCOPE_WALK));
    if (s != nullptr && s->kind == sk_type && s->kind_data.type != nullptr &&
        f_skip_typerefs(s->kind_data.type)->kind == tk_template_param) {
      get_token();
      get_token(); // past "::", at "*"
      return s->kind_data.type;
    }
  }
  a_qualifier_chain chain;
  scan_qualifier_chain(&chain);
  if (chain.failed || chain.template_id_result >= 0)
    return nullptr;
  if (chain.in_class == nullptr) {
    // A namespace (or "::" alone) in front of "*".
    error_at_pos(276, &position);
    return nullptr;
  }
  return chain.in_class;
}

a_namespace_ptr scan_namespace_qualifiers(a_boolean *global) {
  a_byte qual = 0;
  if (curr_token == tok_colon_colon) {
    qual |= LQ_GLOBAL_QUALIFIED;
    get_token();
  } else if (curr_token == tok_identifier && (curr_token_locator.qual_flags & LQ_GLOBAL_QUALIFIED)) {
    qual |= LQ_GLOBAL_QUALIFIED;
  }
  a_namespace_ptr ns = nullptr;
  while (curr_token == tok_identifier && peek_next_token(nullptr) == tok_colon_colon) {
    a_locator l = plain_locator_of_curr_token();
    a_type_ptr cls = nullptr;
    a_namespace_ptr next = nullptr;
    if (!qualifier_scope_of(lookup_qualifier_name(&l, qual, nullptr, ns), &cls, &next) || next == nullptr)
      break;
    ns = next;
    qual |= LQ_QUALIFIED;
    get_token();
    get_token();
  }
  *global = (qual & LQ_GLOBAL_QUALIFIED) != 0;
  return ns;
}

a_boolean coalesce_qualified_name() {
  a_qualifier_chain chain;
  scan_qualifier_chain(&chain);
  if (chain.template_id_result >= 0)
    return chain.template_id_result != 0;
  a_byte qual = chain.qual;
  a_type_ptr in_class = chain.in_class;
  a_namespace_ptr in_namespace = chain.in_namespace;
  a_boolean failed = chain.failed;
  a_source_position position = curr_token_pos;
  a_locator name = empty_locator;
  if (curr_token == tok_tilde && peek_next_token(nullptr) == tok_identifier) {
    if (!failed && in_class == nullptr && in_namespace != nullptr) {
      // "N::~S": a namespace names no destructor.
      error_at_curr_pos(476);
      failed = true;
    }
    get_token();
    name = plain_locator_of_curr_token();
    make_destructor_name_locator(&name);
    name.position = position;
  } else if (curr_token == kw_operator) {
    if (!coalesce_operator_name())
      return false;
    name = curr_token_locator;
  } else if (curr_token == tok_identifier) {
    name = plain_locator_of_curr_token();
  } else {
    error_at_curr_pos(40);
    return false;
  }
  if (failed) {
    make_error_locator(&name);
    name.position = position;
  } else {
    name.qual_flags |= qual;
    if (chain.parameter_qualified)
      name.flags |= LF_PARAMETER_QUALIFIED;
    if (in_class != nullptr) {
      name.qualifier = in_class;
      name.flags |= LF_CLASS_QUALIFIER | LF_EXPLICITLY_QUALIFIED;
    } else if (in_namespace != nullptr) {
      name.qualifier = in_namespace;
      name.flags |= LF_EXPLICITLY_QUALIFIED;
    }
  }
  name.qual_flags |= LQ_SCANNER_BIT;
  curr_token = tok_identifier;
  curr_token_locator = name;
  curr_token_pos = position;
  return !failed;
}

a_boolean names_dependent_member_value(const a_locator *locator) {
  return language_mode == lm_cplusplus && !implicit_typename &&
         (locator->flags & LF_PARAMETER_QUALIFIED) != 0;
}

a_boolean member_qualified_name_follows(a_type_ptr object_class) {
  if (qualified_name_follows())
    return true;
  // "x.B<int>::m" where B is known only in the object's class.
  if (curr_token != tok_identifier || (curr_token_locator.qual_flags & LQ_SCANNER_BIT) ||
      peek_next_token(nullptr) != tok_lt || object_class == nullptr ||
      !is_class_struct_union_type(object_class) || is_incomplete_type(object_class))
    return false;
  a_locator l = plain_locator_of_curr_token();
  return object_base_instance_of_template_name(object_class, l.header) != nullptr;
}

a_boolean coalesce_member_qualified_name(a_type_ptr object_class) {
  if (curr_token == tok_identifier && object_class != nullptr &&
      is_class_struct_union_type(object_class) && !is_incomplete_type(object_class))
    qualifier_object_class = f_skip_typerefs(object_class);
  a_boolean scanned = coalesce_qualified_name();
  qualifier_object_class = nullptr;
  return scanned;
}

a_type_ptr conversion_type_of_locator(const a_locator *locator) {
  if (locator->header != nullptr && locator->header == last_conversion_header)
    return last_conversion_type;
  // A name made for a conversion function template's instance carries its type.
  if ((locator->qual_flags & LQ_CONVERSION_NAME) && locator->special != 0)
    return reinterpret_cast<a_type_ptr>(locator->special);
  return error_type();
}

a_type_ptr locator_qualifying_class(const a_locator *locator) {
  if (!(locator->qual_flags & LQ_QUALIFIED) || !(locator->flags & LF_CLASS_QUALIFIER))
    return nullptr;
  return static_cast<a_type_ptr>(locator->qualifier);
}

a_namespace_ptr locator_qualifying_namespace(const a_locator *locator) {
  if (!(locator->qual_flags & LQ_QUALIFIED) || (locator->flags & LF_CLASS_QUALIFIER))
    return nullptr;
  return static_cast<a_namespace_ptr>(locator->qualifier);
}

a_symbol *qualified_id_lookup(a_locator *locator, unsigned long flags) {
  if (is_error_locator(locator) || locator->header == nullptr)
    return nullptr;
  locator->symbol = nullptr;
  a_type_ptr cls = locator_qualifying_class(locator);
  if (cls != nullptr)
    return class_member_id_lookup(locator, cls, flags);
  a_symbol *s = namespace_member_id_lookup(locator, locator_qualifying_namespace(locator), flags);
  return s;
}

void report_no_qualified_member(const a_locator *name) {
  // A name that could not be scanned (its error is given) has nothing more to report.
  if (is_error_locator(name) || name->header == nullptr)
    return;
  a_type_ptr cls = locator_qualifying_class(name);
  a_namespace_ptr ns = locator_qualifying_namespace(name);
  a_symbol *owner = cls != nullptr ? cls->source_corresp.symbol
                    : ns != nullptr ? ns->source_corresp.symbol
                                    : nullptr;
  // Nothing is found in a class that is only declared.
  if (cls != nullptr && class_qualifier_incomplete(cls))
    error_at_pos(70, &name->position);
  else if (owner != nullptr)
    error_at_pos_with_str_and_sym(135, &name->position, name->header->name, owner);
  else if (cls == nullptr && ns == nullptr && (name->qual_flags & LQ_GLOBAL_QUALIFIED))
    error_at_pos_with_str(282, &name->position, name->header->name);
  else
    error_at_pos_with_str(20, &name->position, name->header->name);
}

a_symbol *cpp_id_lookup(a_locator *locator, unsigned long flags) {
  if (a_symbol *instance = instance_symbol_of_template_id(locator))
    return instance;
  if (locator_is_qualified(locator))
    return qualified_id_lookup(locator, flags);
  return id_lookup(locator, flags);
}

a_symbol *type_name_lookup(a_locator *locator) {
  a_locator l = *locator;
  a_symbol *s = cpp_id_lookup(&l, 0);
  // A class's own name looked up in the class denotes its constructors; as a type name it
  // is the class.
  a_symbol *r = resolved_symbol(s);
  if (r != nullptr && (r->kind == sk_member_function || r->kind == sk_overloaded_function ||
                       l.header != locator->header)) {
    l = *locator;
    l.symbol = nullptr;
    a_symbol *t = cpp_id_lookup(&l, LUF_QUALIFIER_NAMES);
    if (t != nullptr && class_type_of_symbol(t) != nullptr) {
      s = t;
    } else if (a_type_ptr own = instance_named_by_own_name(locator, r)) {
      // From a class nested in an instance, the enclosing template's own name.
      if (own->source_corresp.symbol != nullptr)
        s = own->source_corresp.symbol;
    }
  }
  locator->symbol = s;
  if (s != nullptr && locator_qualifying_class(locator) != nullptr)
    check_locator_symbol_access(locator, false);
  return s;
}

// ---------------------------------------------------------------------------
// Namespaces.

namespace {

a_boolean at_namespace_scope() {
  a_scope_kind kind = scope_entry(decl_scope_index)->kind;
  return kind == ssk_file || kind == ssk_namespace || kind == ssk_namespace_extension;
}

a_namespace_ptr current_namespace() {
  for (int i = decl_scope_index; i > 0; --i) {
    a_scope_stack_entry *e = scope_entry(i);
    if ((e->kind == ssk_namespace || e->kind == ssk_namespace_extension) &&
        e->assoc_namespace != nullptr)
      return unaliased_namespace(e->assoc_namespace);
  }
  return nullptr;
}

// The symbol of a name in the declaration scope (any kind), or null.
a_symbol *symbol_in_decl_scope(a_locator *l) {
  long number = scope_entry(decl_scope_index)->number;
  for (a_symbol *list : {l->header->symbols, l->header->inactive_symbols})
    for (a_symbol *s = list; s != nullptr; s = s->next)
      if (s->scope_number == number && name_space_class_of(s) == nsc_ordinary)
        return s;
  return nullptr;
}

a_namespace_ptr new_namespace_entry(a_symbol *symbol, a_boolean alias, a_boolean unnamed) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_namespace_ptr ns = alloc_namespace(0);
  restore_region(saved);
  ns->is_alias = alias;
  ns->is_unnamed = unnamed;
  a_namespace_ptr enclosing = current_namespace();
  if (enclosing != nullptr && enclosing->is_unnamed)
    ns->is_unnamed = 1;
  symbol->kind_data.name_space = ns;
  set_il_entry_symbol(&ns->source_corresp, symbol);
  set_namespace_membership(symbol, &ns->source_corresp, enclosing);
  ns->source_corresp.name_linkage = nlk_cpp;
  add_to_namespaces_list(ns);
  return ns;
}

// The namespace a (possibly qualified) name after "=" or "using namespace" denotes.
a_namespace_ptr scan_namespace_name() {
  if (qualified_name_follows() && !coalesce_qualified_name()) {
    get_token();
    return nullptr;
  }
  if (curr_token != tok_identifier) {
    error_at_curr_pos(40);
    return nullptr;
  }
  a_locator l = curr_token_locator;
  l.symbol = nullptr;
  a_symbol *s = locator_is_qualified(&l) ? qualified_id_lookup(&l, LUF_NAMESPACES_ONLY)
                                         : id_lookup(&l, LUF_NAMESPACES_ONLY | LUF_SCOPE_WALK);
  a_symbol *target = resolved_symbol(s);
  a_source_position position = curr_token_pos;
  get_token();
  if (s != nullptr && (s->flags2 & SF2_IS_AMBIGUOUS)) {
    error_at_pos_with_sym(266, &position, s);
    return nullptr;
  }
  if (target == nullptr || target->kind != sk_namespace) {
    error_at_pos(725, &position);
    return nullptr;
  }
  mark_symbol_referenced(target);
  record_reference_outputs(RFL_REFERENCE, target, &position);
  return unaliased_namespace(target->kind_data.name_space);
}

void namespace_alias(a_locator *name) {
  get_token(); // "="
  a_namespace_ptr target = scan_namespace_name();
  if (!expect_token(tok_semicolon, 65))
    return;
  if (target == nullptr)
    return;
  a_scope_kind kind = scope_entry(decl_scope_index)->kind;
  if (kind == ssk_class) {
    error_at_pos(726, &name->position);
    return;
  }
  a_symbol *earlier = symbol_in_decl_scope(name);
  if (earlier != nullptr) {
    if (earlier->kind != sk_namespace || !earlier->kind_data.name_space->is_alias) {
      error_at_pos_with_str(101, &name->position, name->header->name);
    } else if (unaliased_namespace(earlier->kind_data.name_space) != target) {
      error_at_pos_with_sym(247, &name->position, earlier);
    } else {
      record_reference_outputs(RFL_REFERENCE, earlier, &name->position);
    }
    return;
  }
  a_boolean quiet = false;
  a_symbol *symbol = enter_symbol_for_locator(sk_namespace, name, decl_scope_index, &quiet);
  a_namespace_ptr ns = new_namespace_entry(symbol, true, false);
  ns->variant.aliased = target;
  note_declaration_reference(symbol);
  record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, symbol, &name->position);
}

void parse_namespace_body() {
  if (!expect_token(tok_lbrace, 130))
    return;
  ++stop_token_stack->stop_token_array[tok_rbrace];
  while (curr_token != tok_rbrace && curr_token != tok_end_of_source)
    parse_declaration(true, false, false, nullptr, nullptr);
  --stop_token_stack->stop_token_array[tok_rbrace];
  expect_token(tok_rbrace, 67);
}

} // namespace

a_boolean is_current_namespace(a_namespace_ptr ns) {
  return unaliased_namespace(ns) == current_namespace();
}

a_boolean qualifier_encloses_current_scope(const a_locator *name) {
  a_namespace_ptr ns = locator_qualifying_namespace(name);
  if (a_type_ptr cls = locator_qualifying_class(name)) {
    a_type_ptr outer = cls;
    while (outer->source_corresp.is_class_member && outer->source_corresp.parent != nullptr)
      outer = static_cast<a_type_ptr>(outer->source_corresp.parent);
    // Class template instances are entered at file scope, whatever their template's
    // namespace: not checked here.
    if (outer->source_corresp.is_local || outer->variant.class_struct_union.is_template_instance)
      return true;
    ns = static_cast<a_namespace_ptr>(outer->source_corresp.parent);
  }
  return current_namespace_encloses(ns);
}

a_boolean current_namespace_encloses(a_namespace_ptr ns) {
  a_namespace_ptr current = current_namespace();
  if (current == nullptr)
    return true;
  for (a_namespace_ptr n = unaliased_namespace(ns); n != nullptr;
       n = unaliased_namespace(static_cast<a_namespace_ptr>(n->source_corresp.parent)))
    if (n == current)
      return true;
  return false;
}

void namespace_declaration() {
  a_source_position keyword_position = curr_token_pos;
  if (embedded_cpp)
    diag_at_curr_pos(es_discretionary_error, 877);
  get_token();
  a_locator name = empty_locator;
  name.position = curr_token_pos;
  a_boolean named = false;
  a_boolean name_missing = false; // reported (40 after "::")
  if (qualified_name_follows()) {
    a_boolean coalesced = coalesce_qualified_name();
    if (curr_token != tok_identifier) {
      // "namespace :: {": no name after the qualifier (40); goes on as unnamed.
      name_missing = true;
    } else {
      a_boolean global_only = only_global_qualifier(&curr_token_locator);
      error_at_curr_pos(global_only ? 281 : 283);
      // "namespace ::N" goes on as "namespace N", so that its members are not taken for
      // those of an unnamed namespace.
      if (coalesced && global_only) {
        name = plain_locator_of_curr_token();
        name.position = curr_token_pos;
        named = true;
      }
      get_token();
    }
  } else if (curr_token == kw_operator) {
    error_at_curr_pos(502);
    get_token();
    scan_operator_token();
  } else if (curr_token == tok_identifier) {
    name = plain_locator_of_curr_token();
    name.position = curr_token_pos;
    named = true;
    get_token();
  }
  if (named && curr_token == tok_assign) {
    namespace_alias(&name);
    return;
  }
  if (curr_token != tok_lbrace) {
    if (name_missing) {
      // Reported at this token.
    } else if (!named) {
      error_at_curr_pos(40);
    } else {
      error_at_curr_pos(130);
    }
    skip_to_curr_stop_token();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  if (!at_namespace_scope()) {
    // Parsed on and dropped.
    error_at_pos(724, &keyword_position);
    flush_until_matching_token();
    if (curr_token == tok_rbrace)
      get_token();
    return;
  }
  a_symbol *symbol = nullptr;
  a_pointers_block *block = pointers_block_of_entry(scope_entry(decl_scope_index));
  a_boolean refused = false; // the name declares something else (101)
  if (named) {
    a_symbol *earlier = symbol_in_decl_scope(&name);
    if (earlier != nullptr && (earlier->kind != sk_namespace ||
                               earlier->kind_data.name_space->is_alias)) {
      error_at_pos_with_str(101, &name.position, name.header->name);
      refused = true;
    } else {
      symbol = earlier;
    }
  } else {
    symbol = static_cast<a_symbol *>(block->further_lists[0]);
  }
  a_boolean is_new = false;
  if (symbol == nullptr && !refused && (!named || !is_error_locator(&name))) {
    if (named) {
      a_boolean quiet = false;
      symbol = enter_symbol_for_locator(sk_namespace, &name, decl_scope_index, &quiet);
    } else {
      symbol = make_unnamed_namespace_symbol(&keyword_position);
      block->further_lists[0] = symbol;
    }
    is_new = true;
  }
  if (symbol == nullptr) {
    // A name already declared otherwise: the body is parsed in a namespace of its own.
    a_locator dropped = empty_locator;
    dropped.position = name.position;
    symbol = make_unnamed_namespace_symbol(&keyword_position);
    is_new = true;
  }
  a_namespace_ptr ns = symbol->kind_data.name_space;
  cpp_entities_declared = true;
  if (is_new || ns == nullptr) {
    ns = new_namespace_entry(symbol, false, !named);
    ns->source_corresp.decl_position = named ? name.position : keyword_position;
    push_scope_full(ssk_namespace, -1, nullptr, nullptr, ns, 0, nullptr, nullptr, nullptr,
                    nullptr, 0);
    if (!named) {
      // The unnamed namespace's members are visible in the enclosing scope.
      pop_scope();
      add_using_directive(ns, &keyword_position);
      push_scope_full(ssk_namespace_extension, static_cast<long>(ns->variant.scope->number),
                      nullptr, nullptr, ns, 0, nullptr, nullptr, nullptr, nullptr, 0);
    }
    note_declaration_reference(symbol);
  } else {
    push_scope_full(ssk_namespace_extension, static_cast<long>(ns->variant.scope->number),
                    nullptr, nullptr, ns, 0, nullptr, nullptr, nullptr, nullptr, 0);
  }
  record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, symbol,
                            named ? &name.position : &keyword_position);
  parse_namespace_body();
  pop_scope();
}

// ---------------------------------------------------------------------------
// Using-directives and using-declarations.

namespace {

void using_directive() {
  a_source_position position = curr_token_pos;
  if (embedded_cpp)
    diag_at_curr_pos(es_discretionary_error, 877);
  get_token(); // "namespace"
  a_namespace_ptr ns = scan_namespace_name();
  if (ns != nullptr) {
    if (scope_entry(decl_scope_index)->kind == ssk_class)
      error_at_pos(1051, &position);
    else
      add_using_directive(ns, &position);
  }
  expect_token(tok_semicolon, 65);
}

// Enters a projection of an entity into the declaration scope (functions join the
// overload set of the name there).
void declare_using_entity(a_symbol *entity, a_locator *name) {
  long number = scope_entry(decl_scope_index)->number;
  a_symbol *functions = nullptr; // the name's function or overload set in the scope
  for (a_symbol *list : {name->header->symbols, name->header->inactive_symbols})
    for (a_symbol *s = list; s != nullptr; s = s->next) {
      if (s->scope_number != number)
        continue;
      if (resolved_symbol(s) == entity)
        return; // already declared here
      if (s->kind == sk_overloaded_function || resolved_symbol(s)->kind == sk_routine ||
          resolved_symbol(s)->kind == sk_function_template)
        functions = s;
    }
  if (functions != nullptr && functions->kind == sk_overloaded_function)
    for (a_symbol *f = functions->kind_data.overload_first; f != nullptr; f = f->next)
      if (resolved_symbol(f) == entity)
        return;
  if (functions != nullptr && entity->kind == sk_routine && entity->kind_data.routine != nullptr) {
    // A function the scope declares itself with the parameters of the one named: 735 (two
    // declarations with C linkage declare one function, already visible here).
    a_routine_ptr named = entity->kind_data.routine;
    a_boolean set = functions->kind == sk_overloaded_function;
    for (a_symbol *f = set ? functions->kind_data.overload_first : functions; f != nullptr;
         f = set ? f->next : nullptr) {
      a_routine_ptr r = f->kind == sk_routine ? f->kind_data.routine : nullptr;
      if (r == nullptr || r == named || !same_parameter_types(r->type, named->type))
        continue;
      if (!(routine_has_c_linkage(r) && routine_has_c_linkage(named)))
        error_at_pos_with_syms(735, &name->position, entity, f);
      return;
    }
  }
  a_symbol *p = make_symbol(sk_namespace_projection, entity->header, &name->position);
  p->kind_data.projected = entity;
  p->flags4 |= SF4_USING_DECLARATION;
  if ((entity->kind == sk_routine || entity->kind == sk_function_template) && functions != nullptr) {
    // Another function of the name: both become members of its overload set.
    if (functions->kind != sk_overloaded_function)
      functions = make_overload_set_in_scope(functions, decl_scope_index);
    p->parent = functions->parent;
    add_to_overload_set(functions, p);
  } else {
    enter_symbol_in_scope(p, decl_scope_index, false);
  }
  set_namespace_membership(p, nullptr, current_namespace());
  a_using_decl_ptr u =
      static_cast<a_using_decl_ptr>(alloc_file_scope_il_entry(sizeof(a_using_decl)));
  u->entity = entity;
  u->scope = scope_entry(decl_scope_index)->il_scope;
  if (u->scope != nullptr) {
    u->next = u->scope->using_decls;
    u->scope->using_decls = u;
  }
  record_reference_outputs(RFL_REFERENCE, entity, &name->position);
  mark_symbol_referenced(entity);
}

} // namespace

void using_declaration_or_directive() {
  a_source_position position = curr_token_pos;
  get_token(); // "using"
  if (curr_token == kw_namespace) {
    using_directive();
    return;
  }
  if (embedded_cpp)
    diag_at_pos(es_discretionary_error, 880, &position);
  if (curr_token == kw_typename)
    get_token();
  a_boolean qualified = qualified_name_follows();
  if (qualified && !coalesce_qualified_name()) {
    get_token();
    skip_to_curr_stop_token();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  if (curr_token != tok_identifier) {
    error_at_curr_pos(40);
    skip_to_curr_stop_token();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  a_locator name = curr_token_locator;
  name.symbol = nullptr;
  a_source_position name_position = curr_token_pos;
  a_boolean template_id = instance_symbol_of_template_id(&curr_token_locator) != nullptr;
  get_token();
  if (template_id || curr_token == tok_lt) {
    // "using N::A<int>;": a template-id declares nothing.
    error_at_pos(753, &name_position);
    while (curr_token != tok_semicolon && curr_token != tok_end_of_source)
      get_token();
    if (curr_token == tok_semicolon)
      get_token();
    return;
  }
  if (!qualified) {
    error_at_pos(727, &name_position);
  } else if (locator_qualifying_class(&name) != nullptr) {
    error_at_pos(754, &name_position);
  } else {
    a_symbol *s = qualified_id_lookup(&name, 0);
    a_symbol *entity = resolved_symbol(s);
    if (entity == nullptr) {
      error_at_pos_with_str(20, &name_position, name.header->name);
    } else if (entity->kind == sk_namespace) {
      error_at_pos(728, &name_position);
    } else if (locator_qualifying_namespace(&name) == current_namespace() &&
               at_namespace_scope()) {
      remark_at_pos(737, &name_position);
    } else if (entity->kind == sk_overloaded_function) {
      for (a_symbol *f = entity->kind_data.overload_first; f != nullptr; f = f->next)
        declare_using_entity(resolved_symbol(f), &name);
    } else {
      declare_using_entity(entity, &name);
    }
  }
  expect_token(tok_semicolon, 65);
}

// ---------------------------------------------------------------------------
// Linkage specifications: extern "C" and extern "C++", one declaration or a braced list.

void linkage_specification(a_boolean at_file_level) {
  // Outside a namespace an extern "C" or extern "C++" block is refused, and what it
  // governs is parsed all the same, with the linkage already in effect.
  a_boolean allowed = at_file_level && decl_scope_is_namespace_level();
  if (!allowed)
    error_at_curr_pos(335);
  get_token(); // "extern"
  a_source_position position = curr_token_pos;
  const char *text = curr_token_constant.kind == ck_string
                         ? curr_token_constant.variant.string.value
                         : nullptr;
  a_byte linkage = innermost_scope()->linkage & SLK_LINKAGE_MASK;
  if (text != nullptr && std::strcmp(text, "C") == 0) {
    if (allowed)
      linkage = linkage_c;
  } else if (text != nullptr && std::strcmp(text, "C++") == 0) {
    if (allowed)
      linkage = linkage_cplusplus;
  } else {
    error_at_pos(336, &position);
  }
  get_token();
  push_linkage(linkage);
  if (curr_token == tok_lbrace) {
    get_token();
    ++stop_token_stack->stop_token_array[tok_rbrace];
    while (curr_token != tok_rbrace && curr_token != tok_end_of_source)
      parse_declaration(at_file_level, false, false, nullptr, nullptr);
    --stop_token_stack->stop_token_array[tok_rbrace];
    expect_token(tok_rbrace, 67);
  } else {
    parse_declaration(at_file_level, false, false, nullptr, reinterpret_cast<void *>(1));
  }
  pop_linkage();
}

// ---------------------------------------------------------------------------
// Class scopes reopened for a member defined outside its class.

namespace {

a_boolean namespace_scope_is_open(a_namespace_ptr ns) {
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *e = scope_entry(i);
    if ((e->kind == ssk_namespace || e->kind == ssk_namespace_extension ||
         e->kind == ssk_namespace_reactivation) &&
        e->assoc_namespace == ns)
      return true;
  }
  return false;
}

} // namespace

int reactivate_namespace_scopes(a_namespace_ptr ns, a_boolean even_if_open) {
  if (ns == nullptr || ns->is_alias || ns->variant.scope == nullptr ||
      (!even_if_open && namespace_scope_is_open(ns)))
    return 0;
  int count = reactivate_namespace_scopes(static_cast<a_namespace_ptr>(ns->source_corresp.parent),
                                          even_if_open);
  push_scope_full(ssk_namespace_reactivation, static_cast<long>(ns->variant.scope->number), nullptr,
                  nullptr, ns, 0, nullptr, nullptr, nullptr, nullptr, 0);
  return count + 1;
}

int reactivate_class_scopes(a_type_ptr class_type) {
  if (class_type == nullptr)
    return 0;
  int count = 0;
  if (class_type->source_corresp.is_class_member)
    count = reactivate_class_scopes(static_cast<a_type_ptr>(class_type->source_corresp.parent));
  else
    count = reactivate_namespace_scopes(static_cast<a_namespace_ptr>(class_type->source_corresp.parent));
  a_symbol *tag = class_type->source_corresp.symbol;
  long number = -1;
  if (tag != nullptr && (tag->kind == sk_class_or_struct_tag || tag->kind == sk_union_tag) &&
      tag->supplement.class_info != nullptr)
    number = tag->supplement.class_info->scope_number;
  push_scope(ssk_class_reactivation, number >= 0 ? number : new_scope_number(), class_type,
             nullptr);
  return count + 1;
}

void pop_reactivated_class_scopes(int count) {
  while (count-- > 0)
    pop_scope();
}

// The using-declaration entries of the IL scopes are read by no output: the C text and the
// converter take the entities themselves and the needed walk passes over them, so an entry
// whose entity went unused costs nothing and nothing is purged.
void purge_unused_using_entries() {}
