// C++ member declarations: member templates that declare no class or function, default
// arguments read after their class, the exceptions of an implicit destructor that overrides
// a virtual one, and the cfront modes' member function typedefs. Each row is a snippet with its whole standard error and exit
// code; where g++ has the rule, it must agree on whether the snippet is an error.
#include <gtest/gtest.h>

#include <string>

#include "cpp_snippet_cases.h"

namespace {

// Four tables of snippets, each run by the test below it through run_cpp_snippet_cases. A row
// gives its label, the options, the source, the whole standard error, the exit code and last the
// verdict expected of g++: 1 accepts, 0 rejects, -1 is not compared. The verdict is separate from
// the exit code, since the front end may only warn where g++ refuses.
const a_cpp_snippet_case member_template_cases[] = {
    {"a data member template", "--cpu=qk500", "struct S {\n  template <class T>\n    int x;\n};\n",
     "t.cpp(3):E0520787:Not a valid member class or function template declaration\n", 2, 0},
    {"a typedef member template", "--cpu=qk500",
     "struct S { template <class T> typedef T X; };\n",
     "t.cpp(1):E0520787:Not a valid member class or function template declaration\n", 2, 0},
    {"member function and class templates", "--cpu=qk500",
     "struct S { template <class T> int f(T); template <class T> struct Y; };\n", "", 0, 1},
    {"a variable template at namespace scope keeps its own message", "--cpu=qk500",
     "template <class T> int x;\n",
     "t.cpp(1):E0520457:\"x\" is not a function or static data member\n", 2, -1},
};

// The helper receives a pointer and a row count. The count comes from the array's own size, so a
// row added to the table is run without any other change.
TEST(CppMemberChecks, MemberTemplatesDeclareClassesOrFunctions) {
  run_cpp_snippet_cases(member_template_cases,
                         sizeof member_template_cases / sizeof *member_template_cases);
}

// The first two rows hold the same text, "int a = 1 2", and differ in when it is read. A member's
// argument is put off until the class is complete, so the leftover "2" gives 807; a namespace
// function's is parsed in place, where the parser wants ")" and gives 18. The delay is also what
// lets "a = n" find an n declared later in the class.
const a_cpp_snippet_case default_argument_cases[] = {
    {"a member's default argument with tokens after its expression", "--cpu=qk500",
     "struct S { void f(int a = 1 2); };\n",
     "t.cpp(1):E0520807:Unexpected end of default argument expression\n", 2, 0},
    {"a namespace function's default argument is read where it stands", "--cpu=qk500",
     "void f(int a = 1 2);\n", "t.cpp(1):E0520018:Expected a \")\"\n", 2, 0},
    {"a member's default argument naming a later member", "--cpu=qk500",
     "struct S { void f(int a = n); static const int n = 1; };\n", "", 0, 1},
};

TEST(CppMemberChecks, DefaultArgumentsReadAfterTheClassEndWithTheirExpression) {
  run_cpp_snippet_cases(default_argument_cases,
                         sizeof default_argument_cases / sizeof *default_argument_cases);
}

// B declares no destructor, so its implicit one may throw what ~M throws, int, while the
// overridden ~A allows nothing. Option -A turns the same finding from a warning with exit code 1
// into an error with 2, and there the member is an array, whose element type counts. In the
// accepted row F derives from E, so throw(F) fits within throw(E), and ~O has no specification and
// so allows everything.
const a_cpp_snippet_case implicit_exception_cases[] = {
    {"a member whose destructor throws more than the overridden one allows",
     "--cpu=qk500 --exceptions",
     "struct A { virtual ~A() throw(); };\nstruct M { ~M() throw(int); };\n"
     "struct B : A { M m; };\n",
     "t.cpp(3):W0520768:Exception specification of the implicitly declared function is "
     "incompatible with that of the overridden virtual function\n",
     1, 0},
    {"a member whose destructor may throw anything, in strict mode", "--cpu=qk500 --exceptions -A",
     "struct A { virtual ~A() throw(); };\nstruct P { ~P(); };\nstruct D : A { P p[2]; };\n",
     "t.cpp(3):E0520768:Exception specification of the implicitly declared function is "
     "incompatible with that of the overridden virtual function\n",
     2, 0},
    {"members and bases whose destructors throw what is allowed", "--cpu=qk500 --exceptions",
     "struct E {};\nstruct F : E {};\nstruct A { virtual ~A() throw(E); };\n"
     "struct N { ~N() throw(F); };\nstruct C : A { N n; };\n"
     "struct O { virtual ~O(); };\nstruct P { ~P() throw(int); };\nstruct G : O { P p; };\n",
     "", 0, 1},
    {"without exceptions nothing is checked", "--cpu=qk500",
     "struct A { virtual ~A() throw(); };\nstruct M { ~M() throw(int); };\n"
     "struct B : A { M m; };\n",
     "", 0, -1},
};

TEST(CppMemberChecks, AnImplicitDestructorThrowsWhatItsPartsThrow) {
  run_cpp_snippet_cases(implicit_exception_cases,
                         sizeof implicit_exception_cases / sizeof *implicit_exception_cases);
}

// G names a member function type, so it can be neither a parameter nor a sizeof operand, and each
// use gets its own 473. "G A::*pm" is the permitted use. The plain typedef F shows that the
// restriction does not reach ordinary function types, which as parameters become pointers.
const a_cpp_snippet_case member_function_typedef_cases[] = {
    {"a member function typedef as a parameter and in sizeof (cfront)",
     "--cpu=qk500 --cfront_3.0",
     "struct A { int g(); };\ntypedef int A::G();\nvoid f(G);\nint n = sizeof(G);\n",
     "t.cpp(3):E0520473:Type \"G\" may be used only in pointer-to-member declaration\n"
     "t.cpp(4):E0520473:Type \"G\" may be used only in pointer-to-member declaration\n",
     2, -1},
    {"a member function typedef in a pointer to member (cfront)", "--cpu=qk500 --cfront_3.0",
     "struct A { int g(); };\ntypedef int A::G();\nG A::*pm = &A::g;\n"
     "int h(A *a) { return (a->*pm)(); }\n",
     "", 0, -1},
    {"a plain function typedef as a parameter (cfront)", "--cpu=qk500 --cfront_3.0",
     "typedef int F();\nvoid f(F);\n", "", 0, 1},
};

TEST(CppMemberChecks, CfrontMemberFunctionTypedefsNameOnlyPointersToMembers) {
  run_cpp_snippet_cases(member_function_typedef_cases,
                         sizeof member_function_typedef_cases / sizeof *member_function_typedef_cases);
}

} // namespace
