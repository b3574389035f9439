// The debug-information generator's records, shared by the entry maker and the file writer.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "il.h"

// DWARF tags, attributes and forms the entries use.
enum {
  DW_TAG_array_type = 0x01, DW_TAG_class_type = 0x02, DW_TAG_enumeration_type = 0x04,
  DW_TAG_formal_parameter = 0x05, DW_TAG_label = 0x0A, DW_TAG_lexical_block = 0x0B,
  DW_TAG_member = 0x0D, DW_TAG_pointer_type = 0x0F, DW_TAG_reference_type = 0x10,
  DW_TAG_compile_unit = 0x11, DW_TAG_structure_type = 0x13, DW_TAG_subroutine_type = 0x15,
  DW_TAG_typedef = 0x16, DW_TAG_union_type = 0x17, DW_TAG_unspecified_parameters = 0x18,
  DW_TAG_inheritance = 0x1C, DW_TAG_ptr_to_member_type = 0x1F, DW_TAG_subrange_type = 0x21,
  DW_TAG_access_declaration = 0x23, DW_TAG_base_type = 0x24, DW_TAG_const_type = 0x26,
  DW_TAG_enumerator = 0x28, DW_TAG_subprogram = 0x2E, DW_TAG_template_type_param = 0x2F,
  DW_TAG_template_value_param = 0x30, DW_TAG_variable = 0x34, DW_TAG_volatile_type = 0x35,
  DW_TAG_restrict_type = 0x37,
};
enum {
  DW_AT_name = 0x03, DW_AT_byte_size = 0x0B, DW_AT_bit_offset = 0x0C, DW_AT_bit_size = 0x0D,
  DW_AT_language = 0x13, DW_AT_comp_dir = 0x1B, DW_AT_const_value = 0x1C,
  DW_AT_containing_type = 0x1D, DW_AT_inline = 0x20, DW_AT_producer = 0x25,
  DW_AT_accessibility = 0x32, DW_AT_address_class = 0x33, DW_AT_artificial = 0x34,
  DW_AT_count = 0x37, DW_AT_data_member_location = 0x38, DW_AT_decl_file = 0x3A,
  DW_AT_decl_line = 0x3B, DW_AT_declaration = 0x3C, DW_AT_external = 0x3F,
  DW_AT_specification = 0x47, DW_AT_type = 0x49, DW_AT_use_location = 0x4A,
  DW_AT_virtuality = 0x4C, DW_AT_vtable_elem_location = 0x4D, DW_AT_use_UTF8 = 0x53,
  DW_AT_symbol_id = 0x7F, DW_AT_MIPS_linkage_name = 0x2007, DW_AT_GNU_vector = 0x2107,
};
enum {
  DW_FORM_data2 = 0x05, DW_FORM_data4 = 0x06, DW_FORM_data8 = 0x07, DW_FORM_string = 0x08,
  DW_FORM_block1 = 0x0A, DW_FORM_data1 = 0x0B, DW_FORM_flag = 0x0C, DW_FORM_sdata = 0x0D,
  DW_FORM_udata = 0x0F, DW_FORM_ref_addr = 0x10,
};

struct a_debug_abbrev {
  unsigned tag = 0;
  bool children = false;
  std::vector<std::pair<unsigned, unsigned>> attributes; // (attribute, form)
  unsigned code = 0;                                     // 1 the unit, then 2, 3, ...
};

struct a_debug_entry;

struct a_debug_value {
  uint64_t number = 0;
  std::string text;                 // strings and blocks
  a_debug_entry *ref = nullptr;     // references to entries
  int base_type = -1;               // references to base types
};

struct a_debug_entry {
  const a_debug_abbrev *abbrev = nullptr; // null: the null entry ending a list of children
  std::vector<a_debug_value> values;
  bool skip = false;
  unsigned long info_offset = 0;
  unsigned long id_position = 0;
  a_debug_entry *owner = nullptr;         // on a null entry: the entry whose children it ends
  a_debug_entry *next = nullptr;
  a_debug_entry *prev = nullptr;
};

// The entries of one IL entity.
struct a_debug_entity_info {
  a_debug_entry *first = nullptr;
  int base_index = -1;
  bool base = false;
};

// An entry whose symbol id is to be filled in.
struct a_debug_symbol_ref {
  a_source_correspondence *entity = nullptr;
  a_debug_entry *entry = nullptr;
  std::string side_name;
};

constexpr int kDebugBaseTypeCount = 26;

struct a_debug_base_type {
  const char *name;
  unsigned long size;
  unsigned encoding;
  bool used;
  unsigned long info_offset;
};

struct a_debug_state {
  std::deque<a_debug_entry> entries;
  std::deque<a_debug_abbrev> abbrevs;
  std::map<std::string, const a_debug_abbrev *> abbrev_index;
  std::set<const a_debug_abbrev *> own_abbrevs; // made for one entry, which may still grow
  std::deque<a_debug_entity_info> infos;
  a_debug_abbrev unit_abbrev;
  a_debug_entry *head = nullptr; // the compilation unit
  a_debug_entry *tail = nullptr;
  unsigned next_code = 2;
  a_debug_base_type base_types[kDebugBaseTypeCount] = {};
  std::vector<std::string> files;
  std::vector<a_debug_symbol_ref> symbol_refs;
  // C++: the in-class declaration entries of member functions and static data members, by
  // IL entity, and the pointer entry of each class's "this".
  std::map<const void *, a_debug_entry *> member_declarations;
  std::map<std::pair<const void *, unsigned>, a_debug_entity_info *> this_pointers;
  unsigned dwarf_version = 2;
  bool unit_made = false;
  bool finished = false;
  // Written files, and the symbol-id protocol of converter mode.
  std::string file_bytes;
  std::string side_bytes;
  bool open_for_ids = false;
  bool patched = false;
};

a_debug_state &debug_state();
// Finishes the entry list: the null entry ending the unit's children.
void debug_finish_entry_list();
