// Declarations in the usage record: the type of each variable and of each defined
// routine's result and parameters, structure members once per type, bit-field widths,
// qualifiers and the target's storage keywords.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstring>

#include "decl_parse.h"
#include "fe_options.h"
#include "target_specifiers.h"
#include "symbol_tbl.h"
#include "types.h"
#include "usage_internal.h"
#include "usage_record.h"

using namespace usage;

namespace {

// Turns parsed declarations into counts on the source entry that counting_entry returns; when it
// returns none, the hooks add nothing. The public record_ functions take a type, break it down to
// scalar, array, struct or union, and pass the result to the helpers, which raise counters in the
// entry's type and qualifier blocks. Bit-field widths go to the current file's map instead.
// Repeats are held back by three pieces of shared state: usage_marks on the parse state,
// members_counted on a structure type, and last_storage_class_position for the storage class.
typedef fd::VariableTypeInfo vti;

// Goes through reflection because the field is picked at run time by number. The number must
// belong to a singular uint32 field of this message, so callers drop 0 before they get here.
void bump(google::protobuf::Message *message, int field_number) {
  const google::protobuf::FieldDescriptor *f =
      message->GetDescriptor()->FindFieldByNumber(field_number);
  const google::protobuf::Reflection *r = message->GetReflection();
  r->SetUInt32(message, f, r->GetUInt32(*message, f) + 1);
}

// Modifier bits of the declaration specifiers "__saddr" and "__callt".
const unsigned long saddr_modifier = 1UL << 25;
const unsigned long callt_modifier = 1UL << 26;

bool named(a_type_ptr type, const char *name) {
  return type->source_corresp.name != nullptr && std::strcmp(type->source_corresp.name, name) == 0;
}

// 1 when a typedef in the chain is named size_t, 2 when one is named ptrdiff_t, else 0.
int standard_typedef_in_chain(a_type_ptr type) {
  // Looks at typedef names before they are resolved, as the underlying integer type no longer
  // shows them. With "typedef size_t len_t", a len_t variable fails on the first name, matches on
  // the second and gives 1. The walk stops at the first type that is not a typedef, so an array of
  // size_t gives 0.
  for (a_type_ptr t = type; t->kind == tk_typeref; t = t->variant.typeref.type)
    if (named(t, "size_t"))
      return 1;
  for (a_type_ptr t = type; t->kind == tk_typeref; t = t->variant.typeref.type)
    if (named(t, "ptrdiff_t"))
      return 2;
  return 0;
}

// Sees through typedefs to find arrays but returns the element with its own typedefs intact, so
// size_t can still be recognised. "int a[2][3]" gives int; a type that is not an array comes back
// unchanged.
a_type_ptr innermost_element_type(a_type_ptr type) {
  a_type_ptr t = type;
  while (f_skip_typerefs(t)->kind == tk_array)
    t = f_skip_typerefs(t)->variant.array.element_type;
  return t;
}

bool is_struct_or_union(a_type_ptr type) {
  a_type_kind k = f_skip_typerefs(type)->kind;
  return k == tk_struct || k == tk_union || k == tk_class;
}

// Field number of an arithmetic type among the object counters, with the offset from the
// object counter to its array counter; 0 for a type that has none.
int arithmetic_field(a_type_ptr t, bool as_element) {
  if (t->kind == tk_integer) {
    // Bool and enum types are integer types too, so they must be tested before int_kind, or they
    // would be counted under their underlying integer kind.
    if (t->variant.integer.bool_kind != 0)
      return as_element ? vti::kBoolArrayNumFieldNumber : vti::kBoolNumFieldNumber;
    if (t->variant.integer.is_enum)
      return as_element ? vti::kEnumArrayNumFieldNumber : vti::kEnumNumFieldNumber;
    int kind = t->variant.integer.int_kind;
    // The kind's value is added straight to the base field number, so the message's fields must
    // stay in the order of the int_kind enumerators. The range test keeps other kinds from landing
    // on an unrelated field.
    if (kind >= ik_char && kind <= ik_unsigned_long_long)
      return (as_element ? vti::kCharArrayNumFieldNumber : vti::kCharNumFieldNumber) + kind;
    return 0;
  }
  // Tested ahead of the type kinds so that a half-precision type gets its own counter and not one
  // chosen by float_kind.
  if (is_fp16_type(t))
    return as_element ? vti::kFloatFp16ArrayNumFieldNumber : vti::kFloatFp16NumFieldNumber;
  int base = t->kind == tk_float       ? (as_element ? vti::kFloatArrayNumFieldNumber
                                                     : vti::kFloatNumFieldNumber)
             : t->kind == tk_complex   ? (as_element ? vti::kComplexFloatArrayNumFieldNumber
                                                     : vti::kComplexFloatNumFieldNumber)
             : t->kind == tk_imaginary ? (as_element ? vti::kImaginaryFloatArrayNumFieldNumber
                                                     : vti::kImaginaryFloatNumFieldNumber)
                                       : 0;
  if (base == 0)
    return 0;
  int kind = t->variant.floating.float_kind;
  return kind >= fk_float && kind <= fk_long_double ? base + kind : 0;
}

void count_array_element(a_source_entry *entry, a_type_ptr element) {
  // Adds one per array, whatever its dimensions: "int a[2][3]" raises the int array counter once.
  // Elements without a counter, such as pointers, add nothing.
  int standard = standard_typedef_in_chain(element);
  int field = standard == 1   ? vti::kSizeTArrayNumFieldNumber
              : standard == 2 ? vti::kPtrdiffTArrayNumFieldNumber
                              : arithmetic_field(f_skip_typerefs(element), true);
  if (field != 0)
    bump(&type_block(entry), field);
}

// Counts a scalar type; true when the type is one the record knows.
bool classify_scalar(a_source_entry *entry, a_type_ptr type) {
  int standard = standard_typedef_in_chain(type);
  if (standard != 0) {
    bump(&type_block(entry),
         standard == 1 ? vti::kSizeTNumFieldNumber : vti::kPtrdiffTNumFieldNumber);
    return true;
  }
  a_type_ptr t = f_skip_typerefs(type);
  // Reached when a typedef hides the array from the caller. The array is counted here, but false
  // is returned so that the caller does not mark the declaration's base type as counted.
  if (t->kind == tk_array) {
    count_array_element(entry, innermost_element_type(t));
    return false;
  }
  bool known = t->kind == tk_integer || t->kind == tk_float || t->kind == tk_complex ||
               t->kind == tk_imaginary;
  // False for a pointer lets a later declarator supply the base type: in "int *p, i;" p adds
  // nothing and i counts the int.
  if (!known)
    return false;
  int field = arithmetic_field(t, false);
  if (field != 0)
    bump(&type_block(entry), field);
  return true;
}

void count_qualifiers(a_source_entry *entry, a_type_qualifier_set qualifiers) {
  // The block is made even for an empty qualifier set, and making it clears
  // last_storage_class_position. Bits are tested separately, so "const volatile" adds to both
  // counters.
  fd::QualifierInfo &q = qualifier_block(entry);
  if (qualifiers & TQ_CONST)
    q.set_const_num(q.const_num() + 1);
  if (qualifiers & TQ_VOLATILE)
    q.set_volatile_num(q.volatile_num() + 1);
  if (qualifiers & TQ_RESTRICT)
    q.set_restrict_num(q.restrict_num() + 1);
  if (qualifiers & TQ_EVENACCESS)
    q.set_evenaccess_num(q.evenaccess_num() + 1);
}

void count_storage_class(a_source_entry *entry, a_storage_class storage_class) {
  if (storage_class == sc_register) {
    fd::QualifierInfo &q = qualifier_block(entry);
    q.set_register_num(q.register_num() + 1);
  }
}

// Declared early because it and count_members call each other for nested structures.
void count_struct_or_union(a_source_entry *entry, a_type_ptr type, bool as_element);

void count_members(a_source_entry *entry, a_type_ptr type) {
  bool group_type_counted = false, group_qualifiers_counted = false;
  a_source_position group = null_source_position;
  bool first = true;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    const a_source_position &at = f->source_corresp.decl_position;
    // Members with the same declaration position are treated as one group, which shares a single
    // count of its type and of its non-pointer qualifiers. A new position opens a new group and
    // clears both flags.
    if (first || at.seq != group.seq || at.column != group.column) {
      group = at;
      group_type_counted = group_qualifiers_counted = false;
      first = false;
    }
    a_type_ptr element = innermost_element_type(f->type);
    // A pointer member carries qualifiers of its own, as in "int *const p, *q;", so each one is
    // counted and the group flag is left alone.
    if (is_pointer_type(element)) {
      count_qualifiers(entry, get_type_qualifiers(element, false));
    } else if (!group_qualifiers_counted) {
      count_qualifiers(entry, get_type_qualifiers(element, false));
      group_qualifiers_counted = true;
    }
    // Only the width and the qualifiers of a bit-field are counted, not its type. "unsigned a:3,
    // b:3, c:5;" gives 2 for width 3 and 1 for width 5.
    if (f->is_bit_field) {
      ++current_count_map(cmk_bit_field_widths)[f->declared_width];
      continue;
    }
    a_type_ptr m = skip_nameless_typerefs(f->type);
    // Arrays are counted per member without touching the group flag, so "int a[2], b;" gives one
    // int array and one int.
    if (m->kind == tk_array) {
      a_type_ptr x = skip_nameless_typerefs(innermost_element_type(m));
      if (is_struct_or_union(x))
        count_struct_or_union(entry, x, true);
      else
        count_array_element(entry, x);
    } else if (!group_type_counted) {
      if (is_struct_or_union(m)) {
        count_struct_or_union(entry, m, false);
        group_type_counted = true;
      } else {
        group_type_counted = classify_scalar(entry, m);
      }
    }
  }
}

void count_struct_or_union(a_source_entry *entry, a_type_ptr type, bool as_element) {
  a_type_ptr u = f_skip_typerefs(type);
  // The mark sits on the type under any typedefs, so later variables add only to the struct or
  // union counter. For a struct with "int a; int b;" on separate declarations, two variables give
  // 2 structs but still only 2 ints.
  if (!u->members_counted) {
    u->members_counted = 1;
    count_members(entry, u);
  }
  if (u->kind == tk_union)
    bump(&type_block(entry),
         as_element ? vti::kUnionArrayNumFieldNumber : vti::kUnionNumFieldNumber);
  else if (u->kind == tk_struct)
    bump(&type_block(entry),
         as_element ? vti::kStructArrayNumFieldNumber : vti::kStructNumFieldNumber);
}

} // namespace

void record_variable_declaration(a_type_ptr type, a_decl_parse_state *state) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr || type == nullptr || state == nullptr)
    return;
  const a_source_position &at = state->storage_class_position;
  // A zero seq or column means there is no position to compare. Otherwise the storage class is
  // counted once for each position, so "register int i, j;" adds one register.
  if (at.seq != 0 && at.column != 0 &&
      (at.seq != last_storage_class_position.seq ||
       at.column != last_storage_class_position.column)) {
    count_storage_class(entry, state->storage_class);
    // Must follow count_storage_class: counting a register may create the qualifier block, which
    // clears this position, and the next declarator would then count the same specifier again.
    last_storage_class_position = at;
  }
  if (state->storage_class == sc_extern)
    return;
  a_type_ptr element = innermost_element_type(type);
  // The same split as for members: pointers are counted per declarator, other types once per parse
  // state.
  if (is_pointer_type(element)) {
    count_qualifiers(entry, get_type_qualifiers(element, false));
  } else if (!(state->usage_marks & dpu_qualifiers_counted)) {
    count_qualifiers(entry, get_type_qualifiers(element, false));
    state->usage_marks |= dpu_qualifiers_counted;
  }
  if (!(state->usage_marks & dpu_saddr_counted)) {
    if (state->modifiers != nullptr && (state->modifiers->modifier_bits & saddr_modifier)) {
      fd::QualifierInfo &q = qualifier_block(entry);
      q.set_saddr_variable_num(q.saddr_variable_num() + 1);
    }
    // Set even when the modifier is absent, so later declarators with this state skip the test.
    state->usage_marks |= dpu_saddr_counted;
  }
  // A variable's one slot: the kind of the pragma bound to it (address, saddr, near, far),
  // without details.
  a_symbol *symbol = state->symbol;
  if (symbol != nullptr && symbol->kind == sk_variable && symbol->kind_data.variable != nullptr &&
      symbol->kind_data.variable->pragma_kind != 0) {
    a_routine_pragma_slot slot = {};
    slot.pragma_kind = symbol->kind_data.variable->pragma_kind;
    record_attached_pragma_use(slot);
  }
  a_type_ptr s = skip_nameless_typerefs(type);
  // Each array declarator counts, while a plain type counts once per state: "int i, j, k[2];"
  // gives one int and one int array.
  if (s->kind == tk_array) {
    a_type_ptr x = skip_nameless_typerefs(innermost_element_type(s));
    if (is_struct_or_union(x))
      count_struct_or_union(entry, x, true);
    else
      count_array_element(entry, x);
  } else if (!(state->usage_marks & dpu_type_counted)) {
    if (is_struct_or_union(s)) {
      count_struct_or_union(entry, s, false);
      state->usage_marks |= dpu_type_counted;
    } else if (classify_scalar(entry, s)) {
      state->usage_marks |= dpu_type_counted;
    }
  }
}

void record_routine_declaration(a_routine_ptr routine, int defined) {
  a_source_entry *entry = counting_entry();
  // Prototypes stop here, so a routine's result and parameters are counted from definitions only.
  if (entry == nullptr || routine == nullptr || !defined || routine->type == nullptr)
    return;
  count_storage_class(entry, routine->storage_class);
  if (routine->is_inline) {
    fd::QualifierInfo &q = qualifier_block(entry);
    q.set_inline_num(q.inline_num() + 1);
  }
  a_type_ptr type = f_skip_typerefs(routine->type);
  if (type->kind == tk_routine) {
    a_type_ptr result = type->variant.routine.return_type;
    if (result != nullptr) {
      // No marks are used for results and parameters: "int f(int a, int b)" counts three ints.
      // Structures and pointers add no type count here, though their qualifiers are still counted.
      classify_scalar(entry, skip_nameless_typerefs(result));
      count_qualifiers(entry, get_type_qualifiers(result, true));
    }
    a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
    for (a_param_type_ptr p = extra != nullptr ? extra->param_type_list : nullptr; p != nullptr;
         p = p->next) {
      if (p->type == nullptr)
        continue;
      classify_scalar(entry, skip_nameless_typerefs(p->type));
      count_qualifiers(entry, get_type_qualifiers(p->type, true));
      fd::QualifierInfo &q = qualifier_block(entry);
      if (p->is_near)
        q.set_near_variable_num(q.near_variable_num() + 1);
      if (p->is_far)
        q.set_far_variable_num(q.far_variable_num() + 1);
    }
  }
  for (const a_routine_pragma_slot &slot : routine->pragma_slots)
    record_attached_pragma_use(slot);
}

void record_near_far_variable_declarator(a_type_ptr type, a_decl_parse_state *state) {
  if (target_family != tf_zm16 || type == nullptr || state->storage_class == sc_extern)
    return;
  // Pointers are counted at each declarator; other types take the mark first, so only the first
  // declarator of a state is counted, even if it has neither qualifier.
  if (!is_pointer_type(innermost_element_type(type))) {
    if (state->usage_marks & dpu_near_far_counted)
      return;
    state->usage_marks |= dpu_near_far_counted;
  }
  record_near_far_variable_use(get_type_qualifiers_with_near_far(type));
}

void record_near_far_variable_use(a_type_qualifier_set qualifiers) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr)
    return;
  fd::QualifierInfo &q = qualifier_block(entry);
  if (qualifiers & TQ_NEAR)
    q.set_near_variable_num(q.near_variable_num() + 1);
  if (qualifiers & TQ_FAR)
    q.set_far_variable_num(q.far_variable_num() + 1);
}

void record_near_far_function_use(a_type_qualifier_set qualifiers) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr)
    return;
  fd::QualifierInfo &q = qualifier_block(entry);
  if (qualifiers & TQ_NEAR)
    q.set_near_function_num(q.near_function_num() + 1);
  if (qualifiers & TQ_FAR)
    q.set_far_function_num(q.far_function_num() + 1);
}

void record_callt_function_use(unsigned long modifier_bits) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr)
    return;
  fd::QualifierInfo &q = qualifier_block(entry);
  if (modifier_bits & callt_modifier)
    q.set_callt_function_num(q.callt_function_num() + 1);
}

void record_routine_declarator(a_decl_parse_state *state, a_boolean definition) {
  a_symbol *symbol = state->symbol;
  if (!recorder_active() || symbol == nullptr || symbol->kind != sk_routine ||
      symbol->kind_data.routine == nullptr)
    return;
  a_routine_ptr routine = symbol->kind_data.routine;
  // Either the caller's flag or SF1_DEFINED on the symbol makes this count as a definition.
  record_routine_declaration(routine, definition || (symbol->flags1 & SF1_DEFINED) ? 1 : 0);
  // These counts are made per declarator, so on this target a prototype adds to them as well.
  if (target_family == tf_zm16) {
    if (routine->type != nullptr)
      record_near_far_function_use(get_type_qualifiers_with_near_far(routine->type));
    record_callt_function_use(state->modifiers != nullptr ? state->modifiers->modifier_bits : 0);
  }
}
