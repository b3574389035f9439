// The target's routine and placement keywords on routines and variables: which declarations
// take them (655, 313, 654, 80), and what the routine kinds and __saddr give the bitcode
// (the converter's interrupt records and the saddr section).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "bitcodeconv/tests/conv_support.h"
#include "fe_run.h"

namespace {

// The j9 rows cover the __near8, __near16, __abs16 and __global_register placements, and the zm16
// rows cover __saddr, __directmap, __callt and __rtos_interrupt. A new row needs the family whose
// target knows its keyword.
const char *const j9 = "-m --cpu=j9sxa:28 ";
// The bitcode tests further down spell out these same options without -m, so a change to the
// target's options has to be made there too.
const char *const zm16 = "-m --cpu=zm16_s1 --no_c99 --legacy_corvane_syntax=ca55q0r ";

// Pairs a message case with its target options, so that one table can hold rows for several
// targets.
struct a_kind_case {
  // Becomes part of the test's name, so it must be unique in the table and free of spaces and
  // punctuation.
  const char *name;
  const char *family; // the front end's words before the case's source
  // In the rows below, the second field is the source and the third the expected diagnostics. The
  // last is 0 when there are none, 1 when there are only warnings and 2 as soon as one is an
  // error.
  a_message_case c;
};

// Holds no state of its own; each row reaches the test through GetParam.
class TargetModifierMessages : public ::testing::TestWithParam<a_kind_case> {};

// Error rows and accepted rows take the same path, since an accepted row simply expects empty
// text.
TEST_P(TargetModifierMessages, AreReportedAsTheDeclarationAllows) {
  expect_messages(GetParam().c, GetParam().family);
}

const a_kind_case kind_cases[] = {
    // Interrupt routines: void, no parameters, a prototype.
    {"InterruptWithoutParametersIsAccepted", j9, {"", "__interrupt void h(void) { }\n", "", 0}},
    {"InterruptWithParameter", j9,
     {"", "__interrupt void h(int x) { }\n",
      "t.c(1):E0520655:The modifier \"__interrupt\" is not allowed on this declaration\n", 2}},
    {"InterruptReturningInt", j9,
     {"", "__interrupt int h(void) { return 0; }\n",
      "t.c(1):E0520655:The modifier \"__interrupt\" is not allowed on this declaration\n", 2}},
    {"InterruptWithoutPrototype", j9,
     {"", "__interrupt void h();\n",
      "t.c(1):E0520655:The modifier \"__interrupt\" is not allowed on this declaration\n", 2}},
    {"InterruptRedeclarationOfPrototypeNeedsNone", j9,
     {"", "__interrupt void h(void);\n__interrupt void h() { }\n", "", 0}},
    // The routine kinds and their options agree across declarations.
    {"SameInterruptOptionsAgree", j9,
     {"", "__interrupt(vect=5) void h(void);\n__interrupt(vect=5) void h(void) { }\n", "", 0}},
    {"OtherInterruptOptionsConflict", j9,
     {"", "__interrupt(vect=5) void h(void);\n__interrupt(vect=6) void h(void) { }\n",
      "t.c(2):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2}},
    {"KindAddedBeforeDefinitionIsTaken", j9,
     {"", "void h(void);\n__interrupt void h(void) { }\n", "", 0}},
    {"KindAddedAfterDefinitionConflicts", j9,
     {"", "void h(void) { }\n__interrupt void h(void);\n",
      "t.c(2):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2}},
    {"LaterDeclarationWithoutKindKeepsIt", j9,
     {"", "__entry void e(void);\nvoid e(void) { }\n", "", 0}},
    {"OtherKindConflicts", zm16,
     {"", "__interrupt void h(void);\n__rtos_interrupt void h(void);\n",
      "t.c(2):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2}},
    // Placements are refused on routines.
    {"PlacementOnRoutine", j9,
     {"", "__near8 void f(void);\n__global_register(r5) void g(void);\n",
      "t.c(1):E0520655:The modifier \"__near8\" is not allowed on this declaration\n"
      "t.c(2):E0520655:The modifier \"__global_register\" is not allowed on this declaration\n",
      2}},
    {"DirectmapOnRoutine", zm16,
     {"", "__directmap void f(void);\n",
      "t.c(1):E0520655:The modifier \"__directmap\" is not allowed on this declaration\n", 2}},
    // Variables: routine modifiers, and placements outside static storage.
    {"RoutineModifierOnVariable", j9,
     {"", "__interrupt int v;\n__regsave int w;\n",
      "t.c(1):E0520655:The modifier \"__interrupt\" is not allowed on this declaration\n"
      "t.c(2):E0520655:The modifier \"__regsave\" is not allowed on this declaration\n",
      2}},
    {"PlacementOnStaticStorageIsAccepted", j9,
     {"", "__near8 int v;\n__global_register(R5) int g;\nextern __abs16 int a;\n", "", 0}},
    {"PlacementOnAutomaticVariable", j9,
     {"", "int f(void) { __near8 int a = 1; return a; }\n",
      "t.c(1):E0520655:The modifier \"__near8\" is not allowed on this declaration\n", 2}},
    {"GlobalRegisterOnLocalStatic", j9,
     {"", "int f(void) { static __global_register(r5) int x; return x; }\n",
      "t.c(1):E0520655:The modifier \"__global_register\" is not allowed on this declaration\n",
      2}},
    {"OtherPlacementConflicts", j9,
     {"", "__near8 int v;\n__near16 int v;\n",
      "t.c(2):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2}},
    {"OtherGlobalRegisterConflicts", j9,
     {"", "__global_register(r5) int v;\n__global_register(r6) int v;\n",
      "t.c(2):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2}},
    {"SamePlacementAgrees", j9,
     {"", "__global_register(r5) int v;\n__global_register(R5) int v;\n", "", 0}},
    // __saddr and __directmap: static storage, not const, near.
    {"SaddrVariableIsAccepted", zm16, {"", "__saddr int v;\n", "", 0}},
    {"SaddrOnFarVariable", zm16,
     {"", "__saddr __far int v;\n",
      "t.c(1):E0520655:The modifier \"__saddr\" is not allowed on this declaration\n", 2}},
    {"SaddrOnConstVariable", zm16,
     {"", "__saddr const int c = 1;\n",
      "t.c(1):E0520655:The modifier \"__saddr\" is not allowed on this declaration\n", 2}},
    {"SaddrAddedByRedeclaration", zm16,
     {"", "int v;\n__saddr int v;\n",
      "t.c(2):E0520654:Declaration modifiers are incompatible with previous declaration\n", 2}},
    // __callt makes the routine near: a far one cannot be.
    {"CalltRoutineIsAccepted", zm16, {"", "__callt void f(void);\n__callt __near void g(void);\n", "", 0}},
    {"CalltOnFarRoutine", zm16,
     {"", "__callt __far void f(void);\n",
      "t.c(1):E0520313:Type qualifier is not allowed on this function\n", 2}},
    // A declaration that declares nothing takes no routine or placement keyword.
    {"KeywordWithoutDeclarator", zm16,
     {"", "__interrupt int;\n",
      "t.c(1):E0520080:A storage class may not be specified here\n"
      "t.c(1):W0520064:Declaration does not declare anything\n",
      2}},
    {"PlainDeclarationWithoutDeclarator", zm16,
     {"", "int;\n", "t.c(1):W0520064:Declaration does not declare anything\n", 1}},
    // The dll conflict names the earlier declaration.
    {"DllConflictNamesEarlierDeclaration", "--cpu=qk500 -m --microsoft ",
     {"", "__declspec(dllimport) void f(void);\n\n__declspec(dllexport) void f(void);\n",
      "t.c(3):W0521390:Dllexport/dllimport conflict with \"f\" (declared at line 1); dllexport "
      "assumed\n",
      1}},
};

// Without this instantiation the parameterized test would have no rows to run.
INSTANTIATE_TEST_SUITE_P(Table, TargetModifierMessages, ::testing::ValuesIn(kind_cases),
                         [](const ::testing::TestParamInfo<a_kind_case> &info) {
                           // Replaces the default numeric suffix with the row's name, so a failing
                           // row can be found and filtered by name. GoogleTest rejects duplicate
                           // names and characters other than letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// The ZM16 record of `keyword` for `function`, whose data global has the type `data_type`.
std::string routine_record(const char *keyword, const char *function, const char *data_type) {
  // Group 1 captures the option's number and group 2 the keyword's, and the function entry must
  // refer back to both. If the data is option3 and the keyword keyword7, only an entry naming
  // keyword7 and option3 matches. The data type is pasted in as regex text ahead of group 2, so it
  // must be escaped and must not contain a capturing group, or \2 would point elsewhere. The quote
  // after the keyword stops interrupt from matching interrupt_brk.
  return std::string(R"(@zm16\.pragma\.option(\d+) = internal constant )") + data_type +
         R"( zeroinitializer, section "halcy\.pragma"\n@halcy\.pragma\.keyword(\d+) = internal constant \[\d+ x i8\] c")" +
         keyword + R"(", section "halcy\.pragma"\n@halcy\.pragma\.function\d+ = [^\n]*@halcy\.pragma\.keyword\2,[^\n]*@)" +
         function + R"( to [^\n]*@zm16\.pragma\.option\1 to)";
}

// Braces and brackets are escaped because this is inserted into a regular expression, where they
// would otherwise be read as a repeat count and a character class.
const char *const interrupt_data = R"(\{ i1, \[1 x i16\], i8, i1 \})";
// Has just the first two fields of the interrupt data. The closing brace makes the match exact, so
// a record with all four fields does not pass as this one.
const char *const rtos_data = R"(\{ i1, \[1 x i16\] \})";

// The routine p has no keyword and serves as the counterexample: it must not appear in a record of
// any of the three kinds.
TEST(TargetRoutineKindsInBitcode, InterruptKeywordsGiveTheRoutineRecords) {
  a_scratch_folder dir;
  a_conversion result = convert_snippet(dir,
                                        "__interrupt void h(void) { }\n"
                                        "__interrupt_brk void b(void) { }\n"
                                        "__rtos_interrupt void r(void) { }\n"
                                        "void p(void) { }\n",
                                        "--cpu=zm16_s1 --no_c99 --legacy_corvane_syntax=ca55q0r");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  ASSERT_TRUE(result.written);
  // The last pattern looks for a keyword line followed directly by an entry for p. It needs the re
  // delimiter because it contains a closing parenthesis followed by a quote, which would end a
  // plain raw string early.
  expect_ir_patterns(result.ir,
                     {routine_record("interrupt", "h", interrupt_data).c_str(),
                      routine_record("interrupt_brk", "b", interrupt_data).c_str(),
                      routine_record("rtos_interrupt", "r", rtos_data).c_str()},
                     {R"re(c"(interrupt|interrupt_brk|rtos_interrupt)"[^\n]*\n[^\n]*@p to)re"});
  // Both quotes are part of the search text, so interrupt_brk and rtos_interrupt are not counted.
  // A second hit would mean that b or r had also been recorded as a plain interrupt.
  EXPECT_EQ(count_occurrences(result.ir, "c\"interrupt\""), 1u) << result.ir;
}

TEST(TargetRoutineKindsInBitcode, KeywordAndPragmaGiveTheSameInterruptRecord) {
  a_scratch_folder dir;
  // Shared by both conversions, so that the source is the only difference between them.
  const char *const options = "--cpu=zm16_s1 --no_c99 --legacy_corvane_syntax=ca55q0r";
  a_conversion keyword = convert_snippet(dir, "__interrupt void h(void) { }\n", options);
  ASSERT_EQ(keyword.run.exit_code, 0) << keyword.run.err;
  // A second folder keeps the files of the two conversions apart.
  a_scratch_folder other;
  a_conversion pragma = convert_snippet(other, "#pragma interrupt h\nvoid h(void) { }\n", options);
  ASSERT_EQ(pragma.run.exit_code, 0) << pragma.run.err;
  // Matches through to the end of the line, so the comparison covers the option's number, its
  // initializer and its section as well as its type.
  std::regex record(R"(@zm16\.pragma\.option\d+ = internal constant \{ i1, [^\n]*)");
  std::smatch a, b;
  ASSERT_TRUE(std::regex_search(keyword.ir, a, record)) << keyword.ir;
  ASSERT_TRUE(std::regex_search(pragma.ir, b, record)) << pragma.ir;
  EXPECT_EQ(a.str(), b.str());
}

TEST(TargetRoutineKindsInBitcode, SaddrVariableIsPlacedInTheSaddrArea) {
  a_scratch_folder dir;
  // Both variables are uninitialized chars, so the keyword alone accounts for their different
  // sections; t shows that an ordinary variable stays in .bss.
  a_conversion result = convert_snippet(dir, "__saddr char s;\nchar t;\n",
                                        "--cpu=zm16_s1 --no_c99 --legacy_corvane_syntax=ca55q0r");
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  expect_ir_patterns(result.ir,
                     {R"(@s = global i8 0, section "B,L,\.sbss_1,1,SBSS")",
                      R"(@t = global i8 0, section "B,L,\.bss_1,1,BSS")"},
                     {});
}

} // namespace
