/*
 * Cuts the source text into operand terms, one for each get_token call. readPlainToken tries the
 * common tokens in place; the rest go through readWord, which collects a word, and a scan method
 * chosen by the class of its first character. Numbers and punctuation are returned as terms on one
 * shared value record, so its content must be used before the next token is read. create_lexer has
 * to run first. A failure inside a scan is thrown and ends in nextToken as an empty term. String
 * scanning and the version line use the same reader but are called separately.
 */
#include "Lexer.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "CharTable.h"
#include "CodePage.h"
#include "FloatArith.h"
#include "Macro.h"
#include "Messages.h"
#include "Pass1.h"
#include "PassControl.h"
#include "SourceReader.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

std::unique_ptr<Lexical> g_lexer;
SymbolEntry g_value;
std::string g_valueText;
bool g_failedWord = false; // the word read was refused with a message

bool word_char_follows(const SourceReader &reader) {
  int c = reader.peekChar();
  if (c < 0)
    return false;
  int cls = char_row(c).charClass;
  return cls == CharIdent || cls == CharDigit;
}
uint32_t g_dataKindMask = 0;

// Assigning may move the string's buffer, so the record's name pointer is set anew each time. The
// record's length is left alone; callers that need it set it themselves.
void set_value_text(const std::string &text) {
  g_valueText = text;
  g_value.name = &g_valueText[0];
}
void clear_value_text() {
  g_valueText.clear();
  g_value.name = &g_valueText[0];
}

// The texts of punctuation tokens, kept for the process: one character, or one of the pairs.
const char *punctuation_text(const char *word, size_t length) {
  struct Singles {
    char text[256][2] = {};
    Singles() {
      for (int c = 0; c < 256; ++c)
        text[c][0] = static_cast<char>(c);
    }
  };
  static const Singles singles;
  static const char *const pairs[] = {"!=", "&&", "==", "||", "<<", "<=", ">>", ">="};
  if (length == 1)
    return singles.text[static_cast<unsigned char>(word[0])];
  for (const char *pair : pairs)
    if (length == 2 && word[0] == pair[0] && word[1] == pair[1])
      return pair;
  set_value_text(std::string(word, length));
  return g_value.name;
}

[[noreturn]] void fail_scan(uint32_t number) {
  put_message(number);
  throw LexException::Failed;
}

int digit_of(int c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
    return char_row(c).digit;
  return 99;
}

// Converts `digits` in `base`; the first bad digit reports `message` and ends the conversion.
uint64_t convert_digits(const std::string &digits, int base, uint32_t message) {
  uint64_t value = 0;
  if (digits.empty()) {
    put_message(message);
    return 0;
  }
  // For "179" in base 8 the digits 1 and 7 give 15, then 9 is reported and 15 is returned. Values
  // beyond 64 bits wrap around with no message.
  for (char ch : digits) {
    int d = digit_of(static_cast<unsigned char>(ch));
    if (d >= base) {
      put_message(message);
      return value;
    }
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return value;
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The reverse of code_page_id for ids 2 to 6, and to_locale_text chains the two, so an id added to
// one must be added to the other. Other ids mean the code page of the process.
int type_code_page(int id) {
  switch (id) {
  case 2:
    return 932;
  case 3:
    return 20932;
  case 4:
    return 65001;
  case 5:
    return 950;
  case 6:
    return 936;
  default:
    return process_code_page();
  }
}

} // namespace

SymbolEntry &value_record() {
  return g_value;
}

uint32_t &data_kind_mask() {
  return g_dataKindMask;
}

void create_lexer() {
  if (!g_lexer)
    g_lexer.reset(new LexicalQK500());
}

Lexical *lexer() {
  return g_lexer.get();
}

// Builds a name led by "$" when the token is Dollar. A name that begins with a digit is dropped:
// Dollar with "5" gives "$", any other token with "5" gives no text and message 50249. The stored
// length counts the closing null, so "$abc" has length 5.
bool make_dollar_text(int token, const std::string &name) {
  std::string text = token == Tok::Dollar ? "$" : "";
  if (!name.empty() && !(name[0] >= '0' && name[0] <= '9'))
    text += name;
  if (text.size() >= 1038) {
    put_message(50260);
    return false;
  }
  if (text.empty()) {
    put_message(50249);
    return false;
  }
  set_value_text(text);
  g_value.length = static_cast<uint32_t>(text.size() + 1);
  return true;
}

OperandTerm get_token(int mode) {
  if (!g_lexer)
    put_message_arg(50808, current_source_line(), "lexer");
  return g_lexer->nextToken(mode);
}

void Lexical::reset(int mode) {
  term_ = OperandTerm();
  word_.clear();
  mode_ = mode;
}

// True when `at` was scanned before; otherwise it is noted. The reader moves forward, so
// the new place is nearly always the last.
bool Lexical::scannedBefore(const char *at) {
  // The list is kept in ascending order. A place past the last is simply appended; an earlier one
  // needs the binary search, and the insert keeps the order that readPlainToken relies on when it
  // looks at the last entry alone.
  if (scanPositions_.empty() || scanPositions_.back() < at) {
    scanPositions_.push_back(at);
    return false;
  }
  auto place = std::lower_bound(scanPositions_.begin(), scanPositions_.end(), at);
  if (place != scanPositions_.end() && *place == at)
    return true;
  scanPositions_.insert(place, at);
  return false;
}

OperandTerm Lexical::nextToken(int mode) {
  if (readPlainToken(mode))
    return term_;
  AsError &error = as_error();
  // Saved so that silencing a repeated scan ends with this token; since the catch below swallows
  // the exception, the restore is reached after a failed scan too.
  bool quiet = error.quiet;
  reset(mode);
  g_value = SymbolEntry();
  clear_value_text();
  SourceReader &reader = source_reader();
  const char *at = reader.position();
  // A place scanned again reports nothing a second time, in a replayed macro body too.
  if (macro_frames_active() ? !bodyScanPositions_.insert(at).second : scannedBefore(at))
    error.quiet = true;
  try {
    g_failedWord = false;
    // In float data a sign may follow the exponent letter, so 1e+5 is one word there; elsewhere
    // the word ends at the sign.
    readWord(is_current_data_kind(16) || is_current_data_kind(32));
    if (g_failedWord) {
      g_failedWord = false;
      throw LexException::Failed;
    }
    if (word_.empty()) {
      g_value.setKind(Tok::EndOfInput);
      term_ = OperandTerm::symbol(&g_value);
    } else if (word_.size() > 1 && word_[0] == '-' && word_[1] >= '0' && word_[1] <= '9') {
      // A negative number argument of a macro.
      {
        std::string digits = word_.str().substr(1);
        word_.assign(digits.data(), digits.size());
      }
      term_ = scanNumber();
      // Two's complement of the scanned integer: "-5" becomes 0xFFFFFFFB, or the full 64-bit value
      // for Int64.
      g_value.value = g_value.kind() == Tok::Int64 ? (~g_value.value + 1)
                                                  : ((~g_value.value + 1) & 0xFFFFFFFFu);
      if (g_value.kind() == Tok::IntZero)
        g_value.setKind(Tok::Int32);
      set_value_text("-" + word_.str());
      g_value.name = &g_valueText[0];
    } else {
      int first = static_cast<unsigned char>(word_[0]);
      switch (char_row(first).charClass) {
      case CharDigit:
        term_ = scanNumber();
        break;
      case CharIdent:
        term_ = scanName(mode);
        break;
      case CharOperator:
      case CharOther:
        term_ = scanPunctuation();
        break;
      default:
        fail_scan(50201);
      }
    }
  } catch (LexException) {
    term_ = OperandTerm();
  }
  error.quiet = quiet;
  return term_;
}

namespace {

// Identifier and digit characters, by byte: the characters a word continues with.
struct WordChars {
  bool in[256];
  WordChars() {
    for (int c = 0; c < 256; ++c) {
      int cls = char_row(c).charClass;
      in[c] = cls == CharIdent || cls == CharDigit;
    }
  }
};
const WordChars g_wordChars;

// The characters after the first of a word outside macro frames, of the ASCII ones.
// With each its share of a name's bucket sums (`NameSums`).
struct PlainWordChars {
  bool in[256];
  bool upper[256];
  uint32_t sum[256];
  uint32_t lowerSum[256];
  PlainWordChars() {
    for (int c = 0; c < 256; ++c) {
      in[c] = c < 128 && (g_wordChars.in[c] || c == '$');
      // Each share comes from a NameSums holding one character, and readPlainToken later adds the
      // shares up, which is right only while NameSums::add is a plain sum that ignores position.
      NameSums one;
      one.add(static_cast<char>(c));
      upper[c] = one.hasUpper;
      sum[c] = one.sum;
      lowerSum[c] = one.lowerSum;
    }
  }
};
// Must be defined after g_wordChars: its constructor reads that table, and objects of one source
// file are constructed in order of definition.
const PlainWordChars g_plainWordChars;

} // namespace

// The tokens most statements are made of, read in place with what the general reading would
// leave behind (term, value record, reading position, scanned place; the word is read anew
// by every general reading): a name, a decimal
// number without leading zero of at most nine digits, and a punctuation character that pairs
// with nothing. Only in the loaded text, outside macro frames and inline assembly, outside
// float data and at a place not scanned before; anything else reads the general way.
bool Lexical::readPlainToken(int mode) {
  if (g_dataKindMask & 48)
    return false;
  SourceReader &reader = source_reader();
  const char *at = reader.position();
  const char *end = reader.end();
  if (at < reader.start() || at >= end)
    return false;
  if (!scanPositions_.empty() && scanPositions_.back() >= at)
    return false;
  if (macro_frames_active() || pass1_state().inlineAsmOpen)
    return false;
  const char *p = at;
  while (p < end && (*p == ' ' || *p == '\t'))
    ++p;
  if (p == end)
    return false;
  unsigned char c = static_cast<unsigned char>(*p);
  if (c >= 128)
    return false;
  int cls = charTable[c].charClass;
  if (cls == CharIdent || cls == CharDigit) {
    // The bucket sums of the name as written and in lower case, by character.
    uint32_t sum = g_plainWordChars.sum[c], lowerSum = g_plainWordChars.lowerSum[c];
    bool hasUpper = g_plainWordChars.upper[c];
    const char *q = p + 1;
    for (; q < end; ++q) {
      unsigned char d = static_cast<unsigned char>(*q);
      if (!g_plainWordChars.in[d])
        break;
      sum += g_plainWordChars.sum[d];
      lowerSum += g_plainWordChars.lowerSum[d];
      hasUpper |= g_plainWordChars.upper[d];
    }
    if (q < end && static_cast<unsigned char>(*q) >= 128)
      return false;
    size_t length = static_cast<size_t>(q - p);
    if (cls == CharDigit) {
      // Nine digits give at most 999999999, which fits 32 bits without the masking scanNumber
      // does. A leading zero may mean octal, hex or binary and is left to scanNumber.
      if (length > 9 || (length > 1 && c == '0'))
        return false;
      uint64_t value = 0;
      for (const char *d = p; d < q; ++d) {
        if (*d < '0' || *d > '9')
          return false;
        value = value * 10 + static_cast<uint64_t>(*d - '0');
      }
      // From here on the token is accepted. Each return of false lies before the first change to
      // the reader, the positions or the value record, because the general reading starts again
      // from the same place.
      scanPositions_.push_back(at);
      reader.setPosition(q);
      mode_ = mode;
      g_value = SymbolEntry();
      g_valueText.clear();
      g_valueText.append(p, length);
      g_value.name = &g_valueText[0];
      g_value.value = value;
      g_value.setKind(value == 0 ? Tok::IntZero : is_current_data_kind(8) ? Tok::Int64 : Tok::Int32);
      term_ = OperandTerm::symbol(&g_value);
      return true;
    }
    scanPositions_.push_back(at);
    reader.setPosition(q);
    mode_ = mode;
    g_value = SymbolEntry();
    clear_value_text();
    if (mode == 1) {
      term_ = OperandTerm::text(make_symbol_entry(p, static_cast<uint32_t>(length)));
      return true;
    }
    NameSums sums;
    sums.sum = sum;
    sums.lowerSum = lowerSum;
    sums.length = length;
    sums.hasUpper = hasUpper;
    if (KeywordRow *row = keyword_row_of(p, sums)) {
      term_ = OperandTerm::keyword(row);
      return true;
    }
    SymbolLink link = lookup_summed(p, sums, mode == 3 ? 0 : static_cast<uint32_t>(length));
    if (link.tag == 1)
      term_ = OperandTerm::keyword(link.row());
    else if (link.tag == 2)
      term_ = OperandTerm::symbol(link.symbol());
    else
      term_ = OperandTerm::text(make_symbol_entry(p, static_cast<uint32_t>(length)));
    return true;
  }
  if (c != '\n' && (c < '!' || c > '~'))
    return false;
  // The first six can begin a two-character token, ";" consumes the rest of its line, and "?" and
  // "~" are refused; scanPunctuation deals with these.
  switch (c) {
  case '!':
  case '&':
  case '=':
  case '|':
  case '<':
  case '>':
  case ';':
  case '?':
  case '~':
    return false;
  default:
    break;
  }
  if (cls != CharOperator && cls != CharOther)
    return false;
  scanPositions_.push_back(at);
  reader.setPosition(p + 1);
  mode_ = mode;
  g_value = SymbolEntry();
  clear_value_text();
  g_value.name = const_cast<char *>(punctuation_text(p, 1));
  g_value.setKind(charTable[c].token);
  term_ = OperandTerm::symbol(&g_value);
  return true;
}


// Leaves in word_ either a run of word characters or one single character, and nothing at the end
// of the text, which nextToken reports as EndOfInput. Pairs such as "<<" are completed later by
// scanPunctuation.
void Lexical::readWord(bool exponentSign) {
  SourceReader &reader = source_reader();
  const char *p = reader.position();
  const char *end = reader.end();
  if (p < reader.start() || p >= end) {
    readWordAtEdge(exponentSign);
    return;
  }
  while (p < end && (*p == ' ' || *p == '\t'))
    ++p;
  if (p == end) {
    reader.setPosition(p);
    word_.clear();
    return;
  }
  const char *begin = p;
  unsigned char c = static_cast<unsigned char>(*p++);
  bool macros = macro_frames_active();
  // Inside a macro a "~" directly before a word character is read together with the word, so that
  // finishWord can refuse the whole of it with one message.
  bool tildeWord =
      c == '~' && macros && p < end && g_wordChars.in[static_cast<unsigned char>(*p)];
  if (!g_wordChars.in[c] && !tildeWord) {
    reader.setPosition(p);
    word_.clear();
    word_.push_back(static_cast<char>(c));
    return;
  }
  bool signTaken = false;
  while (p < end) {
    c = static_cast<unsigned char>(*p);
    if (g_wordChars.in[c] || c == '$' || (c == '~' && macros)) {
      ++p;
      continue;
    }
    // p[-1] is always inside the word, since its first character is already taken. With 1e-3+2 the
    // minus is accepted and the word stops at the plus, leaving 1e-3.
    if (exponentSign && !signTaken && (c == '+' || c == '-') && (p[-1] == 'e' || p[-1] == 'E')) {
      signTaken = true;
      ++p;
      continue;
    }
    break;
  }
  reader.setPosition(p);
  word_.assign(begin, static_cast<size_t>(p - begin));
  if (tildeWord || macros || pass1_state().inlineAsmOpen)
    finishWord(tildeWord, macros);
}

// The same word reading one character at a time, for a position outside the text.
void Lexical::readWordAtEdge(bool exponentSign) {
  // Has to yield the same words as readWord, so a change to the rules of one loop belongs in the
  // other too. A character that does not belong to the word is put back for the next token.
  SourceReader &reader = source_reader();
  word_.clear();
  int c = reader.getChar();
  while (c == ' ' || c == '\t')
    c = reader.getChar();
  if (c < 0) {
    reader.ungetChar();
    return;
  }
  word_.push_back(static_cast<char>(c));
  int cls = char_row(c).charClass;
  bool tildeWord = c == '~' && macro_frames_active() && word_char_follows(reader);
  if (cls != CharIdent && cls != CharDigit && !tildeWord)
    return;
  bool signTaken = false;
  for (;;) {
    c = reader.getChar();
    if (c < 0) {
      reader.ungetChar();
      break;
    }
    int k = char_row(c).charClass;
    if (k == CharIdent || k == CharDigit || c == '$' || (c == '~' && macro_frames_active())) {
      word_.push_back(static_cast<char>(c));
      continue;
    }
    char last = word_.back();
    if (exponentSign && !signTaken && (c == '+' || c == '-') && (last == 'e' || last == 'E')) {
      signTaken = true;
      word_.push_back(static_cast<char>(c));
      continue;
    }
    reader.ungetChar();
    break;
  }
  finishWord(tildeWord, macro_frames_active());
}

void Lexical::finishWord(bool tildeWord, bool macros) {
  if (tildeWord) {
    // A word may not begin with the concatenation mark.
    put_message(51200);
    g_failedWord = true;
    return;
  }
  // Arguments are put in first, so a local name that comes from an argument is replaced as well.
  // An argument such as "-5" does not begin with a word character; it skips that step and reaches
  // the negative number case of nextToken.
  std::string word = word_.str();
  if (macros)
    substitute_macro_arguments(word);
  if ((macros || pass1_state().inlineAsmOpen) && !word.empty()) {
    int k = char_row(static_cast<unsigned char>(word[0])).charClass;
    if (k == CharIdent || k == CharDigit)
      replace_local_name(word);
  }
  word_.assign(word.data(), word.size());
}

OperandTerm Lexical::scanNumber() {
  const std::string w = word_.str();
  set_value_text(w);
  g_value.name = &g_valueText[0];
  if (is_current_data_kind(16) || is_current_data_kind(32)) {
    // A leading 0f is dropped when something follows it. A bare "0f" stays whole, strtod stops at
    // the f, and the result is message 50202 and the value 0.
    std::string text = w;
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'f' || text[1] == 'F'))
      text = text.substr(2);
    char *end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
      put_message(50202);
      d = 0.0;
    }
    if (is_current_data_kind(16)) {
      uint32_t bits = float_bits(static_cast<float>(d)), sum = 0;
      // Adding zero flushes subnormals: 1e-40 is below the smallest normal binary32 value, so it
      // ends up as 0. The double branch does the same in binary64.
      fp_add_float(bits, 0, &sum);
      d = static_cast<double>(bits_float(sum));
      g_value.setKind(Tok::Float);
    } else {
      uint64_t sum = 0;
      fp_add_double(double_bits(d), 0, &sum);
      d = bits_double(sum);
      g_value.setKind(Tok::Double);
    }
    // Both kinds store the bits of a double, so a Float value must be read back as a double and
    // narrowed by its user.
    std::memcpy(&g_value.value, &d, sizeof d);
    return OperandTerm::symbol(&g_value);
  }

  uint64_t value = 0;
  size_t n = w.size();
  // The order of these tests decides the notation. The 0x prefix is checked before the b suffix,
  // so 0x1b is hexadecimal 27 and not a refused binary number, while the h and o suffixes come
  // before both.
  char last = lower(w[n - 1]);
  bool mismatch = false;
  if (n == 1) {
    value = static_cast<uint64_t>(w[0] - '0');
  } else if (last == 'h') {
    convert_digits(w.substr(0, n - 1), 16, 51232);
    mismatch = true;
  } else if (last == 'o') {
    convert_digits(w.substr(0, n - 1), 8, 51230);
    mismatch = true;
  } else if (w[0] == '0' && lower(w[1]) == 'x') {
    value = convert_digits(w.substr(2), 16, 51232);
  } else if (last == 'b') {
    convert_digits(w.substr(0, n - 1), 2, 51229);
    mismatch = true;
  } else if (w[0] != '0') {
    value = convert_digits(w, 10, 51231);
  } else if (lower(w[1]) == 'b') {
    value = convert_digits(w.substr(2), 2, 51229);
  } else {
    // What remains is octal, so 017 gives 15.
    value = convert_digits(w.substr(1), 8, 51230);
  }
  if (mismatch) {
    // Suffix notation cannot be selected: the suffix forms are only recognised to be refused.
    put_message(51228);
    value = 0;
  }
  if (is_current_data_kind(8)) {
    g_value.value = value;
    g_value.setKind(value == 0 ? Tok::IntZero : Tok::Int64);
  } else {
    // Outside 64-bit data just the low 32 bits are kept. The zero test uses the full value, so
    // 0x100000000 becomes an Int32 that holds 0.
    g_value.value = value & 0xFFFFFFFFu;
    g_value.setKind(value == 0 ? Tok::IntZero : Tok::Int32);
  }
  if (source_reader().peekChar() == '.')
    setBitSelectPending(true);
  return OperandTerm::symbol(&g_value);
}

OperandTerm Lexical::scanName(int mode) {
  if (takeBitSelectPending(true)) {
    g_value.setKind(Tok::Dot);
    set_value_text(".");
    return OperandTerm::symbol(&g_value);
  }
  if (mode == 1) {
    SymbolEntry *text = make_symbol_entry(word_.c_str(), static_cast<uint32_t>(word_.size()));
    return OperandTerm::text(text);
  }
  // Unlike numbers and punctuation, these names do not rest on the shared value record: they come
  // back as a keyword row, a known symbol or, with no link found, a text term on an entry of its
  // own.
  SymbolLink link = lookup(word_.c_str(), mode == 3 ? 0 : static_cast<uint32_t>(word_.size()));
  if (link.tag == 1)
    return OperandTerm::keyword(link.row());
  if (link.tag == 2)
    return OperandTerm::symbol(link.symbol());
  SymbolEntry *text = make_symbol_entry(word_.c_str(), static_cast<uint32_t>(word_.size()));
  return OperandTerm::text(text);
}

OperandTerm Lexical::scanPunctuation() {
  SourceReader &reader = source_reader();
  int c = static_cast<unsigned char>(word_[0]);
  uint16_t code = char_row(c).token;
  // Takes the second character only when it matches; if not, the single character's code and word
  // stay as they are. The return value lets "<" try "<<" first and then "<=".
  auto pair = [&](char second, uint16_t both) {
    if (reader.peekChar() == second) {
      reader.getChar();
      word_.push_back(second);
      code = both;
      return true;
    }
    return false;
  };
  switch (c) {
  case '!':
    pair('=', Tok::NotEq);
    break;
  case '&':
    pair('&', Tok::AndAnd);
    break;
  case '=':
    pair('=', Tok::Eq);
    break;
  case '|':
    pair('|', Tok::OrOr);
    break;
  case '<':
    if (!pair('<', Tok::Shl))
      pair('=', Tok::LessEq);
    break;
  case '>':
    if (!pair('>', Tok::Shr))
      pair('=', Tok::GreaterEq);
    break;
  case ';':
    reader.skipLine();
    code = Tok::CommentEnd;
    break;
  case '\r':
    if (reader.peekChar() != '\n')
      fail_scan(50201);
    reader.getChar();
    code = Tok::Eol;
    break;
  case '?':
    fail_scan(51227);
  case '~':
    put_message_text(51207, "~");
    throw LexException::Failed;
  case ')':
  case ']':
    if (reader.peekChar() == '.')
      setBitSelectPending(true);
    break;
  default:
    break;
  }
  g_value.name = const_cast<char *>(punctuation_text(word_.c_str(), word_.size()));
  g_value.setKind(code);
  return OperandTerm::symbol(&g_value);
}

// Called with the opening character already read: closing is that character, and "(" is closed by
// ")". On success the text and its length are in the value record. With escapes the bytes stay in
// the source charset; without them they are converted to the code page of the locale setting, and
// an empty text is refused.
bool Lexical::scanString(int closing, int charset, bool escapes) {
  SourceReader &reader = source_reader();
  g_value.setKind(Tok::String);
  int close = closing == '(' ? ')' : closing;
  std::string bytes;
  bool closed = false;
  for (;;) {
    int c = reader.getChar();
    if (c == close) {
      closed = true;
      break;
    }
    // Line ends, other control characters and the negative end of input are not accepted, so an
    // unclosed string stops there and is reported after the loop. Charset 2 also takes the single
    // bytes 0xA1 to 0xDF.
    bool printable = c == '\t' || c == ' ' || (c >= '!' && c <= '~');
    bool lead = c >= 0 && is_lead_byte_of(static_cast<unsigned char>(c), charset);
    bool accepted = printable ||
                    (c > 127 && (charset == 1 || lead || (charset == 2 && c >= 0xA1 && c <= 0xDF)));
    if (!accepted) {
      reader.ungetChar();
      break;
    }
    // The trail byte is taken here, before the tests for the closing character and the backslash
    // can see it: in charset 2 a trail byte can be 0x5C, which must not start an escape.
    if (lead && c > 127) {
      bytes.push_back(static_cast<char>(c));
      if (charset == 2 || charset == 5 || charset == 6) {
        int t = reader.getChar();
        if (t < 0 || !is_trail_byte_of(static_cast<unsigned char>(t), charset)) {
          put_message(50249);
          return false;
        }
        bytes.push_back(static_cast<char>(t));
      } else if (charset == 3 || charset == 4) {
        // Takes the whole run of trail bytes, which can hold several characters, as the lead and
        // trail ranges of these charsets overlap.
        for (;;) {
          int t = reader.getChar();
          if (t < 0 || !is_trail_byte_of(static_cast<unsigned char>(t), charset)) {
            reader.ungetChar();
            break;
          }
          bytes.push_back(static_cast<char>(t));
        }
      }
      continue;
    }
    if (escapes && c == '\\') {
      int e = reader.getChar();
      switch (e) {
      case '\'':
      case '\\':
      case '"':
      case '?':
        bytes.push_back(static_cast<char>(e));
        break;
      case 'a':
        bytes.push_back(7);
        break;
      case 'b':
        bytes.push_back(8);
        break;
      case 'f':
        bytes.push_back(12);
        break;
      case 'n':
        bytes.push_back(10);
        break;
      case 'r':
        bytes.push_back(13);
        break;
      case 't':
        bytes.push_back(9);
        break;
      case 'v':
        bytes.push_back(11);
        break;
      case 'x':
      case 'X': {
        int v = 0;
        // At most two digits belong to the escape: \x414 gives 0x41 and then the character 4. With
        // no digit at all the byte is 0.
        for (int i = 0; i < 2; ++i) {
          int d = reader.peekChar();
          int dv = d >= '0' && d <= '9'   ? d - '0'
                   : d >= 'a' && d <= 'f' ? d - 'a' + 10
                   : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                          : -1;
          if (dv < 0)
            break;
          reader.getChar();
          v = v * 16 + dv;
        }
        bytes.push_back(static_cast<char>(v));
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0';
          for (int i = 0; i < 2; ++i) {
            int d = reader.peekChar();
            if (d < '0' || d > '7')
              break;
            reader.getChar();
            v = v * 8 + (d - '0');
          }
          bytes.push_back(static_cast<char>(v & 0xFF));
        } else if (e >= ' ' && e <= '~') {
          bytes.push_back(static_cast<char>(e));
        } else {
          if (e >= 0)
            reader.ungetChar();
          return false;
        }
      }
      continue;
    }
    bytes.push_back(static_cast<char>(c));
  }
  if (!closed) {
    put_message(50249);
    return false;
  }
  if (escapes) {
    set_value_text(bytes);
    // Escapes can put null bytes into the text, so the length, not the terminator, marks its end.
    g_value.length = static_cast<uint32_t>(bytes.size());
    return true;
  }
  if (bytes.empty()) {
    put_message(50249);
    return false;
  }
  std::string converted;
  if (!to_locale_text(bytes, charset, converted)) {
    put_message(50201);
    return false;
  }
  set_value_text(converted);
  g_value.length = static_cast<uint32_t>(converted.size());
  return true;
}

// ---- code pages ----

int code_page_id(const std::string &localeText) {
  if (localeText == ".932")
    return 2;
  if (localeText == ".20932")
    return 3;
  if (localeText == ".65001")
    return 4;
  if (localeText == ".950")
    return 5;
  if (localeText == ".936")
    return 6;
  return 1;
}

bool is_lead_byte_of(unsigned char c, int id) {
  switch (id) {
  case 2:
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
  case 3:
    return (c >= 0xA1 && c <= 0xFE) || c == 0x8E || c == 0x8F;
  case 4:
  case 5:
  case 6:
    return c >= 0x80;
  default:
    return false;
  }
}

bool is_trail_byte_of(unsigned char c, int id) {
  switch (id) {
  case 2:
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
  case 3:
    return c >= 0xA1 && c <= 0xFE;
  case 4:
    return c >= 0x80;
  case 5:
  case 6:
    return true;
  default:
    return false;
  }
}

bool to_locale_text(const std::string &text, int id, std::string &out) {
  int from = type_code_page(id);
  int to = type_code_page(code_page_id(get_locale_str()));
  // With id 1 the text is passed on unchanged even when the locale names another code page; the
  // other ids are converted unless both pages agree.
  if (from == to || id == 1) {
    out = text;
    return true;
  }
  return convert_code_page(text, from, to, out);
}

// Picks the version text out of a line that begins with "@" and two fixed words. Nothing read is
// put back when the pattern breaks off, so the reader then stands somewhere behind the "@"; with
// no "@" it does not move.
void check_compiler_version_line() {
  SourceReader &reader = source_reader();
  if (reader.peekChar() != '@')
    return;
  reader.getChar();
  auto skipBlanks = [&]() {
    int c;
    bool any = false;
    while ((c = reader.peekChar()) == ' ' || c == '\t') {
      reader.getChar();
      any = true;
    }
    return any;
  };
  auto expect = [&](const char *text) {
    for (const char *p = text; *p; ++p)
      if (reader.getChar() != static_cast<unsigned char>(*p))
        return false;
    return true;
  };
  skipBlanks();
  if (!expect("CC-QK") || !skipBlanks() || !expect("Version"))
    return;
  skipBlanks();
  if (!expect(":"))
    return;
  skipBlanks();
  std::string run;
  int c;
  // Ends at the first blank, control character or end of input, so only the first word behind the
  // colon is kept.
  while ((c = reader.peekChar()) > ' ' && c <= '~') {
    reader.getChar();
    run.push_back(static_cast<char>(c));
  }
  if (!run.empty())
    set_compiler_version_text("CC-QK " + run);
}

} // namespace LibAsm
