// Address constants: pointer arithmetic within and beyond the object, differences and
// comparisons of pointers to one or two objects, member selection, pointer conversions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "const_test_support.h"
#include "il_test_support.h"
#include "const_ints.h"
#include "constants.h"
#include "folding.h"

namespace {

// Folds address constants through the front end's constant routines and compares the resulting
// kind, offset, value and messages. The fixture supplies a_ and b_, two arrays of 10 ints, and x_,
// a single int, whose addresses serve as base objects. Messages go to a temporary file that
// diags() reads piece by piece, so a check on messages sees what was written since the last call.
// The ZM16 test at the end stands outside the fixture and sets up its own target and message file.
class AddressConstants : public IlTest {
protected:
  void SetUp() override {
    IlTest::SetUp();
    init_integer_limits();
    out_ = std::tmpfile();
    error_output = out_;
    int_type_ = integer_type(ik_int);
    int_ptr_ = make_pointer_type(int_type_, 0);
    a_type_ptr array = alloc_type(tk_array);
    array->variant.array.element_type = int_type_;
    array->variant.array.number_of_elements = 10;
    set_type_size(array);
    a_.type = array;
    b_.type = array;
    x_.type = int_type_;
  }
  void TearDown() override {
    // The stream is put back before the file is closed, so that error_output does not keep
    // pointing to a closed file.
    error_output = stderr;
    std::fclose(out_);
  }
  std::string diags() {
    std::fflush(out_);
    long end = std::ftell(out_);
    // read_ marks how far earlier calls have read. The string is sized for the bytes from there to
    // the end and then cut to the number really read.
    std::string text(size_t(end - read_), '\0');
    std::fseek(out_, read_, SEEK_SET);
    text.resize(std::fread(&text[0], 1, text.size(), out_));
    read_ = end;
    // The position must return to the end, or the next message would be written wherever the read
    // stopped. A stream used for both reading and writing also needs such a repositioning between
    // the two.
    std::fseek(out_, end, SEEK_SET);
    return text;
  }
  // &v[0] as an int pointer.
  a_constant element_address(a_variable *v) {
    a_constant c;
    make_variable_address_constant(v, &c, false);
    // The type becomes pointer to int, so arithmetic on the result counts in elements of 4 bytes
    // rather than in whole arrays.
    c.type = int_ptr_;
    return c;
  }
  a_constant integer(long long v) {
    a_constant c;
    make_integer_constant(&c, v, ik_int);
    return c;
  }
  struct a_fold {
    a_constant result;
    a_boolean not_folded;
  };
  // The operands are taken by value, so the folding routine works on copies and a test can use the
  // same constant again.
  a_fold binary(an_expr_operator_kind op, a_constant l, a_constant r, a_type_ptr type,
                bool constant_context = true) {
    a_fold f;
    a_boolean dependent;
    binary_operation(op, &l, &r, type, &f.result, constant_context, true, &f.not_folded, &dependent,
                     &pos_);
    return f;
  }
  a_fold convert(a_constant c, a_type_ptr type, bool implicit, bool constant_context = true) {
    a_fold f;
    // The conversion works in place on the local copy of c, which then becomes the result.
    type_change_constant(&c, type, implicit, constant_context, true, false, false, &f.not_folded,
                         &pos_);
    f.result = c;
    return f;
  }
  FILE *out_ = nullptr;
  long read_ = 0;
  a_source_position pos_ = {0, 1};
  a_type_ptr int_type_, int_ptr_;
  a_variable a_ = {}, b_ = {}, x_ = {};
};

TEST_F(AddressConstants, SubscriptsWithinAndBeyondTheObject) {
  // The expected offset is the index times 4, negated for eok_psubtract: index -2 gives +8. The
  // array covers bytes 0 to 39, and offset 40, one past the end, is still accepted without a
  // message. Beyond that the fold succeeds but warns, with 175 for a subscript and 170 for pointer
  // arithmetic.
  struct {
    an_expr_operator_kind op;
    long long index;
    long offset;
    const char *warning;
  } rows[] = {{eok_subscript_add, 10, 40, ""}, // one past the end
              {eok_subscript_add, 11, 44, "W0520175"},
              {eok_padd, 11, 44, "W0520170"},
              {eok_subscript_add, -1, -4, "W0520175"},
              {eok_padd, 3, 12, ""},
              {eok_psubtract, -2, 8, ""},
              {eok_psubtract, 1, -4, "W0520170"}};
  for (auto &row : rows) {
    a_fold f = binary(row.op, element_address(&a_), integer(row.index), int_ptr_);
    ASSERT_FALSE(f.not_folded);
    EXPECT_EQ(f.result.kind, ck_address);
    EXPECT_EQ(f.result.variant.address.offset, row.offset) << row.index;
    std::string d = diags();
    if (row.warning[0] != 0) {
      EXPECT_NE(d.find(row.warning), std::string::npos) << row.index << " " << d;
    } else {
      EXPECT_EQ(d, "") << row.index;
    }
  }
  a_boolean at_end;
  a_constant end = binary(eok_padd, element_address(&a_), integer(10), int_ptr_).result;
  EXPECT_TRUE(valid_address_constant(&end, &at_end));
  EXPECT_TRUE(at_end);
  // A restriction mark decides alone.
  end.variant.address.offset = -8;
  // The offset of -8 lies before the array, yet mark 2 makes the address valid and mark 1 makes it
  // invalid.
  end.variant.address.restriction = 2;
  EXPECT_TRUE(valid_address_constant(&end, &at_end));
  end.variant.address.restriction = 1;
  EXPECT_FALSE(valid_address_constant(&end, &at_end));
}

TEST_F(AddressConstants, DifferencesAndComparisons) {
  a_type_ptr ptrdiff = integer_type(targ_ptrdiff_t_int_kind);
  a_constant a2 = binary(eok_padd, element_address(&a_), integer(2), int_ptr_).result;
  a_fold f = binary(eok_pdiff, a2, element_address(&a_), ptrdiff);
  ASSERT_FALSE(f.not_folded);
  // The byte distance of 8 is divided by the element size of 4.
  EXPECT_EQ(value_of(f.result), 2);
  f = binary(eok_pdiff, element_address(&a_), a2, ptrdiff);
  EXPECT_EQ(value_of(f.result), -2);
  f = binary(eok_pdiff, element_address(&a_), element_address(&b_), ptrdiff);
  // The distance between two separate objects is not known during folding, so the difference is
  // left unfolded.
  EXPECT_TRUE(f.not_folded);
  a_constant a1 = binary(eok_padd, element_address(&a_), integer(1), int_ptr_).result;
  a_constant b1 = binary(eok_padd, element_address(&b_), integer(1), int_ptr_).result;
  f = binary(eok_peq, a1, b1, int_type_);
  // Equal offsets of 4 decide nothing when the base objects differ.
  EXPECT_TRUE(f.not_folded);
  f = binary(eok_plt, a1, a2, int_type_);
  ASSERT_FALSE(f.not_folded);
  // Within one object the offsets decide: a1 is at 4 and a2 at 8, so "less" gives 1 and "greater
  // or equal" gives 0.
  EXPECT_EQ(value_of(f.result), 1);
  f = binary(eok_pge, a1, a2, int_type_);
  EXPECT_EQ(value_of(f.result), 0);
  EXPECT_EQ(diags(), "");
}

TEST_F(AddressConstants, IntegerPointersHaveNoBaseObject) {
  a_type_ptr char_ptr = make_pointer_type(integer_type(ik_char), 0);
  a_constant null_char = convert(integer(0), char_ptr, false).result;
  a_fold f = binary(eok_padd, null_char, integer(5), char_ptr);
  ASSERT_FALSE(f.not_folded);
  // A pointer made from an integer stays an integer constant under arithmetic, and a char element
  // adds 5 unscaled. With no variable behind it, base_object gives null.
  EXPECT_EQ(f.result.kind, ck_integer);
  EXPECT_EQ(value_of(f.result), 5);
  EXPECT_EQ(base_object(&f.result), nullptr);
  a_constant a0 = element_address(&a_);
  EXPECT_EQ(base_object(&a0), &a_);
  f = binary(eok_peq, f.result, null_char, integer_type(ik_int));
  EXPECT_EQ(value_of(f.result), 0);
}

TEST_F(AddressConstants, AddressesCastToIntegers) {
  a_type_ptr short_type = integer_type(ik_short);
  a_constant x;
  make_variable_address_constant(&x_, &x, false);
  a_fold f = convert(x, short_type, false);
  // A short cannot hold the address. In a constant context that is an error with an error constant
  // as result. In the second conversion, outside such a context, it is a warning and the cast is
  // merely left unfolded. Calling diags() here also clears the first message from the view of the
  // next check.
  EXPECT_NE(diags().find("E0520069"), std::string::npos);
  EXPECT_EQ(f.result.kind, ck_error);
  f = convert(x, short_type, false, false);
  EXPECT_NE(diags().find("W0520069"), std::string::npos);
  EXPECT_TRUE(f.not_folded);
  // Cast to an int of pointer size: still an address, and an offset can be added.
  f = convert(x, int_type_, false);
  ASSERT_FALSE(f.not_folded);
  EXPECT_EQ(f.result.kind, ck_address);
  EXPECT_TRUE(f.result.is_cast);
  EXPECT_TRUE(f.result.non_constant_expression);
  // This is integer addition, so 6 is added as bytes. The same 6 added to an int pointer would
  // move the offset by 24.
  a_fold sum = binary(eok_add, f.result, integer(6), int_type_);
  ASSERT_FALSE(sum.not_folded);
  EXPECT_EQ(sum.result.variant.address.offset, 6);
  sum = binary(eok_add, integer(6), f.result, int_type_);
  EXPECT_EQ(sum.result.variant.address.offset, 6);
  // Other operators on such an address are left for run time.
  sum = binary(eok_multiply, f.result, integer(2), int_type_);
  // A variable's address plus an offset is still an address constant, but twice an address has no
  // such form.
  EXPECT_TRUE(sum.not_folded);
  a_fold neg;
  a_boolean dependent;
  unary_operation(eok_negate, &f.result, int_type_, &neg.result, true, true, &neg.not_folded,
                  &dependent, &pos_);
  EXPECT_TRUE(neg.not_folded);
  // Conversion to a floating type is never folded.
  f = convert(x, float_type(fk_double), false);
  EXPECT_TRUE(f.not_folded);
}

TEST_F(AddressConstants, MemberSelection) {
  a_field member = {};
  member.offset = 8;
  member.type = int_type_;
  a_field *path[] = {&member};
  a_constant base;
  make_variable_address_constant(&x_, &base, false);
  a_constant result;
  a_boolean not_folded;
  fold_field_selection_address(&base, path, 1, int_ptr_, &result, &not_folded);
  ASSERT_FALSE(not_folded);
  EXPECT_EQ(result.variant.address.offset, 8);
  EXPECT_EQ(result.type, int_ptr_);
  EXPECT_TRUE(result.is_cast);
  // The path runs from the outer member to the inner one and the offsets add up, 16 + 8 = 24.
  a_field outer = {};
  outer.offset = 16;
  a_field *nested[] = {&outer, &member};
  fold_field_selection_address(&base, nested, 2, int_ptr_, &result, &not_folded);
  EXPECT_EQ(result.variant.address.offset, 24);
}

TEST_F(AddressConstants, PointerOffsets) {
  a_constant a0 = element_address(&a_), offset;
  a0.variant.address.offset = -12;
  get_pointer_offset(&a0, &offset);
  EXPECT_EQ(value_of(offset), -12);
  // The offset has to come back signed, or -12 would read as a large positive number.
  EXPECT_TRUE(integer_constant_is_signed(&offset));
  make_integer_constant(&offset, 1ll << 40, ik_long_long);
  a_boolean error;
  set_pointer_offset(&a0, &offset, &error);
  EXPECT_TRUE(error);
  // The array has only 40 bytes, yet 400 is accepted. Setting an offset does not check it against
  // the object's bounds, and the error flag is cleared again after the failure above.
  make_integer_constant(&offset, 400, ik_int);
  set_pointer_offset(&a0, &offset, &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(a0.variant.address.offset, 400);
}

// offsetof(struct s, a[2].b) with a at offset 8 and elements of 8 bytes, b at offset 4.
TEST_F(AddressConstants, OffsetofDesignators) {
  a_type_ptr element = alloc_type(tk_struct);
  element->size = 8;
  a_type_ptr element_ptr = make_pointer_type(element, 0);
  a_field a = {}, b = {};
  a.offset = 8;
  b.offset = 4;
  a_constant null_base, index;
  make_integer_constant(&null_base, 0, ik_int);
  // The nodes form the tree for a[2].b from the inside out: base, member a, subscript, member b.
  // Operands of one operation are chained through next, so each first operand's next must point to
  // the second. The base is the integer 0, so the address of a member equals its offset.
  an_expr_node base = {}, field_a = {}, select_a = {}, index_node = {}, subscript = {},
               field_b = {}, select_b = {};
  base.kind = enk_constant;
  base.variant.constant = &null_base;
  field_a.kind = enk_field;
  field_a.variant.field = &a;
  select_a.kind = enk_operation;
  select_a.variant.operation.kind = eok_points_to_field;
  select_a.variant.operation.operands = &base;
  base.next = &field_a;
  select_a.type = element_ptr;
  // Both calls rewrite the same nodes, so select_b, which reaches the subscript by pointer, sees
  // the new index without being rebuilt.
  auto make_subscript = [&](long long i) {
    make_integer_constant(&index, i, ik_int);
    index_node.kind = enk_constant;
    index_node.variant.constant = &index;
    subscript.kind = enk_operation;
    subscript.variant.operation.kind = eok_subscript_add;
    subscript.variant.operation.operands = &select_a;
    select_a.next = &index_node;
    subscript.type = element_ptr;
  };
  make_subscript(2);
  field_b.kind = enk_field;
  field_b.variant.field = &b;
  select_b.kind = enk_operation;
  select_b.variant.operation.kind = eok_points_to_field;
  select_b.variant.operation.operands = &subscript;
  subscript.next = &field_b;
  select_b.type = int_ptr_;

  a_constant result;
  result.type = integer_type(targ_size_t_int_kind);
  ASSERT_TRUE(fold_offsetof_or_type_trait(&select_a, &result, &pos_));
  // Only member a is selected here, so the result is its offset of 8.
  EXPECT_EQ(value_of(result), 8);
  result.type = integer_type(targ_size_t_int_kind);
  ASSERT_TRUE(fold_offsetof_or_type_trait(&select_b, &result, &pos_));
  // The sum is 8 for a, 2 * 8 for the subscript and 4 for b.
  EXPECT_EQ(value_of(result), 28);
  EXPECT_EQ(diags(), "");
  // An offset that overflows is error 1255.
  make_subscript(1ll << 61);
  result.type = integer_type(targ_size_t_int_kind);
  // The index 2^61 times the element size 8 is 2^64, which overflows. The fold still returns true,
  // and the failure shows in the error constant and the message.
  ASSERT_TRUE(fold_offsetof_or_type_trait(&select_b, &result, &pos_));
  EXPECT_EQ(result.kind, ck_error);
  EXPECT_NE(diags().find("E0521255"), std::string::npos);
  // A subscript that is not a constant leaves the designator unfolded.
  index_node.kind = enk_variable;
  EXPECT_FALSE(fold_offsetof_or_type_trait(&select_b, &result, &pos_));
}
// ZM16: 24-bit far addresses, 64 KB pages, odd addresses of even-aligned objects.
TEST(AddressConstantsZm16, FarAndNearPointerValues) {
  // The target is chosen before any type is made, since sizes depend on it: int has 2 bytes here.
  start_primary_unit(tf_zm16);
  init_integer_limits();
  FILE *out = std::tmpfile();
  error_output = out;
  a_type_ptr int_type = integer_type(ik_int);
  EXPECT_EQ(int_type->size, 2u);
  a_type_ptr far_ptr = alloc_type(tk_pointer);
  far_ptr->variant.pointer.type = int_type;
  far_ptr->size = 4;
  far_ptr->alignment = 2;
  a_type_ptr near_ptr = alloc_type(tk_pointer);
  near_ptr->variant.pointer.type = int_type;
  near_ptr->size = 2;
  near_ptr->alignment = 2;

  a_constant c, r;
  make_integer_constant(&c, 0x12345679, ik_long);
  // The destination type is passed in through r.type, which therefore has to be set before each
  // conversion.
  r.type = far_ptr;
  int message = 0, severity = 0;
  conv_integer_to_pointer(&c, &r, false, &message, &severity);
  // Only the low 24 bits are kept, so 0x12345679 becomes 0x345679. That address is odd while int
  // needs an even one, which gives 3082.
  EXPECT_EQ(value_of(r), 0x345679);
  EXPECT_EQ(message, 3082);
  // A far integer pointer converted to a near pointer keeps its low 16 bits; a near one
  // widened to a far pointer lands in the near area.
  make_integer_constant(&c, 0x12345678, ik_long);
  c.type = far_ptr;
  a_boolean not_folded;
  a_source_position pos = {0, 1};
  r.type = near_ptr;
  conv_pointer_to_whatever(&c, &r, false, true, false, false, &not_folded, &pos, &message,
                           &severity);
  EXPECT_EQ(value_of(r), 0x5678);
  // The near result, with its near type, becomes the source of the widening. The offset 0x5678 is
  // kept and 0xF0000 is added in front of it.
  c = r;
  r.type = far_ptr;
  conv_pointer_to_whatever(&c, &r, false, true, false, false, &not_folded, &pos, &message,
                           &severity);
  EXPECT_EQ(value_of(r), 0xF5678);
  // Pointer arithmetic wraps within the 64 KB page.
  a_variable v = {};
  a_type_ptr array = alloc_type(tk_array);
  array->variant.array.element_type = int_type;
  array->variant.array.number_of_elements = 40000;
  set_type_size(array);
  v.type = array;
  a_constant base, index, result;
  make_variable_address_constant(&v, &base, false);
  base.type = far_ptr;
  base.variant.address.offset = 0x1FFFE;
  make_integer_constant(&index, 2, ik_int);
  result.type = far_ptr;
  do_padd(&base, eok_padd, &index, &result, &message, &severity);
  // The index 2 is 4 bytes. The low 16 bits 0xFFFE + 4 wrap to 0x0002 and the page 0x10000 stays,
  // where plain addition would give 0x20002.
  EXPECT_EQ(result.variant.address.offset, 0x10002);
  // The checks above use EXPECT and not ASSERT, so a failed one does not leave the test before the
  // stream is restored.
  error_output = stderr;
  std::fclose(out);
}

} // namespace
