// C++ qualification conversions whose levels are pointers to data members ("int A::**" to
// "const int A::*const *"), in initialisations, calls, overload choice and template
// deduction; the forms that would open a hole in const stay refused with their numbers.
// g++ -std=c++98 accepts and rejects every row alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks when const and volatile may be added below pointers to data members. One table holds
// whole snippets, the other pairs of types from which nested_source builds a snippet; each is run
// through the front end for its messages and then through g++ for acceptance. Further tests cover
// calls, overloads and deduction with nested member pointers, and two programs are run by two
// routes to show that converted pointers still select the right members.
struct a_qualification_case {
  const char *what;
  const char *source;   // t.cpp
  const char *expected; // standard error
  int exit_code;
};

// A qualifier may be added at an inner level only if every level between it and the outermost
// pointer is const in the target. If "int A::**" became "const int A::**", a "const int A::*"
// could be stored through the new pointer and then used as "int A::*" to write to a const member.
// Below the outermost pointer the class has to match too: even a derived class is refused, since
// the member pointers in memory keep their offsets for A.
const a_qualification_case qualification_cases[] = {
    {"const added below a const member-pointer level, initialising and passing",
     "struct A { int x; };\nvoid f(const int A::*const *p);\n"
     "void g(int A::**pp) { f(pp); const int A::*const *q = pp; (void)q; }\n",
     "", 0},
    {"template arguments deduced through a const member-pointer level",
     "struct A { int x; };\ntemplate <class T, class C> void k(const T C::*const *) {}\n"
     "void g(int A::**pp) { k(pp); }\n",
     "", 0},
    {"deeper levels: pointer members, pointers to member pointers, volatile, member functions",
     "struct A { int x; int *p; void f(); };\n"
     "void g1(int *A::**pp) { const int *const A::*const *q = pp; (void)q; }\n"
     "void g2(int A::***pp) { const int A::*const *const *q = pp; (void)q; }\n"
     "void g3(void (A::**pp)()) { void (A::*const *q)() = pp; (void)q; }\n"
     "void g4(int A::**pp) { volatile int A::*const volatile *q = pp; (void)q; }\n"
     "void g5(int A::*const *pp) { const int A::*const *q = pp; (void)q; }\n",
     "", 0},
    {"the qualification conversion beats the conversion to void * in overload choice",
     "struct A { int x; };\nint h(const int A::*const *);\nint h(void *);\n"
     "int t(int A::**pp) { return h(pp); }\n",
     "", 0},
    {"const added below a member-pointer level that is not const",
     "struct A { int x; };\nvoid g(int A::**pp) { const int A::**q = pp; (void)q; }\n",
     "t.cpp(2):E0520144:A value of type \"int A::**\" cannot be used to initialize an entity of "
     "type \"const int A::**\"\n",
     2},
    {"an argument adding const below a member-pointer level that is not const",
     "struct A { int x; };\nvoid f(const int A::**p);\nvoid g(int A::**pp) { f(pp); }\n",
     "t.cpp(3):E0520167:Argument of type \"int A::**\" is incompatible with parameter of type "
     "\"const int A::**\"\n",
     2},
    {"deduction fails when the member-pointer level is not const",
     "struct A { int x; };\ntemplate <class T, class C> void k(const T C::**) {}\n"
     "void g(int A::**pp) { k(pp); }\n",
     "t.cpp(3):E0520304:No instance of function template \"k\" matches the argument list\n"
     "            Argument types are: (int A::**)\n",
     2},
    {"a member-pointer level of an unrelated class",
     "struct A { int x; };\nstruct B { int x; };\n"
     "void g(int A::**pp) { const int B::*const *q = pp; (void)q; }\n",
     "t.cpp(3):E0520144:A value of type \"int A::**\" cannot be used to initialize an entity of "
     "type \"const int B::*const *\"\n",
     2},
    {"a member-pointer level of a derived class",
     "struct A { int x; };\nstruct B : A { int y; };\n"
     "void g(int A::**pp) { const int B::*const *q = pp; (void)q; }\n",
     "t.cpp(3):E0520144:A value of type \"int A::**\" cannot be used to initialize an entity of "
     "type \"const int B::*const *\"\n",
     2},
    {"a qualifier dropped at the member level",
     "struct A { int x; };\nvoid g(const int A::**pp) { int A::*const *q = pp; (void)q; }\n",
     "t.cpp(2):E0520144:A value of type \"const int A::**\" cannot be used to initialize an "
     "entity of type \"int A::*const *\"\n",
     2},
    {"const added below a pointer member that is not const",
     "struct A { int x; };\nvoid g(int *A::**pp) { const int *A::*const *q = pp; (void)q; }\n",
     "t.cpp(2):E0520144:A value of type \"int *A::**\" cannot be used to initialize an entity of "
     "type \"const int *A::*const *\"\n",
     2},
    {"const added below a pointer level that is not const under a member pointer",
     "struct A { int x; };\nvoid g(int A::***pp) { const int A::**const *q = pp; (void)q; }\n",
     "t.cpp(2):E0520144:A value of type \"int A::***\" cannot be used to initialize an entity of "
     "type \"const int A::**const *\"\n",
     2},
};

TEST(CppMemberPointerQualification, ConversionsAreTakenOrRefusedWithTheirNumbers) {
  for (const a_qualification_case &c : qualification_cases)
    expect_cpp_snippet(c.what, c.source, c.expected, c.exit_code);
}

TEST(CppMemberPointerQualification, GppAcceptsAndRejectsTheSameRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  // With -pedantic-errors g++ refuses what it might otherwise let pass with a warning, so its
  // answer can be set against the exit code: up to 1 is accepted, 2 refused.
  for (const a_qualification_case &c : qualification_cases)
    EXPECT_EQ(gpp_accepts(c.source, "-pedantic-errors"), c.exit_code <= 1) << c.what << "\n" << c.source;
}

// Pointers to members whose members are pointers to members ("int A::*B::*"): the levels
// below the outer class are stepped as pointer levels are. The rows are the same in g++
// -std=c++98 but the one marked, where g++ refuses a member of a base turned into a member
// of a derived class in the same conversion that adds const below it.
struct a_nested_case {
  const char *what;
  // Both types are pasted in front of a variable name, so they must be spelled with nothing after
  // the name; a pointer to function would not fit.
  const char *from;
  const char *to;
  const char *expected; // standard error
  int exit_code;
  // Rows that leave this out are compared with g++; false keeps a row in the front end test only.
  bool gpp_agrees = true;
};

const char nested_classes[] = "struct A { int x; int *p; };\nstruct B { int A::*pm; };\nstruct D : B {};\n";

// The type is read from the right: "const int A::*const B::*" is a pointer to a member of B, and
// that member is a const "const int A::*". The const before "B::*" is therefore what allows the
// const before "int". The outermost class may change from B to the derived D as in any member
// pointer conversion, but not from D to B, and an inner class may not change at all.
const a_nested_case nested_cases[] = {
    {"const added below a const outer member level", "int A::*B::*", "const int A::*const B::*", "", 0},
    {"const only at the outer member level", "int A::*B::*", "int A::*const B::*", "", 0},
    {"volatile and const volatile added", "int A::*B::*", "volatile int A::*const volatile B::*", "", 0},
    {"const volatile added below a const level", "int A::*B::*", "const volatile int A::*const B::*", "", 0},
    {"a pointer member two levels down", "int *A::*B::*", "const int *const A::*const B::*", "", 0},
    {"three member levels", "int A::*B::*A::*", "const int A::*const B::*const A::*", "", 0},
    {"a pointer level between member levels", "int A::**B::*", "const int A::*const *const B::*", "", 0},
    {"a pointer to a nested member pointer", "int A::*B::**", "const int A::*const B::*const *", "", 0},
    {"the outer class turned into a derived class while const is added", "int A::*B::*",
     "const int A::*const D::*", "", 0, false},
    {"const added below an outer member level that is not const", "int A::*B::*", "const int A::*B::*",
     "t.cpp(4):E0520144:A value of type \"int A::*B::*\" cannot be used to initialize an entity of type "
     "\"const int A::*B::*\"\n",
     2},
    {"const dropped at the inner level", "const int A::*B::*", "int A::*const B::*",
     "t.cpp(4):E0520144:A value of type \"const int A::*B::*\" cannot be used to initialize an entity of "
     "type \"int A::*const B::*\"\n",
     2},
    {"an inner member level of another class", "int A::*B::*", "const int B::*const B::*",
     "t.cpp(4):E0520144:A value of type \"int A::*B::*\" cannot be used to initialize an entity of type "
     "\"const int B::*const B::*\"\n",
     2},
    {"an outer member of a derived class turned into one of its base", "int A::*D::*",
     "const int A::*const B::*",
     "t.cpp(4):E0520144:A value of type \"int A::*D::*\" cannot be used to initialize an entity of type "
     "\"const int A::*const B::*\"\n",
     2},
    {"const added two levels down below a level that is not const", "int *A::*B::*", "const int *A::*const B::*",
     "t.cpp(4):E0520144:A value of type \"int *A::*B::*\" cannot be used to initialize an entity of type "
     "\"const int *A::*const B::*\"\n",
     2},
    {"const added below a middle member level that is not const", "int A::*B::*A::*",
     "const int A::*B::*const A::*",
     "t.cpp(4):E0520144:A value of type \"int A::*B::*A::*\" cannot be used to initialize an entity of "
     "type \"const int A::*B::*const A::*\"\n",
     2},
    {"const added below a pointer level that is not const", "int A::**B::*", "const int A::**const B::*",
     "t.cpp(4):E0520144:A value of type \"int A::**B::*\" cannot be used to initialize an entity of type "
     "\"const int A::**const B::*\"\n",
     2},
    {"const added below a nested member level that is not const, under a pointer", "int A::*B::**",
     "const int A::*B::*const *",
     "t.cpp(4):E0520144:A value of type \"int A::*B::**\" cannot be used to initialize an entity of type "
     "\"const int A::*B::*const *\"\n",
     2},
};

std::string nested_source(const a_nested_case &c) {
  // The first row gives "void g(int A::*B::* p) { const int A::*const B::* q = p; (void)q; }". The
  // initialisation of q is the one conversion tested; (void)q merely uses the variable.
  return std::string(nested_classes) + "void g(" + c.from + " p) { " + c.to + " q = p; (void)q; }\n";
}

TEST(CppMemberPointerQualification, NestedMemberPointersAreTakenOrRefusedWithTheirNumbers) {
  // The temporary string lives until the end of the full expression, so the pointer from c_str()
  // stays valid for the whole call.
  for (const a_nested_case &c : nested_cases)
    expect_cpp_snippet(c.what, nested_source(c).c_str(), c.expected, c.exit_code);
}

TEST(CppMemberPointerQualification, GppAcceptsAndRejectsTheSameNestedRows) {
  if (!gpp_installed())
    GTEST_SKIP() << "g++-12 is not installed";
  for (const a_nested_case &c : nested_cases)
    if (c.gpp_agrees)
      EXPECT_EQ(gpp_accepts(nested_source(c), "-pedantic-errors"), c.exit_code <= 1) << c.what;
}

// Calls, overload choice and deduction through a nested member pointer.
TEST(CppMemberPointerQualification, NestedMemberPointersInCallsOverloadsAndDeduction) {
  // The one argument p is converted in three ways: f takes it as a plain argument, h prefers the
  // added const to the conversion to bool, and k deduces T as int and C as B although p itself has
  // no const. Nothing is run here, so the overload chosen shows only in the program test below.
  expect_cpp_snippet("passed, chosen over bool and deduced",
                     "struct A { int x; };\nstruct B { int A::*pm; };\n"
                     "int f(const int A::*const B::*);\n"
                     "int h(const int A::*const B::*);\nint h(bool);\n"
                     "template <class T, class C> int k(const T A::*const C::*) { return 3; }\n"
                     "int g(int A::*B::*p) { return f(p) + h(p) + k(p); }\n",
                     "", 0);
  expect_cpp_snippet("refused where the outer member level is not const",
                     "struct A { int x; };\nstruct B { int A::*pm; };\nint f(const int A::*B::*);\n"
                     "template <class T, class C> int k(const T A::*C::*) { return 3; }\n"
                     "int g(int A::*B::*p) { return f(p) + k(p); }\n",
                     "t.cpp(5):E0520167:Argument of type \"int A::*B::*\" is incompatible with parameter of "
                     "type \"const int A::*B::*\"\n"
                     "t.cpp(5):E0520304:No instance of function template \"k\" matches the argument list\n"
                     "            Argument types are: (int A::*B::*)\n",
                     2);
}

// Member pointers read back through the converted pointers, the overload taken and the
// class and member type a template deduced.
const char *const member_pointer_qualification_program = R"(extern "C" int printf(const char *, ...);
struct A { int x; int y; };
struct B { char c; double d; };
int h(const int A::*const *) { return 1; }
int h(void *) { return 2; }
int sum(const A &a, const int A::*const *pms, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s = s * 10 + a.*pms[i];
  return s;
}
template <class T, class C> int size_of_member(const T C::*const *) { return sizeof(T) * 100 + sizeof(C); }
int main() {
  A a; a.x = 3; a.y = 4;
  int A::*arr[3] = { &A::y, &A::x, &A::y };
  int A::**pp = arr;
  const int A::*const *q = pp;
  double B::*bd[1] = { &B::d };
  printf("%d %d %d\n", sum(a, pp, 3), a.*q[1], h(pp));
  printf("%d %d\n", size_of_member(pp), size_of_member(bd));
  return 0;
}
)";

TEST(CppMemberPointerQualification, ConvertedMemberPointersRunAsGpp) {
  // sum builds its result digit by digit, so the order of the members shows: y, x, y with x 3 and
  // y 4 give 4, 43, 434. q[1] selects x, 3, and h gives 1 for the qualification conversion where
  // "void *" would give 2. size_of_member encodes both deduced types, sizeof(T) * 100 + sizeof(C),
  // so a wrong T or a class of another size changes the number.
  expect_cpp_program_runs_as_gpp(member_pointer_qualification_program, "", "bitcode route");
  // The same text goes through the second route as well, since a member pointer could be converted
  // correctly in one and wrongly in the other.
  expect_cpp_c_text_runs_as_gpp(member_pointer_qualification_program, "", "C-text route");
}

// A member that is itself a member pointer, selected through a converted "const int A::*const
// B::*", the overload that takes it and the classes a template deduced from it.
const char *const nested_member_pointer_program = R"(extern "C" int printf(const char *, ...);
struct A { int x; int y; };
struct B { int A::*pm; int A::*pn; char c; };
int read(const A &a, const B &b, const int A::*const B::*which) { return a.*(b.*which); }
int h(const int A::*const B::*) { return 1; }
int h(bool) { return 2; }
template <class T, class C> int size_of(const T A::*const C::*) { return sizeof(T) * 100 + sizeof(C); }
int main() {
  A a; a.x = 3; a.y = 4;
  B b; b.pm = &A::x; b.pn = &A::y; b.c = 0;
  int A::*B::*sel = &B::pn;
  const int A::*const B::*c = sel;
  printf("%d %d %d %d\n", read(a, b, sel), a.*(b.*c), h(sel), size_of(sel));
  sel = &B::pm;
  printf("%d %d\n", read(a, b, sel), c == &B::pn);
  return 0;
}
)";

TEST(CppMemberPointerQualification, NestedMemberPointersRunAsGpp) {
  // sel is &B::pn, so "b.*which" yields b.pn, which is &A::y, and read returns 4 through both
  // levels; h gives 1, not the 2 of bool. After "sel = &B::pm" the same call reaches b.pm, which
  // is &A::x, and returns 3. c still equals &B::pn, because it holds its own converted copy and
  // does not follow sel, so the last line is "3 1".
  expect_cpp_program_runs_as_gpp(nested_member_pointer_program, "", "bitcode route");
  expect_cpp_c_text_runs_as_gpp(nested_member_pointer_program, "", "C-text route");
}

} // namespace
