// Format strings of printf- and scanf-style routines (the "__printf_args" and "__scanf_args"
// pragmas) against their arguments, as qkfront reports them: one call per line, each fault
// beside a compliant twin.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const format_prologue =
    "#pragma __printf_args\n"
    "int pf(const char *, ...);\n"
    "#pragma __scanf_args\n"
    "int sf(const char *, ...);\n"
    "#pragma __printf_args\n"
    "int lpf(int level, const char *, ...);\n"
    "typedef unsigned long size_t;\n"
    "void f(char c, signed char sc, unsigned char uc, short sh, int i, unsigned u, long l,\n"
    "       unsigned long ul, long long ll, float fl, double d, long double ld, char *cp,\n"
    "       const char *ccp, unsigned char *ucp, signed char *scp, void *vp, int *ip,\n"
    "       unsigned *up, long *lp, short *shp, size_t z, float *fp, double *dp) {\n";
const int format_first_call_line = 12;

struct a_format_call_case {
  const char *call;
  const char *message; // the line's message without "t.c(N):", or "" for none
};

const char *const w181 = "W0520181:Argument is incompatible with corresponding format string conversion";
const char *const m181 = "M0520181:Argument is incompatible with corresponding format string conversion";
const char *const w224 = "W0520224:The format string requires additional arguments";
const char *const w225 = "W0520225:The format string ends before this argument";
const char *const w226 = "W0520226:Invalid format string conversion";

const a_format_call_case format_call_cases[] = {
    // printf style: conversions and their argument types.
    {"pf(\"%d %i\", i, c)", ""},
    {"pf(\"%d\", d)", w181},
    {"pf(\"%hd %hhd %ld %lld\", sh, sc, l, ll)", ""},
    {"pf(\"%ld\", ll)", w181},
    {"pf(\"%u %lu %hhu\", u, ul, uc)", ""},
    {"pf(\"%u\", i)", w181},
    {"pf(\"%x %o %X\", i, u, l)", ""}, // o x X take either signedness of a like size
    {"pf(\"%x\", ll)", w181},
    {"pf(\"%f %e %g %a\", d, fl, d, d)", ""},
    {"pf(\"%f\", i)", w181},
    {"pf(\"%Lf\", ld)", ""},
    {"pf(\"%Lf\", d)", w181},
    {"pf(\"%c %s %s\", c, cp, ccp)", ""},
    {"pf(\"%s\", i)", w181},
    {"pf(\"%s\", ucp)", w181},
    {"pf(\"%s\", vp)", m181}, // compatible as C pointers: a remark
    {"pf(\"%p %p\", vp, ip)", ""},
    {"pf(\"%p\", i)", w181},
    {"pf(\"%n\", ip)", ""},
    {"pf(\"%n\", up)", w181},
    {"pf(\"%d\", ip)", ""}, // a pointer of the size of int, outside strict mode
    {"pf(\"%zu %td %jd\", z, i, ll)", ""},
    {"pf(\"%zd\", z)", w181},
    {"pf(\"%5.2f %-+#0 8d %*d %.*s\", d, i, 5, i, 3, cp)", ""},
    // Counts: missing and extra arguments, "%%".
    {"pf(\"%d %d\", 1, 2)", ""},
    {"pf(\"%d %d\", 1)", w224},
    {"pf(\"%*d\", 1)", w224},
    {"pf(\"%d\", 1, 2)", w225},
    {"pf(\"100%%\")", ""},
    {"pf(\"100%%\", 1)", w225},
    // Invalid conversions end the pairing.
    {"pf(\"%1$d\", 1)", w226},
    {"pf(\"%y %d\", 1)", w226},
    {"pf(\"%[a]\", cp)", w226},
    {"pf(\"%\")", w226},
    // Which format strings are read: literals, also through a cast; not other pointers; the
    // text ends at the first null character.
    {"pf((const char *)\"%d %d\", 1)", w224},
    {"pf(cp, 1, 2)", ""},
    {"pf(\"%d\\0%d\", 1)", ""},
    // The format string after a fixed parameter.
    {"lpf(1, \"%d %s\", i, cp)", ""},
    {"lpf(1, \"%s\", i)", w181},
    {"lpf(1, \"%d\", 1, 2)", w225},
    // scanf style: every argument is a pointer to the converted type.
    {"sf(\"%d %i %u\", ip, &i, up)", ""},
    {"sf(\"%d\", i)", w181},
    {"sf(\"%d\", up)", w181},
    {"sf(\"%d\", vp)", m181},
    {"sf(\"%f %lf %Lf\", fp, dp, &ld)", ""},
    {"sf(\"%f\", dp)", w181},
    {"sf(\"%hd %hhd %ld\", shp, scp, lp)", ""},
    {"sf(\"%x %x\", up, lp)", ""},
    {"sf(\"%x\", shp)", w181},
    {"sf(\"%s %c %[abc] %[^]x] %[]]\", cp, cp, cp, cp, cp)", ""},
    {"sf(\"%[abc\", cp)", w226},
    {"sf(\"%*d %d\", ip)", ""},
    {"sf(\"%*d %d\")", w224},
    {"sf(\"%d\", ip, ip)", w225},
    {"sf(\"%5s %zu\", cp, &z)", ""},
};

TEST(FormatStrings, CallsAgainstTheirConversions) {
  std::string source = format_prologue;
  std::string expected;
  int line = format_first_call_line;
  for (const a_format_call_case &c : format_call_cases) {
    source += "  " + std::string(c.call) + ";\n";
    if (*c.message != '\0')
      expected += "t.c(" + std::to_string(line) + "):" + c.message + "\n";
    ++line;
  }
  source += "}\n";
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 -m -n --remarks --diag_suppress=550,826 t.c");
  EXPECT_EQ(run.err, expected) << source;
  EXPECT_EQ(run.exit_code, 1);
}

// Each message at its place: extra and mismatched arguments where they stand, a missing one
// at the call; strict mode takes no pointer for an integer.
TEST(FormatStrings, MessagesStandAtTheirArgument) {
  const a_message_case cases[] = {
      {"",
       "#pragma __printf_args\nint pf(const char *, ...);\n"
       "void f(int i, double d) {\n  pf(\"%d %d\",\n     i,\n     d,\n     i);\n"
       "  pf(\"%d %d\",\n     i);\n}\n",
       "t.c(6):W0520181:Argument is incompatible with corresponding format string conversion\n"
       "t.c(7):W0520225:The format string ends before this argument\n"
       "t.c(8):W0520224:The format string requires additional arguments\n",
       1},
      {"--strict",
       "#pragma __printf_args\nint pf(const char *, ...);\nvoid f(int *ip) { pf(\"%d\", ip); }\n",
       "t.c(3):W0520181:Argument is incompatible with corresponding format string conversion\n", 1},
      // Without the pragma nothing is checked.
      {"", "int pf(const char *, ...);\nvoid f(double d) { pf(\"%d %d\", d); }\n", "", 0},
  };
  for (const a_message_case &c : cases)
    expect_messages(c, "--cpu=qk500 -m -n ");
}

} // namespace
