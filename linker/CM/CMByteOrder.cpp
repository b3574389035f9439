#include "CM/CMByteOrder.h"

#include "CM/CMMessage.h"

uint8_t targetByteOrder = CM_LITTLE_ENDIAN;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the 4-byte fields load as host words");

void cm_access_fault(bool nullPointer, int code, const char *label) {
  if (nullPointer)
    CM_INTERNAL_ERROR(code, "pointer is null", label);
  else
    CM_INTERNAL_ERROR(code, "illegal byte order", label);
}
