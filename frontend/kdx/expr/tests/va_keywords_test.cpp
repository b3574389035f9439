// When va_start, va_arg, va_end and va_copy are the front end's operators: from the
// file-scope va_list typedef of the standard header on (va_copy in C99 mode only), in C and
// in C++; before it, and without it, they are ordinary names; a macro of the same name still
// wins. In C++ va_arg fetches no class that is not a POD.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

#define VA_LIST "typedef char *va_list;\n"

const a_message_case vaKeywordCases[] = {
    // Without the typedef: ordinary identifiers.
    {"", "int va_start(int);\nint va_arg;\nint f(void) { return va_start(va_arg); }\n", "", 0},
    // With it: the operators, a structure fetched whole, the last parameter used.
    {"",
     VA_LIST "struct s7 { int a; double d; };\n"
             "double f(int n, ...) { va_list ap; struct s7 s; va_start(ap, n); s = va_arg(ap, struct s7);\n"
             "  va_end(ap); return s.d; }\n",
     "", 0},
    {"",
     VA_LIST "void f(int n, ...) { va_list a, b; va_start(a, n); va_copy(b, a); va_end(b); va_end(a); }\n", "",
     0},
    // The operators check their operands; a refused operand's references are dropped.
    {"", VA_LIST "void f(int n, ...) { int x = 0; va_end(x); }\n",
     "t.c(2):E0520930:Incorrect use of va_end\nt.c(2):W0520177:Variable \"x\" was declared but never referenced\n",
     2},
    {"", VA_LIST "int f(int n, ...) { va_list ap; int k = 0; va_start(ap, k); return k; }\n",
     "t.c(2):E0520928:Incorrect use of va_start\nt.c(2):W0520550:Variable \"ap\" was set but never used\n", 2},
    {"", VA_LIST "int f(int n, ...) { va_list ap; va_start(ap, n); return va_arg(ap, int[2])[0]; }\n",
     "t.c(2):E0520929:Incorrect use of va_arg\n", 2},
    // A name used before the typedef keeps its meaning there.
    {"", "int va_end(int x) { return x; }\n" VA_LIST "int g(void) { return 1; }\n", "", 0},
    // A macro of the standard header wins over the keyword.
    {"",
     VA_LIST "#define va_arg(ap, t) (*(t *)((ap += sizeof(t)) - sizeof(t)))\n"
             "int f(int n, ...) { va_list ap; int r; va_start(ap, n); r = va_arg(ap, int); va_end(ap); return r; }\n",
     "", 0},
};

class VaKeywords : public ::testing::TestWithParam<a_message_case> {};

TEST_P(VaKeywords, AreOperatorsFromTheVaListTypedefOn) { expect_messages(GetParam(), "-n -m --c99 --cpu=qk500 "); }

INSTANTIATE_TEST_SUITE_P(Sources, VaKeywords, ::testing::ValuesIn(vaKeywordCases));

TEST(VaKeywords, VaCopyIsAnOrdinaryNameBeforeC99) {
  a_message_case c{"",
                   VA_LIST "int va_copy(va_list *to, va_list from) { *to = from; return 0; }\n"
                           "void f(int n, ...) { va_list a, b; va_start(a, n); va_copy(&b, a); va_end(a); }\n",
                   "", 0};
  expect_messages(c, "-n -m --cpu=qk500 ");
}

TEST(VaKeywords, InCplusplusTheyAreOperatorsAndVaArgRefusesANonPodClass) {
  expect_cpp_snippet("before the typedef, ordinary names", "int va_start(int);\nint f() { return va_start(1); }\n", "",
                     0);
  expect_cpp_snippet("a POD class and a scalar fetched, a non-POD class refused",
                     VA_LIST "struct P { int a; double b; };\n"
                             "struct N { N(); ~N(); int v; };\n"
                             "int f(int n, ...) {\n"
                             "  va_list ap;\n"
                             "  va_start(ap, n);\n"
                             "  P p = va_arg(ap, P);\n"
                             "  N x = va_arg(ap, N);\n"
                             "  va_end(ap);\n"
                             "  return p.a + va_arg(ap, int);\n"
                             "}\n",
                     "t.cpp(8):E0521291:A non-POD class type cannot be fetched by va_arg\n"
                     "t.cpp(8):W0520177:Variable \"x\" was declared but never referenced\n",
                     2);
}

} // namespace
