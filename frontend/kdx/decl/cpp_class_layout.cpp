// The layout of a completed C++ class: bases (empty bases placed where no subobject of their
// class already is), the virtual function information pointer, members, virtual base
// pointers and virtual bases.
#include "class_decl.h"
#include "ms_modifiers.h"
#include "access_check.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "constants.h"
#include "corresp.h"
#include "cpp_decls.h"
#include "decl_entities.h"
#include "decl_spec.h"
#include "decls.h"
#include "error.h"
#include "expr_nodes.h"
#include "expr_parse.h"
#include "fe_options.h"
#include "initializers.h"
#include "stubs.h"
#include "templates.h"
#include "ms_attributes.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lookup.h"
#include "overload.h"
#include "pack_pragma.h"
#include "pragma.h"
#include "pragma_target.h"
#include "precompiled_header.h"
#include "scope_stk.h"
#include "statements.h"
#include "struct_body.h"
#include "symbol_ref.h"
#include "symbol_tbl.h"
#include "target.h"
#include "types.h"

#include "class_decl_internal.h"

// ---------------------------------------------------------------------------
// Layout.

namespace {

a_targ_size_t align_up(a_targ_size_t value, a_byte alignment) {
  if (alignment <= 1)
    return value;
  return (value + alignment - 1) / alignment * alignment;
}

a_byte packed(a_byte alignment, a_byte pack) {
  return pack != 0 && alignment > pack ? pack : alignment;
}

a_boolean class_is_empty(a_type_ptr type) {
  return type->variant.class_struct_union.is_empty_class && type->size == targ_empty_class_size;
}

// Whether an object of the type (an array's first element) begins with a subobject of the
// empty class: the class itself, or a base or first member at offset 0 that does.
a_boolean begins_with_subobject_of(a_type_ptr type, a_type_ptr empty) {
  type = f_skip_typerefs(type);
  while (type->kind == tk_array)
    type = f_skip_typerefs(type->variant.array.element_type);
  if (!is_class_kind(type))
    return false;
  if (type == empty)
    return true;
  if (a_class_type_supplement_ptr extra = class_extra(type))
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      if (b->is_direct && !b->is_virtual && b->offset == 0 &&
          begins_with_subobject_of(b->type, empty))
        return true;
  a_field_ptr first = type->variant.class_struct_union.field_list;
  return first != nullptr && !first->is_bit_field && first->offset == 0 &&
         begins_with_subobject_of(first->type, empty);
}

// Whether an object of the type begins with a subobject of the empty class or of one of its
// own bases (which sit at its address).
a_boolean begins_with_subobject_of_class_or_bases(a_type_ptr type, a_type_ptr empty) {
  if (begins_with_subobject_of(type, empty))
    return true;
  if (a_class_type_supplement_ptr own = class_extra(empty))
    for (a_base_class_ptr e = own->base_classes; e != nullptr; e = e->next)
      if (!e->is_virtual && begins_with_subobject_of(type, skip_typedefs(e->type)))
        return true;
  return false;
}

// Whether a subobject of the empty class, or of one of its own bases (which sit at its
// address), already sits at the offset in the class being laid out: in a base placed
// there, as a base of it or at its start.
a_boolean empty_base_collides(a_class_type_supplement_ptr extra, a_type_ptr empty,
                              a_targ_size_t offset, a_base_class_ptr self) {
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (b == self || !b->is_direct || b->is_virtual || b->offset == static_cast<a_targ_size_t>(-1))
      continue;
    a_type_ptr t = skip_typedefs(b->type);
    if (b->offset == offset &&
        (find_base_class_of(t, empty) != nullptr || begins_with_subobject_of(t, empty)))
      return true;
  }
  if (a_class_type_supplement_ptr own = class_extra(empty))
    for (a_base_class_ptr e = own->base_classes; e != nullptr; e = e->next)
      if (!e->is_virtual && empty_base_collides(extra, skip_typedefs(e->type), offset, self))
        return true;
  return false;
}

} // namespace

// Two base classes are the same class when their keys are equal (as same_or_corresponding_type
// decides): the class, or its record of the classes that correspond across units.
static const void *base_class_key(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t != nullptr && il_generation_in_progress && t->source_corresp.trans_unit_corresp != nullptr)
    return t->source_corresp.trans_unit_corresp;
  return t;
}

// Whether the class's key is its record of the classes that correspond across units.
static a_boolean has_unit_correspondence(a_type_ptr type) {
  return il_generation_in_progress && type->source_corresp.trans_unit_corresp != nullptr;
}

void layout_class_type(a_type_ptr type) {
  a_class_type_supplement_ptr extra = class_extra(type);
  if (extra == nullptr) {
    layout_struct_type(type);
    return;
  }
  set_class_bit_order(type);
  a_byte pack = type->variant.class_struct_union.pack_alignment;
  a_targ_size_t offset = 0;
  a_byte alignment = static_cast<a_byte>(targ_empty_class_size);
  a_boolean empty = type->variant.class_struct_union.field_list == nullptr &&
                    !type->variant.class_struct_union.is_polymorphic &&
                    !type->variant.class_struct_union.has_virtual_bases;
  // The direct non-virtual bases, in list order.
  std::vector<a_base_class_ptr> direct_bases;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    b->offset = static_cast<a_targ_size_t>(-1);
    if (!b->is_direct)
      continue;
    if (!class_is_empty(skip_typedefs(b->type)))
      empty = false;
    if (!b->is_virtual)
      direct_bases.push_back(b);
  }
  type->variant.class_struct_union.is_empty_class = empty;
  // Direct non-virtual bases; empty ones afterwards.
  a_targ_size_t first_nonempty = static_cast<a_targ_size_t>(-1);
  for (a_base_class_ptr b : direct_bases) {
    a_type_ptr base = skip_typedefs(b->type);
    if (targ_empty_base_optimization && class_is_empty(base))
      continue;
    a_class_type_supplement_ptr base_extra = class_extra(base);
    a_byte base_alignment = packed(base_extra != nullptr && base_extra->non_virtual_alignment != 0
                                       ? base_extra->non_virtual_alignment
                                       : base->alignment,
                                   pack);
    a_targ_size_t base_size = base_extra != nullptr && base->variant.class_struct_union.has_virtual_bases
                                  ? base_extra->non_virtual_size
                                  : base->size;
    offset = align_up(offset, base_alignment);
    if (base_alignment > alignment)
      alignment = base_alignment;
    b->offset = offset;
    if (first_nonempty == static_cast<a_targ_size_t>(-1))
      first_nonempty = offset;
    offset += base_size;
  }
  if (targ_empty_base_optimization) {
    for (a_base_class_ptr b : direct_bases) {
      if (b->offset != static_cast<a_targ_size_t>(-1))
        continue;
      a_type_ptr base = skip_typedefs(b->type);
      a_targ_size_t at = 0;
      if (empty_base_collides(extra, base, at, b)) {
        at = offset;
        while (empty_base_collides(extra, base, at, b))
          at += targ_empty_class_size;
        if (at + targ_empty_class_size > offset)
          offset = at + targ_empty_class_size;
      }
      // The first member starts at the end: it must not put a second object of the empty
      // class at the base's address.
      a_field_ptr first = type->variant.class_struct_union.field_list;
      if (at == offset && first != nullptr && begins_with_subobject_of_class_or_bases(first->type, base))
        offset = at + targ_empty_class_size;
      b->offset = at;
    }
  }
  layout_fields(type, &offset, &alignment);
  // The virtual function information pointer: the primary base's, else one of its own.
  if (type->variant.class_struct_union.is_polymorphic) {
    if (extra->primary_base != nullptr) {
      a_class_type_supplement_ptr primary = class_extra(extra->primary_base->type);
      extra->virtual_function_info_offset =
          extra->primary_base->offset + (primary != nullptr ? primary->virtual_function_info_offset : 0);
    } else {
      a_byte a = packed(targ_virtual_function_info_pointer_alignment, pack);
      offset = align_up(offset, a);
      if (a > alignment)
        alignment = a;
      extra->virtual_function_info_offset = offset;
      offset += targ_virtual_function_info_pointer_size;
    }
    extra->has_virtual_function_info = 1;
  }
  if (type->variant.class_struct_union.has_virtual_bases) {
    // A pointer for each virtual base that no non-virtual base shares (holds as a virtual
    // base: one that holds the class as a non-virtual base has a subobject of its own).
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
      if (!b->is_virtual)
        continue;
      a_boolean shared = false;
      for (a_base_class_ptr d = extra->base_classes; d != nullptr; d = d->next) {
        a_class_type_supplement_ptr held = d->is_direct && !d->is_virtual ? class_extra(d->type) : nullptr;
        if (held != nullptr && find_base_record(held, skip_typedefs(b->type), true) != nullptr)
          shared = true;
      }
      if (shared)
        continue;
      a_byte a = packed(targ_virtual_base_pointer_alignment, pack);
      offset = align_up(offset, a);
      if (a > alignment)
        alignment = a;
      b->has_own_virtual_base_pointer = 1;
      b->virtual_base_pointer_offset = offset;
      offset += targ_virtual_base_pointer_size;
    }
    extra->non_virtual_size = offset;
    extra->non_virtual_alignment = alignment;
    offset = align_up(offset, alignment);
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
      if (!b->is_virtual)
        continue;
      // A virtual base's own virtual bases are among this class's: its part without them.
      a_type_ptr base = skip_typedefs(b->type);
      a_class_type_supplement_ptr base_extra = class_extra(base);
      a_boolean part = base_extra != nullptr && base->variant.class_struct_union.has_virtual_bases;
      a_byte a = packed(part && base_extra->non_virtual_alignment != 0 ? base_extra->non_virtual_alignment
                                                                       : base->alignment,
                        pack);
      offset = align_up(offset, a);
      if (a > alignment)
        alignment = a;
      b->offset = offset;
      offset += part ? base_extra->non_virtual_size : base->size;
    }
  } else {
    extra->non_virtual_size = offset;
    extra->non_virtual_alignment = alignment;
  }
  // Indirect non-virtual bases: their direct base's offset plus their place in it (the first
  // record of their class in the direct base's list, found by the class's key).
  std::unordered_map<a_base_class_ptr, std::unordered_map<const void *, a_base_class_ptr>> inner_records;
  // A direct base whose list names each class once by its own key (none of them marked
  // duplicate_indirect or repeating a shared one, none named through a typeref or known by a
  // correspondence) is walked along: the records from it follow its list's order.
  a_base_class_ptr walked = nullptr, cursor = nullptr;
  a_boolean walkable = false;
  for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next) {
    if (b->is_direct || b->is_virtual || b->inherited_from == nullptr)
      continue;
    a_base_class_ptr via = b->inherited_from;
    a_base_class_ptr list = class_extra(via->type)->base_classes;
    if (via != walked) {
      walked = via;
      cursor = list;
      walkable = true;
      for (a_base_class_ptr r = list; r != nullptr && walkable; r = r->next)
        walkable = !r->duplicate_indirect && !r->repeats_shared_base && r->type->kind != tk_typeref &&
                   !has_unit_correspondence(r->type);
    }
    a_base_class_ptr inner = nullptr;
    if (walkable) {
      // The record is of the class of one of the direct base's records, so it is its key.
      const void *key = b->type;
      for (a_base_class_ptr r = cursor; r != nullptr && inner == nullptr; r = r->next)
        if (r->type == key)
          inner = r;
      for (a_base_class_ptr r = list; r != cursor && inner == nullptr; r = r->next)
        if (r->type == key)
          inner = r;
      if (inner != nullptr)
        cursor = inner;
    } else {
      const void *key = base_class_key(skip_typedefs(b->type));
      auto found = inner_records.find(via);
      if (found == inner_records.end()) {
        found = inner_records.emplace(via, std::unordered_map<const void *, a_base_class_ptr>()).first;
        for (a_base_class_ptr r = list; r != nullptr; r = r->next)
          found->second.emplace(base_class_key(r->type), r);
      }
      auto at = found->second.find(key);
      if (at != found->second.end())
        inner = at->second;
    }
    a_boolean known = language_mode == lm_cplusplus && inner != nullptr;
    b->offset = via->offset + (known ? inner->offset : 0);
  }
  offset = align_up(offset, alignment);
  a_targ_size_t aligned_size = offset;
  if (offset == 0)
    offset = targ_empty_class_size;
  check_xq_bit_field_allocation(type, aligned_size, offset < alignment);
  if (offset < alignment)
    offset = alignment;
  extra->data_size = offset;
  type->size = offset;
  type->alignment = alignment;
  type->incomplete = 0;
}
