// Constant sharing, the constant hash, constant comparison and constant copies.
#include <cstring>

#include "constants.h"
#include "expr_nodes.h"
#include "fe_init.h"
#include "ms_modifiers.h"
#include "types.h"
#include "il_copy.h"
#include "symbol_tbl.h"
#include "il_test_support.h"

namespace {

using IlConstantsTest = IlTest;

a_constant int_constant(long long value, an_integer_kind kind = ik_int) {
  a_constant c;
  make_integer_constant(&c, value, kind);
  return c;
}

// The length counts the terminating zero, so callers pass 4 for "abc". The 0 selects narrow
// characters; StringToAggregate passes 1 for a wide string.
a_constant string_constant(const char *bytes, size_t length) {
  a_constant c;
  make_string_constant(&c, 0, bytes, length);
  return c;
}

TEST_F(IlConstantsTest, HashOfAStringConstant) {
  a_constant abc = string_constant("abc", 4);
  EXPECT_EQ(hash_constant(&abc), 122187978u);
}

TEST_F(IlConstantsTest, HashByKind) {
  a_constant five = int_constant(5);
  EXPECT_EQ(hash_constant(&five), 5u);
  a_constant minus_one = int_constant(-1);
  // Only the low 32 bits show in the expected value, so -1 hashes to all ones.
  EXPECT_EQ(hash_constant(&minus_one), 0xFFFFFFFFu);
  a_constant error;
  set_error_constant(&error);
  EXPECT_EQ(hash_constant(&error), 200u);
  a_variable_ptr v = alloc_variable(sc_static);
  v->type = integer_type(ik_int);
  v->source_corresp.name = "v";
  a_constant address;
  make_variable_address_constant(v, &address, false);
  address.variant.address.offset = 8;
  // The offset is added into the hash, so addresses at different offsets in one variable get
  // different hashes.
  EXPECT_EQ(hash_constant(&address), 118u + 1000 + 8);  // name hash of "v" is 'v'
}

TEST_F(IlConstantsTest, EqualConstantsShareOneFileScopeEntry) {
  a_constant a = int_constant(5), b = int_constant(5), c = int_constant(5, ik_long), d = int_constant(6);
  // The first request creates the entry. Later requests with an equal constant must return this
  // very pointer, so identity is what the test compares.
  a_constant_ptr shared = alloc_shareable_constant(&a);
  EXPECT_TRUE(il_entry_in_file_scope(shared));
  EXPECT_EQ(alloc_shareable_constant(&b), shared);
  // The value is also 5 and both kinds have the same range on the target, but the type takes part
  // in the comparison. Merging the two would give one user a constant of the wrong type.
  EXPECT_NE(alloc_shareable_constant(&c), shared);  // another type
  EXPECT_NE(alloc_shareable_constant(&d), shared);
  // Sharing works from a routine body too, into file-scope memory.
  new_il_region(sck_function, 2, alloc_routine());
  EXPECT_EQ(alloc_shareable_constant(&b), shared);
}

TEST_F(IlConstantsTest, StringsAreSharedOnlyWithMergeString) {
  a_constant s1 = string_constant("hi", 3), s2 = string_constant("hi", 3);
  // With the option not yet set, two strings with equal bytes keep separate entries and so
  // separate identities.
  EXPECT_NE(alloc_shareable_constant(&s1), alloc_shareable_constant(&s2));
  merge_string = 1;
  EXPECT_EQ(alloc_shareable_constant(&s1), alloc_shareable_constant(&s2));
}

TEST_F(IlConstantsTest, LabelAddressesShareTheRoutineTable) {
  new_il_region(sck_function, 2, alloc_routine());
  // The test opens the routine scope by hand, and closes it again below after the routine's table
  // has been released.
  routine_scope_is_open = true;
  a_label_ptr label = alloc_label();
  label->source_corresp.name = "L";
  a_constant a, b;
  make_label_address_constant(label, &a);
  make_label_address_constant(label, &b);
  a_constant_ptr shared = alloc_shareable_constant(&a);
  // A label belongs to one routine, so the shared entry must not outlive it in file-scope memory.
  // Sharing still works, but within the routine.
  EXPECT_FALSE(il_entry_in_file_scope(shared));
  EXPECT_EQ(alloc_shareable_constant(&b), shared);
  release_routine_constant_table();
  routine_scope_is_open = false;
  EXPECT_EQ(curr_routine_constant_table, nullptr);
}

TEST_F(IlConstantsTest, StringToAggregate) {
  a_constant ab = string_constant("ab", 3);
  // The constant is converted in place: the same object changes kind and then heads a list with
  // one constant per character, the terminating zero included.
  string_constant_to_aggregate(&ab);
  ASSERT_EQ(ab.kind, ck_aggregate);
  long long expected[] = {'a', 'b', 0};
  int i = 0;
  for (a_constant_ptr e = ab.variant.aggregate.first; e != nullptr; e = e->next, i++) {
    // Stops an overlong list before it indexes past expected. The count after the loop catches a
    // list that is too short.
    ASSERT_LT(i, 3);
    EXPECT_EQ(static_cast<long long>(integer_constant_bits(e)), expected[i]);
    EXPECT_EQ(e->type, integer_type(ik_char));
  }
  EXPECT_EQ(i, 3);
  // Wide strings take their elements in target byte order (little-endian on QK500).
  a_constant w;
  make_string_constant(&w, 1, "\x34\x12\0\0", 4);
  string_constant_to_aggregate(&w);
  // The byte 0x34 comes first and is the low one, 0x12 is the next, which gives 0x1234.
  EXPECT_EQ(integer_constant_bits(w.variant.aggregate.first), 0x1234u);
}

TEST_F(IlConstantsTest, CompareConstants) {
  a_constant one = int_constant(1), truth = int_constant(1);
  // Two constants with the same value and type now differ only in this mark. A third argument of 0
  // ignores the mark, and 1 makes it count. The result is 1 for equal and 0 for different.
  truth.from_bool_keyword = 1;
  EXPECT_EQ(compare_constants(&one, &truth, 0), 1);
  EXPECT_EQ(compare_constants(&one, &truth, 1), 0);

  // The second string has one more zero byte. The lengths 3 and 4 differ, so the comparison cannot
  // stop at the first zero as a C string comparison would.
  a_constant s = string_constant("ab", 3), s0 = string_constant("ab\0", 4);
  EXPECT_EQ(compare_constants(&s, &s0, 0), 0);

  a_variable_ptr v = alloc_variable(sc_static);
  v->type = integer_type(ik_int);
  a_constant a0, a4;
  make_variable_address_constant(v, &a0, false);
  make_variable_address_constant(v, &a4, false);
  // Two separately built addresses are equal when they name the same variable at the same offset;
  // the next lines change only the offset.
  EXPECT_EQ(compare_constants(&a0, &a4, 1), 1);
  a4.variant.address.offset = 4;
  EXPECT_EQ(compare_constants(&a0, &a4, 1), 0);

  a_constant agg, other;
  clear_constant(&agg, ck_aggregate);
  clear_constant(&other, ck_aggregate);
  // Aggregates are not a kind this comparison accepts, so callers have to keep them away from it.
  // The call runs in a child process and the test itself goes on.
  EXPECT_DEATH(compare_constants(&agg, &other, 0), "ompare_constants: bad constant kind");
}

// The addresses of __uuidof objects: one object per uuid text, whichever type carries it;
// the all-zero GUID has no type.
TEST_F(IlConstantsTest, UuidofAddressesAreEqualForOneUuidText) {
  // The type is a global that later code may read, so it is put back at the end. The checks in
  // between are EXPECTs, which do not return early and skip that step.
  a_type_ptr saved_guid = guid_type;
  guid_type = alloc_type(tk_struct);
  a_type_ptr first = alloc_type(tk_struct), second = alloc_type(tk_class), other = alloc_type(tk_struct);
  merge_class_uuid(first, "00000000-0000-0000-c000-000000000046", &null_source_position);
  merge_class_uuid(second, "00000000-0000-0000-c000-000000000046", &null_source_position);
  // The text differs from the other two in its last digit only, so the whole text has to be
  // compared.
  merge_class_uuid(other, "00000000-0000-0000-c000-000000000047", &null_source_position);
  a_constant a, b, c, zero, zero2;
  make_uuidof_address_constant(first, &a);
  make_uuidof_address_constant(second, &b);
  make_uuidof_address_constant(other, &c);
  make_uuidof_address_constant(nullptr, &zero);
  make_uuidof_address_constant(nullptr, &zero2);
  EXPECT_TRUE(is_pointer_type(a.type));
  EXPECT_EQ(f_skip_typerefs(type_pointed_to(a.type))->kind, tk_struct);
  EXPECT_EQ(compare_constants(&a, &b, 0), 1);
  EXPECT_EQ(compare_constants(&a, &c, 0), 0);
  EXPECT_EQ(compare_constants(&a, &zero, 0), 0);
  EXPECT_EQ(compare_constants(&zero, &zero2, 0), 1);
  // As with variables, equality also needs the same offset into the object.
  b.variant.address.offset = 4;
  EXPECT_EQ(compare_constants(&a, &b, 0), 0);
  EXPECT_EQ(hash_constant(&zero), 1231u);
  EXPECT_FALSE(has_non_file_scope_ref(&a));
  guid_type = saved_guid;
}

TEST_F(IlConstantsTest, ZeroConstants) {
  a_constant zero = int_constant(0), one = int_constant(1);
  EXPECT_TRUE(is_zero_constant(&zero));
  EXPECT_FALSE(is_zero_constant(&one));
  a_constant f;
  clear_constant(&f, ck_float);
  f.type = float_type(fk_double);
  // Negative zero has its sign bit set, so its bytes are not all zero. The check must go by the
  // value and not by the bytes.
  double minus_zero = -0.0;
  std::memcpy(f.variant.float_value.bytes, &minus_zero, sizeof minus_zero);
  EXPECT_TRUE(is_zero_constant(&f));
  EXPECT_TRUE(is_small_integer_constant(&one));
  a_constant big = int_constant(256);
  EXPECT_FALSE(is_small_integer_constant(&big));
}

TEST_F(IlConstantsTest, CopiesShareFileScopeConstantsUnlessInlining) {
  an_expr_node_ptr five = make_integer_constant_node(5, ik_int);
  a_constant_ptr shared = five->variant.constant;
  an_expr_node_ptr sum = make_operation_node(eok_add, integer_type(ik_int), five);
  // The second operand is linked after the operation node was built. The node holds the head of
  // the operand list, so 7 still becomes part of the sum.
  five->next = make_integer_constant_node(7, ik_int);
  an_expr_node_ptr copy = copy_expr_tree(sum, 0);
  ASSERT_NE(copy, sum);
  // The expression nodes are new, but the copy points to the same constant entry. Changing that
  // constant through one tree would therefore change both.
  EXPECT_EQ(copy->variant.operation.operands->variant.constant, shared);
  EXPECT_NE(copy->variant.operation.operands, five);

  // An aggregate is copied element by element, in order.
  a_constant agg;
  clear_constant(&agg, ck_aggregate);
  agg.type = integer_type(ik_int);
  a_constant v1 = int_constant(1), v2 = int_constant(2);
  // The elements need storage of their own because they are linked through next, and the copy must
  // not reuse those links.
  a_constant_ptr e1 = duplicate_constant(&v1);
  a_constant_ptr e2 = duplicate_constant(&v2);
  e1->next = e2;
  agg.variant.aggregate.first = e1;
  agg.variant.aggregate.last = e2;
  a_constant_ptr agg_copy = copy_constant_full(&agg);
  a_constant_ptr f1 = agg_copy->variant.aggregate.first;
  ASSERT_NE(f1, nullptr);
  EXPECT_NE(f1, e1);
  EXPECT_EQ(integer_constant_bits(f1), 1u);
  EXPECT_EQ(integer_constant_bits(f1->next), 2u);
  // The tail pointer must lead to the copy's own second element. If it still pointed to e2,
  // appending to the copy would alter the source list.
  EXPECT_EQ(agg_copy->variant.aggregate.last, f1->next);
}

// A copied dynamic initialisation takes over the destruction link only when asked, and
// carries the copy mark only when asked.
TEST_F(IlConstantsTest, DynamicInitCopiesAndTheirDestructionLinks) {
  a_dynamic_init_ptr later = alloc_dynamic_init(dik_zero);
  struct a_case {
    const char *text;
    int options;
    bool copy_keeps_link, source_keeps_link, marked;
  } cases[] = {
      {"plain", 0, false, true, false},
      {"take the link", CO_TAKE_DESTRUCTION_LINK, true, false, false},
      {"mark", CO_MARK_COPIED, false, true, true},
  };
  for (const a_case &c : cases) {
    SCOPED_TRACE(c.text);
    a_dynamic_init_ptr source = alloc_dynamic_init(dik_expression);
    source->variant.expr = make_integer_constant_node(3, ik_int);
    source->next_destruction = later;
    // The list starts empty, is passed to the copy by address, and is released by the caller after
    // each case.
    a_copy_record *copies = nullptr;
    a_dynamic_init_ptr copy = i_copy_dynamic_init(source, c.options, &copies);
    EXPECT_NE(copy->variant.expr, source->variant.expr);
    EXPECT_EQ(copy->next_destruction == later, c.copy_keeps_link);
    EXPECT_EQ(source->next_destruction == later, c.source_keeps_link);
    EXPECT_EQ(copy->is_copy != 0, c.marked);
    free_copy_records(copies);
  }
}

// new, delete and condition nodes get copies of their expressions and initialisations.
TEST_F(IlConstantsTest, CopiesOfNewDeleteAndConditionNodes) {
  an_expr_node_ptr n = alloc_expr_node(enk_new);
  EXPECT_EQ(n->variant.new_supplement->flags, 1u);
  n->variant.new_supplement->placement_args = make_integer_constant_node(1, ik_int);
  n->variant.new_supplement->init = alloc_dynamic_init(dik_expression);
  n->variant.new_supplement->init->variant.expr = make_integer_constant_node(2, ik_int);
  an_expr_node_ptr d = alloc_expr_node(enk_delete);
  d->variant.delete_supplement->init = alloc_dynamic_init(dik_zero);
  an_expr_node_ptr c = alloc_expr_node(enk_condition);
  c->variant.condition_supplement->expr = make_integer_constant_node(3, ik_int);

  an_expr_node_ptr n2 = copy_expr_tree(n, 0);
  // The later checks compare members of the two supplements, which would tell nothing if both
  // nodes shared one. So the test stops here in that case.
  ASSERT_NE(n2->variant.new_supplement, n->variant.new_supplement);
  EXPECT_NE(n2->variant.new_supplement->placement_args, n->variant.new_supplement->placement_args);
  EXPECT_NE(n2->variant.new_supplement->init, n->variant.new_supplement->init);
  EXPECT_NE(n2->variant.new_supplement->init->variant.expr, n->variant.new_supplement->init->variant.expr);
  // A member that is absent in the source stays absent in the copy.
  EXPECT_EQ(n2->variant.new_supplement->second_init, nullptr);
  an_expr_node_ptr d2 = copy_expr_tree(d, 0);
  EXPECT_NE(d2->variant.delete_supplement->init, d->variant.delete_supplement->init);
  an_expr_node_ptr c2 = copy_expr_tree(c, 0);
  EXPECT_NE(c2->variant.condition_supplement->expr, c->variant.condition_supplement->expr);
  EXPECT_EQ(integer_constant_bits(c2->variant.condition_supplement->expr->variant.constant), 3u);
}

TEST_F(IlConstantsTest, MakingTheFirstScalarPartDynamic) {
  a_constant s = string_constant("xy", 3);
  // The string is first broken up into an aggregate, then its first element becomes a dynamic
  // initialisation. The returned pointer is the address of the expression slot, which starts out
  // holding the old value 'x', so a caller can put another expression there.
  an_expr_node_ptr *slot = make_constant_dynamic(&s);
  ASSERT_EQ(s.kind, ck_aggregate);
  a_constant_ptr first = s.variant.aggregate.first;
  EXPECT_EQ(first->kind, ck_dynamic_init);
  EXPECT_EQ(first->type, integer_type(ik_char));
  ASSERT_NE(*slot, nullptr);
  EXPECT_EQ((*slot)->kind, enk_constant);
  EXPECT_EQ(integer_constant_bits((*slot)->variant.constant), unsigned('x'));
  EXPECT_EQ(integer_constant_bits(first->next), unsigned('y'));  // the rest stays constant
}

}  // namespace

namespace {

TEST_F(IlConstantsTest, AfterTheFrontEndEveryRequestGetsItsOwnEntry) {
  a_constant five = int_constant(5);
  il_generation_in_progress = 0;
  a_constant_ptr a = alloc_shareable_constant(&five);
  a_constant_ptr b = alloc_shareable_constant(&five);
  // The flag is set back before the checks, because the sharing calls further down depend on it.
  il_generation_in_progress = 1;
  EXPECT_NE(a, b);
  // The two entries have equal contents although they are separate objects.
  EXPECT_TRUE(compare_constants_exact(a, b));
  // The file-scope table was left alone.
  EXPECT_EQ(alloc_shareable_constant(&five), alloc_shareable_constant(&five));
  // The entry made while the flag was off was never entered in the table, so a shared request
  // cannot find it.
  EXPECT_NE(alloc_shareable_constant(&five), a);
}

TEST_F(IlConstantsTest, NamedConstantsShareTheirSymbolsConstant) {
  a_constant_ptr enumerator = alloc_file_scope_constant(ck_integer);
  make_integer_constant(enumerator, 3, ik_int);
  a_symbol symbol;
  // Only the kind and the constant are filled in below; clearing the record first keeps the other
  // members from holding stack garbage.
  std::memset(static_cast<void *>(&symbol), 0, sizeof symbol);
  symbol.kind = sk_constant;
  symbol.kind_data.constant = enumerator;
  a_constant use = int_constant(3);
  use.source_corresp.symbol = &symbol;
  // A use that carries a constant's symbol gets the symbol's own entry back, not an equal one from
  // the table.
  EXPECT_EQ(alloc_shareable_constant(&use), enumerator);

  // A constant that still names its symbol must not be marked as implicitly cast; the request ends
  // in an internal error.
  use.implicitly_cast = 1;
  EXPECT_DEATH(alloc_shareable_constant(&use), "implicitly-cast const has assoc_info");
  // The mark is cleared so that the second failure can only come from the symbol's kind, which
  // must be that of a constant.
  use.implicitly_cast = 0;
  symbol.kind = sk_variable;
  EXPECT_DEATH(alloc_shareable_constant(&use), "alloc_shareable_constant");
}

TEST_F(IlConstantsTest, ZeroOfEveryArithmeticAndPointerType) {
  a_type_ptr types[] = {integer_type(ik_unsigned_char), integer_type(ik_long_long),
                        bool_type(), float_type(fk_float), float_type(fk_double),
                        make_pointer_type(integer_type(ik_int), 0), void_pointer_type()};
  for (a_type_ptr t : types) {
    a_constant c;
    // The function returns its second argument, so a call can be used directly as an operand. c is
    // not initialised beforehand, so the function has to set it up completely.
    EXPECT_EQ(make_zero_constant_of_type(t, &c), &c);
    EXPECT_EQ(c.type, t);
    EXPECT_TRUE(is_zero_constant(&c)) << t->kind;
  }
  a_constant d;
  make_zero_constant_of_type(float_type(fk_double), &d);
  // The zero of a floating type is a floating constant, not an integer 0 with a double type.
  EXPECT_EQ(d.kind, ck_float);
}

}  // namespace
