/* What newlib's headers and sources take from gcc, in qkfront's words and the QK500 model;
   read before them on our side only (gcc has these itself). */
#define __extension__
/* qkfront defines __STDC__ for this family only in strict mode; newlib's sources choose
   their prototype forms by it. */
#define __STDC__ 1
/* The type-model macros that gcc_predefined.h leaves out. */
#define __INT_LEAST16_TYPE__ short
#define __INT_LEAST32_TYPE__ int
#define __INT_LEAST64_TYPE__ long long
#define __UINT_LEAST8_TYPE__ unsigned char
#define __UINT_LEAST16_TYPE__ unsigned short
#define __UINT_LEAST64_TYPE__ unsigned long long
#define __INT_FAST8_TYPE__ signed char
#define __INT_FAST16_TYPE__ int
#define __INT_FAST32_TYPE__ int
#define __INT_FAST64_TYPE__ long long
#define __UINT_FAST8_TYPE__ unsigned char
#define __UINT_FAST16_TYPE__ unsigned int
#define __UINT_FAST32_TYPE__ unsigned int
#define __UINT_FAST64_TYPE__ unsigned long long
#define __INTMAX_TYPE__ long long
#define __UINTMAX_TYPE__ unsigned long long
#define __WINT_TYPE__ unsigned int
/* long double is double (newlib's configuration says so in its generated newlib.h). */
#define _LDBL_EQ_DBL 1
/* The constants newlib's <math.h> spells with gcc's built-ins, else with overflowing
   literals (which qkfront refuses): qkfront's own infinity and quiet NaN. */
#define HUGE_VAL ((double)__INFINITY__)
#define HUGE_VALF __INFINITY__
#define INFINITY __INFINITY__
#define NAN __NAN__
#define __builtin_nan(s) ((double)__NAN__)
#define __builtin_nanf(s) __NAN__
#define __builtin_expect(x, v) (x)
/* Without gcc, newlib's isfinite is a statement expression: newlib's own routines instead. */
#define isfinite(x) (sizeof(x) == sizeof(float) ? finitef(x) : finite(x))
/* <string.h> names GNU basename by an asm label, which qkfront does not have: the driver
   calls __gnu_basename itself. */
#define basename basename
/* Without gcc, newlib's <_ansi.h> makes its helper routines marked "noinline static"
   (such as those that strstr, strcasestr and memmem share) external, each unit defining
   them anew: static as gcc's build has them. */
#include <_ansi.h>
#undef _NOINLINE_STATIC
#define _NOINLINE_STATIC static
/* gcc's packed enumerations only make the state tables of newlib's vfprintf smaller;
   without gcc, newlib's <sys/cdefs.h> leaves __packed undefined and the enumerations
   would all be named by it. */
#define __packed
/* gcc's name of the routine's own name. */
#define __FUNCTION__ __func__
