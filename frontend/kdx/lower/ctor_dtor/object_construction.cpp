// C++ construction and destruction: constructor calls of objects and temporaries, the
// bodies of constructors (bases, table pointers, members) and destructors (table pointers,
// body, members and bases in reverse), the destruction of automatic objects at every exit
// of their blocks and of temporaries at the end of their full expressions, new and delete
// of class objects and arrays of them through the runtime's array routines.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "class_decl.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "host.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "lower_init.h"
#include "mem.h"
#include "object_lifetimes.h"
#include "target.h"
#include "types.h"
#include "symbol_tbl.h"
#include "walk_entry.h"

void define_implicit_destructor_if_needed(a_routine_ptr destructor);
namespace {
a_boolean is_copy_constructor_of(a_routine_ptr r, a_type_ptr class_type);
an_expr_node_ptr void_of(an_expr_node_ptr expr);
} // namespace
a_routine_ptr subobject_destructor(a_type_ptr type);
a_routine_ptr element_constructor_taking_object(a_routine_ptr constructor, a_type_ptr element);
void define_implicit_constructor_if_needed(a_routine_ptr constructor);

namespace {

// An object whose destruction is due when its block is left.
struct a_constructed_object {
  a_dynamic_init_ptr init;
  an_expr_node_ptr address;             // copied for each destruction
  a_type_ptr type;
  a_variable_ptr flag;                  // conditionally constructed: nonzero once built
  int region = -1;                      // its cleanup region (exceptions), -1 for none
  an_expr_node_ptr flag_record = nullptr; // stores the flag's address for the runtime
};

// One block being lowered, with the objects built in it so far.
struct a_cleanup_frame {
  a_statement_ptr block;
  std::vector<a_constructed_object> objects;
  int region_at_open;                   // the cleanup region live where the block starts
  a_boolean handler;                    // a handler's block: leaving it ends the handler
};

std::vector<a_cleanup_frame> cleanup_frames;
// Handler blocks about to be lowered, with the parameter object copied at their start.
struct a_handler_block {
  a_statement_ptr block;
  a_variable_ptr parameter;      // a class object with a destructor, or null
  a_statement_ptr constructed_at; // the last statement of its construction
};
std::vector<a_handler_block> handler_blocks;
// For each label passed: how many objects each open frame held there, so that a goto back
// to it destroys the objects built since.
std::unordered_map<a_label_ptr, std::vector<size_t>> objects_at_label;

// The temporaries of the full expression being lowered.
struct a_temporaries_frame {
  an_object_lifetime_ptr lifetime;
  std::vector<a_constructed_object> objects;
  int region_at_open;
  // The temporaries a reference keeps to the end of the block, built in this full
  // expression: their places among the innermost block's objects.
  std::vector<size_t> kept_by_reference{};
};
std::vector<a_temporaries_frame> temporaries_frames;
// While a new-initializer is lowered: the number of frames open then. Its temporaries in the
// innermost of them are built only when the allocation gave memory, so each gets a flag.
size_t new_initializer_frames = 0;

struct a_runtime_routines {
  a_routine_ptr vec_new = nullptr;
  a_routine_ptr vec_new_eh = nullptr;
  a_routine_ptr vec_delete = nullptr;
  a_routine_ptr array_delete = nullptr;
  a_routine_ptr vec_cctor = nullptr;
};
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

} // namespace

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

namespace {

an_expr_node_ptr lowered_arguments(an_expr_node_ptr args) {
  for (an_expr_node_ptr a = args; a != nullptr; a = a->next) {
    an_expr_node_ptr next = a->next;
    lower_cpp_expr(a, true);
    a->next = next;
  }
  return args;
}

// For each lowered constructor type of a class with virtual bases: how many pointers to
// virtual bases follow its object parameter.
std::unordered_map<a_type_ptr, size_t> hidden_parameter_counts;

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

} // namespace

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

// ---------------------------------------------------------------------------------------
// Constructor and destructor calls.

// A destructor takes its object and an int: bit 0 frees the object afterwards.
void add_destructor_flag(a_routine_ptr destructor) {
  lower_cpp_type(destructor->type);
  a_type_ptr type = f_skip_typerefs(destructor->type);
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  if (extra == nullptr || extra->param_type_list == nullptr)
    internal_error("add_destructor_flag: destructor without its object parameter");
  if (extra->param_type_list->next == nullptr)
    extra->param_type_list->next = alloc_param_type(integer_type(ik_int));
  define_implicit_destructor_if_needed(destructor);
}


an_expr_node_ptr destruction_call(a_routine_ptr destructor, an_expr_node_ptr address, a_type_ptr type,
                                  int flag) {
  add_destructor_flag(destructor);
  a_type_ptr plain = f_skip_typerefs(type);
  if (plain->kind == tk_array) {
    a_targ_size_t count = 0;
    a_type_ptr element = element_type_of(plain, &count);
    a_routine_ptr routine = with_further_params(
        find_or_make_runtime_routine("__vec_delete", &runtime.vec_delete, void_type(), void_pointer_type(),
                                     integer_type(ik_int), size_type()),
        {void_pointer_type(), integer_type(ik_int), integer_type(ik_int)});
    an_expr_node_ptr args = make_cast_node(address, void_pointer_type());
    args->next = make_integer_value_node(static_cast<long long>(count), ik_int);
    args->next->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
    args->next->next->next = routine_pointer_argument(destructor);
    args->next->next->next->next = make_integer_value_node(0, ik_int);
    args->next->next->next->next->next = make_integer_value_node(0, ik_int);
    return make_runtime_call(routine, args);
  }
  a_param_type_ptr object = f_skip_typerefs(destructor->type)->variant.routine.extra_info->param_type_list;
  an_expr_node_ptr args = add_cast_if_needed(address, object->type);
  args->next = make_integer_value_node(flag, ik_int);
  return call_of(destructor, args);
}

// The constructor that the array runtime may call with the object alone: a constructor of a
// class with virtual bases gets a routine that builds each element as a complete object.
a_routine_ptr element_constructor_taking_object(a_routine_ptr constructor, a_type_ptr element) {
  add_virtual_base_parameters(constructor);
  if (hidden_parameter_count(constructor) == 0)
    return constructor;
  return make_element_constructor(element, [constructor](an_expr_node_ptr self, an_insert_location *location) {
    a_dynamic_init_ptr each = alloc_dynamic_init(dik_constructor);
    each->variant.constructor.constructor = constructor;
    insert_construction(each, self, nullptr, location);
  });
}

namespace {

// Arrays of objects built in place: __vec_new(array, count, element size, constructor); with
// exceptions and a destructor, __vec_new_eh(..., destructor) destroys the elements built when
// a constructor throws.
an_expr_node_ptr array_construction_call(a_routine_ptr constructor, an_expr_node_ptr address, a_type_ptr type) {
  define_implicit_constructor_if_needed(constructor);
  a_targ_size_t count = 0;
  a_type_ptr element = element_type_of(type, &count);
  constructor = element_constructor_taking_object(constructor, element);
  a_type_ptr ctor_pointer = void_pointer_type();
  a_routine_ptr destructor = exceptions ? destructor_for_type(element) : nullptr;
  if (destructor != nullptr)
    add_destructor_flag(destructor);
  a_routine_ptr routine =
      destructor != nullptr
          ? with_further_params(find_or_make_runtime_routine("__vec_new_eh", &runtime.vec_new_eh,
                                                             void_pointer_type(), void_pointer_type(),
                                                             integer_type(ik_int), size_type()),
                                {void_pointer_type(), void_pointer_type()})
          : with_further_params(find_or_make_runtime_routine("__vec_new", &runtime.vec_new, void_pointer_type(),
                                                             void_pointer_type(), integer_type(ik_int),
                                                             size_type()),
                                {void_pointer_type()});
  an_expr_node_ptr args = make_cast_node(address, void_pointer_type());
  args->next = make_integer_value_node(static_cast<long long>(count), ik_int);
  args->next->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
  args->next->next->next = add_cast_if_needed(routine_pointer_argument(constructor), ctor_pointer);
  if (destructor != nullptr)
    args->next->next->next->next = routine_pointer_argument(destructor);
  return make_runtime_call(routine, args);
}

// Whether two constructors build objects of one class.
a_boolean same_class(a_routine_ptr a, a_routine_ptr b) {
  if (a == nullptr || b == nullptr)
    return false;
  return a->source_corresp.parent != nullptr && a->source_corresp.parent == b->source_corresp.parent;
}

a_boolean construction_is_only_table_pointers(a_routine_ptr constructor, a_type_ptr type) {
  return constructor != nullptr && constructor->compiler_generated && construction_is_implicit(type);
}

} // namespace

namespace {
a_routine_ptr default_constructor_of(a_type_ptr class_type);
a_routine_ptr constructor_with_default_arguments(a_type_ptr class_type, an_expr_node_ptr *args);
an_expr_node_ptr conditional_void(an_expr_node_ptr condition, an_expr_node_ptr then);
an_expr_node_ptr assign_variable(a_variable_ptr variable, an_expr_node_ptr value);
// The object an initialization built, which a temporary of it that throws while destroyed
// destroys first (a class with a destructor).
struct a_built_object {
  a_routine_ptr destructor;
  an_expr_node_ptr address;
  a_type_ptr type;
};
an_expr_node_ptr temporaries_destructions(const a_temporaries_frame &frame, an_expr_node_ptr *flags_cleared,
                                          const a_built_object *built = nullptr);
a_built_object built_object(an_expr_node_ptr address, a_type_ptr type);
an_expr_node_ptr collected_expression(const an_insert_location &location);
a_routine_ptr element_constructor(a_dynamic_init_ptr init, a_type_ptr element);
} // namespace

namespace {
// A routine that builds one element of an array of the type as the construction says.
a_routine_ptr element_construction_routine(a_dynamic_init_ptr construction, a_type_ptr array_type) {
  a_targ_size_t count = 0;
  a_type_ptr element = element_type_of(array_type, &count);
  return make_element_constructor(element, [construction](an_expr_node_ptr self, an_insert_location *location) {
    insert_construction(construction, self, nullptr, location);
  });
}
} // namespace

namespace {

// The elements or members of a brace list built so far: with exceptions, each with a
// destructor is a cleanup region from its construction until the whole object is built, so
// that a later element's constructor that throws destroys them.
// The regions share a flag, set while the list builds: the temporaries of the elements,
// whose regions were opened between theirs, reopen them when destroyed after the list.
struct a_list_regions {
  int first = -1;
  a_variable_ptr building = nullptr;
  void built(an_expr_node_ptr address, a_type_ptr type, an_insert_location *location) {
    if (!cleanup_regions_active())
      return;
    a_targ_size_t count = 0;
    a_routine_ptr destructor = destructor_for_type(element_type_of(type, &count));
    if (destructor == nullptr)
      return;
    add_destructor_flag(destructor);
    if (building == nullptr) {
      building = make_temporary(integer_type(ik_int));
      insert_expression(assign_variable(building, make_integer_value_node(1, ik_int)), location);
    }
    int region = -1;
    an_expr_node_ptr flag_record = nullptr;
    if (an_expr_node_ptr start = start_cleanup_region(destructor, false, copy_expr_tree(address, 0), type, building,
                                                      &region, &flag_record)) {
      if (flag_record != nullptr)
        insert_expression(flag_record, location);
      insert_expression(start, location);
    }
    if (first < 0)
      first = region;
  }
  // The object is built: its elements' regions end, the object's own follows.
  void done(an_insert_location *location) {
    if (building != nullptr)
      insert_expression(assign_variable(building, make_integer_value_node(0, ik_int)), location);
    if (first >= 0)
      if (an_expr_node_ptr state = end_cleanup_region(first))
        insert_expression(state, location);
  }
};

// A member or the elements that a brace list leaves out, value-initialized: by the default
// constructor (zeros first for a compiler-generated one), or zeros and then the parts and
// table pointers that a class without constructors needs.
void insert_left_out_construction(a_type_ptr type, an_expr_node_ptr address, an_insert_location *location) {
  a_targ_size_t count = 0;
  a_type_ptr element = element_type_of(type, &count);
  if (is_class_struct_union_type(element)) {
    an_expr_node_ptr args = nullptr;
    a_routine_ptr constructor = default_constructor_of(element);
    if (constructor == nullptr)
      constructor = constructor_with_default_arguments(element, &args);
    if (constructor != nullptr) {
      a_dynamic_init_ptr each = alloc_dynamic_init(dik_constructor);
      each->variant.constructor.constructor = constructor;
      each->variant.constructor.args = args;
      if (constructor->compiler_generated)
        zero_fill_memory(type, copy_expr_tree(address, 0), location);
      insert_construction(each, address, nullptr, location);
      return;
    }
  }
  zero_fill_memory(type, copy_expr_tree(address, 0), location);
  if (!is_class_struct_union_type(element) || (construction_is_implicit(element) && !type_holds_vptr(element)))
    return;
  if (f_skip_typerefs(type)->kind == tk_array) {
    // Each element by a routine, so that the array routine destroys those built when one throws.
    a_dynamic_init zero{};
    zero.kind = dik_zero;
    insert_expression(array_construction_call(element_constructor(&zero, element), address, type), location);
  } else if (!construction_is_implicit(type)) {
    insert_parts_construction(type, address, location);
  } else {
    insert_vptr_initializations(address, type, location);
  }
}

// One element of a brace list built at the address: its construction or its value.
void insert_list_element(a_constant_ptr value, an_expr_node_ptr address, an_insert_location *location) {
  if (value->kind == ck_dynamic_init) {
    insert_construction(value->variant.dynamic_init, address, nullptr, location);
  } else if (value->kind == ck_aggregate || value->kind == ck_string) {
    // A string for a character array member ({ "foo", 1 }): its characters in turn.
    a_dynamic_init_ptr nested = alloc_dynamic_init(dik_nonconstant_constant);
    nested->variant.constant =
        value->kind == ck_string ? string_as_characters(value, type_pointed_to(address->type)) : value;
    insert_construction(nested, address, nullptr, location);
  } else {
    add_init_assignment(nullptr, value, address, location);
  }
}

// A brace list for a structure whose members need construction or computed values: each
// member in order, then the members the list leaves out by their default construction (or
// zeros).
void insert_struct_list_construction(a_constant_ptr list, an_expr_node_ptr address, a_type_ptr type,
                                     an_insert_location *location) {
  a_type_ptr plain = f_skip_typerefs(type);
  auto member = [&](a_field_ptr field) { return make_field_access_node(copy_expr_tree(address, 0), field); };
  a_field_ptr field = next_named_field(plain->variant.class_struct_union.field_list);
  a_list_regions regions;
  for (a_constant_ptr e = list->variant.aggregate.first; e != nullptr; e = e->next) {
    if (e->kind == ck_designator) {
      field = e->variant.designator.field;
      continue;
    }
    if (field == nullptr)
      internal_error("insert_struct_list_construction: more elements than members");
    insert_list_element(e, member(field), location);
    regions.built(member(field), field->type, location);
    field = plain->kind == tk_union ? nullptr : next_named_field(field->next);
  }
  for (; field != nullptr; field = next_named_field(field->next)) {
    if (field->is_bit_field || field->type == nullptr)
      continue;
    insert_left_out_construction(field->type, member(field), location);
    regions.built(member(field), field->type, location);
  }
  regions.done(location);
}

} // namespace

namespace {

// A temporary of a conditional's branch that the object takes over: its construction, not
// destroyed at the end of the full expression.
a_dynamic_init_ptr branch_temporary(an_expr_node_ptr value) {
  if (value->kind != enk_dynamic_init || (value->variant.dynamic_init.flags & 0x1))
    return nullptr;
  a_dynamic_init_ptr init = value->variant.dynamic_init.dynamic_init;
  if (init == nullptr || init->variable != nullptr ||
      (init->kind != dik_constructor && init->kind != dik_expression && init->kind != dik_nonconstant_aggregate))
    return nullptr;
  return init;
}

// The throw of a conditional's branch "(throw, *(T *)0)" that gives the branch its class
// type, or null.
an_expr_node_ptr throw_branch(an_expr_node_ptr value) {
  if (value->kind != enk_operation || value->variant.operation.kind != eok_comma)
    return nullptr;
  an_expr_node_ptr thrown = value->variant.operation.operands;
  return thrown != nullptr && thrown->kind == enk_operation && thrown->variant.operation.kind == eok_throw
             ? thrown
             : nullptr;
}

// Whether each value a conditional chooses is built in place: a call returning it through
// the hidden pointer, a temporary, or a conditional of such values (at least one a call).
a_boolean conditional_builds_in_place(an_expr_node_ptr value, a_boolean *has_call) {
  if (is_hidden_result_call(value)) {
    *has_call = true;
    return true;
  }
  if (a_dynamic_init_ptr init = branch_temporary(value)) {
    if (init->kind != dik_constructor && is_hidden_result_call(init->variant.expr))
      *has_call = true;
    return true;
  }
  // A named object of the class is copied in.
  if (value->kind == enk_variable && is_class_struct_union_type(value->type))
    return true;
  if (throw_branch(value) != nullptr)
    return true;
  if (value->kind != enk_operation || value->variant.operation.kind != eok_question ||
      !is_class_struct_union_type(value->type))
    return false;
  an_expr_node_ptr test = value->variant.operation.operands;
  return test != nullptr && test->next != nullptr && test->next->next != nullptr &&
         conditional_builds_in_place(test->next, has_call) && conditional_builds_in_place(test->next->next, has_call);
}

// The right operand of a comma "(e, T(...))" whose class value is built in place (a call
// returning it through the hidden pointer, a temporary, a conditional among calls, such a
// comma), or null.
an_expr_node_ptr comma_built_operand(an_expr_node_ptr value) {
  if (value->kind != enk_operation || value->variant.operation.kind != eok_comma ||
      !is_class_struct_union_type(value->type) || throw_branch(value) != nullptr)
    return nullptr;
  an_expr_node_ptr left = value->variant.operation.operands;
  an_expr_node_ptr right = left != nullptr ? left->next : nullptr;
  if (right == nullptr)
    return nullptr;
  a_boolean has_call = false;
  if (is_hidden_result_call(right) || branch_temporary(right) != nullptr || comma_built_operand(right) != nullptr ||
      (right->kind == enk_operation && right->variant.operation.kind == eok_question &&
       conditional_builds_in_place(right, &has_call) && has_call))
    return right;
  return nullptr;
}

// The class's copy constructor, the user's or the compiler's, or null.
a_routine_ptr copy_constructor_of(a_type_ptr type) {
  a_type_ptr class_type = f_skip_typerefs(type);
  if (a_routine_ptr user = user_copy_constructor(class_type))
    return user;
  a_symbol_ptr cls = class_type->source_corresp.symbol;
  a_symbol_ptr constructors =
      cls != nullptr && cls->supplement.class_info != nullptr ? cls->supplement.class_info->constructor : nullptr;
  if (constructors == nullptr)
    return nullptr;
  a_symbol_ptr first = constructors->kind == sk_overloaded_function ? constructors->kind_data.overload_first
                                                                      : constructors;
  for (a_symbol_ptr f = first; f != nullptr; f = constructors->kind == sk_overloaded_function ? f->next : nullptr) {
    a_routine_ptr r = f->kind == sk_member_function ? f->kind_data.routine : nullptr;
    if (r != nullptr && is_copy_constructor_of(r, class_type))
      return r;
  }
  return nullptr;
}

// The expression that builds the value at the address.
an_expr_node_ptr value_built_at(an_expr_node_ptr value, an_expr_node_ptr address) {
  if (is_hidden_result_call(value)) {
    build_call_result_at(value, copy_expr_tree(address, 0));
    lower_cpp_expr(value, false);
    if (result_location_pending(value))
      internal_error("lower_call: missing location for result");
    value->next = nullptr;
    return value;
  }
  if (a_dynamic_init_ptr init = branch_temporary(value)) {
    if (init->destructor != nullptr)
      remove_from_destruction_list(init);
    init->destructor = nullptr;
    init->is_conditional = 0;
    if (init->kind == dik_nonconstant_aggregate)
      init->kind = dik_expression;
    an_insert_location location{ilk_collect_expression, nullptr};
    insert_construction(init, copy_expr_tree(address, 0), nullptr, &location);
    an_expr_node_ptr built = collected_expression(location);
    return built != nullptr ? built : void_of(make_integer_value_node(0, ik_int));
  }
  if (an_expr_node_ptr thrown = throw_branch(value)) {
    // Nothing is built: the branch throws.
    thrown->next = nullptr;
    lower_cpp_expr(thrown, false);
    return void_of(thrown);
  }
  if (an_expr_node_ptr right = comma_built_operand(value)) {
    // "(e, T(...))": e, then the value built in place.
    an_expr_node_ptr left = value->variant.operation.operands;
    left->next = nullptr;
    lower_cpp_expr(left, false);
    right->next = nullptr;
    return make_comma_node(void_of(left), void_of(value_built_at(right, address)));
  }
  if (value->kind == enk_variable) {
    // A copy of the named object, by the class's copy constructor or of its bytes.
    a_type_ptr type = value->type;
    value->next = nullptr;
    lower_cpp_expr(value, true);
    an_expr_node_ptr source = value->kind == enk_variable ? make_variable_address_node(value->variant.variable)
                              : value->kind == enk_operation && value->variant.operation.kind == eok_indirect
                                  ? value->variant.operation.operands
                                  : nullptr;
    if (source == nullptr)
      internal_error("lower_return_statement: copied object without an address");
    an_insert_location location{ilk_collect_expression, nullptr};
    if (a_routine_ptr constructor = copy_constructor_of(type)) {
      insert_copy_construction(constructor, copy_expr_tree(address, 0), add_cast_if_needed(source, make_pointer_type(type, 0)),
                               &location);
    } else {
      an_expr_node_ptr target = dereference_address_expr(copy_expr_tree(address, 0));
      target->type = rvalue_type(type);
      target->next = dereference_address_expr(source);
      target->next->type = rvalue_type(type);
      insert_expression(make_operation_node(eok_struct_assign, rvalue_type(type), target), &location);
    }
    return collected_expression(location);
  }
  an_expr_node_ptr test = value->variant.operation.operands;
  an_expr_node_ptr then = test->next;
  an_expr_node_ptr otherwise = then->next;
  test->next = nullptr;
  lower_cpp_expr(test, true);
  an_expr_node_ptr yes = void_of(value_built_at(then, address));
  an_expr_node_ptr no = void_of(value_built_at(otherwise, address));
  test->next = yes;
  yes->next = no;
  no->next = nullptr;
  return make_operation_node(eok_question, void_type(), test);
}

} // namespace

a_routine_ptr class_copy_constructor(a_type_ptr type) { return copy_constructor_of(type); }

// A class value built in place: made by a call that returns it through the hidden pointer,
// or chosen by a conditional among such calls, temporaries and named objects (copied).
a_boolean class_value_built_in_place(an_expr_node_ptr value) {
  if (value == nullptr)
    return false;
  a_boolean has_call = false;
  return is_hidden_result_call(value) || comma_built_operand(value) != nullptr ||
         (value->kind == enk_operation && value->variant.operation.kind == eok_question &&
          conditional_builds_in_place(value, &has_call));
}

// The value built at the address, inserted at the location; answers whether the value is
// one that is built in place.
a_boolean insert_call_result_construction(an_expr_node_ptr value, an_expr_node_ptr address,
                                          an_insert_location *location) {
  if (!class_value_built_in_place(value))
    return false;
  insert_expression(value_built_at(value, address), location);
  return true;
}

// The construction of a dynamic initialization's object at the address, inserted at the
// location. The source of an implicit copy is `source` (flag bit 0).
void insert_construction(a_dynamic_init_ptr init, an_expr_node_ptr address, an_expr_node_ptr source,
                         an_insert_location *location) {
  if (temporaries_frames.empty() && (init->kind == dik_expression || init->kind == dik_nonconstant_aggregate ||
                                     init->kind == dik_nonconstant_constant)) {
    // The temporaries of an initializer (all elements of a brace list) die after it.
    temporaries_frames.push_back(a_temporaries_frame{init->temporaries_lifetime, {}, current_cleanup_region()});
    an_insert_location inner{ilk_collect_expression, nullptr};
    insert_construction(init, address, source, &inner);
    an_expr_node_ptr construction = collected_expression(inner);
    a_temporaries_frame frame = temporaries_frames.back();
    temporaries_frames.pop_back();
    an_expr_node_ptr flags_cleared = nullptr;
    a_built_object built = is_pointer_type(address->type) ? built_object(address, type_pointed_to(address->type))
                                                          : a_built_object{nullptr, nullptr, nullptr};
    if (an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared, &built))
      construction = construction != nullptr ? make_comma_node(construction, destructions) : destructions;
    if (flags_cleared != nullptr && construction != nullptr)
      construction = make_comma_node(flags_cleared, construction);
    if (construction != nullptr)
      insert_expression(construction, location);
    return;
  }
  a_type_ptr type = type_pointed_to(address->type);
  a_targ_size_t zero_count = 0;
  // A pointer to member (a member's initializer) is assigned in its lowered form.
  if (f_skip_typerefs(type)->kind == tk_ptr_to_member)
    lower_cpp_type(type);
  switch (init->kind) {
  case dik_none:
    return;
  case dik_zero:
    // Value initialization: the parts of a class without constructors of its own that need
    // building are built after the zeros.
    zero_fill_memory(type, copy_expr_tree(address, 0), location);
    if (is_class_struct_union_type(element_type_of(type, &zero_count)) && !construction_is_implicit(type))
      insert_parts_construction(type, address, location);
    return;
  case dik_constant:
    add_init_assignment(init, nullptr, address, location);
    return;
  case dik_expression:
    if (insert_call_result_construction(init->variant.expr, address, location))
      return;
    lower_cpp_expr(init->variant.expr, true);
    add_init_assignment(init, nullptr, address, location);
    return;
  case dik_bitwise_copy: {
    if (source == nullptr)
      internal_error("insert_construction: bitwise copy without a source");
    an_expr_node_ptr object = dereference_address_expr(address);
    object->type = type;
    object->next = dereference_address_expr(source);
    object->next->type = type;
    insert_expression(make_operation_node(eok_struct_assign, type, object), location);
    return;
  }
  case dik_nonconstant_aggregate:
    if (init->variant.expr != nullptr && f_skip_typerefs(type)->kind != tk_array) {
      if (insert_call_result_construction(init->variant.expr, address, location))
        return;
      // A call returning the object: its value is copied in.
      lower_cpp_expr(init->variant.expr, true);
      a_dynamic_init value = *init;
      value.kind = dik_expression;
      add_init_assignment(&value, nullptr, address, location);
      return;
    }
    // fall through
  case dik_nonconstant_constant: {
    // An array member or element run: one repeat of the element's construction.
    a_constant_ptr c = init->variant.constant;
    if (init->kind == dik_nonconstant_constant && c != nullptr && c->kind == ck_aggregate &&
        c->variant.aggregate.first != nullptr && c->variant.aggregate.first->next == nullptr &&
        c->variant.aggregate.first->kind == ck_init_repeat) {
      a_constant_ptr element = c->variant.aggregate.first->variant.init_repeat.constant;
      if (element != nullptr && element->kind == ck_dynamic_init &&
          element->variant.dynamic_init->kind == dik_constructor) {
        a_dynamic_init_ptr each = element->variant.dynamic_init;
        a_routine_ptr constructor = each->variant.constructor.constructor;
        // "m()" of an array whose elements' default constructor the compiler declared: the
        // elements are zeroed before it builds them.
        if ((each->construction_flags & 0x4) && constructor != nullptr && constructor->compiler_generated)
          zero_fill_memory(type, copy_expr_tree(address, 0), location);
        if (each->variant.constructor.args != nullptr) {
          // Default arguments: a routine taking only the object supplies them.
          insert_expression(array_construction_call(element_construction_routine(each, type), address, type),
                            location);
          return;
        }
        if (construction_is_only_table_pointers(constructor, type)) {
          if (type_holds_vptr(type))
            insert_vptr_initializations(address, type, location);
          return;
        }
        insert_expression(array_construction_call(constructor, address, type), location);
        return;
      }
    }
    if (c != nullptr && c->kind == ck_aggregate && f_skip_typerefs(type)->kind == tk_array) {
      // A list for an array of objects ("S a[3] = {"x", S(2)}"): each element in order, the
      // elements the list leaves out by their default construction.
      a_type_ptr element_type = f_skip_typerefs(type)->variant.array.element_type;
      a_type_ptr element_pointer = make_pointer_type(element_type, 0);
      long long index = 0;
      auto elements = [&](a_targ_size_t count) {
        a_type_ptr run = alloc_type(tk_array);
        run->variant.array.element_type = element_type;
        run->variant.array.number_of_elements = count;
        set_type_size(run);
        return run;
      };
      auto element_address = [&](long long at) {
        an_expr_node_ptr element = make_cast_node(copy_expr_tree(address, 0), element_pointer);
        if (at == 0)
          return element;
        element->next = make_integer_value_node(at, an_integer_kind(targ_ptrdiff_t_int_kind));
        return make_operation_node(eok_padd, element_pointer, element);
      };
      a_list_regions regions;
      for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next) {
        a_constant_ptr value = e->kind == ck_init_repeat ? e->variant.init_repeat.constant : e;
        long long count = e->kind == ck_init_repeat ? static_cast<long long>(e->variant.init_repeat.count) : 1;
        if (value == nullptr) {
          index += count;
          continue;
        }
        if (count > 1 && value->kind == ck_dynamic_init && value->variant.dynamic_init->kind == dik_constructor) {
          // A run of one construction: the array routine over the run.
          a_type_ptr run = elements(static_cast<a_targ_size_t>(count));
          an_expr_node_ptr run_address = make_cast_node(element_address(index), make_pointer_type(run, 0));
          insert_construction(value->variant.dynamic_init, run_address, nullptr, location);
          regions.built(run_address, run, location);
          index += count;
          continue;
        }
        for (long long k = 0; k < count; ++k, ++index) {
          insert_list_element(value, element_address(index), location);
          regions.built(element_address(index), element_type, location);
        }
      }
      a_targ_size_t bound = f_skip_typerefs(type)->variant.array.number_of_elements;
      if (index < static_cast<long long>(bound)) {
        // The elements after the list: default construction, or zeros for a class without
        // constructors.
        a_type_ptr rest = elements(bound - static_cast<a_targ_size_t>(index));
        an_expr_node_ptr rest_address = make_cast_node(element_address(index), make_pointer_type(rest, 0));
        insert_left_out_construction(rest, rest_address, location);
      }
      regions.done(location);
      return;
    }
    if (c != nullptr && c->kind == ck_aggregate && is_class_struct_union_type(type)) {
      insert_struct_list_construction(c, address, type, location);
      return;
    }
    internal_error("insert_construction: this initialization of an array of objects is not built");
  }
  case dik_constructor: {
    a_routine_ptr constructor = init->variant.constructor.constructor;
    // A base subobject's virtual-base pointers come from its builder; a complete object's are null.
    std::vector<an_expr_node_ptr> virtual_base_args;
    virtual_base_args.swap(pending_virtual_base_arguments);
    add_virtual_base_parameters(constructor);
    a_boolean zero_first = (init->construction_flags & 0x4) && constructor != nullptr && constructor->compiler_generated;
    if (f_skip_typerefs(type)->kind == tk_array) {
      if (zero_first)
        zero_fill_memory(type, copy_expr_tree(address, 0), location);
      if (init->variant.constructor.args != nullptr) {
        insert_expression(array_construction_call(element_construction_routine(init, type), address, type),
                          location);
        return;
      }
      if (construction_is_only_table_pointers(constructor, type)) {
        if (type_holds_vptr(type))
          insert_vptr_initializations(address, type, location);
        return;
      }
      insert_expression(array_construction_call(constructor, address, type), location);
      return;
    }
    if (zero_first) {
      // A base subobject with virtual bases has them elsewhere in the object: only its own
      // part is zeroed, and its transfer field keeps the part of the virtual-base table that
      // its builder stored there.
      a_type_ptr plain = f_skip_typerefs(type);
      a_class_type_supplement_ptr extra = is_class_struct_union_type(plain)
                                              ? plain->variant.class_struct_union.extra_info
                                              : nullptr;
      if (!virtual_base_args.empty() && extra != nullptr && plain->variant.class_struct_union.has_virtual_bases) {
        a_variable_ptr kept = nullptr;
        if (virtual_base_table_part_size(plain) != 0) {
          an_expr_node_ptr field = transfer_field_lvalue(copy_expr_tree(address, 0), plain);
          kept = make_temporary(field->type);
          insert_expression(assign_variable(kept, field), location);
        }
        if (extra->non_virtual_size != 0)
          insert_zero_fill_call(copy_expr_tree(address, 0), extra->non_virtual_size, location);
        if (kept != nullptr) {
          an_expr_node_ptr field = transfer_field_lvalue(copy_expr_tree(address, 0), plain);
          field->next = make_variable_node(kept);
          insert_expression(make_operation_node(eok_passign, field->type, field), location);
        }
      } else {
        zero_fill_memory(type, copy_expr_tree(address, 0), location);
      }
    }
    if (construction_is_only_table_pointers(constructor, type) && init->variant.constructor.args == nullptr &&
        !(init->construction_flags & 0x1)) {
      if (type_holds_vptr(type))
        insert_vptr_initializations(address, type, location);
      return;
    }
    if (constructor == nullptr)
      internal_error("add_constructor_call: no constructor");
    an_expr_node_ptr only = init->variant.constructor.args;
    while (only != nullptr && only->next == nullptr && only->kind == enk_operation &&
           (only->variant.operation.kind == eok_address_of_temp || only->variant.operation.kind == eok_cast))
      only = only->variant.operation.operands;
    if (only != nullptr && init->variant.constructor.args->next == nullptr && only->kind == enk_dynamic_init &&
        only->variant.dynamic_init.dynamic_init != nullptr &&
        only->variant.dynamic_init.dynamic_init->kind == dik_constructor &&
        same_class(only->variant.dynamic_init.dynamic_init->variant.constructor.constructor, constructor)) {
      // A copy of a temporary of its own class: the temporary is built in place instead, as
      // the copy may be elided.
      pending_virtual_base_arguments = virtual_base_args;
      insert_construction(only->variant.dynamic_init.dynamic_init, address, source, location);
      return;
    }
    if (only != nullptr && init->variant.constructor.args->next == nullptr &&
        is_copy_constructor_of(constructor, f_skip_typerefs(type))) {
      // A copy of a call's result returned through the hidden pointer: the call builds it here.
      an_expr_node_ptr value = only;
      a_dynamic_init_ptr held = value->kind == enk_dynamic_init && !(value->variant.dynamic_init.flags & 0x1)
                                    ? value->variant.dynamic_init.dynamic_init
                                    : nullptr;
      if (held != nullptr && held->variable == nullptr &&
          (held->kind == dik_expression || held->kind == dik_nonconstant_aggregate))
        value = held->variant.expr;
      if (insert_call_result_construction(value, address, location))
        return;
    }
    lower_cpp_type(constructor->type);
    define_implicit_constructor_if_needed(constructor);
    a_param_type_ptr params = f_skip_typerefs(constructor->type)->variant.routine.extra_info->param_type_list;
    an_expr_node_ptr args = add_cast_if_needed(address, params->type);
    an_expr_node_ptr *args_tail = &args->next;
    a_param_type_ptr hidden = params->next;
    for (size_t i = 0, n = hidden_parameter_count(constructor); i < n && hidden != nullptr; ++i, hidden = hidden->next) {
      an_expr_node_ptr pointer = i < virtual_base_args.size()
                                     ? add_cast_if_needed(virtual_base_args[i], hidden->type)
                                     : make_cast_node(make_integer_value_node(0, ik_int), hidden->type);
      pointer->next = nullptr;
      *args_tail = pointer;
      args_tail = &pointer->next;
    }
    // Temporaries of the arguments die after the construction unless a full expression
    // around it destroys them.
    a_boolean own_temporaries = temporaries_frames.empty();
    if (own_temporaries)
      temporaries_frames.push_back(a_temporaries_frame{init->temporaries_lifetime, {}, current_cleanup_region()});
    an_expr_node_ptr rest = lowered_arguments(init->variant.constructor.args);
    if (init->construction_flags & 0x1) {
      if (source == nullptr)
        internal_error("add_constructor_call: implicit copy without a source");
      a_param_type_ptr declared = declared_parameters(constructor);
      a_type_ptr source_type = declared != nullptr ? declared->type : void_pointer_type();
      an_expr_node_ptr extra = add_cast_if_needed(source, source_type);
      extra->next = rest;
      rest = extra;
    }
    *args_tail = rest;
    an_expr_node_ptr call = call_of(constructor, args);
    if (own_temporaries) {
      a_temporaries_frame frame = temporaries_frames.back();
      temporaries_frames.pop_back();
      an_expr_node_ptr flags_cleared = nullptr;
      a_built_object built = built_object(address, type);
      an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared, &built);
      if (destructions != nullptr)
        call = make_comma_node(call, destructions);
      if (flags_cleared != nullptr)
        call = make_comma_node(flags_cleared, call);
    }
    insert_expression(call, location);
    return;
  }
  default:
    internal_error("add_constructor_call: bad kind");
  }
}

// ---------------------------------------------------------------------------------------
// Destructions at the exits of blocks.

namespace {

a_boolean statement_holds_label(a_statement_ptr s, a_label_ptr label);

a_boolean list_holds_label(a_statement_ptr first, a_label_ptr label) {
  for (a_statement_ptr s = first; s != nullptr; s = s->next)
    if (statement_holds_label(s, label))
      return true;
  return false;
}

a_boolean statement_holds_label(a_statement_ptr s, a_label_ptr label) {
  if (s == nullptr)
    return false;
  switch (s->kind) {
  case stmk_label:
    return s->variant.label_stmt.label == label;
  case stmk_if:
    return statement_holds_label(s->variant.if_stmt.then_statement, label) ||
           statement_holds_label(s->variant.if_stmt.else_statement, label);
  case stmk_while:
  case stmk_do:
    return statement_holds_label(s->variant.loop.body, label);
  case stmk_for:
    return statement_holds_label(s->variant.for_loop.body, label);
  case stmk_block:
    return list_holds_label(s->variant.block.statements, label);
  case stmk_switch:
    for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
      if (list_holds_label(c->statements, label))
        return true;
    return statement_holds_label(s->variant.switch_stmt.body, label);
  default:
    return false;
  }
}

// The destructions of the frames from the innermost down to (not including) frame `stop`,
// newest object first; then those of frame `stop` - 1 from its object `kept` on. A handler
// left ends there, after its own objects.
// The objects of the frames from `stop` on destroyed, newest first. A return that has built
// its result (`result`, or the named return object once passed) keeps it a cleanup region
// while the locals are destroyed: one opened anew outside each local's, so that a destructor
// that throws has the result destroyed too.
void insert_destructions(size_t stop, a_boolean leaving, an_insert_location *location,
                         size_t kept = SIZE_MAX, a_boolean returning = false,
                         const a_built_object *result = nullptr) {
  a_built_object returned{};
  a_boolean guarded = result != nullptr && result->destructor != nullptr && result->address != nullptr &&
                      cleanup_regions_active();
  if (guarded)
    returned = *result;
  for (size_t i = cleanup_frames.size(); i > 0 && (i > stop || (i == stop && kept != SIZE_MAX));
       --i) {
    const a_cleanup_frame &frame = cleanup_frames[i - 1];
    size_t first = i == stop ? kept : 0;
    for (size_t j = frame.objects.size(); j > first; --j) {
      const a_constructed_object &object = frame.objects[j - 1];
      // The named return object becomes the result.
      if (returning && named_return_object != nullptr && object.address->kind == enk_variable_address &&
          object.address->variant.variable == named_return_object) {
        if (an_expr_node_ptr state = end_cleanup_region(object.region))
          insert_expression(state, location);
        if (!guarded && object.region >= 0) {
          returned = a_built_object{object.init->destructor, object.address, object.type};
          guarded = true;
        }
        continue;
      }
      if (guarded && object.region >= 0) {
        set_current_cleanup_region(enclosing_cleanup_region(object.region));
        int region = -1;
        if (an_expr_node_ptr start = start_cleanup_region(returned.destructor, false,
                                                          copy_expr_tree(returned.address, 0), returned.type,
                                                          nullptr, &region, nullptr))
          insert_expression(start, location);
      } else if (an_expr_node_ptr state = end_cleanup_region(object.region)) {
        insert_expression(state, location);
      }
      an_expr_node_ptr call =
          destruction_call(object.init->destructor, copy_expr_tree(object.address, 0), object.type, 2);
      insert_expression(call, location);
    }
    if (leaving && frame.handler && i > stop)
      insert_expression(free_thrown_object_call(), location);
  }
}

a_boolean frames_have_work(size_t stop, size_t kept = SIZE_MAX) {
  if (stop > 0 && kept < cleanup_frames[stop - 1].objects.size())
    return true;
  for (size_t i = stop; i < cleanup_frames.size(); ++i)
    if (!cleanup_frames[i].objects.empty() || cleanup_frames[i].handler)
      return true;
  return false;
}

} // namespace

void open_cleanup_frame(a_statement_ptr block) {
  for (size_t i = 0; i < handler_blocks.size(); ++i)
    if (handler_blocks[i].block == block) {
      a_handler_block handler = handler_blocks[i];
      handler_blocks.erase(handler_blocks.begin() + static_cast<long>(i));
      cleanup_frames.push_back(a_cleanup_frame{block, {}, current_cleanup_region(), true});
      // The copy of the caught object is the block's first object.
      if (a_variable_ptr parameter = handler.parameter) {
        a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
        kept->destructor = destructor_for_type(parameter->type);
        if (an_expr_node_ptr region =
                note_constructed_object(kept, make_variable_address_node(parameter), parameter->type)) {
          an_insert_location location;
          set_insert_location(handler.constructed_at, &location);
          insert_expression(region, &location);
        }
      }
      return;
    }
  cleanup_frames.push_back(a_cleanup_frame{block, {}, current_cleanup_region(), false});
}

// The block of a handler: a jump out of it ends the handler once the block's objects are
// destroyed. A parameter that is a class object with a destructor was built by the
// statements up to `constructed_at`, at the block's start.
void note_handler_block(a_statement_ptr block, a_variable_ptr parameter, a_statement_ptr constructed_at) {
  if (block != nullptr && block->kind == stmk_block)
    handler_blocks.push_back(a_handler_block{block, constructed_at != nullptr ? parameter : nullptr, constructed_at});
}

// The user-written copy constructor of a class, or null.
a_routine_ptr user_copy_constructor(a_type_ptr class_type) {
  class_type = f_skip_typerefs(class_type);
  a_symbol_ptr cls = class_type->source_corresp.symbol;
  a_symbol_ptr constructors =
      cls != nullptr && cls->supplement.class_info != nullptr ? cls->supplement.class_info->constructor : nullptr;
  if (constructors == nullptr)
    return nullptr;
  a_symbol_ptr first = constructors->kind == sk_overloaded_function ? constructors->kind_data.overload_first
                                                                      : constructors;
  for (a_symbol_ptr f = first; f != nullptr; f = constructors->kind == sk_overloaded_function ? f->next : nullptr) {
    a_routine_ptr r = f->kind == sk_member_function ? f->kind_data.routine : nullptr;
    if (r == nullptr || r->compiler_generated)
      continue;
    a_param_type_ptr source = declared_parameters(r);
    if (source == nullptr || (!is_pointer_type(source->type) && !is_reference_type(source->type)) ||
        f_skip_typerefs(type_pointed_to(source->type)) != class_type)
      continue;
    a_param_type_ptr rest = source->next;
    while (rest != nullptr && rest->has_default_arg)
      rest = rest->next;
    if (rest == nullptr)
      return r;
  }
  return nullptr;
}

// Whether copying an object of the type is a copy of its bytes: no user-written copy
// constructor in it, its bases or members, and no virtual base.
a_boolean copy_is_bitwise(a_type_ptr type) {
  type = f_skip_typerefs(type);
  while (type->kind == tk_array)
    type = f_skip_typerefs(type->variant.array.element_type);
  if (!is_class_struct_union_type(type))
    return true;
  if (user_copy_constructor(type) != nullptr)
    return false;
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next)
    if (b->is_virtual || !copy_is_bitwise(b->type))
      return false;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (f->type != nullptr && !copy_is_bitwise(f->type))
      return false;
  return true;
}

// The copy of the object at `source` into the object at `address` by the class's copy
// constructor, at the location.
void insert_copy_construction(a_routine_ptr constructor, an_expr_node_ptr address, an_expr_node_ptr source,
                              an_insert_location *location) {
  a_dynamic_init copy{};
  copy.kind = dik_constructor;
  copy.variant.constructor.constructor = constructor;
  copy.construction_flags = 0x1;
  insert_construction(&copy, address, source, location);
}

// The end of a block: its objects are destroyed after its last statement, unless that
// statement leaves the block.
void close_cleanup_frame(a_statement_ptr block) {
  if (cleanup_frames.empty() || cleanup_frames.back().block != block)
    internal_error("close_cleanup_frame: frames out of order");
  if (!cleanup_frames.back().objects.empty()) {
    a_statement_ptr last = block->variant.block.statements;
    while (last != nullptr && last->next != nullptr)
      last = last->next;
    if (last == nullptr || (last->kind != stmk_return && last->kind != stmk_goto)) {
      an_insert_location location;
      if (last == nullptr) {
        set_block_start_insert_location(block, &location);
      } else {
        set_insert_location(last, &location);
        location.kind = ilk_after_statement;
        location.target = last;
      }
      insert_destructions(cleanup_frames.size() - 1, false, &location);
    }
  }
  set_current_cleanup_region(cleanup_frames.back().region_at_open);
  cleanup_frames.pop_back();
  if (cleanup_frames.empty())
    objects_at_label.clear();
}

void note_label_passed(a_label_ptr label) {
  std::vector<size_t> &counts = objects_at_label[label];
  counts.clear();
  for (const a_cleanup_frame &frame : cleanup_frames)
    counts.push_back(frame.objects.size());
}

an_expr_node_ptr note_constructed_object(a_dynamic_init_ptr init, an_expr_node_ptr address, a_type_ptr type) {
  if (init == nullptr || init->destructor == nullptr)
    return nullptr;
  if (cleanup_frames.empty())
    internal_error("note_constructed_object: no block open");
  a_constructed_object object{init, copy_expr_tree(address, 0), type, nullptr};
  an_expr_node_ptr region =
      start_cleanup_region(init->destructor, false, copy_expr_tree(address, 0), type, nullptr, &object.region, nullptr);
  cleanup_frames.back().objects.push_back(object);
  return region;
}

namespace {
void jump_destructions(a_statement_ptr statement, const a_built_object *result);
} // namespace

// A jump out of blocks: the objects of the blocks that do not hold the target are destroyed
// before it. A return leaves them all; its value is computed first.
void lower_jump_destructions(a_statement_ptr statement) { jump_destructions(statement, nullptr); }

namespace {
// The same for a return whose result, built already, is `result` (or null).
void jump_destructions(a_statement_ptr statement, const a_built_object *result) {
  if (cleanup_frames.empty())
    return;
  size_t stop = 0;
  size_t kept = SIZE_MAX;
  if (statement->kind == stmk_goto) {
    a_label_ptr label = statement->variant.goto_stmt.label;
    for (size_t i = cleanup_frames.size(); i > 0; --i)
      if (list_holds_label(cleanup_frames[i - 1].block->variant.block.statements, label)) {
        stop = i;
        break;
      }
    // A jump back to a label: the objects of its frame built since the label are destroyed.
    auto passed = objects_at_label.find(label);
    if (stop > 0 && passed != objects_at_label.end() && passed->second.size() >= stop)
      kept = passed->second[stop - 1];
  }
  if (!frames_have_work(stop, kept))
    return;
  a_statement_ptr block = alloc_statement(stmk_block);
  block->position = statement->position;
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  a_statement_ptr jump = alloc_statement(stmk_return);
  *jump = *statement;
  jump->next = nullptr;
  if (statement->kind == stmk_return && jump->expr != nullptr) {
    a_type_ptr type = jump->expr->type;
    if (type != nullptr && !is_void_type(type)) {
      a_variable_ptr value = make_temporary(type);
      an_expr_node_ptr target = make_variable_node(value);
      target->next = jump->expr;
      insert_expression(make_operation_node(which_binary_operator(tok_assign, rvalue_type(type)), type, target),
                        &location);
      jump->expr = make_variable_node(value);
    } else {
      insert_expression(jump->expr, &location);
      jump->expr = nullptr;
    }
  }
  // The code after the jump stands where the jump stood.
  int region = current_cleanup_region();
  insert_destructions(stop, true, &location, kept, statement->kind == stmk_return, result);
  set_current_cleanup_region(region);
  insert_statement(jump, &location);
  overwrite_statement(block, statement);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Named return values.

namespace {

// Whether the routine is a copy constructor of the class, the user's or the compiler's.
a_boolean is_copy_constructor_of(a_routine_ptr r, a_type_ptr class_type) {
  if (r->special_kind != 1 || f_skip_typerefs(static_cast<a_type_ptr>(r->source_corresp.parent)) != class_type)
    return false;
  a_param_type_ptr source = declared_parameters(r);
  if (source == nullptr || (!is_pointer_type(source->type) && !is_reference_type(source->type)) ||
      f_skip_typerefs(type_pointed_to(source->type)) != class_type)
    return false;
  for (a_param_type_ptr rest = source->next; rest != nullptr; rest = rest->next)
    if (!rest->has_default_arg)
      return false;
  return true;
}

// The local object of the class that a returned expression copies, or null.
a_variable_ptr returned_local_object(an_expr_node_ptr expr, a_type_ptr class_type) {
  while (expr != nullptr && expr->kind == enk_object_lifetime)
    expr = expr->variant.object_lifetime.expr;
  if (expr != nullptr && expr->kind == enk_dynamic_init) {
    a_dynamic_init_ptr init = expr->variant.dynamic_init.dynamic_init;
    if (init == nullptr || init->kind != dik_constructor || init->variant.constructor.args == nullptr ||
        init->variant.constructor.args->next != nullptr)
      return nullptr;
    a_routine_ptr constructor = init->variant.constructor.constructor;
    if (constructor == nullptr || !is_copy_constructor_of(constructor, class_type))
      return nullptr;
    expr = init->variant.constructor.args;
    while (expr->kind == enk_operation && expr->variant.operation.operands != nullptr &&
           expr->variant.operation.operands->next == nullptr &&
           (expr->variant.operation.kind == eok_cast || expr->variant.operation.kind == eok_address_of_temp))
      expr = expr->variant.operation.operands;
    if (expr->kind != enk_variable_address)
      return nullptr;
  } else if (expr == nullptr || expr->kind != enk_variable) {
    return nullptr;
  }
  a_variable_ptr v = expr->variant.variable;
  if (v == nullptr || v->storage_class != sc_auto || v->is_parameter || v->is_temporary ||
      !v->source_corresp.is_local || f_skip_typerefs(v->type) != class_type ||
      (get_type_qualifiers(v->type, true) & TQ_VOLATILE) != 0)
    return nullptr;
  return v;
}

// Gathers the returns of a body; false when a try block makes the walk give up.
a_boolean collect_returns(a_statement_ptr s, std::vector<a_statement_ptr> &returns) {
  for (; s != nullptr; s = s->next) {
    switch (s->kind) {
    case stmk_return:
      returns.push_back(s);
      break;
    case stmk_if:
      if (!collect_returns(s->variant.if_stmt.then_statement, returns) ||
          !collect_returns(s->variant.if_stmt.else_statement, returns))
        return false;
      break;
    case stmk_while:
    case stmk_do:
      if (!collect_returns(s->variant.loop.body, returns))
        return false;
      break;
    case stmk_for:
      if (!collect_returns(s->variant.for_loop.body, returns))
        return false;
      break;
    case stmk_block:
      if (!collect_returns(s->variant.block.statements, returns))
        return false;
      break;
    case stmk_switch:
      for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
        if (!collect_returns(c->statements, returns))
          return false;
      if (!collect_returns(s->variant.switch_stmt.body, returns))
        return false;
      break;
    case stmk_try_block:
      return false;
    default:
      break;
    }
  }
  return true;
}

} // namespace

// A routine returning a class object whose returns all return one local object of that class
// returns that object itself: the copy into the result is elided.
void begin_named_return_value(a_routine_ptr routine, an_il_scope_ptr scope) {
  named_return_object = nullptr;
  a_type_ptr result = routine != nullptr ? routine_return_value_type(routine->type) : nullptr;
  // A result returned through the hidden pointer: the type of the object it designates.
  if (result_pointer_variable != nullptr)
    result = type_pointed_to(result_pointer_variable->type);
  result = result != nullptr ? f_skip_typerefs(result) : nullptr;
  if (result == nullptr || !is_class_struct_union_type(result) || routine->special_kind == 1 ||
      routine->special_kind == 2 ||
      scope->block_statement == nullptr)
    return;
  std::vector<a_statement_ptr> returns;
  if (!collect_returns(scope->block_statement, returns) || returns.empty())
    return;
  a_variable_ptr chosen = nullptr;
  for (a_statement_ptr r : returns) {
    a_variable_ptr v = returned_local_object(r->expr, result);
    if (v == nullptr || (chosen != nullptr && v != chosen))
      return;
    chosen = v;
  }
  // Returned through the hidden pointer, the object is built where the result is.
  if (result_pointer_variable != nullptr && !named_result_can_be_redirected(chosen))
    return;
  named_return_object = chosen;
  for (a_statement_ptr r : returns)
    r->expr = make_variable_node(chosen);
}

void end_named_return_value() { named_return_object = nullptr; }

a_variable_ptr current_named_return_object() { return named_return_object; }

// ---------------------------------------------------------------------------------------
// Temporaries and full expressions.

namespace {

// Where an expression is collected: the first insertion becomes the expression, the others
// follow it in a comma chain.
an_expr_node_ptr collected_expression(const an_insert_location &location) {
  if (location.kind == ilk_collect_expression)
    return nullptr;
  return static_cast<an_expr_node_ptr>(location.target);
}

an_expr_node_ptr void_of(an_expr_node_ptr expr) {
  if (expr->type != nullptr && is_void_type(expr->type))
    return expr;
  return make_cast_node(expr, void_type());
}

// cond ? (void)then : (void)0
an_expr_node_ptr conditional_void(an_expr_node_ptr condition, an_expr_node_ptr then) {
  condition = make_controlling_comparison(condition);
  an_expr_node_ptr yes = void_of(then);
  condition->next = yes;
  yes->next = void_of(make_integer_value_node(0, ik_int));
  return make_operation_node(eok_question, void_type(), condition);
}

an_expr_node_ptr assign_variable(a_variable_ptr variable, an_expr_node_ptr value) {
  a_type_ptr type = rvalue_type(variable->type);
  an_expr_node_ptr target = make_variable_node(variable);
  target->next = add_cast_if_needed(value, type);
  target->next->next = nullptr;
  return make_operation_node(which_binary_operator(tok_assign, type), type, target);
}

// An array's elements are destroyed by their class's destructor.
a_built_object built_object(an_expr_node_ptr address, a_type_ptr type) {
  a_targ_size_t count = 0;
  a_type_ptr plain = element_type_of(type, &count);
  a_routine_ptr destructor = is_class_struct_union_type(plain) ? destructor_for_type(plain) : nullptr;
  if (destructor != nullptr)
    add_destructor_flag(destructor);
  return a_built_object{destructor, address, type};
}

// The destructions of a full expression's temporaries, newest first; those built on one
// branch only test their flag, which *flags_cleared sets to 0 before the expression. With
// the object the expression built (`built`), a temporary whose destructor throws has that
// object destroyed before the temporaries left: a region of it, opened anew outside each
// temporary's own before that one is destroyed, and closed after the last.
an_expr_node_ptr temporaries_destructions(const a_temporaries_frame &frame, an_expr_node_ptr *flags_cleared,
                                          const a_built_object *built) {
  an_expr_node_ptr destructions = nullptr;
  a_boolean guarded = false;
  if (built != nullptr && (built->destructor == nullptr || built->address == nullptr))
    built = nullptr;
  for (size_t j = frame.objects.size(); j > 0; --j) {
    const a_constructed_object &object = frame.objects[j - 1];
    an_expr_node_ptr call = destruction_call(object.init->destructor, copy_expr_tree(object.address, 0), object.type, 2);
    if (object.flag != nullptr) {
      call = conditional_void(make_variable_node(object.flag), call);
      an_expr_node_ptr clear = assign_variable(object.flag, make_integer_value_node(0, ik_int));
      if (object.flag_record != nullptr)
        clear = make_comma_node(clear, object.flag_record);
      *flags_cleared = *flags_cleared != nullptr ? make_comma_node(*flags_cleared, clear) : clear;
    }
    if (built != nullptr) {
      int region = -1;
      set_current_cleanup_region(object.region >= 0 ? enclosing_cleanup_region(object.region)
                                                    : current_cleanup_region());
      if (an_expr_node_ptr start = start_cleanup_region(built->destructor, false, copy_expr_tree(built->address, 0),
                                                        built->type, nullptr, &region, nullptr)) {
        call = make_comma_node(start, call);
        guarded = true;
      }
    } else if (an_expr_node_ptr state = end_cleanup_region(object.region)) {
      call = make_comma_node(state, call);
    }
    destructions = destructions != nullptr ? make_comma_node(destructions, call) : call;
  }
  if (guarded)
    if (an_expr_node_ptr state = cleanup_state_expr(frame.region_at_open))
      destructions = make_comma_node(destructions, state);
  // The temporaries a reference keeps stay cleanup regions after the expression: alone, their
  // regions stay live; after the expression's own temporaries, whose regions theirs were
  // opened inside, each opens anew on the region live before the expression.
  if (!frame.kept_by_reference.empty() && frame.objects.empty())
    return destructions;
  set_current_cleanup_region(frame.region_at_open);
  for (size_t at : frame.kept_by_reference) {
    if (cleanup_frames.empty() || at >= cleanup_frames.back().objects.size())
      internal_error("temporaries_destructions: kept temporary without its block");
    a_constructed_object &kept = cleanup_frames.back().objects[at];
    if (an_expr_node_ptr region = start_cleanup_region(kept.init->destructor, false, copy_expr_tree(kept.address, 0),
                                                       kept.type, nullptr, &kept.region, nullptr))
      destructions = destructions != nullptr ? make_comma_node(destructions, region) : region;
  }
  return destructions;
}

// The construction of one temporary as an expression: (construction, the temporary).
void lower_temporary(an_expr_node_ptr node) {
  a_dynamic_init_ptr init = node->variant.dynamic_init.dynamic_init;
  a_boolean address_wanted = (node->variant.dynamic_init.flags & 0x1) != 0;
  a_type_ptr type = node->type;
  if (address_wanted)
    type = type_pointed_to(type);
  if (init == nullptr)
    internal_error("lower_expr: temporary without an initialization");
  if (init->destructor == nullptr && init->variable == nullptr &&
      (init->kind == dik_expression || init->kind == dik_nonconstant_aggregate) &&
      init->variant.expr != nullptr && init->variant.expr->kind == enk_operation &&
      init->variant.expr->variant.operation.kind == eok_question && class_value_built_in_place(init->variant.expr)) {
    // A conditional's class value held for its address ("(c ? T(1) : T(2)).f()"): the branch
    // chosen builds its object here, so this temporary is the one destroyed, once built.
    if (a_routine_ptr destructor = destructor_for_type(type)) {
      init->destructor = destructor;
      init->is_conditional = 1;
    }
  }
  if (init->kind == dik_expression && init->destructor == nullptr) {
    lower_cpp_expr(init->variant.expr, true);
    if (!address_wanted) {
      overwrite_expr_node(node, init->variant.expr);
      return;
    }
  }
  // A temporary bound to a static reference is itself static, destroyed at the program's end.
  a_boolean static_lifetime = init->destructor != nullptr && init->lifetime != nullptr &&
                              (init->lifetime->kind == olk_global_static ||
                               init->lifetime->kind == olk_function_static);
  a_variable_ptr temporary = init->variable != nullptr ? init->variable
                             : static_lifetime           ? make_static_temporary(type)
                                                         : make_temporary(type);
  an_expr_node_ptr address = make_variable_address_node(temporary);
  an_insert_location location{ilk_collect_expression, nullptr};
  a_variable_ptr flag = nullptr;
  insert_construction(init, address, nullptr, &location);
  if (static_lifetime)
    register_needed_destruction(temporary, init->destructor, &location);
  an_expr_node_ptr construction = collected_expression(location);
  if (init->destructor != nullptr && !static_lifetime) {
    a_temporaries_frame *frame = temporaries_frames.empty() ? nullptr : &temporaries_frames.back();
    a_boolean extended = init->lifetime != nullptr && init->lifetime->kind != olk_expr_temporary;
    if (extended) {
      if (init->lifetime->kind != olk_block && init->lifetime->kind != olk_block_after_label)
        internal_error("lower_expr: temporary with a lifetime of another kind");
      if (an_expr_node_ptr region = note_constructed_object(init, address, type)) {
        construction = construction != nullptr ? make_comma_node(construction, region) : region;
        if (frame != nullptr)
          frame->kept_by_reference.push_back(cleanup_frames.back().objects.size() - 1);
      }
    } else if (frame == nullptr) {
      internal_error("lower_expr: temporary with a destructor outside a full expression");
    } else {
      a_boolean in_new_initializer =
          new_initializer_frames != 0 && new_initializer_frames == temporaries_frames.size();
      if (init->is_conditional || in_new_initializer) {
        flag = make_temporary(integer_type(ik_int));
        an_expr_node_ptr set = assign_variable(flag, make_integer_value_node(1, ik_int));
        construction = construction != nullptr ? make_comma_node(construction, set) : set;
      }
      a_constructed_object object{init, copy_expr_tree(address, 0), type, flag};
      if (an_expr_node_ptr region = start_cleanup_region(init->destructor, false, copy_expr_tree(address, 0), type,
                                                         flag, &object.region, &object.flag_record))
        construction = construction != nullptr ? make_comma_node(construction, region) : region;
      frame->objects.push_back(object);
    }
  }
  an_expr_node_ptr value = address_wanted ? make_variable_address_node(temporary) : make_variable_node(temporary);
  if (construction != nullptr)
    value = make_comma_node(void_of(construction), value);
  overwrite_expr_node(node, value);
}

// A full expression whose temporaries are destroyed at its end.
void lower_full_expression_lifetime(an_expr_node_ptr node, a_boolean value_used) {
  an_expr_node_ptr inner = node->variant.object_lifetime.expr;
  temporaries_frames.push_back(a_temporaries_frame{node->variant.object_lifetime.lifetime, {}, current_cleanup_region()});
  lower_cpp_expr(inner, value_used);
  a_temporaries_frame frame = temporaries_frames.back();
  temporaries_frames.pop_back();
  if (frame.objects.empty()) {
    overwrite_expr_node(node, inner);
    return;
  }
  an_expr_node_ptr flags_cleared = nullptr;
  an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared);
  a_type_ptr type = inner->type;
  an_expr_node_ptr result;
  if (!value_used || type == nullptr || is_void_type(type)) {
    result = make_comma_node(void_of(inner), destructions);
  } else {
    a_variable_ptr value = make_temporary(rvalue_type(type));
    result = make_comma_node(make_comma_node(assign_variable(value, inner), destructions), make_variable_node(value));
  }
  if (flags_cleared != nullptr)
    result = make_comma_node(flags_cleared, result);
  overwrite_expr_node(node, result);
}

} // namespace

// The expression of an initializer, lowered as a full expression of its own: answers the
// destructions of its temporaries, due right after the initialization (or null).
an_expr_node_ptr lower_initializer_expression(a_dynamic_init_ptr init) {
  temporaries_frames.push_back(a_temporaries_frame{init->temporaries_lifetime, {}, current_cleanup_region()});
  lower_cpp_expr(init->variant.expr, true);
  a_temporaries_frame frame = temporaries_frames.back();
  temporaries_frames.pop_back();
  an_expr_node_ptr flags_cleared = nullptr;
  an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared);
  if (flags_cleared != nullptr)
    init->variant.expr = make_comma_node(flags_cleared, init->variant.expr);
  return destructions;
}

// A return in a routine that returns its class result through the hidden pointer: the value
// is built in the object the pointer designates (a temporary returned is built there
// itself, the temporaries of the expression die after it), then the locals are destroyed
// and the return takes no value.
a_boolean lower_class_result_return(a_statement_ptr statement) {
  an_expr_node_ptr value = statement->expr;
  if (result_pointer_variable == nullptr || value == nullptr)
    return false;
  if (value->kind == enk_object_lifetime)
    value = value->variant.object_lifetime.expr;
  a_dynamic_init_ptr init = nullptr;
  if (value->kind == enk_variable && value->variant.variable == named_return_object && named_return_object != nullptr) {
    // The named return object is the result already.
    statement->expr = nullptr;
    lower_jump_destructions(statement);
    return true;
  }
  if (value->kind == enk_dynamic_init && !(value->variant.dynamic_init.flags & 0x1) &&
      value->variant.dynamic_init.dynamic_init != nullptr &&
      value->variant.dynamic_init.dynamic_init->variable == nullptr) {
    init = value->variant.dynamic_init.dynamic_init;
    // A value-initialized temporary ("return A();" of a class without constructors) is the
    // result itself: the caller destroys it.
    if (init->kind == dik_zero && init->destructor != nullptr) {
      remove_from_destruction_list(init);
      init->destructor = nullptr;
      init->is_conditional = 0;
    }
    if (init->destructor != nullptr)
      internal_error("lower_return_statement: returned temporary still to be destroyed");
  } else {
    init = alloc_dynamic_init(dik_expression);
    init->variant.expr = value;
  }
  an_insert_location location{ilk_collect_expression, nullptr};
  insert_construction(init, make_variable_node(result_pointer_variable), nullptr, &location);
  an_expr_node_ptr construction = collected_expression(location);
  statement->expr = nullptr;
  a_statement_ptr jump = statement;
  if (construction != nullptr) {
    a_source_position position = statement->position;
    wrap_statement_in_block(statement, &jump);
    statement->position = position;
    statement->variant.block.extra_info->compiler_made = 1;
    construction->flags2 |= ENF2_RESULT_NOT_USED;
    a_statement_ptr build = make_expr_statement(void_of(construction));
    build->position = position;
    build->next = jump;
    statement->variant.block.statements = build;
    a_built_object result = built_object(make_variable_node(result_pointer_variable),
                                         type_pointed_to(result_pointer_variable->type));
    jump_destructions(jump, &result);
    return true;
  }
  lower_jump_destructions(jump);
  return true;
}

namespace {

// ---------------------------------------------------------------------------------------
// new and delete.

a_boolean needs_array_runtime(a_type_ptr element) {
  element = f_skip_typerefs(element);
  return is_class_struct_union_type(element) &&
         (destructor_for_type(element) != nullptr || !construction_is_implicit(element) || type_holds_vptr(element));
}

// A class whose usual operator delete[] takes the size: its arrays keep their element count,
// so that the size of the whole allocation can be given back.
a_boolean array_delete_takes_size(a_type_ptr element) {
  element = f_skip_typerefs(element);
  if (!is_class_struct_union_type(element))
    return false;
  a_class_type_supplement_ptr extra = element->variant.class_struct_union.extra_info;
  return extra != nullptr && (extra->property_flags[1] & CIP2_ARRAY_DELETE_TAKES_SIZE) != 0;
}

// The routine that builds each element of an array new: the constructor, or a routine made
// for default arguments, or for the parts and table pointers of a class without constructors.
a_routine_ptr element_constructor(a_dynamic_init_ptr init, a_type_ptr element) {
  if (init == nullptr || init->kind == dik_none) {
    if (!is_class_struct_union_type(element))
      return nullptr;
    if (!construction_is_implicit(element))
      return make_element_constructor(element, [](an_expr_node_ptr self, an_insert_location *location) {
        insert_parts_construction(type_pointed_to(self->type), self, location);
      });
    if (type_holds_vptr(element))
      return make_element_constructor(element, [](an_expr_node_ptr self, an_insert_location *location) {
        insert_vptr_initializations(self, type_pointed_to(self->type), location);
      });
    return nullptr;
  }
  // new T[n]() of a class whose default constructor the compiler declared zeroes each
  // element first, as for a class without constructors.
  a_boolean zero_first = init->kind == dik_zero ||
                         (init->kind == dik_constructor && (init->construction_flags & 0x4) &&
                          init->variant.constructor.args == nullptr &&
                          init->variant.constructor.constructor->compiler_generated);
  if (zero_first && is_class_struct_union_type(element))
    // new T[n](): each element zero-filled, then built as its class needs.
    return make_element_constructor(element, [](an_expr_node_ptr self, an_insert_location *location) {
      a_type_ptr type = type_pointed_to(self->type);
      zero_fill_memory(type, copy_expr_tree(self, 0), location);
      if (!construction_is_implicit(type))
        insert_parts_construction(type, self, location);
      else if (type_holds_vptr(type))
        insert_vptr_initializations(self, type, location);
    });
  if (init->kind == dik_constructor)
    return init->variant.constructor.args != nullptr
               ? element_construction_routine(init, element)
               : element_constructor_taking_object(init->variant.constructor.constructor, element);
  if ((init->kind == dik_nonconstant_constant) && init->variant.constant != nullptr &&
      init->variant.constant->kind == ck_aggregate) {
    a_constant_ptr first = init->variant.constant->variant.aggregate.first;
    if (first != nullptr && first->kind == ck_init_repeat)
      first = first->variant.init_repeat.constant;
    if (first != nullptr && first->kind == ck_dynamic_init)
      return element_constructor(first->variant.dynamic_init, element);
  }
  internal_error("elem_dynamic_init: not ck_dynamic_init");
}

// The constructor the array runtime calls for each element of an array new, or null.
a_routine_ptr array_new_element_constructor(a_new_supplement_ptr s, a_type_ptr element) {
  a_routine_ptr constructor = element_constructor(s->init, element);
  // Table pointers alone are set by the compiler-declared constructor, defined for the run;
  // a zeroing constructor of new T[n]() stays.
  if (constructor != nullptr && construction_is_only_table_pointers(constructor, element) &&
      !type_holds_vptr(element) && !(s->init != nullptr && s->init->kind == dik_zero))
    constructor = nullptr;
  define_implicit_constructor_if_needed(constructor);
  return constructor;
}

an_expr_node_ptr hold_placement_arguments(an_expr_node_ptr args);
an_expr_node_ptr start_deallocation_record_region(a_routine_ptr dealloc, an_expr_node_ptr memory,
                                                  an_expr_node_ptr held, a_targ_size_t size, int *region);

// The non-allocating form "operator new[](size_t, void *)" of the global scope: it hands back
// the caller's memory, which is sized for the elements alone.
a_boolean is_non_allocating_array_new(a_routine_ptr routine) {
  if (routine == nullptr || routine->source_corresp.is_class_member)
    return false;
  a_routine_type_supplement_ptr extra = f_skip_typerefs(routine->type)->variant.routine.extra_info;
  if (extra == nullptr || extra->has_ellipsis)
    return false;
  a_param_type_ptr p = extra->param_type_list;
  if (p == nullptr || p->next == nullptr || p->next->next != nullptr)
    return false;
  a_type_ptr place = f_skip_typerefs(p->next->type);
  if (!is_pointer_type(place))
    return false;
  a_type_ptr target = type_pointed_to(place);
  return is_void_type(target) && get_type_qualifiers(target, true) == 0;
}

// Placement new[] of objects: the allocation routine gets the size plus the runtime's prefix,
// and "__placement_array_new" builds the elements after the prefix, where it keeps their count.
// Through the non-allocating form the memory is the caller's, sized for the elements alone:
// no prefix is asked for and "__vec_new" ("__vec_new_eh" for a class with a destructor)
// builds the elements at the address given, as g++ does.
// A null allocation gives a null result without construction. With exceptions, an element
// constructor that throws has the elements built so far destroyed (by the runtime) and the
// memory handed to the placement operator delete[] that matches the allocation, with the same
// placement arguments.
void lower_placement_array_new(an_expr_node_ptr node, an_expr_node_ptr args, a_type_ptr element) {
  a_new_supplement_ptr s = node->variant.new_supplement;
  a_type_ptr vp = void_pointer_type();
  a_boolean prefixed = !is_non_allocating_array_new(s->routine);
  if (prefixed && array_new_prefix_size == nullptr) {
    a_region_number saved = 0;
    switch_to_file_scope_region(&saved);
    a_variable_ptr v = alloc_variable(sc_extern);
    v->source_corresp.name = "__array_new_prefix_size";
    v->type = f_make_qualified_type(size_type(), TQ_CONST);
    add_to_variables_list_of_scope(v, il_header.file_scope);
    restore_region(saved);
    array_new_prefix_size = v;
  }
  if (prefixed)
    mark_as_needed(array_new_prefix_size, iek_variable);
  a_routine_ptr dealloc = s->dealloc_routine;
  if (dealloc != nullptr && !cleanup_regions_active())
    dealloc = nullptr;
  an_expr_node_ptr held_arguments = nullptr;
  if (dealloc != nullptr) {
    lower_cpp_type(dealloc->type);
    keep_called_routine(dealloc);
    held_arguments = hold_placement_arguments(args);
  }
  an_expr_node_ptr requested = args;
  an_expr_node_ptr placement = requested->next;
  requested->next = nullptr;
  a_variable_ptr bytes = make_temporary(size_type());
  an_expr_node_ptr result = assign_variable(bytes, make_cast_node(requested, size_type()));
  an_expr_node_ptr total = make_variable_node(bytes);
  if (prefixed) {
    an_expr_node_ptr prefix = make_variable_node(array_new_prefix_size);
    prefix->type = size_type();
    total->next = prefix;
    total = make_operation_node(eok_add, size_type(), total);
  }
  total->next = placement;
  a_variable_ptr block = make_temporary(vp);
  result = make_comma_node(result, assign_variable(block, make_cast_node(call_of(s->routine, total), vp)));
  // The elements start after the prefix.
  an_expr_node_ptr start = make_variable_node(block);
  if (prefixed) {
    a_type_ptr bytes_pointer = make_pointer_type(integer_type(ik_char), 0);
    start = make_cast_node(start, bytes_pointer);
    an_expr_node_ptr advance = make_variable_node(array_new_prefix_size);
    advance->type = size_type();
    start->next = advance;
    start = make_operation_node(eok_padd, bytes_pointer, start);
  }
  an_expr_node_ptr count = make_variable_node(bytes);
  if (element->size > 1) {
    count->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
    count = make_operation_node(eok_divide, size_type(), count);
  }
  a_routine_ptr constructor = array_new_element_constructor(s, element);
  a_routine_ptr destructor = destructor_for_type(element);
  if (destructor != nullptr)
    add_destructor_flag(destructor);
  a_routine_ptr routine =
      prefixed ? find_or_make_runtime_routine("__placement_array_new", &placement_array_new_routine, vp, vp,
                                              integer_type(ik_int), size_type())
      : destructor != nullptr
          ? with_further_params(find_or_make_runtime_routine("__vec_new_eh", &runtime.vec_new_eh, vp, vp,
                                                             integer_type(ik_int), size_type()),
                                {vp, vp})
          : with_further_params(find_or_make_runtime_routine("__vec_new", &runtime.vec_new, vp, vp,
                                                             integer_type(ik_int), size_type()),
                                {vp});
  an_expr_node_ptr a = make_cast_node(start, vp);
  a->next = make_cast_node(count, integer_type(ik_int));
  a->next->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
  a->next->next->next = routine_pointer_argument(constructor);
  if (!prefixed)
    a->next->next->next = add_cast_if_needed(a->next->next->next, vp);
  if (prefixed || destructor != nullptr)
    a->next->next->next->next = routine_pointer_argument(destructor);
  an_expr_node_ptr built = make_cast_node(make_runtime_call(routine, a), node->type);
  if (dealloc != nullptr) {
    int region = -1;
    an_expr_node_ptr start = start_deallocation_record_region(dealloc, make_variable_node(block), held_arguments,
                                                              0, &region);
    if (start != nullptr) {
      // (region start, elements = built, region end, elements)
      a_variable_ptr elements = make_temporary(node->type);
      built = make_comma_node(make_comma_node(make_comma_node(start, assign_variable(elements, built)),
                                              end_cleanup_region(region)),
                              make_variable_node(elements));
    }
  }
  an_expr_node_ptr null_result = make_cast_node(make_integer_value_node(0, ik_int), node->type);
  an_expr_node_ptr test = make_controlling_comparison(make_variable_node(block));
  test->next = built;
  built->next = null_result;
  an_expr_node_ptr choice = make_operation_node(eok_question, node->type, test);
  overwrite_expr_node(node, make_comma_node(result, choice));
}

// The extra arguments of a placement new (after the size) each held in a temporary as they
// are passed, so that the matching placement delete gets the same values: the answer lists
// the temporaries' addresses; with no extra arguments, a list of one null entry.
an_expr_node_ptr hold_placement_arguments(an_expr_node_ptr args) {
  an_expr_node_ptr held = nullptr, *tail = &held;
  for (an_expr_node_ptr *link = &args->next; *link != nullptr;) {
    an_expr_node_ptr a = *link;
    an_expr_node_ptr after = a->next;
    a->next = nullptr;
    a_variable_ptr temporary = make_temporary(a->type);
    an_expr_node_ptr stored = assign_variable(temporary, a);
    stored->next = after;
    *link = stored;
    link = &stored->next;
    *tail = make_variable_address_node(temporary);
    tail = &(*tail)->next;
  }
  return held != nullptr ? held : make_integer_value_node(0, ik_int);
}

// new T[n]() of elements built without the array runtime: the memory is zeroed, unless the
// allocation gave none.
void lower_zeroed_array_new(an_expr_node_ptr node, an_expr_node_ptr args) {
  a_new_supplement_ptr s = node->variant.new_supplement;
  an_expr_node_ptr placement = args->next;
  args->next = nullptr;
  a_variable_ptr bytes = make_temporary(size_type());
  a_variable_ptr block = make_temporary(node->type);
  an_expr_node_ptr size = make_variable_node(bytes);
  size->next = placement;
  an_expr_node_ptr result = make_comma_node(assign_variable(bytes, make_cast_node(args, size_type())),
                                            assign_variable(block, make_cast_node(call_of(s->routine, size),
                                                                                  node->type)));
  an_expr_node_ptr zeroed = make_comma_node(zero_fill_call(make_variable_node(block), make_variable_node(bytes)),
                                            make_variable_node(block));
  an_expr_node_ptr test = make_controlling_comparison(make_variable_node(block));
  test->next = zeroed;
  zeroed->next = make_variable_node(block);
  overwrite_expr_node(node, make_comma_node(result, make_operation_node(eok_question, node->type, test)));
}

namespace {
// The temporaries of a new-initializer (the frame's objects from `first` on) live to the end
// of the full expression, past the region that frees the memory while the object is built:
// once it is built, each opens anew outside that region, oldest first. The result records
// the regions at run time.
an_expr_node_ptr reopen_temporaries_outside(int deallocation_region, a_temporaries_frame &frame, size_t first) {
  set_current_cleanup_region(enclosing_cleanup_region(deallocation_region));
  an_expr_node_ptr reopened = nullptr;
  for (size_t j = first; j < frame.objects.size(); ++j) {
    a_constructed_object &object = frame.objects[j];
    an_expr_node_ptr flag_record = nullptr;
    an_expr_node_ptr start = start_cleanup_region(object.init->destructor, false, copy_expr_tree(object.address, 0),
                                                  object.type, object.flag, &object.region,
                                                  object.flag != nullptr ? &flag_record : nullptr);
    if (flag_record != nullptr)
      start = make_comma_node(flag_record, start);
    if (start != nullptr)
      reopened = reopened != nullptr ? make_comma_node(reopened, start) : start;
  }
  return reopened != nullptr ? reopened : cleanup_state_expr(current_cleanup_region());
}
} // namespace

void lower_new(an_expr_node_ptr node) {
  a_new_supplement_ptr s = node->variant.new_supplement;
  a_type_ptr pointer_type = node->type;
  an_expr_node_ptr args = lowered_arguments(s->placement_args);
  if (s->flags & NSF_ARRAY) {
    // new T[n][m]: the runtime builds n * m elements of T.
    a_type_ptr element = f_skip_typerefs(underlying_array_element_type(s->type));
    a_boolean keeps_count = array_delete_takes_size(element) &&
                            !((s->flags & NSF_PLACEMENT) && is_non_allocating_array_new(s->routine));
    if (!needs_array_runtime(element) && !keeps_count) {
      if (s->init != nullptr && s->init->kind == dik_zero) {
        lower_zeroed_array_new(node, args);
        return;
      }
      overwrite_expr_node(node, make_cast_node(call_of(s->routine, args), pointer_type));
      return;
    }
    if (s->flags & NSF_PLACEMENT) {
      lower_placement_array_new(node, args, element);
      return;
    }
    a_routine_ptr constructor = array_new_element_constructor(s, element);
    an_expr_node_ptr count = args;
    an_expr_node_ptr rest = count->next;
    count->next = nullptr;
    if (rest != nullptr)
      internal_error("lower_new: placement_new not set but more than one arg");
    a_routine_ptr destructor = destructor_for_type(element);
    if (destructor != nullptr)
      add_destructor_flag(destructor);
    a_type_ptr vp = void_pointer_type();
    a_routine_ptr routine = find_or_make_runtime_routine("__array_new", &array_new_routine, vp,
                                                         integer_type(ik_int), size_type(), vp);
    // The size expression is count * element size.
    an_expr_node_ptr n = count;
    if (element->size > 1) {
      an_expr_node_ptr divisor = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
      n->next = divisor;
      n = make_operation_node(eok_divide, size_type(), n);
    }
    an_expr_node_ptr a = make_cast_node(n, integer_type(ik_int));
    a->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
    a->next->next = routine_pointer_argument(constructor);
    a->next->next->next = routine_pointer_argument(destructor);
    a->next->next->next->next = routine_pointer_argument(s->routine);
    // A class's own operator delete[] takes the memory back when an element's construction
    // throws (with the size when it has that parameter); the runtime's global one otherwise.
    a_routine_ptr dealloc = s->dealloc_routine;
    if (dealloc != nullptr && !dealloc->source_corresp.is_class_member)
      dealloc = nullptr;
    a_param_type_ptr dealloc_params =
        dealloc != nullptr ? f_skip_typerefs(dealloc->type)->variant.routine.extra_info->param_type_list : nullptr;
    a_boolean sized = dealloc_params != nullptr && dealloc_params->next != nullptr;
    a->next->next->next->next->next = routine_pointer_argument(dealloc);
    a->next->next->next->next->next->next = make_integer_value_node(sized ? 1 : 0, ik_int);
    overwrite_expr_node(node, make_cast_node(make_runtime_call(routine, a), pointer_type));
    return;
  }
  a_variable_ptr object = make_temporary(pointer_type);
  a_boolean builds_parts = s->init == nullptr && is_class_struct_union_type(f_skip_typerefs(s->type)) &&
                           !construction_is_implicit(s->type);
  // The memory is freed when the construction throws.
  int region = -1;
  an_expr_node_ptr start = nullptr;
  a_boolean frees = (s->init != nullptr || builds_parts) && s->dealloc_routine != nullptr && cleanup_regions_active();
  if (frees) {
    lower_cpp_type(s->dealloc_routine->type);
    keep_called_routine(s->dealloc_routine);
  }
  a_param_type_ptr dealloc_params =
      frees ? f_skip_typerefs(s->dealloc_routine->type)->variant.routine.extra_info->param_type_list : nullptr;
  an_expr_node_ptr held_arguments = nullptr;
  if (dealloc_params != nullptr && dealloc_params->next != nullptr)
    held_arguments = hold_placement_arguments(args);
  an_expr_node_ptr allocation = assign_variable(object, make_cast_node(call_of(s->routine, args), pointer_type));
  if (frees && held_arguments != nullptr)
    start = start_deallocation_record_region(s->dealloc_routine, make_variable_node(object), held_arguments,
                                             f_skip_typerefs(s->type)->size, &region);
  else if (frees)
    start = start_cleanup_region(s->dealloc_routine, true, make_variable_node(object), pointer_type, nullptr, &region,
                                 nullptr);
  an_insert_location location{ilk_collect_expression, nullptr};
  size_t frames = temporaries_frames.size();
  size_t temporaries_before = frames != 0 ? temporaries_frames.back().objects.size() : 0;
  size_t outer_new_initializer_frames = new_initializer_frames;
  new_initializer_frames = frames;
  if (s->init != nullptr)
    insert_construction(s->init, make_variable_node(object), nullptr, &location);
  else if (builds_parts)
    insert_parts_construction(s->type, make_variable_node(object), &location);
  new_initializer_frames = outer_new_initializer_frames;
  an_expr_node_ptr construction = collected_expression(location);
  if (start != nullptr) {
    an_expr_node_ptr end = nullptr;
    if (frames != 0 && frames == temporaries_frames.size() &&
        temporaries_frames.back().objects.size() > temporaries_before)
      end = reopen_temporaries_outside(region, temporaries_frames.back(), temporaries_before);
    else
      end = end_cleanup_region(region);
    construction = construction != nullptr ? make_comma_node(make_comma_node(start, construction), end) : nullptr;
  }
  an_expr_node_ptr result = allocation;
  if (construction != nullptr)
    result = make_comma_node(result, conditional_void(make_variable_node(object), construction));
  overwrite_expr_node(node, make_comma_node(result, make_variable_node(object)));
}

void lower_delete(an_expr_node_ptr node) {
  a_delete_supplement_ptr s = node->variant.delete_supplement;
  a_dynamic_init_ptr init = s->init;
  lower_cpp_expr(init->variant.expr, true);
  a_type_ptr pointer_type = init->variant.expr->type;
  a_variable_ptr object = make_temporary(pointer_type);
  an_expr_node_ptr result = assign_variable(object, init->variant.expr);
  a_type_ptr element = f_skip_typerefs(s->type);
  if (init->construction_flags & DSF_ARRAY_DELETE) {
    element = f_skip_typerefs(underlying_array_element_type(element));
    if (needs_array_runtime(element) || array_delete_takes_size(element)) {
      a_routine_ptr destructor = destructor_for_type(element);
      if (destructor != nullptr)
        add_destructor_flag(destructor);
      a_type_ptr vp = void_pointer_type();
      a_routine_ptr dealloc = s->routine;
      a_type_ptr dealloc_type = dealloc != nullptr ? f_skip_typerefs(dealloc->type) : nullptr;
      if (dealloc_type != nullptr && dealloc_type->kind == tk_routine &&
          dealloc->source_corresp.is_class_member) {
        // A class's own operator delete[] frees the memory: "__array_delete" calls it.
        a_routine_ptr routine = with_further_params(
            find_or_make_runtime_routine("__array_delete", &runtime.array_delete, void_type(), vp,
                                         integer_type(ik_int), size_type()),
            {vp, vp, integer_type(ik_int)});
        a_param_type_ptr params = dealloc_type->variant.routine.extra_info->param_type_list;
        a_boolean sized = params != nullptr && params->next != nullptr;
        an_expr_node_ptr a = make_cast_node(make_variable_node(object), vp);
        a->next = make_integer_value_node(-1, ik_int);
        a->next->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
        a->next->next->next = routine_pointer_argument(destructor);
        a->next->next->next->next = routine_pointer_argument(dealloc);
        a->next->next->next->next->next = make_integer_value_node(sized ? 1 : 0, ik_int);
        overwrite_expr_node(node, make_comma_node(result, make_runtime_call(routine, a)));
        return;
      }
      a_routine_ptr routine = with_further_params(
          find_or_make_runtime_routine("__vec_delete", &runtime.vec_delete, void_type(), vp, integer_type(ik_int),
                                       size_type()),
          {vp, integer_type(ik_int), integer_type(ik_int)});
      an_expr_node_ptr a = make_cast_node(make_variable_node(object), vp);
      a->next = make_integer_value_node(-1, ik_int);
      a->next->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
      a->next->next->next = routine_pointer_argument(destructor);
      a->next->next->next->next = make_integer_value_node(1, ik_int);
      a->next->next->next->next->next = make_integer_value_node(0, ik_int);
      overwrite_expr_node(node, make_comma_node(result, make_runtime_call(routine, a)));
      return;
    }
  }
  // A destruction that throws still has the memory at the pointer freed.
  auto guard_deallocation = [&](an_expr_node_ptr destroy, an_expr_node_ptr pointer,
                                a_type_ptr type) -> an_expr_node_ptr {
    if (s->routine == nullptr || !cleanup_regions_active())
      return destroy;
    lower_cpp_type(s->routine->type);
    keep_called_routine(s->routine);
    a_param_type_ptr params = f_skip_typerefs(s->routine->type)->variant.routine.extra_info->param_type_list;
    int region = -1;
    an_expr_node_ptr start =
        params != nullptr && params->next != nullptr
            ? start_deallocation_record_region(s->routine, pointer, nullptr, element->size, &region)
            : start_cleanup_region(s->routine, true, pointer, type, nullptr, &region, nullptr);
    return start != nullptr ? make_comma_node(make_comma_node(start, destroy), end_cleanup_region(region)) : destroy;
  };
  // The deallocation of the memory at the pointer.
  auto deallocation = [&](an_expr_node_ptr pointer) -> an_expr_node_ptr {
    if (s->routine == nullptr)
      return nullptr;
    lower_cpp_type(s->routine->type);
    a_param_type_ptr params = f_skip_typerefs(s->routine->type)->variant.routine.extra_info->param_type_list;
    an_expr_node_ptr a = add_cast_if_needed(pointer, params->type);
    if (params->next != nullptr)
      a->next = make_integer_value_node(static_cast<long long>(element->size), targ_size_t_int_kind);
    return make_runtime_call(s->routine, a);
  };
  an_expr_node_ptr free_call = nullptr;
  an_expr_node_ptr destroy = nullptr;
  if (init->destructor != nullptr && !(init->construction_flags & DSF_ARRAY_DELETE)) {
    a_routine_ptr destructor = init->destructor;
    add_destructor_flag(destructor);
    if (destructor->is_virtual) {
      // The destructor of the object's own class frees it (flag bit 0), unless "::delete"
      // asks for the global operator delete.
      a_boolean deleting = s->routine != nullptr && !microsoft && !(init->construction_flags & DSF_GLOBAL_DELETE);
      an_expr_node_ptr callee = make_routine_address_node(destructor, false);
      an_expr_node_ptr this_arg = add_cast_if_needed(
          make_variable_node(object),
          f_skip_typerefs(destructor->type)->variant.routine.extra_info->param_type_list->type);
      callee->next = this_arg;
      this_arg->next = make_integer_value_node(deleting ? 3 : 2, ik_int);
      destroy = make_operation_node(eok_call, void_type(), callee);
      lower_virtual_call(destroy);
      if (deleting) {
        overwrite_expr_node(node, make_comma_node(result, conditional_void(make_variable_node(object), destroy)));
        return;
      }
      if (s->routine != nullptr) {
        // The memory goes back from the complete object, which a base's subobject may not
        // start; its address is read before the destruction.
        a_variable_ptr whole = make_temporary(void_pointer_type());
        an_expr_node_ptr found = make_cast_node(complete_object_address(make_variable_node(object), destructor),
                                                void_pointer_type());
        destroy = guard_deallocation(destroy, make_variable_node(whole), void_pointer_type());
        destroy = make_comma_node(assign_variable(whole, found), destroy);
        free_call = deallocation(make_variable_node(whole));
      }
    } else {
      destroy = guard_deallocation(destruction_call(destructor, make_variable_node(object), element, 2),
                                   make_variable_node(object), pointer_type);
    }
  }
  if (free_call == nullptr)
    free_call = deallocation(make_variable_node(object));
  an_expr_node_ptr work = destroy;
  if (free_call != nullptr)
    work = work != nullptr ? make_comma_node(work, free_call) : free_call;
  if (work == nullptr) {
    overwrite_expr_node(node, void_of(result));
    return;
  }
  overwrite_expr_node(node, make_comma_node(result, conditional_void(make_variable_node(object), work)));
}

// A declaration in a condition: the variable is initialized each time the condition is
// evaluated, then its value is tested.
void lower_condition_declaration(an_expr_node_ptr node) {
  a_condition_supplement_ptr condition = node->variant.condition_supplement;
  a_dynamic_init_ptr init = condition->init;
  an_expr_node_ptr test = condition->expr;
  if (init != nullptr && init->variable != nullptr) {
    a_variable_ptr variable = init->variable;
    lower_cpp_type(variable->type);
    // The variable lives in the routine's scopes like the other locals.
    if (an_il_scope_ptr own = condition->scope) {
      for (a_variable_ptr *link = &own->local_variables; *link != nullptr; link = &(*link)->next)
        if (*link == variable) {
          *link = variable->next;
          variable->next = nullptr;
          place_local_temporary(variable);
          break;
        }
    }
    if (destructor_for_type(variable->type) != nullptr)
      internal_error("lower_expr: condition declaration left in an expression");
    an_insert_location location{ilk_collect_expression, nullptr};
    insert_construction(init, make_variable_address_node(variable), nullptr, &location);
    an_expr_node_ptr initialization = collected_expression(location);
    variable->init_kind = initk_none;
    init->kind = dik_none;
    lower_cpp_expr(test, true);
    if (initialization != nullptr)
      test = make_comma_node(void_of(initialization), test);
  } else {
    lower_cpp_expr(test, true);
  }
  overwrite_expr_node(node, test);
}

// The declaration in the condition of an if, while, for or switch, when its object has a
// destructor; else null.
a_condition_supplement_ptr condition_declaration_with_destructor(an_expr_node_ptr expr) {
  if (expr == nullptr || expr->kind != enk_condition)
    return nullptr;
  a_condition_supplement_ptr condition = expr->variant.condition_supplement;
  a_dynamic_init_ptr init = condition != nullptr ? condition->init : nullptr;
  if (init == nullptr || init->variable == nullptr || destructor_for_type(init->variable->type) == nullptr)
    return nullptr;
  return condition;
}

// The statement that initializes the condition's variable, as a declaration does; the
// variable joins the locals of the scope being lowered.
a_statement_ptr condition_variable_initialization(a_condition_supplement_ptr condition,
                                                  const a_source_position &position) {
  a_variable_ptr variable = condition->init->variable;
  lower_cpp_type(variable->type);
  if (an_il_scope_ptr own = condition->scope)
    for (a_variable_ptr *link = &own->local_variables; *link != nullptr; link = &(*link)->next)
      if (*link == variable) {
        *link = variable->next;
        variable->next = nullptr;
        place_local_temporary(variable);
        break;
      }
  variable->init_kind = initk_dynamic;
  a_statement_ptr init = alloc_statement(stmk_init);
  init->position = position;
  init->variant.init.dynamic_init = condition->init;
  return init;
}

a_statement_ptr statement_of_kind(a_statement_kind kind, const a_source_position &position) {
  a_statement_ptr s = alloc_statement(kind);
  s->position = position;
  return s;
}

a_statement_ptr block_of(a_statement_ptr first, const a_source_position &position) {
  a_statement_ptr block = statement_of_kind(stmk_block, position);
  block->variant.block.statements = first;
  block->variant.block.extra_info->compiler_made = 1;
  return block;
}

} // namespace

// A class value chosen by a conditional from temporaries, copied bitwise into an object
// (an initialization or a returned value whose copy is elided): the temporary a branch makes
// becomes that object, so it is not destroyed at the end of the full expression.
void elide_conditional_temporaries(an_expr_node_ptr expr) {
  if (expr != nullptr && expr->kind == enk_object_lifetime)
    expr = expr->variant.object_lifetime.expr;
  if (expr == nullptr || expr->kind != enk_operation || expr->variant.operation.kind != eok_question ||
      !is_class_struct_union_type(expr->type))
    return;
  an_expr_node_ptr test = expr->variant.operation.operands;
  if (test == nullptr)
    return;
  for (an_expr_node_ptr branch = test->next; branch != nullptr; branch = branch->next) {
    if (branch->kind == enk_dynamic_init && !(branch->variant.dynamic_init.flags & 0x1)) {
      if (a_dynamic_init_ptr init = branch->variant.dynamic_init.dynamic_init)
        if (init->lifetime == nullptr || init->lifetime->kind == olk_expr_temporary)
          init->destructor = nullptr;
    } else {
      elide_conditional_temporaries(branch);
    }
  }
}

// A condition that declares an object with a destructor: the statement becomes a block that
// builds the object, tests it and destroys it when the statement ends. A loop builds it at
// each test in a block of its own, which ends with the iteration (before the increment of a
// for loop) or by a jump past the loop when the test fails.
a_boolean condition_declaration_becomes_block(a_statement_ptr s) {
  if (s->kind != stmk_if && s->kind != stmk_while && s->kind != stmk_for && s->kind != stmk_switch)
    return false;
  a_condition_supplement_ptr condition = condition_declaration_with_destructor(s->expr);
  if (condition == nullptr)
    return false;
  a_source_position position = s->position;
  a_statement_ptr init = condition_variable_initialization(condition, position);
  an_expr_node_ptr test = condition->expr;
  if (s->kind == stmk_if || s->kind == stmk_switch) {
    s->expr = test;
    a_statement_ptr inner = nullptr;
    wrap_statement_in_block(s, &inner);
    s->position = position;
    s->variant.block.extra_info->compiler_made = 1;
    init->next = inner;
    s->variant.block.statements = init;
    return true;
  }
  // A loop: "loop { T x = ...; if (test) body else goto exit; } exit:".
  a_label_ptr exit = alloc_label();
  exit->label_flags = 1;
  an_il_scope_ptr routine_scope = nullptr;
  for (a_lowering_context *c = curr_lowering_context; c != nullptr; c = c->enclosing)
    if (c->scope != nullptr && c->scope->kind == sck_function)
      routine_scope = c->scope;
  if (routine_scope != nullptr) {
    exit->next = routine_scope->labels;
    routine_scope->labels = exit;
  }
  a_statement_ptr leave = statement_of_kind(stmk_goto, position);
  leave->variant.goto_stmt.label = exit;
  a_statement_ptr body = s->kind == stmk_while ? s->variant.loop.body : s->variant.for_loop.body;
  a_statement_ptr test_statement = statement_of_kind(stmk_if, position);
  test_statement->expr = test;
  test_statement->variant.if_stmt.then_statement = body;
  test_statement->variant.if_stmt.else_statement = leave;
  test_statement->flags |= SF_HAS_ELSE;
  init->next = test_statement;
  a_statement_ptr iteration = block_of(init, position);
  if (s->kind == stmk_while) {
    s->expr = make_integer_value_node(1, ik_int);
    s->variant.loop.body = iteration;
  } else {
    s->expr = nullptr;
    s->variant.for_loop.body = iteration;
  }
  a_statement_ptr loop = nullptr;
  wrap_statement_in_block(s, &loop);
  s->position = position;
  s->variant.block.extra_info->compiler_made = 1;
  a_statement_ptr landing = statement_of_kind(stmk_label, position);
  landing->variant.label_stmt.label = exit;
  exit->statement = landing;
  loop->next = landing;
  return true;
}

a_boolean lower_construction_expr(an_expr_node_ptr expr, a_boolean value_used) {
  switch (expr->kind) {
  case enk_new:
    lower_new(expr);
    return true;
  case enk_delete:
    lower_delete(expr);
    return true;
  case enk_dynamic_init:
    lower_temporary(expr);
    return true;
  case enk_object_lifetime:
    lower_full_expression_lifetime(expr, value_used);
    return true;
  case enk_condition:
    lower_condition_declaration(expr);
    return true;
  case enk_typeid:
    lower_typeid(expr);
    return true;
  case enk_operation:
    if (expr->variant.operation.kind == eok_throw)
      return lower_throw(expr);
    return false;
  default:
    return false;
  }
}

// ---------------------------------------------------------------------------------------
// Initialization statements of automatic objects.

namespace {

// The first element of a brace list computed at run time, as the link that holds it.
an_expr_node_ptr *first_element_expression(a_constant_ptr c) {
  if (c == nullptr)
    return nullptr;
  switch (c->kind) {
  case ck_aggregate:
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
      if (an_expr_node_ptr *found = first_element_expression(e))
        return found;
    return nullptr;
  case ck_init_repeat:
    return first_element_expression(c->variant.init_repeat.constant);
  case ck_dynamic_init:
    return c->variant.dynamic_init != nullptr && c->variant.dynamic_init->kind == dik_expression
               ? &c->variant.dynamic_init->variant.expr
               : nullptr;
  default:
    return nullptr;
  }
}

} // namespace

a_boolean lower_object_init_statement(a_statement_ptr statement) {
  a_dynamic_init_ptr init = statement->variant.init.dynamic_init;
  if (init == nullptr || init->variable == nullptr || init->variable->init_kind != initk_dynamic)
    return false;
  a_variable_ptr variable = init->variable;
  if (init->kind == dik_expression && init->variant.expr != nullptr && init->variant.expr->kind == enk_dynamic_init &&
      !(init->variant.expr->variant.dynamic_init.flags & 0x1)) {
    // "T v = T();": the value-initialized temporary is the object itself.
    a_dynamic_init_ptr held = init->variant.expr->variant.dynamic_init.dynamic_init;
    if (held != nullptr && held->kind == dik_zero && f_skip_typerefs(variable->type)->kind != tk_array &&
        f_skip_typerefs(init->variant.expr->type) == f_skip_typerefs(variable->type)) {
      a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
      *kept = *init;
      init->kind = dik_zero;
      if (kept->destructor == nullptr)
        kept->destructor = destructor_for_type(variable->type);
      a_statement_ptr block = alloc_statement(stmk_block);
      block->position = statement->position;
      an_insert_location location;
      set_block_start_insert_location(block, &location);
      an_expr_node_ptr address = make_variable_address_node(variable);
      insert_construction(init, copy_expr_tree(address, 0), nullptr, &location);
      init->kind = dik_none;
      if (an_expr_node_ptr region = note_constructed_object(kept, address, variable->type))
        insert_expression(region, &location);
      overwrite_statement(block, statement);
      return true;
    }
  }
  // A call returning the object through the hidden pointer builds it in place.
  a_boolean call_builds_it = (init->kind == dik_expression || init->kind == dik_nonconstant_aggregate) &&
                             f_skip_typerefs(variable->type)->kind != tk_array &&
                             class_value_built_in_place(init->variant.expr);
  if ((init->kind == dik_expression || init->kind == dik_nonconstant_aggregate) && !call_builds_it) {
    if (init->kind == dik_expression)
      elide_conditional_temporaries(init->variant.expr);
    // Temporaries of the initializer die right after it.
    temporaries_frames.push_back(a_temporaries_frame{init->temporaries_lifetime, {}, current_cleanup_region()});
    lower_cpp_expr(init->variant.expr, true);
    a_temporaries_frame frame = temporaries_frames.back();
    temporaries_frames.pop_back();
    an_expr_node_ptr flags_cleared = nullptr;
    an_insert_location after;
    set_insert_location(statement, &after);
    a_built_object built = built_object(make_variable_address_node(variable), variable->type);
    if (init->destructor != nullptr && built.destructor != nullptr)
      built.destructor = init->destructor;
    if (an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared, &built)) {
      if (flags_cleared != nullptr)
        init->variant.expr = make_comma_node(flags_cleared, init->variant.expr);
      insert_expression(destructions, &after);
    }
    a_routine_ptr destructor = init->destructor != nullptr ? init->destructor : destructor_for_type(variable->type);
    if (destructor != nullptr) {
      a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
      *kept = *init;
      kept->destructor = destructor;
      if (an_expr_node_ptr region = note_constructed_object(kept, make_variable_address_node(variable), variable->type))
        insert_expression(region, &after);
    }
    return true;
  }
  if (init->kind == dik_none) {
    // No constructor runs: the object may still need table pointers (a member has virtual
    // functions) and a destruction.
    a_statement_ptr block = alloc_statement(stmk_block);
    block->position = statement->position;
    an_insert_location location;
    set_block_start_insert_location(block, &location);
    if (!construction_is_implicit(variable->type)) {
      insert_parts_construction(variable->type, make_variable_address_node(variable), &location);
    } else if (type_holds_vptr(variable->type)) {
      insert_vptr_initializations(make_variable_address_node(variable), variable->type, &location);
    }
    a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
    *kept = *init;
    kept->destructor = init->destructor != nullptr ? init->destructor : destructor_for_type(variable->type);
    if (an_expr_node_ptr region = note_constructed_object(kept, make_variable_address_node(variable), variable->type))
      insert_expression(region, &location);
    overwrite_statement(block, statement);
    return true;
  }
  if (init->kind != dik_constructor && init->kind != dik_nonconstant_constant && !call_builds_it)
    return false;
  if (init->kind == dik_nonconstant_constant && [&] {
        a_targ_size_t count = 0;
        a_type_ptr element = element_type_of(variable->type, &count);
        return !needs_array_runtime(element);
      }()) {
    // Elements computed at run time ("int v[1] = { f(A(i)) };"): their temporaries die
    // right after the initializer.
    temporaries_frames.push_back(a_temporaries_frame{init->temporaries_lifetime, {}, current_cleanup_region()});
    lower_cpp_dynamic_init(init);
    a_temporaries_frame frame = temporaries_frames.back();
    temporaries_frames.pop_back();
    an_expr_node_ptr flags_cleared = nullptr;
    if (an_expr_node_ptr destructions = temporaries_destructions(frame, &flags_cleared)) {
      if (flags_cleared != nullptr) {
        an_expr_node_ptr *first = first_element_expression(init->variant.constant);
        if (first == nullptr)
          internal_error("lower_object_init_statement: conditional temporaries without an element");
        an_expr_node_ptr next = (*first)->next;
        *first = make_comma_node(flags_cleared, *first);
        (*first)->next = next;
      }
      an_insert_location after;
      set_insert_location(statement, &after);
      insert_expression(destructions, &after);
    }
    return true;
  }
  a_statement_ptr block = alloc_statement(stmk_block);
  block->position = statement->position;
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  an_expr_node_ptr address = make_variable_address_node(variable);
  insert_construction(init, copy_expr_tree(address, 0), nullptr, &location);
  a_dynamic_init_ptr kept = alloc_dynamic_init(dik_none);
  *kept = *init;
  if (call_builds_it && kept->destructor == nullptr)
    kept->destructor = destructor_for_type(variable->type);
  init->kind = dik_none;
  if (an_expr_node_ptr region = note_constructed_object(kept, address, variable->type))
    insert_expression(region, &location);
  overwrite_statement(block, statement);
  return true;
}

// ---------------------------------------------------------------------------------------
// Constructor and destructor bodies.

namespace {

a_boolean holds_return(a_statement_ptr s) {
  for (; s != nullptr; s = s->next) {
    switch (s->kind) {
    case stmk_return:
      return true;
    case stmk_if:
      if (holds_return(s->variant.if_stmt.then_statement) || holds_return(s->variant.if_stmt.else_statement))
        return true;
      break;
    case stmk_while:
    case stmk_do:
      if (holds_return(s->variant.loop.body))
        return true;
      break;
    case stmk_for:
      if (holds_return(s->variant.for_loop.body))
        return true;
      break;
    case stmk_block:
      if (holds_return(s->variant.block.statements))
        return true;
      break;
    case stmk_switch:
      for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
        if (holds_return(c->statements))
          return true;
      if (holds_return(s->variant.switch_stmt.body))
        return true;
      break;
    case stmk_try_block:
      return true;
    default:
      break;
    }
  }
  return false;
}

void returns_to_jumps(a_statement_ptr s, a_label_ptr label) {
  for (; s != nullptr; s = s->next) {
    switch (s->kind) {
    case stmk_return:
      if (s->expr != nullptr)
        internal_error("lower_destructor_code: return with a value in a destructor");
      s->kind = stmk_goto;
      s->variant.goto_stmt.label = label;
      s->variant.goto_stmt.lifetime = nullptr;
      break;
    case stmk_if:
      returns_to_jumps(s->variant.if_stmt.then_statement, label);
      returns_to_jumps(s->variant.if_stmt.else_statement, label);
      break;
    case stmk_while:
    case stmk_do:
      returns_to_jumps(s->variant.loop.body, label);
      break;
    case stmk_for:
      returns_to_jumps(s->variant.for_loop.body, label);
      break;
    case stmk_block:
      returns_to_jumps(s->variant.block.statements, label);
      break;
    case stmk_switch:
      for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
        returns_to_jumps(c->statements, label);
      returns_to_jumps(s->variant.switch_stmt.body, label);
      break;
    case stmk_try_block:
      if (a_try_supplement_ptr extra = s->variant.try_block.extra_info) {
        returns_to_jumps(extra->try_block, label);
        for (a_handler_ptr h = extra->handlers; h != nullptr; h = h->next)
          returns_to_jumps(h->statement, label);
      }
      break;
    default:
      break;
    }
  }
}

an_expr_node_ptr base_address(an_expr_node_ptr object, a_base_class_ptr base) {
  return subobject_address(object, base->offset, base->type);
}

an_expr_node_ptr member_address(an_expr_node_ptr object, a_field_ptr field) {
  return make_field_access_node(copy_expr_tree(object, 0), field);
}

// A base or member built by a constructor is destroyed when an exception leaves the
// constructor later on.
void insert_base_region_with_part(an_expr_node_ptr address, a_type_ptr type, an_expr_node_ptr part,
                                  a_variable_ptr when, an_insert_location *location);

// A base with a part of a virtual-base table (`part`) is handed it before its destruction.
void insert_subobject_region(an_expr_node_ptr address, a_type_ptr type, an_insert_location *location,
                             a_boolean base = false, an_expr_node_ptr part = nullptr) {
  if (part != nullptr) {
    insert_base_region_with_part(address, type, part, nullptr, location);
    return;
  }
  int region = -1;
  a_routine_ptr destructor = base ? subobject_destructor(type) : destructor_for_type(type);
  if (destructor != nullptr)
    add_destructor_flag(destructor);
  if (an_expr_node_ptr start = start_cleanup_region(destructor, false, address, type, nullptr, &region, nullptr))
    insert_expression(start, location);
}

// Whether a base or member that the list leaves to its default construction, or value-
// initialises ("m()", zero-filled first), is of a class without constructors whose parts
// need construction: they are built in place.
a_boolean builds_parts_in_place(a_dynamic_init_ptr init, a_type_ptr type, a_variable_ptr source) {
  return source == nullptr && (init->kind == dik_none || init->kind == dik_zero) &&
         !(init->construction_flags & 0x1) && !construction_is_implicit(type);
}

void insert_default_construction(a_type_ptr type, an_expr_node_ptr address, an_insert_location *location);

// The zeros of a value-initialized ("m()") part built in place; its parts follow.
void insert_zeros_before_parts(a_dynamic_init_ptr init, an_expr_node_ptr address, a_variable_ptr,
                               an_insert_location *location) {
  if (init->kind == dik_zero)
    zero_fill_memory(type_pointed_to(address->type), address, location);
}

// The parameters of a constructor's body that hold its virtual-base pointers.
std::vector<a_variable_ptr> virtual_base_parameters(an_il_scope_ptr scope) {
  std::vector<a_variable_ptr> hidden;
  a_variable_ptr p = scope->parameters != nullptr ? scope->parameters->next : nullptr;
  for (size_t i = hidden_parameter_count(scope->assoc.routine); i > 0; --i, p = p->next) {
    if (p == nullptr)
      internal_error("implicit_virtual_base_parameter: param type not correct");
    hidden.push_back(p);
  }
  return hidden;
}

// cond ? (void)yes : (void)no
an_expr_node_ptr choose_void(an_expr_node_ptr condition, an_expr_node_ptr yes, an_expr_node_ptr no) {
  if (no == nullptr)
    return conditional_void(condition, yes);
  condition = make_controlling_comparison(condition);
  an_expr_node_ptr a = void_of(yes), b = void_of(no);
  condition->next = a;
  a->next = b;
  b->next = nullptr;
  return make_operation_node(eok_question, void_type(), condition);
}

} // namespace

// The virtual-base table of the constructor or destructor being lowered, held in a
// temporary: the class's own when `complete` (an int) is not zero, else the part that the
// builder stored in the object's transfer field. Null when the class has none.
a_variable_ptr insert_virtual_base_table_pointer(a_type_ptr class_type, an_expr_node_ptr self,
                                                 an_expr_node_ptr complete, an_insert_location *location,
                                                 a_variable_ptr t) {
  a_variable_ptr table = virtual_base_table(class_type);
  if (table == nullptr)
    return nullptr;
  a_type_ptr pointer = virtual_base_table_pointer_type();
  if (t == nullptr)
    t = make_temporary(pointer);
  an_expr_node_ptr own = make_cast_node(make_variable_address_node(table), pointer);
  an_expr_node_ptr part = virtual_base_table_part_size(class_type) != 0
                              ? make_cast_node(transfer_field_lvalue(copy_expr_tree(self, 0), class_type), pointer)
                              : make_cast_node(make_integer_value_node(0, ik_int), pointer);
  an_expr_node_ptr test = make_controlling_comparison(complete);
  test->next = own;
  own->next = part;
  part->next = nullptr;
  insert_expression(assign_variable(t, make_operation_node(eok_question, pointer, test)), location);
  return t;
}

// Bit 1 of a destructor's flag: the object is complete.
an_expr_node_ptr complete_object_flag(a_variable_ptr object) {
  a_variable_ptr flag = object->next;
  if (flag == nullptr)
    internal_error("gen_dtor_member_and_base_destructions: destructor without its flag");
  an_expr_node_ptr bit = make_variable_node(flag);
  bit->next = make_integer_value_node(2, ik_int);
  return make_operation_node(eok_and, integer_type(ik_int), bit);
}

// Bit 0 of a destructor's flag: the object's memory goes back once it is destroyed. A
// virtual destructor frees it through its class's operator delete, with its class's size:
// a delete through a pointer to a base frees as the object's own class says.
void insert_deleting_deallocation(a_routine_ptr destructor, a_type_ptr class_type, a_variable_ptr object,
                                  an_insert_location *location) {
  if (!destructor->is_virtual || object->next == nullptr)
    return;
  a_routine_ptr dealloc = deleting_destructor_deallocation(class_type);
  if (dealloc == nullptr)
    return;
  lower_cpp_type(dealloc->type);
  a_param_type_ptr params = f_skip_typerefs(dealloc->type)->variant.routine.extra_info->param_type_list;
  if (params == nullptr)
    return;
  an_expr_node_ptr args = add_cast_if_needed(make_cast_node(make_variable_node(object), void_pointer_type()), params->type);
  if (params->next != nullptr)
    args->next = make_integer_value_node(static_cast<long long>(f_skip_typerefs(class_type)->size), targ_size_t_int_kind);
  an_expr_node_ptr bit = make_variable_node(object->next);
  bit->next = make_integer_value_node(1, ik_int);
  insert_expression(conditional_void(make_operation_node(eok_and, integer_type(ik_int), bit), call_of(dealloc, args)),
                    location);
}

namespace {

// A deleting destructor frees the object also when its body or the destruction of a part
// throws: a region, live when flag bit 0 is set, hands the memory to the deallocation
// function. Its number, or -1 (no region, or a deallocation function that takes a size).
int start_deleting_region(a_routine_ptr destructor, a_type_ptr class_type, a_variable_ptr object,
                          an_insert_location *location) {
  if (!destructor->is_virtual || object->next == nullptr || !cleanup_regions_active())
    return -1;
  a_routine_ptr dealloc = deleting_destructor_deallocation(class_type);
  if (dealloc == nullptr)
    return -1;
  lower_cpp_type(dealloc->type);
  a_param_type_ptr params = f_skip_typerefs(dealloc->type)->variant.routine.extra_info->param_type_list;
  if (params == nullptr || params->next != nullptr)
    return -1;
  keep_called_routine(dealloc);
  a_variable_ptr deleting = make_temporary(integer_type(ik_int));
  an_expr_node_ptr bit = make_variable_node(object->next);
  bit->next = make_integer_value_node(1, ik_int);
  insert_expression(assign_variable(deleting, make_operation_node(eok_and, integer_type(ik_int), bit)), location);
  int region = -1;
  an_expr_node_ptr flag_record = nullptr;
  an_expr_node_ptr start = start_cleanup_region(dealloc, true, make_cast_node(make_variable_node(object), void_pointer_type()),
                                                void_pointer_type(), deleting, &region, &flag_record);
  if (start == nullptr)
    return -1;
  if (flag_record != nullptr)
    insert_expression(flag_record, location);
  insert_expression(start, location);
  return region;
}

// The end of a deleting destructor's region, before its own deallocation.
void end_deleting_region(int region, an_insert_location *location) {
  if (an_expr_node_ptr end = end_cleanup_region(region))
    insert_expression(end, location);
}

} // namespace

// The address of a base's part of the virtual-base table, or null when it has none.
an_expr_node_ptr virtual_base_table_part(a_variable_ptr table, a_type_ptr class_type, a_type_ptr base) {
  long long index = table != nullptr ? virtual_base_table_index(class_type, base) : -1;
  if (index < 0)
    return nullptr;
  an_expr_node_ptr entry = make_variable_node(table);
  entry->next = make_integer_constant_node(index, ik_int);
  return make_operation_node(eok_padd, virtual_base_table_pointer_type(), entry);
}

// Before a base is built or destroyed: its part of the table goes to its transfer field.
an_expr_node_ptr virtual_base_table_transfer(an_expr_node_ptr base_address, a_type_ptr class_type, a_type_ptr base,
                                             a_variable_ptr table) {
  an_expr_node_ptr part = virtual_base_table_part(table, class_type, base);
  if (part == nullptr)
    return nullptr;
  an_expr_node_ptr field = transfer_field_lvalue(make_cast_node(base_address, make_pointer_type(f_skip_typerefs(base), 0)), base);
  a_type_ptr vptr = field->type;
  field->next = make_cast_node(part, vptr);
  return make_operation_node(eok_passign, vptr, field);
}

namespace {

// A static routine of the unit that a cleanup region calls with an object's address and an
// int: the name given, "__" and the unit's identifier.
a_routine_ptr new_cleanup_routine(const std::string &stem, a_type_ptr plain) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  std::string name = stem + "__" + get_unique_translation_unit_id();
  a_routine_ptr routine = alloc_routine();
  routine->source_corresp.name = copy_string_to_region(file_scope_region_number, name.c_str());
  routine->type = make_routine_type_with_params(void_type(), make_pointer_type(plain, 0), integer_type(ik_int), nullptr,
                                                nullptr);
  routine->storage_class = sc_static;
  routine->compiler_generated = 1;
  add_to_routines_list_of_scope(routine, il_header.file_scope);
  restore_region(saved);
  return routine;
}

} // namespace

a_routine_ptr guard_reset_routine() {
  if (guard_reset != nullptr)
    return guard_reset;
  a_type_ptr int_type = integer_type(ik_int);
  a_routine_ptr routine = new_cleanup_routine("__reset_guard", int_type);
  an_implicit_body body;
  begin_implicit_body(routine, true, &body);
  an_expr_node_ptr target = dereference_address_expr(make_variable_node(body.self));
  target->type = int_type;
  target->next = make_integer_value_node(0, ik_int);
  insert_expression(make_operation_node(eok_iassign, int_type, target), &body.location);
  finish_implicit_body(routine, &body);
  set_routine_definition_needed(routine);
  guard_reset = routine;
  return routine;
}

// A destructor of a base subobject with virtual bases leaves them to the complete object:
// the cleanup region of such a base calls a routine that destroys it with flag 0.
a_routine_ptr subobject_destructor(a_type_ptr type) {
  a_routine_ptr destructor = destructor_for_type(type);
  if (destructor == nullptr)
    return nullptr;
  add_destructor_flag(destructor);
  a_type_ptr plain = f_skip_typerefs(type);
  if (!is_class_struct_union_type(plain) || !plain->variant.class_struct_union.has_virtual_bases)
    return destructor;
  a_routine_ptr &made = base_destructors[destructor];
  if (made != nullptr)
    return made;
  a_routine_ptr routine = new_cleanup_routine("__base_dtor" + std::to_string(base_destructors.size()), plain);
  an_implicit_body body;
  begin_implicit_body(routine, true, &body);
  insert_expression(destruction_call(destructor, make_variable_node(body.self), plain, 0), &body.location);
  finish_implicit_body(routine, &body);
  set_routine_definition_needed(routine);
  made = routine;
  return routine;
}

namespace {

a_type_ptr void_pointer_pointer() { return make_pointer_type(make_pointer_type(void_type(), 0), 0); }

// Element i of an array of void pointers at address.
an_expr_node_ptr pointer_slot(an_expr_node_ptr address, long long i) {
  an_expr_node_ptr first = make_cast_node(address, void_pointer_pointer());
  first->next = make_integer_constant_node(i, ik_int);
  return dereference_address_expr(make_operation_node(eok_padd, void_pointer_pointer(), first));
}

an_expr_node_ptr assign_to(an_expr_node_ptr target, an_expr_node_ptr value) {
  value = add_cast_if_needed(value, target->type);
  target->next = value;
  value->next = nullptr;
  return make_operation_node(eok_passign, target->type, target);
}

// The cleanup of a base with a part in a virtual-base table: the region's object is a record
// of the base's address and its part, and this routine hands the base its part before
// destroying it with flag 0.
a_routine_ptr base_cleanup_routine(a_type_ptr type) {
  a_routine_ptr destructor = destructor_for_type(type);
  if (destructor == nullptr)
    return nullptr;
  add_destructor_flag(destructor);
  a_routine_ptr &made = base_cleanups[destructor];
  if (made != nullptr)
    return made;
  a_type_ptr plain = f_skip_typerefs(type);
  a_routine_ptr routine = new_cleanup_routine("__base_cleanup" + std::to_string(base_cleanups.size()), plain);
  an_implicit_body body;
  begin_implicit_body(routine, true, &body);
  a_type_ptr base_pointer = make_pointer_type(plain, 0);
  an_expr_node_ptr object = make_cast_node(pointer_slot(make_variable_node(body.self), 0), base_pointer);
  insert_expression(assign_to(transfer_field_lvalue(copy_expr_tree(object, 0), plain),
                              pointer_slot(make_variable_node(body.self), 1)),
                    &body.location);
  insert_expression(destruction_call(destructor, object, plain, 0), &body.location);
  finish_implicit_body(routine, &body);
  set_routine_definition_needed(routine);
  made = routine;
  return routine;
}

// The deallocation routine of a new whose construction throws, when it takes more than the
// memory: a routine made for the new gets a record {memory, addresses of the held
// arguments} and calls it with the memory and the arguments, or with the memory and the
// object's size (a usual form taking one; `held` is then a null entry).
an_expr_node_ptr start_deallocation_record_region(a_routine_ptr dealloc, an_expr_node_ptr memory,
                                                  an_expr_node_ptr held, a_targ_size_t size, int *region) {
  std::vector<an_expr_node_ptr> arguments;
  for (an_expr_node_ptr h = held; h != nullptr; h = h->next)
    if (h->kind == enk_variable_address)
      arguments.push_back(h);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  std::string name = "__new_cleanup" + std::to_string(++new_cleanups_made) + "__" + get_unique_translation_unit_id();
  a_routine_ptr routine = alloc_routine();
  routine->source_corresp.name = copy_string_to_region(file_scope_region_number, name.c_str());
  routine->type = make_routine_type_with_params(void_type(), make_pointer_type(void_type(), 0), nullptr, nullptr,
                                                nullptr);
  routine->storage_class = sc_static;
  routine->compiler_generated = 1;
  add_to_routines_list_of_scope(routine, il_header.file_scope);
  restore_region(saved);
  an_implicit_body body;
  begin_implicit_body(routine, false, &body);
  a_param_type_ptr params = f_skip_typerefs(dealloc->type)->variant.routine.extra_info->param_type_list;
  an_expr_node_ptr call_args = add_cast_if_needed(pointer_slot(make_variable_node(body.self), 0), params->type);
  an_expr_node_ptr *tail = &call_args->next;
  a_param_type_ptr p = params->next;
  if (arguments.empty() && p != nullptr) {
    *tail = add_cast_if_needed(make_integer_value_node(static_cast<long long>(size), targ_size_t_int_kind), p->type);
  } else {
    for (size_t i = 0; i < arguments.size() && p != nullptr; ++i, p = p->next) {
      a_type_ptr type = arguments[i]->variant.variable->type;
      an_expr_node_ptr value = dereference_address_expr(
          make_cast_node(pointer_slot(make_variable_node(body.self), static_cast<long long>(i + 1)),
                         make_pointer_type(type, 0)));
      value->type = type;
      *tail = add_cast_if_needed(value, p->type);
      tail = &(*tail)->next;
    }
  }
  insert_expression(call_of(dealloc, call_args), &body.location);
  finish_implicit_body(routine, &body);
  set_routine_definition_needed(routine);
  // The record, filled once the memory is there.
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = make_pointer_type(void_type(), 0);
  array->variant.array.number_of_elements = 1 + arguments.size();
  set_type_size(array);
  a_variable_ptr record = make_temporary(array);
  an_expr_node_ptr fill = assign_to(pointer_slot(make_variable_address_node(record), 0), memory);
  for (size_t i = 0; i < arguments.size(); ++i)
    fill = make_comma_node(fill, assign_to(pointer_slot(make_variable_address_node(record), static_cast<long long>(i + 1)),
                                           arguments[i]));
  an_expr_node_ptr start = start_cleanup_region(routine, true, make_cast_node(make_variable_address_node(record), void_pointer_type()),
                                                void_pointer_type(), nullptr, region, nullptr);
  return start != nullptr ? make_comma_node(fill, start) : nullptr;
}

// The cleanup region of a base handed `part` of a virtual-base table: the record of its
// address and part is filled (when `when`, an int, is not zero, if given), then the region
// starts.
void insert_base_region_with_part(an_expr_node_ptr address, a_type_ptr type, an_expr_node_ptr part,
                                  a_variable_ptr when, an_insert_location *location) {
  if (!cleanup_regions_active())
    return;
  a_routine_ptr routine = base_cleanup_routine(type);
  if (routine == nullptr)
    return;
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = make_pointer_type(void_type(), 0);
  array->variant.array.number_of_elements = 2;
  set_type_size(array);
  a_variable_ptr record = make_temporary(array);
  an_expr_node_ptr fill = make_comma_node(assign_to(pointer_slot(make_variable_address_node(record), 0), address),
                                          assign_to(pointer_slot(make_variable_address_node(record), 1), part));
  insert_expression(when != nullptr ? conditional_void(make_variable_node(when), fill) : fill, location);
  int region = -1;
  an_expr_node_ptr flag_record = nullptr;
  if (an_expr_node_ptr start =
          start_cleanup_region(routine, false, make_cast_node(make_variable_address_node(record), make_pointer_type(f_skip_typerefs(type), 0)),
                               type, when, &region, when != nullptr ? &flag_record : nullptr)) {
    if (flag_record != nullptr)
      insert_expression(flag_record, location);
    insert_expression(start, location);
  }
}

} // namespace

// The pointers to the virtual bases of a base (or virtual base) of the class, taken from the
// constructor's own.
std::vector<an_expr_node_ptr> virtual_base_arguments(a_type_ptr base, a_type_ptr class_type,
                                                     const std::vector<a_variable_ptr> &hidden) {
  std::vector<a_base_class_ptr> mine = virtual_bases_of(class_type);
  std::vector<an_expr_node_ptr> args;
  for (a_base_class_ptr w : virtual_bases_of(base)) {
    size_t j = 0;
    while (j < mine.size() && f_skip_typerefs(mine[j]->type) != f_skip_typerefs(w->type))
      ++j;
    if (j >= mine.size() || j >= hidden.size())
      internal_error("implicit_virtual_base_parameter: virtual base class not found");
    args.push_back(make_variable_node(hidden[j]));
  }
  return args;
}

void set_base_construction_arguments(a_type_ptr base, a_type_ptr class_type, const std::vector<a_variable_ptr> &hidden) {
  pending_virtual_base_arguments.clear();
  if (!hidden.empty())
    pending_virtual_base_arguments = virtual_base_arguments(base, class_type, hidden);
}

// The start of a constructor of a class with virtual bases: whether it builds a complete
// object (its virtual-base pointers are null), the pointers of a complete object computed
// from its address, and the virtual-base pointers of its own part stored from them.
a_variable_ptr insert_virtual_base_prologue(a_type_ptr class_type, a_variable_ptr object,
                                            const std::vector<a_variable_ptr> &hidden, an_insert_location *location) {
  class_type = f_skip_typerefs(class_type);
  std::vector<a_base_class_ptr> bases = virtual_bases_of(class_type);
  if (bases.empty() || hidden.size() != bases.size())
    internal_error("implicit_virtual_base_parameter: param type not correct");
  a_variable_ptr complete = make_temporary(integer_type(ik_int));
  an_expr_node_ptr test = make_controlling_comparison(make_variable_node(hidden[0]));
  test->next = make_integer_value_node(0, ik_int);
  test->next->next = make_integer_value_node(1, ik_int);
  insert_expression(assign_variable(complete, make_operation_node(eok_question, integer_type(ik_int), test)),
                    location);
  an_expr_node_ptr pointers = nullptr;
  for (size_t i = 0; i < bases.size(); ++i) {
    an_expr_node_ptr set = assign_variable(
        hidden[i], offset_address(make_variable_node(object), (long long)bases[i]->offset, hidden[i]->type));
    pointers = pointers == nullptr ? set : make_comma_node(pointers, set);
  }
  insert_expression(conditional_void(make_variable_node(complete), pointers), location);
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  for (const a_vbase_pointer_site &site : vbase_pointer_sites(class_type)) {
    if (site.pointer_offset >= extra->non_virtual_size)
      continue;
    size_t i = 0;
    while (i < bases.size() && f_skip_typerefs(bases[i]->type) != site.base)
      ++i;
    if (i >= bases.size())
      internal_error("implicit_virtual_base_parameter: virtual base class not found");
    a_type_ptr pointer = make_pointer_type(site.base, 0);
    an_expr_node_ptr slot =
        offset_address(make_variable_node(object), (long long)site.pointer_offset, make_pointer_type(pointer, 0));
    an_expr_node_ptr target = dereference_address_expr(slot);
    target->next = add_cast_if_needed(make_variable_node(hidden[i]), pointer);
    insert_expression(make_operation_node(eok_passign, pointer, target), location);
  }
  return complete;
}

// The virtual bases of a complete object, built once by its most derived class: `build`
// builds one at the address; with exceptions each gets a cleanup region that only runs when
// the object is complete.
void insert_virtual_base_constructions(a_type_ptr class_type, a_variable_ptr complete,
                                       const std::vector<a_variable_ptr> &hidden, a_variable_ptr table,
                                       const std::function<void(a_base_class_ptr, an_expr_node_ptr, an_insert_location *)> &build,
                                       an_insert_location *location) {
  std::vector<a_base_class_ptr> bases = virtual_bases_of(class_type);
  for (size_t i = 0; i < bases.size(); ++i) {
    a_type_ptr base = f_skip_typerefs(bases[i]->type);
    an_insert_location collect{ilk_collect_expression, nullptr};
    // A virtual base with virtual bases of its own gets its part of the class's table.
    an_expr_node_ptr address = make_cast_node(make_variable_node(hidden[i]), make_pointer_type(base, 0));
    if (an_expr_node_ptr transfer = virtual_base_table_transfer(copy_expr_tree(address, 0), class_type, base, table))
      insert_expression(transfer, &collect);
    build(bases[i], address, &collect);
    pending_virtual_base_arguments.clear();
    if (an_expr_node_ptr built = collected_expression(collect))
      insert_expression(conditional_void(make_variable_node(complete), built), location);
    if (an_expr_node_ptr part = virtual_base_table_part(table, class_type, base)) {
      insert_base_region_with_part(make_variable_node(hidden[i]), base, part, complete, location);
      continue;
    }
    int region = -1;
    an_expr_node_ptr flag_record = nullptr;
    if (an_expr_node_ptr start = start_cleanup_region(subobject_destructor(base), false, make_variable_node(hidden[i]),
                                                      base, complete, &region, &flag_record)) {
      if (flag_record != nullptr)
        insert_expression(flag_record, location);
      insert_expression(start, location);
    }
  }
}

// The table pointers of an object being built: all of them for a complete object, else those
// of its own part.
void insert_constructor_vptr_initializations(an_expr_node_ptr self, a_type_ptr class_type, a_variable_ptr complete,
                                             a_variable_ptr table, an_insert_location *location) {
  if (complete == nullptr) {
    insert_vptr_initializations(self, class_type, location);
    return;
  }
  an_insert_location all{ilk_collect_expression, nullptr};
  insert_vptr_initializations(copy_expr_tree(self, 0), class_type, &all);
  an_insert_location own{ilk_collect_expression, nullptr};
  insert_own_part_vptr_initializations(copy_expr_tree(self, 0), class_type, &own);
  // A base's virtual bases take the tables of its part.
  if (table != nullptr && virtual_base_table_part_size(class_type) != 0)
    if (an_expr_node_ptr stores = virtual_base_vptr_stores(copy_expr_tree(self, 0), class_type, table))
      insert_expression(stores, &own);
  an_expr_node_ptr whole = collected_expression(all);
  if (whole == nullptr)
    return;
  insert_expression(choose_void(make_variable_node(complete), whole, collected_expression(own)), location);
}

namespace {

// Bases, then the class's own table pointers, then members: each in the order of the list.
// A class with virtual bases builds them first when the object is complete.
void lower_ctor_initializers(an_il_scope_ptr scope, a_type_ptr class_type, a_variable_ptr object,
                             an_insert_location *location) {
  an_expr_node_ptr self = make_variable_node(object);
  std::vector<a_variable_ptr> hidden = virtual_base_parameters(scope);
  a_variable_ptr source = nullptr;
  for (a_ctor_init_ptr c = scope->ctor_inits; c != nullptr; c = c->next)
    if (c->initializer != nullptr && (c->initializer->construction_flags & 0x1))
      source = copy_source_parameter();
  auto source_address = [&](an_expr_node_ptr (*step)(an_expr_node_ptr, void *), void *entity) -> an_expr_node_ptr {
    if (source == nullptr)
      return nullptr;
    an_expr_node_ptr from = make_cast_node(make_variable_node(source), make_pointer_type(class_type, 0));
    return step(from, entity);
  };
  a_variable_ptr complete = nullptr;
  a_variable_ptr table = nullptr;
  if (!hidden.empty()) {
    complete = insert_virtual_base_prologue(class_type, object, hidden, location);
    table = insert_virtual_base_table_pointer(class_type, self, make_variable_node(complete), location);
    insert_virtual_base_constructions(
        class_type, complete, hidden, table,
        [&](a_base_class_ptr base, an_expr_node_ptr address, an_insert_location *inside) {
          a_ctor_init_ptr item = nullptr;
          for (a_ctor_init_ptr c = scope->ctor_inits; c != nullptr && item == nullptr; c = c->next)
            if (c->kind == 0 && c->initializer != nullptr &&
                f_skip_typerefs(static_cast<a_base_class_ptr>(c->entity)->type) == f_skip_typerefs(base->type))
              item = c;
          if (item == nullptr) {
            set_base_construction_arguments(base->type, class_type, hidden);
            insert_default_construction(base->type, address, inside);
            return;
          }
          curr_lowering_position = item->position;
          if (builds_parts_in_place(item->initializer, base->type, source)) {
            insert_zeros_before_parts(item->initializer, copy_expr_tree(address, 0), nullptr, inside);
            if (f_skip_typerefs(base->type)->variant.class_struct_union.has_virtual_bases) {
              set_base_construction_arguments(base->type, class_type, hidden);
              insert_default_construction(base->type, address, inside);
            } else {
              insert_parts_construction(base->type, address, inside);
            }
            return;
          }
          an_expr_node_ptr from = nullptr;
          if (source != nullptr)
            from = virtual_base_subobject_address(
                make_cast_node(make_variable_node(source), make_pointer_type(class_type, 0)), class_type, base->type);
          set_base_construction_arguments(base->type, class_type, hidden);
          insert_construction(item->initializer, address, from, inside);
        },
        location);
  }
  for (a_ctor_init_ptr c = scope->ctor_inits; c != nullptr; c = c->next) {
    if (c->kind != 1 || c->initializer == nullptr)
      continue;
    auto *base = static_cast<a_base_class_ptr>(c->entity);
    curr_lowering_position = c->position;
    // A base with virtual bases gets its part of the virtual-base table: the tables its
    // virtual bases take while it is built.
    auto transfer = [&]() {
      if (an_expr_node_ptr store = virtual_base_table_transfer(base_address(self, base), class_type, base->type, table))
        insert_expression(store, location);
    };
    an_expr_node_ptr part = virtual_base_table_part(table, class_type, base->type);
    if (f_skip_typerefs(base->type)->variant.class_struct_union.has_virtual_bases &&
        builds_parts_in_place(c->initializer, base->type, source)) {
      insert_zeros_before_parts(c->initializer, base_address(self, base), nullptr, location);
      set_base_construction_arguments(base->type, class_type, hidden);
      transfer();
      insert_default_construction(base->type, base_address(self, base), location);
      insert_subobject_region(base_address(self, base), base->type, location, true, part);
      continue;
    }
    if (builds_parts_in_place(c->initializer, base->type, source)) {
      insert_zeros_before_parts(c->initializer, base_address(self, base), nullptr, location);
      insert_parts_construction(base->type, base_address(self, base), location);
      insert_subobject_region(base_address(self, base), base->type, location, true);
      continue;
    }
    set_base_construction_arguments(base->type, class_type, hidden);
    transfer();
    insert_construction(c->initializer, base_address(self, base),
                        source_address([](an_expr_node_ptr from, void *e) {
                          return base_address(from, static_cast<a_base_class_ptr>(e));
                        }, base),
                        location);
    pending_virtual_base_arguments.clear();
    insert_subobject_region(base_address(self, base), base->type, location, true, part);
  }
  if (type_holds_vptr(class_type))
    insert_constructor_vptr_initializations(copy_expr_tree(self, 0), class_type, complete, table, location);
  for (a_ctor_init_ptr c = scope->ctor_inits; c != nullptr; c = c->next) {
    if (c->kind != 2 || c->initializer == nullptr)
      continue;
    auto *field = static_cast<a_field_ptr>(c->entity);
    curr_lowering_position = c->position;
    if (builds_parts_in_place(c->initializer, field->type, source)) {
      insert_zeros_before_parts(c->initializer, member_address(self, field), nullptr, location);
      insert_parts_construction(field->type, member_address(self, field), location);
      insert_subobject_region(member_address(self, field), field->type, location);
      continue;
    }
    insert_construction(c->initializer, member_address(self, field),
                        source_address([](an_expr_node_ptr from, void *e) {
                          return member_address(from, static_cast<a_field_ptr>(e));
                        }, field),
                        location);
    insert_subobject_region(member_address(self, field), field->type, location);
  }
}

// Members in reverse declaration order, then bases: the list holds them in that order.
// The address of a destructor's base or member item, with its type.
an_expr_node_ptr dtor_item_address(a_ctor_init_ptr c, an_expr_node_ptr self, a_type_ptr *type) {
  switch (c->kind) {
  case 2: {
    auto *field = static_cast<a_field_ptr>(c->entity);
    *type = field->type;
    return member_address(self, field);
  }
  case 1: {
    auto *base = static_cast<a_base_class_ptr>(c->entity);
    *type = base->type;
    return base_address(self, base);
  }
  case 0: {
    auto *base = static_cast<a_base_class_ptr>(c->entity);
    *type = base->type;
    a_type_ptr class_type = type_pointed_to(self->type);
    return virtual_base_subobject_address(make_cast_node(self, make_pointer_type(f_skip_typerefs(class_type), 0)),
                                          class_type, base->type);
  }
  default:
    internal_error("gen_dtor_member_and_base_destructions: bad ctor_init item kind");
  }
}

// With exceptions, the members and bases a destructor destroys are live cleanup regions
// from its start (in construction order, the reverse of the list), so that an exception
// from the body or from one of their destructors still destroys the others. The regions
// are returned in the list's order.
std::vector<int> start_dtor_item_regions(an_il_scope_ptr scope, a_variable_ptr object, a_variable_ptr table,
                                        an_insert_location *location) {
  std::vector<a_ctor_init_ptr> items;
  for (a_ctor_init_ptr c = scope->ctor_inits; c != nullptr; c = c->next)
    items.push_back(c);
  std::vector<int> regions(items.size(), -1);
  if (!cleanup_regions_active())
    return regions;
  an_expr_node_ptr self = make_variable_node(object);
  for (size_t i = items.size(); i > 0; --i) {
    a_ctor_init_ptr c = items[i - 1];
    a_routine_ptr destructor = c->initializer != nullptr ? c->initializer->destructor : nullptr;
    if (destructor == nullptr || c->kind == 0)
      continue;
    add_destructor_flag(destructor);
    a_type_ptr type = nullptr;
    an_expr_node_ptr address = dtor_item_address(c, self, &type);
    // A base with virtual bases is destroyed as a base, handed its part of the table.
    if (c->kind == 1)
      if (an_expr_node_ptr part = virtual_base_table_part(table, type_pointed_to(object->type), type)) {
        insert_base_region_with_part(address, type, part, nullptr, location);
        regions[i - 1] = current_cleanup_region();
        continue;
      }
    if (an_expr_node_ptr start = start_cleanup_region(destructor, false, address, type, nullptr, &regions[i - 1], nullptr))
      insert_expression(start, location);
  }
  return regions;
}

// Members in reverse declaration order, then bases: the list holds them in that order.
void insert_dtor_member_and_base_destructions(an_il_scope_ptr scope, a_variable_ptr object, a_variable_ptr table,
                                              const std::vector<int> &regions, an_insert_location *location) {
  an_expr_node_ptr self = make_variable_node(object);
  // The virtual bases last, after every member and base, in reverse order of construction.
  std::vector<std::pair<a_ctor_init_ptr, size_t>> items;
  size_t position = 0;
  for (a_ctor_init_ptr c = scope->ctor_inits; c != nullptr; c = c->next, ++position)
    if (c->kind != 0)
      items.push_back({c, position});
  std::vector<a_base_class_ptr> virtuals = virtual_bases_of(type_pointed_to(object->type));
  for (size_t i = virtuals.size(); i > 0; --i) {
    position = 0;
    for (a_ctor_init_ptr c = scope->ctor_inits; c != nullptr; c = c->next, ++position)
      if (c->kind == 0 &&
          f_skip_typerefs(static_cast<a_base_class_ptr>(c->entity)->type) == f_skip_typerefs(virtuals[i - 1]->type))
        items.push_back({c, position});
  }
  for (const auto &item : items) {
    a_ctor_init_ptr c = item.first;
    size_t index = item.second;
    a_routine_ptr destructor = c->initializer != nullptr ? c->initializer->destructor : nullptr;
    if (destructor == nullptr)
      continue;
    curr_lowering_position = c->position;
    if (index < regions.size())
      if (an_expr_node_ptr state = end_cleanup_region(regions[index]))
        insert_expression(state, location);
    a_type_ptr type = nullptr;
    an_expr_node_ptr address = dtor_item_address(c, self, &type);
    an_expr_node_ptr call = destruction_call(destructor, address, type, c->kind == 2 ? 2 : 0);
    // Flag bit 1: a complete object, whose virtual bases go with it.
    auto complete_object = [&]() { return complete_object_flag(object); };
    // A base with virtual bases is handed its part of the virtual-base table first.
    a_type_ptr class_type = type_pointed_to(object->type);
    if (c->kind == 0 || c->kind == 1)
      if (an_expr_node_ptr transfer =
              virtual_base_table_transfer(dtor_item_address(c, make_variable_node(object), &type), class_type, type, table))
        call = make_comma_node(transfer, call);
    if (c->kind == 0)
      call = conditional_void(complete_object(), call);
    insert_expression(call, location);
  }
}

} // namespace

namespace {

// The try statement of a function try block: the body block holds it, then at most a
// return. A body that merely starts with a try statement has none.
a_statement_ptr function_try_statement(a_statement_ptr block) {
  a_statement_ptr first = block->variant.block.statements;
  if (first == nullptr || first->kind != stmk_try_block ||
      !first->variant.try_block.extra_info->function_try_block)
    return nullptr;
  return first;
}

// A constructor's block: the bases and members are built first, so that the block's own
// objects are destroyed before them when an exception leaves.
void lower_constructor_block(an_il_scope_ptr scope, a_type_ptr class_type, a_variable_ptr object,
                             a_statement_ptr block) {
  a_statement_ptr initializers = alloc_statement(stmk_block);
  an_insert_location location;
  set_block_start_insert_location(initializers, &location);
  lower_ctor_initializers(scope, class_type, object, &location);
  lower_cpp_statement(block);
  a_statement_ptr first = initializers->variant.block.statements;
  if (first == nullptr)
    return;
  a_statement_ptr last = first;
  while (last->next != nullptr)
    last = last->next;
  last->next = block->variant.block.statements;
  block->variant.block.statements = first;
}

// A destructor's block: returns jump to the epilogue after the body, where the members and
// bases are destroyed; a trailing return stays last.
void lower_destructor_block(an_il_scope_ptr scope, a_variable_ptr object, a_variable_ptr table, a_statement_ptr block) {
  a_statement_ptr last = block->variant.block.statements;
  a_statement_ptr before_last = nullptr;
  while (last != nullptr && last->next != nullptr) {
    before_last = last;
    last = last->next;
  }
  a_statement_ptr trailing_return = nullptr;
  if (last != nullptr && last->kind == stmk_return && last->expr == nullptr) {
    trailing_return = last;
    if (before_last != nullptr)
      before_last->next = nullptr;
    else
      block->variant.block.statements = nullptr;
  }
  // Returns jump to the epilogue, where the members and bases are destroyed.
  a_label_ptr epilogue = nullptr;
  if (holds_return(block->variant.block.statements)) {
    epilogue = alloc_label();
    epilogue->label_flags = 1;
    epilogue->next = scope->labels;
    scope->labels = epilogue;
    returns_to_jumps(block->variant.block.statements, epilogue);
  }
  // The body becomes an inner block so that its own objects die before the members.
  a_statement_ptr body = alloc_statement(stmk_block);
  body->position = block->position;
  body->variant.block.statements = block->variant.block.statements;
  body->variant.block.extra_info->scope = nullptr;
  block->variant.block.statements = body;
  an_insert_location start;
  set_block_start_insert_location(block, &start);
  int deleting = start_deleting_region(scope->assoc.routine, type_pointed_to(object->type), object, &start);
  std::vector<int> regions = start_dtor_item_regions(scope, object, table, &start);
  lower_cpp_statement(body);
  an_insert_location location;
  set_insert_location(body, &location);
  if (epilogue != nullptr) {
    a_statement_ptr label = alloc_statement(stmk_label);
    label->position = block->position;
    label->variant.label_stmt.label = epilogue;
    epilogue->statement = label;
    insert_statement(label, &location);
  }
  insert_dtor_member_and_base_destructions(scope, object, table, regions, &location);
  end_deleting_region(deleting, &location);
  insert_deleting_deallocation(scope->assoc.routine, type_pointed_to(object->type), object, &location);
  if (trailing_return != nullptr) {
    a_statement_ptr tail = block->variant.block.statements;
    while (tail->next != nullptr)
      tail = tail->next;
    tail->next = trailing_return;
    trailing_return->next = nullptr;
  }
}

} // namespace

// Constructor and destructor bodies. In a function try block the protected block is the
// body: the handlers catch what the bases' and members' construction or destruction throws,
// and rethrow at their end.
a_boolean lower_constructor_or_destructor_body(a_routine_ptr routine, an_il_scope_ptr scope) {
  if (routine->special_kind != 1 && routine->special_kind != 2)
    return false;
  a_statement_ptr block = scope->block_statement;
  if (block == nullptr || block->kind != stmk_block)
    internal_error("lower_constructor_code: top stmt not block");
  a_variable_ptr object = scope->parameters;
  if (object == nullptr || !object->this_parameter)
    internal_error("lower_constructor_code: missing this param");
  a_type_ptr class_type = f_skip_typerefs(type_pointed_to(object->type));
  a_statement_ptr function_try = function_try_statement(block);
  if (routine->special_kind == 1) {
    if (function_try == nullptr) {
      // A temporary bound to a reference member by a mem-initializer lives until the
      // constructor ends: the frame around the whole block holds it.
      open_cleanup_frame(block);
      lower_constructor_block(scope, class_type, object, block);
      close_cleanup_frame(block);
      return true;
    }
    open_cleanup_frame(block);
    lower_function_try_block(function_try,
                             [&](a_statement_ptr protected_block) {
                               lower_constructor_block(scope, class_type, object, protected_block);
                               set_vptrs_of_block_objects(protected_block, nullptr);
                             },
                             true);
    close_cleanup_frame(block);
    return true;
  }
  // A destructor: its own table pointers first, so that virtual calls in the body are its
  // class's. A base with virtual bases takes its virtual bases' tables from its part of the
  // virtual-base table, which the complete object's destructor (flag bit 1) holds itself.
  a_variable_ptr table = nullptr;
  if (class_type->variant.class_struct_union.has_virtual_bases && virtual_base_table(class_type) != nullptr)
    table = make_temporary(virtual_base_table_pointer_type());
  if (function_try == nullptr) {
    lower_destructor_block(scope, object, table, block);
  } else {
    open_cleanup_frame(block);
    lower_function_try_block(function_try,
                             [&](a_statement_ptr protected_block) {
                               lower_destructor_block(scope, object, table, protected_block);
                               set_vptrs_of_block_objects(protected_block, nullptr);
                             },
                             true);
    close_cleanup_frame(block);
  }
  if (type_holds_vptr(class_type)) {
    an_insert_location start;
    set_block_start_insert_location(block, &start);
    if (class_type->variant.class_struct_union.has_virtual_bases)
      insert_own_part_vptr_initializations(make_variable_node(object), class_type, &start);
    else
      insert_vptr_initializations(make_variable_node(object), class_type, &start);
    if (table != nullptr && virtual_base_table_part_size(class_type) != 0)
      if (an_expr_node_ptr stores = virtual_base_vptr_stores(make_variable_node(object), class_type, table))
        insert_expression(stores, &start);
  }
  if (table != nullptr) {
    an_insert_location start;
    set_block_start_insert_location(block, &start);
    insert_virtual_base_table_pointer(class_type, make_variable_node(object), complete_object_flag(object), &start,
                                      table);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Implicit copy assignment.

// A call of a copy-assignment operator that the compiler declared: its body is made here.
a_boolean lower_implicit_assignment_call(an_expr_node_ptr call) {
  an_expr_node_ptr target = call->variant.operation.operands;
  while (target != nullptr && target->kind == enk_operation)
    target = target->variant.operation.operands;
  if (target == nullptr || target->kind != enk_routine_address)
    return false;
  define_implicit_copy_operation_if_needed(target->variant.routine);
  return false;
}

// ---------------------------------------------------------------------------------------
// Implicit destructors.

// The body of a member routine the compiler declared: a new region with the object parameter
// (and the destructor's flag, or the source of a copy), a block at whose start *location
// points. The region stays current until finish_implicit_body.
void begin_implicit_body(a_routine_ptr routine, a_boolean with_flag, an_implicit_body *body) {
  a_param_type_ptr params = f_skip_typerefs(routine->type)->variant.routine.extra_info->param_type_list;
  a_type_ptr object_type = params->type;
  body->class_type = f_skip_typerefs(type_pointed_to(object_type));
  switch_to_file_scope_region(&body->saved_region);
  an_il_scope_ptr scope = new_il_region(sck_function, 0, routine);
  auto parameter = added_parameter;
  body->self = parameter(object_type);
  body->self->this_parameter = 1;
  a_variable_ptr *tail = &body->self->next;
  add_virtual_base_parameters(routine);
  a_param_type_ptr rest = params->next;
  for (size_t i = hidden_parameter_count(routine); i > 0 && rest != nullptr; --i, rest = rest->next) {
    a_variable_ptr hidden = parameter(rest->type);
    body->virtual_bases.push_back(hidden);
    *tail = hidden;
    tail = &hidden->next;
  }
  if (with_flag) {
    *tail = parameter(integer_type(ik_int));
  } else if (rest != nullptr) {
    body->source = parameter(rest->type);
    *tail = body->source;
  }
  scope->parameters = body->self;
  if (!body->virtual_bases.empty() || (with_flag && body->class_type != nullptr && is_class_struct_union_type(body->class_type) &&
                                        body->class_type->variant.class_struct_union.has_virtual_bases)) {
    push_lowering_context(&body->context, scope);
    body->context_pushed = true;
  }
  a_statement_ptr block = alloc_statement(stmk_block);
  block->variant.block.extra_info->scope = scope;
  scope->block_statement = block;
  set_block_start_insert_location(block, &body->location);
}

namespace {
// The closing return of a made body, once.
void finish_implicit_body_statements(an_implicit_body *body) {
  if (body->returned)
    return;
  a_statement_ptr done = alloc_statement(stmk_return);
  done->expr = body->result;
  insert_statement(done, &body->location);
  body->returned = true;
}
} // namespace

void finish_implicit_body(a_routine_ptr routine, an_implicit_body *body) {
  finish_implicit_body_statements(body);
  if (body->context_pushed) {
    pop_lowering_context();
    body->context_pushed = false;
  }
  if (an_il_scope_ptr scope = routine->memory_region != 0 ? region_il_scope_table[routine->memory_region] : nullptr)
    scope->is_finished = 1;
  curr_il_region_number = file_scope_region_number;
  restore_region(body->saved_region);
  routine->has_definition = 1;
  routine->defined_in_this_unit = 1;
  mark_as_needed(routine, iek_routine);
}

namespace {

// The bases and members that a made body builds are destroyed when a later one throws.
// The temporaries of the made body (a default argument's) are its own locals and die in it,
// not in a full expression of the routine being lowered when it was made.
void build_parts_with_cleanup_regions(a_routine_ptr routine, an_implicit_body *body, const std::function<void()> &build) {
  an_il_scope_ptr scope = routine->memory_region != 0 ? region_il_scope_table[routine->memory_region] : nullptr;
  std::vector<a_temporaries_frame> outer_frames;
  outer_frames.swap(temporaries_frames);
  a_lowering_context context;
  push_lowering_context(&context, scope);
  if (exceptions && scope != nullptr) {
    with_own_cleanup_regions(scope, [&] {
      parts_get_cleanup_regions = true;
      build();
      parts_get_cleanup_regions = false;
      // The return restores the exception stack: it goes in before the tables are finished.
      finish_implicit_body_statements(body);
    });
  } else {
    build();
  }
  pop_lowering_context();
  temporaries_frames.swap(outer_frames);
}

} // namespace

void build_implicit_body_with_cleanup_regions(a_routine_ptr routine, an_implicit_body *body,
                                              const std::function<void()> &build) {
  build_parts_with_cleanup_regions(routine, body, build);
}

void insert_built_part_region(an_expr_node_ptr address, a_type_ptr type, a_boolean base,
                              an_insert_location *location, an_expr_node_ptr part) {
  if (cleanup_regions_active())
    insert_subobject_region(address, type, location, base, part);
}

// A compiler-made routine that takes only an object of the element type and builds it as
// `build` says: what the array runtime routines call for each element.
a_routine_ptr make_element_constructor(a_type_ptr element,
                                       const std::function<void(an_expr_node_ptr, an_insert_location *)> &build) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  std::string name = "__elem_ctor" + std::to_string(++element_constructors_made) + "__" +
                     get_unique_translation_unit_id();
  char *text = static_cast<char *>(alloc_in_region(file_scope_region_number, name.size() + 1));
  name.copy(text, name.size());
  text[name.size()] = '\0';
  a_routine_ptr routine = alloc_routine();
  routine->source_corresp.name = text;
  routine->type = make_routine_type_with_params(void_type(), make_pointer_type(element, 0), nullptr, nullptr, nullptr);
  routine->storage_class = sc_static;
  routine->compiler_generated = 1;
  add_to_routines_list_of_scope(routine, il_header.file_scope);
  restore_region(saved);
  an_implicit_body body;
  begin_implicit_body(routine, false, &body);
  build_parts_with_cleanup_regions(routine, &body, [&] { build(make_variable_node(body.self), &body.location); });
  finish_implicit_body(routine, &body);
  set_routine_definition_needed(routine);
  return routine;
}

// Runs `each` on the address of every element of the array at address, through a routine
// made for it and the array runtime (which destroys the elements built when one throws).
an_expr_node_ptr element_loop_expr(an_expr_node_ptr address, a_type_ptr array_type,
                                   const std::function<void(an_expr_node_ptr, an_insert_location *)> &each) {
  a_targ_size_t count = 0;
  a_type_ptr element = element_type_of(array_type, &count);
  return array_construction_call(make_element_constructor(element, each), address, array_type);
}

void insert_element_loop(an_expr_node_ptr address, a_type_ptr array_type,
                         const std::function<void(an_expr_node_ptr, an_insert_location *)> &each,
                         an_insert_location *location) {
  insert_expression(element_loop_expr(address, array_type, each), location);
}

namespace {

// A destructor the compiler declared and no body defines gets one here: the table pointers
// of its class, then the members in reverse declaration order, then the direct bases in
// reverse.
void define_implicit_destructor(a_routine_ptr destructor) {
  an_implicit_body body;
  begin_implicit_body(destructor, true, &body);
  a_type_ptr class_type = body.class_type;
  an_insert_location &location = body.location;
  an_expr_node_ptr object = make_variable_node(body.self);
  a_boolean virtual_bases = class_type->variant.class_struct_union.has_virtual_bases;
  a_variable_ptr table = virtual_bases ? insert_virtual_base_table_pointer(class_type, copy_expr_tree(object, 0),
                                                                           complete_object_flag(body.self), &location)
                                       : nullptr;
  if (type_holds_vptr(class_type) && virtual_bases) {
    insert_own_part_vptr_initializations(copy_expr_tree(object, 0), class_type, &location);
    if (table != nullptr && virtual_base_table_part_size(class_type) != 0)
      if (an_expr_node_ptr stores = virtual_base_vptr_stores(copy_expr_tree(object, 0), class_type, table))
        insert_expression(stores, &location);
  } else if (type_holds_vptr(class_type) && class_is_dynamic(class_type))
    insert_vptr_initializations(copy_expr_tree(object, 0), class_type, &location);
  std::vector<a_field_ptr> members;
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (!is_lowering_field(f))
      members.push_back(f);
  for (size_t i = members.size(); i > 0; --i)
    if (a_routine_ptr member_destructor = destructor_for_type(members[i - 1]->type))
      insert_expression(destruction_call(member_destructor, member_address(object, members[i - 1]),
                                         members[i - 1]->type, 2),
                        &location);
  std::vector<a_base_class_ptr> bases;
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next)
    if (b->is_direct && !b->is_virtual)
      bases.push_back(b);
  // Each base with virtual bases is handed its part of the virtual-base table first.
  auto complete_object = [&]() -> an_expr_node_ptr { return complete_object_flag(body.self); };
  for (size_t i = bases.size(); i > 0; --i)
    if (a_routine_ptr base_destructor = destructor_for_type(bases[i - 1]->type)) {
      if (an_expr_node_ptr transfer =
              virtual_base_table_transfer(base_address(object, bases[i - 1]), class_type, bases[i - 1]->type, table))
        insert_expression(transfer, &location);
      insert_expression(destruction_call(base_destructor, base_address(object, bases[i - 1]), bases[i - 1]->type, 0),
                        &location);
    }
  // The virtual bases, in reverse order of construction, when the object is complete.
  std::vector<a_base_class_ptr> virtuals = virtual_bases_of(class_type);
  for (size_t i = virtuals.size(); i > 0; --i)
    if (a_routine_ptr base_destructor = destructor_for_type(virtuals[i - 1]->type)) {
      an_expr_node_ptr address =
          virtual_base_subobject_address(copy_expr_tree(object, 0), class_type, virtuals[i - 1]->type);
      an_expr_node_ptr call = destruction_call(base_destructor, address, virtuals[i - 1]->type, 0);
      if (an_expr_node_ptr transfer = virtual_base_table_transfer(
              virtual_base_subobject_address(copy_expr_tree(object, 0), class_type, virtuals[i - 1]->type),
              class_type, virtuals[i - 1]->type, table))
        call = make_comma_node(transfer, call);
      insert_expression(conditional_void(complete_object(), call), &location);
    }
  insert_deleting_deallocation(destructor, class_type, body.self, &location);
  finish_implicit_body(destructor, &body);
}

} // namespace

void define_implicit_destructor_if_needed(a_routine_ptr destructor) {
  if (!destructor->compiler_generated || destructor->memory_region != 0)
    return;
  for (a_routine_ptr d : implicit_destructors_defined)
    if (d == destructor)
      return;
  implicit_destructors_defined.push_back(destructor);
  define_implicit_destructor(destructor);
}

// ---------------------------------------------------------------------------------------
// Implicit default constructors.

namespace {

// The first constructor of the class that `accept` takes, with the parameters declared after
// its object and hidden parameters.
a_routine_ptr find_constructor(a_type_ptr class_type,
                               const std::function<bool(a_routine_ptr, a_param_type_ptr)> &accept) {
  a_symbol_ptr cls = f_skip_typerefs(class_type)->source_corresp.symbol;
  a_symbol_ptr constructors =
      cls != nullptr && cls->supplement.class_info != nullptr ? cls->supplement.class_info->constructor : nullptr;
  if (constructors == nullptr)
    return nullptr;
  a_symbol_ptr first = constructors->kind == sk_overloaded_function ? constructors->kind_data.overload_first
                                                                      : constructors;
  for (a_symbol_ptr f = first; f != nullptr; f = constructors->kind == sk_overloaded_function ? f->next : nullptr) {
    a_routine_ptr r = f->kind == sk_member_function ? f->kind_data.routine : nullptr;
    if (r == nullptr)
      continue;
    lower_cpp_type(r->type);
    a_routine_type_supplement_ptr extra = f_skip_typerefs(r->type)->variant.routine.extra_info;
    if (extra != nullptr && extra->param_type_list != nullptr && accept(r, declared_parameters(r)))
      return r;
  }
  return nullptr;
}

// The constructor of the class that takes only its object.
a_routine_ptr default_constructor_of(a_type_ptr class_type) {
  return find_constructor(class_type, [](a_routine_ptr, a_param_type_ptr params) { return params == nullptr; });
}

namespace {

// The temporaries of a copied default argument keep the lifetime of the argument's
// declaration: the copy's die with the full expression that the construction is part of.
void release_copied_temporaries(an_expr_node_ptr node) {
  for (; node != nullptr; node = node->next) {
    if (node->kind == enk_operation) {
      release_copied_temporaries(node->variant.operation.operands);
      continue;
    }
    if (node->kind != enk_dynamic_init || node->variant.dynamic_init.dynamic_init == nullptr)
      continue;
    a_dynamic_init_ptr init = node->variant.dynamic_init.dynamic_init;
    if (init->kind == dik_constructor)
      release_copied_temporaries(init->variant.constructor.args);
    else if (init->kind == dik_expression || init->kind == dik_nonconstant_aggregate)
      release_copied_temporaries(init->variant.expr);
    if (init->destructor != nullptr && init->variable == nullptr)
      init->lifetime = nullptr;
  }
}

} // namespace

// A constructor of the class all of whose parameters have default arguments, with copies
// of them in *args.
a_routine_ptr constructor_with_default_arguments(a_type_ptr class_type, an_expr_node_ptr *args) {
  a_routine_ptr found = find_constructor(class_type, [](a_routine_ptr, a_param_type_ptr params) {
    if (params == nullptr)
      return false;
    for (a_param_type_ptr p = params; p != nullptr; p = p->next)
      if (!p->has_default_arg || p->default_arg_expr == nullptr)
        return false;
    return true;
  });
  if (found == nullptr)
    return nullptr;
  an_expr_node_ptr head = nullptr, *tail = &head;
  for (a_param_type_ptr p = declared_parameters(found); p != nullptr; p = p->next) {
    *tail = copy_default_arg_expr(found, p, false, false);
    (*tail)->next = nullptr;
    release_copied_temporaries(*tail);
    tail = &(*tail)->next;
  }
  *args = head;
  return found;
}

// Builds one base or member by its default constructor; one whose construction is implicit
// only needs the table pointers that its holder sets; one of a class without constructors
// has its own parts built in place.
void insert_default_construction(a_type_ptr type, an_expr_node_ptr address, an_insert_location *location) {
  if (construction_is_implicit(type))
    return;
  a_targ_size_t count = 0;
  a_type_ptr element = element_type_of(type, &count);
  a_routine_ptr constructor = default_constructor_of(element);
  an_expr_node_ptr defaults = nullptr;
  if (constructor == nullptr)
    constructor = constructor_with_default_arguments(element, &defaults);
  if (constructor == nullptr) {
    a_symbol_ptr cls = element->source_corresp.symbol;
    if (cls == nullptr || cls->supplement.class_info == nullptr || cls->supplement.class_info->constructor != nullptr)
      internal_error("define_implicit_constructor: no default constructor of a base or member");
    insert_parts_construction(type, make_cast_node(address, make_pointer_type(type, 0)), location);
    return;
  }
  a_dynamic_init construction{};
  construction.kind = dik_constructor;
  construction.variant.constructor.constructor = constructor;
  construction.variant.constructor.args = defaults;
  if (defaults != nullptr) {
    // The element routine builds from the record later: it must outlive this call.
    a_dynamic_init_ptr kept = alloc_dynamic_init(dik_constructor);
    *kept = construction;
    insert_construction(kept, address, nullptr, location);
    return;
  }
  insert_construction(&construction, address, nullptr, location);
}

void insert_parts_of_base_construction(a_type_ptr class_type, a_variable_ptr self,
                                       const std::vector<a_variable_ptr> &hidden, an_insert_location *location);

void define_implicit_default_constructor(a_routine_ptr constructor) {
  an_implicit_body body;
  begin_implicit_body(constructor, false, &body);
  build_parts_with_cleanup_regions(constructor, &body, [&] {
    insert_parts_of_base_construction(body.class_type, body.self, body.virtual_bases, &body.location);
  });
  finish_implicit_body(constructor, &body);
}

} // namespace

namespace {

// The parts of an object built by the compiler-declared default constructor of its class:
// with virtual bases, those too when the object is complete (its pointers to them are null).
void insert_parts_of_base_construction(a_type_ptr class_type, a_variable_ptr self,
                                       const std::vector<a_variable_ptr> &hidden, an_insert_location *location) {
  class_type = f_skip_typerefs(class_type);
  if (hidden.empty()) {
    insert_parts_construction(class_type, make_variable_node(self), location);
    return;
  }
  a_boolean regions = parts_get_cleanup_regions;
  parts_get_cleanup_regions = false;
  an_expr_node_ptr object = make_variable_node(self);
  a_variable_ptr complete = insert_virtual_base_prologue(class_type, self, hidden, location);
  a_variable_ptr table =
      insert_virtual_base_table_pointer(class_type, copy_expr_tree(object, 0), make_variable_node(complete), location);
  insert_virtual_base_constructions(
      class_type, complete, hidden, table,
      [&](a_base_class_ptr base, an_expr_node_ptr address, an_insert_location *inside) {
        set_base_construction_arguments(base->type, class_type, hidden);
        insert_default_construction(base->type, address, inside);
      },
      location);
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next) {
    if (!b->is_direct || b->is_virtual)
      continue;
    set_base_construction_arguments(b->type, class_type, hidden);
    if (an_expr_node_ptr transfer = virtual_base_table_transfer(base_address(object, b), class_type, b->type, table))
      insert_expression(transfer, location);
    insert_default_construction(b->type, base_address(object, b), location);
    pending_virtual_base_arguments.clear();
    if (regions)
      insert_subobject_region(base_address(object, b), b->type, location, true,
                              virtual_base_table_part(table, class_type, b->type));
  }
  if (type_holds_vptr(class_type))
    insert_constructor_vptr_initializations(copy_expr_tree(object, 0), class_type, complete, table, location);
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (f->type != nullptr && !is_lowering_field(f)) {
      insert_default_construction(f->type, member_address(object, f), location);
      if (regions)
        insert_subobject_region(member_address(object, f), f->type, location);
    }
  parts_get_cleanup_regions = regions;
}

} // namespace

// The bases, table pointers and members of an object whose class has no constructor of its
// own, built in place at the location. A class with virtual bases is built as a complete
// object by its compiler-declared default constructor.
void insert_parts_construction(a_type_ptr class_type, an_expr_node_ptr object, an_insert_location *location) {
  class_type = f_skip_typerefs(class_type);
  if (class_type->kind != tk_array && class_type->variant.class_struct_union.has_virtual_bases) {
    a_routine_ptr constructor = default_constructor_of(class_type);
    if (constructor == nullptr)
      internal_error("define_implicit_constructor: class with virtual bases without a default constructor");
    a_dynamic_init construction{};
    construction.kind = dik_constructor;
    construction.variant.constructor.constructor = constructor;
    insert_construction(&construction, object, nullptr, location);
    return;
  }
  if (class_type->kind == tk_array) {
    insert_element_loop(object, class_type, [](an_expr_node_ptr element, an_insert_location *inside) {
      insert_parts_construction(type_pointed_to(element->type), element, inside);
    }, location);
    return;
  }
  // With exceptions, each part built is destroyed when a later one throws, until the whole
  // object is built (its own region, if any, is its builder's).
  a_boolean regions = parts_get_cleanup_regions;
  parts_get_cleanup_regions = false;
  a_list_regions built;
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next) {
    if (!b->is_direct || b->is_virtual)
      continue;
    insert_default_construction(b->type, base_address(object, b), location);
    built.built(base_address(object, b), b->type, location);
  }
  if (type_holds_vptr(class_type))
    insert_vptr_initializations(copy_expr_tree(object, 0), class_type, location);
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (f->type != nullptr && (f->source_corresp.name == nullptr || std::strncmp(f->source_corresp.name, "__b_", 4) != 0)) {
      insert_default_construction(f->type, member_address(object, f), location);
      built.built(member_address(object, f), f->type, location);
    }
  built.done(location);
  parts_get_cleanup_regions = regions;
}

void define_implicit_constructor_if_needed(a_routine_ptr constructor) {
  if (constructor == nullptr || !constructor->compiler_generated || constructor->memory_region != 0)
    return;
  for (a_routine_ptr d : implicit_destructors_defined)
    if (d == constructor)
      return;
  lower_cpp_type(constructor->type);
  a_routine_type_supplement_ptr extra = f_skip_typerefs(constructor->type)->variant.routine.extra_info;
  if (extra != nullptr && extra->param_type_list != nullptr && declared_parameters(constructor) != nullptr) {
    define_implicit_copy_operation_if_needed(constructor);
    return;
  }
  if (extra == nullptr || extra->param_type_list == nullptr)
    return;
  implicit_destructors_defined.push_back(constructor);
  define_implicit_default_constructor(constructor);
}
