// Functions that argument-dependent lookup finds beside those that ordinary lookup names:
// one both find (through a using-declaration) is a candidate once, the others are added.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const associated_functions_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace N {\n"
    "struct S {};\n"
    "int f(S) { return 1; }\n"
    "int f(S, int) { return 2; }\n"
    "bool operator==(S, S) { return true; }\n"
    "int operator+(S, int) { return 5; }\n"
    "}\n"
    "namespace M {\n"
    "struct T {};\n"
    "int f(T) { return 6; }\n"
    "int operator+(T, int) { return 7; }\n"
    "}\n"
    "int f(int) { return 3; }\n"
    "int f(char *) { return 4; }\n"
    "int f(double, double) { return 8; }\n"
    "int operator+(N::S, double) { return 9; }\n"
    "using N::f;\n"
    "using N::operator==;\n"
    "int main() {\n"
    "  N::S s;\n"
    "  M::T t;\n"
    "  printf(\"%d %d %d %d %d\\n\", f(s), f(s, 1), f(3), f(t), f(1.0, 2.0));\n"
    "  printf(\"%d %d %d %d\\n\", (int)(s == s), s + 1, t + 1, s + 1.5);\n"
    "  return 0;\n"
    "}\n";

TEST(AssociatedFunctions, ThoseOrdinaryLookupNamesAreCandidatesOnceInCallsAndOperators) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(associated_functions_program, "", "associated functions");
}

} // namespace
