#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One program to run. The argument vector goes to the child as it is (no re-parsing of a
// command-line text); arguments[0] is the child's own name.
struct ChildRequest {
  std::string program;                // path of the executable; no PATH search
  std::vector<std::string> arguments; // argv, arguments[0] included
  std::string folder;                 // working folder of the child; empty: ours
  bool captureOutput = true;          // false: the child writes to our stdout/stderr directly
};

// What happens once the caller's interrupt flag becomes non-zero while the child runs.
// The wait runs in slices; at the first wake-up after the flag is set, SIGINT goes to the
// child's process group and the countdown starts at countdownAfterSignal (countdownWhenSignalFails
// when that kill failed). At every slice boundary: a countdown equal to killAt sends SIGKILL to
// the group and becomes killAt - 1; a countdown of 1 ends the wait; any other is decremented.
// The defaults give a signalled child about 30 s, then wait about 30 s more after the kill.
struct InterruptPolicy {
  const std::atomic<int> *flag = nullptr;
  int countdownAfterSignal = 121;
  int countdownWhenSignalFails = 61;
  int killAt = 60;
  std::chrono::milliseconds slice{500};
};

struct ChildResult {
  bool started = false; // false: startError holds the errno of the failed start
  int startError = 0;
  // The child's exit status, 128 + signal when a signal ended it, startError when it did not
  // start, 255 when the countdown ended the wait before the child could be reaped.
  int exitCode = 0;
  int signal = 0;           // signal that ended the child, 0 otherwise
  bool interrupted = false; // the interrupt flag was seen while the child ran
  bool killed = false;      // the countdown sent SIGKILL
  bool abandoned = false;   // the wait ended without reaping the child
};

// Receives the child's output as it arrives, in chunks of at most 2048 bytes, in order per
// stream; called on the thread that runs the child.
using OutputSink = std::function<void(const char *data, std::size_t size)>;

constexpr std::size_t kChildChunkSize = 2048;

// Starts the program in a process group of its own (stdin inherited, environment ours, signal
// dispositions and mask reset to the defaults, SIGTERM when the calling thread or process
// ends, so no child outlives us) and waits for it, draining its stdout and stderr
// with poll() on the calling thread and following the interrupt policy.
ChildResult runChild(const ChildRequest &request, const OutputSink &onStdout,
                     const OutputSink &onStderr, const InterruptPolicy &policy = {});

} // namespace platform
