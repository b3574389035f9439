// Debug information end to end: the debug-information file and its side file, the symbol
// ids of converter mode, the block-information file, and the bitcode's debug records through
// qkbcdump, llvm-as-14 and llc-14 into DWARF that llvm-dwarfdump-14 verifies and gdb uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitcodeconv/tests/conv_support.h"

namespace {

// The shell's own lookup decides: command -v exits with 0 only when the name resolves, and its
// output is thrown away. Tests ask this first, so that a missing tool leads to a skip or to fewer
// checks and not to a failure.
bool have(const char *tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command in the folder; its standard output and error together.
int shell(const a_scratch_folder &dir, const std::string &command, std::string *output = nullptr) {
  // The cd comes first so that commands can name their files relative to the folder. The
  // parentheses make one group of a whole pipeline or && chain; without them the redirection would
  // catch the output of its last command only.
  std::string cmd = "cd '" + dir.path() + "' && (" + command + ") >'" + dir.file(".shell") + "' 2>&1";
  int status = std::system(cmd.c_str());
  if (output != nullptr)
    *output = read_file_text(dir.file(".shell"));
  // std::system returns a wait status, not an exit code, so the code has to be extracted. A
  // command ended by a signal gives -1, which can't be mistaken for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True for anything stat can reach under that name, a directory included; an empty file counts as
// existing too.
bool exists(const a_scratch_folder &dir, const std::string &name) {
  struct stat st;
  return stat(dir.file(name).c_str(), &st) == 0;
}

// Reads four bytes, lowest first, so 00 00 10 00 gives 0x00100000. Each byte goes through unsigned
// char because plain char may be signed, and 0xFF would then spread ones over the higher bits. The
// caller must make sure that at + 3 lies inside the string.
uint32_t le32(const std::string &bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

const char *const kProgram = R"(struct node { int value; struct node *next; };
typedef struct node node_t;
union number { int i; float f; };
enum mode { OFF, ON = 3 };
int total;
static const char *label = "x";

static int twice(int value)
{
    int result = value * 2;
    return result;
}

int main(void)
{
    node_t first;
    int values[2][3];
    union number n;
    enum mode m = ON;
    first.value = twice(4);
    first.next = 0;
    values[1][2] = first.value;
    n.i = values[1][2];
    total = n.i + m;
    return total - 11 + (label != 0) - 1;
}
)";

// Converts kProgram with debug information (C99) and takes it through qkbcdump, llvm-as-14
// and llc-14 to an i386 object.
class DebugPipeline : public ::testing::Test {
protected:
  // A skip raised in SetUp keeps googletest from running the test body, so the tests themselves
  // need not look for the tools.
  void SetUp() override {
    for (const char *tool : {"llvm-as-14", "llc-14", "llvm-dwarfdump-14"})
      if (!have(tool))
        GTEST_SKIP() << "debug-information pipeline test skipped: " << tool << " is not installed";
  }
  // Leaves t.ll.bc and t.o in the folder for the calling test to inspect. A failed ASSERT returns
  // from this function only; the failure is recorded, and the test body carries on with its own
  // checks.
  void build(const std::string &source) {
    a_conversion conversion = convert_snippet(dir, source, "--debug t.db1");
    ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
    ASSERT_TRUE(conversion.written);
    ASSERT_FALSE(conversion.ir.empty());
    std::string output;
    ASSERT_EQ(shell(dir, "llvm-as-14 t.ll -o t.ll.bc", &output), 0) << output;
    // An exit code of 0 doesn't rule out a warning, so any text from the assembler fails the test
    // as well.
    ASSERT_EQ(output, "") << "the verifier had something to say";
    // The triple on the command line overrides the one in the module, which the data layout test
    // shows to be i386-mingw32; the object therefore comes out as ELF for Linux.
    ASSERT_EQ(shell(dir, "llc-14 -mtriple=i386-linux-gnu -O0 -filetype=obj t.ll.bc -o t.o", &output), 0) << output;
  }
  // googletest constructs a new fixture for each test, so each one builds in a folder object of
  // its own.
  a_scratch_folder dir;
};

TEST_F(DebugPipeline, DwarfOfTheObjectVerifies) {
  build(kProgram);
  std::string output;
  EXPECT_EQ(shell(dir, "llvm-dwarfdump-14 --verify t.o", &output), 0) << output;
  EXPECT_NE(output.find("No errors."), std::string::npos) << output;
}

// Each number is searched for with a newline on both sides, so 10 is not found inside 110. The
// newline put before the whole list lets its first entry match too.
TEST_F(DebugPipeline, LineTableMapsEachStatementToItsLine) {
  build(kProgram);
  std::string lines;
  // Rows of the line table start with an address, and their second column is the line; sorting and
  // uniq leave each line once. The status tested is that of uniq, the last command of the pipe.
  ASSERT_EQ(shell(dir, "llvm-dwarfdump-14 --debug-line t.o | awk '/^0x/ {print $2}' | sort -n | uniq", &lines), 0);
  // Lines 10-11 (twice) and 20-26 (main) hold statements; the braces' lines are the
  // functions' own entries.
  for (const char *line : {"10", "11", "20", "21", "22", "23", "24", "25", "26"})
    EXPECT_NE(("\n" + lines).find("\n" + std::string(line) + "\n"), std::string::npos) << "line " << line << ":\n" << lines;
}

TEST_F(DebugPipeline, VariablesParametersAndTypesCarryTheirNames) {
  build(kProgram);
  std::string info;
  ASSERT_EQ(shell(dir, "llvm-dwarfdump-14 --debug-info t.o", &info), 0);
  struct a_row {
    const char *tag;
    const char *name;
    const char *type; // as llvm-dwarfdump names the DW_AT_type, or null
  };
  // The quotes are part of the text searched for, so "int" is not satisfied by "int[2][3]". A null
  // type asks only for an entry with that tag and name.
  const a_row rows[] = {
      {"DW_TAG_variable", "total", "\"int\""},
      {"DW_TAG_variable", "label", "\"const char *\""},
      {"DW_TAG_subprogram", "twice", "\"int\""},
      {"DW_TAG_formal_parameter", "value", "\"int\""},
      {"DW_TAG_variable", "result", "\"int\""},
      {"DW_TAG_variable", "first", "\"node_t\""},
      {"DW_TAG_variable", "values", "\"int[2][3]\""},
      {"DW_TAG_variable", "n", "\"number\""},
      {"DW_TAG_variable", "m", "\"mode\""},
      {"DW_TAG_typedef", "node_t", "\"node\""},
      {"DW_TAG_structure_type", "node", nullptr},
      {"DW_TAG_member", "next", "\"node *\""},
      {"DW_TAG_union_type", "number", nullptr},
      {"DW_TAG_member", "f", "\"float\""},
      {"DW_TAG_enumeration_type", "mode", nullptr},
      {"DW_TAG_enumerator", "ON", nullptr},
  };
  for (const a_row &row : rows) {
    // The entry: its tag line, then its attributes up to the blank line.
    bool found = false;
    // The same tag can head many entries, so the search goes on until one has the wanted name. For
    // the member next, for example, the entry of value carries the same tag and has to be passed
    // over.
    for (size_t at = info.find(row.tag); at != std::string::npos && !found; at = info.find(row.tag, at + 1)) {
      // A blank line ends an entry. The last one may have none after it, and then runs to the end
      // of the text.
      size_t end = info.find("\n\n", at);
      std::string entry = info.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // The closing quote and parenthesis make this a match of the whole name: n does not match
      // next or number.
      if (entry.find("DW_AT_name\t(\"" + std::string(row.name) + "\")") == std::string::npos)
        continue;
      found = true;
      if (row.type != nullptr) {
        EXPECT_NE(entry.find(row.type), std::string::npos) << entry;
      }
    }
    EXPECT_TRUE(found) << row.tag << " " << row.name;
  }
}

TEST(DebugInfoRun, GdbStopsAtALineAndPrintsALocal) {
  for (const char *tool : {"gdb", "qemu-i386", "llvm-as-14", "llc-14", "gcc"})
    if (!have(tool))
      GTEST_SKIP() << "gdb test skipped: " << tool << " is not installed";
  // gcc can be present without its 32-bit libraries, so a trivial program is really compiled and
  // linked, statically as the test itself will do.
  if (std::system("echo 'int main(void){return 0;}' | gcc -m32 -static -x c -o /dev/null - 2>/dev/null") != 0)
    GTEST_SKIP() << "gdb test skipped: gcc -m32 (gcc-multilib) is not installed";
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, R"(int square(int v)
{
    int result = v * v;
    return result;
}
int main(void)
{
    int local = 41;
    local = local + 1;
    return square(local) == 1764 ? 0 : 1;
}
)",
                                            "--debug t.db1");
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  std::string output;
  // Static linking lets qemu-i386 run the program without a 32-bit dynamic loader or shared
  // libraries on the host.
  ASSERT_EQ(shell(dir, "llvm-as-14 t.ll -o t.ll.bc && llc-14 -mtriple=i386-linux-gnu -O0 -filetype=obj t.ll.bc -o t.o"
                       " && gcc -m32 -static -o t.exe t.o", &output), 0) << output;
  // qemu waits for gdb on a port of its own choosing from the process id.
  std::string port = std::to_string(20000 + getpid() % 20000);
  // The port lies between 20000 and 39999; process 45123 gets 25123. qemu runs in the background
  // and the sleep gives it time to listen before gdb connects. Both have a limit of 60 seconds, so
  // a lost connection can't hang the test, and the status returned is gdb's.
  int status = shell(dir, "(timeout 60 qemu-i386 -g " + port + " ./t.exe &) ; sleep 1; timeout 60 gdb -batch -nx"
                          " -ex 'target remote :" + port + "' -ex 'break t.c:9' -ex continue"
                          " -ex 'print local' -ex 'print local + 1' -ex kill t.exe",
                     &output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("main () at t.c:9"), std::string::npos) << output;
  EXPECT_NE(output.find("$1 = 41"), std::string::npos) << output;
  EXPECT_NE(output.find("$2 = 42"), std::string::npos) << output;
}

// ---------------------------------------------------------------------------------------
// The debug-information file, the side file and the block-information file.

TEST(DebugInfoFiles, DebugFileIsAnElfWithTheTwoDwarfSectionsAndTheSideFileItsIdPositions) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int g;\nint f(int a) { int b = a; return b + g; }\n");
  a_front_end_run run = run_front_end(dir, "-m -n --little_endian --cpu=qk500 --debug t.db1 t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string db1 = read_file_text(dir.file("t.db1"));
  // 52 bytes is the size of a 32-bit ELF header. This must hold before the fixed offsets below are
  // read.
  ASSERT_GT(db1.size(), 52u);
  // The literal is in two pieces because E is a hexadecimal digit: written as one, the escape
  // would swallow it.
  EXPECT_EQ(db1.substr(0, 4), "\x7F" "ELF");
  EXPECT_EQ(db1[5], 1); // little-endian
  // Offset 18 is the low byte of the header's machine field, and offset 36 below is where its
  // flags word starts.
  EXPECT_EQ(db1[18], 36);
  EXPECT_EQ(le32(db1, 36), 0x00100000u);
  // Here a missing tool drops only the checks that need it; the byte checks before and after run
  // regardless.
  if (have("llvm-readelf-14")) {
    std::string sections;
    shell(dir, "llvm-readelf-14 -S t.db1", &sections);
    for (const char *name : {".debug_abbrev", ".debug_info", ".shstrtab"})
      EXPECT_NE(sections.find(name), std::string::npos) << sections;
  }
  if (have("llvm-dwarfdump-14")) {
    std::string info;
    shell(dir, "llvm-dwarfdump-14 --debug-info t.db1", &info);
    EXPECT_NE(info.find("version = 0x0002"), std::string::npos) << info;
    EXPECT_NE(info.find("DW_AT_producer\t(\"Corvane Electronics CC-QK Compiler\")"), std::string::npos) << info;
    EXPECT_NE(info.find("DW_AT_language\t(DW_LANG_C89)"), std::string::npos) << info;
  }
  // Side file: (length, name, offset) records and a 0; each offset holds the placeholder.
  std::string dbs = read_file_text(dir.file("t.dbs"));
  std::vector<std::string> names;
  size_t at = 0;
  // A record takes 8 + length bytes, so the one for f takes 9. The condition guarantees only that
  // the length word can be read.
  while (at + 4 <= dbs.size()) {
    uint32_t length = le32(dbs, at);
    if (length == 0)
      break;
    names.push_back(dbs.substr(at + 4, length));
    uint32_t offset = le32(dbs, at + 4 + length);
    // The bound is asserted before the read, since le32 does not check its position.
    ASSERT_LE(offset + 4, db1.size());
    EXPECT_EQ(le32(db1, offset), 0xFFFFFFFFu) << names.back();
    at += 8 + length;
  }
  // The loop leaves at on the terminating 0, so this shows both that the terminator is there and
  // that nothing follows it.
  EXPECT_EQ(at + 4, dbs.size());
  // The source has four entities to describe: f, a, b and g. The third name is counted but not
  // compared.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "f");
  EXPECT_EQ(names[1].substr(0, 2), "__"); // a local: position and name
  EXPECT_EQ(names[1].substr(names[1].size() - 2), "_a");
  EXPECT_EQ(names[3], "g");
}

TEST(DebugInfoFiles, ConverterModeNumbersTheSymbolsInTheFileAndWritesNoSideFile) {
  a_scratch_folder dir;
  a_conversion conversion = convert_snippet(dir, "int g;\nint f(int a) { int b = a; return b + g; }\n", "--debug t.db1");
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  EXPECT_FALSE(exists(dir, "t.dbs"));
  std::string db1 = read_file_text(dir.file("t.db1"));
  // All bytes of the file are searched, as there is no side file here to say where the ids are.
  EXPECT_EQ(db1.find("\xFF\xFF\xFF\xFF"), std::string::npos) << "a placeholder is left";
  // The ids in the bitcode: one symbol-id descriptor per described entity, numbered from 1.
  EXPECT_EQ(count_occurrences(conversion.ir, "@llvm.dbg.db1_symbol_id"), 0u) << "qkbcdump keeps no descriptor";
  if (have("llvm-dwarfdump-14")) {
    std::string info;
    // The pattern accepts the ids 1 to 4, and grep counts the lines that match, one for each of f,
    // a, b and g. The tool's error output is dropped inside the command because shell would
    // otherwise mix it into the count.
    shell(dir, "llvm-dwarfdump-14 --debug-info t.db1 2>/dev/null | grep -c 'DW_AT_call_origin\t(0x0000000[1-4])'", &info);
    EXPECT_EQ(info, "4\n");
  }
}

// The name becomes part of the googletest name, so it must be unique and made of letters and
// digits. The words are extra options placed before the source file.
struct a_block_case {
  const char *name;
  const char *source;
  const char *words;
  const char *expected; // null: no file
};

class BlockFile : public ::testing::TestWithParam<a_block_case> {};

TEST_P(BlockFile, RecordsTheBlocksOfEachFunction) {
  a_scratch_folder dir;
  // C89: in C99 the front end puts an if, a loop or a switch into a block of its own, and
  // that block is a lexical block too.
  write_file_text(dir.file("t.c"), GetParam().source);
  a_front_end_run run = run_front_end(
      dir, "-m -n --cif --little_endian --cpu=qk500 --init_data t.int --blk t.blk --filename t.fnm --src_full_path '" +
               dir.file("t.c") + "' --obj_full_path '" + dir.file("t.obj") + "' -o t.bc " + GetParam().words + " t.c");
  // The run has to succeed even in the cases that expect no file, so that absence can't be the
  // result of a failed run.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  if (GetParam().expected == nullptr)
    EXPECT_FALSE(exists(dir, "t.blk"));
  else
    EXPECT_EQ(read_file_text(dir.file("t.blk")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockFile,
    ::testing::Values(
        a_block_case{"NoInnerBlocks", "int f(void)\n{\n  return 1;\n}\nint g(void) { return 2; }\n",
                     "--debug t.db1", "total=4\n0,0,0\n1,0,1\n0,0,0\n1,0,1\n"},
        a_block_case{"InnerBlock", "int f(int a)\n{\n  {\n    int b = a;\n    a = b;\n  }\n  return a;\n}\n",
                     "--debug t.db1", "total=4\n0,0,0\n0,1,4\n1,1,7\n1,0,1\n"},
        a_block_case{"LastStatementIsABlock", "int g;\nvoid f(void)\n{\n  {\n    g = 2;\n  }\n}\n", "--debug t.db1",
                     "total=4\n0,0,0\n0,1,5\n1,0,1\n1,0,1\n"},
        a_block_case{"SwitchWithBracedBody",
                     "int f(int a)\n{\n  switch (a) {\n  case 1:\n    a = 2;\n  }\n  return a;\n}\n",
                     "--debug t.db1", "total=4\n0,0,0\n0,1,5\n1,1,7\n1,0,1\n"},
        a_block_case{"NotWhenOptimising", "int f(void) { { return 1; } }\n", "--debug t.db1 --optimize speed", nullptr},
        a_block_case{"NotWithoutDebugInformation", "int f(void) { { return 1; } }\n", "", nullptr}),
    [](const ::testing::TestParamInfo<a_block_case> &info) { return std::string(info.param.name); });

TEST(DebugInfoFiles, AFailedConversionLeavesNeitherFileBehind) {
  a_scratch_folder dir;
  // A map that cannot be read ends the conversion (catalogue error 33330) after the debug file
  // was written.
  a_conversion conversion = convert_snippet(dir, "int f(void) { { return 1; } }\n",
                                            "--debug t.db1 --backend_option=-map=missing.map");
  EXPECT_EQ(conversion.run.exit_code, 3) << conversion.run.err;
  EXPECT_FALSE(exists(dir, "t.db1"));
  EXPECT_FALSE(exists(dir, "t.blk"));
  EXPECT_FALSE(exists(dir, "t.bc"));
}

// The folder missing is never created, so the file can't be opened. Only the error number and the
// path are looked for, which leaves the wording of the message free to change.
TEST(DebugInfoFiles, AnUnwritableDebugFileIsCatastrophicError163) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int f(void) { return 1; }\n");
  a_front_end_run run = run_front_end(dir, "-m -n --little_endian --cpu=qk500 --debug missing/t.db1 t.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("163"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("missing/t.db1"), std::string::npos) << run.err;
}

// ---------------------------------------------------------------------------------------
// The compile unit's producer text by family and CPU, and when line information is made
// without --debug.

struct a_debug_descriptor_case {
  const char *name;
  const char *source_head; // put before the routine
  const char *words;
  // A null producer also demands that no instruction carries a location, not just that the unit is
  // absent.
  const char *producer;    // null: no compile unit expected
};

class DebugDescriptors : public ::testing::TestWithParam<a_debug_descriptor_case> {};

TEST_P(DebugDescriptors, CompileUnitNamesTheProducerOrIsAbsent) {
  const a_debug_descriptor_case &c = GetParam();
  a_scratch_folder dir;
  a_conversion conversion =
      convert_snippet(dir, std::string(c.source_head) + "int g;\nint f(int a) {\n  g = a;\n  return g;\n}\n", c.words);
  ASSERT_EQ(conversion.run.exit_code, 0) << conversion.run.err;
  if (c.producer == nullptr) {
    EXPECT_EQ(conversion.ir.find("DICompileUnit"), std::string::npos) << conversion.ir;
    EXPECT_EQ(conversion.ir.find("!dbg"), std::string::npos) << conversion.ir;
    return;
  }
  EXPECT_NE(conversion.ir.find(std::string("producer: \"") + c.producer + "\""), std::string::npos) << conversion.ir;
  EXPECT_NE(conversion.ir.find("!DILocation(line: 3"), std::string::npos) << conversion.ir;
}

// Without --debug_version the VT text shows V0.00.00; with 2.01.00 it shows V2.01.00, and vt_v3 is
// reported as vt600. The later cases vary what brings line information without --debug: an
// unoptimised QK500 unit has it, --optimize default takes it away, and a register group together
// with --store_reg=list brings it back.
INSTANTIATE_TEST_SUITE_P(
    ByFamily, DebugDescriptors,
    ::testing::Values(
        a_debug_descriptor_case{"Vt200", "", "--cpu=vt200 --debug t.db1", "Corvane VTC:V0.00.00:vt200"},
        a_debug_descriptor_case{"Vt600", "", "--cpu=vt600 --debug t.db1", "Corvane VTC:V0.00.00:vt600"},
        a_debug_descriptor_case{"VtV3WithVersion", "", "--cpu=vt_v3 --debug t.db1 --debug_version 2.01.00",
                                "Corvane VTC:V2.01.00:vt600"},
        a_debug_descriptor_case{"Qk500", "", "--debug t.db1", "Corvane Electronics CC-QK Compiler"},
        a_debug_descriptor_case{"Zm16", "", "--cpu=zm16_s1 --debug t.db1", "Corvane Electronics CC-ZM Compiler"},
        a_debug_descriptor_case{"Gkp", "", "--cpu=gkp-y7b --debug t.db1", "Corvane Electronics CCGKP Compiler"},
        a_debug_descriptor_case{"Qk500LineInformationWithoutOptimisation", "", "",
                                "Corvane Electronics CC-QK Compiler"},
        a_debug_descriptor_case{"Qk500OptimisedHasNone", "", "--optimize default", nullptr},
        a_debug_descriptor_case{"Qk500OptimisedWithRegisterGroup", "#pragma register_group 5, 9\n",
                                "--optimize default --store_reg=list", "Corvane Electronics CC-QK Compiler"},
        a_debug_descriptor_case{"Zm16OptimisedHasNone", "", "--cpu=zm16_s1 --optimize default",
                                nullptr}),
    [](const ::testing::TestParamInfo<a_debug_descriptor_case> &info) { return info.param.name; });

} // namespace
