// C++ object lifetimes: the lifetime stack and tree, binding to the entities that end them,
// the usefulness rules that decide which lifetimes stay, and the destruction lists.
//
// Kinds and the entities each may be bound to:
//   olk_global_static      the file scope
//   olk_block              a block, condition or function scope, a block supplement, a
//                          local-static initialiser
//   olk_block_after_label  a switch clause or a statement (no slot points back)
//   olk_function_static    a function scope (made on demand, never pushed)
//   olk_expr_temporary     an enk_object_lifetime node, a block supplement, a dynamic
//                          initialisation
//   olk_try_block          a try supplement or a block supplement
#include "object_lifetimes.h"

#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "il_walk.h"
#include "types.h"

// Top of the lifetime stack. The entries below it are reached through the parent links, so pushes
// and pops must nest strictly: pop_object_lifetime can only return to the parent recorded at the
// push. Null means that nothing is pushed.
an_object_lifetime_ptr curr_object_lifetime;
// Optional. While it returns true, register_destruction_for_dynamic_init puts the initialisation
// on no list and does not set needs_destruction.
a_boolean (*destructions_suppressed_hook)(void);
// Optional; called as the last step of a push, when the lifetime is already linked, bound (if an
// entity was given) and current. The flag tells whether the entity is a function scope.
void (*object_lifetime_pushed_hook)(an_object_lifetime_ptr, a_boolean);
// Optional. The second argument is the lifetime that survives the pop: the popped one itself when
// it is kept, its parent (possibly null) when it is dissolved. The flag marks a function body.
void (*object_lifetime_popped_hook)(an_object_lifetime_ptr, an_object_lifetime_ptr, a_boolean);

namespace {

// Since __LINE__ is expanded here, the reported position is the same for all callers; the function
// name and the text are what identify the failed check. Callers rely on the call not returning and
// go on without a return of their own.
[[noreturn]] void lifetime_error(const char *function, const char *text) {
  assertion_failed(__FILE__, __LINE__, function, text);
}

// Whether the lifetime has a child with a destruction that must run.
a_boolean child_has_needed_destruction(an_object_lifetime_ptr lifetime) {
  // Only direct children are examined; a needed destruction deeper in the tree does not count.
  for (an_object_lifetime_ptr c = lifetime->children; c != nullptr; c = c->next_sibling)
    for (a_dynamic_init_ptr d = c->destructions; d != nullptr; d = d->next_destruction)
      if (d->needs_destruction)
        return true;
  return false;
}

a_boolean has_needed_destruction(an_object_lifetime_ptr lifetime) {
  for (a_dynamic_init_ptr d = lifetime->destructions; d != nullptr; d = d->next_destruction)
    if (d->needs_destruction)
      return true;
  return false;
}

// The body lifetime of a constructor must stay when exceptions may leave it with parts
// constructed (the class code sets the class supplement's word).
a_boolean is_constructor_needing_lifetime(an_il_scope_ptr scope) {
  a_routine_ptr routine = scope->assoc.routine;
  if (routine == nullptr || routine->special_kind != 1 || routine->type == nullptr)
    return false;
  a_routine_type_supplement_ptr extra = routine->type->variant.routine.extra_info;
  a_type_ptr cls = extra != nullptr ? extra->class_type : nullptr;
  // The kind is tested before the variant is read, because class_struct_union applies to these
  // three kinds only. A missing type, class or supplement ends in false.
  a_class_type_supplement_ptr class_extra =
      cls != nullptr && (cls->kind == tk_class || cls->kind == tk_struct || cls->kind == tk_union)
          ? cls->variant.class_struct_union.extra_info
          : nullptr;
  return class_extra != nullptr && class_extra->constructor_lifetime_needed != 0;
}

// The free list that recycles lifetimes of the kind of memory an entry lies in.
an_object_lifetime_ptr *free_list_for(a_boolean file_scope_memory) {
  // The lists are kept apart so that a recycled lifetime is reused in the same kind of memory it
  // was allocated in. The result is null when there is no scope to hold the list.
  if (file_scope_memory)
    return curr_file_scope != nullptr ? &curr_file_scope->free_lifetimes : nullptr;
  an_il_scope_ptr routine_scope = curr_routine_scope();
  return routine_scope != nullptr ? &routine_scope->free_lifetimes : nullptr;
}

void unlink_from_children(an_object_lifetime_ptr lifetime, const char *function) {
  an_object_lifetime_ptr parent = lifetime->parent;
  // Walking the address of each link lets the first child be removed the same way as a later one.
  // The parent must not be null; detach_object_lifetime checks that before calling.
  an_object_lifetime_ptr *link = &parent->children;
  while (*link != nullptr && *link != lifetime)
    link = &(*link)->next_sibling;
  if (*link == nullptr)
    lifetime_error(function, "lifetime not found on its parent's list of children");
  *link = lifetime->next_sibling;
}

} // namespace

// ---------------------------------------------------------------------------
// The stack and the tree.

an_object_lifetime_ptr push_object_lifetime(an_il_entry_kind kind, void *entity,
                                            an_object_lifetime_kind lifetime_kind) {
  if (lifetime_kind == olk_function_static)
    lifetime_error("push_object_lifetime", "push_object_lifetime: olk_function_static not allowed");
  an_object_lifetime_ptr lifetime = alloc_object_lifetime(lifetime_kind);
  if (lifetime_kind != olk_global_static) {
    // An olk_global_static lifetime skips this part, so it is neither linked to the current
    // lifetime nor checked against it.
    an_object_lifetime_ptr parent = curr_object_lifetime;
    if (parent != nullptr && parent->kind == olk_expr_temporary)
      lifetime_error("push_object_lifetime", "pushing on top of olk_expr_temporary not allowed");
    lifetime->parent = parent;
    // A function body gets a parent link but is not put on the file scope lifetime's list of
    // children. The same-memory rule for parent and child below is therefore not applied to it,
    // and pop_object_lifetime reports a kept body through useful_function_body instead.
    a_boolean function_body = kind == iek_scope && entity != nullptr &&
                              static_cast<an_il_scope_ptr>(entity)->kind == sck_function;
    if (function_body) {
      if (parent == nullptr || parent->bound_entity_kind != iek_scope ||
          static_cast<an_il_scope_ptr>(parent->bound_entity)->kind != sck_file)
        lifetime_error("push_object_lifetime",
                       "push_object_lifetime: parent of a function body lifetime is not the "
                       "file scope's");
    } else if (parent != nullptr) {
      // Parent and child point at each other, so both must lie in the same kind of memory;
      // otherwise one could be released while the other still refers to it.
      a_boolean parent_in_file = il_entry_in_file_scope(parent);
      a_boolean new_in_file = il_entry_in_file_scope(lifetime);
      if (parent_in_file && !new_in_file)
        lifetime_error("push_object_lifetime",
                       "push_object_lifetime: parent is in file scope memory, new olp is not");
      if (new_in_file && !parent_in_file)
        lifetime_error("push_object_lifetime",
                       "push_object_lifetime: new olp is in file scope memory, parent is not");
      // New children go to the front, so the list runs from the latest pushed to the earliest.
      lifetime->next_sibling = parent->children;
      parent->children = lifetime;
      if (lifetime_kind == olk_block_after_label)
        parent->has_block_after_label_child = 1;
      // Remembers the head of the parent's list at this moment: the entries from here to the end
      // are those present at the push. Null stands for an empty list. The functions that change
      // destruction lists keep this pointer up to date.
      lifetime->parent_destructions_at_push = parent->destructions;
    }
  }
  // With a null entity the caller has to bind the lifetime later: popping a useful lifetime that
  // is still unbound is an error, except for olk_block_after_label.
  if (entity != nullptr)
    bind_object_lifetime(lifetime, kind, entity);
  curr_object_lifetime = lifetime;
  if (object_lifetime_pushed_hook != nullptr)
    object_lifetime_pushed_hook(lifetime, kind == iek_scope && entity != nullptr &&
                                              static_cast<an_il_scope_ptr>(entity)->kind == sck_function);
  return lifetime;
}

a_boolean pop_object_lifetime(void) {
  an_object_lifetime_ptr lifetime = curr_object_lifetime;
  if (lifetime == nullptr)
    lifetime_error("pop_object_lifetime", "pop_object_lifetime: no current lifetime");
  an_object_lifetime_ptr parent = lifetime->parent;
  // The parent becomes current before the usefulness test and the hook, so the hook already sees
  // the stack as it will be after the pop.
  curr_object_lifetime = parent;
  // The binding kind is tested first, since bound_entity may be cast to a scope only when it is
  // one. This must be worked out before the unbinding further down clears both fields.
  a_boolean function_body = lifetime->kind == olk_block &&
                            lifetime->bound_entity_kind == iek_scope &&
                            static_cast<an_il_scope_ptr>(lifetime->bound_entity)->kind == sck_function;
  if (!is_useless_object_lifetime(lifetime)) {
    if (lifetime->bound_entity_kind == iek_none && lifetime->kind != olk_block_after_label)
      lifetime_error("pop_object_lifetime", "pop_object_lifetime: useful lifetime is unbound");
    // The body is not among the parent's children, so without this flag the file scope's lifetime
    // could look empty and be judged useless.
    if (function_body && parent != nullptr)
      parent->useful_function_body = 1;
    if (object_lifetime_popped_hook != nullptr)
      object_lifetime_popped_hook(lifetime, lifetime, function_body);
    return true;
  }
  // Called before the tree is changed, so the hook can still read the dissolved lifetime's
  // children and bound entity.
  if (object_lifetime_popped_hook != nullptr)
    object_lifetime_popped_hook(lifetime, parent, function_body);
  if (parent != nullptr && !function_body) {
    // The children take the dissolved lifetime's place among its siblings.
    an_object_lifetime_ptr *link = &parent->children;
    while (*link != nullptr && *link != lifetime)
      link = &(*link)->next_sibling;
    if (*link == nullptr)
      lifetime_error("pop_object_lifetime", "pop_object_lifetime: lifetime not on parent's list");
    an_object_lifetime_ptr after = lifetime->next_sibling;
    // For example, if the parent has children A, L, B and the dissolved L has X, Y, the result is
    // A, X, Y, B. Without children L is simply cut out, giving A, B.
    if (lifetime->children != nullptr) {
      *link = lifetime->children;
      an_object_lifetime_ptr last = nullptr;
      for (an_object_lifetime_ptr c = lifetime->children; c != nullptr; c = c->next_sibling) {
        c->parent = parent;
        // A useless lifetime has no destructions of its own, so the children's point moves to the
        // parent's list, at the place where the dissolved lifetime itself was pushed.
        c->parent_destructions_at_push = lifetime->parent_destructions_at_push;
        last = c;
      }
      last->next_sibling = after;
    } else {
      *link = after;
    }
    if (lifetime->kind == olk_block_after_label && !lifetime->has_block_after_label_child)
      parent->has_block_after_label_child = 0;
  } else if (lifetime->children != nullptr) {
    // Not expected for a function body, as is_useless_object_lifetime keeps one that has children.
    lifetime_error("pop_object_lifetime", "pop_object_lifetime: dissolved lifetime has children");
  }
  lifetime->parent = nullptr;
  lifetime->children = nullptr;
  lifetime->next_sibling = nullptr;
  // Unbinding has to come before freeing, or the entity's slot would keep pointing at a lifetime
  // that can be handed out again.
  unbind_object_lifetime(lifetime);
  free_object_lifetime(lifetime);
  return false;
}

void bind_object_lifetime(an_object_lifetime_ptr lifetime, an_il_entry_kind kind, void *entity) {
  const char *function = "bind_object_lifetime";
  if (entity == nullptr)
    lifetime_error(function, "NULL entity");
  if (lifetime->bound_entity_kind != iek_none)
    lifetime_error(function, "lifetime already bound");
  // For anything but a scope, sck_file is only a filler: the checks below look at scope_kind only
  // after finding kind to be iek_scope.
  an_il_scope_kind scope_kind = kind == iek_scope ? static_cast<an_il_scope_ptr>(entity)->kind
                                                  : static_cast<an_il_scope_kind>(sck_file);
  switch (lifetime->kind) {
  case olk_global_static:
    if (kind != iek_scope || scope_kind != sck_file)
      lifetime_error(function, "bad entity or scope kind for olk_global_static");
    break;
  case olk_block:
    if (kind == iek_scope) {
      if (scope_kind != sck_block && scope_kind != sck_condition && scope_kind != sck_function)
        lifetime_error(function, "bad scope kind for olk_block");
    } else if (kind != iek_block_supplement && kind != iek_local_static_init) {
      lifetime_error(function, "bad entity kind for olk_block");
    }
    break;
  case olk_block_after_label:
    if (kind != iek_switch_clause && kind != iek_statement)
      lifetime_error(function, "bad entity kind for olk_block_after_label");
    break;
  case olk_function_static:
    if (kind != iek_scope || scope_kind != sck_function)
      lifetime_error(function, "bad entity or scope kind for olk_function_static");
    break;
  case olk_expr_temporary:
    if (!((kind == iek_expr_node &&
           static_cast<an_expr_node_ptr>(entity)->kind == enk_object_lifetime) ||
          kind == iek_block_supplement || kind == iek_dynamic_init))
      lifetime_error(function, "bad entity kind for olk_expr_temporary");
    break;
  case olk_try_block:
    if (kind != iek_try_supplement && kind != iek_block_supplement)
      lifetime_error(function, "bad entity kind for olk_try_block");
    break;
  default:
    lifetime_error(function, "bad object lifetime kind");
  }
  lifetime->bound_entity_kind = kind;
  lifetime->bound_entity = entity;
  if (lifetime->kind != olk_block_after_label) {
    // The lifetime's kind is needed to choose the slot, since a function scope has both a lifetime
    // and a function_static_lifetime. An occupied slot is an error, so an existing lifetime has to
    // be unbound before another takes its place.
    an_object_lifetime_ptr *slot = addr_of_lifetime_ptr(kind, entity, lifetime->kind);
    if (*slot != nullptr)
      lifetime_error(function, "bind_object_lifetime: entity already has a lifetime");
    *slot = lifetime;
  }
}

void unbind_object_lifetime(an_object_lifetime_ptr lifetime) {
  // Does nothing harmful on an unbound lifetime. The slot is cleared only if it still names this
  // lifetime, so a different one stored there meanwhile is left alone.
  if (lifetime->bound_entity_kind != iek_none && lifetime->kind != olk_block_after_label) {
    an_object_lifetime_ptr *slot =
        addr_of_lifetime_ptr(lifetime->bound_entity_kind, lifetime->bound_entity, lifetime->kind);
    if (*slot == lifetime)
      *slot = nullptr;
  }
  lifetime->bound_entity_kind = iek_none;
  lifetime->bound_entity = nullptr;
}

a_boolean is_useless_object_lifetime(an_object_lifetime_ptr lifetime) {
  // Any entry on the list keeps the lifetime, whether or not its needs_destruction is set; the
  // child tests below do look at that flag.
  if (lifetime->destructions != nullptr)
    return false;
  switch (lifetime->kind) {
  case olk_global_static:
    // Function bodies are not on the list of children, hence the separate flag.
    return lifetime->children == nullptr && !lifetime->useful_function_body;
  case olk_block: {
    an_il_entry_kind kind = lifetime->bound_entity_kind;
    if (kind == iek_scope) {
      an_il_scope_ptr scope = static_cast<an_il_scope_ptr>(lifetime->bound_entity);
      // A block that belongs to a handler stays even when it is empty.
      if (scope->kind == sck_block && scope->assoc.handler != nullptr)
        return false;
      if (exceptions && scope->kind == sck_function && is_constructor_needing_lifetime(scope))
        return false;
      // The order matters: a childless scope is dropped here, and a function scope with children
      // is kept whatever they hold. Only block and condition scopes with children reach the final
      // test.
      if (lifetime->children == nullptr)
        return true;
      if (scope->kind == sck_function)
        return false;
    } else if (kind == iek_local_static_init && exceptions) {
      return false;
    }
    return !lifetime->has_block_after_label_child && !child_has_needed_destruction(lifetime);
  }
  case olk_block_after_label:
    if (child_has_needed_destruction(lifetime))
      return false;
    if (lifetime->bound_entity_kind == iek_switch_clause && lifetime->has_block_after_label_child)
      return false;
    // With long_lifetime_temps, the lifetime also stays while its parent has a destruction that
    // must run, even if it holds nothing itself.
    return !(long_lifetime_temps && lifetime->parent != nullptr &&
             has_needed_destruction(lifetime->parent));
  case olk_expr_temporary:
    // With no destructions left there is nothing to keep, and push_object_lifetime allows no
    // children on this kind.
    return true;
  case olk_try_block:
    return false;
  default:
    lifetime_error("is_useless_object_lifetime", "bad object lifetime kind");
  }
}

an_object_lifetime_ptr innermost_block_object_lifetime(an_object_lifetime_ptr lifetime) {
  // The search includes the starting lifetime itself. Reaching the end of the parent chain, or
  // starting from null, is an error, so callers never get null.
  for (an_object_lifetime_ptr l = lifetime; l != nullptr; l = l->parent)
    if (l->kind == olk_block || l->kind == olk_block_after_label)
      return l;
  lifetime_error("innermost_block_object_lifetime", "innermost_block_object_lifetime: not found");
}

an_object_lifetime_ptr detach_object_lifetime(an_object_lifetime_ptr lifetime) {
  if (lifetime->parent == nullptr)
    lifetime_error("detach_object_lifetime", "detach_object_lifetime: lifetime has no parent");
  // The successor is read before the link is cleared, so a caller stepping through siblings can
  // continue from the result. The detached lifetime keeps its children, destructions and binding.
  // A pushed function body has a parent but is not on its list, so it would fail in
  // unlink_from_children.
  an_object_lifetime_ptr next = lifetime->next_sibling;
  unlink_from_children(lifetime, "detach_object_lifetime");
  lifetime->parent = nullptr;
  lifetime->next_sibling = nullptr;
  return next;
}

void free_object_lifetime(an_object_lifetime_ptr lifetime) {
  an_object_lifetime_ptr *list = free_list_for(il_entry_in_file_scope(lifetime));
  if (list == nullptr)
    return; // a routine-region lifetime outside its routine is not recycled
  // The sibling link is reused to chain the free list, so the lifetime must already be off its
  // parent's list.
  lifetime->next_sibling = *list;
  *list = lifetime;
}

void mark_object_lifetime_as_useless(an_object_lifetime_ptr lifetime) {
  an_il_entry_kind kind = lifetime->bound_entity_kind;
  if (kind == iek_scope) {
    an_il_scope_ptr scope = static_cast<an_il_scope_ptr>(lifetime->bound_entity);
    if (scope->kind != sck_block || scope->assoc.handler != nullptr)
      lifetime_error("mark_object_lifetime_as_useless",
                     "mark_object_lifetime_as_useless: bad entity kind");
  } else if (kind == iek_try_supplement) {
    lifetime_error("mark_object_lifetime_as_useless",
                   "mark_object_lifetime_as_useless: bad entity kind");
  }
  // Emptying the list removes the first reason is_useless_object_lifetime has for keeping a
  // lifetime; a block may still stay because of its children. The lifetime is not popped or freed
  // here. The loop advances only because each entry names this lifetime as its owner.
  while (lifetime->destructions != nullptr)
    remove_from_destruction_list(lifetime->destructions);
}

// ---------------------------------------------------------------------------
// Destruction lists.

void add_to_end_of_destructions_list(a_dynamic_init_ptr init, an_object_lifetime_ptr lifetime) {
  const char *function = "add_to_end_of_destructions_list";
  if (il_entry_in_file_scope(init) != il_entry_in_file_scope(lifetime))
    lifetime_error(function, "add_to_end_of_destructions_list: object lifetime and dynamic init "
                             "in different memory regions");
  if (init->lifetime != nullptr)
    lifetime_error(function, "entry is already on a destructions list");
  a_dynamic_init_ptr *link = &lifetime->destructions;
  while (*link != nullptr)
    link = &(*link)->next_destruction;
  *link = init;
  init->next_destruction = nullptr;
  init->lifetime = lifetime;
  // A null point means the child saw an empty list when pushed. The new last entry counts as older
  // than the child, so it becomes the child's point. With the list D2, D1, a child pointing at D2
  // already covers an appended D0 and needs no change.
  for (an_object_lifetime_ptr c = lifetime->children; c != nullptr; c = c->next_sibling)
    if (c->parent_destructions_at_push == nullptr)
      c->parent_destructions_at_push = init;
}

void insert_destruction_after(a_dynamic_init_ptr on_list, a_dynamic_init_ptr added) {
  if (on_list->lifetime == nullptr)
    lifetime_error("insert_destruction_after",
                   "insert_destruction_after: entry is not on a destructions list");
  // The owner is copied from the neighbour, which must be on a list. Children whose point is
  // on_list or an earlier entry now cover the added one as well, without any adjustment.
  added->next_destruction = on_list->next_destruction;
  on_list->next_destruction = added;
  added->lifetime = on_list->lifetime;
}

void remove_from_destruction_list(a_dynamic_init_ptr init) {
  an_object_lifetime_ptr lifetime = init->lifetime;
  // An entry that is on no list is accepted and left unchanged.
  if (lifetime == nullptr)
    return;
  a_dynamic_init_ptr successor = init->next_destruction;
  if (lifetime->destructions == init) {
    lifetime->destructions = successor;
    a_dynamic_init_ptr point = lifetime->parent_destructions_at_push;
    // When the last entry goes, the lifetime no longer has anything to destroy at the pending
    // point. The mark set by register_destruction_for_dynamic_init is taken back, and the
    // lifetime's point moves on to the entry after that one on the parent's list.
    if (successor == nullptr && point != nullptr && point->pending_destruction_point &&
        point->pending_point_lifetime == lifetime) {
      point->pending_destruction_point = 0;
      point->pending_point_lifetime = nullptr;
      lifetime->parent_destructions_at_push = point->next_destruction;
    }
  } else {
    a_dynamic_init_ptr before = lifetime->destructions;
    while (before != nullptr && before->next_destruction != init)
      before = before->next_destruction;
    if (before == nullptr)
      lifetime_error("remove_from_destruction_list", "dynamic init not on list of assoc lifetime");
    before->next_destruction = successor;
  }
  // Children must not keep pointing at an entry that has left the list. With D3, D2, D1 and a
  // child at D2, removing D2 moves the child to D1; removing the last entry gives null.
  for (an_object_lifetime_ptr c = lifetime->children; c != nullptr; c = c->next_sibling)
    if (c->parent_destructions_at_push == init)
      c->parent_destructions_at_push = successor;
  init->next_destruction = nullptr;
  init->lifetime = nullptr;
}

void register_destruction_for_dynamic_init(a_dynamic_init_ptr init, a_boolean function_static,
                                           a_boolean to_block) {
  // Without a destructor the initialisation stays off the lists, so callers need not test for one
  // first.
  if (init->destructor == nullptr)
    return;
  if (destructions_suppressed_hook != nullptr && destructions_suppressed_hook())
    return;
  init->needs_destruction = 1;
  an_object_lifetime_ptr target;
  if (function_static) {
    an_il_scope_ptr routine_scope = curr_routine_scope();
    if (routine_scope == nullptr) {
      // Outside a routine a static object belongs to the file scope, whose lifetime must already
      // exist.
      target = curr_file_scope->lifetime;
      if (target == nullptr)
        lifetime_error("register_destruction_for_dynamic_init",
                       "register_destruction_for_dynamic_init: file scope has no lifetime");
    } else {
      target = routine_scope->function_static_lifetime;
      // Made for the first such object of the routine and bound to its scope, so that later ones
      // find it in function_static_lifetime.
      if (target == nullptr) {
        // Static objects are initialised in file-scope memory: their list lies there too.
        a_region_number saved = 0;
        switch_to_file_scope_region(&saved);
        target = alloc_object_lifetime(olk_function_static);
        restore_region(saved);
        bind_object_lifetime(target, iek_scope, routine_scope);
      }
    }
  } else {
    target = to_block ? innermost_block_object_lifetime(curr_object_lifetime)
                      : curr_object_lifetime;
    if (target == nullptr)
      lifetime_error("register_destruction_for_dynamic_init",
                     "register_destruction_for_dynamic_init: no current lifetime");
    // The child of the target that the initialisation's temporaries lie in destroys them
    // before this object: it records the object as its pending destruction point.
    an_object_lifetime_ptr start = init->own_lifetime != nullptr ? init->own_lifetime
                                                                 : curr_object_lifetime;
    an_object_lifetime_ptr child = start;
    // Climbs from the start to the lifetime directly below the target. With target T, child A and
    // start B below A, the walk stops at A, which is marked if it has destructions. If the start
    // is T itself or directly below T, nothing is marked.
    while (child != nullptr && child != target && child->parent != target)
      child = child->parent;
    if (child != nullptr && child != target && child != start && child->destructions != nullptr) {
      child->parent_destructions_at_push = init;
      init->pending_destruction_point = 1;
      init->pending_point_lifetime = child;
    }
  }
  add_to_destructions_list(init, target);
}

void reregister_destructions(a_dynamic_init_ptr init) {
  // The recursion registers the last entry first and the given one last, at a depth equal to the
  // length of the list. Links are cleared only after the rest has been handled. The head of the
  // old list is not touched, so the caller must already have taken the chain off its lifetime.
  if (init->next_destruction != nullptr)
    reregister_destructions(init->next_destruction);
  init->next_destruction = nullptr;
  init->lifetime = nullptr;
  register_destruction_for_dynamic_init(init, false, false);
}

an_object_lifetime_ptr lifetime_of_dynamic_init(a_dynamic_init_ptr init) {
  if (init->own_lifetime != nullptr)
    return init->own_lifetime;
  // Only the outermost node of the expression is examined; an enk_object_lifetime node deeper
  // inside is not found.
  if (init->kind == dik_expression && init->variant.expr != nullptr &&
      init->variant.expr->kind == enk_object_lifetime)
    return init->variant.expr->variant.object_lifetime.lifetime;
  return nullptr;
}

an_expr_node_ptr make_object_lifetime_node(an_expr_node_ptr expr, an_object_lifetime_ptr lifetime) {
  if (lifetime->kind != olk_expr_temporary)
    lifetime_error("make_object_lifetime_node", "make_object_lifetime_node: bad lifetime kind");
  an_expr_node_ptr node = alloc_expr_node(enk_object_lifetime);
  node->type = expr->type;
  node->variant.object_lifetime.expr = expr;
  // The node's lifetime field is filled through the binding, not by an assignment here. The node
  // must already have its kind, because bind_object_lifetime checks it.
  bind_object_lifetime(lifetime, iek_expr_node, node);
  return node;
}

namespace {

// Holds the visitor for the running walk, as the expression callback is given no argument of its
// own to carry it.
void (*lifetime_visit)(an_expr_node_ptr, an_object_lifetime_ptr);

void visit_lifetime_node(an_expr_node_ptr node, an_il_walk_control *) {
  if (node->kind == enk_object_lifetime)
    lifetime_visit(node, node->variant.object_lifetime.lifetime);
}

} // namespace

void walk_expr_lifetimes(an_expr_node_ptr expr,
                         void (*visit)(an_expr_node_ptr node, an_object_lifetime_ptr lifetime)) {
  an_il_walk_control control;
  clear_walk_callbacks(&control);
  control.expr_pre_callback = visit_lifetime_node;
  // Saving and restoring the visitor lets a visit function start another walk without losing the
  // outer one's.
  auto *saved = lifetime_visit;
  lifetime_visit = visit;
  traverse_expr(expr, &control);
  lifetime_visit = saved;
}

a_routine_ptr destructor_for_type(a_type_ptr type) {
  if (type == nullptr)
    return nullptr;
  type = f_skip_typerefs(type);
  // Strips each array level and any typerefs between them: for an array of arrays of a class, two
  // rounds reach the class whose destructor is wanted.
  while (type->kind == tk_array)
    type = f_skip_typerefs(type->variant.array.element_type);
  if (type->kind != tk_class && type->kind != tk_struct && type->kind != tk_union)
    return nullptr;
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  return extra != nullptr ? extra->destructor : nullptr;
}

namespace {

// Children before the parent: each destruction leaves its list (it must name the lifetime
// whose list holds it), and a lifetime bound to an entity other than a statement is unbound.
void visit_object_lifetime_tree(an_object_lifetime_ptr lifetime) {
  // Children go first because emptying a child's list may read and reset a pending point on the
  // parent's list, which has to be intact then. Nothing is freed or unlinked from the tree, so the
  // sibling link is still valid after the recursive call.
  for (an_object_lifetime_ptr child = lifetime->children; child != nullptr;
       child = child->next_sibling)
    visit_object_lifetime_tree(child);
  while (a_dynamic_init_ptr init = lifetime->destructions) {
    // An entry naming another lifetime would be removed from that one's list and stay at the head
    // here, so the loop would not end.
    if (init->lifetime != lifetime)
      lifetime_error("visit_scope_object_lifetimes", "dynamic init not bound to its lifetime");
    remove_from_destruction_list(init);
  }
  if (lifetime->kind != olk_block_after_label && lifetime->bound_entity_kind != iek_none)
    unbind_object_lifetime(lifetime);
}

} // namespace

void visit_scope_object_lifetimes(an_il_scope_ptr scope) {
  // A null scope, or one without a lifetime, needs no work.
  if (scope != nullptr && scope->lifetime != nullptr)
    visit_object_lifetime_tree(scope->lifetime);
}

void object_lifetimes_unit_init(void) {
  // Each unit starts with an empty stack. The hooks are left as they are.
  curr_object_lifetime = nullptr;
}
