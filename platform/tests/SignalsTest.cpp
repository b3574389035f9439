#include "TestFolder.h"

#include "platform/FileTests.h"
#include "platform/Signals.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace platform;

TEST(Signals, InterruptHandlerSetsFlagAndWakesPipe) {
  interruptFlag() = 0;
  ASSERT_TRUE(installInterruptHandlers({SIGUSR1, SIGUSR2}));
  ASSERT_GE(interruptPipe(), 0);
  EXPECT_EQ(interruptFlag().load(), 0);
  raise(SIGUSR2);
  raise(SIGUSR1);
  EXPECT_EQ(interruptFlag().load(), SIGUSR2); // the first signal is kept
  pollfd p{interruptPipe(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  unsigned char bytes[8];
  EXPECT_EQ(read(interruptPipe(), bytes, sizeof bytes), 2);
  EXPECT_EQ(bytes[0], SIGUSR2);
}

TEST(Signals, IgnoredSignalStaysIgnoredWhenAsked) {
  interruptFlag() = 0;
  signal(SIGUSR1, SIG_IGN);
  ASSERT_TRUE(installInterruptHandlers({SIGUSR1}, /*keepIgnored=*/true));
  raise(SIGUSR1);
  EXPECT_EQ(interruptFlag().load(), 0);
}

TEST(SignalsDeathTest, ExitHandlerRemovesRegisteredFilesAndExitsWithCode) {
  TestFolder dir;
  std::string temp = dir / "kdx0_1";
  std::string kept = dir / "kept";
  std::ofstream(temp) << "x";
  std::ofstream(kept) << "x";
  EXPECT_EXIT(
      {
        installExitHandlers({SIGINT, SIGTERM}, 4);
        int slot = addCleanupPath(kept);
        addCleanupPath(temp);
        removeCleanupPath(slot);
        raise(SIGTERM);
      },
      testing::ExitedWithCode(4), "");
  EXPECT_FALSE(pathExists(temp));
  EXPECT_TRUE(pathExists(kept));
}

namespace {
// Recurses until the stack runs out; the volatile array keeps each frame.
volatile int gNoLimit = -1;
int overflowStack(int depth) {
  if (depth == gNoLimit)
    return 0;
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return overflowStack(depth + 1) + frame[0];
}
} // namespace

TEST(SignalsDeathTest, StackOverflowStillEndsWithTheExitCode) {
  TestFolder dir;
  std::string temp = dir / "kdx0_2";
  std::ofstream(temp) << "x";
  EXPECT_EXIT(
      {
        installExitHandlers({SIGSEGV, SIGBUS}, 5);
        addCleanupPath(temp);
        overflowStack(0);
      },
      testing::ExitedWithCode(5), "");
  EXPECT_FALSE(pathExists(temp));
}

namespace {
char gHeld[64];
std::atomic<size_t> gHeldUsed{0};

void holdLines(const char *text) {
  size_t length = std::strlen(text);
  std::memcpy(gHeld, text, length);
  gHeldUsed.store(length);
  setHeldErrorLines(gHeld, &gHeldUsed);
}

volatile int *gNowhere = nullptr;
volatile int gZero = 0;
volatile int gDividend = 12345;

extern "C" void exitSeven(int) {
  _exit(7);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define QK_ASAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_ASAN_BUILD 1
#endif
#endif

// The held lines reach stderr and the signal still ends the process, with its own number.
TEST(SignalsDeathTest, CrashHandlerWritesHeldLinesAndKeepsTheSignal) {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    SCOPED_TRACE(sig);
#ifdef QK_ASAN_BUILD
    // The action put back is the sanitizer's own for the faults it reports: its report and
    // exit follow the held lines.
    if (sig != SIGABRT) {
      EXPECT_EXIT(
          {
            installCrashHandlers({SIGSEGV, SIGABRT, SIGBUS, SIGFPE});
            holdLines("a.s(3):W0550013:first\na.s(4):E0551200:second\n");
            raise(sig);
          },
          [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
          "^a.s\\(3\\):W0550013:first\na.s\\(4\\):E0551200:second\n");
      continue;
    }
#endif
    EXPECT_EXIT(
        {
          installCrashHandlers({SIGSEGV, SIGABRT, SIGBUS, SIGFPE});
          holdLines("a.s(3):W0550013:first\na.s(4):E0551200:second\n");
          raise(sig);
        },
        testing::KilledBySignal(sig), "a.s\\(3\\):W0550013:first\na.s\\(4\\):E0551200:second\n$");
  }
  EXPECT_EXIT(
      {
        installCrashHandlers({SIGABRT});
        holdLines("held before abort\n");
        abort();
      },
      testing::KilledBySignal(SIGABRT), "held before abort\n$");
}

// A fault of the program's own (here a null write and a division by zero) happens again once
// the default action is back: the status is the fault's signal.
TEST(SignalsDeathTest, CrashHandlerLetsAFaultEndTheProcess) {
#ifdef QK_ASAN_BUILD
  GTEST_SKIP() << "the sanitizer runtime reports faults itself";
#else
  EXPECT_EXIT(
      {
        installCrashHandlers({SIGSEGV});
        holdLines("held before the fault\n");
        *gNowhere = 1;
      },
      testing::KilledBySignal(SIGSEGV), "held before the fault\n$");
  EXPECT_EXIT(
      {
        installCrashHandlers({SIGFPE});
        holdLines("held before the division\n");
        gZero = gDividend / gZero;
      },
      testing::KilledBySignal(SIGFPE), "held before the division\n$");
#endif
}

// The action the handler replaced is the one put back, also when it is installed twice.
TEST(SignalsDeathTest, CrashHandlerPutsBackTheReplacedAction) {
  EXPECT_EXIT(
      {
        signal(SIGFPE, exitSeven);
        installCrashHandlers({SIGFPE});
        installCrashHandlers({SIGFPE});
        holdLines("held\n");
        raise(SIGFPE);
      },
      testing::ExitedWithCode(7), "^held\n$");
}
