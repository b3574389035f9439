/*
 * Checks the time arithmetic and the text of the execution log, whose file name is static state
 * set through setLogFile before anything is logged.
 */
#include "qkcc/ExecutionLog.h"
#include "TestContext.h"
#include "qkcc/FileSystem.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
std::string readText(const std::string &path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
} // namespace

TEST(ExecutionLog, ElapsedTimeAndFormat) {
  LocalTime start{2026, 12, 13, 23, 59, 58, 900};
  LocalTime same{2026, 12, 13, 23, 59, 59, 50};
  LocalTime next{2026, 12, 14, 0, 0, 1, 0};
  // 58 s 900 ms to 59 s 50 ms is 150 ms.
  EXPECT_EQ(ExecutionLog::elapsedMilliseconds(start, same), 150);
  // Across midnight the result is 0, not the real 2100 ms.
  EXPECT_EQ(ExecutionLog::elapsedMilliseconds(start, next), 0);
  EXPECT_EQ(ExecutionLog::formatTime(LocalTime{2026, 1, 2, 3, 4, 5, 6}),
            L"2026-01-02 03:04:05 006");
}

TEST(ExecutionLog, StartLineBeginsANewLog) {
  TempFolder dir;
  std::string path = dir.path + "/log.txt";
  LocalTime t = currentLocalTime();
  ExecutionLog::setLogFile(fromFsPath(path), L".65001");
  ExecutionLog::logStart();
  ExecutionLog::logExecuteStart(1, L"/bin/qkfront", L"a.c", t);
  ExecutionLog::logExecuteEnd(1, L"/bin/qkfront", t);
  // The second start must discard the first run's lines, hence no "Execute" below.
  ExecutionLog::logStart();
  ExecutionLog::logEnd();
  std::string text = readText(path);
  EXPECT_EQ(text.rfind("[drv] start:", 0), 0u);
  EXPECT_EQ(text.find("Execute"), std::string::npos);
  EXPECT_NE(text.find("\n[drv] end:"), std::string::npos);
  ExecutionLog::setLogFile(L"", L".65001");
}
