// End-to-end command lines of qkfront: exact error lines and exit codes.
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "fe_run.h"

namespace {

struct a_command_case {
  const char *args;
  const char *stderr_text;
  int exit_code;
};

class FrontEndCommandLine : public ::testing::TestWithParam<a_command_case> {};

TEST_P(FrontEndCommandLine, PrintsTheMessageAndExitCode) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  write_file_text(dir.file("b.c"), "int y;\n");
  const a_command_case &c = GetParam();
  a_front_end_run run = run_front_end(dir, c.args);
  EXPECT_EQ(run.err, c.stderr_text) << c.args;
  EXPECT_EQ(run.exit_code, c.exit_code) << c.args;
}

const a_command_case command_cases[] = {
    {"", "F0520593:Missing source file name\n", 3},
    {"--cpu=bogus a.c", "F0523000:Invalid cpu name: bogus\n", 3},
    {"--bogus a.c", "F0520571:Invalid option: --bogus\n", 3},
    {"--cpu=qk500 --option=loop=33 a.c", "F0520571:Invalid option: loop=33\n", 3},
    {"--option=loop=09 a.c", "F0520571:Invalid option: loop=09\n", 3},
    {"--option=optimize=3 a.c", "F0520571:Invalid option: optimize=3\n", 3},
    {"--microsoft_version=699 a.c", "F0520883:Invalid Microsoft version number: 699\n", 3},
    {"--microsoft_version=2001 a.c", "F0520883:Invalid Microsoft version number: 2001\n", 3},
    {"-n --microsoft_version=2000 a.c", "", 0},
    {"--error_limit=0 a.c", "F0520578:Invalid error limit: 0\n", 3},
    {"--error_limit=12x a.c", "F0520574:Invalid number: 12x\n", 3},
    {"--strict --old_c a.c", "F0520591:Strict mode is incompatible with K&R mode\n", 3},
    {"--strict --microsoft a.c", "F0520648:Strict mode is incompatible with Microsoft mode\n", 3},
    {"-n --strict a.c", "", 0},
    {"-m --rtti a.c",
     "F0520690:Run-time type information option can be used only when compiling C++\n", 3},
    {"@nofile", "F0523001:Cannot open indirect file nofile\n", 3},
    {"-m -o x.bc a.c", "F0520596:An output file was specified, but none is needed\n", 3},
    // The conversion into bitcode needs the names of its files: the first one missing.
    {"-n -m --cif -o x.bc a.c", "F0523129:\"--init_data\" option is necessary for use of \"--cif\"\n", 3},
    {"--cif a.c", "F0523129:\"-o\" option is necessary for use of \"--cif\"\n", 3},
    {"-n --cif -o x.bc --init_data x.int a.c",
     "F0523129:\"--blk\" option is necessary for use of \"--cif\"\n", 3},
    {"-n --cif -o x.bc --init_data x.int --blk x.blk a.c",
     "F0523129:\"--src_full_path\" option is necessary for use of \"--cif\"\n", 3},
    {"-n --cif -o x.bc --init_data x.int --blk x.blk --src_full_path a.c a.c",
     "F0523129:\"--obj_full_path\" option is necessary for use of \"--cif\"\n", 3},
    {"-n --cif=1 --cpu=qk500 -o x.bc --init_data x.int --blk x.blk --src_full_path a.c --obj_full_path a.o a.c",
     "", 0},
    {"-E --cif a.c", "", 0},
    // ... and a family it converts for.
    {"-n --cif -o x.bc --init_data x.int --blk x.blk --src_full_path a.c --obj_full_path a.o a.c",
     "F0523129:\"--cpu\" option is necessary for use of \"--cif\"\n", 3},
    {"-n --cif --cpu=n22d -o x.bc --init_data x.int --blk x.blk --src_full_path a.c --obj_full_path a.o a.c",
     "F0523129:\"--cpu\" option is necessary for use of \"--cif\"\n", 3},
    {"a.c b.c", "F0520595:Too many arguments on command line\n", 3},
    {"--kdx_base_dir=/nonexistent a.c", "F0521334:Invalid KDX_BASE directory: /nonexistent\n", 3},
    {"--include_directory", "F0520571:Invalid option: --include_directory\n", 3},
    {"--instantiate=some a.c", "F0520576:Invalid instantiation mode: some\n", 3},
    {"--section=X=abc a.c", "F0520571:Invalid option: X=abc\n", 3},
    {"--section=data=r0_disp32 a.c", "F0520571:Invalid option: data=r0_disp32\n", 3},
    {"--stack_protector=12a a.c", "F0520571:Invalid option: 12a\n", 3},
    {"--misra2004_apply=01.1 a.c", "F0520571:Invalid option: 01.1\n", 3},
    {"--misra2004_apply=1.1x a.c", "F0520571:Invalid option: 1.1x\n", 3},
    {"--os_kanji_code=jis a.c", "F0520571:Invalid option: jis\n", 3},
    {"-n --kin=jis a.c", "", 0},
    {"--no_stuff=X a.c", "F0520571:Invalid option: X\n", 3},
    {"--diag_error=bogus_tag a.c",
     "F0520613:Invalid error tag in diagnostic control option: bogus_tag\n", 3},
    {"--set_flag=nosuch a.c", "F0521157:Unrecognized flag name nosuch\n", 3},
    {"--instantiate=local --auto_instantiation a.c",
     "F0520602:Local instantiation mode is incompatible with automatic instantiation\n", 3},
    {"--pch_ a.c",
     "F0520923:More than one command line option matches the abbreviation \"--pch_\":\n"
     "            --pch_messages\n"
     "            --pch_verbose\n"
     "            --pch_dir\n",
     3},
    {"--no_code a.c", "", 0},
    {"-n -m --cpu=qk500 --pack_alignment=4 a.c", "", 0},
    {"-m --cpu=qk500 --pack_alignment=8 a.c", "F0520660:Invalid packing alignment value\n", 3},
    {"-m --cpu=zm16_s1 --pack_alignment=4 a.c", "F0520660:Invalid packing alignment value\n", 3},
    {"-n --pch a.c", "", 0},
    {"-n --strict=1 a.c", "", 0},
    {"-m --cpu=qk500 -n --cif --no_stuff all a.c",
     "F0523129:\"-o\" option is necessary for use of \"--cif\"\n", 3},
    {"-n -m --cpu=qk500 --no_stuff W --no_stuff B a.c", "", 0},
    {"nosuch.c", "F0520005:Could not open source file \"nosuch.c\"\n", 3},
};

INSTANTIATE_TEST_SUITE_P(Table, FrontEndCommandLine, ::testing::ValuesIn(command_cases),
                         [](const ::testing::TestParamInfo<a_command_case> &info) {
                           return "case" + std::to_string(info.index);
                         });

TEST(FrontEndCommandLineMore, VersionWithoutSourcePrintsBannerAndExitsZero) {
  a_scratch_folder dir;
  a_front_end_run run = run_front_end(dir, "-v");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err.rfind("KDX C/C++ Front End, version 3.10.1 (", 0), 0u) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - 2), "\n\n");
}

TEST(FrontEndCommandLineMore, ResponseFileWordsAreReadWithQuotes) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  write_file_text(dir.file("r"), "-D X=\"a b\" --cpu=qk500 -m --strict --old_c a.c\r\n");
  a_front_end_run run = run_front_end(dir, "@r");
  EXPECT_EQ(run.err, "F0520591:Strict mode is incompatible with K&R mode\n");
  EXPECT_EQ(run.exit_code, 3);
}

TEST(FrontEndCommandLineMore, AtWordInsideResponseFileIsNotExpanded) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  write_file_text(dir.file("r"), "-m @other a.c\n");
  a_front_end_run run = run_front_end(dir, "@r");
  EXPECT_EQ(run.err, "F0520595:Too many arguments on command line\n");
  EXPECT_EQ(run.exit_code, 3);
}

TEST(FrontEndCommandLineMore, TimingPrintsPhaseLinesInOrder) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  a_front_end_run run = run_front_end(dir, "-# -n -m --cpu=qk500 a.c");
  EXPECT_EQ(run.exit_code, 0);
  // "%-30s %10.2f (CPU) %10.2f (elapsed)": no back-end line with -n.
  std::regex lines(
      "Front end time +\\d+\\.\\d\\d \\(CPU\\) +\\d+\\.\\d\\d \\(elapsed\\)\n"
      "Total compilation time +\\d+\\.\\d\\d \\(CPU\\) +\\d+\\.\\d\\d \\(elapsed\\)\n");
  EXPECT_TRUE(std::regex_match(run.err, lines)) << run.err;
  // Label in 30 columns, a blank, the CPU seconds in 10 columns.
  EXPECT_EQ(run.err.find("(CPU)"), 42u);
}

TEST(FrontEndCommandLineMore, PreprocessingOutputThatCannotBeOpenedEndsTheRun) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  a_front_end_run run = run_front_end(dir, "-E -o nosuchdir/out.i a.c");
  EXPECT_EQ(run.err, "F0520564:Cannot open preprocessor output file nosuchdir/out.i\n");
  EXPECT_EQ(run.exit_code, 3);
  run = run_front_end(dir, "-E -o out.c a.c");
  EXPECT_EQ(run.err, "F0520563:Invalid preprocessor output file out.c\n");
}

TEST(FrontEndCommandLineMore, CatastropheLeavesNoHalfWrittenPreprocessingOutput) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int a;\n#error stop here\nint b;\n");
  a_front_end_run run = run_front_end(dir, "-m --cpu=qk500 -E -o a.i a.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("F0520035:"), std::string::npos) << run.err;
  EXPECT_NE(access(dir.file("a.i").c_str(), F_OK), 0);
  write_file_text(dir.file("b.c"), "int a;\n");
  run = run_front_end(dir, "-m --cpu=qk500 -E -o b.i b.c");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(access(dir.file("b.i").c_str(), F_OK), 0);
}

TEST(FrontEndCommandLineMore, JapaneseMessagesFollowTheCodePage) {
  a_scratch_folder dir;
  a_front_end_run utf8 =
      run_front_end(dir, "--japanese_message --cpu=bogus a.c", "QK_ANSI_CODEPAGE=65001");
  EXPECT_EQ(utf8.err, "F0523000:無効な CPU 名: bogus\n");
  a_front_end_run sjis =
      run_front_end(dir, "--japanese_message --cpu=bogus a.c", "QK_ANSI_CODEPAGE=932");
  // "無効な CPU 名: " in Shift-JIS.
  EXPECT_EQ(sjis.err, "F0523000:\x96\xb3\x8c\xf8\x82\xc8 CPU \x96\xbc: bogus\n");
  EXPECT_EQ(sjis.exit_code, 3);
}

} // namespace

namespace {

TEST(FrontEndOutputs, ErrorOutputAndRawListingReceiveCommandLineErrors) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  a_front_end_run run = run_front_end(dir, "--error_output=e.txt --list=l.txt --bogus a.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file_text(dir.file("e.txt")), "F0520571:Invalid option: --bogus\n");
  EXPECT_EQ(read_file_text(dir.file("l.txt")), "C \"\" 0 0 571 Invalid option: --bogus\n");
}

TEST(FrontEndOutputs, OutputNamesThatWouldOverwriteSourcesAreRefused) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  a_front_end_run run = run_front_end(dir, "--list=b.c a.c");
  EXPECT_EQ(run.err, "F0520579:Invalid raw-listing output file b.c\n");
  EXPECT_EQ(run.exit_code, 3);
}

TEST(FrontEndOutputs, UnwritableSideFileEndsTheRunWithError189) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  // The navigation file gets its first line when opened; on a full device the checked
  // close at the wrap-up reports the lost data.
  a_front_end_run run = run_front_end(dir, "-m --navigation=/dev/full a.c");
  EXPECT_EQ(run.err, "F0520189:Error while writing navigation file\n");
  EXPECT_EQ(run.exit_code, 3);
}

} // namespace

namespace {

// In Shift-JIS the second byte of a character can be 0x5C, the backslash: names are
// scanned by character, so such a name is not split there and its quoted includes are
// looked for beside it.
TEST(FrontEndFileNames, ShiftJisNamesWithABackslashByteFindTheirQuotedIncludes) {
  a_scratch_folder dir;
  const std::string kanji = "\x95\x5c"; // one character, second byte "\\"
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.file(kanji).c_str(), 0700), 0);
  write_file_text(dir.file("sub/" + kanji + ".c"), "#include \"h.h\"\nint x = H;\n");
  write_file_text(dir.file("sub/h.h"), "#define H 3\n");
  write_file_text(dir.file(kanji + "/t.c"), "#include \"h.h\"\nint y = H;\n");
  write_file_text(dir.file(kanji + "/h.h"), "#define H 4\n");
  const struct {
    std::string source;
    std::string text;
  } cases[] = {{"sub/" + kanji + ".c", "int x = 3;"}, {kanji + "/t.c", "int y = 4;"}};
  for (const auto &c : cases) {
    a_front_end_run run = run_front_end(dir, "--os_kanji_code=sjis -E '" + c.source + "'");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.text), std::string::npos) << run.out;
  }
}

TEST(FrontEndDriverArguments, TheDriversDefaultResponseFileIsAccepted) {
  a_scratch_folder dir;
  // Declarations only: function bodies need the statement parser.
  write_file_text(dir.file("main.c"), "int main(void);\n");
  write_file_text(dir.file("builtin.h"), "\n");
  // The words the driver writes for a compilation with every option at its default.
  write_file_text(
      dir.file("main.c.cmd"),
      "-n\r\n--cif\r\n--no_inlining\r\n--little_endian\r\n--signed_chars\r\n"
      "--signed_bit_fields\r\n--reuse_alloca_of_variable\r\n--debug_version\r\n2.05.00\r\n"
      "--stack_model_include\r\n--bit_order_is_right\r\n-m\r\n--no_alternative_tokens\r\n"
      "--multi_level\r\n0\r\n--optimize\r\ndefault\r\n--remove_lexical_block\r\n"
      "--cpu=qk500\r\n--reg_mode=32\r\n--save_ep\r\n-I\r\n\"" +
          dir.path() +
          "\"\r\n"
          "--diag_warning\r\n9,111,128,174,549\r\n-D\r\n__QKCC__=1\r\n"
          "--sys_preinclude\r\nbuiltin.h\r\n--no_stuff\r\nall\r\n-o\r\nmain.bc\r\nmain.c\r\n");
  // Every word is accepted; the run is then refused without an initial-value file name.
  const std::string converter = "F0523129:\"--init_data\" option is necessary for use of \"--cif\"\n";
  a_front_end_run run = run_front_end(dir, "@main.c.cmd");
  EXPECT_EQ(run.err, converter);
  EXPECT_EQ(run.exit_code, 3);
  run = run_front_end(dir, "--japanese_message --os_kanji_code sjis @main.c.cmd");
  EXPECT_EQ(run.exit_code, 3);
}

} // namespace

namespace {

TEST(FrontEndMisraOptions, RuleFilesAndLists) {
  a_scratch_folder dir;
  write_file_text(dir.file("a.c"), "int x;\n");
  write_file_text(dir.file("good.txt"), "# rules\n\n  12.4   # comment\n\t2.3\n");
  write_file_text(dir.file("bad.txt"), "12.4 x\n");
  a_front_end_run run = run_front_end(dir, "-n -m --cpu=qk500 --misra2004_rule_file=good.txt a.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  run = run_front_end(dir, "-n -m --cpu=qk500 --misra2004_rule_file=bad.txt a.c");
  EXPECT_EQ(run.err, "F0523030:Incorrect description \"12.4 x\" in rule file\n");
  EXPECT_EQ(run.exit_code, 3);
  run = run_front_end(dir, "-n -m --cpu=qk500 --misra2004_rule_file=none.txt a.c");
  EXPECT_EQ(run.err, "F0523029:Cannot open rule file none.txt\n");
  run = run_front_end(dir, "-n -m --cpu=qk500 --misra2004_apply=2.2,2.3 a.c");
  EXPECT_EQ(run.err, "");
  run = run_front_end(dir, "-n -m --cpu=qk500 --misra2012_apply=22.11 a.c"); // section 22 has 10 rules
  EXPECT_EQ(run.err, "F0520571:Invalid option: 22.11\n");
}

} // namespace

namespace {

// "-" as the source name reads the unit from standard input.
TEST(FrontEndStandardInput, SourceNamedDashIsReadFromStandardInput) {
  a_scratch_folder dir;
  write_file_text(dir.file("in.c"), "int x = 3;\nint f(void) { return x; }\n");
  write_file_text(dir.file("bad.c"), "int f(void) { return y; }\n");
  const std::string bitcode = "-n --cif -m --cpu=qk500 --init_data o.int --blk o.blk --filename o.fnm "
                              "--src_full_path in.c --obj_full_path o.obj -o o.bc ";
  a_front_end_run run = run_front_end(dir, bitcode + "- <in.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(read_file_text(dir.file("o.bc")).substr(0, 2), "BC");
  // Diagnostics name the source "-".
  run = run_front_end(dir, "-n -m --cpu=qk500 - <bad.c");
  EXPECT_EQ(run.err, "-(1):E0520020:Identifier \"y\" is undefined\n");
  EXPECT_EQ(run.exit_code, 2);
  // Preprocessing and C text go to standard output.
  run = run_front_end(dir, "-m --cpu=qk500 -E - <in.c");
  EXPECT_EQ(run.out, "#line 1 \"-\"\nint x = 3;\nint f(void) { return x; }\n");
  EXPECT_EQ(run.exit_code, 0);
  run = run_front_end(dir, "-m --cpu=qk500 --gen_c_file_name x.int.c - <in.c");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("int x = 3;"), std::string::npos) << run.out;
  EXPECT_FALSE(file_exists(dir.file("x.int.c")));
  // An empty standard input is an empty unit.
  run = run_front_end(dir, "-n -m --cpu=qk500 - </dev/null");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// C++ from standard input keeps its template information in "default.ti"; "default.et" is
// removed at the end and no instantiation request file is read or written.
TEST(FrontEndStandardInput, TemplateFilesTakeTheDefaultNames) {
  a_scratch_folder dir;
  write_file_text(dir.file("in.cpp"), "template <class T> T twice(T x) { return x + x; }\n"
                                      "int f() { return twice(2); }\n");
  write_file_text(dir.file("default.ii"), "stale\n");
  a_front_end_run run = run_front_end(dir, "-n --cif --cpu=qk500 --init_data o.int --blk o.blk --filename o.fnm "
                                           "--src_full_path in.cpp --obj_full_path o.obj -o o.bc - <in.cpp");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(read_file_text(dir.file("default.ti")), "flg:twice__tm__2_i__Fi_i:TC\n");
  EXPECT_FALSE(file_exists(dir.file("default.et")));
  EXPECT_EQ(read_file_text(dir.file("default.ii")), "stale\n");
  EXPECT_FALSE(file_exists(dir.file("-.ti")));
}

} // namespace

namespace {

// The files of a folder, without the runner's own .out and .err.
std::string folder_listing(const std::string &path) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(path))
    if (entry.path().filename().string()[0] != '.')
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string &name : names)
    text += name + "\n";
  return text;
}

// Without -n the C text back end writes t.int.c; the conversion that follows lacks its file
// names and ends in an internal error. The run fails, so neither the C text nor the side
// files written before it stay behind; the same run that succeeds keeps them.
TEST(FrontEndFailedRun, LeavesNoneOfTheFilesItWrote) {
  const std::string side_files = "--xref t.xrf --makeud t.ud --desk_bay_info t.ide --section_data t.sec ";
  a_scratch_folder dir;
  // The conversion meets an inline-assembler routine without the name of its body file.
  write_file_text(dir.file("t.c"), "int x;\n#pragma inline_asm f\nvoid f(void) { nop }\n"
                                   "int main(void) { f(); return x; }\n");
  a_front_end_run run = run_front_end(dir, "--cif --cpu=qk500 -o t.bc --init_data t.int --blk t.blk "
                                           "--src_full_path t.c --obj_full_path t.o " + side_files + "t.c");
  EXPECT_EQ(run.err, "t.c(3):F0523129:\"--inl_asm\" option is necessary for use of \"#pragma inline_asm\"\n");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(folder_listing(dir.path()), "t.c\n");

  write_file_text(dir.file("t.c"), "int x;\nint main(void) { return x; }\n");

  run = run_front_end(dir, side_files + "t.c");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(folder_listing(dir.path()), "t.c\nt.ide\nt.int.c\nt.sec\nt.ud\nt.xrf\n");
}

} // namespace
