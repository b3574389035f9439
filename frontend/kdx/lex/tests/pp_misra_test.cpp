// MISRA rules that macro definitions, invocations and directives report, and the
// compatibility warning for a test of an undefined __STDC__.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fe_run.h"
#include "macro.h"
#include "misra.h"
#include "fe_options.h"

namespace {

// The message is searched for within the diagnostics, so a source may break other rules too
// without disturbing its row.
struct a_rule_case {
  const char *name;
  const char *options;
  const char *source;
  const char *message; // expected in the diagnostics
};

const a_rule_case rule_cases[] = {
    // MISRA C:2012
    {"macro named like a keyword", "--misra2012_all", "#define int long\n",
     "t.c(1):M0523086:Rule 20.4:"},
    {"reserved macro name", "--misra2012_all", "#define _X 1\n", "t.c(1):M0523086:Rule 21.1:"},
    {"library name defined", "--misra2012_all", "#define malloc m\n", "t.c(1):M0523086:Rule 21.1:"},
    {"library name undefined", "--misra2012_all", "#undef printf\n", "t.c(1):M0523086:Rule 21.1:"},
    {"C99 library name in C99 mode", "--misra2012_all --c99", "#define isblank b\n",
     "t.c(1):M0523086:Rule 21.1:"},
    {"library macro defined", "--misra2012_all", "#define EOF (-1)\n",
     "t.c(1):M0523086:Rule 21.1:"},
    {"library type name defined", "--misra2012_all", "#define size_t unsigned\n",
     "t.c(1):M0523086:Rule 21.1:"},
    {"library macro undefined", "--misra2012_all", "#undef NULL\n", "t.c(1):M0523086:Rule 21.1:"},
    {"C99 library type in C99 mode", "--misra2012_all --c99", "#define uint8_t unsigned char\n",
     "t.c(1):M0523086:Rule 21.1:"},
    {"target library name with language extensions checked",
     "--misra2012_all --misra2004_check_language_extension", "#define HALF_MAX 1\n",
     "t.c(1):M0523086:Rule 21.1:"},
    {"every #undef", "--misra2012_all", "#undef X\n", "t.c(1):M0523086:Rule 20.5:"},
    {"# in a function-like macro", "--misra2012_all", "#define f(x) #x\n",
     "t.c(1):M0523086:Rule 20.10:"},
    {"# followed by ##", "--misra2012_all", "#define f(x,y) #x ## y\n",
     "t.c(1):M0523086:Rule 20.11:"},
    {"#if value other than 0 and 1", "--misra2012_all", "#if 2\n#endif\n",
     "t.c(1):M0523086:Rule 20.8:"},
    {"unknown directive in a skipped group", "--misra2012_all", "#if 0\n#foo\n#endif\n",
     "t.c(2):M0523086:Rule 20.13:"},
    {"#include after code", "--misra2012_all", "int a;\n#include \"h.h\"\n",
     "t.c(2):M0523086:Rule 20.1:"},
    {"quote in a header name", "--misra2012_all", "#include \"q'h.h\"\n",
     "t.c(1):M0523086:Rule 20.2:"},
    {"text after the header name", "--misra2012_all", "#include \"h.h\" x\n",
     "t.c(1):M0523086:Rule 20.3:"},
    {"directive among macro arguments", "--misra2012_all",
     "#define f(x) x\nf(1\n#define Q 2\n)\n", "t.c(3):M0523086:Rule 20.6:"},
    {"memory function macro", "--misra2012_all", "#define malloc(n) n\nmalloc(3)\n",
     "t.c(2):M0523086:Rule 21.3:"},
    {"signal macro", "--misra2012_all", "#define SIGINT 2\nSIGINT\n",
     "t.c(2):M0523086:Rule 21.5:"},
    {"parameter used expanded and stringized with a macro argument", "--misra2012_all",
     "#define M 1\n#define g(x) x #x\ng(M)\n", "t.c(3):M0523086:Rule 20.12:"},
    {"macro names equal in 31 characters", "--misra2012_all",
     "#define abcdefghijklmnopqrstuvwxyz01234A 1\n#define abcdefghijklmnopqrstuvwxyz01234B 1\n",
     "t.c(2):M0523086:Rule 5.4:"},
    {"parameter names equal in 31 characters", "--misra2012_all",
     "#define f(abcdefghijklmnopqrstuvwxyz01234A, abcdefghijklmnopqrstuvwxyz01234B) 1\n",
     "t.c(1):M0523086:Rule 5.4:"},
    // MISRA-C:2004
    {"function-like macro", "--misra2004_all", "#define f(x) x\n", "t.c(1):M0523028:Rule 19.7:"},
    {"#undef", "--misra2004_all", "#undef X\n", "t.c(1):M0523028:Rule 19.6:"},
    {"# and ## operators", "--misra2004_all", "#define f(x) #x\n",
     "t.c(1):M0523028:Rule 19.13:"},
    {"empty argument", "--misra2004_all", "#define f(x,y) x\nf(,1)\n",
     "t.c(2):M0523028:Rule 19.8:"},
    {"text after the header name", "--misra2004_all", "#include \"h.h\" x\n",
     "t.c(1):M0523028:Rule 19.3:"},
    {"defined produced by a macro", "--misra2004_all",
     "#define D defined(X)\n#if D\n#endif\n", "t.c(2):M0523028:Rule 19.14:"},
    {"defined without an operand", "--misra2004_all", "#if defined\n#endif\n",
     "t.c(1):M0523028:Rule 19.14:"},
    {"atoi macro", "--misra2004_all", "#define atoi(s) s\natoi(1)\n",
     "t.c(2):M0523028:Rule 20.10:"},
    {"errno", "--misra2004_all", "#define errno e\nerrno\n", "t.c(2):M0523028:Rule 20.5:"},
};

TEST(PreprocessorMisraRules, EachCaseReportsItsRule) {
  for (const a_rule_case &c : rule_cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), c.source);
    // Both headers exist in each run, although few rows include them, so that an #include row
    // meets its rule and not a file that cannot be opened. The second name contains the quote that
    // rule 20.2 is about.
    write_file_text(dir.file("h.h"), "");
    write_file_text(dir.file("q'h.h"), "");
    a_front_end_run run = run_front_end(dir, std::string("-m --cpu=qk500 -E ") + c.options + " t.c");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
  }
}

TEST(PreprocessorMisraRules, NothingWithoutChecking) {
  a_scratch_folder dir;
  // The source holds constructs that the table above expects to be reported: "#" in a macro, an
  // #undef and an #if value of 2. Without a MISRA option they must pass silently.
  write_file_text(dir.file("t.c"), "#define f(x) #x\n#undef f\n#if 2\n#endif\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(PreprocessorMisraRules, UnparenthesisedArgumentsAreMarkedNotReported) {
  // The mark is read by the expression checks; preprocessing alone reports nothing and the
  // output is unchanged.
  a_scratch_folder dir;
  // Substitution adds no parentheses: f(1+1) gives "1+1*2", where the multiplication binds only
  // the last 1, while g brings its own and gives "(1+1)*2".
  write_file_text(dir.file("t.c"), "#define f(x) x*2\n#define g(x) (x)*2\nf(1+1) g(1+1)\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -P --misra2012_all t.c");
  EXPECT_EQ(run.out, "1+1*2 (1+1)*2\n") << run.err;
}

TEST(CompatibilityCheck, TestsOfUndefinedStdcWarnWithXqc) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"),
                  "#ifdef __STDC__\n#endif\n#if __STDC__\n#endif\n#if defined(__STDC__)\n#endif\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --check=xqc t.c");
  for (const char *line : {"t.c(1):W0523042", "t.c(3):W0523042", "t.c(5):W0523042"})
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
  // Without --check the same tests draw no message.
  run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_EQ(run.err, "");
  // Strict mode defines __STDC__, so there is nothing to warn about. Only the tail of the number
  // is searched for, which would match it with any severity letter.
  run = run_front_end(dir, "-m --cpu=qk500 --strict -E --check=xqc t.c");
  EXPECT_EQ(run.err.find("3042"), std::string::npos) << run.err;
}

// Names outside the reserved set, and C99 names outside C99 mode, draw no rule 21.1.
TEST(PreprocessorMisraRules, OrdinaryNamesAreNotReserved) {
  // Each name is a near miss. isblank and uint8_t are reserved only in C99 mode, HALF_MAX only
  // when language extensions are checked, Malloc and Eof differ from library names in case, and
  // my_malloc merely contains one.
  for (const char *source : {"#define my_malloc m\n", "#define isblank b\n", "#undef Malloc\n",
                             "#define uint8_t u\n", "#define HALF_MAX 1\n", "#define Eof 1\n"}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), source);
    a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --misra2012_all t.c");
    // Only rule 21.1 is ruled out, because other rules may rightly report: "#undef Malloc", for
    // one, falls under rule 20.5 like any #undef.
    EXPECT_EQ(run.err.find("Rule 21.1:"), std::string::npos) << source << run.err;
  }
}

TEST(MisraLibraryNames, ReservedLibraryNameTables) {
  // The argument selects whether the C99 names are counted; they add 396 - 330 = 66 names. A
  // change to the tables has to be matched here.
  EXPECT_EQ(reserved_library_name_count(false), 330u);
  EXPECT_EQ(reserved_library_name_count(true), 396u);
  // is_reserved_library_name takes no mode argument and follows the global c99, so the test sets
  // it directly. The old value is put back at the end because other tests in the same process
  // share it; the checks in between are EXPECTs, which do not leave the test early.
  int saved = c99;
  c99 = 0;
  for (const char *name : {"assert", "localeconv", "wctrans", "strtok", "EOF", "FILE", "size_t",
                           "INT_MAX", "jmp_buf", "errno", "NULL", "wint_t"})
    EXPECT_TRUE(is_reserved_library_name(name)) << name;
  // Four of these are C99 library names that must not count while c99 is 0; main is in neither
  // set.
  for (const char *name : {"isblank", "main", "uint8_t", "bool", "INFINITY"})
    EXPECT_FALSE(is_reserved_library_name(name)) << name;
  c99 = 1;
  // C99 mode adds names and removes none of the old ones, for which assert stands as the sample.
  for (const char *name :
       {"isblank", "cacos", "iswblank", "_Exit", "assert", "uint8_t", "bool", "INFINITY", "I"})
    EXPECT_TRUE(is_reserved_library_name(name)) << name;
  c99 = saved;
}

// MISRA C:2012 rule 20.14: an #else, #elif or #endif whose #if lies in another file.
TEST(PreprocessorMisraRules, ConditionalDirectivesOutsideTheFileOfTheirIf) {
  a_scratch_folder dir;
  // open.h leaves its #if unclosed and close.h holds an #else and an #endif without an #if, so
  // each file is unbalanced by itself.
  write_file_text(dir.file("open.h"), "#if 1\n");
  write_file_text(dir.file("close.h"), "#else\n#endif\n");
  write_file_text(dir.file("t.c"), "#include \"open.h\"\n#endif\n"
                                   "#if 1\n#include \"close.h\"\n#endif\n"
                                   "#if 1\n#else\n#endif\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E --misra2012_all t.c");
  // Each stray directive gives two messages at the same place, the error and the rule. The
  // unclosed #if in open.h gives only the error expected here, number 37 instead of 36.
  for (const char *line : {"open.h(1):E0520037:", "t.c(2):E0520036:", "t.c(2):M0523086:Rule 20.14:",
                           "close.h(1):E0520036:", "close.h(1):M0523086:Rule 20.14:",
                           "close.h(2):E0520036:", "close.h(2):M0523086:Rule 20.14:"})
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
  EXPECT_EQ(run.err.find("t.c(7):M0523086:Rule 20.14"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("t.c(8):M0523086:Rule 20.14"), std::string::npos) << run.err;
  // Unbalanced conditionals are errors with the checks off too; the rule is not reported.
  run = run_front_end(dir, "-m --cpu=qk500 -E t.c");
  EXPECT_NE(run.err.find("t.c(2):E0520036:"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("20.14"), std::string::npos) << run.err;
}

TEST(MisraLibraryNames, ListSizesAndSampleNames) {
  // One size for each list, in list order. If misra_library_list_count grows, the missing entries
  // are zero, and the check of the new list fails until its size is added here.
  const int sizes[misra_library_list_count] = {3, 4, 9, 4,  2,  2, 19, 3, 3, 2, 1, 1,
                                               4, 2, 9, 41, 5, 3,  5, 5, 6, 13, 11};
  for (int list = 0; list < misra_library_list_count; ++list)
    EXPECT_EQ(misra_library_list_length(list), sizes[list]) << "list " << list;
  // The second argument is the index of a list, starting at 0, so inserting a list shifts the
  // later ones and breaks these samples. va_copy belongs to list 1 but not to list 0.
  EXPECT_TRUE(misra_library_name_in_list("va_copy", 1));
  EXPECT_FALSE(misra_library_name_in_list("va_copy", 0));
  EXPECT_TRUE(misra_library_name_in_list("perror", 15));
  EXPECT_TRUE(misra_library_name_in_list("_CARG3RX", 22));
  EXPECT_TRUE(misra_library_name_in_list("toupper", 21));
  // An index beyond the last list must give false and not read past the table.
  EXPECT_FALSE(misra_library_name_in_list("printf", 99));
}

} // namespace

// MISRA-C:2004 rule 19.15: a header whose second inclusion would be read again is reported
// once, at the line before its first line (the #include that entered it first); a header
// wholly inside "#ifndef G" or "#if !defined(G)" with G defined in it, G not being a macro
// before, is protected; so is one whose positive test skips an #error.
TEST(PreprocessorMisraRules, HeaderGuardRule19_15OncePerHeader) {
  a_scratch_folder dir;
  // bare.h has no guard at all and is included twice below, yet it is reported only at its first
  // #include.
  write_file_text(dir.file("bare.h"), "int a;\n");
  write_file_text(dir.file("guarded.h"), "#ifndef G_H\n#define G_H\nint g;\n#endif\n");
  write_file_text(dir.file("defined.h"), "#if !defined(D_H)\n#define D_H\nint d;\n#endif\n");
  // early.h serves two cases. It is unprotected itself, because a #define alone is no guard, and
  // it makes E_H a macro before late.h is read. The guard of late.h then skips the contents at the
  // first inclusion already and does not count as protection.
  write_file_text(dir.file("early.h"), "#define E_H\n");
  write_file_text(dir.file("late.h"), "#ifndef E_H\n#define E_H\nint e;\n#endif\n");
  // The text after the #endif lies outside the guard and would be read again at a second
  // inclusion.
  write_file_text(dir.file("after.h"), "#ifndef X_H\n#define X_H\n#endif\nint x;\n");
  // At a second inclusion R_H is defined and the #error stops the header from being used twice, so
  // this form counts as protected.
  write_file_text(dir.file("error.h"), "#ifdef R_H\n#error twice\n#else\n#define R_H\nint r;\n#endif\n");
  write_file_text(dir.file("t.c"), "#include \"bare.h\"\n#include \"bare.h\"\n#include \"guarded.h\"\n"
                                   "#include \"guarded.h\"\n#include \"defined.h\"\n#include \"early.h\"\n"
                                   "#include \"late.h\"\n#include \"after.h\"\n#include \"error.h\"\n"
                                   "int main(void) { return 0; }\n");
  const char *expected = "t.c(1):M0523028:Rule 19.15: a header file must be protected against being included twice\n"
                         "t.c(6):M0523028:Rule 19.15: a header file must be protected against being included twice\n"
                         "t.c(7):M0523028:Rule 19.15: a header file must be protected against being included twice\n"
                         "t.c(8):M0523028:Rule 19.15: a header file must be protected against being included twice\n";
  // Only rule 19.15 is switched on, which allows the diagnostics to be compared as a whole. That
  // also proves the absence of a second report for bare.h and of any for the protected headers.
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n -m --misra2004_apply=19.15 t.c");
  EXPECT_EQ(run.err, expected);
  // A rule message counts like a warning for the exit code, giving 1.
  EXPECT_EQ(run.exit_code, 1);
  run = run_front_end(dir, "--cpu=qk500 -n -m t.c");
  EXPECT_EQ(run.err, "");
}

// The standard headers the MISRA rules forbid, by their names without the directory, at each
// include (also one skipped as guarded): 2004 20.9 <stdio.h>, 16.1 <stdarg.h>; 2012 21.4
// <setjmp.h>, 21.5 <signal.h>, 21.11 <tgmath.h>.
TEST(PreprocessorMisraRules, ForbiddenStandardHeadersAtEachInclude) {
  a_scratch_folder dir;
  // The path is put in single quotes so that blanks in the scratch folder's name do not split it.
  // The test stops here on failure, since the headers below could not be written.
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file("sys") + "'").c_str()), 0);
  // The headers are empty apart from a working guard, so the messages can come only from their
  // names and not from their contents. stdlib is the one that neither run may report.
  for (const char *h : {"stdio", "stdarg", "setjmp", "signal", "tgmath", "stdlib"})
    write_file_text(dir.file(std::string("sys/") + h + ".h"),
                    std::string("#ifndef G_") + h + "\n#define G_" + h + "\n#endif\n");
  // <stdio.h> appears twice to show that an inclusion skipped by its guard is still reported.
  // "sys/tgmath.h" is written with quotes and a directory to show that only the last part of the
  // name is compared.
  write_file_text(dir.file("t.c"), "#include <stdio.h>\n#include <stdio.h>\n#include <stdarg.h>\n"
                                   "#include <setjmp.h>\n#include <signal.h>\n#include \"sys/tgmath.h\"\n"
                                   "#include <stdlib.h>\nint x;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n -m --sys_include=sys --misra2004_all t.c");
  // The whole text is compared, so the four later headers must draw nothing under the 2004 rules,
  // even with all of them on.
  EXPECT_EQ(run.err, "t.c(1):M0523028:Rule 20.9: the input/output library <stdio.h> must not be used\n"
                     "t.c(2):M0523028:Rule 20.9: the input/output library <stdio.h> must not be used\n"
                     "t.c(3):M0523028:Rule 16.1: a function must not take a variable number of arguments\n");
  run = run_front_end(dir, "--cpu=qk500 -n -m --sys_include=sys --misra2012_all t.c");
  EXPECT_EQ(run.err, "t.c(4):M0523086:Rule 21.4: <setjmp.h> must not be used\n"
                     "t.c(5):M0523086:Rule 21.5: <signal.h> must not be used\n"
                     "t.c(6):M0523086:Rule 21.11: <tgmath.h> must not be used\n");
}
