// The console control handler: Ctrl-C and the other termination signals.
#include "qkcc/Driver.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

int g_wakePipe[2] = {-1, -1};
constexpr unsigned kGraceSeconds = 180;

extern "C" void onConsoleControl(int) {
  g_interruptFlag = 1;
  char byte = 1;
  ssize_t ignored = ::write(g_wakePipe[1], &byte, 1);
  (void)ignored;
}

// Each event starts its own fuse; the first to run out ends the process.
void fuse() {
  char byte;
  while (true) {
    ssize_t n = ::read(g_wakePipe[0], &byte, 1);
    if (n == 1) {
      std::thread([] {
        ::sleep(kGraceSeconds);
        ::_exit(240);
      }).detach();
    } else if (n == 0) {
      return;
    }
  }
}

} // namespace

void installConsoleControlHandler() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true))
    return;
  if (::pipe2(g_wakePipe, O_CLOEXEC) != 0)
    return;
  std::thread(fuse).detach();
  struct sigaction action = {};
  action.sa_handler = onConsoleControl;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    ::sigaction(s, &action, nullptr);
}
