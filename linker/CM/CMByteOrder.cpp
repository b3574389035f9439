#include "CM/CMByteOrder.h"

#include "CM/CMMessage.h"

#include <cstring>

uint8_t targetByteOrder = CM_LITTLE_ENDIAN;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the 4-byte fields load as host words");

namespace {
// The checks of every access; the loaders read millions of fields, so the reads and writes
// below are straight-line code.
inline void checkAccess(const void *p, int order, int code, const char *label) {
  if (!p)
    CM_INTERNAL_ERROR(code, "pointer is null", label);
  if (order != CM_LITTLE_ENDIAN && order != CM_BIG_ENDIAN)
    CM_INTERNAL_ERROR(code, "illegal byte order", label);
}
} // namespace

uint32_t cm_get2(const void *p, int order) {
  checkAccess(p, order, 1012, "cm_get2()");
  auto *b = static_cast<const uint8_t *>(p);
  return order == CM_LITTLE_ENDIAN ? uint32_t(b[0]) | uint32_t(b[1]) << 8
                                   : uint32_t(b[0]) << 8 | uint32_t(b[1]);
}
uint32_t cm_get3(const void *p, int order) {
  checkAccess(p, order, 1013, "cm_get3()");
  auto *b = static_cast<const uint8_t *>(p);
  return order == CM_LITTLE_ENDIAN ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16
                                   : uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | uint32_t(b[2]);
}
uint32_t cm_get4(const void *p, int order) {
  checkAccess(p, order, 1014, "cm_get4()");
  uint32_t v;
  std::memcpy(&v, p, 4);
  return order == CM_LITTLE_ENDIAN ? v : __builtin_bswap32(v);
}
void cm_set2(void *p, uint32_t v, int order) {
  checkAccess(p, order, 1015, "cm_set2()");
  auto *b = static_cast<uint8_t *>(p);
  if (order == CM_LITTLE_ENDIAN) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
  } else {
    b[0] = uint8_t(v >> 8);
    b[1] = uint8_t(v);
  }
}
void cm_set3(void *p, uint32_t v, int order) {
  checkAccess(p, order, 1016, "cm_set3()");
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
void cm_set4(void *p, uint32_t v, int order) {
  checkAccess(p, order, 1017, "cm_set4()");
  v = order == CM_LITTLE_ENDIAN ? v : __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}
