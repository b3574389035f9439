// The bodies of the members the compiler declares: implicit copy assignment, destructors
// and default constructors.
#include "ctor_dtor_internal.h"

void define_implicit_destructor_if_needed(a_routine_ptr destructor);
void define_implicit_constructor_if_needed(a_routine_ptr constructor);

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

namespace {

// ---------------------------------------------------------------------------------------
// Implicit default constructors.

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
} // namespace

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

namespace {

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
