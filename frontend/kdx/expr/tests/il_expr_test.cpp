// Expression nodes: result-not-used propagation, dereferencing, field selections, casts,
// operator classes and the side-effect tests.
#include <cstring>
#include <vector>

#include "constants.h"
#include "expr_nodes.h"
#include "fe_init.h"
#include "symbol_tbl.h"
#include "il_test_support.h"

namespace {

// Builds an operation over the given operands, linked in order.
an_expr_node_ptr op(an_expr_operator_kind kind, a_type_ptr type, std::initializer_list<an_expr_node_ptr> operands) {
  // The head of the operand list and its tail. With no operands both stay null and the operation
  // is made with a null list.
  an_expr_node_ptr first = nullptr, last = nullptr;
  for (an_expr_node_ptr o : operands) {
    // Cuts the node off from any list it was in, as its old successors would otherwise become
    // operands too. It follows that a node can be an operand of only one operation: using it again
    // relinks it and damages the first list.
    o->next = nullptr;
    if (last == nullptr)
      first = o;
    else
      last->next = o;
    // The tail moves on each time, so for {x, 1} the list is x, then 1, then null, in the order
    // written.
    last = o;
  }
  return make_operation_node(kind, type, first);
}

// Adds two shorthands to the IL fixture for building the variables and types that the expressions
// refer to.
class IlExprTest : public IlTest {
 protected:
  // Makes a static variable without a symbol or an initializer. The name pointer is stored as it
  // is, so the text must outlive the variable; the callers pass literals. A null name makes an
  // unnamed variable, which SideEffects uses as a temporary.
  a_variable_ptr var(const char *name, a_type_ptr type) {
    a_variable_ptr v = alloc_variable(sc_static);
    v->type = type;
    v->source_corresp.name = name;
    return v;
  }
  // The tests compare the result by pointer, so they rely on integer_type giving the same type
  // node at each call.
  a_type_ptr t_int() { return integer_type(ik_int); }
};

// A comma discards its left operand whatever its own use, but its right operand is its value.
// Whether the mark reaches the right operand depends on the comma's type: it does for void and
// stops at the comma for int.
TEST_F(IlExprTest, OnlyVoidCommasPassTheResultNotUsedMarkOn) {
  a_variable_ptr x = var("x", t_int());
  an_expr_node_ptr left = make_variable_node(x), right = make_variable_node(x);
  an_expr_node_ptr void_comma = make_comma_node(left, right);
  // Set by hand, because both operands are ints and the case needs a comma of type void.
  void_comma->type = void_type();
  EXPECT_TRUE(result_is_not_used(left));   // the left operand of a comma is discarded
  propagate_result_not_used(void_comma);
  EXPECT_TRUE(result_is_not_used(right));

  an_expr_node_ptr l2 = make_variable_node(x), r2 = make_variable_node(x);
  an_expr_node_ptr int_comma = make_comma_node(l2, r2);
  propagate_result_not_used(int_comma);
  EXPECT_TRUE(result_is_not_used(int_comma));
  // The int comma itself is marked as unused, yet its right operand still counts as used.
  EXPECT_FALSE(result_is_not_used(r2));
}

// Two ways to get an lvalue from a pointer: the address of a variable turns into the variable
// itself, and any other pointer is wrapped in a new node.
TEST_F(IlExprTest, DereferencingAnAddressRewritesInPlace) {
  a_variable_ptr v = var("v", t_int());
  an_expr_node_ptr address = make_variable_address_node(v);
  an_expr_node_ptr lvalue = dereference_address_expr(address);
  // The result is the node passed in, changed from an address to a variable, so a caller must not
  // go on using its old pointer as an address.
  EXPECT_EQ(lvalue, address);
  EXPECT_EQ(lvalue->kind, enk_variable);
  EXPECT_EQ(lvalue->type, t_int());

  // Any other pointer gets an indirection node.
  a_variable_ptr p = var("p", make_pointer_type(f_make_qualified_type(t_int(), TQ_CONST), 0));
  an_expr_node_ptr value = make_variable_node(p);
  an_expr_node_ptr star = dereference_address_expr(value);
  // The check is fatal because the lines after it read variant.operation, which has a meaning only
  // in operation nodes.
  ASSERT_EQ(star->kind, enk_operation);
  EXPECT_EQ(star->variant.operation.kind, eok_indirect);
  EXPECT_EQ(star->type, t_int());  // the rvalue type of the qualified pointed type
  EXPECT_EQ(star->variant.operation.operands, value);
}

// A selection through a pointer gives a pointer to the field, so the qualifiers are looked up on
// the pointed-to type. Const on the object reaches a plain field and is left off a mutable one.
TEST_F(IlExprTest, FieldSelectionsCarryTheObjectQualifiers) {
  a_type_ptr s = alloc_type(tk_struct);
  a_field_ptr plain = alloc_field(), mut = alloc_field(), bits = alloc_field();
  // All three fields have the same type, so differences between the selections come from the flags
  // set below and not from the types.
  plain->type = mut->type = bits->type = t_int();
  mut->is_mutable = 1;
  bits->is_bit_field = 1;
  a_variable_ptr p = var("p", make_pointer_type(f_make_qualified_type(s, TQ_CONST), 0));

  an_expr_node_ptr sel = make_field_access_node(make_variable_node(p), plain);
  EXPECT_EQ(sel->variant.operation.kind, eok_points_to_field);
  EXPECT_EQ(get_type_qualifiers(type_pointed_to(sel->type), true), a_type_qualifier_set(TQ_CONST));
  an_expr_node_ptr msel = make_field_access_node(make_variable_node(p), mut);
  // The same const object as before, yet no qualifier is left: a mutable member stays modifiable
  // in a const object.
  EXPECT_EQ(get_type_qualifiers(type_pointed_to(msel->type), true), 0u);
  an_expr_node_ptr bsel = make_field_access_node(make_variable_node(p), bits);
  // A bit-field has no address of its own, so its selection gets a separate operator, which
  // dereferencing then changes in place to eok_points_to_bit_field.
  EXPECT_EQ(bsel->variant.operation.kind, eok_bit_field);
  an_expr_node_ptr blvalue = dereference_address_expr(bsel);
  EXPECT_EQ(blvalue, bsel);
  EXPECT_EQ(blvalue->variant.operation.kind, eok_points_to_bit_field);
}

// struct S { int a; union { struct { int y; }; int x; }; } reached through const S *p:
// p->y selects through the two anonymous members, outermost first.
TEST_F(IlExprTest, MembersOfAnonymousMembersGetTheIntermediateSelections) {
  a_type_ptr s = alloc_type(tk_struct), u = alloc_type(tk_union), t = alloc_type(tk_struct);
  a_field_ptr u_member = alloc_field(), t_member = alloc_field(), y = alloc_field();
  u_member->type = u;
  t_member->type = t;
  y->type = t_int();
  // The symbols live on the stack and are zeroed, so a supplement.ptr that is not set below is
  // null and ends the path. The cast to void * avoids the GCC warning about memset on a class
  // type.
  a_symbol symbols[4];
  std::memset(static_cast<void *>(symbols), 0, sizeof symbols);
  a_symbol &u_sym = symbols[0], &t_sym = symbols[1], &y_sym = symbols[2], &bad = symbols[3];
  u_sym.kind = t_sym.kind = y_sym.kind = sk_field;
  u_sym.kind_data.field = u_member;
  t_sym.kind_data.field = t_member;
  y_sym.kind_data.field = y;
  // Each symbol points to the member that encloses it: y to t_sym, t_sym to u_sym, and u_sym to
  // null. The selections have to be built in the opposite order, starting from p.
  y_sym.supplement.ptr = &t_sym;  // innermost first
  t_sym.supplement.ptr = &u_sym;
  a_variable_ptr p = var("p", make_pointer_type(f_make_qualified_type(s, TQ_CONST), 0));

  // Gives ((p->u_member)->t_member)->y. The checks walk it from the outside in: the first operand
  // of each selection is the one before it, and the operand after that holds the field.
  an_expr_node_ptr r = make_member_access_via_path(make_variable_node(p), &y_sym);
  ASSERT_EQ(r->variant.operation.kind, eok_points_to_field);
  // The const of the object p points to must survive all three selections.
  EXPECT_EQ(get_type_qualifiers(type_pointed_to(r->type), true), a_type_qualifier_set(TQ_CONST));
  an_expr_node_ptr via_t = r->variant.operation.operands;
  ASSERT_EQ(via_t->kind, enk_operation);
  EXPECT_EQ(via_t->next->variant.field, y);
  EXPECT_EQ(f_skip_typerefs(type_pointed_to(via_t->type)), t);
  an_expr_node_ptr via_u = via_t->variant.operation.operands;
  ASSERT_EQ(via_u->kind, enk_operation);
  EXPECT_EQ(via_u->next->variant.field, t_member);
  EXPECT_EQ(f_skip_typerefs(type_pointed_to(via_u->type)), u);
  EXPECT_EQ(via_u->variant.operation.operands->kind, enk_variable);
  EXPECT_EQ(via_u->variant.operation.operands->next->variant.field, u_member);

  // The lvalue form has the type of the member itself, where the access above has a pointer to it.
  // Typerefs are skipped because the qualified int is wrapped in one.
  an_expr_node_ptr lvalue = make_member_lvalue_via_path(make_variable_node(p), &y_sym);
  EXPECT_EQ(f_skip_typerefs(lvalue->type), t_int());

  // A path that ends in the anonymous union object stops there.
  a_symbol object;
  std::memset(static_cast<void *>(&object), 0, sizeof object);
  object.kind = sk_variable;
  // Now the path goes y, t, u, object. The variable entry ends it as null did before: there are
  // again three selections and then the variable node p.
  u_sym.supplement.ptr = &object;
  an_expr_node_ptr r2 = make_member_access_via_path(make_variable_node(p), &y_sym);
  EXPECT_EQ(r2->variant.operation.operands->variant.operation.operands
                ->variant.operation.operands->kind, enk_variable);

  // An entry that is neither a field nor a variable is an internal error that ends the process.
  // EXPECT_DEATH runs the call in a child process, so the test itself goes on.
  bad.kind = sk_type;
  u_sym.supplement.ptr = &bad;
  EXPECT_DEATH(make_member_access_via_path(make_variable_node(p), &y_sym), "bad path entry kind");
}

// The same path during lowering selects the fields the lowering put in place of the
// anonymous members; in C++ a member of an anonymous class is no step of its own unless
// every step is asked for.
TEST_F(IlExprTest, MemberPathsFollowLoweredFieldsAndSkipAnonymousClassesInCpp) {
  a_type_ptr s = alloc_type(tk_struct), u = alloc_type(tk_union), t = alloc_type(tk_struct);
  // Only s gets a name. A class without one counts as anonymous here, which is why the owner types
  // matter: t_member belongs to the unnamed u and is skipped in C++, while u_member belongs to S
  // and is kept.
  s->source_corresp.name = "S";
  a_field_ptr u_member = alloc_field(), t_member = alloc_field(), y = alloc_field();
  a_field_ptr lowered_u = alloc_field();
  u_member->type = lowered_u->type = u;
  u_member->owner_type = lowered_u->owner_type = s;
  t_member->type = t;
  t_member->owner_type = u;  // u is unnamed: an anonymous member class
  y->type = t_int();
  y->owner_type = t;
  // Set for all rows, but it must take effect only while lowering is active. t_member has no
  // replacement and is selected as itself in the "C, lowering" row.
  u_member->lowered_replacement = lowered_u;
  a_symbol symbols[3];
  std::memset(static_cast<void *>(symbols), 0, sizeof symbols);
  a_symbol &u_sym = symbols[0], &t_sym = symbols[1], &y_sym = symbols[2];
  u_sym.kind = t_sym.kind = y_sym.kind = sk_field;
  u_sym.kind_data.field = u_member;
  t_sym.kind_data.field = t_member;
  y_sym.kind_data.field = y;
  y_sym.supplement.ptr = &t_sym;
  t_sym.supplement.ptr = &u_sym;
  a_variable_ptr p = var("p", make_pointer_type(s, 0));

  // The fields selected below the final one, outermost last.
  auto steps = [](an_expr_node_ptr r) {
    // Starts at the first operand of r, so the final selection of y is not in the list, and stops
    // at the variable node p. The field is read from the operand after the inner selection.
    std::vector<a_field_ptr> fields;
    for (an_expr_node_ptr n = r->variant.operation.operands; n->kind == enk_operation;
         n = n->variant.operation.operands)
      fields.push_back(n->variant.operation.operands->next->variant.field);
    return fields;
  };
  struct a_case {
    const char *text;
    int mode;
    bool lowering;
    bool keep_all;
    // In the order steps returns them, innermost member first.
    std::vector<a_field_ptr> expected;
  } cases[] = {
      {"C, parsing", lm_ansi_c, false, false, {t_member, u_member}},
      {"C, lowering", lm_ansi_c, true, false, {t_member, lowered_u}},
      {"C++, anonymous class skipped", lm_cplusplus, false, false, {u_member}},
      {"C++, keep all", lm_cplusplus, false, true, {t_member, u_member}},
      {"C++, lowering", lm_cplusplus, true, false, {lowered_u}},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    // The mode and the lowering state are globals that the path code reads, so they have to be set
    // before the nodes are built.
    language_mode = c.mode;
    il_lowering_active = c.lowering;
    // Each row needs a selection of its own, because the next call inserts the steps into r
    // itself. The path passed to it begins at t_sym and not y_sym, since y is already selected.
    an_expr_node_ptr r = make_field_access_node(make_variable_node(p), y);
    insert_intermediate_field_selections(r, &t_sym, c.keep_all);
    EXPECT_EQ(steps(r), c.expected);
  }
  // The last row leaves C++ mode and lowering switched on. The checks in the loop are not fatal,
  // so these resets are reached even when a row fails.
  il_lowering_active = false;
  language_mode = lm_ansi_c;
}

TEST_F(IlExprTest, CastsOnlyWhenTheTypeDiffers) {
  an_expr_node_ptr e = make_integer_constant_node(1, ik_int);
  // An explicitly signed int is no different type, so the same node comes back and no cast is
  // added.
  EXPECT_EQ(add_cast_if_needed(e, signed_integer_type(ik_int)), e);
  an_expr_node_ptr c = add_cast_if_needed(e, integer_type(ik_long));
  ASSERT_NE(c, e);
  EXPECT_EQ(c->variant.operation.kind, eok_cast);
  EXPECT_EQ(c->type, integer_type(ik_long));
}

// Three independent yes-or-no tests over one table. The classes overlap: eok_add_assign is
// compound and takes an lvalue, while eok_iassign takes an lvalue without being compound.
TEST_F(IlExprTest, OperatorClasses) {
  struct a_case {
    an_expr_operator_kind op;
    bool boolean_result, compound, takes_lvalue;
  };
  const a_case cases[] = {
      {eok_not, true, false, false},         {eok_eq, true, false, false},
      {eok_plt, true, false, false},         {eok_lor, true, false, false},
      {eok_add, false, false, false},        {eok_iassign, false, false, true},
      {eok_add_assign, false, true, true},   {eok_fixed_add_assign, false, true, true},
      {eok_post_incr, false, false, true},   {eok_points_to_field, false, false, true},
      {eok_dot_field, false, false, false},  {eok_va_arg, false, false, true},
      {eok_comma, false, false, false},
  };
  // The operator is printed as a number, since a failure would otherwise not say which row it
  // belongs to.
  for (const a_case &c : cases) {
    EXPECT_EQ(is_boolean_result_operator(c.op), c.boolean_result) << int(c.op);
    EXPECT_EQ(is_compound_assignment_operator(c.op), c.compound) << int(c.op);
    EXPECT_EQ(operator_takes_lvalue_operand(c.op), c.takes_lvalue) << int(c.op);
  }
  EXPECT_EQ(base_operator_of(166), eok_add);
  EXPECT_EQ(base_operator_of(175), eok_le);
  // An operator that is not derived from another comes back unchanged, so the function can be
  // called on any kind in this test without asking first.
  EXPECT_EQ(base_operator_of(eok_fadd), eok_fadd);
}

// Several tests of different strictness are put to the same small trees. They are not
// interchangeable: a volatile read, an assignment or a named variable passes some of them and
// fails others.
TEST_F(IlExprTest, SideEffects) {
  a_variable_ptr x = var("x", t_int());
  a_variable_ptr vol = var("vol", f_make_qualified_type(t_int(), TQ_VOLATILE));

  an_expr_node_ptr plain = make_variable_node(x);
  EXPECT_FALSE(expr_has_side_effects(plain, nullptr));
  an_expr_node_ptr volatile_read = make_variable_node(vol);
  EXPECT_TRUE(expr_has_side_effects(volatile_read, nullptr));
  // The same node as above: reading a volatile object is its only effect, so the variant that
  // ignores volatile finds none.
  EXPECT_FALSE(expr_has_side_effects_ignoring_volatile(volatile_read));

  an_expr_node_ptr target = make_variable_node(x);
  // The operands are linked by hand here: make_operation_node takes the head of a list, and the
  // value follows its target.
  target->next = make_integer_constant_node(1, ik_int);
  an_expr_node_ptr assignment = make_operation_node(eok_iassign, t_int(), target);
  EXPECT_TRUE(expr_has_side_effects(assignment, nullptr));
  // The assignment at the top is left out of account, and its operands, x and 1, have no effects
  // of their own.
  EXPECT_FALSE(expr_has_side_effects_beyond_assignment(assignment));

  an_expr_node_ptr inc_target = make_variable_node(x);
  an_expr_node_ptr increment = make_operation_node(eok_post_incr, t_int(), inc_target);
  EXPECT_TRUE(expr_has_side_effects(increment, nullptr));
  EXPECT_TRUE(expr_has_lasting_side_effects(increment, false));  // new nodes carry the mark
  // The mark has to come off both the operation and its operand before the increment stops
  // counting as lasting. Compare the check above, made on the same tree with the marks still on.
  increment->flags1 &= ~ENF1_MARKED;
  inc_target->flags1 &= ~ENF1_MARKED;
  EXPECT_FALSE(expr_has_lasting_side_effects(increment, false));

  // Starts as false so that the check below shows the call set it. An assume is reported through
  // this flag and not through the result; callers that pass null can't tell it from an expression
  // without effects.
  a_boolean special = false;
  an_expr_node_ptr assume = make_operation_node(eok_assume, void_type(), make_variable_node(x));
  EXPECT_FALSE(expr_has_side_effects(assume, &special));
  EXPECT_TRUE(special);

  // An error node counts as having effects, so code that asks before dropping an expression keeps
  // it.
  EXPECT_TRUE(expr_has_side_effects(make_error_node(), nullptr));
  EXPECT_FALSE(expr_is_side_effect_free(make_variable_node(x), true));  // named, though not volatile
  a_variable_ptr temp = var(nullptr, t_int());
  // With the flag set, an unnamed variable passes where the named x failed. With the flag off, the
  // named one passes too.
  EXPECT_TRUE(expr_is_side_effect_free(make_variable_node(temp), true));
  EXPECT_TRUE(expr_is_side_effect_free(make_variable_node(x), false));
}

TEST_F(IlExprTest, ConstantsBecomeReferenceNodesOrSharedConstants) {
  a_variable_ptr v = var("v", t_int());
  a_constant address;
  // Fills in the whole constant, which is not initialized before, and marks v as having its
  // address taken.
  make_variable_address_constant(v, &address, true);
  EXPECT_TRUE(v->address_taken);
  an_expr_node_ptr n = make_node_for_constant(&address);
  EXPECT_EQ(n->kind, enk_variable_address);
  EXPECT_EQ(n->variant.variable, v);
  // The address node used above names a variable and nothing else, so an address 4 bytes into v
  // has to stay a constant.
  address.variant.address.offset = 4;
  EXPECT_EQ(make_node_for_constant(&address)->kind, enk_constant);
  // Two separate nodes share one constant for the value 9, so changing a constant in place through
  // one node would change the other as well.
  EXPECT_EQ(make_integer_constant_node(9, ik_int)->variant.constant,
            make_integer_constant_node(9, ik_int)->variant.constant);
}

// The list function goes through the parameters in order and gives one new node for each, here 4
// and then 5. The parameter's own expression stays untouched and can serve the next call.
TEST_F(IlExprTest, DefaultArgumentsAreCopiedPerCall) {
  a_param_type_ptr first = alloc_param_type(t_int());
  first->has_default_arg = 1;
  first->default_arg_expr = make_integer_constant_node(4, ik_int);
  a_param_type_ptr second = alloc_param_type(t_int());
  second->has_default_arg = 1;
  second->default_arg_expr = make_integer_constant_node(5, ik_int);
  first->next = second;
  an_expr_node_ptr args = copy_default_arg_expr_list(alloc_routine(), first, false, false);
  ASSERT_NE(args, nullptr);
  EXPECT_NE(args, first->default_arg_expr);
  EXPECT_EQ(args->variant.constant, first->default_arg_expr->variant.constant);  // shared constant
  // The flag tells a copy made for a call from an argument written in the source.
  EXPECT_TRUE(args->flags3 & ENF3_COPIED_DEFAULT_ARG);
  ASSERT_NE(args->next, nullptr);
  EXPECT_EQ(integer_constant_bits(args->next->variant.constant), 5u);
  a_param_type_ptr none = alloc_param_type(t_int());
  // The two functions treat a parameter without a default differently: the single copy gives an
  // error node, while the list version takes it for an internal error and ends the process.
  EXPECT_EQ(copy_default_arg_expr(alloc_routine(), none, false, false)->kind, enk_error);
  EXPECT_DEATH(copy_default_arg_expr_list(alloc_routine(), none, false, false), "param has no default arg");
}

// A process that runs the front end again (a fuzz target) starts each run with no copy
// records left from the run before: their memory went with it.
TEST(IlExprRuns, ASecondRunCopiesDefaultArgumentsWithRecordsOfItsOwn) {
  // Two rounds are needed, as only the second can meet records left over from the first. Nothing
  // made in one round is kept for the next, because the release at the end takes its memory away.
  for (int run = 0; run < 2; ++run) {
    start_primary_unit();
    a_param_type_ptr param = alloc_param_type(t_int());
    param->has_default_arg = 1;
    param->default_arg_expr = make_integer_constant_node(7, ik_int);
    an_expr_node_ptr arg = copy_default_arg_expr(alloc_routine(), param, false, false);
    ASSERT_NE(arg, nullptr) << run;
    // Reading the value back, and not just testing for null, shows that the copy refers to a
    // constant of the current run.
    EXPECT_EQ(integer_constant_bits(arg->variant.constant), 7u) << run;
    release_front_end_run();
  }
}

TEST_F(IlExprTest, CompleteObjectTypeOfAnExpression) {
  a_type_ptr s = alloc_type(tk_struct);
  a_field_ptr f = alloc_field();
  f->type = t_int();
  a_variable_ptr v = var("v", s);
  // Selects a member through the address of v, so the expression points to an int inside a
  // complete object of type S.
  an_expr_node_ptr member = make_field_access_node(make_variable_address_node(v), f);
  EXPECT_EQ(node_complete_object_type(member, false), s);  // through the field selection
  an_expr_node_ptr as_void = make_cast_node(make_variable_address_node(v), make_pointer_type(void_type(), 0));
  EXPECT_EQ(node_complete_object_type(as_void, false), nullptr);  // another object type
  // A routine is no object, so its address has no complete object type either.
  EXPECT_EQ(node_complete_object_type(make_routine_address_node(alloc_routine(), false), false), nullptr);
}

// The assignment operator follows from the target's type: eok_iassign for an int and eok_passign
// for a pointer.
TEST_F(IlExprTest, AssignmentStatements) {
  a_variable_ptr x = var("x", t_int());
  a_variable_ptr p = var("p", make_pointer_type(t_int(), 0));
  struct a_case {
    an_expr_node_ptr target, value;
    an_expr_operator_kind op;
  };
  const a_case cases[] = {
      {make_variable_node(x), make_integer_constant_node(3, ik_int), eok_iassign},
      {make_variable_node(p), make_variable_node(p), eok_passign},
  };
  for (const a_case &c : cases) {
    a_statement_ptr s = make_assignment_statement(c.target, c.value);
    EXPECT_EQ(s->kind, stmk_expr);
    EXPECT_EQ(s->expr->variant.operation.kind, c.op);
    // The target node itself becomes the first operand, not a copy, so it must not be used in
    // another tree afterwards.
    EXPECT_EQ(s->expr->variant.operation.operands, c.target);
    // Nothing reads the value of an expression statement, so the assignment comes out already
    // marked.
    EXPECT_TRUE(result_is_not_used(s->expr));
  }
  // Stands for *p = x: the first argument is the address and the second the value. The operator is
  // eok_indirect_struct_assign even though the object is an int, and the type is the one p points
  // to.
  a_statement_ptr indirect = make_indirect_assignment_statement(make_variable_node(p), make_variable_node(x));
  EXPECT_EQ(indirect->expr->variant.operation.kind, eok_indirect_struct_assign);
  EXPECT_EQ(indirect->expr->type, t_int());
}

// An initializer that is dropped may still have effects to keep. They are put in front of another
// expression with a comma, so that they run first and the value stays that of the target.
TEST_F(IlExprTest, InitializerSideEffectsGoInFront) {
  a_type_ptr i = t_int();
  a_variable_ptr x = var("x", i);
  a_dynamic_init_ptr with_effect = alloc_dynamic_init(dik_expression);
  with_effect->variant.expr = op(eok_post_incr, i, {make_variable_node(x)});
  a_dynamic_init_ptr target = alloc_dynamic_init(dik_expression);
  an_expr_node_ptr value = make_variable_node(x);
  target->variant.expr = value;
  // The place to change is given either as an initializer, as here, or as the address of an
  // expression pointer, as in the second call; the other argument is null.
  prepend_initializer_side_effects(nullptr, with_effect, nullptr, target);
  ASSERT_EQ(target->variant.expr->kind, enk_operation);
  EXPECT_EQ(target->variant.expr->variant.operation.kind, eok_comma);
  // The x++ node is moved into the comma and not copied, so from here on it belongs to the
  // target's tree.
  EXPECT_EQ(target->variant.expr->variant.operation.operands, with_effect->variant.expr);
  EXPECT_EQ(target->variant.expr->variant.operation.operands->next, value);

  a_dynamic_init_ptr pure = alloc_dynamic_init(dik_expression);
  pure->variant.expr = make_variable_node(x);
  // A variable of its own, since the call gets its address and could replace what it holds.
  an_expr_node_ptr slot = value;
  prepend_initializer_side_effects(nullptr, pure, &slot, nullptr);
  EXPECT_EQ(slot, value);  // nothing to prepend
}

TEST_F(IlExprTest, UnsequencedModificationsAndAccesses) {
  a_type_ptr i = t_int();
  a_variable_ptr x = var("x", i), n = var("i", i);
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = i;
  array->variant.array.number_of_elements = 4;
  // Works from the element type and the count, so both have to be set before it.
  set_type_size(array);
  a_variable_ptr a = var("a", array);
  // Makes a new node at each use, because op relinks its operands and one node for x can't stand
  // in two places of a tree.
  auto vx = [&] { return make_variable_node(x); };
  auto one = [] { return make_integer_constant_node(1, ik_int); };
  struct a_case {
    const char *text;
    an_expr_node_ptr expr;
    bool violates;
  };
  // Only a modification that is unsequenced with another access to the same variable violates. x++
  // + x does, x + x only reads, and in x = x + 1 the read serves to compute the value stored.
  const a_case cases[] = {
      {"x = x++", op(eok_iassign, i, {vx(), op(eok_post_incr, i, {vx()})}), true},
      {"x = (x, 1)", op(eok_iassign, i, {vx(), op(eok_comma, i, {vx(), one()})}), false},
      {"x = x + 1", op(eok_iassign, i, {vx(), op(eok_add, i, {vx(), one()})}), false},
      {"a[i] = i",
       op(eok_iassign, i,
          {op(eok_subscript, i, {make_variable_address_node(a), make_variable_node(n)}), make_variable_node(n)}),
       false},
      {"x++ + x", op(eok_add, i, {op(eok_post_incr, i, {vx()}), vx()}), true},
      {"x + x", op(eok_add, i, {vx(), vx()}), false},
  };
  int reported = 0;
  static int *counter;
  // The hook's lambda captures nothing, so it reaches the local count through a static pointer,
  // which needs no capture.
  counter = &reported;
  report_misra2012_rule_hook = [](int section, int rule) {
    if (section == 13 && rule == 2) ++*counter;
  };
  int expected_reports = 0;
  for (const a_case &c : cases) {
    EXPECT_EQ(check_unsequenced_side_effects(c.expr), c.violates) << c.text;
    // Adds 1 for each violating row, so the table leads to 2 expected reports.
    expected_reports += c.violates;
  }
  // Must be taken out before the test returns: the hook would otherwise write through a pointer to
  // a local that no longer exists.
  report_misra2012_rule_hook = nullptr;
  // The exact total shows that a violation is reported once and not again for each operand or
  // level of the tree.
  EXPECT_EQ(reported, expected_reports);
}

// The character classification functions accept the values of unsigned char, 0 to 255, and EOF.
// The check judges from the form of the expression whether its value stays among them.
TEST_F(IlExprTest, CharacterClassificationArguments) {
  a_variable_ptr c = var("c", integer_type(ik_char));
  a_variable_ptr u = var("u", integer_type(ik_unsigned_char));
  a_type_ptr i = t_int();
  struct a_case {
    const char *text;
    an_expr_node_ptr expr;
    bool holds;
  };
  // u - 1 holds because it lies between -1 and 254, and u == 3 because it is 0 or 1. (int)c & 0x7f
  // fails although the mask leaves only 0 to 127: the plain char under it is enough to reject it,
  // whereas the same mask over u holds.
  const a_case cases[] = {
      {"(int)(unsigned char)c",
       make_cast_node(make_cast_node(make_variable_node(c), integer_type(ik_unsigned_char)), i), true},
      {"(int)c", make_cast_node(make_variable_node(c), i), false},
      {"(int)u", make_cast_node(make_variable_node(u), i), true},
      {"-1 (EOF)", make_integer_constant_node(-1, ik_int), true},
      {"256", make_integer_constant_node(256, ik_int), false},
      {"u - 1", op(eok_subtract, i, {make_cast_node(make_variable_node(u), i), make_integer_constant_node(1, ik_int)}),
       true},
      {"(int)c & 0x7f", op(eok_and, i, {make_cast_node(make_variable_node(c), i), make_integer_constant_node(0x7f, ik_int)}),
       false},
      {"(int)u & 0x7f", op(eok_and, i, {make_cast_node(make_variable_node(u), i), make_integer_constant_node(0x7f, ik_int)}),
       true},
      {"u == 3", op(eok_eq, i, {make_cast_node(make_variable_node(u), i), make_integer_constant_node(3, ik_int)}), true},
  };
  for (const a_case &k : cases) EXPECT_EQ(expr_uses_value(k.expr, 0), k.holds) << k.text;
}

}  // namespace
