#pragma once
// The reserved words of the assembler: nine keyword tables whose rows the symbol table
// registers in its hash chains, and the token numbers every later stage recognises.
#include <cstdint>

namespace LibAsm {

struct KeywordRow;
struct SymbolEntry;

// A hash-chain link: tag 0 end of chain, 1 a keyword row, 2 a symbol entry.
struct SymbolLink {
  uint8_t tag = 0;
  void *pointer = nullptr;
  KeywordRow *row() const { return tag == 1 ? static_cast<KeywordRow *>(pointer) : nullptr; }
  SymbolEntry *symbol() const { return tag == 2 ? static_cast<SymbolEntry *>(pointer) : nullptr; }
};

struct KeywordRow {
  char name[16];
  int32_t value;
  int32_t token;
  KeywordRow *next; // the next row of its hash bucket
};

// Tables 0 to 7 and 10, each closed by a row with an empty name.
extern KeywordRow keywordTable0[258];
extern KeywordRow keywordTable1[120];
extern KeywordRow keywordTable2[141];
extern KeywordRow keywordTable3[62];
extern KeywordRow keywordTable4[139];
extern KeywordRow keywordTable5[11];
extern KeywordRow keywordTable6[4];
extern KeywordRow keywordTable7[5];
extern KeywordRow keywordTable10[105];

// The table of a number (0-7, 10), null for any other number.
KeywordRow *keyword_table(int number);
// Table numbers in registration order.
extern const int keywordTableOrder[9];

} // namespace LibAsm
