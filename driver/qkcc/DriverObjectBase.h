#pragma once
#include <atomic>

class MessageDB;
class OutputStream;
class OutputMessage;
class ShowMessage;

// The services every driver worker object reaches: the message database, the two
// console streams, the message printer and filter, and the process-wide interrupt
// flag. `Driver` derives from it; tests may fill one by hand.
struct DriverContext {
  MessageDB *messageDB = nullptr;
  OutputStream *errorStream = nullptr;
  OutputStream *outputStream = nullptr;
  OutputMessage *messagePrinter = nullptr;
  ShowMessage *messageFilter = nullptr;
  const std::atomic<int> *interruptFlag = nullptr;
};

// The process-wide interrupt flag: set by the console control handler, never cleared.
extern std::atomic<int> &g_interruptFlag;

// Base class of every worker object of the driver. Construction copies the
// services of the driver and throws an unsigned number when one is missing:
// 239 message database, 238 output stream, 237 error stream, 236 printer or filter.
class DriverObjectBase {
public:
  explicit DriverObjectBase(const DriverContext &driver);
  virtual ~DriverObjectBase();

  // Prints "C0511200:Internal error(N)." and throws DriverException 226
  // (the unsigned number 226 when this object is not valid).
  [[noreturn]] void reportInternalError(unsigned number) const;
  // Writes "^C\n" on the error stream and throws DriverException 224.
  [[noreturn]] void throwInterrupted() const;
  // The interrupt check between stages: throws when the flag is set.
  void checkInterrupted() const;
  bool interrupted() const { return interruptFlag_ && interruptFlag_->load() != 0; }

  bool valid() const { return valid_; }
  const std::atomic<int> *interruptFlag() const { return interruptFlag_; }
  MessageDB &messageDB() const { return *messageDB_; }
  OutputStream &errorStream() const { return *errorStream_; }
  OutputStream &outputStream() const { return *outputStream_; }
  OutputMessage &messagePrinter() const { return *messagePrinter_; }
  ShowMessage &messageFilter() const { return *messageFilter_; }
  DriverContext context() const;

private:
  MessageDB *messageDB_ = nullptr;
  OutputStream *errorStream_ = nullptr;
  OutputStream *outputStream_ = nullptr;
  OutputMessage *messagePrinter_ = nullptr;
  ShowMessage *messageFilter_ = nullptr;
  const std::atomic<int> *interruptFlag_ = nullptr;
  bool valid_ = false;
};

// The error-message request object: true when "-printerrormessage" was an argument.
class LogicalErrorObject : public DriverObjectBase {
public:
  LogicalErrorObject(const DriverContext &driver, bool printErrorMessage)
      : DriverObjectBase(driver), printErrorMessage(printErrorMessage) {}
  bool printErrorMessage;
};

// Set by the run once it has created its request object; null before.
extern LogicalErrorObject *g_logicalErrorObject;

// A logic error found by an internal consistency check (a source file and line
// of the checking code). Never returns: throws DriverException 226, or ends the
// process with 226 when no request object exists yet.
[[noreturn]] void reportSourceInternalError(const char *text, const char *sourceFile, int line);
