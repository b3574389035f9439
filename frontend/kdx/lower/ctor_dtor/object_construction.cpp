// Constructor and destructor calls: the construction of objects, members, bases and
// temporaries from their dynamic initializations (class values built in place, list
// initializations, array elements), and the destruction calls of objects.
#include "ctor_dtor_internal.h"

a_routine_ptr element_constructor_taking_object(a_routine_ptr constructor, a_type_ptr element);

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

namespace {

// Whether two constructors build objects of one class.
a_boolean same_class(a_routine_ptr a, a_routine_ptr b) {
  if (a == nullptr || b == nullptr)
    return false;
  return a->source_corresp.parent != nullptr && a->source_corresp.parent == b->source_corresp.parent;
}
} // namespace

a_boolean construction_is_only_table_pointers(a_routine_ptr constructor, a_type_ptr type) {
  return constructor != nullptr && constructor->compiler_generated && construction_is_implicit(type);
}

// A routine that builds one element of an array of the type as the construction says.
a_routine_ptr element_construction_routine(a_dynamic_init_ptr construction, a_type_ptr array_type) {
  a_targ_size_t count = 0;
  a_type_ptr element = element_type_of(array_type, &count);
  return make_element_constructor(element, [construction](an_expr_node_ptr self, an_insert_location *location) {
    insert_construction(construction, self, nullptr, location);
  });
}

namespace {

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
