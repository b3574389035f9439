// Expression nodes and side-effect tests.
#include "expr_nodes.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "templates.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "symbol_tbl.h"
#include "types.h"

// Builds and rewrites the expression and statement nodes of the intermediate tree, then answers
// questions about finished trees. Operands of a node form a singly linked list through next, so
// most builders relink the nodes they are given instead of copying them. Field selections are
// built as addresses and become lvalues through dereference_address_expr, which folds in place
// where it can. Operator classes are tables of raw operator numbers, used by the side-effect walk,
// the unsequenced-access walk and the character-range test. The side-effect walk also depends on
// the global floating-point flag, which decides whether floating operations and conversions count.
a_boolean track_floating_point_exceptions;

static a_boolean is_cplusplus(void) { return language_mode == lm_cplusplus; }

an_expr_node_ptr make_error_node(void) {
  an_expr_node_ptr n = alloc_expr_node(enk_error);
  n->type = error_type();
  return n;
}

// The node stores c itself, so the constant must outlive the node; make_node_for_constant is the
// entry for a constant held in a local.
an_expr_node_ptr make_constant_node(a_constant_ptr c) {
  an_expr_node_ptr n = alloc_expr_node(enk_constant);
  n->type = c->type;
  n->variant.constant = c;
  return n;
}

an_expr_node_ptr make_node_for_constant(a_constant_ptr c) {
  // An address of a whole variable or routine, with no offset and no implicit cast, becomes a
  // dedicated address node, a form that dereference_address_expr can fold directly for variables.
  // An address such as &arr[2], with a nonzero offset, stays a constant node.
  if (c->kind == ck_address && !c->implicitly_cast && c->variant.address.offset == 0 &&
      (c->variant.address.kind == abk_routine || c->variant.address.kind == abk_variable)) {
    an_expr_node_ptr n;
    if (c->variant.address.kind == abk_routine) {
      n = alloc_expr_node(enk_routine_address);
      n->variant.routine = c->variant.address.entity.routine;
    } else {
      n = alloc_expr_node(enk_variable_address);
      n->variant.variable = c->variant.address.entity.variable;
    }
    n->type = c->type;
    return n;
  }
  // The caller's constant may be a local, as in make_integer_constant_node, so the node takes the
  // result of alloc_shareable_constant and not c.
  return make_constant_node(alloc_shareable_constant(c));
}

an_expr_node_ptr make_integer_constant_node(long long value, an_integer_kind kind) {
  a_constant c;
  make_integer_constant(&c, value, kind);
  return make_node_for_constant(&c);
}

an_expr_node_ptr make_integer_value_node(long long value, an_integer_kind kind) {
  return make_integer_constant_node(value, kind);
}

// The node's type is rvalue_type of the declared type. Code that needs the declared qualifiers,
// such as the volatile test in node_counts, reads them from the variable instead.
an_expr_node_ptr make_variable_node(a_variable_ptr v) {
  an_expr_node_ptr n = alloc_expr_node(enk_variable);
  n->type = rvalue_type(v->type);
  n->variant.variable = v;
  return n;
}

// Leaves the variable's address-taken state alone; callers that need it recorded use the marking
// variant below.
an_expr_node_ptr make_variable_address_node(a_variable_ptr v) {
  an_expr_node_ptr n = alloc_expr_node(enk_variable_address);
  n->type = make_pointer_type(v->type, 0);
  n->variant.variable = v;
  return n;
}

an_expr_node_ptr make_variable_address_node_marking(a_variable_ptr v) {
  mark_variable_address_taken(v);
  return make_variable_address_node(v);
}

// With mark false the routine record stays untouched; with mark true the use is noted at the
// current diagnostic position and the address counts as taken.
an_expr_node_ptr make_routine_address_node(a_routine_ptr r, a_boolean mark) {
  an_expr_node_ptr n = alloc_expr_node(enk_routine_address);
  n->type = make_pointer_type(r->type, 0);
  n->variant.routine = r;
  if (mark) {
    note_first_routine_use(r, &current_diag_position);
    r->address_taken = 1;
  }
  return n;
}

// Marks n and then follows the operands whose value would have been n's result. It descends
// through void commas and void conditionals and through lifetime wrappers; a non-void operation is
// marked itself but its operands are not.
void propagate_result_not_used(an_expr_node_ptr n) {
  while (n != nullptr) {
    n->flags2 |= ENF2_RESULT_NOT_USED;
    if (n->kind == enk_operation && n->type != nullptr && is_void_type(n->type)) {
      an_expr_node_ptr operands = n->variant.operation.operands;
      // The first operand needs no visit here, because set_operation_node marks it when the comma
      // is built.
      if (n->variant.operation.kind == eok_comma) {
        n = operands != nullptr ? operands->next : nullptr;
      } else if (n->variant.operation.kind == eok_question) {
        // The condition is skipped since its value is still used to choose a branch. The second
        // operand is handled by recursion and the third by the loop.
        an_expr_node_ptr second = operands != nullptr ? operands->next : nullptr;
        propagate_result_not_used(second);
        n = second != nullptr ? second->next : nullptr;
      } else {
        return;
      }
    } else if (n->kind == enk_object_lifetime) {
      n = n->variant.object_lifetime.expr;
    } else {
      return;
    }
  }
}

// Turns n into the given operation, taking over the operand list. n must already be an operation
// node, since the kind is not set here.
void set_operation_node(an_expr_node_ptr n, an_expr_operator_kind op, a_type_ptr type,
                        an_expr_node_ptr operands) {
  n->variant.operation.flags &= ~EOF_FLAG0;
  n->type = type;
  n->variant.operation.kind = op;
  n->variant.operation.operands = operands;
  if (op == eok_comma && operands != nullptr) propagate_result_not_used(operands);
  // A node reused for a new operation may already be marked as unused; the mark has to be pushed
  // down again because the operands are new.
  if (n->flags2 & ENF2_RESULT_NOT_USED) propagate_result_not_used(n);
}

an_expr_node_ptr make_operation_node(an_expr_operator_kind op, a_type_ptr type, an_expr_node_ptr operands) {
  an_expr_node_ptr n = alloc_expr_node(enk_operation);
  set_operation_node(n, op, type, operands);
  return n;
}

// Relinks first->next, dropping whatever followed first. second must already end its list, because
// its next pointer is left as it is.
an_expr_node_ptr make_comma_node(an_expr_node_ptr first, an_expr_node_ptr second) {
  first->next = second;
  an_expr_node_ptr n = make_operation_node(eok_comma, second->type, first);
  propagate_result_not_used(first);
  return n;
}

// A cast has one operand, so e is cut off from its list. Save e->next beforehand if the rest of
// that list is still needed.
an_expr_node_ptr make_cast_node(an_expr_node_ptr e, a_type_ptr type) {
  e->next = nullptr;
  return make_operation_node(eok_cast, type, e);
}

// Returns e itself, with its next link intact, when the types match; otherwise e becomes the
// operand of a new cast and loses that link. Callers must use the returned node.
an_expr_node_ptr add_cast_if_needed(an_expr_node_ptr e, a_type_ptr type) {
  if (e->type == type || f_identical_types(e->type, type, 1)) return e;
  return make_cast_node(e, type);
}

// Replaces the contents of n while n keeps its address, its place in its list and its
// unused-result mark. The copy is shallow, so operands are shared with from. The destination comes
// first here, unlike in overwrite_statement.
void overwrite_expr_node(an_expr_node_ptr n, an_expr_node_ptr from) {
  an_expr_node_ptr next = n->next;
  a_boolean not_used = (n->flags2 & ENF2_RESULT_NOT_USED) != 0;
  *n = *from;
  n->next = next;
  if (not_used) propagate_result_not_used(n);
}

// Whether an address of `v` typed `pointer` is not plainly `v`'s: for a class object, an
// object at the same address (its first member), otherwise `v` read as another type
// (*(float *)&i) or as volatile (*(volatile int *)&i). The access goes through the address.
static a_boolean accessed_through_address(a_variable_ptr v, a_type_ptr pointer) {
  // Error and template-dependent types cannot be compared usefully, so they report false and leave
  // the caller free to fold.
  if (!is_pointer_type(pointer) || is_template_param_type(pointer) || is_error_type(v->type) ||
      is_template_param_type(v->type))
    return false;
  a_type_ptr pointed = type_pointed_to(pointer);
  if (is_error_type(pointed) || is_template_param_type(pointed))
    return false;
  // For a struct S variable, an address typed S * gives false, while one typed int *, reaching a
  // first member, gives true.
  if (is_class_struct_union_type(v->type))
    return !f_identical_types(f_skip_typerefs(v->type), f_skip_typerefs(pointed), 0);
  // Arrays are settled by the callers, which check for an element pointer before they ask this
  // question.
  if (is_array_type(v->type))
    return false;
  // Tested apart from the type comparison below, which ignores top-level qualifiers and would miss
  // an added volatile.
  if ((get_type_qualifiers(pointed, true) & TQ_VOLATILE) && !(get_type_qualifiers(v->type, true) & TQ_VOLATILE))
    return true;
  return !f_identical_types(v->type, pointed, TC_IGNORE_TOP_QUALIFIERS);
}

// Yields the lvalue that address e designates. Where the address form has a matching object form,
// e is changed in place; otherwise e is wrapped in eok_indirect and its next link is cleared.
// Callers must use the returned node and relink the list themselves.
an_expr_node_ptr dereference_address_expr(an_expr_node_ptr e) {
  if (e->kind == enk_error) return e;
  a_boolean rewritten = false;
  // &v becomes v. It stays an address when v is an array but the pointer is to an element, since
  // folding would name the whole array, or when the access is through another type.
  if (e->kind == enk_variable_address &&
      !(is_array_type(e->variant.variable->type) && !is_error_type(e->type) &&
        !is_template_param_type(e->type) && !is_array_type(type_pointed_to(e->type))) &&
      !accessed_through_address(e->variant.variable, e->type)) {
    // Both node kinds keep the variable in the same variant member, so changing the kind is
    // enough.
    e->kind = enk_variable;
    rewritten = true;
  } else if (e->kind == enk_dynamic_init && (e->variant.dynamic_init.flags & 0x1)) {
    e->variant.dynamic_init.flags &= ~0x1;
    rewritten = true;
  } else if (e->kind == enk_operation) {
    switch (e->variant.operation.kind) {
    // Address arithmetic absorbs the dereference: the address p + i turns into the object p[i]
    // with the same two operands.
    case eok_padd:
    case eok_subscript_add:
      e->variant.operation.kind = eok_subscript;
      rewritten = true;
      break;
    case eok_bit_field:
      e->variant.operation.kind = eok_points_to_bit_field;
      rewritten = true;
      break;
    case eok_comma:
      // A bit field cannot be reached through an ordinary pointer, so the dereference moves into
      // the operand that designates it. Other commas are wrapped as a whole.
      if (is_bit_field_lvalue(e)) {
        an_expr_node_ptr first = e->variant.operation.operands;
        // The recursive call may return a new wrapper node, so the result has to be linked back
        // after first.
        first->next = dereference_address_expr(first->next);
        rewritten = true;
      }
      break;
    case eok_question:
      if (is_bit_field_lvalue(e)) {
        // Each branch designates its object (a bit field, or an object through its address).
        an_expr_node_ptr condition = e->variant.operation.operands;
        // Taken before the second operand is dereferenced: if that operand gets wrapped, its next
        // link is cleared and the third would be lost.
        an_expr_node_ptr third = condition->next->next;
        an_expr_node_ptr second = dereference_address_expr(condition->next);
        second->next = dereference_address_expr(third);
        condition->next = second;
        rewritten = true;
      }
      break;
    default:
      break;
    }
  } else if (e->kind == enk_constant) {
    // A constant address of a variable folds under the same conditions as a variable address node,
    // and the node changes kind because the variant member differs.
    a_variable_ptr v;
    // "*arr" of an array variable reads its first element, not the array.
    if (constant_is_variable_address(e->variant.constant, &v, false) &&
        !(is_array_type(v->type) && !is_error_type(e->type) && !is_template_param_type(e->type) &&
          !is_array_type(type_pointed_to(e->type))) &&
        !accessed_through_address(v, e->type)) {
      set_expr_node_kind(e, enk_variable);
      e->variant.variable = v;
      rewritten = true;
    }
  }
  a_type_ptr type;
  // A dependent or error type has no pointed-to type to extract, so it is passed on unchanged as
  // the result type.
  if (is_template_param_type(e->type)) {
    type = e->type;
  } else if (is_error_type(e->type)) {
    type = e->type;
  } else {
    type = type_pointed_to(e->type);
    // Qualified typerefs and arrays go through rvalue_type; an unqualified typeref is kept, so a
    // typedef name survives.
    if ((type->kind == tk_typeref && type->variant.typeref.qualifiers != 0) || is_array_type(type))
      type = rvalue_type(type);
  }
  if (rewritten) {
    e->type = type;
    return e;
  }
  e->next = nullptr;
  return make_operation_node(eok_indirect, type, e);
}

// Maps operators 161 and 166 to 175 to their basic counterparts and returns others unchanged.
an_expr_operator_kind base_operator_of(an_expr_operator_kind op) {
  if (op == 161) return eok_negate;
  // Relies on nine consecutive operators in the same order in both groups: 166 gives eok_add, and
  // 168 gives the operator two places after eok_add.
  if (op >= 166 && op <= 174) return an_expr_operator_kind(op - 166 + eok_add);
  if (op == 175) return eok_le;
  return op;
}

// ---------------------------------------------------------------------------
// Field selections.

static a_type_ptr field_type_with_object_qualifiers(a_field_ptr f, a_type_ptr object_type) {
  // A member takes on the qualifiers of its object: an int member of a const object is const int.
  a_type_qualifier_set q = get_type_qualifiers(object_type, false);
  // A mutable member stays writable in a const object, but still inherits the other qualifiers,
  // such as volatile.
  if (f->is_mutable) q &= ~TQ_CONST;
  return q == 0 ? f->type : f_make_qualified_type(f->type, q);
}

// Builds the address of member f in the object p points to, for bit fields too. p must have a
// pointer type, and its next link is replaced by the field operand. make_field_lvalue turns the
// result into the object.
an_expr_node_ptr make_field_access_node(an_expr_node_ptr p, a_field_ptr f) {
  an_expr_node_ptr field_node = alloc_expr_node(enk_field);
  field_node->type = f->type;
  field_node->variant.field = f;
  p->next = field_node;
  a_type_ptr member = field_type_with_object_qualifiers(f, type_pointed_to(p->type));
  return make_operation_node(f->is_bit_field ? eok_bit_field : eok_points_to_field,
                             make_pointer_type(member, 0), p);
}

an_expr_node_ptr make_field_lvalue(an_expr_node_ptr p, a_field_ptr f) {
  return dereference_address_expr(make_field_access_node(p, f));
}

// Slips a selection of f between s and its object, so that s then selects its old field from that
// member. Selecting x from p with f = u becomes selecting x from the u member of p. s keeps its
// address, operator and type.
void change_field_of_selection(an_expr_node_ptr s, a_field_ptr f) {
  an_expr_node_ptr object = s->variant.operation.operands;
  an_expr_node_ptr old_field = object->next;
  a_boolean object_form = s->variant.operation.kind == eok_dot_field ||
                          s->variant.operation.kind == eok_dot_bit_field;
  an_expr_node_ptr field_node = alloc_expr_node(enk_field);
  field_node->type = f->type;
  field_node->variant.field = f;
  object->next = field_node;
  an_expr_node_ptr inner;
  // The object form selects from a value and gives the inner node the member type itself; the
  // pointer form gives it a pointer to the member.
  if (object_form) {
    a_type_qualifier_set q = get_type_qualifiers(s->type, false);
    if (named_address_spaces) q &= ~TQ_ADDRESS_SPACE;
    inner = make_operation_node(eok_dot_field, q == 0 ? f->type : f_make_qualified_type(f->type, q), object);
  } else {
    // Qualifiers come from the pointed-to object, so a const object yields a pointer to a const
    // intermediate member.
    a_type_ptr member = field_type_with_object_qualifiers(f, type_pointed_to(object->type));
    inner = make_operation_node(eok_points_to_field, make_pointer_type(member, 0), object);
  }
  // The old field node is reused as the second operand of s; it was saved above before
  // object->next was replaced.
  inner->next = old_field;
  s->variant.operation.operands = inner;
}

// The member path of a field symbol promoted out of anonymous members: the symbols of
// those members, innermost first, linked through their supplement word; a variable
// symbol (an anonymous union object) or null ends it.
static a_symbol *member_path_of(a_symbol *member) {
  return static_cast<a_symbol *>(member->supplement.ptr);
}

// A member of an unnamed class that stands as an anonymous member of its enclosing class.
static a_boolean belongs_to_anonymous_member_class(a_field_ptr f) {
  a_type_ptr owner = f->owner_type;
  return owner != nullptr && owner->source_corresp.name == nullptr && is_class_struct_union_type(owner);
}

// Expands a selection through the anonymous members on path. With path u then t, p->x first
// becomes p->u->x and then p->t->u->x, each new step landing nearer to p.
void insert_intermediate_field_selections(an_expr_node_ptr s, a_symbol *path, a_boolean keep_all) {
  for (a_symbol *entry = path; entry != nullptr && entry->kind != sk_variable;
       entry = member_path_of(entry)) {
    if (entry->kind != sk_field)
      internal_error("insert_intermediate_field_selections: bad path entry kind");
    a_field_ptr f = entry->kind_data.field;
    // In C++, unless keep_all is set, a member whose own class is unnamed gets no selection, so
    // nested anonymous members reduce to those owned by a named class.
    if (language_mode == lm_cplusplus && !keep_all && belongs_to_anonymous_member_class(f)) continue;
    // After lowering, a field may have a replacement, and the selection must refer to that one.
    if (il_lowering_active && f->lowered_replacement != nullptr) f = f->lowered_replacement;
    change_field_of_selection(s, f);
    // Moves to the selection just inserted, since the next path entry encloses it and belongs
    // further in.
    s = s->variant.operation.operands;
  }
}

static a_field_ptr field_of_member(a_symbol *member) {
  if (member->kind != sk_field) internal_error("make_member_access_via_path: member is not a field");
  return member->kind_data.field;
}

// The returned node is the outer selection, which stays the same node while intermediate members
// are inserted beneath it. The result is an address.
an_expr_node_ptr make_member_access_via_path(an_expr_node_ptr p, a_symbol *member) {
  an_expr_node_ptr selection = make_field_access_node(p, field_of_member(member));
  insert_intermediate_field_selections(selection, member_path_of(member), false);
  return selection;
}

an_expr_node_ptr make_member_lvalue_via_path(an_expr_node_ptr p, a_symbol *member) {
  return dereference_address_expr(make_member_access_via_path(p, member));
}

// ---------------------------------------------------------------------------
// Copies.

an_expr_node_ptr copy_expr_node(an_expr_node_ptr n) {
  // Duplicates one node; operands are still shared with n. Supplements of new, delete and
  // condition nodes get storage of their own.
  an_expr_node_ptr copy = alloc_expr_node(n->kind);
  // The supplements allocated with the copy are remembered here, because the structure assignment
  // below overwrites their pointers with those of n.
  a_new_supplement_ptr new_supplement = n->kind == enk_new ? copy->variant.new_supplement : nullptr;
  a_delete_supplement_ptr delete_supplement = n->kind == enk_delete ? copy->variant.delete_supplement : nullptr;
  a_condition_supplement_ptr condition_supplement =
      n->kind == enk_condition ? copy->variant.condition_supplement : nullptr;
  *copy = *n;
  copy->next = nullptr;
  // The copy may be placed where its value is used, so the mark does not carry over.
  copy->flags2 &= ~ENF2_RESULT_NOT_USED;
  if (n->kind == enk_new) {
    *new_supplement = *n->variant.new_supplement;
    // A delete node without a supplement is not handled this way: its copy simply keeps the null
    // pointer taken from n.
    copy->variant.new_supplement = new_supplement;
  } else if (n->kind == enk_delete && n->variant.delete_supplement != nullptr) {
    *delete_supplement = *n->variant.delete_supplement;
    copy->variant.delete_supplement = delete_supplement;
  } else if (n->kind == enk_condition) {
    *condition_supplement = *n->variant.condition_supplement;
    copy->variant.condition_supplement = condition_supplement;
  }
  return copy;
}

// The copy records gathered during the copy live for this one call, so two calls do not know of
// each other's copies.
an_expr_node_ptr copy_expr_tree(an_expr_node_ptr expr, int options) {
  a_copy_record *copies = nullptr;
  an_expr_node_ptr copy = i_copy_expr_tree(expr, options, &copies);
  free_copy_records(copies);
  return copy;
}

an_expr_node_ptr copy_expr_list(an_expr_node_ptr list, int options) {
  a_copy_record *copies = nullptr;
  an_expr_node_ptr copy = i_copy_expr_list(list, options, &copies);
  free_copy_records(copies);
  return copy;
}

a_dynamic_init_ptr copy_dynamic_init(a_dynamic_init_ptr init, int options) {
  a_copy_record *copies = nullptr;
  a_dynamic_init_ptr copy = i_copy_dynamic_init(init, options, &copies);
  free_copy_records(copies);
  return copy;
}

// Called for a default argument that is still pending; it is expected to fill in the parameter's
// expression, which is read right afterwards.
void (*instantiate_default_argument_hook)(a_routine_ptr routine, a_param_type_ptr param);

// Produces a fresh copy of a parameter's default argument for use in a call. A missing expression
// gives an error node, so the result is never null on that path.
an_expr_node_ptr copy_default_arg_expr(a_routine_ptr routine, a_param_type_ptr param, a_boolean flag,
                                       a_boolean flag2) {
  if (param->default_arg_pending) {
    if (routine == nullptr) {
      // A pending default argument without a routine is tolerated only after an earlier error.
      if (total_error_count() == 0) internal_error("copy_default_arg_expr: rout NULL, no error");
    } else if (instantiate_default_argument_hook != nullptr) {
      instantiate_default_argument_hook(routine, param);
    }
  }
  an_expr_node_ptr e = param->default_arg_expr;
  // The lifetime wrapper belongs to the stored default argument, so the copy is made of what it
  // encloses.
  if (e != nullptr && e->kind == enk_object_lifetime) e = e->variant.object_lifetime.expr;
  if (e == nullptr) return make_error_node();
  // flag matters only together with flag2: both set give 20, flag2 alone gives 16, and without
  // flag2 the value is 128.
  int options = flag && flag2 ? 20 : flag2 ? 16 : 128;
  an_expr_node_ptr copy = copy_expr_tree(e, options);
  // The mark is set on the root of the copy; node_counts uses it to count a constant that came
  // from a default argument.
  copy->flags3 |= ENF3_COPIED_DEFAULT_ARG;
  return copy;
}

// Copies the defaults of first and of the parameters after it, in order. Only first is checked; a
// later parameter without an expression contributes an error node.
an_expr_node_ptr copy_default_arg_expr_list(a_routine_ptr routine, a_param_type_ptr first, a_boolean flag,
                                            a_boolean flag2) {
  if (first == nullptr || (!first->has_default_arg && !first->default_arg_pending))
    internal_error("copy_default_arg_expr_list: param has no default arg");
  an_expr_node_ptr head = nullptr, *link = &head;
  for (a_param_type_ptr p = first; p != nullptr; p = p->next) {
    *link = copy_default_arg_expr(routine, p, flag, flag2);
    link = &(*link)->next;
  }
  return head;
}

// ---------------------------------------------------------------------------
// Statements.

// Repoints the records that refer back to a statement.
static void repoint_back_links(a_statement_ptr s) {
  // Labels and block scopes point back at their statement, so after a statement is copied to a new
  // address they would still name the old one.
  if (s->kind == stmk_label && s->variant.label_stmt.label != nullptr) s->variant.label_stmt.label->statement = s;
  if (s->kind == stmk_block && s->variant.block.extra_info != nullptr && s->variant.block.extra_info->scope != nullptr)
    s->variant.block.extra_info->scope->block_statement = s;
}

a_statement_ptr make_expr_statement(an_expr_node_ptr e) {
  a_statement_ptr s = alloc_statement(stmk_expr);
  s->expr = e;
  propagate_result_not_used(e);
  return s;
}

// The simple-assignment operator for the class of a value's type.
static an_expr_operator_kind assignment_operator_for(a_type_ptr type) {
  // Typerefs are skipped, so a typedef of a pointer is assigned as a pointer. Kinds not listed end
  // in an internal error.
  switch (f_skip_typerefs(type)->kind) {
  case tk_integer: return eok_iassign;
  case tk_fixed_point: return eok_fixed_assign;
  case tk_float:
  case tk_imaginary: return eok_fassign;
  case tk_complex: return eok_cassign;
  case tk_pointer: return eok_passign;
  case tk_ptr_to_member: return eok_pm_assign;
  case tk_class:
  case tk_struct:
  case tk_union:
  case tk_array: return eok_struct_assign;
  default: internal_error("make_assignment_statement: bad type");
  }
}

// Operator and result type both come from value, and nothing here converts it to the target's
// type. Both nodes are relinked into a two-operand list.
a_statement_ptr make_assignment_statement(an_expr_node_ptr target, an_expr_node_ptr value) {
  target->next = value;
  value->next = nullptr;
  return make_expr_statement(make_operation_node(assignment_operator_for(value->type), value->type, target));
}

// p is the address of the destination and stays an address. v must already end its list, as its
// next link is not cleared.
a_statement_ptr make_indirect_assignment_statement(an_expr_node_ptr p, an_expr_node_ptr v) {
  p->next = v;
  return make_expr_statement(make_operation_node(eok_indirect_struct_assign, type_pointed_to(p->type), p));
}

// Copies from over to while to keeps its place in its list and the flags in SF_KEEP_ON_OVERWRITE.
// The source comes first. Back links of a label or block then refer to to, no longer to from.
void overwrite_statement(a_statement_ptr from, a_statement_ptr to) {
  a_statement_ptr next = to->next;
  a_byte keep = to->flags & SF_KEEP_ON_OVERWRITE;
  *to = *from;
  to->next = next;
  to->flags = a_byte((to->flags & ~SF_KEEP_ON_OVERWRITE) | keep);
  repoint_back_links(to);
}

// Moves the contents of s into a new statement and makes s the enclosing block, so pointers to s
// from outside now lead to the block. new_statement may be null; otherwise it receives the moved
// statement.
void wrap_statement_in_block(a_statement_ptr s, a_statement_ptr *new_statement) {
  a_statement_ptr inner = alloc_statement(stmk_empty);
  *inner = *s;
  inner->next = nullptr;
  repoint_back_links(inner);
  // Saved and put back around the kind change, so the block stays linked to what followed s.
  a_statement_ptr next = s->next;
  set_statement_kind(s, stmk_block);
  s->next = next;
  s->position = null_source_position;
  s->variant.block.statements = inner;
  if (new_statement != nullptr) *new_statement = inner;
}

// ---------------------------------------------------------------------------
// Operator classes.

static a_boolean in_ranges(int op, std::initializer_list<std::pair<int, int>> ranges) {
  // Both ends are inclusive, so a single operator is written as a pair of equal numbers. The
  // tables hold raw operator numbers and must follow a renumbering of the operators.
  for (const auto &r : ranges)
    if (op >= r.first && op <= r.second) return true;
  return false;
}

// Operators listed here yield 0 or 1, a fact char_value_holds relies on to accept their results
// without looking at the operands.
a_boolean is_boolean_result_operator(an_expr_operator_kind op) {
  return in_ranges(op, {{5, 5}, {13, 13}, {38, 43}, {53, 58}, {64, 69}, {80, 81}, {96, 101},
                        {104, 105}, {150, 151}});
}

a_boolean is_compound_assignment_operator(an_expr_operator_kind op) {
  return in_ranges(op, {{83, 86}, {109, 130}, {179, 182}});
}

// Speaks of the first operand: operand_lvalue_mask turns a true result into bit 0. Operators whose
// answer depends on context or on other operands are handled there.
a_boolean operator_takes_lvalue_operand(an_expr_operator_kind op) {
  return in_ranges(op, {{11, 11}, {15, 30}, {46, 46}, {59, 59}, {72, 72}, {75, 75}, {106, 130},
                        {132, 132}, {134, 134}, {136, 137}, {156, 160}, {162, 165}, {178, 183},
                        {189, 189}});
}

// Bit i of the result stands for operand i, counted from 0, so 3 means the first two operands.
// lvalue_context tells whether n itself is used as an lvalue and matters for casts, commas and
// conditionals.
unsigned operand_lvalue_mask(an_expr_node_ptr n, a_boolean lvalue_context) {
  if (n->kind != enk_operation) internal_error("operand_lvalue_mask: not an operation");
  an_expr_operator_kind op = n->variant.operation.kind;
  switch (op) {
  case eok_cast:
    return lvalue_context ? 1 : 0;
  case eok_dynamic_cast:
    return is_reference_type(n->type) ? 1 : 0;
  case eok_indirect_struct_assign:
  case eok_va_start:
  case eok_va_copy:
    return 3;
  case eok_implicit_address_138:
    return 0;  // its operand is the operation, not an lvalue
  case eok_implicit_address_139:
  case eok_implicit_address_140:
  case eok_comma:
    return lvalue_context ? 2 : 0;
  case eok_question:
    // 6 is binary 110: the two branches are lvalues, the condition is not.
    return lvalue_context ? 6 : 0;
  default:
    return operator_takes_lvalue_operand(op) ? 1 : 0;
  }
}

// ---------------------------------------------------------------------------
// Side-effect tests.

struct a_side_effect_walk {
  a_boolean ignore_volatile;
  // Skips operators 15 to 30 except 19 to 22, which still count.
  a_boolean ignore_increments;
  // Makes even taking the address of a volatile variable count.
  a_boolean volatile_address;
  // Makes nodes flagged ENF1_MARKED count, as well as constants copied from default arguments.
  a_boolean marked_nodes;
  // Used up by the first assignment met; later ones count.
  a_boolean forgive_first_assignment;
  // An output of the walk. The walk stops at the first effect, so after a true result a false
  // value here does not show that no such operator is present.
  a_boolean special_operator_seen;
};

static a_boolean expr_side_effect(an_expr_node_ptr e, a_side_effect_walk &w);
static a_boolean dynamic_init_side_effect(a_dynamic_init_ptr d, a_side_effect_walk &w);

// An aggregate or repeated constant can hold dynamic initializers, so the elements are searched.
// An error constant counts as an effect, which keeps erroneous code from being dropped.
static a_boolean constant_side_effect(a_constant_ptr c, a_side_effect_walk &w) {
  if (c == nullptr) return false;
  switch (c->kind) {
  case ck_error:
    return true;
  case ck_dynamic_init:
    return dynamic_init_side_effect(c->variant.dynamic_init, w);
  case ck_aggregate:
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
      if (constant_side_effect(e, w)) return true;
    return false;
  case ck_init_repeat:
    return constant_side_effect(c->variant.init_repeat.constant, w);
  default:
    return false;
  }
}

// A destructor is enough to count, whatever the initial value is, and so is a constructor call.
// Null and the remaining kinds report false.
static a_boolean dynamic_init_side_effect(a_dynamic_init_ptr d, a_side_effect_walk &w) {
  if (d == nullptr) return false;
  if (d->destructor != nullptr) return true;
  if (d->variable != nullptr && d->variable->init_is_side_effect) return true;
  switch (d->kind) {
  case dik_constructor:
    return true;
  case dik_constant:
  case dik_nonconstant_constant:
    if (d->variant.constant != nullptr && d->variant.constant->kind == ck_error) return true;
    return constant_side_effect(d->variant.constant, w);
  case dik_expression:
  case dik_nonconstant_aggregate:
    return expr_side_effect(d->variant.expr, w);
  default:
    return false;
  }
}

static a_boolean is_assignment_operator(int op) {
  return op == 46 || op == 59 || op == 72 || op == 75 || in_ranges(op, {{82, 86}, {106, 130}});
}

static a_boolean reads_volatile_object(an_expr_node_ptr e) {
  return (get_type_qualifiers(e->type, false) & TQ_VOLATILE) != 0;
}

// Judges the operator alone; expr_side_effect visits the operands afterwards.
static a_boolean operation_counts(an_expr_node_ptr e, a_side_effect_walk &w) {
  int op = e->variant.operation.kind;
  an_expr_node_ptr operand = e->variant.operation.operands;
  // A conversion to or from a floating type can raise a floating-point exception, so it counts
  // only while those are tracked.
  if (op == eok_cast) {
    if (!track_floating_point_exceptions) return false;
    return is_floating_type(e->type) || (operand != nullptr && is_floating_type(operand->type));
  }
  if (op == eok_fnegate || in_ranges(op, {{60, 71}})) return track_floating_point_exceptions;
  if (in_ranges(op, {{153, 159}, {162, 165}, {178, 182}, {191, 192}})) return true;
  // A failing dynamic_cast to a reference throws, whereas the pointer form yields null. A template
  // parameter type may turn out to be a reference.
  if (op == eok_dynamic_cast) return is_reference_type(e->type) || is_template_param_type(e->type);
  if (op == eok_assume || op == eok_special_148 || op == eok_special_149) {
    // These do not count as effects, but the caller learns that one was met.
    w.special_operator_seen = true;
    return false;
  }
  a_boolean increment = in_ranges(op, {{15, 30}});
  a_boolean assignment = increment || is_assignment_operator(op);
  if (increment && w.ignore_increments && !in_ranges(op, {{19, 22}})) return false;
  if (assignment) {
    // In a = b = c the outer assignment is met first and forgiven, and the inner one then counts.
    // A lone a = b gives false.
    if (w.forgive_first_assignment) {
      w.forgive_first_assignment = false;
      return false;
    }
    return true;
  }
  // Here the object is reached through an address, so volatile is read from the type of the
  // result. Named variables are checked in node_counts.
  if (op == eok_indirect || op == eok_subscript || op == eok_points_to_bit_field)
    return !w.ignore_volatile && reads_volatile_object(e);
  return false;
}

static a_boolean node_counts(an_expr_node_ptr e, a_side_effect_walk &w) {
  if (w.marked_nodes && ((e->flags1 & ENF1_MARKED) ||
                         (e->kind == enk_constant && (e->flags3 & ENF3_COPIED_DEFAULT_ARG))))
    return true;
  switch (e->kind) {
  case enk_operation:
    return operation_counts(e, w);
  case enk_error:
  case enk_new:
  case enk_delete:
  case enk_condition:
  case enk_routine_result:
    return true;
  // In C++ the node counts at once; in C the walk goes on into its initializer.
  case enk_dynamic_init:
    return is_cplusplus();
  case enk_constant:
    return e->variant.constant != nullptr && e->variant.constant->kind == ck_error;
  case enk_variable:
    return !w.ignore_volatile && (get_type_qualifiers(e->variant.variable->type, false) & TQ_VOLATILE);
  case enk_variable_address:
    return w.volatile_address && (get_type_qualifiers(e->variant.variable->type, false) & TQ_VOLATILE);
  // typeid evaluates its operand only for a polymorphic class, and a dependent type may still
  // become one.
  case enk_typeid:
    return e->variant.raw.word1 != nullptr &&
           (is_polymorphic_class_type(e->type) || is_template_param_type(e->type));
  default:
    return false;
  }
}

// Visits the node before its operands, left to right, and stops at the first effect. The one-shot
// forgiveness of assignments depends on this order.
static a_boolean expr_side_effect(an_expr_node_ptr e, a_side_effect_walk &w) {
  if (e == nullptr) return false;
  if (node_counts(e, w)) return true;
  switch (e->kind) {
  case enk_operation:
    for (an_expr_node_ptr o = e->variant.operation.operands; o != nullptr; o = o->next)
      if (expr_side_effect(o, w)) return true;
    return false;
  case enk_object_lifetime:
    return expr_side_effect(e->variant.object_lifetime.expr, w);
  case enk_dynamic_init:
    return dynamic_init_side_effect(e->variant.dynamic_init.dynamic_init, w);
  // The operand of sizeof is not evaluated, so effects inside it are not looked for.
  case enk_sizeof:
    return false;
  case enk_builtin_operation:
    return false;
  case enk_constant:
    return constant_side_effect(e->variant.constant, w);
  default:
    return false;
  }
}

// The zeroed state is the plain mode: volatile reads, increments and assignments count, while
// volatile addresses and marked nodes do not. A null expression gives false, and
// special_operator_seen may be null.
a_boolean expr_has_side_effects(an_expr_node_ptr e, a_boolean *special_operator_seen) {
  a_side_effect_walk w = {};
  a_boolean result = expr_side_effect(e, w);
  if (special_operator_seen != nullptr) *special_operator_seen = w.special_operator_seen;
  return result;
}

a_boolean dynamic_init_has_side_effects(a_dynamic_init_ptr d, a_boolean *special_operator_seen) {
  a_side_effect_walk w = {};
  a_boolean result = dynamic_init_side_effect(d, w);
  if (special_operator_seen != nullptr) *special_operator_seen = w.special_operator_seen;
  return result;
}

a_boolean constant_has_side_effects(a_constant_ptr c, a_boolean *special_operator_seen) {
  a_side_effect_walk w = {};
  a_boolean result = constant_side_effect(c, w);
  if (special_operator_seen != nullptr) *special_operator_seen = w.special_operator_seen;
  return result;
}

// Searches s and the statements after it, entering nested bodies by recursion. For kinds without a
// case below, such as a plain expression statement, the attached expression alone decides.
a_boolean statement_has_side_effects(a_statement_ptr s) {
  for (; s != nullptr; s = s->next) {
    // Each statement starts with a new state, and s->expr is tested first whatever the kind; null
    // is accepted.
    a_side_effect_walk w = {};
    if (expr_side_effect(s->expr, w)) return true;
    switch (s->kind) {
    case stmk_if:
      if (statement_has_side_effects(s->variant.if_stmt.then_statement) ||
          statement_has_side_effects(s->variant.if_stmt.else_statement))
        return true;
      break;
    case stmk_while:
    case stmk_do:
      if (statement_has_side_effects(s->variant.loop.body)) return true;
      break;
    case stmk_block:
      if (statement_has_side_effects(s->variant.block.statements)) return true;
      break;
    case stmk_for:
      if (statement_has_side_effects(s->variant.for_loop.body) ||
          statement_has_side_effects(s->variant.for_loop.extra_info->init_statement) ||
          expr_side_effect(s->variant.for_loop.extra_info->increment, w))
        return true;
      break;
    case stmk_init:
      if (dynamic_init_side_effect(s->variant.init.dynamic_init, w)) return true;
      break;
    case stmk_switch:
      if (statement_has_side_effects(s->variant.switch_stmt.body)) return true;
      break;
    default:
      break;
    }
  }
  return false;
}

a_boolean expr_has_side_effects_ignoring_volatile(an_expr_node_ptr e) {
  a_side_effect_walk w = {};
  w.ignore_volatile = true;
  return expr_side_effect(e, w);
}

// Lets most increments pass but counts marked nodes and copied default-argument constants.
// volatile_address chooses whether the address of a volatile variable counts too.
a_boolean expr_has_lasting_side_effects(an_expr_node_ptr e, a_boolean volatile_address) {
  a_side_effect_walk w = {};
  w.ignore_increments = true;
  w.marked_nodes = true;
  w.volatile_address = volatile_address;
  return expr_side_effect(e, w);
}

a_boolean expr_has_side_effects_beyond_assignment(an_expr_node_ptr e) {
  a_side_effect_walk w = {};
  w.forgive_first_assignment = true;
  return expr_side_effect(e, w);
}

// The quick form looks at the root node alone, so false there means undecided, not that an effect
// exists. It also needs a non-null e, while the full form treats null as free of effects.
a_boolean expr_is_side_effect_free(an_expr_node_ptr e, a_boolean quick) {
  if (!quick) return !expr_has_side_effects(e, nullptr);
  switch (e->kind) {
  case enk_constant:
  case enk_variable_address:
  case enk_routine_address:
    return true;
  case enk_variable:
    return e->variant.variable->source_corresp.name == nullptr;
  default:
    return false;
  }
}

// ---------------------------------------------------------------------------
// Unsequenced accesses (MISRA-C:2012 rule 13.2).

void (*report_misra2012_rule_hook)(int section, int rule);

namespace {

// The OPERAND bits describe accesses made through the operand being walked; close_and_merge turns
// them into ACC_READ and ACC_WRITTEN once that operator is finished. The SET bits are flags of a
// whole set.
enum {
  ACC_READ_OPERAND = 0x1,   // read through the operand being walked in read mode
  ACC_READ = 0x2,
  ACC_WRITE_OPERAND = 0x4,  // written in the operand being walked
  ACC_WRITTEN = 0x8,        // written earlier in the same unsequenced set
  SET_VOLATILE_READ = 0x2,
  SET_VOLATILE_WRITE = 0x4
};
// am_write is for the target of an assignment, am_read for the operand an indirection or selection
// goes through, and am_none for ordinary operands.
enum an_access_mode { am_none, am_read, am_write };

struct an_access_record {
  const void *object;
  unsigned bits;
};

struct an_access_set {
  std::vector<an_access_record> records;
  // Kept per set and not per object, because two volatile reads conflict even when they concern
  // different variables.
  unsigned flags = 0;
};

struct an_unsequenced_walk {
  a_boolean conflict = false;

  // Adds an empty record on first use. The reference points into the vector and is valid only
  // until the next record is added to the same set.
  an_access_record &record_for(an_access_set &set, const void *object) {
    for (an_access_record &r : set.records)
      if (r.object == object) return r;
    set.records.push_back({object, 0});
    return set.records.back();
  }

  // Checks one access against what the set already holds, then records it. A conflict is sticky
  // and ends the walk.
  void access(an_access_set &set, a_variable_ptr v, an_access_mode mode, a_boolean is_address) {
    an_access_record &r = record_for(set, v);
    a_boolean is_volatile = (get_type_qualifiers(v->type, false) & TQ_VOLATILE) != 0;
    switch (mode) {
    case am_write:
      // An ordinary earlier read, ACC_READ, is not tested here: the target is walked before the
      // other operands, and reads in other sets are compared at the merge.
      if (r.bits & (ACC_READ_OPERAND | ACC_WRITE_OPERAND | ACC_WRITTEN)) conflict = true;
      r.bits |= ACC_WRITE_OPERAND;
      if (is_volatile) {
        if (set.flags & SET_VOLATILE_WRITE) conflict = true;
        set.flags |= SET_VOLATILE_WRITE;
      }
      return;
    case am_read:
      if (r.bits & (ACC_WRITE_OPERAND | ACC_WRITTEN)) conflict = true;
      r.bits |= ACC_READ_OPERAND;
      break;
    case am_none:
      // Taking an address in an ordinary operand neither reads nor writes the variable.
      if (is_address) return;
      // Only a completed write conflicts. In i = i + 1 the target holds ACC_WRITE_OPERAND at this
      // point, so reading i is accepted; in i++ + i the write is already ACC_WRITTEN and the read
      // conflicts.
      if (r.bits & ACC_WRITTEN) conflict = true;
      r.bits |= ACC_READ;
      break;
    }
    if (is_volatile) {
      if (set.flags & SET_VOLATILE_READ) conflict = true;
      set.flags |= SET_VOLATILE_READ;
    }
  }

  // Ends the set of one operator and adds it to the enclosing one. For i + i++ the outer set holds
  // ACC_READ for i and the increment brings ACC_WRITTEN, which conflicts. The two sets must be
  // distinct, since records are added to into while fresh is traversed.
  void close_and_merge(an_access_set &fresh, an_access_set &into) {
    for (an_access_record &r : fresh.records) {
      unsigned bits = r.bits;
      if (bits & ACC_READ_OPERAND) bits = (bits & ~unsigned(ACC_READ_OPERAND)) | ACC_READ;
      if (bits & ACC_WRITE_OPERAND) bits = (bits & ~unsigned(ACC_WRITE_OPERAND)) | ACC_WRITTEN;
      an_access_record &s = record_for(into, r.object);
      // A read clashes with an earlier write; a write clashes with any earlier access to the same
      // object.
      if (((bits & ACC_READ) && (s.bits & ACC_WRITTEN)) || ((bits & ACC_WRITTEN) && s.bits != 0))
        conflict = true;
      s.bits |= bits;
    }
    if (fresh.flags & into.flags & (SET_VOLATILE_READ | SET_VOLATILE_WRITE)) conflict = true;
    into.flags |= fresh.flags;
  }

  // Accesses of e reach set only at the merge, and so in their completed form.
  void walk_in_fresh_set(an_expr_node_ptr e, an_access_set &set, an_access_mode mode) {
    an_access_set fresh;
    walk(e, fresh, mode);
    close_and_merge(fresh, set);
  }

  void walk(an_expr_node_ptr e, an_access_set &set, an_access_mode mode) {
    if (e == nullptr || conflict) return;
    switch (e->kind) {
    case enk_variable:
      access(set, e->variant.variable, mode, false);
      return;
    case enk_variable_address:
      access(set, e->variant.variable, mode, true);
      return;
    case enk_object_lifetime:
      walk(e->variant.object_lifetime.expr, set, mode);
      return;
    case enk_operation:
      break;
    // Other node kinds contribute no accesses, and their contents are not entered.
    default:
      return;
    }
    int op = e->variant.operation.kind;
    an_expr_node_ptr first = e->variant.operation.operands;
    if (in_ranges(op, {{15, 30}, {46, 46}, {59, 59}, {72, 72}, {75, 75}, {82, 86}, {106, 130},
                       {179, 182}})) {
      an_access_set fresh;
      // The target goes first so that its write is on record when the remaining operands are read.
      // In i = i++ the inner increment then meets that record at its merge and conflicts.
      walk(first, fresh, am_write);
      for (an_expr_node_ptr o = first != nullptr ? first->next : nullptr; o != nullptr; o = o->next)
        walk(o, fresh, am_none);
      close_and_merge(fresh, set);
    } else if (op == eok_indirect || op == eok_subscript || op == eok_points_to_field ||
               op == eok_bit_field || op == eok_points_to_bit_field) {
      an_access_set fresh;
      // The pointer operand is read, even on the left of an assignment: in *p = 1 it is p that is
      // recorded, as a read.
      walk(first, fresh, am_read);
      for (an_expr_node_ptr o = first != nullptr ? first->next : nullptr; o != nullptr; o = o->next)
        walk(o, fresh, am_none);
      close_and_merge(fresh, set);
    } else if (op == eok_comma || op == eok_land || op == eok_lor || op == eok_question ||
               in_ranges(op, {{153, 155}, {191, 192}})) {
      for (an_expr_node_ptr o = first; o != nullptr; o = o->next) walk_in_fresh_set(o, set, am_none);
    } else {
      // Ordinary operators share the set of their parent, so accesses in a + (b + c) are compared
      // with one another.
      for (an_expr_node_ptr o = first; o != nullptr; o = o->next) walk(o, set, am_none);
    }
  }
};

}  // namespace

// Reports at most once per check, however many conflicts the expression has, and returns the
// finding even when no hook is installed.
static a_boolean report_unsequenced(a_boolean conflict) {
  if (conflict && report_misra2012_rule_hook != nullptr) report_misra2012_rule_hook(13, 2);
  return conflict;
}

a_boolean check_unsequenced_side_effects(an_expr_node_ptr e) {
  an_unsequenced_walk w;
  an_access_set set;
  w.walk(e, set, am_none);
  return report_unsequenced(w.conflict);
}

// Constructor arguments share one set, so passing i and i++ to the same constructor conflicts.
// Kinds other than expressions, nonconstant aggregates and constructors yield false.
a_boolean check_unsequenced_side_effects_in_initializer(a_dynamic_init_ptr d) {
  if (d == nullptr) return false;
  an_unsequenced_walk w;
  an_access_set set;
  if (d->kind == dik_expression || d->kind == dik_nonconstant_aggregate) w.walk(d->variant.expr, set, am_none);
  if (d->kind == dik_constructor)
    for (an_expr_node_ptr a = d->variant.constructor.args; a != nullptr; a = a->next) w.walk(a, set, am_none);
  return report_unsequenced(w.conflict);
}

// ---------------------------------------------------------------------------
// Character values (MISRA-C:2012 rule 21.13).

a_boolean integer_constant_in_char_range(a_constant_ptr c) {
  if (c == nullptr || c->kind != ck_integer) return false;
  long long v = static_cast<long long>(integer_constant_bits(c));
  // Must come before the signed test: an unsigned 64-bit value of 18446744073709551615 reads as -1
  // in v and would otherwise be accepted.
  if (!is_signed_integer_type(c->type) && static_cast<unsigned long long>(v) > 255) return false;
  // The accepted range is that of unsigned char plus -1, the usual value of EOF.
  return v >= -1 && v <= 255;
}

static a_boolean is_unsigned_byte_type(a_type_ptr t) {
  return t != nullptr && is_integer_type(t) && !is_signed_integer_type(t) && f_skip_typerefs(t)->size == 1;
}

static a_boolean is_nonnegative_nonzero_constant(an_expr_node_ptr e) {
  if (e == nullptr || e->kind != enk_constant || e->variant.constant->kind != ck_integer) return false;
  long long v = static_cast<long long>(integer_constant_bits(e->variant.constant));
  // An unsigned constant with its top bit set looks negative in v, so for unsigned types a nonzero
  // value is enough.
  return v > 0 || (!is_signed_integer_type(e->type) && v != 0);
}

static a_boolean is_constant_value(an_expr_node_ptr e, long long value) {
  return e != nullptr && e->kind == enk_constant && e->variant.constant->kind == ck_integer &&
         static_cast<long long>(integer_constant_bits(e->variant.constant)) == value;
}

// Tries to show from the shape of the expression that its value lies in the accepted character
// range. False means not shown, and null gives false.
static a_boolean char_value_holds(an_expr_node_ptr e) {
  if (e == nullptr) return false;
  if (e->kind == enk_constant) return integer_constant_in_char_range(e->variant.constant);
  if (e->kind != enk_operation) return is_unsigned_byte_type(e->type);
  int op = e->variant.operation.kind;
  an_expr_node_ptr a = e->variant.operation.operands;
  an_expr_node_ptr b = a != nullptr ? a->next : nullptr;
  if (op == eok_cast) {
    a_type_ptr target = e->type;
    if (!is_integer_type(target)) return false;
    a_boolean signed_byte = is_signed_integer_type(target) && f_skip_typerefs(target)->size == 1;
    // A value already in range survives the cast unless the target is a signed byte, where 200
    // would become -56. A value not known to be in range is accepted only if the target is an
    // unsigned byte.
    return char_value_holds(a) ? !signed_byte : is_unsigned_byte_type(target);
  }
  if (is_boolean_result_operator(an_expr_operator_kind(op))) return true;
  switch (op) {
  case eok_dot_bit_field:
  case eok_points_to_bit_field: {
    a_field_ptr f = b != nullptr && b->kind == enk_field ? b->variant.field : nullptr;
    // An unsigned bit field of up to 8 bits holds at most 255, whatever the size of its declared
    // type.
    if (f != nullptr && f->is_bit_field)
      return !is_signed_integer_type(f->type) && !f->is_signed_bit_field && f->bit_size <= 8;
    return is_unsigned_byte_type(e->type);
  }
  case eok_comma:
    return char_value_holds(b);
  case eok_question:
    return b != nullptr && char_value_holds(b) && char_value_holds(b->next);
  case eok_and:
    return (char_value_holds(a) && is_nonnegative_nonzero_constant(b)) ||
           (char_value_holds(b) && is_nonnegative_nonzero_constant(a)) ||
           (char_value_holds(a) && char_value_holds(b));
  case eok_or:
  case eok_xor:
    return char_value_holds(a) && char_value_holds(b);
  case eok_add:
    // Adding 0 is the one accepted sum, in either order, since 255 + 1 = 256 would leave the
    // range.
    return (char_value_holds(a) && is_constant_value(b, 0)) || (char_value_holds(b) && is_constant_value(a, 0));
  case eok_subtract:
    return char_value_holds(a) && (is_constant_value(b, 0) || is_constant_value(b, 1));
  default:
    // For the remaining operators the result type alone decides.
    return is_unsigned_byte_type(e->type);
  }
}

// The second argument is ignored; the answer is whether the value is shown to fit the character
// range.
a_boolean expr_uses_value(an_expr_node_ptr e, long) { return char_value_holds(e); }
