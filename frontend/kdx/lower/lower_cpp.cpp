// The full lowering of the C++ mode: the driver and the walks over scopes, statements and
// expressions. What C shares is left to the C-mode pass that runs after it on each region.
#include "lower_cpp.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lower_il.h"
#include "lower_init.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "mem.h"
#include "precompiled_header.h"
#include "diag_text.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "trans_unit.h"
#include "types.h"

namespace {
// Routine bodies finished before the end of the unit wait for it: the lowering changes
// routine and class types that the parser still reads. The list lives in the file scope's
// region, which a precompiled header keeps.
struct a_waiting_body {
  a_waiting_body *next;
  long region;
};
a_waiting_body *waiting_bodies, *last_waiting_body;
a_boolean file_scope_lowered;
// Inline routines of external linkage made static by the lowering, whose local statics the
// units share.
std::unordered_set<a_routine_ptr> routines_sharing_statics;
// Routine bodies whose local types and statics join the file scope once they are lowered.
std::unordered_set<an_il_scope_ptr> bodies_to_promote;
// The classes that have a member routine with a body of the source, found once per unit.
std::unordered_set<a_type_ptr> classes_with_member_bodies;
a_boolean classes_with_member_bodies_found;
// The records of routine-local lists by the first entity of each list.
std::unordered_multimap<const void *, a_routine_local_lists *> local_list_records;
a_boolean local_list_records_found;
} // namespace

int lowering_whole_unit;
a_variable_ptr result_pointer_variable;

void register_lower_cpp_pch_variables() {
  static const a_pch_saved_variable saved[] = {
      {&waiting_bodies, sizeof waiting_bodies, false},
      {&last_waiting_body, sizeof last_waiting_body, false},
      {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
}

int cpp_lowering_needed() {
  return language_mode == lm_cplusplus && !suppress_il_lowering && total_error_count() == 0;
}

void lower_cpp_unit_init() {
  lower_name_init_for_unit();
  lower_classes_unit_init();
  lower_ctor_dtor_unit_init();
  lower_implicit_copy_unit_init();
  lower_construct_unit_init();
  lower_ptr_to_member_unit_init();
  lower_type_info_unit_init();
  lower_eh_unit_init();
  lower_class_parameters_unit_init();
  lower_class_results_unit_init();
  waiting_bodies = last_waiting_body = nullptr;
  routines_sharing_statics.clear();
  bodies_to_promote.clear();
  classes_with_member_bodies.clear();
  classes_with_member_bodies_found = false;
  local_list_records.clear();
  local_list_records_found = false;
  file_scope_lowered = false;
  lowering_whole_unit = 0;
  result_pointer_variable = nullptr;
}

namespace {

a_boolean lowered_before(const void *entry) {
  a_byte &flags = il_entry_prefix_flags(entry);
  if (flags & IEP_LOWERED)
    return true;
  flags |= IEP_LOWERED;
  return false;
}

a_boolean is_class_type(a_type_ptr t) {
  return t != nullptr && (t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union);
}

void lower_cpp_variable(a_variable_ptr v) {
  lower_cpp_type(v->type);
  if (v->init_kind == initk_constant) {
    // Its messages are the declaration's.
    a_source_position saved = curr_lowering_position;
    if (v->source_corresp.decl_position.seq != 0)
      curr_lowering_position = v->source_corresp.decl_position;
    lower_ptr_to_member_constant(v->initializer.constant);
    curr_lowering_position = saved;
  }
}

} // namespace

a_variable_ptr added_parameter(a_type_ptr type) {
  a_variable_ptr added = alloc_variable(sc_auto);
  added->type = type;
  added->is_parameter = 1;
  added->compiler_generated = 1;
  added->source_corresp.is_local = 1;
  return added;
}

namespace {

// The body's parameters in the order of the routine type, one for each parameter the type
// holds. A definition has a variable for each declared parameter, named or not; a member
// routine's lowered type has more after the object (virtual-base pointers, a destructor's
// flag), which get variables of their own. Other bodies find theirs by name.
void add_unnamed_parameters(an_il_scope_ptr body, a_routine_ptr routine) {
  a_type_ptr type = f_skip_typerefs(routine->type);
  if (type == nullptr || type->kind != tk_routine || type->variant.routine.extra_info == nullptr)
    return;
  a_param_type_ptr params = declared_parameter_types(type->variant.routine.extra_info);
  std::vector<a_variable_ptr> named;
  for (a_variable_ptr v = body->parameters; v != nullptr; v = v->next)
    named.push_back(v);
  size_t param_count = 0;
  for (a_param_type_ptr p = params; p != nullptr; p = p->next)
    ++param_count;
  if (param_count <= named.size())
    return;
  std::vector<a_variable_ptr> rebuilt;
  a_param_type_ptr p = params;
  if (!named.empty() && named[0]->this_parameter) {
    rebuilt.push_back(named[0]);
    p = p->next;
    for (size_t hidden = param_count - named.size(); hidden > 0; --hidden, p = p->next)
      rebuilt.push_back(added_parameter(p->type));
    for (size_t i = 1; i < named.size(); ++i, p = p->next) {
      named[i]->type = p->type;
      rebuilt.push_back(named[i]);
    }
  } else {
    size_t taken = 0;
    for (; p != nullptr; p = p->next) {
      a_variable_ptr found = nullptr;
      for (a_variable_ptr v : named)
        if (p->name != nullptr && v->source_corresp.name != nullptr && std::strcmp(p->name, v->source_corresp.name) == 0)
          found = v;
      if (found == nullptr)
        found = added_parameter(p->type);
      else
        ++taken;
      found->type = p->type;
      rebuilt.push_back(found);
    }
    if (taken != named.size())
      internal_error("lower_scope_contents: parameters do not match the routine type");
  }
  for (size_t i = 0; i < rebuilt.size(); ++i)
    rebuilt[i]->next = i + 1 < rebuilt.size() ? rebuilt[i + 1] : nullptr;
  body->parameters = rebuilt.front();
}

// The statements of a for-init clause: several declarators are held in a block that the
// parser made, which is no block of the source and must not end their objects.
a_statement_ptr for_init_statements(a_statement_ptr init) {
  if (init != nullptr && init->kind == stmk_block && init->next == nullptr) {
    a_block_supplement_ptr block = init->variant.block.extra_info;
    if (block != nullptr && block->compiler_made && block->scope == nullptr && block->lifetime == nullptr)
      return init->variant.block.statements;
  }
  return init;
}

// A loop whose for-init clause has a scope of its own becomes a block holding the init
// statements and the loop: the block's frame destroys the clause's objects when the loop
// ends, however it ends.
a_boolean for_init_scope_becomes_block(a_statement_ptr s) {
  a_for_loop_supplement_ptr extra = s->variant.for_loop.extra_info;
  if (extra == nullptr || extra->init_scope == nullptr)
    return false;
  an_il_scope_ptr scope = extra->init_scope;
  a_statement_ptr init = for_init_statements(extra->init_statement);
  extra->init_scope = nullptr;
  extra->init_statement = nullptr;
  a_statement_ptr loop = nullptr;
  wrap_statement_in_block(s, &loop);
  s->position = loop->position;
  s->variant.block.extra_info->scope = scope;
  s->variant.block.extra_info->compiler_made = 1;
  scope->block_statement = s;
  if (init != nullptr) {
    a_statement_ptr last = init;
    while (last->next != nullptr)
      last = last->next;
    last->next = loop;
    s->variant.block.statements = init;
  }
  return true;
}

// An inline routine of external linkage is defined in every unit that uses it, and its local
// statics are one object in the program: they take promoted names and a linkage that lets
// each unit define them. Decided before the routine becomes static.
// A member routine of a class local to such a routine is one in the program too.
a_boolean local_statics_are_shared(a_routine_ptr r) {
  const a_source_correspondence &corresp = r->source_corresp;
  if (!r->is_inline || r->storage_class == sc_static || corresp.name_linkage == nlk_internal)
    return false;
  if (corresp.is_class_member)
    if (a_routine_ptr enclosing =
            routine_enclosing_local_class(static_cast<a_type_ptr>(corresp.parent)))
      return routines_sharing_statics.count(enclosing) != 0 || local_statics_are_shared(enclosing);
  return !corresp.is_local && !is_in_unnamed_scope(&corresp);
}

// The promoted name of a local entity: its name, "__L", its scope's number and the routine's
// encoded name. The name in the source stays the second name.
void give_promoted_name(a_source_correspondence &corresp, unsigned long scope_number, a_routine_ptr r) {
  std::string name = mangle_promoted_entity_name(corresp.name, scope_number, r);
  if (corresp.source_name == nullptr)
    corresp.source_name = corresp.name;
  corresp.name = copy_string_to_region(file_scope_region_number, name.c_str());
  corresp.given_new_name = 1;
}

// `shared`: every unit that uses the routine defines the static, as one object.
void promote_static_variable_out_of_function(a_variable_ptr v, unsigned long scope_number, a_routine_ptr r,
                                             a_boolean shared) {
  a_source_correspondence &corresp = v->source_corresp;
  if (corresp.name == nullptr || v->moved_to_file_scope)
    return;
  give_promoted_name(corresp, scope_number, r);
  if (shared)
    v->moved_to_file_scope = 1;
  // The statics of a routine made external for other units are external too.
  if (!shared && was_externalized(r)) {
    v->storage_class = sc_unspecified;
    corresp.name_linkage = nlk_cpp;
  }
}

// A type declared in the routine, and an enumeration's enumerators, named for the file scope.
// Unnamed ones keep no name; the types of a local class are named by their qualifier.
void promote_local_type(a_type_ptr t, unsigned long scope_number, a_routine_ptr r) {
  a_source_correspondence &corresp = t->source_corresp;
  if (corresp.is_class_member || corresp.source_name != nullptr)
    return;
  if (corresp.name != nullptr && corresp.name[0] != '\0')
    give_promoted_name(corresp, scope_number, r);
  if (is_class_type(t))
    mangle_member_types_of_local_class(t);
  if (t->kind == tk_integer && t->variant.integer.is_enum)
    for (a_constant_ptr c = t->variant.integer.enum_constants; c != nullptr; c = c->next)
      if (c->source_corresp.name != nullptr && c->source_corresp.source_name == nullptr)
        give_promoted_name(c->source_corresp, scope_number, r);
}

a_boolean holds_local_entities(an_il_scope_ptr scope) {
  return scope->kind == sck_function || scope->kind == sck_block || scope->kind == sck_condition;
}

// The local statics of a routine (and, with `promote`, its types), scope by scope depth first
// (the body is scope 1), get their promoted names. A shared routine's statics stay in their
// scopes (the converter makes every static a global); a promoted body's entities join the
// file scope once the body is lowered.
void promote_local_entities(an_il_scope_ptr scope, a_routine_ptr r, unsigned long &count, a_boolean shared,
                            a_boolean promote) {
  unsigned long number = ++count;
  if (holds_local_entities(scope)) {
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
      if (v->storage_class == sc_static)
        promote_static_variable_out_of_function(v, number, r, shared);
    if (promote)
      for (a_type_ptr t = scope->types; t != nullptr; t = t->next)
        promote_local_type(t, number, r);
  }
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    promote_local_entities(nested, r, count, shared, promote);
}

an_il_scope_ptr class_member_scope(a_type_ptr t);

// Whether a class, or a class nested in it, has a member routine with a body.
a_boolean class_needs_promotion(a_type_ptr t) {
  if (!is_class_type(t))
    return false;
  if (!classes_with_member_bodies_found) {
    classes_with_member_bodies_found = true;
    for (a_region_number region = 2; region <= highest_used_region_number; ++region) {
      an_il_scope_ptr body = region_il_scope_table[region];
      if (body == nullptr || body->kind != sck_function || body->assoc.routine == nullptr)
        continue;
      a_routine_ptr r = body->assoc.routine;
      if (r->source_corresp.is_class_member && !r->compiler_declared && r->source_corresp.parent != nullptr)
        classes_with_member_bodies.insert(static_cast<a_type_ptr>(r->source_corresp.parent));
    }
  }
  if (classes_with_member_bodies.count(t) != 0)
    return true;
  an_il_scope_ptr members = class_member_scope(t);
  if (members != nullptr)
    for (a_type_ptr nested = members->types; nested != nullptr; nested = nested->next)
      if (class_needs_promotion(nested))
        return true;
  return false;
}

// A routine's local entities move to the file scope when one of its statics is initialized
// at run time by more than a constant, or when one of its classes has member routines with
// bodies.
a_boolean local_entities_should_be_promoted(an_il_scope_ptr scope) {
  switch (scope->kind) {
  case sck_function:
  case sck_block:
  case sck_condition:
    break;
  case sck_func_prototype:
  case sck_class:
    return false;
  default:
    internal_error("local_entities_should_be_promoted: bad scope kind");
  }
  for (a_local_static_init_ptr l = scope->local_static_inits; l != nullptr; l = l->next)
    if (l->kind == initk_dynamic && l->initializer.dynamic != nullptr) {
      a_dynamic_init_kind kind = l->initializer.dynamic->kind;
      if (kind != dik_none && kind != dik_zero && kind != dik_constant)
        return true;
    }
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next)
    if (class_needs_promotion(t))
      return true;
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    if (local_entities_should_be_promoted(nested))
      return true;
  return false;
}

void lower_cpp_routine(a_routine_ptr r) {
  // "static" on a member routine says it takes no object; its linkage is the class's.
  if (r->source_corresp.is_class_member && r->storage_class == sc_static)
    r->storage_class = sc_unspecified;
  // An inline routine, and a member the compiler declared, is defined in every unit that
  // uses it: each unit keeps its own copy. An explicitly instantiated one is defined once.
  // An inline routine the unit uses but never defines keeps its external name, for the
  // linker to report (a local copy that is never defined cannot be).
  a_boolean never_defined = r->is_inline && !r->compiler_declared && !r->has_definition;
  if ((r->is_inline || (r->compiler_declared && r->source_corresp.is_class_member)) &&
      r->storage_class != sc_static && !r->emit_instantiation && !never_defined) {
    if (local_statics_are_shared(r))
      routines_sharing_statics.insert(r);
    r->storage_class = sc_static;
  }
  lower_cpp_type(r->type);
  if (r->special_kind == 2)
    add_destructor_flag(r);
  if (r->special_kind == 1)
    add_virtual_base_parameters(r);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Types.

void lower_cpp_type(a_type_ptr type) {
  for (a_type_ptr t = type; t != nullptr;) {
    if (lowered_before(t))
      return;
    switch (t->kind) {
    case tk_pointer:
      t = t->variant.pointer.type;
      break;
    case tk_array:
      t = t->variant.array.element_type;
      break;
    case tk_typeref:
      t = t->variant.typeref.type;
      break;
    case tk_routine: {
      lower_cpp_type(t->variant.routine.return_type);
      a_routine_type_supplement_ptr extra = t->variant.routine.extra_info;
      if (extra == nullptr)
        return;
      for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
        lower_cpp_type(p->type);
      pass_class_parameters_by_address(extra);
      // A member routine takes its object's address first.
      if (extra->class_type != nullptr) {
        lower_cpp_type(extra->class_type);
        a_type_ptr object_type = extra->class_type;
        if (extra->this_qualifiers != 0)
          object_type = f_make_qualified_type(object_type, extra->this_qualifiers);
        a_param_type_ptr object = alloc_param_type(make_pointer_type(object_type, 0));
        object->next = extra->param_type_list;
        extra->param_type_list = object;
        extra->class_type = nullptr;
      }
      return_class_through_hidden_pointer(t);
      return;
    }
    case tk_class:
    case tk_struct:
    case tk_union:
      lower_class_type(t);
      return;
    case tk_ptr_to_member:
      lower_ptr_to_member_type(t);
      return;
    default:
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Expressions and statements.

// "(t = value, &t)": a temporary of the value's type that the value initialises, and its
// address.
static an_expr_node_ptr value_in_temporary(an_expr_node_ptr value, a_boolean static_storage = false) {
  a_type_ptr type = rvalue_type(value->type);
  a_variable_ptr temporary = static_storage ? make_static_temporary(type) : make_temporary(type);
  an_expr_node_ptr target = make_variable_node(temporary);
  target->next = value;
  value->next = nullptr;
  an_expr_node_ptr store = make_operation_node(which_binary_operator(tok_assign, type), type, target);
  return make_comma_node(store, make_variable_address_node(temporary));
}

// A reference bound to a value that is not an object (a scalar rvalue, a class value such
// as a call's result) refers to a temporary that the value initialises: "&temp" becomes
// "(t = value, &t)".
// A value that is already a temporary object, "(construction, t)", gives t's own address:
// the reference binds to the object that is destroyed, not to a copy of it. A static
// reference's temporary is static too.
// The address of a value that is already a temporary object, "t" or "(construction, t)":
// "&t" or "(construction, &t)"; null for any other value.
static an_expr_node_ptr temporary_object_address(an_expr_node_ptr value) {
  if (value->kind == enk_operation && value->variant.operation.kind == eok_question &&
      is_class_struct_union_type(value->type)) {
    // A conditional between temporary objects: the address of the one it chooses.
    an_expr_node_ptr test = value->variant.operation.operands;
    an_expr_node_ptr then = test->next;
    an_expr_node_ptr otherwise = then->next;
    an_expr_node_ptr then_address = temporary_object_address(then);
    an_expr_node_ptr otherwise_address = then_address != nullptr ? temporary_object_address(otherwise) : nullptr;
    if (otherwise_address == nullptr)
      return nullptr;
    a_type_ptr pointer = make_pointer_type(value->type, 0);
    test->next = add_cast_if_needed(then_address, pointer);
    test->next->next = add_cast_if_needed(otherwise_address, pointer);
    return make_operation_node(eok_question, pointer, test);
  }
  an_expr_node_ptr last = value;
  if (last->kind == enk_operation && last->variant.operation.kind == eok_comma &&
      last->variant.operation.operands != nullptr)
    last = last->variant.operation.operands->next;
  if (last == nullptr || last->kind != enk_variable || !last->variant.variable->is_temporary ||
      (lowering_static_reference_initializer && last->variant.variable->storage_class != sc_static))
    return nullptr;
  an_expr_node_ptr address = make_variable_address_node(last->variant.variable);
  return last == value ? address : make_comma_node(value->variant.operation.operands, address);
}

void lower_address_of_value_temporary(an_expr_node_ptr node) {
  an_expr_node_ptr value = node->variant.operation.operands;
  if (value == nullptr || value->type == nullptr || is_array_type(value->type))
    return;
  if (an_expr_node_ptr address = temporary_object_address(value)) {
    overwrite_expr_node(node, add_cast_if_needed(address, node->type));
    return;
  }
  overwrite_expr_node(node, add_cast_if_needed(value_in_temporary(value, lowering_static_reference_initializer),
                                               node->type));
}

// The routine that a call (not through a pointer to member) names, seen through casts, and
// the call's first argument, the object of a member call; null for other calls.
static a_routine_ptr called_routine(an_expr_node_ptr call, an_expr_node_ptr *object) {
  an_expr_operator_kind kind = call->variant.operation.kind;
  if (kind != eok_call && kind != eok_virtual_call)
    return nullptr;
  an_expr_node_ptr callee = call->variant.operation.operands;
  *object = callee != nullptr ? callee->next : nullptr;
  an_expr_node_ptr target = callee;
  while (target != nullptr && target->kind == enk_operation)
    target = target->variant.operation.operands;
  return target != nullptr && target->kind == enk_routine_address ? target->variant.routine : nullptr;
}

// A destructor called by name ("p->~T()", "a[i].T::~T()") gets the flag the lowered
// destructor takes: the object is destroyed whole (its virtual bases too), not freed.
static void add_explicit_destructor_flag(an_expr_node_ptr call) {
  an_expr_node_ptr object = nullptr;
  a_routine_ptr routine = called_routine(call, &object);
  if (routine != nullptr && routine->special_kind == 2 && object != nullptr && object->next == nullptr)
    object->next = make_integer_value_node(2, ik_int);
}

// A member function called on a class value that is no object (a call's result, "f().g()"):
// the value goes to a temporary whose address the function takes.
static void materialize_class_value_object(an_expr_node_ptr call) {
  an_expr_node_ptr object = nullptr;
  a_routine_ptr routine = called_routine(call, &object);
  if (routine == nullptr || !routine->source_corresp.is_class_member || object == nullptr ||
      object->type == nullptr || !is_class_struct_union_type(object->type))
    return;
  // A static member function takes no object: a class value first is its argument. Its type
  // has no class, and its first parameter, if any, is no object pointer.
  a_type_ptr type = f_skip_typerefs(routine->type);
  a_routine_type_supplement_ptr extra = type->kind == tk_routine ? type->variant.routine.extra_info : nullptr;
  if (extra != nullptr && extra->class_type == nullptr &&
      (extra->param_type_list == nullptr || !is_pointer_type(extra->param_type_list->type)))
    return;
  an_expr_node_ptr rest = object->next;
  // A temporary object already (a constructed or returned class value) is the object itself.
  an_expr_node_ptr address = temporary_object_address(object);
  overwrite_expr_node(object, address != nullptr ? address : value_in_temporary(copy_expr_node(object)));
  object->next = rest;
}

// The class objects that a call passes by address.
static void pass_call_arguments_by_address(an_expr_node_ptr call) {
  an_expr_operator_kind kind = call->variant.operation.kind;
  if (kind != eok_call && kind != eok_virtual_call && kind != eok_pm_call)
    return;
  an_expr_node_ptr callee = call->variant.operation.operands;
  if (callee == nullptr)
    return;
  a_type_ptr callee_type = callee->type;
  if (a_type_ptr member = original_ptr_to_member_type(callee_type))
    callee_type = f_skip_typerefs(member)->variant.ptr_to_member.member_type;
  pass_class_arguments_by_address(callee_type, callee->next);
}

// Operator 138: the object that its operation (an assignment, ++x or --x) modifies, through an
// address with side effects ("*p++ = v", "a[i++] += v" used as lvalues). It becomes
// "((t = address, operation through *t), t)", so the address is computed once.
static void lower_object_address_once(an_expr_node_ptr node) {
  an_expr_node_ptr operation = node->variant.operation.operands;
  an_expr_node_ptr object = operation != nullptr && operation->kind == enk_operation
                                ? operation->variant.operation.operands
                                : nullptr;
  if (object == nullptr || object->kind != enk_operation)
    internal_error("lower_object_address_once: bad operand");
  an_expr_node_ptr rest = object->next;
  an_expr_node_ptr address;
  if (object->variant.operation.kind == eok_indirect) {
    address = object->variant.operation.operands;
  } else if (object->variant.operation.kind == eok_subscript) {
    address = copy_expr_node(object);
    address->variant.operation.kind = eok_subscript_add;
    address->type = make_pointer_type(object->type, 0);
  } else {
    internal_error("lower_object_address_once: bad object");
  }
  a_type_ptr pointer = node->type;
  a_variable_ptr held = make_temporary(pointer);
  an_expr_node_ptr target = make_variable_node(held);
  target->next = add_cast_if_needed(address, pointer);
  target->next->next = nullptr;
  an_expr_node_ptr store = make_operation_node(eok_passign, pointer, target);
  an_expr_node_ptr through = make_operation_node(eok_indirect, object->type, make_variable_node(held));
  through->next = rest;
  operation->variant.operation.operands = through;
  operation->next = nullptr;
  overwrite_expr_node(node, make_comma_node(make_comma_node(store, operation), make_variable_node(held)));
}

// Whether the operator modifies the object its first operand designates.
static a_boolean modifies_first_operand(an_expr_operator_kind op) {
  return (op >= eok_post_incr && op <= eok_ppre_decr) || op == eok_iassign ||
         op == eok_fixed_assign || op == eok_fassign || op == eok_passign ||
         (op >= eok_add_assign && op <= eok_xor_assign);
}

// An operation on a conditional or comma that designates a bit field (the builder makes no
// address for one) is done where the object is chosen: "(c ? s.b : t.b) = v" becomes
// "c ? (s.b = v) : (t.b = v)" and "++(x, s.b)" "(x, ++s.b)". A value with side effects is
// held in a temporary first, so that it is computed once.
static void push_operation_into_lvalue_branches(an_expr_node_ptr node) {
  if (node->kind != enk_operation || !modifies_first_operand(node->variant.operation.kind))
    return;
  an_expr_node_ptr object = node->variant.operation.operands;
  if (object == nullptr || object->kind != enk_operation)
    return;
  an_expr_operator_kind kind = object->variant.operation.kind;
  if (kind != eok_comma && kind != eok_question)
    return;
  an_expr_operator_kind op = node->variant.operation.kind;
  a_type_ptr type = node->type;
  an_expr_node_ptr value = object->next;
  object->next = nullptr;
  an_expr_node_ptr store = nullptr;
  a_variable_ptr held = nullptr;
  if (value != nullptr && kind == eok_question && expr_has_side_effects(value, nullptr)) {
    a_type_ptr value_type = rvalue_type(value->type);
    held = make_temporary(value_type);
    an_expr_node_ptr target = make_variable_node(held);
    target->next = value;
    value->next = nullptr;
    store = make_operation_node(which_binary_operator(tok_assign, value_type), value_type, target);
    value = make_variable_node(held);
  }
  an_expr_node_ptr first = object->variant.operation.operands;
  if (kind == eok_comma) {
    an_expr_node_ptr designated = first->next;
    designated->next = value;
    an_expr_node_ptr inner = make_operation_node(op, type, designated);
    first->next = inner;
    inner->next = nullptr;
    object->flags2 &= ~ENF2_LVALUE_COMMA;
    push_operation_into_lvalue_branches(inner);
  } else {
    an_expr_node_ptr second = first->next;
    an_expr_node_ptr third = second->next;
    second->next = value;
    an_expr_node_ptr then = make_operation_node(op, type, second);
    third->next = value == nullptr ? nullptr
                  : held != nullptr ? make_variable_node(held)
                                    : copy_expr_tree(value, 0);
    an_expr_node_ptr otherwise = make_operation_node(op, type, third);
    first->next = then;
    then->next = otherwise;
    otherwise->next = nullptr;
    push_operation_into_lvalue_branches(then);
    push_operation_into_lvalue_branches(otherwise);
  }
  object->type = type;
  overwrite_expr_node(node, store != nullptr ? make_comma_node(store, object) : object);
}

void lower_cpp_expr(an_expr_node_ptr expr, a_boolean value_used) {
  if (expr == nullptr)
    return;
  if (expr->kind == enk_operation && expr->variant.operation.kind == eok_implicit_address_138)
    lower_object_address_once(expr);
  lower_cpp_type(expr->type);
  if (lower_construction_expr(expr, value_used) || lower_class_parameter_use(expr))
    return;
  switch (expr->kind) {
  case enk_operation:
    for (an_expr_node_ptr operand = expr->variant.operation.operands; operand != nullptr; operand = operand->next)
      lower_cpp_expr(operand, true);
    push_operation_into_lvalue_branches(expr);
    if (expr->kind != enk_operation)
      break;
    add_explicit_destructor_flag(expr);
    materialize_class_value_object(expr);
    pass_call_arguments_by_address(expr);
    if (lower_ptr_to_member_operation(expr))
      break;
    switch (expr->variant.operation.kind) {
    case eok_base_class_cast:
    case eok_cast:
    case eok_static_cast:
      if (!lower_ptr_to_member_cast(expr))
        lower_base_class_cast(expr);
      break;
    case eok_virtual_call:
      lower_virtual_call(expr);
      break;
    case eok_dynamic_cast:
      lower_dynamic_cast(expr);
      break;
    case eok_call:
      if (!lower_implicit_assignment_call(expr))
        lower_ptr_to_member_call(expr);
      break;
    case eok_pm_call:
      lower_ptr_to_member_call(expr);
      break;
    case eok_address_of_temp:
      lower_address_of_value_temporary(expr);
      break;
    case eok_assume:
      // An assumption is never evaluated: one with side effects becomes a zero.
      if (expr_has_side_effects(expr->variant.operation.operands, nullptr)) {
        warning_at_pos(1671, &curr_lowering_position);
        an_expr_node_ptr zero = make_integer_constant_node(0, ik_int);
        overwrite_expr_node(expr, make_cast_node(zero, expr->type));
      }
      break;
    default:
      break;
    }
    pass_result_address(expr);
    if (expr->kind == enk_operation) {
      // A call, or (call, temporary holding its class result).
      an_expr_node_ptr call = expr->variant.operation.kind == eok_comma ? expr->variant.operation.operands : expr;
      if (call->kind == enk_operation && call->variant.operation.kind == eok_call)
        sequence_region_arguments_for_c_text(call);
    }
    break;
  case enk_constant:
    lower_ptr_to_member_constant_node(expr);
    break;
  case enk_sizeof:
    if (!expr->variant.sizeof_info.is_type)
      lower_cpp_expr(expr->variant.sizeof_info.operand.expr, false);
    break;
  default:
    break;
  }
}

namespace {

// The computed elements of an aggregate (a brace list holding `new` or calls).
void lower_cpp_constant_expressions(a_constant_ptr c) {
  if (c == nullptr)
    return;
  switch (c->kind) {
  case ck_aggregate:
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next)
      lower_cpp_constant_expressions(e);
    break;
  case ck_init_repeat:
    lower_cpp_constant_expressions(c->variant.init_repeat.constant);
    break;
  case ck_dynamic_init:
    if (c->variant.dynamic_init != nullptr && c->variant.dynamic_init->kind == dik_expression)
      lower_cpp_expr(c->variant.dynamic_init->variant.expr, true);
    break;
  default:
    break;
  }
}

} // namespace

// The expressions of a dynamic initialization; constructor calls are the construction
// lowering's.
void lower_cpp_dynamic_init(a_dynamic_init_ptr init) {
  if (init == nullptr)
    return;
  switch (init->kind) {
  case dik_constant:
  case dik_nonconstant_constant:
    lower_ptr_to_member_constant(init->variant.constant);
    lower_cpp_constant_expressions(init->variant.constant);
    break;
  case dik_expression:
  case dik_nonconstant_aggregate:
    lower_cpp_expr(init->variant.expr, true);
    break;
  case dik_constructor:
    for (an_expr_node_ptr arg = init->variant.constructor.args; arg != nullptr; arg = arg->next)
      lower_cpp_expr(arg, true);
    break;
  default:
    break;
  }
}

namespace {

// The answer for each class is kept during one question: a class reached both as a base and
// through its base-class field (and so on down a chain of bases) is looked at once.
a_boolean construction_is_implicit_in(a_type_ptr type, std::unordered_map<a_type_ptr, a_boolean> &known) {
  type = f_skip_typerefs(type);
  while (type->kind == tk_array)
    type = f_skip_typerefs(type->variant.array.element_type);
  if (!is_class_struct_union_type(type))
    return true;
  auto found = known.find(type);
  if (found != known.end())
    return found->second;
  a_boolean implicit = true;
  // Virtual bases: the constructor says whether the object is complete.
  if (type->variant.class_struct_union.has_virtual_bases)
    implicit = false;
  a_symbol_ptr cls = type->source_corresp.symbol;
  a_symbol_ptr constructors =
      cls != nullptr && cls->supplement.class_info != nullptr ? cls->supplement.class_info->constructor
                                                               : nullptr;
  if (implicit && constructors != nullptr) {
    a_symbol_ptr first = constructors->kind == sk_overloaded_function
                             ? constructors->kind_data.overload_first
                             : constructors;
    for (a_symbol_ptr f = first; f != nullptr && implicit;
         f = constructors->kind == sk_overloaded_function ? f->next : nullptr)
      if (f->kind != sk_member_function || f->kind_data.routine == nullptr ||
          !f->kind_data.routine->compiler_generated)
        implicit = false;
  }
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr && implicit; f = f->next)
    if (f->type != nullptr && !construction_is_implicit_in(f->type, known))
      implicit = false;
  // A base with a constructor of its own is built by the derived class's construction.
  if (a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info)
    for (a_base_class_ptr b = extra->base_classes; b != nullptr && implicit; b = b->next)
      if (b->type != nullptr && !construction_is_implicit_in(b->type, known))
        implicit = false;
  known[type] = implicit;
  return implicit;
}

} // namespace

// A class none of whose constructors the user wrote, nor those of its bases and members:
// its implicit default construction only sets table pointers.
a_boolean construction_is_implicit(a_type_ptr type) {
  std::unordered_map<a_type_ptr, a_boolean> known;
  return construction_is_implicit_in(type, known);
}

// Objects of classes with virtual functions declared in a block without a constructor get
// their table pointers where the block starts.
void set_vptrs_of_block_objects(a_statement_ptr block, an_il_scope_ptr scope) {
  a_block_supplement_ptr extra = block->variant.block.extra_info;
  if (scope == nullptr && extra != nullptr) {
    scope = extra->scope;
    // The routine's outermost block: its scope's walk does it.
    if (scope != nullptr && scope->kind == sck_function)
      return;
  }
  if (scope == nullptr)
    return;
  // A handler's parameter is a copy of the caught object.
  a_variable_ptr caught = scope->kind == sck_block && scope->assoc.handler != nullptr ? scope->assoc.handler->parameter
                                                                                     : nullptr;
  for (a_variable_ptr v = scope->local_variables; v != nullptr; v = v->next) {
    if (v->is_parameter || v->init_kind == initk_dynamic || v->is_temporary || v == caught)
      continue;
    // An object of a class without constructors whose bases or members need construction
    // has them built here.
    a_boolean parts = v->init_kind == initk_none && v->initializer.dynamic == nullptr &&
                      !construction_is_implicit(v->type);
    if (!parts && !type_holds_vptr(v->type))
      continue;
    an_insert_location location;
    if (block->variant.block.statements != nullptr)
      insert_statement_before(block->variant.block.statements, &location);
    else
      set_block_start_insert_location(block, &location);
    if (parts)
      insert_parts_construction(v->type, make_variable_address_node(v), &location);
    else
      insert_vptr_initializations(make_variable_address_node(v), v->type, &location);
  }
}

void lower_cpp_statement_list(a_statement_ptr first) {
  for (a_statement_ptr s = first; s != nullptr; s = s->next)
    lower_cpp_statement(s);
}

void lower_cpp_statement(a_statement_ptr s) {
  if (s == nullptr)
    return;
  curr_lowering_position = s->position;
  if (lower_construction_statement(s))
    return;
  if (condition_declaration_becomes_block(s)) {
    lower_cpp_statement(s);
    return;
  }
  if (s->kind == stmk_return && lower_class_result_return(s))
    return;
  if (s->kind == stmk_return)
    elide_conditional_temporaries(s->expr);
  if (s->kind != stmk_switch)
    lower_cpp_expr(s->expr, s->kind != stmk_expr);
  switch (s->kind) {
  case stmk_if:
    lower_cpp_statement(s->variant.if_stmt.then_statement);
    lower_cpp_statement(s->variant.if_stmt.else_statement);
    break;
  case stmk_while:
  case stmk_do:
    lower_cpp_statement(s->variant.loop.body);
    break;
  case stmk_block:
    open_cleanup_frame(s);
    lower_cpp_statement_list(s->variant.block.statements);
    close_cleanup_frame(s);
    set_vptrs_of_block_objects(s, nullptr);
    break;
  case stmk_init:
    if (!lower_object_init_statement(s))
      lower_cpp_dynamic_init(s->variant.init.dynamic_init);
    break;
  case stmk_return:
  case stmk_goto:
    lower_jump_destructions(s);
    break;
  case stmk_label:
    note_label_passed(s->variant.label_stmt.label);
    break;
  case stmk_for:
    if (for_init_scope_becomes_block(s)) {
      lower_cpp_statement(s);
      break;
    }
    if (a_for_loop_supplement_ptr extra = s->variant.for_loop.extra_info) {
      lower_cpp_statement_list(for_init_statements(extra->init_statement));
      lower_cpp_expr(extra->increment, false);
    }
    lower_cpp_statement(s->variant.for_loop.body);
    break;
  case stmk_switch:
    lower_cpp_expr(s->expr, true);
    for (a_switch_clause_ptr c = s->variant.switch_stmt.clauses; c != nullptr; c = c->next)
      lower_cpp_statement_list(c->statements);
    lower_cpp_statement(s->variant.switch_stmt.body);
    break;
  case stmk_ms_try:
    if (a_try_except_supplement_ptr extra = s->variant.ms_try.extra_info) {
      lower_cpp_statement(extra->try_block);
      lower_cpp_expr(extra->filter, true);
      lower_cpp_statement(extra->handler);
    }
    break;
  default:
    break;
  }
}

// ---------------------------------------------------------------------------------------
// Scopes.

void prelower_scope_classes(an_il_scope_ptr scope) {
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
    if (!is_class_type(t) || t->incomplete)
      continue;
    prelower_class_type(t);
    if (a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info)
      if (extra->member_scope != nullptr)
        prelower_scope_classes(extra->member_scope);
  }
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && n->variant.scope != nullptr)
      prelower_scope_classes(n->variant.scope);
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    prelower_scope_classes(nested);
}

void lower_scope_contents(an_il_scope_ptr scope) {
  if (lowered_before(scope))
    return;
  a_lowering_context context;
  a_boolean pushed = scope->kind != sck_file;
  if (pushed)
    push_lowering_context(&context, scope);
  a_routine_ptr routine = scope->kind == sck_function ? scope->assoc.routine : nullptr;
  if (routine != nullptr) {
    begin_routine_cleanup_regions(scope);
    a_boolean shared = routines_sharing_statics.count(routine) != 0 || local_statics_are_shared(routine);
    a_boolean promote = local_entities_should_be_promoted(scope) || was_externalized(routine);
    if (shared || promote) {
      unsigned long count = 0;
      promote_local_entities(scope, routine, count, shared, promote);
      if (promote)
        bodies_to_promote.insert(scope);
    }
    lower_cpp_routine(routine);
    if (a_variable_ptr object = scope->this_parameter) {
      object->next = scope->parameters;
      scope->parameters = object;
      scope->this_parameter = nullptr;
    }
    add_unnamed_parameters(scope, routine);
    note_class_parameters(scope, routine);
    add_result_pointer_parameter(scope, routine);
    for (a_variable_ptr p = scope->parameters; p != nullptr; p = p->next)
      lower_cpp_variable(p);
  }
  if (lowering_whole_unit || scope->kind != sck_file) {
    for (a_type_ptr t = scope->types; t != nullptr; t = t->next)
      lower_cpp_type(t);
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
      lower_cpp_variable(v);
  }
  for (a_variable_ptr v = scope->local_variables; v != nullptr; v = v->next)
    lower_cpp_variable(v);
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
    lower_cpp_routine(r);
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && n->variant.scope != nullptr)
      lower_scope_contents(n->variant.scope);
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    if (nested->kind == sck_block)
      lower_scope_contents(nested);
  if (routine != nullptr) {
    begin_named_return_value(routine, scope);
    a_variable_ptr named_result = result_pointer_variable != nullptr ? current_named_return_object() : nullptr;
    if (!lower_constructor_or_destructor_body(routine, scope))
      lower_cpp_statement(scope->block_statement);
    end_named_return_value();
    if (scope->block_statement != nullptr)
      set_vptrs_of_block_objects(scope->block_statement, scope);
    lower_eh_epilogue(scope);
    lower_throw_list(scope);
    redirect_named_result(scope->block_statement, named_result);
    result_pointer_variable = nullptr;
  }
  if (!pending_statement_actions.empty())
    internal_error("lower_scope_contents: statement actions left pending");
  if (pushed)
    pop_lowering_context();
}

namespace {

an_il_scope_ptr class_member_scope(a_type_ptr t) {
  if (!is_class_type(t))
    return nullptr;
  a_class_type_supplement_ptr extra = t->variant.class_struct_union.extra_info;
  if (extra == nullptr || extra->is_template_prototype)
    return nullptr;
  return extra->member_scope;
}

// The types of each class's member scope follow their class in the scope's own list (the
// spliced types are met again, so classes nested deeper follow theirs too).
void promote_types_of_list(an_il_scope_ptr scope) {
  a_boolean moved = false;
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
    an_il_scope_ptr members = class_member_scope(t);
    if (members == nullptr || members == scope || members->types == nullptr)
      continue;
    a_type_ptr first = members->types;
    a_type_ptr last = first;
    while (last->next != nullptr)
      last = last->next;
    last->next = t->next;
    t->next = first;
    members->types = nullptr;
    list_tails_of_scope(members)->types = nullptr;
    moved = true;
  }
  if (!moved)
    return;
  a_type_ptr tail = scope->types;
  while (tail->next != nullptr)
    tail = tail->next;
  list_tails_of_scope(scope)->types = tail;
}

void promote_nested_types_of_tree(an_il_scope_ptr scope) {
  promote_types_of_list(scope);
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next)
    if (!n->is_alias && n->variant.scope != nullptr)
      promote_nested_types_of_tree(n->variant.scope);
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    promote_nested_types_of_tree(nested);
}

} // namespace

// The member types of classes join the list of the scope that holds their class, right
// after it: the converter and the C text read the file scope's and the routines' lists.
void promote_nested_types(an_il_scope_ptr scope) {
  promote_nested_types_of_tree(scope);
}

namespace {

// Moves one list of a namespace scope to the end of the file scope's list of the same kind.
template <typename T> void move_list_to_file_scope(T *&from, T *&from_tail, T *&to, T *&to_tail) {
  if (from == nullptr)
    return;
  if (to == nullptr) {
    to = from;
  } else {
    if (to_tail == nullptr)
      for (to_tail = to; to_tail->next != nullptr; to_tail = to_tail->next) {
      }
    to_tail->next = from;
  }
  T *last = from;
  while (last->next != nullptr)
    last = last->next;
  to_tail = last;
  from = nullptr;
  from_tail = nullptr;
}

void promote_namespace_members(an_il_scope_ptr scope, std::vector<an_il_scope_ptr> &seen) {
  for (a_namespace_ptr n = scope->namespaces; n != nullptr; n = n->next) {
    if (n->is_alias || n->variant.scope == nullptr)
      continue;
    an_il_scope_ptr inner = n->variant.scope;
    for (an_il_scope_ptr s : seen)
      if (s == inner)
        internal_error("do_all_namespace_member_promotion: namespace reached twice");
    seen.push_back(inner);
    a_scope_list_tails *from = list_tails_of_scope(inner);
    an_il_scope_ptr file = il_header.file_scope;
    a_scope_list_tails *to = list_tails_of_scope(file);
    move_list_to_file_scope(inner->types, from->types, file->types, to->types);
    move_list_to_file_scope(inner->constants, from->constants, file->constants, to->constants);
    move_list_to_file_scope(inner->variables, from->variables, file->variables, to->variables);
    move_list_to_file_scope(inner->routines, from->routines, file->routines, to->routines);
    move_list_to_file_scope(inner->asm_entries, from->asm_entries, file->asm_entries, to->asm_entries);
    move_list_to_file_scope(inner->pragmas, from->pragmas, file->pragmas, to->pragmas);
    promote_namespace_members(inner, seen);
  }
}

// The list records that hold the first entity of a list moved to the file scope hold it no
// longer: the file scope's walks reach it.
void forget_local_list_record(const void *first, a_boolean types) {
  if (first == nullptr)
    return;
  if (!local_list_records_found) {
    local_list_records_found = true;
    for (auto *r = static_cast<a_routine_local_lists *>(il_header.routine_locals); r != nullptr; r = r->next) {
      if (r->types != nullptr)
        local_list_records.emplace(r->types, r);
      if (r->variables != nullptr)
        local_list_records.emplace(r->variables, r);
    }
  }
  auto range = local_list_records.equal_range(first);
  for (auto at = range.first; at != range.second; ++at) {
    if (types && at->second->types == first)
      at->second->types = nullptr;
    if (!types && at->second->variables == first)
      at->second->variables = nullptr;
  }
}

// The types and statics of a lowered routine body join the file scope's lists; each static
// takes its initialization as its own: a constant (in file-scope memory), or the zero it
// starts as when the body initializes it at its first pass, under its guard.
void move_local_entities_of_scope(an_il_scope_ptr scope, std::vector<a_variable_ptr> &statics) {
  if (holds_local_entities(scope)) {
    for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
      statics.push_back(v);
    for (a_local_static_init_ptr l = scope->local_static_inits; l != nullptr; l = l->next) {
      a_variable_ptr v = l->variable;
      if (l->kind == initk_constant) {
        v->init_kind = initk_constant;
        v->initializer.constant = constant_in_file_scope_memory(l->initializer.constant);
      } else if (l->kind == initk_dynamic &&
                 (l->initializer.dynamic == nullptr || l->initializer.dynamic->kind == dik_none)) {
        if (v->init_kind == initk_local_static) {
          v->init_kind = initk_none;
          v->initializer.ptr = nullptr;
        }
        // Written by the body: never in constant memory.
        v->writable_storage = 1;
      } else {
        internal_error("lower_scope: bad init kind in local static var init");
      }
    }
    scope->local_static_inits = nullptr;
    an_il_scope_ptr file = il_header.file_scope;
    a_scope_list_tails *from = list_tails_of_scope(scope);
    a_scope_list_tails *to = list_tails_of_scope(file);
    forget_local_list_record(scope->types, true);
    move_list_to_file_scope(scope->types, from->types, file->types, to->types);
    forget_local_list_record(scope->variables, false);
    move_list_to_file_scope(scope->variables, from->variables, file->variables, to->variables);
  }
  for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
    move_local_entities_of_scope(nested, statics);
}

void move_local_entities_to_file_scope(an_il_scope_ptr body) {
  std::vector<a_variable_ptr> statics;
  move_local_entities_of_scope(body, statics);
  // Each static initialized by the routine had its initialization in one of its scopes.
  for (a_variable_ptr v : statics)
    if (v->init_kind == initk_local_static)
      internal_error("promote_static_variable_out_of_function: local static init not found");
}

} // namespace

// The constants, variables, routines, asm entries and pragmas of every namespace join the
// file scope's lists: the converter and the C text read those.
void do_all_namespace_member_promotion() {
  std::vector<an_il_scope_ptr> seen;
  promote_namespace_members(il_header.file_scope, seen);
}

// ---------------------------------------------------------------------------------------
// The driver.

namespace {

void lower_cpp_region(long region);

} // namespace

void lower_cpp_il_of_unit(long region) {
  if (region <= 0 || region >= memory_region_table_size)
    internal_error("lower_cpp_il_of_unit: bad region");
  if (region != curr_trans_unit->file_scope_region && !file_scope_lowered) {
    auto *body = static_cast<a_waiting_body *>(
        alloc_in_region(file_scope_region_number, sizeof(a_waiting_body)));
    body->next = nullptr;
    body->region = region;
    (last_waiting_body != nullptr ? last_waiting_body->next : waiting_bodies) = body;
    last_waiting_body = body;
    return;
  }
  if (region != curr_trans_unit->file_scope_region) {
    lower_cpp_region(region);
    return;
  }
  // The file scope first: its types are those the bodies use.
  lower_cpp_region(region);
  file_scope_lowered = true;
  a_waiting_body *bodies = waiting_bodies;
  waiting_bodies = last_waiting_body = nullptr;
  for (; bodies != nullptr; bodies = bodies->next)
    lower_cpp_region(bodies->region);
  if (static_initialization_region != 0)
    lower_c99_il_of_unit(static_initialization_region);
  finish_c99_lowering_of_unit();
}

namespace {

void lower_cpp_region(long region) {
  an_il_scope_ptr scope = region == curr_trans_unit->file_scope_region ? il_header.file_scope
                                                                       : region_il_scope_table[region];
  if (scope == nullptr)
    return;
  a_region_number saved_region = curr_il_region_number;
  lowering_in_progress = 1;
  il_lowering_active = true;
  curr_lowering_context = nullptr;
  result_pointer_variable = nullptr;
  set_current_region(region);
  lowering_whole_unit = scope == il_header.file_scope;
  a_lowering_context file_context;
  push_lowering_context(&file_context, il_header.file_scope);
  prelower_scope_classes(scope);
  define_routines_of_tables();
  if (lowering_whole_unit)
    lower_eh_set_up_for_unit();
  lower_scope_contents(scope);
  promote_nested_types(scope);
  if (lowering_whole_unit) {
    do_all_namespace_member_promotion();
    lower_cpp_initialization_end_of_unit();
  }
  pop_lowering_context();
  lowering_whole_unit = 0;
  result_pointer_variable = nullptr;
  set_current_region(saved_region);
  il_lowering_active = false;
  lowering_in_progress = 0;
  // What C shares with C++ (initializers, compound literals, bool conversions, inline
  // expansion) is lowered by the C-mode pass.
  lower_c99_il_of_unit(region);
  if (bodies_to_promote.erase(scope) != 0)
    move_local_entities_to_file_scope(scope);
}

} // namespace

// The entities on the file scope's lists are the file scope's now: the marks that placed them
// in a routine, a class or a namespace go (their external names are final by now).
void clear_lowering_marks_at_end_of_unit() {
  an_il_scope_ptr file_scope = il_header.file_scope;
  auto clear = [](a_source_correspondence &c) {
    c.is_local = 0;
    c.is_class_member = 0;
    c.parent = nullptr;
  };
  for (a_constant_ptr c = file_scope->constants; c != nullptr; c = c->next)
    clear(c->source_corresp);
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next)
    clear(v->source_corresp);
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next)
    clear(r->source_corresp);
  for (a_type_ptr t = file_scope->types; t != nullptr; t = t->next) {
    t->source_corresp.is_local = 0;
    if (t->kind == tk_integer && t->variant.integer.is_enum)
      for (a_constant_ptr c = t->variant.integer.enum_constants; c != nullptr; c = c->next)
        c->source_corresp.is_local = 0;
  }
}

void finish_lowered_file_scope() {
  clear_lowering_marks_at_end_of_unit();
}
