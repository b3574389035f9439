// Initializers as a user sees them: the messages and exit code of qkfront on small units.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Checks the front end's diagnostics for initializers by running it over a table of small C units
// and comparing what it says and returns with the text and exit code stored beside the source. An
// entry pairs a test name with the description of one run. The parameterized test receives an
// entry, passes its run part to the shared checker together with options common to the whole
// table, and leaves the name part to the instantiation, which turns it into the test's suffix.
// Entries share no state, so adding, moving or removing one does not affect the others.
struct an_initializer_message_case {
  // Becomes part of a gtest test name, so it must be unique in the table and consist of letters,
  // digits and underscores only; gtest stops the test program at a duplicate or an invalid name.
  const char *name;
  a_message_case run;
};

// Some sources check themselves where a wrong result would otherwise be silent: in RangeDesignator
// "[0 ... 3] = 1" must make b four elements long, so that c gets the bound 1; another length gives
// -1, which is an error. AggregateWithoutBraces proves in the same way that "b[] = 8" has one
// element. Entries with errors also hold valid neighbours that must stay quiet, such as "y = {1}"
// beside "x = {{1}}". The two MISRA tables differ on purpose: "s = { 1 }" for a struct of two
// members is reported under the 2004 rules and not under the 2012 ones.
const an_initializer_message_case initializer_message_cases[] = {
    // A struct value initializes a struct element inside braces (C99); a value of another
    // type goes to the element's first scalar by brace elision.
    {"StructValueInBraces",
     {"--c99",
      "struct S { int a; char b; };\nstruct U { char c; struct S s; int d; };\n"
      "int f(void) { struct S ls = {1, 2}; struct U u = {3, ls, 4}; struct U v = {3, 1, 2, 4};\n"
      "  return u.s.a + v.s.b; }\n",
      "", 0}},
    {"StructValueOfOtherType",
     {"--c99",
      "struct S { int a; };\nstruct T { int b; };\nstruct U { struct S s; };\n"
      "int f(void) { struct T t = {1}; struct U u = {t}; return u.s.a; }\n",
      "t.c(4):E0520144:A value of type \"struct T\" cannot be used to initialize an entity of type "
      "\"int\"\n",
      2}},
    {"StaticStructValueIsNotConstant",
     {"--c99", "struct S { int a; };\nstruct U { struct S s; };\nstruct S g;\nstruct U u = {g};\n",
      "t.c(4):E0520028:Expression must have a constant value\n", 2}},
    // C90: the list of an automatic aggregate takes address constants of static objects,
    // subscripted ones too, but not the address of an automatic object.
    {"C90AddressConstantsInAutomaticLists",
     {"",
      "static unsigned char g[2];\nstruct s { unsigned char *p; int q; };\n"
      "int f(void) { unsigned char *a[2] = {&g[1], &g[0]}; unsigned char *b[2][1] = {{&g[1]}, {g + 1}};\n"
      "  struct s d = {&g[1], 3}; return *a[0] + d.q + *b[1][0]; }\n",
      "", 0}},
    {"C90AutomaticAddressInListIsNotConstant",
     {"", "int f(void) { int l = 0;\n  int *a[2] = {0, &l}; return *a[1]; }\n",
      "t.c(2):E0520028:Expression must have a constant value\n", 2}},
    // Wide strings initialize arrays of the wide character's integer type only.
    {"WideStringIntoWcharArray",
     {"",
      "typedef unsigned short wchar_t;\nwchar_t s[] = L\"ab\";\nunsigned short t[3] = L\"abc\";\n"
      "int n = sizeof s;\n",
      "", 0}},
    {"StringKindMismatch",
     {"",
      "typedef unsigned short wchar_t;\nchar a[] = L\"ab\";\nwchar_t b[] = \"ab\";\n"
      "wchar_t c[2] = L\"abc\";\n",
      "t.c(2):E0520144:A value of type \"unsigned short [3]\" cannot be used to initialize an "
      "entity "
      "of type \"char []\"\n"
      "t.c(3):E0520144:A value of type \"char [3]\" cannot be used to initialize an entity of type "
      "\"wchar_t []\"\n"
      "t.c(4):E0520144:A value of type \"unsigned short [4]\" cannot be used to initialize an "
      "entity of type \"wchar_t [2]\"\n",
      2}},
    // Extended designators: index ranges and "name:".
    {"RangeDesignator",
     {"--extended_designators",
      "int a[8] = { [2 ... 5] = 1 };\nint b[] = { [0 ... 3] = 1 };\n"
      "int c[sizeof b / sizeof b[0] == 4 ? 1 : -1];\n"
      "struct P { int x, y; } p = { y: 2 };\nint d[4] = { [2] 5 };\n",
      "", 0}},
    {"RangeDesignatorErrors",
     {"--c99 --extended_designators",
      "int a[10] = { [5 ... 2] = 7 };\nint c[4] = { [1]: 3 };\n"
      "void f(int v) { int g[4] = { [0 ... 2] = v }; (void)g; }\nint h[4] = { [2 ... 4] = 1 };\n",
      "t.c(1):E0520956:The second subscript must not be smaller than the first\n"
      "t.c(2):E0520955:Ordinary and extended designators cannot be combined in an initializer "
      "designation\n"
      "t.c(3):E0520971:Array range designators cannot be applied to dynamic initializers\n"
      "t.c(4):E0520175:Subscript out of range\n",
      2}},
    {"RangeNeedsExtendedDesignators",
     {"--c99", "int a[8] = { [2 ... 5] = 1 };\n", "t.c(1):E0520017:Expected a \"]\"\n", 2}},
    // A designator names a member of an anonymous struct or union member.
    {"DesignatorIntoAnonymousMember",
     {"--c99",
      "struct S { int a; union { int b; float f; }; struct { int c; }; };\n"
      "struct S s = { .b = 1, .c = 2, .a = 3 };\nstruct S t = { .q = 1 };\n",
      "t.c(3):E0520136:Struct \"S\" has no field \"q\"\n", 2}},
    // Braces: a second pair around a scalar is left to the expression scanner; an
    // aggregate object without braces takes one value (520).
    {"SecondBracesAroundScalar",
     {"", "int x = {{1}};\nint y = {1};\nint a[2] = {{1}, {2}};\n",
      "t.c(1):E0520029:Expected an expression\n", 2}},
    {"AggregateWithoutBraces",
     {"",
      "struct S { int a, b; } s = 5, t = { 1, 2 };\nint a[3] = 7, b[] = 8;\n"
      "int n[sizeof b == sizeof(int) ? 1 : -1];\n"
      "void f(struct S v) { struct S w = v, x = 4; (void)w; (void)x; }\n",
      "t.c(1):W0520520:Initialization with \"{...}\" expected for aggregate object\n"
      "t.c(2):W0520520:Initialization with \"{...}\" expected for aggregate object\n"
      "t.c(2):W0520520:Initialization with \"{...}\" expected for aggregate object\n"
      "t.c(4):W0520520:Initialization with \"{...}\" expected for aggregate object\n",
      1}},
    {"AggregateWithoutBracesStrict",
     {"--strict", "struct S { int a; } s = 5;\n",
      "t.c(1):E0520520:Initialization with \"{...}\" expected for aggregate object\n", 2}},
    {"BitFieldAddress",
     {"", "int x;\nstruct B { int f : 8; int g : 4; } b = { (int)&x, 3 };\n",
      "t.c(2):E0523065:Cannot assign address constant to initializer for bitfield\n", 2}},
    // Addresses in static initializers under position-independent code, data and
    // read-only data.
    {"PositionIndependentCode",
     {"--pic", "void f(void);\nvoid (*pf)(void) = f;\nint d;\nint *pd = &d;\n",
      "t.c(2):E0523026:Incorrect PIC address usage\n", 2}},
    {"PositionIndependentData",
     {"--pid",
      "#pragma section ep_disp16\nint e;\n#pragma section default\nvoid f(void);\n"
      "int *pe = &e;\nvoid (*pf)(void) = f;\nint *g(void) { int *r = &e; return r; }\n",
      "t.c(5):E0523027:Incorrect PID address usage\n", 2}},
    {"PositionIndependentReadOnlyData",
     {"--pirod",
      "#pragma section pcconst16\nconst int k = 1;\n#pragma section default\n"
      "const int *pk = &k;\nconst char *ps = \"abc\";\nchar text[] = \"abc\";\n",
      "t.c(4):E0523122:Incorrect PIROD address usage\n"
      "t.c(5):E0523122:Incorrect PIROD address usage\n",
      2}},
    // The MISRA rules of a whole initializer (the external definitions' rule 8.4 aside).
    {"Misra2012Initializers",
     {"--c99 --misra2012_all --misra2012_ignore=8.4",
      "int a[4] = { 1, 2 };\nint z[4] = { 0 };\nint g[2][2] = { 1, 2, 3, 4 };\n"
      "int h[2][2] = { { 1, 2 }, { 3, 4 } };\nstruct S { int x, y; } s = { 1 };\n"
      "int u[] = { [2] = 1 };\n",
      "t.c(1):M0523086:Rule 9.3: an array must not be initialised in part only\n"
      "t.c(3):M0523086:Rule 9.2: the initialiser of an aggregate or union must be enclosed in "
      "braces\n"
      "t.c(6):M0523086:Rule 9.5: an array initialised with designators must have its size given "
      "explicitly\n",
      1}},
    {"Misra2004Initializers",
     {"--misra2004_all",
      "int a[4] = { 1, 2 };\nint z[4] = { 0 };\nint g[2][2] = { 1, 2, 3, 4 };\n"
      "int h[2][2] = { { 1, 2 }, { 3, 4 } };\nstruct S { int x, y; } s = { 1 };\n",
      "t.c(1):M0523028:Rule 9.2: the braces of an initialiser must match the structure of the "
      "object\n"
      "t.c(3):M0523028:Rule 9.2: the braces of an initialiser must match the structure of the "
      "object\n"
      "t.c(5):M0523028:Rule 9.2: the braces of an initialiser must match the structure of the "
      "object\n",
      1}},
    // The findings of the designator lowering name the variable's line.
    {"Misra2012DesignatorFindingsHavePositions",
     {"--c99 --misra2012_all --misra2012_ignore=8.4 --cif -o t.bc --init_data t.int --blk t.blk --filename t.fnm "
      "--src_full_path t.c --obj_full_path t.obj",
      "int a[2] = { 1, 2, [0] = 9 };\nint b[4] = { 1, [2] = 3 };\n",
      "t.c(1):M0523086:Rule 9.4: an element of an object must not be initialised more than once\n"
      "t.c(2):M0523086:Rule 9.3: an array must not be initialised in part only\n",
      1}},
};

// Has no members because a case needs no set-up of its own; the base class only supplies
// GetParam(), whose type must match the elements of the table.
class InitializerMessages : public ::testing::TestWithParam<an_initializer_message_case> {};

// The body runs once for an entry of the table, as a separate test, so a failing entry does not
// keep later ones from running.
TEST_P(InitializerMessages, FrontEndGivesTheLinesAndExitCode) {
  // These options apply to the whole table, so a case lists only what sets it apart, and an empty
  // option string means a run with these alone. The text ends in a blank while the options of the
  // cases start without one; keep it, or two words could run together.
  expect_messages(GetParam().run, "--cpu=qk500 --no_code_gen -m ");
}

// ValuesIn takes its length from the array, so there is no count to update when an entry is added.
// The first argument is the prefix of the full test name, which for one entry reads
// "Cases/InitializerMessages.FrontEndGivesTheLinesAndExitCode/RangeDesignator"; a gtest filter can
// pick a single case by it. Without the lambda the suffix would be the entry's index, which
// changes when entries move.
INSTANTIATE_TEST_SUITE_P(Cases, InitializerMessages, ::testing::ValuesIn(initializer_message_cases),
                         [](const ::testing::TestParamInfo<an_initializer_message_case> &info) {
                           // Gtest wants the suffix as a std::string, hence the conversion from
                           // the literal. The index in info is not used, so the suffix depends on
                           // the entry alone.
                           return std::string(info.param.name);
                         });

} // namespace
