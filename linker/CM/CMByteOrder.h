// Byte-order field access: order 1 little endian, 2 big endian.
#pragma once

#include <cstdint>

enum : uint8_t { CM_LITTLE_ENDIAN = 1, CM_BIG_ENDIAN = 2 };

// The current target byte order: set by the loader per input and by the writers for the output.
extern uint8_t targetByteOrder;

uint32_t cm_get2(const void *p, int order);
uint32_t cm_get3(const void *p, int order);
uint32_t cm_get4(const void *p, int order);
void cm_set2(void *p, uint32_t value, int order);
void cm_set3(void *p, uint32_t value, int order);
void cm_set4(void *p, uint32_t value, int order);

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
