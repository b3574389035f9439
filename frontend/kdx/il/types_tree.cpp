// Type-tree traversal and the derived type properties built on it.
#include <algorithm>
#include <vector>

#include "corresp.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "expr_nodes.h"
#include "scope_stk.h"
#include "stubs.h"
#include "target.h"
#include "types.h"

// Walks type trees in depth-first order and answers questions about types by handing each visited
// node to a callback. The read-only walk checks a node before its components and ends at the first
// callback that returns true; the rewriting walk builds new types around components that a
// callback replaced and hands back the same pointer when nothing changed. Most property queries
// pair a small callback with a flag set that chooses which branches the walk follows. Callbacks
// get no context argument, so searched entities, results and positions travel in file-level
// statics that are set just before a walk.
static a_boolean is_cplusplus(void) { return language_mode == lm_cplusplus; }

static a_boolean walk(a_type_ptr type, a_type_tree_callback callback, int flags);

// Classes whose members the current walk has entered: a class reached again through a
// member (a list node's pointer to its own kind) has already been searched.
static std::vector<a_type_ptr> *entered_classes;

// Tests and records in one step: the first call for a class returns false and adds it, and later
// calls in the same walk return true. Callers must therefore ask only when they are about to
// search the members, or the class would count as searched when it was not.
static a_boolean entered_before(a_type_ptr type) {
  if (entered_classes == nullptr) return false;
  if (std::find(entered_classes->begin(), entered_classes->end(), type) != entered_classes->end()) return true;
  entered_classes->push_back(type);
  return false;
}

// A type that is a class member continues at its enclosing class.
static a_boolean continue_at_enclosing_class(a_type_ptr type, a_type_tree_callback callback,
                                             int flags) {
  // The parent may be read as a type only for class members, so is_class_member has to be tested
  // before the cast. With TTT_NO_ENCLOSING_CLASS the walk ends at the member type itself.
  if (!type->source_corresp.is_class_member || (flags & TTT_NO_ENCLOSING_CLASS)) return false;
  a_type_ptr parent = static_cast<a_type_ptr>(type->source_corresp.parent);
  return parent != nullptr && walk(parent, callback, flags);
}

// Recursive core of traverse_type_tree. True means that some callback matched, and it passes
// straight up through the callers, so nothing more is visited. False means this branch held no
// match, and the caller goes on with its next component.
static a_boolean walk(a_type_ptr type, a_type_tree_callback callback, int flags) {
  if (type == nullptr) return false;
  // This comes before the callback, so under TTT_NOT_NAMED_TYPEDEFS a named typeref is neither
  // shown to the callback nor entered. Nameless typerefs are still visited.
  if ((flags & TTT_NOT_NAMED_TYPEDEFS) && type->kind == tk_typeref && type->source_corresp.name != nullptr)
    return false;
  a_boolean stop = false;
  // The callback has two ways to end things. Returning true ends the whole walk with a match,
  // whatever stop holds; setting stop and returning false prunes only what lies below this type,
  // including its enclosing class, while siblings such as the next parameter are still visited.
  if (callback(type, &stop)) return true;
  if (stop) return false;
  switch (type->kind) {
  case tk_integer:
    // Among the integer kinds only an enum can lead further, because it may be declared inside a
    // class.
    if (type->variant.integer.is_enum) return continue_at_enclosing_class(type, callback, flags);
    return false;
  case tk_pointer:
    return walk(type->variant.pointer.type, callback, flags);
  case tk_typeref:
    return walk(type->variant.typeref.type, callback, flags);
  case tk_routine: {
    if ((flags & TTT_RETURN_TYPES) && walk(type->variant.routine.return_type, callback, flags))
      return true;
    a_routine_type_supplement_ptr s = type->variant.routine.extra_info;
    // The supplement may be null here, so each branch that reads it tests it first.
    if ((flags & TTT_PARAM_TYPES) && s != nullptr)
      for (a_param_type_ptr p = s->param_type_list; p != nullptr; p = p->next)
        if (walk(p->type, callback, flags)) return true;
    if (is_cplusplus() && (flags & TTT_MEMBER_CLASS) && s != nullptr && s->class_type != nullptr &&
        walk(s->class_type, callback, flags))
      return true;
    if (is_cplusplus() && (flags & TTT_EXCEPTION_SPECS) && s != nullptr && s->exception_specification != nullptr)
      for (an_exception_spec_type_ptr e = s->exception_specification->types; e != nullptr; e = e->next)
        if (walk(e->type, callback, flags)) return true;
    return false;
  }
  case tk_array:
    return walk(type->variant.array.element_type, callback, flags);
  case tk_class:
  case tk_struct:
  case tk_union:
    if (is_cplusplus()) {
      a_class_type_supplement_ptr info = type->variant.class_struct_union.extra_info;
      // Across units a class template instance stands for its canonical instance.
      if (secondary_units_exist && type->variant.class_struct_union.is_template_instance &&
          type->source_corresp.trans_unit_corresp != nullptr) {
        a_type_ptr counterpart =
            static_cast<a_type_ptr>(corresp_canonical_entry(type->source_corresp.trans_unit_corresp));
        // The callback has already seen this instance; its members and enclosing class are then
        // taken from the counterpart. The comparison with type ends the redirection: a canonical
        // instance whose counterpart is itself would otherwise recurse without end.
        if (counterpart != nullptr && counterpart != type) return walk(counterpart, callback, flags);
      }
      // Template arguments of instances belong to the walks that stay out of the
      // enclosing classes of members.
      if ((flags & TTT_CLASS_MEMBERS) && !entered_before(type)) {
        for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next)
          if (walk(f->type, callback, flags)) return true;
        for (a_base_class_ptr b = info != nullptr ? info->base_classes : nullptr; b != nullptr; b = b->next)
          if (b->is_direct && walk(b->type, callback, flags)) return true;
        if (info != nullptr && (flags & TTT_NO_ENCLOSING_CLASS))
          for (a_template_arg_ptr a = info->template_args; a != nullptr; a = a->next)
            if (a->kind == 0 && walk(a->variant.type, callback, flags)) return true;
      }
    }
    // Runs for a class already entered as well. That cannot loop, since each step moves one class
    // outwards and the chain of enclosing classes ends.
    return continue_at_enclosing_class(type, callback, flags);
  case tk_ptr_to_member:
    return walk(type->variant.ptr_to_member.class_type, callback, flags) ||
           walk(type->variant.ptr_to_member.member_type, callback, flags);
  case tk_template_param: {
    if (!is_cplusplus()) return false;
    a_template_param_type_supplement_ptr info = type->variant.template_param.extra_info;
    // Only a parameter that belongs to a class template has an owner to go on to; for other
    // parameters the callback has seen all there is.
    if (info == nullptr || !info->of_class_template) return false;
    if (info->owner_class == nullptr || f_skip_typerefs(info->owner_class)->kind < tk_class ||
        f_skip_typerefs(info->owner_class)->kind > tk_union)
      assertion_failed(__FILE__, __LINE__, "traverse_type_tree", "template parameter owner is not a class");
    return walk(info->owner_class, callback, flags);
  }
  case tk_error:
  case tk_void:
  case tk_fixed_point:
  case tk_float:
  case tk_imaginary:
  case tk_complex:
  case tk_unknown:
    return false;
  default:
    internal_error("traverse_type_tree: bad type kind");
  }
}

// Entry point for the read-only walks. A null type gives false without a callback. When a flag
// asks for typerefs at the root to be skipped, they are removed before the walk, so the callback
// does not see them, although it does see typerefs deeper in the tree.
a_boolean traverse_type_tree(a_type_ptr type, a_type_tree_callback callback, int flags) {
  if (type == nullptr) return false;
  // With TTT_NOT_NAMED_TYPEDEFS only nameless typerefs are removed, so a named typedef at the root
  // is kept and walk then refuses it. Skipping all typerefs here would search behind a typedef
  // that the caller wanted left closed.
  if (flags & TTT_SKIP_ROOT_TYPEREFS)
    type = (flags & TTT_NOT_NAMED_TYPEDEFS) ? skip_nameless_typerefs(type) : f_skip_typerefs(type);
  else if (flags & TTT_SKIP_ROOT_TYPEDEFS)
    type = skip_typedefs(type);
  // A callback may start a walk of its own: each walk keeps its own set.
  std::vector<a_type_ptr> entered;
  std::vector<a_type_ptr> *outer = entered_classes;
  entered_classes = &entered;
  a_boolean found = walk(type, callback, flags);
  // Puts back the set of the walk that was running when a callback started this one.
  // ttt_note_type_use depends on this, because it calls is_dependent_type in the middle of its own
  // walk.
  entered_classes = outer;
  return found;
}

// Rebuilds a type from the inside out. The callback is offered the components but not the root, so
// a caller that may need to replace the root must test it first, as make_vla_bounds_unspecified
// does. Unchanged types come back as the same pointer, which is how each level detects a change
// below it. Classes, enums and template parameters are leaves here: they can be replaced whole,
// but their members and arguments are not rewritten.
a_type_ptr traverse_and_modify_type_tree(a_type_ptr type, a_type_modify_callback callback, int flags) {
  if (type == nullptr) return nullptr;
  // A replacement from the callback is used as it stands and not searched further. A callback that
  // must also change types nested in its replacement has to do that itself, as replace_vla_bound
  // does for the element type.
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
    return copy_type_qualifiers(referenced, type);
  }
  case tk_array: {
    a_type_ptr element = component(type->variant.array.element_type);
    if (element == type->variant.array.element_type) return type;
    a_type_ptr t = alloc_type(tk_array);
    copy_type_entry(type, t);
    // The copied entry would otherwise carry the source identity of the old array, such as its
    // name and parent.
    t->source_corresp = source_corresp_template;
    t->variant.array.element_type = element;
    // Must follow the change of element type, since the size copied from the old array was worked
    // out for the old element.
    set_type_size(t);
    return t;
  }
  case tk_routine: {
    a_boolean changed = false;
    a_type_ptr ret = component(type->variant.routine.return_type);
    changed = ret != type->variant.routine.return_type;
    a_routine_type_supplement_ptr s = type->variant.routine.extra_info;
    a_type_ptr cls = s->class_type != nullptr ? component(s->class_type) : nullptr;
    if (cls != s->class_type) changed = true;
    // This loop only looks for a change, stops at the first one and drops the types it gets. The
    // parameters are then processed again after the copy, so a callback can run twice for one
    // parameter and must give an equivalent result each time.
    for (a_param_type_ptr p = s->param_type_list; p != nullptr && !changed; p = p->next)
      if (component(p->type) != p->type) changed = true;
    if (!changed) return type;
    a_type_ptr t = copy_routine_type(type, true);
    t->variant.routine.return_type = ret;
    t->variant.routine.extra_info->class_type = cls;
    for (a_param_type_ptr p = t->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next)
      p->type = component(p->type);
    // Has to come after the parameter types are final, because the marks are derived from them.
    // The C++ test is required: the query behind the marks asserts in C mode.
    if (is_cplusplus()) mark_params_with_deduced_template_params(t);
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

static a_boolean found_unnamed, found_local;

static a_boolean ttt_is_unnamed_or_local_type(a_type_ptr t, a_boolean *) {
  // The range test relies on tk_class, tk_struct and tk_union being adjacent in the kind
  // enumeration, as do the similar tests elsewhere in these callbacks.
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

// The walk ends at the first hit, so at most one of the two results is true. The missing name is
// tested first: an unnamed struct declared inside a function gives unnamed = true and local =
// false. Either output pointer may be null.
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

// A class answers through its own is_dependent flag and a typeref through template_dependent, so
// neither has to be opened to find the template parameter that makes it dependent.
static a_boolean ttt_is_dependent(a_type_ptr t, a_boolean *) {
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

// A typedef of a variable-length array is recognised by the flag on the typeref itself, before the
// array behind it is visited.
static a_boolean ttt_is_vla(a_type_ptr t, a_boolean *) {
  return is_vla(t) || (t->kind == tk_typeref && t->variant.typeref.vla_typedef);
}

a_boolean type_involves_vla(a_type_ptr type) {
  return vla_enabled() && traverse_type_tree(type, ttt_is_vla, 1);
}

a_boolean type_involves_vla_stop_at_typedefs(a_type_ptr type) {
  return vla_enabled() && traverse_type_tree(type, ttt_is_vla, 129);
}

// Looks through typerefs at the type itself and not at its components, so a pointer to a class
// gives false. An error type counts as a match, and an enum counts only while enum_overloading is
// set.
a_boolean is_class_enum_or_template_param_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind == tk_error || (t->kind >= tk_class && t->kind <= tk_union) ||
         t->kind == tk_template_param || (enum_overloading && is_enum_type(t));
}

// Copies the array instead of changing it, as other types may refer to the original. The element
// type is handled first by a recursive call, because the rewriting walk does not descend into a
// replacement. For int a[n][m] the inner array is replaced first, and the outer copy is then built
// on it.
static a_boolean replace_vla_bound(a_type_ptr t, a_type_ptr *replacement) {
  if (!is_vla(t)) return false;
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
  // The root needs its own test since the rewriting walk offers only components. For a pointer to
  // int[n] this test fails, and the walk then replaces the array and makes a new pointer to it.
  if (replace_vla_bound(type, &replacement)) return replacement;
  return traverse_and_modify_type_tree(type, replace_vla_bound, 0);
}

// Looks only at the routine's own parameters. A routine type nested in a parameter or behind a
// pointer is offered to the callback separately by the rewriting walk.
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
  if (replace_default_args(type, &replacement)) return replacement;
  return traverse_and_modify_type_tree(type, replace_default_args, 0);
}

// ---------------------------------------------------------------------------
// Further properties. The searched entity of a walk is kept in these variables for the
// duration of the walk.

static a_type_ptr searched_type;
static a_constant_ptr searched_constant;

static a_boolean is_tag_type(a_type_ptr t) {
  return (t->kind >= tk_class && t->kind <= tk_union) || (t->kind == tk_integer && t->variant.integer.is_enum);
}

static a_boolean ttt_is_unnamed_scope_type(a_type_ptr t, a_boolean *) {
  return !t->source_corresp.is_class_member && t->source_corresp.parent != nullptr &&
         is_in_unnamed_scope(&t->source_corresp);
}

a_boolean type_involves_unnamed_scope_type(a_type_ptr type) {
  return traverse_type_tree(type, ttt_is_unnamed_scope_type, 0x5F);
}

static a_boolean ttt_is_searched_template_param(a_type_ptr t, a_boolean *) {
  return t->kind == tk_template_param && f_identical_types(t, searched_type, 0);
}

a_boolean type_involves_template_param(a_type_ptr type, a_type_ptr template_param) {
  if (!is_cplusplus()) return false;
  // Must be set before the walk and stays in use until it ends. A callback of this walk must not
  // start another search that uses searched_type, since that search would leave it null for the
  // rest of this one.
  searched_type = template_param;
  a_boolean found = traverse_type_tree(type, ttt_is_searched_template_param, 267);
  searched_type = nullptr;
  return found;
}

// Typerefs are skipped on each type argument (kind 0), so an instance whose argument is a typedef
// of the class matches as well. The class passed in must already be free of typerefs.
static a_boolean class_instance_names(a_type_ptr t, a_type_ptr class_type) {
  if (t->kind < tk_class || t->kind > tk_union || t->variant.class_struct_union.extra_info == nullptr) return false;
  for (a_template_arg_ptr a = t->variant.class_struct_union.extra_info->template_args; a != nullptr; a = a->next)
    if (a->kind == 0 && a->variant.type != nullptr && same_or_corresponding_type(f_skip_typerefs(a->variant.type), class_type))
      return true;
  return false;
}

static a_boolean ttt_involves_class(a_type_ptr t, a_boolean *) {
  return same_or_corresponding_type(t, searched_type) || class_instance_names(t, searched_type);
}

a_boolean type_involves_class(a_type_ptr type, a_type_ptr class_type) {
  if (!is_cplusplus()) return false;
  // The typerefs have to go because the comparisons are made with the class itself. Visited nodes
  // need no such step: when a typeref does not match, the walk moves on to the type it refers to.
  searched_type = f_skip_typerefs(class_type);
  a_boolean found = traverse_type_tree(type, ttt_involves_class, 267);
  searched_type = nullptr;
  return found;
}

static a_boolean ttt_involves_constant(a_type_ptr t, a_boolean *) {
  if (t->kind == tk_array && t->variant.array.bound_not_constant != 0 && t->variant.array.bound != nullptr &&
      !t->variant.array.is_vla) {
    a_constant_ptr bound = static_cast<a_constant_ptr>(t->variant.array.bound);
    // The kinds are compared first, so compare_constants is given only constants of the same kind.
    // The template arguments below follow the same rule.
    if (bound->kind == searched_constant->kind && compare_constants(bound, searched_constant, 0)) return true;
  }
  if (t->kind >= tk_class && t->kind <= tk_union && t->variant.class_struct_union.extra_info != nullptr)
    for (a_template_arg_ptr a = t->variant.class_struct_union.extra_info->template_args; a != nullptr; a = a->next)
      if (a->kind == 1 && a->variant.constant != nullptr && a->variant.constant->kind == searched_constant->kind &&
          compare_constants(a->variant.constant, searched_constant, 0))
        return true;
  return false;
}

a_boolean type_involves_template_constant(a_type_ptr type, a_constant_ptr constant) {
  if (!is_cplusplus()) return false;
  searched_constant = constant;
  a_boolean found = traverse_type_tree(type, ttt_involves_constant, 267);
  searched_constant = nullptr;
  return found;
}

// A typeref that stands for a dependent member type is a context from which nothing is
// deduced.
static a_boolean ttt_is_deduced_template_param(a_type_ptr t, a_boolean *stop) {
  if (t->kind == tk_typeref && t->variant.typeref.template_dependent) {
    *stop = true;
    return false;
  }
  return t->kind == tk_template_param;
}

// Callers must be in C++ mode: unlike the neighbouring queries, which answer false in C, this one
// asserts.
a_boolean is_or_contains_deduced_template_param(a_type_ptr type) {
  if (!is_cplusplus())
    assertion_failed(__FILE__, __LINE__, "is_or_contains_deduced_template_param",
                     "is_or_contains_deduced_template_param: not callable in C mode");
  return traverse_type_tree(type, ttt_is_deduced_template_param, 267);
}

// Writes the mark on each parameter, clearing it where nothing is deduced. For f(T *p, typename
// T::type q) p is marked, since the walk reaches T behind the pointer, while q is not, since its
// dependent typeref stops the walk.
void mark_params_with_deduced_template_params(a_type_ptr routine_type) {
  a_type_ptr r = f_skip_typerefs(routine_type);
  if (r->kind != tk_routine) internal_error("mark_params_with_deduced_template_params: not a routine type");
  for (a_param_type_ptr p = r->variant.routine.extra_info->param_type_list; p != nullptr; p = p->next)
    p->takes_part_in_deduction = is_or_contains_deduced_template_param(p->type);
}

static a_boolean ttt_is_unregistered_vla(a_type_ptr t, a_boolean *) {
  return is_vla(t) && lookup_vla_dimension(t) == nullptr;
}

a_boolean type_involves_unregistered_vla(a_type_ptr type) {
  return is_cplusplus() && traverse_type_tree(type, ttt_is_unregistered_vla, 1);
}

// Dimension records exist only inside routine bodies, where variable-length arrays are
// declared.
static a_boolean vla_dimensions_tracked(void) {
  return vla_enabled() && curr_routine_scope() != nullptr;
}

static int vla_walk_flags(void) { return is_cplusplus() ? 129 : 131; }

// An array without a dimension record, or with a record that holds no bound expression, counts as
// having no side effects, so the walk continues past it.
static a_boolean ttt_is_vla_with_side_effects(a_type_ptr t, a_boolean *) {
  if (!is_vla(t)) return false;
  a_vla_dimension_ptr d = find_vla_dimension(t);
  return d != nullptr && d->bound != nullptr && expr_has_side_effects(d->bound, nullptr);
}

a_boolean type_involves_vla_with_side_effects(a_type_ptr type) {
  return vla_dimensions_tracked() && traverse_type_tree(type, ttt_is_vla_with_side_effects, vla_walk_flags());
}

// Returns false even after recording a dimension, so that the walk goes on and the remaining
// dimensions of a type such as int[n][m] are reached too.
static a_boolean ttt_register_vla_dimension(a_type_ptr t, a_boolean *) {
  if (is_vla(t)) {
    a_vla_dimension_ptr d = find_vla_dimension(t);
    if (d != nullptr) record_vla_dimension_for_lowering(d);
  }
  return false;
}

// Hands back the flag set used for the walk, or 129 when dimensions are not tracked and no walk is
// made.
int register_vla_dimensions_in_type(a_type_ptr type) {
  if (!vla_dimensions_tracked()) return 129;
  int flags = vla_walk_flags();
  traverse_type_tree(type, ttt_register_vla_dimension, flags);
  return flags;
}

static const a_source_position *deprecation_position;

// Returning true ends the walk, so one call issues at most one warning even when several
// deprecated types occur. A named typedef that is not deprecated itself closes its branch, and a
// deprecated class behind it goes unreported.
static a_boolean ttt_report_deprecated(a_type_ptr t, a_boolean *stop) {
  // Named typedefs are reported but not entered.
  if (t->kind == tk_typeref && t->source_corresp.name != nullptr) *stop = true;
  if (!t->source_corresp.is_deprecated) return false;
  a_symbol *symbol = t->source_corresp.symbol;
  const char *text = microsoft ? deprecation_text_of(&t->source_corresp) : nullptr;
  // Without a symbol there is nothing to name in a warning, so none is issued, but the type still
  // counts as found.
  if (symbol != nullptr) {
    if (text != nullptr)
      warning_at_pos_with_str_and_sym(1444, deprecation_position, text, symbol);
    else
      warning_at_pos_with_sym(1215, deprecation_position, symbol);
  }
  return true;
}

a_boolean report_deprecated_types_in_type(a_type_ptr type, const a_source_position *position) {
  deprecation_position = position;
  a_boolean found = traverse_type_tree(type, ttt_report_deprecated, 75);
  deprecation_position = nullptr;
  return found;
}

// Builds the type of the this pointer. Restrict applies to the pointer and the other qualifiers
// apply to the class: for a const restrict member of C, q holds const, the pointed-to type becomes
// const C, and the pointer to it is then qualified with restrict. The argument must be a member
// routine type.
a_type_ptr this_param_type(a_type_ptr routine_type) {
  a_type_ptr r = f_skip_typerefs(routine_type);
  a_routine_type_supplement_ptr s = r->variant.routine.extra_info;
  if (s->class_type == nullptr)
    internal_error("this_param_type: not a member routine type");
  a_type_qualifier_set q = s->this_qualifiers & ~TQ_RESTRICT;
  // A near or far qualifier written on the member takes precedence. Only when there is none does
  // the choice fall to this_far and then to the class's own default.
  if (targ_near_far_model && !(q & TQ_NEAR_FAR))
    q |= s->this_far ? static_cast<a_type_qualifier_set>(TQ_FAR)
                     : class_near_far_qualifiers(s->class_type);
  a_type_ptr pointed = q == 0 ? s->class_type : f_make_qualified_type(s->class_type, q);
  a_type_ptr pointer = make_pointer_type(pointed, 0);
  return (s->this_qualifiers & TQ_RESTRICT) ? f_make_qualified_type(pointer, TQ_RESTRICT) : pointer;
}

// Climbs from outer through its enclosing classes, so the result is true when type is outer itself
// or a class around it, not when type is nested inside outer.
static a_boolean class_encloses(a_type_ptr outer, a_type_ptr type) {
  for (a_type_ptr c = outer; c != nullptr;
       c = c->source_corresp.is_class_member ? static_cast<a_type_ptr>(c->source_corresp.parent) : nullptr)
    if (c == type) return true;
  return false;
}

a_boolean class_being_defined_in_scope(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind < tk_class || t->kind > tk_union || t->incomplete || !is_defined_class_type(t) ||
      scope_stk_entries == nullptr)
    return false;
  // Searches from the innermost scope outwards, and the first class scope with a type decides the
  // answer. With A::B innermost, both B and A give true; with only A open, B gives false. An
  // instantiation entry met earlier ends the search, so classes open outside the instantiation do
  // not count.
  for (int i = scope_stk_top; i >= 0; i--) {
    a_scope_stack_entry *e = &scope_stk_entries[i];
    if (e->kind == ssk_template_instantiation || e->kind == ssk_instantiation_boundary) return false;
    if ((e->kind == ssk_class || e->kind == ssk_class_reactivation) && e->assoc_type != nullptr)
      return class_encloses(e->assoc_type, t);
  }
  return false;
}

void set_enums_not_integral(void) { enums_are_integral_setting = -1; }

static a_boolean ttt_note_type_use(a_type_ptr t, a_boolean *stop) {
  // The mark lives on the type and outlasts the walk, so a type is processed once and later walks
  // prune at it. It is set before any further work, which also makes a cycle back to this type end
  // here.
  if (t->type_use_noted) {
    *stop = true;
    return false;
  }
  t->type_use_noted = 1;
  if (t->kind == tk_pointer || t->kind == tk_ptr_to_member) {
    a_type_ptr target = f_skip_typerefs(t->kind == tk_pointer ? t->variant.pointer.type : t->variant.ptr_to_member.class_type);
    if (target->kind >= tk_class && target->kind <= tk_union) note_class_use_through_pointer(target);
  }
  // The unit's list takes only nameless compound types that are not dependent. Tag types, typerefs
  // and named types are left out.
  if (t->source_corresp.name == nullptr && !is_tag_type(t) && !is_dependent_type(t) && t->kind != tk_typeref)
    link_type_to_unit_types_list(t);
  if ((cfront_2_1 || cfront_3_0) && is_tag_type(t) && t->source_corresp.is_local && t->source_corresp.symbol != nullptr)
    mark_local_type_symbol_used(t->source_corresp.symbol);
  return false;
}

void note_type_use(a_type_ptr type) {
  if (type == nullptr || !is_cplusplus()) return;
  traverse_type_tree(type, ttt_note_type_use, 0x5F);
}

// Typedef references that are members of dependent classes are replaced by what they
// stand for.
static a_boolean is_dependent_member_typedef(a_type_ptr t) {
  if (t->kind != tk_typeref || t->source_corresp.name == nullptr) return false;
  if (t->variant.typeref.strip_mark) return true;
  if (!t->source_corresp.is_class_member) return false;
  a_type_ptr parent = static_cast<a_type_ptr>(t->source_corresp.parent);
  return parent != nullptr && parent->kind >= tk_class && parent->kind <= tk_union &&
         parent->variant.class_struct_union.is_dependent;
}

static a_type_ptr underlying_of_dependent_typedefs(a_type_ptr t) {
  // Loops because one such typedef may refer to another. A qualified one is refused, since
  // dropping the typeref would silently lose its qualifiers.
  while (is_dependent_member_typedef(t)) {
    if (t->variant.typeref.qualifiers != 0)
      assertion_failed(__FILE__, __LINE__, "strip_dependent_member_typedefs", "qualified member typedef");
    t = t->variant.typeref.type;
  }
  return t;
}

// Unwraps the typedef and then rewrites what is under it, as the rewriting walk does not search a
// replacement. Leaving out the root in that inner walk is harmless, because the loop has just made
// sure that it is no such typedef.
static a_boolean replace_dependent_member_typedef(a_type_ptr t, a_type_ptr *replacement) {
  if (!is_dependent_member_typedef(t)) return false;
  a_type_ptr under = underlying_of_dependent_typedefs(t);
  *replacement = traverse_and_modify_type_tree(under, replace_dependent_member_typedef, 0);
  return true;
}

// The root is unwrapped by hand and the components by the callback. If C<T>::ptr names C<T>::val *
// and val names T *, the root becomes the pointer to val, val is replaced by T *, and the result
// is T **.
a_type_ptr strip_dependent_member_typedefs(a_type_ptr type) {
  return traverse_and_modify_type_tree(underlying_of_dependent_typedefs(type), replace_dependent_member_typedef, 0);
}

// A bound that is not constant is refused (28) before an array type is made, so no
// variable-length dimension reaches the lowering; their lowering is not built.
void record_vla_dimension_for_lowering(a_vla_dimension_ptr) {
  internal_error("record_vla_dimension_for_lowering: variable-length arrays are not built");
}
