// The type-generic selections __generic and __genericfx end to end: each selection is
// checked as an array bound that is negative when the wrong alternative was taken, and the
// bad forms give their messages.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

class TypeGenericSelections : public ::testing::TestWithParam<a_message_case> {};

TEST_P(TypeGenericSelections, GiveTheirLinesAndExitCode) {
  expect_messages(GetParam(), "--cpu=qk500 -m --c99 -n ");
}

const a_message_case type_generic_cases[] = {
    // The common type of up to three arguments picks one of six alternatives; integers
    // count as double.
    {"",
     "double d; float f; long double ld; int i;\n"
     "#define G(x, y) __generic(x, y, , 4, 5, 6, 7, 8, 9)\n"
     "int c1[G(f, d) == 4 ? 1 : -1];\n"
     "int c2[G(f, f) == 5 ? 1 : -1];\n"
     "int c3[G(i, ld) == 6 ? 1 : -1];\n"
     "int c4[G(i, ) == 4 ? 1 : -1];\n"
     "int c5[__generic(f, f, 1, 4, 5, 6, 7, 8, 9) == 4 ? 1 : -1];\n",
     "", 0},
    // Only the selected alternative is taken: its type, and code in the others is not run.
    {"",
     "double d; float f;\n"
     "double sd(double x) { return x; }\n"
     "float sf(float x) { return x; }\n"
     "#define T(x) __generic(x, , , sd(x), sf(x), , , , )\n"
     "int s1[sizeof(T(f)) == 4 ? 1 : -1];\n"
     "int s2[sizeof(T(3)) == 8 ? 1 : -1];\n"
     "void g(void) { d = T(d); f = T(f); }\n",
     "", 0},
    {"", "int *p;\nint e = __generic(p, , , 1, 2, 3, 4, 5, 6);\nint ok;\n",
     "t.c(2):E0520032:Expression must have arithmetic type\n", 2},
    {"", "int e = __generic 1;\n", "t.c(1):E0520125:Expected a \"(\"\n", 2},
    // __genericfx: the fixed-point kind of its argument picks one of twelve alternatives.
    {"--fixed_point",
     "__fixed x; __accum a; long __accum la;\n"
     "#define F(x) __genericfx(x, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)\n"
     "int c1[F(x) == 4 ? 1 : -1];\n"
     "int c2[F(a) == 10 ? 1 : -1];\n"
     "int c3[F(la) == 12 ? 1 : -1];\n",
     "", 0},
    {"--fixed_point", "int e = __genericfx(1, 2);\n", "t.c(1):E0521382:Expression must have fixed-point type\n",
     2},
};
INSTANTIATE_TEST_SUITE_P(Forms, TypeGenericSelections, ::testing::ValuesIn(type_generic_cases));

// A selected alternative that is missing: message 1032 naming the common type.
TEST(TypeGenericSelections, MissingSelectedAlternativeIsMessage1032) {
  for (const char *source : {"double d;\nint e = __generic(d, , , , 5, 6, 7, 8, 9);\n",
                             "int e = __generic(1.0f, , , 4);\n"}) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.c"), source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m --c99 -n t.c");
    EXPECT_EQ(run.err.rfind("t.c(", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(":E0521032:Argument type "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.exit_code, 2);
  }
}

} // namespace
