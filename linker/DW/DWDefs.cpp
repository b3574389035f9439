/*
 * Maps debug section names to kinds, and reads and writes the LEB128 and fixed-width numbers of
 * the debug tables. Reads go through has(), which clears ok when they would pass the end, so a
 * caller can decode several fields and test ok once. Writers take the byte order as an argument,
 * and the append functions grow the buffer before using the matching put function.
 */
#include "DW/DWDefs.h"

#include "CM/CMByteOrder.h"

namespace dw {

namespace {
// The index is the kind, so the order must follow SectionKind.
const char *const kindNames[KIND_COUNT] = {
    ".debug_info",     ".debug_abbrev",  ".debug_line",  ".debug_loc",
    ".debug_pubnames", ".debug_aranges", ".debug_frame", ".debug_ranges",
    ".debug_pubtypes", ".debug_macinfo", ".debug_str",
};
} // namespace

int sectionKind(const char *name) {
  if (!name)
    return KIND_NONE;
  for (int k = 0; k < KIND_COUNT; ++k)
    if (std::strcmp(name, kindNames[k]) == 0)
      return k;
  return KIND_NONE;
}

const char *sectionName(int kind) {
  return kind >= 0 && kind < KIND_COUNT ? kindNames[kind] : "";
}

// Emits seven bits at a time, low group first, with 0x80 set on each byte but the last: 300
// becomes 0xAC 0x02. Zero still takes one byte.
int encodeULEB128(uint32_t value, uint8_t *buffer) {
  int n = 0;
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value)
      byte |= 0x80;
    buffer[n++] = byte;
  } while (value);
  return n;
}

int encodeSLEB128(int32_t value, uint8_t *buffer) {
  int n = 0;
  for (;;) {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    // Stops only when the byte's 0x40 bit agrees with the sign, as the reader extends from it: 64
    // needs 0xC0 0x00, and -128 gives 0x80 0x7F.
    bool done = (value == 0 && !(byte & 0x40)) || (value == -1 && (byte & 0x40));
    if (!done)
      byte |= 0x80;
    buffer[n++] = byte;
    if (done)
      return n;
  }
}

int sizeULEB128(uint32_t value) {
  uint8_t buffer[5];
  return encodeULEB128(value, buffer);
}

uint32_t Bytes::uleb(uint32_t o, uint32_t *length) const {
  uint32_t value = 0, shift = 0, n = 0;
  for (;;) {
    if (!has(o + n, 1)) {
      *length = n;
      return 0;
    }
    uint8_t byte = data[o + n++];
    if (shift < 32)
      value |= uint32_t(byte & 0x7F) << shift;
    shift += 7;
    if (!(byte & 0x80))
      break;
  }
  *length = n;
  return value;
}

int32_t Bytes::sleb(uint32_t o, uint32_t *length) const {
  int32_t value = 0;
  uint32_t shift = 0, n = 0;
  uint8_t byte = 0;
  do {
    if (!has(o + n, 1)) {
      *length = n;
      return 0;
    }
    byte = data[o + n++];
    if (shift < 32)
      value |= int32_t(uint32_t(byte & 0x7F) << shift);
    shift += 7;
  } while (byte & 0x80);
  // Sign extension is skipped once 32 bits are filled, where the shift would be undefined.
  if (shift < 32 && (byte & 0x40))
    value |= int32_t(~0u << shift);
  *length = n;
  return value;
}

const char *Bytes::str(uint32_t o, uint32_t *length) const {
  if (o >= size) {
    ok = false;
    return nullptr;
  }
  const void *end = std::memchr(data + o, 0, size - o);
  if (!end) {
    ok = false;
    return nullptr;
  }
  *length = uint32_t(static_cast<const uint8_t *>(end) - (data + o));
  return reinterpret_cast<const char *>(data + o);
}

int classifyOverlap(uint32_t b32, uint32_t e32, uint32_t a32, uint32_t aEnd32) {
  uint64_t b = b32, e = e32, a = a32, t = aEnd32;
  // Unwrapping in 64 bits keeps the comparisons ordered: 0xFFFFFFF0 to 0x10 ends at 0x100000010.
  if (e < b)
    e += uint64_t(1) << 32;
  if (t < a)
    t += uint64_t(1) << 32;
  if (a <= b) {
    if (t <= b)
      return 2;
    return t < e ? 0 : 1;
  }
  if (a >= e)
    return 5;
  return t <= e ? 3 : 4;
}

void put16(std::vector<uint8_t> &out, uint32_t offset, uint32_t value, bool big) {
  // The 64-bit sum cannot wrap; a write that does not fit is dropped silently.
  if (uint64_t(offset) + 2 > out.size())
    return;
  out[offset + (big ? 0 : 1)] = uint8_t(value >> 8);
  out[offset + (big ? 1 : 0)] = uint8_t(value);
}

void put32(std::vector<uint8_t> &out, uint32_t offset, uint32_t value, bool big) {
  if (uint64_t(offset) + 4 > out.size())
    return;
  for (int i = 0; i < 4; ++i)
    out[offset + (big ? 3 - i : i)] = uint8_t(value >> (8 * i));
}

void append16(std::vector<uint8_t> &out, uint32_t value, bool big) {
  out.resize(out.size() + 2);
  put16(out, uint32_t(out.size() - 2), value, big);
}

void append32(std::vector<uint8_t> &out, uint32_t value, bool big) {
  out.resize(out.size() + 4);
  put32(out, uint32_t(out.size() - 4), value, big);
}

} // namespace dw
