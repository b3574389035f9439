#pragma once
#include <memory>
#include <string>
#include <vector>

class OutputStream;
class MessageOptionInfo;

// One row of the built-in message table: the five-digit number behind "05"
// (11132 for E0511132) and the text with its code prefix.
struct MessageEntry {
  unsigned number;
  const wchar_t *text;
};

// The built-in table, ascending by number, ended by an entry with a null text.
extern const MessageEntry kBuiltinMessages[];
extern const int kBuiltinMessageCount;

// Message numbers used by the driver's own code.
namespace Msg {
constexpr unsigned FailedToCreateTempFolder = 11132;
constexpr unsigned FailedToOpenOutput = 11139;
constexpr unsigned FailedToWriteOutput = 11141;
constexpr unsigned ComponentNotFound = 11154;
constexpr unsigned ArgumentNotWritable = 11165;
constexpr unsigned InternalErrorN = 11200;
} // namespace Msg

// The driver's message texts: the built-in English table, whose texts a catalog
// file (UTF-16LE lines "NNNNN text") may replace.
class MessageDB {
public:
  MessageDB();
  ~MessageDB();
  // The text of a number, or an empty text when the table does not hold it.
  std::wstring lookup(unsigned number) const;
  // Replaces texts from a catalog file; a missing or unreadable file changes nothing.
  void loadCatalog(const std::string &path);
  int count() const { return static_cast<int>(working_.size()); }

private:
  std::vector<unsigned> numbers_;
  std::vector<std::wstring> working_;
};

// Reads a file in binary mode with `extra` zero bytes appended; false when the
// file cannot be opened, is empty, too large or cannot be read completely.
bool readWholeFile(const std::string &path, size_t extra, std::string &out);

// Holds up to nine arguments for the placeholders "%1%" to "%9%".
class MakeMessageBase {
public:
  virtual ~MakeMessageBase() = default;
  void addArgument(const wchar_t *text);
  void addArgument(const std::wstring &text) { addArgument(text.c_str()); }
  void addArgument(unsigned number);
  int argumentCount() const { return count_; }

protected:
  // Substitutes the arguments into a text and resets the argument count.
  std::wstring substitute(const std::wstring &text);

private:
  int count_ = 0;
  std::wstring arguments_[9];
};

class MakeMessage : public MakeMessageBase {
public:
  explicit MakeMessage(const MessageDB *db) : db_(db) {}
  // The substituted text of a number; empty when the number is unknown.
  std::wstring makeText(unsigned number);

private:
  const MessageDB *db_;
};

// Prints messages on the driver's error stream.
class OutputMessage : public MakeMessageBase {
public:
  OutputMessage(const MessageDB *db, OutputStream *stream) : db_(db), stream_(stream) {}
  // The substituted text followed by "\n".
  void print(unsigned number);

protected:
  const MessageDB *db_;
  OutputStream *stream_;
};

// A message of the option checks: a number and four texts for "%1%".."%4%".
struct MessageRecord {
  unsigned number = 0;
  std::wstring arguments[4];
};

// Prints the option checks' messages through the message-changing option's filter.
class ShowMessage : public OutputMessage {
public:
  explicit ShowMessage(const OutputMessage &printer) : OutputMessage(printer) {}
  // Binds the value of the message-changing option (null: no reclassification).
  void bind(const MessageOptionInfo *info) { info_ = info; }
  // Prints the message unless filtered; true when it counts as an error.
  bool show(const MessageRecord &record);
  // Classifies a finished text (0 hidden, 1 shown, 2 shown and an error),
  // rewriting its first letter when the filter changes the kind.
  int classify(std::wstring &text) const;

private:
  const MessageOptionInfo *info_ = nullptr;
};
