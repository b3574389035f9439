/*
 * Runs real child processes through runChild and checks what comes back: the chunks handed to the
 * two sinks, and the result's exit code, signal, start error and interrupt flags. Many cases build
 * a /bin/sh request with shell() and gather output in a Capture, whose chunks are joined before
 * comparison because their borders are not fixed. The interrupt cases share an atomic flag with
 * the running call, set by a timer thread or by the output sink itself, and shorten
 * InterruptPolicy's slices to keep the countdown quick. The last case forks a second parent, so
 * that it can be killed without ending the test program.
 */
#include "TestFolder.h"

#include "platform/ChildProcess.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Collects each stream's chunks.
struct Capture {
  std::vector<std::string> out, err;
  OutputSink outSink() {
    // The sink keeps a pointer to this Capture, so the Capture must stay alive and in place until
    // runChild returns.
    return [this](const char *d, std::size_t n) { out.emplace_back(d, n); };
  }
  OutputSink errSink() {
    return [this](const char *d, std::size_t n) { err.emplace_back(d, n); };
  }
  static std::string joined(const std::vector<std::string> &chunks) {
    std::string all;
    for (const auto &c : chunks)
      all += c;
    return all;
  }
};

// The fields are the program path, the argument list starting with argv[0], the working folder
// (empty here, so none is named) and whether output is captured.
ChildRequest shell(const std::string &script) {
  return {"/bin/sh", {"sh", "-c", script}, "", true};
}

// Sets the flag from another thread after a delay, as a signal handler would.
struct DelayedInterrupt {
  // Must stay declared before the thread: members are initialised in declaration order, and the
  // thread writes this flag.
  std::atomic<int> flag{0};
  std::thread thread;
  explicit DelayedInterrupt(std::chrono::milliseconds after)
      : thread([this, after] {
          std::this_thread::sleep_for(after);
          flag = SIGINT;
        }) {}
  // Waits out the whole delay even if the child ended sooner, so the flag is not written after it
  // is gone. Destroying a thread that is still joinable would end the program.
  ~DelayedInterrupt() { thread.join(); }
};

} // namespace

TEST(ChildProcess, SeparatesStreamsAndReportsExitCode) {
  Capture cap;
  auto result = runChild(shell("printf 'to out\\n'; printf 'to err\\n' >&2; printf 'tail'; exit 3"),
                         cap.outSink(), cap.errSink());
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(Capture::joined(cap.out), "to out\ntail"); // last text without LF still arrives
  EXPECT_EQ(Capture::joined(cap.err), "to err\n");
}

TEST(ChildProcess, LargeOutputArrivesInOrderInChunksOfAtMost2048Bytes) {
  Capture cap;
  // 20000 numbered lines on stdout, interleaved with stderr lines.
  auto result =
      runChild(shell("i=0; while [ $i -lt 20000 ]; do echo \"line $i\"; [ $((i % 1000)) -eq 0 ] && "
                     "echo \"err $i\" >&2; i=$((i+1)); done"),
               cap.outSink(), cap.errSink());
  EXPECT_EQ(result.exitCode, 0);
  std::string expectedOut, expectedErr;
  // Rebuilds what the script prints; stderr gets 20 lines, for 0, 1000 and so on to 19000. The
  // streams are compared separately, as their order relative to each other is not fixed.
  for (int i = 0; i < 20000; ++i) {
    expectedOut += "line " + std::to_string(i) + "\n";
    if (i % 1000 == 0)
      expectedErr += "err " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(Capture::joined(cap.out), expectedOut);
  EXPECT_EQ(Capture::joined(cap.err), expectedErr);
  // The numbered lines come to 208890 bytes, so a limit of 2048 needs at least 102 chunks.
  EXPECT_GT(cap.out.size(), 1u);
  for (const auto &chunk : cap.out)
    EXPECT_LE(chunk.size(), kChildChunkSize);
}

TEST(ChildProcess, PassesArgumentsUnparsedAndRunsInFolder) {
  TestFolder dir;
  Capture cap;
  // The shell takes "x" as $0, so the loop starts at "a b". The brackets show where each argument
  // ends and make the empty last one visible as []. Joining and parsing the words again would
  // split "a b" and expand $HOME.
  ChildRequest request{"/bin/sh",
                       {"sh", "-c", "pwd; for a; do printf '[%s]' \"$a\"; done", "x", "a b",
                        "\"q\"", "$HOME", "semi;colon", ""},
                       dir.path(),
                       true};
  auto result = runChild(request, cap.outSink(), cap.errSink());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Capture::joined(cap.out), dir.path() + "\n[a b][\"q\"][$HOME][semi;colon][]");
}

TEST(ChildProcess, RunsInItsOwnProcessGroup) {
  Capture cap;
  // Field 5 of the stat line is the process group. Cutting at spaces works because the name field,
  // (sh), contains none.
  auto result =
      runChild(shell("cut -d' ' -f5 /proc/$$/stat; echo $$"), cap.outSink(), cap.errSink());
  ASSERT_EQ(result.exitCode, 0);
  std::istringstream lines(Capture::joined(cap.out));
  long pgid = 0, pid = 0;
  lines >> pgid >> pid;
  // A group id equal to the shell's own pid means that the child leads its group.
  EXPECT_EQ(pgid, pid);
  EXPECT_NE(pgid, static_cast<long>(getpgrp()));
}

TEST(ChildProcess, StartFailuresGiveErrno) {
  TestFolder dir;
  Capture cap;
  struct Case {
    const char *what;
    ChildRequest request;
    int error;
  };
  const Case cases[] = {
      {"missing program", {dir / "qkmissing", {"qkmissing"}, "", true}, ENOENT},
      {"program is a folder", {dir.path(), {"x"}, "", true}, EACCES},
      {"missing folder", {"/bin/true", {"true"}, dir / "nowhere", true}, ENOENT},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto result = runChild(c.request, cap.outSink(), cap.errSink());
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.startError, c.error);
    // The exit code repeats the errno, so a caller that looks only at exitCode still sees a
    // failure.
    EXPECT_EQ(result.exitCode, c.error);
  }
  EXPECT_TRUE(cap.out.empty());
  EXPECT_TRUE(cap.err.empty());
}

TEST(ChildProcess, SignalledChildGives128PlusSignal) {
  Capture cap;
  // The shell signals itself, so no exit status exists and the code is made from the signal: 128 +
  // 15 = 143.
  auto result = runChild(shell("kill -TERM $$"), cap.outSink(), cap.errSink());
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.exitCode, 128 + SIGTERM);
}

TEST(ChildProcess, InterruptForwardsSigintToSleepingChild) {
  Capture cap;
  DelayedInterrupt interrupt(200ms);
  InterruptPolicy policy;
  policy.flag = &interrupt.flag;
  policy.slice = 50ms;
  auto start = std::chrono::steady_clock::now();
  auto result =
      runChild({"/bin/sleep", {"sleep", "30"}, "", true}, cap.outSink(), cap.errSink(), policy);
  // Far below the 30 seconds of sleep, so the child ended because of the signal and not by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(result.interrupted);
  EXPECT_FALSE(result.killed);
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(result.exitCode, 128 + SIGINT);
}

TEST(ChildProcess, ChildIgnoringSigintIsKilledWhenCountdownReachesKillPoint) {
  Capture cap;
  // The flag is set once the child says it ignores SIGINT, as a user would press Ctrl-C.
  std::atomic<int> flag{0};
  InterruptPolicy policy;
  policy.flag = &flag;
  policy.slice = 50ms;
  policy.countdownAfterSignal = 8; // 8 -> 3 after five slices: kill
  policy.killAt = 3;
  auto start = std::chrono::steady_clock::now();
  // The script prints only after the trap is set, and the sink raises the flag only on that
  // output, so SIGINT cannot arrive too early. An ignored signal stays ignored across exec, so the
  // sleep started by the shell ignores it too.
  auto result = runChild(
      shell("trap '' INT; echo ready; sleep 30; echo never"),
      [&](const char *d, std::size_t n) {
        cap.out.emplace_back(d, n);
        flag = SIGINT;
      },
      cap.errSink(), policy);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(result.interrupted);
  EXPECT_TRUE(result.killed);
  EXPECT_FALSE(result.abandoned);
  EXPECT_EQ(result.signal, SIGKILL);
  EXPECT_EQ(Capture::joined(cap.out), "ready\n");
  // Five slices of 50 ms give the 250 ms bound; the shell's start-up time can only add to it.
  EXPECT_GE(took, 250ms); // the child got its grace slices first
  EXPECT_LT(took, 5s);
}

TEST(ChildProcess, CountdownEndingBeforeKillPointStillLeavesNoChild) {
  std::atomic<int> flag{0};
  InterruptPolicy policy;
  policy.flag = &flag;
  policy.slice = 50ms;
  policy.countdownAfterSignal = 3; // 3 -> 2 -> 1: the wait ends; no kill point on the way
  // The countdown passes 3, 2 and 1 but not 0, so the kill seen below comes from the end of the
  // wait.
  policy.killAt = 0;
  Capture cap;
  auto result = runChild(
      shell("trap '' INT; echo ready; sleep 30"),
      [&](const char *d, std::size_t n) {
        cap.out.emplace_back(d, n);
        flag = SIGINT;
      },
      cap.errSink(), policy);
  EXPECT_TRUE(result.interrupted);
  EXPECT_TRUE(result.killed);
  EXPECT_FALSE(result.abandoned);
  EXPECT_EQ(result.signal, SIGKILL);
}

TEST(ChildProcess, UncapturedChildWritesToOurStreams) {
  TestFolder dir;
  Capture cap;
  // Run ourselves through a shell that redirects, so the child's inherited stdout is a file.
  std::string file = dir / "out.txt";
  int saved = dup(STDOUT_FILENO);
  FILE *f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Flushed before the switch, or test output still buffered could end up in the file.
  fflush(stdout);
  dup2(fileno(f), STDOUT_FILENO);
  auto result =
      runChild({"/bin/echo", {"echo", "direct"}, "", false}, cap.outSink(), cap.errSink());
  // Restored before the checks, so that their messages go to the real stdout.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  fclose(f);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(cap.out.empty());
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "direct");
}

// A child must not outlive its parent, however the parent ends: kill -9 of a build's
// process group (what make and IDEs do on cancel) reaches the parent only, as the child has
// a group of its own.
TEST(ChildProcess, ChildEndsWhenItsParentIsKilled) {
  TestFolder dir;
  std::string pidFile = dir / "child.pid";
  pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    // The pid is written under another name and then moved, so the polling loop finds the file
    // complete or not at all. The exec lets sleep keep the pid that was written.
    runChild(shell("echo $$ > '" + pidFile + ".new'; mv '" + pidFile + ".new' '" + pidFile +
                   "'; exec sleep 60"),
             {}, {});
    // Keeps the forked copy from returning into the test runner and running the remaining tests.
    _exit(0);
  }
  long child = 0;
  // Polls for up to 20 seconds (2000 times 10 ms); child stays 0 while the file is missing.
  for (int i = 0; i < 2000 && child == 0; ++i) {
    std::ifstream(pidFile) >> child;
    if (child == 0)
      std::this_thread::sleep_for(10ms);
  }
  ASSERT_NE(child, 0);
  ::kill(parent, SIGKILL);
  int status = 0;
  ::waitpid(parent, &status, 0);
  // A killed orphan can remain as a zombie until its new parent collects it, so state Z counts as
  // ended, as does a missing /proc entry.
  auto gone = [child] {
    std::string state;
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    if (!stat)
      return true;
    std::string pid, name;
    stat >> pid >> name >> state;
    return state == "Z" || state == "X";
  };
  bool ended = false;
  for (int i = 0; i < 1000 && !ended; ++i) {
    ended = gone();
    if (!ended)
      std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(ended) << "child " << child << " still runs";
  // A failed run should not leave the sleep behind.
  if (!ended)
    ::kill(static_cast<pid_t>(child), SIGKILL);
}
