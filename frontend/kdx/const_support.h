// The few IL and type services the constant arithmetic calls, taken from their modules
// when those are present in the tree.
#ifndef KDX_CONST_SUPPORT_H
#define KDX_CONST_SUPPORT_H

#include "il.h"

#if __has_include("types.h")
#include "types.h"
#else
a_type_ptr f_skip_typerefs(a_type_ptr type);
#endif

#endif
