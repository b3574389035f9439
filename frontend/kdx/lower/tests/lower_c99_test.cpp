// The C-mode lowering of routine bodies over hand-built IL: the IL before and after for
// _Bool conversions and controlling expressions, declarations moved out of for loops,
// inline assembler bodies replaced by _builtin_asm calls with the bytes of the side file,
// and the conditions under which nothing is lowered.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>
#include <sstream>
#include <string>

#include "il_test_support.h"
#include "constants.h"
#include "expr_nodes.h"
#include "lower_il.h"
#include "stubs.h"
#include "fe_run.h"

namespace {

// Each test builds its IL by hand, lowers it and compares the nodes. The switches the lowering
// reads are globals that single tests change, so the fixture sets them again before each test.
class LowerC : public IlTest {
 protected:
  void SetUp() override {
    IlTest::SetUp();
    // The base class has to come first, since the helpers below need its file scope. The two
    // assignments undo what an earlier test may have left, such as suppress_il_lowering = 1 or cif
    // = 0.
    lower_il_unit_init();
    suppress_il_lowering = 0;
    cif = 1;
  }
  // Tests point inl_asm_file at the characters of a local std::string, which is gone once the test
  // body returns, so the pointer must not survive into the next test.
  void TearDown() override { inl_asm_file = nullptr; }
  a_type_ptr int_type() { return integer_type(ik_int); }
  a_variable_ptr variable(const char *name, a_type_ptr type) {
    a_variable_ptr v = alloc_variable(sc_unspecified);
    v->type = type;
    // Only the pointer is stored, so the name must outlive the variable entry; the callers pass
    // string literals.
    v->source_corresp.name = name;
    add_to_variables_list_of_scope(v, il_header.file_scope);
    return v;
  }
  // A routine body in its own region: make_body builds the statements of the outermost
  // block while that region is current.
  template <typename F> a_routine_ptr define(const char *name, F make_body) {
    // The routine entry is allocated and listed while the caller's region is current; only what
    // follows new_il_region belongs to the body. make_body must therefore allocate its nodes
    // inside the callback and return the first statement of a list linked through next.
    a_routine_ptr r = alloc_routine();
    r->source_corresp.name = name;
    r->type = make_routine_type_with_params(void_type(), nullptr, nullptr, nullptr, nullptr);
    add_to_routines_list_of_scope(r, il_header.file_scope);
    a_region_number file_region = curr_il_region_number;
    an_il_scope_ptr body = new_il_region(sck_function, ++scope_number, r);
    a_statement_ptr block = alloc_statement(stmk_block);
    block->variant.block.statements = make_body();
    body->block_statement = block;
    // Without this, entries allocated after define, including the next routine, would land in this
    // body's region.
    set_current_region(file_region);
    return r;
  }
  // Looks the body up through the region table again instead of keeping a pointer, so a test sees
  // the statement list as the lowering left it.
  a_statement_ptr body_of(a_routine_ptr r) {
    return region_il_scope_table[r->memory_region]->block_statement->variant.block.statements;
  }
  // Incremented before use, so the first body gets scope number 2 and no two bodies of a test
  // share one.
  unsigned long scope_number = 1;
};

// Renders an expression as prefix text for comparison. Operators appear as their enumerator
// numbers, so the expected strings depend on the order of that enumeration: eok_cast_to_bool over
// x gives "op13(x)". Constants print without their value and unnamed variables as "tmp", so a test
// that cares about either must look at the node itself.
std::string op_text(an_expr_node_ptr e) {
  switch (e->kind) {
  case enk_variable:
    return e->variant.variable->source_corresp.name != nullptr ? e->variant.variable->source_corresp.name : "tmp";
  case enk_constant:
    return "const";
  case enk_routine_address:
    return std::string("@") + e->variant.routine->source_corresp.name;
  case enk_variable_address:
    return std::string("&") + (e->variant.variable->source_corresp.name != nullptr
                                   ? e->variant.variable->source_corresp.name : "tmp");
  case enk_operation: {
    std::string text = "op" + std::to_string(e->variant.operation.kind) + "(";
    // Operands form a list through next, so the same loop serves unary operators, binary operators
    // and calls, where the callee comes first.
    for (an_expr_node_ptr o = e->variant.operation.operands; o != nullptr; o = o->next)
      text += op_text(o) + (o->next != nullptr ? "," : "");
    return text + ")";
  }
  default:
    return "kind" + std::to_string(e->kind);
  }
}

TEST_F(LowerC, BoolConversionsAndControllingExpressionsBecomeComparisons) {
  a_variable_ptr x = variable("x", int_type());
  an_expr_node_ptr conversion = nullptr, condition = nullptr, compared = nullptr;
  a_routine_ptr f = define("f", [&] {
    conversion = make_operation_node(eok_cast_to_bool, bool_type(), make_variable_node(x));
    a_statement_ptr first = make_expr_statement(conversion);
    condition = make_variable_node(x);
    a_statement_ptr branch = alloc_statement(stmk_if);
    branch->expr = condition;
    an_expr_node_ptr left = make_variable_node(x);
    // make_operation_node gets only the head of the operand list, so the second operand has to be
    // linked to the first.
    left->next = make_integer_value_node(1, ik_int);
    compared = make_operation_node(eok_gt, int_type(), left);
    a_statement_ptr loop = alloc_statement(stmk_while);
    loop->expr = compared;
    first->next = branch;
    branch->next = loop;
    return first;
  });
  // Checked before lowering as well, so that the later expectations prove a change and not merely
  // the shape the builders produced.
  EXPECT_EQ(op_text(conversion), "op13(x)");
  EXPECT_EQ(op_text(condition), "x");
  lower_il_of_unit(f->memory_region);
  // The nodes keep their identity: the statements still point at them.
  EXPECT_EQ(body_of(f)->expr, conversion);
  // The node that was the cast is now op6 around a comparison with a constant, and it still has
  // type _Bool. The plain variable node of the if condition likewise turns into the comparison
  // itself, with x moved to an operand.
  EXPECT_EQ(op_text(conversion), "op6(op39(x,const))");
  EXPECT_EQ(conversion->type, bool_type());
  EXPECT_EQ(op_text(condition), "op39(x,const)");
  EXPECT_EQ(op_text(compared), "op40(x,const)");   // already a truth value
}

TEST_F(LowerC, ADeclarationInAForLoopMovesInFrontOfTheLoop) {
  a_variable_ptr i = variable("i", int_type());
  a_statement_ptr loop = nullptr, init = nullptr;
  a_routine_ptr f = define("f", [&] {
    loop = alloc_statement(stmk_for);
    init = alloc_statement(stmk_init);
    a_dynamic_init_ptr d = alloc_dynamic_init(dik_expression);
    d->variable = i;
    d->variant.expr = make_integer_value_node(0, ik_int);
    init->variant.init.dynamic_init = d;
    loop->variant.for_loop.extra_info->init_statement = init;
    loop->expr = make_variable_node(i);
    loop->variant.for_loop.body = alloc_statement(stmk_empty);
    return loop;
  });
  lower_il_of_unit(f->memory_region);
  a_statement_ptr first = body_of(f);
  // The old for node is rewritten as the block, so pointers to it stay usable but now reach the
  // block. The loop lives on in another node, the one that follows the declaration.
  ASSERT_EQ(first, loop);                          // the for statement's place holds a block
  ASSERT_EQ(first->kind, stmk_block);
  a_statement_ptr inner = first->variant.block.statements;
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner, init);
  ASSERT_NE(inner->next, nullptr);
  EXPECT_EQ(inner->next->kind, stmk_for);
  // The link must be cleared, or the declaration would be reached twice, from the block and from
  // the loop.
  EXPECT_EQ(inner->next->variant.for_loop.extra_info->init_statement, nullptr);
  EXPECT_EQ(op_text(inner->next->expr), "op39(i,const)");   // the condition as a truth value
}

// Complex operations and conversions become calls of the runtime's routines, each routine
// declared once per unit; imaginary products become negated floating products; a real
// plus an imaginary value fills a complex temporary.
TEST_F(LowerC, ComplexOperationsAndConversionsBecomeRuntimeCalls) {
  a_type_ptr cd = complex_type(fk_double), cf = complex_type(fk_float), id = imaginary_type(fk_double);
  a_type_ptr dbl = float_type(fk_double);
  a_variable_ptr a = variable("a", cd), b = variable("b", cd), p = variable("p", cf), q = variable("q", cf);
  a_variable_ptr x = variable("x", dbl), y = variable("y", id), y2 = variable("y2", id), i = variable("i", int_type());
  // Collects the expressions in the order they are built; the indexes in the expectations below
  // follow that order, so a new case belongs at the end.
  std::vector<an_expr_node_ptr> nodes;
  auto binary = [&](an_expr_operator_kind op, a_type_ptr type, a_variable_ptr l, a_variable_ptr r) {
    an_expr_node_ptr left = make_variable_node(l);
    left->next = make_variable_node(r);
    nodes.push_back(make_operation_node(op, type, left));
    return nodes.back();
  };
  auto cast = [&](a_variable_ptr v, a_type_ptr type) {
    nodes.push_back(make_cast_node(make_variable_node(v), type));
    return nodes.back();
  };
  a_routine_ptr f = define("f", [&] {
    binary(eok_cadd, cd, a, b);
    // The same operation a second time, with its operands swapped, shows that the runtime routine
    // is reused and that operand order is kept.
    binary(eok_cadd, cd, b, a);
    binary(eok_ceq, int_type(), p, q);
    cast(p, complex_type(fk_long_double));
    cast(a, float_type(fk_float));
    cast(i, cd);
    cast(y, dbl);
    binary(eok_imag_multiply_imag, dbl, y, y2);
    binary(eok_real_divide_imag, id, x, y);
    binary(eok_real_add_imag, cd, x, y);
    binary(eok_imag_subtract_real, cd, y, x);
    a_statement_ptr first = nullptr, last = nullptr;
    for (an_expr_node_ptr n : nodes) {
      // One statement per expression, appended at the tail, because the lowering finds the
      // expressions only through the body's statement list.
      a_statement_ptr s = make_expr_statement(n);
      (last == nullptr ? first : last->next) = s;
      last = s;
    }
    return first;
  });
  lower_il_of_unit(f->memory_region);
  EXPECT_EQ(op_text(nodes[0]), "op153(@__c99_complex_double_add,a,b)");
  EXPECT_EQ(op_text(nodes[1]), "op153(@__c99_complex_double_add,b,a)");
  EXPECT_EQ(nodes[0]->variant.operation.operands->variant.routine,
            nodes[1]->variant.operation.operands->variant.routine);   // declared once
  EXPECT_EQ(op_text(nodes[2]), "op153(@__c99_complex_float_eq,p,q)");
  EXPECT_EQ(nodes[2]->type, int_type());
  EXPECT_EQ(op_text(nodes[3]), "op153(@__c99_cfloat_to_clong_double,p)");
  // The runtime routine yields a double, and the outer op6 narrows it to the float that was asked
  // for. The next case is the reverse: the int becomes a double first, then the routine makes it
  // complex.
  EXPECT_EQ(op_text(nodes[4]), "op6(op153(@__c99_cdouble_to_double,a))");
  EXPECT_EQ(op_text(nodes[5]), "op153(@__c99_double_to_cdouble,op6(i))");
  EXPECT_EQ(op_text(nodes[6]), "op146(y,const)");       // evaluated, then zero
  // The square of i is -1, so the product of two imaginary values is the negated product of their
  // parts: 2i * 3i = -6. Dividing a real by an imaginary also changes the sign: 6 / 2i = -3i.
  EXPECT_EQ(op_text(nodes[7]), "op3(op62(y,y2))");
  EXPECT_EQ(op_text(nodes[8]), "op3(op63(x,y))");
  // Read from the inside: x is stored in the first element of the temporary, y in the second, and
  // the temporary is the value of the whole sequence. For x = 1 and y = 2 it holds {1, 2}.
  EXPECT_EQ(op_text(nodes[9]), "op146(op146(op72(op0(op6(op132(op6(&tmp),kind5))),x),"
                               "op72(op131(op6(op132(op6(&tmp),kind5)),const),y)),tmp)");
  // The left operand is still stored first, so y goes to the second element before the negated x
  // goes to the first. For y = 2 and x = 1 the temporary holds {-1, 2}.
  EXPECT_EQ(op_text(nodes[10]), "op146(op146(op72(op131(op6(op132(op6(&tmp),kind5)),const),y),"
                                "op72(op0(op6(op132(op6(&tmp),kind5))),op3(x))),tmp)");
  // At the end of the file scope the types become typedefs of their representations.
  name_lowered_c99_types();
  // The type entry itself changes kind, so every node that already points at it sees the typedef.
  // This has to come after the bodies are lowered, while the complex kinds can still be told
  // apart.
  ASSERT_EQ(cd->kind, tk_typeref);
  EXPECT_STREQ(cd->source_corresp.name, "_Complex_double");
  a_type_ptr s = cd->variant.typeref.type;
  ASSERT_EQ(s->kind, tk_struct);
  EXPECT_STREQ(s->variant.class_struct_union.field_list->source_corresp.name, "_Vals");
  EXPECT_EQ(s->size, 2 * dbl->size);
  ASSERT_EQ(id->kind, tk_typeref);
  EXPECT_STREQ(id->source_corresp.name, "_Imaginary_double");
  // An imaginary value needs just one number, so its typedef names plain double and no structure.
  EXPECT_EQ(id->variant.typeref.type, dbl);
}

TEST_F(LowerC, AComplexConstantBecomesTheAggregateOfItsStructure) {
  a_constant_ptr c = alloc_constant(ck_complex);
  c->type = complex_type(fk_double);
  static a_float_value parts[2];
  double one = 1.0, two = 2.0;
  // The parts are held as raw bytes, so the values are copied in, and copied out again below,
  // rather than assigned.
  std::memcpy(parts[0].bytes, &one, sizeof one);
  std::memcpy(parts[1].bytes, &two, sizeof two);
  c->variant.complex_value = parts;
  lower_c99_constant(c);
  ASSERT_EQ(c->kind, ck_aggregate);
  // There are two levels of braces: the outer aggregate stands for the structure with its single
  // member, the inner one for that member's real and imaginary parts, giving {{1.0, 2.0}}.
  a_constant_ptr vals = c->variant.aggregate.first;
  ASSERT_NE(vals, nullptr);
  EXPECT_EQ(vals->next, nullptr);
  ASSERT_EQ(vals->kind, ck_aggregate);
  a_constant_ptr re = vals->variant.aggregate.first;
  ASSERT_NE(re, nullptr);
  ASSERT_NE(re->next, nullptr);
  double got[2];
  std::memcpy(&got[0], re->variant.float_value.bytes, sizeof got[0]);
  std::memcpy(&got[1], re->next->variant.float_value.bytes, sizeof got[1]);
  EXPECT_EQ(got[0], 1.0);
  EXPECT_EQ(got[1], 2.0);
}

a_statement_ptr asm_statement(const char *text) {
  a_statement_ptr s = alloc_statement(stmk_asm_text);
  s->variant.asm_text.text = text;
  return s;
}

TEST_F(LowerC, InlineAssemblerBodiesGoToTheSideFileAndBecomeCalls) {
  a_scratch_folder dir;
  std::string path = dir.file("t.asl");
  inl_asm_file = path.c_str();
  a_statement_ptr s1 = nullptr, s2 = nullptr;
  a_routine_ptr f1 = define("f1", [&] { return s1 = asm_statement(" nop\n"); });
  a_routine_ptr f2 = define("f2", [&] { return s2 = asm_statement(" nop\n nop\n"); });
  // Offsets are handed out in the order of lowering, so f1 has to go first for the values expected
  // below.
  lower_il_of_unit(f1->memory_region);
  lower_il_of_unit(f2->memory_region);
  for (a_statement_ptr s : {s1, s2}) {
    ASSERT_EQ(s->kind, stmk_block);
    a_statement_ptr call_stmt = s->variant.block.statements;
    ASSERT_NE(call_stmt, nullptr);
    EXPECT_EQ(call_stmt->next, nullptr);
    an_expr_node_ptr call = call_stmt->expr;
    ASSERT_EQ(call->kind, enk_operation);
    EXPECT_EQ(call->variant.operation.kind, eok_call);
    EXPECT_TRUE(call->flags2 & ENF2_RESULT_NOT_USED);
    an_expr_node_ptr callee = call->variant.operation.operands;
    ASSERT_EQ(callee->kind, enk_routine_address);
    EXPECT_STREQ(callee->variant.routine->source_corresp.name, "_builtin_asm");
  }
  an_expr_node_ptr c1 = s1->variant.block.statements->expr->variant.operation.operands;
  an_expr_node_ptr c2 = s2->variant.block.statements->expr->variant.operation.operands;
  EXPECT_EQ(c1->variant.routine, c2->variant.routine);   // one routine entry per unit
  // The callee node carries the offset of the body's record in the side file. The first record
  // takes 4 length bytes and 5 of text, so the second starts at 9.
  EXPECT_EQ(c1->extra_word, 0u);
  EXPECT_EQ(c2->extra_word, 4u + 5u);
  EXPECT_FALSE(file_exists(path));          // put in place only at the end of the run
  close_inline_asm_file();
  std::string bytes = read_file_text(path);
  // Each record is a four-byte length, low byte first, followed by the text without a terminating
  // null. The explicit size is needed because the zero bytes would otherwise end the literal
  // early.
  EXPECT_EQ(bytes, std::string("\x05\0\0\0 nop\n\x0a\0\0\0 nop\n nop\n", 4 + 5 + 4 + 10));
}

TEST_F(LowerC, WithoutCifOrWithoutTheOptionNothingIsWritten) {
  a_scratch_folder dir;
  std::string path = dir.file("t.asl");
  a_statement_ptr s = nullptr;
  cif = 0;
  inl_asm_file = path.c_str();
  a_routine_ptr f = define("f", [&] { return s = asm_statement("nop"); });
  lower_il_of_unit(f->memory_region);
  EXPECT_EQ(s->kind, stmk_asm_text);
  // Closing with nothing recorded must not leave an empty file behind.
  close_inline_asm_file();
  EXPECT_FALSE(file_exists(path));

  // With "cif" but without "inl_asm" the body is dropped and the call carries offset 0.
  cif = 1;
  inl_asm_file = nullptr;
  a_routine_ptr g = define("g", [&] { return s = asm_statement("nop"); });
  lower_il_of_unit(g->memory_region);
  ASSERT_EQ(s->kind, stmk_block);
  EXPECT_EQ(s->variant.block.statements->expr->variant.operation.operands->extra_word, 0u);
}

TEST_F(LowerC, AnUnwritableSideFileIsCatastropheOneSixtyThree) {
  inl_asm_file = "/nonexistent-dir/x.asl";
  a_routine_ptr f = define("f", [&] { return asm_statement("nop"); });
  // The statement runs in a child process, which has to end with status 3. Only the lowering is
  // inside it, so the failure must come when the body is recorded and not when the file is closed.
  EXPECT_EXIT(lower_il_of_unit(f->memory_region), ::testing::ExitedWithCode(3),
              "F0520163:.*/nonexistent-dir/x.asl");
}

TEST_F(LowerC, NothingIsLoweredAfterAnErrorOrWithoutCodeGeneration) {
  a_variable_ptr x = variable("x", int_type());
  an_expr_node_ptr conversion = nullptr;
  a_routine_ptr f = define("f", [&] {
    conversion = make_operation_node(eok_cast_to_bool, bool_type(), make_variable_node(x));
    return make_expr_statement(conversion);
  });
  // Set after the body is built, so the IL is the same as in the first test and the flag alone
  // keeps the cast as op13.
  suppress_il_lowering = 1;
  lower_il_of_unit(f->memory_region);
  EXPECT_EQ(op_text(conversion), "op13(x)");
}

// A section operator's string under "cif" becomes the address of an external void
// variable named by the operator text; other families' rules aside, ZM16 makes it far.
TEST_F(LowerC, SectionAddressConstantsBecomeExternalVariables) {
  auto section_constant = [](const char *text, a_byte op) {
    a_constant_ptr string = alloc_constant(ck_string);
    // The length counts the terminating null, as for a string literal in the source.
    make_string_constant(string, 0, text, std::strlen(text) + 1);
    a_constant_ptr address = alloc_constant(ck_address);
    make_constant_address_constant(string, address);
    address->type = make_pointer_type(void_type(), 0);
    address->variant.address.section_operator = op;
    // Operator 3 alone gets a nonzero offset, so the check below can tell a kept offset from one
    // reset to 0.
    address->variant.address.offset = op == 3 ? 1 : 0;
    return address;
  };
  struct {
    const char *text;
    a_byte op;
    a_target_family family;
  } cases[] = {{"#topdata", 1, tf_vt}, {"#endR_1", 2, tf_vt}, {"#size$s", 3, tf_vt}, {"#top.text@1", 1, tf_zm16}};
  for (const auto &c : cases) {
    // The family decides whether the new variable is far, so it is set before each constant is
    // lowered and put back after the loop.
    target_family = c.family;
    a_constant_ptr constant = section_constant(c.text, c.op);
    lower_c99_constant(constant);
    ASSERT_EQ(constant->variant.address.kind, abk_variable) << c.text;
    a_variable_ptr v = constant->variant.address.entity.variable;
    EXPECT_STREQ(v->source_corresp.name, c.text);
    EXPECT_EQ(v->storage_class, sc_extern) << c.text;
    EXPECT_EQ(v->source_corresp.name_linkage, nlk_c) << c.text;
    EXPECT_TRUE(is_void_type(v->type)) << c.text;
    EXPECT_EQ((get_type_qualifiers_with_near_far(v->type) & TQ_FAR) != 0, c.family == tf_zm16) << c.text;
    // The offset and the type of the constant stay; the variable is on the file scope.
    EXPECT_EQ(constant->variant.address.offset, c.op == 3 ? 1 : 0) << c.text;
    EXPECT_EQ(constant->variant.address.section_operator, c.op) << c.text;
    bool listed = false;
    // Searches by identity, not by name, to show that the very variable the constant refers to is
    // the one on the list.
    for (a_variable_ptr f = il_header.file_scope->variables; f != nullptr; f = f->next)
      listed = listed || f == v;
    EXPECT_TRUE(listed) << c.text;
  }
  target_family = tf_qk500;
  // Without "cif" the string stays.
  cif = 0;
  a_constant_ptr plain = section_constant("data", 1);
  lower_c99_constant(plain);
  EXPECT_EQ(plain->variant.address.kind, abk_constant);
}

} // namespace
