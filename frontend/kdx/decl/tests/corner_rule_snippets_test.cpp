// Small C90, C99 and C++98 units on the corners of the integer and constant rules, linkage,
// incomplete types, the preprocessor, overload ranking, access and declarations, through
// qkfront: the messages and exit code a user sees, checked against gcc-12 -m32
// (-std=c90 or -std=c99 -pedantic-errors) or g++-12 -m32 -std=c++98 -pedantic-errors; and
// programs whose output is that of gcc's or g++'s build, or, where the target model differs
// (long double of eight bytes), the output the target's rules give. Rows where the compilers
// part ways on purpose (warnings where gcc errs, the target's sizes) say so.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

struct a_snippet_case {
  const char *what;
  const char *source;
  const char *expected; // standard error
  int exit_code;
  bool compiler_agrees; // whether gcc (g++) accepts exactly when we do
};

// Whether gcc-12 (or g++-12) accepts the source in the given standard, pedantically.
bool reference_accepts(const char *compiler, const char *standard, const char *file,
                       const std::string &source) {
  a_scratch_folder dir;
  write_file_text(dir.file(file), source);
  std::string cmd = "cd '" + dir.path() + "' && " + compiler + " -m32 -std=" + standard +
                    " -pedantic-errors -fsyntax-only " + file + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

bool reference_installed(const char *compiler) {
  return std::system((std::string("command -v ") + compiler + " >/dev/null 2>&1").c_str()) == 0;
}

void expect_snippets(const a_snippet_case *cases, size_t count, const std::string &language_words,
                     const char *file, const char *compiler, const char *standard) {
  const bool reference = reference_installed(compiler);
  for (size_t i = 0; i < count; ++i) {
    const a_snippet_case &c = cases[i];
    a_scratch_folder dir;
    write_file_text(dir.file(file), c.source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 " + language_words + " -n " + file);
    EXPECT_EQ(run.err, c.expected) << c.what << "\n" << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    if (reference)
      EXPECT_EQ(reference_accepts(compiler, standard, file, c.source), (c.exit_code < 2) == c.compiler_agrees)
          << c.what;
  }
}

// ---------------------------------------------------------------------------------------
// Accepted and rejected units.

const a_snippet_case c90_cases[] = {
    {"a function called before any declaration is the static function the unit defines later",
     "int g(void) { return h(1); }\n"
     "static int h(int x) { return x; }\n",
     "",
     0, false},
    {"a function called before any declaration and then declared with another type is 159",
     "int g(void) { return h(1); }\n"
     "double h(double);\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"h\" (declared at line 1)\n",
     2, true},
    {"a function called without declaration meets the block-scope declaration of another function",
     "int g(void) { extern double h(double); return (int)h(1); }\n"
     "int k(void) { return h(1); }\n",
     "t.c(2):E0520159:Declaration is incompatible with previous \"h\" (declared at line 1)\n",
     2, true},
    {"a prototyped definition after a declaration without parameters checks the later calls",
     "int h();\n"
     "int h(char *p) { return *p; }\n"
     "int g(void) { return h(\"a\", 2); }\n",
     "t.c(3):E0520140:Too many arguments in function call\n",
     2, true},
    {"a function declared by its call is seen by the rest of the block",
     "int g(void) { h(1); return h != 0; }\n",
     "",
     0, true},
    {"a parameter of a function definition must have a complete type",
     "struct S;\n"
     "int f(struct S s) { return 0; }\n"
     "int g(a) struct S a; { return 0; }\n"
     "int k(struct S *p) { return p == 0; }\n",
     "t.c(2):E0520070:Incomplete type is not allowed\n"
     "t.c(3):E0520070:Incomplete type is not allowed\n",
     2, true},
    {"a file-scope definition whose struct is never completed is 235",
     "struct S s;\n"
     "static struct T t;\n"
     "extern struct U u;\n"
     "struct V w;\n"
     "struct V { int a; };\n",
     "t.c(1):E0520235:Variable \"s\" was declared with a never-completed type\n"
     "t.c(2):E0520235:Variable \"t\" was declared with a never-completed type\n"
     "t.c(2):W0520177:Variable \"t\" was declared but never referenced\n",
     2, true},
    {"an argument given to a macro without parameters is one too many",
     "#define F() 1\n"
     "#define G(x) F(x)\n"
     "int a = F(2);\n"
     "int b = F( );\n"
     "int c = G(3);\n"
     "int d = G();\n",
     "t.c(3):W0520055:Too many arguments in macro invocation\n"
     "t.c(5):W0520055:Too many arguments in macro invocation\n",
     1, false},
    {"a case value converted to the controlling type can repeat another",
     "int f(unsigned x) { switch (x) { case -1: return 0; case 4294967295u: return 1; } return 2; }\n"
     "int g(char c) { switch (c) { case 'a': case 97: return 0; } return 1; }\n",
     "t.c(1):W0520068:Integer conversion resulted in a change of sign\n"
     "t.c(1):E0521578:Case label value has already appeared in this switch at line 1\n"
     "t.c(2):E0521578:Case label value has already appeared in this switch at line 2\n",
     2, true},
    {"a jump into a block past an initialization is a warning",
     "int f(int x) { goto l; { int y = x; l: return y; } }\n",
     "t.c(1):W0520546:Transfer of control bypasses initialization of:\n"
     "            Variable \"y\" (declared at line 1)\n",
     1, true},
    {"a static declaration after an extern one: a warning for a function, remark 172 for a variable",
     "int f(void);\n"
     "static int f(void) { return 0; }\n"
     "int x;\n"
     "static int x;\n",
     "t.c(2):W0520553:External/internal linkage conflict for function \"f\" (declared at line 1)\n"
     "t.c(2):W0520177:Function \"f\" was declared but never referenced\n",
     1, false},
    {"an old-style definition's parameter is compared after promotion with the prototype",
     "int f(char);\n"
     "int f(a) char a; { return a; }\n"
     "int g(double);\n"
     "int g(a) float a; { return (int)a; }\n",
     "t.c(2):E0520147:Declaration is incompatible with function \"f\" (declared at line 1)\n",
     2, true},
    {"a prototype after a declaration without parameters is not compared by promotions",
     "int f();\n"
     "int f(char a) { return a; }\n",
     "",
     0, false},
    {"folding a constant that overflows, or an escape out of range, is a warning",
     "int a = 2147483647 + 1;\n"
     "int b = -(-2147483647 - 1);\n"
     "int c = '\\400';\n"
     "int d = '\\x100';\n",
     "t.c(1):W0520061:Integer operation result is out of range\n"
     "t.c(2):W0520061:Integer operation result is out of range\n"
     "t.c(3):W0520027:Character value is out of range\n"
     "t.c(4):W0520027:Character value is out of range\n",
     1, false},
    {"a division by zero or a shift past the width in an initializer is no constant",
     "int a = 1 / 0;\n"
     "int b = 1 << 32;\n"
     "int c[1 / 0];\n"
     "int d = 0 ? 1 / 0 : 2;\n",
     "t.c(1):W0520039:Division by zero\n"
     "t.c(1):E0520028:Expression must have a constant value\n"
     "t.c(2):W0520063:Shift count is too large\n"
     "t.c(2):E0520028:Expression must have a constant value\n"
     "t.c(3):E0520039:Division by zero\n",
     2, true},
    {"long long and char or long bit fields are accepted in C90",
     "long long x = 1LL;\n"
     "struct S { char a : 3; long b : 3; };\n",
     "",
     0, false},
    {"wide literals hold two-byte characters",
     "int a[sizeof(L\"ab\") == 6 ? 1 : -1];\n"
     "int b[sizeof(L'a') == 2 ? 1 : -1];\n"
     "int c = L'\\x10000';\n",
     "t.c(3):W0520027:Character value is out of range\n",
     1, false},
    {"a macro redefined with other spelling is a warning; white space alone is no change",
     "#define A 1 + 2\n"
     "#define A 1  +  2\n"
     "#define B 1 + 2\n"
     "#define B 1+2\n"
     "#define F(x) x\n"
     "#define F(y) y\n"
     "int a = A + B + F(1);\n",
     "t.c(4):W0520047:Incompatible redefinition of macro \"B\" (declared at line 3)\n"
     "t.c(6):W0520047:Incompatible redefinition of macro \"F\" (declared at line 5)\n",
     1, false},
    {"__LINE__ in a macro invocation over several lines and #line",
     "#define F(x, y) __LINE__\n"
     "int a[F(1,\n"
     "2\n"
     ") == 2 || F(1,\n"
     "2) == 5 ? 1 : -1];\n"
     "#line 100\n"
     "int b[__LINE__ == 100 ? 1 : -1];\n",
     "",
     0, true},
    {"#if arithmetic of C90 is 32 bits wide",
     "#if -1 > 0u\n"
     "int a;\n"
     "#endif\n"
     "#if 2147483647 + 1 < 0\n"
     "int b;\n"
     "#endif\n",
     "t.c(4):W0520061:Integer operation result is out of range\n",
     1, true},
};

const a_snippet_case c99_cases[] = {
    {"a two-bit _Bool bit field is accepted",
     "struct S { _Bool b : 2; _Bool : 0; int x; };\n",
     "",
     0, false},
    {"a function declared implicitly is a warning in C99",
     "int g(void) { return h(1); }\n",
     "t.c(1):W0520223:Function \"h\" declared implicitly\n",
     1, false},
    {"variable-length arrays are not supported",
     "void f(int n) { int a[n]; }\n"
     "void g(int n, int a[*]);\n",
     "t.c(1):E0520028:Expression must have a constant value\n"
     "t.c(2):E0520060:This operator is not allowed in an integral constant expression\n"
     "t.c(2):E0520029:Expected an expression\n",
     2, false},
    {"long double has eight bytes",
     "int a[sizeof(long double) == 8 ? 1 : -1];\n",
     "",
     0, false},
};

const a_snippet_case cpp_cases[] = {
    {"a const reference and a value parameter are ambiguous for an rvalue",
     "void f(const int &); void f(int); void g() { f(1); }\n",
     "t.cpp(1):E0520308:More than one instance of overloaded function \"f\" matches the argument list:\n"
     "            Function \"f(int)\"\n"
     "            Function \"f(const int &)\"\n"
     "            Argument types are: (int)\n",
     2, true},
    {"two user conversions to different types for a third type are ambiguous",
     "struct A { operator int(); operator double(); }; void f(long); void g() { A a; f(a); }\n",
     "t.cpp(1):E0520417:More than one conversion function from \"A\" to \"long\" applies:\n"
     "            Function \"A::operator double()\"\n"
     "            Function \"A::operator int()\"\n"
     "t.cpp(1):W0520177:Variable \"a\" was declared but never referenced\n",
     2, true},
    {"a class that converts to int and from int makes + ambiguous",
     "struct X { X(int); operator int(); }; X operator+(X, X); void g() { X a(1); a + 1; }\n",
     "t.cpp(1):E0520350:More than one operator \"+\" matches these operands:\n"
     "            Built-in operator \"arithmetic + arithmetic\"\n"
     "            Function \"operator+(X, X)\"\n"
     "            Operand types are: X + int\n",
     2, true},
    {"a protected member is reached only through the derived class",
     "class B { protected: int x; }; class D : public B { void f(B &b) { b.x = 1; } void h(D &d) { d.x = 1; } };\n",
     "t.cpp(1):E0520410:Protected member \"B::x\" (declared at line 1) is not accessible through a \"B\" pointer or object\n",
     2, true},
    {"a default argument may not name another parameter",
     "void f(int a, int b = a);\n"
     "void h(int a, int b = sizeof(a));\n",
     "t.cpp(1):E0520411:A parameter is not allowed\n",
     2, true},
    {"a member function hides a data member of the base",
     "struct B { int f; }; struct D : B { void f(); }; void g() { D d; d.f = 1; }\n",
     "t.cpp(1):E0520300:A pointer to a bound function may only be used to call the function\n"
     "t.cpp(1):W0520177:Variable \"d\" was declared but never referenced\n",
     2, true},
    {"a for-loop variable may not be redeclared in the loop's block",
     "void g() { for (int i = 0; i < 2; ++i) { int i = 3; } }\n",
     "t.cpp(1):E0520779:\"i\", declared in for-loop initialization, may not be redeclared in this scope\n"
     "t.cpp(1):W0520177:Variable \"i\" was declared but never referenced\n",
     2, true},
    {"a parameter of abstract class type is refused in a declaration",
     "struct A { virtual void f() = 0; }; void g(A a);\n",
     "t.cpp(1):E0520603:Parameter of abstract class type \"A\" is not allowed:\n"
     "            Function \"A::f\" is a pure virtual function\n",
     2, false},
    {"a pointer cast to a smaller integer is a warning",
     "void g() { int *p = 0; char c = reinterpret_cast<char>(p); (void)c; }\n",
     "t.cpp(1):W0520767:Conversion from pointer to smaller integer\n",
     1, false},
    {"wchar_t has two bytes",
     "int n[sizeof(wchar_t) == 2 && sizeof(L'a') == 2 ? 1 : -1];\n",
     "",
     0, false},
    {"a parenthesized temporary is an argument, not a parameter declaration",
     "struct T { T(); }; struct S { S(T); int m; };\n"
     "void g() { S s((T())); s.m = 1; S r(T()); r.m = 1; }\n",
     "t.cpp(2):E0520154:Expression must have struct or union type\n",
     2, true},
};

TEST(CornerRuleSnippets, C90UnitsGiveTheirMessages) {
  expect_snippets(c90_cases, sizeof c90_cases / sizeof c90_cases[0], "-m", "t.c", "gcc-12", "c90");
}

TEST(CornerRuleSnippets, C99UnitsGiveTheirMessages) {
  expect_snippets(c99_cases, sizeof c99_cases / sizeof c99_cases[0], "-m --c99", "t.c", "gcc-12", "c99");
}

TEST(CornerRuleSnippets, CppUnitsGiveTheirMessages) {
  expect_snippets(cpp_cases, sizeof cpp_cases / sizeof cpp_cases[0], "", "t.cpp", "g++-12", "c++98");
}

// A definition of an array of unknown bound that no later declaration completes has one
// element: the C text declares it so.
TEST(CornerRuleSnippets, ArrayOfUnknownBoundNeverCompletedHasOneElement) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int x[];\nstatic int y[];\nint z[];\nint z[4];\n"
                                   "int main(void) { x[0] = y[0] = z[3] = 1; return x[0]; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m t.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  const std::string text = read_file_text(dir.file("t.int.c"));
  EXPECT_NE(text.find("int x[1];"), std::string::npos) << text;
  EXPECT_NE(text.find("static int y[1];"), std::string::npos) << text;
  EXPECT_NE(text.find("int z[4];"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------------------
// C programs through the bitcode route.

bool c_run_tools_installed() {
  for (const char *tool : {"gcc", "llvm-as-14", "llc-14", "qemu-i386"})
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
      return false;
  return true;
}

// compile_and_run.sh on the C program (with "--reference ", gcc's build): its output and
// exit status.
std::string run_c_program(const a_scratch_folder &dir, const std::string &reference, int *status) {
  std::string runner = std::string(QK_SOURCE_DIR) + "/conformance/compile_and_run.sh";
  std::string cmd = "'" + runner + "' " + reference + "'" + qk_bin_dir() + "' '" + dir.file("p.c") + "' '" +
                    dir.file(reference.empty() ? "ours" : "ref") + "' >'" + dir.file("run.out") + "' 2>'" +
                    dir.file("run.err") + "'";
  int raw = std::system(cmd.c_str());
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return read_file_text(dir.file("run.out"));
}

struct a_c_program_case {
  const char *what;
  const char *source;
  const char *expected; // our output; empty: gcc's build's output
};

const a_c_program_case c_programs[] = {
    {"the usual arithmetic conversions: signed against unsigned, promotions of short types, "
     "shifts of negative values and unsigned wrap",
     "int printf(const char *, ...);\n"
     "int main(void) { unsigned u = 1; int i = -1; long l = -1; unsigned short us = 1; short s = -1;\n"
     "  unsigned char c = 200; signed char sc = -56; unsigned short w = 65535; long long a = -1; unsigned b = 1;\n"
     "  printf(\"%d %d %d %d\\n\", i < u, l < u, s < us, (unsigned char)255 + 1);\n"
     "  printf(\"%u %d %d %d %d\\n\", u - 2, -7 / 2, -7 % 2, -8 >> 1, (int)(0x80000000u >> 31));\n"
     "  printf(\"%d %d %u %d %d\\n\", c + sc, c * 2, (unsigned)(w * w), a < b, (int)sizeof(a + b));\n"
     "  return 0; }\n",
     ""},
    {"bit fields of int, short and _Bool are laid out, sign-extended and truncated as gcc does",
     "int printf(const char *, ...);\n"
     "struct A { char c; int i : 3; int j : 7; char d; };\n"
     "struct B { char c; short s : 4; long long ll; };\n"
     "struct F { unsigned a : 3; unsigned b : 3; _Bool f : 1; } f;\n"
     "int main(void) { struct A a; a.i = -1; a.j = 63; f.a = 7; f.b = f.a + 1; f.a += 2; f.f = 2;\n"
     "  printf(\"%u %u %d %d %d %d %d\\n\", (unsigned)sizeof(struct A), (unsigned)sizeof(struct B), a.i, a.j, f.a, f.b, f.f);\n"
     "  return 0; }\n",
     ""},
    {"an old-style definition takes promoted arguments and converts them to its parameters",
     "int printf(const char *, ...);\n"
     "int f(a, b) char a; float b; { return a + (int)(b * 2); }\n"
     "int main(void) { printf(\"%d\\n\", f(300, 1.25)); return 0; }\n",
     ""},
    {"members after double and long long sit at four-byte multiples; long double has eight bytes",
     "int printf(const char *, ...);\n"
     "#define OFF(T, m) ((unsigned)(unsigned long)&((T *)0)->m)\n"
     "struct S { char a; double d; char b; long long l; short s; };\n"
     "int main(void) { printf(\"%u %u %u %u %u %u\\n\", OFF(struct S, d), OFF(struct S, b), OFF(struct S, l),\n"
     "  OFF(struct S, s), (unsigned)sizeof(struct S), (unsigned)sizeof(long double)); return 0; }\n",
     "4 12 16 24 28 8\n"},
    {"a function called before any declaration calls the static function defined later",
     "int printf(const char *, ...);\n"
     "int g(void) { return h(3); }\n"
     "static int h(int x) { return x * 2; }\n"
     "int main(void) { printf(\"%d\\n\", g()); return 0; }\n",
     "6\n"},
    {"structures passed by value to a function called before its prototyped definition reach "
     "its parameters",
     "int printf(const char *, ...);\n"
     "typedef struct { char y; char x[32]; } X;\n"
     "int z(void) { X a; a.y = 15; a.x[0] = '0'; a.x[31] = '1'; return f(a, a); }\n"
     "int f(X x, X y) { return x.y + y.x[0] + x.x[31]; }\n"
     "int main(void) { printf(\"%d\\n\", z()); return 0; }\n",
     ""},
};

TEST(CornerRuleSnippets, CProgramsRunAsGccOrTheTargetRules) {
  if (!c_run_tools_installed())
    GTEST_SKIP() << "gcc, LLVM 14 or qemu-i386 is not installed";
  for (const a_c_program_case &c : c_programs) {
    a_scratch_folder dir(c.source);
    write_file_text(dir.file("p.c"), c.source);
    std::string expected = c.expected;
    int expected_status = 0, status = -1;
    if (expected.empty()) {
      expected = run_c_program(dir, "--reference ", &expected_status);
      ASSERT_EQ(read_file_text(dir.file("run.err")), "") << c.what << ": the reference build failed";
    }
    EXPECT_EQ(run_c_program(dir, "", &status), expected) << c.what << "\n" << read_file_text(dir.file("run.err"));
    EXPECT_EQ(status, expected_status) << c.what;
  }
}

// ---------------------------------------------------------------------------------------
// C++ programs that print what g++'s build prints.

const char *const cpp_programs[] = {
    // Overload ranking: promotions, conversions, null pointer constants, enumerations,
    // user conversions and bool.
    "extern \"C\" int printf(const char *, ...);\n"
    "void f(int) { printf(\"int\\n\"); } void f(long) { printf(\"long\\n\"); } void f(double) { printf(\"double\\n\"); }\n"
    "void f(char *) { printf(\"char*\\n\"); } void f(bool) { printf(\"bool\\n\"); }\n"
    "enum E { e1 }; struct A { operator int() { return 1; } };\n"
    "int main() { short s = 0; float fl = 0; A a; int *ip = 0; f(s); f('c'); f(fl); f(0); f(0L); f(e1); f(a); f(ip); f(1 == 1);\n"
    "  return 0; }\n",
    // Reference binding and const members choose by the argument's and the object's qualifiers.
    "extern \"C\" int printf(const char *, ...);\n"
    "void g(int &) { printf(\"ref\\n\"); } void g(const int &) { printf(\"cref\\n\"); }\n"
    "struct S { void m() { printf(\"m\\n\"); } void m() const { printf(\"m const\\n\"); } };\n"
    "int main() { int i = 0; const int c = 0; g(i); g(c); g(1); g(i + 1); S s; const S cs = S(); s.m(); cs.m(); return 0; }\n",
    // Virtual calls in constructors and destructors go to the class being built or destroyed.
    "extern \"C\" int printf(const char *, ...);\n"
    "struct A { A() { printf(\"A %d\\n\", get()); } virtual int get() { return 1; } virtual ~A() { printf(\"~A %d\\n\", get()); } };\n"
    "struct B : A { B() { printf(\"B %d\\n\", get()); } int get() { return 2; } ~B() { printf(\"~B %d\\n\", get()); } };\n"
    "int main() { B b; return 0; }\n",
    // An enumeration argument is exact for its own type and promotes in arithmetic.
    "extern \"C\" int printf(const char *, ...);\n"
    "enum E { a = 1, b = 2, big = 0x7fffffff };\n"
    "void h(int) { printf(\"h int\\n\"); } void h(unsigned) { printf(\"h unsigned\\n\"); } void h(E) { printf(\"h E\\n\"); }\n"
    "int main() { E e = b; h(e); h(e + 1); h(+e); E f = static_cast<E>(3); printf(\"%d %d %d\\n\", f, (int)sizeof(E), a | b);\n"
    "  return 0; }\n",
    // A block-scope extern declaration behind a local of its name is the member of the
    // innermost enclosing namespace, not of the global one.
    "extern \"C\" int printf(const char *, ...);\n"
    "int x = 1;\n"
    "namespace N { int x = 4; int f() { extern int x; return x; } int g() { int x = 5; { extern int x; return x; } }\n"
    "  struct S { int h() { int x = 6; { extern int x; return x; } } }; }\n"
    "int g() { int x = 7; { extern int x; return x; } }\n"
    "int main() { N::S s; printf(\"%d %d %d %d\\n\", N::f(), N::g(), s.h(), g()); return 0; }\n",
};

TEST(CornerRuleSnippets, CppProgramsRunAsGpp) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const char *program : cpp_programs)
    expect_cpp_program_runs_as_gpp(program, "", program);
}

} // namespace
