#pragma once
// The collector's numbered messages, internal-error report and signal handler.
// Messages are printed only with "-v"; without it every failure ends with exit code 0.
#include <string>

namespace ErrorMessage {

enum : int {
  OptionRequired = 95993,
  OutputFailed = 95994,
  OutputIsFolder = 95995,
  FileNotFound = 95996,
  MissingParameter = 95997,
  UnrecognizedOption = 95998,
  InternalError = 95999,
};

// Switches the printing of messages on ("-v").
void setMessagesEnabled(bool enabled);
bool messagesEnabled();

// The message line without its line end, e.g. "F0595993:option 'output' is required.";
// empty for a number outside the collector's range.
std::string formatMessage(int number, const std::string &arg);

[[noreturn]] void printMessageAndExit(int number, const std::string &arg);
// "F" for exit code 3, "C" for 6; any other code is an internal error.
const char *severityLetter(int exitCode);
[[noreturn]] void internalError(const std::string &message, const char *sourceFile, int line);
[[noreturn]] void onSignal(int signalNumber);

// A file that the signal handler removes before the program ends (the collection
// file while it is written under its temporary name); empty text clears it.
void setPendingOutput(const std::string &path);

} // namespace ErrorMessage

#define QK_INTERNAL_ERROR(text) ErrorMessage::internalError((text), __FILE__, __LINE__)
