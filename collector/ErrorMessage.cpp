/*
 * Builds the numbered messages from a table and ends the process with the exit code of the row, or
 * with 0 while messages are off. internalError() prints its details and then leaves through
 * printMessageAndExit(), so both follow the same exit rule. The signal path stands apart: it uses
 * only the static flags and the path buffer, which setMessagesEnabled() and setPendingOutput()
 * must have filled beforehand.
 */
#include "ErrorMessage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <unistd.h>

namespace ErrorMessage {
namespace {

// Of this type because the signal handler reads it while normal code may be setting it.
volatile sig_atomic_t messagesOn = 0;

// Filled outside the handler, read inside it.
char pendingOutput[4096];
volatile sig_atomic_t pendingOutputSet = 0;

struct MessageRow {
  int number;
  const char *before;
  const char *after; // nullptr: the argument is not used
  int exitCode;
};

const MessageRow messageTable[] = {
    {OptionRequired, "option '", "' is required.", 3},
    {OutputFailed, "output to '", "' failed.", 3},
    {OutputIsFolder, "specified parameter '", "' is an existing folder.", 3},
    {FileNotFound, "specified file '", "' is not found.", 3},
    {MissingParameter, "missing parameter after '", "'.", 3},
    {UnrecognizedOption, "unrecognized option '", "'.", 3},
    {InternalError, "Internal error.", nullptr, 6},
};

const MessageRow *findMessage(int number) {
  for (const MessageRow &row : messageTable)
    if (row.number == number)
      return &row;
  return nullptr;
}

const char *baseName(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

} // namespace

void setMessagesEnabled(bool enabled) {
  messagesOn = enabled ? 1 : 0;
}
bool messagesEnabled() {
  return messagesOn != 0;
}

std::string formatMessage(int number, const std::string &arg) {
  const MessageRow *row = findMessage(number);
  if (!row)
    return std::string();
  std::string text = row->before;
  if (row->after)
    text += arg + row->after;
  // FileNotFound with "a.txt" has exit code 3, which gives "F", then "05" and the number:
  // "F0595996:specified file 'a.txt' is not found."
  return std::string(severityLetter(row->exitCode)) + "05" + std::to_string(number) + ":" + text;
}

void printMessageAndExit(int number, const std::string &arg) {
  const MessageRow *row = findMessage(number);
  // internalError() calls this function again with InternalError. That number must stay in the
  // table, or the two would call each other without end.
  if (!row)
    QK_INTERNAL_ERROR("Illegal error type.");
  if (messagesEnabled()) {
    // Flushed first so that normal output already produced appears ahead of the message when both
    // streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", formatMessage(number, arg).c_str());
    std::fflush(stderr);
    std::exit(row->exitCode);
  }
  std::exit(0);
}

const char *severityLetter(int exitCode) {
  if (exitCode == 3)
    return "F";
  if (exitCode == 6)
    return "C";
  QK_INTERNAL_ERROR("Illegal error type.");
}

void internalError(const std::string &message, const char *sourceFile, int line) {
  if (messagesEnabled()) {
    std::fflush(stdout);
    std::string report = "Internal error : ";
    if (!message.empty())
      report += message;
    report += "\n\nFILE: ";
    report += baseName(sourceFile);
    report += "\nLINE: " + std::to_string(line) + "\n\n";
    std::fputs(report.c_str(), stderr);
  }
  printMessageAndExit(InternalError, std::string());
}

void setPendingOutput(const std::string &path) {
  // The flag goes down before the buffer changes and up after the copy, so that the handler does
  // not act on a half-copied path. An empty path, or one of 4096 bytes or more, leaves it down:
  // 4095 bytes plus the terminating zero is the most that fits.
  pendingOutputSet = 0;
  if (path.empty() || path.size() >= sizeof pendingOutput)
    return;
  std::memcpy(pendingOutput, path.c_str(), path.size() + 1);
  pendingOutputSet = 1;
}

void onSignal(int) {
  // Async-signal-safe work only.
  if (pendingOutputSet)
    unlink(pendingOutput);
  if (messagesOn) {
    static const char line[] = "C0595999:Internal error.\n";
    // The length leaves out the terminating zero of the array.
    ssize_t ignored = write(STDERR_FILENO, line, sizeof line - 1);
    (void)ignored;
    _exit(6);
  }
  _exit(0);
}

} // namespace ErrorMessage
