// The standard-library names that MISRA-2012 checks treat as reserved: the functions, macros
// and types of the C90 library and, in C99 mode, of the C99 additions; with language
// extensions checked, the target library's own names. Keep as data.
#include "misra.h"

#include <set>
#include <string>

#include "fe_options.h"

namespace {

// Decides whether an identifier collides with the standard library or, on request, with the
// target's own library, and reports MISRA 2012 rule 21.2 when it does. The names live in plain
// arrays ended by nullptr, which are copied into sets on the first lookup and then only read.
// check_reserved_identifier is the reporting path: it filters by option, tests for a leading
// underscore and then asks is_reserved_library_name. That lookup reads the language mode, the
// extension flag and the target family afresh on each call, so one set of tables serves every
// combination of options.
const char *const c90_library_names[] = {
    "assert", "isalnum", "isalpha", "iscntrl", "isdigit", "isgraph", "islower", "isprint",
    "ispunct", "isspace", "isupper", "isxdigit", "tolower", "toupper", "setlocale",
    "localeconv", "acos", "asin", "atan", "atan2", "cos", "sin", "tan", "cosh", "sinh", "tanh",
    "exp", "frexp", "ldexp", "log", "log10", "modf", "fabs", "pow", "sqrt", "ceil", "floor",
    "fmod", "setjmp", "longjmp", "signal", "raise", "va_arg", "va_end", "va_start", "offsetof",
    "remove", "rename", "tmpfile", "tmpnam", "fclose", "fflush", "fopen", "freopen", "setbuf",
    "setvbuf", "fprintf", "fscanf", "printf", "scanf", "sprintf", "sscanf", "vfprintf",
    "vprintf", "vsprintf", "fgetc", "fgets", "fputc", "fputs", "getc", "getchar", "gets",
    "putc", "putchar", "puts", "ungetc", "fread", "fwrite", "fgetpos", "fseek", "fsetpos",
    "ftell", "rewind", "clearerr", "feof", "ferror", "perror", "atof", "atoi", "atol", "strtod",
    "strtol", "strtoul", "rand", "srand", "calloc", "free", "malloc", "realloc", "abort",
    "atexit", "exit", "getenv", "system", "bsearch", "qsort", "abs", "labs", "div", "ldiv",
    "mblen", "mbtowc", "wctomb", "mbstowcs", "wcstombs", "memcpy", "memmove", "strcpy",
    "strncpy", "strcat", "strncat", "memcmp", "strcmp", "strcoll", "strncmp", "strxfrm",
    "memchr", "strchr", "strcspn", "strpbrk", "strrchr", "strspn", "strstr", "strtok", "memset",
    "strerror", "strlen", "clock", "difftime", "mktime", "time", "asctime", "ctime", "gmtime",
    "localtime", "strftime", "fwprintf", "fwscanf", "swprintf", "swscanf", "vfwprintf",
    "vswprintf", "vwprintf", "wprintf", "wscanf", "fgetwc", "fgetws", "fputwc", "fputws",
    "fwide", "getwc", "getwchar", "putwc", "putwchar", "ungetwc", "wcstod", "wcstol", "wcstoul",
    "wcscpy", "wcsncpy", "wmemcpy", "wmemmove", "wcscat", "wcsncat", "wcscmp", "wcscoll",
    "wcsncmp", "wcsxfrm", "wmemcmp", "wcschr", "wcscspn", "wcspbrk", "wcsrchr", "wcsspn",
    "wcsstr", "wcstok", "wmemchr", "wcslen", "wmemset", "wcsftime", "btowc", "wctob", "mbsinit",
    "mbrlen", "mbrtowc", "wcrtomb", "mbsrtowcs", "wcsrtombs", "iswalnum", "iswalpha",
    "iswcntrl", "iswdigit", "iswgraph", "iswlower", "iswprint", "iswpunct", "iswspace",
    "iswupper", "iswxdigit", "iswctype", "wctype", "towlower", "towupper", "towctrans",
    "wctrans",
    // Macros and types of the same headers.
    "NDEBUG", "EDOM", "ERANGE", "errno", "FLT_RADIX", "FLT_ROUNDS", "FLT_MANT_DIG",
    "DBL_MANT_DIG", "LDBL_MANT_DIG", "FLT_DIG", "DBL_DIG", "LDBL_DIG", "FLT_MIN_EXP",
    "DBL_MIN_EXP", "LDBL_MIN_EXP", "FLT_MIN_10_EXP", "DBL_MIN_10_EXP", "LDBL_MIN_10_EXP",
    "FLT_MAX_EXP", "DBL_MAX_EXP", "LDBL_MAX_EXP", "FLT_MAX_10_EXP", "DBL_MAX_10_EXP",
    "LDBL_MAX_10_EXP", "FLT_MAX", "DBL_MAX", "LDBL_MAX", "FLT_EPSILON", "DBL_EPSILON",
    "LDBL_EPSILON", "FLT_MIN", "DBL_MIN", "LDBL_MIN", "CHAR_BIT", "SCHAR_MIN", "SCHAR_MAX",
    "UCHAR_MAX", "CHAR_MIN", "CHAR_MAX", "MB_LEN_MAX", "SHRT_MIN", "SHRT_MAX", "USHRT_MAX",
    "INT_MIN", "INT_MAX", "UINT_MAX", "LONG_MIN", "LONG_MAX", "ULONG_MAX", "lconv", "LC_ALL",
    "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "NULL", "HUGE_VAL",
    "jmp_buf", "sig_atomic_t", "SIG_DFL", "SIG_ERR", "SIG_IGN", "SIGABRT", "SIGFPE", "SIGILL",
    "SIGINT", "SIGSEGV", "SIGTERM", "va_list", "ptrdiff_t", "size_t", "wchar_t", "FILE",
    "fpos_t", "BUFSIZ", "EOF", "FOPEN_MAX", "FILENAME_MAX", "L_tmpnam", "SEEK_CUR", "SEEK_END",
    "SEEK_SET", "TMP_MAX", "stderr", "stdin", "stdout", "div_t", "ldiv_t", "EXIT_FAILURE",
    "EXIT_SUCCESS", "RAND_MAX", "MB_CUR_MAX", "CLOCKS_PER_SEC", "clock_t", "time_t", "tm",
    "wint_t", "mbstate_t", "WCHAR_MIN", "WCHAR_MAX", "WEOF", "wctype_t", "wctrans_t", "and",
    "and_eq", "bitand", "bitor", "compl", "not", "not_eq", "or", "or_eq", "xor", "xor_eq",
    nullptr};

// Consulted only when c99 is set, and in addition to the C90 table, not in place of it. Names such
// as acos, pow and frexp stand in both tables; the overlap does no harm because a hit in either
// set gives the same answer. With c99 off, a program's own bool or round is not matched here. When
// adding a name, keep nullptr as the last entry and keep the comma after each literal: two
// literals without a comma between them join into one name, and neither of the two would match any
// more.
const char *const c99_library_names[] = {
    "isblank", "cacos", "cacosf", "cacosl", "casin", "casinf", "casinl", "catan", "catanf",
    "catanl", "ccos", "ccosf", "ccosl", "csin", "csinf", "csinl", "ctan", "ctanf", "ctanl",
    "cacosh", "cacoshf", "cacoshl", "casinh", "casinhf", "casinhl", "catanh", "catanhf",
    "catanhl", "ccosh", "ccoshf", "ccoshl", "csinh", "csinhf", "csinhl", "ctanh", "ctanhf",
    "ctanhl", "cexp", "cexpf", "cexpl", "clog", "clogf", "clogl", "cabs", "cabsf", "cabsl",
    "cpow", "cpowf", "cpowl", "csqrt", "csqrtf", "csqrtl", "carg", "cargf", "cargl", "cimag",
    "cimagf", "cimagl", "conj", "conjf", "conjl", "cproj", "cprojf", "cprojl", "creal",
    "crealf", "creall", "feclearexcept", "fegetexceptflag", "feraiseexcept", "fesetexceptflag",
    "fetestexcept", "fegetround", "fesetround", "fegetenv", "feholdexcept", "fesetenv",
    "feupdateenv", "imaxabs", "imaxdiv", "strtoimax", "strtoumax", "wcstoimax", "wcstoumax",
    "fpclassify", "isfinite", "isinf", "isnan", "isnormal", "signbit", "acosf", "acosl",
    "asinf", "asinl", "atanf", "atanl", "atan2f", "atan2l", "cosf", "cosl", "sinf", "sinl",
    "tanf", "tanl", "acosh", "acoshf", "acoshl", "asinh", "asinhf", "asinhl", "atanh", "atanhf",
    "atanhl", "coshf", "coshl", "sinhf", "sinhl", "tanhf", "tanhl", "expf", "expl", "exp2",
    "exp2f", "exp2l", "expm1", "expm1f", "expm1l", "frexpf", "frexpl", "ilogb", "ilogbf",
    "ilogbl", "ldexpf", "ldexpl", "logf", "logl", "log10f", "log10l", "log1p", "log1pf",
    "log1pl", "log2", "log2f", "log2l", "logb", "logbf", "logbl", "modff", "modfl", "scalbn",
    "scalbnf", "scalbnl", "scalbln", "scalblnf", "scalblnl", "cbrt", "cbrtf", "cbrtl", "fabsf",
    "fabsl", "hypot", "hypotf", "hypotl", "powf", "powl", "sqrtf", "sqrtl", "erf", "erff",
    "erfl", "erfc", "erfcf", "erfcl", "lgamma", "lgammaf", "lgammal", "tgamma", "tgammaf",
    "tgammal", "ceilf", "ceill", "floorf", "floorl", "nearbyint", "nearbyintf", "nearbyintl",
    "rint", "rintf", "rintl", "lrint", "lrintf", "lrintl", "llrint", "llrintf", "llrintl",
    "round", "roundf", "roundl", "lround", "lroundf", "lroundl", "llround", "llroundf",
    "llroundl", "trunc", "truncf", "truncl", "fmodf", "fmodl", "remainder", "remainderf",
    "remainderl", "remquo", "remquof", "remquol", "copysign", "copysignf", "copysignl", "nan",
    "nanf", "nanl", "nextafter", "nextafterf", "nextafterl", "nexttoward", "nexttowardf",
    "nexttowardl", "fdim", "fdimf", "fdiml", "fmax", "fmaxf", "fmaxl", "fmin", "fminf", "fminl",
    "fma", "fmaf", "fmal", "isgreater", "isgreaterequal", "isless", "islessequal",
    "islessgreater", "isunordered", "va_copy", "snprintf", "vfscanf", "vscanf", "vsnprintf",
    "vsscanf", "atoll", "strtof", "strtold", "strtoll", "strtoull", "_Exit", "llabs", "lldiv",
    "acos", "asin", "atan", "cos", "sin", "tan", "cosh", "sinh", "tanh", "exp", "log", "pow",
    "sqrt", "fabs", "atan2", "ceil", "floor", "fmod", "frexp", "ldexp", "log10", "vfwscanf",
    "vswscanf", "vwscanf", "wcstof", "wcstold", "wcstoll", "wcstoull", "iswblank",
    // Macros and types of the C99 headers.
    "complex", "imaginary", "I", "fenv_t", "fexcept_t", "FE_DIVBYZERO", "FE_INEXACT",
    "FE_INVALID", "FE_OVERFLOW", "FE_UNDERFLOW", "FE_ALL_EXCEPT", "FE_DOWNWARD",
    "FE_TONEAREST", "FE_TOWARDZERO", "FE_UPWARD", "FE_DFL_ENV", "FLT_EVAL_METHOD",
    "DECIMAL_DIG", "imaxdiv_t", "LLONG_MIN", "LLONG_MAX", "ULLONG_MAX", "float_t", "double_t",
    "HUGE_VALF", "HUGE_VALL", "INFINITY", "NAN", "FP_INFINITE", "FP_NAN", "FP_NORMAL",
    "FP_SUBNORMAL", "FP_ZERO", "FP_FAST_FMA", "FP_FAST_FMAF", "FP_FAST_FMAL", "FP_ILOGB0",
    "FP_ILOGBNAN", "MATH_ERRNO", "MATH_ERREXCEPT", "math_errhandling", "bool", "true", "false",
    "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t",
    "int_least8_t", "int_least16_t", "int_least32_t", "int_least64_t", "uint_least8_t",
    "uint_least16_t", "uint_least32_t", "uint_least64_t", "int_fast8_t", "int_fast16_t",
    "int_fast32_t", "int_fast64_t", "uint_fast8_t", "uint_fast16_t", "uint_fast32_t",
    "uint_fast64_t", "intptr_t", "uintptr_t", "intmax_t", "uintmax_t", "INT8_MIN", "INT16_MIN",
    "INT32_MIN", "INT64_MIN", "INT8_MAX", "INT16_MAX", "INT32_MAX", "INT64_MAX", "UINT8_MAX",
    "UINT16_MAX", "UINT32_MAX", "UINT64_MAX", "INTPTR_MIN", "INTPTR_MAX", "UINTPTR_MAX",
    "INTMAX_MIN", "INTMAX_MAX", "UINTMAX_MAX", "PTRDIFF_MIN", "PTRDIFF_MAX", "SIG_ATOMIC_MIN",
    "SIG_ATOMIC_MAX", "SIZE_MAX", "WINT_MIN", "WINT_MAX", "INT8_C", "INT16_C", "INT32_C",
    "INT64_C", "UINT8_C", "UINT16_C", "UINT32_C", "UINT64_C", "INTMAX_C", "UINTMAX_C",
    "lldiv_t",
    nullptr};

// The target libraries' own names, reserved when language extensions are checked.
const char *const qk500_library_names[] = {
    "isascii", "HALF_MANT_DIG", "HALF_DIG", "HALF_MIN_EXP", "HALF_MIN_10_EXP", "HALF_MAX_EXP",
    "HALF_MAX_10_EXP", "HALF_MAX", "HALF_EPSILON", "HALF_MIN", "hdwinit", "acosf", "asinf",
    "atanf", "atan2f", "cosf", "sinf", "tanf", "coshf", "sinhf", "tanhf", "expf", "frexpf",
    "ldexpf", "logf", "log10f", "modff", "fabsf", "powf", "sqrtf", "ceilf", "floorf", "fmodf",
    "atoll", "atoff", "strtodf", "strtoll", "strtoull", "llabs", "lldiv", "lldiv_t",
    "LLONG_MIN", "LLONG_MAX", "ULLONG_MAX",
    nullptr};

// Many of these names, such as cosf and strtof, are also in the C99 table. Listing them here
// matters in C90 mode, where that table is skipped: strtof is then reserved for this family but
// not for qk500, whose table lacks it. In C99 mode only names such as toascii, stkinit and
// printf_tiny add anything.
const char *const zm16_library_names[] = {
    "isascii", "toascii", "LLONG_MIN", "LLONG_MAX", "ULLONG_MAX", "lldiv_t", "hdwinit",
    "stkinit", "acosf", "asinf", "atanf", "atan2f", "cosf", "sinf", "tanf", "coshf", "sinhf",
    "tanhf", "expf", "frexpf", "ldexpf", "logf", "log10f", "modff", "fabsf", "powf", "sqrtf",
    "ceilf", "floorf", "fmodf", "printf_tiny", "sprintf_tiny", "atoff", "strtof", "atoll",
    "strtoll", "strtoull", "llabs", "lldiv",
    nullptr};

// In C99 mode the six E names at the start are all that this table adds, since the others are in
// the C99 table as well. In C90 mode the whole table counts: feclearexcept is then reserved for
// this family alone, and isascii, which both other families list, is not reserved here.
const char *const vt_library_names[] = {
    "EBADF", "ECBASE", "EFLOAT", "ENOENT", "EFBIG", "ENOSPC", "feclearexcept",
    "fegetexceptflag", "feraiseexcept", "fesetexceptflag", "fetestexcept", "fegetround",
    "fesetround", "fegetenv", "feholdexcept", "fesetenv", "feupdateenv", "imaxabs", "imaxdiv",
    "strtoimax", "strtoumax", "wcstoimax", "wcstoumax", "acosf", "acosl", "asinf", "asinl",
    "atanf", "atanl", "atan2f", "atan2l", "cosf", "cosl", "sinf", "sinl", "tanf", "tanl",
    "coshf", "coshl", "sinhf", "sinhl", "tanhf", "tanhl", "expf", "expl", "frexpf", "frexpl",
    "ldexpf", "ldexpl", "logf", "logl", "log10f", "log10l", "modff", "modfl", "fabsf", "fabsl",
    "powf", "powl", "sqrtf", "sqrtl", "ceilf", "ceill", "floorf", "floorl", "fmodf", "fmodl",
    "atoll", "strtoll", "strtoull", "llabs", "lldiv", "wcstof", "wcstold",
    nullptr};

// Copies a nullptr-terminated array of names into a set, so that a lookup takes a few string
// comparisons instead of a scan of hundreds of entries. The array itself must not be null and must
// have its terminator, because no length is passed. A name listed twice is stored once, and an
// array holding only nullptr gives an empty set.
std::set<std::string> make_set(const char *const *names) {
  std::set<std::string> set;
  // The terminator is the only stop condition. A nullptr placed in the middle of a table would
  // silently drop the names after it, and a table without one would be read past its end.
  for (; *names != nullptr; ++names)
    set.insert(*names);
  return set;
}

} // namespace

// Counts the entries of one raw table by walking to its terminator, without building or touching
// the sets. The result is the length of the chosen table, not the number of names reserved in that
// mode: C99 mode reserves the names of both tables, and adding the two counts would count shared
// names such as acos twice.
size_t reserved_library_name_count(bool c99_names) {
  size_t n = 0;
  // The choice follows the argument and not the global c99 option, so either table can be counted
  // whatever mode the front end runs in.
  const char *const *p = c99_names ? c99_library_names : c90_library_names;
  for (; *p != nullptr; ++p)
    ++n;
  return n;
}

// Checks one declared or defined name and reports at pos if it is reserved. Matching is exact and
// case-sensitive: malloc is reported, while Malloc and my_malloc are not. One call gives at most
// one report, even when a name qualifies on both grounds, as _Exit does in C99 mode.
void check_reserved_identifier(const char *name, const a_source_position *pos) {
  // Unnamed entities may arrive as null or as an empty string, and both end here. The null test
  // has to come before name[0] is read and before the name is turned into a std::string below,
  // which must not be built from a null pointer.
  if (!misra2012_checking || name == nullptr || name[0] == '\0')
    return;
  // A leading underscore is enough by itself, whatever follows, so _count is reported although no
  // table lists it. As this test comes first, such names never reach the set lookup. The 21 and 2
  // are the two parts of the rule number 21.2.
  if (name[0] == '_' || is_reserved_library_name(name))
    report_misra2012_rule_at_pos(21, 2, pos);
}

// Tells whether a name is in a table that applies under the current options. It knows nothing of
// the underscore rule: a direct caller gets false for _count, and for _Exit in C90 mode. An empty
// string is in no table and gives false. Nothing is reported from here, so the function can be
// used for a plain query.
bool is_reserved_library_name(const std::string &name) {
  // The five sets are built together on the first call, including those the current options do not
  // need, and live until the program ends. Because none of them depends on an option, a later
  // change of mode or target needs no rebuild. A new family needs its own set here as well as a
  // branch in the selection below.
  static const std::set<std::string> c90_set = make_set(c90_library_names);
  static const std::set<std::string> c99_set = make_set(c99_library_names);
  static const std::set<std::string> qk500_set = make_set(qk500_library_names);
  static const std::set<std::string> zm16_set = make_set(zm16_library_names);
  static const std::set<std::string> vt_set = make_set(vt_library_names);
  // The C90 names count in both modes. For example, malloc returns true at once, while llabs gets
  // past this test in C90 mode and is then decided by the target family.
  if (c90_set.count(name) != 0 || (c99 && c99_set.count(name) != 0))
    return true;
  // Without the extension flag the answer rests on the standard tables alone, so hdwinit is an
  // ordinary name on every target. The flag is consulted for callers from the 2012 check too.
  if (!misra2004_check_language_extension)
    return false;
  // Exactly one family table is consulted. With tf_zm16 selected, stkinit is found; with tf_qk500
  // the same name is not. A family other than these three has no table, and the pointer stays
  // null.
  const std::set<std::string> *family = target_family == tf_vt      ? &vt_set
                                        : target_family == tf_qk500 ? &qk500_set
                                        : target_family == tf_zm16  ? &zm16_set
                                                                    : nullptr;
  // The null test must stay in front of the lookup: for a family without a table it makes the
  // answer false instead of dereferencing null.
  return family != nullptr && family->count(name) != 0;
}
