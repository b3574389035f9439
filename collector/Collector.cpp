/*
 * Runs one collection from start to end. Signal handlers come first, then option parsing, which
 * fills the global collectorOptions that the later steps read; after that the inputs are read into
 * one UploadDataFile, which is written out and, if asked for, dumped to stdout. An exception from
 * these steps is caught here and turned into an internal error, which ends the process.
 */
#include "Collector.h"

#include "CollectorOptions.h"
#include "ErrorMessage.h"
#include "JsonDump.h"
#include "UploadDataFile.h"

#include <google/protobuf/stubs/logging.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

namespace {

// Shift-JIS texts of the internal-error report.
const char memoryExhaustedText[] = "\x83\x81\x83\x82\x83\x8A\x8A\x6D\x95\xDB\x8E\xB8\x94\x73";
const char unexpectedErrorText[] =
    "\x91\x7A\x92\xE8\x8A\x4F\x82\xCC\x93\xE0\x95\x94\x83\x47\x83\x89\x81\x5B";

void discardLog(google::protobuf::LogLevel, const char *, int, const std::string &) {}

void installSignalHandlers() {
  for (int sig : {SIGFPE, SIGILL, SIGABRT, SIGINT, SIGSEGV}) {
    struct sigaction action = {};
    action.sa_handler = ErrorMessage::onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

} // namespace

int runCollector(int argc, char **argv) {
  try {
    // Placed ahead of parsing so that a signal during the option phase already reaches
    // ErrorMessage::onSignal.
    installSignalHandlers();
    collectorOptions.parse(argc, argv);
    // Has to follow parse(), which sets `messages`; without -v the log lines of protobuf itself
    // are swallowed as well.
    if (!collectorOptions.messages)
      google::protobuf::SetLogHandler(discardLog);

    UploadDataFile collection;
    collection.readInputs(collectorOptions);
    collection.write(collectorOptions.output);
    if (collectorOptions.dump) {
      printDumpHeader(collectorOptions.output);
      printAsJson(collection.record());
    }
  } catch (const std::bad_alloc &) {
    QK_INTERNAL_ERROR(memoryExhaustedText);
  } catch (...) {
    QK_INTERNAL_ERROR(unexpectedErrorText);
  }
  std::fflush(stdout);
  return 0;
}
