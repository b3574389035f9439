// Enumerators named as members of a class object ("s.n", "p->b", "get(s).n"): the value,
// after the object where that has side effects, proved by running the program.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const member_enumerators =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct S { enum { n = 3 }; enum E { a, b }; static const int k = 4; int v; };\n"
    "int calls;\n"
    "S &get(S &s) { ++calls; return s; }\n"
    "template <int N> struct Size { enum { value = N * 2 }; char buf[N]; };\n"
    "int main() {\n"
    "  S s; S *p = &s; s.v = 1;\n"
    "  int x = s.n + p->b + s.k + p->n;\n"
    "  int y = get(s).n + get(s).a;\n"
    "  Size<5> z; int arr[Size<3>::value];\n"
    "  printf(\"%d %d %d %d %d\\n\", x, y, calls, z.value, (int)(sizeof arr / sizeof arr[0]));\n"
    "  switch (s.v) { case S::b: printf(\"b\\n\"); break; default: printf(\"other\\n\"); }\n"
    "  return 0;\n"
    "}\n"
    ;

TEST(CppMemberEnumerators, EnumeratorsNamedThroughObjectsGiveTheirValuesAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(member_enumerators);
  expect_cpp_c_text_runs_as_gpp(member_enumerators);
}

} // namespace
