// Microsoft declaration modifiers (__declspec lists, __inline, __forceinline, __w64, class
// heads, __interface): their messages and exit codes, and that outside Microsoft mode the
// words are plain names.
#include <gtest/gtest.h>

#include <cctype>

#include "error.h"
#include "fe_run.h"

namespace {

// Holds one run of the front end on a small source, with the exact stderr text and exit code it
// must give. Four tables of such rows feed a single parameterized test, which writes the source to
// a scratch folder, runs the front end and compares both results. Separate tests cover what a row
// cannot hold: messages whose wording is fetched from the catalogue through
// ms_modifier_report_text, and the C text written for a unit, which is searched for the modifiers
// it kept.
struct a_ms_modifier_case {
  // Has to be unique within its table after ms_modifier_case_name has replaced blanks and
  // punctuation. The same name in two tables would do no harm, since each table has its own
  // prefix.
  const char *name;
  // The rows for t.c pass -m, those for t.cpp do not. A version matters where behaviour changes
  // with it: __declspec(restrict) is unknown with the default version and known with
  // --microsoft_version=1400.
  const char *options; // the default family keeps Microsoft mode on
  // The messages start with this name, so it has to agree with them when a row is changed.
  const char *file;
  // Messages quote line numbers, and a line ends at \n, not where the literal is broken in this
  // table. A declaration put in front of others shifts the numbers expected for those behind it.
  const char *source;
  const char *messages; // stderr, exactly
  // 0 goes with an empty message text, 1 with warnings only, and 2 with at least one error,
  // however many warnings stand beside it.
  int exit_code;
};

// Many rows put an accepted form beside a refused one, so both sides of a rule are held: t1 = 1
// passes and t2 = f() does not for thread variables, and selectany passes only on the initialised,
// non-static ok. DLL attributes given twice in one declaration keep dllimport, whereas a dllexport
// redeclaration after a dllimport one wins. Adding a DLL attribute to an earlier plain declaration
// costs a function one error and a variable two. A plain redeclaration of a dllimport function
// becomes dllexport with the default version and drops the attribute with 1400.
const a_ms_modifier_case ms_modifier_cases[] = {
    {"accepted modifiers of variables and functions", "-m", "t.c",
     "__declspec(dllexport) int x;\n__declspec(thread) int t;\n__declspec(align(2)) int a2;\n"
     "__declspec(selectany) int s = 1;\n__declspec(allocate(\"SEG\")) int seg;\n"
     "__declspec(noinline) int g(void) { return 2; }\n__forceinline int f(void) { return 1; }\n"
     "__declspec(dllimport) int imported(void);\nint __w64 i64;\nlong __w64 l64;\n"
     "",
     "", 0},
    {"dllimport then dllexport is an invalid combination and keeps dllimport", "-m", "t.c",
     "__declspec(dllimport) __declspec(dllexport) int y;\n",
     "t.c(1):W0520729:Invalid combination of DLL attributes\n", 1},
    {"an alignment that is no pack alignment of the target", "-m", "t.c",
     "__declspec(align(3)) int z;\n__declspec(align) int n;\n",
     "t.c(1):E0521260:Invalid alignment specifier value\n"
     "t.c(2):E0520125:Expected a \"(\"\n",
     2},
    {"an unknown name is a warning and its arguments are skipped", "-m", "t.c",
     "__declspec(frobnicate(1, (2))) int w;\n",
     "t.c(1):W0520645:\"frobnicate\" is an unrecognized __declspec attribute\n", 1},
    {"routine modifiers are refused on variables", "-m", "t.c",
     "__declspec(naked) int nk;\n__declspec(noreturn) int nr;\n",
     "t.c(1):E0520655:The modifier \"naked\" is not allowed on this declaration\n"
     "t.c(2):E0520655:The modifier \"noreturn\" is not allowed on this declaration\n",
     2},
    {"thread and allocate need a static variable", "-m", "t.c",
     "void h(void) { __declspec(thread) int lt = 0; __declspec(allocate(\"S\")) int la = lt;"
     " (void)la; }\n",
     "t.c(1):E0521378:Only static and extern variables can use thread-local storage\n"
     "t.c(1):E0520914:__declspec(allocate) is not allowed on this declaration\n",
     2},
    {"a thread variable cannot be a dll one", "-m", "t.c",
     "__declspec(thread) __declspec(dllexport) int td;\n",
     "t.c(1):E0521354:A thread-local variable cannot be declared with \"dllimport\" or "
     "\"dllexport\"\n",
     2},
    {"allocate on a function and a segment given twice", "-m", "t.c",
     "__declspec(allocate(\"A\")) void fa(void);\n"
     "__declspec(allocate(\"A\")) extern __declspec(allocate(\"B\")) int twice;\n"
     "__declspec(allocate(1)) int bad;\n",
     "t.c(1):E0520914:__declspec(allocate) is not allowed on this declaration\n"
     "t.c(2):E0520915:A segment name has already been specified\n"
     "t.c(3):E0520913:Missing or invalid segment name in __declspec(allocate(\"...\"))\n",
     2},
    {"modifiers without a declaration", "-m", "t.c", "__declspec(dllexport);\n",
     "t.c(1):W0521567:__declspec ignored (no variable or function declared)\n"
     "t.c(1):W0520064:Declaration does not declare anything\n",
     1},
    {"modifiers on a parameter", "-m", "t.c", "void f(__declspec(dllexport) int p);\n",
     "t.c(1):W0520085:Invalid storage class for a parameter\n", 1},
    {"__w64 only on int, long and pointer types", "-m", "t.c", "char __w64 c;\n",
     "t.c(1):E0521256:__w64 can only be specified on int, long, and pointer types\n", 2},
    {"restrict and noalias from version 1400", "-m --microsoft_version=1400", "t.c",
     "__declspec(restrict) int *rp(void);\n__declspec(restrict) int ri(void);\n"
     "__declspec(noalias) int v;\n",
     "t.c(2):E0521602:__declspec(restrict) requires a function returning a pointer type\n"
     "t.c(3):E0520655:The modifier \"noalias\" is not allowed on this declaration\n",
     2},
    {"restrict before version 1400 is unknown", "-m", "t.c",
     "__declspec(restrict) int *rp(void);\n",
     "t.c(1):W0520645:\"restrict\" is an unrecognized __declspec attribute\n", 1},
    {"uuid belongs to a class head", "", "t.cpp",
     "__declspec(uuid(\"{12345678-1234-1234-1234-123456789ABC}\")) int u1;\n",
     "t.cpp(1):W0520655:The modifier \"uuid\" is not allowed on this declaration\n", 1},
    {"dllimport and dllexport need external linkage", "-m", "t.c",
     "__declspec(dllimport) static int si(void);\n__declspec(dllexport) static int sv;\n",
     "t.c(1):E0521392:Dllexport/dllimport requires external linkage\n"
     "t.c(2):E0521392:Dllexport/dllimport requires external linkage\n"
     "t.c(1):W0520177:Function \"si\" was declared but never referenced\n"
     "t.c(2):W0520177:Variable \"sv\" was declared but never referenced\n",
     2},
    {"a dllimport function may not be defined", "-m", "t.c",
     "__declspec(dllimport) int g(void) { return 0; }\n",
     "t.c(1):E0520904:A function declared \"dllimport\" may not be defined\n", 2},
    {"a dllimport inline function may be defined", "-m", "t.c",
     "__declspec(dllimport) __forceinline int g(void) { return 0; }\n", "", 0},
    {"a redeclaration cannot add dll attributes", "-m", "t.c",
     "int h(void);\n__declspec(dllexport) int h(void);\n",
     "t.c(2):E0521389:Redeclaration cannot add dllexport/dllimport to \"h\" (declared at line 1)\n",
     2},
    {"dllimport then dllexport assumes dllexport", "-m", "t.c",
     "__declspec(dllimport) int k(void);\n__declspec(dllexport) int k(void);\n",
     "t.c(2):W0521390:Dllexport/dllimport conflict with \"k\" (declared at line 1); dllexport "
     "assumed\n",
     1},
    {"a plain redeclaration of a dllimport function makes it dllexport up to version 1200", "-m",
     "t.c", "__declspec(dllimport) int m(void);\nint m(void);\n",
     "t.c(2):W0521390:Dllexport/dllimport conflict with \"m\" (declared at line 1); dllexport "
     "assumed\n",
     1},
    {"a plain redeclaration of a dllimport function drops it from version 1201",
     "-m --microsoft_version=1400", "t.c",
     "__declspec(dllimport) int m(void);\nint m(void);\nint m(void) { return 1; }\n",
     "t.c(2):W0521397:Dllexport/dllimport conflict with \"m\" (declared at line 1); "
     "dllimport/dllexport dropped\n",
     1},
    {"a dllimport function keeps it through block-scope and inline redeclarations", "-m", "t.c",
     "__declspec(dllimport) int q(void);\nvoid u(void) { int q(void); }\n"
     "__declspec(dllexport) int e(void);\nint e(void) { return 1; }\n",
     "", 0},
    {"a variable redeclaration that adds dll attributes conflicts", "-m", "t.c",
     "extern int v;\n__declspec(dllexport) extern int v;\n",
     "t.c(2):E0521389:Redeclaration cannot add dllexport/dllimport to \"v\" (declared at line 1)\n"
     "t.c(2):E0520654:Declaration modifiers are incompatible with previous declaration\n",
     2},
    {"selectany needs an initialised external definition", "-m", "t.c",
     "__declspec(selectany) int n;\n__declspec(selectany) static int st = 1;\n"
     "__declspec(selectany) int ok = 1;\nint use(void) { return st; }\n",
     "t.c(1):E0520655:The modifier \"selectany\" is not allowed on this declaration\n"
     "t.c(2):E0520655:The modifier \"selectany\" is not allowed on this declaration\n",
     2},
    {"a thread variable is not initialised dynamically", "", "t.cpp",
     "int f();\n__declspec(thread) int t1 = 1;\n__declspec(thread) int t2 = f();\n",
     "t.cpp(3):E0521418:Thread-local variable cannot be dynamically initialized\n", 2},
    {"a second allocate section must be the same", "-m", "t.c",
     "__declspec(allocate(\"A\")) extern int s;\n__declspec(allocate(\"A\")) int s;\n"
     "__declspec(allocate(\"B\")) extern int s;\n",
     "t.c(3):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2},
    {"the family's own __inline stays the target keyword", "-m", "t.c",
     "__inline int a(void) { return 1; }\n", "", 0},
    {"outside Microsoft mode __declspec is an ordinary name", "-m --cpu=qk500", "t.c",
     "int __declspec, __forceinline, __w64;\n", "", 0},
};

// Class and enum heads: Microsoft mode takes modifiers before a class's or an enum's tag
// name (N22D also in near/far mode).
const a_ms_modifier_case ms_class_head_cases[] = {
    {"a uuid is kept without braces and in lower case", "--cpu=n22d", "t.cpp",
     "struct __declspec(uuid(\"{12345678-ABCD-1234-1234-123456789ABC}\")) I1;\n"
     "struct __declspec(uuid(\"12345678-abcd-1234-1234-123456789abc\")) I1 { int a; };\n",
     "", 0},
    {"a class takes one uuid", "--cpu=n22d", "t.cpp",
     "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) I2;\n"
     "struct __declspec(uuid(\"87654321-1234-1234-1234-123456789abc\")) I2 { int a; };\n",
     "t.cpp(2):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2},
    {"a bad GUID string", "--cpu=n22d", "t.cpp",
     "struct __declspec(uuid(\"{12345678-1234-1234-1234-123456789abc\")) I3;\n"
     "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abcd\")) I4;\n",
     "t.cpp(1):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n"
     "t.cpp(2):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n",
     2},
    {"routine modifiers and allocate are refused on a class head", "--cpu=n22d", "t.cpp",
     "struct __declspec(thread) T1 { int a; };\nstruct __declspec(allocate(\"S\")) T2;\n",
     "t.cpp(1):W0520655:The modifier \"thread\" is not allowed on this declaration\n"
     "t.cpp(2):E0520914:__declspec(allocate) is not allowed on this declaration\n",
     2},
    {"a class defined with the other dll attribute", "--cpu=n22d", "t.cpp",
     "struct __declspec(dllimport) D;\nstruct __declspec(dllexport) D { int a; };\n",
     "t.cpp(2):W0520729:Invalid combination of DLL attributes\n", 1},
    {"members with a dll attribute of their own in a dll class", "--cpu=n22d", "t.cpp",
     "struct __declspec(dllexport) C {\n  __declspec(dllimport) void f();\n"
     "  __declspec(dllexport) static int s;\n  void g();\n  static int t;\n};\n",
     "t.cpp(2):E0521393:A member of a dllimport or dllexport class may not have its own "
     "dllimport or dllexport attribute\n"
     "t.cpp(3):E0521393:A member of a dllimport or dllexport class may not have its own "
     "dllimport or dllexport attribute\n",
     2},
    {"a base's member with a dll attribute of its own, reached from a dll class", "--cpu=n22d",
     "t.cpp",
     "struct B {\n  __declspec(dllimport) void f();\n};\n"
     "struct __declspec(dllexport) C : B { };\n",
     "t.cpp(2):E0521402:Member function \"B::f\" (declared at line 2) already has an explicit "
     "dllexport/dllimport specifier\n",
     2},
    {"member declarations check their modifiers", "--cpu=n22d", "t.cpp",
     "struct K {\n  __declspec(dllimport) int h() { return 1; }\n"
     "  __declspec(naked) static int t;\n  __declspec(dllimport) __declspec(dllexport) void u();\n"
     "};\n",
     "t.cpp(3):E0520655:The modifier \"naked\" is not allowed on this declaration\n"
     "t.cpp(4):W0520729:Invalid combination of DLL attributes\n",
     2},
    {"dll attributes on a C struct have no meaning", "-m --cpu=n22d", "t.c",
     "struct __declspec(dllexport) S { int a; };\n",
     "t.c(1):W0521568:__declspec(dllexport) ignored (it has no meaning for a C struct)\n", 1},
    {"an inheritance model is set once", "--cpu=n22d", "t.cpp",
     "class __single_inheritance S1;\nclass _multiple_inheritance S1;\nclass __single_inheritance S1;\n",
     "t.cpp(2):E0520884:Pointer-to-member representation \"__multiple_inheritance\" has already "
     "been set for class \"S1\"\n",
     2},
    {"a model too small for a class with a virtual base", "--cpu=n22d", "t.cpp",
     "struct V { int v; };\nclass __single_inheritance W : virtual public V { int w; };\n"
     "class __virtual_inheritance X : virtual public V { int x; };\n",
     "t.cpp(2):E0520939:Pointer-to-member representation \"__single_inheritance\" is too "
     "restrictive for class \"W\"\n",
     2},
    {"abstract and sealed once each, never on a union", "--cpu=n22d --microsoft_version=1400",
     "t.cpp",
     "class A abstract sealed { int a; };\nclass B sealed sealed { int b; };\n"
     "union U sealed { int u; };\nint abstract, sealed;\n",
     "t.cpp(2):E0521451:Duplicate class modifier\n"
     "t.cpp(3):E0521597:A union cannot be abstract or sealed\n",
     2},
    {"an enumeration takes one uuid", "", "t.cpp",
     "enum __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) E { e1 };\n"
     "enum __declspec(uuid(\"12345678-1234-1234-1234-123456789abd\")) E e2;\n",
     "t.cpp(2):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2},
};

// The uuid of a class head on QK500 in Microsoft mode: the GUID string, its place between
// the class key and the name, one uuid per class, and the COM bases of an interface.
const a_ms_modifier_case ms_uuid_class_head_cases[] = {
    {"struct, class and union take a uuid between the key and the name",
     "--cpu=qk500 --microsoft", "t.cpp",
     "struct __declspec(uuid(\"00000000-0000-0000-c000-000000000046\")) IUnknown {\n"
     "  virtual int q() = 0;\n};\n"
     "class __declspec(novtable, uuid(\"{6B29FC40-CA47-1067-B31D-00DD010662DA}\")) C;\n"
     "class __declspec(uuid(\"6b29fc40-ca47-1067-b31d-00dd010662da\")) C { virtual void f(); };\n"
     "union __declspec(uuid(\"00000000-0000-0000-0000-000000000001\")) U { int u; };\n"
     "struct __declspec(uuid(\"00000000-0000-0000-0000-000000000002\")) { int a; } anonymous;\n"
     "const void *p = &__uuidof(IUnknown);\nconst void *q = &__uuidof(C);\n",
     "", 0},
    {"a typedef's, a nested and a namespace member class carry their uuid",
     "--cpu=qk500 --microsoft", "t.cpp",
     "typedef struct __declspec(uuid(\"11111111-2222-3333-4444-555555555555\")) tagX { int a; } X;\n"
     "namespace N { struct __declspec(uuid(\"11111111-2222-3333-4444-555555555557\")) In; }\n"
     "struct N::In { int i; };\n"
     "struct Outer {\n"
     "  struct __declspec(uuid(\"11111111-2222-3333-4444-555555555558\")) Nested { int n; };\n"
     "};\n"
     "const void *p[] = {&__uuidof(X), &__uuidof(N::In), &__uuidof(Outer::Nested)};\n",
     "", 0},
    {"invalid GUID strings", "--cpu=qk500 --microsoft", "t.cpp",
     "struct __declspec(uuid(\"{00000000-0000-0000-0000-000000000000\")) MissingBrace;\n"
     "struct __declspec(uuid(\"00000000-0000-0000-0000-00000000000\")) ElevenDigits;\n"
     "struct __declspec(uuid(\"0000000g-0000-0000-0000-000000000000\")) NotHex;\n"
     "struct __declspec(uuid(\"00000000-0000-0000-0000-000000000000\\0\")) InnerZero;\n"
     "struct __declspec(uuid(\"00000000:0000-0000-0000-000000000000\")) Separator;\n"
     "struct __declspec(uuid(L\"00000000-0000-0000-0000-000000000000\")) Wide;\n"
     "struct __declspec(uuid(12)) NoString;\n"
     "int after;\n",
     "t.cpp(1):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n"
     "t.cpp(2):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n"
     "t.cpp(3):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n"
     "t.cpp(4):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n"
     "t.cpp(5):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n"
     "t.cpp(6):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n"
     "t.cpp(7):E0520888:Invalid GUID string in __declspec(uuid(\"...\"))\n",
     2},
    {"a redeclaration keeps the uuid or repeats it", "--cpu=qk500 --microsoft", "t.cpp",
     "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) S;\n"
     "struct S;\nstruct __declspec(uuid(\"12345678-1234-1234-1234-123456789ABC\")) S { int s; };\n"
     "struct __declspec(uuid(\"12345678-1234-1234-1234-123456789abd\")) S;\n"
     "enum __declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) E { e1 };\n"
     "enum __declspec(uuid(\"12345678-1234-1234-1234-123456789abd\")) E e2;\n",
     "t.cpp(4):E0520654:Declaration modifiers are incompatible with previous declaration\n"
     "t.cpp(6):E0520654:Declaration modifiers are incompatible with previous declaration\n",
     2},
    {"a uuid before the class key belongs to no class", "--cpu=qk500 --microsoft", "t.cpp",
     "__declspec(uuid(\"12345678-1234-1234-1234-123456789abc\")) struct X;\n"
     "int n = sizeof(&__uuidof(X));\n",
     "t.cpp(1):W0520655:The modifier \"uuid\" is not allowed on this declaration\n"
     "t.cpp(2):E0520887:Operand of __uuidof must have a class or enum type for which "
     "__declspec(uuid(\"...\")) has been specified\n",
     2},
    {"IUnknown and IDispatch with their uuids are bases of interfaces",
     "--cpu=qk500 --microsoft", "t.cpp",
     "struct __declspec(uuid(\"00000000-0000-0000-C000-000000000046\")) IUnknown { };\n"
     "struct __declspec(uuid(\"00020400-0000-0000-c000-000000000046\")) IDispatch { };\n"
     "__interface I : IUnknown { void f(); };\n__interface J : IDispatch { void g(); };\n",
     "", 0},
    {"an IUnknown with another uuid is no interface base", "--cpu=qk500 --microsoft", "t.cpp",
     "struct __declspec(uuid(\"00000000-0000-0000-C000-000000000047\")) IUnknown { };\n"
     "struct IDispatch { };\n"
     "__interface I : IUnknown { void f(); };\n__interface J : IDispatch { void g(); };\n",
     "t.cpp(3):E0521238:Interface types can only derive from other interface types\n"
     "t.cpp(4):E0521238:Interface types can only derive from other interface types\n",
     2},
};

// __interface classes (C++ Microsoft mode).
const a_ms_modifier_case ms_interface_cases[] = {
    {"an interface of public member functions, derived from and implemented", "", "t.cpp",
     "__interface I { void f(); int g(int); };\n__interface J : I { void h(); };\n"
     "struct C : J { void f() {} int g(int) { return 0; } void h() {} };\n",
     "", 0},
    {"what an interface may not declare", "", "t.cpp",
     "__interface K {\n  int data;\n  typedef int T;\n  static void s();\n  K();\n"
     "  int operator+(int);\nprivate:\n  void p();\n  struct N;\n};\n",
     "t.cpp(2):E0521245:Interface types cannot have data members\n"
     "t.cpp(3):E0521240:Interface types cannot have typedef members\n"
     "t.cpp(4):E0521250:Interface types cannot have static member functions\n"
     "t.cpp(5):E0521241:Interface types cannot have user-declared constructors or destructors\n"
     "t.cpp(6):E0521242:Interface types cannot have user-declared member operators\n"
     "t.cpp(7):E0521237:Interface types cannot specify \"private\" or \"protected\"\n"
     "t.cpp(9):E0521247:Interface types cannot have nested classes\n",
     2},
    {"an interface derives publicly from interfaces only", "", "t.cpp",
     "__interface I { void f(); };\nstruct B { void b(); };\n__interface L : B { };\n"
     "__interface M : virtual I { };\n__interface P : private I { };\n",
     "t.cpp(3):E0521238:Interface types can only derive from other interface types\n"
     "t.cpp(4):E0521236:Interface types cannot have virtual base classes\n"
     "t.cpp(5):E0521237:Interface types cannot specify \"private\" or \"protected\"\n",
     2},
    {"IUnknown with its uuid is a base for an interface", "--cpu=n22d", "t.cpp",
     "struct __declspec(uuid(\"00000000-0000-0000-C000-000000000046\")) IUnknown { };\n"
     "__interface I : IUnknown { void f(); };\n",
     "", 0},
    {"an interface is declared at namespace scope only", "", "t.cpp",
     "void f() { __interface Local { void g(); }; }\nstruct O { __interface In { void h(); }; };\n",
     "t.cpp(1):E0521243:Interface types cannot be declared in functions\n"
     "t.cpp(2):E0521248:Interface types cannot be nested class types\n",
     2},
    {"outside Microsoft mode __interface is an ordinary name", "--cpu=qk500", "t.cpp",
     "int __interface = 1;\n", "", 0},
};

// The row type is the same for the four tables, so one fixture and one test body serve them; a new
// table needs only its own instantiation.
class MicrosoftModifiers : public ::testing::TestWithParam<a_ms_modifier_case> {};

// Compares the whole of stderr, so a row with no messages also proves that its source is accepted
// without any warning.
TEST_P(MicrosoftModifiers, AreScannedAppliedAndReported) {
  const a_ms_modifier_case &c = GetParam();
  // A folder per case keeps a t.c or t.cpp from one row out of the run of another.
  a_scratch_folder dir;
  // The file has to exist before the run, which is given only the folder and the file's name.
  write_file_text(dir.file(c.file), c.source);
  // The row's options come first, then the shared -n, then the file: "-m" and "t.c" make "-m -n
  // t.c".
  a_front_end_run run = run_front_end(dir, std::string(c.options) + " -n " + c.file);
  // EXPECT lets the exit code be checked as well when the messages differ.
  EXPECT_EQ(run.err, c.messages) << c.name;
  // Prints stderr too, since a wrong exit code is hard to explain without the messages behind it.
  EXPECT_EQ(run.exit_code, c.exit_code) << c.name << "\n" << run.err;
}

// A message's English text as a report starts it: with a capital letter.
std::string ms_modifier_report_text(an_error_code number) {
  // The text is taken from the catalogue so that the expected line follows its wording, and a test
  // that uses it checks the place, severity and number, not the phrase.
  std::string text = english_error_text(number);
  // Only the first byte changes. The inner cast is needed because toupper is undefined for a
  // negative char, the outer one because it returns an int.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// A base class with another dll attribute than its derived class; message 1388 is written as
// the catalogue gives it.
TEST(MicrosoftModifierClassHeads, BaseWithAnotherDllAttributeThanItsDerivedClass) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), "struct __declspec(dllimport) B { int b; };\n"
                                     "struct __declspec(dllexport) E : B { int e; };\n");
  a_front_end_run run = run_front_end(dir, "--cpu=n22d -n t.cpp");
  // The catalogue number 1388 shows up in the report as 0521388, just as 905 does as 0520905 in
  // the property test.
  EXPECT_EQ(run.err, "t.cpp(2):W0521388:" + ms_modifier_report_text(1388) + "\n");
  // A difference between base and derived class is only a warning, hence 1.
  EXPECT_EQ(run.exit_code, 1) << run.err;
}

// Properties of members; message 905 is written as the catalogue gives it.
TEST(MicrosoftModifierProperties, AreTakenOnMembersOnly) {
  a_scratch_folder dir;
  // One struct for each outcome, a line each: S gives get and put once and is accepted, T gives
  // get twice, U uses the unknown word got, and the last line puts a property on a variable
  // outside a class.
  write_file_text(dir.file("t.cpp"),
                  "struct S { __declspec(property(get=g, put=p)) int prop; int g(); void p(int); };\n"
                  "struct T { __declspec(property(get=g, get=h)) int prop; };\n"
                  "struct U { __declspec(property(got=g)) int prop; };\n"
                  "__declspec(property(get=g)) int notmember;\n");
  // Fetched before the run and placed in the middle of the expected text, between two messages
  // that are spelled out.
  std::string form_message = ms_modifier_report_text(905);
  a_front_end_run run = run_front_end(dir, "-n t.cpp");
  EXPECT_EQ(run.err, "t.cpp(2):E0520906:Property has already been specified\n"
                     "t.cpp(3):E0520905:" + form_message + "\n"
                     "t.cpp(4):E0520907:__declspec(property) is not allowed on this declaration\n");
  EXPECT_EQ(run.exit_code, 2) << run.err;
}

// The modifiers a variable or routine keeps are written back into the C text.
TEST(MicrosoftModifierCText, CarriesTheKeptModifiers) {
  a_scratch_folder dir;
  // The modifiers are mixed on purpose of coverage: lists that can share one __declspec, ones with
  // arguments, and naked written before dllexport. The function use refers to x, t and stop, so
  // that the variables and the imported function are needed by the unit.
  write_file_text(dir.file("t.c"),
                  "__declspec(dllexport) __declspec(allocate(\"SEG\")) __declspec(align(2)) int x;\n"
                  "__declspec(thread) __declspec(selectany) int t = 1;\n"
                  "__declspec(dllimport) __declspec(noreturn) void stop(void);\n"
                  "int use(void) { if (x) stop(); return x + t; }\n"
                  "__declspec(naked) __declspec(dllexport) void bare(void) { }\n");
  // Unlike the other runs in these tests, this one leaves out -n, and the C text is read from
  // t.int.c afterwards.
  a_front_end_run run = run_front_end(dir, "-m t.c");
  // ASSERT, because after a failed run there is no point in searching the generated text; stderr
  // tells more.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.int.c"));
  // Plain words are gathered in one list with blanks inside the parentheses, while allocate and
  // align get a __declspec each. The order is not that of the source: naked dllexport comes back
  // as dllexport naked. The prototype of bare has no naked, which appears on the definition only,
  // and stop gains an extern that the source does not write. The fragments are sought one by one,
  // so their order in the file is not checked, but blanks within a fragment are.
  for (const char *fragment :
       {"__declspec( dllexport ) __declspec(allocate(\"SEG\")) __declspec(align(2)) int x;",
        "__declspec( thread selectany ) int t = 1;",
        "extern __declspec( dllimport noreturn ) void stop(void);",
        "__declspec( dllexport ) void bare(void);",
        "__declspec( dllexport naked ) void bare(void)"})
    EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
}

// Letters and digits stay and anything else becomes an underscore, since googletest refuses other
// characters. Runs are not shortened: "own __inline stays" gives own___inline_stays, one
// underscore for the blank and two from the word itself.
std::string ms_modifier_case_name(const ::testing::TestParamInfo<a_ms_modifier_case> &info) {
  std::string name;
  // Walks the bytes up to the terminating zero. The cast keeps isalnum defined should a name ever
  // hold a byte that is negative as a char.
  for (const char *p = info.param.name; *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// The first argument is the prefix of the test names, so this table can be run alone with the
// filter Cases/MicrosoftModifiers.*.
INSTANTIATE_TEST_SUITE_P(Cases, MicrosoftModifiers, ::testing::ValuesIn(ms_modifier_cases),
                         ms_modifier_case_name);
INSTANTIATE_TEST_SUITE_P(ClassHeads, MicrosoftModifiers, ::testing::ValuesIn(ms_class_head_cases),
                         ms_modifier_case_name);
// A GUID string has 36 characters in groups of 8, 4, 4, 4 and 12 hex digits, with braces on both
// sides or on neither. The invalid rows break one point each, and int after; shows that parsing
// goes on. Comparison ignores case and braces: ...9ABC repeats ...9abc, while ...9abd conflicts. A
// redeclaration without a uuid leaves the first in force. The interface rows need the right name
// and uuid together: IUnknown ending in 46 may be a base, ending in 47 it may not, nor may an
// IDispatch without a uuid.
INSTANTIATE_TEST_SUITE_P(UuidClassHeads, MicrosoftModifiers,
                         ::testing::ValuesIn(ms_uuid_class_head_cases), ms_modifier_case_name);
INSTANTIATE_TEST_SUITE_P(Interfaces, MicrosoftModifiers, ::testing::ValuesIn(ms_interface_cases),
                         ms_modifier_case_name);

} // namespace
