#pragma once
#include <cstdint>

namespace LibAsm {

// Message kinds: 11 and 18 warning, 20 error, 30 fatal error, 40 internal error.
enum MessageKind : int32_t {
  KindWarningLow = 11,
  KindWarning = 18,
  KindError = 20,
  KindFatal = 30,
  KindInternal = 40,
};

struct MessageRow {
  uint32_t number;
  int32_t kind;
  uint8_t enabled; // only warnings are ever switched off
  const char *english;
  const char *japanese; // UTF-8 in the table
};

// Sorted by number, ended by a row numbered 0xFFFFFFFF.
extern MessageRow builtinMessageRows[];

} // namespace LibAsm
