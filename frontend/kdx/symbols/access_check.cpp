// Access checking of class members (C++): the access of a symbol, combined along the
// derivation from the class that names it, the privileges of the current context (the
// class's own members, nested classes and friends, derived classes for protected members),
// and the access errors of names.
#include "access_check.h"

#include <cstring>

#include "error.h"
#include "fe_options.h"
#include "scope_stk.h"
#include "stubs.h"
#include "types.h"

#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

a_boolean (*instance_declaration_befriended_by)(a_type_ptr owner) = nullptr;

namespace {

a_type_ptr plain_class(void *type) {
  a_type_ptr t = static_cast<a_type_ptr>(type);
  while (t != nullptr && t->kind == tk_typeref)
    t = t->variant.typeref.type;
  return t;
}

a_class_type_supplement_ptr class_supplement(a_type_ptr t) {
  t = plain_class(t);
  if (t == nullptr || (t->kind != tk_class && t->kind != tk_struct && t->kind != tk_union))
    return nullptr;
  return t->variant.class_struct_union.extra_info;
}

// Whether the class is the given class or nested in it.
a_boolean same_or_nested_in(a_type_ptr inner, a_type_ptr outer) {
  for (a_type_ptr t = inner; t != nullptr;) {
    if (t == outer)
      return true;
    if (!t->source_corresp.is_class_member)
      return false;
    t = plain_class(t->source_corresp.parent);
  }
  return false;
}

a_boolean befriends_class(a_type_ptr owner, a_type_ptr candidate) {
  a_class_type_supplement_ptr extra = class_supplement(owner);
  if (extra == nullptr || candidate == nullptr)
    return false;
  for (a_class_friend_ptr f = extra->friends; f != nullptr; f = f->next)
    if (f->class_type != nullptr && same_or_nested_in(candidate, plain_class(f->class_type)))
      return true;
  return false;
}

a_boolean befriends_routine(a_type_ptr owner, a_routine_ptr routine) {
  a_class_type_supplement_ptr extra = class_supplement(owner);
  if (extra == nullptr || routine == nullptr)
    return false;
  for (a_class_friend_ptr f = extra->friends; f != nullptr; f = f->next) {
    if (f->routine == routine)
      return true;
    // A function template instance may be declared and defined by two routines: the
    // same name in the same scope with the same type is the same function.
    const a_source_correspondence &a = f->routine != nullptr ? f->routine->source_corresp
                                                             : routine->source_corresp;
    const a_source_correspondence &b = routine->source_corresp;
    const char *an = a.source_name != nullptr ? a.source_name : a.name;
    const char *bn = b.source_name != nullptr ? b.source_name : b.name;
    if (f->routine != nullptr && !a.is_class_member && !b.is_class_member && a.parent == b.parent &&
        an != nullptr && bn != nullptr && std::strcmp(an, bn) == 0 &&
        f_identical_types(f->routine->type, routine->type, 0))
      return true;
  }
  return false;
}

// The routine in whose context deferred checks are decided, or null.
a_routine_ptr deferred_checks_routine = nullptr;

// The class of a member routine, or null.
a_type_ptr class_of_routine(a_routine_ptr routine) {
  if (routine == nullptr || !routine->source_corresp.is_class_member)
    return nullptr;
  return plain_class(routine->source_corresp.parent);
}

// Whether the current context has the privileges of the class (member_test) or of a class
// derived from it (derived_test), walking the classes and routines that enclose it.
template <typename F> a_boolean context_has(F test) {
  if (deferred_checks_routine != nullptr && test(class_of_routine(deferred_checks_routine), deferred_checks_routine))
    return true;
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *e = scope_entry(i);
    if (e->kind == ssk_class || e->kind == ssk_class_reactivation) {
      if (test(plain_class(e->assoc_type), nullptr))
        return true;
    } else if (e->kind == ssk_routine) {
      a_routine_ptr r = e->assoc_routine;
      if (test(class_of_routine(r), r))
        return true;
    }
  }
  return false;
}

a_boolean have_member_privilege(a_type_ptr owner) {
  if (instance_declaration_befriended_by != nullptr && instance_declaration_befriended_by(owner))
    return true;
  return context_has([&](a_type_ptr cls, a_routine_ptr routine) {
    if (cls != nullptr && (same_or_nested_in(cls, owner) || befriends_class(owner, cls)))
      return true;
    return routine != nullptr && befriends_routine(owner, routine);
  });
}

a_boolean have_derived_member_privilege(a_type_ptr owner) {
  return context_has([&](a_type_ptr cls, a_routine_ptr) {
    for (a_type_ptr c = cls; c != nullptr;) {
      if (c != owner && find_base_class_of(c, owner) != nullptr)
        return true;
      if (!c->source_corresp.is_class_member)
        break;
      c = plain_class(c->source_corresp.parent);
    }
    return false;
  });
}

a_symbol *resolved_member(a_symbol *s) {
  while (s != nullptr && s->kind == sk_projection && s->kind_data.projection != nullptr &&
         s->kind_data.projection->projected != nullptr)
    s = s->kind_data.projection->projected;
  return s;
}

// The symbol that gives a member its access: the first using-declaration on the way from
// the symbol to the member (it makes the member one of its class), else the member.
a_symbol *access_holder(a_symbol *s) {
  while (s != nullptr && s->kind == sk_projection && s->kind_data.projection != nullptr &&
         s->kind_data.projection->projected != nullptr) {
    if (s->flags4 & SF4_USING_DECLARATION)
      return s;
    s = s->kind_data.projection->projected;
  }
  return s;
}

} // namespace

a_byte access_for_symbol(a_symbol *symbol) {
  if (symbol == nullptr)
    return 0;
  symbol = access_holder(symbol);
  if (symbol->kind == sk_projection && (symbol->flags4 & SF4_USING_DECLARATION))
    return symbol->supplement.flag_byte & 3;
  a_symbol *s = resolved_member(symbol);
  if (s->kind == sk_overloaded_function || s->kind == sk_undefined)
    return 0;
  if (s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG))
    return 0;
  // A member template keeps the access of its declaration in the symbol.
  if (s->kind == sk_class_template || s->kind == sk_function_template)
    return s->supplement.flag_byte & 3;
  a_source_correspondence *corresp = source_corresp_for_symbol(s);
  return corresp != nullptr ? static_cast<a_byte>(corresp->access) : 0;
}

a_byte combine_access(a_byte member, a_byte derivation) {
  if (derivation == 3 || member >= 2)
    return 3;
  if (derivation == 2)
    return 2;
  return member == derivation ? member : 1;
}

namespace {

// The access a member has in a class, given its access in a direct base of the class and
// the derivation of that base: 3 for a member that is inaccessible there.
a_byte access_through_derivation(a_byte member, a_byte derivation) {
  if (member >= 2)
    return 3;
  return member > derivation ? member : derivation;
}

a_boolean access_allowed(a_byte access, a_type_ptr cls) {
  switch (access) {
  case 0:
    return true;
  case 1:
    return have_member_privilege(cls) || have_derived_member_privilege(cls);
  case 2:
    return have_member_privilege(cls);
  default:
    return false;
  }
}

} // namespace

a_boolean member_is_accessible(a_symbol *symbol, a_type_ptr naming_class) {
  if (language_mode != lm_cplusplus || symbol == nullptr ||
      !(symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return true;
  a_type_ptr owner = plain_class(access_holder(symbol)->parent);
  if (owner == nullptr)
    return true;
  a_byte access = access_for_symbol(symbol);
  a_type_ptr naming = naming_class != nullptr ? plain_class(naming_class) : plain_class(symbol->parent);
  if (naming == nullptr || naming == owner)
    return access_allowed(access, owner);
  // Named through a derived class: the chain of classes from the naming class down to the
  // owner, each with the derivation of the next. The naming class's record of the owner
  // holds the most restrictive of those derivations: a public member through public ones
  // all the way is accessible.
  if (access == 0) {
    a_base_class_ptr base = find_base_class_of(naming, owner);
    if (base != nullptr && base->access == 0)
      return true;
  }
  std::vector<a_type_ptr> chain;
  std::vector<a_byte> steps;
  for (a_type_ptr c = naming; c != owner;) {
    a_base_class_ptr base = find_base_class_of(c, owner);
    if (base == nullptr)
      break;
    a_base_class_ptr direct = base->is_direct || base->inherited_from == nullptr
                                  ? base
                                  : base->inherited_from;
    chain.push_back(c);
    steps.push_back(static_cast<a_byte>(direct->access));
    a_type_ptr next = plain_class(direct->type);
    if (next == c)
      break;
    c = next;
  }
  chain.push_back(owner);
  // The member's access as a member of each class of the chain.
  std::vector<a_byte> accesses(chain.size());
  accesses.back() = access;
  for (size_t i = chain.size() - 1; i > 0; --i)
    accesses[i - 1] = access_through_derivation(accesses[i], steps[i - 1]);
  // Accessible as a member of some class of the chain whose bases up to it are accessible
  // here.
  for (size_t i = 0; i < chain.size(); ++i) {
    if (access_allowed(accesses[i], chain[i]))
      return true;
    if (i + 1 < chain.size() && !access_allowed(steps[i], chain[i]))
      return false;
  }
  return false;
}

a_boolean member_is_accessible_from_class(a_symbol *symbol, a_type_ptr class_type) {
  if (language_mode != lm_cplusplus || symbol == nullptr || !(symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return true;
  a_type_ptr owner = plain_class(access_holder(symbol)->parent);
  a_type_ptr cls = plain_class(class_type);
  a_byte access = access_for_symbol(symbol);
  if (access == 0 || owner == nullptr || cls == nullptr)
    return true;
  if (same_or_nested_in(cls, owner) || befriends_class(owner, cls))
    return true;
  return access == 1 && find_base_class_of(cls, owner) != nullptr;
}

a_boolean check_protected_member_access(a_symbol *symbol, a_type_ptr object_class,
                                        const a_source_position *position) {
  if (language_mode != lm_cplusplus || symbol == nullptr || !(symbol->flags1 & SF1_IS_CLASS_MEMBER))
    return true;
  a_symbol *member = resolved_member(symbol);
  a_boolean non_static =
      member->kind == sk_field ||
      (member->kind == sk_member_function && member->kind_data.routine != nullptr &&
       member->kind_data.routine->storage_class != sc_static);
  a_type_ptr owner = plain_class(access_holder(symbol)->parent);
  a_type_ptr cls = plain_class(object_class);
  if (!non_static || owner == nullptr || cls == nullptr || access_for_symbol(symbol) != 1)
    return true;
  if (have_member_privilege(owner))
    return true;
  // Allowed through the privilege of a class on the way from the object's class to the
  // member's class.
  for (a_type_ptr c = cls; c != nullptr;) {
    if (have_member_privilege(c))
      return true;
    if (c == owner)
      break;
    a_base_class_ptr base = find_base_class_of(c, owner);
    if (base == nullptr)
      break;
    a_base_class_ptr direct = base->is_direct || base->inherited_from == nullptr ? base : base->inherited_from;
    a_type_ptr next = plain_class(direct->type);
    if (next == c)
      break;
    c = next;
  }
  if (position != nullptr)
    error_at_pos_with_sym_and_type(410, position, member, cls);
  return false;
}

namespace {

// Whether the class reaches the base through direct bases whose derivations the context
// may use; each class is decided once (shared virtual bases would make the ways
// exponential).
a_boolean reaches_accessibly(a_type_ptr derived, a_type_ptr base,
                             std::unordered_map<a_type_ptr, a_boolean> *decided) {
  if (derived == base)
    return true;
  auto known = decided->find(derived);
  if (known != decided->end())
    return known->second;
  (*decided)[derived] = false;
  a_class_type_supplement_ptr extra = class_supplement(derived);
  a_boolean result = false;
  for (a_base_class_ptr step = extra != nullptr ? extra->base_classes : nullptr;
       step != nullptr && !result; step = step->next)
    result = step->is_direct && access_allowed(static_cast<a_byte>(step->access), derived) &&
             reaches_accessibly(plain_class(step->type), base, decided);
  (*decided)[derived] = result;
  return result;
}

} // namespace

a_boolean derivation_is_accessible(a_type_ptr derived, a_type_ptr base) {
  a_type_ptr d = plain_class(derived), b = plain_class(base);
  if (language_mode != lm_cplusplus || d == nullptr || b == nullptr || d == b)
    return true;
  std::unordered_map<a_type_ptr, a_boolean> decided;
  return reaches_accessibly(d, b, &decided);
}

namespace {

// An assignment operator of a class taking an object of the class (by value or reference).
a_boolean is_copy_assignment(a_routine_ptr routine) {
  a_type_ptr cls = class_of_routine(routine);
  a_symbol *tag = cls != nullptr ? cls->source_corresp.symbol : nullptr;
  if (routine->special_kind != 4 || tag == nullptr ||
      (tag->kind != sk_class_or_struct_tag && tag->kind != sk_union_tag) ||
      tag->supplement.class_info == nullptr)
    return false;
  a_symbol *assignments = tag->supplement.class_info->assignment_operators;
  a_boolean listed = false;
  if (assignments != nullptr && assignments->kind == sk_overloaded_function) {
    for (a_symbol *f = assignments->kind_data.overload_first; f != nullptr; f = f->next)
      listed = listed || f->kind_data.routine == routine;
  } else {
    listed = assignments != nullptr && assignments->kind_data.routine == routine;
  }
  if (!listed)
    return false;
  a_type_ptr type = plain_class(routine->type);
  a_param_type_ptr param = type != nullptr && type->kind == tk_routine
                               ? type->variant.routine.extra_info->param_type_list
                               : nullptr;
  if (param == nullptr || param->next != nullptr)
    return false;
  a_type_ptr p = f_skip_typerefs(param->type);
  if (is_reference_type(p))
    p = f_skip_typerefs(type_pointed_to(p));
  return plain_class(unqualified_type(p)) == cls;
}

} // namespace

void report_access_error_now(a_symbol *symbol, const a_source_position *position) {
  a_symbol *member = resolved_member(symbol);
  a_routine_ptr routine =
      (member->kind == sk_member_function || member->kind == sk_routine)
          ? member->kind_data.routine
          : nullptr;
  if (routine != nullptr && routine->special_kind != 0 &&
      (routine->special_kind != 4 || is_copy_assignment(routine)))
    error_at_pos_with_sym(330, position, member);
  else if ((cfront_2_1 || cfront_3_0) && member->kind >= sk_type && member->kind <= sk_enum_tag)
    warning_at_pos_with_sym(482, position, member); // the cfront modes let a type through
  else
    error_at_pos_with_sym(265, position, member);
}

namespace {

// The names already reported inaccessible, by symbol and token: a name that the
// declaration/expression disambiguation looks up before the statement is parsed is
// reported once.
std::set<std::tuple<a_symbol *, a_seq_number, unsigned short>> names_reported_inaccessible;

// Reports the access error of a name once per symbol and token.
void report_access_error_once(a_symbol *symbol, const a_source_position *position) {
  if (names_reported_inaccessible.insert(std::make_tuple(symbol, position->seq, position->column)).second)
    report_access_error_now(symbol, position);
}

struct a_deferred_access_check {
  a_symbol *symbol;
  a_type_ptr naming_class;
  a_source_position position;
};

std::vector<a_deferred_access_check> deferred_access_checks;

a_boolean access_checks_deferred() {
  return access_check_scope_index >= 0 &&
         (scope_entry(access_check_scope_index)->flags2 & SF2E_DEFERRING_ACCESS_CHECKS);
}

} // namespace

int begin_deferred_access_checks() {
  if (language_mode != lm_cplusplus || access_check_scope_index < 0)
    return -1;
  a_scope_stack_entry *entry = scope_entry(access_check_scope_index);
  if (entry->flags2 & SF2E_DEFERRING_ACCESS_CHECKS)
    return -1;
  entry->flags2 |= SF2E_DEFERRING_ACCESS_CHECKS;
  return access_check_scope_index;
}

void process_deferred_access_checks() {
  if (deferred_access_checks.empty())
    return;
  a_boolean deferring = access_checks_deferred();
  std::vector<a_deferred_access_check> failing;
  for (const a_deferred_access_check &check : deferred_access_checks) {
    if (member_is_accessible(check.symbol, check.naming_class))
      continue;
    a_boolean repeated = false;
    for (const a_deferred_access_check &f : failing)
      repeated = repeated || (f.symbol == check.symbol && f.position.seq == check.position.seq &&
                              f.position.column == check.position.column);
    if (!repeated)
      failing.push_back(check);
  }
  deferred_access_checks.clear();
  if (deferring) {
    deferred_access_checks = failing;
    return;
  }
  for (a_deferred_access_check &check : failing)
    report_access_error_once(check.symbol, &check.position);
}

void perform_deferred_access_checks_for_routine(a_routine_ptr routine) {
  if (!access_checks_deferred())
    return;
  scope_entry(access_check_scope_index)->flags2 &= static_cast<a_byte>(~SF2E_DEFERRING_ACCESS_CHECKS);
  deferred_checks_routine = routine;
  process_deferred_access_checks();
  deferred_checks_routine = nullptr;
}

void end_deferred_access_checks(int index) {
  if (index < 0)
    return;
  if (index <= scope_stk_top)
    scope_entry(index)->flags2 &= static_cast<a_byte>(~SF2E_DEFERRING_ACCESS_CHECKS);
  process_deferred_access_checks();
}

a_symbol *check_locator_symbol_access(a_locator *locator, a_boolean projections) {
  a_symbol *symbol = locator->symbol;
  if (symbol == nullptr)
    return nullptr;
  if ((symbol->flags2 & SF2_IS_AMBIGUOUS) &&
      !(projections && symbol->kind == sk_projection && (symbol->flags4 & SF4_USING_DECLARATION))) {
    error_at_pos_with_sym(266, &locator->position, symbol);
    make_error_locator(locator);
    locator->position = current_diag_position;
    return nullptr;
  }
  if (!(locator->qual_flags & LQ_ACCESS_ERROR_REPORTED) &&
      !member_is_accessible(symbol, static_cast<a_type_ptr>((locator->flags & LF_CLASS_QUALIFIER)
                                                                ? locator->qualifier
                                                                : nullptr))) {
    if (access_checks_deferred()) {
      a_type_ptr naming =
          static_cast<a_type_ptr>((locator->flags & LF_CLASS_QUALIFIER) ? locator->qualifier : nullptr);
      deferred_access_checks.push_back(a_deferred_access_check{symbol, naming, locator->position});
      return symbol;
    }
    report_access_error_once(symbol, &locator->position);
    locator->qual_flags |= LQ_ACCESS_ERROR_REPORTED;
  }
  return symbol;
}
