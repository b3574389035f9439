// Ctrl-C that qkcc sees only after the program writing a final output has finished it: the
// program ignores SIGINT while it sleeps (its test hooks), so it always completes its output,
// and the interrupted run must still leave none behind, or leave an earlier one as it was.
#include "DriverRunner.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

// Hooks that make one program print "started" and sleep through a SIGINT.
std::map<std::string, std::string> sleepingRecorder(const std::string &upper) {
  return {{"QKFIX_SLEEP_" + upper, "2"},
          {"QKFIX_IGNORE_INT_" + upper, "1"},
          {"QKFIX_STDERR_" + upper, "started\\n"}};
}

const std::map<std::string, std::string> sleepingBack = {{"QKBACK_TEST_SLEEP", "2"},
                                                         {"QKBACK_TEST_IGNORE_SIGINT", "1"},
                                                         {"QKBACK_TEST_STDERR", "started\\n"}};

struct InterruptCase {
  const char *name;
  std::map<std::string, std::string> hooks;
  std::vector<std::string> args;
  std::string signalAfter; // the text on stderr once the last program is running
};

RunResult interruptWhenStarted(DriverInstallation &inst, const InterruptCase &c) {
  for (const auto &kv : c.hooks)
    inst.env[kv.first] = kv.second;
  pid_t pid = inst.start(c.args);
  EXPECT_TRUE(inst.waitForError(c.signalAfter));
  kill(pid, SIGINT);
  return inst.finish(pid);
}

} // namespace

TEST(InterruptedOutput, NoFinalOutputIsLeftBehind) {
  const InterruptCase cases[] = {
      {"preprocessed source", sleepingRecorder("QKFRONT"), {"-P", "a.c"}, "started\n"},
      {"assembly source", sleepingBack, {"-S", "a.c"}, "started\n"},
      {"object", sleepingRecorder("QKASM"), {"-c", "a.c"}, "started\n"},
      {"object finished before the next one", sleepingRecorder("QKASM"),
       {"-c", "a.c", "b.c"}, "started\nstarted\n"},
      {"linked output", sleepingRecorder("QKLINK"), {"a.c", "-oa.abs"}, "started\n"},
  };
  for (const InterruptCase &c : cases) {
    SCOPED_TRACE(c.name);
    DriverInstallation inst(true);
    inst.write("a.c", "int a;\n");
    inst.write("b.c", "int b;\n");
    RunResult r = interruptWhenStarted(inst, c);
    EXPECT_EQ(r.exitCode, 224);
    EXPECT_EQ(r.err, c.signalAfter + "^C\n");
    EXPECT_EQ(DriverInstallation::ls(inst.work), "a.c\nb.c\n");
    EXPECT_TRUE(inst.tempIsEmpty());
  }
}

TEST(InterruptedOutput, EarlierOutputsStayAsTheyWere) {
  DriverInstallation inst(true);
  inst.write("a.c", "int a;\n");
  inst.write("a.obj", "earlier object\n");
  inst.write("a.abs", "earlier image\n");
  RunResult r =
      interruptWhenStarted(inst, {"", sleepingRecorder("QKLINK"), {"a.c", "-oa.abs"}, "started\n"});
  EXPECT_EQ(r.exitCode, 224);
  EXPECT_EQ(DriverInstallation::ls(inst.work), "a.abs\na.c\na.obj\n");
  EXPECT_EQ(DriverInstallation::read(inst.work + "/a.obj"), "earlier object\n");
  EXPECT_EQ(DriverInstallation::read(inst.work + "/a.abs"), "earlier image\n");
  EXPECT_TRUE(inst.tempIsEmpty());

  // A run that is not interrupted replaces them.
  for (const auto &kv : sleepingRecorder("QKLINK"))
    inst.env.erase(kv.first);
  r = inst.run({"a.c", "-oa.abs"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(DriverInstallation::read(inst.work + "/a.abs"), "output of qklink\n");
  EXPECT_TRUE(inst.tempIsEmpty());
}
