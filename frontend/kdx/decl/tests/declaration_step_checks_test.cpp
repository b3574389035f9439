// Checks of the declaration steps: named address spaces where no object may live in one
// (1321 automatic variables, 1324 fields, 1355 return types), the alignment of a typedef's
// "__declspec(align(n))" (1286 when it would lower it), the Microsoft modifiers of fields
// (914, 1366, 860, 1378), a struct body that ends its file without ";" (1644), the old J9
// syntax's "__evenaccess" (3002), and what may follow a member function's parameters in C++
// (3020 near or far on N22D; "abstract", "override" and "sealed": 1452, 1534), the definition
// of a dllimport static data member (1391), other dll attributes on a qualified redeclaration
// (1653), the VT family's one entry routine (3050) and a
// for-initializer's variable hiding another in Microsoft mode (1195, 1196), a redeclaration of
// a function that a friend declaration first gave default arguments (1430), operator new and
// delete in a namespace or static (732, 733, 984), exception specifications that old
// Microsoft versions ignore (866) or embedded C++ refuses (876).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct a_step_check_case {
  const char *name;
  const char *words; // the front end's words before the case's source
  a_message_case c;
};

class CDeclarationStepChecks : public ::testing::TestWithParam<a_step_check_case> {};

TEST_P(CDeclarationStepChecks, ReportWhatTheStepRefuses) { expect_messages(GetParam().c, GetParam().words); }

const char *const address_spaces = "-m --cpu=qk500 --named_address_spaces ";
const char *const microsoft_j9 = "-m --cpu=j9sxa:28 ";

const a_step_check_case step_check_cases[] = {
    {"AddressSpaceOfStaticStorageIsAccepted", address_spaces,
     {"", "__X int g;\n__Y int *p;\nint f(void) { static __X int s; __X int *q = &s; return *q + g; }\n", "",
      0}},
    {"AutomaticVariableInAddressSpace", address_spaces,
     {"", "int f(void) { __X int a = 1; return a; }\n",
      "t.c(1):E0521321:Variable with automatic storage duration cannot be stored in a named address space\n",
      2}},
    {"FieldInAddressSpace", address_spaces,
     {"", "struct S { __X int m; int n; };\n",
      "t.c(1):E0521324:Field type cannot be qualified with named address space\n", 2}},
    {"ReturnTypeInAddressSpace", address_spaces,
     {"", "__X int g(void);\n__X int *h(void);\n",
      "t.c(1):E0521355:A function return type cannot be qualified with a named address space\n", 2}},
    // A typedef's alignment may be raised, never lowered.
    {"TypedefAlignmentRaised", microsoft_j9,
     {"", "typedef __declspec(align(2)) char C2;\nstruct P { char c; C2 x; };\n"
          "int a[sizeof(struct P) == 4 ? 1 : -1];\n",
      "", 0}},
    {"TypedefAlignmentReduced", microsoft_j9,
     {"", "typedef __declspec(align(1)) int T1;\n", "t.c(1):W0521286:Reduction in alignment ignored\n", 1}},
    // The Microsoft modifiers a field may not take.
    {"FieldWithoutModifiers", microsoft_j9, {"", "struct S { int a; char b; };\n", "", 0}},
    {"FieldWithDllimport", microsoft_j9,
     {"", "struct S { __declspec(dllimport) int a; };\n",
      "t.c(1):E0521366:__declspec modifiers not valid for this declaration\n", 2}},
    {"FieldWithNoinline", microsoft_j9,
     {"", "struct S { __declspec(noinline) int a; };\n", "t.c(1):W0520860:__declspec attributes ignored\n", 1}},
    {"FieldWithThread", microsoft_j9,
     {"", "struct S { __declspec(thread) int a; };\n",
      "t.c(1):E0521378:Only static and extern variables can use thread-local storage\n", 2}},
    {"FieldWithAllocate", microsoft_j9,
     {"", "struct S { __declspec(allocate(\"x\")) int a; };\n",
      "t.c(1):E0520914:__declspec(allocate) is not allowed on this declaration\n", 2}},
    // The J9 compiler's old syntax: "__evenaccess" on int types only, never after "*".
    {"OldJ9cEvenaccessOnInt", "-m --cpu=j9sxa:28 --old_j9c ",
     {"", "__evenaccess int w;\nvolatile __evenaccess unsigned int u;\n", "", 0}},
    {"OldJ9cEvenaccessOnChar", "-m --cpu=j9sxa:28 --old_j9c ",
     {"", "__evenaccess char v;\nint f(__evenaccess char c);\n",
      "t.c(1):E0523002:__evenaccess qualifier is applied to only integer type\n"
      "t.c(2):E0523002:__evenaccess qualifier is applied to only integer type\n",
      2}},
    {"OldJ9cEvenaccessAfterStar", "-m --cpu=j9sxa:28 --old_j9c ",
     {"", "int * __evenaccess p;\n", "t.c(1):E0523002:__evenaccess qualifier is applied to only integer type\n",
      2}},
    {"VtOneEntryRoutine", "-m --cpu=vt600 ",
     {"", "#pragma entry start\nvoid start(void);\nvoid start(void) { }\n", "", 0}},
    {"VtSecondEntryRoutine", "-m --cpu=vt600 ",
     {"", "#pragma entry start\nvoid start(void);\n#pragma entry other\nvoid other(void);\n",
      "t.c(4):E0523050:Multiple #pragma entry declaration\n", 2}},
    {"EvenaccessOnCharInCurrentSyntax", microsoft_j9,
     {"", "__evenaccess char v;\nint * __evenaccess p;\n", "", 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, CDeclarationStepChecks, ::testing::ValuesIn(step_check_cases),
                         [](const ::testing::TestParamInfo<a_step_check_case> &info) {
                           return std::string(info.param.name);
                         });

// The ";" after a struct body in a header may follow in the including file only with 1644.
TEST(StructBodyAtEndOfFile, IsReportedWhenTheNextTokenIsInAnotherFile) {
  const struct {
    const char *header;
    const char *expected;
    int exit_code;
  } cases[] = {
      {"struct H { int x; }\n",
       "h.h(1):W0521644:Definition at end of file not followed by a semicolon or a declarator\n", 1},
      {"struct H { int x; };\n", "", 0},
      {"struct H { int x; }\nh;\n", "", 0},
  };
  for (const auto &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("h.h"), c.header);
    write_file_text(dir.file("t.c"), "#include \"h.h\"\n;\nstruct G { int y; }\n;\n");
    a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 t.c");
    EXPECT_EQ(run.err, c.expected) << c.header;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.header;
  }
}

struct a_member_suffix_case {
  const char *name;
  const char *options;
  const char *source;
  const char *expected;
  int exit_code;
};

class CppDeclarationStepChecks : public ::testing::TestWithParam<a_member_suffix_case> {};

TEST_P(CppDeclarationStepChecks, ReportWhatTheStepRefuses) {
  const a_member_suffix_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  a_front_end_run run = run_front_end(dir, std::string(c.options) + " -n t.cpp");
  EXPECT_EQ(run.err, c.expected) << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
}

const a_member_suffix_case member_suffix_cases[] = {
    {"N22dConstMember", "--cpu=n22d", "struct S { void g() const; };\n", "", 0},
    {"N22dFarMember", "--cpu=n22d", "struct S { void f() _far; };\n",
     "t.cpp(1):E0523020:Can not specify near or far for member function\n", 2},
    {"ModifiersAccepted", "--cpu=j9sxa:28 --microsoft_version=1400",
     "struct B { virtual void h(); };\n"
     "struct S : B { virtual void f() sealed; virtual void g() abstract; virtual void h() override sealed; };\n",
     "",
     0},
    {"AbstractAndSealed", "--cpu=j9sxa:28 --microsoft_version=1400",
     "struct S { virtual void f() abstract sealed; };\n",
     "t.cpp(1):E0521452:A member function cannot have both the \"abstract\" and \"sealed\" modifiers\n", 2},
    {"ModifierTwice", "--cpu=j9sxa:28 --microsoft_version=1400",
     "struct B { virtual void g(); };\nstruct S : B { virtual void g() override override; };\n",
     "t.cpp(2):E0521534:Duplicate function modifier\n",
     2},
    {"DllimportMemberDefined", "--cpu=j9sxa:28",
     "struct A { __declspec(dllimport) static int x; static int y; };\nint A::x = 1;\nint A::y = 2;\n"
     "struct __declspec(dllimport) B { static int z; };\nint B::z;\n",
     "t.cpp(2):E0521391:Cannot define dllimport entity\nt.cpp(5):E0521391:Cannot define dllimport entity\n", 2},
    {"DllAttributeOnQualifiedRedeclaration", "--cpu=j9sxa:28",
     "namespace N { __declspec(dllimport) void f(); void g(); void h(); }\n"
     "__declspec(dllexport) void N::f() { }\nvoid N::g() { }\n__declspec(dllimport) void N::h();\n",
     "t.cpp(2):W0521653:Dllimport/dllexport is ignored on redeclaration using a qualified name\n"
     "t.cpp(4):W0521653:Dllimport/dllexport is ignored on redeclaration using a qualified name\n",
     1},
    {"SameDllAttributeOnQualifiedRedeclaration", "--cpu=j9sxa:28",
     "namespace N { __declspec(dllimport) void f(); }\n__declspec(dllimport) void N::f();\n", "", 0},
    {"DllexportMemberDefined", "--cpu=j9sxa:28",
     "struct A { __declspec(dllexport) static int x; };\nint A::x = 1;\n", "", 0},
    // Microsoft mode from version 1300: a for-initializer's variable hides one around the loop.
    {"ForInitializerHidesOuterVariable", "--cpu=j9sxa:28 --microsoft_version=1300",
     "int f() {\n  int i = 3;\n  for (int i = 0; i < 2; ++i) { }\n  for (int j = 0; j < 2; ++j) { }\n  return i;\n}\n",
     "t.cpp(3):W0521195:Declaration in for-initializer hides a declaration in the surrounding scope\n"
     "            The hidden declaration is at line 2\n",
     1},
    {"ForInitializerBeforeVersion1300", "--cpu=j9sxa:28 --microsoft_version=1200",
     "int f() {\n  int i = 3;\n  for (int i = 0; i < 2; ++i) { }\n  return i;\n}\n", "", 0},
    // Default arguments given first on a friend: nonstandard to redeclare under strict.
    {"FriendDefaultsRedeclaredStrict", "--cpu=qk500 --strict",
     "struct A { friend void f(int = 1); };\nvoid f(int);\nvoid g(int);\nstruct B { friend void g(int); };\n",
     "t.cpp(2):E0521430:Redeclaration of a function first declared as a friend with default arguments is "
     "nonstandard\n",
     2},
    {"FriendDefaultsRedeclared", "--cpu=qk500", "struct A { friend void f(int = 1); };\nvoid f(int);\n", "", 0},
    // Allocation and deallocation functions belong to the global scope, with external linkage.
    {"OperatorNewAndDeleteGlobal", "--cpu=qk500",
     "typedef unsigned long size_t;\nvoid *operator new(size_t n);\nvoid operator delete(void *p);\n", "", 0},
    {"OperatorNewAndDeleteInNamespace", "--cpu=qk500",
     "typedef unsigned long size_t;\nnamespace N { void *operator new(size_t); void operator delete(void *); }\n",
     "t.cpp(2):E0520732:Allocation operator may not be declared in a namespace\n"
     "t.cpp(2):E0520733:Deallocation operator may not be declared in a namespace\n",
     2},
    {"OperatorNewInNamespaceMicrosoft", "--cpu=qk500 --microsoft",
     "typedef unsigned long size_t;\nnamespace N { void *operator new(size_t); }\n",
     "t.cpp(2):W0520732:Allocation operator may not be declared in a namespace\n", 1},
    {"StaticOperatorNew", "--cpu=qk500",
     "typedef unsigned long size_t;\nstatic void *operator new(size_t n);\n",
     "t.cpp(2):W0520984:Operator new and operator delete cannot be given internal linkage\n", 1},
    // An exception specification that old Microsoft versions ignore, or embedded C++ refuses.
    {"ExceptionSpecificationIgnoredBefore1300", "--cpu=qk500 --microsoft --microsoft_bugs --microsoft_version=1200 --remarks",
     "void f() throw();\nvoid g();\n", "t.cpp(1):M0520866:Exception specification ignored\n", 0},
    {"ExceptionSpecificationFrom1300", "--cpu=qk500 --microsoft --microsoft_bugs --microsoft_version=1300 --remarks",
     "void f() throw();\n", "", 0},
    {"ExceptionSpecificationInEmbeddedCpp", "--cpu=qk500 --embedded_c++", "void f() throw();\n",
     "t.cpp(1):E0520876:Embedded C++ does not support exception handling\n", 2},
    {"ModifiersBeforeVersion1400", "--cpu=j9sxa:28 --microsoft_version=1310",
     "struct S { virtual void g() sealed; };\n", "t.cpp(1):E0520065:Expected a \";\"\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Table, CppDeclarationStepChecks, ::testing::ValuesIn(member_suffix_cases),
                         [](const ::testing::TestParamInfo<a_member_suffix_case> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
