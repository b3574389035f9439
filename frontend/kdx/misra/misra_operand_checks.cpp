// MISRA C:2012 operand checks outside the essential-type model: null pointer constants
// (rule 11.9), casts between object pointers and non-integer arithmetic types (rule 11.7),
// operator precedence (rule 12.1), bit-field targets of assignments (rule 10.3), the
// pointer-to-const bookkeeping (rule 8.13) and invariant controlling expressions
// (rule 14.3).
#include "misra_essential.h"

#include <unordered_map>

#include "constants.h"
#include "expr_internal.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "lexical.h"
#include "misra.h"
#include "statements.h"
#include "target.h"
#include "types.h"

// ---------------------------------------------------------------------------
// Rule 11.9.

static a_boolean is_exempt_null_constant(const a_constant &c) {
  // Either mark is enough to exempt the constant; clear_null_pointer_exemption has to remove both
  // for the zero to count again.
  return c.misra_11_9_exempt || (c.flags3 & ccf3_misra_null_from_macro);
}

// The operand's own type must be integral, so a zero that has already been given a pointer type
// does not count. An exempt zero gives false as well.
a_boolean is_misra_integer_zero(const an_operand *operand) {
  if (operand->kind != opk_constant || operand->value.constant.kind != ck_integer ||
      operand->type == nullptr || !is_integral_type(operand->type))
    return false;
  return is_zero_constant(const_cast<a_constant *>(&operand->value.constant)) &&
         !is_exempt_null_constant(operand->value.constant);
}

// `p = 0` with a pointer p is reported at the zero, unless the constant carries an exemption.
// Non-pointer and erroneous targets are passed over, so callers need not sort them out first.
void check_null_pointer_constant(a_type_ptr target, an_operand *source) {
  if (!misra2012_checking || source->kind == opk_error || target == nullptr ||
      is_error_type(target) || !is_pointer_type(target))
    return;
  if (is_misra_integer_zero(source))
    report_misra2012_rule_at_pos(11, 9, &source->start_position);
}

// Tests both directions, because the zero may stand on either side: in `p == 0` the left type is
// the target, in `0 == p` the right one. With pointers on both sides neither operand is an
// integral zero and nothing is reported.
void check_null_pointer_comparison(an_operand *left, an_operand *right) {
  if (!misra2012_checking || left->kind == opk_error || right->kind == opk_error)
    return;
  if (is_pointer_type(right->type))
    check_null_pointer_constant(right->type, left);
  if (is_pointer_type(left->type))
    check_null_pointer_constant(left->type, right);
}

void clear_null_pointer_exemption(an_operand *operand) {
  if (operand->kind == opk_constant) {
    operand->value.constant.misra_11_9_exempt = 0;
    // Clears just this bit; the other flags kept in flags3 must survive.
    operand->value.constant.flags3 &= static_cast<a_byte>(~ccf3_misra_null_from_macro);
  }
}

// ---------------------------------------------------------------------------
// Rule 12.1: an operand of a binary operator whose operators bind tighter than the
// operator's own, without parentheses (levels above the operator's, below the unary ones).

void check_misra2012_operand_precedence(int level, an_operand *operand) {
  // With level 12, an operand at level 13 is reported, one at 12 is not because it binds no
  // tighter, and one at 16 or above is not because the upper limit excludes it.
  if (misra2012_checking && operand->kind != opk_error && operand->precedence_level < 16 &&
      operand->precedence_level > level)
    report_misra2012_rule_at_pos(12, 1, &operand->start_position);
}

// ---------------------------------------------------------------------------
// Rule 10.3 on bit-fields: the width of the assigned bit-field gives the target's rank.

void note_bit_field_assignment_target(an_operand *left) {
  if (!misra2012_checking || !operand_is_bit_field_selection(left))
    return;
  // The selection's operands are the object and then the field, so the field node is the second
  // one. A missing or different node leaves the noted width untouched.
  an_expr_node_ptr operands = left->value.expr->variant.operation.operands;
  an_expr_node_ptr field = operands != nullptr ? operands->next : nullptr;
  if (field != nullptr && field->kind == enk_field && field->variant.field != nullptr &&
      field->variant.field->is_bit_field)
    set_misra_bit_field_width((int)field->variant.field->bit_size);
}

// ---------------------------------------------------------------------------
// Rule 11.7.

static a_boolean is_object_pointer(a_type_ptr type) {
  // Pointers to functions and to void are not object pointers here, so casts involving them are
  // outside rule 11.7.
  if (!is_pointer_type(type))
    return false;
  a_type_ptr pointed = type_pointed_to(type);
  return !is_routine_type(pointed) && !is_void_type(pointed);
}

// Only answers the question; reporting is left to the caller. It returns true when checking is off
// or an operand is in error, so that no report follows. A cast from `int *` to a floating type
// gives false, one to a signed integer type gives true.
a_boolean is_allowed_pointer_arithmetic_cast(a_type_ptr target, an_operand *source) {
  if (!misra2012_checking || source->kind == opk_error || is_error_type(target))
    return true;
  if (is_object_pointer(source->type)) {
    // The pointer is the source, so the target type's category decides; below, the pointer is the
    // target and the source value's category decides.
    an_essential_type t = essential_type_of_type(target, false);
    return !(t.category == ecat_boolean || t.category == ecat_character ||
             t.category == ecat_enum || t.category == ecat_floating ||
             t.category == ecat_complex || t.category == ecat_imaginary);
  }
  if (is_object_pointer(target)) {
    // The operand's category field is filled on demand, so this call must come before the read.
    ensure_operand_essential_type(source);
    a_byte c = source->essential_category;
    return !(c == ecat_boolean || c == ecat_character || c == ecat_enum ||
             c == ecat_floating || c == ecat_complex || c == ecat_imaginary);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Rule 8.13: variables whose pointed-to or element objects are modified.

static an_expr_node_ptr skip_casts(an_expr_node_ptr node) {
  // Removes explicit and implicit casts alike, unlike skip_implicit_conversions further down: a
  // cast does not change which variable the pointer came from.
  while (node != nullptr && node->kind == enk_operation &&
         node->variant.operation.kind == eok_cast)
    node = node->variant.operation.operands;
  return node;
}

static void mark_object_modified(a_variable_ptr variable) {
  // The mark is only ever added here, so one modification anywhere is enough, and the variable's
  // other flags are kept.
  if (variable != nullptr)
    variable->misra_flags |= misra_object_modified;
}

// The pointer or array variable through which the value reaches its objects: a pointer
// variable read, an array variable (its address), through casts, pointer arithmetic,
// member selections, assignments, commas and conditionals.
static void mark_pointer_source(an_expr_node_ptr node) {
  node = skip_casts(node);
  if (node == nullptr)
    return;
  switch (node->kind) {
  case enk_variable:
    // Variables of other types, such as an integer cast to a pointer, have no pointed-to object to
    // track.
    if (is_pointer_type(node->variant.variable->type) || is_array_type(node->variant.variable->type))
      mark_object_modified(node->variant.variable);
    return;
  case enk_variable_address:
    // An array, or a pointer whose own address escapes (its objects may be reached).
    if (is_array_type(node->variant.variable->type) ||
        is_pointer_type(node->variant.variable->type))
      mark_object_modified(node->variant.variable);
    return;
  case enk_constant: {
    a_variable_ptr v;
    // The address of an array variable can be folded to a constant, in which case no variable node
    // exists to be found.
    if (constant_is_variable_address(node->variant.constant, &v, false) && v != nullptr &&
        is_array_type(v->type))
      mark_object_modified(v);
    return;
  }
  case enk_operation: {
    an_expr_node_ptr operands = node->variant.operation.operands;
    switch (node->variant.operation.kind) {
    case eok_padd:
    case eok_psubtract:
    case eok_subscript_add:
    case eok_subscript:
    case eok_indirect:
    case eok_points_to_field:
    case eok_dot_field:
    case eok_bit_field:
    case eok_dot_bit_field:
    case eok_points_to_bit_field:
    case eok_ppost_incr:
    case eok_ppost_decr:
    case eok_ppre_incr:
    case eok_ppre_decr:
      // The pointer or object is the first operand, so an index or offset is not followed: `p[i] =
      // 0` marks p and not i. Chains are followed recursively, so `**pp = 0` marks pp.
      mark_pointer_source(operands);
      return;
    case eok_passign:
    case eok_comma:
      // The value of an assignment or comma expression is that of its second operand: `*(n, p) =
      // 0` marks p.
      if (operands != nullptr)
        mark_pointer_source(operands->next);
      return;
    case eok_question:
      if (operands != nullptr && operands->next != nullptr) {
        // Either branch may supply the pointer at run time, so both are marked; the condition does
        // not supply it and is skipped.
        mark_pointer_source(operands->next);
        mark_pointer_source(operands->next->next);
      }
      return;
    default:
      return;
    }
  }
  default:
    return;
  }
}

void note_modified_object(an_operand *operand) {
  if (!misra2012_checking || operand->kind == opk_error)
    return;
  if (operand->kind == opk_constant) {
    a_variable_ptr v;
    // An element at a fixed position can be a constant address, so the array is recognised here. A
    // plain variable fails the array test, since assigning to it modifies no object behind it.
    if (operand->value.constant.kind == ck_address &&
        constant_is_variable_address(&operand->value.constant, &v, false) && v != nullptr &&
        is_array_type(v->type))
      mark_object_modified(v);
    return;
  }
  if (operand->kind != opk_expression)
    return;
  an_expr_node_ptr node = skip_casts(operand->value.expr);
  // The lvalue holds the address of the modified object: a variable modified itself is
  // not reached through a pointer.
  if (node == nullptr || node->kind == enk_variable_address)
    return;
  mark_pointer_source(node);
}

// A value converted to a pointer to non-const lets its objects be modified elsewhere, so it counts
// as a modification: `int *q = p` marks p, `const int *q = p` does not.
void note_pointer_value_escapes(a_type_ptr target, an_operand *value) {
  if (!misra2012_checking || value->kind == opk_error || target == nullptr ||
      !is_pointer_to_nonconst_object(target))
    return;
  // Goes straight to mark_pointer_source, bypassing the variable-address exit of
  // note_modified_object: when `&p` escapes, p itself has to be marked.
  if (value->kind == opk_expression)
    mark_pointer_source(value->value.expr);
  else if (value->kind == opk_constant)
    note_modified_object(value);
}

// ---------------------------------------------------------------------------
// Rule 14.3: invariant controlling expressions.

namespace {

// The strict comparisons have no member of their own: analyse turns `x < 5` into x <= 4 and `x >
// 5` into x >= 6, which keeps the case tables below small.
enum a_fact_op { fop_eq, fop_ne, fop_ge, fop_le };

// One comparison of a variable with a constant. The 128-bit value holds every 64-bit constant,
// signed or unsigned, and still leaves room for the steps of one made when a comparison is negated
// or a strict one is rewritten. is_signed is the signedness of the constant, not of the variable.
struct a_fact {
  a_variable_ptr variable;
  a_fact_op op;
  __int128 value;
  a_boolean is_signed;
};

// an_invariant means the outcome is fixed whatever the context; an_fact means that it depends on
// the variable and that the fact has been filled in.
enum an_analysis { an_nothing, an_invariant, an_fact };

// The facts that marked conditions hold (node flag ENF2_HOLDS_FACT).
std::unordered_map<an_expr_node_ptr, a_fact> condition_facts;

// Stops at an explicit cast, so the range test uses the type the programmer wrote, or the
// operand's type before the usual promotions.
an_expr_node_ptr skip_implicit_conversions(an_expr_node_ptr node) {
  while (node != nullptr && node->kind == enk_operation &&
         node->variant.operation.kind == eok_cast &&
         (node->flags2 & ENF2_IMPLICIT_CONVERSION))
    node = node->variant.operation.operands;
  return node;
}

// Reads the constant at the width and signedness of its type. Both outputs are meaningful only
// when the result is true.
a_boolean integer_constant_node(an_expr_node_ptr node, __int128 *value, a_boolean *is_signed) {
  if (node == nullptr || node->kind != enk_constant || node->variant.constant->kind != ck_integer)
    return false;
  a_type_ptr t = f_skip_typerefs(node->variant.constant->type);
  if (t->kind != tk_integer)
    return false;
  unsigned long long bits = integer_constant_bits(node->variant.constant);
  *is_signed = int_kind_is_signed[t->variant.integer.int_kind];
  int width = (int)t->size * 8;
  // Moves the sign bit to the top and back: the 8-bit pattern 0xFF becomes -1 when signed and 255
  // when unsigned. The 64-bit case is separate because it needs no extension, and the mask for
  // unsigned values would otherwise shift by the full width.
  if (*is_signed && width < 64)
    *value = (long long)(bits << (64 - width)) >> (64 - width);
  else if (*is_signed)
    *value = (long long)bits;
  else
    *value = width < 64 ? (bits & ((1ull << width) - 1)) : bits;
  return true;
}

// Inclusive limits: 8 bits give -128 to 127 when signed, 0 to 255 when unsigned.
void kind_limits(a_type_ptr type, __int128 *low, __int128 *high) {
  a_type_ptr t = f_skip_typerefs(type);
  int width = (int)t->size * 8;
  if (int_kind_is_signed[t->variant.integer.int_kind]) {
    *high = ((__int128)1 << (width - 1)) - 1;
    *low = -((__int128)1 << (width - 1));
  } else {
    *high = ((__int128)1 << width) - 1;
    *low = 0;
  }
}

// Relies on the six comparison operators being consecutive enumerators, from eok_eq to eok_le.
a_boolean is_comparison(an_expr_operator_kind op) { return op >= eok_eq && op <= eok_le; }

// For swapping the sides, not for negating: `5 < x` becomes `x > 5`. Equality and inequality read
// the same both ways.
an_expr_operator_kind mirrored(an_expr_operator_kind op) {
  switch (op) {
  case eok_gt: return eok_lt;
  case eok_lt: return eok_gt;
  case eok_ge: return eok_le;
  case eok_le: return eok_ge;
  default: return op;
  }
}

an_expr_operator_kind negated(an_expr_operator_kind op) {
  switch (op) {
  case eok_eq: return eok_ne;
  case eok_ne: return eok_eq;
  case eok_gt: return eok_le;
  case eok_le: return eok_gt;
  case eok_lt: return eok_ge;
  default: return eok_lt; // eok_ge
  }
}

// Integer values allow a step of one in place of a strict comparison: the negation of x >= 5 is x
// <= 4, and that of x <= 5 is x >= 6.
a_fact negated_fact(const a_fact &f) {
  a_fact n = f;
  switch (f.op) {
  case fop_eq: n.op = fop_ne; break;
  case fop_ne: n.op = fop_eq; break;
  case fop_ge: n.op = fop_le; n.value = f.value - 1; break;
  case fop_le: n.op = fop_ge; n.value = f.value + 1; break;
  }
  return n;
}

// The read of a variable that the side of a comparison is.
a_variable_ptr variable_read(an_expr_node_ptr node) {
  node = skip_implicit_conversions(node);
  return node != nullptr && node->kind == enk_variable ? node->variant.variable : nullptr;
}

// Classifies one condition. A comparison is first normalised to have its constant on the right,
// then tested against the range of the other side's type, and only if its outcome can vary is it
// turned into a fact. `fact` is written for an_fact alone, so callers must not read it after
// another result.
an_analysis analyse(an_expr_node_ptr node, a_boolean negate, a_fact *fact) {
  if (node == nullptr)
    return an_nothing;
  if (node->kind == enk_constant)
    return an_invariant;
  if (node->kind != enk_operation || !is_comparison(node->variant.operation.kind))
    return an_nothing;
  an_expr_node_ptr left = node->variant.operation.operands;
  an_expr_node_ptr right = left != nullptr ? left->next : nullptr;
  an_expr_operator_kind op = node->variant.operation.kind;
  __int128 c;
  a_boolean constant_signed;
  // Nothing to do in this branch: the constant is already on the right, and the call has filled in
  // c.
  if (integer_constant_node(skip_implicit_conversions(right), &c, &constant_signed)) {
  } else if (integer_constant_node(skip_implicit_conversions(left), &c, &constant_signed)) {
    an_expr_node_ptr t = left;
    left = right;
    right = t;
    // Exchanging the sides has to reverse the operator too, or the limits below would be tested in
    // the wrong direction.
    op = mirrored(op);
  } else {
    return an_nothing;
  }
  if (negate)
    op = negated(op);
  an_expr_node_ptr side = skip_implicit_conversions(left);
  if (side == nullptr || side->type == nullptr)
    return an_nothing;
  a_type_ptr side_type = f_skip_typerefs(side->type);
  a_variable_ptr variable = variable_read(side);
  if (variable != nullptr) {
    a_type_qualifier_set q = get_type_qualifiers(variable->type, false);
    // A const variable keeps its value, so the comparison has a fixed outcome. With volatile
    // added, the value may still change between reads.
    if ((q & TQ_CONST) && !(q & TQ_VOLATILE))
      return an_invariant;
  }
  if (is_essentially_boolean_type(side_type)) {
    // l to h - 1 are the constants for which the outcome can vary. For == and != they are 0 and 1;
    // for > and <= just 0, since b > 1 is never true; for < and >= just 1, since b < 0 is never
    // true.
    __int128 l = 0, h = 2;
    if (op == eok_gt || op == eok_le)
      l = 0, h = 1;
    else if (op == eok_lt || op == eok_ge)
      l = 1, h = 2;
    if (c >= h || c < l)
      return an_invariant;
  } else if (side_type->kind == tk_integer) {
    __int128 m, M;
    // A signed side compared with an unsigned constant is judged by the constant's type, as the
    // comparison is then taken as unsigned.
    a_boolean side_signed = int_kind_is_signed[side_type->variant.integer.int_kind];
    if (side_signed && !constant_signed)
      kind_limits(f_skip_typerefs(skip_implicit_conversions(right)->type), &m, &M);
    else
      kind_limits(side_type, &m, &M);
    a_boolean invariant = false;
    switch (op) {
    case eok_eq:
    case eok_ne: invariant = c > M || c < m; break;
    case eok_gt:
    // The bound depends on the operator. For an unsigned 8-bit x, `x > 255` is invariant (255 >=
    // M), `x > 254` is not; in the default case `x >= 0` is invariant (0 <= m), `x >= 1` is not.
    case eok_le: invariant = c >= M || c < m; break;
    default: invariant = c > M || c <= m; break;
    }
    if (invariant)
      return an_invariant;
  } else {
    return an_nothing;
  }
  // A volatile variable can differ at the next read, so nothing learnt from one comparison may be
  // applied to another. Sides that are not a plain variable have no subject to compare facts by.
  if (variable == nullptr || (get_type_qualifiers(variable->type, false) & TQ_VOLATILE))
    return an_nothing;
  fact->variable = variable;
  fact->is_signed = constant_signed;
  fact->value = c;
  switch (op) {
  case eok_eq: fact->op = fop_eq; break;
  case eok_ne: fact->op = fop_ne; break;
  case eok_ge: fact->op = fop_ge; break;
  case eok_le: fact->op = fop_le; break;
  case eok_lt: fact->op = fop_le; fact->value = c - 1; break;
  default: fact->op = fop_ge; fact->value = c + 1; break;
  }
  return an_fact;
}

// Signedness must agree as well: against an unsigned constant a negative value compares as a large
// one, so the two facts would not lie on the same number line.
a_boolean same_subject(const a_fact &f, const a_fact &g) {
  return f.variable == g.variable && f.is_signed == g.is_signed;
}

// Whether "f || g" is always true.
a_boolean or_invariant(const a_fact &f, const a_fact &g) {
  // Covers one order of the operands; combine_invariant calls it both ways. `x != 3 || x != 5` is
  // always true because no value equals both.
  __int128 a = f.value, b = g.value;
  if (f.op == fop_ne) {
    switch (g.op) {
    case fop_eq: return a == b;
    case fop_ne: return a != b;
    case fop_ge: return a >= b;
    case fop_le: return a <= b;
    }
  }
  // The two ranges leave no gap: `x >= 6 || x <= 5` has a = 6 and b + 1 = 6, so it is always true,
  // while `x >= 7 || x <= 5` misses 6.
  return f.op == fop_ge && g.op == fop_le && a <= b + 1;
}

// Whether "f && g" is always false.
a_boolean and_invariant(const a_fact &f, const a_fact &g) {
  // Also relies on being called in both orders. `x == 3 && x >= 5` is always false as 3 < 5, and
  // `x >= 6 && x <= 5` as the ranges do not meet.
  __int128 a = f.value, b = g.value;
  if (f.op == fop_eq) {
    switch (g.op) {
    case fop_eq: return a != b;
    case fop_ne: return a == b;
    case fop_ge: return a < b;
    case fop_le: return a > b;
    }
  }
  return f.op == fop_ge && g.op == fop_le && a > b;
}

a_boolean combine_invariant(const a_fact &f, const a_fact &g, a_boolean is_and) {
  if (!same_subject(f, g))
    return false;
  return is_and ? and_invariant(f, g) || and_invariant(g, f)
                : or_invariant(f, g) || or_invariant(g, f);
}

// Whether the enclosing fact e decides g.
a_boolean implies(const a_fact &e, const a_fact &g) {
  if (!same_subject(e, g))
    return false;
  __int128 a = e.value, b = g.value;
  // True when g has a known outcome under e, which need not be true: inside x == 3 the test x == 5
  // is known to fail, hence no comparison of values in the equality case. Inside x >= 5, both x !=
  // 3 and x >= 4 are known to hold.
  switch (e.op) {
  case fop_eq:
    return g.op == fop_eq;
  case fop_ge:
    return (g.op == fop_ne && a > b) || (g.op == fop_ge && a >= b);
  case fop_le:
    return (g.op == fop_ne && a < b) || (g.op == fop_le && a <= b);
  case fop_ne:
    // The else part of an equality test.
    return (g.op == fop_eq || g.op == fop_ne) && a == b;
  }
  return false;
}

a_boolean enclosing_decides(const a_fact &e, const a_fact &g) {
  // The second call finds tests that must fail: inside x >= 10, x <= 4 is not implied, but its
  // negation x >= 5 is.
  return implies(e, g) || implies(e, negated_fact(g));
}

} // namespace

void check_invariant_condition(an_expr_node_ptr enclosing, a_boolean negate,
                               an_expr_node_ptr node, const a_source_position *position) {
  if (!misra2012_checking || node == nullptr || node->kind == enk_error)
    return;
  a_fact fact;
  an_analysis a = analyse(node, false, &fact);
  // The fact is compared with the enclosing one before it is recorded. A condition reported here
  // is not recorded, so it serves as no enclosing fact for conditions nested in it.
  if (a == an_fact) {
    if (enclosing != nullptr && (enclosing->flags2 & ENF2_HOLDS_FACT)) {
      auto found = condition_facts.find(enclosing);
      if (found != condition_facts.end()) {
        // In an else part the enclosing condition was false, so its negation is what holds there.
        a_fact e = negate ? negated_fact(found->second) : found->second;
        if (enclosing_decides(e, fact)) {
          report_misra2012_rule_at_pos(14, 3, position);
          return;
        }
      }
    }
    // The flag and the map entry are set together; the flag lets later checks rule out other nodes
    // without a lookup.
    node->flags2 |= ENF2_HOLDS_FACT;
    condition_facts[node] = fact;
    return;
  }
  if (a == an_invariant) {
    report_misra2012_rule_at_pos(14, 3, position);
    return;
  }
  // Looks one level into && and ||. An operand that is invariant by itself is enough; otherwise
  // both must be facts about the same variable, as in `x < 3 && x > 5`. The combined condition is
  // not recorded as a fact.
  if (node->kind == enk_operation &&
      (node->variant.operation.kind == eok_land || node->variant.operation.kind == eok_lor)) {
    an_expr_node_ptr left = node->variant.operation.operands;
    an_expr_node_ptr right = left != nullptr ? left->next : nullptr;
    a_fact f, g;
    an_analysis l = analyse(left, false, &f), r = analyse(right, false, &g);
    if (l == an_invariant || r == an_invariant ||
        (l == an_fact && r == an_fact &&
         combine_invariant(f, g, node->variant.operation.kind == eok_land)))
      report_misra2012_rule_at_pos(14, 3, position);
  }
}

void check_nested_conditional_invariant(an_operand *outer, int branch_index, an_operand *branch) {
  if (!misra2012_checking || outer->kind != opk_expression ||
      !(outer->value.expr->flags2 & ENF2_HOLDS_FACT) || branch->kind != opk_expression)
    return;
  an_expr_node_ptr node = skip_implicit_conversions(branch->value.expr);
  if (node == nullptr || node->kind != enk_operation ||
      node->variant.operation.kind != eok_question)
    return;
  // Branch index 1 is treated as the branch taken when the outer condition is false, so the outer
  // fact is negated for it.
  check_invariant_condition(outer->value.expr, branch_index == 1, node->variant.operation.operands,
                            &branch->start_position);
}

void check_condition_invariant(a_statement_ptr statement, const a_source_position *position) {
  if (!misra2012_checking || statement == nullptr || statement->expr == nullptr ||
      statement->expr->kind == enk_error)
    return;
  an_expr_node_ptr condition = statement->expr;
  // `if` is left out, so a constant condition there goes on to be reported, as does `while (0)`.
  if (condition->kind == enk_constant && statement->kind != stmk_if) {
    // while (1) and for (;1;) loop for ever; do ... while (0) runs once.
    a_boolean zero = condition->variant.constant->kind == ck_integer &&
                     is_zero_constant(condition->variant.constant);
    if (!zero || statement->kind == stmk_do)
      return;
  }
  // The enclosing if, while or for whose then part, else part or body this statement
  // begins (blocks that start with it are looked through).
  an_expr_node_ptr enclosing = nullptr;
  a_boolean in_else = false;
  a_statement_ptr current = statement;
  // Walks outwards from the innermost statement-stack entry. A block is passed only when the
  // current statement is its first, because an earlier statement could have changed the variable:
  // in `if (x > 3) { x = 0; if (x > 1) ...` the outer fact no longer holds at the inner test.
  for (int depth = stmt_stack_depth() - 1; depth >= 0; --depth) {
    a_stmt_stack_entry *entry = stmt_stack_entry_at(depth);
    if (entry == nullptr || entry->statement == nullptr)
      break;
    if (entry->kind == sek_block) {
      if (entry->statement->kind != stmk_block ||
          entry->statement->variant.block.statements != current)
        break;
      current = entry->statement;
      continue;
    }
    if (entry->kind == sek_if || entry->kind == sek_while || entry->kind == sek_for) {
      enclosing = entry->statement->expr;
      // Only an `if` has an else part; the body of a while or for runs with its condition true.
      in_else = entry->kind == sek_if && (entry->flags_a & SEA_IN_ELSE);
    }
    // The nearest entry that is not a block ends the search, so at most one enclosing condition is
    // considered; with none, the condition is checked by itself.
    break;
  }
  check_invariant_condition(enclosing, in_else, condition, position);
}
