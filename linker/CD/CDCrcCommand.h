// crc (id 49): "<addr>=<range>[,...][/<algorithm>][(<value>)][:<output>]", one record per
// word. A range is "<start>-<end>" or a section name; the output is
// "{BIG|LITTLE}[-<size>-<start offset>]".
#pragma once

#include "CD/CDBuiltinCommand.h"

#include <memory>
#include <utility>
#include <vector>

struct CDCrc {
  uint32_t resultAddress = 0;
  // 0 CCITT ... 7 32-ETHERNET; -1 until the family default is known.
  int kind = -1;
  // Ranges as written, in order; the generation builds the ascending list from them.
  std::vector<std::pair<uint32_t, uint32_t>> givenRanges;
  std::vector<CMString> sectionNames;
  // Ascending [start, end] ranges of the generation (given ranges and named sections).
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  // 0 the output's byte order, 1 little-endian, 2 big-endian.
  uint8_t byteOrder = 0;
  // 0: the kind's size (2, 4 for kind 7).
  uint8_t size = 0;
  bool initGiven = false;
  uint32_t initValue = 0;
  CMString text;
};

class CDCrcCommand : public CDBuiltinCommand {
public:
  CDCrcCommand() : CDBuiltinCommand(49, "crc") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;

  std::vector<std::unique_ptr<CDCrc>> &records() { return crc_records; }
  // Parses one word; null after nothing (the caller reports it).
  static std::unique_ptr<CDCrc> parse(const CMString &value);
  // The keyword of a kind, and the kind of a keyword (-1 when none).
  static const char *kindName(int kind);
  static int findKind(const CMString &keyword);
  // The family's kind: 7 QK500, 0 VT, 3 ZM16.
  static int defaultKind(uint16_t machine);
  static uint32_t getCrcSize(const CDCrc &record);
  static uint32_t getInitVal(const CDCrc &record);
  // Inserts [start, end] into the record's ascending ranges; -1 after E2022 when it
  // overlaps the record's ranges or result area, or those of the records before it.
  int checkOverlapRange(uint32_t start, uint32_t end, CDCrc &record);
  // The record's result area and ranges against every earlier record; -1 after E2022.
  int checkOverlapWithPreviousCrc(const CDCrc &record);
  // Removes the record from the option (an overlap makes it void for the whole run).
  void remove(const CDCrc *record);
  // The settings (investigate key CRC).
  void dump(const CDCrc &record) const;

private:
  std::vector<std::unique_ptr<CDCrc>> crc_records;
};
