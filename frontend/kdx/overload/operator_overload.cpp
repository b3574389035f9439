// Operators with an operand of class or enumeration type: the member operator functions of
// the left operand's class and the operator functions that ordinary lookup finds compete
// by overload resolution; the chosen function's call replaces the operator.
#include <cstring>
#include <string>
#include <vector>

#include "access_check.h"
#include "class_decl.h"
#include "error.h"
#include "expr_internal.h"
#include "expr_call.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "lookup.h"
#include "operand_conv.h"
#include "overload.h"
#include "stubs.h"
#include "templates.h"
#include "types.h"

namespace {

a_boolean is_class_or_enum(const an_operand *operand) {
  return operand != nullptr && operand->kind != opk_error &&
         (is_class_struct_union_type(operand->type) || is_enum_type(operand->type));
}

// The operator's non-member functions that ordinary lookup finds (members of an enclosing
// class are not among them).
a_symbol_ptr nonmember_operator_functions(int operator_kind, const a_source_position *position) {
  a_locator locator;
  make_operator_locator(operator_kind, &locator, position);
  a_symbol_ptr found = id_lookup(&locator, 0);
  found = candidate_function_symbol(found);
  if (found == nullptr || (found->flags1 & SF1_IS_CLASS_MEMBER))
    return nullptr;
  if (found->kind != sk_routine && found->kind != sk_overloaded_function &&
      found->kind != sk_function_template)
    return nullptr;
  return found;
}

a_symbol_ptr member_operator_functions(int operator_kind, a_type_ptr class_type,
                                       const a_source_position *position, a_symbol_ptr *named) {
  a_type_ptr cls = f_skip_typerefs(unqualified_type(f_skip_typerefs(class_type)));
  if (!is_class_struct_union_type(cls) || is_incomplete_type(cls))
    return nullptr;
  a_locator locator;
  make_operator_locator(operator_kind, &locator, position);
  *named = class_member_id_lookup(&locator, cls, 0);
  a_symbol_ptr found = candidate_function_symbol(*named);
  if (found == nullptr ||
      (found->kind != sk_member_function && found->kind != sk_overloaded_function &&
       found->kind != sk_function_template))
    return nullptr;
  return found;
}

a_boolean copied_bitwise_by_implicit_assignment(a_routine_ptr assignment) {
  a_type_ptr cls = static_cast<a_type_ptr>(assignment->source_corresp.parent);
  if (cls == nullptr || !is_class_struct_union_type(cls))
    return false;
  // An empty class may be a base whose byte is a member's: its routine copies nothing.
  cls = f_skip_typerefs(cls);
  a_class_type_supplement_ptr extra = cls->variant.class_struct_union.extra_info;
  return extra != nullptr && (extra->property_flags[0] & CIP_TRIVIAL_COPY_ASSIGNMENT) != 0 &&
         !cls->variant.class_struct_union.is_empty_class;
}

void make_holder(an_operand_holder *holder, an_operand *operand, an_operand_holder *next) {
  holder->next = next;
  holder->operand = *operand;
}

} // namespace

a_boolean check_for_operator_overloading(int operator_kind, an_operand *left, an_operand *right,
                                         const a_source_position *position,
                                         an_operand *result) {
  if (language_mode != lm_cplusplus || operator_kind <= 0 ||
      (!is_class_or_enum(left) && !is_class_or_enum(right)))
    return false;
  if ((left != nullptr && left->kind == opk_error) || (right != nullptr && right->kind == opk_error))
    return false;
  // A constant expression (an enumerator's value, an array bound, a template argument, a
  // case label) takes the built-in operator: no operator function is sought, so one declared
  // after a template's definition leaves its instances' constants alone.
  if (in_constant_context())
    return false;
  // An operand's class template instance is instantiated: its members, conversion functions
  // and friends take part.
  for (an_operand *operand : {left, right})
    if (operand != nullptr && is_class_struct_union_type(operand->type))
      instantiate_class_for_type(unqualified_type(f_skip_typerefs(operand->type)));
  an_overload_candidate *list = nullptr;
  a_boolean unrelated = false, cv = false;
  an_operand_holder right_holder, left_holder;
  // An operator of a template's definition bound where the template is defined: its
  // instances have the function chosen there (a function template: its instances) as the
  // only candidate; a member chosen there, the left operand's member operators alone.
  unsigned long site = position->seq;
  unsigned long detail = static_cast<unsigned long>(position->column) << 16 | operator_kind;
  a_symbol_ptr bound = binding_at_template_definition(site, detail);
  a_boolean bound_member = bound != nullptr && (bound == left_operand_member_binding() ||
                                                (bound->flags1 & SF1_IS_CLASS_MEMBER) != 0);
  // Member candidates: the left operand is the object.
  // The symbol the lookup found: a using-declaration there gives its functions their access.
  a_symbol_ptr members_named = nullptr;
  a_symbol_ptr members =
      (bound == nullptr || bound_member) && is_class_struct_union_type(left->type)
          ? member_operator_functions(operator_kind, left->type, position, &members_named)
          : nullptr;
  // A class whose only assignment is the compiler's bitwise copy is assigned by the built-in
  // operator, which converts the source and checks the target itself.
  if (operator_kind == 15 && members != nullptr && members->kind == sk_member_function &&
      members->kind_data.routine != nullptr && members->kind_data.routine->compiler_generated &&
      members->kind_data.routine->special_kind == 4 &&
      copied_bitwise_by_implicit_assignment(members->kind_data.routine))
    return false;
  if (members != nullptr) {
    an_overload_args args;
    std::memset(&args, 0, sizeof args);
    if (right != nullptr) {
      make_holder(&right_holder, right, nullptr);
      args.arguments = &right_holder;
    }
    args.object = left;
    // Named as found: a member a using-declaration brought in takes the left operand's
    // class as its object's.
    add_candidates_for_function(members_named, &args, false, &list, &unrelated, &cv);
  }
  a_symbol_ptr nonmembers = bound_member         ? nullptr
                             : bound != nullptr    ? bound
                             : operator_kind != 15 ? nonmember_operator_functions(operator_kind, position)
                                                   : nullptr;
  an_overload_args free_args;
  std::memset(&free_args, 0, sizeof free_args);
  if (right != nullptr)
    make_holder(&right_holder, right, nullptr);
  make_holder(&left_holder, left, right != nullptr ? &right_holder : nullptr);
  free_args.arguments = &left_holder;
  // The operator functions of the operands' namespaces and friends (argument-dependent):
  // with names bound where templates are defined, those the operands find are candidates
  // in an instance wherever they were declared, the others found by ordinary lookup too.
  a_symbol_list_entry *associated = nullptr;
  if (operator_kind != 15 && bound == nullptr) {
    a_pair_entry *entities = nullptr;
    collect_associated_entities(left->type, &entities);
    if (right != nullptr)
      collect_associated_entities(right->type, &entities);
    a_locator locator;
    make_operator_locator(operator_kind, &locator, position);
    associated = argument_dependent_lookup(&locator, entities);
    free_pair_entries(0, entities);
  }
  free_args.associated_functions = associated;
  // A friend that only its class declares was found through the operands where it was bound.
  a_symbol_list_entry bound_entry;
  std::memset(&bound_entry, 0, sizeof bound_entry);
  if (bound != nullptr && !bound_member) {
    bound_entry.symbol = bound;
    free_args.associated_functions = &bound_entry;
    // A function template: of its overloads, those the definition saw.
    if (bound->kind == sk_function_template)
      free_args.templates_declared_until = template_definition_point();
  }
  if (nonmembers != nullptr)
    add_candidates_for_function(nonmembers, &free_args, false, &list, &unrelated, &cv);
  free_args.associated_functions = associated;
  a_boolean associated_found = false;
  a_named_routines named(nonmembers);
  for (a_symbol_list_entry *e = associated; e != nullptr; e = e->next)
    if (!named.contains(e->symbol->kind_data.routine)) {
      add_candidates_for_function(e->symbol, &free_args, false, &list, &unrelated, &cv);
      associated_found = true;
    }
  free_args.associated_functions = nullptr;
  free_symbol_list_entries(associated);
  a_boolean class_operand = is_class_struct_union_type(left->type) ||
                            (right != nullptr && is_class_struct_union_type(right->type));
  a_boolean builtin = bound == nullptr && operator_has_builtin_candidates(operator_kind, right == nullptr);
  if (members == nullptr && nonmembers == nullptr && !associated_found &&
      (!builtin || !class_operand))
    return false;
  if (builtin)
    add_builtin_operator_candidates(operator_kind, left, right, &list);
  a_boolean quiet = false, ambiguous = false;
  select_best_viable_function(&list, &quiet, &ambiguous);
  std::string spelling = operator_spelling(operator_kind);
  if (quiet) {
    make_error_operand(result);
    return true;
  }
  // A failed operator still reads its operands, as the built-in operators do.
  auto read_operands = [&]() {
    do_operand_default_conversions(left);
    if (right != nullptr)
      do_operand_default_conversions(right);
  };
  if (ambiguous) {
    read_operands();
    start_error_at_pos_with_str(350, position, spelling.c_str());
    add_candidate_notes(list, nullptr, operator_kind, left, right);
    free_candidate_list(list);
    make_error_operand(result);
    result->start_position = left->start_position;
    return true;
  }
  if (list == nullptr) {
    // No operator function fits: the built-in operator may still apply to operands that
    // are not classes, and unary & to any operand.
    if ((operator_kind == 11 && right == nullptr) ||
        (!is_class_struct_union_type(left->type) &&
         (right == nullptr || !is_class_struct_union_type(right->type))))
      return false;
    read_operands();
    start_error_at_pos_with_str(349, position, spelling.c_str());
    add_candidate_notes(nullptr, nullptr, operator_kind, left, right);
    make_error_operand(result);
    result->start_position = left->start_position;
    return true;
  }
  if (list->function == nullptr) {
    // A built-in operator: class operands become its operand types first.
    adjust_operands_for_builtin_operator(list, left, right);
    free_candidate_list(list);
    return false;
  }
  a_symbol_ptr chosen = list->function;
  free_candidate_list(list);
  if (bound == nullptr) {
    std::vector<a_type_ptr> operand_types{left->type};
    if (right != nullptr)
      operand_types.push_back(right->type);
    a_boolean member = (chosen->flags1 & SF1_IS_CLASS_MEMBER) != 0;
    record_binding_at_template_definition(chosen, operand_types, site, detail,
                                          member ? (right != nullptr ? &right_holder : nullptr) : &left_holder);
  }
  a_routine_ptr routine = chosen->kind_data.routine;
  // The copy assignment that the compiler declared for a class copied bitwise: the built-in
  // assignment of the whole object.
  if (operator_kind == 15 && routine->compiler_generated && routine->special_kind == 4 &&
      copied_bitwise_by_implicit_assignment(routine))
    return false;
  if (!check_implicit_copy_assignment(routine)) {
    make_error_operand(result);
    result->start_position = left->start_position;
    return true;
  }
  a_type_ptr routine_type = f_skip_typerefs(routine->type);
  a_param_type_ptr param = routine_type->variant.routine.extra_info->param_type_list;
  a_boolean member = chosen->kind == sk_member_function && routine->storage_class != sc_static;
  // A member operator function is named through the left operand's class, with the access
  // a using-declaration there gives it.
  a_symbol_ptr entry =
      member && members != nullptr ? entry_for_chosen(members_named, chosen) : chosen;
  if (member && !member_is_accessible(entry, f_skip_typerefs(left->type)))
    report_access_error_now(entry, position);
  else if (member)
    implicit_copy_parts_accessible(routine, position);
  a_source_position start = left->start_position;
  an_expr_node_ptr first = nullptr, *tail = &first;
  if (member) {
    if (left->value_category == vcat_lvalue)
      take_address_of_lvalue(left);
    // A base's operator function gets that base subobject.
    *tail = member_object_address(make_node_from_operand(left), routine);
    tail = &(*tail)->next;
  } else {
    prep_argument_operand(left, param, ocm_argument);
    param = param->next;
    if (left->kind == opk_error) {
      make_error_operand(result);
      return true;
    }
    *tail = make_node_from_operand(left);
    tail = &(*tail)->next;
  }
  if (right != nullptr && param != nullptr) {
    prep_argument_operand(right, param, ocm_argument);
    if (right->kind == opk_error) {
      make_error_operand(result);
      return true;
    }
    *tail = make_node_from_operand(right);
  }
  an_operand callee;
  make_function_designator_operand(chosen, false, position, nullptr, &callee);
  do_operand_default_conversions(&callee);
  make_call_operand(&callee, first, 0, position, result);
  if (result->kind != opk_error) {
    a_type_ptr return_type = routine_type->variant.routine.return_type;
    if (is_reference_type(return_type)) {
      an_expr_node_ptr call = result->value.expr;
      call->type = make_pointer_type(type_pointed_to(return_type), 0);
      result->type = type_pointed_to(return_type);
      result->value_category = vcat_lvalue;
    }
    result->flags_b |= OPB_HAS_EFFECT;
  }
  result->start_position = start;
  return true;
}
