// The section operators through the whole front end on the VT family (where they are
// keywords): the external globals they become, as qkbcdump prints them and as
// llvm-bcanalyzer-14 reads the records; and the VT section descriptors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// Small C snippets are converted with the VT options below and the result is checked at three
// depths. Most checks search the printed IR for exact text, one reads the raw records of the
// bitcode file through llvm-bcanalyzer-14, and the last links and runs the program. Every test
// makes its own scratch folder and asserts that bitcode was written before it looks at the IR or
// the files. The tests that need outside tools skip themselves when a tool is absent.
const char *const secop_vt_words = "--cpu=vt600 --no_microsoft";

// Counts matches that may overlap, because the search resumes one character after the start of the
// last hit: "aa" is found twice in "aaa".
size_t secop_count(const std::string &text, const std::string &piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

TEST(SectionOperatorConversion, OperatorsBecomeExternalGlobalsOfTheirSection) {
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(
      dir,
      "void *t = __sectop(\"data\");\n"
      "void *e = __secend(\"data\");\n"
      "unsigned z = __secsize(\"data\");\n"
      "char *p = (char *)__sectop(\"data\") + 4;\n"
      "unsigned long n(void) {\n"
      "  return (unsigned long)__secend(\"R\") - (unsigned long)__sectop(\"R\") + __secsize(\"R\");\n"
      "}\n",
      secop_vt_words);
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  const std::string &ir = conversion.ir;
  // The lines for the operator globals end in a newline, so an initializer, section or alignment
  // after "i32" would make the search fail. The lines for t, e, z and p stop earlier and accept
  // whatever the printer adds behind them. In p the 4 is a byte offset, since the element type is
  // i8.
  for (const char *line : {
           "@.info_section_address_operator.top.data = external global i32\n",
           "@.info_section_address_operator.end.data = external global i32\n",
           "@.info_section_address_operator.size.data = external global i32\n",
           "@.info_section_address_operator.top.R = external global i32\n",
           "@.info_section_address_operator.end.R = external global i32\n",
           "@.info_section_address_operator.size.R = external global i32\n",
           "@t = global i8* bitcast (i32* @.info_section_address_operator.top.data to i8*)",
           "@e = global i8* bitcast (i32* @.info_section_address_operator.end.data to i8*)",
           "@z = global i32 ptrtoint (i32* @.info_section_address_operator.size.data to i32)",
           "@p = global i8* getelementptr (i8, i8* bitcast (i32* @.info_section_address_operator.top.data to "
           "i8*), i32 4)",
       })
    EXPECT_NE(ir.find(line), std::string::npos) << "missing: " << line << "\n" << ir;
  // One global per operator and section, however often it is used.
  EXPECT_EQ(secop_count(ir, "@.info_section_address_operator.top.data ="), 1u) << ir;
  // The difference must appear as one sub whose operands are constant casts, end first and top
  // second; swapping them would turn the section's length negative.
  EXPECT_TRUE(std::regex_search(ir, std::regex(R"(sub i32 ptrtoint \(i32\* @.info_section_address_operator.end.R to i32\), ptrtoint \(i32\* @.info_section_address_operator.top.R to i32\))")))
      << ir;
  // No IR global carries the front end's own "#top" name.
  EXPECT_EQ(ir.find("#top"), std::string::npos) << ir;
}

// The records: the operator's global has no initializer (op2 0) and external linkage (op3 0).
TEST(SectionOperatorConversion, AnalyzerReadsAnExternalGlobalWithoutInitializer) {
  // The shell's "command -v" gives a nonzero status when the tool cannot be found, which leads to
  // a skip instead of a failure.
  if (std::system("command -v llvm-bcanalyzer-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-bcanalyzer-14 not installed";
  a_scratch_folder dir;
  a_conversion conversion =
      convert_snippet(dir, "void *f(void) { return __sectop(\"S\"); }\n", secop_vt_words);
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  // The conversion leaves its bitcode as t.bc in the scratch folder. Both output streams of the
  // analyzer go into ba.txt, so a failed run can show its own message.
  std::string cmd = "llvm-bcanalyzer-14 -dump '" + dir.file("t.bc") + "' >'" + dir.file("ba.txt") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("ba.txt"));
  std::string dump = read_file_text(dir.file("ba.txt"));
  // GLOBALVAR records in value order, and the value id of the name.
  std::vector<std::string> globals;
  // A record ends at the first ">", so the match stays within one GLOBALVAR entry of the dump.
  std::regex record(R"(<GLOBALVAR [^>]*>)");
  for (auto it = std::sregex_iterator(dump.begin(), dump.end(), record); it != std::sregex_iterator(); ++it)
    globals.push_back(it->str());
  std::smatch entry;
  // In a value symbol table entry op0 is the value id and the rest spells the name. The capture
  // picks up the id of the operator's global.
  ASSERT_TRUE(std::regex_search(
      dump, entry, std::regex(R"(<ENTRY abbrevid=\d+ op0=(\d+) [^>]*> record string = '\.info_section_address_operator\.top\.S')")))
      << dump;
  // Global variables are numbered from 0 ahead of functions, so a variable's value id is also its
  // index in the list of GLOBALVAR records. The bound is asserted first because an id that belongs
  // to a function would index past the end.
  size_t id = std::stoul(entry[1]);
  ASSERT_LT(id, globals.size()) << dump;
  // An initializer is stored as its value id plus one, so 0 can only mean that there is none. The
  // leading space keeps "op2" from matching the tail of a longer operand name such as "op12".
  EXPECT_NE(globals[id].find(" op2=0 op3=0 "), std::string::npos) << globals[id];
}

// VT section descriptors: kind letter, byte order, name with the alignment suffix when
// sorting by alignment, alignment, "X".
struct a_vt_section_case {
  const char *name;
  const char *source;
  // Options added after the common VT words; an empty string adds nothing but a blank.
  const char *extra;
  // Pieces of IR that must all be present; their order is not checked.
  std::vector<const char *> lines;
};

class VtSectionDescriptors : public ::testing::TestWithParam<a_vt_section_case> {};

// Runs once for each row of the table below. The ASSERT ends the case when no bitcode was written,
// while the EXPECTs in the loop go on, so one run reports every missing line.
TEST_P(VtSectionDescriptors, FollowTheFamilyRules) {
  const a_vt_section_case &c = GetParam();
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, c.source, std::string(secop_vt_words) + " " + c.extra);
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  for (const char *line : c.lines)
    EXPECT_NE(conversion.ir.find(line), std::string::npos) << "missing: " << line << "\n" << conversion.ir;
}

// Initialisation and constness choose the section and alignment chooses the suffix. In the first
// row s has no initializer and aligns to 2, giving "B_2,2"; c has one and aligns to 1, giving
// "D_1,1"; k is const and aligns to 4, giving plain "C,4". The long long w also aligns to 4 and
// takes no suffix. With --no_stuff B the same short moves to plain "B" with alignment 4, and under
// --dpfpu doubles take the suffix _8.
const a_vt_section_case vt_section_cases[] = {
    {"ByClassAndAlignment", "short s; char c = 1; int i = 2; const int k = 3; long long w;", "",
     {"@s = global i16 0, section \"B,L,B_2,2,X\", align 2", "@c = global i8 1, section \"D,L,D_1,1,X\", align 1",
      "@i = global i32 2, section \"D,L,D,4,X\", align 4", "@k = constant i32 3, section \"C,L,C,4,X\", align 4",
      "@w = global i64 0, section \"B,L,B,4,X\""}},
    {"NoStuffKeepsFour", "short s;", "--no_stuff B", {"section \"B,L,B,4,X\""}},
    {"DoublesAlignToEightUnderDpfpu", "double d; double a[2] = {1.0, 2.0};", "--dpfpu",
     {"@d = global double 0.000000e+00, section \"B,L,B_8,8,X\"", "@a = global [2 x double] [double 1.000000e+00, double 2.000000e+00], section \"D,L,D_8,8,X\""}},
    {"RoutinesAndLiterals", "const char *p = \"x\"; int f(void) { return 0; }", "",
     {"section \"C,X,L,4,L\"", "section \"P,X,P,1,X\""}},
};

// The row's name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, VtSectionDescriptors, ::testing::ValuesIn(vt_section_cases),
                         [](const ::testing::TestParamInfo<a_vt_section_case> &info) { return info.param.name; });

// Run as an i386 program: the operator globals resolve to the symbols the link gives them,
// so a section's end minus its start, its size and its start address come out as placed.
TEST(SectionOperatorConversion, ProgramSeesTheLinkedSectionBounds) {
  for (const char *tool : {"llvm-as-14", "llc-14", "qemu-i386", "gcc"})
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << tool << " is not installed";
  // Finding gcc is not enough: a trial program is linked because -m32 -static also needs the
  // 32-bit static C library.
  if (std::system("echo 'int main(void){return 0;}' | gcc -m32 -static -x c -o /dev/null - 2>/dev/null") != 0)
    GTEST_SKIP() << "gcc -m32 (gcc-multilib) is not installed";
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(
      dir,
      "int printf(const char *, ...);\n"
      "char buf[64];\n"
      "int main(void) {\n"
      "  unsigned long top = (unsigned long)__sectop(\"S\");\n"
      "  unsigned long end = (unsigned long)__secend(\"S\");\n"
      "  printf(\"%lu %u %d\\n\", end - top, __secsize(\"S\"), (char *)__sectop(\"S\") == buf + 8);\n"
      "  return 0;\n"
      "}\n",
      secop_vt_words);
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  // The printed IR is assembled again, so this run also proves that the text is valid for
  // llvm-as-14. The result is named t.ll.bc, which leaves the converter's t.bc alone.
  write_file_text(dir.file("t.ll"), conversion.ir);
  // Each --defsym gives one operator global its address at link time. The size operator is read as
  // the address of its global, so defining that symbol as 48 makes __secsize yield 48 without any
  // memory behind it.
  const std::string sym = " -Wl,--defsym=.info_section_address_operator.";
  // The steps are joined with &&, so the first failure gives the nonzero status that the ASSERT
  // reports. The timeout turns a program that hangs into a failure after 20 seconds.
  std::string cmd = "cd '" + dir.path() + "' && llvm-as-14 -o t.ll.bc t.ll && llc-14 -mtriple=i386-linux-gnu -O1 " +
                    "-o t.s t.ll.bc && gcc -m32 -static -o t.exe t.s" + sym + "top.S=buf+8" + sym +
                    "end.S=buf+56" + sym + "size.S=48 && timeout 20 qemu-i386 ./t.exe >run.out 2>run.err";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("run.err"));
  // The bounds lie inside the 64-byte buf: (buf + 56) - (buf + 8) is 48, the size symbol is 48,
  // and the top equals buf + 8, which prints 1.
  EXPECT_EQ(read_file_text(dir.file("run.out")), "48 48 1\n");
}

} // namespace
