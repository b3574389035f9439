// Paths to base-class subobjects: addresses of bases reached through virtual-base pointers,
// the table pointers and virtual-base pointers of a complete object, and the final overrider
// of a virtual function in a complete object.
#include <cstring>
#include <string>
#include <vector>

#include "error.h"
#include "expr_nodes.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_cpp.h"
#include "lower_il.h"
#include "symbol_tbl.h"
#include "types.h"

namespace {

a_class_type_supplement_ptr class_paths_extra(a_type_ptr class_type) {
  class_type = f_skip_typerefs(class_type);
  if (class_type == nullptr || !is_class_struct_union_type(class_type))
    return nullptr;
  return class_type->variant.class_struct_union.extra_info;
}

// The entry of a base in the derived class's list (direct and indirect bases), or null.
a_base_class_ptr class_paths_base_entry(a_type_ptr derived, a_type_ptr base) {
  a_class_type_supplement_ptr extra = class_paths_extra(derived);
  base = f_skip_typerefs(base);
  if (extra == nullptr)
    return nullptr;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (f_skip_typerefs(b->type) == base)
      return b;
  return nullptr;
}

// The entry of a virtual base in the derived class's list, or null: a class can be a
// non-virtual base of it too, whose entry comes first.
a_base_class_ptr class_paths_virtual_base_entry(a_type_ptr derived, a_type_ptr base) {
  a_class_type_supplement_ptr extra = class_paths_extra(derived);
  base = f_skip_typerefs(base);
  if (extra == nullptr)
    return nullptr;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (b->is_virtual && f_skip_typerefs(b->type) == base)
      return b;
  return nullptr;
}

a_type_ptr class_paths_byte_pointer() {
  return make_pointer_type(integer_type(ik_char), 0);
}

// The pointer to the virtual base that an object of class derived reaches through its own
// virtual-base pointer or through the non-virtual base that shares it.
an_expr_node_ptr virtual_base_address(an_expr_node_ptr address, a_type_ptr derived, a_type_ptr base) {
  a_base_class_ptr entry = class_paths_virtual_base_entry(derived, base);
  if (entry == nullptr)
    internal_error("find_virtual_base_class_of: not a virtual base");
  a_type_ptr base_pointer = make_pointer_type(f_skip_typerefs(base), 0);
  if (entry->has_own_virtual_base_pointer) {
    an_expr_node_ptr slot = offset_address(address, (long long)entry->virtual_base_pointer_offset,
                                           make_pointer_type(base_pointer, 0));
    return make_cast_node(dereference_address_expr(slot), base_pointer);
  }
  for (a_base_class_ptr d = class_paths_extra(derived)->base_classes; d != nullptr; d = d->next) {
    if (!d->is_direct || d->is_virtual)
      continue;
    a_type_ptr holder = f_skip_typerefs(d->type);
    if (class_paths_virtual_base_entry(holder, base) == nullptr)
      continue;
    an_expr_node_ptr held = offset_address(address, (long long)d->offset, make_pointer_type(holder, 0));
    return virtual_base_address(held, holder, base);
  }
  internal_error("make_vbptr_field_lvalue: no pointer to the virtual base");
}

} // namespace

an_expr_node_ptr virtual_base_subobject_address(an_expr_node_ptr address, a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  // Only a class that is a non-virtual base too makes the path by class ambiguous.
  a_base_class_ptr first = class_paths_base_entry(derived, base);
  if (first == nullptr || first->is_virtual)
    return base_subobject_address(address, derived, base);
  return virtual_base_address(address, derived, base);
}

a_boolean class_is_same_or_derived(a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  return derived == base || class_paths_base_entry(derived, base) != nullptr;
}

// (type) ((char *) address + offset); a cast alone for offset 0.
an_expr_node_ptr offset_address(an_expr_node_ptr address, long long offset, a_type_ptr type) {
  address->next = nullptr;
  if (offset == 0)
    return make_cast_node(address, type);
  a_type_ptr bytes_type = class_paths_byte_pointer();
  an_expr_node_ptr bytes = make_cast_node(address, bytes_type);
  bytes->next = make_integer_constant_node(offset, ik_int);
  return make_cast_node(make_operation_node(eok_padd, bytes_type, bytes), type);
}

a_boolean base_path_is_virtual(a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  if (derived == base)
    return false;
  a_base_class_ptr entry = class_paths_base_entry(derived, base);
  if (entry == nullptr)
    return false;
  if (entry->is_virtual)
    return true;
  // An indirect base reached through a virtual base.
  for (a_base_class_ptr via = entry; via != nullptr; via = via->inherited_from)
    if (via->is_virtual)
      return true;
  for (a_base_class_ptr d = class_paths_extra(derived)->base_classes; d != nullptr; d = d->next)
    if (d->is_direct && class_is_same_or_derived(d->type, base))
      return d->is_virtual || base_path_is_virtual(d->type, base);
  return false;
}

// The address of the base-class subobject of the object that address (a pointer to derived)
// points to, through the virtual-base pointers where the path has a virtual step. address
// must not be null.
an_expr_node_ptr base_subobject_address(an_expr_node_ptr address, a_type_ptr derived, a_type_ptr base) {
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  if (derived == base)
    return address;
  a_class_type_supplement_ptr extra = class_paths_extra(derived);
  if (extra == nullptr)
    internal_error("make_base_class_lvalue: not class type");
  // A direct non-virtual step first, where one leads to the base.
  for (int pass = 0; pass < 2; ++pass)
    for (a_base_class_ptr d = extra->base_classes; d != nullptr; d = d->next) {
      if (!d->is_direct || (pass == 0) == (d->is_virtual != 0))
        continue;
      a_type_ptr step = f_skip_typerefs(d->type);
      if (!class_is_same_or_derived(step, base))
        continue;
      an_expr_node_ptr reached = d->is_virtual
                                     ? virtual_base_address(address, derived, step)
                                     : offset_address(address, (long long)d->offset, make_pointer_type(step, 0));
      return base_subobject_address(reached, step, base);
    }
  internal_error("make_base_class_lvalue: not a base class");
}

namespace {

void collect_vptr_sites(a_type_ptr class_type, a_targ_size_t offset, const std::string &path,
                        std::vector<a_vptr_site> &sites) {
  class_type = f_skip_typerefs(class_type);
  a_class_type_supplement_ptr extra = class_paths_extra(class_type);
  if (extra == nullptr)
    return;
  if (class_is_dynamic(class_type)) {
    a_targ_size_t at = offset + extra->virtual_function_info_offset;
    a_boolean seen = false;
    for (const a_vptr_site &s : sites)
      seen = seen || s.vptr_offset == at;
    if (!seen)
      sites.push_back({class_type, offset, at, path});
  }
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
    if (b->is_direct && !b->is_virtual)
      collect_vptr_sites(b->type, offset + b->offset, b->is_primary ? path : path + mangled_type_encoding(b->type),
                         sites);
}

void collect_vbase_pointer_sites(a_type_ptr complete, a_type_ptr class_type, a_targ_size_t offset,
                                 std::vector<a_vbase_pointer_site> &sites) {
  a_class_type_supplement_ptr extra = class_paths_extra(class_type);
  if (extra == nullptr)
    return;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (b->is_virtual && b->has_own_virtual_base_pointer) {
      a_base_class_ptr in_complete = class_paths_virtual_base_entry(complete, b->type);
      if (in_complete == nullptr)
        internal_error("find_virtual_base_class_of: virtual base missing from the complete class");
      sites.push_back({offset + b->virtual_base_pointer_offset, in_complete->offset, f_skip_typerefs(b->type)});
    }
    if (b->is_direct && !b->is_virtual)
      collect_vbase_pointer_sites(complete, f_skip_typerefs(b->type), offset + b->offset, sites);
  }
}

} // namespace

// Every table pointer of a complete object of the class: its own (and its primary bases'),
// those of the other bases, then those of the virtual bases.
std::vector<a_vptr_site> vptr_sites(a_type_ptr class_type) {
  std::vector<a_vptr_site> sites;
  class_type = f_skip_typerefs(class_type);
  collect_vptr_sites(class_type, 0, "", sites);
  if (a_class_type_supplement_ptr extra = class_paths_extra(class_type))
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      if (b->is_virtual)
        collect_vptr_sites(b->type, b->offset, mangled_type_encoding(b->type), sites);
  return sites;
}

// Every virtual-base pointer of a complete object of the class, with the offset of the base
// it points to.
std::vector<a_vbase_pointer_site> vbase_pointer_sites(a_type_ptr class_type) {
  std::vector<a_vbase_pointer_site> sites;
  class_type = f_skip_typerefs(class_type);
  collect_vbase_pointer_sites(class_type, class_type, 0, sites);
  if (a_class_type_supplement_ptr extra = class_paths_extra(class_type))
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      if (b->is_virtual)
        collect_vbase_pointer_sites(class_type, f_skip_typerefs(b->type), b->offset, sites);
  return sites;
}

namespace {

// The parameter types of a routine without its object parameter (member routine types get
// one when they are lowered).
a_param_type_ptr class_paths_declared_params(a_routine_ptr routine) {
  a_type_ptr type = f_skip_typerefs(routine->type);
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  if (extra == nullptr)
    return nullptr;
  a_param_type_ptr params = declared_parameter_types(extra);
  if ((il_entry_prefix_flags(type) & IEP_LOWERED) && routine->source_corresp.is_class_member && params != nullptr)
    params = params->next;
  return params;
}

a_boolean overrides_same_function(a_routine_ptr a, a_routine_ptr b) {
  if (a == b)
    return true;
  if (a->special_kind == 2 || b->special_kind == 2)
    return a->special_kind == b->special_kind;
  a_symbol_ptr sa = a->source_corresp.symbol, sb = b->source_corresp.symbol;
  if (sa == nullptr || sb == nullptr || sa->header != sb->header)
    return false;
  a_routine_type_supplement_ptr ea = f_skip_typerefs(a->type)->variant.routine.extra_info;
  a_routine_type_supplement_ptr eb = f_skip_typerefs(b->type)->variant.routine.extra_info;
  if (ea == nullptr || eb == nullptr || ea->this_qualifiers != eb->this_qualifiers ||
      ea->has_ellipsis != eb->has_ellipsis)
    return false;
  a_param_type_ptr p = class_paths_declared_params(a), q = class_paths_declared_params(b);
  for (; p != nullptr && q != nullptr; p = p->next, q = q->next)
    if (!f_types_are_compatible(p->type, q->type, TC_IGNORE_TOP_QUALIFIERS))
      return false;
  return p == nullptr && q == nullptr;
}

// The virtual function of the class that overrides the routine, or null.
a_routine_ptr declared_overrider(a_type_ptr class_type, a_routine_ptr routine) {
  auto matches = [&](a_routine_ptr r) {
    return r->is_virtual && r->source_corresp.parent == class_type && overrides_same_function(r, routine);
  };
  a_class_type_supplement_ptr extra = class_paths_extra(class_type);
  if (extra != nullptr && extra->member_scope != nullptr)
    for (a_routine_ptr r = extra->member_scope->routines; r != nullptr; r = r->next)
      if (matches(r))
        return r;
  // Member routines defined in the class are listed in the scope of its namespace.
  an_il_scope_ptr enclosing = namespace_scope_enclosing_class(class_type);
  if (enclosing != nullptr && enclosing != il_header.file_scope)
    for (a_routine_ptr r = enclosing->routines; r != nullptr; r = r->next)
      if (matches(r))
        return r;
  for (a_routine_ptr r = il_header.file_scope->routines; r != nullptr; r = r->next)
    if (matches(r))
      return r;
  return nullptr;
}

} // namespace

// The final overrider in a complete object of the class of the routine, which is a virtual
// function of the site's subobject; *offset receives the offset within the complete object
// of the subobject whose address the overrider takes.
a_routine_ptr final_overrider(a_type_ptr complete, const a_vptr_site &site, a_routine_ptr routine,
                              a_targ_size_t *offset) {
  complete = f_skip_typerefs(complete);
  a_type_ptr own_class = f_skip_typerefs(static_cast<a_type_ptr>(routine->source_corresp.parent));
  // Candidates: the complete class and its bases that derive from the subobject's class.
  std::vector<std::pair<a_type_ptr, a_routine_ptr>> candidates;
  auto consider = [&](a_type_ptr c) {
    c = f_skip_typerefs(c);
    if (!class_is_same_or_derived(c, site.subobject_class))
      return;
    if (a_routine_ptr r = declared_overrider(c, routine))
      candidates.push_back({c, r});
  };
  consider(complete);
  if (a_class_type_supplement_ptr extra = class_paths_extra(complete))
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      consider(b->type);
  a_type_ptr chosen = own_class;
  a_routine_ptr overrider = routine;
  for (const auto &c : candidates) {
    a_boolean most_derived = true;
    for (const auto &other : candidates)
      if (other.first != c.first && class_is_same_or_derived(other.first, c.first))
        most_derived = false;
    if (most_derived) {
      chosen = c.first;
      overrider = c.second;
      break;
    }
  }
  if (chosen == complete) {
    *offset = 0;
  } else if (class_is_same_or_derived(site.subobject_class, chosen)) {
    // Declared in the subobject's class or along its primary bases.
    a_base_class_ptr entry = class_paths_base_entry(site.subobject_class, chosen);
    *offset = site.subobject_offset + (entry != nullptr ? entry->offset : 0);
  } else {
    a_base_class_ptr entry = class_paths_base_entry(complete, chosen);
    if (entry == nullptr)
      internal_error("prelower_class_type: overrider outside the class");
    *offset = entry->offset;
  }
  return overrider;
}
