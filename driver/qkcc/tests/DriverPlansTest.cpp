// End-to-end runs of qkcc: the plans, their files and the words each program gets.
#include "DriverRunner.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// The log entries of one program start: its arguments and response-file texts.
std::vector<std::string> startsOf(const std::string &log, const std::string &program) {
  std::vector<std::string> out;
  size_t pos = 0;
  // The closing space makes the program name match as a whole word.
  std::string head = "== " + program + " ";
  while ((pos = log.find(head, pos)) != std::string::npos) {
    // An entry runs up to the next header at a line start and keeps its final newline; the last
    // entry runs to the end of the log. Entries come out in start order, so index 0 is the first
    // run of that program.
    size_t end = log.find("\n== ", pos + 1);
    out.push_back(log.substr(pos, end == std::string::npos ? std::string::npos : end + 1 - pos));
    pos += head.size();
  }
  return out;
}

// Fixture with one input of each kind: C sources, assembler source, object, library and a source
// in a subfolder. All five programs are recorders here, so each argument and response file text
// can be read back from the log.
class DriverPlans : public ::testing::Test {
protected:
  void SetUp() override {
    inst.write("a.c", "int a;\n");
    inst.write("b.c", "int b;\n");
    inst.write("s.asm", "; asm\n");
    inst.write("x.obj", "obj");
    inst.write("y.lib", "lib");
    mkdir((inst.work + "/src").c_str(), 0755);
    inst.write("src/main.c", "int main;\n");
  }
  std::string w() const { return inst.work; }
  // The temp folder starts out empty, so the driver gets the first name it tries, without a number
  // suffix.
  std::string q() const { return inst.temp + "/$qkcc"; }
  DriverInstallation inst;
};

} // namespace

TEST_F(DriverPlans, PreprocessingUsesAWorkFolderForItsResponseFile) {
  RunResult r = inst.run({"-v", "-P", "a.c"});
  EXPECT_EQ(r.exitCode, 0);
  std::string e = r.err;
  // The four offsets are compared below to prove the order: the folder must exist before the
  // response file, the response file before the program that reads it, and removal comes last.
  size_t mkdir = e.find("\n>mkdir " + q() + "\n");
  size_t create = e.find("\n>create_cmd_file " + q() + "/a.cmd\n");
  size_t command =
      e.find("\n>" + inst.bin + "/qkfront @" + q() + "/a.cmd -o " + w() + "/a.i " + w() + "/a.c\n");
  size_t remove = e.find("\n>rmdir " + q() + "\n");
  EXPECT_NE(mkdir, std::string::npos);
  EXPECT_LT(mkdir, create);
  EXPECT_LT(create, command);
  EXPECT_LT(command, remove);
  std::vector<std::string> fronts = startsOf(inst.log(), "qkfront");
  ASSERT_EQ(fronts.size(), 1u);
  // The space and newline after -P pin it as the last word of the response file.
  EXPECT_TRUE(contains(fronts[0], " --no_stuff all -P \n"));
  EXPECT_EQ(DriverInstallation::read(w() + "/a.i"), "output of qkfront\n");
  EXPECT_TRUE(inst.tempIsEmpty());
}

TEST_F(DriverPlans, PreprocessingVariants) {
  mkdir((w() + "/out").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    std::string output, ending;
  } cases[] = {
      {{"-M", "a.c"}, "a.dep", " -M \n"},
      {{"-Xpreprocess=comment,line", "-P", "a.c"}, "a.i", " -C -E \n"},
      {{"-Xprep_path=out", "-P", "a.c"}, "out/a.i", " -P \n"},
  };
  for (const Case &c : cases) {
    // One installation per case, so the log holds exactly one front end start and an output from
    // an earlier case cannot be mistaken for this one.
    DriverInstallation run;
    run.write("a.c", "int a;\n");
    mkdir((run.work + "/out").c_str(), 0755);
    RunResult r = run.run(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> fronts = startsOf(run.log(), "qkfront");
    ASSERT_EQ(fronts.size(), 1u);
    // The output reaches the front end as an absolute path even where the option was relative:
    // -Xprep_path=out with a.c gives out/a.i below the working folder.
    EXPECT_TRUE(contains(fronts[0], "arg: " + run.work + "/" + c.output + "\n")) << fronts[0];
    EXPECT_TRUE(contains(fronts[0], c.ending)) << fronts[0];
  }
}

TEST_F(DriverPlans, FailedPreprocessingNeverDeletesAFileThatWasThere) {
  inst.env["QKFIX_EXIT_QKFRONT"] = "3";
  // The output is named after the input, so the file exists before the run and must survive the
  // failure.
  RunResult r = inst.run({"-P", "-oa.c", "a.c"});
  EXPECT_EQ(r.exitCode, 3);
  // The recording program wrote its output over a.c; what matters is that the
  // driver did not delete it.
  EXPECT_EQ(access((w() + "/a.c").c_str(), F_OK), 0);
  r = inst.run({"-P", "b.c"});
  EXPECT_EQ(r.exitCode, 3);
  // The counterpart: b.i did not exist before the run, so the driver must not leave it behind
  // after the front end failed.
  EXPECT_NE(access((w() + "/b.i").c_str(), F_OK), 0);
}

TEST_F(DriverPlans, CompileChainFilesAndWords) {
  // Removal is switched off because the checks below read the intermediate files after the driver
  // has ended.
  RunResult r = inst.run({"-Xdriver_option=remove_temp_file=false", "-c", "src/main.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(DriverInstallation::ls(q()),
            "comment\nmain.asl\nmain.asm\nmain.asm.cmd\nmain.bc\nmain.blk\nmain.c.cmd\n"
            "main.db2\nmain.fnm\nmain.int\nmain.sec\n");
  std::string log = inst.log();
  std::vector<std::string> front = startsOf(log, "qkfront");
  ASSERT_EQ(front.size(), 1u);
  EXPECT_TRUE(contains(front[0], "arg: @" + q() + "/main.c.cmd\nfile: -n --cif "));
  // The source is passed on as typed, src/main.c, while the response file carries its absolute
  // path.
  EXPECT_TRUE(contains(front[0], "\narg: -o\narg: " + q() + "/main.bc\narg: src/main.c\n"));
  // The object path has no src part: objects go into the working folder, whatever folder the
  // source is in.
  EXPECT_TRUE(contains(front[0], "--no_stuff all --base_compile_unit --section_data " + q() +
                                     "/main.sec --init_data " + q() + "/main.int --blk " + q() +
                                     "/main.blk --filename " + q() + "/main.fnm --inl_asm " + q() +
                                     "/main.asl --src_full_path " + w() +
                                     "/src/main.c --obj_full_path " + w() + "/main.obj \n"));
  std::vector<std::string> back = startsOf(log, "qkback");
  ASSERT_EQ(back.size(), 1u);
  // qkback gets its words directly on the command line, unlike qkfront and qkasm, which read
  // response files.
  EXPECT_TRUE(contains(back[0], "arg: -qk500-reserve-ep=false\narg: -db2=" + q() +
                                    "/main.db2\narg: -o\narg: " + q() + "/main.asm\narg: " + q() +
                                    "/main.bc\n"));
  EXPECT_EQ(DriverInstallation::read(q() + "/main.asm.cmd"),
            "-Xreg_mode=32 -Xep=callee -Xcharacter_set=none -Xasm_option=-db2=" + q() +
                "/main.db2 -Xno_warning=50013 -o" + w() + "/main.obj " + q() + "/main.asm ");
  EXPECT_EQ(DriverInstallation::read(w() + "/main.obj"), "output of qkasm\n");
  std::string comment = DriverInstallation::read(q() + "/comment");
  // The 25 characters are the first line with its CR LF; the rest of the file is not compared.
  EXPECT_EQ(comment.substr(0, 25), "V2.05.00  [02 Dec 2022]\r\n");
}

TEST_F(DriverPlans, DebugAndAssemblerSourceWords) {
  RunResult r = inst.run({"-g", "-Onothing", "-c", "a.c", "s.asm"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string log = inst.log();
  std::vector<std::string> back = startsOf(log, "qkback");
  // One start for two inputs: s.asm skips the front end and code generator and goes straight to
  // the assembler.
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(std::regex_search(back[0], std::regex("arg: -blk=.*/a\\.blk\n")));
  std::vector<std::string> front = startsOf(log, "qkfront");
  // \S* cannot cross a space, so the .db1 path has to be the very word that follows --debug.
  EXPECT_TRUE(std::regex_search(front[0], std::regex("--debug \\S*/a\\.db1 ")));
  std::vector<std::string> assembler = startsOf(log, "qkasm");
  ASSERT_EQ(assembler.size(), 2u);
  // The first assembler start handles the code generated from a.c and gets no -g, though the user
  // gave it; the second handles the user's own s.asm and does.
  EXPECT_FALSE(contains(assembler[0], " -g "));
  EXPECT_TRUE(contains(assembler[1], " -g -o" + w() + "/s.obj s.asm \n")) << assembler[1];
}

TEST_F(DriverPlans, LinkSubcommandFile) {
  RunResult r = inst.run({"x.obj", "y.lib"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> link = startsOf(inst.log(), "qklink");
  ASSERT_EQ(link.size(), 1u);
  // Inputs keep their command line order, one per line with CR LF, and -nologo follows the
  // subcommand file as a separate argument.
  EXPECT_TRUE(
      contains(link[0], "arg: -subcommand=" + q() +
                            "/abs.cmd\nfile: input=x.obj\r\nlibrary=y.lib\r\n\narg: -nologo\n"));

  r = inst.run({"-v", "-oout.abs", "a.c", "x.obj"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  link = startsOf(inst.log(), "qklink");
  // The log grows over all runs of one installation, so the second run's link is entry 1 and the
  // third's is entry 2.
  ASSERT_EQ(link.size(), 2u);
  EXPECT_TRUE(contains(link[1],
                       "arg: -output=" + w() + "/out.abs\narg: -subcommand=" + q() + "/abs.cmd\n"));
  // With -v the driver leaves -nologo out.
  EXPECT_FALSE(contains(link[1], "-nologo"));
  // The object compiled in this run is listed by absolute path, the one given by the user as
  // typed.
  EXPECT_TRUE(contains(link[1], "file: input=" + w() + "/a.obj\r\ninput=x.obj\r\n"));

  // A comma would split the linker's list: such a path is quoted after the "=".
  inst.write("v,1.obj", "");
  r = inst.run({"v,1.obj", "x.obj"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  link = startsOf(inst.log(), "qklink");
  ASSERT_EQ(link.size(), 3u);
  // Only the path with the comma is quoted; x.obj stays bare.
  EXPECT_TRUE(contains(link[2], "file: input=\"v,1.obj\"\r\ninput=x.obj\r\n")) << link[2];
}

TEST_F(DriverPlans, TwoPassMapBuild) {
  RunResult r = inst.run({"-Omap", "a.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string log = inst.log();
  // The complete chain runs twice, link included, because the second compilation reads the map
  // file that the first link produces.
  EXPECT_EQ(programsStarted(log),
            (std::vector<std::string>{"qkfront", "qkback", "qkasm", "qklink", "qkfront", "qkback",
                                      "qkasm", "qklink"}));
  std::vector<std::string> link = startsOf(log, "qklink");
  EXPECT_TRUE(contains(link[0], "MAP=" + q() + "/$.bls\r\n"));
  std::vector<std::string> front = startsOf(log, "qkfront");
  // No map exists yet in the first pass, so its front end must not be pointed at one; the second
  // pass hands the same path to both front end and code generator.
  EXPECT_FALSE(contains(front[0], "--bls_full_path"));
  EXPECT_TRUE(contains(front[1], "--bls_full_path " + q() + "/$.bls "));
  std::vector<std::string> back = startsOf(log, "qkback");
  EXPECT_TRUE(contains(back[1], "arg: -map=" + q() + "/$.bls\n"));
  EXPECT_TRUE(inst.tempIsEmpty());
  // The object outlives the temp folder because it is written to the working folder.
  EXPECT_EQ(DriverInstallation::read(w() + "/a.obj"), "output of qkasm\n");
}

TEST_F(DriverPlans, MergeBuild) {
  RunResult r = inst.run({"-v", "-Xmerge_files", "a.c", "b.c"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string log = inst.log();
  std::vector<std::string> front = startsOf(log, "qkfront");
  ASSERT_EQ(front.size(), 2u);
  // Exactly one source of a merge build carries this word, and it is the first.
  EXPECT_TRUE(contains(front[0], "--base_compile_unit"));
  EXPECT_FALSE(contains(front[1], "--base_compile_unit"));
  std::vector<std::string> merge = startsOf(log, "qkmerge");
  ASSERT_EQ(merge.size(), 1u);
  // The merger takes the intermediate files in source order and joins them into $.bc, the single
  // input of qkback.
  EXPECT_TRUE(contains(merge[0], "arg: @" + q() + "/bc.cmd\nfile: -o=" + q() + "/$.bc " + q() +
                                     "/a.bc " + q() + "/b.bc \n"));
  std::vector<std::string> back = startsOf(log, "qkback");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(contains(back[0], "arg: " + q() + "/$.bc\n"));
  std::vector<std::string> assembler = startsOf(log, "qkasm");
  // Two assembler runs follow one code generator run: the merged code is named after a.c, and b.c
  // is represented by an assembly file that the driver writes itself.
  ASSERT_EQ(assembler.size(), 2u);
  EXPECT_TRUE(contains(assembler[0], "-o" + w() + "/a.obj " + q() + "/a.asm \n"));
  EXPECT_TRUE(contains(assembler[1], " " + q() + "/b.asm \n"));
  // Nothing stands between the type echo and the blank line after it: the file made for b.c is
  // empty.
  EXPECT_TRUE(
      contains(r.err, "\n>create_work_file " + q() + "/b.asm\n\n>type " + q() + "/b.asm\n\n"));
  std::vector<std::string> link = startsOf(log, "qklink");
  ASSERT_EQ(link.size(), 1u);
  // The first object is kept in the working folder, while b.obj sits in the temp folder and
  // disappears with it.
  EXPECT_TRUE(contains(link[0], "file: input=" + w() + "/a.obj\r\ninput=" + q() + "/b.obj\r\n"));
  EXPECT_TRUE(inst.tempIsEmpty());
}

TEST_F(DriverPlans, FakeExecutionWritesTheCommandLineIntoOutputs) {
  RunResult r = inst.run({"-Xdriver_option=fake_execute", "-P", "a.c"});
  EXPECT_EQ(r.exitCode, 0);
  // An empty log proves that no program was started, so the text in a.i below comes from the
  // driver.
  EXPECT_EQ(inst.log(), "");
  // rfind limited to position 0 is a test for a prefix.
  EXPECT_EQ(DriverInstallation::read(w() + "/a.i").rfind(inst.bin + "/qkfront @", 0), 0u);
}

TEST_F(DriverPlans, PhaseTableDumpBeforeExecution) {
  RunResult r = inst.run({"-Xdriver_option=fake_execute,dump_phase_before", "x.obj", "y.lib"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(contains(r.err, "#### dump phase list ####\n"));
  // The table shows a name between bars where a real run has the path of abs.cmd. The bars are
  // escaped because a bare one means alternation, and the dot accepts any last character of the
  // name.
  EXPECT_TRUE(std::regex_search(
      r.err, std::regex(" command line : \"-subcommand=\\|aaaaaaa.\\|\" \"-nologo\"\n")))
      << r.err;
  EXPECT_TRUE(contains(r.err, " sub command line : \"input=x.obj\" \"library=y.lib\"\n"));
}

TEST_F(DriverPlans, MergeBuildVariants) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> started; // the recording programs only
    std::string listing;              // the working folder afterwards
  } cases[] = {
      // -S: the merged assembly is named after the first source; the second gets an
      // empty assembly file written while planning, and no assembler runs.
      {{"-Xmerge_files", "-S", "a.c", "b.c"}, {"qkfront", "qkfront"}, "a.asm\na.c\nb.asm\nb.c\n"},
      // -c: the merged object is a.obj; b gets a kept object of its own.
      {{"-Xmerge_files", "-c", "a.c", "b.c"},
       {"qkfront", "qkfront", "qkasm", "qkasm"},
       "a.c\na.obj\nb.c\nb.obj\n"},
      // Two-pass merge build: everything twice, two links, one kept object.
      {{"-Xmerge_files", "-Omap", "a.c", "b.c"},
       {"qkfront", "qkfront", "qkasm", "qkasm", "qklink", "qkfront", "qkfront", "qkasm", "qkasm",
        "qklink"},
       "a.c\na.obj\nb.c\n"},
  };
  for (const Case &c : cases) {
    DriverInstallation run(true);
    run.write("a.c", "int a;\n");
    run.write("b.c", "int b;\n");
    RunResult r = run.run(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The second argument, -S, -c or -Omap, differs in each case and so names the one that failed.
    EXPECT_EQ(programsStarted(run.log()), c.started) << c.args[1];
    EXPECT_EQ(DriverInstallation::ls(run.work), c.listing) << c.args[1];
    EXPECT_TRUE(run.tempIsEmpty()) << c.args[1];
  }
}

TEST_F(DriverPlans, CommandTableDump) {
  // The words of the response file take the place of @opts in the table; the file itself shows up
  // only in the command file list.
  inst.write("opts", "-c\na.c\n");
  RunResult r = inst.run({"-Xdriver_option=fake_execute,dump_command_table_phase1", "@opts"});
  EXPECT_EQ(r.exitCode, 0);
  // The whole of stderr is compared. One -Xdriver_option with two items gives two entries, both
  // with an empty value.
  EXPECT_EQ(r.err, "#### dump command line list ####\n"
                   "argment_type \"driver option\" : option name \"fake_execute\" : "
                   "option value \"\" : \n"
                   "argment_type \"driver option\" : option name \"dump_command_table_phase1\" : "
                   "option value \"\" : \n"
                   "argment_type \"short_option\" : option name \"-c\" : option value \"\" : \n"
                   "argment_type \"c source file\" : input file \"a.c\" : absolute_path \"" +
                       w() +
                       "/a.c\" : \n"
                       "#### dump command file list ####\n"
                       "file \"" +
                       w() + "/opts\" \n");
}
