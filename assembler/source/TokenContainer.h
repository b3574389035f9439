#pragma once
// The statement term list: tokenizes a statement in two steps (up to its keyword, then the
// rest of the line), keeps the terms, hands them out one by one and can step back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BlockPool.h"
#include "OperandTerm.h"

namespace LibAsm {

// The pass-1 line number, the identity of a statement outside replays.
extern int g_sourceLineNumber;
inline int &source_line_number() {
  return g_sourceLineNumber;
}

class TokenContainer {
public:
  // The next term of the statement; tokenizes the statement (or the rest of it) first when
  // its terms are not read yet.
  OperandTerm next(int mode) {
    if (state_ != 0 && cursor_ < terms_.size() &&
        (replay_ ? replayCounter_ : static_cast<uint32_t>(g_sourceLineNumber)) == identity_) {
      stringMode_ = 0;
      ++handedOut_;
      return terms_[cursor_++].term;
    }
    return readNext(mode);
  }
  void pushBack();
  // The kept term the next call hands out, without handing it out; null when it is not read yet.
  const OperandTerm *peek() const {
    return cursor_ < terms_.size() ? &terms_[cursor_].term : nullptr;
  }
  void clear();
  // The statement is complete: no further tokenizing for it.
  void markComplete() { state_ = 2; }
  bool expect(uint32_t code, bool pushBack);
  bool atSeparatorOrEnd();
  bool atOperandEnd();
  // While the rest of a `.db` statement is read, strings take escapes.
  void setStringMode(int mode) { stringMode_ = mode; }
  void setReplay(bool on, uint32_t counter) {
    replay_ = on;
    replayCounter_ = counter;
  }
  int state() const { return state_; }
  size_t size() const { return terms_.size(); }

private:
  OperandTerm readNext(int mode);
  bool tokenize(int mode);
  OperandTerm keep(const OperandTerm &term);

  // A term (nine bytes) in sixteen: the list is short, and its size, asked for every term
  // handed out, is then a shift rather than a division.
  struct alignas(16) Kept {
    OperandTerm term;
  };
  std::vector<Kept> terms_;
  // The kept copies of numbers: the expression evaluator takes their values, nothing keeps
  // them past the statement, so their storage is given back with the term list.
  BlockPool numbers_{16 * 1024};
  size_t cursor_ = 0;
  size_t handedOut_ = 0;
  int stringMode_ = 0;
  uint32_t identity_ = 0;
  int state_ = 0;
  bool replay_ = false;
  uint32_t replayCounter_ = 0;
  bool escapes_ = false;
};

// The term list of the statement being read (one: the assembler reads one statement at a
// time), reached inline from the many readers of a statement.
extern TokenContainer g_tokenContainer;
inline TokenContainer &token_container() {
  return g_tokenContainer;
}

} // namespace LibAsm
