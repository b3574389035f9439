// Class templates and partial specializations whose bodies are only data members of
// arithmetic types with names nothing else declares: their definitions are not read as
// prototypes, since such a reading reports nothing. The messages are those of a run where
// they are read (an option that makes some message an error turns the shortcut off).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_plain_case {
  const char *what;
  const char *source;
  const char *expected;
  int exit_code;
};

const a_plain_case plain_cases[] = {
    {"partial specializations on pairs, instances of two",
     "template <class A, class B> struct P { int v; };\nstruct T0 {}; struct T1 {};\n"
     "template <class A> struct P<A, T0> { int w0; unsigned x0, y0; };\n"
     "template <class A> struct P<A, T1> { long w1; };\n"
     "int use() { P<int, T0> a; P<char, T1> b; a.w0 = 1; b.w1 = 2; return a.w0 + b.w1; }\n",
     "", 0},
    {"a member name a typedef at namespace scope declares",
     "typedef int w1;\ntemplate <class A, class B> struct P { int v; };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int w1; };\n",
     "", 0},
    {"a syntax error in a specialization's body",
     "template <class A, class B> struct P { int v; };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int w1 };\n",
     "t.cpp(3):E0520065:Expected a \";\"\n", 2},
    {"a member declared twice",
     "template <class A, class B> struct P { int v; };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int w1, w1; };\n",
     "t.cpp(3):E0520101:\"w1\" has already been declared in the current scope\n", 2},
    {"two type specifiers",
     "template <class A, class B> struct P { int v; };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int int w1; };\n",
     "t.cpp(3):E0520084:Invalid combination of type specifiers\n", 2},
    {"a primary template with a member declared twice",
     "template <class A> struct Q { int a; char a; };\n",
     "t.cpp(1):E0520101:\"a\" has already been declared in the current scope\n", 2},
    {"a specialization beside a primary with a syntax error",
     "template <class A, class B> struct P { int v };\nstruct T1 {};\n"
     "template <class A> struct P<A, T1> { int w1; };\n",
     "t.cpp(1):E0520065:Expected a \";\"\n", 2},
};

std::string run_messages(const a_plain_case &c, const std::string &options) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n " + options + "t.cpp");
  return run.err + "exit " + std::to_string(run.exit_code) + "\n";
}

TEST(PlainClassTemplatePrototype, MessagesAreThoseOfARunThatReadsTheDefinitions) {
  for (const a_plain_case &c : plain_cases) {
    std::string plain = run_messages(c, "");
    EXPECT_EQ(plain, std::string(c.expected) + "exit " + std::to_string(c.exit_code) + "\n")
        << c.what;
    // Message 9 never comes from these sources: made an error, it turns the shortcut off.
    EXPECT_EQ(plain, run_messages(c, "--diag_error=9 ")) << c.what;
    EXPECT_EQ(plain, run_messages(c, "--parse_templates ")) << c.what;
  }
}

TEST(PlainClassTemplatePrototype, ManySpecializationsGiveTheirMembersAsGpp) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::string source = "extern \"C\" int printf(const char *, ...);\n"
                       "template <class A, class B> struct P { int v; };\n";
  for (int i = 0; i < 30; ++i)
    source += "struct T" + std::to_string(i) + " {};\ntemplate <class A> struct P<A, T" +
              std::to_string(i) + "> { int w" + std::to_string(i) + "; char c" +
              std::to_string(i) + "; };\n";
  source += "int main() {\n  P<int, T0> a; P<char, T29> b; P<int, int> c;\n"
            "  a.w0 = 5; b.w29 = 7; c.v = 9;\n"
            "  printf(\"%d %d %d %d\\n\", a.w0, b.w29, c.v, (int)sizeof(P<long, T3>));\n"
            "  return 0;\n}\n";
  expect_cpp_program_runs_as_gpp(source);
}

} // namespace
