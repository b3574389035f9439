// Type information of classes: a record with the class's name and the array of its bases
// (type information, offset, flags) that the runtime walks to match handlers and to find the
// target of a dynamic_cast; and dynamic_cast itself, a call of "__dynamic_cast" with the
// complete object that the table pointer leads to.
#include <cstring>
#include <string>
#include <unordered_map>

#include "constants.h"
#include "error.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "host.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "platform/AtomicOutputFile.h"
#include "pragma_target.h"
#include "struct_body.h"
#include "walk_entry.h"
#include "trans_unit.h"
#include "types.h"

namespace {

std::unordered_map<a_type_ptr, a_variable_ptr> class_type_infos;
a_type_ptr base_class_entry_type;
a_routine_ptr dynamic_cast_routine, dynamic_cast_ref_routine, get_typeid_routine;

const char *type_info_text(const std::string &text) {
  return copy_string_to_region(curr_trans_unit->file_scope_region, text.c_str());
}

a_type_ptr const_type_info_pointer() {
  return make_pointer_type(f_make_qualified_type(type_info_record_type(), TQ_CONST), 0);
}

// { tinfo, offset, flags }, as the runtime reads a base-class entry.
a_type_ptr base_entry_type() {
  if (base_class_entry_type != nullptr)
    return base_class_entry_type;
  a_type_ptr record = alloc_type(tk_struct);
  record->source_corresp.name = "__base_class_entry";
  const char *const names[] = {"tinfo", "offset", "flags"};
  a_type_ptr types[] = {const_type_info_pointer(), integer_type(ik_int), integer_type(ik_unsigned_char)};
  a_field_ptr *link = &record->variant.class_struct_union.field_list;
  for (int i = 0; i < 3; ++i) {
    a_field_ptr f = alloc_field();
    f->source_corresp.name = names[i];
    f->type = types[i];
    f->owner_type = record;
    *link = f;
    link = &f->next;
  }
  layout_struct_type(record);
  add_to_types_list_of_scope(record, il_header.file_scope);
  base_class_entry_type = record;
  return record;
}

a_constant_ptr type_info_integer(long long value, an_integer_kind kind) {
  a_constant_ptr c = alloc_constant(ck_integer);
  make_integer_constant(c, value, kind);
  return c;
}

a_constant_ptr type_info_zero(a_type_ptr type) {
  a_constant_ptr c = alloc_constant(ck_integer);
  make_zero_constant_of_type(type, c);
  return c;
}

a_constant_ptr type_info_address_of(a_variable_ptr v, a_type_ptr type) {
  a_constant_ptr c = alloc_constant(ck_address);
  make_variable_address_constant(v, c, true);
  c->type = type;
  return c;
}

void type_info_append(a_constant_ptr aggregate, a_constant_ptr element) {
  element->next = nullptr;
  if (aggregate->variant.aggregate.first == nullptr)
    aggregate->variant.aggregate.first = element;
  else
    aggregate->variant.aggregate.last->next = element;
  aggregate->variant.aggregate.last = element;
}


// The direct bases of the class the runtime walks: a virtual base through the class's pointer
// to it (flag 1), or not at all when the pointer of another base leads to it; flag 4 for a
// base that is not accessible, flag 2 on the last entry.
a_variable_ptr make_base_class_array(a_type_ptr class_type) {
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  a_type_ptr entry_type = base_entry_type();
  a_type_ptr entry_const = f_make_qualified_type(entry_type, TQ_CONST);
  a_constant_ptr array = alloc_constant(ck_aggregate);
  unsigned long count = 0;
  int last_flags = 0;
  for (a_base_class_ptr b = extra != nullptr ? extra->base_classes : nullptr; b != nullptr; b = b->next) {
    if (!b->is_direct || (b->is_virtual && !b->has_own_virtual_base_pointer))
      continue;
    a_constant_ptr entry = alloc_constant(ck_aggregate);
    entry->type = entry_type;
    type_info_append(entry, type_info_address_of(class_type_info_variable(f_skip_typerefs(b->type)),
                                                 const_type_info_pointer()));
    type_info_append(entry, type_info_integer(
                                (long long)(b->is_virtual ? b->virtual_base_pointer_offset : b->offset), ik_int));
    last_flags = (b->is_virtual ? 1 : 0) | (b->is_accessible ? 0 : 4);
    type_info_append(entry, type_info_integer(last_flags, ik_unsigned_char));
    type_info_append(array, entry);
    ++count;
  }
  if (count == 0)
    return nullptr;
  make_integer_constant(array->variant.aggregate.last->variant.aggregate.last, last_flags | 2, ik_unsigned_char);
  a_type_ptr array_type = alloc_type(tk_array);
  array_type->variant.array.element_type = entry_const;
  array_type->variant.array.number_of_elements = count;
  set_type_size(array_type);
  array->type = array_type;
  return file_scope_static("__BC_" + mangled_type_encoding(class_type), array_type, array);
}

// The names written to the tentative information file (option "tentative_info_file"): one
// "tid:" line per identity variable the unit defines for others to share. The file is put in
// place when the run ends without errors.
platform::AtomicOutputFile tentative_info;
bool tentative_info_open;

void note_tentative_identity(const std::string &name) {
  if (tentative_info_file == nullptr)
    return;
  if (!tentative_info_open) {
    if (!tentative_info.open(tentative_info_file))
      catastrophic_error_with_str(163, tentative_info_file);
    tentative_info_open = true;
  }
  if (!tentative_info.write("tid:" + name + "\n"))
    catastrophic_error_with_str(163, tentative_info_file);
}

} // namespace

// A compiler-made static of the file scope, initialised with a constant and needed.
a_variable_ptr file_scope_static(const std::string &name, a_type_ptr type, a_constant_ptr init) {
  a_variable_ptr v = alloc_variable(sc_static);
  v->source_corresp.name = type_info_text(name);
  v->type = type;
  v->compiler_generated = 1;
  v->init_kind = initk_constant;
  v->initializer.constant = init;
  add_to_variables_list_of_scope(v, il_header.file_scope);
  mark_as_needed(v, iek_variable);
  return v;
}

// Whether a class has external linkage: named, not local, not in an unnamed namespace, and
// not a member of a class without it.
a_boolean class_has_external_linkage(a_type_ptr class_type) {
  a_boolean unnamed = false, local = false;
  if (class_type->source_corresp.name == nullptr || type_involves_unnamed_or_local_type(class_type, &unnamed, &local))
    return false;
  // A class of an unnamed namespace, or a member of a class that has no external linkage.
  const a_source_correspondence *c = &class_type->source_corresp;
  while (c->parent != nullptr) {
    if (c->is_class_member) {
      a_type_ptr outer = static_cast<a_type_ptr>(c->parent);
      return class_has_external_linkage(f_skip_typerefs(outer));
    }
    a_namespace_ptr ns = static_cast<a_namespace_ptr>(c->parent);
    if (ns->is_unnamed)
      return false;
    c = &ns->source_corresp;
  }
  return true;
}

namespace {

// The identity of a class with external linkage: the address of a const char variable
// "__TID_" + encoding, which (with option "rtti") each unit that uses the class's information
// defines without an initializer and lists as a "tid:" line; otherwise a static variable.
// A class without external linkage (local, unnamed, in an unnamed namespace) has a text of
// its encoding instead: two local classes of one name are two types, while the local class of
// an inline routine or of a template instance is one type in every unit that defines it. A
// class local to a routine of internal linkage is its unit's own: its text ends in the unit's
// identifier.
a_constant_ptr class_identity(a_type_ptr class_type, a_type_ptr id_type) {
  if (!class_has_external_linkage(class_type)) {
    std::string key = mangled_type_encoding(class_type);
    a_type_ptr outer = class_type;
    while (outer->source_corresp.is_class_member && outer->source_corresp.parent != nullptr)
      outer = f_skip_typerefs(static_cast<a_type_ptr>(outer->source_corresp.parent));
    a_routine_ptr routine = routine_enclosing_local_class(outer);
    if (routine != nullptr && routine->storage_class == sc_static && !routine->source_corresp.is_class_member)
      key += std::string("__") + get_unique_translation_unit_id();
    a_constant_ptr literal = alloc_constant(ck_string);
    make_string_constant(literal, 0, type_info_text(key), key.size() + 1);
    assign_section_to_string_literal(literal);
    a_constant_ptr text = alloc_constant(ck_address);
    make_constant_address_constant(literal, text);
    text->type = id_type;
    return text;
  }
  std::string name = "__TID_" + mangled_type_encoding(class_type);
  a_variable_ptr id = nullptr;
  for (a_variable_ptr v = il_header.file_scope->variables; v != nullptr && id == nullptr; v = v->next)
    if (v->source_corresp.name != nullptr && name == v->source_corresp.name)
      id = v;
  if (id == nullptr) {
    a_boolean shared = rtti != 0;
    id = alloc_variable(shared ? sc_unspecified : sc_static);
    id->source_corresp.name = type_info_text(name);
    id->type = f_make_qualified_type(integer_type(ik_char), TQ_CONST);
    id->compiler_generated = 1;
    id->init_kind = shared ? initk_none : initk_zero;
    add_to_variables_list_of_scope(id, il_header.file_scope);
    mark_as_needed(id, iek_variable);
    if (shared)
      note_tentative_identity(name);
  }
  return type_info_address_of(id, id_type);
}

} // namespace

// The end of the run: the tentative information file is put in place after an error-free
// run and removed otherwise.
void close_tentative_info_file() {
  if (!tentative_info_open)
    return;
  tentative_info_open = false;
  if (total_error_count() != 0) {
    tentative_info.discard();
    return;
  }
  if (!tentative_info.commit())
    catastrophic_error_with_str(163, tentative_info_file);
  remove_side_output_on_failure(tentative_info_file);
}

// The type-information variable of a class: { { 0 }, its name, its identity, its bases }.
a_variable_ptr class_type_info_variable(a_type_ptr class_type) {
  class_type = f_skip_typerefs(class_type);
  auto found = class_type_infos.find(class_type);
  if (found != class_type_infos.end())
    return found->second;
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr record_type = type_info_record_type();
  a_field_ptr base_field = record_type->variant.class_struct_union.field_list;
  a_field_ptr name_field = base_field->next, id_field = name_field->next, bc_field = id_field->next;
  a_variable_ptr bases = make_base_class_array(class_type);
  a_constant_ptr base = alloc_constant(ck_aggregate);
  base->type = base_field->type;
  type_info_append(base, type_info_table_address(base_field->type->variant.class_struct_union.field_list->type));
  unsigned long length = 0;
  std::string text = form_type_text(class_type, &length);
  a_constant_ptr literal = alloc_constant(ck_string);
  make_string_constant(literal, 0, type_info_text(text), text.size() + 1);
  assign_section_to_string_literal(literal);
  a_constant_ptr name = alloc_constant(ck_address);
  make_constant_address_constant(literal, name);
  name->type = name_field->type;
  a_constant_ptr record = alloc_constant(ck_aggregate);
  record->type = record_type;
  type_info_append(record, base);
  type_info_append(record, name);
  type_info_append(record, class_identity(class_type, id_field->type));
  type_info_append(record, bases != nullptr ? type_info_address_of(bases, bc_field->type) : type_info_zero(bc_field->type));
  a_variable_ptr v = file_scope_static("__T_" + mangled_type_encoding(class_type),
                                       f_make_qualified_type(record_type, TQ_CONST), record);
  restore_region(saved);
  class_type_infos[class_type] = v;
  return v;
}

void lower_type_info_unit_init() {
  class_type_infos.clear();
  base_class_entry_type = nullptr;
  dynamic_cast_routine = nullptr;
  dynamic_cast_ref_routine = nullptr;
  get_typeid_routine = nullptr;
}

// dynamic_cast<T *>(p): (t = p, t ? (T *) __dynamic_cast(complete, vptr, &T's information or
// 0 for void, t, &the static type's information) : 0), where vptr is t's table pointer and
// complete the address of the object it is part of: the table pointer's address less the
// offset that entry 0 of the table holds.
//
// dynamic_cast<T &>(object) calls "__dynamic_cast_ref" with the same arguments, which ends
// the program when the object has no such base.
void lower_dynamic_cast(an_expr_node_ptr cast) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr from = f_skip_typerefs(operand->type), to = f_skip_typerefs(cast->type);
  if (from == nullptr || from->kind != tk_pointer || to == nullptr || to->kind != tk_pointer)
    internal_error("lower_expr: dynamic_cast of a non-pointer");
  a_boolean reference = (cast->variant.operation.flags2 & EOF2_REFERENCE_DYNAMIC_CAST) != 0;
  a_type_ptr source = f_skip_typerefs(type_pointed_to(from));
  a_type_ptr target = f_skip_typerefs(type_pointed_to(to));
  // To a base class: a conversion known at compile time.
  if (target->kind != tk_void && class_is_same_or_derived(source, target)) {
    cast->variant.operation.kind = eok_cast;
    lower_base_class_cast(cast);
    return;
  }
  if (!class_is_dynamic(source))
    internal_error("lower_expr: dynamic_cast of an object without virtual functions");
  prelower_class_type(source);
  a_type_ptr void_pointer = make_pointer_type(void_type(), 0);
  a_type_ptr bytes_type = make_pointer_type(integer_type(ik_char), 0);
  a_type_ptr table_type = make_pointer_type(f_make_qualified_type(make_mptr_type(), TQ_CONST), 0);
  a_type_ptr info_pointer = const_type_info_pointer();
  a_routine_ptr &routine = reference ? dynamic_cast_ref_routine : dynamic_cast_routine;
  if (routine == nullptr) {
    find_or_make_runtime_routine(reference ? "__dynamic_cast_ref" : "__dynamic_cast", &routine, void_pointer,
                                 void_pointer, table_type, info_pointer);
    a_param_type_ptr *tail = &f_skip_typerefs(routine->type)->variant.routine.extra_info->param_type_list;
    while (*tail != nullptr)
      tail = &(*tail)->next;
    *tail = alloc_param_type(void_pointer);
    (*tail)->next = alloc_param_type(info_pointer);
  }
  long long vptr_offset = (long long)source->variant.class_struct_union.extra_info->virtual_function_info_offset;
  a_variable_ptr t = make_temporary(operand->type);
  operand->next = nullptr;
  an_expr_node_ptr setup = make_operation_node(eok_passign, operand->type, make_variable_node(t));
  setup->variant.operation.operands->next = operand;
  auto table = [&]() {
    an_expr_node_ptr slot = offset_address(make_variable_node(t), vptr_offset, make_pointer_type(table_type, 0));
    return make_cast_node(dereference_address_expr(slot), table_type);
  };
  an_expr_node_ptr start = offset_address(make_variable_node(t), vptr_offset, bytes_type);
  an_expr_node_ptr first_entry = make_field_lvalue(table(), mptr_field(0));
  start->next = make_cast_node(first_entry, integer_type(ik_int));
  an_expr_node_ptr complete = make_cast_node(make_operation_node(eok_psubtract, bytes_type, start), void_pointer);
  an_expr_node_ptr vptr = table();
  an_expr_node_ptr target_info =
      target->kind == tk_void ? make_cast_node(make_integer_constant_node(0, ik_int), info_pointer)
                              : make_cast_node(make_variable_address_node(class_type_info_variable(target)), info_pointer);
  an_expr_node_ptr object = make_cast_node(make_variable_node(t), void_pointer);
  an_expr_node_ptr source_info = make_cast_node(make_variable_address_node(class_type_info_variable(source)), info_pointer);
  complete->next = vptr;
  vptr->next = target_info;
  target_info->next = object;
  object->next = source_info;
  an_expr_node_ptr found = make_cast_node(make_runtime_call(routine, complete), cast->type);
  an_expr_node_ptr next = cast->next;
  if (reference) {
    overwrite_expr_node(cast, make_comma_node(setup, found));
    cast->next = next;
    return;
  }
  an_expr_node_ptr test = make_controlling_comparison(make_variable_node(t));
  test->next = found;
  found->next = make_cast_node(make_integer_constant_node(0, ik_int), cast->type);
  an_expr_node_ptr choice = make_operation_node(eok_question, cast->type, test);
  overwrite_expr_node(cast, make_comma_node(setup, choice));
  cast->next = next;
}

// typeid: the address of the type-information record of the type (its "base" part, which is
// the type_info object). For an object of a polymorphic class the runtime reads the record
// from the object's table: (t = &object, (const type_info *) __get_typeid(t ? t's table
// pointer : 0)); a null pointer is the runtime's to report.
void lower_typeid(an_expr_node_ptr node) {
  a_type_ptr type = static_cast<a_type_ptr>(node->variant.raw.word1);
  an_expr_node_ptr object = static_cast<an_expr_node_ptr>(node->variant.raw.word2);
  a_type_ptr result_type = node->type;
  lower_cpp_type(result_type);
  a_type_ptr info_pointer = make_pointer_type(type_info_record_type()->variant.class_struct_union.field_list->type, 0);
  an_expr_node_ptr next = node->next;
  an_expr_node_ptr value = nullptr;
  if (object == nullptr) {
    // The record is named by the type's text before the type is lowered in place.
    a_variable_ptr info = type_info_variable(type);
    lower_cpp_type(type);
    value = make_cast_node(make_variable_address_node_marking(info), result_type);
  } else {
    // The node may be shared by copies of the typeid node: the lowering works on a copy.
    // An lvalue node holds its object's address, typed with the object's type or a pointer
    // (a reference) to it.
    object = copy_expr_tree(object, 0);
    a_type_ptr class_type = f_skip_typerefs(object->type);
    if (class_type->kind == tk_pointer)
      class_type = f_skip_typerefs(type_pointed_to(class_type));
    if (!class_is_dynamic(class_type))
      internal_error("lower_typeid: polymorphic operand is not a dynamic class");
    prelower_class_type(class_type);
    a_type_ptr result_class = f_skip_typerefs(result_type);
    if (result_class->kind == tk_pointer)
      result_class = f_skip_typerefs(type_pointed_to(result_class));
    if (class_type == result_class && rtti)
      set_type_info_table_class(class_type);
    object->type = make_pointer_type(class_type, 0);
    object->next = nullptr;
    lower_cpp_expr(object, true);
    if (object->kind == enk_operation && object->variant.operation.kind == eok_padd) {
      an_expr_node_ptr offset = object->variant.operation.operands->next;
      if (offset->kind == enk_constant && offset->variant.constant->kind == ck_integer &&
          is_zero_constant(offset->variant.constant))
        overwrite_expr_node(object, object->variant.operation.operands);
    }
    a_type_ptr table_type = make_pointer_type(f_make_qualified_type(make_mptr_type(), TQ_CONST), 0);
    if (get_typeid_routine == nullptr)
      find_or_make_runtime_routine("__get_typeid", &get_typeid_routine, info_pointer, table_type);
    long long vptr_offset = (long long)class_type->variant.class_struct_union.extra_info->virtual_function_info_offset;
    a_variable_ptr t = make_temporary(object->type);
    an_expr_node_ptr setup = make_operation_node(eok_passign, object->type, make_variable_node(t));
    setup->variant.operation.operands->next = object;
    an_expr_node_ptr slot = offset_address(make_variable_node(t), vptr_offset, make_pointer_type(table_type, 0));
    an_expr_node_ptr table = make_cast_node(dereference_address_expr(slot), table_type);
    an_expr_node_ptr test = make_controlling_comparison(make_variable_node(t));
    test->next = table;
    table->next = make_cast_node(make_integer_constant_node(0, ik_int), table_type);
    an_expr_node_ptr choice = make_operation_node(eok_question, table_type, test);
    an_expr_node_ptr found = make_cast_node(make_runtime_call(get_typeid_routine, choice), result_type);
    value = make_comma_node(setup, found);
  }
  overwrite_expr_node(node, value);
  node->next = next;
}
