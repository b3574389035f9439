/* The configuration of newlib's sources for both builds (newlib's configure would write
   it into newlib.h): little-endian IEEE doubles, errno set as POSIX asks, the GNU and BSD
   routines declared, printf and scanf with long long and positional arguments (printf's
   C99 lengths and conversions are chosen where vfprintf.c is built: svfprintf.c).
   newlib_run.sh chooses __OBSOLETE_MATH: 1 for the classic double and float routines, 0
   for the newer exp, log, pow, exp2, log2 and float sin and cos. */
#define __IEEE_LITTLE_ENDIAN
#ifndef __OBSOLETE_MATH
#define __OBSOLETE_MATH 1
#endif
#define _POSIX_MODE 1
#define _GNU_SOURCE 1
#define _WANT_IO_LONG_LONG 1
#define _WANT_IO_POS_ARGS 1
