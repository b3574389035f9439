#pragma once
#include <string>
#include <string_view>

// What the three stand-ins share: error reporting, reading files, and the test hooks that
// environment variables switch on (see outside/README.md).
namespace outside {

// Exit code of a stand-in that refuses its input. Not 1: the driver counts 1 from the code
// generator and the merger as success with warnings.
constexpr int kFailureExit = 2;

// Prints "<program>: error: <message>" on stderr and returns kFailureExit.
int fail(std::string_view program, std::string_view message);

// Reads a whole regular file; on failure sets error to a message naming the file.
bool readWholeFile(const std::string &path, std::string &contents, std::string &error);

// Writes a whole file under a temporary name and renames it; error as above.
bool writeWholeFile(const std::string &path, std::string_view contents, std::string &error);

// Decodes \n \r \t \0 \\ and \xHH; false for any other escape or a short \x.
bool unescape(std::string_view text, std::string &out);

// The hooks of one stand-in, read from <PREFIX>_TEST_STDOUT, _STDERR, _SLEEP,
// _IGNORE_SIGINT and _EXIT.
struct TestHooks {
  std::string stdoutText;
  std::string stderrText;
  double sleepSeconds = 0;
  bool ignoreSigint = false;
  int exitCode = -1; // -1: the stand-in's own result
};

// Reads the hooks; a malformed value gives a message in error and false.
bool readTestHooks(std::string_view prefix, TestHooks &hooks, std::string &error);

// Prints the texts, then sleeps (a SIGINT ends the process like it ends any program, unless
// ignoreSigint). Called before the stand-in does its work.
void runTestHooks(const TestHooks &hooks);

// The final exit code: a failure wins, then the hooked code, then 0.
int finalExitCode(const TestHooks &hooks, int result);

} // namespace outside
