// Intel HEX: data records of byte_count bytes, extended segment or linear address records
// as the addresses need them, the start record of the entry address and the end record.
#include "CV/CVConvert.h"

#include "CD/CDCheckOutputRomArea.h"

#include "CM/CMMessage.h"

// Without a given record kind (-1) the run begins in mode 3, as if kind 3 had been chosen; the
// difference is kept in hx_recordGiven, which decides whether a later change of mode is reported.
int CVConvertHex::start() {
  switch (cv_options.recordKind) {
  case -1:
  case 3:
    hx_mode = 3;
    cv_mask = {16, 20};
    break;
  case 4:
    hx_mode = 4;
    cv_mask = {20};
    break;
  case 5:
    hx_mode = 5;
    cv_mask.clear();
    break;
  default:
    CM_INTERNAL_ERROR(7720, "Illegal record command", "CVConvertHex::start()");
  }
  hx_recordGiven = cv_options.recordKind != -1;
  hx_base = 0;
  if (!dataRecord())
    return 0;
  // Written after the data because its type depends on hx_mode, which the data may have raised. An
  // entry address of 0 counts as none and gets no record.
  if (cv_options.entryAddress != 0)
    writeStartRecord();
  appendLine(":00000001FF");
  return commit();
}

// With segment addresses a record must not run past the end of its 64 KB segment.
uint64_t CVConvertHex::extraBoundary(uint64_t address) const {
  return hx_mode != 5 && address < 0x100000 ? 0x10000 : 0;
}

// The mode only rises: from 3 to 4 for 0x10000 to 0xFFFFF, and from 3 or 4 to 5 from 0x100000 on.
// Overriding a given record kind is reported once, since the flag is then cleared.
void CVConvertHex::checkRecordType(uint64_t address) {
  int mode = hx_mode;
  if (address >= 0x10000 && address <= 0xFFFFF && mode == 3)
    mode = 4;
  else if (address >= 0x100000 && (mode == 3 || mode == 4))
    mode = 5;
  if (mode == hx_mode)
    return;
  hx_mode = mode;
  if (hx_recordGiven) {
    CMMessage::putMessage(1140, "record");
    hx_recordGiven = false;
  }
}

// Count, 16-bit address and type, then the data.
void CVConvertHex::appendHexRecord(uint8_t type, uint32_t address, const uint8_t *data,
                                   uint32_t count) {
  uint8_t head[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(address >> 8),
                     static_cast<uint8_t>(address), type};
  appendRecord(":", head, 4, data, count, CVChecksum::Hex);
}

// Sets hx_base to the start of the 64 KB block that the following 16-bit offsets count from.
// Address 0x123456 gives base 0x120000 and a type 4 value of 0x0012; address 0x2ABCD in mode 4
// gives base 0x20000 and a type 2 value of 0x2000, a paragraph number.
void CVConvertHex::writeAddressRecord(uint64_t address) {
  uint8_t value[2];
  if (address >= 0x100000 || hx_mode == 5) {
    hx_base = address & ~uint64_t(0xFFFF);
    appendHexRecord(4, 0, value, cvBigEndianBytes(value, static_cast<uint32_t>(hx_base >> 16), 2));
  } else {
    hx_base = address & 0xF0000;
    appendHexRecord(2, 0, value, cvBigEndianBytes(value, static_cast<uint32_t>(hx_base >> 4), 2));
  }
}

void CVConvertHex::writeStartRecord() {
  uint32_t e = cv_options.entryAddress;
  uint8_t value[4];
  // The short form holds CS and IP: entry 0x12345 becomes 0x10002345, that is 1000:2345.
  if (e > 0xFFFFF || hx_mode == 5)
    appendHexRecord(5, 0, value, cvBigEndianBytes(value, e, 4));
  else
    appendHexRecord(3, 0, value,
                    cvBigEndianBytes(value, (e / 0x10000) * 0x10000000 + (e & 0xFFFF), 4));
}

int CVConvertHex::writeRecord(uint64_t address, const uint8_t *data, uint32_t count, bool isData) {
  uint64_t out = 0;
  // An address without a translation drops the record but still returns 1, so the run goes on.
  if (!translateLoadAddress(address, &out))
    return 1;
  CDCheckOutputRomAreaCommand::noteOutputRange(out, 0, count);
  checkRecordType(out);
  bool outsideBase = out < hx_base || out > hx_base + 0xFFFF;
  // Modes 4 and 5 put an address record before the first real data even when the base is still 0.
  // Fill does not set hx_firstData, so fill written earlier gets an address record only when it
  // lies outside the current block.
  if (isData && !hx_firstData) {
    hx_firstData = true;
    if (hx_mode == 4 || hx_mode == 5 || outsideBase)
      writeAddressRecord(out);
  } else if (outsideBase) {
    writeAddressRecord(out);
  }
  appendHexRecord(0, static_cast<uint32_t>(out & 0xFFFF), data, count);
  return 1;
}

int CVConvertHex::writeDataRecord(uint64_t address, const uint8_t *data, uint32_t count) {
  return writeRecord(address, data, count, true);
}

int CVConvertHex::writeEmptyRecord(uint64_t address, const uint8_t *fill, uint32_t count) {
  return writeRecord(address, fill, count, false);
}
