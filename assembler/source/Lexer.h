#pragma once
// The lexer: characters of the current source text into tokens, one token per call.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>
#include <string>
#include <unordered_set>

#include "OperandTerm.h"

namespace LibAsm {

// The text of the word being read: a growing buffer, always terminated, with no library call
// for the short words of a statement.
class WordText {
public:
  WordText() : data_(kInline), capacity_(sizeof kInline) { kInline[0] = '\0'; }
  WordText(const WordText &) = delete;
  WordText &operator=(const WordText &) = delete;
  void clear() {
    size_ = 0;
    data_[0] = '\0';
  }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  const char *c_str() const { return data_; }
  char operator[](size_t i) const { return data_[i]; }
  char back() const { return data_[size_ - 1]; }
  void push_back(char c) {
    if (size_ + 1 >= capacity_)
      grow(size_ + 1);
    data_[size_++] = c;
    data_[size_] = '\0';
  }
  void assign(const char *text, size_t length) {
    if (length >= capacity_)
      grow(length);
    for (size_t i = 0; i < length; ++i)
      data_[i] = text[i];
    size_ = length;
    data_[size_] = '\0';
  }
  std::string str() const { return std::string(data_, size_); }

private:
  void grow(size_t length) {
    size_t capacity = capacity_;
    while (capacity <= length)
      capacity *= 2;
    std::unique_ptr<char[]> bigger(new char[capacity]);
    for (size_t i = 0; i <= size_; ++i)
      bigger[i] = data_[i];
    heap_ = std::move(bigger);
    data_ = heap_.get();
    capacity_ = capacity;
  }
  char kInline[64];
  std::unique_ptr<char[]> heap_;
  char *data_;
  size_t size_ = 0;
  size_t capacity_;
};

// Thrown inside a scan to end it; caught by nextToken only.
enum class LexException { Failed };

class Lexical {
public:
  virtual ~Lexical() = default;
  void reset(int mode);
  bool takeBitSelectPending(bool clear) { return false; }
  void setBitSelectPending(bool flag) {}

  // Modes: 0 look up and create, 1 no lookup (kind 4), 3 look up without creating,
  // 4 as 0 (statement head). Mode 2 belongs to the term list.
  OperandTerm nextToken(int mode);
  // Reads the next word into `word()`; empty at the end of input.
  void readWord(bool exponentSign);
  const std::string &word() const {
    wordCopy_ = word_.str();
    return wordCopy_;
  }
  // Reads a string whose opening character was read; `closing` '"', '\'' or '(' (for ')').
  // Fills the value record (code 8); false on failure.
  bool scanString(int closing, int charset, bool escapes);
  // The places of the statement just finished: the reader does not come back to them.
  void clearStatementScanPositions() { scanPositions_.clear(); }
  // Every place, macro bodies' included: their texts are given back.
  void clearScanPositions() {
    scanPositions_.clear();
    bodyScanPositions_.clear();
  }
  const OperandTerm &current() const { return term_; }

private:
  bool readPlainToken(int mode);
  void readWordAtEdge(bool exponentSign);
  void finishWord(bool tildeWord, bool macros);
  OperandTerm scanNumber();
  OperandTerm scanName(int mode);
  OperandTerm scanPunctuation();

  WordText word_;
  mutable std::string wordCopy_; // what word() gives
  int mode_ = 0;
  OperandTerm term_;
  // The places scanned since the positions were last cleared, in ascending order.
  std::vector<const char *> scanPositions_;
  // The places scanned inside macro frames, kept for the whole file: a body replayed again
  // reports what its first replay reported not a second time.
  std::unordered_set<const char *> bodyScanPositions_;
  bool scannedBefore(const char *at);
};

class LexicalQK500 : public Lexical {};

void create_lexer();
Lexical *lexer();
OperandTerm get_token(int mode);
// The text "$" (for token 931) joined with the name that follows it (a name beginning with a
// digit is left out), into the value record; 50260 when it has 1038 characters or more,
// 50249 when it is empty, and false then.
bool make_dollar_text(int token, const std::string &name);
// The value record the lexer overwrites for every number, string and punctuation token.
SymbolEntry &value_record();
// Data-kind mask of the statement: 1 .db, 8 .db8, 16 .float, 32 .double, 64 .equ.
uint32_t &data_kind_mask();
inline bool is_current_data_kind(uint32_t mask) {
  return (data_kind_mask() & mask) == mask;
}

// Code pages of character-set ids (1 none, 2 Shift-JIS, 3 EUC-JP, 4 UTF-8, 5 Big5, 6 GB2312).
int code_page_id(const std::string &localeText);
bool is_lead_byte_of(unsigned char c, int id);
bool is_trail_byte_of(unsigned char c, int id);
bool to_locale_text(const std::string &text, int id, std::string &out);

// Reads "#@CC-QK Version: X" after a '#'; stores "CC-QK X" as the compiler text.
void check_compiler_version_line();

} // namespace LibAsm
