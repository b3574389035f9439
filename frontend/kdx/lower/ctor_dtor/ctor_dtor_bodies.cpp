// The bodies of constructors (bases, then the class's table pointers, then members) and
// destructors (table pointers, the body, members and bases in reverse), with virtual
// bases, constructor initializers, deleting destructors and function try blocks.
#include "ctor_dtor_internal.h"

a_routine_ptr subobject_destructor(a_type_ptr type);

namespace {

// ---------------------------------------------------------------------------------------
// Constructor and destructor bodies.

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
} // namespace

an_expr_node_ptr base_address(an_expr_node_ptr object, a_base_class_ptr base) {
  return subobject_address(object, base->offset, base->type);
}

an_expr_node_ptr member_address(an_expr_node_ptr object, a_field_ptr field) {
  return make_field_access_node(copy_expr_tree(object, 0), field);
}

namespace {

// A base or member built by a constructor is destroyed when an exception leaves the
// constructor later on.
void insert_base_region_with_part(an_expr_node_ptr address, a_type_ptr type, an_expr_node_ptr part,
                                  a_variable_ptr when, an_insert_location *location);
} // namespace

// A base with a part of a virtual-base table (`part`) is handed it before its destruction.
void insert_subobject_region(an_expr_node_ptr address, a_type_ptr type, an_insert_location *location,
                             a_boolean base, an_expr_node_ptr part) {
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

namespace {

// Whether a base or member that the list leaves to its default construction, or value-
// initialises ("m()", zero-filled first), is of a class without constructors whose parts
// need construction: they are built in place.
a_boolean builds_parts_in_place(a_dynamic_init_ptr init, a_type_ptr type, a_variable_ptr source) {
  return source == nullptr && (init->kind == dik_none || init->kind == dik_zero) &&
         !(init->construction_flags & 0x1) && !construction_is_implicit(type);
}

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
} // namespace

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

namespace {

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
