// The numbered lists of standard-library names that the MISRA checks of macro invocations
// and expressions look for.
#include <cstring>

#include "fe_options.h"
#include "macro.h"

namespace {

// Each list ends with a null pointer, which is where the lookups stop; a list without it would be
// read past its end.
const char *const list_0[] = {"va_arg", "va_start", "va_end", nullptr};
// Repeats list 0 and adds va_copy, so a caller picks one of the two by number instead of searching
// both.
const char *const list_1[] = {"va_arg", "va_start", "va_end", "va_copy", nullptr};
const char *const list_2[] = {"SIG_DFL", "SIG_ERR", "SIG_IGN", "SIGABRT", "SIGFPE",
                              "SIGILL",  "SIGINT",  "SIGSEGV", "SIGTERM", nullptr};
const char *const list_3[] = {"malloc", "free", "calloc", "realloc", nullptr};
const char *const list_4[] = {"setjmp", "longjmp", nullptr};
const char *const list_5[] = {"signal", "raise", nullptr};
const char *const list_6[] = {"fwprintf", "fwscanf", "swprintf", "swscanf", "vfwprintf",
                              "vswprintf", "vwprintf", "wprintf", "wscanf", "fgetwc",
                              "fgetws", "fputwc", "fputws", "fwide", "getwc",
                              "getwchar", "putwc", "putwchar", "ungetwc", nullptr};
// Kept apart from list 6 so that the caller can search it in C99 mode only; lists 15 and 16 are
// divided in the same way.
const char *const list_7[] = {"vfwscanf", "vswscanf", "vwscanf", nullptr};
const char *const list_8[] = {"abort", "exit", "system", nullptr};
const char *const list_9[] = {"bsearch", "qsort", nullptr};
const char *const list_10[] = {"CLOCKS_PER_SEC", nullptr};
const char *const list_11[] = {"wcsftime", nullptr};
// Target-specific names, which the library check consults only for the matching target family with
// extension checking on.
const char *const list_12[] = {"_COM_atof_f", "_COM_atoff_f", "_COM_atoi_f", "_COM_atol_f",
                               nullptr};
const char *const list_13[] = {"_COM_bsearch_f", "_COM_qsort_f", nullptr};
const char *const list_14[] = {"clock",     "difftime", "mktime", "time",     "asctime",
                               "ctime",     "gmtime",   "localtime", "strftime", nullptr};
const char *const list_15[] = {
    "remove",  "rename",  "tmpfile", "tmpnam",   "fclose",   "fflush",  "fopen",   "freopen",
    "setbuf",  "setvbuf", "fprintf", "fscanf",   "printf",   "scanf",   "sprintf", "sscanf",
    "vfprintf", "vprintf", "vsprintf", "fgetc",  "fgets",    "fputc",   "fputs",   "getc",
    "getchar", "gets",    "putc",    "putchar",  "puts",     "ungetc",  "fread",   "fwrite",
    "fgetpos", "fseek",   "fsetpos", "ftell",    "rewind",   "clearerr", "feof",   "ferror",
    "perror",  nullptr};
const char *const list_16[] = {"snprintf", "vfscanf", "vscanf", "vsnprintf", "vsscanf", nullptr};
const char *const list_17[] = {"_VOD_stdin", "_VOD_stdout", "_VOD_stderr", nullptr};
const char *const list_18[] = {"printf_tiny", "sprintf_tiny", "_COM_gets_f", "_COM_perror_f",
                               "_COM_puts_f", nullptr};
const char *const list_19[] = {"feclearexcept", "fegetexceptflag", "feraiseexcept",
                               "fesetexceptflag", "fetestexcept", nullptr};
const char *const list_20[] = {"FE_INEXACT", "FE_DIVBYZERO", "FE_UNDERFLOW", "FE_OVERFLOW",
                               "FE_INVALID", "FE_ALL_EXCEPT", nullptr};
// is_ctype_function_name refers to this list by its bare number 21, and adds the names that depend
// on the language mode or target.
const char *const list_21[] = {"isalnum", "isalpha", "iscntrl", "isdigit", "isgraph",
                               "islower", "isprint", "ispunct", "isspace", "isupper",
                               "isxdigit", "tolower", "toupper", nullptr};
const char *const type_generic_names[] = {"_CARGR",   "_CARGRI",  "_CARGC",  "_CARGCX",
                                          "_CARGRC",  "_CARGRCX", "_CARG2R", "_CARG2RX",
                                          "_CARG2RC", "_CARG3R",  "_CARG3RX", nullptr};

// A list's position is its public number, so new lists belong at the end, with
// misra_library_list_count raised to match. A count larger than the number of entries would leave
// null rows, which both functions below would dereference. The last row has index 22.
const char *const *const lists[misra_library_list_count] = {
    list_0,  list_1,  list_2,  list_3,  list_4,  list_5,  list_6,  list_7,
    list_8,  list_9,  list_10, list_11, list_12, list_13, list_14, list_15,
    list_16, list_17, list_18, list_19, list_20, list_21, type_generic_names};

} // namespace

// Counts the names before the terminator: list 0 gives 3. A number outside the table gives 0, so a
// loop over the length does nothing.
int misra_library_list_length(int list) {
  int n = 0;
  if (list >= 0 && list < misra_library_list_count)
    while (lists[list][n] != nullptr)
      ++n;
  return n;
}

// Linear search for an exact, case-sensitive match. The name must not be null, since it goes
// straight to strcmp; a list number out of range simply gives false.
bool misra_library_name_in_list(const char *name, int list) {
  if (list < 0 || list >= misra_library_list_count)
    return false;
  for (const char *const *p = lists[list]; *p != nullptr; ++p)
    if (std::strcmp(*p, name) == 0)
      return true;
  return false;
}

// Callers should ask here and not search list 21 themselves: isblank counts only in C99 mode,
// isascii for two target families and toascii for one of them.
bool is_ctype_function_name(const char *name) {
  return misra_library_name_in_list(name, 21) || (c99 && std::strcmp(name, "isblank") == 0) ||
         ((target_family == tf_qk500 || target_family == tf_zm16) &&
          std::strcmp(name, "isascii") == 0) ||
         (target_family == tf_zm16 && std::strcmp(name, "toascii") == 0);
}
