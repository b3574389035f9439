/* The compiler's <stdarg.h>: the va_list typedef makes va_start, va_arg, va_end and
   va_copy the compiler's operators. */
#ifndef _QK_STDARG_H
#define _QK_STDARG_H
typedef char *va_list;
typedef char *__gnuc_va_list;
#endif
#undef __need___va_list
