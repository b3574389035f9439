// End-to-end runs of qkcc: exit-code rules, forwarding, Ctrl-C, work folder.
#include "DriverRunner.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

class DriverExecution : public ::testing::Test {
protected:
  DriverExecution() : inst(true) {}
  void SetUp() override {
    inst.write("a.c", "int a;\n");
    inst.write("b.c", "int b;\n");
  }
  DriverInstallation inst;
};

} // namespace

TEST_F(DriverExecution, ExitCodeRules) {
  struct Case {
    const char *name;
    std::map<std::string, std::string> hooks;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> started;
  } cases[] = {
      {"front end warnings",
       {{"QKFIX_EXIT_QKFRONT", "1"}},
       {"-c", "a.c"},
       0,
       {"qkfront", "qkback", "qkasm"}},
      {"front end warnings not accepted",
       {{"QKFIX_EXIT_QKFRONT", "1"}},
       {"-Xdriver_option=ignore_fe_warning=false", "-c", "a.c"},
       1,
       {"qkfront"}},
      {"code generator warnings",
       {{"QKBACK_TEST_EXIT", "1"}},
       {"-c", "a.c"},
       0,
       {"qkfront", "qkback", "qkasm"}},
      {"assembler 1 fails",
       {{"QKFIX_EXIT_QKASM", "1"}},
       {"a.c"},
       1,
       {"qkfront", "qkback", "qkasm"}},
      {"linker 1 fails",
       {{"QKFIX_EXIT_QKLINK", "1"}},
       {"a.c"},
       1,
       {"qkfront", "qkback", "qkasm", "qklink"}},
      {"code generator errors", {{"QKBACK_TEST_EXIT", "2"}}, {"a.c"}, 2, {"qkfront", "qkback"}},
      {"merger warnings",
       {{"QKMERGE_TEST_EXIT", "1"}},
       {"-Xmerge_files", "a.c", "b.c"},
       0,
       {"qkfront", "qkfront", "qkmerge", "qkback", "qkasm", "qkasm", "qklink"}},
      {"first source fails, second still runs",
       {{"QKFIX_EXIT_QKFRONT", "2"}},
       {"a.c", "b.c"},
       2,
       {"qkfront", "qkfront"}},
  };
  for (const Case &c : cases) {
    // A new installation per case keeps hooks, outputs and log entries of one case out of the
    // next.
    DriverInstallation run(true);
    run.write("a.c", "int a;\n");
    run.write("b.c", "int b;\n");
    for (const auto &h : c.hooks)
      run.env[h.first] = h.second;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "-v");
    RunResult r = run.run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.err;
    // Order and repeats count: two merged sources need two qkfront and two qkasm starts around a
    // single qkmerge and qkback.
    EXPECT_EQ(programsEchoed(r.err, run.bin), c.started) << c.name;
    EXPECT_TRUE(run.tempIsEmpty()) << c.name;
  }
}

TEST_F(DriverExecution, LaterFailureGivesTheExitCode) {
  // a's front end fails with 2; b's chain runs and its assembler fails with 5.
  inst.env["QKFIX_EXIT_QKFRONT"] = "2";
  RunResult r = inst.run({"-v", "a.c", "b.c"});
  EXPECT_EQ(r.exitCode, 2);
  // The response file carries the source's name, so this echo proves that b.c was still started
  // after a.c had failed.
  EXPECT_TRUE(contains(r.err, "qkfront @" + inst.temp + "/$qkcc/b.c.cmd"));
  EXPECT_FALSE(contains(r.err, "qklink"));
}

TEST_F(DriverExecution, MissingProgramFailsItsPhase) {
  unlink((inst.bin + "/qkback").c_str());
  RunResult r = inst.run({"-c", "a.c"});
  EXPECT_EQ(r.err, "E0511154:Component file \"" + inst.bin +
                       "/qkback\" for the CC-QK is not found. Reinstall the CC-QK.\n");
  EXPECT_EQ(r.exitCode, 2);
  // The front end did run: the missing program is noticed only when its own phase is reached.
  EXPECT_EQ(programsStarted(inst.log()), std::vector<std::string>{"qkfront"});
  EXPECT_TRUE(inst.tempIsEmpty());
}

TEST_F(DriverExecution, ChildOutputIsForwardedFiltered) {
  // The doubled backslashes put the escapes, not the bytes, into the variable, because an
  // environment string cannot hold a NUL. Of x, CR, LF, y, NUL, z, LF the driver passes on x, LF,
  // y, z, LF.
  inst.env["QKBACK_TEST_STDOUT"] = "x\\r\\ny\\0z\\n";
  inst.env["QKBACK_TEST_STDERR"] = "err\\r\\nlast line";
  inst.env["QKFIX_STDERR_QKASM"] = "asm\\n";
  RunResult r = inst.run({"-c", "a.c"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "x\nyz\n");
  // The driver adds no line end of its own, so the assembler's text follows directly on the
  // unfinished last line.
  EXPECT_EQ(r.err, "err\nlast lineasm\n");
}

TEST_F(DriverExecution, WorkFolderTakesTheNextFreeName) {
  mkdir((inst.temp + "/$qkcc").c_str(), 0700);
  mkdir((inst.temp + "/$qkcc000").c_str(), 0700);
  RunResult r = inst.run({"-v", "-Xdriver_option=fake_execute", "-c", "a.c"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(contains(r.err, "\n>mkdir " + inst.temp + "/$qkcc001\n"));
  EXPECT_TRUE(contains(r.err, "\n>rmdir " + inst.temp + "/$qkcc001\n"));
  // Only the two folders made by the test remain: the driver removed its own and left the others
  // alone.
  EXPECT_EQ(DriverInstallation::ls(inst.temp), "$qkcc\n$qkcc000\n");
}

TEST_F(DriverExecution, NoWorkFolderEndsTheRun) {
  mkdir((inst.temp + "/$qkcc").c_str(), 0700);
  // With the plain name and the suffixes 000 to 999 all taken, 1001 folders leave no candidate
  // free.
  for (int i = 0; i <= 999; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "/$qkcc%03d", i);
    mkdir((inst.temp + name).c_str(), 0700);
  }
  RunResult r = inst.run({"-c", "a.c"});
  EXPECT_EQ(r.err, "E0511132:Failed to create temporary folder.\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(inst.log(), "");
}

TEST_F(DriverExecution, KeptWorkFolderWithRemovalOff) {
  RunResult r = inst.run({"-Xdriver_option=remove_temp_file=false", "-c", "a.c"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(DriverInstallation::ls(inst.temp + "/$qkcc"),
            "a.asl\na.asm\na.asm.cmd\na.bc\na.blk\na.c.cmd\na.db2\na.fnm\na.int\na.sec\n"
            "comment\n");
}

TEST_F(DriverExecution, CtrlCIsForwardedAndEndsWith224) {
  inst.env["QKBACK_TEST_SLEEP"] = "20";
  inst.env["QKBACK_TEST_STDERR"] = "started\\n";
  auto begin = std::chrono::steady_clock::now();
  pid_t pid = inst.start({"-c", "a.c"});
  // The text comes from qkback itself, so the signal is sure to arrive while a child is running.
  ASSERT_TRUE(inst.waitForError("started\n"));
  // The signal goes to the driver alone, so the child can learn of it only through the driver.
  kill(pid, SIGINT);
  RunResult r = inst.finish(pid);
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - begin)
          .count();
  EXPECT_EQ(r.exitCode, 224);
  EXPECT_EQ(r.err, "started\n^C\n");
  // Well under the 20 second sleep, which shows that the child was interrupted and did not run to
  // its end.
  EXPECT_LT(seconds, 10);
  EXPECT_EQ(programsStarted(inst.log()), std::vector<std::string>{"qkfront"});
  EXPECT_TRUE(inst.tempIsEmpty());
}

// kill -9 of qkcc (or of the build's process group, which the child is not in) ends the
// running child too: nothing goes on writing outputs after the build was cancelled.
TEST_F(DriverExecution, ChildEndsWhenTheDriverIsKilled) {
  inst.env["QKBACK_TEST_SLEEP"] = "20";
  inst.env["QKBACK_TEST_STDERR"] = "started\\n";
  pid_t pid = inst.start({"-c", "a.c"});
  ASSERT_TRUE(inst.waitForError("started\n"));
  std::string standIn = inst.bin + "/qkback";
  // Looks for a live process whose executable is this installation's qkback. The path is unique to
  // the test, so parallel runs do not disturb it. A zombie is not counted, since it has ended and
  // merely waits to be reaped.
  auto running = [&] {
    std::istringstream entries(DriverInstallation::ls("/proc"));
    for (std::string entry; std::getline(entries, entry);) {
      if (entry.find_first_not_of("0123456789") != std::string::npos)
        continue;
      char target[4096];
      // readlink adds no terminator and gives -1 for a process that has gone, hence the check on n
      // and the string built by length.
      ssize_t n = readlink(("/proc/" + entry + "/exe").c_str(), target, sizeof target);
      std::string stat = DriverInstallation::read("/proc/" + entry + "/stat");
      bool zombie = stat.find(") Z ") != std::string::npos;
      if (n > 0 && std::string(target, static_cast<size_t>(n)) == standIn && !zombie)
        return true;
    }
    return false;
  };
  // Without this check the later wait for the child's end would also pass if the child had never
  // been found.
  ASSERT_TRUE(running());
  kill(pid, SIGKILL);
  RunResult r = inst.finish(pid);
  EXPECT_EQ(r.exitCode, 128 + SIGKILL);
  bool ended = false;
  // Up to 5 seconds of polling, far less than the 20 second sleep, so the child cannot have ended
  // by itself.
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = !running();
    if (!ended)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(ended);
}

TEST_F(DriverExecution, ChildIgnoringCtrlCIsKilledAfterTheGracePeriod) {
  inst.env["QKBACK_TEST_SLEEP"] = "120";
  inst.env["QKBACK_TEST_IGNORE_SIGINT"] = "1";
  inst.env["QKBACK_TEST_STDERR"] = "started\\n";
  pid_t pid = inst.start({"-c", "a.c"});
  ASSERT_TRUE(inst.waitForError("started\n"));
  // The clock starts at the signal, not at the program start, because the lower bound below
  // measures the grace period alone.
  auto begin = std::chrono::steady_clock::now();
  kill(pid, SIGINT);
  RunResult r = inst.finish(pid);
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - begin)
          .count();
  EXPECT_EQ(r.exitCode, 224);
  EXPECT_EQ(r.err, "started\n^C\n");
  EXPECT_GE(seconds, 28);
  EXPECT_LT(seconds, 60);
  EXPECT_TRUE(inst.tempIsEmpty());
}

TEST_F(DriverExecution, CtrlCWhileReadingOptionsEndsWith224) {
  std::string words;
  // About 4 MB of options keep the driver busy reading while the signal is sent.
  for (int i = 0; i < 400000; ++i)
    words += "-Xcpu=c1b\n";
  inst.write("big", words);
  pid_t pid = inst.start({"@big", "a.c"});
  // Before the handler is in place SIGINT would end the process by default, and finish would
  // report 130 in place of 224.
  ASSERT_TRUE(DriverInstallation::waitForSigintHandler(pid));
  kill(pid, SIGINT);
  RunResult r = inst.finish(pid);
  EXPECT_EQ(r.exitCode, 224);
  // Compares the last three characters; the size test keeps the unsigned subtraction from wrapping
  // on shorter output.
  EXPECT_EQ(r.err.substr(r.err.size() < 3 ? 0 : r.err.size() - 3), "^C\n");
  EXPECT_EQ(inst.log(), "");
  EXPECT_TRUE(inst.tempIsEmpty());
}
