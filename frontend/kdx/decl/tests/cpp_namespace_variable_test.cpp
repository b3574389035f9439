// Variables declared in a namespace beside variables of the same name at file scope or in
// other namespaces: each is its own variable, named by its qualified name (135 before: the
// namespace's variable was taken for the file-scope one). Run against g++ -m32 -std=c++98.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

TEST(CppNamespaceVariables, SameNamesInNamespacesAreDistinctVariables) {
  expect_cpp_snippet("qualified names of variables that the file scope also declares",
                     "int v;\nstatic int s;\nnamespace outer {\n  int v;\n  static int s;\n"
                     "  namespace in { int v; int sum() { return ::v + outer::v + v + s; } }\n}\n"
                     "int get() { return outer::v + outer::s + s; }\n",
                     "", 0);
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(extern "C" int printf(const char*, ...);
int v = 1;
static int s = 10;
namespace outer {
  int v = 2;
  static int s = 20;
  int *addr() { return &v; }
  namespace in { int v = 3; int sum() { return ::v + outer::v + v; } }
  void f() { extern int v; v += 100; }
}
namespace outer { int get() { return v + s; } }
int main() {
  outer::f();
  printf("%d %d %d %d %d %d\n", v, outer::v, outer::in::v, outer::in::sum(), outer::get(), s);
  *outer::addr() = 7;
  printf("%d %d %d\n", v, outer::v, (int)(&v != outer::addr()));
  return 0;
}
)");
}

} // namespace
