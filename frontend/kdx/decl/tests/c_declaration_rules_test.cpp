// C declaration rules through qkfront: each message with a unit that reports it and a twin
// that does not (whole standard error and exit code).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_c_rule_case {
  const char *what;
  // Switches, source, expected messages and exit code, in this order. The switches are those
  // special to the row; the test adds the common ones.
  a_message_case run;
};

// GoogleTest finds this overload by the argument's type, so it must stay in the same namespace as
// the struct. Without it a failing row would be shown as raw bytes instead of its description.
void PrintTo(const a_c_rule_case &c, std::ostream *os) { *os << c.what; }

// Empty on purpose: TEST_P and the instantiation below need a fixture type whose parameter is a
// row.
class ParameterListForms : public ::testing::TestWithParam<a_c_rule_case> {};

TEST_P(ParameterListForms, GiveTheirMessages) {
  // No language mode is given here, because the rows differ in it: --c89 and --old_c read the same
  // list "T, x" differently.
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m ");
}

const a_c_rule_case parameter_list_form_rows[] = {
    {"a type name among lone identifiers is refused in the identifier list",
     {"--c89", "typedef int T;\nint f(T,\n      x) int x; { return x; }\n",
      "t.c(2):E0520151:A typedef name may not be redeclared as a parameter\n", 2}},
    {"an identifier list on a declaration alone is refused too",
     {"--c89", "typedef int T;\nint f(T, x);\n",
      "t.c(2):E0520151:A typedef name may not be redeclared as a parameter\n"
      "t.c(2):E0520092:Identifier-list parameters may only be used in a function definition\n",
      2}},
    {"a type name after a plain identifier is refused at its own line",
     {"--c89", "typedef int T;\nint f(x,\n      T) int x; { return x; }\n",
      "t.c(3):E0520151:A typedef name may not be redeclared as a parameter\n", 2}},
    {"type names alone form a prototype",
     {"--c89", "typedef int T, U;\nint f(T, U);\nint g(T);\n", "", 0}},
    {"a type name followed by a declarator is a prototype",
     {"--c89", "typedef int T;\nint f(T x, int);\n", "", 0}},
    {"K&R C takes the type name as a parameter name",
     {"--old_c", "typedef int T;\nint f(T, x) int x; { return x; }\n", "", 0}},
    {"microsoft_bugs takes the type name as a parameter name",
     {"--c89 --microsoft_bugs", "typedef int T;\nint f(T, x);\n", "", 0}},
    {"a C list of an ellipsis alone has no type specifier",
     {"--c89", "int f(\n...);\n", "t.c(2):E0520079:Expected a type specifier\n", 2}},
    {"an ellipsis after a parameter is accepted in C",
     {"--c89", "int f(int, ...);\n", "", 0}},
    {"K&R C refuses an ellipsis in the identifier list",
     {"--old_c", "int f(...);\n", "t.c(1):E0520819:\"...\" is not allowed\n", 2}},
};

// Registers one test per row. Rows added to the table are picked up without a change here.
INSTANTIATE_TEST_SUITE_P(C, ParameterListForms, ::testing::ValuesIn(parameter_list_form_rows));

// A plain test that reuses the fixture's name. It is listed under ParameterListForms and the rows
// under C/ParameterListForms, so a filter has to match both to run the whole group.
TEST(ParameterListForms, CppTakesAnEllipsisAlone) {
  expect_cpp_snippet("an ellipsis alone in C++", "int f(...);\n", "", 0);
}

class PragmaAfterDefinition : public ::testing::TestWithParam<a_c_rule_case> {};

TEST_P(PragmaAfterDefinition, IsRefusedWhereTheRoutineIsSeen) {
  // Unlike the other two groups this one passes --remarks, as two rows expect messages of the
  // lowest level, marked M, which leave the exit code at 0.
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m --remarks ");
}

const a_c_rule_case pragma_after_definition_rows[] = {
    {"a pragma after the definition that no declaration follows is 3007 at the pragma",
     {"", "void f(void) {}\n#pragma inline f\nvoid g(void) { f(); }\n",
      "t.c(2):E0523007:Pragma may not be specified after definition\n", 2}},
    {"a declaration after the pragma reports it there",
     {"", "void f(void) {}\n#pragma inline f\nvoid f(void);\n",
      "t.c(3):E0523007:Pragma may not be specified after definition\n", 2}},
    {"a pragma between the declaration and the definition applies",
     {"", "void f(void);\n#pragma inline f\nvoid f(void) {}\n", "", 0}},
    {"a pragma naming a function never declared has no effect",
     {"", "#pragma inline h\nvoid f(void) {}\n", "t.c(1):M0523009:This pragma has no effect\n", 0}},
    {"a pragma naming a variable is no routine's",
     {"", "int v;\n#pragma inline v\n", "t.c(2):M0523009:This pragma has no effect\n", 0}},
};

INSTANTIATE_TEST_SUITE_P(C, PragmaAfterDefinition, ::testing::ValuesIn(pragma_after_definition_rows));

class TaggedAnonymousMembers : public ::testing::TestWithParam<a_c_rule_case> {};

TEST_P(TaggedAnonymousMembers, PromoteTheirFields) {
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m ");
}

// The first row proves membership by size: with T's field counted, S2 is two ints and the array
// bound is 1, otherwise the bound would be -1 and the row would fail with an error. It also shows
// that the tag T remains usable outside S2. Under --strict a struct that is merely declared, or a
// member that has a name, stays silent, so error 619 is tied to the unnamed field itself.
const a_c_rule_case tagged_anonymous_member_rows[] = {
    {"a tagged struct defined without a declarator gives the enclosing struct its fields",
     {"", "struct S2 { int q; struct T { int x; }; };\n"
          "int size_ok[sizeof(struct S2) == 2 * sizeof(int) ? 1 : -1];\n"
          "int g(struct S2 *p) { struct T t; t.x = 1; return p->x + t.x; }\n",
      "", 0}},
    {"as the only member it is a member",
     {"", "struct S2 { struct T { int x; }; };\nint g(struct S2 *p) { return p->x; }\n", "", 0}},
    {"a struct that a typedef names is an anonymous member",
     {"", "typedef struct A { int x; } T;\nstruct S { int y; T; };\n"
          "int g(struct S *p) { return p->x + p->y; }\n",
      "", 0}},
    {"a tagged union defined without a declarator is one too",
     {"", "struct S { int q; union U { int x; char c; }; };\n"
          "int g(struct S *p) { return p->x + p->c; }\n",
      "", 0}},
    {"a promoted field named like a member is refused",
     {"", "struct S { int x;\n  struct T { int x; }; };\n",
      "t.c(2):E0520101:\"x\" has already been declared in the current scope\n", 2}},
    {"strict mode reports a tagged anonymous member",
     {"--strict", "struct S2 { int q;\n  struct T { int x; }; };\n",
      "t.c(2):E0520619:Nonstandard unnamed field\n", 2}},
    {"strict warnings report it as a warning",
     {"--strict_warnings", "struct S2 { int q; struct { int x; }; };\n",
      "t.c(1):W0520619:Nonstandard unnamed field\n", 1}},
    {"a struct declared but not defined in the body is no member",
     {"--strict", "struct S2 { int q; struct T; };\n", "", 0}},
    {"a named member of a struct type is a plain field",
     {"--strict", "struct S2 { int q; struct T { int x; } t; };\n"
                  "int g(struct S2 *p) { return p->t.x; }\n",
      "", 0}},
};

INSTANTIATE_TEST_SUITE_P(C, TaggedAnonymousMembers, ::testing::ValuesIn(tagged_anonymous_member_rows));

TEST(TaggedAnonymousMembers, CppStrictModeReportsAnUnnamedStructNotAnUnnamedUnion) {
  // Standard C++ has anonymous unions but no anonymous structs, which is why strict mode treats
  // the two differently.
  expect_cpp_snippet("unnamed struct", "struct S { int q;\n  struct { int x; }; };\nint g(S *p) { return p->x; }\n",
                     "t.cpp(2):E0520620:Nonstandard unnamed member\n", 2, "--strict");
  expect_cpp_snippet("unnamed union", "struct S { int q; union { int x; }; };\nint g(S *p) { return p->x; }\n",
                     "", 0, "--strict");
  // The same struct as in the first call but without --strict, which shows that the message comes
  // from the switch and that x is still reached through p.
  expect_cpp_snippet("unnamed struct without strict",
                     "struct S { int q; struct { int x; }; };\nint g(S *p) { return p->x; }\n", "", 0);
}

} // namespace
