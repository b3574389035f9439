// Small helpers that many linker modules share.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <string>
#include <vector>

// Form names indexed by the form value, used in messages after "form=".
extern const char *const cmFormNames[8];

// 3 when a range is reversed; 1 when they do not overlap and the first does not start
// below the second; 2 when they do not overlap otherwise; 0 when they overlap, with the
// common start, end and size (end - start + 1). Ends are inclusive.
int getOverlapRange(uint64_t start1, uint64_t end1, uint64_t start2, uint64_t end2,
                    uint64_t *commonStart = nullptr, uint64_t *commonEnd = nullptr,
                    uint32_t *commonSize = nullptr);
inline bool isInRange(uint32_t value, uint32_t low, uint32_t high) {
  return low <= value && value <= high;
}

// 1 when address >= start and address - start <= 2^bits - 1; bits 0 or above 32 are
// internal error 0303.
int checkAddressFromStartAddressToUnsignedBitNum(uint32_t address, uint32_t start, uint32_t bits);
// The local time of day as "HH:MM:SS.<milliseconds>" on a line of its own.
void printTimeStamp();

bool isDivideSctName(const char *name);
bool isFetchSctName(const char *name);
bool isRequiredReservedName(uint16_t machine, const char *name);
bool isOtherToolReservedName(uint16_t machine, const char *name);

// 0 with the value, 1 empty, 2 too large, 3 bad digit, 4 signed.
int convertHexToULong(const char *text, uint32_t *value);
// 0 with the value, -1 bad digit, -2 more than 16 digits; an optional sign is accepted.
int convertHexToLongLong(const char *text, int64_t *value);
// 0 with the value, -1 trailing characters, -2 out of range.
int convertDecimalToULong(const char *text, uint32_t *value);

// Makes a work folder <base>/<prefix><4 digits> with mode 0700, base TLNK_TMP, else the
// fallback folder, else "."; the path ends in '/'. Message 3310 and false when no try works.
bool createTemporaryDirectory(const char *prefix, CMString &path,
                              const char *fallbackFolder = nullptr);

// The items of an option value: the text split at commas, empty items dropped.
std::vector<std::string> splitCommaList(const std::string &text);

// ";<title> YYYY.MM.DD" and a line end: the first line of the text files the linker writes
// for the assembler. A clock that cannot be read is internal error timeError (no time) or
// localError (no local time) in the named routine.
std::string generatedFileDateLine(int timeError, int localError, const char *routine);
