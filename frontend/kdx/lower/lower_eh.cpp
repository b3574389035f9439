// Exception handling on the setjmp runtime: every try block pushes an entry on the
// runtime's stack ("__curr_eh_stack_entry") and calls setjmp; the handler the runtime
// selects is numbered in "__catch_clause_number"; a throw asks the runtime for storage,
// builds the object there and calls "__throw". A routine with try blocks pushes a routine
// entry so that its returns leave the stack as they found it.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "constants.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "mem.h"
#include "object_lifetimes.h"
#include "pragma_target.h"
#include "struct_body.h"
#include "target.h"
#include "types.h"
#include "walk_entry.h"

namespace {

// The runtime's records, made once per unit.
struct an_eh_records {
  a_type_ptr type_info = nullptr, catch_entry = nullptr, try_part = nullptr, function_part = nullptr,
             variant = nullptr, stack_entry = nullptr, region_entry = nullptr, array_entry = nullptr;
  a_field_ptr entry_next = nullptr, entry_kind = nullptr, entry_variant = nullptr;
  a_field_ptr variant_try = nullptr, variant_function = nullptr, variant_spec = nullptr;
  a_field_ptr try_buffer = nullptr, try_catches = nullptr, try_rtinfo = nullptr, try_region = nullptr;
  a_field_ptr function_regions = nullptr, function_objects = nullptr, function_arrays = nullptr,
              function_saved_region = nullptr;
  a_variable_ptr curr_entry = nullptr, curr_region = nullptr, clause_number = nullptr, caught_address = nullptr;
  a_routine_ptr setjmp_routine = nullptr, throw_setup = nullptr, throw_setup_dtor = nullptr, throw_routine = nullptr,
                rethrow = nullptr, caught = nullptr, free_object = nullptr, started = nullptr,
                throw_setup_ptr = nullptr;
  std::map<std::string, a_variable_ptr> type_infos;
  unsigned long tables = 0;
} eh;

// Per routine: whether it has try blocks.
a_boolean routine_has_try;

const char *copy_to_file_scope(const std::string &text) {
  char *copy = static_cast<char *>(alloc_in_region(file_scope_region_number, text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

a_type_ptr make_record(const char *name, a_type_kind kind,
                       const std::vector<std::pair<const char *, a_type_ptr>> &members, std::vector<a_field_ptr> *fields) {
  a_type_ptr record = alloc_type(kind);
  record->source_corresp.name = name;
  a_field_ptr *link = &record->variant.class_struct_union.field_list;
  for (const auto &m : members) {
    a_field_ptr f = alloc_field();
    f->source_corresp.name = m.first;
    f->type = m.second;
    f->owner_type = record;
    *link = f;
    link = &f->next;
    if (fields != nullptr)
      fields->push_back(f);
  }
  layout_struct_type(record);
  add_to_types_list_of_scope(record, il_header.file_scope);
  mark_as_needed(record, iek_type);
  set_type_definition_needed(record);
  return record;
}

a_type_ptr pointer_to(a_type_ptr type) { return make_pointer_type(type, 0); }
a_type_ptr const_of(a_type_ptr type) { return f_make_qualified_type(type, TQ_CONST); }

a_variable_ptr runtime_variable(const char *name, a_type_ptr type) {
  a_variable_ptr v = alloc_variable(sc_extern);
  v->source_corresp.name = name;
  v->type = type;
  add_to_variables_list_of_scope(v, il_header.file_scope);
  mark_as_needed(v, iek_variable);
  return v;
}

void make_eh_records() {
  if (eh.stack_entry != nullptr)
    return;
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr void_pointer = pointer_to(void_type());
  a_type_ptr const_char_pointer = pointer_to(const_of(integer_type(ik_char)));
  a_type_ptr type_info_base = make_record("__type_info", tk_struct, {{"__vptr", pointer_to(const_of(void_type()))}}, nullptr);
  eh.type_info = make_record("__type_info_record", tk_struct,
                             {{"base", type_info_base}, {"name", const_char_pointer}, {"id", const_char_pointer},
                              {"bc", void_pointer}},
                             nullptr);
  eh.catch_entry = make_record("__catch_entry", tk_struct,
                               {{"tinfo", pointer_to(const_of(eh.type_info))},
                                {"flags", integer_type(ik_unsigned_char)},
                                {"ptr_flags", pointer_to(integer_type(ik_unsigned_char))}},
                               nullptr);
  a_type_ptr buffer = alloc_type(tk_array);
  buffer->variant.array.element_type = integer_type(ik_int);
  buffer->variant.array.number_of_elements = 14;
  set_type_size(buffer);
  std::vector<a_field_ptr> f;
  eh.try_part = make_record("__try_block_part", tk_struct,
                            {{"setjmp_buffer", buffer},
                             {"catch_entries", pointer_to(const_of(eh.catch_entry))},
                             {"rtinfo", void_pointer},
                             {"region_number", integer_type(ik_unsigned_short)}},
                            &f);
  eh.try_buffer = f[0], eh.try_catches = f[1], eh.try_rtinfo = f[2], eh.try_region = f[3];
  f.clear();
  eh.function_part = make_record("__function_part", tk_struct,
                                 {{"regions", void_pointer},
                                  {"obj_table", pointer_to(void_pointer)},
                                  {"array_table", void_pointer},
                                  {"saved_region_number", integer_type(ik_unsigned_short)}},
                                 &f);
  eh.function_regions = f[0], eh.function_objects = f[1], eh.function_arrays = f[2];
  eh.function_saved_region = f[3];
  f.clear();
  eh.variant = make_record("__eh_variant", tk_union,
                           {{"try_block", eh.try_part},
                            {"function", eh.function_part},
                            {"throw_spec", pointer_to(const_of(eh.catch_entry))}},
                           &f);
  eh.variant_try = f[0], eh.variant_function = f[1], eh.variant_spec = f[2];
  f.clear();
  a_type_ptr entry = alloc_type(tk_struct);
  entry->source_corresp.name = "__eh_stack_entry";
  a_type_ptr entry_pointer = pointer_to(entry);
  a_field_ptr next = alloc_field(), kind = alloc_field(), variant = alloc_field();
  next->source_corresp.name = "next", next->type = entry_pointer, next->owner_type = entry, next->next = kind;
  kind->source_corresp.name = "kind", kind->type = integer_type(ik_unsigned_char), kind->owner_type = entry;
  kind->next = variant;
  variant->source_corresp.name = "variant", variant->type = eh.variant, variant->owner_type = entry;
  entry->variant.class_struct_union.field_list = next;
  layout_struct_type(entry);
  add_to_types_list_of_scope(entry, il_header.file_scope);
  // The lowering declares entries of it in routine bodies after their walks.
  mark_as_needed(entry, iek_type);
  set_type_definition_needed(entry);
  eh.stack_entry = entry;
  eh.entry_next = next, eh.entry_kind = kind, eh.entry_variant = variant;
  eh.curr_entry = runtime_variable("__curr_eh_stack_entry", entry_pointer);
  eh.curr_region = runtime_variable("__eh_curr_region", integer_type(ik_unsigned_short));
  eh.clause_number = runtime_variable("__catch_clause_number", integer_type(ik_int));
  eh.caught_address = runtime_variable("__caught_object_address", void_pointer);
  eh.region_entry = make_record("__region_entry", tk_struct,
                                {{"dtor", void_pointer},
                                 {"handle", integer_type(ik_int)},
                                 {"next", integer_type(ik_unsigned_short)},
                                 {"flags", integer_type(ik_unsigned_char)}},
                                nullptr);
  eh.array_entry = make_record("__array_table_entry", tk_struct,
                               {{"handle", integer_type(ik_int)},
                                {"elem_size", integer_type(targ_size_t_int_kind)},
                                {"elem_count", integer_type(ik_long)}},
                               nullptr);
  restore_region(saved);
}

// The address of a member of the object at the address.
an_expr_node_ptr member_address(an_expr_node_ptr address, a_field_ptr field) {
  return make_field_access_node(address, field);
}

an_expr_node_ptr read_at(an_expr_node_ptr address) {
  a_type_ptr type = type_pointed_to(address->type);
  an_expr_node_ptr value = dereference_address_expr(address);
  value->type = type;
  return value;
}

an_expr_node_ptr variable_address(a_variable_ptr v) { return make_variable_address_node_marking(v); }

// *address := value, at the location.
void assign_at(an_expr_node_ptr address, an_expr_node_ptr value, an_insert_location *location) {
  a_dynamic_init assignment{};
  assignment.kind = dik_expression;
  assignment.variant.expr = value;
  add_init_assignment(&assignment, nullptr, address, location);
}

an_expr_node_ptr call(a_routine_ptr routine, an_expr_node_ptr args) { return make_runtime_call(routine, args); }

a_routine_ptr void_routine(const char *name, a_routine_ptr *slot) {
  return find_or_make_runtime_routine(name, slot, void_type(), nullptr, nullptr, nullptr);
}

a_constant_ptr zero_of(a_type_ptr type) {
  a_constant_ptr c = alloc_constant(ck_integer);
  make_zero_constant_of_type(type, c);
  return c;
}

a_constant_ptr integer_of(long long value, an_integer_kind kind) {
  a_constant_ptr c = alloc_constant(ck_integer);
  make_integer_constant(c, value, kind);
  return c;
}

void append_element(a_constant_ptr aggregate, a_constant_ptr element) {
  element->next = nullptr;
  if (aggregate->variant.aggregate.first == nullptr)
    aggregate->variant.aggregate.first = element;
  else
    aggregate->variant.aggregate.last->next = element;
  aggregate->variant.aggregate.last = element;
}

} // namespace

// The runtime's type-information record.
a_type_ptr type_info_record_type() {
  make_eh_records();
  return eh.type_info;
}

// The type-information variable of a type; one that is not a class gets a static record
// named by the type's text (a pointer to member's, also once it is lowered).
a_variable_ptr type_info_variable(a_type_ptr type) {
  a_type_ptr plain = f_skip_typerefs(type);
  // A pointer to member lowered in place is named by the type it was.
  if (a_type_ptr original = original_ptr_to_member_type(type))
    plain = original;
  if (plain->kind == tk_class || plain->kind == tk_struct || plain->kind == tk_union)
    return class_type_info_variable(plain);
  unsigned long length = 0;
  std::string text = form_type_text(plain, &length);
  auto found = eh.type_infos.find(text);
  if (found != eh.type_infos.end())
    return found->second;
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_variable_ptr v = alloc_variable(sc_static);
  v->source_corresp.name = copy_to_file_scope("__T_" + std::to_string(eh.type_infos.size()));
  v->type = const_of(eh.type_info);
  v->compiler_generated = 1;
  // {{table}, "text", 0, 0}: the name is what the runtime compares across units.
  a_type_ptr const_char_pointer = pointer_to(const_of(integer_type(ik_char)));
  a_constant_ptr literal = alloc_constant(ck_string);
  make_string_constant(literal, 0, copy_to_file_scope(text), text.size() + 1);
  assign_section_to_string_literal(literal);
  a_constant_ptr name = alloc_constant(ck_address);
  make_constant_address_constant(literal, name);
  name->type = const_char_pointer;
  a_field_ptr base_field = eh.type_info->variant.class_struct_union.field_list;
  a_constant_ptr base = alloc_constant(ck_aggregate);
  base->type = base_field->type;
  append_element(base, type_info_table_address(base_field->type->variant.class_struct_union.field_list->type));
  a_constant_ptr record = alloc_constant(ck_aggregate);
  record->type = eh.type_info;
  append_element(record, base);
  append_element(record, name);
  append_element(record, zero_of(base_field->next->next->type));
  append_element(record, zero_of(base_field->next->next->next->type));
  v->init_kind = initk_constant;
  v->initializer.constant = record;
  add_to_variables_list_of_scope(v, il_header.file_scope);
  mark_as_needed(v, iek_variable);
  restore_region(saved);
  eh.type_infos[text] = v;
  return v;
}

namespace {

// The catch-entry description of a type: *described receives the type whose information
// is referred to, the result the flags (8 reference, 1 pointer, 2 const, 4 volatile). A
// pointer to pointer fills *levels with its pointer flags, one a level from the outermost
// (2 const, 4 volatile: the qualifiers of what that level points to; 32 at the level whose
// pointed-to type is no longer a pointer), and describes the innermost type.
int catch_description(a_type_ptr type, a_type_ptr *described, std::vector<int> *levels) {
  int flags = 0;
  levels->clear();
  a_type_ptr plain = f_skip_typerefs(type);
  if (is_reference_type(plain)) {
    flags |= 8;
    plain = f_skip_typerefs(type_pointed_to(plain));
  }
  if (plain->kind == tk_pointer) {
    a_type_ptr pointed = type_pointed_to(plain);
    a_type_qualifier_set qualifiers = get_type_qualifiers(pointed, true);
    flags |= 1 | ((qualifiers & TQ_CONST) ? 2 : 0) | ((qualifiers & TQ_VOLATILE) ? 4 : 0);
    plain = f_skip_typerefs(pointed);
    if (plain->kind == tk_pointer && !is_reference_type(plain)) {
      for (;;) {
        int level = ((qualifiers & TQ_CONST) ? 2 : 0) | ((qualifiers & TQ_VOLATILE) ? 4 : 0);
        if (plain->kind != tk_pointer || is_reference_type(plain)) {
          levels->push_back(level | 32);
          break;
        }
        levels->push_back(level);
        pointed = type_pointed_to(plain);
        qualifiers = get_type_qualifiers(pointed, true);
        plain = f_skip_typerefs(pointed);
      }
    }
  }
  *described = plain;
  return flags;
}

// The pointer-flags array of a pointer to pointer: a static array of unsigned char.
a_variable_ptr make_pointer_flags_array(const std::vector<int> &levels) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr element = integer_type(ik_unsigned_char);
  a_constant_ptr values = alloc_constant(ck_aggregate);
  for (int level : levels)
    append_element(values, integer_of(level, ik_unsigned_char));
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = element;
  array->variant.array.number_of_elements = levels.size();
  set_type_size(array);
  values->type = array;
  a_variable_ptr v = file_scope_static("__ptr_flags_" + std::to_string(eh.tables++), array, values);
  restore_region(saved);
  return v;
}

an_expr_node_ptr type_info_address(a_type_ptr type) {
  return make_cast_node(variable_address(type_info_variable(type)),
                        pointer_to(const_of(eh.type_info)));
}

// A catch table: a static array of catch entries, one a type (null for catch (...)).
a_variable_ptr make_catch_table_of_types(const std::vector<a_type_ptr> &types) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_field_ptr tinfo = eh.catch_entry->variant.class_struct_union.field_list;
  a_constant_ptr table = alloc_constant(ck_aggregate);
  unsigned long count = 0;
  for (size_t n = 0; n < types.size(); ++n, ++count) {
    a_constant_ptr entry = alloc_constant(ck_aggregate);
    entry->type = eh.catch_entry;
    int flags = 16;
    a_constant_ptr address = nullptr;
    a_constant_ptr pointer_flags = zero_of(tinfo->next->next->type);
    if (types[n] != nullptr) {
      a_type_ptr described = nullptr;
      std::vector<int> levels;
      flags = catch_description(types[n], &described, &levels);
      address = alloc_constant(ck_address);
      make_variable_address_constant(type_info_variable(described), address, true);
      address->type = tinfo->type;
      if (!levels.empty()) {
        pointer_flags = alloc_constant(ck_address);
        make_variable_address_constant(make_pointer_flags_array(levels), pointer_flags, true);
        pointer_flags->type = tinfo->next->next->type;
      }
    } else {
      address = zero_of(tinfo->type);
    }
    if (n + 1 == types.size())
      flags |= 32;
    append_element(entry, address);
    append_element(entry, integer_of(flags, ik_unsigned_char));
    append_element(entry, pointer_flags);
    append_element(table, entry);
  }
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = const_of(eh.catch_entry);
  array->variant.array.number_of_elements = count;
  set_type_size(array);
  table->type = array;
  a_variable_ptr v = file_scope_static("__catch_table_" + std::to_string(eh.tables++), array, table);
  restore_region(saved);
  return v;
}

// The catch table of a try block's handlers (a null type for catch (...)).
a_variable_ptr make_catch_table(a_handler_ptr handlers) {
  std::vector<a_type_ptr> types;
  for (a_handler_ptr h = handlers; h != nullptr; h = h->next)
    types.push_back(h->type);
  return make_catch_table_of_types(types);
}

// The assignment *address = value as an expression.
an_expr_node_ptr assignment(an_expr_node_ptr address, an_expr_node_ptr value) {
  a_type_ptr type = type_pointed_to(address->type);
  an_expr_node_ptr object = read_at(address);
  value = add_cast_if_needed(value, type);
  object->next = value;
  value->next = nullptr;
  return make_operation_node(which_binary_operator(tok_assign, type), type, object);
}

an_expr_node_ptr entry_part(a_variable_ptr entry, a_field_ptr part) {
  return member_address(member_address(variable_address(entry), eh.entry_variant), part);
}

// entry.next = __curr_eh_stack_entry; __curr_eh_stack_entry = &entry; entry.kind = kind.
void push_stack_entry(a_variable_ptr entry, int kind, an_insert_location *location) {
  assign_at(member_address(variable_address(entry), eh.entry_next), make_variable_node(eh.curr_entry), location);
  assign_at(variable_address(eh.curr_entry), variable_address(entry), location);
  assign_at(member_address(variable_address(entry), eh.entry_kind), make_integer_value_node(kind, ik_int), location);
}

void pop_stack_entry(a_variable_ptr entry, an_insert_location *location) {
  assign_at(variable_address(eh.curr_entry), read_at(member_address(variable_address(entry), eh.entry_next)),
            location);
}

an_expr_node_ptr equals(an_expr_node_ptr value, long long number) {
  value->next = make_integer_value_node(number, ik_int);
  return make_operation_node(eok_eq, integer_type(ik_int), value);
}

a_statement_ptr if_statement(an_expr_node_ptr condition, a_statement_ptr then_part) {
  a_statement_ptr s = alloc_statement(stmk_if);
  s->position = curr_lowering_position;
  s->expr = condition;
  s->variant.if_stmt.then_statement = then_part;
  s->variant.if_stmt.else_statement = nullptr;
  return s;
}

// Where a handler's block starts, its parameter takes the caught object: a reference is
// bound to it, a class object whose copy is not bytewise is built by its copy constructor
// (the user's or the compiler's), anything
// else is a copy of the bytes (with its own table pointers). Returns the last statement of
// a class object's copy, which the block's objects then hold, or null. A copy constructor
// runs before the exception counts as caught (an exception leaving it ends the program):
// "__exception_caught" follows it, and `caught_after_copy` is set.
a_statement_ptr copy_caught_object(a_handler_ptr h, a_boolean *caught_after_copy) {
  *caught_after_copy = false;
  a_variable_ptr parameter = h->parameter;
  if (parameter == nullptr || h->statement == nullptr || h->statement->kind != stmk_block)
    return nullptr;
  parameter->source_corresp.referenced = 1;
  a_type_ptr type = f_skip_typerefs(parameter->type);
  a_boolean object = is_class_struct_union_type(type);
  an_insert_location location;
  set_block_start_insert_location(h->statement, &location);
  an_expr_node_ptr caught = make_variable_node(eh.caught_address);
  if (is_reference_type(type)) {
    assign_at(variable_address(parameter), make_cast_node(caught, type), &location);
    return nullptr;
  }
  a_routine_ptr constructor = object ? user_copy_constructor(type) : nullptr;
  // A compiler-declared copy constructor that copies bases or members by their own.
  if (constructor == nullptr && object && !copy_is_bitwise(type))
    constructor = class_copy_constructor(type);
  if (constructor != nullptr) {
    insert_copy_construction(constructor, variable_address(parameter), make_cast_node(caught, pointer_to(type)),
                             &location);
    if (location.kind != ilk_after_statement)
      internal_error("lower_handler_start: the copy of the caught object left no statement");
    a_statement_ptr copied = static_cast<a_statement_ptr>(location.target);
    insert_statement(make_expr_statement(call(void_routine("__exception_caught", &eh.caught), nullptr)), &location);
    *caught_after_copy = true;
    return destructor_for_type(type) != nullptr ? copied : nullptr;
  } else {
    assign_at(variable_address(parameter), read_at(make_cast_node(caught, pointer_to(type))), &location);
    if (object)
      if (an_expr_node_ptr pointers = vptr_initialization_expr(variable_address(parameter), type))
        insert_statement(make_expr_statement(pointers), &location);
  }
  if (!object || destructor_for_type(type) == nullptr)
    return nullptr;
  if (location.kind != ilk_after_statement)
    internal_error("lower_handler_start: the copy of the caught object left no statement");
  return static_cast<a_statement_ptr>(location.target);
}

// The handler's block: "__exception_caught" marks the exception caught (unless the copy of
// the caught object does), and "__free_thrown_object" ends the handler.
a_statement_ptr handler_block(a_handler_ptr h, a_boolean caught_after_copy) {
  a_statement_ptr block = alloc_statement(stmk_block);
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  if (!caught_after_copy)
    insert_statement(make_expr_statement(call(void_routine("__exception_caught", &eh.caught), nullptr)), &location);
  insert_statement(h->statement, &location);
  insert_statement(make_expr_statement(call(void_routine("__free_thrown_object", &eh.free_object), nullptr)),
                   &location);
  return block;
}

// Calls visit on every statement of the list and of the statements nested in them.
template <typename F> void for_each_statement(a_statement_ptr s, F &&visit) {
  for (; s != nullptr; s = s->next) {
    visit(s);
    switch (s->kind) {
    case stmk_if:
      for_each_statement(s->variant.if_stmt.then_statement, visit);
      for_each_statement(s->variant.if_stmt.else_statement, visit);
      break;
    case stmk_while:
    case stmk_do:
      for_each_statement(s->variant.loop.body, visit);
      break;
    case stmk_for:
      for_each_statement(s->variant.for_loop.body, visit);
      break;
    case stmk_block:
      for_each_statement(s->variant.block.statements, visit);
      break;
    case stmk_switch:
      for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
        for_each_statement(c->statements, visit);
      for_each_statement(s->variant.switch_stmt.body, visit);
      break;
    default:
      break;
    }
  }
}

// Puts the statement made by make_statement right in front of every jump (goto, break,
// continue) that leaves `region`, and, when `returns` is set, in front of every return.
template <typename F> void before_jumps_out(a_statement_ptr region, a_boolean returns, F &&make_statement) {
  std::vector<a_label_ptr> inside;
  for_each_statement(region, [&](a_statement_ptr s) {
    if (s->kind == stmk_label)
      inside.push_back(s->variant.label_stmt.label);
  });
  std::vector<a_statement_ptr> jumps;
  for_each_statement(region, [&](a_statement_ptr s) {
    if ((s->kind == stmk_goto &&
         std::find(inside.begin(), inside.end(), s->variant.goto_stmt.label) == inside.end()) ||
        (returns && s->kind == stmk_return))
      jumps.push_back(s);
  });
  for (a_statement_ptr jump : jumps) {
    a_statement_ptr copy = alloc_statement(stmk_empty);
    *copy = *jump;
    copy->next = nullptr;
    a_statement_ptr block = alloc_statement(stmk_block);
    block->position = jump->position;
    an_insert_location location;
    set_block_start_insert_location(block, &location);
    insert_statement(make_statement(), &location);
    insert_statement(copy, &location);
    overwrite_statement(block, jump);
  }
}

} // namespace

an_expr_node_ptr free_thrown_object_call() {
  return call(void_routine("__free_thrown_object", &eh.free_object), nullptr);
}

a_boolean lower_try_statement(a_statement_ptr statement) {
  lower_function_try_block(statement, nullptr, false);
  return true;
}

// A try statement whose protected block is lowered by `lower_protected` (null: as any
// statement); with `rethrow`, the end of each handler rethrows the exception, as the
// handlers of a constructor's or destructor's function try block do.
void lower_function_try_block(a_statement_ptr statement, const std::function<void(a_statement_ptr)> &lower_protected,
                              a_boolean rethrow) {
  make_eh_records();
  routine_has_try = true;
  a_try_supplement_ptr extra = statement->variant.try_block.extra_info;
  int region_at_try = current_cleanup_region();
  std::vector<a_boolean> caught_after_copies;
  if (lower_protected)
    lower_protected(extra->try_block);
  else
    lower_cpp_statement(extra->try_block);
  for (a_handler_ptr h = extra->handlers; h != nullptr; h = h->next) {
    // What the protected block built is gone when a handler runs.
    set_current_cleanup_region(region_at_try);
    curr_lowering_position = h->statement != nullptr ? h->statement->position : statement->position;
    a_boolean caught_after_copy = false;
    a_statement_ptr constructed_at = copy_caught_object(h, &caught_after_copy);
    caught_after_copies.push_back(caught_after_copy);
    note_handler_block(h->statement, h->parameter, constructed_at);
    lower_cpp_statement(h->statement);
    if (rethrow && h->statement != nullptr && h->statement->kind == stmk_block) {
      a_statement_ptr last = h->statement->variant.block.statements;
      while (last != nullptr && last->next != nullptr)
        last = last->next;
      an_insert_location end;
      if (last != nullptr)
        set_insert_location(last, &end);
      else
        set_block_start_insert_location(h->statement, &end);
      insert_statement(make_expr_statement(call(void_routine("__rethrow", &eh.rethrow), nullptr)), &end);
    }
  }
  set_current_cleanup_region(region_at_try);
  curr_lowering_position = statement->position;
  a_variable_ptr entry = make_temporary(eh.stack_entry);
  // A jump out of the protected block pops its entry; one out of a handler ends the handler.
  before_jumps_out(extra->try_block, false, [&]() {
    return make_expr_statement(assignment(variable_address(eh.curr_entry),
                                          read_at(member_address(variable_address(entry), eh.entry_next))));
  });
  a_statement_ptr block = alloc_statement(stmk_block);
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  push_stack_entry(entry, 0, &location);
  a_variable_ptr table = extra->handlers != nullptr ? make_catch_table(extra->handlers) : nullptr;
  an_expr_node_ptr catches =
      table != nullptr ? make_cast_node(variable_address(table), eh.try_catches->type)
                       : make_node_for_constant(zero_of(eh.try_catches->type));
  assign_at(member_address(entry_part(entry, eh.variant_try), eh.try_catches), catches, &location);
  assign_at(member_address(entry_part(entry, eh.variant_try), eh.try_rtinfo),
            make_node_for_constant(zero_of(eh.try_rtinfo->type)), &location);
  assign_at(member_address(entry_part(entry, eh.variant_try), eh.try_region), make_variable_node(eh.curr_region),
            &location);
  a_routine_ptr setjmp_routine = find_or_make_runtime_routine("setjmp", &eh.setjmp_routine, integer_type(ik_int),
                                                              pointer_to(integer_type(ik_int)), nullptr, nullptr);
  an_expr_node_ptr buffer = make_cast_node(member_address(entry_part(entry, eh.variant_try), eh.try_buffer),
                                           pointer_to(integer_type(ik_int)));
  a_statement_ptr chain = if_statement(equals(call(setjmp_routine, buffer), 0), extra->try_block);
  a_statement_ptr last = chain;
  int number = 1;
  for (a_handler_ptr h = extra->handlers; h != nullptr; h = h->next, ++number) {
    a_statement_ptr next = if_statement(equals(make_variable_node(eh.clause_number), number),
                                        handler_block(h, caught_after_copies[static_cast<size_t>(number - 1)]));
    last->variant.if_stmt.else_statement = next;
    last->flags |= SF_HAS_ELSE;
    last = next;
  }
  insert_statement(chain, &location);
  pop_stack_entry(entry, &location);
  overwrite_statement(block, statement);
}

// throw e: (P = (E *)__throw_setup(&type information, sizeof(E), flags), *P = e, __throw());
// a class with a destructor uses __throw_setup_dtor(..., destructor), which the runtime
// calls when the last handler ends. A class object is built in place by its constructor.
// throw without an operand: __rethrow().
a_boolean lower_throw(an_expr_node_ptr expr) {
  make_eh_records();
  an_expr_node_ptr operand = expr->variant.operation.operands;
  if (operand == nullptr) {
    overwrite_expr_node(expr, call(void_routine("__rethrow", &eh.rethrow), nullptr));
    return true;
  }
  a_dynamic_init_ptr init = operand->kind == enk_dynamic_init ? operand->variant.dynamic_init.dynamic_init : nullptr;
  a_type_ptr type = f_skip_typerefs(operand->type);
  if (init == nullptr)
    internal_error("lower_throw: thrown object without its initialization");
  // A class object copied from an lvalue by its implicit copy constructor: a copy of the
  // bytes, then its own table pointers.
  an_expr_node_ptr only = init->kind == dik_constructor ? init->variant.constructor.args : nullptr;
  a_boolean implicit_copy = only != nullptr && only->next == nullptr &&
                            init->variant.constructor.constructor != nullptr &&
                            init->variant.constructor.constructor->compiler_generated &&
                            only->kind != enk_dynamic_init && construction_is_implicit(type);
  a_type_ptr described = nullptr;
  std::vector<int> levels;
  int flags = catch_description(type, &described, &levels);
  a_type_ptr size_type = integer_type(targ_size_t_int_kind);
  a_routine_ptr destructor = destructor_for_type(type);
  an_expr_node_ptr args = type_info_address(described);
  args->next = make_integer_value_node(static_cast<long long>(type->size), targ_size_t_int_kind);
  args->next->next = make_integer_value_node(flags, ik_int);
  a_routine_ptr setup = nullptr;
  if (!levels.empty()) {
    // A pointer to pointer: the flags of its levels.
    a_type_ptr flags_pointer = pointer_to(const_of(integer_type(ik_unsigned_char)));
    setup = find_or_make_runtime_routine("__throw_setup_ptr", &eh.throw_setup_ptr, pointer_to(void_type()),
                                         pointer_to(const_of(eh.type_info)), size_type, flags_pointer);
    args->next->next = make_cast_node(variable_address(make_pointer_flags_array(levels)), flags_pointer);
  } else if (destructor != nullptr) {
    add_destructor_flag(destructor);
    setup = find_or_make_runtime_routine("__throw_setup_dtor", &eh.throw_setup_dtor, pointer_to(void_type()),
                                         pointer_to(const_of(eh.type_info)), size_type, integer_type(ik_int),
                                         pointer_to(void_type()));
    args->next->next->next = routine_pointer_argument(destructor);
  } else {
    setup = find_or_make_runtime_routine("__throw_setup", &eh.throw_setup, pointer_to(void_type()),
                                         pointer_to(const_of(eh.type_info)), size_type, integer_type(ik_int));
  }
  a_variable_ptr pointer = make_temporary(pointer_to(type));
  an_expr_node_ptr store = assignment(variable_address(pointer), make_cast_node(call(setup, args), pointer_to(type)));
  an_expr_node_ptr build = nullptr;
  if (init->kind == dik_expression || implicit_copy) {
    an_expr_node_ptr value = implicit_copy ? only : init->variant.expr;
    lower_cpp_expr(value, true);
    if (implicit_copy) {
      value->next = nullptr;
      if (is_pointer_type(value->type) || is_reference_type(value->type))
        value = dereference_address_expr(make_cast_node(value, pointer_to(type)));
    }
    build = assignment(make_variable_node(pointer), value);
    if (implicit_copy)
      if (an_expr_node_ptr pointers = vptr_initialization_expr(make_variable_node(pointer), type))
        build = make_comma_node(build, pointers);
  } else {
    an_insert_location location{ilk_collect_expression, nullptr};
    insert_construction(init, make_variable_node(pointer), nullptr, &location);
    build = location.kind == ilk_collect_expression ? nullptr : static_cast<an_expr_node_ptr>(location.target);
    // The runtime is told that the thrown object is being built.
    an_expr_node_ptr started = call(void_routine("__exception_started", &eh.started), nullptr);
    build = build != nullptr ? make_comma_node(started, build) : started;
  }
  an_expr_node_ptr raise = call(void_routine("__throw", &eh.throw_routine), nullptr);
  overwrite_expr_node(expr, make_comma_node(make_comma_node(store, build), raise));
  return true;
}

namespace {

// Before each return of the routine: the stack as the routine found it; a routine entry also
// gives back the region number it saved.
void restore_before_returns(a_statement_ptr s, a_variable_ptr entry, a_type_ptr result_type,
                            a_boolean routine_entry) {
  for (; s != nullptr; s = s->next) {
    switch (s->kind) {
    case stmk_return: {
      a_statement_ptr block = alloc_statement(stmk_block);
      an_insert_location location;
      set_block_start_insert_location(block, &location);
      a_statement_ptr ret = alloc_statement(stmk_return);
      *ret = *s;
      ret->next = nullptr;
      if (s->expr != nullptr && result_type != nullptr && !is_void_type(result_type)) {
        a_variable_ptr value = make_temporary(result_type);
        assign_at(variable_address(value), s->expr, &location);
        ret->expr = make_variable_node(value);
      } else if (s->expr != nullptr) {
        insert_statement(make_expr_statement(s->expr), &location);
        ret->expr = nullptr;
      }
      if (routine_entry)
        assign_at(variable_address(eh.curr_region),
                  read_at(member_address(entry_part(entry, eh.variant_function), eh.function_saved_region)),
                  &location);
      pop_stack_entry(entry, &location);
      insert_statement(ret, &location);
      overwrite_statement(block, s);
      return restore_before_returns(s->next, entry, result_type, routine_entry);
    }
    case stmk_if:
      restore_before_returns(s->variant.if_stmt.then_statement, entry, result_type, routine_entry);
      restore_before_returns(s->variant.if_stmt.else_statement, entry, result_type, routine_entry);
      break;
    case stmk_while:
    case stmk_do:
      restore_before_returns(s->variant.loop.body, entry, result_type, routine_entry);
      break;
    case stmk_for:
      restore_before_returns(s->variant.for_loop.body, entry, result_type, routine_entry);
      break;
    case stmk_block:
      restore_before_returns(s->variant.block.statements, entry, result_type, routine_entry);
      break;
    case stmk_switch:
      for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
        restore_before_returns(c->statements, entry, result_type, routine_entry);
      restore_before_returns(s->variant.switch_stmt.body, entry, result_type, routine_entry);
      break;
    default:
      break;
    }
  }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Cleanup regions: what the runtime destroys when an exception leaves a routine. Each
// object whose destruction is due gets a region entry {cleanup routine, handle, enclosing
// region, flags} in the routine's static region table; its address goes into the routine's
// object table at run time, and "__eh_curr_region" holds the innermost live region.

namespace {

const int region_flag_constructed = 2, region_flag_destructor = 4, region_flag_array = 8;
const long long no_region_value = 0xffff;

struct a_routine_cleanup_tables {
  a_boolean open = false;
  an_il_scope_ptr routine_scope = nullptr;
  a_variable_ptr regions = nullptr; // static array of region entries
  a_constant_ptr region_entries = nullptr;
  std::vector<int> enclosing;       // of each region, -1 for none
  a_variable_ptr objects = nullptr; // the routine's array of object addresses
  unsigned long object_count = 0;
  a_variable_ptr arrays = nullptr;  // static array of array-table entries
  a_constant_ptr array_entries = nullptr;
  unsigned long array_count = 0;
  int current = -1;                 // the innermost live region where the lowering stands
} cleanup;

// The tables of each lowered routine, for `drop_cleanup_tables_of`.
std::map<a_routine_ptr, std::vector<a_variable_ptr>> tables_of_routines;

a_type_ptr sized_array_of(a_type_ptr element, unsigned long count) {
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = element;
  array->variant.array.number_of_elements = count;
  return array;
}

a_variable_ptr static_table(const char *stem, a_type_ptr element, a_constant_ptr *entries) {
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr array = sized_array_of(const_of(element), 0);
  *entries = alloc_constant(ck_aggregate);
  (*entries)->type = array;
  a_variable_ptr v = alloc_variable(sc_static);
  v->source_corresp.name = copy_to_file_scope(stem + std::to_string(eh.tables++));
  v->type = array;
  v->compiler_generated = 1;
  v->init_kind = initk_constant;
  v->initializer.constant = *entries;
  add_to_variables_list_of_scope(v, il_header.file_scope);
  restore_region(saved);
  return v;
}

// A new slot of the object table and the expression that stores the value into it.
an_expr_node_ptr store_in_object_table(an_expr_node_ptr value, unsigned long *slot) {
  if (cleanup.objects == nullptr) {
    a_type_ptr void_pointer = pointer_to(void_type());
    a_variable_ptr v = alloc_variable(sc_auto);
    v->type = sized_array_of(void_pointer, 0);
    v->is_temporary = 1;
    v->compiler_generated = 1;
    v->source_corresp.is_local = 1;
    v->next = cleanup.routine_scope->local_variables;
    cleanup.routine_scope->local_variables = v;
    cleanup.objects = v;
  }
  *slot = cleanup.object_count++;
  a_type_ptr void_pointer = pointer_to(void_type());
  an_expr_node_ptr element = offset_address(variable_address(cleanup.objects),
                                            static_cast<long long>(*slot * void_pointer->size),
                                            pointer_to(void_pointer));
  return assignment(element, make_cast_node(value, void_pointer));
}

an_expr_node_ptr set_region_expr(int number) {
  return assignment(variable_address(eh.curr_region),
                    make_integer_value_node(number < 0 ? no_region_value : number, ik_unsigned_short));
}

int append_region_entry(a_routine_ptr routine, long long handle, int enclosing, int flags) {
  if (cleanup.regions == nullptr)
    cleanup.regions = static_table("__region_table_", eh.region_entry, &cleanup.region_entries);
  if (cleanup.enclosing.size() + 1 >= static_cast<size_t>(no_region_value))
    catastrophic_error_at_pos(143, &curr_lowering_position);
  a_field_ptr dtor = eh.region_entry->variant.class_struct_union.field_list;
  a_constant_ptr entry = alloc_constant(ck_aggregate);
  entry->type = eh.region_entry;
  a_constant_ptr address = alloc_constant(ck_address);
  if (routine != nullptr) {
    lower_cpp_type(routine->type);
    routine->address_taken = 1;
    make_routine_address_constant(routine, address, true);
    address->type = dtor->type;
  } else {
    address = zero_of(dtor->type);
  }
  append_element(entry, address);
  append_element(entry, integer_of(handle, ik_int));
  append_element(entry, integer_of(enclosing < 0 ? no_region_value : enclosing, ik_unsigned_short));
  append_element(entry, integer_of(flags, ik_unsigned_char));
  append_element(cleanup.region_entries, entry);
  cleanup.enclosing.push_back(enclosing);
  return static_cast<int>(cleanup.enclosing.size() - 1);
}

// The array-table entry of an array of `count` elements whose address is in the slot.
long long append_array_entry(unsigned long slot, a_targ_size_t element_size, a_targ_size_t count) {
  if (cleanup.arrays == nullptr)
    cleanup.arrays = static_table("__array_table_", eh.array_entry, &cleanup.array_entries);
  a_constant_ptr entry = alloc_constant(ck_aggregate);
  entry->type = eh.array_entry;
  append_element(entry, integer_of(static_cast<long long>(slot), ik_int));
  append_element(entry, integer_of(static_cast<long long>(element_size), targ_size_t_int_kind));
  append_element(entry, integer_of(static_cast<long long>(count), ik_long));
  append_element(cleanup.array_entries, entry);
  return static_cast<long long>(cleanup.array_count++);
}


} // namespace

// Opens the tables of a routine body about to be lowered.
void begin_routine_cleanup_regions(an_il_scope_ptr body) {
  cleanup = a_routine_cleanup_tables();
  if (!exceptions)
    return;
  make_eh_records();
  cleanup.open = true;
  cleanup.routine_scope = body;
}

a_boolean cleanup_regions_active() { return cleanup.open; }

int current_cleanup_region() { return cleanup.current; }

void set_current_cleanup_region(int number) { cleanup.current = number; }

// A region for the object at the address, built just now: `routine` destroys it (a
// destructor, called with the object and 2) or, with `deallocation`, frees it (called with
// the object alone). An array type is destroyed element by element. A `constructed` flag
// variable says whether the object was built; *flag_record then receives the store of its
// address, which must run wherever the region may be passed. The result records the region
// at run time; it becomes the current one.
an_expr_node_ptr start_cleanup_region(a_routine_ptr routine, a_boolean deallocation, an_expr_node_ptr address,
                                      a_type_ptr type, a_variable_ptr constructed, int *number,
                                      an_expr_node_ptr *flag_record) {
  *number = -1;
  if (flag_record != nullptr)
    *flag_record = nullptr;
  if (!cleanup.open || routine == nullptr)
    return nullptr;
  unsigned long slot = 0;
  an_expr_node_ptr record = store_in_object_table(address, &slot);
  int flags = deallocation ? 0 : region_flag_destructor;
  long long handle = static_cast<long long>(slot);
  a_type_ptr plain = f_skip_typerefs(type);
  if (!deallocation && plain->kind == tk_array) {
    a_targ_size_t count = 1;
    while (plain->kind == tk_array) {
      count *= plain->variant.array.number_of_elements;
      plain = f_skip_typerefs(plain->variant.array.element_type);
    }
    handle = append_array_entry(slot, plain->size, count);
    flags |= region_flag_array;
  }
  if (constructed != nullptr)
    flags |= region_flag_constructed;
  *number = append_region_entry(routine, handle, cleanup.current, flags);
  if (constructed != nullptr) {
    if (flag_record == nullptr)
      internal_error("start_cleanup_region: constructed flag without its record");
    unsigned long flag_slot = 0;
    *flag_record = store_in_object_table(variable_address(constructed), &flag_slot);
    append_region_entry(nullptr, static_cast<long long>(flag_slot), -1, 0);
  }
  cleanup.current = *number;
  return make_comma_node(record, set_region_expr(*number));
}

namespace {
a_boolean mentions_variable(an_expr_node_ptr e, a_variable_ptr v) {
  if (e == nullptr)
    return false;
  if ((e->kind == enk_variable || e->kind == enk_variable_address) && e->variant.variable == v)
    return true;
  if (e->kind == enk_operation)
    for (an_expr_node_ptr o = e->variant.operation.operands; o != nullptr; o = o->next)
      if (mentions_variable(o, v))
        return true;
  return false;
}
} // namespace

// The C text leaves the order of a call's arguments to the C compiler, but the regions that
// the arguments start are nested in the order the lowering made them: a throw from a later
// argument would destroy an earlier one not yet built. When the arguments start or end
// regions, the C text evaluates them first, left to right, into temporaries.
void sequence_region_arguments_for_c_text(an_expr_node_ptr call) {
  if (gen_c_file_name == nullptr || !cleanup.open || eh.curr_region == nullptr)
    return;
  an_expr_node_ptr callee = call->variant.operation.operands;
  an_expr_node_ptr args = callee != nullptr ? callee->next : nullptr;
  if (args == nullptr || args->next == nullptr)
    return;
  a_boolean regions = false;
  for (an_expr_node_ptr a = args; a != nullptr && !regions; a = a->next)
    regions = mentions_variable(a, eh.curr_region);
  if (!regions)
    return;
  an_expr_node_ptr stores = nullptr;
  an_expr_node_ptr *link = &callee->next;
  for (an_expr_node_ptr a = args; a != nullptr;) {
    an_expr_node_ptr next = a->next;
    a->next = nullptr;
    a_variable_ptr held = make_temporary(a->type);
    an_expr_node_ptr store = assignment(variable_address(held), a);
    stores = stores != nullptr ? make_comma_node(stores, store) : store;
    an_expr_node_ptr read = make_variable_node(held);
    *link = read;
    link = &read->next;
    a = next;
  }
  *link = nullptr;
  an_expr_node_ptr sequenced_call = copy_expr_node(call);
  an_expr_node_ptr after = call->next;
  sequenced_call->next = nullptr;
  overwrite_expr_node(call, make_comma_node(stores, sequenced_call));
  call->next = after;
}

// The region ends: "__eh_curr_region" becomes the one enclosing it, before the object is
// destroyed.
int enclosing_cleanup_region(int number) {
  if (!cleanup.open || number < 0 || static_cast<size_t>(number) >= cleanup.enclosing.size())
    return cleanup.current;
  return cleanup.enclosing[number];
}

an_expr_node_ptr end_cleanup_region(int number) {
  if (!cleanup.open || number < 0 || static_cast<size_t>(number) >= cleanup.enclosing.size())
    return nullptr;
  int enclosing = cleanup.enclosing[number];
  cleanup.current = enclosing;
  return set_region_expr(enclosing);
}

// "__eh_curr_region" set to the region (none when negative), as where the lowering stands.
an_expr_node_ptr cleanup_state_expr(int number) {
  if (!cleanup.open)
    return nullptr;
  cleanup.current = number;
  return set_region_expr(number);
}

// A routine with try blocks pushes a routine entry at its start and pops it before each
// return and at its end.
void lower_eh_epilogue(an_il_scope_ptr body) {
  a_routine_cleanup_tables tables = cleanup;
  cleanup = a_routine_cleanup_tables();
  a_boolean has_tables = tables.regions != nullptr || tables.objects != nullptr || tables.arrays != nullptr;
  if (!routine_has_try && !has_tables)
    return;
  routine_has_try = false;
  a_statement_ptr block = body->block_statement;
  if (block == nullptr || block->kind != stmk_block)
    internal_error("lower_routine_eh_entry_and_exit: body not a block");
  // The tables are complete: their sizes are known now.
  auto size_table = [](a_variable_ptr table, unsigned long count) {
    if (table == nullptr)
      return;
    table->type->variant.array.number_of_elements = count;
    set_type_size(table->type);
  };
  size_table(tables.regions, tables.enclosing.size());
  size_table(tables.objects, tables.object_count);
  size_table(tables.arrays, tables.array_count);
  // The C text writes only the file-scope variables that are kept: the tables are (the
  // converter makes them when the routine that names them is converted).
  if (gen_c_file_name != nullptr && tables.regions != nullptr)
    mark_as_needed(tables.regions, iek_variable);
  if (gen_c_file_name != nullptr && tables.arrays != nullptr)
    mark_as_needed(tables.arrays, iek_variable);
  if (a_routine_ptr routine = body->assoc.routine)
    for (a_variable_ptr table : {tables.regions, tables.arrays})
      if (table != nullptr)
        tables_of_routines[routine].push_back(table);
  a_variable_ptr entry = make_temporary(eh.stack_entry);
  // A reference result is returned as the object's address.
  a_type_ptr result_type = routine_return_lowered_type(body->assoc.routine->type);
  restore_before_returns(block->variant.block.statements, entry, result_type, true);
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  push_stack_entry(entry, 1, &location);
  auto table_address = [](a_variable_ptr table, a_field_ptr field) {
    return table != nullptr ? make_cast_node(variable_address(table), field->type)
                            : make_node_for_constant(zero_of(field->type));
  };
  assign_at(member_address(entry_part(entry, eh.variant_function), eh.function_regions),
            table_address(tables.regions, eh.function_regions), &location);
  assign_at(member_address(entry_part(entry, eh.variant_function), eh.function_objects),
            table_address(tables.objects, eh.function_objects), &location);
  assign_at(member_address(entry_part(entry, eh.variant_function), eh.function_arrays),
            table_address(tables.arrays, eh.function_arrays), &location);
  assign_at(member_address(entry_part(entry, eh.variant_function), eh.function_saved_region),
            make_variable_node(eh.curr_region), &location);
  assign_at(variable_address(eh.curr_region), make_integer_value_node(no_region_value, ik_unsigned_short),
            &location);
  // Falling off the end.
  a_statement_ptr tail = block->variant.block.statements;
  while (tail != nullptr && tail->next != nullptr)
    tail = tail->next;
  if (tail != nullptr && tail->kind != stmk_return) {
    an_insert_location end;
    set_insert_location(tail, &end);
    end.kind = ilk_after_statement;
    end.target = tail;
    assign_at(variable_address(eh.curr_region),
              read_at(member_address(entry_part(entry, eh.variant_function), eh.function_saved_region)), &end);
    pop_stack_entry(entry, &end);
  }
}

// A body the lowering makes while it lowers another routine keeps cleanup regions of its own.
void with_own_cleanup_regions(an_il_scope_ptr body, const std::function<void()> &build) {
  a_routine_cleanup_tables saved = cleanup;
  a_boolean saved_try = routine_has_try;
  routine_has_try = false;
  begin_routine_cleanup_regions(body);
  build();
  lower_eh_epilogue(body);
  cleanup = saved;
  routine_has_try = saved_try;
}

void drop_cleanup_tables_of(a_routine_ptr routine) {
  auto found = tables_of_routines.find(routine);
  if (found == tables_of_routines.end())
    return;
  for (a_variable_ptr table : found->second) {
    table->source_corresp.needed = 0;
    il_entry_prefix_flags(table) &= ~IEP_KEEP_IN_IL;
  }
  tables_of_routines.erase(found);
}

// Routine bodies are lowered before the whole unit: what they made stays until the unit ends.
void lower_eh_set_up_for_unit() {}

// The records, runtime entries and type-information variables serve the whole unit: the
// routine bodies lowered after the file scope use those the file scope made.
void lower_eh_unit_init() {
  eh = an_eh_records();
  cleanup = a_routine_cleanup_tables();
  tables_of_routines.clear();
  routine_has_try = false;
}

void lower_eh_end_of_unit() {
  cleanup = a_routine_cleanup_tables();
  routine_has_try = false;
}

// A routine with a throw() list pushes an entry holding the list's catch table (null for an
// empty list) where its body starts, under its routine entry, and pops it before each return
// and at its end. The runtime ends the program when an exception the list does not allow
// reaches the entry.
void lower_throw_list(an_il_scope_ptr body) {
  a_routine_ptr routine = body->assoc.routine;
  a_type_ptr type = routine != nullptr ? f_skip_typerefs(routine->type) : nullptr;
  a_routine_type_supplement_ptr extra = type != nullptr ? type->variant.routine.extra_info : nullptr;
  if (!exceptions || extra == nullptr || extra->exception_specification == nullptr ||
      (extra->exception_specification->flags & ESF_ANY_EXCEPTION))
    return;
  a_statement_ptr block = body->block_statement;
  if (block == nullptr || block->kind != stmk_block)
    internal_error("lower_routine_eh_entry_and_exit: body not a block");
  make_eh_records();
  std::vector<a_type_ptr> types;
  for (an_exception_spec_type_ptr t = extra->exception_specification->types; t != nullptr; t = t->next)
    types.push_back(t->type);
  a_variable_ptr entry = make_temporary(eh.stack_entry);
  restore_before_returns(block->variant.block.statements, entry, routine_return_value_type(routine->type), false);
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  push_stack_entry(entry, 2, &location);
  a_type_ptr table_pointer = eh.variant_spec->type;
  an_expr_node_ptr table = types.empty() ? make_node_for_constant(zero_of(table_pointer))
                                         : make_cast_node(variable_address(make_catch_table_of_types(types)),
                                                          table_pointer);
  assign_at(member_address(member_address(variable_address(entry), eh.entry_variant), eh.variant_spec), table,
            &location);
  a_statement_ptr tail = block->variant.block.statements;
  while (tail != nullptr && tail->next != nullptr)
    tail = tail->next;
  if (tail != nullptr && tail->kind != stmk_return) {
    an_insert_location end;
    set_insert_location(tail, &end);
    end.kind = ilk_after_statement;
    end.target = tail;
    pop_stack_entry(entry, &end);
  }
}
