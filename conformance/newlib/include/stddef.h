/* The compiler's <stddef.h> for the C library's headers, in the QK500 model (size_t
   unsigned int, wchar_t 16 bits); wint_t too, which those headers ask of it. */
#ifndef _QK_STDDEF_H
#define _QK_STDDEF_H
typedef int ptrdiff_t;
typedef unsigned int size_t;
typedef unsigned short wchar_t;
typedef unsigned int wint_t;
#define NULL ((void *)0)
#define offsetof(type, member) ((size_t)&((type *)0)->member)
#endif
#undef __need_ptrdiff_t
#undef __need_size_t
#undef __need_wchar_t
#undef __need_wint_t
#undef __need_NULL
