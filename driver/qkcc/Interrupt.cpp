// The console control handler: Ctrl-C and the other termination signals.
#include "qkcc/Driver.h"

#include "platform/Signals.h"

#include <atomic>
#include <csignal>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Each event starts its own fuse; the first to run out ends the process with 240.
void fuse(int pipe, unsigned graceSeconds) {
  while (true) {
    pollfd fd{pipe, POLLIN, 0};
    if (::poll(&fd, 1, -1) < 0)
      continue;
    char byte;
    while (::read(pipe, &byte, 1) == 1) {
      std::thread([graceSeconds] {
        ::sleep(graceSeconds);
        ::_exit(240);
      }).detach();
    }
  }
}

} // namespace

void installConsoleControlHandler(unsigned graceSeconds) {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true))
    return;
  // A closed console pipe must not end the run before its work files are removed.
  std::signal(SIGPIPE, SIG_IGN);
  if (!platform::installInterruptHandlers({SIGINT, SIGTERM, SIGHUP, SIGQUIT}))
    return;
  int pipe = platform::interruptPipe();
  if (pipe >= 0)
    std::thread(fuse, pipe, graceSeconds).detach();
}
