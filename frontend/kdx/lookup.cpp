// Name lookup of the C mode: the fast walk of a name's active list, the lookup in the
// current declaration scope, tag lookup and the out-of-scope extern fallback.
#include "lookup.h"

#include "error.h"
#include "fe_options.h"
#include "scope_stk.h"
#include "stubs.h"

a_symbol *(*redeclare_out_of_scope_extern_hook)(a_symbol *record, a_locator *locator);

namespace {

a_boolean is_c_mode() {
  return language_mode != lm_cplusplus;
}

a_boolean is_tag_symbol(const a_symbol *s) {
  return s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag || s->kind == sk_enum_tag;
}

// Either flag shows invisible symbols; in id_lookup LUF_SEE_INVISIBLE_NO_FALLBACK also turns off
// the extern fallback.
a_boolean is_invisible(const a_symbol *s, unsigned long flags) {
  if (flags & (LUF_SEE_INVISIBLE_NO_FALLBACK | LUF_SEE_INVISIBLE))
    return false;
  return (s->flags3 & SF3_INVISIBLE) != 0;
}

// Follows a single projection step. A projection without a target stands for itself, so the result
// is null only for a null argument.
a_symbol *resolved(a_symbol *s) {
  if (s == nullptr)
    return nullptr;
  if (s->kind == sk_namespace_projection && s->kind_data.projected != nullptr)
    return s->kind_data.projected;
  if (s->kind == sk_projection && s->kind_data.projection != nullptr &&
      s->kind_data.projection->projected != nullptr)
    return s->kind_data.projection->projected;
  return s;
}

a_symbol *finish(a_symbol *result) {
  if (result != nullptr && result->companion != nullptr && !(result->flags1 & SF1_IS_COMPANION))
    return resolve_companion(result);
  return result;
}

} // namespace

// Each filter flag that is set must be met, and a projection is judged by its target. An enum tag,
// for example, passes LUF_TAG but fails LUF_CLASSES_ONLY. The symbol must not be null.
a_boolean symbol_passes_lookup_filters(a_symbol *symbol, unsigned long flags) {
  a_symbol *s = resolved(symbol);
  if (flags & LUF_TAG) {
    if (!is_tag_symbol(s) && s->kind != sk_class_template &&
        !(s->kind == sk_type && (s->flags1 & SF1_TEMPLATE_PARAMETER)))
      return false;
  }
  if (flags & LUF_NAMESPACES_ONLY) {
    if (s->kind != sk_namespace)
      return false;
  }
  if (flags & (LUF_CLASSES_ONLY | LUF_QUALIFIER_NAMES)) {
    a_boolean ok = s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag ||
                   s->kind == sk_class_template ||
                   (s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG)) ||
                   (s->kind == sk_type && (s->flags1 & SF1_TEMPLATE_PARAMETER));
    if ((flags & LUF_QUALIFIER_NAMES) && s->kind == sk_namespace)
      ok = true;
    if (!ok)
      return false;
  }
  return true;
}

a_boolean equivalent_symbols(a_symbol *a, a_symbol *b) {
  if (a == b)
    return true;
  if (a->kind != b->kind)
    return false;
  // Two different symbols whose entity pointers are both null do not count as the same entity.
  if (a->kind == sk_variable || a->kind == sk_routine)
    return a->kind_data.ptr != nullptr && a->kind_data.ptr == b->kind_data.ptr;
  if (a->kind == sk_type)
    return a->kind_data.type == b->kind_data.type;
  return false;
}

a_boolean symbol_in_lookup_result(a_symbol *result, a_symbol *symbol) {
  if (result == nullptr)
    return false;
  if (result->kind == sk_overloaded_function) {
    for (a_symbol *f = result->kind_data.overload_first; f != nullptr; f = f->next)
      if (equivalent_symbols(f, symbol))
        return true;
    return false;
  }
  return equivalent_symbols(result, symbol);
}

a_type_ptr innermost_class_type(void) {
  for (int i = lookup_scope_index; i >= 0;) {
    a_scope_stack_entry *e = scope_entry(i);
    if (e->kind == ssk_class || e->kind == ssk_class_reactivation)
      return e->assoc_type;
    // Links must lead strictly downwards; one that does not ends the walk, which could otherwise
    // loop forever. From scope 5 with link 2 the walk goes on at 2, past 3 and 4.
    if (e->lookup_link >= i)
      break;
    i = e->lookup_link;
  }
  return nullptr;
}

int using_directive_scope_depth(void) {
  if (instantiation_scope_index != -1)
    return instantiation_scope_index;
  // Goes down the whole stack, not the lookup chain. Scope 0 needs no test, as the answer is 0
  // either way.
  for (int i = scope_stk_top; i >= 1; --i)
    if (scope_entry(i)->using_directive_entries != nullptr)
      return i;
  return 0;
}

a_symbol *resolve_companion(a_symbol *symbol) {
  // The class itself while one of its class scopes is open on the lookup chain.
  for (int i = lookup_scope_index; i >= 0; i = scope_entry(i)->lookup_link) {
    a_scope_stack_entry *e = scope_entry(i);
    // Without the null test a symbol that has no type would match a class scope whose assoc_type
    // is null.
    if ((e->kind == ssk_class || e->kind == ssk_class_reactivation) &&
        symbol->kind_data.type != nullptr && e->assoc_type == symbol->kind_data.type)
      return symbol;
    if (e->lookup_link >= i)
      break;
  }
  return symbol->companion;
}

a_symbol *id_lookup(a_locator *locator, unsigned long flags) {
  a_symbol *result = nullptr;
  // A stored symbol answers at once, whatever the flags, so a caller wanting a different lookup
  // through the same locator must clear it first, as curr_tag_symbol does.
  if (locator->symbol != nullptr)
    return finish(locator->symbol);
  if (is_error_locator(locator) || locator->header == nullptr)
    return nullptr;
  // C keeps tags in a name space of their own, so "struct x" and a variable x do not hide each
  // other.
  a_name_space_class wanted = (is_c_mode() && (flags & LUF_TAG)) ? nsc_tag : nsc_ordinary;
  if (is_c_mode() && scope_stk_top >= 0 &&
      (innermost_scope()->flags1 & SF1E_UNTRUSTED_TOKEN_SYMBOL)) {
    a_scope_stack_entry *file = scope_entry(0);
    if (!(file->linkage & SLK_REOPENED_FILE_SCOPE))
      internal_error("id_lookup: full lookup requested in C mode");
  }
  long chosen_scope = 0;
  // Once there is a candidate, the first symbol of another scope ends the walk: with a type in
  // scope 7 followed by a tag in scope 3, the type is the result.
  for (a_symbol *s = locator->header->symbols; s != nullptr; s = s->next) {
    if (result != nullptr && s->scope_number != chosen_scope)
      break;
    if (name_space_class_of(s) != wanted)
      continue;
    if (is_invisible(s, flags) || is_invisible(resolved(s), flags))
      continue;
    if (!symbol_passes_lookup_filters(s, flags))
      continue;
    if (result == nullptr) {
      result = s;
      chosen_scope = s->scope_number;
      // A tag lookup goes on past a type symbol: a later tag of the scope wins.
      if (!((flags & LUF_TAG) && s->kind == sk_type))
        break;
    } else if (is_tag_symbol(s)) {
      result = s;
      break;
    }
  }
  // Without an installed hook the name stays unfound and no warning is given.
  if (result == nullptr && is_c_mode() && language_mode != lm_kr_c && !strict &&
      !(flags & (LUF_NO_EXTERN_FALLBACK | LUF_SEE_INVISIBLE_NO_FALLBACK))) {
    a_locator out;
    a_symbol *record = find_extern_declaration_record(locator, sc_extern, nullptr, &out);
    if (record != nullptr && record->kind == sk_extern_routine &&
        record->kind_data.extern_record != nullptr && record->kind_data.extern_record->flags != 0)
      record = nullptr;
    if (record != nullptr && redeclare_out_of_scope_extern_hook != nullptr) {
      warning_at_curr_pos_with_sym(676, record);
      result = redeclare_out_of_scope_extern_hook(record, locator);
    }
  }
  // Stored before finish() may swap it for its companion, so a later lookup through this locator
  // chooses again by the scopes open then.
  locator->symbol = result;
  return finish(result);
}

a_symbol *curr_scope_id_lookup(a_locator *locator, unsigned long flags) {
  if (flags & ~static_cast<unsigned long>(LUF_TAG | LUF_ACCEPT_PROJECTIONS | LUF_CLASSES_ONLY |
                                          LUF_WALK_OPTION))
    internal_error("curr_scope_id_lookup: invalid_option");
  if (is_error_locator(locator) || locator->header == nullptr)
    return nullptr;
  a_name_space_class wanted = (is_c_mode() && (flags & LUF_TAG)) ? nsc_tag : nsc_ordinary;
  if (locator->symbol != nullptr) {
    a_symbol *s = locator->symbol;
    if (((flags & LUF_TAG) && !is_tag_symbol(s) && s->kind != sk_type) ||
        (s->kind == sk_projection && !(flags & LUF_ACCEPT_PROJECTIONS)))
      internal_error("curr_scope_id_lookup: inconsistent locator symbol");
    return finish(s);
  }
  if (decl_scope_index < 0)
    return nullptr;
  a_scope_stack_entry *scope = scope_entry(decl_scope_index);
  // Invisible symbols match too, and LUF_TAG admits a type symbol by TSF_NAMES_TAG, not as a
  // template parameter as symbol_passes_lookup_filters does.
  auto matches = [&](a_symbol *s) {
    if (s->scope_number != scope->number || name_space_class_of(s) != wanted)
      return false;
    if ((flags & LUF_TAG) && !is_tag_symbol(s) &&
        !(s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG)))
      return false;
    if (s->kind == sk_projection && !(flags & LUF_ACCEPT_PROJECTIONS))
      return false;
    return true;
  };
  a_symbol *result = nullptr;
  for (a_symbol *s = locator->header->symbols; s != nullptr && result == nullptr; s = s->next)
    if (matches(s))
      result = s;
  // These scopes also search the name's inactive list. The first match that is not a tag wins;
  // failing that, the last tag does. Tags A and B give B, but A, a variable v and B give v.
  if (result == nullptr && (scope->kind == ssk_file || scope->kind == ssk_namespace_extension)) {
    a_symbol *last_tag = nullptr;
    for (a_symbol *s = locator->header->inactive_symbols; s != nullptr; s = s->next) {
      if (!matches(s))
        continue;
      if (!is_tag_symbol(s)) {
        result = s;
        break;
      }
      last_tag = s;
    }
    if (result == nullptr)
      result = last_tag;
  }
  locator->symbol = result;
  return finish(result);
}

a_symbol *curr_tag_symbol(a_locator *locator, a_symbol_kind expected_kind, a_boolean declaration) {
  a_symbol *s = id_lookup(locator, LUF_TAG | (declaration ? LUF_SEE_INVISIBLE : 0));
  // A reference prefers visible symbols and accepts an invisible one only on this second try, made
  // with an empty locator so that id_lookup really searches.
  if (s == nullptr && !declaration) {
    locator->symbol = nullptr;
    s = id_lookup(locator, LUF_TAG | LUF_SEE_INVISIBLE_NO_FALLBACK);
  }
  // A class template counts as not found, and unless LF_KEEP_SYMBOL is set the locator forgets it
  // as well.
  if (s != nullptr && s->kind == sk_class_template) {
    if (!(locator->flags & LF_KEEP_SYMBOL)) {
      locator->symbol = nullptr;
      locator->qual_flags &= static_cast<a_byte>(~LQ_NESTED_CLASS_NAME);
    }
    s = nullptr;
  }
  if (s == nullptr)
    return nullptr;
  if (is_tag_symbol(s) || (s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG)) ||
      (s->flags1 & SF1_IS_COMPANION)) {
    a_boolean in_decl_scope =
        decl_scope_index >= 0 && s->scope_number == scope_entry(decl_scope_index)->number;
    // A symbol of the wrong kind is dropped only when it belongs to another scope. With
    // sk_union_tag expected, an outer "struct S" gives null, while one in the current declaration
    // scope is returned, so the caller can see the conflict.
    if (s->kind != expected_kind && !in_decl_scope)
      return nullptr;
    return s;
  }
  // Type symbols that name no tag end here, such as a template parameter let through by LUF_TAG.
  if (s->kind == sk_type) {
    error_at_curr_pos_with_str(1201, s->header->name);
    make_error_locator(locator);
    return nullptr;
  }
  return s;
}

// The set-up functions have nothing to do: results are kept in the caller's locator, and the hook,
// being a global, starts out null.
void init_lookup(void) {}
void lookup_one_time_init(void) {
  init_lookup();
}
void lookup_init(void) {}
