// Motorola S-records (S0 header, S1/S2/S3 data, S7/S8/S9 termination) and binary images.
#include "CV/CVConvert.h"

#include "CD/CDCheckOutputRomArea.h"

#include "CD/CDCommandTree.h"
#include "CD/CDImageOptionCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

#include <algorithm>

// st_type is the number of address bytes beyond two, so 0, 1 and 2 stand for S1, S2 and S3. The
// header goes out before the data, and a failure in the data ends the run before the end record
// and commit().
int CVConvertStype::start() {
  switch (cv_options.recordKind) {
  case -1:
  case 0:
    st_type = 0;
    cv_mask = {16, 24};
    break;
  case 1:
    st_type = 1;
    cv_mask = {24};
    break;
  case 2:
    st_type = 2;
    cv_mask.clear();
    break;
  default:
    CM_INTERNAL_ERROR(7710, "Illegal record command", "CVConvertStype::start()");
  }
  st_recordGiven = cv_options.recordKind != -1;
  writeHeaderRecord();
  if (!dataRecord())
    return 0;
  endRecord();
  return commit();
}

// "S0", count 0E, address 0000, the name (8 characters) and extension (3) of the file.
void CVConvertStype::writeHeaderRecord() {
  std::string base = cv_fileName;
  size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos)
    base.erase(0, slash + 1);
  // The name ends at the first dot, not the last: "a.b.mot" gives "a" and "b.m". Short parts are
  // padded with blanks because the fixed count 0E covers 2 address bytes, 11 characters and the
  // checksum.
  size_t dot = base.find('.');
  std::string name = base.substr(0, std::min<size_t>(dot, 8));
  std::string extension = dot == std::string::npos ? "" : base.substr(dot + 1, 3);
  name.resize(8, ' ');
  extension.resize(3, ' ');
  std::string text = name + extension;
  static const uint8_t head[3] = {0x0E, 0, 0};
  appendRecord("S0", head, 3, reinterpret_cast<const uint8_t *>(text.data()), 11,
               CVChecksum::Stype);
}

// The count byte of a record ends at 255 and includes the address and checksum, which leaves 252,
// 251 or 250 data bytes for S1, S2 and S3. The address is tested as well, since st_type may not
// have been raised for it yet. With byte_count 255 and type S1, address 0x20000 gives 251.
uint32_t CVConvertStype::getMaxCnvsSize(uint64_t address) {
  auto &count = static_cast<CDByteCountCommand &>(cv_frame.commands()[45]);
  uint32_t byteCount = count.getValue() ? count.getValue() : 0x10;
  uint32_t d = std::min<uint32_t>(byteCount, st_type == 2 ? 250 : st_type == 1 ? 251 : 252);
  uint32_t result = d;
  if (address >= 0x1000000 && d > 250)
    result = 250;
  else if (address >= 0x10000 && d == 252)
    result = 251;
  if (result < byteCount) {
    // The lower length holds for the rest of the run.
    CMMessage::putMessage(1140, "byte_count");
    count.setValue(static_cast<uint8_t>(result));
  }
  return result;
}

// The type only rises, so once a high address has been written, later low addresses keep the
// longer form too. Replacing a given record kind is reported once.
void CVConvertStype::checkRecordType(uint64_t address) {
  int type = st_type;
  if (address >= 0x10000 && address <= 0xFFFFFF && type == 0)
    type = 1;
  else if (address >= 0x1000000 && type <= 1)
    type = 2;
  if (type == st_type)
    return;
  st_type = type;
  if (st_recordGiven) {
    CMMessage::putMessage(1140, "record");
    st_recordGiven = false;
  }
}

int CVConvertStype::writeDataRecord(uint64_t address, const uint8_t *data, uint32_t count) {
  uint64_t out = 0;
  if (!translateLoadAddress(address, &out))
    return 1;
  CDCheckOutputRomAreaCommand::noteOutputRange(out, 0, count);
  checkRecordType(out);
  static const char *const starts[] = {"S1", "S2", "S3"};
  uint8_t head[5];
  // Data bytes plus address bytes plus one for the checksum: 16 bytes in an S2 record give 16 + 3
  // + 1 = 20, or 0x14.
  head[0] = static_cast<uint8_t>(count + 3 + st_type);
  uint32_t headLength = 1 + cvBigEndianBytes(head + 1, static_cast<uint32_t>(out), 2 + st_type);
  appendRecord(starts[st_type], head, headLength, data, count, CVChecksum::Stype);
  return 1;
}

int CVConvertStype::writeEmptyRecord(uint64_t address, const uint8_t *fill, uint32_t count) {
  return writeDataRecord(address, fill, count);
}

void CVConvertStype::endRecord() {
  uint32_t e = cv_options.entryAddress;
  int end = cv_options.endRecord;
  // S7 with 4 address bytes, S8 with 3, S9 with 2.
  uint32_t bytes = e >= 0x1000000 || end == 0 ? 4 : e >= 0x10000 || end == 1 ? 3 : 2;
  bool wide = bytes > 2;
  uint8_t head[5];
  head[0] = static_cast<uint8_t>(bytes + 1);
  cvBigEndianBytes(head + 1, e, bytes);
  appendRecord(bytes == 4 ? "S7" : bytes == 3 ? "S8" : "S9", head, 1 + bytes, nullptr, 0,
               CVChecksum::Stype);
  if (wide && cv_options.s9)
    appendLine("S9030000FC");
}

int CVConvertBin::start() {
  cv_mask.clear();
  if (!dataRecord())
    return 0;
  return commit();
}

// The address is ignored, as a binary image has none; a byte's place in the file follows from the
// order of the calls, so gaps have to be written out as bytes.
int CVConvertBin::writeDataRecord(uint64_t, const uint8_t *data, uint32_t count) {
  appendBytes(data, count);
  return 1;
}

int CVConvertBin::writeEmptyRecord(uint64_t, const uint8_t *fill, uint32_t count) {
  appendBytes(fill, count);
  return 1;
}

// Gaps inside sections are 0x00; other gaps take the space value, or 0x00 between
// sections when no value is given and nothing before the first or after the last byte.
void CVConvertBin::fillEmptyArea(uint64_t first, uint64_t last, bool inside, bool edge) {
  bool pattern = !inside && cv_options.spaceMode != 0;
  if (!inside && !pattern && edge)
    return;
  // Length 1 for plain zero fill keeps the modulo below valid and rotation at 0.
  uint32_t valueLength = pattern ? fillValueLength() : 1;
  uint32_t rotation = 0;
  std::vector<uint8_t> fill;
  for (uint64_t at = first; at <= last;) {
    checkInterrupt();
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(last - at + 1, 65536));
    if (pattern)
      makeFill(fill, n, rotation);
    else
      fill.assign(n, 0);
    writeEmptyRecord(at, fill.data(), n);
    // Carries the position in the fill value over to the next block: with a 3-byte value, a block
    // of 65536 bytes leaves 1, so the next one begins at the second byte.
    rotation = (rotation + n % valueLength) % valueLength;
    at += n;
  }
  // A remainder means that the gap ended in the middle of the fill value; the message names the
  // last address of the gap.
  if (rotation != 0 && cv_options.spaceGiven)
    CMMessage::putMessage(1141, formatString("%#x", static_cast<uint32_t>(last)).c_str());
}
