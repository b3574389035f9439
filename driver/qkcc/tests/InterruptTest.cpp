/*
 * Raises SIGINT in a child process, which must set the flag and then exit with 240 before its
 * 20-second sleep ends.
 */
#include "qkcc/Driver.h"
#include "qkcc/DriverObjectBase.h"

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(ConsoleControl, FuseEndsAHangingRunWith240) {
  EXPECT_EXIT(
      {
        installConsoleControlHandler(1);
        std::raise(SIGINT);
        if (g_interruptFlag.load() == 0)
          std::_Exit(1);
        ::sleep(20);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(240), "");
}
