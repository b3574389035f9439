// The Microsoft pointer modifiers of declarators: "__based", "__ptr32", "__ptr64", "__sptr",
// "__uptr" and "__w64" after "*", where each may stand (714, 715, 1437, 1438, 1631, 1632,
// 1634), the based variable (713, 716, 1077), the pointer types they make (sizes, type
// identity, the type texts of messages and of the C text), and the member-function
// typedefs of the cfront modes (473).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "error.h"
#include "fe_run.h"

namespace {

// Checks the front end's handling of pointer modifiers through tables of tiny sources, each with
// its option words, exact messages and exit code. The C rows go through the shared helper
// expect_messages, while the C++ rows are written to t.cpp and run by their own test body. A last
// test has the front end write C text and searches it for the declarations. In the tables the exit
// code is 0 without messages, 1 with warnings only and 2 once there is an error.
struct a_pointer_modifier_case {
  const char *name;
  // Differs by row because the last row needs a CPU for which these words are plain identifiers.
  const char *words; // the front end's words before the case's source
  a_message_case c;
};

// The trailing space matters: the C text test appends its next option straight to this string.
const char *const microsoft_c = "-m --cpu=j9sxa:28 ";

// Message 1077 at line 1, as the catalogue gives its text (printed with a capital first).
const std::string automatic_based_variable_message = [] {
  // Taken from the catalogue, so rewording the message there does not break the row that uses it.
  // That row takes c_str() of this string, and namespace-scope variables are initialised from top
  // to bottom, so the definition must stay above the table.
  std::string text = english_error_text(1077);
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast to unsigned char first.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return "t.c(1):E0521077:" + text + "\n";
}();

class MicrosoftPointerModifiers : public ::testing::TestWithParam<a_pointer_modifier_case> {};

TEST_P(MicrosoftPointerModifiers, AreTakenWhereTheyMayStand) {
  expect_messages(GetParam().c, GetParam().words);
}

const a_pointer_modifier_case pointer_modifier_cases[] = {
    {"SizesAfterStar", microsoft_c,
     {"",
      "int * __ptr32 p;\nint * __ptr64 q;\nint * __sptr s;\nint * const __uptr u;\n"
      "int a[sizeof(p) == 4 ? 1 : -1];\nint b[sizeof(q) == 8 ? 1 : -1];\n",
      "", 0}},
    {"Ptr32BeforeStar", microsoft_c,
     {"", "int __ptr32 *p;\n", "t.c(1):E0521437:__ptr32 and __ptr64 must follow a \"*\"\n", 2}},
    {"Ptr32AndPtr64", microsoft_c,
     {"", "int * __ptr32 __ptr64 p;\n", "t.c(1):E0521438:__ptr32 and __ptr64 cannot both apply\n", 2}},
    {"Ptr64Twice", microsoft_c,
     {"", "int * __ptr64 __ptr64 p;\n", "t.c(1):W0520083:Type qualifier specified more than once\n", 1}},
    {"SptrBeforeStar", microsoft_c,
     {"", "int __uptr *p;\n", "t.c(1):E0521631:__sptr and __uptr must follow a \"*\"\n", 2}},
    {"SptrAndUptr", microsoft_c,
     {"", "int * __sptr __uptr p;\n", "t.c(1):E0521632:__sptr and __uptr cannot both be specified\n", 2}},
    {"W64AfterStar", microsoft_c, {"", "int * __w64 p;\nint (__w64 *q);\n",
                                   "t.c(2):E0521256:__w64 can only be specified on int, long, and pointer types\n",
                                   2}},
    // The size bits make pointer types of their own; "__sptr" and "__uptr" do not.
    {"Ptr64PointerIsAnotherType", microsoft_c,
     {"", "int * __ptr64 p;\nint * __ptr32 *q = &p;\nint * __ptr64 *r = &p;\n",
      "t.c(2):W0520144:A value of type \"int *__ptr64 *\" cannot be used to initialize an entity of type "
      "\"int *__ptr32 *\"\n",
      1}},
    {"UptrPointerIsTheSameType", microsoft_c,
     {"", "int * __uptr p;\nint **q = &p;\n", "", 0}},
    // "__based" belongs to the pointer that the next "*" makes.
    {"BasedPointers", microsoft_c,
     {"", "char *b;\nchar __based(b) *p;\nchar * __based(b) *pp;\nint f(char __based(b) *q);\n"
          "int n = sizeof(char __based(b) *);\n",
      "", 0}},
    {"BasedTypeText", microsoft_c,
     {"", "char *b;\nchar __based(b) *p;\ndouble *d = p;\n",
      "t.c(3):W0520144:A value of type \"char __based(b) *\" cannot be used to initialize an entity of "
      "type \"double *\"\n"
      "t.c(3):E0520028:Expression must have a constant value\n",
      2}},
    {"BasedWithoutPointer", microsoft_c,
     {"", "char *b;\nint __based(b) x;\n",
      "t.c(2):W0520715:__based does not precede a pointer operator, __based ignored\n", 1}},
    {"BasedTwice", microsoft_c,
     {"", "char *b;\nchar __based(b) __based(b) *p;\n",
      "t.c(2):E0520083:Type qualifier specified more than once\n", 2}},
    {"BasedWithoutParenthesis", microsoft_c,
     {"", "char *b;\nchar __based *p;\n", "t.c(2):E0520125:Expected a \"(\"\n", 2}},
    {"BasedOnNoName", microsoft_c,
     {"", "char __based(3) *p;\n", "t.c(1):E0520040:Expected an identifier\n", 2}},
    {"BasedOnFunction", microsoft_c,
     {"", "char *f(void);\nchar __based(f) *p;\n",
      "t.c(2):E0520713:Function \"f\" is not a variable name\n", 2}},
    {"BasedOnInteger", microsoft_c,
     {"", "int k;\nchar __based(k) *p;\n",
      "t.c(2):E0520716:Variable in __based modifier must have pointer type\n", 2}},
    {"BasedOnAutomaticVariable", microsoft_c,
     {"", "int g(void) { char *l = 0; static char *s; char __based(s) *p = 0; char __based(l) *q = 0; "
          "return p == 0 && q == 0 && l == s; }\n",
      automatic_based_variable_message.c_str(), 2}},
    // Outside Microsoft mode they are ordinary names.
    {"OrdinaryNamesOnQk500", "-m --cpu=qk500 ",
     {"", "int __ptr32, __ptr64, __sptr, __uptr, __based;\n", "", 0}},
};

INSTANTIATE_TEST_SUITE_P(Table, MicrosoftPointerModifiers, ::testing::ValuesIn(pointer_modifier_cases),
                         [](const ::testing::TestParamInfo<a_pointer_modifier_case> &info) {
                           // Becomes part of the test's name, so googletest needs it unique within
                           // the table and made of letters, digits and underscores only.
                           return std::string(info.param.name);
                         });

struct a_cpp_pointer_modifier_case {
  const char *name;
  // Needs no trailing space, as the test body adds one before "-n t.cpp".
  const char *options;
  const char *source;
  // The complete standard error; an empty string means that nothing may be printed.
  const char *expected;
  int exit_code;
};

class MicrosoftPointerModifiersInCpp : public ::testing::TestWithParam<a_cpp_pointer_modifier_case> {};

TEST_P(MicrosoftPointerModifiersInCpp, AreTakenWhereTheyMayStand) {
  const a_cpp_pointer_modifier_case &c = GetParam();
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"), c.source);
  a_front_end_run run = run_front_end(dir, std::string(c.options) + " -n t.cpp");
  // The source is the label on failure, since the row's name already appears in the test's name.
  EXPECT_EQ(run.err, c.expected) << c.source;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
}

// Neighbouring rows draw the limits. A pointer to member takes __ptr32 but not __sptr. In the
// cfront modes "A::F *p" can hold &A::g, so it acts as a pointer to member, while a reference to
// A::F or an array of it gives error 473. Without a cfront option the same array gets the ordinary
// error 88 for an array of functions.
const a_cpp_pointer_modifier_case cpp_pointer_modifier_cases[] = {
    {"SizeOnPointerToMember", "--cpu=j9sxa:28", "struct S { int m; };\nint S::* __ptr32 pm;\n", "", 0},
    {"SptrOnPointerToMember", "--cpu=j9sxa:28", "struct S { int m; };\nint S::* __sptr pm;\n",
     "t.cpp(2):E0521634:__sptr and __uptr don't apply to pointer-to-member types\n", 2},
    {"BasedReference", "--cpu=j9sxa:28", "char *b;\nint x;\nint __based(b) &r = x;\n",
     "t.cpp(3):E0520714:__based modifier is not allowed here\n", 2},
    {"BasedPointerToMember", "--cpu=j9sxa:28", "struct S { int m; };\nchar *b;\nint __based(b) S::*pm;\n",
     "t.cpp(3):E0520714:__based modifier is not allowed here\n", 2},
    {"BasedOnQualifiedName", "--cpu=j9sxa:28", "namespace N { char *b; }\nchar __based(N::b) *p;\n", "", 0},
    // The cfront modes: a class's typedef of a function type names its member functions.
    {"MemberFunctionTypedefPointer", "--cpu=qk500 --cfront_3.0",
     "struct A { typedef int F(int); int g(int); };\nA::F *p = &A::g;\n", "", 0},
    {"MemberFunctionTypedefReference", "--cpu=qk500 --cfront_3.0",
     "struct A { typedef int F(int); int g(int); };\nA::F *p = &A::g;\nA::F &r = *p;\n",
     "t.cpp(3):E0520473:Type \"A::F\" may be used only in pointer-to-member declaration\n", 2},
    {"MemberFunctionTypedefArray", "--cpu=qk500 --cfront_2.1", "struct A { typedef int F(int); };\nA::F arr[2];\n",
     "t.cpp(2):E0520473:Type \"A::F\" may be used only in pointer-to-member declaration\n", 2},
    {"MemberFunctionTypedefOutsideCfront", "--cpu=qk500", "struct A { typedef int F(int); };\nA::F arr[2];\n",
     "t.cpp(2):E0520088:Array of functions is not allowed\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Table, MicrosoftPointerModifiersInCpp, ::testing::ValuesIn(cpp_pointer_modifier_cases),
                         [](const ::testing::TestParamInfo<a_cpp_pointer_modifier_case> &info) {
                           return std::string(info.param.name);
                         });

// The C text writes the modifiers back, "__w64" left out of compilable text.
TEST(MicrosoftPointerModifiersInCText, AreWrittenBack) {
  a_scratch_folder dir;
  // One declaration for each outcome: a based pointer, two modifiers kept in order, and __w64,
  // which has to vanish.
  write_file_text(dir.file("t.c"), "char *base;\nchar __based(base) *bp;\nint * __ptr32 __sptr p32;\n"
                                   "int * __w64 w;\n");
  a_front_end_run run = run_front_end(dir, std::string(microsoft_c) + "--gen_c_file_name out.int.c t.c");
  // Stops here on failure and shows the messages, as the text searches below mean little after a
  // failed run.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("out.int.c"));
  EXPECT_NE(text.find("char __based(base) *bp;"), std::string::npos) << text;
  // The writer's own spacing, with no blank after the star, though the source has one.
  EXPECT_NE(text.find("int *__ptr32 __sptr p32;"), std::string::npos) << text;
  // Matches only if nothing stands between the star and the name, so a __w64 left in the text
  // would fail here.
  EXPECT_NE(text.find("int *w;"), std::string::npos) << text;
}

} // namespace
