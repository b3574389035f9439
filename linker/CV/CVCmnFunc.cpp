#include "CV/CVCmnFunc.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "IO/IOOutputStage.h"

#include <sys/stat.h>

#include <cstdio>

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// The value of n digits from the position; false for a character that is no digit.
bool hexValue(const char *text, size_t digits, uint32_t &value) {
  value = 0;
  for (size_t i = 0; i < digits; ++i) {
    int d = hexDigit(text[i]);
    if (d < 0)
      return false;
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return true;
}

// The sum of the bytes of the digit pairs from the position to the end; false for a
// character that is no digit (or an odd number of digits).
bool pairSum(const char *text, size_t length, uint32_t &sum) {
  sum = 0;
  if (length % 2)
    return false;
  for (size_t i = 0; i < length; i += 2) {
    uint32_t byte;
    if (!hexValue(text + i, 2, byte))
      return false;
    sum += byte;
  }
  return true;
}

// The sum of the digit pairs of generated text; only upper-case digits may appear there.
uint32_t checkedPairSum(const std::string &text, size_t from, const char *label) {
  uint32_t sum = 0;
  for (size_t i = from; i + 1 < text.size(); i += 2) {
    for (size_t k = i; k < i + 2; ++k) {
      char c = text[k];
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
        CM_INTERNAL_ERROR(k == i ? 7741 : 7742, "Illegal parameter", label);
    }
    uint32_t byte = 0;
    hexValue(text.data() + i, 2, byte);
    sum += byte;
  }
  return sum;
}

struct HexType {
  size_t shortest, valueStart, valueDigits;
};
const HexType hexTypes[6] = {{9, 3, 4}, {9, 3, 4}, {13, 9, 4}, {17, 9, 8}, {13, 9, 4}, {17, 9, 8}};

struct StypeType {
  size_t shortest, addressDigits, besidesData; // besidesData 0: not a data record
};
const StypeType stypeTypes[10] = {{8, 4, 0}, {8, 4, 3}, {10, 6, 4}, {12, 8, 5}, {0, 0, 0},
                                  {0, 0, 0}, {0, 0, 0}, {12, 8, 0}, {10, 6, 0}, {8, 4, 0}};
} // namespace

int cvParseHexRecord(const char *line, size_t length, CVHexLine &out) {
  if (length <= 8 || line[0] != ':' || line[7] != '0' || line[8] < '0' || line[8] > '5')
    return CV_PARSE_ILLEGAL;
  int type = line[8] - '0';
  const HexType &t = hexTypes[type];
  uint32_t count, value, sum;
  if (length < t.shortest || !hexValue(line + 1, 2, count) || length != count * 2 + 11)
    return CV_PARSE_ILLEGAL;
  // Address and start records have fixed lengths: their value must not run into the
  // checksum.
  if ((type == 2 || type == 4) && count != 2)
    return CV_PARSE_ILLEGAL;
  if ((type == 3 || type == 5) && count != 4)
    return CV_PARSE_ILLEGAL;
  if (!hexValue(line + t.valueStart, t.valueDigits, value))
    return CV_PARSE_ILLEGAL;
  // Every byte after the colon, the checksum included, sums to 0.
  if (!pairSum(line + 1, length - 1, sum) || (sum & 0xFF) != 0)
    return CV_PARSE_ILLEGAL;
  if (type == 2)
    value <<= 4;
  else if (type == 4)
    value <<= 16;
  else if (type == 3)
    value = (value >> 16) * 0x10 + (value & 0xFFFF); // segment:offset
  // A data record must end within 32-bit addresses (the upper address is added later).
  out.type = static_cast<uint8_t>(type);
  out.count = static_cast<uint8_t>(count);
  out.value = value;
  return CV_PARSE_OK;
}

int cvParseStypeRecord(const char *line, size_t length, CVStypeLine &out) {
  if (length <= 1 || line[0] != 'S' || line[1] < '0' || line[1] > '9')
    return CV_PARSE_ILLEGAL;
  int type = line[1] - '0';
  if (type >= 4 && type <= 6)
    return CV_PARSE_REFUSED_S;
  const StypeType &t = stypeTypes[type];
  uint32_t count, address, sum;
  if (length < t.shortest || !hexValue(line + 2, 2, count) || length != count * 2 + 4)
    return CV_PARSE_ILLEGAL;
  // The count covers the address, the data and the checksum byte.
  if (count < t.addressDigits / 2 + 1 || !hexValue(line + 4, t.addressDigits, address))
    return CV_PARSE_ILLEGAL;
  // The count, address and data bytes and the checksum sum to 0xFF.
  if (!pairSum(line + 2, length - 2, sum) || (sum & 0xFF) != 0xFF)
    return CV_PARSE_ILLEGAL;
  out.type = static_cast<uint8_t>(type);
  out.count = static_cast<uint8_t>(count);
  out.address = address;
  out.dataLength = t.besidesData ? count - static_cast<uint32_t>(t.besidesData) : 0;
  return CV_PARSE_OK;
}

bool cvReadLine(std::FILE *file, std::string &line, bool &tooLong, uint64_t &consumed) {
  line.clear();
  tooLong = false;
  int c = getc(file);
  if (c == EOF)
    return false;
  ++consumed;
  while (c != '\n') {
    if (line.size() <= CV_MAX_RECORD_LINE)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
    c = getc(file);
    if (c == EOF)
      break;
    ++consumed;
  }
  if (!line.empty() && line.back() == '\r' && !tooLong)
    line.pop_back();
  if (line.size() > CV_MAX_RECORD_LINE)
    tooLong = true;
  return true;
}

CVCmnFunc::CVCmnFunc() = default;

CVCmnFunc::~CVCmnFunc() = default;

int CVCmnFunc::openReadFile(const char *name) {
  if (cf_read && cf_read->isOpen() && cf_readName == name)
    return 0;
  if (cf_read)
    cf_read->IOFile::ioClose();
  cf_read = std::make_unique<IOFileWithErrorHandler>();
  cf_read->io_str_command = "input";
  cf_readName = name;
  cf_readPosition = 0;
  // ioOpenWithSearch reports 3300 itself.
  return cf_read->ioOpenWithSearch(name, "rb") ? 0 : -1;
}

std::FILE *CVCmnFunc::readFile() const {
  return cf_read ? cf_read->io_File : nullptr;
}

int CVCmnFunc::seekRead(long position) {
  std::FILE *f = readFile();
  if (!f)
    CM_INTERNAL_ERROR(7740, "Illegal parameter", "(ulRecordNo)");
  // Blocks of one file mostly follow each other: no seek (which drops the buffer) then.
  if (position == cf_readPosition)
    return 0;
  if (position < 0 || std::fseek(f, position, SEEK_SET) != 0) {
    cf_readPosition = -1;
    CMMessage::putMessage(3303, cf_readName.c_str());
    return -1;
  }
  cf_readPosition = position;
  return 0;
}

int CVCmnFunc::readRecord(std::string &line, bool &tooLong, uint64_t &consumed) {
  std::FILE *f = readFile();
  if (!f)
    CM_INTERNAL_ERROR(7740, "Illegal parameter", "(ulRecordNo)");
  uint64_t before = consumed;
  if (cvReadLine(f, line, tooLong, consumed)) {
    if (cf_readPosition >= 0)
      cf_readPosition += static_cast<int64_t>(consumed - before);
    return 0;
  }
  if (std::ferror(f)) {
    CMMessage::putMessage(3303, cf_readName.c_str());
    return -1;
  }
  return 1;
}

int CVCmnFunc::writeRecord(const char *name, const std::string &text) {
  if (text.empty() || text.size() > 521)
    CM_INTERNAL_ERROR(7740, "Illegal parameter", "(ulDataSize)");
  if (!cf_write) {
    cf_writeName = name;
    if (!(cf_write = ioStageOpen(name)))
      return -1;
  } else if (cf_writeName != name) {
    CM_INTERNAL_ERROR(7740, "Illegal parameter", "(szMode)");
  }
  std::string out = text;
  out.push_back('\n');
  // A failed write is F0563302, which ends the run and removes the temporary file.
  return cf_write->write(out.data(), out.size()) ? 0 : -1;
}

int CVCmnFunc::commitWrite() {
  if (!cf_write)
    CM_INTERNAL_ERROR(7740, "Illegal parameter", "(szMode)");
  return cf_write->finish() ? 0 : -1;
}

void CVCmnFunc::toHex(std::string &text, uint32_t value, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i)
    text.push_back(hex[(value >> (4 * i)) & 0xF]);
}

uint8_t CVCmnFuncHex::calcCheckSum(const std::string &text) {
  return static_cast<uint8_t>(0x100 -
                              (checkedPairSum(text, 1, "CVCmnFuncHex::calcCheckSum()") & 0xFF));
}

uint8_t CVCmnFuncStype::calcCheckSum(const std::string &text) {
  return static_cast<uint8_t>(~checkedPairSum(text, 2, "CVCmnFuncStype::calcCheckSum()") & 0xFF);
}
