// Anonymous unions at namespace and block scope: their members are named directly, at
// namespace scope only when the union is static; snippets with their messages and g++'s
// verdict, and a program that must run as g++'s build.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_anonymous_union_case {
  const char *what;
  const char *source;
  const char *expected;
  int exit_code;
};

const an_anonymous_union_case anonymous_union_cases[] = {
    {"a static anonymous union at file and namespace scope, an anonymous union in a block",
     "static union { int a; float b; };\nnamespace N { static union { short h[2]; int w; }; }\n"
     "int f() { union { int x; char c[4]; }; x = a; return c[0] + N::h[1] + N::w; }\n",
     "", 0},
    {"an anonymous union at file scope must be static",
     "union { int a; float b; };\n",
     "t.cpp(1):E0520365:Anonymous union at global or namespace scope must be declared static\n", 2},
    {"a member of an anonymous union clashes with a variable of its scope",
     "static union { int a; float b; };\nint a;\n",
     "t.cpp(2):E0520147:Declaration is incompatible with member \"a\" (declared at line 1)\n", 2},
};

TEST(AnonymousUnionObjects, ParseCleanOrGiveTheirMessages) {
  for (const an_anonymous_union_case &c : anonymous_union_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(AnonymousUnionObjects, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const an_anonymous_union_case &c : anonymous_union_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.exit_code <= 1) << c.what << "\n" << c.source;
}

TEST(AnonymousUnionObjects, MembersShareTheirObjectAsInGppBuild) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(extern "C" int printf(const char *, ...);
static union { unsigned int word; unsigned char bytes[4]; };
namespace regs { static union { unsigned short half[2]; unsigned int all; }; }
unsigned swap(unsigned v) {
    union { unsigned int in; unsigned char b[4]; };
    in = v;
    unsigned char t = b[0]; b[0] = b[3]; b[3] = t;
    t = b[1]; b[1] = b[2]; b[2] = t;
    return in;
}
int main() {
    word = 0x11223344;
    printf("%x %x\n", bytes[0], bytes[3]);
    regs::all = 0xaabbccdd;
    regs::half[0] = 0x1234;
    printf("%x %x\n", regs::all, swap(0x01020304));
    return 0;
}
)");
}

} // namespace
