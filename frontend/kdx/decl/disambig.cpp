// C++ declaration-or-expression disambiguation: the tokens at the current position are
// scanned tentatively in the shape of declaration specifiers and declarators, without
// entering symbols or reporting, each passed token cached; afterwards the cached tokens
// are put back in front of the token stream for the real parse.
#include "disambig.h"

#include "cpp_decls.h"
#include "decl_parse.h"
#include "expr_parse.h"
#include "error.h"
#include "fe_options.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "token_cache.h"
#include "target.h"
#include "types.h"

#include <cstring>
#include <vector>

namespace {

struct a_decl_prescan_state {
  a_token_cache scanned;
  a_boolean verdict;
};

// A qualified name or a class template's name with its arguments is read as one name.
// "C::*" stays as it is: it begins a pointer-to-member declarator.
void prescan_complete_name() {
  if (qualified_name_follows() && !ptr_to_member_follows())
    (void)coalesce_qualified_name();
}

void prescan_pass(a_decl_prescan_state *state) {
  cache_curr_token(&state->scanned);
  get_token();
  prescan_complete_name();
}

a_boolean prescan_identifier_names_type() {
  a_locator l = curr_token_locator;
  l.symbol = nullptr;
  if (l.header == nullptr)
    return false;
  a_symbol *s = type_name_lookup(&l);
  return s != nullptr && (names_cpp_type(resolve_projections(s)) || s->kind == sk_class_template ||
                          instance_named_by_own_name(&l, resolve_projections(s)) != nullptr);
}

// Whether the name at the current token is a template's (a function template's, alone or
// in an overload set, or a class template's) and "<" follows it: its argument list.
a_boolean prescan_template_args_follow() {
  if (curr_token != tok_identifier || peek_next_token(nullptr) != tok_lt)
    return false;
  a_locator l = curr_token_locator;
  if (l.header == nullptr || is_error_locator(&l))
    return false;
  a_symbol *s = resolve_projections((l.qual_flags & LQ_QUALIFIED) ? qualified_id_lookup(&l, 0)
                                                                  : id_lookup(&l, 0));
  if (s == nullptr)
    return false;
  if (s->kind == sk_function_template || s->kind == sk_class_template)
    return true;
  if (s->kind == sk_overloaded_function)
    for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next) {
      a_symbol *g = resolve_projections(f);
      if (g != nullptr && g->kind == sk_function_template)
        return true;
    }
  return false;
}

// Passes tokens, bracketed groups whole, up to the first of the stop tokens outside them
// (left current); the end of source and "{" ";" outside groups stop too. A template's
// argument list is a group: its commas stop nothing.
void prescan_cache_until(a_decl_prescan_state *state, a_token_kind stop1, a_token_kind stop2,
                         a_token_kind stop3) {
  int depth = 0;
  std::vector<int> angles; // the depth at each open argument list
  while (curr_token != tok_end_of_source) {
    if (depth == 0 && angles.empty() &&
        (curr_token == stop1 || curr_token == stop2 || curr_token == stop3))
      return;
    if (depth == 0 && (curr_token == tok_semicolon || curr_token == tok_lbrace))
      return;
    if (prescan_template_args_follow()) {
      prescan_pass(state);
      angles.push_back(depth);
    } else if (curr_token == tok_gt && !angles.empty() && depth == angles.back()) {
      angles.pop_back();
    } else if (curr_token == tok_lparen || curr_token == tok_lbracket) {
      ++depth;
    } else if ((curr_token == tok_rparen || curr_token == tok_rbracket) && depth > 0) {
      --depth;
      while (!angles.empty() && angles.back() > depth)
        angles.pop_back();
    }
    prescan_pass(state);
  }
}

// Passes one token, caching it only when a state is given.
void prescan_pass_maybe(a_decl_prescan_state *state) {
  if (state != nullptr) {
    prescan_pass(state);
    return;
  }
  get_token();
}

// From the "(" to the ")" that closes the group (left current), or the end of source, "{"
// or ";".
void prescan_skip_paren_group(a_decl_prescan_state *state) {
  int depth = 0;
  while (curr_token != tok_end_of_source && curr_token != tok_lbrace &&
         curr_token != tok_semicolon) {
    if (curr_token == tok_lparen) {
      ++depth;
    } else if (curr_token == tok_rparen && --depth == 0) {
      return;
    }
    prescan_pass_maybe(state);
  }
}

a_boolean names_inheritance_model(const char *text) {
  if (text[0] != '_')
    return false;
  const char *rest = text[1] == '_' ? text + 2 : text + 1;
  return std::strcmp(rest, "single_inheritance") == 0 ||
         std::strcmp(rest, "multiple_inheritance") == 0 ||
         std::strcmp(rest, "virtual_inheritance") == 0;
}

// Memory attributes, "__declspec(...)" groups and inheritance models, as they come.
void prescan_ms_modifiers(a_decl_prescan_state *state) {
  for (;;) {
    if (curr_token == kw_ptr16 || curr_token == kw_far) {
      prescan_pass_maybe(state);
    } else if (curr_token == kw_declspec) {
      prescan_pass_maybe(state);
      if (curr_token == tok_lparen) {
        prescan_skip_paren_group(state);
        if (curr_token == tok_rparen)
          prescan_pass_maybe(state);
      }
    } else if (curr_token == tok_identifier && curr_token_locator.header != nullptr &&
               names_inheritance_model(curr_token_locator.header->name)) {
      prescan_pass_maybe(state);
    } else {
      return;
    }
  }
}

// "__based(name)".
void prescan_based_modifier(a_decl_prescan_state *state) {
  if (curr_token != kw_based)
    assertion_failed("disambig", __LINE__, "prescan_based_modifier:", "curr_token not tok_based");
  prescan_pass(state);
  if (curr_token != tok_lparen)
    return;
  prescan_pass(state);
  if (curr_token != tok_identifier)
    return;
  prescan_pass(state);
  if (curr_token == tok_rparen)
    prescan_pass(state);
}

// "decltype(...)", "__typeof__(...)": the keyword and the group up to its ")", which the
// caller passes.
void prescan_typeof_group(a_decl_prescan_state *state) {
  prescan_pass(state);
  if (curr_token != tok_lparen)
    return;
  prescan_pass(state);
  prescan_cache_until(state, tok_rparen, tok_rparen, tok_rparen);
}

// A target keyword with an optional argument group, its ")" included.
void prescan_keyword_arguments(a_decl_prescan_state *state) {
  prescan_pass(state);
  if (curr_token != tok_lparen)
    return;
  prescan_skip_paren_group(state);
  if (curr_token == tok_rparen)
    prescan_pass(state);
}

a_boolean is_builtin_type_keyword(a_token_kind t) {
  switch (t) {
  case kw_char: case kw_double: case kw_float: case kw_int: case kw_long: case kw_short:
  case kw_signed: case kw_unsigned: case kw_void: case kw_wchar_t: case kw_bool:
  case kw_bool_c99: case kw_fp16: case kw_int8: case kw_int16: case kw_int32: case kw_int64:
    return true;
  default:
    return false;
  }
}

// The keywords of the Microsoft quick answer: a name followed by one of them is prescanned.
a_boolean is_microsoft_type_keyword(a_token_kind t) {
  switch (t) {
  case kw_char: case kw_double: case kw_float: case kw_int: case kw_long: case kw_short:
  case kw_signed: case kw_unsigned: case kw_void: case kw_wchar_t: case kw_bool:
  case kw_bool_c99: case kw_complex: case kw_imaginary: case kw_int8: case kw_int16:
  case kw_int32: case kw_int64: case kw_fp16: case kw_fixed: case kw_accum: case kw_sat:
  case kw_circ:
    return true;
  default:
    return target_family == tf_gkp && t >= kw_first_vector && t <= kw_last_vector;
  }
}

// The tokens that can begin a type after "(" in a declarator.
a_boolean token_starts_type_in_parentheses(a_token_kind t) {
  switch (t) {
  case tok_identifier: case kw_void: case kw_char: case kw_short: case kw_int: case kw_long:
  case kw_float: case kw_double: case kw_signed: case kw_unsigned: case kw_wchar_t: case kw_bool:
  case kw_bool_c99: case kw_complex: case kw_imaginary: case kw_fixed: case kw_accum:
  case kw_sat: case kw_circ: case kw_struct: case kw_union: case kw_class: case kw_interface:
  case kw_enum: case kw_typename: case kw_typeof: case kw_decltype:
    return true;
  case kw_int8: case kw_int16: case kw_int32: case kw_int64: case kw_fp16:
    return microsoft;
  default:
    return target_family == tf_gkp && t >= kw_first_vector && t <= kw_last_vector;
  }
}

// The kinds of the two tokens after the current one; the tokens stay where they are.
void peek_two_tokens(a_token_kind *first, a_token_kind *second) {
  a_token_cache ahead;
  init_token_cache(&ahead, 0);
  cache_curr_token(&ahead);
  get_token();
  *first = curr_token;
  cache_curr_token(&ahead);
  get_token();
  *second = curr_token;
  rescan_token_cache(&ahead);
}

// The old dialects' reading of "(" after the specifiers of a first declarator outside a
// class (the "(" passed): cfront takes "T(x);" and "T();" as expressions, and so do old
// Microsoft versions "T();". False when the tokens are no declaration.
a_boolean old_dialect_parenthesis_allows_declaration(int flags, a_boolean pointer_seen) {
  if (cfront_2_1 || cfront_3_0) {
    if (curr_token == tok_rparen)
      return false;
    if (curr_token == tok_identifier && peek_next_token(nullptr) == tok_rparen) {
      a_token_kind close, after;
      peek_two_tokens(&close, &after);
      if (after != tok_lparen)
        return false;
    } else if ((flags & dsh_type_id) && !pointer_seen && curr_token != tok_identifier &&
               token_starts_type_in_parentheses(curr_token)) {
      return false;
    }
  }
  if (microsoft_bugs && microsoft_version < 1300) {
    if (curr_token == tok_rparen)
      return false;
    if ((flags & dsh_type_id) && !pointer_seen && token_starts_type_in_parentheses(curr_token)) {
      a_token_kind open, close;
      peek_two_tokens(&open, &close);
      if (open == tok_lparen && close == tok_rparen)
        return false;
    }
  }
  return true;
}

void prescan_decl_specifiers(a_decl_prescan_state *state, int flags) {
  a_boolean type_seen = false;
  a_boolean any_passed = false;
  for (;;) {
    a_token_kind t = curr_token;
    if (t == tok_identifier) {
      if (type_seen || !prescan_identifier_names_type())
        break; // the declarator's name
      type_seen = true;
    } else if (is_builtin_type_keyword(t)) {
      type_seen = true;
    } else if (t == kw_enum || t == kw_struct || t == kw_union || t == kw_class ||
               t == kw_interface || t == kw_typename) {
      prescan_pass(state);
      while (microsoft_bugs && curr_token == kw_typename)
        prescan_pass(state);
      if (microsoft || targ_near_far_model)
        prescan_ms_modifiers(state);
      any_passed = true;
      if (type_seen || curr_token != tok_identifier)
        break;
      type_seen = true;
    } else if (t == kw_declspec) {
      prescan_ms_modifiers(state);
      any_passed = true;
      continue;
    } else if (t == kw_global_register || t == kw_interrupt || t == kw_indirect ||
               t == kw_entry || t == kw_indirect_ex) {
      prescan_keyword_arguments(state);
      any_passed = true;
      continue;
    } else if (t == kw_decltype || t == kw_typeof) {
      type_seen = true;
      prescan_typeof_group(state);
      if (curr_token != tok_rparen) {
        any_passed = true;
        break;
      }
    } else if (t == tok_ellipsis || t == kw_auto || t == kw_const || t == kw_extern ||
               t == kw_register || t == kw_static || t == kw_typedef || t == kw_volatile ||
               t == kw_restrict || t == kw_restrict2 || t == kw_inline || t == kw_virtual ||
               t == kw_explicit || t == kw_mutable || t == kw_friend || t == kw_ms_inline ||
               t == kw_target_inline || t == kw_forceinline || t == kw_unaligned ||
               t == kw_w64 || t == kw_ptr16 || t == kw_far || t == kw_evenaccess ||
               t == kw_near8 || t == kw_near16 || t == kw_abs8 || t == kw_abs16 ||
               t == kw_regsave || t == kw_noregsave || t == kw_saddr) {
    } else {
      break;
    }
    prescan_pass(state);
    any_passed = true;
  }
  if (!any_passed)
    state->verdict = (flags & dps_member_context) != 0;
}

void prescan_declaration(a_decl_prescan_state *state, int flags, a_boolean first_counts);

void prescan_param_list(a_decl_prescan_state *state) {
  while (curr_token != tok_rparen) {
    if (curr_token == tok_ellipsis) {
      prescan_pass(state);
      if (curr_token == tok_identifier) {
        state->verdict = false;
        return;
      }
      continue;
    }
    prescan_declaration(state, dsh_type_id | dsh_named_declarators, false);
    if (!state->verdict)
      return;
    if (curr_token == tok_comma)
      prescan_pass(state);
    else if (curr_token != tok_rparen && curr_token != tok_ellipsis) {
      state->verdict = false;
      return;
    }
  }
  prescan_pass(state); // ")"
  while (curr_token == kw_const || curr_token == kw_volatile || curr_token == kw_restrict ||
         curr_token == kw_restrict2)
    prescan_pass(state);
  if (curr_token == kw_throw) {
    prescan_pass(state);
    if (curr_token != tok_lparen) {
      state->verdict = false;
      return;
    }
    prescan_pass(state);
    prescan_cache_until(state, tok_rparen, tok_rparen, tok_rparen);
    if (curr_token == tok_rparen)
      prescan_pass(state);
  }
}

// Qualifiers and modifiers that a declarator's pointer prefix passes.
a_boolean declarator_prefix_modifier(a_token_kind t) {
  switch (t) {
  case kw_w64: case kw_const: case kw_volatile: case kw_restrict: case kw_restrict2:
  case kw_unaligned: case kw_evenaccess: case kw_ptr16: case kw_far: case kw_ptr32: case kw_ptr64:
    return true;
  case kw_cdecl: case kw_fastcall: case kw_stdcall: case kw_thiscall: case kw_regparam2:
  case kw_regparam3:
    return microsoft;
  case tok_identifier:
    return named_address_spaces && identifier_names_address_space();
  default:
    return false;
  }
}

void prescan_declarator(a_decl_prescan_state *state, int flags, a_boolean direct_init_allowed,
                        a_boolean first) {
  a_boolean pointer_seen = false;
  for (;;) {
    if (ptr_to_member_follows()) {
      // "C::*": the qualifier's tokens up to the "*".
      while (curr_token != tok_star && curr_token != tok_end_of_source) {
        cache_curr_token(&state->scanned);
        get_token();
      }
      if (curr_token != tok_star) {
        state->verdict = false;
        return;
      }
      pointer_seen = true;
    } else if (curr_token == tok_and || curr_token == tok_star) {
      pointer_seen = true;
    } else if (curr_token == kw_based) {
      prescan_based_modifier(state);
      continue;
    } else if (!declarator_prefix_modifier(curr_token)) {
      break;
    }
    prescan_pass(state);
  }
  a_boolean suffixes = true;
  if (curr_token == tok_lparen) {
    prescan_pass(state);
    if (first && !(flags & dps_member_context) &&
        !old_dialect_parenthesis_allows_declaration(flags, pointer_seen)) {
      state->verdict = false;
      return;
    }
    if ((flags & dsh_type_id) &&
        (curr_token == tok_rparen || curr_token == tok_ellipsis ||
         (!ptr_to_member_follows() &&
          token_can_start_declaration(dsh_named_declarators | dsh_single_declarator)))) {
      prescan_param_list(state);
    } else {
      prescan_declarator(state, flags, false, false);
      if (!state->verdict)
        return;
      if (curr_token != tok_rparen) {
        state->verdict = false;
        return;
      }
      prescan_pass(state);
    }
    (void)pointer_seen;
  } else if (curr_token == tok_identifier &&
             !(curr_token_locator.qual_flags & LQ_GLOBAL_QUALIFIED)) {
    if (flags & dsh_named_declarators)
      prescan_pass(state);
  } else if ((flags & dsh_named_declarators) && !(flags & dsh_type_id)) {
    state->verdict = false;
    return;
  }
  while (suffixes) {
    if (curr_token == tok_lbracket) {
      prescan_pass(state);
      prescan_cache_until(state, tok_rbracket, tok_rbracket, tok_rbracket);
      if (curr_token == tok_rbracket)
        prescan_pass(state);
    } else if (curr_token == tok_lparen) {
      prescan_pass(state);
      if (curr_token == tok_rparen || curr_token == tok_ellipsis || !direct_init_allowed ||
          (token_can_start_declaration(dsh_type_id | dsh_named_declarators) &&
           prescan_declaration_or_expression(dsh_type_id | dsh_named_declarators))) {
        prescan_param_list(state);
        if (!state->verdict)
          return;
      } else {
        // A direct initializer.
        prescan_cache_until(state, tok_rparen, tok_rparen, tok_rparen);
        if (curr_token == tok_rparen)
          prescan_pass(state);
        suffixes = false;
      }
    } else if (curr_token == tok_assign) {
      prescan_pass(state);
      // A brace list is passed whole.
      if (curr_token == tok_lbrace) {
        int braces = 0;
        do {
          if (curr_token == tok_lbrace)
            ++braces;
          else if (curr_token == tok_rbrace)
            --braces;
          prescan_pass(state);
        } while (braces > 0 && curr_token != tok_end_of_source);
      }
      prescan_cache_until(state, tok_comma, tok_semicolon, tok_rparen);
      return;
    } else {
      suffixes = false;
    }
  }
  if (first && (flags & dsh_condition))
    state->verdict = false;
}

void prescan_declaration(a_decl_prescan_state *state, int flags, a_boolean first_counts) {
  prescan_decl_specifiers(state, flags);
  a_boolean first = first_counts;
  while (state->verdict) {
    for (;;) {
      prescan_declarator(state, flags, !(flags & (dsh_type_id | dsh_condition)), first);
      first = false;
      if (!state->verdict)
        return;
      if (!(flags & (dsh_type_id | dsh_condition)) && curr_token == tok_comma) {
        prescan_pass(state);
        continue;
      }
      break;
    }
    if (!(flags & dsh_named_declarators) && (flags & dsh_single_declarator))
      return;
    if (curr_token == tok_comma)
      prescan_pass(state);
    else if (curr_token != tok_ellipsis)
      return;
    prescan_decl_specifiers(state, flags);
  }
}

// Under "implicit_typename": an identifier naming a template's type parameter, which may
// begin a dependent type.
a_boolean names_implicit_typename_parameter() {
  if (!implicit_typename || curr_token != tok_identifier)
    return false;
  a_locator l = curr_token_locator;
  l.symbol = nullptr;
  if (l.header == nullptr)
    return false;
  a_symbol *s = resolve_projections(type_name_lookup(&l));
  if (s == nullptr || s->kind != sk_type)
    return false;
  a_type_ptr type = s->kind_data.type != nullptr ? f_skip_typerefs(s->kind_data.type) : nullptr;
  return type != nullptr && type->kind == tk_template_param;
}

} // namespace

a_boolean prescan_declaration_or_expression(int flags) {
  if (curr_token != kw_typename) {
    a_token_kind next = peek_next_token(nullptr);
    // A cast's type is prescanned in Microsoft mode and for an implicit typename: a name in
    // parentheses followed by what cannot begin an expression is no type-id.
    if (next != tok_lparen && !(microsoft && is_microsoft_type_keyword(next)) &&
        !((flags & dps_cast) && (microsoft || names_implicit_typename_parameter())))
      return true;
    if (!token_can_start_type(true))
      return true;
  }
  a_decl_prescan_state state;
  init_token_cache(&state.scanned, 0);
  state.verdict = true;
  prescan_declaration(&state, flags, true);
  if (state.verdict) {
    a_token_kind end = tok_rparen;
    if ((flags & dsh_named_declarators) &&
        !((flags & dsh_type_id) || ((flags & dsh_condition) && !(flags & dsh_for_init))))
      end = tok_semicolon;
    if (curr_token != end) {
      state.verdict = false;
    } else if (!(flags & dsh_named_declarators) && (flags & dps_cast)) {
      prescan_pass(&state);
      if (!token_can_start_expression(curr_token))
        state.verdict = compound_literals && curr_token == tok_lbrace;
    } else if (flags & dps_new_type) {
      // "new (tag()) T": a type-id in parentheses is never followed by a type, so the
      // parentheses hold placement arguments.
      prescan_pass(&state);
      if (token_can_start_type(false))
        state.verdict = false;
    }
  }
  rescan_token_cache(&state.scanned);
  return state.verdict;
}
