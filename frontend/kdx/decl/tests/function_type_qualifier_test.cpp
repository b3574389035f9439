// Qualifiers on a function type, written through a typedef or reaching one through a template
// argument: dropped, with warning 925 only where the declaration was written that way; a
// qualified T deduced from a pointer to a function fails the deduction, as g++ has it.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

TEST(FunctionTypeQualifiers, AreDroppedWithAWarningOutsideInstances) {
  expect_cpp_snippet("typedef and instance",
                     "typedef int F(int);\n"
                     "const F *p;\n"
                     "F volatile *q[2];\n"
                     "template <class T> struct S { const T *f; };\n"
                     "int g(int x) { return x; }\n"
                     "S<int(int)> s = {g};\n"
                     "int main() { return p == 0 && q[0] == 0 && s.f(0) == 0 ? 0 : 1; }\n",
                     "t.cpp(2):W0520925:Type qualifiers on function types are ignored\n"
                     "t.cpp(3):W0520925:Type qualifiers on function types are ignored\n",
                     1);
}

TEST(FunctionTypeQualifiers, QualifiedParameterOfAFunctionTemplateRunsAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *program = "extern \"C\" int printf(const char *, ...);\n"
                        "int f(int x) { return x + 1; }\n"
                        "template <class T> int g(const T *) { return 1; }\n"
                        "int g(int (*)(int)) { return 2; }\n"
                        "template <class T> int h(const T &t) { return t(4); }\n"
                        "int h(...) { return 2; }\n"
                        "template <class T> int m(volatile T *) { return 4; }\n"
                        "int m(...) { return 5; }\n"
                        "template <class T> int n(T *p) { return (*p)(9); }\n"
                        "int main() {\n"
                        "  printf(\"%d %d %d %d\\n\", g(f), h(f), m(f), n(f));\n"
                        "  return 0;\n"
                        "}\n";
  expect_cpp_program_runs_as_gpp(program, "", "qualified T from a function");
  expect_cpp_c_text_runs_as_gpp(program, "", "qualified T from a function, C text");
}

} // namespace
