// Classes as the converter reads them: plain structures with fields for their base-class
// subobjects; conversions of pointers to a base class as address arithmetic.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "error.h"
#include "fe_options.h"
#include "expr_nodes.h"
#include "constants.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "struct_body.h"
#include "symbol_tbl.h"
#include "walk_entry.h"
#include "lower_cpp.h"
#include "trans_unit.h"
#include "lower_il.h"
#include "types.h"

namespace {

void prelower_dynamic_class(a_type_ptr class_type);

// Classes whose structure has its base-class fields.
std::unordered_set<a_type_ptr> prelowered_classes;

a_class_type_supplement_ptr class_supplement(a_type_ptr class_type) {
  return class_type->variant.class_struct_union.extra_info;
}

// Puts a field into the class's members in offset order.
void add_field(a_type_ptr class_type, a_field_ptr field) {
  a_field_ptr *slot = &class_type->variant.class_struct_union.field_list;
  while (*slot != nullptr && (*slot)->offset <= field->offset) {
    if ((*slot)->offset == field->offset && !(*slot)->is_bit_field && (*slot)->type != nullptr &&
        (*slot)->type->size != 0 && field->type->size != 0)
      internal_error("add_field: two fields have the same offset");
    slot = &(*slot)->next;
  }
  field->next = *slot;
  *slot = field;
}

// The structure of a virtual-table entry and of a pointer to member function.
a_type_ptr mptr_structure;
a_field_ptr mptr_fields[3]; // d, i, f
a_routine_ptr pure_virtual_called_routine;

} // namespace

a_type_ptr make_mptr_type() {
  if (mptr_structure != nullptr)
    return mptr_structure;
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr s = alloc_type(tk_struct);
  s->source_corresp.name = "__mptr";
  static const char *const names[] = {"d", "i", "f"};
  a_type_ptr types[] = {integer_type(ik_long), integer_type(ik_short),
                        make_pointer_type(make_routine_type_with_params(void_type(), nullptr, nullptr, nullptr, nullptr), 0)};
  a_field_ptr *slot = &s->variant.class_struct_union.field_list;
  for (int i = 0; i < 3; ++i) {
    a_field_ptr f = alloc_field();
    f->source_corresp.name = names[i];
    f->type = types[i];
    f->declared_type = types[i];
    f->owner_type = s;
    *slot = f;
    slot = &f->next;
    mptr_fields[i] = f;
  }
  layout_struct_type(s);
  add_to_types_list_of_scope(s, il_header.file_scope);
  restore_region(saved);
  // Written out wherever a lowered pointer to member function or a virtual table uses it.
  mark_as_needed(s, iek_type);
  set_type_definition_needed(s);
  mptr_structure = s;
  return s;
}

a_boolean is_mptr_type(a_type_ptr type) {
  return type != nullptr && type == mptr_structure;
}

a_field_ptr mptr_field(int which) {
  make_mptr_type();
  return mptr_fields[which];
}

namespace {

a_type_ptr const_mptr_type() {
  return f_make_qualified_type(make_mptr_type(), TQ_CONST);
}

// The routines of a class's member scope, then those of the scope of its namespace (where
// member routines defined in the class are listed) and of the file scope; `take` picks the
// class's own.
void visit_member_routines(a_type_ptr class_type, const std::function<void(a_routine_ptr)> &take) {
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra->member_scope != nullptr)
    for (a_routine_ptr r = extra->member_scope->routines; r != nullptr; r = r->next)
      take(r);
  // Member routines defined in the class are listed in the scope of its namespace.
  an_il_scope_ptr enclosing = namespace_scope_enclosing_class(class_type);
  if (enclosing == nullptr)
    enclosing = il_header.file_scope;
  for (a_routine_ptr r = enclosing->routines; r != nullptr; r = r->next)
    take(r);
  if (enclosing != il_header.file_scope)
    for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next)
      take(r);
}

// The routine each virtual-function index of the class calls, index 0 unused: the class's
// own virtual functions and those its primary bases give it.
// Whether two virtual functions have one name (destructors count as one).
a_boolean same_function_name(a_routine_ptr a, a_routine_ptr b) {
  if (a->special_kind == 2 || b->special_kind == 2)
    return a->special_kind == b->special_kind;
  a_symbol_ptr sa = a->source_corresp.symbol, sb = b->source_corresp.symbol;
  return sa != nullptr && sb != nullptr && sa->header == sb->header;
}

void collect_overriders(a_type_ptr class_type, std::vector<a_routine_ptr> &table) {
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra->primary_base != nullptr)
    collect_overriders(f_skip_typerefs(extra->primary_base->type), table);
  size_t inherited = table.size();
  if (table.size() < extra->virtual_function_count + 1)
    table.resize(extra->virtual_function_count + 1, nullptr);
  visit_member_routines(class_type, [&](a_routine_ptr r) {
    if (!r->is_virtual || r->source_corresp.parent != class_type || r->virtual_function_index == 0 ||
        r->virtual_function_index >= table.size())
      return;
    // An overrider of a function of another base may carry that base's index, which the
    // primary base gives to a function it does not override: that entry stays.
    a_routine_ptr &entry = table[r->virtual_function_index];
    if (r->virtual_function_index < inherited && entry != nullptr && !same_function_name(entry, r))
      return;
    entry = r;
  });
}

a_routine_ptr pure_virtual_called() {
  if (pure_virtual_called_routine == nullptr)
    find_or_make_runtime_routine("__pure_virtual_called", &pure_virtual_called_routine, void_type());
  return pure_virtual_called_routine;
}

// { d, i, f } of one table entry.
a_constant_ptr table_entry(long long delta, a_routine_ptr routine, a_variable_ptr type_info = nullptr) {
  a_constant_ptr d = alloc_constant(ck_integer);
  make_integer_constant(d, delta, ik_long);
  a_constant_ptr i = alloc_constant(ck_integer);
  make_integer_constant(i, 0, ik_short);
  a_constant_ptr f = alloc_constant(ck_integer);
  a_type_ptr f_type = mptr_fields[2]->type;
  if (type_info != nullptr) {
    make_variable_address_constant(type_info, f, true);
    f->type = f_type;
  } else if (routine == nullptr) {
    make_zero_constant_of_type(f_type, f);
  } else {
    make_routine_address_constant(routine, f, true);
    f->type = f_type;
  }
  d->next = i;
  i->next = f;
  a_constant_ptr entry = alloc_constant(ck_aggregate);
  entry->type = make_mptr_type();
  entry->variant.aggregate.first = d;
  entry->variant.aggregate.last = f;
  return entry;
}

// Whether the overrider's class result, taken as the declared function's, is at the same
// address.
a_boolean covariant_result_needs_no_adjustment(a_routine_ptr declared, a_routine_ptr overrider) {
  // A reference result is a pointer here.
  a_type_ptr want = f_skip_typerefs(routine_return_lowered_type(declared->type));
  a_type_ptr got = f_skip_typerefs(routine_return_lowered_type(overrider->type));
  if (want == nullptr || got == nullptr || want->kind != tk_pointer || got->kind != tk_pointer)
    return true;
  a_type_ptr base = f_skip_typerefs(type_pointed_to(want)), derived = f_skip_typerefs(type_pointed_to(got));
  if (base == derived || !class_is_same_or_derived(derived, base))
    return true;
  return !base_path_is_virtual(derived, base) && base_class_offset(derived, base) == 0;
}

// A routine that stands for a covariant overrider called through the table of a base whose
// result type is another base of the overrider's result: it takes the overrider's object
// and arguments, calls it, and converts the result to the declared result type (a null
// pointer stays null; a reference moves even when it is null). One per pair of declared function and overrider.
std::map<std::pair<a_routine_ptr, a_routine_ptr>, a_routine_ptr> covariant_thunks;
unsigned long covariant_thunks_made;

a_routine_ptr covariant_thunk(a_routine_ptr declared, a_routine_ptr overrider) {
  a_routine_ptr &made = covariant_thunks[{declared, overrider}];
  if (made != nullptr)
    return made;
  a_type_ptr own_class = f_skip_typerefs(static_cast<a_type_ptr>(overrider->source_corresp.parent));
  a_type_ptr overrider_type = f_skip_typerefs(overrider->type);
  a_routine_type_supplement_ptr overrider_extra = overrider_type->variant.routine.extra_info;
  // The parameters after the object pointer (which a lowered member type holds first).
  a_param_type_ptr params = overrider_extra->param_type_list;
  if (overrider_extra->class_type == nullptr && params != nullptr)
    params = params->next;
  a_type_ptr result = routine_return_lowered_type(declared->type);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr type = make_routine_type_with_params(result, make_pointer_type(own_class, 0), nullptr, nullptr, nullptr);
  a_param_type_ptr *tail = &type->variant.routine.extra_info->param_type_list->next;
  for (a_param_type_ptr p = params; p != nullptr; p = p->next) {
    *tail = alloc_param_type(p->type);
    tail = &(*tail)->next;
  }
  type->variant.routine.extra_info->has_ellipsis = overrider_extra->has_ellipsis;
  std::string name = "__cov_thunk" + std::to_string(++covariant_thunks_made);
  a_routine_ptr thunk = alloc_routine();
  thunk->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
  thunk->type = type;
  thunk->storage_class = sc_static;
  thunk->compiler_generated = 1;
  thunk->is_virtual = overrider->is_virtual;
  add_to_routines_list_of_scope(thunk, il_header.file_scope);
  an_il_scope_ptr scope = new_il_region(sck_function, 0, thunk);
  a_variable_ptr first = nullptr, *link = &first;
  an_expr_node_ptr args = nullptr, *arg_link = &args;
  for (a_param_type_ptr p = type->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next) {
    a_variable_ptr v = alloc_variable(sc_auto);
    v->type = p->type;
    v->is_parameter = 1;
    v->compiler_generated = 1;
    v->source_corresp.is_local = 1;
    *link = v;
    link = &v->next;
    *arg_link = make_variable_node(v);
    arg_link = &(*arg_link)->next;
  }
  first->this_parameter = 1;
  scope->parameters = first;
  a_statement_ptr block = alloc_statement(stmk_block);
  block->variant.block.extra_info->scope = scope;
  scope->block_statement = block;
  an_insert_location location;
  set_block_start_insert_location(block, &location);
  an_expr_node_ptr callee = make_routine_address_node(overrider, true);
  callee->next = args;
  an_expr_node_ptr call = make_operation_node(eok_call, routine_return_lowered_type(overrider->type), callee);
  an_expr_node_ptr converted = make_cast_node(call, result);
  // A reference result is converted without a null test.
  lower_base_class_cast(converted, !is_reference_type(f_skip_typerefs(declared->type)->variant.routine.return_type));
  a_statement_ptr done = alloc_statement(stmk_return);
  done->expr = converted;
  insert_statement(done, &location);
  scope->is_finished = 1;
  curr_il_region_number = file_scope_region_number;
  restore_region(saved);
  thunk->has_definition = 1;
  thunk->defined_in_this_unit = 1;
  mark_as_needed(thunk, iek_routine);
  set_routine_definition_needed(thunk);
  made = thunk;
  return thunk;
}

// The tables of a class: one for each table pointer of a complete object. Entry 0 holds the
// offset of the table pointer in the object; the others the final overrider of each index of
// the subobject's class, with the distance from the table pointer to the object the overrider
// takes.
std::unordered_map<a_type_ptr, std::vector<std::pair<a_targ_size_t, a_variable_ptr>>> class_tables;
// The table of the type-information records' class.
a_variable_ptr type_info_table;
// Construction tables, by complete class, base under construction and table pointer.
std::map<std::tuple<a_type_ptr, a_type_ptr, a_targ_size_t, a_targ_size_t>, a_variable_ptr> construction_tables;
// Virtual-base tables: the entries of each class's part, and each class's table.
std::unordered_map<a_type_ptr, size_t> portion_sizes;
std::unordered_map<a_type_ptr, a_variable_ptr> virtual_base_tables;

// The class's first virtual member function that is neither pure nor inline: the unit that
// defines it defines the class's tables.
a_routine_ptr key_routine_of_class(a_type_ptr class_type) {
  a_routine_ptr key = nullptr;
  visit_member_routines(class_type, [&](a_routine_ptr r) {
    if (!r->is_virtual || r->is_pure_virtual || r->is_inline || r->compiler_generated ||
        r->source_corresp.parent != class_type)
      return;
    const a_source_position &at = r->source_corresp.decl_position;
    const a_source_position *first = key != nullptr ? &key->source_corresp.decl_position : nullptr;
    if (first == nullptr || at.seq < first->seq || (at.seq == first->seq && at.column < first->column))
      key = r;
  });
  return key;
}

enum a_table_placement { tp_external_definition, tp_static_definition, tp_reference };

// Where the tables of a class go. A class without external linkage, or whose key routine is
// static, has its own static tables in each unit; one with a key routine has them in the
// unit that defines that routine and refers to them elsewhere. Without a key routine,
// "force_vtbl" defines them for the other units, "suppress_vtbl" leaves them to another
// unit, and otherwise each unit that needs them has its own static copy.
a_table_placement virtual_table_placement(a_type_ptr class_type) {
  if (!class_has_external_linkage(class_type))
    return tp_static_definition;
  a_routine_ptr key = key_routine_of_class(class_type);
  if (key != nullptr) {
    // Mode "local" gives every instance the unit defines internal linkage, the key routine
    // of a class template instance too.
    a_boolean local_instance = instantiation_mode == 3 && key->has_definition &&
                               class_type->variant.class_struct_union.is_template_instance;
    if (key->storage_class == sc_static || local_instance)
      return tp_static_definition;
    return key->has_definition ? tp_external_definition : tp_reference;
  }
  if (vtbl_mode == 2)
    return tp_external_definition;
  return vtbl_mode == 1 ? tp_reference : tp_static_definition;
}

// A table variable of the file scope holding one entry per overrider (entry 0 included).
a_variable_ptr new_table_variable(a_storage_class storage, const std::string &name, size_t entries) {
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = const_mptr_type();
  array->variant.array.number_of_elements = entries;
  set_type_size(array);
  a_variable_ptr table = alloc_variable(storage);
  table->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
  table->source_corresp.name_linkage = nlk_cpp;
  table->type = array;
  table->compiler_generated = 1;
  return table;
}

// Compiler-declared routines that tables name, defined once the classes are prelowered.
std::vector<a_routine_ptr> table_routines_to_define;

// The table's initializer, entry 0 then one entry per overrider of the site: each routine as
// `resolve` gives it (the routine called and the offset of the subobject it takes), a
// covariant one through its thunk, a pure one (or none) as the pure-virtual routine. The
// table joins the file scope's variables.
template <typename F>
void define_table_entries(a_variable_ptr table, a_constant_ptr first, const std::vector<a_routine_ptr> &overriders,
                          const a_vptr_site &site, F resolve) {
  a_constant_ptr last = first;
  for (size_t index = 1; index < overriders.size(); ++index) {
    a_routine_ptr r = overriders[index];
    a_targ_size_t taken_at = site.vptr_offset;
    if (r != nullptr) {
      a_routine_ptr declared = r;
      r = resolve(r, &taken_at);
      // A compiler-declared assignment that overrides a base's gets its body with the table.
      if (r->compiler_generated && r->special_kind == 4)
        table_routines_to_define.push_back(r);
      if (r->covariant_return && !r->is_pure_virtual && !covariant_result_needs_no_adjustment(declared, r))
        r = covariant_thunk(declared, r);
    }
    if (r == nullptr || r->is_pure_virtual) {
      r = pure_virtual_called();
      taken_at = site.vptr_offset;
    }
    last->next = table_entry((long long)taken_at - (long long)site.vptr_offset, r);
    last = last->next;
  }
  a_constant_ptr init = alloc_constant(ck_aggregate);
  init->type = table->type;
  init->variant.aggregate.first = first;
  init->variant.aggregate.last = last;
  table->init_kind = initk_constant;
  table->initializer.constant = init;
  add_to_variables_list_of_scope(table, il_header.file_scope);
}

void define_virtual_table(a_type_ptr class_type, const a_vptr_site &site) {
  a_table_placement placement = virtual_table_placement(class_type);
  std::vector<a_routine_ptr> overriders(1, nullptr);
  collect_overriders(site.subobject_class, overriders);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  std::string name = "__vtbl__" + site.path + (site.path.empty() ? "" : "__") + mangled_type_encoding(class_type);
  a_variable_ptr table = new_table_variable(placement == tp_static_definition ? sc_static
                                            : placement == tp_reference      ? sc_extern
                                                                             : sc_unspecified,
                                            name, overriders.size());
  if (placement == tp_reference) {
    add_to_variables_list_of_scope(table, il_header.file_scope);
  } else {
    // Entry 0 leads to the type information of the complete object's class.
    a_variable_ptr type_info = rtti ? class_type_info_variable(class_type) : nullptr;
    define_table_entries(table, table_entry((long long)site.vptr_offset, nullptr, type_info), overriders, site,
                         [&](a_routine_ptr r, a_targ_size_t *taken_at) {
                           return final_overrider(class_type, site, r, taken_at);
                         });
  }
  restore_region(saved);
  mark_as_needed(table, iek_variable);
  class_tables[class_type].push_back({site.vptr_offset, table});
}

a_type_ptr vptr_type() {
  return make_pointer_type(const_mptr_type(), 0);
}

// A dynamic class gets its table pointer (unless its primary base holds it) and its tables.
void prelower_dynamic_class(a_type_ptr class_type) {
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra->primary_base == nullptr && class_is_dynamic(class_type)) {
    a_field_ptr vptr = alloc_field();
    vptr->source_corresp.name = "__vptr";
    vptr->type = vptr_type();
    vptr->declared_type = vptr->type;
    vptr->owner_type = class_type;
    vptr->offset = extra->virtual_function_info_offset;
    vptr->laid_out = 1;
    add_field(class_type, vptr);
  }
  make_mptr_type();
  for (const a_vptr_site &site : vptr_sites(class_type))
    define_virtual_table(class_type, site);
}

a_field_ptr make_named_field(a_type_ptr class_type, const std::string &name, a_type_ptr type,
                             a_targ_size_t offset) {
  a_field_ptr field = alloc_field();
  field->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
  field->type = type;
  field->declared_type = type;
  field->owner_type = class_type;
  field->offset = offset;
  field->laid_out = 1;
  return field;
}

// Whether no field of the class covers a byte of the `length` bytes at the offset.
a_boolean offset_is_free(a_type_ptr class_type, a_targ_size_t offset, a_targ_size_t length = 1) {
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    a_type_ptr t = f_skip_typerefs(f->is_bit_field && f->bit_field_base_type != nullptr ? f->bit_field_base_type : f->type);
    a_targ_size_t size = t != nullptr && t->size != 0 ? t->size : 1;
    if (f->offset < offset + length && offset < f->offset + size)
      return false;
  }
  return true;
}

// The class as a base subobject: a class with virtual bases has them elsewhere in the object
// that derives from it, so its subobject is a structure of its fields without them.
std::unordered_map<a_type_ptr, a_type_ptr> base_subobject_types;

a_type_ptr base_subobject_type(a_type_ptr class_type) {
  if (!class_type->variant.class_struct_union.has_virtual_bases)
    return class_type;
  a_type_ptr &made = base_subobject_types[class_type];
  if (made != nullptr)
    return made;
  prelower_class_type(class_type);
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  a_type_ptr s = alloc_type(tk_struct);
  std::string name = "__base_" + mangled_type_encoding(class_type);
  s->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
  a_field_ptr *slot = &s->variant.class_struct_union.field_list;
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->source_corresp.name != nullptr && std::strncmp(f->source_corresp.name, "__v_", 4) == 0)
      continue;
    a_field_ptr copy = alloc_field();
    *copy = *f;
    copy->owner_type = s;
    copy->next = nullptr;
    *slot = copy;
    slot = &copy->next;
  }
  a_byte alignment = extra->non_virtual_alignment != 0 ? extra->non_virtual_alignment : class_type->alignment;
  s->alignment = alignment;
  s->size = (extra->non_virtual_size + alignment - 1) / alignment * alignment;
  s->incomplete = 0;
  add_to_types_list_of_scope(s, il_header.file_scope);
  restore_region(saved);
  made = s;
  return s;
}

} // namespace

void prelower_class_type(a_type_ptr class_type) {
  if (class_type->incomplete)
    internal_error("prelower_class_type: class definition not completed");
  if (!prelowered_classes.insert(class_type).second)
    return;
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra == nullptr)
    return;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    a_type_ptr base = f_skip_typerefs(b->type);
    if (b->is_direct || b->is_virtual)
      prelower_class_type(base);
    if (b->is_virtual && b->has_own_virtual_base_pointer)
      add_field(class_type, make_named_field(class_type, "__p_" + mangled_type_encoding(base),
                                             make_pointer_type(base, 0), b->virtual_base_pointer_offset));
    if (!b->is_direct && !b->is_virtual)
      continue;
    // An empty base takes no room of its own, unless it has a byte of its own past the
    // start, or is itself larger than one byte (empty bases of its own past its start):
    // then its field keeps the structure as large as the class.
    if (base->variant.class_struct_union.is_empty_class &&
        (b->offset == 0 ? base->size <= 1 || !offset_is_free(class_type, 0, base->size)
                        : !offset_is_free(class_type, b->offset)))
      continue;
    add_field(class_type, make_named_field(class_type, (b->is_virtual ? "__v_" : "__b_") + mangled_type_encoding(base),
                                           base_subobject_type(base), b->offset));
  }
  if (class_is_dynamic(class_type))
    prelower_dynamic_class(class_type);
}

void lower_class_type(a_type_ptr class_type) {
  if (!class_type->incomplete)
    prelower_class_type(class_type);
  // Property members have no storage: their uses became get and put calls.
  for (a_field_ptr *link = &class_type->variant.class_struct_union.field_list; *link != nullptr;) {
    if ((*link)->ms_words[0] != nullptr || (*link)->ms_words[1] != nullptr)
      *link = (*link)->next;
    else
      link = &(*link)->next;
  }
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra != nullptr) {
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      lower_cpp_type(b->type);
    if (extra->member_scope != nullptr)
      lower_scope_contents(extra->member_scope);
  }
  // Members that no expression uses still take their lowered types (pointers to members).
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    lower_cpp_type(f->type);
  if (class_type->kind == tk_class)
    class_type->kind = tk_struct;
}

void define_routines_of_tables() {
  std::vector<a_routine_ptr> pending;
  pending.swap(table_routines_to_define);
  for (a_routine_ptr r : pending)
    define_implicit_copy_operation_if_needed(r);
}

void lower_classes_unit_init() {
  table_routines_to_define.clear();
  construction_tables.clear();
  portion_sizes.clear();
  virtual_base_tables.clear();
  type_info_table = nullptr;
  prelowered_classes.clear();
  class_tables.clear();
  covariant_thunks.clear();
  covariant_thunks_made = 0;
  base_subobject_types.clear();
  mptr_structure = nullptr;
  pure_virtual_called_routine = nullptr;
}

// The offset of a non-virtual base class within a class that derives from it.
a_targ_size_t base_class_offset(a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  if (derived == base)
    return 0;
  if (base_path_is_virtual(derived, base))
    internal_error("make_base_class_lvalue: the base class is reached through a virtual base");
  a_class_type_supplement_ptr extra = class_supplement(derived);
  if (extra != nullptr)
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      if (f_skip_typerefs(b->type) == base)
        return b->offset;
  internal_error("make_base_class_lvalue: not a base class");
}

namespace {

// The base-class entry of base in derived, or null.
a_base_class_ptr find_base_class(a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  if (derived == nullptr || base == nullptr || derived == base ||
      (derived->kind != tk_class && derived->kind != tk_struct) || class_supplement(derived) == nullptr)
    return nullptr;
  for (a_base_class_ptr b = class_supplement(derived)->base_classes; b != nullptr; b = b->next)
    if (f_skip_typerefs(b->type) == base)
      return b;
  return nullptr;
}

} // namespace

// A pointer to a class converted to a pointer to a base class or back: the address moves by
// the base's offset, or through the virtual-base pointers; a null pointer stays null unless
// the operand cannot be null.
void lower_base_class_cast(an_expr_node_ptr cast, a_boolean may_be_null) {
  an_expr_node_ptr operand = cast->variant.operation.operands;
  a_type_ptr from = f_skip_typerefs(operand->type);
  a_type_ptr to = f_skip_typerefs(cast->type);
  a_boolean pointers = from != nullptr && from->kind == tk_pointer && to != nullptr && to->kind == tk_pointer;
  a_type_ptr from_class = pointers ? f_skip_typerefs(from->variant.pointer.type) : nullptr;
  a_type_ptr to_class = pointers ? f_skip_typerefs(to->variant.pointer.type) : nullptr;
  a_boolean upwards = pointers && find_base_class(from_class, to_class) != nullptr;
  a_boolean downwards = pointers && !upwards && find_base_class(to_class, from_class) != nullptr;
  if (!upwards && !downwards) {
    if (cast->variant.operation.kind != eok_base_class_cast)
      return;
    internal_error("make_base_class_lvalue: not class type");
  }
  if (downwards && base_path_is_virtual(to_class, from_class))
    internal_error("related_class_cast_step: cast from a virtual base class");
  a_boolean through_virtual = upwards && base_path_is_virtual(from_class, to_class);
  long long offset = 0;
  if (!through_virtual)
    offset = upwards ? (long long)base_class_offset(from_class, to_class)
                     : -(long long)base_class_offset(to_class, from_class);
  an_expr_node_ptr next = cast->next;
  if (offset == 0 && !through_virtual) {
    operand->next = nullptr;
    an_expr_node_ptr plain = make_cast_node(operand, cast->type);
    plain->next = next;
    overwrite_expr_node(cast, plain);
    cast->next = next;
    return;
  }
  a_boolean never_null = !may_be_null || operand->kind == enk_variable_address ||
                         (operand->kind == enk_operation && operand->variant.operation.kind == eok_address_of_temp);
  an_expr_node_ptr value = operand;
  an_expr_node_ptr setup = nullptr;
  if (!never_null) {
    a_variable_ptr t = reusable_temporary(operand->type);
    operand->next = nullptr;
    setup = make_operation_node(eok_passign, operand->type, make_variable_node(t));
    setup->variant.operation.operands->next = operand;
    value = make_variable_node(t);
  }
  value->next = nullptr;
  an_expr_node_ptr result =
      through_virtual ? make_cast_node(base_subobject_address(make_cast_node(value, make_pointer_type(from_class, 0)),
                                                              from_class, to_class),
                                       cast->type)
                      : offset_address(value, offset, cast->type);
  if (!never_null) {
    an_expr_node_ptr test = make_variable_node(setup->variant.operation.operands->variant.variable);
    an_expr_node_ptr null_value = make_cast_node(make_integer_constant_node(0, ik_int), cast->type);
    test->next = result;
    result->next = null_value;
    an_expr_node_ptr choice = make_operation_node(eok_question, cast->type, test);
    make_controlling_comparison(test);
    result = make_comma_node(setup, choice);
  }
  overwrite_expr_node(cast, result);
  cast->next = next;
}

// The class along the primary bases whose structure holds the table pointer, and that field.
a_type_ptr class_holding_vptr(a_type_ptr class_type, a_field_ptr *vptr) {
  for (a_type_ptr c = f_skip_typerefs(class_type); c != nullptr;) {
    prelower_class_type(c);
    for (a_field_ptr f = c->variant.class_struct_union.field_list; f != nullptr; f = f->next)
      if (f->source_corresp.name != nullptr && std::strcmp(f->source_corresp.name, "__vptr") == 0) {
        *vptr = f;
        return c;
      }
    a_class_type_supplement_ptr extra = class_supplement(c);
    c = extra != nullptr && extra->primary_base != nullptr ? f_skip_typerefs(extra->primary_base->type) : nullptr;
  }
  internal_error("make_vptr_field_lvalue: class is not dynamic");
}

namespace {

// The object's subobject of the class declaring a virtual routine, held in a temporary t
// ("t = subobject" is the setup), and the routine's entry in that class's table.
struct a_table_entry_reach {
  an_expr_node_ptr setup;
  a_variable_ptr t;
  a_type_ptr own_pointer;
  long long vptr_offset;
  long long index;
};

a_table_entry_reach reach_table_entry(an_expr_node_ptr object, a_routine_ptr routine, const char *message) {
  a_type_ptr own_class = f_skip_typerefs(static_cast<a_type_ptr>(routine->source_corresp.parent));
  a_type_ptr object_class = f_skip_typerefs(type_pointed_to(object->type));
  if (own_class == nullptr || !class_is_dynamic(own_class) || !class_is_same_or_derived(object_class, own_class))
    internal_error(message);
  prelower_class_type(own_class);
  long long index = (long long)routine->virtual_function_index;
  // An overrider of a function that a non-primary base (a virtual one among them) declares
  // has no entry of its own in its class's table: the call goes through that base's.
  std::vector<a_routine_ptr> own(1, nullptr);
  collect_overriders(own_class, own);
  if (index <= 0 || (size_t)index >= own.size() || own[(size_t)index] != routine) {
    a_boolean found = false;
    for (a_base_class_ptr b = class_supplement(own_class)->base_classes; b != nullptr && !found; b = b->next) {
      a_type_ptr base = f_skip_typerefs(b->type);
      if (!class_is_dynamic(base))
        continue;
      prelower_class_type(base);
      std::vector<a_routine_ptr> entries(1, nullptr);
      collect_overriders(base, entries);
      for (size_t i = 1; i < entries.size() && !found; ++i) {
        if (entries[i] == nullptr)
          continue;
        a_vptr_site site{base, 0, 0, ""};
        a_targ_size_t unused = 0;
        if (final_overrider(own_class, site, entries[i], &unused) == routine) {
          own_class = base;
          index = (long long)i;
          found = true;
        }
      }
    }
  }
  a_table_entry_reach reach;
  reach.own_pointer = make_pointer_type(own_class, 0);
  reach.vptr_offset = (long long)class_supplement(own_class)->virtual_function_info_offset;
  reach.index = index;
  an_expr_node_ptr reached =
      base_subobject_address(make_cast_node(object, make_pointer_type(object_class, 0)), object_class, own_class);
  reach.t = reusable_temporary(reach.own_pointer);
  reach.setup = make_operation_node(eok_passign, reach.own_pointer, make_variable_node(reach.t));
  reach.setup->variant.operation.operands->next = make_cast_node(reached, reach.own_pointer);
  return reach;
}

an_expr_node_ptr table_entry_field(const a_table_entry_reach &reach, a_field_ptr field) {
  an_expr_node_ptr slot =
      offset_address(make_variable_node(reach.t), reach.vptr_offset, make_pointer_type(vptr_type(), 0));
  an_expr_node_ptr table = make_cast_node(dereference_address_expr(slot), vptr_type());
  table->next = make_integer_constant_node(reach.index, ik_int);
  return make_field_lvalue(make_operation_node(eok_padd, vptr_type(), table), field);
}

// (char *) t + the entry's adjustment.
an_expr_node_ptr adjusted_by_table_entry(const a_table_entry_reach &reach) {
  a_type_ptr byte_pointer = make_pointer_type(integer_type(ik_char), 0);
  an_expr_node_ptr bytes = offset_address(make_variable_node(reach.t), reach.vptr_offset, byte_pointer);
  bytes->next = table_entry_field(reach, mptr_fields[0]);
  return make_operation_node(eok_padd, byte_pointer, bytes);
}

} // namespace

// A call of a virtual function through an object: the object's address becomes that of the
// class declaring the function; the routine and the distance from the table pointer to the
// object the routine takes come from the entry at the function's index in that class's table.
void lower_virtual_call(an_expr_node_ptr call) {
  an_expr_node_ptr callee = call->variant.operation.operands;
  an_expr_node_ptr object = callee != nullptr ? callee->next : nullptr;
  an_expr_node_ptr target = callee;
  while (target != nullptr && target->kind == enk_operation)
    target = target->variant.operation.operands;
  if (target == nullptr || target->kind != enk_routine_address || object == nullptr)
    internal_error("routine_from_node: func node not rout addr");
  a_routine_ptr routine = target->variant.routine;
  an_expr_node_ptr args = object->next;
  object->next = nullptr;
  // t is reused for the table pointer and the address the routine takes.
  a_table_entry_reach reach = reach_table_entry(object, routine, "make_vptr_field_lvalue: class is not dynamic");
  an_expr_node_ptr adjusted = make_cast_node(adjusted_by_table_entry(reach), reach.own_pointer);
  an_expr_node_ptr new_callee =
      make_comma_node(reach.setup, make_cast_node(table_entry_field(reach, mptr_fields[2]), callee->type));
  new_callee->next = adjusted;
  adjusted->next = args;
  call->variant.operation.operands = new_callee;
  call->variant.operation.kind = eok_call;
}

// The address of the complete object that a subobject belongs to, read before it is
// destroyed: the adjustment in the table entry of its virtual destructor, which the
// most-derived class overrides.
an_expr_node_ptr complete_object_address(an_expr_node_ptr object, a_routine_ptr destructor) {
  a_table_entry_reach reach = reach_table_entry(object, destructor, "complete_object_address: class is not dynamic");
  return make_comma_node(reach.setup, adjusted_by_table_entry(reach));
}

a_boolean class_is_dynamic(a_type_ptr type) {
  type = f_skip_typerefs(type);
  if (type == nullptr || (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union))
    return false;
  a_class_type_supplement_ptr extra = class_supplement(type);
  return type->variant.class_struct_union.is_polymorphic || (extra != nullptr && extra->has_virtual_function_info);
}

// Whether an object of the type holds a table pointer or a virtual-base pointer somewhere.
a_boolean type_holds_vptr(a_type_ptr type) {
  type = f_skip_typerefs(type);
  if (type == nullptr)
    return false;
  if (type->kind == tk_array)
    return type_holds_vptr(type->variant.array.element_type);
  if (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union)
    return false;
  if (class_is_dynamic(type) || type->variant.class_struct_union.has_virtual_bases)
    return true;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (type_holds_vptr(f->type))
      return true;
  return false;
}

// Fields the lowering adds for bases and table pointers; the members' own pointers are set
// with the object's.
a_boolean is_lowering_field(a_field_ptr f) {
  const char *name = f->source_corresp.name;
  return name != nullptr && (std::strncmp(name, "__b_", 4) == 0 || std::strncmp(name, "__v_", 4) == 0 ||
                             std::strncmp(name, "__p_", 4) == 0 || std::strcmp(name, "__vptr") == 0);
}

namespace {

an_expr_node_ptr make_store(an_expr_node_ptr address, long long offset, a_type_ptr type, an_expr_node_ptr value) {
  an_expr_node_ptr slot = offset_address(copy_expr_tree(address, 0), offset, make_pointer_type(type, 0));
  an_expr_node_ptr target = dereference_address_expr(slot);
  target->next = value;
  return make_operation_node(eok_passign, type, target);
}

// The stores that point the table pointers of the object at address (a pointer to the class)
// at the tables of their classes, and its virtual-base pointers at its virtual bases.
void collect_vptr_stores(an_expr_node_ptr address, a_type_ptr class_type, std::vector<an_expr_node_ptr> &stores,
                         a_boolean own_part = false) {
  class_type = f_skip_typerefs(class_type);
  prelower_class_type(class_type);
  a_targ_size_t own_size = class_supplement(class_type) != nullptr ? class_supplement(class_type)->non_virtual_size : 0;
  for (const a_vbase_pointer_site &site : own_part ? std::vector<a_vbase_pointer_site>()
                                                   : vbase_pointer_sites(class_type)) {
    a_type_ptr pointer = make_pointer_type(site.base, 0);
    stores.push_back(make_store(address, (long long)site.pointer_offset, pointer,
                                offset_address(copy_expr_tree(address, 0), (long long)site.base_offset, pointer)));
  }
  if (class_is_dynamic(class_type) || class_type->variant.class_struct_union.has_virtual_bases) {
    auto found = class_tables.find(class_type);
    size_t count = found == class_tables.end() ? 0 : found->second.size();
    if (count != vptr_sites(class_type).size())
      internal_error("insert_vptr_initializations: class without a table");
    for (size_t i = 0; i < count; ++i) {
      const auto &table = found->second[i];
      if (own_part && table.first >= own_size)
        continue;
      stores.push_back(make_store(address, (long long)table.first, vptr_type(),
                                  make_cast_node(make_variable_address_node(table.second), vptr_type())));
    }
  }
  for (a_field_ptr f = class_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->type == nullptr || is_lowering_field(f) || !type_holds_vptr(f->type))
      continue;
    an_expr_node_ptr member = offset_address(copy_expr_tree(address, 0), (long long)f->offset,
                                             make_pointer_type(f->type, 0));
    if (f_skip_typerefs(f->type)->kind == tk_array)
      stores.push_back(element_loop_expr(member, f->type, [](an_expr_node_ptr element, an_insert_location *inside) {
        insert_vptr_initializations(element, type_pointed_to(element->type), inside);
      }));
    else
      collect_vptr_stores(member, f->type, stores);
  }
}



// A store as a statement, or in the expression an expression location collects.
void insert_store(an_expr_node_ptr store, an_insert_location *location) {
  if (location->kind == ilk_before_expression || location->kind == ilk_after_expression ||
      location->kind == ilk_collect_expression)
    insert_expr(store, location);
  else
    insert_statement(make_expr_statement(store), location);
}

} // namespace

// Statements that point the table pointers of the object at address (a pointer to the
// class) at the tables of their classes, and its virtual-base pointers at its virtual bases,
// inserted at location.
void insert_vptr_initializations(an_expr_node_ptr address, a_type_ptr class_type, an_insert_location *location) {
  if (f_skip_typerefs(class_type)->kind == tk_array) {
    insert_element_loop(address, class_type, [](an_expr_node_ptr element, an_insert_location *inside) {
      insert_vptr_initializations(element, type_pointed_to(element->type), inside);
    }, location);
    return;
  }
  std::vector<an_expr_node_ptr> stores;
  collect_vptr_stores(address, class_type, stores);
  for (an_expr_node_ptr store : stores)
    insert_store(store, location);
}

void insert_own_part_vptr_initializations(an_expr_node_ptr address, a_type_ptr class_type,
                                          an_insert_location *location) {
  std::vector<an_expr_node_ptr> stores;
  collect_vptr_stores(address, class_type, stores, true);
  for (an_expr_node_ptr store : stores)
    insert_store(store, location);
}

namespace {

// The offset in a complete object of the class of the subobject whose address the overrider
// takes, when the overrider was chosen for the base at base_offset; `offset` is what
// final_overrider gave for the base.
a_targ_size_t construction_overrider_offset(a_type_ptr complete, a_type_ptr base, a_targ_size_t base_offset,
                                            const a_vptr_site &site, a_routine_ptr overrider, a_targ_size_t offset) {
  a_type_ptr chosen = f_skip_typerefs(static_cast<a_type_ptr>(overrider->source_corresp.parent));
  if (chosen == base)
    return base_offset;
  if (class_is_same_or_derived(site.subobject_class, chosen))
    return offset;
  a_base_class_ptr in_base = find_base_class(base, chosen);
  if (in_base == nullptr || !in_base->is_virtual)
    return base_offset + (in_base != nullptr ? in_base->offset : 0);
  a_base_class_ptr in_complete = find_base_class(complete, chosen);
  return in_complete != nullptr ? in_complete->offset : offset;
}

// The table that a virtual base's table pointer holds while the base at base_offset of a
// complete object of the class is built or destroyed: the overriders as that base sees them,
// each taking the subobject it has in the complete object. Static, one per unit.
a_variable_ptr construction_table(a_type_ptr complete, a_type_ptr base, a_targ_size_t base_offset,
                                  const a_vptr_site &site) {
  auto key = std::make_tuple(complete, base, base_offset, site.vptr_offset);
  auto found = construction_tables.find(key);
  if (found != construction_tables.end())
    return found->second;
  std::vector<a_routine_ptr> overriders(1, nullptr);
  collect_overriders(site.subobject_class, overriders);
  a_region_number saved = 0;
  switch_to_file_scope_region(&saved);
  std::string name = "__ctbl__" + std::to_string(construction_tables.size() + 1) + "__" +
                     mangled_type_encoding(complete) + "__" + mangled_type_encoding(base);
  a_variable_ptr table = new_table_variable(sc_static, name, overriders.size());
  a_variable_ptr type_info = rtti ? class_type_info_variable(base) : nullptr;
  define_table_entries(table, table_entry((long long)site.vptr_offset - (long long)base_offset, nullptr, type_info),
                       overriders, site, [&](a_routine_ptr r, a_targ_size_t *taken_at) {
                         a_targ_size_t offset = site.vptr_offset;
                         a_routine_ptr chosen = final_overrider(base, site, r, &offset);
                         *taken_at = construction_overrider_offset(complete, base, base_offset, site, chosen, offset);
                         return chosen;
                       });
  restore_region(saved);
  mark_as_needed(table, iek_variable);
  construction_tables[key] = table;
  return table;
}

} // namespace

// The table that the table pointer of every type-information record holds: that of the
// class of the records (named as the standard's type_info), made once per unit. The class has
// no virtual function of its own: entry 0 alone.
a_constant_ptr type_info_table_address(a_type_ptr pointer_type) {
  if (type_info_table == nullptr) {
    const char *name = "__vtbl__9type_info";
    for (a_variable_ptr v = il_header.file_scope->variables; v != nullptr && type_info_table == nullptr; v = v->next)
      if (v->source_corresp.name != nullptr && std::strcmp(v->source_corresp.name, name) == 0)
        type_info_table = v;
  }
  if (type_info_table == nullptr) {
    a_region_number saved = 0;
    switch_to_file_scope_region(&saved);
    a_type_ptr array = alloc_type(tk_array);
    array->variant.array.element_type = const_mptr_type();
    array->variant.array.number_of_elements = 1;
    set_type_size(array);
    a_variable_ptr table = alloc_variable(sc_static);
    table->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, "__vtbl__9type_info");
    table->source_corresp.name_linkage = nlk_cpp;
    table->type = array;
    table->compiler_generated = 1;
    a_constant_ptr first = table_entry(0, nullptr);
    a_constant_ptr init = alloc_constant(ck_aggregate);
    init->type = array;
    init->variant.aggregate.first = first;
    init->variant.aggregate.last = first;
    table->init_kind = initk_constant;
    table->initializer.constant = init;
    add_to_variables_list_of_scope(table, il_header.file_scope);
    restore_region(saved);
    type_info_table = table;
  }
  mark_as_needed(type_info_table, iek_variable);
  a_constant_ptr address = alloc_constant(ck_address);
  make_variable_address_constant(type_info_table, address, true);
  address->type = pointer_type;
  return address;
}

// typeid of a type_info object reads entry 0 of the records' table: the type information of
// the class of the records, which the first such typeid gives.
void set_type_info_table_class(a_type_ptr class_type) {
  type_info_table_address(const_mptr_type());
  a_constant_ptr init = type_info_table->initializer.constant;
  if (type_info_table->init_kind != initk_constant || init == nullptr || init->kind != ck_aggregate ||
      init->variant.aggregate.first == nullptr)
    return;
  a_constant_ptr d = init->variant.aggregate.first->variant.aggregate.first;
  a_constant_ptr f = d != nullptr && d->next != nullptr ? d->next->next : nullptr;
  if (f == nullptr || f->kind == ck_address)
    return;
  a_variable_ptr info = class_type_info_variable(class_type);
  a_type_ptr f_type = f->type;
  a_constant_ptr next = f->next;
  make_variable_address_constant(info, f, true);
  f->type = f_type;
  f->next = next;
}

namespace {

// A table pointer of a class's virtual base: the base and where the pointer lies in it.
struct a_virtual_base_site {
  a_type_ptr base;
  a_targ_size_t within;
};

// The table pointers of the class's virtual bases, in the order of its table pointers.
std::vector<a_virtual_base_site> virtual_base_sites(a_type_ptr class_type) {
  std::vector<a_virtual_base_site> sites;
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra == nullptr || !class_type->variant.class_struct_union.has_virtual_bases)
    return sites;
  prelower_class_type(class_type);
  for (const a_vptr_site &site : vptr_sites(class_type)) {
    if (site.vptr_offset < extra->non_virtual_size)
      continue;
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
      a_class_type_supplement_ptr vb = class_supplement(f_skip_typerefs(b->type));
      if (b->is_virtual && vb != nullptr && site.vptr_offset >= b->offset &&
          site.vptr_offset < b->offset + vb->non_virtual_size) {
        sites.push_back({f_skip_typerefs(b->type), site.vptr_offset - b->offset});
        break;
      }
    }
  }
  return sites;
}

// Where a class's table pointer lies in its own part, the field through which its builder
// hands it its virtual-base table; -1 when it has none.
long long transfer_field_offset(a_type_ptr class_type) {
  a_class_type_supplement_ptr extra = class_supplement(class_type);
  if (extra == nullptr || !class_is_dynamic(class_type))
    return -1;
  a_field_ptr vptr = nullptr;
  class_holding_vptr(class_type, &vptr);
  a_targ_size_t offset = extra->virtual_function_info_offset;
  return offset + vptr_type()->size <= extra->non_virtual_size ? (long long)offset : -1;
}

std::vector<a_base_class_ptr> direct_bases(a_type_ptr class_type) {
  std::vector<a_base_class_ptr> bases;
  for (a_base_class_ptr b = class_supplement(class_type)->base_classes; b != nullptr; b = b->next)
    if (b->is_direct && !b->is_virtual)
      bases.push_back(b);
  return bases;
}

// The table of the class's part after its virtual bases' entries: its direct bases' parts.
size_t portion_size(a_type_ptr class_type) {
  class_type = f_skip_typerefs(class_type);
  if (!class_type->variant.class_struct_union.has_virtual_bases || transfer_field_offset(class_type) < 0)
    return 0;
  auto found = portion_sizes.find(class_type);
  if (found != portion_sizes.end())
    return found->second;
  size_t size = virtual_base_sites(class_type).size();
  for (a_base_class_ptr b : direct_bases(class_type))
    size += portion_size(b->type);
  portion_sizes[class_type] = size;
  return size;
}

// The entries of the part of `part` at `offset` in a complete object of `complete`: the
// tables of its virtual bases while it is built, then its direct bases' parts.
void append_portion(a_type_ptr complete, a_type_ptr part, a_targ_size_t offset, std::vector<a_variable_ptr> &tables) {
  part = f_skip_typerefs(part);
  if (portion_size(part) == 0)
    return;
  std::vector<a_vptr_site> sites = vptr_sites(complete);
  for (const a_virtual_base_site &s : virtual_base_sites(part)) {
    a_base_class_ptr in_complete = find_base_class(complete, s.base);
    if (in_complete == nullptr)
      internal_error("make_virtual_base_table: virtual base class not found");
    a_targ_size_t at = in_complete->offset + s.within;
    a_variable_ptr table = nullptr;
    if (part == complete) {
      for (const auto &t : class_tables[complete])
        if (t.first == at)
          table = t.second;
    } else {
      for (const a_vptr_site &site : sites)
        if (site.vptr_offset == at)
          table = construction_table(complete, part, offset, site);
    }
    if (table == nullptr)
      internal_error("make_virtual_base_table: table pointer not found");
    tables.push_back(table);
  }
  for (a_base_class_ptr b : direct_bases(part))
    append_portion(complete, b->type, offset + b->offset, tables);
}

} // namespace

size_t virtual_base_table_part_size(a_type_ptr class_type) { return portion_size(class_type); }

a_type_ptr virtual_base_table_pointer_type() { return make_pointer_type(vptr_type(), 0); }

// The class's virtual-base table (static, one per unit): its own part, where the entries of
// its virtual bases are its own tables, then the parts of its virtual bases as they are
// built in it. Null when it would be empty.
a_variable_ptr virtual_base_table(a_type_ptr class_type) {
  class_type = f_skip_typerefs(class_type);
  auto found = virtual_base_tables.find(class_type);
  if (found != virtual_base_tables.end())
    return found->second;
  prelower_class_type(class_type);
  std::vector<a_variable_ptr> tables;
  append_portion(class_type, class_type, 0, tables);
  for (a_base_class_ptr v : virtual_bases_of(class_type))
    append_portion(class_type, v->type, v->offset, tables);
  a_variable_ptr table = nullptr;
  if (!tables.empty()) {
    a_region_number saved = 0;
    switch_to_file_scope_region(&saved);
    a_type_ptr array = alloc_type(tk_array);
    array->variant.array.element_type = vptr_type();
    array->variant.array.number_of_elements = tables.size();
    set_type_size(array);
    std::string name = "__vbtbl__" + mangled_type_encoding(class_type);
    table = alloc_variable(sc_static);
    table->source_corresp.name = copy_string_to_region(curr_trans_unit->file_scope_region, name.c_str());
    table->source_corresp.name_linkage = nlk_cpp;
    table->type = array;
    table->compiler_generated = 1;
    a_constant_ptr first = nullptr, last = nullptr;
    for (a_variable_ptr t : tables) {
      a_constant_ptr entry = alloc_constant(ck_address);
      make_variable_address_constant(t, entry, true);
      entry->type = vptr_type();
      if (first == nullptr)
        first = entry;
      else
        last->next = entry;
      last = entry;
    }
    a_constant_ptr init = alloc_constant(ck_aggregate);
    init->type = array;
    init->variant.aggregate.first = first;
    init->variant.aggregate.last = last;
    table->init_kind = initk_constant;
    table->initializer.constant = init;
    add_to_variables_list_of_scope(table, il_header.file_scope);
    restore_region(saved);
    mark_as_needed(table, iek_variable);
  }
  virtual_base_tables[class_type] = table;
  return table;
}

// Where the part of a base starts in the class's virtual-base table: a direct non-virtual
// base in the class's own part, a virtual base after it; -1 when the base has no part.
long long virtual_base_table_index(a_type_ptr class_type, a_type_ptr base) {
  class_type = f_skip_typerefs(class_type);
  base = f_skip_typerefs(base);
  if (portion_size(base) == 0)
    return -1;
  size_t index = virtual_base_sites(class_type).size();
  for (a_base_class_ptr b : direct_bases(class_type)) {
    if (f_skip_typerefs(b->type) == base)
      return (long long)index;
    index += portion_size(b->type);
  }
  index = portion_size(class_type);
  for (a_base_class_ptr v : virtual_bases_of(class_type)) {
    if (f_skip_typerefs(v->type) == base)
      return (long long)index;
    index += portion_size(v->type);
  }
  return -1;
}

// The table pointer of the class's object at address, where its virtual-base table travels.
an_expr_node_ptr transfer_field_lvalue(an_expr_node_ptr address, a_type_ptr class_type) {
  long long offset = transfer_field_offset(f_skip_typerefs(class_type));
  if (offset < 0)
    internal_error("make_construction_vtbl_transfer_pointer_lvalue: did not find usable pointer");
  return dereference_address_expr(offset_address(address, offset, make_pointer_type(vptr_type(), 0)));
}

// The stores that point the table pointers of the class's virtual bases at the entries of
// its part of a virtual-base table (`table`, a pointer to its first entry).
an_expr_node_ptr virtual_base_vptr_stores(an_expr_node_ptr address, a_type_ptr class_type, a_variable_ptr table) {
  class_type = f_skip_typerefs(class_type);
  an_expr_node_ptr all = nullptr;
  long long index = 0;
  for (const a_virtual_base_site &s : virtual_base_sites(class_type)) {
    an_expr_node_ptr reached = base_subobject_address(copy_expr_tree(address, 0), class_type, s.base);
    an_expr_node_ptr entry = make_variable_node(table);
    entry->next = make_integer_constant_node(index++, ik_int);
    an_expr_node_ptr value =
        dereference_address_expr(make_operation_node(eok_padd, make_pointer_type(vptr_type(), 0), entry));
    an_expr_node_ptr store = make_store(reached, (long long)s.within, vptr_type(), value);
    all = all == nullptr ? store : make_comma_node(all, store);
  }
  return all;
}

// The same stores as one expression; null when the object has no such pointers.
an_expr_node_ptr vptr_initialization_expr(an_expr_node_ptr address, a_type_ptr class_type) {
  std::vector<an_expr_node_ptr> stores;
  collect_vptr_stores(address, class_type, stores);
  an_expr_node_ptr all = nullptr;
  for (an_expr_node_ptr store : stores)
    all = all == nullptr ? store : make_comma_node(all, store);
  return all;
}
