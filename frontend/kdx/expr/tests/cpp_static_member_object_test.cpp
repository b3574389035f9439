// Static members selected through an object ("f().s", "p()->g(1)", "T().twice(4)",
// "&f().g"), also of an object without side effects at file scope: the
// object expression is still evaluated (constructed and destroyed, called once), the member
// stays an lvalue where it is one, a class result bound to a reference lives as long as
// the reference; unevaluated operands and objects without side effects
// stay as they were. Proved by running the program.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const static_members_through_objects =
    "extern \"C\" int printf(const char*, ...);\n"
    "struct V { int v; V(int x) : v(x) { printf(\"V%d \", v); } ~V() { printf(\"~V%d \", v); } };\n"
    "struct Lock {\n"
    "  static int depth; static int table[3]; enum { K = 4 };\n"
    "  Lock() { ++depth; printf(\"ctor \"); } ~Lock() { --depth; printf(\"dtor \"); }\n"
    "  static int twice(int v) { return v * 2; }\n"
    "  static int& slot(int i) { return table[i]; }\n"
    "  static V make(int k) { return V(k); }\n"
    "  static void touch() { printf(\"touch \"); }\n"
    "  static int pick() { return 1; }\n"
    "  static int pick(int v) { return v; }\n"
    "};\n"
    "int Lock::depth = 0;\n"
    "int Lock::table[3] = { 1, 2, 3 };\n"
    "int calls = 0;\n"
    "Lock& get() { ++calls; static Lock l; return l; }\n"
    "Lock* ptr() { ++calls; return &get(); }\n"
    "Lock global_lock;\n"
    "int main() {\n"
    "  int d = Lock().depth;\n"
    "  printf(\"%d\\n\", d);\n"
    "  printf(\"%d\\n\", Lock().twice(4));\n"
    "  get().depth = 40;\n"
    "  printf(\"%d %d\\n\", Lock::depth, calls);\n"
    "  int* p = &ptr()->depth;\n"
    "  printf(\"%d %d\\n\", *p, calls);\n"
    "  ptr()->slot(1) = 22;\n"
    "  printf(\"%d %d\\n\", Lock::table[1], calls);\n"
    "  get().table[2] += 5;\n"
    "  printf(\"%d %d\\n\", Lock::table[2], calls);\n"
    "  int& r = get().depth;\n"
    "  r = 7;\n"
    "  printf(\"%d %d\\n\", Lock::depth, calls);\n"
    "  printf(\"%d\\n\", get().make(9).v);\n"
    "  get().touch();\n"
    "  int k = get().K;\n"
    "  printf(\"%d %d\\n\", k, calls);\n"
    "  int (*pf)() = &get().pick;\n"
    "  int (*pg)(int) = &ptr()->pick;\n"
    "  void (*pt)() = get().touch;\n"
    "  printf(\"%d %d %d\\n\", pf(), pg(5), calls);\n"
    "  pt();\n"
    "  {\n"
    "    const V &kept = ptr()->make(11);\n"
    "    const V &plain = Lock::make(12);\n"
    "    printf(\"kept %d %d %d\\n\", kept.v, plain.v, calls);\n"
    "  }\n"
    "  printf(\"%d %d %d\\n\", global_lock.twice(3), global_lock.K, global_lock.depth);\n"
    "  Lock l2;\n"
    "  printf(\"%d %d\\n\", l2.depth, l2.twice(l2.depth));\n"
    "  char buf[sizeof(get().depth)];\n"
    "  printf(\"%u %d\\n\", (unsigned)sizeof buf, calls);\n"
    "  return 0;\n"
    "}\n";

TEST(CppStaticMembersThroughObjects, TheObjectExpressionIsEvaluatedAsGppBuildsIt) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(static_members_through_objects);
  expect_cpp_c_text_runs_as_gpp(static_members_through_objects);
}

} // namespace
