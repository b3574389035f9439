// C++ for-init declarations: the declared names belong to the loop and end with it, unless
// the old for-init scoping is asked for.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const a_message_case for_init_scope_cases[] = {
    {"", "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n"
         "  for (unsigned i = 0; i < 3; ++i) s += i;\n  return s;\n}\n",
     "", 0},
    {"", "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n  return s + i;\n}\n",
     "t.c(4):E0520020:Identifier \"i\" is undefined\n", 2},
    {"", "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) { int i = 2; s += i; }\n  return s;\n}\n",
     "t.c(3):E0520779:\"i\", declared in for-loop initialization, may not be redeclared in this "
     "scope\n",
     2},
    {"--old_for_init ",
     "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n  return s + i;\n}\n", "", 0},
    {"--old_for_init ",
     "int f() {\n  int s = 0;\n  for (int i = 0; i < 3; ++i) s += i;\n"
     "  for (unsigned i = 0; i < 3; ++i) s += i;\n  return s;\n}\n",
     "t.c(4):E0520101:\"i\" has already been declared in the current scope\n", 2},
};

TEST(CppForInitScope, ForInitNamesEndWithTheLoopUnlessOldScopingIsAsked) {
  for (const a_message_case &c : for_init_scope_cases)
    expect_messages(c, "--cpu=qk500 -n ");
}

// Loops that reuse a name of an outer scope and of an earlier loop, with break and continue.
const char *const for_init_scope_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "int main() {\n"
    "  int i = 100, s = 0;\n"
    "  for (int i = 0; i < 4; ++i) { if (i == 1) continue; s += i; }\n"
    "  for (unsigned char i = 250; i != 2; ++i) s += i;\n"
    "  for (int i = 0; i < 3; ++i)\n"
    "    for (int j = i; j < 3; ++j) { if (j == 2) break; s = s * 3 + j; }\n"
    "  for (int i = 0, k = 10; i < k; i += 4) s -= k;\n"
    "  printf(\"s=%d i=%d\\n\", s, i);\n"
    "  return i - 100;\n"
    "}\n";

// Objects of a for-init clause end with the loop: after its last round, a break, a
// continue's rounds, a return and an exception, in the order g++'s build gives.
const char *const for_init_object_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct A { int v; A(int x) : v(x) { printf(\"A(%d)\\n\", v); }\n"
    "  ~A() { printf(\"~A(%d)\\n\", v); } };\n"
    "struct V { virtual int get() const { return 1; } virtual ~V() {} };\n"
    "struct W : V { int get() const { return 2; } };\n"
    "int find(int n) {\n"
    "  for (A a(n); a.v < 100; a.v += 10)\n"
    "    if (a.v > 25) return a.v;\n"
    "  return -1;\n"
    "}\n"
    "int main() {\n"
    "  for (A a(1); a.v < 3; ++a.v) { A b(2); if (a.v == 2) break; printf(\"body %d\\n\", a.v); }\n"
    "  for (A a(3), b(4); a.v < 5; ++a.v) printf(\"pair %d %d\\n\", a.v, b.v);\n"
    "  for (A a(5); a.v < 7; ++a.v) { A inner(a.v * 10); if (a.v == 5) continue; printf(\"after\\n\"); }\n"
    "  printf(\"find %d\\n\", find(3));\n"
    "  int t = 0;\n"
    "  for (W w; t < 1; ++t) printf(\"get %d\\n\", w.get());\n"
    "  try {\n"
    "    for (A a(40); ; ++a.v) if (a.v == 41) throw 7;\n"
    "  } catch (int e) { printf(\"caught %d\\n\", e); }\n"
    "  return 0;\n"
    "}\n";

// A clause that starts with a qualified name declares when the name is a type (of a
// namespace, of an instance in a namespace, of the file scope) and is an expression when
// it names a function or a variable.
const char *const for_init_qualified_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "namespace lib {\n"
    "  typedef int count;\n"
    "  template <class T> struct seq { typedef const T *iterator; };\n"
    "  namespace deep { struct cursor { int at; cursor(int a) : at(a) {} }; }\n"
    "  int calls = 0;\n"
    "  int reset() { return ++calls; }\n"
    "}\n"
    "typedef unsigned short small;\n"
    "int main() {\n"
    "  const double xs[] = {0.5, 1.5, 2.5};\n"
    "  int s = 0;\n"
    "  for (lib::count i = 0, j = 3; i < j; ++i) s += i;\n"
    "  double d = 0;\n"
    "  for (lib::seq<double>::iterator p = xs; p != xs + 3; ++p) d += *p;\n"
    "  for (lib::deep::cursor c(2); c.at < 5; ++c.at) s += c.at;\n"
    "  for (::small k = 65534; k != 1; ++k) s += 1000;\n"
    "  for (lib::reset(); lib::calls < 3; lib::reset()) s += 100;\n"
    "  for (lib::calls = 7; lib::calls < 9; ++lib::calls) s += 10000;\n"
    "  printf(\"s=%d d=%.1f calls=%d\\n\", s, d, lib::calls);\n"
    "  return 0;\n"
    "}\n";

TEST(CppForInitScope, LoopsWithOwnNamesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(for_init_scope_program, "");
}

TEST(CppForInitScope, ObjectsOfTheClauseAreDestroyedWhenTheLoopEnds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(for_init_object_program, " --exceptions");
}

TEST(CppForInitScope, QualifiedTypeNamesDeclareAndQualifiedOtherNamesAreExpressions) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(for_init_qualified_program, "");
}

} // namespace
