// Same-code unification of VT code: an instruction sequence that the compiler's basic
// blocks hold more than once becomes one new function ("_com_opt" and a number) at the end
// of a program piece between the copies, and every copy a four-byte call of it. Only code
// edits and relocations are recorded; the update run rewrites the bytes.
#pragma once

#include <cstdint>

struct OTOptContext;

// One run; `minimum` is the shortest sequence worth a function (the samesize option, 30
// when it is 0).
void cc_main(OTOptContext &context, uint32_t minimum);
