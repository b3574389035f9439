// The standard-library names that MISRA-2012 checks treat as reserved: the C90 library and,
// in C99 mode, the C99 additions. Generated once from the library index; keep as data.
#include "misra.h"

#include <set>
#include <string>

#include "fe_options.h"

namespace {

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
    nullptr};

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
    nullptr};

std::set<std::string> make_set(const char *const *names) {
  std::set<std::string> set;
  for (; *names != nullptr; ++names)
    set.insert(*names);
  return set;
}

} // namespace

size_t reserved_library_name_count(bool c99_names) {
  size_t n = 0;
  const char *const *p = c99_names ? c99_library_names : c90_library_names;
  for (; *p != nullptr; ++p)
    ++n;
  return n;
}

bool is_reserved_library_name(const std::string &name) {
  static const std::set<std::string> c90_set = make_set(c90_library_names);
  static const std::set<std::string> c99_set = make_set(c99_library_names);
  return c90_set.count(name) != 0 || (c99 && c99_set.count(name) != 0);
}
