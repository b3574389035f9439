// DWARF 2/3 numbers the debug processing uses, the debug section kinds, and a bounded
// reader over the bytes of one debug piece.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace dw {

// Debug section kinds; every per-kind table is indexed by them.
enum SectionKind {
  KIND_INFO = 0,
  KIND_ABBREV = 1,
  KIND_LINE = 2,
  KIND_LOC = 3,
  KIND_PUBNAMES = 4,
  KIND_ARANGES = 5,
  KIND_FRAME = 6,
  KIND_RANGES = 7,
  KIND_PUBTYPES = 8,
  KIND_MACINFO = 9,
  KIND_STR = 10,
  KIND_COUNT = 11,
  KIND_NONE = 0xFF,
};

// The kind of a debug section name, KIND_NONE for another name.
int sectionKind(const char *name);
const char *sectionName(int kind);

enum Tag : uint32_t {
  TAG_array_type = 0x01,
  TAG_class_type = 0x02,
  TAG_enumeration_type = 0x04,
  TAG_formal_parameter = 0x05,
  TAG_label = 0x0a,
  TAG_lexical_block = 0x0b,
  TAG_member = 0x0d,
  TAG_pointer_type = 0x0f,
  TAG_reference_type = 0x10,
  TAG_compile_unit = 0x11,
  TAG_structure_type = 0x13,
  TAG_subroutine_type = 0x15,
  TAG_typedef = 0x16,
  TAG_union_type = 0x17,
  TAG_unspecified_parameters = 0x18,
  TAG_inheritance = 0x1c,
  TAG_inlined_subroutine = 0x1d,
  TAG_ptr_to_member_type = 0x1f,
  TAG_subrange_type = 0x21,
  TAG_base_type = 0x24,
  TAG_const_type = 0x26,
  TAG_subprogram = 0x2e,
  TAG_variable = 0x34,
  TAG_volatile_type = 0x35,
  TAG_restrict_type = 0x37,
  TAG_unspecified_type = 0x3b,
  TAG_saturation_type = 0x4080,
  TAG_circular_type = 0x4081,
};

enum Attribute : uint32_t {
  AT_location = 0x02,
  AT_name = 0x03,
  AT_byte_size = 0x0b,
  AT_bit_offset = 0x0c,
  AT_bit_size = 0x0d,
  AT_stmt_list = 0x10,
  AT_low_pc = 0x11,
  AT_high_pc = 0x12,
  AT_containing_type = 0x1d,
  AT_producer = 0x25,
  AT_return_addr = 0x2a,
  AT_count = 0x37,
  AT_data_member_location = 0x38,
  AT_declaration = 0x3c,
  AT_decl_file = 0x3a,
  AT_external = 0x3f,
  AT_frame_base = 0x40,
  AT_specification = 0x47,
  AT_type = 0x49,
  AT_ranges = 0x55,
};

enum Form : uint32_t {
  FORM_addr = 0x01,
  FORM_block2 = 0x03,
  FORM_block4 = 0x04,
  FORM_data2 = 0x05,
  FORM_data4 = 0x06,
  FORM_data8 = 0x07,
  FORM_string = 0x08,
  FORM_block = 0x09,
  FORM_block1 = 0x0a,
  FORM_data1 = 0x0b,
  FORM_flag = 0x0c,
  FORM_sdata = 0x0d,
  FORM_strp = 0x0e,
  FORM_udata = 0x0f,
  FORM_ref_addr = 0x10,
  FORM_ref1 = 0x11,
  FORM_ref2 = 0x12,
  FORM_ref4 = 0x13,
  FORM_ref_udata = 0x15,
};

inline bool isBlockForm(uint32_t form) {
  return form == FORM_block1 || form == FORM_block2 || form == FORM_block4 || form == FORM_block;
}
// A reference inside the entry's own unit (no relocation).
inline bool isUnitReference(uint32_t form) {
  return form == FORM_ref1 || form == FORM_ref2 || form == FORM_ref4 || form == FORM_ref_udata;
}

// The unsigned LEB128 encoding into buffer (at most 5 bytes); its length.
int encodeULEB128(uint32_t value, uint8_t *buffer);
int encodeSLEB128(int32_t value, uint8_t *buffer);
// Length of the unsigned LEB128 encoding of value.
int sizeULEB128(uint32_t value);

// Little-endian or big-endian reads over the bytes of a piece. A read past the end leaves
// ok false and returns 0; the caller reports the damaged section once.
struct Bytes {
  const uint8_t *data = nullptr;
  uint32_t size = 0;
  bool bigEndian = false;
  mutable bool ok = true;

  Bytes() = default;
  Bytes(const std::vector<uint8_t> &v, bool big)
      : data(v.data()), size(uint32_t(v.size())), bigEndian(big) {}

  bool has(uint32_t offset, uint32_t count) const {
    if (uint64_t(offset) + count > size) {
      ok = false;
      return false;
    }
    return true;
  }
  uint32_t u8(uint32_t o) const { return has(o, 1) ? data[o] : 0; }
  uint32_t u16(uint32_t o) const {
    if (!has(o, 2))
      return 0;
    return bigEndian ? uint32_t(data[o]) << 8 | data[o + 1] : uint32_t(data[o + 1]) << 8 | data[o];
  }
  uint32_t u32(uint32_t o) const {
    if (!has(o, 4))
      return 0;
    if (bigEndian)
      return uint32_t(data[o]) << 24 | uint32_t(data[o + 1]) << 16 | uint32_t(data[o + 2]) << 8 |
             data[o + 3];
    return uint32_t(data[o + 3]) << 24 | uint32_t(data[o + 2]) << 16 | uint32_t(data[o + 1]) << 8 |
           data[o];
  }
  // Unsigned LEB128 at o; *length gets the bytes read. Groups past 32 bits are dropped.
  uint32_t uleb(uint32_t o, uint32_t *length) const;
  int32_t sleb(uint32_t o, uint32_t *length) const;
  // The NUL-terminated string at o, null when it runs past the end; *length without the NUL.
  const char *str(uint32_t o, uint32_t *length) const;
};

// How an edited range [a, a + s] lies against an entry's range [b, e] (32-bit values; an end
// below its start has wrapped past 2^32): 0 the edit covers the range's start, 1 all of it,
// 2 it lies before, 3 inside, 4 it runs past the range's end, 5 it lies after.
int classifyOverlap(uint32_t b, uint32_t e, uint32_t a, uint32_t aEnd);

void put16(std::vector<uint8_t> &out, uint32_t offset, uint32_t value, bool big);
void put32(std::vector<uint8_t> &out, uint32_t offset, uint32_t value, bool big);
void append16(std::vector<uint8_t> &out, uint32_t value, bool big);
void append32(std::vector<uint8_t> &out, uint32_t value, bool big);

} // namespace dw
