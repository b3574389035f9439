// Byte-order field access: order 1 little endian, 2 big endian.
#pragma once

#include <cstdint>
#include <cstring>

enum : uint8_t { CM_LITTLE_ENDIAN = 1, CM_BIG_ENDIAN = 2 };

// The current target byte order: set by the loader per input and by the writers for the output.
extern uint8_t targetByteOrder;

// Reports a null pointer or an unknown byte order; the accesses below are inline because
// the loaders read millions of fields.
void cm_access_fault(bool nullPointer, int code, const char *label);

inline void cm_check_access(const void *p, int order, int code, const char *label) {
  if (__builtin_expect(!p || (order != CM_LITTLE_ENDIAN && order != CM_BIG_ENDIAN), 0))
    cm_access_fault(!p, code, label);
}

inline uint32_t cm_get2(const void *p, int order) {
  cm_check_access(p, order, 1012, "cm_get2()");
  auto *b = static_cast<const uint8_t *>(p);
  return order == CM_LITTLE_ENDIAN ? uint32_t(b[0]) | uint32_t(b[1]) << 8
                                   : uint32_t(b[0]) << 8 | uint32_t(b[1]);
}
inline uint32_t cm_get3(const void *p, int order) {
  cm_check_access(p, order, 1013, "cm_get3()");
  auto *b = static_cast<const uint8_t *>(p);
  return order == CM_LITTLE_ENDIAN ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16
                                   : uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | uint32_t(b[2]);
}
inline uint32_t cm_get4(const void *p, int order) {
  cm_check_access(p, order, 1014, "cm_get4()");
  uint32_t v;
  std::memcpy(&v, p, 4);
  return order == CM_LITTLE_ENDIAN ? v : __builtin_bswap32(v);
}
inline void cm_set2(void *p, uint32_t v, int order) {
  cm_check_access(p, order, 1015, "cm_set2()");
  auto *b = static_cast<uint8_t *>(p);
  if (order == CM_LITTLE_ENDIAN) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
  } else {
    b[0] = uint8_t(v >> 8);
    b[1] = uint8_t(v);
  }
}
inline void cm_set3(void *p, uint32_t v, int order) {
  cm_check_access(p, order, 1016, "cm_set3()");
  auto *b = static_cast<uint8_t *>(p);
  if (order == CM_LITTLE_ENDIAN) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
  } else {
    b[0] = uint8_t(v >> 16);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v);
  }
}
inline void cm_set4(void *p, uint32_t v, int order) {
  cm_check_access(p, order, 1017, "cm_set4()");
  v = order == CM_LITTLE_ENDIAN ? v : __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}

inline uint32_t cm_get2(const void *p) {
  return cm_get2(p, targetByteOrder);
}
inline uint32_t cm_get3(const void *p) {
  return cm_get3(p, targetByteOrder);
}
inline uint32_t cm_get4(const void *p) {
  return cm_get4(p, targetByteOrder);
}
inline void cm_set2(void *p, uint32_t v) {
  cm_set2(p, v, targetByteOrder);
}
inline void cm_set3(void *p, uint32_t v) {
  cm_set3(p, v, targetByteOrder);
}
inline void cm_set4(void *p, uint32_t v) {
  cm_set4(p, v, targetByteOrder);
}
