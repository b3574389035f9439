#include "StandInRunner.h"

#include <csignal>

using namespace std::chrono_literals;

namespace {

struct Program {
  const char *name;
  const char *prefix;
  std::vector<std::string> args; // a command line the program accepts
};

// Every stand-in with good arguments; qkback and qkmerge need an input file.
std::vector<Program> programs(const ScratchFolder &dir) {
  // The input must exist before the command lines are used, so the caller's folder has to outlive
  // the runs.
  writeFile(dir / "a.bc", "x");
  return {{"qkback", "QKBACK", {"-o", dir / "a.asm", dir / "a.bc"}},
          {"qkmerge", "QKMERGE", {"-o=" + (dir / "m.bc"), dir / "a.bc"}},
          {"qkinst", "QKINST", {}}};
}

} // namespace

TEST(StandInHooks, PrintExactBytesAndExitWithGivenCode) {
  ScratchFolder dir;
  for (const auto &p : programs(dir)) {
    SCOPED_TRACE(p.name);
    std::string prefix = p.prefix;
    auto run = runProgram(p.name, p.args,
                          {{prefix + "_TEST_STDOUT", "W1:warn\\r\\nnul\\0here\\x41\\\\\\nlast"},
                           {prefix + "_TEST_STDERR", "E:err\\n"},
                           {prefix + "_TEST_EXIT", "3"}});
    EXPECT_EQ(run.exitCode, 3);
    // The doubled backslashes above reach the program as escapes for it to decode, \x41 becoming
    // A. The result is 24 bytes long, counting the NUL in the middle, so the length is given
    // explicitly.
    EXPECT_EQ(run.out, std::string("W1:warn\r\nnul\0hereA\\\nlast", 24));
    EXPECT_EQ(run.err, "E:err\n");
  }
}

TEST(StandInHooks, RealFailureWinsOverHookedExitCode) {
  // Without arguments qkback fails with 2 by itself, and a hook asking for 0 must not hide that.
  auto run = runProgram("qkback", {}, {{"QKBACK_TEST_EXIT", "0"}});
  EXPECT_EQ(run.exitCode, 2);
}

TEST(StandInHooks, OtherProgramsIgnoreForeignPrefix) {
  auto run = runProgram("qkinst", {}, {{"QKBACK_TEST_EXIT", "9"}});
  EXPECT_EQ(run.exitCode, 0);
}

TEST(StandInHooks, MalformedHookValuesAreRefused) {
  struct Case {
    const char *variable;
    const char *value;
  };
  // The values cover text that is no number, 256 as one more than an exit status can hold,
  // negative numbers, a unit after the number, an unknown escape and a \x with one digit.
  const Case cases[] = {
      {"QKINST_TEST_EXIT", "abc"},      {"QKINST_TEST_EXIT", "256"},
      {"QKINST_TEST_EXIT", "-1"},       {"QKINST_TEST_SLEEP", "1s"},
      {"QKINST_TEST_SLEEP", "-2"},      {"QKINST_TEST_IGNORE_SIGINT", "yes"},
      {"QKINST_TEST_STDOUT", "bad\\q"}, {"QKINST_TEST_STDERR", "short\\x4"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    auto run = runProgram("qkinst", {}, {{c.variable, c.value}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              std::string("qkinst: error: bad value '") + c.value + "' in " + c.variable + "\n");
    // For the value bad\q this also means that the letters before the faulty escape are not
    // printed.
    EXPECT_EQ(run.out, "");
  }
}

TEST(StandInHooks, SleepEndsOnForwardedSigint) {
  ScratchFolder dir;
  for (const auto &p : programs(dir)) {
    SCOPED_TRACE(p.name);
    std::string prefix = p.prefix;
    // A new flag for each program matters: one still holding SIGINT would interrupt the next child
    // before it had printed anything.
    std::atomic<int> flag{0};
    platform::InterruptPolicy policy;
    policy.slice = 50ms;
    auto start = std::chrono::steady_clock::now();
    auto run = runProgram(p.name, p.args,
                          {{prefix + "_TEST_SLEEP", "30"}, {prefix + "_TEST_STDOUT", "started\\n"}},
                          policy, &flag);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(run.signal, SIGINT);
    // runChild reports death by a signal as 128 + signal, here 128 + 2. The default countdown
    // falls from 121 to killAt 60 in 61 slices and kills at the next, about 3.1 s at 50 ms, so the
    // child has to end before that for killed to stay false.
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.out, "started\n");
  }
}

TEST(StandInHooks, IgnoredSigintLeavesTheKillToTheCountdown) {
  ScratchFolder dir;
  writeFile(dir / "a.bc", "x");
  std::atomic<int> flag{0};
  platform::InterruptPolicy policy;
  policy.slice = 50ms;
  // The countdown goes 6, 5, 4, 3 in three slices, and the fourth boundary finds it equal to
  // killAt and sends SIGKILL, about 200 ms after the interrupt. killAt has to lie below the
  // starting value to be reached.
  policy.countdownAfterSignal = 6;
  policy.killAt = 3;
  // The hook sets SIGINT to ignored before it prints, so the interrupt comes after that.
  auto run = runProgram("qkback", {"-o", dir / "a.asm", dir / "a.bc"},
                        {{"QKBACK_TEST_SLEEP", "30"},
                         {"QKBACK_TEST_IGNORE_SIGINT", "1"},
                         {"QKBACK_TEST_STDOUT", "started\\n"}},
                        policy, &flag);
  EXPECT_TRUE(run.killed);
  EXPECT_EQ(run.signal, SIGKILL);
  EXPECT_FALSE(std::ifstream(dir / "a.asm").good()); // it never got to write its output
}

TEST(StandInHooks, ShortSleepThenNormalWork) {
  ScratchFolder dir;
  writeFile(dir / "a.bc", "x");
  auto start = std::chrono::steady_clock::now();
  auto run =
      runProgram("qkback", {"-o", dir / "a.asm", dir / "a.bc"}, {{"QKBACK_TEST_SLEEP", "0.3"}});
  // The lower bound shows that the fraction in 0.3 counts; the output file checked below shows
  // that the sleep comes on top of the normal work and does not replace it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(std::ifstream(dir / "a.asm").good());
}
