// Record-file functions of the image merge: splitting one Intel HEX or S-record line,
// reading the lines of an input file again from a position counted while it was read,
// writing the merged output under a temporary name that is renamed when the file is
// complete, and the checksums.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class IOFileWithErrorHandler;
class IOStagedFile;

// The longest line of an input file (a HEX data record of 255 bytes has 521 characters).
constexpr size_t CV_MAX_RECORD_LINE = 524;

// One Intel HEX line: type 0-5, its byte count, and the value of the table: the address
// offset (types 0 and 1), the upper address (2: value × 0x10, 4: value × 0x10000) or the
// start address (3: segment × 0x10 + offset, 5: the linear address).
struct CVHexLine {
  uint8_t type = 0;
  uint8_t count = 0;
  uint32_t value = 0;
};

// One S-record line: type 0-3 or 7-9, the count byte, the address, and the number of
// data bytes (types 1-3).
struct CVStypeLine {
  uint8_t type = 0;
  uint8_t count = 0;
  uint32_t address = 0;
  uint32_t dataLength = 0;
};

// Results of the line parsers.
enum CVParseResult {
  CV_PARSE_OK = 0,
  CV_PARSE_ILLEGAL = -1,   // not a record of the format
  CV_PARSE_REFUSED_S = -2, // an S4, S5 or S6 record (the message names the type)
};

// The line without its line end. Every character of the count, address, data and
// checksum must be a hexadecimal digit and the checksum must hold.
int cvParseHexRecord(const char *line, size_t length, CVHexLine &out);
int cvParseStypeRecord(const char *line, size_t length, CVStypeLine &out);

// Reads the next line of a file into the buffer without its LF (and a CR before it);
// false at the end of the file. A line longer than CV_MAX_RECORD_LINE is consumed whole
// and marked too long. The bytes taken from the file, line end included, are added to
// the count.
bool cvReadLine(std::FILE *file, std::string &line, bool &tooLong, uint64_t &consumed);

class CVCmnFunc {
public:
  CVCmnFunc();
  virtual ~CVCmnFunc();
  CVCmnFunc(const CVCmnFunc &) = delete;
  CVCmnFunc &operator=(const CVCmnFunc &) = delete;

  // Opens an input for reading (searched like every input) unless it is open under that
  // name: 0, or -1 after 3300.
  int openReadFile(const char *name);
  // Moves the read file to the start of a line read before (the position counted by
  // readRecord): 0, or -1 after 3303.
  int seekRead(long position);
  // The next line of the read file: 0 with the line (its bytes added to consumed), 1 at the
  // end of the file, -1 after 3303.
  int readRecord(std::string &line, bool &tooLong, uint64_t &consumed);
  std::FILE *readFile() const;
  const CMString &readName() const { return cf_readName; }

  // Writes one line (1 to 521 characters) and a line feed into the output, begun at the
  // first line; 0, or -1 after a message.
  int writeRecord(const char *name, const std::string &text);
  // The output is complete; 0, or -1 after 3301/3302.
  int commitWrite();

  // The value's low digits as upper-case hexadecimal digits appended to the text.
  static void toHex(std::string &text, uint32_t value, int digits);

private:
  std::unique_ptr<IOFileWithErrorHandler> cf_read;
  CMString cf_readName;
  // The position of the next line when known (a seek there is not needed).
  int64_t cf_readPosition = -1;
  // The output, staged until the link's end (IOOutputStage).
  IOStagedFile *cf_write = nullptr;
  std::string cf_writeName;
};

class CVCmnFuncHex : public CVCmnFunc {
public:
  // Two's complement of the sum of the digit pairs after the first character.
  static uint8_t calcCheckSum(const std::string &text);
};

class CVCmnFuncStype : public CVCmnFunc {
public:
  // Ones' complement of the sum of the digit pairs after the first two characters.
  static uint8_t calcCheckSum(const std::string &text);
};
