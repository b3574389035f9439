// Records that hang off symbols: prototype fix-ups, template supplements and bookkeeping
// records, the position-ordered list of instantiation scopes, queued entity diagnostics
// and the operator-lookup namespaces of classes.
#include "symbol_records.h"

#include <cstring>

#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "mem.h"
#include "scope_stk.h"
#include "stubs.h"

// Allocates and links the side records of symbols, most of them zero-filled storage from region 0.
// Some hang on the symbol's supplement. Others hang on the scope stack: variable-length-array
// fix-ups on the innermost prototype scope, and cache segments and position entries on the
// template scope that innermost_template_scope picks. Fix-ups and cache segments are recycled
// through free lists, which symbol_records_reset empties together with the diagnostic queues. The
// operator-lookup namespaces of a class are built from the finished lists of its direct bases, so
// bases must be handled before the classes derived from them.
#define RECORDS_ASSERT(cond, text)                                                                 \
  ((cond) ? (void)0 : assertion_failed("symbol_tbl", __LINE__, __func__, (text)))

namespace {

// Both free lists are chained through the records' own next fields, so a record must be off its
// former list before it is put here.
a_vla_fixup *vla_fixup_free_list;
a_template_cache_segment *segment_free_list;

// No constructor runs: T has to be a type for which all-zero bytes are a valid start. Fields that
// need another start value, such as token caches, null positions or an index of -1, are set by the
// caller afterwards.
template <typename T> T *cleared_record() {
  T *r = static_cast<T *>(alloc_in_region(0, sizeof(T)));
  std::memset(static_cast<void *>(r), 0, sizeof(T));
  return r;
}

// Queued diagnostics per entity.
struct an_entity_queue {
  an_entity_queue *next;
  // Compared by address alone, so the same pointer must be used to queue and to look up.
  void *entity;
  a_pending_entity_diagnostic *first;
  // Kept so that an append needs no walk and diagnostics come out in the order they were queued.
  a_pending_entity_diagnostic *last;
};
an_entity_queue *entity_queues;

// Linear search over all queues. With make false a lookup leaves no empty queue behind; with make
// true a missing queue is created and put at the head, so the result is not null.
an_entity_queue *queue_of(void *entity, a_boolean make) {
  for (an_entity_queue *q = entity_queues; q != nullptr; q = q->next)
    if (q->entity == entity)
      return q;
  if (!make)
    return nullptr;
  an_entity_queue *q = cleared_record<an_entity_queue>();
  q->entity = entity;
  q->next = entity_queues;
  entity_queues = q;
  return q;
}

// The innermost template instantiation scope, else the innermost template declaration
// scope; -1 when neither is open.
int innermost_template_scope() {
  // An instantiation scope wins even over a template declaration scope pushed later: with an
  // instantiation at index 3 and a declaration at 5 the result is 3. Index 0 never counts as an
  // instantiation, and an entry of another kind at the index falls through to the declaration
  // scope.
  if (instantiation_scope_index > 0 &&
      scope_entry(instantiation_scope_index)->kind == ssk_template_instantiation)
    return instantiation_scope_index;
  return template_decl_scope_index;
}

// Looks through typerefs first, because the symbol wanted is that of the underlying type and not
// the one of a typedef naming it. Null for a null type.
a_symbol *class_symbol_of_type(a_type_ptr type) {
  while (type != nullptr && type->kind == tk_typeref)
    type = type->variant.typeref.type;
  return type != nullptr ? type->source_corresp.symbol : nullptr;
}

} // namespace

// Forgets the list heads without releasing anything; the records themselves belong to the region
// they were allocated in. Lists that hang on scope entries or symbols are not touched.
void symbol_records_reset(void) {
  vla_fixup_free_list = nullptr;
  segment_free_list = nullptr;
  entity_queues = nullptr;
}

// ---------------------------------------------------------------------------------------
// Variable-length-array fix-ups
// ---------------------------------------------------------------------------------------
a_vla_fixup *add_vla_fixup_entry(a_type_ptr array_type, an_expr_node_ptr expr,
                                 a_symbol *param_symbol, const a_source_position *pos) {
  // The entry is stored on the innermost scope, so the call has to come while the prototype scope
  // is still on top of the stack.
  if (scope_stk_top < 0 || innermost_scope()->kind != ssk_function_prototype)
    internal_error("add_vla_fixup_entry: not func-prototype scope");
  if (expr == nullptr)
    internal_error("add_vla_fixup_entry: NULL expr node");
  // Exactly one of the two targets is given: an array type, or a parameter symbol when the array
  // type is null. Both or neither is an internal error.
  if (array_type == nullptr) {
    if (param_symbol == nullptr || param_symbol->kind != sk_parameter)
      internal_error("add_vla_fixup_entry: bad parameter symbol");
  } else if (param_symbol != nullptr || array_type->kind != tk_array) {
    internal_error("add_vla_fixup_entry: bad array type");
  }
  // A recycled entry still holds its old contents and is not cleared, so each field is assigned
  // below. A field added to the record must be assigned here too.
  a_vla_fixup *e = vla_fixup_free_list;
  if (e != nullptr)
    vla_fixup_free_list = e->next;
  else
    e = static_cast<a_vla_fixup *>(alloc_in_region(0, sizeof(a_vla_fixup)));
  e->next = nullptr;
  e->array_type = array_type;
  e->expr = expr;
  e->param_symbol = param_symbol;
  e->position = *pos;
  a_scope_stack_entry *scope = innermost_scope();
  a_vla_fixup *last = static_cast<a_vla_fixup *>(scope->vla_fixups);
  if (last == nullptr) {
    scope->vla_fixups = e;
    // Null tells the caller that the new entry is the head of the scope's list; otherwise the
    // entry before it is returned. Either way the caller can find the new entry, or later cut the
    // list at this point.
    return nullptr;
  }
  while (last->next != nullptr)
    last = last->next;
  last->next = e;
  return last;
}

// Takes a whole chain at once: the walk finds its last entry so that the old free list can be
// joined behind it. The caller must drop its own pointers to the chain, since the entries will be
// handed out again.
void free_vla_fixup_list(a_vla_fixup *first) {
  if (first == nullptr)
    return;
  a_vla_fixup *last = first;
  while (last->next != nullptr)
    last = last->next;
  last->next = vla_fixup_free_list;
  vla_fixup_free_list = first;
}

// ---------------------------------------------------------------------------------------
// Template supplements and bookkeeping records
// ---------------------------------------------------------------------------------------
a_template_symbol_supplement *alloc_template_symbol_supplement(a_symbol_kind kind) {
  // Class and class template kinds are accepted but need nothing beyond the common cache; the
  // switch serves to reject kinds that have no template supplement.
  switch (kind) {
  case sk_class_or_struct_tag:
  case sk_union_tag:
  case sk_static_data_member:
  case sk_member_function:
  case sk_routine:
  case sk_class_template:
  case sk_function_template:
    break;
  default:
    internal_error("alloc_template_symbol_supplement: bad symbol kind");
  }
  a_template_symbol_supplement *s = cleared_record<a_template_symbol_supplement>();
  init_token_cache(&s->cache, 0);
  // Just the variant part that belongs to the kind is set up. Reading the routine part of a static
  // data member's supplement, or the reverse, would find caches that were never initialized for
  // that use.
  if (kind == sk_static_data_member) {
    init_token_cache(&s->variant.variable_part.second_cache, 0);
  } else if (kind == sk_member_function || kind == sk_routine || kind == sk_function_template) {
    s->variant.routine_part.decl_state = decl_parse_state_template;
    init_token_cache(&s->variant.routine_part.further_cache, 0);
  }
  return s;
}

a_routine_symbol_supplement *alloc_routine_symbol_supplement(void) {
  a_routine_symbol_supplement *s = cleared_record<a_routine_symbol_supplement>();
  // The null position is assigned explicitly, so the code does not depend on it being all zero
  // bytes.
  s->positions[0] = s->positions[1] = null_source_position;
  return s;
}

// Adds a segment at the end of the list of the current template scope, so the list keeps the order
// of the calls. The symbol and data pointers are stored as given.
a_template_cache_segment *alloc_template_cache_segment(a_symbol *symbol, void *data) {
  int index = innermost_template_scope();
  if (index < 0)
    internal_error("alloc_template_cache_segment: not in prototype instantiation");
  a_scope_stack_entry *scope = scope_entry(index);
  // The helper checks the kind of an instantiation scope but not of a declaration scope, so the
  // kind is tested again before anything is hung on the entry.
  if (scope->kind != ssk_template_instantiation && scope->kind != ssk_template_declaration)
    internal_error("alloc_template_cache_segment: not in prototype instantiation");
  a_template_cache_segment *s = segment_free_list;
  if (s != nullptr)
    segment_free_list = s->next;
  else
    s = static_cast<a_template_cache_segment *>(alloc_in_region(0, sizeof *s));
  // Needed for recycled segments as well as new ones: a stale next pointer would join the scope's
  // list to the free list.
  std::memset(static_cast<void *>(s), 0, sizeof *s);
  s->symbol = symbol;
  s->data = data;
  // The scope entry holds the head as an untyped pointer. Working on the address of the link lets
  // an empty list and a filled one be extended by the same assignment.
  a_template_cache_segment **tail =
      reinterpret_cast<a_template_cache_segment **>(&scope->template_cache_segments);
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = s;
  return s;
}

// Overwrites next and does not unlink the segment from a scope's list. A caller that frees a whole
// list must read next before each call and abandon the list's head afterwards.
void free_template_cache_segment(a_template_cache_segment *segment) {
  segment->next = segment_free_list;
  segment_free_list = segment;
}

a_token_cache *alloc_token_cache_holder(void) {
  a_token_cache *c = cleared_record<a_token_cache>();
  init_token_cache(c, 0);
  return c;
}

a_template_argument_info *alloc_template_argument_info(void) {
  a_template_argument_info *i = cleared_record<a_template_argument_info>();
  // Set to -1 so that an index not yet assigned differs from index 0.
  i->index = -1;
  return i;
}

void **alloc_cleared_triple(void) {
  void **t = static_cast<void **>(alloc_in_region(0, 3 * sizeof(void *)));
  t[0] = t[1] = t[2] = nullptr;
  return t;
}

an_instantiation_list_entry *alloc_instantiation_list_entry(void) {
  return cleared_record<an_instantiation_list_entry>();
}

// Chooses the IL entity by the parameter's kind: a constant for a nontype parameter, a type for a
// type parameter, the IL template for a template parameter. The last may be null when the symbol
// has no supplement or no IL template yet, so users of the entry must allow for that.
a_template_param_entry *alloc_template_param_entry(a_symbol *symbol) {
  a_template_param_entry *e = cleared_record<a_template_param_entry>();
  switch (symbol->kind) {
  case sk_constant:
    e->entity = symbol->kind_data.constant;
    break;
  case sk_type:
    e->entity = symbol->kind_data.type;
    break;
  case sk_class_template:
    e->entity = symbol->kind_data.template_supplement != nullptr
                    ? symbol->kind_data.template_supplement->il_template
                    : nullptr;
    break;
  default:
    internal_error("alloc_template_param_entry: bad symbol kind");
  }
  e->symbol = symbol;
  init_token_cache(&e->cache, 0);
  init_token_cache(&e->second_cache, 0);
  return e;
}

// ---------------------------------------------------------------------------------------
// Position-ordered list
// ---------------------------------------------------------------------------------------
namespace {

// Both list functions go through here, so they work on the same scope as long as the scope stack
// has not changed between them. The scope must already carry its template information.
a_scope_stack_entry *position_list_scope() {
  int index = innermost_template_scope();
  if (index < 0)
    internal_error("position list: no instantiation scope");
  a_scope_stack_entry *scope = scope_entry(index);
  if (scope->template_info == nullptr)
    internal_error("position list: no template information");
  return scope;
}

// Orders by key1 and then by key2: (2,5) is before (2,7), and (2,7) is before (3,0). Equal keys
// are not before each other.
a_boolean key_before(const a_position_entry *e, unsigned long key1, unsigned long key2) {
  return e->key1 < key1 || (e->key1 == key1 && e->key2 < key2);
}

} // namespace

// Inserts in key order, searching from the end, so entries that arrive in ascending order need no
// walk. With (1,0) and (3,0) in the list, (2,0) steps back over (3,0) and lands behind (1,0). An
// entry with an equal key goes behind those already there.
void add_position_entry(void *value, unsigned long key1, unsigned long key2) {
  a_scope_stack_entry *scope = position_list_scope();
  // References to the scope's untyped slots, so the assignments below update the scope entry
  // itself.
  a_position_entry *&first = reinterpret_cast<a_position_entry *&>(scope->position_list[0]);
  a_position_entry *&last = reinterpret_cast<a_position_entry *&>(scope->position_list[1]);
  a_position_entry *&cursor = reinterpret_cast<a_position_entry *&>(scope->position_list[2]);
  a_position_entry *e = cleared_record<a_position_entry>();
  e->key1 = key1;
  e->key2 = key2;
  e->value = value;
  // The entry goes behind the last entry whose key is not above it.
  a_position_entry *after = last;
  while (after != nullptr && key_before(e, after->key1, after->key2))
    after = after->prev;
  e->prev = after;
  // With nothing before it the new entry precedes the old head. In an empty list that head is
  // null, and both first and last are then set to the entry.
  e->next = after != nullptr ? after->next : first;
  if (e->next != nullptr)
    e->next->prev = e;
  else
    last = e;
  if (after != nullptr)
    after->next = e;
  else
    first = e;
  // The next search starts at the new entry.
  cursor = e;
}

// Searches from where the last search or insertion ended, which keeps lookups of nearby keys
// short. It steps back while the entry is above the key, then forward while it is below. Among
// entries with equal keys, the one returned depends on the side from which the search arrives.
a_position_entry *find_position_entry(unsigned long key1, unsigned long key2) {
  a_scope_stack_entry *scope = position_list_scope();
  a_position_entry *first = static_cast<a_position_entry *>(scope->position_list[0]);
  a_position_entry *&cursor = reinterpret_cast<a_position_entry *&>(scope->position_list[2]);
  a_position_entry *e = cursor != nullptr ? cursor : first;
  if (e == nullptr)
    return nullptr;
  // Move from the last position towards the key.
  while (e->prev != nullptr && !key_before(e, key1, key2) && !(e->key1 == key1 && e->key2 == key2))
    e = e->prev;
  while (e->next != nullptr && key_before(e, key1, key2))
    e = e->next;
  // The cursor moves even on a miss. With keys 1, 4 and 9 and the cursor at 9, a search for 5
  // steps back to 4, forward to 9, returns null and leaves the cursor at 9.
  cursor = e;
  return e->key1 == key1 && e->key2 == key2 ? e : nullptr;
}

// ---------------------------------------------------------------------------------------
// Templates and their instances
// ---------------------------------------------------------------------------------------
a_symbol *corresp_prototype_for_class_symbol(a_symbol *class_symbol) {
  if (class_symbol->kind != sk_class_or_struct_tag && class_symbol->kind != sk_union_tag)
    internal_error("corresp_prototype_for_class_symbol: bad symbol kind");
  a_class_symbol_supplement *info = class_symbol->supplement.class_info;
  // The template link is what marks an instance, and an instance without a prototype is an
  // internal error.
  if (info->class_template == nullptr)
    return nullptr; // not an instance, or a prototype itself
  if (info->prototype == nullptr)
    internal_error("no corresponding prototype symbol for instance");
  return info->prototype;
}

// For an instance this is the template it came from; for a class without a template link it is
// whatever the prototype field holds, which may be null. The symbol must be a class or union tag,
// as the supplement is read without a check.
a_symbol *template_symbol_for_class_symbol(a_symbol *class_symbol) {
  a_class_symbol_supplement *info = class_symbol->supplement.class_info;
  return info->class_template != nullptr ? info->class_template : info->prototype;
}

void *get_template_info_for_symbol(a_symbol *symbol) {
  switch (symbol->kind) {
  case sk_class_or_struct_tag:
  case sk_union_tag:
    return symbol->supplement.class_info->template_info;
  // Static data members and member functions share the routine supplement, which is made on demand
  // and can be absent. The class and template cases expect their supplement to exist.
  case sk_static_data_member:
  case sk_member_function:
    return symbol->supplement.routine_info != nullptr
               ? static_cast<a_routine_symbol_supplement *>(symbol->supplement.routine_info)
                     ->template_info
               : nullptr;
  case sk_class_template:
  case sk_function_template:
    return symbol->kind_data.template_supplement->template_info;
  default:
    // Other kinds, a nonmember routine among them, yield null and not an error.
    return nullptr;
  }
}

a_symbol *class_template_of_instance_symbol(a_symbol *symbol) {
  if (symbol == nullptr || (symbol->kind != sk_class_or_struct_tag && symbol->kind != sk_union_tag))
    return nullptr;
  return symbol->supplement.class_info->class_template;
}

a_symbol *class_template_of_instance_type(a_type_ptr class_type) {
  return class_template_of_instance_symbol(class_symbol_of_type(class_type));
}

// The new tag symbol shares the type, name header, position, scope number and parent of the given
// symbol, and its class_template link points back at that symbol. That link makes
// class_template_of_instance_symbol find it.
a_symbol *make_template_class_symbol(a_symbol *template_symbol) {
  a_type_ptr type = template_symbol->kind == sk_type ||
                            template_symbol->kind == sk_class_or_struct_tag ||
                            template_symbol->kind == sk_union_tag
                        ? template_symbol->kind_data.type
                        : nullptr;
  while (type != nullptr && type->kind == tk_typeref)
    type = type->variant.typeref.type;
  if (type == nullptr ||
      !(type->kind == tk_class || type->kind == tk_struct || type->kind == tk_union))
    internal_error("make_template_class_symbol: bad type kind");
  a_symbol *s = make_symbol(type->kind == tk_union ? sk_union_tag : sk_class_or_struct_tag,
                            template_symbol->header, &template_symbol->decl_position);
  s->kind_data.type = type;
  s->supplement.class_info->class_template = template_symbol;
  s->scope_number = template_symbol->scope_number;
  s->parent = template_symbol->parent;
  if (template_symbol->flags1 & SF1_IS_CLASS_MEMBER)
    s->flags1 |= SF1_IS_CLASS_MEMBER;
  return s;
}

a_symbol *make_instance_routine_symbol(a_symbol *template_symbol, const a_source_position *pos,
                                       a_type_ptr type) {
  a_boolean member = (template_symbol->flags1 & SF1_IS_CLASS_MEMBER) != 0;
  a_symbol_header *header = template_symbol->header;
  a_routine_ptr prototype_routine = nullptr;
  if (template_symbol->kind_data.template_supplement != nullptr &&
      template_symbol->kind_data.template_supplement->il_template != nullptr)
    prototype_routine = static_cast<a_routine_ptr>(
        template_symbol->kind_data.template_supplement->il_template->prototype);
  // A conversion function is named by the type it converts to, so an instance cannot reuse the
  // template's header: an instance of operator T with T as int is named operator int. The type
  // argument is read in this case alone and must be the routine type itself, not a typeref to it.
  if (prototype_routine != nullptr && prototype_routine->special_kind == 3)
    header = conversion_function_name_header(type->variant.routine.return_type);
  a_symbol *s = make_symbol(member ? sk_member_function : sk_routine, header, pos);
  s->scope_number = template_symbol->scope_number;
  s->parent = template_symbol->parent;
  if (member)
    s->flags1 |= SF1_IS_CLASS_MEMBER;
  return s;
}

// Unlike make_instance_routine_symbol, this ties the symbol to a given routine. It links the
// symbol back to the one it was made from and marks the routine as a template instance, with its
// arguments derived from the parameter list.
a_symbol *make_instance_member_function_symbol(a_symbol *routine_symbol, a_routine_ptr routine,
                                               a_template_param_ptr params) {
  a_boolean member = (routine_symbol->flags1 & SF1_IS_CLASS_MEMBER) != 0;
  a_symbol *s = make_symbol(member ? sk_member_function : sk_routine, routine_symbol->header,
                            &routine_symbol->decl_position);
  s->scope_number = routine_symbol->scope_number;
  s->parent = routine_symbol->parent;
  if (member)
    s->flags1 |= SF1_IS_CLASS_MEMBER;
  s->kind_data.routine = routine;
  a_routine_symbol_supplement *info = alloc_routine_symbol_supplement();
  info->member_function = routine_symbol;
  s->supplement.routine_info = info;
  routine->template_args = template_args_from_params(params);
  routine->template_instance = 1;
  return s;
}

a_symbol *make_member_function_template_symbol(a_symbol *member) {
  a_type_ptr cls = static_cast<a_type_ptr>(member->parent);
  // The parent is a class type just for class members, so it is not followed unless the flag says
  // so.
  a_symbol *class_symbol =
      (member->flags1 & SF1_IS_CLASS_MEMBER) ? class_symbol_of_type(cls) : nullptr;
  if (class_symbol == nullptr || template_symbol_for_class_symbol(class_symbol) == nullptr)
    internal_error("make_member_function_template_symbol: real class member");
  a_routine_symbol_supplement *info =
      static_cast<a_routine_symbol_supplement *>(member->supplement.routine_info);
  if (info == nullptr) {
    info = alloc_routine_symbol_supplement();
    member->supplement.routine_info = info;
  }
  // The template symbol is made once and kept in the member's supplement; later calls return the
  // same one, so it can be compared by address.
  if (info->function_template == nullptr) {
    a_symbol *t = make_symbol(sk_function_template, member->header, &member->decl_position);
    t->scope_number = member->scope_number;
    t->parent = member->parent;
    t->flags1 |= SF1_IS_CLASS_MEMBER;
    info->function_template = t;
  }
  return info->function_template;
}

// Safe to call for any symbol: a nonmember, or a member that already has a companion, is left
// alone.
void make_companion_if_needed(a_symbol *symbol) {
  if (!(symbol->flags1 & SF1_IS_CLASS_MEMBER) || symbol->companion != nullptr)
    return;
  // A companion is considered while a template declaration scope is open, or while the innermost
  // scope is itself the access-check scope and defers its checks. A deferring scope further down
  // the stack does not count.
  a_boolean context = template_decl_scope_index != -1 ||
                      (scope_stk_top >= 0 && access_check_scope_index == scope_stk_top &&
                       (innermost_scope()->flags2 & SF2E_DEFERRING_ACCESS_CHECKS));
  if (!context)
    return;
  a_symbol *class_symbol = class_symbol_of_type(static_cast<a_type_ptr>(symbol->parent));
  // The class decides last: its supplement must carry the flag that asks for companions, and the
  // kind is tested first because that supplement belongs to class and union tags.
  if (class_symbol == nullptr ||
      (class_symbol->kind != sk_class_or_struct_tag && class_symbol->kind != sk_union_tag) ||
      !(class_symbol->supplement.class_info->flags & CSF_NEEDS_COMPANIONS))
    return;
  make_member_companion(symbol);
}

// ---------------------------------------------------------------------------------------
// Queued entity diagnostics
// ---------------------------------------------------------------------------------------
void add_pending_entity_diagnostic(void *entity, an_error_code number,
                                   const a_source_position *pos) {
  an_entity_queue *q = queue_of(entity, true);
  a_pending_entity_diagnostic *d = cleared_record<a_pending_entity_diagnostic>();
  // The position is copied, so the caller's may be a temporary.
  d->position = *pos;
  d->number = number;
  if (q->last == nullptr)
    q->first = d;
  else
    q->last->next = d;
  q->last = d;
}

a_pending_entity_diagnostic *pending_entity_diagnostics(void *entity) {
  an_entity_queue *q = queue_of(entity, false);
  return q != nullptr ? q->first : nullptr;
}

// Without as_errors the severity is strict_severity in strict mode and 2 otherwise, and 2 means
// that nothing is issued. The queue is not emptied, so a second call reports the same diagnostics
// again.
void report_pending_entity_diagnostics(void *entity, a_boolean as_errors) {
  int severity = as_errors ? es_error : (strict ? strict_severity : 2);
  if (severity == 2)
    return;
  for (a_pending_entity_diagnostic *d = pending_entity_diagnostics(entity); d != nullptr;
       d = d->next)
    diag_at_pos(severity, d->number, &d->position);
}

// ---------------------------------------------------------------------------------------
// Operator-lookup namespaces
// ---------------------------------------------------------------------------------------
namespace {

// Returns a reference to the head so that callers can reset it or take its address for appending.
a_pair_entry *&operator_list(a_class_symbol_supplement *info) {
  return reinterpret_cast<a_pair_entry *&>(info->operator_lookup_namespaces);
}

// The namespace around a class, through its enclosing classes (null: the global one).
a_namespace_ptr enclosing_namespace_of_class(a_type_ptr cls) {
  while (cls != nullptr && cls->source_corresp.is_class_member)
    cls = static_cast<a_type_ptr>(cls->source_corresp.parent);
  return cls != nullptr ? static_cast<a_namespace_ptr>(cls->source_corresp.parent) : nullptr;
}

a_class_symbol_supplement *class_info_of(a_type_ptr type) {
  a_symbol *s = class_symbol_of_type(type);
  if (s == nullptr || (s->kind != sk_class_or_struct_tag && s->kind != sk_union_tag))
    return nullptr;
  return s->supplement.class_info;
}

} // namespace

// Appends unless the namespace is already listed, so the first mention fixes its place. A null
// namespace stands for the global one and is a real entry, listed at most once like the others.
void add_operator_lookup_namespace(a_class_symbol_supplement *info, a_namespace_ptr ns) {
  a_pair_entry **tail = &operator_list(info);
  for (; *tail != nullptr; tail = &(*tail)->next)
    if ((*tail)->pointer == ns)
      return;
  a_pair_entry *e = alloc_pair_entry(0);
  e->next = nullptr;
  e->pointer = ns;
  *tail = e;
}

void determine_operator_lookup_namespace(a_type_ptr class_type) {
  a_type_ptr cls = class_type;
  while (cls != nullptr && cls->kind == tk_typeref)
    cls = cls->variant.typeref.type;
  if (cls == nullptr || (cls->kind != tk_class && cls->kind != tk_struct && cls->kind != tk_union))
    internal_error("deterine_operator_lookup_namespace: type is not class type");
  a_class_symbol_supplement *info = class_info_of(cls);
  if (info == nullptr)
    return;
  // The list is rebuilt from nothing, so a repeated call does not keep namespaces from an earlier
  // one.
  operator_list(info) = nullptr;
  a_base_class_ptr first_base = nullptr;
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  if (extra != nullptr)
    for (a_base_class_ptr b = extra->base_classes; b != nullptr; b = b->next)
      if (b->is_direct) {
        first_base = b;
        break;
      }
  // Without a direct base the class contributes just its own enclosing namespace.
  if (first_base == nullptr) {
    add_operator_lookup_namespace(info, enclosing_namespace_of_class(cls));
    return;
  }
  a_class_symbol_supplement *first_info = class_info_of(first_base->type);
  if (first_info != nullptr)
    for (a_pair_entry *e = operator_list(first_info); e != nullptr; e = e->next)
      add_operator_lookup_namespace(info, static_cast<a_namespace_ptr>(e->pointer));
  // The class's own namespace comes after those of its first direct base and before those of the
  // others. For a class in N with bases from P and Q, in that order, the list is P, N, Q; if the
  // second base is from N too, it is P, N.
  add_operator_lookup_namespace(info, enclosing_namespace_of_class(cls));
  for (a_base_class_ptr b = first_base->next; b != nullptr; b = b->next) {
    // Indirect bases are skipped because the direct base's own list already carries the namespaces
    // it took from them.
    if (!b->is_direct)
      continue;
    a_class_symbol_supplement *base_info = class_info_of(b->type);
    if (base_info == nullptr)
      continue;
    for (a_pair_entry *e = operator_list(base_info); e != nullptr; e = e->next)
      add_operator_lookup_namespace(info, static_cast<a_namespace_ptr>(e->pointer));
  }
}
