// Complex and imaginary values: a complex value is the structure "_Complex_<kind>" holding
// "_Vals", an array of the real and the imaginary part, and an imaginary value a plain
// floating value. Operations and conversions between complex and other types become calls
// of the runtime's __c99_ routines; sums and differences of a real and an imaginary value
// fill a temporary; at the end of the file scope the types become typedefs of their
// representations.
#include <string>
#include <vector>

#include "constants.h"
#include "error.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "struct_body.h"
#include "target.h"
#include "types.h"

namespace {

// Rewrites complex and imaginary expressions and constants in place, so a lowered node keeps its
// position in the tree. Most operations and conversions build a runtime routine name from an
// operation and a floating kind, look the routine up through a cached slot, and overwrite the node
// with the call. The structure for a complex kind is made on first demand by lowered_complex_type
// and shared by constants, part pointers and the final renaming. The caches hold for one unit and
// are reset by lower_complex_unit_init. name_lowered_c99_types has to come last, because the other
// routines recognize their input by the type kinds that it replaces.
const char *const kind_names[3] = {"float", "double", "long_double"};

// The operation routines: negate, add, subtract, multiply, divide, eq, ne.
const char *const operation_names[7] = {"negate", "add", "subtract", "multiply", "divide", "eq", "ne"};
// Rows follow operation_names and columns the float kind, so a double multiply uses [3][1].
a_routine_ptr operation_slots[7][3];
// The conversion routines: complex to complex (6), imaginary to complex, real to complex,
// complex to imaginary, complex to real (3 each).
a_routine_ptr conversion_slots[18];
a_type_ptr lowered_types[3];

// Routine names live as long as the run (the IL keeps the pointer).
const char *routine_name(const std::string &name) {
  // IL nodes keep the c_str() pointers, and a short string may store its characters inside the
  // string object itself. Growing the vector would move those objects and leave the pointers
  // dangling. The code here can ask for 45 distinct names (21 operations, 18 conversions, 6 type
  // names), which fits the 64 reserved before the first insertion; further names must stay within
  // that limit.
  static std::vector<std::string> *names = new std::vector<std::string>;
  for (const std::string &n : *names)
    if (n == name)
      return n.c_str();
  names->reserve(64);
  names->push_back(name);
  return names->back().c_str();
}

// The kind serves as an index into tables with three entries, so a floating kind beyond long
// double must stop here.
a_float_kind float_kind_of(a_type_ptr t) {
  a_float_kind k = f_skip_typerefs(t)->variant.floating.float_kind;
  if (k > fk_long_double)
    internal_error("invalid floating-point kind");
  return k;
}

// Runtime calls take their arguments as a list linked through next. Cutting the link keeps a
// former sibling of the operand from becoming an extra argument.
an_expr_node_ptr call_with(a_routine_ptr r, an_expr_node_ptr operand) {
  operand->next = nullptr;
  return make_runtime_call(r, operand);
}

an_expr_node_ptr complex_to_complex(an_expr_node_ptr operand, a_float_kind from, a_float_kind to, a_type_ptr target) {
  // Rows are the source kind and columns the target kind. Float to long double takes slot 1 and
  // the name "__c99_cfloat_to_clong_double". The diagonal is -1 because equal kinds have no
  // routine; lower_complex_conversion replaces such a cast by its operand before coming here.
  static const int slot_of[3][3] = {{-1, 0, 1}, {2, -1, 3}, {4, 5, -1}};
  int slot = slot_of[from][to];
  std::string name = std::string("__c99_c") + kind_names[from] + "_to_c" + kind_names[to];
  return call_with(find_or_make_runtime_routine(routine_name(name), &conversion_slots[slot], target, operand->type),
                   operand);
}

an_expr_node_ptr zero_of(a_type_ptr type) {
  a_constant zero;
  make_zero_constant_of_type(type, &zero);
  return make_node_for_constant(&zero);
}

// (operand, zero): the value is zero, the operand still runs.
an_expr_node_ptr zero_after(an_expr_node_ptr operand, a_type_ptr type) {
  // The operand may still be linked to other nodes, while the comma must have just this operand
  // and the zero.
  operand->next = nullptr;
  return make_comma_node(operand, zero_of(type));
}

} // namespace

// Cached routines and types belong to the unit being lowered, so they are forgotten before another
// one starts. The strings of routine_name are kept.
void lower_complex_unit_init() {
  for (auto &row : operation_slots)
    for (a_routine_ptr &r : row)
      r = nullptr;
  for (a_routine_ptr &r : conversion_slots)
    r = nullptr;
  for (a_type_ptr &t : lowered_types)
    t = nullptr;
}

a_type_ptr lowered_complex_type(a_float_kind kind) {
  if (kind > fk_long_double)
    internal_error("lowered_complex_type: invalid float kind");
  if (lowered_types[kind] != nullptr)
    return lowered_types[kind];
  a_region_number saved = 0;
  // The request may come while a routine body is being lowered, but the type is cached for the
  // whole unit. It is therefore allocated in the file scope region, and the previous region is
  // restored once the layout is done.
  switch_to_file_scope_region(&saved);
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = float_type(kind);
  array->variant.array.number_of_elements = 2;
  // The array needs its size before layout_struct_type can lay out the structure around it.
  set_type_size(array);
  a_type_ptr s = alloc_type(tk_struct);
  s->source_corresp.name = routine_name(std::string("_Complex_") + kind_names[kind]);
  a_field_ptr vals = alloc_field();
  vals->source_corresp.name = "_Vals";
  vals->type = array;
  vals->owner_type = s;
  s->variant.class_struct_union.field_list = vals;
  layout_struct_type(s);
  restore_region(saved);
  lowered_types[kind] = s;
  return s;
}

// A pointer to the first element of "_Vals" of the complex object the address designates.
an_expr_node_ptr complex_part_pointer(an_expr_node_ptr address) {
  a_type_ptr pointed = f_skip_typerefs(type_pointed_to(address->type));
  // The address may point to a type that is still complex or to a structure that already
  // represents one; both lead to the same single-field layout.
  a_type_ptr s = pointed->kind == tk_complex ? lowered_complex_type(pointed->variant.floating.float_kind) : pointed;
  a_field_ptr vals = s->kind == tk_struct ? s->variant.class_struct_union.field_list : nullptr;
  if (vals == nullptr || vals->next != nullptr)
    internal_error("complex_part_pointer: not a complex structure");
  a_type_ptr array = f_skip_typerefs(vals->type);
  if (array->kind != tk_array)
    internal_error("complex_part_pointer: _Vals is not an array");
  // The field belongs to the structure, so the address is cast to a structure pointer before the
  // field is selected. The second cast turns the address of the array into a pointer to its
  // element type, which lets callers step from the real to the imaginary part by adding 1.
  an_expr_node_ptr as_struct = make_cast_node(address, make_pointer_type(s, 0));
  return make_cast_node(make_field_access_node(as_struct, vals), make_pointer_type(array->variant.array.element_type, 0));
}

void lower_complex_operation(an_expr_node_ptr expr) {
  an_expr_operator_kind op = expr->variant.operation.kind;
  an_expr_node_ptr operands = expr->variant.operation.operands;
  // This relies on the complex operators from eok_cadd on being consecutive and in the order of
  // operation_names: eok_cadd gives 1, and the two comparisons give 5 and 6.
  int index = op == eok_cnegate ? 0 : 1 + (op - eok_cadd);
  if (index < 0 || index > 6)
    internal_error("lower_complex_operation: bad operator");
  // A comparison yields a truth value, so its complex type has to be taken from an operand; the
  // other operators have it as their own type.
  a_type_ptr complex = index >= 5 ? operands->type : expr->type;
  if (!is_complex_type(complex))
    internal_error("lower_complex_operation: type is not complex");
  a_float_kind k = float_kind_of(complex);
  std::string name = std::string("__c99_complex_") + kind_names[k] + "_" + operation_names[index];
  a_routine_ptr r = find_or_make_runtime_routine(routine_name(name), &operation_slots[index][k],
                                                 index >= 5 ? expr->type : complex, complex,
                                                 index == 0 ? nullptr : complex);
  // The operands are still linked to one another and become the argument list as they stand.
  overwrite_expr_node(expr, make_runtime_call(r, operands));
}

void lower_complex_conversion(an_expr_node_ptr cast) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr target = cast->type;
  a_type_ptr t = f_skip_typerefs(target), s = f_skip_typerefs(operand->type);
  if (t->kind == tk_void)
    return;
  // A complex cast that changes nothing is replaced by its operand. For other kinds the cast node
  // is left alone.
  if (t == s || f_identical_types(t, s, 0)) {
    if (t->kind == tk_complex)
      overwrite_expr_node(cast, operand);
    return;
  }
  an_expr_node_ptr result;
  if (t->kind == tk_complex) {
    a_float_kind kt = t->variant.floating.float_kind;
    if (s->kind == tk_complex) {
      result = complex_to_complex(operand, s->variant.floating.float_kind, kt, target);
    } else if (s->kind == tk_imaginary) {
      // Converting to the target kind first means one routine per kind is enough. An imaginary
      // double going to complex float is cast to imaginary float and then passed to
      // "__c99_ifloat_to_cfloat", slot 6.
      an_expr_node_ptr value = add_cast_if_needed(operand, imaginary_type(kt));
      std::string name = std::string("__c99_i") + kind_names[kt] + "_to_c" + kind_names[kt];
      result = call_with(find_or_make_runtime_routine(routine_name(name), &conversion_slots[6 + kt], target,
                                                      imaginary_type(kt)),
                         value);
    } else if (s->kind == tk_integer || s->kind == tk_float || s->kind == tk_fixed_point) {
      // Same scheme for real sources: an int going to complex double is cast to double and passed
      // to "__c99_double_to_cdouble", slot 10.
      an_expr_node_ptr value = add_cast_if_needed(operand, float_type(kt));
      std::string name = std::string("__c99_") + kind_names[kt] + "_to_c" + kind_names[kt];
      result = call_with(find_or_make_runtime_routine(routine_name(name), &conversion_slots[9 + kt], target,
                                                      float_type(kt)),
                         value);
    } else {
      internal_error("lower_complex_conversion: bad source type");
    }
  } else if (t->kind == tk_imaginary) {
    a_float_kind kt = t->variant.floating.float_kind;
    if (s->kind == tk_complex) {
      // Here the routine is chosen by the source kind and the cast follows the call. Complex
      // double to imaginary float calls "__c99_cdouble_to_idouble", slot 13, and narrows the
      // result.
      a_float_kind ks = s->variant.floating.float_kind;
      std::string name = std::string("__c99_c") + kind_names[ks] + "_to_i" + kind_names[ks];
      result = call_with(find_or_make_runtime_routine(routine_name(name), &conversion_slots[12 + ks],
                                                      imaginary_type(ks), operand->type),
                         operand);
      result = add_cast_if_needed(result, target);
    } else if (s->kind == tk_imaginary) {
      return;
    } else if (s->kind == tk_integer || s->kind == tk_float || s->kind == tk_fixed_point) {
      // A real value has no imaginary part. The zero gets the real floating type, which is what
      // the imaginary type stands for after name_lowered_c99_types.
      result = zero_after(operand, float_type(kt));
    } else {
      internal_error("lower_complex_conversion: bad source type");
    }
  } else {
    if (t->kind != tk_integer && t->kind != tk_float && t->kind != tk_fixed_point)
      internal_error("lower_complex_conversion: target type is not arithmetic");
    if (s->kind == tk_complex) {
      // Complex double to int calls "__c99_cdouble_to_double", slot 16, and an ordinary cast then
      // converts the double to int.
      a_float_kind ks = s->variant.floating.float_kind;
      std::string name = std::string("__c99_c") + kind_names[ks] + "_to_" + kind_names[ks];
      result = call_with(find_or_make_runtime_routine(routine_name(name), &conversion_slots[15 + ks], float_type(ks),
                                                      operand->type),
                         operand);
      result = add_cast_if_needed(result, target);
    } else if (s->kind == tk_imaginary) {
      result = zero_after(operand, target);
    } else {
      internal_error("lower_complex_conversion: bad source type");
    }
  }
  overwrite_expr_node(cast, result);
}

// i*a times i*b is -(a*b); a divided by i*b is -i*(a/b).
void lower_imaginary_product(an_expr_node_ptr expr) {
  an_expr_node_ptr operands = expr->variant.operation.operands;
  an_expr_operator_kind inner = expr->variant.operation.kind == eok_imag_multiply_imag ? eok_fmultiply : eok_fdivide;
  // With plain floating parts, 2i times 3i gives -(2*3) = -6, and 6 divided by 2i gives -(6/2) =
  // -3, read as -3i because the node keeps the imaginary type.
  an_expr_node_ptr product = make_operation_node(inner, expr->type, operands);
  overwrite_expr_node(expr, make_operation_node(eok_fnegate, expr->type, product));
}

// x + i*y and the like: a complex temporary whose parts are stored one after the other.
void lower_real_imag_add_subtract(an_expr_node_ptr expr) {
  an_expr_operator_kind op = expr->variant.operation.kind;
  if (op < eok_real_add_imag || op > eok_imag_subtract_real)
    internal_error("lower_real_imag_add_subtract: bad operator");
  an_expr_node_ptr first = expr->variant.operation.operands;
  an_expr_node_ptr second = first->next;
  // Both operands end up in separate assignments, so they are unlinked, after second has been read
  // through first->next.
  first->next = second->next = nullptr;
  a_variable_ptr temporary = make_temporary(expr->type);
  // Builds new nodes at each use, since a node can be linked into just one operand list.
  auto real_part = [&] { return complex_part_pointer(make_variable_address_node_marking(temporary)); };
  auto imaginary_part = [&] {
    an_expr_node_ptr p = real_part();
    p->next = make_integer_value_node(1, an_integer_kind(targ_ptrdiff_t_int_kind));
    return make_operation_node(eok_padd, p->type, p);
  };
  auto store = [](an_expr_node_ptr pointer, an_expr_node_ptr value) {
    a_type_ptr type = value->type;
    an_expr_node_ptr object = dereference_address_expr(pointer);
    // The stored part has the real element type while the value may be imaginary. Giving the
    // object the value's type makes both sides of the assignment agree.
    object->type = type;
    object->next = value;
    value->next = nullptr;
    return make_operation_node(eok_fassign, type, object);
  };
  auto negated = [](an_expr_node_ptr value) {
    value->next = nullptr;
    return make_operation_node(eok_fnegate, value->type, value);
  };
  an_expr_node_ptr first_store, second_store;
  // The first operand is stored first in each case, so the operands run in their written order
  // whichever part they fill. For 3 - 2i the stores are real = 3, then imaginary = -2; for 2i - 3
  // they are imaginary = 2, then real = -3.
  switch (op) {
  case eok_real_add_imag:
    first_store = store(real_part(), first);
    second_store = store(imaginary_part(), second);
    break;
  case eok_imag_add_real:
    first_store = store(imaginary_part(), first);
    second_store = store(real_part(), second);
    break;
  case eok_real_subtract_imag:
    first_store = store(real_part(), first);
    second_store = store(imaginary_part(), negated(second));
    break;
  default:
    first_store = store(imaginary_part(), first);
    second_store = store(real_part(), negated(second));
    break;
  }
  an_expr_node_ptr stores = make_comma_node(first_store, second_store);
  overwrite_expr_node(expr, make_comma_node(stores, make_variable_node(temporary)));
}

// A complex constant becomes {{real, imaginary}} of its structure.
void lower_complex_constant(a_constant_ptr c) {
  a_float_kind k = float_kind_of(c->type);
  a_type_ptr s = lowered_complex_type(k);
  a_type_ptr array = s->variant.class_struct_union.field_list->type;
  if (f_skip_typerefs(array)->kind != tk_array)
    internal_error("lower_complex_constant: _Vals is not an array");
  // The parts are copied out before clear_constant resets the constant that holds them.
  a_float_value parts[2] = {c->variant.complex_value[0], c->variant.complex_value[1]};
  a_constant_ptr elements[2];
  for (int i = 0; i < 2; ++i) {
    elements[i] = alloc_constant(ck_float);
    elements[i]->type = float_type(k);
    elements[i]->variant.float_value = parts[i];
  }
  elements[0]->next = elements[1];
  a_constant_ptr vals = alloc_constant(ck_aggregate);
  vals->type = array;
  vals->variant.aggregate.first = elements[0];
  vals->variant.aggregate.last = elements[1];
  a_constant_ptr next = c->next;
  a_type_ptr type = c->type;
  clear_constant(c, ck_aggregate);
  c->type = type;
  c->next = next;
  // The structure has one member, so the array constant is both first and last. The constant keeps
  // its complex type, which later becomes a typedef of this structure.
  c->variant.aggregate.first = c->variant.aggregate.last = vals;
}

// The value stays the same and the constant becomes an ordinary floating one. Its link and type
// are saved across clear_constant, so it keeps its place in an enclosing list.
void lower_imaginary_constant(a_constant_ptr c) {
  a_float_value value = c->variant.float_value;
  a_constant_ptr next = c->next;
  a_type_ptr type = c->type;
  clear_constant(c, ck_float);
  c->type = type;
  c->next = next;
  c->variant.float_value = value;
}

// The imaginary kinds become typedefs of the real floating types, the complex kinds
// typedefs of their structures.
void name_lowered_c99_types() {
  for (int k = fk_float; k <= fk_long_double; ++k) {
    if (!imaginary_type_exists(a_float_kind(k)))
      continue;
    a_type_ptr t = imaginary_type(a_float_kind(k));
    // A type that has already been turned into a typedef is passed over.
    if (t->kind != tk_imaginary)
      continue;
    // The type object itself is changed, so whatever refers to it sees the typedef without being
    // visited.
    set_type_kind(t, tk_typeref);
    t->variant.typeref.type = float_type(a_float_kind(k));
    t->source_corresp.name = routine_name(std::string("_Imaginary_") + kind_names[k]);
  }
  for (int k = fk_float; k <= fk_long_double; ++k) {
    if (!complex_type_exists(a_float_kind(k)))
      continue;
    a_type_ptr t = complex_type(a_float_kind(k));
    if (t->kind != tk_complex)
      continue;
    // Makes the structure now if no constant or expression needed it earlier. The typedef then
    // shares its name.
    a_type_ptr s = lowered_complex_type(a_float_kind(k));
    set_type_kind(t, tk_typeref);
    t->variant.typeref.type = s;
    t->source_corresp.name = s->source_corresp.name;
  }
}
