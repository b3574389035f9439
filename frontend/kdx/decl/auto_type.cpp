// C++0x "auto" types: the placeholder and its deduction from an initializer.
#include "auto_type.h"

#include "error.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "templates.h"
#include "types.h"

namespace {

// The mark that tells a placeholder from a template parameter's type.
const a_byte auto_placeholder_mark = 1;

a_boolean is_auto_placeholder(a_type_ptr type) {
  return type != nullptr && type->kind == tk_template_param &&
         type->variant.template_param.byte == auto_placeholder_mark;
}

// The type with the placeholder replaced; *ok cleared for a type that cannot be rebuilt.
a_type_ptr substitute_auto(a_type_ptr type, a_type_ptr placeholder, a_type_ptr deduced, a_boolean *ok) {
  // The comparison is by address, which works because make_auto_type_placeholder allocates a new
  // node for each declaration's "auto".
  if (type == placeholder)
    return deduced;
  // A part that does not lead to this placeholder is returned unchanged and stays shared; only the
  // layers above the placeholder are rebuilt.
  if (auto_placeholder_in(type) != placeholder)
    return type;
  switch (type->kind) {
  case tk_typeref: {
    a_type_ptr under = substitute_auto(type->variant.typeref.type, placeholder, deduced, ok);
    a_type_qualifier_set qualifiers = type->variant.typeref.qualifiers;
    // A layer without qualifiers, such as a plain typedef, is dropped here. One with qualifiers is
    // put back around the result: "const auto" with int deduced gives const int.
    return qualifiers != 0 ? f_make_qualified_type(under, qualifiers) : under;
  }
  case tk_pointer: {
    a_type_ptr under = substitute_auto(type->variant.pointer.type, placeholder, deduced, ok);
    return type->variant.pointer.is_reference ? make_reference_type(under) : make_pointer_type(under, 0);
  }
  case tk_ptr_to_member:
    return make_ptr_to_member_type(
        substitute_auto(type->variant.ptr_to_member.member_type, placeholder, deduced, ok),
        type->variant.ptr_to_member.class_type, 0);
  case tk_array:
    return replace_array_element_type(
        type, substitute_auto(type->variant.array.element_type, placeholder, deduced, ok));
  case tk_routine: {
    // "auto (*f)(int)": a function type with the deduced return type.
    a_type_ptr copy = copy_routine_type(type, true);
    // The new return type goes into the copy, so the declared type keeps its placeholder.
    copy->variant.routine.return_type =
        substitute_auto(type->variant.routine.return_type, placeholder, deduced, ok);
    return copy;
  }
  // auto_placeholder_in walks the same five kinds, so this is reached only if that walk learns to
  // follow a kind that this switch does not rebuild. The two switches must be extended together.
  default:
    *ok = false;
    return type;
  }
}

} // namespace

a_type_ptr make_auto_type_placeholder() {
  a_type_ptr placeholder = alloc_type(tk_template_param);
  // The placeholder counts as a complete type with a nominal size and alignment of 1, which mean
  // nothing for the deduced type.
  placeholder->incomplete = 0;
  placeholder->size = 1;
  placeholder->alignment = 1;
  placeholder->variant.template_param.byte = auto_placeholder_mark;
  return placeholder;
}

// There is one path down from each layer: pointee, member type, element or return type. Parameter
// types and the class of a pointer to member are not looked at, so a placeholder there is not
// found.
a_type_ptr auto_placeholder_in(a_type_ptr type) {
  while (type != nullptr) {
    if (is_auto_placeholder(type))
      return type;
    switch (type->kind) {
    case tk_typeref: type = type->variant.typeref.type; break;
    case tk_pointer: type = type->variant.pointer.type; break;
    case tk_ptr_to_member: type = type->variant.ptr_to_member.member_type; break;
    case tk_array: type = type->variant.array.element_type; break;
    case tk_routine: type = type->variant.routine.return_type; break;
    default: return nullptr;
    }
  }
  return nullptr;
}

a_type_ptr check_auto_declarator_type(a_type_ptr type, const a_source_position *auto_position) {
  if (auto_placeholder_in(type) == nullptr)
    return type;
  // Only the outermost kind counts once typerefs are skipped: "auto a[3]" gets 1589, while "auto
  // (*p)[3]" is a pointer and passes.
  a_type_ptr plain = f_skip_typerefs(type);
  if (plain->kind == tk_array || plain->kind == tk_routine) {
    error_at_pos(plain->kind == tk_array ? 1589 : 1590, auto_position);
    return error_type();
  }
  return type;
}

a_type_ptr deduce_auto_variable_type(a_type_ptr declared, a_type_ptr initializer_type,
                                     const a_source_position *position) {
  // An initializer already in error gives the error type without a further 1587.
  if (is_error_type(initializer_type))
    return error_type();
  a_type_ptr placeholder = auto_placeholder_in(declared);
  if (placeholder == nullptr)
    internal_error("deduce_auto_variable_type: no auto type");
  // For "const auto *p = &i" with an int i, the initializer's type is int *, the placeholder is
  // deduced as int, and the substitution builds const int *.
  a_type_ptr deduced = deduce_type_as_call_argument(declared, placeholder, initializer_type);
  a_boolean ok = deduced != nullptr;
  // Both failures end in the same 1587: nothing deduced, which skips the substitution, or a
  // substitution that clears ok.
  a_type_ptr result = ok ? substitute_auto(declared, placeholder, deduced, &ok) : nullptr;
  if (!ok) {
    error_at_pos(1587, position);
    return error_type();
  }
  return result;
}
