// A QK500 C unit whose source is a given text, read by the real lexer, with file-scope
// variables, functions and types entered through the symbol services; the expression
// entry points are then called on the current tokens.
#pragma once

#include <cstring>
#include <string>

#include "cmd_line.h"
#include "const_ints.h"
#include "constants.h"
#include "fe_init.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "il_alloc.h"
#include "lexical.h"
#include "diag_text.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "types.h"
#include "lex_fixture.h"

// C of the given family with its first CPU and its keywords.
inline void prepare_family_c(a_target_family family) {
  microsoft = 0;
  target_family = family;
  cpu_selected = 1;
  set_target_defaults();
  apply_target_family_defaults();
  target_init();
  init_integer_limits();
  enter_keywords();
}

inline void prepare_qk500_c() { prepare_family_c(tf_qk500); }

// The strict settings come after the ordinary preparation, so its defaults can't overwrite them.
inline void prepare_qk500_c_strict() {
  prepare_qk500_c();
  strict = 1;
  strict_severity = es_error;
}

// The unit: the source text is scanned after the declarations the test makes.
struct an_expr_env {
  a_lexer_fixture lexer;
  explicit an_expr_env(const std::string &text, int c99_mode = 0,
                       void (*prepare)() = prepare_qk500_c)
      : lexer(text, c99_mode, prepare) {
    // The lexer member is built first, running prepare, so this starts on a prepared target.
    exprutil_unit_init();
  }
  std::string diagnostics() { return lexer.env.output(); }
};
void exprutil_unit_init();

// The symbol and the IL variable are made separately and then linked, which lets a name in the
// source lead to the variable. The scope is the top one whatever the storage class, so passing
// sc_auto gives a test a variable that acts as a local without any function around it.
inline a_symbol *enter_file_scope_variable(const char *name, a_type_ptr type,
                                           a_storage_class storage = sc_unspecified) {
  a_locator l = empty_locator;
  lookup_symbol_header(name, std::strlen(name), &l);
  l.position = line_pos(1);
  a_boolean quiet = false;
  a_symbol *s = enter_symbol_for_locator(sk_variable, &l, scope_stk_top, &quiet);
  a_variable_ptr v = alloc_variable(storage);
  v->type = type;
  v->source_corresp.name = name;
  link_symbol_and_il_entry(s, v);
  return s;
}

inline a_symbol *enter_function(const char *name, a_type_ptr return_type, a_type_ptr p1 = nullptr,
                                a_type_ptr p2 = nullptr) {
  a_locator l = empty_locator;
  lookup_symbol_header(name, std::strlen(name), &l);
  l.position = line_pos(1);
  return declare_implicit_routine(&l, make_routine_type_with_params(return_type, p1, p2, nullptr,
                                                                     nullptr));
}

inline a_symbol *enter_typedef(const char *name, a_type_ptr type) {
  a_locator l = empty_locator;
  lookup_symbol_header(name, std::strlen(name), &l);
  l.position = line_pos(1);
  a_boolean quiet = false;
  a_symbol *s = enter_symbol_for_locator(sk_type, &l, scope_stk_top, &quiet);
  s->kind_data.type = type;
  return s;
}

inline a_symbol *enter_enumerator(const char *name, long long value) {
  a_locator l = empty_locator;
  lookup_symbol_header(name, std::strlen(name), &l);
  l.position = line_pos(1);
  a_boolean quiet = false;
  a_symbol *s = enter_symbol_for_locator(sk_constant, &l, scope_stk_top, &quiet);
  a_constant_ptr c = alloc_constant(ck_integer);
  make_integer_constant(c, value, ik_int);
  s->kind_data.constant = c;
  return s;
}

// A struct type laid out by hand: members of the given types, each at its natural
// alignment; a width above 0 makes a bit field of that many bits in an int unit.
struct a_member_spec {
  const char *name;
  a_type_ptr type;
  int bit_width;
};

// Offsets are rounded up to each member's alignment: a short, a 3-bit unsigned field and an int
// land at 0, 4 and 8, for a size of 12. With tk_union the plain members all stay at offset 0 and
// the largest sets the size, so char[5] with an int gives 5, rounded up to 8.
inline a_type_ptr make_struct_type(std::initializer_list<a_member_spec> members,
                                   a_type_kind kind = tk_struct) {
  a_type_ptr t = alloc_type(kind);
  a_targ_size_t offset = 0, size = 0;
  a_byte alignment = 1;
  a_field_ptr last = nullptr;
  int bit_offset = 0;
  for (const a_member_spec &m : members) {
    a_field_ptr f = alloc_field();
    f->type = m.type;
    f->owner_type = t;
    f->source_corresp.name = m.name;
    a_byte a = get_type_alignment(m.type);
    if (a > alignment)
      alignment = a;
    if (m.bit_width > 0) {
      f->is_bit_field = 1;
      f->bit_size = a_byte(m.bit_width);
      f->is_signed_bit_field = is_signed_integer_type(m.type);
      // A new unit starts when none is open or when the field would pass bit 32. Two fields of 20
      // bits therefore get bit offset 0 in units 4 bytes apart, since 20 + 20 is over 32.
      if (bit_offset == 0 || bit_offset + m.bit_width > 32) {
        offset = (offset + a - 1) / a * a;
        if (bit_offset != 0)
          offset += 4;
        bit_offset = 0;
      }
      f->offset = offset;
      f->bit_offset = a_byte(bit_offset);
      bit_offset += m.bit_width;
      if (kind == tk_struct)
        size = offset + 4;
    } else {
      // While a bit-field unit is open, offset still points at its start, so an ordinary member
      // must first step over its 4 bytes.
      if (bit_offset != 0) {
        offset += 4;
        bit_offset = 0;
      }
      if (kind == tk_struct)
        offset = (offset + a - 1) / a * a;
      else
        offset = 0;
      f->offset = offset;
      // The size is read from the type behind any typedef, while the alignment above is asked for
      // on the member's type as given.
      a_targ_size_t end = offset + f_skip_typerefs(m.type)->size;
      if (end > size)
        size = end;
      if (kind == tk_struct)
        offset = end;
    }
    if (last == nullptr)
      t->variant.class_struct_union.field_list = f;
    else
      last->next = f;
    last = f;
  }
  // Tail padding keeps array elements aligned: a char, an int and a char end at 9, which becomes
  // 12.
  t->size = (size + alignment - 1) / alignment * alignment;
  t->alignment = alignment;
  t->incomplete = 0;
  return t;
}

inline a_type_ptr make_array_type(a_type_ptr element, a_targ_size_t count) {
  a_type_ptr t = alloc_type(tk_array);
  t->variant.array.element_type = element;
  // The element type and count must be set before the size is computed from them; make_struct_type
  // later reads that size to place the next member.
  t->variant.array.number_of_elements = count;
  set_array_type_size(t, false);
  return t;
}
