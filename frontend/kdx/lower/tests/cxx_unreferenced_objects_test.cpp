// Objects declared and never named again: a warning when nothing happens for them, a remark
// (not shown) when their initializer does something, nothing when a constructor builds them.
#include <gtest/gtest.h>

#include "fe_run.h"

namespace {

const char *const counted_class =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct G { int n; G(int k) : n(k) { printf(\"%d\\n\", k); } ~G() { printf(\"~%d\\n\", n); } };\n"
    "int next();\n";

struct an_unreferenced_case {
  const char *what;
  const char *body; // of "void f() { ... }" on line 4
  const char *messages;
  int exit_code;
};

const an_unreferenced_case unreferenced_cases[] = {
    {"a plain value", "int v = 3;", "t.cpp(4):W0520177:Variable \"v\" was declared but never referenced\n", 1},
    {"a value from a call", "int v = next();", "", 0},
    {"an object built by its constructor", "G g(1);", "", 0},
    {"an array of objects built by their constructors", "G a[2] = { G(1), G(2) };", "", 0},
    {"a structure holding objects built by their constructors", "struct H { G x, y; } h = { G(1), G(2) };", "",
     0},
};

TEST(CxxUnreferencedObjects, OnlyObjectsWhoseInitializerDoesNothingAreReported) {
  for (const an_unreferenced_case &c : unreferenced_cases) {
    std::string source = std::string(counted_class) + "void f() { " + c.body + " }\n";
    expect_cpp_snippet(c.what, source.c_str(), c.messages, c.exit_code);
  }
}

} // namespace
