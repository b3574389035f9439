/*
 * Reports the converter's errors and warnings through the front end's message functions and
 * prepares the process for fatal signals and failed allocations. The error and warning methods
 * record their outcome in one file-level status before they call out, because the fatal ones do
 * not come back. setUp belongs before a conversion and tearDown after it; they switch the shared
 * allocation flag on and off, and the fatal reports also switch it off.
 */
#include "bitcodeconv/ConvertCommonFunc.h"

#include <csignal>
#include <cstdlib>
#include <new>
#include <string>

#include "error.h"
#include "fe_options.h"
#include "lib/Support/ErrorHandling.h"
#include "platform/Signals.h"

namespace llvm {

namespace {

int converterStatus = 0;
bool allocationModeOn = false;

// Reports by sequence number know no column, so it is left at 0.
a_source_position positionOf(uint32_t seq) {
  a_source_position position{};
  position.seq = seq;
  position.column = 0;
  return position;
}

// The line the fatal-signal handler writes: the handler itself only writes it and exits
// (no formatting or allocation inside a signal handler).
std::string signalLine(const char *name) {
  // The text is fixed when setUp runs; a later change of backend_verbose does not alter what a
  // signal prints.
  if (!backend_verbose)
    return "C0520000:Internal Error.\n";
  return std::string("C0520000:assertion failed: ") + name +
         " (bitcodeconv/ConvertCommonFunc)\n";
}

} // namespace

int ConvertCommonFunc::status() {
  return converterStatus;
}

void ConvertCommonFunc::setUp() {
  // The four fatal signals end the run as an internal error of the converter (exit 3).
  platform::setExitMessage(SIGFPE, signalLine("SIGFPE"));
  platform::setExitMessage(SIGILL, signalLine("SIGILL"));
  platform::setExitMessage(SIGSEGV, signalLine("SIGSEGV"));
  platform::setExitMessage(SIGABRT, signalLine("SIGABRT"));
  platform::installExitHandlers({SIGFPE, SIGILL, SIGSEGV, SIGABRT}, 3);
  // setUp may run again, and std::atexit would then add the handler a second time, so it is
  // registered on the first call only.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] {
      // Statuses 3 and 4 need no action here, since those reports have already cleared the flag.
      if (converterStatus == 0 || converterStatus == 2)
        allocationModeOn = false;
    });
  }
  std::set_new_handler(&ConvertCommonFunc::onOutOfMemory);
  allocationModeOn = true;
  enableMessageNumberMapping();
}

void ConvertCommonFunc::tearDown() {
  allocationModeOn = false;
  // Without a handler, operator new goes back to throwing std::bad_alloc.
  std::set_new_handler(nullptr);
}

void ConvertCommonFunc::internalError(const char *file, int line, const char *message) {
  allocationModeOn = false;
  converterStatus = 4;
  if (!backend_verbose)
    internal_error("Internal Error.");
  // "assertion failed: <message> (<file>, line <n>)"
  assertion_failed(file, line, message, nullptr);
}

void ConvertCommonFunc::catastrophicError(int number, uint32_t seq, const char *text1,
                                          const char *text2) {
  allocationModeOn = false;
  converterStatus = 3;
  a_source_position position = positionOf(seq);
  if (text2 == nullptr)
    catastrophic_error_at_pos_with_str(number, &position, text1);
  catastrophic_error_at_pos_with_strs(number, text1, text2, &position);
}

void ConvertCommonFunc::catastrophicErrorAt(int number, const a_source_position &position,
                                            const char *text) {
  allocationModeOn = false;
  converterStatus = 3;
  a_source_position copy = position;
  if (text == nullptr)
    catastrophic_error_at_pos(number, &copy);
  catastrophic_error_at_pos_with_str(number, &copy, text);
}

void ConvertCommonFunc::warning(int number, uint32_t seq, const char *text1, const char *text2) {
  // The conversion goes on after a warning; a later error replaces the 2 by 3 or 4.
  converterStatus = 2;
  a_source_position position = positionOf(seq);
  warning_at_pos_with_strs(number, text1, text2, &position);
}

void ConvertCommonFunc::warning(int number, uint32_t seq, const char *text) {
  converterStatus = 2;
  a_source_position position = positionOf(seq);
  warning_at_pos_with_str(number, &position, text);
}

void ConvertCommonFunc::onSignal(int signal_number) {
  switch (signal_number) {
  case SIGFPE:
    internalError(__FILE__, __LINE__, "SIGFPE");
  case SIGILL:
    internalError(__FILE__, __LINE__, "SIGILL");
  case SIGSEGV:
    internalError(__FILE__, __LINE__, "SIGSEGV");
  case SIGABRT:
    internalError(__FILE__, __LINE__, "SIGABRT");
  default:
    internalError(__FILE__, __LINE__, "予期しないsignal番号");
  }
}

void ConvertCommonFunc::onOutOfMemory() {
  // operator new calls its handler again whenever it returns, so this call has to end the run.
  catastrophic_error_no_pos(4);
}

} // namespace llvm
