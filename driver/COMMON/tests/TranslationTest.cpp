// Golden argument lists: what every program gets for representative command lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "COMMON/OptimizeLevelArguments.h"
#include "FakeServices.h"

using namespace testing_support;

namespace {
using Words = std::vector<std::string>;

Words words(const ArgumentLists &lists, Program program) {
  Words out;
  for (const std::wstring &w : lists.list(program))
    out.push_back(narrow(w));
  return out;
}

Words concat(std::initializer_list<Words> parts) {
  Words out;
  for (const Words &p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

Words levelWords(int level, bool misalign = false) {
  Words out;
  for (const std::wstring &w : optimizeLevelArguments(level, misalign))
    out.push_back(narrow(w));
  return out;
}

// True when `needle` occurs in `hay` as a contiguous run.
bool containsRun(const Words &hay, const Words &needle) {
  // An empty needle is found in any non-empty list, so a level without words would let the checks
  // built on levelWords pass without testing anything.
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// These words open the default list, but a Japanese code page puts its own words before -n.
// --debug_version takes the next word as its value, so the two must stay adjacent.
const Words FIXED_FRONTEND = {"-n",
                              "--cif",
                              "--no_inlining",
                              "--little_endian",
                              "--signed_chars",
                              "--signed_bit_fields",
                              "--reuse_alloca_of_variable",
                              "--debug_version",
                              "2.05.00",
                              "--stack_model_include"};
// Order matters, since exact lists for two programs are built from it. __DBL8 and
// __DOUBLE_IS_64BITS__ give way to __DBL4 and __DOUBLE_IS_32BITS__ under -Xdbl_size=4, so the list
// holds for the default size of double only.
const Words PREDEFINED = {"__tq40e3v5", "__tq40e3v5__", "__QK500",
                          "__QK500__",  "__DBL8",       "__DOUBLE_IS_64BITS__",
                          "_RON",       "__RON",        "__BITRIGHT",
                          "__reg32__",  "__FPU",        "__MULTI_LEVEL__=0",
                          "_LIT",       "__CORVANE__",  "__CORVANE_VERSION__=0x02050000",
                          "__QKCC",     "__QKCC__",     "__CHAR_SIGNED__"};

// The front end takes -D and the name as two words, whereas Clang gets them joined, so this helper
// does not serve for the Clang list.
Words frontendDefines(const Words &names) {
  Words out;
  for (const std::string &n : names) {
    out.push_back("-D");
    out.push_back(n);
  }
  return out;
}

TEST(Translation, DefaultsForOneCSource) {
  Sandbox box;
  DriverRun run(box, {"a.c"});
  ASSERT_EQ(run.result, 0) << run.err();
  ArgumentLists lists = run.translate();
  const std::string inst = box.root + "/inst";
  // The whole list is compared, so a word added, dropped or moved anywhere fails here; most later
  // checks look only for runs or single words.
  EXPECT_EQ(words(lists, Program::Frontend),
            concat({FIXED_FRONTEND,
                    {"--bit_order_is_right", "-m", "--no_alternative_tokens", "--multi_level", "0",
                     "--store_reg=list", "--optimize", "default", "--remove_lexical_block",
                     "--cpu=qk500", "--reg_mode=32", "--save_ep", "-I", inst + "/inc",
                     "--diag_warning", "9,111,128,174,549"},
                    frontendDefines(PREDEFINED),
                    {"--sys_preinclude", inst + "/inc/builtin.h", "--no_stuff", "all"}}));
  EXPECT_EQ(
      words(lists, Program::Backend),
      concat({{"-simplifycfg-select-invalidates-add-condition", "-selectconversion-disable",
               "-double-size=8", "-unrolling-max-factor=1", "-while-unroll-count=1",
               "-inline-level-for-qk=1", "-upper-limit-of-force-inlining-insts=0",
               "-inline-small-function-max-rate=0", "-qk500-comment-info=comment",
               "-insert-sync-mode=list", "-branch=22"},
              levelWords(1),
              {"-fsaa-use-type-disabled", "-qk500-reg-mode=32", "-qk500-use-switch=false",
               "-qk500-disable-br-to-cause-instruction-fetch-fault", "-qk500-reserve-ep=false"}}));
  EXPECT_EQ(words(lists, Program::Assembler),
            (Words{"-Xreg_mode=32", "-Xep=callee", "-Xcharacter_set=none"}));
  Words clang = {"-Xclang", "-target-feature", "-Xclang", "+dbl8"};
  for (const std::string &n : PREDEFINED)
    clang.push_back("-D" + n);
  EXPECT_EQ(words(lists, Program::Clang), clang);
  EXPECT_EQ(words(lists, Program::Linker), (Words{"-nologo"}));
  EXPECT_TRUE(words(lists, Program::Adjust).empty());
  EXPECT_TRUE(words(lists, Program::Merge).empty());
  // The comment file has three CR LF lines: version, command line and time. The time is a fixed
  // text, so the run cannot be reading the real clock.
  EXPECT_EQ(lists.workFiles().at(L"comment"),
            "V2.05.00  [02 Dec 2022]\r\na.c\r\nSun Dec 13 10:00:00 2026\r\n");
}

TEST(Translation, JapaneseCodePage) {
  Sandbox box;
  // The third argument is the code page. 932 changes words in four lists, and in the front end the
  // message words come even before -n, which the comparison of the first four words pins down.
  DriverRun run(box, {"a.c"}, 932);
  ArgumentLists lists = run.translate();
  Words fe = words(lists, Program::Frontend);
  EXPECT_EQ(Words(fe.begin(), fe.begin() + 4),
            (Words{"--japanese_message", "--os_kanji_code", "sjis", "-n"}));
  EXPECT_TRUE(containsRun(fe, {"--kin", "sjis", "--kout", "sjis"}));
  EXPECT_EQ(words(lists, Program::Backend)[0], "-jpn-message");
  EXPECT_EQ(words(lists, Program::Merge), (Words{"-jpn-message"}));
  EXPECT_EQ(words(lists, Program::Assembler).back(), "-Xcharacter_set=sjis");
}

TEST(Translation, VerboseKeepsTheLinkerLogoAndPassThroughComesLast) {
  Sandbox box;
  // Pass-through values are treated differently: -Xfe_option is split at the comma into -x and -y
  // and goes to both the front end and Clang, while the linker value keeps its comma and stays one
  // word. Reading from the end of a list shows that nothing generated follows these words.
  DriverRun run(box, {"-v", "-Xlk_option=-start=a,b/100", "-Xfe_option=-x,-y", "-Xbe_option=-b",
                      "-Xasm_option=-q", "a.c"});
  ArgumentLists lists = run.translate();
  // The -nologo of the default list is gone because -v was given, which also prints the banner on
  // stderr.
  EXPECT_EQ(words(lists, Program::Linker), (Words{"-start=a,b/100"}));
  Words fe = words(lists, Program::Frontend);
  EXPECT_EQ(Words(fe.end() - 2, fe.end()), (Words{"-x", "-y"}));
  Words clang = words(lists, Program::Clang);
  EXPECT_EQ(Words(clang.end() - 2, clang.end()), (Words{"-x", "-y"}));
  EXPECT_EQ(words(lists, Program::Backend).back(), "-b");
  EXPECT_EQ(words(lists, Program::Assembler).back(), "-q");
  EXPECT_EQ(run.err(), "QK500 Family Compiler V2.05.00  [02 Dec 2022]\n");
}

TEST(Translation, MacrosPerProgram) {
  Sandbox box;
  // -UFOO overrides the earlier -DFOO=1 with a warning, and the result stays 0. __LINE__ and .sym
  // are kept for the assembler. The warning for __QKCC__ comes after theirs although it was given
  // before them, so it arises in a later step than the check of the other two names.
  DriverRun run(box,
                {"-DFOO=1", "-DBAR", "-UFOO", "-D__QKCC__=2", "-D__LINE__=7", "-D.sym=3", "a.c"});
  ASSERT_EQ(run.result, 0) << run.err();
  EXPECT_EQ(
      run.err(),
      "W0511149:The \"-DFOO\" option is ignored when the \"-UFOO\" option and the \"-DFOO\" option "
      "are inconsistent.\n"
      "W0511146:\"__LINE__\" specified in the \"-D\" option is not allowed for a preprocessor "
      "macro. "
      "Recognized only as an assembler symbol.\n"
      "W0511146:\".sym\" specified in the \"-D\" option is not allowed for a preprocessor macro. "
      "Recognized only as an assembler symbol.\n"
      "W0511146:\"__QKCC__\" specified in the \"-D\" option is not allowed for a preprocessor "
      "macro. "
      "Recognized only as an assembler symbol.\n");
  ArgumentLists lists = run.translate();
  Words predefined = PREDEFINED;
  // The name must be in the list, since erasing at end() is undefined. It is taken out because the
  // user's entry already stands further forward, without the value 2, and the name is not listed a
  // second time.
  predefined.erase(std::find(predefined.begin(), predefined.end(), "__QKCC__"));
  EXPECT_TRUE(containsRun(
      words(lists, Program::Frontend),
      concat({{"-U", "FOO", "-D", "BAR", "-D", "__QKCC__"}, frontendDefines(predefined)})));
  EXPECT_EQ(words(lists, Program::Assembler),
            (Words{"-Xreg_mode=32", "-Xep=callee", "-Xcharacter_set=none", "-UFOO", "-DBAR",
                   "-D__QKCC__=2", "-D__LINE__=7", "-D.sym=3"}));
}

TEST(Translation, UserUndefinitionOfCompilerNameIsKeptForTheAssembler) {
  Sandbox box;
  DriverRun run(box, {"-U__QKCC", "a.c"});
  ArgumentLists lists = run.translate();
  Words fe = words(lists, Program::Frontend);
  // The front end gets the name defined in spite of -U, at the place of the user's entry ahead of
  // the predefined names, while the assembler receives the -U as given.
  EXPECT_TRUE(containsRun(fe, {"-D", "__QKCC", "-D", "__tq40e3v5"}));
  EXPECT_EQ(words(lists, Program::Assembler).back(), "-U__QKCC");
}

TEST(Translation, MessageNumberWindows) {
  Sandbox box;
  // Message numbers are divided into blocks, and a number is sent to the program whose block holds
  // it. 20005-20010 loses 20000 and reaches the front end as 5-10, and 20001 becomes 1. 30001 goes
  // unshifted to the back end and the merge program, and 50010-50012 unshifted to the assembler.
  DriverRun run(box, {"-change_message=error=20005-20010,30001,50002",
                      "-Xno_warning=20001,50010-50012", "a.c"});
  ASSERT_EQ(run.result, 0) << run.err();
  ArgumentLists lists = run.translate();
  EXPECT_TRUE(containsRun(
      words(lists, Program::Frontend),
      {"--diag_warning", "9,111,128,174,549", "--diag_suppress", "1", "--diag_error", "5-10"}));
  Words be = words(lists, Program::Backend);
  EXPECT_NE(std::find(be.begin(), be.end(), "-diag-error=30001"), be.end());
  // No suppressed number lies in the back end's block, so the option must be absent, not present
  // with an empty list.
  EXPECT_EQ(std::count_if(be.begin(), be.end(),
                          [](const std::string &w) { return w.rfind("-suppress", 0) == 0; }),
            0);
  EXPECT_EQ(words(lists, Program::Merge), (Words{"-diag-error=30001"}));
  EXPECT_EQ(words(lists, Program::Assembler).back(), "-Xno_warning=50010-50012");

  // The level word is accepted in upper case, and without numbers it stands for all messages.
  DriverRun all(box, {"-change_message=ERROR", "a.c"});
  ArgumentLists allLists = all.translate();
  EXPECT_TRUE(containsRun(words(allLists, Program::Frontend), {"--diag_error", "all"}));
  EXPECT_EQ(words(allLists, Program::Merge), (Words{"-diag-error=all"}));
}

TEST(Translation, OptimisationLevelsAndCores) {
  Sandbox box;
  DriverRun speed(box, {"-Xcpu=c2bh", "-Ospeed", "a.c"});
  Words be = words(speed.translate(), Program::Backend);
  // The load word needs both the core and the level: the run below with the same core but no -O
  // option must lack it.
  EXPECT_TRUE(containsRun(be, {"-mcpu=qk500c2bh", "-machine-post-indexed-load"}));
  EXPECT_TRUE(containsRun(be, levelWords(2)));
  EXPECT_TRUE(
      containsRun(be, {"-unrolling-max-factor=4", "-while-unroll-count=4", "-inline-level-for-qk=2",
                       "-inline-threshold=1000", "-inline-small-function-max-rate=103",
                       "-disable-inline-cost-arg-effect", "-inline-size-for-qk",
                       "-value-of-inline-size-for-qk=100"}));
  // c2bh has the fixed-point unit by default; the patch arguments apply only to the old cores.
  EXPECT_NE(std::find(be.begin(), be.end(), "-qk500-use-fxu=true"), be.end());
  EXPECT_EQ(std::find(be.begin(), be.end(), "-qk500-use-switch=false"), be.end());

  DriverRun defaultLevel(box, {"-Xcpu=c2bh", "a.c"});
  Words be1 = words(defaultLevel.translate(), Program::Backend);
  EXPECT_EQ(std::find(be1.begin(), be1.end(), "-machine-post-indexed-load"), be1.end());

  // -misalign acts in two places: a word about unaligned stores is left out of the level's own
  // set, and another word is appended at the very end of the list.
  DriverRun size(box, {"-Osize", "-misalign", "a.c"});
  Words be3 = words(size.translate(), Program::Backend);
  EXPECT_EQ(std::find(be3.begin(), be3.end(), "-storemerge-disable-unaligned=true"), be3.end());
  EXPECT_EQ(be3.back(), "-qk500-enable-misaligned-memory-access");
  EXPECT_TRUE(containsRun(be3, {"-storemerge-disable-alignment-modification"}));
}

TEST(Translation, PositionIndependenceAndPatches) {
  Sandbox box;
  // The three position options give one combined relocation word, and the counts rule out a second
  // word for the data part alone. Naming br and switch in -Xpatch likewise removes two words that
  // the default list contains.
  DriverRun run(box, {"-pic", "-pirod", "-pid", "-Xpatch=br,switch", "a.c"});
  ASSERT_EQ(run.result, 0) << run.err();
  ArgumentLists lists = run.translate();
  Words be = words(lists, Program::Backend);
  EXPECT_EQ(std::count(be.begin(), be.end(), "-relocation-model=ropi-rwpi"), 1);
  EXPECT_EQ(std::count(be.begin(), be.end(), "-relocation-model=rwpi"), 0);
  EXPECT_EQ(std::count(be.begin(), be.end(), "-qk500-use-switch=false"), 0);
  EXPECT_EQ(std::count(be.begin(), be.end(), "-qk500-disable-br-to-cause-instruction-fetch-fault"),
            0);
  Words fe = words(lists, Program::Frontend);
  EXPECT_TRUE(containsRun(fe, {"--pic", "--pirod", "--pid"}));
  EXPECT_TRUE(containsRun(words(lists, Program::Assembler), {"-pic", "-pirod", "-pid"}));
}

TEST(Translation, CommentFileInTheSelectedEncoding) {
  Sandbox box;
  // The command line arrives as UTF-8, but the comment file is written in the selected encoding,
  // so the bytes E6 97 A5 E6 9C AC become C6 FC CB DC.
  DriverRun run(box, {"-Xcharacter_set=euc_jp", "-DX=\xE6\x97\xA5\xE6\x9C\xAC", "a.c"});
  ArgumentLists lists = run.translate();
  EXPECT_EQ(lists.workFiles().at(L"comment"),
            "V2.05.00  [02 Dec 2022]\r\n-Xcharacter_set=euc_jp -DX=\xC6\xFC\xCB\xDC a.c\r\n"
            "Sun Dec 13 10:00:00 2026\r\n");
  EXPECT_TRUE(containsRun(words(lists, Program::Frontend), {"--kin", "euc", "--kout", "euc"}));
  EXPECT_EQ(words(lists, Program::Assembler)[2], "-Xcharacter_set=euc_jp");
}

TEST(Translation, NoCompilerInfoWithoutCSourcesOrOnRequest) {
  Sandbox box;
  box.write("work/x.asm", "");
  for (const Words &args : {Words{"x.asm"}, Words{"-Xno_compiler_info", "a.c"}}) {
    DriverRun run(box, args);
    ArgumentLists lists = run.translate();
    // count is used because at would throw for a missing key. The file and the back end word must
    // disappear together, or the word would name a file that is not made.
    EXPECT_EQ(lists.workFiles().count(L"comment"), 0u);
    Words be = words(lists, Program::Backend);
    EXPECT_EQ(std::find(be.begin(), be.end(), "-qk500-comment-info=comment"), be.end());
  }
}

TEST(Translation, LabelListFile) {
  Sandbox box;
  DriverRun run(box, {"-g", "-insert_dbtag_with_label=f.c,12,LBL,1023", "a.c"});
  ASSERT_EQ(run.result, 0) << run.err();
  ArgumentLists lists = run.translate();
  // The relative name f.c is completed with the working folder and quoted, and the line ends in a
  // plain line feed, unlike those of the comment file. The key used here is also the word the
  // front end receives as the file name.
  EXPECT_EQ(lists.workFiles().at(L"insert_dbtag_with_label_option"),
            "\"" + box.work() + "/f.c\",12,LBL,1023\n");
  EXPECT_TRUE(containsRun(words(lists, Program::Frontend), {"--insert_intrinsic_with_label_file",
                                                            "insert_dbtag_with_label_option"}));
}

TEST(Translation, CommonOptionRows) {
  Sandbox box;
  std::filesystem::create_directories(box.work() + "/i1");
  std::filesystem::create_directories(box.work() + "/i2");
  // The c2bh core brings the fixed-point unit by default, yet -Xfxu=off wins although it stands
  // before the core, so this default must not overwrite a choice read earlier.
  DriverRun run(box, {"-Xdbl_size=4", "-stuff=bss", "-Ii1,i2", "-Xcheck_div_ov=3", "-Xfxu=off",
                      "-Xcpu=c2bh", "-Xmisra2012=apply=1.1,2.3", "-Xignore_files_misra=b.c",
                      "-Xalias=ansi", "a.c"});
  ASSERT_EQ(run.result, 0) << run.err();
  ArgumentLists lists = run.translate();
  Words fe = words(lists, Program::Frontend);
  const std::string w = box.work();
  EXPECT_TRUE(containsRun(fe, {"--replace_double_with_float", "--replace_long_double_with_float"}));
  EXPECT_TRUE(containsRun(
      fe, {"-D", "__QK500__", "-D", "__DBL4", "-D", "__DOUBLE_IS_32BITS__", "-D", "_RON"}));
  EXPECT_EQ(std::count(fe.begin(), fe.end(), "__DBL8"), 0);
  EXPECT_TRUE(containsRun(
      fe, {"--misra2012_apply", "1.1,2.3", "--misra2004_ignore_files=\"" + w + "/b.c\""}));
  // User folders come before the installed one, so a user's header is found ahead of an installed
  // header with the same name.
  EXPECT_TRUE(containsRun(fe, {"-I", w + "/i1", "-I", w + "/i2", "-I", box.root + "/inst/inc"}));
  EXPECT_TRUE(containsRun(fe, {"--no_stuff", "C", "--no_stuff", "D"}));
  EXPECT_EQ(std::count(fe.begin(), fe.end(), "--add_tbaa_metadata"), 0);
  Words be = words(lists, Program::Backend);
  EXPECT_TRUE(containsRun(be, {"-double-size=4"}));
  EXPECT_TRUE(containsRun(be, {"-qk500-division-by-zero-exception-cause-code=51"}));
  EXPECT_TRUE(containsRun(be, {"-qk500-use-fxu=false"}));
  Words as = words(lists, Program::Assembler);
  EXPECT_TRUE(containsRun(as, {"-I" + w + "/i1", "-I" + w + "/i2"}));
  Words clang = words(lists, Program::Clang);
  EXPECT_EQ(std::count(clang.begin(), clang.end(), "+dbl8"), 0);
}

TEST(OptimizeLevelTable, SizesAndSampleRows) {
  // The count function is checked against literal sizes and, for level 2, the list really built is
  // measured too. Its 41 words drop to 40 with misalign, and level 4 gives an empty list, not an
  // error.
  EXPECT_EQ(optimizeLevelWordCount(0), 17u);
  EXPECT_EQ(optimizeLevelWordCount(1), 17u);
  EXPECT_EQ(optimizeLevelWordCount(2), 41u);
  EXPECT_EQ(optimizeLevelWordCount(3), 49u);
  EXPECT_EQ(levelWords(0)[3], "-optimize-level=nothing");
  EXPECT_EQ(levelWords(1).back(), "-instcombine-disable-combine-gep-in-loop");
  EXPECT_EQ(levelWords(2).size(), 41u);
  EXPECT_EQ(levelWords(2, true).size(), 40u);
  EXPECT_EQ(levelWords(3).back(), "-disable-indvar-shift-transform");
  EXPECT_TRUE(levelWords(4).empty());
}
} // namespace
