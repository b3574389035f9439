#pragma once
// The lexer's character table.
#include <cstdint>

namespace LibAsm {

enum CharClass : uint8_t { CharInvalid, CharIdent, CharDigit, CharOperator, CharOther };

struct CharClassRow {
  uint8_t charClass;
  uint16_t token; // punctuation token, 0xFFFE for punctuation without a token of its own
  uint8_t digit;
};

extern const CharClassRow charTable[129];

inline const CharClassRow &char_row(int c) {
  return charTable[c < 0 ? 0 : (c > 127 ? 128 : c)];
}

} // namespace LibAsm
