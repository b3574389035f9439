// Classes as the converter reads them: plain structures with fields for their base-class
// subobjects; conversions of pointers to a base class as address arithmetic.
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "error.h"
#include "expr_nodes.h"
#include "constants.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "struct_body.h"
#include "walk_entry.h"
#include "lower_cpp.h"
#include "trans_unit.h"
#include "lower_il.h"
#include "types.h"

namespace {

void prelower_dynamic_class(a_type_ptr class_type);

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
  field->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
  field->type = base->type;
  field->declared_type = base->type;
  field->owner_type = class_type;
  field->offset = base->offset;
  field->laid_out = 1;
  return field;
}

// The structure of a virtual-table entry and of a pointer to member function.
a_type_ptr mptr_structure;
a_field_ptr mptr_fields[3]; // d, i, f
a_routine_ptr pure_virtual_called_routine;
std::unordered_map<a_type_ptr, a_variable_ptr> class_tables;

a_type_ptr make_mptr_type() {
  if (mptr_structure != nullptr)
    return mptr_structure;
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr s = alloc_type(tk_struct);
  s->source_corresp.name = "__mptr";
  static const char *const names[] = {"d", "i", "f"};
  a_type_ptr types[] = {integer_type(ik_long), integer_type(ik_short),
                        make_pointer_type(make_routine_type_with_params(void_type(), nullptr, nullptr, nullptr, nullptr), 0)};
  a_field_ptr *slot = &s->variant.class_struct_union.field_list;
  for (int i = 0; i < 3; ++i) {
    a_field_ptr f = alloc_field();
    f->source_corresp.name = names[i];
    f->type = types[i];
    f->declared_type = types[i];
    f->owner_type = s;
    *slot = f;
    slot = &f->next;
    mptr_fields[i] = f;
  }
  layout_struct_type(s);
  add_to_types_list_of_scope(s, il_header.file_scope);
  restore_region(saved);
  mptr_structure = s;
  return s;
}

a_type_ptr const_mptr_type() {
  return f_make_qualified_type(make_mptr_type(), TQ_CONST);
}

// The routine each virtual-function index of the class calls, index 0 unused.
void collect_overriders(a_type_ptr class_type, std::vector<a_routine_ptr> &table) {
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (!b->is_direct)
      continue;
    a_type_ptr base = f_skip_typerefs(b->type);
    a_class_type_supplement_ptr base_extra = class_supplement(base);
    if (base_extra == nullptr || !(base->variant.class_struct_union.is_polymorphic || base_extra->has_virtual_function_info))
      continue;
    if (!b->is_primary || b->is_virtual)
      internal_error("prelower_class_type: virtual functions of a second base class are not built");
    collect_overriders(base, table);
  }
  if (table.size() < extra->virtual_function_count + 1)
    table.resize(extra->virtual_function_count + 1, nullptr);
  auto take = [&](a_routine_ptr r) {
    if (r->is_virtual && r->source_corresp.parent == class_type && r->virtual_function_index != 0 &&
        r->virtual_function_index < table.size())
      table[r->virtual_function_index] = r;
  };
  if (extra->member_scope != nullptr)
    for (a_routine_ptr r = extra->member_scope->routines; r != nullptr; r = r->next)
      take(r);
  for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next)
    take(r);
}

a_routine_ptr pure_virtual_called() {
  if (pure_virtual_called_routine == nullptr)
    find_or_make_runtime_routine("__pure_virtual_called", &pure_virtual_called_routine, void_type());
  return pure_virtual_called_routine;
}

// { d, i, f } of one table entry.
a_constant_ptr table_entry(long long delta, a_routine_ptr routine) {
  a_constant_ptr d = alloc_constant(ck_integer);
  make_integer_constant(d, delta, ik_long);
  a_constant_ptr i = alloc_constant(ck_integer);
  make_integer_constant(i, 0, ik_short);
  a_constant_ptr f = alloc_constant(ck_integer);
  a_type_ptr f_type = mptr_fields[2]->type;
  if (routine == nullptr) {
    make_zero_constant_of_type(f_type, f);
  } else {
    make_routine_address_constant(routine, f, true);
    f->type = f_type;
  }
  d->next = i;
  i->next = f;
  a_constant_ptr entry = alloc_constant(ck_aggregate);
  entry->type = make_mptr_type();
  entry->variant.aggregate.first = d;
  entry->variant.aggregate.last = f;
  return entry;
}

// The class's virtual-function table: entry 0 the offset of the subobject, then the
// overrider of each index.
void define_virtual_table(a_type_ptr class_type) {
  std::vector<a_routine_ptr> overriders(1, nullptr);
  collect_overriders(class_type, overriders);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = const_mptr_type();
  array->variant.array.number_of_elements = overriders.size();
  set_type_size(array);
  a_variable_ptr table = alloc_variable(sc_unspecified);
  std::string name = "__vtbl__" + mangled_type_encoding(class_type);
  table->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
  table->source_corresp.name_linkage = nlk_cpp;
  table->type = array;
  table->compiler_generated = 1;
  a_constant_ptr first = table_entry(0, nullptr), last = first;
  for (size_t index = 1; index < overriders.size(); ++index) {
    a_routine_ptr r = overriders[index];
    if (r == nullptr || r->is_pure_virtual)
      r = pure_virtual_called();
    last->next = table_entry(0, r);
    last = last->next;
  }
  a_constant_ptr init = alloc_constant(ck_aggregate);
  init->type = array;
  init->variant.aggregate.first = first;
  init->variant.aggregate.last = last;
  table->init_kind = initk_constant;
  table->initializer.constant = init;
  add_to_variables_list_of_scope(table, il_header.file_scope);
  restore_region(saved);
  mark_as_needed(table, iek_variable);
  class_tables[class_type] = table;
}

// A dynamic class gets its table pointer (unless its primary base holds it) and its table.
void prelower_dynamic_class(a_type_ptr class_type) {
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  a_boolean own_pointer = extra->primary_base == nullptr;
  if (own_pointer) {
    a_field_ptr vptr = alloc_field();
    vptr->source_corresp.name = "__vptr";
    vptr->type = make_pointer_type(const_mptr_type(), 0);
    vptr->declared_type = vptr->type;
    vptr->owner_type = class_type;
    vptr->offset = extra->virtual_function_info_offset;
    vptr->laid_out = 1;
    add_field(class_type, vptr);
  }
  define_virtual_table(class_type);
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
  if (class_type->variant.class_struct_union.is_polymorphic || extra->has_virtual_function_info)
    prelower_dynamic_class(class_type);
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
  class_tables.clear();
  mptr_structure = nullptr;
  pure_virtual_called_routine = nullptr;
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

// The class along the primary bases whose structure holds the table pointer, and that field.
a_type_ptr class_holding_vptr(a_type_ptr class_type, a_field_ptr *vptr) {
  for (a_type_ptr c = f_skip_typerefs(class_type); c != nullptr;) {
    prelower_class_type(c);
    for (a_field_ptr f = c->variant.class_struct_union.field_list; f != nullptr; f = f->next)
      if (f->source_corresp.name != nullptr && std::strcmp(f->source_corresp.name, "__vptr") == 0) {
        *vptr = f;
        return c;
      }
    a_class_type_supplement_ptr extra = class_supplement(c);
    c = extra != nullptr && extra->primary_base != nullptr ? f_skip_typerefs(extra->primary_base->type) : nullptr;
  }
  internal_error("make_vptr_field_lvalue: class is not dynamic");
}

// A call of a virtual function through an object: the routine and the adjustment of the
// object's address come from the entry at the function's index in the object's table.
void lower_virtual_call(an_expr_node_ptr call) {
  an_expr_node_ptr callee = call->variant.operation.operands;
  an_expr_node_ptr object = callee != nullptr ? callee->next : nullptr;
  an_expr_node_ptr target = callee;
  while (target != nullptr && target->kind == enk_operation)
    target = target->variant.operation.operands;
  if (target == nullptr || target->kind != enk_routine_address || object == nullptr)
    internal_error("routine_from_node: func node not rout addr");
  a_routine_ptr routine = target->variant.routine;
  an_expr_node_ptr args = object->next;
  object->next = nullptr;
  a_type_ptr object_type = object->type;
  a_field_ptr vptr = nullptr;
  a_type_ptr holder = class_holding_vptr(type_pointed_to(object_type), &vptr);
  make_mptr_type();
  // t = object, reused for the table pointer and the adjusted address.
  a_variable_ptr t = reusable_temporary(object_type);
  an_expr_node_ptr setup = make_operation_node(eok_passign, object_type, make_variable_node(t));
  setup->variant.operation.operands->next = object;
  auto entry_field = [&](a_field_ptr field) {
    an_expr_node_ptr held = make_cast_node(make_variable_node(t), make_pointer_type(holder, 0));
    an_expr_node_ptr table = make_field_lvalue(held, vptr);
    table->next = make_integer_constant_node((long long)routine->virtual_function_index, ik_int);
    return make_field_lvalue(make_operation_node(eok_padd, vptr->type, table), field);
  };
  a_type_ptr byte_pointer = make_pointer_type(integer_type(ik_char), 0);
  an_expr_node_ptr bytes = make_cast_node(make_variable_node(t), byte_pointer);
  bytes->next = entry_field(mptr_fields[0]);
  an_expr_node_ptr adjusted = make_cast_node(make_operation_node(eok_padd, byte_pointer, bytes), object_type);
  an_expr_node_ptr new_callee = make_comma_node(setup, make_cast_node(entry_field(mptr_fields[2]), callee->type));
  new_callee->next = adjusted;
  adjusted->next = args;
  call->variant.operation.operands = new_callee;
  call->variant.operation.kind = eok_call;
}

a_boolean class_is_dynamic(a_type_ptr type) {
  type = f_skip_typerefs(type);
  if (type == nullptr || (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union))
    return false;
  a_class_type_supplement_ptr extra = class_supplement(type);
  return type->variant.class_struct_union.is_polymorphic || (extra != nullptr && extra->has_virtual_function_info);
}

// Whether an object of the type holds a table pointer somewhere.
a_boolean type_holds_vptr(a_type_ptr type) {
  type = f_skip_typerefs(type);
  if (type == nullptr)
    return false;
  if (type->kind == tk_array)
    return type_holds_vptr(type->variant.array.element_type);
  if (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union)
    return false;
  if (class_is_dynamic(type))
    return true;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (type_holds_vptr(f->type))
      return true;
  return false;
}

// Statements that point the table pointers of the object at address (a pointer to the
// class) at the tables of their classes, inserted at location.
void insert_vptr_initializations(an_expr_node_ptr address, a_type_ptr class_type, an_insert_location *location) {
  class_type = f_skip_typerefs(class_type);
  prelower_class_type(class_type);
  if (class_is_dynamic(class_type)) {
    a_field_ptr vptr = nullptr;
    a_type_ptr holder = class_holding_vptr(class_type, &vptr);
    a_variable_ptr table = class_tables[class_type];
    if (table == nullptr)
      internal_error("insert_vptr_initializations: class without a table");
    an_expr_node_ptr held = make_cast_node(copy_expr_tree(address, 0), make_pointer_type(holder, 0));
    an_expr_node_ptr field = make_field_lvalue(held, vptr);
    an_expr_node_ptr start = make_cast_node(make_variable_address_node(table), vptr->type);
    field->next = start;
    an_expr_node_ptr store = make_operation_node(eok_passign, vptr->type, field);
    insert_statement(make_expr_statement(store), location);
  }
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->type == nullptr || !type_holds_vptr(f->type) ||
        (f->source_corresp.name != nullptr && std::strncmp(f->source_corresp.name, "__b_", 4) == 0))
      continue;
    if (f_skip_typerefs(f->type)->kind == tk_array)
      internal_error("insert_vptr_initializations: arrays of objects with virtual functions are not built");
    a_type_ptr byte_pointer = make_pointer_type(integer_type(ik_char), 0);
    an_expr_node_ptr bytes = make_cast_node(copy_expr_tree(address, 0), byte_pointer);
    bytes->next = make_integer_constant_node((long long)f->offset, ik_int);
    an_expr_node_ptr member = make_cast_node(make_operation_node(eok_padd, byte_pointer, bytes),
                                             make_pointer_type(f->type, 0));
    insert_vptr_initializations(member, f->type, location);
  }
}
