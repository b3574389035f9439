// DWARF entries from the IL: the compilation unit, base types, types, functions with their
// parameters, labels and lexical blocks, and variables. Entries carry no addresses: every
// variable, parameter, function and label has a symbol-id attribute that the code generator
// resolves (debug_file.cpp writes them).
//
// An entity's entries are made as one block (the entry, its children and their null entry)
// and appended to the entry list once complete; the types a block refers to are made first,
// so they stand before it, at the level of the compilation unit.
#include "debug_info.h"
#include "debug_internal.h"

#include <algorithm>
#include <set>
#include <cstring>

#include "const_ints.h"
#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "il_scopes.h"
#include "mem.h"
#include "srcpos.h"
#include "symbol_tbl.h"
#include "target.h"
#include "templates.h"
#include "types.h"

namespace {

// Helpers in the unnamed namespace use this pointer without testing it, so an entry point has to
// call debug_state() first. The exception is DWARF2_add_linkage_names, which tests it for null and
// then does nothing.
a_debug_state *state = nullptr;

// side_file_name compares names with this list. A C-linkage or internal-linkage name that equals
// one of these words is listed with "__x" in front, so "int" becomes "__xint".
const char *const kCKeywords[] = {
    "auto",   "asm",    "break",  "case",     "char",     "const",  "continue", "default",
    "do",     "double", "else",   "enum",     "extern",   "float",  "for",      "goto",
    "if",     "int",    "long",   "register", "return",   "short",  "signed",   "sizeof",
    "static", "struct", "switch", "typedef",  "union",    "unsigned", "void",   "volatile",
    "while"};

// One entry under construction against its working abbreviation.
class an_entry_builder {
public:
  // The children flag is a promise: whoever passes true must also put a null entry owned by the
  // finished entry at the end of the block, even when no child was made. take_block and a reader
  // of the tree depend on that end mark.
  an_entry_builder(unsigned tag, bool children) {
    abbrev_.tag = tag;
    abbrev_.children = children;
  }
  // The order of the calls on a builder is the order of the attributes in the entry, and it is
  // part of the key that decides sharing. Two entries with the same attributes added in a
  // different order get two abbreviations.
  void number(unsigned attribute, unsigned form, uint64_t value) {
    a_debug_value v;
    v.number = value;
    add(attribute, form, std::move(v));
  }
  void text(unsigned attribute, const std::string &value) {
    a_debug_value v;
    v.text = value;
    add(attribute, DW_FORM_string, std::move(v));
  }
  void block(unsigned attribute, const std::string &bytes) {
    a_debug_value v;
    v.text = bytes;
    add(attribute, DW_FORM_block1, std::move(v));
  }
  void flag(unsigned attribute) { number(attribute, DW_FORM_flag, 1); }
  void reference(unsigned attribute, const a_debug_entity_info *info) {
    // A null info stands for a type without an entry, such as void. The attribute is then left out
    // altogether, so "pointer to void" is a pointer entry with no DW_AT_type.
    if (info == nullptr)
      return;
    a_debug_value v;
    // A base type has no entry in the list at this point, only a row in the base type table, so
    // the row's index is stored. For other types the entry pointer is copied now, so info->first
    // must already be set when the reference is made.
    if (info->base)
      v.base_type = info->base_index;
    else
      v.ref = info->first;
    add(attribute, DW_FORM_ref_addr, std::move(v));
  }
  void reference(unsigned attribute, a_debug_entry *target) {
    a_debug_value v;
    v.ref = target;
    add(attribute, DW_FORM_ref_addr, std::move(v));
  }
  void symbol_id(uint32_t placeholder) { number(DW_AT_symbol_id, DW_FORM_data4, placeholder); }
  // The entry with a shared abbreviation (or a new one when none matches).
  a_debug_entry *finish(bool own_abbrev = false) {
    a_debug_state &s = *state;
    // The key spells out the whole shape of the entry and none of its values. Tag 15 without
    // children and with attribute 73 in form 16 gives "15-73:16,", so entries of that shape share
    // one abbreviation whatever they refer to.
    std::string key;
    key += std::to_string(abbrev_.tag) + (abbrev_.children ? "+" : "-");
    for (auto &[attribute, form] : abbrev_.attributes)
      key += std::to_string(attribute) + ":" + std::to_string(form) + ",";
    const a_debug_abbrev *abbrev = nullptr;
    auto found = s.abbrev_index.find(key);
    // An abbreviation asked for with own_abbrev is neither looked up nor put in the index, so a
    // later finish() cannot find it by key. That lets DWARF2_add_linkage_names extend it after the
    // entry exists.
    if (!own_abbrev && found != s.abbrev_index.end()) {
      abbrev = found->second;
    } else {
      abbrev_.code = s.next_code++;
      // Entries and the index keep the address of the stored element, so the container has to
      // leave its elements in place as it grows. The same holds for the entries and the infos,
      // whose addresses are also kept.
      s.abbrevs.push_back(abbrev_);
      abbrev = &s.abbrevs.back();
      if (!own_abbrev)
        s.abbrev_index.emplace(key, abbrev);
      else
        s.own_abbrevs.insert(abbrev);
    }
    // The new entry belongs to the state but is not yet linked into the list. That happens when
    // the caller appends it, on its own or in a block; until then it can already be the target of
    // references.
    s.entries.emplace_back();
    a_debug_entry *entry = &s.entries.back();
    entry->abbrev = abbrev;
    // The values are moved out, so a builder is good for one finish(). A second call would produce
    // an entry whose abbreviation names attributes that have no values.
    entry->values = std::move(values_);
    return entry;
  }

private:
  void add(unsigned attribute, unsigned form, a_debug_value value) {
    // Attribute i of the abbreviation describes value i of the entry. Both lists grow here
    // together and must never grow apart, because the values do not say which attribute they
    // belong to.
    abbrev_.attributes.emplace_back(attribute, form);
    values_.push_back(std::move(value));
  }
  a_debug_abbrev abbrev_;
  std::vector<a_debug_value> values_;
};

// A run of entries that becomes part of the list as a whole.
using a_debug_block = std::vector<a_debug_entry *>;

// Makes the entry that ends the children of owner. It is recognised by having no abbreviation, and
// the owner tells it apart from the ends of nested entries, which take_block needs to find the
// right one.
a_debug_entry *null_entry(a_debug_entry *owner) {
  state->entries.emplace_back();
  a_debug_entry *entry = &state->entries.back();
  entry->owner = owner;
  return entry;
}

void append_entry(a_debug_entry *entry) {
  a_debug_state &s = *state;
  // Both links are overwritten, so the entry must not be in the list already. An entry that moves
  // has to go through take_block first.
  entry->prev = s.tail;
  entry->next = nullptr;
  if (s.tail != nullptr)
    s.tail->next = entry;
  else
    s.head = entry;
  s.tail = entry;
}

void append_block(const a_debug_block &block) {
  for (a_debug_entry *entry : block)
    append_entry(entry);
}

// An entry with its children (up to the null entry that ends them), taken off the entry list.
a_debug_block take_block(a_debug_entry *first) {
  a_debug_state &s = *state;
  a_debug_block taken;
  // The end of the run is the null entry owned by first, not simply the next null entry. For a
  // class that contains an enumeration, the enumeration's null entry comes earlier but has another
  // owner, so the walk passes it. An entry without children is a run of one.
  a_debug_entry *last = first;
  if (first->abbrev != nullptr && first->abbrev->children)
    while (last != nullptr && !(last->abbrev == nullptr && last->owner == first))
      last = last->next;
  // The walk ran off the list, which means that the entry promises children but its null entry was
  // not appended.
  if (last == nullptr)
    internal_error("take_block: children not ended");
  for (a_debug_entry *e = first;; e = e->next) {
    taken.push_back(e);
    if (e == last)
      break;
  }
  (first->prev != nullptr ? first->prev->next : s.head) = last->next;
  (last->next != nullptr ? last->next->prev : s.tail) = first->prev;
  // The neighbours, or the head and tail of the list, have just been joined over the gap. The
  // links inside the run are left as they are, since append_entry sets them again when the run is
  // appended as part of another block.
  first->prev = last->next = nullptr;
  return taken;
}

a_debug_entity_info *new_info() {
  state->infos.emplace_back();
  return &state->infos.back();
}

// Null means that no entry has been made for the entity yet. Several callers use this as the test
// that keeps an entity from getting a second entry.
a_debug_entity_info *info_of(const a_source_correspondence &entity) {
  return static_cast<a_debug_entity_info *>(entity.debug_entry);
}

// ---------------------------------------------------------------------------
// Attributes used by several kinds.

unsigned long file_index_of(a_source_file_ptr file) {
  // With cif the file brings its own number. Otherwise the number is the place in the state's file
  // table counted from 1, so the first name gives 1, and 0 means that the file is not there. Names
  // are compared as in DWARF2_make_file_table, so both agree on what counts as the same file.
  if (cif)
    return file->file_number;
  const char *name = file->file_name != nullptr ? file->file_name : "";
  for (size_t i = 0; i < state->files.size(); ++i)
    if (compare_file_names(state->files[i].c_str(), name, 0, 0) == 0)
      return i + 1;
  return 0;
}

void add_position(an_entry_builder &entry, const a_source_position &position) {
  // A zero sequence number marks an entity without a source position. Neither attribute is added
  // then, which also gives the entry a different abbreviation.
  if (position.seq == 0)
    return;
  unsigned long line = 0;
  a_boolean at_end = false;
  a_source_file_ptr file = seq_to_source_file_and_line(position.seq, &line, &at_end, cif ? 1 : 0);
  unsigned long index = file != nullptr ? file_index_of(file) : 0;
  // A file that has no number stops the compilation, so a file must be in the table before any
  // entry with a position in it is made.
  if (index == 0)
    internal_error("DWARF2_set_at_decl_file_and_line:mismatch file_no");
  entry.number(DW_AT_decl_file, DW_FORM_udata, index);
  entry.number(DW_AT_decl_line, DW_FORM_udata, line);
}

bool cplusplus() {
  return language_mode == lm_cplusplus;
}

void add_accessibility(an_entry_builder &entry, unsigned access) {
  // Access values 0, 1 and 2 become the DWARF codes 1 (public), 2 (protected) and 3 (private).
  // Anything greater is an internal error.
  if (access > 2)
    internal_error("DWARF2_set_at_accessibility:unknown access type");
  entry.number(DW_AT_accessibility, DW_FORM_data1, access + 1);
}

// Class members carry their access in C++.
void add_member_accessibility(an_entry_builder &entry, const a_source_correspondence &sc) {
  if (cplusplus() && sc.is_class_member)
    add_accessibility(entry, sc.access);
}

std::string uleb128(uint64_t value) {
  std::string out;
  // Seven bits go out at a time, lowest first, and the top bit of a byte says that more follow.
  // For 300 the first byte is 0x2C with 0x80 added, which is 0xAC, and the second is 0x02. The
  // test stands at the end of the loop so that 0 still yields one byte.
  do {
    unsigned char byte = value & 0x7F;
    value >>= 7;
    if (value != 0)
      byte |= 0x80;
    out += static_cast<char>(byte);
  } while (value != 0);
  return out;
}

uint64_t large_integer_value(const a_large_integer &value) {
  uint64_t result = 0;
  // The parts hold 16 bits each, the most significant first. If the last two are 1 and 2 and the
  // others are 0, the result is 0x10002. Negative values come out as their two's complement bits,
  // which callers cut to the size of the type.
  for (unsigned short part : value.part)
    result = (result << 16) | part;
  return result;
}

bool has_name(const char *name) { return name != nullptr && *name != '\0'; }

// The name under which the side file lists a symbol-carrying entity.
std::string side_file_name(a_source_correspondence &entity, const a_source_position &position) {
  // An unnamed entity is listed as "__T" and its unique number, so it still has a name of its own
  // in the side file.
  if (!has_name(entity.name))
    return "__T" + std::to_string(unique_number_for_entity(&entity));
  std::string name = entity.name;
  if (entity.name_linkage == nlk_internal || entity.name_linkage == nlk_c) {
    for (const char *keyword : kCKeywords)
      if (name == keyword)
        return "__x" + name;
    return name;
  }
  // Class members, entities that are not local and those with a separate source name keep their IL
  // name. Other locals may share a name within a file, so their position is put in front: a local
  // i at sequence 12, column 5 becomes "__12_5_i".
  if (entity.is_class_member || !entity.is_local || entity.source_name != nullptr)
    return name;
  return "__" + std::to_string(position.seq) + "_" + std::to_string(position.column) + "_" + name;
}

void add_symbol_ref(a_source_correspondence &entity, a_debug_entry *entry,
                    const a_source_position &position) {
  // Ties the entity to its entry so that the placeholder symbol id can be replaced later. The
  // side-file name is worked out now; parameter_entry replaces it for "this" right after the call.
  a_debug_symbol_ref ref;
  ref.entity = &entity;
  ref.entry = entry;
  ref.side_name = side_file_name(entity, position);
  state->symbol_refs.push_back(std::move(ref));
}

// ---------------------------------------------------------------------------
// Types.

a_debug_entity_info *type_entry(a_type_ptr type);

// Uses a row of the base type table instead of making an entry. The row is marked as used, and the
// type remembers the info, so later calls of type_entry return it at once. The index must match
// the row order set up in DWARF2_init.
a_debug_entity_info *base_type_info(a_type_ptr type, int index) {
  state->base_types[index].used = true;
  a_debug_entity_info *info = new_info();
  info->base = true;
  info->base_index = index;
  type->source_corresp.debug_entry = info;
  return info;
}

a_debug_entity_info *base_int_type(a_type_ptr type) {
  // A boolean is an integer type with bool_kind set. When it is held as a char or an int it must
  // be caught here, or it would be described as that integer type; row 15 is the boolean.
  auto &integer = type->variant.integer;
  if (integer.bool_kind != 0 && (integer.int_kind == ik_char || integer.int_kind == ik_int))
    return base_type_info(type, 15);
  bool s = integer.explicitly_signed;
  // Both tables are indexed by int_kind and give rows of the base type table. They differ only
  // where the signed spelling has a row of its own: kind 5 gives row 6, "int", or row 7, "signed
  // int", if the source said signed. The range check below keeps the index within the tables.
  static const int kIndexes[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 16, 18};
  static const int kSigned[] = {0, 1, 2, 4, 5, 7, 8, 10, 11, 17, 18};
  if (integer.int_kind > ik_unsigned_long_long)
    internal_error("DWARF2_make_tag_base_int_type:bad base type");
  return base_type_info(type, (s ? kSigned : kIndexes)[integer.int_kind]);
}

a_debug_entity_info *base_float_type(a_type_ptr type) {
  // The half-precision type is tested before float_kind is looked at, so it gets row 25 whatever
  // its kind says.
  if (type->is_fp16)
    return base_type_info(type, 25);
  int kind = type->variant.floating.float_kind;
  if (kind < 0 || kind > 2)
    internal_error("DWARF2_make_tag_base_float_type:bad base type");
  // Kinds 0, 1 and 2 are float, double and long double. The real rows are not in that order,
  // because "float" stands after the two doubles in the table. A complex type of kind 1 gives row
  // 20, "double _Complex".
  static const int kReal[] = {14, 12, 13}, kImaginary[] = {22, 23, 24}, kComplex[] = {19, 20, 21};
  const int *table = type->kind == tk_imaginary ? kImaginary : type->kind == tk_complex ? kComplex : kReal;
  return base_type_info(type, table[kind]);
}

a_debug_entity_info *finish_type(a_type_ptr type, a_debug_entry *first, const a_debug_block &block) {
  // The type may have an info by now. Routine and array types are built again at each use, and a
  // pointer to a structure that has a member of the same pointer type is built once while its
  // target is being made. The info is then reused, and its first moves to the newest entry;
  // references made earlier keep the entry they copied.
  a_debug_entity_info *info = info_of(type->source_corresp);
  if (info == nullptr || info->base) {
    info = new_info();
    type->source_corresp.debug_entry = info;
  }
  info->first = first;
  append_block(block);
  return info;
}

a_debug_entity_info *enumeration_entry(a_type_ptr type) {
  a_constant_ptr constants = type->variant.integer.enum_constants;
  // An enumeration without constants is an entry without children, and the null entry at the end
  // is left out under the same condition.
  an_entry_builder entry(DW_TAG_enumeration_type, constants != nullptr);
  if (has_name(type->source_corresp.name))
    entry.text(DW_AT_name, type->source_corresp.name);
  add_position(entry, type->source_corresp.decl_position);
  entry.number(DW_AT_byte_size, DW_FORM_data1, type->size);
  a_debug_entry *first = entry.finish();
  a_debug_block block{first};
  for (a_constant_ptr c = constants; c != nullptr; c = c->next) {
    // The name as written in the source is preferred; the IL name is the fallback for a constant
    // that was not renamed.
    const char *name = c->source_corresp.source_name != nullptr ? c->source_corresp.source_name
                                                               : c->source_corresp.name;
    if (!has_name(name))
      internal_error("DWARF2_make_tag_enumerator:unexpected noname.");
    an_entry_builder enumerator(DW_TAG_enumerator, false);
    enumerator.text(DW_AT_name, name);
    add_position(enumerator, c->source_corresp.decl_position);
    a_boolean error = false;
    // The value is widened with its sign and written in the signed form, so an enumerator of -1
    // reads back as -1 and not as a large positive number.
    enumerator.number(DW_AT_const_value, DW_FORM_sdata,
                      static_cast<uint64_t>(static_cast<int64_t>(integer_constant_to_int(c, &error))));
    block.push_back(enumerator.finish());
  }
  if (constants != nullptr)
    block.push_back(null_entry(first));
  return finish_type(type, first, block);
}

// The family's attributes of a pointer of `size` bytes after its type.
void add_pointer_class(an_entry_builder &entry, unsigned long size, bool to_routine) {
  // On the other families a pointer gets no extra attributes, and its size is not stated either.
  if (target_family != tf_zm16)
    return;
  if (gdb_compatible) {
    entry.number(DW_AT_byte_size, DW_FORM_data1, size);
    if (size == 4)
      entry.number(DW_AT_address_class, DW_FORM_data1, 1);
    return;
  }
  // The size is tested before the target, so a 4-byte pointer gets class 3 even when it points to
  // a function. Of the smaller ones, a pointer to a function gets 1 and a pointer to data gets 4.
  entry.number(DW_AT_address_class, DW_FORM_data1, size == 4 ? 3 : to_routine ? 1 : 4);
}

a_debug_entity_info *pointer_entry(a_type_ptr type) {
  an_entry_builder entry(
      type->variant.pointer.is_reference ? DW_TAG_reference_type : DW_TAG_pointer_type, false);
  a_type_ptr target = type->variant.pointer.type;
  // The target is made while this entry is still in the builder, so whatever it appends comes
  // first. Recursion through a structure that points to itself ends because structure_entry
  // records its info before it visits the members.
  entry.reference(DW_AT_type, type_entry(target));
  add_pointer_class(entry, type->size,
                    target != nullptr && f_skip_typerefs(target)->kind == tk_routine);
  a_debug_entry *first = entry.finish();
  return finish_type(type, first, {first});
}

a_debug_entity_info *ptr_to_member_entry(a_type_ptr type) {
  a_type_ptr member = type->variant.ptr_to_member.member_type;
  a_debug_entity_info *class_info = type_entry(type->variant.ptr_to_member.class_type);
  a_debug_entity_info *member_info = type_entry(member);
  an_entry_builder entry(DW_TAG_ptr_to_member_type, false);
  entry.reference(DW_AT_containing_type, class_info);
  entry.reference(DW_AT_type, member_info);
  // Only a pointer to a data member gets a use location. The block is the single operation
  // DW_OP_plus, which adds the member pointer's value to the address of the object.
  if (member == nullptr || f_skip_typerefs(member)->kind != tk_routine)
    entry.block(DW_AT_use_location, std::string(1, '\x22'));
  a_debug_entry *first = entry.finish();
  return finish_type(type, first, {first});
}

a_debug_entity_info *routine_type_entry(a_type_ptr type) {
  a_type_ptr result = type->variant.routine.return_type;
  a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
  bool variadic = extra != nullptr && extra->has_ellipsis;
  a_param_type_ptr params = extra != nullptr ? extra->param_type_list : nullptr;
  a_debug_entity_info *result_info = type_entry(result);
  // The parameter types are made before the routine type's own entries. Some may be null, in which
  // case the parameter's entry has no type attribute.
  std::vector<a_debug_entity_info *> param_infos;
  for (a_param_type_ptr p = params; p != nullptr; p = p->next)
    param_infos.push_back(type_entry(p->type));
  bool children = params != nullptr || variadic;
  an_entry_builder entry(DW_TAG_subroutine_type, children);
  entry.reference(DW_AT_type, result_info);
  a_debug_entry *first = entry.finish();
  a_debug_block block{first};
  for (a_debug_entity_info *info : param_infos) {
    an_entry_builder param(DW_TAG_formal_parameter, false);
    // A parameter in a type has no variable behind it, so no symbol reference is recorded for it.
    // It carries a placeholder other than the 0xFFFFFFFF given to the parameters of defined
    // functions.
    param.symbol_id(0xFFFFFFFE);
    param.reference(DW_AT_type, info);
    block.push_back(param.finish());
  }
  if (variadic)
    block.push_back(an_entry_builder(DW_TAG_unspecified_parameters, false).finish());
  if (children)
    block.push_back(null_entry(first));
  return finish_type(type, first, block);
}

a_debug_entity_info *array_entry(a_type_ptr type) {
  // Directly nested arrays become one entry with a subrange for each dimension, outermost first.
  // For int a[2][3] that is an array of int with counts 2 and 3. Typedefs between the dimensions
  // are looked through, so an array of 2 of a typedef for int[3] comes out the same.
  std::vector<a_type_ptr> dimensions;
  a_type_ptr element = type;
  while (true) {
    a_type_ptr plain = f_skip_typerefs(element);
    if (plain->kind != tk_array || plain->variant.array.is_vector)
      break;
    dimensions.push_back(plain);
    element = plain->variant.array.element_type;
  }
  a_debug_entity_info *element_info = type_entry(element);
  an_entry_builder entry(DW_TAG_array_type, true);
  entry.reference(DW_AT_type, element_info);
  a_debug_entry *first = entry.finish();
  a_debug_block block{first};
  for (a_type_ptr dimension : dimensions) {
    an_entry_builder subrange(DW_TAG_subrange_type, false);
    // An array of unknown or run-time length is given the count 0. The subrange itself is still
    // made, so the number of dimensions stays right.
    bool no_count = dimension->variant.array.unspecified_bound || dimension->variant.array.is_vla;
    subrange.number(DW_AT_count, DW_FORM_udata, no_count ? 0 : dimension->variant.array.number_of_elements);
    block.push_back(subrange.finish());
  }
  block.push_back(null_entry(first));
  return finish_type(type, first, block);
}

bool declared_in_prototype(a_type_ptr type, int depth = 0) {
  // Looks for a structure, union, class or enumeration whose declaration sits in a prototype
  // scope, through pointers, typedefs, arrays and function types. It does not go into the members
  // of a structure, and past 64 levels the answer is no.
  if (type == nullptr || depth > 64)
    return false;
  switch (type->kind) {
  case tk_pointer:
    return declared_in_prototype(type->variant.pointer.type, depth + 1);
  case tk_typeref:
    return declared_in_prototype(type->variant.typeref.type, depth + 1);
  case tk_array:
    return declared_in_prototype(type->variant.array.element_type, depth + 1);
  case tk_routine: {
    if (declared_in_prototype(type->variant.routine.return_type, depth + 1))
      return true;
    a_routine_type_supplement_ptr extra = type->variant.routine.extra_info;
    for (a_param_type_ptr p = extra != nullptr ? extra->param_type_list : nullptr; p != nullptr; p = p->next)
      if (declared_in_prototype(p->type, depth + 1))
        return true;
    return false;
  }
  case tk_struct:
  case tk_union:
  case tk_class:
    return type->declared_in_prototype_scope;
  case tk_integer:
    return type->variant.integer.is_enum && type->declared_in_prototype_scope;
  default:
    return false;
  }
}

a_debug_entry *member_entry(a_field_ptr field) {
  // An unnamed bit-field is only padding. Null tells the callers to add nothing for it.
  if (field->is_bit_field && !has_name(field->source_corresp.name))
    return nullptr;
  // For a bit-field the type written in the declaration is used where it is recorded, as the
  // field's own type may differ from it.
  a_type_ptr declared = field->bit_field_base_type != nullptr ? field->bit_field_base_type : field->type;
  a_debug_entity_info *type_info = type_entry(declared);
  an_entry_builder entry(DW_TAG_member, false);
  if (cplusplus())
    add_accessibility(entry, field->source_corresp.access);
  if (has_name(field->source_corresp.name))
    entry.text(DW_AT_name, field->source_corresp.name);
  else if (!field->is_anonymous_member)
    internal_error("DWARF2_make_tag_member:unexpected noname.");
  // An anonymous union or structure member may have no position of its own; the position of its
  // type is used then.
  add_position(entry, field->source_corresp.decl_position.seq != 0 || !field->is_anonymous_member
                          ? field->source_corresp.decl_position
                          : f_skip_typerefs(field->type)->source_corresp.decl_position);
  bool qk_order = target_family == tf_qk500 || target_family == tf_zm16;
  unsigned long offset = field->offset;
  unsigned bit_position = field->bit_offset;
  // The offsets of a bit-field are those of its storage unit, and there are two sets of them. The
  // qk500 and zm16 families use the storage offsets and the others the alternative ones; offset
  // and bit position have to come from the same set.
  if (field->is_bit_field) {
    offset = qk_order ? field->storage_byte_offset : field->alt_storage_byte_offset;
    bit_position = qk_order ? field->storage_bit_offset : field->alt_storage_bit_offset;
  }
  // The location is one operation, DW_OP_plus_uconst (0x23), with the offset as its operand. A
  // member at offset 300 gives the bytes 23 AC 02.
  entry.block(DW_AT_data_member_location, std::string(1, '\x23') + uleb128(offset));
  if (field->is_bit_field) {
    unsigned width = field->bit_size;
    if (qk_order) {
      // The size is the number of bytes from the start of the storage unit that the field reaches
      // into, and the bit offset counts down from the top bit of those bytes. Position 6 and width
      // 5 end at bit 11, so the size is (11 + 7) / 8 = 2 and the offset is 16 - 11 = 5, which is
      // what -11 & 7 gives in unsigned arithmetic.
      entry.number(DW_AT_byte_size, DW_FORM_udata, (bit_position + width + 7) / 8);
      entry.number(DW_AT_bit_offset, DW_FORM_data1, (-(bit_position + width)) & 7);
    } else {
      entry.number(DW_AT_bit_offset, DW_FORM_data1, bit_position);
    }
    entry.number(DW_AT_bit_size, DW_FORM_data1, width);
  }
  entry.reference(DW_AT_type, type_info);
  return entry.finish();
}

// ---------------------------------------------------------------------------
// C++ classes: bases, template parameters, static data members, member functions and
// access declarations.

void template_parameter_entries(const std::vector<const char *> &names, a_template_arg_ptr args,
                                a_debug_block &block) {
  // Names and arguments are matched by position, so the index advances for every argument, also
  // for kinds that get no entry. Arguments beyond the end of the names are described without a
  // name.
  size_t index = 0;
  for (a_template_arg_ptr arg = args; arg != nullptr; arg = arg->next, ++index) {
    const char *name = index < names.size() ? names[index] : nullptr;
    if (arg->kind == 0) {
      a_debug_entity_info *type_info = type_entry(arg->variant.type);
      an_entry_builder entry(DW_TAG_template_type_param, false);
      if (has_name(name))
        entry.text(DW_AT_name, name);
      entry.reference(DW_AT_type, type_info);
      block.push_back(entry.finish());
    } else if (arg->kind == 1 && arg->variant.constant != nullptr) {
      a_constant_ptr c = arg->variant.constant;
      a_debug_entity_info *type_info = type_entry(c->type);
      an_entry_builder entry(DW_TAG_template_value_param, false);
      if (has_name(name))
        entry.text(DW_AT_name, name);
      entry.reference(DW_AT_type, type_info);
      // Only integer constants carry their value; other constants get an entry with just a type.
      // The form follows the size of the type behind any typedefs, and the value is cut to it, so
      // -1 as a 2-byte argument is 0xFFFF. A size that is not listed is an internal error.
      if (c->kind == ck_integer && c->type != nullptr) {
        uint64_t value = large_integer_value(c->variant.integer_value);
        switch (f_skip_typerefs(c->type)->size) {
        case 1:
          entry.number(DW_AT_const_value, DW_FORM_data1, value & 0xFF);
          break;
        case 2:
          entry.number(DW_AT_const_value, DW_FORM_data2, value & 0xFFFF);
          break;
        case 4:
          entry.number(DW_AT_const_value, DW_FORM_data4, value & 0xFFFFFFFFu);
          break;
        case 8:
          entry.number(DW_AT_const_value, DW_FORM_data8, value);
          break;
        default:
          internal_error("DWARF2_set_at_const_value: bad integer size");
        }
      }
      block.push_back(entry.finish());
    }
  }
}

a_debug_entry *inheritance_entry(a_base_class_ptr base) {
  a_debug_entity_info *base_info = type_entry(base->type);
  an_entry_builder entry(DW_TAG_inheritance, false);
  add_accessibility(entry, base->access);
  if (base->is_virtual) {
    entry.number(DW_AT_virtuality, DW_FORM_data1, 1);
    // The offset of a virtual base is not fixed, so the location adds the offset of the base
    // pointer in the object and then loads that pointer (DW_OP_deref, 0x06). An ordinary base
    // needs only the addition.
    entry.block(DW_AT_data_member_location,
                "\x23" + uleb128(base->virtual_base_pointer_offset) + "\x06");
  } else {
    entry.block(DW_AT_data_member_location, "\x23" + uleb128(base->offset));
  }
  entry.reference(DW_AT_type, base_info);
  return entry.finish();
}

// The entries of the qualifiers around a type's entry, innermost first: restrict, volatile,
// const.
a_debug_entity_info *qualified_entries(a_debug_entity_info *target,
                                       a_type_qualifier_set qualifiers) {
  static const std::pair<unsigned, unsigned> kOrder[] = {{TQ_RESTRICT, DW_TAG_restrict_type},
                                                         {TQ_VOLATILE, DW_TAG_volatile_type},
                                                         {TQ_CONST, DW_TAG_const_type}};
  // Each qualifier that is present wraps the result so far. For const volatile T a volatile entry
  // refers to T and a const entry refers to the volatile one, and the info of the const entry is
  // returned. Without qualifiers the target comes back as it was. A null target, as in const void,
  // gives an innermost entry without a type.
  for (auto &[bit, tag] : kOrder) {
    if ((qualifiers & bit) == 0)
      continue;
    an_entry_builder entry(tag, false);
    entry.reference(DW_AT_type, target);
    a_debug_entry *first = entry.finish();
    append_entry(first);
    target = new_info();
    target->first = first;
  }
  return target;
}

// The pointer type of a member function's "this".
a_debug_entity_info *this_pointer(a_type_ptr class_type, a_debug_entity_info *class_info,
                                  a_type_qualifier_set qualifiers) {
  // Only const and volatile matter to the type, so restrict is dropped before the lookup. Member
  // functions of one class that differ in nothing else then share one pointer entry.
  qualifiers &= TQ_CONST | TQ_VOLATILE;
  // This is a reference to the slot in the map, filled in at the end. The calls in between add
  // entries and infos but nothing to this map.
  a_debug_entity_info *&info = state->this_pointers[{class_type, qualifiers}];
  if (info != nullptr)
    return info;
  a_debug_entity_info *target = qualified_entries(class_info, qualifiers);
  an_entry_builder entry(DW_TAG_pointer_type, false);
  entry.reference(DW_AT_type, target);
  // There is no IL pointer type to take a size from here, so the target's default pointer size is
  // used.
  add_pointer_class(entry, targ_pointer_size, false);
  a_debug_entry *first = entry.finish();
  append_entry(first);
  info = new_info();
  info->first = first;
  return info;
}

bool is_member_of(const a_source_correspondence &sc, a_type_ptr class_type) {
  return sc.is_class_member && sc.parent == class_type;
}

// The member functions of a class in declaration order: those its member scope lists and those
// defined in it, which the scope of the class's namespace lists.
std::vector<a_routine_ptr> member_functions(a_type_ptr class_type, an_il_scope_ptr member_scope) {
  std::vector<a_routine_ptr> found;
  // A function can turn up in more than one of the scopes searched, so one that was already found
  // is not added again.
  auto collect = [&](an_il_scope_ptr scope) {
    for (a_routine_ptr r = scope != nullptr ? scope->routines : nullptr; r != nullptr; r = r->next)
      if (is_member_of(r->source_corresp, class_type) &&
          std::find(found.begin(), found.end(), r) == found.end())
        found.push_back(r);
  };
  collect(member_scope);
  collect(il_header.file_scope);
  for (a_namespace_ptr ns = il_header.file_scope != nullptr ? il_header.file_scope->namespaces
                                                            : nullptr;
       ns != nullptr; ns = ns->next)
    if (!ns->is_alias)
      collect(ns->variant.scope);
  // Scope lists are joined one after the other, so the order has to be restored from the
  // declaration positions. The sort is stable, which keeps functions with equal positions in the
  // order in which they were found.
  std::stable_sort(found.begin(), found.end(), [](a_routine_ptr a, a_routine_ptr b) {
    return a->source_corresp.decl_position.seq < b->source_corresp.decl_position.seq;
  });
  return found;
}

// DW_AT_vtable_elem_location: the table pointer of the class, then the function's slot.
std::string vtable_location(a_routine_ptr routine, a_type_ptr class_type) {
  a_class_type_supplement_ptr extra = class_type->variant.class_struct_union.extra_info;
  unsigned long table = extra != nullptr ? extra->virtual_function_info_offset : 0;
  // A table entry takes two shorts and a pointer. With 2-byte shorts and 4-byte pointers that is 8
  // bytes, and index 1 gives the slot 1 * 8 + 4 = 12. With the table pointer at offset 0 the block
  // is 23 00 06 23 0C: add the offset, load the table pointer, add the slot.
  unsigned long entry_size = 2 * targ_short_size + targ_pointer_size;
  unsigned long slot = routine->virtual_function_index * entry_size + 4;
  return "\x23" + uleb128(table) + "\x06" + "\x23" + uleb128(slot);
}

a_debug_entry *member_function_declaration(a_routine_ptr routine, a_type_ptr class_type,
                                           a_debug_entity_info *class_info, a_debug_block &block) {
  a_source_correspondence &sc = routine->source_corresp;
  a_type_ptr routine_type = f_skip_typerefs(routine->type);
  a_routine_type_supplement_ptr extra = routine_type->variant.routine.extra_info;
  // The result, parameter and "this" types are made before the function's entry. They go straight
  // to the entry list, while the declaration itself goes to the block of the class.
  a_debug_entity_info *result = type_entry(routine_type->variant.routine.return_type);
  std::vector<a_debug_entity_info *> params;
  for (a_param_type_ptr p = extra != nullptr ? extra->param_type_list : nullptr; p != nullptr;
       p = p->next)
    params.push_back(type_entry(p->type));
  // Static member functions have no "this". For the others it is the first parameter and is marked
  // artificial, because the source does not write it.
  bool has_this =
      extra != nullptr && extra->class_type != nullptr && routine->storage_class != sc_static;
  a_debug_entity_info *self =
      has_this ? this_pointer(class_type, class_info, extra->this_qualifiers) : nullptr;
  an_entry_builder entry(DW_TAG_subprogram, true);
  entry.symbol_id(0xFFFFFFFF);
  // A function is external when it is declared extern, or when it has no storage class and is not
  // inline. subprogram_entries applies the same test to functions that have no class declaration.
  if ((routine->storage_class == sc_unspecified && !routine->is_inline) ||
      routine->storage_class == sc_extern)
    entry.flag(DW_AT_external);
  add_accessibility(entry, sc.access);
  if (!has_name(sc.name))
    internal_error("DWARF2_make_tag_subprogram:unexpected noname.");
  entry.text(DW_AT_name, sc.name);
  entry.flag(DW_AT_declaration);
  if (routine->is_virtual) {
    // DWARF tells virtual (1) from pure virtual (2).
    entry.number(DW_AT_virtuality, DW_FORM_data1, routine->is_pure_virtual ? 2 : 1);
    entry.block(DW_AT_vtable_elem_location, vtable_location(routine, class_type));
  }
  entry.reference(DW_AT_type, result);
  a_debug_entry *first = entry.finish();
  block.push_back(first);
  if (self != nullptr) {
    an_entry_builder param(DW_TAG_formal_parameter, false);
    param.symbol_id(0xFFFFFFFE);
    param.flag(DW_AT_artificial);
    param.reference(DW_AT_type, self);
    block.push_back(param.finish());
  }
  for (a_debug_entity_info *info : params) {
    an_entry_builder param(DW_TAG_formal_parameter, false);
    param.symbol_id(0xFFFFFFFE);
    param.reference(DW_AT_type, info);
    block.push_back(param.finish());
  }
  if (extra != nullptr && extra->has_ellipsis)
    block.push_back(an_entry_builder(DW_TAG_unspecified_parameters, false).finish());
  block.push_back(null_entry(first));
  // member_declaration_of finds the declaration through this map when the function is defined, and
  // class_entries uses it to avoid declaring a function twice.
  state->member_declarations[routine] = first;
  return first;
}

a_debug_entry *static_member_declaration(a_variable_ptr variable) {
  a_source_correspondence &sc = variable->source_corresp;
  a_debug_entity_info *type_info = type_entry(variable->type);
  // Inside the class a static data member is a member entry without a location, marked as an
  // external declaration. Its definition is a separate variable entry that refers back to this one
  // through the map filled in below.
  an_entry_builder entry(DW_TAG_member, false);
  add_accessibility(entry, sc.access);
  entry.flag(DW_AT_declaration);
  entry.flag(DW_AT_external);
  if (!has_name(sc.name))
    internal_error("DWARF2_make_subprogram:unexpected noname.");
  entry.text(DW_AT_name, sc.name);
  add_position(entry, sc.decl_position);
  entry.reference(DW_AT_type, type_info);
  a_debug_entry *made = entry.finish();
  state->member_declarations[variable] = made;
  return made;
}

// Access declarations: using-declarations of members in the class.
void access_declaration_entries(an_il_scope_ptr member_scope, a_debug_block &block) {
  std::vector<a_using_decl_ptr> decls;
  for (a_using_decl_ptr u = member_scope != nullptr ? member_scope->using_decls : nullptr;
       u != nullptr; u = u->next)
    decls.push_back(u);
  // The list is newest first.
  for (auto it = decls.rbegin(); it != decls.rend(); ++it) {
    // The entity of a using-declaration is a symbol. One without a symbol is passed over.
    auto *symbol = static_cast<a_symbol *>((*it)->entity);
    if (symbol == nullptr)
      continue;
    const a_source_correspondence *sc = nullptr;
    switch (symbol->kind) {
    case sk_constant:
      sc = &symbol->kind_data.constant->source_corresp;
      break;
    case sk_type:
    case sk_class_or_struct_tag:
    case sk_union_tag:
    case sk_enum_tag:
      sc = &symbol->kind_data.type->source_corresp;
      break;
    case sk_variable:
    case sk_static_data_member:
      sc = &symbol->kind_data.variable->source_corresp;
      break;
    case sk_field:
      sc = &symbol->kind_data.field->source_corresp;
      break;
    case sk_member_function:
    case sk_routine:
      sc = &symbol->kind_data.routine->source_corresp;
      break;
    // A set of overloads or a template does not lead to a single IL entity, so sc stays null and
    // the name is taken from the symbol's header below.
    case sk_overloaded_function:
    case sk_function_template:
    case sk_class_template:
      break;
    default:
      internal_error("DWARF2_make_tag_access_declaration:unexpected kind.");
    }
    const char *name = sc != nullptr               ? sc->name
                       : symbol->header != nullptr ? symbol->header->name
                                                   : nullptr;
    if (!has_name(name))
      internal_error("DWARF2_make_tag_access_declaration:unexpected noname.");
    an_entry_builder entry(DW_TAG_access_declaration, false);
    // The access the declaration gives the member in the class.
    add_accessibility(entry, (*it)->flags);
    entry.text(DW_AT_name, name);
    block.push_back(entry.finish());
  }
}

void class_entries(a_type_ptr type, a_debug_entity_info *info, a_debug_block &block) {
  a_class_type_supplement_ptr extra = type->variant.class_struct_union.extra_info;
  if (extra == nullptr)
    return;
  // The list of bases also holds the indirect ones. Those are described in the classes that name
  // them, so only direct bases get an entry here.
  for (a_base_class_ptr base = extra->base_classes; base != nullptr; base = base->next)
    if (base->is_direct)
      block.push_back(inheritance_entry(base));
  a_class_instance_name instance;
  if (class_instance_name_parts(type, &instance))
    template_parameter_entries(class_instance_parameter_names(type), instance.args, block);
  an_il_scope_ptr members = extra->member_scope;
  // The class's own types (nested classes, enumerations, typedefs) are its children: those
  // referenced are made here, and those its members' entries make are moved here after them.
  a_debug_entry *mark = state->tail;
  // Nested types are inserted here at the end, after the bases and template parameters and before
  // the fields. The place is noted now because the fields are added to the block before the nested
  // types are known.
  size_t types_at = block.size();
  // Decides which types count as nested: those that belong to this class and not the class itself,
  // with a source position, not barred from having an entry, and without a name that begins with
  // "$".
  auto own_type = [&](a_type_ptr nested) {
    const char *name = nested->source_corresp.name;
    return nested != type && !nested->source_corresp.no_debug_entry &&
           nested->source_corresp.decl_position.seq != 0 && !(name != nullptr && name[0] == '$') &&
           is_member_of(nested->source_corresp, type);
  };
  for (a_type_ptr nested = members != nullptr ? members->types : nullptr; nested != nullptr;
       nested = nested->next)
    if (own_type(nested) && nested->source_corresp.referenced && info_of(nested->source_corresp) == nullptr)
      type_entry(nested);
  for (a_field_ptr field = type->variant.class_struct_union.field_list; field != nullptr;
       field = field->next)
    if (a_debug_entry *member = member_entry(field))
      block.push_back(member);
  // Collects the entries appended to the list since the mark. A nested type made earlier, before
  // work on this class began, is not in the set and stays where it is. A class made in between
  // takes out only entries after its own mark, so this mark is still in the list.
  std::set<a_debug_entry *> made_here;
  for (a_debug_entry *e = mark != nullptr ? mark->next : state->head; e != nullptr; e = e->next)
    made_here.insert(e);
  a_debug_block nested_blocks;
  for (a_type_ptr nested = members != nullptr ? members->types : nullptr; nested != nullptr;
       nested = nested->next) {
    a_debug_entity_info *nested_info = own_type(nested) ? info_of(nested->source_corresp) : nullptr;
    // The nested type has to have real entries and they have to be new. Its whole run is taken off
    // the list and becomes part of this class's block, which is appended later as one piece.
    if (nested_info != nullptr && !nested_info->base && nested_info->first != nullptr &&
        made_here.count(nested_info->first) != 0)
      for (a_debug_entry *entry : take_block(nested_info->first))
        nested_blocks.push_back(entry);
  }
  block.insert(block.begin() + static_cast<long>(types_at), nested_blocks.begin(), nested_blocks.end());
  std::vector<a_variable_ptr> statics;
  // Static data members can be listed in the class's scope or in the file scope, so both are
  // searched and duplicates are dropped.
  for (an_il_scope_ptr scope : {members, il_header.file_scope})
    for (a_variable_ptr v = scope != nullptr ? scope->variables : nullptr; v != nullptr;
         v = v->next)
      if (is_member_of(v->source_corresp, type) &&
          std::find(statics.begin(), statics.end(), v) == statics.end())
        statics.push_back(v);
  for (a_variable_ptr v : statics)
    block.push_back(static_member_declaration(v));
  // Functions that the compiler generated get no declaration, so member_declaration_of returns
  // null for them.
  for (a_routine_ptr r : member_functions(type, members))
    if (!r->compiler_generated && state->member_declarations.count(r) == 0)
      member_function_declaration(r, type, info, block);
  access_declaration_entries(members, block);
}

a_debug_entity_info *structure_entry(a_type_ptr type) {
  unsigned tag = type->kind == tk_union   ? DW_TAG_union_type
                 : type->kind == tk_class ? DW_TAG_class_type
                                          : DW_TAG_structure_type;
  an_entry_builder entry(tag, true);
  add_member_accessibility(entry, type->source_corresp);
  if (has_name(type->source_corresp.name))
    entry.text(DW_AT_name, type->source_corresp.name);
  add_position(entry, type->source_corresp.decl_position);
  // A C++ class that is only declared is marked as a declaration and gets neither a size nor
  // members.
  bool declaration_only = cplusplus() && type->incomplete;
  if (declaration_only)
    entry.flag(DW_AT_declaration);
  else
    entry.number(DW_AT_byte_size, DW_FORM_udata, type->size);
  a_debug_entry *first = entry.finish();
  // Recorded before the members so that they can refer to the structure.
  a_debug_entity_info *info = new_info();
  // A member that points back to the structure finds this info and refers to the entry, although
  // the entry is not in the list yet. Without it, a structure that points to itself would recurse
  // without end.
  info->first = first;
  type->source_corresp.debug_entry = info;
  a_debug_block block{first};
  if (cplusplus()) {
    if (!declaration_only)
      class_entries(type, info, block);
  } else {
    for (a_field_ptr field = type->variant.class_struct_union.field_list; field != nullptr;
         field = field->next) {
      // In C a field whose type was declared inside a prototype is left out. The check comes
      // before member_entry, which would otherwise make entries for that type.
      if (declared_in_prototype(field->type))
        continue;
      if (a_debug_entry *member = member_entry(field))
        block.push_back(member);
    }
  }
  // The entry was made with children, so this end mark is needed even for a structure without
  // members.
  block.push_back(null_entry(first));
  // By now the members have appended the types they need, so the structure's block follows them.
  // finish_type is not used because the info was recorded above.
  append_block(block);
  return info;
}

a_debug_entity_info *typedef_entry(a_type_ptr type) {
  a_debug_entity_info *target = type_entry(type->variant.typeref.type);
  an_entry_builder entry(DW_TAG_typedef, false);
  entry.text(DW_AT_name, type->source_corresp.name);
  add_position(entry, type->source_corresp.decl_position);
  entry.reference(DW_AT_type, target);
  a_debug_entry *first = entry.finish();
  return finish_type(type, first, {first});
}

a_debug_entity_info *qualifier_entries(a_type_ptr type) {
  a_type_qualifier_set qualifiers = type->variant.typeref.qualifiers;
  // Reached only for an unnamed typeref with at least one of the three qualifiers, so at least one
  // new entry is made. The type remembers the info of the outermost one.
  a_debug_entity_info *current =
      qualified_entries(type_entry(type->variant.typeref.type), qualifiers);
  type->source_corresp.debug_entry = current;
  return current;
}

a_debug_entity_info *il_type_to_tag_entry(a_type_ptr type) {
  switch (type->kind) {
  // Null tells the caller that there is nothing to refer to, and reference() then leaves the
  // attribute out.
  case tk_void:
  case tk_template_param:
    return nullptr;
  case tk_integer:
    return type->variant.integer.is_enum ? enumeration_entry(type) : base_int_type(type);
  case tk_float:
  case tk_imaginary:
  case tk_complex:
    return base_float_type(type);
  case tk_pointer:
    return pointer_entry(type);
  case tk_routine:
    return routine_type_entry(type);
  case tk_array:
    return array_entry(type);
  case tk_class:
  case tk_struct:
  case tk_union:
    return structure_entry(type);
  case tk_typeref: {
    const char *name = type->source_corresp.name;
    if (!has_name(name)) {
      // An unnamed typeref without qualifiers adds nothing to the type it refers to, so that
      // type's info is returned and no entry is made.
      if ((type->variant.typeref.qualifiers & (TQ_CONST | TQ_VOLATILE | TQ_RESTRICT)) == 0)
        return type_entry(type->variant.typeref.type);
      return qualifier_entries(type);
    }
    // A bool typedef without a source position was not declared by the program, so it is described
    // as the base type. A typedef of that name in the source keeps its own entry.
    if (type->source_corresp.decl_position.seq == 0 && std::strcmp(name, "bool") == 0)
      return base_type_info(type, 15);
    return typedef_entry(type);
  }
  case tk_ptr_to_member:
    return ptr_to_member_entry(type);
  default:
    internal_error("DWARF2_il_type_to_tag_entry:unknown IL type");
  }
}

a_debug_entity_info *type_entry(a_type_ptr type) {
  if (type == nullptr)
    return nullptr;
  a_debug_entity_info *info = info_of(type->source_corresp);
  // Routine types and arrays that are not vectors are built again at each use, even when an info
  // exists. Other types are made once and then found through their info.
  bool fresh = type->kind == tk_routine || (type->kind == tk_array && !type->variant.array.is_vector);
  if (info != nullptr && !fresh)
    return info;
  return il_type_to_tag_entry(type);
}

// ---------------------------------------------------------------------------
// The compilation unit.

const char *producer_text() {
  switch (target_family) {
  case tf_qk500:
    return "Corvane Electronics CC-QK Compiler";
  case tf_zm16:
    return "Corvane Electronics CC-ZM Compiler";
  case tf_gkp:
    return "Corvane Electronics CCGKP Compiler";
  default:
    return "";
  }
}

void make_unit_entry() {
  a_debug_state &s = *state;
  s.unit_made = true;
  bool dwarf3 = dwarf3_switch || gdb_compatible || target_family == tf_gkp || (c99 && !svr4);
  s.dwarf_version = dwarf3 ? 3 : 2;
  an_entry_builder entry(DW_TAG_compile_unit, true);
  a_source_file_ptr primary = primary_source_file();
  const char *name = primary != nullptr && primary->file_name != nullptr ? primary->file_name
                     : primary_source_file_name != nullptr ? primary_source_file_name : "";
  entry.text(DW_AT_name, name);
  entry.text(DW_AT_comp_dir, startup_directory != nullptr ? startup_directory : "");
  entry.text(DW_AT_producer, producer_text());
  // These are the DWARF language codes: 4 for C++, 12 for C99 and 1 for C89.
  entry.number(DW_AT_language, DW_FORM_data2, language_mode == lm_cplusplus ? 4 : c99 ? 12 : 1);
  if (dwarf3)
    entry.number(DW_AT_use_UTF8, DW_FORM_flag, 0);
  // The unit's abbreviation has code 1 and stays out of the shared list.
  a_debug_entry *unit = entry.finish(true);
  // Moves the unit's abbreviation out of the list that finish() put it in. This works only if the
  // unit is the very first entry made: pop_back must remove this abbreviation and no other, and
  // setting next_code to 2 must not hand out a code that is already in use.
  s.unit_abbrev = *unit->abbrev;
  s.unit_abbrev.code = 1;
  s.abbrevs.pop_back();
  s.next_code = 2;
  unit->abbrev = &s.unit_abbrev;
  // The unit becomes the head of the list, and debug_finish_entry_list relies on that when it ends
  // the unit's children.
  append_entry(unit);
}

// ---------------------------------------------------------------------------
// Variables, parameters, labels and functions.

// The class entry of a C++ member's class, made when needed; null for other entities.
a_debug_entry *member_declaration_of(const void *entity, const a_source_correspondence &sc) {
  if (!cplusplus() || !sc.is_class_member || sc.parent == nullptr)
    return nullptr;
  auto *class_type = static_cast<a_type_ptr>(sc.parent);
  if (class_type->kind != tk_class && class_type->kind != tk_struct && class_type->kind != tk_union)
    return nullptr;
  // Called for its side effect: making the class fills in member_declarations. The lookup can
  // still fail, for instance for a class that is only declared or a function that the compiler
  // generated, and the caller then describes the entity on its own.
  type_entry(class_type);
  auto found = state->member_declarations.find(entity);
  return found != state->member_declarations.end() ? found->second : nullptr;
}

bool constant_value(an_entry_builder &entry, a_variable_ptr variable) {
  // A value is given only for a variable with a constant initializer and an explicit storage class
  // whose type is a typeref with const at the outermost level. In other cases the entry simply has
  // no value.
  if (variable->init_kind != initk_constant || variable->initializer.constant == nullptr ||
      variable->storage_class == sc_unspecified)
    return false;
  a_type_ptr type = variable->type;
  if (type->kind != tk_typeref && type->kind != tk_array)
    return false;
  if (type->kind != tk_typeref || (type->variant.typeref.qualifiers & TQ_CONST) == 0)
    return false;
  a_constant_ptr c = variable->initializer.constant;
  // The size comes from the constant's own type if it has one, otherwise from the variable's, in
  // both cases behind any typedefs.
  a_type_ptr plain = f_skip_typerefs(c->type != nullptr ? c->type : type);
  unsigned long size = plain->size;
  if (c->kind == ck_integer) {
    uint64_t value = large_integer_value(c->variant.integer_value);
    switch (size) {
    case 1:
      entry.number(DW_AT_const_value, DW_FORM_data1, value & 0xFF);
      return true;
    case 2:
      entry.number(DW_AT_const_value, DW_FORM_data2, value & 0xFFFF);
      return true;
    case 4:
      entry.number(DW_AT_const_value, DW_FORM_data4, value & 0xFFFFFFFFu);
      return true;
    case 8:
      entry.number(DW_AT_const_value, DW_FORM_data8, value);
      return true;
    default:
      internal_error("DWARF2_set_at_const_value: bad integer size");
    }
  }
  if (c->kind == ck_float) {
    uint64_t bits = 0;
    if (size == 4) {
      uint32_t word;
      // The stored bytes of the number are copied unchanged, so the value is the bit pattern and
      // not a converted integer.
      std::memcpy(&word, c->variant.float_value.bytes, 4);
      entry.number(DW_AT_const_value, DW_FORM_data4, word);
      return true;
    }
    if (size == 8) {
      std::memcpy(&bits, c->variant.float_value.bytes, 8);
      entry.number(DW_AT_const_value, DW_FORM_data8, bits);
      return true;
    }
    internal_error("DWARF2_set_at_const_value: bad float size");
  }
  if (c->kind == ck_string) {
    // Copies as many bytes as the type has and then stops at the first null character, so "ab" in
    // a type of 3 bytes gives the text ab. The copy into a string guarantees an end even when the
    // array has no null of its own.
    std::string bytes(c->variant.string.value, c->variant.string.value + size);
    a_debug_value value;
    entry.text(DW_AT_const_value, std::string(bytes.c_str()));
    return true;
  }
  return false;
}

a_debug_entry *variable_entry(a_variable_ptr variable, bool with_symbol) {
  a_source_correspondence &sc = variable->source_corresp;
  if (a_debug_entry *declaration = member_declaration_of(variable, sc)) {
    // A static data member's definition completes its declaration in the class.
    an_entry_builder entry(DW_TAG_variable, false);
    entry.symbol_id(0xFFFFFFFF);
    // The name, type and accessibility are those of the declaration in the class, so they are not
    // repeated here. Only the position of the definition and, for gdb, the linkage name are added.
    entry.reference(DW_AT_specification, declaration);
    if (gdb_compatible && has_name(sc.name))
      entry.text(DW_AT_MIPS_linkage_name, sc.name);
    add_position(entry, sc.decl_position);
    a_debug_entry *made = entry.finish();
    if (with_symbol)
      add_symbol_ref(sc, made, sc.decl_position);
    a_debug_entity_info *info = new_info();
    info->first = made;
    sc.debug_entry = info;
    return made;
  }
  a_debug_entity_info *type_info = type_entry(variable->type);
  an_entry_builder entry(DW_TAG_variable, false);
  entry.symbol_id(0xFFFFFFFF);
  constant_value(entry, variable);
  // An extern variable is both a declaration and external. One without a storage class is external
  // as well, but it is a definition.
  if (variable->storage_class == sc_extern)
    entry.flag(DW_AT_declaration);
  if (variable->storage_class == sc_extern || variable->storage_class == sc_unspecified)
    entry.flag(DW_AT_external);
  if (has_name(sc.name))
    entry.text(DW_AT_name, sc.name);
  // The variable behind an anonymous union has no declaration of its own in the source, so it
  // takes the position of the union type.
  if (variable->is_anonymous_union_variable)
    add_position(entry, f_skip_typerefs(variable->type)->source_corresp.decl_position);
  else
    add_position(entry, sc.decl_position);
  entry.reference(DW_AT_type, type_info);
  // These are the variables that may get a linkage name later. DWARF2_add_linkage_names then adds
  // an attribute to the abbreviation, which must not be shared with other variables when that
  // happens.
  bool own = gdb_compatible && has_name(sc.name) && sc.parent != nullptr && sc.name_linkage != nlk_c;
  a_debug_entry *made = entry.finish(own);
  if (with_symbol)
    add_symbol_ref(sc, made, sc.decl_position);
  // Recorded so that variable_wanted turns the variable down if it appears in another list or
  // scope.
  a_debug_entity_info *info = new_info();
  info->first = made;
  sc.debug_entry = info;
  return made;
}

bool variable_wanted(a_variable_ptr variable) {
  const char *name = variable->source_corresp.name;
  if (name != nullptr && name[0] == '$')
    return false;
  // Parameters have entries of their own kind, and a variable that already has an entry must not
  // get a second one. Functions are described before the file scope, so the same variable can be
  // met more than once.
  if (variable->is_parameter || variable->source_corresp.debug_entry != nullptr)
    return false;
  return variable->source_corresp.decl_position.seq != 0 || variable->is_anonymous_union_variable;
}

a_debug_entry *parameter_entry(a_variable_ptr variable) {
  a_source_correspondence &sc = variable->source_corresp;
  a_debug_entity_info *type_info = type_entry(variable->type);
  an_entry_builder entry(DW_TAG_formal_parameter, false);
  entry.symbol_id(0xFFFFFFFF);
  if (variable->this_parameter) {
    entry.text(DW_AT_name, "this");
    entry.flag(DW_AT_artificial);
  } else {
    if (has_name(sc.name))
      entry.text(DW_AT_name, sc.name);
    add_position(entry, sc.decl_position);
  }
  entry.reference(DW_AT_type, type_info);
  a_debug_entry *made = entry.finish();
  add_symbol_ref(sc, made, sc.decl_position);
  // Changes the reference that add_symbol_ref has just added, so nothing may add another one in
  // between.
  if (variable->this_parameter)
    state->symbol_refs.back().side_name = "this";
  a_debug_entity_info *info = new_info();
  info->first = made;
  sc.debug_entry = info;
  return made;
}

void scope_variable_entries(an_il_scope_ptr scope, a_debug_block &block) {
  // A scope keeps its variables in two lists. The flag no_debug_entry_variable is tested only for
  // those in the second.
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    if (variable_wanted(v))
      block.push_back(variable_entry(v, true));
  for (a_variable_ptr v = scope->local_variables; v != nullptr; v = v->next)
    if (variable_wanted(v) && !v->source_corresp.no_debug_entry_variable)
      block.push_back(variable_entry(v, true));
}

void walk_statements(a_statement_ptr first, a_debug_block &block);

void block_scope_entries(an_il_scope_ptr scope, a_statement_ptr statements, a_debug_block &block) {
  a_debug_entry *lexical = nullptr;
  // When lexical blocks are to be removed, the variables and nested statements go directly under
  // the enclosing entry. The null entry is left out too, since it would otherwise end the
  // enclosing one.
  if (!remove_lexical_block) {
    lexical = an_entry_builder(DW_TAG_lexical_block, true).finish();
    block.push_back(lexical);
  }
  if (scope != nullptr)
    scope_variable_entries(scope, block);
  walk_statements(statements, block);
  if (lexical != nullptr)
    block.push_back(null_entry(lexical));
}

void walk_statement(a_statement_ptr statement, a_debug_block &block) {
  // Only statements that can hold declarations or other statements matter here; the remaining
  // kinds add nothing to the block.
  switch (statement->kind) {
  case stmk_if:
    if (statement->variant.if_stmt.then_statement != nullptr)
      walk_statement(statement->variant.if_stmt.then_statement, block);
    if (statement->variant.if_stmt.else_statement != nullptr)
      walk_statement(statement->variant.if_stmt.else_statement, block);
    break;
  case stmk_while:
  case stmk_do:
    if (statement->variant.loop.body != nullptr)
      walk_statement(statement->variant.loop.body, block);
    break;
  case stmk_block: {
    a_block_supplement_ptr extra = statement->variant.block.extra_info;
    block_scope_entries(extra != nullptr ? extra->scope : nullptr, statement->variant.block.statements, block);
    break;
  }
  case stmk_for: {
    a_for_loop_supplement_ptr extra = statement->variant.for_loop.extra_info;
    a_statement_ptr body = statement->variant.for_loop.body;
    // An initialization that is not a plain expression declares variables, and these get a block
    // of their own around the body. For "for (int i = 0; ...) { int j; }" the outer block holds i
    // and the inner one holds j. Otherwise the body is walked as if it stood alone.
    bool declares = extra != nullptr && extra->init_statement != nullptr && extra->init_statement->kind != stmk_expr;
    if (declares) {
      a_debug_entry *lexical = nullptr;
      if (!remove_lexical_block) {
        lexical = an_entry_builder(DW_TAG_lexical_block, true).finish();
        block.push_back(lexical);
      }
      if (extra->init_scope != nullptr)
        scope_variable_entries(extra->init_scope, block);
      if (body != nullptr)
        walk_statement(body, block);
      if (lexical != nullptr)
        block.push_back(null_entry(lexical));
    } else if (body != nullptr) {
      walk_statement(body, block);
    }
    break;
  }
  case stmk_switch: {
    a_statement_ptr body = statement->variant.switch_stmt.body;
    an_il_scope_ptr scope = nullptr;
    a_statement_ptr statements = nullptr;
    // The body's block is opened up here instead of being passed to walk_statement, so that its
    // variables, its statements and the statements of the clauses all land in the same lexical
    // block.
    if (body != nullptr && body->kind == stmk_block) {
      if (body->variant.block.extra_info != nullptr)
        scope = body->variant.block.extra_info->scope;
      statements = body->variant.block.statements;
    }
    a_debug_entry *lexical = nullptr;
    if (!remove_lexical_block) {
      lexical = an_entry_builder(DW_TAG_lexical_block, true).finish();
      block.push_back(lexical);
    }
    if (scope != nullptr)
      scope_variable_entries(scope, block);
    walk_statements(statements, block);
    for (a_switch_clause_ptr clause = statement->variant.switch_stmt.clauses; clause != nullptr; clause = clause->next)
      walk_statements(clause->statements, block);
    if (lexical != nullptr)
      block.push_back(null_entry(lexical));
    break;
  }
  default:
    break;
  }
}

void walk_statements(a_statement_ptr first, a_debug_block &block) {
  // Iterative over siblings; nesting recurses once per construct, which the parser bounds.
  for (a_statement_ptr s = first; s != nullptr; s = s->next)
    walk_statement(s, block);
}

void subprogram_entries(an_il_scope_ptr scope) {
  a_routine_ptr routine = scope->assoc.routine;
  if (routine == nullptr || routine->compiler_generated)
    return;
  a_source_correspondence &sc = routine->source_corresp;
  a_type_ptr routine_type = f_skip_typerefs(routine->type);
  // Making the class of a member function may append many entries, so this happens before the
  // function's own block is appended.
  a_debug_entry *declaration = member_declaration_of(routine, sc);
  a_debug_entity_info *result =
      declaration != nullptr ? nullptr : type_entry(routine_type->variant.routine.return_type);
  an_entry_builder entry(DW_TAG_subprogram, true);
  entry.symbol_id(0xFFFFFFFF);
  if (declaration != nullptr) {
    // A member function's definition completes its declaration in the class.
    entry.reference(DW_AT_specification, declaration);
    // The declaration in the class and the definition usually stand in different places; the
    // definition's position is preferred here.
    add_position(entry, routine->definition_position.seq != 0 ? routine->definition_position
                                                              : sc.decl_position);
  } else {
    if ((routine->storage_class == sc_unspecified && !routine->is_inline) ||
        routine->storage_class == sc_extern)
      entry.flag(DW_AT_external);
    if (!has_name(sc.name))
      internal_error("DWARF2_make_tag_subprogram:unexpected noname.");
    entry.text(DW_AT_name, sc.name);
    add_position(entry, sc.decl_position);
    entry.reference(DW_AT_type, result);
  }
  a_debug_entry *first = entry.finish();
  add_symbol_ref(sc, first, sc.decl_position);
  // Recorded before the parameters and the body are visited. DWARF2_make_scope_entries tests this
  // info and does not make the function again in the file pass.
  a_debug_entity_info *info = new_info();
  info->first = first;
  sc.debug_entry = info;
  a_debug_block block{first};
  if (cplusplus())
    template_parameter_entries(function_instance_parameter_names(routine),
                               function_instance_template_args(routine), block);
  // If the scope does not name "this", it is looked for among the parameters. It has to come
  // before the other parameters, as in the declaration in the class.
  a_variable_ptr self = scope->this_parameter;
  for (a_variable_ptr p = scope->parameters; p != nullptr && self == nullptr; p = p->next)
    if (p->this_parameter)
      self = p;
  if (self != nullptr)
    block.push_back(parameter_entry(self));
  for (a_variable_ptr p = scope->parameters; p != nullptr; p = p->next)
    if (p->is_parameter && !p->this_parameter && p != self && !p->source_corresp.no_debug_entry)
      block.push_back(parameter_entry(p));
  a_routine_type_supplement_ptr extra = routine_type->variant.routine.extra_info;
  if (extra != nullptr && extra->has_ellipsis)
    block.push_back(an_entry_builder(DW_TAG_unspecified_parameters, false).finish());
  for (a_label_ptr label = scope->labels; label != nullptr; label = label->next) {
    const char *name = label->source_corresp.name;
    // Labels without a name and those whose name begins with "$" do not come from the source text
    // and are left out.
    if (!has_name(name) || name[0] == '$')
      continue;
    an_entry_builder entry_label(DW_TAG_label, false);
    entry_label.symbol_id(0xFFFFFFFF);
    entry_label.text(DW_AT_name, name);
    a_debug_entry *made = entry_label.finish();
    add_symbol_ref(label->source_corresp, made, label->source_corresp.decl_position);
    block.push_back(made);
  }
  scope_variable_entries(scope, block);
  a_statement_ptr body = scope->block_statement;
  // The statements of the outermost block are walked directly, so the function body does not get a
  // lexical block. Its variables are children of the function and come from the function's scope
  // above.
  if (body != nullptr && body->kind == stmk_block)
    walk_statements(body->variant.block.statements, block);
  block.push_back(null_entry(first));
  append_block(block);
}

void file_scope_entries(an_il_scope_ptr scope) {
  // Class members first with their classes; those still without an entry after them (their
  // class has none) stand alone.
  for (int pass = 0; pass < 2; ++pass)
    for (a_type_ptr type = scope->types; type != nullptr; type = type->next) {
      // A type made through a function, a class or the first pass has an info by now and is
      // skipped. So the second pass sees only what the first one put off or could not describe.
      if (info_of(type->source_corresp) != nullptr || type->source_corresp.no_debug_entry)
        continue;
      if (pass == 0 && cplusplus() && type->source_corresp.is_class_member)
        continue;
      const char *name = type->source_corresp.name;
      // Types that the program does not use are left out, as are those without a source position
      // and those whose name begins with "$".
      if (!type->source_corresp.referenced || type->source_corresp.decl_position.seq == 0 ||
          (name != nullptr && name[0] == '$'))
        continue;
      type_entry(type);
    }
  // The variables are gathered in one block and appended after the loop, so the types that
  // variable_entry makes on the way come before all of them.
  a_debug_block block;
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    if (variable_wanted(v))
      block.push_back(variable_entry(v, true));
  append_block(block);
}

} // namespace

a_debug_state &debug_state() {
  // The state is created on first use, but the base type table is filled in by DWARF2_init and not
  // here.
  if (state == nullptr)
    state = new a_debug_state;
  return *state;
}

void DWARF2_init() {
  // Starts again from nothing. Pointers to entries, infos or abbreviations of the former state
  // must not be used after this.
  delete state;
  state = nullptr;
  a_debug_state &s = debug_state();
  const unsigned long int_size = targ_int_size, float_size = targ_float_size,
                      double_size = targ_double_size, long_double_size = targ_long_double_size;
  const bool bool_c = c99 || (target_family == tf_zm16 && language_mode != lm_cplusplus);
  // The order of the rows is fixed by the index tables in base_int_type and base_float_type and by
  // the literal rows 15 and 25 used there. A row that is added or moved needs the same change in
  // those places. The third column is the DWARF encoding, for example 5 for signed and 7 for
  // unsigned integers, 4 for floating point and 2 for boolean.
  const a_debug_base_type table[kDebugBaseTypeCount] = {
      {"char", 1, targ_plain_char_is_signed ? 6u : 8u, false, 0},
      {"signed char", 1, 6, false, 0},
      {"unsigned char", 1, 8, false, 0},
      {"short", 2, 5, false, 0},
      {"signed short", 2, 5, false, 0},
      {"unsigned short", 2, 7, false, 0},
      {"int", int_size, 5, false, 0},
      {"signed int", int_size, 5, false, 0},
      {"unsigned int", int_size, 7, false, 0},
      {"long", 4, 5, false, 0},
      {"signed long", 4, 5, false, 0},
      {"unsigned long", 4, 7, false, 0},
      {"double", double_size, 4, false, 0},
      {"long double", long_double_size, 4, false, 0},
      {"float", float_size, 4, false, 0},
      {bool_c ? "_Bool" : "bool", target_family == tf_xq ? 4ul : 1ul, 2, false, 0},
      {"long long", 8, 5, false, 0},
      {"signed long long", 8, 5, false, 0},
      {"unsigned long long", 8, 7, false, 0},
      {"float _Complex", 2 * float_size, 3, false, 0},
      {"double _Complex", 2 * double_size, 3, false, 0},
      {"long double _Complex", 2 * long_double_size, 3, false, 0},
      {"float _Imaginary", float_size, 9, false, 0},
      {"double _Imaginary", double_size, 9, false, 0},
      {"long double _Imaginary", long_double_size, 9, false, 0},
      {"__fp16", 2, 4, false, 0},
  };
  std::copy(std::begin(table), std::end(table), s.base_types);
  debug_file_table_hook = DWARF2_make_file_table;
}

unsigned long DWARF2_make_file_table(const char *name) {
  a_debug_state &s = debug_state();
  // Returns the number of a name that is already known, so a file opened twice keeps one number.
  // Numbers start at 1, because file_index_of uses 0 for a file that is not found.
  for (size_t i = 0; i < s.files.size(); ++i)
    if (compare_file_names(s.files[i].c_str(), name, 0, 0) == 0)
      return i + 1;
  if (s.files.size() >= 32767)
    internal_error("DWARF2_make_file_table: too many files.");
  s.files.emplace_back(name);
  return s.files.size();
}

void DWARF2_make_scope_entries(an_il_scope_ptr scope, int scope_kind) {
  a_debug_state &s = debug_state();
  // Once the list is finished its last null entry is in place, and anything appended after it
  // would stand outside the unit.
  if (scope == nullptr || s.finished)
    return;
  // The unit has to come before anything else, both as the head of the list and for its
  // abbreviation code.
  if (!s.unit_made)
    make_unit_entry();
  if (scope_kind == sck_function) {
    subprogram_entries(scope);
    return;
  }
  if (scope_kind == sck_file) {
    // The function bodies first, in the order in which they were defined.
    for (a_region_number region = 2; region <= highest_used_region_number; ++region) {
      an_il_scope_ptr body = region_il_scope_table[region];
      // A function that was already described when its scope ended has an info and is skipped, so
      // calling for each function and then for the file does not double any entry.
      if (body != nullptr && body->kind == sck_function && body->assoc.routine != nullptr &&
          info_of(body->assoc.routine->source_corresp) == nullptr)
        subprogram_entries(body);
    }
    // Comes after the functions, so types and variables they needed already exist and only the
    // rest is added here.
    file_scope_entries(scope);
  }
}

namespace {

// Appends the IL name as the linkage name of each renamed variable of the scopes (and of the
// namespace scopes nested in them); each such entry has an abbreviation of its own.
void add_linkage_names_of_one(an_il_scope_ptr scope, int depth) {
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next) {
    a_source_correspondence &sc = v->source_corresp;
    a_debug_entity_info *info = info_of(sc);
    // The variable needs an entry of its own, an IL name and a separate source name; without a
    // source name it was not renamed and there is nothing to add.
    if (info == nullptr || info->base || info->first == nullptr || !has_name(sc.name) ||
        !has_name(sc.source_name))
      continue;
    a_debug_entry *entry = info->first;
    auto own = state->own_abbrevs.find(entry->abbrev);
    if (own == state->own_abbrevs.end())
      continue;
    auto *abbrev = const_cast<a_debug_abbrev *>(entry->abbrev);
    // The attribute goes at the end of the abbreviation and the value at the end of the entry, so
    // the two lists still match item by item. Adding only one of them would make the entry
    // unreadable.
    abbrev->attributes.emplace_back(DW_AT_MIPS_linkage_name, DW_FORM_string);
    a_debug_value value;
    value.text = sc.name;
    entry->values.push_back(std::move(value));
    // Removing the abbreviation from the set keeps a second visit from adding the name again.
    state->own_abbrevs.erase(own);
  }
  // Namespaces nest as deep as the source does; the recursion is bounded like the parser's.
  if (depth < 256)
    for (an_il_scope_ptr nested = scope->nested_scopes; nested != nullptr; nested = nested->next)
      if (nested->kind == sck_namespace)
        add_linkage_names_of_one(nested, depth + 1);
}

} // namespace

void DWARF2_add_linkage_names(an_il_scope_ptr scope) {
  // Has work to do only for gdb, and only after variable entries exist. It must run before the
  // entries and abbreviations are written, because it changes both.
  if (state == nullptr || !gdb_compatible)
    return;
  for (; scope != nullptr; scope = scope->next)
    add_linkage_names_of_one(scope, 0);
}

void debug_finish_entry_list() {
  a_debug_state &s = debug_state();
  if (s.finished)
    return;
  if (!s.unit_made)
    make_unit_entry();
  // The unit is the head of the list, so this null entry ends its children. If no scope was ever
  // described, the unit has just been made, and the list is still complete with these two entries.
  append_entry(null_entry(s.head));
  s.finished = true;
}
