#include "TestFolder.h"

#include "platform/FileTests.h"
#include "platform/Signals.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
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
