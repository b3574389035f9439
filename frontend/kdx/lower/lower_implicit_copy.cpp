// The bodies of the copy constructors and copy assignment operators that the compiler
// declared and no body defines. A copy constructor copies the object's bytes, then builds
// each base and member whose class has a copy constructor of its own by that constructor,
// bases first, then members in declaration order, and sets the target's table pointers and
// virtual-base pointers after the bases. A copy assignment copies bases and then members in
// order: those whose class has an assignment of its own through it, the others bytewise; the
// target keeps its table pointers and virtual-base pointers.
#include <vector>

#include "error.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "symbol_tbl.h"
#include "target.h"
#include "types.h"
#include "walk_entry.h"

namespace {

std::vector<a_routine_ptr> copies_defined;
a_routine_ptr memcpy_routine;
a_routine_ptr vec_cctor_routine;

const a_byte copy_assignment_operator = 15;

a_type_ptr copy_element_type(a_type_ptr type, a_targ_size_t *count) {
  *count = 1;
  type = f_skip_typerefs(type);
  while (type->kind == tk_array) {
    *count *= type->variant.array.number_of_elements;
    type = f_skip_typerefs(type->variant.array.element_type);
  }
  return type;
}

// Whether objects of the type are copied (or assigned) without a routine of their class.
a_boolean copies_bitwise(a_type_ptr type, a_boolean assignment) {
  a_targ_size_t count = 0;
  a_type_ptr element = copy_element_type(type, &count);
  // Pointers to member functions are the lowering's own structure: copied as bytes.
  if (!is_class_struct_union_type(element) || is_mptr_type(element))
    return true;
  a_class_type_supplement_ptr extra = element->variant.class_struct_union.extra_info;
  a_byte flag = assignment ? CIP_TRIVIAL_COPY_ASSIGNMENT : CIP_TRIVIAL_COPY_CONSTRUCTOR;
  return extra == nullptr || (extra->property_flags[0] & flag) != 0;
}

// The class's copy constructor or copy assignment operator for a source of the given
// constness: the one whose parameter has exactly that constness, else one that binds it.
a_routine_ptr copy_operation_of(a_type_ptr class_type, a_boolean assignment, a_boolean source_const) {
  a_symbol_ptr cls = f_skip_typerefs(class_type)->source_corresp.symbol;
  a_class_symbol_supplement *info = cls != nullptr ? cls->supplement.class_info : nullptr;
  a_symbol_ptr functions = info == nullptr ? nullptr : assignment ? info->assignment_operators : info->constructor;
  if (functions == nullptr)
    return nullptr;
  a_routine_ptr exact = nullptr, other = nullptr;
  a_symbol_ptr first = functions->kind == sk_overloaded_function ? functions->kind_data.overload_first : functions;
  for (a_symbol_ptr f = first; f != nullptr; f = functions->kind == sk_overloaded_function ? f->next : nullptr) {
    a_routine_ptr r = f->kind == sk_member_function ? f->kind_data.routine : nullptr;
    if (r == nullptr || (assignment && r->operator_kind != copy_assignment_operator))
      continue;
    lower_cpp_type(r->type);
    a_param_type_ptr object = f_skip_typerefs(r->type)->variant.routine.extra_info->param_type_list;
    a_param_type_ptr p = assignment ? (object != nullptr ? object->next : nullptr) : declared_parameters(r);
    if (p == nullptr)
      continue;
    a_boolean defaults = true;
    for (a_param_type_ptr q = p->next; q != nullptr; q = q->next)
      defaults = defaults && q->has_default_arg;
    a_type_ptr t = f_skip_typerefs(p->type);
    if (!defaults || t->kind != tk_pointer)
      continue;
    a_type_ptr referred = type_pointed_to(t);
    if (f_skip_typerefs(unqualified_type(f_skip_typerefs(referred))) != f_skip_typerefs(class_type))
      continue;
    a_boolean takes_const = (get_type_qualifiers(referred, true) & TQ_CONST) != 0;
    if (takes_const == source_const && exact == nullptr)
      exact = r;
    else if (takes_const && other == nullptr)
      other = r;
  }
  return exact != nullptr ? exact : other;
}

an_expr_node_ptr byte_address(an_expr_node_ptr address, a_targ_size_t offset) {
  return offset_address(copy_expr_tree(address, 0), static_cast<long long>(offset),
                        make_pointer_type(integer_type(ik_char), 0));
}

void insert_copy_expression(an_expr_node_ptr expr, an_insert_location *location) {
  if (location->kind == ilk_collect_expression) {
    insert_expr(expr, location);
    return;
  }
  expr->flags2 |= ENF2_RESULT_NOT_USED;
  insert_statement(make_expr_statement(expr), location);
}

// size bytes from the source to the target, both at the offset.
void insert_byte_copy(an_expr_node_ptr to, an_expr_node_ptr from, a_targ_size_t offset, a_targ_size_t size,
                      an_insert_location *location) {
  if (size == 0)
    return;
  a_type_ptr vp = void_pointer_type();
  a_routine_ptr routine = find_or_make_runtime_routine("memcpy", &memcpy_routine, vp, vp, vp,
                                                       integer_type(targ_size_t_int_kind));
  an_expr_node_ptr args = make_cast_node(byte_address(to, offset), vp);
  args->next = make_cast_node(byte_address(from, offset), vp);
  args->next->next = make_integer_value_node(static_cast<long long>(size), targ_size_t_int_kind);
  insert_copy_expression(make_runtime_call(routine, args), location);
}

// A copy through the routine; a copy constructor of a class with virtual bases takes the
// pointers to them after the target (`virtual_bases`; null ones for a complete object).
an_expr_node_ptr copy_call(a_routine_ptr routine, an_expr_node_ptr to, an_expr_node_ptr from,
                           const std::vector<an_expr_node_ptr> &virtual_bases = {}) {
  define_implicit_copy_operation_if_needed(routine);
  routine->source_corresp.referenced = 1;
  routine->called = 1;
  mark_as_needed(routine, iek_routine);
  set_routine_definition_needed(routine);
  a_param_type_ptr source = declared_parameters(routine);
  a_param_type_ptr params = f_skip_typerefs(routine->type)->variant.routine.extra_info->param_type_list;
  an_expr_node_ptr args = add_cast_if_needed(to, params->type);
  an_expr_node_ptr *tail = &args->next;
  size_t i = 0;
  for (a_param_type_ptr p = params->next; p != source && p != nullptr; p = p->next, ++i) {
    an_expr_node_ptr pointer = i < virtual_bases.size() ? add_cast_if_needed(virtual_bases[i], p->type)
                                                        : make_cast_node(make_integer_value_node(0, ik_int), p->type);
    pointer->next = nullptr;
    *tail = pointer;
    tail = &pointer->next;
  }
  *tail = add_cast_if_needed(from, source->type);
  return make_runtime_call(routine, args);
}

// A base or member of the type at the offset copied by its class's own copy operation: each
// element of an array in turn (constructions of arrays through the runtime).
void insert_subobject_copy(a_boolean assignment, a_type_ptr type, an_expr_node_ptr to, an_expr_node_ptr from,
                           a_targ_size_t offset, a_boolean source_const, an_insert_location *location,
                           const std::vector<an_expr_node_ptr> &virtual_bases = {}) {
  a_targ_size_t count = 0;
  a_type_ptr element = copy_element_type(type, &count);
  a_routine_ptr routine = copy_operation_of(element, assignment, source_const);
  if (routine == nullptr)
    internal_error(assignment ? "define_implicit_member: no copy assignment of a base or member"
                              : "define_implicit_member: no copy constructor of a base or member");
  a_type_ptr pointer = make_pointer_type(element, 0);
  if (!assignment)
    add_virtual_base_parameters(routine);
  // The runtime passes two objects alone: elements with virtual bases are copied one by one.
  if (!assignment && count > 1 && !f_skip_typerefs(element)->variant.class_struct_union.has_virtual_bases) {
    define_implicit_copy_operation_if_needed(routine);
    a_type_ptr vp = void_pointer_type();
    a_routine_ptr vec = find_or_make_runtime_routine("__vec_cctor", &vec_cctor_routine, void_type(), vp,
                                                     integer_type(targ_size_t_int_kind),
                                                     integer_type(targ_size_t_int_kind));
    an_expr_node_ptr args = make_cast_node(byte_address(to, offset), vp);
    args->next = make_integer_value_node(static_cast<long long>(count), targ_size_t_int_kind);
    args->next->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
    // Kept even when it is an inline member that nothing else calls.
    args->next->next->next = routine_pointer_argument(routine);
    args->next->next->next->next = make_cast_node(byte_address(from, offset), vp);
    insert_copy_expression(make_runtime_call(vec, args), location);
    return;
  }
  for (a_targ_size_t i = 0; i < count; ++i) {
    a_targ_size_t at = offset + i * element->size;
    insert_copy_expression(copy_call(routine, make_cast_node(byte_address(to, at), pointer),
                                     make_cast_node(byte_address(from, at), pointer), virtual_bases),
                           location);
  }
}

// The source's constness: that of the class the copy's parameter refers to.
a_boolean source_is_const(a_variable_ptr source) {
  return (get_type_qualifiers(type_pointed_to(f_skip_typerefs(source->type)), true) & TQ_CONST) != 0;
}

void define_copy_constructor(a_routine_ptr constructor) {
  an_implicit_body body;
  begin_implicit_body(constructor, false, &body);
  a_type_ptr class_type = body.class_type;
  a_type_ptr pointer = make_pointer_type(class_type, 0);
  an_expr_node_ptr to = make_cast_node(make_variable_node(body.self), pointer);
  an_expr_node_ptr from = make_cast_node(make_variable_node(body.source), pointer);
  a_boolean source_const = source_is_const(body.source);
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  const std::vector<a_variable_ptr> &hidden = body.virtual_bases;
  a_variable_ptr complete = nullptr;
  a_variable_ptr table = nullptr;
  // With exceptions, each part copied (those copied bytewise too, in their place in the
  // order) is destroyed when a later one's copy throws: the virtual bases only when the
  // object is complete, a base with a part of the virtual-base table after it is handed it.
  auto copy_parts = [&] {
    if (hidden.empty()) {
      // An empty class has no bytes of its own: as a base its byte may be a member's.
      if (!class_type->variant.class_struct_union.is_empty_class)
        insert_byte_copy(to, from, 0, class_type->size, &body.location);
    } else {
      // The virtual-base table comes first: the copy of the class's own part overwrites the
      // transfer field. A complete object's pointers to its virtual bases are null.
      an_expr_node_ptr test = make_controlling_comparison(make_variable_node(hidden[0]));
      test->next = make_integer_value_node(0, ik_int);
      test->next->next = make_integer_value_node(1, ik_int);
      table = insert_virtual_base_table_pointer(class_type, copy_expr_tree(to, 0),
                                                make_operation_node(eok_question, integer_type(ik_int), test),
                                                &body.location);
      // The class's own part; the virtual bases are copied once, by the complete object, each
      // through its own copy constructor.
      insert_byte_copy(to, from, 0, extra->non_virtual_size, &body.location);
      complete = insert_virtual_base_prologue(class_type, body.self, hidden, &body.location);
      insert_virtual_base_constructions(
          class_type, complete, hidden, table,
          [&](a_base_class_ptr virtual_base, an_expr_node_ptr target, an_insert_location *inside) {
            a_type_ptr base = f_skip_typerefs(virtual_base->type);
            an_expr_node_ptr source = virtual_base_subobject_address(copy_expr_tree(from, 0), class_type, base);
            if (copies_bitwise(base, false))
              insert_byte_copy(target, source, 0, base->size, inside);
            else
              insert_subobject_copy(false, base, target, source, 0, source_const, inside,
                                    virtual_base_arguments(base, class_type, hidden));
          },
          &body.location);
    }
    for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next) {
      if (!b->is_direct || b->is_virtual)
        continue;
      if (!copies_bitwise(b->type, false)) {
        if (an_expr_node_ptr transfer = virtual_base_table_transfer(
                offset_address(copy_expr_tree(to, 0), (long long)b->offset, make_pointer_type(f_skip_typerefs(b->type), 0)),
                class_type, b->type, table))
          insert_copy_expression(transfer, &body.location);
        insert_subobject_copy(false, b->type, to, from, b->offset, source_const, &body.location,
                              hidden.empty() ? std::vector<an_expr_node_ptr>() : virtual_base_arguments(b->type, class_type, hidden));
      }
      a_type_ptr base = f_skip_typerefs(b->type);
      insert_built_part_region(make_cast_node(byte_address(to, b->offset), make_pointer_type(base, 0)), base, true,
                               &body.location, virtual_base_table_part(table, class_type, base));
    }
    if (type_holds_vptr(class_type) || class_type->variant.class_struct_union.has_virtual_bases)
      insert_constructor_vptr_initializations(copy_expr_tree(to, 0), class_type, complete, table, &body.location);
    for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
      if (f->type == nullptr || is_lowering_field(f) || f->is_bit_field)
        continue;
      if (!copies_bitwise(f->type, false))
        insert_subobject_copy(false, f->type, to, from, f->offset, source_const, &body.location);
      insert_built_part_region(make_cast_node(byte_address(to, f->offset), make_pointer_type(f->type, 0)), f->type,
                               false, &body.location);
    }
  };
  build_implicit_body_with_cleanup_regions(constructor, &body, copy_parts);
  finish_implicit_body(constructor, &body);
}

// The runs of bytes that a copy assignment copies as they are: everything but the table
// pointers and virtual-base pointers of the object and the bases and members that have an
// assignment of their own.
struct a_byte_run {
  a_targ_size_t start, end;
};

void add_byte_run(std::vector<a_byte_run> &runs, a_targ_size_t start, a_targ_size_t end) {
  if (end <= start)
    return;
  if (!runs.empty() && runs.back().end >= start) {
    if (end > runs.back().end)
      runs.back().end = end;
    return;
  }
  runs.push_back({start, end});
}

void flush_byte_runs(std::vector<a_byte_run> &runs, an_expr_node_ptr to, an_expr_node_ptr from,
                     an_insert_location *location) {
  for (const a_byte_run &r : runs)
    insert_byte_copy(to, from, r.start, r.end - r.start, location);
  runs.clear();
}

void define_copy_assignment(a_routine_ptr assignment) {
  an_implicit_body body;
  begin_implicit_body(assignment, false, &body);
  a_type_ptr class_type = body.class_type;
  a_type_ptr pointer = make_pointer_type(class_type, 0);
  an_expr_node_ptr to = make_cast_node(make_variable_node(body.self), pointer);
  an_expr_node_ptr from = make_cast_node(make_variable_node(body.source), pointer);
  a_boolean source_const = source_is_const(body.source);
  std::vector<a_byte_run> runs;
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  // Bases in order, then members: the lowering's own fields (base subobjects, table and
  // virtual-base pointers) are left to the bases' assignments or kept.
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next) {
    if (!b->is_direct)
      continue;
    if (b->is_virtual) {
      // Reached through the pointers of both objects; assigned once along each path.
      flush_byte_runs(runs, to, from, &body.location);
      a_type_ptr base = f_skip_typerefs(b->type);
      an_expr_node_ptr target = virtual_base_subobject_address(copy_expr_tree(to, 0), class_type, base);
      an_expr_node_ptr source = virtual_base_subobject_address(copy_expr_tree(from, 0), class_type, base);
      if (copies_bitwise(base, true))
        insert_byte_copy(target, source, 0, base->size, &body.location);
      else
        insert_subobject_copy(true, base, target, source, 0, source_const, &body.location);
      continue;
    }
    if (copies_bitwise(b->type, true)) {
      // An empty base has no bytes of its own: its byte may be a member's.
      if (!f_skip_typerefs(b->type)->variant.class_struct_union.is_empty_class)
        add_byte_run(runs, b->offset, b->offset + f_skip_typerefs(b->type)->size);
    } else {
      flush_byte_runs(runs, to, from, &body.location);
      insert_subobject_copy(true, b->type, to, from, b->offset, source_const, &body.location);
    }
  }
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->type == nullptr || is_lowering_field(f))
      continue;
    if (f->is_bit_field || copies_bitwise(f->type, true)) {
      a_targ_size_t size = f_skip_typerefs(f->is_bit_field ? f->bit_field_base_type : f->type)->size;
      if (f->is_bit_field) {
        a_targ_size_t last = (f->bit_offset + f->bit_size + 7) / 8;
        size = last > 0 ? last : 1;
      }
      add_byte_run(runs, f->offset, f->offset + size);
    } else {
      flush_byte_runs(runs, to, from, &body.location);
      insert_subobject_copy(true, f->type, to, from, f->offset, source_const, &body.location);
    }
  }
  flush_byte_runs(runs, to, from, &body.location);
  a_type_ptr result_type = f_skip_typerefs(assignment->type)->variant.routine.return_type;
  body.result = add_cast_if_needed(make_variable_node(body.self), result_type);
  finish_implicit_body(assignment, &body);
}

} // namespace

void lower_implicit_copy_unit_init() {
  copies_defined.clear();
  memcpy_routine = nullptr;
  vec_cctor_routine = nullptr;
}

void define_implicit_copy_operation_if_needed(a_routine_ptr routine) {
  if (routine == nullptr || !routine->compiler_generated || routine->memory_region != 0 ||
      routine->has_definition)
    return;
  a_boolean assignment = routine->special_kind == 4 && routine->operator_kind == copy_assignment_operator;
  if (!assignment && routine->special_kind != 1)
    return;
  for (a_routine_ptr r : copies_defined)
    if (r == routine)
      return;
  lower_cpp_type(routine->type);
  if (declared_parameters(routine) == nullptr)
    return;
  copies_defined.push_back(routine);
  if (assignment)
    define_copy_assignment(routine);
  else
    define_copy_constructor(routine);
}
