// Address constants: pointer plus or minus integer, pointer difference and comparison,
// member selection through a constant address, pointer conversions, null pointers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "access_check.h"
#include "class_decl.h"
#include "const_ints.h"
#include "constants.h"
#include "error.h"
#include "fe_init.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "folding.h"
#include "il_alloc.h"
#include "overload.h"
#include "stubs.h"
#include "target.h"
#include "types.h"

namespace {

// Folds operations on address constants and answers offsetof and the type traits from class
// records. A pointer constant is either ck_integer, whose value is the address, or ck_address, an
// entity plus a byte offset; get_pointer_offset and set_pointer_offset hide the difference from
// the arithmetic, comparison and member-selection code. Class pointer conversions, cast checks,
// offsetof and several traits share find_base_route, which counts base subobjects and sums
// offsets. Many routines read result->type as set by the caller, and save it before the constant
// is cleared or overwritten. Cases left to run time set not_folded; problems come back as message
// and severity, or are reported at the position.
typedef a_large_integer LI;

a_type_ptr skip(a_type_ptr t) {
  return f_skip_typerefs(t);
}

a_boolean is_integral(a_type_ptr type) {
  return skip(type)->kind == tk_integer;
}

// Signedness of a pointer's offset: the integer kind of an integer-typed pointer value,
// ptrdiff_t for an address constant.
a_boolean offset_is_signed(a_constant_ptr pointer) {
  // The offset inside an address constant has no type of its own. get_pointer_offset hands it out
  // as ptrdiff_t, and the signedness given here has to agree with that.
  if (pointer->kind == ck_address)
    return int_kind_is_signed[targ_ptrdiff_t_int_kind] != 0;
  return integer_constant_is_signed(pointer);
}

// ---------------------------------------------------------------------------
// Class relations (C++): the routes from a class to one of its base classes, walked over
// the direct-base records of each class's base list.

// The class a pointer type points to, or null.
a_type_ptr pointed_class(a_type_ptr type) {
  a_type_ptr t = skip(type);
  // A reference is tk_pointer too, marked by a flag, so a reference to a class passes this test as
  // well. Callers take null to mean that there is no class relation to look at.
  if (t->kind != tk_pointer || t->variant.pointer.type == nullptr)
    return nullptr;
  t = skip(t->variant.pointer.type);
  return is_class_struct_union_type(t) ? t : nullptr;
}

// Null stands both for a type that is not a class and for a class without bases, so callers can
// loop over the answer without testing the type first. Records that are not direct bases can be in
// the list, which is why the walkers test is_direct.
a_base_class_ptr base_list(a_type_ptr cls) {
  if (!is_class_struct_union_type(cls))
    return nullptr;
  a_class_type_supplement_ptr info = cls->variant.class_struct_union.extra_info;
  return info == nullptr ? nullptr : info->base_classes;
}

// What the walk found about one base class of a class.
struct a_base_route {
  int instances = 0;                 // distinct subobjects of the base (0: not a base)
  a_boolean through_virtual = false; // the route passes a virtual base
  a_type_ptr virtual_base = nullptr; // the last virtual base on the route
  long offset = 0;                   // from the class, or from the virtual base when there is one
};

// One path from a class to a base, outermost step first. Records are kept instead of types because
// the offset and the virtual flag belong to the derivation.
typedef std::vector<a_base_class_ptr> a_step_list;

// A virtual base is walked once: every path through it reaches the same subobjects, and
// walking it again for each path would take exponential time in deep virtual diamonds.
void collect_base_paths(a_type_ptr cls, a_type_ptr base, a_step_list *steps,
                        std::vector<a_step_list> *paths, std::vector<a_type_ptr> *virtual_seen) {
  for (a_base_class_ptr b = base_list(cls); b != nullptr; b = b->next) {
    if (!b->is_direct || b->type == nullptr)
      continue;
    a_type_ptr t = skip(b->type);
    if (b->is_virtual) {
      // The second arrival is dropped. With B1 and B2 both derived virtually from V, and D from B1
      // and B2, the path D, B1, V is collected and the one through B2 is not, so V counts once.
      if (std::find(virtual_seen->begin(), virtual_seen->end(), t) != virtual_seen->end())
        continue;
      virtual_seen->push_back(t);
    }
    // steps works as a stack: a record is pushed before the descent and popped after it, so at a
    // match it holds exactly the path from the starting class, and the copy put in paths is
    // complete.
    steps->push_back(b);
    // The walk does not go below a match, because a class cannot be a base of itself.
    if (t == base)
      paths->push_back(*steps);
    else
      collect_base_paths(t, base, steps, paths, virtual_seen);
    steps->pop_back();
  }
}

// Paths that share their last virtual base and the non-virtual steps after it reach the
// same subobject; every purely non-virtual path reaches its own.
a_base_route find_base_route(a_type_ptr derived, a_type_ptr base) {
  a_base_route route;
  // A class is not reported as its own base: instances stays 0. Callers that accept equal classes,
  // such as is_unambiguous_base, have to compare the types themselves.
  if (derived == base)
    return route;
  std::vector<a_step_list> paths;
  a_step_list steps;
  std::vector<a_type_ptr> virtual_seen;
  collect_base_paths(derived, base, &steps, &paths, &virtual_seen);
  std::vector<std::vector<const void *>> subobjects;
  for (size_t i = 0; i < paths.size(); i++) {
    const a_step_list &path = paths[i];
    // One past the last virtual step, or 0 when there is none. For the steps A, virtual V, B it
    // becomes 2: the key is V followed by the record of B, and only B's offset is summed.
    size_t first_after_virtual = 0;
    for (size_t j = 0; j < path.size(); j++) {
      if (path[j]->is_virtual)
        first_after_virtual = j + 1;
    }
    a_type_ptr virtual_base =
        first_after_virtual == 0 ? nullptr : skip(path[first_after_virtual - 1]->type);
    std::vector<const void *> key;
    // The key identifies a subobject by its starting class and the records that follow. If B1 and
    // B2 each have their own non-virtual A, the keys differ in both records and instances becomes
    // 2, even though the class at the end is the same.
    key.push_back(virtual_base != nullptr ? static_cast<const void *>(virtual_base)
                                          : static_cast<const void *>(derived));
    for (size_t j = first_after_virtual; j < path.size(); j++)
      key.push_back(path[j]);
    if (std::find(subobjects.begin(), subobjects.end(), key) == subobjects.end())
      subobjects.push_back(key);
    // The virtual base and the offset are taken from the first path alone, so they describe the
    // base as a whole only when instances turns out to be 1.
    if (i == 0) {
      route.through_virtual = virtual_base != nullptr;
      route.virtual_base = virtual_base;
      for (size_t j = first_after_virtual; j < path.size(); j++)
        route.offset += long(path[j]->offset);
    }
  }
  route.instances = int(subobjects.size());
  return route;
}

// Only an integer zero counts. An address constant with offset 0 is the start of its entity and
// not a null pointer.
a_boolean is_null_pointer_value(a_constant_ptr pointer) {
  return pointer->kind == ck_integer && large_int_is_zero(&pointer->variant.integer_value);
}

// Where a virtual base lies is known only in a complete object: the address of a variable
// of the class itself.
a_boolean complete_object_offset(a_constant_ptr pointer, a_type_ptr cls,
                                 const a_base_route &route, long *offset) {
  *offset = route.offset;
  // Without a virtual step the distance is fixed by the class layout and holds for whatever object
  // the pointer refers to, so the pointer itself need not be looked at.
  if (!route.through_virtual)
    return true;
  // The address must be that of a variable, at offset 0, and the variable's own type must be cls.
  // A pointer further inside a larger object may designate a base subobject, whose virtual bases
  // can lie elsewhere than in a complete object of the same class.
  if (pointer->kind != ck_address || pointer->variant.address.kind != abk_variable ||
      pointer->variant.address.offset != 0 ||
      skip(pointer->variant.address.entity.variable->type) != cls) {
    return false;
  }
  // route.offset counts from the virtual base, so the place of that base in the complete object
  // has to be added. A virtual base at 16 with the wanted base at 4 inside it gives 20.
  a_base_class_ptr record = find_base_class_of(cls, route.virtual_base);
  if (record == nullptr || !record->is_virtual)
    return false;
  *offset += long(record->offset);
  return true;
}

// Adds a byte amount to a pointer's offset; false on overflow.
a_boolean add_to_pointer_offset(a_constant_ptr pointer, long amount) {
  a_constant offset;
  get_pointer_offset(pointer, &offset);
  a_large_integer delta;
  large_int_from_signed(&delta, int(amount));
  a_boolean overflow, error;
  large_int_add_mixed(&offset.variant.integer_value, offset_is_signed(pointer), &delta, true,
                      &overflow);
  // The sum is stored even when the addition overflowed. On false the pointer must therefore be
  // dropped; conv_pointer_to_whatever passes a copy for this reason.
  set_pointer_offset(pointer, &offset, &error);
  return !overflow && !error;
}

// cco_unrelated lets the caller go on to a plain change of type, cco_not_folded leaves the
// conversion to run time, and cco_overflow leaves the message to the caller. Only cco_folded means
// that the value may be used.
enum a_class_conversion_outcome {
  cco_unrelated,
  cco_folded,
  cco_not_folded,
  cco_error,   // reported here
  cco_overflow
};

// Pointer to class `from` converted to pointer to class `to` in place: towards a base the
// base's offset is added, towards a derived class it is subtracted; a null pointer stays null.
a_class_conversion_outcome convert_class_pointer(a_constant_ptr value, a_type_ptr from,
                                                 a_type_ptr to, a_boolean allow_class_conversion,
                                                 const a_source_position *position) {
  // The opposite direction is searched only when this one finds nothing, since two classes cannot
  // be bases of each other.
  a_base_route up = find_base_route(from, to);
  a_base_route down;
  if (up.instances == 0)
    down = find_base_route(to, from);
  if (up.instances == 0 && down.instances == 0)
    return cco_unrelated;
  // Tested after the relation is known but before ambiguity and access, so with class conversions
  // turned off related classes give cco_not_folded and no error is reported here.
  if (!allow_class_conversion)
    return cco_not_folded;
  long offset;
  if (up.instances != 0) {
    // Ambiguity and access come before the null test, so converting a null pointer to an ambiguous
    // or inaccessible base is an error too.
    if (up.instances > 1) {
      error_at_pos_with_type(286, position, to);
      return cco_error;
    }
    if (!derivation_is_accessible(from, to)) {
      error_at_pos_with_type(269, position, to);
      return cco_error;
    }
    if (is_null_pointer_value(value))
      return cco_folded;
    if (!complete_object_offset(value, from, up, &offset))
      return cco_not_folded;
  } else {
    if (down.instances > 1) {
      error_at_pos_with_types(287, position, to, from);
      return cco_error;
    }
    // The distance from a virtual base back to the derived object depends on the complete object,
    // so there is no fixed amount to subtract.
    if (down.through_virtual) {
      error_at_pos_with_types(288, position, to, from);
      return cco_error;
    }
    // Zero has to stay zero: subtracting an offset of 8 from a null pointer would make it a
    // non-null address.
    if (is_null_pointer_value(value))
      return cco_folded;
    // The base lies at down.offset inside the derived object, so the way to the start of that
    // object is backwards. With the base at 8, the address v+8 becomes v+0.
    offset = -down.offset;
  }
  return add_to_pointer_offset(value, offset) ? cco_folded : cco_overflow;
}

// The class that declares the member of a pointer-to-member constant.
a_type_ptr member_owner_class(a_constant_ptr pm) {
  // Null when the constant names no member, or one without a class as its parent. The callers then
  // leave the base record empty or skip their ambiguity test.
  const a_source_correspondence *header =
      static_cast<const a_source_correspondence *>(pm->variant.ptr_to_member.member);
  if (header == nullptr || !header->is_class_member || header->parent == nullptr)
    return nullptr;
  return skip(static_cast<a_type_ptr>(header->parent));
}

void set_member_base_record(a_constant_ptr pm, a_type_ptr cls) {
  // The constant may be a copy that still holds the record for the class it was converted from.
  // Both the word and its flags are cleared first, so the early returns below leave no stale
  // record.
  pm->variant.ptr_to_member.word = 0;
  pm->variant.ptr_to_member.flags &= a_byte(~(PMF_THROUGH_BASE | PMF_FROM_DERIVED));
  a_type_ptr owner = member_owner_class(pm);
  if (owner == nullptr || owner == cls)
    return;
  // Looks for the owner among the bases of cls first. If it is not there, cls is looked for among
  // the bases of the owner, and PMF_FROM_DERIVED tells readers of the word which of the two
  // classes the record belongs to.
  a_base_class_ptr record = find_base_class_of(cls, owner);
  a_byte flags = PMF_THROUGH_BASE;
  if (record == nullptr) {
    record = find_base_class_of(owner, cls);
    flags |= PMF_FROM_DERIVED;
  }
  if (record == nullptr)
    return;
  // The word holds the address of the record, not a copy, so the record must live as long as the
  // constant.
  pm->variant.ptr_to_member.word = reinterpret_cast<unsigned long>(record);
  pm->variant.ptr_to_member.flags |= flags;
}

} // namespace

// For an integer pointer the whole value is the offset, with its own type. For an address constant
// it is the distance from the entity, typed ptrdiff_t. Other kinds end in an internal error, so
// callers must sort out template parameters and the like beforehand.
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

// Writes back the number and leaves the pointer's type and entity alone. Only the address form can
// set error, because its offset field is narrower than a large integer; the integer form takes the
// value as it is.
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

// Gives the identity that decides whether two pointers can be subtracted or compared: the answers
// must be equal. Integer pointers all answer null, so 0x1000 and 0x1010 share a base, while a
// variable and a string constant do not.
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
    // Two different constants of this kind have different bases, even if they name the same GUID,
    // so an operation between them is not folded.
    return pointer;
  default:
    internal_error("base_object: bad address constant kind");
  }
}

// Accepts addresses from the start of the object to one past its end, and sets at_end for the
// latter. For four elements of 4 bytes, offsets 0 to 16 are valid, 16 also sets at_end, and 20 is
// not valid. An integer pointer has no object to be measured against and passes.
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
    // A class without a fixed size is handled like an incomplete one: its end is unknown, so only
    // the start is checked.
    a_boolean no_fixed_size =
        (t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union) &&
        t->variant.class_struct_union.no_fixed_size;
    if (!is_incomplete_type(t) && !no_fixed_size) {
      size_known = true;
      size = long(t->size);
    }
    break;
  }
  case abk_constant: {
    a_constant_ptr s = constant->variant.address.entity.constant;
    if (s != nullptr && s->kind == ck_string) {
      size_known = true;
      size = long(s->variant.string.length);
    }
    break;
  }
  case abk_uuidof:
    // The GUID object has the size of the unit's _GUID, once a source defines it.
    if (guid_type != nullptr && !is_incomplete_type(guid_type)) {
      size_known = true;
      size = long(guid_type->size);
    }
    break;
  case abk_routine:
  case abk_label:
    break;
  default:
    internal_error("valid_address_constant: bad address constant kind");
  }
  long offset = constant->variant.address.offset;
  // A restriction replaces the size test. With 1 an offset of 0 or more is accepted however large,
  // with 2 one of 0 or less, and at_end stays false in both cases.
  switch (constant->variant.address.restriction) {
  case 1:
    return offset >= 0;
  case 2:
    return offset <= 0;
  default:
    break;
  }
  if (offset < 0)
    return false;
  // Routines, labels and objects of unknown size have no end to compare with, so an offset that is
  // not negative passes.
  if (!size_known)
    return true;
  if (offset == size)
    *at_end = true;
  return offset <= size;
}

// Adds an integer to a pointer or subtracts it. The pointer operators count in elements, while
// eok_add and eok_subtract work on addresses held in integer types and count in bytes. With 4-byte
// elements, p + 3 adds 12 in the first form, and 3 in the second. On overflow the result is a copy
// of the pointer with the result's type, together with message 61.
void do_padd(a_constant_ptr pointer, an_expr_operator_kind op, a_constant_ptr integer,
             a_constant_ptr result, int *message, int *severity) {
  a_boolean integer_form = op == eok_add || op == eok_subtract;
  // Saved now because copy_constant replaces the type of the result along with its value.
  a_type_ptr result_type = result->type;
  unsigned long element_size = 1;
  if (!integer_form) {
    a_type_ptr t = skip(pointer->type);
    // An operand that is not a pointer, or that points to something of size 0, ends in the
    // internal error below. Callers must have refused those operands already.
    element_size = t->kind == tk_pointer ? skip(t->variant.pointer.type)->size : 0;
    if (element_size == 0)
      internal_error("do_padd: size is zero");
  }
  a_constant offset;
  get_pointer_offset(pointer, &offset);
  // An address constant that was cast to an integer type takes the signedness of that type.
  // ptrdiff_t would be wrong here, since unsigned arithmetic is judged differently for overflow
  // below.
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
  // Unsigned integer arithmetic wraps by the rules of the language, so carrying out of the sum is
  // no error in the integer form. Overflow in the multiplication is still counted.
  if (integer_form && !offset_signed)
    sum_overflow = false;
  if (target_family == tf_zm16 && !integer_form) {
    // Offsets wrap within a 64 KB page.
    sum.part[0] = 0;
    sum.part[1] = 0;
    sum.part[2] = offset.variant.integer_value.part[2] & 0xFF;
  }
  overflow = overflow || sum_overflow;
  copy_constant(pointer, result);
  result->type = result_type;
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
  a_boolean at_end;
  // An address outside its object is still folded and only draws a warning, 175 for a subscript
  // and 170 for the other operators. at_end is not consulted, so pointing one past the end draws
  // none.
  if (!valid_address_constant(result, &at_end)) {
    *message = op == eok_subscript_add ? 175 : 170;
    *severity = es_warning;
  }
}

// Subtracts byte offsets and divides by the element size: offsets 24 and 8 with 4-byte elements
// give 16 / 4 = 4. Pointers with different bases are left unfolded, because their distance is not
// known here.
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
  // The division must follow the result's signedness: -8 bytes with 4-byte elements has to give
  // -2, which an unsigned division would not. The type is asked as well as the constant.
  a_boolean result_signed = integer_constant_is_signed(result) ||
                            (skip(result->type)->kind == tk_integer &&
                             int_kind_is_signed[skip(result->type)->variant.integer.int_kind]);
  // Operands of integer type already count in bytes, so only true pointers are scaled down. A
  // pointee of size 0 cannot be divided by, and callers must have refused it.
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
    // On overflow the result is reset to an integer constant of its type, so that no value from
    // before the call is left in it.
    a_type_ptr type = result->type;
    clear_constant(result, ck_integer);
    result->type = type;
    return;
  }
  fit_integer_value_to_type(&difference, result, true, false, message, severity);
}

// Compares offsets, which order the addresses only because both pointers have the same base.
// Offsets 4 and 12 give a negative rc, so eok_plt and eok_ple yield 1 and eok_pgt yields 0. The
// answer is stored in the type that the caller has put in result.
void do_pcompare(a_constant_ptr left, an_expr_operator_kind op, a_constant_ptr right,
                 a_constant_ptr result, a_boolean *not_folded) {
  // Relies on the pointer comparisons lying together in the enumeration from eok_peq to eok_ple.
  // An operator added between them would pass this test and be treated as eok_ple by the default
  // case below.
  if (op < eok_peq || op > eok_ple)
    internal_error("do_pcompare: bad operator");
  if (base_object(left) != base_object(right)) {
    *not_folded = true;
    return;
  }
  a_constant a, b;
  get_pointer_offset(left, &a);
  get_pointer_offset(right, &b);
  // part[2] holds bits 16 to 31, so clearing the two parts above it makes the ordering of 4-byte
  // pointers depend on their low 32 bits. Equality and inequality compare the whole value.
  if (target_family == tf_zm16 && op != eok_peq && op != eok_pne && left->kind == ck_integer &&
      right->kind == ck_integer && skip(left->type)->size == 4) {
    a.variant.integer_value.part[0] = a.variant.integer_value.part[1] = 0;
    b.variant.integer_value.part[0] = b.variant.integer_value.part[1] = 0;
  }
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

void fold_field_selection_address(a_constant_ptr address, a_field_ptr const *member_path,
                                  int path_length, a_type_ptr member_type, a_constant_ptr result,
                                  a_boolean *not_folded) {
  *not_folded = false;
  // An address that depends on a template parameter has no offset yet, and get_pointer_offset
  // would end in an internal error on it.
  if (address->kind == ck_template_param) {
    *not_folded = true;
    return;
  }
  copy_constant(address, result);
  a_constant offset;
  get_pointer_offset(result, &offset);
  a_boolean signed_offset = offset_is_signed(result);
  // The path holds the fields passed through, and their offsets add up: a member at 4 inside a
  // member at 8 moves the address by 12. An empty path leaves the address in place and changes its
  // type alone.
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

// Chooses by the target type: an integer target is checked for size, a floating one is not folded,
// and pointers to different classes in C++ may need their offset moved. What a branch does not
// finish goes to the common tail, which copies the value and gives it the new type. When
// not_folded is set, or a class conversion overflows, result is left as it came in.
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
    // With small_address_constant in a constant context, a target narrower than the pointer draws
    // a warning, while one wider than a pointer of at most 2 bytes is an error. Otherwise a
    // narrower target is the error and a wider one passes. Either way the code goes on to the
    // tail, so the result is filled in along with the message.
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
  } else if (reinterpret) {
    // A reinterpreting conversion keeps the address as it is, even between a class and its base,
    // so the base walk below is not made for it.
    if (language_mode == lm_cplusplus && !allow_class_conversion) {
      *not_folded = true;
      return;
    }
  } else if (language_mode == lm_cplusplus) {
    a_type_ptr from = pointed_class(source->type), to = pointed_class(type);
    // Equal classes and pointers to anything but classes have no base offset between them and go
    // straight to the tail.
    if (from != nullptr && to != nullptr && from != to) {
      // The conversion works on a copy, so an overflow or an unfolded case spoils neither source
      // nor result.
      a_constant value;
      copy_constant(source, &value);
      switch (convert_class_pointer(&value, from, to, allow_class_conversion, position)) {
      case cco_not_folded:
        *not_folded = true;
        return;
      case cco_error:
        set_error_constant(result);
        return;
      case cco_overflow:
        *message = 61;
        *severity = es_error;
        return;
      case cco_folded:
        copy_constant(&value, result);
        result->type = type;
        result->is_cast = true;
        if (!implicit_conversion)
          result->explicit_cast = true;
        return;
      // No derivation links the two classes, so the address stays and only its type changes in the
      // tail.
      case cco_unrelated:
        break;
      }
    }
  }
  copy_constant(source, result);
  result->type = type;
  result->is_cast = true;
  if (!implicit_conversion)
    result->explicit_cast = true;
  // Zero is left out, because a null pointer must stay null at whatever size, and setting bits in
  // it would make it point somewhere.
  if (source->kind == ck_integer && !large_int_is_zero(&source->variant.integer_value) &&
      target->kind == tk_pointer) {
    unsigned long source_size = skip(source->type)->size;
    a_large_integer *v = &result->variant.integer_value;
    // From 4 bytes to 2 the low 16 bits survive: 0xF1234 becomes 0x1234. The next branch goes the
    // other way and makes 0x1234 into 0xF1234, except for a target that points to a routine, which
    // keeps 0x1234.
    if (target_family == tf_zm16 && source_size == 4 && target->size == 2) {
      v->part[0] = v->part[1] = v->part[2] = 0;
    } else if (target_family == tf_zm16 && source_size == 2 && target->size > 2 &&
               !(target->variant.pointer.type != nullptr &&
                 skip(target->variant.pointer.type)->kind == tk_routine)) {
      v->part[2] |= 0x000F; // bits 0xF0000: the near area
    } else if (target_family == tf_j9 && target_cpu_value > 16 && source_size == 2 &&
               target->size == 4) {
      // Bit 15 is copied upwards: 0x8000 becomes 0xFFFF8000 in the 4-byte pointer, while 0x7FFF
      // stays as it is.
      large_int_sign_extend(v, 16);
    }
  }
}

// Decides whether a cast between two classes may go through, without touching a value, and reports
// at most one error. True also covers unrelated classes and types that are not classes, since no
// derivation can go wrong there.
a_boolean check_cast_class_route(a_type_ptr from, a_type_ptr to, a_boolean check_access,
                                 const a_source_position *position) {
  from = skip(from);
  to = skip(to);
  if (from == to || !is_class_struct_union_type(from) || !is_class_struct_union_type(to) ||
      f_identical_types(from, to, 0))
    return true;
  a_base_route up = find_base_route(from, to);
  if (up.instances != 0) {
    if (up.instances > 1) {
      error_at_pos_with_type(286, position, to);
      return false;
    }
    // Checking access is the caller's choice. Ambiguity is refused regardless, because an
    // ambiguous base gives no single subobject to convert to.
    if (check_access && !derivation_is_accessible(from, to)) {
      error_at_pos_with_type(269, position, to);
      return false;
    }
    return true;
  }
  a_base_route down = find_base_route(to, from);
  if (down.instances == 0)
    return true;
  if (down.instances > 1) {
    error_at_pos_with_types(287, position, to, from);
    return false;
  }
  if (down.through_virtual) {
    error_at_pos_with_types(288, position, to, from);
    return false;
  }
  // The derived class comes first in this call. Here that is to, so the arguments are the other
  // way round from the check for a cast towards a base.
  if (check_access && !derivation_is_accessible(to, from)) {
    error_at_pos_with_type(1280, position, from);
    return false;
  }
  return true;
}

// Looks in both directions and accepts whatever number of instances it finds; ambiguity is judged
// later. An explicit cast is screened with it first, because check_ptr_to_member_route treats
// unrelated classes as an internal error.
a_boolean ptr_to_member_classes_related(a_type_ptr from, a_type_ptr to) {
  from = skip(from);
  to = skip(to);
  return from == to || f_identical_types(from, to, 0) || f_types_are_compatible(from, to, 0) ||
         find_base_route(to, from).instances != 0 || find_base_route(from, to).instances != 0;
}

a_boolean check_ptr_to_member_route(a_type_ptr from, a_type_ptr to,
                                    const a_source_position *position) {
  from = skip(from);
  to = skip(to);
  if (from == to || f_identical_types(from, to, 0) || f_types_are_compatible(from, to, 0))
    return true;
  // For pointers to members the direction from base to derived is the ordinary one, the reverse of
  // object pointers: a member of the base is also a member of the derived class. So from is first
  // looked for among the bases of to.
  a_base_route down = find_base_route(to, from);
  a_base_route up;
  if (down.instances == 0)
    up = find_base_route(from, to);
  if (down.instances == 0 && up.instances == 0)
    internal_error("conv_ptr_to_member_to_ptr_to_member: unrelated classes");
  if (down.instances != 0) {
    // A member of the base seen as a member of the derived class.
    if (down.through_virtual) {
      // A virtual base has no fixed place in the derived class, so no constant adjustment could
      // stand for this conversion. It is tested before ambiguity, so a route with both problems
      // gives this error.
      error_at_pos(916, position);
      return false;
    }
    if (down.instances > 1) {
      error_at_pos_with_type(286, position, from);
      return false;
    }
    if (!derivation_is_accessible(to, from)) {
      error_at_pos_with_type(1280, position, from);
      return false;
    }
    return true;
  }
  if (up.through_virtual) {
    error_at_pos(804, position);
    return false;
  }
  if (up.instances > 1) {
    error_at_pos_with_types(287, position, from, to);
    return false;
  }
  if (!derivation_is_accessible(from, to)) {
    error_at_pos_with_type(1280, position, to);
    return false;
  }
  return true;
}

// The order matters: casts between unrelated classes leave first, then the route is checked, and
// only a conversion that passes both is copied and given a new base record. A null member pointer
// merely changes its type, since it names no member that needs a record.
void conv_ptr_to_member_to_ptr_to_member(a_constant_ptr source, a_constant_ptr result,
                                         a_boolean implicit_conversion,
                                         a_boolean explicit_conversion, a_boolean *not_folded,
                                         const a_source_position *position, int *message,
                                         int *severity) {
  (void)message;
  (void)severity;
  a_type_ptr type = result->type;
  a_type_ptr from = skip(pm_class_type(source->type)), to = skip(pm_class_type(type));
  // A cast between members of unrelated classes reinterprets the value at run time.
  if (explicit_conversion && !ptr_to_member_classes_related(from, to)) {
    *not_folded = true;
    return;
  }
  if (!check_ptr_to_member_route(from, to, position)) {
    set_error_constant(result);
    return;
  }
  // A member of a base class that the new class holds more than once: the constant keeps
  // no path through the classes between, so the conversion stays one.
  if (source->kind == ck_ptr_to_member && !source->null_ptr_to_member) {
    // The member may belong to a class further up than from. Take A as a base of both B and C, and
    // D derived from B and C: a member of A held as a member of B converts along one route from B
    // to D, so the check above passes, but D holds A twice.
    a_type_ptr owner = member_owner_class(source);
    if (owner != nullptr && owner != to && find_base_route(to, owner).instances > 1) {
      *not_folded = true;
      return;
    }
  }
  copy_constant(source, result);
  result->type = type;
  if (source->kind == ck_ptr_to_member && !source->null_ptr_to_member)
    set_member_base_record(result, to);
  if (from != to) {
    result->is_cast = true;
    if (explicit_conversion || !implicit_conversion)
      result->explicit_cast = true;
  }
}

// Being zero is not enough: the value must also count as a constant expression, and an enumerator
// equal to 0 is refused except in the two cfront modes. The type is not limited to integers, so a
// zero that already has pointer type is accepted too.
a_boolean is_null_pointer_constant_value(a_constant_ptr constant) {
  if (constant->kind != ck_integer || constant->non_constant_expression)
    return false;
  if (!large_int_is_zero(&constant->variant.integer_value))
    return false;
  a_type_ptr t = skip(constant->type);
  if (t->kind == tk_integer && t->variant.integer.is_enum && !(cfront_2_1 || cfront_3_0)) {
    return false;
  }
  return true;
}

// The value of a template parameter is not known yet, so one of integer or dependent type is
// accepted as a possible null pointer. A nontype parameter of reference kind is not.
a_boolean is_template_arg_null_pointer_constant_value(a_constant_ptr constant) {
  if (constant->kind == ck_template_param) {
    a_type_ptr t = skip(constant->type);
    return (t->kind == tk_integer || t->kind == tk_template_param) &&
           constant->variant.templ_param.kind != template_param_nontype_reference;
  }
  return is_null_pointer_constant_value(constant);
}

// ---------------------------------------------------------------------------
// offsetof: the member designator is walked from the selected member back to its base,
// adding member offsets and subscripts times element sizes.

static a_boolean add_offset(a_large_integer *total, const a_large_integer *amount,
                            a_boolean amount_signed) {
  a_boolean overflow;
  large_int_add_mixed(total, false, amount, amount_signed, &overflow);
  return !overflow;
}

// Counts from 0 and gives null when the list is shorter, so the walk below can recognise an
// operator without a second operand.
static an_expr_node_ptr nth_operand(an_expr_node_ptr node, int n) {
  an_expr_node_ptr operand = node->variant.operation.operands;
  while (operand != nullptr && n-- > 0)
    operand = operand->next;
  return operand;
}

// Returns false when the designator holds no foldable offset; sets overflow on an
// arithmetic overflow and virtual_base when a cast reaches a member of a virtual base.
static a_boolean walk_offsetof_designator(an_expr_node_ptr node, a_large_integer *total,
                                          a_boolean *overflow, a_boolean *virtual_base,
                                          a_boolean *dependent) {
  // Each turn handles one operator and goes on to its first operand. For the designator a[2].b,
  // with a at 8, elements of 12 bytes and b at 4, the steps add 4, then 24, then 8, which makes
  // 36.
  while (node != nullptr) {
    // The walk ends with true here although total is unfinished. The caller looks at dependent
    // before it uses the total.
    if (node->type != nullptr && is_dependent_type(node->type)) {
      *dependent = true;
      return true;
    }
    // The base object ends the walk. The value of a constant base is not added to the total.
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
      // The walk goes on after an overflow, so that a dependent type or a virtual base further in
      // is still found; the caller gives both of them precedence.
      if (!add_offset(total, &member_offset, false))
        *overflow = true;
      node = first;
      break;
    }
    case eok_subscript_add:
    case eok_padd: {
      if (second == nullptr || second->kind != enk_constant ||
          second->variant.constant->kind != ck_integer) {
        return false;
      }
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
    case eok_base_class_cast:
    case eok_cast: {
      if (first == nullptr)
        return false;
      if (first->type != nullptr && is_dependent_type(first->type)) {
        *dependent = true;
        return true;
      }
      a_type_ptr to = pointed_class(node->type), from = pointed_class(first->type);
      // Only a cast between two different classes can move the offset. Others, such as a cast to a
      // pointer that is not to a class, are passed through.
      if (to != nullptr && from != nullptr && to != from) {
        // The walk looks for to among the bases of from. A base at offset 16 adds 16, while a cast
        // towards a derived class finds no route and makes the designator unfoldable.
        a_base_route route = find_base_route(from, to);
        if (route.instances == 0)
          return false;
        if (route.through_virtual) {
          *virtual_base = true;
          return true;
        }
        a_large_integer base_offset;
        large_int_from_unsigned(&base_offset, unsigned(route.offset));
        if (!add_offset(total, &base_offset, false))
          *overflow = true;
      }
      node = first;
      break;
    }
    case eok_indirect:
      node = first;
      break;
    default:
      return false;
    }
  }
  return true;
}

// A builtin operation is taken as a type trait, and other nodes as an offsetof designator. False
// means that nothing was folded and the caller keeps the expression; true means that result holds
// a value, an expression for instantiation, or an error constant whose error has been reported.
a_boolean fold_offsetof_or_type_trait(an_expr_node_ptr designator, a_constant_ptr result,
                                      const a_source_position *position) {
  if (designator->kind == enk_builtin_operation) {
    a_builtin_operation_kind trait = designator->variant.builtin_operation.kind;
    // Relies on the traits lying together in the enumeration from ttk_has_assign to ttk_is_union;
    // other builtin operations are turned away here.
    if (trait < ttk_has_assign || trait > ttk_is_union)
      return false;
    an_expr_node_ptr first = designator->variant.builtin_operation.operands;
    an_expr_node_ptr second = first == nullptr ? nullptr : first->next;
    if (first == nullptr || first->kind != enk_type_operand ||
        (second != nullptr && second->kind != enk_type_operand))
      return false;
    a_type_ptr t = first->variant.type_operand;
    a_type_ptr u = second == nullptr ? nullptr : second->variant.type_operand;
    if (is_dependent_type(t) || (u != nullptr && is_dependent_type(u))) {
      // Answered when the template is instantiated.
      a_type_ptr type = result->type;
      clear_constant(result, ck_template_param);
      result->type = type;
      result->variant.templ_param.kind = template_param_expression;
      // The constant keeps a pointer to the expression itself, so the node must outlive the
      // constant.
      result->variant.templ_param.words[0] = designator;
      return true;
    }
    fold_type_trait(trait, t, u, result, position);
    return true;
  }
  a_large_integer total = {{0, 0, 0, 0}};
  a_boolean overflow = false, virtual_base = false, dependent = false;
  if (!walk_offsetof_designator(designator, &total, &overflow, &virtual_base, &dependent))
    return false;
  a_type_ptr type = result->type;
  if (dependent) {
    // Known only when the template is instantiated.
    clear_constant(result, ck_template_param);
    result->type = type;
    result->variant.templ_param.kind = template_param_expression;
    result->variant.templ_param.words[0] = designator;
    return true;
  }
  if (virtual_base) {
    error_at_pos(1426, position);
    set_error_constant(result);
    return true;
  }
  // A negative subscript can take the total below zero: element -1 of 4-byte elements in a member
  // at offset 0 would lie at -4. Such a designator is refused like one whose total overflowed.
  if (overflow || large_int_is_negative(&total, true)) {
    error_at_pos(1255, position);
    set_error_constant(result);
    return true;
  }
  clear_constant(result, ck_integer);
  result->type = type;
  int message = 0, severity = 0;
  fit_integer_value_to_type(&total, result, false, false, &message, &severity);
  // The total must also fit the type of the result. 70000 does not fit in 2 bytes, and the wrapped
  // value is replaced by an error constant.
  if (message == fold_wrap_around_message) {
    error_at_pos(1255, position);
    set_error_constant(result);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Type traits: answered from the class properties recorded when a class is completed.

namespace {

a_boolean is_reference(a_type_ptr t) {
  return t->kind == tk_pointer && t->variant.pointer.is_reference != 0;
}

// Expects a type whose typerefs have been skipped. Enumerations are tk_integer and count as
// scalars; a reference does not, although it shares its kind with pointers.
a_boolean is_scalar(a_type_ptr t) {
  switch (t->kind) {
  case tk_integer:
  case tk_fixed_point:
  case tk_float:
  case tk_imaginary:
  case tk_complex:
  case tk_ptr_to_member:
    return true;
  case tk_pointer:
    return !is_reference(t);
  default:
    return false;
  }
}

a_class_type_supplement_ptr class_info(a_type_ptr t) {
  return is_class_struct_union_type(t) ? t->variant.class_struct_union.extra_info : nullptr;
}

// byte selects the flag byte that the bit belongs to, so the two must be passed as a matching
// pair: here CIP_ bits go with byte 0 and CIP2_ bits with byte 1. A type that is not a class
// answers false.
a_boolean class_has(a_type_ptr t, int byte, a_byte bit) {
  a_class_type_supplement_ptr info = class_info(t);
  return info != nullptr && (info->property_flags[byte] & bit) != 0;
}

a_routine_ptr class_destructor(a_type_ptr t) {
  a_class_type_supplement_ptr info = class_info(t);
  return info == nullptr ? nullptr : info->destructor;
}

a_type_ptr innermost_element(a_type_ptr t) {
  while (t->kind == tk_array)
    t = skip(t->variant.array.element_type);
  return t;
}

a_boolean is_const(a_type_ptr type) {
  // Callers pass the type before its typerefs are skipped, so that a const attached to a typeref
  // is still seen.
  return (get_type_qualifiers(type, false) & TQ_CONST) != 0;
}

// Whether the type, or for an array its innermost element type, is const.
a_boolean element_is_const(a_type_ptr type) {
  while (!is_const(type) && skip(type)->kind == tk_array)
    type = skip(type)->variant.array.element_type;
  return is_const(type);
}

// The class a member or base of this type is an object of (arrays stand for their
// elements), or null.
a_type_ptr element_class(a_type_ptr t) {
  t = innermost_element(skip(t));
  return is_class_struct_union_type(t) ? t : nullptr;
}

// The special members a trait asks about.
enum a_special_member {
  sm_default_constructor,
  sm_copy_constructor,
  sm_copy_assignment,
  sm_destructor
};

// True for an empty list, as in throw(). A routine without a specification can throw whatever it
// likes, and so can one whose specification is marked ESF_ANY_EXCEPTION.
a_boolean is_nothrow_routine(a_routine_ptr r) {
  a_type_ptr type = skip(r->type);
  if (type->kind != tk_routine || type->variant.routine.extra_info == nullptr)
    return false;
  an_exception_specification_ptr spec = type->variant.routine.extra_info->exception_specification;
  return spec != nullptr && spec->types == nullptr && !(spec->flags & ESF_ANY_EXCEPTION);
}

// Calls f on each function or function template (null routine) of a member symbol.
template <typename F> void each_member_function(a_symbol *s, F f) {
  // An overload set is followed through its next links, while a lone function is visited once and
  // its next is ignored, because it is not a link of a set. A null symbol does not enter the loop,
  // so the step may read s->kind.
  for (a_symbol *g = s != nullptr && s->kind == sk_overloaded_function ? s->kind_data.overload_first
                                                                       : s;
       g != nullptr; g = s->kind == sk_overloaded_function ? g->next : nullptr) {
    if (g->kind == sk_function_template)
      f(nullptr);
    else if ((g->kind == sk_member_function || g->kind == sk_routine) &&
             g->kind_data.routine != nullptr)
      f(g->kind_data.routine);
  }
}

// Whether the routine's first parameter is a reference.
a_boolean takes_reference(a_routine_ptr r) {
  a_type_ptr type = skip(r->type);
  a_param_type_ptr first = type->variant.routine.extra_info != nullptr
                               ? type->variant.routine.extra_info->param_type_list
                               : nullptr;
  return first != nullptr && is_reference(skip(first->type));
}

// Null counts as not declared, so a destructor that was not recorded can be passed in directly.
a_boolean user_declared(a_routine_ptr r) {
  return r != nullptr && !r->compiler_declared && !r->compiler_generated;
}

// The class's own declarations of a special member: whether it declares one, and whether
// every one it declares has an empty exception specification. A constructor template
// counts as a declared constructor, never as a copy constructor.
void declared_special_members(a_type_ptr c, a_special_member kind, a_boolean *declared,
                              a_boolean *all_nothrow) {
  *declared = false;
  *all_nothrow = true;
  if (kind == sm_destructor) {
    a_routine_ptr d = class_destructor(c);
    *declared = user_declared(d);
    *all_nothrow = false; // no trait asks
    return;
  }
  a_class_symbol_supplement *info = class_info_of(c);
  if (info == nullptr)
    return;
  // any_constructor notes whatever the class declares itself, matched only the special member
  // asked for. A class with just S(int) sets the first: its default constructor is then reported
  // as declared, because the implicit one is gone, and as not nothrow, because nothing matched.
  a_boolean any_constructor = false, matched = false;
  each_member_function(kind == sm_copy_assignment ? info->assignment_operators : info->constructor,
                       [&](a_routine_ptr r) {
                         if (r != nullptr && !user_declared(r))
                           return;
                         any_constructor = true;
                         a_boolean takes_const = false;
                         a_boolean match =
                             r != nullptr && (kind == sm_default_constructor
                                                  ? is_default_constructor(r, false)
                                                  : has_copy_parameter_form(r, c, &takes_const));
                         if (!match)
                           return;
                         matched = true;
                         // A copy assignment taking the class by value is never taken
                         // as one that cannot throw.
                         if (!is_nothrow_routine(r) ||
                             (kind == sm_copy_assignment && !takes_reference(r)))
                           *all_nothrow = false;
                       });
  // Any constructor of its own leaves a class without the implicit default constructor.
  *declared = kind == sm_default_constructor ? any_constructor : matched;
  if (!matched)
    *all_nothrow = false;
}

// A const or reference member leaves the class without a usable copy assignment.
a_boolean member_cannot_be_assigned(a_field_ptr f) {
  return element_is_const(f->type) || is_reference(skip(f->type));
}

a_boolean has_virtual_parts(a_type_ptr c) {
  return c->variant.class_struct_union.is_polymorphic ||
         c->variant.class_struct_union.has_virtual_bases;
}

// Whether the special member of a complete class is trivial: not declared by the class,
// no virtual functions or bases (but for the destructor), and trivial in its direct bases
// and in its members of class type.
a_boolean trivial_special_member(a_type_ptr c, a_special_member kind) {
  a_boolean declared, nothrow;
  declared_special_members(c, kind, &declared, &nothrow);
  // A destructor is the exception because virtual functions and bases do not by themselves give it
  // work. If a base or member has a destructor that does, the loops below find it.
  if (declared || (kind != sm_destructor && has_virtual_parts(c)))
    return false;
  a_class_type_supplement_ptr info = class_info(c);
  for (a_base_class_ptr b = info != nullptr ? info->base_classes : nullptr; b != nullptr;
       b = b->next)
    if (b->is_direct && !trivial_special_member(skip(b->type), kind))
      return false;
  for (a_field_ptr f = c->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (kind == sm_copy_assignment && member_cannot_be_assigned(f))
      return false;
    // Scalars, pointers and references give null here and do not affect the answer. An array of a
    // class is judged by that class, since its elements are copied or destroyed one by one.
    a_type_ptr member = element_class(f->type);
    if (member != nullptr && !trivial_special_member(member, kind))
      return false;
  }
  return true;
}

// Whether the special member cannot throw: trivial, or every one the class declares has an
// empty exception specification; an implicit one cannot throw when none that it calls in
// the bases and members can.
a_boolean nothrow_special_member(a_type_ptr c, a_special_member kind) {
  if (trivial_special_member(c, kind))
    return true;
  a_boolean declared, nothrow;
  declared_special_members(c, kind, &declared, &nothrow);
  // The class's own declaration decides alone: C() throw() makes the answer true even when the
  // constructor of a member can throw.
  if (declared)
    return nothrow;
  a_class_type_supplement_ptr info = class_info(c);
  // Indirect virtual bases are asked as well as direct bases, because the most derived class
  // constructs and destroys its virtual bases itself.
  for (a_base_class_ptr b = info != nullptr ? info->base_classes : nullptr; b != nullptr;
       b = b->next)
    if ((b->is_direct || b->is_virtual) && !nothrow_special_member(skip(b->type), kind))
      return false;
  for (a_field_ptr f = c->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (kind == sm_copy_assignment && member_cannot_be_assigned(f))
      return false;
    a_type_ptr member = element_class(f->type);
    if (member != nullptr && !nothrow_special_member(member, kind))
      return false;
  }
  return true;
}

// An empty class: no virtual functions or bases, no data members but unnamed zero-width
// bit fields, and only empty bases.
a_boolean is_empty_class(a_type_ptr t) {
  // Unions fail the kind test and are not empty even without members.
  if ((t->kind != tk_class && t->kind != tk_struct) || has_virtual_parts(t))
    return false;
  for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (!f->is_bit_field || f->bit_size != 0)
      return false;
  for (a_base_class_ptr b = base_list(t); b != nullptr; b = b->next)
    if (b->is_direct && !is_empty_class(skip(b->type)))
      return false;
  return true;
}

} // namespace

// A POD (C++98): a scalar, or an aggregate class without a copy assignment or destructor
// of its own whose non-static members are PODs (no references); arrays of these too.
a_boolean is_pod(a_type_ptr t) {
  t = innermost_element(t);
  if (is_scalar(t))
    return true;
  // By the language rules an aggregate has no constructors of its own, no base classes, no virtual
  // functions and no private or protected members. What remains to be tested is the copy
  // assignment, the destructor and the member types.
  if (!is_class_struct_union_type(t) || !class_has(t, 1, CIP2_AGGREGATE))
    return false;
  a_boolean declared, nothrow;
  declared_special_members(t, sm_copy_assignment, &declared, &nothrow);
  if (declared || user_declared(class_destructor(t)))
    return false;
  for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next)
    if (!is_pod(skip(f->type)))
      return false;
  return true;
}

namespace {

// The trivial and nothrow traits: a reference is copied and destroyed trivially, never
// assigned; a const object is never assigned; arrays answer for their elements.
a_boolean special_member_trait(a_type_ptr type, a_special_member kind, a_boolean nothrow) {
  a_type_ptr t = skip(type);
  if (is_reference(t))
    return kind == sm_copy_constructor || kind == sm_destructor;
  a_type_ptr element = innermost_element(t);
  // Must come before the scalar test, which would answer true for const int. The unskipped type is
  // passed, and arrays are looked through, so an array of const int is refused too.
  if (kind == sm_copy_assignment && element_is_const(type))
    return false;
  if (is_scalar(element))
    return true;
  if (!is_class_struct_union_type(element))
    return false;
  return nothrow ? nothrow_special_member(element, kind) : trivial_special_member(element, kind);
}

// Asking can change the class: an incomplete template instance is instantiated, and the second
// test gives the state after that. Run it before reading bases or property flags, which are
// recorded when the class is completed.
a_boolean is_incomplete_class(a_type_ptr t) {
  if (!is_class_struct_union_type(t))
    return false;
  if (is_incomplete_type(t))
    instantiate_class_for_type(t);
  return is_incomplete_type(t);
}

// Whether a route of public derivations leads from the class to the base; each class on
// the way is looked at once.
a_boolean public_route(a_type_ptr derived, a_type_ptr base, std::vector<a_type_ptr> *seen) {
  if (derived == base)
    return true;
  if (std::find(seen->begin(), seen->end(), derived) != seen->end())
    return false;
  seen->push_back(derived);
  for (a_base_class_ptr b = base_list(derived); b != nullptr; b = b->next)
    if (b->is_direct && b->type != nullptr && b->access == 0 &&
        public_route(skip(b->type), base, seen))
      return true;
  return false;
}

// A derived class converts to a base that is one subobject of it and public along a route
// (a class template instance is instantiated first).
a_boolean is_unambiguous_base(a_type_ptr base, a_type_ptr derived) {
  if (base == derived)
    return true;
  if (is_incomplete_class(derived))
    return false;
  // The count and the access are separate questions. A virtual base inherited privately through
  // one class and publicly through another is a single subobject, and the public route is enough
  // to reach it.
  std::vector<a_type_ptr> seen;
  return find_base_route(derived, base).instances == 1 && public_route(derived, base, &seen);
}

// The standard conversions between the operand types that constant folding can decide:
// identity, arithmetic, derived to base (objects and pointers) and object pointer to void *.
a_boolean is_convertible(a_type_ptr from_type, a_type_ptr to_type) {
  a_type_ptr from = skip(from_type), to = skip(to_type);
  if (f_identical_types(from, to, TC_IGNORE_TOP_QUALIFIERS))
    return true;
  if (is_reference(to)) {
    // A reference binds to an object of its type or of a class derived from it.
    a_type_ptr referenced = to->variant.pointer.type;
    // A source that is not a reference stands for an object of from_type, with its qualifiers kept
    // for the test below: const int does not bind to int &.
    a_type_ptr object = is_reference(from) ? from->variant.pointer.type : from_type;
    if (lacks_qualifiers_of(referenced, object))
      return false;
    a_type_ptr r = skip(referenced), o = skip(object);
    if (f_identical_types(r, o, TC_IGNORE_TOP_QUALIFIERS))
      return true;
    return is_class_struct_union_type(r) && is_class_struct_union_type(o) && is_unambiguous_base(r, o);
  }
  // Using a reference as a source means using the object it refers to, so the question is asked
  // again for that object's type.
  if (is_reference(from))
    return is_convertible(from->variant.pointer.type, to_type);
  if (is_arithmetic_type(from) && is_arithmetic_type(to) && !is_enum_type(to))
    return true;
  if (is_class_struct_union_type(from) && is_class_struct_union_type(to))
    return is_unambiguous_base(to, from);
  if (from->kind == tk_pointer && to->kind == tk_pointer && !is_reference(from) &&
      !is_reference(to)) {
    a_type_ptr from_pointed = from->variant.pointer.type, to_pointed = to->variant.pointer.type;
    // Qualifiers may be added to the pointee but not dropped: int * converts to const int *, and
    // the reverse stops here. It has to stop before the identity test, which ignores top
    // qualifiers and would accept it.
    if (lacks_qualifiers_of(to_pointed, from_pointed))
      return false;
    a_type_ptr f = skip(from_pointed), t = skip(to_pointed);
    if (f_identical_types(f, t, TC_IGNORE_TOP_QUALIFIERS))
      return true;
    if (t->kind == tk_void)
      return f->kind != tk_routine;
    return is_class_struct_union_type(f) && is_class_struct_union_type(t) && is_unambiguous_base(t, f);
  }
  return false;
}

// A conversion through a converting constructor of the target class or a conversion
// function of the source class, one that is public and not ambiguous (classes related by
// derivation convert by the standard conversions only). The source is a value of the
// type, an lvalue when it is a reference.
a_boolean converts_by_user_conversion(a_type_ptr from_type, a_type_ptr to_type) {
  a_type_ptr from = skip(from_type), to = skip(to_type);
  a_boolean lvalue = is_reference(from);
  a_type_ptr source = lvalue ? from->variant.pointer.type : from_type;
  a_type_ptr s = skip(source), t = is_reference(to) ? skip(to->variant.pointer.type) : to;
  // A converting constructor or a conversion function belongs to a class, so with no class on
  // either side there is nothing to look for.
  if (!is_class_struct_union_type(s) && !is_class_struct_union_type(t))
    return false;
  if (is_incomplete_class(s) || is_incomplete_class(t))
    return false;
  if (is_class_struct_union_type(s) && is_class_struct_union_type(t) &&
      (find_base_route(s, t).instances != 0 || find_base_route(t, s).instances != 0))
    return false;
  // Overload matching works on operands, and a trait has only types. A routine result node of the
  // source type serves as the operand, and its value category decides how it may bind to
  // references.
  an_operand operand;
  an_expr_node_ptr value = alloc_expr_node(enk_routine_result);
  value->type = source;
  make_expression_operand(value, source, &operand);
  operand.value_category = lvalue ? vcat_lvalue : vcat_rvalue;
  an_arg_match match;
  determine_arg_match_level(&operand, nullptr, to_type, true, &match);
  if (match.level == aml_no_match)
    return false;
  // One conversion, public in its class.
  const a_user_conversion_result &conversion = match.user_conversion;
  // A conversion without a routine symbol has no access to check. Otherwise access 0, which is
  // public, is required.
  return !conversion.ambiguous && (conversion.routine_symbol == nullptr ||
                                   access_for_symbol(conversion.routine_symbol) == 0);
}

// Whether the trait asks for the properties of a class operand.
a_boolean needs_complete_class(int trait) {
  switch (trait) {
  case ttk_is_class:
  case ttk_is_enum:
  case ttk_is_union:
  case ttk_is_base_of:
  case ttk_is_convertible_to:
    return false;
  default:
    return true;
  }
}

} // namespace

// The steps depend on their order: error types leave first, then completeness is settled, which
// may instantiate a class, and only then are the class properties read. The answer is stored as 0
// or 1 in the type that the caller has put in result.
void fold_type_trait(int trait, a_type_ptr first, a_type_ptr second, a_constant_ptr result,
                     const a_source_position *position) {
  a_type_ptr type = result->type;
  a_type_ptr t = skip(first);
  a_type_ptr u = second == nullptr ? nullptr : skip(second);
  // An operand that is already in error makes the result an error constant without a second
  // message.
  if (is_error_type(t) || (u != nullptr && is_error_type(u))) {
    set_error_constant(result);
    return;
  }
  // For ttk_is_base_of only the second operand, the possible derived class, has to be complete,
  // and only when both are different classes. Its base list decides the answer, so the first
  // operand may stay incomplete.
  a_boolean incomplete = false;
  if (needs_complete_class(trait)) {
    incomplete = is_incomplete_class(innermost_element(t));
  } else if (trait == ttk_is_base_of && u != nullptr && t != u && is_class_struct_union_type(t) &&
             is_class_struct_union_type(u)) {
    incomplete = is_incomplete_class(u);
  }
  if (incomplete) {
    error_at_pos(1440, position);
    set_error_constant(result);
    return;
  }
  // Fetched after the completeness check, because an instantiation there can give the class its
  // destructor. Null for a type that is not a class, which the destructor traits below take as no.
  a_routine_ptr destructor = class_destructor(t);
  a_boolean value;
  switch (trait) {
  case ttk_has_assign:
    value = is_class_struct_union_type(t) && !class_has(t, 0, CIP_TRIVIAL_COPY_ASSIGNMENT);
    break;
  case ttk_has_copy:
    value = class_has(t, 0, CIP_HAS_COPY_CONSTRUCTOR);
    break;
  case ttk_has_nothrow_assign:
  case ttk_has_trivial_assign:
    value = special_member_trait(first, sm_copy_assignment, trait == ttk_has_nothrow_assign);
    break;
  case ttk_has_nothrow_constructor:
  case ttk_has_trivial_constructor:
    value =
        special_member_trait(first, sm_default_constructor, trait == ttk_has_nothrow_constructor);
    break;
  case ttk_has_nothrow_copy:
  case ttk_has_trivial_copy:
    value = special_member_trait(first, sm_copy_constructor, trait == ttk_has_nothrow_copy);
    break;
  case ttk_has_trivial_destructor:
    value = special_member_trait(first, sm_destructor, false);
    break;
  case ttk_has_user_destructor:
    value = destructor != nullptr && !destructor->compiler_declared &&
            !destructor->compiler_generated;
    break;
  case ttk_has_virtual_destructor:
    value = destructor != nullptr && destructor->is_virtual;
    break;
  case ttk_is_abstract:
    value = is_class_struct_union_type(t) && t->variant.class_struct_union.is_abstract;
    break;
  case ttk_is_base_of:
    if (u == nullptr)
      internal_error("fold_type_trait: missing second operand");
    // The possible base is the first operand, so the route is searched from u to t. A class counts
    // as its own base, but int with int gives false, since both must be classes. Ambiguous and
    // private bases count too.
    value = t->kind != tk_union && u->kind != tk_union && is_class_struct_union_type(t) &&
            is_class_struct_union_type(u) && (t == u || find_base_route(u, t).instances != 0);
    break;
  case ttk_is_class:
    value = t->kind == tk_class || t->kind == tk_struct;
    break;
  case ttk_is_convertible_to:
    if (u == nullptr)
      internal_error("fold_type_trait: missing second operand");
    // Both take the unskipped types, since qualifiers matter to the binding of references. The
    // search for a user conversion is made only if the standard conversions fail.
    value = is_convertible(first, second) || converts_by_user_conversion(first, second);
    break;
  case ttk_is_empty:
    value = is_empty_class(t);
    break;
  case ttk_is_enum:
    value = t->kind == tk_integer && t->variant.integer.is_enum;
    break;
  case ttk_is_pod:
    value = is_pod(t);
    break;
  case ttk_is_polymorphic:
    value = is_class_struct_union_type(t) && t->variant.class_struct_union.is_polymorphic;
    break;
  case ttk_is_union:
    value = t->kind == tk_union;
    break;
  default:
    internal_error("fold_type_trait: bad trait");
  }
  clear_constant(result, ck_integer);
  result->type = type;
  result->from_bool_keyword = true;
  large_int_from_signed(&result->variant.integer_value, value ? 1 : 0);
}
