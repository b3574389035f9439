// Routine bodies of the C text: statements and expressions. Every operation is
// parenthesised, lvalues reached through pointer arithmetic are written as subscripts,
// member selections through pointers with "->", and every clause of a switch ends in a
// break (falling into the next clause is a goto in the IL).
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "c_gen.h"
#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "il_walk.h"
#include "pragma.h"
#include "target.h"
#include "types.h"

namespace {

[[noreturn]] void fail(const char *text) {
  internal_error(text);
}

an_expr_node_ptr operand(an_expr_node_ptr e, int n) {
  an_expr_node_ptr o = e->variant.operation.operands;
  for (int i = 0; i < n && o != nullptr; ++i)
    o = o->next;
  if (o == nullptr)
    fail("dump_expr: binary operator has wrong # of operands");
  return o;
}

a_boolean is_operation(an_expr_node_ptr e, an_expr_operator_kind op) {
  return e->kind == enk_operation && e->variant.operation.kind == op;
}

a_boolean is_lvalue_form(an_expr_node_ptr e) {
  if (e->kind == enk_variable)
    return true;
  if (e->kind != enk_operation)
    return false;
  switch (e->variant.operation.kind) {
  case eok_indirect:
  case eok_subscript:
  case eok_dot_field:
  case eok_dot_bit_field:
  case eok_points_to_bit_field:
  case eok_lvalue_cast:
    return true;
  default:
    return false;
  }
}

void write_lvalue(an_expr_node_ptr e);

// A selection from a value that is not an object (a call result, a conditional, an
// assignment) goes through a temporary declared at the top of the block.
a_boolean selection_needs_temporary(an_expr_node_ptr e) {
  if (!is_operation(e, eok_dot_field) && !is_operation(e, eok_dot_bit_field))
    return false;
  an_expr_node_ptr object = e->variant.operation.operands;
  if (is_lvalue_form(object))
    return false;
  return !(is_operation(object, eok_comma) && object->variant.operation.operands->next != nullptr &&
           object->variant.operation.operands->next->kind == enk_variable);
}

a_type_ptr temporary_type(an_expr_node_ptr e) {
  return unqualified_type(e->variant.operation.operands->type);
}

void write_field_name(an_expr_node_ptr field_node) {
  if (field_node->kind != enk_field)
    fail("dump_field_from_second_operand: operand 2 not enk_field");
  write_entity_name(field_node->variant.field, iek_field);
}

// The type without its const: a typedef that holds the const is looked through.
static a_type_ptr type_without_const(a_type_ptr type) {
  a_type_ptr plain = unqualified_type(type);
  return (get_type_qualifiers(plain, true) & TQ_CONST) ? f_skip_typerefs(plain) : plain;
}

// "(T *)": a pointer to the type, spelled around an empty declarator.
void write_pointer_cast(a_type_ptr type) {
  write_text("(");
  form_type_first_part(type, true, true, 0, &c_gen_ocb);
  write_text("*");
  form_type_last_part(type, true, &c_gen_ocb);
  write_text(")");
}

// The object pointer of "p->f": for a mutable member of a const object, cast to a pointer
// to the unqualified class, so that C lets the member change.
void write_selected_object_pointer(an_expr_node_ptr pointer, an_expr_node_ptr field_node) {
  a_type_ptr object = is_pointer_type(pointer->type) ? type_pointed_to(pointer->type) : nullptr;
  if (object != nullptr && field_node->kind == enk_field && field_node->variant.field->is_mutable &&
      (get_type_qualifiers(object, true) & TQ_CONST)) {
    write_text("(");
    write_pointer_cast(type_without_const(object));
    dump_expr(pointer, true);
    write_text(")");
    return;
  }
  // An integer constant as the pointer (the null pointer of "&((T *)0)->m") is cast to the
  // pointer's type: written bare it would select from an int.
  if (pointer->kind == enk_constant && pointer->variant.constant->kind == ck_integer && object != nullptr &&
      !pointer->variant.constant->explicit_cast && !pointer->variant.constant->implicitly_cast) {
    write_text("(");
    write_cast(pointer->type);
    dump_expr(pointer, true);
    write_text(")");
    return;
  }
  dump_expr(pointer, true);
}

// An object operand: an lvalue as such, anything else as a parenthesised value.
void write_object(an_expr_node_ptr e) {
  if (is_lvalue_form(e))
    write_lvalue(e);
  else
    dump_expr(e, true);
}

// A variable's address typed as a pointer to another type than the variable's (not an
// array's), or to volatile of a plain variable: "*(float *)&i" reads i as a float,
// "*(volatile int *)&i" reads it as volatile, and both keep the cast.
a_boolean address_views_other_type(an_expr_node_ptr e) {
  if (e->kind != enk_variable_address || !is_pointer_type(e->type) || is_template_param_type(e->type))
    return false;
  a_type_ptr pointed = type_pointed_to(e->type);
  a_type_ptr object = e->variant.variable->type;
  if (is_error_type(pointed) || is_array_type(object) || is_class_struct_union_type(object))
    return false;
  if ((get_type_qualifiers(pointed, true) & TQ_VOLATILE) && !(get_type_qualifiers(object, true) & TQ_VOLATILE))
    return true;
  return !f_identical_types(f_skip_typerefs(pointed), f_skip_typerefs(object), 0);
}

// The address of a class object typed as a pointer to its first member designates that
// member: it is written as an address constant of the pointer's type, so that the member's
// path is spelled ("&p.a", not "&p").
a_boolean addresses_first_member(an_expr_node_ptr e) {
  if (e->kind != enk_variable_address || !is_pointer_type(e->type))
    return false;
  a_type_ptr object = f_skip_typerefs(e->variant.variable->type);
  return is_class_struct_union_type(object) && !f_identical_types(object, f_skip_typerefs(type_pointed_to(e->type)), 0);
}

void write_first_member_address(an_expr_node_ptr e, a_boolean parenthesize) {
  a_constant address;
  make_variable_address_constant(e->variant.variable, &address, false);
  address.type = e->type;
  write_constant(&address, parenthesize);
}

void write_lvalue(an_expr_node_ptr e) {
  if (e->kind == enk_variable) {
    write_entity_name(e->variant.variable, iek_variable);
    return;
  }
  if (e->kind != enk_operation) {
    dump_expr(e, true);
    return;
  }
  switch (e->variant.operation.kind) {
  case eok_indirect: {
    an_expr_node_ptr p = e->variant.operation.operands;
    int element_levels = 0;
    if (p->kind == enk_variable_address) {
      // The address of an array's first element ("*arr", "**matrix"): one "*" per array
      // level between the variable and the object designated.
      a_type_ptr object = f_skip_typerefs(e->type);
      for (a_type_ptr t = f_skip_typerefs(p->variant.variable->type);
           t->kind == tk_array && !f_identical_types(t, object, 0);
           t = f_skip_typerefs(t->variant.array.element_type))
        ++element_levels;
    }
    if (element_levels == 0 && addresses_first_member(p)) {
      write_text("(*");
      write_first_member_address(p, true);
      write_text(")");
    } else if (element_levels > 0) {
      write_text("(");
      write_text(std::string(static_cast<size_t>(element_levels), '*').c_str());
      write_entity_name(p->variant.variable, iek_variable);
      write_text(")");
    } else if (p->kind == enk_variable_address && !address_views_other_type(p)) {
      write_entity_name(p->variant.variable, iek_variable);
    } else if (p->kind == enk_dynamic_init && (p->variant.dynamic_init.flags & 0x1)) {
      write_compound_literal(p, true);
    } else if (is_operation(p, eok_padd) || is_operation(p, eok_subscript_add)) {
      write_text("(");
      dump_expr(operand(p, 0), true);
      write_text("[");
      dump_expr(operand(p, 1), false);
      write_text("])");
    } else if (is_operation(p, eok_points_to_field)) {
      write_text("(");
      write_selected_object_pointer(operand(p, 0), operand(p, 1));
      write_text("->");
      write_field_name(operand(p, 1));
      write_text(")");
    } else {
      write_text("(*");
      dump_expr(p, true);
      write_text(")");
    }
    break;
  }
  case eok_subscript:
    write_text("(");
    dump_expr(operand(e, 0), true);
    write_text("[");
    dump_expr(operand(e, 1), false);
    write_text("])");
    break;
  case eok_dot_field:
  case eok_dot_bit_field:
    write_text("(");
    if (selection_needs_temporary(e)) {
      // The object, a value of no storage of its own, is first assigned to a temporary.
      write_temp_name(e);
      write_text(" = ");
      dump_expr(operand(e, 0), true);
      write_text(", ");
      write_temp_name(e);
    } else {
      write_object(operand(e, 0));
    }
    write_text(".");
    write_field_name(operand(e, 1));
    write_text(")");
    break;
  case eok_points_to_bit_field:
    write_text("(");
    write_selected_object_pointer(operand(e, 0), operand(e, 1));
    write_text("->");
    write_field_name(operand(e, 1));
    write_text(")");
    break;
  case eok_lvalue_cast:
    write_text("(*");
    write_pointer_cast(e->type);
    write_text("&");
    write_lvalue(operand(e, 0));
    write_text(")");
    break;
  case eok_comma:
    write_text("(*(");
    dump_expr(operand(e, 0), false);
    write_text(", &");
    write_lvalue(operand(e, 1));
    write_text("))");
    break;
  case eok_question:
    write_text("(*(");
    dump_expr(operand(e, 0), true);
    write_text(" ? &");
    write_lvalue(operand(e, 1));
    write_text(" : &");
    write_lvalue(operand(e, 2));
    write_text("))");
    break;
  default:
    dump_expr(e, true);
    break;
  }
}

an_expr_node_ptr controlling_operand(an_expr_node_ptr e);

// "(e)", with "e != 0" written as "e".
void dump_boolean_controlling_expression(an_expr_node_ptr e) {
  write_text("(");
  dump_expr(controlling_operand(e), false);
  write_text(")");
}

const char *binary_operator_text(an_expr_operator_kind op) {
  switch (op) {
  case 34: case 47: case 60: case 73: case 76: case 89: case 90: case 94: return "+";
  case 35: case 48: case 61: case 74: case 77: case 91: case 92: case 95: return "-";
  case 36: case 49: case 62: case 78: case 87: return "*";
  case 37: case 50: case 63: case 79: case 88: return "/";
  case 93: return "%";
  case 38: case 53: case 64: case 80: case 96: return "==";
  case 39: case 54: case 65: case 81: case 97: return "!=";
  case 40: case 55: case 66: case 98: return ">";
  case 41: case 56: case 67: case 99: return "<";
  case 42: case 57: case 68: case 100: return ">=";
  case 43: case 58: case 69: case 101: return "<=";
  case 51: case 141: return "<<";
  case 52: case 142: return ">>";
  case 143: return "&";
  case 144: return "|";
  case 145: return "^";
  default: return nullptr;
  }
}

const char *assignment_operator_text(an_expr_operator_kind op) {
  switch (op) {
  case 46: case 59: case 72: case 75: case 82: case 106: return "=";
  case 83: case 109: case 114: case 120: case 124: return "+=";
  case 84: case 110: case 115: case 121: case 125: return "-=";
  case 85: case 111: case 116: case 122: return "*=";
  case 86: case 112: case 117: case 123: return "/=";
  case 113: return "%=";
  case 118: case 126: return "<<=";
  case 119: case 127: return ">>=";
  case 128: return "&=";
  case 129: return "|=";
  case 130: return "^=";
  default: return nullptr;
  }
}

void dump_cast(an_expr_node_ptr e) {
  an_expr_node_ptr x = operand(e, 0);
  a_type_ptr target = f_skip_typerefs(e->type);
  if (target->kind == tk_struct || target->kind == tk_union || target->kind == tk_array) {
    dump_expr(x, true);
    return;
  }
  write_cast(e->type);
  if (x->kind == enk_variable_address && f_skip_typerefs(x->variant.variable->type)->kind == tk_array) {
    write_entity_name(x->variant.variable, iek_variable);
    return;
  }
  a_type_ptr source = f_skip_typerefs(x->type);
  // A class object converted to a pointer is its address (a temporary that the lowering
  // names by the object, as the bitcode converter reads it).
  if (target->kind == tk_pointer && is_class_struct_union_type(source) &&
      (x->kind == enk_variable || is_lvalue_form(x))) {
    write_text("&");
    write_lvalue(x);
    return;
  }
  if (source->kind == tk_pointer && target->kind == tk_integer && target->size < source->size) {
    write_text("((unsigned long)");
    dump_expr(x, true);
    write_text(")");
    return;
  }
  dump_expr(x, true);
}

// The operand a controlling expression writes: "e != 0" is written as "e".
an_expr_node_ptr controlling_operand(an_expr_node_ptr e) {
  if (is_operation(e, eok_ne)) {
    an_expr_node_ptr a = operand(e, 0), b = operand(e, 1);
    if (b->kind == enk_constant && b->variant.constant->kind == ck_integer &&
        !b->variant.constant->explicit_cast && integer_constant_value(b->variant.constant) == 0 &&
        is_integer_type(a->type))
      return a;
  }
  return e;
}

// Relational operators between routine pointers compare the pointers as integers.
a_boolean compares_routine_pointers(an_expr_node_ptr e) {
  if (e->kind != enk_operation || e->variant.operation.kind < eok_pgt || e->variant.operation.kind > eok_ple)
    return false;
  a_type_ptr t = f_skip_typerefs(e->variant.operation.operands->type);
  return t->kind == tk_pointer && is_routine_type(t->variant.pointer.type);
}

void write_routine_pointer_as_integer(an_expr_node_ptr e) {
  write_text(f_skip_typerefs(e->type)->size > targ_long_size ? "(unsigned long long)" : "(unsigned long)");
  dump_expr(e, true);
}

// Long chains are written in loops, so the depth of the writer does not grow with them:
// left-deep chains (a + b + c, a && b && c, a, b, c) along their left operands, right-deep
// ones (a = b = c, x ? y : z ? ..., f(g(h(...))), ~ ~ a) along their last operand.
a_boolean is_left_chain_link(an_expr_node_ptr e) {
  return e->kind == enk_operation && !compares_routine_pointers(e) &&
         (binary_operator_text(e->variant.operation.kind) != nullptr || is_operation(e, eok_land) ||
          is_operation(e, eok_lor) || is_operation(e, eok_comma));
}

a_boolean is_right_chain_link(an_expr_node_ptr e) {
  if (e->kind != enk_operation || is_lvalue_form(e))
    return false;
  an_expr_operator_kind op = e->variant.operation.kind;
  switch (op) {
  case 1: case 2: case 3: case 33: case 4: case 5: case 14:
  case eok_question:
  case eok_call:
    return true;
  default:
    return assignment_operator_text(op) != nullptr;
  }
}

struct a_chain_link {
  an_expr_node_ptr node;
  a_boolean parenthesize;
};

void dump_left_chain(an_expr_node_ptr e, a_boolean parenthesize) {
  std::vector<a_chain_link> spine;
  an_expr_node_ptr leftmost = e;
  a_boolean leftmost_parenthesized = parenthesize;
  while (is_left_chain_link(leftmost)) {
    spine.push_back({leftmost, leftmost_parenthesized});
    an_expr_operator_kind op = leftmost->variant.operation.kind;
    an_expr_node_ptr left = operand(leftmost, 0);
    if (op == eok_land || op == eok_lor) {
      leftmost = controlling_operand(left);
      leftmost_parenthesized = false;
    } else {
      leftmost = left;
      leftmost_parenthesized = op != eok_comma;
    }
  }
  for (const a_chain_link &link : spine) {
    if (link.parenthesize)
      write_text("(");
    if (is_operation(link.node, eok_land) || is_operation(link.node, eok_lor))
      write_text("(");
  }
  dump_expr(leftmost, leftmost_parenthesized);
  for (size_t i = spine.size(); i-- > 0;) {
    an_expr_node_ptr node = spine[i].node;
    an_expr_operator_kind op = node->variant.operation.kind;
    if (op == eok_land || op == eok_lor) {
      write_text(op == eok_land ? ") && " : ") || ");
      dump_boolean_controlling_expression(operand(node, 1));
    } else if (op == eok_comma) {
      write_text(", ");
      dump_expr(operand(node, 1), false);
    } else {
      write_text(" ");
      write_text(binary_operator_text(op));
      write_text(" ");
      dump_expr(operand(node, 1), true);
    }
    if (spine[i].parenthesize)
      write_text(")");
  }
}

// The assignment target: a const object (which the lowering initialises by assignment) is
// written through a pointer to the unqualified type.
void write_assignment_target(an_expr_node_ptr target) {
  if ((get_type_qualifiers(target->type, true) & TQ_CONST) && !is_operation(target, eok_dot_bit_field) &&
      !is_operation(target, eok_points_to_bit_field)) {
    write_text("(*");
    write_pointer_cast(type_without_const(target->type));
    write_text("&");
    write_lvalue(target);
    write_text(")");
  } else {
    write_lvalue(target);
  }
}

// A value whose evaluation has no effect and reads nothing that an argument's construction
// of a temporary changes: a constant, a variable or its address, a routine's address.
a_boolean is_plain_value(an_expr_node_ptr e) {
  while (is_operation(e, eok_cast))
    e = operand(e, 0);
  return e->kind == enk_constant || e->kind == enk_variable || e->kind == enk_variable_address ||
         e->kind == enk_routine_address;
}

// An argument that constructs a temporary and passes it ("(ctor(&t, 1), &t)", maybe under
// casts): the comma, or null.
an_expr_node_ptr argument_construction(an_expr_node_ptr arg) {
  while (is_operation(arg, eok_cast))
    arg = operand(arg, 0);
  return is_operation(arg, eok_comma) && is_plain_value(operand(arg, 1)) ? arg : nullptr;
}

// C leaves the order of a call's arguments open, the IL evaluates them from left to right:
// the temporaries that the arguments construct would be built in another order than the
// one their destructions undo. The constructions of the arguments before the first other
// argument with effects are written before the call, in order ("(c1, c2, f(&t1, &t2))");
// returns whether the call was written so.
a_boolean write_call_with_ordered_constructions(an_expr_node_ptr e) {
  an_expr_node_ptr callee = e->variant.operation.operands;
  if (!is_plain_value(callee))
    return false;
  std::vector<an_expr_node_ptr> hoisted;
  size_t effects = 0;
  a_boolean hoisting = true;
  for (an_expr_node_ptr arg = callee->next; arg != nullptr; arg = arg->next) {
    if (is_plain_value(arg))
      continue;
    ++effects;
    an_expr_node_ptr construction = argument_construction(arg);
    if (hoisting && construction != nullptr)
      hoisted.push_back(construction);
    else
      hoisting = false;
  }
  if (hoisted.empty() || effects < 2)
    return false;
  write_text("(");
  for (an_expr_node_ptr construction : hoisted) {
    dump_expr(operand(construction, 0), true);
    write_text(", ");
  }
  dump_expr(callee, true);
  write_text("(");
  size_t next_hoisted = 0;
  for (an_expr_node_ptr arg = callee->next; arg != nullptr; arg = arg->next) {
    if (arg != callee->next)
      write_text(", ");
    if (next_hoisted < hoisted.size() && argument_construction(arg) == hoisted[next_hoisted]) {
      // The argument without its construction: the casts over the comma take its value.
      an_expr_node_ptr construction = hoisted[next_hoisted++];
      an_expr_node_ptr value = operand(construction, 1);
      if (arg == construction) {
        dump_expr(value, false);
        continue;
      }
      an_expr_node_ptr innermost = arg;
      while (operand(innermost, 0) != construction)
        innermost = operand(innermost, 0);
      innermost->variant.operation.operands = value;
      dump_expr(arg, false);
      innermost->variant.operation.operands = construction;
      continue;
    }
    dump_expr(arg, is_operation(arg, eok_comma));
  }
  write_text("))");
  return true;
}

// Writes what comes before the last operand of a right-chain link and returns that operand
// and whether it is parenthesised; *closing gets what follows it.
an_expr_node_ptr write_right_link_head(an_expr_node_ptr e, a_boolean *parenthesize_last, const char **closing) {
  an_expr_operator_kind op = e->variant.operation.kind;
  *parenthesize_last = true;
  *closing = nullptr;
  if (const char *text = assignment_operator_text(op)) {
    write_assignment_target(operand(e, 0));
    write_text(" ");
    write_text(text);
    write_text(" ");
    return operand(e, 1);
  }
  switch (op) {
  case 1: case 2: case 3: case 33:
    write_text("-");
    return operand(e, 0);
  case 4:
    write_text("+");
    return operand(e, 0);
  case 14:
    write_text("~");
    return operand(e, 0);
  case 5:
    write_text("!(");
    *closing = ")";
    *parenthesize_last = false;
    return controlling_operand(operand(e, 0));
  case eok_question:
    dump_boolean_controlling_expression(operand(e, 0));
    write_text(" ? ");
    dump_expr(operand(e, 1), true);
    write_text(" : ");
    return operand(e, 2);
  default: { // eok_call
    if (write_call_with_ordered_constructions(e))
      return nullptr;
    an_expr_node_ptr callee = e->variant.operation.operands;
    dump_expr(callee, true);
    write_text("(");
    *closing = ")";
    an_expr_node_ptr last = callee->next;
    if (last == nullptr) {
      write_text(")");
      *closing = nullptr;
      return nullptr;
    }
    for (; last->next != nullptr; last = last->next) {
      dump_expr(last, is_operation(last, eok_comma));
      write_text(", ");
    }
    *parenthesize_last = is_operation(last, eok_comma);
    return last;
  }
  }
}

void dump_right_chain(an_expr_node_ptr e, a_boolean parenthesize) {
  std::vector<const char *> closings;
  an_expr_node_ptr last = e;
  a_boolean last_parenthesized = parenthesize;
  while (last != nullptr && is_right_chain_link(last)) {
    if (last_parenthesized)
      write_text("(");
    const char *closing = nullptr;
    a_boolean parenthesize_next = true;
    an_expr_node_ptr next = write_right_link_head(last, &parenthesize_next, &closing);
    closings.push_back(last_parenthesized ? ")" : nullptr);
    closings.push_back(closing);
    last = next;
    last_parenthesized = parenthesize_next;
  }
  if (last != nullptr)
    dump_expr(last, last_parenthesized);
  for (size_t i = closings.size(); i-- > 0;)
    if (closings[i] != nullptr)
      write_text(closings[i]);
}

// Operations the chain writers do not take.
void dump_operation(an_expr_node_ptr e) {
  an_expr_operator_kind op = e->variant.operation.kind;
  switch (op) {
  case 6: dump_cast(e); break;
  case 15: case 19: case 23: case 27:
    write_lvalue(operand(e, 0));
    write_text("++");
    break;
  case 16: case 20: case 24: case 28:
    write_lvalue(operand(e, 0));
    write_text("--");
    break;
  case 17: case 21: case 25: case 29:
    write_text("++");
    write_lvalue(operand(e, 0));
    break;
  case 18: case 22: case 26: case 30:
    write_text("--");
    write_lvalue(operand(e, 0));
    break;
  case eok_address_of_temp:
    write_temp_name(e);
    write_text(" = ");
    dump_expr(operand(e, 0), true);
    write_text(", &");
    write_temp_name(e);
    break;
  case 32:
    write_text("__assume(");
    dump_expr(operand(e, 0), false);
    write_text(")");
    break;
  case eok_indirect_struct_assign: {
    an_expr_node_ptr to = operand(e, 0), from = operand(e, 1);
    a_type_ptr copied = type_pointed_to(to->type);
    if (f_skip_typerefs(copied)->kind == tk_array) {
      write_text("memcpy((char *)");
      dump_expr(to, true);
      write_text(", (char *)");
      dump_expr(from, true);
      write_text(",(");
      write_text(int_kind_name(targ_size_t_int_kind));
      write_text(")");
      write_unsigned_number(f_skip_typerefs(copied)->size);
      write_text(")");
    } else {
      write_text("*");
      dump_expr(to, true);
      write_text(" = *");
      dump_expr(from, true);
    }
    break;
  }
  case eok_points_to_field:
    write_text("&");
    write_selected_object_pointer(operand(e, 0), operand(e, 1));
    write_text("->");
    write_field_name(operand(e, 1));
    break;
  case eok_pgt:
  case eok_plt:
  case eok_pge:
  case eok_ple:
    write_routine_pointer_as_integer(operand(e, 0));
    write_text(" ");
    write_text(binary_operator_text(op));
    write_text(" ");
    write_routine_pointer_as_integer(operand(e, 1));
    break;
  case eok_bit_field: fail("dump_expr: eok_bit_field as rvalue");
  case eok_padd:
  case eok_subscript_add:
    dump_expr(operand(e, 0), true);
    write_text(" + ");
    dump_expr(operand(e, 1), true);
    break;
  case eok_va_start:
  case eok_va_copy:
    write_text(op == eok_va_start ? "va_start(" : "va_copy(");
    write_lvalue(operand(e, 0));
    write_text(",");
    // va_start names the last parameter, which the IL holds by its address.
    if (op == eok_va_start && operand(e, 1)->kind == enk_variable_address)
      write_entity_name(operand(e, 1)->variant.variable, iek_variable);
    else
      write_lvalue(operand(e, 1));
    write_text(")");
    break;
  case eok_va_arg:
    write_text("va_arg(");
    write_lvalue(operand(e, 0));
    write_text(",");
    write_type_name(e->type);
    write_text(")");
    break;
  case eok_va_end:
  case eok_builtin_va_start:
    write_text(op == eok_va_end ? "va_end(" : "va_start(");
    write_lvalue(operand(e, 0));
    write_text(")");
    break;
  default: fail("dump_expr: bad expression operator");
  }
}

void dump_builtin_operation(an_expr_node_ptr e) {
  static const char *const names[] = {
      "__builtin_offsetof", "__has_assign", "__has_copy", "__has_nothrow_assign",
      "__has_nothrow_constructor", "__has_nothrow_copy", "__has_trivial_assign",
      "__has_trivial_constructor", "__has_trivial_copy", "__has_trivial_destructor",
      "__has_user_destructor", "__has_virtual_destructor", "__is_abstract", "__is_base_of",
      "__is_class", "__is_convertible_to", "__is_empty", "__is_enum", "__is_pod",
      "__is_polymorphic", "__is_union", "__builtin_types_compatible"};
  a_builtin_operation_kind kind = e->variant.builtin_operation.kind;
  if (kind >= sizeof names / sizeof names[0])
    fail("dump_expr: bad builtin operation");
  write_text(names[kind]);
  write_text("(");
  for (an_expr_node_ptr o = e->variant.builtin_operation.operands; o != nullptr; o = o->next) {
    if (o != e->variant.builtin_operation.operands)
      write_text(", ");
    dump_expr(o, o->kind != enk_type_operand);
  }
  write_text(")");
}

// Wide string literals become static arrays declared at the top of the block that uses
// them (gcc's wide characters need not have the target's size); nested blocks with a scope
// of their own declare theirs.
std::vector<a_constant_ptr> declared_strings;
std::unordered_set<a_statement_ptr> switch_bodies;

int declare_wide_string(a_constant_ptr c, an_il_walk_control *) {
  if (c->kind != ck_string || c->string_char_kind == 0 || c->is_declared)
    return 0;
  write_text("static ");
  form_type_first_part(c->type, false, true, 0, &c_gen_ocb);
  write_temp_name(c);
  c->is_declared = 1;
  form_type_last_part(c->type, false, &c_gen_ocb);
  write_text(" = ");
  write_string_elements(c);
  write_text(";");
  declared_strings.push_back(c);
  return 0;
}

std::unordered_set<an_expr_node_ptr> declared_temporaries;

void declare_expression_temporary(an_expr_node_ptr e, an_il_walk_control *) {
  if (!is_operation(e, eok_address_of_temp) && !selection_needs_temporary(e))
    return;
  if (!declared_temporaries.insert(e).second)
    return;
  a_type_ptr type = temporary_type(e);
  write_text("auto ");
  form_type_first_part(type, false, true, 0, &c_gen_ocb);
  write_temp_name(e);
  form_type_last_part(type, false, &c_gen_ocb);
  write_text(";");
}

a_boolean has_own_scope(a_statement_ptr s) {
  return s->kind == stmk_block && s->variant.block.extra_info != nullptr &&
         s->variant.block.extra_info->scope != nullptr;
}

void skip_nested_scopes(a_statement_ptr s, an_il_walk_control *control) {
  if (s->kind == stmk_switch && s->variant.switch_stmt.body != nullptr)
    switch_bodies.insert(s->variant.switch_stmt.body);
  else if (has_own_scope(s) && switch_bodies.count(s) == 0)
    control->skip_children = 1;
}

void clear_walk(an_il_walk_control *control) {
  clear_walk_callbacks(control);
  control->constant_pre_callback = declare_wide_string;
  control->expr_pre_callback = declare_expression_temporary;
  control->statement_pre_callback = skip_nested_scopes;
  control->visit_constant_operands = 1;
}

void declare_string_temporaries_of_statements(a_statement_ptr first) {
  an_il_walk_control control;
  clear_walk(&control);
  for (a_statement_ptr s = first; s != nullptr; s = s->next) {
    // The statements of a nested scope are walked when that block is written.
    if (has_own_scope(s))
      continue;
    traverse_statement(s, &control);
  }
  switch_bodies.clear();
}

void forget_string_temporaries(size_t saved) {
  for (size_t i = saved; i < declared_strings.size(); ++i)
    declared_strings[i]->is_declared = 0;
  declared_strings.resize(saved);
}

a_boolean is_last_statement_of_body(a_statement_ptr s, a_boolean outermost) {
  return outermost && s->next == nullptr && s->position.seq == 0;
}

void dump_statement_full(a_statement_ptr s, a_boolean outermost);

void dump_statement_list(a_statement_ptr first, a_boolean outermost) {
  for (a_statement_ptr s = first; s != nullptr; s = s->next)
    dump_statement_full(s, outermost);
}

void declare_scope_variables(an_il_scope_ptr scope) {
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    dump_variable_decl(v, true, true);
  for (a_variable_ptr v = scope->local_variables; v != nullptr; v = v->next)
    dump_variable_decl(v, true, true);
}

void dump_switch(a_statement_ptr s) {
  write_text("switch ");
  write_text("(");
  dump_expr(s->expr, false);
  write_text(") {");
  a_statement_ptr body = s->variant.switch_stmt.body;
  if (body != nullptr) {
    if (body->kind == stmk_block) {
      an_il_scope_ptr scope = body->variant.block.extra_info != nullptr ? body->variant.block.extra_info->scope : nullptr;
      an_il_scope_ptr saved = c_gen_current_scope;
      size_t saved_strings = declared_strings.size();
      if (scope != nullptr) {
        c_gen_current_scope = scope;
        dump_scope_pragmas(scope, false);
        declare_scope_variables(scope);
      }
      declare_string_temporaries_of_statements(body->variant.block.statements);
      for (a_switch_clause_ptr clause = s->variant.switch_stmt.clauses; clause != nullptr; clause = clause->next)
        declare_string_temporaries_of_statements(clause->statements);
      dump_statement_list(body->variant.block.statements, false);
      c_gen_current_scope = saved;
      forget_string_temporaries(saved_strings);
    } else {
      dump_statement_full(body, false);
    }
    write_text(" break;");
  }
  for (a_switch_clause_ptr clause = s->variant.switch_stmt.clauses; clause != nullptr; clause = clause->next) {
    for (a_case_entry_ptr entry = clause->cases; entry != nullptr; entry = entry->next) {
      position_output_at(&entry->position);
      if (entry->value == nullptr) {
        write_text("default:");
      } else {
        write_text("case ");
        write_constant(entry->value, true);
        write_text(":");
      }
    }
    dump_statement_list(clause->statements, false);
    write_text(" break;");
  }
  write_text(" }");
}

void dump_for(a_statement_ptr s) {
  a_for_loop_supplement_ptr info = s->variant.for_loop.extra_info;
  a_statement_ptr init = info != nullptr ? info->init_statement : nullptr;
  an_il_scope_ptr init_scope = info != nullptr ? info->init_scope : nullptr;
  a_boolean braces = init_scope != nullptr || (init != nullptr && (init->kind != stmk_expr || init->next != nullptr));
  if (braces) {
    write_text("{");
    if (init_scope != nullptr)
      declare_scope_variables(init_scope);
    if (init != nullptr && (init->kind != stmk_expr || init->next != nullptr)) {
      dump_statement_list(init, false);
      init = nullptr;
    }
  }
  position_output_at(&s->position);
  write_text("for (");
  if (init != nullptr)
    dump_expr(init->expr, false);
  write_text("; ");
  if (s->expr != nullptr)
    dump_boolean_controlling_expression(s->expr);
  write_text("; ");
  if (info != nullptr && info->increment != nullptr)
    dump_expr(info->increment, false);
  write_text(")");
  dump_statement_full(s->variant.for_loop.body, false);
  if (braces)
    write_text(" }");
}

void dump_statement_full(a_statement_ptr s, a_boolean outermost) {
  if (s == nullptr) {
    write_text(";");
    return;
  }
  if (s->flags & SF_HAS_PRAGMA) {
    a_pragma_ptr first = find_assoc_pragma(s, c_gen_current_scope, nullptr);
    for (a_pragma_ptr p = first; p != nullptr; p = find_assoc_pragma(s, c_gen_current_scope, p)) {
      if (!p->omit) {
        position_output_at(&p->position);
        write_directive_line("#pragma ", p->arg_text != nullptr ? p->arg_text : "");
        if (p->kind == pk_asm)
          write_asm_pragma_body(p->asm_block);
      }
    }
  }
  if (s->kind != stmk_label && s->kind != stmk_for && s->kind != stmk_init && s->kind != stmk_asm)
    position_output_at(&s->position);
  if ((s->flags & SF_UNROLL_REQUEST) && (s->kind == stmk_while || s->kind == stmk_do || s->kind == stmk_for)) {
    char text[40];
    std::snprintf(text, sizeof text, "#pragma unroll %u", s->unroll_count);
    write_directive_line(text, nullptr);
  }
  switch (s->kind) {
  case stmk_expr:
    dump_expr(s->expr, false);
    write_text(";");
    break;
  case stmk_if:
    write_text("if ");
    dump_boolean_controlling_expression(s->expr);
    dump_statement_full(s->variant.if_stmt.then_statement, false);
    if (s->variant.if_stmt.else_statement != nullptr) {
      position_output_at(&s->variant.if_stmt.else_statement->position);
      write_text("else ");
      dump_statement_full(s->variant.if_stmt.else_statement, false);
    } else if (s->flags & SF_HAS_ELSE) {
      write_text(" else ;");
    }
    break;
  case stmk_while:
    write_text("while ");
    dump_boolean_controlling_expression(s->expr);
    dump_statement_full(s->variant.loop.body, false);
    break;
  case stmk_goto:
    write_text("goto ");
    write_entity_name(s->variant.goto_stmt.label, iek_label);
    write_text(";");
    break;
  case stmk_label:
    position_output_at(&s->position);
    write_entity_name(s->variant.label_stmt.label, iek_label);
    write_text(":;");
    break;
  case stmk_return:
    if (s->variant.return_stmt.return_init != nullptr)
      fail("dump_statement_full: return with dyn init");
    if (s->expr == nullptr && is_last_statement_of_body(s, outermost))
      break;
    write_text("return");
    if (s->expr != nullptr) {
      write_text(" ");
      dump_expr(s->expr, false);
    }
    write_text(";");
    break;
  case stmk_block: dump_block(s, nullptr); break;
  case stmk_do:
    write_text("do");
    dump_statement_full(s->variant.loop.body, false);
    write_text(" while ");
    dump_boolean_controlling_expression(s->expr);
    write_text(";");
    break;
  case stmk_for: dump_for(s); break;
  case stmk_switch: dump_switch(s); break;
  case stmk_init: write_init_statement(s); break;
  case stmk_asm: write_asm_entry(s->variant.asm_stmt.asm_entry); break;
  case stmk_asm_text: write_asm_text_block(s->variant.asm_text.text); break;
  case stmk_ms_try: {
    a_try_except_supplement_ptr info = s->variant.ms_try.extra_info;
    write_text("__try");
    dump_statement_full(info->try_block, false);
    if (info->filter != nullptr) {
      write_text("__except (");
      dump_expr(info->filter, false);
      write_text(")");
    } else {
      write_text(" __finally");
    }
    dump_statement_full(info->handler, false);
    break;
  }
  case stmk_vla_decl:
  case stmk_decl:
  case stmk_empty:
    // Declarations are written at the top of their block.
    break;
  default: fail("dump_statement_full: bad statement kind");
  }
}

} // namespace

void dump_expr(an_expr_node_ptr e, a_boolean parenthesize) {
  if (e == nullptr)
    fail("dump_expr: NULL expression");
  switch (e->kind) {
  case enk_operation:
    if (is_lvalue_form(e)) {
      write_lvalue(e);
      return;
    }
    if (is_left_chain_link(e)) {
      dump_left_chain(e, parenthesize);
      return;
    }
    if (is_right_chain_link(e)) {
      dump_right_chain(e, parenthesize);
      return;
    }
    // "t = v, &t" holds a comma: an argument or an operand of its own only in parentheses.
    if (is_operation(e, eok_address_of_temp))
      parenthesize = true;
    if (parenthesize)
      write_text("(");
    dump_operation(e);
    if (parenthesize)
      write_text(")");
    break;
  case enk_constant: write_constant(e->variant.constant, parenthesize); break;
  case enk_variable: write_entity_name(e->variant.variable, iek_variable); break;
  case enk_variable_address: {
    // The address of an array's first element is the array itself, decayed.
    a_type_ptr object = f_skip_typerefs(e->variant.variable->type);
    a_type_ptr pointed = is_pointer_type(e->type) ? f_skip_typerefs(type_pointed_to(e->type)) : nullptr;
    // Typed as an integer ("(int)a"): cast, or the integer arithmetic around it would be
    // read as pointer arithmetic.
    a_boolean to_integer = f_skip_typerefs(e->type)->kind == tk_integer;
    if (object->kind == tk_array && pointed != object) {
      // Typed as a pointer to another type than the element's ("(S *)buffer"): cast.
      a_boolean cast = to_integer ||
                       (pointed != nullptr &&
                        !f_identical_types(pointed, f_skip_typerefs(object->variant.array.element_type), 0));
      if (cast) {
        write_text("(");
        write_cast(e->type);
      }
      write_entity_name(e->variant.variable, iek_variable);
      if (cast)
        write_text(")");
      break;
    }
    // Typed as a pointer to another type than the object's ("(char *)&s", or to volatile
    // of a plain object): cast.
    a_boolean cast = to_integer || (pointed != nullptr && object->kind != tk_array &&
                                    (!f_identical_types(pointed, object, 0) || address_views_other_type(e)));
    if (parenthesize || cast)
      write_text("(");
    if (cast)
      write_cast(e->type);
    write_text("&");
    write_entity_name(e->variant.variable, iek_variable);
    if (parenthesize || cast)
      write_text(")");
    break;
  }
  case enk_field: fail("dump_expr: enk_field");
  case enk_dynamic_init: write_compound_literal(e, false); break;
  case enk_sizeof:
    write_text("sizeof(");
    if (e->variant.sizeof_info.is_type)
      write_type_name(e->variant.sizeof_info.operand.type);
    else
      write_object(e->variant.sizeof_info.operand.expr);
    write_text(")");
    break;
  case enk_address_of_ellipsis: write_text("&..."); break;
  case enk_routine_address: {
    a_type_ptr pointed = is_pointer_type(e->type) ? type_pointed_to(e->type) : nullptr;
    a_boolean cast = f_skip_typerefs(e->type)->kind == tk_integer ||
                     (pointed != nullptr && f_skip_typerefs(pointed) != f_skip_typerefs(e->variant.routine->type));
    if (cast) {
      write_text("(");
      write_cast(e->type);
    }
    write_entity_name(e->variant.routine, iek_routine);
    if (cast)
      write_text(")");
    break;
  }
  case enk_type_operand: write_type_name(e->variant.type_operand); break;
  case enk_builtin_operation: dump_builtin_operation(e); break;
  default: fail("dump_expr: bad expr node kind");
  }
}

void dump_block(a_statement_ptr block, an_il_scope_ptr routine_scope) {
  an_il_scope_ptr saved = c_gen_current_scope;
  an_il_scope_ptr scope = routine_scope;
  if (scope == nullptr && block->variant.block.extra_info != nullptr)
    scope = block->variant.block.extra_info->scope;
  size_t saved_strings = declared_strings.size();
  write_text("{");
  if (scope != nullptr) {
    c_gen_current_scope = scope;
    dump_scope_pragmas(scope, false);
    declare_scope_variables(scope);
  }
  a_statement_ptr first = block->variant.block.statements;
  declare_string_temporaries_of_statements(first);
  if (first != nullptr && first->position.seq == 0)
    position_output_at(&first->position);
  dump_statement_list(first, routine_scope != nullptr);
  if (block->variant.block.extra_info != nullptr && block->variant.block.extra_info->end_position != 0) {
    a_source_position end{block->variant.block.extra_info->end_position, 0};
    position_output_at(&end);
  }
  write_text("}");
  forget_string_temporaries(saved_strings);
  c_gen_current_scope = saved;
}

void declare_string_temporaries_of_constant(a_constant_ptr constant) {
  an_il_walk_control control;
  clear_walk(&control);
  traverse_constant(constant, &control);
}
