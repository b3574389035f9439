// Names counted by the usage record: the C90 standard library. The empty name ends the table.
#include "usage_names.h"

// Lists the names that are loaded for every language mode and target, grouped by standard header
// from assert to the wide-character functions. Macros such as va_arg and offsetof belong here
// because macro invocations are counted too. Matching is by spelling alone, and since the names go
// into a set their order does not affect the result. A new name must come before the terminator,
// where the loader stops. The include is needed for linking: a const array at namespace scope is
// local to its file in C++ unless an earlier extern declaration, here the one in the header, makes
// it visible.
const char *const usage_names_c90_library[] = {
    "assert", "isalnum", "isalpha", "iscntrl", "isdigit", "isgraph", "islower", "isprint",
    "ispunct", "isspace", "isupper", "isxdigit", "tolower", "toupper", "setlocale", "localeconv",
    "acos", "asin", "atan", "atan2", "cos", "sin", "tan", "cosh", "sinh", "tanh", "exp", "frexp",
    "ldexp", "log", "log10", "modf", "fabs", "pow", "sqrt", "ceil", "floor", "fmod", "setjmp",
    "longjmp", "signal", "raise", "va_arg", "va_end", "va_start", "offsetof", "remove", "rename",
    "tmpfile", "tmpnam", "fclose", "fflush", "fopen", "freopen", "setbuf", "setvbuf", "fprintf",
    "fscanf", "printf", "scanf", "sprintf", "sscanf", "vfprintf", "vprintf", "vsprintf", "fgetc",
    "fgets", "fputc", "fputs", "getc", "getchar", "gets", "putc", "putchar", "puts", "ungetc",
    "fread", "fwrite", "fgetpos", "fseek", "fsetpos", "ftell", "rewind", "clearerr", "feof",
    "ferror", "perror", "atof", "atoi", "atol", "strtod", "strtol", "strtoul", "rand", "srand",
    "calloc", "free", "malloc", "realloc", "abort", "atexit", "exit", "getenv", "system",
    "bsearch", "qsort", "abs", "labs", "div", "ldiv", "mblen", "mbtowc", "wctomb", "mbstowcs",
    "wcstombs", "memcpy", "memmove", "strcpy", "strncpy", "strcat", "strncat", "memcmp", "strcmp",
    "strcoll", "strncmp", "strxfrm", "memchr", "strchr", "strcspn", "strpbrk", "strrchr",
    "strspn", "strstr", "strtok", "memset", "strerror", "strlen", "clock", "difftime", "mktime",
    "time", "asctime", "ctime", "gmtime", "localtime", "strftime", "fwprintf", "fwscanf",
    "swprintf", "swscanf", "vfwprintf", "vswprintf", "vwprintf", "wprintf", "wscanf", "fgetwc",
    "fgetws", "fputwc", "fputws", "fwide", "getwc", "getwchar", "putwc", "putwchar", "ungetwc",
    "wcstod", "wcstol", "wcstoul", "wcscpy", "wcsncpy", "wmemcpy", "wmemmove", "wcscat",
    "wcsncat", "wcscmp", "wcscoll", "wcsncmp", "wcsxfrm", "wmemcmp", "wcschr", "wcscspn",
    "wcspbrk", "wcsrchr", "wcsspn", "wcsstr", "wcstok", "wmemchr", "wcslen", "wmemset",
    "wcsftime", "btowc", "wctob", "mbsinit", "mbrlen", "mbrtowc", "wcrtomb", "mbsrtowcs",
    "wcsrtombs", "iswalnum", "iswalpha", "iswcntrl", "iswdigit", "iswgraph", "iswlower",
    "iswprint", "iswpunct", "iswspace", "iswupper", "iswxdigit", "iswctype", "wctype", "towlower",
    "towupper", "towctrans", "wctrans", ""};
