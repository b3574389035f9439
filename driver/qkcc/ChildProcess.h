#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Runs one child program and forwards its console output while waiting.
struct ChildRun {
  std::string program;                // path of the program
  std::vector<std::string> arguments; // argv[1..]
  std::string folder;                 // working folder of the child
  // Receive the child's output as it arrives, each chunk (at most 2048 bytes) with
  // its NUL bytes and every CR directly before an LF dropped.
  std::function<void(const std::string &)> onStdout;
  std::function<void(const std::string &)> onStderr;
  const std::atomic<int> *interruptFlag = nullptr;
};

// Starts the child in its own process group with stdin inherited, and waits.
// When the interrupt flag is seen, SIGINT goes to the child's group; a child that
// has not ended after about 30 s is killed, and the waiting ends 30 s later.
// Returns the exit code (128 + signal for a killed child), or -errno when the
// child could not be started.
int runChildProcess(const ChildRun &run);

// Drops NUL bytes and every CR directly followed by LF within one chunk.
std::string compactChunk(const char *data, size_t size);
