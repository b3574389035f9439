// Correspondence records across translation units, the builtin-type table and the
// correspondence predicates.
#include "corresp.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "error.h"
#include "fe_options.h"
#include "precompiled_header.h"
#include "il_alloc.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "templates.h"
#include "trans_unit.h"
#include "types.h"

// Links entries of different translation units that stand for the same entity by letting them
// share one record, whose canonical entry represents the group. f_set_trans_unit_corresp joins two
// entries, update_canonical_entry picks the canonical one by rank, and the predicates further down
// answer by comparing canonical entries or records. Builtin types take the same route through a
// table with one slot per distinct type. The lookup functions return entries unchanged until
// secondary_units_exist is set, and again once errors beyond correspondence_error_count are
// reported. init_trans_corresp has to run before the per-unit reset, because it clears that flag.
a_boolean secondary_units_exist;
int in_correspondence_pass;
int correspondence_established;
// Compared with the total error count in correspondence_active: as long as the two are equal,
// lookups across units stay enabled.
int correspondence_error_count;
a_corresp_recheck *corresp_recheck_list;
// Nodes given back by take_corresp_recheck; push_recheck reuses them before it allocates a new
// one.
static a_corresp_recheck *corresp_recheck_free_list;
a_pending_template_symbol *pending_template_symbols;

// ---------------------------------------------------------------------------
// The record: canonical entry, primary entry, reference count, entry kind.

void *&corresp_canonical_entry(a_trans_unit_corresp *record) { return record->words[0]; }
// Null while no primary-unit entry has been stored. It can differ from the canonical entry, since
// a defined secondary entry outranks a primary one that is only declared.
void *&corresp_primary_entry(a_trans_unit_corresp *record) { return record->words[1]; }

// The count is stored as an integer inside a pointer-sized word, so it must be read and written
// through this pair of casts and must not be followed as a pointer.
unsigned long corresp_reference_count(a_trans_unit_corresp *record) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record->words[2]));
}

static void set_reference_count(a_trans_unit_corresp *record, unsigned long count) {
  record->words[2] = reinterpret_cast<void *>(static_cast<uintptr_t>(count));
}

an_il_entry_kind corresp_entry_kind(a_trans_unit_corresp *record) {
  return static_cast<an_il_entry_kind>(reinterpret_cast<uintptr_t>(record->words[3]));
}

static void set_entry_kind(a_trans_unit_corresp *record, an_il_entry_kind kind) {
  record->words[3] = reinterpret_cast<void *>(static_cast<uintptr_t>(kind));
}

// Returns a reference to the link itself, so callers both read it and assign through it. A base
// class carries the link directly; the other kinds keep it in their source correspondence header,
// and a kind without a header is an internal error.
static a_trans_unit_corresp *&corresp_link(void *entry, an_il_entry_kind kind) {
  if (kind == iek_base_class) return static_cast<a_base_class_ptr>(entry)->trans_unit_corresp;
  a_source_correspondence_ptr header = source_corresp_of_il_entry(entry, kind);
  if (header == nullptr) internal_error("trans_unit_corresp_of: entry kind has no correspondence");
  return header->trans_unit_corresp;
}

a_trans_unit_corresp *trans_unit_corresp_of(void *entry, an_il_entry_kind kind) {
  return corresp_link(entry, kind);
}

a_boolean is_primary_unit_entry(const void *entry) {
  return (il_entry_prefix_flags(entry) & IEP_SECONDARY_UNIT) == 0;
}

static a_boolean no_error_reported(void) { return total_error_count() == 0; }

// Stricter checks use no_error_reported, which wants zero errors. Here 3 errors in total with a
// correspondence_error_count of 3 still counts as active, while a fourth error from elsewhere
// turns it off.
a_boolean correspondence_active(void) {
  return total_error_count() == static_cast<unsigned long>(correspondence_error_count);
}

// The count of 1 already stands for the given entry, but its link is not set here: the caller must
// store the returned record in it. The primary entry is left for the caller too.
static a_trans_unit_corresp *new_record(an_il_entry_kind kind, void *entry) {
  a_trans_unit_corresp *record = alloc_trans_unit_corresp();
  set_entry_kind(record, kind);
  set_reference_count(record, 1);
  corresp_canonical_entry(record) = entry;
  return record;
}

// Overwrites the link without releasing what it held, so an entry with another record must be
// taken off that one first, or the old count would stay too high.
static void join_record(a_trans_unit_corresp *record, an_il_entry_kind kind, void *entry) {
  corresp_link(entry, kind) = record;
  set_reference_count(record, corresp_reference_count(record) + 1);
}

// ---------------------------------------------------------------------------
// Making entries correspond.

// The needed and keep marks of a secondary entry go over to the canonical entry.
static void carry_over_needed_marks(an_il_entry_kind kind, void *entry, void *canonical) {
  // Only a pair of distinct secondary entries goes further; if either one belongs to the primary
  // unit, nothing is carried over.
  if (is_primary_unit_entry(entry) || canonical == entry || is_primary_unit_entry(canonical)) return;
  if (kind == iek_base_class) return;
  a_source_correspondence_ptr header = source_corresp_of_il_entry(entry, kind);
  if (header != nullptr && header->needed && mark_as_needed_hook != nullptr)
    mark_as_needed_hook(canonical, kind);
  if (!(il_entry_prefix_flags(entry) & IEP_KEEP_IN_IL)) walk_entity_for_needed_marks(canonical, kind);
  if (kind == iek_type) {
    a_type_ptr from = static_cast<a_type_ptr>(entry), to = static_cast<a_type_ptr>(canonical);
    // Typerefs are shut out because the class variant is read directly from the entry, and a
    // typeref holds a different variant.
    if (is_class_struct_union_type(from) && is_class_struct_union_type(to) && from->kind != tk_typeref &&
        to->kind != tk_typeref) {
      if (from->variant.class_struct_union.definition_needed) to->variant.class_struct_union.definition_needed = 1;
      if (from->variant.class_struct_union.keep_definition_in_il)
        to->variant.class_struct_union.keep_definition_in_il = 1;
    }
  }
}

// Afterwards both entries share one record. With no records before, other gets a new one with
// count 1 and entry joins it, making 2. If only entry has one, other joins that. If both have
// different ones, entry's is freed and entry moves to other's. The canonical entry is chosen again
// after each join, so the argument order does not settle it.
void f_set_trans_unit_corresp(an_il_entry_kind kind, void *entry, void *other) {
  if (entry == nullptr || other == nullptr || entry == other) internal_error("f_set_trans_unit_corresp: bad input");
  a_trans_unit_corresp *&entry_record = corresp_link(entry, kind);
  a_trans_unit_corresp *&other_record = corresp_link(other, kind);
  a_trans_unit_corresp *record;
  if (other_record == nullptr) {
    if (entry_record != nullptr) {
      record = entry_record;
      // This sets other_record as well, because the reference names the same link. The code below
      // then finds both links equal and does not count entry a second time.
      join_record(record, kind, other);
      update_canonical_entry(kind, other);
    } else {
      other_record = new_record(kind, other);
    }
  }
  record = other_record;
  if (entry_record != nullptr && entry_record != record) {
    // Freeing a record that other entries still use would leave their links dangling, so entry
    // must be its sole holder.
    if (corresp_reference_count(entry_record) != 1)
      internal_error("set_trans_unit_corresp: correspondence busy");
    free_trans_unit_corresp(entry_record);
    entry_record = nullptr;
  }
  if (entry_record != record) join_record(record, kind, entry);
  update_canonical_entry(kind, entry);
  // When both entries are in the primary unit, other is the one recorded. When neither is, the
  // word keeps its earlier value.
  if (is_primary_unit_entry(other))
    corresp_primary_entry(record) = other;
  else if (is_primary_unit_entry(entry))
    corresp_primary_entry(record) = entry;
  carry_over_needed_marks(kind, entry, corresp_canonical_entry(record));
}

// Takes the entry off its record; returns the record when the entry keeps it.
static a_trans_unit_corresp *detach_entry(an_il_entry_kind kind, void *entry) {
  a_trans_unit_corresp *&link = corresp_link(entry, kind);
  a_trans_unit_corresp *record = link;
  if (record == nullptr) return nullptr;
  if (corresp_canonical_entry(record) == entry) {
    void *primary = corresp_primary_entry(record);
    if (primary == nullptr || primary == entry) return record;
    // A canonical entry that differs from a recorded primary one is tolerated here only after an
    // error; the primary entry then becomes canonical so that the record does not point to an
    // entry that has left it.
    if (no_error_reported()) internal_error("f_set_no_trans_unit_corresp: canonical entry is not the primary");
    corresp_canonical_entry(record) = primary;
  }
  set_reference_count(record, corresp_reference_count(record) - 1);
  link = nullptr;
  return nullptr;
}

// Gives the entry a record of its own, with itself as canonical entry. An entry that shared a
// record leaves it and gets a new one with count 1; an entry that kept its record must be alone on
// it, except for templates, which may keep a record that others share.
a_trans_unit_corresp *f_set_no_trans_unit_corresp(an_il_entry_kind kind, void *entry) {
  a_trans_unit_corresp *record = detach_entry(kind, entry);
  if (record == nullptr) {
    record = new_record(kind, entry);
    corresp_link(entry, kind) = record;
  } else if (corresp_reference_count(record) != 1 && kind != iek_template) {
    internal_error("f_set_no_trans_unit_corresp: correspondence busy");
  }
  corresp_canonical_entry(record) = entry;
  if (is_primary_unit_entry(entry)) corresp_primary_entry(record) = entry;
  return record;
}

// Leaves the entry with no record. The record is freed only if the entry kept it as its single
// holder; when the entry merely leaves a shared record, that record lives on for the others. An
// entry without a record is left alone.
void clear_trans_unit_corresp(an_il_entry_kind kind, void *entry) {
  a_trans_unit_corresp *&link = corresp_link(entry, kind);
  a_trans_unit_corresp *record = link;
  if (record == nullptr) return;
  a_trans_unit_corresp *kept = detach_entry(kind, entry);
  if (kept != nullptr) {
    if (corresp_reference_count(kept) != 1 || corresp_entry_kind(kept) != kind)
      internal_error("clear_trans_unit_corresp: correspondence busy");
    free_trans_unit_corresp(kept);
    link = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Choosing the canonical entry.

static a_boolean is_canonical_or_unrecorded(void *entity, an_il_entry_kind kind) {
  // An entry without a record has no known duplicate, so it counts as its own canonical entry.
  a_trans_unit_corresp *record = corresp_link(entity, kind);
  return record == nullptr || corresp_canonical_entry(record) == entity;
}

// A non-member outside every namespace belongs to no entry that could be a duplicate.
static a_boolean parent_is_canonical(void *entry, an_il_entry_kind kind) {
  a_source_correspondence_ptr header = source_corresp_of_il_entry(entry, kind);
  if (header == nullptr) return false;
  // A member whose parent is not set yields false, so it misses the extra rank point that a
  // non-member at file level gets.
  if (header->parent == nullptr) return !header->is_class_member;
  return is_canonical_or_unrecorded(header->parent, header->is_class_member ? iek_type : iek_namespace);
}

// A typeref is judged by its own incomplete flag and not by the class it may name.
static a_boolean type_is_defined(a_type_ptr t) {
  if (is_class_struct_union_type(t) && t->kind != tk_typeref) return is_defined_class_type(t);
  return !t->incomplete;
}

// The weights make a definition beat all the other points together: 16 for a definition, 8 for an
// explicit specialization, 4 for an initializer, 2 for the primary unit, 1 for a canonical parent,
// and 8+4+2+1 is 15. A class defined in a secondary unit under a canonical parent gets 17 and so
// beats a primary one that is only declared, with 3.
static int rank_of(an_il_entry_kind kind, void *entry) {
  int rank = 0;
  if (is_primary_unit_entry(entry)) rank += 2;
  if (parent_is_canonical(entry, kind)) rank += 1;
  switch (kind) {
  // These kinds have no notion of definition here, so only the unit and the parent count and the
  // rank is at most 3.
  case iek_constant:
  case iek_field:
  case iek_namespace:
    return rank;
  case iek_type: {
    a_type_ptr t = static_cast<a_type_ptr>(entry);
    if (type_is_defined(t)) rank += 16;
    // The kind range is tested before extra_info is read, because only these kinds hold the class
    // variant.
    if (t->kind >= tk_class && t->kind <= tk_union && t->variant.class_struct_union.extra_info != nullptr &&
        t->variant.class_struct_union.extra_info->is_explicit_specialization)
      rank += 8;
    return rank;
  }
  case iek_variable: {
    a_variable_ptr v = static_cast<a_variable_ptr>(entry);
    // The initializer counts only within this case, so a variable with other definition_flags gets
    // no points for one.
    if (v->definition_flags == 3) {
      rank += 16;
      if (v->init_kind != initk_none) rank += 4;
    }
    if (v->is_explicit_specialization) rank += 8;
    return rank;
  }
  case iek_routine: {
    a_routine_ptr r = static_cast<a_routine_ptr>(entry);
    // Any one of the three signs is enough to count as defined, so an instance whose template
    // information is defined ranks like a routine with a body.
    if (r->has_definition || r->memory_region != 0 || routine_template_info_defined(r)) rank += 16;
    if (r->is_explicit_specialization) rank += 8;
    return rank;
  }
  case iek_template:
    if (template_is_defined(static_cast<a_template_ptr>(entry))) rank += 16;
    return rank;
  case iek_base_class:
    internal_error("update_canonical_entry: base class has no rank");
  default:
    internal_error("Bad kind for correspondence checking");
  }
}

// Adds without looking for a duplicate; queue_corresp_recheck does that search first. The newest
// node goes to the front.
static void push_recheck(an_il_entry_kind kind, void *entity) {
  a_corresp_recheck *r = corresp_recheck_free_list;
  if (r != nullptr)
    corresp_recheck_free_list = r->next;
  else
    r = static_cast<a_corresp_recheck *>(alloc_in_region(0, sizeof(a_corresp_recheck)));
  r->kind = kind;
  r->entity = entity;
  r->next = corresp_recheck_list;
  corresp_recheck_list = r;
}

void queue_corresp_recheck(an_il_entry_kind kind, void *entity) {
  for (a_corresp_recheck *r = corresp_recheck_list; r != nullptr; r = r->next)
    if (r->entity == entity && r->kind == kind)
      return;
  push_recheck(kind, entity);
}

// Hands out the newest entry first and returns false on an empty list, leaving both outputs
// untouched. An entry queued while the caller works on this one is therefore taken next.
a_boolean take_corresp_recheck(an_il_entry_kind *kind, void **entity) {
  a_corresp_recheck *r = corresp_recheck_list;
  if (r == nullptr)
    return false;
  corresp_recheck_list = r->next;
  *kind = r->kind;
  *entity = r->entity;
  // The node's link is reused for the free list, so the work list's head must already have moved
  // past it.
  r->next = corresp_recheck_free_list;
  corresp_recheck_free_list = r;
  return true;
}

// Keeps no check for duplicates: noting a symbol twice puts it on the list twice, newest first.
void note_pending_template_symbol(a_symbol *symbol) {
  a_pending_template_symbol *p =
      static_cast<a_pending_template_symbol *>(alloc_in_region(0, sizeof(a_pending_template_symbol)));
  p->symbol = symbol;
  p->next = pending_template_symbols;
  pending_template_symbols = p;
}

// What moves with the canonical role.
static void hand_over_canonical_role(an_il_entry_kind kind, void *old_entry, void *new_entry) {
  if (kind == iek_template) {
    a_template_ptr from = static_cast<a_template_ptr>(old_entry), to = static_cast<a_template_ptr>(new_entry);
    // The instantiation list belongs to one entry of the group, so it moves as a whole and the old
    // entry's pointer is cleared. Two non-empty lists cannot be merged here and are an internal
    // error.
    if (from->instantiations != nullptr) {
      if (to->instantiations != nullptr) internal_error("Noncanonical instantiation list");
      to->instantiations = from->instantiations;
      from->instantiations = nullptr;
    }
  } else if (kind == iek_routine) {
    a_routine_ptr from = static_cast<a_routine_ptr>(old_entry), to = static_cast<a_routine_ptr>(new_entry);
    // The record is shared only if the new entry is an ordinary instance that has no
    // template_entry yet; an explicit specialization keeps its own state.
    if (from->template_instance && to->template_instance && !to->is_explicit_specialization &&
        to->template_entry == nullptr)
      share_routine_instance_record(to, from);
  } else if (kind == iek_variable) {
    a_variable_ptr from = static_cast<a_variable_ptr>(old_entry), to = static_cast<a_variable_ptr>(new_entry);
    // The parent is a class only if the variable is a class member; member_instance checks that
    // before owner is followed.
    a_type_ptr owner = static_cast<a_type_ptr>(to->source_corresp.parent);
    a_boolean member_instance = to->template_instance && to->source_corresp.is_class_member && owner != nullptr;
    a_boolean prototype_class = member_instance && owner->variant.class_struct_union.extra_info != nullptr &&
                                owner->variant.class_struct_union.extra_info->is_template_prototype;
    // The sharing happens inside this condition, so it must stay ahead of the error test: it is
    // tried even when errors were reported, and only the assertion depends on there being none.
    if (member_instance && !prototype_class && !share_variable_instance_record(to, from) && no_error_reported())
      record_pending_assertion(__FILE__, __LINE__, "update_canonical_entry",
                               "static data member instance without a pending instantiation");
  }
}

// Makes the entry canonical if it outranks the present one. Other than for base classes, the entry
// must already have a record of the same kind. The record is returned whether or not the canonical
// entry changed.
a_trans_unit_corresp *update_canonical_entry(an_il_entry_kind kind, void *entry) {
  a_trans_unit_corresp *record = corresp_link(entry, kind);
  if (kind == iek_base_class) {
    if (record == nullptr) return nullptr;
    // A base class has no rank of its own: its canonical entry follows the derived class, so that
    // both come from the same unit's version of the class.
    a_type_ptr owner = static_cast<a_base_class_ptr>(entry)->derived_class;
    if (owner == nullptr || is_canonical_or_unrecorded(owner, iek_type)) corresp_canonical_entry(record) = entry;
    return record;
  }
  if (record == nullptr || corresp_entry_kind(record) != kind)
    internal_error("update_canonical_entry: bad correspondence record");
  void *canonical = corresp_canonical_entry(record);
  if (canonical == entry) return record;
  // A tie keeps the present canonical entry. With two equal declarations in secondary units, the
  // first one stays, and repeated calls do not move the role back and forth.
  if (canonical != nullptr && rank_of(kind, entry) <= rank_of(kind, canonical)) return record;
  if (canonical != nullptr) {
    // The hand-over must come before the record is changed, while the old entry still holds what
    // has to move. A displaced secondary entry is then queued to be checked again.
    hand_over_canonical_role(kind, canonical, entry);
    if (!is_primary_unit_entry(canonical)) push_recheck(kind, canonical);
  }
  if (entry == nullptr) internal_error("update_canonical_entry: null canonical entry");
  corresp_canonical_entry(record) = entry;
  return record;
}

// ---------------------------------------------------------------------------
// The builtin-type table.

struct a_builtin_type_table {
  a_type_ptr void_type;
  a_type_ptr integer[4][number_of_integer_kinds]; // plain, signed, sized, sized signed
  a_type_ptr wchar_t_type;
  a_type_ptr bool_type;
  a_type_ptr fixed_point[24];
  a_type_ptr floating[number_of_float_kinds];
  a_type_ptr fp16;
  a_type_ptr imaginary[number_of_float_kinds];
  a_type_ptr complex[number_of_float_kinds];
};
// One slot per distinct builtin type for all units together. A slot holds the first type recorded
// for it, which need not be the canonical one.
static a_builtin_type_table builtin_table;

// Maps a fixed-point kind to 0 through 23: eight slots per size kind, with 4 for unsigned, 2 for
// fract and 1 for saturating. Size kind 1, unsigned and fract gives 8+4+2 = 14; the highest is
// 2*8+7 = 23, which fits the table's 24 slots.
int fixed_point_table_slot(a_fixed_point_kind code) {
  int size_kind = code & 0xFF;
  if (size_kind > 2) internal_error("fixed_point_table_slot: bad fixed-point kind");
  return size_kind * 8 + ((code & fpk_unsigned) ? 4 : 0) + ((code & fpk_fract) ? 2 : 0) +
         ((code & fpk_saturating) ? 1 : 0);
}

// Returns the slot's address, so that the caller can fill it as well as read it. A type kind
// outside the switch is an internal error.
static a_type_ptr *builtin_slot(a_type_ptr type) {
  switch (type->kind) {
  case tk_void:
    return &builtin_table.void_type;
  case tk_integer: {
    // The bool and wchar_t tests come first because such types are integers too and would
    // otherwise share the slot of their underlying kind.
    if (type->variant.integer.bool_kind != 0) return &builtin_table.bool_type;
    if (type->variant.integer.is_wchar_t) return &builtin_table.wchar_t_type;
    // Sized adds 2 and explicitly signed adds 1, so a sized, explicitly signed type goes to row 3.
    int row = (type->variant.integer.ms_sized_integer ? 2 : 0) + (type->variant.integer.explicitly_signed ? 1 : 0);
    an_integer_kind kind = type->variant.integer.int_kind;
    if (kind >= number_of_integer_kinds) internal_error("record_builtin_type: bad int kind");
    return &builtin_table.integer[row][kind];
  }
  case tk_fixed_point:
    return &builtin_table.fixed_point[fixed_point_table_slot(type->variant.fixed_point.fixed_point_kind)];
  case tk_float:
    // Tested before the float kind, so that such a type does not take the slot of an ordinary
    // floating type.
    if (type->is_fp16) return &builtin_table.fp16;
    return &builtin_table.floating[type->variant.floating.float_kind];
  case tk_imaginary:
    return &builtin_table.imaginary[type->variant.floating.float_kind];
  case tk_complex:
    return &builtin_table.complex[type->variant.floating.float_kind];
  default:
    internal_error("record_builtin_type: bad type kind");
  }
}

// The first type of its sort takes the slot; each later one is joined to it, and recording the
// same type again does nothing.
void record_builtin_type(a_type_ptr type) {
  // Circular fixed-point types are distinct from their twins and have no slot.
  if (type->kind == tk_fixed_point && (type->variant.fixed_point.fixed_point_kind & fpk_circular)) return;
  a_type_ptr *slot = builtin_slot(type);
  if (*slot == nullptr) {
    *slot = type;
    // A secondary type that comes first gets a record at once. If a primary one arrives later, it
    // joins that record and can become canonical through its higher rank, though the slot still
    // points to the secondary type.
    if (!is_primary_unit_entry(type)) f_set_no_trans_unit_corresp(iek_type, type);
  } else if (*slot != type) {
    f_set_trans_unit_corresp(iek_type, type, *slot);
  }
}

// Goes through the record instead of trusting the slot, which may hold a secondary type. An empty
// slot yields null; a canonical entry outside the primary unit is an internal error.
static a_type_ptr canonical_builtin(a_type_ptr slot) {
  if (slot == nullptr) return nullptr;
  a_trans_unit_corresp *record = slot->source_corresp.trans_unit_corresp;
  a_type_ptr canonical = record != nullptr ? static_cast<a_type_ptr>(corresp_canonical_entry(record)) : slot;
  if (!is_primary_unit_entry(canonical)) internal_error("canonical builtin type is a secondary-unit entry");
  return canonical;
}

// Guards the array index: the kind is used directly as a column of the integer table.
static an_integer_kind checked_kind(an_integer_kind kind) {
  if (kind >= number_of_integer_kinds) internal_error("canonical builtin type: bad int kind");
  return kind;
}

a_type_ptr canonical_void_type(void) { return canonical_builtin(builtin_table.void_type); }
a_type_ptr canonical_integer_type(an_integer_kind kind) {
  return canonical_builtin(builtin_table.integer[0][checked_kind(kind)]);
}
a_type_ptr canonical_signed_integer_type(an_integer_kind kind) {
  return canonical_builtin(builtin_table.integer[1][checked_kind(kind)]);
}
a_type_ptr canonical_sized_integer_type(an_integer_kind kind) {
  return canonical_builtin(builtin_table.integer[2][checked_kind(kind)]);
}
a_type_ptr canonical_sized_signed_integer_type(an_integer_kind kind) {
  return canonical_builtin(builtin_table.integer[3][checked_kind(kind)]);
}
a_type_ptr canonical_wchar_t_type(void) { return canonical_builtin(builtin_table.wchar_t_type); }
a_type_ptr canonical_bool_type(void) { return canonical_builtin(builtin_table.bool_type); }
// Expects a slot number as made by fixed_point_table_slot and not a fixed-point kind.
a_type_ptr canonical_fixed_point_type(int slot) {
  if (slot < 0 || slot >= 24) internal_error("canonical_fixed_point_type: bad slot");
  return canonical_builtin(builtin_table.fixed_point[slot]);
}
a_type_ptr canonical_float_type(a_float_kind kind) { return canonical_builtin(builtin_table.floating[kind]); }
a_type_ptr canonical_fp16_type(void) { return canonical_builtin(builtin_table.fp16); }
a_type_ptr canonical_imaginary_type(a_float_kind kind) {
  return canonical_builtin(builtin_table.imaginary[kind]);
}
a_type_ptr canonical_complex_type(a_float_kind kind) { return canonical_builtin(builtin_table.complex[kind]); }

// ---------------------------------------------------------------------------
// Predicates.

a_boolean same_or_corresponding_type(a_type_ptr type, a_type_ptr other) {
  // Two null types count as the same here; a single null is rejected on the next line.
  if (type == other) return true;
  // Outside IL generation only identity counts, even if the two types already share a record.
  if (type == nullptr || other == nullptr || !il_generation_in_progress) return false;
  a_trans_unit_corresp *record = type->source_corresp.trans_unit_corresp;
  // Only compares existing links: no correspondence is set up, and two types without records do
  // not match.
  return record != nullptr && record == other->source_corresp.trans_unit_corresp;
}

// The result is the canonical entry, which can belong to a secondary unit if it outranks the
// primary one. Null comes back as null, and the entry itself comes back when there are no
// secondary units or when errors have made correspondence inactive.
static void *primary_entry_for(void *entry, an_il_entry_kind kind) {
  if (entry == nullptr || !secondary_units_exist || !correspondence_active()) return entry;
  // The record is read only after this call, since the call may create it or change its canonical
  // entry.
  establish_correspondence_on_demand(entry, kind);
  a_trans_unit_corresp *record = corresp_link(entry, kind);
  return record != nullptr ? corresp_canonical_entry(record) : entry;
}

a_routine_ptr primary_routine_for_entry(a_routine_ptr routine) {
  return static_cast<a_routine_ptr>(primary_entry_for(routine, iek_routine));
}
a_variable_ptr primary_variable_for_entry(a_variable_ptr variable) {
  return static_cast<a_variable_ptr>(primary_entry_for(variable, iek_variable));
}
// Class types with association kind 6 are returned as they are, without establishing any
// correspondence. The range and extra_info tests must come before that query.
a_type_ptr primary_type_for_entry(a_type_ptr type) {
  if (type != nullptr && type->kind >= tk_class && type->kind <= tk_union &&
      type->variant.class_struct_union.extra_info != nullptr &&
      class_template_association_kind(type) == 6)
    return type;
  return static_cast<a_type_ptr>(primary_entry_for(type, iek_type));
}
a_template_ptr primary_template_for_entry(a_template_ptr template_entry) {
  return static_cast<a_template_ptr>(primary_entry_for(template_entry, iek_template));
}
a_namespace_ptr primary_namespace_for_entry(a_namespace_ptr name_space) {
  return static_cast<a_namespace_ptr>(primary_entry_for(name_space, iek_namespace));
}
a_field_ptr primary_field_for_entry(a_field_ptr field) {
  return static_cast<a_field_ptr>(primary_entry_for(field, iek_field));
}

// A primary entry is answered from its record alone, with nothing established and no regard to
// errors. A secondary one goes through the on-demand path, which can set up records. A kind
// outside those handled is an internal error in both branches.
void *canonical_entry_of(void *entry, an_il_entry_kind kind) {
  if (entry == nullptr) return nullptr;
  if (is_primary_unit_entry(entry)) {
    if (kind != iek_constant && kind != iek_type && kind != iek_variable && kind != iek_field &&
        kind != iek_routine && kind != iek_namespace && kind != iek_template)
      internal_error("canonical_entry_of: bad kind");
    a_trans_unit_corresp *record = corresp_link(entry, kind);
    return record != nullptr ? corresp_canonical_entry(record) : entry;
  }
  switch (kind) {
  case iek_routine: return primary_routine_for_entry(static_cast<a_routine_ptr>(entry));
  case iek_variable: return primary_variable_for_entry(static_cast<a_variable_ptr>(entry));
  case iek_type: return primary_type_for_entry(static_cast<a_type_ptr>(entry));
  case iek_template: return primary_template_for_entry(static_cast<a_template_ptr>(entry));
  case iek_namespace: return primary_namespace_for_entry(static_cast<a_namespace_ptr>(entry));
  case iek_field: return primary_field_for_entry(static_cast<a_field_ptr>(entry));
  case iek_constant: return primary_entry_for(entry, iek_constant);
  default: internal_error("canonical_entry_of: bad kind");
  }
}

// Entries match if their canonical entries are the same, which includes two nulls. Classes that
// differ get a second chance through equivalent_class_types.
a_boolean il_entries_match_across_units(void *entry, void *other, an_il_entry_kind kind) {
  void *a, *b;
  // Looking up a secondary entry may establish correspondence and so change the canonical entry of
  // the other one. It is therefore resolved first, and the primary entry's record is read
  // afterwards.
  if (entry != nullptr && !is_primary_unit_entry(entry)) {
    a = canonical_entry_of(entry, kind);
    b = canonical_entry_of(other, kind);
  } else {
    b = canonical_entry_of(other, kind);
    a = canonical_entry_of(entry, kind);
  }
  if (a == b) return true;
  if (kind == iek_type && a != nullptr && b != nullptr) {
    a_type_ptr ta = static_cast<a_type_ptr>(a), tb = static_cast<a_type_ptr>(b);
    if (ta->kind >= tk_class && ta->kind <= tk_union && tb->kind >= tk_class && tb->kind <= tk_union)
      return equivalent_class_types(ta, tb, 0);
  }
  return false;
}

// Both types must be members or both non-members, because that decides whether a parent is a class
// or a namespace. Different parents agree only if they share a record; two parents without records
// do not.
static a_boolean parents_correspond(a_type_ptr type, a_type_ptr other) {
  if (type->source_corresp.is_class_member != other->source_corresp.is_class_member) return false;
  void *p1 = type->source_corresp.parent, *p2 = other->source_corresp.parent;
  if (p1 == p2) return true;
  if (p1 == nullptr || p2 == nullptr) return false;
  an_il_entry_kind kind = type->source_corresp.is_class_member ? iek_type : iek_namespace;
  a_trans_unit_corresp *r1 = corresp_link(p1, kind);
  return r1 != nullptr && r1 == corresp_link(p2, kind);
}

// Can change state: when the canonical entries differ but the types look alike, they are joined on
// trial and the class contents compared. The join stands if the comparison succeeds.
a_boolean types_correspond_across_units(a_type_ptr type, a_type_ptr other) {
  void *c1 = canonical_entry_of(type, iek_type), *c2 = canonical_entry_of(other, iek_type);
  if (c1 == c2) return true;
  a_trans_unit_corresp *record = type->source_corresp.trans_unit_corresp;
  // A type whose record has another canonical entry already belongs to a different entity, so it
  // must not be joined to this one.
  a_boolean duplicate = record != nullptr && corresp_canonical_entry(record) != type;
  if (duplicate || !corresp_entity_names_match(type, other, iek_type) || !parents_correspond(type, other) ||
      type->source_corresp.is_class_member || other->source_corresp.is_class_member || !no_error_reported())
    return false;
  // Class template instances correspond through their templates and arguments, not by name.
  if (is_unit_class_instance(type) || is_unit_class_instance(other)) {
    // An instance is accepted only if exactly one of the two types is secondary and the
    // primary-unit instance found for it is the other type.
    a_boolean first_secondary = !is_primary_unit_entry(type);
    if (first_secondary == !is_primary_unit_entry(other) ||
        primary_unit_class_instance(first_secondary ? type : other) != (first_secondary ? other : type))
      return false;
  }
  // Must be noted before the record is cleared below, because it decides whether a failed trial is
  // undone.
  a_boolean had_record = record != nullptr;
  // The members' links go first and then the type's own, so that f_set_trans_unit_corresp finds no
  // old record on the type and joins it to other's.
  clear_class_member_corresps(type);
  clear_trans_unit_corresp(iek_type, type);
  f_set_trans_unit_corresp(iek_type, type, other);
  if (establish_and_check_class_corresp(type, other)) return true;
  if (no_error_reported() && !had_record) {
    a_trans_unit_corresp *now = type->source_corresp.trans_unit_corresp;
    if (now == nullptr || corresp_canonical_entry(now) != type) {
      // Undoes the trial join: the type first moves from the shared record to one of its own,
      // which is then freed, so it ends without a record as it began. If the type itself became
      // canonical, the join is left in place.
      f_set_no_trans_unit_corresp(iek_type, type);
      clear_trans_unit_corresp(iek_type, type);
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Symbols.

static a_boolean has_external_linkage(a_symbol *symbol) {
  // A symbol without a header, or with a linkage other than the C and C++ ones, cannot be matched
  // across units.
  a_source_correspondence *header = source_corresp_for_symbol(symbol);
  return header != nullptr && (header->name_linkage == nlk_cpp || header->name_linkage == nlk_c);
}

// Looks through one level only: a named typedef directly of a class or enum qualifies, while a
// typedef of another typedef does not. Enums are found as integer types with is_enum set.
static a_boolean names_tag_through_typedef(a_symbol *symbol) {
  a_type_ptr t = symbol->kind_data.type;
  if (t == nullptr || t->kind != tk_typeref || t->source_corresp.name == nullptr) return false;
  a_type_ptr named = t->variant.typeref.type;
  if (named == nullptr) return false;
  if (named->kind >= tk_class && named->kind <= tk_union) return true;
  return named->kind == tk_integer && named->variant.integer.is_enum;
}

a_boolean may_have_correspondence(a_symbol *symbol) {
  switch (symbol->kind) {
  case sk_type:
    return names_tag_through_typedef(symbol);
  case sk_class_or_struct_tag:
  case sk_union_tag:
  case sk_enum_tag:
    // Outside C++ a tag can correspond whatever its linkage; in C++ the name must have external
    // linkage.
    if (language_mode != lm_cplusplus) return true;
    return has_external_linkage(symbol);
  case sk_constant:
  case sk_variable:
  case sk_field:
  case sk_static_data_member:
  case sk_member_function:
  case sk_routine:
  case sk_class_template:
  case sk_function_template:
  case sk_namespace:
    return has_external_linkage(symbol);
  case sk_extern_variable:
  case sk_extern_routine: {
    an_extern_decl_record *r = symbol->kind_data.extern_record;
    if (r == nullptr || r->il_entry == nullptr) return false;
    // Relies on the correspondence header being at the start of the IL entry, as no entry kind is
    // at hand to look it up.
    a_source_correspondence *header = static_cast<a_source_correspondence *>(r->il_entry);
    return header->name_linkage == nlk_cpp || header->name_linkage == nlk_c;
  }
  case sk_overloaded_function:
    // One eligible function is enough for the whole overload set.
    for (a_symbol *s = symbol->kind_data.overload_first; s != nullptr; s = s->next)
      if (may_have_correspondence(s)) return true;
    return false;
  case sk_keyword:
  case sk_macro:
  case sk_label:
  case sk_undefined:
  case sk_projection:
  case sk_namespace_projection:
    return false;
  default:
    internal_error("may_have_correspondence: bad symbol kind");
  }
}

static a_boolean routine_kind(a_symbol_kind k) { return k == sk_routine || k == sk_member_function; }

// Routines and member functions count as one kind, so the two spellings of a function symbol can
// still pair up; whether both are members is compared separately by the caller.
static a_boolean kinds_agree(a_symbol *symbol, a_symbol *candidate) {
  if (routine_kind(symbol->kind)) return routine_kind(candidate->kind);
  if (symbol->kind == sk_function_template) return candidate->kind == sk_function_template;
  return symbol->kind == candidate->kind;
}

// Gives a symbol's entry a record when it has none.
static a_trans_unit_corresp *record_for_symbol(a_symbol *symbol, void **entry, an_il_entry_kind *kind) {
  *entry = il_entry_kind_for_symbol(symbol, kind);
  // The outputs are written even when null is returned, but the entry is then null and must not be
  // used.
  if (*entry == nullptr) return nullptr;
  a_trans_unit_corresp *record = corresp_link(*entry, *kind);
  if (record == nullptr) {
    // A secondary entry should have got its record earlier, so its absence is tolerated only after
    // an error. A primary entry may simply not have been asked about yet and gets its record here.
    if (!is_primary_unit_entry(*entry) && no_error_reported())
      internal_error("find_corresponding_symbol_in_unit: secondary entry without correspondence");
    record = f_set_no_trans_unit_corresp(*kind, *entry);
  }
  return record;
}

static a_boolean is_class_template_instance_tag(a_symbol *symbol) {
  if (symbol->kind != sk_class_or_struct_tag && symbol->kind != sk_union_tag) return false;
  a_type_ptr t = symbol->kind_data.type;
  return t != nullptr && t->kind >= tk_class && t->kind <= tk_union &&
         t->variant.class_struct_union.is_template_instance;
}

// Finds the symbol of the given unit whose entry shares this symbol's record. The symbol itself is
// skipped, so asking for its own unit does not return it. May create a record for the symbol as a
// side effect.
a_symbol *find_corresponding_symbol_in_unit(a_symbol *symbol, a_trans_unit *unit) {
  void *entry;
  an_il_entry_kind kind;
  // Instances have a search of their own; the record is made sure of first, and without an entry
  // there is nothing to find.
  if (is_class_template_instance_tag(symbol)) {
    if (record_for_symbol(symbol, &entry, &kind) == nullptr) return nullptr;
    return find_class_instance_in_unit(symbol, unit);
  }
  a_trans_unit_corresp *record = record_for_symbol(symbol, &entry, &kind);
  if (record == nullptr) return nullptr;
  a_source_correspondence *header = static_cast<a_source_correspondence *>(entry);
  a_boolean member = header->is_class_member;
  a_type_ptr wanted_parent = nullptr;
  if (member) {
    a_type_ptr parent = static_cast<a_type_ptr>(header->parent);
    a_symbol *parent_symbol = parent != nullptr ? parent->source_corresp.symbol : nullptr;
    // A member is found from the outside in. For a member f of class C, the unit's version of C is
    // looked up first, and then only an f whose parent is that very class is accepted. If C has no
    // counterpart, neither has f.
    a_symbol *found = parent_symbol != nullptr ? find_corresponding_symbol_in_unit(parent_symbol, unit) : nullptr;
    if (found == nullptr) return nullptr;
    wanted_parent = found->kind_data.type;
  }
  for (a_symbol *candidate = symbol->header != nullptr ? symbol->header->symbols : nullptr; candidate != nullptr;
       candidate = candidate->next) {
    if (candidate == symbol || !kinds_agree(symbol, candidate)) continue;
    an_il_entry_kind candidate_kind;
    void *candidate_entry = il_entry_kind_for_symbol(candidate, &candidate_kind);
    if (candidate_entry == nullptr || candidate_kind != kind) continue;
    a_source_correspondence *candidate_header = static_cast<a_source_correspondence *>(candidate_entry);
    if (candidate_header->is_class_member != member) continue;
    // For a non-member the parents may be the same pointer or two namespaces with a common record,
    // so a function in one unit's namespace N can match the one in another unit's N.
    if (member ? candidate_header->parent != wanted_parent : candidate_header->parent != header->parent &&
                     !(candidate_header->parent != nullptr && header->parent != nullptr &&
                       corresp_link(candidate_header->parent, iek_namespace) != nullptr &&
                       corresp_link(candidate_header->parent, iek_namespace) ==
                           corresp_link(header->parent, iek_namespace)))
      continue;
    // Agreement in name, kind and parent is not enough, as overloads agree in all of these; the
    // shared record identifies the entity.
    if (corresp_link(candidate_entry, kind) != record) continue;
    if (!symbol_in_trans_unit(candidate, unit)) continue;
    return candidate;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Initialisation.

void clear_builtin_type_table(void) { std::memset(&builtin_table, 0, sizeof builtin_table); }

namespace {
// Every unit's memory lives until the compilation ends: the keys stay unique.
std::unordered_map<const void *, a_source_position> qualified_definitions;
} // namespace

// Noting a variable again replaces its earlier position. The position is copied, so the caller's
// object need not outlive the call.
void note_qualified_variable_definition(a_variable_ptr variable, const a_source_position *position) {
  qualified_definitions[variable] = *position;
}

// Returns null for a variable that was not noted. The pointer leads into the map and stays valid
// while other variables are added, but not after init_trans_corresp clears the map.
const a_source_position *qualified_variable_definition(a_variable_ptr variable) {
  auto found = qualified_definitions.find(variable);
  return found != qualified_definitions.end() ? &found->second : nullptr;
}

void init_trans_corresp(void) {
  clear_builtin_type_table();
  qualified_definitions.clear();
  // The list heads are just dropped, the free list included, so nodes from before this point are
  // not used again.
  corresp_recheck_list = nullptr;
  corresp_recheck_free_list = nullptr;
  pending_template_symbols = nullptr;
  secondary_units_exist = false;
}

void register_trans_corresp_variables(void) {
  static const a_pch_saved_variable saved[] = {{&builtin_table, sizeof builtin_table, false},
                                               {nullptr, 0, false}};
  // The builtin table is registered for saving only if precompiled headers are in use; the three
  // counters below are registered as per-unit variables in any case.
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
  f_register_trans_unit_variable(&in_correspondence_pass, sizeof in_correspondence_pass, 0);
  f_register_trans_unit_variable(&correspondence_established, sizeof correspondence_established, 0);
  f_register_trans_unit_variable(&correspondence_error_count, sizeof correspondence_error_count, 0);
}

void reset_trans_corresp_unit_state(void) {
  in_correspondence_pass = 0;
  correspondence_established = 0;
  correspondence_error_count = 0;
  // Only ever set here, so it stays true for the units that follow, until init_trans_corresp
  // clears it. It is not among the registered per-unit variables, because lookups from every unit
  // depend on it.
  if (!curr_unit_is_primary) secondary_units_exist = true;
}

// The start-up steps of the front end.
void trans_corresp_one_time_init() { register_trans_corresp_variables(); }
// Belongs before the first unit's reset: run later, it would empty the builtin table and forget
// that secondary units exist.
void trans_corresp_init() { init_trans_corresp(); }
void trans_corresp_unit_init() { reset_trans_corresp_unit_state(); }
