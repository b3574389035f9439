// GKP vector casts: a cast between a vector and an integer of the vector's width, or between
// vectors of one width whose element types differ in more than signedness, becomes a call
// of the runtime's conversion routine for the pair ("__builtin_lltou8x8", ...).
#include <string>

#include "error.h"
#include "expr_nodes.h"
#include "lower_il.h"
#include "types.h"

namespace {

struct a_vector_kind_row {
  an_integer_kind element;
  a_targ_size_t count;
  const char *name_part;
};

// Kinds 0 to 5 are 64-bit vectors, 6 to 9 32-bit vectors.
const a_vector_kind_row vector_kinds[10] = {
    {ik_signed_char, 8, "s8x8"}, {ik_unsigned_char, 8, "u8x8"}, {ik_short, 4, "s16x4"},
    {ik_unsigned_short, 4, "u16x4"}, {ik_int, 2, "s32x2"}, {ik_unsigned_int, 2, "u32x2"},
    {ik_signed_char, 4, "s8x4"}, {ik_unsigned_char, 4, "u8x4"}, {ik_short, 2, "s16x2"},
    {ik_unsigned_short, 2, "u16x2"},
};

// One slot per routine (52), in this order: long long to the 64-bit kinds (0-5), the
// 64-bit kinds to long long (6-11), the 64-bit pairs of different element sizes (12-35),
// int to the 32-bit kinds (36-39), the 32-bit kinds to int (40-43), the 32-bit pairs of
// different element sizes (44-51).
a_routine_ptr vector_slots[52];

a_boolean is_wide(int kind) { return kind <= 5; }

// The pairs of one width that need a routine: element sizes differ.
int pair_slot(int from, int to) {
  if (is_wide(from)) {
    int column = 0;
    for (int t = 0; t < 6; ++t) {
      if (t / 2 == from / 2)
        continue;
      if (t == to)
        return 12 + (from * 4) + column;
      ++column;
    }
  } else {
    int f = from - 6, t = to - 6;
    return 44 + f * 2 + (t % 2);
  }
  internal_error("cast_conversion_runtime_vector_call: bad vector kind");
}

const char *kept_name(const std::string &name) {
  static std::string *names = new std::string[52];
  for (int i = 0; i < 52; ++i) {
    if (names[i] == name)
      return names[i].c_str();
    if (names[i].empty()) {
      names[i] = name;
      return names[i].c_str();
    }
  }
  internal_error("cast_conversion_runtime_vector_call: too many routine names");
}

an_expr_node_ptr call_routine(const std::string &name, int slot, a_type_ptr result, an_expr_node_ptr operand) {
  a_routine_ptr r = find_or_make_runtime_routine(kept_name(name), &vector_slots[slot], result, operand->type);
  operand->next = nullptr;
  return make_runtime_call(r, operand);
}

} // namespace

int vector_kind_of_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t == nullptr || t->kind != tk_array || !t->variant.array.is_vector)
    return 10;
  a_type_ptr element = f_skip_typerefs(t->variant.array.element_type);
  if (element == nullptr || element->kind != tk_integer)
    return 10;
  an_integer_kind ik = element->variant.integer.int_kind;
  // Plain char is the signed or the unsigned element by the target's char signedness.
  if (ik == ik_char)
    ik = is_signed_integer_type(element) ? ik_signed_char : ik_unsigned_char;
  for (int k = 0; k < 10; ++k)
    if (vector_kinds[k].element == ik && vector_kinds[k].count == t->variant.array.number_of_elements)
      return k;
  return 10;
}

const char *vector_kind_name_part(int kind) {
  return kind >= 0 && kind < 10 ? vector_kinds[kind].name_part : nullptr;
}

a_boolean vector_cast_has_routine(a_type_ptr target, a_type_ptr source) {
  int to = vector_kind_of_type(target), from = vector_kind_of_type(source);
  if (to < 10 && from < 10)
    return is_wide(to) == is_wide(from);
  int kind = to < 10 ? to : from;
  a_type_ptr other = f_skip_typerefs(to < 10 ? source : target);
  if (kind == 10 || other == nullptr || other->kind != tk_integer || is_bool_type(other))
    return false;
  return other->size == (is_wide(kind) ? 8u : 4u);
}

void cast_conversion_runtime_vector_call(an_expr_node_ptr cast) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr target = cast->type, source = operand->type;
  int to = vector_kind_of_type(target), from = vector_kind_of_type(source);
  an_expr_node_ptr call = nullptr;
  if (to < 10 && from < 10) {
    if (is_wide(to) != is_wide(from))
      internal_error("cast_conversion_runtime_vector_call: bad vector kind");
    if (to / 2 == from / 2)
      return;   // signedness only: the cast stays
    call = call_routine(std::string("__builtin_") + vector_kinds[from].name_part + "to" + vector_kinds[to].name_part,
                        pair_slot(from, to), target, operand);
  } else if (to < 10) {
    a_type_ptr s = f_skip_typerefs(source);
    if (s->kind != tk_integer)
      internal_error("cast_conversion_runtime_vector_call: bad vector kind");
    if (s->size != (is_wide(to) ? 8u : 4u))
      internal_error("cast_conversion_runtime_vector_call: bad integer size");
    an_expr_node_ptr value = add_cast_if_needed(operand, integer_type(is_wide(to) ? ik_long_long : ik_int));
    call = is_wide(to) ? call_routine(std::string("__builtin_llto") + vector_kinds[to].name_part, to, target, value)
                       : call_routine(std::string("__builtin_ito") + vector_kinds[to].name_part, 36 + (to - 6), target,
                                      value);
  } else if (from < 10) {
    a_type_ptr t = f_skip_typerefs(target);
    if (t->kind != tk_integer)
      internal_error("cast_conversion_runtime_vector_call: bad vector kind");
    if (t->size != (is_wide(from) ? 8u : 4u))
      internal_error("cast_conversion_runtime_vector_call: bad integer size");
    a_type_ptr result = integer_type(is_wide(from) ? ik_long_long : ik_int);
    call = is_wide(from) ? call_routine(std::string("__builtin_") + vector_kinds[from].name_part + "toll", 6 + from,
                                        result, operand)
                         : call_routine(std::string("__builtin_") + vector_kinds[from].name_part + "toi",
                                        40 + (from - 6), result, operand);
    call = add_cast_if_needed(call, target);
  } else {
    internal_error("cast_conversion_runtime_vector_call: bad vector kind");
  }
  overwrite_expr_node(cast, call);
}

void lower_vector_unit_init() {
  for (a_routine_ptr &r : vector_slots)
    r = nullptr;
}
