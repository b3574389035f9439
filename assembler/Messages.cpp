/*
 * Turns message numbers into printed lines, counts them and stops the assembly when a message is
 * severe enough. The free put functions hand a number to AsError, which drops it while messages
 * are suppressed, adds the arguments its text takes and picks the severity from the number's
 * range. OutputMessage then fetches the text from MessageDB, fills in the arguments and gives the
 * finished line to OutputErrorStream, which holds it for stderr. Arguments are shared state: they
 * are added before the message and used up by it. Stopping works by throwing, so code after a
 * fatal message does not run.
 */
#include "Messages.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "CodePage.h"
#include "PassControl.h"
#include "platform/Signals.h"

namespace LibAsm {

namespace {
const uint32_t kEndRow = 0xFFFFFFFFu;
const size_t kMaxRows = 100000;
const uint32_t kMissingTextInternal = 50705;
} // namespace

// ---- MessageDB ----

MessageDB::MessageDB(MessageRow *rows) : rows_(rows) {
  size_t n = 0;
  while (n < kMaxRows && rows_[n].number != kEndRow)
    ++n;
  // Without an end row among the first 100000 rows the table counts as empty, and each lookup then
  // reports a missing text.
  count_ = n < kMaxRows ? n : 0;
}

int MessageDB::find(uint32_t number) const {
  if (count_ < 2)
    return -1;
  // The wanted row, if there is one, stays within low up to but not including high. This relies on
  // the rows being sorted by number; one out of order can be missed.
  size_t low = 0, high = count_;
  while (low < high) {
    size_t mid = (low + high) / 2;
    if (rows_[mid].number == number)
      return static_cast<int>(mid);
    if (rows_[mid].number < number)
      low = mid + 1;
    else
      high = mid;
  }
  return -1;
}

std::string MessageDB::localText(const char *utf8Text) const {
  std::string text = utf8Text ? utf8Text : "";
  if (outputCodePage_ == 65001)
    return text;
  std::string converted;
  // A text that cannot be converted is returned as UTF-8, so a message is still printed.
  if (convert_code_page(text, 65001, outputCodePage_, converted))
    return converted;
  return text;
}

// Three results are kept apart: the text, an empty string for a warning that is switched off, and
// "Internal error" with missing set when no row has this number and a kind from low to high. The
// pointer may lead into scratch, so scratch has to outlive its use.
const char *MessageDB::textOfKind(uint32_t number, int32_t low, int32_t high, bool &missing,
                                  std::string &scratch) const {
  missing = false;
  int index = find(number);
  if (index >= 0) {
    const MessageRow &row = rows_[index];
    if (row.kind >= low && row.kind <= high) {
      if (row.kind < KindError && !row.enabled)
        return "";
      if (!japanese_)
        return row.english ? row.english : "";
      if (outputCodePage_ == 65001 || !row.japanese)
        return row.japanese ? row.japanese : "";
      scratch = localText(row.japanese);
      return scratch.c_str();
    }
  }
  missing = true;
  return "Internal error";
}

// Returns true when the text is missing, not when it was found; the four functions below pass that
// sense on.
bool MessageDB::textOfKind(uint32_t number, int32_t low, int32_t high, std::string &text) const {
  bool missing;
  std::string scratch;
  const char *found = textOfKind(number, low, high, missing, scratch);
  text = found;
  return missing;
}

bool MessageDB::internalText(uint32_t n, std::string &t) const {
  return textOfKind(n, KindInternal, KindInternal, t);
}
bool MessageDB::fatalText(uint32_t n, std::string &t) const {
  return textOfKind(n, KindFatal, KindFatal, t);
}
bool MessageDB::errorText(uint32_t n, std::string &t) const {
  return textOfKind(n, KindError, KindError, t);
}
bool MessageDB::warningText(uint32_t n, std::string &t) const {
  return textOfKind(n, KindWarningLow, KindWarning, t);
}

void MessageDB::setLanguage(int codePage) {
  // Only 932 selects Japanese. The encoding of the output is a separate setting, outputCodePage_,
  // so Japanese can also be printed as UTF-8.
  japanese_ = codePage == 932;
}

bool MessageDB::setWarningEnabled(uint32_t number, bool on) {
  int index = find(number);
  // Errors and worse cannot be switched; false tells the caller that the number is unknown or not
  // a warning.
  if (index < 0 || rows_[index].kind >= KindError)
    return false;
  rows_[index].enabled = on ? 1 : 0;
  return true;
}

// Both ends are included. Errors inside the range are passed over, and the result is true if at
// least one warning lay in it.
bool MessageDB::setWarningRangeEnabled(uint32_t first, uint32_t last, bool on) {
  if (count_ < 2 || first > last)
    return false;
  bool any = false;
  for (size_t i = 0; i < count_; ++i) {
    MessageRow &row = rows_[i];
    if (row.number < first || row.number > last)
      continue;
    if (row.kind >= KindError)
      continue;
    row.enabled = on ? 1 : 0;
    any = true;
  }
  return any;
}

// ---- OutputErrorStream ----

namespace {
// Lines for stderr are held here and written in one call when the space runs out, before
// anything else is written to stdout or stderr, at exit, and by the exit signal handlers.
char g_held[8192];
// Stored with release order after the bytes are copied, so a signal handler that reads the length
// finds that many finished bytes in g_held.
std::atomic<size_t> g_heldLength{0};

void flush_at_exit() {
  flush_error_stream();
}
} // namespace

OutputErrorStream::OutputErrorStream() {
  platform::setHeldErrorLines(g_held, &g_heldLength);
  std::atexit(flush_at_exit);
}

void flush_error_stream() {
  size_t used = g_heldLength.load(std::memory_order_relaxed);
  if (used == 0)
    return;
  // An exit signal between the write and the reset of the length would make its handler write the
  // same lines again, so these signals are blocked until the function returns.
  platform::ExitSignalsBlocked blocked;
  platform::writeAll(2, g_held, used);
  g_heldLength.store(0, std::memory_order_release);
}

void OutputErrorStream::write(const std::string &text) {
  size_t used = g_heldLength.load(std::memory_order_relaxed);
  // With 8000 bytes held, a line of 300 would pass 8192, so the held lines go out first and the
  // new one starts the buffer. A line longer than the whole buffer also takes this branch, which
  // keeps it behind the earlier lines when it is written directly.
  if (used + text.size() > sizeof g_held) {
    flush_error_stream();
    used = 0;
  }
  if (text.size() > sizeof g_held) {
    platform::writeAll(2, text.data(), text.size());
  } else {
    std::memcpy(g_held + used, text.data(), text.size());
    g_heldLength.store(used + text.size(), std::memory_order_release);
  }
  if (copy_) {
    std::fwrite(text.data(), 1, text.size(), copy_);
    // The copy is flushed line by line, so it is up to date even while stderr lines are still
    // held.
    std::fflush(copy_);
  }
  if (copyBuffer_)
    copyBuffer_->append(text);
}

std::FILE *OutputErrorStream::setCopy(std::FILE *copy) {
  std::FILE *previous = copy_;
  copy_ = copy;
  return previous;
}

std::string *OutputErrorStream::setCopyBuffer(std::string *buffer) {
  std::string *previous = copyBuffer_;
  copyBuffer_ = buffer;
  return previous;
}

// ---- OutputMessage ----

void OutputMessage::addArgument(const char *text) {
  // The texts can name only %1% to %9%, so a tenth argument could not be shown and is dropped.
  if (arguments_.size() < 9)
    arguments_.emplace_back(text ? text : "");
}

void OutputMessage::addArgument(const std::string &text) {
  addArgument(text.c_str());
}

void OutputMessage::addDecimalArgument(int32_t value, int minDigits) {
  // Widened first because the smallest 32-bit value has no positive counterpart in 32 bits. The
  // digits are padded before the sign is added: -7 with minDigits 3 gives -007.
  int64_t wide = value;
  std::string digits = std::to_string(wide < 0 ? -wide : wide);
  while (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, 1, '0');
  addArgument((wide < 0 ? "-" : "") + digits);
}

void OutputMessage::addHexArgument(int32_t value, int minDigits) {
  // Printed as sign and magnitude, not as two's complement: -16 gives -0x10, where the raw bits
  // would be 0xfffffff0.
  int64_t wide = value;
  uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRIx64, magnitude);
  std::string digits = buffer;
  while (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, 1, '0');
  addArgument((wide < 0 ? "-0x" : "0x") + digits);
}

// Replaces %1% to %9% and copies other percent signs as they are. With the argument x, "a %1% b"
// becomes "a x b"; a placeholder without an argument becomes nothing. Inserted text is not
// searched again, so a file name containing %2% stays whole. The arguments are cleared at the end
// so that they cannot show up in the next message.
void OutputMessage::appendSubstituted(const char *text) {
  const char *run = text;
  for (const char *p = std::strchr(text, '%'); p; p = std::strchr(p, '%')) {
    if (p[1] >= '1' && p[1] <= '9' && p[2] == '%') {
      line_.append(run, p);
      size_t index = static_cast<size_t>(p[1] - '1');
      if (index < arguments_.size())
        line_ += arguments_[index];
      p += 3;
      run = p;
    } else {
      ++p;
    }
  }
  line_ += run;
  arguments_.clear();
}

// Also serves to drop waiting arguments: called with an empty text it just clears them.
std::string OutputMessage::substituteArguments(const std::string &text) {
  line_.clear();
  appendSubstituted(text.c_str());
  return line_;
}

namespace {
// Decimal digits of `value` at the end of `buffer`; returns the first.
char *decimal_digits(char *end, uint32_t value) {
  // The test comes last so that 0 still yields one digit.
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}
} // namespace

void OutputMessage::startLine(char letter, uint32_t number, int line) {
  // Built in one reused string without formatting calls: a source can warn on every line.
  line_.assign(fileName_);
  char buffer[40];
  char *end = buffer + sizeof buffer;
  char *first = end;
  *--first = ':';
  first = decimal_digits(first, number);
  while (end - first < 6)
    *--first = '0';
  *--first = '5';
  *--first = '0';
  *--first = letter;
  if (!fileName_.empty()) {
    if (line > 0) {
      *--first = ':';
      *--first = ')';
      first = decimal_digits(first, static_cast<uint32_t>(line));
      *--first = '(';
    } else {
      *--first = ':';
    }
  }
  line_.append(first, end);
}

void OutputMessage::emitLine(char letter, uint32_t number, int line, const char *text) {
  startLine(letter, number, line);
  appendSubstituted(text);
  line_ += '\n';
  stream_.write(line_);
}

// Unlike emitLine this prints the text as given, leaving percent signs and waiting arguments
// untouched.
void OutputMessage::printLine(char letter, uint32_t number, int line, const std::string &text) {
  startLine(letter, number, line);
  line_ += text;
  line_ += '\n';
  stream_.write(line_);
}

void OutputMessage::internalError(uint32_t number, int line) {
  bool missing;
  std::string scratch;
  const char *text = db_.textOfKind(number, KindInternal, KindInternal, missing, scratch);
  emitLine('C', number, line, text);
  ++errorCount;
  // A missing text is reported by a second message, 50705. If that one is missing too, the test on
  // the number ends the recursion.
  if (missing && number != kMissingTextInternal)
    internalError(kMissingTextInternal, -1);
  if (internalStop_)
    internalStop_();
}

void OutputMessage::fatal(uint32_t number, int line) {
  bool missing;
  std::string scratch;
  const char *text = db_.textOfKind(number, KindFatal, KindFatal, missing, scratch);
  emitLine('F', number, line, text);
  ++errorCount;
  if (missing)
    internalError(kMissingTextInternal, -1);
  // Without a callback, or when it returns, this function returns as well; AsError::route
  // therefore throws by itself afterwards.
  if (fatalStop_)
    fatalStop_();
}

bool OutputMessage::error(uint32_t number, int line) {
  bool missing;
  std::string scratch;
  const char *text = db_.textOfKind(number, KindError, KindError, missing, scratch);
  emitLine('E', number, line, text);
  ++errorCount;
  return true;
}

bool OutputMessage::warning(uint32_t number, int line) {
  bool missing;
  std::string scratch;
  const char *text = db_.textOfKind(number, KindWarningLow, KindWarning, missing, scratch);
  bool printed = false;
  // An empty text means the warning is switched off. Its arguments must still be dropped, or the
  // next message would print them.
  if (*text == '\0') {
    arguments_.clear();
  } else {
    emitLine('W', number, line, text);
    ++warningCount;
    printed = true;
  }
  if (missing)
    internalError(kMissingTextInternal, -1);
  return printed;
}

// Writes straight to stderr past stream_, so the copies do not receive this line. The prefix is
// what startLine would build for letter F and number 50505. Held lines are flushed first to keep
// the order.
void OutputMessage::allocationFault() {
  std::string line = "F0550505:";
  line += db_.isJapanese() ? db_.localText("メモリが足りません。") : "Memory allocation fault.";
  line += '\n';
  flush_error_stream();
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  ++errorCount;
  if (internalStop_)
    internalStop_();
}

// The previous callback is returned so that a caller can put it back later.
StopCallback OutputMessage::setInternalStop(StopCallback fn) {
  StopCallback previous = internalStop_;
  internalStop_ = fn;
  return previous;
}

StopCallback OutputMessage::setFatalStop(StopCallback fn) {
  StopCallback previous = fatalStop_;
  fatalStop_ = fn;
  return previous;
}

// ---- AsExcept ----

void AsExcept::printDebugLocation() const {
  if (!as_error().printErrorMessage)
    return;
  // Only the part after the last "src" is shown: /x/src/a.cpp prints as /a.cpp, and a path without
  // it prints nothing.
  size_t at = file_.rfind("src");
  if (at == std::string::npos)
    return;
  flush_error_stream();
  std::cout << message_ << "\nFILE: " << file_.substr(at + 3) << "\nLINE: " << line_
            << "\nFUNC: " << function_ << "\n";
  std::cout.flush();
}

// ---- AsError ----

namespace {

enum class ArgumentShape { None, OneText, TwoTexts, TwoNumbers, EmptyText };

// Tells how many of the caller's arguments a number's text takes. A new message with placeholders
// has to be listed here, or putMessage will ignore the texts passed with it.
ArgumentShape argument_shape(uint32_t number) {
  static const uint32_t kTwoTexts[] = {50002, 50005, 50007, 50008, 50026, 50271, 50538};
  static const uint32_t kOneText[] = {
      50003, 50004, 50006, 50013, 50018, 50019, 50021, 50022, 50024, 50027, 50031, 50203,
      50212, 50213, 50214, 50220, 50224, 50242, 50244, 50245, 50248, 50250, 50252, 50253,
      50254, 50255, 50258, 50269, 50272, 50503, 50506, 50507, 50508, 50509, 50510, 50511,
      50513, 50515, 50526, 50532, 50537, 51207, 51208, 51214, 51313, 51401, 51406,
      51601};
  for (uint32_t n : kTwoTexts)
    if (n == number)
      return ArgumentShape::TwoTexts;
  if (number == 50023)
    return ArgumentShape::TwoNumbers;
  for (uint32_t n : kOneText)
    if (n == number)
      return ArgumentShape::OneText;
  // Internal errors show no caller's text: the line of 50808 ends in "()."
  if (number >= 50800 && number <= 50808)
    return ArgumentShape::EmptyText;
  return ArgumentShape::None;
}

bool in_range(uint32_t n, uint32_t a, uint32_t b) {
  return n >= a && n <= b;
}

} // namespace

void AsError::putMessage(uint32_t number, int line, const char *text1, const char *text2) {
  // A suppressed message is not counted either, and a fatal number does not stop the assembly
  // here, because route is not reached.
  if ((hooks.skippingLines && hooks.skippingLines()) || quiet)
    return;
  OutputMessage &out = output_message();
  switch (argument_shape(number)) {
  case ArgumentShape::TwoTexts:
    out.addArgument(text1);
    out.addArgument(text2);
    break;
  case ArgumentShape::OneText:
    out.addArgument(text1);
    break;
  case ArgumentShape::EmptyText:
    out.substituteArguments(""); // arguments added before are dropped too
    out.addArgument("");
    break;
  case ArgumentShape::TwoNumbers: // callers use putMessageValues
  case ArgumentShape::None:
    break;
  }
  route(number, line);
}

void AsError::putMessageValues(uint32_t number, int line, int32_t value1, int32_t value2) {
  if ((hooks.skippingLines && hooks.skippingLines()) || quiet)
    return;
  if (argument_shape(number) == ArgumentShape::TwoNumbers) {
    // Values 16 and -1 appear as 0x10 and -0x1.
    output_message().addHexArgument(value1, 1);
    output_message().addHexArgument(value2, 1);
  }
  route(number, line);
}

void AsError::route(uint32_t number, int line) {
  OutputMessage &out = output_message();
  if (line != 0) {
    const char *include = hooks.includeFileName ? hooks.includeFileName() : nullptr;
    if (include) {
      out.setFileName(include);
    } else {
      out.setFileName(get_original_source_name());
    }
  } else {
    out.setFileName(nullptr);
  }
  if (debugError) {
    // In this mode the counts kept by OutputMessage restart with each message; the error count of
    // AsError goes on.
    out.warningCount = 0;
    out.errorCount = 0;
  }
  if (in_range(number, 50000, 50033) || number == 51000) {
    if (hooks.noWarning && hooks.noWarning()) {
      out.substituteArguments(""); // drop the arguments
      return;
    }
    out.warning(number, line);
    return;
  }
  if (in_range(number, 50200, 50272) || in_range(number, 51200, 51406)) {
    // This is the count that stop_on_errors and has_new_errors read; the one in OutputMessage is
    // kept separately and also includes fatal and internal errors.
    ++errorCount;
    out.error(number, line);
    return;
  }
  if (in_range(number, 50500, 50540) || in_range(number, 51600, 51610)) {
    out.fatal(number, line);
    // Reached when the fatal callback is not set or returns, so that the caller cannot go on after
    // a fatal message.
    throw_status(1);
  }
  if (in_range(number, 50800, 50808) || number == 51800) {
    // Each number of this group is printed as 50808, whatever the caller passed.
    out.internalError(50808, line);
    throw_status(1);
  }
  // A number outside every range is a fault of the caller: print it under "Internal error"
  // instead of failing silently.
  out.substituteArguments("");
  out.printLine('C', number, line, "Internal error");
  // printLine does not count, so the error is added by hand.
  ++out.errorCount;
  throw_status(1);
}

void AsError::putMessageAndStop(uint32_t number, const char *text, int line) {
  putMessage(number, line, text);
  // Stops even if the message was suppressed. For a fatal number that is printed, route has
  // already thrown and this line is not reached.
  abort_assembly(1);
}

void AsError::addPendingMessage(uint32_t number, int line) {
  pending_.push_back({number, line, std::string()});
}

void AsError::addPendingMessageText(uint32_t number, const char *text, int line) {
  // The text is copied, since the caller's buffer may be gone by the time the message is printed.
  pending_.push_back({number, line, text ? text : ""});
}

void AsError::printPendingMessages() {
  std::vector<Pending> entries;
  // The list is emptied before printing, so a message queued meanwhile goes into a fresh list and
  // does not disturb the loop.
  entries.swap(pending_);
  for (size_t i = 0; i < entries.size(); ++i) {
    try {
      putMessage(entries[i].number, entries[i].line, entries[i].text.c_str());
    } catch (...) {
      // A fatal entry ends the assembly; the entries after it are not dropped silently.
      pending_.insert(pending_.end(), entries.begin() + static_cast<long>(i) + 1, entries.end());
      throw;
    }
  }
}

void AsError::throwAllocationFault(const AsExcept &description, int line) {
  // The message is only queued; it appears when a handler of the exception calls
  // printPendingMessages.
  pending_.push_back({50505, line, std::string()});
  throw description;
}

// ---- instances and free functions ----

MessageDB &message_db() {
  static MessageDB db(builtinMessageRows);
  return db;
}

OutputErrorStream &error_stream() {
  static OutputErrorStream stream;
  return stream;
}

OutputMessage &output_message() {
  // Being created after the database and the stream it refers to, this object is destroyed before
  // them at exit.
  static OutputMessage out(message_db(), error_stream());
  return out;
}

AsError &as_error() {
  static AsError error;
  return error;
}

namespace {
int g_abortStatus = 0;
bool g_abortStatusSet = false;
} // namespace

void throw_status(int status) {
  throw AssemblyStop{status};
}

// The first status wins: after abort_assembly(2), a later abort_assembly(1) still throws 2, until
// reset_abort_status is called.
void abort_assembly(int status) {
  if (!g_abortStatusSet) {
    g_abortStatus = status;
    g_abortStatusSet = true;
  }
  throw AssemblyStop{g_abortStatus};
}

void reset_abort_status() {
  g_abortStatusSet = false;
}

void stop_on_errors() {
  // Looks at errors counted by AsError; errors reported directly through OutputMessage do not stop
  // here.
  if (as_error().errorCount != 0)
    throw_status(1);
}

int current_source_line() {
  const SourceHooks &hooks = as_error().hooks;
  // Without a hook the line is 0, which makes route leave out the file name.
  return hooks.currentLine ? hooks.currentLine() : 0;
}

void put_message(uint32_t number) {
  as_error().putMessage(number, current_source_line());
}

void put_message_at(uint32_t number, int line) {
  as_error().putMessage(number, line);
}

void put_message_arg(uint32_t number, int line, const char *text) {
  as_error().putMessage(number, line, text);
}

void put_message_args(uint32_t number, int line, const char *text1, const char *text2) {
  as_error().putMessage(number, line, text1, text2);
}

void put_message_text(uint32_t number, const char *text) {
  as_error().putMessage(number, current_source_line(), text);
}

void put_operator_error(const char *operatorName) {
  // 50203 takes the operator's name as its argument, while 50202 is the message without one.
  if (operatorName)
    as_error().putMessage(50203, current_source_line(), operatorName);
  else
    as_error().putMessage(50202, current_source_line());
}

// Compares with the count at the previous call and moves the mark, so asking changes the answer:
// after two new errors the first call gives true and the next one false.
bool has_new_errors() {
  AsError &error = as_error();
  bool grew = error.errorCount != error.newErrorsMark_;
  error.newErrorsMark_ = error.errorCount;
  return grew;
}

void add_option_argument(const std::string &text) {
  // Has to be called before report_option_message, once for each placeholder in order.
  output_message().addArgument(text);
}

void report_option_message(uint32_t number) {
  // Goes past AsError, so quiet and skipped lines do not suppress it and the count read by
  // stop_on_errors stays unchanged.
  output_message().error(number, 0);
}

} // namespace LibAsm
