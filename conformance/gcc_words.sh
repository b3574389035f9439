#!/bin/sh
# Writes DIR/gcc_predefined.h and prints the qkfront words that build GCC's test programs
# with gcc's own names supplied as words of ours (torture_run.sh and old_deja_run.sh use it):
# gcc's predefined macros of the type model, here with the values of the QK500 model as
# qkfront lays it out (8-byte long double, 16-bit wchar_t; size_t unsigned int in C, as the
# support headers of these runs and gcc -m32 have it, and qkfront's own unsigned long in C++); the __builtin_ names of C library
# routines, called by their own names, with gcc's declarations of those routines (in C only
# abort, exit, copysign, fabs and sqrt, as gcc knows them: __builtin_abort () is a void
# expression, __builtin_sqrt gives a double; C++ declares nothing implicitly, so there all
# of them); gcc's spellings __inline__, __signed__, __const__ and __volatile__ (and the forms
# with two leading underscores alone) those of the keywords, in C also __restrict__ and
# __restrict. C alone gets __builtin_offsetof as offsetof.
#   gcc_words.sh [--cplusplus] DIR
# The words name the header with --preinclude; the include paths are the caller's.
cplusplus=0
if [ "$1" = --cplusplus ]; then cplusplus=1; shift; fi
dir=$1
mkdir -p "$dir" || exit 1
cat >"$dir/gcc_predefined.h" <<'END' || exit 1
#define __CHAR_BIT__ 8
#define __SCHAR_MAX__ 0x7f
#define __SHRT_MAX__ 0x7fff
#define __INT_MAX__ 0x7fffffff
#define __LONG_MAX__ 0x7fffffffL
#define __LONG_LONG_MAX__ 0x7fffffffffffffffLL
#define __SIZEOF_SHORT__ 2
#define __SIZEOF_INT__ 4
#define __SIZEOF_LONG__ 4
#define __SIZEOF_LONG_LONG__ 8
#define __SIZEOF_POINTER__ 4
#define __SIZEOF_FLOAT__ 4
#define __SIZEOF_DOUBLE__ 8
#define __SIZEOF_LONG_DOUBLE__ 8
#ifdef __cplusplus
#define __SIZE_TYPE__ unsigned long
#define __SIZE_MAX__ 0xffffffffUL
#else
#define __SIZE_TYPE__ unsigned int
#define __SIZE_MAX__ 0xffffffffU
#endif
#define __PTRDIFF_TYPE__ int
#define __WCHAR_TYPE__ unsigned short
#define __WCHAR_WIDTH__ 16
#define __INTPTR_TYPE__ int
#define __UINTPTR_TYPE__ unsigned int
#define __INT8_TYPE__ signed char
#define __INT16_TYPE__ short
#define __INT32_TYPE__ int
#define __INT64_TYPE__ long long
#define __UINT8_TYPE__ unsigned char
#define __UINT16_TYPE__ unsigned short
#define __UINT32_TYPE__ unsigned int
#define __UINT64_TYPE__ unsigned long long
#define __INT_LEAST8_TYPE__ signed char
#define __UINT_LEAST32_TYPE__ unsigned int
#define __ORDER_LITTLE_ENDIAN__ 1234
#define __ORDER_BIG_ENDIAN__ 4321
#define __BYTE_ORDER__ __ORDER_LITTLE_ENDIAN__
#define __FLT_MAX__ 3.40282346638528859811704183484516925e+38F
#define __FLT_MIN__ 1.17549435082228750796873653722224568e-38F
#define __DBL_MAX__ 1.79769313486231570814527423731704357e+308
#define __DBL_MIN__ 2.22507385850720138309023271733240406e-308
#define __DBL_MANT_DIG__ 53
#define __LDBL_MAX__ 1.79769313486231570814527423731704357e+308L
#define __CHAR16_TYPE__ unsigned short
#define __CHAR32_TYPE__ unsigned int
#define __UINT32_MAX__ 0xffffffffU
#define __UINT64_MAX__ 0xffffffffffffffffULL
#define __LONG_LONG_WIDTH__ 64
#define __FLT_RADIX__ 2
#define __FLT_MANT_DIG__ 24
#define __FLT_MAX_EXP__ 128
#define __FLT_MIN_EXP__ (-125)
#define __FLT_HAS_DENORM__ 1
#define __FLT_HAS_INFINITY__ 1
#ifdef __cplusplus
/* C++ declares nothing implicitly: every routine a word below names. */
extern "C" {
void abort(void);
void exit(int);
void *memcpy(void *, const void *, __SIZE_TYPE__);
void *memmove(void *, const void *, __SIZE_TYPE__);
void *memset(void *, int, __SIZE_TYPE__);
int memcmp(const void *, const void *, __SIZE_TYPE__);
int strcmp(const char *, const char *);
int strncmp(const char *, const char *, __SIZE_TYPE__);
char *strcpy(char *, const char *);
char *strncpy(char *, const char *, __SIZE_TYPE__);
__SIZE_TYPE__ strlen(const char *);
char *strchr(const char *, int);
char *strrchr(const char *, int);
char *strcat(char *, const char *);
int printf(const char *, ...);
int sprintf(char *, const char *, ...);
int snprintf(char *, __SIZE_TYPE__, const char *, ...);
int puts(const char *);
void *malloc(__SIZE_TYPE__);
void *calloc(__SIZE_TYPE__, __SIZE_TYPE__);
void free(void *);
int abs(int);
long labs(long);
double copysign(double, double);
double fabs(double);
double sqrt(double);
}
#else
void abort(void);
void exit(int);
double copysign(double, double);
double fabs(double);
double sqrt(double);
#define __builtin_offsetof(type, member) ((__SIZE_TYPE__)&((type *)0)->member)
#endif
END
words="-D_STDC_PREDEF_H --preinclude $dir/gcc_predefined.h"
for routine in abort exit memcpy memmove memset memcmp strcmp strncmp strcpy strncpy strlen \
  strchr strrchr strcat printf sprintf snprintf puts malloc calloc free abs labs copysign fabs sqrt; do
  words="$words -D__builtin_$routine=$routine"
done
# restrict is no keyword of C++.
keywords="restrict inline signed const volatile"
[ "$cplusplus" = 0 ] || keywords="inline signed const volatile"
for keyword in $keywords; do
  words="$words -D__${keyword}__=$keyword"
  [ "$keyword" = signed ] || words="$words -D__$keyword=$keyword"
done
echo "$words"
