// Struct and union bodies: member declarations, fields and bit fields with their checks;
// the completed type is laid out by class_layout.cpp.
#include "struct_body.h"
#include "pack_pragma.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "class_decl.h"
#include "constants.h"
#include "decl_parse.h"
#include "decls.h"
#include "error.h"
#include "expr_parse.h"
#include "filename.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "misra_identifiers.h"
#include "ms_modifiers.h"
#include "misra_info.h"
#include "pragma.h"
#include "precompiled_header.h"
#include "pragma_target.h"
#include "scope_stk.h"
#include "srcpos.h"
#include "symbol_ref.h"
#include "symbol_tbl.h"
#include "target.h"
#include "token_cache.h"
#include "types.h"

namespace {

// Struct and union definitions nested deeper than this end the compilation (message 143)
// before the host stack can run out: each level is parsed by a recursive call.
const int max_struct_body_nesting = 10000;
int struct_body_nesting = 0;

// The types whose bodies are being read, outermost first. It is empty between
// declarations: each run grows its own.
std::vector<a_type_ptr> bodies_being_read;
const a_pch_rebuilt_variables body_stack = {PCH_REBUILT(bodies_being_read)};

struct a_struct_body_nesting_guard {
  explicit a_struct_body_nesting_guard(a_type_ptr type) {
    if (++struct_body_nesting > max_struct_body_nesting)
      catastrophic_error_at_curr_pos(143);
    bodies_being_read.push_back(type);
  }
  ~a_struct_body_nesting_guard() {
    --struct_body_nesting;
    bodies_being_read.pop_back();
  }
};

struct a_body_state {
  a_type_ptr type;
  a_field_ptr last_field = nullptr;
  int member_count = 0;
  int named_count = 0;
  a_boolean error = false;
};

void append_field(a_body_state *body, a_field_ptr field) {
  append_field_to_type(body->type, &body->last_field, &body->member_count, field);
}

// A member's type: incomplete types are refused except a flexible array member.
a_type_ptr check_member_type(const a_body_state *body, a_type_ptr type,
                             const a_source_position *position, a_boolean *flexible) {
  *flexible = false;
  if (is_error_type(type))
    return type;
  a_type_ptr plain = f_skip_typerefs(type);
  if (plain->kind == tk_routine) {
    error_at_pos(168, position);
    return error_type();
  }
  if (plain->kind == tk_array && plain->incomplete && plain->variant.array.number_of_elements == 0 &&
      !is_incomplete_type(plain->variant.array.element_type) && (c99 || microsoft) &&
      body->type->kind != tk_union && body->named_count > 0) {
    *flexible = true;
    return type;
  }
  if (is_incomplete_type(type) || plain->kind == tk_void) {
    error_at_pos(70, position);
    return error_type();
  }
  // A struct ending in a flexible array may be a member only where it can stay the last one.
  if (class_has_flexible_array_member(plain) && body->type->kind != tk_union && !microsoft &&
      !(c99 && !strict)) {
    error_at_pos(1029, position);
    return error_type();
  }
  return type;
}

// A member after one whose struct type ends in a flexible array.
void check_member_after_flexible_struct(a_body_state *body) {
  a_field_ptr last = body->last_field;
  if (last == nullptr || body->type->kind == tk_union || last->is_bit_field ||
      is_array_of_unknown_bound(last->type) || !class_has_flexible_array_member(last->type))
    return;
  error_at_pos(1029, &last->position);
  last->type = error_type();
}

} // namespace

// The width of a bit field, or -1 after an error.
long scan_bit_field_width(a_type_ptr type, a_boolean named, const a_source_position *position,
                          long *declared_width) {
  if (declared_width != nullptr)
    *declared_width = -1;
  a_constant width;
  scan_constant_expression(&width);
  if (width.kind != ck_integer)
    return -1;
  long long value = static_cast<long long>(integer_constant_bits(&width));
  a_type_ptr plain = f_skip_typerefs(type);
  if (is_error_type(type))
    return -1;
  if (plain->kind != tk_integer) {
    error_at_pos(106, position);
    return -1;
  }
  long long bits = static_cast<long long>(plain->size) * targ_char_bit;
  if (value > bits && value <= 0xFFFFFFFFLL && language_mode == lm_cplusplus) {
    // "char c : 9;": C++ takes the type's bits; the rest is padding.
    char text[24];
    std::snprintf(text, sizeof text, "%lld", bits);
    warning_at_pos_with_str(959, position, text);
    if (declared_width != nullptr)
      *declared_width = static_cast<long>(value);
    return static_cast<long>(bits);
  }
  if (value < 0 || value > bits) {
    error_at_pos(105, position);
    return -1;
  }
  if (value == 0 && named) {
    error_at_pos(107, position);
    return -1;
  }
  return static_cast<long>(value);
}

namespace {

// The bits a value needs: unsigned for v >= 0, two's complement for v < 0.
int bits_needed(long long v) {
  int n = 1;
  if (v >= 0) {
    while (n < 64 && static_cast<unsigned long long>(v) >= (1ULL << n))
      ++n;
  } else {
    while (n < 64 && v < -(1LL << (n - 1)))
      ++n;
  }
  return n;
}

// Whether a bit field of an enumeration type is signed: it is when an enumerator is
// negative, or when the field is wider than the values need. Warns (229) when the
// width cannot hold every enumerator.
a_boolean check_enum_bit_field_width(a_type_ptr enum_type, long width) {
  long long smallest = 0, largest = 0;
  a_boolean any = false;
  for (a_constant_ptr c = f_skip_typerefs(enum_type)->variant.integer.enum_constants; c != nullptr;
       c = c->next) {
    if (c->kind != ck_integer)
      continue;
    long long v = static_cast<long long>(integer_constant_bits(c));
    if (!any || v < smallest)
      smallest = v;
    if (!any || v > largest)
      largest = v;
    any = true;
  }
  int required = bits_needed(largest);
  a_boolean is_signed = false;
  if (smallest < 0) {
    is_signed = true;
    int for_largest = bits_needed(largest) + (largest > 0 ? 1 : 0);
    int for_smallest = bits_needed(smallest);
    required = for_largest > for_smallest ? for_largest : for_smallest;
  } else if (required < width) {
    is_signed = true;
    if (largest > 0)
      ++required;
  }
  if (width < required)
    warning_at_curr_pos(229);
  return is_signed;
}

} // namespace

a_boolean bit_field_is_signed(a_type_ptr type, long width) {
  a_type_ptr plain = f_skip_typerefs(type);
  if (plain->variant.integer.is_enum)
    return check_enum_bit_field_width(plain, width);
  if (plain->variant.integer.bool_kind != 0)
    return false;
  switch (plain->variant.integer.int_kind) {
  case ik_signed_char:
  case ik_char:
    return plain->variant.integer.int_kind == ik_signed_char ||
           plain->variant.integer.explicitly_signed || !unsigned_bit_fields;
  case ik_short:
  case ik_int:
  case ik_long:
  case ik_long_long:
    return plain->variant.integer.explicitly_signed || !unsigned_bit_fields;
  default:
    return false;
  }
}

namespace {

void declare_member(a_body_state *body, a_decl_parse_state *state) {
  a_locator name = empty_locator;
  name.position = curr_token_pos;
  a_source_position position = curr_token_pos;
  a_type_ptr type = state->specifier_type;
  if (curr_token != tok_colon) {
    declarator(dro_name_allowed, state, nullptr, &name, nullptr, nullptr);
    type = state->declared_type;
    position = name.position;
  }
  a_boolean named = (state->declarator_flags & drf_name) != 0 && !is_error_locator(&name);
  long width = -2;
  if (curr_token == tok_colon) {
    a_source_position colon = curr_token_pos;
    get_token();
    width = scan_bit_field_width(type, named, named ? &position : &colon);
    if (width == -1)
      type = error_type();
  }
  check_member_after_flexible_struct(body);
  a_boolean flexible = false;
  if (width == -2)
    type = check_member_type(body, type, &position, &flexible);
  check_member_modifiers(state->modifiers, &position);
  if (get_type_qualifiers(type, false) & TQ_ADDRESS_SPACE) {
    error_at_pos(1324, &position);
    type = without_address_space(type);
  }
  // A member is never placed near or far itself: ZM16 drops the qualifier.
  a_type_ptr declared_type = type;
  if (get_type_qualifiers_with_near_far(type) & TQ_NEAR_FAR) {
    if (target_family == tf_zm16) {
      warning_at_curr_pos(3018);
      type = remove_near_far_qualifiers(type);
    } else {
      error_at_curr_pos(3018);
    }
  }
  a_field_ptr field = make_member_field(type, &position);
  field->declared_type = declared_type;
  field->source_corresp.decl_position = state->start_position;
  field->source_corresp.is_deprecated = 0;
  if (width >= 0) {
    field->is_bit_field = 1;
    field->bit_size = static_cast<a_byte>(width);
    field->declared_width = static_cast<a_byte>(width);
    field->bit_field_base_type = type;
    field->is_signed_bit_field = bit_field_is_signed(type, width);
    if (width == 1 && field->is_signed_bit_field && named &&
        !f_skip_typerefs(type)->variant.integer.is_enum)
      warning_at_pos(108, &position);
  }
  if (named) {
    long number = innermost_scope()->number;
    a_symbol *earlier = nullptr;
    for (a_symbol *s = name.header->symbols; s != nullptr; s = s->next) {
      if (s->scope_number == number) {
        earlier = s;
        break;
      }
      // The chain holds the innermost scope's symbols first (after the scope-less ones).
      if (s->scope_number != -1)
        break;
    }
    if (earlier != nullptr) {
      error_at_pos_with_str(101, &position, earlier->header->name);
    } else {
      a_boolean quiet = false;
      a_symbol *symbol = enter_symbol_for_locator(sk_field, &name, scope_stk_top, &quiet);
      check_misra_scope_identifier(symbol, scope_stk_top, sc_unspecified, true, false, true);
      link_symbol_and_il_entry(symbol, field);
      if (misra_info_being_read)
        process_pragmas_bound_to_construct(symbol, nullptr);
      note_declaration_reference(symbol);
      record_symbol_declaration(RFL_DECLARATION | RFL_DEFINITION, symbol, &position);
      write_browse_entry(RFL_DECLARATION, symbol, &position, false);
    }
    ++body->named_count;
  }
  append_field(body, field);
}

// A flexible array member must be the last member.
void check_flexible_array_members(a_body_state *body) {
  for (a_field_ptr f = body->type->variant.class_struct_union.field_list; f != nullptr;
       f = f->next) {
    a_type_ptr plain = f_skip_typerefs(f->type);
    if (plain->kind == tk_array && plain->incomplete && f->next != nullptr) {
      error_at_pos(70, &f->position);
      f->type = error_type();
    }
  }
}

// The members of an anonymous struct or union member become reachable by their own names
// in the enclosing body (nested anonymous members included).
void promote_anonymous_member_names(a_type_ptr anonymous, const a_source_position *position) {
  a_type_ptr plain = f_skip_typerefs(anonymous);
  for (a_field_ptr f = plain->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->is_anonymous_member) {
      promote_anonymous_member_names(f->type, position);
      continue;
    }
    const char *name = f->source_corresp.name;
    if (name == nullptr)
      continue;
    a_locator locator = empty_locator;
    lookup_symbol_header(name, std::strlen(name), &locator);
    locator.symbol = nullptr;
    locator.position = f->position;
    long number = innermost_scope()->number;
    a_symbol *earlier = nullptr;
    for (a_symbol *s = locator.header->symbols; s != nullptr; s = s->next) {
      if (s->scope_number == number) {
        earlier = s;
        break;
      }
      // The chain holds the innermost scope's symbols first (after the scope-less ones).
      if (s->scope_number != -1)
        break;
    }
    if (earlier != nullptr) {
      error_at_pos_with_str(101, position, name);
      continue;
    }
    a_boolean quiet = false;
    a_symbol *symbol = enter_symbol_for_locator(sk_field, &locator, scope_stk_top, &quiet);
    symbol->kind_data.field = f;
    note_declaration_reference(symbol);
  }
}

// The innermost element type of a member, typedefs looked through.
a_type_ptr member_element_type(a_type_ptr type) {
  a_type_ptr plain = f_skip_typerefs(type);
  while (plain->kind == tk_array)
    plain = f_skip_typerefs(plain->variant.array.element_type);
  return plain;
}

// A struct packed below the target's structure alignment whose member is a struct or
// union aligned more strictly: 3038 (an error on ZM16, where the member is dropped).
void check_member_pack_alignment(a_type_ptr type) {
  int max_alignment;
  if (target_family == tf_qk500 || target_family == tf_vt)
    max_alignment = 4;
  else if (target_family == tf_zm16)
    max_alignment = 2;
  else
    return;
  if (type->alignment >= max_alignment)
    return;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_error_type(f->type))
      continue;
    a_type_ptr member = member_element_type(f->type);
    if ((member->kind != tk_struct && member->kind != tk_union && member->kind != tk_class) ||
        member->alignment <= type->alignment)
      continue;
    if (target_family == tf_zm16) {
      error_at_pos(3038, &f->position);
      f->type = error_type();
    } else {
      warning_at_pos(3038, &f->position);
    }
  }
}

// After an error in a member: on past the next ";", or to the "}" of the body. A stop
// token of an enclosing construct (the "," of a declaration that holds the body) is taken
// too, or the body would report it again and again.
void skip_to_body_resume_point() {
  skip_to_curr_stop_token();
  if (curr_token != tok_rbrace && curr_token != tok_end_of_source)
    get_token();
}

} // namespace

// A "}" that ends its file ("struct S { int x; }" as the last line of a header) is followed
// by a token of another file: 1644.
static void check_class_end_file(const a_source_position *closing) {
  if (curr_token_pos.seq == closing->seq || curr_token_pos.seq == 0 || closing->seq == 0)
    return;
  const char *closing_name = nullptr, *closing_full = nullptr;
  const char *next_name = nullptr, *next_full = nullptr;
  unsigned long line = 0;
  a_boolean at_end = false;
  seq_to_file_names_and_line(closing->seq, &closing_name, &closing_full, &line, &at_end);
  seq_to_file_names_and_line(curr_token_pos.seq, &next_name, &next_full, &line, &at_end);
  if (closing_full == nullptr || next_full == nullptr || *closing_full == '\0' || *next_full == '\0')
    return;
  if (compare_file_names(closing_full, next_full, 0, 0) != 0)
    warning_at_pos(1644, closing);
}

a_boolean struct_body_being_read(a_type_ptr type) {
  return std::find(bodies_being_read.begin(), bodies_being_read.end(), type) !=
         bodies_being_read.end();
}

a_boolean scan_struct_body(a_type_ptr type) {
  a_struct_body_nesting_guard nesting(type);
  a_body_state body;
  body.type = type;
  if (type->variant.class_struct_union.pack_alignment == 0)
    type->variant.class_struct_union.pack_alignment = current_pack_alignment();
  a_saved_pack_state saved_pack;
  save_pack_state(type->source_corresp.symbol, &saved_pack);
  a_symbol *tag = type->source_corresp.symbol;
  if (tag != nullptr)
    write_browse_entry(RFL_DECLARATION, tag, &tag->decl_position, false);
  get_token();
  push_scope(ssk_class, new_scope_number(), type, nullptr);
  ++stop_token_stack->stop_token_array[tok_rbrace];
  ++stop_token_stack->stop_token_array[tok_semicolon];
  while (curr_token != tok_rbrace && curr_token != tok_end_of_source) {
    if (curr_token == tok_semicolon) {
      diag_at_curr_pos(strict ? strict_severity : es_remark, 381);
      get_token();
      continue;
    }
    if (!token_can_start_type(true) && curr_token != kw_declspec) {
      error_at_curr_pos(169);
      skip_to_body_resume_point();
      continue;
    }
    // In the information file the lines before a field describe it.
    if (misra_info_being_read)
      select_curr_construct_pragmas(false);
    a_decl_parse_state state = decl_parse_state_template;
    state.start_position = curr_token_pos;
    state.flags_a |= dpa_no_misra_6_3;
    decl_specifiers(dso_type_allowed | dso_tag_may_be_declared | dso_stop_after_definition |
                        dso_member,
                    &state, nullptr);
    if (curr_token == tok_semicolon) {
      // A tag declared inside the body, or an unnamed struct or union member.
      a_type_ptr plain = state.specifier_type != nullptr ? f_skip_typerefs(state.specifier_type)
                                                         : nullptr;
      // An unnamed type, a tagged one defined here or one a typedef names makes its
      // members the enclosing struct's; a qualified type does not.
      a_boolean anonymous_member =
          plain != nullptr && (plain->kind == tk_struct || plain->kind == tk_union) &&
          !plain->incomplete && get_type_qualifiers(state.specifier_type, true) == 0 &&
          (plain->source_corresp.name == nullptr || (state.specifier_flags & dsf_definition) ||
           state.specifier_type->kind == tk_typeref);
      if (anonymous_member) {
        if (strict)
          diag_at_curr_pos(strict_severity, 619);
        a_field_ptr field = make_member_field(state.specifier_type, &state.start_position);
        field->is_anonymous_member = 1;
        append_field(&body, field);
        ++body.named_count;
        promote_anonymous_member_names(state.specifier_type, &state.start_position);
      } else if (!(state.specifier_flags & dsf_elaborated_type) &&
                 !(state.specifier_flags & dsf_definition)) {
        diag_at_pos(strict ? strict_severity : es_warning, 64, &state.start_position);
      }
    } else {
      ++stop_token_stack->stop_token_array[tok_comma];
      a_field_ptr before = body.last_field;
      for (;;) {
        reset_declarator_fields(&state);
        declare_member(&body, &state);
        if (curr_token != tok_comma)
          break;
        get_token();
      }
      --stop_token_stack->stop_token_array[tok_comma];
      // GKP has no bit fields.
      if (target_family == tf_gkp) {
        a_field_ptr f = before != nullptr ? before->next : type->variant.class_struct_union.field_list;
        for (; f != nullptr; f = f->next)
          if (f->is_bit_field) {
            error_at_curr_pos(3092);
            break;
          }
      }
    }
    if (misra_info_being_read)
      free_curr_construct_pragmas();
    if (curr_token == tok_semicolon) {
      get_token();
    } else if (curr_token == tok_rbrace) {
      if (language_mode != lm_kr_c)
        warning_at_curr_pos(65);
    } else {
      error_at_curr_pos(65);
      skip_to_body_resume_point();
    }
  }
  --stop_token_stack->stop_token_array[tok_semicolon];
  --stop_token_stack->stop_token_array[tok_rbrace];
  if (body.member_count == 0) {
    error_at_curr_pos(169);
    append_field(&body, make_member_field(error_type(), &curr_token_pos));
  } else if (body.named_count == 0) {
    warning_at_curr_pos(618);
  }
  check_flexible_array_members(&body);
  write_browse_end_of_class();
  pop_scope();
  restore_pack_state(&saved_pack);
  a_source_position closing = curr_token_pos;
  a_boolean closed = curr_token == tok_rbrace;
  expect_token(tok_rbrace, 67);
  if (closed)
    check_class_end_file(&closing);
  layout_struct_type(type);
  // Arrays of the struct declared while it was incomplete get their sizes.
  if (!type->incomplete)
    apply_class_completion_fixups(type);
  check_member_pack_alignment(type);
  return !body.error;
}
