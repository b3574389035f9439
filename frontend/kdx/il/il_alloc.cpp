// Making IL entries.
#include "il_alloc.h"

#include <cstring>

#include "error.h"
#include "fe_options.h"
#include "il_scopes.h"

// Allocates the records of an intermediate language in numbered memory regions and gives them
// their starting values. A typed allocator picks the file-scope region, region 1 or the current
// region, and alloc_with_prefix zero-fills the memory and puts a hidden prefix of one to three
// words in front of the record. Kinded records then pass through a setter, which resets the
// matching variant and may allocate a supplement. Shared state is the header template, the flags
// that shape the prefix, and a free list of template arguments. il_alloc_init has to run before
// the first record is made, because it fills the template that headers are copied from.
const a_source_position null_source_position = {0, 0};

// Read by prefix_flag_bits at the moment of allocation. Entries made while it is set carry
// IEP_LOWERED; changing it later does not touch existing entries.
a_boolean il_lowering_active;
// Chooses between the two-word and three-word prefix for file-scope entries. It describes new
// entries only; an existing entry is interpreted through its own flag byte.
a_boolean secondary_unit_prefix_form;
// Copied by value into the header of new records, so a later change to the template affects
// records made afterwards and leaves earlier ones alone.
a_source_correspondence source_corresp_template;
// Optional. While it is null, alloc_routine stores 0 for the section ids.
long (*current_section_for_kind_hook)(int section_kind);

// Singly linked through the next field. The records on it stay in the region they came from and
// are handed out again by alloc_template_arg.
static a_template_arg_ptr template_arg_free_list;

// Records of the kinds that have no record type of their own here.
struct a_small_il_record {
  // Four pointers, so 32 bytes where a pointer has 8. The size table uses this one size for
  // several kinds.
  void *words[4];
};

// Indexed by entry kind, so the order must follow the enumeration exactly; a kind inserted in one
// place and not the other shifts the sizes behind it. Too few initializers still compile and leave
// zeros at the end. Text and string kinds hold 0 because their length differs from entry to entry.
// The sizes leave out the hidden prefix.
const size_t sizeof_il_entry[number_of_il_entry_kinds + 1] = {
    0,                                        // iek_none
    sizeof(a_source_file),                    // iek_source_file
    sizeof(a_constant),                       // iek_constant
    sizeof(a_param_type),                     // iek_param_type
    sizeof(a_routine_type_supplement),        // iek_routine_type_supplement
    sizeof(a_derived_type_link),              // iek_derived_type
    sizeof(a_type),                           // iek_type
    sizeof(a_variable),                       // iek_variable
    sizeof(a_field),                          // iek_field
    sizeof(an_exception_specification),       // iek_exception_specification
    sizeof(an_exception_spec_type),           // iek_exception_spec_type
    sizeof(a_routine),                        // iek_routine
    sizeof(a_label),                          // iek_label
    sizeof(an_expr_node),                     // iek_expr_node
    sizeof(a_for_loop_supplement),            // iek_for_loop_supplement
    sizeof(a_switch_clause),                  // iek_switch_clause
    sizeof(a_handler),                        // iek_handler
    sizeof(a_try_supplement),                 // iek_try_supplement
    sizeof(a_try_except_supplement),          // iek_try_except_supplement
    sizeof(a_block_supplement),               // iek_block_supplement
    sizeof(a_statement),                      // iek_statement
    sizeof(an_object_lifetime),               // iek_object_lifetime
    sizeof(an_il_scope),                      // iek_scope
    0,                                        // iek_name_text
    0,                                        // iek_string_bytes
    0,                                        // iek_text
    2 * sizeof(a_float_value),                // iek_complex_value
    sizeof(a_namespace),                      // iek_namespace
    sizeof(a_using_decl),                     // iek_using_decl
    sizeof(a_dynamic_init),                   // iek_dynamic_init
    sizeof(a_local_static_init),              // iek_local_static_init
    sizeof(a_vla_dimension),                  // iek_vla_dimension
    sizeof(a_small_il_record),                // iek_virtual_override
    sizeof(a_base_class_path_entry),          // iek_base_class_path_entry
    sizeof(a_base_class_path),                // iek_base_class_path
    sizeof(a_base_class),                     // iek_base_class
    sizeof(a_small_il_record),                // iek_type_ref_8
    sizeof(a_small_il_record),                // iek_routine_ref_8
    sizeof(a_class_type_supplement),          // iek_class_type_supplement
    sizeof(a_small_il_record),                // iek_type_pair
    sizeof(a_ctor_init),                      // iek_ctor_init
    sizeof(an_asm_entry),                     // iek_asm_entry
    sizeof(a_template_arg),                   // iek_template_arg
    sizeof(a_new_supplement),                 // iek_new_supplement
    sizeof(a_delete_supplement),              // iek_delete_supplement
    sizeof(a_condition_supplement),           // iek_condition_supplement
    sizeof(a_small_il_record),                // iek_routine_locals
    sizeof(a_pragma),                         // iek_pragma
    sizeof(a_template),                       // iek_template
    sizeof(a_case_entry),                     // iek_switch_case_entry
    sizeof(a_small_il_record),                // iek_template_param_list
    sizeof(a_template_param),                 // iek_template_param
    sizeof(an_attribute),                     // iek_attribute
    sizeof(an_attribute_arg),                 // iek_attribute_arg
    sizeof(a_small_il_record),                // iek_source_file_ref
    sizeof(a_routine_region_reference),       // iek_routine_region_reference
    9999};

// ---------------------------------------------------------------------------
// The hidden prefix: one pointer-sized word each, in front of the entry.

typedef uintptr_t a_prefix_word;
// The prefix is counted in these words, so a file-scope entry of a secondary unit has 24 bytes in
// front of it where a pointer has 8.
const size_t prefix_word_size = sizeof(a_prefix_word);

// Valid for entries that came from alloc_with_prefix, since the flag word is present in all three
// prefix forms. Text copied into region 0 has no prefix, and calling this on it would reach into
// memory in front of the block.
a_byte &il_entry_prefix_flags(const void *entry) {
  // The flag byte is the lowest byte of the flag word just before the entry.
  a_prefix_word *word = reinterpret_cast<a_prefix_word *>(const_cast<void *>(entry)) - 1;
  // This is the byte at the lowest address of the word. Reads and writes both go through this
  // function, so they agree whatever the byte order.
  return *reinterpret_cast<a_byte *>(word);
}

// The second word back exists only in the file-scope forms. Check IEP_FILE_SCOPE first: on an
// entry with the one-word prefix this address lies before the allocated block.
void *&il_entry_orphan_link(const void *entry) {
  a_prefix_word *word = reinterpret_cast<a_prefix_word *>(const_cast<void *>(entry)) - 2;
  return *reinterpret_cast<void **>(word);
}

// The third word back exists only when both IEP_FILE_SCOPE and IEP_SECONDARY_UNIT are set. The
// secondary bit alone is not enough, because entries in other regions can carry it with a one-word
// prefix.
void *&il_entry_canonical_copy(const void *entry) {
  a_prefix_word *word = reinterpret_cast<a_prefix_word *>(const_cast<void *>(entry)) - 3;
  return *reinterpret_cast<void **>(word);
}

// Affects entries allocated from now on. Since alloc_file_scope_il_entry combines this flag with
// file_scope_region_number, the two should be switched together when the unit changes.
void set_entry_prefix_layout(a_boolean secondary_unit_is_current) {
  secondary_unit_prefix_form = secondary_unit_is_current;
}

// The first two bits tell later readers which prefix words exist, so they must match the word
// count chosen in alloc_with_prefix.
static a_byte prefix_flag_bits(a_boolean file_scope, a_boolean secondary) {
  a_byte flags = 0;
  if (file_scope) flags |= IEP_FILE_SCOPE;
  if (secondary) flags |= IEP_SECONDARY_UNIT;
  if (il_lowering_active) flags |= IEP_LOWERED;
  return flags;
}

// Allocates size bytes plus a prefix in a region; the record is zero-filled.
static void *alloc_with_prefix(a_region_number region, size_t size, a_boolean file_scope_form,
                               a_boolean secondary) {
  // Three words for file scope in a secondary unit, two for other file-scope entries, one
  // elsewhere. With three words p[0] is the canonical copy, p[1] the orphan link and p[2] the
  // flags; with two the canonical word is missing. The flag word is last in each form, so it can
  // be found from the entry without knowing the form.
  size_t words = file_scope_form ? (secondary ? 3 : 2) : 1;
  a_prefix_word *p =
      static_cast<a_prefix_word *>(alloc_in_region(region, words * prefix_word_size + size));
  // Clears the prefix as well, so the links start out null. Many allocators below set just their
  // nonzero fields and depend on this.
  std::memset(p, 0, words * prefix_word_size + size);
  // Callers get the address behind the prefix. The start of the block is not kept anywhere else;
  // it can be worked out from the flag byte.
  void *entry = p + words;
  // Must come after the memset, which would wipe the flags.
  il_entry_prefix_flags(entry) = prefix_flag_bits(file_scope_form, secondary);
  return entry;
}

void *alloc_file_scope_il_entry(size_t size) {
  return alloc_with_prefix(file_scope_region_number, size, true, secondary_unit_prefix_form);
}

// For data without a record type of its own, such as text and the value pair of a complex
// constant. It still receives the file-scope prefix.
void *alloc_file_scope_il_memory(size_t size) { return alloc_file_scope_il_entry(size); }

// Uses the two-word form even while secondary_unit_prefix_form is set, so these entries have no
// canonical copy word.
void *alloc_il_entry_in_region_one(size_t size) { return alloc_with_prefix(1, size, true, false); }

// Derives the prefix form from the region passed in instead of the current unit: region 1 gives
// two words, another region three.
void *alloc_in_unit_file_scope(size_t size, a_region_number unit_region) {
  return alloc_with_prefix(unit_region, size, true, unit_region != 1);
}

// When the current region is the file-scope one, the entry must get the file-scope prefix, or its
// orphan link would have no room. Otherwise it gets one word, though the secondary-unit bit is
// still recorded in the flags.
void *alloc_in_current_region(size_t size) {
  if (curr_il_region_number == file_scope_region_number) return alloc_file_scope_il_entry(size);
  return alloc_with_prefix(curr_il_region_number, size, false, secondary_unit_prefix_form);
}

// Places a record beside its owner by reading the owner's flag byte; the region number itself is
// not stored. The owner must therefore be null or a prefixed entry.
void *alloc_in_owner_region(const void *owner, size_t size) {
  if (owner == nullptr) return alloc_file_scope_il_entry(size);
  a_byte flags = il_entry_prefix_flags(owner);
  // A local owner is assumed to belong to the current region, so that region must still be current
  // when something is attached to it.
  if (!(flags & IEP_FILE_SCOPE)) return alloc_in_current_region(size);
  if (!(flags & IEP_SECONDARY_UNIT)) return alloc_il_entry_in_region_one(size);
  // An owner of a secondary unit: that unit's file-scope region is the current one
  // while the unit is compiled.
  return alloc_file_scope_il_entry(size);
}

// Length excludes the terminator: for "abc" with length 3, four bytes are allocated and copy[3] is
// set to zero. Bytes are copied by count, so embedded zeros survive.
char *copy_text_to_region(a_region_number region, const char *text, size_t length) {
  char *copy;
  if (region == 0) {
    // Region 0 text goes straight to alloc_in_region and has no prefix, so the prefix accessors
    // must not be used on it.
    copy = static_cast<char *>(alloc_in_region(0, length + 1));
  } else if (region == file_scope_region_number) {
    copy = static_cast<char *>(alloc_file_scope_il_memory(length + 1));
  } else {
    assertion_failed(__FILE__, __LINE__, "copy_string_to_region",
                     "copy_string_to_region: bad region");
  }
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Measures with strlen, so the text must not be null and copying stops at its first zero byte.
char *copy_string_to_region(a_region_number region, const char *text) {
  return copy_text_to_region(region, text, std::strlen(text));
}

// ---------------------------------------------------------------------------
// Headers.

a_source_correspondence_ptr source_corresp_of_il_entry(void *entry, an_il_entry_kind kind) {
  switch (kind) {
  case iek_constant:
  case iek_type:
  case iek_variable:
  case iek_field:
  case iek_routine:
  case iek_label:
  case iek_namespace:
  case iek_asm_entry:
  case iek_template:
  case iek_template_param:
    return static_cast<a_source_correspondence_ptr>(entry);
  default:
    return nullptr;
  }
}

// A partial reset: fields not named here, such as decl_position, referenced and is_local, keep
// their values. To start from defaults, assign source_corresp_template instead.
void clear_source_corresp(a_source_correspondence_ptr header) {
  header->symbol = nullptr;
  header->name = nullptr;
  header->source_name = nullptr;
  header->parent = nullptr;
  header->is_class_member = 0;
  header->access = 0;
  header->keyword_as_identifier = 0;
}

// ---------------------------------------------------------------------------
// Records.

a_constant_ptr alloc_constant(a_constant_kind kind) {
  a_constant_ptr c = static_cast<a_constant_ptr>(alloc_in_current_region(sizeof(a_constant)));
  clear_constant(c, kind);
  return c;
}

// Switches the current region for the duration of one alloc_constant call, so the constant also
// gets the file-scope prefix. The saved region must be restored before returning, or later
// allocations would land in file scope.
a_constant_ptr alloc_file_scope_constant(a_constant_kind kind) {
  a_region_number saved;
  switch_to_file_scope_region(&saved);
  a_constant_ptr c = alloc_constant(kind);
  restore_region(saved);
  return c;
}

// Also works on a constant already in use. The header is assigned after the memset, which would
// erase it, and the kind is set last because its setter fills the variant.
void clear_constant(a_constant_ptr constant, a_constant_kind kind) {
  std::memset(static_cast<void *>(constant), 0, sizeof *constant);
  constant->source_corresp = source_corresp_template;
  set_constant_kind(constant, kind);
}

// Parameter types live at file scope even when made inside a function, as do the types from
// alloc_type.
a_param_type_ptr alloc_param_type(a_type_ptr type) {
  a_param_type_ptr p =
      static_cast<a_param_type_ptr>(alloc_file_scope_il_entry(sizeof(a_param_type)));
  p->type = type;
  return p;
}

// Rewrites the whole record but not the prefix in front of it. Alignment is set before
// set_type_kind so that the setter can still override it.
void init_type(a_type_ptr type, a_type_kind kind) {
  std::memset(static_cast<void *>(type), 0, sizeof *type);
  type->source_corresp = source_corresp_template;
  type->alignment = 1;
  set_type_kind(type, kind);
}

a_type_ptr alloc_type(a_type_kind kind) {
  a_type_ptr t = static_cast<a_type_ptr>(alloc_file_scope_il_entry(sizeof(a_type)));
  init_type(t, kind);
  return t;
}

// The nonzero defaults must follow the memset; both numbers start at -1 because zero-filling would
// leave them at 0.
void init_variable(a_variable_ptr variable, a_storage_class storage_class) {
  std::memset(static_cast<void *>(variable), 0, sizeof *variable);
  variable->source_corresp = source_corresp_template;
  variable->storage_class = storage_class;
  variable->second_storage_byte = 3;
  variable->position = null_source_position;
  variable->core_number = -1;
  variable->lowering_index = -1;
}

a_variable_ptr alloc_variable(a_storage_class storage_class) {
  void *memory;
  // These storage classes go to file scope even when the declaration is inside a function. A
  // variable of another class goes to the current region.
  if (storage_class == sc_extern || storage_class == sc_static ||
      storage_class == sc_unspecified)
    memory = alloc_file_scope_il_entry(sizeof(a_variable));
  else
    memory = alloc_in_current_region(sizeof(a_variable));
  a_variable_ptr v = static_cast<a_variable_ptr>(memory);
  init_variable(v, storage_class);
  return v;
}

// No memset is needed, because the allocator has already cleared the record; only the header and
// position are filled in.
a_field_ptr alloc_field(void) {
  a_field_ptr f = static_cast<a_field_ptr>(alloc_file_scope_il_entry(sizeof(a_field)));
  f->source_corresp = source_corresp_template;
  f->position = null_source_position;
  return f;
}

a_routine_ptr alloc_routine(void) {
  a_routine_ptr r = static_cast<a_routine_ptr>(alloc_file_scope_il_entry(sizeof(a_routine)));
  r->source_corresp = source_corresp_template;
  r->storage_class = sc_unspecified;
  r->special_kind = 0;
  r->definition_position = null_source_position;
  r->body_start_position = null_source_position;
  r->body_end_position = null_source_position;
  // Asks the hook about section kinds 0 to 3 at the time the routine is made; a later change of
  // section does not update the stored ids.
  for (int kind = 0; kind < 4; kind++)
    r->section_ids[kind] = current_section_for_kind_hook ? current_section_for_kind_hook(kind) : 0;
  r->core_number = -1;
  return r;
}

a_label_ptr alloc_label(void) {
  a_label_ptr l = static_cast<a_label_ptr>(alloc_in_current_region(sizeof(a_label)));
  l->source_corresp = source_corresp_template;
  // Has to follow the header copy, which would overwrite the bit.
  l->source_corresp.is_local = 1;
  l->label_flags = 0x01;
  return l;
}

// Can be applied to a node already in use, whose prefix and region stay as they are. Since flags3
// is read here, the node must hold initialized memory.
void init_expr_node(an_expr_node_ptr node, an_expr_node_kind kind) {
  node->type = nullptr;
  node->next = nullptr;
  node->flags1 = ENF1_INITIAL;
  node->flags2 = 0;
  // Keeps the top bit and drops the rest: 0x85 becomes 0x80, and a fresh node stays 0.
  node->flags3 &= 0x80;
  node->extra_word = 0;
  set_expr_node_kind(node, kind);
}

an_expr_node_ptr alloc_expr_node(an_expr_node_kind kind) {
  an_expr_node_ptr n =
      static_cast<an_expr_node_ptr>(alloc_in_current_region(sizeof(an_expr_node)));
  init_expr_node(n, kind);
  return n;
}

a_statement_ptr alloc_statement(a_statement_kind kind) {
  a_statement_ptr s = static_cast<a_statement_ptr>(alloc_in_current_region(sizeof(a_statement)));
  s->position = null_source_position;
  set_statement_kind(s, kind);
  return s;
}

// The routine must be null unless the kind is sck_function; set_scope_kind asserts this. The depth
// starts at -1 instead of the zero the allocator leaves.
an_il_scope_ptr alloc_scope(an_il_scope_kind kind, unsigned long number, a_routine_ptr routine) {
  an_il_scope_ptr s = static_cast<an_il_scope_ptr>(alloc_in_current_region(sizeof(an_il_scope)));
  s->number = number;
  s->scope_stack_depth = -1;
  set_scope_kind(s, kind, routine);
  return s;
}

a_namespace_ptr alloc_namespace(a_byte kind) {
  a_namespace_ptr n = static_cast<a_namespace_ptr>(alloc_file_scope_il_entry(sizeof(a_namespace)));
  n->source_corresp = source_corresp_template;
  n->kind = kind;
  return n;
}

a_template_ptr alloc_template(void) {
  a_template_ptr t = static_cast<a_template_ptr>(alloc_file_scope_il_entry(sizeof(a_template)));
  t->source_corresp = source_corresp_template;
  return t;
}

a_template_param_ptr alloc_il_template_param(void) {
  a_template_param_ptr t =
      static_cast<a_template_param_ptr>(alloc_file_scope_il_entry(sizeof(a_template_param)));
  t->source_corresp = source_corresp_template;
  return t;
}

an_asm_entry_ptr alloc_asm_entry(void) {
  an_asm_entry_ptr a = static_cast<an_asm_entry_ptr>(alloc_in_current_region(sizeof(an_asm_entry)));
  a->source_corresp = source_corresp_template;
  a->next = nullptr;
  a->text = nullptr;
  a->position = null_source_position;
  a->operands[0] = a->operands[1] = nullptr;
  a->naked = false;
  return a;
}

// Clears the record first because set_dynamic_init_kind resets just a few variant fields by
// itself.
void init_dynamic_init(a_dynamic_init_ptr init, a_dynamic_init_kind kind) {
  std::memset(static_cast<void *>(init), 0, sizeof *init);
  set_dynamic_init_kind(init, kind);
}

a_dynamic_init_ptr alloc_dynamic_init(a_dynamic_init_kind kind) {
  a_dynamic_init_ptr d =
      static_cast<a_dynamic_init_ptr>(alloc_in_current_region(sizeof(a_dynamic_init)));
  init_dynamic_init(d, kind);
  return d;
}

an_object_lifetime_ptr alloc_object_lifetime(an_object_lifetime_kind kind) {
  an_object_lifetime_ptr l = nullptr;
  // Dissolved lifetimes of the current region's scope are reused.
  an_il_scope_ptr owner = curr_il_region_number == file_scope_region_number ? curr_file_scope
                                                                            : curr_routine_scope();
  if (owner != nullptr && owner->free_lifetimes != nullptr) {
    l = owner->free_lifetimes;
    // The list is linked through next_sibling, which must be read before the memset below clears
    // it.
    owner->free_lifetimes = l->next_sibling;
  } else {
    l = static_cast<an_object_lifetime_ptr>(alloc_in_current_region(sizeof(an_object_lifetime)));
  }
  // Needed for reused records, which still hold their former contents. The prefix lies in front of
  // the record and is untouched.
  std::memset(static_cast<void *>(l), 0, sizeof *l);
  l->kind = kind;
  return l;
}

// Accepts kinds 0 to 2. Freed arguments are reused before new memory is taken.
a_template_arg_ptr alloc_template_arg(a_byte kind) {
  if (kind > 2) assertion_failed(__FILE__, __LINE__, "alloc_template_arg", "bad kind");
  a_template_arg_ptr a;
  if (template_arg_free_list != nullptr) {
    a = template_arg_free_list;
    template_arg_free_list = a->next;
  } else {
    a = static_cast<a_template_arg_ptr>(alloc_file_scope_il_entry(sizeof(a_template_arg)));
  }
  // A reused record is not cleared as a whole; its old link, kind and pointer are replaced here. A
  // field added to the type would need its own reset.
  a->next = nullptr;
  a->kind = kind;
  a->variant.ptr = nullptr;
  return a;
}

// Pushes the records one at a time, so they come back in reverse: freeing A, B, C puts C on top
// and the next allocation returns C. Nothing else may still point into the list. The null result
// lets a caller clear its own pointer in the same statement, and a null list is accepted.
a_template_arg_ptr free_template_arg_list(a_template_arg_ptr list) {
  while (list != nullptr) {
    // Read before the link is redirected to the free list, or the rest of the list would be lost.
    a_template_arg_ptr next = list->next;
    list->next = template_arg_free_list;
    template_arg_free_list = list;
    list = next;
  }
  return nullptr;
}

// Kinds run from 1 to 6, so the 0 of a freshly cleared record is not accepted as a kind.
an_attribute_arg_ptr alloc_ms_attribute_arg(a_byte kind) {
  if (kind < 1 || kind > 6)
    assertion_failed(__FILE__, __LINE__, "alloc_ms_attribute_arg",
                     "alloc_ms_attribute_arg: bad kind");
  an_attribute_arg_ptr a =
      static_cast<an_attribute_arg_ptr>(alloc_file_scope_il_entry(sizeof(an_attribute_arg)));
  a->kind = kind;
  return a;
}

a_ctor_init_ptr alloc_ctor_init(a_byte kind) {
  if (kind > 2) assertion_failed(__FILE__, __LINE__, "alloc_ctor_init", "alloc_ctor_init: bad kind");
  a_ctor_init_ptr c = static_cast<a_ctor_init_ptr>(alloc_in_current_region(sizeof(a_ctor_init)));
  std::memset(static_cast<void *>(c), 0, sizeof *c);
  c->kind = kind;
  c->position = null_source_position;
  return c;
}

// Pragma kinds that are recorded in the IL, as ids of the pragma table.
const a_byte il_pragma_kinds[] = {
#include "il_pragma_kinds.inc"
};

// Computed from the array, so it follows the included list without a separate count to maintain.
const int number_of_il_pragma_kinds = sizeof il_pragma_kinds / sizeof il_pragma_kinds[0];

static a_boolean is_il_pragma_kind(a_byte kind) {
  for (a_byte k : il_pragma_kinds)
    if (k == kind) return true;
  return false;
}

a_pragma_ptr alloc_pragma(a_byte pragma_kind, const void *owner) {
  if (!is_il_pragma_kind(pragma_kind))
    assertion_failed(__FILE__, __LINE__, "alloc_pragma", "alloc_pragma: bad pragma kind");
  a_pragma_ptr p = static_cast<a_pragma_ptr>(alloc_in_owner_region(owner, sizeof(a_pragma)));
  p->kind = pragma_kind;
  p->position = null_source_position;
  return p;
}

// Allocated by the owner's flags, so a link for a file-scope type does not end up in a function's
// region.
a_derived_type_link_ptr alloc_derived_type_link(a_derivation_kind kind, a_type_ptr owner) {
  a_derived_type_link_ptr l = static_cast<a_derived_type_link_ptr>(
      alloc_in_owner_region(owner, sizeof(a_derived_type_link)));
  l->kind = kind;
  return l;
}

a_local_static_init_ptr alloc_local_static_init(void) {
  return static_cast<a_local_static_init_ptr>(alloc_in_current_region(sizeof(a_local_static_init)));
}

a_vla_dimension_ptr alloc_vla_dimension(void) {
  a_vla_dimension_ptr d =
      static_cast<a_vla_dimension_ptr>(alloc_in_current_region(sizeof(a_vla_dimension)));
  d->position = null_source_position;
  return d;
}

a_routine_region_reference_ptr alloc_routine_region_reference(void) {
  return static_cast<a_routine_region_reference_ptr>(
      alloc_in_current_region(sizeof(a_routine_region_reference)));
}

// Goes to region 1 whichever unit or region is current.
a_source_file_ptr alloc_source_file(void) {
  return static_cast<a_source_file_ptr>(alloc_il_entry_in_region_one(sizeof(a_source_file)));
}

a_switch_clause_ptr alloc_switch_clause(void) {
  return static_cast<a_switch_clause_ptr>(alloc_in_current_region(sizeof(a_switch_clause)));
}

a_case_entry_ptr alloc_case_entry(void) {
  a_case_entry_ptr c = static_cast<a_case_entry_ptr>(alloc_in_current_region(sizeof(a_case_entry)));
  c->position = null_source_position;
  c->value_end_position = null_source_position;
  return c;
}

void *alloc_pair_record(void) { return alloc_file_scope_il_entry(2 * sizeof(unsigned long)); }
void *alloc_pointer_pair(void) { return alloc_file_scope_il_entry(2 * sizeof(void *)); }
// One pointer and one long: 16 bytes where both have 8, but 12 where long has 4.
void *alloc_flag_link(void) { return alloc_file_scope_il_entry(sizeof(void *) + sizeof(long)); }

// ---------------------------------------------------------------------------
// Kind setters.

void set_constant_kind(a_constant_ptr c, a_constant_kind kind) {
  if (kind > ck_last)
    assertion_failed(__FILE__, __LINE__, "set_constant_kind", "set_constant_kind: bad kind");
  c->kind = kind;
  std::memset(&c->variant, 0, sizeof c->variant);
  switch (kind) {
  case ck_string:
    c->variant.string.core_number = -1;
    break;
  case ck_complex:
    // The value pair is allocated at file scope even for a constant in a function's region.
    // Setting this kind again allocates a new pair and drops the pointer to the old one.
    c->variant.complex_value =
        static_cast<a_float_value *>(alloc_file_scope_il_memory(2 * sizeof(a_float_value)));
    break;
  case ck_address:
    c->variant.address.kind = abk_variable;
    break;
  default:
    break;
  }
}

// Requires a constant already set to ck_template_param, so set_constant_kind has to come first.
void set_template_param_constant_kind(a_constant_ptr c, a_byte kind) {
  if (c->kind != ck_template_param)
    assertion_failed(__FILE__, __LINE__, "set_template_param_constant_kind",
                     "set_template_param_constant_kind: not ck_template_param");
  if (kind > 9)
    assertion_failed(__FILE__, __LINE__, "set_template_param_constant_kind",
                     "set_template_param_constant_kind: bad kind");
  c->variant.templ_param.kind = kind;
  // Kinds 0 and 6 to 9 reset the first two words, and kind 3 resets the third. Kinds 1, 2, 4 and 5
  // leave the words alone, so old values remain when a used constant changes kind.
  if (kind == 0 || kind >= 6) {
    c->variant.templ_param.words[0] = nullptr;
    c->variant.templ_param.words[1] = nullptr;
  }
  if (kind == 3) c->variant.templ_param.words[2] = nullptr;
}

// Size and alignment keep their values except for tk_typeref. Supplements come from file scope,
// like the types of alloc_type, and repeating a call allocates a fresh one.
void set_type_kind(a_type_ptr t, a_type_kind kind) {
  if (kind > tk_last)
    assertion_failed(__FILE__, __LINE__, "set_type_kind", "set_type_kind: bad type kind");
  t->kind = kind;
  std::memset(&t->variant, 0, sizeof t->variant);
  // These kinds start out incomplete; for example, tk_integer gets 0 here and tk_struct gets 1.
  t->incomplete = kind == tk_void || kind == tk_array || kind == tk_class || kind == tk_struct ||
                  kind == tk_union;
  switch (kind) {
  case tk_integer:
    t->variant.integer.int_kind = ik_int;
    break;
  case tk_routine: {
    a_routine_type_supplement_ptr s = static_cast<a_routine_type_supplement_ptr>(
        alloc_file_scope_il_entry(sizeof(a_routine_type_supplement)));
    // Set explicitly, as the cleared supplement would otherwise hold 0 in both.
    s->first_short = -1;
    s->min_arg_count = -1;
    s->linkage = language_mode == lm_cplusplus ? nlk_cpp : nlk_c;
    t->variant.routine.extra_info = s;
    break;
  }
  case tk_class:
  case tk_struct:
  case tk_union:
    // In other language modes extra_info stays null from the memset above, so code reading it must
    // allow for that.
    if (language_mode == lm_cplusplus) {
      a_class_type_supplement_ptr s = static_cast<a_class_type_supplement_ptr>(
          alloc_file_scope_il_entry(sizeof(a_class_type_supplement)));
      s->type_kind = kind;
      s->one_word = 1;
      t->variant.class_struct_union.extra_info = s;
    }
    break;
  case tk_typeref:
    t->size = 0;
    t->alignment = 1;
    break;
  case tk_template_param:
    t->variant.template_param.extra_info = static_cast<a_template_param_type_supplement_ptr>(
        alloc_file_scope_il_entry(sizeof(a_template_param_type_supplement)));
    break;
  default:
    break;
  }
}

void set_dynamic_init_kind(a_dynamic_init_ptr d, a_dynamic_init_kind kind) {
  if (kind > dik_bitwise_copy)
    assertion_failed(__FILE__, __LINE__, "set_dynamic_init_kind", "set_dynamic_init_kind: bad kind");
  d->kind = kind;
  // A range test, so it depends on the order of the enumerators between these two; a kind added
  // between them is included automatically.
  if (kind >= dik_constant && kind <= dik_nonconstant_constant) d->variant.constructor.constructor = nullptr;
  if (kind == dik_constructor) {
    d->variant.constructor.args = nullptr;
    // Clears the low three bits and keeps the others: 0x0F becomes 0x08.
    d->construction_flags &= ~0x07;
  }
}

void set_routine_special_kind(a_routine_ptr r, a_byte kind) {
  if (kind > 4)
    assertion_failed(__FILE__, __LINE__, "set_routine_special_kind",
                     "set_routine_special_kind: bad kind");
  r->special_kind = kind;
  // Other kinds leave operator_kind as it was.
  if (kind == 4) r->operator_kind = 0;
}

// Resets the fields that belong to the new kind, not the whole variant. For a kind that reaches
// the default case, whatever the variant held before remains.
void set_expr_node_kind(an_expr_node_ptr n, an_expr_node_kind kind) {
  if (kind > enk_last)
    assertion_failed(__FILE__, __LINE__, "set_expr_node_kind", "set_expr_node_kind: bad kind");
  n->kind = kind;
  switch (kind) {
  case enk_operation:
    n->variant.operation.kind = eok_none;
    n->variant.operation.flags = 0;
    // Only the top bit survives a change of operation, as with flags3 in init_expr_node.
    n->variant.operation.flags2 &= 0x80;
    n->variant.operation.operands = nullptr;
    break;
  case enk_dynamic_init:
    n->variant.dynamic_init.flags &= ~0x03;
    n->variant.dynamic_init.dynamic_init = nullptr;
    break;
  case enk_new: {
    a_new_supplement_ptr s =
        static_cast<a_new_supplement_ptr>(alloc_in_current_region(sizeof(a_new_supplement)));
    *s = a_new_supplement();
    // Comes after the assignment of a value-initialized supplement, which would overwrite it. The
    // supplement lies in the current region, like a node from alloc_expr_node.
    s->flags = 1;
    n->variant.new_supplement = s;
    break;
  }
  case enk_delete:
    n->variant.delete_supplement =
        static_cast<a_delete_supplement_ptr>(alloc_in_current_region(sizeof(a_delete_supplement)));
    *n->variant.delete_supplement = a_delete_supplement();
    break;
  case enk_condition:
    n->variant.condition_supplement = static_cast<a_condition_supplement_ptr>(
        alloc_in_current_region(sizeof(a_condition_supplement)));
    *n->variant.condition_supplement = a_condition_supplement();
    break;
  case enk_object_lifetime:
  case enk_typeid:
    n->variant.raw.word1 = nullptr;
    n->variant.raw.word2 = nullptr;
    break;
  case enk_sizeof:
    n->variant.sizeof_info.is_type = 1;
    n->variant.sizeof_info.operand.type = nullptr;
    break;
  case enk_builtin_operation:
    n->variant.builtin_operation.kind = bok_none;
    n->variant.builtin_operation.operands = nullptr;
    break;
  case enk_constant:
  case enk_variable:
  case enk_variable_address:
  case enk_field:
  case enk_14:
  case enk_routine_address:
  case enk_type_operand:
    n->variant.raw.word1 = nullptr;
    break;
  default:
    break;
  }
}

// Clears expr for all kinds but leaves the position alone. Supplements come from the current
// region, so that should be the region of the statement when an existing one is changed.
void set_statement_kind(a_statement_ptr s, a_statement_kind kind) {
  if (kind > stmk_last)
    assertion_failed(__FILE__, __LINE__, "set_statement_kind", "set_statement_kind: bad kind");
  s->kind = kind;
  s->expr = nullptr;
  switch (kind) {
  case stmk_if:
  case stmk_goto:
  case stmk_label:
  case stmk_switch:
    s->variant.raw.word1 = nullptr;
    s->variant.raw.word2 = nullptr;
    break;
  case stmk_block: {
    s->variant.block.statements = nullptr;
    a_block_supplement_ptr b =
        static_cast<a_block_supplement_ptr>(alloc_in_current_region(sizeof(a_block_supplement)));
    // The remaining supplement fields rely on the allocator's zero fill.
    b->end_reachable = 1;
    s->variant.block.extra_info = b;
    break;
  }
  case stmk_for:
    s->variant.for_loop.body = nullptr;
    s->variant.for_loop.extra_info = static_cast<a_for_loop_supplement_ptr>(
        alloc_in_current_region(sizeof(a_for_loop_supplement)));
    break;
  case stmk_try_block:
    s->variant.try_block.extra_info =
        static_cast<a_try_supplement_ptr>(alloc_in_current_region(sizeof(a_try_supplement)));
    break;
  case stmk_ms_try:
    s->variant.ms_try.extra_info = static_cast<a_try_except_supplement_ptr>(
        alloc_in_current_region(sizeof(a_try_except_supplement)));
    break;
  case stmk_decl:
    s->variant.decl.flags = 0;
    s->variant.decl.variable = nullptr;
    break;
  case stmk_expr:
  case stmk_empty:
    break;
  default:
    s->variant.raw.word1 = nullptr;
    break;
  }
}

void set_scope_kind(an_il_scope_ptr s, an_il_scope_kind kind, a_routine_ptr routine) {
  // The switch only validates the kind; the checks run before the scope is modified.
  switch (kind) {
  case sck_file:
  case sck_func_prototype:
  case sck_block:
  case sck_namespace:
  case sck_class:
  case sck_condition:
  case sck_function:
    break;
  default:
    assertion_failed(__FILE__, __LINE__, "set_scope_kind", "set_scope_kind: bad scope kind");
  }
  if (routine != nullptr && kind != sck_function)
    assertion_failed(__FILE__, __LINE__, "set_scope_kind", "set_scope_kind: assoc_routine is non-NULL");
  s->kind = kind;
  // For other kinds the function fields and the associated routine are left untouched, so a reused
  // scope keeps its old values there. A function scope may have a null routine.
  if (kind == sck_function) {
    s->assoc.routine = routine;
    s->parameters = nullptr;
    s->ctor_inits = nullptr;
    s->function_static_lifetime = nullptr;
    s->this_parameter = nullptr;
    s->function_word2 = 0;
  }
}

// Resets the template, the free list and the prefix form; il_lowering_active and the section hook
// are left as they are. A call to set_entry_prefix_layout has to come after this one, or its
// setting is lost.
void il_alloc_init(void) {
  std::memset(static_cast<void *>(&source_corresp_template), 0, sizeof source_corresp_template);
  source_corresp_template.decl_position = null_source_position;
  source_corresp_template.referenced = 1;
  // Forgets the recycled arguments without releasing them, so no record from before this call is
  // handed out again.
  template_arg_free_list = nullptr;
  secondary_unit_prefix_form = false;
}
