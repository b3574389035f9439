/* What uClibc's headers and sources take from gcc, in qkfront's words; read before them on
   our side only (gcc has these itself). */
#define __extension__
/* qkfront defines __STDC__ for this family only in strict mode; uClibc's <sys/cdefs.h>
   asks for it. */
#define __STDC__ 1
/* qkfront's C has no typeof; uClibc's headers use it to declare the library's own
   internal second names of its routines (__lseek_nocancel, ...), which no source of
   the runs uses. */
#define __typeof(x) int
/* uClibc's headers define their 64-bit types for the compilers they know to have long long
   (gcc, icc and TenDRA); qkfront has it too. */
#define __TenDRA__ 1
/* gcc's branch-weight hint, which the generic string routines give. */
#define __builtin_expect(x, v) (x)
