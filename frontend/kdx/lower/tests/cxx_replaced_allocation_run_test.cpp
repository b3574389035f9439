// A program that replaces the global allocation functions gets its own: new and delete of
// objects and arrays of scalars and classes go through them; a program that replaces only
// operator new and delete has the array forms go through those. Both routes.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

std::string pool_program(bool array_forms) {
  std::string p =
    "extern \"C\" int printf(const char*, ...);\n"
    "static int news, dels;\n"
    "static union { double align; char bytes[4096]; } pool; static unsigned used;\n"
    "void *operator new(unsigned n) { ++news; void *p = pool.bytes + used; used += (n + 7) & ~7u; return p; }\n"
    "void operator delete(void *p) { if (p) ++dels; }\n";
  if (array_forms)
    p += "void *operator new[](unsigned n) { news += 100; void *p = pool.bytes + used; used += (n + 7) & ~7u; return p; }\n"
         "void operator delete[](void *p) { if (p) dels += 100; }\n";
  p += "struct C { int v; C() : v(1) {} ~C() { printf(\"~C%d \", v); } };\n"
       "int main() {\n"
       "  int *pi = new int(5);\n"
       "  int *pa = new int[10];\n"
       "  C *c = new C;\n"
       "  C *ca = new C[3];\n"
       "  ca[1].v = 2; ca[2].v = 3;\n"
       "  printf(\"%d news=%d in pool %d\\n\", *pi, news, (char *)ca > pool.bytes && (char *)ca < pool.bytes + used);\n"
       "  delete pi; delete[] pa; delete c; delete[] ca;\n"
       "  delete (int *)0;\n"
       "  printf(\"\\ndels=%d\\n\", dels);\n"
       "  return 0;\n"
       "}\n";
  return p;
}

TEST(CxxReplacedAllocation, ProgramsOwnOperatorNewAndDeleteServeEveryForm) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (bool array_forms : {true, false}) {
    SCOPED_TRACE(array_forms ? "all four replaced" : "operator new and delete replaced");
    std::string program = pool_program(array_forms);
    expect_cpp_program_runs_as_gpp(program, "", "replaced allocation functions");
    expect_cpp_c_text_runs_as_gpp(program, "", "replaced allocation functions");
  }
}

}  // namespace
