// Objects of static storage built and destroyed at run time, members of static objects read
// by dynamic initializers, and class values passed by value to operator functions: the
// programs run as g++ builds them through the bitcode route and the C-text route.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Global objects with constructors and destructors: the unit's initialization routine runs
// before main (through its "__link" pointer) and the destructions at exit, newest first.
const char *const globals_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Log { const char *n; int v; Log(const char *s, int x) : n(s), v(x) { printf(\"make %s %d\\n\", n, v); }\n"
    "  ~Log() { printf(\"drop %s %d\\n\", n, v); } };\n"
    "struct Counter { static int made; int id; Counter() : id(++made) { printf(\"counter %d\\n\", id); }\n"
    "  ~Counter() { printf(\"~counter %d\\n\", id); } };\n"
    "int Counter::made = 0;\n"
    "int twice(int x) { return 2 * x; }\n"
    "Log first(\"first\", twice(3));\n"
    "Counter row[3];\n"
    "namespace hw { Log port(\"port\", first.v + 1); }\n"
    "struct Holder { static Log shared; };\n"
    "Log Holder::shared(\"shared\", 9);\n"
    "int plain = twice(21);\n"
    "Log &get_local() { static Log local(\"local\", plain); return local; }\n"
    "int main() {\n"
    "  printf(\"main %d %d %d %d\\n\", first.v, row[2].id, hw::port.v, Holder::shared.v);\n"
    "  printf(\"local %d %d\\n\", get_local().v, get_local().v);\n"
    "  return 0;\n"
    "}\n";

// Dynamic initializers that read members of static objects: a first member shares its
// object's address (the bitcode read the object's address, the C text the object), a later
// one does not (its C text was not C; a short one was read through a truncated address); a
// virtual class and a brace list of class objects.
const char *const members_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Point { int x, y; };\n"
    "Point origin = {4, 5};\n"
    "struct Inner { short a; short b; };\n"
    "struct Outer { Inner in; int c; };\n"
    "Outer nest = {{7, 8}, 9};\n"
    "int scale(int v) { return v * 3; }\n"
    "int sx = origin.x + scale(1);\n"
    "int sy = origin.y + scale(2);\n"
    "int na = nest.in.a + scale(0), nb = nest.in.b + scale(0), nc = nest.c + scale(0);\n"
    "struct Shape { virtual int area() const = 0; virtual ~Shape() { printf(\"~Shape\\n\"); } };\n"
    "struct Rect : Shape { int w, h; Rect(int a, int b) : w(a), h(b) { printf(\"Rect %d %d\\n\", w, h); }\n"
    "  int area() const { return w * h; } ~Rect() { printf(\"~Rect %d\\n\", w * h); } };\n"
    "Rect r1(origin.x, scale(origin.y));\n"
    "struct Name { const char *s; Name(const char *t) : s(t) { printf(\"Name %s\\n\", s); }\n"
    "  ~Name() { printf(\"~Name %s\\n\", s); } };\n"
    "Name names[2] = { \"one\", Name(\"two\") };\n"
    "Shape &shape() { return r1; }\n"
    "int main() {\n"
    "  printf(\"%d %d %d %d %d\\n\", sx, sy, na, nb, nc);\n"
    "  printf(\"%d %s %s\\n\", shape().area(), names[0].s, names[1].s);\n"
    "  return 0;\n"
    "}\n";

TEST(CxxCText, GlobalObjectsWithConstructorsAndDestructorsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_c_text_runs_as_gpp(globals_program, "", "globals");
  expect_cpp_c_text_runs_as_gpp(globals_program, " --exceptions", "globals, --exceptions");
  expect_cpp_c_text_runs_as_gpp(members_program, "", "members of static objects");
}

// Temporaries of a dynamic initializer at file scope (a conditional whose branches build or
// copy a class object) are static objects of the unit: the C text declares them.
const char *const file_scope_temporaries_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Inner { int v; Inner() : v(7) {} Inner(int x) : v(x) {} };\n"
    "struct Nest { Inner in; int k; };\n"
    "Nest nest;\n"
    "int scale(int x) { return x * 2; }\n"
    "Inner copied = scale(0) ? Inner() : nest.in;\n"
    "Inner built = scale(1) ? Inner(scale(4)) : nest.in;\n"
    "Inner both = scale(0) ? Inner(1) : Inner(scale(3));\n"
    "int main() { printf(\"%d %d %d\\n\", copied.v, built.v, both.v); return 0; }\n";

TEST(CxxCText, TemporariesOfFileScopeInitializersAreDeclared) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(file_scope_temporaries_program, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(file_scope_temporaries_program, "", "C text");
  expect_cpp_c_text_runs_as_gpp(file_scope_temporaries_program, " --exceptions", "C text, --exceptions");
}

TEST(CxxStaticInitRuns, DynamicInitializersReadMembersOfStaticObjects) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(members_program, "", "members of static objects");
}

// A class with a copy constructor and a destructor passed by value to operator functions
// and to a function, in chains whose temporaries are destroyed at the end of the full
// expression; the count of live objects shows each one destroyed once.
const char *const by_value_operators_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "extern \"C\" void *malloc(unsigned long);\n"
    "extern \"C\" void free(void *);\n"
    "extern \"C\" unsigned long strlen(const char *);\n"
    "extern \"C\" char *strcpy(char *, const char *);\n"
    "extern \"C\" char *strcat(char *, const char *);\n"
    "extern \"C\" int strcmp(const char *, const char *);\n"
    "static int live = 0;\n"
    "struct Str {\n"
    "  char *p;\n"
    "  Str(const char *s) : p((char *)malloc(strlen(s) + 1)) { strcpy(p, s); ++live; }\n"
    "  Str(const Str &o) : p((char *)malloc(strlen(o.p) + 1)) { strcpy(p, o.p); ++live; }\n"
    "  ~Str() { free(p); --live; }\n"
    "  unsigned size() const { return strlen(p); }\n"
    "  Str operator*(Str times) const { Str r(p); r = r; return times.size() > 1 ? r + r : r; }\n"
    "  Str &operator=(const Str &o) { if (this != &o) { free(p); p = (char *)malloc(strlen(o.p) + 1);"
    " strcpy(p, o.p); } return *this; }\n"
    "  friend Str operator+(Str a, const Str &b);\n"
    "};\n"
    "Str operator+(Str a, const Str &b) {\n"
    "  char *n = (char *)malloc(strlen(a.p) + strlen(b.p) + 1);\n"
    "  strcpy(n, a.p); strcat(n, b.p);\n"
    "  Str r(n); free(n); return r;\n"
    "}\n"
    "bool operator==(Str a, Str b) { return strcmp(a.p, b.p) == 0; }\n"
    "unsigned length(Str s) { return s.size(); }\n"
    "int main() {\n"
    "  Str who(\"world\");\n"
    "  {\n"
    "    Str s = Str(\"hello \") + who + \"!\";\n"
    "    printf(\"%s %u\\n\", s.p, length(s + \"?\"));\n"
    "    printf(\"%d\\n\", live);\n"
    "    Str t = who + who + who;\n"
    "    printf(\"%s %d %d\\n\", t.p, t == who + who + who, Str(\"a\") == \"b\");\n"
    "    Str u = who * \"xx\";\n"
    "    printf(\"%s %d\\n\", u.p, live);\n"
    "  }\n"
    "  printf(\"live %d\\n\", live);\n"
    "  return 0;\n"
    "}\n";

TEST(CxxCText, ClassValuesPassedByValueToOperatorFunctionsRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_program_runs_as_gpp(by_value_operators_program, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(by_value_operators_program, "", "C text");
  expect_cpp_c_text_runs_as_gpp(by_value_operators_program, " --exceptions", "C text, --exceptions");
}

// A unit that declares memset itself with an unsigned size, and the zero fills of the
// lowering (file-scope value initialization, a member array, a partial brace list with a
// computed element) that call the target's memset: the C text declares memset once, as the
// unit does.
TEST(CxxCText, UnitsOwnMemsetDeclarationDoesNotClashWithTheZeroFills) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const char *program =
      "extern \"C\" int printf(const char *, ...);\n"
      "extern \"C\" void *memset(void *, int, unsigned);\n"
      "int seed() { return 5; }\n"
      "struct Pod { int x, y[3]; };\n"
      "struct Regs { int a; int b[4]; Regs() : a(1), b() {} };\n"
      "Pod gp = Pod();\n"
      "int ga[10] = { seed() };\n"
      "Regs gr;\n"
      "int main() {\n"
      "  char buf[8];\n"
      "  memset(buf, 'z', 7); buf[7] = 0;\n"
      "  Pod lp = Pod();\n"
      "  int *v = new int[5]();\n"
      "  printf(\"%d %d %d %d %d %d %s\\n\", gp.y[2], ga[0], ga[9], gr.b[3], lp.y[1], v[4], buf);\n"
      "  delete[] v;\n"
      "  return 0;\n"
      "}\n";
  for (const char *words : {"", " --exceptions"}) {
    expect_cpp_program_runs_as_gpp(program, words, std::string("own memset (bitcode)") + words);
    expect_cpp_c_text_runs_as_gpp(program, words, std::string("own memset (C text)") + words);
  }
}

} // namespace
