// What the families refuse in declarations: the GKP family's const objects, initialized
// variables, bit fields, old-style definitions and unroll pragmas, and near or far members.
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
    {"GkpConstCharArray", gkp,
     {"", "extern const char ca[2];\n",
      "t.c(1):E0523115:Const qualifier is not allowed for the type of other than 4-bytes\n", 2}},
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

} // namespace
