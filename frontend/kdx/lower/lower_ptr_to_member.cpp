// Pointers to members. A pointer to data member is an int: the member's offset in the class
// plus 1, 0 for the null pointer. A pointer to member function is the { d, i, f } structure
// of the virtual tables: d is added to the object's address; i is -1 for a non-virtual
// function, whose address f is, 0 for the null pointer, else the function's index in the
// table whose pointer lies f bytes into the object.
#include <cstring>
#include <string>
#include <unordered_map>

#include "constants.h"
#include "error.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "trans_unit.h"
#include "walk_entry.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "types.h"

namespace {

// Lowered pointer-to-member types and copies of what they were.
std::unordered_map<a_type_ptr, a_type_ptr> ptr_to_member_originals;
// Structure constants placed in static variables.
unsigned long ptr_to_member_constant_count;
// The static variable of each structure constant: expression nodes that share a constant
// (one argument constant for two calls) all read the one variable.
std::unordered_map<a_constant_ptr, a_variable_ptr> ptr_to_member_constant_variables;

a_type_ptr ptr_to_member_data_type() {
  return integer_type(ik_int);
}

a_boolean ptr_to_member_is_function(a_type_ptr original) {
  a_type_ptr member = f_skip_typerefs(original->variant.ptr_to_member.member_type);
  return member != nullptr && member->kind == tk_routine;
}

a_type_ptr ptr_to_member_class(a_type_ptr original) {
  return f_skip_typerefs(original->variant.ptr_to_member.class_type);
}

// The offset a member of class from moves by when its pointer becomes one to a member of
// class to (none between unrelated classes).
long long ptr_to_member_cast_offset(a_type_ptr from, a_type_ptr to) {
  from = f_skip_typerefs(from);
  to = f_skip_typerefs(to);
  if (from == to)
    return 0;
  if (class_is_same_or_derived(to, from)) {
    if (base_path_is_virtual(to, from))
      internal_error("compute_pm_cast_offset: derived class is virtual");
    return (long long)base_class_offset(to, from);
  }
  // A cast between unrelated classes keeps the value.
  if (!class_is_same_or_derived(from, to))
    return 0;
  if (base_path_is_virtual(from, to))
    internal_error("compute_pm_cast_offset: derived class is virtual");
  return -(long long)base_class_offset(from, to);
}

// A member of an anonymous union or struct member is a member of the class that holds the
// anonymous member: the class, and the offset of the anonymous member in it added to offset.
a_type_ptr class_holding_anonymous_member(a_type_ptr owner, a_type_ptr class_type,
                                          long long *offset) {
  a_type_ptr t = f_skip_typerefs(owner);
  while (t != class_type && !class_is_same_or_derived(class_type, t) &&
         t->source_corresp.is_class_member && t->source_corresp.parent != nullptr) {
    a_type_ptr parent = f_skip_typerefs(static_cast<a_type_ptr>(t->source_corresp.parent));
    if (!is_class_struct_union_type(parent))
      break;
    a_field_ptr holder = nullptr;
    for (a_field_ptr f = parent->variant.class_struct_union.field_list; f != nullptr && holder == nullptr;
         f = f->next)
      if ((f->is_anonymous_member || f->source_corresp.name == nullptr) &&
          f_skip_typerefs(f->type) == t)
        holder = f;
    if (holder == nullptr)
      break;
    *offset += (long long)holder->offset;
    t = parent;
  }
  return t;
}

a_constant_ptr ptr_to_member_integer(long long value, an_integer_kind kind) {
  a_constant_ptr c = alloc_constant(ck_integer);
  make_integer_constant(c, value, kind);
  return c;
}

// A field of a member-function pointer of the target's short kind holds -32768 to 32767:
// a value beyond is `message` and 0.
long long short_member_field_value(long long value, an_integer_kind kind, int message) {
  if (integer_type(kind)->size != integer_type(ik_short)->size || (value >= -32768 && value <= 32767))
    return value;
  error_at_pos(message, &curr_lowering_position);
  return 0;
}

an_expr_node_ptr mptr_field_of(a_variable_ptr holder, int which) {
  return make_field_lvalue(make_variable_address_node(holder), mptr_field(which));
}

an_expr_node_ptr ptr_to_member_binary(an_expr_operator_kind op, a_type_ptr type, an_expr_node_ptr left,
                                      an_expr_node_ptr right) {
  left->next = right;
  right->next = nullptr;
  return make_operation_node(op, type, left);
}

an_expr_node_ptr ptr_to_member_assign(a_variable_ptr target, an_expr_node_ptr value) {
  a_type_ptr type = target->type;
  a_boolean structure = f_skip_typerefs(type)->kind == tk_struct;
  return ptr_to_member_binary(structure ? eok_struct_assign : eok_iassign, type, make_variable_node(target), value);
}

an_expr_node_ptr ptr_to_member_int(long long value) {
  return make_integer_constant_node(value, ik_int);
}

an_expr_node_ptr ptr_to_member_condition(an_expr_node_ptr test) {
  return make_controlling_comparison(test);
}

void replace_node(an_expr_node_ptr node, an_expr_node_ptr by) {
  an_expr_node_ptr next = node->next;
  overwrite_expr_node(node, by);
  node->next = next;
}

} // namespace

// The pointer-to-member type that a lowered type stood for, or null.
a_type_ptr original_ptr_to_member_type(a_type_ptr type) {
  for (a_type_ptr t = type; t != nullptr;) {
    if (t->kind == tk_ptr_to_member)
      return t;
    auto found = ptr_to_member_originals.find(t);
    if (found != ptr_to_member_originals.end())
      return found->second;
    if (t->kind != tk_typeref)
      return nullptr;
    t = t->variant.typeref.type;
  }
  return nullptr;
}

void lower_ptr_to_member_type(a_type_ptr type) {
  a_type_ptr original = alloc_type(tk_ptr_to_member);
  *original = *type;
  lower_cpp_type(original->variant.ptr_to_member.class_type);
  lower_cpp_type(original->variant.ptr_to_member.member_type);
  a_type_ptr lowered = ptr_to_member_is_function(original) ? make_mptr_type() : ptr_to_member_data_type();
  std::memset(static_cast<void *>(&type->variant), 0, sizeof type->variant);
  type->kind = tk_typeref;
  type->variant.typeref.type = lowered;
  type->size = lowered->size;
  type->alignment = lowered->alignment;
  ptr_to_member_originals[type] = original;
}

void lower_ptr_to_member_unit_init() {
  ptr_to_member_originals.clear();
  ptr_to_member_constant_count = 0;
  ptr_to_member_constant_variables.clear();
}

// A pointer-to-member constant becomes its integer or its structure, in place.
void lower_ptr_to_member_constant(a_constant_ptr c) {
  if (c == nullptr)
    return;
  if (c->kind == ck_aggregate) {
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
      lower_ptr_to_member_constant(e);
    return;
  }
  if (c->kind != ck_ptr_to_member)
    return;
  a_type_ptr type = c->type;
  lower_cpp_type(type);
  a_type_ptr original = original_ptr_to_member_type(type);
  if (original == nullptr)
    internal_error("lower_ptr_to_member_constant: not a pointer-to-member type");
  a_type_ptr class_type = ptr_to_member_class(original);
  a_boolean null_member = c->null_ptr_to_member || c->variant.ptr_to_member.member == nullptr;
  a_constant_ptr next = c->next;
  if (!ptr_to_member_is_function(original)) {
    long long value = 0;
    if (!null_member) {
      a_field_ptr field = static_cast<a_field_ptr>(c->variant.ptr_to_member.member);
      a_type_ptr owner = f_skip_typerefs(field->owner_type != nullptr
                                             ? field->owner_type
                                             : static_cast<a_type_ptr>(field->source_corresp.parent));
      value = (long long)field->offset;
      owner = class_holding_anonymous_member(owner, class_type, &value);
      value += ptr_to_member_cast_offset(owner, class_type) + 1;
      // The offset + 1 must fit the integer kind that represents the pointer.
      unsigned bits = 8 * static_cast<unsigned>(integer_type(ik_int)->size);
      if (bits < 64 && value > (1LL << (bits - 1)) - 1) {
        error_at_pos_with_type(1254, &curr_lowering_position, class_type);
        value = 0;
      }
    }
    make_integer_constant(c, value, ik_int);
    c->type = type;
    c->next = next;
    return;
  }
  a_constant_ptr d, i, f = alloc_constant(ck_integer);
  a_type_ptr f_type = mptr_field(2)->type;
  if (null_member) {
    d = ptr_to_member_integer(0, ik_long);
    i = ptr_to_member_integer(0, ik_short);
    make_zero_constant_of_type(f_type, f);
  } else {
    a_routine_ptr routine = static_cast<a_routine_ptr>(c->variant.ptr_to_member.member);
    a_type_ptr own_class = f_skip_typerefs(static_cast<a_type_ptr>(routine->source_corresp.parent));
    // "&C::operator=" of the copy assignment the compiler declared: its body is made here.
    define_implicit_copy_operation_if_needed(routine);
    // The errors of a this-adjustment and of a table index beyond a short field.
    const int delta_error = 3022, index_error = 3023;
    d = ptr_to_member_integer(
        short_member_field_value(ptr_to_member_cast_offset(own_class, class_type), ik_long, delta_error),
        ik_long);
    if (routine->is_virtual) {
      prelower_class_type(own_class);
      i = ptr_to_member_integer(
          short_member_field_value((long long)routine->virtual_function_index, ik_short, index_error),
          ik_short);
      make_integer_constant(f, (long long)own_class->variant.class_struct_union.extra_info->virtual_function_info_offset,
                            ik_int);
      f->type = f_type;
    } else {
      i = ptr_to_member_integer(-1, ik_short);
      make_routine_address_constant(routine, f, true);
      f->type = f_type;
    }
  }
  d->next = i;
  i->next = f;
  f->next = nullptr;
  c->kind = ck_aggregate;
  std::memset(static_cast<void *>(&c->variant), 0, sizeof c->variant);
  c->variant.aggregate.first = d;
  c->variant.aggregate.last = f;
  c->type = type;
  c->next = next;
}

// The operations on pointers to members, after their operands were lowered; false for
// other nodes.
a_boolean lower_ptr_to_member_operation(an_expr_node_ptr node) {
  an_expr_operator_kind op = node->variant.operation.kind;
  an_expr_node_ptr first = node->variant.operation.operands;
  switch (op) {
  case eok_pm_field: {
    // (member *) ((char *) object + pm - 1)
    an_expr_node_ptr object = first, pm = first->next;
    object->next = nullptr;
    a_type_ptr bytes_type = make_pointer_type(integer_type(ik_char), 0);
    an_expr_node_ptr bytes = make_cast_node(object, bytes_type);
    bytes->next = ptr_to_member_binary(eok_subtract, ptr_to_member_data_type(),
                                       make_cast_node(pm, ptr_to_member_data_type()), ptr_to_member_int(1));
    replace_node(node, make_cast_node(make_operation_node(eok_padd, bytes_type, bytes), node->type));
    return true;
  }
  case eok_pm_eq:
  case eok_pm_ne: {
    a_type_ptr original = original_ptr_to_member_type(first->type);
    if (original == nullptr)
      original = original_ptr_to_member_type(first->next->type);
    if (original == nullptr)
      internal_error("lower_expr: pointer-to-member comparison of other types");
    a_boolean equal = op == eok_pm_eq;
    an_expr_node_ptr a = first, b = first->next;
    a->next = nullptr;
    if (!ptr_to_member_is_function(original)) {
      an_expr_node_ptr compare =
          ptr_to_member_binary(equal ? eok_eq : eok_ne, node->type, make_cast_node(a, ptr_to_member_data_type()),
                               make_cast_node(b, ptr_to_member_data_type()));
      replace_node(node, compare);
      return true;
    }
    // a == b: a.i == b.i && (a.i == 0 || (a.d == b.d && a.f == b.f)); != the negation.
    a_variable_ptr ta = make_temporary(make_mptr_type()), tb = make_temporary(make_mptr_type());
    an_expr_node_ptr setup = make_comma_node(ptr_to_member_assign(ta, a), ptr_to_member_assign(tb, b));
    a_type_ptr int_type = integer_type(ik_int);
    auto field_compare = [&](int which, a_boolean same) {
      return ptr_to_member_binary(which == 2 ? (same ? eok_peq : eok_pne) : (same ? eok_eq : eok_ne), int_type,
                                  mptr_field_of(ta, which), mptr_field_of(tb, which));
    };
    an_expr_node_ptr null_test = ptr_to_member_binary(equal ? eok_eq : eok_ne, int_type,
                                                      make_cast_node(mptr_field_of(ta, 1), int_type),
                                                      ptr_to_member_int(0));
    an_expr_operator_kind both = equal ? eok_land : eok_lor, either = equal ? eok_lor : eok_land;
    an_expr_node_ptr rest = ptr_to_member_binary(both, int_type, ptr_to_member_condition(field_compare(0, equal)),
                                                 ptr_to_member_condition(field_compare(2, equal)));
    rest = ptr_to_member_binary(either, int_type, ptr_to_member_condition(null_test), ptr_to_member_condition(rest));
    an_expr_node_ptr result = ptr_to_member_binary(both, int_type, ptr_to_member_condition(field_compare(1, equal)),
                                                   ptr_to_member_condition(rest));
    replace_node(node, make_cast_node(make_comma_node(setup, result), node->type));
    return true;
  }
  case eok_pm_assign: {
    a_type_ptr original = original_ptr_to_member_type(first->type);
    node->variant.operation.kind =
        original != nullptr && ptr_to_member_is_function(original) ? eok_struct_assign : eok_iassign;
    return true;
  }
  default:
    return false;
  }
}

// A conversion of a pointer to member to bool; false for other operands. A pointer to data
// member (offset + 1) is compared with 0, one to a member function by its index i, 0 only
// for the null pointer.
a_boolean lower_ptr_to_member_truth(an_expr_node_ptr cast) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr original = original_ptr_to_member_type(operand->type);
  if (original == nullptr)
    return false;
  operand->next = nullptr;
  a_type_ptr int_type = integer_type(ik_int);
  an_expr_node_ptr test;
  if (!ptr_to_member_is_function(original)) {
    test = ptr_to_member_binary(eok_ne, int_type, make_cast_node(operand, ptr_to_member_data_type()),
                                ptr_to_member_int(0));
  } else {
    a_variable_ptr t = make_temporary(make_mptr_type());
    an_expr_node_ptr index = make_cast_node(mptr_field_of(t, 1), int_type);
    test = make_comma_node(ptr_to_member_assign(t, operand),
                           ptr_to_member_binary(eok_ne, int_type, index, ptr_to_member_int(0)));
  }
  test->next = nullptr;
  cast->variant.operation.kind = eok_cast;
  cast->variant.operation.operands = test;
  return true;
}

// A conversion between pointers to members of related classes; false for other casts.
a_boolean lower_ptr_to_member_cast(an_expr_node_ptr cast) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr to = original_ptr_to_member_type(cast->type);
  a_type_ptr from = original_ptr_to_member_type(operand->type);
  if (to == nullptr || from == nullptr)
    return false;
  long long offset = ptr_to_member_cast_offset(ptr_to_member_class(from), ptr_to_member_class(to));
  operand->next = nullptr;
  if (offset == 0) {
    replace_node(cast, make_cast_node(operand, cast->type));
    return true;
  }
  if (!ptr_to_member_is_function(to)) {
    // p ? p + offset : 0
    a_variable_ptr t = make_temporary(ptr_to_member_data_type());
    an_expr_node_ptr setup = ptr_to_member_assign(t, make_cast_node(operand, ptr_to_member_data_type()));
    an_expr_node_ptr test = make_variable_node(t);
    an_expr_node_ptr moved = ptr_to_member_binary(eok_add, ptr_to_member_data_type(), make_variable_node(t),
                                                  ptr_to_member_int(offset));
    test = ptr_to_member_condition(test);
    test->next = moved;
    moved->next = ptr_to_member_int(0);
    an_expr_node_ptr choice = make_operation_node(eok_question, ptr_to_member_data_type(), test);
    replace_node(cast, make_cast_node(make_comma_node(setup, choice), cast->type));
    return true;
  }
  // (t = p, t.d += offset, t): d of a null pointer is never read.
  a_variable_ptr t = make_temporary(make_mptr_type());
  an_expr_node_ptr setup = ptr_to_member_assign(t, operand);
  an_expr_node_ptr moved = ptr_to_member_binary(eok_add_assign, mptr_field(0)->type, mptr_field_of(t, 0),
                                                make_integer_constant_node(offset, ik_long));
  // The result keeps the pointer-to-member type (lowered, the record's): a call through it
  // is still a call through a pointer to member.
  a_type_ptr type = cast->type;
  lower_cpp_type(type);
  replace_node(cast, make_comma_node(make_comma_node(setup, moved), make_variable_node(t)));
  cast->type = type;
  return true;
}

// A call through a pointer to member function: this = object + d; for a virtual function the
// routine and the further adjustment come from the entry at index i of the table whose
// pointer lies f bytes into that object.
a_boolean lower_ptr_to_member_call(an_expr_node_ptr call) {
  an_expr_node_ptr callee = call->variant.operation.operands;
  a_type_ptr original = callee != nullptr ? original_ptr_to_member_type(callee->type) : nullptr;
  if (original == nullptr || !ptr_to_member_is_function(original))
    return false;
  an_expr_node_ptr object = callee->next;
  if (object == nullptr)
    internal_error("lower_expr: call through a pointer to member without an object");
  an_expr_node_ptr args = object->next;
  callee->next = nullptr;
  object->next = nullptr;
  a_type_ptr routine_type = f_skip_typerefs(original->variant.ptr_to_member.member_type);
  a_type_ptr routine_pointer = make_pointer_type(routine_type, 0);
  a_routine_type_supplement_ptr extra = routine_type->variant.routine.extra_info;
  a_param_type_ptr declared = declared_parameter_types(extra);
  a_type_ptr object_type = declared != nullptr ? declared->type : object->type;
  a_type_ptr bytes_type = make_pointer_type(integer_type(ik_char), 0);
  a_type_ptr int_type = integer_type(ik_int);
  a_type_ptr table_type = make_pointer_type(f_make_qualified_type(make_mptr_type(), TQ_CONST), 0);
  a_variable_ptr pm = make_temporary(make_mptr_type());
  a_variable_ptr self = make_temporary(bytes_type);
  a_variable_ptr entry = make_temporary(table_type);
  auto bytes_at = [&](an_expr_node_ptr base, an_expr_node_ptr offset) {
    an_expr_node_ptr from = make_cast_node(base, bytes_type);
    from->next = make_cast_node(offset, int_type);
    return make_operation_node(eok_padd, bytes_type, from);
  };
  auto assign = [&](a_variable_ptr v, an_expr_node_ptr value) {
    return ptr_to_member_binary(v->type == bytes_type || v->type == table_type ? eok_passign : eok_struct_assign,
                                v->type, make_variable_node(v), value);
  };
  // pm = callee, self = object + pm.d
  an_expr_node_ptr steps = make_comma_node(assign(pm, callee),
                                           assign(self, bytes_at(object, mptr_field_of(pm, 0))));
  // pm.i >= 0 ? (entry = *(table *)(self + (int) pm.f) + pm.i, self += (int) pm.f + entry->d,
  //              pm.f = entry->f, 0) : 0
  an_expr_node_ptr table_slot =
      make_cast_node(bytes_at(make_variable_node(self), make_cast_node(mptr_field_of(pm, 2), int_type)),
                     make_pointer_type(table_type, 0));
  an_expr_node_ptr table = make_cast_node(dereference_address_expr(table_slot), table_type);
  table->next = make_cast_node(mptr_field_of(pm, 1), int_type);
  an_expr_node_ptr pick = assign(entry, make_operation_node(eok_padd, table_type, table));
  an_expr_node_ptr shift = ptr_to_member_binary(eok_add, int_type, make_cast_node(mptr_field_of(pm, 2), int_type),
                                                make_cast_node(make_field_lvalue(make_variable_node(entry), mptr_field(0)),
                                                               int_type));
  an_expr_node_ptr moved = assign(self, bytes_at(make_variable_node(self), shift));
  an_expr_node_ptr routine = ptr_to_member_binary(eok_passign, mptr_field(2)->type, mptr_field_of(pm, 2),
                                                  make_field_lvalue(make_variable_node(entry), mptr_field(2)));
  an_expr_node_ptr virtual_steps =
      make_comma_node(make_comma_node(make_comma_node(pick, moved), routine), ptr_to_member_int(0));
  an_expr_node_ptr test = ptr_to_member_binary(eok_ge, int_type, make_cast_node(mptr_field_of(pm, 1), int_type),
                                               ptr_to_member_int(0));
  test = ptr_to_member_condition(test);
  test->next = virtual_steps;
  virtual_steps->next = ptr_to_member_int(0);
  steps = make_comma_node(steps, make_operation_node(eok_question, int_type, test));
  an_expr_node_ptr new_callee = make_comma_node(steps, make_cast_node(mptr_field_of(pm, 2), routine_pointer));
  an_expr_node_ptr this_arg = make_cast_node(make_variable_node(self), object_type);
  new_callee->next = this_arg;
  this_arg->next = args;
  call->variant.operation.operands = new_callee;
  call->variant.operation.kind = eok_call;
  return true;
}

namespace {

// A copy of the structure constant made in the current (file-scope) region.
a_constant_ptr ptr_to_member_structure_copy(a_constant_ptr c) {
  a_constant_ptr copy = alloc_constant(ck_aggregate);
  copy_constant(c, copy);
  a_constant_ptr *slot = &copy->variant.aggregate.first, last = nullptr;
  for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next) {
    a_constant_ptr element = alloc_constant(e->kind);
    copy_constant(e, element);
    element->next = nullptr;
    *slot = element;
    slot = &element->next;
    last = element;
  }
  copy->variant.aggregate.last = last;
  copy->next = nullptr;
  return copy;
}
} // namespace

// A pointer-to-member constant in an expression; a structure is read from a constant static
// variable that it initializes.
void lower_ptr_to_member_constant_node(an_expr_node_ptr node) {
  a_constant_ptr c = node->variant.constant;
  if (c == nullptr)
    return;
  auto made = ptr_to_member_constant_variables.find(c);
  if (made != ptr_to_member_constant_variables.end()) {
    a_type_ptr type = node->type;
    replace_node(node, make_variable_node(made->second));
    node->type = type;
    return;
  }
  if (c->kind != ck_ptr_to_member)
    return;
  lower_ptr_to_member_constant(c);
  if (c->kind != ck_aggregate)
    return;
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_variable_ptr v = alloc_variable(sc_static);
  std::string name = "__PMC" + std::to_string(++ptr_to_member_constant_count);
  v->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
  v->type = f_make_qualified_type(c->type, TQ_CONST);
  v->compiler_generated = 1;
  v->init_kind = initk_constant;
  v->initializer.constant = ptr_to_member_structure_copy(c);
  add_to_variables_list_of_scope(v, il_header.file_scope);
  restore_region(saved);
  mark_as_needed(v, iek_variable);
  ptr_to_member_constant_variables[c] = v;
  a_type_ptr type = node->type;
  replace_node(node, make_variable_node(v));
  node->type = type;
}
