// C++0x "auto" as a type specifier: the type deduced from an initializer (after "=", in
// parentheses, in a new-expression), and the declarations that give none: no initializer
// (1593), a brace list (1588), an array or a function of it (1589, 1590), the variable in
// its own initializer (1586), an initializer the declared form cannot take (1587), and a
// redeclaration whose initializer gives another type than the variable has (1594).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks type deduction for "auto" by three routes over the same front end. A table of
// declarations is compiled for its messages and exit codes, the rows marked for it are also judged
// by g++, and one larger program is built by both compilers so that their output can be compared.
// The table shows mostly which declarations are refused, while the program shows that deduced
// types have the right size, constness and value at run time. The g++ routes skip when their tools
// are not installed.
struct an_auto_case {
  const char *what;
  const char *source;   // t.cpp
  // Compared in full, so an empty string demands that the row give no message.
  const char *expected; // standard error
  int exit_code;
  // Switches for the front end alone; g++ gets a fixed -std=c++11 instead. A row may name its own
  // --cpu= here, otherwise expect_cases supplies one.
  const char *options;
  bool gpp_agrees; // g++ -std=c++11 accepts exactly the rows that exit with 0 or 1
};

const an_auto_case auto_cases[] = {
    {"variables whose types their initializers give",
     "int g();\nconst int c = 3;\nauto a = 1;\nauto b = 2.5;\nauto *p = &a;\nconst auto &r = c;\n"
     "auto d = c;\nauto e = g(), *q = &e;\nint *n = new auto(4);\n"
     "void f() { auto x = a + b; const auto y = x; auto &z = a; auto w(3L); d = z + (int)y + (int)w; }\n",
     "", 0, "--c++0x", true},
    {"a const variable's deduced type drops its const, a reference keeps it",
     "const int c = 3;\nauto d = c;\nconst auto &r = c;\nint *p = &d;\nint *q = &r;\n",
     "t.cpp(5):E0520144:A value of type \"const int *\" cannot be used to initialize an entity of "
     "type \"int *\"\n",
     2, "--c++0x", true},
    {"a variable without initializer",
     "auto a;\n", "t.cpp(1):E0521593:Cannot deduce \"auto\" type (initializer required)\n", 2, "--c++0x",
     true},
    {"a parameter and a data member",
     "void f(auto x);\nstruct S { auto m; int k; };\n",
     "t.cpp(1):E0521593:Cannot deduce \"auto\" type (initializer required)\n"
     "t.cpp(2):E0521593:Cannot deduce \"auto\" type (initializer required)\n",
     2, "--c++0x", true},
    {"a new-expression without initializer",
     "void f() { new auto; }\n",
     "t.cpp(1):E0521593:Cannot deduce \"auto\" type (initializer required)\n", 2, "--c++0x", true},
    {"a brace list",
     "auto a = {1};\n",
     "t.cpp(1):E0521588:Initialization with \"{...}\" is not allowed for \"auto\" type\n", 2, "--c++0x",
     true},
    {"an array of the deduced type",
     "auto a[2] = {1, 2};\n",
     "t.cpp(1):E0521589:\"auto\" type cannot appear in top-level array type\n", 2, "--c++0x", true},
    {"a function returning the deduced type",
     "auto f();\n",
     "t.cpp(1):E0521590:\"auto\" type cannot appear in top-level function type\n", 2, "--c++0x", true},
    {"the variable in its own initializer",
     "auto a = a + 1;\nvoid f() { auto p = &p; }\n",
     "t.cpp(1):E0521586:A variable declared with an auto type specifier cannot appear in its own "
     "initializer\n"
     "t.cpp(2):E0521586:A variable declared with an auto type specifier cannot appear in its own "
     "initializer\n",
     2, "--c++0x", true},
    {"a pointer declared from a value that is no pointer",
     "auto *p = 1;\n", "t.cpp(1):E0521587:Cannot deduce \"auto\" type\n", 2, "--c++0x", true},
    {"a variable declared before with another type than its initializer gives",
     "extern int i;\nauto i = 2L;\n",
     "t.cpp(2):E0521594:\"auto\" type is \"long\" for this entity, but was previously implied to be "
     "\"int\"\n",
     2, "--c++0x", true},
    {"a variable declared before with the type its initializer gives",
     "extern long j;\nauto j = 2L;\nlong *p = &j;\n", "", 0, "--c++0x", false},
    {"a pointer and a reference to a function returning the deduced type",
     "int h(int);\nauto (*fp)(int) = h;\nauto (&fr)(int) = h;\nint (*q)(int) = fp;\n"
     "int k() { return fr(2); }\nlong (*r)(int) = fp;\n",
     "t.cpp(6):E0520144:A value of type \"int (*)(int)\" cannot be used to initialize an entity of "
     "type \"long (*)(int)\"\n",
     2, "--c++0x", true},
    {"static data members whose constants give their types",
     "struct S { static const auto x = 3; static const auto c = (char)1; int a[x]; };\n"
     "int y = S::x + sizeof(S::c) + sizeof(S().a);\n",
     "", 0, "--c++0x", true},
    {"a static data member without initializer",
     "struct S { static auto x; };\n",
     "t.cpp(1):E0521593:Cannot deduce \"auto\" type (initializer required)\n", 2, "--c++0x", true},
    {"a static data member whose deduced type is not const, or not integral",
     "struct S { static auto x = 3; };\nstruct T { static const auto d = 2.5; };\n",
     "t.cpp(1):E0521592:A member with an in-class initializer must be const\n"
     "t.cpp(2):E0521591:A member of type \"const double\" cannot have an in-class initializer\n",
     2, "--c++0x", true},
    {"without C++0x auto stays a storage class",
     "void f() { auto int b = 1; auto c = 2; (void)b; (void)c; }\n", "", 0, "", false},
};


// Takes a pointer and a count, and the file name as a parameter, so it is not tied to one table.
// The expected messages must use the same file name as the caller passes.
void expect_cases(const an_auto_case *cases, size_t count, const char *file) {
  for (size_t i = 0; i < count; ++i) {
    const an_auto_case &c = cases[i];
    a_scratch_folder dir;
    write_file_text(dir.file(file), c.source);
    std::string options = c.options;
    // A processor is added just when the row names none. "--c++0x" becomes "--cpu=qk500 --c++0x",
    // whereas a row with its own --cpu= is left as it stands and so never gets two.
    if (options.find("--cpu=") == std::string::npos)
      options = "--cpu=qk500 " + options;
    a_front_end_run run = run_front_end(dir, "-n " + options + " " + file);
    // A mismatch does not stop the loop: the remaining rows still run, and the row's description
    // and source identify which one failed.
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

TEST(AutoType, DeclarationsGiveTheirMessagesAndExitCodes) {
  // The division gives the number of rows only because auto_cases is a real array here; applied to
  // a pointer it would give a wrong count.
  expect_cases(auto_cases, sizeof auto_cases / sizeof auto_cases[0], "t.cpp");
}

TEST(AutoType, GppJudgesTheAgreeingRowsAlike) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // Two rows are left out. One redeclares an extern long with auto, the other uses "auto int" as a
  // storage class, which C++11 no longer allows. Both exit with 0 here, so comparing them would
  // demand that g++ accept them.
  for (const an_auto_case &c : auto_cases)
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_accepts(c.source, "-std=c++11"), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Deduced variables of many kinds hold and print what g++ -std=c++11's build does.
TEST(AutoType, DeducedVariablesRunAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is missing";
  // The values depend on the deduced types. "d += 1" compiles only if d lost the const of c, and
  // makes it 4, so *n is 40. q decays to a pointer while whole remains the array of four longs, so
  // their sizes differ, yet q[2] + whole[3] is 3 + 4 = 7 through either. big must be a 64-bit
  // type: 1 shifted left by 40 and back by 38 prints 4.
  const std::string program =
      "extern \"C\" int printf(const char *, ...);\n"
      "struct S { int v; S(int x) : v(x) {} int get() const { return v; } };\n"
      "struct K { static const auto n = 6; static const auto m = 'm'; };\n"
      "int g() { return 7; }\n"
      "const int c = 3;\n"
      "long arr[4] = {1, 2, 3, 4};\n"
      "auto gl = 40000L;\n"
      "auto gd = 2.5;\n"
      "int main() {\n"
      "  auto a = 1;\n"
      "  auto b = a * 2.5;\n"
      "  auto *p = &a;\n"
      "  const auto &r = c;\n"
      "  auto d = c;\n"
      "  d += 1;\n"
      "  auto e = g();\n"
      "  auto ch = 'x';\n"
      "  auto u = 3u;\n"
      "  auto q = arr;\n"
      "  auto &whole = arr;\n"
      "  auto s = S(5);\n"
      "  const auto &sr = s;\n"
      "  auto f = g;\n"
      "  auto big(1LL << 40);\n"
      "  auto *n = new auto(d * 10);\n"
      "  printf(\"%d %d %d %d\\n\", (int)sizeof(a), (int)sizeof(b), (int)sizeof(ch), (int)sizeof(u));\n"
      "  printf(\"%g %d %d %d %d %c\\n\", b, *p, r, d, e, ch);\n"
      "  printf(\"%d %d %ld %d\\n\", (int)sizeof(q), (int)sizeof(whole), q[2] + whole[3], (int)sizeof(gl));\n"
      "  printf(\"%d %d %d %g %d %d\\n\", s.get(), sr.get(), f(), gd, (int)(big >> 38), *n);\n"
      "  printf(\"%d %c %d\\n\", K::n, K::m, (int)sizeof(K::m));\n"
      "  delete n;\n"
      "  return 0;\n"
      "}\n";
  a_scratch_folder dir(program);
  write_file_text(dir.file("p.cpp"), program);
  int expected_status = 0, status = 0;
  // The reference build comes first and sets what is expected. It writes to "ref" and the second
  // build to "ours", so both programs can share the folder.
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "' -std=c++11",
      &expected_status);
  // Stops the test when the reference build left anything in run.err, since there would be nothing
  // sound to compare with. The check stands before the second build because run.err is read again
  // after it.
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  // The same source, with the front end's own switch --c++0x in place of -std=c++11.
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' --c++0x", &status);
  EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
  // Two empty outputs would compare equal above, so this makes sure that the program printed
  // something.
  EXPECT_NE(expected, "");
}

} // namespace
