#pragma once
// Numbered messages of the assembler: the message table, the line printer, the error
// stream and the error object through which source processing and encoding report.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "MessageTable.h"

namespace LibAsm {

class MessageDB {
public:
  explicit MessageDB(MessageRow *rows);

  int find(uint32_t number) const;
  // Each returns false when a text of its class was found, true when it is missing
  // (`text` then holds "Internal error").
  bool internalText(uint32_t number, std::string &text) const;
  bool fatalText(uint32_t number, std::string &text) const;
  bool errorText(uint32_t number, std::string &text) const;
  bool warningText(uint32_t number, std::string &text) const;

  // Japanese for 932, English otherwise.
  void setLanguage(int codePage);
  int languageCode() const { return japanese_ ? 932 : 1232; }
  bool isJapanese() const { return japanese_; }

  bool setWarningEnabled(uint32_t number, bool on);
  bool setWarningRangeEnabled(uint32_t first, uint32_t last, bool on);

  // Japanese texts are printed in Shift-JIS on a code page 932 system, UTF-8 otherwise.
  void setOutputCodePage(int codePage) { outputCodePage_ = codePage; }
  std::string localText(const char *utf8Text) const;

  // The text of a message of a kind in [low, high] without copying it ("" for a disabled
  // warning); `missing` is set and "Internal error" returned when there is none. A converted
  // Japanese text lives in `scratch`.
  const char *textOfKind(uint32_t number, int32_t low, int32_t high, bool &missing,
                         std::string &scratch) const;

  size_t rowCount() const { return count_; }
  const MessageRow &row(size_t index) const { return rows_[index]; }

private:
  bool textOfKind(uint32_t number, int32_t low, int32_t high, std::string &text) const;

  MessageRow *rows_;
  size_t count_ = 0;
  bool japanese_ = false;
  int outputCodePage_ = 65001;
};

// Sink of printed lines: standard error plus an optional copy (a file or a memory buffer).
// The lines for stderr are held back until flush_error_stream(): call it before anything else
// writes to stdout or stderr.
class OutputErrorStream {
public:
  OutputErrorStream();
  void write(const std::string &text);
  void write(const char *text) { write(std::string(text ? text : "")); }
  void write(char c) { write(std::string(1, c)); }
  std::FILE *setCopy(std::FILE *copy);
  std::string *setCopyBuffer(std::string *buffer);

private:
  std::FILE *copy_ = nullptr;
  std::string *copyBuffer_ = nullptr;
};

// Writes the held stderr lines; also done at exit and by the exit signal handlers.
void flush_error_stream();

using StopCallback = void (*)();

class OutputMessage {
public:
  OutputMessage(MessageDB &db, OutputErrorStream &stream) : db_(db), stream_(stream) {}

  void setFileName(const char *name) { fileName_ = name ? name : ""; }
  void addArgument(const char *text);
  void addArgument(const std::string &text);
  void addDecimalArgument(int32_t value, int minDigits);
  void addHexArgument(int32_t value, int minDigits);

  bool warning(uint32_t number, int line);
  bool error(uint32_t number, int line);
  void fatal(uint32_t number, int line);
  void internalError(uint32_t number, int line);
  void allocationFault();

  StopCallback setInternalStop(StopCallback fn);
  StopCallback setFatalStop(StopCallback fn);

  std::string substituteArguments(const std::string &text);
  void printLine(char letter, uint32_t number, int line, const std::string &text);

  uint32_t warningCount = 0;
  uint32_t errorCount = 0;

private:
  MessageDB &db_;
  OutputErrorStream &stream_;
  StopCallback internalStop_ = nullptr;
  StopCallback fatalStop_ = nullptr;
  void appendSubstituted(const char *text);
  void startLine(char letter, uint32_t number, int line);
  void emitLine(char letter, uint32_t number, int line, const char *text);

  std::string fileName_;
  std::vector<std::string> arguments_;
  std::string line_; // the line being built, kept between messages
};

class AsExcept : public std::exception {
public:
  AsExcept(std::string message, std::string file, std::string function, int32_t line)
      : message_(std::move(message)), file_(std::move(file)), function_(std::move(function)),
        line_(line) {}
  const char *what() const noexcept override { return message_.c_str(); }
  void printDebugLocation() const;

private:
  std::string message_;
  std::string file_;
  std::string function_;
  int32_t line_;
};

// State of source processing that message reporting consults; the assembler core
// installs the functions (all null until then).
struct SourceHooks {
  bool (*skippingLines)() = nullptr;          // conditional assembly skips lines
  bool (*noWarning)() = nullptr;              // $nowarning in force
  const char *(*includeFileName)() = nullptr; // innermost include file, null when none
  int (*currentLine)() = nullptr;
};

class AsError : public AsExcept {
public:
  AsError() : AsExcept("", "", "", 0) {}

  void putMessage(uint32_t number, int line, const char *text1 = nullptr,
                  const char *text2 = nullptr);
  // 50023 takes two numbers.
  void putMessageValues(uint32_t number, int line, int32_t value1, int32_t value2);
  [[noreturn]] void putMessageAndStop(uint32_t number, const char *text, int line);
  void addPendingMessage(uint32_t number, int line);
  void addPendingMessageText(uint32_t number, const char *text, int line);
  // Prints the held messages (every encoded statement asks; few have any).
  void flushPendingMessages() {
    if (!pending_.empty())
      printPendingMessages();
  }
  [[noreturn]] void throwAllocationFault(const AsExcept &description, int line);

  uint16_t errorCount = 0;
  uint16_t savedErrorCount = 0;
  bool quiet = false;             // message-suppression switch of the lexer
  bool debugError = false;        // -Xasm_option=-debug_error
  bool printErrorMessage = false; // -Xasm_option=-print_error_message
  SourceHooks hooks;

private:
  struct Pending {
    uint32_t number;
    int line;
    std::string text;
  };
  void route(uint32_t number, int line);
  void printPendingMessages();
  std::vector<Pending> pending_;
  uint16_t newErrorsMark_ = 0;
  friend bool has_new_errors();

  // Option-stage reporting for the core: collect up to nine texts, then report the error.
  void add_option_argument(const std::string &text);
  void report_option_message(uint32_t number);
};

// The one instance of each, built over the built-in table.
MessageDB &message_db();
OutputErrorStream &error_stream();
OutputMessage &output_message();
AsError &as_error();

// Thrown to end the assembly of one input file with a status.
struct AssemblyStop {
  int status;
};

[[noreturn]] void throw_status(int status);
[[noreturn]] void abort_assembly(int status);
void reset_abort_status();
void stop_on_errors();

int current_source_line();
void put_message(uint32_t number);
void put_message_at(uint32_t number, int line);
void put_message_arg(uint32_t number, int line, const char *text);
void put_message_args(uint32_t number, int line, const char *text1, const char *text2);
void put_message_text(uint32_t number, const char *text);
// 50203 with the operator's name, 50202 when `operatorName` is null.
void put_operator_error(const char *operatorName);
bool has_new_errors();

// Option-stage reporting for the core: collect up to nine texts, then report the error.
void add_option_argument(const std::string &text);
void report_option_message(uint32_t number);

} // namespace LibAsm
