// ZM16 far pointers in the bitcode: accesses through a far address go through the family's
// far load and store intrinsics with the address's page, a far pointer held in memory is its
// pair {offset, page}, conversions keep or compute the page, static data holds {i32}.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// Each row compiles a snippet for ZM16 and checks where the page of a far address comes from: the
// second half of a pair in memory, the upper bits of a symbol's address, or the constant given to
// a widened near pointer. The patterns follow that page up to the intrinsic, store or call that
// takes it, because an access with the right offset and a wrong page would still be well-formed
// bitcode.
struct aFarPointerCase {
  const char *name;
  // Only what the row adds; the test itself puts --cpu=zm16_s1 in front. One row uses it, to make
  // calls go through far code pointers.
  const char *options;
  // May use fg and struct fs, which stand in front of every snippet, and must not define them
  // again.
  const char *source;
  // Function patterns include the i8 %pageNo parameter, which comes first or, when a far pointer
  // is returned, just after the sret pointer. Direct near calls pass 0 for it, far calls the page
  // of the callee's address. The digits in %struct.farptr.N are matched loosely, with \1 where two
  // uses must name the same type.
  std::vector<const char *> ir;        // regexes the dumped bitcode must match
  // Used where a wrong form could stand beside the right one, such as the plain far load for a
  // volatile object, or a memcpy next to the member stores.
  std::vector<const char *> absent_ir; // regexes it must not match
  // Also sets the exit code the test expects: 1 for a row with a warning, 0 for the others. It
  // must not be null, as its first character is read.
  const char *warning = "";            // the one warning the snippet draws, if any
};

// fg has the initial value 5, so it appears as a global in the DATAF section. The struct has a
// 2-byte int and a char, which makes the member-by-member copy one i16 access of alignment 2 and
// one i8 access of alignment 1.
const char *const kFarPointerGlobals = "int __far fg = 5;\nstruct fs { int a; char b; };\n";

// The address 0x123456 splits into page 0x12 = 18 and offset 0x3456 = 13398; in static data it
// stays whole as the i32 1193046. Going back to long is the reverse, (18 << 16) | 13398, and going
// to int cuts that to its low 16 bits. A near pointer to a named object always gets page 15, but a
// computed one may be null, so its page is selected: 15 when the offset is not 0, otherwise 0. A
// struct of 40 ints gives the 80 bytes passed to the far copy routine.
const aFarPointerCase farPointerCases[] = {
    {"LoadThroughAFarPointerTakesItsPairsPage", "", "int f(int __far *p) { return *p; }",
     {R"(%tmp1 = load i16 addrspace\(1\)\*, i16 addrspace\(1\)\*\* %tmp, align 2)",
      R"(%tmp3 = load i8, i8\* %tmp2, align 1)",
      R"(%tmp4 = ptrtoint i16 addrspace\(1\)\* %tmp1 to i16)",
      R"(call i16 @llvm\.zm16\.farptr\.load\.i16\(i16 %tmp4, i8 zeroext %tmp3, i8 2\).*attribute words 1:0x02000000 2:0x01000001)",
      R"(define i16 @f\(i8 %pageNo, %struct\.farptr\.\d+\* byval\(%struct\.farptr\.\d+\) align 2 %p\))"},
     {}},
    {"StoreThroughAFarPointerPassesValueOffsetPageAndAlignment", "", "void f(long __far *p, long v) { *p = v; }",
     {R"(call void @llvm\.zm16\.farptr\.store\.i32\(i32 %tmp\d+, i16 %tmp\d+, i8 zeroext %tmp3, i8 2\).*attribute words 1:0x02000000 2:0x02000000 3:0x01000001)"},
     {}},
    {"VolatileFarAccessTakesTheVolatileIntrinsic", "", "int f(volatile int __far *p) { return *p; }",
     {R"(call i16 @llvm\.zm16\.farptr\.volatile\.load\.i16\()"}, {R"(farptr\.load)"}},
    {"FarDoubleTravelsAsASixtyFourBitInteger", "", "double f(double __far *p) { return *p; }",
     {R"(%(tmp\d+) = call i64 @llvm\.zm16\.farptr\.load\.i64\([\s\S]*bitcast i64 %\1 to double)"}, {}},
    {"FarVariableIsReadAndWrittenWithThePageOfItsAddress", "", "int f(int v) { fg = v; return fg; }",
     {R"(@fg = addrspace\(1\) global i16 5, section "D,L,\.dataf,2,DATAF")",
      R"(call void @llvm\.zm16\.farptr\.store\.i16\(i16 %tmp\d*, i16 ptrtoint \(i16 addrspace\(1\)\* @fg to i16\), i8 zeroext trunc \(i32 lshr \(i32 ptrtoint \(i16 addrspace\(1\)\* @fg to i32\), i32 16\) to i8\), i8 2\))",
      R"(call i16 @llvm\.zm16\.farptr\.load\.i16\(i16 ptrtoint \(i16 addrspace\(1\)\* @fg to i16\))"},
     {}},
    {"FarStructMemberAndElementKeepTheBasesPage", "", "int f(struct fs __far *p) { return p[1].b; }",
     {R"(%tmp\d+ = getelementptr %struct\.fs, %struct\.fs addrspace\(1\)\* %tmp1, i32 1)",
      R"(call i8 @llvm\.zm16\.farptr\.load\.i8\(i16 %tmp\d+, i8 zeroext %tmp3, i8 1\))"},
     {}},
    {"FarPointerHeldInAGlobalIsStoredAsItsPair", "", "int __far *gp; void f(void) { gp = &fg; }",
     {R"(@gp = global %struct\.farptr\.\d+ zeroinitializer)",
      R"(store i16 addrspace\(1\)\* @fg, i16 addrspace\(1\)\*\* getelementptr inbounds \(%struct\.farptr\.\d+, %struct\.farptr\.\d+\* @gp, i32 0, i32 0\), align 2)",
      R"(store i8 trunc \(i32 lshr \(i32 ptrtoint \(i16 addrspace\(1\)\* @fg to i32\), i32 16\) to i8\), i8\* getelementptr inbounds \(%struct\.farptr\.\d+, %struct\.farptr\.\d+\* @gp, i32 0, i32 1\), align 1)"},
     {}},
    {"NearPointerToANamedObjectWidensToPageFifteen", "", "int g; int __far *f(void) { return &g; }",
     {R"(store i16 addrspace\(1\)\* addrspacecast \(i16\* @g to i16 addrspace\(1\)\*\), [^\n]*%tmp, align 2)",
      R"(store i8 15, i8\* %tmp1, align 1)"},
     {}},
    {"ComputedNearPointerWidensToFifteenOrTheNullPage", "", "int __far *f(int *n) { return n; }",
     {R"(%tmp1 = addrspacecast i16\* %tmp to i16 addrspace\(1\)\*)", R"(%toBool = icmp ne i16 %tmp2, 0)",
      R"(%tmp3 = select i1 %toBool, i8 15, i8 0)", R"(store i8 %tmp3, i8\* %tmp5, align 1)",
      R"(define void @f\(%struct\.farptr\.\d+\* sret\(%struct\.farptr\.\d+\) %agg\.result, i8 %pageNo, i16\* align 2 %n\))"},
     {}},
    {"IntegerToFarPointerSplitsOffsetAndPage", "", "int __far *f(void) { return (int __far *)0x123456; }",
     {R"(store i16 addrspace\(1\)\* inttoptr \(i16 13398 to i16 addrspace\(1\)\*\))", R"(store i8 18, )"}, {}},
    {"FarPointerToLongIsPageShiftedOverTheBlockedOffset", "", "unsigned long f(int __far *p) { return (unsigned long)p; }",
     {R"(%(tmp\d+) = call i16 @llvm\.halcy\.combine_blocker\.i16\(i16 %tmp\d+\))", R"(%(tmp\d+) = zext i8 %tmp3 to i32)",
      R"(shl i32 %tmp\d+, 16)", R"(or i32 %tmp\d+, %tmp\d+)"},
     {}},
    {"FarPointerToIntIsItsAddressCutToSixteenBits", "", "unsigned f(int __far *p) { return (unsigned)p; }",
     {R"(%(tmp\d+) = or i32 %tmp\d+, %tmp\d+[^\n]*\n\s*%tmp\d+ = trunc i32 %\1 to i16)"}, {},
     "W0520767:Conversion from pointer to smaller integer"},
    {"FarPointerArgumentIsPassedInAPairOfItsOwn", "", "int g(int __far *); int f(void) { return g(&fg); }",
     {R"(%memtmp = alloca %struct\.farptr\.\d+)",
      R"(call i16 @g\(i8 0, %struct\.farptr\.\d+\* byval\(%struct\.farptr\.\d+\) align 2 %memtmp\))"},
     {}},
    {"FarPointerResultIsLoadedFromItsPair", "", "int __far *g(void); int f(void) { return *g(); }",
     {R"(call void @g\(%struct\.farptr\.\d+\* sret\(%struct\.farptr\.\d+\) %memtmp, i8 0\))",
      R"(load i16 addrspace\(1\)\*, i16 addrspace\(1\)\*\* %tmp\d*, align 2)", R"(llvm\.zm16\.farptr\.load\.i16)"},
     {}},
    {"FarCalleeIsCalledWithThePageOfItsAddress", "--far_code_pointers",
     "int h(int x) { return x; } int f(int (*p)(int)) { return p(1) + h(2); }",
     {R"(%tmp\d+ = call addrspace\(1\) i16 %tmp1\(i8 %tmp3, i16 1\))",
      R"(call addrspace\(1\) i16 addrspacecast \(i16 \(i8, i16\)\* @h to i16 \(i8, i16\) addrspace\(1\)\*\)\(i8 trunc \(i32 lshr \(i32 ptrtoint \(i16 \(i8, i16\)\* @h to i32\), i32 16\) to i8\), i16 2\))",
      R"(section "P,X,\.textf,1,TEXTF")"},
     {}},
    {"StaticFarPointersAreLiteralStructsOfI32", "",
     "int __far *sp = &fg; char __far *cp = (char __far *)0x123456; struct t { int __far *q; int k; } ts = {&fg, 3};",
     {R"(@sp = global \{ i32 \} \{ i32 ptrtoint \(i16 addrspace\(1\)\* @fg to i32\) \})", R"(@cp = global \{ i32 \} \{ i32 1193046 \})",
      R"(@ts = global \{ \{ i32 \}, i16 \} \{ \{ i32 \} \{ i32 ptrtoint \(i16 addrspace\(1\)\* @fg to i32\) \}, i16 3 \})"},
     {}},
    {"FarPointerStepsKeepTheirPage", "", "void f(int __far *p) { p++; *p += 1; }",
     {R"(getelementptr i16, i16 addrspace\(1\)\* %tmp\d+, i64 1)", R"(llvm\.zm16\.farptr\.store\.i16)"}, {}},
    {"SmallFlatCopyWithAFarSideIsMemberByMember", "", "void f(struct fs __far *p, struct fs *q) { *p = *q; }",
     {R"(call void @llvm\.zm16\.farptr\.store\.i16\(i16 %tmp\d+, i16 %tmp\d+, i8 zeroext %tmp3, i8 2\))",
      R"(call void @llvm\.zm16\.farptr\.store\.i8\(i8 %tmp\d+, i16 %tmp\d+, i8 zeroext %tmp3, i8 1\))"},
     {R"(llvm\.memcpy)", R"(_COM_memcpy_ff)"}},
    {"LargeCopyWithAFarSideCallsTheFarCopyRoutine", "",
     "struct big { int a[40]; }; void f(struct big __far *p, struct big __far *q) { *p = *q; }",
     {R"(declare void @_COM_memcpy_ff\((%struct\.farptr\.\d+)\* sret\(\1\), i8, \1\* byval\(\1\) align 2, \1\* byval\(\1\) align 2, i16\) #\d+ section "P,X,\.textf,1,TEXTF")",
      R"(call void @_COM_memcpy_ff\([^\n]*i8 trunc \(i32 lshr \(i32 ptrtoint \([^\n]*@_COM_memcpy_ff to i32\), i32 16\) to i8\), [^\n]*i16 80\).*attribute words 0:0x00000020 1:0x00000010 2:0x00020000 3:0x02000080 4:0x02000080 5:0x02000000)"},
     {R"(llvm\.memcpy)"}},
    {"FarOnTheReturnTypeMakesTheFunctionFar", "",
     "int __far ff(int x) { return x; } int f(void) { return ff(1); }",
     {R"(define i16 @ff\(i8 %pageNo, i16 %x\) #\d+ section "P,X,\.textf,1,TEXTF")",
      R"(call addrspace\(1\) i16 addrspacecast \(i16 \(i8, i16\)\* @ff to i16 \(i8, i16\) addrspace\(1\)\*\))"},
     {}},
    {"FarBeforeTheStarOfANestedDeclaratorMakesAPointerToAFarFunction", "",
     "int (__far *fp)(int); int __far (*fq)(int); int f(void) { return fp(1) + fq(2); }",
     {R"(@fp = global %struct\.farptr\.\d+ zeroinitializer)", R"(@fq = global %struct\.farptr\.\d+ zeroinitializer)",
      R"(call addrspace\(1\) i16 %tmp\d*\(i8 %tmp\d+, i16 1\))"},
     {}},
    {"FarAfterTheStarPlacesThePointerInFarData", "", "int * __far np; char __far * __far fp2;",
     {R"(@np = addrspace\(1\) global i16\* null, section "B,L,\.bssf,2,BSSF")",
      R"(@fp2 = addrspace\(1\) global %struct\.farptr\.\d+ zeroinitializer, section "B,L,\.bssf,2,BSSF")"},
     {}},
    {"OldStyleParametersArePromotedAndPointersArriveAsFarPairs", "",
     "int ko(a, p, x) char a; int *p; float x; { return a + *p + (int)x; }\n"
     "int f(void) { int v = 3; return ko(1, &v, 1.5f); }",
     {R"(define i16 @ko\(i8 %pageNo, i16 zeroext %a, (%struct\.farptr\.\d+)\* byval\(\1\) align 2 %p, double %x\))",
      R"(%tmp = load i16 addrspace\(1\)\*, i16 addrspace\(1\)\*\* %\d+, align 2[^\n]*\n\s*%\d+ = addrspacecast i16 addrspace\(1\)\* %tmp to i16\*)",
      R"(store i8 15, i8\* %tmp\d+, align 1[^\n]*\n\s*%tmp\d+ = call i16 @ko\(i8 0, i16 zeroext 1, (%struct\.farptr\.\d+)\* byval\(\1\) align 2 %memtmp, double 1\.5)"},
     {}},
};

// Adds nothing to the parameterized base, so cases share no state and can run in any order or
// alone.
class FarPointers : public ::testing::TestWithParam<aFarPointerCase> {};

// Conversion, patterns and assembler run one after the other on the same output; a failed
// conversion ends the case, while a failed pattern does not.
TEST_P(FarPointers, ConvertWithTheirPages) {
  const aFarPointerCase &c = GetParam();
  // A folder for each case, declared first so that it is still there when the assembler reads t.ll
  // and writes as.err.
  a_scratch_folder dir;
  a_conversion result =
      convert_snippet(dir, std::string(kFarPointerGlobals) + c.source + "\n", std::string("--cpu=zm16_s1 ") + c.options);
  // A warning alone gives exit code 1 and still leaves bitcode, so this compares the exact code:
  // an unexpected warning fails a row just as a missing one does.
  ASSERT_EQ(result.run.exit_code, c.warning[0] != '\0' ? 1 : 0) << result.run.err;
  // Ties the exit code to the right cause, by number and text of the message; rows without a
  // warning rely on the exit code above.
  EXPECT_NE(result.run.err.find(c.warning), std::string::npos) << result.run.err;
  // Asked apart from the exit code, since the row with a warning must have its bitcode written
  // too.
  ASSERT_TRUE(result.written);
  // A pattern may match anywhere in the dump. The dot stops at a line end, so .*attribute words
  // looks for the note on the same line as the call; [\s\S]* is used where the use may come lines
  // later.
  for (const char *pattern : c.ir)
    EXPECT_TRUE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  // These are searched over the whole module, declarations included, so a pattern such as
  // llvm\.memcpy also fails on an intrinsic that is declared but not called.
  for (const char *pattern : c.absent_ir)
    EXPECT_FALSE(std::regex_search(result.ir, std::regex(pattern))) << pattern << "\n" << result.ir;
  // What qkbcdump prints, LLVM 14 takes as it is.
  std::string cmd = "llvm-as-14 -o /dev/null '" + dir.file("t.ll") + "' 2>'" + dir.file("as.err") + "'";
  // Checks what the patterns cannot: that pointer types and address spaces agree across the casts
  // between near and far. A missing llvm-as-14 gives a status other than 0 and fails the case.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("as.err"));
}

// Shown as Zm16/FarPointers.ConvertWithTheirPages/ and the row's name, which must be unique and
// free of spaces and punctuation for GoogleTest to accept it.
INSTANTIATE_TEST_SUITE_P(Zm16, FarPointers, ::testing::ValuesIn(farPointerCases),
                         [](const ::testing::TestParamInfo<aFarPointerCase> &info) { return std::string(info.param.name); });

} // namespace
