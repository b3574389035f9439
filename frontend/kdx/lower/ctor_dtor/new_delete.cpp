// new and delete of class objects and arrays of them, through the runtime's array
// routines, with the deallocation of an object whose construction throws.
#include "ctor_dtor_internal.h"

// ---------------------------------------------------------------------------------------
// new and delete.

a_boolean needs_array_runtime(a_type_ptr element) {
  element = f_skip_typerefs(element);
  return is_class_struct_union_type(element) &&
         (destructor_for_type(element) != nullptr || !construction_is_implicit(element) || type_holds_vptr(element));
}

namespace {

// A class whose usual operator delete[] takes the size: its arrays keep their element count,
// so that the size of the whole allocation can be given back.
a_boolean array_delete_takes_size(a_type_ptr element) {
  element = f_skip_typerefs(element);
  if (!is_class_struct_union_type(element))
    return false;
  a_class_type_supplement_ptr extra = element->variant.class_struct_union.extra_info;
  return extra != nullptr && (extra->property_flags[1] & CIP2_ARRAY_DELETE_TAKES_SIZE) != 0;
}
} // namespace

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

namespace {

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
