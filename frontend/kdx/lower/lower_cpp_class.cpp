// Classes as the converter reads them: plain structures with fields for their base-class
// subobjects; conversions of pointers to a base class as address arithmetic.
#include <unordered_set>

#include "error.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "types.h"

namespace {

// Classes whose structure has its base-class fields.
std::unordered_set<a_type_ptr> prelowered_classes;

a_class_type_supplement_ptr class_supplement(a_type_ptr class_type) {
  return class_type->variant.class_struct_union.extra_info;
}

// Puts a field into the class's members in offset order.
void add_field(a_type_ptr class_type, a_field_ptr field) {
  a_field_ptr *slot = &class_type->variant.class_struct_union.field_list;
  while (*slot != nullptr && (*slot)->offset <= field->offset) {
    if ((*slot)->offset == field->offset && !(*slot)->is_bit_field && (*slot)->type != nullptr &&
        (*slot)->type->size != 0 && field->type->size != 0)
      internal_error("add_field: two fields have the same offset");
    slot = &(*slot)->next;
  }
  field->next = *slot;
  *slot = field;
}

a_field_ptr make_base_field(a_type_ptr class_type, a_base_class_ptr base) {
  a_field_ptr field = alloc_field();
  std::string name = "__b_" + mangled_type_encoding(base->type);
  field->source_corresp.name = copy_string_to_region(1, name.c_str());
  field->type = base->type;
  field->declared_type = base->type;
  field->owner_type = class_type;
  field->offset = base->offset;
  field->laid_out = 1;
  return field;
}

} // namespace

void prelower_class_type(a_type_ptr class_type) {
  if (class_type->incomplete)
    internal_error("prelower_class_type: class definition not completed");
  if (!prelowered_classes.insert(class_type).second)
    return;
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra == nullptr)
    return;
  if (class_type->variant.class_struct_union.has_virtual_bases)
    internal_error("prelower_class_type: the lowering of virtual base classes is not built");
  if (class_type->variant.class_struct_union.is_polymorphic || extra->has_virtual_function_info)
    internal_error("prelower_class_type: the lowering of virtual functions is not built");
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (!b->is_direct)
      continue;
    a_type_ptr base = f_skip_typerefs(b->type);
    prelower_class_type(base);
    // An empty base takes no room of its own.
    if (base->variant.class_struct_union.is_empty_class)
      continue;
    add_field(class_type, make_base_field(class_type, b));
  }
}

void lower_class_type(a_type_ptr class_type) {
  if (!class_type->incomplete)
    prelower_class_type(class_type);
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra != nullptr) {
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      lower_cpp_type(b->type);
    if (extra->member_scope != nullptr)
      lower_scope_contents(extra->member_scope);
  }
  if (class_type->kind == tk_class)
    class_type->kind = tk_struct;
}

void lower_classes_unit_init() {
  prelowered_classes.clear();
}

// The offset of a non-virtual base class within a class that derives from it.
a_targ_size_t base_class_offset(a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  if (derived == base)
    return 0;
  a_class_type_supplement_ptr extra = class_supplement(derived);
  if (extra != nullptr)
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
      if (f_skip_typerefs(b->type) != base)
        continue;
      if (b->is_virtual)
        internal_error("make_base_class_lvalue: the lowering of virtual base classes is not built");
      return b->offset;
    }
  internal_error("make_base_class_lvalue: not a base class");
}

// The base-class entry of base in derived, or null.
a_base_class_ptr find_base_class(a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  if (derived == nullptr || base == nullptr || derived == base ||
      (derived->kind != tk_class && derived->kind != tk_struct) || class_supplement(derived) == nullptr)
    return nullptr;
  for (a_base_class_ptr b = class_supplement(derived)->base_classes; b != nullptr; b = b->next)
    if (f_skip_typerefs(b->type) == base)
      return b;
  return nullptr;
}

// A cast between pointers to a class and to one of its bases: the offset the address moves
// by (negative from the base to the derived class); false for other casts.
a_boolean related_class_pointer_cast(an_expr_node_ptr cast, long long *offset) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr from = f_skip_typerefs(operand->type);
  a_type_ptr to = f_skip_typerefs(cast->type);
  if (from == nullptr || from->kind != tk_pointer || to == nullptr || to->kind != tk_pointer)
    return false;
  a_type_ptr from_class = from->variant.pointer.type, to_class = to->variant.pointer.type;
  if (find_base_class(from_class, to_class) != nullptr) {
    *offset = (long long)base_class_offset(from_class, to_class);
    return true;
  }
  if (find_base_class(to_class, from_class) != nullptr) {
    *offset = -(long long)base_class_offset(to_class, from_class);
    return true;
  }
  return false;
}

// A pointer to a class converted to a pointer to a base class or back: the address moves by
// the base's offset; a null pointer stays null unless the operand cannot be null.
void lower_base_class_cast(an_expr_node_ptr cast) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  long long offset = 0;
  if (!related_class_pointer_cast(cast, &offset)) {
    if (cast->variant.operation.kind != eok_base_class_cast)
      return;
    internal_error("make_base_class_lvalue: not class type");
  }
  an_expr_node_ptr next = cast->next;
  if (offset == 0) {
    operand->next = nullptr;
    an_expr_node_ptr plain = make_cast_node(operand, cast->type);
    plain->next = next;
    overwrite_expr_node(cast, plain);
    cast->next = next;
    return;
  }
  a_boolean never_null = operand->kind == enk_variable_address ||
                         (operand->kind == enk_operation && operand->variant.operation.kind == eok_address_of_temp);
  a_type_ptr byte_pointer = make_pointer_type(integer_type(ik_char), 0);
  an_expr_node_ptr value = operand;
  an_expr_node_ptr setup = nullptr;
  if (!never_null) {
    a_variable_ptr t = reusable_temporary(operand->type);
    operand->next = nullptr;
    setup = make_operation_node(eok_passign, operand->type, make_variable_node(t));
    setup->variant.operation.operands->next = operand;
    value = make_variable_node(t);
  }
  value->next = nullptr;
  an_expr_node_ptr bytes = make_cast_node(value, byte_pointer);
  bytes->next = make_integer_constant_node(offset, ik_int);
  an_expr_node_ptr moved = make_operation_node(eok_padd, byte_pointer, bytes);
  an_expr_node_ptr result = make_cast_node(moved, cast->type);
  if (!never_null) {
    an_expr_node_ptr test = make_variable_node(setup->variant.operation.operands->variant.variable);
    an_expr_node_ptr null_value = make_cast_node(make_integer_constant_node(0, ik_int), cast->type);
    test->next = result;
    result->next = null_value;
    an_expr_node_ptr choice = make_operation_node(eok_question, cast->type, test);
    make_controlling_comparison(test);
    result = make_comma_node(setup, choice);
  }
  overwrite_expr_node(cast, result);
  cast->next = next;
}
