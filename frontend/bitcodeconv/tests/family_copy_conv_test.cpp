// Block copies, zero fills and local initializer lists of the families in the bitcode: VT
// copies and clears small flat objects member by member, GKP clears every object member by
// member and stores local lists entry by entry, incomplete lists are cleared first.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// One row is one snippet compiled for one family, with the forms its copy or fill must take and
// those it must avoid. The absent list carries half of the meaning: member stores alone would not
// prove that a memcpy or memset was not emitted as well.
struct aFamilyCopyCase {
  const char *name;
  const char *options;
  const char *source;
  // A clear that must come before a store is written as one regex with [\s\S]* between the two,
  // since separate patterns are searched independently and a dot does not cross a line end.
  std::vector<const char *> ir;        // regexes the dumped bitcode must match
  std::vector<const char *> absent_ir; // regexes it must not match
  // Rows that leave it out get the shared types in front. The ZM16 row sets it and declares struct
  // z, which takes 6 bytes there: two 2-byte ints, a char and a byte of padding.
  bool own_types = false;              // the source declares its own types (no shared globals)
};

// Sizes matter with 4-byte ints: three has 12 bytes and is flat, arr holds an array and rounds its
// 6 chars up to 8 bytes, big has 80 bytes. These are the byte counts the VT memcpy patterns
// expect.
const char *const kFamilyCopyTypes =
    "struct three { int a, b, c; }; union arr { int i; char c[6]; }; struct big { int a[20]; };\n"
    "struct three g1, g2; union arr u1, u2; struct big k1, k2;\n";

// In the VT list {7} for struct three, 0 is stored to all three members and then 7 to the first,
// so that member is written twice; the .*\n between the stores admits exactly one line. GKP's "ab"
// in char[4] gives 97, 98, 0, 0: the terminator and the unfilled element are both stored. The
// designator [2 ... 3] = 5 on QK500 must give a 32-byte memset (8 ints) followed by two stores of
// 5.
const aFamilyCopyCase familyCopyCases[] = {
    {"VtFlatStructIsCopiedMemberByMember", "--cpu=vt600", "void f(void) { g1 = g2; }",
     {R"(%tmp\d* = load i32, i32\* getelementptr inbounds \(%struct\.three, %struct\.three\* @g2, i32 0, i32 2\), align 4)",
      R"(store i32 %tmp\d*, i32\* getelementptr inbounds \(%struct\.three, %struct\.three\* @g1, i32 0, i32 2\), align 4)"},
     {R"(llvm\.memcpy)"}},
    {"VtBitFieldsAreCopiedByTheirContainer", "--cpu=vt600", "struct bf { unsigned x : 3; unsigned y : 5; char c; } b1, b2;\nvoid f(void) { b1 = b2; }",
     {R"(load i32, i32\* bitcast \(%struct\.bf\* @b2 to i32\*\))", R"(store i32 %tmp\d*, i32\* bitcast \(%struct\.bf\* @b1 to i32\*\))",
      R"(load i8, i8\* getelementptr inbounds \(%struct\.bf, %struct\.bf\* @b2, i32 0, i32 4\))"},
     {R"(llvm\.memcpy)"}},
    {"VtObjectHoldingAnArrayTakesTheMemoryCopy", "--cpu=vt600", "void f(void) { u1 = u2; }",
     {R"(call void @llvm\.memcpy\.p0i8\.p0i8\.i32\([^\n]*@u1[^\n]*@u2[^\n]*i32 8, i1 false\))"}, {}},
    {"VtObjectOf64BytesOrMoreTakesTheMemoryCopy", "--cpu=vt600", "void f(void) { struct big l = k1; k2 = l; }",
     {R"(i32 80, i1 false\))"}, {R"(load i32)"}},
    {"VtIncompleteLocalListIsClearedMemberByMemberThenStored", "--cpu=vt600",
     "int f(void) { struct three l = {7}; return l.b; }",
     {R"(store i32 0, i32\* %tmp, align 4\n.*\n  store i32 0, i32\* %tmp1, align 4\n.*\n  store i32 0, i32\* %tmp2, align 4\n.*\n  store i32 7, i32\* %tmp3)"},
     {R"(llvm\.memset)"}},
    {"GkpZeroFillIsMemberByMemberEvenForLargeObjects", "--cpu=gkp-y7b",
     "int f(void) { int a[20] = {1, 2}; return a[1]; }",
     {R"(store i32 0, i32\* %tmp\d*, align 4)", R"(store i32 2, i32\* %tmp\d*, align 4)"},
     {R"(llvm\.memset)", R"(llvm\.memcpy)"}},
    {"GkpCompleteLocalListIsStoredEntryByEntry", "--cpu=gkp-y7b",
     "int f(void) { struct three l = {4, 5, 6}; union arr u = {3}; return l.c + u.i; }",
     // The union's first member is smaller than the union: the list is incomplete.
     {R"(store i32 4, i32\* %tmp\d*)", R"(store i32 6, i32\* %tmp\d*)", R"(store i8 0, [\s\S]*store i32 3, )"},
     {R"(@C\.)", R"(llvm\.memcpy)"}},
    {"Qk500IncompleteLocalListIsClearedByTheMemorySetThenStored", "--cpu=qk500 --extended_designators",
     "int f(void) { int a[8] = {[2 ... 3] = 5}; return a[3]; }",
     {R"(call void @llvm\.memset\.p0i8\.i32\([^\n]*i32 32, i1 false\))", R"(i32 32, i1 false\)[\s\S]*store i32 5, [\s\S]*store i32 5, )"},
     {R"(llvm\.memcpy)"}},
    {"GkpLocalStringIsStoredElementByElement", "--cpu=gkp-y7b",
     "int f(void) { char s[4] = \"ab\"; return s[0]; }",
     {R"(store i8 97, i8\* %tmp, align 1[\s\S]*store i8 98, [\s\S]*store i8 0, [\s\S]*store i8 0, )"},
     {R"(@C\.)", R"(llvm\.memcpy)"}},
    {"InlineInitOptionStoresListsAndStringsEntryByEntry", "--cpu=qk500 --enable_inline_init",
     "int f(void) { int a[3] = {1, 2, 3}; char s[3] = \"xy\"; return a[1] + s[1]; }",
     {R"(store i32 3, )", R"(store i8 121, )"}, {R"(llvm\.memcpy)", R"(llvm\.memset)"}},
    {"Zm16NearCopiesAndFillsTakeTheSixteenBitIntrinsics", "--cpu=zm16_s1",
     "struct z { int a, b; char c; };\n"
     "void f(struct z __near *p, struct z __near *q) { struct z l = {1}; *p = *q; *q = l; }",
     {R"(call void @llvm\.memset\.p0i8\.i16\([^\n]*i16 6, i1 false\))",
      R"(call void @llvm\.memcpy\.p0i8\.p0i8\.i16\([^\n]*i16 6, i1 false\))"},
     {R"(\.i32\()"},
     true},
    {"Qk500CompleteLocalListIsCopiedFromAConstant", "--cpu=qk500",
     "int f(void) { int a[3] = {1, 2, 3}; return a[1]; }", {R"(call void @llvm\.memcpy)"}, {R"(llvm\.memset)"}},
};

class FamilyCopies : public ::testing::TestWithParam<aFamilyCopyCase> {};

TEST_P(FamilyCopies, TakeTheFamilysCopyOrFill) {
  const aFamilyCopyCase &c = GetParam();
  a_scratch_folder dir;
  // The shared declarations end in a newline, so a row may add types of its own after them, as the
  // bit-field row does with struct bf.
  a_conversion result = convert_snippet(dir, std::string(c.own_types ? "" : kFamilyCopyTypes) + c.source + "\n", c.options);
  ASSERT_EQ(result.run.exit_code, 0) << result.run.err;
  // Stricter than the exit code: a snippet here may not print anything to the error stream.
  EXPECT_EQ(result.run.err, "");
  // Stops the case here, as the searches and the assembler run below depend on the written output.
  ASSERT_TRUE(result.written);
  // Each miss is reported with its pattern and the full dump, and the loop goes on, so one run
  // shows every form that changed.
  for (const char *pattern : c.ir)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  for (const char *pattern : c.absent_ir)
    EXPECT_FALSE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  // What qkbcdump prints, LLVM 14 takes as it is.
  std::string cmd = "llvm-as-14 -o /dev/null '" + dir.file("t.ll") + "' 2>'" + dir.file("as.err") + "'";
  // Needs llvm-as-14 on the path: if the shell cannot find it, the status is not 0 and the case
  // fails instead of being skipped. The error file is read only on failure.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("as.err"));
}

// The row's name replaces the index in the test name, so names must differ within the table.
INSTANTIATE_TEST_SUITE_P(Families, FamilyCopies, ::testing::ValuesIn(familyCopyCases),
                         [](const ::testing::TestParamInfo<aFamilyCopyCase> &info) { return std::string(info.param.name); });

} // namespace
