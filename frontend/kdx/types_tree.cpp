// Type-tree traversal and the derived type properties built on it.
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "types.h"

// Walks the graph of types that a type is made of, either to look for something or to rebuild it
// with parts replaced. traverse_type_tree prepares the root and hands it to walk, which calls a
// predicate on the types it reaches and recurses as the flags allow; the property queries are
// small predicates plus a flag set. traverse_and_modify_type_tree asks a callback for replacements
// and makes new types along the changed path. The two rewriting functions at the end offer the
// root to their callback themselves, since that traversal starts at the root's components.
static a_boolean is_cplusplus(void) { return language_mode == lm_cplusplus; }

static a_boolean walk(a_type_ptr type, a_type_tree_callback callback, int flags);

// A type that is a class member continues at its enclosing class.
static a_boolean continue_at_enclosing_class(a_type_ptr type, a_type_tree_callback callback,
                                             int flags) {
  // The parent is read as a type only once is_class_member is known to hold. With the flag set,
  // the walk ends at the member type itself.
  if (!type->source_corresp.is_class_member || (flags & TTT_NO_ENCLOSING_CLASS)) return false;
  a_type_ptr parent = static_cast<a_type_ptr>(type->source_corresp.parent);
  return parent != nullptr && walk(parent, callback, flags);
}

static a_boolean walk(a_type_ptr type, a_type_tree_callback callback, int flags) {
  if (type == nullptr) return false;
  // This test comes before the callback, so under this flag a named typedef is neither shown to
  // the callback nor looked through; a nameless typeref still is.
  if ((flags & TTT_NOT_NAMED_TYPEDEFS) && type->kind == tk_typeref && type->source_corresp.name != nullptr)
    return false;
  a_boolean stop = false;
  // True ends the whole traversal, as the recursive calls pass it straight up. Setting stop ends
  // just this branch: siblings such as the next parameter are still visited. If the callback does
  // both, true wins.
  if (callback(type, &stop)) return true;
  if (stop) return false;
  switch (type->kind) {
  case tk_integer:
    if (type->variant.integer.is_enum) return continue_at_enclosing_class(type, callback, flags);
    return false;
  case tk_pointer:
    return walk(type->variant.pointer.type, callback, flags);
  case tk_typeref:
    return walk(type->variant.typeref.type, callback, flags);
  // Return type, parameters and class are each visited under their own flag, in this order, and
  // the first match ends the walk. A routine without a supplement has just its return type looked
  // at.
  case tk_routine: {
    if ((flags & TTT_RETURN_TYPES) && walk(type->variant.routine.return_type, callback, flags))
      return true;
    a_routine_type_supplement_ptr s = type->variant.routine.extra_info;
    if ((flags & TTT_PARAM_TYPES) && s != nullptr)
      for (a_param_type_ptr p = s->param_type_list; p != nullptr; p = p->next)
        if (walk(p->type, callback, flags)) return true;
    if (is_cplusplus() && (flags & TTT_MEMBER_CLASS) && s != nullptr && s->class_type != nullptr &&
        walk(s->class_type, callback, flags))
      return true;
    return false;
  }
  case tk_array:
    return walk(type->variant.array.element_type, callback, flags);
  case tk_class:
  case tk_struct:
  case tk_union:
    // Fields come first and the enclosing class last. Outside C++ the fields are not visited even
    // when the flag is set.
    if (is_cplusplus() && (flags & TTT_CLASS_MEMBERS))
      for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
        if (walk(f->type, callback, flags)) return true;
    return continue_at_enclosing_class(type, callback, flags);
  case tk_ptr_to_member:
    return walk(type->variant.ptr_to_member.class_type, callback, flags) ||
           walk(type->variant.ptr_to_member.member_type, callback, flags);
  case tk_error:
  case tk_void:
  case tk_fixed_point:
  case tk_float:
  case tk_imaginary:
  case tk_complex:
  case tk_template_param:
  case tk_unknown:
    return false;
  default:
    internal_error("traverse_type_tree: bad type kind");
  }
}

// Skipping concerns the root alone; typerefs met deeper follow the rules of walk. If both skip
// flags are given, TTT_SKIP_ROOT_TYPEREFS wins.
a_boolean traverse_type_tree(a_type_ptr type, a_type_tree_callback callback, int flags) {
  if (type == nullptr) return false;
  if (flags & TTT_SKIP_ROOT_TYPEREFS)
    type = (flags & TTT_NOT_NAMED_TYPEDEFS) ? skip_nameless_typerefs(type) : f_skip_typerefs(type);
  else if (flags & TTT_SKIP_ROOT_TYPEDEFS)
    type = skip_typedefs(type);
  return walk(type, callback, flags);
}

// Returns the same pointer when nothing below changes, so a caller can compare pointers to see
// whether anything did. The callback is never offered the root, just its components.
a_type_ptr traverse_and_modify_type_tree(a_type_ptr type, a_type_modify_callback callback, int flags) {
  if (type == nullptr) return nullptr;
  // A replacement from the callback is used as it stands and not entered, so the callback must
  // itself deal with whatever lies inside it. Without a replacement the component is traversed;
  // null gives null.
  auto component = [&](a_type_ptr t) -> a_type_ptr {
    a_type_ptr r = nullptr;
    if (t != nullptr && callback(t, &r)) return r;
    return traverse_and_modify_type_tree(t, callback, flags);
  };
  switch (type->kind) {
  case tk_pointer: {
    a_type_ptr pointed = component(type->variant.pointer.type);
    if (pointed == type->variant.pointer.type) return type;
    return type->variant.pointer.is_reference ? make_reference_type(pointed)
                                              : make_pointer_type(pointed, pointer_flag_byte(type));
  }
  case tk_typeref: {
    a_type_ptr referenced = component(type->variant.typeref.type);
    if (referenced == type->variant.typeref.type) return type;
    // When something below changes, no typeref entry is made here: the new referenced type goes to
    // copy_type_qualifiers together with the old typeref.
    return copy_type_qualifiers(referenced, type);
  }
  case tk_array: {
    a_type_ptr element = component(type->variant.array.element_type);
    if (element == type->variant.array.element_type) return type;
    a_type_ptr t = alloc_type(tk_array);
    copy_type_entry(type, t);
    // The copied entry carries the source information of the original type, so it is reset. The
    // size is set last because it depends on the new element type.
    t->source_corresp = source_corresp_template;
    t->variant.array.element_type = element;
    set_type_size(t);
    return t;
  }
  case tk_routine: {
    a_boolean changed = false;
    a_type_ptr ret = component(type->variant.routine.return_type);
    changed = ret != type->variant.routine.return_type;
    a_routine_type_supplement_ptr s = type->variant.routine.extra_info;
    // Stops at the first change, and does not start if the return type changed. The loop further
    // down then runs component on all parameters of the copy, so the callback can see one
    // parameter twice and must answer alike both times.
    for (a_param_type_ptr p = s->param_type_list; p != nullptr && !changed; p = p->next)
      if (component(p->type) != p->type) changed = true;
    if (!changed) return type;
    a_type_ptr t = copy_routine_type(type, true);
    t->variant.routine.return_type = ret;
    for (a_param_type_ptr p = t->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next)
      p->type = component(p->type);
    return t;
  }
  case tk_ptr_to_member: {
    a_type_ptr member = component(type->variant.ptr_to_member.member_type);
    a_type_ptr cls = component(type->variant.ptr_to_member.class_type);
    if (member == type->variant.ptr_to_member.member_type && cls == type->variant.ptr_to_member.class_type)
      return type;
    return make_ptr_to_member_type(member, cls, type->variant.ptr_to_member.flags);
  }
  default:
    // Kinds without a case, classes included, come back as they are, so fields are never
    // rewritten.
    if (type->kind > tk_last) internal_error("traverse_and_modify_type_tree: bad type kind");
    return type;
  }
}

// ---------------------------------------------------------------------------
// Properties.

static a_boolean ttt_is_error_type(a_type_ptr t, a_boolean *) { return t->kind == tk_error; }

a_boolean type_contains_error_type(a_type_ptr type) {
  return traverse_type_tree(type, ttt_is_error_type, 0x5F);
}

static a_boolean is_vla(a_type_ptr t) { return t->kind == tk_array && t->variant.array.is_vla; }

static a_boolean ttt_is_local_type_or_vla(a_type_ptr t, a_boolean *) {
  return t->source_corresp.is_local || (vla_enabled() && is_vla(t));
}

a_boolean type_involves_local_type_or_vla(a_type_ptr type) {
  return traverse_type_tree(type, ttt_is_local_type_or_vla, 0x5F);
}

// Filled by the callback, whose signature has no room for a second result. They are reset before
// each traversal, and as the first match ends it, at most one is true afterwards: a local unnamed
// struct reports unnamed, not local.
static a_boolean found_unnamed, found_local;

static a_boolean ttt_is_unnamed_or_local_type(a_type_ptr t, a_boolean *) {
  // The range test holds as long as tk_class, tk_struct and tk_union stay neighbours in the kind
  // numbering.
  a_boolean tag_type = (t->kind >= tk_class && t->kind <= tk_union) ||
                       (t->kind == tk_integer && t->variant.integer.is_enum);
  if (tag_type && t->source_corresp.name == nullptr) {
    found_unnamed = true;
    return true;
  }
  if (t->source_corresp.is_local || (vla_enabled() && is_vla(t))) {
    found_local = true;
    return true;
  }
  return false;
}

a_boolean type_involves_unnamed_or_local_type(a_type_ptr type, a_boolean *unnamed, a_boolean *local) {
  found_unnamed = found_local = false;
  a_boolean result = traverse_type_tree(type, ttt_is_unnamed_or_local_type, 0x5F);
  if (unnamed != nullptr) *unnamed = found_unnamed;
  if (local != nullptr) *local = found_local;
  return result;
}

static a_boolean ttt_is_no_linkage_type(a_type_ptr t, a_boolean *) {
  a_boolean tag_type = (t->kind >= tk_class && t->kind <= tk_union) ||
                       (t->kind == tk_integer && t->variant.integer.is_enum);
  return tag_type && t->source_corresp.name_linkage == nlk_none;
}

a_boolean type_involves_no_linkage_type(a_type_ptr type) {
  return traverse_type_tree(type, ttt_is_no_linkage_type, 0x57);
}

static a_boolean ttt_is_dependent(a_type_ptr t, a_boolean *) {
  // A typeref can match by its own flag, before the walk reaches the type it refers to.
  return t->kind == tk_template_param ||
         (t->kind >= tk_class && t->kind <= tk_union && t->variant.class_struct_union.is_dependent) ||
         (t->kind == tk_typeref && t->variant.typeref.template_dependent);
}

a_boolean is_dependent_type(a_type_ptr type) {
  return is_cplusplus() && traverse_type_tree(type, ttt_is_dependent, 15);
}

static a_boolean ttt_is_template_param(a_type_ptr t, a_boolean *) { return t->kind == tk_template_param; }

a_boolean contains_template_param_type(a_type_ptr type) {
  return is_cplusplus() && traverse_type_tree(type, ttt_is_template_param, 11);
}

static a_boolean ttt_has_star_bound(a_type_ptr t, a_boolean *) {
  return t->kind == tk_array && t->variant.array.star_bound;
}

a_boolean type_has_unspecified_vla_bound(a_type_ptr type) {
  return vla_enabled() && traverse_type_tree(type, ttt_has_star_bound, 17);
}

static a_boolean ttt_is_vla(a_type_ptr t, a_boolean *) {
  // A typeref marked vla_typedef matches by itself, so the walk need not get as far as the array.
  return is_vla(t) || (t->kind == tk_typeref && t->variant.typeref.vla_typedef);
}

a_boolean type_involves_vla(a_type_ptr type) {
  return vla_enabled() && traverse_type_tree(type, ttt_is_vla, 1);
}

a_boolean type_involves_vla_stop_at_typedefs(a_type_ptr type) {
  return vla_enabled() && traverse_type_tree(type, ttt_is_vla, 129);
}

a_boolean is_class_enum_or_template_param_type(a_type_ptr type) {
  // Typerefs are removed first. An error type counts as a match; an enum does so only under
  // enum_overloading.
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_error || (t->kind >= tk_class && t->kind <= tk_union) ||
         t->kind == tk_template_param || (enum_overloading && is_enum_type(t));
}

static a_boolean replace_vla_bound(a_type_ptr t, a_type_ptr *replacement) {
  if (!is_vla(t)) return false;
  // The element is converted here because the traversal does not enter a replacement. For
  // int[n][m] the nested call gives the [m] part its star bound first, and the outer array is then
  // built around it as int[*][*].
  a_type_ptr element = make_vla_bounds_unspecified(t->variant.array.element_type);
  a_type_ptr r = alloc_type(tk_array);
  copy_type_entry(t, r);
  r->source_corresp = source_corresp_template;
  r->variant.array.element_type = element;
  r->variant.array.bound_not_constant = 1;
  r->variant.array.star_bound = 1;
  set_type_size(r);
  *replacement = r;
  return true;
}

a_type_ptr make_vla_bounds_unspecified(a_type_ptr type) {
  a_type_ptr replacement = nullptr;
  // The root is offered to the callback by hand, since the traversal starts one level down.
  if (replace_vla_bound(type, &replacement)) return replacement;
  return traverse_and_modify_type_tree(type, replace_vla_bound, 0);
}

// Looks at the routine's own parameter list, not at function types nested inside the parameters.
static a_boolean has_default_args(a_type_ptr t) {
  if (t->kind != tk_routine) return false;
  for (a_param_type_ptr p = t->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next)
    if (p->has_default_arg) return true;
  return false;
}

static a_boolean replace_default_args(a_type_ptr t, a_type_ptr *replacement) {
  if (!has_default_args(t)) return false;
  *replacement = copy_routine_type(t, false);
  return true;
}

a_type_ptr strip_default_arguments(a_type_ptr type) {
  a_type_ptr replacement = nullptr;
  // Handles the function type itself; the traversal then covers functions reached through
  // pointers, arrays or parameters.
  if (replace_default_args(type, &replacement)) return replacement;
  return traverse_and_modify_type_tree(type, replace_default_args, 0);
}
