// Members of a const or volatile class type are members of that class: their constructors,
// destructors and copy operations take part in the enclosing class's own.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

TEST(QualifiedClassMembers, VolatileAndConstMembersAreBuiltAndDestroyedAsGppDoes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct A {\n"
      "  int n;\n"
      "  A() : n(1) { printf(\"A\\n\"); }\n"
      "  A(const A &a) : n(a.n + 10) { printf(\"copy A\\n\"); }\n"
      "  ~A() { printf(\"~A %d\\n\", n); }\n"
      "};\n"
      "struct B { volatile A a; int k; };\n"
      "struct C { const A a; int k; C() : k(3) {} };\n"
      "int main() {\n"
      "  { B b; b.k = 2; printf(\"in %d\\n\", b.k); }\n"
      "  { C c; C d(c); printf(\"copied %d\\n\", d.a.n); }\n"
      "  printf(\"out\\n\");\n"
      "  return 0;\n"
      "}\n");
}

} // namespace
