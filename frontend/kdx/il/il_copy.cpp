// IL copying, constant comparison, the structural type hash and the derived-type cache.
#include "il_copy.h"

#include <cstring>

#include "constants.h"
#include "corresp.h"
#include "error.h"
#include "expr_nodes.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "mem.h"
#include "precompiled_header.h"
#include "stubs.h"
#include "trans_unit.h"
#include "target.h"
#include "types.h"

// ---------------------------------------------------------------------------
// Flag bytes of pointer and typeref types.

a_byte pointer_flag_byte(a_type_ptr t) {
  // Packs the four pointer modifiers into one byte, so that link_matches can test them all with a
  // single comparison.
  return a_byte((t->variant.pointer.ptr32 ? PTRF_PTR32 : 0) | (t->variant.pointer.ptr64 ? PTRF_PTR64 : 0) |
                (t->variant.pointer.sptr ? PTRF_SPTR : 0) | (t->variant.pointer.uptr ? PTRF_UPTR : 0));
}

// Inverse of pointer_flag_byte. All four bits are written, so a modifier that is absent from flags
// is cleared and does not keep its old value.
void set_pointer_flag_byte(a_type_ptr t, a_byte flags) {
  t->variant.pointer.ptr32 = (flags & PTRF_PTR32) != 0;
  t->variant.pointer.ptr64 = (flags & PTRF_PTR64) != 0;
  t->variant.pointer.sptr = (flags & PTRF_SPTR) != 0;
  t->variant.pointer.uptr = (flags & PTRF_UPTR) != 0;
}

// Holds only the two near/far request bits. The qualifiers of a typeref are not part of this byte,
// which is why link_matches compares them separately.
a_byte typeref_flag_byte(a_type_ptr t) {
  return a_byte((t->variant.typeref.default_near_far_requested ? TRF_DEFAULT_NEAR_FAR_REQUESTED : 0) |
                (t->variant.typeref.requested_far ? TRF_REQUESTED_FAR : 0));
}

// ---------------------------------------------------------------------------
// Derived-type cache.

static a_boolean link_matches(a_derived_type_link_ptr link, a_derivation_kind kind,
                              a_type_qualifier_set qualifiers, a_byte flags, a_byte typeref_flags,
                              a_type_ptr class_type) {
  // The kind has to be tested first: it decides which variant of the derived type may be read
  // below. For the three kinds with a case of their own the link must hold a non-null derived
  // type.
  if (link->kind != kind) return false;
  a_type_ptr d = link->derived_type;
  switch (kind) {
  case dtk_qualified:
    return d->variant.typeref.qualifiers == qualifiers && typeref_flag_byte(d) == typeref_flags;
  case dtk_pointer:
    return pointer_flag_byte(d) == flags;
  // Classes are compared by address, so a typeref to the class and the class itself count as
  // different keys.
  case dtk_ptr_to_member:
    return d->variant.ptr_to_member.class_type == class_type && d->variant.ptr_to_member.flags == flags;
  // For the remaining kinds the kind alone identifies the derived type, and the other arguments
  // are ignored.
  default:
    return true;
  }
}

// Searches the derived types already made from type and returns null if none fits; it creates
// nothing. A hit is moved to the front of the list, so even a lookup changes type->derived_types
// and must not be made while that list is being walked.
a_type_ptr find_derived_type(a_type_ptr type, a_derivation_kind kind, a_type_qualifier_set qualifiers,
                             a_byte flags, a_byte typeref_flags, a_type_ptr class_type) {
  a_derived_type_link_ptr previous = nullptr;
  for (a_derived_type_link_ptr link = type->derived_types; link != nullptr;
       previous = link, link = link->next) {
    if (!link_matches(link, kind, qualifiers, flags, typeref_flags, class_type)) continue;
    // With links A, B, C and a hit on C, B is joined to what followed C and the list becomes C, A,
    // B. A hit on the first link has no predecessor and needs no relinking.
    if (previous != nullptr) {
      previous->next = link->next;
      link->next = type->derived_types;
      type->derived_types = link;
    }
    return link->derived_type;
  }
  return nullptr;
}

// The unit's types that hold a derived-type link to another unit's entry, each once,
// most recent first; their flagged links go at the end of the unit.
struct a_flagged_link_type {
  a_flagged_link_type *next;
  a_type_ptr type;
};
// Head of the list for the current unit. Its records come from alloc_general and are released by
// remove_flagged_derived_type_links.
static a_flagged_link_type *flagged_link_types;

// Only resets the head. Records still on the list are not released here.
void flagged_link_types_unit_init(void) { flagged_link_types = nullptr; }

// The head describes the links of one unit, so it is registered as per-unit state with a zero
// offset argument and its own size.
void register_flagged_link_types(void) {
  f_register_trans_unit_variable(&flagged_link_types, sizeof flagged_link_types, 0);
}

// Keeps at most one record per type. A type that is already noted moves to the front, which gives
// the most-recent-first order without a second record that would make the final pass visit it
// twice.
static void note_flagged_link_type(a_type_ptr type) {
  a_flagged_link_type *previous = nullptr;
  for (a_flagged_link_type *r = flagged_link_types; r != nullptr; previous = r, r = r->next) {
    if (r->type != type) continue;
    if (previous != nullptr) {
      previous->next = r->next;
      r->next = flagged_link_types;
      flagged_link_types = r;
    }
    return;
  }
  auto *r = static_cast<a_flagged_link_type *>(alloc_general(sizeof(a_flagged_link_type)));
  r->type = type;
  r->next = flagged_link_types;
  flagged_link_types = r;
}

// True only for a class, struct or union that is not dependent, seen through typerefs. A null
// class or some other kind of type counts as unsettled. The range test relies on tk_class to
// tk_union being adjacent and containing just the class kinds.
static a_boolean pm_class_is_settled(a_type_ptr class_type) {
  if (class_type == nullptr) return false;
  a_type_ptr c = f_skip_typerefs(class_type);
  return c->kind >= tk_class && c->kind <= tk_union && !c->variant.class_struct_union.is_dependent;
}

// Puts a new link at the front of the list of type. No check for an existing equal link is made,
// so a caller that wants one derived type per key has to try find_derived_type first. A null
// derived type is accepted and is linked without any further bookkeeping.
void add_derived_type(a_type_ptr type, a_derivation_kind kind, a_type_ptr derived) {
  a_derived_type_link_ptr link = alloc_derived_type_link(kind, type);
  link->derived_type = derived;
  link->flag = 0;
  link->next = type->derived_types;
  type->derived_types = link;
  // A link from a primary-unit type to a secondary unit's entry must not outlive that unit.
  if (derived != nullptr && !(il_entry_prefix_flags(type) & IEP_SECONDARY_UNIT) &&
      (il_entry_prefix_flags(derived) & IEP_SECONDARY_UNIT)) {
    // The flag is what remove_flagged_derived_type_links looks for, and noting the type is what
    // lets it find the list. Both are needed: a flagged link on a type that was not noted would
    // stay.
    link->flag = 1;
    note_flagged_link_type(type);
  } else if (secondary_units_exist && kind == dtk_ptr_to_member && derived != nullptr &&
             !pm_class_is_settled(derived->variant.ptr_to_member.class_type)) {
    // The unit bookkeeping revisits pointers to members of dependent classes.
    note_flagged_link_type(type);
  } else if (derived != nullptr) {
    // Reached only when neither branch above applied, so a derived type takes either the
    // flagged-list route or this one, not both.
    note_new_il_entry(derived, iek_type);
  }
}

// Walks the noted types, unlinks their flagged links and empties the list. The links are only
// taken off the type's list, not released; the list records are. A type noted merely for an
// unsettled member-pointer class has no flagged link from that and keeps its entry.
void remove_flagged_derived_type_links(void) {
  for (a_flagged_link_type *r = flagged_link_types; r != nullptr;) {
    a_derived_type_link_ptr *link = &r->type->derived_types;
    // The cursor is the address of the pointer that leads to the link. After a removal it stays
    // put, because that pointer now leads to the next candidate; advancing then would skip one of
    // two flagged neighbours.
    while (*link != nullptr) {
      if ((*link)->flag)
        *link = (*link)->next;
      else
        link = &(*link)->next;
    }
    // The successor must be read before the record is released.
    a_flagged_link_type *next = r->next;
    free_general(r);
    r = next;
  }
  flagged_link_types = nullptr;
}

// ---------------------------------------------------------------------------
// Copies of types and parameter lists.

a_param_type_ptr copy_param_type_list(a_param_type_ptr list, a_boolean keep_defaults) {
  // The cursor points at the place where the next copy is to be stored, so the copies keep the
  // order of the list and an empty list gives null.
  a_param_type_ptr head = nullptr, *link = &head;
  for (a_param_type_ptr p = list; p != nullptr; p = p->next) {
    // The struct assignment that follows overwrites the whole new record. The copy is shallow: the
    // parameter's type, and a default argument that is kept, are shared with the source list.
    a_param_type_ptr copy = alloc_param_type(p->type);
    *copy = *p;
    // The assignment brought along the source's next pointer, which must not tie the new list to
    // the old one.
    copy->next = nullptr;
    // Dropping a default means clearing the flag, the expression and the second holder word
    // together, so that no part still refers to it.
    if (!keep_defaults) {
      copy->has_default_arg = 0;
      copy->default_arg_expr = nullptr;
      copy->default_arg_holder[1] = nullptr;
    } else if (!p->has_default_arg && p->default_arg_expr != nullptr) {
      // When defaults are kept, an expression without its flag is treated as a broken record and
      // not silently copied.
      internal_error("copy_param_type_list: default argument without flag");
    }
    *link = copy;
    link = &copy->next;
  }
  return head;
}

// Builds a new array type with the same bounds and a new innermost element type, leaving the
// source unchanged. Each array level gets its own copy: for int[2][3] and element type T the
// recursion first makes T[3], then the outer level becomes T[2][3]. A vector array is taken as an
// element and replaced whole.
a_type_ptr replace_array_element_type(a_type_ptr array_type, a_type_ptr element_type) {
  // Typerefs around a level are skipped, so a typedef name or qualifiers attached to the array do
  // not reach the result.
  a_type_ptr level = f_skip_typerefs(array_type);
  if (level->kind != tk_array) internal_error("replace_array_element_type: not an array");
  a_type_ptr copy = alloc_type(tk_array);
  copy_type_entry(level, copy);
  // The copied header belongs to the source type. The new type is a separate entry and must not go
  // on carrying its identity.
  clear_source_corresp(&copy->source_corresp);
  copy->source_corresp.given_new_name = 0;
  a_type_ptr inner = f_skip_typerefs(level->variant.array.element_type);
  if (inner->kind == tk_array && !inner->variant.array.is_vector)
    copy->variant.array.element_type = replace_array_element_type(inner, element_type);
  else
    copy->variant.array.element_type = element_type;
  // The size depends on the element type, so it is computed after that has been stored; for nested
  // arrays the recursion has already sized the inner level.
  set_type_size(copy);
  return copy;
}

a_type_ptr char_type_of_kind(int char_kind) {
  switch (char_kind) {
  case 0: return integer_type(ik_char);
  // The character types of codes 2 and 3 are ordinary integer types whose kinds come from the
  // target settings.
  case 1: return wchar_t_type();
  case 2: return integer_type(targ_char16_t_int_kind);
  case 3: return integer_type(targ_char32_t_int_kind);
  default: internal_error("char_type_of_kind: bad kind");
  }
}

// Looks through the operators that pass an lvalue on. A null expression or a node that is not an
// operation gives false.
a_boolean is_bit_field_lvalue(an_expr_node_ptr e) {
  if (e == nullptr || e->kind != enk_operation) return false;
  switch (e->variant.operation.kind) {
  case eok_bit_field:
    return true;
  case eok_comma:
    // The value of a comma expression is its second operand, so the first plays no part.
    return is_bit_field_lvalue(e->variant.operation.operands->next);
  case eok_question: {
    an_expr_node_ptr second = e->variant.operation.operands->next;
    // The operand list is condition, second, third. One bit-field arm is enough, since either arm
    // may be the one selected.
    return is_bit_field_lvalue(second) || is_bit_field_lvalue(second->next);
  }
  default:
    return false;
  }
}

// ---------------------------------------------------------------------------
// Hashes.

unsigned long hash_entity_name(const void *entity) {
  const char *name = static_cast<const a_source_correspondence *>(entity)->name;
  // Each step multiplies by 33 and adds the character: "ab" gives 97 * 33 + 98 = 3299. The cast to
  // unsigned char keeps the result independent of the signedness of char, and overflow just wraps.
  // An entity without a name hashes to 0.
  unsigned long h = 0;
  if (name != nullptr)
    for (const char *p = name; *p != '\0'; p++) h = h * 33 + static_cast<unsigned char>(*p);
  return h;
}

// Adds a constant per level to the hash of the type below, so a pointer to an integer type of kind
// k gives k + 53 + 107 = k + 160. Details such as qualifiers and pointer modifiers do not take
// part. Equal hashes therefore only suggest equal types, and a user of the hash still has to
// compare them.
unsigned long hash_type_structure(a_type_ptr t) {
  switch (t->kind) {
  case tk_integer:
    return t->variant.integer.int_kind + 53ul;
  case tk_fixed_point: {
    a_fixed_point_kind code = t->variant.fixed_point.fixed_point_kind;
    // The low byte of the kind is scaled by 16 to leave room for the four bits taken from bits 8
    // to 11. A code of 0x0203 gives 131 + 3 * 16 + 2 = 181.
    return 131ul + (code & 0xFF) * 16ul + ((code >> 8) & 0xF);
  }
  case tk_float:
  case tk_imaginary:
  case tk_complex:
    return t->variant.floating.float_kind + 87ul;
  case tk_pointer:
    return hash_type_structure(t->variant.pointer.type) + 107;
  case tk_typeref:
    // A typeref does not hash like the type it refers to, so callers that want both to meet have
    // to skip typerefs first.
    return hash_type_structure(t->variant.typeref.type) + 17;
  case tk_array: {
    unsigned long h = hash_type_structure(t->variant.array.element_type) + 307;
    // The element count is meaningful only for a constant bound; otherwise just the element type
    // counts. Four elements of integer kind k give k + 53 + 307 + 4.
    if (t->variant.array.bound_not_constant == 0) h += t->variant.array.number_of_elements;
    return h;
  }
  case tk_class:
  case tk_struct:
  case tk_union: {
    a_class_type_supplement_ptr info = t->variant.class_struct_union.extra_info;
    // A nonzero stored hash takes precedence over anything computed here; zero means none is
    // stored. The value computed below is returned but not stored.
    if (info != nullptr && info->structure_hash != 0) return info->structure_hash;
    // Classes that are not template instances hash to their kind alone, so those of one kind all
    // collide unless a hash is stored for them.
    if (!t->variant.class_struct_union.is_template_instance || info == nullptr) return t->kind;
    unsigned long h = t->kind;
    // The argument hashes are added up, so their order has no influence: the argument lists <A, B>
    // and <B, A> give the same result. The template that was instantiated does not take part
    // either.
    for (a_template_arg_ptr a = info->template_args; a != nullptr; a = a->next) {
      if (a->kind == 0)
        h += 37 + hash_type_structure(a->variant.type);
      else if (a->kind == 1)
        h += 43 + hash_constant(a->variant.constant);
      else
        h += hash_entity_name(a->variant.templ);
    }
    return h;
  }
  default:
    return t->kind;
  }
}

// ---------------------------------------------------------------------------
// Comparing constants.

static a_boolean large_integers_equal(const a_large_integer &a, const a_large_integer &b) {
  return std::memcmp(a.part, b.part, sizeof a.part) == 0;
}

// Brings both sides to double so that the comparison is numeric and not bytewise: with IEEE values
// +0.0 equals -0.0, and a NaN differs from everything. The value is copied out with memcpy because
// it is stored as raw bytes. Kinds other than fk_float are read as a double from the start of the
// bytes.
static double float_value_as_double(const a_float_value &v, a_float_kind kind) {
  if (kind == fk_float) {
    float f;
    std::memcpy(&f, v.bytes, sizeof f);
    return f;
  }
  double d;
  std::memcpy(&d, v.bytes, sizeof d);
  return d;
}

// Falls back to double if the constant's type is not a floating one. The callers use the kind of
// the first constant for both, which relies on the types having been found to agree.
static a_float_kind float_kind_of_constant(a_constant_ptr c) {
  a_type_ptr t = f_skip_typerefs(c->type);
  return (t->kind == tk_float || t->kind == tk_imaginary || t->kind == tk_complex)
             ? t->variant.floating.float_kind
             : a_float_kind(fk_double);
}

// Decides whether two constants may be equal at all as far as their types go. Option 1 is the
// strict form and asks for the same or corresponding types; other options accept compatible types.
static a_boolean constant_types_agree(a_constant_ptr a, a_constant_ptr b, int option) {
  if (a->type == b->type) return true;
  if (option == 1) {
    if (a->kind == ck_string) return f_identical_types(a->type, b->type, 0);
    a_type_ptr ta = a->type, tb = b->type;
    // The null test matters: two unrelated types without a correspondence both hold null here and
    // must not be taken for the same type.
    return ta->source_corresp.trans_unit_corresp != nullptr &&
           ta->source_corresp.trans_unit_corresp == tb->source_corresp.trans_unit_corresp;
  }
  // For addresses of variables the pointed-to types are compared directly, which leaves
  // differences between the two pointer types themselves out of the decision.
  if (a->kind == ck_address && b->kind == ck_address && a->variant.address.kind == abk_variable &&
      b->variant.address.kind == abk_variable && is_pointer_type(a->type) && is_pointer_type(b->type))
    return f_types_are_compatible(type_pointed_to(a->type), type_pointed_to(b->type),
                                  TC_LENIENT_LINKAGE);
  return f_types_are_compatible(f_skip_typerefs(a->type), f_skip_typerefs(b->type), TC_LENIENT_LINKAGE);
}

// Both pointers must be null or lead to entries that begin with a source correspondence header.
// Entries of different translation units match through their shared correspondence; one that has
// none matches only itself.
static a_boolean same_entity(const void *a, const void *b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  const a_source_correspondence *ha = static_cast<const a_source_correspondence *>(a);
  const a_source_correspondence *hb = static_cast<const a_source_correspondence *>(b);
  return ha->trans_unit_corresp != nullptr && ha->trans_unit_corresp == hb->trans_unit_corresp;
}

// Returns 1 for equal and 0 for different. The same record is equal to itself whatever it holds;
// otherwise kind and type must agree before the value is looked at, which is what lets the cases
// below read the same variant in both constants.
int compare_constants(a_constant_ptr a, a_constant_ptr b, int option) {
  if (a == b) return 1;
  if (a->kind != b->kind) return 0;
  if (!constant_types_agree(a, b, option)) return 0;
  switch (a->kind) {
  case ck_error:
    return 1;
  case ck_integer:
    if (!large_integers_equal(a->variant.integer_value, b->variant.integer_value)) return 0;
    // The strict form also tells the keyword true from another constant of the same type and value
    // 1; with option 0 the two are equal.
    return option != 1 || a->from_bool_keyword == b->from_bool_keyword;
  case ck_fixed_point:
    return large_integers_equal(a->variant.fixed_point_value, b->variant.fixed_point_value);
  case ck_string:
    // The lengths are compared first, so memcmp does not run past the shorter string. Comparing by
    // length and not up to a terminator makes embedded null characters count.
    return a->variant.string.length == b->variant.string.length &&
           std::memcmp(a->variant.string.value, b->variant.string.value, a->variant.string.length) == 0;
  case ck_float:
  case ck_imaginary: {
    a_float_kind k = float_kind_of_constant(a);
    return float_value_as_double(a->variant.float_value, k) ==
           float_value_as_double(b->variant.float_value, k);
  }
  case ck_complex: {
    a_float_kind k = float_kind_of_constant(a);
    return float_value_as_double(a->variant.complex_value[0], k) ==
               float_value_as_double(b->variant.complex_value[0], k) &&
           float_value_as_double(a->variant.complex_value[1], k) ==
               float_value_as_double(b->variant.complex_value[1], k);
  }
  case ck_address: {
    if (a->variant.address.kind > abk_label)
      internal_error("compare_constants: bad address constant kind");
    // The offset is part of the value: the addresses of two different elements of one array share
    // the entity but are not equal.
    if (a->variant.address.kind != b->variant.address.kind ||
        a->variant.address.offset != b->variant.address.offset)
      return 0;
    switch (a->variant.address.kind) {
    case abk_routine:
    case abk_variable:
      return same_entity(a->variant.address.entity.ptr, b->variant.address.entity.ptr);
    case abk_uuidof: {
      // One GUID object per uuid text, whichever type carries it.
      const char *ta = uuidof_constant_text(a), *tb = uuidof_constant_text(b);
      return ta == tb || (ta != nullptr && tb != nullptr && std::strcmp(ta, tb) == 0);
    }
    // The other address kinds match only if they refer to the very same entry; the contents behind
    // two different entries are not compared.
    default:
      return a->variant.address.entity.ptr == b->variant.address.entity.ptr;
    }
  }
  case ck_ptr_to_member:
    // Only bit 0x2 of the flags takes part. Constants that differ in other flag bits still compare
    // equal.
    return (a->variant.ptr_to_member.flags & 0x2) == (b->variant.ptr_to_member.flags & 0x2) &&
           same_entity(a->variant.ptr_to_member.member, b->variant.ptr_to_member.member);
  // The kind decides what words[0] holds: an expression for 1, 6, 7 and 8, a constant for 4, 5 and
  // 9, an entity for the others. copy_constant_parts uses the same grouping, so the two have to be
  // changed together.
  case ck_template_param: {
    int kind = a->variant.templ_param.kind;
    if (kind > 9) internal_error("compare_constants: bad templ param const kind");
    if (kind != b->variant.templ_param.kind) return 0;
    void *ea = a->variant.templ_param.words[0], *eb = b->variant.templ_param.words[0];
    switch (kind) {
    case 1:
    case 6:
    case 7:
    case 8:
      return compare_template_param_constant_expr(static_cast<an_expr_node_ptr>(ea),
                                                   static_cast<an_expr_node_ptr>(eb));
    case 4:
    case 5:
      return ea == eb || (ea != nullptr && eb != nullptr &&
                          compare_constants(static_cast<a_constant_ptr>(ea), static_cast<a_constant_ptr>(eb), option));
    // Kind 9 carries a constant and an entity, and both must match.
    case 9:
      return (ea == eb || (ea != nullptr && eb != nullptr &&
                           compare_constants(static_cast<a_constant_ptr>(ea), static_cast<a_constant_ptr>(eb), option))) &&
             same_entity(a->variant.templ_param.words[1], b->variant.templ_param.words[1]);
    default:
      return a->variant.templ_param.byte == b->variant.templ_param.byte && same_entity(ea, eb);
    }
  }
  default:
    internal_error("compare_constants: bad constant kind");
  }
}

static a_boolean equivalent_expr_lists(an_expr_node_ptr a, an_expr_node_ptr b) {
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    if (!compare_template_param_constant_expr(a, b)) return false;
  // Both lists must end together; a list that is only the beginning of the other is not
  // equivalent.
  return a == nullptr && b == nullptr;
}

static a_boolean types_identical_or_both_null(a_type_ptr a, a_type_ptr b) {
  if (a == nullptr || b == nullptr) return a == b;
  return f_identical_types(a, b, 0);
}

// Entries are the same entry, or entries of one entity while the front end runs.
static a_boolean same_or_corresponding_entry(const void *a, const void *b) {
  if (a == b) return true;
  // Once IL generation is over, only identity counts and correspondences are no longer consulted.
  return il_generation_in_progress && same_entity(a, b);
}

// Compares two trees node by node, without any algebraic rearrangement: a + b and b + a are
// different. Two null trees are equal, a null and a non-null one are not. A node kind without a
// case ends in an internal error, so a kind that can newly occur in such expressions needs one
// here.
a_boolean compare_template_param_constant_expr(an_expr_node_ptr a, an_expr_node_ptr b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->kind != b->kind) return false;
  switch (a->kind) {
  case enk_operation:
    if (a->variant.operation.operands == nullptr || b->variant.operation.operands == nullptr)
      internal_error("compare_template_param_constant_expr: operation without operands");
    return a->variant.operation.kind == b->variant.operation.kind &&
           equivalent_expr_lists(a->variant.operation.operands, b->variant.operation.operands);
  case enk_constant:
    // Nested constants are compared with option 0, so the strict form of compare_constants does
    // not reach into expressions.
    return a->variant.constant->kind == b->variant.constant->kind &&
           compare_constants(a->variant.constant, b->variant.constant, 0) != 0;
  case enk_variable:
  case enk_variable_address:
    return same_or_corresponding_entry(a->variant.variable, b->variant.variable);
  case enk_field:
    return same_or_corresponding_entry(a->variant.field, b->variant.field);
  case enk_routine_address:
    return same_or_corresponding_entry(a->variant.routine, b->variant.routine);
  case enk_dynamic_init:
    return (a->variant.dynamic_init.flags & 0x3) == (b->variant.dynamic_init.flags & 0x3) &&
           compare_template_param_dynamic_inits(a->variant.dynamic_init.dynamic_init,
                                                b->variant.dynamic_init.dynamic_init);
  case enk_new: {
    a_new_supplement_ptr x = a->variant.new_supplement, y = b->variant.new_supplement;
    return x->flags == y->flags && types_identical_or_both_null(x->type, y->type) &&
           same_or_corresponding_entry(x->routine, y->routine) &&
           equivalent_expr_lists(x->placement_args, y->placement_args) &&
           compare_template_param_dynamic_inits(x->init, y->init) &&
           compare_template_param_dynamic_inits(x->second_init, y->second_init);
  }
  case enk_delete: {
    a_delete_supplement_ptr x = a->variant.delete_supplement, y = b->variant.delete_supplement;
    // The supplement may be absent; then both nodes must lack it.
    if (x == nullptr || y == nullptr) return x == y;
    return types_identical_or_both_null(x->type, y->type) && compare_template_param_dynamic_inits(x->init, y->init);
  }
  case enk_object_lifetime:
    return compare_template_param_constant_expr(a->variant.object_lifetime.expr, b->variant.object_lifetime.expr);
  // The operand is held as a type in one word and an expression in the other. Both comparisons
  // accept null, so the unused word does not disturb the result.
  case enk_typeid:
    return types_identical_or_both_null(static_cast<a_type_ptr>(a->variant.raw.word1),
                                        static_cast<a_type_ptr>(b->variant.raw.word1)) &&
           compare_template_param_constant_expr(static_cast<an_expr_node_ptr>(a->variant.raw.word2),
                                                static_cast<an_expr_node_ptr>(b->variant.raw.word2));
  case enk_sizeof:
    // The two forms share one union, so they must agree before either member is read.
    if (a->variant.sizeof_info.is_type != b->variant.sizeof_info.is_type) return false;
    return a->variant.sizeof_info.is_type
               ? f_identical_types(a->variant.sizeof_info.operand.type, b->variant.sizeof_info.operand.type, 0)
               : compare_template_param_constant_expr(a->variant.sizeof_info.operand.expr,
                                                      b->variant.sizeof_info.operand.expr);
  case enk_address_of_ellipsis:
    return true;
  case enk_14:
    return compare_template_param_dynamic_inits(static_cast<a_dynamic_init_ptr>(a->variant.raw.word1),
                                                static_cast<a_dynamic_init_ptr>(b->variant.raw.word1));
  case enk_type_operand:
    return f_identical_types(a->variant.type_operand, b->variant.type_operand, 0);
  case enk_builtin_operation:
    return a->variant.builtin_operation.kind == b->variant.builtin_operation.kind &&
           equivalent_expr_lists(a->variant.builtin_operation.operands, b->variant.builtin_operation.operands);
  // Error expressions equal nothing, not even themselves, since there is no early identity test
  // above. An error constant, in contrast, equals another whose type agrees.
  case enk_error:
    return false;
  default:
    internal_error("compare_template_param_constant_expr: bad expr kind");
  }
}

// Accepts only kinds up to dik_constructor. Besides the value, the initialised variable must be
// the same entity or absent on both sides.
a_boolean compare_template_param_dynamic_inits(a_dynamic_init_ptr a, a_dynamic_init_ptr b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->kind > dik_constructor) internal_error("compare_template_param_dynamic_inits: bad kind");
  if (a->kind != b->kind || !same_entity(a->variable, b->variable)) return false;
  switch (a->kind) {
  case dik_constant:
    return a->variant.constant->kind == b->variant.constant->kind &&
           compare_constants(a->variant.constant, b->variant.constant, 0);
  case dik_expression:
  case dik_nonconstant_aggregate:
    return compare_template_param_constant_expr(a->variant.expr, b->variant.expr);
  case dik_constructor: {
    if (!same_entity(a->variant.constructor.constructor, b->variant.constructor.constructor) ||
        a->construction_flags != b->construction_flags)
      return false;
    an_expr_node_ptr x = a->variant.constructor.args, y = b->variant.constructor.args;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
      if (!compare_template_param_constant_expr(x, y)) return false;
    return x == nullptr && y == nullptr;
  }
  // The kinds left over have nothing more to compare once kind and variable agree.
  default:
    return true;
  }
}

// ---------------------------------------------------------------------------
// Deep copies.

static a_copy_record *copy_record_free_list;
// A run that uses a precompiled header starts an empty list: the records left on the file's
// list stay unused.
static const a_pch_rebuilt_variables copy_record_cache = {PCH_REBUILT(copy_record_free_list)};

// Only the head is cleared; the records lie in region 0 and are not released one by one.
void copy_records_run_init(void) { copy_record_free_list = nullptr; }

// Reuses a returned record if there is one and takes a new one from region 0 otherwise. The newest
// pair goes to the front of the caller's list, and copies itself must not be null.
static void push_copy_record(a_copy_record **copies, void *old_entry, void *new_entry) {
  a_copy_record *r = copy_record_free_list;
  if (r != nullptr)
    copy_record_free_list = r->next;
  else
    r = static_cast<a_copy_record *>(alloc_in_region(0, sizeof(a_copy_record)));
  r->old_entry = old_entry;
  r->new_entry = new_entry;
  r->next = *copies;
  *copies = r;
}

// Hands the whole list back for reuse by push_copy_record. The caller must not use the list
// afterwards, because its next pointers now run through the free list.
void free_copy_records(a_copy_record *list) {
  while (list != nullptr) {
    a_copy_record *next = list->next;
    list->next = copy_record_free_list;
    copy_record_free_list = list;
    list = next;
  }
}

// Copies in order. No terminator is written after the last node, so the list ends properly only if
// that node comes back with a null next.
an_expr_node_ptr i_copy_expr_list(an_expr_node_ptr list, int options, a_copy_record **copies) {
  an_expr_node_ptr head = nullptr, *link = &head;
  for (an_expr_node_ptr e = list; e != nullptr; e = e->next) {
    *link = i_copy_expr_tree(e, options, copies);
    link = &(*link)->next;
  }
  return head;
}

// Copies the node first and then replaces the children it refers to by copies of their own; what
// the switch does not touch stays as copy_expr_node left it. Records are pushed after the
// children, so the pair for the root ends up at the front of the list.
an_expr_node_ptr i_copy_expr_tree(an_expr_node_ptr expr, int options, a_copy_record **copies) {
  if (expr == nullptr) return nullptr;
  an_expr_node_ptr copy = copy_expr_node(expr);
  switch (expr->kind) {
  case enk_operation:
    if (options & CO_INLINING) {
      // The inliner may stand in for the whole operation.
      an_expr_node_ptr replacement = inline_replacement_of_operation(copy);
      if (replacement != nullptr) {
        // The replacement is recorded as the counterpart of the source node, so that a lookup by
        // old entry finds what really took its place. Returning here skips both the copying of
        // operands and the final inlining adjustment.
        push_copy_record(copies, expr, replacement);
        return replacement;
      }
    }
    copy->variant.operation.operands = i_copy_expr_list(expr->variant.operation.operands, options, copies);
    // The value of the first comma operand is discarded, and the fresh copy of it has to be marked
    // accordingly.
    if (expr->variant.operation.kind == eok_comma && copy->variant.operation.operands != nullptr)
      propagate_result_not_used(copy->variant.operation.operands);
    break;
  case enk_constant: {
    a_constant_ptr c = expr->variant.constant;
    // A file-scope constant can be shared by any copy. One in a routine region is copied when
    // inlining, or when the new node lies in file scope and would otherwise point into memory that
    // does not live as long.
    if (c != nullptr && !il_entry_in_file_scope(c) &&
        ((options & CO_INLINING) || il_entry_in_file_scope(copy))) {
      // Constants under expressions are made shareable by default. CO_NO_SHARE_IN_EXPRS only stops
      // this addition; a CO_SHARE already present in the options stays in effect.
      int constant_options = (options & CO_NO_SHARE_IN_EXPRS) ? options : options | CO_SHARE;
      copy->variant.constant = i_copy_constant_full(c, nullptr, constant_options, copies);
    }
    break;
  }
  case enk_dynamic_init:
    copy->variant.dynamic_init.dynamic_init =
        i_copy_dynamic_init(expr->variant.dynamic_init.dynamic_init, options, copies);
    break;
  case enk_object_lifetime:
    copy->variant.object_lifetime.expr =
        i_copy_expr_tree(expr->variant.object_lifetime.expr, options, copies);
    break;
  case enk_sizeof:
    if (!expr->variant.sizeof_info.is_type)
      copy->variant.sizeof_info.operand.expr =
          i_copy_expr_tree(expr->variant.sizeof_info.operand.expr, options, copies);
    break;
  case enk_builtin_operation:
    copy->variant.builtin_operation.operands =
        i_copy_expr_list(expr->variant.builtin_operation.operands, options, copies);
    break;
  case enk_new: {
    // The fields are rewritten in place, so the copied node must already have a supplement of its
    // own; a shared one would redirect the source node as well.
    a_new_supplement_ptr n = copy->variant.new_supplement;
    n->placement_args = i_copy_expr_list(n->placement_args, options, copies);
    n->init = i_copy_dynamic_init(n->init, options, copies);
    n->second_init = i_copy_dynamic_init(n->second_init, options, copies);
    break;
  }
  case enk_delete:
    if (copy->variant.delete_supplement != nullptr)
      copy->variant.delete_supplement->init =
          i_copy_dynamic_init(copy->variant.delete_supplement->init, options, copies);
    break;
  case enk_condition: {
    a_condition_supplement_ptr c = copy->variant.condition_supplement;
    c->init = i_copy_dynamic_init(c->init, options, copies);
    c->expr = i_copy_expr_tree(c->expr, options, copies);
    break;
  }
  case enk_variable:
  case enk_variable_address:
    if (options & CO_INLINING) copy->variant.variable = remap_var_for_inlining(copy->variant.variable);
    break;
  case enk_routine_address:
    if ((options & CO_RECORD_USES) && copy->variant.routine != nullptr) record_routine_use(copy->variant.routine);
    break;
  default:
    if (expr->kind > enk_last) internal_error("i_copy_expr_tree: bad expr kind");
    break;
  }
  // Runs last, when the children of the copy are in their final state.
  if (options & CO_INLINING) adjust_copied_node_for_inlining(copy);
  push_copy_record(copies, expr, copy);
  return copy;
}

// Copies an initialisation together with the constant, arguments or expression it holds. The
// options are passed down, so they also govern the initialisations nested inside.
a_dynamic_init_ptr i_copy_dynamic_init(a_dynamic_init_ptr init, int options, a_copy_record **copies) {
  if (init == nullptr) return nullptr;
  if (init->kind > dik_nonconstant_constant) internal_error("i_copy_dynamic_init: bad kind");
  a_dynamic_init_ptr copy = alloc_dynamic_init(init->kind);
  *copy = *init;
  // The struct assignment also copied list membership and pending destruction state. These belong
  // to the source and must not be claimed by two records.
  copy->next = nullptr;
  copy->pending_destruction_point = 0;
  if (options & CO_MARK_COPIED) copy->is_copy = 1;
  if ((options & CO_INLINING) && copy->variable != nullptr) copy->variable = remap_var_for_inlining(copy->variable);
  // The destruction link goes over to the copy only when asked for.
  if (options & CO_TAKE_DESTRUCTION_LINK)
    init->next_destruction = nullptr;
  else
    copy->next_destruction = nullptr;
  if ((options & CO_RECORD_USES) && init->kind == dik_constructor && init->variant.constructor.constructor != nullptr)
    record_routine_use(init->variant.constructor.constructor);
  switch (init->kind) {
  case dik_none:
  case dik_zero:
    break;
  case dik_constant:
  case dik_nonconstant_constant:
    // CO_SHARE is removed so that this initialisation gets a constant of its own and not one that
    // other users also refer to.
    copy->variant.constant = i_copy_constant_full(init->variant.constant, nullptr, options & ~CO_SHARE, copies);
    break;
  case dik_constructor:
    copy->variant.constructor.args = i_copy_expr_list(init->variant.constructor.args, options, copies);
    break;
  default:
    copy->variant.expr = i_copy_expr_tree(init->variant.expr, options, copies);
    break;
  }
  push_copy_record(copies, init, copy);
  return copy;
}

// Copies the constant and its parts into a record.
static void copy_constant_parts(a_constant_ptr constant, a_constant_ptr copy, int options,
                                a_copy_record **copies) {
  *copy = *constant;
  // The whole record was copied first, so only pointers to parts that need their own copy have to
  // be replaced below. The next link is dropped because the copy is not on the source's list.
  copy->next = nullptr;
  switch (constant->kind) {
  case ck_address:
    // A constant whose address is taken is copied only if it lies in a routine region; one in file
    // scope is shared.
    if (constant->variant.address.kind == abk_constant &&
        !il_entry_in_file_scope(constant->variant.address.entity.constant))
      copy->variant.address.entity.constant =
          i_copy_constant_full(constant->variant.address.entity.constant, nullptr, options, copies);
    break;
  case ck_dynamic_init:
    copy->variant.dynamic_init = i_copy_dynamic_init(constant->variant.dynamic_init, options, copies);
    break;
  case ck_aggregate: {
    a_constant_ptr first = nullptr, last = nullptr;
    for (a_constant_ptr e = constant->variant.aggregate.first; e != nullptr; e = e->next) {
      // Elements are chained through their next field, and a shared constant could not be on two
      // chains at once. That is why CO_SHARE is taken off here.
      a_constant_ptr element = i_copy_constant_full(e, nullptr, options & ~CO_SHARE, copies);
      element->next = nullptr;
      if (last == nullptr)
        first = element;
      else
        last->next = element;
      last = element;
    }
    // Both ends must be replaced, or last would still lead to an element of the source. For an
    // empty aggregate both become null.
    copy->variant.aggregate.first = first;
    copy->variant.aggregate.last = last;
    break;
  }
  case ck_init_repeat:
    if (constant->variant.init_repeat.constant != nullptr)
      copy->variant.init_repeat.constant =
          i_copy_constant_full(constant->variant.init_repeat.constant, nullptr, options & ~CO_SHARE, copies);
    break;
  case ck_template_param: {
    int kind = constant->variant.templ_param.kind;
    if (kind > 9) internal_error("i_copy_constant_full: bad templ param kind");
    void *entity = constant->variant.templ_param.words[0];
    // Nothing is attached, so there is nothing to copy. The second word, which kind 9 uses for an
    // entity, is likewise left as the struct assignment set it.
    if (entity == nullptr) break;
    if (kind == 1 || (kind >= 6 && kind <= 8))
      copy->variant.templ_param.words[0] =
          i_copy_expr_tree(static_cast<an_expr_node_ptr>(entity), options, copies);
    else if (kind == 4 || kind == 5 || kind == 9)
      copy->variant.templ_param.words[0] =
          i_copy_constant_full(static_cast<a_constant_ptr>(entity), nullptr, options & ~CO_SHARE, copies);
    break;
  }
  default:
    break;
  }
}

// Makes the copy in one of three places: a shareable constant if CO_SHARE is set and no target is
// given, the caller's target, or a new entry. A target is overwritten completely, its next link
// included. Constants get no copy record of their own; only expressions and initialisations inside
// them do.
a_constant_ptr i_copy_constant_full(a_constant_ptr constant, a_constant_ptr target, int options,
                                    a_copy_record **copies) {
  if (target == nullptr && (options & CO_SHARE)) {
    // The value is completed in a scratch record, parts included, before alloc_shareable_constant
    // sees it. A caller that wants to relink or alter the result has to leave CO_SHARE out.
    a_constant scratch;
    copy_constant_parts(constant, &scratch, options, copies);
    return alloc_shareable_constant(&scratch);
  }
  a_constant_ptr copy = target != nullptr ? target : alloc_constant(constant->kind);
  copy_constant_parts(constant, copy, options, copies);
  // A file-scope copy keeps no expression that lives in a routine region.
  if (copy->kind == ck_template_param && il_entry_in_file_scope(copy)) {
    int kind = copy->variant.templ_param.kind;
    void *entity = copy->variant.templ_param.words[0];
    // The local expression is kept only if the caller both asked for it and supplied the target;
    // the option alone does not suffice.
    if ((kind == 1 || (kind >= 6 && kind <= 8)) && entity != nullptr && !il_entry_in_file_scope(entity) &&
        !(options & CO_KEEP_LOCAL_TEMPLATE_EXPRS && target != nullptr))
      copy->variant.templ_param.words[0] = nullptr;
  }
  return copy;
}

// ---------------------------------------------------------------------------

an_expr_node_ptr constant_side_effect_expr(a_constant_ptr c) {
  switch (c->kind) {
  case ck_dynamic_init: {
    a_dynamic_init_ptr d = c->variant.dynamic_init;
    if (d == nullptr || !dynamic_init_has_side_effects(d, nullptr)) return nullptr;
    // An expression can be used directly. The other kinds of initialisation need a node around
    // them to appear in an expression.
    if (d->kind == dik_expression) return d->variant.expr;
    an_expr_node_ptr n = alloc_expr_node(enk_dynamic_init);
    n->type = unqualified_type(c->type);
    n->variant.dynamic_init.dynamic_init = d;
    return n;
  }
  case ck_aggregate: {
    an_expr_node_ptr result = nullptr;
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next) {
      an_expr_node_ptr part = constant_side_effect_expr(e);
      if (part == nullptr) continue;
      // Parts are joined from left to right, which keeps the order of the elements. Elements
      // giving a, nothing, b and c yield ((a, b), c).
      result = result == nullptr ? part : make_comma_node(result, part);
    }
    return result;
  }
  case ck_init_repeat:
    return c->variant.init_repeat.constant != nullptr
               ? constant_side_effect_expr(c->variant.init_repeat.constant)
               : nullptr;
  default:
    return nullptr;
  }
}

// Turns the first scalar inside a constant into a dynamic initialisation with the same value and
// returns the address of its expression pointer, through which the caller can put another
// expression in its place. The change is made in the record itself, so an enclosing aggregate
// stays linked.
an_expr_node_ptr *make_constant_dynamic(a_constant_ptr c) {
  // A string has no element records to change, so it is first turned into an aggregate that the
  // loop can enter.
  if (c->kind == ck_string) string_constant_to_aggregate(c);
  // Goes down to the first constant that is neither an aggregate nor a repeat, passing over
  // designators. In {{1, 2}, 3} it enters {1, 2} and stops at 1.
  for (;;) {
    if (c->kind == ck_aggregate) {
      a_constant_ptr e = c->variant.aggregate.first;
      while (e != nullptr && e->kind == ck_designator) e = e->next;
      if (e == nullptr) internal_error("make_constant_dynamic: empty aggregate");
      c = e;
    } else if (c->kind == ck_init_repeat) {
      c = c->variant.init_repeat.constant;
    } else {
      break;
    }
  }
  // The value has to be duplicated before the record changes its kind, because the new kind uses
  // the same variant storage.
  a_constant_ptr old_value = duplicate_constant(c);
  a_dynamic_init_ptr d = alloc_dynamic_init(dik_expression);
  d->variant.expr = make_node_for_constant(old_value);
  // Type and next link are carried across the change of kind. Losing next would cut off the
  // following elements: in the example above, 2 must still follow the converted 1.
  a_type_ptr type = c->type;
  a_constant_ptr next = c->next;
  set_constant_kind(c, ck_dynamic_init);
  c->type = type;
  c->next = next;
  c->variant.dynamic_init = d;
  return &d->variant.expr;
}
