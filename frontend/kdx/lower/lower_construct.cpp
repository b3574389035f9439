// C++ static initialization: the objects of static storage that are initialized at run
// time get their initializations in one routine per unit, "__sti__" and the unit's
// identifier, which the "__link" pointer in the initialization-table section hands to the
// start-up code.
#include <string>
#include <vector>

#include "error.h"
#include "constants.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "host.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "mem.h"
#include "object_lifetimes.h"
#include "section_table.h"
#include "stubs.h"
#include "trans_copy.h"
#include "types.h"
#include "walk_entry.h"

namespace {

// The section of the initialization table.
const char *const init_table_section = "C$INIT";

a_routine_ptr make_file_scope_routine(const std::string &name, a_type_ptr type) {
  a_routine_ptr routine = alloc_routine();
  char *text = static_cast<char *>(alloc_in_region(file_scope_region_number, name.size() + 1));
  name.copy(text, name.size());
  text[name.size()] = '\0';
  routine->source_corresp.name = text;
  routine->type = type;
  routine->storage_class = sc_static;
  routine->compiler_generated = 1;
  routine->has_definition = 1;
  routine->defined_in_this_unit = 1;
  add_to_routines_list_of_scope(routine, il_header.file_scope);
  return routine;
}

// A static routine without parameters whose body is an empty block ending in a return;
// *body receives the block.
a_routine_ptr make_static_void_routine(const std::string &name, a_statement_ptr *body) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_routine_ptr routine =
      make_file_scope_routine(name, make_routine_type_with_params(void_type(), nullptr, nullptr, nullptr, nullptr));
  an_il_scope_ptr scope = new_il_region(sck_function, 0, routine);
  a_statement_ptr block = alloc_statement(stmk_block);
  block->variant.block.extra_info->scope = scope;
  block->variant.block.statements = alloc_statement(stmk_return);
  scope->block_statement = block;
  curr_il_region_number = file_scope_region_number;
  restore_region(saved);
  *body = block;
  return routine;
}

// "__link": a constant pointer to the routine in the initialization-table section.
void make_link_variable(a_routine_ptr routine) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr pointer = f_make_qualified_type(make_pointer_type(routine->type, 0), TQ_CONST);
  a_variable_ptr link = alloc_variable(sc_static);
  link->source_corresp.name = "__link";
  link->type = pointer;
  a_constant_ptr address = alloc_constant(ck_address);
  make_routine_address_constant(routine, address, true);
  address->type = pointer;
  link->init_kind = initk_constant;
  link->initializer.constant = address;
  if (target_family == tf_qk500)
    link->section_ids[1] = enter_qk_section_name(init_table_section);
  add_to_variables_list_of_scope(link, il_header.file_scope);
  mark_as_needed(link, iek_variable);
  restore_region(saved);
}

a_routine_ptr record_destruction_routine;

// The registration of one object (`index` counts the elements of an array).
void register_one_destruction(a_variable_ptr variable, long long index, a_type_ptr element, a_routine_ptr destructor,
                              an_insert_location *location) {
  a_type_ptr void_pointer = make_pointer_type(void_type(), 0);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr record_type = alloc_type(tk_array);
  record_type->variant.array.element_type = void_pointer;
  record_type->variant.array.number_of_elements = 3;
  set_type_size(record_type);
  a_variable_ptr record = alloc_variable(sc_static);
  record->type = record_type;
  record->compiler_generated = 1;
  add_to_variables_list_of_scope(record, il_header.file_scope);
  mark_as_needed(record, iek_variable);
  restore_region(saved);
  auto slot = [&](int number) {
    an_expr_node_ptr base = make_cast_node(make_variable_address_node(record), make_pointer_type(void_pointer, 0));
    base->next = make_integer_value_node(number, ik_int);
    return make_operation_node(eok_padd, make_pointer_type(void_pointer, 0), base);
  };
  an_expr_node_ptr object = make_variable_address_node(variable);
  if (f_skip_typerefs(variable->type)->kind == tk_array) {
    object = make_cast_node(object, make_pointer_type(element, 0));
    object->next = make_integer_value_node(index, ik_int);
    object = make_operation_node(eok_padd, make_pointer_type(element, 0), object);
  }
  a_dynamic_init store{};
  store.kind = dik_expression;
  store.variant.expr = make_cast_node(object, void_pointer);
  add_init_assignment(&store, nullptr, slot(1), location);
  // Kept even when it is an inline member that nothing else calls (a local static).
  store.variant.expr = routine_pointer_argument(destructor);
  add_init_assignment(&store, nullptr, slot(2), location);
  a_routine_ptr routine = find_or_make_runtime_routine("__record_needed_destruction", &record_destruction_routine,
                                                       void_type(), void_pointer);
  an_expr_node_ptr call = make_runtime_call(routine, make_cast_node(make_variable_address_node(record), void_pointer));
  call->flags2 |= ENF2_RESULT_NOT_USED;
  a_statement_ptr statement = make_expr_statement(call);
  statement->position = curr_lowering_position;
  insert_statement(statement, location);
}

} // namespace

// A static object with a destructor is destroyed when the program ends: a static record
// {next, object, destructor} of its own is handed to __record_needed_destruction after the
// object is built. Each element of an array gets its record, so that they are destroyed in
// reverse.
void register_needed_destruction(a_variable_ptr variable, a_routine_ptr destructor, an_insert_location *location) {
  add_destructor_flag(destructor);
  a_type_ptr element = f_skip_typerefs(variable->type);
  long long count = 1;
  while (element->kind == tk_array) {
    count *= static_cast<long long>(element->variant.array.number_of_elements);
    element = f_skip_typerefs(element->variant.array.element_type);
  }
  for (long long index = 0; index < count; ++index)
    register_one_destruction(variable, index, element, destructor, location);
}

namespace {

// The initialization of a static object at the location: its value or its construction,
// then the registration of its destruction.
void insert_static_object_initialization(a_dynamic_init_ptr init, a_variable_ptr variable,
                                         an_insert_location *location) {
  if (variable->init_kind == initk_constant) {
    // A constant object with a destructor (listed where it is defined): only its
    // destruction is registered.
    if (a_routine_ptr destructor = destructor_for_type(variable->type))
      register_needed_destruction(variable, destructor, location);
    return;
  }
  // Written at run time: a const object may not go to read-only storage.
  variable->writable_storage = 1;
  an_init_target target;
  make_init_target_for_variable(variable, &target);
  if (init->kind == dik_expression &&
      insert_call_result_construction(init->variant.expr, make_init_target_address(&target), location)) {
    // A call returning the object through the hidden pointer built it in place.
  } else if (init->kind == dik_expression) {
    // The temporaries of the initializer ("int g = (a + b).i;") die after it.
    a_boolean saved = lowering_static_reference_initializer;
    lowering_static_reference_initializer = is_reference_type(variable->type);
    an_expr_node_ptr destructions = lower_initializer_expression(init);
    lowering_static_reference_initializer = saved;
    add_init_assignment(init, nullptr, make_init_target_address(&target), location);
    if (destructions != nullptr)
      insert_expression(destructions, location);
  } else if (init->kind == dik_none) {
    // No constructor of its own: the parts that need construction, and table pointers.
    if (!construction_is_implicit(variable->type)) {
      insert_parts_construction(variable->type, make_init_target_address(&target), location);
    } else if (type_holds_vptr(variable->type)) {
      insert_vptr_initializations(make_init_target_address(&target), variable->type, location);
    }
  } else {
    insert_construction(init, make_init_target_address(&target), nullptr, location);
  }
  a_routine_ptr destructor = init->destructor != nullptr ? init->destructor : destructor_for_type(variable->type);
  if (destructor != nullptr)
    register_needed_destruction(variable, destructor, location);
}

} // namespace

a_boolean lowering_static_reference_initializer = false;
long static_initialization_region = 0;

void lower_construct_unit_init() {
  record_destruction_routine = nullptr;
  lowering_static_reference_initializer = false;
  static_initialization_region = 0;
}

namespace {

a_boolean listed_dynamic_init(a_variable_ptr variable) {
  for (a_dynamic_init_ptr init = il_header.file_scope->dynamic_inits; init != nullptr; init = init->next)
    if (init->variable == variable)
      return true;
  return false;
}

// The objects of static storage of the scope and its namespaces that are built at run time
// without being on the list of dynamic initializations: default-initialized by a
// constructor, or of a class without constructors whose parts need construction or whose
// table pointers must be set. Each gets an initialization record.
void collect_unlisted_static_objects(an_il_scope_ptr scope, std::vector<a_dynamic_init_ptr> *found) {
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next) {
    if (v->storage_class == sc_extern || v->storage_class == sc_typedef)
      continue;
    a_type_ptr type = f_skip_typerefs(v->type);
    a_type_ptr element = type;
    while (element->kind == tk_array)
      element = f_skip_typerefs(element->variant.array.element_type);
    if (v->init_kind == initk_dynamic && v->initializer.dynamic != nullptr) {
      if (listed_dynamic_init(v))
        continue;
      a_dynamic_init_ptr init = v->initializer.dynamic;
      init->variable = v;
      found->push_back(init);
    } else if (v->init_kind == initk_none && is_class_struct_union_type(element) && !element->incomplete &&
               (!construction_is_implicit(type) || type_holds_vptr(type))) {
      a_dynamic_init_ptr init = alloc_dynamic_init(dik_none);
      init->variable = v;
      found->push_back(init);
    }
  }
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && n->variant.scope != nullptr)
      collect_unlisted_static_objects(n->variant.scope, found);
}

// The unlisted objects join the list in declaration order.
void list_unlisted_static_objects() {
  std::vector<a_dynamic_init_ptr> found;
  collect_unlisted_static_objects(il_header.file_scope, &found);
  for (a_dynamic_init_ptr init : found) {
    a_seq_number at = init->variable->position.seq;
    a_dynamic_init_ptr *link = &il_header.file_scope->dynamic_inits;
    while (*link != nullptr && ((*link)->variable == nullptr || (*link)->variable->position.seq <= at))
      link = &(*link)->next;
    init->next = *link;
    *link = init;
  }
}

} // namespace

// The end of the unit: the static-initialization routine, when the file scope has
// dynamic initializations.
void lower_cpp_initialization_end_of_unit() {
  lower_eh_end_of_unit();
  an_il_scope_ptr file_scope = il_header.file_scope;
  list_unlisted_static_objects();
  if (file_scope->dynamic_inits == nullptr)
    return;
  a_statement_ptr body = nullptr;
  a_routine_ptr routine = make_static_void_routine(std::string("__sti__") + get_unique_translation_unit_id(), &body);
  a_region_number saved = curr_il_region_number;
  curr_il_region_number = static_cast<a_region_number>(routine->memory_region);
  an_insert_location location;
  set_block_start_insert_location(body, &location);
  for (a_dynamic_init_ptr init = file_scope->dynamic_inits; init != nullptr; init = init->next) {
    a_variable_ptr variable = init->variable;
    if (variable == nullptr)
      internal_error("make_static_initialization_routine: dynamic init without a variable");
    insert_static_object_initialization(init, variable, &location);
    if (variable->init_kind == initk_constant)
      continue; // a constant object keeps its value
    variable->init_kind = initk_none;
    variable->initializer.dynamic = nullptr;
  }
  file_scope->dynamic_inits = nullptr;
  curr_il_region_number = saved;
  // The body is complete: marking it needed walks it, so that the routines only an
  // initializer calls (inline ones among them) keep their bodies.
  region_il_scope_table[routine->memory_region]->is_finished = 1;
  make_link_variable(routine);
  static_initialization_region = routine->memory_region;
}

namespace {

// The local-static initialization of the variable, found in the routine's scopes.
a_local_static_init_ptr find_local_static_init(an_il_scope_ptr scope, a_variable_ptr variable) {
  for (a_local_static_init_ptr l = scope->local_static_inits; l != nullptr; l = l->next)
    if (l->variable == variable)
      return l;
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    if (a_local_static_init_ptr l = find_local_static_init(nested, variable))
      return l;
  return nullptr;
}

// value := the expression, assigned to the variable at the location.
void add_variable_assignment(a_variable_ptr variable, an_expr_node_ptr value, an_insert_location *location) {
  a_dynamic_init assignment{};
  assignment.kind = dik_expression;
  assignment.variant.expr = value;
  an_init_target target;
  make_init_target_for_variable(variable, &target);
  add_init_assignment(&assignment, nullptr, make_init_target_address(&target), location);
}

// A local static initialized at run time: the initialization statement becomes
// "if (guard == 0) { guard = 1; initialization }", the guard a static int.
void make_local_static_guard(a_statement_ptr statement, a_dynamic_init_ptr init) {
  a_variable_ptr variable = init->variable;
  an_il_scope_ptr routine_scope = curr_routine_scope();
  a_local_static_init_ptr local =
      routine_scope != nullptr ? find_local_static_init(routine_scope, variable) : nullptr;
  if (local == nullptr)
    internal_error("lower_dynamic_init: local static init not found");
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_variable_ptr guard = alloc_variable(sc_static);
  // Named after the variable only where the routine's local statics become external or are
  // shared by the units (so units share it); otherwise unnamed, so the guards of two
  // routines' statics of one name stay apart.
  guard->moved_to_file_scope = variable->moved_to_file_scope;
  if (variable->moved_to_file_scope || (routine_scope->assoc.routine != nullptr &&
                                   is_static_routine_to_externalize(routine_scope->assoc.routine))) {
    std::string name = std::string("__LSG__") +
                       (variable->source_corresp.name != nullptr ? variable->source_corresp.name : "");
    char *text = static_cast<char *>(alloc_in_region(file_scope_region_number, name.size() + 1));
    name.copy(text, name.size());
    text[name.size()] = '\0';
    guard->source_corresp.name = text;
  }
  guard->type = integer_type(ik_int);
  guard->compiler_generated = 1;
  add_to_variables_list_of_scope(guard, il_header.file_scope);
  mark_as_needed(guard, iek_variable);
  restore_region(saved);
  a_statement_ptr block = alloc_statement(stmk_block);
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  add_variable_assignment(guard, make_integer_value_node(1, ik_int), &location);
  int region = -1;
  if (cleanup_regions_active())
    if (an_expr_node_ptr start = start_cleanup_region(guard_reset_routine(), false, make_variable_address_node(guard),
                                                      integer_type(ik_int), nullptr, &region, nullptr))
      insert_expression(start, &location);
  insert_static_object_initialization(init, variable, &location);
  if (region >= 0)
    if (an_expr_node_ptr end = end_cleanup_region(region))
      insert_expression(end, &location);
  an_expr_node_ptr test = make_variable_node(guard);
  test->next = make_integer_value_node(0, ik_int);
  a_statement_ptr guarded = alloc_statement(stmk_if);
  guarded->position = statement->position;
  guarded->expr = make_operation_node(eok_eq, integer_type(ik_int), test);
  guarded->variant.if_stmt.then_statement = block;
  guarded->variant.if_stmt.else_statement = nullptr;
  overwrite_statement(guarded, statement);
  // The static itself starts as zero.
  init->kind = dik_none;
  init->variant.expr = nullptr;
}

} // namespace

a_boolean lower_construction_statement(a_statement_ptr statement) {
  if (statement->kind == stmk_try_block)
    return lower_try_statement(statement);
  if (statement->kind == stmk_init) {
    a_dynamic_init_ptr init = statement->variant.init.dynamic_init;
    if (init != nullptr && init->variable != nullptr && init->variable->init_kind == initk_local_static) {
      make_local_static_guard(statement, init);
      return true;
    }
  }
  return false;
}
