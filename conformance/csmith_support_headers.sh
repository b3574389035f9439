#!/bin/sh
# Writes into DIR the few definitions of the compiler's own headers that the C library's
# headers use when csmith's programs are built with qkfront (the C library's
# predefined-macro header is left out: qkfront predefines those macros). In C++ size_t is
# qkfront's own (unsigned long), and offsetof does not go through a member's operator&.
#   csmith_support_headers.sh DIR
work_sup=$1
mkdir -p "$work_sup" || exit 1
cat >"$work_sup/stddef.h" <<'END'
#ifndef _STDDEF_H
#define _STDDEF_H
typedef int ptrdiff_t;
#ifdef __cplusplus
/* qkfront's own size_t in C++, where it shows in the names of operator new and delete */
typedef unsigned long size_t;
#define NULL 0
/* a member's own operator& plays no part */
#define offsetof(type, member) \
  ((size_t) & reinterpret_cast<const volatile char &>(reinterpret_cast<type *>(0)->member))
#else
typedef unsigned int size_t;
typedef unsigned short wchar_t;
#define NULL ((void *)0)
#define offsetof(type, member) ((size_t)&((type *)0)->member)
#endif
#endif
END
cat >"$work_sup/stdarg.h" <<'END'
#ifndef _STDARG_H
#define _STDARG_H
typedef char *va_list;
#endif
typedef char *__gnuc_va_list;
END
cat >"$work_sup/float.h" <<'END'
#ifndef _FLOAT_H
#define _FLOAT_H
#define FLT_MAX 3.40282347e+38F
#define DBL_MAX 1.7976931348623157e+308
#endif
END
