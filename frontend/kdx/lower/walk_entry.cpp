// The IL entry walker: one switch over every entry kind that knows each link, run as one
// of four instances (general, needed marks, keep in IL, link remap).
#include "walk_entry.h"

#include <cstddef>
#include <cstring>

#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "trans_unit.h"
#include "scope_stk.h"
#include "stubs.h"
#include "templates.h"
#include "types.h"
#include "walk_entry_internal.h"

// Follows the links between IL entries, starting from a scope or a single entry, and hands entries
// and strings to callbacks. The public starters save the globals below, install their own
// callbacks and put the old values back when done, so walks can nest. walk_entry_and_subtree
// decides whether an entry is entered; walk_kind then passes each link of the entry to walked,
// reference, owned_list or text. Those helpers consult walk_instance to remap the link, descend
// through it or leave it, and descending leads back to walk_entry_and_subtree. The entry callback
// runs after the entry's subtree.
an_il_entry_callback entry_callback;
an_il_string_callback string_callback;
an_il_entry_filter entry_filter;
an_il_entry_remap entry_remap;
an_il_entry_remap list_entry_remap;
int walking_file_scope;
int walk_root_in_secondary_unit;
int visit_parity;
a_walk_instance walk_instance = wi_general;

// The values are listed in the field order of a_walk_state, so a new walk global needs a field
// there, a place in this list and a line in restore_walk_state. A global left out would leak from
// a nested walk into the one around it.
a_walk_state save_walk_state() {
  return a_walk_state{entry_callback, string_callback, entry_filter,     entry_remap,
                      list_entry_remap, walking_file_scope, walk_root_in_secondary_unit,
                      visit_parity,     walk_instance};
}

// Counterpart of save_walk_state, also used by reset_il_walk_state with a default state. It
// overwrites visit_parity too, so an enclosing walk goes on with its own idea of which entries are
// visited.
void restore_walk_state(const a_walk_state &s) {
  entry_callback = s.callback;
  string_callback = s.strings;
  entry_filter = s.filter;
  entry_remap = s.remap;
  list_entry_remap = s.list_remap;
  walking_file_scope = s.file_scope;
  walk_root_in_secondary_unit = s.root_secondary;
  visit_parity = s.parity;
  walk_instance = s.instance;
}

namespace {

// The text is what tells one failure from another, because __LINE__ expands here and not at the
// caller.
[[noreturn]] void walk_failure(const char *text) {
  assertion_failed("kdx/walk_entry", __LINE__, "walk_entry_and_subtree", text);
}

const char *const bad_entry_kind = "walk_entry_and_subtree: bad entry kind";

// Tells whether an entry kind may be entered by the current instance. walk_entry_and_subtree
// treats a refusal as a failure rather than a skip, so callers must keep refused kinds out
// beforehand.
a_boolean kind_accepted(an_il_entry_kind kind) {
  if (kind < iek_source_file || kind > iek_last_kind)
    return false;
  // Text kinds name strings, not entries with prefix flags; they go through text and pass_text and
  // must not reach walk_kind.
  if (kind >= iek_name_text && kind <= iek_text)
    return false;
  // The needed instance must not be sent into these kinds. That is why lists such as
  // derived_types, using_decls and derivations are passed with needed_enters false.
  if (walk_instance == wi_needed &&
      (kind == iek_derived_type || kind == iek_using_decl ||
       (kind >= iek_virtual_override && kind <= iek_base_class_path)))
    return false;
  return true;
}

// Scope kinds 8 and 9 pass only in the two reachability instances; a general or remap walk that
// meets one fails in walk_scope.
a_boolean scope_kind_accepted(an_il_scope_kind kind) {
  switch (kind) {
  case sck_file:
  case sck_func_prototype:
  case sck_block:
  case sck_namespace:
  case sck_class:
  case sck_condition:
  case sck_function:
    return true;
  case 8:
  case 9:
    return walk_instance == wi_needed || walk_instance == wi_keep;
  default:
    return false;
  }
}

// True for the two instances that decide which entries matter. They don't remap links or report
// strings, and they apply the definition rules on top of following links.
a_boolean reachability_walk() {
  return walk_instance == wi_needed || walk_instance == wi_keep;
}

// Replaces the link in place, so code that reads the field afterwards sees the new pointer.
// Callers invoke it before their null test, so entry_remap is also given null links and may turn a
// link into null.
void remap_slot(void **slot, an_il_entry_kind kind) {
  if (entry_remap != nullptr && (walk_instance == wi_general || walk_instance == wi_remap))
    *slot = entry_remap(*slot, kind);
}

// Views a typed pointer field as a generic slot. It takes the field by reference because the remap
// has to write back into the entry itself, not into a copy.
template <typename T> void **slot_of(T *&field) { return reinterpret_cast<void **>(&field); }

// A walked link: remapped, then walked (the needed instance enters it only when asked to).
void walked(void **slot, an_il_entry_kind kind, a_boolean needed_enters = true) {
  // The remap comes first so that the descent uses the new target. The remap instance stops here,
  // which keeps it to the links of a single entry.
  remap_slot(slot, kind);
  if (*slot == nullptr || walk_instance == wi_remap)
    return;
  if (walk_instance == wi_needed && !needed_enters)
    return;
  walk_entry_and_subtree(*slot, kind);
}

// A reference: remapped; the reachability instances enter it as the rules say.
void reference(void **slot, an_il_entry_kind kind, a_boolean needed_enters = false,
               a_boolean keep_enters = true) {
  // The general instance goes no further than this remap: the target is expected to be visited
  // through the link that owns it. The reachability instances may descend, since being referred to
  // is what makes an entry matter to them.
  remap_slot(slot, kind);
  if (*slot == nullptr)
    return;
  if ((walk_instance == wi_needed && needed_enters) || (walk_instance == wi_keep && keep_enters))
    walk_entry_and_subtree(*slot, kind);
}

// An owned list linked through the element field at next_offset.
void owned_list(void **head, an_il_entry_kind kind, size_t next_offset, a_boolean needed_enters = true,
                a_boolean keep_enters = true) {
  // The remap instance changes only the head. The links between elements belong to the elements,
  // which it doesn't enter.
  if (walk_instance == wi_remap) {
    if (list_entry_remap != nullptr)
      *head = list_entry_remap(*head, kind);
    return;
  }
  if (walk_instance == wi_needed && !needed_enters)
    return;
  if (walk_instance == wi_keep && !keep_enters)
    return;
  void **slot = head;
  // General walks remap a link just before following it, including the final null one, so
  // list_entry_remap can replace or drop elements; returning null ends the list. The result of
  // walking an element is ignored, so a filter that rejects one element doesn't stop the rest.
  while (true) {
    if (walk_instance == wi_general && list_entry_remap != nullptr)
      *slot = list_entry_remap(*slot, kind);
    if (*slot == nullptr)
      break;
    void *element = *slot;
    walk_entry_and_subtree(element, kind);
    // The next link is taken from the element after its subtree was walked, so a change made to it
    // by a callback is honoured. With a next_offset of 16, the slot is the pointer 16 bytes into
    // the element.
    slot = reinterpret_cast<void **>(static_cast<char *>(element) + next_offset);
  }
}

// Strings matter only to the general and remap instances. The general one remaps first and then
// reports the string at its new place.
void text(const char **slot, an_il_entry_kind kind, size_t length = 0) {
  if (walk_instance == wi_needed || walk_instance == wi_keep)
    return;
  remap_slot(static_cast<void **>(static_cast<void *>(slot)), kind);
  if (walk_instance == wi_general)
    pass_text(*slot, kind, length);
}

// The next argument can be any link field of the element type, as with next_sibling or
// next_destruction. The type has to be the real element type, as offsetof is computed from it and
// the cast hides a mismatch. Trailing arguments become needed_enters and keep_enters.
#define LIST(head, kind, type, next, ...) \
  owned_list(reinterpret_cast<void **>(&(head)), kind, offsetof(type, next), ##__VA_ARGS__)

void walk_header(a_source_correspondence *h, a_boolean is_member_parent) {
  text(&h->name, iek_name_text);
  text(&h->source_name, iek_name_text);
  // The parent link is untyped, and is_class_member alone says whether it is a class or a
  // namespace. The flag has to be right before the walk, or the parent is handled as the wrong
  // kind.
  an_il_entry_kind parent_kind = h->is_class_member ? iek_type : iek_namespace;
  (void)is_member_parent;
  reference(&h->parent, parent_kind, true);
  // Reaching a member makes its class matter as well, so the definition rule is applied in
  // addition to following the parent link.
  if (reachability_walk() && h->is_class_member && h->parent != nullptr)
    definition_rule_for_class(static_cast<a_type_ptr>(h->parent));
}

// Handles the type, then the links of the variant selected by kind, then the header. The plain
// value kinds at the top of the switch have no link in their variant.
void walk_constant(a_constant_ptr c) {
  walked(slot_of(c->type), iek_type);
  class_rule(c->type);
  switch (c->kind) {
  case ck_error:
  case ck_integer:
  case ck_fixed_point:
  case ck_float:
  case ck_imaginary:
    break;
  case ck_string:
    if (walk_instance == wi_general || walk_instance == wi_remap) {
      // String bytes are reported with their stored length, because a literal may contain zero
      // bytes: for "a\0b" a strlen would stop after one character. The slot is remapped directly
      // since text would do nothing different for the reachability instances.
      remap_slot(static_cast<void **>(static_cast<void *>(&c->variant.string.value)), iek_string_bytes);
      if (walk_instance == wi_general)
        pass_text(c->variant.string.value, iek_string_bytes, c->variant.string.length);
    }
    break;
  case ck_complex:
    walked(slot_of(c->variant.complex_value), iek_complex_value);
    break;
  case ck_address: {
    an_address_kind k = c->variant.address.kind;
    // One untyped slot serves the address kinds below; k decides what it points to. Routines,
    // variables, types and labels are only referred to, while the abk_constant target is walked as
    // part of this constant.
    void **slot = &c->variant.address.entity.ptr;
    switch (k) {
    case abk_routine:
      reference(slot, iek_routine, true);
      // The slot is read again rather than cached, and null is tested here because reference
      // accepts a null link but gives the caller no sign of it.
      if (reachability_walk() && *slot != nullptr)
        definition_rule_for_routine(static_cast<a_routine_ptr>(*slot));
      break;
    case abk_variable:
      reference(slot, iek_variable, true);
      break;
    case abk_constant:
      walked(slot, iek_constant);
      break;
    case abk_uuidof:
      reference(slot, iek_type, true);
      break;
    case abk_label:
      reference(slot, iek_label, true);
      break;
    default:
      walk_failure("walk_entry_and_subtree: bad address const kind");
    }
    break;
  }
  case ck_ptr_to_member: {
    a_routine_ptr *routine = reinterpret_cast<a_routine_ptr *>(&c->variant.ptr_to_member.member);
    // Bit 0x02 of flags says that member is a routine; without it the same slot holds a field.
    if (c->variant.ptr_to_member.flags & 0x02) {
      reference(reinterpret_cast<void **>(routine), iek_routine, true);
      if (reachability_walk() && *routine != nullptr)
        definition_rule_for_routine(*routine);
    } else {
      reference(&c->variant.ptr_to_member.member, iek_field, true);
    }
    break;
  }
  case ck_dynamic_init:
    walked(slot_of(c->variant.dynamic_init), iek_dynamic_init);
    break;
  case ck_aggregate:
    LIST(c->variant.aggregate.first, iek_constant, a_constant, next);
    // The last pointer names an element already covered by the list, so it is a reference. The
    // general instance just remaps it, keeping both ends of the list in step.
    reference(slot_of(c->variant.aggregate.last), iek_constant, true);
    break;
  case ck_init_repeat:
    walked(slot_of(c->variant.init_repeat.constant), iek_constant);
    break;
  // The kind decides how many of the words are links and of what kind. Kind 4 uses the first word
  // as a constant, while kind 7 uses the first as a type and the second as an expression. Kinds 0
  // and 2 have none to follow, and values above 9 fail.
  case ck_template_param: {
    a_byte k = c->variant.templ_param.kind;
    void **w = c->variant.templ_param.words;
    if (k > 9)
      walk_failure("walk_entry_and_subtree: bad template param constant kind");
    if (k == 1)
      walked(&w[0], iek_expr_node);
    else if (k == 3)
      walked(&w[0], iek_type);
    else if (k == 4 || k == 5 || k == 9)
      walked(&w[0], iek_constant);
    else if (k >= 6 && k <= 8) {
      walked(&w[0], iek_type);
      walked(&w[1], iek_expr_node);
    }
    break;
  }
  case ck_designator:
    reference(slot_of(c->variant.designator.field), iek_field, true);
    break;
  default:
    walk_failure("walk_entry_and_subtree: bad constant kind");
  }
  walk_header(&c->source_corresp, false);
}

// The header and derived_types are handled for any type before the kind is checked; the variant
// may be read only after the switch has chosen it.
void walk_type(a_type_ptr t) {
  walk_header(&t->source_corresp, false);
  // Not entered by the needed instance: a base class that is needed doesn't make the classes
  // derived from it needed, and kind_accepted would refuse the link kind.
  LIST(t->derived_types, iek_derived_type, a_derived_type_link, next, false);
  if (t->kind > tk_last)
    walk_failure("walk_entry_and_subtree: bad type kind");
  switch (t->kind) {
  case tk_integer:
    // An enumeration is a tk_integer with is_enum set and owns its constants. Otherwise the
    // variant's enum_underlying_type link is followed, which may be null.
    if (t->variant.integer.is_enum)
      LIST(t->variant.integer.enum_constants, iek_constant, a_constant, next);
    else
      walked(slot_of(t->variant.integer.enum_underlying_type), iek_type);
    break;
  case tk_pointer:
    walked(slot_of(t->variant.pointer.type), iek_type);
    break;
  case tk_routine:
    walked(slot_of(t->variant.routine.return_type), iek_type);
    walked(slot_of(t->variant.routine.extra_info), iek_routine_type_supplement);
    break;
  case tk_array:
    walked(slot_of(t->variant.array.element_type), iek_type);
    class_rule(t->variant.array.element_type);
    break;
  case tk_class:
  case tk_struct:
  case tk_union: {
    // One answer governs both the fields and the supplement, so a reachability instance enters the
    // members of a class as a whole or not at all. It is computed once, before the field walk can
    // change any marks.
    a_boolean members = class_members_entered(t);
    LIST(t->variant.class_struct_union.field_list, iek_field, a_field, next, members, members);
    // The general and remap instances handle the supplement whatever the answer was, as they have
    // to cover the complete IL.
    if (walk_instance == wi_general || walk_instance == wi_remap || members)
      walked(slot_of(t->variant.class_struct_union.extra_info), iek_class_type_supplement);
    break;
  }
  case tk_typeref:
    walked(slot_of(t->variant.typeref.type), iek_type);
    walked(slot_of(t->variant.typeref.dependent_expr), iek_expr_node);
    break;
  case tk_ptr_to_member:
    // The class is a reference while the member type is walked, so a general walk doesn't enter
    // the class from here.
    reference(slot_of(t->variant.ptr_to_member.class_type), iek_type, true);
    walked(slot_of(t->variant.ptr_to_member.member_type), iek_type);
    break;
  case tk_template_param:
    walked(slot_of(t->variant.template_param.extra_info), iek_type_pair);
    break;
  default:
    break;
  }
}

void walk_variable(a_variable_ptr v) {
  walk_header(&v->source_corresp, false);
  walked(slot_of(v->type), iek_type);
  class_rule(v->type);
  // init_kind selects the active member of initializer. The kinds without a pointer must not touch
  // it, and an unknown kind fails rather than having its bits followed as a link.
  switch (v->init_kind) {
  case initk_constant:
    walked(slot_of(v->initializer.constant), iek_constant);
    break;
  case initk_dynamic:
    walked(slot_of(v->initializer.dynamic), iek_dynamic_init);
    break;
  case initk_none:
  case initk_zero:
  case initk_local_static:
    break;
  default:
    assertion_failed("kdx/walk_entry", __LINE__, "walk_entry_and_subtree",
                     "walk_entry_and_subtree: bad init kind");
  }
}

void walk_routine(a_routine_ptr r) {
  walk_header(&r->source_corresp, false);
  walked(slot_of(r->type), iek_type);
  LIST(r->template_args, iek_template_arg, a_template_arg, next);
  reference(slot_of(r->template_entry), iek_template, true);
  // A kept function instance's external name spells its template arguments.
  if (walk_instance == wi_keep)
    for (a_template_arg_ptr a = function_instance_template_args(r); a != nullptr; a = a->next)
      walk_entry_and_subtree(a, iek_template_arg);
  // Applies the class rule to the return type when memory_region is nonzero. Typerefs are skipped
  // first because variant.routine can be read only on a tk_routine type; for a typedef of a
  // routine type, the type underneath supplies the return type.
  if (reachability_walk() && r->memory_region != 0 && r->type != nullptr) {
    a_type_ptr type = f_skip_typerefs(r->type);
    if (type != nullptr && type->kind == tk_routine)
      class_rule(type->variant.routine.return_type);
  }
  reference(slot_of(r->assoc_routine), iek_routine, true);
  reference(slot_of(r->variant_of), iek_routine, true);
}

// Walks the type and the operands of one node. The node's next link is left alone here, since the
// owner of an operand list steps along it.
void walk_expr_node(an_expr_node_ptr e) {
  walked(slot_of(e->type), iek_type);
  class_rule(e->type);
  switch (e->kind) {
  case enk_operation:
    LIST(e->variant.operation.operands, iek_expr_node, an_expr_node, next);
    // The operator rules come after the operand walk and run only for the reachability instances.
    if (reachability_walk())
      operator_class_rules(e);
    break;
  case enk_constant:
    walked(slot_of(e->variant.constant), iek_constant);
    break;
  case enk_variable:
  case enk_variable_address:
    reference(slot_of(e->variant.variable), iek_variable, true);
    break;
  case enk_field:
    reference(slot_of(e->variant.field), iek_field, true);
    break;
  case enk_dynamic_init:
    walked(slot_of(e->variant.dynamic_init.dynamic_init), iek_dynamic_init);
    break;
  case enk_new:
    walked(slot_of(e->variant.new_supplement), iek_new_supplement);
    break;
  case enk_delete:
    walked(slot_of(e->variant.delete_supplement), iek_delete_supplement);
    break;
  case enk_condition:
    walked(slot_of(e->variant.condition_supplement), iek_condition_supplement);
    break;
  case enk_object_lifetime:
    walked(slot_of(e->variant.object_lifetime.expr), iek_expr_node);
    reference(slot_of(e->variant.object_lifetime.lifetime), iek_object_lifetime);
    break;
  case enk_typeid:
    // Both words are followed with no flag to choose between them, so the one a node doesn't use
    // has to be null.
    walked(&e->variant.raw.word1, iek_type);
    walked(&e->variant.raw.word2, iek_expr_node);
    break;
  case enk_sizeof:
    // is_type selects the member of operand; only a type operand gets the class rule here, as an
    // expression applies it to its own type when walked.
    if (e->variant.sizeof_info.is_type) {
      walked(slot_of(e->variant.sizeof_info.operand.type), iek_type);
      class_rule(e->variant.sizeof_info.operand.type);
    } else {
      walked(slot_of(e->variant.sizeof_info.operand.expr), iek_expr_node);
    }
    break;
  case enk_14:
    reference(&e->variant.raw.word1, iek_dynamic_init);
    break;
  case enk_routine_address:
    reference(slot_of(e->variant.routine), iek_routine, true);
    if (reachability_walk() && e->variant.routine != nullptr)
      definition_rule_for_routine(e->variant.routine);
    break;
  case enk_type_operand:
    walked(slot_of(e->variant.type_operand), iek_type);
    class_rule(e->variant.type_operand);
    break;
  case enk_builtin_operation:
    LIST(e->variant.builtin_operation.operands, iek_expr_node, an_expr_node, next);
    break;
  case enk_error:
  case enk_address_of_ellipsis:
  case enk_routine_result:
    break;
  default:
    walk_failure("walk_entry_and_subtree: bad expr node kind");
  }
}

// expr is handled for every statement kind ahead of the switch, so the cases below deal only with
// links of their variant.
void walk_statement(a_statement_ptr s) {
  walked(slot_of(s->expr), iek_expr_node);
  switch (s->kind) {
  case stmk_if:
    walked(slot_of(s->variant.if_stmt.then_statement), iek_statement);
    walked(slot_of(s->variant.if_stmt.else_statement), iek_statement);
    break;
  case stmk_while:
  case stmk_do:
    walked(slot_of(s->variant.loop.body), iek_statement);
    break;
  case stmk_goto:
    // A jump makes its label needed. The stmk_label case leaves needed_enters off, so merely
    // defining a label doesn't.
    reference(slot_of(s->variant.goto_stmt.label), iek_label, true);
    reference(slot_of(s->variant.goto_stmt.lifetime), iek_object_lifetime);
    break;
  case stmk_label:
    reference(slot_of(s->variant.label_stmt.label), iek_label);
    break;
  case stmk_return:
    walked(slot_of(s->variant.return_stmt.return_init), iek_dynamic_init);
    break;
  case stmk_block:
    walked(slot_of(s->variant.block.extra_info), iek_block_supplement);
    LIST(s->variant.block.statements, iek_statement, a_statement, next);
    break;
  case stmk_for:
    walked(slot_of(s->variant.for_loop.extra_info), iek_for_loop_supplement);
    walked(slot_of(s->variant.for_loop.body), iek_statement);
    break;
  case stmk_switch:
    LIST(s->variant.switch_stmt.clauses, iek_switch_clause, a_switch_clause, next);
    walked(slot_of(s->variant.switch_stmt.body), iek_statement);
    break;
  case stmk_init:
    // The init is a reference, so a general walk reports it where a list such as the scope's
    // dynamic_inits holds it, and not from the statement.
    reference(slot_of(s->variant.init.dynamic_init), iek_dynamic_init, true);
    break;
  case stmk_asm:
    walked(slot_of(s->variant.asm_stmt.asm_entry), iek_asm_entry);
    break;
  case stmk_asm_text:
    text(&s->variant.asm_text.text, iek_text);
    break;
  case stmk_try_block:
    walked(slot_of(s->variant.try_block.extra_info), iek_try_supplement);
    break;
  case stmk_ms_try:
    walked(slot_of(s->variant.ms_try.extra_info), iek_try_except_supplement);
    break;
  case stmk_vla_decl:
    reference(slot_of(s->variant.vla_decl.dimension), iek_vla_dimension, true);
    break;
  case stmk_decl:
    // Nonzero flags mean that the slot holds a type, despite the field's name. The kind passed on
    // must match, because the target is cast according to it.
    reference(slot_of(s->variant.decl.variable), s->variant.decl.flags ? iek_type : iek_variable, true);
    break;
  case stmk_expr:
  case stmk_empty:
    break;
  default:
    walk_failure("walk_entry_and_subtree: bad statement kind");
  }
}

// The types, static variables and routines of a file, namespace or class scope in the keep
// walk: entered only when needed or already kept (always in a class scope).
template <typename T>
void keep_scope_list(T *head, an_il_entry_kind kind, a_boolean enter_all) {
  for (T *e = head; e != nullptr; e = e->next) {
    if (!enter_all && !e->source_corresp.needed && !il_entry_is_kept(e))
      continue;
    // The mark is cleared only after il_entry_is_kept was consulted; the other way round, an entry
    // selected by its mark alone would be skipped. It is clear when the walk below starts.
    il_entry_prefix_flags(e) &= ~IEP_KEEP_IN_IL;
    if (kind == iek_type)
      clear_class_kept_marks(reinterpret_cast<a_type_ptr>(e));
    walk_entry_and_subtree(e, kind);
  }
}

// Handles a scope's links in a fixed order. Declarations in types, variables and routines are
// treated more strictly than the other lists: a reachability instance should enter them because
// something uses them, not merely because the scope lists them.
void walk_scope(an_il_scope_ptr s) {
  if (!scope_kind_accepted(s->kind))
    walk_failure("walk_entry_and_subtree: bad scope kind");
  a_boolean needed = walk_instance == wi_needed;
  // The assoc link has a different target kind per scope kind. For a function scope it is the
  // routine, and it is dealt with at the end of this method.
  if (s->kind == sck_function) {
    LIST(s->parameters, iek_variable, a_variable, next);
    LIST(s->ctor_inits, iek_ctor_init, a_ctor_init, next);
    walked(slot_of(s->function_static_lifetime), iek_object_lifetime);
    walked(slot_of(s->this_parameter), iek_variable);
  } else if (s->kind == sck_func_prototype || s->kind == sck_class) {
    reference(&s->assoc.ptr, iek_type);
  } else if (s->kind == sck_block) {
    reference(&s->assoc.ptr, iek_handler);
  } else if (s->kind == sck_condition) {
    reference(&s->assoc.ptr, iek_statement);
  }
  walked(slot_of(s->lifetime), iek_object_lifetime);
  LIST(s->constants, iek_constant, a_constant, next);
  // With this flag set, the types and variables are not walked from the scope. A general walk
  // still passes the two heads through list_entry_remap so that the scope points at the right
  // entries.
  a_boolean promoted = (s->flags & ILSF_LOCAL_LISTS_RECORDED) != 0;
  // Only file, namespace and class scopes are selective about what they keep. Block and function
  // scopes take the other branch, where the keep instance enters the complete lists.
  if (walk_instance == wi_keep && !promoted &&
      (s->kind == sck_file || s->kind == sck_namespace || s->kind == sck_class)) {
    a_boolean all = s->kind == sck_class;
    keep_scope_list(s->types, iek_type, all);
    keep_scope_list(s->variables, iek_variable, all);
    keep_scope_list(s->routines, iek_routine, all);
  } else {
    if (promoted) {
      if (walk_instance == wi_general && list_entry_remap != nullptr) {
        s->types = static_cast<a_type_ptr>(list_entry_remap(s->types, iek_type));
        s->variables = static_cast<a_variable_ptr>(list_entry_remap(s->variables, iek_variable));
      }
    } else {
      // The needed instance passes over these lists, so it gets to a type, variable or routine
      // only through something that refers to it. Entering them here would mark the whole scope as
      // needed.
      LIST(s->types, iek_type, a_type, next, false);
      LIST(s->variables, iek_variable, a_variable, next, false);
    }
    LIST(s->routines, iek_routine, a_routine, next, false);
  }
  // A virtual routine can be called through a base class with no direct reference to it, so the
  // needed walk of a class scope enters its virtual routines explicitly.
  if (needed && s->kind == sck_class)
    for (a_routine_ptr r = s->routines; r != nullptr; r = r->next)
      if (r->is_virtual)
        walk_entry_and_subtree(r, iek_routine);
  LIST(s->local_variables, iek_variable, a_variable, next, false);
  LIST(s->labels, iek_label, a_label, next, false);
  LIST(s->nested_scopes, iek_scope, an_il_scope, next);
  if (walk_instance == wi_keep)
    for (a_namespace_ptr n = s->namespaces; n != nullptr; n = n->next) {
      // The marks on the namespace and on its scope are cleared before the walk, as
      // keep_scope_list does for other entries. An alias is excluded because its variant holds the
      // aliased namespace, not a scope.
      il_entry_prefix_flags(n) &= ~IEP_KEEP_IN_IL;
      if (!n->is_alias && n->variant.scope != nullptr)
        il_entry_prefix_flags(n->variant.scope) &= ~IEP_KEEP_IN_IL;
      walk_entry_and_subtree(n, iek_namespace);
    }
  else
    LIST(s->namespaces, iek_namespace, a_namespace, next, false);
  LIST(s->using_decls, iek_using_decl, a_using_decl, next, false);
  LIST(s->asm_entries, iek_asm_entry, an_asm_entry, next);
  LIST(s->dynamic_inits, iek_dynamic_init, a_dynamic_init, next);
  LIST(s->local_static_inits, iek_local_static_init, a_local_static_init, next);
  LIST(s->vla_dimensions, iek_vla_dimension, a_vla_dimension, next);
  LIST(s->routine_region_references, iek_routine_region_reference, a_routine_region_reference, next);
  LIST(s->pragmas, iek_pragma, a_pragma, next);
  LIST(s->templates, iek_template, a_template, next);
  LIST(s->attributes, iek_attribute, an_attribute, next);
  // Only a function scope owns its statement. For other scopes the statement is a reference, so a
  // general walk doesn't enter it from here.
  if (s->kind == sck_function) {
    reference(&s->assoc.ptr, iek_routine, true);
    walked(slot_of(s->block_statement), iek_statement);
  } else {
    reference(slot_of(s->block_statement), iek_statement, true);
  }
}

// The variable, destructor and lifetimes are references; the initial value in the variant is
// walked. In a reachability walk, both the destructor and the constructor also get the definition
// rule, since running the initialization uses them.
void walk_dynamic_init(a_dynamic_init_ptr d) {
  reference(slot_of(d->variable), iek_variable, true);
  reference(slot_of(d->destructor), iek_routine, true);
  if (reachability_walk() && d->destructor != nullptr)
    definition_rule_for_routine(d->destructor);
  reference(slot_of(d->lifetime), iek_object_lifetime);
  reference(slot_of(d->own_lifetime), iek_object_lifetime);
  switch (d->kind) {
  case dik_constant:
  case dik_nonconstant_constant:
    walked(slot_of(d->variant.constant), iek_constant);
    break;
  case dik_expression:
  case dik_nonconstant_aggregate:
    walked(slot_of(d->variant.expr), iek_expr_node);
    break;
  case dik_constructor:
    reference(slot_of(d->variant.constructor.constructor), iek_routine, true);
    if (reachability_walk() && d->variant.constructor.constructor != nullptr)
      definition_rule_for_routine(d->variant.constructor.constructor);
    LIST(d->variant.constructor.args, iek_expr_node, an_expr_node, next);
    break;
  case dik_none:
  case dik_zero:
  case dik_bitwise_copy:
    break;
  default:
    walk_failure("walk_entry_and_subtree: bad dynamic init kind");
  }
  reference(slot_of(d->temporaries_lifetime), iek_object_lifetime);
  // The general instance only remaps this link, as the lifetime that holds the init steps along
  // the same chain through its destructions list. The keep instance follows it, so keeping one
  // init brings in those after it.
  reference(slot_of(d->next_destruction), iek_dynamic_init);
}

// Casts the entry by kind and handles its links. It does no visited test and calls no entry
// callback, so recursion has to go through walk_entry_and_subtree and not straight to this method.
void walk_kind(void *entry, an_il_entry_kind kind) {
  switch (kind) {
  case iek_source_file: {
    auto *f = static_cast<a_source_file_ptr>(entry);
    text(&f->file_name, iek_text);
    text(&f->full_name, iek_text);
    text(&f->third_text, iek_text);
    LIST(f->first_child_file, iek_source_file, a_source_file, next);
    break;
  }
  case iek_constant:
    walk_constant(static_cast<a_constant_ptr>(entry));
    break;
  case iek_param_type: {
    auto *p = static_cast<a_param_type_ptr>(entry);
    walked(slot_of(p->type), iek_type);
    class_rule(p->type);
    walked(slot_of(p->declared_type), iek_type);
    text(&p->name, iek_name_text);
    // In C++ with lowering needed, default arguments are left out unless the root is in a
    // secondary unit. The link is then neither walked nor remapped.
    a_boolean skip_default = language_mode == lm_cplusplus && cpp_lowering_needed() &&
                             !walk_root_in_secondary_unit;
    if (!skip_default)
      walked(slot_of(p->default_arg_expr), iek_expr_node);
    LIST(p->attributes, iek_attribute, an_attribute, next);
    break;
  }
  case iek_routine_type_supplement: {
    auto *s = static_cast<a_routine_type_supplement_ptr>(entry);
    LIST(s->param_type_list, iek_param_type, a_param_type, next);
    // The class is a reference although the rest of the supplement is walked, so a general walk of
    // a member function type doesn't run into the class.
    reference(slot_of(s->class_type), iek_type, true);
    walked(slot_of(s->prototype_scope), iek_scope);
    walked(slot_of(s->exception_specification), iek_exception_specification);
    break;
  }
  case iek_derived_type:
    walked(slot_of(static_cast<a_derived_type_link_ptr>(entry)->derived_type), iek_type);
    break;
  case iek_type:
    walk_type(static_cast<a_type_ptr>(entry));
    break;
  case iek_variable:
    walk_variable(static_cast<a_variable_ptr>(entry));
    break;
  case iek_field: {
    auto *f = static_cast<a_field_ptr>(entry);
    walk_header(&f->source_corresp, true);
    walked(slot_of(f->type), iek_type);
    class_rule(f->type);
    walked(slot_of(f->bit_field_base_type), iek_type);
    break;
  }
  case iek_exception_specification:
    LIST(static_cast<an_exception_specification_ptr>(entry)->types, iek_exception_spec_type,
         an_exception_spec_type, next);
    break;
  case iek_exception_spec_type:
    walked(slot_of(static_cast<an_exception_spec_type_ptr>(entry)->type), iek_type);
    break;
  case iek_routine:
    walk_routine(static_cast<a_routine_ptr>(entry));
    break;
  case iek_label: {
    auto *l = static_cast<a_label_ptr>(entry);
    walk_header(&l->source_corresp, false);
    // The label only points at its statement; the needed instance doesn't enter it, so needing a
    // label doesn't by itself need the statement there.
    reference(slot_of(l->statement), iek_statement);
    break;
  }
  case iek_expr_node:
    walk_expr_node(static_cast<an_expr_node_ptr>(entry));
    break;
  case iek_for_loop_supplement: {
    auto *s = static_cast<a_for_loop_supplement_ptr>(entry);
    walked(slot_of(s->init_statement), iek_statement);
    walked(slot_of(s->increment), iek_expr_node);
    walked(slot_of(s->init_scope), iek_scope);
    break;
  }
  case iek_switch_clause: {
    auto *c = static_cast<a_switch_clause_ptr>(entry);
    LIST(c->cases, iek_switch_case_entry, a_case_entry, next);
    LIST(c->statements, iek_statement, a_statement, next);
    break;
  }
  case iek_handler: {
    auto *h = static_cast<a_handler_ptr>(entry);
    reference(slot_of(h->parameter), iek_variable, true);
    walked(slot_of(h->statement), iek_statement);
    break;
  }
  case iek_try_supplement: {
    auto *s = static_cast<a_try_supplement_ptr>(entry);
    walked(slot_of(s->try_block), iek_statement);
    LIST(s->handlers, iek_handler, a_handler, next);
    break;
  }
  case iek_try_except_supplement: {
    auto *s = static_cast<a_try_except_supplement_ptr>(entry);
    walked(slot_of(s->try_block), iek_statement);
    walked(slot_of(s->filter), iek_expr_node);
    walked(slot_of(s->handler), iek_statement);
    break;
  }
  case iek_block_supplement: {
    auto *b = static_cast<a_block_supplement_ptr>(entry);
    reference(slot_of(b->scope), iek_scope);
    reference(slot_of(b->lifetime), iek_object_lifetime);
    break;
  }
  case iek_statement:
    walk_statement(static_cast<a_statement_ptr>(entry));
    break;
  case iek_object_lifetime: {
    auto *o = static_cast<an_object_lifetime_ptr>(entry);
    // A bound_entity_kind of zero means there is no bound entity, and zero must not be passed on
    // as an entry kind.
    if (o->bound_entity_kind != 0)
      reference(&o->bound_entity, o->bound_entity_kind);
    LIST(o->destructions, iek_dynamic_init, a_dynamic_init, next_destruction);
    // The keep instance doesn't climb to the parent. From there the children list would lead on to
    // the sibling lifetimes, and keeping one lifetime would keep its neighbours.
    if (walk_instance != wi_keep)
      reference(slot_of(o->parent), iek_object_lifetime);
    LIST(o->children, iek_object_lifetime, an_object_lifetime, next_sibling);
    break;
  }
  case iek_scope:
    walk_scope(static_cast<an_il_scope_ptr>(entry));
    break;
  case iek_complex_value:
    break;
  case iek_namespace: {
    auto *n = static_cast<a_namespace_ptr>(entry);
    walk_header(&n->source_corresp, false);
    if (n->is_alias)
      reference(slot_of(n->variant.aliased), iek_namespace, true);
    else
      walked(slot_of(n->variant.scope), iek_scope, false);
    break;
  }
  case iek_using_decl:
    break;   // C++ only; this IL keeps no entity kind for it
  case iek_dynamic_init:
    walk_dynamic_init(static_cast<a_dynamic_init_ptr>(entry));
    break;
  case iek_local_static_init: {
    auto *l = static_cast<a_local_static_init_ptr>(entry);
    reference(slot_of(l->variable), iek_variable);
    // Only the constant and dynamic kinds have a link in initializer. The other kinds up to
    // initk_local_static carry nothing to follow, and a larger value fails.
    if (l->kind == initk_constant)
      walked(&l->initializer.ptr, iek_constant);
    else if (l->kind == initk_dynamic)
      walked(&l->initializer.ptr, iek_dynamic_init);
    else if (l->kind > initk_local_static)
      assertion_failed("kdx/walk_entry", __LINE__, "walk_entry_and_subtree",
                       "walk_entry_and_subtree: bad init kind");
    reference(slot_of(l->lifetime), iek_object_lifetime);
    break;
  }
  case iek_vla_dimension: {
    auto *d = static_cast<a_vla_dimension_ptr>(entry);
    walked(slot_of(d->array_type), iek_type);
    // A dimension with no bound of its own refers to the one it was copied from. The bound is used
    // in the remaining cases, including when both links are null, where there is nothing to enter.
    if (d->bound != nullptr || d->copied_from == nullptr)
      walked(slot_of(d->bound), iek_expr_node);
    else
      reference(slot_of(d->copied_from), iek_vla_dimension, true);
    reference(slot_of(d->variable), iek_variable, true);
    break;
  }
  case iek_base_class: {
    auto *b = static_cast<a_base_class_ptr>(entry);
    reference(slot_of(b->type), iek_type, true);
    reference(slot_of(b->derived_class), iek_type, true);
    reference(slot_of(b->most_derived_class), iek_type, true);
    reference(slot_of(b->inherited_from), iek_base_class);
    reference(slot_of(b->within_virtual_base), iek_type, true);
    // The needed instance must stay out of this list, since kind_accepted refuses
    // iek_base_class_path for it.
    LIST(b->derivations, iek_base_class_path, a_base_class_path, next, false);
    break;
  }
  case iek_base_class_path:
    LIST(static_cast<a_base_class_path_ptr>(entry)->entries, iek_base_class_path_entry,
         a_base_class_path_entry, next);
    break;
  case iek_base_class_path_entry:
    reference(slot_of(static_cast<a_base_class_path_entry_ptr>(entry)->base_class), iek_base_class);
    break;
  case iek_class_type_supplement: {
    auto *s = static_cast<a_class_type_supplement_ptr>(entry);
    reference(slot_of(s->template_info), iek_template, true);
    LIST(s->template_args, iek_template_arg, a_template_arg, next);
    LIST(s->base_classes, iek_base_class, a_base_class, next);
    walked(slot_of(s->member_scope), iek_scope);
    reference(slot_of(s->destructor), iek_routine, true);
    break;
  }
  case iek_ctor_init: {
    auto *c = static_cast<a_ctor_init_ptr>(entry);
    // Kinds 0 and 1 initialize a base class and kind 2 a field; the same untyped entity slot is
    // used for both, so the kind must be checked before following it.
    if (c->kind <= 1)
      walked(&c->entity, iek_base_class);
    else if (c->kind == 2)
      reference(&c->entity, iek_field, true);
    else
      walk_failure("walk_entry_and_subtree: bad constructor init kind");
    walked(slot_of(c->initializer), iek_dynamic_init);
    break;
  }
  case iek_asm_entry: {
    auto *a = static_cast<an_asm_entry_ptr>(entry);
    walk_header(&a->source_corresp, false);
    text(&a->text, iek_text);
    walked(slot_of(a->operands[0]), iek_expr_node);
    walked(slot_of(a->operands[1]), iek_expr_node);
    break;
  }
  case iek_template_arg: {
    auto *a = static_cast<a_template_arg_ptr>(entry);
    // Kind 0 is a type, 1 a constant and 2 a template. Any other kind is passed over without
    // failing.
    if (a->kind == 0)
      walked(&a->variant.ptr, iek_type);
    else if (a->kind == 1)
      walked(&a->variant.ptr, iek_constant);
    else if (a->kind == 2)
      walked(&a->variant.ptr, iek_template);
    break;
  }
  case iek_new_supplement: {
    auto *s = static_cast<a_new_supplement_ptr>(entry);
    walked(slot_of(s->type), iek_type);
    class_rule(s->type);
    // Walked rather than referred to, so a general walk enters the routine from here; the delete
    // supplement below uses a reference for its routine.
    walked(slot_of(s->routine), iek_routine);
    if (reachability_walk() && s->routine != nullptr)
      definition_rule_for_routine(s->routine);
    LIST(s->placement_args, iek_expr_node, an_expr_node, next);
    walked(slot_of(s->init), iek_dynamic_init);
    walked(slot_of(s->second_init), iek_dynamic_init);
    break;
  }
  case iek_delete_supplement: {
    auto *s = static_cast<a_delete_supplement_ptr>(entry);
    walked(slot_of(s->type), iek_type);
    class_rule(s->type);
    walked(slot_of(s->init), iek_dynamic_init);
    reference(slot_of(s->routine), iek_routine, true);
    if (reachability_walk() && s->routine != nullptr)
      definition_rule_for_routine(s->routine);
    break;
  }
  case iek_condition_supplement: {
    auto *s = static_cast<a_condition_supplement_ptr>(entry);
    // The needed instance doesn't enter the scope itself and works from the init and the
    // expression.
    walked(slot_of(s->scope), iek_scope, false);
    walked(slot_of(s->init), iek_dynamic_init);
    walked(slot_of(s->expr), iek_expr_node);
    break;
  }
  case iek_routine_locals: {
    auto *r = static_cast<a_routine_local_lists *>(entry);
    if (reachability_walk()) {
      // Only the first entry of each list, as the lists are walked through their owners.
      if (r->types != nullptr) walk_entry_and_subtree(r->types, iek_type);
      if (r->variables != nullptr) walk_entry_and_subtree(r->variables, iek_variable);
      if (r->namespaces != nullptr) walk_entry_and_subtree(r->namespaces, iek_namespace);
    } else {
      LIST(r->types, iek_type, a_type, next);
      LIST(r->variables, iek_variable, a_variable, next);
      LIST(r->namespaces, iek_namespace, a_namespace, next);
    }
    break;
  }
  case iek_pragma: {
    auto *p = static_cast<a_pragma_ptr>(entry);
    if (p->entity_kind != 0)
      reference(&p->entity, p->entity_kind, true);
    text(&p->arg_text, iek_text);
    text(&p->asm_block, iek_text);
    break;
  }
  case iek_template: {
    auto *t = static_cast<a_template_ptr>(entry);
    walk_header(&t->source_corresp, false);
    if (t->kind > 6)
      walk_failure("walk_entry_and_subtree: bad template kind");
    break;
  }
  case iek_switch_case_entry: {
    auto *c = static_cast<a_case_entry_ptr>(entry);
    // This is a second chain through the same case entries, besides the next links that the clause
    // steps along. A general walk therefore remaps it without entering, or it would go through the
    // cases in a different order.
    reference(slot_of(c->next_by_value), iek_switch_case_entry);
    walked(slot_of(c->value), iek_constant);
    break;
  }
  case iek_template_param: {
    auto *p = static_cast<a_template_param_ptr>(entry);
    walk_header(&p->source_corresp, false);
    if (p->kind > 3)
      assertion_failed("kdx/walk_entry", __LINE__, "walk_entry_and_subtree",
                       "unexpected template parameter kind");
    break;
  }
  case iek_attribute: {
    auto *a = static_cast<an_attribute_ptr>(entry);
    text(&a->name, iek_text);
    LIST(a->args, iek_attribute_arg, an_attribute_arg, next);
    break;
  }
  case iek_attribute_arg: {
    auto *a = static_cast<an_attribute_arg_ptr>(entry);
    // Kind 3 holds a constant and kinds 4 and 6 hold text in the same slot. Other kinds have no
    // link to follow.
    if (a->kind == 3)
      walked(&a->value, iek_constant);
    else if (a->kind == 4 || a->kind == 6)
      text(static_cast<const char **>(static_cast<void *>(&a->value)), iek_text);
    break;
  }
  case iek_routine_region_reference: {
    auto *r = static_cast<a_routine_region_reference_ptr>(entry);
    // The stored entry is followed only when it is an expression; for other entry kinds the link
    // is neither walked nor remapped.
    if (r->entry_kind == iek_expr_node)
      walked(&r->routine_region_entry, iek_expr_node);
    break;
  }
  // Records of C++ and of unit copies that carry no links in this IL.
  case iek_virtual_override:
  case iek_type_ref_8:
  case iek_routine_ref_8:
  case iek_type_pair:
  case iek_template_param_list:
  case iek_source_file_ref:
    break;
  default:
    walk_failure(bad_entry_kind);
  }
}

} // namespace

a_boolean il_entry_is_kept(const void *entry) {
  return (il_entry_prefix_flags(entry) & IEP_KEEP_IN_IL) != 0;
}

// Reports one string with its size. String bytes use the caller's length; other text is measured
// with its terminator, so "abc" is reported as 4 and the length argument is ignored. Null text, or
// a walk without a string callback, reports nothing.
void pass_text(const char *text_value, an_il_entry_kind kind, size_t length) {
  if (text_value == nullptr || string_callback == nullptr)
    return;
  string_callback(text_value, kind, kind == iek_string_bytes ? length : std::strlen(text_value) + 1);
}

// The gate in front of walk_kind: checks the kind, decides whether the entry is to be entered and
// marks it visited. A nonzero result comes from the filter or the callback for this entry; results
// from deeper entries are not passed up.
int walk_entry_and_subtree(void *entry, an_il_entry_kind kind) {
  if (!kind_accepted(kind))
    walk_failure(bad_entry_kind);
  // The remap instance neither marks the entry nor calls back. Since the link helpers don't
  // descend in this instance, exactly one entry is treated.
  if (walk_instance == wi_remap) {
    walk_kind(entry, kind);
    return 0;
  }
  // A filter replaces the file scope and parity tests below, so it has to recognize entries
  // already visited itself, or a cycle of links would not end. Any nonzero result rejects the
  // entry.
  if (entry_filter != nullptr) {
    int result = entry_filter(entry, kind);
    if (result != 0)
      return result;
  } else {
    a_byte &flags = il_entry_prefix_flags(entry);
    // A routine walk doesn't enter file scope entries. One whose orphan link is still null is
    // offered to the orphaned lists, through which walk_orphaned_lists can reach it in a file
    // scope walk.
    if (!walking_file_scope && (flags & IEP_FILE_SCOPE)) {
      if (il_entry_orphan_link(entry) == nullptr)
        possibly_add_orphaned_file_scope_entry(entry, kind, curr_trans_unit);
      return 0;
    }
    // The bit means visited when it equals visit_parity, so no pass is needed to clear marks. If a
    // walk uses parity 1, entries with a clear bit are new and get it set; the next walk uses 0
    // and the set bits count as new. An entry missed by one walk therefore looks visited to the
    // next.
    a_byte bit = visit_parity ? IEP_WALK_PARITY : 0;
    if ((flags & IEP_WALK_PARITY) == bit)
      return 0;
    // Marked before the descent, so a link leading back to this entry finds it visited and the
    // recursion ends.
    flags = static_cast<a_byte>((flags & ~IEP_WALK_PARITY) | bit);
  }
  walk_kind(entry, kind);
  // Calling back after walk_kind means that the callback sees an entry whose links are already
  // remapped and whose subtree is done.
  return entry_callback != nullptr ? entry_callback(entry, kind) : 0;
}

void reset_il_walk_state(void) {
  restore_walk_state(a_walk_state{});
  final_needed_walk = 0;
}

// Resets the walk state and installs mark_as_needed as the hook, so code calling through
// mark_as_needed_hook gets to the needed walk.
void il_walk_init() {
  reset_il_walk_state();
  mark_as_needed_hook = mark_as_needed;
}

namespace {

// Installs the callbacks and selects the general instance. It leaves visit_parity and
// walking_file_scope to the caller, and it overwrites the old values, so save_walk_state has to
// come first.
void set_callbacks(an_il_entry_callback callback, an_il_string_callback strings,
                   an_il_entry_remap remap, an_il_entry_remap list_remap,
                   an_il_entry_filter filter) {
  entry_callback = callback;
  string_callback = strings;
  entry_remap = remap;
  list_entry_remap = list_remap;
  entry_filter = filter;
  walk_instance = wi_general;
}

void walk_root(void *root, an_il_entry_kind kind) {
  walk_root_in_secondary_unit = (il_entry_prefix_flags(root) & IEP_SECONDARY_UNIT) != 0;
  // A root in a secondary unit may be walked only with a filter, that is, without relying on the
  // parity bits.
  check_assertion(entry_filter != nullptr || !walk_root_in_secondary_unit);
  walk_entry_and_subtree(root, kind);
}

void walk_header_list(void **head, an_il_entry_kind kind, size_t next_offset) {
  owned_list(head, kind, next_offset);
}

} // namespace

// Walks the file scope first and then the lists hanging off il_header, all with one parity. What
// the scope already reached is skipped when a later list comes to it, though the list itself is
// still followed to its end. A file scope has to exist, as its flags are read without a null test.
void walk_file_scope_il(an_il_entry_callback callback, an_il_string_callback strings,
                        an_il_entry_remap remap, an_il_entry_remap list_remap,
                        an_il_entry_filter filter) {
  a_walk_state saved = save_walk_state();
  set_callbacks(callback, strings, remap, list_remap, filter);
  walking_file_scope = 1;
  an_il_scope_ptr &file_scope = il_header.file_scope;
  // The file scope is replaced before its flags are read, so the parity comes from the entry that
  // is really walked. file_scope is a reference, so il_header is updated too.
  if (entry_remap != nullptr)
    file_scope = static_cast<an_il_scope_ptr>(entry_remap(file_scope, iek_scope));
  // Choosing the opposite of the root's bit makes the root count as unvisited, and with it the
  // entries left in the same state by the previous walk.
  visit_parity = (il_entry_prefix_flags(file_scope) & IEP_WALK_PARITY) ? 0 : 1;
  walk_root(file_scope, iek_scope);
  walk_header_list(reinterpret_cast<void **>(&il_header.source_files), iek_source_file,
                   offsetof(a_source_file, next));
  // Only the link is remapped; the main routine isn't entered from here.
  remap_slot(reinterpret_cast<void **>(&il_header.main_routine), iek_routine);
  for (const char *&t : il_header.texts) {
    remap_slot(static_cast<void **>(static_cast<void *>(&t)), iek_text);
    pass_text(t, iek_text, 0);
  }
  walk_header_list(&il_header.routine_locals, iek_routine_locals, offsetof(a_routine_local_lists, next));
  walk_orphaned_lists();
  // An offset of 0 says that these entries are linked through their first word.
  walk_header_list(&il_header.source_file_refs, iek_source_file_ref, 0);
  walk_header_list(reinterpret_cast<void **>(&il_header.types), iek_type, offsetof(a_type, next));
  restore_walk_state(saved);
}

// Walks the IL of one routine region from its scope in region_il_scope_table. The region must be a
// valid index there. A region without a scope is passed over, and the saved state is restored
// either way.
void walk_routine_scope_il(a_region_number region, an_il_entry_callback callback,
                           an_il_string_callback strings, an_il_entry_remap remap,
                           an_il_entry_remap list_remap, an_il_entry_filter filter) {
  a_walk_state saved = save_walk_state();
  set_callbacks(callback, strings, remap, list_remap, filter);
  // Zero makes walk_entry_and_subtree stop at file scope entries, so the walk stays within the
  // routine's own entries.
  walking_file_scope = 0;
  an_il_scope_ptr root = region_il_scope_table[region];
  if (root != nullptr) {
    visit_parity = (il_entry_prefix_flags(root) & IEP_WALK_PARITY) ? 0 : 1;
    walk_root(root, iek_scope);
  }
  restore_walk_state(saved);
}

// Walks a single entry and returns its result, or 0 when the entry is null or is remapped to null.
// Unlike the scope walks it doesn't choose a parity: without a filter, entries are tested against
// the visit_parity already in force.
int walk_entry_with_callbacks(an_il_entry_callback callback, an_il_string_callback strings,
                              an_il_entry_remap remap, an_il_entry_remap list_remap,
                              an_il_entry_filter filter, void *entry, an_il_entry_kind kind) {
  a_walk_state saved = save_walk_state();
  set_callbacks(callback, strings, remap, list_remap, filter);
  if (entry_remap != nullptr)
    entry = entry_remap(entry, kind);
  int result = 0;
  if (entry != nullptr) {
    // Taken from the entry itself, so a root at file scope isn't turned away by the test that
    // keeps routine walks out of the file scope.
    walking_file_scope = il_entry_in_file_scope(entry);
    walk_root_in_secondary_unit = (il_entry_prefix_flags(entry) & IEP_SECONDARY_UNIT) != 0;
    check_assertion(entry_filter != nullptr || !walk_root_in_secondary_unit);
    result = walk_entry_and_subtree(entry, kind);
  }
  restore_walk_state(saved);
  return result;
}

// Remaps the links of one entry without entering their targets, marking anything or calling back.
// The entry pointer itself isn't remapped.
void remap_entry_links(void *entry, an_il_entry_kind kind, an_il_entry_remap remap,
                       an_il_entry_remap list_remap) {
  a_walk_state saved = save_walk_state();
  set_callbacks(nullptr, nullptr, remap, list_remap, nullptr);
  // Must follow set_callbacks, which selects the general instance; set earlier, it would be
  // overwritten and the call would walk the whole subtree.
  walk_instance = wi_remap;
  walk_entry_and_subtree(entry, kind);
  restore_walk_state(saved);
}

// The orphaned-entries lists, in the order the walks expect.
const an_il_entry_kind orphaned_list_kinds[] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 26, 27, 28, 29, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 51, 50};
const int number_of_orphaned_list_kinds = sizeof orphaned_list_kinds / sizeof orphaned_list_kinds[0];

// Walks the il_header lists of orphaned entries kind by kind, within a walk already set up by the
// caller. The elements are chained through the orphan link in their prefix, so their own next
// links are not disturbed.
void walk_orphaned_lists(void) {
  for (int i = 0; i < number_of_orphaned_list_kinds; ++i) {
    an_il_entry_kind kind = orphaned_list_kinds[i];
    // Skipped here because walk_entry_and_subtree would fail on a kind that the needed instance
    // refuses.
    if (walk_instance == wi_needed && !kind_accepted(kind))
      continue;
    void **slot = &il_header.orphaned_entries[kind];
    while (*slot != nullptr) {
      // These links go through entry_remap, not list_entry_remap as in owned_list. The remap may
      // return null, so the slot is tested again before use.
      if (walk_instance == wi_general && entry_remap != nullptr)
        *slot = entry_remap(*slot, kind);
      if (*slot == nullptr)
        break;
      void *element = *slot;
      walk_entry_and_subtree(element, kind);
      // The step is taken from the element just walked, after any remap, so the chain continues
      // through the replacement and not through the old entry.
      slot = &il_entry_orphan_link(element);
    }
  }
}
