// Legacy bit selections ("P0.3"): the marked lvalue cast of the object becomes the one-bit
// field "b3" of an overlay structure laid over the object's address.
#include "error.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "struct_body.h"
#include "types.h"

namespace {

struct an_overlay {
  const char *name;
  an_integer_kind field_kind;
  int bits;
  a_type_ptr type;
  a_field_ptr fields[32];
};

an_overlay overlays[3] = {
    {"__builtin_bit8", ik_unsigned_char, 8, nullptr, {}},
    {"__builtin_bit16", ik_unsigned_int, 16, nullptr, {}},
    {"__builtin_bit32", ik_unsigned_long, 32, nullptr, {}},
};

const char *const field_names[32] = {"b0",  "b1",  "b2",  "b3",  "b4",  "b5",  "b6",  "b7",
                                     "b8",  "b9",  "b10", "b11", "b12", "b13", "b14", "b15",
                                     "b16", "b17", "b18", "b19", "b20", "b21", "b22", "b23",
                                     "b24", "b25", "b26", "b27", "b28", "b29", "b30", "b31"};

} // namespace

a_type_ptr bit_overlay_type(a_type_ptr type, int bit, a_field_ptr *field) {
  a_targ_size_t size = f_skip_typerefs(type)->size;
  an_overlay &overlay = overlays[size == 2 ? 1 : size == 4 ? 2 : 0];
  if (bit < 0 || bit >= overlay.bits)
    internal_error("bit_overlay_type: bad bit number");
  if (overlay.type == nullptr) {
    a_region_number saved = 0;
    switch_to_file_scope_region(&saved);
    a_type_ptr s = alloc_type(tk_struct);
    s->source_corresp.name = overlay.name;
    a_type_ptr field_type = integer_type(overlay.field_kind);
    a_field_ptr *tail = &s->variant.class_struct_union.field_list;
    for (int i = 0; i < overlay.bits; ++i) {
      a_field_ptr f = alloc_field();
      f->source_corresp.name = field_names[i];
      f->type = field_type;
      f->owner_type = s;
      f->is_bit_field = 1;
      f->bit_size = 1;
      f->declared_width = 1;
      f->bit_field_base_type = field_type;
      *tail = f;
      tail = &f->next;
      overlay.fields[i] = f;
    }
    layout_struct_type(s);
    restore_region(saved);
    overlay.type = s;
  }
  *field = overlay.fields[bit];
  return overlay.type;
}

void lower_bit_selection(an_expr_node_ptr expr) {
  an_expr_node_ptr operand = expr->variant.operation.operands;
  if (operand == nullptr || !is_pointer_type(operand->type))
    return;
  // The selection's operand is the object's address.
  a_type_ptr object_type = type_pointed_to(operand->type);
  a_field_ptr field = nullptr;
  a_type_ptr overlay = bit_overlay_type(object_type, expr->bit_number, &field);
  a_type_qualifier_set qualifiers = get_type_qualifiers(object_type, false);
  if (qualifiers != 0)
    overlay = f_make_qualified_type(overlay, qualifiers);
  an_expr_node_ptr next = expr->next;
  operand->next = nullptr;
  an_expr_node_ptr address = make_cast_node(operand, make_pointer_type(overlay, 0));
  overwrite_expr_node(expr, make_field_access_node(address, field));
  expr->next = next;
}

void lower_bit_selection_unit_init() {
  for (an_overlay &overlay : overlays) {
    overlay.type = nullptr;
    for (a_field_ptr &f : overlay.fields)
      f = nullptr;
  }
}
