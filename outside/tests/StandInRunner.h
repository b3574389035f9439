/*
 * Lets a test start a built program as a child process and gives it scratch files to work on.
 * runProgram blocks until platform::runChild returns, then copies the outcome into a ProgramRun.
 * Paths made with a ScratchFolder hold until its destructor removes the folder.
 */
#pragma once
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Runs a built program from build/bin with extra environment variables and collects what a
// user sees.
struct ProgramRun {
  int exitCode = -1;
  int signal = 0;
  bool killed = false;
  std::string out, err;
};

inline std::string binFolder() {
  if (const char *bin = std::getenv("QK_BIN"))
    return bin;
  return QK_BIN_DIR;
}

inline ProgramRun runProgram(const std::string &name, const std::vector<std::string> &args,
                             const std::map<std::string, std::string> &env = {},
                             platform::InterruptPolicy policy = {},
                             std::atomic<int> *interruptOnOutput = nullptr) {
  // With interruptOnOutput, the first stdout text sets that flag, as a user pressing Ctrl-C
  // once the program has started would.
  if (interruptOnOutput)
    policy.flag = interruptOnOutput;
  // The variables go into the test process itself because runChild passes its own environment on
  // to the child; they are unset again after the run.
  for (const auto &[k, v] : env)
    setenv(k.c_str(), v.c_str(), 1);
  platform::ChildRequest request{binFolder() + "/" + name, {name}, "", true};
  request.arguments.insert(request.arguments.end(), args.begin(), args.end());
  ProgramRun run;
  auto result = platform::runChild(
      request,
      [&](const char *d, size_t n) {
        // runChild drains the pipes before it looks at the flag, so a child still running then
        // gets SIGINT in the same pass of the loop.
        run.out.append(d, n);
        if (interruptOnOutput)
          *interruptOnOutput = SIGINT;
      },
      [&](const char *d, size_t n) { run.err.append(d, n); }, policy);
  for (const auto &kv : env)
    unsetenv(kv.first.c_str());
  // A failed start puts the errno into exitCode, and ENOENT is 2 on Linux, the same code that
  // tests of refused input expect. Without this check a missing binary could pass for such a
  // refusal.
  EXPECT_TRUE(result.started) << name << ": " << result.startError;
  run.exitCode = result.exitCode;
  run.signal = result.signal;
  run.killed = result.killed;
  return run;
}

// A file that cannot be opened yields an empty string, the same result as an empty file.
inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string &path, const std::string &content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A fresh folder per test, removed afterwards.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = "/tmp/qkoutside_test_XXXXXX";
    // mkdtemp replaces the X characters in place, hence the writable string. If it fails, path_
    // stays empty and the destructor runs no rm.
    if (char *made = mkdtemp(pattern.data()))
      path_ = made;
  }
  ~ScratchFolder() {
    if (!path_.empty())
      std::system(("rm -rf '" + path_ + "'").c_str());
  }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }
  const std::string &path() const { return path_; }

private:
  std::string path_;
};
