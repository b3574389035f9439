// Short-format optimisation of VT code: once the linker knows the values the compiler had
// to leave open, a 32-bit immediate that fits 8, 16 or 24 bits and a 16-bit displacement
// that fits 8 bits or is zero take the shorter encoding. Each replacement is a code edit of
// the update run; the relocations of the changed operands are retyped or dropped.
#pragma once

struct OTOptContext;

void sf_main(OTOptContext &context);
