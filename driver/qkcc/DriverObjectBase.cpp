/*
 * Gives worker objects their shared services and the common ways out on an interrupt or internal
 * error. The constructor copies raw pointers from a DriverContext, and context() hands the same
 * set on to further workers. Errors go through the message printer and leave as a DriverException;
 * a bare unsigned number is thrown where those services cannot be relied on.
 */
#include "qkcc/DriverObjectBase.h"

#include "COMMON/OutputStream.h"
#include "platform/Signals.h"
#include "qkcc/DriverException.h"
#include "qkcc/MessageDB.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Bound by reference, so the platform layer and the driver read and write one and the same atomic.
std::atomic<int> &g_interruptFlag = platform::interruptFlag();
LogicalErrorObject *g_logicalErrorObject = nullptr;

DriverObjectBase::DriverObjectBase(const DriverContext &driver) {
  if (!driver.messageDB)
    throw 239u;
  if (!driver.outputStream)
    throw 238u;
  if (!driver.errorStream)
    throw 237u;
  if (!driver.messagePrinter || !driver.messageFilter)
    throw 236u;
  messageDB_ = driver.messageDB;
  errorStream_ = driver.errorStream;
  outputStream_ = driver.outputStream;
  messagePrinter_ = driver.messagePrinter;
  messageFilter_ = driver.messageFilter;
  // This pointer may be null, unlike the others; interrupted() then reports false.
  interruptFlag_ = driver.interruptFlag;
  valid_ = true;
}

DriverObjectBase::~DriverObjectBase() = default;

DriverContext DriverObjectBase::context() const {
  DriverContext c;
  c.messageDB = messageDB_;
  c.errorStream = errorStream_;
  c.outputStream = outputStream_;
  c.messagePrinter = messagePrinter_;
  c.messageFilter = messageFilter_;
  c.interruptFlag = interruptFlag_;
  return c;
}

void DriverObjectBase::reportInternalError(unsigned number) const {
  if (!valid_)
    throw 226u;
  // `number` is only shown in the message, while the exit code is 226.
  messagePrinter_->addArgument(number);
  messagePrinter_->print(Msg::InternalErrorN);
  throw DriverException(ExitCode::InternalError);
}

void DriverObjectBase::throwInterrupted() const {
  if (!valid_ || !errorStream_)
    throw 224u;
  errorStream_->flushPending();
  errorStream_->putText(L"^C\n");
  throw DriverException(ExitCode::Interrupted);
}

void DriverObjectBase::checkInterrupted() const {
  if (interrupted())
    throwInterrupted();
}

void reportSourceInternalError(const char *text, const char *sourceFile, int line) {
  LogicalErrorObject *request = g_logicalErrorObject;
  if (request && request->printErrorMessage) {
    std::string detail = std::string("Internal error : ") + text + "\n\nFILE: " + sourceFile +
                         "\nLINE: " + std::to_string(line) + "\n\n";
    request->errorStream().putBytes(detail);
  }
  // reportInternalError does not return, so the lines below run only without a request object.
  // _Exit skips destructors and stdio flushing, hence the explicit fflush.
  if (request)
    request->reportInternalError(ExitCode::InternalError);
  std::fputs("C0511200:Internal error(226).\n", stderr);
  std::fflush(stderr);
  std::_Exit(static_cast<int>(ExitCode::InternalError));
}
