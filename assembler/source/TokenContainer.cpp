/*
 * Turns the lexer's tokens into a list of lasting terms for the statement being read. A read that
 * the list cannot answer reaches readNext, which compares the statement's identity with the last
 * one and has tokenize append terms, first up to the keyword and later the remainder. Terms that
 * point at the lexer's one value record are copied by keep, because later tokens reuse that
 * record. state_ steers the reading: 0 means nothing is kept yet, 1 that the keyword is read, 2
 * that the statement is complete. The functions at the end consume or push back one term to tell a
 * caller where an operand stops.
 */
#include "TokenContainer.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>

#include "Lexer.h"
#include "Messages.h"
#include "Parser.h"
#include "PassControl.h"
#include "SourceReader.h"
#include "Tokens.h"

namespace LibAsm {

int g_sourceLineNumber = 0;

TokenContainer g_tokenContainer;

void TokenContainer::clear() {
  handedOut_ = 0;
  stringMode_ = 0;
  identity_ = 0;
  state_ = 0;
  replay_ = false;
  terms_.clear();
  // The number copies that terms_ points to live in this pool, so both are emptied together.
  // readNext drops only the terms and leaves the pool's storage in use until the next clear.
  numbers_.rewind();
  cursor_ = 0;
  escapes_ = false;
}

void TokenContainer::pushBack() {
  if (cursor_ > 0) {
    --cursor_;
    --handedOut_;
  }
  if (lexer())
    lexer()->setBitSelectPending(false);
}

namespace {

// Punctuation, operators and the line end are read and never changed: one kept record per
// code and text serves every statement, so a line of many elements keeps no copy per comma.
bool is_shared_kind(uint32_t kind) {
  return (kind >= Tok::Not && kind <= Tok::Tilde) || kind == Tok::EndOfInput;
}

// Punctuation texts are one or two characters: no library call for them.
size_t short_text_length(const char *text) {
  if (text[0] == '\0')
    return 0;
  // Each test runs only when the character before it is not the terminator, so nothing past the
  // end of the text is read.
  if (text[1] == '\0')
    return 1;
  if (text[2] == '\0')
    return 2;
  return std::strlen(text);
}
bool same_short_text(const char *a, const char *b, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (a[i] != b[i])
      return false;
  return true;
}

// The caller has checked is_shared_kind, which keeps the index into `last` in range, and that
// flags, section and size are zero, since the key holds just attributes, value and text. The
// records are kept for the life of the program, so terms point to them without owning them.
SymbolEntry *shared_record(const SymbolEntry &v) {
  using Key = std::tuple<uint32_t, uint64_t, std::string>;
  static std::map<Key, std::unique_ptr<SymbolEntry>> records;
  const char *name = v.name ? v.name : "";
  size_t length = v.length ? v.length : short_text_length(name);
  // The record last handed out for each code, tried first: a statement's commas and line ends
  // find theirs without a search.
  struct Recent {
    SymbolEntry *record = nullptr;
    size_t length = 0; // of its key's text
  };
  static Recent last[Tok::Tilde - Tok::Not + 2];
  uint32_t code = v.kind();
  // One slot per code from Not to Tilde and a final one for EndOfInput: Comma uses 940 - 927 = 13,
  // Tilde 40 and EndOfInput 41, in an array of 42.
  Recent &recent = last[code == Tok::EndOfInput ? Tok::Tilde - Tok::Not + 1 : code - Tok::Not];
  if (recent.record && recent.record->attributes == v.attributes &&
      recent.record->value == v.value && recent.length == length &&
      same_short_text(recent.record->name, name, length))
    return recent.record;
  auto kept = records.try_emplace(Key(v.attributes, v.value, std::string(name, length))).first;
  if (!kept->second) {
    kept->second.reset(new SymbolEntry(v));
    kept->second->valueRecord = 1;
    // The key's text is the name: map entries never move.
    kept->second->name = const_cast<char *>(std::get<2>(kept->first).c_str());
  }
  recent.record = kept->second.get();
  recent.length = std::get<2>(kept->first).size();
  return recent.record;
}

} // namespace

OperandTerm TokenContainer::keep(const OperandTerm &term) {
  if (term.kind != 2 || term.pointer != &value_record())
    return term;
  const SymbolEntry &v = value_record();
  if (is_shared_kind(v.kind()) && v.flags == 0 && v.section == nullptr && v.size == 0)
    return OperandTerm::symbol(shared_record(v));
  if (is_value_kind(v.kind())) {
    const char *name = v.name ? v.name : "";
    size_t length = v.length ? v.length : std::strlen(name);
    // Entry and text are built in pool storage and never freed one by one; clear takes both back
    // at once, so neither may be used after it.
    SymbolEntry *copy =
        new (numbers_.allocate(sizeof(SymbolEntry), alignof(SymbolEntry))) SymbolEntry(v);
    copy->valueRecord = 1;
    char *text = static_cast<char *>(numbers_.allocate(length + 1, 1));
    std::memcpy(text, name, length);
    text[length] = '\0';
    copy->name = text;
    return OperandTerm::symbol(copy);
  }
  SymbolEntry *copy = new_symbol_entry();
  *copy = value_record();
  copy->valueRecord = 1;
  const char *name = value_record().name ? value_record().name : "";
  uint32_t length =
      value_record().length ? value_record().length : static_cast<uint32_t>(std::strlen(name));
  copy->name = arena_string(name, length);
  return OperandTerm::symbol(copy);
}

bool TokenContainer::tokenize(int mode) {
  int charset = assembly_settings().characterSetType;
  bool first = true;
  while (state_ < 2) {
    // Mode 2 stands for mode 1 on the first token and mode 0 on those after it.
    int m = mode == 2 ? (first ? 1 : 0) : mode;
    OperandTerm term = get_token(m);
    if (term.kind == 0)
      return false;
    // Before the keyword, "$" and the word behind it are looked up as one name, so "$" and "ifdef"
    // become "$ifdef". The lookup creates nothing, and a name that is no keyword fails the
    // statement.
    if (term.kind == 2 && term.code() == Tok::Dollar && state_ == 0) {
      Lexical &lex = *lexer();
      lex.readWord(false);
      std::string joined = "$" + lex.word();
      if (lex.word() == "\n" || lex.word() == "\r") {
        // "$" at the end of a line: the line end stays for the statement.
        source_reader().ungetChar();
        joined = "$";
      }
      SymbolLink link = lookup(joined.c_str(), 0);
      if (link.tag != 1) {
        put_message_text(50250, joined.c_str());
        return false;
      }
      term = OperandTerm::keyword(link.row());
    } else if (term.kind == 2 && term.code() == Tok::DQuote) {
      if (!lexer()->scanString('"', charset, escapes_ || stringMode_ == 2)) {
        put_message(51224);
        return false;
      }
      SymbolEntry *text = new_symbol_entry();
      *text = value_record();
      text->name = arena_string(value_record().name, value_record().length);
      term = OperandTerm::text(text);
    } else if (term.kind == 2 && term.code() == Tok::SQuote) {
      if (!lexer()->scanString('\'', charset, true)) {
        put_message(51222);
        return false;
      }
      uint64_t sum = 0;
      const SymbolEntry &v = value_record();
      // The bytes are joined with the first one lowest: 'A' gives 65 and is accepted, 'AB' gives
      // 65 + 66 * 256 = 16961 and is refused. An empty constant gives 0.
      for (uint32_t i = 0; i < v.length; ++i)
        sum += static_cast<uint64_t>(static_cast<unsigned char>(v.name[i])) << (8 * (i % 8));
      if (sum > 255) {
        put_message(51223);
        return false;
      }
      value_record().value = sum;
      value_record().setKind(Tok::String);
    }
    terms_.push_back({keep(term)});
    if (mode == 2)
      mode = 0;
    first = false;
    int token = term.token();
    // Stops behind the keyword, so the caller can act on it before the operands are scanned. With
    // state_ at 1, readNext fetches more once the kept terms run out; another such keyword among
    // the operands stops the scan again.
    if (term.kind == 1 && (is_mnemonic_token(token) || (token >= 759 && token <= 899))) {
      state_ = 1;
      // The rest of a .db statement takes escapes in its strings.
      escapes_ = token == Tok::Db;
      return true;
    }
    if (term.kind == 2 && state_ == 0 && term.code() == Tok::Hash) {
      state_ = 2;
      return true;
    }
    if (term.kind == 2 && (term.code() == Tok::Eol || term.code() == Tok::CommentEnd ||
                           term.code() == Tok::EndOfInput)) {
      state_ = 2;
      return true;
    }
  }
  return true;
}

OperandTerm TokenContainer::readNext(int mode) {
  uint32_t identity = replay_ ? replayCounter_ : static_cast<uint32_t>(g_sourceLineNumber);
  // A changed line number or replay counter starts a new statement, even when the old list was not
  // read to its end.
  if (identity != identity_) {
    identity_ = identity;
    state_ = 0;
  }
  if (state_ == 0) {
    terms_.clear();
    cursor_ = 0;
    handedOut_ = 0;
    if (!tokenize(mode)) {
      terms_.clear();
      cursor_ = 0;
      return OperandTerm();
    }
  } else if (state_ == 1 && cursor_ >= terms_.size()) {
    // New terms go behind those already handed out, so cursor_ then stands on the first of them.
    if (!tokenize(mode == 2 ? 0 : mode)) {
      terms_.clear();
      cursor_ = 0;
      return OperandTerm();
    }
  }
  if (terms_.empty())
    return OperandTerm();
  // Past the end of a complete statement the last term is returned again and cursor_ stays. In a
  // replay or a quiet pass, state_ 0 makes the following call tokenize afresh although the
  // identity is the same.
  if (cursor_ >= terms_.size()) {
    if (replay_ || as_error().quiet)
      state_ = 0;
    return terms_.back().term;
  }
  // A symbol term is the table's entry for its name: the lexer found or made it, and the
  // table never gives a name another entry while the file is read.
  const Kept &kept = terms_[cursor_];
  ++cursor_;
  ++handedOut_;
  stringMode_ = 0;
  return kept.term;
}

// On a mismatch the term stays consumed unless `back` is set.
bool TokenContainer::expect(uint32_t code, bool back) {
  OperandTerm t = next(0);
  if (t.isCode(code))
    return true;
  if (back)
    pushBack();
  return false;
}

// True also covers a failed read and a misplaced keyword or string, so a caller's loop ends on
// errors too. A comma or line end is consumed; any other term is pushed back for the caller.
bool TokenContainer::atSeparatorOrEnd() {
  OperandTerm t = next(0);
  if (t.kind == 0)
    return true;
  if (t.kind == 1 || t.kind == 4) {
    put_message(51200);
    return true;
  }
  if (is_comma_term(t) || is_statement_end_term(t))
    return true;
  pushBack();
  return false;
}

// Here a comma gives false, as another operand follows, and every other outcome gives true.
bool TokenContainer::atOperandEnd() {
  OperandTerm t = next(0);
  if (t.kind == 0)
    return true;
  if (is_comma_term(t))
    return false;
  if (is_statement_end_term(t))
    return true;
  // An error already counted for this statement explains the stray term, so the line is skipped
  // without a second message.
  if (t.kind == 2 && as_error().errorCount != as_error().savedErrorCount) {
    skip_rest_of_line();
    return true;
  }
  put_message(51200);
  if (t.kind == 2)
    skip_rest_of_line();
  return true;
}

} // namespace LibAsm
