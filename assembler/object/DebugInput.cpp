#include "DebugInput.h"

namespace LibAsm {

namespace {
DebugInput g_input;
} // namespace

DebugInput &debug_input() {
  return g_input;
}

} // namespace LibAsm
