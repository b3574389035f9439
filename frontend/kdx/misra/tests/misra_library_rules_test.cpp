// MISRA rules on the standard library's routines, through qkfront: references to banned
// names, the memory functions' arguments and the classification functions' arguments.
// Each snippet with its rule enabled gives its report lines, and its compliant twin none.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const library_rule_options = "--cpu=qk500 --no_code_gen -m ";

#define LIB_2012(n, text) "M0523086:Rule " n ": " text "\n"
#define LIB_2004(n, text) "M0523028:Rule " n ": " text "\n"
#define L21_3 LIB_2012("21.3", "the memory allocation of <stdlib.h> must not be used")
#define L21_4 LIB_2012("21.4", "<setjmp.h> must not be used")
#define L21_6 LIB_2012("21.6", "the standard input/output functions must not be used")
#define L21_7 LIB_2012("21.7", "atof, atoi, atol and atoll must not be used")
#define L21_8 LIB_2012("21.8", "abort, exit, getenv and system must not be used")
#define L21_9 LIB_2012("21.9", "bsearch and qsort must not be used")
#define L21_10 LIB_2012("21.10", "the time and date functions must not be used")
#define L21_12 LIB_2012("21.12", "the exception features of <fenv.h> should not be used")
#define L21_13 LIB_2012("21.13", "a value passed to a <ctype.h> function must be representable as unsigned char or be EOF")
#define L21_15 LIB_2012("21.15", "the pointer arguments of memcpy, memmove and memcmp must point to compatible types")
#define L21_16 LIB_2012("21.16", "the pointer arguments of memcmp must point to suitable types")
#define L21_2 LIB_2012("21.2", "a reserved identifier must not be declared")
#define L20_4 LIB_2004("20.4", "dynamic heap allocation must not be used")
#define L20_11 LIB_2004("20.11", "abort, exit, getenv and system must not be used")

#define MEMCPY_DECL "typedef unsigned long size_t;\nvoid *memcpy(void *d, const void *s, size_t n);\n"
#define MEMCMP_DECL "typedef unsigned long size_t;\nint memcmp(const void *a, const void *b, size_t n);\n"
#define ISDIGIT_DECL "int isdigit(int c);\n"

class MisraLibraryRules : public ::testing::TestWithParam<a_message_case> {};

TEST_P(MisraLibraryRules, ReportTheViolationAndNotItsTwin) {
  expect_messages(GetParam(), library_rule_options);
}

const a_message_case library_rule_cases[] = {
    // Banned names, referenced (called or not) through their declarations.
    {"--misra2012_apply=21.3", "void *malloc(unsigned n);\nvoid *f(void) { return malloc(4); }\n",
     "t.c(2):" L21_3, 1},
    {"--misra2012_apply=21.3", "void free(void *p);\nvoid (*g)(void *) = free;\n", "t.c(2):" L21_3, 1},
    {"--misra2012_apply=21.3", "static void *malloc(unsigned n) { return 0; }\n"
                               "void *f(void) { return malloc(4); }\n", "", 0},
    {"--misra2012_apply=21.3", "void *my_alloc(unsigned n);\nvoid *f(void) { return my_alloc(4); }\n",
     "", 0},
    {"--misra2012_apply=21.4", "typedef int jmp_buf[8];\nint setjmp(jmp_buf b);\n"
                               "int f(jmp_buf b) { return setjmp(b); }\n", "t.c(3):" L21_4, 1},
    {"--misra2012_apply=21.6", "int printf(const char *f, ...);\nvoid f(void) { (void)printf(\"x\"); }\n",
     "t.c(2):" L21_6, 1},
    {"--misra2012_apply=21.7", "int atoi(const char *s);\nint f(void) { return atoi(\"1\"); }\n",
     "t.c(2):" L21_7, 1},
    {"--misra2012_apply=21.8", "void exit(int c);\nvoid f(void) { exit(1); }\n", "t.c(2):" L21_8, 1},
    {"--misra2012_apply=21.9", "void qsort(void *b, unsigned n, unsigned s, int (*c)(const void *, const void *));\n"
                               "void f(void *b, int (*c)(const void *, const void *)) { qsort(b, 1, 1, c); }\n",
     "t.c(2):" L21_9, 1},
    {"--misra2012_apply=21.10", "long time(long *t);\nlong f(void) { return time(0); }\n",
     "t.c(2):" L21_10, 1},
    // The floating-environment names are banned in C99 only.
    {"--c99 --misra2012_apply=21.12", "int feraiseexcept(int e);\nint f(void) { return feraiseexcept(1); }\n",
     "t.c(2):" L21_12, 1},
    {"--misra2012_apply=21.12", "int feraiseexcept(int e);\nint f(void) { return feraiseexcept(1); }\n",
     "", 0},
    // An implicitly declared banned routine is reported where it is called.
    {"--misra2012_apply=21.3", "void *f(void) { return (void *)malloc(4); }\n", "t.c(1):" L21_3, 1},
    // MISRA-C:2004: 20.4 for the heap; exit is 20.11 only without the 2012 checks.
    {"--misra2004_apply=20.4", "void *malloc(unsigned n);\nvoid *f(void) { return malloc(4); }\n",
     "t.c(2):" L20_4, 1},
    {"--misra2004_apply=20.11", "void exit(int c);\nvoid f(void) { exit(1); }\n", "t.c(2):" L20_11, 1},
    {"--misra2004_apply=20.11 --misra2012_apply=21.8", "void exit(int c);\nvoid f(void) { exit(1); }\n",
     "t.c(2):" L21_8, 1},

    // Memory functions: compatible pointed-to types, qualifiers ignored.
    {"--misra2012_apply=21.15", MEMCPY_DECL "void f(int *d, const long *s) { (void)memcpy(d, s, 4); }\n",
     "t.c(3):" L21_15, 1},
    {"--misra2012_apply=21.15", MEMCPY_DECL "void f(int *d, const int *s) { (void)memcpy(d, s, 4); }\n",
     "", 0},
    {"--misra2012_apply=21.15", MEMCPY_DECL "int a[4]; int b[4];\nvoid f(void) { (void)memcpy(a, b, sizeof a); }\n",
     "", 0},
    // memcmp of structures or floating objects, not of integers.
    {"--misra2012_apply=21.16", MEMCMP_DECL "struct s { int i; };\n"
                                "int f(struct s *a, struct s *b) { return memcmp(a, b, 4); }\n",
     "t.c(4):" L21_16 "t.c(4):" L21_16, 1},
    {"--misra2012_apply=21.16", MEMCMP_DECL "int f(unsigned *a, unsigned *b) { return memcmp(a, b, 4); }\n",
     "", 0},

    // Classification functions: unsigned char values, EOF and 0 to 255 pass.
    {"--misra2012_apply=21.13", ISDIGIT_DECL "int f(void) { return isdigit(300); }\n", "t.c(2):" L21_13, 1},
    {"--misra2012_apply=21.13", ISDIGIT_DECL "int f(void) { return isdigit(-1) + isdigit(255); }\n", "", 0},
    {"--misra2012_apply=21.13", ISDIGIT_DECL "int f(int i) { return isdigit(i); }\n", "t.c(2):" L21_13, 1},
    {"--misra2012_apply=21.13", ISDIGIT_DECL "int f(unsigned char c) { return isdigit(c); }\n", "", 0},

    // Declared names beginning with "_" or naming a library macro or type: variables,
    // routines, parameters, tags, members and typedefs.
    {"--misra2012_apply=21.2", "int _y;\n", "t.c(1):" L21_2, 1},
    {"--misra2012_apply=21.2", "static int _f(void) { return 0; }\nint g(void) { return _f(); }\n",
     "t.c(1):" L21_2, 1},
    {"--misra2012_apply=21.2", "int g(int _p) { return _p; }\n", "t.c(1):" L21_2, 1},
    // A parameter is checked in its list, once, with or without a body after it; nested
    // lists too. An identifier list's parameter is checked where the body declares it.
    {"--misra2012_apply=21.2", "int g(int _p);\n", "t.c(1):" L21_2, 1},
    {"--misra2012_apply=21.2", "int g(int a,\n      int _q);\nint g(int a, int _q) { return a + _q; }\n",
     "t.c(2):" L21_2 "t.c(3):" L21_2, 1},
    {"--misra2012_apply=21.2", "void h(void (*cb)(int _x));\n", "t.c(1):" L21_2, 1},
    {"--misra2012_apply=21.2", "int k(_r)\n  int _r;\n{ return _r; }\n", "t.c(1):" L21_2, 1},
    {"--misra2012_apply=21.2", "int g(int p);\nvoid h(void (*cb)(int x));\n", "", 0},
    {"--misra2012_apply=21.2", "struct _tag { int m; };\n", "t.c(1):" L21_2, 1},
    {"--misra2012_apply=21.2", "struct s {\n  int _m;\n};\n", "t.c(2):" L21_2, 1},
    {"--misra2012_apply=21.2", "typedef unsigned long size_t;\n", "t.c(1):" L21_2, 1},
    {"--misra2012_apply=21.2", "int g(void) { int errno = 0; return errno; }\n", "t.c(1):" L21_2, 1},
    {"--misra2012_apply=21.2", "int y_;\nstruct s { int m_; };\ntypedef unsigned int my_size;\n"
                               "int g(int p) { int local = p; return local; }\n", "", 0},
    // A C99 library name is reserved in C99 mode only.
    {"--misra2012_apply=21.2", "int isblank;\n", "", 0},
    {"--c99 --misra2012_apply=21.2", "int isblank;\n", "t.c(1):" L21_2, 1},
    // Without the options, nothing.
    {"", "void *malloc(unsigned n);\nvoid *f(void) { return malloc(4); }\n", "", 0},
    {"", "int _y;\nstruct _t { int _m; };\n", "", 0},
};
INSTANTIATE_TEST_SUITE_P(LibraryRules, MisraLibraryRules, ::testing::ValuesIn(library_rule_cases));

// The driver's own predefined names (given as -D options) begin with "_": defining them
// is not the user's doing and gives no rule 21.1 remark; a #define in the source does.
TEST(MisraLibraryRules, CommandLineDefinitionsGiveNoReservedNameRemark) {
  expect_messages({"-D__QK500__=1 -D_OWN=2 --misra2012_apply=21.1", "int x;\n", "", 0},
                  library_rule_options);
  expect_messages({"-D__QK500__=1 --misra2012_apply=21.1", "#define _OWN 2\nint x;\n",
                   "t.c(1):" LIB_2012("21.1", "#define and #undef must not be used on reserved names"),
                   1},
                  library_rule_options);
}

// A -D option that is not a valid definition is still refused with its text.
TEST(MisraLibraryRules, InvalidCommandLineDefinitionIsReportedWithItsText) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int x;\n");
  a_front_end_run run = run_front_end(dir, std::string(library_rule_options) + "-D1X=2 t.c");
  EXPECT_NE(run.err.find("Invalid macro definition: 1X=2"), std::string::npos) << run.err;
  EXPECT_NE(run.exit_code, 0);
}

} // namespace
