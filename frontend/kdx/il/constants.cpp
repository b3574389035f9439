// Constants and shareable constants.
#include "constants.h"

#include <cstring>

#include "error.h"
#include "expr_nodes.h"
#include "fe_init.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_copy.h"
#include "il_scopes.h"
#include "scope_stk.h"
#include "symbol_tbl.h"
#include "folding.h"
#include "target.h"
#include "types.h"

// Builds IL constants in records supplied by the caller and turns them into shared entries, so
// that equal constants need only one record. A maker fills a record; alloc_shareable_constant then
// hashes it, searches one bucket and returns the entry found or a new copy placed at the head.
// Constants that refer to something inside a routine use a smaller table tied to the open routine
// scope, the others the file-scope table. Buckets are chained through the constants' own next
// field, so an entry must stay out of other lists until its table is cleared or released.
a_constant_ptr file_scope_constant_table[file_scope_constant_table_size];
a_constant_ptr *curr_routine_constant_table;
// Opens the module's own table slot when the scope stack offers none. While neither is available,
// routine-local constants are allocated without being shared.
a_boolean routine_scope_is_open;

// ---------------------------------------------------------------------------
// Integer values.

unsigned long long integer_constant_bits(a_constant_ptr c) {
  const a_large_integer &v = c->variant.integer_value;
  unsigned long long bits = 0;
  // Part 0 is the most significant: parts 0, 0, 1, 2 give 0x10002, which is 65538.
  for (int i = 0; i < 4; i++) bits = (bits << 16) | v.part[i];
  return bits;
}

void set_integer_constant_bits(a_constant_ptr c, unsigned long long bits) {
  for (int i = 3; i >= 0; i--) {
    c->variant.integer_value.part[i] = static_cast<unsigned short>(bits & 0xFFFF);
    bits >>= 16;
  }
}

// The value is not checked against the range of the kind. A negative value is sign-extended over
// all 64 bits, so -1 fills the four parts with 0xFFFF even for a narrow kind.
void make_integer_constant(a_constant_ptr c, long long value, an_integer_kind kind) {
  clear_constant(c, ck_integer);
  c->type = integer_type(kind);
  set_integer_constant_bits(c, static_cast<unsigned long long>(value));
}

void make_unsigned_integer_constant(a_constant_ptr c, unsigned long long value, an_integer_kind kind) {
  clear_constant(c, ck_integer);
  c->type = integer_type(kind);
  set_integer_constant_bits(c, value);
}

// The record starts as an int 0 and is converted in place, which leaves the choice of
// representation to type_change_constant.
a_constant_ptr make_zero_constant_of_type(a_type_ptr type, a_constant_ptr c) {
  make_integer_constant(c, 0, ik_int);
  a_boolean not_folded = false;
  type_change_constant(c, type, true, false, true, false, false, &not_folded, nullptr);
  return c;
}

// A string constant of length bytes whose bytes are left to the caller.
static char *new_string_constant(a_constant_ptr c, int char_kind, a_targ_size_t length) {
  clear_constant(c, ck_string);
  c->string_char_kind = char_kind;
  a_targ_size_t element_size = char_kind_size[char_kind];
  // The type counts elements while length counts bytes: 6 bytes of a 2-byte kind give 3 elements.
  // The test for size 0 avoids a division by zero.
  c->type = string_literal_type(char_kind, element_size == 0 ? length : length / element_size);
  char *copy = static_cast<char *>(alloc_file_scope_il_memory(length == 0 ? 1 : length));
  c->variant.string.value = copy;
  c->variant.string.length = length;
  return copy;
}

// No terminator is added; a caller that wants one must include it in both bytes and length.
void make_string_constant(a_constant_ptr c, int char_kind, const char *bytes, a_targ_size_t length) {
  std::memcpy(new_string_constant(c, char_kind, length), bytes, length);
}

void make_plain_string_constant(a_constant_ptr c, const char *bytes, a_targ_size_t length) {
  // The terminator counts in the length and in the type, so the text abc becomes a constant of 4
  // bytes.
  char *copy = new_string_constant(c, 0, length + 1);
  std::memcpy(copy, bytes, length);
  copy[length] = '\0';
}

// ---------------------------------------------------------------------------
// Copies.

void copy_constant(a_constant_ptr from, a_constant_ptr to) {
  *to = *from;
  // The source may be an entry of a hash bucket; without this the copy would carry the rest of
  // that chain along.
  to->next = nullptr;
}

// The copy is shallow: string bytes and aggregate elements remain common to both records.
a_constant_ptr duplicate_constant(a_constant_ptr c) {
  // The copy overwrites the whole record: the initial state of a kind is not built first.
  a_constant_ptr d = static_cast<a_constant_ptr>(alloc_in_current_region(sizeof(a_constant)));
  copy_constant(c, d);
  a_boolean keep_header = c->kind == ck_template_param &&
                          (c->variant.templ_param.kind == 0 || c->variant.templ_param.kind == 2 ||
                           c->variant.templ_param.kind == 3);
  if (!keep_header) clear_source_corresp(&d->source_corresp);
  // Cleared even when the header is kept: with a symbol still set, alloc_shareable_constant would
  // return the symbol's constant in place of this one.
  d->source_corresp.symbol = nullptr;
  return d;
}

a_constant_ptr copy_constant_full(a_constant_ptr c) {
  a_copy_record *copies = nullptr;
  a_constant_ptr result = i_copy_constant_full(c, nullptr, 0, &copies);
  // The copy records serve this one call only and are released here; the result does not own them.
  free_copy_records(copies);
  return result;
}

a_constant_ptr copy_constant_full_into(a_constant_ptr c, a_constant_ptr target, int options) {
  a_copy_record *copies = nullptr;
  a_constant_ptr result = i_copy_constant_full(c, target, options, &copies);
  free_copy_records(copies);
  return result;
}

// Uses option 0, whereas the search for a shareable entry compares with option 1.
int compare_constants_exact(a_constant_ptr a, a_constant_ptr b) { return compare_constants(a, b, 0); }

void set_error_constant(a_constant_ptr c) {
  clear_constant(c, ck_error);
  c->type = error_type();
}

a_constant_ptr alloc_error_constant(void) {
  a_constant_ptr c = alloc_file_scope_constant(ck_error);
  c->type = error_type();
  return c;
}

// ---------------------------------------------------------------------------
// Address and pointer-to-member constants.

static void make_address_constant(a_constant_ptr c, an_address_kind kind, void *entity,
                                  a_type_ptr entity_type) {
  clear_constant(c, ck_address);
  c->variant.address.kind = kind;
  c->variant.address.entity.ptr = entity;
  c->type = make_pointer_type(entity_type, 0);
}

void make_routine_address_constant(a_routine_ptr r, a_constant_ptr c, a_boolean mark) {
  make_address_constant(c, abk_routine, r, r->type);
  if (mark) r->address_taken = 1;
}

void make_variable_address_constant(a_variable_ptr v, a_constant_ptr c, a_boolean mark) {
  make_address_constant(c, abk_variable, v, v->type);
  if (mark) mark_variable_address_taken(v);
}

void make_constant_address_constant(a_constant_ptr addressed, a_constant_ptr c) {
  make_address_constant(c, abk_constant, addressed, addressed->type);
}

void make_label_address_constant(a_label_ptr label, a_constant_ptr c) {
  make_address_constant(c, abk_label, label, void_type());
}

void make_uuidof_address_constant(a_type_ptr type, a_constant_ptr c) {
  // guid_type must be set before this call. The entity is the type that carries the uuid, while
  // the constant's own type points to the const-qualified GUID type.
  if (guid_type == nullptr)
    internal_error("make_uuidof_address_constant: no _GUID type in this unit");
  make_address_constant(c, abk_uuidof, type, f_make_qualified_type(guid_type, TQ_CONST));
}

const char *uuidof_constant_text(a_constant_ptr c) {
  a_type_ptr type = c->variant.address.entity.type;
  return type != nullptr ? uuid_string_of_type(type) : nullptr;
}

void mark_variable_address_taken(a_variable_ptr v) {
  v->address_taken = 1;
  if (v->tracked_for_modification || v->is_temporary) v->address_taken_marked = 1;
  // A register variable cannot have its address taken in C, so during lowering it becomes an
  // automatic one.
  if (il_lowering_active && v->storage_class == sc_register) v->storage_class = sc_auto;
}

// The parent is a class only when is_class_member is set, hence the check before the cast.
static a_type_ptr member_class(const a_source_correspondence &header) {
  if (!header.is_class_member || header.parent == nullptr)
    internal_error("make_ptr_to_member_constant: member is not a class member");
  return static_cast<a_type_ptr>(header.parent);
}

a_type_ptr make_ptr_to_member_function_constant(a_routine_ptr r, a_constant_ptr c) {
  clear_constant(c, ck_ptr_to_member);
  // The member slot can hold a routine or a field; this flag is set for a routine and not by the
  // data member maker.
  c->variant.ptr_to_member.flags = 0x2;
  c->variant.ptr_to_member.member = r;
  c->type = make_ptr_to_member_type(r->type, member_class(r->source_corresp), 0);
  return c->type;
}

a_type_ptr make_ptr_to_data_member_constant(a_field_ptr f, a_constant_ptr c) {
  clear_constant(c, ck_ptr_to_member);
  c->variant.ptr_to_member.member = f;
  c->type = make_ptr_to_member_type(f->type, member_class(f->source_corresp), 0);
  return c->type;
}

// ---------------------------------------------------------------------------
// Strings to aggregates.

void string_constant_to_aggregate(a_constant_ptr c) {
  // The record is rewritten in place as a list of integer constants, one for each character. Other
  // kinds are left as they are.
  if (c->kind != ck_string) return;
  int char_kind = c->string_char_kind;
  a_targ_size_t size = char_kind_size[char_kind];
  a_type_ptr element_type = char_type_of_kind(char_kind);
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(c->variant.string.value);
  a_targ_size_t length = c->variant.string.length;
  a_constant_ptr first = nullptr, last = nullptr;
  // A trailing piece shorter than one element is dropped. An empty string gives an aggregate whose
  // first and last are null.
  for (a_targ_size_t i = 0; i + size <= length; i += size) {
    a_constant value;
    clear_constant(&value, ck_integer);
    value.type = element_type;
    // Characters of kind 0 are sign-extended, so byte 0xFF becomes -1; the other kinds are
    // zero-extended below.
    if (char_kind == 0) {
      set_integer_constant_bits(&value, static_cast<unsigned long long>(
                                            static_cast<long long>(static_cast<signed char>(bytes[i]))));
    } else {
      unsigned long long v = 0;
      for (a_targ_size_t j = 0; j < size; j++) {
        // Bytes are taken from the most significant down. For a 2-byte kind on a little-endian
        // target, bytes 0x41 0x00 are read at index 1, then index 0, giving 0x0041.
        a_targ_size_t index = targ_little_endian ? i + size - 1 - j : i + j;
        v = (v << 8) | bytes[index];
      }
      set_integer_constant_bits(&value, v);
    }
    // The local record is reused on each turn, so the list needs a separate copy, which comes back
    // with next null.
    a_constant_ptr element = duplicate_constant(&value);
    if (last == nullptr)
      first = element;
    else
      last->next = element;
    last = element;
  }
  // The string's type is saved here and put back after the change of kind, so the aggregate keeps
  // it.
  a_type_ptr type = c->type;
  set_constant_kind(c, ck_aggregate);
  c->type = type;
  c->variant.aggregate.first = first;
  c->variant.aggregate.last = last;
}

// ---------------------------------------------------------------------------
// Hashing and sharing.

static unsigned long hash_float_value(const a_float_value &v) {
  unsigned long h = 0;
  // Works on the stored bytes, not on the number, so 0.0 and -0.0 hash differently.
  for (unsigned char b : v.bytes) h = h * 33 + b;
  return h;
}

// The hash only narrows the search; compare_constants decides. Whatever goes into the hash must be
// the same for constants that compare equal, or an existing entry will be missed and a second one
// made.
unsigned long hash_constant(a_constant_ptr c) {
  unsigned long h;
  switch (c->kind) {
  case ck_integer:
    // Only the low 32 bits count, so 5 and 0x100000005 share a bucket. In the file-scope table the
    // value 2040 goes to bucket 2040 % 2039 = 1.
    h = static_cast<unsigned long>(static_cast<unsigned int>(integer_constant_bits(c)));
    break;
  case ck_fixed_point: {
    const a_large_integer &v = c->variant.fixed_point_value;
    h = 0;
    for (unsigned short part : v.part) h = h * 33 + part;
    break;
  }
  case ck_complex:
    h = hash_float_value(c->variant.complex_value[1]) + hash_float_value(c->variant.complex_value[0]) + 250;
    break;
  case ck_float:
  case ck_imaginary:
    h = hash_float_value(c->variant.float_value) + 500;
    break;
  case ck_string: {
    h = 100;
    const char *bytes = c->variant.string.value;
    // Two bytes a and b give 100 * 33 + 97 = 3397, then 3397 * 33 + 98 = 112199.
    for (a_targ_size_t i = 0; i < c->variant.string.length; i++)
      h = h * 33 + static_cast<unsigned long>(static_cast<long>(static_cast<signed char>(bytes[i])));
    break;
  }
  case ck_address: {
    void *entity = c->variant.address.entity.ptr;
    switch (c->variant.address.kind) {
    case abk_routine:
    case abk_variable:
      h = hash_entity_name(entity) + 1000;
      break;
    case abk_constant: {
      a_constant_ptr addressed = static_cast<a_constant_ptr>(entity);
      // A named constant is hashed by its name, an unnamed one by its value through a recursive
      // call.
      h = (addressed->source_corresp.name != nullptr ? hash_entity_name(addressed) : hash_constant(addressed)) +
          1000;
      break;
    }
    case abk_uuidof:
      h = entity != nullptr ? hash_type_structure(static_cast<a_type_ptr>(entity)) + 1231 : 231 + 1000;
      break;
    case abk_label:
      if (static_cast<a_label_ptr>(entity)->source_corresp.name == nullptr)
        internal_error("hash_constant: unnamed label");
      h = hash_entity_name(entity) + 1000;
      break;
    default:
      internal_error("hash_constant: bad address constant kind");
    }
    h += static_cast<unsigned long>(c->variant.address.offset);
    break;
  }
  case ck_ptr_to_member:
    h = (c->variant.ptr_to_member.member != nullptr ? hash_entity_name(c->variant.ptr_to_member.member) : 0) + 250;
    break;
  default:
    h = c->kind + 200ul;
    break;
  }
  // For the other constants the type is left to the comparison. Here it is mixed in, so an
  // implicitly cast 5 can land in another bucket than a plain 5.
  if (c->implicitly_cast || c->kind == ck_ptr_to_member || c->kind == ck_template_param)
    h += hash_type_structure(c->type);
  return h & 0xFFFFFFFFul;
}

// Tells whether the constant depends on something in a routine's region; such a constant must not
// enter the file-scope table, which is not released with the routine.
a_boolean has_non_file_scope_ref(a_constant_ptr c) {
  switch (c->kind) {
  case ck_address:
    switch (c->variant.address.kind) {
    case abk_routine:
      return false;
    case abk_variable: {
      a_storage_class sc = c->variant.address.entity.variable->storage_class;
      // Only variables with static storage have a constant address, so another storage class is an
      // internal error. A static local does not make the constant routine-local.
      if (sc != sc_extern && sc != sc_static && sc != sc_unspecified)
        internal_error("has_non_file_scope_ref: non-static var");
      return false;
    }
    case abk_constant:
      return !il_entry_in_file_scope(c->variant.address.entity.constant);
    case abk_uuidof:
      return false;
    case abk_label:
      return true;
    default:
      internal_error("has_non_file_scope_ref: bad addr constant kind");
    }
  case ck_template_param: {
    // Word 0 is an entity or, for kinds 4 and 5, another constant that is examined in turn. Null
    // means nothing is referred to.
    void *entity = c->variant.templ_param.words[0];
    switch (c->variant.templ_param.kind) {
    case 1:
      return entity != nullptr && !il_entry_in_file_scope(entity);
    case 4:
    case 5:
      return entity != nullptr && has_non_file_scope_ref(static_cast<a_constant_ptr>(entity));
    case 6:
    case 7:
    case 8:
      return entity != nullptr && !il_entry_in_file_scope(entity);
    case 0:
    case 2:
    case 3:
    case 9:
      return false;
    default:
      internal_error("has_non_file_scope_ref: bad template constant kind");
    }
  }
  case ck_error:
  case ck_integer:
  case ck_fixed_point:
  case ck_string:
  case ck_float:
  case ck_complex:
  case ck_imaginary:
  case ck_ptr_to_member:
    return false;
  default:
    internal_error("has_non_file_scope_ref: bad constant kind");
  }
}

static a_boolean designates_string(a_constant_ptr c) {
  return c->kind == ck_string ||
         (c->kind == ck_address && c->variant.address.kind == abk_constant &&
          c->variant.address.entity.constant->kind == ck_string);
}

// The slot that holds the routine table of the innermost routine scope: the scope-stack
// entry's, or the module's own while no scope stack is in use; null outside a routine.
static a_constant_ptr **routine_constant_table_slot(void) {
  // The address of the slot is returned, not the table, so that callers can install a new table or
  // reset the pointer.
  if (scope_stk_entries != nullptr && routine_scope_index >= 0 &&
      routine_scope_index <= scope_stk_top)
    return &scope_entry(routine_scope_index)->shareable_constants;
  return routine_scope_is_open ? &curr_routine_constant_table : nullptr;
}

// Word 0 of the block is the free-list link; the buckets follow.
const int routine_constant_block_words = routine_constant_table_size + 1;

static a_constant_ptr *new_routine_constant_table(void) {
  // The link word and 31 buckets make 32 words. The returned pointer skips the link, so the
  // release must step back one word before freeing.
  a_constant_ptr *block =
      static_cast<a_constant_ptr *>(alloc_general(routine_constant_block_words * sizeof(a_constant_ptr)));
  std::memset(block, 0, routine_constant_block_words * sizeof(a_constant_ptr));
  return block + 1;
}

// The record passed in is not itself put in a table, so it may be a local. The result may be in
// use elsewhere and must not be changed or relinked; duplicate_constant gives a private copy for
// that.
a_constant_ptr alloc_shareable_constant(a_constant_ptr c) {
  if (!il_generation_in_progress) return duplicate_constant(c);
  a_symbol_ptr symbol = c->source_corresp.symbol;
  // A constant tied to a symbol is represented by the symbol's own constant, without a search. The
  // cast flags must agree, or the caller's flag would be lost.
  if (symbol != nullptr) {
    if (symbol->kind != sk_constant)
      assertion_failed(__FILE__, __LINE__, "alloc_shareable_constant",
                       "alloc_shareable_constant: symbol is not a constant");
    a_constant_ptr named = symbol->kind_data.constant;
    if (named->implicitly_cast != c->implicitly_cast)
      assertion_failed(__FILE__, __LINE__, "alloc_shareable_constant",
                       "alloc_shareable_constant: implicitly-cast const has assoc_info");
    return named;
  }
  // This test must stay ahead of has_non_file_scope_ref, which has no case for aggregates and
  // would end in an internal error.
  if (c->kind == ck_template_param || c->kind == ck_aggregate) return duplicate_constant(c);
  a_constant_ptr *bucket = nullptr;
  a_boolean local = false;
  if (curr_il_region_number != file_scope_region_number && has_non_file_scope_ref(c)) {
    local = true;
    a_constant_ptr **table = routine_constant_table_slot();
    // With no open routine scope the bucket stays null and the constant gets an unshared entry.
    // The table itself is created at first use.
    if (table != nullptr) {
      if (*table == nullptr) *table = new_routine_constant_table();
      bucket = &(*table)[hash_constant(c) % routine_constant_table_size];
    }
  } else {
    bucket = &file_scope_constant_table[hash_constant(c) % file_scope_constant_table_size];
  }
  // With merging off, equal literals must remain distinct objects, so there is neither search nor
  // insertion, for the string or for a pointer to it.
  if (!merge_string && designates_string(c)) bucket = nullptr;
  if (bucket != nullptr) {
    a_constant_ptr previous = nullptr;
    for (a_constant_ptr p = *bucket; p != nullptr; previous = p, p = p->next) {
      if (!compare_constants(p, c, 1)) continue;
      // A hit moves to the head to shorten later searches: in the chain A, B, C a hit on C gives
      // C, A, B.
      if (previous != nullptr) {
        previous->next = p->next;
        p->next = *bucket;
        *bucket = p;
      }
      return p;
    }
  }
  a_constant_ptr entry = local ? alloc_constant(c->kind) : alloc_file_scope_constant(c->kind);
  // The copy must come before the linking, because copy_constant clears next.
  copy_constant(c, entry);
  if (bucket != nullptr) {
    entry->next = *bucket;
    *bucket = entry;
  }
  return entry;
}

// Empties the buckets without freeing the constants, which the IL may still refer to. Clearing
// each next lets an entry be linked into other lists afterwards.
void clear_shareable_constant_table(void) {
  for (a_constant_ptr &head : file_scope_constant_table) {
    for (a_constant_ptr p = head; p != nullptr;) {
      a_constant_ptr next = p->next;
      p->next = nullptr;
      p = next;
    }
    head = nullptr;
  }
}

// Must run while the routine's scope is still the one the slot function finds. The slot ends up
// null, so a later local constant starts a new table.
void release_routine_constant_table(void) {
  a_constant_ptr **table = routine_constant_table_slot();
  if (table == nullptr || *table == nullptr) return;
  for (int i = 0; i < routine_constant_table_size; i++) {
    for (a_constant_ptr p = (*table)[i]; p != nullptr;) {
      a_constant_ptr next = p->next;
      p->next = nullptr;
      p = next;
    }
  }
  // Steps back to word 0, the address that alloc_general returned.
  free_general(*table - 1);
  *table = nullptr;
}

// ---------------------------------------------------------------------------
// Predicates.

static a_boolean float_is_zero(const a_float_value &v, a_float_kind kind) {
  // The comparison is numeric, so -0.0 counts as zero too. Kinds other than fk_float are read as a
  // host double.
  if (kind == fk_float) {
    float f;
    std::memcpy(&f, v.bytes, sizeof f);
    return f == 0.0f;
  }
  double d;
  std::memcpy(&d, v.bytes, sizeof d);
  return d == 0.0;
}

a_boolean is_zero_constant(a_constant_ptr c) {
  // The float kind is read only for floating constants, because the type of another constant has
  // no floating variant.
  a_float_kind kind = fk_double;
  if (c->kind == ck_float || c->kind == ck_imaginary || c->kind == ck_complex) {
    a_type_ptr t = f_skip_typerefs(c->type);
    kind = t->variant.floating.float_kind;
  }
  switch (c->kind) {
  case ck_integer:
    // An implicitly cast integer 0 is not reported as zero.
    return !c->implicitly_cast && integer_constant_bits(c) == 0;
  case ck_fixed_point:
    return std::memcmp(c->variant.fixed_point_value.part, "\0\0\0\0\0\0\0\0", 8) == 0;
  case ck_float:
  case ck_imaginary:
    return float_is_zero(c->variant.float_value, kind);
  case ck_complex:
    return float_is_zero(c->variant.complex_value[0], kind) &&
           float_is_zero(c->variant.complex_value[1], kind);
  default:
    return false;
  }
}

a_boolean is_small_integer_constant(a_constant_ptr c) {
  if (c->kind != ck_integer) return false;
  long long v = static_cast<long long>(integer_constant_bits(c));
  return v >= -1 && v <= 255;
}

a_boolean is_wchar_string_constant(a_constant_ptr c) {
  return c->kind == ck_string && c->string_char_kind == 1;
}

a_boolean constant_is_variable_address(a_constant_ptr c, a_variable_ptr *variable, a_boolean allow_array) {
  // Template parameter constants of kind 4 that hold a constant are looked through, but only while
  // the type stays the same, so that a change of type is not skipped.
  while (c->kind == ck_template_param && c->variant.templ_param.kind == 4 &&
         c->variant.templ_param.words[0] != nullptr &&
         static_cast<a_constant_ptr>(c->variant.templ_param.words[0])->type == c->type)
    c = static_cast<a_constant_ptr>(c->variant.templ_param.words[0]);
  if (c->kind != ck_address || c->variant.address.kind != abk_variable || c->variant.address.offset != 0)
    return false;
  a_variable_ptr v = c->variant.address.entity.variable;
  // After an implicit cast the pointed-to type must still be the variable's. With allow_array,
  // equal innermost element types are enough, as with a pointer to int and a variable of type
  // int[3][4].
  if (c->implicitly_cast) {
    a_type_ptr pointed = type_pointed_to(c->type);
    if (!f_identical_types(pointed, v->type, 0) &&
        !(allow_array && f_identical_types(underlying_array_element_type(pointed),
                                           underlying_array_element_type(v->type), 0)))
      return false;
  }
  if (variable != nullptr) *variable = v;
  return true;
}

// With c null, operands are searched recursively for a template parameter constant. With c given,
// only e itself is compared and operands are not visited.
a_boolean expr_involves_template_param_constant(an_expr_node_ptr e, a_constant_ptr c) {
  if (c != nullptr && c->variant.templ_param.words[0] != nullptr)
    internal_error("expr_involves_template_param_constant: constant has a value");
  if (e == nullptr) return false;
  if (e->kind == enk_constant && e->variant.constant != nullptr &&
      e->variant.constant->kind == ck_template_param)
    return c == nullptr || compare_constants(e->variant.constant, c, 0);
  if (c == nullptr && e->kind == enk_operation)
    for (an_expr_node_ptr o = e->variant.operation.operands; o != nullptr; o = o->next)
      if (expr_involves_template_param_constant(o, nullptr)) return true;
  return false;
}

// The effects come from c if given, otherwise from d; they go to holder if given, otherwise to
// target. As the left operand of a comma they run first, and the value of the existing expression
// is kept.
void prepend_initializer_side_effects(a_constant_ptr c, a_dynamic_init_ptr d, an_expr_node_ptr *holder,
                                      a_dynamic_init_ptr target) {
  an_expr_node_ptr effects = nullptr;
  if (c != nullptr) {
    effects = constant_side_effect_expr(c);
  } else {
    if (d == nullptr || d->kind != dik_expression)
      internal_error("prepend_initializer_side_effects: not an expression initializer");
    if (expr_has_side_effects(d->variant.expr, nullptr)) effects = d->variant.expr;
  }
  // Because of this early return, holder and target may both be null when there are no effects.
  if (effects == nullptr) return;
  if (holder != nullptr) {
    *holder = *holder != nullptr ? make_comma_node(effects, *holder) : effects;
    return;
  }
  if (target == nullptr || target->kind != dik_expression)
    internal_error("prepend_initializer_side_effects: target is not an expression initializer");
  target->variant.expr = make_comma_node(effects, target->variant.expr);
}
