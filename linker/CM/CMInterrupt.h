// The user-interrupt flag: SIGINT, SIGTERM and SIGHUP set it to 1, every long loop polls it.
// A further signal while the run is already stopping (or stuck where nothing polls)
// removes the registered temporary files and folders and ends the process at once.
#pragma once

#include <atomic>
#include <csignal>
#include <string>

extern volatile std::sig_atomic_t interruptFlag;
// Set with the flag; waits on a child watch it.
extern std::atomic<int> interruptSeen;

// Installs the handlers; SIGHUP stays ignored when it was ignored at the start (nohup).
void installInterruptHandler();
// Sets the flag to 2, puts 3410 "Interrupt by user", flushes and ends with 1.
void reportInterrupt();
// When the flag is 1: reportInterrupt(). Inline: loops over every symbol poll it.
inline void checkInterrupt() {
  if (interruptFlag == 1)
    reportInterrupt();
}

// Paths that the handlers' immediate exit removes: files are unlinked, then folders
// removed, newest first. Returns a handle for cmForgetCleanupPath (-1 for an empty path).
int cmAddCleanupPath(const std::string &path, bool folder = false);
void cmForgetCleanupPath(int handle);
// Removes every registered path now (the immediate exit's cleanup, for tests).
void cmCleanupRegisteredPaths();

// Holds the interrupt signals for its lifetime: a step that must not be cut in two (the
// renames that put a link's outputs in place) runs whole, and a signal that came during
// it is handled when the hold ends.
class CMSignalHold {
public:
  CMSignalHold();
  ~CMSignalHold();
  CMSignalHold(const CMSignalHold &) = delete;
  CMSignalHold &operator=(const CMSignalHold &) = delete;

private:
  sigset_t sh_saved;
};
