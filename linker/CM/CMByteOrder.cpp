#include "CM/CMByteOrder.h"

#include "CM/CMMessage.h"

uint8_t targetByteOrder = CM_LITTLE_ENDIAN;

static uint32_t getN(const void *p, int order, int n, int code, const char *label) {
  if (!p)
    CM_INTERNAL_ERROR(code, "pointer is null", label);
  if (order != CM_LITTLE_ENDIAN && order != CM_BIG_ENDIAN)
    CM_INTERNAL_ERROR(code, "illegal byte order", label);
  auto *b = static_cast<const uint8_t *>(p);
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    int k = order == CM_LITTLE_ENDIAN ? n - 1 - i : i;
    v = (v << 8) | b[k];
  }
  return v;
}

static void setN(void *p, uint32_t v, int order, int n, int code, const char *label) {
  if (!p)
    CM_INTERNAL_ERROR(code, "pointer is null", label);
  if (order != CM_LITTLE_ENDIAN && order != CM_BIG_ENDIAN)
    CM_INTERNAL_ERROR(code, "illegal byte order", label);
  auto *b = static_cast<uint8_t *>(p);
  for (int i = 0; i < n; ++i) {
    int k = order == CM_LITTLE_ENDIAN ? i : n - 1 - i;
    b[k] = static_cast<uint8_t>(v >> (8 * i));
  }
}

uint32_t cm_get2(const void *p, int order) {
  return getN(p, order, 2, 1012, "cm_get2()");
}
uint32_t cm_get3(const void *p, int order) {
  return getN(p, order, 3, 1013, "cm_get3()");
}
uint32_t cm_get4(const void *p, int order) {
  return getN(p, order, 4, 1014, "cm_get4()");
}
void cm_set2(void *p, uint32_t v, int order) {
  setN(p, v, order, 2, 1015, "cm_set2()");
}
void cm_set3(void *p, uint32_t v, int order) {
  setN(p, v, order, 3, 1016, "cm_set3()");
}
void cm_set4(void *p, uint32_t v, int order) {
  setN(p, v, order, 4, 1017, "cm_set4()");
}
