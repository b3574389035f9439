/* newlib's vfscanf.c built as its makefile builds ssvfiscanf (string input, no floating
   conversions), which defines the string reader the full one shares. */
#define INTEGER_ONLY
#include "vfscanf.c"
