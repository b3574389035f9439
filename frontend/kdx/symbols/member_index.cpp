// Class members by name (see member_index.h).
#include "member_index.h"

#include <string_view>
#include <unordered_map>

#include "pch_heap.h"
#include "precompiled_header.h"
#include "types.h"

#ifdef KDX_CHECK_MEMBER_INDEX
#include <cstdio>
#include <cstdlib>
#endif

namespace {

// Lists shorter than this are walked as they are.
#ifdef KDX_CHECK_MEMBER_INDEX
const size_t indexed_from = 0;
#else
const size_t indexed_from = 16;
#endif

// A symbol seen on a name's lists: the class it is grouped under (null for one that is no
// class member), and whether it is on them now. Entries and groups stay when a symbol leaves
// the lists, so that moving a class's members to the inactive list as its scope closes
// allocates nothing.
struct a_listing {
  const void *cls;
  bool on_lists;
};
struct a_name_index {
  std::unordered_map<a_symbol *, a_listing> listed;
  std::unordered_map<const void *, std::vector<a_symbol *>> members;
};

// The fields of one struct or union by name; not indexed for a type with few fields.
struct a_field_index {
  bool indexed = false;
  std::unordered_map<std::string_view, std::vector<a_field_ptr>> paths;
};

// On the C library heap: a precompiled header keeps none of it.
std::unordered_map<a_symbol_header *, a_name_index> name_indexes;
std::unordered_map<a_type_ptr, a_field_index> field_indexes;
std::unordered_map<a_type_ptr, std::vector<a_base_class_ptr>> direct_bases;
const a_pch_rebuilt_variables member_index_state = {
    PCH_REBUILT(name_indexes), PCH_REBUILT(field_indexes), PCH_REBUILT(direct_bases)};

// Types with fewer fields than this are walked.
const size_t fields_indexed_from = 16;

const std::vector<a_field_ptr> no_path;

// Each named field reached through fields and anonymous members in order, the first of a
// name kept.
void index_fields(a_type_ptr type, std::vector<a_field_ptr> *path, a_field_index *index) {
  for (a_field_ptr f = f_skip_typerefs(type)->variant.class_struct_union.field_list; f != nullptr;
       f = f->next) {
    path->push_back(f);
    if (f->source_corresp.name != nullptr)
      index->paths.emplace(std::string_view(f->source_corresp.name), *path);
    if ((f->is_anonymous_member || f->source_corresp.name == nullptr) &&
        is_class_struct_union_type(f->type))
      index_fields(f->type, path, index);
    path->pop_back();
  }
}

const std::vector<a_symbol *> no_members;

const void *class_of(const a_symbol *s) {
  return (s->flags1 & SF1_IS_CLASS_MEMBER) ? s->parent : nullptr;
}

void group(a_name_index *index, a_symbol *s, const void *cls) {
  if (cls != nullptr)
    index->members[cls].push_back(s);
}

// False when the symbol is not in the group.
bool ungroup(a_name_index *index, a_symbol *s, const void *cls) {
  if (cls == nullptr)
    return true;
  auto g = index->members.find(cls);
  if (g == index->members.end())
    return false;
  std::vector<a_symbol *> &v = g->second;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == s) {
      v[i] = v.back();
      v.pop_back();
      return true;
    }
  return false;
}

a_name_index *index_of(const a_symbol *s) {
  if (name_indexes.empty() || s->header == nullptr)
    return nullptr;
  auto found = name_indexes.find(s->header);
  return found == name_indexes.end() ? nullptr : &found->second;
}

// An index that no longer matches its lists is rebuilt when next asked for.
void drop(a_symbol_header *header, const char *why) {
#ifdef KDX_CHECK_MEMBER_INDEX
  std::fprintf(stderr, "member index of \"%s\": %s\n", header->name, why);
  std::abort();
#else
  (void)why;
#endif
  name_indexes.erase(header);
}

#ifdef KDX_CHECK_MEMBER_INDEX
// The index against the lists themselves.
void check_index(a_symbol_header *header, const a_name_index &index) {
  size_t count = 0;
  for (a_symbol *list : {header->inactive_symbols, header->symbols})
    for (a_symbol *s = list; s != nullptr; s = s->next) {
      ++count;
      auto at = index.listed.find(s);
      if (at == index.listed.end() || !at->second.on_lists)
        drop(header, "a symbol on the lists is not indexed");
      if (at->second.cls != class_of(s))
        drop(header, "a symbol changed its class unnoticed");
    }
  size_t on_lists = 0;
  for (const auto &entry : index.listed)
    on_lists += entry.second.on_lists;
  if (count != on_lists)
    drop(header, "an indexed symbol is not on the lists");
}
#endif

} // namespace

void note_symbol_listed(a_symbol *s) {
  a_name_index *index = index_of(s);
  if (index == nullptr)
    return;
  a_pch_heap_pause pause;
  const void *cls = class_of(s);
  auto at = index->listed.emplace(s, a_listing{cls, true});
  if (!at.second) {
    if (at.first->second.on_lists) {
      drop(s->header, "a symbol listed twice");
      return;
    }
    at.first->second = a_listing{cls, true};
  }
  group(index, s, cls);
}

void note_symbol_unlisted(a_symbol *s) {
  a_name_index *index = index_of(s);
  if (index == nullptr)
    return;
  a_pch_heap_pause pause;
  auto at = index->listed.find(s);
  if (at == index->listed.end() || !at->second.on_lists || !ungroup(index, s, at->second.cls)) {
    drop(s->header, "an unlisted symbol was not indexed");
    return;
  }
  at->second.on_lists = false;
}

void note_symbol_membership_changed(a_symbol *s) {
  a_name_index *index = index_of(s);
  if (index == nullptr)
    return;
  auto at = index->listed.find(s);
  const void *cls = class_of(s);
  if (at == index->listed.end() || !at->second.on_lists || at->second.cls == cls)
    return;
  a_pch_heap_pause pause;
  if (!ungroup(index, s, at->second.cls)) {
    drop(s->header, "a symbol missing from its class's group");
    return;
  }
  group(index, s, cls);
  at->second.cls = cls;
}

void forget_member_index(void) {
  a_pch_heap_pause pause;
  name_indexes.clear();
  field_indexes.clear();
  direct_bases.clear();
}

const std::vector<a_base_class_ptr> *direct_base_classes(a_type_ptr cls) {
  if (!is_class_struct_union_type(cls) || cls->incomplete ||
      cls->variant.class_struct_union.extra_info == nullptr)
    return nullptr;
  auto found = direct_bases.find(cls);
  if (found == direct_bases.end()) {
    a_pch_heap_pause pause;
    found = direct_bases.emplace(cls, std::vector<a_base_class_ptr>()).first;
    for (a_base_class_ptr b = cls->variant.class_struct_union.extra_info->base_classes; b != nullptr;
         b = b->next)
      if (b->is_direct)
        found->second.push_back(b);
  }
  return &found->second;
}

const std::vector<a_field_ptr> *indexed_field_path(a_type_ptr struct_type, a_symbol_header *name) {
  a_type_ptr type = f_skip_typerefs(struct_type);
  if (!is_class_struct_union_type(type) || type->incomplete)
    return nullptr;
  auto found = field_indexes.find(type);
  if (found == field_indexes.end()) {
    size_t count = 0;
    for (a_field_ptr f = type->variant.class_struct_union.field_list;
         f != nullptr && count < fields_indexed_from; f = f->next)
      ++count;
    a_pch_heap_pause pause;
    found = field_indexes.emplace(type, a_field_index()).first;
    if (count < fields_indexed_from)
      return nullptr;
    std::vector<a_field_ptr> path;
    index_fields(type, &path, &found->second);
    found->second.indexed = true;
  }
  const a_field_index &index = found->second;
  if (!index.indexed)
    return nullptr;
  auto at = index.paths.find(std::string_view(name->name, name->length));
  return at == index.paths.end() ? &no_path : &at->second;
}

const std::vector<a_symbol *> *indexed_class_members(a_symbol_header *header, a_type_ptr cls) {
  auto found = name_indexes.find(header);
  if (found == name_indexes.end()) {
    size_t length = 0;
    for (a_symbol *list : {header->inactive_symbols, header->symbols})
      for (a_symbol *s = list; s != nullptr && length < indexed_from; s = s->next)
        ++length;
    if (length < indexed_from)
      return nullptr;
    a_pch_heap_pause pause;
    a_name_index &index = name_indexes[header];
    for (a_symbol *list : {header->inactive_symbols, header->symbols})
      for (a_symbol *s = list; s != nullptr; s = s->next) {
        const void *of = class_of(s);
        index.listed.emplace(s, a_listing{of, true});
        group(&index, s, of);
      }
    found = name_indexes.find(header);
  }
#ifdef KDX_CHECK_MEMBER_INDEX
  check_index(header, found->second);
#endif
  auto g = found->second.members.find(cls);
  return g == found->second.members.end() ? &no_members : &g->second;
}
