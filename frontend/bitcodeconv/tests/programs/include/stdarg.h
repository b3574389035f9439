/* The standard header's variable-argument part as the QK500 library declares it: the
   va_list typedef makes va_start, va_arg, va_end and va_copy the compiler's operators. */
#ifndef _STDARG_H
#define _STDARG_H
typedef char *va_list;
#endif
