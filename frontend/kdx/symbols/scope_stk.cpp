// The scope stack: push and pop, the innermost-scope indexes, linkage specifications,
// and the wrap-up of each scope with its end-of-scope checks.
#include "scope_stk.h"
#include "walk_entry.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <unordered_map>

#include "constants.h"
#include "corresp.h"
#include "error.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "precompiled_header.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lookup.h"
#include "misra.h"
#include "object_lifetimes.h"
#include "pragma.h"
#include "srcpos.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "trans_copy.h"
#include "trans_unit.h"
#include "types.h"

// Keeps the open scopes in one growable array, with global indexes that name the innermost entry
// of a given sort, such as the routine, namespace or declaration scope. push_scope_full fills a
// new entry, saves the indexes in it and moves them; pop_scope runs the end-of-scope checks, hands
// on nested IL scopes and the memory region, and sets the indexes back, partly from the popped
// entry and partly from the one below. Pushes and pops must therefore nest. File and namespace
// symbols are checked later, by the walks that pass end_of_unit as true.
#define SCOPE_STK_ASSERT(cond, text)                                                               \
  ((cond) ? (void)0 : assertion_failed("scope_stk", __LINE__, __func__, (text)))

// Allocated and enlarged by grow_scope_stack, which may move the array. A pointer to an entry, or
// to the pointers block inside one, does not outlast a push that grows the stack; an index does.
a_scope_stack_entry *scope_stk_entries;
// The index of the innermost entry, not a count: -1 means that the stack is empty, and the file
// scope is expected at 0.
int scope_stk_top = -1;
int scope_stk_capacity;
// The start of the lookup chain. From here the lookup_link of an entry gives the next index
// outwards, which need not be the entry directly below.
int lookup_scope_index = -1;
int decl_scope_index = -1;
// Also -1 inside a C++ class, a namespace or an instantiation opened within a routine, since their
// pushes cut the routine off. routine_il_scope is changed together with it.
int routine_scope_index = -1;
an_il_scope_ptr routine_il_scope;
int instantiation_scope_index = -1;
int template_decl_scope_index = -1;
int access_check_scope_index = -1;
// Follows SF1E_IN_LOCAL_CLASS of the innermost entry. A push copies it into the new entry's flags,
// and pop_scope derives it again from the entry that becomes innermost.
int in_local_class;
int namespace_scope_index = -1;
int access_context_index = -1;
// Counts the open class and class reactivation scopes in C++. C mode neither raises nor lowers it.
int class_scope_count;
// Copied into the entry at a push and back at the pop of a scope other than the file scope, so a
// change made inside a scope ends with it.
a_byte curr_stdc_states[3];
void (*discard_pending_pragmas_hook)(void *pending);
// When this is null, the callers set the needed flag of the entry themselves.
void (*mark_as_needed_hook)(void *entry, an_il_entry_kind kind);


namespace {

// The linkage and the explicit flag that the innermost entry had before push_linkage changed them,
// one record for each linkage specification still open.
struct a_linkage_record {
  a_linkage_record *next;
  a_byte linkage;
  a_byte is_explicit;
};
a_linkage_record *linkage_stack;
a_linkage_record *linkage_free_list;

// A place in a routine that was an inline definition when the place was recorded. The message
// waits for the end of the file scope, where the routine's inline_definition_only flag is tested
// again.
struct an_inline_definition_record {
  an_inline_definition_record *next;
  a_routine_ptr routine;
  a_source_position position;
  // Chooses the message: 1030 when set, 1031 when not.
  a_boolean is_variable;
};
an_inline_definition_record *inline_definition_records;
an_inline_definition_record *inline_definition_free_list;

// A name of a for-initializer whose loop has ended: the symbol it denotes now, and the one
// the old for-init scoping would have kept visible.
struct a_for_init_record {
  a_for_init_record *next;
  a_symbol *found;
  a_symbol *for_init_symbol;
  // Whether SF4_FOR_INIT_DIFFERENCE was already set on the found symbol. When two nested scopes
  // hold a record for one symbol, releasing the inner record must leave the flag on for the outer
  // one.
  a_boolean saved_flag;
};
a_for_init_record *for_init_free_list;

// The names of a popped for-initializer block: each that denotes a symbol of a scope further
// out than the new innermost one is recorded there, and a reference to it is reported.
void record_for_init_names(const std::vector<a_symbol *> &names) {
  // pop_scope calls this after lowering the stack, so the top entry is the scope around the loop,
  // not the for-initializer's own block.
  a_scope_stack_entry *top = innermost_scope();
  if (top->kind != ssk_block && top->kind != ssk_routine && top->kind != ssk_condition)
    assertion_failed("scope_stk", __LINE__, "record_for_init_names:", "not a block scope");
  for (a_symbol *name : names) {
    a_locator locator;
    make_locator_for_symbol(name, &locator);
    // The locator was made from the old symbol. With the symbol and the qualification cleared,
    // id_lookup has to search by name from the present scope and finds what the name denotes after
    // the loop.
    locator.symbol = nullptr;
    clear_locator_qualification(&locator);
    a_symbol *found = id_lookup(&locator, 0);
    if (found == nullptr || found->kind != sk_variable || found->scope_number == top->number)
      continue;
    // One record is kept per found symbol. Two loops that each declared i over an outer i leave
    // one record in the scope, and it names the first loop's variable.
    a_boolean known = false;
    for (auto *r = static_cast<a_for_init_record *>(top->for_init_records); r != nullptr; r = r->next)
      known = known || r->found == found;
    if (known)
      continue;
    // Nodes come from region 0 and not from the current region, because a released node is reused
    // by later scopes, when the region of the routine that first needed it may be gone.
    a_for_init_record *r = for_init_free_list;
    if (r != nullptr)
      for_init_free_list = r->next;
    else
      r = static_cast<a_for_init_record *>(alloc_in_region(0, sizeof(a_for_init_record)));
    r->found = found;
    r->for_init_symbol = name;
    r->saved_flag = (found->flags4 & SF4_FOR_INIT_DIFFERENCE) != 0;
    found->flags4 |= SF4_FOR_INIT_DIFFERENCE;
    r->next = static_cast<a_for_init_record *>(top->for_init_records);
    top->for_init_records = r;
  }
}

// Clears the flag on the recorded symbols, except where it was set before the record was made, and
// moves the nodes to the free list. The link is read first because the free list reuses it.
void release_for_init_records(a_scope_stack_entry *e) {
  auto *r = static_cast<a_for_init_record *>(e->for_init_records);
  while (r != nullptr) {
    a_for_init_record *next = r->next;
    if (!r->saved_flag)
      r->found->flags4 &= static_cast<a_byte>(~SF4_FOR_INIT_DIFFERENCE);
    r->next = for_init_free_list;
    for_init_free_list = r;
    r = next;
  }
  e->for_init_records = nullptr;
}

a_boolean is_c_mode() {
  return language_mode != lm_cplusplus;
}

// Kinds that do not become the declaration scope.
a_boolean kind_skipped_for_declarations(a_scope_kind kind) {
  if (kind == ssk_pragma)
    return true;
  // A C struct body opens no scope for declarations of its own: a tag declared inside it belongs
  // to the scope around the struct. In C++ a class does become the declaration scope, and the
  // reopened and instantiation scopes are passed over instead.
  if (is_c_mode())
    return kind == ssk_class;
  return kind == ssk_namespace_reactivation || kind == ssk_class_reactivation ||
         kind == ssk_template_instantiation || kind == ssk_instantiation_boundary;
}

// Called when the stack is full, before the address of the new entry is taken. With a growth step
// G and an empty stack the capacities run G, 2G, 4G.
void grow_scope_stack() {
  // Doubling keeps deep nesting from copying the stack at every few levels.
  int new_capacity = scope_stk_capacity + std::max(scope_stk_growth, scope_stk_capacity);
  scope_stk_entries = static_cast<a_scope_stack_entry *>(
      realloc_general(scope_stk_entries, scope_stk_capacity * sizeof(a_scope_stack_entry),
                      new_capacity * sizeof(a_scope_stack_entry)));
  scope_stk_capacity = new_capacity;
}

// Entries collect the IL scopes of nested scopes until they are popped.
void append_nested_il_scope(a_scope_stack_entry *entry, an_il_scope_ptr scope) {
  // The tail must end in null: pop_scope walks the list until null, and joins a whole list to
  // another at its tail.
  scope->next = nullptr;
  if (entry->nested_il_scopes_head == nullptr)
    entry->nested_il_scopes_head = scope;
  else
    entry->nested_il_scopes_tail->next = scope;
  entry->nested_il_scopes_tail = scope;
}

// An index of -1, which means that nothing of the sort is open, gives null, so pop_scope can pass
// routine_scope_index as it stands.
an_il_scope_ptr il_scope_at(int index) {
  return index == -1 ? nullptr : scope_entry(index)->il_scope;
}

} // namespace

void init_pointers_block(a_pointers_block *block) {
  std::memset(static_cast<void *>(block), 0, sizeof *block);
}

// The file scope and, in C++, a scope opened for a namespace point to a block that outlives the
// entry. Other scopes keep their symbol lists inside the entry itself, so those lists are gone
// once the entry is reused.
a_pointers_block *pointers_block_of_entry(a_scope_stack_entry *entry) {
  return entry->pointers_block != nullptr ? entry->pointers_block : &entry->inline_pointers_block;
}

// ---------------------------------------------------------------------------------------
// Object lifetimes (C++): a file scope holds the unit's global-static lifetime, and block,
// condition and routine scopes open a block lifetime that their pop closes.
// ---------------------------------------------------------------------------------------
namespace {

an_object_lifetime_ptr file_scope_lifetime() {
  return curr_file_scope != nullptr ? curr_file_scope->lifetime : nullptr;
}

void push_scope_object_lifetime(a_scope_stack_entry *e, an_object_lifetime_ptr lifetime) {
  a_scope_kind kind = e->kind;
  e->lifetime_before = curr_object_lifetime;
  if (kind == ssk_function_prototype || kind == ssk_template_instantiation ||
      kind == ssk_pragma || kind == ssk_routine)
    curr_object_lifetime = file_scope_lifetime();
  // A lifetime given by the caller is adopted rather than pushed, yet for a block the pop closes
  // it just like one opened here.
  if (lifetime != nullptr) {
    curr_object_lifetime = lifetime;
    e->object_lifetime = lifetime;
    return;
  }
  if (kind == ssk_file) {
    an_il_scope_ptr scope = e->il_scope;
    // The lifetime stays on the IL scope, so a file scope pushed again finds it there and makes it
    // current instead of opening a second one.
    if (scope->lifetime == nullptr)
      push_object_lifetime(iek_scope, scope, olk_global_static);
    else
      curr_object_lifetime = scope->lifetime;
    e->object_lifetime = scope->lifetime;
  } else if (kind == ssk_block || kind == ssk_condition || kind == ssk_routine) {
    // A block's IL scope is made on first need; the lifetime is bound to it then.
    e->object_lifetime = push_object_lifetime(iek_scope, e->il_scope, olk_block);
  }
}

void pop_scope_object_lifetime(a_scope_stack_entry *e) {
  a_scope_kind kind = e->kind;
  if (kind == ssk_block || kind == ssk_condition || kind == ssk_routine) {
    // The lifetimes that labels and switch clauses of the block opened end with it.
    while (curr_object_lifetime != e->object_lifetime && curr_object_lifetime != nullptr &&
           curr_object_lifetime->kind == olk_block_after_label)
      pop_object_lifetime();
    if (curr_object_lifetime != e->object_lifetime)
      assertion_failed("scope_stk", __LINE__, "pop_scope",
                       "pop_scope: unexpected curr_object_lifetime for function or block scope");
    an_object_lifetime_ptr lifetime = e->object_lifetime;
    // A lifetime that turned out to be of use needs an IL scope to belong to, so the block gets
    // one now if it has none. Making the scope may already bind the lifetime, hence the second
    // test. This has to come before the lifetime is closed.
    if (lifetime->bound_entity_kind == iek_none && !is_useless_object_lifetime(lifetime)) {
      an_il_scope_ptr scope = ensure_il_scope_exists(e);
      if (lifetime->bound_entity_kind == iek_none)
        bind_object_lifetime(lifetime, iek_scope, scope);
    }
    pop_object_lifetime();
    // Put back outright, because a routine's push first switched to the file scope's lifetime, so
    // closing the routine's own need not lead back to the one that was current before.
    curr_object_lifetime = e->lifetime_before;
  } else if (kind == ssk_function_prototype || kind == ssk_template_instantiation ||
             kind == ssk_pragma) {
    if (curr_object_lifetime != file_scope_lifetime())
      assertion_failed("scope_stk", __LINE__, "pop_scope",
                       "pop_scope: curr_object_lifetime is not that of file scope");
    curr_object_lifetime = e->lifetime_before;
  }
}

} // namespace

// Destructions are not registered inside template definitions and instantiation contexts;
// the body of a routine read for an instance (a member defined in its class template) is an
// ordinary routine body: its temporaries and objects are destroyed as in any routine.
static a_boolean destructions_suppressed_in_templates(void) {
  // innermost_scope needs an entry, so the empty stack is answered first.
  if (scope_stk_top < 0)
    return false;
  // With the instantiation at index 4, a routine at 6 and no template declaration (-1), the
  // condition holds and destructions are registered. A template declaration pushed at 7 breaks it,
  // as 7 is not below 4, and the general answer further down applies.
  if (instantiation_scope_index != -1 && routine_scope_index > instantiation_scope_index &&
      template_decl_scope_index < instantiation_scope_index &&
      (innermost_scope()->flags2 & (SF2E_CHECKING_ONLY | SF2E_CHECKING_ONLY_2)) == 0)
    return false;
  return instantiation_scope_index != -1 ||
         (innermost_scope()->flags1 & SF1E_IN_TEMPLATE_CONTEXT) != 0;
}

// ---------------------------------------------------------------------------------------
// Push
// ---------------------------------------------------------------------------------------
an_il_scope_ptr push_scope_full(a_scope_kind kind, long number, a_type_ptr assoc_type,
                                a_routine_ptr assoc_routine, a_namespace_ptr assoc_namespace,
                                unsigned long instantiation_value, a_symbol *instantiation_symbol,
                                void *template_args, void *template_info,
                                an_object_lifetime_ptr lifetime, unsigned options) {
  // Growing must come before the entry pointers below are taken, since it may move the array.
  if (scope_stk_top + 1 == scope_stk_capacity)
    grow_scope_stack();
  int d = ++scope_stk_top;
  a_scope_stack_entry *e = scope_entry(d);
  a_scope_stack_entry *enclosing = d > 0 ? scope_entry(d - 1) : nullptr;
  // The fields not set below rely on this: null lists, clear flags. Index fields are set to -1 one
  // by one further down, because a zero there would name the file scope.
  std::memset(static_cast<void *>(e), 0, sizeof *e);

  // Scope number.
  a_boolean keeps_number =
      kind == ssk_file || kind == ssk_namespace_extension || kind == ssk_namespace_reactivation ||
      kind == ssk_class_reactivation || kind == ssk_template_instantiation ||
      ((kind == ssk_function_prototype || kind == ssk_routine) && number != -1);
  // A scope that is reopened or continued takes the number the caller passes, so symbols already
  // made with that scope number still match it. A prototype or routine scope may be given a number
  // too, and -1 asks for a new one. The remaining kinds ignore the argument.
  e->number = keeps_number ? number : new_scope_number();
  e->kind = kind;
  // Inherited by inner scopes, so scope_index_of_symbol needs one read. Unlike
  // routine_scope_in_effect, it is not cut off by a class or an instantiation inside the routine.
  e->routine_at_or_below = kind == ssk_routine || (enclosing != nullptr && enclosing->routine_at_or_below);
  // Read before the switch below changes the current region; pop_scope returns to this one.
  e->region_before = curr_il_region_number;

  // IL scope and region.
  switch (kind) {
  case ssk_file:
    // The per-unit initialisation makes the unit's file-scope IL scope first.
    SCOPE_STK_ASSERT(curr_trans_unit != nullptr, "push_scope_full: no translation unit");
    // The first push for a unit adopts the IL scope made by its initialisation; a later push of
    // the same unit's file scope finds it already set and uses it again.
    if (curr_trans_unit->file_scope == nullptr)
      curr_trans_unit->file_scope = curr_file_scope;
    SCOPE_STK_ASSERT(curr_trans_unit->file_scope != nullptr, "push_scope_full: no file scope");
    e->il_scope = curr_trans_unit->file_scope;
    e->il_scope->scope_stack_depth = d;
    set_current_region(file_scope_region_number);
    e->region = file_scope_region_number;
    break;
  case ssk_function_prototype:
  case ssk_template_instantiation:
  case ssk_namespace:
  case ssk_namespace_extension:
  case ssk_class:
    // These scopes may be opened while a routine is being read, but what is declared in them can
    // outlive the body, whose region is closed or freed when the routine is popped. So they work
    // in the file scope's region.
    if (curr_il_region_number != file_scope_region_number)
      set_current_region(file_scope_region_number);
    e->region = file_scope_region_number;
    if (kind == ssk_namespace && assoc_namespace != nullptr) {
      // The namespace remembers its IL scope in variant.scope, and a later extension takes it from
      // there. An extension therefore gets an IL scope here just when the namespace already has
      // one.
      e->il_scope = alloc_scope(sck_namespace, static_cast<unsigned long>(e->number), nullptr);
      e->il_scope->assoc.ptr = assoc_namespace;
      assoc_namespace->variant.scope = e->il_scope;
    } else if (kind == ssk_namespace_extension && assoc_namespace != nullptr) {
      e->il_scope = assoc_namespace->variant.scope;
    }
    // A struct body in C gets no IL scope of its own, here or in the other branches.
    if (kind == ssk_class && assoc_type != nullptr && !is_c_mode()) {
      e->il_scope = alloc_scope(sck_class, static_cast<unsigned long>(e->number), nullptr);
      e->il_scope->scope_stack_depth = d;
      // The class's nested types and typedefs are listed in its member scope.
      a_class_type_supplement_ptr extra =
          assoc_type->kind >= tk_class && assoc_type->kind <= tk_union
              ? assoc_type->variant.class_struct_union.extra_info
              : nullptr;
      // A member scope that is already set is kept, so pushing the class again does not replace
      // it.
      if (extra != nullptr && extra->member_scope == nullptr)
        extra->member_scope = e->il_scope;
    }
    break;
  case ssk_condition:
    // A condition shares the region of the routine body around it; in the file scope's region
    // there is no such body.
    if (curr_il_region_number == file_scope_region_number)
      internal_error("push_scope_full: bad region number for condition");
    e->il_scope = alloc_scope(sck_condition, static_cast<unsigned long>(e->number), nullptr);
    e->region = curr_il_region_number;
    if (enclosing != nullptr && enclosing->il_scope != nullptr) {
      add_scope_to_child_list(e->il_scope, enclosing->il_scope);
    } else if (enclosing != nullptr) {
      // A block without an IL scope passes it on when it is popped.
      append_nested_il_scope(enclosing, e->il_scope);
    }
    break;
  case ssk_routine:
    // The call makes the routine's new region current, so the region is read after it. No entry
    // further down has this region, which is how pop_scope knows that the routine's entry owns it.
    e->il_scope = new_il_region(sck_function, static_cast<unsigned long>(e->number), assoc_routine);
    e->il_scope->scope_stack_depth = d;
    e->region = curr_il_region_number;
    break;
  default:
    // Blocks and the other kinds share the region of the enclosing scope and start without an IL
    // scope; ensure_scope_entry_il_scope makes one on demand.
    e->region = enclosing != nullptr ? enclosing->region : curr_il_region_number;
    break;
  }
  // A depth of -1 means that the scope is not open. One that is already open at another depth
  // keeps that depth, and pop_scope resets it when it pops the entry with that index.
  if (e->il_scope != nullptr && e->il_scope->scope_stack_depth == -1)
    e->il_scope->scope_stack_depth = d;

  // Fields from the current globals.
  e->flags1 = in_local_class ? SF1E_IN_LOCAL_CLASS : 0;
  if (options & PSO_BIT0)
    e->linkage |= SLK_OPTION_BIT0;
  if (options & PSO_REOPENED)
    e->linkage |= SLK_REOPENED_FILE_SCOPE;
  e->stdc_states1 = curr_stdc_states[0];
  e->stdc_states2 = curr_stdc_states[1];
  // The low six bits are kept, so these are what the pop brings back.
  e->stdc_states3 = static_cast<a_byte>(curr_stdc_states[2] & 0x3f);
  e->assoc_type = assoc_type;
  e->assoc_routine = assoc_routine;
  e->assoc_namespace = assoc_namespace;
  e->instantiation_value = instantiation_value;
  e->instantiation_symbol = instantiation_symbol;
  e->template_arguments = template_args;
  e->template_info = template_info;
  e->push_position = curr_token_locator.position;
  // The values from before this push. The fields ending in in_effect are corrected below where
  // this scope changes them, and pop_scope reads them from the entry that becomes innermost. The
  // saved fields and access_link stay as they are, and pop_scope reads them from the popped entry.
  // A new index has to follow one of the two patterns.
  e->template_decl_scope_in_effect = template_decl_scope_index;
  e->saved_instantiation_scope = instantiation_scope_index;
  e->routine_scope_in_effect = routine_scope_index;
  e->namespace_scope_in_effect = namespace_scope_index;
  e->access_link = access_context_index;
  e->saved_access_check_scope = access_check_scope_index;
  e->saved_lookup_scope = lookup_scope_index;
  e->lookup_link = -1;
  e->reactivation_words[0] = e->reactivation_words[1] = -1;
  e->orig_depth = -1;
  e->saved_access_context = -1;
  init_pointers_block(&e->inline_pointers_block);

  // Lookup link.
  if (kind == ssk_instantiation_boundary)
    e->lookup_link = 0;
  else if (d > 0)
    e->lookup_link = lookup_scope_index;
  // The entry now links outwards to the previous lookup scope. An instantiation boundary links
  // straight to index 0 instead, so a lookup from inside an instance passes by the scopes that
  // happened to be open where the instance was needed.
  lookup_scope_index = d;

  if (assoc_type != nullptr && e->il_scope != nullptr)
    e->il_scope->assoc.ptr = assoc_type;

  // A skipped kind leaves the index on the outer scope. With a C block at 2 and a struct body at
  // 3, the index stays 2 and entry 3 records 2, so popping something above the struct restores 2
  // in one read.
  if (!kind_skipped_for_declarations(kind))
    decl_scope_index = d;
  // Kept so that leaving a scope does not walk down through nested struct scopes.
  e->decl_scope_in_effect = !kind_skipped_for_declarations(kind) ? d
                            : enclosing != nullptr           ? enclosing->decl_scope_in_effect
                                                             : -1;

  // The flag starts at a file scope that is pushed again and is copied from entry to entry, so a
  // scope can be asked without a walk down the stack.
  if (kind == ssk_file) {
    if (e->linkage & SLK_REOPENED_FILE_SCOPE)
      e->flags1 |= SF1E_UNTRUSTED_TOKEN_SYMBOL;
  } else if (enclosing != nullptr) {
    e->flags1 |= enclosing->flags1 & SF1E_UNTRUSTED_TOKEN_SYMBOL;
  }

  if (!is_c_mode() && kind != ssk_file && enclosing != nullptr) {
    if (kind == ssk_template_declaration || kind == ssk_template_instantiation ||
        kind == ssk_pragma)
      e->flags1 |= SF1E_IN_TEMPLATE_CONTEXT;
    else
      e->flags1 |= enclosing->flags1 & SF1E_IN_TEMPLATE_CONTEXT;
    if (kind == ssk_class || kind == ssk_class_reactivation) {
      ++class_scope_count;
      // A class opened while a routine is in effect is local. The test must come before the class
      // resets routine_scope_index further down. A class nested in the local one no longer sees
      // the routine, but it got the flag from in_local_class when its entry was first filled.
      if (routine_scope_index != -1) {
        in_local_class = 1;
        e->flags1 |= SF1E_IN_LOCAL_CLASS;
      }
    }
    // The checking-only state passes to inner scopes, but not into a namespace or a further
    // instantiation. The latter takes its state from its own options below.
    if (kind != ssk_namespace && kind != ssk_namespace_extension &&
        kind != ssk_template_instantiation)
      e->flags2 |= enclosing->flags2 & (SF2E_CHECKING_ONLY | SF2E_CHECKING_ONLY_2);
  }
  // Nothing of the routine or local class being read reaches across an instantiation's
  // boundary (the enclosing classes of a member it reads are reopened inside it).
  if (kind == ssk_instantiation_boundary) {
    e->flags1 &= ~SF1E_IN_LOCAL_CLASS;
    in_local_class = 0;
    // The entry is corrected as well as the globals, because popping an inner scope reads the
    // routine index from this entry again. Changing the global alone would bring the outer routine
    // back after the first inner pop.
    e->routine_scope_in_effect = -1;
    routine_scope_index = -1;
    routine_il_scope = nullptr;
  }
  if (kind == ssk_template_instantiation) {
    if (options & PSO_CHECKING_ONLY)
      e->flags2 |= SF2E_CHECKING_ONLY;
    if (options & PSO_CHECKING_ONLY_2)
      e->flags2 |= SF2E_CHECKING_ONLY_2;
    // The outer value was saved in the entry above, so nested instantiations come back one by one
    // as they are popped.
    instantiation_scope_index = d;
    e->routine_scope_in_effect = -1;
    routine_scope_index = -1;
    routine_il_scope = nullptr;
  }

  // Innermost indexes.
  if (kind == ssk_routine) {
    e->routine_scope_in_effect = d;
    routine_scope_index = d;
    routine_il_scope = e->il_scope;
  } else if (kind == ssk_file) {
    e->namespace_scope_in_effect = d;
    namespace_scope_index = d;
  } else if (kind == ssk_namespace || kind == ssk_namespace_extension ||
             (!is_c_mode() && (kind == ssk_class || kind == ssk_class_reactivation))) {
    // Inside a class or a namespace the routine around it is no longer the current one, so the
    // declarations of a local class are not taken for those of the routine. In C a struct body
    // leaves the routine in effect.
    e->routine_scope_in_effect = -1;
    routine_scope_index = -1;
    routine_il_scope = nullptr;
  }

  // Language linkage.
  if (is_c_mode()) {
    // The byte also carries option bits, so the linkage and explicit bits alone are replaced. C
    // scopes have C linkage, a C++ file scope starts with C++ linkage, and inner C++ scopes copy
    // the enclosing linkage, which is how a linkage specification reaches the scopes inside it.
    e->linkage = static_cast<a_byte>((e->linkage & ~(SLK_LINKAGE_MASK | SLK_EXPLICIT)) | linkage_c);
  } else if (kind == ssk_file) {
    e->linkage =
        static_cast<a_byte>((e->linkage & ~(SLK_LINKAGE_MASK | SLK_EXPLICIT)) | linkage_cplusplus);
  } else if (enclosing != nullptr) {
    e->linkage = static_cast<a_byte>((e->linkage & ~(SLK_LINKAGE_MASK | SLK_EXPLICIT)) |
                                     (enclosing->linkage & (SLK_LINKAGE_MASK | SLK_EXPLICIT)));
  }

  if (!is_c_mode()) {
    switch (kind) {
    case ssk_class:
    case ssk_class_reactivation:
    case ssk_template_instantiation:
    case ssk_routine_access_check:
    case ssk_routine:
      // Other kinds leave the index on the nearest such scope outside; the value from before is in
      // access_link.
      access_context_index = d;
      break;
    default:
      break;
    }
    switch (kind) {
    case ssk_file:
    case ssk_namespace:
    case ssk_namespace_extension:
    case ssk_class:
    case ssk_pragma:
      access_check_scope_index = d;
      break;
    case ssk_template_instantiation:
      // PSO_BIT0 holds back two effects of an instantiation: moving this index, and, below, hiding
      // the template declaration that is being read around it.
      if (!(options & PSO_BIT0))
        access_check_scope_index = d;
      break;
    case ssk_block:
    case ssk_instantiation_boundary:
    case ssk_condition:
    case ssk_routine:
      access_check_scope_index = -1;
      break;
    default:
      break;
    }
    if (kind == ssk_template_declaration) {
      template_decl_scope_index = d;
      e->template_decl_scope_in_effect = d;
    } else if (kind == ssk_template_instantiation && !(options & PSO_BIT0)) {
      template_decl_scope_index = -1;
      e->template_decl_scope_in_effect = -1;
    }
    if ((kind == ssk_namespace || kind == ssk_namespace_extension ||
         kind == ssk_namespace_reactivation) &&
        assoc_namespace != nullptr) {
      // The symbol lists belong to the namespace and not to the entry, so an extension or a
      // reactivation works on the same lists as the first opening.
      e->pointers_block = pointers_block_of_namespace(assoc_namespace);
      if (kind != ssk_namespace_reactivation && (e->pointers_block->namespace_flags & 1))
        e->flags3 |= 0x01;
    }
    if (kind == ssk_namespace || kind == ssk_namespace_extension) {
      // A reactivation is left out: it shares the lists of the namespace but does not move this
      // index.
      e->namespace_scope_in_effect = d;
      namespace_scope_index = d;
    }
  }

  if (kind == ssk_file)
    e->pointers_block = &curr_trans_unit->pointers_block;
  // Comes late because it needs the kind and the IL scope of the entry. C opens no lifetimes, so
  // one given by the caller is merely stored.
  if (!is_c_mode())
    push_scope_object_lifetime(e, lifetime);
  else if (lifetime != nullptr)
    e->object_lifetime = lifetime;
  if (kind == ssk_block && enclosing != nullptr)
    e->flags2 |= enclosing->flags2 & SF2E_IN_TRY_BLOCK;
  return e->il_scope;
}

an_il_scope_ptr push_scope(a_scope_kind kind, long number, a_type_ptr assoc_type,
                           a_routine_ptr assoc_routine) {
  return push_scope_full(kind, number, assoc_type, assoc_routine, nullptr, 0, nullptr, nullptr,
                         nullptr, nullptr, 0);
}

// A nonzero argument opens the unit's file scope another time: the number, the IL scope and the
// symbol lists are the same as before, and pop_scope leaves out the wrap-up for it.
void push_file_scope(int again) {
  push_scope_full(ssk_file, file_scope_number, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                  nullptr, nullptr, again ? PSO_REOPENED : 0);
}

void push_block_scope_with_lifetime(an_object_lifetime_ptr lifetime) {
  push_scope_full(ssk_block, -1, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, lifetime,
                  0);
}

void push_template_declaration_scope(void *template_info) {
  push_scope_full(ssk_template_declaration, -1, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                  template_info, nullptr, 0);
}

an_il_scope_ptr push_for_init_block_scope(void) {
  push_scope(ssk_block, -1, nullptr, nullptr);
  // Makes pop_scope collect the variables of this block when the for-initializer warning is on.
  // The caller gets an IL scope at once, where an ordinary block waits for the first need.
  innermost_scope()->flags3 |= SF3E_FOR_INIT_NAMES;
  return ensure_scope_entry_il_scope(scope_stk_top);
}

// Returns the entry's IL scope, making it if there is none, so a second call changes nothing. The
// new scope goes into the entry's own region, since a deeper scope may have made another one
// current, and is queued on the entry below until that is popped.
an_il_scope_ptr ensure_scope_entry_il_scope(int index) {
  a_scope_stack_entry *e = scope_entry(index);
  if (e->il_scope != nullptr)
    return e->il_scope;
  a_region_number saved = curr_il_region_number;
  set_current_region(e->region);
  an_il_scope_kind kind = e->kind == ssk_function_prototype ? sck_func_prototype : sck_block;
  e->il_scope = alloc_scope(kind, static_cast<unsigned long>(e->number), nullptr);
  set_current_region(saved);
  e->il_scope->scope_stack_depth = index;
  if (index > 0)
    append_nested_il_scope(scope_entry(index - 1), e->il_scope);
  return e->il_scope;
}

// Clears the bit along the lookup chain and not on the whole stack: entries that an instantiation
// boundary passes by keep theirs.
void clear_lookup_hiding(void) {
  for (int i = lookup_scope_index; i >= 0;) {
    a_scope_stack_entry *e = scope_entry(i);
    e->flags4 &= static_cast<a_byte>(~0x01);
    // The links must lead downwards; one that does not ends the walk, which could otherwise go
    // round for ever.
    if (e->lookup_link >= i)
      break;
    i = e->lookup_link;
  }
}

// Walks outwards along the lookup links and answers true at the first deprecated class or routine.
// So a deprecated class also covers the bodies of its member functions. A namespace or the file
// scope ends the search.
a_boolean in_deprecated_context(void) {
  for (int i = scope_stk_top; i >= 0;) {
    a_scope_stack_entry *e = scope_entry(i);
    switch (e->kind) {
    case ssk_file:
    case ssk_namespace:
    case ssk_namespace_extension:
      return false;
    case ssk_class:
    case ssk_class_reactivation:
      if (e->assoc_type != nullptr && e->assoc_type->source_corresp.is_deprecated)
        return true;
      break;
    case ssk_routine:
      if (e->assoc_routine != nullptr && e->assoc_routine->source_corresp.is_deprecated)
        return true;
      break;
    default:
      break;
    }
    if (e->lookup_link >= i)
      break;
    i = e->lookup_link;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Pop
// ---------------------------------------------------------------------------------------
namespace {

// A routine's definition is dropped when the body asked for it.
a_boolean routine_definition_is_droppable(a_routine_ptr routine) {
  return routine != nullptr && routine->suppressed_body;
}

// A C unit only checked (no bitcode, no C text, no debug, IDE, MISRA or precompiled-header
// file) reads no routine body once the routine has ended: the end of the unit's walks only
// mark what output would need. Each body's region can then go as soon as its routine ends.
// Pragmas keep their texts and options in the region current when they are read, and may
// outlive the routine: a unit with pragmas keeps every body.
a_boolean routine_bodies_unread_after_their_end(void) {
  return language_mode != lm_cplusplus && no_code_gen && !cif && !debug_info && pch_mode == 0 &&
         !pch_mapped_memory && !misra2004_checking && !misra2012_checking &&
         misra2012_info_file == nullptr && desk_bay_info_file == nullptr &&
         pragma_directives_added == 0 && total_error_count() == 0;
}

// Lowers the body, marks it finished and marks what it uses as needed. A body that is merely
// checked is not lowered; a dropped one is not lowered and marks nothing. It has to run while the
// body's region is still there.
void end_of_routine_processing(an_il_scope_ptr scope, a_boolean dropped, a_scope_stack_entry *e) {
  SCOPE_STK_ASSERT(!scope->is_finished, "end of routine: routine scope already finished");
  if (curr_unit_is_primary && !dropped && !(e->flags2 & SF2E_CHECKING_ONLY))
    lower_il_of_unit(e->region);
  scope->is_finished = 1;
  a_routine_ptr routine = scope->assoc.routine;
  if (!dropped) {
    mark_scope_entities_needed(scope);
    if (routine != nullptr)
      reapply_pending_definition_marks(routine);
  }
  // This applies to a dropped body as well: a routine that other units can call is needed whether
  // or not this unit refers to it.
  if (routine != nullptr && routine_must_be_emitted(routine)) {
    if (mark_as_needed_hook != nullptr)
      mark_as_needed_hook(routine, iek_routine);
    else
      routine->source_corresp.needed = 1;
  }
}

} // namespace

// Closes the innermost scope in a fixed order: checks and unlinking while the symbols are in
// place, then lifetimes, nested IL scopes and the region, and the global indexes last. The entry
// is still read after scope_stk_top has been lowered. That works because its memory stays as it is
// until the next push, so no push may come before those reads.
void pop_scope(void) {
  SCOPE_STK_ASSERT(scope_stk_top >= 0, "pop_scope: empty scope stack");
  int d = scope_stk_top;
  a_scope_stack_entry *e = scope_entry(d);
  a_scope_kind kind = e->kind;
  a_pointers_block *block = pointers_block_of_entry(e);
  a_routine_ptr routine = nullptr;
  if (kind == ssk_routine && e->il_scope != nullptr)
    routine = e->il_scope->assoc.routine;
  if (kind == ssk_routine)
    release_routine_constant_table();

  // The wrap-up belongs to the first push of the file scope. One opened again skips it, together
  // with the inline-definition report and the closing of the scopeless list.
  if (!(kind == ssk_file && (e->linkage & SLK_REOPENED_FILE_SCOPE))) {
    // With end_of_unit false, the symbols of a file scope or namespace go to the inactive lists
    // now but are not yet checked, as later code of the unit may still define or use them.
    wrapup_scope(e->il_scope, kind, block, false);
    // Outside its own scope a namespace's symbols are entered inactive.
    if (kind == ssk_namespace)
      block->flags |= PBF_ENTER_INACTIVE;
    if (kind == ssk_file) {
      close_scopeless_symbol_list();
      report_inline_definition_violations();
    }
  }
  if (e->curr_construct_pragmas != nullptr && total_error_count() != 0)
    e->curr_construct_pragmas = nullptr;
  if (e->curr_construct_pragmas != nullptr)
    assertion_failed("scope_stk", __LINE__, "pop_scope:", "curr_construct_pragmas != NULL");
  if (e->pending_pragmas != nullptr && discard_pending_pragmas_hook != nullptr)
    discard_pending_pragmas_hook(e->pending_pragmas);
  e->pending_pragmas = nullptr;
  // Access checks put off in this scope must have been made or handed on before the pop; nothing
  // here carries them out.
  if ((e->flags2 & SF2E_DEFERRING_ACCESS_CHECKS) || e->deferred_access_checks != nullptr)
    assertion_failed("scope_stk", __LINE__, "pop_scope:", "deferred access checks still on list");
  if (kind == ssk_file || kind == ssk_namespace)
    block->flags |= PBF_CLOSED;
  if (kind != ssk_file) {
    curr_stdc_states[0] = e->stdc_states1;
    curr_stdc_states[1] = e->stdc_states2;
    curr_stdc_states[2] = e->stdc_states3;
  }
  // Must precede the step for nested IL scopes: closing the lifetime can give a block an IL scope,
  // and the nested ones then belong in it instead of with the entry below.
  if (!is_c_mode())
    pop_scope_object_lifetime(e);
  // Nested IL scopes go to the IL scope, or up to the enclosing entry.
  if (e->nested_il_scopes_head != nullptr) {
    // A prototype scope that has something nested gets its IL scope here. One directly inside
    // another prototype does not, and passes its list down, so the outer prototype holds the
    // scopes of both.
    if (e->il_scope == nullptr && kind == ssk_function_prototype &&
        !(d > 0 && scope_entry(d - 1)->kind == ssk_function_prototype)) {
      e->il_scope = alloc_scope(sck_func_prototype, static_cast<unsigned long>(e->number), nullptr);
      e->il_scope->scope_stack_depth = d;
    }
    if (e->il_scope != nullptr) {
      for (an_il_scope_ptr s = e->nested_il_scopes_head; s != nullptr;) {
        // Read before the call, because the child list links scopes through the same next field.
        an_il_scope_ptr next = s->next;
        add_scope_to_child_list(s, e->il_scope);
        s = next;
      }
    } else if (d > 0) {
      a_scope_stack_entry *up = scope_entry(d - 1);
      // The whole list is joined in one step and keeps its order. The tail of the entry below must
      // then move to this list's tail, or the next append would cut the joined scopes off.
      if (up->nested_il_scopes_head == nullptr)
        up->nested_il_scopes_head = e->nested_il_scopes_head;
      else
        up->nested_il_scopes_tail->next = e->nested_il_scopes_head;
      up->nested_il_scopes_tail = e->nested_il_scopes_tail;
    }
  }
  // Region ownership.
  a_boolean owns_region = e->region != file_scope_region_number;
  // The lowest entry with a region owns it. With regions F, F, 5, 5, where F is the file scope's,
  // popping index 3 finds 5 again at index 2 and leaves it alone; popping index 2 finds no other
  // and has to dispose of it.
  for (int i = 0; owns_region && i < d; ++i)
    if (scope_entry(i)->region == e->region)
      owns_region = false;
  // Records were added at the front, so if one variable was saved twice, the older value is
  // written last and stays. This comes before the region is closed or freed, since the records
  // were allocated in the region current at the time.
  for (a_value_restore_record *r = e->restore_list; r != nullptr; r = r->next)
    if (r->target != nullptr)
      *r->target = r->saved_value;
  a_boolean dropped = false;
  if (owns_region) {
    SCOPE_STK_ASSERT(kind == ssk_routine && e->il_scope != nullptr,
                     "pop_scope: region owned by a scope that is not a routine body");
    dropped = routine_definition_is_droppable(routine) || (e->stdc_states1 & STDC1_DROP_BODY);
    end_of_routine_processing(e->il_scope, dropped, e);
    if (!dropped && routine != nullptr)
      routine->has_definition = 1;
    if (routine != nullptr)
      note_routine_definition_corresp(routine);
  }
  // The depth is reset before the region can be freed, as a routine's IL scope goes with its
  // region.
  if (e->il_scope != nullptr && e->il_scope->scope_stack_depth == d)
    e->il_scope->scope_stack_depth = -1;
  if (owns_region) {
    if (dropped) {
      if (routine != nullptr) {
        // A dropped body leaves the routine without a region and, where no storage class was
        // given, extern. has_definition is still set, so the checks at the end of the unit do not
        // report it as undefined.
        routine->memory_region = 0;
        if (routine->storage_class == sc_unspecified)
          routine->storage_class = sc_extern;
        routine->has_definition = 1;
      }
    } else if (routine != nullptr && routine_bodies_unread_after_their_end()) {
      // The walks at the end of the unit skip a routine whose body has no region.
      routine->memory_region = 0;
      // From here on the IL of the body must not be read; the remaining steps use the stack entry
      // and the symbol lists.
      free_memory_region(e->region);
    } else {
      close_region(e->region);
    }
  }
  // The flags this scope set must be cleared before record_for_init_names runs below. It saves the
  // state of the same flag, and would otherwise take this scope's mark for an older one.
  release_for_init_records(e);
  // The names of a for-initializer, which the loop's end hides.
  std::vector<a_symbol *> for_init_names;
  // The names are collected while the popped block's list is still at hand, but recorded at the
  // very end.
  if (!is_c_mode() && (e->flags3 & SF3E_FOR_INIT_NAMES) && for_init_diff_warning)
    for (a_symbol *s = block->first_symbol; s != nullptr; s = s->next_in_scope)
      if (s->kind == sk_variable)
        for_init_names.push_back(s);
  lookup_scope_index = e->saved_lookup_scope;
  a_region_number region = e->region;
  a_region_number region_before = e->region_before;
  // Depth restore.
  --scope_stk_top;
  if (scope_stk_top >= 0) {
    if (region_before != region)
      set_current_region(region_before);
    a_scope_stack_entry *top = innermost_scope();
    in_local_class = (top->flags1 & SF1E_IN_LOCAL_CLASS) != 0;
    routine_scope_index = top->routine_scope_in_effect;
    namespace_scope_index = top->namespace_scope_in_effect;
    routine_il_scope = il_scope_at(routine_scope_index);
    template_decl_scope_index = top->template_decl_scope_in_effect;
  }
  decl_scope_index = scope_stk_top >= 0 ? innermost_scope()->decl_scope_in_effect : -1;
  if (!is_c_mode()) {
    if (kind == ssk_class || kind == ssk_class_reactivation)
      --class_scope_count;
    instantiation_scope_index = e->saved_instantiation_scope;
    access_context_index = e->access_link;
    access_check_scope_index = e->saved_access_check_scope;
  }
  // The lookup in record_for_init_names starts from the present scope, so the stack and the lookup
  // index must already be back at the outer one.
  if (!for_init_names.empty() && scope_stk_top >= 0)
    record_for_init_names(for_init_names);
}

// Searches from the innermost scope outwards, so the nearest record supplies the for-initializer
// variable named in the warning. Finding no record is an internal failure, except during an
// instantiation, where it passes in silence.
void report_for_init_difference(a_symbol *symbol, const a_source_position *position) {
  for (int i = scope_stk_top; i >= 0; --i)
    for (auto *r = static_cast<a_for_init_record *>(scope_entry(i)->for_init_records); r != nullptr;
         r = r->next)
      if (r->found == symbol) {
        warning_at_pos_with_syms(780, position, symbol, r->for_init_symbol);
        return;
      }
  if (instantiation_scope_index == -1)
    assertion_failed("scope_stk", __LINE__, "report_for_init_difference:", "entry not found");
}

// ---------------------------------------------------------------------------------------
// Linkage specifications and small services
// ---------------------------------------------------------------------------------------
void push_linkage(a_byte linkage) {
  a_linkage_record *r = linkage_free_list;
  if (r != nullptr)
    linkage_free_list = r->next;
  else
    r = static_cast<a_linkage_record *>(alloc_in_region(0, sizeof(a_linkage_record)));
  a_scope_stack_entry *e = innermost_scope();
  r->linkage = e->linkage & SLK_LINKAGE_MASK;
  r->is_explicit = (e->linkage & SLK_EXPLICIT) != 0;
  r->next = linkage_stack;
  linkage_stack = r;
  // The argument is masked so that it cannot disturb the option bits in the same byte. Scopes
  // pushed from now on copy this linkage from the entry.
  e->linkage = static_cast<a_byte>((e->linkage & ~SLK_LINKAGE_MASK) | (linkage & SLK_LINKAGE_MASK) |
                                   SLK_EXPLICIT);
}

// Writes the saved linkage to the innermost entry, so that must be the same entry as at the
// matching push_linkage: scopes opened inside the specification have to be popped first.
void pop_linkage(void) {
  SCOPE_STK_ASSERT(linkage_stack != nullptr, "pop_linkage: empty linkage stack");
  a_linkage_record *r = linkage_stack;
  linkage_stack = r->next;
  a_scope_stack_entry *e = innermost_scope();
  e->linkage = static_cast<a_byte>((e->linkage & ~(SLK_LINKAGE_MASK | SLK_EXPLICIT)) | r->linkage |
                                   (r->is_explicit ? SLK_EXPLICIT : 0));
  r->next = linkage_free_list;
  linkage_free_list = r;
}

// Finds the symbol lists of an IL scope in one of three ways: a file scope through the unit that
// owns it, a namespace through its entity, another scope through its depth on the stack. Null
// means that the scope is not open, since its lists lived in its entry.
a_pointers_block *get_pointers_block_for_scope(an_il_scope_ptr scope) {
  if (scope->kind == sck_file) {
    for (a_trans_unit *u = primary_trans_unit; u != nullptr; u = u->next)
      if (u->file_scope == scope)
        return &u->pointers_block;
    assertion_failed("scope_stk", __LINE__, __func__,
                     "get_pointers_block_for_scope: file scope not found");
  }
  if (scope->kind == sck_namespace && scope->assoc.ptr != nullptr)
    return pointers_block_of_namespace(scope->assoc.ptr);
  long depth = scope->scope_stack_depth;
  if (depth < 0 || depth > scope_stk_top)
    return nullptr;
  // The recorded depth must lead back to the same IL scope; otherwise the lists of an unrelated
  // scope would be returned.
  if (scope_entry(static_cast<int>(depth))->il_scope != scope)
    assertion_failed("scope_stk", __LINE__, __func__,
                     "get_pointers_block_for_scope: wrong trans unit");
  return pointers_block_of_entry(scope_entry(static_cast<int>(depth)));
}

// Turns a scope number into a stack index, or -1 when no such scope is open. The declaration scope
// is tried before the walk because it answers for names just declared there, however deep the
// stack is.
int scope_index_for_number(long number) {
  if (number == -1)
    return -1;
  if (number == file_scope_number)
    return 0;
  if (decl_scope_index != -1 && scope_entry(decl_scope_index)->number == number)
    return decl_scope_index;
  for (int i = scope_stk_top; i >= 0; --i) {
    a_scope_stack_entry *e = scope_entry(i);
    // A reactivation carries the number of the scope it reopens. Passing it by leads to the entry
    // of the scope's real opening, or to -1 when that is no longer on the stack.
    if (e->kind == ssk_namespace_reactivation || e->kind == ssk_class_reactivation)
      continue;
    if (e->number == number)
      return i;
  }
  return -1;
}

// The second result may be declined with null. It is false for a symbol of the file scope (index
// 0) and for one whose scope is not open (-1).
int scope_index_of_symbol(const a_symbol *symbol, a_boolean *in_routine) {
  int index = scope_index_for_number(symbol->scope_number);
  a_boolean inside = false;
  if (index > 0) {
    if (scope_entry(index)->flags1 & SF1E_IN_LOCAL_CLASS)
      inside = true;
    // In C every scope knows the innermost routine scope around it; deep nesting is not
    // walked from the bottom for every symbol.
    if (is_c_mode())
      inside = scope_entry(index)->routine_scope_in_effect != -1;
    if (!is_c_mode() && scope_entry(index)->routine_at_or_below)
      inside = true;
  }
  if (in_routine != nullptr)
    *in_routine = inside;
  return index;
}

// The caller fills in the target and the value to put back when the innermost scope is popped. The
// record starts zeroed, and a null target is passed over, so one that is left unfilled does
// nothing.
a_value_restore_record *push_scope_restore_entry(void) {
  SCOPE_STK_ASSERT(scope_stk_top >= 0, "push_scope_restore_entry: empty scope stack");
  a_scope_stack_entry *e = innermost_scope();
  auto *r = static_cast<a_value_restore_record *>(
      alloc_in_region(curr_il_region_number, sizeof(a_value_restore_record)));
  std::memset(static_cast<void *>(r), 0, sizeof *r);
  r->next = e->restore_list;
  e->restore_list = r;
  return r;
}

// ---------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------
namespace {

// With no declaration scope open, the depth given to the hook is 0, the same as that of the file
// scope.
int current_declaration_depth(void) {
  return decl_scope_index < 0 ? 0 : decl_scope_index;
}

} // namespace

void scope_stk_one_time_init(void) {
  // Free linkage records are region 0's, which a precompiled header keeps; the file scope's
  // entry (the first) holds what the headers left in it, the using-directives among them.
  static const a_pch_saved_variable saved[] = {
      {&linkage_free_list, sizeof linkage_free_list, false},
      {&for_init_free_list, sizeof for_init_free_list, false},
      {&scope_stk_entries, sizeof(a_scope_stack_entry), true},
      {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
  current_declaration_depth_hook = current_declaration_depth;
  destructions_suppressed_hook = destructions_suppressed_in_templates;
  // These globals together describe one unit's open stack, and a mix of two units' values would be
  // meaningless. A new global of this sort has to be registered here and given its starting value
  // in scope_stk_unit_init.
  f_register_trans_unit_variable(&scope_stk_entries, sizeof scope_stk_entries, 0);
  f_register_trans_unit_variable(&scope_stk_capacity, sizeof scope_stk_capacity, 0);
  f_register_trans_unit_variable(&scope_stk_top, sizeof scope_stk_top, 0);
  f_register_trans_unit_variable(&lookup_scope_index, sizeof lookup_scope_index, 0);
  f_register_trans_unit_variable(&decl_scope_index, sizeof decl_scope_index, 0);
  f_register_trans_unit_variable(&routine_scope_index, sizeof routine_scope_index, 0);
  f_register_trans_unit_variable(&routine_il_scope, sizeof routine_il_scope, 0);
  f_register_trans_unit_variable(&instantiation_scope_index, sizeof instantiation_scope_index, 0);
  f_register_trans_unit_variable(&template_decl_scope_index, sizeof template_decl_scope_index, 0);
  f_register_trans_unit_variable(&access_check_scope_index, sizeof access_check_scope_index, 0);
  f_register_trans_unit_variable(&in_local_class, sizeof in_local_class, 0);
  f_register_trans_unit_variable(&namespace_scope_index, sizeof namespace_scope_index, 0);
  f_register_trans_unit_variable(&access_context_index, sizeof access_context_index, 0);
  f_register_trans_unit_variable(&class_scope_count, sizeof class_scope_count, 0);
  f_register_trans_unit_variable(&linkage_stack, sizeof linkage_stack, 0);
  f_register_trans_unit_variable(&inline_definition_records, sizeof inline_definition_records, 0);
  scope_stk_unit_init();
}

// The free nodes come from region 0, so the lists cannot be carried into a run that starts with a
// new region 0.
void scope_stk_init(void) {
  linkage_free_list = nullptr;
  inline_definition_free_list = nullptr;
  for_init_free_list = nullptr;
}

// Starts a unit without a stack. With top at -1 and capacity 0, the test in push_scope_full
// compares 0 with 0, so the first push allocates the array.
void scope_stk_unit_init(void) {
  scope_stk_entries = nullptr;
  scope_stk_capacity = 0;
  scope_stk_top = -1;
  lookup_scope_index = decl_scope_index = routine_scope_index = -1;
  instantiation_scope_index = template_decl_scope_index = access_check_scope_index = -1;
  namespace_scope_index = access_context_index = -1;
  routine_il_scope = nullptr;
  in_local_class = 0;
  class_scope_count = 0;
  linkage_stack = nullptr;
  inline_definition_records = nullptr;
  std::memset(curr_stdc_states, 0, sizeof curr_stdc_states);
}

// ---------------------------------------------------------------------------------------
// Wrap-up and end-of-scope checks
// ---------------------------------------------------------------------------------------
namespace {

// The run-time initialization of a local static, from its routine's scopes, or null.
a_dynamic_init_ptr local_static_dynamic_init(an_il_scope_ptr scope, a_variable_ptr v) {
  if (scope == nullptr)
    return nullptr;
  // The first record for the variable decides: an initialization that is not dynamic gives null,
  // the same as no record. Nested scopes are then searched depth first.
  for (a_local_static_init_ptr l = scope->local_static_inits; l != nullptr; l = l->next)
    if (l->variable == v)
      return l->kind == initk_dynamic ? l->initializer.dynamic : nullptr;
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    if (a_dynamic_init_ptr init = local_static_dynamic_init(nested, v))
      return init;
  return nullptr;
}

// The catalogue may still lack the text of a message; a symbol or string fill-in without
// a place in the text would be an internal error, so the message then goes out bare.
void diag_with_sym(a_diag_severity sev, an_error_code number, const a_source_position *pos,
                   a_symbol *s) {
  if (english_error_text(number) == nullptr)
    diag_at_pos(sev, number, pos);
  else
    diag_at_pos_with_sym(sev, number, pos, s);
}

void diag_with_str(a_diag_severity sev, an_error_code number, const a_source_position *pos,
                   const char *text) {
  if (english_error_text(number) == nullptr)
    diag_at_pos(sev, number, pos);
  else
    diag_at_pos_with_str(sev, number, pos, text);
}

// Reports an unreferenced-entity message: a remark when asked for, or at the file scope
// for a symbol declared in an included file; a warning otherwise.
void report_unreferenced(a_diag_severity hint, an_error_code number, a_symbol *s) {
  // The hint can lower the message to a remark but not raise it: other values lead to the same
  // warning. The test for an included file applies with at most the file scope open, and a symbol
  // without a source position does not count as included.
  a_diag_severity sev = es_warning;
  if (hint == es_remark || (scope_stk_top <= 0 && s->decl_position.seq != 0 &&
                            seq_is_outside_primary_file(s->decl_position.seq)))
    sev = es_remark;
  diag_with_sym(sev, number, &s->decl_position, s);
}

a_boolean in_unnamed_scope(const a_source_correspondence *c) {
  return c->is_unnamed_scope_member;
}

namespace {
void complete_tentative_definition(a_symbol *s, a_variable_ptr v, a_type_ptr seen_last);
} // namespace

// Takes the cases in order, with most of them returning early: extern declarations, C tentative
// definitions, header constants, parameters, handler parameters, then ordinary variables. A
// variable that is referenced and set but not used leads to 550, one that is not referenced to
// 177.
void check_variable_symbol(a_symbol *s, a_scope_kind kind, a_routine_ptr routine) {
  a_variable_ptr v = s->kind_data.variable;
  if (v == nullptr)
    return;
  a_storage_class c = v->storage_class;
  // A static that an exported definition names is used wherever the template is instantiated.
  a_boolean named = has_internal_linkage_in_unit(&v->source_corresp, c) &&
                    named_by_exported_definitions(&v->source_corresp);
  a_boolean referenced = symbol_is_referenced(s) || named;
  a_boolean set = (s->supplement.flag_byte & VSF_SET) != 0;
  a_boolean used = (s->supplement.flag_byte & VSF_USED) != 0 || named;
  if (c == sc_extern) {
    // An extern variable is normally defined in another unit and draws no message. In an unnamed
    // namespace without C linkage no other unit can define it, so a referenced one is an error.
    if (in_unnamed_scope(&v->source_corresp) && v->source_corresp.name_linkage != nlk_c) {
      if (referenced)
        diag_with_sym(es_error, 114, &s->decl_position, s);
      else
        report_unreferenced(es_warning, 177, s);
    }
    return;
  }
  // C: a definition at file scope of a struct or union type, or of an array of unknown
  // bound, that was never completed.
  if (kind == ssk_file && language_mode != lm_cplusplus && s->decl_position.seq != 0 &&
      v->type != nullptr) {
    // Done before the storage-class test below, which returns for plain file-scope definitions,
    // the very ones that may need completing.
    a_type_kind bare = f_skip_typerefs(v->type)->kind;
    if (bare == tk_struct || bare == tk_union || bare == tk_class ||
        (bare == tk_array && is_array_of_unknown_bound(v->type)))
      complete_tentative_definition(s, v, nullptr);
  }
  // Other units can use a plain variable, so the lack of a use here says nothing. It stays under
  // check when it lies in an unnamed scope and has no C linkage.
  if (c == sc_unspecified &&
      (!in_unnamed_scope(&v->source_corresp) || v->source_corresp.name_linkage == nlk_c))
    return;
  // A header's constants (internal in C++) are used by some of the units that include it.
  if (language_mode == lm_cplusplus && kind == ssk_file && s->decl_position.seq != 0 &&
      seq_is_outside_primary_file(s->decl_position.seq) &&
      (get_type_qualifiers(v->type, false) & TQ_CONST) != 0)
    return;
  // MISRA C:2012 rule 8.13: a pointer whose objects are never modified through it could
  // point to const.
  if (misra2012_checking && referenced && (kind == ssk_block || kind == ssk_routine) &&
      is_pointer_to_nonconst_object(v->type) && !(v->misra_flags & misra_object_modified))
    report_misra2012_rule_at_pos(8, 13, &s->decl_position);
  if (v->is_parameter) {
    if (referenced && set && !used) {
      report_unreferenced(es_warning, 550, s);
      report_misra2012_rule_at_pos(2, 2, &s->decl_position);
    } else if (!referenced) {
      // Parameters of a declarator given up after an error belong to no routine.
      if (routine == nullptr && total_error_count() != 0)
        return;
      SCOPE_STK_ASSERT(routine != nullptr,
                       "end_of_scope_symbol_check: parameter with no assoc routine");
      // Unreferenced parameters of the main routine draw the MISRA message without remark 826;
      // those of an asm function draw neither.
      if (routine == il_header.main_routine) {
        report_misra2012_rule_at_pos(2, 7, &s->decl_position);
      } else if (routine->storage_class != sc_asm) {
        report_unreferenced(es_remark, 826, s);
        report_misra2012_rule_at_pos(2, 7, &s->decl_position);
      }
    }
    return;
  }
  // Past this point the variable is either not referenced, or referenced and set without being
  // used. The assertion on set further down rests on this.
  if (referenced && !(set && !used))
    return;
  if (kind == ssk_block && is_handler_parameter_symbol(s)) {
    report_unreferenced(referenced ? es_warning : es_remark, referenced ? 550 : 177, s);
    return;
  }
  a_type_ptr t = v->type;
  if (t == nullptr || is_error_type(t))
    return;
  a_diag_severity hint = es_warning;
  // A local static does not carry its run-time initializer itself; that is looked up in the scopes
  // of the current routine. Null means that there is nothing to run.
  a_dynamic_init_ptr init = v->init_kind == initk_dynamic ? v->initializer.dynamic
                            : v->init_kind == initk_local_static ? local_static_dynamic_init(curr_routine_scope(), v)
                                                                 : nullptr;
  if (init != nullptr) {
    // A constructor runs for it.
    if (init->kind == 5)
      return;
    // An initializer that does something (constructors of elements, calls) makes it a remark.
    if (v->init_is_side_effect || dynamic_init_has_side_effects(init, nullptr))
      hint = es_remark;
  }
  if (referenced) {
    SCOPE_STK_ASSERT(set, "end_of_scope_symbol_check: referenced variable not set");
    report_unreferenced(hint, 550, s);
  } else {
    report_unreferenced(hint, 177, s);
  }
  if (misra2012_checking && (kind == ssk_block || kind == ssk_routine) && set && !used &&
      (c != sc_static || referenced))
    report_misra2012_rule_at_pos(2, 2, &s->decl_position);
}

void check_routine_symbol(a_symbol *s, a_scope_kind kind) {
  a_routine_ptr r = s->kind_data.routine;
  if (r == nullptr)
    return;
  // A block-scope declaration of a routine declared elsewhere: the routine's own symbol is
  // checked where it is declared.
  if (kind != ssk_namespace && kind != ssk_file && r->source_corresp.symbol != nullptr &&
      r->source_corresp.symbol != s)
    return;
  a_storage_class c = r->storage_class;
  a_boolean unnamed =
      in_unnamed_scope(&r->source_corresp) && r->source_corresp.name_linkage != nlk_c;
  // In strict C99 an inline routine declared extern at file or namespace scope needs a definition
  // in the same unit. The return keeps extern routines from the general checks below in this mode.
  if (c99 && strict && c == sc_extern) {
    if (r->is_inline && (kind == ssk_namespace || kind == ssk_file) && !routine_has_definition(r))
      diag_with_sym(symbol_is_referenced(s) ? es_discretionary_error : strict_severity, 1052,
                    &s->decl_position, s);
    return;
  }
  // A plain routine outside an unnamed scope can be called from other units, so it draws no
  // message. One that is not inline is also marked as referenced, on both the routine and its
  // symbol.
  if (c == sc_unspecified && !unnamed) {
    if (!r->is_inline) {
      r->source_corresp.referenced = 1;
      mark_symbol_referenced(s);
    }
    return;
  }
  a_boolean referenced = r->source_corresp.referenced || symbol_is_referenced(s) ||
                         (has_internal_linkage_in_unit(&r->source_corresp, c) &&
                          named_by_exported_definitions(&r->source_corresp)) ||
                         // The exported definitions' operators may call a static operator function.
                         (has_internal_linkage_in_unit(&r->source_corresp, c) && reached_by_exported_operators(r));
  if (referenced) {
    // Nothing outside this unit can define a static routine or one in an unnamed scope, so a
    // reference without a definition is an error.
    if ((c == sc_static || unnamed) && !routine_has_definition(r)) {
      diag_with_sym(es_error, 114, &s->decl_position, s);
    } else if (language_mode == lm_cplusplus && r->is_inline && !routine_has_definition(r) &&
               (kind == ssk_namespace || kind == ssk_file)) {
      // An extern inline routine used and never defined.
      diag_with_sym(microsoft ? es_warning : es_error, 821, &s->decl_position, s);
    }
    return;
  }
  if (c == sc_asm)
    return;
  // The TFU runtime routines are kept whether referenced or not.
  if (!r->definition_needed && !r->keep_definition_in_il && !r->tfu_version1 && !r->tfu_version2)
    report_unreferenced(es_warning, 177, s);
}

// The test for a definition comes first, so an undefined label gets error 114 and not the message
// for an unreferenced one as well.
void check_label_symbol(a_symbol *s) {
  a_label_ptr l = s->kind_data.label;
  a_boolean defined = (s->flags1 & SF1_DEFINED) || (l != nullptr && l->statement != nullptr);
  if (!defined)
    diag_with_sym(es_error, 114, &s->decl_position, s);
  else if (!symbol_is_referenced(s)) {
    report_unreferenced(es_warning, 177, s);
    report_misra2012_rule_at_pos(2, 6, &s->decl_position);
  }
}

namespace {

// A tentative definition whose type is still incomplete at the end of the unit: an array of
// unknown bound gets one element (or, with a complete type seen last, that type); another
// type is error 235.
void complete_tentative_definition(a_symbol *s, a_variable_ptr v, a_type_ptr seen_last) {
  a_type_ptr t = v->type;
  if (t == nullptr || !is_incomplete_type(t) || is_void_type(t))
    return;
  a_storage_class c = v->storage_class;
  a_type_ptr bare = f_skip_typerefs(t);
  // The bound must be the missing part: an array whose element type is itself incomplete goes to
  // error 235. A static array is completed in C but not in C++.
  if ((c == sc_unspecified || (c == sc_static && is_c_mode())) && bare->kind == tk_array &&
      is_array_of_unknown_bound(bare) && !is_incomplete_type(bare->variant.array.element_type)) {
    if (seen_last == nullptr || is_incomplete_type(seen_last)) {
      // K&R C turns the definition into an extern declaration instead of giving the array one
      // element.
      if (language_mode == lm_kr_c && c == sc_unspecified) {
        v->storage_class = sc_extern;
      } else {
        // A copy is changed because other declarations may share the type entry. int a[]; becomes
        // int a[1], and the size is worked out after the bound is set, since it depends on it.
        a_type_ptr copy = alloc_type(tk_array);
        copy_type_entry(bare, copy);
        copy->variant.array.number_of_elements = 1;
        copy->variant.array.unspecified_bound = 0;
        set_type_size(copy);
        v->type = copy;
      }
    } else {
      v->type = seen_last;
    }
  } else if (c != sc_extern) {
    diag_with_str(es_error, 235, &s->decl_position, s->header->name);
  }
}

} // namespace

// Offers the type in the extern record as the one seen last. If the variable's own type is int[]
// and the record holds int[5], the variable takes int[5]; without such a type it gets one element.
void check_tentative_variable(a_symbol *s) {
  an_extern_decl_record *rec = s->kind_data.extern_record;
  if (rec == nullptr)
    return;
  a_variable_ptr v = static_cast<a_variable_ptr>(rec->il_entry);
  if (v == nullptr || v->type == nullptr)
    return;
  if (!is_incomplete_type(v->type) || is_void_type(v->type))
    return;
  complete_tentative_definition(s, v, rec->type);
  // Tested after the completion, which may have turned the variable into an extern one in K&R C.
  if (v->storage_class == sc_unspecified)
    v->source_corresp.referenced = 1;
}

// Looks for a static or unnamed-scope routine that is referenced but has no definition. K&R C
// takes it as an extern routine with C linkage; the other languages report error 114.
void check_routine_instance(a_symbol *s) {
  an_extern_decl_record *rec = s->kind_data.extern_record;
  if (rec == nullptr)
    return;
  a_routine_ptr r = static_cast<a_routine_ptr>(rec->il_entry);
  if (r == nullptr || !r->source_corresp.referenced)
    return;
  a_boolean unnamed =
      in_unnamed_scope(&r->source_corresp) && r->source_corresp.name_linkage != nlk_c;
  if ((r->storage_class != sc_static && !unnamed) || routine_has_definition(r))
    return;
  if (language_mode == lm_kr_c) {
    r->source_corresp.name_linkage = nlk_c;
    r->storage_class = sc_extern;
  } else {
    diag_with_sym(es_error, 114, &s->decl_position, s);
  }
}

// Whether the symbols of a scope are checked now.
a_boolean symbol_checked_now(const a_symbol *s, a_scope_kind kind, a_boolean end_of_unit) {
  // In a prototype scope the tags alone are checked, directly or through a type symbol that names
  // one, so the parameters of a mere declaration are not reported as unreferenced.
  if (kind == ssk_function_prototype)
    return s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag || s->kind == sk_enum_tag ||
           (s->kind == sk_type && (s->supplement.flag_byte & TSF_NAMES_TAG));
  // Later code of the unit can still use or define these symbols, so their check waits for the end
  // of the unit.
  if (kind == ssk_namespace || kind == ssk_file)
    return end_of_unit;
  return true;
}

// Checks the symbols of a scope where that is due, takes them off the active lists of their names
// and, where they can still be looked up later, puts them on the inactive ones. File and namespace
// scopes come here twice: at the pop they are unlinked without checks, and at the end of the unit
// they are checked without being unlinked again.
void retire_scope_symbols(a_pointers_block *block, an_il_scope_ptr scope, a_scope_kind kind,
                          a_boolean end_of_unit, a_boolean run_checks) {
  a_routine_ptr routine = kind == ssk_routine && scope != nullptr ? scope->assoc.routine : nullptr;
  for (a_symbol *s = block->first_symbol; s != nullptr; s = s->next_in_scope) {
    if (run_checks && symbol_checked_now(s, kind, end_of_unit))
      end_of_scope_symbol_check(s, kind, routine);
    // These symbols take part in the checks above but keep their place in the symbol table.
    if (s->kind == sk_extern_variable || s->kind == sk_extern_routine)
      continue;
    if ((kind != ssk_namespace && kind != ssk_file) || !end_of_unit)
      unlink_symbol_from_symbol_table(s);
    // Class members, template parameters and the names of a popped namespace stay within reach of
    // later lookups. The symbols of a block or routine are unlinked and not listed again.
    if (kind == ssk_class || kind == ssk_template_declaration ||
        ((kind == ssk_namespace || kind == ssk_file) && !end_of_unit))
      add_symbol_to_inactive_list(s);
  }
  if (kind != ssk_namespace && kind != ssk_file) {
    for (a_symbol *s = block->synthesized_symbols; s != nullptr; s = s->next) {
      a_symbol **pp = &s->header->unscoped_symbols;
      while (*pp != nullptr && *pp != s)
        pp = &(*pp)->next;
      if (*pp == nullptr)
        assertion_failed("scope_stk", __LINE__,
                         "wrapup_scope:", "synth sym not on other_symbols list");
      *pp = s->next;
    }
  }
}

// The member routines of a class that lies in an unnamed namespace or class can be defined
// nowhere else: a used one, or a virtual one that is not the compiler's, without a definition
// (a pure virtual function needs none) is 1380 (a discretionary error under strict mode or when the class is used,
// else a remark); an unused one that is not virtual is 177 (constructors, destructors and
// conversion functions only when they are defined).
void check_unnamed_class_members(a_symbol *s) {
  a_type_ptr t = s->kind_data.type;

  if (language_mode != lm_cplusplus || t == nullptr || !in_unnamed_scope(&t->source_corresp) ||
      t->variant.class_struct_union.extra_info == nullptr)
    return;
  // Member routines are listed in the class's scope, or, when defined in the class, in the
  // scope of its namespace.
  std::vector<a_routine_ptr> routines;
  an_il_scope_ptr members = t->variant.class_struct_union.extra_info->member_scope;
  if (members != nullptr)
    for (a_routine_ptr r = members->routines; r != nullptr; r = r->next)
      routines.push_back(r);
  // A routine is not collected twice: the second walk is skipped when both scopes are the same,
  // and the parent test leaves out the members of other classes.
  an_il_scope_ptr enclosing = namespace_scope_enclosing_class(t);
  if (enclosing != nullptr && enclosing != members)
    for (a_routine_ptr r = enclosing->routines; r != nullptr; r = r->next)
      if (r->source_corresp.is_class_member && r->source_corresp.parent == t)
        routines.push_back(r);
  a_boolean class_used = symbol_is_referenced(s) || t->source_corresp.referenced;
  // A class that an exported definition names may have its members used wherever the
  // template is instantiated.
  a_boolean class_exported = named_by_exported_definitions(&t->source_corresp);
  for (a_routine_ptr r : routines) {
    a_symbol *m = r->source_corresp.symbol;
    if (m == nullptr || r->compiler_declared)
      continue;
    a_boolean referenced = symbol_is_referenced(m) || r->source_corresp.referenced;
    a_boolean defined = routine_has_definition(r) || (m->flags1 & SF1_DEFINED) != 0;
    if (r->is_pure_virtual)
      continue; // never needs a definition, used or not
    if (referenced || r->is_virtual) {
      if (!defined)
        diag_with_sym(strict || class_used ? es_discretionary_error : es_remark, 1380,
                      &m->decl_position, m);
    } else if (!class_exported && (defined || r->special_kind == 0 || r->special_kind == 4)) {
      report_unreferenced(es_warning, 177, m);
    }
  }
}

} // namespace

// Chooses the check by the kind of the symbol. An overloaded function hands its members back to
// this function with the same scope kind and routine; kinds without a case need no check.
void end_of_scope_symbol_check(a_symbol *s, a_scope_kind kind, a_routine_ptr routine) {
  switch (s->kind) {
  case sk_variable:
    check_variable_symbol(s, kind, routine);
    break;
  case sk_routine:
    check_routine_symbol(s, kind);
    break;
  case sk_label:
    check_label_symbol(s);
    break;
  case sk_class_or_struct_tag:
  case sk_union_tag:
    check_unnamed_class_members(s);
    // A struct or union that was never completed.
    if (s->kind_data.type != nullptr && s->kind_data.type->incomplete)
      report_misra2004_rule_at_pos(18, 1, &s->decl_position);
    break;
  case sk_extern_variable:
    check_tentative_variable(s);
    break;
  case sk_extern_routine:
    check_routine_instance(s);
    break;
  case sk_overloaded_function:
    for (a_symbol *f = s->kind_data.overload_first; f != nullptr; f = f->next)
      end_of_scope_symbol_check(f, kind, routine);
    break;
  default:
    break;
  }
}

namespace {

a_boolean is_class_kind(a_type_ptr t) {
  return t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union;
}

// Member routines of classes that need a definition and have none (C++): first the
// classes declared in the scope, then, for a class scope, its own members.
void check_class_member_definitions(an_il_scope_ptr scope, a_boolean local,
                                    a_boolean enclosing_virtual) {
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
    if (!is_class_kind(t) || t->variant.class_struct_union.extra_info == nullptr)
      continue;
    an_il_scope_ptr members = t->variant.class_struct_union.extra_info->member_scope;
    // The test against the scope itself keeps the recursion from running without end should a
    // class be listed in its own member scope.
    if (members != nullptr && members != scope)
      check_class_member_definitions(members, local, enclosing_virtual);
  }
  if (scope->kind != sck_class)
    return;
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next) {
    a_symbol *s = r->source_corresp.symbol;
    if (s == nullptr || routine_has_definition(r) || (s->flags1 & SF1_DEFINED) ||
        r->compiler_declared || (enclosing_virtual && r->is_virtual))
      continue;
    a_boolean referenced = symbol_is_referenced(s) || r->source_corresp.referenced;
    // A virtual function that is not pure needs a definition even when nothing calls it by name,
    // since the virtual table refers to it.
    a_boolean inline_virtual = r->is_inline && r->is_virtual && !r->is_pure_virtual;
    if (!referenced && !inline_virtual)
      continue;
    // The members of a local class can be defined nowhere but inside the class, so a missing
    // definition is final here. Virtual ones draw no message in this branch.
    if (local) {
      if (!r->is_virtual)
        error_at_pos_with_sym(329, &s->decl_position, s);
    } else if (referenced && (r->is_inline || r->storage_class != sc_extern)) {
      diag_at_pos_with_sym(microsoft ? es_warning : es_error, 114, &s->decl_position, s);
    } else if (inline_virtual) {
      diag_at_pos_with_sym(strict ? strict_severity : es_warning, 825, &s->decl_position, s);
      // After the message the routine counts as one defined in another unit.
      r->storage_class = sc_extern;
    }
  }
}

// Names of nested types are noted for lookup's anachronism search.
void note_nested_type_names(a_pointers_block *block) {
  // Looks at the unbroken run of class scopes at the top of the stack and gives up if one of them
  // carries template information, so the names in such classes are not noted. The class being
  // closed must therefore still be on the stack.
  for (int i = scope_stk_top; i >= 0 && scope_entry(i)->kind == ssk_class; --i)
    if (scope_entry(i)->template_info != nullptr)
      return;
  for (a_symbol *s = block->first_symbol; s != nullptr; s = s->next_in_scope)
    if (s->kind == sk_class_or_struct_tag || s->kind == sk_union_tag || s->kind == sk_enum_tag ||
        (s->kind == sk_type && !(s->supplement.flag_byte & TSF_NAMES_TAG)))
      s->header->name_flags |= NF_NESTED_TYPE_NAME;
}

} // namespace

// Finishes the symbols of a scope: retires them, looks for member routines without a definition
// and, for a file scope or namespace, applies the pending routine moves. With a null block the
// lists are found from the IL scope, and failing that the assertion below stops the run.
void wrapup_scope(an_il_scope_ptr scope, int kind, void *pointers_block, int end_of_unit) {
  // The first pop of the namespace set PBF_ENTER_INACTIVE on the block the extension shares, so
  // its symbols need no retiring now.
  if (kind == ssk_namespace_extension) {
    apply_pending_routine_moves();
    return;
  }
  if (kind == ssk_namespace_reactivation)
    return;
  a_pointers_block *block = static_cast<a_pointers_block *>(pointers_block);
  if (block == nullptr && scope != nullptr)
    block = get_pointers_block_for_scope(scope);
  SCOPE_STK_ASSERT(block != nullptr, "wrapup_scope: scope without symbol lists");
  if (!is_c_mode() && anachronisms && kind == ssk_class &&
      (namespace_scope_index <= 0 || scope_entry(namespace_scope_index)->kind == ssk_file))
    note_nested_type_names(block);
  retire_scope_symbols(block, scope, static_cast<a_scope_kind>(kind), end_of_unit != 0,
                       kind != ssk_template_instantiation);
  if (!is_c_mode() && scope != nullptr) {
    // The classes of a routine or block can gain no more definitions once that scope ends, so they
    // are checked now. A member of a namespace-scope class may be defined later in the unit and
    // waits for its end.
    if (kind == ssk_routine || kind == ssk_block)
      check_class_member_definitions(scope, true, false);
    else if ((kind == ssk_file || kind == ssk_namespace) && end_of_unit)
      check_class_member_definitions(scope, false, false);
  }
  if (kind == ssk_file || kind == ssk_namespace)
    apply_pending_routine_moves();
}

// Runs the checks that were put off when the namespaces were popped, going inwards through nested
// ones. The given scope's own symbols are not checked here. An alias is passed over, as it would
// bring a second visit to the same namespace.
void wrapup_nested_scopes(an_il_scope_ptr scope) {
  if (scope == nullptr)
    return;
  // The namespaces declared in the scope, aliases excepted.
  for (a_namespace_ptr ns = scope->namespaces; ns != nullptr; ns = ns->next) {
    if (ns->is_alias || ns->variant.scope == nullptr)
      continue;
    an_il_scope_ptr n = ns->variant.scope;
    retire_scope_symbols(pointers_block_of_namespace(ns), n, ssk_namespace, true, true);
    wrapup_nested_scopes(n);
  }
}

// The region alone does not tell: a routine whose body was dropped or freed at its end has region
// 0, but has_definition stays set.
a_boolean routine_has_definition(a_routine_ptr routine) {
  return routine->has_definition || routine->memory_region != 0 ||
         routine->definition_position.seq != 0;
}

a_boolean routine_must_be_emitted(a_routine_ptr r) {
  // "static" on a member routine says it takes no object; its linkage is the class's.
  if (r->storage_class == sc_unspecified ||
      (r->storage_class == sc_static && r->source_corresp.is_class_member)) {
    // In C99 an inline definition does not provide the external definition, so the routine is not
    // needed on its own account.
    if (r->is_inline && !r->template_instance && c99 && r->inline_definition_only)
      return false;
    return true;
  }
  if (r->storage_class == sc_static)
    return false;
  return false;
}

a_boolean variable_must_be_emitted(a_variable_ptr v) {
  return v->storage_class == sc_unspecified;
}

// Nested namespaces come first, then the scope's own variables with no storage class given, which
// other units can refer to. Aliases are skipped so that a namespace is not walked twice.
void set_needed_flags_at_end_of_file_scope(an_il_scope_ptr scope) {
  SCOPE_STK_ASSERT(scope != nullptr && (scope->kind == sck_file || scope->kind == sck_namespace ||
                                        scope->kind == sck_class),
                   "set_needed_flags_at_end_of_file_scope: bad scope kind");
  for (a_namespace_ptr ns = scope->namespaces; ns != nullptr; ns = ns->next)
    if (!ns->is_alias && ns->variant.scope != nullptr)
      set_needed_flags_at_end_of_file_scope(ns->variant.scope);
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next) {
    if (!variable_must_be_emitted(v))
      continue;
    if (mark_as_needed_hook != nullptr)
      mark_as_needed_hook(v, iek_variable);
    else
      v->source_corresp.needed = 1;
  }
}

// Notes a place in an inline definition for the report at the end of the file scope. A null
// variable means that the place concerns something else than a variable and chooses the other
// message. The position is copied, so the caller's need not last.
void record_block_declaration_point(a_variable_ptr variable, const a_source_position *pos) {
  // Const objects (arrays: their elements) are no violation.
  if (variable != nullptr && (get_type_qualifiers(variable->type, false) & TQ_CONST))
    return;
  SCOPE_STK_ASSERT(routine_scope_index != -1, "record_block_declaration_point: not in a routine");
  a_routine_ptr r = scope_entry(routine_scope_index)->il_scope->assoc.routine;
  if (r == nullptr || !r->is_inline || !r->inline_definition_only ||
      r->storage_class != sc_unspecified)
    return;
  an_inline_definition_record *rec = inline_definition_free_list;
  if (rec != nullptr)
    inline_definition_free_list = rec->next;
  else
    rec = static_cast<an_inline_definition_record *>(alloc_in_region(0, sizeof *rec));
  rec->routine = r;
  rec->position = *pos;
  rec->is_variable = variable != nullptr;
  rec->next = inline_definition_records;
  inline_definition_records = rec;
}

// Records are added at the front, so the list is reversed before reporting. A routine that has
// since ceased to be a mere inline definition draws no message, but its record goes back to the
// free list too. The pending list ends empty.
void report_inline_definition_violations(void) {
  // Reported in the order recorded.
  an_inline_definition_record *reversed = nullptr;
  while (inline_definition_records != nullptr) {
    an_inline_definition_record *r = inline_definition_records;
    inline_definition_records = r->next;
    r->next = reversed;
    reversed = r;
  }
  while (reversed != nullptr) {
    an_inline_definition_record *r = reversed;
    reversed = r->next;
    if (r->routine->inline_definition_only)
      diag_at_pos(strict ? strict_severity : es_discretionary_error, r->is_variable ? 1030 : 1031,
                  &r->position);
    r->next = inline_definition_free_list;
    inline_definition_free_list = r;
  }
}

void close_scopeless_symbol_list(void) {
  for (a_symbol *s = first_scopeless_symbol; s != nullptr; s = s->next_in_scope) {
    // Taken off the active list before going on the inactive one, so the symbol is not on two
    // lists of its name at once. The flag after the loop records that this has been done.
    unlink_symbol_from_symbol_table(s);
    add_symbol_to_inactive_list(s);
  }
  scopeless_symbols_inactive = true;
}

namespace {
// The sequence numbers of the namespaces' directives: declarations of names the directives
// bring count from there, so a template defined before a directive does not see it.
std::unordered_map<const void *, unsigned long> namespace_directive_sequences;
} // namespace

// The key is the address of the entry kept on the namespace's IL scope, not of the one on the
// scope stack. A directive that is not recorded gives 0.
unsigned long using_directive_sequence(const void *directive) {
  auto it = namespace_directive_sequences.find(directive);
  return it == namespace_directive_sequences.end() ? 0 : it->second;
}

// Records a directive on the innermost entry, for lookups while the scope is open, and for a
// namespace also on its IL scope, which remains after the entry is popped. Both records stand for
// the same sequence number.
a_using_directive_entry *add_using_directive(a_namespace_ptr nominated,
                                             const a_source_position *pos) {
  SCOPE_STK_ASSERT(scope_stk_top >= 0, "add_using_directive: empty scope stack");
  a_using_directive_entry *u =
      static_cast<a_using_directive_entry *>(alloc_in_region(0, sizeof(a_using_directive_entry)));
  std::memset(static_cast<void *>(u), 0, sizeof *u);
  u->nominated = nominated;
  u->visibility_index = -1;
  u->limit = *pos;
  // Taken from the declaration counter, so a directive can be ordered against the declarations
  // before and after it.
  u->sequence = ++decl_seq_counter;
  a_scope_stack_entry *e = innermost_scope();
  // Appended at the end to keep the order of the source. The entry holds the list head under
  // another pointer type, hence the cast.
  a_using_directive_entry **tail =
      reinterpret_cast<a_using_directive_entry **>(&e->using_directive_entries);
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = u;
  // A namespace keeps its directives for qualified lookup once its scopes are closed.
  if ((e->kind == ssk_namespace || e->kind == ssk_namespace_extension ||
       e->kind == ssk_namespace_reactivation) &&
      e->assoc_namespace != nullptr && !e->assoc_namespace->is_alias &&
      e->assoc_namespace->variant.scope != nullptr) {
    an_il_scope_ptr scope = e->assoc_namespace->variant.scope;
    // Allocated with the file scope's entries, because the namespace outlives the region that is
    // current now.
    a_using_decl_ptr d =
        static_cast<a_using_decl_ptr>(alloc_file_scope_il_entry(sizeof(a_using_decl)));
    d->entity = nominated;
    d->scope = scope;
    namespace_directive_sequences[d] = u->sequence;
    a_using_decl_ptr *last = &scope->using_directives;
    while (*last != nullptr)
      last = &(*last)->next;
    *last = d;
  }
  return u;
}
