// The user-interrupt flag: SIGINT sets it to 1, every long loop polls it.
#pragma once

#include <atomic>
#include <csignal>

extern volatile std::sig_atomic_t interruptFlag;
// Set with the flag; waits on a child watch it.
extern std::atomic<int> interruptSeen;

// Installs the SIGINT handler that sets the flag.
void installInterruptHandler();
// When the flag is 1: sets it to 2, puts 3410 "Interrupt by user", flushes and ends with 1.
void checkInterrupt();
