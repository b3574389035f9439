// Microsoft-mode member functions: bodies defined in the class wait for the end of the unit,
// and the modifiers "abstract", "override" and "sealed" after the parameter list. Each row is
// a snippet with its whole standard error and exit code; where g++ has the rule, it must
// agree on whether the snippet is an error.
#include <gtest/gtest.h>

#include <string>

#include "cpp_snippet_cases.h"

namespace {

const a_cpp_snippet_case deferral_cases[] = {
    {"a body naming a function declared after its class", "--microsoft",
     "struct A { int f() { return g(); } };\nint g() { return 1; }\n"
     "int main() { A a; return a.f(); }\n",
     "", 0, -1},
    {"outside Microsoft mode the body is read at its class's end", "--cpu=qk500",
     "struct A { int f() { return g(); } };\nint g() { return 1; }\n",
     "t.cpp(1):E0520020:Identifier \"g\" is undefined\n", 2, 0},
    {"a body's error comes after those of the declarations that follow its class",
     "--microsoft",
     "struct A { int f() { return q; } };\nint h() { return r; }\n",
     "t.cpp(2):E0520020:Identifier \"r\" is undefined\n"
     "t.cpp(1):E0520020:Identifier \"q\" is undefined\n",
     2, 0},
    {"a local class's bodies still see their function's names", "--microsoft",
     "int main() {\n  typedef int I;\n  struct L { I f() { I v = 2; return v; } };\n"
     "  L l;\n  return l.f();\n}\n",
     "", 0, 1},
    {"a member of a class template instance sees what its template saw", "--microsoft",
     "template <class T> struct B { T f() { return g(); } };\nint g() { return 3; }\n"
     "int main() { B<int> b; return b.f(); }\n",
     "t.cpp(1):E0520020:Identifier \"g\" is undefined\n"
     "          Instantiation of function \"B<int>::f()\" at line 3\n",
     2, 0},
    {"a default argument naming a later member", "--microsoft",
     "struct A { int f(int v = n) { return v; } static const int n = 4; };\n"
     "int main() { A a; return a.f(); }\n",
     "", 0, 1},
};

// The row count comes from the array's size, so a new row is picked up without further edits. This
// works while the table is a real array; through a pointer the division would give a wrong count.
TEST(CppMicrosoftMemberFunctions, BodiesDefinedInTheClassWaitForTheEndOfTheUnit) {
  run_cpp_snippet_cases(deferral_cases, sizeof deferral_cases / sizeof *deferral_cases);
}

TEST(CppMicrosoftMemberFunctions, AWaitingBodyIsCompiledAndRuns) {
  // The skip sits inside the test body, so a machine lacking the tools reports this test as
  // skipped, while the deferral table, which needs only the front end, still runs.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // The source, the built output and the error text of the run all live in this one folder, so it
  // has to outlive the checks below.
  a_scratch_folder dir;
  // Here g is declared after A, so f compiles only if its body waits. The out-of-class h calls
  // that delayed f, which covers a second caller: f gives 41 + 1 = 42 and h gives 42 * 2 = 84.
  write_file_text(dir.file("p.cpp"),
                  "extern \"C\" int printf(const char *, ...);\n"
                  "struct A { int f() { return g() + 1; } int h(); };\n"
                  "int g() { return 41; }\n"
                  "int A::h() { return f() * 2; }\n"
                  "int main() { A a; printf(\"%d %d\\n\", a.f(), a.h()); return 0; }\n");
  int status = 0;
  std::string ours = cpp_compile_and_run(
      dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "' --microsoft",
      &status);
  // Both checks are EXPECT, so a bad status still lets the output comparison run, and the error
  // text of the run is added to the failure message.
  EXPECT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(ours, "42 84\n");
}

// Shared by the rows that need the modifiers recognised. The row for version 1310 spells out its
// own switches to test the other side of the limit.
const char *const version_1400 = "--microsoft --microsoft_version=1400";

// Each row has -1 as its last field, so g++ is not consulted. D::f may be sealed without "virtual"
// because it overrides the virtual B::f, whereas S::f with the same wording overrides nothing and
// is refused. In "sealed override sealed" the duplicate is reported before the missing base
// function, so both the messages and their order are fixed.
const a_cpp_snippet_case modifier_cases[] = {
    {"an override of a sealed function", version_1400,
     "struct B { virtual void f() sealed; };\nstruct D : B { void f(); };\n",
     "t.cpp(2):E0521456:Cannot override sealed function \"B::f\" (declared at line 1)\n", 2, -1},
    {"an override of a function that is not sealed", version_1400,
     "struct B { virtual void f(); };\nstruct D : B { void f() sealed; };\n", "", 0, -1},
    {"override on a function that overrides nothing", version_1400,
     "struct B { virtual void f(); };\nstruct D : B { void f() override; void g() override; };\n",
     "t.cpp(2):E0521455:Member function declared with \"override\" modifier does not override a "
     "base class member\n",
     2, -1},
    {"abstract or sealed on a function that is not virtual", version_1400,
     "struct S { void f() sealed; void g() abstract; virtual void h() sealed; };\n",
     "t.cpp(1):E0521454:Nonvirtual function cannot be declared with \"abstract\" or \"sealed\" "
     "modifier\n"
     "t.cpp(1):E0521454:Nonvirtual function cannot be declared with \"abstract\" or \"sealed\" "
     "modifier\n",
     2, -1},
    {"a sealed function made pure", version_1400,
     "struct S { virtual void f() sealed = 0; virtual void g() = 0; };\n",
     "t.cpp(1):E0521453:A sealed member cannot be pure virtual\n", 2, -1},
    {"abstract makes a virtual function pure", version_1400,
     "struct S { virtual void f() abstract; };\nS s;\n",
     "t.cpp(2):E0520322:Object of abstract class type \"S\" is not allowed:\n"
     "            Function \"S::f\" is a pure virtual function\n",
     2, -1},
    {"abstract with sealed, and a modifier given twice", version_1400,
     "struct S { virtual void f() abstract sealed; virtual void g() sealed override sealed; };\n",
     "t.cpp(1):E0521452:A member function cannot have both the \"abstract\" and \"sealed\" "
     "modifiers\n"
     "t.cpp(1):E0521534:Duplicate function modifier\n"
     "t.cpp(1):E0521455:Member function declared with \"override\" modifier does not override a "
     "base class member\n",
     2, -1},
    {"before version 1400 the words are no modifiers", "--microsoft --microsoft_version=1310",
     "struct S { virtual void f() sealed; };\n", "t.cpp(1):E0520065:Expected a \";\"\n", 2, -1},
    {"outside a class the words are no modifiers", version_1400,
     "void f() sealed;\n", "t.cpp(1):E0520130:Expected a \"{\"\n", 2, -1},
};

TEST(CppMicrosoftMemberFunctions, AbstractOverrideAndSealedModifiers) {
  run_cpp_snippet_cases(modifier_cases, sizeof modifier_cases / sizeof *modifier_cases);
}

} // namespace
