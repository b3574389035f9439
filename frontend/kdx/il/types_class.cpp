// C++ relations between class types: base classes and their derivations, related
// classes of pointers, handler matching, overloading and exception specifications.
// In C every relation is empty.
#include "corresp.h"
#include "error.h"
#include "fe_options.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "types.h"

// Answers questions about inheritance by scanning the base-class list of a class, which holds
// indirect bases as well as direct ones, so a lookup needs no recursion. An entry taken over from
// a base class links through inherited_from to that class's own entry, and its derivations record
// the paths that lead to it. Handler matching and exception specifications build on
// find_base_class_of, while overload checks compare parameter lists instead. Callers may pass
// typedefs to most entry points, but the kind tests and the list access need typerefs skipped
// first.
static a_boolean is_cplusplus(void) { return language_mode == lm_cplusplus; }

// Relies on the class kinds being contiguous from tk_class to tk_union. A typeref to a class fails
// the test, so callers skip typerefs first.
static a_boolean is_class_kind(a_type_ptr t) { return t->kind >= tk_class && t->kind <= tk_union; }

// The base-class list of a class type, or null.
static a_base_class_ptr base_class_list(a_type_ptr t) {
  if (!is_class_kind(t) || t->variant.class_struct_union.extra_info == nullptr) return nullptr;
  return t->variant.class_struct_union.extra_info->base_classes;
}

static a_boolean same_class(a_type_ptr a, a_type_ptr b) {
  return same_or_corresponding_type(f_skip_typerefs(a), f_skip_typerefs(b));
}

// A virtual base can be reached along several paths, one of which is marked as preferred. Call
// this only for an entry that has such a mark, since finding none is an internal error rather than
// a null result.
a_base_class_path_ptr preferred_virtual_derivation_of(a_base_class_ptr base) {
  for (a_base_class_path_ptr p = base->derivations; p != nullptr; p = p->next)
    if (p->is_preferred) return p;
  assertion_failed(__FILE__, __LINE__, "preferred_virtual_derivation_of:", "no preferred derivation");
}

// The entries run from the class outward, so the last one names the base the path leads to. An
// empty path gives null.
a_base_class_ptr final_base_class_of_path(a_base_class_path_ptr path) {
  a_base_class_path_entry_ptr last = path->entries;
  if (last == nullptr) return nullptr;
  while (last->next != nullptr) last = last->next;
  return last->base_class;
}

// Returns the first matching entry, so an ambiguous base looks like an unambiguous one here;
// callers that care must count, as is_accessible_base does. A class is not in its own list, so
// asking for the class itself gives null.
a_base_class_ptr find_base_class_of(a_type_ptr derived, a_type_ptr base) {
  if (!is_cplusplus()) return nullptr;
  derived = f_skip_typerefs(derived);
  base = f_skip_typerefs(base);
  if (!is_class_kind(derived)) return nullptr;
  // A template instance that is still incomplete has no base list to search yet, so it is
  // instantiated first. A mere query can therefore complete a class.
  if (derived->incomplete && derived->variant.class_struct_union.is_template_instance)
    f_instantiate_template_class(derived);
  // same_class of each entry with the base, its typerefs skipped only when it has them.
  a_trans_unit_corresp *corresp = il_generation_in_progress ? base->source_corresp.trans_unit_corresp : nullptr;
  for (a_base_class_ptr b = base_class_list(derived); b != nullptr; b = b->next) {
    a_type_ptr t = b->type;
    if (t == nullptr || t->kind == tk_typeref) t = f_skip_typerefs(t);
    if (t == base || (corresp != nullptr && t->source_corresp.trans_unit_corresp == corresp)) return b;
  }
  return nullptr;
}

a_boolean is_same_or_derived_class_type(a_type_ptr type, a_type_ptr class_type) {
  if (same_class(type, class_type)) return true;
  return find_base_class_of(type, class_type) != nullptr;
}

// Follows inherited_from, starting with the derivation itself, so an entry reaches itself. If B
// derives from A and C from B, the entry for A in C's list reaches the entry for A in B's list,
// but not the other way round.
a_boolean base_derivation_reaches(a_base_class_ptr derivation, a_base_class_ptr target) {
  if (!is_cplusplus()) return false;
  for (a_base_class_ptr d = derivation; d != nullptr; d = d->inherited_from)
    if (d == target) return true;
  return false;
}

// Whether the entry E of a class is reached through the direct base that the path
// starts with.
static a_boolean starts_like_path(a_base_class_ptr e, a_base_class_path_ptr path) {
  if (path->entries == nullptr) return false;
  a_base_class_ptr first = path->entries->base_class;
  // For an indirect entry, inherited_from belongs to the list of the direct base it came through,
  // so that entry's derived_class is the direct base to compare with the path's first step.
  if (e->is_direct) return e == first || same_class(e->type, first->type);
  return e->inherited_from != nullptr && same_class(e->inherited_from->derived_class, first->type);
}

// Translates a base entry from the list of some base of class_type into the matching entry of
// class_type itself. The base must be present: a failed search is an internal error, not a null
// result. The path matters only when several nonvirtual entries match.
a_base_class_ptr corresponding_base_class(a_type_ptr class_type, a_base_class_ptr base,
                                          a_base_class_path_ptr path) {
  if (!is_cplusplus()) return nullptr;
  a_type_ptr c = f_skip_typerefs(class_type);
  // A virtual base is shared by all the paths to it, so its class alone identifies the entry and
  // no path is needed.
  if (base->is_virtual) {
    for (a_base_class_ptr e = base_class_list(c); e != nullptr; e = e->next)
      if (e->is_virtual && same_class(e->type, base->type)) return e;
    internal_error("corresponding_base_class: base class not found");
  }
  a_base_class_ptr found = nullptr;
  int count = 0;
  for (a_base_class_ptr e = base_class_list(c); e != nullptr; e = e->next)
    if (base_derivation_reaches(e, base)) {
      if (found == nullptr) found = e;
      count++;
    }
  if (count == 0) internal_error("corresponding_base_class: base class not found");
  if (count == 1) return found;
  // Suppose B and C each derive from A, A derives from Z, and D derives from B and C. For A's
  // entry for Z, D's list has two matches, so count is 2 and a path starting with B selects the
  // one inherited through B.
  if (path == nullptr) internal_error("corresponding_base_class: bad disambiguator");
  for (a_base_class_ptr e = base_class_list(c); e != nullptr; e = e->next)
    if (base_derivation_reaches(e, base) && starts_like_path(e, path)) return e;
  internal_error("corresponding_base_class: bad disambiguator");
}

// The path must start at class_type, which is asserted through the derived_class of its first
// step. Its last entry is then the answer, without a search of the list.
a_base_class_ptr corresponding_base_class_for_path(a_base_class_path_ptr path, a_type_ptr class_type) {
  if (!is_cplusplus() || path == nullptr || path->entries == nullptr) return nullptr;
  if (!same_class(path->entries->base_class->derived_class, class_type))
    assertion_failed(__FILE__, __LINE__, "corresponding_base_class_for_path:", "path not of the class");
  return final_base_class_of_path(path);
}

// Whether one of two classes is a base of the other; which one, and its entry.
static a_boolean classes_related(a_type_ptr c1, a_type_ptr c2, a_boolean *second_is_base,
                                 a_base_class_ptr *base_record) {
  if (!is_class_kind(c1) || !is_class_kind(c2)) return false;
  // Tries the second class as a base of the first, then the reverse. For pointers to Derived and
  // Base in that order, second_is_base becomes true and base_record is Derived's entry for Base.
  // Two pointers to the same class are not related in this sense.
  a_base_class_ptr b = find_base_class_of(c1, c2);
  a_boolean second = true;
  if (b == nullptr) {
    b = find_base_class_of(c2, c1);
    second = false;
  }
  if (b == nullptr) return false;
  // Either output may be null, and neither is written when the classes are unrelated.
  if (second_is_base != nullptr) *second_is_base = second;
  if (base_record != nullptr) *base_record = b;
  return true;
}

a_boolean pointers_to_related_classes(a_type_ptr pointer1, a_type_ptr pointer2, a_boolean *second_is_base,
                                      a_base_class_ptr *base_record) {
  if (!is_cplusplus() || !is_pointer_type(pointer1) || !is_pointer_type(pointer2)) return false;
  return classes_related(f_skip_typerefs(type_pointed_to(pointer1)), f_skip_typerefs(type_pointed_to(pointer2)),
                         second_is_base, base_record);
}

a_boolean pm_classes_related(a_type_ptr pm1, a_type_ptr pm2, a_boolean *second_is_base,
                             a_base_class_ptr *base_record) {
  if (!is_cplusplus() || !is_ptr_to_member_type(pm1) || !is_ptr_to_member_type(pm2)) return false;
  return classes_related(f_skip_typerefs(pm_class_type(pm1)), f_skip_typerefs(pm_class_type(pm2)), second_is_base,
                         base_record);
}

// Counts virtual entries only; a nonvirtual base of the same class does not make the result true.
a_boolean same_base_class_in_list(a_type_ptr class_type, a_base_class_ptr list) {
  if (!is_cplusplus()) return false;
  for (a_base_class_ptr b = list; b != nullptr; b = b->next)
    if (b->is_virtual && same_class(b->type, class_type)) return true;
  return false;
}

a_base_class_ptr find_base_class_in_list(a_base_class_ptr list, a_type_ptr class_type) {
  if (!is_cplusplus()) return nullptr;
  for (a_base_class_ptr b = list; b != nullptr; b = b->next)
    if (same_class(b->type, class_type)) return b;
  return nullptr;
}

a_boolean derivation_path_has_flagged_base(a_base_class_ptr base) {
  if (!is_cplusplus()) return false;
  if (base->derivation_flag) return true;
  // A virtual base may have several derivations, so the preferred one is examined; for other bases
  // the first derivation is taken. The flag may sit on the base itself or on any step of that
  // path.
  a_base_class_path_ptr path = base->is_virtual ? preferred_virtual_derivation_of(base) : base->derivations;
  if (path == nullptr) return false;
  for (a_base_class_path_entry_ptr e = path->entries; e != nullptr; e = e->next)
    if (e->base_class != nullptr && e->base_class->derivation_flag) return true;
  return false;
}

static a_type_ptr without_reference(a_type_ptr t) {
  return is_reference_type(t) ? type_pointed_to(t) : t;
}

// The second class is an accessible, unambiguous base of the first.
static a_boolean is_accessible_base(a_type_ptr derived, a_type_ptr base) {
  a_base_class_ptr b = find_base_class_of(derived, base);
  if (b == nullptr || !b->is_accessible) return false;
  // Counts the separate nonvirtual subobjects of the base. If two direct bases each contain their
  // own A, the count is 2 and A is ambiguous, so a handler for A does not match.
  int count = 0;
  for (a_base_class_ptr e = base_class_list(f_skip_typerefs(derived)); e != nullptr; e = e->next)
    if (same_class(e->type, base) && !e->is_virtual) count++;
  return b->is_virtual || count <= 1;
}

// Tries identity first, then derived-to-base conversion for classes, then pointer conversions.
// References are dropped from both sides, and top-level qualifiers do not matter, so a thrown int
// matches a handler for const int&.
a_boolean handler_type_matches(a_type_ptr thrown, a_type_ptr handler) {
  if (!is_cplusplus()) return false;
  a_type_ptr t1 = without_reference(thrown), t2 = without_reference(handler);
  if (f_identical_types(f_skip_typerefs(t1), f_skip_typerefs(t2), 0) ||
      f_identical_types(unqualified_type(t1), unqualified_type(t2), 0))
    return true;
  a_type_ptr s1 = f_skip_typerefs(t1), s2 = f_skip_typerefs(t2);
  if (is_class_kind(s1) && is_class_kind(s2)) return is_accessible_base(s1, s2);
  if (!is_pointer_type(s1) || !is_pointer_type(s2)) return false;
  a_type_ptr p1 = type_pointed_to(s1), p2 = type_pointed_to(s2);
  // A pointer conversion may add qualifiers, never drop them.
  a_type_qualifier_set q1 = get_type_qualifiers(p1, false), q2 = get_type_qualifiers(p2, false);
  // This precedes the pointer matches below, so it applies to them all. A thrown D* can match
  // const B*, as q1 is empty, but const D* cannot match B*, because const remains in q1 & ~q2.
  if ((q1 & ~q2) != 0) return false;
  a_type_ptr u1 = f_skip_typerefs(p1), u2 = f_skip_typerefs(p2);
  if (f_identical_types(unqualified_type(p1), unqualified_type(p2), 0)) return true;
  // A handler for a void pointer takes pointers to objects but not pointers to functions.
  if (u2->kind == tk_void) return u1->kind != tk_routine;
  return is_class_kind(u1) && is_class_kind(u2) && is_accessible_base(u1, u2);
}

// ---------------------------------------------------------------------------
// Overloading.

static a_routine_type_supplement_ptr routine_info(a_type_ptr t) {
  return f_skip_typerefs(t)->variant.routine.extra_info;
}

// Both arguments must be routine types with a supplement. Top-level parameter qualifiers are
// ignored, so f(int) and f(const int) agree. The lists must also end together and have the same
// ellipsis setting.
static a_boolean params_compatible_one_by_one(a_type_ptr r1, a_type_ptr r2) {
  a_routine_type_supplement_ptr s1 = routine_info(r1), s2 = routine_info(r2);
  if (s1->has_ellipsis != s2->has_ellipsis) return false;
  a_param_type_ptr p1 = s1->param_type_list, p2 = s2->param_type_list;
  for (; p1 != nullptr && p2 != nullptr; p1 = p1->next, p2 = p2->next)
    if (!f_types_are_compatible(p1->type, p2->type, TC_IGNORE_TOP_QUALIFIERS)) return false;
  return p1 == nullptr && p2 == nullptr;
}

// Returns true, with the message set, when the two cannot coexist as overloads; on false the
// message is left alone. The new type must not simply redeclare the existing routine, because a
// full match ends in the internal error.
static a_boolean overload_clashes(a_routine_ptr existing, a_type_ptr new_type, int *message) {
  a_type_ptr rt = f_skip_typerefs(existing->type), nt = f_skip_typerefs(new_type);
  if (rt->kind != tk_routine || nt->kind != tk_routine) return false;
  a_routine_type_supplement_ptr s1 = rt->variant.routine.extra_info, s2 = nt->variant.routine.extra_info;
  a_boolean this1 = s1->class_type != nullptr, this2 = s2->class_type != nullptr;
  if (this1 && this2 && !same_class(s1->class_type, s2->class_type)) return false;
  if (s1->prototyped != s2->prototyped) return false;
  if (!params_compatible_one_by_one(rt, nt)) return false;
  // Exactly one of the two has a this class, so they are a static and a nonstatic member with the
  // same parameters. This comes before the qualifier test, since a const on the nonstatic one does
  // not tell them apart.
  if (this1 != this2) {
    *message = 751;
    return true;
  }
  // Different qualifiers on this are enough to overload, as with f() and f() const, whatever the
  // return types are.
  if (this1 && s1->this_qualifiers != s2->this_qualifiers) return false;
  // The parameters and this now agree, so the return type is the sole difference left: int f(int)
  // against long f(int) gives 311.
  if (!f_types_are_compatible(rt->variant.routine.return_type, nt->variant.routine.return_type, 0)) {
    *message = 311;
    return true;
  }
  internal_error("overload_distinguishable: types compatible");
}

a_boolean overload_distinguishable(a_symbol *existing, a_type_ptr new_routine_type, a_boolean in_template,
                                   int *message, const std::vector<a_symbol *> *candidates) {
  *message = 0;
  // Inside a template dependent parameter types are told apart at instantiation.
  if (in_template && is_dependent_type(new_routine_type)) return true;
  if (candidates != nullptr) {
    for (a_symbol *s : *candidates) {
      if (s->kind != sk_routine && s->kind != sk_member_function) continue;
      a_routine_ptr r = s->kind_data.routine;
      if (r != nullptr && overload_clashes(r, new_routine_type, message)) return false;
    }
    return true;
  }
  a_symbol *first = existing->kind == sk_overloaded_function ? existing->kind_data.overload_first : existing;
  // The next link is followed only within an overload set. For a single symbol it would lead to
  // symbols that are not overloads, so the loop ends after one pass.
  for (a_symbol *s = first; s != nullptr; s = existing->kind == sk_overloaded_function ? s->next : nullptr) {
    if (s->kind != sk_routine && s->kind != sk_member_function) continue;
    a_routine_ptr r = s->kind_data.routine;
    if (r != nullptr && overload_clashes(r, new_routine_type, message)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Exception specifications.

static an_exception_specification_ptr exception_spec_of(a_type_ptr routine_type) {
  a_type_ptr t = f_skip_typerefs(routine_type);
  if (t->kind != tk_routine || t->variant.routine.extra_info == nullptr) return nullptr;
  return t->variant.routine.extra_info->exception_specification;
}

// A missing specification means that any exception may be thrown, so null is the widest case, not
// the empty one.
static a_boolean allows_any(an_exception_specification_ptr spec) {
  return spec == nullptr || (spec->flags & ESF_ANY_EXCEPTION);
}

// The second type covers the first: the same type, or a base class of it (directly or
// through pointers).
static a_boolean exception_type_covered(a_type_ptr t1, a_type_ptr t2) {
  if (f_identical_types(t1, t2, 0)) return true;
  a_type_ptr s1 = f_skip_typerefs(t1), s2 = f_skip_typerefs(t2);
  if (is_pointer_type(s1) && is_pointer_type(s2)) {
    s1 = f_skip_typerefs(type_pointed_to(s1));
    s2 = f_skip_typerefs(type_pointed_to(s2));
  }
  return is_class_kind(s1) && is_class_kind(s2) && find_base_class_of(s1, s2) != nullptr;
}

// Routine1 is wider if it may throw something that routine2 does not allow. With throw(D) and
// throw(B), where D derives from B, the first is not wider but the second is. An empty type list
// is never wider, since the loop has nothing to leave uncovered. With exceptions disabled the
// answer is always false.
a_boolean exception_specification_is_wider(a_type_ptr routine1, a_type_ptr routine2) {
  if (!exceptions) return false;
  an_exception_specification_ptr s1 = exception_spec_of(routine1), s2 = exception_spec_of(routine2);
  if (allows_any(s1)) return !allows_any(s2);
  if (allows_any(s2)) return false;
  for (an_exception_spec_type_ptr e1 = s1->types; e1 != nullptr; e1 = e1->next) {
    a_boolean covered = false;
    for (an_exception_spec_type_ptr e2 = s2->types; e2 != nullptr && !covered; e2 = e2->next)
      covered = exception_type_covered(e1->type, e2->type);
    if (!covered) return true;
  }
  return false;
}

// Looks through exactly one level of pointer or member pointer. A plain routine type or a pointer
// to a pointer gives null, which routine_exception_specs_compatible treats as having nothing to
// compare.
static a_type_ptr routine_behind(a_type_ptr t) {
  a_type_ptr s = f_skip_typerefs(t);
  if (s->kind == tk_pointer) s = f_skip_typerefs(s->variant.pointer.type);
  else if (s->kind == tk_ptr_to_member) s = f_skip_typerefs(s->variant.ptr_to_member.member_type);
  else return nullptr;
  return s->kind == tk_routine ? s : nullptr;
}

a_boolean routine_exception_specs_compatible(a_type_ptr type1, a_type_ptr type2) {
  a_type_ptr r1 = routine_behind(type1), r2 = routine_behind(type2);
  if (r1 == nullptr || r2 == nullptr) return true;
  // Neither may be wider than the other, so both must allow the same exceptions; throw(B) and
  // throw(D) fail in one direction.
  return !exception_specification_is_wider(r1, r2) && !exception_specification_is_wider(r2, r1);
}
