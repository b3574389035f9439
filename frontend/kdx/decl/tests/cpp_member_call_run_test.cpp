// Calls inside and of member functions: default arguments of members and constructors,
// and a class's own name inside its members, run against g++'s build.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

const char *const member_default_argument_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Vec {\n"
    "  int x, y;\n"
    "  Vec(int a = 1, int b = later) : x(a), y(b) {}\n"
    "  int sum(int k = 2) const { return (x + y) * k; }\n"
    "  int scaled(int k, int d = -1);\n"
    "  static int twice(int v = later + 1) { return 2 * v; }\n"
    "  static const int later = 9;\n"
    "};\n"
    "int Vec::scaled(int k, int d) { return x * k + d; }\n"
    "int main() {\n"
    "  Vec a, b(4), c(5, 6);\n"
    "  printf(\"%d %d %d %d %d %d\\n\", a.x, a.y, b.x, b.y, c.x, c.y);\n"
    "  printf(\"%d %d %d %d %d\\n\", a.sum(), c.sum(3), b.scaled(2), c.scaled(2, 0), Vec::twice());\n"
    "  return 0;\n"
    "}\n";

// Inside the members of a class its own name builds an object of it ("Vec(a, b)"), in
// bodies inside and outside the class.
const char *const own_class_name_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Vec {\n"
    "  int x, y;\n"
    "  Vec(int a = 0, int b = 0) : x(a), y(b) {}\n"
    "  Vec operator+(const Vec &o) const { return Vec(x + o.x, y + o.y); }\n"
    "  Vec scaled(int k) const;\n"
    "};\n"
    "Vec Vec::scaled(int k) const { Vec r = Vec(x * k, y * k); return (Vec(r.x + 1, r.y)); }\n"
    "int main() {\n"
    "  Vec a(1, 2), b(3, 4);\n"
    "  Vec c = a + b;\n"
    "  Vec d = c.scaled(3);\n"
    "  printf(\"%d %d %d %d\\n\", c.x, c.y, d.x, d.y);\n"
    "  return 0;\n"
    "}\n";

TEST(CppMemberCalls, OwnClassNameInsideMembersBuildsAnObject) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(own_class_name_program);
}

TEST(CppMemberCalls, CallsThatLeaveArgumentsOutRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(member_default_argument_program);
}

// A member template of a class that holds a list of nodes pointing at their own kind
// (the front end walked the node's members without end).
const char *const member_template_over_list_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Node { int v; Node *next; };\n"
    "class List {\n"
    "  Node *head;\n"
    "public:\n"
    "  List() : head(0) {}\n"
    "  ~List() { while (head) { Node *t = head; head = head->next; delete t; } }\n"
    "  void push(int v) { Node *n = new Node; n->v = v; n->next = head; head = n; }\n"
    "  template <class F> void each(F f) const { for (Node *p = head; p; p = p->next) f(p->v); }\n"
    "};\n"
    "void show(int v) { printf(\"%d\\n\", v); }\n"
    "int main() { List l; l.push(1); l.push(2); l.push(3); l.each(show); return 0; }\n";

TEST(CppMemberCalls, MemberTemplateOfAClassHoldingSelfReferringNodesRunsAsGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(member_template_over_list_program);
}

} // namespace
