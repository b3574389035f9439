// Binary operators as a user sees them: the pointless pointless_comparison_source of unsigned
// values and the older compiler's unsigned long rule, through qkfront's messages and exit code.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Runs small C sources through the front end and compares the reported lines and the exit code
// with a table. Each row pairs a test name with a message case, which holds in order the row's own
// options, the source, the expected lines and the exit code. The parameterized test passes the
// case to expect_messages with options common to the table. The unsigned long and array sources
// each serve several rows, so those rows differ in options and outcome alone.
struct an_operator_message_case {
  const char *name;
  a_message_case run;
};

// The expected lines name source lines, so a "\n" added here shifts every number after it. The
// unreported comparisons can go either way: u >= 1 is false for 0, and u == -1 holds when u has
// its largest value. After promotion to int, uc is never negative, so uc == -1 cannot hold.
const char *const pointless_comparison_source =
    "unsigned u; unsigned char uc; int i;\n"
    "int f(void) {\n"
    "  int r = u < 0;\n"         // 3: 186
    "  r += 0 > u;\n"            // 4: 186
    "  r += u == 0;\n"           // 5
    "  r += uc >= -1;\n"         // 6: 514 (uc is promoted to int)
    "  r += uc == -1;\n"         // 7: 514
    "  r += u == -1;\n"          // 8: -1 becomes unsigned
    "  r += uc < 0;\n"           // 9: 186
    "  r += i < 0;\n"            // 10
    "  r += u >= 1;\n"           // 11
    "  r += 1 ? 0 : uc == -1;\n" // 12: not evaluated
    "  return r;\n"
    "}\n";

const char *const unsigned_long_source =
    "unsigned u; long l;\n"
    "long g(void) { return (u + l) * (l * u) + (u < l) + (u & l) + (u == l) + (u << l); }\n"
    "long h(void) { return 1u + 1L; }\n";

// The array member of a call result is subscripted, dereferenced and passed through the ellipsis,
// one use per source line, so each report can be told apart by its number.
const char *const non_lvalue_array_source =
    "struct row { int v[4]; }; struct row make(void); int f(const int *p, ...);\n"
    "int g(void) {\n"
    "  int x = make().v[1];\n"
    "  x += *make().v;\n"
    "  return f(&x, make().v);\n"
    "}\n";

const an_operator_message_case operator_message_cases[] = {
    {"PointlessComparisons",
     {"", pointless_comparison_source,
      "t.c(3):W0520186:Pointless comparison of unsigned integer with zero\n"
      "t.c(4):W0520186:Pointless comparison of unsigned integer with zero\n"
      "t.c(6):W0520514:Pointless comparison of unsigned integer with a negative constant\n"
      "t.c(7):W0520514:Pointless comparison of unsigned integer with a negative constant\n"
      "t.c(9):W0520186:Pointless comparison of unsigned integer with zero\n",
      1}},
    {"UnsignedLongExtensionC89",
     {"--check=xqc", unsigned_long_source,
      "t.c(2):W0523042:Using \"unsigned long extension\" function at influence the code "
      "generation of \"Lumora\" compiler\n"
      "t.c(2):W0523042:Using \"unsigned long extension\" function at influence the code "
      "generation of \"Lumora\" compiler\n"
      "t.c(2):W0523042:Using \"unsigned long extension\" function at influence the code "
      "generation of \"Lumora\" compiler\n"
      "t.c(2):W0523042:Using \"unsigned long extension\" function at influence the code "
      "generation of \"Lumora\" compiler\n"
      "t.c(3):W0523042:Using \"unsigned long extension\" function at influence the code "
      "generation of \"Lumora\" compiler\n",
      1}},
    {"UnsignedLongExtensionC99", {"--check=xqc --c99", unsigned_long_source, "", 0}},
    {"UnsignedLongExtensionWithoutCheck", {"", unsigned_long_source, "", 0}},
    // An array member of a structure value: strict C90 names the use; C99 and plain C90
    // let it decay.
    {"NonLvalueArrayStrictC90",
     {"--strict", non_lvalue_array_source,
      "t.c(3):E0520296:Invalid use of non-lvalue array\n"
      "t.c(4):E0520296:Invalid use of non-lvalue array\n"
      "t.c(5):E0520296:Invalid use of non-lvalue array\n",
      2}},
    {"NonLvalueArrayC90", {"", non_lvalue_array_source, "", 0}},
    {"NonLvalueArrayC99", {"--c99 --strict", non_lvalue_array_source, "", 0}},
};

class OperatorMessages : public ::testing::TestWithParam<an_operator_message_case> {};

TEST_P(OperatorMessages, FrontEndGivesTheLinesAndExitCode) {
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m ");
}

INSTANTIATE_TEST_SUITE_P(Cases, OperatorMessages, ::testing::ValuesIn(operator_message_cases),
                         [](const ::testing::TestParamInfo<an_operator_message_case> &info) {
                           // The row's name becomes the last part of the test's name. GoogleTest
                           // accepts only letters, digits and underscores there, and no duplicates
                           // within the suite.
                           return std::string(info.param.name);
                         });

} // namespace
