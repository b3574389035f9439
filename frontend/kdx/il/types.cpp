// Types: builtin types, derived-type constructors, predicates, qualifiers and sizes.
#include "types.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <unordered_set>

#include "corresp.h"
#include "error.h"
#include "fe_options.h"
#include "precompiled_header.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "scope_stk.h"
#include "srcpos.h"
#include "stubs.h"
#include "target.h"
#include "trans_unit.h"

// ---------------------------------------------------------------------------
// Per-unit caches of the builtin types.

const int string_literal_cache_length = 80;

// A null entry means the type has not been made yet: the accessors below fill it on first use,
// while the "exists" functions read it without making anything. The struct is cleared with memset
// and registered as one block of bytes, so a new member must be plain data for which all-zero bits
// mean empty.
struct a_builtin_type_cache {
  a_type_ptr integer[number_of_integer_kinds];
  a_type_ptr signed_integer[number_of_integer_kinds];
  a_type_ptr ms_sized_integer[number_of_integer_kinds];
  a_type_ptr ms_sized_signed_integer[number_of_integer_kinds];
  a_type_ptr wchar_t_type;
  a_type_ptr bool_type;
  // Three size kinds times eight flag combinations, indexed by fixed_point_slot. Size kind 2 with
  // flag bits 5 lands at 2 * 8 + 5 = 21.
  a_type_ptr fixed_point[24];
  a_type_ptr floating[number_of_float_kinds];
  a_type_ptr complex[number_of_float_kinds];
  a_type_ptr imaginary[number_of_float_kinds];
  a_type_ptr fp16;
  // The second index is the length itself, from 0 to the limit inclusive, hence the extra element.
  a_type_ptr string_literal[4][string_literal_cache_length + 1];
  a_type_ptr error;
  a_type_ptr void_type;
  a_type_ptr unknown;
};
static a_builtin_type_cache builtin;

void clear_builtin_type_caches(void) { std::memset(&builtin, 0, sizeof builtin); }

void register_builtin_type_caches(void) {
  // The list is static, so it outlives this call, and the null entry ends it. The cache struct is
  // one entry as a whole, so a type added to it needs no registration of its own.
  static const a_pch_saved_variable saved[] = {{&builtin, sizeof builtin, false},
                                               {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
  f_register_trans_unit_variable(&builtin, sizeof builtin, 0);
}

static a_boolean is_cplusplus(void) { return language_mode == lm_cplusplus; }

static int fixed_point_slot(a_fixed_point_kind code);

// The primary unit takes the canonical builtin types of all units, so that every unit
// uses one set after a merge.
void load_builtin_type_caches(void) {
  // The entries are overwritten without a look at what they held, so the call belongs to the
  // primary unit alone. The error, unknown and string literal entries are not touched here.
  if (!curr_unit_is_primary) internal_error("load_builtin_type_caches: not the primary unit");
  builtin.void_type = canonical_void_type();
  for (int k = 0; k < number_of_integer_kinds; k++) {
    an_integer_kind kind = an_integer_kind(k);
    builtin.integer[k] = canonical_integer_type(kind);
    builtin.signed_integer[k] = canonical_signed_integer_type(kind);
    builtin.ms_sized_integer[k] = canonical_sized_integer_type(kind);
    builtin.ms_sized_signed_integer[k] = canonical_sized_signed_integer_type(kind);
  }
  builtin.wchar_t_type = canonical_wchar_t_type();
  builtin.bool_type = canonical_bool_type();
  for (int size_kind = 0; size_kind < 3; size_kind++)
    for (int flags = 0; flags < 8; flags++) {
      // The size kind sits in the low byte and the three flag bits start at bit 8, so the two
      // loops reach the 24 slots once each. Size kind 1 with flags 3 gives code 0x301 and slot 1 *
      // 8 + 3 = 11.
      a_fixed_point_kind code = a_fixed_point_kind(size_kind | (flags << 8));
      builtin.fixed_point[fixed_point_slot(code)] = canonical_fixed_point_type(fixed_point_table_slot(code));
    }
  for (int k = 0; k < number_of_float_kinds; k++) {
    builtin.floating[k] = canonical_float_type(a_float_kind(k));
    builtin.imaginary[k] = canonical_imaginary_type(a_float_kind(k));
    builtin.complex[k] = canonical_complex_type(a_float_kind(k));
  }
  builtin.fp16 = canonical_fp16_type();
}

// Gates the search in check_vla_in_ptr_to_member. In C++ the answer is false even when c99 is set.
a_boolean vla_enabled(void) { return c99 != 0 && !is_cplusplus(); }

// A builtin type stands on no scope's types list: it goes on the orphan list.
static a_type_ptr finish_builtin_type(a_type_ptr t, a_boolean record) {
  // The caller must have filled in the kind-specific fields by now, because set_type_size derives
  // size and alignment from them. Void has no size to compute and is left as alloc_type made it.
  if (t->kind != tk_void) set_type_size(t);
  // A type that already has an orphan link is on the list, and adding it again would enter it
  // twice.
  if (il_entry_orphan_link(t) == nullptr) f_add_orphaned_file_scope_il_entry(t, iek_type, nullptr);
  if (record) record_builtin_type(t);
  return t;
}

// Makes a new node on each call and leaves the caching to the callers. Types are compared by
// address in places such as same_object_type, so a direct call outside the cached accessors would
// give a second, unequal type for the same kind.
static a_type_ptr make_integer_type(an_integer_kind kind, a_boolean explicitly_signed,
                                    a_boolean ms_sized) {
  a_type_ptr t = alloc_type(tk_integer);
  t->variant.integer.int_kind = kind;
  t->variant.integer.explicitly_signed = explicitly_signed;
  t->variant.integer.ms_sized_integer = ms_sized;
  return finish_builtin_type(t, true);
}

// Repeated calls return the same node while the cache lives, which is what lets callers compare
// integer types by pointer. The range check has to come first because kind is used as an array
// index.
a_type_ptr integer_type(an_integer_kind kind) {
  if (kind >= number_of_integer_kinds) internal_error("integer_type: bad int kind");
  if (builtin.integer[kind] == nullptr) builtin.integer[kind] = make_integer_type(kind, false, false);
  return builtin.integer[kind];
}

// The explicitly signed spelling is a node separate from integer_type(kind), although both have
// the same int_kind. Kinds other than these four, the character kinds among them, are an internal
// error.
a_type_ptr signed_integer_type(an_integer_kind kind) {
  if (kind != ik_short && kind != ik_int && kind != ik_long && kind != ik_long_long)
    internal_error("signed_integer_type: bad int kind");
  if (builtin.signed_integer[kind] == nullptr)
    builtin.signed_integer[kind] = make_integer_type(kind, true, false);
  return builtin.signed_integer[kind];
}

// These nodes have the size and int_kind of the ordinary type but stay distinct from it through
// ms_sized_integer. type_after_integral_promotion turns them back into the ordinary type.
a_type_ptr microsoft_sized_integer_type(an_integer_kind kind) {
  if (kind >= number_of_integer_kinds) internal_error("microsoft_sized_integer_type: bad int kind");
  if (builtin.ms_sized_integer[kind] == nullptr)
    builtin.ms_sized_integer[kind] = make_integer_type(kind, false, true);
  return builtin.ms_sized_integer[kind];
}

a_type_ptr microsoft_sized_signed_integer_type(an_integer_kind kind) {
  if (kind != targ_int16_int_kind && kind != targ_int32_int_kind && kind != targ_int64_int_kind)
    internal_error("microsoft_sized_signed_integer_type: bad int kind");
  if (builtin.ms_sized_signed_integer[kind] == nullptr)
    builtin.ms_sized_signed_integer[kind] = make_integer_type(kind, true, true);
  return builtin.ms_sized_signed_integer[kind];
}

// Takes a kind rather than a type, so enum, bool or wchar_t marks do not reach the result. The
// mapping is not its own inverse for plain char: where plain char is signed, ik_char gives
// unsigned char, and unsigned char gives signed char, not plain char.
a_type_ptr other_signedness_integer_type(an_integer_kind kind) {
  switch (kind) {
  case ik_char:
    return integer_type(targ_plain_char_is_signed ? ik_unsigned_char : ik_signed_char);
  case ik_signed_char: return integer_type(ik_unsigned_char);
  case ik_unsigned_char: return integer_type(ik_signed_char);
  case ik_short: return integer_type(ik_unsigned_short);
  case ik_unsigned_short: return integer_type(ik_short);
  case ik_int: return integer_type(ik_unsigned_int);
  case ik_unsigned_int: return integer_type(ik_int);
  case ik_long: return integer_type(ik_unsigned_long);
  case ik_unsigned_long: return integer_type(ik_long);
  case ik_long_long: return integer_type(ik_unsigned_long_long);
  case ik_unsigned_long_long: return integer_type(ik_long_long);
  default: internal_error("other_signedness_integer_type: bad kind");
  }
}

// The node shares the int_kind of the integer type beneath wchar_t and is told apart by the
// is_wchar_t mark. Both fields go in before finish_builtin_type, which sizes and records the type.
a_type_ptr distinct_wchar_t_type(void) {
  if (builtin.wchar_t_type == nullptr) {
    a_type_ptr t = alloc_type(tk_integer);
    t->variant.integer.int_kind = targ_wchar_t_int_kind;
    t->variant.integer.is_wchar_t = 1;
    builtin.wchar_t_type = finish_builtin_type(t, true);
  }
  return builtin.wchar_t_type;
}

// Without the C++ keyword wchar_t is just a name for an integer type, so it must yield the very
// node that integer_type returns. is_wchar_t_array_type tests the same condition, and the two have
// to agree.
a_type_ptr wchar_t_type(void) {
  return wchar_t_keyword && is_cplusplus() ? distinct_wchar_t_type()
                                           : integer_type(targ_wchar_t_int_kind);
}

// Returns null when no bool type has been made in this unit. Use it where asking must not create
// the type; bool_type creates it.
a_type_ptr existing_bool_type(void) { return builtin.bool_type; }

a_type_ptr bool_type(void) {
  if (builtin.bool_type == nullptr) {
    a_type_ptr t = alloc_type(tk_integer);
    t->variant.integer.int_kind = targ_bool_int_kind;
    // The predicates and the promotion code in this file test bool_kind for zero or nonzero. The
    // size still comes from int_kind, so bool can share a kind with an ordinary integer type, and
    // code that must tell them apart has to look at this field.
    t->variant.integer.bool_kind = 3;
    builtin.bool_type = finish_builtin_type(t, true);
  }
  return builtin.bool_type;
}

// Packs the size kind into the low byte with the flags above it. The mask keeps an oversized size
// kind from spilling into the flag bits; whether the value lies in 0 to 2 is checked later by
// fixed_point_slot.
a_fixed_point_kind fixed_point_kind_code(int size_kind, a_boolean is_unsigned, a_boolean is_fixed,
                                         a_boolean saturating, a_boolean circular) {
  a_fixed_point_kind code = a_fixed_point_kind(size_kind & 0xFF);
  if (is_unsigned) code |= fpk_unsigned;
  if (is_fixed) code |= fpk_fract;
  if (saturating) code |= fpk_saturating;
  if (circular) code |= fpk_circular;
  return code;
}

// Cache slot of a fixed-point code: the size kind and flag bits 8-10.
static int fixed_point_slot(a_fixed_point_kind code) {
  int size_kind = code & 0xFF;
  // Keeps the index inside the 24 entries: the largest result is 2 * 8 + 7 = 23. A fourth size
  // kind needs a larger cache array, another loop step in load_builtin_type_caches and another
  // column in the table in set_type_size.
  if (size_kind > 2) internal_error("fixed_point_type: bad size kind");
  return size_kind * 8 + ((code >> 8) & 0x7);
}

// The slot number leaves out the circular flag, so a hit counts only after the full code has been
// compared with the one stored in the cached type.
a_type_ptr fixed_point_type(a_fixed_point_kind code) {
  int slot = fixed_point_slot(code);
  a_type_ptr t = builtin.fixed_point[slot];
  // Circular types share a slot with their non-circular twins; keep them distinct.
  if (t != nullptr && t->variant.fixed_point.fixed_point_kind == code) return t;
  a_type_ptr made = alloc_type(tk_fixed_point);
  made->variant.fixed_point.fixed_point_kind = code;
  finish_builtin_type(made, true);
  // An occupied slot keeps the type it has. Replacing it would make later requests for the first
  // code return a different node from the one already in use.
  if (t == nullptr) builtin.fixed_point[slot] = made;
  return made;
}

// Shared by the real, complex and imaginary accessors. The cache array and the type kind must
// belong together, since nothing here checks that the entries in cache have the kind asked for.
static a_type_ptr float_kind_type(a_type_ptr *cache, a_type_kind kind, a_float_kind float_kind) {
  if (float_kind >= number_of_float_kinds) internal_error("float_type: bad float kind");
  if (cache[float_kind] == nullptr) {
    a_type_ptr t = alloc_type(kind);
    t->variant.floating.float_kind = float_kind;
    cache[float_kind] = finish_builtin_type(t, true);
  }
  return cache[float_kind];
}

a_type_ptr float_type(a_float_kind kind) { return float_kind_type(builtin.floating, tk_float, kind); }
a_type_ptr complex_type(a_float_kind kind) {
  return float_kind_type(builtin.complex, tk_complex, kind);
}
a_type_ptr imaginary_type(a_float_kind kind) {
  return float_kind_type(builtin.imaginary, tk_imaginary, kind);
}

a_type_ptr fp16_type(void) {
  if (builtin.fp16 == nullptr) {
    a_type_ptr t = alloc_type(tk_float);
    t->variant.floating.float_kind = fk_float;
    // The type is a tk_float with float_kind fk_float, so code that looks at the kind alone takes
    // it for an ordinary float. The mark must be set before finish_builtin_type, because
    // set_type_size picks the short's size by it.
    t->is_fp16 = 1;
    builtin.fp16 = finish_builtin_type(t, true);
  }
  return builtin.fp16;
}

// Unlike the other builtin types, this one is neither put on the orphan list nor recorded as a
// builtin type; it is only sized, to 1 with alignment 1. Code that turns an existing type into an
// error type gives it the same size, so error types can go through layout without a division by
// zero.
a_type_ptr error_type(void) {
  if (builtin.error == nullptr) {
    a_type_ptr t = alloc_type(tk_error);
    set_type_size(t);
    builtin.error = t;
  }
  return builtin.error;
}

a_type_ptr unknown_type(void) {
  if (builtin.unknown == nullptr) {
    // The node is taken from region 0 directly instead of through alloc_type, so init_type has to
    // set it up before set_type_size reads its kind and size.
    a_type_ptr t = static_cast<a_type_ptr>(alloc_in_region(0, sizeof(a_type)));
    init_type(t, tk_unknown);
    set_type_size(t);
    builtin.unknown = t;
  }
  return builtin.unknown;
}

a_type_ptr void_type(void) {
  if (builtin.void_type == nullptr) builtin.void_type = finish_builtin_type(alloc_type(tk_void), true);
  return builtin.void_type;
}

// These tests report whether a type has been made so far without making it, unlike the accessor of
// the same name.
a_boolean bool_type_exists(void) { return builtin.bool_type != nullptr; }
a_boolean fixed_point_type_exists(a_fixed_point_kind code) {
  return builtin.fixed_point[fixed_point_slot(code)] != nullptr;
}
a_boolean fp16_type_exists(void) { return builtin.fp16 != nullptr; }
a_boolean complex_type_exists(a_float_kind kind) { return builtin.complex[kind] != nullptr; }
a_boolean imaginary_type_exists(a_float_kind kind) { return builtin.imaginary[kind] != nullptr; }

a_type_ptr string_literal_type(int char_kind, a_targ_size_t length) {
  // After the front end the caches are no longer kept.
  a_boolean cached = length <= a_targ_size_t(string_literal_cache_length) && il_generation_in_progress;
  if (cached && builtin.string_literal[char_kind][length] != nullptr)
    return builtin.string_literal[char_kind][length];
  a_type_ptr element = char_type_of_kind(char_kind);
  // The qualifiers go on the element, where the code in this file expects an array's qualifiers.
  // The cache key holds only the character kind and the length, so an entry made under one setting
  // of these switches is also returned after a switch has changed.
  a_type_qualifier_set q = const_string_literals ? TQ_CONST : 0;
  if (targ_near_far_model) q |= far_string_literals ? TQ_FAR : TQ_NEAR;
  if (q != 0) element = f_make_qualified_type(element, q);
  a_type_ptr t = alloc_type(tk_array);
  t->variant.array.element_type = element;
  t->variant.array.number_of_elements = length;
  set_type_size(t);
  if (cached) builtin.string_literal[char_kind][length] = t;
  f_add_orphaned_file_scope_il_entry(t, iek_type, nullptr);
  return t;
}

a_type_ptr char_string_literal_type(a_targ_size_t length) { return string_literal_type(0, length); }

// ---------------------------------------------------------------------------
// Derived types.

a_type_ptr make_pointer_type(a_type_ptr pointed, a_byte pointer_flags) {
  // One pointer type exists for a given pointed-to type and flag byte, found through the list of
  // derived types kept on the pointed-to type. With no pointed-to type there is nothing to hang it
  // on, so each such call makes a new, unshared type.
  if (pointed != nullptr) {
    a_type_ptr found = find_derived_type(pointed, dtk_pointer, 0, pointer_flags, 0, nullptr);
    if (found != nullptr) return found;
  }
  a_type_ptr t = alloc_type(tk_pointer);
  t->variant.pointer.type = pointed;
  // set_type_size looks at the ptr32 and ptr64 fields of a pointer, so the flags are stored before
  // the type is sized.
  set_pointer_flag_byte(t, pointer_flags);
  set_type_size(t);
  if (pointed != nullptr) add_derived_type(pointed, dtk_pointer, t);
  return t;
}

// A reference is a tk_pointer with is_reference set. Code that switches on the kind sees it as a
// pointer, and is_pointer_type and is_reference_type make the distinction. The reference has its
// own derived-type kind, so T& and T* never match each other in the lookup.
a_type_ptr make_reference_type(a_type_ptr referenced) {
  a_type_ptr found = find_derived_type(referenced, dtk_reference, 0, 0, 0, nullptr);
  if (found != nullptr) return found;
  a_type_ptr t = alloc_type(tk_pointer);
  t->variant.pointer.type = referenced;
  t->variant.pointer.is_reference = 1;
  set_type_size(t);
  add_derived_type(referenced, dtk_reference, t);
  return t;
}

a_type_ptr make_ptr_to_member_type(a_type_ptr member_type, a_type_ptr class_type, a_byte flags) {
  // The class is reduced to its bare type, and a template parameter to its proxy class, before it
  // serves as part of the lookup key. Otherwise a typedef name or a qualified form of one class
  // would give a different pointer-to-member type.
  class_type = f_skip_typerefs(class_type);
  if (class_type->kind == tk_template_param) class_type = f_skip_typerefs(proxy_class_for_template_param(class_type));
  // A function member is first given a routine type that belongs to the class. This precedes the
  // lookup because the result is registered on that routine type, not on the one passed in.
  if (member_type != nullptr && is_routine_type(member_type))
    member_type = routine_type_for_class(member_type, class_type);
  // Without a member type the result is a bare shell: not shared, not registered and not sized.
  // Sizing would fail at this point, since set_type_size asks whether the member type is a routine
  // type.
  if (member_type == nullptr) {
    a_type_ptr t = alloc_type(tk_ptr_to_member);
    t->variant.ptr_to_member.class_type = class_type;
    t->variant.ptr_to_member.flags = flags;
    return t;
  }
  a_type_ptr found = find_derived_type(member_type, dtk_ptr_to_member, 0, flags, 0, class_type);
  if (found != nullptr) return found;
  a_type_ptr t = alloc_type(tk_ptr_to_member);
  t->variant.ptr_to_member.class_type = class_type;
  t->variant.ptr_to_member.member_type = member_type;
  t->variant.ptr_to_member.flags = flags;
  set_type_size(t);
  add_derived_type(member_type, dtk_ptr_to_member, t);
  if (is_cplusplus()) prepare_class_for_ptr_to_member(class_type);
  return t;
}

// Replaces the near or far qualifier of the pointed-to type. The old one is removed first because
// f_make_qualified_type only adds, and the type would otherwise end up both near and far. Routine
// types keep what they have, and without the near/far model the generic and the near pointer are
// the same type.
static a_type_ptr pointer_with_distance(a_type_ptr pointed, a_type_qualifier_set distance) {
  if (targ_near_far_model && !is_routine_type(pointed))
    pointed = f_make_qualified_type(remove_near_far_qualifiers(pointed), distance);
  return make_pointer_type(pointed, 0);
}

a_type_ptr make_generic_pointer_type(a_type_ptr pointed) { return pointer_with_distance(pointed, TQ_FAR); }
a_type_ptr make_near_pointer_type(a_type_ptr pointed) { return pointer_with_distance(pointed, TQ_NEAR); }
a_type_ptr void_pointer_type(void) { return make_generic_pointer_type(void_type()); }
a_type_ptr char_pointer_type(void) { return make_generic_pointer_type(integer_type(ik_char)); }

static a_boolean is_named_typeref(a_type_ptr t) {
  return t->kind == tk_typeref && t->source_corresp.name != nullptr;
}

// Adds the qualifiers in q and returns type itself when none of them is new. It cannot take a
// qualifier away: callers that replace qualifiers go through unqualified_type first. Results are
// shared through the list of derived types, so the same base, qualifiers and near/far marks give
// the same node.
a_type_ptr f_make_qualified_type(a_type_ptr type, a_type_qualifier_set q) {
  a_type_ptr target = type;
  a_type_ptr skipped = f_skip_typerefs(type);
  a_boolean array_target = false;
  // An array is qualified by qualifying its innermost element and rebuilding the array around it.
  // On tf_j9 a request that includes near is the exception and qualifies the array type as a
  // whole.
  if (skipped->kind == tk_array && !(target_family == tf_j9 && (q & TQ_NEAR))) {
    target = underlying_array_element_type(skipped);
    array_target = true;
  }
  // Only the 16-bit Microsoft mode puts near or far on a C++ routine type.
  if (is_cplusplus() && f_skip_typerefs(target)->kind == tk_routine &&
      (!near_far_model || (q & ~TQ_NEAR_FAR) != 0))
    internal_error("f_make_qualified_type: qualified routine type");
  // These two families also count a near or far that was requested but recorded only as a mark, so
  // asking for it again finds it present and changes nothing.
  a_type_qualifier_set existing = (target_family == tf_n22d || target_family == tf_zm16)
                                      ? get_type_qualifiers_with_near_far(target)
                                      : get_type_qualifiers(target, true);
  if (named_address_spaces) {
    // A type can be in one named address space. Asking again for the space it has is dropped
    // quietly, while asking for another is an internal error, so callers must rule out the
    // conflict beforehand.
    a_type_qualifier_set space_q = q & TQ_ADDRESS_SPACE, space_e = existing & TQ_ADDRESS_SPACE;
    if (space_q != 0 && space_e != 0 && space_q != space_e)
      internal_error("f_make_qualified_type: conflicting named address spaces");
    if (space_e != 0) q &= ~TQ_ADDRESS_SPACE;
  }
  // What is left is only the new part: const and volatile asked of a type that is already const
  // leaves volatile.
  q &= ~existing;
  if (q == 0) return type;
  // A reference takes restrict and nothing else; const or volatile arriving through a typedef or a
  // template is dropped without a message, as C++ lays down.
  if (is_reference_type(target)) {
    q &= TQ_RESTRICT;
    if (q == 0) return type;
  }
  a_byte typeref_flags = 0;
  if (targ_near_far_model && (q & TQ_NEAR_FAR)) {
    a_boolean want_far = (q & TQ_FAR) != 0;
    // When the requested distance equals what the type would get by default, no qualifier is
    // stored, only a mark that it was asked for. With far_data set, far int becomes a typeref
    // without qualifiers but with both marks. Whether const is being added in the same call
    // matters, because const data can have a default of its own.
    if (want_far == is_far_type(target, (q & TQ_CONST) != 0 || (existing & TQ_CONST) != 0)) {
      q &= ~TQ_NEAR_FAR;
      typeref_flags = TRF_DEFAULT_NEAR_FAR_REQUESTED | (want_far ? TRF_REQUESTED_FAR : 0);
    }
  }
  a_type_ptr base = target;
  if (existing != 0) {
    // Nameless typerefs are peeled off and their qualifiers and marks folded into the new one.
    // Adding volatile to a nameless const int thus looks up const volatile on int itself and finds
    // the same node as a single request for both. The walk stops at a typedef name so that the
    // name is kept.
    while (base->kind == tk_typeref && !is_named_typeref(base)) {
      q |= base->variant.typeref.qualifiers;
      typeref_flags |= typeref_flag_byte(base) & (TRF_DEFAULT_NEAR_FAR_REQUESTED | TRF_REQUESTED_FAR);
      base = base->variant.typeref.type;
    }
  }
  // The near/far marks are part of the key, so a type with a recorded default request is a
  // different node from one without it.
  a_type_ptr result = find_derived_type(base, dtk_qualified, q, 0, typeref_flags, nullptr);
  if (result == nullptr) {
    result = alloc_type(tk_typeref);
    result->variant.typeref.type = base;
    result->variant.typeref.qualifiers = q;
    result->variant.typeref.default_near_far_requested = (typeref_flags & TRF_DEFAULT_NEAR_FAR_REQUESTED) != 0;
    result->variant.typeref.requested_far = (typeref_flags & TRF_REQUESTED_FAR) != 0;
    // The flag is copied as it stands when the typeref is made. Predicates such as
    // is_incomplete_type read it from the type under the typerefs instead.
    result->incomplete = base->incomplete;
    add_derived_type(base, dtk_qualified, result);
  }
  if (!array_target) return result;
  a_type_ptr array = replace_array_element_type(type, result);
  add_derived_type(array, dtk_qualified_array, type);
  return array;
}

// Qualifiers are also collected from the elements when from is an array. A named address space is
// not carried over, because type may already be in a different one, which f_make_qualified_type
// treats as an internal error.
a_type_ptr copy_type_qualifiers(a_type_ptr type, a_type_ptr from) {
  a_type_qualifier_set q = get_type_qualifiers(from, false);
  if (named_address_spaces) q &= ~TQ_ADDRESS_SPACE;
  return q == 0 ? type : f_make_qualified_type(type, q);
}

// An explicit near or far wins, and so does one recorded as a default request, which is why the
// query that sees both is used here.
a_type_ptr add_default_near_far_qualifier(a_type_ptr type, a_storage_class storage_class) {
  if (!targ_near_far_model) return type;
  if (get_type_qualifiers_with_near_far(type) & TQ_NEAR_FAR) return type;
  a_boolean is_const = (get_type_qualifiers(type, false) & TQ_CONST) != 0;
  a_boolean far;
  // Automatic and register objects follow the data pointer settings, and other storage classes the
  // data settings. Each pair has a separate switch for const, looked up through array elements, so
  // an array of const counts as const data.
  if (storage_class == sc_auto || storage_class == sc_register)
    far = is_const ? far_const_data_pointers != 0 : far_data_pointers != 0;
  else
    far = is_const ? far_const_data != 0 : far_data != 0;
  return f_make_qualified_type(type, far ? TQ_FAR : TQ_NEAR);
}

// A mutable member stays modifiable in a const object, so const is dropped from the object's
// qualifiers before they are applied. The field's own qualifiers are kept.
a_type_ptr qualified_field_type(a_field_ptr field, a_type_qualifier_set q) {
  if (field->is_mutable) q &= ~TQ_CONST;
  return f_make_qualified_type(field->type, q);
}

// Strips from both types the qualifiers they share: const volatile int and const int become
// volatile int and int. Both sets are read before either type is replaced. If either has none,
// nothing is shared and both stay exactly as they were, typedef names included.
void remove_common_qualifiers(a_type_ptr *a, a_type_ptr *b) {
  a_type_qualifier_set qa = relation_qualifiers(*a), qb = relation_qualifiers(*b);
  if (qa == 0 || qb == 0) return;
  *a = f_make_qualified_type(unqualified_type(*a), qa & ~qb);
  *b = f_make_qualified_type(unqualified_type(*b), qb & ~qa);
}

a_type_ptr unqualified_type(a_type_ptr type) {
  a_type_ptr skipped = f_skip_typerefs(type);
  if (skipped->kind == tk_array) {
    // In C an array is returned unchanged, its qualifiers being those of its elements. In C++ the
    // array counts as qualified like its elements, so it is rebuilt around the plain element, or
    // returned as is if the element had nothing to remove.
    if (!is_cplusplus()) return type;
    a_type_ptr element = underlying_array_element_type(skipped);
    a_type_ptr plain = unqualified_type(element);
    return plain == element ? type : replace_array_element_type(type, plain);
  }
  // On these targets a typeref can have no qualifier bits and still record a near or far request.
  // It counts as a qualified typeref and is peeled too.
  a_boolean distance_marks = target_family == tf_n22d || target_family == tf_zm16;
  while (type->kind == tk_typeref &&
         (type->variant.typeref.qualifiers != 0 ||
          (distance_marks && type->variant.typeref.default_near_far_requested)))
    type = type->variant.typeref.type;
  return type;
}

// In C++ a class rvalue keeps its qualifiers, since they decide which member functions may be
// called on it. Once lowering is active, the qualifiers are dropped as for other types.
a_type_ptr rvalue_type(a_type_ptr type) {
  if (is_cplusplus() && !il_lowering_active && is_class_struct_union_type(type)) return type;
  return unqualified_type(type);
}

// For a routine that returns a reference the answer is the type referred to, with its qualifiers,
// since the call denotes that object. Other results are rvalues.
a_type_ptr routine_return_value_type(a_type_ptr routine_type) {
  a_type_ptr ret = f_skip_typerefs(routine_type)->variant.routine.return_type;
  if (is_reference_type(ret)) return type_pointed_to(ret);
  return rvalue_type(ret);
}

// Differs from routine_return_value_type for references, which become pointers to the same type.
a_type_ptr routine_return_lowered_type(a_type_ptr routine_type) {
  a_type_ptr ret = f_skip_typerefs(routine_type)->variant.routine.return_type;
  if (is_reference_type(ret)) return make_pointer_type(type_pointed_to(ret), 0);
  return rvalue_type(ret);
}

// Rebuilds the reference type with q added to the type referred to. The error flag is set on a
// conflict but not cleared otherwise, so the caller must initialise it.
a_type_ptr requalify_referenced_type(a_type_ptr type, a_type_qualifier_set q, a_boolean *error) {
  a_type_ptr target = type_pointed_to(type);
  a_type_qualifier_set target_q = get_type_qualifiers_with_near_far(target);
  a_type_qualifier_set own_q = get_type_qualifiers(type, true);
  // The mask compares equal only when near and far are both present, one from q and the other
  // possibly from the target. The message is issued here if the caller passed no error flag;
  // either way the result is the error type.
  if (((q | target_q) & TQ_NEAR_FAR) == TQ_NEAR_FAR) {
    if (error != nullptr)
      *error = true;
    else
      error_at_curr_pos(744);
    return error_type();
  }
  // If q adds nothing and there is no restrict to drop, the type is returned unchanged, which
  // keeps its typedef name.
  if ((q & ~target_q) == 0 && !(own_q & TQ_RESTRICT)) return type;
  // Restrict is left out twice: from what is added to the target, and from the reference's own
  // qualifiers when those are put back.
  a_type_ptr result = make_reference_type(f_make_qualified_type(target, q & ~TQ_RESTRICT));
  return f_make_qualified_type(result, own_q & ~TQ_RESTRICT);
}

// ---------------------------------------------------------------------------
// Routine types.

// A class type not yet complete (declared only, being defined, or an instance still to be
// instantiated): the abstract check waits for its completion.
static a_boolean class_pending_completion(a_type_ptr t) {
  return t->kind >= tk_class && t->kind <= tk_union && t->incomplete;
}

// When set, this hook receives the reports on abstract classes in place of the direct diagnostic.
// It starts out null and must accept the same message number, type and position.
void (*abstract_class_use_reporter)(int, a_type_ptr, const a_source_position *);

static void report_abstract_class_use(int message, a_type_ptr type,
                                      const a_source_position *position) {
  if (abstract_class_use_reporter != nullptr)
    abstract_class_use_reporter(message, type, position);
  else
    diag_at_pos_with_type(es_error, message, position, type);
}

// Does the check without looking at or setting abstract_check_done; check_abstract_class_param
// adds the once-only rule. An incomplete class comes first because its is_abstract flag is not
// settled until its members are known, so the question is put off together with the parameter and
// position.
void check_param_abstract_class_now(a_param_type_ptr param, const a_source_position *position) {
  a_type_ptr t = f_skip_typerefs(param->type);
  if (class_pending_completion(t)) {
    defer_abstract_class_param_check(t, param, position);
  } else if (is_class_struct_union_type(t) && is_abstract_class_type(t)) {
    report_abstract_class_use(603, param->type, position);
  }
}

// Looks through the dimensions to the innermost element. An element class still incomplete is
// passed over in silence here, and unlike a parameter it is not queued for later.
void check_array_abstract_class_now(a_type_ptr array_type, const a_source_position *position) {
  a_type_ptr element = f_skip_typerefs(underlying_array_element_type(array_type));
  if (is_class_struct_union_type(element) && !element->incomplete && is_abstract_class_type(element))
    report_abstract_class_use(604, element, position);
}

void check_abstract_class_param(a_param_type_ptr param, const a_source_position *position) {
  if (!is_cplusplus() || param->abstract_check_done) return;
  // The mark is set before the check, so a parameter is reported or deferred at most once however
  // often its type is used. In C the mark stays clear.
  param->abstract_check_done = 1;
  check_param_abstract_class_now(param, position);
}

a_param_type_ptr make_param_type_at(a_type_ptr type, const a_source_position *position) {
  a_param_type_ptr param = alloc_param_type(type);
  check_abstract_class_param(param, position);
  return param;
}

// A missing return type is accepted and ends the check, as does a null position, which
// make_routine_type_with_params passes.
void check_routine_result_abstract_class_now(a_type_ptr routine_type, const a_source_position *position) {
  a_type_ptr r = f_skip_typerefs(routine_type);
  a_type_ptr result = r->variant.routine.return_type;
  if (result == nullptr) return;
  a_type_ptr t = f_skip_typerefs(result);
  // Without a position there is nothing to report, now or later.
  if (position == nullptr || position->seq == 0) return;
  if (class_pending_completion(t)) {
    defer_abstract_class_result_check(t, routine_type, position);
  } else if (is_class_struct_union_type(t) && is_abstract_class_type(t)) {
    report_abstract_class_use(323, result, position);
  }
}

void check_abstract_class_in_routine_type(a_type_ptr routine_type, const a_source_position *position) {
  if (!is_cplusplus()) return;
  a_type_ptr r = f_skip_typerefs(routine_type);
  a_routine_type_supplement_ptr s = r->variant.routine.extra_info;
  if (s->abstract_result_checked) return;
  // Set before the check and even when position is null, so a type built without a position is not
  // examined by a later call that has one.
  s->abstract_result_checked = 1;
  check_routine_result_abstract_class_now(routine_type, position);
}

// Finds the end of the list from its head on each call. For a long list, keep a cursor and call
// append_param_type_after, which then does not have to walk it again.
void append_param_type(a_type_ptr routine_type, a_param_type_ptr param) {
  a_param_type_ptr last = nullptr;
  append_param_type_after(routine_type, param, &last);
}

// The last argument is the caller's cursor: null at first, then the parameter just added. It must
// belong to the list of this same routine type. The walk starts at the cursor and still goes on to
// the real end, so entries added behind it are not lost.
void append_param_type_after(a_type_ptr routine_type, a_param_type_ptr param,
                             a_param_type_ptr *last) {
  a_routine_type_supplement_ptr s = routine_type->variant.routine.extra_info;
  // Clearing the link would cut off the rest of another list that param stands on, so pass a
  // parameter that is not in use elsewhere.
  param->next = nullptr;
  a_param_type_ptr *link = *last != nullptr ? &(*last)->next : &s->param_type_list;
  while (*link != nullptr) link = &(*link)->next;
  *link = param;
  *last = param;
}

// Null arguments are skipped, and the others become parameters in the order given. With no
// position available, an abstract result type is not reported.
a_type_ptr make_routine_type_with_params(a_type_ptr return_type, a_type_ptr p1, a_type_ptr p2,
                                         a_type_ptr p3, a_type_ptr p4) {
  a_type_ptr t = alloc_type(tk_routine);
  t->variant.routine.return_type = return_type;
  t->variant.routine.extra_info->prototyped = 1;
  for (a_type_ptr p : {p1, p2, p3, p4})
    if (p != nullptr) append_param_type(t, make_param_type_at(p, &null_source_position));
  check_abstract_class_in_routine_type(t, nullptr);
  return t;
}

void copy_type_entry(a_type_ptr from, a_type_ptr to) {
  // The link belongs to the list on which the target entry stands, not to the contents being
  // copied. Overwriting it would drop the entries behind the target or splice it into the source's
  // list.
  a_type_ptr next = to->next;
  *to = *from;
  to->next = next;
  // The derived types on the source's list refer to the source, so the copy starts with none and
  // collects its own.
  to->derived_types = nullptr;
  if (to->kind == tk_routine && from->variant.routine.extra_info != nullptr) {
    // The supplement is duplicated so that a change to the copy's class, linkage or flags does not
    // reach the source type. The duplicate is shallow: both still share one parameter list until
    // copy_routine_type replaces it.
    a_routine_type_supplement_ptr s = static_cast<a_routine_type_supplement_ptr>(
        alloc_file_scope_il_entry(sizeof(a_routine_type_supplement)));
    *s = *from->variant.routine.extra_info;
    to->variant.routine.extra_info = s;
  }
  // The copy of a VLA type gets its own dimension record, which stands for the source's.
  if (to->kind == tk_array && to->variant.array.is_vla) {
    a_vla_dimension_ptr source = lookup_vla_dimension(from);
    if (source != nullptr) {
      a_vla_dimension_ptr copy =
          make_vla_dimension(to, source->bound, source->bound_value, &source->position);
      copy->copied_from = source;
      copy->variable = source->variable;
    }
  }
  // An array of a class that is completed later is fixed up with it.
  if (is_cplusplus() && to->kind == tk_array && to->incomplete) {
    a_type_ptr element = f_skip_typerefs(underlying_array_element_type(to));
    if (element->incomplete && is_class_struct_union_type(element)) record_array_of_incomplete_type(to);
  }
}

// Keeps the order and returns null for an empty list. Each node is copied as it stands, so
// whatever an argument points to is shared between the two lists.
a_template_arg_ptr copy_template_arg_list(a_template_arg_ptr list) {
  a_template_arg_ptr first = nullptr, *tail = &first;
  for (a_template_arg_ptr a = list; a != nullptr; a = a->next) {
    a_template_arg_ptr copy = alloc_template_arg(a->kind);
    *copy = *a;
    // The structure copy brought along the source's link, and without this reset the last step
    // would leave the new list attached to the old one.
    copy->next = nullptr;
    *tail = copy;
    tail = &copy->next;
  }
  return first;
}

// Gives a routine type that can be changed without affecting the users of the original: both the
// supplement and the parameters are new. keep_defaults is handed to the parameter copy.
a_type_ptr copy_routine_type(a_type_ptr routine_type, a_boolean keep_defaults) {
  a_type_ptr from = f_skip_typerefs(routine_type);
  a_type_ptr t = alloc_type(tk_routine);
  copy_type_entry(from, t);
  // The source may carry a name and a symbol of its own. The copy is a different type, so it must
  // not pass for the one that the symbol declares.
  t->source_corresp.name = nullptr;
  t->source_corresp.symbol = nullptr;
  t->variant.routine.extra_info->param_type_list =
      copy_param_type_list(from->variant.routine.extra_info->param_type_list, keep_defaults);
  // The copy was made from the type beneath the typerefs, so the qualifiers that stood on them are
  // put back. This can return a typeref over the copy, which is why callers go through
  // f_skip_typerefs to reach the supplement.
  return copy_type_qualifiers(t, routine_type);
}

an_integer_kind char_int_kind_from_string_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind != tk_array) internal_error("char_int_kind_from_string_type: bad type");
  a_type_ptr element = f_skip_typerefs(t->variant.array.element_type);
  if (element->kind != tk_integer) internal_error("char_int_kind_from_string_type: bad elem type");
  return element->variant.integer.int_kind;
}

// If one operand is not fixed-point the other is returned, so the caller learns nothing about a
// mixed pair beyond the fixed-point side.
a_type_ptr fixed_point_usual_type(a_type_ptr a, a_type_ptr b) {
  a_type_ptr sa = f_skip_typerefs(a), sb = f_skip_typerefs(b);
  if (sa->kind != tk_fixed_point) return b;
  if (sb->kind != tk_fixed_point) return a;
  a_fixed_point_kind ca = sa->variant.fixed_point.fixed_point_kind;
  a_fixed_point_kind cb = sb->variant.fixed_point.fixed_point_kind;
  a_type_ptr chosen;
  a_fixed_point_kind code;
  // The operand that is not a fract wins, whatever the sizes. Between two of the same sort the
  // larger size kind wins, and b on a tie.
  if ((ca & fpk_fract) != (cb & fpk_fract)) {
    chosen = (ca & fpk_fract) ? b : a;
  } else {
    chosen = (ca & 0xFF) > (cb & 0xFF) ? a : b;
  }
  code = f_skip_typerefs(chosen)->variant.fixed_point.fixed_point_kind;
  // The result is unsigned only if both operands are, and saturating if either is. An unsigned
  // type of size kind 2 with a signed saturating one of size kind 1 gives a signed saturating type
  // of size kind 2, which is neither operand. If the code comes out as the chosen operand's own,
  // that type is returned with its typedef name.
  code &= ~(fpk_unsigned | fpk_saturating);
  if ((ca & fpk_unsigned) && (cb & fpk_unsigned)) code |= fpk_unsigned;
  if ((ca & fpk_saturating) || (cb & fpk_saturating)) code |= fpk_saturating;
  if (code == f_skip_typerefs(chosen)->variant.fixed_point.fixed_point_kind) return chosen;
  return fixed_point_type(code);
}

// ---------------------------------------------------------------------------
// Typeref walking.

a_type_ptr f_skip_typerefs(a_type_ptr type) {
  // Passes over typedef names and qualifiers alike, so qualifiers must be read before this call if
  // they matter. The result is never null: a null argument and a broken chain both end in an
  // internal error.
  while (type != nullptr && type->kind == tk_typeref) {
    type = type->variant.typeref.type;
    if (type == nullptr) internal_error("f_skip_typerefs: NULL referenced type");
  }
  if (type == nullptr) internal_error("f_skip_typerefs: NULL referenced type");
  return type;
}

// Stops at the first typeref that carries qualifiers, so they are kept, while typedef names above
// them are lost.
a_type_ptr skip_typedefs(a_type_ptr type) {
  while (type->kind == tk_typeref && type->variant.typeref.qualifiers == 0) {
    type = type->variant.typeref.type;
    if (type == nullptr) internal_error("skip_typedefs: NULL referenced type");
  }
  return type;
}

// The counterpart of skip_typedefs: it stops at the first typeref with a name and passes over
// nameless ones together with their qualifiers.
a_type_ptr skip_nameless_typerefs(a_type_ptr type) {
  while (type->kind == tk_typeref && type->source_corresp.name == nullptr) {
    type = type->variant.typeref.type;
    if (type == nullptr) internal_error("f_skip_typerefs: NULL referenced type");
  }
  return type;
}

// The type the parser finds under a typeref's chain is kept in the typeref beside the
// referenced type it was found for: a typeref whose referenced type changed finds it again.
// The words are outside the variant, which code reading another kind's fields may see.

namespace {

a_boolean skipped_known(a_type_ptr typeref) {
  return typeref->type_code_word != nullptr &&
         typeref->misc_word == reinterpret_cast<uintptr_t>(typeref->variant.typeref.type);
}

// The nesting depth of type, given the levels above it, up to the limit.
int nesting_below(a_type_ptr type, int above) {
  // One more than the permitted depth, so that the caller can tell a type exactly at the limit
  // from one beyond it.
  const int limit = max_type_nesting + 1;
  int depth = 0, deepest = 0;
  // The walk stops as soon as the limit is reached. This also bounds the recursion into parameter
  // types, since each inner call starts from the levels already counted.
  while (type != nullptr && above + std::max(depth, deepest) < limit) {
    switch (type->kind) {
    case tk_pointer:
      ++depth;
      type = type->variant.pointer.type;
      break;
    case tk_array:
      ++depth;
      type = type->variant.array.element_type;
      break;
    case tk_ptr_to_member:
      ++depth;
      type = type->variant.ptr_to_member.member_type;
      break;
    case tk_routine: {
      ++depth;
      a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
      // Parameters branch off and are measured by recursion, while the return type continues in
      // this loop. For a pointer to a function that takes char ** and returns int, depth is 2 at
      // the routine and the parameter adds 2, so deepest becomes 4 while the return path ends at
      // 2; the result is 4.
      if (extra != nullptr)
        for (a_param_type_ptr p = extra->param_type_list; p != nullptr; p = p->next)
          deepest = std::max(deepest, depth + nesting_below(p->type, above + depth));
      type = type->variant.routine.return_type;
      break;
    }
    case tk_typeref:
      // Typerefs add no level.
      type = type->variant.typeref.type != nullptr ? parse_skip_typerefs(type) : nullptr;
      break;
    default:
      type = nullptr;
      break;
    }
  }
  // The loop can step past the limit through one branch or another, so the result is cut to what
  // remains below the caller's levels.
  return std::min(std::max(depth, deepest), limit - above);
}

} // namespace

a_type_ptr parse_skip_typerefs(a_type_ptr type) {
  if (type == nullptr || type->kind != tk_typeref)
    return f_skip_typerefs(type);
  a_type_ptr end = type;
  // Walks down until it meets either the real type or a typeref whose stored answer is still
  // valid, and takes that answer over.
  while (end->kind == tk_typeref && !skipped_known(end)) {
    end = end->variant.typeref.type;
    if (end == nullptr) internal_error("parse_skip_typerefs: NULL referenced type");
  }
  a_type_ptr skipped = end->kind == tk_typeref ? static_cast<a_type_ptr>(end->type_code_word) : end;
  // A second pass stores the answer in the typerefs just passed, so a later call that starts at
  // one of them needs no walk. The referenced type is stored with it because skipped_known
  // compares the two; one word without the other would make the answer look valid or stale at
  // random.
  for (a_type_ptr t = type; t != end; t = t->variant.typeref.type) {
    t->misc_word = reinterpret_cast<uintptr_t>(t->variant.typeref.type);
    t->type_code_word = skipped;
  }
  return skipped;
}

a_boolean parse_is_error_type(a_type_ptr type) { return parse_skip_typerefs(type)->kind == tk_error; }

// The result does not exceed max_type_nesting + 1, and that value means the type is too deep, not
// how deep it is.
int type_nesting_depth(a_type_ptr type) { return nesting_below(type, 0); }

// ---------------------------------------------------------------------------
// Predicates.

static a_type_kind kind_of(a_type_ptr type) { return f_skip_typerefs(type)->kind; }

// Negative means no setting was given and the language mode decides; zero says no and a positive
// value says yes.
int enums_are_integral_setting = -1;

// Enumerations count as integral in C and the cfront modes unless a setting says otherwise.
static a_boolean enums_are_integral(void) {
  if (enums_are_integral_setting >= 0) return enums_are_integral_setting != 0;
  return !is_cplusplus() || cfront_2_1 || cfront_3_0;
}

void reset_type_switches() { set_enums_not_integral(); }

a_boolean is_error_type(a_type_ptr t) { return kind_of(t) == tk_error; }
a_boolean is_void_type(a_type_ptr t) { return kind_of(t) == tk_void; }
a_boolean is_routine_type(a_type_ptr t) { return kind_of(t) == tk_routine; }
// Not a pure query: an incomplete class is first handed to the template instantiation, and the
// flag is read afterwards. Code that must not set off an instantiation reads the incomplete field
// directly, as is_object_type and set_array_type_size do.
a_boolean is_incomplete_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  if (class_pending_completion(t))
    f_instantiate_template_class(t);
  return t->incomplete;
}

// An element count of zero is not enough, since an array whose bound is not constant, or is marked
// unspecified, can have it too. Both marks must be clear.
a_boolean is_array_of_unknown_bound(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_array && t->variant.array.number_of_elements == 0 &&
         t->variant.array.bound_not_constant == 0 && !t->variant.array.unspecified_bound;
}

// A struct ending in an array of unknown bound, directly or through its last member; a union
// with such a member. A class that holds itself (after an error) holds none.
static a_boolean holds_flexible_array_member(a_type_ptr t, std::unordered_set<a_type_ptr> &visiting) {
  t = f_skip_typerefs(t);
  if ((t->kind != tk_struct && t->kind != tk_union && t->kind != tk_class) || t->incomplete)
    return false;
  // The insertion fails when the walk has come back to a class it is still inside. Without this
  // the recursion would not end for a class that holds itself.
  if (!visiting.insert(t).second)
    return false;
  a_field_ptr last = nullptr;
  a_boolean found = false;
  for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr && !found; f = f->next) {
    if (t->kind == tk_union && holds_flexible_array_member(f->type, visiting))
      found = true;
    last = f;
  }
  // Bit fields and members of error type are ruled out before the type is examined. In a struct
  // only the last member counts, because storage of open length is possible only at the end.
  if (!found && t->kind != tk_union && last != nullptr && !last->is_bit_field && !is_error_type(last->type))
    found = is_array_of_unknown_bound(last->type) || holds_flexible_array_member(last->type, visiting);
  // The set holds only the classes on the current path. Removing this one lets the same class be
  // examined again when another member has its type.
  visiting.erase(t);
  return found;
}

a_boolean class_has_flexible_array_member(a_type_ptr t) {
  std::unordered_set<a_type_ptr> visiting;
  return holds_flexible_array_member(t, visiting);
}

// In C++ an incomplete type still counts as an object type, whereas in C it does not. Callers that
// need a complete type in both languages use is_complete_object_type.
a_boolean is_object_type(a_type_ptr t) {
  a_type_ptr s = f_skip_typerefs(t);
  if (is_cplusplus())
    return s->kind != tk_routine && !is_reference_type(s) && s->kind != tk_void;
  return s->kind != tk_routine && !s->incomplete;
}

a_boolean is_complete_object_type(a_type_ptr t) {
  // A class instance not yet instantiated is instantiated for the check.
  return is_object_type(t) && (!is_cplusplus() || !is_incomplete_type(t));
}

a_boolean is_pointer_to_unqualified_void(a_type_ptr t) {
  if (!is_pointer_type(t)) return false;
  a_type_ptr pointed = type_pointed_to(t);
  return is_void_type(pointed) && get_type_qualifiers(pointed, !is_cplusplus()) == 0;
}

a_boolean is_integer_type(a_type_ptr t) { return kind_of(t) == tk_integer; }

// Differs from is_integer_type in enumerations, which are tk_integer nodes too but count as
// integral only when enums_are_integral says so.
a_boolean is_integral_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_integer && (!t->variant.integer.is_enum || enums_are_integral());
}

a_boolean is_signed_integer_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_integer && int_kind_is_signed[t->variant.integer.int_kind];
}

a_boolean is_enum_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_integer && t->variant.integer.is_enum;
}

a_boolean is_bool_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_integer && t->variant.integer.bool_kind != 0;
}

// Relies on the three character kinds coming first in the enumeration of integer kinds. Bool and
// wchar_t may use a character kind for storage, so their marks are tested as well as the kind.
a_boolean is_plain_character_type(a_type_ptr t) {
  if (!is_integral_type(t)) return false;
  t = f_skip_typerefs(t);
  an_integer_kind k = t->variant.integer.int_kind;
  return k <= ik_unsigned_char && t->variant.integer.bool_kind == 0 && !t->variant.integer.is_wchar_t;
}

a_boolean is_ptrdiff_t_kind_type(a_type_ptr t) {
  return is_integral_type(t) && f_skip_typerefs(t)->variant.integer.int_kind == targ_ptrdiff_t_int_kind;
}

a_boolean is_fixed_point_type(a_type_ptr t) { return kind_of(t) == tk_fixed_point; }
a_boolean is_floating_type(a_type_ptr t) {
  a_type_kind k = kind_of(t);
  return k == tk_float || k == tk_imaginary || k == tk_complex;
}
a_boolean is_float_type(a_type_ptr t) { return kind_of(t) == tk_float; }
a_boolean is_imaginary_type(a_type_ptr t) { return kind_of(t) == tk_imaginary; }
a_boolean is_complex_type(a_type_ptr t) { return kind_of(t) == tk_complex; }
a_boolean is_complex_or_imaginary_type(a_type_ptr t) {
  a_type_kind k = kind_of(t);
  return k == tk_imaginary || k == tk_complex;
}
a_boolean is_fp16_type(a_type_ptr t) { return is_floating_type(t) && f_skip_typerefs(t)->is_fp16; }

// The mark can stand on the innermost typeref or on the type beneath it. The loop goes to that
// last typeref, and the underlying type is asked only if the typeref has no mark.
a_boolean has_fp16_mark(a_type_ptr t) {
  while (t->kind == tk_typeref && t->variant.typeref.type != nullptr &&
         t->variant.typeref.type->kind == tk_typeref)
    t = t->variant.typeref.type;
  if (t->kind == tk_typeref && !t->is_fp16) t = f_skip_typerefs(t);
  return t->is_fp16;
}

// A range test on the order of the type kinds: a kind inserted between tk_integer and tk_complex
// would count as arithmetic. Enumerations are included, being tk_integer. The tests for array and
// class types below depend on the order in the same way.
a_boolean is_arithmetic_type(a_type_ptr t) {
  a_type_kind k = kind_of(t);
  return k >= tk_integer && k <= tk_complex;
}

a_boolean is_arithmetic_or_pointer_type(a_type_ptr t) {
  return is_arithmetic_type(t) || is_pointer_type(t);
}

a_boolean is_pointer_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_pointer && !t->variant.pointer.is_reference;
}
a_boolean is_reference_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_pointer && t->variant.pointer.is_reference;
}
a_boolean is_ptr_or_ref_type(a_type_ptr t) { return kind_of(t) == tk_pointer; }
a_boolean is_ptr_to_member_type(a_type_ptr t) { return kind_of(t) == tk_ptr_to_member; }
a_boolean is_array_type(a_type_ptr t) { return kind_of(t) == tk_array; }
a_boolean is_vector_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_array && t->variant.array.is_vector;
}

// True if one dimension at whatever depth is variable, so int a[3][n] counts although its outer
// bound is constant. The walk does not go through pointers.
a_boolean is_variable_length_array_type(a_type_ptr t) {
  for (t = f_skip_typerefs(t); t->kind == tk_array; t = f_skip_typerefs(t->variant.array.element_type))
    if (t->variant.array.is_vla) return true;
  return false;
}

a_boolean is_plain_character_array_type(a_type_ptr t) {
  return is_array_type(t) && is_plain_character_type(array_element_type(t));
}

a_boolean is_wchar_t_array_type(a_type_ptr t) {
  if (!is_array_type(t)) return false;
  a_type_ptr e = f_skip_typerefs(array_element_type(t));
  if (e->kind != tk_integer) return false;
  // With the keyword, wchar_t is a type of its own and the mark decides. Otherwise wchar_t is only
  // a typedef, and an array of the matching integer type counts as well.
  if (wchar_t_keyword && is_cplusplus()) return e->variant.integer.is_wchar_t;
  return e->variant.integer.int_kind == targ_wchar_t_int_kind;
}

a_boolean is_character_array_type(a_type_ptr t) {
  if (!is_array_type(t)) return false;
  if (is_plain_character_array_type(t) || is_wchar_t_array_type(t)) return true;
  a_type_ptr e = f_skip_typerefs(array_element_type(t));
  // The 16-bit and 32-bit character types are recognised by integer kind, so an array of the
  // ordinary integer type of that kind is accepted too. Without uliterals neither is.
  return uliterals && e->kind == tk_integer &&
         (e->variant.integer.int_kind == targ_char16_t_int_kind ||
          e->variant.integer.int_kind == targ_char32_t_int_kind);
}

a_boolean is_array_or_class_type(a_type_ptr t) {
  a_type_kind k = kind_of(t);
  return k >= tk_array && k <= tk_union;
}
a_boolean is_class_struct_union_type(a_type_ptr t) {
  a_type_kind k = kind_of(t);
  return k >= tk_class && k <= tk_union;
}
a_boolean is_union_type(a_type_ptr t) { return kind_of(t) == tk_union; }
a_boolean is_abstract_class_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return is_class_struct_union_type(t) && t->variant.class_struct_union.is_abstract;
}
a_boolean is_polymorphic_class_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return is_class_struct_union_type(t) && t->variant.class_struct_union.is_polymorphic;
}
a_boolean is_class_template_instance_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  return t->kind >= tk_class && t->kind <= tk_union && t->variant.class_struct_union.is_template_instance;
}

const char *uuid_string_of_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if ((t->kind >= tk_class && t->kind <= tk_union) || is_enum_type(t)) return declspec_uuid_of(t);
  return nullptr;
}

a_boolean is_template_param_type(a_type_ptr t) { return kind_of(t) == tk_template_param; }
a_boolean is_dependent_class_or_template_param(a_type_ptr t) {
  t = f_skip_typerefs(t);
  return t->kind == tk_template_param ||
         (is_class_struct_union_type(t) && t->variant.class_struct_union.is_dependent);
}

// Peels pointers, references, routine results and arrays: a pointer to a function returning double
// * ends at double. A pointer to member is not peeled and gives false, as does an enumeration.
a_boolean innermost_type_is_arithmetic(a_type_ptr t) {
  for (;;) {
    t = f_skip_typerefs(t);
    if (t->kind == tk_pointer)
      t = t->variant.pointer.type;
    else if (t->kind == tk_routine)
      t = t->variant.routine.return_type;
    else if (t->kind == tk_array)
      t = t->variant.array.element_type;
    else
      break;
  }
  return is_arithmetic_type(t) && !is_enum_type(t);
}

a_boolean is_eight_byte_arithmetic_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  switch (t->kind) {
  case tk_integer:
  case tk_float:
  case tk_imaginary:
    return t->size == 8;
  // A complex type has two parts, so 16 bytes in total means eight-byte parts. Fixed-point types
  // are left out even when they take eight bytes.
  case tk_complex:
    return t->size == 16;
  default:
    return false;
  }
}

a_boolean is_wide_scalar_type(a_type_ptr t) { return is_eight_byte_arithmetic_type(t); }

a_boolean is_pointer_to_nonconst_object(a_type_ptr t) {
  if (!is_pointer_type(t)) return false;
  a_type_ptr pointed = type_pointed_to(t);
  // Qualifiers are looked up through array elements here, so a pointer to an array of const int is
  // rejected.
  return !is_routine_type(pointed) && !(get_type_qualifiers(pointed, false) & TQ_CONST);
}

a_boolean is_array_of_nonconst(a_type_ptr t) {
  return is_array_type(t) && !(get_type_qualifiers(t, false) & TQ_CONST);
}

a_boolean has_volatile_component(a_type_ptr t) {
  return (get_type_qualifiers(t, !is_cplusplus()) & TQ_VOLATILE) != 0;
}

// ---------------------------------------------------------------------------
// Accessors.

a_type_ptr type_pointed_to(a_type_ptr t) {
  t = f_skip_typerefs(t);
  if (t->kind != tk_pointer) internal_error("type_pointed_to: not a pointer type");
  return t->variant.pointer.type;
}

a_type_ptr array_element_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  if (t->kind != tk_array) internal_error("array_element_type: non-array type");
  return t->variant.array.element_type;
}

// Returns the innermost element type with its typerefs, so its qualifiers and typedef name
// survive; only the test goes through s. A vector type stops the walk and counts as an element
// although it is a tk_array.
a_type_ptr underlying_array_element_type(a_type_ptr t) {
  a_type_ptr s = f_skip_typerefs(t);
  while (s->kind == tk_array && !s->variant.array.is_vector) {
    t = s->variant.array.element_type;
    s = f_skip_typerefs(t);
  }
  return t;
}

a_type_ptr array_type_or_element_type(a_type_ptr t) {
  return is_array_type(t) ? underlying_array_element_type(t) : t;
}

a_type_ptr pm_member_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  if (t->kind != tk_ptr_to_member) internal_error("pm_member_type: not a pointer to member type");
  return t->variant.ptr_to_member.member_type;
}

a_type_ptr pm_class_type(a_type_ptr t) {
  t = f_skip_typerefs(t);
  if (t->kind != tk_ptr_to_member) internal_error("pm_class_type: not a pointer to member type");
  return t->variant.ptr_to_member.class_type;
}

// Multiplies the dimensions, so int a[3][4] gives 12. Unlike underlying_array_element_type it does
// not stop at a vector, whose elements are multiplied in as well.
a_targ_size_t num_array_elements(a_type_ptr t) {
  t = f_skip_typerefs(t);
  if (t->kind != tk_array) internal_error("num_array_elements: type not array");
  a_targ_size_t count = 1;
  for (; t->kind == tk_array; t = f_skip_typerefs(t->variant.array.element_type)) {
    // A bound that is unknown or not constant has no count to multiply, so callers must rule such
    // arrays out first. A zero count is let through when the bound is marked unspecified, and the
    // product is then 0.
    if (t->variant.array.bound_not_constant != 0 ||
        (t->variant.array.number_of_elements == 0 && !t->variant.array.unspecified_bound))
      assertion_failed(__FILE__, __LINE__, "num_array_elements",
                       "num_array_elements: array with unspecified bound");
    count *= t->variant.array.number_of_elements;
  }
  return count;
}

// Takes one step and does not skip typerefs, so a caller sees each layer in turn. The flag, not
// the result, says whether the kind has a component, because the component itself may be null.
a_type_ptr type_component(a_type_ptr t, a_boolean *has_component) {
  *has_component = true;
  switch (t->kind) {
  case tk_pointer: return t->variant.pointer.type;
  case tk_routine: return t->variant.routine.return_type;
  case tk_typeref: return t->variant.typeref.type;
  case tk_array: return t->variant.array.element_type;
  case tk_ptr_to_member: return t->variant.ptr_to_member.member_type;
  default:
    *has_component = false;
    return nullptr;
  }
}

a_type_ptr innermost_derived_type(a_type_ptr t) {
  a_boolean more = true;
  while (more) {
    a_type_ptr next = type_component(t, &more);
    if (more) t = next;
  }
  return t;
}

// The outermost explicit alignment in the chain wins. A typeref without one must not be asked for
// its own value, since set_type_size gives typerefs a nominal alignment of 1; the underlying type
// answers instead.
a_byte get_type_alignment(a_type_ptr t) {
  for (; t->kind == tk_typeref; t = t->variant.typeref.type)
    if (t->explicit_alignment) return t->alignment;
  return t->alignment;
}

// ---------------------------------------------------------------------------
// Qualifiers.

a_type_qualifier_set get_type_qualifiers(a_type_ptr t, a_boolean no_array_walk) {
  // Reads real qualifier bits only, not the near/far default marks. An array's qualifiers sit on
  // its element: for const int[3] the result is const, but 0 when no_array_walk is true, unless a
  // typeref above the array carries some itself.
  a_type_qualifier_set q = 0;
  for (;;) {
    if (t->kind == tk_typeref) {
      q |= t->variant.typeref.qualifiers;
      t = t->variant.typeref.type;
      if (t == nullptr) internal_error("f_skip_typerefs: NULL referenced type");
    } else if (t->kind == tk_array && !no_array_walk) {
      t = t->variant.array.element_type;
    } else {
      return q;
    }
  }
}

a_type_qualifier_set get_type_qualifiers_with_near_far(a_type_ptr t) {
  a_type_qualifier_set q = 0;
  for (;;) {
    if (t->kind == tk_typeref) {
      q |= t->variant.typeref.qualifiers;
      // A request that matched the default was stored as a mark instead of a qualifier bit, and
      // here it is reported as if it were the bit. Arrays are walked in both languages.
      if (t->variant.typeref.default_near_far_requested)
        q |= t->variant.typeref.requested_far ? TQ_FAR : TQ_NEAR;
      t = t->variant.typeref.type;
    } else if (t->kind == tk_array) {
      t = t->variant.array.element_type;
    } else {
      return q;
    }
  }
}

// In C++ an array is as qualified as its elements, so they are included; in C they are not.
a_type_qualifier_set relation_qualifiers(a_type_ptr t) {
  return get_type_qualifiers(t, !is_cplusplus());
}

// Fills in the default distance only when neither near nor far is set, and not for routine types,
// even as array elements. The const test uses the qualifiers already found, so const data can get
// a different default.
a_type_qualifier_set type_qualifiers_with_default_near_far(a_type_ptr t) {
  a_type_qualifier_set q = get_type_qualifiers(t, !is_cplusplus());
  if ((target_family == tf_n22d || target_family == tf_zm16) && !(q & TQ_NEAR_FAR) &&
      !is_routine_type(array_type_or_element_type(t))) {
    if (q & TQ_CONST)
      q |= far_const_data ? TQ_FAR : TQ_NEAR;
    else
      q |= far_data ? TQ_FAR : TQ_NEAR;
  }
  return q;
}

// Keeps only the qualifiers in keep. If there is nothing to drop the type is returned untouched;
// otherwise it is stripped and the kept part added again, because f_make_qualified_type has no way
// to remove one.
static a_type_ptr requalify(a_type_ptr t, a_type_qualifier_set keep) {
  a_type_qualifier_set q = get_type_qualifiers(t, true);
  if ((q & ~keep) == 0) return t;
  return f_make_qualified_type(unqualified_type(t), q & keep);
}

a_type_ptr remove_near_far_qualifiers(a_type_ptr t) { return requalify(t, ~a_type_qualifier_set(TQ_NEAR_FAR)); }

// Acts only on an explicit near; a type that is near by default is returned unchanged. The old
// qualifier goes first so that near and far do not meet on one type.
a_type_ptr near_to_far_qualifier(a_type_ptr t) {
  if (!(get_type_qualifiers(t, true) & TQ_NEAR)) return t;
  return f_make_qualified_type(remove_near_far_qualifiers(t), TQ_FAR);
}

a_type_ptr far_to_near_qualifier(a_type_ptr t) {
  if (!(get_type_qualifiers(t, true) & TQ_FAR)) return t;
  return f_make_qualified_type(remove_near_far_qualifiers(t), TQ_NEAR);
}

a_type_ptr unqualified_except_address_space(a_type_ptr t) {
  return requalify(t, TQ_ADDRESS_SPACE);
}

// Space numbers: 0 generic, 1 __X, 2 __Y; only space 3 has an enclosing space (0).
static int enclosing_address_space(int space) { return space == 3 ? 0 : -1; }

a_boolean address_space_encloses(a_type_qualifier_set a, a_type_qualifier_set b) {
  int sa = int((a & TQ_ADDRESS_SPACE) >> TQ_ADDRESS_SPACE_SHIFT);
  // Starts at b's own space and moves outwards, so a space encloses itself. With b in space 3 and
  // a in 0 the second step matches; the other way round, space 0 has no outer space and the answer
  // is false.
  for (int sb = int((b & TQ_ADDRESS_SPACE) >> TQ_ADDRESS_SPACE_SHIFT); sb != -1;
       sb = enclosing_address_space(sb))
    if (sa == sb) return true;
  return false;
}

a_boolean qualifiers_lacking(a_type_qualifier_set first, a_type_qualifier_set second) {
  // True if second has a qualifier that first lacks. Near is flipped on both sides and so works in
  // reverse: first near and second plain is lacking, first plain and second near is not. Address
  // spaces are masked out because they are compared by enclosure, not bit by bit.
  return (((second ^ TQ_NEAR) & ~(first ^ TQ_NEAR)) & ~a_type_qualifier_set(TQ_ADDRESS_SPACE)) != 0;
}

a_boolean lacks_qualifiers_of(a_type_ptr first, a_type_ptr second) {
  a_type_qualifier_set q2 = get_type_qualifiers(second, false);
  // With no qualifiers on second there is normally nothing to lack. tf_n22d goes on, because the
  // reversed near test can still find a near on first.
  if (q2 == 0 && target_family != tf_n22d) return false;
  a_type_qualifier_set q1 = get_type_qualifiers(first, !is_cplusplus());
  return qualifiers_lacking(q1, q2) || !address_space_encloses(q1, q2);
}

// An explicit distance decides before the defaults are consulted. The is_const argument lets
// f_make_qualified_type ask about a const that it is about to add and that the type does not show
// yet.
a_boolean is_far_type(a_type_ptr t, a_boolean is_const) {
  if (!targ_near_far_model)
    assertion_failed(__FILE__, __LINE__, "is_far_type", "is_far_type: no near/far model");
  a_type_qualifier_set q = get_type_qualifiers_with_near_far(t);
  if (q & TQ_NEAR) return false;
  if (q & TQ_FAR) return true;
  a_boolean constant = is_const || (q & TQ_CONST) != 0;
  if (is_routine_type(t)) return far_code_pointers != 0;
  if (target_family == tf_j9) return far_data != 0;
  return constant ? far_const_data != 0 : far_data != 0;
}

// ---------------------------------------------------------------------------
// Sizes.

// A pointer to an array or an array of pointers is sized again; other sized types keep
// their size.
static a_boolean size_is_final(a_type_ptr t) {
  if (t->size == 0) return false;
  if (t->kind == tk_pointer) return t->variant.pointer.type == nullptr || !is_array_type(t->variant.pointer.type);
  if (t->kind == tk_array) return !is_ptr_or_ref_type(t->variant.array.element_type);
  return true;
}

void set_type_size(a_type_ptr t) {
  // A type that already has its final size is left alone, so repeated calls cost little. Code that
  // changes the kind of a sized type must first set size to 0, as set_array_type_size does, or the
  // old size stays.
  if (size_is_final(t)) return;
  switch (t->kind) {
  case tk_error:
  case tk_template_param:
  case tk_unknown:
    t->size = 1;
    t->alignment = 1;
    break;
  case tk_void:
  case tk_routine:
  case tk_typeref:
    // The size stays 0 for these kinds. In particular a typeref has no size of its own, and
    // readers must go to the type beneath it.
    t->alignment = 1;
    break;
  case tk_integer:
    get_integer_size_and_alignment(t->variant.integer.int_kind, &t->size, &t->alignment);
    break;
  case tk_fixed_point: {
    a_fixed_point_kind code = t->variant.fixed_point.fixed_point_kind;
    // The first row is for types without the fract flag and the second for fract types: size kind
    // 1 takes 4 bytes in the first case and 2 in the second. The alignment equals the size.
    static const a_byte sizes[2][3] = {{2, 4, 8}, {1, 2, 4}};
    int size_kind = code & 0xFF;
    if (size_kind > 2) internal_error("set_type_size: bad fixed-point kind");
    t->size = sizes[(code & fpk_fract) ? 1 : 0][size_kind];
    t->alignment = a_byte(t->size);
    break;
  }
  case tk_float:
  case tk_imaginary:
  case tk_complex: {
    // Tested before the float kind, because such a type carries fk_float and would otherwise get
    // the size of a float.
    if (t->is_fp16) {
      t->size = targ_short_size;
      t->alignment = targ_short_alignment;
      break;
    }
    switch (t->variant.floating.float_kind) {
    case fk_float: t->size = targ_float_size, t->alignment = targ_float_alignment; break;
    case fk_double: t->size = targ_double_size, t->alignment = targ_double_alignment; break;
    case fk_long_double:
      t->size = targ_long_double_size, t->alignment = targ_long_double_alignment;
      break;
    default: internal_error("set_type_size: bad float kind");
    }
    // The size covers both parts, while the alignment stays that of one part.
    if (t->kind == tk_complex) t->size *= 2;
    break;
  }
  case tk_pointer:
    if (t->variant.pointer.ptr32) {
      t->size = 4, t->alignment = 4;
    } else if (t->variant.pointer.ptr64) {
      t->size = 8, t->alignment = 8;
    } else {
      // The size can depend on the pointed-to type, so that type should have its qualifiers when
      // the pointer is made.
      t->size = pointer_size_and_alignment(t->variant.pointer.type, &t->alignment);
    }
    break;
  case tk_array:
    set_array_type_size(t, false);
    break;
  case tk_ptr_to_member:
    if (is_routine_type(t->variant.ptr_to_member.member_type)) {
      t->size = targ_ptr_to_member_function_size;
      t->alignment = targ_ptr_to_member_function_alignment;
    } else {
      t->size = targ_ptr_to_data_member_size;
      t->alignment = targ_ptr_to_data_member_alignment;
    }
    break;
  default:
    internal_error("set_type_size: bad type kind");
  }
}

// Returns false only when the array is too large, in which case t has been turned into an error
// type. An array of incomplete elements also returns true, so the result does not promise a usable
// size. quiet suppresses the message, not the change to an error type.
a_boolean set_array_type_size(a_type_ptr t, a_boolean quiet) {
  a_type_ptr element = t->variant.array.element_type;
  if (element == nullptr) internal_error("set_array_type_size: NULL element type");
  a_type_ptr skipped = f_skip_typerefs(element);
  // A complete element array already has its size: recomputing it at every level would make
  // a declarator with many array suffixes quadratic.
  if (skipped->kind == tk_array && (skipped->incomplete || skipped->size == 0))
    set_array_type_size(skipped, quiet);
  if (skipped->incomplete && (is_class_struct_union_type(skipped) || is_enum_type(skipped))) {
    // The element's size is not known yet. The array is recorded so that it can be sized when the
    // element type is completed, and its size is left as it is until then.
    t->incomplete = 1;
    record_array_of_incomplete_type(t);
    return true;
  }
  // An inner array can be incomplete because of a class further down, and this array then has to
  // wait for that class too. An inner array that merely lacks a bound goes on to the code below.
  if (skipped->kind == tk_array && skipped->incomplete) {
    a_type_ptr innermost = f_skip_typerefs(underlying_array_element_type(skipped));
    if (innermost->incomplete && is_class_struct_union_type(innermost)) {
      t->incomplete = 1;
      record_array_of_incomplete_type(t);
      return true;
    }
  }
  // Asked of the element as written, not of the skipped type, so an explicit alignment on a
  // typedef is respected.
  t->alignment = get_type_alignment(element);
  t->incomplete = skipped->incomplete ||
                  (t->variant.array.number_of_elements == 0 &&
                   t->variant.array.bound_not_constant == 0 && !t->variant.array.unspecified_bound);
  if (skipped->size == 0 && !skipped->incomplete && skipped->kind != tk_void)
    assertion_failed(__FILE__, __LINE__, "set_array_type_size", "set_array_type_size: bad element type");
  // An array whose bound is not constant is sized as if it had one element, so its size field is
  // not the size of the object.
  a_targ_size_t count =
      t->variant.array.bound_not_constant != 0 ? 1 : t->variant.array.number_of_elements;
  // Dividing the limit avoids an overflow in the product. With a limit of 100 and elements of 8
  // bytes, 100 / 8 is 12, so 13 elements are refused. The test for a zero size has to come first
  // because of the division.
  if (skipped->size != 0 && count > targ_max_array_size / skipped->size) {
    if (!quiet) error_at_curr_pos(95);
    // The node is changed in place, so types already derived from it see an error type as well.
    // The size is cleared because size_is_final would otherwise keep a size from an earlier call.
    set_type_kind(t, tk_error);
    t->size = 0;
    set_type_size(t);
    return false;
  }
  t->size = skipped->size * count;
  if (t->variant.array.is_vector) t->alignment = t->size == 8 ? 8 : 4;
  return true;
}

a_type_ptr type_after_integral_promotion(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind != tk_integer) return type;
  // Bool goes to int whatever integer kind it is stored in, so it is settled before the switch on
  // the kind.
  if (t->variant.integer.bool_kind != 0) return integer_type(ik_int);
  an_integer_kind kind = t->variant.integer.int_kind;
  a_boolean old_c = language_mode == lm_kr_c;
  a_boolean enum_or_wchar = t->variant.integer.is_enum || t->variant.integer.is_wchar_t;
  an_integer_kind result = kind;
  switch (kind) {
  case ik_char:
    // An unsigned plain char becomes unsigned int if int is no wider than char, since int could
    // not hold its upper values. K&R mode keeps the unsignedness at any width.
    result = targ_plain_char_is_signed ? ik_int : (old_c || targ_int_size == 1 ? ik_unsigned_int : ik_int);
    break;
  case ik_signed_char:
  case ik_short:
    result = ik_int;
    break;
  case ik_unsigned_char:
    result = old_c || targ_int_size == 1 ? ik_unsigned_int : ik_int;
    break;
  case ik_unsigned_short:
    // With 2-byte int and short, 65535 does not fit in int, so the result is unsigned int. With a
    // 4-byte int it is int, except in K&R mode.
    result = old_c || targ_int_size <= targ_short_size ? ik_unsigned_int : ik_int;
    break;
  case ik_long:
  case ik_unsigned_long:
    // A C++ enum or wchar_t stored as long goes to int when int has the same size, because
    // promotion takes the first type in the sequence that can hold the values.
    if (is_cplusplus() && enum_or_wchar && targ_int_size == targ_long_size)
      result = kind == ik_long ? ik_int : ik_unsigned_int;
    break;
  case ik_int:
  case ik_unsigned_int:
  case ik_long_long:
  case ik_unsigned_long_long:
    break;
  default:
    internal_error("type_after_integral_promotion: bad int kind");
  }
  // If nothing changes, the original type is returned with its typedef name and qualifiers. Sized
  // integers, and C++ enums and wchar_t, are distinct types, so they are replaced by the ordinary
  // type even when the kind stays: a C++ enum stored as int becomes int, while in C it is returned
  // as it is.
  if (result == kind && !t->variant.integer.ms_sized_integer && !(is_cplusplus() && enum_or_wchar))
    return type;
  return integer_type(result);
}

// The promotions for an argument without a matching parameter type. Real and imaginary float widen
// to double; complex types are returned unchanged, as is the 16-bit float type, which is excluded
// by its mark although its kind is fk_float.
a_type_ptr type_after_argument_promotion(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind == tk_integer) return type_after_integral_promotion(type);
  if (t->kind == tk_float && t->variant.floating.float_kind == fk_float && !t->is_fp16)
    return float_type(targ_double_float_kind);
  if (t->kind == tk_imaginary && t->variant.floating.float_kind == fk_float)
    return imaginary_type(targ_double_float_kind);
  // On this target a pointer that is near, by qualifier or by default, is passed as a far pointer.
  // The pointed-to type loses its old distance before far is added.
  if (target_family == tf_zm16 && targ_near_far_model && t->kind == tk_pointer &&
      !t->variant.pointer.is_reference && !is_far_type(t->variant.pointer.type, false))
    return make_pointer_type(f_make_qualified_type(remove_near_far_qualifiers(t->variant.pointer.type), TQ_FAR), 0);
  return type;
}

// ---------------------------------------------------------------------------
// Routine types of members.

static a_routine_type_supplement_ptr supplement_of(a_type_ptr routine_type) {
  a_type_ptr t = f_skip_typerefs(routine_type);
  if (t->kind != tk_routine) internal_error("routine type expected");
  return t->variant.routine.extra_info;
}

// Copies the type only if a parameter has a default argument; otherwise the result is the type
// passed in and must not be modified.
a_type_ptr copy_routine_type_if_params_flagged(a_type_ptr routine_type) {
  for (a_param_type_ptr p = supplement_of(routine_type)->param_type_list; p != nullptr; p = p->next)
    if (p->has_default_arg) return copy_routine_type(routine_type, true);
  return routine_type;
}

a_type_ptr nonmember_routine_type(a_type_ptr routine_type) {
  if (!is_routine_type(routine_type)) internal_error("nonmember_routine_type: not a routine type");
  a_type_ptr t = copy_routine_type(routine_type, true);
  a_routine_type_supplement_ptr s = f_skip_typerefs(t)->variant.routine.extra_info;
  // Only the copy is cleared, so the member function keeps its own type. The copy may be wrapped
  // in a typeref for qualifiers, hence the skip when its supplement is fetched.
  s->class_type = nullptr;
  s->this_qualifiers = 0;
  s->is_member = 0;
  return t;
}

a_type_ptr routine_type_for_class(a_type_ptr routine_type, a_type_ptr class_type) {
  if (!is_routine_type(routine_type)) return routine_type;
  a_routine_type_supplement_ptr s = supplement_of(routine_type);
  // A type that already belongs to a class and does not have C linkage is returned as it is, even
  // if that class is not class_type. routine_type_with_class handles the case of a different
  // class.
  if (s->class_type != nullptr && s->linkage != nlk_c) return routine_type;
  a_type_ptr t = routine_type;
  // A type whose return type is not set yet is updated in place; a finished one may be in use
  // elsewhere and is copied first. After the copy, s must be fetched again or the writes below
  // would go to the original.
  if (f_skip_typerefs(routine_type)->variant.routine.return_type != nullptr) {
    t = copy_routine_type(routine_type, true);
    s = supplement_of(t);
  }
  if (s->class_type == nullptr) s->class_type = class_type;
  if (s->linkage == nlk_c) s->linkage = nlk_cpp;
  return t;
}

// Insists on this class: a type bound to another class is copied and rebound. The rest is left to
// routine_type_for_class, which keeps a class that is already set.
a_type_ptr routine_type_with_class(a_type_ptr routine_type, a_type_ptr class_type) {
  if (!is_routine_type(routine_type)) internal_error("routine_type_with_class: no class field");
  a_routine_type_supplement_ptr s = supplement_of(routine_type);
  if (s->class_type != nullptr && s->class_type != class_type) {
    a_type_ptr t = copy_routine_type(routine_type, true);
    supplement_of(t)->class_type = class_type;
    return t;
  }
  return routine_type_for_class(routine_type, class_type);
}

a_type_ptr member_routine_ptr_type(a_type_ptr routine_type, a_type_ptr class_type) {
  return make_ptr_to_member_type(routine_type_with_class(routine_type, class_type), class_type, 0);
}

a_boolean is_default_constructor(a_routine_ptr constructor, a_boolean allow_first_param) {
  if (constructor->special_kind != 1) internal_error("is_default_constructor: not a constructor");
  a_param_type_ptr p = supplement_of(constructor->type)->param_type_list;
  if (p == nullptr) return true;
  // A first parameter without a default rules the constructor out at once. With allow_first_param
  // that one test is enough; otherwise the remaining parameters must have a default too, and one
  // still waiting to be parsed counts as present.
  if (!p->has_default_arg) return false;
  if (allow_first_param) return true;
  for (; p != nullptr; p = p->next)
    if (!p->has_default_arg && !p->default_arg_pending) return false;
  return true;
}

// The first parameter must be a reference to the class itself, compared without qualifiers. Later
// parameters need defaults, parsed or pending, unless ignore_rest is set. The referenced type's
// qualifiers are stored only on success, so the caller must not read them after false.
a_boolean is_copy_constructor_type(a_type_ptr routine_type, a_type_ptr class_type,
                                   a_type_qualifier_set *qualifiers, a_boolean ignore_rest) {
  a_param_type_ptr p = supplement_of(routine_type)->param_type_list;
  if (p == nullptr || !is_reference_type(p->type)) return false;
  a_type_ptr referenced = type_pointed_to(p->type);
  if (!same_or_corresponding_type(f_skip_typerefs(referenced), f_skip_typerefs(class_type))) return false;
  if (!ignore_rest)
    for (a_param_type_ptr q = p->next; q != nullptr; q = q->next)
      if (!q->has_default_arg && !q->default_arg_pending) return false;
  if (qualifiers != nullptr) *qualifiers = get_type_qualifiers(referenced, true);
  return true;
}

a_boolean is_copy_constructor(a_routine_ptr constructor, a_type_ptr class_type,
                              a_type_qualifier_set *qualifiers, a_boolean ignore_rest) {
  // A null class_type means the class that the constructor is declared in. If there is no parent
  // either, the answer is false.
  if (class_type == nullptr) class_type = static_cast<a_type_ptr>(constructor->source_corresp.parent);
  return class_type != nullptr && is_copy_constructor_type(constructor->type, class_type, qualifiers, ignore_rest);
}

// The common type of two integer operands by the usual arithmetic conversions.
static a_type_ptr usual_integer_type(a_type_ptr a, a_type_ptr b) {
  a_type_ptr pa = type_after_integral_promotion(a), pb = type_after_integral_promotion(b);
  if (!is_integer_type(pa) || !is_integer_type(pb)) return pa;
  an_integer_kind ka = f_skip_typerefs(pa)->variant.integer.int_kind;
  an_integer_kind kb = f_skip_typerefs(pb)->variant.integer.int_kind;
  if (ka == kb) return integer_type(ka);
  a_boolean sa = int_kind_is_signed[ka], sb = int_kind_is_signed[kb];
  // Compares the kinds by their position in the enumeration, so that order must follow the
  // conversion rank.
  if (sa == sb) return integer_type(ka > kb ? ka : kb);
  an_integer_kind signed_kind = sa ? ka : kb, unsigned_kind = sa ? kb : ka;
  if (unsigned_kind >= signed_kind) return integer_type(unsigned_kind);
  // The signed type wins if it is strictly larger: 8-byte long with 4-byte unsigned int gives
  // long. If both have 4 bytes, long cannot hold the unsigned values, and the result is the
  // unsigned type of the signed kind, unsigned long.
  if (integer_type(signed_kind)->size > integer_type(unsigned_kind)->size) return integer_type(signed_kind);
  return integer_type(unsigned_int_kind_of[signed_kind]);
}

a_type_ptr compound_assignment_operation_type(an_expr_node_ptr node) {
  if (node->kind != enk_operation) internal_error("compound_assignment_operation_type: not an operation");
  int op = node->variant.operation.kind;
  // The operators are written as plain numbers here and in the tests below, so renumbering them
  // changes the meaning of this function without a compile error. For operators outside the
  // ranges, the node's own type is already the operation type.
  a_boolean compound = (op >= 83 && op <= 86) || (op >= 109 && op <= 130) || (op >= 179 && op <= 182);
  if (!compound) return node->type;
  an_expr_node_ptr left = node->variant.operation.operands;
  an_expr_node_ptr right = left != nullptr ? left->next : nullptr;
  if (left == nullptr || right == nullptr) return node->type;
  if (op >= 114 && op <= 117) return fixed_point_usual_type(left->type, right->type);
  // For these two operators the type depends on the left operand alone; the right one is not
  // looked at.
  if (op == 126 || op == 127) return type_after_integral_promotion(left->type);
  if ((op >= 109 && op <= 113) || (op >= 128 && op <= 130)) return usual_integer_type(left->type, right->type);
  return node->type;
}

// ---------------------------------------------------------------------------
// Explicit alignments, class definitions and object types of constants.

void set_explicit_type_alignment(a_type_ptr type, a_byte alignment, const a_source_position *position) {
  // A second explicit alignment draws a warning and still replaces the first. The flag set
  // afterwards is what makes get_type_alignment stop at a typeref.
  if (type->explicit_alignment) warning_at_pos(1262, position);
  type->explicit_alignment = 1;
  type->alignment = alignment;
}

a_boolean is_defined_class_type(a_type_ptr type) {
  a_type_ptr t = f_skip_typerefs(type);
  if (t->kind < tk_class || t->kind > tk_union)
    assertion_failed(__FILE__, __LINE__, "is_defined_class_type", "is_defined_class_type: not a class type");
  // Members or the empty-class mark are enough, so a class can count as defined while its
  // incomplete flag is still set.
  return t->variant.class_struct_union.field_list != nullptr || t->variant.class_struct_union.is_empty_class ||
         !t->incomplete;
}

// Null means the constant is not the address of a variable and nothing is known about the object.
// For an array the answer is the innermost element type, since an element is what the address is
// used to reach.
a_type_ptr complete_object_type_of_address_constant(a_constant_ptr c) {
  if (c->kind != ck_address || c->variant.address.kind != abk_variable) return nullptr;
  a_type_ptr t = c->variant.address.entity.variable->type;
  return is_array_type(t) ? underlying_array_element_type(t) : t;
}

void check_vla_in_ptr_to_member(a_type_ptr type, const a_source_position *position) {
  if (!vla_enabled()) return;
  // Follows one chain of component types down to the first pointer to member and stops there;
  // parameter types are not visited. The check is skipped unless VLAs are enabled.
  for (a_type_ptr t = type; t != nullptr;) {
    switch (t->kind) {
    case tk_pointer: t = t->variant.pointer.type; continue;
    case tk_routine: t = t->variant.routine.return_type; continue;
    case tk_typeref: t = t->variant.typeref.type; continue;
    case tk_array: t = t->variant.array.element_type; continue;
    case tk_ptr_to_member: {
      a_type_ptr member = t->variant.ptr_to_member.member_type;
      if (member != nullptr && type_involves_vla(member)) {
        error_at_pos_with_type(1404, position, member);
        // The pointer-to-member node itself becomes an error type, so types built on it change as
        // well. Its size is reset first, since set_type_size would otherwise keep the old one.
        set_type_kind(t, tk_error);
        t->size = 0;
        set_type_size(t);
      }
      return;
    }
    default:
      return;
    }
  }
}

// Compares addresses after dropping qualifiers and typedef names, which works because equal
// derived types share one node.
static a_boolean same_object_type(a_type_ptr a, a_type_ptr b) {
  return f_skip_typerefs(unqualified_type(a)) == f_skip_typerefs(unqualified_type(b));
}

static a_boolean in_constructor_or_destructor(void) {
  if (scope_stk_entries == nullptr) return false;
  // Searches from the innermost scope outwards, and the first routine scope found decides. A
  // function nested within a constructor, for example in a local class, therefore does not count
  // as the constructor.
  for (int i = scope_stk_top; i >= 0; i--) {
    a_scope_stack_entry *entry = &scope_stk_entries[i];
    if (entry->kind != ssk_routine) continue;
    a_routine_ptr r = entry->assoc_routine;
    return r != nullptr && (r->special_kind == 1 || r->special_kind == 2);
  }
  return false;
}

// Works out the type of the complete object behind an expression from the expression alone. Null
// means that the type cannot be told, and callers must then assume that the object may be part of
// a larger, derived one.
a_type_ptr node_complete_object_type(an_expr_node_ptr e, a_boolean this_object) {
  switch (e->kind) {
  case enk_variable:
  case enk_variable_address:
    if (e->variant.variable->this_parameter) {
      // Only a constructor or destructor knows that this points to a complete object.
      if (!this_object || !in_constructor_or_destructor()) return nullptr;
      return type_pointed_to(e->variant.variable->type);
    }
    return e->variant.variable->type;
  case enk_constant:
    return e->variant.constant != nullptr ? complete_object_type_of_address_constant(e->variant.constant) : nullptr;
  case enk_operation: {
    an_expr_node_ptr operand = e->variant.operation.operands;
    if (operand == nullptr) return nullptr;
    switch (e->variant.operation.kind) {
    case eok_cast:
      // A cast is looked through only if both pointers point to the same type, apart from
      // qualifiers. After a cast to another class the operand says nothing reliable about the
      // result.
      if (is_pointer_type(e->type) && is_pointer_type(operand->type) &&
          same_object_type(type_pointed_to(e->type), type_pointed_to(operand->type)))
        return node_complete_object_type(operand, this_object);
      return nullptr;
    case eok_indirect:
    case eok_comma:
      // The value of a comma expression is its second operand, so the first is ignored.
      return node_complete_object_type(e->variant.operation.kind == eok_comma ? operand->next : operand,
                                       this_object);
    case eok_points_to_field:
    case eok_dot_field:
      return microsoft ? nullptr : node_complete_object_type(operand, this_object);
    default:
      return nullptr;
    }
  }
  // These kinds are listed although they all give null, so that a newly added expression kind
  // reaches the assertion below and has to be considered here.
  case enk_error:
  case enk_field:
  case enk_dynamic_init:
  case enk_new:
  case enk_delete:
  case enk_condition:
  case enk_object_lifetime:
  case enk_typeid:
  case enk_sizeof:
  case enk_address_of_ellipsis:
  case enk_14:
  case enk_routine_result:
  case enk_routine_address:
  case enk_type_operand:
  case enk_builtin_operation:
    return nullptr;
  default:
    assertion_failed(__FILE__, __LINE__, "node_complete_object_type",
                     "node_complete_object_type: bad expression kind");
  }
}
