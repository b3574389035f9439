// C++ jumps through qkfront (no "-m"): a goto or case label that bypasses a class object
// built by a constructor is an error (546, grouped by severity with the other bypassed
// initializations), and a goto back to a label destroys the objects built since the label.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Feeds small C++ units to qkfront and compares its messages and exit code with table rows, asking
// g++ whether it refuses the same bad jumps. Valid jumps are checked at run time: programs print
// "+id" in a constructor and "-id" in a destructor, so a lost, repeated or misplaced destruction
// changes the output, which is compared with that of a g++ build. Where g++ or the run tools are
// not installed, a test skips itself or leaves out the g++ half.
struct a_cpp_goto_case {
  const char *what;
  const char *source; // t.cpp
  // Empty where the jumps are accepted without a message.
  const char *expected; // standard error
  // 0 without messages, 1 with warnings only, 2 as soon as one error is present, even beside
  // warnings.
  int exit_code;
};

const a_cpp_goto_case cpp_goto_errors[] = {
    {"a forward goto past an object with a user constructor",
     "struct S { S(); ~S(); };\nvoid f(int k) { goto out; S s; out: ; }\n",
     "t.cpp(2):E0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"s\" (declared at line 2)\n",
     2},
    {"a goto into a block past its object",
     "struct S { S(); };\nvoid f(int k) { if (k) goto in; { S s; in: ; } }\n",
     "t.cpp(2):E0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"s\" (declared at line 2)\n",
     2},
    {"an object whose constructor sets a table pointer",
     "struct P { virtual void v(); };\nvoid f(int k) { goto out; P p; out: ; }\n",
     "t.cpp(2):E0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"p\" (declared at line 2)\n",
     2},
    {"a case label past an object of the switch block",
     "struct S { S(); };\n"
     "void f(int k) { switch (k) { case 1: S s; break; case 2: break; } }\n",
     "t.cpp(2):E0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"s\" (declared at line 2)\n",
     2},
    {"a scalar's initializer and two objects: a warning group, then an error group",
     "struct S { S(); };\nvoid f() {\n  goto out;\n  int i = 3;\n  S s;\n  S t;\nout:\n"
     "  (void)i;\n}\n",
     "t.cpp(3):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"i\" (declared at line 4)\n"
     "t.cpp(3):E0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"s\" (declared at line 5)\n"
     "            Variable \"t\" (declared at line 6)\n",
     2},
    {"a goto into the scope of an if condition's object",
     "struct A { A(int); operator bool() const; };\n"
     "void f() {\n  goto in;\n  if (A a = 3) {\n  in: ;\n  }\n}\n",
     "t.cpp(3):E0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"a\" (declared at line 4)\n",
     2},
    {"a goto into a switch whose condition declares an object",
     "struct A { A(int); operator int() const; };\n"
     "void f() {\n  goto in;\n  switch (A a = 3) {\n  case 1: in: ;\n  }\n}\n",
     "t.cpp(3):E0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"a\" (declared at line 4)\n",
     2},
};

// A class without a constructor that does anything is not reported; a scalar's initializer
// (a condition's too) or an object with only a destructor is a warning (g++ refuses both).
const a_cpp_goto_case cpp_goto_not_errors[] = {
    {"an object without a constructor",
     "struct S { int v; };\nvoid f(int k) { goto out; S s; out: (void)s; }\n", "", 0},
    {"an object with only a destructor",
     "struct S { ~S(); };\nvoid f(int k) { goto out; S s; out: (void)s; }\n",
     "t.cpp(2):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"s\" (declared at line 2)\n",
     1},
    {"gotos into the scopes of if, else, while and for conditions' scalars",
     "int g();\nvoid f() {\n  goto a;\n  if (int i = g()) {\n  a: (void)i;\n  }\n  goto b;\n"
     "  if (int j = g()) ;\n  else {\n  b: (void)j;\n  }\n  goto c;\n"
     "  while (int k = g()) {\n  c: (void)k;\n  }\n  goto d;\n  for (; int m = g(); ) {\n"
     "  d: (void)m;\n  }\n}\n",
     "t.cpp(3):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"i\" (declared at line 4)\n"
     "t.cpp(7):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"j\" (declared at line 8)\n"
     "t.cpp(12):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"k\" (declared at line 13)\n"
     "t.cpp(16):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"m\" (declared at line 17)\n",
     1},
    {"jumps out of a condition's scope, within it and back into it",
     "int g();\nvoid f() {\n  if (int i = g()) {\n    goto out;\n  }\nout:\n"
     "  if (int j = g()) {\n    goto in;\n  in: (void)j;\n  }\n"
     "  switch (int k = g()) {\n  case 0: break;\n  case 1: (void)k; break;\n  }\n"
     "  if (int m = g()) {\n  back: (void)m;\n    goto back;\n  }\n}\n",
     "", 0},
};

// Hands a row to the shared snippet check; the row's description goes along to tell the rows of a
// table apart.
void cpp_goto_expect(const a_cpp_goto_case &c) {
  expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(CppGoto, BypassedObjectsWithConstructorsAreErrors) {
  for (const a_cpp_goto_case &c : cpp_goto_errors)
    cpp_goto_expect(c);
  // These rows hold the other side of the rule: a check that reported each skipped declaration, or
  // made each report an error, would pass the first table and fail here.
  for (const a_cpp_goto_case &c : cpp_goto_not_errors)
    cpp_goto_expect(c);
}

// Only the first row of the second table is asked of g++, because g++ refuses some of the others,
// such as the object with only a destructor, which qkfront merely warns about.
TEST(CppGoto, GppRefusesTheErrorRowsAndTakesTheObjectWithoutConstructor) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_cpp_goto_case &c : cpp_goto_errors)
    EXPECT_FALSE(gpp_accepts(c.source)) << c.what << "\n" << c.source;
  // Index 0 must stay the row of the object without a constructor; a row inserted before it would
  // change what is tested here.
  EXPECT_TRUE(gpp_accepts(cpp_goto_not_errors[0].source));
}

// The program covers a backward goto that rebuilds an object, a forward goto to a label before the
// next object, a goto out of a loop inside a block, and one out of a switch clause.
TEST(CppGoto, JumpsBackAndOutDestroyWhatGppBuildDestroys) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "struct T { int id; T(int i) : id(i) { printf(\"+%d \", id); }\n"
                  "  ~T() { printf(\"-%d \", id); } };\n"
                  "int main() {\n"
                  "  int k = 0;\n"
                  "  T x(0);\n"
                  "top:\n"
                  "  T a(1 + k);\n"
                  "  if (k < 2) { ++k; goto top; }\n"
                  "  {\n"
                  "    T b(5);\n"
                  "    if (k == 2) { k = 3; goto mid; }\n"
                  "  mid:\n"
                  "    T c(6);\n"
                  "    if (k == 3) { k = 4; goto mid; }\n"
                  "    for (int i = 0; i < 3; ++i) { T e(10 + i); if (i == 1) goto out; }\n"
                  "  }\n"
                  "out:\n"
                  "  switch (k) {\n"
                  "  case 4: { T s(7); if (k == 4) goto end; }\n"
                  "  default: break;\n"
                  "  }\n"
                  "end:\n"
                  "  printf(\"\\n\");\n"
                  "  return 0;\n}\n");
  int expected_status = 0, status = 0;
  // The g++ build runs first and gives the output to compare with. Both builds share the source
  // but write to different names, "ref" and "ours".
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  // A failed reference run ends the test here, as its output would be no measure for the other
  // build.
  ASSERT_EQ(expected_status, 0) << read_file_text(dir.file("run.err"));
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'", &status);
  EXPECT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, expected);
  // The literal fixes the order even if both builds agreed on something else. T a is built with
  // ids 1, 2 and 3, since "goto top" runs while k is below 2 and destroys a each time. The first
  // "goto mid" leaves b alive and has no c to destroy, the second destroys c, hence "+6 -6 +6".
  // "goto out" at i == 1 unwinds 11, 6 and 5, innermost first. Objects 3 and 0 live until main
  // returns, after the line end.
  EXPECT_EQ(ours, "+0 +1 -1 +2 -2 +3 +5 +6 -6 +6 +10 -10 +11 -11 -6 -5 +7 -7 \n-3 -0 ");
}

// Gotos out of try blocks and handlers, back to a label before the try statement and out of
// loops, with exceptions on: the objects of every scope left are destroyed once.
// Jumps into a try block or a handler from outside it; jumps out of them and within them
// stay valid.
TEST(CppGoto, JumpsIntoTryBlocksAndHandlersAreErrors) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "void f(int k) {\n  goto A;\n  try { A: ; } catch (...) {}\n"
                  "  goto B;\n  try { } catch (int) { B: ; }\n"
                  "  switch (k) { case 0: try { case 1: ; } catch (...) {} }\n"
                  "  try { C: ; } catch (...) { goto C; }\n"
                  "  try { } catch (int) { goto D; } catch (...) { D: ; }\n"
                  "  try { goto E; } catch (...) { goto E; }\n  E: ;\n"
                  "  try { F: if (k) goto F; } catch (...) { G: if (k) goto G; }\n"
                  "  try { switch (k) { case 0: { case 1: ; } } } catch (...) {}\n}\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n --exceptions t.cpp");
  EXPECT_EQ(run.err, "t.cpp(2):E0520656:Transfer of control into a try block\n"
                     "t.cpp(4):E0520548:Transfer of control into an exception handler\n"
                     "t.cpp(6):E0520656:Transfer of control into a try block\n"
                     "t.cpp(7):E0520656:Transfer of control into a try block\n"
                     "t.cpp(8):E0520548:Transfer of control into an exception handler\n");
  EXPECT_EQ(run.exit_code, 2);
  if (gpp_installed()) {
    // Each bad jump gets a unit of its own for g++. One unit with all five would be refused as
    // soon as a single jump was wrong and would say nothing about the other four.
    for (const char *jump :
         {"void f() { goto A; try { A: ; } catch (...) {} }\n",
          "void f() { goto B; try { } catch (int) { B: ; } }\n",
          "void f(int k) { switch (k) { case 0: try { case 1: ; } catch (...) {} } }\n",
          "void f() { try { C: ; } catch (...) { goto C; } }\n",
          "void f() { try { } catch (int) { goto D; } catch (...) { D: ; } }\n"})
      EXPECT_FALSE(gpp_accepts(jump)) << jump;
  }
}

// In f(2) the first two tries throw: b and a are destroyed, the handler builds and destroys h, and
// "goto retry" starts over; the third try leaves through "goto ok" with tries at 2. In g(0) k
// selects the way out of the try block: 0 runs off its end, 1 jumps to next, 2 throws and jumps
// from the handler, 3 leaves the loop and so destroys w as well.
TEST(CppGoto, JumpsOutOfTryBlocksAndHandlersDestroyWhatGppBuildDestroys) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(R"(extern "C" int printf(const char*, ...);
struct T {
  int id;
  T(int i) : id(i) { printf("+%d ", id); }
  ~T() { printf("-%d ", id); }
};
void thrower(int k) { if (k) throw k; }
int f(int n) {
  int tries = 0;
retry:
  try {
    T a(1);
    {
      T b(2);
      thrower(tries < n);
      goto ok;
    }
  } catch (int e) {
    T h(3);
    ++tries;
    if (tries < 5) goto retry;
  }
  printf("gave up ");
  return -1;
ok:
  printf("ok after %d ", tries);
  return tries;
}
void g(int k) {
  T outer(10);
  while (k < 4) {
    T w(20 + k);
    try {
      T in(30 + k);
      if (k == 1) goto next;
      if (k == 2) throw k;
      if (k == 3) goto leave;
    } catch (int) {
      T c(40);
      goto next;
    }
  next:
    ++k;
  }
leave:
  printf("left ");
}
int main() {
  f(2); printf("\n");
  g(0); printf("\n");
  return 0;
}
)", " --exceptions");
}

// Gotos within and out of blocks with objects, back past labels, out of switch clauses and
// loops, on the bitcode and the C-text route, with and without exceptions.
const char *const goto_lifetime_program = R"(extern "C" int printf(const char*, ...);
struct T {
  int id;
  T(int i) : id(i) { printf("+%d ", id); }
  ~T() { printf("-%d ", id); }
};
int scan(int n) {
  T f(100);
  int found = -1;
  for (int i = 0; i < n; ++i) {
    T e(110 + i);
    {
      T inner(120 + i);
      if (i == 2) { found = i; goto done; }
      if (i == 0) goto next;
      T late(130 + i);
    }
  next:
    T after(140 + i);
    if (i == 1) continue;
  }
done:
  printf("found %d ", found);
  return found;
}
void clauses(int k) {
  T s(200);
  switch (k) {
  case 0: {
    T a(210);
    if (k == 0) goto out;
  }
  case 1:
    {
      T b(220);
      if (k == 1) break;
    }
  case 2: {
    T c(230);
  again:
    T d(240 + k);
    if (k++ < 3) goto again;
    break;
  }
  default:
    break;
  }
out:
  printf("k %d ", k);
}
void nested(int n) {
  T a(300);
start:
  {
    int plain = n;
    {
      T b(310 + plain);
      if (n-- > 1) goto start;
      if (n == 0) goto within;
      { T c(320); }
    within:
      T d(330);
    }
  }
}
int main() {
  scan(4); printf("\n");
  for (int k = 0; k < 4; ++k) { clauses(k); printf("\n"); }
  nested(3); printf("\n");
  return 0;
}
)";

// In nested(3) b is built as 313, 312 and 311, because "goto start" is taken twice; then n is 0
// and "goto within" skips the block of c, so 320 is never printed. In scan the goto at i == 0
// passes over late(130), and the one at i == 2 destroys 122 and 112 before "found 2".
TEST(CppGoto, JumpsWithinAndOutOfBlocksRunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(goto_lifetime_program);
  expect_cpp_program_runs_as_gpp(goto_lifetime_program, " --exceptions");
  // The same program again through the C-text route, so that both routes are held to one g++
  // behaviour.
  expect_cpp_c_text_runs_as_gpp(goto_lifetime_program);
  expect_cpp_c_text_runs_as_gpp(goto_lifetime_program, " --exceptions");
}

} // namespace
