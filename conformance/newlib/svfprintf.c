/* newlib's vfprintf.c built as its makefile builds svfprintf (string output), with the C99
   lengths and conversions (%hh, %j, %z, %t, %a). They are chosen here, not for all of
   newlib: in its vfscanf they bring POSIX's %m, written with GNU statement expressions,
   which qkfront does not have. */
#define _WANT_IO_C99_FORMATS 1
#include "vfprintf.c"
