// C snippets and the instructions their bitcode holds (read back with qkbcdump): the wrap
// flags, the signed and unsigned forms of operators, the access flags of loads and stores,
// pointer differences, calls and the shapes of statements. Converted at the driver's default
// level ("--optimize default"), so no debug locations stand between an instruction and its comment.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kdx/tests/fe_run.h"

namespace {

// Compiles one small C source per table entry with the front end, prints the resulting bitcode as
// text, and searches that text with regular expressions. An entry goes through irOf, which writes
// the source, runs both tools on files in a scratch folder and returns the printed IR or a failure
// text. The parameterised test then demands a match for each pattern of one list and none for the
// other. A separate test covers a unit that must be refused, where the message, the exit status
// and the absence of the output file are checked instead.
struct IrCase {
  const char *name;
  const char *source;
  // Words added to the fixed command line just before the source file name: with "--fp16" it ends
  // in "-o t.bc --fp16 t.c". An empty string adds nothing.
  const char *options;
  // Each pattern is searched for on its own in the whole printed text, so the list says nothing
  // about the order of the instructions. Lines that must follow each other have to stand in one
  // pattern, as the bitcast and the call of llvm.va_start do with a line end between them.
  std::vector<const char *> present; // regular expressions found in the printed IR
  // These are searched for in the whole text too, declarations and attributes included. A short
  // pattern such as "nsw" therefore forbids the flag on any instruction of the snippet, and
  // "declare" forbids a declaration of any routine.
  std::vector<const char *> absent;
};

// The IR of the snippet's functions as qkbcdump prints it.
std::string irOf(const a_scratch_folder &dir, const IrCase &c, std::string *failure) {
  write_file_text(dir.file("t.c"), c.source);
  // The file names are relative to the scratch folder, which is why the bitcode written as t.bc is
  // found again through dir.file.
  a_front_end_run run = run_front_end(
      dir, std::string("-n --cif --little_endian --signed_chars -m --c99 --cpu=qk500 --init_data t.int "
                       "--blk t.blk --filename t.fnm --src_full_path t.c --obj_full_path t.obj --optimize default -o t.bc ") +
               c.options + " t.c");
  // Statuses 0 and 1 both count as a finished conversion, so a snippet that ends in 1 is still
  // examined. The refused unit in the last test ends in 2 and would stop here.
  if (run.exit_code > 1) {
    *failure = "qkfront exit " + std::to_string(run.exit_code) + ": " + run.err;
    // The empty text alone does not tell a failure from an empty dump; the caller has to look at
    // the failure text.
    return "";
  }
  // std::system gives back only a status, so the dump is taken through a file. Error output goes
  // to a file of its own, which keeps messages out of the text that the patterns are matched
  // against.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" + dir.file("t.ll") +
                    "' 2>'" + dir.file("dump.err") + "'";
  if (std::system(cmd.c_str()) != 0) {
    *failure = "qkbcdump: " + read_file_text(dir.file("dump.err"));
    return "";
  }
  return read_file_text(dir.file("t.ll"));
}

const IrCase irCases[] = {
    {"SignedAddGetsNsw", "int f(int i, int j) { return i + j; }", "", {R"(add nsw i32)"}, {}},
    {"RestrictNswDropsIt", "int f(int i, int j) { return i + j; }", "--restrict_nsw", {R"(= add i32)"}, {"nsw"}},
    {"ProductAndDifferenceWithoutFlags", "int f(int i, int j) { return (i * j) - i; }", "",
     {R"(= mul i32)", R"(= sub i32)"}, {"nsw", "nuw"}},
    {"PromotedCharsGetNsw", "int f(unsigned char a, unsigned char b) { return a * b; }", "",
     {R"(mul nsw i32)"}, {}},
    {"UnsignedDivisionAndRemainder", "unsigned f(unsigned u, unsigned v) { return u / v + u % v; }", "",
     {R"(udiv i32)", R"(urem i32)"}, {"sdiv", "srem"}},
    {"SignedDivisionAndRemainder", "int f(int u, int v) { return u / v + u % v; }", "",
     {R"(sdiv i32)", R"(srem i32)"}, {"udiv", "urem"}},
    {"ShiftsBySignedness", "int f(int x, unsigned y, int n) { return (x >> n) + (int)(y >> n); }", "",
     {R"(ashr i32)", R"(lshr i32)"}, {}},
    {"MixedComparisonIsUnsigned", "int f(int x, unsigned y) { return x < y; }", "", {R"(icmp ult i32)"}, {"slt"}},
    {"SignedComparison", "int f(int x, int y) { return x >= y; }", "", {R"(icmp sge i32)"}, {}},
    {"FloatingComparison", "int f(double x, double y) { return x != y; }", "", {R"(fcmp une double)"}, {}},
    {"IntPointerDifference", "int f(int *p, int *q) { return p - q; }", "",
     {R"(ptrtoint i32\*)", R"(= sub i32)", R"(ashr i32 %[^,]+, 2)"}, {"sdiv"}},
    {"OddSizePointerDifference", "struct s { int a[3]; }; int f(struct s *p, struct s *q) { return p - q; }", "",
     {R"(sdiv i32 %[^,]+, 12)"}, {}},
    {"CharPointerDifference", "int f(char *p, char *q) { return p - q; }", "", {R"(= sub i32)"},
     {"ashr", "sdiv"}},
    {"VolatileLoadCarriesEvenaccess", "volatile int v; int f(void) { return v; }", "",
     {R"(load volatile i32, i32\* @v, align 4 ; evenaccess)"}, {}},
    {"PlainLoadHasNoFlags", "int v; int f(void) { return v; }", "", {R"(load i32, i32\* @v, align 4)"},
     {"evenaccess", "volatile"}},
    {"VolatileStore", "volatile short v; void f(short x) { v = x; }", "",
     {R"(store volatile i16 %[^,]+, i16\* @v, align 2 ; evenaccess)"}, {}},
    // An object read or written through its address cast to another type is accessed as
    // that type; through a pointer to volatile it is a volatile access.
    {"VolatileAccessThroughACastAddress", "int v; int f(void) { *(volatile int *)&v = 1; return *(volatile int *)&v; }",
     "", {R"(store volatile i32 1, i32\* @v)", R"(load volatile i32, i32\* @v)"}, {}},
    {"FloatReadOfAnIntObject", "int v; float f(void) { return *(float *)&v; }", "",
     {R"(load float, float\* bitcast \(i32\* @v to float\*\))"}, {"sitofp", "uitofp"}},
    {"IntStoreIntoAPointerObject", "void *g; void f(int i) { *(int *)&g = i; }", "",
     {R"(store i32 %[^,]+, i32\* bitcast \(i8\*\* @g to i32\*\))"}, {}},
    {"CallThroughAnObjectAddressCastToAFunctionPointer",
     "typedef int (*B)(int); struct A { long long a[10]; }; int f(void) { static struct A a; return (*(B)&a)(1); }", "",
     {R"(call i32 bitcast \(%struct\.A\* @a[.0-9a-z]* to i32 \(i32\)\*\)\(i32 1\))"}, {}},
    // *pv of a void pointer in a discarded value reads nothing.
    {"DereferencedVoidPointerIsNotLoaded", "void f(void *pv, int i) { *pv; i ? *pv : *pv; *pv, *pv; }", "",
     {R"(load i8\*, i8\*\* %pv_addr)"}, {R"(load i8,)", R"(load void)"}},
    {"CompoundProductOfNarrowOperandsGetsNsw", "void f(unsigned char *p, unsigned char k) { *p *= k; }", "",
     {R"(mul nsw i32)"}, {"nuw"}},
    {"CompoundDifferenceOfNarrowOperandsGetsNsw", "void f(short *p, signed char k) { *p -= k; }", "",
     {R"(sub nsw i32)"}, {}},
    {"CompoundSumOfIntGetsNsw", "void f(int *p, int k) { *p += k; }", "", {R"(add nsw i32)"}, {}},
    {"CompoundSumOfUnsignedHasNoFlag", "void f(unsigned *p, unsigned k) { *p += k; }", "", {R"(= add i32)"},
     {"nsw", "nuw"}},
    {"CompoundSumWithRestrictNsw", "void f(int *p, int k) { *p += k; }", "--restrict_nsw", {R"(= add i32)"}, {"nsw"}},
    {"BitFieldUnitOfAnotherSizeIsTypechanged", "struct s { unsigned a : 12; } v; void f(int x) { v.a = x; }",
     "--bit_order_is_right",
     {R"(load i16, i16\* bitcast \(%struct.s\* @v to i16\*\), align 2 ; typechanged)",
      R"(store i16 %[^,]+, i16\* bitcast \(%struct.s\* @v to i16\*\), align 2 ; typechanged)"},
     {}},
    // A volatile structure's bit field is read in units of its declared type.
    {"VolatileBitFieldIsReadAsItsDeclaredTypeWithEvenaccess",
     "struct s { unsigned a : 12; }; volatile struct s v; int f(void) { return v.a; }", "",
     {R"(load volatile i32, i32\* bitcast \(%struct.s\* @v to i32\*\), align 4 ; evenaccess\n)"}, {"typechanged"}},
    {"DefinedRoutineWords", "int f(char c) { return c; }", "",
     {R"(; attribute words 0:0x00000020 1:0x01000002\n; Function Attrs: nounwind\ndefine i32 @f\(i8 signext %c\) #0 section "P,X,\.text,1,text")",
      R"(attributes #0 = \{ nounwind \})"},
     {}},
    {"CallSiteWordsAndStaticRoutineName", "static void g(void) {} void h(void) { g(); }", "",
     {R"(define internal void @g\.1\(\))", R"(call void @g\.1\(\) #0 ; attribute words 0:0x00000020)"}, {}},
    {"StaticLocalTakesTheRoutineName", "int f(void) { static int counter = 3; return counter; }", "",
     {R"(@counter\.[0-9]+\.f = internal global i32 3, section "D,L,\.data,4,data", align 4)"}, {}},
    // The statics of the routine's own scope get their globals whether used or not; those of
    // a nested block only when they are referenced.
    {"UnreferencedStaticLocalKeepsItsGlobalOnlyInTheRoutineScope",
     "int f(int x) { static int unused = 5; { static int inner = 3; static int used = 4; x += used; } return x; }", "",
     {R"(@unused\.[0-9]+\.f = internal global i32 5)", R"(@used\.[0-9]+\.f = internal global i32 4)"}, {R"(@inner)"}},
    {"IncrementOfIntGetsNsw", "void f(int *p) { ++*p; }", "", {R"(add nsw i32 %[^,]+, 1)"}, {}},
    {"IncrementOfShortHasNoNsw", "void f(short *p) { ++*p; }", "", {R"(= add i16 %[^,]+, 1)"}, {"nsw"}},
    {"SwitchIsOneInstruction",
     "int f(int x) { switch (x) { case 1: return 10; case 7: case 8: return 20; } return 0; }", "",
     {R"(switch i32 %[^,]+, label %switch_break_bb)", R"(i32 7, label %switch_clause_bb)"}, {}},
    {"StructResultThroughHiddenPointer",
     "struct s { int a, b; }; struct s g(void); int f(void) { return g().b; }", "",
     {R"(call void @g\(%struct.s\* )"}, {}},
    {"UnprototypedCallThroughVariadicType", "int g(); int f(void) { return g(1, 2); }", "",
     {R"(call i32 \(\.\.\.\) @g\(i32 1, i32 2\))"}, {}},
    {"CallBeforeOldStyleDefinitionWithMoreArguments", "int g(); int f(void) { return g(1, 2); }\n"
     "int g(a) int a; { return a; }", "",
     {R"(define i32 @g\(i32 %a\))", R"(call i32 \(\.\.\.\) bitcast \(i32 \(i32\)\* @g to i32 \(\.\.\.\)\*\)\(i32 1, i32 2\))"},
     {"declare"}},
    {"AddressBeforeOldStyleDefinition", "int g(); int (*p)() = g; int g(a, b) short a; float b; { return a; }",
     "", {R"(define i32 @g\(i32 signext %a, double %b\))", R"(@p = global i32 \(\.\.\.\)\* bitcast \(i32 \(i32, double\)\* @g)"},
     {"declare"}},
    {"VariadicCallKeepsCallee", "int g(int, ...); int f(void) { return g(1, 2.0, 3); }", "",
     {R"(call i32 \(i32, \.\.\.\) @g\(i32 1, double 2)"}, {}},
    {"LogicalNotThroughThreeBlocks", "int f(int x) { return !x; }", "",
     {R"(icmp ne i32 %[^,]+, 0)", R"(store i32 0, i32\* %reusabletmp)", R"(store i32 1, i32\* %reusabletmp)"}, {}},
    {"HalfConversionsCallTheConversionIntrinsics", "__fp16 h; float f(float x) { h = x; h += 1; return h; }", "--fp16",
     {R"(call i16 @llvm\.convert\.to\.fp16\(float )", R"(call float @llvm\.convert\.from\.fp16\(i16 )",
      R"(store i16 %[^,]+, i16\* @h)"},
     {R"(\bhalf\b)"}},
    {"InlineCallIsExpanded", "static inline int sq(int x) { return x * x; } int f(int a) { return sq(a) + sq(3); }",
     "--inlining", {R"(= mul i32 %[^,]+, %)", R"(add nsw i32 %[^,]+, 9)"}, {R"(call i32 @sq)", R"(mul i32 3, 3)"}},
    {"InlinePragmaLeavesTheCallToTheBackEnd",
     "#pragma inline sq\nstatic int sq(int x) { return x * x; }\nint f(int a) { return sq(a); }", "--inlining",
     {R"(call i32 @sq)", R"(alwaysinline)"}, {}},
    {"WithoutTheOptionTheCallStays", "static inline int sq(int x) { return x * x; } int f(int a) { return sq(a); }",
     "", {R"(call i32 @sq)"}, {}},
    {"LoopBodyStaysACallInsideAnExpression",
     "static inline int sum(int n) { int s = 0; while (n) s += n--; return s; } int f(int a) { sum(a); return sum(a) + 1; }",
     "--inlining", {R"(call i32 @sum)", R"(br i1)"}, {}},
    {"InlineUnmodifiedParameterStandsForItsArgument",
     "static inline int add1(int x) { return x + 1; } int f(int a) { return add1(a); }", "--inlining",
     {R"(load i32, i32\* %a_addr)", R"(add nsw i32 %[^,]+, 1)"}, {R"(__T)", R"(call i32 @add1)"}},
    {"InlineConstantOperationsFoldInTheCopy",
     "static inline int neg(int v) { return -v; } static inline int sh(int v, int n) { return (v << n) | (v >> 1); }\n"
     "int f(void) { return neg(4) + sh(3, 2); }",
     "--inlining", {R"(add nsw i32 -4, 13)"}, {R"(shl)", R"(ashr)", R"(__T)"}},
    {"InlineAddressArgumentIsSubstituted",
     "static int t[4]; static inline int at(const int *p, int i) { return p[i]; } int f(void) { return at(t, 2); }",
     "--inlining", {R"(load i32, i32\* getelementptr inbounds \(\[4 x i32\], \[4 x i32\]\* @t)"}, {R"(__T)"}},
    {"InlineComparisonOfAKnownAddressWithZeroFolds",
     "static inline int nn(int *p) { return p != 0; } int f(void) { int l; return nn(&l); }", "--inlining",
     {R"(store i32 1, i32\* %retval)"}, {R"(icmp)"}},
    {"InlineBoundValueIsCarriedIntoANestedCopy",
     "static inline int add1(int x) { return x + 1; } static inline int tw(int y) { return add1(y * 2) * 2; }\n"
     "int f(void) { return tw(3); }",
     "--inlining", {R"(mul i32 7, 2)"}, {R"(call i32 @)"}},
    {"InlineExpressionTemporaryIsTakenAgain",
     "static inline int add1(int x) { return x + 1; }\n"
     "int f(int a, int b) { int r = add1(a * 2); r += add1(b * 3); return r; }",
     "--inlining", {R"(store i32 %[^,]+, i32\* %__T1000000)"}, {R"(__T1000001)", R"(call i32 @add1)"}},
    {"InlineGotoThatFallsIntoItsLabelIsDropped",
     "static inline int e(int v) { int r = v; if (v > 100) r = 100; goto done; done: return r; }\n"
     "int f(int a) { return e(a); }",
     "--inlining", {R"(store i32 100, i32\* %__T)"}, {R"(call i32 @e)"}},
    {"HalfConstantIsItsBitPattern", "__fp16 h = 1.0;", "--fp16", {R"(@h = global i16 15360)"}, {}},
    {"ComputedElementIsStoredAfterTheConstantPart",
     "struct s { int a, b; }; int g(void); int f(void) { struct s v = { 7, g() }; return v.b; }", "",
     {R"(call i32 @g\(\))"}, {"memset"}},
    {"VariableArgumentOperations",
     "typedef char *va_list; struct s { int a[3]; };\n"
     "int f(int n, ...) { va_list ap, aq; struct s v; va_start(ap, n); va_copy(aq, ap); v = va_arg(ap, struct s);\n"
     "  n = va_arg(aq, int); va_end(aq); va_end(ap); return n + v.a[1]; }",
     "",
     {R"(%ap\d* = bitcast i8\*\* %ap to i8\*\n  call void @llvm\.va_start\(i8\* %ap\d*\))",
      R"(call void @llvm\.va_copy\(i8\* %aq\d*, i8\* %ap\d*\))", R"(= va_arg i8\* %aq\d*, i32)",
      R"(getelementptr i8, i8\* %tmp\d*, i32 12)", R"(call void @llvm\.va_end\(i8\* %aq\d*\))",
      R"(declare void @llvm\.va_start\(i8\*\))"},
     {"@va_start", "@va_arg"}},
    {"StructureThroughTheEllipsisIsByval",
     "struct s { int a[3]; }; int v(int, ...); int f(struct s x) { return v(1, x); }", "",
     {R"(call i32 \(i32, \.\.\.\) @v\(i32 1, %struct\.s\* byval\(%struct\.s\) align 4 %x)"}, {}},
    {"OnlyComputedElementsClearTheRestFirst",
     "struct s { int a, b, c; }; int g(void); int f(void) { struct s v = { g() }; return v.c; }", "",
     {R"(memset)", R"(call i32 @g\(\))"}, {}},
};

// GoogleTest finds this overload through the namespace of the argument and uses it to print the
// parameter; without it a failing case would be shown as raw bytes.
void PrintTo(const IrCase &c, std::ostream *out) { *out << c.name; }

// An empty fixture is enough: it gives TEST_P the parameter type and ties the test body to the
// table in the instantiation below.
class CodeIrText : public ::testing::TestWithParam<IrCase> {};

// The patterns use the default ECMAScript grammar, so the parentheses, stars and dots of IR text
// need a backslash to be taken literally. "%[^,]+" stands for a value name of unknown spelling;
// the class also matches line ends, so only a comma limits it.
TEST_P(CodeIrText, HoldsTheExpectedInstructions) {
  const IrCase &c = GetParam();
  a_scratch_folder dir;
  std::string failure;
  std::string ir = irOf(dir, c, &failure);
  // Must end the test here: on an empty text each absent pattern would count as passed, and each
  // present one would fail with a message that hides the cause.
  ASSERT_TRUE(failure.empty()) << failure;
  // SignedAddGetsNsw needs "add nsw i32" somewhere in the text. RestrictNswDropsIt needs "= add
  // i32", which "= add nsw i32" does not match, since the flag stands between the opcode and the
  // type. EXPECT lets the loop go on, so one run reports all the missing patterns of a case.
  for (const char *pattern : c.present)
    EXPECT_TRUE(std::regex_search(ir, std::regex(pattern))) << "missing " << pattern << "\n" << ir;
  // An unwanted instruction is often the other choice for the same operator: the unsigned division
  // must show udiv and urem, and neither sdiv nor srem. An absent pattern alone proves little, as
  // it would also be satisfied if the code of the snippet had vanished.
  for (const char *pattern : c.absent)
    EXPECT_FALSE(std::regex_search(ir, std::regex(pattern))) << "unexpected " << pattern << "\n" << ir;
}

// A global whose struct type is never completed is refused at the end of the unit (error
// 235) before any conversion: no bitcode file is left.
TEST(CodeIrTextMessages, GlobalOfANeverCompletedTypeIsRefusedAndNoBitcodeIsWritten) {
  // The incomplete global stands on the second line of the source, the position that the message
  // must name.
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "struct X;\nstruct X x;\nint main(void) { return 0; }\n");
  // Calls the front end directly, as irOf would turn the status 2 into a failure text and go no
  // further.
  a_front_end_run run = run_front_end(
      dir, "-n --cif --little_endian --signed_chars -m --cpu=qk500 --init_data t.int --blk t.blk "
           "--filename t.fnm --src_full_path t.c --obj_full_path t.obj -o t.bc t.c");
  // Compares the whole error output, so a second message, or a change in the number, position or
  // wording of this one, fails the test.
  EXPECT_EQ(run.err, "t.c(2):E0520235:Variable \"x\" was declared with a never-completed type\n");
  EXPECT_EQ(run.exit_code, 2);
  // The command names t.bc as its output, so a file begun before the refusal and left behind would
  // be found here.
  EXPECT_FALSE(std::filesystem::exists(dir.file("t.bc")));
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique
// within the suite, so the name of a new entry has to keep to that.
INSTANTIATE_TEST_SUITE_P(Snippets, CodeIrText, ::testing::ValuesIn(irCases),
                         [](const ::testing::TestParamInfo<IrCase> &info) { return info.param.name; });

} // namespace
