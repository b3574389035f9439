/* newlib's vfprintf.c built as its makefile builds svfiprintf (string output, no floating
   conversions), which defines the string writer svfprintf.c shares; with the C99 lengths
   as there. */
#define INTEGER_ONLY
#define _WANT_IO_C99_FORMATS 1
#include "vfprintf.c"
