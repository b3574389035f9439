// What the families refuse in declarations: the GKP family's const objects, initialized
// variables, bit fields, old-style definitions and unroll pragmas, near or far members and
// references; the calling conventions of the J9 and VT families in declarators.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_family_case {
  const char *name;
  const char *family; // the front end's words before the case's source
  a_message_case c;
};

class FamilyDeclarationRules : public ::testing::TestWithParam<a_family_case> {};

TEST_P(FamilyDeclarationRules, ReportWhatTheFamilyRefuses) {
  expect_messages(GetParam().c, GetParam().family);
}

const char *const gkp = "-m --cpu=gkp-y7b ";

const a_family_case family_cases[] = {
    // Const objects of static storage: 4-byte scalars and pointers only.
    {"GkpConstShort", gkp,
     {"", "const short cs = 1;\n",
      "t.c(1):E0523115:Const qualifier is not allowed for the type of other than 4-bytes\n", 2}},
    {"GkpConstExternChar", gkp,
     {"", "extern const char cc;\n",
      "t.c(1):E0523115:Const qualifier is not allowed for the type of other than 4-bytes\n", 2}},
    {"GkpConstArraysAreAccepted", gkp,
     {"", "const char ca[2] = {1, 2};\nconst short cs[3] = {1, 2, 3};\n", "", 0}},
    {"GkpConstFourBytes", gkp,
     {"", "const int ci = 1;\nconst float cf = 1.0f;\nconst char *const cp = 0;\n", "", 0}},
    {"GkpConstStruct", gkp,
     {"", "struct S { int a; };\nconst struct S s = {1};\n",
      "t.c(2):E0523106:Const qualifier is not allowed for global aggregate or union.\n", 2}},
    {"GkpConstAutomaticIsAccepted", gkp,
     {"", "int f(void) { const short a = 1; return a; }\n", "", 0}},
    // Only const objects of static storage take an initializer.
    {"GkpInitializedGlobal", gkp,
     {"", "int g = 4;\n",
      "t.c(1):E0523107:Initializer for non-const variable with static storage duration is not "
      "allowed\n",
      2}},
    {"GkpInitializedLocalStatic", gkp,
     {"", "int f(void) { static int s = 1; return s; }\n",
      "t.c(1):E0523107:Initializer for non-const variable with static storage duration is not "
      "allowed\n",
      2}},
    {"GkpInitializedAutomaticIsAccepted", gkp,
     {"", "int g;\nint f(void) { int a = 1; return a + g; }\n", "", 0}},
    // No bit fields: once per member declaration.
    {"GkpBitFields", gkp,
     {"", "struct B { int x; int y : 2, z : 3; unsigned w : 1; };\n",
      "t.c(1):E0523092:A bit field is not allowed\n"
      "t.c(1):E0523092:A bit field is not allowed\n",
      2}},
    {"GkpPlainMembersAreAccepted", gkp, {"", "struct B { int x; char y; };\n", "", 0}},
    {"BitFieldsElsewhereAreAccepted", "-m --cpu=qk500 ",
     {"", "struct B { int y : 2; };\n", "", 0}},
    // No old-style definitions with parameters.
    {"GkpOldStyleDefinition", gkp,
     {"", "int f(a) int a; { return a; }\n",
      "t.c(1):E0523101:Old-style parameter list is not allowed\n", 2}},
    {"GkpEmptyListDefinitionIsAccepted", gkp, {"", "int f() { return 0; }\n", "", 0}},
    // Near and far are no member qualifiers: ZM16 drops them with a warning.
    {"Zm16NearMember", "-m --cpu=zm16_s1 ",
     {"", "struct S { __near int x; int y; };\nint n = sizeof(struct S);\n",
      "t.c(1):W0523018:A member qualified with near or far is declared\n", 1}},
    {"N22dNearMember", "-m --cpu=n22d ",
     {"", "struct S { _near int x; int y; };\n",
      "t.c(1):E0523018:A member qualified with near or far is declared\n", 2}},
    {"Zm16PointerToFarMemberIsAccepted", "-m --cpu=zm16_s1 ",
     {"", "struct S { __far int *p; };\n", "", 0}},
    // GKP unroll: the last of two before a loop applies; before a declaration it is misplaced.
    {"GkpTwoUnrollsBeforeOneLoop", gkp,
     {"", "void f(int *a) {\n  int i;\n#pragma unroll 2\n#pragma unroll 4\n"
          "  for (i = 0; i < 8; i++) a[i] = 0;\n}\n",
      "t.c(3):W0520609:This kind of pragma may not be used here\n", 1}},
    {"GkpOneUnrollBeforeLoopIsAccepted", gkp,
     {"", "void f(int *a) {\n  int i;\n#pragma unroll 4\n"
          "  for (i = 0; i < 8; i++) a[i] = 0;\n}\n",
      "", 0}},
    {"GkpUnrollBeforeDeclaration", gkp,
     {"", "#pragma unroll 2\nint x;\n", "t.c(1):W0520609:This kind of pragma may not be used here\n",
      1}},
};

INSTANTIATE_TEST_SUITE_P(Table, FamilyDeclarationRules, ::testing::ValuesIn(family_cases),
                         [](const ::testing::TestParamInfo<a_family_case> &info) {
                           return std::string(info.param.name);
                         });

class CallingConventions : public ::testing::TestWithParam<a_family_case> {};

TEST_P(CallingConventions, ReachOnlyFunctionTypes) { expect_messages(GetParam().c, GetParam().family); }

const char *const j9 = "-m --cpu=j9sxa:28 ";

const a_family_case convention_cases[] = {
    {"OnFunction", j9,
     {"", "int __regparam2 f(int a, int b);\nint __regparam3 g(int a, int b, int c) { return a; }\n",
      "", 0}},
    {"OnPointedToFunction", j9,
     {"", "int (__regparam2 *fp)(int);\nint (__regparam2 g)(int);\n"
          "int n = sizeof(int (__regparam3 *)(int));\n",
      "", 0}},
    {"ThroughTypedefName", j9,
     {"", "typedef int F(int);\nF __regparam2 *p;\nF *q;\n", "", 0}},
    {"OnObject", j9,
     {"", "int __regparam3 x;\n", "t.c(1):E0523010:__regparam3 must be qualified for function type\n",
      2}},
    // After the last "*" of a nested declarator it goes out to the function part.
    {"AfterPointerOfNestedDeclarator", j9, {"", "int (* __regparam2 fp)(int);\n", "", 0}},
    {"AfterPointerToObject", j9,
     {"", "int * __regparam2 p;\n",
      "t.c(1):E0523010:__regparam2 must be qualified for function type\n", 2}},
    {"Repeated", j9,
     {"", "int (__regparam2 __regparam2 *fp)(int);\n",
      "t.c(1):W0520748:Calling convention specified more than once\n", 1}},
    {"Conflicting", j9,
     {"", "int (__regparam2 __regparam3 *fp)(int);\n",
      "t.c(1):E0520647:Conflicting calling convention modifiers\n", 2}},
    {"BeforeNestedDeclarator", j9,
     {"", "int (* __regparam2 (h))(int);\n",
      "t.c(1):E0520651:A calling convention may not be followed by a nested declarator\n", 2}},
    {"ThroughQualifiedTypedef", j9,
     {"", "typedef int F(int);\ntypedef const F CF;\nCF __regparam2 *p;\n",
      "t.c(3):E0520646:A calling convention modifier may not be specified here\n", 2}},
    // VT reads them in declarators and keeps nothing.
    {"VtKeepsNothing", "-m --cpu=vt600 ",
     {"", "int __regparam3 x;\nint (__regparam2 __regparam3 *fp)(int);\n", "", 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, CallingConventions, ::testing::ValuesIn(convention_cases),
                         [](const ::testing::TestParamInfo<a_family_case> &info) {
                           return std::string(info.param.name);
                         });

// N22D: a reference is never near or far.
TEST(NearFarReferences, AreRefusedOnN22d) {
  expect_cpp_snippet("near reference", "int x;\nint & _near r = x;\nint & s = x;\n",
                     "t.cpp(2):E0523019:Near or far specifier on a reference type is not allowed\n",
                     2, "--cpu=n22d");
}

} // namespace
