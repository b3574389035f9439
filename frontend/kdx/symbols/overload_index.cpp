#include "overload_index.h"

#include <cstdint>
#include <unordered_map>

#include "corresp.h"
#include "fe_options.h"
#include "precompiled_header.h"
#include "symbol_tbl.h"
#include "types.h"

namespace {

// Sets smaller than this are walked as they are.
const size_t keyed_from = 16;

unsigned long set_changes = 0;

// The key of one parameter type: two types with different keys are never compatible.
// False where the key does not decide (pointers, arrays, dependent and other types).
bool param_key(a_type_ptr type, std::uint64_t *key) {
  if (type == nullptr)
    return false;
  a_type_ptr t = f_skip_typerefs(type);
  if (t->source_corresp.trans_unit_corresp != nullptr)
    return false;
  switch (t->kind) {
  case tk_class:
  case tk_struct:
  case tk_union:
    // The same class, or none.
    *key = reinterpret_cast<std::uintptr_t>(t);
    return true;
  case tk_integer:
    if (t->variant.integer.is_enum) {
      *key = reinterpret_cast<std::uintptr_t>(t);
      return true;
    }
    *key = 1 | std::uint64_t(t->variant.integer.int_kind) << 8 |
           std::uint64_t(t->variant.integer.ms_sized_integer) << 16 |
           std::uint64_t(t->variant.integer.is_wchar_t) << 17 |
           std::uint64_t(t->variant.integer.bool_kind) << 18;
    return true;
  case tk_float:
  case tk_imaginary:
  case tk_complex:
    *key = 3 | std::uint64_t(t->kind) << 8 | std::uint64_t(t->variant.floating.float_kind) << 16 |
           std::uint64_t(t->is_fp16) << 24;
    return true;
  default:
    return false;
  }
}

// The key of a routine type's parameter list (its ellipsis, its length and each parameter's
// key); false when a parameter's key does not decide.
bool params_key(a_type_ptr routine_type, std::uint64_t *key) {
  if (routine_type == nullptr)
    return false;
  a_type_ptr r = skip_typedefs(routine_type);
  if (r->kind != tk_routine || r != f_skip_typerefs(routine_type) ||
      r->variant.routine.extra_info == nullptr)
    return false;
  a_routine_type_supplement_ptr s = r->variant.routine.extra_info;
  std::uint64_t h = s->has_ellipsis ? 0x9e3779b97f4a7c15u : 0x7f4a7c159e3779b9u;
  for (a_param_type_ptr p = s->param_type_list; p != nullptr; p = p->next) {
    std::uint64_t k = 0;
    if (!param_key(p->type, &k))
      return false;
    h = (h ^ k) * 0x100000001b3u;
    h ^= h >> 29;
  }
  *key = h;
  return true;
}

// The routine type a member of a set is compared by: its own, or that of the function a
// using-declaration projects.
a_type_ptr compared_type(a_symbol *f) {
  if (f->kind == sk_namespace_projection && (f->flags4 & SF4_USING_DECLARATION) &&
      f->kind_data.projected != nullptr && f->kind_data.projected->kind == sk_routine)
    f = f->kind_data.projected;
  if (f->kind != sk_routine && f->kind != sk_member_function)
    return nullptr;
  return f->kind_data.routine != nullptr ? f->kind_data.routine->type : nullptr;
}

struct a_keyed_set {
  a_symbol *first = nullptr;
  a_symbol *last = nullptr;
  unsigned long changes = 0;
  std::vector<a_symbol *> members;
  std::unordered_map<std::uint64_t, std::vector<size_t>> keyed;
  std::vector<size_t> unkeyed;

  void add(a_symbol *f) {
    size_t at = members.size();
    members.push_back(f);
    std::uint64_t key = 0;
    if (params_key(compared_type(f), &key))
      keyed[key].push_back(at);
    else
      unkeyed.push_back(at);
    last = f;
  }
};

std::unordered_map<a_symbol *, a_keyed_set> keyed_sets;

struct a_set_tail {
  a_symbol *first;
  a_symbol *last;
  unsigned long changes;
};
std::unordered_map<a_symbol *, a_set_tail> set_tails;

// Caches a unit builds for itself (forgotten when a precompiled header is restored).
const a_pch_rebuilt_variables overload_key_state = {
    PCH_REBUILT(keyed_sets), PCH_REBUILT(set_tails), PCH_REBUILT(set_changes)};

void all_members(a_symbol *set, std::vector<a_symbol *> *out) {
  for (a_symbol *f = set->kind_data.overload_first; f != nullptr; f = f->next)
    out->push_back(f);
}
} // namespace

void note_overload_set_changed() { ++set_changes; }

a_symbol **overload_set_tail(a_symbol *set) {
  a_symbol **slot = &set->kind_data.overload_first;
  a_symbol *last = nullptr;
  bool remembered = set->kind == sk_overloaded_function && !(set->flags1 & SF1_IS_CLASS_MEMBER);
  if (remembered && *slot != nullptr) {
    auto known = set_tails.find(set);
    if (known != set_tails.end() && known->second.changes == set_changes &&
        known->second.first == *slot) {
      last = known->second.last;
      slot = &last->next;
    }
  }
  while (*slot != nullptr) {
    last = *slot;
    slot = &last->next;
  }
  if (remembered && last != nullptr)
    set_tails[set] = a_set_tail{set->kind_data.overload_first, last, set_changes};
  return slot;
}

void forget_overload_keys() {
  keyed_sets.clear();
  set_tails.clear();
  ++set_changes;
}

void overload_candidates(a_symbol *set, a_type_ptr routine_type, std::vector<a_symbol *> *out) {
  out->clear();
  std::uint64_t key = 0;
  if (set->kind != sk_overloaded_function || (set->flags1 & SF1_IS_CLASS_MEMBER) ||
      secondary_units_exist || language_mode != lm_cplusplus || !params_key(routine_type, &key)) {
    if (set->kind == sk_overloaded_function)
      all_members(set, out);
    else
      out->push_back(set);
    return;
  }
  auto found = keyed_sets.find(set);
  if (found == keyed_sets.end()) {
    all_members(set, out);
    if (out->size() < keyed_from)
      return;
    out->clear();
    found = keyed_sets.emplace(set, a_keyed_set()).first;
  }
  a_keyed_set &keyed = found->second;
  if (keyed.changes != set_changes || keyed.first != set->kind_data.overload_first) {
    keyed = a_keyed_set();
    keyed.changes = set_changes;
    keyed.first = set->kind_data.overload_first;
  }
  // Functions are added at the end of a set.
  for (a_symbol *f = keyed.last != nullptr ? keyed.last->next : keyed.first; f != nullptr; f = f->next)
    keyed.add(f);
  auto same = keyed.keyed.find(key);
  const std::vector<size_t> none;
  const std::vector<size_t> &alike = same != keyed.keyed.end() ? same->second : none;
  // Both lists are in the set's order: merged, they stay in it.
  size_t i = 0, j = 0;
  while (i < alike.size() || j < keyed.unkeyed.size()) {
    if (j == keyed.unkeyed.size() || (i < alike.size() && alike[i] < keyed.unkeyed[j]))
      out->push_back(keyed.members[alike[i++]]);
    else
      out->push_back(keyed.members[keyed.unkeyed[j++]]);
  }
}
