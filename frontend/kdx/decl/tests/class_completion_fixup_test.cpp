// What waits for a class to be completed: the abstract-class checks of parameters, results
// and arrays whose class was incomplete where they were declared (a class declared only,
// being defined, or a template instance not yet instantiated: 603, 323, 604 when the class
// turns out abstract), and the sizes of arrays declared while their struct or class was
// incomplete (C and C++).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "fe_run.h"

namespace {

// Runs small C and C++ sources through the front end and compares what comes out with text written
// in the tests or with g++. One table drives the first two tests: the first compares the front
// end's messages and exit code, and the second asks g++ whether it accepts the same sources. The
// other two tests compile and run whole programs that print array sizes, since a wrong size shows
// in the output of a program that is otherwise accepted. The tests share nothing but the constant
// table, so they can run in any order, and those that need outside tools skip themselves when the
// tools are absent.
struct a_deferred_check_case {
  const char *what;
  const char *source;    // t.cpp
  const char *expected;  // standard error
  int exit_code;
  bool gpp_accepts;      // g++ checks an abstract parameter, result or extern array only where
                         // it is defined
};

#define ABSTRACT_TEMPLATE "template <class T> struct B { virtual void f() = 0; };\n"

const a_deferred_check_case deferred_check_cases[] = {
    {"a parameter and a result of an instance found abstract once it is instantiated",
     ABSTRACT_TEMPLATE "void h(B<char>);\nB<char> make();\nint n = sizeof(B<char>);\n",
     "t.cpp(2):E0520603:Parameter of abstract class type \"B<char>\" is not allowed:\n"
     "            Function \"B<char>::f\" is a pure virtual function\n"
     "          Instantiation of class \"B<char>\" at line 4\n"
     "t.cpp(3):E0520323:Function returning abstract class \"B<char>\" is not allowed:\n"
     "            Function \"B<char>::f\" is a pure virtual function\n"
     "          Instantiation of class \"B<char>\" at line 4\n",
     2, true},
    {"through a typedef, in a pointer to function, each at its own declaration",
     ABSTRACT_TEMPLATE "typedef B<char> BC;\nvoid h(BC);\nvoid (*fp)(int, BC);\nBC *p = 0;\n"
     "int n = sizeof(BC);\n",
     "t.cpp(3):E0520603:Parameter of abstract class type \"B<char>\" is not allowed:\n"
     "            Function \"B<char>::f\" is a pure virtual function\n"
     "          Instantiation of class \"B<char>\" at line 6\n"
     "t.cpp(4):E0520603:Parameter of abstract class type \"B<char>\" is not allowed:\n"
     "            Function \"B<char>::f\" is a pure virtual function\n"
     "          Instantiation of class \"B<char>\" at line 6\n",
     2, true},
    {"members of a class, the instance completed as a base class",
     ABSTRACT_TEMPLATE "struct X { void m(B<int>); B<int> r(); };\n"
     "struct D : B<int> { void f() {} };\nD d;\n",
     "t.cpp(2):E0520603:Parameter of abstract class type \"B<int>\" is not allowed:\n"
     "            Function \"B<int>::f\" is a pure virtual function\n"
     "          Instantiation of class \"B<int>\" at line 3\n"
     "t.cpp(2):E0520323:Function returning abstract class \"B<int>\" is not allowed:\n"
     "            Function \"B<int>::f\" is a pure virtual function\n"
     "          Instantiation of class \"B<int>\" at line 3\n",
     2, true},
    {"a function definition instantiates the class of its parameter at once",
     ABSTRACT_TEMPLATE "void h(B<char>) {}\n",
     "t.cpp(2):E0520603:Parameter of abstract class type \"B<char>\" is not allowed:\n"
     "            Function \"B<char>::f\" is a pure virtual function\n"
     "          Instantiation of class \"B<char>\" at line 2\n",
     2, false},
    {"an instance never instantiated is never checked",
     ABSTRACT_TEMPLATE "void h(B<char>);\nB<char> make();\nB<char> *p;\n", "", 0, true},
    {"a class declared only: a parameter, a result and arrays, each at its own declaration",
     "struct A;\nvoid h(A);\nA make();\nextern A a[3];\ntypedef A T2[2];\nextern A m[2][4];\n"
     "A (*p)[5];\nA *q;\nvoid k(A *, A &);\nstruct A { virtual void f() = 0; };\n",
     "t.cpp(2):E0520603:Parameter of abstract class type \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(3):E0520323:Function returning abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(4):E0520604:Array of abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(5):E0520604:Array of abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(6):E0520604:Array of abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(7):E0520604:Array of abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n",
     2, true},
    {"members naming their own class while it is being defined",
     "struct A { void h(A); A r(); virtual void f() = 0; };\n",
     "t.cpp(1):E0520603:Parameter of abstract class type \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n"
     "t.cpp(1):E0520323:Function returning abstract class \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n",
     2, true},
    {"an array of an instance declared before the template is defined",
     "template <class T> struct C;\nextern C<int> a[2];\n"
     "template <class T> struct C { virtual void g() = 0; };\nint n = sizeof(C<int>);\n",
     "t.cpp(2):E0520604:Array of abstract class \"C<int>\" is not allowed:\n"
     "            Function \"C<int>::g\" is a pure virtual function\n"
     "          Instantiation of class \"C<int>\" at line 4\n",
     2, true},
    {"a class declared only and completed without being abstract, or never completed",
     "struct A;\nvoid h(A);\nA make();\nextern A a[3];\nstruct A { int x; };\n"
     "struct N;\nvoid g(N);\nN r();\nextern N n[2];\n",
     "", 0, true},
    {"instances that are not abstract: a plain one and an explicit specialization",
     "template <class T> struct C { T x; };\nvoid h(C<int>);\nC<int> make();\nC<int> c;\n"
     ABSTRACT_TEMPLATE "void k(B<long>);\ntemplate <> struct B<long> { };\nB<long> b;\n",
     "", 0, true},
};

// Has no skip of its own, unlike the other tests here, because the expected text is written out in
// the table.
TEST(ClassCompletionFixups, AbstractChecksOfInstancesRunWhenTheInstanceIsCompleted) {
  for (const a_deferred_check_case &c : deferred_check_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

// g++ leaves an abstract parameter or result of a declaration unchecked: the rows that only
// declare are accepted there.
TEST(ClassCompletionFixups, GppJudgesDefinitionsAndNonAbstractInstancesAlike) {
  // Must come before the loop, whose answers are g++'s own. GTEST_SKIP returns from the test body,
  // so the test is reported as skipped, not as passed.
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Compares acceptance alone, not the wording of g++'s messages. The column is separate from
  // exit_code because the two differ in several rows: the front end refuses the first row with 2
  // while g++ takes it. The one row marked false is the function definition. EXPECT_EQ does not
  // stop the loop, so one run shows every row that disagrees.
  for (const a_deferred_check_case &c : deferred_check_cases)
    EXPECT_EQ(gpp_accepts(c.source), c.gpp_accepts) << c.what << "\n" << c.source;
}

TEST(ClassCompletionFixups, ArraysOfAClassDeclaredIncompleteGetTheirSizeRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // S takes 8 bytes and W<int> 12, so the program should print "24 80 40 32 3" and then "24 7".
  // The 7 is 1 * 5 + 2, the distance in elements from m[0][0] to m[1][2]; it depends on the size
  // of the inner array as well as the outer one. The arrays are declared while their class is
  // incomplete and defined again after it, one of them through a typedef and one with a template
  // instance.
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "struct S;\nextern S a[3];\nextern S m[2][5];\ntypedef S TS;\nextern TS t[4];\n"
      "struct S { int x; char c; };\n"
      "S a[3] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};\nS m[2][5];\nTS t[4];\n"
      "template <class T> struct W;\nextern W<int> w[2];\n"
      "template <class T> struct W { T v[3]; };\nW<int> w[2];\n"
      "int main() {\n"
      "  printf(\"%d %d %d %d %d\\n\", (int)sizeof a, (int)sizeof m, (int)sizeof m[1], (int)sizeof t, a[2].x);\n"
      "  printf(\"%d %d\\n\", (int)sizeof w, (int)(&m[1][2] - &m[0][0]));\n"
      "  return 0;\n}\n",
      "", "arrays of classes completed later");
}

// C takes an array of a struct not yet complete (not under strict mode, which refuses it
// with 731) and sizes it when the struct is completed.
TEST(ClassCompletionFixups, CArraysOfAStructDeclaredIncompleteGetTheirSize) {
  // The shell command gives 0 only when both tools are found. g++ is not asked for, since the
  // expected output is a literal below.
  if (std::system("command -v llc-14 >/dev/null 2>&1 && command -v qemu-i386 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llc-14 or qemu-i386 missing";
  a_scratch_folder dir;
  // Both tags are completed after the extern arrays that use them, and the arrays are then defined
  // again with the same bounds. The union has a 6-byte member beside a short, so its size differs
  // from that of the struct and a mix-up of the two would show.
  write_file_text(dir.file("main.c"),
                  "int printf(const char *, ...);\n"
                  "struct S;\nextern struct S a[3];\nextern struct S m[2][4];\nunion U;\nextern union U u[5];\n"
                  "struct S { int x; char c; };\nunion U { short s; char b[6]; };\n"
                  "struct S a[3] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};\nstruct S m[2][4];\nunion U u[5];\n"
                  "int main(void) {\n"
                  "  printf(\"%d %d %d %d %d\\n\", (int)sizeof a, (int)sizeof m, (int)sizeof m[1],\n"
                  "         (int)sizeof u, a[1].x);\n"
                  "  return 0;\n}\n");
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/compile_and_run.sh";
  // The single quotes keep a path with spaces as one word for the shell. Output and errors go to
  // separate files, so that messages from the tools cannot disturb the exact comparison of what
  // was printed.
  std::string cmd = "'" + runner + "' '" + qk_bin_dir() + "' '" + dir.file("main.c") + "' '" +
                    dir.file("ours") + "' >'" + dir.file("run.out") + "' 2>'" + dir.file("run.err") + "'";
  // The result is a wait status and not an exit code, so it has to be taken apart with WIFEXITED
  // and WEXITSTATUS before it is compared with 0.
  int raw = std::system(cmd.c_str());
  // A failure shows the captured error text, and the test still goes on to compare the output.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << read_file_text(dir.file("run.err"));
  // With S at 8 bytes and U at 6: a is 3 * 8 = 24, m is 2 * 4 * 8 = 64, one row of m is 4 * 8 =
  // 32, u is 5 * 6 = 30, and a[1].x is the 2 from the initializer.
  EXPECT_EQ(read_file_text(dir.file("run.out")), "24 64 32 30 2\n");
}

} // namespace
