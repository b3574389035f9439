// The real qkcc: option errors end the run with 255 and start nothing; version,
// help, subcommand files and the words the programs receive.
#include <gtest/gtest.h>

#include "../../qkcc/tests/DriverRunner.h"

#ifndef QK_SOURCE_DIR
#define QK_SOURCE_DIR ""
#endif

namespace {
class QkccOptions : public ::testing::Test {
protected:
  void SetUp() override {
    inst.write("a.c", "int a;\n");
    inst.write("b.c", "int b;\n");
  }
  DriverInstallation inst;
};

TEST_F(QkccOptions, OptionErrorsExitWith255AndStartNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-Xcpu", "a.c"}, "E0511110:The \"-Xcpu\" option requires an argument.\n"},
      {{"-x", "a.c"}, "E0511108:The \"-x\" option is not recognized.\n"},
      {{"-Ospeed,unroll=", "a.c"}, "E0511114:Invalid argument for the \"-Ounroll\" option.\n"},
      {{"-Oxyz", "a.c"}, "E0511116:The \"-Oxyz\" option is not recognized.\n"},
      {{"-Ospeed,xyz,inline=9", "a.c"},
       "E0511116:The \"-Oxyz\" option is not recognized.\n"
       "E0511114:Invalid argument for the \"-Oinline\" option.\n"},
      {{"-Oinline=3,speed", "a.c"}, "E0511115:The \"-Ospeed\" option is invalid.\n"},
      {{"-M", "-MM", "a.c"},
       "E0511150:The \"-MM\" option and the \"-M\" option are inconsistent.\n"},
      {{"-pic", "-c", "a.c"}, "E0511152:The \"-pic\" option needs the \"-pirod\" option.\n"},
      {{"-c", "-ox.obj", "a.c", "b.c"},
       "E0511121:Multiple source files are not allowed when both the \"-o\" option and the \"-c\" "
       "option are "
       "specified.\n"},
      {{"missing.c"}, "E0511134:Input file \"missing.c\" is not found.\n"},
      {{"-Xcpu=bad", "-Xcommon=bad", "a.c"},
       "E0511113:Invalid argument for the \"-Xcpu\" option.\nE0511113:Invalid argument for the "
       "\"-Xcommon\" "
       "option.\n"},
      {{"@", "a.c"}, "E0511130:Command file \"(NULL)\" can not be read.\n"},
  };
  for (const Case &c : cases) {
    RunResult r = inst.run(c.args);
    EXPECT_EQ(r.exitCode, 255) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(inst.log(), "") << c.args[0];
    EXPECT_TRUE(inst.tempIsEmpty()) << c.args[0];
  }
}

TEST_F(QkccOptions, NoArgumentsDoNothing) {
  RunResult r = inst.run({});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(inst.tempIsEmpty());
}

TEST_F(QkccOptions, VersionStartsAssemblerThenLinker) {
  RunResult r = inst.run({"-V"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err.rfind("QK500 Family Compiler V2.05.00  [02 Dec 2022]\n", 0), 0u) << r.err;
  EXPECT_TRUE(contains(r.err, "All rights reserved.\n"));
  EXPECT_EQ(programsStarted(inst.log()), (std::vector<std::string>{"qkasm", "qklink"}));
  EXPECT_TRUE(contains(inst.log(), "arg: -version\n"));

  DriverInstallation fake;
  RunResult f = fake.run({"-V", "-Xdriver_option=fake_execute"});
  EXPECT_EQ(f.exitCode, 0);
  EXPECT_EQ(fake.log(), "");
}

TEST_F(QkccOptions, HelpPrintsTheInstalledBody) {
  std::ifstream in(std::string(QK_SOURCE_DIR) + "/data/bin/qkcc_h.dat", std::ios::binary);
  std::ofstream(inst.bin + "/qkcc_h.dat", std::ios::binary) << in.rdbuf();
  RunResult r = inst.run({"-h", "-Xcpu=bad"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err.rfind("QK500 Family Compiler V2.05.00  [02 Dec 2022]\nUsage: qkcc", 0), 0u)
      << r.err;
  EXPECT_FALSE(contains(r.err, "is not shown"));
  EXPECT_FALSE(contains(r.err, "E0511113"));
}

TEST_F(QkccOptions, WordsReachTheProgramsInRegistryOrder) {
  inst.write("opts", "# options\n-DFOO=1\n-Xasm_option=-q\n");
  RunResult r = inst.run({"@opts", "-c", "-Xcpu=c1bh", "a.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string log = inst.log();
  EXPECT_TRUE(contains(log,
                       "--multi_level 0 --store_reg=list --optimize default --remove_lexical_block "
                       "--cpu=qk500_c1bh --reg_mode=32 --save_ep -I "))
      << log;
  EXPECT_TRUE(contains(log, "--diag_warning 9,111,128,174,549 -D FOO=1 -D __tq40e3v5 "));
  EXPECT_TRUE(contains(log, "arg: -mcpu=qk500c1bh\n"));
  EXPECT_TRUE(
      contains(log, "file: -Xcpu=c1bh -Xreg_mode=32 -Xep=callee -Xcharacter_set=none -DFOO=1 -q "))
      << log;
}

TEST_F(QkccOptions, WarningsGoOnAndReachTheErrorFileCopy) {
  RunResult r =
      inst.run({"-Xdriver_option=fake_execute", "-Xerror_file=err.txt", "-S", "-c", "a.c"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string line = "W0511123:The \"-S\" option is ignored when the \"-c\" option is "
                           "specified at the same time.\n";
  EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
  EXPECT_EQ(DriverInstallation::read(inst.work + "/err.txt").rfind(line, 0), 0u);
}

// A warning promoted to an error prints with "E" and stops the run, whether it was kept in
// an option's buffer (a repeated option) or printed at once (the cross-option check).
TEST_F(QkccOptions, PromotedWarningsPrintAsErrorsAndStopTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-change_message=error=11147", "-Xcpu=c1b", "-Xcpu=c1a", "-c", "a.c"},
       "E0511147:The \"-Xcpu\" option is specified more than once. The latter is valid.\n"},
      {{"-change_message=error=11123", "-S", "-c", "a.c"},
       "E0511123:The \"-S\" option is ignored when the \"-c\" option is specified at the same "
       "time.\n"},
  };
  for (const Case &c : cases) {
    RunResult r = inst.run(c.args);
    EXPECT_EQ(r.exitCode, 255) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(inst.log(), "") << c.args[0];
  }
  // Unpromoted, the repeated option is a warning and the build goes on.
  RunResult w = inst.run({"-Xdriver_option=fake_execute", "-Xcpu=c1b", "-Xcpu=c1a", "-c", "a.c"});
  EXPECT_EQ(w.exitCode, 0) << w.err;
  EXPECT_EQ(w.err.rfind("W0511147:", 0), 0u) << w.err;
}

// An error file that cannot be written is the run's failure, not a silent loss of the
// messages an IDE reads from it.
TEST_F(QkccOptions, AnErrorFileThatCannotBeWrittenFailsTheRun) {
  RunResult r =
      inst.run({"-Xdriver_option=fake_execute", "-Xerror_file=/dev/full", "-S", "-c", "a.c"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(contains(r.err, "W0511123:")) << r.err;
  EXPECT_TRUE(contains(r.err, "E0511141:Failed to write an output file \"/dev/full\".\n"))
      << r.err;

  // A clean run with a working error file stays 0.
  r = inst.run({"-Xdriver_option=fake_execute", "-Xerror_file=err.txt", "-c", "a.c"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(QkccOptions, CommentFileUsesTheSelectedEncoding) {
  RunResult r = inst.run({"-Xdriver_option=fake_execute,remove_temp_file=false",
                          "-Xcharacter_set=euc_jp", "-DX=\xE6\x97\xA5\xE6\x9C\xAC", "-c", "a.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string comment = DriverInstallation::read(inst.temp + "/$qkcc/comment");
  EXPECT_EQ(comment.rfind(
                "V2.05.00  [02 Dec 2022]\r\n-Xdriver_option=fake_execute,remove_temp_file=false "
                "-Xcharacter_set=euc_jp -DX=\xC6\xFC\xCB\xDC -c a.c\r\n",
                0),
            0u)
      << comment;
  EXPECT_EQ(comment.substr(comment.size() - 2), "\r\n");
}
} // namespace
