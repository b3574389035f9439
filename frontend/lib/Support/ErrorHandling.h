// The IR library's numbered message catalogue: one line per message on stderr, English or
// Japanese, with a type letter; the message-control option words raise, lower or suppress
// messages by number; E, F and C messages end the program with their type's status.
#pragma once

#include <cstdint>
#include <string>

namespace llvm {

struct ErrorRecord {
  std::string location;
  uint32_t line = 0;
  int32_t number = 0;
  std::string firstArgument;
  std::string secondArgument;
};

// One catalogue entry: the texts with \x01 for the first and \x02 for the second argument;
// the "without first argument" texts serve 36001.
struct CatalogueEntry {
  int32_t number;
  int type; // 0 M, 1 W, 2 E, 3-4 F, 5-6 C
  const char *english;
  const char *japanese;
  const char *englishWithoutFirst;
  const char *japaneseWithoutFirst;
};
const CatalogueEntry *catalogueEntry(int32_t number);
unsigned catalogueSize();

void reportErrorRecord(const ErrorRecord &record);
[[noreturn]] void reportInternalError(const std::string &message, const char *file, unsigned line);
void enableMessageNumberMapping();
const char *errorTypeLetter(int type);
bool messageNumberInList(const std::string &list, int32_t number);
int32_t mapMessageNumber(int32_t number);
// The highest type reported so far.
int catalogueStatus();

} // namespace llvm
