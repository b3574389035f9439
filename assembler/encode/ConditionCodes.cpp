// Conditions of the conditional branches. The 17-bit forms are the size-chosen forms' tokens
// shifted by 412, the 9-bit forms by 432; all three share these values.
#include "Encoders.h"

#include <initializer_list>

namespace LibAsm {
namespace {

// bv bc bz bnh bn br blt ble bnv bnc bnz bh bp bsa bge bgt bl be bnl bne
const int8_t kConditions[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 9, 10};

} // namespace

int condition_code(int token) {
  for (int first : {89, 89 + 412, 89 + 432})
    if (token >= first && token < first + 20)
      return kConditions[token - first];
  return -1;
}

} // namespace LibAsm
