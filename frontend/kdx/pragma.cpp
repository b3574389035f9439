// Pending pragmas: allocation and reuse of the records, the list of pragmas read before
// the current token, and their hand-over to the construct that follows.
#include "pragma.h"

#include <cstring>
#include <string>
#include <vector>

#include "error.h"
#include "fe_options.h"

a_pragma_kind_description *pragma_kind_table[pk_last];
a_pragma_kind_description *pragma_kind_descriptions;
a_pending_pragma *pending_pragma_list;
a_pending_pragma *curr_construct_pragmas;

namespace {

a_pending_pragma *pending_pragma_free_list;

// Descriptions standing in for kinds that no registration has made (yet).
a_pragma_kind_description unregistered_kinds[pk_last];

// Upper-case spellings that share the description of another kind.
const struct {
  int kind, shared;
} shared_descriptions[] = {
    {60, 59},   {62, 61},   {65, 64},   {66, 45},   {68, 67},   {70, 69},   {73, 72},
    {75, 74},   {77, 76},   {79, 27},   {81, 80},   {83, 82},   {85, 84},   {87, 86},
    {89, 88},   {91, 90},   {93, 92},   {95, 94},   {97, 96},   {99, 98},   {120, 119},
    {133, 132}, {145, 144}, {147, 146}, {149, 148}, {151, 150}, {153, 152}, {155, 154},
    {157, 156}, {159, 158}, {161, 160}, {163, 162}, {71, 32},   {182, 32},  {183, 32},
    {131, 130}};

void append_to(a_pending_pragma **list, a_pending_pragma *pragma) {
  pragma->next = nullptr;
  a_pending_pragma **p = list;
  while (*p != nullptr)
    p = &(*p)->next;
  *p = pragma;
}

a_pending_pragma *new_record() {
  a_pending_pragma *p = pending_pragma_free_list;
  if (p != nullptr)
    pending_pragma_free_list = p->next;
  else
    p = new a_pending_pragma;
  return p;
}

} // namespace

a_pragma_kind_description *pragma_kind_description(int kind) {
  if (kind <= pk_none || kind >= pk_last)
    return nullptr;
  if (pragma_kind_table[kind] != nullptr)
    return pragma_kind_table[kind];
  a_pragma_kind_description *d = &unregistered_kinds[kind];
  d->kind = static_cast<a_byte>(kind);
  d->binding = pbk_next_construct;
  d->misplacement_severity = es_suppressed;
  return d;
}

a_pending_pragma *alloc_pending_pragma(a_pragma_kind_description *description) {
  a_pending_pragma *p = new_record();
  std::memset(static_cast<void *>(p), 0, sizeof *p);
  init_token_cache(&p->tokens, 1);
  p->description = description;
  p->name_position = p->directive_position = null_source_position;
  p->flags = ppf_owns_tokens;
  if (description == nullptr)
    return p;
  int kind = description->kind;
  if (kind == pk_none || kind == pk_fixed_section || kind >= pk_last)
    internal_error("alloc_pending_pragma: bad pragma kind");
  if (kind == pk_asm || kind == pk_asm_upper) {
    if (pragma_kind_table[pk_asm] != nullptr)
      p->description = pragma_kind_table[pk_asm];
    return p;
  }
  for (const auto &s : shared_descriptions) {
    if (s.kind != kind)
      continue;
    if (pragma_kind_table[s.shared] != nullptr)
      p->description = pragma_kind_table[s.shared];
    break;
  }
  return p;
}

void append_curr_token_pragma(a_pending_pragma *pragma) {
  append_to(&pending_pragma_list, pragma);
  cached_tokens_pending = 1;
}

a_pending_pragma *add_pending_pragma(int kind, const a_source_position *position) {
  a_pending_pragma *p = alloc_pending_pragma(pragma_kind_description(kind));
  p->name_position = p->directive_position = *position;
  append_curr_token_pragma(p);
  return p;
}

a_pending_pragma *copy_pragma_list(const a_pending_pragma *list) {
  a_pending_pragma *first = nullptr;
  a_pending_pragma **tail = &first;
  for (const a_pending_pragma *p = list; p != nullptr; p = p->next) {
    a_pending_pragma *copy = new_record();
    *copy = *p;
    copy->next = nullptr;
    copy->flags &= ~ppf_owns_tokens;
    *tail = copy;
    tail = &copy->next;
  }
  return first;
}

void free_pragma(a_pending_pragma *pragma) {
  if (pragma->flags & ppf_owns_tokens)
    clear_token_cache(&pragma->tokens);
  pragma->next = pending_pragma_free_list;
  pending_pragma_free_list = pragma;
}

void free_pragma_list(a_pending_pragma *list) {
  while (list != nullptr) {
    a_pending_pragma *next = list->next;
    free_pragma(list);
    list = next;
  }
}

a_pending_pragma *take_pending_pragma_list() {
  a_pending_pragma *list = pending_pragma_list;
  pending_pragma_list = nullptr;
  return list;
}

void restore_pending_pragma_list(a_pending_pragma *list) {
  if (list == nullptr)
    return;
  a_pending_pragma *rest = pending_pragma_list;
  pending_pragma_list = list;
  if (rest != nullptr) {
    a_pending_pragma *last = list;
    while (last->next != nullptr)
      last = last->next;
    last->next = rest;
  }
  cached_tokens_pending = 1;
}

// Immediate kinds run now. Every other pragma is kept, in order, for the construct that
// follows: until the pragma kinds and the parsers' binding operations exist, nothing
// claims them, so none is reported as misplaced here.
void process_curr_token_pragmas() {
  a_pending_pragma *list = take_pending_pragma_list();
  while (list != nullptr) {
    a_pending_pragma *p = list;
    list = list->next;
    const a_pragma_kind_description *d = p->description;
    if (d != nullptr && d->binding == pbk_immediate) {
      if (d->handler != nullptr)
        d->handler(p, nullptr, nullptr);
      free_pragma(p);
      continue;
    }
    if (d != nullptr && d->binding != pbk_next_construct && d->binding != pbk_scope)
      internal_error("process_curr_token_pragmas: bad binding kind");
    append_to(&curr_construct_pragmas, p);
  }
}

a_pending_pragma *take_curr_construct_pragmas() {
  a_pending_pragma *list = curr_construct_pragmas;
  curr_construct_pragmas = nullptr;
  return list;
}

a_pending_pragma *add_pragma_directive(const std::vector<a_pp_token> &line,
                                       const std::string &arguments) {
  a_pending_pragma *p = alloc_pending_pragma(nullptr);
  p->directive_position = line[0].pos;
  p->name_position = line.size() > 1 ? line[1].pos : line[0].pos;
  if (line.size() > 1 && line[1].kind == tok_identifier)
    p->name = strdup(line[1].text.c_str());
  p->argument_text = strdup(arguments.c_str());
  for (size_t i = 2; i < line.size(); ++i) {
    last_tsn += 2;
    a_cached_token *t = make_cached_token(line[i].kind, last_tsn, &line[i].pos);
    set_cached_token_text(t, line[i].text.data(), line[i].text.size());
    append_cached_token(&p->tokens, t);
  }
  a_cached_token *end = make_cached_token(tok_end_of_source, 0, &line.back().pos);
  append_cached_token(&p->tokens, end);
  append_curr_token_pragma(p);
  return p;
}

void pragma_unit_init() {
  free_pragma_list(pending_pragma_list);
  free_pragma_list(curr_construct_pragmas);
  pending_pragma_list = curr_construct_pragmas = nullptr;
}
