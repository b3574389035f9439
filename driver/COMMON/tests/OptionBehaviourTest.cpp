// Warnings that let the run go on, stored values with their sources, -O items,
// rules between options, version and help.
#include <gtest/gtest.h>

#include "FakeServices.h"

using namespace testing_support;

namespace {
struct Warning {
  std::vector<std::string> args;
  std::string stderrText;
};

class Warnings : public ::testing::TestWithParam<Warning> {};

TEST_P(Warnings, PrintAndGoOn) {
  Sandbox box;
  std::filesystem::create_directories(box.work() + "/src");
  std::filesystem::create_directories(box.work() + "/lib");
  box.write("work/src/a.c", "");
  box.write("work/lib/a.c", "");
  DriverRun run(box, GetParam().args);
  EXPECT_EQ(run.err(), GetParam().stderrText);
  EXPECT_FALSE(run.stopped);
  EXPECT_EQ(run.result, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Warnings,
    ::testing::Values(
        Warning{{"-S", "-c", "a.c"},
                "W0511123:The \"-S\" option is ignored when the \"-c\" option is specified at the "
                "same time.\n"},
        Warning{
            {"-Xcpu=c1bh", "-Xcpu=c2bh", "-c", "a.c"},
            "W0511147:The \"-Xcpu\" option is specified more than once. The latter is valid.\n"},
        Warning{{"-Xcpu=c1bh", "-Xcpu=c1bh", "a.c"}, ""},
        Warning{{"-oout.abs", "-oout.abs", "a.c"},
                "W0511147:The \"-o\" option is specified more than once. The latter is valid.\n"},
        Warning{{"-Inope", "-c", "a.c"},
                "W0511106:The folder \"nope\" specified by the \"-I\" option is not found.\n"},
        Warning{{"-Xcpu=c1a", "-Xfloat=fpu", "-c", "a.c"},
                "W0511143:The \"-Xfloat\" option is ignored because specified device does not have "
                "FPU.\n"},
        Warning{{"-Xcpu=c1a", "-Xround=zero", "a.c"},
                "W0511123:The \"-Xround\" option is ignored when the \"-Xfloat\" option is "
                "specified at the same "
                "time.\n"},
        Warning{{"-P", "src/a.c", "lib/a.c"}, "W0511164:Dupulicate file name. \"lib/a.c\".\n"},
        Warning{{"-Xdriver_option=zz", "-c", "a.c"}, ""},
        Warning{{"-Xmsg_lang", "-printerrormessage=x", "-Xfe_option=", "a.c"}, ""},
        Warning{{"-P", "-g", "-g", "-Xvolatile", "a.c"},
                "W0511123:The \"-g\" option is ignored when the \"-P\" option is specified at the "
                "same time.\n"
                "W0511123:The \"-Xvolatile\" option is ignored when the \"-P\" option is specified "
                "at the same "
                "time.\n"},
        Warning{{"-M", "-Xalign4=bogus", "a.c"},
                "W0511123:The \"-Xalign4\" option is ignored when the \"-M|-MM\" option is "
                "specified at the same "
                "time.\n"},
        Warning{{"-Xpreprocess=line", "a.c"},
                "W0511151:The \"-Xpreprocess\" option is ignored when the \"-P\" option is not "
                "specified.\n"},
        Warning{{"-Oinline=3", "a.c"}, ""},
        Warning{{"-Ospeed,inline=1", "-Osize", "a.c"},
                "W0511153:Optimization item options were cleared when \"size\" option is "
                "specified. Optimization "
                "item options need to specify after \"size\" option.\n"},
        Warning{{"-Ospeed", "-Osize", "a.c"},
                "W0511147:The \"-O\" option is specified more than once. The latter is valid.\n"},
        Warning{{"-Omap", "-Omap", "a.c"}, ""},
        Warning{
            {"-Omap=a.c", "-Omap=b.c", "a.c"},
            "W0511147:The \"-Omap\" option is specified more than once. The latter is valid.\n"},
        Warning{{"-Omap", "-Osmap", "a.c"},
                "W0511123:The \"-Osmap\" option is ignored when the \"-Omap\" option is specified "
                "at the same "
                "time.\n"},
        Warning{{"-Omap", "-c", "a.c"},
                "W0511123:The \"-Omap\" option is ignored when the \"-c\" option is specified at "
                "the same time.\n"},
        Warning{{"-g_line", "a.c"},
                "W0511151:The \"-g_line\" option is ignored when the \"-g\" option is not "
                "specified.\n"},
        Warning{{"-Xfxu", "a.c"},
                "W0511151:The \"-Xfxu\" option is ignored when the \"-Xcpu=c2bh\" option is not "
                "specified.\n"},
        Warning{{"-insert_dbtag_with_label=f.c,1,L,2", "a.c"},
                "W0511184:The \"-g\" option is effective because the \"-insert_dbtag_with_label\" "
                "option is "
                "specified.\n"},
        Warning{{"-Xsection=data=ep_disp16", "-Xep=callee", "a.c"},
                "W0511149:The \"-Xep\" option is ignored when the \"-Xsection\" option and the "
                "\"-Xep\" option "
                "are inconsistent.\n"},
        Warning{{"-Xcheck_language_extension", "a.c"},
                "W0511151:The \"-Xcheck_language_extension\" option is ignored when the "
                "\"-Xmisra2004/-Xmisra2012\" "
                "option is not specified.\n"},
        Warning{{"-MAKEUD=nope", "a.c"},
                "W0511106:The folder \"nope\" specified by the \"-MAKEUD\" option is not found.\n"},
        Warning{{"-Xuse_fp16", "-strict_std", "a.c"},
                "W0511123:The \"-Xuse_fp16\" option is ignored when the "
                "\"-strict_std|-Xcpu|-Xfloat|-Xround\" "
                "option is specified at the same time.\n"}));

TEST(StoredValues, SourcesAndOverrides) {
  Sandbox box;
  DriverRun run(box,
                {"-Xcpu=c1bh", "-stuff=bss", "-stuff=const", "-relaxed_math", "-Xquit=fe", "a.c"});
  const ParameterList &p = run.parameters;
  EXPECT_EQ(p.PRM_cpu.value, Param::CPU_C1BH);
  EXPECT_EQ(p.PRM_cpu.source, Source::USER);
  EXPECT_EQ(p.PRM_stuff.value, 3u);
  EXPECT_EQ(p.PRM_use_fmaf.source, Source::IMPLIED);
  EXPECT_EQ(p.PRM_relaxed_math.source, Source::USER);
  EXPECT_EQ(p.exitPhase.value, Param::EXIT_FRONTEND);
  EXPECT_EQ(p.PRM_store_reg.value, Param::STORE_REG_LIST);

  DriverRun all(box, {"-stuff", "a.c"});
  EXPECT_EQ(all.parameters.PRM_stuff.value, 7u);
}

TEST(StoredValues, JapaneseCodePageCharacterSet) {
  Sandbox box;
  DriverRun sjis(box, {"a.c"}, 932);
  EXPECT_EQ(sjis.parameters.PRM_QK_character_set.value, Param::CHARSET_SJIS);
  EXPECT_EQ(sjis.parameters.PRM_QK_character_set.source, Source::DEFAULT);
  DriverRun none(box, {"-Xcharacter_set=none", "a.c"}, 932);
  EXPECT_EQ(none.parameters.PRM_QK_character_set.value, Param::CHARSET_NONE);
  EXPECT_EQ(none.parameters.PRM_QK_character_set.source, Source::USER);
}

TEST(StoredValues, SectionsMisraAndMacros) {
  Sandbox box;
  DriverRun run(box, {"-Xsection=data=ep_disp16,const=zconst23", "-Xmisra2012=apply=1.1,2.3",
                      "-Xmisra2012=apply=5.2", "-DFOO", "-UFOO", "a.c"});
  const ParameterList &p = run.parameters;
  EXPECT_EQ(p.PRM_section_data.value, L"ep_disp16");
  EXPECT_EQ(p.PRM_section_const.value, L"zconst23");
  EXPECT_EQ(p.misraRules.value, L"1.1,2.3,5.2");
  EXPECT_EQ(p.PRM_QK_define.value.find(L"FOO")->state, MacroDB::UNDEFINED);

  DriverRun cleared(box, {"-Xmisra2012=apply=1.1", "-Xmisra2012=ignore=3.1", "a.c"});
  EXPECT_EQ(cleared.parameters.misraRules.value, L"3.1");
  EXPECT_EQ(cleared.parameters.misraOption.value, Param::MISRA_IGNORE);
}

TEST(StoredValues, ReservedMacroNamesWarnOnlyWithCSources) {
  Sandbox box;
  box.write("work/x.asm", "");
  DriverRun asmOnly(box, {"-D__LINE__", "x.asm"});
  EXPECT_EQ(asmOnly.err(), "");
  EXPECT_EQ(asmOnly.parameters.PRM_QK_define.value.find(L"__LINE__")->state, MacroDB::DEFINED_ASM);
}

TEST(StoredValues, OptimisationItems) {
  Sandbox box;
  struct Case {
    std::vector<std::string> args;
    Param::optimize_level level;
    uint32_t inlineLevel;
    uint32_t unroll;
  } cases[] = {{{"-O"}, Param::OPT_SIZE, 3, 0},
               {{"-Oinline=3"}, Param::OPT_DEFAULT, 1, 0},
               {{"-Ospeed,inline=3"}, Param::OPT_CUSTOMISED, 3, 4},
               {{"-Ospeed,unroll=500"}, Param::OPT_CUSTOMISED, 2, 128},
               {{"-Ounroll="}, Param::OPT_DEFAULT, 1, 0},
               {{"-Ospeed,inline=1", "-Osize"}, Param::OPT_SIZE, 3, 0}};
  for (const Case &c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("a.c");
    DriverRun run(box, args);
    EXPECT_EQ(run.result, 0) << run.err();
    EXPECT_EQ(run.parameters.optimizeLevel.value, c.level) << args[0];
    EXPECT_EQ(run.parameters.PRM_Oinline.value, c.inlineLevel) << args[0];
    EXPECT_EQ(run.parameters.PRM_Ounroll.value, c.unroll) << args[0];
  }
  DriverRun off(box, {"-Odelete_static_func=off", "a.c"});
  EXPECT_FALSE(off.parameters.PRM_Odelete_static_func.value);
  EXPECT_EQ(off.parameters.optimizeLevel.value, Param::OPT_DEFAULT);

  DriverRun mapThenPlain(box, {"-Omap=b.c", "-Omap", "a.c"});
  EXPECT_TRUE(mapThenPlain.parameters.twoPassMap.value);
  EXPECT_TRUE(mapThenPlain.parameters.PRM_map.value.fullPath.empty());
}

TEST(Rules, WholeProgramAndMergeFiles) {
  Sandbox box;
  DriverRun one(box, {"-Xwhole_program", "a.c"});
  EXPECT_TRUE(one.parameters.PRM_interprocedural.value);
  EXPECT_FALSE(one.parameters.mergeFiles.value);
  DriverRun two(box, {"-Xwhole_program", "a.c", "b.c"});
  EXPECT_TRUE(two.parameters.mergeFiles.value);
}

TEST(Rules, BuiltinHeaderAndCompilerInfo) {
  Sandbox box;
  DriverRun run(box, {"a.c"});
  EXPECT_EQ(narrow(run.parameters.PRM_sys_preinclude.value), box.root + "/inst/inc/builtin.h");
  EXPECT_FALSE(run.parameters.PRM_QK_no_compiler_info.value);
  DriverRun pre(box, {"-P", "a.c"});
  EXPECT_TRUE(pre.parameters.PRM_sys_preinclude.value.empty());
  EXPECT_TRUE(pre.parameters.PRM_QK_no_compiler_info.value);
}

TEST(Immediate, VersionWinsOverEverythingElse) {
  Sandbox box;
  DriverRun run(box, {"-V", "-Xcpu=bad", "a.c"});
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.result, 0);
  std::string err = run.err();
  EXPECT_EQ(err.find("E0511113"), std::string::npos);
  EXPECT_EQ(err.rfind("QK500 Family Compiler V2.05.00  [02 Dec 2022]\n", 0), 0u);
  EXPECT_NE(err.find("All rights reserved.\n"), std::string::npos);
  ASSERT_EQ(run.services.started.size(), 2u);
  EXPECT_EQ(narrow(run.services.started[0]), box.root + "/inst/bin/qkasm");
  EXPECT_EQ(narrow(run.services.started[1]), box.root + "/inst/bin/qklink");

  DriverRun fake(box, {"-V", "-Xdriver_option=fake_execute"});
  EXPECT_TRUE(fake.services.started.empty());
}

TEST(Immediate, HelpPrintsTheBodyAfterTheHeader) {
  Sandbox box;
  box.write("inst/bin/qkcc_h.dat", "header line\r\n\r\nbody 1\r\nbody 2\r\n");
  DriverRun run(box, {"-h", "-V"});
  EXPECT_EQ(run.result, 0);
  std::string err = run.err();
  EXPECT_EQ(err.rfind("QK500 Family Compiler V2.05.00  [02 Dec 2022]\n", 0), 0u);
  EXPECT_EQ(err.substr(err.size() - 14), "body 1\nbody 2\n");
  EXPECT_EQ(err.find("header"), std::string::npos);
  EXPECT_EQ(run.services.started.size(), 2u);

  box.write("inst/bin/qkcc_h65001.dat", "h\n\nspecific\n");
  DriverRun specific(box, {"-h"});
  EXPECT_EQ(specific.err().substr(specific.err().size() - 9), "specific\n");
}

TEST(Immediate, HelpWithoutFileFails) {
  Sandbox box;
  DriverRun run(box, {"-h"});
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.err(),
            "QK500 Family Compiler V2.05.00  [02 Dec 2022]\n\nE0511154:Component file \"" +
                box.root +
                "/inst/bin/qkcc_h.dat\" for the CC-QK is not found. Reinstall the CC-QK.\n");
}
} // namespace
