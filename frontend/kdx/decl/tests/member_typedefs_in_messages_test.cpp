// How messages show a type named through a member typedef of a class template instance
// ("A<int>::value", "typename A<T>::value" read for an instance): with the classes it is a
// member of, as g++ writes it; with "--no_template_typedefs_in_diagnostics" the type it
// stands for. A plain class's member typedef keeps its class too; a namespace-scope
// typedef is written by its name either way.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Feeds small C++ programs, each with one type error, to the front end and compares the whole
// error text, so that the spelling of a type in the message is what gets tested. A table holds
// each program's tail and its two expected texts. The first test runs each row twice, with and
// without the option that looks through typedefs; the second gives the same programs to g++ and
// checks only that it rejects them. Both prepend the shared header text, so a row makes no sense
// without it.
struct a_typedef_display_case {
  const char *what;
  const char *source;        // t.cpp
  const char *shown;         // standard error by default
  const char *looked_through; // with --no_template_typedefs_in_diagnostics
};

// The two literals join into a single line with one newline at its end. Adding a line would shift
// the line numbers in the expected messages: the ambiguous call on the third line of its row is
// reported as t.cpp(4).
const char *const instance_header =
    "template <class T> struct A { typedef T value; typedef A<T *> next; "
    "struct In { typedef T deep; }; };\n";

// Each row must yield exactly one error, since the full text is compared. In the row for "next",
// looking through A<int>::next stops at A<int *>, a class of its own and not a typedef. The last
// two rows have equal texts in both columns, which shows that the option leaves such typedefs
// alone.
const a_typedef_display_case typedef_display_cases[] = {
    {"a member typedef of an instance", "A<int>::value v; char *p = &v;\n",
     "t.cpp(2):E0520144:A value of type \"A<int>::value *\" cannot be used to initialize an "
     "entity of type \"char *\"\n",
     "t.cpp(2):E0520144:A value of type \"int *\" cannot be used to initialize an entity of "
     "type \"char *\"\n"},
    {"a member typedef naming another instance", "A<int>::next v; char *p = &v;\n",
     "t.cpp(2):E0520144:A value of type \"A<int>::next *\" cannot be used to initialize an "
     "entity of type \"char *\"\n",
     "t.cpp(2):E0520144:A value of type \"A<int *> *\" cannot be used to initialize an entity "
     "of type \"char *\"\n"},
    {"a typedef of a member class of an instance", "A<long>::In::deep v; char *p = &v;\n",
     "t.cpp(2):E0520144:A value of type \"A<long>::In::deep *\" cannot be used to initialize "
     "an entity of type \"char *\"\n",
     "t.cpp(2):E0520144:A value of type \"long *\" cannot be used to initialize an entity of "
     "type \"char *\"\n"},
    {"a typename member of a class template read for its instance",
     "template <class T> struct B { typename A<T>::value m; typename A<T>::value *at() "
     "{ return &m; } };\nB<int> b; char *p = b.at();\n",
     "t.cpp(3):E0520144:A value of type \"A<int>::value *\" cannot be used to initialize an "
     "entity of type \"char *\"\n",
     "t.cpp(3):E0520144:A value of type \"int *\" cannot be used to initialize an entity of "
     "type \"char *\"\n"},
    {"parameter types of the candidates of an ambiguous call",
     "int h(A<int>::value *, char);\nint h(A<int>::value *, long);\nint y = h(0, 1);\n",
     "t.cpp(4):E0520308:More than one instance of overloaded function \"h\" matches the "
     "argument list:\n"
     "            Function \"h(A<int>::value *, long)\"\n"
     "            Function \"h(A<int>::value *, char)\"\n"
     "            Argument types are: (int, int)\n",
     "t.cpp(4):E0520308:More than one instance of overloaded function \"h\" matches the "
     "argument list:\n"
     "            Function \"h(int *, long)\"\n"
     "            Function \"h(int *, char)\"\n"
     "            Argument types are: (int, int)\n"},
    {"a namespace-scope typedef of an instance's member typedef keeps its own name",
     "typedef A<short>::value Plain; Plain v; char *p = &v;\n",
     "t.cpp(2):E0520144:A value of type \"Plain *\" cannot be used to initialize an entity of "
     "type \"char *\"\n",
     "t.cpp(2):E0520144:A value of type \"Plain *\" cannot be used to initialize an entity of "
     "type \"char *\"\n"},
    {"a plain class's member typedef", "struct S { typedef int v; }; S::v v; char *p = &v;\n",
     "t.cpp(2):E0520144:A value of type \"S::v *\" cannot be used to initialize an entity of "
     "type \"char *\"\n",
     "t.cpp(2):E0520144:A value of type \"S::v *\" cannot be used to initialize an entity of "
     "type \"char *\"\n"},
};

TEST(MemberTypedefsInMessages, InstanceMemberTypedefsShowTheirClassesOrWhatTheyStandFor) {
  for (const a_typedef_display_case &c : typedef_display_cases) {
    std::string source = std::string(instance_header) + c.source;
    // Pass 0 uses the default options, pass 1 adds the option.
    for (int looked_through = 0; looked_through < 2; ++looked_through) {
      a_scratch_folder dir;
      write_file_text(dir.file("t.cpp"), source);
      // The inner parentheses are needed because + binds tighter than ?:, and the option keeps its
      // trailing space because "t.cpp" is appended directly.
      a_front_end_run run = run_front_end(
          dir, std::string("--cpu=qk500 -n ") +
                   (looked_through ? "--no_template_typedefs_in_diagnostics " : "") + "t.cpp");
      EXPECT_EQ(run.err, looked_through ? c.looked_through : c.shown) << c.what;
      // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
      EXPECT_EQ(run.exit_code, 2) << c.what;
    }
  }
}

// g++ refuses each row too.
TEST(MemberTypedefsInMessages, GppRefusesTheRows) {
  // GTEST_SKIP returns from the test body, so the loop is not reached without the compiler.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_typedef_display_case &c : typedef_display_cases)
    EXPECT_FALSE(gpp_accepts(std::string(instance_header) + c.source)) << c.what;
}

} // namespace
