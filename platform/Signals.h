#pragma once
#include <atomic>
#include <csignal>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace platform {

// Async-signal-safe handlers for a program's interrupt and fatal signals.
//
// Interrupt handlers only record the signal: interruptFlag() becomes the number of the first
// signal caught (it is never cleared), and one byte per signal is written to a non-blocking
// self-pipe whose read end interruptPipe() gives, so a watchdog thread or poll() can wait on it.
//
// Exit handlers write the held stderr lines (setHeldErrorLines) and their exit message, unlink
// the paths registered with addCleanupPath() and end the process with _exit(code); nothing
// else runs in them.

std::atomic<int> &interruptFlag();
int interruptPipe(); // -1 before installInterruptHandlers succeeded

// With keepIgnored, a signal whose disposition is "ignore" when the call is made stays ignored
// (a program started in the background keeps ignoring Ctrl-C). False when a handler could not
// be installed.
bool installInterruptHandlers(std::initializer_list<int> signals, bool keepIgnored = false);
bool installExitHandlers(std::initializer_list<int> signals, int exitCode,
                         bool keepIgnored = false);

// Crash handlers (SIGSEGV, SIGABRT, SIGBUS, SIGFPE...) write the held stderr lines, put back
// the action they replaced (the default one; an ignored signal gets the default) and let the
// signal end the process as it would have: a fault made by the program happens again on return,
// a sent signal is raised again. False when a handler could not be installed.
bool installCrashHandlers(std::initializer_list<int> signals);

// Registers a file for removal by the exit handlers; returns a slot number, or -1 when the
// fixed table is full or the path too long. Not to be called from a signal handler.
int addCleanupPath(const std::string &path);
void removeCleanupPath(int slot);

// A fixed line (at most 256 bytes) that the exit handler of `sig` writes to stderr before it
// unlinks the paths and ends the process; an empty line writes nothing.
void setExitMessage(int sig, const std::string &line);

// Lines a program holds back for stderr: the exit handlers write the first `*length` bytes of
// `data` before their own line. The holder publishes a grown length only after the bytes are in
// place, and writes the lines out itself inside an ExitSignalsBlocked scope, so that a signal
// arriving then neither cuts nor repeats them.
void setHeldErrorLines(const char *data, const std::atomic<size_t> *length);

// Writes all `length` bytes to `fd` with write(2), again after EINTR, stopping at an error;
// async-signal-safe.
void writeAll(int fd, const char *data, size_t length);

// Blocks the signals that have exit handlers for the life of the object.
class ExitSignalsBlocked {
public:
  ExitSignalsBlocked();
  ~ExitSignalsBlocked();
  ExitSignalsBlocked(const ExitSignalsBlocked &) = delete;
  ExitSignalsBlocked &operator=(const ExitSignalsBlocked &) = delete;

private:
  bool active_;
  sigset_t previous_;
};

} // namespace platform
