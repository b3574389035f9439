// Members as a user sees them: bit fields of enumeration types and members of anonymous
// structs and unions, through the messages and exit code of qkfront on small units.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_member_message_case {
  const char *name;
  a_message_case run;
};

const a_member_message_case member_message_cases[] = {
    // An enumeration bit field is signed when an enumerator is negative or the field is
    // wider than the values need; 229 when it cannot hold every enumerator.
    {"EnumBitFieldWidths",
     {"",
      "enum E { A = -1, B, C };\nenum F { X, Y, Z, W };\n"
      "struct S { enum E a : 1; enum E b : 2; enum F f : 2; enum F g : 3; enum F h : 1; };\n",
      "t.c(3):W0520229:Bit field cannot contain all values of the enumerated type\n"
      "t.c(3):W0520229:Bit field cannot contain all values of the enumerated type\n",
      1}},
    // Members of anonymous members are selected through them, by "." and "->", read and
    // written, nested, and on struct values.
    {"AnonymousMemberAccess",
     {"",
      "struct S { int a; union { int b; float f; }; } s;\n"
      "struct T { int x; struct { int y; union { int z; char w; }; }; };\n"
      "struct S get(void);\n"
      "int f(struct T *p) { s.b = 1; p->z += 2; p->w = 'c'; s.f = 1.5f;\n"
      "  return s.b + p->y + get().b + (int)sizeof(s.f); }\n",
      "", 0}},
    // A union defined again inside its own body, in the recovery from broken definitions,
    // is 247 and does not hold itself (the checks of its members recursed without end).
    {"UnionThatHoldsItselfAfterErrors",
     {"", "union{{};union u{{};union u{",
      "t.c(1):E0520169:Expected a declaration\n"
      "t.c(1):E0520169:Expected a declaration\n"
      "t.c(1):E0520247:Union \"u\" has already been defined\n"
      "t.c(1):E0520169:Expected a declaration\n"
      "t.c(1):E0520067:Expected a \"}\"\n"
      "t.c(1):E0520040:Expected an identifier\n"
      "t.c(1):E0520065:Expected a \";\"\n"
      "t.c(1):W0520618:Struct or union declares no named members\n"
      "t.c(1):E0520067:Expected a \"}\"\n"
      "t.c(1):E0520040:Expected an identifier\n"
      "t.c(1):E0520065:Expected a \";\"\n"
      "t.c(1):W0520618:Struct or union declares no named members\n"
      "t.c(1):E0520067:Expected a \"}\"\n"
      "t.c(1):E0520040:Expected an identifier\n"
      "t.c(1):E0520065:Expected a \";\"\n",
      2}},
    {"AnonymousMemberUnknownName",
     {"", "struct S { int a; union { int b; }; } s;\nint f(void) { return s.c; }\n",
      "t.c(2):E0520136:Struct \"S\" has no field \"c\"\n", 2}},
};

class MemberMessages : public ::testing::TestWithParam<a_member_message_case> {};

TEST_P(MemberMessages, FrontEndGivesTheLinesAndExitCode) {
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m ");
}

INSTANTIATE_TEST_SUITE_P(Cases, MemberMessages, ::testing::ValuesIn(member_message_cases),
                         [](const ::testing::TestParamInfo<a_member_message_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
