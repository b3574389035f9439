// Helpers shared by the linker's tests: running build/bin/qklink and catching the exit
// of fatal messages inside the test process.
#pragma once

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct LinkerRun {
  int rc = -1;
  std::string out, err;
};

// Runs qklink with the arguments in the folder; env entries are "NAME=value".
LinkerRun runLinker(const std::vector<std::string> &args, const std::string &folder,
                    const std::vector<std::string> &env = {});

// The folder of the built programs (QK_BIN, else the build's bin folder).
std::string binFolder();
// The bytes of a file ("" when it cannot be read); whether a path exists.
std::string readFile(const std::string &path);
bool exists(const std::string &path);
// The standard output of a shell command; with its standard error too. `status`, when
// given, receives pclose's status of the command (-1 when it could not be started).
std::string shell(const std::string &command, int *status = nullptr);
std::string shellWithErrors(const std::string &command);
// The little-endian 32-bit word at an offset of a byte string.
uint32_t word(const std::string &bytes, size_t at);

// A fresh empty folder under the test temporary folder.
std::string makeTempFolder();
void writeFile(const std::string &path, const std::string &bytes);

// Thrown by the exit handler in place of ending the test program.
struct LinkerExit {
  int code;
};

// Fixture for in-process tests: a fatal message or internal error throws LinkerExit.
class LinkerUnitTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  CMMainFrame frame;
};

// Runs the statement expecting an internal error with that four-digit code.
#define EXPECT_INTERNAL_ERROR(statement, errorCode)                                                \
  do {                                                                                             \
    ::testing::internal::CaptureStderr();                                                          \
    bool thrown_ = false;                                                                          \
    try {                                                                                          \
      statement;                                                                                   \
    } catch (const LinkerExit &e) {                                                                \
      thrown_ = e.code == 1;                                                                       \
    }                                                                                              \
    std::string err_ = ::testing::internal::GetCapturedStderr();                                   \
    EXPECT_TRUE(thrown_) << "no exit for " #statement;                                             \
    EXPECT_NE(err_.find("C0564000:Internal error : (" errorCode ")"), std::string::npos) << err_;  \
  } while (0)

// Runs the statement expecting the fatal message with that id.
#define EXPECT_FATAL(statement, id)                                                                \
  do {                                                                                             \
    ::testing::internal::CaptureStderr();                                                          \
    bool thrown_ = false;                                                                          \
    try {                                                                                          \
      statement;                                                                                   \
    } catch (const LinkerExit &e) {                                                                \
      thrown_ = e.code == 1;                                                                       \
    }                                                                                              \
    std::string err_ = ::testing::internal::GetCapturedStderr();                                   \
    EXPECT_TRUE(thrown_) << "no exit for " #statement;                                             \
    EXPECT_NE(err_.find(id), std::string::npos) << err_;                                           \
  } while (0)
