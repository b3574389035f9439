// The module the converter writes for units of globals: IR text of the rules fixed
// exactly (names, linkages, sections, alignments, types, attribute words), the module
// information globals, and the converter's failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// One row of the table: a C unit, the options to convert it with, and what its printed IR must and
// must not hold. The texts are plain substrings, not regular expressions, so brackets, stars and
// dots stand for themselves and spacing counts.
struct an_ir_case {
  const char *name;
  const char *source;
  const char *extra; // further qkfront words
  // Order is not checked: each entry is looked up from the start of the text, and one line of IR
  // may satisfy several entries.
  std::vector<const char *> lines; // each must appear in the IR text
  std::vector<const char *> absent;
};

// The fixture has no state of its own; what a case needs is in its parameter, and the test body
// makes a scratch folder for each run.
class ConverterIR : public ::testing::TestWithParam<an_ir_case> {};

TEST_P(ConverterIR, WritesTheExpectedIR) {
  const an_ir_case &c = GetParam();
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, c.source, c.extra);
  // A failed conversion stops the case here with the front end's messages, instead of reporting
  // each expected line as missing.
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  EXPECT_LE(conversion.run.exit_code, 1) << conversion.run.err;
  // These checks are EXPECTs, so one run reports every missing line of the case, together with the
  // whole IR.
  for (const char *line : c.lines)
    EXPECT_NE(conversion.ir.find(line), std::string::npos) << "missing: " << line << "\n" << conversion.ir;
  for (const char *line : c.absent)
    EXPECT_EQ(conversion.ir.find(line), std::string::npos) << "unexpected: " << line << "\n" << conversion.ir;
}

// Several expected types follow from C layout. In union u the int is the most aligned member and
// short a[3] the largest with 6 bytes; rounded up to alignment 4 that gives 8, hence one i32 and
// four i8 of filling. In struct b the char takes byte 0 and the 4 + 12 bits take two more, padded
// to 4 bytes, hence four i8. Section names carry the alignment too: a short goes to .data_2, an
// int to plain .data.
const an_ir_case ir_cases[] = {
    {"DataLayoutAndTriple", "int g;", "",
     {"; data layout of the file: \"e-p:32:32:32-i1:8:8-i8:8:8-i16:16:16-i32:32:32-i64:32:32-f32:32:32-"
      "f64:32:32-v64:64:64-v128:128:128-n32-a0:0:1-f80:32:32\"",
      "target triple = \"i386-mingw32\""},
     {}},
    {"BigEndianLayout", "int g;", "--big_endian", {"; data layout of the file: \"E-p:32:32:32-"}, {}},
    {"SectionsByClassAndAlignment", "char c = 1; int z; short h = 2; const int k = 3;", "",
     {"@c = global i8 1, section \"D,L,.data_1,1,data\", align 1",
      "@z = global i32 0, section \"B,L,.bss,4,bss\", align 4",
      "@h = global i16 2, section \"D,L,.data_2,2,data\", align 2",
      "@k = constant i32 3, section \"C,L,.const,4,const\", align 4"},
     {}},
    {"UserSectionNamesFromTheSectionPragma",
     "#pragma section r0_disp23 \"mine\"\nint v = 1; int w;\n#pragma section default\nint u = 2;", "",
     {"@v = global i32 1, section \"D,L,mine.zdata23,4,zdata23\"",
      "@w = global i32 0, section \"B,L,mine.zbss23,4,zbss23\"",
      "@u = global i32 2, section \"D,L,.data,4,data\""},
     {}},
    {"NoStuffKeepsFourByteAlignmentInTheSectionName", "char c = 1; char b;", "--no_stuff D",
     {"section \"D,L,.data,4,data\"", "section \"B,L,.bss_1,1,bss\""}, {}},
    {"NoStuffAll", "char c = 1; char b; const char k = 1;", "--no_stuff all",
     {"section \"D,L,.data,4,data\"", "section \"B,L,.bss,4,bss\"", "section \"C,L,.const,4,const\""}, {}},
    {"StaticNamesTakeTheDotCounter", "static int table = 1; static int other; int *use[] = {&table, &other};", "",
     {"@table.1 = internal global i32 1", "@other.2 = internal global i32 0"}, {}},
    {"LinkagesOfDefinitionsAndDeclarations", "extern int e; int d = 1; int *pe = &e;", "",
     {"@e = external global i32", "@d = global i32 1", "@pe = global i32* @e"}, {}},
    {"StructTypeWithAlignment", "struct s { int a; char b; } x;", "",
     {"%struct.s = type { i32, i8 }", "; struct alignment 4: %struct.s",
      "@x = global %struct.s zeroinitializer"},
     {}},
    {"TypedefNamesAnUntaggedStruct", "typedef struct { short a; } T; T t;", "",
     {"%struct.T = type { i16 }", "; struct alignment 2: %struct.T"}, {}},
    {"UnionOfTheMostAlignedMember", "union u { char c; int i; short a[3]; } v;", "",
     {"%struct.u = type { i32, i8, i8, i8, i8 }"}, {}},
    {"BitFieldsMakeAPackedByteStruct", "struct b { char a; int x : 4; int y : 12; } v;", "",
     {"%struct.b = type <{ i8, i8, i8, i8 }>"}, {}},
    {"SelfReferencingStruct", "struct node { int v; struct node *next; } n;", "",
     {"%struct.node = type { i32, %struct.node* }"}, {}},
    {"VoidPointers", "void *p; void **pp;", "", {"@p = global i8* null", "@pp = global i8** null"}, {}},
    {"LinkVariableIsUsed", "int __link;", "",
     {"@llvm.used = appending global [1 x i8*] [i8* bitcast (i32* @__link to i8*)], section "
      "\"llvm.metadata\""},
     {}},
    {"OnlyTheExactNameIsUsed", "int __linkx;", "", {}, {"llvm.used"}},
    {"ModuleInformationGlobals", "int g;", "",
     {"@.info_fullpath_source = constant", "@.info_fullpath_object = constant",
      "@.info_path_source = constant [4 x i8] c\"t.c\\00\"", "@.info_convert_path_source = constant",
      "@.info_fullpath_current_directory = constant", "@.info_compile_source_type = global i8 0"},
     {".info_fullpath_bls"}},
    {"BinaryMapPathGlobal", "int g;", "--bls_full_path /x/y.bls",
     {"@.info_fullpath_bls = constant [9 x i8] c\"/x/y.bls\\00\""}, {}},
    {"AttributeWordsOfADeclaredRoutine", "int g(char c, unsigned short u); int (*p)(char, unsigned short) = g;",
     "", {"; attribute words 1:0x01000002 2:0x02000001", "declare i32 @g(i8 signext, i16 zeroext)"}, {}},
    {"StructReturnAndByValue", "struct S { int a[3]; }; struct S h(struct S s); struct S (*p)(struct S) = h;",
     "", {"; attribute words 1:0x00000010 2:0x04000080", "declare void @h(%struct.S* sret(%struct.S), %struct.S* byval(%struct.S) align 4)"}, {}},
    {"UnprototypedRoutineIsVariadic", "int k(); int (*p)() = k;", "", {"declare i32 @k(...)"}, {}},
    // A comma uses its left operand for its effects only: volatile objects stored there, or
    // in a discarded comma's right operand, are not read back; a used comma's right one is.
    {"CommaOperandsStoreVolatileObjectsWithoutReadingThemBack",
     "volatile int v1, v2, v3; int g;\nvoid f(void) { v1 = 1, v2 = 2; }\nvoid h(void) { g = (v1 = 4, v3 = 5); }", "",
     {"store volatile i32 1, i32* @v1", "store volatile i32 2, i32* @v2", "store volatile i32 5, i32* @v3",
      "load volatile i32, i32* @v3"},
     {"load volatile i32, i32* @v1", "load volatile i32, i32* @v2"}},
};

// The lambda makes the case name the last part of the test name, as in
// Table/ConverterIR.WritesTheExpectedIR/VoidPointers, so a single row can be picked with a gtest
// filter. Two rows with the same name would make gtest refuse the registration.
INSTANTIATE_TEST_SUITE_P(Table, ConverterIR, ::testing::ValuesIn(ir_cases),
                         [](const ::testing::TestParamInfo<an_ir_case> &info) { return info.param.name; });

// Initialisers of every form: the IR constants the globals carry.
TEST(ConverterInitializers, ConstantsOfEveryForm) {
  a_scratch_folder dir;
  // All the initialisers share one unit, so a single one that the front end rejects fails the
  // whole test. The arrays cover a short list, a string with room to spare, and strings that
  // exactly fill the array: s3 and sw2 have no room for the terminator, which C allows, and it is
  // dropped.
  a_conversion conversion = convert_snippet(
      dir,
      "int ia[4] = {1, 2};\n"
      "char s[8] = \"abc\";\n"
      "char s3[3] = \"abc\";\n"
      "char sz[4] = \"\";\n"
      "char se[] = \"\\xC8\" \"z\";\n"
      "char sc[] = \"ab\" \"cd\";\n"
      "unsigned short sw[4] = L\"ab\";\n"
      "unsigned short sw2[2] = L\"ab\";\n"
      "const char *p = \"hi\" + 1;\n"
      "struct pt { int x; short y; } pts[2] = {{1, 2}, {3, 4}};\n"
      "union u { char c; int i; } uu = {65};\n"
      "struct bits { char a; int b : 4; int c : 12; unsigned d : 3; } bb = {1, -3, 1000, 5};\n"
      "float f = 2.5f; double d = -1.25; long long ll = -5; unsigned char uc = 255;\n"
      "int *ip = &ia[2];\n");
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  // Worked values: in bb, b = -3 is 1101, c = 1000 is 001111101000 and d = 5 is 101. Joined and
  // filled up with five zero bits they make 0xD3E8A0, stored with its lowest byte first: A0, E8,
  // D3, printed as -96, -24, -45. &ia[2] is 2 * 4 = 8 bytes into ia. LLVM prints i8 as signed, so
  // 255 shows as -1. A braced union initialiser sets the first member, so 65 fills byte 0 of uu
  // and the rest is zero.
  const char *lines[] = {
      "@ia = global [4 x i32] [i32 1, i32 2, i32 0, i32 0]",
      "@s = global [8 x i8] c\"abc\\00\\00\\00\\00\\00\"",
      "@s3 = global [3 x i8] c\"abc\"",
      "@sz = global [4 x i8] zeroinitializer",
      "@se = global [3 x i8] c\"\\C8z\\00\"",
      "@sc = global [5 x i8] c\"abcd\\00\"",
      "@sw = global [4 x i16] [i16 97, i16 98, i16 0, i16 0]",
      "@sw2 = global [2 x i16] [i16 97, i16 98]",
      "c\"hi\\00\", section \"C,X,.const,4,const\"",
      "@pts = global [2 x %struct.pt] [%struct.pt { i32 1, i16 2 }, %struct.pt { i32 3, i16 4 }]",
      "@uu = global { i8, i8, i8, i8 } { i8 65, i8 0, i8 0, i8 0 }",
      // Bit order left (the default): the run b, c, d is mirrored over bytes 1 to 3.
      "@bb = global %struct.bits <{ i8 1, i8 -96, i8 -24, i8 -45 }>",
      "@f = global float 2.500000e+00",
      "@d = global double -1.250000e+00",
      "@ll = global i64 -5",
      "@uc = global i8 -1",
      "@ip = global i32* bitcast (i8* getelementptr (i8, i8* bitcast ([4 x i32]* @ia to i8*), i32 8) to i32*)",
  };
  // A definition is searched without its section suffix, so the lines pin the type and the value
  // but leave section and alignment to the ConverterIR table.
  for (const char *line : lines)
    EXPECT_NE(conversion.ir.find(line), std::string::npos) << "missing: " << line << "\n" << conversion.ir;
}

// The ways a conversion ends without bitcode: the message, the exit code, no t.bc.
struct a_failure_case {
  // Used as the gtest parameter name, so it must be unique in the table and free of spaces and
  // punctuation other than underscores.
  const char *name;
  // Without the "!" the text is handed to conversion_words, and the output and source names are
  // added after it. With the "!" the rest is the complete command line, which is how a row can
  // leave out an option that the usual words would supply.
  const char *words; // replaces the usual words when it starts with "!"
  // A part of the error output, not all of it; rows that end in a newline also pin the end of the
  // message's line.
  const char *message;
  // In the table, 2 goes with a rejected backend option, 1 with the version and help texts, and 3
  // with a missing file option or an output that cannot be opened.
  int exit_code;
};

class ConverterFailure : public ::testing::TestWithParam<a_failure_case> {};

// Drives the front end directly instead of through convert_snippet, since a row may need to
// replace the whole command line.
TEST_P(ConverterFailure, EndsWithoutBitcode) {
  const a_failure_case &c = GetParam();
  a_scratch_folder dir;
  // The source is valid and present in each case, so a failure can be put down to the command line
  // alone.
  write_file_text(dir.file("t.c"), "int g = 1;\n");
  // Testing words[0] also works for an empty text, where it is the terminating null and selects
  // the usual words. For example "--backend_option=-help" is expanded by conversion_words, while
  // "!-m -n --cif ..." loses its first character and is passed on as it stands.
  std::string words = c.words[0] == '!' ? std::string(c.words + 1)
                                        : conversion_words(dir, c.words) + " -o t.bc t.c";
  a_front_end_run run = run_front_end(dir, words);
  // The three checks are independent EXPECTs: a wrong exit code still lets the message and the
  // absence of the file be reported in the same run.
  EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  // stat is used for its result alone; a nonzero return means that no t.bc can be found in the
  // scratch folder. The structure it would fill is not read.
  struct stat st;
  EXPECT_NE(stat(dir.file("t.bc").c_str(), &st), 0);
}

// The rows for missing options come with and without --backend_verbose where both are listed, and
// expect the same text and code. Each leaves out one of --init_data, --blk, --src_full_path and
// --obj_full_path and keeps the other three, so the message can name just one option.
const a_failure_case failure_cases[] = {
    {"UnknownOptionWord", "--backend_option=-nosuchopt",
     "qkfront: Unknown command line argument '-nosuchopt'.  Try: 'qkfront --help'\n", 2},
    {"MalformedNumber", "--backend_option=-int-size=abc", "for the -int-size option: 'abc' value invalid", 2},
    {"UnknownEnumerationValue", "--backend_option=-branch=23", "for the -branch option", 2},
    {"BoolWithBadValue", "--backend_option=-use-llvm-gcc=maybe", "for the -use-llvm-gcc option", 2},
    {"Version", "--backend_option=-version", "qkfront", 1},
    {"Help", "--backend_option=-help", "OVERVIEW: compiler frontend\n", 1},
    // Without the name of a file the conversion writes or records, the run is refused before
    // the source is read, verbose or not.
    {"NoInitialValueFile",
     "!-m -n --cif --little_endian --cpu=qk500 --blk t.blk --src_full_path /a/t.c --obj_full_path /a/t.obj -o t.bc t.c",
     "F0523129:\"--init_data\" option is necessary for use of \"--cif\"\n", 3},
    {"NoInitialValueFileVerbose",
     "!-m -n --cif --backend_verbose --little_endian --cpu=qk500 --blk t.blk --src_full_path /a/t.c "
     "--obj_full_path /a/t.obj -o t.bc t.c",
     "F0523129:\"--init_data\" option is necessary for use of \"--cif\"\n", 3},
    {"NoBlockFile",
     "!-m -n --cif --cpu=qk500 --init_data t.int --src_full_path /a/t.c --obj_full_path /a/t.obj -o t.bc t.c",
     "F0523129:\"--blk\" option is necessary for use of \"--cif\"\n", 3},
    {"NoBlockFileVerbose",
     "!-m -n --cif --backend_verbose --cpu=qk500 --init_data t.int --src_full_path /a/t.c --obj_full_path /a/t.obj "
     "-o t.bc t.c",
     "F0523129:\"--blk\" option is necessary for use of \"--cif\"\n", 3},
    {"NoSourcePath", "!-m -n --cif --cpu=qk500 --init_data t.int --blk t.blk --obj_full_path /a/t.obj -o t.bc t.c",
     "F0523129:\"--src_full_path\" option is necessary for use of \"--cif\"\n", 3},
    {"NoSourcePathVerbose",
     "!-m -n --cif --backend_verbose --cpu=qk500 --init_data t.int --blk t.blk --obj_full_path /a/t.obj -o t.bc t.c",
     "F0523129:\"--src_full_path\" option is necessary for use of \"--cif\"\n", 3},
    {"NoObjectPathVerbose",
     "!-m -n --cif --backend_verbose --cpu=qk500 --init_data t.int --blk t.blk --src_full_path /a/t.c -o t.bc t.c",
     "F0523129:\"--obj_full_path\" option is necessary for use of \"--cif\"\n", 3},
    {"OutputFolderMissing",
     "!-m -n --cif --cpu=qk500 --init_data t.int --blk t.blk --src_full_path /a/t.c --obj_full_path /a/t.obj "
     "-o /nonexistent/dir/t.bc t.c",
     "F0520920:Cannot open output file: \"/nonexistent/dir/t.bc\"", 3},
};

INSTANTIATE_TEST_SUITE_P(Table, ConverterFailure, ::testing::ValuesIn(failure_cases),
                         [](const ::testing::TestParamInfo<a_failure_case> &info) { return info.param.name; });

// The counterpart of the failure table: -branch=22 is taken here, while -branch=23 is refused
// there. The exit code must be exactly 0, so an option that merely caused a warning status would
// fail the test too.
TEST(ConverterOptions, AcceptedWordsLeaveTheConversionAlone) {
  a_scratch_folder dir;
  a_conversion conversion =
      convert_snippet(dir, "int g = 1;", "--backend_option=-branch=22 --backend_option=-suppress-information=none "
                                          "--backend_option=-value-of-inline-size-for-qk=7 --backend_option=-enable-tbaa");
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  EXPECT_NE(conversion.ir.find("@g = global i32 1"), std::string::npos) << conversion.ir;
}

// Two string literals in one unit need two names. By default the second is .STR.1 with a number
// put straight after it, giving .STR.11; with the option "$$" stands between the two parts. The
// \01 is how LLVM's text shows a leading byte of value 1, which tells LLVM to leave the name
// unmangled.
TEST(ConverterOptions, SeparatorAtRenaming) {
  a_scratch_folder dir;
  a_conversion plain = convert_snippet(dir, "const char *a = \"x\", *b = \"y\";");
  EXPECT_NE(plain.ir.find("@\"\\01.STR.11\""), std::string::npos) << plain.ir;
  a_conversion separated = convert_snippet(dir, "const char *a = \"x\", *b = \"y\";",
                                           "--backend_option=-qkmerge-insert-separator-at-renaming");
  // The pattern stops after "$$", so whatever follows the separator is left open.
  EXPECT_NE(separated.ir.find("@\"\\01.STR.1$$"), std::string::npos) << separated.ir;
}

// The written file is the dialect's container: magic, whole words, one module block that
// llvm-bcanalyzer-14 reads.
TEST(ConverterFile, ContainerReadByTheAnalyzer) {
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, "int g = 1; struct s { int a; char b; } x;");
  ASSERT_TRUE(conversion.written);
  std::string bytes = read_file_text(dir.file("t.bc"));
  // An ASSERT, because the magic and length checks below mean nothing for a file shorter than one
  // word; an empty file would even pass the multiple-of-four check.
  ASSERT_GE(bytes.size(), 4u);
  // The length is given explicitly so that exactly four bytes are compared. They are LLVM's raw
  // bitcode magic: the letters BC, then C0 DE.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x42\x43\xC0\xDE", 4));
  // An LLVM bitstream is made of 32-bit words, so a remainder would mean that the last word was
  // not filled up.
  EXPECT_EQ(bytes.size() % 4, 0u);
  // The skip comes after the byte checks, so those run on machines without the LLVM tools as well.
  if (std::system("command -v llvm-bcanalyzer-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-bcanalyzer-14 not installed";
  std::string cmd = "llvm-bcanalyzer-14 -dump '" + dir.file("t.bc") + "' >'" + dir.file("ba.txt") + "' 2>&1";
  // Output and errors both go to ba.txt, so the failure text shows the analyzer's own complaint.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("ba.txt"));
  std::string dump = read_file_text(dir.file("ba.txt"));
  EXPECT_NE(dump.find("<MODULE_BLOCK"), std::string::npos);
  EXPECT_NE(dump.find("record string = 'struct.s'"), std::string::npos);
  // llvm-as-14 accepts the printed module.
  cmd = "llvm-as-14 '" + dir.file("t.ll") + "' -o /dev/null 2>'" + dir.file("as.txt") + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("as.txt"));
}

// The character records of an analyzer dump ("<NAME op0=.. op1=..>") decoded, in order.
std::vector<std::string> decodedRecords(const std::string &dump, const std::string &record) {
  // Turns the numeric operands of each matching record back into characters. "<ENTRY op0=5
  // op1=103/>" gives "g": op0 is skipped as the leading number and 103 is the letter g. A record
  // without such operands still adds an empty string, so the result has one element per record
  // found.
  std::vector<std::string> found;
  std::string open = "<" + record + " ";
  // The space at the end of `open` keeps a longer record name that starts the same way from
  // matching. Searching on from at + 1 is enough, as the same "<" cannot be found twice.
  for (size_t at = dump.find(open); at != std::string::npos; at = dump.find(open, at + 1)) {
    size_t end = dump.find('>', at);
    std::string text;
    // The leading space in " op" passes over fields such as abbrevid. The bound `op < end` stops
    // at the closing bracket, and also when no operand is left, since npos is the largest value.
    for (size_t op = dump.find(" op", at); op < end; op = dump.find(" op", op + 1)) {
      size_t equals = dump.find('=', op);
      // atoi stops at the first character that is not a digit, so the blank or slash after the
      // number does no harm.
      int number = std::atoi(dump.c_str() + equals + 1);
      // ENTRY and KIND records start with a number.
      if ((record == "ENTRY" || record == "KIND") && dump.compare(op, 5, " op0=") == 0)
        continue;
      text += static_cast<char>(number);
    }
    found.push_back(text);
  }
  return found;
}

// Section strings in the order of first use, static names with their digits, and one
// module block in a container that LLVM 14's own reader refuses.
TEST(ConverterFile, SectionsAndStaticNamesReadByTheAnalyzer) {
  // Nearly every check here reads the analyzer's dump, so the test is skipped before any
  // conversion is made.
  if (std::system("command -v llvm-bcanalyzer-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-bcanalyzer-14 not installed";
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(
      dir, "char c = 1; int z; static int table = 1; static int util(void) { return 0; }\n"
           "int f(void) { static int counter; return c + z + counter + util() + table; }",
      "--optimize default"); // the driver's default: no line information
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  std::string cmd = "llvm-bcanalyzer-14 -dump '" + dir.file("t.bc") + "' >'" + dir.file("ba.txt") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("ba.txt"));
  // The newline put in front lets the search for "\n<MODULE_BLOCK" find a block on the very first
  // line too. Nested blocks are indented in the dump, so only those at the top level are counted.
  std::string dump = "\n" + read_file_text(dir.file("ba.txt"));
  size_t modules = 0;
  for (size_t at = dump.find("\n<MODULE_BLOCK"); at != std::string::npos; at = dump.find("\n<MODULE_BLOCK", at + 1))
    ++modules;
  EXPECT_EQ(modules, 1u) << dump;
  // The comparison covers the whole list, so order and repeats matter. z and counter are both zero
  // and share .bss, f and util share .text, and each name is still expected once. The initialised
  // int `table` brings in plain .data after the .data_1 of the char.
  EXPECT_EQ(decodedRecords(dump, "SECTIONNAME"),
            (std::vector<std::string>{"D,L,.data_1,1,data", "B,L,.bss,4,bss", "D,L,.data,4,data", "halcy.pragma",
                                      "P,X,.text,1,text"}));
  std::vector<std::string> names = decodedRecords(dump, "ENTRY");
  // `table` and `util` both take the digit 1, whereas `counter` goes on to 2 and also has the name
  // of its function added. The names f, c and z have external linkage and stay as written.
  for (const char *name : {"table.1", "util.1", "counter.2.f", "f", "c", "z"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << "\n" << dump;
  cmd = "llvm-dis-14 '" + dir.file("t.bc") + "' -o /dev/null >/dev/null 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
}

// The module records of the written file as llvm-bcanalyzer-14 reads them: triple and
// data layout, the block-information block, the twenty metadata kinds, the module
// information globals, a struct type record, sections and the used list.
struct an_analyzer_case {
  // Shown as the last part of the gtest name; it must be unique within analyzer_cases.
  const char *name;
  const char *source;
  // Placed after "--optimize default " on the command line, so an empty text leaves just that
  // level.
  const char *extra;
  // Each pair is a record name and the complete list of its decoded texts in file order; one
  // record too many fails the case. An empty list of pairs makes no such check.
  std::vector<std::pair<const char *, std::vector<std::string>>> records; // exact decoded lists
  // Looked up among the decoded ENTRY records, in any order and next to others. Names are compared
  // whole, so "__link" is not satisfied by "__linkx".
  std::vector<const char *> entries;                                      // value names present
  std::vector<const char *> absent_entries;
  // Searched in the dump as printed, so tabs, runs of blanks and line breaks in these texts have
  // to match the analyzer's layout exactly.
  std::vector<const char *> lines; // raw dump text
};

class ConverterAnalyzer : public ::testing::TestWithParam<an_analyzer_case> {};

// The layout for little-endian units. The big-endian row reuses it by skipping the first character
// with + 1 and putting "E" in front, so a change made here reaches both rows.
const char *const qk500_layout = "e-p:32:32:32-i1:8:8-i8:8:8-i16:16:16-i32:32:32-i64:32:32-f32:32:32-f64:32:32-"
                                 "v64:64:64-v128:128:128-n32-a0:0:1-f80:32:32";

TEST_P(ConverterAnalyzer, DumpHoldsTheRecords) {
  if (std::system("command -v llvm-bcanalyzer-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "llvm-bcanalyzer-14 not installed";
  const an_analyzer_case &c = GetParam();
  a_scratch_folder dir;
  // The driver's default level: no line information among the records.
  a_conversion conversion = convert_snippet(dir, c.source, std::string("--optimize default ") + c.extra);
  ASSERT_TRUE(conversion.written) << conversion.run.err;
  // Stricter than ConverterIR, which accepts 1: here the conversion has to end with 0.
  EXPECT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  std::string cmd = "llvm-bcanalyzer-14 -dump '" + dir.file("t.bc") + "' >'" + dir.file("ba.txt") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("ba.txt"));
  std::string dump = read_file_text(dir.file("ba.txt"));
  // The first member of the pair is the record name given to decodedRecords, and it doubles as the
  // failure text.
  for (const auto &record : c.records)
    EXPECT_EQ(decodedRecords(dump, record.first), record.second) << record.first;
  std::vector<std::string> names = decodedRecords(dump, "ENTRY");
  for (const char *name : c.entries)
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  for (const char *name : c.absent_entries)
    EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
  for (const char *line : c.lines)
    EXPECT_NE(dump.find(line), std::string::npos) << "missing: " << line << "\n" << dump;
}

const an_analyzer_case analyzer_cases[] = {
    {"TripleLayoutBlockInfoAndKinds", "int g = 1; int main(void) { return g; }", "",
     {{"TRIPLE", {"i386-mingw32"}},
      {"DATALAYOUT", {qk500_layout}},
      {"KIND",
       {"dbg", "tbaa", "prof", "fpmath", "range", "tbaa.struct", "invariant.load", "alias.scope", "noalias",
        "nontemporal", "llvm.mem.parallel_loop_access", "nonnull", "dereferenceable", "dereferenceable_or_null",
        "make.implicit", "unpredictable", "invariant.group", "align", "llvm.loop", "opt.loop.rotated"}}},
     {".info_fullpath_source", ".info_fullpath_object", ".info_path_source", ".info_convert_path_source",
      ".info_fullpath_current_directory", ".info_compile_source_type", "g", "main"},
     {".info_fullpath_bls"},
     {"Block ID #0 (BLOCKINFO_BLOCK):\n      Num Instances: 1\n", "        Num Abbrevs: 15\n        Num Records: 3\n",
      "\t\t      3        60      20.0          SETBID\n"}},
    {"BigEndianLayout", "int g;", "--big_endian",
     {{"DATALAYOUT", {std::string("E") + (qk500_layout + 1)}}}, {}, {}, {}},
    {"BinaryMapPathGlobal", "int g;", "--bls_full_path /x/y.bls", {}, {".info_fullpath_bls"}, {}, {}},
    // Type block: i8 (type 0), i32 (type 1), then the struct: packed 0, alignment 4, i32, i8.
    {"StructTypeRecord", "struct s { int a; char b; } x;", "", {}, {"x"}, {},
     {"<UnknownCode7 op0=8/>\n    <UnknownCode7 op0=32/>\n",
      "<UnknownCode10 abbrevid=6 op0=0 op1=4 op2=1 op3=0/>", "record string = 'struct.s'"}},
    {"SectionsInOrderOfFirstUse", "char c = 1; int z; int f(void) { return 0; }", "",
     {{"SECTIONNAME", {"D,L,.data_1,1,data", "B,L,.bss,4,bss", "halcy.pragma", "P,X,.text,1,text"}}}, {}, {}, {}},
    {"NoStuffData", "char c = 1; int z; int f(void) { return 0; }", "--no_stuff D",
     {{"SECTIONNAME", {"D,L,.data,4,data", "B,L,.bss,4,bss", "halcy.pragma", "P,X,.text,1,text"}}}, {}, {}, {}},
    {"LinkVariableMakesTheUsedList", "int __link;", "",
     {{"SECTIONNAME", {"B,L,.bss,4,bss", "llvm.metadata"}}}, {"__link", "llvm.used"}, {}, {}},
    {"OtherNamesMakeNoUsedList", "int __linkx;", "", {{"SECTIONNAME", {"B,L,.bss,4,bss"}}}, {"__linkx"},
     {"llvm.used"}, {}},
};

// The suite name Table is used for the other fixtures of these tests too; the fixture name after
// the slash keeps them apart.
INSTANTIATE_TEST_SUITE_P(Table, ConverterAnalyzer, ::testing::ValuesIn(analyzer_cases),
                         [](const ::testing::TestParamInfo<an_analyzer_case> &info) { return info.param.name; });

} // namespace
