// The state of construction and destruction lowering (the frames of objects and
// temporaries, the runtime's routines, the routines made for a unit) and the helpers the
// other files share: calls, subobject addresses, hidden parameters and virtual bases.
#include "ctor_dtor_internal.h"

std::vector<a_cleanup_frame> cleanup_frames;
std::vector<a_handler_block> handler_blocks;
// For each label passed: how many objects each open frame held there, so that a goto back
// to it destroys the objects built since.
std::unordered_map<a_label_ptr, std::vector<size_t>> objects_at_label;
std::vector<a_temporaries_frame> temporaries_frames;
// While a new-initializer is lowered: the number of frames open then. Its temporaries in the
// innermost of them are built only when the allocation gave memory, so each gets a flag.
size_t new_initializer_frames = 0;
a_runtime_routines runtime;
// The local object that every return of the routine being lowered returns: it is the result
// itself, returned without a copy and not destroyed by the returns.
a_variable_ptr named_return_object;
// Routines that destroy a base subobject with virtual bases (flag 0), by destructor.
std::unordered_map<a_routine_ptr, a_routine_ptr> base_destructors;
// Routines that destroy a base subobject handed its part of a virtual-base table, by
// destructor.
std::unordered_map<a_routine_ptr, a_routine_ptr> base_cleanups;
a_routine_ptr guard_reset;
std::vector<a_routine_ptr> implicit_destructors_defined;
a_routine_ptr array_new_routine;
a_routine_ptr placement_array_new_routine;
// "__array_new_prefix_size", the runtime's room for the element count in front of an array.
a_variable_ptr array_new_prefix_size;
int element_constructors_made;
int new_cleanups_made;
// Whether the parts built in place get cleanup regions (in a body the lowering makes).
a_boolean parts_get_cleanup_regions;

a_type_ptr size_type() { return integer_type(targ_size_t_int_kind); }

// An array runtime routine takes more parameters than a runtime routine is made with: the
// rest are appended once, so that its declaration in the C text matches its calls.
a_routine_ptr with_further_params(a_routine_ptr routine, std::initializer_list<a_type_ptr> further) {
  a_type_ptr type = f_skip_typerefs(routine->type);
  int count = 0;
  for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next)
    ++count;
  if (count == 3)
    for (a_type_ptr t : further)
      append_param_type(type, make_param_type_at(t, &null_source_position));
  return routine;
}

a_type_ptr element_type_of(a_type_ptr type, a_targ_size_t *count) {
  *count = 1;
  type = f_skip_typerefs(type);
  while (type->kind == tk_array) {
    a_targ_size_t n = type->variant.array.number_of_elements;
    *count *= n;
    type = f_skip_typerefs(type->variant.array.element_type);
  }
  return type;
}

// A routine the lowering calls, where the source may not: an inline one gets its body
// written out.
void keep_called_routine(a_routine_ptr routine) {
  // A trivial default constructor has nothing to keep.
  if (routine->trivial_default_constructor)
    return;
  if (routine->is_inline && routine->has_definition) {
    if (routine->needs_out_of_line_copy)
      return;
    routine->needs_out_of_line_copy = 1;
  } else if (routine->source_corresp.needed) {
    return;
  }
  mark_as_needed(routine, iek_routine);
}

an_expr_node_ptr call_of(a_routine_ptr routine, an_expr_node_ptr args) {
  lower_cpp_type(routine->type);
  // A body that only the lowering calls (an inline member) is kept for the call.
  keep_called_routine(routine);
  if (!routine->trivial_default_constructor)
    set_routine_definition_needed(routine);
  pass_class_arguments_by_address(routine->type, args);
  return make_runtime_call(routine, args);
}

// The address of a subobject at a byte offset, typed as a pointer to its type.
an_expr_node_ptr subobject_address(an_expr_node_ptr address, a_targ_size_t offset, a_type_ptr type) {
  a_type_ptr byte_pointer = make_pointer_type(integer_type(ik_char), 0);
  an_expr_node_ptr bytes = make_cast_node(copy_expr_tree(address, 0), byte_pointer);
  if (offset != 0) {
    bytes->next = make_integer_constant_node(static_cast<long long>(offset), ik_int);
    bytes = make_operation_node(eok_padd, byte_pointer, bytes);
  }
  return make_cast_node(bytes, make_pointer_type(type, 0));
}

void insert_expression(an_expr_node_ptr expr, an_insert_location *location) {
  if (location->kind == ilk_before_expression || location->kind == ilk_after_expression ||
      location->kind == ilk_collect_expression) {
    insert_expr(expr, location);
    return;
  }
  expr->flags2 |= ENF2_RESULT_NOT_USED;
  a_statement_ptr s = make_expr_statement(expr);
  s->position = curr_lowering_position;
  insert_statement(s, location);
}

an_expr_node_ptr lowered_arguments(an_expr_node_ptr args) {
  for (an_expr_node_ptr a = args; a != nullptr; a = a->next) {
    an_expr_node_ptr next = a->next;
    lower_cpp_expr(a, true);
    a->next = next;
  }
  return args;
}

namespace {

// For each lowered constructor type of a class with virtual bases: how many pointers to
// virtual bases follow its object parameter.
std::unordered_map<a_type_ptr, size_t> hidden_parameter_counts;
} // namespace

size_t hidden_parameter_count(a_routine_ptr routine) {
  if (routine == nullptr)
    return 0;
  auto found = hidden_parameter_counts.find(f_skip_typerefs(routine->type));
  return found == hidden_parameter_counts.end() ? 0 : found->second;
}

// The arguments for the virtual-base pointers of the next base constructed: those of the
// constructor building it (none for a complete object, whose pointers are null).
std::vector<an_expr_node_ptr> pending_virtual_base_arguments;

// The parameter of the copy constructor being lowered that holds its source.
a_variable_ptr copy_source_parameter() {
  an_il_scope_ptr scope = curr_routine_scope();
  if (scope == nullptr || scope->parameters == nullptr || scope->parameters->next == nullptr)
    internal_error("var_for_copy_constructor_source: source param missing");
  a_variable_ptr source = scope->parameters->next;
  for (size_t i = hidden_parameter_count(scope->assoc.routine); i > 0; --i) {
    source = source->next;
    if (source == nullptr)
      internal_error("var_for_copy_constructor_source: source param missing (2)");
  }
  return source;
}

namespace {

// The virtual bases of `top` met below class_type, depth first and left to right, each after
// its own virtual bases.
void collect_virtual_bases(a_type_ptr class_type, a_type_ptr top, std::vector<a_base_class_ptr> &bases) {
  a_class_type_supplement_ptr extra = f_skip_typerefs(class_type)->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next) {
    if (!b->is_direct)
      continue;
    a_type_ptr base = f_skip_typerefs(b->type);
    collect_virtual_bases(base, top, bases);
    if (!b->is_virtual)
      continue;
    a_boolean seen = false;
    for (a_base_class_ptr v : bases)
      seen = seen || f_skip_typerefs(v->type) == base;
    if (seen)
      continue;
    a_class_type_supplement_ptr top_extra = top->variant.class_struct_union.extra_info;
    for (a_base_class_ptr v = top_extra->base_classes; v != nullptr; v = v->next)
      if (v->is_virtual && f_skip_typerefs(v->type) == base) {
        bases.push_back(v);
        break;
      }
  }
}
} // namespace

// In the order of their construction.
std::vector<a_base_class_ptr> virtual_bases_of(a_type_ptr class_type) {
  std::vector<a_base_class_ptr> bases;
  class_type = f_skip_typerefs(class_type);
  if (class_type == nullptr || !is_class_struct_union_type(class_type) ||
      !class_type->variant.class_struct_union.has_virtual_bases)
    return bases;
  collect_virtual_bases(class_type, class_type, bases);
  return bases;
}

void add_virtual_base_parameters(a_routine_ptr constructor) {
  if (constructor == nullptr || constructor->special_kind != 1)
    return;
  a_type_ptr class_type = static_cast<a_type_ptr>(constructor->source_corresp.parent);
  if (class_type == nullptr || !f_skip_typerefs(class_type)->variant.class_struct_union.has_virtual_bases)
    return;
  lower_cpp_type(constructor->type);
  a_type_ptr type = f_skip_typerefs(constructor->type);
  if (hidden_parameter_counts.count(type) != 0)
    return;
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  if (extra == nullptr || extra->param_type_list == nullptr)
    internal_error("add_virtual_base_parameters: constructor without its object parameter");
  std::vector<a_base_class_ptr> bases = virtual_bases_of(class_type);
  hidden_parameter_counts[type] = bases.size();
  a_param_type_ptr after = extra->param_type_list;
  for (a_base_class_ptr b : bases) {
    a_param_type_ptr p = alloc_param_type(make_pointer_type(f_skip_typerefs(b->type), 0));
    p->next = after->next;
    after->next = p;
    after = p;
  }
}

a_param_type_ptr declared_parameters(a_routine_ptr routine) {
  lower_cpp_type(routine->type);
  add_virtual_base_parameters(routine);
  a_routine_type_supplement_ptr extra = f_skip_typerefs(routine->type)->variant.routine.extra_info;
  if (extra == nullptr || extra->param_type_list == nullptr)
    return nullptr;
  a_param_type_ptr p = extra->param_type_list->next;
  for (size_t i = hidden_parameter_count(routine); i > 0 && p != nullptr; --i)
    p = p->next;
  return p;
}

// A routine passed to the runtime: its address as a void pointer, 0 for none.
an_expr_node_ptr routine_pointer_argument(a_routine_ptr routine) {
  if (routine == nullptr)
    return make_integer_value_node(0, ik_int);
  lower_cpp_type(routine->type);
  routine->address_taken = 1;
  routine->called = 1;
  keep_called_routine(routine);
  // The runtime calls it: a body made by the lowering (an implicit destructor) is written.
  if (!routine->trivial_default_constructor)
    set_routine_definition_needed(routine);
  return make_cast_node(make_routine_address_node(routine, false), void_pointer_type());
}

void lower_ctor_dtor_unit_init() {
  runtime = a_runtime_routines();
  implicit_destructors_defined.clear();
  array_new_routine = nullptr;
  placement_array_new_routine = nullptr;
  array_new_prefix_size = nullptr;
  element_constructors_made = 0;
  new_cleanups_made = 0;
  new_initializer_frames = 0;
  cleanup_frames.clear();
  hidden_parameter_counts.clear();
  named_return_object = nullptr;
  pending_virtual_base_arguments.clear();
  base_destructors.clear();
  base_cleanups.clear();
  guard_reset = nullptr;
  handler_blocks.clear();
  objects_at_label.clear();
  temporaries_frames.clear();
}
