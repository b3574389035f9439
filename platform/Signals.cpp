/*
 * Installs interrupt, exit and crash handlers and owns the static tables they read. Ordinary code
 * fills these tables in advance with exit codes, messages, held lines and paths. The handlers then
 * use just atomics, fixed arrays and calls such as write, unlink, sigaction and _exit, because
 * allocating or locking inside a handler could deadlock. Lengths and slot states are stored with
 * release order after the bytes they cover and loaded with acquire order, so a handler sees
 * complete data.
 */
#include "platform/Signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {

void writeAll(int fd, const char *data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR)
      continue;
    // A result of 0 ends the loop too, otherwise it could spin without progress.
    if (n <= 0)
      return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "handlers need a lock-free flag");

std::atomic<int> gInterrupt{0};
int gPipe[2] = {-1, -1};

// Exit codes per signal number, read by the exit handler.
constexpr int kMaxSignal = 65;
volatile std::sig_atomic_t gExitCode[kMaxSignal];
// Line written to stderr by the exit handler of a signal before it ends the process.
constexpr size_t kExitMessageMax = 256;
char gExitMessage[kMaxSignal][kExitMessageMax];
std::atomic<size_t> gExitMessageLength[kMaxSignal];

// Held stderr lines written out by the exit handler, and the signals it handles.
std::atomic<const char *> gHeldData{nullptr};
std::atomic<const std::atomic<size_t> *> gHeldLength{nullptr};
sigset_t gExitSignals;
// Tells ExitSignalsBlocked whether gExitSignals has been initialised and is worth blocking.
bool gExitSignalsEmpty = true;

// Fixed table of paths the exit handler removes. Slot states: 0 free, 1 being filled,
// 2 ready; only ready slots are removed.
constexpr int kCleanupSlots = 64;
constexpr size_t kCleanupPathMax = 4096;
char gCleanupPath[kCleanupSlots][kCleanupPathMax];
std::atomic<int> gCleanupUsed[kCleanupSlots];

extern "C" void onInterrupt(int sig) {
  int expected = 0;
  // Succeeds only while the flag is 0, so a later signal does not replace the first.
  gInterrupt.compare_exchange_strong(expected, sig);
  if (gPipe[1] >= 0) {
    // The handler may run between a failed call and the test of its errno in the interrupted code,
    // so write must not leave its own value behind.
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(sig);
    // The pipe is non-blocking: when it is full the byte is lost instead of hanging the handler,
    // and the flag still holds the first signal.
    ssize_t ignored = ::write(gPipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
  }
}

extern "C" void onExitSignal(int sig) {
  const char *held = gHeldData.load(std::memory_order_acquire);
  const std::atomic<size_t> *heldLength = gHeldLength.load(std::memory_order_acquire);
  // Both pointers are needed; setHeldErrorLines keeps the length null while it swaps them, and
  // then nothing is written.
  if (held && heldLength)
    writeAll(2, held, heldLength->load(std::memory_order_acquire));
  if (sig > 0 && sig < kMaxSignal) {
    size_t length = gExitMessageLength[sig].load(std::memory_order_acquire);
    if (length > 0) {
      ssize_t ignored = ::write(2, gExitMessage[sig], length);
      (void)ignored;
    }
  }
  for (int i = 0; i < kCleanupSlots; ++i)
    if (gCleanupUsed[i].load(std::memory_order_acquire) == 2)
      ::unlink(gCleanupPath[i]);
  // _exit skips atexit functions, static destructors and stdio flushing, none of which may run in
  // a signal handler.
  _exit(sig > 0 && sig < kMaxSignal ? gExitCode[sig] : 1);
}

// The actions the crash handlers replaced.
struct sigaction gCrashPrevious[kMaxSignal];

extern "C" void onCrashSignal(int sig, siginfo_t *info, void *) {
  const char *held = gHeldData.load(std::memory_order_acquire);
  const std::atomic<size_t> *heldLength = gHeldLength.load(std::memory_order_acquire);
  if (held && heldLength)
    writeAll(2, held, heldLength->load(std::memory_order_acquire));
  struct sigaction previous;
  if (sig > 0 && sig < kMaxSignal) {
    previous = gCrashPrevious[sig];
  } else {
    std::memset(&previous, 0, sizeof previous);
    previous.sa_handler = SIG_DFL;
  }
  // sa_handler is meaningful only without SA_SIGINFO, so that flag is tested first.
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
    previous.sa_handler = SIG_DFL;
  // Must come before the return or the raise, or the repeated signal would enter this handler
  // again. A raised signal stays pending while the handler runs and is delivered when it returns.
  sigaction(sig, &previous, nullptr);
  // A fault of the program's own comes again when the handler returns; a sent signal does not.
  if (!info || info->si_code <= 0)
    raise(sig);
}

// The exit handler runs on its own stack, so a stack overflow still ends with the exit
// code and the cleanup instead of a second fault.
alignas(16) char gAltStack[64 * 1024];

// Installs the stack for the calling thread only; handlers use it when installed with SA_ONSTACK.
bool useAlternateStack() {
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = gAltStack;
  stack.ss_size = sizeof gAltStack;
  return sigaltstack(&stack, nullptr) == 0;
}

bool isIgnored(int sig) {
  struct sigaction old;
  return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

bool install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets interrupted calls such as read resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART | flags;
  return sigaction(sig, &action, nullptr) == 0;
}

} // namespace

std::atomic<int> &interruptFlag() {
  return gInterrupt;
}

int interruptPipe() {
  return gPipe[0];
}

bool installInterruptHandlers(std::initializer_list<int> signals, bool keepIgnored) {
  // The pipe is made once, before any handler is installed, and later calls reuse it. When it
  // cannot be made, no handler is installed.
  if (gPipe[0] < 0 && pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gPipe[0] = gPipe[1] = -1;
    return false;
  }
  bool ok = true;
  for (int sig : signals) {
    if (keepIgnored && isIgnored(sig))
      continue;
    // install stands left of &&, so the remaining signals are still handled after one has failed.
    ok = install(sig, onInterrupt) && ok;
  }
  return ok;
}

bool installExitHandlers(std::initializer_list<int> signals, int exitCode, bool keepIgnored) {
  bool ok = useAlternateStack();
  for (int sig : signals) {
    // The number indexes fixed tables, so it is checked before anything is stored.
    if (sig <= 0 || sig >= kMaxSignal) {
      ok = false;
      continue;
    }
    if (keepIgnored && isIgnored(sig))
      continue;
    // Stored before the handler is installed, since the signal may arrive right after.
    gExitCode[sig] = exitCode;
    if (gExitSignalsEmpty) {
      sigemptyset(&gExitSignals);
      gExitSignalsEmpty = false;
    }
    sigaddset(&gExitSignals, sig);
    ok = install(sig, onExitSignal, SA_ONSTACK) && ok;
  }
  return ok;
}

bool installCrashHandlers(std::initializer_list<int> signals) {
  bool ok = useAlternateStack();
  for (int sig : signals) {
    if (sig <= 0 || sig >= kMaxSignal) {
      ok = false;
      continue;
    }
    struct sigaction current;
    // Recording onCrashSignal as its own predecessor would make the handler restore itself, and a
    // fault would then repeat without end.
    if (sigaction(sig, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) &&
        current.sa_sigaction == onCrashSignal)
      continue; // installed already: the action it replaced stays the one to put back
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ok = sigaction(sig, &action, &gCrashPrevious[sig]) == 0 && ok;
  }
  return ok;
}

int addCleanupPath(const std::string &path) {
  // The buffer also holds the terminator, so the longest accepted path has 4095 bytes.
  if (path.empty() || path.size() >= kCleanupPathMax)
    return -1;
  for (int i = 0; i < kCleanupSlots; ++i) {
    // Set anew on each turn, because a failed exchange overwrites it with the slot's state. Moving
    // 0 to 1 claims the slot, so two threads cannot fill the same one.
    int expected = 0;
    if (!gCleanupUsed[i].compare_exchange_strong(expected, 1))
      continue;
    std::memcpy(gCleanupPath[i], path.c_str(), path.size() + 1);
    // Only now does the exit handler consider the slot; a signal during the copy finds state 1 and
    // skips the half-written path.
    gCleanupUsed[i].store(2, std::memory_order_release);
    return i;
  }
  return -1;
}

void setExitMessage(int sig, const std::string &line) {
  if (sig <= 0 || sig >= kMaxSignal)
    return;
  // With the length at zero, a signal during the copy writes no message instead of a mix of old
  // and new text.
  gExitMessageLength[sig].store(0, std::memory_order_release);
  // A 300-byte line is cut to 256. No terminator is stored, as the handler goes by the length.
  size_t length = std::min(line.size(), kExitMessageMax);
  std::memcpy(gExitMessage[sig], line.data(), length);
  gExitMessageLength[sig].store(length, std::memory_order_release);
}

void setHeldErrorLines(const char *data, const std::atomic<size_t> *length) {
  // Cleared first so that a handler cannot pair the new data with the old length.
  gHeldLength.store(nullptr, std::memory_order_release);
  gHeldData.store(data, std::memory_order_release);
  gHeldLength.store(length, std::memory_order_release);
}

// Whether to block is decided once, so the destructor restores a mask only if one was saved. The
// mask belongs to the calling thread.
ExitSignalsBlocked::ExitSignalsBlocked() : active_(!gExitSignalsEmpty) {
  if (active_)
    pthread_sigmask(SIG_BLOCK, &gExitSignals, &previous_);
}

// Puts the saved mask back instead of unblocking, so an inner scope does not release signals an
// outer one still holds.
ExitSignalsBlocked::~ExitSignalsBlocked() {
  if (active_)
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

// Frees the slot and leaves the file alone. The -1 of a failed addCleanupPath may be passed and
// does nothing.
void removeCleanupPath(int slot) {
  if (slot >= 0 && slot < kCleanupSlots)
    gCleanupUsed[slot].store(0, std::memory_order_release);
}

} // namespace platform
