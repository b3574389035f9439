// Address constants: pointer plus or minus integer, pointer difference and comparison,
// member selection through a constant address, pointer conversions, null pointers.
#include <cstring>

#include "const_ints.h"
#include "constants.h"
#include "error.h"
#include "fe_options.h"
#include "folding.h"
#include "il_alloc.h"
#include "target.h"
#include "types.h"

namespace {

typedef a_large_integer LI;

// Kind and size tests below go through this, so that a type reference is judged by the type it
// stands for.
a_type_ptr skip(a_type_ptr t) {
  return f_skip_typerefs(t);
}

a_boolean is_integral(a_type_ptr type) {
  return skip(type)->kind == tk_integer;
}

// Signedness of a pointer's offset: the integer kind of an integer-typed pointer value,
// ptrdiff_t for an address constant.
a_boolean offset_is_signed(a_constant_ptr pointer) {
  if (pointer->kind == ck_address)
    return int_kind_is_signed[targ_ptrdiff_t_int_kind] != 0;
  return integer_constant_is_signed(pointer);
}

} // namespace

// For an integer constant the whole value counts as the offset, and for an address constant it is
// the byte offset from its base entity, typed as ptrdiff_t. Callers do their arithmetic on this
// copy and store it back with set_pointer_offset, or compare two of them.
void get_pointer_offset(a_constant_ptr pointer, a_constant_ptr offset) {
  if (pointer->kind == ck_integer) {
    copy_constant(pointer, offset);
    return;
  }
  if (pointer->kind != ck_address)
    internal_error("get_pointer_offset: bad kind");
  clear_constant(offset, ck_integer);
  offset->type = integer_type(targ_ptrdiff_t_int_kind);
  large_int_from_signed(&offset->variant.integer_value, int(pointer->variant.address.offset));
}

// The pointer must already hold the constant being adjusted: its base, kind and type stay, and
// just the value or byte offset is replaced. An integer constant takes the value as it is, while
// an address offset is converted according to the signedness of the offset constant, and that
// conversion can set *error.
void set_pointer_offset(a_constant_ptr pointer, a_constant_ptr offset, a_boolean *error) {
  *error = false;
  if (pointer->kind == ck_integer) {
    pointer->variant.integer_value = offset->variant.integer_value;
  } else if (pointer->kind == ck_address) {
    pointer->variant.address.offset =
        large_int_to_int(&offset->variant.integer_value, integer_constant_is_signed(offset), error);
  } else {
    internal_error("set_pointer_offset: bad pointer constant kind");
  }
}

// Gives an identity that do_pdiff and do_pcompare use to decide whether two offsets are measured
// from the same place. Integer constants all yield null, so any two of them can be combined, while
// an integer and a variable's address cannot. Two separate abk_uuidof nodes do not match, as each
// is its own base.
void *base_object(a_constant_ptr pointer) {
  if (pointer->kind == ck_integer)
    return nullptr;
  if (pointer->kind != ck_address)
    internal_error("base_object: not ck_integer or ck_address");
  switch (pointer->variant.address.kind) {
  case abk_routine:
  case abk_variable:
  case abk_constant:
  case abk_label:
    return pointer->variant.address.entity.ptr;
  case abk_uuidof: // an absolute address: the constant is its own base
    return pointer;
  default:
    internal_error("base_object: bad address constant kind");
  }
}

// Tests whether the offset stays within the base object, where one past the end is still valid.
// For an unrestricted address in an object of size 8, offsets 0 to 8 pass, 8 also sets *at_end,
// and -1 and 9 fail. Integer constants pass unchecked.
a_boolean valid_address_constant(a_constant_ptr constant, a_boolean *at_end) {
  *at_end = false;
  if (constant->kind == ck_integer)
    return true;
  if (constant->kind != ck_address) {
    internal_error("valid_address_constant: not ck_address or ck_integer");
  }
  a_boolean size_known = false;
  long size = 0;
  switch (constant->variant.address.kind) {
  case abk_variable: {
    a_type_ptr t = skip(constant->variant.address.entity.variable->type);
    // The recorded size of such a class is no upper limit for offsets into it, so the size is left
    // unknown.
    a_boolean no_fixed_size =
        (t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union) &&
        t->variant.class_struct_union.no_fixed_size;
    if (!is_incomplete_type(t) && !no_fixed_size) {
      size_known = true;
      size = long(t->size);
    }
    break;
  }
  // A string literal is bounded by its stored length; other constants get no upper limit.
  case abk_constant: {
    a_constant_ptr s = constant->variant.address.entity.constant;
    if (s != nullptr && s->kind == ck_string) {
      size_known = true;
      size = long(s->variant.string.length);
    }
    break;
  }
  case abk_uuidof: {
    a_type_ptr t = skip(constant->type);
    if (t->kind == tk_pointer && t->variant.pointer.type != nullptr) {
      size_known = true;
      size = long(skip(t->variant.pointer.type)->size);
    }
    break;
  }
  case abk_routine:
  case abk_label:
    break;
  default:
    internal_error("valid_address_constant: bad address constant kind");
  }
  long offset = constant->variant.address.offset;
  // A restricted address is judged by the sign of its offset alone: 1 demands zero or more, 2
  // demands zero or less. Both return before the size check, so *at_end stays false.
  switch (constant->variant.address.restriction) {
  case 1:
    return offset >= 0;
  case 2:
    return offset <= 0;
  default:
    break;
  }
  // This comes before the size test so that a negative offset is refused even when the object's
  // size is unknown.
  if (offset < 0)
    return false;
  if (!size_known)
    return true;
  if (offset == size)
    *at_end = true;
  return offset <= size;
}

// Folds pointer plus or minus integer. The caller sets result->type beforehand and initialises
// *message and *severity, which are written only when there is something to report. The pointer
// operators scale the integer by the element size: offset 4 plus index 3 over 4-byte elements
// gives 16. eok_add and eok_subtract work on addresses held in integer types and use a scale of 1.
void do_padd(a_constant_ptr pointer, an_expr_operator_kind op, a_constant_ptr integer,
             a_constant_ptr result, int *message, int *severity) {
  a_boolean integer_form = op == eok_add || op == eok_subtract;
  a_type_ptr result_type = result->type;
  unsigned long element_size = 1;
  if (!integer_form) {
    a_type_ptr t = skip(pointer->type);
    element_size = t->kind == tk_pointer ? skip(t->variant.pointer.type)->size : 0;
    // A pointee without a size cannot be scaled, so callers have to keep such pointers away from
    // here.
    if (element_size == 0)
      internal_error("do_padd: size is zero");
  }
  a_constant offset;
  get_pointer_offset(pointer, &offset);
  // In the integer form an address constant has an integer type, and that type decides the
  // signedness instead of ptrdiff_t.
  a_boolean offset_signed =
      integer_form && pointer->kind == ck_address
          ? int_kind_is_signed[skip(pointer->type)->variant.integer.int_kind] != 0
          : offset_is_signed(pointer);
  a_boolean integer_signed = integer_constant_is_signed(integer);
  LI scaled = integer->variant.integer_value, size;
  large_int_from_unsigned(&size, unsigned(element_size));
  a_boolean overflow;
  large_int_multiply(&scaled, &size, integer_signed, &overflow);
  LI sum = offset.variant.integer_value;
  a_boolean sum_overflow;
  if (op == eok_psubtract || op == eok_subtract) {
    large_int_subtract_mixed(&sum, offset_signed, &scaled, integer_signed, &sum_overflow);
  } else {
    large_int_add_mixed(&sum, offset_signed, &scaled, integer_signed, &sum_overflow);
  }
  // Unsigned integer arithmetic wraps by definition, so a carry out of the sum is no error here.
  if (integer_form && !offset_signed)
    sum_overflow = false;
  if (target_family == tf_zm16 && !integer_form) {
    // Offsets wrap within a 64 KB page.
    sum.part[0] = 0;
    sum.part[1] = 0;
    sum.part[2] = offset.variant.integer_value.part[2] & 0xFF;
  }
  overflow = overflow || sum_overflow;
  // The result starts as a copy of the pointer so that it keeps the base; the type saved at the
  // top is then put back over the copied one.
  copy_constant(pointer, result);
  result->type = result_type;
  // On overflow the result remains the pointer with its old offset, carrying the result type.
  if (overflow) {
    *message = 61;
    *severity = es_error;
    return;
  }
  offset.variant.integer_value = sum;
  a_boolean error;
  set_pointer_offset(result, &offset, &error);
  if (error) {
    *message = 61;
    *severity = es_error;
    return;
  }
  // Leaving the object is just a warning and the folded address stands. One past the end is valid
  // and gives no message, so at_end is not looked at.
  a_boolean at_end;
  if (!valid_address_constant(result, &at_end)) {
    *message = op == eok_subscript_add ? 175 : 170;
    *severity = es_warning;
  }
}

// Subtracts two address constants with a common base. *not_folded is set here but not cleared, so
// the caller must start it as false, and result->type must be filled in before the call.
void do_pdiff(a_constant_ptr left, a_constant_ptr right, a_constant_ptr result,
              a_boolean *not_folded, int *message, int *severity) {
  if (base_object(left) != base_object(right)) {
    *not_folded = true;
    return;
  }
  a_constant a, b;
  get_pointer_offset(left, &a);
  get_pointer_offset(right, &b);
  LI difference = a.variant.integer_value;
  a_boolean overflow;
  large_int_subtract_mixed(&difference, offset_is_signed(left), &b.variant.integer_value,
                           offset_is_signed(right), &overflow);
  // The division below needs the right signedness: a difference of -8 bytes over 4-byte elements
  // has to come out as -2.
  a_boolean result_signed = integer_constant_is_signed(result) ||
                            (skip(result->type)->kind == tk_integer &&
                             int_kind_is_signed[skip(result->type)->variant.integer.int_kind]);
  // Operands of integer type yield the plain byte difference; for pointers it is divided into
  // elements, so 12 bytes of 4-byte elements give 3.
  if (!overflow && !is_integral(left->type)) {
    a_type_ptr t = skip(left->type);
    unsigned long size = t->kind == tk_pointer ? skip(t->variant.pointer.type)->size : 0;
    if (size == 0)
      internal_error("do_pdiff: size of object pointed to is zero");
    LI divisor;
    large_int_from_unsigned(&divisor, unsigned(size));
    a_boolean error;
    large_int_divide(&difference, &divisor, result_signed, &error);
    if (error)
      overflow = true;
  }
  if (overflow) {
    *message = 61;
    *severity = es_error;
    // clear_constant would lose the type the caller chose, so it is saved and restored around the
    // call.
    a_type_ptr type = result->type;
    clear_constant(result, ck_integer);
    result->type = type;
    return;
  }
  // The difference may still not suit the result type, so this last step can report a message of
  // its own.
  fit_integer_value_to_type(&difference, result, true, false, message, severity);
}

// Compares two constants with a common base by their offsets and stores 1 or 0 in the result,
// whose type the caller sets. As in do_pdiff, *not_folded is set but not cleared. The range check
// relies on the pointer comparison operators lying together from eok_peq to eok_ple.
void do_pcompare(a_constant_ptr left, an_expr_operator_kind op, a_constant_ptr right,
                 a_constant_ptr result, a_boolean *not_folded) {
  if (op < eok_peq || op > eok_ple)
    internal_error("do_pcompare: bad operator");
  if (base_object(left) != base_object(right)) {
    *not_folded = true;
    return;
  }
  a_constant a, b;
  get_pointer_offset(left, &a);
  get_pointer_offset(right, &b);
  // Ordering of 4-byte integer addresses looks at the low 32 bits, held in parts 2 and 3, so the
  // higher parts are cleared on both sides. Equality compares the complete values.
  if (target_family == tf_zm16 && op != eok_peq && op != eok_pne && left->kind == ck_integer &&
      right->kind == ck_integer && skip(left->type)->size == 4) {
    a.variant.integer_value.part[0] = a.variant.integer_value.part[1] = 0;
    b.variant.integer_value.part[0] = b.variant.integer_value.part[1] = 0;
  }
  // Each side is read with its own signedness, so a signed -1 sorts below 1 although its bits
  // would be a large unsigned number.
  int rc = large_int_compare(&a.variant.integer_value, offset_is_signed(left),
                             &b.variant.integer_value, offset_is_signed(right));
  int value;
  switch (op) {
  case eok_peq:
    value = rc == 0;
    break;
  case eok_pne:
    value = rc != 0;
    break;
  case eok_pgt:
    value = rc > 0;
    break;
  case eok_plt:
    value = rc < 0;
    break;
  case eok_pge:
    value = rc >= 0;
    break;
  default:
    value = rc <= 0;
    break;
  }
  a_type_ptr type = result->type;
  clear_constant(result, ck_integer);
  result->type = type;
  large_int_from_signed(&result->variant.integer_value, value);
}

// Folds the address of a possibly nested member by adding the offset of each field on the path:
// fields at 8 and 4 from an address at 16 give 28. The address may also be an integer constant,
// such as a null pointer cast to a class pointer.
void fold_field_selection_address(a_constant_ptr address, a_field_ptr const *member_path,
                                  int path_length, a_type_ptr member_type, a_constant_ptr result,
                                  a_boolean *not_folded) {
  *not_folded = false;
  // The address of a template parameter is not known yet, so the result is left untouched.
  if (address->kind == ck_template_param) {
    *not_folded = true;
    return;
  }
  copy_constant(address, result);
  a_constant offset;
  get_pointer_offset(result, &offset);
  a_boolean signed_offset = offset_is_signed(result);
  for (int i = 0; i < path_length; i++) {
    if (member_path[i] == nullptr)
      internal_error("fold_field_selection_address: bad member path");
    LI member_offset;
    large_int_from_unsigned(&member_offset, unsigned(member_path[i]->offset));
    a_boolean overflow;
    large_int_add_mixed(&offset.variant.integer_value, signed_offset, &member_offset, false,
                        &overflow);
  }
  a_boolean error;
  set_pointer_offset(result, &offset, &error);
  result->type = member_type;
  result->is_cast = true;
}

// Converts an address or integer constant to the type already stored in result->type. Message 69
// reports a size mismatch but does not stop the conversion: the copy below is still made. A set
// *not_folded means that the result was not written; the caller must clear that flag beforehand.
void conv_pointer_to_whatever(a_constant_ptr source, a_constant_ptr result,
                              a_boolean implicit_conversion, a_boolean constant_context,
                              a_boolean allow_class_conversion, a_boolean reinterpret,
                              a_boolean *not_folded, const a_source_position *position,
                              int *message, int *severity) {
  if (source->kind != ck_address && source->kind != ck_integer) {
    internal_error("conv_pointer_to_whatever: not ck_address or ck_integer");
  }
  a_type_ptr type = result->type;
  a_type_ptr target = skip(type);
  if (target->kind == tk_integer) {
    if (source->kind == ck_integer) {
      conv_integer_to_integer(source, result, implicit_conversion, message, severity);
      return;
    }
    unsigned long pointer_size = skip(source->type)->size;
    // With small_address_constant in a constant context, a too narrow integer earns a warning, but
    // widening a pointer of at most 2 bytes is an error, for example 2 bytes into a 4-byte
    // integer. Otherwise just narrowing is reported, as an error.
    if (small_address_constant && constant_context) {
      if (target->size < pointer_size) {
        *message = 69;
        *severity = es_warning;
      } else if (pointer_size <= 2 && target->size > pointer_size) {
        *message = 69;
        *severity = es_error;
      }
    } else if (target->size < pointer_size) {
      *message = 69;
      *severity = es_error;
    }
  } else if (target->kind == tk_float || target->kind == tk_imaginary ||
             target->kind == tk_complex) {
    *not_folded = true;
    return;
  } else if (reinterpret && language_mode == lm_cplusplus && !allow_class_conversion) {
    *not_folded = true;
    // Integer targets were handled by the first branch, so this refusal concerns the remaining
    // target types.
    return;
  }
  copy_constant(source, result);
  result->type = type;
  result->is_cast = true;
  // An implicit conversion leaves the flag as copied, so an earlier explicit cast stays on record.
  if (!implicit_conversion)
    result->explicit_cast = true;
  // Zero is kept out of the adjustments below; otherwise a null pointer could turn into a nonzero
  // address when it is widened.
  if (source->kind == ck_integer && !large_int_is_zero(&source->variant.integer_value) &&
      target->kind == tk_pointer) {
    unsigned long source_size = skip(source->type)->size;
    a_large_integer *v = &result->variant.integer_value;
    // Narrowing keeps the low 16 bits in part 3: 0xF1234 becomes 0x1234.
    if (target_family == tf_zm16 && source_size == 4 && target->size == 2) {
      v->part[0] = v->part[1] = v->part[2] = 0;
    } else if (target_family == tf_zm16 && source_size == 2 && target->size > 2 &&
               !(target->variant.pointer.type != nullptr &&
                 skip(target->variant.pointer.type)->kind == tk_routine)) {
      // For example 0x1234 becomes 0xF1234, while a pointer to a routine skips this and keeps
      // 0x1234.
      v->part[2] |= 0x000F; // bits 0xF0000: the near area
    } else if (target_family == tf_j9 && target_cpu_value > 16 && source_size == 2 &&
               target->size == 4) {
      // The upper half repeats bit 15: 0x8000 widens to 0xFFFF8000 and 0x7FFF stays as it is.
      large_int_sign_extend(v, 16);
    }
  }
}

// The constant must be an integer zero that comes from a constant expression. Its type need not be
// an integer type, so a zero of pointer type passes as well.
a_boolean is_null_pointer_constant_value(a_constant_ptr constant) {
  if (constant->kind != ck_integer || constant->non_constant_expression)
    return false;
  if (!large_int_is_zero(&constant->variant.integer_value))
    return false;
  a_type_ptr t = skip(constant->type);
  // A zero of enumeration type counts only in the two cfront modes.
  if (t->kind == tk_integer && t->variant.integer.is_enum && !(cfront_2_1 || cfront_3_0)) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// offsetof: the member designator is walked from the selected member back to its base,
// adding member offsets and subscripts times element sizes.

static a_boolean add_offset(a_large_integer *total, const a_large_integer *amount,
                            a_boolean amount_signed) {
  // The total is treated as unsigned. The return value is true on success, the reverse of the
  // overflow flag.
  a_boolean overflow;
  large_int_add_mixed(total, false, amount, amount_signed, &overflow);
  return !overflow;
}

// Counts from 0 and yields null when the node has too few operands, which the walk tests for
// before it uses the second one.
static an_expr_node_ptr nth_operand(an_expr_node_ptr node, int n) {
  an_expr_node_ptr operand = node->variant.operation.operands;
  while (operand != nullptr && n-- > 0)
    operand = operand->next;
  return operand;
}

// Returns false when the designator holds no foldable offset; sets overflow on an
// arithmetic overflow.
static a_boolean walk_offsetof_designator(an_expr_node_ptr node, a_large_integer *total,
                                          a_boolean *overflow) {
  // Each round handles the outermost selection and moves on to its first operand. For s.b[2].c
  // with c at 4, 8-byte elements and b at 16, the total grows 4, 20, 36. An overflow is noted but
  // the walk goes on, since a later node may still prove unfoldable.
  while (node != nullptr) {
    // The base ends the walk and its own value is not added: the total is relative to it.
    if (node->kind == enk_constant || node->kind == enk_variable_address)
      return true;
    if (node->kind != enk_operation)
      return false;
    an_expr_node_ptr first = nth_operand(node, 0), second = nth_operand(node, 1);
    switch (node->variant.operation.kind) {
    case eok_dot_field:
    case eok_points_to_field: {
      if (second == nullptr || second->kind != enk_field)
        return false;
      a_large_integer member_offset;
      large_int_from_unsigned(&member_offset, unsigned(second->variant.field->offset));
      if (!add_offset(total, &member_offset, false))
        *overflow = true;
      node = first;
      break;
    }
    case eok_subscript_add:
    case eok_padd: {
      // A subscript that is not an integer constant makes the whole designator unfoldable.
      if (second == nullptr || second->kind != enk_constant ||
          second->variant.constant->kind != ck_integer) {
        return false;
      }
      // The element size comes from the pointer type of the addition itself, and the index keeps
      // its own signedness while it is scaled and added.
      a_type_ptr pointer = skip(node->type);
      if (pointer->kind != tk_pointer)
        return false;
      a_large_integer scaled = second->variant.constant->variant.integer_value, size;
      large_int_from_unsigned(&size, unsigned(skip(pointer->variant.pointer.type)->size));
      a_boolean index_signed = integer_constant_is_signed(second->variant.constant);
      a_boolean o;
      large_int_multiply(&scaled, &size, index_signed, &o);
      if (o || !add_offset(total, &scaled, index_signed))
        *overflow = true;
      node = first;
      break;
    }
    // Indirections and casts change the type but not the position, so they add nothing.
    case eok_indirect:
    case eok_cast:
      node = first;
      break;
    default:
      return false;
    }
  }
  return true;
}

// False means that the designator cannot be folded and the result is untouched. True covers both a
// folded value and a reported error 1255, in which case the result holds an error constant.
a_boolean fold_offsetof_or_type_trait(an_expr_node_ptr designator, a_constant_ptr result,
                                      const a_source_position *position) {
  a_large_integer total = {{0, 0, 0, 0}};
  a_boolean overflow = false;
  if (!walk_offsetof_designator(designator, &total, &overflow))
    return false;
  a_type_ptr type = result->type;
  // The total was summed as unsigned but is tested as signed here, so a set top bit also counts as
  // out of range.
  if (overflow || large_int_is_negative(&total, true)) {
    error_at_pos(1255, position);
    set_error_constant(result);
    return true;
  }
  clear_constant(result, ck_integer);
  result->type = type;
  int message = 0, severity = 0;
  fit_integer_value_to_type(&total, result, false, false, &message, &severity);
  // Just the wrap-around outcome matters, as it means that the offset does not fit the result
  // type; other messages from the fit are dropped.
  if (message == fold_wrap_around_message) {
    error_at_pos(1255, position);
    set_error_constant(result);
  }
  return true;
}
