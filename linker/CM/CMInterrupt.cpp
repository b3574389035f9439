#include "CM/CMInterrupt.h"

#include "CM/CMMessage.h"

volatile std::sig_atomic_t interruptFlag = 0;
std::atomic<int> interruptSeen{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

static void onInterrupt(int) {
  interruptFlag = 1;
  interruptSeen = 1;
}

void installInterruptHandler() {
  struct sigaction sa = {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
}

void checkInterrupt() {
  if (interruptFlag != 1)
    return;
  interruptFlag = 2;
  CMMessage::putMessage(3410); // fatal: flushes and ends the program
}
