#include "CM/CMInterrupt.h"

#include "CM/CMMessage.h"

#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <vector>

volatile std::sig_atomic_t interruptFlag = 0;
std::atomic<int> interruptSeen{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

namespace {

const int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The registry the handler reads. It is changed only with the signals blocked, so the
// handler never sees it half updated; removed entries keep their slot (path null).
struct CleanupEntry {
  char *path;
  bool folder;
};
// Never destroyed: files of other static objects are forgotten during the exit.
std::vector<CleanupEntry> &cleanupEntries() {
  static auto *entries = new std::vector<CleanupEntry>;
  return *entries;
}
CleanupEntry *volatile g_entries = nullptr;
volatile size_t g_entryCount = 0;

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : handledSignals)
    sigaddset(&set, sig);
  return set;
}

void publish() {
  std::vector<CleanupEntry> &entries = cleanupEntries();
  g_entries = entries.data();
  g_entryCount = entries.size();
}

// Async-signal-safe: unlink and rmdir only.
void removeRegistered() {
  CleanupEntry *entries = g_entries;
  size_t count = g_entryCount;
  for (size_t i = count; i-- > 0;)
    if (entries[i].path && !entries[i].folder)
      ::unlink(entries[i].path);
  for (size_t i = count; i-- > 0;)
    if (entries[i].path && entries[i].folder)
      ::rmdir(entries[i].path);
}

void onLinkInterrupt(int) {
  if (interruptFlag == 0) {
    interruptFlag = 1;
    interruptSeen = 1;
    return;
  }
  removeRegistered();
  static const char text[] = "\nF0563410:Interrupt by user\nAbort\n";
  ssize_t ignored = ::write(STDERR_FILENO, text, sizeof text - 1);
  (void)ignored;
  _exit(1);
}

} // namespace

void installInterruptHandler() {
  for (int sig : handledSignals) {
    struct sigaction old = {};
    // A run under nohup keeps ignoring the hangup.
    if (sig == SIGHUP && sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    struct sigaction sa = {};
    sa.sa_handler = onLinkInterrupt;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a wait on a pipe (a subcommand file, an output) ends at the signal.
    sa.sa_flags = 0;
    sigaction(sig, &sa, nullptr);
  }
}

void reportInterrupt() {
  interruptFlag = 2;
  CMMessage::putMessage(3410); // fatal: flushes and ends the program
}

int cmAddCleanupPath(const std::string &path, bool folder) {
  if (path.empty())
    return -1;
  char *copy = new char[path.size() + 1];
  std::memcpy(copy, path.c_str(), path.size() + 1);
  CMSignalHold hold;
  std::vector<CleanupEntry> &entries = cleanupEntries();
  // Reuse the last slot when it was freed, so the table does not grow with every file.
  while (!entries.empty() && !entries.back().path)
    entries.pop_back();
  entries.push_back({copy, folder});
  publish();
  return static_cast<int>(entries.size() - 1);
}

void cmForgetCleanupPath(int handle) {
  CMSignalHold hold;
  std::vector<CleanupEntry> &entries = cleanupEntries();
  if (handle < 0 || size_t(handle) >= entries.size() || !entries[handle].path)
    return;
  delete[] entries[handle].path;
  entries[handle].path = nullptr;
  while (!entries.empty() && !entries.back().path)
    entries.pop_back();
  publish();
}

void cmCleanupRegisteredPaths() {
  CMSignalHold hold;
  removeRegistered();
}

CMSignalHold::CMSignalHold() {
  sigset_t set = handledSet();
  pthread_sigmask(SIG_BLOCK, &set, &sh_saved);
}

CMSignalHold::~CMSignalHold() {
  pthread_sigmask(SIG_SETMASK, &sh_saved, nullptr);
}
